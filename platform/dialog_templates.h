// Dialog templates as data, and the dialogs built from them: real controls, each
// an item window reached by its dialog and item number; the dialog's procedure
// receives init-dialog, command, notify, scroll, paint and timer messages.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

enum DialogItemClass : uint8_t {
    itemPushButton,
    itemDefaultButton,      // the push button that Return presses
    itemCheckBox,           // toggles itself when clicked
    itemRadioButton,        // checks itself and clears the others of its group when clicked
    itemGroupBox,
    itemEdit,
    itemStaticText,
    itemPicture,            // a bitmap or an icon
    itemComboBox,
    itemListBox,
    itemListView,           // rows of cells under column headers
    itemTrackbar,
    itemSpinControl,        // up and down arrows stepping a position
    itemProgressBar,
    itemTabControl,
    itemCanvas,             // a surface the owner draws on
    itemScrollBar           // scrolls like a trackbar; itemStyleVertical stands it up
};

enum DialogItemStyle : uint32_t {
    itemStyleGroup = 0x0001,          // the first radio button of a group
    itemStyleDisabled = 0x0002,
    itemStyleHidden = 0x0004,
    itemStyleThreeState = 0x0008,     // check box with the indeterminate state 2
    itemStyleMultiline = 0x0010,      // edit
    itemStyleReadOnly = 0x0020,       // edit
    itemStyleEditable = 0x0040,       // combo box with a field to type in
    itemStyleCentred = 0x0080,        // static text
    itemStyleRightAligned = 0x0100,   // static text and edit
    itemStyleVertical = 0x0200,       // trackbar, scroll bar
    itemStyleSpinBuddy = 0x0400,      // spin control: the item before it is its buddy and shows the position
    itemStyleExtendedSelection = 0x0800,   // list box: several lines may be selected
    itemStyleIconInformation = 0x1000,   // picture
    itemStyleIconWarning = 0x2000,
    itemStyleIconQuestion = 0x3000,
    itemStyleIconError = 0x4000,
    itemStyleIconMask = 0x7000
};

// Item numbers every template shares.
enum : int16_t { itemOk = 1, itemCancel = 2, itemHeadline = 9999 };

// Notification codes in the high word of a command.
enum ControlNotification : uint16_t {
    notifyClicked = 0,              // buttons
    notifySelectionChange = 1,      // combo and list boxes
    notifyDoubleClick = 2,          // list boxes
    notifyListScroll = 3,           // list boxes that watch their scrolls: the first line shown changed
    notifyEditTextChange = 5,       // the field of an editable combo box
    notifyEditChange = 0x300        // edits
};

// Codes of the notify message (long = NotifyHeader*, word = item number).
enum NotifyCode : int32_t {
    notifyListViewClick = -2,
    notifyListViewEndEdit = -106,   // long = ListViewEditNotify*
    notifyTabChange = -551,
    notifyUpDownDelta = -722        // long = UpDownNotify*; a non-zero answer refuses the step
};

struct NotifyHeader {
    WindowRef from;
    int16_t item;
    int32_t code;
};

// A cell of a list view edited in place (a double click starts the edit).
struct ListViewEditNotify {
    NotifyHeader header;
    int32_t row, column;
    const char* text;
};

struct UpDownNotify {
    NotifyHeader header;
    int32_t position;               // before the step
    int32_t delta;
};

// Scroll codes in the low word of the scroll messages (high word: position;
// long: the trackbar or spin control). Horizontal trackbars send the
// horizontal scroll message, vertical ones and spin controls the vertical one.
enum ScrollCode : uint16_t {
    scrollLineUp = 0, scrollLineDown = 1, scrollPageUp = 2, scrollPageDown = 3,
    scrollThumbPosition = 4, scrollThumbTrack = 5, scrollTop = 6, scrollBottom = 7, scrollEndTrack = 8
};

// The scroll bars a content needs in a client of the size given, and the part they leave
// visible: a bar along one edge narrows the room along the other.
struct ScrollBarsNeeded {
    bool across, down;
    int32_t visibleWidth, visibleHeight;
};
inline ScrollBarsNeeded scrollBarsFor(int32_t contentWidth, int32_t contentHeight, int32_t width, int32_t height,
                                      int32_t thickness) {
    bool across = contentWidth > width, down = contentHeight > height;
    across = across || (down && contentWidth > width - thickness);
    down = down || (across && contentHeight > height - thickness);
    return {across, down, width - (down ? thickness : 0), height - (across ? thickness : 0)};
}

struct DialogItemTemplate {
    int16_t number;
    uint8_t itemClass;                // DialogItemClass
    const char* text;
    int16_t x, y, width, height;      // dialog units
    uint32_t style;                   // DialogItemStyle flags
};

struct DialogTemplate {
    uint16_t number;
    const char* title;
    int16_t width, height;            // client size in dialog units
    const DialogItemTemplate* items;
    int32_t itemCount;
    WindowProc procedure;             // used when the caller names none; may be null
};

// A table of templates, declared beside the subsystem that owns the dialogs.
// A static table links itself in before the program starts; a table that goes
// out of scope unlinks itself.
struct DialogTemplateTable {
    const DialogTemplate* templates;
    int32_t count;
    DialogTemplateTable* next;
    DialogTemplateTable(const DialogTemplate* templates, int32_t count);
    ~DialogTemplateTable();
    DialogTemplateTable(const DialogTemplateTable&) = delete;
    DialogTemplateTable& operator=(const DialogTemplateTable&) = delete;
};

// The template of that number (the most recently linked table first); null when none.
const DialogTemplate* findDialogTemplate(uint16_t number);
// Calls the visitor for every linked template.
void forEachDialogTemplate(void (*visit)(const DialogTemplate* dialogTemplate, void* context), void* context);

// Dialog units to pixels: the dialog font's base units (its mean letter width and line height,
// at least 6 x 13 pixels) per 4 x 8 units.
int32_t dialogUnitsToPixelsX(int32_t units);
int32_t dialogUnitsToPixelsY(int32_t units);

// Builds the dialog of the template, owned by the owner (may be null), hidden.
// The procedure (or the template's own when null) receives the init-dialog
// message (word = the item to get the focus, long = the parameter) before this
// returns. Null when there is no such template or no procedure.
WindowRef createDialogFromTemplate(uint16_t templateNumber, WindowRef owner, WindowProc procedure,
                                   intptr_t initParameter = 0);
// Builds the dialog of the template as a page inside another dialog, at (x, y) pixels of
// its client area, hidden; its procedure gets the init-dialog message before this returns.
// Escape and Return act on the host dialog. Null when there is no such template or host.
WindowRef createDialogPage(uint16_t templateNumber, WindowRef hostDialog, int32_t x, int32_t y, WindowProc procedure,
                           intptr_t initParameter = 0);
// Builds the dialog, shows it modally over the owner and runs the program's
// pump until the dialog is ended; destroys it and returns the value given to
// endDialog, or -1 when the dialog cannot be made.
intptr_t runModalDialog(uint16_t templateNumber, WindowRef owner, WindowProc procedure, intptr_t initParameter = 0);
// Ends a modal dialog with the result (its loop returns it); hides a modeless one.
bool endDialog(WindowRef dialog, intptr_t result);
bool isDialogWindow(WindowRef window);
// Takes down every dialog still open, as the program ends.
void destroyOpenDialogs();
uint16_t getDialogTemplateNumber(WindowRef dialog);
// Tests and automation answer modal dialogs through this: it is called once a
// modal dialog has been made and shown, before its loop runs. Null: nobody.
typedef void (*ModalDialogObserver)(WindowRef dialog, uint16_t templateNumber);
void setModalDialogObserver(ModalDialogObserver observer);

// Escape and the close box send command 2 (notification 0) with no control
// window; Return sends the number of the focused push button, else of the
// default button, else 1.

// Tab moves the focus round these edit items only, selecting the text; none restores the usual order.
void setDialogTabCycle(WindowRef dialog, const int16_t* items, int32_t count);
// Gives the item the keyboard focus; the number of the item that has it (0 when none).
void focusDialogItem(WindowRef dialog, int16_t item);
int16_t getFocusedDialogItem(WindowRef dialog);

// Items.
WindowRef getDialogItem(WindowRef dialog, int32_t item);   // null when the dialog has no such item
// A control like a dialog's item on a window that is no dialog (a combo box in a strip),
// at the pixel place; its notifications come to the window as msgCommand, word = number |
// code << 16, long = the control. The control functions below take it; it goes with the
// window.
WindowRef createWindowItem(WindowRef window, int16_t number, uint8_t itemClass, uint32_t style, int32_t x, int32_t y,
                           int32_t width, int32_t height);
// A field the program fills or reads as a number: O.K. refuses a text in it that is
// no number (or no whole number), naming the field, and the dialog stays open. A text
// the program puts in that is no number takes the mark off.
// A field whose dialog names and refuses a wrong text itself is marked checkedByDialog,
// which no later read or fill changes.
enum class NumberFieldKind : uint8_t { none, whole, real, checkedByDialog };
void markNumberField(WindowRef control, NumberFieldKind kind);
// A text the program shortened from a value (six digits of 0.0838845561929798): read back
// while the field still shows it, it gives the value itself.
void rememberShortenedValue(WindowRef control, const char* text, double value);
bool shortenedValueOf(WindowRef control, const char* text, double* value);
// The bounds the program reads the field within (both included): O.K. refuses a number
// outside them.
void setNumberFieldBounds(WindowRef control, double minimum, double maximum);
// Gives the notice of the dialog's first shown number field that O.K. would refuse and
// focuses it; false when every field would be taken.
bool refuseTypedNumbers(WindowRef dialog);
int16_t getDialogItemNumber(WindowRef control);             // 0 for a window that is no item
WindowRef getItemDialog(WindowRef control);
int32_t getDialogItemClass(WindowRef control);              // DialogItemClass, -1 for no item
// The item's top-level child under a point in the dialog's client coordinates; null when none.
WindowRef findDialogItemAt(WindowRef dialog, int32_t x, int32_t y);

// The text of a control (a button's caption, an edit's content, a combo box's
// field). Setting an edit's text notifies its dialog at once (notifyEditChange):
// the program sets messageSuppressionFlag around its own changes.
void setItemWindowText(WindowRef control, const char* text);
// Copies at most capacity - 1 characters and the terminator; returns the length copied.
int32_t getItemWindowText(WindowRef control, char* buffer, int32_t capacity);
// Buttons: 0 unchecked, 1 checked, 2 indeterminate (three-state boxes only).
void setButtonCheckState(WindowRef control, int32_t state);
int32_t getButtonCheckState(WindowRef control);
// Presses the button as a click does: check boxes and radio buttons change
// and the dialog receives the command.
void clickDialogButton(WindowRef control);
// Gives the item the bold headline font.
void setItemHeadlineFont(WindowRef dialog, int32_t item);

// Combo boxes and list boxes; indices are 0-based, -1 means no selection.
int32_t addControlString(WindowRef control, const char* text);      // the new entry's index, -1 on failure
void clearControlStrings(WindowRef control);
int32_t getControlStringCount(WindowRef control);
int32_t getControlString(WindowRef control, int32_t index, char* buffer, int32_t capacity);   // length, -1 when none
int32_t getControlSelection(WindowRef control);
void setControlSelection(WindowRef control, int32_t index);         // no notification
// The lines of a list box of several selected lines; no notification.
bool isControlStringSelected(WindowRef control, int32_t index);
void setControlStringSelected(WindowRef control, int32_t index, bool selected);
// A colour swatch 15 pixels wide at the left of a list box line.
void setControlStringSwatch(WindowRef control, int32_t index, uint32_t colour);
// The colour of a line's swatch; false when the line has none.
bool getControlStringSwatch(WindowRef control, int32_t index, uint32_t* colour);
void clearControlStringSwatch(WindowRef control, int32_t index);
// The first line a list box shows, and scrolling it there (no notification); -1 when empty.
int32_t getControlTopIndex(WindowRef control);
void setControlTopIndex(WindowRef control, int32_t index);
// From now on the list box tells its dialog of every scroll (notifyListScroll).
void watchControlScrolls(WindowRef control);

// List views.
void addListViewColumn(WindowRef control, const char* title, int32_t width);
// Retitles an existing column; nothing for a column the view does not have.
void setListViewColumnTitle(WindowRef control, int32_t column, const char* title);
// The column's title; -1 (the buffer empty) for a column the view does not have.
int32_t getListViewColumnTitle(WindowRef control, int32_t column, char* buffer, int32_t capacity);
int32_t addListViewRow(WindowRef control, const char* text);         // the row's index
void setListViewCell(WindowRef control, int32_t row, int32_t column, const char* text);
int32_t getListViewCell(WindowRef control, int32_t row, int32_t column, char* buffer, int32_t capacity);
int32_t getListViewRowCount(WindowRef control);
void clearListView(WindowRef control);
// The row last clicked or edited; -1 when none.
int32_t getListViewCurrentRow(WindowRef control);

// Trackbars and scroll bars (no notification when the program moves the thumb). Both
// send the dialog the scroll message of their orientation: the scroll code in the low
// word, the new position in the high word, the control in the long.
void setTrackbarRange(WindowRef control, int32_t minimum, int32_t maximum);
void setTrackbarPosition(WindowRef control, int32_t position);
int32_t getTrackbarPosition(WindowRef control);
// The range the thumb runs over; 0 to 0 for a control that is neither.
void getTrackbarRange(WindowRef control, int32_t* minimum, int32_t* maximum);
// A scroll bar's steps: an arrow moves it a line, a click in its trough a page (the
// part of the range its thumb covers).
void setScrollBarSteps(WindowRef control, int32_t line, int32_t page);
void getScrollBarSteps(WindowRef control, int32_t* line, int32_t* page);

// Spin controls. A step (an arrow pressed) asks the dialog first (notifyUpDownDelta),
// then moves the position within the range, writes it into the buddy and sends
// the vertical scroll message with scrollThumbPosition.
void setSpinRange(WindowRef control, int32_t minimum, int32_t maximum);
void setSpinPosition(WindowRef control, int32_t position);           // no notification
int32_t getSpinPosition(WindowRef control);
void setSpinBuddy(WindowRef control, WindowRef buddy);
WindowRef getSpinBuddy(WindowRef control);
void stepSpinControl(WindowRef control, int32_t delta);              // as a press on an arrow
// A spin control added to a made dialog at the right end of its buddy item, which
// narrows by the spin's width; null when the buddy is no item of the dialog.
WindowRef attachSpinToItem(WindowRef dialog, int16_t number, WindowRef buddy, int32_t width);

// Progress bars.
void setProgressRange(WindowRef control, int32_t minimum, int32_t maximum);
void setProgressPosition(WindowRef control, int32_t position);
int32_t getProgressPosition(WindowRef control);

// Tab controls.
int32_t addTabItem(WindowRef control, const char* text);
int32_t getTabSelection(WindowRef control);
void setTabSelection(WindowRef control, int32_t index);              // no notification
// Where the tab lies in the control's client coordinates; false when there is no such tab.
bool getTabItemRect(WindowRef control, int32_t index, PixelRect* rect);

// Pictures: the red + 256 green + 65536 blue colour of a pixel of what the
// picture shows; false when it shows nothing there.
bool readPicturePixel(WindowRef control, int32_t x, int32_t y, uint32_t* color);
