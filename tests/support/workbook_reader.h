// A workbook read back by an independent reader (openpyxl through the system's Python),
// for tests of the files the program writes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// Runs a Python script over a saved workbook and turns the tab-separated listing it prints into
// maps that a test can ask by sheet, row and column. readWorkbook starts the script through the
// shell, splits the lines of its listing at the tabs, undoes the escapes with
// unescapeWorkbookField and files each line by its leading letter. Look at `read` before anything
// else in the result: after a failed run the collections are empty and `error` holds what the
// script printed.
struct WorkbookCellRead {
    char kind = 0;   // 'n' number, 's' text, 'f' formula; 0 no such cell
    std::string text;
    double number = 0;
    std::string numberFormat, font, fill, border;
    bool bold = false;
    double size = 0;
};

struct WorkbookRead {
    bool read = false;
    std::string error;
    std::vector<std::string> sheets;
    std::map<std::tuple<std::string, int, int>, WorkbookCellRead> cells;
    std::vector<std::tuple<std::string, int, int, int, int>> merges;
    std::map<std::pair<std::string, int>, double> heights;

    // A missing cell gives a reference to one shared empty cell, static so that it outlives the
    // call; its kind is 0. A found cell belongs to this book and lives no longer than it.
    const WorkbookCellRead& cell(const std::string& sheet, int row, int column) const {
        static const WorkbookCellRead none;
        auto found = cells.find({sheet, row, column});
        return found == cells.end() ? none : found->second;
    }
    // 0 also comes back for a missing cell and for one of text or formula kind, so a test that
    // expects 0 should check the kind too.
    double number(const std::string& sheet, int row, int column) const { return cell(sheet, row, column).number; }
    std::string text(const std::string& sheet, int row, int column) const { return cell(sheet, row, column).text; }
    // Only the exact range matches: with rows 1 to 2 merged, asking for row 1 alone gives false.
    bool merged(const std::string& sheet, int firstRow, int firstColumn, int lastRow, int lastColumn) const {
        for (const auto& m : merges)
            if (m == std::make_tuple(sheet, firstRow, firstColumn, lastRow, lastColumn)) return true;
        return false;
    }
    // The last row of a sheet that holds a cell.
    int lastRow(const std::string& sheet) const {
        int last = -1;
        for (const auto& [key, value] : cells)
            if (std::get<0>(key) == sheet) last = std::max(last, std::get<1>(key));
        return last;
    }
};

// A backslash followed by t or n becomes a tab or a line feed, and before another character it
// just drops out, so a doubled one gives a single backslash. A lone backslash at the end is kept.
inline std::string unescapeWorkbookField(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char c = s[++i];
            out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

inline WorkbookRead readWorkbook(const std::string& path) {
    WorkbookRead book;
    // Beside this header, found from the test data folder: every test program knows that
    // one by its full path, however its sources were named to the compiler.
    const std::string script = (std::filesystem::path(QUADRIVEL_TEST_DATA).parent_path() / "support" / "read_workbook.py").string();
    const std::string listing = path + ".listing";
    const std::string command = "/usr/bin/python3 '" + script + "' '" + path + "' > '" + listing + "' 2>&1";
    const int status = std::system(command.c_str());
    std::FILE* file = std::fopen(listing.c_str(), "r");
    std::string all;
    if (file) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) all.append(buffer, n);
        std::fclose(file);
    }
    // Removed before the status is looked at, so that a failed run leaves no listing behind
    // either.
    std::remove(listing.c_str());
    if (status != 0) {
        book.error = all;
        return book;
    }
    std::istringstream lines(all);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        std::string field;
        // Split first and unescaped after: a tab inside a cell's text arrives escaped and so
        // cannot break the line into wrong fields.
        std::istringstream parts(line);
        while (std::getline(parts, field, '\t')) f.push_back(unescapeWorkbookField(field));
        if (f.empty()) continue;
        if (f[0] == "S" && f.size() >= 2) book.sheets.push_back(f[1]);
        else if (f[0] == "C" && f.size() >= 12) {
            WorkbookCellRead c;
            c.kind = f[4][0];
            c.text = f[5];
            if (c.kind == 'n') c.number = std::strtod(f[5].c_str(), nullptr);
            c.numberFormat = f[6], c.font = f[7], c.fill = f[8], c.border = f[9];
            c.bold = f[10] == "1";
            c.size = std::strtod(f[11].c_str(), nullptr);
            book.cells[{f[1], std::stoi(f[2]), std::stoi(f[3])}] = c;
        } else if (f[0] == "M" && f.size() >= 6) {
            book.merges.emplace_back(f[1], std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5]));
        } else if (f[0] == "H" && f.size() >= 4) {
            book.heights[{f[1], std::stoi(f[2])}] = std::strtod(f[3].c_str(), nullptr);
        }
    }
    book.read = true;
    return book;
}
