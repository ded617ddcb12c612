// The Help menu of the running program: the manual, demonstration and support programs
// started from beside the executable, detached, without arguments and in that folder, or
// their notices when they are not there; the about box closed by Enter or Escape.
#include <gtest/gtest.h>

#include "platform/child_processes.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "platform/settings_folder.h"
#include "shell/frame_window.h"
#include "shell/help_menu.h"
#include "shell/program_entry.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// programFolder() must come without a trailing slash and spelled as the shell spells $PWD, since
// the manual test compares the two as strings.
std::string beside(const std::string& name) { return programFolder() + "/" + name; }

// A file that cannot be opened gives an empty string, so a missing report shows as a failed
// comparison in the caller.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class HelpMenu : public testing::Test {
protected:
    void start(const char* variant) {
        createSettingsFolder();
        // Set before startProgram: "0" brings the menu with "About Quadrivel", "2" the
        // distributor's menu.
        setenv("QUADRIVEL_VARIANT", variant, 1);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        ASSERT_TRUE(activateWindowForInput(mainFrameWindow));
        pumpProgramFor(50);
    }
    // The stand-in programs lie beside the one test executable: the tests of this suite,
    // run as parallel processes, take turns at that folder.
    int folderLock = -1;
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        folderLock = open(beside(".help-menu-lock").c_str(), O_CREAT | O_RDWR, 0644);
        // Blocks until no other test process holds the lock. With a descriptor of -1 the test runs
        // without waiting.
        if (folderLock >= 0) flock(folderLock, LOCK_EX);
        // Only after the lock is taken, or it would delete the files of a test still running. A
        // leftover "help" would make the manual look installed.
        removeHelpers();
    }
    // The program ends first, then the files go, and the lock is given up last, so the next
    // process finds the folder already cleared.
    void TearDown() override {
        setModalDialogObserver(nullptr);
        endStartedProgram();
        removeHelpers();
        if (folderLock >= 0) close(folderLock);
    }
    // Removing a file that does not exist is no error, so this serves before and after a test,
    // whichever files it made.
    static void removeHelpers() {
        for (const char* name : {"help", "help.started", "help.release", "help.ended", "ScreenDemo", "ConnectNorvik"})
            std::filesystem::remove(beside(name));
    }
    // The notices a menu item gives.
    static std::vector<std::string> noticesOf(const char* menu, const char* item) {
        // Must exist before the click and through the pumping, because it both answers the boxes
        // and records their texts.
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, menu, item)) << item;
        // The condition is never true, so this pumps for the full 150 and gives a notice time to
        // appear. An empty result means none came in that time.
        pumpProgramUntil([] { return false; }, 150);
        std::vector<std::string> texts;
        for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
        return texts;
    }
};

TEST_F(HelpMenu, OnlineManualStartsTheProgramBesideTheExecutableAndGoesOn) {
    start("0");
    // The stand-in manual reports how it was started and waits to be let go.
    std::ofstream(beside("help")) << "#!/bin/sh\n"
                                     "printf '%s\\n' \"$#\" \"$PWD\" > help.tmp && mv help.tmp help.started\n"
                                     "n=0; while [ ! -e help.release ] && [ $n -lt 1500 ]; do sleep 0.02; n=$((n+1)); done\n"
                                     "touch help.ended\n";
    // The unnamed stream has closed the script by now; the execute bits make it startable. It
    // writes help.tmp and renames it, so help.started is never seen half written. Its wait ends
    // after 1500 sleeps of 0.02 s, about 30 s, even if the test never releases it.
    chmod(beside("help").c_str(), 0755);
    EXPECT_EQ(noticesOf("Help", "Online Manual"), std::vector<std::string>{});
    // The script uses relative names, so its report turns up here only if it was started in the
    // program's folder.
    ASSERT_TRUE(pumpProgramUntil([] { return std::filesystem::exists(beside("help.started")); }, 10000));
    // The first line is the argument count, the second the working folder.
    EXPECT_EQ(readAll(beside("help.started")), "0\n" + programFolder() + "\n");
    // The program answers its menus while the manual runs.
    EXPECT_FALSE(std::filesystem::exists(beside("help.ended")));
    EXPECT_EQ(noticesOf("Help", "Screen Demo"), std::vector<std::string>{"Screen demo is not installed."});
    // Opening the stream creates the file, and its existence is all the script looks for.
    std::ofstream(beside("help.release")) << "";
    // Waiting for the end keeps the script from creating help.ended after TearDown has removed the
    // files.
    EXPECT_TRUE(pumpProgramUntil([] { return std::filesystem::exists(beside("help.ended")); }, 10000));
}

TEST_F(HelpMenu, MissingProgramsGiveTheirNotices) {
    start("0");
    EXPECT_EQ(noticesOf("Help", "Online Manual"), std::vector<std::string>{"Online manual is not installed."});
    EXPECT_EQ(noticesOf("Help", "Screen Demo"), std::vector<std::string>{"Screen demo is not installed."});
    // A file of that name that cannot run is not installed either.
    std::ofstream(beside("ScreenDemo")) << "#!/bin/sh\n";
    // Set explicitly so that the missing execute bit does not depend on the umask.
    chmod(beside("ScreenDemo").c_str(), 0644);
    EXPECT_EQ(noticesOf("Help", "Screen Demo"), std::vector<std::string>{"Screen demo is not installed."});
}

TEST_F(HelpMenu, TheDistributorsHelpMenuGivesItsNotices) {
    start("2");
    struct Case {
        const char* item;
        const char* notice;
    } cases[] = {
        {"Norvik Home Page", "ConnectNorvik.exe cannot be found."},
        {"Online Manual (Quadrivel)", "Online manual is not installed."},
        {"Screen Demo", "Screen demo is not installed."},
        {"Online Manual (Pellund)", "The help file is not installed."},
        {"About Pellund", "PellundSetting.dll cannot be found."},
        {"Internet Support", "PellundSetting.dll cannot be found."},
    };
    // The expected list has one element, so a second notice for an item fails too.
    for (const Case& c : cases) EXPECT_EQ(noticesOf("Help", c.item), std::vector<std::string>{c.notice}) << c.item;
}

// Filled by the dialog observer and read by the test. The count tells a box that opened twice from
// one that opened once.
struct AboutSeen {
    int opened = 0;
    uint16_t number = 0;
    WindowRef dialog = nullptr;
} aboutSeen;
// A global because the observer's parameters carry only the dialog and its number.
uint16_t aboutKey = 0;

// Records the dialog before pumping, so the test can check later that this very window is gone,
// then sends the key under test.
void closeAboutByKey(WindowRef dialog, uint16_t number) {
    ++aboutSeen.opened;
    aboutSeen.number = number;
    aboutSeen.dialog = dialog;
    pumpFor(50);
    if (aboutSeen.opened == 1) saveScreenshot(dialog, "about-box");
    simulateKeyIn(dialog, aboutKey);
}

TEST_F(HelpMenu, EnterAndEscapeCloseTheAboutBox) {
    start("0");
    for (uint16_t key : {(uint16_t)vkReturn, (uint16_t)vkEscape}) {
        SCOPED_TRACE(key);
        // Reset on each pass, so the count of 1 expected below holds for Escape as well as for
        // Enter.
        aboutSeen = AboutSeen{};
        aboutKey = key;
        setModalDialogObserver(closeAboutByKey);
        EXPECT_EQ(noticesOf("Help", "About Quadrivel"), std::vector<std::string>{});
        // The key may take effect after noticesOf has returned, so wait until a box was seen and
        // its window no longer exists.
        pumpProgramUntil([] { return aboutSeen.opened > 0 && !isWindow(aboutSeen.dialog); }, 3000);
        setModalDialogObserver(nullptr);
        EXPECT_EQ(aboutSeen.opened, 1);
        EXPECT_EQ(aboutSeen.number, standardAboutBoxTemplate);
        EXPECT_EQ(aboutBitmapId, standardAboutBitmap);
        EXPECT_FALSE(isWindow(aboutSeen.dialog));
    }
}

}  // namespace
