// Solve in the edition for outside solvers, as the user reaches it: a brick of the 3-D
// seepage kind is written as the solver's deck in the solver folder, a stand-in solver
// rewrites the monitor file while the Solution Status window shows its state and leaves
// its result file, and at its end mark the heads come back as the model's results (total
// head, and pressure head = total head - z); a solver that leaves no result file leaves
// the model unsolved and its file unchanged; a missing solver is named, and a model of 51
// stages is refused before any deck.
#include <gtest/gtest.h>

#include "analysis/options/solution_status_window.h"
#include "exchange/outside_solvers.h"
#include "exchange/seepage_results.h"
#include "model/model_file_commands.h"
#include "model/result_area_reader.h"
#include "model/stage_table.h"
#include "platform/input_simulation.h"
#include "platform/progress_panel.h"
#include "attributes/records/attribute_set_tables.h"
#include "platform/menus.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/field_models.h"
#include "tests/support/running_frame.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class OutsideSeepageSolve : public InRunningFrame<FieldModel> {
protected:
    const char* edition() const override { return "6"; }
    void SetUp() override {
        InRunningFrame<FieldModel>::SetUp();
        useFieldKind(elementVolumeSeepage);
        analysisSettings.modelClass = modelVolume;
        PropertySet* soil = fieldMaterial(elementVolumeSeepage, 1e-05);
        std::vector<Node*> corners;
        const double at[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        for (const auto& p : at) corners.push_back(addNodeAt(p));
        Element* brick = createElementRecord(8, 3);
        for (int k = 0; k < 8; ++k) brick->nodes[k] = corners[k];
        brick->propertySet = soil;
        // The top held at a total head of 10.
        FieldConditionSet* head = appendFieldConditionSet(0, seepageOpenHead, 10.0);
        for (int k = 4; k < 8; ++k) corners[k]->fieldSetA = head;
        VolumeMesh* volume = createVolumeMeshRecord();
        fillMesh(volume, {brick});
        // A seepage face carried by the mesh reaches all its nodes.
        volume->fieldSetA = appendFieldConditionSet(0, 2, 0.0);
        appendVolumeMesh(volume);
        solverFolder = fs::path(testSettingsFolder()) / "outside solvers; \"here\"";
        fs::remove_all(solverFolder);
        fs::create_directories(solverFolder);
        setOutsideSolverFolder(solverFolder.string());
        openSavedModelInView();
        // The edition takes its model class and kind from the outside solvers' project setup.
        outsideSolverKind = outsideVolumeSeepage;
        useFieldKind(elementVolumeSeepage);
        analysisSettings.modelClass = modelVolume;
    }
    void TearDown() override {
        closeOutsideSolverMonitor();
        setOutsideSolverFolder("");
        outsideSolverKind = outsideSolverNone;
        InRunningFrame<FieldModel>::TearDown();
    }
    void standIn(const std::string& body) {
        fs::path program = solverFolder / "PERC3D.EXE";
        std::ofstream(program) << "#!/bin/sh\n" << body;
        chmod(program.c_str(), 0755);
    }
    // The result file the stand-in leaves at its end: the skipped head, then one step of
    // the eight nodes' heads 10 + i and the brick's velocity.
    void readyResultFile() {
        std::string bytes((size_t)seepageResultSkipBytes(8, 1) + 12, '\0');
        auto put = [&bytes](double v) { bytes.append(reinterpret_cast<const char*>(&v), 8); };
        for (int i = 0; i < 8; ++i) put(10.0 + i);
        for (double v : {3e-6, 0.0, -4e-6}) put(v);
        std::ofstream(solverFolder / "ready.fil", std::ios::binary) << bytes;
    }
    fs::path solverFolder;
};

// The stored values of a node block of the shown step.
std::vector<double> storedNodeValues(int32_t group) {
    std::vector<double> values;
    if (!loadResultItem(group, 8)) return values;
    for (int32_t i = 0; i < 8; ++i) values.push_back(getResultValue(i));
    return values;
}

// One component of an element-node block of the shown step, slot after slot.
std::vector<double> storedComponent(int32_t group, int32_t c) {
    int32_t count = 0;
    std::vector<double> values;
    if (!loadResultComponent(group, c, 1, evaluateStoredComponent, &count)) return values;
    for (int32_t i = 0; i < count; ++i) values.push_back(getResultValue(i));
    return values;
}

TEST_F(OutsideSeepageSolve, TheSolverRunsFromItsFolderWithTheDeckAndTheStatusWindowFollowsIt) {
    standIn("printf '999 1.0 0 3 5\\n' > m.tmp && mv m.tmp monitor.chk\n"
            "n=0; while [ ! -e go ] && [ $n -lt 1500 ]; do sleep 0.02; n=$((n+1)); done\n"
            "mv ready.fil percola3d.fil\n"
            "printf '1 5.0 0 4 5\\n' > m.tmp && mv m.tmp monitor.chk\n");
    readyResultFile();
    solverPreferences.progressMessages = 1;
    AnsweredMessageBoxes boxes(answerOk);
    // The last entry of the Solve menu.
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
    ASSERT_TRUE(pumpProgramUntil([] { return isOutsideSolverRunning(); }, 5000));
    std::string deck = readWholeFile(solverFolder / "percola3d.dat");
    EXPECT_EQ(deck.rfind("TITLE     model", 0), 0u);
    EXPECT_NE(deck.find("KXY      1"), std::string::npos);
    EXPECT_NE(deck.find("HEAD1    1    10.000    1    8\r\nHEAD     0    10.000    5    6    7    8\r\n"), std::string::npos);
    EXPECT_NE(deck.find("SEEP     8    1    2    3    4    5    6    7    8\r\n"), std::string::npos);
    EXPECT_NE(deck.find("ELEM\r\n                   1         5         6         7         8         1\r\n"
                        "                   1         2         3         4\r\n"),
              std::string::npos);
    ASSERT_TRUE(pumpProgramUntil([] { return std::string(getSolutionStatusItemText(3)) == "Solving steady state"; }, 10000))
        << getSolutionStatusItemText(3);
    ASSERT_NE(progressPanel.window, nullptr);
    saveScreenshot(progressPanel.window, "outside-seepage-status");
    saveScreenshot(mainFrameWindow, "outside-seepage-running");
    std::ofstream(solverFolder / "go") << "";
    ASSERT_TRUE(pumpProgramUntil([] { return !isOutsideSolverRunning(); }, 15000));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    EXPECT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(progressPanel.window, nullptr);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0) << "the results are in the model file";
    EXPECT_EQ(storedNodeValues(71), (std::vector<double>{10, 11, 12, 13, 14, 15, 16, 17}));
    // Pressure head: the four bottom nodes at z = 0, the top four at z = 1.
    EXPECT_EQ(storedNodeValues(77), (std::vector<double>{10, 11, 12, 13, 13, 14, 15, 16}));
    // The brick's velocity at each of its eight node slots, every component its own.
    const double velocity[3] = {3e-6, 0.0, -4e-6};
    for (int c = 0; c < 3; ++c) EXPECT_EQ(storedComponent(resultFluxes, c), std::vector<double>(8, velocity[c])) << c;
    for (double length : storedComponent(resultFluxNorm, 0)) EXPECT_NEAR(length, 5e-6, 1e-20);
    saveScreenshot(mainFrameWindow, "outside-seepage-solved");
    // The deck went into the output folder beside the model, "<model>_proj" as the options
    // opened; the placeholder stays in the solver folder.
    const std::string model = modelFileName;
    const fs::path outputFolder = fs::path(path()).parent_path() / (model.substr(0, model.size() - 4) + "_proj");
    EXPECT_FALSE(fs::exists(solverFolder / "percola3d.dat"));
    EXPECT_TRUE(fs::exists(outputFolder / "percola3d.dat")) << outputFolder;
    EXPECT_TRUE(fs::exists(solverFolder / "DirDummyFile"));
}

TEST_F(OutsideSeepageSolve, StopInTheStatusWindowEndsTheSolverAndSaysSo) {
    standIn("printf '999 1.0 0 3 5\\n' > m.tmp && mv m.tmp monitor.chk\n"
            "n=0; while [ $n -lt 1500 ]; do sleep 0.02; n=$((n+1)); done\n");
    solverPreferences.progressMessages = 1;
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
    ASSERT_TRUE(pumpProgramUntil([] { return std::string(getSolutionStatusItemText(3)) == "Solving steady state"; }, 10000));
    // Stop, drawn at the window's foot beside Pause.
    ASSERT_TRUE(simulateClick(progressPanel.window, 210, 110 - 38 + 13));
    ASSERT_TRUE(pumpProgramUntil([] { return !isOutsideSolverRunning(); }, 15000));
    std::vector<std::string> texts;
    for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Processing is terminated by user intervention.",
                                               "Abnormal termination of PERCOLA 3D"}));
    EXPECT_NE(analysisSetup.solutionState, statusSolved);
}

TEST_F(OutsideSeepageSolve, PauseOnlyClosesTheStatusWindowAndTheSolverGoesOn) {
    standIn("printf '999 1.0 0 3 5\\n' > m.tmp && mv m.tmp monitor.chk\n"
            "n=0; while [ ! -e go ] && [ $n -lt 1500 ]; do sleep 0.02; n=$((n+1)); done\n"
            "printf '1 5.0 0 4 5\\n' > m.tmp && mv m.tmp monitor.chk\n");
    solverPreferences.progressMessages = 1;
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
    ASSERT_TRUE(pumpProgramUntil([] { return std::string(getSolutionStatusItemText(3)) == "Solving steady state"; }, 10000));
    ASSERT_TRUE(simulateClick(progressPanel.window, 85, 110 - 38 + 13));
    ASSERT_TRUE(pumpProgramUntil([] { return progressPanel.window == nullptr; }, 10000));
    EXPECT_TRUE(isOutsideSolverRunning());
    EXPECT_TRUE(boxes.boxes().empty());
    std::ofstream(solverFolder / "go") << "";
    ASSERT_TRUE(pumpProgramUntil([] { return !isOutsideSolverRunning(); }, 15000));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "percola3d.fil cannot be found.");
}

TEST_F(OutsideSeepageSolve, AResultFileCutShortLeavesTheModelUnsolvedAndItsFileUnchanged) {
    standIn("head -c 1000 ready.fil > percola3d.fil\n"
            "printf '1 5.0 0 4 5\\n' > m.tmp && mv m.tmp monitor.chk\n");
    readyResultFile();
    const std::string before = readWholeFile(modelFilePath);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
    ASSERT_TRUE(pumpProgramUntil([] { return isOutsideSolverRunning(); }, 5000));
    ASSERT_TRUE(pumpProgramUntil([] { return !isOutsideSolverRunning(); }, 15000));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "percola3d.fil ends before the results of the model's last output time.");
    EXPECT_NE(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(readWholeFile(modelFilePath), before);
}

TEST_F(OutsideSeepageSolve, ANewModelEndsTheSolverOfTheOneBefore) {
    standIn("printf '999 1.0 0 3 5\\n' > m.tmp && mv m.tmp monitor.chk\n"
            "n=0; while [ $n -lt 1500 ]; do sleep 0.02; n=$((n+1)); done\n");
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
    ASSERT_TRUE(pumpProgramUntil([] { return isOutsideSolverRunning(); }, 5000));
    resetOutsideSolverSettings();
    EXPECT_FALSE(isOutsideSolverRunning());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(OutsideSeepageSolve, AMissingSolverIsNamedAndAModelOfFiftyOneStagesIsRefusedBeforeAnyDeck) {
    ReportRecorder reports;
    AnsweredMessageBoxes boxes(answerOk);
    // The last entry of the Solve menu.
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
    static ReportRecorder* seen;
    seen = &reports;
    bool noticed = pumpProgramUntil([] { return !seen->notices().empty(); }, 5000);
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    ASSERT_TRUE(noticed) << (int)productVariant;
    EXPECT_EQ(reports.notices().back(), "PERC3D.EXE Data cannot be found.(2)");
    EXPECT_FALSE(isOutsideSolverRunning());
    EXPECT_NE(analysisSetup.solutionState, statusSolved);

    fs::remove(solverFolder / "percola3d.dat");
    analysisSettings.staged = 1;
    int16_t stages = stageTables.stageCount;
    stageTables.stageCount = 51;
    solveWithOutsideSolver();
    stageTables.stageCount = stages;
    analysisSettings.staged = 0;
    EXPECT_EQ(reports.notices().back(), "The outside solvers take at most 50 stages: this model has more.");
    EXPECT_FALSE(fs::exists(solverFolder / "percola3d.dat"));
}

}  // namespace
