// Solve in the unsaturated-flow edition with the solver's stand-in in the program folder,
// as the user reaches it: the Solution Status window follows "Report" to 5000 of 10000,
// the end stores the heads, and the solved model shows the linear head between the two
// known heads of the box.
#include <gtest/gtest.h>

#include "analysis/drivers/solve_command.h"
#include "analysis/options/solution_status_window.h"
#include "analysis/options/solve_menu_commands.h"
#include "attributes/records/field_conditions.h"
#include "exchange/outside_solvers.h"
#include "exchange/unsaturated_input.h"
#include "exchange/unsaturated_results.h"
#include "exchange/unsaturated_run.h"
#include "model/model_file_layout.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/stage_table.h"
#include "analysis/drivers/seepage_slope.h"
#include "graphics/views/views.h"
#include "platform/memory_blocks.h"
#include "model/unsaturated_flow_records.h"
#include "platform/menus.h"
#include "platform/product_variants.h"
#include "platform/progress_panel.h"
#include "shell/menu_bar.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/preferences.h"
#include "tests/analysis/field_models.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr double h1 = 10.0, h2 = 6.0, length = 4.0;

std::string statusLine;
bool statusShows() { return std::string(getSolutionStatusItemText(3)) == statusLine; }
bool runOver() { return !isUnsaturatedRunActive(); }

class UnsaturatedSolveWindow : public InRunningFrame<FieldModel> {
protected:
    const char* edition() const override { return "2"; }
    void SetUp() override {
        InRunningFrame<FieldModel>::SetUp();
        useFieldKind(elementPlaneSeepage);
        analysisSettings.transient = transient() ? 1 : 0;
        box = grid(fieldMaterial(elementPlaneSeepage, 2e-3), 4, 1, 0.0, length, 0.0, 1.0);
        edgeWith(box.side(3), appendFieldConditionSet(0, distributorKnownHead, h1));
        edgeWith(box.side(1), appendFieldConditionSet(0, distributorKnownHead, h2));
        addToModel();
        programs = fs::path(testSettingsFolder()) / "pellund; \"here\"";
        fs::remove_all(programs);
        fs::create_directories(programs);
        fs::copy_file(PELLUND_STAND_IN, programs / unsaturatedSolverProgram);
        setOutsideSolverFolder(programs.string());
        openSavedModelInView();
        productVariant = variantDistributor;
        installSolveMenuForVariant();
        enableMenusForModel(true);
        resetUnsaturatedRunOptions();
        setenv("PELLUND_WAIT", "1", 1);
        solverPreferences.progressMessages = 1;
    }
    virtual bool transient() const { return false; }
    virtual void addToModel() {}
    void TearDown() override {
        analysisSettings.transient = 0;
        unsetenv("PELLUND_WAIT");
        closeUnsaturatedRun();
        setOutsideSolverFolder("");
        InRunningFrame<FieldModel>::TearDown();
    }
    Grid box{};
    fs::path programs;
};

TEST_F(UnsaturatedSolveWindow, SolveRunsTheSolverAndTheBoxShowsTheLinearHead) {
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), solveSolve - 1));
    statusLine = "Processing 5000 of 10000.";
    const bool shown = pumpProgramUntil(statusShows, 15000);
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    ASSERT_TRUE(shown) << "status \"" << getSolutionStatusItemText(3) << "\", running " << isUnsaturatedRunActive() << ", report \""
                       << readWholeFile((programs / unsaturatedMonitorFileName).string()) << "\"";
    ASSERT_NE(progressPanel.window, nullptr);
    saveScreenshot(progressPanel.window, "unsaturated-status");
    EXPECT_EQ(readWholeFile((programs / unsaturatedInputFileName).string()).substr(0, 20), "# Analysis Condition");
    std::ofstream(programs / "go") << "";
    ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    EXPECT_EQ(progressPanel.window, nullptr);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (const Node* n : box.at) {
        if (!n) continue;
        EXPECT_NEAR(value(n), h1 + (h2 - h1) * n->coordinates[0] / length, 1e-9) << n->coordinates[0];
    }
    // Velocity k (h1 - h2) / L along x at every element node, its norm the same.
    const double velocity = 2e-3 * (h1 - h2) / length;
    const std::vector<double> vx = component(resultFluxes, 0), vy = component(resultFluxes, 1), norm = component(resultFluxNorm, 0);
    ASSERT_EQ(vx.size(), 16u);
    ASSERT_EQ(norm.size(), 16u);
    for (size_t k = 0; k < vx.size(); ++k) {
        EXPECT_NEAR(vx[k], velocity, 1e-12);
        EXPECT_NEAR(vy[k], 0.0, 1e-12);
        EXPECT_NEAR(norm[k], velocity, 1e-12);
    }
    const std::vector<double> direction = component(resultFluxDirections, 0);
    ASSERT_EQ(direction.size(), 32u);
    for (size_t k = 0; k < 16; ++k) {
        EXPECT_NEAR(direction[2 * k], 1.0, 1e-12);
        EXPECT_NEAR(direction[2 * k + 1], 0.0, 1e-12);
    }
    saveScreenshot(mainFrameWindow, "unsaturated-solved-box");
}

class TransientUnsaturatedSolveWindow : public UnsaturatedSolveWindow {
protected:
    bool transient() const override { return true; }
};

TEST_F(TransientUnsaturatedSolveWindow, ATransientRunStoresEachOutputTimeAsAStep) {
    unsetenv("PELLUND_WAIT");
    UnsaturatedRunOptions& o = unsaturatedRunOptions();
    o.outputTimes = {0, 0.25, 0.5, 0.75, 1};
    o.outputTimeCount = 5;
    // A horizontal water table at 0.5 under no ground: every node starts at 0.5 - y.
    waterTableRecord(waterTableByLevel).level = 0.5;
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    // The clicked entry reaches the command on a later turn of the loop: the run is over
    // when the model is solved.
    ASSERT_TRUE(pumpProgramUntil([] { return analysisSetup.solutionState == statusSolved && runOver(); }, 20000));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(resultArea.resultStepCatalogue[transientStepList].count, 5);
    // The work files left the working folder for the auxiliary directory the options
    // named after the model.
    const UnsaturatedRunOptions& kept = unsaturatedRunOptions();
    EXPECT_EQ(kept.auxiliaryDirectoryName, "model_P");
    ASSERT_EQ(kept.createAuxiliaryDirectory, 1);
    const fs::path auxiliary = fs::path(path()).parent_path() / kept.auxiliaryDirectoryName;
    for (const char* name : {"project1.dat", "project1.ot1"}) {
        EXPECT_FALSE(fs::exists(programs / name)) << name;
        EXPECT_TRUE(fs::exists(auxiliary / name)) << name;
    }
    EXPECT_TRUE(fs::exists(programs / "DirDummyFile"));
    const std::string input = readWholeFile((auxiliary / unsaturatedInputFileName).string());
    const size_t heads = input.find("# Initital Head Data\n");
    ASSERT_NE(heads, std::string::npos);
    std::istringstream lines(input.substr(heads + 21));
    int count = 0;
    for (int number; lines >> number;) {
        double head;
        lines >> head;
        ASSERT_GE(number, 1);
        ASSERT_LE(number, modelTables.nodeCount);
        EXPECT_EQ(head, 0.5 - modelTables.nodeTable[number - 1]->coordinates[1]) << number;
        ++count;
    }
    EXPECT_EQ(count, modelTables.nodeCount);
}

// The input takes the model's rainfall (the top of the box, falling down Y, its intensity
// curve), the nodes of the selected curve as history nodes (mode 1), and as stage field the
// count of a stage table the run does not use.
TEST_F(TransientUnsaturatedSolveWindow, TheInputTakesTheRainfallTheSelectedCurvesNodesAndTheStageCount) {
    Curve* top = edge(box.side(2));
    Curve* left = modelTables.curveTable[0];
    ASSERT_NE(top, nullptr);
    ASSERT_NE(left, nullptr);
    RainfallDefinition& rain = liveRainfall;
    rain.defined = 1;
    rain.curves[0] = top;
    rain.curveCount = 1;
    rain.values[2] = 0.0, rain.values[3] = -1.0, rain.values[4] = 0.0;
    rain.pairs = static_cast<double(*)[2]>(tryAllocateZeroedBlock(2, sizeof(double[2])));
    ASSERT_NE(rain.pairs, nullptr);
    rain.pairCount = 2;
    rain.pairs[0][0] = 0.0, rain.pairs[0][1] = 1e-5, rain.pairs[1][0] = 1.0, rain.pairs[1][1] = 2e-5;
    waterTable.waterTableData.rainfallOn = 1;
    unsaturatedRunOptions().historyNodeMode = historyNodesSelected;
    pickState.highlightKind = highlightCurves;
    left->selected = 1;
    std::vector<int32_t> leftNodes;   // 1-based, the nodes at x = 0
    for (int32_t n = 0; n < modelTables.nodeCount; ++n)
        if (modelTables.nodeTable[n]->coordinates[0] == 0.0) leftNodes.push_back(n + 1);
    ASSERT_EQ(leftNodes.size(), 2u);

    struct Case {
        const char* name;
        int32_t stages;
        int fieldWord;
    } cases[] = {{"no stage table", 0, 1}, {"two stages unused", 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t k = stageTables.stageCount; k < c.stages; ++k) {
            Stage* stage = allocateStage();
            ASSERT_NE(stage, nullptr);
            stageTables.stageTable[stageTables.stageCount++] = stage;
        }
        const fs::path folder = freshFolder(std::string("unsaturated-rain-") + std::to_string(c.stages));
        ASSERT_TRUE(writeUnsaturatedSeepageInput(folder.string()));
        const std::string input = readWholeFile((folder / unsaturatedInputFileName).string());
        const std::string head = "# Analysis Condition\n" + std::to_string(c.fieldWord) + " ";
        EXPECT_EQ(input.substr(0, head.size()), head);
        const size_t rainAt = input.find("# Rainfall data\n");
        ASSERT_NE(rainAt, std::string::npos);
        std::istringstream rainfall(input.substr(rainAt + 16));
        int faces = 0, points = 0;
        double dx = 9, dy = 9;
        rainfall >> faces >> points >> dx >> dy;
        EXPECT_EQ(faces, 4) << "the four elements under the top";
        EXPECT_EQ(points, 2);
        EXPECT_EQ(dx, 0.0);
        EXPECT_EQ(dy, -1.0);
        std::vector<int> elements, faceNumbers;
        for (int k = 0, e = 0, f = 0; k < faces && rainfall >> e >> f; ++k) elements.push_back(e), faceNumbers.push_back(f);
        EXPECT_EQ(elements, (std::vector<int>{1, 2, 3, 4}));
        ASSERT_EQ(faceNumbers.size(), 4u);
        for (int f : faceNumbers) EXPECT_EQ(f, faceNumbers[0]) << "one side of alike elements";
        EXPECT_NE(input.find("# Rainfall intensity curve\n0 1e-05\n1 2e-05\n"), std::string::npos);
        const size_t historyAt = input.find("# Node with time history output\n");
        ASSERT_NE(historyAt, std::string::npos);
        std::istringstream history(input.substr(historyAt + 32));
        std::vector<int32_t> listed;
        for (size_t k = 0, n = 0; k < leftNodes.size() && history >> n; ++k) listed.push_back((int32_t)n);
        EXPECT_EQ(listed, leftNodes);
        EXPECT_EQ(unsaturatedRunOptions().historyNodeCount, 2);
    }
    left->selected = 0;
    waterTable.waterTableData.rainfallOn = 0;
    clearRainfallDefinition(rain);
    for (int32_t k = 0; k < stageTables.stageCount; ++k) freeStage(stageTables.stageTable[k]), stageTables.stageTable[k] = nullptr;
    stageTables.stageCount = 0;
}

// The solver cannot be held: Pause, live in its status window, ends it as Stop does.
TEST_F(UnsaturatedSolveWindow, PauseEndsTheSolverAndLeavesTheModelUnsolved) {
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), solveSolve - 1));
    statusLine = "Processing 5000 of 10000.";
    ASSERT_TRUE(pumpProgramUntil(statusShows, 15000)) << getSolutionStatusItemText(3);
    ASSERT_NE(progressPanel.window, nullptr);
    EXPECT_TRUE(isSolutionStatusButtonEnabled(1));
    saveScreenshot(progressPanel.window, "unsaturated-pause");
    const std::string saved = readWholeFile(path());
    // Pause, drawn at the window's foot left of Stop.
    ASSERT_TRUE(simulateClick(progressPanel.window, 85, 110 - 38 + 13));
    ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
    std::vector<std::string> texts;
    for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, std::vector<std::string>{"Processing is terminated by user intervention."});
    EXPECT_EQ(progressPanel.window, nullptr);
    EXPECT_NE(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(readWholeFile(path()), saved);
    EXPECT_FALSE(fs::exists(programs / unsaturatedResultFileName));
}

// A second layer of soil, y 1 to 2, on the box's top nodes; each layer's surface mesh
// lists its bounding curves, the curve at y = 1 in both. Transient, so that the run
// starts from initial heads.
class LayeredUnsaturatedSolveWindow : public UnsaturatedSolveWindow {
protected:
    bool transient() const override { return true; }
    void addToModel() override {
        std::vector<Node*> lower = box.side(2), upper;
        for (Node* n : lower) upper.push_back(node(n->coordinates[0], 2.0));
        std::vector<Element*> elements;
        for (size_t k = 0; k + 1 < lower.size(); ++k)
            elements.push_back(elementOf({lower[k], lower[k + 1], upper[k + 1], upper[k]}, box.elements[0]->propertySet, 2));
        SurfaceMesh* layer = surfaceOf(elements);
        Curve* middle = edge(lower);
        top = edge(upper);
        bound(box.mesh, {edge(box.side(0)), middle});
        bound(layer, {middle, top});
    }
    static void bound(SurfaceMesh* mesh, std::vector<Curve*> curves) {
        mesh->curveCount = (int16_t)curves.size();
        mesh->curves = allocateArray<Curve*>(mesh->curveCount);
        for (size_t k = 0; k < curves.size(); ++k) mesh->curves[k] = curves[k];
    }
    Curve* top = nullptr;
};

// The heads the solver starts from under a profile: water table at 0, ground the top at 2
// (the curve between the layers has soil above it, so it is no ground), the head table
// -4 at the ground to 0 at the water table. A node at y is (2 - y) / 2 of the way down:
// head -4 + 2 (2 - y) = -2y. Taken for ground, the middle curve would give -4 at y = 1.
TEST_F(LayeredUnsaturatedSolveWindow, TheInitialHeadsCountFromTheModelsTopSurface) {
    unsetenv("PELLUND_WAIT");
    UnsaturatedRunOptions& o = unsaturatedRunOptions();
    o.outputTimes = {0.5, 1};
    o.outputTimeCount = 2;
    InitialPressureProfile& profile = initialPressureProfile();
    profile.on = 1;
    profile.method = profilePressureHeadTable;
    profile.referenceX = 2.0;
    profile.pressureHeadTable = {{0, -4}, {2, 0}};
    waterTableRecord(waterTableByLevel).level = 0.0;
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    ASSERT_TRUE(pumpProgramUntil([] { return analysisSetup.solutionState == statusSolved && runOver(); }, 20000));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    const fs::path auxiliary = fs::path(path()).parent_path() / unsaturatedRunOptions().auxiliaryDirectoryName;
    const std::string input = readWholeFile((auxiliary / unsaturatedInputFileName).string());
    const size_t heads = input.find("# Initital Head Data\n");
    ASSERT_NE(heads, std::string::npos) << (auxiliary / unsaturatedInputFileName).string() << "\n" << input;
    std::istringstream lines(input.substr(heads + 21));
    int count = 0, above = 0;
    for (int number; lines >> number;) {
        double head;
        lines >> head;
        ASSERT_GE(number, 1);
        ASSERT_LE(number, modelTables.nodeCount);
        const double y = modelTables.nodeTable[number - 1]->coordinates[1];
        // The known heads of the lower layer's sides take their own values.
        if (y <= 1.0 && (modelTables.nodeTable[number - 1]->coordinates[0] == 0.0 ||
                         modelTables.nodeTable[number - 1]->coordinates[0] == length))
            continue;
        EXPECT_NEAR(head, -2 * y, 1e-12) << "node " << number << " at y = " << y;
        ++count;
        if (y > 1.0) ++above;
    }
    EXPECT_EQ(above, 5) << "the upper layer's top nodes";
    EXPECT_GT(count, above);
    profile = InitialPressureProfile{};
}

TEST_F(UnsaturatedSolveWindow, AMissingSolverLeavesTheModelUnsolved) {
    fs::remove(programs / unsaturatedSolverProgram);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), solveSolve - 1));
    pumpFor(30);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Pellund_Solver.EXE Data cannot be found.(2)");
    EXPECT_NE(analysisSetup.solutionState, statusSolved);
    EXPECT_FALSE(isUnsaturatedRunActive());
}

}  // namespace
