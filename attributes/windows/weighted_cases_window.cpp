// The "Load Combination" window. The rows show up to 20 load sets from the first shown
// one; each change goes into the current case at once. Leaving the window after a change
// discards the solution, and a lone case that takes every set at 1.0 is no combination.
#include "attributes/windows/weighted_cases_window.h"

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/loads.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_menus.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/load_window.h"
#include "attributes/windows/multi_load_view.h"
#include "model/analysis_kind.h"
#include "attributes/records/set_names.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Edits the load combination cases of attributeSetTables in a window whose rows are the load sets
// of the current case. combinationWindowProc passes the commands to handleLoadCombinationCommand,
// which picks a routine by the range the control's number falls in. The rows rest on firstRow and
// visibleRows in combinationWindow, so layoutLoadCombinationWindow must run before
// refreshLoadCombinationWindow can show one. A change sets the edited mark, on which
// closeLoadCombinationWindow acts. A deleted case stays parked behind the last one, where
// undoLoadCombinationDeletion can bring it back while undoAvailable is set.
constexpr uint16_t combinationWindowDialog = 543;
// The four blocks of row controls lie 20 numbers apart (11 to 30, 31 to 50, 51 to 70, 71 to 90),
// followed by 91 and 92. A larger capacity would make them overlap unless the first numbers move
// too.
constexpr int16_t rowCapacity = 20;
constexpr int16_t caseSpin = 92;
constexpr int16_t newButton = 1, deleteButton = 2, caseList = 4, caseName = 5, previousButton = 6, nextButton = 7,
                  rowsUpButton = 8, rowsDownButton = 9, firstFactorBox = 11, firstRowLabel = 31, firstRowCheck = 51,
                  firstRowMarker = 71, offBox = 91;
// The commands beside which the window stays open: the result tools and windows, the
// load and property windows, the pick tools.
constexpr int16_t keptForCommands[] = {-329, -316, -315, -311, commandLoadCombinationWindow, commandLoadWindow,
                                       commandPropertySetWindow, 314, 317, 610, 615};
// Factors this close to 1.0 count as 1.0 when the lone case is judged.
constexpr double unitFactorTolerance = 1e-5;
// Values for wordLastAction. undoLoadCombinationDeletion goes ahead only while the last action is
// the deletion code, so another action recorded in between ends the undo.
constexpr int16_t actionCombinationDeleted = -278, actionCombinationWindow = -260;

// The window's own record: null while closed.
struct CombinationWindowState {
    // Null is the sign of a closed window; most functions here test it before they touch a
    // control.
    WindowRef window = nullptr;
    int16_t firstRow = 0;      // load set in row 1
    int16_t visibleRows = 0;   // at most 20
    // The last row marked while the load window was open. scrollLoadSetRows starts from it to keep
    // the mark within the rows shown.
    int16_t markedLoadSet = 0;
    uint8_t edited = 0;        // a change since it opened
    void (*closeRoutine)() = nullptr;   // what closing after a change asks of the results
};
CombinationWindowState combinationWindow;

constexpr int32_t rowTop = 40, rowPitch = 14;
// Nine single controls and four per row, 89 in all. A control added to buildWindowItems has to be
// counted here, or the array is overrun.
constexpr int32_t itemCount = 9 + 4 * rowCapacity;
DialogItemTemplate windowItems[itemCount];
DialogItemTemplate item(int number, uint8_t kind, const char* text, int x, int y, int width, int height) {
    return DialogItemTemplate{(int16_t)number, kind, text, (int16_t)x, (int16_t)y, (int16_t)width, (int16_t)height, 0};
}
// Fills the array while windowTemplates is being initialised. The array is static because the
// template goes on pointing to it. Row r = 3, for example, lies at y = 40 + 3 * 14 = 82 and gets
// the numbers 74, 54, 34 and 14.
const DialogItemTemplate* buildWindowItems() {
    int32_t n = 0;
    windowItems[n++] = item(newButton, itemPushButton, "New", 4, 4, 46, 14);
    windowItems[n++] = item(deleteButton, itemPushButton, "Delete", 54, 4, 46, 14);
    windowItems[n++] = item(offBox, itemCheckBox, "Off", 108, 6, 40, 10);
    windowItems[n++] = item(caseList, itemComboBox, "", 4, 22, 30, 90);
    windowItems[n++] = item(previousButton, itemPushButton, "<", 36, 22, 12, 12);
    windowItems[n++] = item(nextButton, itemPushButton, ">", 50, 22, 12, 12);
    windowItems[n++] = item(caseName, itemEdit, "", 66, 22, 106, 12);
    windowItems[n++] = item(rowsUpButton, itemPushButton, "^", 176, rowTop - 5, 12, 12);
    windowItems[n++] = item(rowsDownButton, itemPushButton, "v", 176, rowTop + 9, 12, 12);
    for (int r = 0; r < rowCapacity; ++r) {
        int y = rowTop + r * rowPitch;
        windowItems[n++] = item(firstRowMarker + r, itemPushButton, "", 4, y + 1, 8, 10);
        windowItems[n++] = item(firstRowCheck + r, itemCheckBox, "", 14, y + 1, 10, 10);
        windowItems[n++] = item(firstRowLabel + r, itemStaticText, "", 26, y + 2, 98, 10);
        windowItems[n++] = item(firstFactorBox + r, itemEdit, "", 126, y, 46, 12);
    }
    return windowItems;
}

void closeWindowFromBox();

intptr_t combinationWindowProc(WindowRef, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgInitDialog) return 1;
    // Texts and checks set by the program can send commands as well; with the flag on they are not
    // taken for the user's edits.
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgCommand:
        // Escape and the close box send the cancel command with no control; the Delete
        // button shares its number and names itself.
        if ((word & 0xffff) == itemCancel && lng == 0) {
            closeWindowFromBox();
            return 1;
        }
        handleLoadCombinationCommand((int16_t)(word & 0xffff), (int16_t)((word >> 16) & 0xffff));
        return 1;
    case msgClose: closeWindowFromBox(); return 1;
    case msgNotify: {
        // The name's arrows: the upper one to the previous case. The spin keeps no
        // position of its own and never writes into the name.
        const auto* header = (const NotifyHeader*)lng;
        if (!header || header->code != notifyUpDownDelta) return 0;
        // A positive delta is passed on as "up", which stepLoadCombination takes as a step to the
        // previous case, the same as the "<" button.
        stepLoadCombination(((const UpDownNotify*)lng)->delta > 0);
        return 1;
    }
    default: return 0;
    }
}

const DialogTemplate windowTemplates[] = {
    {combinationWindowDialog, "Load Combination", 192, rowTop + rowCapacity * rowPitch + 6, buildWindowItems(), itemCount,
     combinationWindowProc},
};
DialogTemplateTable windowTemplateTable(windowTemplates, 1);

// Null when no case is current, as after closing, when the index is -1. Callers have to test for
// it.
LoadCombination* currentCase() {
    int16_t k = attributeSetTables.currentLoadCombinationIndex;
    return k >= 0 && k < attributeSetTables.loadCombinationCount ? attributeSetTables.loadCombinations[k] : nullptr;
}

void setCheck(int16_t control, bool on) {
    if (WindowRef box = getDialogItem(combinationWindow.window, control)) setButtonCheckState(box, on ? 1 : 0);
}

// Rebuilds the list of numbers, which is needed whenever the number of cases changes. Texts start
// at 1 and entries at 0, so an entry's position is the case's index: entry 2 reads "3" and stands
// for loadCombinations[2].
void fillCaseNumberCombo() {
    WindowRef list = getDialogItem(combinationWindow.window, caseList);
    if (!list) return;
    // Lives until the function returns and so covers the new selection as well as the strings.
    FillingControls filling;
    clearControlStrings(list);
    char text[16];
    for (int16_t i = 1; i <= attributeSetTables.loadCombinationCount; ++i) {
        snprintf(text, sizeof text, "%d", i);
        addControlString(list, text);
    }
    if (attributeSetTables.loadCombinationCount > 0)
        setControlSelection(list, attributeSetTables.currentLoadCombinationIndex);
}

bool isLoadWindowOpen() { return loadConditionPanel != nullptr; }

// Also ends the undo of a deletion, since the cases are no longer as that deletion left them.
void noteEdited() {
    combinationWindow.edited = 1;
    selectionState.undoAvailable = 0;
}

// A lone case that takes every load set at 1.0 changes nothing: it goes.
bool isLoneUnitCase() {
    if (attributeSetTables.loadCombinationCount != 1) return false;
    const LoadCombination* only = attributeSetTables.loadCombinations[0];
    if (!only) return false;
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        if (s >= only->columnCount || !only->loadSetUsed[s]) return false;
        if (std::fabs(only->loadSetFactors[s] - 1.0) > unitFactorTolerance) return false;
    }
    return true;
}

void closeWindowFromBox() { closeLoadCombinationWindow(commandNone); }

void addCaseFromWindow() {
    if (!confirmAttributeEdit("Creating a new load combination set")) return;
    // The limit is tested before addLoadCombination, so at the limit the user gets a notice and
    // the cases stay as they are.
    if (attributeSetTables.loadCombinationCount >= maxLoadCombinations) {
        showNoticeFormat("The number of load combination cases cannot exceed %d", (int)maxLoadCombinations);
        return;
    }
    addLoadCombination();
    fillCaseNumberCombo();
    refreshLoadCombinationWindow();
    requestRedraw(viewRedrawGraphic);
    noteEdited();
}

void editCaseName() {
    LoadCombination* combination = currentCase();
    if (!combination || isEnterKeyDown()) return;
    char text[dialogTextCapacity] = {};
    // An emptied field is ignored and the case keeps its name.
    if (!getDialogItemText(combinationWindow.window, caseName, text) || !text[0]) return;
    // The notification code is not looked at on the way here, so the edit may report without a new
    // text. The comparison keeps such reports from counting as changes.
    if (std::strcmp(text, combination->name) == 0) return;
    // The field takes more than the name holds: the name is cut to fit.
    copySetName(combination->name, sizeof combination->name, text);
    noteEdited();
}

void editFactor(int16_t control) {
    LoadCombination* combination = currentCase();
    // The row's offset plus the first shown set gives the load set: with firstRow 6, control 13 is
    // row 2 and so set index 8. The test against columnCount below keeps a set newer than the
    // case's arrays from being read.
    int16_t s = (int16_t)(combinationWindow.firstRow + control - firstFactorBox);
    if (!combination || s < 0 || s >= attributeSetTables.loadSetCount || s >= combination->columnCount) return;
    double factor;
    if (isEnterKeyDown() || !getDialogItemReal(combinationWindow.window, control, &factor)) return;
    // An unchanged value ends here, before the confirmation, so that merely passing through the
    // field asks nothing.
    if (!std::isfinite(factor) || factor == combination->loadSetFactors[s]) return;
    if (!confirmAttributeEdit("Editing a load combination set")) {
        // After a refusal the stored factor is put back into the field in place of the typed one.
        refreshLoadCombinationWindow();
        return;
    }
    combination->loadSetFactors[s] = factor;
    noteEdited();
}

void toggleLoadSetUse(int16_t control) {
    LoadCombination* combination = currentCase();
    int16_t s = (int16_t)(combinationWindow.firstRow + control - firstRowCheck);
    if (!combination || s < 0 || s >= attributeSetTables.loadSetCount || s >= combination->columnCount) return;
    combination->loadSetUsed[s] = combination->loadSetUsed[s] ? 0 : 1;
    // Using a set switches the combinations on as a whole, which also clears the "Off" box at the
    // refresh below. Taking a set out does not switch them off.
    if (combination->loadSetUsed[s]) attributeSetTables.loadCombinationsOn = 1;
    // The row's factor field appears and disappears with the use mark, so the rows have to be set
    // again.
    refreshLoadCombinationWindow();
    noteEdited();
}

void clickRowMarker(int16_t control) {
    int16_t s = (int16_t)(combinationWindow.firstRow + control - firstRowMarker);
    if (s < 0 || s >= attributeSetTables.loadSetCount) return;
    markCurrentLoadSetRow(s);
    // With the load window open the click also makes the set current there, so both windows point
    // at the same one.
    if (isLoadWindowOpen()) selectLoadSetByIndex(s);
    selectionState.undoAvailable = 0;
}

}  // namespace

WindowRef loadCombinationWindowRef() { return combinationWindow.window; }
int16_t firstShownLoadSetRow() { return combinationWindow.firstRow; }

int16_t indexOfLoadCombination(const LoadCombination* combination) {
    if (!combination) return -1;
    for (int16_t i = 0; i < attributeSetTables.loadCombinationCount; ++i)
        if (attributeSetTables.loadCombinations[i] == combination) return i;
    return -1;
}

void openLoadCombinationWindow() {
    // Tested before the running command is left, so that the notice does not end what the user was
    // doing.
    if (attributeSetTables.loadSetCount <= 0) {
        // The stored text's spelling mended.
        showNotice("No load conditions are defined!");
        return;
    }
    if (combinationWindow.window) {
        raiseWindow(combinationWindow.window);
        return;
    }
    leaveCurrentCommand(commandLoadCombinationWindow);
    setRunningCommand(commandLoadCombinationWindow);
    selectionState.undoAvailable = 0;
    // The cases' columns follow the load sets before any row is read.
    growLoadCombinationColumns();
    // The window needs a case to show. Index -1 says that none is current until the new one is in
    // the list.
    if (attributeSetTables.loadCombinationCount == 0) {
        attributeSetTables.currentLoadCombinationIndex = -1;
        addLoadCombination();
    }
    // Closing sets the index to -1, so a reopened window starts at the last case unless a valid
    // index has been set in the meantime.
    if (attributeSetTables.currentLoadCombinationIndex < 0 ||
        attributeSetTables.currentLoadCombinationIndex >= attributeSetTables.loadCombinationCount)
        attributeSetTables.currentLoadCombinationIndex = (int16_t)(attributeSetTables.loadCombinationCount - 1);
    // Taken before the dialog is created, so that it is the window already open beside which this
    // one is placed.
    WindowRef beside = activeAttributeWindow;
    combinationWindow.window =
        createPlacedDialog(combinationWindowDialog, "Load Combination", &anchorRightOfView, combinationWindowProc);
    if (!combinationWindow.window) {
        // The command was already running, so it is ended when no window comes up.
        finishCommandExit();
        return;
    }
    // Arrows at the name's right end step the cases as "<" and ">" do.
    if (WindowRef spin = attachSpinToItem(combinationWindow.window, caseSpin,
                                          getDialogItem(combinationWindow.window, caseName), 18))
        setSpinRange(spin, 1, 1000), setSpinPosition(spin, 1);
    if (beside) {
        // Right edges in line, 2 pixels under the load window.
        PixelRect under, own;
        getWindowRect(beside, &under);
        getWindowRect(combinationWindow.window, &own);
        // The left edge is the other window's right edge less this window's own width: with 900
        // and a width of 300 it lies at 600.
        moveWindowTo(combinationWindow.window, (int16_t)(under.right - (own.right - own.left)), (int16_t)(under.bottom + 2), 0);
    }
    combinationWindow.firstRow = 0;
    // The order counts here: layoutLoadCombinationWindow sets visibleRows, without which
    // refreshLoadCombinationWindow hides the rows, and the marker needs both.
    fillCaseNumberCombo();
    layoutLoadCombinationWindow();
    refreshLoadCombinationWindow();
    // A current load set that is not found gives a negative index, which falls back to the first
    // row.
    int16_t marked = isLoadWindowOpen() ? findLoadSetIndex(attributeSetTables.currentLoadSet) : 0;
    markCurrentLoadSetRow(marked < 0 ? 0 : marked);
    requestRedraw(viewRedrawGraphic);
    selectionState.undoAvailable = 0;
    // Cleared last, so that a case added by the opening itself is no edit; closing at once then
    // leaves the solution alone.
    combinationWindow.edited = 0;
}

void closeLoadCombinationWindow(int16_t newCode) {
    // commandNone skips the exceptions, which is how the close box and Escape close the window in
    // any case. Other commands may leave it open beside their own work.
    if (combinationWindow.window && newCode != commandNone) {
        for (int16_t kept : keptForCommands)
            if (newCode == kept) return;
        if (isObjectSelectionTool(newCode)) return;
        if ((newCode >= 501 && newCode <= 507) || (newCode >= 509 && newCode <= 511)) return;
    }
    if (!combinationWindow.window) {
        // The window may be gone while its command is still the current one; then just the command
        // is ended.
        if (toolState[wordCurrentCommand] == commandLoadCombinationWindow) finishCommandExit();
        return;
    }
    closeWindowQuietly(combinationWindow.window);
    // Set to null before the steps below, so that functions of this window called from them find
    // it closed and return.
    combinationWindow.window = nullptr;
    if (toolState[wordCurrentCommand] == commandLoadCombinationWindow) finishCommandExit();
    toolState[wordLastAction] = actionCombinationWindow;
    selectionState.undoAvailable = 0;
    attributeSetTables.currentLoadCombinationIndex = -1;
    if (combinationWindow.edited) {
        combinationWindow.edited = 0;
        // Judged on leaving and not at each edit, because a case on its way to other factors can
        // pass through the all-1.0 state.
        if (isLoneUnitCase()) {
            clearLoadCombinations();
            attributeSetTables.loadCombinationsOn = 0;
        }
        resetLoadCaseView();
        noteAttributeChange();
        // Runs once per edited session, after the cases have their final form, and is passed over
        // when none has been set.
        if (combinationWindow.closeRoutine) combinationWindow.closeRoutine();
    }
    requestRedraw(viewRedrawGraphic);
}

void setCombinationCloseRoutine(void (*routine)()) { combinationWindow.closeRoutine = routine; }

// Tells the controls apart by number; the row controls are taken by range, each range rowCapacity
// long. Numbers outside them are ignored.
void handleLoadCombinationCommand(int16_t control, int16_t notification) {
    if (!combinationWindow.window) return;
    if (control == newButton) {
        addCaseFromWindow();
    } else if (control == deleteButton) {
        if (confirmAttributeEdit("Deleting a load combination set")) {
            deleteCurrentLoadCombination();
            // Set directly and not through noteEdited, which would clear the undoAvailable that
            // the deletion has just set.
            combinationWindow.edited = 1;
        }
    } else if (control == caseList) {
        WindowRef list = getDialogItem(combinationWindow.window, caseList);
        // Other notifications of the list, such as its opening, give -1 and leave the current case
        // as it is.
        int32_t entry = list && notification == notifySelectionChange ? getControlSelection(list) : -1;
        if (entry >= 0 && entry < attributeSetTables.loadCombinationCount) {
            attributeSetTables.currentLoadCombinationIndex = (int16_t)entry;
            refreshLoadCombinationWindow();
        }
        selectionState.undoAvailable = 0;
    } else if (control == caseName) {
        editCaseName();
    } else if (control == previousButton || control == nextButton) {
        stepLoadCombination(control == previousButton);
    } else if (control == rowsUpButton || control == rowsDownButton) {
        scrollLoadSetRows(control == rowsUpButton);
    } else if (control == offBox) {
        attributeSetTables.loadCombinationsOn = attributeSetTables.loadCombinationsOn ? 0 : 1;
        // The box says "Off", so its check is the opposite of loadCombinationsOn.
        setCheck(offBox, !attributeSetTables.loadCombinationsOn);
        noteEdited();
    } else if (control >= firstFactorBox && control < firstFactorBox + rowCapacity) {
        editFactor(control);
    } else if (control >= firstRowCheck && control < firstRowCheck + rowCapacity) {
        toggleLoadSetUse(control);
    } else if (control >= firstRowMarker && control < firstRowMarker + rowCapacity) {
        clickRowMarker(control);
    }
}

// Writes the current case into the controls, row by row from firstRow. Without a window or a
// current case it does nothing, so callers need no test of their own.
void refreshLoadCombinationWindow() {
    WindowRef w = combinationWindow.window;
    LoadCombination* combination = currentCase();
    if (!w || !combination) return;
    FillingControls filling;
    setCheck(offBox, !attributeSetTables.loadCombinationsOn);
    setDialogItemText(w, caseName, combination->name);
    if (WindowRef list = getDialogItem(w, caseList)) setControlSelection(list, attributeSetTables.currentLoadCombinationIndex);
    char text[96];
    for (int16_t r = 0; r < rowCapacity; ++r) {
        int16_t s = (int16_t)(combinationWindow.firstRow + r);
        // Rows past the visible count, past the last load set or without a column in this case are
        // hidden with their four controls.
        if (r >= combinationWindow.visibleRows || s >= attributeSetTables.loadSetCount || s >= combination->columnCount) {
            for (int16_t control : {(int16_t)(firstRowCheck + r), (int16_t)(firstFactorBox + r), (int16_t)(firstRowLabel + r),
                                    (int16_t)(firstRowMarker + r)})
                hideDialogItem(w, control);
            continue;
        }
        const LoadSet* set = attributeSetTables.loadSetTable[s];
        setDialogItemReal(w, firstFactorBox + r, combination->loadSetFactors[s]);
        // Sets are numbered from 1 for the user: with firstRow 6, row 2 shows set index 8 as "9.".
        snprintf(text, sizeof text, "%d. %s", s + 1, set ? set->name : "");
        setDialogItemText(w, firstRowLabel + r, text);
        showDialogItem(w, firstRowLabel + r);
        showDialogItem(w, firstRowCheck + r);
        showDialogItem(w, firstRowMarker + r);
        bool carried = set && set->objectCount > 0;
        if (carried) {
            setCheck((int16_t)(firstRowCheck + r), combination->loadSetUsed[s]);
            enableDialogItem(w, firstRowCheck + r);
            // A set left out of the case keeps its factor in the record; the field is merely
            // hidden and shows the same value when the set is used again.
            if (combination->loadSetUsed[s]) showDialogItem(w, firstFactorBox + r);
            else hideDialogItem(w, firstFactorBox + r);
        } else {
            // A set no object carries takes part in nothing, whatever its mark says.
            setCheck((int16_t)(firstRowCheck + r), false);
            disableDialogItem(w, firstRowCheck + r);
            hideDialogItem(w, firstFactorBox + r);
        }
    }
    // In these analyses cases can be neither added nor deleted by hand, while names, factors and
    // use marks stay open to change.
    bool fixedCases = isDynamicStructural() || isTransientFieldAnalysis() || analysisSettings.staged;
    for (int16_t control : {newButton, deleteButton}) {
        if (fixedCases) disableDialogItem(w, control);
        else enableDialogItem(w, control);
    }
}

void layoutLoadCombinationWindow() {
    WindowRef w = combinationWindow.window;
    if (!w) return;
    // Sizes the window to the load sets. With 23 sets, 20 rows show and firstRow can be 3 at most,
    // so that the last row is never empty; with 20 or fewer it goes back to 0.
    combinationWindow.visibleRows = std::min<int16_t>(attributeSetTables.loadSetCount, rowCapacity);
    combinationWindow.firstRow = std::min<int16_t>(
        combinationWindow.firstRow, (int16_t)(attributeSetTables.loadSetCount - combinationWindow.visibleRows));
    if (combinationWindow.firstRow < 0) combinationWindow.firstRow = 0;
    for (int16_t button : {rowsUpButton, rowsDownButton}) {
        if (attributeSetTables.loadSetCount > rowCapacity) showDialogItem(w, button);
        else hideDialogItem(w, button);
    }
    if (combinationWindow.visibleRows <= 0) return;
    PixelRect client, outer, lowest;
    getClientRect(w, &client);
    getWindowRect(w, &outer);
    getDialogItemClientRect(w, (int16_t)(firstFactorBox + combinationWindow.visibleRows - 1), &lowest);
    // The lowest row is measured inside the client area, while the window is sized from outside.
    // An outer height of 500 over a client height of 470 gives a frame of 30, so a lowest edge at
    // 110 makes 110 + 10 + 30 = 150.
    int32_t frame = (outer.bottom - outer.top) - (client.bottom - client.top);
    setWindowSize(w, outer.right - outer.left, lowest.bottom + 10 + frame);
}

void markCurrentLoadSetRow(int16_t s) {
    WindowRef w = combinationWindow.window;
    if (!w) return;
    FillingControls filling;
    // The old mark may be in any row, so the texts are cleared throughout before the new one is
    // set. Without a load window or a valid set the rows stay unmarked.
    for (int16_t r = 0; r < rowCapacity; ++r) setDialogItemText(w, firstRowMarker + r, "");
    if (!isLoadWindowOpen() || s < 0 || s >= attributeSetTables.loadSetCount) return;
    if (s < combinationWindow.firstRow) {
        combinationWindow.firstRow = s;
        refreshLoadCombinationWindow();
    } else if (s >= combinationWindow.firstRow + combinationWindow.visibleRows) {
        // Scrolls just far enough to bring the set into the last row: set 25 with 20 rows gives
        // firstRow 6, and the mark goes into row 19.
        combinationWindow.firstRow = (int16_t)(s - combinationWindow.visibleRows + 1);
        refreshLoadCombinationWindow();
    }
    setDialogItemText(w, firstRowMarker + (s - combinationWindow.firstRow), ">");
    combinationWindow.markedLoadSet = s;
}

// Moves the case out of the list without freeing it. Of A, B, C and D with B deleted, the array
// holds A, C, D and then B, with a count of 3 and C current. The last remaining case cannot be
// deleted.
void deleteCurrentLoadCombination() {
    if (attributeSetTables.loadCombinationCount <= 1) return;
    int16_t at = attributeSetTables.currentLoadCombinationIndex;
    if (at < 0 || at >= attributeSetTables.loadCombinationCount) return;
    // Comes before the new case is parked, because the undo counts on from the start through the
    // non-null entries and would take an older parked case for a live one.
    freeParkedLoadCombinations();
    // The positions before the deletion are written down as numbers; restoreLoadCombinationOrder
    // sorts by them.
    for (int16_t i = 0; i < attributeSetTables.loadCombinationCount; ++i)
        attributeSetTables.loadCombinations[i]->number = i;
    LoadCombination* parked = attributeSetTables.loadCombinations[at];
    for (int16_t i = at; i + 1 < attributeSetTables.loadCombinationCount; ++i)
        attributeSetTables.loadCombinations[i] = attributeSetTables.loadCombinations[i + 1];
    --attributeSetTables.loadCombinationCount;
    attributeSetTables.loadCombinations[attributeSetTables.loadCombinationCount] = parked;
    attributeSetTables.currentLoadCombinationIndex =
        std::min<int16_t>(at, (int16_t)(attributeSetTables.loadCombinationCount - 1));
    fillCaseNumberCombo();
    refreshLoadCombinationWindow();
    toolState[wordLastAction] = actionCombinationDeleted;
    noteAttributeChange();
    selectionState.undoAvailable = 1;
}

bool undoLoadCombinationDeletion() {
    const int16_t count = attributeSetTables.loadCombinationCount;
    // The count is tested against the maximum before the slot behind the last case is read, so the
    // index stays within the array.
    if (!combinationWindow.window || toolState[wordLastAction] != actionCombinationDeleted ||
        !selectionState.undoAvailable || count >= maxLoadCombinations || !attributeSetTables.loadCombinations[count])
        return false;
    restoreLoadCombinationOrder();
    selectionState.undoAvailable = 0;
    combinationWindow.edited = 1;
    noteAttributeChange();
    return true;
}

void restoreLoadCombinationOrder() {
    // Takes up the non-null entries, the parked one included, and sorts them by their numbers.
    // From A, C, D, B numbered 0, 2, 3, 1, step i = 1 finds B in place 3, moves C and D one place
    // on and puts B in between.
    int16_t count = 0;
    while (count < maxLoadCombinations && attributeSetTables.loadCombinations[count]) ++count;
    int16_t before = attributeSetTables.loadCombinationCount;
    attributeSetTables.loadCombinationCount = count;
    for (int16_t i = 0; i < count; ++i) {
        for (int16_t k = i; k < count; ++k) {
            if (attributeSetTables.loadCombinations[k]->number != i) continue;
            LoadCombination* moving = attributeSetTables.loadCombinations[k];
            for (int16_t j = k; j > i; --j) attributeSetTables.loadCombinations[j] = attributeSetTables.loadCombinations[j - 1];
            attributeSetTables.loadCombinations[i] = moving;
            break;
        }
    }
    // The count differs when a parked case has come back; the last case then becomes the current
    // one and the number list is rebuilt.
    if (count != before) {
        attributeSetTables.currentLoadCombinationIndex = (int16_t)(count - 1);
        fillCaseNumberCombo();
        refreshLoadCombinationWindow();
        requestRedraw(viewRedrawGraphic);
    }
}

// Up goes to the lower index. At either end the index stays where it is and the controls are not
// refilled.
void stepLoadCombination(bool up) {
    int16_t& k = attributeSetTables.currentLoadCombinationIndex;
    bool moved = false;
    if (up && k > 0) --k, moved = true;
    else if (!up && k + 1 < attributeSetTables.loadCombinationCount) ++k, moved = true;
    if (moved) {
        fillCaseNumberCombo();
        refreshLoadCombinationWindow();
    }
    selectionState.undoAvailable = 0;
}

void scrollLoadSetRows(bool up) {
    if (up && combinationWindow.firstRow > 0) --combinationWindow.firstRow;
    else if (!up && combinationWindow.firstRow + combinationWindow.visibleRows < attributeSetTables.loadSetCount)
        ++combinationWindow.firstRow;
    // Keeps the mark within the rows shown: with 20 rows and the mark on set 0, one step down
    // shows sets 1 to 20 and the mark goes to set 1. The lower bound of 1 for the row count keeps
    // the upper limit from falling below the lower one.
    int16_t s = std::clamp<int16_t>(combinationWindow.markedLoadSet, combinationWindow.firstRow,
                                    (int16_t)(combinationWindow.firstRow + std::max<int16_t>(combinationWindow.visibleRows, 1) - 1));
    // The rows are refilled before the mark is set, since marking refills them only when the set
    // lies outside the rows shown, which the limits above rule out.
    refreshLoadCombinationWindow();
    markCurrentLoadSetRow(s);
    // The load window is told only when the set really changes, so scrolling with the mark still
    // in view does not reload it.
    if (isLoadWindowOpen() && s != findLoadSetIndex(attributeSetTables.currentLoadSet)) selectLoadSetByIndex(s);
}
