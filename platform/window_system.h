// The window-system vocabulary of the program: window references, window
// classes, the program's own message codes, the message queue and the quit
// message. Only platform/ knows that Qt sits underneath.
#pragma once

#include <cstdint>

struct PlatformWindow;                    // lives inside platform/ only
typedef PlatformWindow* WindowRef;        // null when there is no window

// Window and dialog procedures: (window, message, word, long).
typedef intptr_t (*WindowProc)(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);

// Message codes. Packing of word and long:
//   command:   word = control or command number | notification << 16, long = sending control window
//   size:      word = sizeType*, long = width | height << 16
//   activate:  word = 1 active, 0 inactive; long = activationByOwnPopup when a popup of the
//              program opening over the window or closing made the change, else 0
//   move:      long = x | y << 16 (client origin in screen coordinates)
//   mouse:     word = mouseKey* flags, long = x | y << 16 (client coordinates, 16-bit signed)
//   wheel:     word = mouseKey* flags | signed distance << 16 (120 per notch), long = screen x | y << 16
//   key:       word = virtual key, long = repeat count | previousDown << 30 | released << 31
//   character: word = the character (Latin-1)
//   timer:     word = timer number
//   quit:      word = exit code
enum MessageCode : uint32_t {
    msgNull = 0,
    msgCreate,
    msgDestroy,
    msgMove,
    msgSize,
    msgActivate,
    msgClose,
    msgQuit,
    msgPaint,
    msgCommand,
    msgNotify,
    msgTimer,
    msgKeyDown,
    msgKeyUp,
    msgChar,
    msgMouseMove,
    msgLeftButtonDown,
    msgLeftButtonUp,
    msgLeftButtonDoubleClick,
    msgRightButtonDown,
    msgRightButtonUp,
    msgRightButtonDoubleClick,
    msgMiddleButtonDown,
    msgMiddleButtonUp,
    msgMouseWheel,
    msgHorizontalScroll,
    msgVerticalScroll,
    msgSetCursor,
    msgSizing,
    msgInitDialog,
    msgInitMenuPopup,
    msgMenuSelect,
    msgSetFocus,
    msgKillFocus,
    msgShowWindow,
    msgSetFont,
    msgUser = 0x400       // first code free for a subsystem's own messages
};

enum ActivationCause : intptr_t { activationByOwnPopup = 1 };

enum SizeType : uintptr_t { sizeRestored = 0, sizeMinimized = 1, sizeMaximized = 2 };

enum MouseKeyFlags : uintptr_t {
    mouseKeyLeft = 0x01,
    mouseKeyRight = 0x02,
    mouseKeyShift = 0x04,
    mouseKeyControl = 0x08,
    mouseKeyMiddle = 0x10
};

// Virtual keys of the key messages (letters and digits are their capital ASCII codes).
enum VirtualKey : uint16_t {
    vkBackspace = 8, vkTab = 9, vkReturn = 13, vkShift = 16, vkControl = 17, vkAlt = 18,
    vkPause = 19, vkCapsLock = 20, vkEscape = 27, vkSpace = 32, vkPageUp = 33, vkPageDown = 34,
    vkEnd = 35, vkHome = 36, vkLeft = 37, vkUp = 38, vkRight = 39, vkDown = 40,
    vkInsert = 45, vkDelete = 46,
    vkNumpad0 = 96, vkMultiply = 106, vkAdd = 107, vkSubtract = 109, vkDecimal = 110, vkDivide = 111,
    vkF1 = 112, vkF2, vkF3, vkF4, vkF5, vkF6, vkF7, vkF8, vkF9, vkF10, vkF11, vkF12,
    vkNumLock = 144, vkScrollLock = 145
};

// Window styles (one word holds them all).
enum WindowStyle : uint32_t {
    windowStyleOverlapped = 0x0001,       // top-level window with title bar and border
    windowStyleChild = 0x0002,
    windowStylePopup = 0x0004,            // top-level without decoration
    windowStyleClipChildren = 0x0008,
    windowStyleClipSiblings = 0x0010,
    windowStyleHorizontalScroll = 0x0020,
    windowStyleVerticalScroll = 0x0040,
    windowStyleVisible = 0x0080,
    windowStyleDisabled = 0x0100,
    windowStyleTopMost = 0x0200,
    windowStyleTransparent = 0x0400,
    windowStyleToolWindow = 0x0800
};

// Window class styles.
enum WindowClassStyle : uint32_t {
    classStyleRedrawOnResize = 0x0001,    // horizontal and vertical redraw
    classStyleDoubleClicks = 0x0002,
    classStyleOwnDc = 0x0004
};

enum StockBrushCode : int16_t { stockBrushWhite = 0, stockBrushGrey = 1, stockBrushBlack = 2 };

enum ShowCommand : int32_t { showHide = 0, showNormal = 1, showMinimized = 2, showMaximized = 3, showNoActivate = 4 };

struct WindowClassSpec {
    const char* name;
    uint32_t style;                 // WindowClassStyle flags
    WindowProc procedure;
    int16_t background;             // StockBrushCode
    const char* largeIcon;          // resource name or null
    const char* smallIcon;
};

struct PixelPoint {
    int32_t x, y;
};

struct PixelRect {
    int32_t left, top, right, bottom;
};

struct MessageRecord {
    WindowRef window;
    uint32_t message;
    uintptr_t word;
    intptr_t lng;
    int32_t time;                   // tick count when queued
    PixelPoint point;               // pointer position in screen coordinates when queued
};

struct DisplayMetrics {
    int32_t width, height;          // pixels
    int32_t planes, bitsPerPixel;
};

// Packing helpers.
inline intptr_t packPoint(int32_t x, int32_t y) {
    return (intptr_t)(((uint32_t)(uint16_t)(int16_t)x) | ((uint32_t)(uint16_t)(int16_t)y << 16));
}
inline int16_t lowWordSigned(intptr_t v) { return (int16_t)(uint16_t)(v & 0xffff); }
inline int16_t highWordSigned(intptr_t v) { return (int16_t)(uint16_t)((v >> 16) & 0xffff); }
inline uint16_t lowWord(uintptr_t v) { return (uint16_t)(v & 0xffff); }
inline uint16_t highWord(uintptr_t v) { return (uint16_t)((v >> 16) & 0xffff); }

// Set by the program around its own window-system calls that would make its own
// procedures receive a notification; every procedure returns at once while set.
extern uint8_t messageSuppressionFlag;
// The instance the program was started with, as its entry point received it.
extern void* programInstance;

// Creates the window-system connection once; false when no display can be opened.
bool initWindowSystem();
bool isWindowSystemReady();

bool registerWindowClass(const WindowClassSpec& spec);
bool isWindowClassRegistered(const char* name);
void unregisterAllWindowClasses();

// Creates a window; its procedure receives msgCreate (long = the create parameter)
// before this returns. A procedure answering -1 to msgCreate makes the creation fail.
WindowRef createWindow(const char* className, const char* title, uint32_t style,
                       int32_t x, int32_t y, int32_t width, int32_t height,
                       WindowRef parent, WindowRef owner, intptr_t createParameter = 0);
// Sends msgDestroy to the window and then to its children, and removes them all.
bool destroyWindow(WindowRef window);
bool isWindow(WindowRef window);
bool isWindowVisible(WindowRef window);
bool isWindowEnabled(WindowRef window);
void enableWindow(WindowRef window, bool enable);
void showWindow(WindowRef window, int32_t showCommand);
void updateWindow(WindowRef window);          // paints pending invalid areas now
void invalidateWindow(WindowRef window, bool erase);
void validateWindowArea(WindowRef window);
WindowRef getParentWindow(WindowRef window);
WindowRef getOwnerWindow(WindowRef window);
const char* getWindowClassName(WindowRef window);
WindowProc getWindowProcedure(WindowRef window);
void setWindowUserData(WindowRef window, intptr_t data);
intptr_t getWindowUserData(WindowRef window);
uint32_t getWindowStyle(WindowRef window);
int32_t getLiveWindowCount();

void setWindowTitle(WindowRef window, const char* title);
// Copies the title into the buffer (cut to capacity - 1); returns its length.
int32_t getWindowTitle(WindowRef window, char* buffer, int32_t capacity);

// Outer geometry: x, y relative to the parent's client area (screen for top-level windows).
void moveWindow(WindowRef window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint);
void setWindowPosition(WindowRef window, int32_t x, int32_t y);
void setWindowSize(WindowRef window, int32_t width, int32_t height);
void raiseWindow(WindowRef window);
void getClientRect(WindowRef window, PixelRect* rect);       // 0, 0, width, height
void getWindowRect(WindowRef window, PixelRect* rect);       // outer rectangle, screen coordinates
void getClientRectOnScreen(WindowRef window, PixelRect* rect);
bool isWindowMinimized(WindowRef window);
void setFocusWindow(WindowRef window);
WindowRef getFocusWindow();
WindowRef getActiveWindow();

// Messages.
intptr_t sendMessage(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
bool postMessage(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
void postQuitMessage(int32_t exitCode);
// Takes the next waiting message (optionally removing it); gathers the window
// system's pending events first. False when nothing waits.
bool peekMessage(MessageRecord* record, bool remove);
bool translateMessage(const MessageRecord* record);     // key down -> character message
intptr_t dispatchMessage(const MessageRecord* record);
intptr_t defaultWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
// Blocks until an event arrives or the time runs out (used when nothing is left to do).
void waitForWindowSystemEvents(int32_t milliseconds);
int32_t getQueuedMessageCount();

// Modal loops (message boxes, modal dialogs, drag loops) run the program's own
// pump, so that the idle step keeps running; the shell installs it.
typedef void (*ModalPumpProc)();
void setModalPump(ModalPumpProc pump);
void runModalLoop(const bool* done);     // pumps until *done becomes true
// One turn of the installed pump: drag loops poll the pointer through it.
void pumpModalOnce();
// A mouse button is down as of the last message taken from the queue.
bool isMouseButtonDownInQueueState();
// The window and client point of the last mouse message taken from the queue.
WindowRef getQueuePointer(PixelPoint* point);

// Keyboard hook of the user-interface thread: called for every key message the
// program takes from its queue, before dispatch; a non-zero answer consumes the key.
typedef intptr_t (*KeyboardHookProc)(int32_t code, uintptr_t key, intptr_t flags);
void setKeyboardHook(KeyboardHookProc hook);
KeyboardHookProc getKeyboardHook();

// Key and button state as of the last input message taken from the queue.
bool isVirtualKeyDownInQueueState(uint16_t virtualKey);
bool isCapsLockOn();
bool isMouseButtonPhysicallyDown(uint32_t mouseKeyFlag);
PixelPoint getCursorScreenPosition();
// With QUADRIVEL_KEEP_POINTER=1 in the environment the display's pointer is left where
// it is: programs sharing a test display would otherwise move it over each other's windows.
void setCursorScreenPosition(int32_t x, int32_t y);
int32_t getDoubleClickTime();
void setDoubleClickTime(int32_t milliseconds);

// Accelerators.
enum AcceleratorFlags : uint8_t { accelVirtualKey = 0x01, accelShift = 0x04, accelControl = 0x08, accelAlt = 0x10 };
struct AcceleratorEntry {
    uint8_t flags;
    uint16_t key;
    uint16_t command;
};
struct AcceleratorTable;
AcceleratorTable* createAcceleratorTable(const AcceleratorEntry* entries, int32_t count);
void destroyAcceleratorTable(AcceleratorTable* table);
int32_t getAcceleratorCount(const AcceleratorTable* table);
// When the message is a key press matching an entry, sends msgCommand (the entry's
// command with notification 1) to the window and answers true.
bool translateAccelerator(WindowRef window, const AcceleratorTable* table, const MessageRecord* record);

// Timers post msgTimer to the window every period until killed.
bool setTimer(WindowRef window, uint32_t timerId, int32_t milliseconds);
bool killTimer(WindowRef window, uint32_t timerId);

// Saves what the window shows (children included) as a PNG file.
bool saveWindowImage(WindowRef window, const char* path);
// Saves rows of red, green and blue bytes as a PNG file.
bool saveRgbImageAsPng(const uint8_t* rgb, int32_t width, int32_t height, const char* path);

// The display.
void getDisplayMetrics(DisplayMetrics* metrics);
// The part of the screen left to windows: the screen without panels and docks.
void getDisplayWorkArea(PixelRect* area);

// Message boxes.
enum MessageBoxFlags : uint32_t {
    boxOk = 0x0000, boxOkCancel = 0x0001, boxYesNoCancel = 0x0003, boxYesNo = 0x0004,
    boxIconError = 0x0010, boxIconQuestion = 0x0020, boxIconWarning = 0x0030, boxIconInformation = 0x0040,
    boxDefaultSecond = 0x0100
};
enum MessageBoxAnswer : int32_t { answerOk = 1, answerCancel = 2, answerYes = 6, answerNo = 7 };
int32_t messageBox(WindowRef owner, const char* text, const char* title, uint32_t flags);
// Tests answer message boxes through this instead of a person; null restores the real boxes.
typedef int32_t (*MessageBoxResponder)(const char* text, const char* title, uint32_t flags);
void setMessageBoxResponder(MessageBoxResponder responder);

// ---------------------------------------------------------------------------
// Added for the dialogs, the key helpers and the passing notice.

// Lets the window system deliver what it has pending into the queue even while
// messages wait (the pointer and key state follow); waits up to the given time
// for an event when none is pending.
void gatherWindowSystemEvents(int32_t milliseconds);
// Drops every waiting message of the window; returns how many were dropped.
int32_t discardWindowMessages(WindowRef window);
