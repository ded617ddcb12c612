// The workbook writing layer: one workbook at a time with its fonts, colours and cell
// formats, the three-row header of every sheet, unit headings, and the named save that
// reports what became of the file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/work_files.h"

struct ResultUnit;
struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// The cell formats of a workbook, in the order they are made.
struct SheetFormats {
    lxw_format *productTitle, *sheetTitle, *stepLine, *text, *smallText, *textLeft, *smallTextIndent;
    lxw_format *textCentre, *smallTextCentre, *textCentreTop, *label, *data, *integer, *oneDecimal;
    lxw_format *smallOneDecimal, *twoDecimals, *smallTwoDecimals, *accounting, *accountingLocked;
    lxw_format *smallAccounting, *keyCol1, *keyMerged, *smallKeyCol1, *keyCol0, *columnHeading;
};

struct SpreadsheetBookRecord {
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    SheetFormats formats{};
    std::string fileName, target;  // the name the user is told and the file it becomes
    std::string workPath;          // the file being written, renamed over the target on save
    WorkFileMark workMark;
    std::string sheetNames;        // names given so far, each between two '\n'
    int32_t exportStepIndex = -1;  // the step, stage or combination the book holds; -1 none
    uint8_t designWorkbookActive = 0;
    int16_t dataFormatChoice = 7;  // index of the "Data format" list
    bool failed = false;           // a call of the library refused: the save reports it
};
SpreadsheetBookRecord& spreadsheetBook();

constexpr int16_t dataFormatCount = 11;
// The "Data format" list text of an index, and the number format it gives (null for the
// last, "Free format", which keeps the General format).
const char* dataFormatListText(int16_t index);
const char* dataFormatNumberFormat(int16_t index);

// The workbook's file name: the model's name up to its first dot ("untitled" without
// one) with the suffix of what it holds: "(Design)", "(n)" for the step index n - 1, "(0)"
// for a staged model's model data, then ".xlsx".
std::string composeWorkbookFileName();
// The folder workbooks land in: the model file's folder, else the working folder.
std::string workbookFolder();

// Starts a new workbook (one is open at a time) named by composeWorkbookFileName in
// workbookFolder, or as given; false when it cannot be made, and its save then fails.
bool createWorkbook();
bool createWorkbookAs(const std::string& folder, const std::string& name);
// Appends a sheet and makes it the current one; a name already used in the book gets
// " (2)", " (3)" ... so that the book stays readable.
bool addSheet(const char* name);
// Rows 0 to 2 of the current sheet: the product, the title, the step line; the widths
// and default formats of the key columns (1 or 2) and of the value columns after them.
void writeSheetHeader(const char* title, int16_t keyColumns);
// "(" unit ")" under a heading, or " " for a unit without parts.
void writeUnitHeading(int32_t row, int16_t column, const ResultUnit& unit);

void writeCellText(int32_t row, int16_t column, const char* text, lxw_format* format);
void writeCellNumber(int32_t row, int16_t column, double value, lxw_format* format);
void writeCellFormula(int32_t row, int16_t column, const char* formula, lxw_format* format);
// Merges a range of the current sheet; call before writing the range's first cell, which
// the merge leaves blank. A range of one cell is not merged.
// A column's width and default format in the current sheet.
void setColumnWidth(int16_t column, double width, lxw_format* format);
// A row's height in points in the current sheet.
void setRowHeight(int32_t row, double height);
// A further format of the open book: the column heading aligned left.
lxw_format* addLeftColumnHeadingFormat();
void mergeCells(int32_t firstRow, int32_t lastRow, int16_t firstColumn, int16_t lastColumn, lxw_format* format);

// Closes the workbook into its file, whole or not at all, and tells the user which:
// "The Excel file %s was saved." (or the message given) or the failure naming the file.
// True when saved.
bool saveWorkbook(const char* savedMessage = nullptr);
// Drops an open workbook without a file.
void discardWorkbook();
