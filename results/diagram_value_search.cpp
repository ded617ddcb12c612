// The search of displayed diagram values: dialog 856 chooses the maximum, the minimum,
// the value of larger magnitude, or the values at least, at most or within bounds; the
// label drawing writes the labels that match in red.
#include "results/diagram_value_search.h"

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"
#include "results/member_diagrams.h"
#include "session/tool_state.h"

#include <cstdio>

namespace {

// Runs a modal dialog that picks one of six search modes and its bounds, then redraws the diagrams
// with that search active. Opening fills the bounds from the extremes of the shown diagrams,
// commands from the controls change the mode or read a field, and O.K. checks the bounds against
// the extremes before the dialog may end. The bounds go straight into the shared
// diagramValueSearchBounds, while the mode stays in dialogMode until applyValueSearch copies it to
// the tool state.
#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))

// The six radio ids must stay consecutive, because mode and id are converted by arithmetic: mode 1
// is id 3 and mode 6 is id 8.
enum : int16_t {
    radioMaximum = 3, radioMinimum = 4, radioAbsolute = 5, radioAtLeast = 6, radioAtMost = 7, radioRange = 8,
    editLower = 9, editUpper = 10, editFrom = 11, editTo = 12
};
// A bound typed beyond this is not read.
constexpr double boundLimit = 1e29;

const DialogItemTemplate searchItems[] = {
    {itemHeadline, itemStaticText, "Search Displayed Value", 6, 4, 200, 12, 0},
    {radioMaximum, itemRadioButton, "Maximum value", 12, 20, 150, 10, itemStyleGroup},
    {radioMinimum, itemRadioButton, "Minimum value", 12, 32, 150, 10, 0},
    {radioAbsolute, itemRadioButton, "Absolute maximum value", 12, 44, 150, 10, 0},
    {radioAtLeast, itemRadioButton, "Greater than or equal to", 12, 56, 110, 10, 0},
    {editLower, itemEdit, "", 126, 55, 60, 12, 0},
    {radioAtMost, itemRadioButton, "Less than or equal to", 12, 70, 110, 10, 0},
    {editUpper, itemEdit, "", 126, 69, 60, 12, 0},
    {radioRange, itemRadioButton, "From", 12, 84, 40, 10, 0},
    {editFrom, itemEdit, "", 54, 83, 56, 12, 0},
    {13, itemStaticText, "to", 114, 85, 10, 10, 0},
    {editTo, itemEdit, "", 126, 83, 60, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 76, 104, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 136, 104, 50, 14, 0},
};

int16_t dialogMode = 1;
bool initialising = false;

intptr_t valueSearchDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        initialising = true;
        setItemHeadlineFont(dialog, itemHeadline);
        initValueSearchDialog(dialog);
        initialising = false;
        return 1;
    }
    // Filling the fields at the opening can raise edit commands; they are dropped so that
    // half-filled fields are not read into the bounds.
    if (message != msgCommand || initialising) return 0;
    int32_t result = handleValueSearchCommand(dialog, (int16_t)(word & 0xffff));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

const DialogTemplate searchTemplates[] = {
    {valueSearchDialog, "Search Displayed Value", 200, 124, searchItems, COUNT(searchItems), valueSearchDialogProc},
};
DialogTemplateTable searchTemplateTable(searchTemplates, 1);

// The bound fields of the mode open, the others greyed.
void chooseMode(WindowRef dialog, int16_t mode) {
    dialogMode = mode;
    checkRadioButton(dialog, radioMaximum, radioRange, radioMaximum + mode - 1);
    auto open = [&](int16_t item, bool on) { on ? enableDialogItem(dialog, item) : disableDialogItem(dialog, item); };
    open(editLower, mode == 4);
    open(editUpper, mode == 5);
    open(editFrom, mode == 6);
    open(editTo, mode == 6);
}

void takeBound(WindowRef dialog, int16_t item, double* bound) {
    double value;
    // Unreadable text, or a number at or beyond the limit, leaves the bound as it was.
    if (getDialogItemReal(dialog, item, &value) && value > -boundLimit && value < boundLimit) *bound = value;
}

}  // namespace

void initValueSearchDialog(WindowRef dialog) {
    DiagramValueSearchBounds& b = diagramValueSearchBounds;
    b.lower = b.rangeStart = DiagramExtremes.minValue;
    b.upper = b.rangeEnd = DiagramExtremes.maxValue;
    const double shown[4] = {b.lower, b.upper, b.rangeStart, b.rangeEnd};
    // The four edit ids follow one another in the order of the array: lower, upper, from, to.
    for (int16_t k = 0; k < 4; ++k) {
        setDialogItemReal(dialog, editLower + k, shown[k]);
    }
    chooseMode(dialog, 1);
}

int32_t handleValueSearchCommand(WindowRef dialog, int16_t command) {
    DiagramValueSearchBounds& b = diagramValueSearchBounds;
    const DiagramExtremesRecord& range = DiagramExtremes;
    switch (command) {
    case radioMaximum: case radioMinimum: case radioAbsolute: case radioAtLeast: case radioAtMost: case radioRange:
        chooseMode(dialog, (int16_t)(command - radioMaximum + 1));
        return 0;
    case editLower: takeBound(dialog, editLower, &b.lower); return 0;
    case editUpper: takeBound(dialog, editUpper, &b.upper); return 0;
    case editFrom: takeBound(dialog, editFrom, &b.rangeStart); return 0;
    case editTo: takeBound(dialog, editTo, &b.rangeEnd); return 0;
    case itemOk: {
        // The fields are read once more, so the checks below work on what the dialog shows now.
        takeBound(dialog, editLower, &b.lower);
        takeBound(dialog, editUpper, &b.upper);
        takeBound(dialog, editFrom, &b.rangeStart);
        takeBound(dialog, editTo, &b.rangeEnd);
        // Refused when no shown value could match. With values from -20 to 35, a lower bound of 40
        // in mode 4 or a range of 50 to 60 in mode 6 is out of range. Modes 1 to 3 need no bounds
        // and pass.
        bool outside = (dialogMode == 4 && b.lower > range.maxValue) || (dialogMode == 5 && b.upper < range.minValue) ||
                       (dialogMode == 6 && (b.rangeStart > range.maxValue || b.rangeEnd < range.minValue));
        if (outside) {
            showNotice("The search value is out of range");
            return 0;
        }
        // With the same values a reversed pair such as 30 to 10 passes the range check, so it
        // needs this test of its own.
        if (dialogMode == 6 && b.rangeStart > b.rangeEnd) {
            showNotice("Invalid search range");
            return 0;
        }
        return 1;
    }
    case itemCancel: return -1;
    default: return 0;
    }
}

void applyValueSearch() {
    if (!isMemberDiagramActive()) return;
    toolState[wordValueSearchMode] = dialogMode;
    // The found labels stand out best over the diagram lines alone.
    uint8_t filled = diagramDisplayOptions.areaFilled;
    // Cleared for this one refresh and put back after it, so the user's choice of filled areas is
    // kept.
    diagramDisplayOptions.areaFilled = 0;
    refreshDiagramView();
    diagramDisplayOptions.areaFilled = filled;
}

void showValueSearchDialog() {
    // Cancel returns -1 and leaves the search mode in the tool state untouched.
    if (runModalDialog(valueSearchDialog, programMainView(), valueSearchDialogProc) == 1) applyValueSearch();
}
