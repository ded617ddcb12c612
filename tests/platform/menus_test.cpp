// Menus as handles and the item operations by position and language.
#include <gtest/gtest.h>

#include "platform/menu_primitives.h"
#include "platform/menus.h"
#include "platform/product_variants.h"
#include "shell/program_entry.h"
#include "tests/support/test_support.h"

#include <string>

namespace {

std::string entryText(MenuRef menu, int32_t index) {
    char text[256];
    return getMenuEntryText(menu, index, text, sizeof text) < 0 ? std::string("<none>") : std::string(text);
}

class Menus : public testing::Test {
protected:
    // The language is a global, so it is set here and again in TearDown; each test starts from
    // code 0 with an empty menu of its own.
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        interfaceLanguage = 0;
        menu = createPopupMenu();
    }
    void TearDown() override {
        destroyMenu(menu);
        interfaceLanguage = 0;
    }
    MenuRef menu = nullptr;
};

TEST_F(Menus, RunTimeItemsNumberOnFromOneCounterThatSeparatorsDoNotAdvance) {
    // The counter is shared by all menus and keeps its value between tests, so the expected
    // numbers are taken relative to it instead of being fixed.
    int32_t first = menuCommandCounter + 1;
    EXPECT_EQ(appendMenuItem(menu, "beam.mtr"), first);
    EXPECT_EQ(appendMenuItem(menu, "-"), 0);
    EXPECT_EQ(appendMenuItem(menu, "plate.mtr"), first + 1);
    EXPECT_EQ(getMenuEntryCommand(menu, 0), first);
    EXPECT_EQ(getMenuEntryState(menu, 1), (int32_t)menuEntrySeparator);
    EXPECT_EQ(getMenuEntryCommand(menu, 2), first + 1);

    // Emptied and filled again, the items go on from the next number.
    EXPECT_EQ(deleteAllMenuItems(menu), 3);
    EXPECT_EQ(getMenuEntryCount(menu), 0);
    // The two earlier items took first and first + 1; emptying the menu does not give those
    // numbers back.
    EXPECT_EQ(appendMenuItem(menu, "shell.mtr"), first + 2);
}

TEST_F(Menus, PositionZeroGreysAndEnablesEveryItem) {
    // The item operations count positions from 1, with 0 meaning every item, while the
    // getMenuEntry calls count indexes from 0. Position 2 is therefore index 1.
    for (const char* t : {"a", "b", "-", "c", "d"}) appendMenuItem(menu, t);
    disableMenuItemAt(menu, 0);
    for (int32_t i = 0; i < 5; ++i) EXPECT_TRUE(getMenuEntryState(menu, i) & menuEntryGrayed) << i;
    enableMenuItemAt(menu, 2);
    EXPECT_FALSE(getMenuEntryState(menu, 1) & menuEntryGrayed);
    EXPECT_TRUE(getMenuEntryState(menu, 2) & menuEntryGrayed);
    enableMenuItemAt(menu, 0);
    for (int32_t i = 0; i < 5; ++i) EXPECT_FALSE(getMenuEntryState(menu, i) & menuEntryGrayed) << i;
    // The range includes both ends: positions 4 and 5 are indexes 3 and 4, and index 2 stays
    // enabled.
    disableMenuItemRange(menu, 4, 5);
    EXPECT_FALSE(getMenuEntryState(menu, 2) & menuEntryGrayed);
    EXPECT_TRUE(getMenuEntryState(menu, 3) & menuEntryGrayed);
    EXPECT_TRUE(getMenuEntryState(menu, 4) & menuEntryGrayed);
}

TEST_F(Menus, CheckMarksAndTextsGoByPositionAndKeepTheCommand) {
    int32_t command = appendMenuItem(menu, "Stick To Grid");
    appendMenuItem(menu, "Stick To Node");
    checkMenuItemAt(menu, 2, true);
    EXPECT_FALSE(getMenuEntryState(menu, 0) & menuEntryChecked);
    EXPECT_TRUE(getMenuEntryState(menu, 1) & menuEntryChecked);
    checkMenuItemAt(menu, 2, false);
    EXPECT_FALSE(getMenuEntryState(menu, 1) & menuEntryChecked);

    // Only the text changes; the command number given on appending must survive, since a choice is
    // looked up by it.
    setMenuItemText(menu, 1, "Hide Number");
    EXPECT_EQ(entryText(menu, 0), "Hide Number");
    EXPECT_EQ(getMenuEntryCommand(menu, 0), command);
    // Positions beyond the items change nothing.
    EXPECT_EQ(setMenuItemText(menu, 9, "x"), 0);
    // The menu has two items, so position 9 is out of range: the call returns 0 and the count
    // stays at 2.
    EXPECT_EQ(checkMenuItemAt(menu, 9, true), 0);
    EXPECT_EQ(getMenuEntryCount(menu), 2);
}

// Each call reports 0 for a missing menu. The final count also shows that a null popup added no
// entry to the valid menu.
TEST_F(Menus, NullMenusAreIgnored) {
    EXPECT_EQ(appendMenuItem(nullptr, "x"), 0);
    EXPECT_EQ(appendMenuItemLocalized(nullptr, "x", "y", "z", "w"), 0);
    EXPECT_EQ(appendMenuSeparator(nullptr), 0);
    EXPECT_EQ(appendPopupLocalized(nullptr, menu, "x", nullptr, nullptr), 0);
    EXPECT_EQ(appendPopupLocalized(menu, nullptr, "x", nullptr, nullptr), 0);
    EXPECT_EQ(setMenuItemText(nullptr, 1, "x"), 0);
    EXPECT_EQ(setMenuItemTextLocalized(nullptr, 1, "x", "y", "z", "w"), 0);
    EXPECT_EQ(checkMenuItemAt(nullptr, 1, true), 0);
    EXPECT_EQ(enableMenuItemAt(nullptr, 0), 0);
    EXPECT_EQ(disableMenuItemAt(nullptr, 0), 0);
    EXPECT_EQ(deleteAllMenuItems(nullptr), 0);
    EXPECT_EQ(getMenuEntryCount(menu), 0);
}

TEST_F(Menus, LocalizedTextsFallBackToEnglish) {
    // Code 0 takes the English text, 1 the second, 2 the Japanese and 3 the Chinese. A null text
    // falls back to English, as does an empty second text. A code outside 0 to 3 appends nothing
    // at all, not even English.
    struct Case {
        int16_t language;
        const char *second, *chinese, *japanese;
        const char* expected;    // null: nothing appended
    } cases[] = {
        {0, "Zweite", "中文", "日本語", "English"},
        {1, "Zweite", "中文", "日本語", "Zweite"},
        {1, nullptr, "中文", "日本語", "English"},
        {1, "", "中文", "日本語", "English"},
        {2, "Zweite", "中文", "日本語", "日本語"},
        {2, "Zweite", "中文", nullptr, "English"},
        {3, "Zweite", "中文", "日本語", "中文"},
        {3, "Zweite", nullptr, "日本語", "English"},
        {4, "Zweite", "中文", "日本語", nullptr},
        {-1, "Zweite", "中文", "日本語", nullptr},
    };
    for (const Case& c : cases) {
        // Emptying first makes index 0 the item of this case, and a count of 0 proof that nothing
        // was appended.
        deleteAllMenuItems(menu);
        interfaceLanguage = c.language;
        appendMenuItemLocalized(menu, "English", c.second, c.chinese, c.japanese);
        if (c.expected) {
            ASSERT_EQ(getMenuEntryCount(menu), 1) << "language " << c.language;
            EXPECT_EQ(entryText(menu, 0), c.expected) << "language " << c.language;
        } else {
            EXPECT_EQ(getMenuEntryCount(menu), 0) << "language " << c.language;
        }
    }
}

TEST_F(Menus, PopupTitlesKnowNoJapaneseText) {
    MenuRef popup = createPopupMenu();
    // Unlike items, popup titles fall back to English for an unknown code such as 7. Code 2 does
    // the same, because the call takes no Japanese text.
    struct Case {
        int16_t language;
        const char* expected;
    } cases[] = {{0, "File"}, {1, "Datei"}, {2, "File"}, {3, "文件"}, {7, "File"}};
    for (const Case& c : cases) {
        interfaceLanguage = c.language;
        appendPopupLocalized(menu, popup, "File", "Datei", "文件");
        // The titles pile up in one menu, all opening the same popup, so each case looks at the
        // last entry.
        EXPECT_EQ(entryText(menu, getMenuEntryCount(menu) - 1), c.expected) << "language " << c.language;
        EXPECT_EQ(getMenuEntrySubmenu(menu, getMenuEntryCount(menu) - 1), popup);
    }
    destroyMenu(popup);
}

TEST_F(Menus, RenamingByLanguageAndTheGreenhouseKoreanTwin) {
    appendMenuItem(menu, "About");
    interfaceLanguage = 5;
    setMenuItemTextLocalized(menu, 1, "About Quadrivel", "Zweite", "中文", "日本語");
    EXPECT_EQ(entryText(menu, 0), "About");            // no text for that code: unchanged
    interfaceLanguage = 2;
    setMenuItemTextLocalized(menu, 1, "About Quadrivel", "Zweite", "中文", "日本語");
    EXPECT_EQ(entryText(menu, 0), "日本語");

    ProductVariant saved = productVariant;
    // In this variant with the flag at 1 the second text is used although the language code is
    // still 2. Without a second text the result is English, not the Japanese that code 2 would
    // otherwise select.
    productVariant = variantGreenhouse;
    greenhouseKoreanTexts = 1;
    setMenuItemTextLocalized(menu, 1, "Show Contour Scale", "등고선 축척 표시", "中文", "日本語");
    EXPECT_EQ(entryText(menu, 0), "등고선 축척 표시");
    setMenuItemTextLocalized(menu, 1, "Show Contour Scale", nullptr, "中文", "日本語");
    EXPECT_EQ(entryText(menu, 0), "Show Contour Scale");
    // Both globals outlive the fixture, which resets only the language, so they are put back here.
    greenhouseKoreanTexts = 0;
    productVariant = saved;
}

TEST_F(Menus, DestroyingAPopupTakesTheEntriesThatOpenItWithIt) {
    MenuRef submenu = createPopupMenu();
    appendMenuItem(menu, "Before");
    // Index -1 adds the entry at the end, here as index 1. An entry that opens a popup has no
    // command of its own and reports -1.
    insertSubmenuEntry(menu, -1, submenu, "Import");
    appendMenuItem(menu, "After");
    ASSERT_EQ(getMenuEntryCount(menu), 3);
    EXPECT_EQ(getMenuEntryCommand(menu, 1), -1);
    EXPECT_EQ(getMenuEntryState(menu, 1) & menuEntryPopup, (int32_t)menuEntryPopup);

    // Destroying the popup also removes "Import" from the parent, so "After" moves from index 2 to
    // 1. The dead handle is then refused: a second destroy fails and its count reads -1.
    EXPECT_TRUE(destroyMenu(submenu));
    EXPECT_FALSE(isMenu(submenu));
    EXPECT_FALSE(destroyMenu(submenu));
    ASSERT_EQ(getMenuEntryCount(menu), 2);
    EXPECT_EQ(entryText(menu, 1), "After");
    EXPECT_EQ(getMenuEntryCount(submenu), -1);
}

TEST_F(Menus, ChosenEntryIsRecordedOnceForItsOwnCommand) {
    int32_t command = appendMenuItem(menu, "beam.mtr");
    appendMenuItem(menu, "plate.mtr");
    // Position 2 is index 1, the entry that the next line tries to choose.
    disableMenuItemAt(menu, 2);
    EXPECT_FALSE(chooseMenuEntry(menu, 1));          // greyed: a click does nothing
    ASSERT_TRUE(chooseMenuEntry(menu, 0));
    MenuRef chosenMenu = nullptr;
    int32_t index = -1;
    EXPECT_FALSE(takeChosenMenuEntry(command + 1, &chosenMenu, &index));
    // The entry is chosen again after the failed take, so the test does not depend on whether a
    // take for the wrong command keeps the record.
    ASSERT_TRUE(chooseMenuEntry(menu, 0));
    ASSERT_TRUE(takeChosenMenuEntry(command, &chosenMenu, &index));
    EXPECT_EQ(chosenMenu, menu);
    EXPECT_EQ(index, 0);
    // A successful take uses the record up, so the same choice cannot be handled twice.
    EXPECT_FALSE(takeChosenMenuEntry(command, &chosenMenu, &index));
}

// A click on an entry leaves its mark as it was: only the program's handler ticks or
// unticks, so a ticked item chosen again keeps its tick.
TEST_F(Menus, AChosenEntryKeepsItsTick) {
    appendMenuItem(menu, "Heat Conduction");
    appendMenuItem(menu, "Structure");
    // Position 2 is "Structure" at index 1. It is chosen first while ticked, then its unticked
    // neighbour is chosen, and neither choice may move the tick.
    checkMenuItemAt(menu, 2, true);
    ASSERT_TRUE(chooseMenuEntry(menu, 1));
    EXPECT_TRUE(getMenuEntryState(menu, 1) & menuEntryChecked);
    ASSERT_TRUE(chooseMenuEntry(menu, 0));
    EXPECT_FALSE(getMenuEntryState(menu, 0) & menuEntryChecked);
    EXPECT_TRUE(getMenuEntryState(menu, 1) & menuEntryChecked);
}

}  // namespace
