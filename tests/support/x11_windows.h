// Looking at another process's windows on the X display, as a window manager would.
#pragma once

#include <cstdint>
#include <string>

struct X11TopWindow {
    unsigned long id = 0;
    std::string title;
    int width = 0, height = 0;
};

// The first mapped top-level window of the process whose title starts with the
// prefix; id 0 when none.
X11TopWindow findTopWindowByTitle(const std::string& prefix, long processId);
// One line per mapped top-level window: id, process, size and title (for failure reports).
std::string describeTopWindows();
// Red, green and blue of one pixel of a window (client coordinates); false on failure.
bool readWindowPixel(unsigned long window, int x, int y, uint8_t rgb[3]);
// Asks the window to close, as a click on its title bar's close button does.
bool requestWindowClose(unsigned long window);
