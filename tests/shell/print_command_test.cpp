// File > "Page Setup..." and File > "Print" in the running program: the page set-up
// dialog keeps its margins for the prints that follow; the cancel panel of a print under
// way abandons it with the frame enabled again and no page written; Cancel in the file
// dialog of the PDF prints nothing and says nothing.
#include <gtest/gtest.h>

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/file_references.h"
#include "platform/printing.h"
#include "platform/window_system.h"
#include "shell/frame_window.h"
#include "shell/program_entry.h"
#include "tests/support/print_dialogs.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PrintCommand : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        ASSERT_FALSE(isPrinterAvailable()) << "these tests print to a PDF file, as a system without a printer does";
        std::string model = testSettingsFolder() + "/print-strip.mtr";
        std::filesystem::remove(model);
        std::filesystem::copy_file(std::string(QUADRIVEL_TEST_DATA) + "/model-files/strip.mtr", model);
        setenv("QUADRIVEL_VARIANT", "0", 1);
        ASSERT_EQ(startProgram(nullptr, model.c_str(), showNormal), 0);
        ASSERT_TRUE(activateWindowForInput(mainFrameWindow));
        pumpProgramFor(100);
    }
    void TearDown() override {
        setPrintPanelObserver(nullptr);
        setFileDialogResponder(nullptr);
        endStartedProgram();
        setPageSetupDefaults();
    }
    static void printByMenu(const std::string& pdf, bool* typed) {
        std::filesystem::remove(pdf);
        FileDialogTyping typing(pdf);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Print"));
        pumpProgramUntil([] { return false; }, 300);
        *typed = typing.typed();
    }
};

TEST_F(PrintCommand, PageSetupKeepsItsMarginsForThePrintsThatFollow) {
    {
        PageSetupAnswer answer(1.0);
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Page Setup..."));
        ASSERT_TRUE(pumpProgramUntil([] { return pageSetupMargins().left == 1000; }, 10000));
        EXPECT_TRUE(answer.answered());
        EXPECT_TRUE(boxes.boxes().empty());
    }
    EXPECT_EQ(pageSetupMargins().top, 1000);
    EXPECT_EQ(pageSetupMargins().right, 1000);
    EXPECT_EQ(pageSetupMargins().bottom, 1000);
    // Cancel keeps what was set.
    {
        static PageSetupAnswer* cancelling;
        PageSetupAnswer answer(0.5, false);
        cancelling = &answer;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Page Setup..."));
        EXPECT_TRUE(pumpProgramUntil([] { return cancelling->answered(); }, 10000));
    }
    pumpProgramFor(100);
    EXPECT_EQ(pageSetupMargins().left, 1000);
    std::string pdf = testArtifactPath("print-command-margins.pdf");
    bool typed = false;
    ASSERT_NO_FATAL_FAILURE(printByMenu(pdf, &typed));
    EXPECT_TRUE(typed);
    EXPECT_EQ(lastPrintedPdfPath(), pdf);
    PrintedPage page = rasterisePdfPage(pdf, 100);
    ASSERT_GT(page.width, 0);
}

TEST_F(PrintCommand, TheCancelPanelStopsThePrintAndGivesTheFrameBack) {
    static bool frameEnabledWhilePrinting = true;
    static WindowRef panel = nullptr;
    panel = nullptr;
    setPrintPanelObserver([](WindowRef shown) {
        panel = shown;
        frameEnabledWhilePrinting = isWindowEnabled(mainFrameWindow);
        WindowRef button = getDialogItem(shown, 2);
        ASSERT_NE(button, nullptr);
        clickDialogButton(button);
    });
    std::string pdf = testArtifactPath("print-command-cancelled.pdf");
    AnsweredMessageBoxes boxes(answerOk);
    bool typed = false;
    ASSERT_NO_FATAL_FAILURE(printByMenu(pdf, &typed));
    EXPECT_TRUE(typed);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(frameEnabledWhilePrinting);
    EXPECT_TRUE(isWindowEnabled(mainFrameWindow));
    EXPECT_FALSE(isWindow(panel));
    EXPECT_EQ(printCancelPanel(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(PrintCommand, CancelInTheFileDialogPrintsNothingAndSaysNothing) {
    setFileDialogResponder(cancelFileDialog);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Print"));
    pumpProgramFor(200);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(lastPrintedPdfPath(), "");
    EXPECT_TRUE(isWindowEnabled(mainFrameWindow));
}

}  // namespace
