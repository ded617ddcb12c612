// Keys by program code as of the last message taken from the queue, the tick
// clock of 1/60 s, and dropping the view's messages.
#include <gtest/gtest.h>

#include "platform/keys_and_time.h"
#include "platform/input_simulation.h"
#include "platform/tool_bar_controls.h"
#include "session/view_requests.h"
#include "tests/platform/simulated_input.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_windows.h"

#include <chrono>
#include <thread>

namespace {

intptr_t plainProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    return defaultWindowProc(window, message, word, lng);
}

class Keys : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        if (!isWindowClassRegistered("KeysTestWindow"))
            registerWindowClass(WindowClassSpec{"KeysTestWindow", 0, plainProc, stockBrushWhite, nullptr, nullptr});
        window = createWindow("KeysTestWindow", "Keys", windowStyleOverlapped | windowStyleVisible, 20, 20, 200, 100, nullptr, nullptr);
        pumpFor(20);
        getClientRectOnScreen(window, &area);
    }
    void TearDown() override {
        if (window) destroyWindow(window);
    }
    // Takes the messages the key made out of the queue, one by one.
    void takeOne() {
        MessageRecord record;
        for (int i = 0; i < 100 && !peekMessage(&record, true); ++i) gatherWindowSystemEvents(5);
    }
    void dropAll() {
        MessageRecord record;
        while (peekMessage(&record, true)) {}
    }
    WindowRef window = nullptr;
    PixelRect area;
};

TEST_F(Keys, StateFollowsTheMessagesTakenFromTheQueue) {
    dropAll();
    ASSERT_TRUE(pressKeyAt(area, Qt::Key_Alt));
    takeOne();   // the press only
    EXPECT_TRUE(isKeyDown(keyAlt));
    EXPECT_TRUE(isKeyDown(keyEitherAlt));
    takeOne();   // and now the release
    EXPECT_FALSE(isKeyDown(keyAlt));
    EXPECT_FALSE(isKeyDown(keyEitherAlt));

    ASSERT_TRUE(pressKeyAt(area, Qt::Key_Return, "\r"));
    takeOne();
    EXPECT_TRUE(isEnterKeyDown());
    EXPECT_EQ(messageSuppressionFlag, 0);
    dropAll();
    EXPECT_FALSE(isEnterKeyDown());

    for (int16_t unknown : {0, 12, 99}) EXPECT_FALSE(isKeyDown(unknown)) << unknown;
}

// A bar field passes the press of Return on to its bar and keeps the release: once the
// messages of both are taken, Return reads up again.
TEST_F(Keys, ReturnInABarFieldReadsUpOnceItsMessagesAreTaken) {
    WindowRef bar = createToolBarWindow(window, 0, 0, 200, 30, 0);
    ASSERT_NE(bar, nullptr);
    createBarField(bar, 5, 4, 4, 80, 20);
    showWindow(bar, showNormal);
    pumpFor(20);
    PixelRect item;
    ASSERT_TRUE(getBarItemRect(bar, 5, &item));
    ASSERT_TRUE(activateWindowForInput(window));
    ASSERT_TRUE(simulateClick(bar, (item.left + item.right) / 2, (item.top + item.bottom) / 2));
    pumpFor(20);
    dropAll();
    ASSERT_TRUE(simulateKey(vkReturn));
    bool pressSeen = false;
    MessageRecord record;
    for (int i = 0; i < 20; ++i) {
        while (peekMessage(&record, true)) pressSeen |= record.message == msgKeyDown && record.word == vkReturn;
        gatherWindowSystemEvents(5);
    }
    EXPECT_TRUE(pressSeen);
    EXPECT_FALSE(isEnterKeyDown());
}

// The lock is the X server's: a key event that never reached the server's keyboard leaves
// it, a press on that keyboard turns it, the key held or not.
TEST_F(Keys, CapsLockReadsTheXServersLockNotTheKey) {
    dropAll();
    const bool before = isKeyDown(keyCapsLockOn);
    ASSERT_TRUE(pressKeyAt(area, Qt::Key_CapsLock));
    dropAll();
    EXPECT_EQ(isKeyDown(keyCapsLockOn), before);
    for (bool on : {!before, before}) {
        ASSERT_TRUE(pressKeys("Caps_Lock"));
        for (int i = 0; i < 100 && isKeyDown(keyCapsLockOn) != on; ++i) gatherWindowSystemEvents(5);
        dropAll();
        EXPECT_EQ(isKeyDown(keyCapsLockOn), on);
    }
}

TEST_F(Keys, TheViewsMessagesAreDroppedAndTheWaitEndsWithANewOne) {
    WindowRef other = createWindow("KeysTestWindow", "Other", windowStyleOverlapped, 0, 0, 50, 50, nullptr, nullptr);
    dropAll();
    WindowRef savedView = currentViewWindow;
    currentViewWindow = window;
    postMessage(window, msgUser + 1, 0, 0);
    postMessage(other, msgUser + 2, 0, 0);
    postMessage(window, msgUser + 3, 0, 0);
    setTimer(other, 7, 30);   // the new message that ends the wait
    discardViewMessagesAndWait();
    currentViewWindow = savedView;
    killTimer(other, 7);
    MessageRecord record;
    std::vector<uint32_t> left;
    while (peekMessage(&record, true)) {
        EXPECT_EQ(record.window, other);
        left.push_back(record.message);
    }
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], msgUser + 2);
    EXPECT_EQ(left[1], (uint32_t)msgTimer);
    destroyWindow(other);
    EXPECT_FALSE(isMouseButtonDown());
}

TEST(Ticks, SixtyToTheSecond) {
    int32_t start = getTicks();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    int32_t elapsed = getTicks() - start;
    EXPECT_GE(elapsed, 60);
    EXPECT_LE(elapsed, 75);   // a busy machine may wake the test a little late
}

}  // namespace
