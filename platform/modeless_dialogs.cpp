// Modeless panels, their placement, the shared text dialog, the questions and
// the passing notice. The templates of the OK/cancel question (401) and of the
// passing notices (381, 395, 396) are declared here.
#include "platform/modeless_dialogs.h"

#include <algorithm>

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/keys_and_time.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"

#include <cstdio>

WindowRef activePanel = nullptr;
WindowRef secondaryPanel = nullptr;
// The one passing notice on screen, or null. It can outlive its window, so isNoticeOpen checks it
// with isWindow before trusting it and clears a dead handle.
WindowRef passingNoticeWindow = nullptr;

// The eight anchors are markers: placeByAnchorRule compares addresses, not contents, so a caller
// has to pass a pointer to the global itself. A copy of one would be taken as an ordinary point,
// here (0, 0). Only anchorRightOfViewAtPoint also has a value that is read, its y.
PixelPoint anchorCentred = {0, 0};
PixelPoint anchorTopLeft = {0, 0};
PixelPoint anchorParentTopRight = {0, 0};
PixelPoint anchorFrameTopRight = {0, 0};
PixelPoint anchorRightOfView = {0, 0};
PixelPoint anchorBottomRight = {0, 0};
PixelPoint anchorBottomLeft = {0, 0};
PixelPoint anchorRightOfViewAtPoint = {0, 0};

// x and y hold the last plain point a passing notice was given. The third member is an optional
// callback that reports the screen rectangle of the picked objects; while it is null, panels stay
// where their rule puts them.
DialogPlacementPoint dialogPlacementPoint = {0, 0, nullptr};
// Texts for items 4 to 7 of the shared text dialog, one row per item. runTextDialog writes row 0
// only, so the other rows keep whatever was last put there.
char dialogTextLines[4][255];

namespace {

enum : uint16_t { passingNoticeDialog = 381, okCancelDialog = 401 };
// noticeFirstLine has to stay 4: sharedTextDialogProc puts text row 0 into item 4, and that is how
// the question reaches okCancelDialog.
enum : int16_t { noticeFirstLine = 4, noticeSecondLine = 5, iconItem = 10 };

#define QUESTION_ICON {iconItem, itemPicture, "", 8, 8, 21, 20, itemStyleIconQuestion}
#define INFORMATION_ICON {iconItem, itemPicture, "", 6, 6, 21, 20, itemStyleIconInformation}

const DialogItemTemplate passingNoticeItems[] = {
    INFORMATION_ICON,
    {noticeFirstLine, itemStaticText, "", 32, 6, 170, 12, 0},
    {noticeSecondLine, itemStaticText, "", 32, 20, 170, 12, 0},
};

// The only item list here with an itemHeadline. The code that sets the headline font tests for the
// item first, so the other templates can do without it.
const DialogItemTemplate passingNoticeErasedItems[] = {
    INFORMATION_ICON,
    {itemHeadline, itemStaticText, "The solved results has been erased by this action!", 32, 6, 214, 12, 0},
    {noticeFirstLine, itemStaticText, "", 32, 22, 214, 12, 0},
    {noticeSecondLine, itemStaticText, "", 32, 36, 214, 12, 0},
};

// The button numbers are also the answers: sharedTextDialogProc ends the dialog with the number of
// the pressed control, and askOkCancel compares it with 1.
const DialogItemTemplate okCancelItems[] = {
    QUESTION_ICON,
    {noticeFirstLine, itemStaticText, "", 36, 8, 200, 36, 0},
    {1, itemDefaultButton, "O.K.", 122, 50, 50, 14, 0},
    {2, itemPushButton, "Cancel", 182, 50, 50, 14, 0},
};

// Works on true arrays only; given a pointer it would divide the size of the pointer.
#define COUNT(items) (int32_t)(sizeof items / sizeof items[0])

const DialogTemplate questionTemplates[] = {
    {passingNoticeDialog, "Notice", 210, 38, passingNoticeItems, COUNT(passingNoticeItems), passingNoticeProcedure},
    {passingNoticeTextDialog, "Notice", 210, 38, passingNoticeItems, COUNT(passingNoticeItems), passingNoticeProcedure},
    {passingNoticeErasedDialog, "Notice", 254, 54, passingNoticeErasedItems, COUNT(passingNoticeErasedItems),
     passingNoticeProcedure},
    {okCancelDialog, "Confirmation", 244, 72, okCancelItems, COUNT(okCancelItems), sharedTextDialogProc},
};
DialogTemplateTable questionTemplateTable(questionTemplates, COUNT(questionTemplates));

// Holds messageSuppressionFlag up for a scope, early returns included. The flag is on or off, not
// a count, so the end of an inner scope also clears it for the code around it.
struct Quietly {
    Quietly() { messageSuppressionFlag = 1; }
    ~Quietly() { messageSuppressionFlag = 0; }
};

int32_t widthOf(const PixelRect& r) { return r.right - r.left; }
int32_t heightOf(const PixelRect& r) { return r.bottom - r.top; }

// The parent of a dialog is its owner; a dialog without one takes the screen.
void parentClientRect(WindowRef dialog, PixelRect* rect) {
    WindowRef parent = getOwnerWindow(dialog);
    if (parent) {
        getClientRect(parent, rect);
        return;
    }
    DisplayMetrics metrics;
    getDisplayMetrics(&metrics);
    *rect = PixelRect{0, 0, metrics.width, metrics.height};
}

// Moves before showing, so the dialog first appears at its final place. The 0 means it is not
// raised, and the coordinates are narrowed to 16 bits.
void moveAndPresent(WindowRef dialog, int32_t x, int32_t y) {
    moveWindowTo(dialog, (int16_t)x, (int16_t)y, 0);
    presentWindowNow(dialog);
}

int32_t screenWidth() {
    DisplayMetrics metrics;
    getDisplayMetrics(&metrics);
    return metrics.width;
}

// Left edge for a window standing against the right side of the main view, pulled back if it would
// leave the screen. With a 1920 wide screen and a width of 300, a view ending at 1500 gives 1500,
// but one ending at 1800 gives 1620, as 1800 + 300 is too far.
int32_t rightOfViewX(int32_t width) {
    PixelRect view;
    getWindowRect(programMainView(), &view);
    int32_t x = view.right;
    if (x + width > screenWidth()) x = screenWidth() - width;
    return x;
}

bool placeByAnchorRule(WindowRef dialog, PixelPoint* anchor);

// A panel placed by a rule over the picked objects moves beside them.
void keepPickedObjectsInSight(WindowRef dialog) {
    PixelRect picked, own, area;
    // No callback, or a callback answering false, leaves the dialog where the rule put it.
    if (!dialogPlacementPoint.pickedObjectsOnScreen || !dialogPlacementPoint.pickedObjectsOnScreen(&picked)) return;
    getWindowRect(dialog, &own);
    getDisplayWorkArea(&area);
    // Never over the frame's title bar and its buttons.
    if (WindowRef frame = programFrameWindow()) {
        PixelRect inside;
        getClientRectOnScreen(frame, &inside);
        area.top = std::max(area.top, inside.top);
    }
    PixelRect moved = panelBesideObject(own, picked, area);
    // panelBesideObject hands back the same rectangle when nothing overlaps or no side is free;
    // the comparison then saves a second move and repaint.
    if (moved.left != own.left || moved.top != own.top) moveAndPresent(dialog, moved.left, moved.top);
}

// The rule the anchor names, or the anchor as a point. Answers whether it was a point.
bool placeByAnchor(WindowRef dialog, PixelPoint* anchor) {
    bool point = placeByAnchorRule(dialog, anchor);
    // Only the named rules give way to the picked objects. An explicit point is kept exactly, and
    // a null anchor leaves the dialog where it was created.
    if (!point && anchor) keepPickedObjectsInSight(dialog);
    return point;
}

// Each branch both places and shows the dialog, so a new rule must end in a presentation too. The
// plain point has to come after all the address tests, since any anchor that is not null would
// match it.
bool placeByAnchorRule(WindowRef dialog, PixelPoint* anchor) {
    if (anchor == &anchorCentred) {
        placeDialogCentred(dialog);
    } else if (anchor == &anchorTopLeft) {
        placeDialogTopLeft(dialog);
    } else if (anchor == &anchorParentTopRight) {
        placeDialogParentTopRight(dialog);
    } else if (anchor == &anchorFrameTopRight) {
        placeDialogFrameTopRight(dialog);
    } else if (anchor == &anchorRightOfView) {
        placeDialogRightOfView(dialog);
    } else if (anchor == &anchorBottomRight) {
        placeDialogBottomRight(dialog);
    } else if (anchor == &anchorBottomLeft) {
        placeDialogBottomLeft(dialog);
    } else if (anchor == &anchorRightOfViewAtPoint) {
        placeDialogRightOfFrame(dialog, anchorRightOfViewAtPoint.y);
    } else if (anchor) {
        moveAndPresent(dialog, anchor->x, anchor->y);
        return true;
    } else {
        presentWindowNow(dialog);
    }
    return false;
}

bool isNoticeOpen() {
    if (passingNoticeWindow && !isWindow(passingNoticeWindow)) passingNoticeWindow = nullptr;
    return passingNoticeWindow != nullptr;
}

// A null second line leaves the template's text in place; the first line is set in any case.
void fillNoticeLines(WindowRef notice, const char* firstLine, const char* secondLine) {
    setDialogItemText(notice, noticeFirstLine, firstLine);
    if (secondLine) setDialogItemText(notice, noticeSecondLine, secondLine);
}

}  // namespace

// ---------------------------------------------------------------------------
// Modeless dialogs

WindowRef createPlacedDialog(uint16_t templateNumber, const char* title, PixelPoint* anchor, WindowProc procedure) {
    WindowRef dialog = createDialogFromTemplate(templateNumber, programMainView(), procedure);
    if (!dialog) return nullptr;
    {
        // The scope covers the title change alone. It ends before placeByAnchor, whose move raises
        // and drops the flag by itself.
        Quietly quietly;
        setWindowTitle(dialog, title);
    }
    placeByAnchor(dialog, anchor);
    return dialog;
}

// Answers 0 to every message, the same answer the other procedures here give for messages they do
// not handle.
intptr_t passiveDialogProcedure(WindowRef, uint32_t, uintptr_t, intptr_t) { return 0; }

WindowRef createPassiveModelessDialog(uint16_t templateNumber) {
    return createDialogFromTemplate(templateNumber, programMainView(), passiveDialogProcedure);
}

// The flag stays up until destroyWindow has returned, so passingNoticeProcedure ignores what
// arrives during the destruction. Null is accepted and gives 0.
int32_t closeWindowQuietly(WindowRef window) {
    if (!window) return 0;
    Quietly quietly;
    return destroyWindow(window) ? 1 : 0;
}

// Like closeWindowQuietly, but the window's procedure sees the messages of its destruction with
// the flag untouched.
int32_t destroyWindowIfAny(WindowRef window) {
    if (!window) return 0;
    return destroyWindow(window) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Placement

PixelRect panelBesideObject(const PixelRect& panel, const PixelRect& object, const PixelRect& area) {
    // Strict comparisons: rectangles that merely share an edge do not overlap.
    auto overlaps = [](const PixelRect& a, const PixelRect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    if (!overlaps(panel, object)) return panel;
    const int32_t w = panel.right - panel.left, h = panel.bottom - panel.top, gap = 8;
    // Clamps the wanted corner into the area. The outer max wins when the panel is larger than the
    // area, so its left and top edges stay visible and the far side sticks out.
    auto at = [&](int32_t x, int32_t y) {
        x = std::max(area.left, std::min(x, area.right - w));
        y = std::max(area.top, std::min(y, area.bottom - h));
        return PixelRect{x, y, x + w, y + h};
    };
    // Tried in order: right, left, below, above. Clamping can push a candidate back over the
    // object, hence the second overlap test. Take a panel at x 100 to 300 and an object at 250 to
    // 350 in the same rows, with the area ending at 500: the right side wants 358, is clamped to
    // 300 and still overlaps, so the left side at 42 to 242 is chosen.
    const PixelRect sides[] = {at(object.right + gap, panel.top), at(object.left - gap - w, panel.top),
                               at(panel.left, object.bottom + gap), at(panel.left, object.top - gap - h)};
    for (const PixelRect& side : sides)
        if (!overlaps(side, object)) return side;
    // No side is free: the panel stays put, which the caller sees as nothing to move.
    return panel;
}

void placeDialogCentred(WindowRef dialog) {
    if (!dialog) return;
    PixelRect parent, own;
    parentClientRect(dialog, &parent);
    getWindowRect(dialog, &own);
    // Half of what the parent leaves over: a parent from 0 to 1000 and a dialog 300 wide give x =
    // 350.
    int32_t x = (int16_t)((parent.left + parent.right - widthOf(own)) / 2);
    int32_t y = (int16_t)((parent.top + parent.bottom - heightOf(own)) / 2);
    if (own.top + y < 25) y = 25 - own.top;
    moveAndPresent(dialog, x, y);
}

void placeDialogTopLeft(WindowRef dialog) {
    PixelRect parent;
    parentClientRect(dialog, &parent);
    moveAndPresent(dialog, parent.left + 1, parent.top);
}

void placeDialogParentTopRight(WindowRef dialog) {
    PixelRect own, parent{0, 0, 0, 0};
    getWindowRect(dialog, &own);
    if (WindowRef owner = getOwnerWindow(dialog)) getClientRectOnScreen(owner, &parent);
    // Above the view, but never over the frame's title bar and its buttons.
    int32_t top = parent.top - 50;
    if (WindowRef frame = programFrameWindow()) {
        PixelRect inside;
        getClientRectOnScreen(frame, &inside);
        // The larger top is the lower one on screen: a view starting at 120 asks for 70, but with
        // the frame's client area starting at 90 the dialog goes to 90.
        top = std::max(top, inside.top);
    }
    moveAndPresent(dialog, parent.right - widthOf(own), top);
}

void placeDialogFrameTopRight(WindowRef dialog) {
    PixelRect own, frame;
    getWindowRect(dialog, &own);
    getWindowRect(programFrameWindow(), &frame);
    moveAndPresent(dialog, frame.right - widthOf(own), frame.top);
}

// Changes only the horizontal place; the dialog keeps its own top.
void placeDialogRightOfView(WindowRef dialog) {
    PixelRect own;
    getWindowRect(dialog, &own);
    moveAndPresent(dialog, rightOfViewX(widthOf(own)), own.top);
}

void placeDialogBottomRight(WindowRef dialog) {
    PixelRect own, parent;
    getWindowRect(dialog, &own);
    parentClientRect(dialog, &parent);
    // For a parent client area of 1000 by 700 and a dialog of 300 by 80 this gives (690, 630).
    moveAndPresent(dialog, parent.right - widthOf(own) - 10, parent.bottom - heightOf(own) + 10);
}

void placeDialogBottomLeft(WindowRef dialog) {
    PixelRect own, frame;
    getWindowRect(dialog, &own);
    getClientRect(programFrameWindow(), &frame);
    // With a client area 700 high and a dialog 80 high, y becomes 570.
    moveAndPresent(dialog, frame.left + 10, frame.bottom - heightOf(own) - 50);
}

// The returned rectangle is computed from the requested place and the size measured before the
// move; it is not read back from the window.
PixelRect placeDialogRightOfFrame(WindowRef dialog, int32_t top) {
    PixelRect own;
    getWindowRect(dialog, &own);
    int32_t w = widthOf(own), h = heightOf(own);
    int32_t x = (int16_t)rightOfViewX(w), y = (int16_t)(top + 20);
    moveAndPresent(dialog, x, y);
    return PixelRect{x, y, x + w, y + h};
}

// ---------------------------------------------------------------------------
// Window wrappers

intptr_t moveWindowTo(WindowRef window, int16_t x, int16_t y, uint8_t activate) {
    if (!isWindow(window)) return 0;
    Quietly quietly;
    setWindowPosition(window, x, y);
    if (!activate) return 1;
    // Read before raising, because raising may change which window is active. The result is thus 0
    // for a dead window, 1 for a move without activation, and otherwise the handle that was active
    // before.
    WindowRef previous = getActiveWindow();
    raiseWindow(window);
    return reinterpret_cast<intptr_t>(previous);
}

bool resizeWindow(WindowRef window, int16_t width, int16_t height, uint8_t redraw) {
    if (!isWindow(window)) return false;
    Quietly quietly;
    setWindowSize(window, width, height);
    if (redraw) invalidateWindow(window, true);
    return true;
}

// The corners serve only to work out the size; the window is not moved to left and top.
void resizeAndShowWindow(WindowRef window, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!isWindow(window)) return;
    setWindowSize(window, (int16_t)(right - left), (int16_t)(bottom - top));
    showWindow(window, showNormal);
}

void readWindowRect(PixelRect* rect, WindowRef window) { getWindowRect(window, rect); }

void readWindowRectQuietly(PixelRect* rect, WindowRef window) {
    Quietly quietly;
    getWindowRect(window, rect);
}

// Marks the window for repainting, shows it, then has it updated at once, so its content need not
// wait for the next round of events.
void presentWindowNow(WindowRef window) {
    if (!isWindow(window)) return;
    invalidateWindow(window, false);
    showWindow(window, showNormal);
    updateWindow(window);
}

void withdrawWindow(WindowRef window) { showWindow(window, showHide); }
void finishWindowRaise(WindowRef) {}
WindowRef getWindowPort(WindowRef window) { return window; }

// Changes the point in place: screen point (500, 300) with a client area starting at (420, 180)
// becomes (80, 120).
void convertScreenPointToClient(WindowRef window, PixelPoint* point) {
    PixelRect client;
    getClientRectOnScreen(window, &client);
    point->x -= client.left;
    point->y -= client.top;
}

// ---------------------------------------------------------------------------
// The shared text dialog

intptr_t runTextDialog(uint16_t templateNumber, const char* text) {
    // A null text becomes an empty line, and a text longer than 254 bytes is cut to fit the row
    // with its terminator.
    snprintf(dialogTextLines[0], sizeof dialogTextLines[0], "%s", text ? text : "");
    // Up for the whole run of the dialog, so a passing notice still on screen ignores clicks and
    // close requests until the answer is given.
    messageSuppressionFlag = 1;
    intptr_t result = runModalDialog(templateNumber, programFrameWindow(), sharedTextDialogProc);
    messageSuppressionFlag = 0;
    return result;
}

intptr_t sharedTextDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    switch (message) {
    case msgInitDialog:
        // Paired with restoreToolTipState in the msgCommand branch, just before the dialog ends.
        hideToolTipsForModal();
        if (getDialogItem(dialog, itemHeadline)) setItemHeadlineFont(dialog, itemHeadline);
        // Items 4 to 7 are filled where the template has them, so one procedure serves templates
        // with any number of these lines.
        for (int line = 0; line < 4; ++line)
            if (getDialogItem(dialog, 4 + line)) setDialogItemText(dialog, 4 + line, dialogTextLines[line]);
        return 1;
    case msgCommand: {
        int16_t control = (int16_t)lowWord(word);
        // Controls 1 to 3 end the dialog and become its result. Other commands are reported as
        // handled but leave it open.
        if (control >= 1 && control <= 3) {
            restoreToolTipState();
            endDialog(dialog, control);
        }
        return 1;
    }
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Questions and message boxes

bool askYesNo(const char* text) {
    // The message box does not go through sharedTextDialogProc, so the tool tips and the flag are
    // looked after here.
    hideToolTipsForModal();
    messageSuppressionFlag = 1;
    int32_t answer = messageBox(programFrameWindow(), text, "Confirmation", boxYesNo | boxIconWarning);
    messageSuppressionFlag = 0;
    restoreToolTipState();
    return answer == answerYes;
}

// Any result other than 1 counts as a refusal, including Cancel, which gives 2.
bool askOkCancel(const char* text) { return runTextDialog(okCancelDialog, text) == 1; }

bool askQuadOnlyIncompatible() {
    return askOkCancel("Incompatible for the \"Quad only\" option!\nUse\"Triangle and Quad\" option?");
}

void showInformationNotice(const char* text) { messageBox(programFrameWindow(), text, "Notice", boxOk | boxIconInformation); }
void showWarningBox(const char* text) { messageBox(programFrameWindow(), text, "Warning", boxOk | boxIconWarning); }

// Takes no text: items 4 to 7 show what dialogTextLines holds at that moment. Unlike
// runTextDialog, it belongs to the main view, leaves the suppression flag alone and marks the view
// for repainting afterwards.
intptr_t runModalDialogOverView(uint16_t templateNumber) {
    WindowRef view = programMainView();
    intptr_t result = runModalDialog(templateNumber, view, sharedTextDialogProc);
    if (view) invalidateWindow(view, false);
    return result;
}

// ---------------------------------------------------------------------------
// Passing notices

void showPassingNotice(const char* firstLine, const char* secondLine, PixelPoint* point) {
    // One notice at a time: while one is open, a new one is dropped and the old text stays.
    if (isNoticeOpen()) return;
    hideToolTipsForModal();
    WindowRef notice = createDialogFromTemplate(passingNoticeDialog, programMainView(), passingNoticeProcedure);
    if (!notice) return;
    // Recorded before the window is placed and shown, so closePassingNotice can find it from then
    // on.
    passingNoticeWindow = notice;
    // True only for a plain point, so point is not null inside. The point is remembered here,
    // while the notice itself gets its final place from placeDialogBottomRight below.
    if (placeByAnchor(notice, point)) {
        dialogPlacementPoint.x = (int16_t)point->x;
        dialogPlacementPoint.y = (int16_t)point->y;
    }
    fillNoticeLines(notice, firstLine, secondLine);
    placeDialogBottomRight(notice);
    setItemHeadlineFont(notice, noticeFirstLine);
    setItemHeadlineFont(notice, noticeSecondLine);
}

// Variant for a chosen template, without an anchor. The template needs items 4 and 5 for the
// lines; a headline is optional.
void showPassingNoticeDialog(uint16_t templateNumber, const char* firstLine, const char* secondLine) {
    if (isNoticeOpen()) return;
    hideToolTipsForModal();
    WindowRef notice = createDialogFromTemplate(templateNumber, programMainView(), passingNoticeProcedure);
    if (!notice) return;
    passingNoticeWindow = notice;
    fillNoticeLines(notice, firstLine, secondLine);
    placeDialogBottomRight(notice);
    if (getDialogItem(notice, itemHeadline)) setItemHeadlineFont(notice, itemHeadline);
}

intptr_t passingNoticeProcedure(WindowRef, uint32_t message, uintptr_t, intptr_t) {
    // While a question or a quiet window operation holds the flag, the notice reacts to nothing,
    // not even msgClose.
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgLeftButtonDown:
    case msgRightButtonDown:
    case msgClose:
        closePassingNotice();
        return 1;
    default: return 0;
    }
}

void closePassingNotice() {
    if (passingNoticeWindow) {
        WindowRef window = passingNoticeWindow;
        // Cleared before the window is destroyed, so a nested call finds no notice and does not
        // destroy it twice.
        passingNoticeWindow = nullptr;
        closeWindowQuietly(isWindow(window) ? window : nullptr);
    }
    // Runs even when no notice was open.
    restoreToolTipState();
}

// Keeps gathering events while it waits, and returns at once if a button is already down or the
// window system is not ready.
void waitForMouseButton() {
    while (isWindowSystemReady() && !isMouseButtonDown()) gatherWindowSystemEvents(10);
}
