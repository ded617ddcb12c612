// Dialog procedures shared by the whole program: the procedure of the modeless
// tool windows with its routing of commands, trackbars, spin controls and
// presses, and the modal procedure patterns that forward a dialog's creation and
// commands to the subsystem that owns it.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct NotifyHeader;

// The tool-panel anchor: placed by the modeless-dialog position preference.
extern PixelPoint anchorToolPanel;
// The first, second and third trackbar of the active panel, then of the secondary panel.
extern WindowRef panelTrackbars[6];
// The in-place edit of a list-view cell being edited; null when none.
extern WindowRef labelEditControl;

// The procedure of the modeless panels made from templates.
intptr_t toolWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
// Creates the panel from the template, owned by currentViewWindow with
// toolWindowProc, titles it, places it by the anchor (platform/modeless_dialogs.h
// or anchorToolPanel) and shows it.
// The screen rectangle of the selected curves, as far as the view shows them; false when
// none is selected or shown. Panels placed by a rule stay clear of it.
bool selectedCurvesOnScreen(PixelRect* rect);
WindowRef createPlacedModelessDialog(uint16_t templateNumber, const char* title, PixelPoint* anchor);
// An up-down control (item 6, 1 to 1000) at the right end of the edit item; null
// when the dialog has no such item.
WindowRef attachSpinControl(WindowRef dialog, int16_t editItem);
bool isPointOnDialogItem(WindowRef window, int32_t x, int32_t y, int16_t item);

// Trackbar routing: only thumb tracking reaches a handler, by the active panel.
typedef void (*PanelTrackbarHandler)(WindowRef panel);
struct TrackbarRoute {
    WindowRef* panel;                 // the owner's handle of the panel
    PanelTrackbarHandler handlers[3]; // by the first, second and third trackbar
    bool anyTrackbar;                 // the first handler serves every trackbar
};
extern TrackbarRoute* trackbarRoutes;
extern int32_t trackbarRouteCount;
void dispatchTrackbarScroll(WindowRef trackbar, uint16_t code);
// Spin routing: the up-down control compared with each panel's own.
struct SpinRoute {
    WindowRef* control;
    void (*handler)(int16_t up);
};
extern SpinRoute* spinRoutes;
extern int32_t spinRouteCount;
void dispatchSpinDelta(WindowRef control, bool up);
void dispatchPanelMouseDown(WindowRef window, int32_t x, int32_t y, bool rightButton = false);

// Modal procedure patterns (flags of ModalProcedureSpec::pattern).
enum ProcedurePattern : uint32_t {
    patternPlain = 0,                      // A: initialisers, headline font, result ends the dialog
    patternNoHeadline = 0x0001,            // A0
    patternEveryCommandTrue = 0x0002,      // A1
    patternGuarded = 0x0004,               // B: commands during the initialiser are ignored
    patternCommandFalseUnlessEnded = 0x0008,   // K
    patternOneHandler = 0x0010,            // C: the handler gets -1, the controls, then -2
    patternStoresHandle = 0x0020,          // H
    patternClearsHandle = 0x0040,          // (cleared)
    patternRaised = 0x0080,                // R
    patternLabelEdit = 0x0100,             // E
    patternListView = 0x0200,              // L
    patternOkOnEnd = 0x0400,               // P
    patternPaintsOnce = 0x0800,            // P1
    patternInformation = 0x1000,           // I
    patternValue = 0x2000,                 // V: the chosen step or mode ends the dialog
    patternPointerHover = 0x4000,          // M: A with H, pointer moves go to the owner
    patternSectionEditor = 0x8000,         // S: the section dialog with its freeform canvas
    patternAnimation = 0x10000,            // G: repaints its preview, routes thumb tracking
    patternContourLevels = 0x20000,        // N: the contour level list of its own window
    patternAppend = 0x40000                // Z: raised, handle stored after the initialiser
};

// Cells of a list view stored into the owner's table: rows of columnCount values
// for the columns firstColumn onward. Reals are kept strictly inside (-1e29, 1e29);
// integer columns strictly between their bounds.
struct ListViewCellTable {
    double* values;
    int32_t rowCount;
    int32_t firstColumn, columnCount;
    const uint8_t* integerColumns;   // null: every column is real
    int32_t integerLower, integerUpper;
};
// False (nothing stored) for an empty text, a row or column outside the table or a
// value outside its bounds.
bool storeListViewCell(const ListViewCellTable* table, int32_t row, int32_t column, const char* text);

struct ModalProcedureSpec {
    uint32_t pattern;
    void (*initialisers[2])(WindowRef dialog);
    // The command handler: the control (and notification); 0 keeps the dialog open,
    // any other value ends it with that value. Pattern C calls it with -1 and -2 too.
    int16_t (*handler)(WindowRef dialog, int16_t control, int16_t notification);
    WindowRef* dialogHandle;                     // H: the owner's handle of the dialog
    void (*paint)(WindowRef dialog);             // P1
    int16_t listItem;                            // L: the list view's item
    ListViewCellTable* cells;
    void (*onListClick)(WindowRef dialog, int32_t row);
    // V: the owner's count (nonlinear steps or modes) and its handler, which writes the
    // chosen value; a result of 1 ends the dialog with it, any other non-zero with 0.
    int16_t (*valueHandler)(WindowRef dialog, uintptr_t word, int32_t count, int32_t* value);
    const int32_t* valueCount;
    // M: the pointer over the dialog (client coordinates); after the end, its result.
    void (*pointerMoved)(WindowRef dialog, int16_t x, int16_t y);
    void (*afterEnd)(intptr_t result);
    // G: thumb tracking of the dialog's trackbars; the second handle the dialog fills,
    // cleared after the end.
    void (*onTrackbar)(WindowRef dialog);
    WindowRef* secondHandle;
    // S: the owner's mode word (2 the freeform editor), the row picked in its list
    // (item 5) and the tips of the editor's buttons.
    const int16_t* sectionMode;
    void (*onSectionRow)(int32_t row, int16_t how);
    const char* (*sectionToolTip)(const NotifyHeader* header);
    // N: the two windows the initialiser made, destroyed before the end.
    WindowRef* childWindows[2];
    // State of a run.
    uint8_t initialising, painted;
    int32_t currentRow;
};

// Runs the template modally over the owner with the procedure the record describes.
intptr_t runPatternedDialog(ModalProcedureSpec* spec, uint16_t templateNumber, WindowRef owner);
intptr_t patternedDialogProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
