// File > Import > "Quadrivel Model" with the staged model type chosen, as a user reaches
// it: dialog 162 opens on the current stage, refuses a stage past the model's last with a
// notice and stays open, and closes with the option and stage the user picked; Cancel
// keeps the model saving the same bytes.
#include <gtest/gtest.h>

#include "exchange/staged_import_dialog.h"
#include "model/analysis_kind.h"
#include "model/model_file_commands.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "shell/frame_window.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/graphics/view_fixture.h"
#include "tests/model/saved_bytes.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <filesystem>
#include <string>

namespace {

// Drives the import from the menu and checks what its dialog showed, through state shared between
// a test and a callback. A test starts the command, and answerDialog, installed as the modal
// dialog observer, fills in the dialog and notes what it saw in seen. The test pumps the program
// until the outcome it needs is there, then reads seen and stagedImportChoice. These and cancelIt
// outlive a single test, so SetUp resets them, and cancelIt has to be set before the import
// starts.
struct Seen {
    bool opened = false, closed = false, adoptChecked = false, stayedOpen = false;
    std::string offeredStage, notice;
};
Seen seen;
bool cancelIt = false;

std::string stageField(WindowRef dialog) {
    char text[dialogTextCapacity] = {};
    getDialogItemText(dialog, stagedStageEdit, text);
    return text;
}

void answerDialog(WindowRef dialog, uint16_t number) {
    if (number != stagedImportDialog) return;
    seen.opened = true;
    seen.offeredStage = stageField(dialog);
    seen.adoptChecked = isCheckBoxChecked(dialog, stagedAdoptRadio);
    saveScreenshot(dialog, "staged-import-dialog");
    if (cancelIt) {
        pressDialogItem(dialog, itemCancel);
        return;
    }
    pressDialogItem(dialog, stagedAppendModelRadio);
    // The model has three stages, so 4 is the first number past the last and this OK has to be
    // refused.
    typeIntoDialogItem(dialog, stagedStageEdit, "4");
    {
        MessageBoxClick ok("OK");
        pressDialogItem(dialog, itemOk);
        // The lambda captures nothing, so it reaches ok through a static pointer. The pointer is
        // set again on every call, because ok lives only to the end of this block.
        static MessageBoxClick* box;
        box = &ok;
        pumpProgramUntil([] { return box->answered(); }, 10000);
        seen.notice = ok.text();
    }
    seen.stayedOpen = isWindowVisible(dialog);
    saveScreenshot(dialog, "staged-import-after-refusal");
    typeIntoDialogItem(dialog, stagedStageEdit, "3");
    pressDialogItem(dialog, itemOk);
}

class StagedImportWindow : public ViewFixture {
protected:
    const char* startedModel() const override { return "two-surfaces.mtr"; }
    void SetUp() override {
        ViewFixture::SetUp();
        seen = Seen{};
        cancelIt = false;
        stagedImportChoice() = StagedImportChoice{};
        part = testSettingsFolder() + "/staged-part.mtr";
        std::filesystem::copy_file(std::filesystem::path(QUADRIVEL_TEST_DATA) / "model-files" / "two-surfaces.mtr", part,
                                   std::filesystem::copy_options::overwrite_existing);
        // Three stages, the second current.
        analysisSettings.staged = 1;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(createStage());
        // Index 1 is the second stage, which the dialog has to offer as "2", counted from 1.
        stageTables.currentStage = stageTables.stageTable[1];
        stageTables.currentStageIndex = 1;
        setModalDialogObserver(answerDialog);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        ViewFixture::TearDown();
    }
    void importStagedByMenu() {
        FileDialogTypeChoice choice(2);
        FileDialogTyping typing(part);
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "File", "Import", menuHandleById(menuImport),
                                              "Quadrivel Model"));
        // Waits only until the observer has been called; what happens in the dialog after that is
        // left for the caller to wait for.
        ASSERT_TRUE(pumpProgramUntil([] { return seen.opened; }, 15000));
        EXPECT_TRUE(choice.chosen());
    }
    std::string part;
};

TEST_F(StagedImportWindow, RefusesAStagePastTheLastAndClosesWithTheChosenOptionAndStage) {
    importStagedByMenu();
    // The typed number counts from 1 and the stored index from 0, so the accepted 3 arrives here
    // as 2.
    ASSERT_TRUE(pumpProgramUntil([] { return stagedImportChoice().importStageIndex == 2; }, 10000));
    EXPECT_EQ(seen.offeredStage, "2");
    EXPECT_TRUE(seen.adoptChecked);
    EXPECT_EQ(seen.notice, "The applying stage No. exceeds the number of model stages, 3.");
    EXPECT_TRUE(seen.stayedOpen);
    EXPECT_EQ(stagedImportChoice().importKind, importStagedModel);
    EXPECT_EQ(stagedImportChoice().stagedImportOption, appendModelOnly);
}

TEST_F(StagedImportWindow, CancelLeavesTheModelSavingTheSameBytes) {
    const std::string before = testSettingsFolder() + "/staged-before.mtr", after = testSettingsFolder() + "/staged-after.mtr";
    ASSERT_TRUE(saveModelToPath(before.c_str()));
    cancelIt = true;
    importStagedByMenu();
    pumpProgramFor(100);
    ASSERT_TRUE(saveModelToPath(after.c_str()));
    // The save time is taken out of both files, since it may differ between two saves of an
    // unchanged model. Comparing inside EXPECT_TRUE keeps a failure from printing both files
    // whole.
    EXPECT_TRUE(withoutSaveTime(readWholeFile(before)) == withoutSaveTime(readWholeFile(after)));
}

}  // namespace
