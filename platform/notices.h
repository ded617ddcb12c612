// The "Notice" and "Solve Status" message boxes that every command uses.
#pragma once

#include <cstdint>

// While set, showNotice shows nothing.
extern uint8_t noticeSuppressionFlag;

// Message box over the frame: the text, title "Notice", warning icon, OK.
void showNotice(const char* text);
// printf-style convenience over showNotice.
void showNoticeFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Message box over the frame titled "Solve Status", information icon, OK.
int32_t showSolveStatus(const char* text);
// Message box titled "Confirmation" with Yes and No and the warning icon; true on Yes.
bool askYesNo(const char* text);
// The system warning sound.
void beepWarning();
