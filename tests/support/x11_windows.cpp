// Xlib and XTest access to the windows of the display, for tests that drive the real program.
#include "tests/support/x11_windows.h"

#include "platform/window_system.h"
#include "tests/support/test_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Looks at and drives the windows of the X display as a separate client. The functions open a
// short-lived Connection of their own, directly or through one another, and pass windows about as
// plain ids, so a window may vanish between two calls and the later one then has to cope. Requests
// to the window manager or to a window go out as client messages, whose sending says nothing of
// their effect. Keys and clicks go through XTest to whatever has the focus or lies under the
// pointer, so activateWindow belongs before pressKeys and typeText.
extern char** environ;

namespace {

// Errors of requests on windows that vanished meanwhile are expected here.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// One connection for a whole call; closed at the end of the scope. Windows of other
// programs come and go while they are looked at: an error about one of them is no
// reason to end the test process, as Xlib's own handler would.
struct Connection {
    // Null when the display could not be opened; users of a Connection test this before their
    // first request.
    Display* display = nullptr;
    Connection() {
        // Xlib keeps one error handler for the whole process, so this one stays in force after the
        // connection is closed. With it, a request on a vanished window comes back as a failed
        // call instead of ending the process.
        XSetErrorHandler(ignoreErrors);
        display = XOpenDisplay(nullptr);
    }
    ~Connection() {
        if (display) XCloseDisplay(display);
    }
};

void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Prefers the UTF-8 title of _NET_WM_NAME and falls back on the older WM_NAME, which XFetchName
// reads. The length 1024 counts 32-bit units, so up to 4096 bytes of title are read.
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

// Adds all descendants of the window, each parent ahead of its own children; the window itself is
// not added. The whole tree is needed because a window manager puts a program's windows inside
// frames of its own, below the root's direct children. A window that vanishes during the walk just
// adds nothing more.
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

// Takes a property of whatever type, which lets it read both the process number, a cardinal, and
// the window manager's check window, a window id.
long cardinalProperty(Display* display, Window window, const char* name, long fallback) {
    Atom atom = XInternAtom(display, name, False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long value = fallback;
    if (XGetWindowProperty(display, window, atom, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success && data) {
        // Xlib hands out 32-bit items as unsigned longs, which are 8 bytes wide on 64-bit Linux,
        // so the data must be read as that type and not as uint32_t.
        if (count == 1) value = (long)*reinterpret_cast<unsigned long*>(data);
        XFree(data);
    }
    return value;
}

long windowProcess(Display* display, Window window) { return cardinalProperty(display, window, "_NET_WM_PID", -1); }

std::vector<X11TopWindow> windowsOf(Display* display, long processId) {
    std::vector<X11TopWindow> found;
    std::vector<Window> windows;
    collect(display, DefaultRootWindow(display), &windows);
    for (Window w : windows) {
        XWindowAttributes attributes;
        // IsViewable asks that the ancestors be mapped as well, so a window inside a hidden frame
        // is left out.
        if (!XGetWindowAttributes(display, w, &attributes) || attributes.map_state != IsViewable) continue;
        // A window that does not state its process reads as -1 and is passed over.
        if (windowProcess(display, w) != processId) continue;
        std::string title = windowTitle(display, w);
        if (title.empty()) continue;
        found.push_back(X11TopWindow{w, title, attributes.width, attributes.height});
    }
    return found;
}

// The window manager's check window, 0 when none runs.
Window windowManagerCheck(Display* display) {
    Window root = DefaultRootWindow(display);
    long check = cardinalProperty(display, root, "_NET_SUPPORTING_WM_CHECK", 0);
    // The root's property can outlive a window manager that was killed, so the window it names
    // must also still exist for one to count as running.
    if (!check) return 0;
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, (Window)check, &attributes) ? (Window)check : 0;
}

// Climbs from the focused window towards the root, because toolkits often give the focus to a
// child of the window asked about. The focus can also be none (0) or PointerRoot, which are not
// windows to climb from.
bool hasFocusWithin(Display* display, Window window) {
    Window focus;
    int revert;
    XGetInputFocus(display, &focus, &revert);
    for (Window w = focus; w && w != PointerRoot; ) {
        if (w == window) return true;
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, w, &root, &parent, &children, &count)) return false;
        // The children are of no interest here, but Xlib allocates the list all the same.
        if (children) XFree(children);
        if (parent == root) return false;
        w = parent;
    }
    return false;
}

KeyCode keyCodeOf(Display* display, const std::string& name) {
    KeySym symbol = XStringToKeysym(name.c_str());
    // For printable Latin-1 characters the key symbol has the character's own code, so a comma,
    // which Xlib knows only by the name "comma", is found as 0x2c. The result is 0 when the
    // keyboard has no such key.
    if (symbol == NoSymbol && name.size() == 1) symbol = (KeySym)(unsigned char)name[0];
    return symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
}

std::string lower(std::string s) {
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

}  // namespace

X11TopWindow findTopWindowByTitle(const std::string& prefix, long processId) {
    Connection c;
    if (!c.display) return {};
    // An empty prefix matches the first titled window of the process.
    for (const X11TopWindow& w : windowsOf(c.display, processId))
        if (w.title.rfind(prefix, 0) == 0) return w;
    return {};
}

// Looks about every 50 ms, over a new connection each time. With a time of 0 it returns id 0
// without having looked at all.
X11TopWindow waitForTopWindow(const std::string& prefix, long processId, int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    X11TopWindow window;
    while (std::chrono::steady_clock::now() < end) {
        window = findTopWindowByTitle(prefix, processId);
        if (window.id) break;
        pause(50);
    }
    return window;
}

std::vector<X11TopWindow> findTopWindowsOfProcess(long processId) {
    Connection c;
    return c.display ? windowsOf(c.display, processId) : std::vector<X11TopWindow>{};
}

std::string windowTitleOf(unsigned long window) {
    Connection c;
    if (!c.display) return "";
    std::string title = windowTitle(c.display, window);
    XSync(c.display, False);
    return title;
}

// Unlike windowsOf, this keeps windows without a title or a process number, so a failure report
// shows those a search had passed over.
std::string describeTopWindows() {
    Connection c;
    if (!c.display) return "no display";
    std::string text;
    std::vector<Window> windows;
    collect(c.display, DefaultRootWindow(c.display), &windows);
    for (Window w : windows) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(c.display, w, &attributes) || attributes.map_state != IsViewable) continue;
        char line[512];
        snprintf(line, sizeof line, "%lx pid %ld %dx%d '%s'\n", (unsigned long)w, windowProcess(c.display, w),
                 attributes.width, attributes.height, windowTitle(c.display, w).c_str());
        text += line;
    }
    return text;
}

bool readWindowPixel(unsigned long window, int x, int y, uint8_t rgb[3]) {
    Connection c;
    if (!c.display) return false;
    XImage* image = XGetImage(c.display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    unsigned long pixel = XGetPixel(image, 0, 0);
    // Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, the usual layout of a
    // 24-bit visual: 0x336699 gives 51, 102, 153.
    rgb[0] = (uint8_t)((pixel >> 16) & 255);
    rgb[1] = (uint8_t)((pixel >> 8) & 255);
    rgb[2] = (uint8_t)(pixel & 255);
    XDestroyImage(image);
    return true;
}

bool windowScreenRect(unsigned long window, int* x, int* y, int* width, int* height) {
    Connection c;
    if (!c.display) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(c.display, window, &attributes)) return false;
    Window child;
    // The window's attributes give its position relative to its parent, which may be a frame, so
    // its origin is translated to the root to get screen coordinates.
    XTranslateCoordinates(c.display, window, DefaultRootWindow(c.display), 0, 0, x, y, &child);
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

bool displaySize(int* width, int* height) {
    Connection c;
    if (!c.display) return false;
    *width = DisplayWidth(c.display, DefaultScreen(c.display));
    *height = DisplayHeight(c.display, DefaultScreen(c.display));
    return true;
}

bool displayWorkArea(int* x, int* y, int* width, int* height) {
    Connection c;
    if (!c.display) return false;
    *x = *y = 0;
    *width = DisplayWidth(c.display, DefaultScreen(c.display));
    *height = DisplayHeight(c.display, DefaultScreen(c.display));
    Atom atom = XInternAtom(c.display, "_NET_WORKAREA", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(c.display, DefaultRootWindow(c.display), atom, 0, 4, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success && data) {
        // The property holds four numbers for each desktop; the first four, those of the first
        // desktop, are taken. With fewer, the whole screen set above stands.
        if (count >= 4) {
            auto* v = reinterpret_cast<unsigned long*>(data);
            *x = (int)v[0], *y = (int)v[1], *width = (int)v[2], *height = (int)v[3];
        }
        XFree(data);
    }
    return true;
}

bool requestWindowMaximized(unsigned long window, bool maximized) {
    Connection c;
    if (!c.display) return false;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(c.display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = maximized ? 1 : 0;   // add or remove
    event.xclient.data.l[1] = (long)XInternAtom(c.display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    event.xclient.data.l[2] = (long)XInternAtom(c.display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    event.xclient.data.l[3] = 1;   // a normal application's request
    // Sent to the root with the substructure masks, which is how the message reaches the window
    // manager. True means only that it was sent; isWindowMaximized tells later whether it was
    // obeyed.
    bool sent = XSendEvent(c.display, DefaultRootWindow(c.display), False,
                           SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
    XFlush(c.display);
    return sent;
}

// The window's 32-bit property as a list; empty when it has none.
static std::vector<unsigned long> cardinalOrAtomList(Display* display, unsigned long window, const char* name,
                                                      Atom kind) {
    // Reads at most 64 items. A property of another type than `kind` gives no items, and so an
    // empty list.
    std::vector<unsigned long> values;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, kind, &type, &format,
                           &count, &after, &data) == Success && data) {
        auto* v = reinterpret_cast<unsigned long*>(data);
        values.assign(v, v + count);
        XFree(data);
    }
    return values;
}

bool isWindowMaximized(unsigned long window) {
    Connection c;
    if (!c.display) return false;
    Atom vertical = XInternAtom(c.display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    for (unsigned long atom : cardinalOrAtomList(c.display, window, "_NET_WM_STATE", XA_ATOM))
        if (atom == vertical) return true;
    return false;
}

bool windowFrameExtents(unsigned long window, int* left, int* right, int* top, int* bottom) {
    Connection c;
    if (!c.display) return false;
    std::vector<unsigned long> v = cardinalOrAtomList(c.display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (v.size() < 4) return false;
    *left = (int)v[0], *right = (int)v[1], *top = (int)v[2], *bottom = (int)v[3];
    return true;
}

bool requestWindowClose(unsigned long window) {
    Connection c;
    if (!c.display) return false;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(c.display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(c.display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the message goes to the client that created the window, which may still
    // ask its user something or stay open; true says only that it was sent.
    bool sent = XSendEvent(c.display, window, False, NoEventMask, &event) != 0;
    XFlush(c.display);
    return sent;
}

bool destroyWindowFromOutside(unsigned long window) {
    Connection c;
    if (!c.display) return false;
    XDestroyWindow(c.display, window);
    // Waits until the server has handled the request, so the window is gone on return. Because
    // errors are swallowed, a window that was already gone gives true as well.
    XSync(c.display, False);
    return true;
}

// The sizes stay 0 unless the pixels were read, so a caller can tell failure by them or by the
// empty result.
std::vector<uint8_t> readWindowImage(unsigned long window, int* width, int* height) {
    std::vector<uint8_t> rgb;
    *width = *height = 0;
    Connection c;
    if (!c.display) return rgb;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(c.display, window, &attributes)) return rgb;
    XImage* image = XGetImage(c.display, window, 0, 0, (unsigned)attributes.width, (unsigned)attributes.height,
                              AllPlanes, ZPixmap);
    if (!image) return rgb;
    rgb.resize((size_t)attributes.width * (size_t)attributes.height * 3);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            // Three bytes a pixel and no padding between rows: in a window 100 wide, the pixel at
            // x 2, y 1 starts at byte (1 * 100 + 2) * 3 = 306.
            uint8_t* p = &rgb[((size_t)y * (size_t)attributes.width + (size_t)x) * 3];
            p[0] = (uint8_t)((pixel >> 16) & 255);
            p[1] = (uint8_t)((pixel >> 8) & 255);
            p[2] = (uint8_t)(pixel & 255);
        }
    XDestroyImage(image);
    *width = attributes.width;
    *height = attributes.height;
    return rgb;
}

unsigned long rootWindow() {
    Connection c;
    return c.display ? DefaultRootWindow(c.display) : 0;
}

std::string saveWindowScreenshot(unsigned long window, const char* name) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb = readWindowImage(window, &width, &height);
    if (rgb.empty()) return "";
    std::string path = testArtifactPath((std::string(name) + ".png").c_str());
    return saveRgbImageAsPng(rgb.data(), width, height, path.c_str()) ? path : "";
}

bool activateWindow(unsigned long window) {
    Connection c;
    if (!c.display) return false;
    Window root = DefaultRootWindow(c.display);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(c.display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;   // asked for by a pager: the window manager obeys
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(c.display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(c.display);
    // The window manager acts in its own time, so the focus is awaited, for 100 looks 20 ms apart,
    // about two seconds. Keys sent before that could land in another window.
    for (int i = 0; i < 100; ++i) {
        if (hasFocusWithin(c.display, window)) return true;
        pause(20);
    }
    return false;
}

bool pressKeys(const char* keys) {
    Connection c;
    if (!c.display || !keys) return false;
    // All names are turned into key codes before the first key goes down, so an unknown or empty
    // name returns false with nothing left pressed.
    std::vector<KeyCode> codes;
    std::string text = keys;
    size_t start = 0;
    while (start <= text.size()) {
        size_t plus = text.find('+', start);
        std::string part = text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        // Lower case serves only to recognise the modifiers; the part itself keeps its case, since
        // key symbol names such as "Return" depend on it.
        std::string name = lower(part);
        if (name == "ctrl") part = "Control_L";
        else if (name == "alt") part = "Alt_L";
        else if (name == "shift") part = "Shift_L";
        KeyCode code = keyCodeOf(c.display, part);
        if (!code) return false;
        codes.push_back(code);
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    // Pressed in the order written and released in reverse: "ctrl+o" sends Control_L down, o down,
    // o up, Control_L up, so the modifier is held for the whole of the key's press.
    for (KeyCode code : codes) XTestFakeKeyEvent(c.display, code, True, CurrentTime);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) XTestFakeKeyEvent(c.display, *it, False, CurrentTime);
    XSync(c.display, False);
    return true;
}

bool typeText(const char* text) {
    if (!text) return false;
    // A key code names a key and not the character it gives, so capitals and the underscore need
    // shift spelled out: "A" is sent as "shift+a". At a character without a key it stops and
    // returns false, with the ones before it already typed.
    for (const char* ch = text; *ch; ++ch) {
        std::string key;
        if (*ch == '/') key = "slash";
        else if (*ch == '.') key = "period";
        else if (*ch == '-') key = "minus";
        else if (*ch == '_') key = "shift+underscore";
        else if (*ch == ' ') key = "space";
        else if (isupper((unsigned char)*ch)) key = std::string("shift+") + (char)tolower((unsigned char)*ch);
        else key = std::string(1, *ch);
        if (!pressKeys(key.c_str())) return false;
    }
    return true;
}

bool clickInWindow(unsigned long window, int x, int y, int button) {
    Connection c;
    if (!c.display) return false;
    int rootX, rootY;
    Window child;
    // XTest moves the pointer in screen coordinates. For a window whose origin is at (100, 50),
    // the point (10, 20) becomes (110, 70), and the click goes to whichever window lies on top
    // there.
    if (!XTranslateCoordinates(c.display, window, DefaultRootWindow(c.display), x, y, &rootX, &rootY, &child))
        return false;
    XTestFakeMotionEvent(c.display, DefaultScreen(c.display), rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(c.display, (unsigned)button, True, CurrentTime);
    XTestFakeButtonEvent(c.display, (unsigned)button, False, CurrentTime);
    XSync(c.display, False);
    return true;
}

WindowManagerSession::WindowManagerSession() {
    {
        Connection c;
        if (!c.display) return;
        // A window manager that already runs is used as it is; startedProcess_ stays -1, and so
        // the destructor leaves it alone.
        if (windowManagerCheck(c.display)) {
            running_ = true;
            return;
        }
    }
    // The argument list takes pointers to non-const characters, hence arrays and not string
    // literals.
    char program[] = "openbox";
    char option[] = "--sm-disable";
    char* argv[] = {program, option, nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "openbox", nullptr, nullptr, argv, environ) != 0) return;
    startedProcess_ = pid;
    // A started process does not manage windows at once, so its check window is awaited, 250 looks
    // 20 ms apart, about five seconds. If it never shows, running_ stays false but the destructor
    // still ends the process.
    for (int i = 0; i < 250 && !running_; ++i) {
        Connection c;
        running_ = c.display && windowManagerCheck(c.display);
        if (!running_) pause(20);
    }
}

WindowManagerSession::~WindowManagerSession() {
    if (startedProcess_ <= 0) return;
    kill((pid_t)startedProcess_, SIGTERM);
    // Waits for the process to exit and collects its status, so that no zombie is left and the
    // next session does not meet a window manager that is still shutting down.
    waitpid((pid_t)startedProcess_, nullptr, 0);
}
