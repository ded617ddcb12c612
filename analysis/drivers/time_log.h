// Elapsed times of the analyses: the two text forms, "timelog.txt" in the
// current folder, and the load-step lines of the log file.
#pragma once

#include <cstdint>
#include <cstdio>

// Room for the longest elapsed-time text and its end.
constexpr int32_t elapsedTimeTextSize = 24;

// Writes end - start (ticks, unsigned) as "hours:minutes:seconds:sixtieths".
void formatElapsedTime(uint32_t start, uint32_t end, FILE* stream);
// The same with each field padded to two characters, into a buffer of elapsedTimeTextSize.
void formatElapsedTimePadded(uint32_t start, uint32_t end, char* text);
// Writes "timelog.txt" with the input, solution, smoothing and total times; nothing while solving silently.
void writeTimeLog(uint32_t inputStart, uint32_t solutionStart, uint32_t smoothingStart, uint32_t end);
// Reports the load-step and failure-iteration times as log lines; nothing while solving silently.
void logLoadStepTimes(uint32_t stepStart, uint32_t failureStart, uint32_t end);
