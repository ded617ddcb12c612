/*
 * Builds one Excel workbook at a time and turns it into a file only when it has been written
 * whole. createWorkbookAs opens a libxlsxwriter book on a work file and makes its formats,
 * addSheet picks the sheet that the cell writers then fill, and saveWorkbook closes the book and
 * puts the work file in the target's place. The single record behind spreadsheetBook() holds the
 * book, current sheet, formats and failure flag that these calls share. A refused library call
 * only sets that flag, so callers may write on without checks and learn the outcome from
 * saveWorkbook.
 */
#include "results/spreadsheet_book.h"

#include "analysis/drivers/analysis_control.h"
#include "model/analysis_kind.h"
#include "model/model_file_commands.h"
#include "model/model_file_reader.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "platform/work_files.h"
#include "results/step_ranges.h"
#include "results/unit_system.h"

#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

SpreadsheetBookRecord& spreadsheetBook() {
    static SpreadsheetBookRecord book;
    return book;
}

namespace {

constexpr const char* bookFace = "Century Gothic";
constexpr lxw_color_t headingFillColour = 0xFFF5DE, borderGreyColour = 0x7F7F7F;

struct DataFormat {
    const char* listText;
    const char* numberFormat;
};
// A null number format leaves the cell at General. The codes write the exponent with a sign that
// the list texts leave out: the default choice 7 is listed as "0.000E00" and gives "0.000E+00", so
// 1234 shows as 1.234E+03. A choice is a position in this table, so the order of the entries
// carries meaning.
const DataFormat dataFormats[dataFormatCount] = {
    {"0.0", "0.0"},           {"0.00", "0.00"},           {"0.000", "0.000"},         {"0.0000", "0.0000"},
    {"0.00000", "0.00000"},   {"0.0E00", "0.0E+00"},      {"0.00E00", "0.00E+00"},    {"0.000E00", "0.000E+00"},
    {"0.0000E00", "0.0000E+00"}, {"0.00000E00", "0.00000E+00"}, {"Free format", nullptr},
};

// A font of the book's face: libxlsxwriter keeps the font with the format.
struct FontStyle {
    double size;
    bool bold, italic, grey;
};
const FontStyle titleFont{12, true, true, false}, sheetTitleFont{11, true, false, false}, stepLineFont{10, false, false, false},
    textFont{10, false, false, false}, smallFont{8, false, false, true};

void applyFont(lxw_format* f, const FontStyle& style) {
    format_set_font_name(f, bookFace);
    format_set_font_size(f, style.size);
    if (style.bold) format_set_bold(f);
    if (style.italic) format_set_italic(f);
    if (style.grey) format_set_font_color(f, borderGreyColour);
}

// Formats belong to the open workbook and go with it, so a pointer from here must not outlive the
// book. Alignment 0 sets none, which leaves the spreadsheet's default: numbers to the right, text
// to the left.
lxw_format* newFormat(const FontStyle& font, uint8_t align, int indent = 0) {
    lxw_format* f = workbook_add_format(spreadsheetBook().book);
    applyFont(f, font);
    if (align) format_set_align(f, align);
    if (indent) format_set_indent(f, (uint8_t)indent);
    return f;
}

// format_set_align keeps horizontal and vertical alignment apart and tells them by the value, so a
// vertical call after newFormat leaves the horizontal one standing.
void vertical(lxw_format* f, uint8_t align) { format_set_align(f, align); }

void makeFormats() {
    SheetFormats& s = spreadsheetBook().formats;
    s.productTitle = newFormat(titleFont, LXW_ALIGN_LEFT, 2);
    vertical(s.productTitle, LXW_ALIGN_VERTICAL_CENTER);
    s.sheetTitle = newFormat(sheetTitleFont, LXW_ALIGN_LEFT, 2);
    vertical(s.sheetTitle, LXW_ALIGN_VERTICAL_CENTER);
    s.stepLine = newFormat(stepLineFont, LXW_ALIGN_LEFT, 3);
    vertical(s.stepLine, LXW_ALIGN_VERTICAL_CENTER);
    s.text = newFormat(textFont, LXW_ALIGN_LEFT);
    s.smallText = newFormat(smallFont, LXW_ALIGN_LEFT);
    s.textLeft = newFormat(textFont, LXW_ALIGN_LEFT);
    s.smallTextIndent = newFormat(smallFont, LXW_ALIGN_LEFT, 1);
    s.textCentre = newFormat(textFont, LXW_ALIGN_CENTER);
    s.smallTextCentre = newFormat(smallFont, LXW_ALIGN_CENTER);
    s.textCentreTop = newFormat(textFont, LXW_ALIGN_CENTER);
    vertical(s.textCentreTop, LXW_ALIGN_VERTICAL_TOP);
    s.label = newFormat(textFont, LXW_ALIGN_LEFT, 1);
    s.data = newFormat(textFont, LXW_ALIGN_LEFT);
    // Read once as the book is created: a later change of dataFormatChoice reaches only the next
    // workbook.
    const char* chosen = dataFormatNumberFormat(spreadsheetBook().dataFormatChoice);
    if (chosen) format_set_num_format(s.data, chosen);
    s.integer = newFormat(textFont, 0);
    format_set_num_format(s.integer, "0");
    s.oneDecimal = newFormat(textFont, 0);
    format_set_num_format(s.oneDecimal, "0.0");
    s.smallOneDecimal = newFormat(smallFont, 0);
    format_set_num_format(s.smallOneDecimal, "0.0");
    s.twoDecimals = newFormat(textFont, 0);
    format_set_num_format(s.twoDecimals, "0.00");
    s.smallTwoDecimals = newFormat(smallFont, 0);
    format_set_num_format(s.smallTwoDecimals, "0.00");
    s.accounting = newFormat(textFont, LXW_ALIGN_CENTER);
    format_set_num_format_index(s.accounting, 41);
    s.accountingLocked = newFormat(textFont, LXW_ALIGN_CENTER);
    format_set_num_format_index(s.accountingLocked, 41);
    // A hidden format conceals the cell's formula only once its sheet is protected; otherwise this
    // equals accounting.
    format_set_hidden(s.accountingLocked);
    s.smallAccounting = newFormat(smallFont, LXW_ALIGN_CENTER);
    format_set_num_format_index(s.smallAccounting, 41);
    s.keyCol1 = newFormat(textFont, LXW_ALIGN_RIGHT, 1);
    s.keyMerged = newFormat(textFont, LXW_ALIGN_RIGHT, 1);
    vertical(s.keyMerged, LXW_ALIGN_VERTICAL_CENTER);
    s.smallKeyCol1 = newFormat(smallFont, LXW_ALIGN_RIGHT, 1);
    s.keyCol0 = newFormat(textFont, LXW_ALIGN_CENTER);
    vertical(s.keyCol0, LXW_ALIGN_VERTICAL_CENTER);
    s.columnHeading = newFormat(textFont, LXW_ALIGN_CENTER);
    vertical(s.columnHeading, LXW_ALIGN_VERTICAL_CENTER);
    format_set_pattern(s.columnHeading, LXW_PATTERN_SOLID);
    format_set_fg_color(s.columnHeading, headingFillColour);
    format_set_border(s.columnHeading, LXW_BORDER_THIN);
    format_set_border_color(s.columnHeading, borderGreyColour);
}

// Raises the flag and never lowers it; createWorkbookAs does that for a new book. One refused cell
// therefore makes saveWorkbook give up the whole file instead of leaving a gap in it.
void note(lxw_error result) {
    if (result != LXW_NO_ERROR) spreadsheetBook().failed = true;
}

}  // namespace

const char* dataFormatListText(int16_t index) {
    return index >= 0 && index < dataFormatCount ? dataFormats[index].listText : "";
}
const char* dataFormatNumberFormat(int16_t index) {
    return index >= 0 && index < dataFormatCount ? dataFormats[index].numberFormat : nullptr;
}

std::string composeWorkbookFileName() {
    const SpreadsheetBookRecord& b = spreadsheetBook();
    // The first matching case names the book. In a staged export with a file per step, index -1
    // gives "(0).xlsx" for the model data and index 0 gives "(1).xlsx", so the two books of the
    // first stage do not share a name.
    char suffix[32] = "";
    if (b.designWorkbookActive) std::snprintf(suffix, sizeof suffix, "(Design)");
    else if (b.exportStepIndex >= 0) std::snprintf(suffix, sizeof suffix, "(%d)", (int)b.exportStepIndex + 1);
    else if (analysisSettings.staged && !multiStepSelection().singleFileForAllSteps) std::snprintf(suffix, sizeof suffix, "(0)");
    std::strncat(suffix, ".xlsx", sizeof suffix - std::strlen(suffix) - 1);
    char name[300];
    composeModelBasedFileName(suffix, name, sizeof name);
    return name;
}

std::string workbookFolder() {
    if (modelFilePath[0]) {
        std::filesystem::path folder = std::filesystem::path(modelFilePath).parent_path();
        if (!folder.empty()) return folder.string();
    }
    return ".";
}

bool createWorkbook() { return createWorkbookAs(workbookFolder(), composeWorkbookFileName()); }

bool createWorkbookAs(const std::string& folder, const std::string& name) {
    // Closes any book still open, so its work file is not left behind, and clears the current
    // sheet. If creation fails below, the sheet stays null, the cell writers do nothing and
    // saveWorkbook reports the failure.
    discardWorkbook();
    SpreadsheetBookRecord& b = spreadsheetBook();
    b.failed = false;
    b.sheetNames = "\n";
    b.fileName = name;
    b.target = resolveSaveTarget((std::filesystem::path(folder) / name).string().c_str());
    // The library writes the file at the close; it goes to a work file beside the target
    // first, so that a failed save leaves nothing behind and keeps an older file whole.
    FILE* placeholder = createWorkFile(b.target, name.c_str(), &b.workPath, &b.workMark);
    if (!placeholder) {
        b.workPath.clear();
        b.failed = true;
        return false;
    }
    // createWorkFile hands over an open file, but the library takes a path and opens the file
    // itself, so the placeholder is closed first.
    std::fclose(placeholder);
    b.book = workbook_new(b.workPath.c_str());
    if (!b.book) {
        discardWorkFile(b.workPath, b.workMark);
        b.workPath.clear();
        b.failed = true;
        return false;
    }
    makeFormats();
    return true;
}

bool addSheet(const char* name) {
    SpreadsheetBookRecord& b = spreadsheetBook();
    if (!b.book) return false;
    std::string given = name;
    // The line breaks around each name make the search match whole names: with "FLUX NORM" stored,
    // "FLUX" is still free. A second "FMF" becomes "FMF (2)", a third "FMF (3)".
    for (int n = 2; b.sheetNames.find("\n" + given + "\n") != std::string::npos; ++n)
        given = std::string(name) + " (" + std::to_string(n) + ")";
    b.sheet = workbook_add_worksheet(b.book, given.c_str());
    if (!b.sheet) {
        b.failed = true;
        return false;
    }
    b.sheetNames += given + "\n";
    return true;
}

void writeCellText(int32_t row, int16_t column, const char* text, lxw_format* format) {
    if (spreadsheetBook().sheet) note(worksheet_write_string(spreadsheetBook().sheet, (lxw_row_t)row, (lxw_col_t)column, text, format));
}
void writeCellNumber(int32_t row, int16_t column, double value, lxw_format* format) {
    if (!spreadsheetBook().sheet) return;
    // A value that is no number is left blank: a workbook cell holds none.
    lxw_error r = std::isfinite(value) ? worksheet_write_number(spreadsheetBook().sheet, (lxw_row_t)row, (lxw_col_t)column, value, format)
                                       : worksheet_write_blank(spreadsheetBook().sheet, (lxw_row_t)row, (lxw_col_t)column, format);
    note(r);
}
void writeCellFormula(int32_t row, int16_t column, const char* formula, lxw_format* format) {
    if (spreadsheetBook().sheet) note(worksheet_write_formula(spreadsheetBook().sheet, (lxw_row_t)row, (lxw_col_t)column, formula, format));
}

void mergeCells(int32_t firstRow, int32_t lastRow, int16_t firstColumn, int16_t lastColumn, lxw_format* format) {
    // The library refuses to merge one cell, and that refusal would fail the whole save through
    // note, so such a range is skipped and the caller's own write fills the cell.
    if (!spreadsheetBook().sheet || (firstRow == lastRow && firstColumn == lastColumn)) return;
    note(worksheet_merge_range(spreadsheetBook().sheet, (lxw_row_t)firstRow, (lxw_col_t)firstColumn, (lxw_row_t)lastRow,
                               (lxw_col_t)lastColumn, "", format));
}

void writeSheetHeader(const char* title, int16_t keyColumns) {
    SpreadsheetBookRecord& b = spreadsheetBook();
    if (!b.sheet) return;
    const SheetFormats& f = b.formats;
    char step[64] = "";
    if (b.exportStepIndex >= 0)
        std::snprintf(step, sizeof step, isNonlinearLoadCombination() ? "Load combination %d" : "Step %d",
                      (int)b.exportStepIndex + 1);
    const char* lines[3] = {isGreenhouseVariant() ? "Arbolet" : "Quadrivel", title, step};
    lxw_format* formats[3] = {f.productTitle, f.sheetTitle, f.stepLine};
    // Each line is merged over columns 0 to 10 before its text, since the merge blanks the first
    // cell. With no step index the third line is empty and its row stays blank.
    for (int16_t row = 0; row < 3; ++row) {
        mergeCells(row, row, 0, 10, formats[row]);
        if (lines[row][0]) writeCellText(row, 0, lines[row], formats[row]);
        setRowHeight(row, 20);
    }
    // Column formats apply to cells without a format of their own. With two key columns the value
    // columns run from 2 to 15, with one from 1 to 15; a later setColumnWidth replaces these
    // settings for its column.
    note(worksheet_set_column(b.sheet, 0, 0, 10, f.keyCol0));
    if (keyColumns >= 2) note(worksheet_set_column(b.sheet, 1, 1, 10, f.keyCol1));
    const lxw_col_t first = keyColumns >= 2 ? 2 : 1;
    note(worksheet_set_column(b.sheet, first, 15, 12, f.data));
}

void setColumnWidth(int16_t column, double width, lxw_format* format) {
    SpreadsheetBookRecord& b = spreadsheetBook();
    if (b.sheet) note(worksheet_set_column(b.sheet, (lxw_col_t)column, (lxw_col_t)column, width, format));
}

void setRowHeight(int32_t row, double height) {
    SpreadsheetBookRecord& b = spreadsheetBook();
    if (b.sheet) note(worksheet_set_row(b.sheet, (lxw_row_t)row, height, nullptr));
}

lxw_format* addLeftColumnHeadingFormat() {
    if (!spreadsheetBook().book) return nullptr;
    lxw_format* f = newFormat(textFont, LXW_ALIGN_LEFT);
    vertical(f, LXW_ALIGN_VERTICAL_CENTER);
    format_set_pattern(f, LXW_PATTERN_SOLID);
    format_set_fg_color(f, headingFillColour);
    format_set_border(f, LXW_BORDER_THIN);
    format_set_border_color(f, borderGreyColour);
    return f;
}

void writeUnitHeading(int32_t row, int16_t column, const ResultUnit& unit) {
    if (unit.partCount == 0) {
        writeCellText(row, column, " ", spreadsheetBook().formats.columnHeading);
        return;
    }
    char text[128] = "(";
    composeUnitText(unit, text, sizeof text);
    std::strncat(text, ")", sizeof text - std::strlen(text) - 1);
    writeCellText(row, column, text, spreadsheetBook().formats.columnHeading);
}

void discardWorkbook() {
    SpreadsheetBookRecord& b = spreadsheetBook();
    // workbook_close is also how the library frees a book, and it writes the file while doing so;
    // the work file is therefore deleted after the close, not before.
    if (b.book) workbook_close(b.book);
    if (!b.workPath.empty()) discardWorkFile(b.workPath, b.workMark);
    b.book = nullptr;
    b.sheet = nullptr;
    b.workPath.clear();
}

bool saveWorkbook(const char* savedMessage) {
    SpreadsheetBookRecord& b = spreadsheetBook();
    bool saved = false;
    if (b.book && !b.failed) {
        saved = workbook_close(b.book) == LXW_NO_ERROR;
        // The close frees the book whatever its result, so the pointer is cleared at once;
        // otherwise discardWorkbook below would close it again.
        b.book = nullptr;
        saved = saved && replaceWithWorkFile(b.workPath, b.workMark, b.target);
        // Once the work file has become the target there is nothing left to delete. After a
        // failure the path is kept, and discardWorkbook removes the work file.
        if (saved) b.workPath.clear();
    }
    discardWorkbook();
    if (saved) showTimedMessage(savedMessage ? savedMessage : ("The Excel file " + b.fileName + " was saved.").c_str(), 2);
    else showNotice(("The Excel file " + b.fileName + " could not be saved.").c_str());
    return saved;
}
