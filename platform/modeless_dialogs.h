// Modeless panels made from templates and placed at named anchors, the window
// wrappers they use, the shared text dialog, the program's standard questions
// and message boxes, and the one passing notice.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

extern WindowRef activePanel;          // the current modeless panel
extern WindowRef secondaryPanel;       // a second panel beside it
extern WindowRef passingNoticeWindow;  // the one passing notice

// Placement anchors: pass the address of one to name its rule; any other point
// places the dialog's top-left corner there.
extern PixelPoint anchorCentred;
extern PixelPoint anchorTopLeft;
extern PixelPoint anchorParentTopRight;
extern PixelPoint anchorFrameTopRight;
extern PixelPoint anchorRightOfView;
extern PixelPoint anchorBottomRight;
extern PixelPoint anchorBottomLeft;
extern PixelPoint anchorRightOfViewAtPoint;   // right of the view, 20 pixels below this point's y

// The last point at which a passing notice was placed by point.
struct DialogPlacementPoint {
    int16_t x, y;
    // The screen rectangle of what is picked in the view (false: nothing is): a panel
    // placed by a rule moves beside it rather than over it.
    bool (*pickedObjectsOnScreen)(PixelRect* rect);
};
extern DialogPlacementPoint dialogPlacementPoint;

// Creates the panel from the template, owned by the main view with the procedure,
// titles it, places it by the anchor and shows it.
WindowRef createPlacedDialog(uint16_t templateNumber, const char* title, PixelPoint* anchor, WindowProc procedure);
// A status dialog that handles no message, for long computations that poll it.
WindowRef createPassiveModelessDialog(uint16_t templateNumber);
intptr_t passiveDialogProcedure(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng);
// Destroy the window (null does nothing and gives 0); the first with messageSuppressionFlag set.
int32_t closeWindowQuietly(WindowRef window);
int32_t destroyWindowIfAny(WindowRef window);

// Where a panel at `panel` goes to leave `object` in sight: beside it on the right, else
// on the left, below or above, wholly within `area`; as it was when it covers nothing of
// the object or no side has room.
PixelRect panelBesideObject(const PixelRect& panel, const PixelRect& object, const PixelRect& area);

// Placement rules; each moves the dialog without activating it, then presents it.
void placeDialogCentred(WindowRef dialog);
void placeDialogTopLeft(WindowRef dialog);
void placeDialogParentTopRight(WindowRef dialog);
void placeDialogFrameTopRight(WindowRef dialog);
void placeDialogRightOfView(WindowRef dialog);
void placeDialogBottomRight(WindowRef dialog);
void placeDialogBottomLeft(WindowRef dialog);
// Right of the view window, at top + 20; the dialog's new rectangle.
PixelRect placeDialogRightOfFrame(WindowRef dialog, int32_t top);

// Window wrappers.
// Moves without resizing; activate 1 also makes it the active window and
// answers the window that was active, else answers 1.
intptr_t moveWindowTo(WindowRef window, int16_t x, int16_t y, uint8_t activate);
bool resizeWindow(WindowRef window, int16_t width, int16_t height, uint8_t redraw);
void resizeAndShowWindow(WindowRef window, int32_t left, int32_t top, int32_t right, int32_t bottom);
void readWindowRect(PixelRect* rect, WindowRef window);
void readWindowRectQuietly(PixelRect* rect, WindowRef window);
// Invalidates the client area without erasing, shows the window and paints it at once.
void presentWindowNow(WindowRef window);
void withdrawWindow(WindowRef window);
// Called after raiseWindow when a tool window already open is asked for again; nothing to do.
void finishWindowRaise(WindowRef window);
// A window serves as its own drawing port.
WindowRef getWindowPort(WindowRef window);
void convertScreenPointToClient(WindowRef window, PixelPoint* point);

// The shared text dialog. Four text lines of 255 bytes: line 1 is dialogTextLines[0].
// Callers fill lines 2 to 4 before showing a dialog; the text of runTextDialog goes into line 1.
extern char dialogTextLines[4][255];
// Copies the text into line 1 (cut to 254 characters) and runs the template
// modally over the frame with sharedTextDialogProc, with messageSuppressionFlag
// set around it; the number of the button that ended it (1, 2 or 3).
intptr_t runTextDialog(uint16_t templateNumber, const char* text);
// Items 4 to 7 show lines 1 to 4, item 9999 the headline; buttons 1, 2 and 3 end it.
intptr_t sharedTextDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng);

// Questions and message boxes.
bool askYesNo(const char* text);                 // "Confirmation", Yes and No; true on Yes
bool askOkCancel(const char* text);              // dialog 401; true on "O.K."
bool askQuadOnlyIncompatible();
void showInformationNotice(const char* text);    // "Notice", information icon
void showWarningBox(const char* text);           // "Warning", warning icon
// Runs the dialog with sharedTextDialogProc over the view, then presents the view again.
intptr_t runModalDialogOverView(uint16_t templateNumber);

// Passing notices: at most one is open; a click in it closes it. The two notice
// templates that carry a text line, the second with the results-erased headline.
enum : uint16_t { passingNoticeTextDialog = 395, passingNoticeErasedDialog = 396 };
void showPassingNotice(const char* firstLine, const char* secondLine, PixelPoint* point);
void showPassingNoticeDialog(uint16_t templateNumber, const char* firstLine, const char* secondLine);
intptr_t passingNoticeProcedure(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng);
void closePassingNotice();
// Waits until a mouse button is down, without handling the program's messages.
void waitForMouseButton();
