// The activation message of a top-level window: a popup of the program opening over it and
// closing is marked as the popup's own, whichever way the popup closes and whether or not
// the window system calls it a change of the active window; another window of the program
// made active and then this one again is a plain activation.
#include <gtest/gtest.h>

#include "platform/input_simulation.h"
#include "platform/menus.h"
#include "platform/window_system.h"
#include "tests/support/test_support.h"

#include <vector>

namespace {

struct Heard {
    WindowRef window;
    uintptr_t active;
    intptr_t cause;
};
std::vector<Heard> heard;

intptr_t listeningProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgActivate) heard.push_back(Heard{window, word, lng});
    return defaultWindowProc(window, message, word, lng);
}

class WindowActivation : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        if (!isWindowClassRegistered("ActivationTestWindow"))
            registerWindowClass(WindowClassSpec{"ActivationTestWindow", 0, listeningProc, stockBrushWhite, nullptr, nullptr});
        frame = createWindow("ActivationTestWindow", "Frame", windowStyleOverlapped | windowStyleVisible, 40, 40, 400, 300,
                             nullptr, nullptr);
        other = createWindow("ActivationTestWindow", "Other", windowStyleOverlapped | windowStyleVisible, 500, 40, 200, 100,
                             nullptr, nullptr);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(other, nullptr);
        bar = createMenuBar();
        popup = createPopupMenu();
        appendMenuEntry(popup, 0, 40001, "First");
        appendMenuEntry(popup, 0, 40002, "Second");
        insertSubmenuEntry(bar, -1, popup, "Menu");
        ASSERT_TRUE(setWindowMenu(frame, bar));
        context = createPopupMenu();
        appendMenuEntry(context, 0, 40003, "Here");
        ASSERT_TRUE(activateWindowForInput(frame));
        pumpFor(100);
        heard.clear();
    }
    void TearDown() override {
        closeOpenMenus();
        if (context) destroyMenu(context);
        if (frame) destroyWindow(frame);
        if (other) destroyWindow(other);
        pumpFor(30);
    }
    // What the frame heard that says the user came back to it: active, not by a popup.
    static int plainActivationsOf(WindowRef w) {
        int n = 0;
        for (const Heard& h : heard) n += h.window == w && h.active == 1 && h.cause == 0;
        return n;
    }
    static bool popupShown() { return getShownPopupMenu() != nullptr; }
    static bool popupGone() { return getShownPopupMenu() == nullptr; }
    void openBarPopup() {
        PixelRect r;
        ASSERT_TRUE(getMenuEntryScreenRect(bar, 0, &r));
        ASSERT_TRUE(simulateClickAtCentreOf(r));
        ASSERT_TRUE(pumpUntil(popupShown, 3000));
    }
    WindowRef frame = nullptr, other = nullptr;
    MenuRef bar = nullptr, popup = nullptr, context = nullptr;
};

TEST_F(WindowActivation, APopupClosingIsNoComingBackButAnotherWindowAndBackIs) {
    // The bar's popup, closed by choosing an entry.
    ASSERT_NO_FATAL_FAILURE(openBarPopup());
    PixelRect item;
    ASSERT_TRUE(getMenuEntryScreenRect(popup, 1, &item));
    ASSERT_TRUE(simulateClickAtCentreOf(item));
    ASSERT_TRUE(pumpUntil(popupGone, 3000));
    pumpFor(100);
    EXPECT_EQ(plainActivationsOf(frame), 0) << "an entry chosen";

    // A popup shown at a point, closed by Escape.
    ASSERT_TRUE(showPopupMenuAt(context, 100, 100, frame));
    ASSERT_TRUE(pumpUntil(popupShown, 3000));
    simulateKey(vkEscape);
    ASSERT_TRUE(pumpUntil(popupGone, 3000));
    pumpFor(100);
    EXPECT_EQ(plainActivationsOf(frame), 0) << "Escape";

    // A window system that gives the popup the keyboard as the active window: the frame
    // hears it lose and take the activation back, both marked as the popup's.
    ASSERT_NO_FATAL_FAILURE(openBarPopup());
    ASSERT_TRUE(activateShownPopupForInput());
    pumpFor(50);
    simulateKey(vkEscape);
    simulateKey(vkEscape);
    ASSERT_TRUE(pumpUntil(popupGone, 3000));
    ASSERT_TRUE(activateWindowForInput(frame));
    pumpFor(100);
    int marked = 0;
    for (const Heard& h : heard) marked += h.window == frame && h.cause == activationByOwnPopup;
    EXPECT_EQ(marked, 2) << "lost to the popup and back";
    EXPECT_EQ(plainActivationsOf(frame), 0);

    // Another window of the program and back: the frame is active again.
    heard.clear();
    ASSERT_TRUE(activateWindowForInput(other));
    pumpFor(50);
    ASSERT_TRUE(activateWindowForInput(frame));
    pumpFor(100);
    // Other programs' windows on a shared display may take the activation meanwhile too.
    EXPECT_GE(plainActivationsOf(frame), 1);
    int lost = 0;
    for (const Heard& h : heard) lost += h.window == frame && h.active == 0 && h.cause == 0;
    EXPECT_GE(lost, 1) << "the frame lost the activation to the other window";
}

}  // namespace
