/*
 * Runs several dialog templates as the pages of one modal dialog. runPropertySheet sizes the
 * shared sheet template to the largest page, fills the single state record and starts the dialog;
 * sheetProc then adds the tabs, changes pages through showPage and ends with 1 or 0. The query
 * functions read the same record, so they answer only for the running sheet, and only one sheet
 * can run at a time.
 */
#include "platform/property_sheets.h"

#include "platform/dialog_templates.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int16_t margin = 4, tabHeight = 14, buttonWidth = 50, buttonHeight = 14;

// Laid out as runPropertySheet lays it out for the smallest page, 100 by 40.
DialogItemTemplate sheetItems[] = {
    {propertySheetTabsItem, itemTabControl, "", margin, margin, 100, tabHeight, 0},
    {itemOk, itemDefaultButton, "O.K.", 0, 64, buttonWidth, buttonHeight, 0},
    {itemCancel, itemPushButton, "Cancel", 54, 64, buttonWidth, buttonHeight, 0},
};
DialogTemplate sheetTemplate[] = {{propertySheetTemplate, "", 108, 82, sheetItems, 3, nullptr}};
DialogTemplateTable sheetTable(sheetTemplate, 1);

// A non-null sheet marks a running sheet; current stays -1 until a page has been shown.
struct SheetState {
    WindowRef sheet = nullptr;
    PropertySheetHeader header{};
    std::vector<WindowRef> pages;
    int32_t current = -1;
} state;

int32_t pageLeft() { return dialogUnitsToPixelsX(margin); }
int32_t pageTop() { return dialogUnitsToPixelsY(margin + tabHeight + 2); }

bool showPage(int32_t index) {
    if (!state.sheet || index < 0 || index >= state.header.pageCount) return false;
    if (!state.pages[index]) {
        const PropertySheetPage& p = state.header.pages[index];
        state.pages[index] = createDialogPage(p.templateNumber, state.sheet, pageLeft(), pageTop(), p.procedure);
        // Returns before the old page is hidden, so a page that cannot be built leaves the present
        // one in view.
        if (!state.pages[index]) return false;
    }
    if (state.current >= 0 && state.current != index && state.pages[state.current] && isWindow(state.pages[state.current]))
        showWindow(state.pages[state.current], showHide);
    state.current = index;
    showWindow(state.pages[index], showNormal);
    setTabSelection(getDialogItem(state.sheet, propertySheetTabsItem), index);
    return true;
}

intptr_t sheetProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    switch (message) {
    case msgInitDialog: {
        // Must come before showPage, which refuses to work without a sheet and makes it the parent
        // of the pages.
        state.sheet = window;
        WindowRef tabs = getDialogItem(window, propertySheetTabsItem);
        for (int32_t i = 0; i < state.header.pageCount; ++i) {
            const DialogTemplate* t = findDialogTemplate(state.header.pages[i].templateNumber);
            // A page without a template still gets a tab, so that tab numbers and page indices
            // stay equal.
            addTabItem(tabs, t ? t->title : "");
        }
        showPage(state.header.startPage);
        return 0;
    }
    case msgNotify: {
        auto* header = reinterpret_cast<const NotifyHeader*>(lng);
        if (header && header->item == propertySheetTabsItem && header->code == notifyTabChange) {
            // A page is left only with its fields taken, so no page out of sight holds a
            // text that O.K. would refuse.
            WindowRef leaving = state.current >= 0 ? state.pages[state.current] : nullptr;
            // The tab control has already moved its selection, so a refusal sets it back to the
            // page still shown.
            if (leaving && refuseTypedNumbers(leaving)) setTabSelection(header->from, state.current);
            else showPage(getTabSelection(header->from));
        }
        return 1;
    }
    case msgCommand: {
        int16_t item = (int16_t)(word & 0xffff);
        if (item == itemOk || item == itemCancel) endDialog(window, item == itemOk ? 1 : 0);
        return 1;
    }
    default: return 0;
    }
}

}  // namespace

intptr_t runPropertySheet(const PropertySheetHeader& header) {
    if (state.sheet || header.pageCount <= 0 || !header.pages) return -1;
    // The sheet is as large as its largest page.
    // and wide enough for every tab to show (a tab takes at most 5 units a letter and 16 more).
    int16_t width = 100, height = 40;
    int32_t tabsWidth = 0;
    for (int32_t i = 0; i < header.pageCount; ++i)
        if (const DialogTemplate* t = findDialogTemplate(header.pages[i].templateNumber)) {
            width = std::max(width, t->width);
            height = std::max(height, t->height);
            // Titles of 5 and 8 letters need 16 + 25 + 16 + 40 = 97 units, which the minimum width
            // of 100 covers.
            tabsWidth += 16 + 5 * (int32_t)std::strlen(t->title ? t->title : "");
        }
    width = (int16_t)std::max<int32_t>(width, tabsWidth);
    // For a page 40 high this is 4 + 14 + 2 + 40 + 4 = 64, and the sheet becomes 64 + 14 + 4 = 82
    // high.
    int16_t buttonsTop = (int16_t)(margin + tabHeight + 2 + height + margin);
    sheetItems[0].width = width;
    sheetItems[1].x = (int16_t)(margin + width - 2 * buttonWidth - margin);
    sheetItems[2].x = (int16_t)(margin + width - buttonWidth);
    sheetItems[1].y = sheetItems[2].y = buttonsTop;
    sheetTemplate[0].title = header.caption;
    sheetTemplate[0].width = (int16_t)(width + 2 * margin);
    sheetTemplate[0].height = (int16_t)(buttonsTop + buttonHeight + margin);
    state = SheetState{};
    // Copies the header but not the page array it points to, which the caller must keep until the
    // sheet ends.
    state.header = header;
    state.header.startPage = std::clamp(header.startPage, 0, header.pageCount - 1);
    state.pages.assign(header.pageCount, nullptr);
    intptr_t result = runModalDialog(propertySheetTemplate, header.owner, sheetProc);
    // Forgets the page handles, which end with the sheet, and lets the next sheet run.
    state = SheetState{};
    return result < 0 ? -1 : result;
}

WindowRef getPropertySheetPage(WindowRef sheet, int32_t index) {
    if (!sheet || sheet != state.sheet || index < 0 || index >= (int32_t)state.pages.size()) return nullptr;
    return state.pages[index];
}

int32_t getPropertySheetCurrentPage(WindowRef sheet) { return sheet && sheet == state.sheet ? state.current : -1; }

