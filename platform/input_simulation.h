// Simulated user input for the tests: real mouse, wheel and key events handed to
// the window system's input path of this process, so that the program's widgets,
// menus, dialogs and message boxes react as they do to a person. Nothing goes
// through the display server: the shared pointer does not move and other
// programs on the same display see nothing.
#pragma once

#include <cstdint>

#include "platform/menus.h"
#include "platform/window_system.h"

enum SimulatedModifier : uint32_t { simulatedShift = 0x1, simulatedControl = 0x2, simulatedAlt = 0x4 };
enum SimulatedButton : uint32_t { simulatedLeft = 0x1, simulatedRight = 0x2, simulatedMiddle = 0x4 };

// Mouse at client coordinates of the window (a program window or a dialog item).
// The event goes to the top-level window that holds it and from there to the
// widget under the point, or to an open popup, as a real one does.
bool simulateMousePress(WindowRef window, int32_t x, int32_t y, uint32_t button = simulatedLeft,
                        uint32_t modifiers = 0);
bool simulateMouseRelease(WindowRef window, int32_t x, int32_t y, uint32_t button = simulatedLeft,
                          uint32_t modifiers = 0);
bool simulateMouseMove(WindowRef window, int32_t x, int32_t y, uint32_t buttonsHeld = 0, uint32_t modifiers = 0);
bool simulateClick(WindowRef window, int32_t x, int32_t y, uint32_t button = simulatedLeft, uint32_t modifiers = 0);
bool simulateDoubleClick(WindowRef window, int32_t x, int32_t y, uint32_t button = simulatedLeft,
                         uint32_t modifiers = 0);
// One wheel turn of the signed distance (120 per notch) over the point.
bool simulateWheel(WindowRef window, int32_t x, int32_t y, int32_t distance, uint32_t modifiers = 0);

// A click at a screen point: the topmost window of this process there takes it
// (an open menu, a message box or dialog over the frame). False when none does.
bool simulateClickAtScreenPoint(int32_t x, int32_t y, uint32_t button = simulatedLeft, uint32_t modifiers = 0);
bool simulateClickAtCentreOf(const PixelRect& screenRect, uint32_t button = simulatedLeft);

// Keys go where the window system sends them: to the open menu, else to the
// modal dialog or message box, else to the active window's focused widget.
// The modifier keys are pressed before the key and released after it.
bool simulateKeyPress(uint16_t virtualKey, uint32_t modifiers = 0);
bool simulateKeyRelease(uint16_t virtualKey, uint32_t modifiers = 0);
bool simulateKey(uint16_t virtualKey, uint32_t modifiers = 0);
// Types the text character by character (Latin-1), as keys with their text.
bool simulateTypedText(const char* text);
// Alt with a letter: the menu of the active window's bar whose title marks it.
bool simulateMenuAccess(char letter);
// Makes the window's top-level window this process's active window, as a click on
// its title bar would, so that keys reach it.
bool activateWindowForInput(WindowRef window);
// Makes the shown popup menu the active window, as a window system that calls a popup's
// taking the keyboard a change of the active window does; false when none is shown.
bool activateShownPopupForInput();
// Sizes a top-level window as a drag of its border would, to the given client size.
bool simulateWindowSizing(WindowRef window, int32_t clientWidth, int32_t clientHeight);

// Screen rectangle of a menu entry: of a bar entry, or of an entry of a shown popup.
bool getMenuEntryScreenRect(MenuRef menu, int32_t index, PixelRect* rect);
// The shown popup menu of this process that opened last; null when none is shown.
// The screen rectangle of the popup menu shown; false when none is.
bool getShownPopupMenuRect(PixelRect* rect);
MenuRef getShownPopupMenu();
// The screen rectangle of an entry of the drop-down list a combo box shows; false when no
// list is shown or it has no such entry.
bool getShownComboListEntryRect(int32_t index, PixelRect* rect);
// The bar entry that is highlighted (keyboard navigation or an open popup); -1 when none.
int32_t getActiveMenuBarEntry(WindowRef window);

// The message box this process shows: its text (cut to the capacity); false when none.
bool getShownMessageBoxText(char* text, int32_t capacity);
// Screen rectangle of the shown message box's button whose label (without & marks)
// matches; false when there is no such button.
bool getMessageBoxButtonScreenRect(const char* label, PixelRect* rect);

// Title of the modal window this process shows (a dialog, a file dialog, a message
// box); false when none is shown.
bool getShownModalWindowTitle(char* title, int32_t capacity);
// The same for a file dialog only: false while the modal window shown is another one
// (a modal dialog that opens file dialogs of its own, say).
bool getShownFileDialogTitle(char* title, int32_t capacity);
// The name the shown file dialog's name field holds; false while none is shown.
bool getShownFileDialogName(char* name, int32_t capacity);
// The folder the shown file dialog lists.
bool getShownFileDialogFolder(char* folder, int32_t capacity);
// Picks the file type at the 1-based position of the shown file dialog's type list, as the
// user does in its "Files of type" box; false while none is shown or it has no such type.
bool chooseShownFileDialogType(int32_t position);

// Runs the step from the window system's event handling after the delay, inside
// whichever loop is pumping then (the main loop, a modal dialog, a message box).
void scheduleSimulatedInput(int32_t milliseconds, void (*step)(void* context), void* context);
