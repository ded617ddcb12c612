// Dialog 162's options: the stage it offers, the option each radio sets, and the stage
// numbers O.K. refuses with a notice while the dialog stays open.
#include <gtest/gtest.h>

#include "exchange/staged_import_dialog.h"
#include "model/analysis_kind.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "tests/model/model_fixture.h"
#include "tests/support/test_support.h"

#include <string>

namespace {

// Drives the staged import dialog by calling its handler directly and checks the handler's result,
// the controls and the shared choice record. A test builds its stages first and then opens the
// dialog, because opening takes the offered stage from the current one. Stage numbers are typed
// and shown from 1, while the choice record holds an index from 0. A handler result of 0 keeps the
// dialog open, 1 accepts it and -1 cancels it.
class StagedImportOptions : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        // The choice record outlives a test, so it is reset here to keep one test's option or
        // stage out of the next.
        stagedImportChoice() = StagedImportChoice{};
    }
    void TearDown() override {
        // The dialog is still null when a test ends before opening it. It is destroyed while the
        // model still exists.
        if (dialog) destroyWindow(dialog);
        EmptyModel::TearDown();
    }
    // current counts from 0 and must be below n. The pointer and the index are set together so
    // that both name the same stage.
    static void makeStages(int n, int current) {
        analysisSettings.staged = 1;
        for (int i = 0; i < n; ++i) ASSERT_TRUE(createStage());
        stageTables.currentStage = stageTables.stageTable[current];
        stageTables.currentStageIndex = (int16_t)current;
    }
    WindowRef open() {
        dialog = createDialogFromTemplate(stagedImportDialog, nullptr, nullptr);
        return dialog;
    }
    std::string stageText() const {
        char text[dialogTextCapacity] = {};
        getDialogItemText(dialog, stagedStageEdit, text);
        return text;
    }
    // The text and the edit's change notice, as the dialog procedure passes it on.
    void type(const char* text) {
        setDialogItemText(dialog, stagedStageEdit, text);
        EXPECT_EQ(handleStagedModelImportDialog(dialog, stagedStageEdit), 0);
    }
    WindowRef dialog = nullptr;
};

TEST_F(StagedImportOptions, OpensOnTheCurrentStageWithTheSolvedDataAdopted) {
    REQUIRE_WINDOW_SYSTEM();
    makeStages(3, 1);
    // Starts from a different option, so the check for adoptSolvedData below shows that opening
    // the dialog sets it.
    stagedImportChoice().stagedImportOption = appendModelOnly;
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(stageText(), "2");
    EXPECT_EQ(stagedImportChoice().importStageIndex, 1);
    EXPECT_EQ(stagedImportChoice().importKind, importStagedModel);
    EXPECT_EQ(stagedImportChoice().stagedImportOption, adoptSolvedData);
    EXPECT_TRUE(isCheckBoxChecked(dialog, stagedAdoptRadio));
    EXPECT_FALSE(isCheckBoxChecked(dialog, stagedAppendModelRadio));
}

TEST_F(StagedImportOptions, AnUnstagedModelOffersStageOne) {
    REQUIRE_WINDOW_SYSTEM();
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(stageText(), "1");
    EXPECT_EQ(stagedImportChoice().importStageIndex, 0);
}

TEST_F(StagedImportOptions, EachRadioSetsItsOptionAndClearsTheOthers) {
    REQUIRE_WINDOW_SYSTEM();
    ASSERT_NE(open(), nullptr);
    // The adopt radio comes last because the dialog opens with it set; by then another radio is on
    // and the click has to change something.
    const struct { int16_t radio, option; } cases[] = {
        {stagedAppendSolvedRadio, appendModelAndSolvedData}, {stagedAppendModelRadio, appendModelOnly},
        {stagedAdoptRadio, adoptSolvedData}};
    for (const auto& c : cases) {
        EXPECT_EQ(handleStagedModelImportDialog(dialog, c.radio), 0);
        EXPECT_EQ(stagedImportChoice().stagedImportOption, c.option);
        // Relies on the radio identifiers running upwards from adopt to append model.
        for (int16_t r = stagedAdoptRadio; r <= stagedAppendModelRadio; ++r)
            EXPECT_EQ(isCheckBoxChecked(dialog, r), r == c.radio) << c.radio;
    }
}

TEST_F(StagedImportOptions, OkRefusesAStageOutsideTheModelsStagesWhateverTheOption) {
    REQUIRE_WINDOW_SYSTEM();
    makeStages(3, 0);
    ASSERT_NE(open(), nullptr);
    // With three stages, 0 and 4 lie just outside the range, and 1 and 3 are its accepted ends.
    const struct { const char* typed; int16_t radio; int32_t result; const char* notice; } cases[] = {
        {"0", stagedAdoptRadio, 0, "The applying stage No. should be greater than 0."},
        {"-2", stagedAppendModelRadio, 0, "The applying stage No. should be greater than 0."},
        {"4", stagedAppendSolvedRadio, 0, "The applying stage No. exceeds the number of model stages, 3."},
        {"4", stagedAppendModelRadio, 0, "The applying stage No. exceeds the number of model stages, 3."},
        {"1", stagedAppendModelRadio, 1, nullptr},
        {"3", stagedAdoptRadio, 1, nullptr},
    };
    for (const auto& c : cases) {
        handleStagedModelImportDialog(dialog, c.radio);
        type(c.typed);
        // Created after typing and anew for each case, so it counts just the notices O.K. raises.
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_EQ(handleStagedModelImportDialog(dialog, itemOk), c.result) << c.typed;
        if (c.notice) {
            ASSERT_EQ(boxes.boxes().size(), 1u) << c.typed;
            EXPECT_EQ(boxes.boxes()[0].text, c.notice);
        } else {
            EXPECT_TRUE(boxes.boxes().empty()) << c.typed;
            // Typed 3 must be stored as index 2.
            EXPECT_EQ(stagedImportChoice().importStageIndex, std::stoi(c.typed) - 1);
        }
    }
}

TEST_F(StagedImportOptions, TextThatIsNoNumberKeepsTheStageAndCancelEndsWithMinusOne) {
    REQUIRE_WINDOW_SYSTEM();
    makeStages(2, 1);
    ASSERT_NE(open(), nullptr);
    // The dialog opened on index 1, so a fall back to 0 on unreadable text would show here.
    type("x");
    EXPECT_EQ(stagedImportChoice().importStageIndex, 1);
    EXPECT_EQ(handleStagedModelImportDialog(dialog, itemCancel), -1);
}

}  // namespace
