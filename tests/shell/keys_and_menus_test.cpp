// Keys and menus in the running frame, driven with simulated keys and clicks:
// Alt and a letter open the menu whose title marks it, F10 selects the bar, a
// shortcut works right after Escape closed a menu, and items show their keys.
#include <gtest/gtest.h>

#include "platform/file_references.h"
#include "platform/input_simulation.h"
#include "platform/keys_and_time.h"
#include "platform/menus.h"
#include "shell/command_dispatch.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "session/view_requests.h"
#include "shell/program_entry.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Dispatched {
    int16_t menuId, position;
    bool operator==(const Dispatched& o) const { return menuId == o.menuId && position == o.position; }
};
std::vector<Dispatched> dispatched;
void recordDispatch(int16_t menuId, int16_t position) { dispatched.push_back({menuId, position}); }

std::string shortcutOf(MenuRef menu, int32_t position) {
    char text[64] = "";
    getMenuEntryShortcutText(menu, position - 1, text, sizeof text);
    return text;
}

class KeysAndMenus : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setenv("QUADRIVEL_VARIANT", "0", 1);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        dispatched.clear();
        menuDispatchObserver = recordDispatch;
        setFileDialogResponder(cancelFileDialog);
        ASSERT_TRUE(activateWindowForInput(mainFrameWindow));
        pumpProgramFor(50);
    }
    void TearDown() override {
        menuDispatchObserver = nullptr;
        setFileDialogResponder(nullptr);
        closeMenusWithEscape();
        if (mainFrameWindow) shutDownProgram();
        unsetenv("QUADRIVEL_VARIANT");
    }
    // Ctrl+O as a keyboard gives it; true when it reached "Open..." of the File menu.
    // Under load the key can take a while to arrive, so wait for it, then a little
    // longer to see that it was dispatched once.
    bool controlOReachesOpen() {
        dispatched.clear();
        simulateKey('O', simulatedControl);
        for (int waited = 0; dispatched.empty() && waited < 5000; waited += 25) pumpProgramFor(25);
        pumpProgramFor(100);
        return dispatched.size() == 1 && dispatched[0] == Dispatched{menuFile, 2};
    }
    AnsweredMessageBoxes notices;
};

TEST_F(KeysAndMenus, AltAndTheMarkedLetterOpenTheMenu) {
    struct Case {
        char letter;
        MenuRef expected;
    } cases[] = {{'F', menuHandles.file}, {'E', menuHandles.edit}, {'S', menuHandles.solve}, {'T', menuHandles.currentPost}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        ASSERT_TRUE(simulateMenuAccess(c.letter));
        EXPECT_TRUE(waitForShownPopup(c.expected));
        if (c.letter == 'F') saveScreenshot(mainFrameWindow, "alt-f-opens-file");
        closeMenusWithEscape();
        simulateKey(vkEscape);
        pumpProgramFor(30);
    }
}

TEST_F(KeysAndMenus, F10SelectsTheBarWithoutOpeningAMenu) {
    ASSERT_EQ(getActiveMenuBarEntry(mainFrameWindow), -1);
    ASSERT_TRUE(simulateKey(vkF10));
    pumpProgramUntil([] { return getActiveMenuBarEntry(mainFrameWindow) == 0; }, 5000);
    EXPECT_EQ(getActiveMenuBarEntry(mainFrameWindow), 0);
    EXPECT_EQ(getShownPopupMenu(), nullptr);
    // From the selected bar, Down opens the first menu; Escape twice leaves it all.
    simulateKey(vkDown);
    EXPECT_TRUE(waitForShownPopup(menuHandles.file));
    simulateKey(vkEscape);
    simulateKey(vkEscape);
    pumpProgramUntil([] { return getActiveMenuBarEntry(mainFrameWindow) == -1; }, 5000);
    EXPECT_EQ(getActiveMenuBarEntry(mainFrameWindow), -1);
    EXPECT_TRUE(controlOReachesOpen());
}

TEST_F(KeysAndMenus, ShortcutsWorkRightAfterEscapeClosesAMenu) {
    ASSERT_TRUE(controlOReachesOpen());
    // A menu opened with the pointer and closed with Escape.
    ASSERT_NE(openMenuByClick(mainFrameWindow, "View"), nullptr);
    simulateKey(vkEscape);
    EXPECT_TRUE(waitForShownPopup(nullptr));
    EXPECT_TRUE(controlOReachesOpen());
    // A menu opened with Alt and its letter and closed with Escape.
    ASSERT_TRUE(simulateMenuAccess('F'));
    ASSERT_TRUE(waitForShownPopup(menuHandles.file));
    simulateKey(vkEscape);
    EXPECT_TRUE(waitForShownPopup(nullptr));
    EXPECT_TRUE(controlOReachesOpen());
}

// Ctrl+O lets go of its keys in the Open dialog, which the frame never hears of: the
// program used to see Ctrl held from then on, and its idle step tracked the member probe
// without rest, a core spun. Neither while the dialog is up nor after a file is opened
// from it does the idle step find work, so the loop waits for events.
struct OpenDialogUser {
    std::string path;
    bool released = false, typed = false, controlHeld = true, idleWork = true;
    int attemptsLeft = 200;
};
OpenDialogUser openDialogUser;
void letGoThenTypeThePath(void*) {
    OpenDialogUser& u = openDialogUser;
    char title[512];
    bool shown = getShownFileDialogTitle(title, sizeof title);
    if (shown && !u.released) {
        u.released = simulateKeyRelease('O', simulatedControl);
    } else if (shown && !u.typed) {
        u.controlHeld = isKeyDown(keyControl);
        u.idleWork = runIdleStep();
        u.typed = simulateTypedText(u.path.c_str());
    } else if (shown) {
        simulateKey(vkReturn);
    } else if (u.typed) {
        return;
    }
    if (--u.attemptsLeft > 0) scheduleSimulatedInput(50, letGoThenTypeThePath, nullptr);
}

TEST_F(KeysAndMenus, KeysLetGoOfInTheOpenDialogLeaveTheIdleLoopWaiting) {
    setFileDialogResponder(nullptr);
    openDialogUser = OpenDialogUser{};
    openDialogUser.path = testSettingsFolder() + "/strip.mtr";
    std::filesystem::copy_file(std::string(QUADRIVEL_TEST_DATA) + "/model-files/strip.mtr", openDialogUser.path,
                               std::filesystem::copy_options::overwrite_existing);
    scheduleSimulatedInput(50, letGoThenTypeThePath, nullptr);
    simulateKeyPress('O', simulatedControl);
    ASSERT_TRUE(pumpProgramUntil([] { return currentViewWindow != nullptr; }, 15000));
    EXPECT_TRUE(openDialogUser.released);
    EXPECT_FALSE(openDialogUser.controlHeld);
    EXPECT_FALSE(openDialogUser.idleWork);
    pumpProgramFor(100);
    EXPECT_FALSE(isKeyDown(keyControl));
    EXPECT_FALSE(isKeyDown('O'));
    EXPECT_FALSE(runIdleStep());
    saveScreenshot(mainFrameWindow, "idle-after-ctrl-o-opened-a-file");
}

TEST_F(KeysAndMenus, ItemsShowTheKeysOfTheAcceleratorTable) {
    struct Case {
        MenuRef menu;
        int32_t position;
        const char* shortcut;
    } cases[] = {
        {menuHandles.file, 1, "Ctrl+N"}, {menuHandles.file, 2, "Ctrl+O"}, {menuHandles.file, 7, "Ctrl+S"},
        {menuHandles.file, 13, "Ctrl+Q"}, {menuHandles.file, 8, ""},      {menuHandles.file, 22, ""},
        {menuHandles.edit, 1, "Ctrl+Z"},  {menuHandles.edit, 2, ""},      {menuHandles.assign, 1, "Ctrl+A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(shortcutOf(c.menu, c.position), c.shortcut);
    }
    // The label stays what the program reads and sets.
    char label[64];
    getMenuEntryText(menuHandles.file, 1, label, sizeof label);
    EXPECT_STREQ(label, "&Open...");
}

}  // namespace
