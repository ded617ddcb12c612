// The size lists' dialog. Each row is an edit (two for the section lists) with its number
// and a marker button; the marker of the default row is filled.
#include "greenhouse/list_editing_dialog.h"

#include "greenhouse/definition_bar.h"
#include "greenhouse/menu_item_lists.h"
#include "greenhouse/performance_table.h"

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/program_hooks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Row i starts at 58 + 13 i, so the fourth row (i = 3) is at 97. The buttons below and the dialog
// heights are derived from the same two values.
constexpr int16_t rowTop = 58, rowStep = 13;

// The rows are made in code: twenty alike. The design-variable dialog has no default
// entry, markers or Reset, and the purlin variation group beside the rows.
struct ItemsTemplate {
    // The list dialog takes 7 + 3 fixed items and 5 a row, the design dialog 7 + 5 and 4 a row, so
    // 20 fixed places are enough for both. Further items must stay within this size, as nothing
    // checks count against it.
    DialogItemTemplate items[20 + 5 * menuItemSlots];
    int32_t count;
    explicit ItemsTemplate(bool design) : items{}, count(0) {
        const int16_t buttonsY = (int16_t)(rowTop + menuItemSlots * rowStep + 4);
        const DialogItemTemplate head[] = {
            {itemsChoiceList, itemComboBox, "", 6, 6, 110, 160, 0},
            {itemsUnitText, itemStaticText, "", 122, 8, 70, 9, 0},
            {itemsCountLabel, itemStaticText, "Number of Items", 6, 24, 62, 9, 0},
            {itemsCountEdit, itemEdit, "", 70, 22, 30, 12, 0},
            {itemsOutOfRangeText, itemStaticText, "Out of range!", 106, 24, 70, 9, 0},
            {itemOk, itemDefaultButton, "O.K.", 40, buttonsY, 48, 14, 0},
            {itemCancel, itemPushButton, "Cancel", 100, buttonsY, 48, 14, 0},
        };
        for (const DialogItemTemplate& t : head) items[count++] = t;
        if (design) {
            const DialogItemTemplate purlins[] = {
                {purlinVariationGroup, itemGroupBox, "Purlin Section Variation", 156, rowTop, 138, 58, 0},
                {purlinRatioRadio, itemRadioButton, "Ratio to rafter section", 162, (int16_t)(rowTop + 12), 92, 10, itemStyleGroup},
                {purlinRatioEdit, itemEdit, "", 256, (int16_t)(rowTop + 11), 32, 12, 0},
                {purlinVariableRadio, itemRadioButton, "Variable sections", 162, (int16_t)(rowTop + 26), 92, 10, 0},
                {purlinConstantRadio, itemRadioButton, "Constant", 162, (int16_t)(rowTop + 40), 92, 10, 0},
            };
            for (const DialogItemTemplate& t : purlins) items[count++] = t;
        } else {
            const DialogItemTemplate defaults[] = {
                {itemsDefaultLabel, itemStaticText, "Initial Setting", 6, 40, 62, 9, 0},
                {itemsDefaultEdit, itemEdit, "", 70, 38, 30, 12, 0},
                {itemsResetButton, itemPushButton, "Reset", 122, 37, 50, 14, 0},
            };
            for (const DialogItemTemplate& t : defaults) items[count++] = t;
        }
        // Static, so that the texts outlive the constructor. Both dialogs write the same numbers,
        // so the second construction changes nothing. Four characters hold two digits and the end
        // mark.
        static char numbers[menuItemSlots][4];
        for (int16_t i = 0; i < menuItemSlots; ++i) {
            const int16_t y = (int16_t)(rowTop + i * rowStep);
            std::snprintf(numbers[i], sizeof numbers[i], "%2d", i + 1);
            if (!design) items[count++] = {(int16_t)(itemsRowMarker + i), itemPushButton, "", 6, y, 12, 12, 0};
            items[count++] = {(int16_t)(itemsRowNumberText + i), itemStaticText, numbers[i], 20, (int16_t)(y + 2), 12, 9, 0};
            items[count++] = {(int16_t)(itemsFirstValueEdit + i), itemEdit, "", 34, y, 50, 12, 0};
            items[count++] = {(int16_t)(itemsCrossText + i), itemStaticText, "x", 88, (int16_t)(y + 2), 6, 9, 0};
            items[count++] = {(int16_t)(itemsSecondValueEdit + i), itemEdit, "", 96, y, 50, 12, 0};
        }
    }
};
// Has to stand before the table below, which reads items and count while it is initialised;
// objects of one source file are initialised in the order of their definition.
const ItemsTemplate itemsTemplate(false), designTemplate(true);
const DialogTemplate itemsTemplates[] = {
    {menuItemSettingTemplate, "Setting of Menu Items", 196, rowTop + menuItemSlots * rowStep + 24, itemsTemplate.items,
     itemsTemplate.count, nullptr},
    {designVariableTemplate, "Setting of Design Variables", 300, rowTop + menuItemSlots * rowStep + 24,
     designTemplate.items, designTemplate.count, nullptr},
};
DialogTemplateTable itemsTemplateTable(itemsTemplates, 2);

// Indexed by list code minus one. The Korean names must keep the same order, or the choice list
// would name one list and edit another.
const char* const englishNames[menuItemListCount] = {
    "Base Width",          "Crest Width",          "Wind Shield Width",  "Side Height",
    "Crest Height",        "Roof Arc Radius",      "Interval of Main Frames", "No. of Main Frames",
    "No. of Side Purlins", "No. of Roof Purlins",  "Main Frame Section", "Purlin Section"};
const char* const koreanNames[menuItemListCount] = {"바닥폭", "측고폭", "방풍벽 폭", "측고", "동고", "아치 반경",
                                                    "서까래 간격", "서까래 개수", "측면 도리 개수", "지붕 도리 개수",
                                                    "서까래 단면", "도리 단면"};

// Shared by both dialogs, as they use one dialog procedure; designVariableMode tells which of them
// is running.
MenuItemDialogState dialogState;

// Does not check the code. The functions open to other files test validCode first, and the dialog
// uses currentCode, which starts at 1 and changes only to codes in range.
MenuItemList& listOf(int16_t code) { return greenhouseMenuItems().lists[code - 1]; }
bool validCode(int16_t code) { return code >= 1 && code <= menuItemListCount; }

// Texts the dialog writes itself are no typing.
struct Quiet {
    // While the flag is set the dialog procedure returns at once, so the change notices caused by
    // the dialog's own writes do not store values back. The former value is restored, not zero:
    // when initDialog calls showList, the inner object leaves the flag at 1 and the outer one
    // still holds.
    uint8_t kept;
    Quiet() : kept(messageSuppressionFlag) { messageSuppressionFlag = 1; }
    ~Quiet() { messageSuppressionFlag = kept; }
};

// Writes edits without silencing their notices, so the caller has to hold a Quiet. Reaching it
// through showRows, both showList and typedCount do.
void showRowValues(WindowRef dialog, int16_t code, int16_t row) {
    const MenuItemList& l = listOf(code);
    char text[32];
    if (isCountMenuItem(code)) {
        std::snprintf(text, sizeof text, "%d", l.counts[row]);
        setDialogItemText(dialog, itemsFirstValueEdit + row, text);
    } else {
        formatRealField(l.values[row], text);
        setDialogItemText(dialog, itemsFirstValueEdit + row, text);
    }
    if (isSectionMenuItem(code)) {
        formatRealField(l.secondValues[row], text);
        setDialogItemText(dialog, itemsSecondValueEdit + row, text);
    }
}

// The entry is zero-based. Markers past the count are hidden, so a row that is not in use cannot
// be clicked as the default.
void markDefault(WindowRef dialog, int16_t count, int16_t entry) {
    for (int16_t i = 0; i < menuItemSlots; ++i) {
        if (i < count) {
            setDialogItemText(dialog, itemsRowMarker + i, i == entry ? "●" : "○");
            showDialogItem(dialog, itemsRowMarker + i);
        } else {
            hideDialogItem(dialog, itemsRowMarker + i);
        }
    }
}

// Rows past the count are only hidden, and their stored values stay: lowering a count from 8 to 5
// and raising it again brings rows 6 to 8 back with their values.
void showRows(WindowRef dialog, int16_t code, int16_t count) {
    const bool two = isSectionMenuItem(code);
    for (int16_t i = 0; i < menuItemSlots; ++i) {
        const bool used = i < count;
        for (int16_t first : {itemsFirstValueEdit, itemsRowNumberText}) {
            if (used) showDialogItem(dialog, first + i);
            else hideDialogItem(dialog, first + i);
        }
        for (int16_t second : {itemsSecondValueEdit, itemsCrossText}) {
            if (used && two) showDialogItem(dialog, second + i);
            else hideDialogItem(dialog, second + i);
        }
        if (used) showRowValues(dialog, code, i);
    }
}

void showList(WindowRef dialog, int16_t code) {
    Quiet quiet;
    const MenuItemList& l = listOf(code);
    // Lengths are in metres, section sizes in millimetres and counts carry no unit. The first test
    // relies on the real-valued lists having the lowest codes.
    const char* unit = code <= lastRealMenuItem ? "(Unit : m)" : isCountMenuItem(code) ? " " : "(Unit : mm)";
    setDialogItemText(dialog, itemsUnitText, unit);
    setDialogItemInt(dialog, itemsCountEdit, l.count);
    // Stored from zero but shown from one: entry 0 appears as 1.
    setDialogItemInt(dialog, itemsDefaultEdit, l.defaultEntry + 1);
    showRows(dialog, code, l.count);
    markDefault(dialog, l.count, l.defaultEntry);
    hideDialogItem(dialog, itemsOutOfRangeText);
}

// The template texts are English, so only Korean needs rewriting here. The Quiet covers the whole
// set-up, as filling the edits would otherwise count as typing.
void initDialog(WindowRef dialog) {
    Quiet quiet;
    const bool korean = greenhouseKoreanTexts != 0;
    setWindowTitle(dialog, korean ? "메뉴 항목 설정" : "Setting of Menu Items");
    if (korean) {
        setDialogItemText(dialog, itemsCountLabel, "           아이템 수");
        setDialogItemText(dialog, itemsDefaultLabel, "  디폴트 아이템");
        setDialogItemText(dialog, itemOk, "설정");
        setDialogItemText(dialog, itemCancel, "취소");
        setDialogItemText(dialog, itemsResetButton, "초기 설정");
        setDialogItemText(dialog, itemsOutOfRangeText, "범위 초과!");
    }
    WindowRef combo = getDialogItem(dialog, itemsChoiceList);
    // Names go in by rising code, so that the selection index plus one is the list code when a
    // choice is read back.
    for (int16_t code = 1; code <= menuItemListCount; ++code) addControlString(combo, menuItemName(code));
    dialogState.currentCode = 1;
    selectComboItem(combo, 1);
    // Every default entry goes back to its built-in row when the dialog opens, and the
    // backup Cancel returns to holds them so.
    resetMenuItemDefaultIndices();
    showList(dialog, 1);
    backupMenuItemLists(true);
}

// An edit that holds no number, such as one just emptied, leaves the list as it is. A number out
// of range shows the warning and keeps the old count. The count edit itself is not rewritten,
// since the user is typing in it, but the default may have moved and is shown again.
void typedCount(WindowRef dialog) {
    int32_t n = 0;
    if (!getDialogItemInt(dialog, itemsCountEdit, &n)) return;
    const int16_t code = dialogState.currentCode;
    if (!changeMenuItemCount(code, n)) {
        showDialogItem(dialog, itemsOutOfRangeText);
        return;
    }
    Quiet quiet;
    hideDialogItem(dialog, itemsOutOfRangeText);
    const MenuItemList& l = listOf(code);
    showRows(dialog, code, l.count);
    setDialogItemInt(dialog, itemsDefaultEdit, l.defaultEntry + 1);
    markDefault(dialog, l.count, l.defaultEntry);
}

// Here n counts from one. showNumber is false when the number comes from the default edit itself,
// which would otherwise be rewritten during typing, and true when a marker was clicked.
void chooseDefault(WindowRef dialog, int32_t n, bool showNumber) {
    const int16_t code = dialogState.currentCode;
    if (!changeMenuItemDefault(code, n)) return;
    Quiet quiet;
    if (showNumber) setDialogItemInt(dialog, itemsDefaultEdit, n);
    markDefault(dialog, listOf(code).count, listOf(code).defaultEntry);
}

// The design variables: the three axes of the performance table.
constexpr int16_t designCodes[3] = {rafterCountListCode, rafterSectionListCode, purlinSectionListCode};
const char* const designNames[2][3] = {{"No. of Rafters", "Rafter Section", "Purlin Section"},
                                       {"서까래 개수", "서까래 단면", "도리 단면"}};

// Rafter and purlin sections share one length, because each purlin section belongs to the rafter
// section of the same row; a new count for one also applies to the other.
int16_t designCount(int16_t code) {
    const PerformanceCurveTable& t = performanceCurveTable();
    return code == rafterCountListCode ? t.rafterCountAxisLength : t.sectionAxisLength;
}

// Reads the performance table, not the size lists, so edits in this dialog leave the menu items
// alone. Like its counterpart for the lists it needs a caller that holds a Quiet.
void showDesignRowValues(WindowRef dialog, int16_t code, int16_t row) {
    const PerformanceCurveTable& t = performanceCurveTable();
    char text[32];
    if (code == rafterCountListCode) {
        std::snprintf(text, sizeof text, "%d", t.rafterCountAxis[row]);
        setDialogItemText(dialog, itemsFirstValueEdit + row, text);
        return;
    }
    const bool purlin = code == purlinSectionListCode;
    formatRealField(purlin ? t.purlinSectionSizes[row] : t.rafterSectionSizes[row], text);
    setDialogItemText(dialog, itemsFirstValueEdit + row, text);
    formatRealField(purlin ? t.purlinSectionWalls[row] : t.rafterSectionWalls[row], text);
    setDialogItemText(dialog, itemsSecondValueEdit + row, text);
}

void showDesignRows(WindowRef dialog, int16_t code) {
    Quiet quiet;
    const bool two = code != rafterCountListCode;
    // The axis may be longer than the dialog has rows; the surplus is not shown.
    int16_t shown = std::min<int16_t>(designCount(code), menuItemSlots);
    // With constant purlins the first row stands for all, so it is the only one offered for
    // editing.
    if (code == purlinSectionListCode && performanceCurveTable().purlinVariationMode == 3) shown = std::min<int16_t>(shown, 1);
    for (int16_t i = 0; i < menuItemSlots; ++i) {
        const bool used = i < shown;
        for (int16_t first : {itemsFirstValueEdit, itemsRowNumberText}) used ? showDialogItem(dialog, first + i) : hideDialogItem(dialog, first + i);
        for (int16_t second : {itemsSecondValueEdit, itemsCrossText})
            used && two ? showDialogItem(dialog, second + i) : hideDialogItem(dialog, second + i);
        if (used) showDesignRowValues(dialog, code, i);
    }
}

// The purlin group stands in place of the count while the purlins are on show.
void updatePurlinVariationItems(WindowRef dialog, int16_t code) {
    Quiet quiet;
    const bool purlins = code == purlinSectionListCode;
    for (int16_t item : {itemsCountLabel, itemsCountEdit}) purlins ? hideDialogItem(dialog, item) : showDialogItem(dialog, item);
    // Walks the item numbers, so the group's items have to stay consecutive, with the group box
    // first and the ratio edit last.
    for (int16_t item = purlinVariationGroup; item <= purlinRatioEdit; ++item)
        purlins ? showDialogItem(dialog, item) : hideDialogItem(dialog, item);
    if (!purlins) return;
    const PerformanceCurveTable& t = performanceCurveTable();
    // A stored mode outside 1 to 3 would point at an item that is no radio button. Mode 1 is the
    // ratio, 2 the variable sections and 3 the constant one, in the order of the buttons.
    const int16_t mode = std::clamp<int16_t>(t.purlinVariationMode, 1, 3);
    checkRadioButton(dialog, purlinRatioRadio, purlinConstantRadio, (int16_t)(purlinRatioRadio + mode - 1));
    setDialogItemReal(dialog, purlinRatioEdit, t.purlinSectionRatio);
    // The ratio has a meaning only in mode 1, so its edit is locked in the others.
    mode == 1 ? enableDialogItem(dialog, purlinRatioEdit) : disableDialogItem(dialog, purlinRatioEdit);
}

// The block ends its Quiet before the two calls, which each hold one of their own.
void showDesignList(WindowRef dialog, int16_t code) {
    {
        Quiet quiet;
        setDialogItemText(dialog, itemsUnitText, code == rafterCountListCode ? " " : "(Unit : mm)");
        setDialogItemInt(dialog, itemsCountEdit, designCount(code));
        hideDialogItem(dialog, itemsOutOfRangeText);
    }
    updatePurlinVariationItems(dialog, code);
    showDesignRows(dialog, code);
}

// Always opens on the rafter counts, whatever was shown last; the selected line and currentCode
// are set together so that they agree.
void initDesignDialog(WindowRef dialog) {
    Quiet quiet;
    const bool korean = greenhouseKoreanTexts != 0;
    if (korean) {
        setWindowTitle(dialog, "설계 변수 설정");
        setDialogItemText(dialog, itemsCountLabel, "           아이템 수");
        setDialogItemText(dialog, itemOk, "설정");
        setDialogItemText(dialog, itemCancel, "취소");
        setDialogItemText(dialog, itemsOutOfRangeText, "범위 초과!");
        setDialogItemText(dialog, purlinVariationGroup, "도리 단면 변수 설정");
        setDialogItemText(dialog, purlinRatioRadio, "서까래 단면 비율");
        setDialogItemText(dialog, purlinVariableRadio, "별도 설정");
        setDialogItemText(dialog, purlinConstantRadio, "일정 값 적용");
    }
    WindowRef combo = getDialogItem(dialog, itemsChoiceList);
    for (const char* name : designNames[korean ? 1 : 0]) addControlString(combo, name);
    dialogState.currentCode = rafterCountListCode;
    selectComboItem(combo, 1);
    showDesignList(dialog, rafterCountListCode);
}

// Works like typedCount but writes to the axis length of the table. Section counts go into the
// length that rafters and purlins share. A number outside 1 to menuItemSlots changes nothing but
// the warning.
void typedDesignCount(WindowRef dialog) {
    int32_t n = 0;
    if (!getDialogItemInt(dialog, itemsCountEdit, &n)) return;
    if (n < 1 || n > menuItemSlots) {
        showDialogItem(dialog, itemsOutOfRangeText);
        return;
    }
    PerformanceCurveTable& t = performanceCurveTable();
    (dialogState.currentCode == rafterCountListCode ? t.rafterCountAxisLength : t.sectionAxisLength) = (int16_t)n;
    hideDialogItem(dialog, itemsOutOfRangeText);
    showDesignRows(dialog, dialogState.currentCode);
}

// Returns 0 to stay open, 1 for O.K. and -1 for Cancel; the dialog procedure closes on any value
// but 0. Edits go into the table as they are typed, so Cancel has to put the backup back.
intptr_t handleDesignCommand(WindowRef dialog, int16_t item, uint16_t notification) {
    const int16_t code = dialogState.currentCode;
    switch (item) {
    // Rows may have been typed in any order, so the table is sorted when the dialog is accepted
    // and not while rows are being edited.
    case itemOk: sortPerformanceCurveTable(); return 1;
    case itemCancel: backupDesignVariables(false); return -1;
    case itemsChoiceList:
        if (notification == notifySelectionChange) {
            const int32_t k = getControlSelection(getDialogItem(dialog, itemsChoiceList));
            if (k >= 0 && k < 3) dialogState.currentCode = designCodes[k];
            showDesignList(dialog, dialogState.currentCode);
        }
        return 0;
    case itemsCountEdit:
        if (notification == notifyEditChange) typedDesignCount(dialog);
        return 0;
    case purlinRatioRadio:
    case purlinVariableRadio:
    case purlinConstantRadio:
        if (notification != notifyClicked) return 0;
        // The button's distance from the first radio gives the mode: the second button is 1 + 1 =
        // 2, variable sections. The purlin rows are then shown again, as their values may have
        // been replaced.
        applyPurlinVariation((int16_t)(item - purlinRatioRadio + 1));
        updatePurlinVariationItems(dialog, code);
        showDesignRows(dialog, code);
        return 0;
    case purlinRatioEdit: {
        double ratio = 0;
        PerformanceCurveTable& t = performanceCurveTable();
        if (notification != notifyEditChange || !getDialogItemReal(dialog, item, &ratio)) return 0;
        // Zero and negative ratios are ignored, as they occur while a number is being typed. An
        // unchanged ratio is ignored too, so the purlin sections are not computed again for
        // nothing.
        if (ratio <= 0 || std::fabs(ratio - t.purlinSectionRatio) <= 1e-15) return 0;
        t.purlinSectionRatio = ratio;
        applyPurlinVariation(1);
        showDesignRows(dialog, code);
        return 0;
    }
    default: break;
    }
    if (notification != notifyEditChange) return 0;
    char text[dialogTextCapacity] = {};
    const bool first = item >= itemsFirstValueEdit && item < itemsFirstValueEdit + menuItemSlots;
    const bool second = item >= itemsSecondValueEdit && item < itemsSecondValueEdit + menuItemSlots;
    if (!first && !second) return 0;
    getDialogItemText(dialog, item, text);
    // Remembered because storing a purlin value can switch the mode to variable; the radio buttons
    // are refreshed only if that happened.
    const int16_t mode = performanceCurveTable().purlinVariationMode;
    // The row passed on counts from one, and the column is 0 for the left edit and 1 for the right
    // one.
    storeDesignVariableValue(code, (int16_t)(item - (first ? itemsFirstValueEdit : itemsSecondValueEdit) + 1), first ? 0 : 1,
                             text);
    if (performanceCurveTable().purlinVariationMode != mode) updatePurlinVariationItems(dialog, code);
    return 0;
}

// Same results as the design version: 0 stays open, 1 accepts, -1 cancels. Row values are stored
// on every change, so O.K. has nothing left to collect: it refills the definition bar from the
// lists and saves the defaults.
intptr_t handleCommand(WindowRef dialog, int16_t item, uint16_t notification) {
    if (dialogState.designVariableMode) return handleDesignCommand(dialog, item, notification);
    const int16_t code = dialogState.currentCode;
    char text[dialogTextCapacity] = {};
    switch (item) {
    case itemOk:
        refillDefinitionBarLists();
        saveGreenhouseDefaults(greenhouseDefaultsPath().c_str());
        return 1;
    case itemCancel: backupMenuItemLists(false); return -1;
    case itemsResetButton:
        resetMenuItemListsToBuiltIn();
        resetMenuItemDefaultIndices();
        showList(dialog, code);
        return 0;
    case itemsChoiceList:
        if (notification == notifySelectionChange) {
            // The index counts from zero: the third line gives k = 2 and code 3. Without a valid
            // selection the current list is simply shown again.
            const int32_t k = getControlSelection(getDialogItem(dialog, itemsChoiceList));
            if (k >= 0 && k < menuItemListCount) dialogState.currentCode = (int16_t)(k + 1);
            showList(dialog, dialogState.currentCode);
        }
        return 0;
    case itemsCountEdit:
        if (notification == notifyEditChange) typedCount(dialog);
        return 0;
    case itemsDefaultEdit: {
        int32_t n = 0;
        if (notification == notifyEditChange && getDialogItemInt(dialog, item, &n)) chooseDefault(dialog, n, false);
        return 0;
    }
    default: break;
    }
    // Tested before the filter on edit changes, because a marker is a button and its click would
    // be dropped there.
    if (item >= itemsRowMarker && item < itemsRowMarker + menuItemSlots) {
        chooseDefault(dialog, item - itemsRowMarker + 1, true);
        return 0;
    }
    if (notification != notifyEditChange) return 0;
    if (item >= itemsFirstValueEdit && item < itemsFirstValueEdit + menuItemSlots) {
        getDialogItemText(dialog, item, text);
        // The result is not used: text that is no number yet, such as a lone minus sign, keeps the
        // last value that could be read.
        storeMenuItemValue(code, (int16_t)(item - itemsFirstValueEdit + 1), 0, text);
    } else if (item >= itemsSecondValueEdit && item < itemsSecondValueEdit + menuItemSlots) {
        getDialogItemText(dialog, item, text);
        storeMenuItemValue(code, (int16_t)(item - itemsSecondValueEdit + 1), 1, text);
    }
    return 0;
}

// Nothing is handled while the program writes texts itself. For a command the low 16 bits of word
// hold the item and the high 16 bits the notification.
intptr_t itemsDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgInitDialog:
        dialogState.dialog = dialog;
        if (dialogState.designVariableMode) initDesignDialog(dialog);
        else initDialog(dialog);
        return 1;
    case msgCommand: {
        const intptr_t result = handleCommand(dialog, (int16_t)(word & 0xffff), (uint16_t)(word >> 16));
        if (result != 0) endDialog(dialog, result);
        return 1;
    }
    // Closing the window counts as Cancel, so it has to restore the same backup before the dialog
    // ends.
    case msgClose:
        if (dialogState.designVariableMode) backupDesignVariables(false);
        else backupMenuItemLists(false);
        endDialog(dialog, -1);
        return 1;
    default: return 0;
    }
}

}  // namespace

MenuItemDialogState& menuItemDialogState() { return dialogState; }

// An invalid code gives an empty text rather than null, so the result can be shown as it is.
const char* menuItemName(int16_t code) {
    if (!validCode(code)) return "";
    return greenhouseKoreanTexts ? koreanNames[code - 1] : englishNames[code - 1];
}

// Keeps the default inside the list: with 8 rows and entry 7, a count of 5 moves it to entry 4,
// the last row left. The values of dropped rows are not cleared.
bool changeMenuItemCount(int16_t code, int32_t count) {
    if (!validCode(code) || count < 1 || count > menuItemSlots) return false;
    MenuItemList& l = listOf(code);
    l.count = (int16_t)count;
    if (l.defaultEntry >= count) l.defaultEntry = (int16_t)(count - 1);
    return true;
}

// Only rows in use can be the default, so the limit is the list's count and not the number of
// slots.
bool changeMenuItemDefault(int16_t code, int32_t n) {
    if (!validCode(code) || n < 1 || n > listOf(code).count) return false;
    listOf(code).defaultEntry = (int16_t)(n - 1);
    return true;
}

// Accepts any slot, also one past the count. Column 1 exists for section lists only; elsewhere it
// is refused. On false the stored value is unchanged.
bool storeMenuItemValue(int16_t code, int16_t row, int column, const char* text) {
    if (!validCode(code) || row < 1 || row > menuItemSlots) return false;
    MenuItemList& l = listOf(code);
    if (column == 1) {
        double v = 0;
        if (!isSectionMenuItem(code) || !parseRealField(text, &v)) return false;
        l.secondValues[row - 1] = v;
        return true;
    }
    if (isCountMenuItem(code)) {
        int32_t n = 0;
        // The range is tested before the value is narrowed: 70000 is refused, where a plain cast
        // to 16 bits would give 4464.
        if (!parseIntField(text, &n) || n < INT16_MIN || n > INT16_MAX) return false;
        l.counts[row - 1] = (int16_t)n;
        return true;
    }
    double v = 0;
    if (!parseRealField(text, &v)) return false;
    l.values[row - 1] = v;
    return true;
}

// The mode has to be set before the dialog runs, since the init message arrives inside the call
// and picks the set-up by it. Any result but 1, a failure to open included, is reported as -1.
int32_t showMenuItemSettingDialog() {
    dialogState.designVariableMode = false;
    const intptr_t result = runModalDialog(menuItemSettingTemplate, programFrameWindow(), itemsDialogProc);
    dialogState.dialog = nullptr;
    return result == 1 ? 1 : -1;
}

// Rafter counts have column 0 only; for sections column 0 is the size and any other column the
// wall. Unknown codes are refused after the number is read, with nothing stored.
bool storeDesignVariableValue(int16_t code, int16_t row, int column, const char* text) {
    if (row < 1 || row > menuItemSlots) return false;
    PerformanceCurveTable& t = performanceCurveTable();
    const int16_t i = (int16_t)(row - 1);
    if (code == rafterCountListCode) {
        int32_t n = 0;
        if (column != 0 || !parseIntField(text, &n) || n < INT16_MIN || n > INT16_MAX) return false;
        t.rafterCountAxis[i] = (int16_t)n;
        return true;
    }
    double v = 0;
    if (!parseRealField(text, &v)) return false;
    if (code == rafterSectionListCode) {
        (column == 0 ? t.rafterSectionSizes : t.rafterSectionWalls)[i] = v;
        return true;
    }
    if (code != purlinSectionListCode) return false;
    double& slot = (column == 0 ? t.purlinSectionSizes : t.purlinSectionWalls)[i];
    // A purlin section typed by hand no longer follows the ratio or the constant, so the mode
    // becomes variable. The tolerance keeps the mode when the same number is typed again. The mode
    // is set directly, since applyPurlinVariation(2) would replace the typed values with those of
    // the purlin list.
    if (std::fabs(v - slot) > 1e-6) t.purlinVariationMode = 2;
    slot = v;
    return true;
}

// Sets the mode and rewrites the purlin sections at once; a mode outside 1 to 3 changes nothing.
// The sections being replaced are not kept here, so returning to an earlier mode does not bring
// typed values back.
void applyPurlinVariation(int16_t mode) {
    PerformanceCurveTable& t = performanceCurveTable();
    if (mode < 1 || mode > 3) return;
    t.purlinVariationMode = mode;
    const MenuItemList& purlins = greenhouseMenuItems().lists[purlinSectionListCode - 1];
    // Bounded by the array capacity as well as the axis length, so an oversized length cannot run
    // past the arrays.
    for (int16_t i = 0; i < t.sectionAxisLength && i < performanceAxisCapacity; ++i) {
        if (mode == 1) {
            // Size and wall are scaled alike: a ratio of 0.5 turns a 48 x 2 rafter into a 24 x 1
            // purlin.
            t.purlinSectionSizes[i] = t.purlinSectionRatio * t.rafterSectionSizes[i];
            t.purlinSectionWalls[i] = t.purlinSectionRatio * t.rafterSectionWalls[i];
        } else if (mode == 2) {
            // Entries past the purlin list's rows keep their sections.
            if (i >= purlins.count || i >= menuItemSlots) break;
            t.purlinSectionSizes[i] = purlins.values[i], t.purlinSectionWalls[i] = purlins.secondValues[i];
        } else {
            // Row 0 copies onto itself and stays, so it can serve as the source for all later
            // rows.
            t.purlinSectionSizes[i] = t.purlinSectionSizes[0], t.purlinSectionWalls[i] = t.purlinSectionWalls[0];
        }
    }
}

// Without an owner the program's frame window is used. The mode is cleared afterwards, so that the
// shared state no longer tells of design variables once the dialog is gone.
int32_t showDesignVariableDialog(WindowRef owner) {
    dialogState.designVariableMode = true;
    const intptr_t result = runModalDialog(designVariableTemplate, owner ? owner : programFrameWindow(), itemsDialogProc);
    dialogState.dialog = nullptr;
    dialogState.designVariableMode = false;
    return result == 1 ? 1 : -1;
}
