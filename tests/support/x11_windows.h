// Another process's windows on the X display, seen and driven as a window
// manager and a person at the keyboard and mouse would: finding them, reading
// their pixels and screenshots, and input through the X server (XTest). For the
// tests that start the real program (tests/program, run one at a time, since
// XTest moves the display's one pointer and focus).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct X11TopWindow {
    unsigned long id = 0;
    std::string title;
    int width = 0, height = 0;
};

// The first mapped top-level window of the process whose title starts with the
// prefix; id 0 when none.
X11TopWindow findTopWindowByTitle(const std::string& prefix, long processId);
// Waits for such a window; id 0 when none appeared in time.
X11TopWindow waitForTopWindow(const std::string& prefix, long processId, int milliseconds);
// Every mapped window of the process that carries a title.
std::vector<X11TopWindow> findTopWindowsOfProcess(long processId);
// The window's current title ("" when it has none or is gone).
std::string windowTitleOf(unsigned long window);
// One line per mapped top-level window: id, process, size and title (for failure reports).
std::string describeTopWindows();
// Red, green and blue of one pixel of a window (client coordinates); false on failure.
bool readWindowPixel(unsigned long window, int x, int y, uint8_t rgb[3]);
// Client area of the window on the screen, and the screen's size.
bool windowScreenRect(unsigned long window, int* x, int* y, int* width, int* height);
bool displaySize(int* width, int* height);
// The area a window manager leaves to windows (_NET_WORKAREA), else the whole screen.
bool displayWorkArea(int* x, int* y, int* width, int* height);
// Asks the window manager to maximize the window or restore it, as the title bar's
// button does.
bool requestWindowMaximized(unsigned long window, bool maximized);
// Whether the window manager shows the window maximized (_NET_WM_STATE).
bool isWindowMaximized(unsigned long window);
// The window manager's frame about the window (_NET_FRAME_EXTENTS); false when it sets none.
bool windowFrameExtents(unsigned long window, int* left, int* right, int* top, int* bottom);
// Asks the window to close, as a click on its title bar's close button does.
bool requestWindowClose(unsigned long window);
// Destroys the window from outside the program, as another client can.
bool destroyWindowFromOutside(unsigned long window);

// The whole screen, for screenshots of a program's windows together.
unsigned long rootWindow();
// What the window shows, as rows of red, green and blue; empty on failure.
std::vector<uint8_t> readWindowImage(unsigned long window, int* width, int* height);
// Saves what the window shows as build/test-artifacts/<name>.png; returns the
// path, "" on failure.
std::string saveWindowScreenshot(unsigned long window, const char* name);

// Input through the X server. Keys are named as X key symbols with modifiers
// joined by "+": "ctrl+o", "alt+f", "F10", "Escape", "Return", "Down".
bool activateWindow(unsigned long window);
bool pressKeys(const char* keys);
bool typeText(const char* text);
bool clickInWindow(unsigned long window, int x, int y, int button = 1);

// A window manager on the display for as long as this lives: the one already
// running, or openbox started for it.
class WindowManagerSession {
public:
    WindowManagerSession();
    ~WindowManagerSession();
    bool running() const { return running_; }

private:
    long startedProcess_ = -1;
    bool running_ = false;
};
