// The buckling analysis as a user reaches it: "Mode Shape" of the plane frame's result
// menu opens the "Buckling Load" panel, Compute asks for the options and runs, and the
// panel and the model file's eigen blocks hold Euler's loads of a pinned column.
#include <gtest/gtest.h>

#include "tests/analysis/options_dialog_script.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/test_support.h"
#include "tests/results/member_models.h"
#include "tests/support/user_input.h"

#include "analysis/analysis_options.h"
#include "analysis/buckling_analysis_options.h"
#include "analysis/buckling_run.h"
#include "analysis/dynamic_settings.h"
#include "analysis/eigen_extraction.h"
#include "analysis/eigen_result_blocks.h"
#include "analysis/line_elements.h"
#include "analysis/solution_storage.h"
#include "analysis/solve_command.h"
#include "analysis/solver_status.h"
#include "attributes/boundary_sets.h"
#include "attributes/loads.h"
#include "attributes/property_kinds.h"
#include "attributes/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "results/buckling_panel.h"
#include "results/member_diagrams.h"
#include "analysis/analysis_control.h"
#include "model/model_file_layout.h"
#include "shell/command_dispatch.h"
#include "shell/document_commands.h"
#include "shell/fresh_model.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/tool_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double E = 2.0e5, A = 0.01, I = 3.0e-5, L = 4.0;
constexpr int divisions = 12;
const double eulerLoad = M_PI * M_PI * E * I / (L * L);

class BucklingPanelWindow : public ViewFixture {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        path = testSettingsFolder() + "/column.mtr";
        writeColumn();
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
        addTopLoad();

    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        dialogScript = nullptr;
        bucklingAnalysisActive = 0;
        resetBucklingOptions();
        resetBucklingResults();
        ViewFixture::TearDown();
    }
    static BoundarySet* held(bool x, bool y) {
        BoundarySet* set = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) set->dofFree[k] = 1, set->dofValue[k] = 0.0;
        set->dofFree[0] = x ? 0 : 1;
        set->dofFree[1] = y ? 0 : 1;
        return set;
    }
    // A vertical column of twelve members, pinned at its foot and held sideways at its
    // top, or clamped at its foot and free at its top.
    virtual bool clampedFree() const { return false; }
    void writeColumn() {
        PropertySet* set = startMemberModel(elementFrame2d, E, 0.3, A, I);
        Node* nodes[divisions + 1];
        for (int k = 0; k <= divisions; ++k) {
            double at[3] = {0, L * k / divisions, 0};
            nodes[k] = addNodeAt(at);
        }
        for (int k = 0; k < divisions; ++k) {
            addMember(nodes[k], nodes[k + 1], set);
        }
        nodes[0]->boundarySet = held(true, true);
        if (clampedFree()) nodes[0]->boundarySet->dofFree[2] = 0;
        else nodes[divisions]->boundarySet = held(true, false);
        snprintf(modelFileName, sizeof modelFileName, "%s", "column.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
    // A unit load down at the top: the load factors are the critical loads.
    static void addTopLoad() {
        Node* top = nullptr;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (std::fabs(modelTables.nodeTable[i]->coordinates[1] - L) < 1e-12) top = modelTables.nodeTable[i];
        ASSERT_NE(top, nullptr);
        LoadSet* load = appendLoadSet();
        load->loadKind = loadNodalForce;
        load->direction = loadDirectionY;
        for (double& v : load->values) v = 0.0;
        load->values[0] = -1.0;
        load->objectKind = loadObjectNodes;
        load->dynamicState = loadStatic;
        appendLoadSetObject(load, top);
        modelModifiedFlag = 1;
    }
    // An item (0-based) of the plane frame's result menu in the bar.
    static void chooseFrameResult(int32_t index) {
        MenuRef diagram = getMenuById(614);
        ASSERT_NE(diagram, nullptr);
        int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram);
        ASSERT_GE(bar, 0) << "the plane frame's result menu stands in the bar";
        ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
        pumpFor(150);
        ASSERT_TRUE(chooseMenuEntry(diagram, index));
        pumpFor(150);
    }
    static void chooseModeShape() { chooseFrameResult(10 - 1); }
    static std::string panelText(int16_t item) { return textOf(bucklingPanel, item); }
    std::string path;
};

// 36 free equations (13 nodes of 3 DOFs, three held); three modes with the consistent
// matrix from the options dialog: π²EI/L² within 1 % and 4π²EI/L² within 2 %.
TEST_F(BucklingPanelWindow, ComputeGivesEulersLoadsOfAPinnedColumn) {
    chooseModeShape();
    ASSERT_NE(bucklingPanel, nullptr);
    EXPECT_TRUE(bucklingAnalysisActive);
    EXPECT_EQ(panelText(bucklingTotal), "36");
    EXPECT_EQ(panelText(bucklingFactor), "N/A");
    setModalDialogObserver(answerDialog);
    AnsweredMessageBoxes boxes(answerOk);
    int opened = 0;
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        if (number != bucklingOptions) return;
        ++opened;
        EXPECT_TRUE(isChecked(dialog, bucklingConsistent));
        type(dialog, bucklingModes, "3");
        saveScreenshot(dialog, "buckling-options-from-panel");
        click(dialog, itemOk);
    };
    clickDialogButton(getDialogItem(bucklingPanel, bucklingCompute));
    pumpFor(300);
    ASSERT_EQ(opened, 1) << ::testing::PrintToString(boxTexts(boxes));
    EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{"Processing completed successfully."});
    ASSERT_EQ(solutionState, statusSolved);
    EXPECT_EQ(panelText(bucklingExtracted), "3");
    EXPECT_EQ(panelText(bucklingModeNumber), "1");
    double first = std::atof(panelText(bucklingFactor).c_str());
    EXPECT_NEAR(first, eulerLoad, 0.01 * eulerLoad);
    saveScreenshot(bucklingPanel, "buckling-panel-mode-1");
    // Mode 1 is drawn as the deformed shape: the members' nodes carry the stored mode,
    // the sway largest at mid-height and nothing at the held ends.
    std::vector<double> mode(4000);
    int32_t slots = 0;
    ASSERT_TRUE(readModeShape(path.c_str(), 0, mode.data(), 4000, &slots));
    ASSERT_EQ(slots, 3 * (divisions + 1));
    ASSERT_TRUE(lineElementResults.allocated);
    EXPECT_TRUE(anyDiagramShown());
    double largest = 0.0, middle = 0.0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        ASSERT_GE(n->numberedNodeIndex, 0);
        EXPECT_EQ(nodalDisplacementsOf(n->numberedNodeIndex)[0], mode[3 * i]);
        largest = std::max(largest, std::fabs(mode[3 * i]));
        if (std::fabs(n->coordinates[1] - L / 2) < 1e-9) middle = std::fabs(mode[3 * i]);
        if (n->coordinates[1] == 0.0 || std::fabs(n->coordinates[1] - L) < 1e-9) {
            EXPECT_EQ(mode[3 * i], 0.0);
        }
    }
    EXPECT_GT(largest, 0.0);
    EXPECT_EQ(middle, largest);
    // In the view the deflected line leaves the column by tens of pixels at mid-height
    // and meets it at both ends.
    Picture picture = capture("buckling-mode-1-of-a-pinned-column.png");
    auto column = [](double y) {
        return std::pair<int32_t, int32_t>{(int32_t)((0.0 - ViewState.viewOrigin[0]) * ViewState.mainScale + ViewState.panOffset[0]),
                                           (int32_t)(-(y - ViewState.viewOrigin[1]) * ViewState.mainScale + ViewState.panOffset[1])};
    };
    auto farthestDrawn = [&](double y) {
        auto [x, row] = column(y);
        int32_t far = 0;
        for (int32_t dx = 1; dx < 300; ++dx)
            for (int32_t sign : {-1, 1}) {
                ColorRef c = picture.at(x + sign * dx, row);
                if (c != invalidColor && c != rgbColor(255, 255, 255)) far = std::max(far, dx);
            }
        return far;
    };
    EXPECT_GT(farthestDrawn(L / 2), 30);
    EXPECT_LT(farthestDrawn(L / divisions * 0.5), farthestDrawn(L / 2) / 3);
    // The second mode by its number.
    type(bucklingPanel, bucklingModeNumber, "2");
    pumpFor(50);
    double second = std::atof(panelText(bucklingFactor).c_str());
    EXPECT_NEAR(second, 4 * eulerLoad, 0.02 * 4 * eulerLoad);
    // The model file holds the factors as eigen blocks.
    double values[3];
    int32_t count = 0;
    ASSERT_TRUE(readEigenValues(path.c_str(), values, 3, &count));
    ASSERT_EQ(count, 3);
    EXPECT_NEAR(values[0], eulerLoad, 0.01 * eulerLoad);
    EXPECT_NEAR(values[1], 4 * eulerLoad, 0.02 * 4 * eulerLoad);
    // A diagram closes the panel and turns the switch off; the axial force diagram then
    // shows the static solution, not the buckling run's cleared forces.
    chooseFrameResult(0);
    EXPECT_EQ(bucklingPanel, nullptr);
    EXPECT_FALSE(bucklingAnalysisActive);
    ASSERT_TRUE(lineElementResults.allocated);
    for (int32_t e = 0; e < lineElementCount; ++e) EXPECT_NEAR(memberEndForcesOf(e)[0], 1.0, 1e-9);
}

class ClampedColumnPanelWindow : public BucklingPanelWindow {
protected:
    bool clampedFree() const override { return true; }
};

// With the panel open, Solve > Solve runs the buckling analysis too (automatic solving
// turned off first, as a user does to keep the results) and the panel follows the run:
// π²EI/(4L²) within 1 %.
TEST_F(ClampedColumnPanelWindow, TheSolveMenuRunsTheBucklingAnalysisWhileThePanelIsOpen) {
    chooseModeShape();
    ASSERT_NE(bucklingPanel, nullptr);
    constexpr int32_t autoSolveEntry = 12, solveEntry = 13;   // 0-based in the Solve menu
    if (silentSolveFlag) {
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), autoSolveEntry));
        pumpFor(50);
    }
    ASSERT_FALSE(silentSolveFlag);
    EXPECT_NE(bucklingPanel, nullptr) << "the Solve menu keeps the panel";
    setModalDialogObserver(answerDialog);
    AnsweredMessageBoxes boxes(answerOk);
    int opened = 0;
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        if (number != bucklingOptions) return;
        ++opened;
        type(dialog, bucklingModes, "2");
        click(dialog, itemOk);
    };
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), solveEntry));
    pumpFor(300);
    ASSERT_EQ(opened, 1);
    ASSERT_EQ(solutionState, statusSolved);
    ASSERT_NE(bucklingPanel, nullptr);
    EXPECT_EQ(panelText(bucklingExtracted), "2");
    double first = std::atof(panelText(bucklingFactor).c_str());
    EXPECT_NEAR(first, eulerLoad / 4, 0.01 * eulerLoad / 4);
    double values[2];
    int32_t count = 0;
    ASSERT_TRUE(readEigenValues(path.c_str(), values, 2, &count));
    EXPECT_NEAR(values[0], eulerLoad / 4, 0.01 * eulerLoad / 4);
    EXPECT_NEAR(values[1], 9 * eulerLoad / 4, 0.02 * 9 * eulerLoad / 4);
}

}  // namespace
