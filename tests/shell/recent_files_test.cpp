// The recent-file list: its file read back at the byte layout it is written in, damaged
// files refused with a log line, 30 entries newest first; from the running frame the
// Recent File Management dialog of the Help menu and an entry whose file is gone.
#include <gtest/gtest.h>

#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "platform/settings_folder.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "shell/recent_files.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Tests the recent-file list first by direct calls and then through the menus and dialogs of a
// started program. listImage builds the file's bytes without the program's own writer, so it
// serves both as input, through writeList, and as the expected value for fileBytes. listedPaths
// gives the list held in memory, which the tests compare separately from the file. The frame tests
// inherit the same folder and clean-up, and put their list file in place before the program
// starts. Their modal dialogs are answered by scripts that must be set before the click that opens
// the dialog.
std::string listPath() { return settingsFilePath("RecentFileList"); }

// Binary mode keeps the bytes as stored, so the result can be compared with listImage. A file that
// cannot be opened gives an empty string.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the low byte first whatever the byte order of the machine: 31 in two bytes becomes 1f 00.
// At most 4 bytes may be asked for, since a larger shift would exceed the width of value.
void little(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; i++) out.push_back((char)((value >> (8 * i)) & 0xff));
}

// A list file as the layout has it: signature, version, count, lengths, paths.
std::string listImage(const std::vector<std::string>& paths, uint32_t signature = 0x51445646u, uint16_t version = 1) {
    std::string out;
    little(out, signature, 4);
    little(out, version, 2);
    little(out, (uint32_t)paths.size(), 2);
    for (const std::string& p : paths) little(out, (uint32_t)p.size(), 2);
    for (const std::string& p : paths) out += p;
    return out;
}

std::vector<std::string> listedPaths() {
    std::vector<std::string> paths;
    // Entries are numbered from 1, not 0. The strings are copies, so a later change of the list
    // does not alter a result already taken.
    for (int16_t k = 1; k <= recentFileCount(); k++) paths.push_back(recentFilePath(k));
    return paths;
}

class RecentFiles : public testing::Test {
protected:
    void SetUp() override {
        createSettingsFolder();
        folder = testSettingsFolder() + "/recent";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The list lives in the process and outlasts a single test, so it is emptied here as well
        // as in TearDown.
        clearRecentFileList();
    }
    void TearDown() override {
        std::filesystem::remove(listPath());
        clearRecentFileList();
    }
    // The file has to exist because reading the list drops entries whose files are missing; its
    // content does not matter to the tests that use it.
    std::string touch(const std::string& name) {
        std::string path = folder + "/" + name;
        std::ofstream(path) << "x";
        return path;
    }
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // a following readRecentFileList.
    void writeList(const std::string& bytes) { std::ofstream(listPath(), std::ios::binary) << bytes; }
    std::string folder;
};

TEST_F(RecentFiles, TheListKeepsThirtyNewestFirstInTheFileLayout) {
    std::vector<std::string> made;
    // 31 files are one more than the list holds: made[0] falls out, leaving made[30] down to
    // made[1].
    for (int i = 0; i < 31; i++) {
        made.push_back(touch("model" + std::to_string(i) + ".mtr"));
        addRecentFile(made.back().c_str());
    }
    ASSERT_EQ(recentFileCount(), 30);
    EXPECT_EQ(listedPaths().front(), made[30]);
    EXPECT_EQ(listedPaths().back(), made[1]);   // the oldest went
    // Opening one already listed moves it to the top, the others keep their order.
    addRecentFile(made[10].c_str());
    // The expected order is 10, 30 to 11, then 9 to 1: still 30 entries, as the moved one is not
    // listed twice.
    std::vector<std::string> expected = {made[10]};
    for (int i = 30; i >= 1; i--)
        if (i != 10) expected.push_back(made[i]);
    EXPECT_EQ(listedPaths(), expected);
    // No write was asked for here, so this also shows that addRecentFile itself brings the file up
    // to date.
    EXPECT_EQ(fileBytes(listPath()), listImage(expected));

    // Clearing empties the list in memory and leaves the file, so the entries compared next can
    // only come from reading it back.
    clearRecentFileList();
    readRecentFileList();
    EXPECT_EQ(listedPaths(), expected);
}

TEST_F(RecentFiles, EntriesWhoseFilesAreGoneAreDroppedInOrder) {
    // The four names differ in length, so a path paired with a neighbour's length after the
    // removal would change the bytes compared below.
    std::vector<std::string> paths = {touch("a.mtr"), touch("bb.mtr"), touch("ccc.mtr"), touch("dddd.mtr")};
    writeList(listImage(paths));
    std::filesystem::remove(paths[2]);
    readRecentFileList();
    EXPECT_EQ(listedPaths(), (std::vector<std::string>{paths[0], paths[1], paths[3]}));
    writeRecentFileList();
    EXPECT_EQ(fileBytes(listPath()), listImage({paths[0], paths[1], paths[3]}));
}

TEST_F(RecentFiles, ADamagedListFileGivesAnEmptyListAndALogLine) {
    std::string a = touch("a.mtr"), b = touch("b.mtr");
    std::string good = listImage({a, b});
    std::string zeroLength = good;
    zeroLength[10] = zeroLength[11] = 0;   // the second length
    std::string tooMany = good;
    // Offset 6 is the low byte of the count, which becomes 31 instead of 2: above the limit of 30
    // and more than the file contains.
    tooMany[6] = 31;
    struct Case {
        const char* what;
        std::string bytes;
        const char* log;
    } cases[] = {
        {"signature", listImage({a}, 0x12345678u), "Password does not match.\n"},
        {"version", listImage({a}, 0x51445646u, 2),
         "The version of recently saved file list does not match the version number of the last setting.\n"},
        {"count past the list", tooMany, "The recently saved file list is damaged.\n"},
        {"length below 1", zeroLength, "The recently saved file list is damaged.\n"},
        {"truncated path", good.substr(0, good.size() - 3), "The recently saved file list is damaged.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from one entry shows that a refused file empties the list rather than leaving
        // the old one. The add also writes the list file, so the damaged bytes must be written
        // after it, and the recorder is made last to catch only the messages of the read.
        addRecentFile(a.c_str());
        writeList(c.bytes);
        ReportRecorder recorder;
        readRecentFileList();
        EXPECT_EQ(recentFileCount(), 0);
        EXPECT_EQ(recorder.logText(), c.log);
    }
}

// From the running frame.
std::function<void(WindowRef)> managementScript, questionScript;
void runScripts(WindowRef dialog, uint16_t number) {
    if (number == recentFileManagementTemplate && managementScript) managementScript(dialog);
    else if (number == 383 && questionScript) questionScript(dialog);
}

void press(WindowRef dialog, int16_t item) { EXPECT_TRUE(pressDialogItem(dialog, item)) << "item " << item; }

// Chooses the row as a user does with the keyboard: the list takes the focus, Home and
// Down move the caret.
void chooseRow(WindowRef dialog, int row) {
    focusDialogItem(dialog, 3);
    simulateKey(vkHome);
    pumpProgramFor(20);
    for (int i = 0; i < row; i++) {
        simulateKey(vkDown);
        pumpProgramFor(20);
    }
    pumpProgramFor(40);
}

class RecentFilesInFrame : public RecentFiles {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        RecentFiles::SetUp();
        for (const char* name : {"first.mtr", "second.mtr", "third.mtr"}) {
            std::string path = folder + "/" + name;
            std::filesystem::copy_file(std::string(QUADRIVEL_TEST_DATA) + "/model-files/strip.mtr", path);
            // Inserting at the front turns the order of creation into newest first, the order the
            // list file needs.
            paths.insert(paths.begin(), path);
        }
        // The program reads the list while starting, so the file must be complete before
        // startProgram; the comparison below confirms it was taken over.
        writeList(listImage(paths));
        setenv("QUADRIVEL_VARIANT", "0", 1);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        ASSERT_TRUE(activateWindowForInput(mainFrameWindow));
        ASSERT_EQ(listedPaths(), paths);
        setModalDialogObserver(runScripts);
        pumpProgramFor(50);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        // Scripts may hold references to locals of a finished test, so they are dropped once the
        // observer is gone.
        managementScript = questionScript = nullptr;
        endStartedProgram();
        RecentFiles::TearDown();
    }
    void manage(std::function<void(WindowRef)> script) {
        // The script runs while the modal dialog is open, inside the menu choice or the pumping
        // after it, so it cannot be set afterwards.
        managementScript = script;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Help", "Recent File Management"));
        pumpProgramFor(100);
        managementScript = nullptr;
    }
    std::vector<std::string> paths;   // newest first: third, second, first
};

TEST_F(RecentFilesInFrame, DeletingInTheDialogReachesTheFileOnlyThroughOk) {
    std::string before = fileBytes(listPath());
    manage([](WindowRef d) {
        press(d, 4);   // nothing chosen yet: nothing happens
        EXPECT_EQ(getControlStringCount(getDialogItem(d, 3)), 3);
        chooseRow(d, 1);
        press(d, 4);
        EXPECT_EQ(getControlStringCount(getDialogItem(d, 3)), 2);
        press(d, itemCancel);
    });
    EXPECT_EQ(listedPaths(), paths);
    EXPECT_EQ(fileBytes(listPath()), before);

    manage([](WindowRef d) {
        chooseRow(d, 1);
        press(d, 4);
        saveScreenshot(d, "recent-file-management");
        press(d, itemOk);
    });
    // Row 1 was the middle entry, so third and first remain in that order.
    std::vector<std::string> shortened = {paths[0], paths[2]};
    EXPECT_EQ(listedPaths(), shortened);
    EXPECT_EQ(fileBytes(listPath()), listImage(shortened));
    MenuRef recent = menuHandleById(menuRecentFiles);
    ASSERT_EQ(getMenuEntryCount(recent), 2);
}

TEST_F(RecentFilesInFrame, OpenItemOpensTheEntryWithoutReorderingTheList) {
    manage([](WindowRef d) {
        // Row 2 is the oldest entry, first.mtr. If opening it counted as a recent use, the order
        // would become first, third, second.
        chooseRow(d, 2);
        press(d, 5);
    });
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_GT(modelTables.nodeCount, 0);
    EXPECT_EQ(listedPaths(), paths);   // the list is locked while the dialog is open
}

TEST_F(RecentFilesInFrame, AnEntryWhoseFileIsGoneIsOfferedForRemoval) {
    // Removed only after the program has started; a file missing earlier would have been dropped
    // when the list was read, and the menu would not show it.
    std::filesystem::remove(paths[0]);
    std::string text;
    questionScript = [&text](WindowRef d) {
        char line[dialogTextCapacity];
        getDialogItemText(d, 3, line);
        text = line;
        press(d, itemOk);   // keep it
    };
    ASSERT_NE(openMenuByClick(mainFrameWindow, "File"), nullptr);
    ASSERT_TRUE(clickMenuItem(menuUnderBarEntry(mainFrameWindow, "File"), "Open Recent"));
    ASSERT_TRUE(waitForShownPopup(menuHandleById(menuRecentFiles)));
    ASSERT_TRUE(clickMenuItem(menuHandleById(menuRecentFiles), "third"));
    pumpProgramFor(200);
    EXPECT_EQ(text, "File opening error. File third not found!");
    EXPECT_EQ(recentFileCount(), 3);

    // The same entry is chosen again, which works only because the first answer kept it. This time
    // the list, its file and the menu must all lose it.
    questionScript = [](WindowRef d) { press(d, 2); };   // "Delete the file name from the list."
    ASSERT_NE(openMenuByClick(mainFrameWindow, "File"), nullptr);
    ASSERT_TRUE(clickMenuItem(menuUnderBarEntry(mainFrameWindow, "File"), "Open Recent"));
    ASSERT_TRUE(waitForShownPopup(menuHandleById(menuRecentFiles)));
    ASSERT_TRUE(clickMenuItem(menuHandleById(menuRecentFiles), "third"));
    pumpProgramFor(200);
    EXPECT_EQ(listedPaths(), (std::vector<std::string>{paths[1], paths[2]}));
    EXPECT_EQ(fileBytes(listPath()), listImage({paths[1], paths[2]}));
    EXPECT_EQ(getMenuEntryCount(menuHandleById(menuRecentFiles)), 2);
    EXPECT_NE(mainFrameWindow, nullptr);
}

TEST_F(RecentFilesInFrame, AnUnreadableEntryIsReportedAndTheProgramRunsOn) {
    // The file still exists but holds no model, so this takes the path of a failed read instead of
    // the question about a missing file.
    std::ofstream(paths[0], std::ios::trunc) << "not a model";
    MessageBoxClick ok("OK");
    ASSERT_NE(openMenuByClick(mainFrameWindow, "File"), nullptr);
    ASSERT_TRUE(clickMenuItem(menuUnderBarEntry(mainFrameWindow, "File"), "Open Recent"));
    ASSERT_TRUE(waitForShownPopup(menuHandleById(menuRecentFiles)));
    ASSERT_TRUE(clickMenuItem(menuHandleById(menuRecentFiles), "third"));
    // The condition is never true, so the program runs for the whole interval, leaving time for
    // the message box to appear and be answered.
    pumpProgramUntil([] { return false; }, 400);
    EXPECT_TRUE(ok.answered());
    EXPECT_FALSE(ok.text().empty());
    EXPECT_NE(mainFrameWindow, nullptr);
    EXPECT_EQ(currentViewWindow, nullptr);
    EXPECT_EQ(recentFileCount(), 3);
}

}  // namespace
