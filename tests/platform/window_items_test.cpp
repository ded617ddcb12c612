// A dialog's kind of control on a window that is no dialog: a combo box filled and read
// through the control operations, chosen with clicks in its drop-down list, its choice
// heard by the window, and gone with the window.
#include <gtest/gtest.h>

#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "tests/support/test_support.h"

#include <vector>

namespace {

struct Heard {
    uintptr_t word;
    intptr_t lng;
};
std::vector<Heard> heard;

intptr_t listeningProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgCommand) heard.push_back({word, lng});
    return defaultWindowProc(window, message, word, lng);
}

constexpr int16_t comboNumber = 755;

class WindowItems : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        if (!isWindowClassRegistered("ItemHostTestWindow"))
            registerWindowClass(WindowClassSpec{"ItemHostTestWindow", 0, listeningProc, stockBrushWhite, nullptr, nullptr});
        heard.clear();
        host = createWindow("ItemHostTestWindow", "Host", windowStyleOverlapped, 60, 60, 300, 240, nullptr, nullptr);
        ASSERT_NE(host, nullptr);
        showWindow(host, showNormal);
    }
    void TearDown() override {
        if (host && isWindow(host)) destroyWindow(host);
    }
    WindowRef host = nullptr;
};

TEST_F(WindowItems, AComboOnAPlainWindowIsChosenByClicksAndTellsTheWindow) {
    WindowRef combo = createWindowItem(host, comboNumber, itemComboBox, 0, 0, 0, 130, 300);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(getParentWindow(combo), host);
    for (const char* name : {"Displacement X", "Displacement Y", "Stress XX"}) addControlString(combo, name);
    ASSERT_EQ(getControlStringCount(combo), 3);
    // The field only: the list's height does not cover the window below it.
    PixelRect field{};
    getClientRect(combo, &field);
    EXPECT_EQ(field.right, 130);
    EXPECT_LT(field.bottom, 60);
    // The program's own choice is not heard.
    setControlSelection(combo, 0);
    pumpFor(30);
    EXPECT_TRUE(heard.empty());

    activateWindowForInput(host);
    simulateClick(combo, 60, field.bottom / 2);
    PixelRect entry{};
    ASSERT_TRUE(pumpUntil([] {
        PixelRect r;
        return getShownComboListEntryRect(2, &r);
    }, 3000));
    EXPECT_FALSE(getShownComboListEntryRect(3, &entry));
    ASSERT_TRUE(getShownComboListEntryRect(2, &entry));
    simulateClickAtCentreOf(entry);
    ASSERT_TRUE(pumpUntil([] { return !heard.empty(); }, 3000));
    EXPECT_EQ(lowWord(heard.back().word), comboNumber);
    EXPECT_EQ(highWord(heard.back().word), notifySelectionChange);
    EXPECT_EQ((WindowRef)heard.back().lng, combo);
    EXPECT_EQ(getControlSelection(combo), 2);
    char text[64] = {};
    getControlString(combo, getControlSelection(combo), text, sizeof text);
    EXPECT_STREQ(text, "Stress XX");

    destroyWindow(host);
    EXPECT_FALSE(isWindow(combo));
    host = nullptr;
}

TEST_F(WindowItems, NoWindowGivesNoControl) {
    EXPECT_EQ(createWindowItem(nullptr, comboNumber, itemComboBox, 0, 0, 0, 130, 300), nullptr);
    WindowRef gone = host;
    destroyWindow(host);
    host = nullptr;
    EXPECT_EQ(createWindowItem(gone, comboNumber, itemComboBox, 0, 0, 0, 130, 300), nullptr);
}

}  // namespace
