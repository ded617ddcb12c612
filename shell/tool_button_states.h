// The records of the tool-bar buttons with their bar and image states, the
// primitives every tool and dispatcher uses on them, and the rules that enable,
// grey and press the buttons for the current tool, the open windows and the model.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

constexpr int16_t maxToolButtons = 59;

struct ToolButtonRecord {
    int32_t normalImage;
    int32_t command;        // equal to the button number
    uint8_t barState;       // initial bar state
    uint8_t barStyle;       // 1 check button (1 to 29), 0 plain
    WindowRef window;       // the bar that carries the button, null when none
    int32_t stateWord;      // imageState * 10 + barState
};
// Indexed by button number 1 to toolButtonCount.
extern ToolButtonRecord ToolButtonTable[maxToolButtons + 1];
extern int16_t toolButtonCount;        // 59 in the pre- and post-processing variant, else 39
extern uint8_t toolbarVariantFlag;

// Bar states: 1 disabled, 2 enabled and up, 3 enabled and pressed.
constexpr int16_t barDisabled = 1, barEnabled = 2, barPressed = 3;
// Image states: 0 none, 1 greyed, 2 normal, 3 pressed, 4 pressed while the mouse button is held.
constexpr int16_t imageNone = 0, imageGreyed = 1, imageNormal = 2, imagePressed = 3, imageHeld = 4;

void setToolButtonState(int16_t button, int16_t state);
void setToolButtonImage(int16_t button, int16_t state);
bool isToolButtonImage(int16_t button, int16_t state);
int16_t toolButtonImage(int16_t button);
int16_t toolButtonBarState(int16_t button);
void showButtonPressedByCommand(int32_t command);
void showButtonUpByCommand(int32_t command);
void showButtonByCommand(int32_t command, bool down);
void pressToolButtonByCommand(int32_t command);
void holdButtonPressed(int32_t command);
bool trackButtonRelease(int16_t button);
bool pressAndTrackButton(int16_t button);
PixelRect toolButtonRect(int16_t button);
// The first button 1 to toolButtonCount carrying the command; -1 when none.
int16_t findButtonByCommand(int32_t command);
int32_t toolButtonCommand(int16_t button);
void checkToolButton(int16_t button);
void releaseToolButton(int16_t button);
void syncToolButtonImages();
void resetToolButtons();

// Recomputes the bar state of every button for the tool, the windows and the model.
void updateToolButtonStates();
// False when the open tool window cannot use the selection tool of the code.
bool isToolAllowedInOpenWindow(int16_t code);
// False when the user keeps the member diagrams that geometry editing would erase.
bool confirmGeometryEditOverDiagrams(int16_t code);
// "Wrong object selection command!" and the tool's button released.
void rejectSelectionTool(int16_t code);
