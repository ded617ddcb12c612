/*
 * Gathers the curves within pick tolerance of a point, so that one of several lying close together
 * can be chosen from a popup menu at the pointer or from a modal dialog with one row per curve.
 * Both ways fill PickCandidates first, sorted by depth, and afterwards know a curve only by its
 * row. Gathering again between showing and choosing would therefore make a row mean another curve.
 * A choice sets the curve's selected flag, its place in the selection order and selectedNumber,
 * then redraws the highlight. Asking for the dialog while it is open steps to a neighbouring row
 * instead.
 */
#include "graphics/pick_candidates.h"

#include "geometry/usage_marks.h"
#include "graphics/picking.h"
#include "graphics/render_switches.h"
#include "graphics/selection.h"
#include "graphics/selection_tools.h"
#include "graphics/views.h"
#include "graphics/model_drawing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/menus.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "shell/coordinate_bar.h"
#include "shell/pointer_polling.h"
#include "shell/tool_state.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <utility>

PickCandidateLists PickCandidates = {};

namespace {

// Row i has its text at id 2 + i (2 to 21) and its marker at 22 + i (22 to 41). The dialog
// procedure turns an id back into a row by subtraction, so the two ranges must not overlap.
constexpr int16_t selectButton = 1, firstRowText = 2, firstRowMarker = 22, rowCount = 20;
constexpr int16_t markerWidth = 8, rowStep = 10, firstRowY = 25;

// Button 1, then 20 rows of a text and a marker beside it.
const DialogItemTemplate* candidateItems() {
    // The template below keeps a pointer to these items, so they need static storage. They are
    // filled at the first call, which comes from that template's initialiser.
    static DialogItemTemplate items[1 + 2 * rowCount];
    static bool made = false;
    if (made) return items;
    items[0] = {selectButton, itemDefaultButton, "Select", 5, 5, 50, 14, 0};
    for (int16_t i = 0; i < rowCount; ++i) {
        int16_t y = (int16_t)(firstRowY + rowStep * i);
        items[1 + i] = {(int16_t)(firstRowText + i), itemStaticText, "", 16, y, 110, 9, 0};
        items[1 + rowCount + i] = {(int16_t)(firstRowMarker + i), itemPicture, "", 5, y, markerWidth, 9, 0};
    }
    made = true;
    return items;
}

intptr_t candidateDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng);

const DialogTemplate candidateTemplates[] = {
    {candidateDialogTemplate, "", 130, firstRowY + rowStep * rowCount + 5, candidateItems(), 1 + 2 * rowCount,
     candidateDialogProc},
};
DialogTemplateTable candidateTemplateTable(candidateTemplates, 1);

// The markers of the current row (a black wedge) and of the others (blank).
BitmapRef currentMarker = nullptr, otherMarker = nullptr;
// Each bitmap is drawn once and kept for later openings of the dialog.
void loadMarkers() {
    int32_t w = dialogUnitsToPixelsX(markerWidth), h = dialogUnitsToPixelsY(9);
    if (!currentMarker)
        currentMarker = drawSketchBitmap(w, h, [](int32_t width, int32_t height) {
            const PixelPoint wedge[3] = {{1, 1}, {width - 2, height / 2}, {1, height - 2}};
            fillPolygon(wedge, 3);
        });
    if (!otherMarker) otherMarker = drawSketchBitmap(w, h, [](int32_t, int32_t) {});
}

// gatherPickCandidates tests the tool on its own, so a further tool has to be added in both
// places.
bool isCandidateTool(int16_t tool) { return tool == toolSelectCurve; }

void redrawCurveHighlight() {
    if (isOpenGlRenderedMode()) {
        redrawGraphicView(-1, false, true);
        redrawSelectedCurvesHighlight(0);
    } else {
        redrawSelectedCurvesHighlight(1);
    }
}

// Gathers around the last click, not the present pointer position. Opening the dialog marks a
// current row but changes no selection.
void initCandidateDialog(WindowRef dialog) {
    loadMarkers();
    gatherPickCandidates(pickState.clickPoint.x, pickState.clickPoint.y);
    // Candidates past the twentieth get no row here, though the popup menu lists them all.
    int16_t count = std::min<int16_t>(PickCandidates.count, rowCount);
    for (int16_t i = count; i < rowCount; ++i) {
        hideDialogItem(dialog, firstRowText + i);
        hideDialogItem(dialog, firstRowMarker + i);
    }
    PickCandidates.current = 0;
    char label[256];
    for (int16_t i = 0; i < count; ++i) {
        formatCandidateLabel(i, label);
        setDialogItemText(dialog, firstRowText + i, label);
        // The last row whose curve is already selected becomes the current one; if there is none,
        // row 0 stays current.
        if (PickCandidates.curves[i]->selected) PickCandidates.current = i;
    }
    for (int16_t i = 0; i < count; ++i)
        setStaticItemBitmap(dialog, firstRowMarker + i, i == PickCandidates.current ? currentMarker : otherMarker);
    // The dialog ends 15 pixels below its last row and sits at the main window's lower right.
    PixelRect outer, client, frame;
    readWindowRect(&outer, dialog);
    getClientRect(dialog, &client);
    // The height of title bar and borders, added back because the window is sized by its outer
    // height while the rows are measured inside it. Three rows need 25 + 10 * 3 = 55 dialog units,
    // plus 15 pixels, plus this.
    int32_t chrome = (outer.bottom - outer.top) - (client.bottom - client.top);
    int32_t height = dialogUnitsToPixelsY(firstRowY + rowStep * count) + 15 + chrome;
    resizeWindow(dialog, (int16_t)(outer.right - outer.left), (int16_t)height, 1);
    WindowRef main = programFrameWindow();
    if (main) {
        getClientRect(main, &frame);
        PixelRect onScreen;
        getClientRectOnScreen(main, &onScreen);
        // The right edge ends 10 pixels inside the main window's client area and the bottom edge
        // 10 pixels below it.
        moveWindowTo(dialog, (int16_t)(onScreen.left + frame.right - (outer.right - outer.left) - 10),
                     (int16_t)(onScreen.top + frame.bottom - height + 10), 0);
    }
}

intptr_t candidateDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        PickCandidates.dialog = dialog;
        initCandidateDialog(dialog);
        applyHeadlineFont(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t id = (int16_t)lowWord(word);
    if (id == selectButton) {
        endDialog(dialog, 1);
        return 1;
    }
    // Escape sends item 2: the first row, and the list stays open.
    if (id >= firstRowText && id < firstRowText + rowCount) makeCandidateCurrent(dialog, (int16_t)(id - firstRowText), false);
    else if (id >= firstRowMarker && id < firstRowMarker + rowCount)
        makeCandidateCurrent(dialog, (int16_t)(id - firstRowMarker), false);
    return 0;
}

}  // namespace

// Also moves pickState.lastCursorPoint and leaves bestPickDistance changed, so a caller must not
// rely on their earlier values.
void gatherCurveCandidates(PixelPoint point) {
    int16_t tolerance = pickState.pickTolerance;
    pickState.lastCursorPoint = point;
    PickCandidates.count = 0;
    markCurvesInUse();
    // Stops when the lists are full. Sorting comes afterwards, so curves later in the table are
    // left out even if they lie further to the front.
    for (int32_t c = 0; c < modelTables.curveCount && PickCandidates.count < pickCandidateRoom; ++c) {
        // The limit goes back to the full tolerance for each curve, so that every curve is judged
        // by itself and not against the one before.
        pickState.bestPickDistance = tolerance;
        Curve* curve = modelTables.curveTable[c];
        if (!measureCurveDistanceToPoint(curve, point)) continue;
        PickCandidates.curves[PickCandidates.count] = curve;
        PickCandidates.curveDepths[PickCandidates.count++] = pickState.pickedCurveDepth;
    }
    // Greatest depth first: the front-most curve leads.
    for (int16_t i = 0; i < PickCandidates.count; ++i)
        for (int16_t j = (int16_t)(i + 1); j < PickCandidates.count; ++j)
            if (PickCandidates.curveDepths[i] < PickCandidates.curveDepths[j]) {
                // Depth and curve are swapped together, or the two arrays would no longer match by
                // row. Depths 1, 5, 3 become 5, 1, 3 and then 5, 3, 1.
                std::swap(PickCandidates.curveDepths[i], PickCandidates.curveDepths[j]);
                std::swap(PickCandidates.curves[i], PickCandidates.curves[j]);
            }
}

void gatherPickCandidates(int32_t x, int32_t y) {
    // Cleared before the tool is tested, so another tool gets an empty list and not the rows of an
    // earlier pick.
    PickCandidates.count = 0;
    if (toolState[wordCurrentTool] == toolSelectCurve) gatherCurveCandidates(PixelPoint{x, y});
}

// An index outside the list gives an empty text. The number shown is 1-based: index 4 named "rim"
// reads "C 5:rim", and a long name is cut to fit the 256 bytes.
void formatCandidateLabel(int16_t index, char text[256]) {
    text[0] = 0;
    if (index < 0 || index >= PickCandidates.count) return;
    const Curve* curve = PickCandidates.curves[index];
    if (curve->name[0]) snprintf(text, 256, "C %d:%s", curve->index + 1, curve->name);
    else snprintf(text, 256, "C %d", curve->index + 1);
}

namespace {

// Kept after the popup closes and destroyed when the next one is built.
MenuRef pickPopupMenu = nullptr;

// The chosen curve alone selected, numbered and highlighted.
void selectOnlyCurve(Curve* chosen) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->selected = 0;
    chosen->selected = 1;
    chosen->selectionOrder = selectionOrderCounter++;
    selectedNumber = chosen->index + 1;
    redrawCurveHighlight();
}

}  // namespace

// Returns false without a menu when the tool has no candidates, the main view is missing or no
// curve lies near the pointer.
bool showPickPopupMenu() {
    WindowRef view = programMainView();
    if (!isCandidateTool(toolState[wordCurrentTool]) || !view) return false;
    PixelPoint p = pointerState.position;
    gatherPickCandidates(p.x, p.y);
    if (PickCandidates.count == 0) return false;
    if (pickPopupMenu) destroyMenu(pickPopupMenu);
    pickPopupMenu = createPopupMenu();
    char label[256];
    for (int16_t i = 0; i < PickCandidates.count; ++i) {
        formatCandidateLabel(i, label);
        // The command carries the row: row 2 is pickPopupFirstCommand + 2, which
        // handlePickPopupCommand subtracts again.
        appendMenuEntry(pickPopupMenu, 0, pickPopupFirstCommand + i, label);
    }
    PixelRect onScreen;
    getClientRectOnScreen(view, &onScreen);
    return showPopupMenuAt(pickPopupMenu, onScreen.left + p.x, onScreen.top + p.y, view);
}

bool handlePickPopupCommand(int32_t command) {
    if (!isCandidateTool(toolState[wordCurrentTool])) return false;
    if (command < pickPopupFirstCommand || command >= pickPopupFirstCommand + pickCandidateRoom) return false;
    int32_t row = command - pickPopupFirstCommand;
    // A command inside the reserved range but past the present list selects nothing, yet still
    // counts as handled.
    if (row < PickCandidates.count) selectOnlyCurve(PickCandidates.curves[row]);
    return true;
}

// An index of -1 steps from the current row and wraps round: with three rows, forward from row 2
// gives row 0 and back from row 0 gives row 2.
void makeCandidateCurrent(WindowRef dialog, int16_t index, bool previous) {
    int16_t count = std::min<int16_t>(PickCandidates.count, rowCount);
    if (count <= 0) return;
    int16_t old = PickCandidates.current;
    if (index == -1) index = previous ? (int16_t)(old > 0 ? old - 1 : count - 1) : (int16_t)(old + 1 < count ? old + 1 : 0);
    if (index < 0 || index >= count) return;
    // The old row is blanked before the new one is marked, so choosing the current row again
    // leaves its marker in place. The selected flags below follow the same order for the same
    // reason.
    if (old >= 0 && old < count) setStaticItemBitmap(dialog, firstRowMarker + old, otherMarker);
    setStaticItemBitmap(dialog, firstRowMarker + index, currentMarker);
    PickCandidates.current = index;
    // Unlike selectOnlyCurve, this clears only the former row's curve; curves selected elsewhere
    // stay selected.
    if (old >= 0 && old < count) PickCandidates.curves[old]->selected = 0;
    Curve* chosen = PickCandidates.curves[index];
    chosen->selected = 1;
    chosen->selectionOrder = selectionOrderCounter++;
    selectedNumber = chosen->index + 1;
    redrawCurveHighlight();
    refreshCoordinateValues();
}

void openCandidateDialog(bool previous) {
    if (PickCandidates.dialogOpen) {
        makeCandidateCurrent(PickCandidates.dialog, -1, previous);
        return;
    }
    if (!isCandidateTool(toolState[wordCurrentTool])) return;
    if (pickState.clickPoint.x == noPointCoordinate && pickState.clickPoint.y == noPointCoordinate) return;
    // Set before the modal call, which returns only when the dialog ends, so that a request
    // arriving meanwhile takes the stepping branch above.
    PickCandidates.dialogOpen = 1;
    runModalDialog(candidateDialogTemplate, programFrameWindow(), candidateDialogProc);
    PickCandidates.dialogOpen = 0;
    PickCandidates.dialog = nullptr;
}
