// The "System Equations" window: opening and closing the view with the solver
// storage it borrows, the strip of option boxes and command buttons, the matrix
// picture drawn off screen and copied below the strip, and the automatic run.
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "teaching/system_equations.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solve_model_view.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/load_window.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/picking.h"
#include "graphics/views/view_scrolling.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_item_tips.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/cursors.h"
#include "platform/font_cache.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "platform/reporting.h"
#include "platform/file_primitives.h"
#include "platform/settings_folder.h"
#include "platform/window_wrappers.h"
#include "graphics/views/selection.h"
#include "graphics/views/selection_tools.h"
#include "results/contours_animation.h"
#include "shell/main_loop.h"
#include "shell/view_menu.h"
#include "teaching/frontal_demonstration.h"
#include "teaching/teaching_drawing.h"
#include "teaching/teaching_menus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>

// Redraws the model view with the assembly marks of the working system.
static void showAssemblyMarks();

namespace {

// The window code shares this one state. V.prepared tells that the arrays and the borrowed solver
// storage exist; since animations handle messages and the user can close the window meanwhile,
// their loops test it together with systemEquationsView before touching either.
SystemEquationsView& V = systemEquations;
// Kept between redraws and discarded when the window is resized or closed, so that the next
// picture is not drawn into an image of the old size.
OffscreenImage systemEquationsImage = {nullptr, nullptr, nullptr};

constexpr uint16_t systemEquationsTemplate = 5980;
constexpr int16_t storageFormBox = 740, numberFormatBox = 741, speedBox = 743;
constexpr int16_t verticalScrollBar = 750, horizontalScrollBar = 751;
// The controls take the window down to 20, the readouts down to 50 and the picture the rest. The
// panels in layoutMatrixPanels also start at 50, so the two values must change together.
constexpr int32_t readoutTop = 20, pictureTop = 50, scrollBarThickness = 16;
constexpr uint32_t cellTipMarksTimer = 7;

// Controls in dialog units (6 x 13 pixels per 4 x 8 units): the boxes and the nine buttons in one strip.
const DialogItemTemplate stripItems[] = {
    {storageFormBox, itemComboBox, "", 0, 0, 86, 120, 0},
    {commandAssembleAll, itemPushButton, "All", 87, 0, 14, 12, 0},
    {commandStepBack, itemPushButton, "<", 101, 0, 14, 12, 0},
    {commandStepForward, itemPushButton, ">", 115, 0, 14, 12, 0},
    {commandRunAssembly, itemPushButton, "Run", 129, 0, 18, 12, 0},
    {commandToggleText, itemCheckBox, "Text", 148, 0, 28, 12, 0},
    {commandManualAssembly, itemCheckBox, "Man", 176, 0, 28, 12, 0},
    {commandPartition, itemCheckBox, "Part", 204, 0, 28, 12, 0},
    {commandDecompose, itemCheckBox, "Dec", 232, 0, 28, 12, 0},
    {commandBackSubstitute, itemCheckBox, "Sub", 260, 0, 28, 12, 0},
    {numberFormatBox, itemComboBox, "", 290, 0, 50, 120, 0},
    {speedBox, itemComboBox, "", 342, 0, 50, 120, 0},
    // Placed along the right and bottom edges of the picture whenever the window is sized.
    {verticalScrollBar, itemScrollBar, "", 0, 30, 10, 40, itemStyleVertical | itemStyleHidden},
    {horizontalScrollBar, itemScrollBar, "", 0, 80, 40, 10, itemStyleHidden},
};
// Declared ahead because the template table below names the procedure before its body.
intptr_t systemEquationsProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
const DialogTemplate systemEquationsTemplates[] = {
    {systemEquationsTemplate, "System Equations", 400, 300, stripItems, (int32_t)(sizeof stripItems / sizeof *stripItems),
     systemEquationsProc},
};
DialogTemplateTable systemEquationsTemplateTable(systemEquationsTemplates, 1);

// The order is fixed: box index plus 1 is the storage form code, so the entries must stay in the
// order of the form constants.
const char* const storageFormTexts[] = {"Square Matrix", "Symmetric Sqr. Matrix", "Band Matrix", "Skyline Form",
                                        "Symmetric + Skyline", "Frontal Solver"};
// Box index plus 1 is the number format that formatCellValue switches on, from one decimal up to
// the exponent form.
const char* const numberFormatTexts[] = {"9.9", "9.99", "9.999", "9.9999", "9.99999", "9.9e+99"};
const char* const speedTexts[] = {"Very Slow", "Slow", "Normal", "Fast", "Very Fast"};

int32_t elementCountOfView() { return equationModel.elementCount; }

// Fills a box and selects an entry counted from 1, while the control counts from 0. The
// suppression flag makes systemEquationsProc drop the messages this causes, which would otherwise
// arrive as choices of the user.
void fillBox(int16_t item, const char* const* texts, int32_t count, int32_t selected) {
    WindowRef box = getDialogItem(systemEquationsView, item);
    if (!box) return;
    messageSuppressionFlag = 1;
    clearControlStrings(box);
    for (int32_t i = 0; i < count; ++i) addControlString(box, texts[i]);
    setControlSelection(box, selected - 1);
    messageSuppressionFlag = 0;
}

// Silenced like fillBox, so that setting a check mark from the state does not come back as a
// command.
void setButton(int16_t item, bool pressed) {
    if (WindowRef button = getDialogItem(systemEquationsView, item)) {
        messageSuppressionFlag = 1;
        setButtonCheckState(button, pressed ? 1 : 0);
        messageSuppressionFlag = 0;
    }
}

// The check marks are derived from the state and not from the click, so a command that was refused
// or changed something else still leaves the buttons right. Decompose gives way to back
// substitution once the system is solved.
void updateToolbarButtons() {
    if (!systemEquationsView) return;
    setButton(commandPartition, V.partitioned);
    setButton(commandToggleText, !V.pictureMode);
    setButton(commandManualAssembly, V.stepAssembly);
    setButton(commandDecompose, V.decomposed && !V.solved);
    setButton(commandBackSubstitute, V.solved);
}

// Manual assembly, decomposition and back substitution are locked while the automatic run is on.
// The other commands stay open, and the run looks for them in V.pendingCommand after each element.
void enableRunButtons(bool enabled) {
    for (int16_t item : {commandManualAssembly, commandDecompose, commandBackSubstitute})
        if (WindowRef button = getDialogItem(systemEquationsView, item)) enableWindow(button, enabled);
}

// Takes a shown position, while equationFree is indexed by natural equation, hence the step
// through equationOrder.
bool isRestrainedPosition(int32_t position) { return !V.equationFree[V.equationOrder[position]]; }

// Black for plain cells, silver where a restrained DOF takes part, blue once decomposed or solved.
void selectCellColour(bool restrained) {
    // The restraint is tested first, so such a cell stays silver after decomposition and solution
    // too.
    if (restrained) selectSilverPenBrushAndText();
    else if (V.decomposed || V.solved) selectBluePenBrushAndText();
    else selectBlackPenBrushAndText();
}

// The caller must have chosen pen and brush. A value below the threshold in size counts as a
// stored zero: an outline in picture mode, a 0 in text mode. The column matters just for the text
// layout, -1 meaning the force column.
void drawCellValue(const PixelRect& r, int32_t column, double value, double threshold) {
    int16_t state = std::fabs(value) >= threshold ? 1 : 0;
    if (V.pictureMode) {
        if (state) fillRectWithCurrentBrush(r);
        else drawRectangleOutline(r.left, r.top, r.right, r.bottom);
        return;
    }
    char text[32];
    formatCellValue(column, state, value, text, sizeof text);
    drawTextAt(r.left + 2, r.top + 9, text);
}

// State 2 makes formatCellValue write the dot of an empty place; in picture mode the background
// itself stands for it.
void drawEmptyCell(const PixelRect& r, int32_t column) {
    if (V.pictureMode) return;
    char text[32];
    formatCellValue(column, 2, 0.0, text, sizeof text);
    drawTextAt(r.left + 2, r.top + 9, text);
}

// A cell of form 5 stands in the symmetric square and in the skyline array.
void drawMatrixCell(int32_t column, int32_t row) {
    PixelRect r;
    // A negative row selects the force vector, and column is then the row within it. The values
    // come from the shown copies, so copyMatrixForPicture and copyForceForPicture must have run
    // since the last change of the working system.
    double value = row < 0 ? V.shownForce[column] : V.shownMatrix[(size_t)column * V.n + row];
    double threshold = row < 0 ? V.forceZeroThreshold : V.matrixZeroThreshold;
    if (row < 0) {
        if (computeMatrixCellRect(column, -1, &r, V.storageForm)) drawCellValue(r, -1, value, threshold);
        return;
    }
    // Both calls may decline: the first below the diagonal, the second also above the stored
    // height of the column, so an entry can show in the square and not in the skyline.
    if (V.storageForm == formSymmetricSkyline) {
        if (computeMatrixCellRect(column, row, &r, formSymmetric)) drawCellValue(r, column, value, threshold);
        if (computeMatrixCellRect(column, row, &r, formSkyline)) drawCellValue(r, column, value, threshold);
        return;
    }
    if (computeMatrixCellRect(column, row, &r, V.storageForm)) drawCellValue(r, column, value, threshold);
}

void drawEmptyMatrixCell(int32_t column, int32_t row) {
    PixelRect r;
    // Empty places of the combined form are marked in the symmetric square alone. Places that a
    // triangular form does not have are refused by computeMatrixCellRect and stay blank.
    int16_t form = V.storageForm == formSymmetricSkyline ? (int16_t)formSymmetric : V.storageForm;
    if (computeMatrixCellRect(column, row, &r, form)) drawEmptyCell(r, row < 0 ? -1 : column);
}

// The cells the equations make: strong in red (salmon where a restrained DOF takes part), normal in blue
// (light blue), in the form's own places.
void drawEquationCells(const std::vector<int32_t>& equations, bool strong) {
    // Runs through every ordered pair of the equations. In the forms that keep one triangle, (a,
    // b) and (b, a) land on the same cell, which is then simply drawn twice.
    for (int32_t a : equations)
        for (int32_t b : equations) {
            bool restrained = !V.equationFree[a] || !V.equationFree[b];
            if (strong) restrained ? selectSalmonPenBrushAndText() : selectRedPenBrushAndText();
            else restrained ? selectLightBluePenBrushAndText() : selectBluePenBrushAndText();
            int32_t column = V.positionOf[a], row = V.positionOf[b];
            // Those forms hold entries with column at or right of the row: column 2, row 5 is
            // found at column 5, row 2.
            if (V.storageForm != formSquare && column < row) std::swap(column, row);
            drawMatrixCell(column, row);
        }
}

void drawElementCells(int32_t element, bool strong) { drawEquationCells(elementEquationList(element), strong); }

// A load set's force entries that are in the working vector, at their shown rows.
void drawLoadCells(int32_t loadSet, bool strong) {
    // Refills the shared V.loadEntryEquations for this set. The equations are marked first and the
    // picture rows walked afterwards, so an equation the set names more than once is still drawn
    // once.
    collectLoadForceEntries(loadSet);
    std::vector<uint8_t> marked(V.n, 0);
    for (int32_t q : V.loadEntryEquations)
        if (q >= 0 && q < V.n) marked[q] = 1;
    for (int32_t i = 0; i < V.n; ++i) {
        int32_t q = V.partitioned ? V.equationOrder[i] : i;
        // Entries of the set that are not yet in the working vector have no value to highlight and
        // are skipped.
        if (!marked[q] || !V.workForceFilled[q]) continue;
        bool restrained = !V.equationFree[q];
        if (strong) restrained ? selectSalmonPenBrushAndText() : selectRedPenBrushAndText();
        else restrained ? selectLightBluePenBrushAndText() : selectBluePenBrushAndText();
        drawMatrixCell(i, -1);
    }
}

// What h.object counts depends on the kind. Node and element numbers are checked against the
// equation model, so a number beyond its counts lights nothing.
void drawHoverCells() {
    const ModelHover& h = V.hover;
    if (h.kind == hoverNothing || h.object < 0) return;
    bool strong = h.emphasis == hoverStrong;
    if (h.kind == hoverOnNode && h.object < equationModel.nodeCount) drawEquationCells(nodeEquationList(h.object), strong);
    else if (h.kind == hoverOnElement && h.object < equationModel.elementCount) drawElementCells(h.object, strong);
    else if (h.kind == hoverOnLoadSet) drawLoadCells(h.object, strong);
}

void drawHighlights() {
    // Later drawing covers earlier: the selection in normal colours first, then the single
    // highlighted element in strong ones, and the hover on top.
    if (V.selectionHighlighted)
        for (int32_t e = 0; e < equationModel.elementCount && e < modelTables.elementCount; ++e)
            if (modelTables.elementTable[e]->selected == 1) drawElementCells(e, false);
    if (V.highlightedElement >= 0 && V.highlightedElement < equationModel.elementCount)
        drawElementCells(V.highlightedElement, true);
    drawHoverCells();
}

// Panels are stored unscrolled, so the frame takes the same offset as the cells inside it; r is a
// copy and the stored panel stays as it is.
void framePanel(PixelRect r) {
    r.left -= V.pictureScroll.x;
    r.right -= V.pictureScroll.x;
    r.top -= V.pictureScroll.y;
    r.bottom -= V.pictureScroll.y;
    drawRectangleOutline(r.left, r.top, r.right, r.bottom);
}

// Form 6: the front left of the middle line, the stored rows right of it; a cell's colour
// tells how it came there (black assembled, red just added, blue taken out of the front).
void drawFrontalPicture() {
    selectFontArial10();
    // The front's row count can differ from the rows actually stored; the smaller one keeps the
    // loop inside frontal.filled and frontal.cells.
    const int32_t rows = std::min(frontal.frontRowCount, frontal.rows);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < V.n; ++c) {
            PixelRect cell;
            // Front rows run across the picture and equations down it, matching the array order r
            // * n + c. With n = 6, r = 2 and c = 3 read index 15.
            computeMatrixCellRect(r, c, &cell, formFrontal);
            size_t at = (size_t)r * V.n + c;
            if (!frontal.filled[at]) {
                selectBlackPenBrushAndText();
                drawEmptyCell(cell, c);
                continue;
            }
            int32_t first, second;
            int16_t code = decodeFrontCell(r, c, &first, &second);
            // decodeFrontCell names up to two equations for the cell; a negative number stands for
            // none, so it is tested before it is used as an index.
            bool restrained = (first >= 0 && !V.equationFree[first]) || (second >= 0 && !V.equationFree[second]);
            if (code == frontCellUnmarked) restrained ? selectSilverPenBrushAndText() : selectBlackPenBrushAndText();
            else if (code == frontCellFirstHalf) restrained ? selectSalmonPenBrushAndText() : selectRedPenBrushAndText();
            else restrained ? selectLightBluePenBrushAndText() : selectBluePenBrushAndText();
            drawCellValue(cell, c, frontal.cells[at], V.matrixZeroThreshold);
        }
    // The frontal form keeps the natural equation order, so the force column is read straight from
    // V.workForce and not from the reordered copy.
    for (int32_t i = 0; i < V.n; ++i) {
        PixelRect cell;
        computeMatrixCellRect(i, -1, &cell, formFrontal);
        if (!V.workForceFilled[i]) {
            selectBlackPenBrushAndText();
            drawEmptyCell(cell, -1);
            continue;
        }
        if (!V.equationFree[i]) selectSilverPenBrushAndText();
        else if (V.solved) selectBluePenBrushAndText();
        else selectBlackPenBrushAndText();
        drawCellValue(cell, -1, V.workForce[i], V.forceZeroThreshold);
    }
    selectBlackPenBrushAndText();
    framePanel(V.frontPanel);
    // The dividing line is not a panel of its own; it is the middle of the front panel, moved by
    // the scroll offset like the frames.
    int32_t middle = (V.frontPanel.left + V.frontPanel.right) / 2 - V.pictureScroll.x;
    moveToPoint(middle, V.frontPanel.top - V.pictureScroll.y);
    lineToPoint(middle, V.frontPanel.bottom - 1 - V.pictureScroll.y);
    framePanel(V.frontForcePanel);
}

// Draws into whatever target is open, which lets the window, the flight frames and the printed
// page share it. The frontal form has its own path without the copies and the highlights.
void drawSystemEquationsPicture() {
    if (V.storageForm == formFrontal) {
        drawFrontalPicture();
        return;
    }
    // The cell drawing below reads the copies alone, so they are renewed here on each redraw;
    // without this a change of order or a newly added element would not appear.
    copyMatrixForPicture();
    copyForceForPicture();
    selectFontArial10();
    for (int32_t i = 0; i < V.n; ++i) {
        for (int32_t j = 0; j < V.n; ++j) {
            if (V.shownFilled[(size_t)i * V.n + j]) {
                // A matrix entry belongs to two equations, and one restrained side is enough to
                // make it silver.
                selectCellColour(isRestrainedPosition(i) || isRestrainedPosition(j));
                drawMatrixCell(i, j);
            } else {
                selectBlackPenBrushAndText();
                drawEmptyMatrixCell(i, j);
            }
        }
        if (V.shownForceFilled[i]) {
            if (isRestrainedPosition(i)) selectSilverPenBrushAndText();
            else if (V.decomposed || V.solved) selectBluePenBrushAndText();
            else selectBlackPenBrushAndText();
            drawMatrixCell(i, -1);
        } else {
            selectBlackPenBrushAndText();
            drawEmptyMatrixCell(i, -1);
        }
    }
    // The highlights come after the plain cells, which they recolour, and before the frames, which
    // stay on top.
    drawHighlights();
    selectBlackPenBrushAndText();
    framePanel(V.matrixPanel);
    if (V.storageForm == formSymmetricSkyline) {
        framePanel(V.skylinePanel);
        framePanel(V.skylineForcePanel);
    } else {
        framePanel(V.forcePanel);
    }
}

// The strip between the buttons and the picture: the lengths of the front, or the half
// band width and the storage of the form, and the common scale of the numbers shown.
void drawSystemEquationsReadouts(int32_t width) {
    // The strip is cleared and drawn after the picture, so cells scrolled upward are covered here
    // and do not show through the readouts.
    selectWhitePenAndBrush();
    fillRectWithCurrentBrush(PixelRect{1, readoutTop + 1, width - 1, pictureTop - 1});
    selectBlackPenBrushAndText();
    moveToPoint(1, pictureTop - 1);
    lineToPoint(width - 1, pictureTop - 1);
    selectFontArial13();
    SystemEquationsReadout readouts[2];
    // The count is 0 while nothing is prepared, so the uninitialised entries of readouts are not
    // read.
    for (int32_t i = 0, count = systemEquationsReadouts(readouts); i < count; ++i) {
        char value[32];
        snprintf(value, sizeof value, "%lld", (long long)readouts[i].value);
        drawTextAt(readouts[i].labelX, readoutTop + 10, readouts[i].label);
        drawTextAt(readouts[i].valueX, readoutTop + 10, value);
    }
    std::string selected = selectedValueReadout();
    if (!selected.empty()) {
        drawTextAt(10, 40, "Selected value = ");
        // The text comes as one string; skipping the label's length lets the number start at its
        // own fixed position.
        drawTextAt(110, 40, selected.c_str() + strlen("Selected value = "));
    }
    // The scale is of use just where numbers are written. Exponents from -3 to 3 have a ready text
    // at index e + 3, so -2 gives "0.01"; beyond that a 10 is drawn with the exponent set smaller
    // and higher beside it.
    if (V.displayExponent != 0 && !V.pictureMode) {
        static const char* const powers[] = {"0.001", "0.01", "0.1", "", "10", "100", "1000"};
        int16_t e = V.displayExponent;
        drawTextAt(346, 40, "x");
        selectFontArial16();
        drawTextAt(360, 40, e >= -3 && e <= 3 ? powers[e + 3] : "10");
        if (e < -3 || e > 3) {
            char text[16];
            snprintf(text, sizeof text, "%d", e);
            selectFontArial13();
            drawTextAt(380, 35, text);
        }
    }
    selectFontArial13();
}

// The picked cell in red (white-framed where the cells have no gaps) and the cell tip, over the picture.
void drawPickedCellAndTip(const PixelRect& client) {
    const PickedCell& p = V.pickedCell;
    PixelRect cell;
    // Column -1 means that nothing is picked. The rectangle is computed anew at each drawing, so
    // the mark follows scrolling and changes of cell size.
    if (p.column >= 0 && computeMatrixCellRect(p.column, p.row, &cell, p.form)) {
        selectRedPenBrushAndText();
        fillRectWithCurrentBrush(cell);
        if (V.cellGapX == 0) {
            selectWhitePenAndBrush();
            drawRectangleOutline(cell.left - 1, cell.top - 1, cell.right + 1, cell.bottom + 1);
        }
    }
    const ProbedEntry& probe = V.probedEntry;
    // Needs a probed element with a definite entry; probeElementEntry shows a whole element
    // through highlightedElement instead. The frontal form is left out because its cells do not
    // follow positionOf.
    if (probe.element >= 0 && probe.columnEquation >= 0 && V.storageForm != formFrontal) {
        int32_t column = V.positionOf[probe.columnEquation], row = V.positionOf[probe.rowEquation];
        if (V.storageForm != formSquare && column < row) std::swap(column, row);
        bool restrained = !V.equationFree[probe.columnEquation] || !V.equationFree[probe.rowEquation];
        restrained ? selectSalmonPenBrushAndText() : selectRedPenBrushAndText();
        drawMatrixCell(column, row);
    }
    const CellTip& t = V.cellTip;
    // A left edge at or below -1000 is the sign for no tip. showCellTipAt stores the bare pointer
    // position, and the real box is worked out below, where the font for measuring is selected.
    if (t.rect.left <= -1000) return;
    if (computeMatrixCellRect(t.column, t.row, &cell, t.form)) {
        selectBluePenBrushAndText();
        drawRectangleOutline(cell.left, cell.top, cell.right, cell.bottom);
    }
    // The box is measured in its own font: 6 pixels wider than the longer line, 25 high,
    // 10 pixels right of and below the pointer; near the right edge it moves left, near
    // the bottom it opens above the pointer.
    selectFontArial14Third();
    int32_t w0, w1, h;
    measureTextExtent(t.lines[0], &w0, &h);
    measureTextExtent(t.lines[1], &w1, &h);
    int32_t width = std::max(w0, w1) + 6, left = t.last.x + 10, top = t.last.y + 10;
    // With the client ending at 600, a pointer at 560 and a box 60 wide, left would be 570 and the
    // box would end at 630; it is moved to 600 - 1 - 60 = 539.
    if (left + width >= client.right) left = client.right - 1 - width;
    if (top + 25 < client.bottom) {
        showYieldSurfPointUpCursor();
    } else {
        top = t.last.y - 10 - 25;
        showYieldSurfPointDownCursor();
    }
    PixelRect box = {left, top, left + width, top + 25};
    // Stored back so that the state holds the box as drawn; its left edge also keeps telling
    // hideCellTip that a tip is up.
    V.cellTip.rect = box;
    selectLightYellowBrush();
    fillRectWithCurrentBrush(box);
    selectGreyPen();
    moveToPoint(box.left, (box.top + box.bottom) / 2);
    lineToPoint(box.right, (box.top + box.bottom) / 2);
    drawRectangleOutline(box.left, box.top, box.right, box.bottom);
    setTextColor(rgbColor(0, 0, 0));
    drawTextAt(box.left + 2, box.top + 10, t.lines[0]);
    drawTextAt(box.left + 2, box.top + 22, t.lines[1]);
}

// The order matters: the overlays lie on the cells, and the readout strip covers what either has
// drawn above the picture's top. The flight frames use the same begin and end pair but leave out
// the overlays and the strip.
void refreshSystemEquationsWindow() {
    PixelRect client;
    if (!beginTeachingPicture(&systemEquationsImage, systemEquationsView, &client)) return;
    drawSystemEquationsPicture();
    drawPickedCellAndTip(client);
    drawSystemEquationsReadouts(client.right);
    endTeachingPicture(&systemEquationsImage, systemEquationsView, client, readoutTop);
}

// The right and bottom edges of the picture's content: the panels of the storage form
// in use and their force column, with a margin of 5.
PixelPoint pictureContentEnd() {
    // Matches the panel choice of computeMatrixCellRect and findCellAtPoint; a new storage form
    // has to be added in these places together.
    const PixelRect& force = V.storageForm == formSymmetricSkyline ? V.skylineForcePanel
                             : V.storageForm == formFrontal        ? V.frontForcePanel
                                                                   : V.forcePanel;
    return PixelPoint{std::max(V.matrixPanel.right, force.right) + 5, std::max(V.matrixPanel.bottom, force.bottom) + 5};
}

// A scroll bar along each edge the picture runs past, its range the hidden part; the
// scroll offset stays within it.
void setPictureScrollRange() {
    // Must run after each change of the layout, the form or the window size, and before drawing,
    // because it can change the scroll offset that the drawing uses.
    if (!systemEquationsView) return;
    PixelRect client;
    getClientRect(systemEquationsView, &client);
    PixelPoint end = pictureContentEnd();
    int32_t width = client.right - client.left, height = client.bottom - client.top;
    const ScrollBarsNeeded need = scrollBarsFor(end.x, end.y, width, height, scrollBarThickness);
    const bool across = need.across, down = need.down;
    const int32_t visibleWidth = need.visibleWidth, visibleHeight = need.visibleHeight;
    // Line steps: the cell width down, 12 pixels across.
    struct Bar {
        int16_t item;
        bool shown;
        // The offset is a pointer into V.pictureScroll, so limiting it in the loop below writes
        // straight to the shared state.
        int32_t hidden, line, page, *offset;
        PixelRect place;
    } bars[2] = {
        {verticalScrollBar, down, end.y - visibleHeight, V.cellWidth, visibleHeight - pictureTop, &V.pictureScroll.y,
         {visibleWidth, pictureTop, width, visibleHeight}},
        {horizontalScrollBar, across, end.x - visibleWidth, 12, visibleWidth, &V.pictureScroll.x,
         {0, visibleHeight, visibleWidth, height}},
    };
    // With a picture ending at 900 and 500 pixels visible, the hidden part is 400 and the offset
    // stays within 0 to 400. A bar that is not needed sets its offset to 0, which brings a picture
    // back that was scrolled before the window grew.
    for (Bar& b : bars) {
        *b.offset = b.shown ? std::clamp(*b.offset, 0, b.hidden) : 0;
        WindowRef bar = getDialogItem(systemEquationsView, b.item);
        if (!bar) continue;
        if (b.shown) {
            moveWindow(bar, b.place.left, b.place.top, b.place.right - b.place.left, b.place.bottom - b.place.top, false);
            setTrackbarRange(bar, 0, b.hidden);
            setScrollBarSteps(bar, b.line, b.page);
            setTrackbarPosition(bar, *b.offset);
        }
        showWindow(bar, b.shown ? showNormal : showHide);
    }
}

// Axis 0 is horizontal and any other value vertical, the convention the scrolling hooks at the end
// also follow.
WindowRef pictureScrollBar(int16_t axis) {
    return systemEquationsView ? getDialogItem(systemEquationsView, axis == 0 ? horizontalScrollBar : verticalScrollBar)
                               : nullptr;
}

// The scroll range comes before the drawing, since a changed range can move the picture.
void refreshAll() {
    updateToolbarButtons();
    setPictureScrollRange();
    refreshSystemEquationsWindow();
}

// A window that sticks out right of the model view moves left (same top) to end with it,
// and comes to the front.
void keepWindowWithinMainView() {
    WindowRef main = programMainView();
    if (!systemEquationsView || !main) return;
    PixelRect window, view;
    getWindowRect(systemEquationsView, &window);
    getWindowRect(main, &view);
    // A window from 500 to 1100 in a view ending at 1000 is moved 100 to the left, to 400; the
    // left edge is not taken below 0.
    if (window.right <= view.right) return;
    setWindowPosition(systemEquationsView, std::max(0, window.left - (window.right - view.right)), window.top);
    raiseWindow(systemEquationsView);
}

// The layout's wish is held to 510 to 600 by 200 to 600, but a window the user has made larger is
// not shrunk: a wish of 900 becomes 600, and a present width of 700 stays 700.
void fitSystemEquationsWindow() {
    if (!systemEquationsView) return;
    PixelRect want = V.storageForm == formSymmetricSkyline ? V.symmetricSkylineWindowRect
                     : V.storageForm == formFrontal        ? V.frontalWindowRect
                                                           : V.squareFormsWindowRect;
    PixelRect now;
    getWindowRect(systemEquationsView, &now);
    int32_t width = std::clamp(want.right - want.left, 510, 600), height = std::clamp(want.bottom - want.top, 200, 600);
    width = std::max(width, now.right - now.left);
    height = std::max(height, now.bottom - now.top);
    setWindowSize(systemEquationsView, width, height);
    discardOffscreenImage(&systemEquationsImage);
    keepWindowWithinMainView();
}

// Acts on selection changes alone; opening or closing the list does nothing. The control counts
// from 0 and the codes from 1.
void onBox(int16_t item, uint16_t notification) {
    if (notification != notifySelectionChange) return;
    int32_t selected = getControlSelection(getDialogItem(systemEquationsView, item));
    if (selected < 0) return;
    int16_t choice = (int16_t)(selected + 1);
    if (item == storageFormBox) {
        int16_t previous = V.storageForm;
        setStorageForm(choice);
        // The state is read again after setStorageForm, so the layout follows the form really in
        // force and not the one asked for. The first four forms share their window and panels;
        // entering, leaving or switching between the last two needs a new layout.
        if (previous != V.storageForm && (previous >= formSymmetricSkyline || V.storageForm >= formSymmetricSkyline)) {
            computeMatrixLayout(nullptr);
            fitSystemEquationsWindow();
        }
        if (previous != V.storageForm) showAssemblyMarks();
    } else if (item == numberFormatBox) {
        setNumberFormat(choice);
        // The cell width depends on the number format, so the panels and window sizes that build
        // on it are laid out again.
        layoutMatrixPanels();
    } else {
        setAnimationSpeed(choice);
    }
    refreshAll();
}

intptr_t systemEquationsProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // While fillBox or setButton change controls from the program, the messages they cause end
    // here.
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgInitDialog: return 1;
    case msgPaint:
        if (window == systemEquationsView && word == 0) refreshSystemEquationsWindow();
        return 0;
    case msgSize:
        // systemEquationsView is set after createDialogFromTemplate has returned, so messages that
        // arrive during creation do not match the window and are passed over. The same test guards
        // the other cases.
        if (window != systemEquationsView) return 0;
        // A saved size serves until the window is given another one.
        if (V.windowSizeLoaded) {
            // Placing the window at its saved size also ends here, with equal extents, and leaves
            // the file alone. A move without resizing does too, as just width and height are
            // compared.
            PixelRect now;
            getWindowRect(window, &now);
            const PixelRect& saved = V.savedWindowRect;
            if (now.right - now.left != saved.right - saved.left || now.bottom - now.top != saved.bottom - saved.top)
                forgetMatrixWindowSize();
        }
        relayoutSystemEquationsView();
        return 0;
    case msgVerticalScroll:
    case msgHorizontalScroll:
        if (window == systemEquationsView) handleScrolledWindowMessage(window, message, word, lng);
        return 0;
    case msgTimer:
        if (window == systemEquationsView && word == cellTipMarksTimer) markCellTipDofs();
        return 0;
    case msgClose:
        if (window == systemEquationsView) closeSystemEquationsWindowByUser();
        return 1;
    case msgLeftButtonDown:
        // A press in the picture picks the cell under it, and every cell the held pointer passes.
        if (window != systemEquationsView || highWordSigned(lng) < pictureTop) return 0;
        // The tip is hidden before picking so that it does not cover the cells passed while the
        // button is held.
        V.cellPicking = 1;
        hideCellTip();
        selectCellAtPoint(lowWordSigned(lng), highWordSigned(lng));
        return 0;
    case msgMouseMove:
        if (window != systemEquationsView) return 0;
        // The button state is tested besides the flag, because a button released outside the
        // window may not be reported here; the next move then shows the tip instead of picking on.
        if (V.cellPicking && (word & mouseKeyLeft)) selectCellAtPoint(lowWordSigned(lng), highWordSigned(lng));
        else showCellTipAt(lowWordSigned(lng), highWordSigned(lng));
        return 0;
    case msgLeftButtonUp:
        V.cellPicking = 0;
        return 0;
    case msgCommand: {
        int16_t item = (int16_t)lowWord(word);
        uint16_t notification = highWord(word);
        if (item == storageFormBox || item == numberFormatBox || item == speedBox) {
            onBox(item, notification);
        } else if (item >= commandAssembleAll && item <= commandBackSubstitute) {
            // The command codes from commandAssembleAll to commandBackSubstitute form one unbroken
            // range. The picked cell is dropped first, since a command can move or refill the
            // entries and the mark would stand on another one.
            V.pickedCell = PickedCell{-1, -1, 0};
            runSystemEquationsCommand(item);
            // Tested again because the user can close the window while a command is handling
            // messages.
            if (systemEquationsView) refreshAll();
            if (item == commandAssembleAll || item == commandStepBack || item == commandStepForward ||
                item == commandManualAssembly)
                showAssemblyMarks();
        } else if (item == itemCancel) {
            closeSystemEquationsWindowByUser();
        }
        return 1;
    }
    default: return 0;
    }
}

// Memory for the view's arrays; false, with the message, when there is not enough.
bool allocateViewArrays() {
    // Creates the arrays whose size follows from n and the element count, filled with zeros. When
    // one of them fails, those before it stay allocated, so the caller has to call freeViewArrays.
    try {
        // The cast comes before the multiplication, so n * n is computed in size_t and not in 32
        // bits.
        size_t cells = (size_t)V.n * V.n;
        V.workMatrix.assign(cells, 0.0);
        V.workFilled.assign(cells, 0);
        V.shownMatrix.assign(cells, 0.0);
        V.shownFilled.assign(cells, 0);
        V.workForce.assign(V.n, 0.0);
        V.workForceFilled.assign(V.n, 0);
        V.shownForce.assign(V.n, 0.0);
        V.shownForceFilled.assign(V.n, 0);
        V.equationFree.assign(V.n, 0);
        V.equationNode.assign(V.n, 0);
        V.equationDof.assign(V.n, 0);
        V.elementAssembled.assign(elementCountOfView(), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Swapping with an empty vector gives the memory back, while clear would keep the capacity; the n
// x n arrays are the large ones.
void freeViewArrays() {
    for (auto* v : {&V.workMatrix, &V.shownMatrix, &V.workForce, &V.shownForce}) std::vector<double>().swap(*v);
    for (auto* v : {&V.workFilled, &V.shownFilled, &V.workForceFilled, &V.shownForceFilled, &V.equationFree,
                    &V.elementAssembled})
        std::vector<uint8_t>().swap(*v);
    for (auto* v : {&V.equationOrder, &V.positionOf, &V.skylinePointers, &V.equationNode}) std::vector<int32_t>().swap(*v);
    std::vector<int16_t>().swap(V.equationDof);
}

// The counterpart of what prepareSystemEquations takes from the solver, used when the arrays do
// not fit in memory and when the view is released. The solve model view and the node defaults are
// set up first and given back last.
void releaseBorrowedSolverStorage() {
    freeLoadAndSolutionVectors();
    // The DOF table held picture positions: nothing of them may outlive the view.
    freeNodeDofTables();
    releaseSolveModelView();
    detachSolveDefaultsFromNodes();
}

// A node's DOFs take consecutive equations from its first position: first 6 with three DOFs fills
// equations 6, 7 and 8 with DOF numbers 0, 1 and 2. The tables translate a cell back to a node and
// direction, so they must be filled before cells are named, coloured or marked.
void describeEquations() {
    for (int32_t node = 0; node < equationModel.nodeCount; ++node) {
        int32_t first = getNodeFirstDofPosition(node);
        for (int16_t k = 0; k < getNodeDofCount(node); ++k) {
            V.equationNode[first + k] = node;
            V.equationDof[first + k] = k;
            V.equationFree[first + k] = isNodeDofActive(node, k) ? 1 : 0;
        }
    }
}

// The largest difference of node numbers within one element times the largest DOF count of a node.
// An element with nodes 2, 5 and 9 and two DOFs per node gives 7 * 2 = 14.
int32_t computeHalfBandWidth() {
    int32_t widest = 0;
    int16_t perNode = 1;
    for (int32_t node = 0; node < equationModel.nodeCount; ++node) perNode = std::max(perNode, getNodeDofCount(node));
    for (int32_t e = 0; e < equationModel.elementCount; ++e) {
        const int32_t* nodes = equationModel.elementNodes + equationModel.elementNodeStart[e];
        int32_t count = getElementNodeCount(e);
        auto [low, high] = std::minmax_element(nodes, nodes + count);
        // For an element without nodes both results point past the range and must not be read.
        if (count > 0) widest = std::max(widest, *high - *low);
    }
    return perNode * widest;
}

void createSystemEquationsWindow() {
    WindowRef owner = programMainView();
    systemEquationsView = createDialogFromTemplate(systemEquationsTemplate, owner, systemEquationsProc);
    if (!systemEquationsView) return;
    // Paired with the call in closeSystemEquationsView that lets load picking go again.
    holdLoadPicking(true);
    PixelRect r = V.squareFormsWindowRect;
    // The flag and the saved rectangle are set before the window is moved, because the move can
    // raise a size message that compares the two.
    V.windowSizeLoaded = loadMatrixWindowSize() ? 1 : 0;
    if (V.windowSizeLoaded) {
        const PixelRect& saved = V.savedWindowRect;
        moveWindow(systemEquationsView, saved.left, saved.top, saved.right - saved.left, saved.bottom - saved.top, false);
    } else {
        // The strip of boxes and buttons needs the widest window.
        int32_t width = 600, height = std::clamp(r.bottom - r.top, 200, 600);
        moveWindow(systemEquationsView, std::max(0, r.left), r.top, width, height, false);
        keepWindowWithinMainView();
    }
    static const char* const tips[] = {"Pause animation", "One step backward", "One step forward",
                                       "Play animation", "Display text", "Manual assembly mode",
                                       "Partition matrix", "Decompose stiffness matrix", "Back substitute"};
    // The tips are matched by position: tip k goes to commandAssembleAll + k, so the nine texts
    // must keep the order of the command codes.
    for (int16_t k = 0; k < 9; ++k) setDialogItemTip(systemEquationsView, commandAssembleAll + k, tips[k]);
    fillBox(storageFormBox, storageFormTexts, 6, V.storageForm);
    fillBox(numberFormatBox, numberFormatTexts, 6, V.matrixNumberFormat);
    fillBox(speedBox, speedTexts, 5, V.animationSpeed);
    showWindow(systemEquationsView, showNormal);
}


// One frame of the flight: the picture as it stands, and every value of the element
// on its way from the element panel, which lies where the element lands below the strip.
void drawMatrixFlightFrame(const std::vector<ValueFlight>& plan, int32_t frame) {
    // Draws one moment of the flight off screen. The targets follow the scroll offset, while the
    // element panel is fixed to the window, so the values start from the same place wherever the
    // picture is scrolled.
    PixelRect client;
    if (!beginTeachingPicture(&systemEquationsImage, systemEquationsView, &client)) return;
    drawSystemEquationsPicture();
    const PixelPoint origin = {10, pictureTop + 20};
    for (const ValueFlight& f : plan) {
        PixelRect target;
        // A value whose cell has no place in the form is left out of the flight.
        if (!computeMatrixCellRect(f.column, f.row, &target, f.form)) continue;
        PixelRect source = elementMatrixCellRect(f.sourceColumn, f.sourceRow, origin);
        // At frame 0 each entry of the panel shows once.
        if (frame == 0 && f.form == formSkyline && systemEquations.storageForm == formSymmetricSkyline) continue;
        f.free ? selectRedPenBrushAndText() : selectSalmonPenBrushAndText();
        // The value keeps the text layout of its target column and the matrix threshold, so it
        // looks in the air as it will in its cell.
        drawCellValue(interpolateFlightRect(target, source, frame, V.flightFrames), f.column, f.value,
                      V.matrixZeroThreshold);
    }
    endTeachingPicture(&systemEquationsImage, systemEquationsView, client, pictureTop);
}


// The element's outline in the model view window, its nodes moved by the offset; all
// its nodes in their order trace the outline of plane elements (corners and midsides alternate).
void drawFlyingElement(WindowRef view, const std::vector<PixelPoint>& at, double dx, double dy) {
    // The stored image of the view goes on the window first and wipes the outline of the step
    // before; nothing is drawn into that image itself.
    presentMainViewImage();
    if (at.empty()) return;
    beginWindowDrawing(view, 0);
    selectRedPenBrushAndText();
    int32_t ox = (int32_t)dx, oy = (int32_t)dy;
    // Starting at the last node makes the first line close the outline.
    moveToPoint(at.back().x + ox, at.back().y + oy);
    for (const PixelPoint& p : at) lineToPoint(p.x + ox, p.y + oy);
    endWindowDrawing();
}

// The element flies across the model view toward the window's top-left corner, a step at
// each animation tick; the view is shown clean again when it lands.
void playElementFlightAcrossView(int32_t element) {
    // Needs both windows and a valid element; otherwise there is no flight and the run goes
    // straight on to the assembly.
    WindowRef view = programMainView();
    if (!view || !systemEquationsView || element < 0 || element >= modelTables.elementCount) return;
    const Element* e = modelTables.elementTable[element];
    std::vector<PixelPoint> at;
    PixelPoint centre = {0, 0};
    for (int32_t a = 0; a < e->nodeCount; ++a) {
        int32_t p[2];
        projectPointToWindow(e->nodes[a]->coordinates, p);
        at.push_back(PixelPoint{p[0], p[1]});
        centre.x += p[0], centre.y += p[1];
    }
    if (at.empty()) return;
    // The count is cast to a signed type because projected points can lie left of or above the
    // view; dividing a negative sum by an unsigned size would give a wrong centre.
    centre.x /= (int32_t)at.size(), centre.y /= (int32_t)at.size();
    PixelRect window, client;
    getWindowRect(systemEquationsView, &window);
    getClientRectOnScreen(view, &client);
    // The window's corner is in screen coordinates and the nodes are in pixels of the model view,
    // so the origin of the view's client area is subtracted.
    ElementFlight flight = planElementFlight(centre, PixelPoint{window.left + 10 - client.left, window.top + 20 - client.top},
                                             V.flightStepPixels);
    for (int32_t s = 0; s < flight.steps && systemEquationsView && V.prepared; ++s) {
        waitAnimationDelay(1);
        // The wait handles messages and may have closed the view, so both conditions are checked
        // again before drawing.
        if (!systemEquationsView || !V.prepared) break;
        drawFlyingElement(view, at, s * flight.stepX, s * flight.stepY);
    }
    presentMainViewImage();
}

}  // namespace

// Called for each new size of the window: the old image no longer fits, and the scroll range has
// to be set before the picture is drawn.
void relayoutSystemEquationsView() {
    if (!systemEquationsView) return;
    discardOffscreenImage(&systemEquationsImage);
    setPictureScrollRange();
    refreshSystemEquationsWindow();
}

// The values fly frame by frame, a frame each time the clock has moved by more than one tick.
void playElementMatrixFlight(int32_t element) {
    // The plan is made once, before the first frame, so the values and their targets stay fixed
    // during the flight.
    std::vector<ValueFlight> plan = planElementMatrixFlight(element);
    // Starting two ticks back makes the first frame appear at once, as the difference is already
    // greater than 1.
    int32_t last = getTicks() - 2;
    for (int32_t frame = 0; frame <= V.flightFrames && systemEquationsView && V.prepared;) {
        int32_t now = getTicks();
        // The second condition covers a tick counter that has started over; without it the loop
        // would wait for the old value to be passed again.
        if (now - last > 1 || now < last) {
            drawMatrixFlightFrame(plan, frame++);
            last = now;
        }
        // Keeps the program answering during the flight, which is also why the loop tests the
        // window and V.prepared before each frame.
        pumpOneMessage();
    }
}

void animateElementFlight(int32_t element) { playElementFlightAcrossView(element); }

// Waits until more than the given ticks have gone by while messages are still handled. A waiting
// command, a closed window or a released system ends it early, so the caller has to test the state
// afterwards.
void waitAnimationDelay(int32_t ticks) {
    int32_t start = getTicks();
    while (systemEquationsView && V.prepared && V.pendingCommand == 0) {
        pumpOneMessage();
        int32_t now = getTicks();
        if (now - start > ticks || now < start) break;
    }
}

void showSystemEquationsMarks() { showAssemblyMarks(); }

void refreshSystemEquationsView() {
    if (systemEquationsView) refreshAll();
}

void closeSystemEquationsWindowByUser() { closeSystemEquationsView(commandNone); }

// Assembles the remaining elements one after the other with their flights. Commands given
// meanwhile are found in V.pendingCommand once the element is in, so the working system is not
// changed halfway through an element.
void runAutomaticAssembly() {
    if (!V.prepared) return;
    enableRunButtons(false);
    V.assemblyRunning = 1;
    int32_t count = elementCountOfView();
    // A run started on a complete system begins again at the first element; otherwise it goes on
    // where stepping stopped.
    if (V.assembledElementCount >= count) V.assembledElementCount = 0;
    V.lastCommand = 0;
    // The run goes on from the last stepped element: assembleNextElement adds one at a time.
    int32_t start = V.assembledElementCount;
    for (int32_t i = start; i < count && V.prepared; ++i) {
        // Cleared for each element, since waitAnimationDelay returns at once while a command is
        // waiting and the flight would lose its timing.
        V.pendingCommand = 0;
        // The values fly over the picture as it stood and land with the element.
        if (V.flightStepPixels > 0 && systemEquationsView) {
            playElementFlightAcrossView(i);
            if (!systemEquationsView || !V.prepared) break;   // closed during the flight
            playElementMatrixFlight(i);
            if (!systemEquationsView || !V.prepared) break;   // closed during the flight
        }
        // The element enters the system after its flight, so the flight frames still show the
        // picture without it.
        assembleNextElement();
        refreshSystemEquationsWindow();
        showAssemblyMarks();
        // The pause between elements follows the speed: 60 ticks at speed 1, 20 at speed 3 and 12
        // at speed 5. Without flights there is no pause.
        if (V.flightStepPixels > 0 && systemEquationsView) waitAnimationDelay(60 / V.animationSpeed);
        int16_t pending = V.pendingCommand;
        V.pendingCommand = 0;
        // These commands set the number of assembled elements themselves, so they end the run. The
        // running flag is taken down first, as for a click outside a run.
        if (pending == commandAssembleAll || pending == commandStepBack || pending == commandStepForward) {
            V.assemblyRunning = 0;
            runSystemEquationsCommand(pending);
            break;
        }
        // Display changes leave the assembly as it is: they are carried out between two elements,
        // with the flag down meanwhile, and the run goes on.
        if (pending == commandToggleText || pending == commandPartition) {
            V.assemblyRunning = 0;
            runSystemEquationsCommand(pending);
            V.assemblyRunning = 1;
        }
    }
    // After the last element no element is current any more, so the marks show the whole model in
    // the plain colours.
    if (V.prepared && V.assembledElementCount == count) {
        V.marksUpTo = count;
        V.currentMark = -1;
    }
    // A run can also end because the window was closed; the buttons and marks are then left alone,
    // while the flags below are reset in either case.
    if (systemEquationsView) {
        enableRunButtons(true);
        refreshSystemEquationsWindow();
        showAssemblyMarks();
    }
    V.pendingCommand = 0;
    V.assemblyRunning = 0;
}

// Borrows the solver's numbering and storage, resets the view and assembles the complete system.
// On false the solver storage taken so far has been given back, so the caller has nothing to
// release.
bool prepareSystemEquations() {
    collectAnalysisElements();
    if (modelTables.elementCount < 1) {
        reportNotice("Element property should be assigned for display of matrix assembly!");
        return false;
    }
    attachSolveDefaultsToNodes();
    assignNodeDofCounts();
    computeMaxDofCounts();
    buildSolveModelView();
    V.n = solveState.systemVectorLength;
    PixelRect frame = {0, 0, 1024, 768};
    if (WindowRef window = programFrameWindow()) getClientRect(window, &frame);
    // Even at one pixel per cell, n rows have to fit into the frame height less 60: a height of
    // 768 allows 708 equations. The check comes before the n x n arrays are created.
    if (V.n > frame.bottom - frame.top - 60) {
        reportNotice("The number of d.o.f. is too large to fit within the window!");
        releaseSolveModelView();
        detachSolveDefaultsFromNodes();
        return false;
    }
    V.partitioned = 0;
    V.pictureMode = 1;
    V.stepAssembly = 0;
    V.decomposed = 0;
    V.solved = 0;
    V.storageForm = formSquare;
    V.pictureScroll = PixelPoint{0, 0};
    V.pendingCommand = 0;
    // 1e99 stands for no value; selectedValueReadout writes nothing for it.
    V.selectedValue = 1e99;
    V.cellPicking = 0;
    V.cellTip.rect = PixelRect{-1000, -1000, -1000, -1000};
    V.cellTip.marksState = 0;
    V.cellTip.marks = DofMarks{};
    V.pickedCell = PickedCell{-1, -1, 0};
    V.probedEntry = ProbedEntry{-1, -1, -1};
    V.drag = EquationDrag{};
    V.highlightedElement = -1;
    V.hover = ModelHover{hoverNothing, -1, hoverNormal};
    V.selectionHighlighted = 0;
    allocateLoadAndSolutionVectors();
    // The DOF tables get one width for all nodes, the largest DOF word found, and at least 1.
    int32_t components = 1;
    for (int32_t node = 0; node < equationModel.nodeCount; ++node)
        components = std::max<int32_t>(components, getNodeDofWord(node));
    allocateDofTables(components, equationModel.nodeCount);
    // Some arrays may exist when one fails, so the arrays are freed as well as the borrowed
    // storage.
    if (!allocateViewArrays()) {
        freeViewArrays();
        releaseBorrowedSolverStorage();
        reportNotice("Insufficient memory space!");
        return false;
    }
    describeEquations();
    V.halfBandWidth = computeHalfBandWidth();
    // Makes the next layout take its cell size from the table by n, as this is a new system.
    V.firstLayoutPending = 1;
    // Set once the arrays, the equation tables and the band width are there; from here on the
    // functions that test it may use them.
    V.prepared = 1;
    assembleCompleteSystem();
    computeMatrixLayout(nullptr);
    V.assemblyRunning = 0;
    return true;
}

// V.prepared goes down first, so that whatever tests it stops using the arrays before they are
// freed. Used for closing and also for a rebuild, where the window stays open.
void releaseSystemEquations() {
    V.prepared = 0;
    releaseFrontalDemonstration();
    freeNodeLastElementFlags();
    freeViewArrays();
    releaseBorrowedSolverStorage();
    V.assemblyRunning = 0;
    V.pendingCommand = 0;
}

// The assembly in the model view: the elements in the working system silver with black
// outlines, the one just added salmon with a red outline; elements without an area show a
// blue centre mark, the one just added its red outline and centre mark.
static void markElementInModelView(int32_t e, bool current) {
    // The equation model and the model tables are counted separately, so the number is checked
    // against both. This also turns away -1, the sign for no current element.
    if (e < 0 || e >= equationModel.elementCount || e >= modelTables.elementCount) return;
    Element* element = modelTables.elementTable[e];
    const PropertySet* set = getPropertySetInCurrentStage(element);
    if (!set) return;
    if (isAreaElementType((ElementTypeCode)set->elementType)) {
        current ? selectSalmonPenBrushAndText() : selectSilverPenBrushAndText();
        // The filling goes first and the outline over it, as the filling would cover half of the
        // line.
        drawElement(element, elementFilled, false);
        current ? selectRedPen() : selectBlackPen();
        drawElement(element, elementOutline, false);
        return;
    }
    if (current) {
        selectRedPen();
        drawElement(element, elementOutline, false);
    } else {
        selectBluePen();
    }
    drawElement(element, elementCentroid, false);
}

// A node dot: a large disc in the light brush, a small one in the strong colour.
static void drawNodeDot(const Node* node, bool done) {
    int32_t p[2];
    projectPointToWindow(node->coordinates, p);
    done ? selectLightBluePenBrushAndText() : setPalePinkBrushAndText();
    fillEllipse(p[0] - 5, p[1] - 5, p[0] + 6, p[1] + 6);
    done ? selectBluePenBrushAndText() : selectRedPenBrushAndText();
    fillEllipse(p[0] - 2, p[1] - 2, p[0] + 3, p[1] + 3);
}

// The frontal form's nodes: blue where every element of the node is in (its equations
// are, or are about to be, eliminated), red where the current element brings the last.
static void markFrontalNodes() {
    // Marks are kept per node: 1 when its elements are all in, 0 when one is missing, -1 when they
    // are all in and the current element is among them. A node of elements 0 and 1 gets no dot
    // while only element 0 is in, and a red one when element 1 is added as the current element.
    int32_t count = std::min(equationModel.elementCount, modelTables.elementCount);
    std::unordered_map<const Node*, int8_t> usedLater;
    for (int32_t e = 0; e < count; ++e)
        for (int32_t a = 0; a < modelTables.elementTable[e]->nodeCount; ++a) usedLater[modelTables.elementTable[e]->nodes[a]] = 1;
    // The second pass takes the mark from each node of an element that is not yet in; one such
    // element is enough.
    for (int32_t e = 0; e < count; ++e)
        if (e >= (int32_t)frontal.elementAssembled.size() || !frontal.elementAssembled[e])
            for (int32_t a = 0; a < modelTables.elementTable[e]->nodeCount; ++a)
                usedLater[modelTables.elementTable[e]->nodes[a]] = 0;
    int32_t current = V.currentMark;
    if (current >= 0 && current < count && current < (int32_t)frontal.elementAssembled.size() &&
        frontal.elementAssembled[current])
        for (int32_t a = 0; a < modelTables.elementTable[current]->nodeCount; ++a) {
            int8_t& mark = usedLater[modelTables.elementTable[current]->nodes[a]];
            if (mark == 1) mark = -1;
        }
    for (const auto& [node, mark] : usedLater)
        if (mark != 0) drawNodeDot(node, mark == 1);
}

static void drawAssemblyMarks() {
    // Needs an allocated image of the model view and something to mark. The marks are drawn into
    // that image and then copied to the window, so they also come back when the image is shown
    // again without a redraw.
    if (!V.prepared || !isImageAllocated(&ViewCanvas) || (V.marksUpTo <= 0 && V.currentMark < 0)) return;
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    // In manual assembly of the frontal form the elements come in the user's order.
    bool picked = V.stepAssembly && V.storageForm == formFrontal;
    // An element counts as in when it lies below marksUpTo. In manual assembly, where elements
    // come in any order, its own flag also counts, taken from the front or from the working matrix
    // according to the form.
    for (int32_t e = 0; e < equationModel.elementCount; ++e) {
        bool in = e < V.marksUpTo ||
                  (picked && e < (int32_t)frontal.elementAssembled.size() && frontal.elementAssembled[e]) ||
                  (V.stepAssembly && !picked && e < (int32_t)V.elementAssembled.size() && V.elementAssembled[e]);
        if (in && e != V.currentMark) markElementInModelView(e, false);
    }
    // The current element is drawn last, so that its red outline is not covered by the neighbours.
    markElementInModelView(V.currentMark, true);
    if (V.storageForm == formFrontal) markFrontalNodes();
    selectBlackPenBrushAndText();
    copyDcToMainViewWindow(ViewCanvas.dc);
}

// Every redraw of the model view while the window is open keeps the marks over the model.
static void redrawModelWithAssemblyMarks(int16_t kind, bool updateScrollRange, bool rebuild) {
    // The model must be redrawn first, since that replaces the image the marks are drawn into.
    redrawGraphicView(kind, updateScrollRange, rebuild);
    drawAssemblyMarks();
}

static void showAssemblyMarks() {
    // Works through a full redraw, which clears the old marks, and just while this view holds the
    // redraw hook; if another function holds it, the model view is left alone.
    if (redrawWrapper == redrawModelWithAssemblyMarks) redrawGraphicView(-1, false, false);
}

// The supports and loads that go into the equations are shown on the model while the
// window is open; closing gives each switch back the state it had at opening.
static void showSupportsAndLoads() {
    // The states are stored before anything is toggled; afterwards the original setting could no
    // longer be told.
    V.savedShowLoads = viewSwitches[viewSwitchLoads];
    V.savedShowBoundaryConditions = viewSwitches[viewSwitchBoundaryConditions];
    if (!viewSwitches[viewSwitchLoads]) toggleLoadDisplay();
    if (!viewSwitches[viewSwitchBoundaryConditions]) toggleBoundaryConditionDisplay();
}

static void restoreSupportAndLoadSwitches() {
    // The functions toggle and do not set, so they are called just when the present state differs
    // from the saved one. Comparing with 0 first keeps two different nonzero values from counting
    // as a difference. A switch the user changed meanwhile goes back too.
    if ((viewSwitches[viewSwitchLoads] != 0) != (V.savedShowLoads != 0)) toggleLoadDisplay();
    if ((viewSwitches[viewSwitchBoundaryConditions] != 0) != (V.savedShowBoundaryConditions != 0))
        toggleBoundaryConditionDisplay();
}

// Prepares the equations first and touches commands, switches and windows after that has
// succeeded, so a refused opening leaves the running command and the tool as they were.
void openSystemEquationsView() {
    if (systemEquationsView) return;
    int16_t running = toolState[wordCurrentCommand];
    if (!prepareSystemEquations()) return;
    // Opened from the element stiffness view, this view is a companion: that command stays the
    // running one and, further down, the tool is not replaced.
    if (running != commandElementStiffnessView) {
        leaveCurrentCommand(commandSystemEquationsView);
        setRunningCommand(commandSystemEquationsView);
    }
    showSupportsAndLoads();
    // The hook is taken if it is free. Closing compares the pointer before clearing it, so a hook
    // belonging to another function stays.
    if (!redrawWrapper) redrawWrapper = redrawModelWithAssemblyMarks;
    createSystemEquationsWindow();
    updateTeachingMenus();
    refreshAll();
    if (running != commandElementStiffnessView) {
        // The element tool is set so that elements can be pointed at in the model; the former one
        // is kept for closing.
        V.savedTool = toolState[wordCurrentTool];
        toolState[wordCurrentTool] = equationModel.lineElementModel ? toolSelectLineElement : toolSelectSurfaceElement;
    }
}

void closeSystemEquationsView(int16_t) {
    bool wasOpen = systemEquationsView != nullptr;
    holdLoadPicking(false);
    if (systemEquationsView) {
        WindowRef window = systemEquationsView;
        // The handle is cleared before the window is closed, so messages sent while it goes away
        // no longer match the view and the animation loops see it as closed.
        systemEquationsView = nullptr;
        closeWindowQuietly(window);
    }
    discardOffscreenImage(&systemEquationsImage);
    releaseSystemEquations();
    bool marked = redrawWrapper == redrawModelWithAssemblyMarks;
    // The hook is removed before the switches are restored, because toggling can redraw the model
    // and the marks would be asked for after the system has been released.
    if (marked) redrawWrapper = nullptr;
    if (wasOpen) restoreSupportAndLoadSwitches();
    if (marked) redrawGraphicView(-1, false, false);   // the marks go with the window
    endRunningCommand(commandSystemEquationsView);
    updateTeachingMenus();
    // While the element stiffness view is still the running command, the current tool belongs to
    // it and is not replaced by the saved one.
    if (!isRunningCommand(commandElementStiffnessView)) {
        setLastCommand(commandSystemEquationsView);
        toolState[wordCurrentTool] = V.savedTool;
    }
}

// Refused during an automatic run, whose loop is still working on the arrays that would be freed
// here.
void rebuildMatrixView() {
    if (!systemEquationsView || !V.prepared || V.assemblyRunning) return;
    // The equations are numbered anew from the model; the user's choices stay.
    const int16_t form = V.storageForm;
    // prepareSystemEquations sets form, order and display back to their defaults, so the choices
    // are read before it is called.
    const uint8_t partitioned = V.partitioned, pictureMode = V.pictureMode;
    releaseSystemEquations();
    if (!prepareSystemEquations()) {
        // The old system is already released and no new one could be made, so the window has
        // nothing left to show.
        closeSystemEquationsView(commandNone);
        return;
    }
    // The order is put back before the second assembly, so that the system is assembled for the
    // restored choice.
    V.partitioned = partitioned;
    V.pictureMode = pictureMode;
    assembleCompleteSystem();
    computeMatrixLayout(nullptr);
    // The frontal form is set directly: the front gets its size first and is then run to the end,
    // so that the view again shows a complete elimination. The other forms go through
    // setStorageForm.
    if (form == formFrontal) {
        V.storageForm = form;
        initialiseFrontSize();
        runFrontalToEnd();
    } else {
        setStorageForm(form);
    }
    refreshAll();
    showAssemblyMarks();
}

OffscreenImage* systemEquationsPictureImage() { return &systemEquationsImage; }

// Fills the two entries and returns how many are valid, 0 before preparation. Keeping this apart
// from the drawing lets the numbers be had without a window.
int32_t systemEquationsReadouts(SystemEquationsReadout out[2]) {
    if (!V.prepared) return 0;
    if (V.storageForm == formFrontal) {
        out[0] = {"Front L.= ", 10, frontal.frontLength + 1, 70};
        out[1] = {"Max. Front L.= ", 110, frontal.maxFrontLength, 200};
        return 2;
    }
    // Forms 1 to 3 index this list by form minus 1, so the band form reads index 2; the lower
    // limit of 0 guards a form below 1.
    const int64_t storage[] = {V.squareEntryCount, V.symmetricEntryCount, V.bandEntryCount};
    // The skyline forms count the entries of the order shown.
    int64_t count = V.storageForm <= formBand ? storage[std::max(V.storageForm - 1, 0)]
                    : V.partitioned          ? V.skylineEntryCountPartitioned
                                             : V.skylineEntryCountNatural;
    out[0] = {"HBW = ", 10, V.halfBandWidth, 50};
    out[1] = {"Memory space = ", 90, count, 180};
    return 2;
}

BitmapRef drawSystemEquationsPage() {
    if (!systemEquationsView) return nullptr;
    // The whole picture, also the part scrolled out of the window.
    PixelPoint kept = V.pictureScroll;
    // With the offset at 0 the cells are drawn at their unscrolled places and the page size is the
    // picture's full extent. The user's offset is put back afterwards, and the window is not
    // redrawn in between.
    V.pictureScroll = PixelPoint{0, 0};
    PixelPoint end = pictureContentEnd();
    BitmapRef page = drawTeachingPage(systemEquationsView, end.x, end.y, drawSystemEquationsPicture);
    V.pictureScroll = kept;
    return page;
}

// ---- manual assembly by dragging ----

namespace {

// The limit is inclusive: the search starts at 8 * 8 + 1 = 65 and takes smaller squares, so a node
// 8 pixels away with square 64 still counts.
constexpr int32_t loadPickPixels = 8;

// Finds the index by comparing pointers and stays within both counts, so an element of the model
// that is not part of the equations gives -1.
int32_t elementIndexOf(const Element* element) {
    if (!element) return -1;
    for (int32_t e = 0; e < equationModel.elementCount && e < modelTables.elementCount; ++e)
        if (modelTables.elementTable[e] == element) return e;
    return -1;
}

PixelPoint viewPixelOf(const Node* node) {
    int32_t p[2];
    projectPointToWindow(node->coordinates, p);
    return PixelPoint{p[0], p[1]};
}

// The shown load set whose symbol stands on the node nearest the point, within a few
// pixels; its loaded nodes' pixels go to `pixels`. -1 when none.
int32_t loadSetAtPoint(PixelPoint point, std::vector<PixelPoint>* pixels) {
    // Compares squared distances, so no root is needed; of two nodes equally near, the first in
    // the table wins. Until a set is found the caller's pixel list is left as it was.
    LoadSet* best = nullptr;
    int32_t bestDistance = loadPickPixels * loadPickPixels + 1;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        LoadSet* set = findShownLoadSetOn(node);
        if (!set) continue;
        PixelPoint p = viewPixelOf(node);
        int32_t d = (p.x - point.x) * (p.x - point.x) + (p.y - point.y) * (p.y - point.y);
        if (d < bestDistance) bestDistance = d, best = set;
    }
    if (!best) return -1;
    pixels->clear();
    // Just sets on nodes have pixels to drag; for other kinds the list comes back empty while the
    // set is still reported.
    if (best->objectKind == loadObjectNodes)
        for (int32_t k = 0; k < best->objectCount; ++k) pixels->push_back(viewPixelOf(static_cast<Node*>(best->objects[k])));
    return findLoadSetIndex(best);
}

// The picked-up load set: a red mark on each of its nodes, moved by the offset.
void drawDraggedLoad(PixelPoint offset) {
    WindowRef view = programMainView();
    presentMainViewImage();
    if (!view) return;
    beginWindowDrawing(view, 0);
    selectRedPenBrushAndText();
    for (const PixelPoint& p : V.drag.pixels) {
        int32_t x = p.x + offset.x, y = p.y + offset.y;
        drawRectangleOutline(x - 5, y - 5, x + 6, y + 6);
        moveToPoint(x - 5, y);
        lineToPoint(x + 6, y);
    }
    endWindowDrawing();
}

void drawDraggedItem(PixelPoint offset) {
    // Both kinds draw from the pixels stored at the start of the drag, so the item keeps its shape
    // while it is moved.
    if (V.drag.kind == dragElement) drawFlyingElement(programMainView(), V.drag.pixels, offset.x, offset.y);
    else drawDraggedLoad(offset);
}

// The collected force entries flying from the landing point into their cells.
void drawLoadFlightFrame(PixelPoint landing, int32_t frame) {
    // Uses the entries that collectLoadForceEntries left in the shared lists, so they must belong
    // to the set being dragged or dropped.
    PixelRect client;
    if (!beginTeachingPicture(&systemEquationsImage, systemEquationsView, &client)) return;
    drawSystemEquationsPicture();
    selectFontArial10();
    for (size_t i = 0; i < V.loadEntryEquations.size(); ++i) {
        int32_t q = V.loadEntryEquations[i];
        // The frontal picture shows the force in natural order; the other forms place equation q
        // at its shown position.
        int32_t place = V.storageForm == formFrontal ? q : V.positionOf[q];
        PixelRect target;
        if (!computeMatrixCellRect(place, -1, &target, V.storageForm)) continue;
        int32_t w = target.right - target.left, h = target.bottom - target.top;
        // The entries start stacked under the landing point: with cells 12 pixels high the third
        // one, i = 2, begins 24 pixels lower.
        PixelRect source = {landing.x, landing.y + (int32_t)i * h, landing.x + w, landing.y + (int32_t)(i + 1) * h};
        V.equationFree[q] ? selectRedPenBrushAndText() : selectSalmonPenBrushAndText();
        drawCellValue(interpolateFlightRect(target, source, frame, V.flightFrames), -1, V.loadEntryValues[i],
                      V.forceZeroThreshold);
    }
    endTeachingPicture(&systemEquationsImage, systemEquationsView, client, pictureTop);
}

void playLoadForceFlight(PixelPoint landing) {
    // Runs through flightFrames itself, so the last picture has the values exactly in their cells.
    // There is no wait after it, as the caller redraws the window.
    for (int32_t frame = 0; frame <= V.flightFrames && systemEquationsView && V.prepared; ++frame) {
        drawLoadFlightFrame(landing, frame);
        if (frame < V.flightFrames) waitAnimationDelay(1);
    }
}

// The pointer (view pixels) over the window: its whole rectangle, tool bar and readouts included.
bool isOverSystemEquationsWindow(int32_t x, int32_t y, PixelPoint* client) {
    // The two windows have different origins, so the point is compared in screen coordinates. The
    // client point is also written when the pointer is outside, and it can be negative over the
    // title bar; it stays untouched when a window is missing.
    WindowRef view = programMainView();
    if (!view || !systemEquationsView) return false;
    PixelRect viewOnScreen, window, inner;
    getClientRectOnScreen(view, &viewOnScreen);
    getWindowRect(systemEquationsView, &window);
    getClientRectOnScreen(systemEquationsView, &inner);
    int32_t sx = viewOnScreen.left + x, sy = viewOnScreen.top + y;
    if (client) *client = PixelPoint{sx - inner.left, sy - inner.top};
    return sx >= window.left && sx < window.right && sy >= window.top && sy < window.bottom;
}

void dropDraggedElement(const EquationDrag& drag) {
    // In the frontal form the element goes into the front without a flight. Otherwise the values
    // fly when the addition has been accepted; in both cases the element becomes the current mark.
    if (V.storageForm == formFrontal) {
        addElementToFront(drag.element);
    } else if (addElementToWorkMatrix(drag.element)) {
        playElementMatrixFlight(drag.element);
    }
    V.currentMark = drag.element;
}

void dropDraggedLoad(const EquationDrag& drag, PixelPoint landing) {
    // When the entries are not accepted there is nothing to show, so the flight is left out.
    if (!addLoadForceEntries(drag.loadSet)) return;
    playLoadForceFlight(landing);
}

// Back to its place in `flightFrames` frames, a frame at each animation tick.
void flyDraggedItemBack(const EquationDrag& drag) {
    // At least one frame keeps the division below valid when flights are switched off; the item is
    // then back in one step.
    const int32_t frames = std::max<int32_t>(V.flightFrames, 1);
    EquationDrag& shown = V.drag;
    // The drawing reads V.drag, which endEquationDrag has already cleared, so the drag is put back
    // for the way home and cleared again at the end.
    shown = drag;
    for (int32_t s = 1; s <= frames && systemEquationsView && V.prepared; ++s) {
        waitAnimationDelay(1);
        // The offset shrinks evenly to 0: an offset of 100 in four frames is drawn at 75, 50, 25
        // and 0.
        double rest = 1.0 - (double)s / frames;
        drawDraggedItem(PixelPoint{(int32_t)(drag.offset.x * rest), (int32_t)(drag.offset.y * rest)});
    }
    shown = EquationDrag{};
}

}  // namespace

bool isEquationDragActive() { return V.drag.kind != dragNone; }

// True means that the press has been dealt with, also when an item was refused with a notice
// because it is already in the system. False leaves the press to the caller: no manual assembly, a
// drag already going on, or nothing under the point.
bool beginEquationDrag(int32_t x, int32_t y) {
    if (!systemEquationsView || !V.prepared || !V.stepAssembly || V.drag.kind != dragNone) return false;
    PixelPoint point = {x, y};
    std::vector<PixelPoint> pixels;
    int32_t set = loadSetAtPoint(point, &pixels);
    // Loads are tried before elements, because their symbols stand on nodes that belong to
    // elements too and could otherwise not be picked.
    if (set >= 0) {
        if (isLoadSetAssembled(set)) {
            reportNotice("The force has already been assembled.");
            return true;
        }
        V.drag = EquationDrag{dragLoadSet, -1, set, point, PixelPoint{0, 0}, 0, pixels};
        // The entries are collected now because the drag shows them as soon as the pointer is over
        // the window.
        collectLoadForceEntries(set);
        drawDraggedLoad(PixelPoint{0, 0});
        return true;
    }
    Element* picked = nullptr;
    if (equationModel.lineElementModel) {
        picked = pickLineElementAtPoint(point);
    } else {
        int32_t surface = -1, element = -1;
        if (findSurfaceElementAtPoint(point, &surface, &element)) picked = modelTables.surfaceMeshTable[surface]->elements[element];
    }
    int32_t e = elementIndexOf(picked);
    if (e < 0) return false;
    // The frontal form keeps its own record of what is in, so the same element can be free in one
    // form and taken in the other.
    const std::vector<uint8_t>& marks = V.storageForm == formFrontal ? frontal.elementAssembled : V.elementAssembled;
    if (e < (int32_t)marks.size() && marks[e]) {
        reportNotice("The element has already been assembled.");
        return true;
    }
    // The node positions are projected once; during the drag just the offset changes. The list is
    // still empty here, as loadSetAtPoint leaves it alone when it finds nothing.
    for (int32_t a = 0; a < picked->nodeCount; ++a) pixels.push_back(viewPixelOf(picked->nodes[a]));
    V.drag = EquationDrag{dragElement, e, -1, point, PixelPoint{0, 0}, 0, pixels};
    drawFlyingElement(programMainView(), pixels, 0, 0);
    return true;
}

void moveEquationDrag(int32_t x, int32_t y) {
    if (V.drag.kind == dragNone) return;
    // The offset is measured from the starting point and not from the last move, so rounding or
    // skipped moves do not add up.
    V.drag.offset = PixelPoint{x - V.drag.start.x, y - V.drag.start.y};
    PixelPoint client;
    bool inside = isOverSystemEquationsWindow(x, y, &client);
    if (inside) {
        // Over the equations window the model view is shown clean and the item appears there
        // instead: frame 0 of its flight, the values still at their source.
        presentMainViewImage();
        if (V.drag.kind == dragElement) drawMatrixFlightFrame(planElementMatrixFlight(V.drag.element), 0);
        else drawLoadFlightFrame(client, 0);
    } else {
        // On leaving the window its picture is drawn once without the item, which would otherwise
        // stay visible there.
        if (V.drag.inside) refreshSystemEquationsWindow();
        drawDraggedItem(V.drag.offset);
    }
    V.drag.inside = inside ? 1 : 0;
}

void endEquationDrag(int32_t x, int32_t y) {
    if (V.drag.kind == dragNone) return;
    // A release away from the last reported point is handled as one more move, so that the offset
    // and the inside flag belong to the release.
    if (x != V.drag.start.x + V.drag.offset.x || y != V.drag.start.y + V.drag.offset.y) moveEquationDrag(x, y);
    EquationDrag drag = V.drag;
    // The drag is copied and cleared before the drop, because the flights handle messages and a
    // pointer move arriving then must not continue it.
    V.drag = EquationDrag{};
    PixelPoint landing = {10, pictureTop};
    // landing keeps its default when the window is missing; otherwise the flight begins under the
    // pointer.
    if (drag.inside) isOverSystemEquationsWindow(x, y, &landing);
    if (drag.inside && drag.kind == dragElement) dropDraggedElement(drag);
    else if (drag.inside) dropDraggedLoad(drag, landing);
    else flyDraggedItemBack(drag);
    presentMainViewImage();
    if (systemEquationsView) refreshAll();
    showAssemblyMarks();
}

// ---- cells picked and tipped ----

namespace {

// Searches by the node's own index, which need not be its place in the table; null when no node
// carries it.
const Node* nodeOfEquationNode(int32_t index) {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->index == index) return modelTables.nodeTable[i];
    return nullptr;
}

bool containsPoint(const PixelRect& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The entry a matrix cell of the picture stands for, in shown positions; false when none.
bool cellEntry(int32_t column, int32_t row, int16_t form, int32_t* c, int32_t* r) {
    // Front cells are their own entries and are just checked against the front's rows and n; the
    // other forms go through mapPictureCellToEntry, which also turns down places the form does not
    // store.
    if (form == formFrontal) {
        *c = column, *r = row;
        return column >= 0 && row >= 0 && column < frontal.frontRowCount && column < frontal.rows && row < V.n;
    }
    mapPictureCellToEntry(column, row, form, c, r);
    return *c >= 0 && *r >= 0;
}

// The cell's name as the tip writes it: its natural equations counted from 1, row first.
void nameCell(int32_t column, int32_t row, int16_t form, char* text, size_t capacity) {
    // Column equation 4 and row equation 2 give "K(3,5)". findCellEquations undoes the
    // partitioning, so a cell keeps its name when the order changes.
    int32_t first, second;
    findCellEquations(column, row, form, &first, &second);
    if (row < 0) snprintf(text, capacity, "F(%d)", first + 1);
    else snprintf(text, capacity, "K(%d,%d)", second + 1, first + 1);
}

}  // namespace

// Column -1 means no cell. Row -1 means the force column, with its row number in column. The
// result tells whether the place holds an entry: a cell can be reported with false, and the value
// is then 0 or 1e99, not a coefficient.
bool findCellAtPoint(int32_t x, int32_t y, int32_t* column, int32_t* row, double* value, int16_t* form) {
    *column = -1, *row = 0, *value = 1e99, *form = V.storageForm;
    if (!V.prepared) return false;
    x += V.pictureScroll.x;
    y += V.pictureScroll.y;
    // 10 and 52 are the cell origin used by computeMatrixCellRect and must change with it. With
    // steps of 4 pixels and no scrolling, the point (19, 61) gives 9 / 4 = 2 both ways, so column
    // 2, row 2; a gap belongs to the cell before it.
    int32_t dx = x - 10, dy = y - 52;
    const int32_t X = V.cellWidth + V.cellGapX, Y = V.cellHeight + V.cellGapY;
    if (dx < 0 || dy < 0 || X <= 0 || Y <= 0) return false;
    const PixelRect& force = V.storageForm == formSymmetricSkyline ? V.skylineForcePanel
                             : V.storageForm == formFrontal        ? V.frontForcePanel
                                                                   : V.forcePanel;
    if (V.storageForm == formFrontal ? containsPoint(V.frontPanel, x, y) : containsPoint(V.matrixPanel, x, y)) {
        *column = dx / X, *row = dy / Y;
        if (V.storageForm == formSymmetricSkyline) *form = formSymmetric;
    } else if (V.storageForm == formSymmetricSkyline && containsPoint(V.skylinePanel, x, y)) {
        *column = (dx - V.secondPanelOffset) / X, *row = dy / Y, *form = formSkyline;
        // Integer division rounds toward zero, so a point in the panel's margin, -3 with a step of
        // 11, would count as column 0.
        if (dx < V.secondPanelOffset) *column = -1;
    } else if (containsPoint(force, x, y)) {
        *column = dy / Y, *row = -1;
    }
    if (*column < 0) return false;
    if (*row < 0) {
        if (*column >= V.n) return false;
        bool frontalForm = V.storageForm == formFrontal;
        // The copies are renewed here because a pointer move can ask for a value after the system
        // has changed and before the next redraw.
        copyForceForPicture();
        *value = frontalForm ? V.workForce[*column] : V.shownForce[*column];
        return frontalForm ? V.workForceFilled[*column] != 0 : V.shownForceFilled[*column] != 0;
    }
    int32_t c, r;
    if (!cellEntry(*column, *row, *form, &c, &r)) {
        // Places past the last equation are no cell at all, while an unused place inside the n x n
        // square keeps its column and reports no value.
        if (*form != formFrontal && (*column >= V.n || *row >= V.n)) *column = -1;
        return false;
    }
    if (*form == formFrontal) {
        size_t at = (size_t)c * V.n + r;
        *value = frontal.cells[at];
        return frontal.filled[at] != 0;
    }
    copyMatrixForPicture();
    *value = V.shownMatrix[(size_t)c * V.n + r];
    return V.shownFilled[(size_t)c * V.n + r] != 0;
}

// Gives the natural equations of a cell, the column's first and the row's second, with the
// partitioned order undone. For a force cell the second stays -1, and both do for a place without
// an entry.
void findCellEquations(int32_t column, int32_t row, int16_t form, int32_t* first, int32_t* second) {
    *first = *second = -1;
    if (column < 0) return;
    if (row < 0) {
        if (column < V.n) *first = form == formFrontal ? column : V.equationOrder[column];
        return;
    }
    if (form == formFrontal) {
        decodeFrontCell(column, row, first, second);
        return;
    }
    int32_t c, r;
    if (!cellEntry(column, row, form, &c, &r)) return;
    *first = V.equationOrder[c];
    *second = V.equationOrder[r];
}

std::string selectedValueReadout() {
    // Written as a negated comparison so that a value that is not a number also gives an empty
    // text, as 1e99 does.
    if (!(V.selectedValue < 1e99)) return "";
    // The readout writes the value as the contour legend's scientific format does.
    int16_t kept = ContourSettings.numberFormat;
    // The contour format is a shared setting; it is borrowed for this one call and put back at
    // once, or the legend would change its numbers.
    ContourSettings.numberFormat = 9;
    char text[64];
    formatContourNumber(V.selectedValue, text, sizeof text);
    ContourSettings.numberFormat = kept;
    return std::string("Selected value = ") + text;
}

// Picking links the equations to the model: the cell gives up to two equations, these give their
// nodes, and the elements holding one of the nodes become selected.
void selectCellAtPoint(int32_t x, int32_t y) {
    int32_t column, row;
    double value;
    int16_t form;
    bool filled = findCellAtPoint(x, y, &column, &row, &value, &form);
    // Also taken for an empty place, whose 1e99 clears the readout of the cell picked before.
    if (column >= 0) V.selectedValue = value;
    if (!filled) {
        refreshSystemEquationsWindow();
        return;
    }
    V.pickedCell = PickedCell{column, row, form};
    int32_t equations[2];
    findCellEquations(column, row, form, &equations[0], &equations[1]);
    int32_t picked[2] = {-1, -1};
    for (int i = 0; i < 2; ++i)
        if (equations[i] >= 0 && equations[i] < V.n) picked[i] = V.equationNode[equations[i]];
    // The old selection goes first, so that the elements selected afterwards are just those of
    // this cell.
    saveAndClearElementSelection();
    for (int32_t e = 0; e < equationModel.elementCount && e < modelTables.elementCount; ++e) {
        const int32_t* nodes = equationModel.elementNodes + equationModel.elementNodeStart[e];
        for (int32_t a = 0; a < getElementNodeCount(e); ++a)
            if (nodes[a] == picked[0] || nodes[a] == picked[1]) modelTables.elementTable[e]->selected = 1;
    }
    refreshSystemEquationsWindow();
    showAssemblyMarks();
    WindowRef view = programMainView();
    if (!view) return;
    // The node markers go straight onto the window and so must follow showAssemblyMarks, whose
    // redraw would wipe them.
    beginWindowDrawing(view, 0);
    selectRedPen();
    // A diagonal entry, or two DOFs of one node, gives the same node twice; it is marked once.
    for (int i = 0; i < 2; ++i)
        if (picked[i] >= 0 && (i == 0 || picked[1] != picked[0]))
            if (const Node* node = nodeOfEquationNode(picked[i])) drawPointHighlightMarker(node->coordinates);
    selectBlackPenBrushAndText();
    endWindowDrawing();
}

// The marks go with the tip: the model view's image is shown again.
static void clearCellTipMarks() {
    // The timer is stopped so that marks still waiting do not appear for a tip that is gone.
    CellTip& t = V.cellTip;
    if (systemEquationsView) killTimer(systemEquationsView, cellTipMarksTimer);
    const bool shown = t.marksState == 1;
    // Reset before the image is shown again, because drawTeachingMarksAgain draws the marks anew
    // as long as the state is 1.
    t.marksState = 0;
    t.marks = DofMarks{};
    if (shown) presentMainViewImage();
}

void hideCellTip() {
    clearCellTipMarks();
    // Without a tip on screen the cursor and picture stay as they are, which saves a redraw for
    // each pointer move outside the cells.
    if (V.cellTip.rect.left <= -1000) return;
    showArrowCursor();
    // Moved out of sight before the redraw, so that drawPickedCellAndTip leaves the tip out.
    V.cellTip.rect = PixelRect{-1000, -1000, -1000, -1000};
    refreshSystemEquationsWindow();
}

// Takes away marks that are shown and leaves the tip box. The state becomes 0, not waiting, so
// they do not return until the pointer enters another cell.
void hideToolTipMarks() {
    if (systemEquationsView && V.cellTip.marksState == 1) clearCellTipMarks();
}

// Called at each timer tick. State 2 means waiting, 1 shown and 0 none; the marks appear once,
// after the pointer has stayed in the cell longer than the delay, and the timer then stops.
void markCellTipDofs() {
    CellTip& t = V.cellTip;
    if (!systemEquationsView || t.marksState != 2 || t.rect.left <= -1000) return;
    if (getTicks() - t.restStart <= cellTipMarksDelay) return;
    killTimer(systemEquationsView, cellTipMarksTimer);
    int32_t first, second;
    findCellEquations(t.column, t.row, t.form, &first, &second);
    const bool force = t.row < 0;
    // A front cell can lack one of its equations; then there is no pair of DOFs to mark and the
    // waiting ends.
    if (first < 0 || first >= V.n || (!force && (second < 0 || second >= V.n))) {
        t.marksState = 0;
        return;
    }
    const Node* column = nodeOfEquationNode(V.equationNode[first]);
    const Node* row = force ? nullptr : nodeOfEquationNode(V.equationNode[second]);
    if (!column || (!force && !row)) {
        t.marksState = 0;
        return;
    }
    t.marks = marksOfGlobalEntry(column->index, V.equationDof[first], row ? row->index : -1,
                                 force ? 0 : V.equationDof[second], force);
    // Marks of another probe may still be on the window, so the plain image is shown before these
    // are drawn.
    presentMainViewImage();
    drawDofMarks(&t.marks, nullptr);
    t.marksState = 1;
}

void showCellTipAt(int32_t x, int32_t y) {
    if (!systemEquationsView || !V.prepared) return;
    int32_t column, row;
    double value;
    int16_t form;
    // The result is not used: an empty place of the form gets a tip too, as long as the form has a
    // cell there.
    findCellAtPoint(x, y, &column, &row, &value, &form);
    PixelRect cell;
    int32_t c, r;
    bool shown = column >= 0 && y >= pictureTop && computeMatrixCellRect(column, row, &cell, form) &&
                 (row < 0 || cellEntry(column, row, form, &c, &r));
    if (!shown) {
        hideCellTip();
        return;
    }
    CellTip& t = V.cellTip;
    // A new cell starts the rest again; the marks of the last one go.
    if (t.rect.left <= -1000 || t.column != column || t.row != row || t.form != form) {
        // The rest is counted from entering the cell, so small movements inside it do not delay
        // the marks.
        clearCellTipMarks();
        t.marksState = 2;
        t.restStart = getTicks();
        setTimer(systemEquationsView, cellTipMarksTimer, 100);
    }
    nameCell(column, row, form, t.lines[0], sizeof t.lines[0]);
    snprintf(t.lines[1], sizeof t.lines[1], "%-12.4g", value);
    t.column = column, t.row = row, t.form = form, t.last = PixelPoint{x, y};
    // A rectangle without extent at the pointer is enough to tell the drawing that a tip is
    // wanted.
    t.rect = PixelRect{x, y, x, y};   // laid out when drawn
    refreshSystemEquationsWindow();
}

// ---- the window's size file ----

namespace {

constexpr const char* matrixWindowSizeFile = "matrixWindowSize";
constexpr int32_t matrixWindowSizeBytes = 16;

// Puts the bytes together from the last to the first, so the file reads the same on any machine.
// Two-byte values keep their sign: F6 FF gives FFF6, which is -10.
int32_t readLittle(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return bytes == 2 ? (int32_t)(int16_t)v : (int32_t)v;
}

// Writes the lowest byte first, the reverse of readLittle: 800 is 0320 in hexadecimal and becomes
// 20 03. Two bytes hold values from -32768 to 32767.
void writeLittle(unsigned char* p, int32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = (unsigned char)((uint32_t)value >> (8 * i));
}

}  // namespace

// A short file or a rectangle that does not lie on the screen is not taken: the window
// would open cut short or where nobody sees it.
bool loadMatrixWindowSize() {
    // The 16 bytes are the scroll offsets in 4 bytes each, then left, top, right and bottom in 2
    // bytes each. V is changed after the checks have passed, so a rejected file leaves the view's
    // defaults in force.
    FILE* file = openFileStream(settingsFilePath(matrixWindowSizeFile).c_str(), "rb");
    if (!file) return false;
    unsigned char bytes[matrixWindowSizeBytes];
    size_t read = fread(bytes, 1, sizeof bytes, file);
    fclose(file);
    if (read != sizeof bytes) return false;
    PixelRect r = {readLittle(bytes + 8, 2), readLittle(bytes + 10, 2), readLittle(bytes + 12, 2), readLittle(bytes + 14, 2)};
    const int32_t screenWidth = getScreenWidth(), screenHeight = getScreenHeight();
    if (r.left < 0 || r.top < 0 || r.right > screenWidth || r.bottom > screenHeight || r.right - r.left < 200 ||
        r.bottom - r.top < 100)
        return false;
    V.pictureScroll = PixelPoint{readLittle(bytes, 4), readLittle(bytes + 4, 4)};
    V.savedWindowRect = r;
    return true;
}

// Must keep the byte layout that loadMatrixWindowSize reads. It needs the open window, whose
// rectangle it asks for, so it has to be called before closing.
void saveMatrixWindowSize() {
    if (!systemEquationsView) return;
    PixelRect r;
    getWindowRect(systemEquationsView, &r);
    unsigned char bytes[matrixWindowSizeBytes];
    writeLittle(bytes, V.pictureScroll.x, 4);
    writeLittle(bytes + 4, V.pictureScroll.y, 4);
    writeLittle(bytes + 8, r.left, 2);
    writeLittle(bytes + 10, r.top, 2);
    writeLittle(bytes + 12, r.right, 2);
    writeLittle(bytes + 14, r.bottom, 2);
    FILE* file = openFileStream(settingsFilePath(matrixWindowSizeFile).c_str(), "wb");
    if (!file) return;
    fwrite(bytes, 1, sizeof bytes, file);
    fclose(file);
}

void forgetMatrixWindowSize() {
    if (!V.windowSizeLoaded) return;
    // Cleared first, so that the further size messages of the same resizing do not try to remove
    // the file again.
    V.windowSizeLoaded = 0;
    if (std::remove(settingsFilePath(matrixWindowSizeFile).c_str()) != 0)
        reportNotice("Matrix image matrix file does not exist");
}

// Three results: an element number out of range shows nothing, a valid element with a local
// position out of range lights the whole element, and a valid position marks the one entry it goes
// to.
void probeElementEntry(int32_t element, int32_t localColumn, int32_t localRow) {
    if (!systemEquationsView || !V.prepared) return;
    ProbedEntry probe = {-1, -1, -1};
    if (element >= 0 && element < equationModel.elementCount) {
        std::vector<int32_t> equations = elementEquationList(element);
        probe.element = element;
        if (localColumn >= 0 && localColumn < (int32_t)equations.size() && localRow >= 0 &&
            localRow < (int32_t)equations.size()) {
            // The element's own rows and columns follow the order of its equation list, so the
            // local index leads straight to the system equation.
            probe.columnEquation = equations[localColumn];
            probe.rowEquation = equations[localRow];
        }
    }
    V.probedEntry = probe;
    // The whole element in the strong colours, or its one entry over the picture.
    V.highlightedElement = probe.element >= 0 && probe.columnEquation < 0 ? probe.element : -1;
    refreshSystemEquationsWindow();
}

std::vector<int32_t> nodeEquationList(int32_t node) {
    std::vector<int32_t> equations;
    if (node < 0 || node >= equationModel.nodeCount) return equations;
    int32_t first = getNodeFirstDofPosition(node);
    // The limit by n keeps a node's range from running past the arrays that callers index with
    // these numbers.
    for (int16_t k = 0; k < getNodeDofCount(node) && first + k < V.n; ++k) equations.push_back(first + k);
    return equations;
}

namespace {

// In manual assembly a node has cells in the picture once one of its elements is in, so the first
// match settles it.
bool isNodeInAssembledElement(int32_t node) {
    for (int32_t e = 0; e < equationModel.elementCount && e < (int32_t)V.elementAssembled.size(); ++e) {
        if (!V.elementAssembled[e]) continue;
        const int32_t* nodes = equationModel.elementNodes + equationModel.elementNodeStart[e];
        for (int32_t a = 0; a < getElementNodeCount(e); ++a)
            if (nodes[a] == node) return true;
    }
    return false;
}

// One highlight at a time: a normal call neither clears nor repeats a strong one, and a
// new one starts from the picture without highlights.
void hoverObject(int16_t kind, int32_t object, int16_t emphasis) {
    // Three pick routes share one highlight, so a call may replace it, clear it or be ignored, and
    // the picture is redrawn just when it changes.
    if (!systemEquationsView || !V.prepared) return;
    ModelHover& h = V.hover;
    bool sameKind = h.kind == kind && h.object >= 0;
    // A normal call does nothing when it names the object already lit, or names none while a
    // strong highlight of that kind stands.
    if (sameKind && emphasis == hoverNormal && (object < 0 || object == h.object) &&
        (object >= 0 || h.emphasis == hoverStrong))
        return;
    if (sameKind && object == h.object && emphasis == h.emphasis) return;
    // Clearing concerns its own kind: hoverLoadSet with -1 leaves a lit node or element alone.
    if (!sameKind && object < 0) return;
    bool wasShown = h.kind != hoverNothing && h.object >= 0;
    h = ModelHover{hoverNothing, -1, hoverNormal};
    bool allowed = object >= 0;
    // In manual assembly an element that is not yet in the system has no cells to light; a node
    // needs at least one assembled element.
    if (allowed && V.stepAssembly && kind == hoverOnElement)
        allowed = object < (int32_t)V.elementAssembled.size() && V.elementAssembled[object];
    if (allowed && V.stepAssembly && kind == hoverOnNode) allowed = isNodeInAssembledElement(object);
    if (allowed) h = ModelHover{kind, object, emphasis};
    if (allowed || wasShown) refreshSystemEquationsWindow();
}

}  // namespace

void hoverNode(int32_t node, int16_t emphasis) { hoverObject(hoverOnNode, node, emphasis); }
void hoverElement(int32_t element, int16_t emphasis) { hoverObject(hoverOnElement, element, emphasis); }
void hoverLoadSet(int32_t loadSet, int16_t emphasis) { hoverObject(hoverOnLoadSet, loadSet, emphasis); }

void hoverRestingObject(int16_t tool, void* object, const LoadSet* loadOnObject) {
    if (!systemEquationsView || !V.prepared) return;
    // The pointer-move tracking has just lit what lies under the same point: its strong
    // highlight stands, even where the two picks differ (a load symbol over an element).
    if (V.hover.object >= 0 && V.hover.emphasis == hoverStrong) return;
    // The tool decides what the untyped object pointer is, so the tool passed must be the one the
    // object was picked with.
    if (tool == toolSelectNode) {
        const Node* node = static_cast<const Node*>(object);
        hoverNode(node ? node->index : -1, hoverNormal);
    } else if (isElementSelectionTool(tool)) {
        hoverElement(elementIndexOf(static_cast<const Element*>(object)), hoverNormal);
    } else {
        int32_t set = -1;
        // Without a load the loop does not run and set stays -1, which clears a load highlight.
        for (int32_t s = 0; loadOnObject && s < attributeSetTables.loadSetCount; ++s)
            if (attributeSetTables.loadSetTable[s] == loadOnObject) set = s;
        hoverLoadSet(set, hoverNormal);
    }
}

// Called as the pointer moves over the model, with view pixels. Loads come before elements, as in
// beginEquationDrag; with the node tool they are passed over, because their symbols stand on the
// nodes.
void trackModelHover(int32_t x, int32_t y) {
    if (!systemEquationsView || !V.prepared) return;
    PixelPoint point{x, y};
    int16_t tool = toolState[wordCurrentTool];
    if (tool != toolSelectNode) {
        std::vector<PixelPoint> pixels;
        int32_t set = loadSetAtPoint(point, &pixels);
        if (set >= 0) {
            hoverLoadSet(set, hoverStrong);
            return;
        }
    }
    // No load is under the pointer, so a load highlight is cleared before a node or element is
    // looked for.
    hoverLoadSet(-1, hoverStrong);
    if (tool == toolSelectNode) {
        // A mesh node: the nearest node of the element under the pointer first.
        int32_t number = -1;
        Element* element = pickEntityAtPoint(point, &number);
        Node* node = element ? findNearestElementNodeToPoint(point, element) : nullptr;
        // Nodes that belong to no element under the pointer are still found by the general pick. A
        // hidden node counts as none.
        if (!node) node = pickNodeAtPoint(point);
        hoverNode(node && isObjectDisplayed(node) ? node->index : -1, hoverStrong);
    } else if (isElementSelectionTool(tool)) {
        int32_t number = -1;
        Element* element = pickEntityAtPoint(point, &number);
        hoverElement(element ? elementIndexOf(element) : -1, hoverStrong);
    }
}

void registerSystemEquationsScrolling() {
    ScrolledWindowHook hook;
    // The window is asked for through a function and not stored, so one registration serves
    // however often the view is opened and closed.
    hook.window = [] { return systemEquationsView; };
    hook.bar = pictureScrollBar;
    hook.position = [](int16_t axis) { return axis == 0 ? V.pictureScroll.x : V.pictureScroll.y; };
    // Adds the difference as it is given; the range is held elsewhere, by setPictureScrollRange on
    // layout changes. The redraw follows at once so that picture and bar agree.
    hook.scrollBy = [](int16_t axis, int32_t diff) {
        (axis == 0 ? V.pictureScroll.x : V.pictureScroll.y) += diff;
        refreshSystemEquationsWindow();
    };
    registerScrolledWindow(hook);
}
