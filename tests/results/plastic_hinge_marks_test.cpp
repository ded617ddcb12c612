// The plastic hinges of a material-nonlinear portal, solved from the Solve menu of the
// running program to its collapse factor: the moment diagram marks the hinge nodes with
// red squares and leaves the other nodes alone; "Plastic Hinge" turns the marks off.
#include <gtest/gtest.h>

#include "analysis/elements/line_elements.h"
#include "analysis/options/analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/drivers/solve_command.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/element_types.h"
#include "attributes/records/loads.h"
#include "graphics/rendering/model_drawing.h"
#include "model/model_file_commands.h"
#include "model/model_tables.h"
#include "platform/menus.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "results/diagram_menus.h"
#include "results/member_diagrams.h"
#include "tests/graphics/view_fixture.h"
#include "tests/results/member_models.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <string>
#include <vector>

namespace {

constexpr double h = 4.0, L = 8.0;

class PlasticHingeMarks : public ViewFixture {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setBackground(true);
        openGlOn = 0;
        path = testSettingsFolder() + "/plastic-portal.mtr";
        writePortal();
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
    }
    // Fixed feet, Mp = 1, unit loads across at B and down at mid-span M: the combined
    // mechanism at 0.75 with hinges at A, M, C and D.
    void writePortal() {
        startMemberModel(elementFrame2d, 1.0e4, 0.3, 1.0e3, 1.0);
        // The set made with its model, so that the file keeps the model's value list.
        PropertySet* set = createPropertySet(elementFrame2d, materialNonlinearElastic);
        set->materialModel = materialNonlinearElastic;
        set->choiceFlag = 1;
        for (int s = 0; s < 2; ++s) {
            PropertyParameters& p = set->parameters;
            p.modulusX[s] = 1.0e4, p.poissonXY[s] = 0.3, p.sectionArea[s] = 1.0e3, p.inertiaZ[s] = 1.0;
            set->parameters.yieldStress[s] = 1.0;
            set->parameters.plasticModulus[s] = 1.0;
            set->parameters.tensileStrength[s] = 1e20;
        }
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 400;
        analysisSettings.convergenceTolerance = 0.01;
        analysisSettings.failureFactorAnalysis = 1;
        analysisSettings.factorMethod = 1;
        analysisSettings.factorPrecision = 0.001;
        analysisSettings.loadIncrementCount = 10;
        setUniformLoadSteps(10);
        const double at[5][3] = {{0, 0, 0}, {0, h, 0}, {L / 2, h, 0}, {L, h, 0}, {L, 0, 0}};
        Node* n[5];
        for (int k = 0; k < 5; ++k) n[k] = addNodeAt(at[k]);
        for (int k = 0; k < 4; ++k) addMember(n[k], n[k + 1], set);
        BoundarySet* fixed = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) fixed->dofFree[k] = k < 3 ? 0 : 1, fixed->dofValue[k] = 0.0;
        n[0]->boundarySet = n[4]->boundarySet = fixed;
        auto nodalLoad = [](Node* node, int16_t direction, double value) {
            LoadSet* load = appendLoadSet();
            load->loadKind = loadNodalForce;
            load->direction = direction;
            for (double& v : load->values) v = 0.0;
            load->values[0] = value;
            load->objectKind = loadObjectNodes;
            load->dynamicState = loadStatic;
            appendLoadSetObject(load, node);
        };
        nodalLoad(n[1], loadDirectionX, 1.0);
        nodalLoad(n[2], loadDirectionY, -1.0);
        snprintf(modelFileName, sizeof modelFileName, "%s", "plastic-portal.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
    static void chooseDiagram(int32_t index) {
        ASSERT_TRUE(chooseBarMenuEntry(614, index));
    }
    // Red at one of the four corners of the square around the node's pixel: the
    // member axes and the diagram's closing lines run across the node, not diagonally.
    static bool squareAt(const Picture& picture, double x, double y) {
        PixelPoint p = pixelOfModelPoint(x, y);
        int hits = 0;
        for (int dx : {-3, -2, 2, 3})
            for (int dy : {-3, -2, 2, 3})
                if (picture.at(p.x + dx, p.y + dy) == rgbColor(255, 0, 0)) ++hits;
        return hits >= 4;
    }
    std::string path;
};

TEST_F(PlasticHingeMarks, TheMomentDiagramMarksTheHingesOfTheCollapseMechanism) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    EXPECT_NEAR(loadFactor, 0.75, 0.02 * 0.75);
    ASSERT_EQ(showPlasticHinges, 1);
    chooseDiagram(2);
    Picture marked = capture("plastic-portal-hinges.png");
    const struct {
        double x, y;
        bool hinge;
        const char* name;
    } nodes[] = {{0, 0, true, "A"}, {0, h, false, "B"}, {L / 2, h, true, "M"}, {L, h, true, "C"}, {L, 0, true, "D"}};
    for (const auto& n : nodes) EXPECT_EQ(squareAt(marked, n.x, n.y), n.hinge) << n.name;

    chooseDiagram(6);   // "Plastic Hinge" off
    EXPECT_EQ(showPlasticHinges, 0);
    Picture unmarked = capture("plastic-portal-no-hinges.png");
    for (const auto& n : nodes) EXPECT_FALSE(squareAt(unmarked, n.x, n.y)) << n.name;
    chooseDiagram(6);
}

}  // namespace
