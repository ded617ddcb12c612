// Help > "Update History" in the running program: the list of changes with its versions,
// and its two exports, read back from the files they leave in the working folder.
#include <gtest/gtest.h>

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "results/update_history.h"
#include "shell/frame_window.h"
#include "shell/program_entry.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/workbook_reader.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty string, so callers can use it as a test of whether
// there is content yet.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

struct HistorySeen {
    bool opened = false;
    std::string headline;
    std::vector<std::vector<std::string>> rows;   // the list's three cells a row
    std::vector<std::string> messages;            // timed messages after the exports
    bool openAfterExports = false;
};
// Held at namespace scope because the observer is a plain function and the wait conditions are
// lambdas without captures. The test resets it before it opens the dialog.
HistorySeen seen;

// Plays the user's whole visit to the dialog, from reading the list to closing it. It is entered
// again while still running: the wait after the Excel button ends only when a nested call, for the
// timed message, has added to seen.messages.
void answerUpdateHistory(WindowRef dialog, uint16_t number) {
    constexpr uint16_t timedMessage = 419;
    char text[dialogTextCapacity] = "";
    if (number == timedMessage) {
        std::string shown;
        // The two text items are joined with nothing between them, so any space between their
        // words has to come from the items themselves.
        for (int16_t line : {4, 5}) {
            getDialogItemText(dialog, line, text);
            shown += text;
        }
        seen.messages.push_back(shown);
        return;   // it ends itself
    }
    if (number != updateHistoryDialog) return;
    pumpProgramFor(20);
    seen.opened = true;
    getDialogItemText(dialog, itemHeadline, text);
    seen.headline = text;
    WindowRef list = getDialogItem(dialog, updateHistoryList);
    for (int32_t r = 0; r < getListViewRowCount(list); ++r) {
        std::vector<std::string> cells;
        for (int32_t c = 0; c < 3; ++c) {
            getListViewCell(list, r, c, text, sizeof text);
            cells.push_back(text);
        }
        seen.rows.push_back(cells);
    }
    saveScreenshot(dialog, "update-history");
    pressDialogItem(dialog, updateHistoryTextButton);
    // Existence alone proves nothing here, since the test leaves a 16-byte file of this name
    // beforehand. Only a size above 100 shows that the export has replaced it.
    pumpProgramUntil([] { return std::filesystem::exists("UpdateHistory.txt") && readAll("UpdateHistory.txt").size() > 100; }, 3000);
    pressDialogItem(dialog, updateHistoryExcelButton);
    // The planted workbook already satisfies the first condition, so it is the message that ends
    // this wait.
    pumpProgramUntil([] { return std::filesystem::exists("UpdateHistory.xlsx") && !seen.messages.empty(); }, 5000);
    // Looked up before the closing button is pressed, while finding the list still shows that the
    // exports left the dialog open.
    seen.openAfterExports = getDialogItem(dialog, updateHistoryList) != nullptr;
    pressDialogItem(dialog, itemOk);
}

class UpdateHistoryInView : public testing::Test {
protected:
    std::filesystem::path kept, folder;
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        kept = std::filesystem::current_path();
        folder = std::filesystem::path(testArtifactPath("update-history-folder"));
        // Removes what an earlier run left, so that files found here come from this run.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The exports are looked for by bare name, so the working folder is changed before the
        // program starts and put back only after it has ended.
        std::filesystem::current_path(folder);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        pumpProgramFor(50);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        endStartedProgram();
        std::filesystem::current_path(kept);
    }
};

// The list newest first with the version of each record's format (230 / 100 + 2.83 =
// 5.13, 217 gives 5.00, none four blanks); "Simple Text File" and "Excel File" write the
// same records over any earlier files, the dialog staying open; "Close" ends it.
TEST_F(UpdateHistoryInView, TheListAndBothFilesHoldTheSameRecords) {
    { std::ofstream("UpdateHistory.txt") << "an earlier file\n"; }
    { std::ofstream("UpdateHistory.xlsx") << "not a workbook"; }
    seen = {};
    setModalDialogObserver(answerUpdateHistory);
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Help", "Update History"));
        pumpProgramUntil([] { return seen.opened; }, 3000);
        pumpFor(50);
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text;
    }
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.headline, "Update History");
    EXPECT_TRUE(seen.openAfterExports);
    EXPECT_EQ(seen.messages, std::vector<std::string>{"The Excel file, UpdateHistory.xlsx was saved."});

    const std::vector<UpdateHistoryRecord>& table = updateHistoryTable();
    ASSERT_FALSE(table.empty());
    // The newest record's number serves as the count, and the loop below checks that the numbers
    // fall from it to 1: a count of 3 needs 3, 2, 1.
    const size_t count = (size_t)table.front().number;
    ASSERT_EQ(seen.rows.size(), count);
    auto versionOf = [](int32_t format) -> std::string {
        if (format == 230) return "5.13";
        if (format == 217) return "5.00";
        if (format == 0) return "    ";
        // An empty result means a format this test has no version for. The loop then skips the
        // list comparison for that record, but the file checks still cover it.
        return "";
    };
    bool sawNone = false, sawOld = false;
    for (size_t k = 0; k < count; ++k) {
        const UpdateHistoryRecord& r = table[k];
        EXPECT_EQ(r.number, (int16_t)(count - k)) << "newest first";
        const std::string version = versionOf(r.formatVersion);
        if (version.empty()) continue;
        sawNone = sawNone || r.formatVersion == 0;
        sawOld = sawOld || r.formatVersion == 217;
        EXPECT_EQ(seen.rows[k], (std::vector<std::string>{version, r.date, r.description})) << k;
    }
    // Without this, a table lacking formats 0 and 217 would pass with those two cases never
    // compared.
    EXPECT_TRUE(sawNone && sawOld);

    // The text file: its heading, then a line a record in the columns of its formats.
    const std::string text = readAll("UpdateHistory.txt");
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line)) all.push_back(line);
    // Six heading lines come first, so record k stands at all[6 + k].
    ASSERT_EQ(all.size(), 6 + count) << text;
    EXPECT_EQ(all[1], "      Quadrivel  Update History      ");
    EXPECT_EQ(all[3], "");
    EXPECT_EQ(all[4], "  No.    Version    Date(Y.M.D)      Update Contents");
    EXPECT_EQ(all[5], std::string(6, '-') + "   " + std::string(7, '-') + "   " + std::string(12, '-') + "  " + std::string(93, '-'));
    const WorkbookRead book = readWorkbook((folder / "UpdateHistory.xlsx").string());
    ASSERT_TRUE(book.read) << book.error;
    EXPECT_EQ(book.sheets, std::vector<std::string>{"HISTORY"});
    EXPECT_EQ(book.text("HISTORY", 0, 0), "Quadrivel Update History");
    EXPECT_EQ(book.text("HISTORY", 1, 3), "     Update Contents");
    // Rows count from 0: title in row 0, column headings in row 1, records from row 2. Three
    // records would end at row 4.
    ASSERT_EQ(book.lastRow("HISTORY"), 1 + (int)count);
    for (size_t k = 0; k < count; ++k) {
        const UpdateHistoryRecord& r = table[k];
        const int row = 2 + (int)k;
        // Taken from the list as displayed, so both files are held to what the user saw, whatever
        // the format.
        const std::string version = k < seen.rows.size() ? seen.rows[k][0] : "";
        // "%6d  " "  %5s  " "  %10s  " "  %s": a four-blank version padded to five.
        char expected[400];
        std::snprintf(expected, sizeof expected, "%6d    %5s    %10s    %s", (int)r.number, version.c_str(), r.date, r.description);
        EXPECT_EQ(all[6 + k], expected) << k;
        EXPECT_EQ(book.number("HISTORY", row, 0), r.number) << k;
        EXPECT_EQ(book.text("HISTORY", row, 1), version) << k;
        EXPECT_EQ(book.text("HISTORY", row, 2), r.date) << k;
        EXPECT_EQ(book.text("HISTORY", row, 3), r.description) << k;
    }
    // The last line is record 1. Six columns of number, four spaces and a version padded to five
    // make the 15 characters compared.
    EXPECT_EQ(all.back().substr(0, 15), "     1         ") << "version 0: blanks where the version stands";
}

}  // namespace
