// The X display probe; kept apart from the Qt files, whose names Xlib's macros would clash with.
#include "platform/x_display_probe.h"

#include <X11/Xlib.h>
#include <unistd.h>

bool canReachXServer() {
    // A display that is still starting gets a few seconds.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) {
            XCloseDisplay(display);
            return true;
        }
        usleep(100 * 1000);
    }
    return false;
}
