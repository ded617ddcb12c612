// Spreadsheet reports: the commands of the File and Help menus that write workbooks.
#pragma once

#include <cstdint>

// "Save As Excel File...": the export dialog of the analysis kind, then the workbook.
void showSpreadsheetExportDialog();
// The "Update History" dialog of the Help menu; the argument comes from the menu dispatch.
void showUpdateHistoryDialog(intptr_t argument);
