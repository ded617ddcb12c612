#include "results/xlsx_writer.h"

#include <xlsxwriter.h>

#include <cmath>

bool writeWorkbook(const char* path, const std::vector<WorkbookSheet>& sheets) {
    if (!path || !*path || sheets.empty()) return false;
    lxw_workbook* book = workbook_new(path);
    if (!book) return false;
    bool sound = true;
    for (const WorkbookSheet& sheet : sheets) {
        lxw_worksheet* page = workbook_add_worksheet(book, sheet.name.empty() ? nullptr : sheet.name.c_str());
        if (!page) {
            sound = false;
            break;
        }
        for (size_t r = 0; r < sheet.rows.size() && sound; ++r)
            for (size_t c = 0; c < sheet.rows[r].size() && sound; ++c) {
                const WorkbookCell& cell = sheet.rows[r][c];
                // A value that is no number goes as an empty cell: a workbook holds none.
                lxw_error written = cell.isNumber ? (std::isfinite(cell.number)
                                                         ? worksheet_write_number(page, (lxw_row_t)r, (lxw_col_t)c, cell.number, nullptr)
                                                         : worksheet_write_blank(page, (lxw_row_t)r, (lxw_col_t)c, nullptr))
                                                  : worksheet_write_string(page, (lxw_row_t)r, (lxw_col_t)c, cell.text.c_str(), nullptr);
                sound = written == LXW_NO_ERROR;
            }
    }
    // Closing writes the file; it also frees the workbook when the file cannot be made.
    return workbook_close(book) == LXW_NO_ERROR && sound;
}
