// The one channel through which numerical code tells the user and the log what
// happens: a notice, a yes/no question, log text, the progress of a long run and
// the Stop poll, and the step at which long loops report. The shell installs the
// program's handler at start-up; tests install a recorder. With no handler
// nothing is shown or written, a question is answered No and Stop is never asked.
#pragma once

#include <cstdint>

struct ReportHandler {
    void (*notice)(const char* text);          // a notice the user closes
    bool (*ask)(const char* text);             // a yes/no question; true for Yes
    void (*log)(const char* text);             // text for the log file, its lines ended by '\n'
    // The status line of the run; increment and iteration number its counters, -1 for none.
    void (*progressText)(const char* text, int16_t increment, int16_t iteration);
    void (*progressRange)(int32_t total);      // the bar now runs from 0 to total
    void (*progressPosition)(int32_t value);
    void (*phaseProgress)(int16_t phase, int32_t count);   // a quiet solve's progress by solver phase
    bool (*progressShown)();                   // a progress bar stands to be moved
    bool (*stopRequested)();                   // handles waiting input; true when the run is to stop
    void (*convergence)(const char* text);     // text for the convergence log of nonlinear runs
};

// Installs the handler (null for none); answers the one installed before.
const ReportHandler* installReportHandler(const ReportHandler* handler);
const ReportHandler* currentReportHandler();

void reportNotice(const char* text);
void reportNoticeFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool reportQuestion(const char* text);
void reportLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void reportConvergence(const char* format, ...) __attribute__((format(printf, 1, 2)));
void reportProgressText(const char* text, int16_t increment = -1, int16_t iteration = -1);
void reportProgressRange(int32_t total);
void reportProgressPosition(int32_t value);
void reportSolverPhase(int16_t phase, int32_t count);
bool isProgressShown();
bool isStopRequested();

// Counts between two reports of a long loop; 100 by default.
extern int32_t progressStep;
// progressStep becomes a tenth of the first of 1000000, 500000, ..., 1000 that the total reaches, else 100.
void chooseProgressStep(int32_t total);
bool isProgressStep(int32_t count);
