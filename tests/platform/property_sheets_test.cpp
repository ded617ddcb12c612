// Property sheets: pages built when their tab is first chosen, kept while the sheet runs,
// and the answers of O.K., Cancel and Escape.
#include <gtest/gtest.h>

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/property_sheets.h"
#include "tests/support/test_support.h"

#include <vector>

namespace {

// Runs a two-page sheet once for each Answer value and checks when its pages are built. The test
// sets answer and calls runPropertySheet; while the sheet is up, the observer answerSheet chooses
// the second tab, notes its findings in the file's variables and then ends the sheet. pageProc
// adds a page's template number to initialised when the page is set up, which gives both the count
// and the order. The test judges the notes after the call returns.
constexpr uint16_t firstPage = 64101, secondPage = 64102;
const DialogItemTemplate firstItems[] = {{7, itemEdit, "", 10, 10, 60, 12, 0}};
const DialogItemTemplate secondItems[] = {{8, itemCheckBox, "Second", 10, 10, 60, 10, 0}};
// The second page is the larger, so a sheet sized for the first page alone would fail the size
// check.
const DialogTemplate pageTemplates[] = {
    {firstPage, "First", 120, 60, firstItems, 1, nullptr},
    {secondPage, "Second page", 160, 90, secondItems, 1, nullptr},
};
DialogTemplateTable pageTable(pageTemplates, 2);

std::vector<uint16_t> initialised;
intptr_t pageProc(WindowRef page, uint32_t message, uintptr_t, intptr_t) {
    if (message == msgInitDialog) initialised.push_back(getDialogTemplateNumber(page));
    return message == msgInitDialog || message == msgDestroy;
}
const PropertySheetPage pages[] = {{firstPage, pageProc}, {secondPage, pageProc}};

enum class Answer { ok, cancel, escape };
Answer answer = Answer::ok;
bool secondBuiltLate = false, firstKept = false;
PixelRect secondPageRect{}, sheetRect{};

void answerSheet(WindowRef sheet, uint16_t number) {
    if (number != propertySheetTemplate) return;
    WindowRef first = getPropertySheetPage(sheet, 0);
    // Taken before the tab is clicked: the first page exists, the second does not, and one page
    // has been initialised.
    secondBuiltLate = first && !getPropertySheetPage(sheet, 1) && initialised.size() == 1;
    WindowRef tabs = getDialogItem(sheet, propertySheetTabsItem);
    PixelRect r;
    if (tabs && getTabItemRect(tabs, 1, &r)) simulateClick(tabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    pumpUntil([] { return initialised.size() == 2; }, 3000);
    pumpFor(30);
    WindowRef second = getPropertySheetPage(sheet, 1);
    // The same handle, still a window but hidden: the first page was put aside, not destroyed and
    // built again.
    firstKept = getPropertySheetPage(sheet, 0) == first && isWindow(first) && !isWindowVisible(first) && second &&
                isWindowVisible(second) && getPropertySheetCurrentPage(sheet) == 1;
    if (second) getWindowRect(second, &secondPageRect);
    getWindowRect(sheet, &sheetRect);
    switch (answer) {
    case Answer::ok: clickDialogButton(getDialogItem(sheet, itemOk)); break;
    case Answer::cancel: clickDialogButton(getDialogItem(sheet, itemCancel)); break;
    case Answer::escape:
        // The simulated key names no window, so the sheet is made active first to receive it.
        activateWindowForInput(sheet);
        simulateKey(vkEscape);
        break;
    }
    pumpFor(50);
}

class PropertySheets : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setModalDialogObserver(answerSheet);
    }
    void TearDown() override { setModalDialogObserver(nullptr); }
};

TEST_F(PropertySheets, PagesAreBuiltWhenFirstShownAndTheButtonsAnswerTheSheet) {
    const struct {
        Answer answer;
        intptr_t result;
    } cases[] = {{Answer::ok, 1}, {Answer::cancel, 0}, {Answer::escape, 0}};
    for (const auto& c : cases) {
        initialised.clear();
        answer = c.answer;
        // Cleared so that a run whose observer fails to act cannot pass on the previous run's
        // results.
        secondBuiltLate = firstKept = false;
        PropertySheetHeader header{nullptr, "Sheet", pages, 2, 0};
        EXPECT_EQ(runPropertySheet(header), c.result) << (int)c.answer;
        EXPECT_TRUE(secondBuiltLate);
        EXPECT_TRUE(firstKept);
        ASSERT_EQ(initialised.size(), 2u);
        EXPECT_EQ(initialised[1], secondPage);
        // The sheet holds its largest page.
        EXPECT_LE(sheetRect.left, secondPageRect.left);
        EXPECT_GE(sheetRect.right, secondPageRect.right);
        EXPECT_GE(secondPageRect.right - secondPageRect.left, dialogUnitsToPixelsX(160));
    }
    PropertySheetHeader none{nullptr, "Sheet", pages, 0, 0};
    // The -1 tells a sheet without pages apart from a cancelled one, which gives 0.
    EXPECT_EQ(runPropertySheet(none), -1);
}

}  // namespace
