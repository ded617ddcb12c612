// Keys by program code, ticks of 1/60 s, and the fatal end of the program.
#include "platform/keys_and_time.h"

#include "platform/program_hooks.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

// Answers key and button queries, reads the tick clock, takes messages into the shared record and
// ends the process after a fatal error. Keyboard keys are read from the queue state, which follows
// the messages taken so far, while mouse buttons are read from their present state. The queries
// therefore depend on message handling: isMouseButtonDown gathers events first, but isKeyDown
// gathers none.
MessageRecord mainMessageRecord;

bool isKeyDown(int16_t programKey) {
    switch (programKey) {
    case keyAlt:
    case keyEitherAlt: return isVirtualKeyDownInQueueState(vkAlt);
    case keyRightButton: return isMouseButtonPhysicallyDown(mouseKeyRight);
    case keyShift: return isVirtualKeyDownInQueueState(vkShift);
    case keyControl: return isVirtualKeyDownInQueueState(vkControl);
    case keyMiddleButton: return isMouseButtonPhysicallyDown(mouseKeyMiddle);
    case keyHome: return isVirtualKeyDownInQueueState(vkHome);
    case keyReturn:
    case keyReturnSecond: return isVirtualKeyDownInQueueState(vkReturn);
    case keyEnd: return isVirtualKeyDownInQueueState(vkEnd);
    case keyBackspace: return isVirtualKeyDownInQueueState(vkBackspace);
    case keyDelete: return isVirtualKeyDownInQueueState(vkDelete);
    case keyTab: return isVirtualKeyDownInQueueState(vkTab);
    case keyLeft: return isVirtualKeyDownInQueueState(vkLeft);
    case keyRight: return isVirtualKeyDownInQueueState(vkRight);
    case keyUp: return isVirtualKeyDownInQueueState(vkUp);
    case keyDown: return isVirtualKeyDownInQueueState(vkDown);
    case keySpace: return isVirtualKeyDownInQueueState(vkSpace);
    case keyCapsLockOn: return isCapsLockOn();
    default: return false;
    }
}

int32_t getTicks() {
    using namespace std::chrono;
    int64_t ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // The clock behind the ticks is a 32-bit millisecond count; ticks follow its wrap.
    uint32_t m = (uint32_t)ms;
    // Multiplying in 64 bits matters because m * 60 outgrows 32 bits after about 20 hours. 1500 ms
    // gives 90 ticks; the largest m gives 257698037, so the result is never negative.
    return (int32_t)(uint32_t)((uint64_t)m * 60 / 1000);
}

bool isEnterKeyDown() {
    // The flag is 0 on return, whatever it held before the call.
    messageSuppressionFlag = 1;
    bool down = isKeyDown(keyReturnSecond) || isKeyDown(keyReturn);
    messageSuppressionFlag = 0;
    return down;
}

bool isMouseButtonDown() {
    // The window system's button state follows the events it has delivered.
    gatherWindowSystemEvents(0);
    return isMouseButtonPhysicallyDown(mouseKeyLeft) || isMouseButtonPhysicallyDown(mouseKeyRight) ||
           isMouseButtonPhysicallyDown(mouseKeyMiddle);
}

bool peekMainMessage() { return peekMessage(&mainMessageRecord, true); }

void discardViewMessagesAndWait() {
    if (WindowRef view = programMainView()) discardWindowMessages(view);
    // Counted after the discard, so messages left for other windows do not end the wait.
    int32_t waiting = getQueuedMessageCount();
    while (isWindowSystemReady() && getQueuedMessageCount() <= waiting) {
        gatherWindowSystemEvents(50);
        // Messages taken out meanwhile by nobody else: only growth counts as new.
        waiting = std::min(waiting, getQueuedMessageCount());
    }
}

void flushWindowDrawing() {}

void beepWarning() {
    if (isWindowSystemReady()) QApplication::beep();
}

void exitAfterFatalError() {
    if (programHooks.beforeFatalEnd) programHooks.beforeFatalEnd();
    exit(fatalExitCode);
}

void formatElapsedTicks(int32_t from, int32_t to, char* text) {
    // Unsigned subtraction stays defined when to is below from. 223265 ticks give " 1: 2: 1: 5";
    // the longest result needs 15 bytes with its terminator.
    unsigned long d = (uint32_t)to - (uint32_t)from;
    sprintf(text, "%2ld:%2ld:%2ld:%2ld", (long)(d / 216000), (long)((d / 3600) % 60), (long)((d / 60) % 60),
            (long)(d % 60));
}
