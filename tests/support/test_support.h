// Helpers shared by the tests: a private settings folder, the window system,
// answered message boxes and pumping the program's queue.
#pragma once

#include <string>
#include <vector>

#include "platform/window_system.h"

// The settings folder of this test process (a fresh temporary folder).
const std::string& testSettingsFolder();
// True when the environment names a display. The test command always names one;
// window tests skip only without any, and fail when the named display cannot be used.
bool isDisplayNamed();
// Opens the window system once; false when the display cannot be reached.
bool ensureWindowSystem();
#define REQUIRE_WINDOW_SYSTEM()                                                            \
    do {                                                                                   \
        if (!isDisplayNamed()) GTEST_SKIP() << "no display";                               \
        ASSERT_TRUE(ensureWindowSystem()) << "the display is set but cannot be used";      \
    } while (0)

// Message boxes shown while one of these lives are recorded and answered.
struct RecordedBox {
    std::string text, title;
    uint32_t flags;
};
class AnsweredMessageBoxes {
public:
    explicit AnsweredMessageBoxes(int32_t answer = answerOk);
    ~AnsweredMessageBoxes();
    const std::vector<RecordedBox>& boxes() const;
    void setAnswer(int32_t answer);
};

// While one lives, the greenhouse edition's "New Project" dialog of the launch is closed
// unanswered, as the user's close box does.
class ClosedStartupProjectDialog {
public:
    ClosedStartupProjectDialog();
    ~ClosedStartupProjectDialog();
};

// Handles waiting messages and window-system events for a while.
void pumpFor(int milliseconds);
// Pumps until the condition holds or the time runs out; returns the condition.
bool pumpUntil(bool (*condition)(), int milliseconds);
// While one lives, a run that does not come back within the time ends the test process
// with a failure naming what hung, instead of leaving it to wait for ever.
class Watchdog {
public:
    Watchdog(int seconds, std::string what);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    struct State;
    State* state;
};
// Folder for images the tests leave behind for people to look at. It is shared by
// every test process: working files belong in testSettingsFolder().
std::string testArtifactPath(const char* name);
// Text of a file, empty when it cannot be read.
std::string readWholeFile(const std::string& path);
// A folder of that name in the test's settings folder, emptied.
std::string freshFolder(const std::string& name);
