// The update history: the built-in table, its dialog and its two exports.
#include "results/update_history.h"

#include "graphics/views/project_information.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/font_cache.h"
#include "platform/interface_language.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"
#include "platform/window_system.h"
#include "results/spreadsheet_book.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The item ids are the ones updateHistoryDialogProc switches on, so a new button needs a case
// there as well.
const DialogItemTemplate historyItems[] = {
    {itemHeadline, itemStaticText, "Update History", 6, 4, 300, 12, 0},
    {updateHistoryList, itemListView, "", 6, 20, 488, 200, 0},
    {updateHistoryTextButton, itemPushButton, "Simple Text File", 250, 226, 76, 14, 0},
    {updateHistoryExcelButton, itemPushButton, "Excel File", 332, 226, 76, 14, 0},
    {itemOk, itemDefaultButton, "Close", 414, 226, 76, 14, 0},
};
const DialogTemplate historyTemplates[] = {
    {updateHistoryDialog, "Update History", 500, 246, historyItems, (int32_t)(sizeof historyItems / sizeof historyItems[0]), nullptr},
};
// The count given here has to grow with historyTemplates.
DialogTemplateTable historyTemplateTable(historyTemplates, 1);

const char* const workbookName = "UpdateHistory.xlsx";
const char* const textName = "UpdateHistory.txt";

// The list the open dialog shows.
struct UpdateHistoryDialogState {
    std::vector<UpdateHistoryItem> items;
};
// One list serves the dialog and both exports; it is created on first use.
UpdateHistoryDialogState& dialogState() {
    static UpdateHistoryDialogState state;
    return state;
}

// Loads the list when it is empty, so the exports also work without the dialog having been opened.
// The reference points at the shared list and must not be kept across showUpdateHistory, which
// replaces and clears it.
const std::vector<UpdateHistoryItem>& shownItems() {
    UpdateHistoryDialogState& s = dialogState();
    if (s.items.empty()) s.items = loadUpdateHistoryList();
    return s.items;
}

// The version is the row's own text in column 0 and the other cells follow as 1 and 2, so their
// order must match the columns added in initUpdateHistoryDialog. The item number is not shown in
// the dialog.
void addUpdateHistoryRow(WindowRef list, const UpdateHistoryItem& item) {
    const int32_t row = addListViewRow(list, item.version.c_str());
    setListViewCell(list, row, 1, item.date.c_str());
    setListViewCell(list, row, 2, item.description.c_str());
}

void initUpdateHistoryDialog(WindowRef dialog) {
    setDialogItemText(dialog, itemHeadline, "Update History");
    applyHeadlineFont(dialog);
    applyDialogFont(getDialogItem(dialog, updateHistoryList));
    WindowRef list = getDialogItem(dialog, updateHistoryList);
    clearListView(list);
    addListViewColumn(list, "Version", 50);
    addListViewColumn(list, "Date (Y.M.D.)", 80);
    addListViewColumn(list, "                   Updated Item List", 600);
    for (const UpdateHistoryItem& item : shownItems()) addUpdateHistoryRow(list, item);
}

// Returns 1 for messages it handles and 0 for the rest. While messageSuppressionFlag is set, even
// the initialisation message is passed over.
intptr_t updateHistoryDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        initUpdateHistoryDialog(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    switch (lowWordSigned((intptr_t)word)) {
    // itemCancel has no button in historyItems but closes the dialog in the same way.
    case itemOk: case itemCancel: endDialog(dialog, 1); return 1;
    // The exports leave the dialog open and their results are dropped here; writeUpdateHistoryText
    // shows its own notice on failure.
    case updateHistoryTextButton: writeUpdateHistoryText(); return 1;
    case updateHistoryExcelButton: writeUpdateHistoryWorkbook(); return 1;
    default: return 0;
    }
}

}  // namespace

// Numbers fall by one from the top down to 1. A new entry goes first with the next number, because
// loadUpdateHistoryList takes its count from the first record; appended at the end, it would be
// left out.
const std::vector<UpdateHistoryRecord>& updateHistoryTable() {
    static const std::vector<UpdateHistoryRecord> table = {
        {16, "2026.12.31.", "Save As Excel File writes the embedded bars' axial forces; the update history is saved as a workbook or a text file", 230},
        {15, "2026.12.20.", "Workbooks of the model data and of the results of a step, a stage or a step range", 230},
        {14, "2026.11.28.", "Traveling loads stand on the path's end at every segment count", 229},
        {13, "2026.11. 2.", "Staged consolidation of a linear skeleton, coupled with steady seepage or not", 228},
        {12, "2026.10.15.", "Embedded bars and frames with their diagrams and their forces in the report", 227},
        {11, "2026. 9.30.", "Transient heat and seepage runs with steps growing by a factor", 226},
        {10, "2026. 9. 4.", "Dynamic runs by direct integration and by mode superposition", 225},
        {9, "2026. 8.12.", "Material nonlinear static runs with elasto-plastic skeletons", 224},
        {8, "2026. 7.21.", "Sequentially staged construction of continua", 223},
        {7, "2026. 6.30.", "Principal stress and strain directions drawn and listed", 222},
        {6, "2026. 6. 3.", "Contours of results with their legend and animation", 220},
        {5, "2026. 5.11.", "Trusses and frames with member loads and diagrams", 219},
        {4, "2026. 4.20.", "The text report of the model data and results", 217},
        {3, "2026. 3.30.", "Meshing of regions and curves", 0},
        {2, "2026. 3. 9.", "Points, curves and regions drawn in the view", 0},
        {1, "2026. 2.16.", "First release", 0},
    };
    return table;
}

std::vector<UpdateHistoryItem> loadUpdateHistoryList() {
    const std::vector<UpdateHistoryRecord>& table = updateHistoryTable();
    std::vector<UpdateHistoryItem> items;
    // The smaller of the first number and the table size is used, so a number that is too high
    // cannot read past the end, while one that is too low drops the oldest entries. Here both are
    // 16.
    const size_t count = table.empty() ? 0 : std::min<size_t>((size_t)table.front().number, table.size());
    for (size_t k = 0; k < count; ++k) {
        const UpdateHistoryRecord& r = table[k];
        // The version starts as four blanks, the least width that "%4.2f" gives, and is replaced
        // only when the change came with a model-file format.
        UpdateHistoryItem item{r.number, r.date, r.description, "    "};
        if (r.formatVersion >= 1) {
            char text[16];
            std::snprintf(text, sizeof text, "%4.2f", computeProgramVersion((int16_t)r.formatVersion));
            item.version = text;
        }
        items.push_back(item);
    }
    return items;
}

// The list is loaded afresh before the modal dialog runs and cleared only after it has closed,
// since the dialog's rows and its export buttons read it in between.
void showUpdateHistory() {
    dialogState().items = loadUpdateHistoryList();
    runModalDialog(updateHistoryDialog, programFrameWindow(), updateHistoryDialogProc);
    dialogState().items.clear();
}

// The workbook has to exist before its sheet, formats and cells. Formats in libxlsxwriter belong
// to their workbook, so they are fetched anew here and not kept for the next export.
bool writeUpdateHistoryWorkbook() {
    createWorkbookAs(".", workbookName);
    addSheet("HISTORY");
    const SheetFormats& f = spreadsheetBook().formats;
    writeCellText(0, 0, "Quadrivel Update History", f.productTitle);
    lxw_format* headingLeft = addLeftColumnHeadingFormat();
    setColumnWidth(2, 15, f.textCentre);
    setColumnWidth(3, 200, f.text);
    writeCellText(1, 0, "No.", f.columnHeading);
    writeCellText(1, 1, "Version", f.columnHeading);
    writeCellText(1, 2, "Date (Y.M.D.)", f.columnHeading);
    writeCellText(1, 3, "     Update Contents", headingLeft);
    // Rows count from 0, with the title in row 0 and the headings in row 1. Entry 16 therefore
    // lands in row 2 and entry 1 in row 17.
    int32_t row = 2;
    for (const UpdateHistoryItem& item : shownItems()) {
        writeCellNumber(row, 0, item.number, f.keyCol1);
        writeCellText(row, 1, item.version.c_str(), f.textCentre);
        writeCellText(row, 2, item.date.c_str(), f.textCentre);
        writeCellText(row, 3, item.description.c_str(), f.text);
        ++row;
    }
    // The message is put together before saving and handed to saveWorkbook, whose result becomes
    // the return value.
    const std::string saved = greenhouseKoreanTexts ? std::string("엑셀 파일 ") + workbookName + " 이(가) 저장되었습니다."
                                                    : std::string("The Excel file, ") + workbookName + " was saved.";
    return saveWorkbook(saved.c_str());
}

// The name has no folder, so the file lands in the current working folder, and mode "w" empties an
// earlier file at once. Only a failure brings up a notice; success is told by the return value
// alone.
bool writeUpdateHistoryText() {
    FILE* file = std::fopen(textName, "w");
    if (!file) {
        showNotice((std::string("The file ") + textName + " could not be written.").c_str());
        return false;
    }
    std::fputs("      =========================      \n", file);
    std::fputs("      Quadrivel  Update History      \n", file);
    std::fputs("      =========================      \n\n", file);
    std::fputs("  No.    Version    Date(Y.M.D)      Update Contents\n", file);
    // The dashes start at columns 1, 10 and 20 for number, version and date, and the row formats
    // below put their fields within these. A change to a width there has to be matched here and in
    // the heading.
    std::fprintf(file, "%s   %s   %s  %s\n", std::string(6, '-').c_str(), std::string(7, '-').c_str(),
                 std::string(12, '-').c_str(), std::string(93, '-').c_str());
    for (const UpdateHistoryItem& item : shownItems()) {
        std::fprintf(file, "%6d  ", (int)item.number);
        std::fprintf(file, "  %5s  ", item.version.c_str());
        // The 10 is a minimum width, so the eleven characters of "2026.12.31." are printed in
        // full.
        std::fprintf(file, "  %10s  ", item.date.c_str());
        std::fprintf(file, "  %s\n", item.description.c_str());
    }
    // fclose writes out what is still buffered, so an error such as a full disk may only show up
    // here.
    const bool written = std::fclose(file) == 0;
    if (!written) showNotice((std::string("The file ") + textName + " could not be written.").c_str());
    return written;
}
