// Elapsed-time texts, the time log and the load-step lines of the log. Times are
// ticks of 1/60 second; a difference is taken modulo 2^32 so that a clock wrap
// between two marks is harmless.
#include "analysis/drivers/time_log.h"

#include "platform/file_primitives.h"
#include "platform/reporting.h"
#include "analysis/solvers/solution_storage.h"

namespace {

// Turns two clock marks into an elapsed time and writes it to a stream, a buffer, the time log or
// the log file. splitElapsed does the arithmetic for both text forms, and the line writers add a
// label to the unpadded one. The two entry points for the logs do nothing while
// solveState.silentSolveFlag is set.
constexpr uint32_t ticksPerSecond = 60, ticksPerMinute = 3600, ticksPerHour = 216000;

struct ElapsedParts {
    long hours, minutes, seconds, sixtieths;
};

ElapsedParts splitElapsed(uint32_t start, uint32_t end) {
    // The unsigned difference survives a wrap: from 4294967280 to 44 it gives 60 ticks, one
    // second.
    uint32_t d = end - start;
    // Hours are not reduced to days, so they can reach 19884. For example, 220025 ticks split into
    // 1 hour, 1 minute, 7 seconds and 5 sixtieths.
    return ElapsedParts{(long)(d / ticksPerHour), (long)((d / ticksPerMinute) % 60), (long)((d / ticksPerSecond) % 60),
                        (long)(d % ticksPerSecond)};
}

// "hours:minutes:seconds:sixtieths" into a text of elapsedTimeTextSize.
void elapsedText(uint32_t start, uint32_t end, char* text) {
    ElapsedParts p = splitElapsed(start, end);
    // The longest text, "19884:59:59:59", takes 14 characters and the end mark, well inside the
    // buffer.
    snprintf(text, elapsedTimeTextSize, "%ld:%ld:%ld:%ld", p.hours, p.minutes, p.seconds, p.sixtieths);
}

void writeElapsedLine(FILE* stream, const char* label, uint32_t start, uint32_t end) {
    char text[elapsedTimeTextSize];
    elapsedText(start, end, text);
    fprintf(stream, "%s%s\n", label, text);
}

void logElapsedLine(const char* label, uint32_t start, uint32_t end) {
    char text[elapsedTimeTextSize];
    elapsedText(start, end, text);
    reportLog("%s%s\n", label, text);
}

}  // namespace

void formatElapsedTime(uint32_t start, uint32_t end, FILE* stream) {
    if (!stream) return;
    char text[elapsedTimeTextSize];
    elapsedText(start, end, text);
    fputs(text, stream);
}

void formatElapsedTimePadded(uint32_t start, uint32_t end, char* text) {
    ElapsedParts p = splitElapsed(start, end);
    snprintf(text, elapsedTimeTextSize, "%2ld:%2ld:%2ld:%2ld", p.hours, p.minutes, p.seconds, p.sixtieths);
}

void writeTimeLog(uint32_t inputStart, uint32_t solutionStart, uint32_t smoothingStart, uint32_t end) {
    if (solveState.silentSolveFlag) return;
    // Opening with "w+" empties an existing file, so it holds the times of the latest call only.
    FILE* file = openFileStream("timelog.txt", "w+");
    if (!file) return;
    writeElapsedLine(file, "Input time =     ", inputStart, solutionStart);
    writeElapsedLine(file, "Solution time =  ", solutionStart, smoothingStart);
    writeElapsedLine(file, "Smoothing time = ", smoothingStart, end);
    writeElapsedLine(file, "Total time =     ", inputStart, end);
    fclose(file);
}

void logLoadStepTimes(uint32_t stepStart, uint32_t failureStart, uint32_t end) {
    if (solveState.silentSolveFlag) return;
    // The failure iteration starts at the mark where the load step ends, so the two times do not
    // overlap.
    logElapsedLine("Load step time =     ", stepStart, failureStart);
    logElapsedLine("Failure iteration time =  ", failureStart, end);
}
