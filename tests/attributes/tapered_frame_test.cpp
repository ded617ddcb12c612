// A tapered cantilever from the property window of the running program: a 2-D frame of
// length L clamped at its start, its set made "Linear(Tapered)" with the height falling to
// a half at the tip (w 1 to 1, h 1 to 0.5), assigned by a click on the member and solved
// from the Solve menu. The run takes the member as twenty prismatic pieces, each with
// the section at its centre, A h w and I w h^3, condensed onto the end nodes: the tip
// moves by the sums over the pieces of F dx / (E A) and of P (L - x)^2 dx / (E I), which
// approach F L / (E A) 2 ln 2 and P L^3 / (E I) (8 ln 2 - 5) of the smooth taper.
#include <gtest/gtest.h>

#include "analysis/elements/line_elements.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/program_entry.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/results/member_models.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

class TaperedCantilever : public ViewFixture {
protected:
    static constexpr double E = 2.0e8, L = 3.0, F = 40.0, P = 5.0, A = 0.02, I = 1.6e-5;
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        openGlOn = 0;
        path = testSettingsFolder() + "/tapered-cantilever.mtr";
        startMemberModel(elementFrame2d, 1.0, 0.3, 1.0, 1.0);
        double a[3] = {0, 0, 0}, b[3] = {L, 0, 0};
        Node* fixed = addNodeAt(a);
        Node* tip = addNodeAt(b);
        addMember(fixed, tip, nullptr);
        BoundarySet* clamp = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) clamp->dofFree[k] = k < 3 ? 0 : 1, clamp->dofValue[k] = 0.0;
        fixed->boundarySet = clamp;
        for (auto [direction, value] : {std::pair{loadDirectionX, F}, std::pair{loadDirectionY, -P}}) {
            LoadSet* load = appendLoadSet();
            load->loadKind = loadNodalForce;
            load->direction = direction;
            for (double& v : load->values) v = 0.0;
            load->values[0] = value;
            load->objectKind = loadObjectNodes;
            load->dynamicState = loadStatic;
            appendLoadSetObject(load, tip);
        }
        snprintf(modelFileName, sizeof modelFileName, "%s", "tapered-cantilever.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
    }
    void TearDown() override {
        leaveCurrentCommand(commandNone);
        ViewFixture::TearDown();
    }
    static void type(WindowRef window, int16_t item, const char* text) {
        ASSERT_TRUE(replaceDialogFieldText(window, item, text)) << item;
        pumpFor(100);
    }
    std::string path;
};

TEST_F(TaperedCantilever, TheTipMovesByTheSumsOverThePiecesOfTheTaper) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->elementType, elementFrame2d);
    ASSERT_TRUE(chooseComboEntryByKeys(window, 12, "Linear(Tapered)"));
    pumpFor(150);
    ASSERT_EQ(set->materialModel, 25);
    const std::pair<int16_t, const char*> typed[] = {
        {31, "2e8"}, {32, "0.02"}, {33, "1.6e-5"}, {136, "1"}, {137, "1"}, {138, "1"}, {139, "0.5"}};
    for (auto [item, text] : typed) ASSERT_NO_FATAL_FAILURE(type(window, item, text));
    static PropertySet* edited;
    edited = set;
    ASSERT_TRUE(pumpUntil([] { return edited->taperingFactors[3] == 0.5; }, 3000));
    EXPECT_DOUBLE_EQ(set->parameters.modulusX[0], E);
    EXPECT_DOUBLE_EQ(set->parameters.sectionArea[0], A);
    EXPECT_DOUBLE_EQ(set->parameters.inertiaZ[0], I);

    selectTool(toolSelectCurve);
    pumpFor(50);
    redrawModelView();
    Element* member = modelTables.curveTable[0]->lineElements[0];
    const double* a = member->nodes[0]->screenCoordinates;
    const double* b = member->nodes[1]->screenCoordinates;
    clickInView((int32_t)std::lround(0.5 * (a[0] + b[0])), (int32_t)std::lround(0.5 * (a[1] + b[1])));
    static Curve* curve;
    curve = modelTables.curveTable[0];
    ASSERT_TRUE(pumpUntil([] { return curve->selected != 0; }, 3000));
    ASSERT_TRUE(clickDialogItem(window, attributeAssign));
    pumpFor(150);
    ASSERT_EQ(member->propertySet, set);
    EXPECT_DOUBLE_EQ(member->memberPositions[0], 0.0);
    EXPECT_DOUBLE_EQ(member->memberPositions[1], 1.0);
    leaveCurrentCommand(commandNone);
    pumpFor(100);

    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    ASSERT_TRUE(lineElementResults.allocated);
    const double* first = nodalDisplacementsOf(0);
    const double* second = nodalDisplacementsOf(1);
    const double* tip = std::fabs(first[1]) > std::fabs(second[1]) ? first : second;

    // The pieces' centres as the run takes them (the ratio in single precision).
    const int n = 20;
    double stretch = 0.0, sag = 0.0;
    for (int k = 0; k < n; ++k) {
        double c = (double)((float)(2 * k + 1) / (float)n) * 0.5;
        double h = 1.0 - 0.5 * c;
        double x0 = L * k / n, x1 = L * (k + 1) / n;
        stretch += F * (L / n) / (E * A * h);
        sag += P * (std::pow(L - x0, 3) - std::pow(L - x1, 3)) / 3.0 / (E * I * h * h * h);
    }
    EXPECT_NEAR(tip[0], stretch, 1e-10 * stretch);
    EXPECT_NEAR(tip[1], -sag, 1e-10 * sag);
    const double smoothStretch = F * L / (E * A) * 2.0 * std::log(2.0);
    const double smoothSag = P * L * L * L / (E * I) * (8.0 * std::log(2.0) - 5.0);
    // Sections taken at the pieces' centres miss the smooth taper by O(1 / n^2): about
    // 1e-4 of the stretch and, weighted by the lever arm, 1e-3 of the sag for n = 20.
    EXPECT_NEAR(tip[0], smoothStretch, 3e-4 * smoothStretch);
    EXPECT_NEAR(tip[1], -smoothSag, 1.5e-3 * smoothSag);
    // Against the prismatic member of the start section the taper is plainly softer.
    EXPECT_GT(tip[0], 1.3 * F * L / (E * A));
}

}  // namespace
