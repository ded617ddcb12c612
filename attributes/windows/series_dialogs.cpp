// The time series table dialogs: one buffer and one procedure; the load condition
// window's step table opens it as "Load Time Series", a transient motion set's steps as
// "Dynamic Motion Series", the dynamic options' damping as "Modal Damping Ratio". Edits
// change only the buffer until O.K., except the scale factor, which the set takes at once.
// Every table writes its rows to a text file and reads them back (Export, Import); a file
// read is checked whole before any row is taken.
#include "attributes/windows/series_dialogs.h"

#include "attributes/windows/field_condition_window.h"
#include "attributes/records/field_conditions.h"
#include "attributes/windows/load_window.h"
#include "attributes/records/loads.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "model/element_type_codes.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"
#include "platform/product_variants.h"
#include "model/analysis_kind.h"
#include "model/companion_files.h"
#include "model/stage_files.h"
#include "platform/file_references.h"
#include "session/command_codes.h"
#include "session/tool_state.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include <cstdio>
#include <cstring>
#include <initializer_list>

// The buffer shared by the table editors: column 0 holds the time (the frequency in the damping
// table), columns 1 to 6 the values. An editor fills it before its dialog opens and copies it back
// after O.K., so Cancel has little to undo. Growing it may move the block; keep no row pointer
// across ensureDynamicLoadStepCapacity.
double (*seriesRows)[7] = nullptr;
// Rows allocated in seriesRows, not rows in use; those are counted by seriesEditState.rowCount.
int32_t seriesRowCapacity = 0;
// columnCount includes the time column, so the editors set it to seriesValueCount + 1; a row with
// two values has a columnCount of 3. An empty table has currentRow -1.
SeriesEditState seriesEditState = {0, -1, 1};
// Values in a row without the time. The motion, field, damping and rainfall editors put the entry
// count back when they finish; editLoadSeries does so on Cancel but leaves the new count after
// O.K.
int16_t seriesValueCount = 1;
// Working copy of the load set's kind. An import may change it, and the set takes it over after
// O.K.
int16_t seriesLoadKind = 0;
// Titles of the value columns: entry 0 belongs to buffer column 1 and list column 2. These are
// bare pointers, so the texts must outlive the dialog.
const char* seriesColumnTitles[6] = {" ", " ", " ", " ", " ", " "};
// Set when the dialog initialises and cleared by the editor once the modal run returns. The
// drawing functions return at once while it is null, so the row operations also work on the buffer
// alone.
WindowRef seriesDialog = nullptr;

namespace {

// Set just around the modal run of the load table. This pointer and the ones below tell the shared
// procedure which table is open, so an editor sets its own and clears it right after the run.
LoadSet* seriesSet = nullptr;
// The motion type of the motion table; an import may change it.
int16_t seriesMotionType = motionDisplacement;
// Set while the motion or the damping table runs.
DynamicMotionSet* seriesMotionSet = nullptr;
bool seriesOfDamping = false;
// Set while the rainfall intensity table runs.
bool seriesOfRainfall = false;
// Buffer column 1 + k holds the set's value valueOrder[k]: the columns follow the
// window's value fields, the values no field shows come behind them.
int16_t valueOrder[4] = {0, 1, 2, 3};

// Declared ahead because the template table stores its address; the body follows further down, in
// the reopened namespace.
intptr_t seriesDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng);

// A load step keeps four values, so fields 5 and 6 start hidden, and initSeriesDialog hides those
// above the value count. Of the tables here, this one has the scale factor and the response
// spectrum button.
const DialogItemTemplate loadSeriesItems[] = {
    {itemHeadline, itemStaticText, "Load Time Series", 6, 4, 220, 12, 0},
    {seriesList, itemListView, "", 6, 20, 232, 176, 0},
    {seriesRowLabel, itemStaticText, "", 246, 20, 56, 10, 0},
    {seriesFirstField + 0, itemEdit, "", 246, 32, 56, 12, 0},
    {seriesFirstField + 1, itemEdit, "", 246, 46, 56, 12, 0},
    {seriesFirstField + 2, itemEdit, "", 246, 60, 56, 12, 0},
    {seriesFirstField + 3, itemEdit, "", 246, 74, 56, 12, 0},
    {seriesFirstField + 4, itemEdit, "", 246, 88, 56, 12, 0},
    {seriesFirstField + 5, itemEdit, "", 246, 102, 56, 12, itemStyleHidden},
    {seriesFirstField + 6, itemEdit, "", 246, 116, 56, 12, itemStyleHidden},
    {201, itemStaticText, "Scale Factor", 246, 140, 56, 10, 0},
    {seriesScaleFactor, itemEdit, "", 246, 152, 56, 12, 0},
    {seriesAdd, itemPushButton, "Add", 310, 20, 74, 14, 0},
    {seriesDelete, itemPushButton, "Delete", 310, 36, 74, 14, 0},
    {seriesClearAll, itemPushButton, "Clear All", 310, 52, 74, 14, 0},
    {seriesExport, itemPushButton, "Export", 310, 74, 74, 14, 0},
    {seriesImport, itemPushButton, "Import", 310, 90, 74, 14, 0},
    {seriesResponseSpectrum, itemPushButton, "Response Spectrum", 310, 112, 74, 14, 0},
    {seriesShowGraph, itemPushButton, "Show Graph", 310, 128, 74, 14, 0},
    {seriesFormatHelp, itemPushButton, "?", 310, 144, 14, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 310, 166, 74, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 310, 182, 74, 14, 0},
};

// Seven fields: the time and up to six directions of a node. Directions beyond the value count are
// hidden by initSeriesDialog.
const DialogItemTemplate motionSeriesItems[] = {
    {itemHeadline, itemStaticText, "Dynamic Motion Series", 6, 4, 220, 12, 0},
    {seriesList, itemListView, "", 6, 20, 232, 176, 0},
    {seriesRowLabel, itemStaticText, "", 246, 20, 56, 10, 0},
    {seriesFirstField + 0, itemEdit, "", 246, 32, 56, 12, 0},
    {seriesFirstField + 1, itemEdit, "", 246, 46, 56, 12, 0},
    {seriesFirstField + 2, itemEdit, "", 246, 60, 56, 12, 0},
    {seriesFirstField + 3, itemEdit, "", 246, 74, 56, 12, 0},
    {seriesFirstField + 4, itemEdit, "", 246, 88, 56, 12, 0},
    {seriesFirstField + 5, itemEdit, "", 246, 102, 56, 12, 0},
    {seriesFirstField + 6, itemEdit, "", 246, 116, 56, 12, 0},
    {seriesAdd, itemPushButton, "Add", 310, 20, 74, 14, 0},
    {seriesDelete, itemPushButton, "Delete", 310, 36, 74, 14, 0},
    {seriesClearAll, itemPushButton, "Clear All", 310, 52, 74, 14, 0},
    {seriesExport, itemPushButton, "Export", 310, 74, 74, 14, 0},
    {seriesImport, itemPushButton, "Import", 310, 90, 74, 14, 0},
    {seriesShowGraph, itemPushButton, "Show Graph", 310, 112, 74, 14, 0},
    {seriesFormatHelp, itemPushButton, "?", 310, 128, 14, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 310, 166, 74, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 310, 182, 74, 14, 0},
};

// Two fields, frequency and ratio, which match the one value per row the damping editor sets.
const DialogItemTemplate dampingSeriesItems[] = {
    {itemHeadline, itemStaticText, "Modal Damping Ratio", 6, 4, 220, 12, 0},
    {seriesList, itemListView, "", 6, 20, 232, 150, 0},
    {seriesRowLabel, itemStaticText, "", 246, 20, 56, 10, 0},
    {seriesFirstField + 0, itemEdit, "", 246, 32, 56, 12, 0},
    {seriesFirstField + 1, itemEdit, "", 246, 46, 56, 12, 0},
    {seriesAdd, itemPushButton, "Add", 310, 20, 70, 14, 0},
    {seriesDelete, itemPushButton, "Delete", 310, 36, 70, 14, 0},
    {seriesExport, itemPushButton, "Save", 310, 58, 70, 14, 0},
    {seriesImport, itemPushButton, "Import", 310, 74, 70, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 310, 140, 70, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 310, 156, 70, 14, 0},
};

intptr_t formatDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);

// The sample beside its reading, as the pictures of the two kinds show it.
const char loadFormatText[] =
    "14                 identifies a dynamic load time series\n"
    "11 901 1           load type, number of time steps, number of data items\n"
    "0.00 0.0           time, then the data values (force magnitude, distance, ...)\n"
    "0.02 1.5\n"
    "...                as many rows as time steps\n"
    "18.00 0.0\n\n"
    "Load types: 0 nodal force, 1 point force, 2 uniform force, 3 parabolic force,\n"
    "4 linearly varying force, 5 bilinear force, 6 and 7 reserved for future use,\n"
    "8 nodal moment, 9 point moment, 10 uniform moment, 11 body force,\n"
    "12 to 14 hydrostatic in x, y and z direction, 15 self straining force,\n"
    "16 thermal load, 17 centrifugal force";
const char motionFormatText[] =
    "15                 identifies a dynamic motion time series\n"
    "3 901 2            motion type, number of time steps, number of data items\n"
    "0.00 0.0 0.0       time, then one value per direction\n"
    "0.02 0.1 0.3\n"
    "...                as many rows as time steps\n"
    "18.00 0.0 0.0\n\n"
    "Motion types: 1 displacement motion, 2 velocity motion, 3 acceleration motion";

const DialogItemTemplate formatItems[] = {
    {itemHeadline, itemStaticText, "Time Series Data Format", 6, 4, 300, 12, 0},
    {3, itemStaticText, "", 6, 20, 300, 210, 0},
    {itemOk, itemDefaultButton, "Close", 128, 236, 56, 14, 0},
};

// Serves both the field conditions and the rainfall intensity; initSeriesDialog replaces the
// headline to suit. The second value field starts hidden and appears when the set has two values,
// as heat convection does.
const DialogItemTemplate fieldSeriesItems[] = {
    {itemHeadline, itemStaticText, "Heat Boundary Time Series", 6, 4, 220, 12, 0},
    {seriesList, itemListView, "", 6, 20, 232, 150, 0},
    {seriesRowLabel, itemStaticText, "", 246, 20, 56, 10, 0},
    {seriesFirstField + 0, itemEdit, "", 246, 32, 56, 12, 0},
    {seriesFirstField + 1, itemEdit, "", 246, 46, 56, 12, 0},
    {seriesFirstField + 2, itemEdit, "", 246, 60, 56, 12, itemStyleHidden},
    {seriesAdd, itemPushButton, "Add", 310, 20, 70, 14, 0},
    {seriesDelete, itemPushButton, "Delete", 310, 36, 70, 14, 0},
    {seriesExport, itemPushButton, "Export", 310, 58, 70, 14, 0},
    {seriesImport, itemPushButton, "Import", 310, 74, 70, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 310, 140, 70, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 310, 156, 70, 14, 0},
};

// The item counts come from the arrays themselves, so a new item needs no change here. The ids
// select the template in runModalDialog.
const DialogTemplate seriesTemplates[] = {
    {loadTimeSeriesDialog, "Load Time Series", 388, 202, loadSeriesItems,
     (int32_t)(sizeof loadSeriesItems / sizeof loadSeriesItems[0]), seriesDialogProc},
    {motionTimeSeriesDialog, "Dynamic Motion Series", 388, 202, motionSeriesItems,
     (int32_t)(sizeof motionSeriesItems / sizeof motionSeriesItems[0]), seriesDialogProc},
    {modalDampingSeriesDialog, "Modal Damping Ratio", 388, 176, dampingSeriesItems,
     (int32_t)(sizeof dampingSeriesItems / sizeof dampingSeriesItems[0]), seriesDialogProc},
    {fieldTimeSeriesDialog, "Time Series", 388, 176, fieldSeriesItems,
     (int32_t)(sizeof fieldSeriesItems / sizeof fieldSeriesItems[0]), seriesDialogProc},
    {seriesFormatDialog, "Time Series Data Format", 312, 256, formatItems,
     (int32_t)(sizeof formatItems / sizeof formatItems[0]), formatDialogProc},
};
// The count given here must be kept equal to the number of templates above.
DialogTemplateTable seriesTemplateTable(seriesTemplates, 5);
// Set while the field series dialog runs.
const FieldConditionSet* seriesFieldSet = nullptr;

// The spectrum routine is supplied from outside through setSeriesSpectrumRoutine. While it is
// null, the button answers with a notice.
struct SeriesHooks {
    SeriesSpectrumRoutine spectrum = nullptr;
};
SeriesHooks seriesHooks;

// Raises messageSuppressionFlag for the length of a scope, so that commands arriving while code
// changes the list are not taken for the user's. It restores the earlier value rather than 0:
// refillListFrom holds one while writeCell makes another, and the inner one must leave the flag at
// 1.
struct Quiet {
    // Member initialisers run before the constructor body, so this keeps the value from before the
    // flag is raised.
    uint8_t saved = messageSuppressionFlag;
    Quiet() { messageSuppressionFlag = 1; }
    ~Quiet() { messageSuppressionFlag = saved; }
};

WindowRef list() { return getDialogItem(seriesDialog, seriesList); }

// List columns are one ahead of the buffer: column 0 shows the row number counted from 1, and
// column 2 shows seriesRows[row][1]. The format has to take a double.
void writeCell(int32_t row, int32_t column, const char* format) {
    char text[48];
    if (column == 0) snprintf(text, sizeof text, "%d", row + 1);
    else snprintf(text, sizeof text, format, seriesRows[row][column - 1]);
    Quiet quiet;
    setListViewCell(list(), row, column, text);
}

void writeRowCells(int32_t row) {
    // The bound is inclusive because the row number takes an extra list column: with columnCount 2
    // the cells 0, 1 and 2 are written.
    for (int32_t c = 0; c <= seriesEditState.columnCount; ++c) writeCell(row, c, "%g");
}

// Appends list rows up to the row count, then rewrites the cells from the first row given.
void refillListFrom(int32_t first) {
    if (!seriesDialog) return;
    WindowRef table = list();
    char number[16];
    Quiet quiet;
    // List rows are appended here and not removed, so a table that has become shorter must go
    // through rebuildList.
    while (getListViewRowCount(table) < seriesEditState.rowCount) {
        snprintf(number, sizeof number, "%d", getListViewRowCount(table) + 1);
        addListViewRow(table, number);
    }
    for (int32_t r = first < 0 ? 0 : first; r < seriesEditState.rowCount; ++r) writeRowCells(r);
}

// The way to show a table with fewer rows: the list is emptied, then filled again from the buffer.
// The inner scope ends the suppression before refillListFrom starts its own.
void rebuildList() {
    if (!seriesDialog) return;
    {
        Quiet quiet;
        clearListView(list());
    }
    refillListFrom(0);
}

// A typed value into column of the current row; false when it does not read.
bool storeField(int32_t column, const char* text) {
    int16_t row = seriesEditState.currentRow;
    // A row-number cell edited in place arrives here as column -1 and is refused, as is an edit
    // while no row is current.
    if (row < 0 || row >= seriesEditState.rowCount || column < 0 || column >= seriesEditState.columnCount) return false;
    double value = 0.0;
    // Text that does not read leaves the old number in the buffer.
    if (!parseRealField(text, &value)) return false;
    seriesRows[row][column] = value;
    return true;
}

// Times 0, 1, 1, 2 are in order; 0, 2, 1 are not. A table with no row or one row is in order.
bool rowsInOrder() {
    for (int32_t r = 0; r + 1 < seriesEditState.rowCount; ++r)
        if (seriesRows[r][0] > seriesRows[r + 1][0]) return false;
    return true;
}

void reportLater(const char* what) {
    showNoticeFormat("%s is not available in this version of the program yet.", what);
}

// The file-type code of the field series files by the window's command: 27 in the
// initial mode, 28 otherwise; 0 outside the field table.
int16_t fieldSeriesFileCode() {
    // The rainfall table uses the same dialog but has no field set, so it gets 0 as well.
    if (!seriesFieldSet) return 0;
    int16_t command = toolState[wordCurrentCommand];
    return command == commandFieldInitialWindow ? 27 : command == commandFieldBoundaryWindow ? 28 : 0;
}

// What the open table's file holds: its type code (0: no file), the kind written in the
// header, the items written and the most items a row of the table keeps.
struct SeriesFileContext {
    int16_t code, kind, items, itemLimit;
};

// Directions a motion row keeps: the node's degrees of freedom when they lie within 1 to 6,
// otherwise 6. A count of 3 gives 3; 0 or 7 gives 6, the number of value columns in the buffer.
int16_t motionValueLimit() {
    int16_t n = analysisSetup.maxNodeDofCount;
    return n >= 1 && n <= 6 ? n : 6;
}

// The kinds come from the working copies for loads and motions, not from the set, so an export
// after an import of another kind writes the kind now shown.
SeriesFileContext seriesFileContext() {
    if (seriesSet) return {14, seriesLoadKind, seriesValueCount, 4};
    if (seriesMotionSet) return {15, seriesMotionType, seriesValueCount, motionValueLimit()};
    // One ratio a frequency: the damping table keeps nothing more.
    if (seriesOfDamping) return {16, seriesMotionType, 1, 1};
    if (seriesFieldSet) return {fieldSeriesFileCode(), seriesFieldSet->kind, seriesValueCount, 4};
    // The rainfall table ends up here, and code 0 makes both Export and Import return without
    // doing anything.
    return {0, 0, 0, 0};
}

// readSeriesRows asks this just for a kind other than the table's own. The accepted range is the
// list in loadFormatText, and a refusal shows its own notice.
bool loadKindTaken(int16_t kind) {
    if (kind >= 0 && kind <= 17) return true;
    showNoticeFormat("The dynamic load type (%d) is invalid.", kind);
    return false;
}

bool motionKindTaken(int16_t kind) {
    if (kind >= motionDisplacement && kind <= motionAcceleration) return true;
    showNoticeFormat("The dynamic motion type (%d) is invalid.", kind);
    return false;
}

// Used for the damping table, whose rows do not depend on the kind in the header.
bool anyKindTaken(int16_t) { return true; }

// Run again after an import, since the kind may have changed. It looks at the opener's pointer or
// flag, so that has to be set first; for the rainfall table no branch applies and the titles stay.
void setSeriesTitlesOfOpener() {
    if (seriesSet) setLoadSeriesColumnTitles(seriesSet->locationMode == 1);
    else if (seriesMotionSet) setMotionSeriesColumnTitles();
    else if (seriesOfDamping) {
        for (const char*& title : seriesColumnTitles) title = " ";
        seriesColumnTitles[0] = "Damp. Ratio";
    } else if (seriesFieldSet) setFieldSeriesColumnTitles(seriesFieldSet, seriesColumnTitles);
}

std::string lowerKindName(int16_t kind) {
    const char* names[6];
    int16_t count = fieldKindNames(fieldWindowMode, names);
    // Kinds count from 1 and the names from 0. A kind outside the names is shown as its number.
    std::string name = kind >= 1 && kind <= count ? names[kind - 1] : std::to_string(kind);
    // The cast matters: tolower is undefined for negative character values other than EOF.
    for (char& ch : name) ch = (char)std::tolower((unsigned char)ch);
    return name;
}

}  // namespace

// Decides whether a file of another kind may fill the current field table. Agreement does not
// change the set's kind: importSeriesFile takes the rows and keeps the kind. A refusal names the
// set's kind first, then the file's.
bool checkFieldKindCompatible(int16_t kind) {
    // The set being edited goes first; outside the series dialog the current set is compared.
    const FieldConditionSet* set = seriesFieldSet ? seriesFieldSet : currentFieldSet;
    if (!set) return false;
    const int16_t c = set->kind;
    const bool heat = analysisSettings.analysisFamily == analysisHeat;
    auto within = [](int16_t k, int16_t low, int16_t high) { return k >= low && k <= high; };
    bool compatible = kind == c;
    // In heat analysis kinds 4 to 6 may stand in for one another: a set of kind 4 takes a file of
    // kind 5 or 6, but not 3.
    if (heat) compatible = compatible || (within(c, 4, 6) && within(kind, 4, 6));
    else
        compatible = compatible || (isSeepageFluxKind(c) && isSeepageFluxKind(kind)) ||
                     (isSeepageSourceKind(c) && isSeepageSourceKind(kind)) || (within(c, 1, 2) && within(kind, 1, 2));
    if (!compatible)
        showNoticeFormat(heat ? "Incompatible heat data type! %s is redefined as %s"
                              : "Incompatible seepage data type! %s is redefined as %s",
                         lowerKindName(c).c_str(), lowerKindName(kind).c_str());
    return compatible;
}

// Reads the whole file before the table changes: a bad header, a row that does not read
// as m + 1 finite numbers, or a file cut short leaves the table as it was.
bool readSeriesRows(FILE* file, int16_t tableKind, bool (*kindTaken)(int16_t), int16_t itemLimit,
                    std::vector<double>* rows, int16_t* count, int16_t* kindRead, int16_t* itemsRead) {
    // Reading starts at the kind, so the type code that formatSeriesText writes on the first line
    // must already have been consumed. The function closes the file on every path; the caller must
    // not touch it afterwards.
    short kind = 0, n = 0, m = 0;
    bool header = fscanf(file, "%hd %hd %hd", &kind, &n, &m) == 3;
    auto refuse = [file](const char* format, int value) {
        fclose(file);
        showNoticeFormat(format, value);
        return false;
    };
    if (!header) return refuse("The number of time steps (%d) is out of range.", 0);
    // The table's own kind passes without a question. Otherwise kindTaken decides and tells the
    // user why it refuses, so no second notice follows here.
    if (kind != tableKind && !kindTaken(kind)) {
        fclose(file);
        return false;
    }
    // The limit is checked before the vector is sized from n.
    if (n < 1 || n > seriesRowLimit) return refuse("The number of time steps (%d) is out of range.", n);
    // More items than the table keeps would be lost at O.K.: refused like a count out of range.
    if (m < 1 || m > 6 || m > itemLimit) return refuse("The number of data items (%d) is out of range.", m);
    // Row r starts at index 7 * r, like the buffer's rows: the first value of the third row is at
    // 2 * 7 + 1 = 15. Columns past m stay 0.
    std::vector<double> read((size_t)n * 7, 0.0);
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c <= m; ++c) {
            double value = 0.0;
            // The finite check is needed because %lf also reads "inf" and "nan".
            if (fscanf(file, "%lf", &value) != 1 || !std::isfinite(value))
                return refuse("The data of time step %d cannot be read.", r + 1);
            read[(size_t)r * 7 + c] = value;
        }
    fclose(file);
    // The results are handed over once the whole file has been read, so a refused file leaves the
    // caller's variables alone.
    rows->swap(read);
    *count = n;
    // The kind and the item count may be left out with null; rows and count must be given.
    if (kindRead) *kindRead = kind;
    if (itemsRead) *itemsRead = m;
    return true;
}

// Builds the text readSeriesRows takes back. Code 14, kind 11, two rows and one item give "14",
// then "11 2 1", then two lines of a time and a value. Values beyond the item count, which no
// column shows, are not written.
std::string formatSeriesText(int16_t code, int16_t kind, int16_t items) {
    char line[64];
    std::string text = std::to_string(code) + "\n";
    snprintf(line, sizeof line, "%d %d %d\n", kind, seriesEditState.rowCount, items);
    text += line;
    for (int32_t r = 0; r < seriesEditState.rowCount; ++r) {
        // Column 0 is the time, so a line carries items + 1 numbers.
        for (int32_t c = 0; c <= items; ++c) {
            // Seventeen digits read back to the same double: a record survives its round trip.
            snprintf(line, sizeof line, "%.17g ", seriesRows[r][c]);
            text += line;
        }
        text += "\n";
    }
    return text;
}

// Writes the buffer and not the set, so edits not yet confirmed with O.K. are included.
void exportSeriesFile() {
    const SeriesFileContext context = seriesFileContext();
    if (context.code == 0) return;
    const char *filter, *extension;
    getDataFileFilter(context.code, &filter, &extension);
    std::string path = chooseFilePath(true, seriesDialog, filter, extension, "untitled.txt", 0);
    // Without a path nothing is written and the dialog goes on.
    if (path.empty()) return;
    if (!writeTextFileSafely(path.c_str(), formatSeriesText(context.code, context.kind, context.items)))
        showNotice("File creation error!");
}

// Replaces the table with a file's rows. The file is read and checked and the buffer enlarged
// before any state changes, so a refusal at either step leaves the open table intact.
void importSeriesFile() {
    const SeriesFileContext context = seriesFileContext();
    if (context.code == 0) return;
    FILE* file = openCompanionDataFile(context.code);
    if (!file) return;
    // The same choice of opener as in seriesFileContext; the rainfall table has already returned
    // because of its code 0.
    bool (*kindTaken)(int16_t) = seriesSet ? loadKindTaken
                                 : seriesMotionSet ? motionKindTaken
                                 : seriesFieldSet ? checkFieldKindCompatible
                                                  : anyKindTaken;
    std::vector<double> read;
    int16_t n = 0, kind = 0, m = 0;
    if (!readSeriesRows(file, context.kind, kindTaken, context.itemLimit, &read, &n, &kind, &m)) return;
    // Has to precede the copy below: the file may have more rows than the buffer holds.
    if (!ensureDynamicLoadStepCapacity(n)) return;
    // Another kind of load or motion brings its own columns; the same kind keeps the table's.
    if (kind != context.kind && (seriesSet || seriesMotionSet)) {
        if (seriesSet) seriesLoadKind = kind;
        else seriesMotionType = kind;
        // The item count of the file becomes the number of value columns; it has passed the
        // opener's limit, so the set can store it.
        seriesValueCount = m;
        seriesEditState.columnCount = (int16_t)(m + 1);
    }
    // The full seven columns are copied, so values left from the old table do not survive in
    // hidden columns. A file with one item read into a two-value table of the same kind shows 0 in
    // the second column.
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < 7; ++c) seriesRows[r][c] = read[(size_t)r * 7 + c];
    seriesEditState.rowCount = n;
    // The current row stays if it still exists, otherwise the last one is taken: row index 9
    // becomes 3 when the file has four rows.
    if (seriesEditState.currentRow >= n || seriesEditState.currentRow < 0) seriesEditState.currentRow = (int16_t)(n - 1);
    setSeriesTitlesOfOpener();
    // The whole setup runs again rather than a refill, because the number of columns and their
    // titles may have changed.
    initSeriesDialog();
}

// The help is owned by the program frame, not by the table, so the table is hidden while it runs
// and comes back when it closes.
void showSeriesFormatHelp() {
    if (seriesDialog) showWindow(seriesDialog, showHide);
    runModalDialog(seriesFormatDialog, programFrameWindow(), nullptr);
    if (seriesDialog) showWindow(seriesDialog, showNormal);
}

namespace {

intptr_t formatDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        setItemHeadlineFont(dialog, itemHeadline);
        // The "?" button exists in the load and motion tables, so a null load set means the motion
        // text.
        setDialogItemText(dialog, 3, seriesSet ? loadFormatText : motionFormatText);
        return 1;
    }
    if (message == msgCommand && (word & 0xffff) == itemOk) endDialog(dialog, 1);
    return message == msgCommand;
}

// Shared by the four tables' templates. It turns list events into changes of the buffer and leaves
// commands to handleSeriesCommand, whose result decides whether the dialog ends.
intptr_t seriesDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgInitDialog) {
        // Must come first: initSeriesDialog does nothing while seriesDialog is null.
        seriesDialog = dialog;
        initSeriesDialog();
        return 1;
    }
    if (message == msgNotify && lng) {
        auto* header = (NotifyHeader*)lng;
        if (header->item != seriesList) return 0;
        if (header->code == notifyListViewClick) {
            int32_t row = getListViewCurrentRow(header->from);
            // A row outside the table leaves the current one as it is, and its fields are shown
            // again.
            if (row >= 0 && row < seriesEditState.rowCount) seriesEditState.currentRow = (int16_t)row;
            showCurrentSeriesRow();
        }
        if (header->code == notifyListViewEndEdit) {
            // A cell typed in place goes into the buffer like the row's field.
            auto* edit = (ListViewEditNotify*)lng;
            if (edit->row >= 0 && edit->row < seriesEditState.rowCount) {
                // storeField writes to the current row, so the edited row has to be made current
                // first.
                seriesEditState.currentRow = (int16_t)edit->row;
                storeField(edit->column - 1, edit->text);
                // The row is redrawn from the buffer whether or not the text was accepted, so
                // refused text gives way to the stored number.
                writeRowCells(edit->row);
                showCurrentSeriesRow();
            }
        }
        return 1;
    }
    // Commands that arrive during suppression count as handled but have no effect; without this,
    // changes made by code could be stored as typed input.
    if (message != msgCommand || messageSuppressionFlag) return message == msgCommand;
    // The low 16 bits name the control, the high 16 bits the notification.
    int16_t result = handleSeriesCommand((int16_t)(word & 0xffff), (uint16_t)(word >> 16));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

}  // namespace

// Makes room for the given number of rows, or shows a notice and returns false above the limit.
// The buffer grows and is not shrunk, and the rows already in it are kept.
bool ensureDynamicLoadStepCapacity(int32_t rows) {
    if (rows > seriesRowLimit) {
        showNoticeFormat("The number of dynamic load steps cannot exceed %d.", seriesRowLimit);
        return false;
    }
    // Two spare rows are kept beyond the request: adding to a table of three rows asks for 4 and
    // needs a capacity of 6.
    if (rows + 2 <= seriesRowCapacity) return true;
    int32_t capacity = seriesRowCapacity;
    while (capacity < rows + 2) capacity += seriesRowStep;
    seriesRows = static_cast<double(*)[7]>(reallocateBlock(seriesRows, capacity, (int32_t)sizeof(double[7])));
    // Just the newly gained rows are cleared, starting at the old capacity; on the first call that
    // is row 0.
    std::memset(seriesRows[seriesRowCapacity], 0, (size_t)(capacity - seriesRowCapacity) * sizeof(double[7]));
    seriesRowCapacity = capacity;
    return true;
}

// Brings the dialog in line with the state: headline, columns, visible fields and rows. It runs at
// opening and again after an import, so the fields are both shown and hidden here.
void initSeriesDialog() {
    if (!seriesDialog) return;
    setItemHeadlineFont(seriesDialog, itemHeadline);
    // The rainfall table borrows the field series template, so the window title and headline are
    // replaced.
    if (seriesOfRainfall) {
        setWindowTitle(seriesDialog, "Rainfall Intensity Data");
        setDialogItemText(seriesDialog, itemHeadline, "Rainfall Intensity Data");
    }
    if (seriesFieldSet && !isDistributorVariant()) {
        int16_t family = analysisSettings.analysisFamily;
        if (family == analysisHeat) setDialogItemText(seriesDialog, itemHeadline, "Heat Boundary Time Series");
        else if (family == analysisSeepage) setDialogItemText(seriesDialog, itemHeadline, "Seepage Boundary Time Series");
    }
    WindowRef table = list();
    {
        Quiet quiet;
        clearListView(table);
        addListViewColumn(table, seriesOfDamping ? "Point" : seriesOfRainfall ? "No." : "Step", 40);
        addListViewColumn(table, seriesOfDamping ? "Frequency" : "Time", 60);
        // List columns 0 and 1 are the number and the time, so value titles start at c - 2: with
        // columnCount 3 the titles 0 and 1 are added.
        for (int32_t c = 2; c <= seriesEditState.columnCount; ++c) addListViewColumn(table, seriesColumnTitles[c - 2], 60);
    }
    // Field n shows value n. Fields 0 and 1, the time and the first value, are not part of this
    // loop.
    for (int16_t n = 2; n <= 6; ++n) {
        int16_t item = (int16_t)(seriesFirstField + n);
        if (n <= seriesValueCount) showDialogItem(seriesDialog, item);
        else hideDialogItem(seriesDialog, item);
    }
    // The scale factor item exists in the load table alone.
    if (seriesSet) setDialogItemReal(seriesDialog, seriesScaleFactor, seriesSet->timeSeriesScale);
    refillListFrom(0);
    showCurrentSeriesRow();
}

// Copies the current row into the edit fields. Call it after any change of currentRow or of that
// row's values, or the fields show old numbers.
void showCurrentSeriesRow() {
    if (!seriesDialog) return;
    int16_t row = seriesEditState.currentRow;
    // Field and buffer column share one index: with columnCount 3 the fields run from
    // seriesFirstField to seriesFirstField + 2.
    int16_t last = (int16_t)(seriesFirstField + seriesEditState.columnCount - 1);
    // An emptied table has currentRow -1. Its fields are hidden so that nothing can be typed
    // without a row to take it; the next Add shows them again.
    if (row < 0 || row >= seriesEditState.rowCount) {
        for (int16_t item = seriesFirstField; item <= last; ++item) hideDialogItem(seriesDialog, item);
        hideDialogItem(seriesDialog, seriesRowLabel);
        return;
    }
    for (int16_t item = seriesFirstField; item <= last; ++item) {
        showDialogItem(seriesDialog, item);
        setDialogItemReal(seriesDialog, item, seriesRows[row][item - seriesFirstField]);
    }
    setDialogItemInt(seriesDialog, seriesRowLabel, row + 1);
    showDialogItem(seriesDialog, seriesRowLabel);
}

void insertSeriesRow() {
    SeriesEditState& s = seriesEditState;
    // Comes before any row is touched, because the buffer may move. At the row limit the table
    // stays unchanged.
    if (!ensureDynamicLoadStepCapacity(s.rowCount + 1)) return;
    // The new row follows the current one as its copy; an empty table starts at zero.
    int32_t at = s.currentRow < 0 ? s.rowCount : s.currentRow + 1;
    // Moves from the end downwards so that no row is overwritten before it is copied. With four
    // rows and row 1 current, at is 2: row 3 goes to 4, row 2 to 3, then row 1 is copied into row
    // 2.
    for (int32_t r = s.rowCount; r > at; --r) std::memcpy(seriesRows[r], seriesRows[r - 1], sizeof seriesRows[r]);
    // The copy keeps the time of the row before it, so the order test at O.K. still passes until
    // the user changes it.
    if (at > 0) std::memcpy(seriesRows[at], seriesRows[at - 1], sizeof seriesRows[at]);
    else std::memset(seriesRows[at], 0, sizeof seriesRows[at]);
    s.currentRow = (int16_t)at;
    ++s.rowCount;
    // The count is already raised, so one list row is appended; the rows from the new one on are
    // rewritten because their contents moved down.
    refillListFrom(at);
    showCurrentSeriesRow();
}

void deleteSeriesRow() {
    SeriesEditState& s = seriesEditState;
    if (s.rowCount == 0 || s.currentRow < 0 || s.currentRow >= s.rowCount) return;
    // Closes the gap from the front, each row taking the one after it.
    for (int32_t r = s.currentRow; r + 1 < s.rowCount; ++r) std::memcpy(seriesRows[r], seriesRows[r + 1], sizeof seriesRows[r]);
    --s.rowCount;
    // Deleting the last row moves to the one before it; deleting the only row leaves -1.
    if (s.currentRow >= s.rowCount) s.currentRow = (int16_t)(s.rowCount - 1);
    // A plain refill would leave the surplus row in the list.
    rebuildList();
    showCurrentSeriesRow();
}

// Leaves one row of zeros that keeps the first row's time, so the series still starts where it
// did.
void clearSeriesRows() {
    SeriesEditState& s = seriesEditState;
    // The first row is written below even if the table was empty, so it must exist.
    ensureDynamicLoadStepCapacity(1);
    // Read before the row is zeroed.
    double time = s.rowCount > 0 ? seriesRows[0][0] : 0.0;
    std::memset(seriesRows[0], 0, sizeof seriesRows[0]);
    seriesRows[0][0] = time;
    s.rowCount = 1;
    s.currentRow = 0;
    rebuildList();
    showCurrentSeriesRow();
}

// Passing null brings the button's notice back.
void setSeriesSpectrumRoutine(SeriesSpectrumRoutine routine) { seriesHooks.spectrum = routine; }

// Returns 0 to keep the dialog open, 1 for O.K. and -1 for Cancel; the editors copy the buffer
// back for a positive result. The checks on O.K. stand here, so a table that fails them stays open
// with its edits.
int16_t handleSeriesCommand(int16_t control, uint16_t notification) {
    switch (control) {
    case itemOk:
        // Equal neighbours pass: a jump in the load at one time.
        if (seriesEditState.rowCount > 1 && !rowsInOrder()) {
            showNotice("Improperly ordered data.");
            return 0;
        }
        // Ratios are fractions, both ends included: 0.05 passes, 5 does not.
        if (seriesOfDamping)
            for (int32_t r = 0; r < seriesEditState.rowCount; ++r)
                if (seriesRows[r][1] < 0.0 || seriesRows[r][1] > 1.0) {
                    showNotice("Invalid modal damping coefficient(s).");
                    return 0;
                }
        return 1;
    case itemCancel: return -1;
    case seriesAdd: insertSeriesRow(); return 0;
    case seriesDelete: deleteSeriesRow(); return 0;
    case seriesClearAll: clearSeriesRows(); return 0;
    case seriesExport: exportSeriesFile(); return 0;
    case seriesImport: importSeriesFile(); return 0;
    case seriesResponseSpectrum:
        if (!seriesHooks.spectrum) reportLater("The response spectrum");
        else seriesHooks.spectrum(seriesRows, seriesEditState.rowCount);
        return 0;
    case seriesShowGraph: showTimeHistoryViewer(); return 0;
    case seriesFormatHelp: showSeriesFormatHelp(); return 0;
    case seriesScaleFactor: {
        double value = 0.0;
        // Unlike the rows, this goes straight to the set, so Cancel does not bring the old scale
        // back. Text that does not read leaves the scale alone.
        if (notification == notifyEditChange && seriesSet && getDialogItemReal(seriesDialog, control, &value))
            seriesSet->timeSeriesScale = value;
        return 0;
    }
    default: break;
    }
    // Controls not named above may be edit fields; their distance from the first field is the
    // buffer column, and the range test below sorts out the rest.
    int32_t column = control - seriesFirstField;
    if (notification == notifyEditChange && column >= 0 && column < seriesEditState.columnCount) {
        char text[64] = {};
        getItemWindowText(getDialogItem(seriesDialog, control), text, sizeof text);
        // Just the matching list cell is redrawn, and the field being typed in is left alone. The
        // cell shows six decimals for now, while the buffer keeps the full value; a later redraw
        // of the row uses %g.
        if (storeField(column, text)) writeCell(seriesEditState.currentRow, column + 1, "%f");
    }
    return 0;
}

// Works from seriesLoadKind and not from the set, so that must be set first; after an import it
// names the file's kind. With relative true, distances are titled as fractions of the length L.
void setLoadSeriesColumnTitles(bool relative) {
    // Cleared first because most kinds title fewer than six columns.
    for (const char*& title : seriesColumnTitles) title = " ";
    auto set = [](std::initializer_list<const char*> titles) {
        int k = 0;
        for (const char* t : titles) seriesColumnTitles[k++] = t;
    };
    // Title k stands over buffer column 1 + k, which holds the set's value valueOrder[k]; the
    // order of titles has to match that of the window's fields.
    switch (seriesLoadKind) {
    case loadNodalForce: case loadSelfStraining: set({"P"}); break;
    case loadPointForce: set({"P", relative ? "d/L" : "d"}); break;
    case loadUniform: case loadCentrifugal: set({"w"}); break;
    case loadLinear: set({"w1", "w2"}); break;
    case loadParabolic: set({"w1", "w2", "w3"}); break;
    case loadBilinear: set({"w1", "w2", "w3", "w4"}); break;
    case loadUniformPart: set({"w", relative ? "x1/L" : "x1", relative ? "x2/L" : "x2"}); break;
    case loadLinearPart: set({"w1", "w2", relative ? "x1/L" : "x1", relative ? "x2/L" : "x2"}); break;
    case loadNodalMoment: case loadUniformMoment: set({"M"}); break;
    case loadPointMoment: set({"M", relative ? "d/L" : "d"}); break;
    case loadBodyForce: set({"a"}); break;
    case loadHydrostaticX: case loadHydrostaticY: case loadHydrostaticZ: set({"P1", "P2", "h1", "h2"}); break;
    case loadThermal: set({"Tav", "Tgr"}); break;
    default: break;
    }
}

// Runs the load table on a copy of the set's steps. seriesValueCount must hold the number of value
// fields of the load on entry. Only on O.K. are kind, steps and current step written back; the
// scale factor is the exception.
bool editLoadSeries(LoadSet* set) {
    if (!set) return false;
    // The step table is needed below and stays with the set even if the dialog is cancelled.
    if (!set->stepTable) allocateStepTable(set);
    LoadStepTable* table = set->stepTable;
    int16_t valueCountAtEntry = seriesValueCount;
    // A step stores four values, so the count is brought into 1 to 4 before it indexes valueOrder.
    if (seriesValueCount < 1) seriesValueCount = 1;
    if (seriesValueCount > 4) seriesValueCount = 4;
    // The columns follow the window's fields; the values no field shows ride behind them.
    bool used[4] = {};
    // Fields that show values 0 and 2 start the order as 0, 2. The indexes must be distinct and
    // within 0 to 3, or a value would be lost.
    for (int16_t k = 0; k < seriesValueCount; ++k) used[valueOrder[k] = valueIndexOfLoadField(set->loadKind, k)] = true;
    // Appends the unused indexes in rising order: 0, 2 becomes 0, 2, 1, 3. All four values thus
    // pass through the buffer and none is dropped at O.K.
    for (int16_t k = seriesValueCount, v = 0; k < 4; ++k) {
        while (used[v]) ++v;
        used[v] = true;
        valueOrder[k] = v;
    }
    seriesEditState.columnCount = (int16_t)(seriesValueCount + 1);
    seriesEditState.rowCount = table->stepCount;
    if (!ensureDynamicLoadStepCapacity(seriesEditState.rowCount)) return false;
    // Reorders each step's values into the column order. The row is cleared first because the
    // buffer still holds the table edited before.
    for (int16_t r = 0; r < table->stepCount; ++r) {
        std::memset(seriesRows[r], 0, sizeof seriesRows[r]);
        seriesRows[r][0] = table->times[r];
        for (int k = 0; k < 4; ++k) seriesRows[r][1 + k] = table->rows[r][valueOrder[k]];
    }
    // A stored step outside the table opens on the first row.
    seriesEditState.currentRow = table->currentStep >= 0 && table->currentStep < table->stepCount ? table->currentStep : 0;
    seriesLoadKind = set->loadKind;
    setLoadSeriesColumnTitles(set->locationMode == 1);

    seriesSet = set;
    intptr_t result = runModalDialog(loadTimeSeriesDialog, programFrameWindow(), nullptr);
    seriesSet = nullptr;
    seriesDialog = nullptr;
    // The buffer is simply abandoned, but the value count is shared and has to be put back, since
    // an import may have changed it.
    if (result != 1) {
        seriesValueCount = valueCountAtEntry;
        return false;
    }

    // A transient set keeps a step: an emptied table stores one zero step at time 0.
    if (seriesEditState.rowCount == 0) {
        ensureDynamicLoadStepCapacity(1);
        std::memset(seriesRows[0], 0, sizeof seriesRows[0]);
        seriesEditState.rowCount = 1;
        seriesEditState.currentRow = 0;
    }
    // An imported file of another kind makes the set that kind.
    if (set->loadKind != seriesLoadKind) set->loadKind = seriesLoadKind;
    int16_t count = seriesEditState.rowCount;
    // times and rows run in parallel and must both have stepCount entries, so the three change
    // together.
    if (count != table->stepCount) {
        table->times = reallocateArray(table->times, count);
        table->rows = static_cast<double(*)[4]>(reallocateBlock(table->rows, count, (int32_t)sizeof(double[4])));
        table->stepCount = count;
    }
    for (int16_t r = 0; r < count; ++r) {
        table->times[r] = seriesRows[r][0];
        // The inverse of the filling loop: with the order 0, 2, 1, 3 buffer column 2 goes back to
        // value 2.
        for (int k = 0; k < 4; ++k) table->rows[r][valueOrder[k]] = seriesRows[r][1 + k];
    }
    int16_t current = seriesEditState.currentRow;
    table->currentStep = current >= 0 && current < count ? current : 0;
    // Called once the arrays and currentStep have their final contents.
    loadCurrentStepValues(set);
    return true;
}

// The result serves as the number of value columns of the field table. The variants are asked in
// turn and the first that applies decides; a heat convection set outside them has two columns,
// coefficient and temperature.
int16_t getFieldSeriesColumnCode(const FieldConditionSet* set) {
    if (!set) return 1;
    if (isDistributorVariant()) return set->kind == distributorSeepageFace ? 0 : 1;
    if (isPreAndPostProcessingVariant()) return 1;
    if (isGeotechnicalVariant()) return set->kind == seepageConfinedHead ? 4 : 1;
    return analysisSettings.analysisFamily == analysisHeat && set->kind == heatConvection ? 2 : 1;
}

void setFieldSeriesColumnTitles(const FieldConditionSet* set, const char* titles[6]) {
    titles[1] = "";
    for (int k = 2; k < 6; ++k) titles[k] = " ";
    if (!set) return;
    const bool heat = analysisSettings.analysisFamily == analysisHeat;
    const int16_t kind = set->kind;
    if (isPreAndPostProcessingVariant()) {
        // Indexed by the kind itself, 1 to 6, so entry 0 is a filler. A null entry gives no title.
        static const char* const byKind[7] = {nullptr, "H", "H", "q", "H", "Q", nullptr};
        if (kind >= 1 && kind <= 6 && byKind[kind]) titles[0] = byKind[kind];
    } else if (isDistributorVariant()) {
        static const char* const byKind[7] = {nullptr, "H", nullptr, "q", "H", "H", "H"};
        if (kind >= 1 && kind <= 6 && byKind[kind]) titles[0] = byKind[kind];
    } else if (isStandardVariant() || isGeotechnicalVariant()) {
        switch (kind) {
        case 1: titles[0] = heat ? "T" : "H"; break;
        case 2:
            titles[0] = heat ? "h" : "H";
            // Heat convection is the kind with a second title, matching the two columns from
            // getFieldSeriesColumnCode.
            if (heat) titles[1] = "T";
            break;
        case 3: titles[0] = "q"; break;
        case 4: titles[0] = "Q"; break;
        case 5: titles[0] = heat ? "Q" : "q"; break;
        case 6: titles[0] = "Q"; break;
        default: break;
        }
    }
}

// Edits a field condition's time series. On O.K. the set gets the series, *row the current row,
// and the set's own values follow that row; on Cancel neither the set nor *row changes.
bool editFieldConditionSeries(FieldConditionSet* set, int16_t* row) {
    if (!set) return false;
    int16_t valueCountAtEntry = seriesValueCount;
    seriesValueCount = getFieldSeriesColumnCode(set);
    seriesEditState.columnCount = (int16_t)(seriesValueCount + 1);
    const FieldConditionSeries* series = set->series;
    // A set without a series opens with one row at time 0 holding its constant values; O.K. then
    // turns these into a series of one point.
    int16_t rows = series && series->pointCount > 0 ? series->pointCount : 1;
    seriesEditState.rowCount = rows;
    if (!ensureDynamicLoadStepCapacity(rows)) {
        seriesValueCount = valueCountAtEntry;
        return false;
    }
    for (int16_t r = 0; r < rows; ++r) {
        std::memset(seriesRows[r], 0, sizeof seriesRows[r]);
        seriesRows[r][0] = series && series->pointCount > 0 ? series->times[r] : 0.0;
        for (int c = 0; c < 4; ++c)
            seriesRows[r][1 + c] = series && series->pointCount > 0 ? series->values[r][c] : set->values[c];
    }
    seriesEditState.currentRow = 0;
    setFieldSeriesColumnTitles(set, seriesColumnTitles);
    seriesFieldSet = set;
    intptr_t result = runModalDialog(fieldTimeSeriesDialog, programFrameWindow(), nullptr);
    seriesFieldSet = nullptr;
    seriesDialog = nullptr;
    // Can be restored before the result is looked at, because the copying below always moves four
    // values, whatever the number of columns.
    seriesValueCount = valueCountAtEntry;
    if (result != 1) return false;
    // A set keeps a row: an emptied table stores one row of zeros at time 0.
    if (seriesEditState.rowCount == 0) {
        ensureDynamicLoadStepCapacity(1);
        std::memset(seriesRows[0], 0, sizeof seriesRows[0]);
        seriesEditState.rowCount = 1;
        seriesEditState.currentRow = 0;
    }
    int16_t n = seriesEditState.rowCount;
    double* times = allocateArray<double>(n);
    // Zeros that serve to create the series with n points; the loop further down fills in the four
    // values of each row.
    double(*values)[2] = static_cast<double(*)[2]>(allocateZeroedBlock(n, (int32_t)sizeof(double[2])));
    for (int16_t r = 0; r < n; ++r) times[r] = seriesRows[r][0];
    setFieldConditionSeries(set, n, times, values);
    freeBlock(times);
    freeBlock(values);
    // Every row keeps its four values, also those no column shows.
    for (int16_t r = 0; r < n; ++r)
        for (int c = 0; c < 4; ++c) set->series->values[r][c] = seriesRows[r][1 + c];
    int16_t current = seriesEditState.currentRow;
    *row = current >= 0 && current < n ? current : 0;
    set->values[0] = set->series->values[*row][0];
    set->values[1] = set->series->values[*row][1];
    return true;
}

// Titles join a letter for the motion and a direction: a velocity in a plane frame gives Vx, Vy
// and Vrz. Run it after seriesMotionType has been set.
void setMotionSeriesColumnTitles() {
    for (const char*& title : seriesColumnTitles) title = " ";
    // The directions of a node by the analysis kind, written after the motion's letter.
    static const char* const planar[] = {"x", "y"};
    static const char* const plate[] = {"z", "rx", "ry"};
    static const char* const shell[] = {"x", "y", "z", "rx", "ry"};
    static const char* const solid[] = {"x", "y", "z"};
    static const char* const frame[] = {"x", "y", "rz"};
    static const char* const frame3d[] = {"x", "y", "z", "rx", "ry", "rz"};
    const char* const* directions = planar;
    // Analysis kinds not listed below have the two planar directions.
    int count = 2;
    switch (analysisSettings.activeAnalysisKind) {
    case elementPlate: directions = plate, count = 3; break;
    case elementShell: directions = shell, count = 5; break;
    case elementSolid: case elementTruss3d: directions = solid, count = 3; break;
    case elementFrame2d: case elementAxisymmetricShell: directions = frame, count = 3; break;
    case elementFrame3d: directions = frame3d, count = 6; break;
    default: break;
    }
    // Static because seriesColumnTitles keeps pointers into these strings; local ones would be
    // gone before the dialog reads them.
    static std::string titles[6];
    const char letter = seriesMotionType == motionVelocity ? 'V' : seriesMotionType == motionAcceleration ? 'A' : 'D';
    for (int k = 0; k < count; ++k) {
        titles[k] = std::string(1, letter) + directions[k];
        seriesColumnTitles[k] = titles[k].c_str();
    }
}

// Runs the motion table on a copy of the set's steps. The set's times form one array and its
// directions a second, flat one with motionDirectionCount numbers for each step.
bool editMotionSeries(DynamicMotionSet* set) {
    if (!set) return false;
    const int16_t valueCountAtEntry = seriesValueCount, rowAtEntry = seriesEditState.currentRow;
    seriesValueCount = motionValueLimit();
    seriesEditState.columnCount = (int16_t)(seriesValueCount + 1);
    // A count without a time array is treated as an empty table.
    const int32_t steps = set->stepCount > 0 && set->times ? set->stepCount : 0;
    seriesEditState.rowCount = (int16_t)steps;
    if (!ensureDynamicLoadStepCapacity(steps)) {
        seriesValueCount = valueCountAtEntry;
        return false;
    }
    for (int32_t r = 0; r < steps; ++r) {
        std::memset(seriesRows[r], 0, sizeof seriesRows[r]);
        seriesRows[r][0] = set->times[r];
        for (int16_t k = 0; k < seriesValueCount; ++k) seriesRows[r][1 + k] = set->rows[r * motionDirectionCount + k];
    }
    // Falls back on the last step. With no steps this gives -1, so the table opens empty with its
    // fields hidden, and the first Add makes a row of zeros.
    seriesEditState.currentRow = set->currentStep >= 0 && set->currentStep < steps ? set->currentStep : (int16_t)(steps - 1);
    // A type outside the three motions opens as displacement, and the set takes that over at O.K.
    seriesMotionType = set->motionType >= motionDisplacement && set->motionType <= motionAcceleration ? set->motionType
                                                                                                   : (int16_t)motionDisplacement;
    setMotionSeriesColumnTitles();
    seriesMotionSet = set;
    intptr_t result = runModalDialog(motionTimeSeriesDialog, programFrameWindow(), nullptr);
    seriesMotionSet = nullptr;
    seriesDialog = nullptr;
    if (result <= 0) {
        seriesValueCount = valueCountAtEntry;
        // Cancel also puts the current row back, since it is shared with the other tables.
        seriesEditState.currentRow = rowAtEntry;
        return false;
    }
    // The window shows the current step: an emptied table keeps one zero step at time 0.
    if (seriesEditState.rowCount == 0) {
        ensureDynamicLoadStepCapacity(1);
        std::memset(seriesRows[0], 0, sizeof seriesRows[0]);
        seriesEditState.rowCount = 1;
        seriesEditState.currentRow = 0;
    }
    if (set->motionType != seriesMotionType) set->motionType = seriesMotionType;
    const int32_t n = seriesEditState.rowCount;
    // Both arrays change size together with the count; the second needs motionDirectionCount
    // numbers for each step.
    if (n != set->stepCount) {
        set->times = reallocateArray(set->times, n);
        set->rows = reallocateArray(set->rows, n * motionDirectionCount);
        set->stepCount = n;
    }
    for (int32_t r = 0; r < n; ++r) {
        set->times[r] = seriesRows[r][0];
        double* row = set->rows + r * motionDirectionCount;
        // Directions past the value count are stored as 0; with two values a step keeps x and y
        // and loses what stood behind them.
        std::memset(row, 0, sizeof(double) * motionDirectionCount);
        for (int16_t k = 0; k < seriesValueCount && k < 6; ++k) row[k] = seriesRows[r][1 + k];
    }
    const int16_t current = seriesEditState.currentRow;
    set->currentStep = current >= 0 && current < n ? current : 0;
    for (int16_t k = 0; k < seriesValueCount; ++k) set->values[k] = set->rows[set->currentStep * motionDirectionCount + k];
    // Restored last, because the loops above still run over the edited table's count, which an
    // import may have changed.
    seriesValueCount = valueCountAtEntry;
    return true;
}

// Edits a flat array of frequency and ratio pairs: row 3 lies at indexes 6 and 7. The caller's
// pointer and count are replaced on O.K. and untouched otherwise.
bool editModalDampingSeries(double** table, int32_t* rows) {
    const int16_t valueCountAtEntry = seriesValueCount;
    const int32_t count = *table && *rows > 0 ? *rows : 0;
    seriesValueCount = 1;
    seriesEditState.columnCount = 2;
    // An empty table opens with one row to type into.
    seriesEditState.rowCount = (int16_t)(count > 0 ? count : 1);
    if (!ensureDynamicLoadStepCapacity(seriesEditState.rowCount)) {
        seriesValueCount = valueCountAtEntry;
        return false;
    }
    for (int32_t r = 0; r < seriesEditState.rowCount; ++r) {
        std::memset(seriesRows[r], 0, sizeof seriesRows[r]);
        if (r < count) seriesRows[r][0] = (*table)[2 * r], seriesRows[r][1] = (*table)[2 * r + 1];
    }
    seriesEditState.currentRow = 0;
    // Set before the titles are asked for, because setSeriesTitlesOfOpener goes by this flag.
    seriesOfDamping = true;
    setSeriesTitlesOfOpener();
    intptr_t result = runModalDialog(modalDampingSeriesDialog, programFrameWindow(), nullptr);
    seriesOfDamping = false;
    seriesDialog = nullptr;
    seriesValueCount = valueCountAtEntry;
    if (result <= 0) return false;
    if (seriesEditState.rowCount == 0) {
        // Needs no room made: at least one row was secured before the dialog opened.
        std::memset(seriesRows[0], 0, sizeof seriesRows[0]);
        seriesEditState.rowCount = 1;
    }
    const int32_t n = seriesEditState.rowCount;
    // The old array is released after O.K. even when the count is the same, so pointers into it
    // must not be kept across this call.
    freeBlock(*table);
    *table = allocateArray<double>(2 * n);
    for (int32_t r = 0; r < n; ++r) (*table)[2 * r] = seriesRows[r][0], (*table)[2 * r + 1] = seriesRows[r][1];
    *rows = n;
    return true;
}

// Edits time and intensity pairs in the field series dialog. Without a field set there is no file
// code, so this table has no export or import.
bool editRainfallIntensitySeries(double (**pairs)[2], int32_t* count) {
    const int16_t valueCountAtEntry = seriesValueCount;
    const int32_t held = *pairs && *count > 0 ? *count : 0;
    seriesValueCount = 1;
    seriesEditState.columnCount = 2;
    // A curve without pairs opens with one row to type into.
    seriesEditState.rowCount = (int16_t)(held > 0 ? held : 1);
    if (!ensureDynamicLoadStepCapacity(seriesEditState.rowCount)) {
        seriesValueCount = valueCountAtEntry;
        return false;
    }
    for (int32_t r = 0; r < seriesEditState.rowCount; ++r) {
        std::memset(seriesRows[r], 0, sizeof seriesRows[r]);
        if (r < held) seriesRows[r][0] = (*pairs)[r][0], seriesRows[r][1] = (*pairs)[r][1];
    }
    seriesEditState.currentRow = 0;
    // Set here because setSeriesTitlesOfOpener has no case for this table.
    for (const char*& title : seriesColumnTitles) title = " ";
    seriesColumnTitles[0] = "Intensity";
    seriesColumnTitles[1] = "";
    // Raised before the run, so that initSeriesDialog replaces the template's headline and step
    // title.
    seriesOfRainfall = true;
    intptr_t result = runModalDialog(fieldTimeSeriesDialog, programFrameWindow(), nullptr);
    seriesOfRainfall = false;
    seriesDialog = nullptr;
    seriesValueCount = valueCountAtEntry;
    if (result != 1) return false;
    const int32_t n = seriesEditState.rowCount;
    // A changed row count needs a new block and the old one is freed; with the same count the
    // pairs are overwritten where they are and the caller's pointer stays valid.
    if (n > 0 && n != held) {
        double(*grown)[2] = static_cast<double(*)[2]>(allocateZeroedBlock(n, (int32_t)sizeof(double[2])));
        freeBlock(*pairs);
        *pairs = grown;
        *count = n;
    }
    for (int32_t r = 0; r < n && r < *count; ++r) (*pairs)[r][0] = seriesRows[r][0], (*pairs)[r][1] = seriesRows[r][1];
    return true;
}
