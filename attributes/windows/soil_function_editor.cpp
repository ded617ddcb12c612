// The soil function editor: the working table, its list and fields, Add and Delete,
// the equation or the table, Export and Import, and O.K. that sorts the points.
#include "attributes/windows/soil_function_editor.h"

#include "analysis/drivers/field_time_stepping.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/relation_graph.h"
#include "attributes/windows/soil_function_graph.h"
#include "model/analysis_kind.h"
#include "model/companion_files.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_files.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_targets.h"
#include "platform/file_references.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "platform/program_hooks.h"
#include "platform/sketch_strokes.h"
#include "platform/window_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The table's width; the graph stands to its right while shown.
constexpr int16_t narrowUnits = 165, graphUnits = 210;

// The graph's controls, texts 65 to 67, the canvas and the two zoom buttons, start hidden because
// showSoilGraph decides whether they show. The plain numbers are texts that the code finds by
// number: 44 gets another unit for the water content function, while 49, 63 and 64 are hidden for
// it.
const DialogItemTemplate soilEditorItems[] = {
    {itemHeadline, itemStaticText, "Hydraulic Conductivity Function", 6, 4, 153, 12, itemStyleCentred},
    {soilPointList, itemListView, "", 6, 20, 153, 110, 0},
    {soilRowNumber, itemStaticText, "", 6, 138, 20, 10, itemStyleRightAligned},
    {soilXEdit, itemEdit, "", 28, 136, 60, 12, 0},
    {soilYEdit, itemEdit, "", 94, 136, 65, 12, 0},
    {43, itemStaticText, "(t/m2)", 28, 150, 60, 10, 0},
    {44, itemStaticText, "(m/sec)", 94, 150, 65, 10, 0},
    {soilAddButton, itemPushButton, "Add", 6, 164, 36, 14, 0},
    {soilDeleteButton, itemPushButton, "Delete", 45, 164, 36, 14, 0},
    {soilExportButton, itemPushButton, "Export", 84, 164, 36, 14, 0},
    {soilImportButton, itemPushButton, "Import", 123, 164, 36, 14, 0},
    {soilByEquationRadio, itemRadioButton, "Defined by equation", 6, 184, 80, 10, itemStyleGroup},
    {soilByTableRadio, itemRadioButton, "Defined by table", 90, 184, 70, 10, 0},
    {49, itemStaticText, "c = 1 / (1 + a |P|^n)", 6, 198, 153, 10, 0},
    {63, itemStaticText, "a", 6, 214, 10, 10, 0},
    {soilAEdit, itemEdit, "", 18, 212, 60, 12, 0},
    {64, itemStaticText, "n", 84, 214, 10, 10, 0},
    {soilNEdit, itemEdit, "", 96, 212, 63, 12, 0},
    {soilGraphButton, itemPushButton, "Show Graph", 6, 230, 60, 13, 0},
    {itemOk, itemDefaultButton, "O.K.", 30, 248, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 88, 248, 50, 14, 0},
    {65, itemStaticText, "Click the point for selection.", narrowUnits + 4, 4, graphUnits, 9, itemStyleHidden},
    {66, itemStaticText, "Click <Delete> button to delete a selected point.", narrowUnits + 4, 12, graphUnits, 9,
     itemStyleHidden},
    {67, itemStaticText, "Double click to add a new point.", narrowUnits + 64, 240, graphUnits - 60, 9, itemStyleHidden},
    {soilGraphCanvas, itemCanvas, "", narrowUnits + 4, 22, graphUnits, 212, itemStyleHidden},
    {soilZoomOutButton, itemPushButton, "<->", narrowUnits + 4, 240, 24, 14, itemStyleHidden},
    {soilZoomInButton, itemPushButton, ">-<", narrowUnits + 32, 240, 24, 14, itemStyleHidden},
};
// The template carries the full width with the graph, 165 + 210 + 10 = 385 units. The start-up
// code measures this wide window first and takes 220 units off for the narrow one, which leaves
// the 165 of narrowUnits.
const DialogTemplate soilEditorTemplate[] = {
    {soilFunctionEditorDialog, "Soil Function", narrowUnits + graphUnits + 10, 270, DIALOG_ITEMS(soilEditorItems),
     nullptr}};
// The pre- and post-processing edition's shorter dialog: no equation picture, a shorter list.
const DialogItemTemplate moistureEditorItems[] = {
    {itemHeadline, itemStaticText, "Water Content Function", 6, 4, 153, 12, itemStyleCentred},
    {soilPointList, itemListView, "", 6, 20, 153, 70, 0},
    {soilRowNumber, itemStaticText, "", 6, 98, 20, 10, itemStyleRightAligned},
    {soilXEdit, itemEdit, "", 28, 96, 60, 12, 0},
    {soilYEdit, itemEdit, "", 94, 96, 65, 12, 0},
    {43, itemStaticText, "(t/m2)", 28, 110, 60, 10, 0},
    {44, itemStaticText, "(%)", 94, 110, 65, 10, 0},
    {soilAddButton, itemPushButton, "Add", 6, 122, 36, 14, 0},
    {soilDeleteButton, itemPushButton, "Delete", 45, 122, 36, 14, 0},
    {soilExportButton, itemPushButton, "Export", 84, 122, 36, 14, 0},
    {soilImportButton, itemPushButton, "Import", 123, 122, 36, 14, 0},
    {soilByEquationRadio, itemRadioButton, "Defined by equation", 6, 142, 80, 10, itemStyleGroup},
    {soilByTableRadio, itemRadioButton, "Defined by table", 90, 142, 70, 10, 0},
    {63, itemStaticText, "a", 6, 158, 10, 10, 0},
    {soilAEdit, itemEdit, "", 18, 156, 60, 12, 0},
    {64, itemStaticText, "n", 84, 158, 10, 10, 0},
    {soilNEdit, itemEdit, "", 96, 156, 63, 12, 0},
    {soilGraphButton, itemPushButton, "Show Graph", 6, 176, 60, 13, 0},
    {itemOk, itemDefaultButton, "O.K.", 70, 176, 40, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 114, 176, 45, 14, 0},
    {65, itemStaticText, "Click the point for selection.  Double click to add a new point.", narrowUnits + 4, 4,
     graphUnits, 9, itemStyleHidden},
    {soilGraphCanvas, itemCanvas, "", narrowUnits + 4, 14, graphUnits, 160, itemStyleHidden},
    {soilZoomOutButton, itemPushButton, "<->", narrowUnits + 4, 177, 24, 14, itemStyleHidden},
    {soilZoomInButton, itemPushButton, ">-<", narrowUnits + 32, 177, 24, 14, itemStyleHidden},
};
// Handled by the same procedure as the full dialog and opened by openSoilFunctionEditor in its
// place for the pre- and post-processing variant. A control number has to keep its meaning across
// the templates, since soilEditorProc does not ask which dialog sent it.
const DialogTemplate moistureEditorTemplate[] = {
    {moistureFunctionEditorDialog, "Soil Function", narrowUnits + graphUnits + 10, 195,
     DIALOG_ITEMS(moistureEditorItems), nullptr}};
// Both tables of the distributor edition, without the equation.
const DialogItemTemplate unsaturatedItems[] = {
    {itemHeadline, itemStaticText, "Water Content and Conductivity Function", 6, 2, 153, 20, itemStyleCentred},
    {soilWaterContentRadio, itemRadioButton, "Water content function", 6, 24, 150, 10, itemStyleGroup},
    {soilConductivityRadio, itemRadioButton, "Conductivity function", 6, 35, 150, 10, 0},
    {soilPointList, itemListView, "", 6, 48, 153, 96, 0},
    {soilRowNumber, itemStaticText, "", 6, 152, 20, 10, itemStyleRightAligned},
    {soilXEdit, itemEdit, "", 28, 150, 60, 12, 0},
    {soilYEdit, itemEdit, "", 94, 150, 65, 12, 0},
    {soilAddButton, itemPushButton, "Add", 6, 168, 36, 14, 0},
    {soilDeleteButton, itemPushButton, "Delete", 45, 168, 36, 14, 0},
    {soilExportButton, itemPushButton, "Export", 84, 168, 36, 14, 0},
    {soilImportButton, itemPushButton, "Import", 123, 168, 36, 14, 0},
    {soilGraphButton, itemPushButton, "Show Graph", 6, 188, 60, 13, 0},
    {itemOk, itemDefaultButton, "O.K.", 30, 208, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 88, 208, 50, 14, 0},
    {65, itemStaticText, "Click the point for selection.  Double click to add a new point.", narrowUnits + 4, 4,
     graphUnits, 9, itemStyleHidden},
    {soilGraphCanvas, itemCanvas, "", narrowUnits + 4, 14, graphUnits, 190, itemStyleHidden},
    {soilZoomOutButton, itemPushButton, "<->", narrowUnits + 4, 208, 24, 14, itemStyleHidden},
    {soilZoomInButton, itemPushButton, ">-<", narrowUnits + 32, 208, 24, 14, itemStyleHidden},
};
// There are no equation radios here, so byEquation keeps the 0 it gets when the editor is reset,
// and the graph is not held back by it.
const DialogTemplate unsaturatedTemplate[] = {
    {unsaturatedFunctionsDialog, "Soil Function", narrowUnits + graphUnits + 10, 230, DIALOG_ITEMS(unsaturatedItems),
     nullptr}};
// The initial seepage condition: depth against pore pressure or water content.
const DialogItemTemplate initialConditionItems[] = {
    {itemHeadline, itemStaticText, "Initial Seepage Condition", 6, 4, 153, 12, itemStyleCentred},
    {soilPointList, itemListView, "", 6, 20, 153, 90, 0},
    {soilRowNumber, itemStaticText, "", 6, 118, 20, 10, itemStyleRightAligned},
    {soilXEdit, itemEdit, "", 28, 116, 60, 12, 0},
    {soilYEdit, itemEdit, "", 94, 116, 65, 12, 0},
    {soilAddButton, itemPushButton, "Add", 6, 132, 36, 14, 0},
    {soilDeleteButton, itemPushButton, "Delete", 45, 132, 36, 14, 0},
    {soilExportButton, itemPushButton, "Export", 84, 132, 36, 14, 0},
    {soilImportButton, itemPushButton, "Import", 123, 132, 36, 14, 0},
    {68, itemGroupBox, "Assumption of Initial Seepage Condition", 6, 150, 153, 56, 0},
    {soilLinearPressureRadio, itemRadioButton, "Pore pressure with linear variation", 8, 160, 151, 10, itemStyleGroup},
    {soilPressureTableRadio, itemRadioButton, "Pore pressure defined by table", 8, 171, 151, 10, 0},
    {soilLinearWaterContentRadio, itemRadioButton, "Volume water content with linear variation", 8, 182, 151, 10, 0},
    {soilWaterContentTableRadio, itemRadioButton, "Volume water content defined by table", 8, 193, 151, 10, 0},
    {69, itemStaticText, "Base Point", 6, 212, 40, 10, 0},
    {70, itemStaticText, "X", 48, 212, 8, 10, 0},
    {soilAEdit, itemEdit, "", 58, 210, 34, 12, 0},
    {71, itemStaticText, "m", 94, 212, 8, 10, 0},
    {72, itemStaticText, "Y", 104, 212, 8, 10, 0},
    {soilNEdit, itemEdit, "", 114, 210, 34, 12, 0},
    {73, itemStaticText, "m", 150, 212, 8, 10, 0},
    {74, itemStaticText, "Datum Volumetric Water Content", 6, 228, 122, 10, 0},
    {soilDatumWaterContentEdit, itemEdit, "", 128, 226, 31, 12, 0},
    {soilGraphButton, itemPushButton, "Show Graph", 6, 252, 50, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 60, 252, 46, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 110, 252, 49, 14, 0},
    {65, itemStaticText, "Click the point for selection.", narrowUnits + 4, 4, graphUnits, 9, itemStyleHidden},
    {66, itemStaticText, "Click <Delete> button to delete a selected point.", narrowUnits + 4, 12, graphUnits, 9,
     itemStyleHidden},
    {67, itemStaticText, "Double click to add a new point.", narrowUnits + 64, 240, graphUnits - 60, 9, itemStyleHidden},
    {soilGraphCanvas, itemCanvas, "", narrowUnits + 4, 22, graphUnits, 212, itemStyleHidden},
    {soilZoomOutButton, itemPushButton, "<->", narrowUnits + 4, 240, 24, 14, itemStyleHidden},
    {soilZoomInButton, itemPushButton, ">-<", narrowUnits + 32, 240, 24, 14, itemStyleHidden},
};
// The fields soilAEdit and soilNEdit serve a second purpose in this dialog: they hold X and Y of
// the base point, and travel through editor.a and editor.n like the coefficients do.
const DialogTemplate initialConditionTemplate[] = {
    {initialSeepageConditionDialog, "Soil Function", narrowUnits + graphUnits + 10, 270,
     DIALOG_ITEMS(initialConditionItems), nullptr}};
// The second argument is the number of templates in the array. The code further down opens each
// dialog by its number alone, so the number in the template and the one given to runModalDialog
// must agree.
DialogTemplateTable initialConditionTemplates(initialConditionTemplate, 1);
DialogTemplateTable soilEditorTemplates(soilEditorTemplate, 1);
DialogTemplateTable unsaturatedTemplates(unsaturatedTemplate, 1);
DialogTemplateTable moistureEditorTemplates(moistureEditorTemplate, 1);

// Bound for typed numbers: a value of this size or beyond, in either direction, is refused and the
// old one stays.
constexpr double largestValue = 1e29;
// The table files of the two kinds.
constexpr int16_t conductivityFileType = 18, waterContentFileType = 19, initialConditionFileType = 29;

// The working state of the one dialog that is open. Each opener resets it, fills it from the
// stored record and runs the dialog; edits to the points go into table, and the opener writes them
// back only after O.K. The initial condition differs, as its assumption and tables change in the
// global record while the dialog is up, which is why it needs the backup.
struct SoilFunctionEditor {
    SoilEditorKind kind;
    uint8_t byEquation;
    // Set by edits and read in two places: O.K. looks at the order of the points only when it is
    // set, and the openers that take a changed pointer report it to their caller.
    bool changed;
    // currentRow is the row shown in the edit fields, -1 for none. A reset leaves it at 0, so a
    // dialog opens on the first point.
    int16_t pointCount, currentRow;
    int16_t selectedPoint;          // picked on the graph, -1 for none
    double table[soilFunctionPointLimit][2];
    // The equation's coefficients, or X and Y of the base point when the initial condition is
    // edited.
    double a, n;
    WindowRef dialog;
    // True from a press on a point until the button is up; only then do mouse moves change the
    // table.
    bool dragging;
    // Time and place of the last press on the canvas, from which handleSoilGraphClick recognises a
    // double click by itself.
    int32_t lastClickTicks;
    PixelPoint lastClick;
    // The layout of the last drawing. Hit tests and the conversion from pointer to values read it,
    // so it has to match what is on the screen.
    SoilGraphView graph;
    // Dialog 542: the table of the function not shown waits here.
    bool bothTables;
    // Index 0 is the conductivity and 1 the water content, as transferSoilFunctionPoints chooses
    // it; this is its own numbering and not the value of SoilEditorKind.
    int16_t keptCounts[2];
    double kept[2][soilFunctionPointLimit][2];
    // Dialog 549: the condition as it was, put back by Cancel.
    InitialSeepageCondition backup;
    // Dialog 542: the pictures on its zoom buttons, deleted with the dialog.
    BitmapRef zoomPictures[2];
};
// One instance for all the dialogs here, so they cannot be open at the same time.
SoilFunctionEditor editor;
// The graph stays shown or hidden, and each function keeps its zoom, from one opening to
// the next.
bool soilGraphShown = false;
// Indexed by SoilEditorKind, so the three kinds must have the values 0 to 2. A new kind needs a
// further element.
int16_t soilZoomSteps[3] = {0, 0, 0};
// Window widths in pixels, measured anew each time a dialog starts, before showSoilGraph resizes
// it.
int32_t narrowWidth = 0, wideWidth = 0;
OffscreenImage soilGraphImage;

// The four assumptions are two choices combined: pressure or water content, and linear or by
// table. This function and the next one each answer one of the two.
bool isPressureAssumption(int16_t assumption) { return assumption == porePressureLinear || assumption == porePressureByTable; }
bool isTableAssumption(int16_t assumption) { return assumption == porePressureByTable || assumption == waterContentByTable; }

// While one lives the editor fills its controls itself: their notifications are ignored.
struct FillingEditor {
    // The earlier flag is kept and put back instead of being set to 0, because the guards nest:
    // the start-up code holds one while refillSoilTableList opens and closes its own. Clearing the
    // flag there would let through the notifications of the fields filled afterwards.
    uint8_t kept = messageSuppressionFlag;
    FillingEditor() { messageSuppressionFlag = 1; }
    ~FillingEditor() { messageSuppressionFlag = kept; }
};

// Needs editor.dialog, so initSoilEditorDialog has to set that before anything touches the list.
WindowRef list() { return getDialogItem(editor.dialog, soilPointList); }

// Without newRanges the axes stay as they were, so that points picked, dragged or added
// stay under the pointer.
void redrawSoilGraph(bool newRanges = true) {
    // Callers need not check whether a graph is showing: without a dialog, with the graph hidden,
    // or with an equation or a linear assumption in force, the call does nothing.
    if (!editor.dialog || !soilGraphShown || editor.byEquation) return;
    if (editor.kind == soilInitialSeepageCondition && !isTableAssumption(initialSeepageCondition.assumption)) return;
    // The call also receives editor.graph, which nothing else here fills after a reset. Until a
    // first drawing its valid flag is false, and clicks on the canvas are ignored.
    drawSoilFunctionGraph(&soilGraphImage, getDialogItem(editor.dialog, soilGraphCanvas), editor.table,
                          editor.pointCount, editor.kind == soilConductivityFunction, soilZoomSteps[editor.kind],
                          newRanges, &editor.graph, editor.selectedPoint,
                          editor.kind == soilInitialSeepageCondition);
}

// Wide with the graph, narrow without; an equation has no table to draw.
void showSoilGraph() {
    WindowRef d = editor.dialog;
    // The same conditions as in redrawSoilGraph, so the window is wide exactly when there is a
    // graph to draw. soilGraphShown alone is not enough: it keeps the user's choice while an
    // equation hides the graph, and the graph returns with the table.
    bool wide = soilGraphShown && !editor.byEquation &&
                (editor.kind != soilInitialSeepageCondition || isTableAssumption(initialSeepageCondition.assumption));
    PixelRect outer;
    getWindowRect(d, &outer);
    // Only the width changes; the height is passed back as it was measured.
    setWindowSize(d, wide ? wideWidth : narrowWidth, outer.bottom - outer.top);
    for (int16_t item : {(int16_t)soilGraphCanvas, (int16_t)soilZoomOutButton, (int16_t)soilZoomInButton, (int16_t)65,
                         (int16_t)66, (int16_t)67}) {
        if (wide) showDialogItem(d, item);
        else hideDialogItem(d, item);
    }
    FillingEditor filling;
    setDialogItemTextLocalized(d, soilGraphButton, soilGraphShown ? "Hide Graph" : "Show Graph", nullptr,
                               soilGraphShown ? "隐藏图表" : "显示图表", nullptr);
    // The mark on a picked point is dropped here, so that the Delete key cannot take a point
    // picked before the graph was hidden or changed.
    editor.selectedPoint = -1;
    redrawSoilGraph();
}

// up is true for the "<->" button and false for ">-<". The step stays within 0 to
// relationZoomSteps - 1, and at either end nothing is redrawn.
void stepSoilGraphZoom(bool up) {
    int16_t& step = soilZoomSteps[editor.kind];
    int16_t before = step;
    if (up && step < relationZoomSteps - 1) ++step;
    if (!up && step > 0) --step;
    if (step != before) redrawSoilGraph();
}

// The heading of the last list column. It depends on editor.kind and on the current assumption, so
// those must be switched before the column title is set again.
const char* valueTitle() {
    if (editor.kind == soilInitialSeepageCondition)
        return isPressureAssumption(initialSeepageCondition.assumption) ? "Pore Pressure" : "Water Content";
    if (editor.bothTables) return editor.kind == soilConductivityFunction ? "Conductivity" : "Suction";
    if (isPreAndPostProcessingVariant()) return editor.kind == soilConductivityFunction ? "Relative Conductivity" : "Suction";
    return editor.kind == soilConductivityFunction ? "Conductivity" : "Water Content";
}

// List columns are one ahead of the table's: column 0 is the row number counted from 1, and
// columns 1 and 2 show table[row][0] and table[row][1]. The list shows six significant digits,
// while the table keeps the full value.
void setSoilTableCell(int32_t row, int32_t column) {
    char text[40];
    if (column == 0) snprintf(text, sizeof text, "%d", row + 1);
    else snprintf(text, sizeof text, "%g", editor.table[row][column - 1]);
    setListViewCell(list(), row, column, text);
}

// Rebuilds every row, since adding or deleting a point shifts the numbers and values of the rows
// below it. The table and pointCount must be final before the call. Pass false for newRanges when
// the user works on the graph, so that the axes do not move.
void refillSoilTableList(bool newRanges = true) {
    FillingEditor filling;
    clearListView(list());
    for (int32_t row = 0; row < editor.pointCount; ++row) {
        addListViewRow(list(), "");
        for (int32_t column = 0; column < 3; ++column) setSoilTableCell(row, column);
    }
    redrawSoilGraph(newRanges);
}

// Shows the fields for the current row, or hides them when currentRow is outside the table.
// Callers that change currentRow or pointCount call this last, so that the fields do not show
// values of a row that has moved.
void showCurrentSoilTableRow() {
    WindowRef d = editor.dialog;
    bool shown = editor.currentRow >= 0 && editor.currentRow < editor.pointCount;
    for (int16_t item : {soilRowNumber, soilXEdit, soilYEdit}) {
        if (shown) showDialogItem(d, item);
        else hideDialogItem(d, item);
    }
    if (!shown) return;
    // Without the guard, filling the fields could come back as typed input through readRowValue,
    // replace the stored value with the field's text and mark the table as changed.
    FillingEditor filling;
    char number[16];
    snprintf(number, sizeof number, "%d", editor.currentRow + 1);
    setDialogItemText(d, soilRowNumber, number);
    setDialogItemReal(d, soilXEdit, editor.table[editor.currentRow][0]);
    setDialogItemReal(d, soilYEdit, editor.table[editor.currentRow][1]);
}

void enableItem(int16_t item, bool enabled) {
    if (enabled) enableDialogItem(editor.dialog, item);
    else disableDialogItem(editor.dialog, item);
}

// The table's buttons and fields, or the equation's coefficients. The initial condition's
// base point is typed for a table or the linear water content; its Y only in 3-D models.
void setSoilTableMode(bool tableMode) {
    for (int16_t item : {soilAddButton, soilDeleteButton, soilExportButton, soilImportButton, soilXEdit, soilYEdit,
                         soilGraphButton})
        enableItem(item, tableMode);
    if (editor.kind != soilInitialSeepageCondition) {
        enableItem(soilAEdit, !tableMode);
        enableItem(soilNEdit, !tableMode);
        return;
    }
    // The base point is needed by three of the four assumptions; the linear pore pressure leaves
    // both fields disabled.
    bool base = tableMode || initialSeepageCondition.assumption == waterContentLinear;
    enableItem(soilAEdit, base);
    enableItem(soilNEdit, base && analysisSettings.analysisDimension == 3);
}

// Add: the current row doubled, the lower copy current.
void insertSoilTableRow() {
    if (editor.pointCount >= soilFunctionPointLimit) {
        showNotice("Too many data points!");
        return;
    }
    editor.selectedPoint = -1;
    // Without a current row the last point is doubled. With an empty table this gives -1, which
    // leads to the first branch and a single point (0, 1).
    int16_t at = editor.currentRow >= 0 && editor.currentRow < editor.pointCount ? editor.currentRow
                                                                                 : (int16_t)(editor.pointCount - 1);
    auto& t = editor.table;
    if (at < 0) {
        t[0][0] = 0.0, t[0][1] = 1.0;
        editor.pointCount = 1;
        editor.currentRow = 0;
    } else {
        // Runs from the end down so that no point is overwritten before it has moved. With points
        // A B C and row 1 current, the result is A B B C with row 2 current, ready to be typed
        // over without disturbing the order.
        for (int16_t i = editor.pointCount; i > at; --i) t[i][0] = t[i - 1][0], t[i][1] = t[i - 1][1];
        ++editor.pointCount;
        editor.currentRow = (int16_t)(at + 1);
    }
    refillSoilTableList(false);
    showCurrentSoilTableRow();
    editor.changed = true;
}

// Delete keeps at least two points.
void deleteCurrentSoilTableRow() {
    // Stricter than the Delete key on the graph, which does not stop at two points.
    if (editor.pointCount <= 2 || editor.currentRow < 0 || editor.currentRow >= editor.pointCount) return;
    auto& t = editor.table;
    for (int16_t i = editor.currentRow; i + 1 < editor.pointCount; ++i) t[i][0] = t[i + 1][0], t[i][1] = t[i + 1][1];
    --editor.pointCount;
    // Keeps the row inside the shortened table: deleting row 2 of three points leaves two, and row
    // 1 becomes current. Elsewhere the index stays and shows the point that moved up.
    editor.currentRow = std::min<int16_t>(editor.currentRow, (int16_t)(editor.pointCount - 1));
    editor.selectedPoint = -1;
    refillSoilTableList(false);
    showCurrentSoilTableRow();
    editor.changed = true;
}

// The Delete key takes the point picked on the graph, down to the last one; the current
// row keeps its point where it can.
void deleteSelectedSoilGraphPoint() {
    int16_t at = editor.selectedPoint;
    if (editor.pointCount <= 0 || at < 0 || at >= editor.pointCount) return;
    auto& t = editor.table;
    for (int16_t i = at; i + 1 < editor.pointCount; ++i) t[i][0] = t[i + 1][0], t[i][1] = t[i + 1][1];
    --editor.pointCount;
    // Points behind the deleted one move up, so a current row behind it moves along: with row 4
    // current and point 2 deleted, the same point is now row 3. If the deleted point was itself
    // the current one, the index stays and shows its successor, or the new last point.
    if (editor.currentRow > at) --editor.currentRow;
    editor.currentRow = std::min<int16_t>(editor.currentRow, (int16_t)(editor.pointCount - 1));
    editor.selectedPoint = -1;
    refillSoilTableList(false);
    showCurrentSoilTableRow();
    editor.changed = true;
}

// ---- editing on the graph ----

PixelPoint canvasPoint(intptr_t position) {
    // The message packs a position relative to the dialog, while the graph counts from the canvas
    // corner. With the canvas at (250, 40), a click at (260, 60) becomes (10, 20). The words are
    // read as signed, because a position may lie to the left of or above the window.
    PixelRect canvas;
    getDialogItemClientRect(editor.dialog, soilGraphCanvas, &canvas);
    return PixelPoint{lowWordSigned(position) - canvas.left, highWordSigned(position) - canvas.top};
}

// Gives a point the values under the pointer. The fields are filled from currentRow, so callers
// make this point the current row first, and its row must already exist in the list.
void takePointerValues(int16_t point, PixelPoint p) {
    double x, y;
    soilGraphFromScreen(editor.graph.layout, p, &x, &y);
    editor.table[point][0] = x;
    editor.table[point][1] = y;
    setSoilTableCell(point, 1);
    setSoilTableCell(point, 2);
    showCurrentSoilTableRow();
}

// A double click on a point selects it; elsewhere a point is put in at the pointer, among
// its neighbours on the screen.
void addSoilGraphPoint(PixelPoint p) {
    const int16_t n = editor.pointCount;
    const SoilGraphLayout& g = editor.graph.layout;
    // A negative result means that no point lies under the pointer.
    int32_t hit = hitSoilGraphPoint(g, editor.table, n, p);
    if (hit >= 0) {
        editor.selectedPoint = (int16_t)hit;
        redrawSoilGraph(false);
        return;
    }
    if (n >= soilFunctionPointLimit) {
        showNotice("Too many data points!");
        return;
    }
    auto& t = editor.table;
    // The order is judged by where the first and the last point appear on the screen, not by their
    // values, so the search below also works when the table runs from right to left.
    bool descending = n > 1 && soilGraphToScreen(g, t[0][0], t[0][1]).x > soilGraphToScreen(g, t[n - 1][0], t[n - 1][1]).x;
    int16_t at = n;
    // Finds the first point beyond the pointer; the new one goes before it, or at the end if there
    // is none. With points at 40, 90 and 150 pixels and a click at 100, at becomes 2. In a table
    // drawn from 150 down to 40, the same click stops at 90 and gives 1.
    for (int16_t i = 0; i < n; ++i) {
        int32_t x = soilGraphToScreen(g, t[i][0], t[i][1]).x;
        if (descending ? x < p.x : x > p.x) {
            at = i;
            break;
        }
    }
    for (int16_t i = n; i > at; --i) t[i][0] = t[i - 1][0], t[i][1] = t[i - 1][1];
    ++editor.pointCount;
    editor.currentRow = at;
    editor.selectedPoint = at;
    // The list must have the additional row before takePointerValues writes into its cells. The
    // axes are kept, so that p is converted with the same ranges in which it was clicked.
    refillSoilTableList(false);
    takePointerValues(at, p);
    redrawSoilGraph(false);
}

// A press on a point selects it, makes it the current row and starts the drag; a press on an empty
// spot only clears the selection. The moves themselves arrive in moveSoilGraphPoint.
void dragSoilGraphPoint(PixelPoint p) {
    int32_t hit = hitSoilGraphPoint(editor.graph.layout, editor.table, editor.pointCount, p);
    editor.selectedPoint = (int16_t)hit;
    redrawSoilGraph(false);
    if (hit < 0) return;
    editor.currentRow = (int16_t)hit;
    showCurrentSoilTableRow();
    editor.dragging = true;
}

void handleSoilGraphClick(intptr_t position, bool doubleClick) {
    if (!soilGraphShown || editor.byEquation || !editor.graph.valid) return;
    PixelPoint p = canvasPoint(position);
    int32_t now = getTicks();
    // A second press also counts as a double click when it follows within the system's time and
    // less than 5 pixels away, the horizontal and vertical distances added: 2 across and 2 down
    // count, 3 and 2 do not. The openers set the last position to (-1000, -1000), so the first
    // press in a dialog finds no partner.
    doubleClick = doubleClick || (now - editor.lastClickTicks < getDoubleClickTime() &&
                                  std::abs(p.x - editor.lastClick.x) + std::abs(p.y - editor.lastClick.y) < 5);
    editor.lastClickTicks = now;
    editor.lastClick = p;
    if (!isInsideSoilGraph(editor.graph.layout, p)) return;
    // The Delete key that follows goes to the dialog, not to the field last typed in.
    setFocusWindow(editor.dialog);
    if (doubleClick) addSoilGraphPoint(p);
    else dragSoilGraphPoint(p);
    editor.changed = true;
}

// Points are not sorted while they are dragged; O.K. does that.
void moveSoilGraphPoint(intptr_t position) {
    if (!editor.dragging) return;
    // The button may have been released outside the dialog, where no button-up message reaches it.
    // Without this test the point would stick to the pointer when it comes back.
    if (!isMouseButtonDown()) {
        editor.dragging = false;
        return;
    }
    PixelPoint p = canvasPoint(position);
    // Beyond the graph's edge the point stays at its last place inside, and the drag goes on when
    // the pointer returns.
    if (!isInsideSoilGraph(editor.graph.layout, p) || editor.selectedPoint < 0) return;
    takePointerValues(editor.selectedPoint, p);
    redrawSoilGraph(false);
}

void readRowValue(int16_t item) {
    double value;
    if (editor.currentRow < 0 || editor.currentRow >= editor.pointCount) return;
    // The range test is written as a negation so that a value that is not a number fails it too.
    // Half-typed text that does not read leaves the table as it was.
    if (!getDialogItemReal(editor.dialog, item, &value) || !(value > -largestValue && value < largestValue)) return;
    int16_t column = item == soilXEdit ? 0 : 1;
    editor.table[editor.currentRow][column] = value;
    setSoilTableCell(editor.currentRow, column + 1);
    editor.selectedPoint = -1;
    // Fits the axes anew, unlike edits made with the pointer, because a typed value may lie
    // outside the present range.
    redrawSoilGraph();
    editor.changed = true;
}

// The coefficients are never negative.
void readCoefficient(int16_t item) {
    double value;
    // Zero is accepted. A negative, oversized or unreadable entry leaves the coefficient as it
    // was, although the field still shows what was typed.
    if (!getDialogItemReal(editor.dialog, item, &value) || !(value >= 0.0 && value < largestValue)) return;
    (item == soilAEdit ? editor.a : editor.n) = value;
    editor.changed = true;
}

// Export and Import share this code, so a file written for one kind of table carries the type that
// Import asks for with the same kind.
int16_t fileTypeOfKind() {
    if (editor.kind == soilInitialSeepageCondition) return initialConditionFileType;
    return editor.kind == soilConductivityFunction ? conductivityFileType : waterContentFileType;
}

// The file: its type code, the point count, then x and y of one point a line. Written
// with all their digits: six decimals would turn small conductivities into 0.
void exportSoilTable() {
    exportCompanionPointTable(editor.dialog, fileTypeOfKind(), editor.table, editor.pointCount, "%.17g %.17g \n");
}

// The working table takes the file's points; a refused file leaves it as it was.
bool importSoilTable() {
    int16_t count = 0;
    if (!importCompanionPointTable(fileTypeOfKind(), soilFunctionPointLimit, editor.table, &count,
                                   "The soil function file holds fewer points than its count."))
        return false;
    editor.pointCount = count;
    // The file may hold fewer points than the table had; a current row beyond the new end moves to
    // the last point.
    if (editor.currentRow >= count) editor.currentRow = (int16_t)(count - 1);
    editor.selectedPoint = -1;
    refillSoilTableList();
    showCurrentSoilTableRow();
    return true;
}

bool isAscending() {
    // Equal neighbours count as ascending, so a table with a vertical step at one x is accepted
    // without a question.
    for (int16_t i = 0; i + 1 < editor.pointCount; ++i)
        if (editor.table[i][0] > editor.table[i + 1][0]) return false;
    return true;
}

void sortTable() {
    std::vector<std::pair<double, double>> points;
    for (int16_t i = 0; i < editor.pointCount; ++i) points.push_back({editor.table[i][0], editor.table[i][1]});
    // The stable sort keeps points with the same x in their present order, which preserves the
    // direction of a vertical step: (0,1) (2,3) (1,5) (2,4) becomes (0,1) (1,5) (2,3) (2,4).
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < points.size(); ++i) editor.table[i][0] = points[i].first, editor.table[i][1] = points[i].second;
}

// Dialog 542: the table being left waits in its copy while the other is shown.
void switchSoilFunctionType(SoilEditorKind kind) {
    checkRadioButton(editor.dialog, soilWaterContentRadio, soilConductivityRadio,
                     kind == soilWaterContentFunction ? soilWaterContentRadio : soilConductivityRadio);
    // Choosing the function already shown must stop here: copying would do no harm, but the
    // current row would be lost.
    if (!editor.bothTables || kind == editor.kind) return;
    // The order matters: the working table is saved under the old kind, then the kind changes,
    // then the other copy is loaded. If the kind changed first, the points of one function would
    // overwrite the copy of the other.
    transferSoilFunctionPoints(editor.kind, soilTableToCopy);
    editor.kind = kind;
    transferSoilFunctionPoints(kind, soilCopyToTable);
    editor.currentRow = -1;
    editor.selectedPoint = -1;
    // valueTitle reads editor.kind, so the title is set after the switch.
    setListViewColumnTitle(list(), 2, valueTitle());
    refillSoilTableList();
    showCurrentSoilTableRow();
}

// The condition's table of an assumption, and its count.
double (*conditionTable(int16_t assumption, int16_t** count))[2] {
    // The result points into the global condition. A linear assumption shares the table of its
    // quantity, so changing from linear pressure to pressure by table stores and loads the same
    // points.
    InitialSeepageCondition& c = initialSeepageCondition;
    bool pressure = isPressureAssumption(assumption);
    *count = pressure ? &c.porePressureCount : &c.waterContentCount;
    return pressure ? c.porePressureTable : c.waterContentTable;
}
void storeWorkingTable(int16_t assumption) {
    int16_t* count;
    double (*table)[2] = conditionTable(assumption, &count);
    *count = editor.pointCount;
    // The whole array is copied, not only the points in use, so the condition's tables must have
    // the same dimensions as the working table.
    std::memcpy(table, editor.table, sizeof editor.table);
}
void loadWorkingTable(int16_t assumption) {
    int16_t* count;
    double (*table)[2] = conditionTable(assumption, &count);
    // The stored count is limited to the table's size before it is used as a bound for loops over
    // the points.
    editor.pointCount = std::clamp<int16_t>(*count, 0, soilFunctionPointLimit);
    std::memcpy(editor.table, table, sizeof editor.table);
}

// The list and field 60 each serve the assumptions that read them.
void showAssumption() {
    int16_t assumption = initialSeepageCondition.assumption;
    // Relies on the four radio buttons having consecutive numbers in the order of the assumptions.
    // soilEditorProc makes the opposite step, taking the first button's number off the clicked
    // one.
    checkRadioButton(editor.dialog, soilLinearPressureRadio, soilWaterContentTableRadio,
                     (int16_t)(soilLinearPressureRadio + assumption));
    enableItem(soilDatumWaterContentEdit, assumption == waterContentLinear);
    enableItem(soilPointList, isTableAssumption(assumption));
    setSoilTableMode(isTableAssumption(assumption));
}

// Each table is kept in the condition while the other assumption is shown.
void switchInitialAssumption(int16_t assumption) {
    InitialSeepageCondition& c = initialSeepageCondition;
    if (assumption == c.assumption) return;
    // Saved under the old assumption before c.assumption changes, for the same reason as in
    // switchSoilFunctionType. This writes into the global condition while the dialog is open;
    // Cancel undoes it from the backup.
    storeWorkingTable(c.assumption);
    c.assumption = assumption;
    loadWorkingTable(assumption);
    if (editor.currentRow >= editor.pointCount) editor.currentRow = (int16_t)(editor.pointCount - 1);
    editor.selectedPoint = -1;
    setListViewColumnTitle(list(), 2, valueTitle());
    refillSoilTableList();
    showCurrentSoilTableRow();
    showAssumption();
    showSoilGraph();
    editor.changed = true;
}

void initInitialConditionDialog(WindowRef dialog) {
    // Held for the whole start-up, so that filling the fields does not count as an edit.
    FillingEditor filling;
    setItemHeadlineFont(dialog, itemHeadline);
    addListViewColumn(list(), "No.", 30);
    addListViewColumn(list(), "Depth", 85);
    addListViewColumn(list(), valueTitle(), 85);
    refillSoilTableList();
    showCurrentSoilTableRow();
    setDialogItemReal(dialog, soilAEdit, editor.a);
    setDialogItemReal(dialog, soilNEdit, editor.n);
    setDialogItemReal(dialog, soilDatumWaterContentEdit, initialSeepageCondition.datumWaterContent);
    showAssumption();
    PixelRect outer;
    getWindowRect(dialog, &outer);
    // The window still has the template's full width here. It must be measured before
    // showSoilGraph, which may make it narrow at once.
    wideWidth = outer.right - outer.left;
    narrowWidth = wideWidth - dialogUnitsToPixelsX(graphUnits + 10);
    showSoilGraph();
}

void initSoilEditorDialog(WindowRef dialog) {
    // Comes first, because list() and the other helpers find the dialog through this field.
    editor.dialog = dialog;
    // The dialogs share this start, then part in three ways: the initial condition, the dialog
    // with both functions, and the dialog of a single function in its normal or moisture wording.
    if (editor.kind == soilInitialSeepageCondition) {
        initInitialConditionDialog(dialog);
        return;
    }
    FillingEditor filling;
    const bool moisture = isPreAndPostProcessingVariant();
    if (editor.bothTables) {
        setItemHeadlineFont(dialog, itemHeadline);
        addListViewColumn(list(), "No.", 30);
        addListViewColumn(list(), "Water Content", 85);
        addListViewColumn(list(), valueTitle(), 85);
        checkRadioButton(dialog, soilWaterContentRadio, soilConductivityRadio,
                         editor.kind == soilWaterContentFunction ? soilWaterContentRadio : soilConductivityRadio);
        refillSoilTableList();
        showCurrentSoilTableRow();
        const int16_t buttons[2] = {soilZoomOutButton, soilZoomInButton};
        for (int k = 0; k < 2; ++k) {
            // Relies on the two picture numbers being consecutive. The bitmaps belong to the
            // editor and are deleted by editUnsaturatedSoilFunctions after the dialog has closed;
            // if none could be made, the button keeps its text.
            editor.zoomPictures[k] = drawSoilZoomPicture((uint16_t)(soilZoomOutPicture + k));
            if (editor.zoomPictures[k]) setDialogItemBitmap(dialog, buttons[k], editor.zoomPictures[k]);
        }
        PixelRect outer;
        getWindowRect(dialog, &outer);
        wideWidth = outer.right - outer.left;
        narrowWidth = wideWidth - dialogUnitsToPixelsX(graphUnits + 10);
        showSoilGraph();
        return;
    }
    if (moisture) {
        setDialogItemText(dialog, itemHeadline,
                          editor.kind == soilConductivityFunction ? "Relative Conductivity" : "Suction Head");
    } else if (editor.kind == soilWaterContentFunction) {
        setDialogItemText(dialog, itemHeadline, "Water Content Function");
        setDialogItemText(dialog, 44, "(%)");
    }
    setItemHeadlineFont(dialog, itemHeadline);
    addListViewColumn(list(), "No.", 30);
    addListViewColumn(list(), moisture ? "Moisture Content" : "Pore Pressure", 85);
    addListViewColumn(list(), valueTitle(), 85);
    refillSoilTableList();
    showCurrentSoilTableRow();
    setDialogItemReal(dialog, soilAEdit, editor.a);
    setDialogItemReal(dialog, soilNEdit, editor.n);
    if (editor.kind == soilWaterContentFunction) {
        // The water content function is always a table.
        editor.byEquation = 0;
        disableDialogItem(dialog, soilByEquationRadio);
        for (int16_t item : {49, 63, 64}) hideDialogItem(dialog, item);
    }
    checkRadioButton(dialog, soilByEquationRadio, soilByTableRadio,
                     editor.byEquation ? soilByEquationRadio : soilByTableRadio);
    // Called after the water content function has cleared byEquation, so that its table controls
    // are enabled and the coefficients disabled.
    setSoilTableMode(!editor.byEquation);
    PixelRect outer;
    getWindowRect(dialog, &outer);
    wideWidth = outer.right - outer.left;
    narrowWidth = wideWidth - dialogUnitsToPixelsX(graphUnits + 10);
    showSoilGraph();
}

// The procedure of all the soil function dialogs. Mouse, key and paint messages serve the graph, a
// notification from the list chooses the current row, and the rest are commands. The result goes
// to the opener through endDialog: 1 for O.K., -1 for Cancel.
intptr_t soilEditorProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgInitDialog) {
        initSoilEditorDialog(dialog);
        return 1;
    }
    if (message == msgLeftButtonDown || message == msgLeftButtonDoubleClick) {
        handleSoilGraphClick(lng, message == msgLeftButtonDoubleClick);
        return 0;
    }
    if (message == msgMouseMove) {
        moveSoilGraphPoint(lng);
        return 0;
    }
    if (message == msgLeftButtonUp) {
        editor.dragging = false;
        return 0;
    }
    if (message == msgKeyDown && word == vkDelete) {
        deleteSelectedSoilGraphPoint();
        return 1;
    }
    if (message == msgPaint) {
        // The graph is drawn into an image beforehand; painting only copies it to the canvas
        // window passed in lng. The check covers a paint that comes before the first drawing.
        if ((int16_t)(word & 0xffff) == soilGraphCanvas && soilGraphShown && isImageAllocated(&soilGraphImage))
            copyDcToWindow(soilGraphImage.dc, (WindowRef)lng);
        return 0;
    }
    if (message == msgNotify && lng) {
        auto* header = (NotifyHeader*)lng;
        if (header->item != soilPointList || header->code != notifyListViewClick) return 0;
        int32_t row = getListViewCurrentRow(header->from);
        // A click below the last row gives -1, which hides the fields instead of leaving them on
        // the previous row.
        editor.currentRow = (int16_t)(row >= 0 && row < editor.pointCount ? row : -1);
        showCurrentSoilTableRow();
        return 1;
    }
    // A command that arrives while the editor fills its own controls is reported as handled and
    // goes no further; other messages are reported as not handled.
    if (message != msgCommand || messageSuppressionFlag) return message == msgCommand;
    int16_t item = (int16_t)(word & 0xffff);
    uint16_t notification = (uint16_t)(word >> 16);
    switch (item) {
    case itemOk:
        // Points may be out of order after typing or dragging, so the order is settled here.
        // Refusing the question returns to the dialog with the table unchanged. An unchanged table
        // is passed on without the test.
        if (editor.changed && !isAscending()) {
            if (!askOkCancel("Data will be rearranged in ascending order.")) return 1;
            sortTable();
        }
        endDialog(dialog, 1);
        return 1;
    case itemCancel: endDialog(dialog, -1); return 1;
    case soilAddButton: insertSoilTableRow(); return 1;
    case soilDeleteButton: deleteCurrentSoilTableRow(); return 1;
    case soilExportButton: exportSoilTable(); return 1;
    case soilImportButton:
        // A refused file must not mark the table as changed, since it was not replaced.
        if (importSoilTable()) editor.changed = true;
        return 1;
    case soilXEdit: case soilYEdit:
        if (notification == notifyEditChange) readRowValue(item);
        return 1;
    case soilAEdit: case soilNEdit:
        if (notification == notifyEditChange) readCoefficient(item);
        return 1;
    case soilByEquationRadio: case soilByTableRadio:
        // The water content function is always a table, so its radio buttons have no effect.
        if (editor.kind == soilWaterContentFunction) return 1;
        editor.byEquation = item == soilByEquationRadio ? 1 : 0;
        checkRadioButton(dialog, soilByEquationRadio, soilByTableRadio, item);
        editor.changed = true;
        setSoilTableMode(!editor.byEquation);
        // Choosing the equation makes the window narrow; going back to the table widens it again
        // if the graph was shown before.
        showSoilGraph();
        return 1;
    case soilLinearPressureRadio: case soilPressureTableRadio: case soilLinearWaterContentRadio:
    case soilWaterContentTableRadio:
        if (editor.kind == soilInitialSeepageCondition) switchInitialAssumption((int16_t)(item - soilLinearPressureRadio));
        return 1;
    case soilDatumWaterContentEdit: {
        double value;
        if (editor.kind != soilInitialSeepageCondition || notification != notifyEditChange) return 1;
        if (getDialogItemReal(dialog, item, &value) && value > -largestValue && value < largestValue) {
            initialSeepageCondition.datumWaterContent = value;
            editor.changed = true;
        }
        return 1;
    }
    case soilWaterContentRadio: case soilConductivityRadio:
        switchSoilFunctionType(item == soilWaterContentRadio ? soilWaterContentFunction : soilConductivityFunction);
        return 1;
    case soilGraphButton:
        // Only the user's choice is switched here; showSoilGraph works out whether the graph can
        // really be shown.
        soilGraphShown = !soilGraphShown;
        showSoilGraph();
        return 1;
    case soilZoomOutButton: stepSoilGraphZoom(true); return 1;
    case soilZoomInButton: stepSoilGraphZoom(false); return 1;
    default: return 0;
    }
}

}  // namespace

namespace {

// The reference of the current set's conductivity table.
struct ConductivityScaleSnapshot {
    // The defaults describe a snapshot not yet taken: with a count of 0, rescaling changes no
    // points.
    double reference = 1e-30;
    int16_t pointCount = 0;
    double values[soilFunctionPointLimit] = {};
};
// There is one snapshot for all sets. It describes the set last passed with takeSnapshot, so
// rescaling is meant for that same set.
ConductivityScaleSnapshot conductivitySnapshot;

// Lower bound for the permeability. It keeps the reference above zero, so that the division in
// rescaleConductivityTable is defined even when a set has a permeability of 0.
constexpr double smallestPermeability = 1e-30;

}  // namespace

// Keeps the conductivity table in proportion to the set's permeability. A first call with
// takeSnapshot stores the permeability and the table's values; later calls without it scale the
// table to the permeability of that moment. Outside seepage analysis, or for a set without the
// function, it does nothing.
void rescaleConductivityTable(const PropertySet* set, bool takeSnapshot) {
    if (!isSeepageKind() || !set || !set->conductivityFunction) return;
    SoilFunctionRecord* f = set->conductivityFunction;
    int16_t count = std::clamp<int16_t>(f->pointCount, 0, soilFunctionPointLimit);
    double k = std::max(set->parameters.conductivityX[0], smallestPermeability);
    if (takeSnapshot) {
        conductivitySnapshot.reference = k;
        conductivitySnapshot.pointCount = count;
        for (int16_t i = 0; i < count; ++i) conductivitySnapshot.values[i] = f->points[i][1];
        return;
    }
    // A table longer than the kept one scales only the points the snapshot holds.
    count = std::min(count, conductivitySnapshot.pointCount);
    // Scales from the kept values and not from the present ones, so repeated changes neither add
    // up nor collect rounding. With a reference of 1e-5 and a kept value of 2e-6, a permeability
    // of 3e-5 gives 6e-6, and going back to 1e-5 gives 2e-6 again.
    for (int16_t i = 0; i < count; ++i)
        f->points[i][1] = k * conductivitySnapshot.values[i] / conductivitySnapshot.reference;
}

InitialSeepageCondition initialSeepageCondition;

namespace {

// The height of the mesh along the vertical axis; 1 when it has none.
double meshHeight() {
    // The limits start reversed, so without nodes the difference is negative and the height
    // becomes 1, as it does for a flat mesh. A mesh from -12 to 3 gives 15.
    double highest = -1e29, lowest = 1e29;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        double z = modelTables.nodeTable[i]->coordinates[verticalAxis];
        highest = std::max(highest, z);
        lowest = std::min(lowest, z);
    }
    double h = highest - lowest;
    return h < 1e-5 ? 1.0 : h;
}

bool editInitialSeepageCondition(bool* changed) {
    InitialSeepageCondition& c = initialSeepageCondition;
    editor = SoilFunctionEditor{};
    editor.kind = soilInitialSeepageCondition;
    // The reset has put 0 here, which would mean that the first point is picked, so -1 has to be
    // set explicitly.
    editor.selectedPoint = -1;
    editor.lastClick = PixelPoint{-1000, -1000};
    // Starting tables for a condition not yet confirmed, over the mesh height h. With h = 15 the
    // pressure runs from (0, 0) to (15, 15) and the water content from (0, 0) to (15, 1). The flag
    // is set only by O.K., so after Cancel the next opening builds them again from the mesh of
    // that time.
    if (!c.initialised) {
        double h = meshHeight();
        c.porePressureCount = c.waterContentCount = 2;
        c.porePressureTable[0][0] = c.porePressureTable[0][1] = 0.0;
        c.porePressureTable[1][0] = c.porePressureTable[1][1] = h;
        c.waterContentTable[0][0] = c.waterContentTable[0][1] = 0.0;
        c.waterContentTable[1][0] = h;
        c.waterContentTable[1][1] = 1.0;
    }
    // The assumption serves as an offset to the radio buttons, so a value out of range is brought
    // back into it before the dialog opens.
    c.assumption = std::clamp<int16_t>(c.assumption, porePressureLinear, waterContentByTable);
    // Taken after the starting tables and the clamp, but before the dialog can change anything.
    editor.backup = c;
    editor.a = c.baseX;
    editor.n = c.baseY;
    loadWorkingTable(c.assumption);
    intptr_t result = runModalDialog(initialSeepageConditionDialog, programFrameWindow(), soilEditorProc);
    editor.dialog = nullptr;
    if (isImageAllocated(&soilGraphImage)) deleteOffscreenImage(&soilGraphImage);
    // Any result that is not positive is treated like Cancel. The whole condition is put back,
    // because the dialog has written the assumption, the datum and the tables straight into it.
    if (result <= 0) {
        c = editor.backup;
        return false;
    }
    c.initialised = 1;
    c.baseX = editor.a;
    c.baseY = editor.n;
    // Only the table on display is still in the working copy; the other one was stored when the
    // assumption was switched.
    storeWorkingTable(c.assumption);
    if (changed) *changed = editor.changed;
    return true;
}

}  // namespace

// The soil functions lose their zoom in every variant; the initial condition is emptied in the
// distributor variant only. With the initialised flag cleared, its next opening builds the
// starting tables again.
void resetSoilEditorState() {
    soilZoomSteps[soilConductivityFunction] = soilZoomSteps[soilWaterContentFunction] = 0;
    if (!isDistributorVariant()) return;
    soilZoomSteps[soilInitialSeepageCondition] = 0;
    InitialSeepageCondition& c = initialSeepageCondition;
    c.porePressureCount = c.waterContentCount = 0;
    c.assumption = porePressureLinear;
    c.baseX = c.baseY = 0.0;
    c.initialised = 0;
}

bool openSoilFunctionEditor(SoilEditorKind kind, bool* changed) {
    // Cleared at once, so the caller gets a definite answer on the ways out that do not set it.
    if (changed) *changed = false;
    if (kind == soilInitialSeepageCondition) return editInitialSeepageCondition(changed);
    PropertySet* set = currentPropertySet;
    if (!set) return false;
    SoilFunctionRecord* f = kind == soilConductivityFunction ? set->conductivityFunction : set->waterContentFunction;
    if (!f) return false;
    // The editor needs a point to show; an empty function gets (0, 1) in its record before the
    // dialog opens.
    if (f->pointCount <= 0) {
        f->pointCount = 1;
        f->points[0][0] = 0.0, f->points[0][1] = 1.0;
    }
    editor = SoilFunctionEditor{};
    editor.kind = kind;
    editor.selectedPoint = -1;
    editor.lastClick = PixelPoint{-1000, -1000};
    editor.byEquation = f->byEquation;
    editor.pointCount = std::clamp<int16_t>(f->pointCount, 1, soilFunctionPointLimit);
    std::memcpy(editor.table, f->points, sizeof editor.table);
    editor.a = f->a;
    editor.n = f->n;
    intptr_t result = runModalDialog(isPreAndPostProcessingVariant() ? moistureFunctionEditorDialog
                                                                     : soilFunctionEditorDialog,
                                     programFrameWindow(), soilEditorProc);
    // Cleared as soon as the dialog is gone, so that redrawSoilGraph returns early and does not
    // draw into a closed window. The image is needed only while the dialog can paint, and is freed
    // here too.
    editor.dialog = nullptr;
    if (isImageAllocated(&soilGraphImage)) deleteOffscreenImage(&soilGraphImage);
    if (result <= 0) return false;
    // Everything from here on happens only after O.K.; until then the edits exist in the working
    // table alone.
    f->inUse = 1;
    f->byEquation = editor.byEquation;
    f->pointCount = editor.pointCount;
    std::memcpy(f->points, editor.table, sizeof f->points);
    f->a = editor.a;
    f->n = editor.n;
    // Must follow the copying of the points, because the snapshot reads them from the record: the
    // edited values become the new basis for scaling with the permeability.
    if (kind == soilConductivityFunction) rescaleConductivityTable(set, true);
    if (changed) *changed = editor.changed;
    return true;
}

// Moves points between three places: the property set, the two waiting copies and the working
// table. The copies stand in the middle, so points go from the set to a copy to the table, and
// back the same way. No step links the table and the set directly, so editUnsaturatedSoilFunctions
// has to make both.
void transferSoilFunctionPoints(SoilEditorKind function, SoilPointTransfer operation) {
    const int16_t k = function == soilConductivityFunction ? 0 : 1;
    PropertySet* set = currentPropertySet;
    SoilFunctionRecord* stored = !set ? nullptr : k == 0 ? set->conductivityFunction : set->waterContentFunction;
    switch (operation) {
    case soilSetToCopy:
        if (!stored) return;
        // A count from a damaged file reaches no further than the table.
        editor.keptCounts[k] = std::clamp<int16_t>(stored->pointCount, 0, soilFunctionPointLimit);
        std::memcpy(editor.kept[k], stored->points, sizeof editor.kept[k]);
        return;
    case soilCopyToTable:
        editor.pointCount = editor.keptCounts[k];
        std::memcpy(editor.table, editor.kept[k], sizeof editor.table);
        return;
    case soilTableToCopy:
        editor.keptCounts[k] = std::clamp<int16_t>(editor.pointCount, 0, soilFunctionPointLimit);
        std::memcpy(editor.kept[k], editor.table, sizeof editor.kept[k]);
        return;
    case soilCopyToSet:
        // A set without the function has no place for the points, so the copy is left where it is.
        if (!stored) return;
        stored->pointCount = editor.keptCounts[k];
        std::memcpy(stored->points, editor.kept[k], sizeof stored->points);
        return;
    }
}

namespace {

// A horizontal double arrow through the middle, heads out: the graph spreads.
void drawZoomOut(int32_t w, int32_t h) {
    // Both shafts start in the middle and stop one pixel inside the picture: 30 pixels wide, they
    // run from 15 to 1 and from 15 to 28.
    const int32_t y = h / 2, m = w / 2;
    sketchArrow(m, y, 1, y);
    sketchArrow(m, y, w - 2, y);
}

// Two arrows from the sides onto a bar in the middle: the graph closes in.
void drawZoomIn(int32_t w, int32_t h) {
    // The arrows end two pixels before the bar on either side: at a width of 30 they stop at 13
    // and 17, with the bar at 15.
    const int32_t y = h / 2, m = w / 2;
    sketchArrow(0, y, m - 2, y);
    sketchArrow(w - 1, y, m + 2, y);
    sketchLine(m, 1, m, h - 2);
}

}  // namespace

// Returns a new bitmap that the caller has to delete, or null for a number that is not one of the
// two zoom pictures.
BitmapRef drawSoilZoomPicture(uint16_t picture) {
    if (picture != soilZoomOutPicture && picture != soilZoomInPicture) return nullptr;
    // Inside the 24 x 14 button with its frame.
    const int32_t w = dialogUnitsToPixelsX(24) - 8, h = dialogUnitsToPixelsY(14) - 6;
    return drawSketchBitmap(w, h, picture == soilZoomOutPicture ? drawZoomOut : drawZoomIn);
}

// Edits the two functions of the current set in one dialog and needs both of them. Each is copied
// out first; the working table holds the one on display while the other waits in its copy. Cancel
// leaves the set as it was, since only the copies and the working table were changed.
bool editUnsaturatedSoilFunctions() {
    PropertySet* set = currentPropertySet;
    if (!set || !set->conductivityFunction || !set->waterContentFunction) return false;
    editor = SoilFunctionEditor{};
    editor.bothTables = true;
    editor.selectedPoint = -1;
    editor.lastClick = PixelPoint{-1000, -1000};
    transferSoilFunctionPoints(soilConductivityFunction, soilSetToCopy);
    transferSoilFunctionPoints(soilWaterContentFunction, soilSetToCopy);
    // The dialog opens on the water content. The kind is set before the table is loaded, so that
    // the title, the radio button and the points agree.
    editor.kind = soilWaterContentFunction;
    transferSoilFunctionPoints(editor.kind, soilCopyToTable);
    intptr_t result = runModalDialog(unsaturatedFunctionsDialog, programFrameWindow(), soilEditorProc);
    editor.dialog = nullptr;
    // The bitmaps were in use by the buttons, so they are deleted only after the dialog has
    // closed. Clearing the reference prevents a second deletion.
    for (BitmapRef& picture : editor.zoomPictures)
        if (picture) deleteGdiObject(picture), picture = nullptr;
    if (isImageAllocated(&soilGraphImage)) deleteOffscreenImage(&soilGraphImage);
    if (result <= 0) return false;
    // The function on display was last edited in the working table, so it goes to its copy before
    // both copies are written to the set. Without this step the edits made since the last switch
    // would be lost.
    transferSoilFunctionPoints(editor.kind, soilTableToCopy);
    transferSoilFunctionPoints(soilConductivityFunction, soilCopyToSet);
    transferSoilFunctionPoints(soilWaterContentFunction, soilCopyToSet);
    return true;
}

namespace {

constexpr uint16_t vanGenuchtenDialog = 519;
enum : int16_t { vanGenuchtenAEdit = 3, vanGenuchtenNEdit = 4 };

const DialogItemTemplate vanGenuchtenItems[] = {
    {itemHeadline, itemStaticText, "van Genuchten Equation", 6, 4, 228, 12, itemStyleCentred},
    {5, itemStaticText, "Se = [1 + a P]^-(1 - 1/n)", 6, 22, 228, 10, 0},
    {7, itemStaticText, "Se: relative degree of saturation, P: negative pore pressure", 6, 33, 228, 9, 0},
    {6, itemStaticText, "Kr = Se^0.5 {1 - (1 - Se^(n/(n-1)))^(1 - 1/n)}^2", 6, 46, 228, 10, 0},
    {8, itemStaticText, "Kr: relative hydraulic conductivity", 6, 57, 228, 9, 0},
    {10, itemStaticText, "a", 6, 74, 10, 10, 0},
    {vanGenuchtenAEdit, itemEdit, "", 18, 72, 70, 12, 0},
    {11, itemStaticText, "n", 100, 74, 10, 10, 0},
    {vanGenuchtenNEdit, itemEdit, "", 112, 72, 70, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 60, 92, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 128, 92, 50, 14, 0},
};
const DialogTemplate vanGenuchtenTemplate[] = {
    {vanGenuchtenDialog, "van Genuchten Equation", 240, 114, DIALOG_ITEMS(vanGenuchtenItems), nullptr}};
DialogTemplateTable vanGenuchtenTemplates(vanGenuchtenTemplate, 1);

// The dialog's own copy; the set takes it on O.K.
double vanGenuchtenA = 0.0, vanGenuchtenN = 0.0;

void initVanGenuchtenDialog(WindowRef dialog) {
    // Keeps the filling of the two fields from coming back as commands, which would read the shown
    // text into the coefficients.
    FillingEditor filling;
    setItemHeadlineFont(dialog, itemHeadline);
    setDialogItemReal(dialog, vanGenuchtenAEdit, vanGenuchtenA);
    setDialogItemReal(dialog, vanGenuchtenNEdit, vanGenuchtenN);
}

// 0 keeps the dialog open; 1 for O.K. and -1 for Cancel close it.
intptr_t handleVanGenuchtenCommand(WindowRef dialog, int16_t item) {
    double value;
    switch (item) {
    case itemOk: return 1;
    case itemCancel: return -1;
    case vanGenuchtenAEdit: case vanGenuchtenNEdit:
        // The coefficient follows each readable entry while the user types. Text that does not
        // read or lies out of range keeps the last good value, and O.K. then takes that one.
        if (getDialogItemReal(dialog, item, &value) && value > -largestValue && value < largestValue)
            (item == vanGenuchtenAEdit ? vanGenuchtenA : vanGenuchtenN) = value;
        return 0;
    default: return 0;
    }
}

intptr_t vanGenuchtenProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        initVanGenuchtenDialog(dialog);
        return 1;
    }
    if (message != msgCommand || messageSuppressionFlag) return message == msgCommand;
    intptr_t result = handleVanGenuchtenCommand(dialog, (int16_t)(word & 0xffff));
    // Only O.K. and Cancel give a result other than 0, so typing in a field does not close the
    // dialog.
    if (result) endDialog(dialog, result);
    return 1;
}

}  // namespace

// Edits the same a and n of the conductivity function that openSoilFunctionEditor shows as its
// equation's coefficients. The record changes only after O.K.; without a set or a conductivity
// function no dialog opens and the result is false.
bool editVanGenuchtenParameters() {
    PropertySet* set = currentPropertySet;
    if (!set || !set->conductivityFunction) return false;
    SoilFunctionRecord* f = set->conductivityFunction;
    vanGenuchtenA = f->a;
    vanGenuchtenN = f->n;
    if (runModalDialog(vanGenuchtenDialog, programFrameWindow(), vanGenuchtenProc) <= 0) return false;
    f->a = vanGenuchtenA;
    f->n = vanGenuchtenN;
    return true;
}
