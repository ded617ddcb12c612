// Program key codes, the tick clock of 1/60 s and the orderly end after a fatal error.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// Program key codes of isKeyDown.
enum ProgramKey : int16_t {
    keyAlt = 1, keyRightButton = 2, keyShift = 3, keyControl = 4, keyMiddleButton = 5,
    keyHome = 11, keyReturn = 13, keyEnd = 14, keyBackspace = 15, keyDelete = 18, keyTab = 19,
    keyReturnSecond = 23, keyLeft = 38, keyRight = 39, keyUp = 40, keyDown = 41, keySpace = 42,
    keyCapsLockOn = 43, keyEitherAlt = 44
};

// Exit code of the program's fatal ends (out of memory, unreadable start-up model).
constexpr int fatalExitCode = 1;

// The program's one message record, filled by the main loop and peekMainMessage.
extern MessageRecord mainMessageRecord;

// Down as of the last message taken from the queue; code 43 tells the Caps Lock state.
bool isKeyDown(int16_t programKey);
// Return (either code) down; messageSuppressionFlag is set while it tests.
bool isEnterKeyDown();
// The left, right or middle mouse button is down now, even when its press
// message still waits in the queue.
bool isMouseButtonDown();
int32_t getTicks();
// Takes the next waiting message into mainMessageRecord without dispatching it.
bool peekMainMessage();
// Drops every waiting message of the current view window, then waits until a new message arrives.
void discardViewMessagesAndWait();
// Called where drawing into a window ends; the window layer needs nothing then.
void flushWindowDrawing();
void beepWarning();
// Lets the program close its files and its frame (programHooks.beforeFatalEnd), then
// ends the process with fatalExitCode.
[[noreturn]] void exitAfterFatalError();
// The unsigned difference of two tick stamps as "%2ld:%2ld:%2ld:%2ld": hours, minutes, seconds, ticks.
void formatElapsedTicks(int32_t from, int32_t to, char* text);
