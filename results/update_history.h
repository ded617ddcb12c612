// Help > "Update History": the program's list of changes in a dialog, and the same list
// written as a workbook "UpdateHistory.xlsx" or a text file "UpdateHistory.txt" in the
// working folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t updateHistoryDialog = 935;
enum UpdateHistoryControl : int16_t { updateHistoryList = 11, updateHistoryTextButton = 4, updateHistoryExcelButton = 5 };

// One record of the built-in table, newest first; the first record's number is the count.
struct UpdateHistoryRecord {
    int16_t number;
    const char* date;          // "2026.12.31." with blank-padded month and day
    const char* description;
    int32_t formatVersion;     // the model-file format the change came with; 0 none
};
const std::vector<UpdateHistoryRecord>& updateHistoryTable();

// A row of the list the dialog shows.
struct UpdateHistoryItem {
    int16_t number;
    std::string date, description;
    std::string version;   // the program version of the format, "%4.2f"; four blanks for none
};
std::vector<UpdateHistoryItem> loadUpdateHistoryList();

void showUpdateHistory();
// Both files go to the working folder and replace any earlier one; true when written.
bool writeUpdateHistoryWorkbook();
bool writeUpdateHistoryText();
