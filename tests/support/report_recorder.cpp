// The recorder's handler: every report goes to the recorder that lives now.
#include "tests/support/report_recorder.h"

namespace {

ReportRecorder* recording = nullptr;

}  // namespace

struct ReportRecorderHandler {
    static void add(RecordedReport::Kind kind, const char* text, int32_t first = 0, int32_t second = 0) {
        recording->reports_.push_back(RecordedReport{kind, text ? text : "", first, second});
    }
    static void notice(const char* text) { add(RecordedReport::notice, text); }
    static bool ask(const char* text) {
        add(RecordedReport::question, text);
        return recording->answer_;
    }
    static void log(const char* text) { add(RecordedReport::log, text); }
    static void progressText(const char* text, int16_t increment, int16_t iteration) {
        add(RecordedReport::progressText, text, increment, iteration);
    }
    static void progressRange(int32_t total) { add(RecordedReport::progressRange, "", total); }
    static void progressPosition(int32_t value) { add(RecordedReport::progressPosition, "", value); }
    static void phaseProgress(int16_t phase, int32_t count) { add(RecordedReport::phaseProgress, "", phase, count); }
    static bool progressShown() { return recording->shown_; }
    static bool stopRequested() {
        ++recording->polls_;
        return recording->stopAt_ > 0 && recording->polls_ >= recording->stopAt_;
    }
    static void convergence(const char* text) { add(RecordedReport::convergence, text); }
    static constexpr ReportHandler handler = {notice, ask, log, progressText, progressRange, progressPosition,
                                              phaseProgress, progressShown, stopRequested, convergence};
};

ReportRecorder::ReportRecorder() : previous_(installReportHandler(&ReportRecorderHandler::handler)) {
    recording = this;
}

ReportRecorder::~ReportRecorder() {
    installReportHandler(previous_);
    recording = nullptr;
}

std::vector<std::string> ReportRecorder::texts(RecordedReport::Kind kind) const {
    std::vector<std::string> found;
    for (const RecordedReport& r : reports_)
        if (r.kind == kind) found.push_back(r.text);
    return found;
}

std::string ReportRecorder::convergenceText() const {
    std::string all;
    for (const std::string& text : texts(RecordedReport::convergence)) all += text;
    return all;
}

std::string ReportRecorder::logText() const {
    std::string all;
    for (const std::string& text : texts(RecordedReport::log)) all += text;
    return all;
}
