// The "Notice" and "Solve Status" boxes, the notice the user may silence, the
// message that closes itself after a time, and the hiding of tool tips around
// every modal question.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// While set, showNotice shows nothing.
extern uint8_t noticeSuppressionFlag;
// Seconds after which the timed message closes itself.
extern int16_t timedMessageSeconds;
// The tool-tip switch as it was when the last modal question began.
extern uint8_t savedToolTipsEnabled;

// Message box over the frame: the text, title "Notice", warning icon, OK.
void showNotice(const char* text);
// printf-style convenience over showNotice.
void showNoticeFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Message box over the frame titled "Solve Status", information icon, OK.
int32_t showSolveStatus(const char* text);
// askYesNo lives with the other questions, beepWarning with the keys.
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
// Dialog 399: the text with "Do Not Show This Message Again" and "O.K.";
// true only when the user pressed "Do Not Show This Message Again".
bool askDontShowAgain(const char* text);
// Dialog 419: the text until "O.K." or the time runs out; the button that
// ended it, 1 when the time ran out.
intptr_t showTimedMessage(const char* text, int16_t seconds);
void hideToolTipsForModal();
void restoreToolTipState();
// The procedures of dialogs 399 and 383, and of dialog 419.
// A file of a list cannot be opened: true when the user takes its name off the list.
bool askDeleteFileName(const char* text);
intptr_t messageDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng);
intptr_t timedMessageDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng);
// Called right after the "Solution Status" window opens; nothing to do.
void solutionStatusWindowNoop();
