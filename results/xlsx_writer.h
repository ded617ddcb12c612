// Workbooks of text and number cells, one sheet each, written through the spreadsheet
// library.
#pragma once

#include <string>
#include <vector>

struct WorkbookCell {
    bool isNumber;
    double number;
    std::string text;
};
struct WorkbookSheet {
    std::string name;
    std::vector<std::vector<WorkbookCell>> rows;
    void addRow() { rows.emplace_back(); }
    void text(const std::string& value) { rows.back().push_back({false, 0.0, value}); }
    void number(double value) { rows.back().push_back({true, value, {}}); }
};
// False when the file could not be written whole.
bool writeWorkbook(const char* path, const std::vector<WorkbookSheet>& sheets);
