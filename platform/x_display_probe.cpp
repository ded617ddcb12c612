// The X display probe; kept apart from the Qt files, whose names Xlib's macros would clash with.
#include "platform/x_display_probe.h"

#include <X11/XKBlib.h>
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

namespace {

// One connection for the lock reads, opened at the first and kept.
struct LockReader {
    Display* display = nullptr;
    bool tried = false;
};

LockReader& lockReader() {
    static LockReader reader;
    return reader;
}

}  // namespace

int readXCapsLockState() {
    LockReader& r = lockReader();
    if (!r.tried) {
        r.tried = true;
        r.display = XOpenDisplay(nullptr);
    }
    if (!r.display) return -1;
    XkbStateRec state;
    if (XkbGetState(r.display, XkbUseCoreKbd, &state) != Success) return -1;
    return (state.locked_mods & LockMask) ? 1 : 0;
}
