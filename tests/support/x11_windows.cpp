// Xlib access to top-level windows of the display, for tests that drive the real program.
#include "tests/support/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <vector>

namespace {

std::string windowTitle(Display* display, Window window) {
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success && data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

void collect(Display* display, Window window, std::vector<Window>* out) {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) {
        out->push_back(children[i]);
        collect(display, children[i], out);
    }
    if (children) XFree(children);
}

long windowProcess(Display* display, Window window) {
    Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success && data) {
        if (count == 1) pid = (long)*reinterpret_cast<unsigned long*>(data);
        XFree(data);
    }
    return pid;
}

}  // namespace

X11TopWindow findTopWindowByTitle(const std::string& prefix, long processId) {
    X11TopWindow found;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return found;
    std::vector<Window> windows;
    collect(display, DefaultRootWindow(display), &windows);
    for (Window w : windows) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, w, &attributes) || attributes.map_state != IsViewable) continue;
        if (windowProcess(display, w) != processId) continue;
        std::string title = windowTitle(display, w);
        if (title.rfind(prefix, 0) == 0 && !title.empty()) {
            found.id = w;
            found.title = title;
            found.width = attributes.width;
            found.height = attributes.height;
            break;
        }
    }
    XCloseDisplay(display);
    return found;
}

std::string describeTopWindows() {
    std::string text;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return "no display";
    std::vector<Window> windows;
    collect(display, DefaultRootWindow(display), &windows);
    for (Window w : windows) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, w, &attributes) || attributes.map_state != IsViewable) continue;
        char line[512];
        snprintf(line, sizeof line, "%lx pid %ld %dx%d '%s'\n", (unsigned long)w, windowProcess(display, w),
                 attributes.width, attributes.height, windowTitle(display, w).c_str());
        text += line;
    }
    XCloseDisplay(display);
    return text;
}

bool readWindowPixel(unsigned long window, int x, int y, uint8_t rgb[3]) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    bool ok = image != nullptr;
    if (ok) {
        unsigned long pixel = XGetPixel(image, 0, 0);
        rgb[0] = (uint8_t)((pixel >> 16) & 255);
        rgb[1] = (uint8_t)((pixel >> 8) & 255);
        rgb[2] = (uint8_t)(pixel & 255);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return ok;
}

bool requestWindowClose(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}
