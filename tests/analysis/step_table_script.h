// The per-stage step tables answered as a person does: each row clicked, its fields typed
// over key by key, the cells read back as the list shows them.
#pragma once

#include "analysis/options/step_table_dialogs.h"
#include "tests/analysis/options_dialog_script.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <string>
#include <vector>

using StepTableCells = std::vector<std::vector<std::string>>;

inline StepTableCells stepTableCellsShown(WindowRef dialog, int32_t columns = 5) {
    StepTableCells shown;
    WindowRef list = getDialogItem(dialog, stepTableList);
    for (int32_t row = 0; row < getListViewRowCount(list); ++row) {
        std::vector<std::string> cells;
        for (int32_t column = 0; column < columns; ++column) {
            char text[48] = {};
            getListViewCell(list, row, column, text, sizeof text);
            cells.push_back(text);
        }
        shown.push_back(cells);
    }
    return shown;
}

// Types each row's entries into the edit fields from the first count on; true once every
// field shows its entry.
inline bool typeStepTableRows(WindowRef dialog, const std::vector<std::vector<const char*>>& rows) {
    for (int turn = 0; turn < 5; ++turn) pumpOneMessage();
    for (size_t row = 0; row < rows.size(); ++row) {
        if (!clickListViewRow(dialog, stepTableList, (int32_t)row)) return false;
        const std::string label = "Stage " + std::to_string(row + 1);
        for (int turn = 0; turn < 50 && textOf(dialog, stepTableRowLabel) != label; ++turn) pumpOneMessage();
        if (textOf(dialog, stepTableRowLabel) != label) return false;
        for (size_t c = 0; c < rows[row].size(); ++c) {
            int16_t item = (int16_t)(stepTableFirstCount + c);
            if (!isWindowVisible(getDialogItem(dialog, item)) || !replaceDialogFieldText(dialog, item, rows[row][c]))
                return false;
            for (int turn = 0; turn < 50 && textOf(dialog, item) != rows[row][c]; ++turn) pumpOneMessage();
            if (textOf(dialog, item) != rows[row][c]) return false;
        }
    }
    return true;
}

// The cells follow each entry once the dialog has taken it.
inline StepTableCells waitForStepTableCells(WindowRef dialog, const StepTableCells& wanted) {
    for (int turn = 0; turn < 50 && stepTableCellsShown(dialog) != wanted; ++turn) pumpOneMessage();
    return stepTableCellsShown(dialog);
}
