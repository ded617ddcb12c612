// The "Multi-Load View" of load combination cases: a list to show one case alone or the
// combined cases, and a row per case with its mark and weight for the combined display.
// With more than 20 cases two small buttons beside the rows scroll them by one case.
#include "attributes/windows/multi_load_view.h"

#include "analysis/solvers/solution_storage.h"
#include "attributes/windows/attribute_windows.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/font_cache.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

// Keeps the mark and weight of a case in the load combination records themselves, so a change here
// is at once what the records hold, and a redraw is a separate step. Opening saves the combined
// marks and weights, marks the first case alone, creates the dialog and then fills it. Control
// messages pass through the dialog procedure to handleMultiLoadViewCommand, which changes a record
// or the list entry, refreshes the rows from the records and redraws the results under instant
// update. The saved copy follows the records while the list stands on the combined entry, and is
// left alone while one case is shown.
MultiLoadViewState multiLoadView = {2, 0, 0, 0, {}, {}};
WindowRef multiLoadViewWindow = nullptr;

namespace {

#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))

// Must match the number in viewTemplates, by which createPlacedDialog is asked for the dialog.
constexpr uint16_t multiLoadViewDialog = 544;
constexpr int16_t rowCapacity = 20;
// Row r owns the controls 1 + r, 21 + r and 41 + r. The three blocks are spaced by rowCapacity, so
// a larger capacity needs new numbers here or the blocks run into one another.
constexpr int16_t firstFactorBox = 1, firstRowLabel = 21, firstRowCheck = 41, rowsUpButton = 61,
                  rowsDownButton = 62, updateButton = 63, instantUpdateBox = 64, caseList = 65;
constexpr int16_t notifySelectionChanged = 1;
// Commands for which the view stays open: the result tools and windows; the selection
// tools, which the result menus pick while the view is open, keep it too.
constexpr int16_t keptForCommands[] = {-329, -316, -315, -311, -271, 314, 317, 509, 510};

constexpr int32_t rowTop = 40, rowPitch = 14;
// Five fixed items and three per row, 65 in all. buildViewItems stores exactly that many without a
// bounds test, so an item added there must be counted here.
constexpr int32_t itemCount = 5 + 3 * rowCapacity;
DialogItemTemplate viewItems[itemCount];
// The casts are needed because brace initialisation refuses to narrow an int to int16_t without
// them.
DialogItemTemplate item(int number, uint8_t kind, const char* text, int x, int y, int width, int height) {
    return DialogItemTemplate{(int16_t)number, kind,          text, (int16_t)x, (int16_t)y, (int16_t)width,
                              (int16_t)height, 0};
}
// Per row: the mark, the case's number and name, its weight.
const DialogItemTemplate* buildViewItems() {
    int32_t n = 0;
    viewItems[n++] = item(caseList, itemComboBox, "", 6, 4, 150, 120);
    viewItems[n++] = item(instantUpdateBox, itemCheckBox, "Instant update", 6, 22, 80, 10);
    viewItems[n++] = item(updateButton, itemDefaultButton, "Update", 106, 20, 50, 14);
    viewItems[n++] = item(rowsUpButton, itemPushButton, "^", 160, rowTop, 12, 12);
    viewItems[n++] = item(rowsDownButton, itemPushButton, "v", 160, rowTop + 14, 12, 12);
    for (int r = 0; r < rowCapacity; ++r) {
        // Dialog units: row 0 starts at 40 and row 19 at 40 + 19 * 14 = 306.
        int y = rowTop + r * rowPitch;
        viewItems[n++] = item(firstRowCheck + r, itemCheckBox, "", 6, y + 1, 10, 10);
        viewItems[n++] = item(firstRowLabel + r, itemStaticText, "", 18, y + 2, 90, 10);
        viewItems[n++] = item(firstFactorBox + r, itemEdit, "", 112, y, 44, 12);
    }
    return viewItems;
}

// There is no init message here: openMultiLoadView fills the dialog after it has been created.
intptr_t multiLoadViewProc(WindowRef, uint32_t message, uintptr_t word, intptr_t lng) {
    // refreshMultiLoadView raises this flag while it writes the boxes, so the messages they send
    // back are not taken for input.
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgCommand:
        // Escape and the close box send the cancel command with no control.
        if ((word & 0xffff) == itemCancel && lng == 0) {
            closeMultiLoadView(0);
            return 1;
        }
        // The low word is the control's number and the high word its notification. A message from
        // a real control carries its window in lng, so a control numbered like itemCancel still
        // arrives here.
        handleMultiLoadViewCommand((int16_t)(word & 0xffff), (int16_t)((word >> 16) & 0xffff));
        return 1;
    case msgClose: closeMultiLoadView(0); return 1;
    default: return 0;
    }
}

// The initialiser calls buildViewItems, so viewItems is filled at start-up, before the table below
// takes the template. The height, 40 + 20 * 14 + 6 = 326, holds the full set of rows; fitWindowTo
// shortens the window later.
const DialogTemplate viewTemplates[] = {
    {multiLoadViewDialog, "Multi-Load View", 176, rowTop + rowCapacity * rowPitch + 6, buildViewItems(), itemCount,
     multiLoadViewProc},
};
DialogTemplateTable viewTemplateTable(viewTemplates, 1);

// Case numbers count from 0 inside and from 1 on screen, so c = 0 gives "  1. " and the name. An
// empty slot keeps its number with no name, and a long name is cut to the capacity.
void caseText(int16_t c, char* text, size_t capacity) {
    std::snprintf(text, capacity, "%3d. %s", c + 1,
                  attributeSetTables.loadCombinations[c] ? attributeSetTables.loadCombinations[c]->name : "");
}

void redrawResults() { requestRedraw(viewRedrawLoadCases); }

void setCheck(int16_t item, bool on) {
    if (WindowRef control = getDialogItem(multiLoadViewWindow, item)) setButtonCheckState(control, on ? 1 : 0);
}

void fillLoadCaseList() {
    WindowRef list = getDialogItem(multiLoadViewWindow, caseList);
    if (!list) return;
    applyDialogFont(list);
    clearControlStrings(list);
    addControlString(list, "Combined Load Case");
    char text[96];
    for (int16_t c = 0; c < attributeSetTables.loadCombinationCount; ++c) {
        caseText(c, text, sizeof text);
        addControlString(list, text);
    }
    setControlSelection(list, multiLoadView.entry - 1);
}

// The window ends below the last row's factor box, or below "Update" when one case is
// shown alone.
void fitWindowTo(int16_t lowestItem, int32_t margin) {
    PixelRect client, outer, lowest;
    getClientRect(multiLoadViewWindow, &client);
    getWindowRect(multiLoadViewWindow, &outer);
    getDialogItemClientRect(multiLoadViewWindow, lowestItem, &lowest);
    // The item's rectangle is in client pixels while the window is sized by its outer height, so
    // title bar and borders are added. With an outer height of 400, a client height of 370 and an
    // item ending at 200, a margin of 10 gives 200 + 10 + 30 = 240.
    int32_t frame = (outer.bottom - outer.top) - (client.bottom - client.top);
    setWindowSize(multiLoadViewWindow, outer.right - outer.left, lowest.bottom + margin + frame);
}

// Sets the row count and offset that refreshMultiLoadView reads, so it has to run before the
// refresh.
void layoutMultiLoadViewCombined() {
    multiLoadView.visibleRows = std::min<int16_t>(attributeSetTables.loadCombinationCount, rowCapacity);
    // Pulls the offset back so that the last row does not pass the last case: with 25 cases and 20
    // rows an offset of 8 becomes 5.
    multiLoadView.firstRow = std::min<int16_t>(
        multiLoadView.firstRow, (int16_t)(attributeSetTables.loadCombinationCount - multiLoadView.visibleRows));
    if (multiLoadView.firstRow < 0) multiLoadView.firstRow = 0;
    for (int16_t button : {rowsUpButton, rowsDownButton}) {
        if (attributeSetTables.loadCombinationCount > rowCapacity) showDialogItem(multiLoadViewWindow, button);
        else hideDialogItem(multiLoadViewWindow, button);
    }
    // Without a visible row the sum would give 0, which is no row's box, so the window keeps its
    // size.
    if (multiLoadView.visibleRows > 0) fitWindowTo((int16_t)(firstFactorBox + multiLoadView.visibleRows - 1), 10);
}

// The rows are not hidden one by one; the shorter window cuts them off. The row count and offset
// keep their values for the return to the combined entry.
void layoutMultiLoadViewSingle() {
    hideDialogItem(multiLoadViewWindow, rowsUpButton);
    hideDialogItem(multiLoadViewWindow, rowsDownButton);
    fitWindowTo(updateButton, 7);
}

// Rewrites the rows from the records, so it is called after a change of mark, offset or list
// entry. It does nothing while the window is closed.
void refreshMultiLoadView() {
    WindowRef w = multiLoadViewWindow;
    if (!w) return;
    // The former value is put back at the end rather than 0, so a suppression already in force
    // outlasts this call.
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;   // setting the boxes is not the user's change
    char text[96];
    for (int16_t r = 0; r < rowCapacity; ++r) {
        int16_t c = (int16_t)(multiLoadView.firstRow + r);
        // Row r stands for case firstRow + r. The row count is 0 until the combined layout has run
        // once, so a first opening on a single case hides all the rows.
        bool visible = r < multiLoadView.visibleRows && c < attributeSetTables.loadCombinationCount &&
                       attributeSetTables.loadCombinations[c];
        if (!visible) {
            for (int16_t item : {(int16_t)(firstRowCheck + r), (int16_t)(firstRowLabel + r), (int16_t)(firstFactorBox + r)})
                hideDialogItem(w, item);
            continue;
        }
        setDialogItemReal(w, firstFactorBox + r, attributeSetTables.loadCombinations[c]->viewFactor);
        caseText(c, text, sizeof text);
        setDialogItemText(w, firstRowLabel + r, text);
        setCheck((int16_t)(firstRowCheck + r), attributeSetTables.loadCombinations[c]->shownInView);
        showDialogItem(w, firstRowCheck + r);
        showDialogItem(w, firstRowLabel + r);
        // A weight counts for a marked case, so an unmarked row hides its box; the weight stays in
        // the record and comes back with the mark.
        if (attributeSetTables.loadCombinations[c]->shownInView) showDialogItem(w, firstFactorBox + r);
        else hideDialogItem(w, firstFactorBox + r);
    }
    setCheck(instantUpdateBox, multiLoadView.instantUpdate);
    // Under instant update the changes redraw by themselves, which leaves the button nothing to
    // do.
    if (WindowRef update = getDialogItem(w, updateButton)) enableWindow(update, !multiLoadView.instantUpdate);
    messageSuppressionFlag = kept;
}

// Moves the rows by one case while cases remain beyond them.
void scrollLoadCaseRows(bool up) {
    // With 25 cases and 20 rows the offset runs from 0 to 5; at 5 the sum reaches 25 and the down
    // button has no more effect.
    if (up && multiLoadView.firstRow > 0) --multiLoadView.firstRow;
    else if (!up && multiLoadView.firstRow + multiLoadView.visibleRows < attributeSetTables.loadCombinationCount)
        ++multiLoadView.firstRow;
    refreshMultiLoadView();
}

void selectLoadCaseEntry(int16_t notification) {
    WindowRef list = getDialogItem(multiLoadViewWindow, caseList);
    int32_t entry = list ? getControlSelection(list) : -1;
    // The list sends other notices too, and reports a negative line when nothing is chosen;
    // neither may change the entry.
    if (notification != notifySelectionChanged || entry < 0) return;
    multiLoadView.entry = (int16_t)(entry + 1);
    if (multiLoadView.entry == 1) {
        // The records still hold the single case's marks here, so the combined ones come back from
        // the saved copy before the rows are read.
        restoreLoadCaseView();
        layoutMultiLoadViewCombined();
    } else {
        showSingleLoadCase((int16_t)(multiLoadView.entry - 2));
        layoutMultiLoadViewSingle();
    }
    // Follows the layout, which may have changed the row count and offset.
    refreshMultiLoadView();
    if (multiLoadView.instantUpdate) redrawResults();
}

}  // namespace

// Clears the other marks but not their weights. A k out of range or an empty slot leaves no case
// marked. The combined settings are overwritten in the records, so they must have been saved
// before.
void showSingleLoadCase(int16_t k) {
    for (int16_t c = 0; c < attributeSetTables.loadCombinationCount; ++c)
        if (attributeSetTables.loadCombinations[c]) attributeSetTables.loadCombinations[c]->shownInView = 0;
    if (k >= 0 && k < attributeSetTables.loadCombinationCount && attributeSetTables.loadCombinations[k])
        attributeSetTables.loadCombinations[k]->shownInView = 1,
        attributeSetTables.loadCombinations[k]->viewFactor = 1.0;
}

// Indexed by case number, so the count must stay within maxLoadCombinations. An empty slot keeps
// what was saved for it earlier.
void saveLoadCaseView() {
    for (int16_t c = 0; c < attributeSetTables.loadCombinationCount; ++c)
        if (attributeSetTables.loadCombinations[c])
            multiLoadView.savedShown[c] = attributeSetTables.loadCombinations[c]->shownInView,
            multiLoadView.savedFactors[c] = attributeSetTables.loadCombinations[c]->viewFactor;
}

// Needs an earlier save: until then the arrays hold zeros, which would unmark the cases and set
// their weights to 0.
void restoreLoadCaseView() {
    for (int16_t c = 0; c < attributeSetTables.loadCombinationCount; ++c)
        if (attributeSetTables.loadCombinations[c])
            attributeSetTables.loadCombinations[c]->shownInView = multiLoadView.savedShown[c],
            attributeSetTables.loadCombinations[c]->viewFactor = multiLoadView.savedFactors[c];
}

// Also replaces the saved copy, so the combined entry will afterwards show the first case alone as
// well. An open window is not refreshed here.
void resetLoadCaseView() {
    if (attributeSetTables.loadCombinationCount < 1) return;
    for (int16_t c = 0; c < attributeSetTables.loadCombinationCount; ++c)
        if (attributeSetTables.loadCombinations[c])
            attributeSetTables.loadCombinations[c]->shownInView = c == 0,
            attributeSetTables.loadCombinations[c]->viewFactor = 1.0;
    saveLoadCaseView();
    multiLoadView.entry = 2;
}

// Compares the records before and after the opening. Where two marked cases become the first alone
// the result is true; where the first was already alone at weight 1 it is false, as it is when the
// window was open and is just raised.
bool openLoadCaseViewer() {
    if (!isLinearLoadCombinationMode()) return false;
    std::vector<std::pair<uint8_t, double>> before;
    for (int16_t c = 0; c < attributeSetTables.loadCombinationCount; ++c)
        if (attributeSetTables.loadCombinations[c])
            before.emplace_back(attributeSetTables.loadCombinations[c]->shownInView,
                                attributeSetTables.loadCombinations[c]->viewFactor);
    openMultiLoadView();
    size_t k = 0;
    for (int16_t c = 0; c < attributeSetTables.loadCombinationCount; ++c) {
        if (!attributeSetTables.loadCombinations[c]) continue;
        // The copy has no entries for empty slots, so k advances for filled ones alone and both
        // passes must meet the same slots.
        const auto& [shown, factor] = before[k++];
        // The weight of a case not shown has no effect on the display, so its change is ignored.
        if (shown != attributeSetTables.loadCombinations[c]->shownInView ||
            (shown && factor != attributeSetTables.loadCombinations[c]->viewFactor))
            return true;
    }
    return false;
}

void openMultiLoadView() {
    if (attributeSetTables.loadCombinationCount < 1) {
        showNotice("Load combinations are not defined!");
        return;
    }
    // An open view keeps its settings: saving again here could store a single case's marks as the
    // combined ones.
    if (multiLoadViewWindow) {
        raiseWindow(multiLoadViewWindow);
        return;
    }
    leaveCurrentCommand(multiLoadViewCommand);
    // Leaving the former command runs other code, so the count and the window are tested again.
    if (attributeSetTables.loadCombinationCount < 1 || multiLoadViewWindow) return;
    setRunningCommand(multiLoadViewCommand);
    multiLoadView.instantUpdate = solveState.autoSolveSwitch;
    // Must come before showSingleLoadCase, which overwrites the marks.
    saveLoadCaseView();
    // The view opens on the first case alone and its list must say so: left on "Combined
    // Load Case" the rows would show the single case's marks, and the next control would
    // save them over the combined ones. Those wait in the saved copy.
    showSingleLoadCase(0);
    multiLoadView.entry = 2;
    multiLoadViewWindow = createPlacedDialog(multiLoadViewDialog, "Multi-Load View", &anchorParentTopRight,
                                             multiLoadViewProc);
    // Without a window nothing would end the command set running above, so it is ended here.
    if (!multiLoadViewWindow) {
        finishCommandExit();
        return;
    }
    activeAttributeWindow = multiLoadViewWindow;
    fillLoadCaseList();
    if (multiLoadView.entry == 1) layoutMultiLoadViewCombined();
    else layoutMultiLoadViewSingle();
    refreshMultiLoadView();
}

// newCode 0 closes in any case; another value is the command about to start, which may let the
// view stay. The marks and weights are not put back on closing, so the display keeps the last
// choice.
void closeMultiLoadView(int16_t newCode) {
    if (multiLoadViewWindow && newCode != 0) {
        for (int16_t kept : keptForCommands)
            if (newCode == kept) return;
        if (newCode >= toolSelectNode && newCode <= toolSelectVolumeMesh) return;
    }
    if (multiLoadViewWindow) closeWindowQuietly(multiLoadViewWindow);
    // Compared before the handle is cleared, or the shared pointer would go on naming a closed
    // window.
    if (activeAttributeWindow == multiLoadViewWindow) activeAttributeWindow = nullptr;
    multiLoadViewWindow = nullptr;
    // When another command has already taken over, its state must not be ended here.
    if (toolState[wordCurrentCommand] == multiLoadViewCommand) finishCommandExit();
}

// Turns a control number into a case by its block and the row offset.
void handleMultiLoadViewCommand(int16_t control, int16_t notification) {
    WindowRef w = multiLoadViewWindow;
    if (!w) return;
    if (control == rowsUpButton || control == rowsDownButton) {
        scrollLoadCaseRows(control == rowsUpButton);
    } else if (control == updateButton) {
        redrawResults();
    } else if (control == instantUpdateBox) {
        multiLoadView.instantUpdate = multiLoadView.instantUpdate ? 0 : 1;
        refreshMultiLoadView();
        if (multiLoadView.instantUpdate) redrawResults();
    } else if (control == caseList) {
        selectLoadCaseEntry(notification);
    } else if (control >= firstFactorBox && control < firstFactorBox + rowCapacity) {
        // With an offset of 5, box 3 is case 5 + 3 - 1 = 7.
        int16_t c = (int16_t)(multiLoadView.firstRow + control - firstFactorBox);
        double factor;
        // Text that does not read as a number leaves the weight as it was, as does a notice that
        // comes while Enter is held.
        if (!isEnterKeyDown() && c < attributeSetTables.loadCombinationCount &&
            attributeSetTables.loadCombinations[c] && getDialogItemReal(w, control, &factor)) {
            attributeSetTables.loadCombinations[c]->viewFactor = factor;
            if (multiLoadView.instantUpdate) redrawResults();
        }
    } else if (control >= firstRowCheck && control < firstRowCheck + rowCapacity) {
        int16_t c = (int16_t)(multiLoadView.firstRow + control - firstRowCheck);
        if (c < attributeSetTables.loadCombinationCount && attributeSetTables.loadCombinations[c]) {
            LoadCombination* combination = attributeSetTables.loadCombinations[c];
            // The record is switched, not read from the box; the refresh then sets the box to
            // match and shows or hides the weight.
            combination->shownInView = combination->shownInView ? 0 : 1;
            refreshMultiLoadView();
            if (multiLoadView.instantUpdate) redrawResults();
        }
    }
    // Only the combined display's settings are kept: one case alone is no setting.
    if (multiLoadView.entry == 1) saveLoadCaseView();
}
