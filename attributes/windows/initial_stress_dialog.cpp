// The "In-situ Stress Field" dialog: the method that finds the stresses before loading,
// the vertical direction, the factors and the stress table against elevation or depth,
// with its row editor and its table file. The settings change on O.K. only; the table is
// edited in place and put back on Cancel.
// Radio 14 takes over the stresses of another model's results (chosen in the Open dialog).
// The geotechnical edition has its own dialog: zero stresses, the layer table, or the
// stresses at every integration point read from an element table file.
#include "attributes/windows/attribute_windows.h"

#include "attributes/records/in_situ_from_stage.h"
#include "attributes/records/in_situ_stress.h"
#include "model/analysis_kind.h"
#include "model/companion_files.h"
#include "model/element_type_codes.h"
#include "model/model_tables.h"
#include "model/stage_files.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/sketch_strokes.h"
#include "platform/file_references.h"
#include "platform/font_cache.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "platform/program_hooks.h"
#include "platform/window_system.h"
#include "session/view_requests.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

constexpr uint16_t inSituDialogTemplate = 547, inSituFormatTemplate = 183, geotechnicalInSituTemplate = 1202,
                   pointExample2dTemplate = 1209, pointExample3dTemplate = 1210;
constexpr int16_t zeroRadio = 201, layersRadio = 202, pointsRadio = 203, readPointsButton = 204, exampleButton = 205;
constexpr int16_t pointTableFileType = 71;
// Several of these numbers are used in arithmetic. The cell boxes follow firstCellBox without a
// gap, 22 to 31 or 32, and rowLabel is the number just before them, so showRowEditor can walk the
// label and the boxes in one loop. Radios 9 to 15 index radioMethods. Renumbering one item means
// moving its whole run.
constexpr int16_t addButton = 3, deleteButton = 4, firstDirectionRadio = 6, firstMethodRadio = 9, lastMethodRadio = 15,
                  factorBox1 = 16, factorBox2 = 17, groundRadio = 18, datumRadio = 19, datumBox = 20, rowLabel = 21,
                  firstCellBox = 22, tableList = 153, gravityBox = 154, clearButton = 155, gravityLabel = 158,
                  factorGroup = 159, factorLabel1 = 160, factorLabel2 = 161, referenceGroup = 162, formatButton = 163,
                  camClayBox = 164, depthGroup = 165, elementDepthRadio = 166, volumeDepthRadio = 167,
                  exportButton = 168, importButton = 169, headline = 9999;
// Ten boxes: a 3-D row of the consolidation kind holds ten reals, the key included; the
// geotechnical rows hold eleven.
constexpr int16_t cellBoxCount = 10, geotechnicalCellBoxCount = 11;
// The largest rule of each edition just fits: nine values and the key make 10 for a consolidation
// solid, ten values and the key make 11 for a geotechnical solid. A longer title list in
// inSituTableColumnTitles needs more boxes in the template too.
int16_t cellBoxes() { return isGeotechnicalVariant() ? geotechnicalCellBoxCount : cellBoxCount; }
// Written by writeInSituTableFile as the first line of the table file and shown as the first line
// of the format help, where it is typed out as text; the two have to agree.
constexpr int16_t tableFileType = 23;

// The window's record: the working copy of the settings and the table as it opened.
struct InSituDialogState {
    WindowRef dialog = nullptr;
    // Holds the settings until O.K. Its own stress table is just the copy made at opening: table
    // edits go straight to field(), so working must not be read for rows or cells.
    InSituStressField working{};
    // What restoreTable puts back on Cancel, together with savedTable. Filled by initDialog, after
    // the default elevations and the column count have been set.
    int16_t savedRows = 0, savedValues = 0;
    double savedTable[inSituRowLimit][inSituValueLimit]{};
    // The command before the one being handled, since inSituDialogProc stores it after
    // handleCommand returns. Radio 14 uses it to ignore its own repetition.
    int16_t lastCommand = -1;
    bool columnsMade = false;   // the list's columns, made once a dialog
};
// The dialog procedures are plain functions without a context argument, so they share this one
// record. That allows a single in-situ dialog at a time; editInSituStressField resets the window,
// the column flag and the last command after each run.
InSituDialogState inSituDialog;

// The live record of the model, not the working copy. Whatever is changed through it takes effect
// at once, before O.K.
InSituStressField& field() { return inSituStress.inSituStressField; }

// The method of each radio from 9 to 15.
constexpr int16_t radioMethods[] = {gravityLoad, gravityAndSurfaceLoad, asComputed, elevationTable, depthTable,
                                    importedStresses, noInSituStress};

// The inverse of radioMethods: elevationTable stands at index 3, which gives radio 9 + 3 = 12. A
// method that is not in the list shows as radio 15, "Do not apply in-situ stress".
int16_t radioOfMethod(int16_t method) {
    for (int16_t k = 0; k < 7; ++k)
        if (radioMethods[k] == method) return (int16_t)(firstMethodRadio + k);
    return lastMethodRadio;
}

bool isTableMethod(int16_t method) { return method == elevationTable || method == depthTable; }
// asComputed is left out: it takes neither the gravity box nor the overload depth choice, which
// updateControls offers by this test.
bool isWeightMethod(int16_t method) { return method == gravityLoad || method == gravityAndSurfaceLoad; }
bool isSolidModel() { return analysisSettings.structuralKind == elementSolid; }

// The factor group and the reference group lie on the same rectangle (202, 48, 184 by 42). The
// factors start hidden, and updateControls shows one group and hides the other by the method.
// Items numbered -1 are fixed text and frames that the code does not address.
const DialogItemTemplate inSituItems[] = {
    {headline, itemStaticText, "In-situ Stress Field", 6, 4, 380, 12, itemStyleCentred},
    {-1, itemGroupBox, "Method of Determining In-situ Stresses", 6, 18, 190, 150, 0},
    {9, itemRadioButton, "Vertical stress=gravity load,", 12, 30, 180, 10, itemStyleGroup},
    {-1, itemStaticText, "Horiz. stress=vertical stress X Ko", 24, 40, 168, 10, 0},
    {10, itemRadioButton, "Vertical stress=gravity+surface load,", 12, 52, 180, 10, 0},
    {-1, itemStaticText, "Horiz. stress=vertical stress X Ko", 24, 62, 168, 10, 0},
    {11, itemRadioButton, "Vertical stress=as computed", 12, 74, 180, 10, 0},
    {-1, itemStaticText, "Horiz. stress=vertical stress X Ko", 24, 84, 168, 10, 0},
    {12, itemRadioButton, "Stress table by elevation level", 12, 96, 180, 10, 0},
    {13, itemRadioButton, "Stress table by depth", 12, 108, 180, 10, 0},
    {14, itemRadioButton, "Stress imported from external model", 12, 120, 180, 10, 0},
    {15, itemRadioButton, "Do not apply in-situ stress", 12, 132, 180, 10, 0},
    {gravityLabel, itemStaticText, " G=", 12, 148, 16, 10, 0},
    {gravityBox, itemEdit, "", 30, 146, 60, 12, 0},
    {clearButton, itemPushButton, "Clear", 140, 146, 50, 14, 0},
    {-1, itemGroupBox, "Vertical Direction", 202, 18, 184, 26, 0},
    {6, itemRadioButton, "X", 210, 30, 30, 10, itemStyleGroup},
    {7, itemRadioButton, "Y", 250, 30, 30, 10, 0},
    {8, itemRadioButton, "Z", 290, 30, 30, 10, 0},
    {factorGroup, itemGroupBox, "Directional Factor", 202, 48, 184, 42, itemStyleHidden},
    {factorLabel1, itemStaticText, "", 210, 60, 90, 10, itemStyleHidden},
    {factorBox1, itemEdit, "", 304, 58, 60, 12, itemStyleHidden},
    {factorLabel2, itemStaticText, "", 210, 74, 90, 10, itemStyleHidden},
    {factorBox2, itemEdit, "", 304, 72, 60, 12, itemStyleHidden},
    {referenceGroup, itemGroupBox, "Reference of Elevation", 202, 48, 184, 42, 0},
    {groundRadio, itemRadioButton, "Ground surface", 210, 60, 90, 10, itemStyleGroup},
    {datumRadio, itemRadioButton, "Datum level", 210, 74, 90, 10, 0},
    {datumBox, itemEdit, "", 304, 72, 60, 12, 0},
    {depthGroup, itemGroupBox, "Overload Depth Computation", 202, 94, 184, 40, 0},
    {elementDepthRadio, itemRadioButton, "Add element depth", 210, 106, 160, 10, itemStyleGroup},
    {volumeDepthRadio, itemRadioButton, "Add volume(surface) depth", 210, 120, 160, 10, 0},
    {camClayBox, itemCheckBox, "Variables for CamClay", 210, 140, 160, 10, 0},
    {tableList, itemListView, "", 6, 172, 380, 110, 0},
    {rowLabel, itemStaticText, "", 6, 288, 20, 10, 0},
    {firstCellBox + 0, itemEdit, "", 28, 286, 34, 12, 0},
    {firstCellBox + 1, itemEdit, "", 64, 286, 34, 12, 0},
    {firstCellBox + 2, itemEdit, "", 100, 286, 34, 12, 0},
    {firstCellBox + 3, itemEdit, "", 136, 286, 34, 12, 0},
    {firstCellBox + 4, itemEdit, "", 172, 286, 34, 12, 0},
    {firstCellBox + 5, itemEdit, "", 208, 286, 34, 12, 0},
    {firstCellBox + 6, itemEdit, "", 244, 286, 34, 12, 0},
    {firstCellBox + 7, itemEdit, "", 280, 286, 34, 12, 0},
    {firstCellBox + 8, itemEdit, "", 316, 286, 34, 12, 0},
    {firstCellBox + 9, itemEdit, "", 352, 286, 34, 12, 0},
    {addButton, itemPushButton, "Add", 6, 304, 44, 14, 0},
    {deleteButton, itemPushButton, "Delete", 54, 304, 44, 14, 0},
    {exportButton, itemPushButton, "Export", 110, 304, 44, 14, 0},
    {importButton, itemPushButton, "Import", 158, 304, 44, 14, 0},
    {formatButton, itemPushButton, "?", 206, 304, 14, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 280, 304, 50, 14, 0},
    {itemOk, itemDefaultButton, "OK", 336, 304, 50, 14, 0},
};

// Shares the table, the row editor and the button numbers with inSituItems, so one dialog
// procedure serves both. It has no method, direction, factor or gravity controls, which is why
// initDialog returns early for it. The eleventh cell box exists here alone.
const DialogItemTemplate geotechnicalInSituItems[] = {
    {headline, itemStaticText, "In-situ Stress Field", 6, 4, 420, 12, itemStyleCentred},
    {-1, itemGroupBox, "In-situ Stress Option", 6, 18, 420, 60, 0},
    {zeroRadio, itemRadioButton, "Set in-situ stresses to zero", 12, 30, 400, 10, itemStyleGroup},
    {layersRadio, itemRadioButton, "Interpolate in-situ stresses from a given set of reference points representing layers",
     12, 44, 400, 10, 0},
    {pointsRadio, itemRadioButton, "Direct specification of in-situ stresses at all integration points", 12, 58, 300, 10, 0},
    {readPointsButton, itemPushButton, "Read Insitu-Stress", 316, 56, 86, 14, 0},
    {exampleButton, itemPushButton, "?", 406, 56, 14, 14, 0},
    {tableList, itemListView, "", 6, 82, 420, 110, 0},
    {rowLabel, itemStaticText, "", 6, 198, 20, 10, 0},
    {firstCellBox + 0, itemEdit, "", 28, 196, 34, 12, 0},
    {firstCellBox + 1, itemEdit, "", 64, 196, 34, 12, 0},
    {firstCellBox + 2, itemEdit, "", 100, 196, 34, 12, 0},
    {firstCellBox + 3, itemEdit, "", 136, 196, 34, 12, 0},
    {firstCellBox + 4, itemEdit, "", 172, 196, 34, 12, 0},
    {firstCellBox + 5, itemEdit, "", 208, 196, 34, 12, 0},
    {firstCellBox + 6, itemEdit, "", 244, 196, 34, 12, 0},
    {firstCellBox + 7, itemEdit, "", 280, 196, 34, 12, 0},
    {firstCellBox + 8, itemEdit, "", 316, 196, 34, 12, 0},
    {firstCellBox + 9, itemEdit, "", 352, 196, 34, 12, 0},
    {firstCellBox + 10, itemEdit, "", 388, 196, 34, 12, 0},
    {addButton, itemPushButton, "Add", 6, 214, 44, 14, 0},
    {deleteButton, itemPushButton, "Delete", 54, 214, 44, 14, 0},
    {exportButton, itemPushButton, "Export", 110, 214, 44, 14, 0},
    {importButton, itemPushButton, "Import", 158, 214, 44, 14, 0},
    {formatButton, itemPushButton, "?", 206, 214, 14, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 320, 214, 50, 14, 0},
    {itemOk, itemDefaultButton, "OK", 376, 214, 50, 14, 0},
};

intptr_t formatHelpProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);

// The element table file by example: an element with its numbered points beside the
// lines of the file, drawn when the dialog opens.
constexpr int16_t examplePicture = 3, examplePictureWidth = 300, examplePictureHeight = 120;
// The button's position is derived from the picture: the picture starts at 20 and is 120 high, so
// the button at 146 leaves a gap of 6. The template heights below add 46 to the same constant.
const DialogItemTemplate pointExample2dItems[] = {
    {headline, itemStaticText, "Element In-situ Stress Example (2 Dimensional)", 6, 4, 300, 12, itemStyleCentred},
    {examplePicture, itemPicture, "", 6, 20, examplePictureWidth, examplePictureHeight, 0},
    {itemOk, itemDefaultButton, "O.K.", 130, examplePictureHeight + 26, 50, 14, 0},
};
const DialogItemTemplate pointExample3dItems[] = {
    {headline, itemStaticText, "Element In-situ Stress Example (3 Dimensional)", 6, 4, 300, 12, itemStyleCentred},
    {examplePicture, itemPicture, "", 6, 20, examplePictureWidth, examplePictureHeight, 0},
    {itemOk, itemDefaultButton, "O.K.", 130, examplePictureHeight + 26, 50, 14, 0},
};

// A quadrilateral, or a brick drawn in oblique view, with its integration points
// numbered as the file lists them; the file's lines beside it.
void drawPointExample(int32_t w, int32_t h, bool solid) {
    // With h = 176 the square is 120 wide and spans 14 to 134 across and 22 to 142 down. The 56
    // taken off the height leaves room for the caption drawn at h - 10.
    const int32_t left = 14, top = 22, size = h - 56;
    sketchBox(left, top, left + size, top + size);
    if (solid) {
        // The back face is shifted right by d and up by d / 2 - 4; for size 120 that is 40 right
        // and 16 up. Its left and bottom edges would be hidden by the front face, so only its top
        // and right edges are drawn, with three edges joining the faces.
        const int32_t d = size / 3;
        sketchLine(left, top, left + d, top - d / 2 + 4);
        sketchLine(left + size, top, left + size + d, top - d / 2 + 4);
        sketchLine(left + size, top + size, left + size + d, top + size - d / 2 + 4);
        sketchLine(left + d, top - d / 2 + 4, left + size + d, top - d / 2 + 4);
        sketchLine(left + size + d, top - d / 2 + 4, left + size + d, top + size - d / 2 + 4);
    }
    const int32_t a = left + size / 4, b = left + 3 * size / 4, lower = top + 3 * size / 4, upper = top + size / 4;
    // Counterclockwise from the lower left as seen on the screen, where y grows downwards: for
    // size 120 the points are (44, 112), (104, 112), (104, 52) and (44, 52). The caption names
    // this order, so the two change together.
    const int32_t points[4][2] = {{a, lower}, {b, lower}, {b, upper}, {a, upper}};
    const char* numbers[] = {"1", "2", "3", "4"};
    for (int k = 0; k < 4; ++k) {
        sketchDot(points[k][0], points[k][1]);
        drawTextAt(points[k][0] + 4, points[k][1] - 3, numbers[k]);
    }
    // The text starts 18 pixels right of the drawing. A brick reaches size / 3 further than the
    // square, so its text moves by the same amount: for size 120 it starts at 192 instead of 152.
    const int32_t x = left + size + (solid ? size / 3 : 0) + 18;
    drawTextAt(x, 18, solid ? "2   10      elements, values a point" : "2   8       elements, values a point");
    drawTextAt(x, 36, solid ? "1   8       element number, points" : "1   4       element number, points");
    drawTextAt(x, 54, solid ? "Sxx Syy Szz Txy Tyz Tzx u Ko Pc OCR" : "Sxx Syy Szz Txy u Ko Pc OCR");
    drawTextAt(x, 70, "  ... one line a point, in order");
    drawTextAt(x, 88, solid ? "2   8 ...   the next element" : "2   4 ...   the next element");
    drawTextAt(left, h - 10, solid ? "Points 5 to 8 lie behind 1 to 4." : "Points of a 2 x 2 rule, counterclockwise.");
}
void drawPointExample2d(int32_t w, int32_t h) { drawPointExample(w, h, false); }
void drawPointExample3d(int32_t w, int32_t h) { drawPointExample(w, h, true); }

// Made by pointExampleProc when the example opens and deleted by showPointExample after the modal
// run, so the bitmap outlives the dialog that shows it.
BitmapRef examplePictureShown = nullptr;

intptr_t pointExampleProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgInitDialog) {
        // One procedure serves both example templates; the template number decides between the
        // quadrilateral and the brick. The picture's size is given in dialog units and must be
        // converted, because the sketch is drawn in pixels.
        const bool solid = getDialogTemplateNumber(dialog) == pointExample3dTemplate;
        examplePictureShown = drawSketchBitmap(dialogUnitsToPixelsX(examplePictureWidth),
                                               dialogUnitsToPixelsY(examplePictureHeight),
                                               solid ? drawPointExample3d : drawPointExample2d);
        if (examplePictureShown) setDialogItemBitmap(dialog, examplePicture, examplePictureShown);
    }
    // The headline font and the closing buttons are the same as in the format help, so every
    // message, the opening one included, goes on to that procedure.
    return formatHelpProc(dialog, message, word, lng);
}

const DialogItemTemplate formatItems[] = {
    {headline, itemStaticText, "In-situ Stress Import File Format", 6, 4, 260, 12, itemStyleCentred},
    {3, itemStaticText, "23", 12, 22, 250, 10, 0},
    {4, itemStaticText, "rows  reals per row", 12, 34, 250, 10, 0},
    {5, itemStaticText, "Elev.  Sxx  Syy  Txy  Szz ...   (one row a line)", 12, 46, 250, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 110, 64, 50, 14, 0},
};

intptr_t inSituDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng);
// O.K. and Cancel both end the dialog with 1, as there is nothing to accept or refuse. The low
// word of the parameter is the item number; the rest is masked off.
intptr_t formatHelpProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        setItemHeadlineFont(dialog, headline);
        return 1;
    }
    if (message == msgCommand && ((word & 0xffff) == itemOk || (word & 0xffff) == itemCancel)) {
        endDialog(dialog, 1);
        return 1;
    }
    return 0;
}

const DialogTemplate inSituTemplates[] = {
    {inSituDialogTemplate, "In-situ Stress Field", 392, 324, inSituItems, (int32_t)(sizeof inSituItems / sizeof inSituItems[0]),
     inSituDialogProc},
    {inSituFormatTemplate, "In-situ Stress Import File Format", 272, 84, formatItems,
     (int32_t)(sizeof formatItems / sizeof formatItems[0]), formatHelpProc},
    {geotechnicalInSituTemplate, "In-situ Stress Field", 432, 234, geotechnicalInSituItems,
     (int32_t)(sizeof geotechnicalInSituItems / sizeof geotechnicalInSituItems[0]), inSituDialogProc},
    {pointExample2dTemplate, "Element In-situ Stress Example (2 Dimensional)", 312, examplePictureHeight + 46,
     pointExample2dItems, (int32_t)(sizeof pointExample2dItems / sizeof pointExample2dItems[0]), pointExampleProc},
    {pointExample3dTemplate, "Element In-situ Stress Example (3 Dimensional)", 312, examplePictureHeight + 46,
     pointExample3dItems, (int32_t)(sizeof pointExample3dItems / sizeof pointExample3dItems[0]), pointExampleProc},
};
// The 5 is the number of entries in inSituTemplates and has to change with them.
DialogTemplateTable inSituTemplateTable(inSituTemplates, 5);

// ---- Columns ------------------------------------------------------------------------

// ---- The list and the row editor ----------------------------------------------------

WindowRef tableControl() { return getDialogItem(inSituDialog.dialog, tableList); }

// The table and its row editor work for the table methods, in the geotechnical edition
// for its layer option.
bool tableInUse() {
    if (isGeotechnicalVariant()) return inSituStress.geotechnicalInSituOption == inSituByLayers;
    return isTableMethod(inSituDialog.working.method);
}

// %g keeps six significant digits, so 1234567 is listed as 1.23457e+06. This is display only: the
// cells are not read back, and the table keeps the full real.
void formatCell(double value, char* text, size_t size) { snprintf(text, size, "%g", value); }

// List column 0 carries the row number counted from 1, so value c of the table goes into column c
// + 1. The row must already exist in the list; fillRows adds it first.
void writeRow(int16_t r) {
    WindowRef list = tableControl();
    char text[40];
    snprintf(text, sizeof text, "%d", r + 1);
    setListViewCell(list, r, 0, text);
    for (int16_t c = 0; c < field().valuesPerRow; ++c) {
        formatCell(field().stressTable[r][c], text, sizeof text);
        setListViewCell(list, r, c + 1, text);
    }
}

void fillRows() {
    WindowRef list = tableControl();
    if (!list) return;
    // The list is rebuilt from nothing each time, so cells left over from a wider row or a deleted
    // one cannot remain. The current row is not taken from the list: field().currentRow remembers
    // it.
    clearListView(list);
    char text[16];
    for (int16_t r = 0; r < field().rowCount; ++r) {
        snprintf(text, sizeof text, "%d", r + 1);
        addListViewRow(list, text);
        writeRow(r);
    }
}

void showRowEditor() {
    WindowRef w = inSituDialog.dialog;
    InSituStressField& f = field();
    // The row editor needs a table method and a current row inside the table. After a click on
    // empty space, or once the last row is deleted, currentRow is -1 and the whole editor is
    // hidden.
    bool shown = tableInUse() && f.currentRow >= 0 && f.currentRow < f.rowCount;
    FillingControls filling;
    // Item 0 of the walk is the row label and items 1 onwards are the cell boxes, hence the
    // inclusive bounds. With five values a row the label and boxes 22 to 26 are shown and the
    // others are hidden.
    for (int16_t i = 0; i <= cellBoxes(); ++i) {
        int16_t item = (int16_t)(rowLabel + i);
        if (shown && i <= f.valuesPerRow) showDialogItem(w, item);
        else hideDialogItem(w, item);
    }
    if (!shown) return;
    setDialogItemInt(w, rowLabel, f.currentRow + 1);
    // Bounded by the number of boxes as well as by the row's length, since a model without a title
    // rule keeps whatever count the record holds.
    for (int16_t i = 0; i < f.valuesPerRow && i < cellBoxes(); ++i)
        setDialogItemReal(w, firstCellBox + i, f.stressTable[f.currentRow][i]);
}

// Runs at opening, when the Cam-clay switch changes and after an import, as each can change how
// many values a row has. It settles valuesPerRow first, because fillRows and showRowEditor both go
// by it.
void buildColumns() {
    InSituStressField& f = field();
    // A model that uses Cam-clay keeps the extra variables on, whatever the record says;
    // initDialog disables the check box for the same reason.
    if (analysisSettings.camClayModel) f.camClayVariables = true;
    const char* const* titles = nullptr;
    int16_t count = 0, values = f.valuesPerRow;
    // Where the structural kind has no rule, the count in the record stands, and titles stays
    // null, which leaves the value columns without headings.
    if (inSituTableColumnTitles(&titles, &count, &values)) f.valuesPerRow = values;
    WindowRef list = tableControl();
    if (!list) return;
    applyDialogFont(list);
    // "No." and the capacity's value columns.
    if (!inSituDialog.columnsMade) {
        inSituDialog.columnsMade = true;
        // Columns are created for the full capacity once and only retitled later. Adding them on
        // each call would append a second set when the Cam-clay box is clicked.
        addListViewColumn(list, "No.", 25);
        for (int16_t c = 0; c < f.tableColumnCapacity; ++c) addListViewColumn(list, "", 44);
    }
    for (int16_t c = 0; c < f.tableColumnCapacity; ++c) {
        // Value 0 is the key, so title k belongs to value k + 1. Plane strain with Cam-clay has
        // six titles: values 1 to 6 read Sxx to Pc, and the columns after them get an empty
        // heading.
        const char* title = c == 0 ? "Elev." : c - 1 < count && titles ? titles[c - 1] : "";
        setListViewColumnTitle(list, c + 1, title);
    }
    fillRows();
    showRowEditor();
}

// Two rows keyed by the highest and lowest node along the direction, while the user
// has not made the table his own.
void setDefaultElevations(int16_t direction) {
    InSituStressField& f = field();
    // Set by typing in a cell, by "Add" and by an import. From then on neither opening the dialog
    // nor changing the direction replaces the rows.
    if (f.tableEdited) return;
    f.rowCount = 2;
    // The starting extremes are crossed on purpose, so the first node replaces both. If no node is
    // scanned they stay crossed, which the test below turns into two rows at 0.
    double highest = -1e29, lowest = 1e29;
    auto scan = [&](Node* const* nodes, int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            double x = nodes[i]->coordinates[direction];
            if (x > highest) highest = x;
            if (x < lowest) lowest = x;
        }
    };
    if (isSolidModel())
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            scan(modelTables.volumeMeshTable[v]->nodes, modelTables.volumeMeshTable[v]->nodeCount);
    else
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            scan(modelTables.surfaceMeshTable[s]->nodes, modelTables.surfaceMeshTable[s]->nodeCount);
    if (highest < lowest) highest = lowest = 0.0;
    // Only the keys are written; the stresses already in the two rows stay. Nodes between -3 and
    // 12 along the direction give keys 12 and -3, the highest first.
    f.stressTable[0][0] = highest;
    f.stressTable[1][0] = lowest;
}

// Inserts a copy of the current row and moves the editor to the lower of the two, ready to be
// changed. With three rows and row 1 current, rows 1 and 2 become equal, the old row 2 becomes row
// 3, and row 2 is current.
void addRow() {
    InSituStressField& f = field();
    if (f.rowCount >= inSituRowLimit) {
        showNotice("No more elevations are allowable.");
        return;
    }
    if (f.currentRow < 0) return;
    int16_t at = f.currentRow;
    if (at >= f.rowCount) {
        at = f.rowCount;   // an empty table after a reset: one row at the end
    } else {
        // Copies from the bottom up; the other way round, the first row moved would overwrite the
        // rest one after another.
        for (int16_t r = f.rowCount; r > at; --r) std::memcpy(f.stressTable[r], f.stressTable[r - 1], sizeof f.stressTable[r]);
    }
    // Worked out before rowCount grows, because the comparison tells an insertion in the middle
    // from a row put at the end. In an empty table with current row 0 the index stays 0.
    f.currentRow = (int16_t)(at + (at < f.rowCount ? 1 : 0));
    ++f.rowCount;
    fillRows();
    // The same notice as above, given here as soon as the last free row has been used rather than
    // at the next try.
    if (f.rowCount >= inSituRowLimit) showNotice("No more elevations are allowable.");
    showRowEditor();
}

void deleteRow() {
    InSituStressField& f = field();
    if (f.rowCount <= 0 || f.currentRow < 0 || f.currentRow >= f.rowCount) return;
    for (int16_t r = f.currentRow; r + 1 < f.rowCount; ++r) std::memcpy(f.stressTable[r], f.stressTable[r + 1], sizeof f.stressTable[r]);
    --f.rowCount;
    // Deleting the last row moves the editor up by one. When the only row goes, this gives -1 and
    // showRowEditor hides the boxes.
    if (f.currentRow >= f.rowCount) f.currentRow = (int16_t)(f.rowCount - 1);
    fillRows();
    showRowEditor();
}

// Called for each command of a cell box, so it has to cope with half-typed text. A box without a
// finite number leaves the stored value as it was.
void editCell(int16_t i) {
    InSituStressField& f = field();
    double value;
    if (f.currentRow < 0 || f.currentRow >= f.rowCount || i >= f.valuesPerRow) return;
    if (!getDialogItemReal(inSituDialog.dialog, firstCellBox + i, &value) || !std::isfinite(value)) return;
    // An equal value returns before tableEdited is set, so a command that changes nothing does not
    // stop the default elevations from following the direction.
    if (value == f.stressTable[f.currentRow][i]) return;
    f.stressTable[f.currentRow][i] = value;
    char text[40];
    snprintf(text, sizeof text, "%f", value);
    setListViewCell(tableControl(), f.currentRow, i + 1, text);
    f.tableEdited = true;
}

// ---- The controls -------------------------------------------------------------------

// Plane models apply factor 1 to Sxx and factor 2 to Szz: their labels say so.
void labelFactors() {
    WindowRef w = inSituDialog.dialog;
    // These defaults hold for a solid model with Y vertical. X vertical leaves Koy and Koz, Z
    // vertical leaves Kox and Koy.
    const char* first = "Koz =   Ko    X";
    const char* second = "Kox =   Ko    X";
    if (!isSolidModel()) first = "Kox =   Ko    X", second = "Koz =   Ko    X";
    else if (inSituDialog.working.verticalDirection == 0) first = "Koy =   Ko    X", second = "Koz =   Ko    X";
    else if (inSituDialog.working.verticalDirection == 2) first = "Kox =   Ko    X", second = "Koy =   Ko    X";
    setDialogItemText(w, factorLabel1, first);
    setDialogItemText(w, factorLabel2, second);
}

void showItems(std::initializer_list<int16_t> items, bool shown) {
    for (int16_t item : items) {
        if (shown) showDialogItem(inSituDialog.dialog, item);
        else hideDialogItem(inSituDialog.dialog, item);
    }
}
void enableItems(std::initializer_list<int16_t> items, bool enabled) {
    for (int16_t item : items) {
        if (enabled) enableDialogItem(inSituDialog.dialog, item);
        else disableDialogItem(inSituDialog.dialog, item);
    }
}

void updateGeotechnicalControls() {
    // The guard lasts until the function returns. inSituDialogProc drops messages while controls
    // are being filled, so changes made here are not taken for the user's.
    FillingControls filling;
    const bool layers = tableInUse();
    enableItems({addButton, deleteButton, exportButton, importButton, tableList}, layers);
    enableItems({readPointsButton}, inSituStress.geotechnicalInSituOption == inSituAtPoints);
    showRowEditor();
}

void checkOptionRadio() {
    // The option is added to the first radio's number, so the values of inSituZero, inSituByLayers
    // and inSituAtPoints must follow the order of radios 201 to 203.
    checkRadioButton(inSituDialog.dialog, zeroRadio, pointsRadio, (int16_t)(zeroRadio + inSituStress.geotechnicalInSituOption));
}

void updateControls() {
    if (isGeotechnicalVariant()) return updateGeotechnicalControls();
    WindowRef w = inSituDialog.dialog;
    int16_t method = inSituDialog.working.method;
    FillingControls filling;
    showItems({gravityLabel, gravityBox}, isWeightMethod(method));
    bool table = isTableMethod(method);
    enableItems({addButton, deleteButton, exportButton, importButton}, table);
    showItems({factorGroup, factorLabel1, factorLabel2, factorBox1, factorBox2}, !table);
    showItems({referenceGroup, groundRadio, datumRadio, datumBox}, table);
    if (table) setDialogItemText(w, referenceGroup, method == elevationTable ? "Reference of Elevation" : "Reference of Depth");
    enableItems({depthGroup, elementDepthRadio, volumeDepthRadio}, isWeightMethod(method));
    // There is something to clear only while imported stresses are held, whichever method is
    // chosen at the moment.
    enableItems({clearButton}, inSituStress.inSituStressesImported != 0);
    showRowEditor();
}

void checkMethodRadio() { checkRadioButton(inSituDialog.dialog, firstMethodRadio, lastMethodRadio, radioOfMethod(inSituDialog.working.method)); }

void initDialog(WindowRef w) {
    inSituDialog.dialog = w;
    InSituStressField& f = field();
    InSituStressField& work = inSituDialog.working;
    // Taken before anything else: the adjustments below for dynamic and plane models change the
    // copy, and the record follows on O.K.
    work = f;
    FillingControls filling;
    setItemHeadlineFont(w, headline);
    if (isGeotechnicalVariant()) {
        inSituDialog.savedRows = f.rowCount;
        inSituDialog.savedValues = f.valuesPerRow;
        std::memcpy(inSituDialog.savedTable, f.stressTable, sizeof f.stressTable);
        // Without a point table the option follows the method.
        if (inSituStress.geotechnicalInSituOption != inSituAtPoints || inSituStress.pointTable.elements.empty())
            inSituStress.geotechnicalInSituOption = f.method == elevationTable ? inSituByLayers : inSituZero;
        checkOptionRadio();
        updateControls();
        return;
    }
    setDialogItemReal(w, gravityBox, work.gravityAcceleration);
    if (isDynamicStructural()) {
        // Dynamic models cannot use the three computed methods, and their radios are disabled
        // below. A record that still names one is shown as "Do not apply in-situ stress", unless
        // imported stresses are held, in which case the import is chosen.
        if (inSituStress.inSituStressesImported) work.method = importedStresses;
        else if (isWeightMethod(work.method) || work.method == asComputed) work.method = noInSituStress;
        enableItems({9, 10, 11}, false);
    }
    if (!isSolidModel()) {
        // Plane and shell models have Y as the vertical, so the choice is fixed and disabled.
        work.verticalDirection = 1;
        enableItems({6, 7, 8}, false);
    }
    checkMethodRadio();
    checkRadioButton(w, 6, 8, 6 + work.verticalDirection);
    inSituDialog.savedRows = f.rowCount;
    inSituDialog.savedValues = f.valuesPerRow;
    std::memcpy(inSituDialog.savedTable, f.stressTable, sizeof f.stressTable);
    checkRadioButton(w, groundRadio, datumRadio, work.referenceIsGroundSurface ? groundRadio : datumRadio);
    setDialogItemReal(w, factorBox1, work.horizontalFactor1);
    setDialogItemReal(w, factorBox2, work.horizontalFactor2);
    setDialogItemReal(w, datumBox, work.datumLevel);
    labelFactors();
    checkRadioButton(w, elementDepthRadio, volumeDepthRadio, work.addElementDepth ? elementDepthRadio : volumeDepthRadio);
    setCheckBox(w, camClayBox, f.camClayVariables);
    // The box could not be switched off here: buildColumns sets the flag again on each call.
    if (analysisSettings.camClayModel) disableDialogItem(w, camClayBox);
    updateControls();
}

void restoreTable() {
    InSituStressField& f = field();
    f.rowCount = inSituDialog.savedRows;
    f.valuesPerRow = inSituDialog.savedValues;
    // The whole array is copied, not only the rows in use. The size is that of the record's table,
    // so savedTable must keep the same shape.
    std::memcpy(f.stressTable, inSituDialog.savedTable, sizeof f.stressTable);
}

// Copies setting by setting. Assigning the whole working copy would also bring back its table from
// the opening and lose the edits made in field().
void commitSettings() {
    InSituStressField& f = field();
    InSituStressField& work = inSituDialog.working;
    // The layer option is the elevation table; the others take no table stresses.
    if (isGeotechnicalVariant())
        work.method = inSituStress.geotechnicalInSituOption == inSituByLayers ? elevationTable : noInSituStress;
    f.method = work.method;
    f.verticalDirection = work.verticalDirection;
    // The vertical direction is kept in two records; the analysis settings must follow or the two
    // would disagree.
    analysisSettings.gravityDirection = work.verticalDirection;
    f.gravityAcceleration = work.gravityAcceleration;
    f.horizontalFactor1 = work.horizontalFactor1;
    f.horizontalFactor2 = work.horizontalFactor2;
    f.datumLevel = work.datumLevel;
    f.referenceIsGroundSurface = work.referenceIsGroundSurface;
    f.addElementDepth = work.addElementDepth;
}

// A box without a finite number leaves the target alone, so the last good value is the one that
// O.K. stores.
void readReal(int16_t item, double* target) {
    double value;
    if (getDialogItemReal(inSituDialog.dialog, item, &value) && std::isfinite(value)) *target = value;
}

void exportTable() {
    const char *filter, *extension;
    getDataFileFilter(tableFileType, &filter, &extension);
    std::string path = chooseFilePath(true, inSituDialog.dialog, filter, extension, "untitled.txt", 0);
    if (path.empty()) return;
    if (!writeInSituTableFile(path.c_str())) showNotice("File creation error!");
}

void showFormatHelp() {
    // The dialog is hidden while the help runs, so the help is owned by the program frame instead.
    // The modal call returns only after the help is closed, and then the dialog is shown again.
    withdrawWindow(inSituDialog.dialog);
    runModalDialog(inSituFormatTemplate, programFrameWindow(), formatHelpProc);
    showWindow(inSituDialog.dialog, showNormal);
}

void showPointExample() {
    withdrawWindow(inSituDialog.dialog);
    runModalDialog(analysisSettings.analysisDimension == 3 ? pointExample3dTemplate : pointExample2dTemplate,
                   programFrameWindow(), pointExampleProc);
    // The item kept its own copy of the picture.
    if (examplePictureShown) deleteGdiObject(examplePictureShown);
    examplePictureShown = nullptr;
    showWindow(inSituDialog.dialog, showNormal);
}

void readPointsHidden() {
    withdrawWindow(inSituDialog.dialog);
    readElementInSituStressFile();
    showWindow(inSituDialog.dialog, showNormal);
}

// Returns 0 to keep the dialog open, 1 to close it with O.K. and -1 to close it with Cancel. The
// value goes to endDialog, and editInSituStressField commits on 1 alone.
int16_t handleCommand(int16_t control) {
    InSituStressField& f = field();
    InSituStressField& work = inSituDialog.working;
    WindowRef w = inSituDialog.dialog;
    switch (control) {
    case itemOk:
        // Checked only while the table is in use: with gravity load an empty table does not hold
        // up O.K.
        if (tableInUse() && f.rowCount < 2) {
            showNotice("Two or more elevations should be defined for in-situ stress table.");
            return 0;
        }
        return 1;
    case itemCancel: return -1;
    case addButton:
        addRow();
        // Marked as the user's own, so that a later change of direction does not replace the rows
        // with the default pair.
        f.tableEdited = true;
        return 0;
    case deleteButton: deleteRow(); return 0;
    case 6: case 7: case 8:
        // Radios 6, 7 and 8 give 0, 1 and 2, the index into a node's coordinates that
        // setDefaultElevations uses.
        work.verticalDirection = (int16_t)(control - 6);
        checkRadioButton(w, 6, 8, control);
        setDefaultElevations(work.verticalDirection);
        if (!f.tableEdited) fillRows(), showRowEditor();
        labelFactors();
        return 0;
    case 9: case 10: case 11: case 12: case 13: case 15:
        work.method = radioMethods[control - firstMethodRadio];
        // A table by elevation starts from the datum level and a table by depth from the ground
        // surface. The two reference radios can still change this afterwards.
        if (control == 12) work.referenceIsGroundSurface = false;
        if (control == 13) work.referenceIsGroundSurface = true;
        if (control == 12 || control == 13)
            checkRadioButton(w, groundRadio, datumRadio, work.referenceIsGroundSurface ? groundRadio : datumRadio);
        checkMethodRadio();
        updateControls();
        return 0;
    case 14:
        // Radio 14 opens a file choice, so a second command from it straight after the first is
        // ignored instead of asking again.
        if (inSituDialog.lastCommand == 14) return 0;
        // Data already held are kept: a second import is not offered over them.
        if (inSituStress.inSituStressesImported || importInSituStressesFromResults()) {
            work.method = importedStresses;
            updateControls();
        }
        // Needed when the import fails or is cancelled as well: the method has not changed then,
        // and the mark goes back to the radio that was checked before.
        checkMethodRadio();
        return 0;
    case factorBox1: readReal(control, &work.horizontalFactor1); return 0;
    case factorBox2: readReal(control, &work.horizontalFactor2); return 0;
    case datumBox: readReal(control, &work.datumLevel); return 0;
    case gravityBox: readReal(control, &work.gravityAcceleration); return 0;
    case groundRadio: case datumRadio:
        work.referenceIsGroundSurface = control == groundRadio;
        checkRadioButton(w, groundRadio, datumRadio, control);
        return 0;
    case clearButton:
        clearImportedInSituStresses();
        disableDialogItem(w, clearButton);
        work.method = noInSituStress;
        checkMethodRadio();
        updateControls();
        return 0;
    case formatButton: showFormatHelp(); return 0;
    case camClayBox:
        // Switched in the live record rather than in the working copy, because
        // inSituTableColumnTitles reads it there and the columns are rebuilt at once.
        f.camClayVariables = !f.camClayVariables;
        setCheckBox(w, camClayBox, f.camClayVariables);
        buildColumns();
        return 0;
    case elementDepthRadio: case volumeDepthRadio:
        work.addElementDepth = control == elementDepthRadio;
        checkRadioButton(w, elementDepthRadio, volumeDepthRadio, control);
        return 0;
    case exportButton: exportTable(); return 0;
    case importButton:
        if (importInSituTableFile()) {
            // Imported elevations count as the user's own, so the direction radios leave them
            // alone. The columns are then rebuilt, and a model with a title rule sets the number
            // of values a row again.
            f.tableEdited = true;
            buildColumns();
        }
        return 0;
    case zeroRadio: case layersRadio:
        if (!isGeotechnicalVariant()) return 0;
        inSituStress.geotechnicalInSituOption = control == zeroRadio ? inSituZero : inSituByLayers;
        checkOptionRadio();
        updateControls();
        return 0;
    case pointsRadio:
        if (!isGeotechnicalVariant()) return 0;
        // The option changes only after a table has been read. Otherwise checkOptionRadio returns
        // the mark to the option still in force.
        if (readElementInSituStressFile()) inSituStress.geotechnicalInSituOption = inSituAtPoints;
        checkOptionRadio();
        updateControls();
        return 0;
    case readPointsButton: readPointsHidden(); return 0;
    case exampleButton: showPointExample(); return 0;
    default:
        // The upper bound follows the edition: items 22 to 31, and 32 as well in the geotechnical
        // dialog.
        if (control >= firstCellBox && control < firstCellBox + cellBoxes()) editCell((int16_t)(control - firstCellBox));
        return 0;
    }
}

intptr_t inSituDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgInitDialog) {
        FillingControls filling;
        // Stored first, because buildColumns finds the list through it. initDialog runs last: it
        // fills the working copy and then sets the controls and the row editor by it.
        inSituDialog.dialog = dialog;
        setDefaultElevations(field().verticalDirection);
        buildColumns();
        initDialog(dialog);
        return 1;
    }
    // Setting a box's text can send a command just as typing does. Without this test, filling the
    // row editor would run editCell for each box.
    if (messageSuppressionFlag || isFillingAttributeControls()) return 0;
    if (message == msgNotify && lng) {
        auto* header = (NotifyHeader*)lng;
        if (header->item == tableList && header->code == notifyListViewClick) {
            int32_t row = getListViewCurrentRow(header->from);
            // A click outside the rows sets -1, which hides the row editor.
            field().currentRow = (int16_t)(row >= 0 && row < field().rowCount ? row : -1);
            showRowEditor();
        }
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t control = (int16_t)(word & 0xffff);
    int16_t result = handleCommand(control);
    // Stored after the command is handled, so that handleCommand still sees the one before.
    inSituDialog.lastCommand = control;
    if (result != 0) endDialog(dialog, result);
    return 1;
}

// Ends each refusal in readInSituTableFrom: it closes the file, so the caller must return at once
// and not touch it again.
bool refuseTable(FILE* file, const char* text) {
    fclose(file);
    showNotice(text);
    return false;
}

}  // namespace

// The value columns after "Elev." by edition, analysis type and the Cam-clay switch; the
// reals a row holds, the key included. False where the table has no rule: the count stays.
bool inSituTableColumnTitles(const char* const** titles, int16_t* count, int16_t* values) {
    // Static arrays, so the pointer handed out stays valid after the return. In planeStrain and
    // solid the shorter tables are the beginning of the longest one; reordering the titles would
    // change what the smaller counts show.
    static const char* const plane[] = {"Sxx", "Syy", "Txy"};
    static const char* const planeStrain[] = {"Sxx", "Syy", "Txy", " Szz", "e", "Pc", "OCR"};
    static const char* const solid[] = {"Sxx", "Syy", "Szz", " Txy", " Tyz", "Tzx", "e", "Pc", "OCR"};
    // The sibling programs' order: the normal stresses first, then pore pressure, Ko and
    // the state of the clay.
    static const char* const geotechnicalPlane[] = {"Sxx", "Syy", "Szz", "Txy", "u", "Ko", "Pc", "OCR"};
    static const char* const geotechnicalSolid[] = {"Sxx", "Syy", "Szz", "Txy", "Tyz", "Tzx", "u", "Ko", "Pc", "OCR"};
    if (isGeotechnicalVariant()) {
        switch (analysisSettings.structuralKind) {
        case elementPlaneStress: case elementPlaneStrain: case elementAxisymmetric:
            *titles = geotechnicalPlane, *count = 8;
            break;
        case elementSolid:
            *titles = geotechnicalSolid, *count = 10;
            break;
        default: return false;
        }
        *values = (int16_t)(*count + 1);
        return true;
    }
    bool consolidation = isGeotechnicalConsolidation();
    bool camClay = field().camClayVariables;
    switch (analysisSettings.structuralKind) {
    case elementPlaneStress: case elementPlate: case elementShell:
        *titles = plane, *count = 3;
        break;
    // Plane strain has 4 values, 6 with Cam-clay (up to Pc) and 7 for consolidation (up to OCR).
    // With the key a row then holds 5, 7 or 8 reals. Consolidation is tested first and wins over
    // the Cam-clay switch.
    case elementPlaneStrain: case elementAxisymmetric:
        *titles = planeStrain, *count = consolidation ? 7 : camClay ? 6 : 4;
        break;
    case elementSolid:
        *titles = solid, *count = consolidation ? 9 : camClay ? 8 : 6;
        break;
    default: return false;
    }
    *values = (int16_t)(*count + 1);
    return true;
}


bool writeInSituTableFile(const char* path) {
    const InSituStressField& f = field();
    // The text is put together in memory and written in one call. Three rows of five values give a
    // line with 23, a line with "3 5" and three lines of five reals.
    std::string text = std::to_string(tableFileType) + "\n";
    char line[64];
    snprintf(line, sizeof line, "%d %d\n", f.rowCount, f.valuesPerRow);
    text += line;
    // Every real as it is held, so a table read back is the table written.
    for (int16_t r = 0; r < f.rowCount; ++r) {
        for (int16_t c = 0; c < f.valuesPerRow; ++c) {
            snprintf(line, sizeof line, "%.17g ", f.stressTable[r][c]);
            text += line;
        }
        text += "\n";
    }
    return writeTextFileSafely(path, text);
}

// Takes over the file and closes it on every path. Reading starts at the row and value counts, so
// the type number on the first line must already have been consumed. A null file returns false
// without a notice.
bool readInSituTableFrom(FILE* file) {
    if (!file) return false;
    int rows = 0, values = 0;
    if (fscanf(file, "%d %d", &rows, &values) != 2) return refuseTable(file, "The in-situ stress table cannot be read.");
    char text[160];
    // The counts are checked before a cell is read, because they bound the loops that fill the
    // fixed array below.
    if (rows < 1 || rows > inSituRowLimit) {
        snprintf(text, sizeof text, "The number of elevations (%d) exceeds the limit (%d).", rows, (int)inSituRowLimit);
        return refuseTable(file, text);
    }
    if (values < 1 || values > inSituValueLimit) {
        snprintf(text, sizeof text, "The number of values per elevation (%d) exceeds the limit (%d).", values,
                 (int)inSituValueLimit);
        return refuseTable(file, text);
    }
    // The whole file is read before the table takes any of it.
    double read[inSituRowLimit][inSituValueLimit];
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < values; ++c)
            if (fscanf(file, "%lf", &read[r][c]) != 1 || !std::isfinite(read[r][c])) {
                // A missing, unreadable or non-finite number ends the reading here, with the
                // elevation counted from 1. The record still holds its old table.
                snprintf(text, sizeof text, "The in-situ stress table ends before its elevation %d.", r + 1);
                return refuseTable(file, text);
            }
    fclose(file);
    InSituStressField& f = field();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < values; ++c) f.stressTable[r][c] = read[r][c];
    f.rowCount = (int16_t)rows;
    f.valuesPerRow = (int16_t)values;
    // A shorter table pulls the current row back to its last one: row 6 with four rows read
    // becomes row 3. A current row of -1 stays as it is.
    if (f.currentRow >= f.rowCount) f.currentRow = (int16_t)(f.rowCount - 1);
    return true;
}

bool importInSituTableFile() { return readInSituTableFrom(openCompanionDataFile(tableFileType)); }

// Closes the file before the notice comes up, so it is not held open while the user reads the
// message. As with the stress table, a null file is no error and gives no message.
bool readElementInSituStressFileFrom(FILE* file) {
    if (!file) return false;
    std::string refusal;
    const bool read = readInSituPointTable(file, inSituStress.pointTable, refusal);
    fclose(file);
    if (!read) showNotice(refusal.c_str());
    return read;
}

bool readElementInSituStressFile() { return readElementInSituStressFileFrom(openCompanionDataFile(pointTableFileType)); }

bool editInSituStressField() {
    // Both templates share inSituDialogProc, so the edition is decided here by the template and in
    // the handlers by the same test.
    uint16_t number = isGeotechnicalVariant() ? geotechnicalInSituTemplate : inSituDialogTemplate;
    intptr_t result = runModalDialog(number, currentViewWindow ? currentViewWindow : programFrameWindow(), inSituDialogProc);
    inSituDialog.dialog = nullptr;
    // The next run gets a new list without columns, so the flag has to fall with the window.
    inSituDialog.columnsMade = false;
    inSituDialog.lastCommand = -1;
    if (result == 1) {
        commitSettings();
        return true;
    }
    // Any result other than 1 counts as Cancel. The settings need no undoing, as they were changed
    // in the working copy; the table was edited in place and does.
    restoreTable();
    return false;
}

// Null while the dialog is closed, because editInSituStressField resets the reference after the
// modal run.
WindowRef inSituStressDialog() { return inSituDialog.dialog; }
