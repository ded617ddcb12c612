// The reporting channel: each report goes to the installed handler, or nowhere.
#include "platform/reporting.h"

#include <cstdarg>
#include <cstdio>

int32_t progressStep = 100;

namespace {

// The handler is held by address and not copied, so it has to stay alive for as long as it is
// installed. Its members are tested one by one before a call, so a handler may leave some of them
// null.
const ReportHandler* handler = nullptr;

// A formatted report, cut to the buffer as every text of the program is.
constexpr int reportTextSize = 1024;

void sendFormatted(void (*sink)(const char*), const char* format, va_list args) {
    char text[reportTextSize];
    // The size passed includes the closing zero: 1023 characters fit, and a longer report loses
    // its end without notice.
    vsnprintf(text, sizeof text, format, args);
    sink(text);
}

}  // namespace

const ReportHandler* installReportHandler(const ReportHandler* next) {
    // The old handler is returned so that a caller can install its own for a while and then put
    // the old one back.
    const ReportHandler* previous = handler;
    handler = next;
    return previous;
}

const ReportHandler* currentReportHandler() { return handler; }

void reportNotice(const char* text) {
    if (handler && handler->notice) handler->notice(text ? text : "");
}

void reportNoticeFormat(const char* format, ...) {
    char text[reportTextSize];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    reportNotice(text);
}

// The tests stop at the first failure, so a missing handler or a null ask counts as the answer No.
bool reportQuestion(const char* text) { return handler && handler->ask && handler->ask(text ? text : ""); }

void reportLog(const char* format, ...) {
    // Leaves before formatting, so a log line without a receiver costs two tests.
    if (!handler || !handler->log) return;
    va_list args;
    va_start(args, format);
    sendFormatted(handler->log, format, args);
    va_end(args);
}

void reportConvergence(const char* format, ...) {
    if (!handler || !handler->convergence) return;
    va_list args;
    va_start(args, format);
    sendFormatted(handler->convergence, format, args);
    va_end(args);
}

void reportProgressText(const char* text, int16_t increment, int16_t iteration) {
    if (handler && handler->progressText) handler->progressText(text ? text : "", increment, iteration);
}

void reportProgressRange(int32_t total) {
    if (handler && handler->progressRange) handler->progressRange(total);
}

void reportProgressPosition(int32_t value) {
    if (handler && handler->progressPosition) handler->progressPosition(value);
}

void reportSolverPhase(int16_t phase, int32_t count) {
    if (handler && handler->phaseProgress) handler->phaseProgress(phase, count);
}

bool isProgressShown() { return handler && handler->progressShown && handler->progressShown(); }
bool isStopRequested() { return handler && handler->stopRequested && handler->stopRequested(); }

void chooseProgressStep(int32_t total) {
    static const int32_t thresholds[] = {1000000, 500000, 200000, 100000, 50000, 20000, 10000, 5000, 2000, 1000};
    progressStep = 100;
    // The thresholds fall, so the first one reached is the largest: a total of 30000 stops at
    // 20000 and gives steps of 2000.
    for (int32_t threshold : thresholds)
        if (total >= threshold) {
            progressStep = threshold / 10;
            return;
        }
}

// progressStep can be written from outside, so the test above 0 keeps the remainder from dividing
// by zero. A count of 0 is a step.
bool isProgressStep(int32_t count) { return progressStep > 0 && count % progressStep == 0; }
