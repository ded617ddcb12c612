// Spreadsheet reports.
// LEAST: no workbook is written yet: the commands say so plainly instead of doing nothing.
#include "results/spreadsheet_reports.h"

#include "platform/notices.h"

void showSpreadsheetExportDialog() {
    showNotice("Saving Excel files is not available in this version of the program yet.");
}

void showUpdateHistoryDialog(intptr_t) {
    showNotice("The update history is not available in this version of the program yet.");
}
