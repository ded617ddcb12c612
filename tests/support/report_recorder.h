// A recorder of the reporting channel (platform/reporting.h): while one lives it
// is the handler, keeps every report in order, and answers questions and Stop
// polls as the test says. The handler before it comes back when it goes.
#pragma once

#include "platform/reporting.h"

#include <cstdint>
#include <string>
#include <vector>

struct RecordedReport {
    enum Kind { notice, question, log, progressText, progressRange, progressPosition, phaseProgress, convergence };
    Kind kind;
    std::string text;          // notice, question, log text and status line
    int32_t first, second;     // range or position; phase and count; increment and iteration
};

class ReportRecorder {
public:
    ReportRecorder();
    ~ReportRecorder();
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

    const std::vector<RecordedReport>& reports() const { return reports_; }
    // The texts of one kind of report, in order.
    std::vector<std::string> texts(RecordedReport::Kind kind) const;
    std::vector<std::string> notices() const { return texts(RecordedReport::notice); }
    // Everything logged, as the log file would hold it.
    std::string logText() const;
    // Everything written to the convergence log.
    std::string convergenceText() const;

    void answerQuestions(bool yes) { answer_ = yes; }
    void showProgress(bool shown) { shown_ = shown; }
    // Stop is requested from the given poll on (counted from 1); 0 never.
    void stopAtPoll(int32_t poll) { stopAt_ = poll; }
    int32_t stopPolls() const { return polls_; }

private:
    friend struct ReportRecorderHandler;
    std::vector<RecordedReport> reports_;
    bool answer_ = false, shown_ = false;
    int32_t stopAt_ = 0, polls_ = 0;
    const ReportHandler* previous_;
};
