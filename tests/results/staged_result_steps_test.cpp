// Browsing the stages of a staged run in the result views. A plane-stress column of two
// blocks, E = 1000, Poisson's ratio 0, one wide: stage 1 holds the lower block under P1
// on its top, stage 2 adds the upper block under P2. Solved from the Solve menu, the
// stages are walked in Postpro > "Multi-step View" and the contour of the vertical stress
// follows each stage: stage 1 -P1 in the lower block, stage 2 -(P1 + P2) below and -P2
// above (eight-node elements hold these uniform fields exactly).
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/options/sequential_analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/element_types.h"
#include "attributes/records/load_combinations.h"
#include "attributes/records/loads.h"
#include "attributes/windows/multi_load_view.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/views/view_projection.h"
#include "model/model_file_layout.h"
#include "platform/drawing_targets.h"
#include "graphics/rendering/render_switches.h"
#include "model/result_groups.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "model/stage_window.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/menus.h"
#include "results/contour_option_file.h"
#include "results/contours_animation.h"
#include "results/deformed_shape.h"
#include "results/diagram_scale.h"
#include "results/mohr_circle.h"
#include "results/multi_step_view.h"
#include "results/stress_point_pick.h"
#include "results/result_menus.h"
#include "results/result_reports.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "results/step_ranges.h"
#include "results/surface_plot.h"
#include "results/yield_surface.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/stock_pens.h"
#include "session/command_codes.h"
#include "session/tool_state.h"
#include "results/support_forces.h"
#include "shell/menu_ids.h"
#include "tests/support/view_input.h"
#include "shell/menu_table.h"
#include "shell/slip_circle_window.h"
#include "shell/command_dispatch.h"
#include "shell/main_loop.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double E = 1000.0, P1 = 3.0, P2 = 2.0;

// Ticks "Range Scale Based On Visible Parts" in the next "Contour Display" dialog.
bool flipVisibleParts = false;

void answerDialogs(WindowRef dialog, uint16_t number) {
    if (answerMultiStepSelectionWithEveryStep(dialog, number)) return;
    // "Text Output Items" opens on the current stage: the report asks for every stage.
    if (number == 142) EXPECT_TRUE(chooseEveryReportStep(dialog));
    if (number == 650 && flipVisibleParts) {
        flipVisibleParts = false;
        setCheckBox(dialog, 34, !isCheckBoxChecked(dialog, 34));
        sendMessage(dialog, msgCommand, (uintptr_t)34, (intptr_t)getDialogItem(dialog, 34));
    }
    if (number == 650 || number == 654) {
        WindowRef items = getDialogItem(dialog, 4);
        char text[128];
        for (int32_t i = 0; i < getControlStringCount(items); ++i) {
            getControlString(items, i, text, sizeof text);
            if (std::strcmp(text, "Normal Stress Y") != 0) continue;
            setControlSelection(items, i);
            sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
        }
    }
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// How the column is run: in two stages, or whole in one run, with both loads as one case
// or with P1 and P2 as the cases of a load combination.
enum class ColumnRun { staged, oneCase, twoCases };

class StagedResultSteps : public InRunningFrame<SolvedModel> {
protected:
    void SetUp() override {
        openGlOn = 0;
        // A tick of "Range Scale Based On Visible Parts" an earlier test left in the settings
        // folder would be taken up here (see TearDown).
        std::remove(contourOptionFilePath().c_str());
        InRunningFrame<SolvedModel>::SetUp();
    }
    std::vector<Node*> grid;
    Node* at(int i, int j) { return grid[(size_t)j * 3 + i]; }

    void buildColumn(ColumnRun run = ColumnRun::staged) {
        const bool staged = run == ColumnRun::staged;
        analysisSettings.staged = staged ? 1 : 0;
        useKind(elementPlaneStress);
        if (staged) {
            ASSERT_TRUE(createStage());
            ASSERT_TRUE(createStage());
            std::strncpy(stageTables.stageTable[0]->name, "Lower block", stageNameLength - 1);
            std::strncpy(stageTables.stageTable[1]->name, "Upper block added", stageNameLength - 1);
            stageTables.stageTable[0]->clearDisplacements = 0;
        }
        PropertySet* set = material(elementPlaneStress, E, 0.0, 1.0);
        for (int j = 0; j <= 8; ++j)
            for (int i = 0; i <= 2; ++i) grid.push_back(i == 1 && j % 2 == 1 ? nullptr : node(0.5 * i, 0.25 * j));
        std::vector<Element*> blocks[2];
        for (int e = 0; e < 4; ++e) {
            int j = 2 * e;
            blocks[e / 2].push_back(elementOf({at(0, j), at(1, j), at(2, j), at(2, j + 1), at(2, j + 2), at(1, j + 2),
                                               at(0, j + 2), at(0, j + 1)},
                                              set, 2));
        }
        SurfaceMesh* lower = surfaceOf(blocks[0]);
        SurfaceMesh* upper = surfaceOf(blocks[1]);
        BoundarySet* base = support(3);
        for (int i = 0; i <= 2; ++i) at(i, 0)->boundarySet = base;
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            stageTables.currentStageIndex = k;
            stageTables.currentStage = stageTables.stageTable[k];
            applyStageActivation(0);
        }
        if (staged) {
            hold(0, {lower});
            hold(1, {lower, upper});
        }
        topLoad(4, P1, 0);
        topLoad(8, P2, staged ? 1 : 0);
        if (run == ColumnRun::twoCases) {
            // Load sets 0 and 1 carry P1, 2 and 3 carry P2.
            clearLoadCombinations();
            LoadCombination* cases[2] = {addLoadCombination(), addLoadCombination()};
            ASSERT_TRUE(cases[0] && cases[1]);
            for (int c = 0; c < 2; ++c) {
                for (int set = 0; set < 4; ++set) {
                    cases[c]->loadSetUsed[set] = (set / 2 == c) ? 1 : 0;
                    cases[c]->loadSetFactors[set] = 1.0;
                }
                cases[c]->shownInView = 1;
                cases[c]->viewFactor = 1.0;
            }
            attributeSetTables.loadCombinationsOn = 1;
        }
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
        modelFileState.analysisOptionFlags[outputNormalStress] = 1;
        saveModel();
    }
    // The column saved, opened in the view and solved from the Solve menu, the dialogs answered.
    void solveColumnFromTheMenu(ColumnRun run = ColumnRun::staged) {
        ASSERT_NO_FATAL_FAILURE(buildColumn(run));
        openSavedModelInView();
        ASSERT_FALSE(HasFatalFailure());
        setModalDialogObserver(answerDialogs);
        {
            AnsweredMessageBoxes boxes(answerYes);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
            pumpProgramFor(200);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        }
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    }
    static void hold(int16_t stage, const std::vector<SurfaceMesh*>& meshes) {
        Stage* s = stageTables.stageTable[stage];
        ensureStageSurfaceMeshCapacity(s, (int32_t)meshes.size());
        for (size_t k = 0; k < meshes.size(); ++k) s->surfaceMeshes[k] = meshes[k];
        s->surfaceMeshCount = (int32_t)meshes.size();
    }
    // A downward total force P over row j as the edge of an eight-node element takes it.
    void topLoad(int j, double P, int16_t stage) {
        LoadSet* corners = load(loadNodalForce, loadDirectionY, -P / 6.0, loadObjectNodes, {at(0, j), at(2, j)});
        LoadSet* middle = load(loadNodalForce, loadDirectionY, -4.0 * P / 6.0, loadObjectNodes, {at(1, j)});
        corners->stageIndex = middle->stageIndex = stage;
    }

    void TearDown() override {
        if (multiStepViewWindow) closeStepBrowser(0);
        if (multiLoadViewWindow) closeMultiLoadView(0);
        if (diagramScalePanel) closeDiagramScalePanelWindow();
        clearLoadCombinations();
        attributeSetTables.loadCombinationsOn = 0;
        setModalDialogObserver(nullptr);
        MultiStepOptions.consistentScale = 0;
        ContourSettings.rangeOnVisibleParts = 0;
        // The Contour Display dialog keeps its settings in the settings folder for the next
        // run: a tick of "Range Scale Based On Visible Parts" would come back in the next test.
        std::remove(contourOptionFilePath().c_str());
        flipVisibleParts = false;
        InRunningFrame<SolvedModel>::TearDown();
        openGlOn = 1;
    }
    // Postpro > "Contour..." with its dialog's defaults: the elements drawn in their colours.
    static void showContours() {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
        pumpFor(60);
        ASSERT_EQ(DisplayMode, displayContours);
    }
    static std::string text(int16_t item) {
        char buffer[256] = {};
        getDialogItemText(multiStepViewWindow, item, buffer);
        return buffer;
    }
    static std::array<double, 2> shownRange() {
        double lo = 1e30, hi = -1e30;
        for (int32_t i = 0; i < contourValueCount; ++i) lo = std::min(lo, contourValues[i]), hi = std::max(hi, contourValues[i]);
        return {lo, hi};
    }
};

// The numbers of the lines of a table, from its title to the next title (a line with a colon).
static std::vector<std::vector<double>> tableRows(const std::string& text, const std::string& title) {
    std::vector<std::vector<double>> rows;
    size_t at = text.find(title);
    if (at == std::string::npos) return rows;
    std::istringstream lines(text.substr(at + title.size()));
    for (std::string line; std::getline(lines, line);) {
        if (line.find(':') != std::string::npos || line.find('=') != std::string::npos) break;
        std::istringstream words(line);
        std::vector<double> numbers;
        for (double v; words >> v;) numbers.push_back(v);
        if (!numbers.empty() && words.eof()) rows.push_back(numbers);
    }
    return rows;
}

// File > Save As Text of the solved column: a STEP block for each stage, each listing the
// elements and nodes its stage holds with that stage's stresses: stage 1 the lower block at
// -P1, stage 2 both blocks at -(P1 + P2) and -P2. The stage shown before the report is
// shown after it.
TEST_F(StagedResultSteps, TheReportWritesAStepBlockForEachStageWithWhatThatStageHolds) {
    ASSERT_NO_FATAL_FAILURE(solveColumnFromTheMenu());
    ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
    ASSERT_TRUE(loadStageStepResults(0, -1));
    const int16_t shownStage = stageTables.currentStageIndex;
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportDisplacements = ReportOptions.reportNormalStresses = 1;
    ReportOptions.reportStepSelection.interval = 1;
    std::vector<std::string> boxes;
    const std::string text = saveAsTextFromMenu(testSettingsFolder() + "/staged-column.txt", answerDialogs, &boxes);
    ReportOptions.reportStepSelection = {};
    ReportOptions.reportStepSelection.interval = 1;
    for (const std::string& box : boxes) ADD_FAILURE() << "unexpected box: " << box;
    ASSERT_FALSE(text.empty());
    saveScreenshot(mainFrameWindow, "staged-column-report");
    EXPECT_EQ(stageTables.currentStageIndex, shownStage);
    EXPECT_EQ(CurrentResultStep.stage, shownStage);
    EXPECT_NE(text.find(" SOLUTION TYPE: Sequential\n"), std::string::npos);
    const std::string banner[2] = {"================\n=   STEP    1  =\n================\n",
                                   "================\n=   STEP    2  =\n================\n"};
    const size_t first = text.find(banner[0]), second = text.find(banner[1]);
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos);
    ASSERT_LT(first, second);
    const std::string blocks[2] = {text.substr(first, second - first), text.substr(second)};

    std::map<const Element*, int> numbers;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) numbers[modelTables.elementTable[i]] = i + 1;
    ASSERT_EQ(modelTables.elementCount, 4);
    struct Stage {
        size_t elements, nodes;
        double lower, upper;
    } const stages[2] = {{2, 13, -P1, 0.0}, {4, 23, -(P1 + P2), -P2}};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k + 1);
        const Stage& stage = stages[k];
        EXPECT_EQ(tableRows(blocks[k], " NODAL DISPLACEMENTS:").size(), stage.nodes);
        // Element rows open with the element's number; its other nodes follow alone.
        std::map<int, std::vector<double>> sigmaY;
        int current = 0;
        for (const std::vector<double>& row : tableRows(blocks[k], " NORMAL & SHEAR STRESS:")) {
            ASSERT_TRUE(row.size() == 5 || row.size() == 4) << row.size();
            if (row.size() == 5) current = (int)row[0];
            const size_t at = row.size() - 3;
            sigmaY[current].push_back(row[at + 1]);
            EXPECT_NEAR(row[at], 0.0, 1e-5);
            EXPECT_NEAR(row[at + 2], 0.0, 1e-5);
        }
        ASSERT_EQ(sigmaY.size(), stage.elements);
        // Away from the blocks' joint (whose nodes hold the mean of both blocks) each node
        // has its block's stress.
        for (const auto& [number, values] : sigmaY) {
            const Element* e = modelTables.elementTable[number - 1];
            const bool lower = e->nodes[0]->coordinates[1] < 1.0;
            const double expected = lower ? stage.lower : stage.upper;
            ASSERT_EQ(values.size(), 8u);
            for (int32_t n = 0; n < 8; ++n) {
                if (k == 1 && e->nodes[n]->coordinates[1] == 1.0) continue;
                EXPECT_NEAR(values[(size_t)n], expected, 5e-4 * std::fabs(expected)) << "element " << number;
            }
        }
        // Every row as the stage's stored values print.
        ASSERT_TRUE(loadStageStepResults((int16_t)k, -1));
        int32_t count = 0;
        ASSERT_TRUE(loadResultComponent(resultStresses, 0, 3, evaluateStoredComponent, &count));
        std::string rows;
        char line[128];
        for (const auto& entry : sigmaY) {
            const int32_t i = entry.first - 1;
            const Element* e = modelTables.elementTable[i];
            for (int32_t n = 0; n < e->nodeCount; ++n) {
                const int32_t slot = 8 * i + n;
                if (n == 0) std::snprintf(line, sizeof line, " %6d    ", i + 1), rows += line;
                else rows += std::string(11, ' ');
                std::snprintf(line, sizeof line, " %6d  %14.3e%14.3e%14.3e\n", (int)e->nodes[n]->index + 1,
                              getResultValue(slot), getResultValue(32 + slot), getResultValue(64 + slot));
                rows += line;
            }
            rows += "\n";
        }
        EXPECT_NE(blocks[k].find(rows), std::string::npos) << rows;
    }
}

// With "Input data" the report of the solved column lists in each STEP block what its
// stage holds and what it adds: stage 1 its 2 elements and 13 nodes, the lower block's
// places 1 and 2 added; stage 2 its 4 elements and 23 nodes, the upper block's places 3
// and 4 added and nothing removed. The base's three nodes carry the support in both.
TEST_F(StagedResultSteps, TheInputDataOfEachStepListsItsSizeAndTheElementsItsStageAdds) {
    ASSERT_NO_FATAL_FAILURE(solveColumnFromTheMenu());
    ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportInputData = 1;
    ReportOptions.reportStepSelection.interval = 1;
    std::vector<std::string> boxes;
    const std::string text = saveAsTextFromMenu(testSettingsFolder() + "/staged-column-input.txt", answerDialogs, &boxes);
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportStepSelection.interval = 1;
    for (const std::string& box : boxes) ADD_FAILURE() << "unexpected box: " << box;
    ASSERT_FALSE(text.empty());
    saveScreenshot(mainFrameWindow, "staged-column-input-report");
    const size_t first = text.find("=   STEP    1  ="), second = text.find("=   STEP    2  =");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    const std::string blocks[2] = {text.substr(first, second - first), text.substr(second)};
    struct Expected {
        int nodes, elements;
        const char* added;
    } const stages[2] = {{13, 2, " ADDED ELEMENT: 2\n\n     1     2\n"}, {23, 4, " ADDED ELEMENT: 2\n\n     3     4\n"}};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k + 1);
        char size[160];
        std::snprintf(size, sizeof size,
                      " DATA SIZE IN THE STEP:\n\n      Number of nodes          =%8d\n      Number of elements       =%8d\n",
                      stages[k].nodes, stages[k].elements);
        EXPECT_NE(blocks[k].find(size), std::string::npos) << blocks[k];
        EXPECT_NE(blocks[k].find(stages[k].added), std::string::npos) << blocks[k];
        EXPECT_EQ(blocks[k].find("REMOVED ELEMENT"), std::string::npos);
        // The base nodes with their support's set number, the others with none.
        const std::vector<std::vector<double>> rows = tableRows(blocks[k], " NODAL BOUNDARY CONDITIONS:");
        int held = 0;
        for (const std::vector<double>& row : rows)
            if (row.size() == 2) {
                const Node* n = modelTables.nodeTable[(int)row[0] - 1];
                EXPECT_EQ(n->coordinates[1] == 0.0, row[1] > 0) << "node " << row[0];
                held += row[1] > 0;
            }
        EXPECT_EQ(held, 3);
    }
    // The model's own input data stands once, before the first step.
    const size_t model = text.find(" PROJECT INFORMATION:");
    ASSERT_NE(model, std::string::npos);
    EXPECT_LT(model, first);
    EXPECT_EQ(text.find(" PROJECT INFORMATION:", model + 1), std::string::npos);
}

TEST_F(StagedResultSteps, TheMultiStepViewWalksTheStagesByNameAndTheContourTakesEachStagesStresses) {
    ASSERT_NO_FATAL_FAILURE(solveColumnFromTheMenu());
    ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
    updateMenuStates();
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    pumpFor(30);
    ASSERT_EQ(DisplayMode, displayContours);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View"));
    pumpFor(100);
    ASSERT_NE(multiStepViewWindow, nullptr);
    WindowRef list = getDialogItem(multiStepViewWindow, 4);
    ASSERT_EQ(getControlStringCount(list), 2);
    char entry[128];
    getControlString(list, 0, entry, sizeof entry);
    EXPECT_STREQ(entry, "  1 : Lower block");
    getControlString(list, 1, entry, sizeof entry);
    EXPECT_STREQ(entry, "  2 : Upper block add");   // names cut at 15 characters

    // Each stage's own vertical stresses, through the list.
    struct Row {
        const char* entry;
        int16_t stage;
        double lowest, highest;   // stage 1's upper block is not built yet: it carries nothing
    } rows[] = {
        {"  1 : Lower block", 0, -P1, 0.0},
        {"  2 : Upper block add", 1, -(P1 + P2), -P2},
        {"  1 : Lower block", 0, -P1, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        ASSERT_TRUE(chooseComboEntryByKeys(multiStepViewWindow, 4, row.entry));
        pumpFor(100);
        EXPECT_EQ(CurrentResultStep.stage, row.stage);
        EXPECT_EQ(stageTables.currentStageIndex, row.stage);
        EXPECT_EQ(text(3), std::to_string(row.stage + 1));
        ASSERT_EQ(DisplayMode, displayContours);
        std::array<double, 2> shown = shownRange();
        EXPECT_NEAR(shown[0], row.lowest, 1e-6);
        EXPECT_NEAR(shown[1], row.highest, 1e-6);
        EXPECT_NEAR(ContourLevels.valueMin, row.lowest, 1e-6);
        EXPECT_NEAR(ContourLevels.valueMax, shown[1], 1e-6);
        // The caption names the stage shown.
        char caption[256];
        buildResultCaptionLine(caption, sizeof caption);
        EXPECT_EQ(std::string(caption), "<Step " + std::to_string(row.stage + 1) + ">Contour: Normal Stress Y");
    }
    saveScreenshot(mainFrameWindow, "staged-column-stage-one-contour");
    // The arrows beside the stage number stop at both ends, the list following them; a
    // move ends the search of shown diagram values while each stage has its own scale.
    struct Arrow {
        bool up;
        int16_t stage;
        int16_t labelModeBefore, labelModeAfter;
    } arrows[] = {{false, 0, 4, 4}, {true, 1, 4, 0}, {true, 1, 4, 4}, {false, 0, 4, 0}, {false, 0, 4, 4}};
    WindowRef spin = getDialogItem(multiStepViewWindow, 5);
    for (const Arrow& arrow : arrows) {
        SCOPED_TRACE(std::string(arrow.up ? "up to " : "down to ") + std::to_string(arrow.stage + 1));
        toolState[wordValueSearchMode] = arrow.labelModeBefore;
        PixelRect r;
        getClientRect(spin, &r);
        int32_t y = arrow.up ? r.top + (r.bottom - r.top) / 4 : r.bottom - (r.bottom - r.top) / 4;
        ASSERT_TRUE(simulateClick(spin, (r.left + r.right) / 2, y));
        pumpFor(150);
        EXPECT_EQ(CurrentResultStep.stage, arrow.stage);
        EXPECT_EQ(text(3), std::to_string(arrow.stage + 1));
        EXPECT_EQ(getControlSelection(list), arrow.stage);
        EXPECT_EQ(toolState[wordValueSearchMode], arrow.labelModeAfter);
    }
    toolState[wordValueSearchMode] = 0;
    // One scale over both stages: the second's extremes bound the first's values.
    ASSERT_TRUE(clickDialogItem(multiStepViewWindow, 7));
    pumpFor(100);
    EXPECT_EQ(MultiStepOptions.consistentScale, 1);
    EXPECT_NEAR(ContourLevels.valueMin, -(P1 + P2), 1e-6);
    EXPECT_NEAR(shownRange()[0], -P1, 1e-6);
    saveScreenshot(mainFrameWindow, "staged-column-consistent-scale");
    ASSERT_TRUE(clickDialogItem(multiStepViewWindow, 7));
    pumpFor(100);
    EXPECT_EQ(MultiStepOptions.consistentScale, 0);

    // "Range Scale Based On Visible Parts": the views show the current stage's meshes, so
    // stage 1 is banded and scaled by the lower block alone and the upper one is not
    // drawn; stage 2 shows both.
    flipVisibleParts = true;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    pumpFor(30);
    ASSERT_EQ(ContourSettings.rangeOnVisibleParts, 1);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View"));
    pumpFor(100);
    ASSERT_NE(multiStepViewWindow, nullptr);
    const double lowerPoint[3] = {0.5, 0.5, 0.0}, upperPoint[3] = {0.5, 1.5, 0.0};
    struct Visible {
        const char* entry;
        double lowest, highest;
        bool upperDrawn;
    } visible[] = {
        {"  2 : Upper block add", -(P1 + P2), -P2, true},
        {"  1 : Lower block", -P1, -P1, false},
    };
    for (const Visible& row : visible) {
        SCOPED_TRACE(row.entry);
        ASSERT_TRUE(chooseComboEntryByKeys(multiStepViewWindow, 4, row.entry));
        pumpFor(100);
        EXPECT_NEAR(ContourLevels.valueMin, row.lowest, 1e-6);
        EXPECT_NEAR(ContourLevels.valueMax, row.highest, 1e-6);
        std::string shot = saveScreenshot(mainFrameWindow, row.upperDrawn ? "staged-column-visible-parts-stage-two"
                                                                          : "staged-column-visible-parts-stage-one");
        Picture picture = Picture::of(ViewCanvas.dc);
        int32_t lower[2], upper[2];
        projectPointToWindow(lowerPoint, lower);
        projectPointToWindow(upperPoint, upper);
        ColorRef background = picture.at(2, picture.height() - 2);
        EXPECT_NE(picture.at(lower[0], lower[1]), background) << shot;
        EXPECT_EQ(picture.at(upper[0], upper[1]) != background, row.upperDrawn) << shot;
    }
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
}

// What the user does in the next step range dialog.
std::function<void(WindowRef, uint16_t)> rangeScript;
void runRangeScript(WindowRef dialog, uint16_t number) {
    if (rangeScript) rangeScript(dialog, number);
    else clickDialogButton(getDialogItem(dialog, itemCancel));
}
std::string itemText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity] = {};
    getDialogItemText(dialog, item, text);
    return text;
}
bool radioOn(WindowRef dialog, int16_t item) { return isCheckBoxChecked(dialog, item); }

// Postpro > "Multi-step View Range..." over the two stored stages: the fields' refusals
// warn once each, "From data" with a typed first stage is taken by O.K., and Cancel goes
// back to all steps. "Multi-step Selection" refuses in the order of its bounds.
TEST_F(StagedResultSteps, StepRangeDialogsRefuseNumbersOutsideTheStoredStages) {
    ASSERT_NO_FATAL_FAILURE(solveColumnFromTheMenu());
    ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
    updateMenuStates();
    std::vector<std::string> seen;
    bool ran = false;
    rangeScript = [&](WindowRef dialog, uint16_t number) {
        ASSERT_EQ(number, multiStepRangeDialog);
        ran = true;
        pumpFor(20);
        EXPECT_EQ(itemText(dialog, 5), "1");
        EXPECT_EQ(itemText(dialog, 6), "2");
        EXPECT_EQ(itemText(dialog, 7), "(1)");
        EXPECT_EQ(itemText(dialog, 8), "(2)");
        EXPECT_TRUE(radioOn(dialog, 3));
        ASSERT_TRUE(typeIntoDialogItem(dialog, 5, "0"));
        ASSERT_TRUE(typeIntoDialogItem(dialog, 5, "1"));
        ASSERT_TRUE(typeIntoDialogItem(dialog, 5, "0"));   // warned already: silent
        ASSERT_TRUE(typeIntoDialogItem(dialog, 6, "3"));
        EXPECT_TRUE(radioOn(dialog, 3));                    // nothing taken yet
        ASSERT_TRUE(typeIntoDialogItem(dialog, 5, "2"));
        pumpFor(20);
        EXPECT_TRUE(radioOn(dialog, 4));
        EXPECT_EQ(itemText(dialog, 7), "(2)");
        saveScreenshot(dialog, "multi-step-view-range");
        ASSERT_TRUE(pressDialogItem(dialog, itemOk));
    };
    setModalDialogObserver(runRangeScript);
    {
        ReportRecorder reports;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View Range..."));
        pumpProgramFor(100);
        seen = reports.notices();
    }
    EXPECT_TRUE(ran);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"The data number should be greater than 0.", "The data number should not exceed 2."}));
    EXPECT_EQ(StepBrowseRange.browseAll, 0);
    EXPECT_EQ(StepBrowseRange.requestedFirst, 1);
    EXPECT_EQ(StepBrowseRange.requestedEnd, 2);

    // "From data", then Cancel: back to all steps.
    rangeScript = [&](WindowRef dialog, uint16_t) {
        pumpFor(20);
        EXPECT_EQ(itemText(dialog, 5), "2");
        ASSERT_TRUE(pressDialogItem(dialog, 4));
        EXPECT_EQ(StepBrowseRange.browseAll, 0);
        ASSERT_TRUE(pressDialogItem(dialog, itemCancel));
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View Range..."));
    pumpProgramFor(100);
    EXPECT_EQ(StepBrowseRange.browseAll, 1);

    // The export selection: its O.K. checks, first failure first, each with its notice.
    rangeScript = [&](WindowRef dialog, uint16_t number) {
        ASSERT_EQ(number, multiStepSelectionDialog);
        pumpFor(20);
        EXPECT_EQ(itemText(dialog, 7), "1");
        EXPECT_EQ(itemText(dialog, 8), "2");
        EXPECT_EQ(itemText(dialog, 9), "1");
        ASSERT_TRUE(typeIntoDialogItem(dialog, 7, "2"));
        ASSERT_TRUE(typeIntoDialogItem(dialog, 8, "1"));
        ASSERT_TRUE(typeIntoDialogItem(dialog, 9, "0"));
        EXPECT_TRUE(radioOn(dialog, 5));
        ASSERT_TRUE(pressDialogItem(dialog, itemOk));
        ASSERT_TRUE(typeIntoDialogItem(dialog, 8, "2"));
        ASSERT_TRUE(pressDialogItem(dialog, itemOk));
        ASSERT_TRUE(typeIntoDialogItem(dialog, 9, "1"));
        ASSERT_TRUE(pressDialogItem(dialog, itemOk));
    };
    {
        ReportRecorder selectionReports;
        EXPECT_EQ(showMultiStepSelectionDialog(), 1);
        seen = selectionReports.notices();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"The starting step number should not be greater than the ending step number.",
                                             "The interval should be greater than 0."}));
    EXPECT_EQ(multiStepSelection().selectionMode, selectStepRange);
    EXPECT_EQ(multiStepSelection().firstIndex, 1);
    EXPECT_EQ(multiStepSelection().lastIndex, 1);
    EXPECT_EQ(multiStepSelection().interval, 1);

    // A current step past the stored stages is refused, not handed to the exporters.
    rangeScript = [&](WindowRef dialog, uint16_t) {
        pumpFor(20);
        ASSERT_TRUE(typeIntoDialogItem(dialog, 6, "5"));
        EXPECT_TRUE(radioOn(dialog, 4));
        ASSERT_TRUE(pressDialogItem(dialog, itemOk));
        ASSERT_TRUE(typeIntoDialogItem(dialog, 6, "2"));
        ASSERT_TRUE(pressDialogItem(dialog, itemOk));
    };
    {
        ReportRecorder selectionReports;
        EXPECT_EQ(showMultiStepSelectionDialog(), 1);
        seen = selectionReports.notices();
    }
    EXPECT_EQ(seen, std::vector<std::string>{"The current step number should be from 1 to 2."});
    EXPECT_EQ(multiStepSelection().currentIndex, 1);
    rangeScript = nullptr;
}

// The lifted heights over a node: each lifted vertex standing over its model point.
std::vector<double> plottedHeightsAt(double x, double y) {
    std::vector<double> heights;
    const int32_t n = surfacePlotFaceList.faceCount;
    for (int32_t f = n / 2; f < n; ++f)
        for (const Node* v : surfacePlotFaceList.faces[f]->vertices)
            if (v->workLink && std::fabs(v->workLink->coordinates[0] - x) < 1e-9 &&
                std::fabs(v->workLink->coordinates[1] - y) < 1e-9)
                heights.push_back(v->coordinates[2]);
    return heights;
}

// Postpro > "Yield Surface" over the solved staged column, the lower block clicked: the
// window's steps are the two stages, the lower block at σy = -P1 in stage 1 and -(P1 + P2) in
// stage 2 (uniform fields). Reading the stages switches the model to each; closing the
// window leaves it as it was: the stage shown, the element table, every node's degrees of freedom.
TEST_F(StagedResultSteps, TheYieldSurfaceWindowReadsEachStageAndLeavesTheModelAsItWas) {
    ASSERT_NO_FATAL_FAILURE(solveColumnFromTheMenu());
    analysisSettings.materialNonlinear = 1;
    PropertySet* set = modelTables.elementTable[0]->propertySet;
    ASSERT_NE(set, nullptr);
    set->materialModel = materialVonMises;
    set->parameters.yieldStress[0] = 100;
    const int16_t stageBefore = stageTables.currentStageIndex;
    const std::vector<Element*> elementsBefore(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount);
    std::vector<int16_t> dofBefore;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) dofBefore.push_back(modelTables.nodeTable[i]->dofCount);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Yield Surface"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceWindow != nullptr; }, 5000));
    pumpFor(60);
    const PixelPoint at = pixelOfModelPoint(0.3, 0.4);
    clickInView(at.x, at.y);
    ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().element != nullptr; }, 5000));
    ASSERT_EQ(yieldSurfaceView().stepCount, 2);
    const double expected[2] = {-P1, -(P1 + P2)};
    for (int32_t stage = 0; stage < 2; ++stage) {
        char entry[96] = {};
        getControlString(getDialogItem(yieldSurfaceWindow, yieldStepCombo), stage, entry, sizeof entry);
        ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldStepCombo, entry));
        static int32_t wanted;
        wanted = stage;
        ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().stepIndex == wanted; }, 3000)) << entry;
        pumpFor(60);
        EXPECT_NEAR(yieldSurfaceView().pointStress[1], expected[stage], 1e-6) << entry;
        EXPECT_NEAR(yieldSurfaceView().pointStress[0], 0, 1e-6) << entry;
        saveScreenshot(yieldSurfaceWindow, stage == 0 ? "staged-column-yield-surface-stage-one"
                                                      : "staged-column-yield-surface-stage-two");
    }
    closeYieldSurfaceWindow(0);
    pumpFor(30);
    analysisSettings.materialNonlinear = 0;
    EXPECT_EQ(stageTables.currentStageIndex, stageBefore);
    EXPECT_EQ(std::vector<Element*>(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount),
              elementsBefore);
    ASSERT_EQ((size_t)modelTables.nodeCount, dofBefore.size());
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) EXPECT_EQ(modelTables.nodeTable[i]->dofCount, dofBefore[(size_t)i]) << i;
}

TEST_F(StagedResultSteps, TheSurfacePlotOpensTheMultiStepViewAndLiftsEachStagesStresses) {
    ASSERT_NO_FATAL_FAILURE(solveColumnFromTheMenu());
    updateMenuStates();
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Surface Plot..."));
    pumpFor(100);
    ASSERT_EQ(DisplayMode, displaySurfacePlot);
    ASSERT_NE(multiStepViewWindow, nullptr) << "the plot opens the step browser";
    ASSERT_EQ(plotLiftSign, 1);
    // Height = m v, m = extent / span x 1 x 0.5: the column is 2 high and the stresses
    // span P1 in both stages (-P1 to 0, then -(P1 + P2) to -P2), so m = 1/3.
    const double m = 2.0 / P1 * 0.5;
    struct Row {
        const char* entry;
        double inLower, atTop;   // vertical stress at (0.5, 0.5) and at (0.5, 2)
    } rows[] = {
        {"  2 : Upper block add", -(P1 + P2), -P2},
        {"  1 : Lower block", -P1, 0.0},
        {"  2 : Upper block add", -(P1 + P2), -P2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        ASSERT_TRUE(chooseComboEntryByKeys(multiStepViewWindow, 4, row.entry));
        pumpFor(100);
        ASSERT_EQ(DisplayMode, displaySurfacePlot);
        for (auto [x, y, value] : {std::array<double, 3>{0.5, 0.5, row.inLower}, std::array<double, 3>{0.5, 2.0, row.atTop}}) {
            const std::vector<double> heights = plottedHeightsAt(x, y);
            ASSERT_FALSE(heights.empty()) << "nothing lifted over (" << x << ", " << y << ")";
            for (double z : heights) EXPECT_NEAR(z, m * value, 1e-6) << "over (" << x << ", " << y << ")";
        }
    }
    saveScreenshot(mainFrameWindow, "staged-column-surface-plot");
}

// The Deformed Shape dialog of the solved column lists its two stages; the stage chosen
// there is the one whose displacements the shape shows. By hand (E = 1000, nu = 0, the
// added block starting unstrained): stage 1 v = -P1 y / E in the lower block, stage 2
// v = -(P1 + P2) y / E there and -P2 y / E in the upper block. The automatic scale takes
// every stage: R = 0.2 x 2 / ((P1 + P2) / E) = 80. The shape alone shows the objects of
// its stage only: stage 1 draws no upper block.
struct DeformedStageAnswer {
    const char* choice = "";
    std::vector<std::string> entries;
    bool comboShown = false;
    int32_t openedAt = -1;
};
DeformedStageAnswer deformedStageAnswer;

void answerDeformedStage(WindowRef dialog, uint16_t number) {
    if (number != 657) return answerDialogs(dialog, number);
    DeformedStageAnswer& a = deformedStageAnswer;
    WindowRef combo = getDialogItem(dialog, 32);
    a.entries.clear();
    char entry[64];
    for (int32_t i = 0; i < getControlStringCount(combo); ++i) {
        getControlString(combo, i, entry, sizeof entry);
        a.entries.push_back(entry);
    }
    a.comboShown = isWindowVisible(combo) && isWindowVisible(getDialogItem(dialog, 31));
    a.openedAt = getControlSelection(combo);
    clickDialogButton(getDialogItem(dialog, 7));    // Wireframe
    clickDialogButton(getDialogItem(dialog, 19));   // no undeformed shape
    clickDialogButton(getDialogItem(dialog, 25));   // Red
    EXPECT_TRUE(chooseComboEntryByKeys(dialog, 32, a.choice)) << a.choice;
    pumpFor(20);
    clickDialogButton(getDialogItem(dialog, itemOk));
    pumpFor(20);
}

TEST_F(StagedResultSteps, TheDeformedShapeShowsTheDisplacementsOfTheStageChosenInItsDialog) {
    ASSERT_NO_FATAL_FAILURE(solveColumnFromTheMenu());
    const uint16_t keptBackground = screenPreferences.windowBackground;
    screenPreferences.windowBackground = 1;
    DisplayScaleFactors.deformedFineFactor = DisplayScaleFactors.deformedStepFactor = 1.0;
    std::vector<std::array<double, 3>> undeformed;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double* c = modelTables.nodeTable[i]->coordinates;
        undeformed.push_back({c[0], c[1], c[2]});
    }
    const double R = 0.2 * 2.0 / ((P1 + P2) / E);
    const ColorRef red = stockPenColor(penRed1);
    struct Case {
        const char* choice;
        int16_t stage;
        int32_t openedAt;        // the entry selected as the dialog opens: the stage shown
        double lowerLoad, upperLoad;   // v = -load y / E; 0: the block is not drawn
    } const cases[] = {
        {"1", 0, 0, P1, 0.0},   // as the solve left it: the first stage's results, the last stage's objects
        {"2", 1, 0, P1 + P2, P2},
        {"1", 0, 1, P1, 0.0},
    };
    setModalDialogObserver(answerDeformedStage);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stage ") + c.choice);
        deformedStageAnswer = DeformedStageAnswer{};
        deformedStageAnswer.choice = c.choice;
        {
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Deformed Shape",
                                                  menuHandleById(menuDeformedShape), "Display"));
            pumpFor(100);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        }
        ASSERT_EQ(DisplayMode, displayDeformedShape);
        EXPECT_EQ(deformedStageAnswer.entries, (std::vector<std::string>{"1", "2"}));
        EXPECT_TRUE(deformedStageAnswer.comboShown);
        EXPECT_EQ(deformedStageAnswer.openedAt, c.openedAt);
        EXPECT_EQ(CurrentResultStep.stage, c.stage);
        EXPECT_EQ(stageTables.currentStageIndex, c.stage);
        EXPECT_NEAR(getDistortionFactor(), R, 1e-6 * R);
        const std::string shot = saveScreenshot(mainFrameWindow, (std::string("staged-column-deformed-stage-") + c.choice).c_str());
        Picture picture = Picture::of(ViewCanvas.dc);
        for (size_t k = 0; k < undeformed.size(); ++k) {
            const double x = undeformed[k][0], y = undeformed[k][1];
            // The upper block's own nodes; the joint's belong to both.
            const bool upper = y > 1.0;
            const double load = upper ? c.upperLoad : c.lowerLoad;
            const double moved[3] = {x, y - R * load * y / E, 0.0};
            int32_t at[2];
            projectPointToWindow(moved, at);
            if (load == 0.0) {
                // Beside the lower block's lines only the top row stands clear of them.
                if (y == 2.0) { EXPECT_FALSE(picture.near(at[0], at[1], 1, red)) << "node at " << x << ", " << y << "; " << shot; }
                continue;
            }
            EXPECT_TRUE(picture.near(at[0], at[1], 1, red)) << "node at " << x << ", " << y << "; " << shot;
        }
    }
    setModalDialogObserver(answerDialogs);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Deformed Shape", menuHandleById(menuDeformedShape),
                                          "Restore"));
    pumpFor(100);
    for (size_t k = 0; k < undeformed.size(); ++k)
        for (int j = 0; j < 3; ++j) ASSERT_EQ(modelTables.nodeTable[k]->coordinates[j], undeformed[k][(size_t)j]) << k;
    DeformedShapeSettings.deformedColor = 1;
    screenPreferences.windowBackground = keptBackground;
}

// Postpro > Deformed Shape > Display > O.K. opens beside the shape the window that goes
// with the run: the Multi-step View for the stages, the Multi-Load View for the load cases,
// the "Diagram Scale" panel when there is neither; the panel's trackbar and the viewer's
// case move the shape, and Restore or closing the panel takes the shape and its step or
// scale window away. By hand (E = 1000, nu = 0, unit width, so u = 0): both loads give
// v = -(P1 + P2) min(y, 1) / E - P2 max(y - 1, 0) / E, R = 0.2 x 2 / ((P1 + 2 P2) / E);
// P1 alone -P1 min(y, 1) / E, P2 alone -P2 y / E; the first stage P1 alone, R = 80 as above.
double bothLoads(double y) { return -((P1 + P2) * std::min(y, 1.0) + P2 * std::max(y - 1.0, 0.0)) / E; }
double firstLoad(double y) { return -P1 * std::min(y, 1.0) / E; }
double secondLoad(double y) { return -P2 * y / E; }

enum class ThenDo { nothing, panelTrackbarTo7000, viewerShowsCase2 };
struct CompanionCase {
    const char* name;
    ColumnRun run;
    double R;
    double (*shown)(double y);   // v of the shape after O.K.
    double checkedUpTo;          // the highest nodes checked: stage 1 holds the lower block only
    bool browser, viewer, panel;
    int16_t command;             // the current command after O.K.
    ThenDo then;
    double (*shownThen)(double y);
    double factorThen;           // times R
};
void PrintTo(const CompanionCase& c, std::ostream* out) { *out << c.name; }
const double twoLoadsR = 0.2 * 2.0 / ((P1 + 2.0 * P2) / E);
const CompanionCase companionCases[] = {
    {"oneCase", ColumnRun::oneCase, twoLoadsR, bothLoads, 2.0, false, false, true, -330, ThenDo::panelTrackbarTo7000,
     bothLoads, 2.0},
    {"twoCases", ColumnRun::twoCases, twoLoadsR, firstLoad, 2.0, false, true, false, -271, ThenDo::viewerShowsCase2,
     secondLoad, 1.0},
    {"staged", ColumnRun::staged, 0.2 * 2.0 / ((P1 + P2) / E), firstLoad, 1.0, true, false, false, 621,
     ThenDo::nothing, nullptr, 1.0},
};

class DeformedShapeCompanions : public StagedResultSteps, public ::testing::WithParamInterface<CompanionCase> {};

TEST_P(DeformedShapeCompanions, TheDisplayOpensTheRunsStepOrCaseWindowOrElseTheScalePanel) {
    const CompanionCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(solveColumnFromTheMenu(c.run));
    DisplayScaleFactors.deformedFineFactor = DisplayScaleFactors.deformedStepFactor = 1.0;
    std::vector<std::array<double, 3>> undeformed;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double* p = modelTables.nodeTable[i]->coordinates;
        undeformed.push_back({p[0], p[1], p[2]});
    }
    auto expectShape = [&](double (*v)(double), double factor, const char* what) {
        for (size_t k = 0; k < undeformed.size(); ++k) {
            const double x = undeformed[k][0], y = undeformed[k][1];
            if (y > c.checkedUpTo + 1e-12) continue;
            const double* p = modelTables.nodeTable[k]->coordinates;
            EXPECT_NEAR(p[0], x, 1e-6) << what << ": node at " << x << ", " << y;
            EXPECT_NEAR(p[1], y + factor * v(y), 1e-6) << what << ": node at " << x << ", " << y;
        }
    };
    const int16_t modeBefore = DisplayMode;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Deformed Shape", menuHandleById(menuDeformedShape),
                                          "Display"));
    pumpFor(100);
    ASSERT_EQ(DisplayMode, displayDeformedShape);
    EXPECT_EQ(multiStepViewWindow != nullptr, c.browser);
    EXPECT_EQ(multiLoadViewWindow != nullptr, c.viewer);
    EXPECT_EQ(diagramScalePanel != nullptr, c.panel);
    EXPECT_EQ(toolState[wordCurrentCommand], c.command);
    EXPECT_NEAR(getDistortionFactor(), c.R, 1e-6 * c.R);
    expectShape(c.shown, c.R, "after O.K.");
    saveScreenshot(mainFrameWindow, (std::string("deformed-column-beside-its-window-") + c.name).c_str());

    switch (c.then) {
    case ThenDo::panelTrackbarTo7000: {
        ASSERT_NE(diagramScalePanel, nullptr);
        setTrackbarPosition(scaleTrackbar, 7000);
        postMessage(diagramScalePanel, msgHorizontalScroll, scrollEndTrack | ((uintptr_t)7000 << 16),
                    (intptr_t)scaleTrackbar);
        pumpFor(200);
        EXPECT_DOUBLE_EQ(DisplayScaleFactors.deformedFineFactor, 2.0);
        expectShape(c.shownThen, c.factorThen * c.R, "the trackbar at 7000");
        saveScreenshot(diagramScalePanel, "deformed-column-diagram-scale-panel");
        // Escape closes the panel, and the shape goes with it.
        ASSERT_TRUE(simulateKeyIn(diagramScalePanel, vkEscape));
        EXPECT_TRUE(pumpUntil([] { return diagramScalePanel == nullptr; }, 3000));
        EXPECT_EQ(DisplayMode, modeBefore);
        EXPECT_EQ(toolState[wordCurrentCommand], 0);
        expectShape([](double) { return 0.0; }, 0.0, "the panel closed");
        break;
    }
    case ThenDo::viewerShowsCase2: {
        ASSERT_NE(multiLoadViewWindow, nullptr);
        WindowRef list = getDialogItem(multiLoadViewWindow, 65);
        std::string second;
        char text[128];
        for (int32_t i = 0; i < getControlStringCount(list); ++i) {
            getControlString(list, i, text, sizeof text);
            if (std::strncmp(text, "  2.", 4) == 0) second = text;
        }
        ASSERT_FALSE(second.empty());
        ASSERT_TRUE(chooseComboEntryByKeys(multiLoadViewWindow, 65, second.c_str()));
        pumpFor(100);
        if (!multiLoadView.instantUpdate) {
            ASSERT_TRUE(clickDialogItem(multiLoadViewWindow, 63));
        }
        pumpFor(100);
        ASSERT_EQ(DisplayMode, displayDeformedShape);
        expectShape(c.shownThen, c.factorThen * c.R, "case 2 in the viewer");
        break;
    }
    case ThenDo::nothing: break;
    }

    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Deformed Shape", menuHandleById(menuDeformedShape),
                                          "Restore"));
    pumpFor(100);
    EXPECT_EQ(multiStepViewWindow, nullptr);
    EXPECT_EQ(diagramScalePanel, nullptr);
    for (size_t k = 0; k < undeformed.size(); ++k)
        for (int j = 0; j < 3; ++j) ASSERT_EQ(modelTables.nodeTable[k]->coordinates[j], undeformed[k][(size_t)j]) << k;
}

INSTANTIATE_TEST_SUITE_P(Runs, DeformedShapeCompanions, ::testing::ValuesIn(companionCases),
                         [](const ::testing::TestParamInfo<CompanionCase>& info) { return std::string(info.param.name); });


// "Draw Nodal Reaction" over the staged column draws again for the stage chosen in the
// Multi-step View that opened with it: the base carries P1 in stage 1 and P1 + P2 in stage 2.
TEST_F(StagedResultSteps, TheNodalReactionDrawingFollowsTheStageChosenInTheMultiStepView) {
    ASSERT_NO_FATAL_FAILURE(solveColumnFromTheMenu());
    updateMenuStates();
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Nodal Values", menuHandleById(menuNodalValues),
                                          "Draw Nodal Reaction"));
    ASSERT_TRUE(pumpProgramUntil([] { return nodalReactionDisplay().window != nullptr && multiStepViewWindow != nullptr; },
                                 3000));
    // "Draw Fy" (the start's Fx moved on by one), then the base's middle node clicked.
    WindowRef combo = getDialogItem(nodalReactionDisplay().window, reactionComponentCombo);
    setControlSelection(combo, 2);
    sendMessage(nodalReactionDisplay().window, msgCommand,
                (uintptr_t)reactionComponentCombo | ((uintptr_t)notifySelectionChange << 16), (intptr_t)combo);
    pumpFor(30);
    ASSERT_EQ(nodalReactionDisplay().component, 1);
    int32_t w[2];
    projectPointToWindow(at(1, 0)->coordinates, w);
    clickInView(w[0], w[1]);
    ASSERT_TRUE(pumpProgramUntil([] { return nodalReactionDisplay().drawnNodeCount == 1; }, 3000));
    auto baseLoad = [this] {
        double sum = 0.0;
        for (int i = 0; i <= 2; ++i) {
            double f[6];
            EXPECT_TRUE(getNodalReactionForDisplay(at(i, 0), f));
            sum += f[1];
        }
        return sum;
    };
    struct Row { const char* entry; int16_t stage; double carried; } rows[] = {
        {"  2 : Upper block add", 1, P1 + P2}, {"  1 : Lower block", 0, P1}, {"  2 : Upper block add", 1, P1 + P2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        const int32_t drawings = nodalReactionDisplay().drawingCount;
        ASSERT_TRUE(chooseComboEntryByKeys(multiStepViewWindow, 4, row.entry));
        pumpFor(100);
        ASSERT_EQ(CurrentResultStep.stage, row.stage);
        EXPECT_GT(nodalReactionDisplay().drawingCount, drawings) << "drawn again for the stage";
        EXPECT_EQ(nodalReactionDisplay().drawnNodeCount, 1);
        EXPECT_NEAR(baseLoad(), row.carried, 1e-9 * (P1 + P2));
    }
    saveScreenshot(mainFrameWindow, "nodal-reaction-staged");
    closeNodalReactionWindow(0);
}

// Postpro > "Mohr Circle" on the staged column: the window steps through the stages by its
// combo, its step field and its spin; the lower block's point holds σx 0, σy -P1 in stage 1
// and -(P1 + P2) in stage 2, so its circle has the centre σy/2 and the radius |σy|/2. A step
// number outside the stages is taken as the last with its notice.
TEST_F(StagedResultSteps, TheMohrCircleWindowStepsThroughTheStagesStresses) {
    ASSERT_NO_FATAL_FAILURE(solveColumnFromTheMenu());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Mohr Circle"));
    ASSERT_TRUE(pumpProgramUntil([] { return mohrCircleWindow != nullptr; }, 5000));
    pumpFor(50);
    const MohrCircleState& m = mohrCircleState();
    ASSERT_EQ(m.stepCount, 2);
    char shown[64] = {};
    getDialogItemText(mohrCircleWindow, mohrStepCountText, shown);
    EXPECT_STREQ(shown, "of 2 steps");
    int32_t w[2];
    const double point[3] = {0.5, 0.4, 0.0};
    projectPointToWindow(point, w);
    clickInView(w[0], w[1]);
    ASSERT_TRUE(pumpProgramUntil([] { return pickedStressPoint().element != nullptr; }, 3000));
    auto expectStage = [&](int32_t index, const char* where) {
        SCOPED_TRACE(where);
        EXPECT_EQ(m.stepIndex, index);
        getDialogItemText(mohrCircleWindow, mohrStepField, shown);
        EXPECT_EQ(std::string(shown), std::to_string(index + 1));
        // The stored stresses are single precision.
        const double sy = index == 0 ? -P1 : -(P1 + P2);
        EXPECT_NEAR(m.pointStress[0], 0.0, 1e-6);
        EXPECT_NEAR(m.pointStress[1], sy, 1e-6);
        EXPECT_NEAR(m.pointStress[2], 0.0, 1e-6);
        double centre, major, minor, radius;
        computePlaneStressCircle(m.pointStress, &centre, &major, &minor, &radius);
        EXPECT_NEAR(centre, sy / 2, 1e-6);
        EXPECT_NEAR(radius, std::fabs(sy) / 2, 1e-6);
    };
    const int32_t first = m.stepIndex;
    ASSERT_NO_FATAL_FAILURE(expectStage(first, "opened"));
    saveScreenshot(mohrCircleWindow, "mohr-steps-opened");
    // The combo's first entry: stage 1.
    ASSERT_TRUE(chooseComboEntryByKeys(mohrCircleWindow, mohrStepCombo, "  1 : Lower block"));
    ASSERT_TRUE(pumpProgramUntil([] { return mohrCircleState().stepIndex == 0; }, 3000));
    ASSERT_NO_FATAL_FAILURE(expectStage(0, "combo"));
    saveScreenshot(mohrCircleWindow, "mohr-steps-stage-1");
    // The spin's upper arrow steps on, its lower one back.
    PixelRect spin;
    WindowRef spinControl = getDialogItem(mohrCircleWindow, mohrStepSpin);
    ASSERT_NE(spinControl, nullptr);
    getClientRect(spinControl, &spin);
    simulateClick(spinControl, (spin.left + spin.right) / 2, spin.top + (spin.bottom - spin.top) / 4);
    ASSERT_TRUE(pumpProgramUntil([] { return mohrCircleState().stepIndex == 1; }, 3000));
    ASSERT_NO_FATAL_FAILURE(expectStage(1, "spin up"));
    simulateClick(spinControl, (spin.left + spin.right) / 2, spin.bottom - (spin.bottom - spin.top) / 4);
    ASSERT_TRUE(pumpProgramUntil([] { return mohrCircleState().stepIndex == 0; }, 3000));
    ASSERT_NO_FATAL_FAILURE(expectStage(0, "spin down"));
    // A number past the stages: the last stage, with its notice and the field corrected.
    {
        AnsweredMessageBoxes boxes;
        // The field is corrected at once, so it never keeps the 7 the helper waits for.
        typeIntoDialogItem(mohrCircleWindow, mohrStepField, "7");
        ASSERT_TRUE(pumpProgramUntil([] { return mohrCircleState().stepIndex == 1; }, 3000));
        ASSERT_NO_FATAL_FAILURE(expectStage(1, "typed 7"));
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes()[0].text, "The stage should not exceed the total number of stages(2)!");
    }
    closeMohrCircleWindow(0);
}


// Pixels of the model in a that b leaves empty (no pixel within one), below the banner,
// whose step caption is not the model.
int32_t modelPixelsMissingFrom(const Picture& a, const Picture& b) {
    const ColorRef white = a.at(2, a.height() / 2);
    int32_t missing = 0;
    for (int32_t y = 24; y < a.height(); ++y)
        for (int32_t x = 0; x < a.width(); ++x) {
            if (a.at(x, y) == white) continue;
            bool close = false;
            for (int32_t dy = -1; dy <= 1 && !close; ++dy)
                for (int32_t dx = -1; dx <= 1 && !close; ++dx) {
                    const ColorRef c = b.at(x + dx, y + dy);
                    close = c != white && c != invalidColor;
                }
            missing += !close;
        }
    return missing;
}

// "Multi-step images" on the staged column, stage 2 shown: its circle (σy −(P1 + P2) to 0)
// filled grey, and stage 1's (−P1 to 0) drawn as an outline inside it; off, the outline
// goes and the angle captions with it. "?" hides the window while its help is up, and
// "O.K." brings it back.
TEST_F(StagedResultSteps, MultiStepImagesOutlineTheOtherStagesCircleAndTheirHelpGivesWay) {
    ASSERT_NO_FATAL_FAILURE(solveColumnFromTheMenu());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Mohr Circle"));
    ASSERT_TRUE(pumpProgramUntil([] { return mohrCircleWindow != nullptr; }, 5000));
    pumpFor(50);
    const MohrCircleState& m = mohrCircleState();
    ASSERT_EQ(m.stepCount, 2);
    EXPECT_TRUE(isWindowEnabled(getDialogItem(mohrCircleWindow, mohrMultiStepCheck)));
    int32_t w[2];
    const double point[3] = {0.5, 0.4, 0.0};
    projectPointToWindow(point, w);
    clickInView(w[0], w[1]);
    ASSERT_TRUE(pumpProgramUntil([] { return pickedStressPoint().element != nullptr; }, 3000));
    if (m.stepIndex != 1) {
        typeIntoDialogItem(mohrCircleWindow, mohrStepField, "2");
        ASSERT_TRUE(pumpProgramUntil([] { return mohrCircleState().stepIndex == 1; }, 3000));
    }
    pumpFor(30);
    EXPECT_NEAR(m.pointStress[1], -(P1 + P2), 1e-6);
    // Around the top of stage 1's circle: dark pixels of its outline, or none.
    auto darkAtStageOneTop = [&](const char* name) {
        int32_t width = 0;
        const std::vector<uint32_t> pixels = dialogItemColours(mohrCircleWindow, mohrDiagramCanvas, name, &width);
        const double s = m.diagramScale * m.imageScale;
        const int32_t x = (int32_t)std::lround(m.originX - P1 / 2 * s), y = (int32_t)std::lround(m.originY - P1 / 2 * s);
        int32_t dark = 0;
        for (int dy = -2; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const uint32_t c = width > 0 ? pixels[(size_t)(y + dy) * width + x + dx] : 0xFFFFFF;
                dark += (c & 0xFF) < 90 && ((c >> 8) & 0xFF) < 90 && ((c >> 16) & 0xFF) < 90;
            }
        return dark;
    };
    EXPECT_EQ(darkAtStageOneTop("mohr-steps-single-image"), 0);
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrAngleCaptionsCheck));
    ASSERT_TRUE(pumpProgramUntil([] { return mohrCircleState().showAngleCaptions == 1; }, 3000));
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrMultiStepCheck));
    ASSERT_TRUE(pumpProgramUntil([] { return mohrCircleState().showMultiStepImages == 1; }, 3000));
    pumpFor(30);
    saveScreenshot(mohrCircleWindow, "mohr-multi-step-images");
    EXPECT_GT(darkAtStageOneTop("mohr-multi-step-images-canvas"), 0);
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrMultiStepCheck));
    ASSERT_TRUE(pumpProgramUntil([] { return mohrCircleState().showMultiStepImages == 0; }, 3000));
    pumpFor(30);
    EXPECT_EQ(darkAtStageOneTop("mohr-multi-step-images-off"), 0);
    EXPECT_EQ(m.showAngleCaptions, 0);
    EXPECT_FALSE(isCheckBoxChecked(mohrCircleWindow, mohrAngleCaptionsCheck));

    static bool helpShown, hiddenMeanwhile;
    helpShown = hiddenMeanwhile = false;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != mohrMultiStepHelpDialog) return;
        helpShown = true;
        hiddenMeanwhile = !isWindowVisible(mohrCircleWindow);
        saveScreenshot(dialog, "mohr-multi-step-help");
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrMultiStepHelpButton));
    ASSERT_TRUE(pumpProgramUntil([] { return helpShown && isWindowVisible(mohrCircleWindow); }, 3000));
    setModalDialogObserver(nullptr);
    EXPECT_TRUE(hiddenMeanwhile);
    closeMohrCircleWindow(0);
}

// The Mohr circle window takes the step browser's place: over the staged column's deformed
// shape, with its Multi-step View open, Postpro > "Mohr Circle" closes the Multi-step View,
// puts the display mode it found before the shape back, the nodes where they were and the
// view without the shape, and then walks the stages itself.
TEST_F(StagedResultSteps, TheMohrCircleWindowClosesTheStepBrowserAndTheShapeItShowed) {
    ASSERT_NO_FATAL_FAILURE(solveColumnFromTheMenu());
    DisplayScaleFactors.deformedFineFactor = DisplayScaleFactors.deformedStepFactor = 1.0;
    const uint16_t keptBackground = screenPreferences.windowBackground;
    screenPreferences.windowBackground = 1;
    std::vector<std::array<double, 3>> undeformed;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double* c = modelTables.nodeTable[i]->coordinates;
        undeformed.push_back({c[0], c[1], c[2]});
    }
    ASSERT_NO_FATAL_FAILURE(showContours());
    const int16_t modeBefore = DisplayMode;
    const Picture undeformedView = Picture::of(ViewCanvas.dc);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Deformed Shape", menuHandleById(menuDeformedShape),
                                          "Display"));
    pumpFor(100);
    ASSERT_EQ(DisplayMode, displayDeformedShape);
    ASSERT_NE(multiStepViewWindow, nullptr);
    ASSERT_EQ(toolState[wordCurrentCommand], 621);
    // The joint of the blocks as stage 1 moves it: v = -R P1 / E with R as above.
    const double R = 0.2 * 2.0 / ((P1 + P2) / E);
    Node* joint = at(0, 4);
    ASSERT_NEAR(joint->coordinates[1], 1.0 - R * P1 / E, 1e-6);
    const Picture deformed = Picture::of(ViewCanvas.dc);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Mohr Circle"));
    ASSERT_TRUE(pumpProgramUntil([] { return mohrCircleWindow != nullptr; }, 5000));
    pumpFor(100);
    const std::string shot = saveScreenshot(mainFrameWindow, "mohr-closed-the-step-browser");
    EXPECT_EQ(multiStepViewWindow, nullptr);
    EXPECT_EQ(DisplayMode, modeBefore);
    EXPECT_EQ(toolState[wordCurrentCommand], commandMohrCircleWindow);
    for (size_t k = 0; k < undeformed.size(); ++k)
        for (int j = 0; j < 3; ++j) ASSERT_EQ(modelTables.nodeTable[k]->coordinates[j], undeformed[k][(size_t)j]) << k;
    // The view drawn again as it was before the shape.
    const Picture after = Picture::of(ViewCanvas.dc);
    const ColorRef white = after.at(2, after.height() / 2);
    EXPECT_EQ(modelPixelsMissingFrom(after, undeformedView), 0) << shot;
    EXPECT_EQ(modelPixelsMissingFrom(undeformedView, after), 0) << shot;
    EXPECT_GT(modelPixelsMissingFrom(deformed, after) + modelPixelsMissingFrom(after, deformed), 100) << "the shape showed apart from the model";
    EXPECT_GT(after.width() * after.height() - after.countOf(white), 5000) << "the model drawn";
    // The window steps through the stages without the browser.
    ASSERT_EQ(mohrCircleState().stepCount, 2);
    const double point[3] = {0.5, 0.4, 0.0};
    int32_t w[2];
    projectPointToWindow(point, w);
    clickInView(w[0], w[1]);
    ASSERT_TRUE(pumpProgramUntil([] { return pickedStressPoint().element != nullptr; }, 3000));
    ASSERT_TRUE(chooseComboEntryByKeys(mohrCircleWindow, mohrStepCombo, "  2 : Upper block add"));
    ASSERT_TRUE(pumpProgramUntil([] { return mohrCircleState().stepIndex == 1; }, 3000));
    EXPECT_NEAR(mohrCircleState().pointStress[1], -(P1 + P2), 1e-6);
    closeMohrCircleWindow(0);
    screenPreferences.windowBackground = keptBackground;
}

// And the Sequential Stage window opened over the solved column's contour: Postpro >
// "Mohr Circle" closes it, and the view keeps the model's contour.
TEST_F(StagedResultSteps, TheMohrCircleWindowClosesTheStageWindow) {
    ASSERT_NO_FATAL_FAILURE(solveColumnFromTheMenu());
    ASSERT_NO_FATAL_FAILURE(showContours());
    const Picture whole = Picture::of(ViewCanvas.dc);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Sequential Stage"));
    ASSERT_TRUE(pumpProgramUntil([] { return stageWindow != nullptr; }, 5000));
    pumpFor(100);
    ASSERT_NE(stageTables.currentStage, nullptr);
    saveScreenshot(mainFrameWindow, "mohr-over-stage-window-before");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Mohr Circle"));
    ASSERT_TRUE(pumpProgramUntil([] { return mohrCircleWindow != nullptr; }, 5000));
    pumpFor(100);
    const std::string shot = saveScreenshot(mainFrameWindow, "mohr-closed-the-stage-window");
    EXPECT_EQ(stageWindow, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], commandMohrCircleWindow);
    const Picture after = Picture::of(ViewCanvas.dc);
    const ColorRef white = after.at(2, after.height() / 2);
    EXPECT_EQ(modelPixelsMissingFrom(after, whole), 0) << shot;
    EXPECT_EQ(modelPixelsMissingFrom(whole, after), 0) << shot;
    EXPECT_GT(whole.width() * whole.height() - whole.countOf(white), 5000) << "the model drawn";
    EXPECT_EQ(mohrCircleState().stepCount, 2);
    closeMohrCircleWindow(0);
}

// The step browser and the Safety Factor window are never open together: over the solved
// column, Postpro > "Slope Stability" > "By Limit Equilibrium" with the browser open closes
// the browser, and Postpro > "Multi-step View" with the window open closes the window.
TEST_F(StagedResultSteps, TheStepBrowserAndTheSafetyFactorWindowShutEachOther) {
    ASSERT_NO_FATAL_FAILURE(solveColumnFromTheMenu());
    setModalDialogObserver(answerDialogs);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View"));
    ASSERT_TRUE(pumpProgramUntil([] { return multiStepViewWindow != nullptr; }, 5000));
    {
        AnsweredMessageBoxes boxes(answerYes);
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Slope Stability",
                                              menuHandleById(menuSlopeStability), "By Limit Equilibrium"));
        ASSERT_TRUE(pumpProgramUntil([] { return safetyFactorWindow != nullptr; }, 5000));
    }
    pumpFor(60);
    saveScreenshot(safetyFactorWindow, "safety-factor-closed-the-step-browser");
    EXPECT_EQ(multiStepViewWindow, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], commandSafetyFactorMode);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View"));
    ASSERT_TRUE(pumpProgramUntil([] { return multiStepViewWindow != nullptr; }, 5000));
    pumpFor(60);
    saveScreenshot(multiStepViewWindow, "step-browser-closed-the-safety-factor-window");
    EXPECT_EQ(safetyFactorWindow, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], multiStepViewCommand);
    setModalDialogObserver(nullptr);
}

}  // namespace
