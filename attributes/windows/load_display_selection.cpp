// The greenhouse "Display Selection" window. It filters the load drawing only; the
// sets themselves are untouched.
#include "attributes/windows/load_display_selection.h"

#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/load_window.h"
#include "attributes/records/loads.h"
#include "greenhouse/greenhouse_members.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/modeless_dialogs.h"

// Keeps the display filter for load symbols and runs the modeless window that edits it. Commands
// pass from the window procedure to a handler, which changes the filter, brings the controls into
// line and asks for a redraw; the drawing side reads the result through isLoadClassShown and
// passesRafterRowFilter. The filter lives outside the window, so the member choice and the row
// outlast a close, while the class flags are worked out afresh at each opening. Controls written
// from code are guarded by messageSuppressionFlag, which makes the window procedure ignore what
// they send back.
WindowRef loadDisplaySelection = nullptr;
// The index is the class code minus 1. With all five at 0, isLoadClassShown is false for every set
// until initLoadDisplaySelection fills them.
uint8_t loadDisplayClassShown[5] = {};
int16_t loadDisplayMemberFilter = showAllMembers;
int16_t loadDisplayRafterRow = 0;

namespace {

// Check box order against the class codes (1 dead, 2 wind, 3 snow, 4 ground, 5 extern).
constexpr int16_t classOfCheckBox[5] = {2, 3, 1, 4, 5};

intptr_t displaySelectionProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);

// Items 4 to 8 and 10 to 14 must stay consecutive, because the handler finds the class or filter
// by subtracting the first number of each run.
const DialogItemTemplate displayItems[] = {
    {3, itemGroupBox, "Display Load Class", 4, 2, 132, 76, 0},
    {4, itemCheckBox, "Wind load", 10, 14, 60, 10, 0},
    {5, itemCheckBox, "Snow load", 10, 26, 60, 10, 0},
    {6, itemCheckBox, "Dead load", 10, 38, 60, 10, 0},
    {7, itemCheckBox, "Ground load", 10, 50, 60, 10, 0},
    {8, itemCheckBox, "Extern load", 10, 62, 60, 10, 0},
    {9, itemGroupBox, "Members to display with load", 4, 82, 132, 90, 0},
    {10, itemRadioButton, "All members", 10, 94, 110, 10, itemStyleGroup},
    {11, itemRadioButton, "Front end rafters", 10, 106, 110, 10, 0},
    {12, itemRadioButton, "Rear end rafters", 10, 118, 110, 10, 0},
    {13, itemRadioButton, "Middle rafters", 10, 130, 110, 10, 0},
    {14, itemRadioButton, "Rafters of specified row", 10, 142, 110, 10, 0},
    {displayRowField, itemEdit, "", 22, 155, 40, 12, 0},
    {displayRowSpin, itemSpinControl, "", 62, 155, 10, 12, itemStyleSpinBuddy},
};
const DialogTemplate displayTemplates[] = {
    {loadDisplaySelectionTemplate, "Display Selection", 140, 176, DIALOG_ITEMS(displayItems), nullptr},
};
DialogTemplateTable displayTemplateTable(displayTemplates, 1);

// The caption and the texts of controls 3 to 14 for the Korean interface.
const char* const koreanCaption = "표시 선택";
// Text n belongs to item n + 3, so the order must follow displayItems.
const char* const koreanTexts[12] = {
    "하중 종류 표시", "풍하중", "적설하중", "고정하중", "지반하중", "외부하중",
    "하중을 표시할 부재", "모든 부재", "전면 서까래", "후면 서까래", "중간 서까래", "지정한 열의 서까래"};

void showRowEnabled() {
    if (loadDisplayMemberFilter == showRafterRow) enableDialogItem(loadDisplaySelection, displayRowField);
    else disableDialogItem(loadDisplaySelection, displayRowField);
}

// The field counts rows from 1, so row 0 shows as 1. The old flag value is put back rather than 0,
// so a caller that already suppresses messages stays protected.
void showRow() {
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setDialogItemInt(loadDisplaySelection, displayRowField, loadDisplayRafterRow + 1);
    setSpinPosition(getDialogItem(loadDisplaySelection, displayRowSpin), loadDisplayRafterRow + 1);
    messageSuppressionFlag = kept;
}

intptr_t displaySelectionProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // This comes before the suppression test; otherwise a window destroyed while messages are
    // suppressed would leave a stale handle behind.
    if (message == msgDestroy && window == loadDisplaySelection) loadDisplaySelection = nullptr;
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgInitDialog: return 1;
    case msgCommand: {
        int16_t control = (int16_t)(word & 0xffff);
        uint16_t notification = (uint16_t)(word >> 16);
        // An edit field also reports events such as focus changes; only a changed text may go on
        // to be read as a row.
        if (control == displayRowField && notification != notifyEditChange) return 1;
        if (control >= 4 && control <= displayRowField) handleLoadDisplaySelectionCommand(control);
        return 1;
    }
    case msgNotify: {
        auto* header = (NotifyHeader*)lng;
        if (header && header->code == notifyUpDownDelta) {
            // A negative delta steps down. stepRafterRowNumber sets the limits, not the spin
            // control's own range.
            stepRafterRowNumber(((UpDownNotify*)lng)->delta < 0);
            return 1;   // the row is written by the step itself
        }
        return 0;
    }
    case msgClose: return 1;   // it closes with the load window
    default: return 0;
    }
}

}  // namespace

void openLoadDisplaySelection() {
    if (loadDisplaySelection) return;
    bool korean = greenhouseKoreanTexts != 0;
    WindowRef window = createPlacedDialog(loadDisplaySelectionTemplate, korean ? koreanCaption : "Display Selection",
                                          &anchorRightOfView, displaySelectionProc);
    if (!window) return;
    // Must be set before initLoadDisplaySelection, which works on this global and returns at once
    // while it is null.
    loadDisplaySelection = window;
    // Under the load window, right edges flush.
    if (loadConditionPanel) {
        PixelRect beside{}, own{};
        readWindowRect(&beside, loadConditionPanel);
        readWindowRect(&own, window);
        // With the load window's right edge at 900 and an own width of 200, the left edge becomes
        // 700.
        moveWindowTo(window, (int16_t)(beside.right - (own.right - own.left)), (int16_t)beside.bottom, 0);
        presentWindowNow(window);
    }
    initLoadDisplaySelection();
}

// A class is shown, and its box enabled, when at least one load set has it; an absent class is
// switched off and greyed. Running this again therefore discards the user's class choices, but not
// the member filter or row.
void initLoadDisplaySelection() {
    WindowRef window = loadDisplaySelection;
    if (!window) return;
    bool present[5] = {};
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        int16_t c = attributeSetTables.loadSetTable[s]->loadClass;
        // Codes outside 1 to 5 are skipped, which keeps the index inside the array.
        if (c >= 1 && c <= 5) present[c - 1] = true;
    }
    for (int16_t c = 0; c < 5; ++c) loadDisplayClassShown[c] = present[c] ? 1 : 0;
    WindowRef spin = getDialogItem(window, displayRowSpin);
    setSpinRange(spin, 1, 1000);
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    if (greenhouseKoreanTexts)
        for (int16_t item = 3; item <= 14; ++item) setDialogItemText(window, item, koreanTexts[item - 3]);
    for (int16_t i = 0; i < 5; ++i) {
        // Box 0 is wind, class 2, so it reads flag 1.
        int16_t c = classOfCheckBox[i];
        setCheckBox(window, displayFirstClass + i, loadDisplayClassShown[c - 1] != 0);
        if (present[c - 1]) enableDialogItem(window, displayFirstClass + i);
        else disableDialogItem(window, displayFirstClass + i);
    }
    checkRadioButton(window, displayFirstFilter, displayFirstFilter + 4, displayFirstFilter + loadDisplayMemberFilter);
    messageSuppressionFlag = kept;
    showRow();
    showRowEnabled();
    redrawLoadSymbols();
}

void handleLoadDisplaySelectionCommand(int16_t control) {
    WindowRef window = loadDisplaySelection;
    if (!window) return;
    if (control >= displayFirstClass && control < displayFirstClass + 5) {
        int16_t c = classOfCheckBox[control - displayFirstClass];
        // The stored flag is toggled and the box then rewritten from it, so the two agree whatever
        // the click did to the box.
        loadDisplayClassShown[c - 1] = loadDisplayClassShown[c - 1] ? 0 : 1;
        uint8_t kept = messageSuppressionFlag;
        messageSuppressionFlag = 1;
        setCheckBox(window, control, loadDisplayClassShown[c - 1] != 0);
        messageSuppressionFlag = kept;
    } else if (control >= displayFirstFilter && control < displayFirstFilter + 5) {
        loadDisplayMemberFilter = (int16_t)(control - displayFirstFilter);
        uint8_t kept = messageSuppressionFlag;
        messageSuppressionFlag = 1;
        checkRadioButton(window, displayFirstFilter, displayFirstFilter + 4, control);
        messageSuppressionFlag = kept;
    } else if (control == displayRowField) {
        int32_t row = 0;
        // Typing 4 stores row 3; when no number can be read the former row stays.
        if (getDialogItemInt(window, displayRowField, &row)) loadDisplayRafterRow = (int16_t)(row - 1);
    }
    showRowEnabled();
    redrawLoadSymbols();
}

// Moves within 0 and the last rafter row. At either end nothing changes, and neither the field nor
// the view is refreshed.
void stepRafterRowNumber(bool down) {
    int16_t before = loadDisplayRafterRow;
    if (down) {
        if (loadDisplayRafterRow >= 1) --loadDisplayRafterRow;
    } else if (loadDisplayRafterRow < greenhouseRafterCount() - 1) {
        ++loadDisplayRafterRow;
    }
    if (loadDisplayRafterRow == before) return;
    showRow();
    redrawLoadSymbols();
}

void closeLoadDisplaySelection() {
    if (!loadDisplaySelection) return;
    WindowRef window = loadDisplaySelection;
    // Cleared before the window closes, so a command arriving during the close finds no window and
    // does nothing.
    loadDisplaySelection = nullptr;
    closeWindowQuietly(window);
}

bool isLoadClassShown(const LoadSet* set) {
    // A null set gets class 0 and so counts as not shown.
    int16_t c = set ? set->loadClass : 0;
    return c >= 1 && c <= 5 && loadDisplayClassShown[c - 1] != 0;
}

// With any filter but "all", members that are not rafters fail before their row is looked at.
bool passesRafterRowFilter(const LoadSet* set, const Curve* curve) {
    (void)set;
    if (loadDisplayMemberFilter == showAllMembers) return true;
    if (!isRafterMemberType(greenhouseMemberType(curve))) return false;
    int16_t n = greenhouseRafterCount(), k = greenhouseRowIndex(curve);
    switch (loadDisplayMemberFilter) {
    case showFrontRafters: return k == 0;
    case showRearRafters: return k == n - 1;
    // Six rows give (6 - 1) / 2 = 2, so with an even count the lower of the two middle rows is
    // taken.
    case showMiddleRafters: return k == (n - 1) / 2;
    default: return k == loadDisplayRafterRow;
    }
}
