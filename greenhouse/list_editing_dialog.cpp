// The size lists' dialog. Each row is an edit (two for the section lists) with its number
// and a marker button; the marker of the default row is filled.
#include "greenhouse/list_editing_dialog.h"

#include "greenhouse/definition_bar.h"
#include "greenhouse/menu_item_lists.h"

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/program_hooks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int16_t rowTop = 58, rowStep = 13;

// The rows are made in code: twenty alike.
struct ItemsTemplate {
    DialogItemTemplate items[12 + 5 * menuItemSlots];
    int32_t count;
    ItemsTemplate() : items{}, count(0) {
        const DialogItemTemplate head[] = {
            {itemsChoiceList, itemComboBox, "", 6, 6, 110, 160, 0},
            {itemsUnitText, itemStaticText, "", 122, 8, 70, 9, 0},
            {itemsCountLabel, itemStaticText, "Number of Items", 6, 24, 62, 9, 0},
            {itemsCountEdit, itemEdit, "", 70, 22, 30, 12, 0},
            {itemsOutOfRangeText, itemStaticText, "Out of range!", 106, 24, 70, 9, 0},
            {itemsDefaultLabel, itemStaticText, "Initial Setting", 6, 40, 62, 9, 0},
            {itemsDefaultEdit, itemEdit, "", 70, 38, 30, 12, 0},
            {itemsResetButton, itemPushButton, "Reset", 122, 37, 50, 14, 0},
            {itemOk, itemDefaultButton, "O.K.", 40, rowTop + menuItemSlots * rowStep + 4, 48, 14, 0},
            {itemCancel, itemPushButton, "Cancel", 100, rowTop + menuItemSlots * rowStep + 4, 48, 14, 0},
        };
        for (const DialogItemTemplate& t : head) items[count++] = t;
        static char numbers[menuItemSlots][4];
        for (int16_t i = 0; i < menuItemSlots; ++i) {
            const int16_t y = (int16_t)(rowTop + i * rowStep);
            std::snprintf(numbers[i], sizeof numbers[i], "%2d", i + 1);
            items[count++] = {(int16_t)(itemsRowMarker + i), itemPushButton, "", 6, y, 12, 12, 0};
            items[count++] = {(int16_t)(itemsRowNumberText + i), itemStaticText, numbers[i], 20, (int16_t)(y + 2), 12, 9, 0};
            items[count++] = {(int16_t)(itemsFirstValueEdit + i), itemEdit, "", 34, y, 50, 12, 0};
            items[count++] = {(int16_t)(itemsCrossText + i), itemStaticText, "x", 88, (int16_t)(y + 2), 6, 9, 0};
            items[count++] = {(int16_t)(itemsSecondValueEdit + i), itemEdit, "", 96, y, 50, 12, 0};
        }
    }
};
const ItemsTemplate itemsTemplate;
const DialogTemplate itemsTemplates[] = {
    {menuItemSettingTemplate, "Setting of Menu Items", 196, rowTop + menuItemSlots * rowStep + 24, itemsTemplate.items,
     itemsTemplate.count, nullptr},
};
DialogTemplateTable itemsTemplateTable(itemsTemplates, 1);

const char* const englishNames[menuItemListCount] = {
    "Base Width",          "Crest Width",          "Wind Shield Width",  "Side Height",
    "Crest Height",        "Roof Arc Radius",      "Interval of Main Frames", "No. of Main Frames",
    "No. of Side Purlins", "No. of Roof Purlins",  "Main Frame Section", "Purlin Section"};
const char* const koreanNames[menuItemListCount] = {"바닥폭", "측고폭", "방풍벽 폭", "측고", "동고", "아치 반경",
                                                    "서까래 간격", "서까래 개수", "측면 도리 개수", "지붕 도리 개수",
                                                    "서까래 단면", "도리 단면"};

MenuItemDialogState dialogState;

MenuItemList& listOf(int16_t code) { return greenhouseMenuItems().lists[code - 1]; }
bool validCode(int16_t code) { return code >= 1 && code <= menuItemListCount; }

// Texts the dialog writes itself are no typing.
struct Quiet {
    uint8_t kept;
    Quiet() : kept(messageSuppressionFlag) { messageSuppressionFlag = 1; }
    ~Quiet() { messageSuppressionFlag = kept; }
};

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
    const char* unit = code <= lastRealMenuItem ? "(Unit : m)" : isCountMenuItem(code) ? " " : "(Unit : mm)";
    setDialogItemText(dialog, itemsUnitText, unit);
    setDialogItemInt(dialog, itemsCountEdit, l.count);
    setDialogItemInt(dialog, itemsDefaultEdit, l.defaultEntry + 1);
    showRows(dialog, code, l.count);
    markDefault(dialog, l.count, l.defaultEntry);
    hideDialogItem(dialog, itemsOutOfRangeText);
}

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
    for (int16_t code = 1; code <= menuItemListCount; ++code) addControlString(combo, menuItemName(code));
    dialogState.currentCode = 1;
    selectComboItem(combo, 1);
    // Every default entry goes back to its built-in row when the dialog opens, and the
    // backup Cancel returns to holds them so.
    resetMenuItemDefaultIndices();
    showList(dialog, 1);
    backupMenuItemLists(true);
}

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

void chooseDefault(WindowRef dialog, int32_t n, bool showNumber) {
    const int16_t code = dialogState.currentCode;
    if (!changeMenuItemDefault(code, n)) return;
    Quiet quiet;
    if (showNumber) setDialogItemInt(dialog, itemsDefaultEdit, n);
    markDefault(dialog, listOf(code).count, listOf(code).defaultEntry);
}

intptr_t handleCommand(WindowRef dialog, int16_t item, uint16_t notification) {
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
    if (item >= itemsRowMarker && item < itemsRowMarker + menuItemSlots) {
        chooseDefault(dialog, item - itemsRowMarker + 1, true);
        return 0;
    }
    if (notification != notifyEditChange) return 0;
    if (item >= itemsFirstValueEdit && item < itemsFirstValueEdit + menuItemSlots) {
        getDialogItemText(dialog, item, text);
        storeMenuItemValue(code, (int16_t)(item - itemsFirstValueEdit + 1), 0, text);
    } else if (item >= itemsSecondValueEdit && item < itemsSecondValueEdit + menuItemSlots) {
        getDialogItemText(dialog, item, text);
        storeMenuItemValue(code, (int16_t)(item - itemsSecondValueEdit + 1), 1, text);
    }
    return 0;
}

intptr_t itemsDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgInitDialog:
        dialogState.dialog = dialog;
        initDialog(dialog);
        return 1;
    case msgCommand: {
        const intptr_t result = handleCommand(dialog, (int16_t)(word & 0xffff), (uint16_t)(word >> 16));
        if (result != 0) endDialog(dialog, result);
        return 1;
    }
    case msgClose:
        backupMenuItemLists(false);
        endDialog(dialog, -1);
        return 1;
    default: return 0;
    }
}

}  // namespace

MenuItemDialogState& menuItemDialogState() { return dialogState; }

const char* menuItemName(int16_t code) {
    if (!validCode(code)) return "";
    return greenhouseKoreanTexts ? koreanNames[code - 1] : englishNames[code - 1];
}

bool changeMenuItemCount(int16_t code, int32_t count) {
    if (!validCode(code) || count < 1 || count > menuItemSlots) return false;
    MenuItemList& l = listOf(code);
    l.count = (int16_t)count;
    if (l.defaultEntry >= count) l.defaultEntry = (int16_t)(count - 1);
    return true;
}

bool changeMenuItemDefault(int16_t code, int32_t n) {
    if (!validCode(code) || n < 1 || n > listOf(code).count) return false;
    listOf(code).defaultEntry = (int16_t)(n - 1);
    return true;
}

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
        if (!parseIntField(text, &n) || n < INT16_MIN || n > INT16_MAX) return false;
        l.counts[row - 1] = (int16_t)n;
        return true;
    }
    double v = 0;
    if (!parseRealField(text, &v)) return false;
    l.values[row - 1] = v;
    return true;
}

int32_t showMenuItemSettingDialog() {
    const intptr_t result = runModalDialog(menuItemSettingTemplate, programFrameWindow(), itemsDialogProc);
    dialogState.dialog = nullptr;
    return result == 1 ? 1 : -1;
}
