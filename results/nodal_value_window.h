// The "Nodal Value" window: the coordinates of one picked node and, after a solution, its
// displacements, resultant forces or the contour values drawn at it; the values are
// copied to the clipboard or saved as text from its right-click menu.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/window_system.h"

extern WindowRef nodalValueWindow;     // null while closed
extern int16_t nodalValueMode;         // 0 coordinates, 1 displacements, 2 resultant forces, 3 contour value
extern int16_t nodalValueShownMode;    // the mode last shown, -1 after opening
extern int16_t nodalValueComponent;    // the chosen component radio, -1 none

enum NodalValueItem : int16_t {
    nodalNumberField = 1, nodalModeCombo = 2, nodalNumberSpin = 3, nodalFirstValueLabel = 6, nodalFirstRadio = 12
};
enum NodalValueCommand : int16_t {
    nodalNextNode = 6, nodalPreviousNode = 7, nodalCopy = 10000, nodalCopyWithoutHeading = 10001,
    nodalSaveAsText = 10002
};

void openNodalValueWindow();
// The exit routine of command 510: the node tool and the window's own command keep it.
void closeNodalValueWindow(int16_t newCode);
void refreshNodalValueWindow(bool writeNumber);
// The node tool picked: the single selected node becomes the window's node.
void takeNodalValuePick();
void handleNodalValueCommand(int16_t control, int16_t notification);
bool isNodalValueGraphShown();
void stepNodalValueNode(bool forward);
// Target 0 the value labels, 1 the copy text with names, 2 without them, 3 the lines of a
// text file; the text built (targets 1 to 3); false when there is nothing to give.
bool composeNodalValueText(int16_t target, char* text, size_t capacity);
void copyNodalValueText(int16_t target);
void saveNodalValueText();
// Writes the file lines into path through a temporary file beside it; false when it
// could not be written (the target is then left as it was).
bool writeNodalValueFile(const char* path);
