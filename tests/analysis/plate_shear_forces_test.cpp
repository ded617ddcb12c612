// The transverse shear forces of plates, differentiated from the moments: moments
// that vary linearly give their slopes (the twisting moment's included) at every
// node, and a simply supported square plate solved from the Solve menu carries the
// series solution's largest edge shear 0.338 q a (Timoshenko and Woinowsky-Krieger,
// Table 8, nu = 0.3).
#include <gtest/gtest.h>

#include "analysis/elements/library_element.h"
#include "analysis/options/analysis_options.h"
#include "analysis/recovery/nodal_smoothing.h"
#include "analysis/recovery/surface_shear_recovery.h"
#include "analysis/solvers/solve_model_view.h"
#include "model/result_groups.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "results/result_items.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "tests/analysis/plate_models.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The largest |Qx| of the stored block and the node that carries it.
struct LargestShear {
    double value = 0.0, x = -1.0, y = -1.0;
};

class PlateShearForces : public PlateModel {
protected:
    static LargestShear largestStoredShear() {
        std::vector<double> qx = component(resultShellTransverseShear, 0);
        LargestShear out;
        size_t slot = 0;
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            for (int16_t i = 0; i < element->nodeCount && slot < qx.size(); ++i, ++slot)
                if (std::fabs(qx[slot]) > out.value) {
                    out.value = std::fabs(qx[slot]);
                    out.x = element->nodes[i]->coordinates[0], out.y = element->nodes[i]->coordinates[1];
                }
        }
        return out;
    }
    void TearDown() override {
        freeElementNodeSlots();
        releaseSolveModelView();
        detachSolveDefaultsFromNodes();
        PlateModel::TearDown();
    }
};

struct LinearCase {
    const char* name;
    PlateSpec spec;
};

TEST_F(PlateShearForces, LinearMomentsGiveTheirSlopesAtEveryNodeAndOtherTypesNothing) {
    // Mx = 3 x + 1, My = -2 y, Mxy = 0.5 x + 4 y: Qx = 3 + 4, Qy = 0.5 - 2.
    const LinearCase cases[] = {
        {"4-node thin", {4, 3, false, false, 0.1}},
        {"8-node thick", {8, 2, false, true, 0.1}},
        {"8-node thin (four sub-elements)", {8, 2, false, false, 0.1}},
        {"3-node thin", {3, 2, false, false, 0.1}},
        {"6-node thick", {6, 2, false, true, 0.1}},
        {"6-node thin (four sub-elements)", {6, 2, false, false, 0.1}},
    };
    for (const LinearCase& c : cases) {
        SCOPED_TRACE(c.name);
        freeElementNodeSlots();
        releaseSolveModelView();
        detachSolveDefaultsFromNodes();
        clearModelTables();
        buildPlate(c.spec);
        ASSERT_TRUE(collectAnalysisElements());
        attachSolveDefaultsToNodes();
        assignNodeDofCounts();
        buildSolveModelView();
        numberElementNodeSlots();
        ElementNodeTable moments = allocateElementNodeTable(3), shear = allocateElementNodeTable(2);
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            for (int16_t i = 0; i < element->nodeCount; ++i) {
                double x = element->nodes[i]->coordinates[0], y = element->nodes[i]->coordinates[1];
                elementNodeValues(moments, 0, e)[i] = 3.0 * x + 1.0;
                elementNodeValues(moments, 1, e)[i] = -2.0 * y;
                elementNodeValues(moments, 2, e)[i] = 0.5 * x + 4.0 * y;
            }
        }
        std::vector<uint8_t> wrote(modelTables.elementCount + 1, 0);
        EXPECT_EQ(differentiateMomentsOverElements(moments, &shear, wrote.data()), modelTables.elementCount);
        for (int32_t e = 0; e < modelTables.elementCount; ++e)
            for (int16_t i = 0; i < modelTables.elementTable[e]->nodeCount; ++i) {
                EXPECT_NEAR(elementNodeValues(shear, 0, e)[i], 7.0, 1e-9) << "element " << e << " node " << i;
                EXPECT_NEAR(elementNodeValues(shear, 1, e)[i], -1.5, 1e-9) << "element " << e << " node " << i;
            }
        // An element of another type among them takes no value.
        Element* other = modelTables.elementTable[0];
        PropertySet* plate = other->propertySet;
        other->propertySet = material(elementPlaneStress, plateModulus, platePoisson);
        for (int16_t c = 0; c < 2; ++c) std::fill_n(elementNodeValues(shear, c, 0), other->nodeCount, 0.0);
        differentiateMomentsOverElements(moments, &shear, wrote.data());
        other->propertySet = plate;
        EXPECT_EQ(wrote[0], 0);
        EXPECT_EQ(wrote[1], 1);
        for (int16_t i = 0; i < other->nodeCount; ++i) EXPECT_EQ(elementNodeValues(shear, 0, 0)[i], 0.0);
        freeElementNodeTable(&moments);
        freeElementNodeTable(&shear);
    }
}

TEST_F(PlateShearForces, ThinQuadraticPlatesCarryTheirLargestShearOnTheSupport) {
    // Their points belong to four sub-elements; the shear must still peak on the support
    // x = 0, about the edge's middle, where the series gives 0.338 q a, and come nearer it
    // on the finer mesh. The edge's shear is flat there: the peak may lie a node or two
    // from the middle. The triangles' sub-elements vary linearly inside: fitted through
    // those slopes, their edge shear stayed some 12 % high however fine the mesh.
    const double expected = 0.338 * plateLoad * plateSpan;
    for (int nodes : {8, 6}) {
        SCOPED_TRACE(std::to_string(nodes) + " nodes");
        double error[2];
        int k = 0;
        for (int divisions : {8, 16}) {
            freeElementNodeSlots();
            releaseSolveModelView();
            detachSolveDefaultsFromNodes();
            solvePlate({nodes, divisions, false, false, 0.1});
            LargestShear q = largestStoredShear();
            std::printf("%d nodes, %d x %d: largest Qx / (q a) %.4f at (%.3f, %.3f)\n", nodes, divisions, divisions,
                        q.value / (plateLoad * plateSpan), q.x, q.y);
            EXPECT_NEAR(q.x, 0.0, 1e-9);
            EXPECT_NEAR(q.y, plateSpan / 2, plateSpan / 8 + 1e-9);
            error[k++] = std::fabs(q.value - expected);
        }
        EXPECT_LT(error[1], 0.03 * expected);
        EXPECT_LT(error[1], error[0] + 1e-12);
    }
}

// The options dialog of the run is accepted as it opens.
void acceptOptions(WindowRef dialog, uint16_t number) {
    if (number == staticOptions) clickDialogButton(getDialogItem(dialog, itemOk));
}

class PlateShearSolveMenu : public PlateModel {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setenv("QUADRIVEL_VARIANT", "0", 1);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        PlateModel::SetUp();
        enableMenusForModel(true);
        setModalDialogObserver(acceptOptions);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        if (mainFrameWindow) shutDownProgram();
        unsetenv("QUADRIVEL_VARIANT");
        PlateModel::TearDown();
    }
    // The largest |Qx| of the stored block after Solve is chosen from the menu.
    double solvedLargestShear(const PlateSpec& spec) {
        clearModelTables();
        buildPlate(spec);
        saveModel();
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 0;
        if (!chooseMenuEntry(menuHandleById(menuSolve), 14 - 1)) return -1.0;
        pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 60000);
        EXPECT_EQ(analysisSetup.solutionState, statusSolved);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        std::vector<double> qx = component(resultShellTransverseShear, 0);
        double largest = 0.0;
        for (double v : qx) largest = std::max(largest, std::fabs(v));
        return largest;
    }
};

TEST_F(PlateShearSolveMenu, TheEdgeShearOfASimplySupportedSquarePlateIsTheSeriesValue) {
    const double expected = 0.338 * plateLoad * plateSpan;
    // Thin 4-node plates, 16 and 32 elements along the quarter's side.
    double coarse = solvedLargestShear({4, 16, false, false, 0.1});
    double fine = solvedLargestShear({4, 32, false, false, 0.1});
    std::printf("largest Qx / (q a): %.4f on 16 x 16, %.4f on 32 x 32 (series 0.338)\n", coarse / 10.0, fine / 10.0);
    EXPECT_NEAR(fine, expected, 0.03 * expected) << "coarse mesh " << coarse;
    EXPECT_LT(std::fabs(fine - expected), std::fabs(coarse - expected) + 1e-12);
    // Thin 6-node triangles, four sub-triangles each, 16 along the side.
    double triangles = solvedLargestShear({6, 16, false, false, 0.1});
    std::printf("6-node triangles, 16 x 16: largest Qx / (q a) %.4f\n", triangles / 10.0);
    EXPECT_NEAR(triangles, expected, 0.03 * expected);
    // Contour offers the block by its names.
    buildResultItemCatalogue(1);
    bool named = false;
    for (int32_t i = 1; i <= resultItemCatalogue.resultItemCount; ++i)
        named |= std::string(resultItemCatalogue.items[i].name) == "Transverse Shear Force Sx";
    EXPECT_TRUE(named);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("plate-edge-shear-solved.png").c_str()));
}

}  // namespace
