// What the staged import takes from the chosen file, by its option: a plane-stress strip
// in pure bending, whose eight-node elements hold the exact field, solved and saved as the
// source; then adopted into one stage of a staged model of the same strip, or appended
// to an empty staged model with or without its solved state.
#include <gtest/gtest.h>

#include "attributes/records/in_situ_stress.h"
#include "exchange/staged_import_dialog.h"
#include "model/stage_table.h"
#include "tests/analysis/bent_strip.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/support/running_frame.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace bent_strip;

class StagedImportFile : public BentStripModel {
protected:
    void SetUp() override {
        BentStripModel::SetUp();
        stagedImportChoice() = StagedImportChoice{};
    }
    void TearDown() override {
        stagedImportChoice() = StagedImportChoice{};
        BentStripModel::TearDown();
    }
    // The solved strip kept as source.mtr, its unsolved save as unsolved.mtr.
    void solveSource() {
        ASSERT_NO_FATAL_FAILURE(solveBentStrip());
        std::filesystem::copy_file(path(), sourcePath(), std::filesystem::copy_options::overwrite_existing);
    }
    std::string sourcePath() const { return folder + "/source.mtr"; }

    static void makeStages(int n) {
        analysisSettings.staged = 1;
        for (int i = 0; i < n; ++i) ASSERT_TRUE(createStage());
        stageTables.currentStage = stageTables.stageTable[0];
        stageTables.currentStageIndex = 0;
    }
    static void choose(int16_t option, int16_t stageIndex) {
        StagedImportChoice& c = stagedImportChoice();
        c.importKind = importStagedModel;
        c.stagedImportOption = option;
        c.importStageIndex = stageIndex;
    }
    static std::vector<int> stagesStartingFromInSitu() {
        std::vector<int> flags;
        for (int16_t i = 0; i < stageTables.stageCount; ++i) flags.push_back(stageTables.stageTable[i]->assumedInSituStress);
        return flags;
    }

    // The imported values are the closed form at every node and element node.
    static void expectTheExactField() {
        const ImportedInSituStresses& r = inSituStress.importedInSituStresses;
        ASSERT_EQ(inSituStress.inSituStressesImported, 1);
        EXPECT_EQ(inSituStress.inSituStressField.method, importedStresses);
        const double scale = k * L * L / E;
        for (int32_t i = 0; i < modelTables.nodeCount; i++) {
            const Node* n = modelTables.nodeTable[i];
            ASSERT_LT(n->firstDof + 1, r.displacementCount);
            EXPECT_NEAR(r.displacements[n->firstDof], uOf(n->coordinates), 1e-6 * scale) << "node " << i;
            EXPECT_NEAR(r.displacements[n->firstDof + 1], vOf(n->coordinates), 1e-6 * scale) << "node " << i;
        }
        int32_t slots = 0;
        for (int32_t e = 0; e < modelTables.elementCount; e++) slots += modelTables.elementTable[e]->nodeCount;
        ASSERT_GT(slots, 0);
        ASSERT_GE(r.stressCount, 3 * slots);
        int32_t slot = 0;
        for (int32_t e = 0; e < modelTables.elementCount; e++) {
            const Element* element = modelTables.elementTable[e];
            for (int32_t j = 0; j < element->nodeCount; j++, slot++) {
                const double* c = element->nodes[j]->coordinates;
                EXPECT_NEAR(r.stresses[slot], sxxOf(c), 1e-6 * k) << "element " << e << " node " << j;
                EXPECT_NEAR(r.stresses[slots + slot], 0.0, 1e-6 * k) << "element " << e << " node " << j;
            }
        }
    }
};

TEST_F(StagedImportFile, AdoptingTheSolvedDataGivesTheChosenStageTheSourcesStateAndNoOtherStage) {
    ASSERT_NO_FATAL_FAILURE(solveSource());
    ASSERT_NO_FATAL_FAILURE(makeStages(3));
    ASSERT_EQ(inSituStress.inSituStressesImported, 0);
    choose(adoptSolvedData, 1);
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(importStagedModelFile(sourcePath().c_str()));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    expectTheExactField();
    EXPECT_EQ(stagesStartingFromInSitu(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(modelTables.nodeCount, 13);
}

// Refused sources: nothing imported, no stage changed, the notice said why.
TEST_F(StagedImportFile, AnUnsolvedOrMissingSourceAdoptsNothing) {
    ASSERT_NO_FATAL_FAILURE(solveSource());
    ASSERT_NO_FATAL_FAILURE(makeStages(3));
    const struct {
        std::string file;
        const char* notice;
    } cases[] = {{unsolvedPath(), "Unsolved data file."}, {folder + "/none.mtr", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        choose(adoptSolvedData, 2);
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(importStagedModelFile(c.file.c_str()));
        EXPECT_EQ(inSituStress.inSituStressesImported, 0);
        EXPECT_EQ(stagesStartingFromInSitu(), (std::vector<int>{0, 0, 0}));
        ASSERT_FALSE(boxes.boxes().empty());
        if (c.notice) EXPECT_EQ(boxes.boxes()[0].text, c.notice);
    }
}

// Into an empty staged model: the strip's 13 nodes and 2 elements arrive either way, and
// only the option with solved data brings the bent state into the chosen stage. The
// model keeps its own three stages.
TEST_F(StagedImportFile, AppendingBringsTheModelAndTheSolvedDataOnlyWhenAskedFor) {
    ASSERT_NO_FATAL_FAILURE(solveSource());
    for (int16_t option : {appendModelOnly, appendModelAndSolvedData}) {
        SCOPED_TRACE(option);
        startFreshModel();
        useKind(elementPlaneStress);
        ASSERT_NO_FATAL_FAILURE(makeStages(3));
        ASSERT_EQ(modelTables.nodeCount, 0);
        choose(option, 2);
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(importStagedModelFile(sourcePath().c_str()));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        EXPECT_EQ(modelTables.nodeCount, 13);
        EXPECT_EQ(modelTables.elementCount, 2);
        EXPECT_EQ(stageTables.stageCount, 3);
        EXPECT_EQ(analysisSettings.staged, 1);
        if (option == appendModelOnly) {
            EXPECT_EQ(inSituStress.inSituStressesImported, 0);
            EXPECT_EQ(stagesStartingFromInSitu(), (std::vector<int>{0, 0, 0}));
        } else {
            expectTheExactField();
            EXPECT_EQ(stagesStartingFromInSitu(), (std::vector<int>{0, 0, 1}));
        }
    }
}

// As the user reaches it: the strip solved from the Solve menu, made a model of three
// stages, then File > Import > "Quadrivel Model" with the type "Quadrivel staged model",
// the solved file typed into the Open dialog, and in "Model Stage Import" stage 2 typed
// with "Adopt the solved data" left checked; the question whether
// the model's own results may go is answered O.K.
bool stageDialogSeen = false, discardAsked = false;
constexpr uint16_t discardResultsQuestion = 397;
void answerStageDialog(WindowRef dialog, uint16_t number) {
    if (number == discardResultsQuestion) {
        discardAsked = true;
        pressDialogItem(dialog, itemOk);
        return;
    }
    if (number != stagedImportDialog) return;
    stageDialogSeen = true;
    typeIntoDialogItem(dialog, stagedStageEdit, "2");
    saveScreenshot(dialog, "staged-import-adopting-into-stage-2");
    pressDialogItem(dialog, itemOk);
}

class StagedImportFileWindow : public InRunningFrame<StagedImportFile> {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        InRunningFrame<StagedImportFile>::TearDown();
    }
};

TEST_F(StagedImportFileWindow, TheMenuAdoptsTheSolvedFilesStateIntoTheTypedStage) {
    buildBentStrip();
    ASSERT_NO_FATAL_FAILURE(openSavedModelInView());
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::filesystem::copy_file(path(), sourcePath(), std::filesystem::copy_options::overwrite_existing);
    ASSERT_NO_FATAL_FAILURE(makeStages(3));
    ASSERT_EQ(inSituStress.inSituStressesImported, 0);

    stageDialogSeen = discardAsked = false;
    setModalDialogObserver(answerStageDialog);
    {
        AnsweredMessageBoxes boxes(answerOk);
        FileDialogTypeChoice type(2);
        FileDialogTyping typing(sourcePath());
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "File", "Import", menuHandleById(menuImport),
                                              "Quadrivel Model"));
        ASSERT_TRUE(pumpProgramUntil([] { return stageDialogSeen && inSituStress.inSituStressesImported != 0; }, 20000));
        EXPECT_TRUE(type.chosen());
        EXPECT_TRUE(typing.typed());
    }
    setModalDialogObserver(nullptr);
    // The model was solved: the import asked before its results went.
    EXPECT_TRUE(discardAsked);
    saveScreenshot(mainFrameWindow, "staged-import-adopted");
    expectTheExactField();
    EXPECT_EQ(stagesStartingFromInSitu(), (std::vector<int>{0, 1, 0}));
}

}  // namespace
