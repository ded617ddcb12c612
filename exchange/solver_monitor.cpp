/*
 * Prepares, watches and decodes the small text record through which an outside solver reports its
 * progress. createSolverMonitorFile writes a "not started" record and notes its write time in the
 * follower; readChangedMonitorFile then compares against that state on each call and hands back
 * raw text when a read is due. parseMonitorRecord turns that text into fields, using the layout
 * that monitorLayoutOfSolverKind gives for the solver kind. The follower has to be set up by the
 * create call before the first read, and one layout has to serve both the initial record and the
 * parsing.
 */
#include "exchange/solver_monitor.h"

#include "exchange/outside_solvers.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

int16_t monitorLayoutOfSolverKind(int16_t solverKind) {
    if (solverKind == outsidePlaneStress || solverKind == outsidePlaneConsolidation) return monitorLayoutStaged2d;
    if (solverKind == outsideSolidStress || solverKind == outsideSolidConsolidation) return monitorLayoutStaged3d;
    // Every kind other than the four stress and consolidation kinds is read in the seepage layout.
    return monitorLayoutSeepage;
}

std::string initialMonitorRecord(int16_t layout, int32_t totalTimePoints) {
    char line[128];
    std::string record;
    if (layout == monitorLayoutSeepage) {
        // Status 0 is neither finished nor running, so parseMonitorRecord reports this record as
        // not started.
        snprintf(line, sizeof line, "%10d\n%15f%10d%10d%10d\n", 0, 0.0, 0, 0, (int)totalTimePoints);
        return line;
    }
    // One word padded to the width of the solver's label line: two words there would
    // leave the stage unreadable.
    if (layout == monitorLayoutStaged2d) {
        snprintf(line, sizeof line, "%5d\n", 0);
        record = line;
        record += "any" + std::string(55, ' ') + "\n";
        // The parser takes the third word as the stage, so the words 0, any, -2, 0 give stage -2,
        // not started.
        snprintf(line, sizeof line, "%6d%5d\n", -2, 0);
        return record + line;
    }
    snprintf(line, sizeof line, "%6d%10d\n", 0, 0);
    record = line;
    record += "any" + std::string(54, ' ') + "\n";
    snprintf(line, sizeof line, "%6d%5d%5d%5d%5d%5d% 10.2e%10.2e%10.2e\n", -2, -2, 0, 0, 0, 0, 0.0, 0.0, 0.0);
    return record + line;
}

namespace {

// Accepts a word only when all of it is a decimal number that fits 32 bits; value keeps its old
// content otherwise.
bool wholeInteger(const std::string& word, int32_t& value) {
    if (word.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success, so an older error would make
    // a good number fail. The explicit range test matters where long is wider than 32 bits.
    errno = 0;
    char* end = nullptr;
    long read = strtol(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || read < INT32_MIN || read > INT32_MAX) return false;
    // Digits only after an optional sign: no blanks or base prefixes.
    size_t first = (word[0] == '-' || word[0] == '+') ? 1 : 0;
    if (first == word.size()) return false;
    for (size_t at = first; at < word.size(); ++at)
        if (word[at] < '0' || word[at] > '9') return false;
    value = (int32_t)read;
    return true;
}

// The whole word must be consumed: 1.5e-3 passes, while 1.5D-3 stops at the D and is refused.
// Unlike wholeInteger, this writes value even on failure, so callers must discard it then.
bool wholeReal(const std::string& word, double& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    value = strtod(word.c_str(), &end);
    return *end == '\0';
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text.substr(0, monitorReadLimit)) {
        // A zero byte separates words just as a blank does, so it never ends up inside a label or
        // number.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

}  // namespace

MonitorRecord parseMonitorRecord(int16_t layout, const std::string& text, int32_t totalTimePoints) {
    MonitorRecord record;
    std::vector<std::string> words = wordsOf(text);
    char log[256];
    if (layout == monitorLayoutSeepage) {
        int32_t valueF = 0;
        // A failed field returns a fresh record, so fields already filled before the failure do
        // not reach the caller.
        if (words.size() < 5 || !wholeInteger(words[0], record.status) || !wholeReal(words[1], record.time) ||
            !wholeInteger(words[2], record.counterN) || !wholeInteger(words[3], record.counterI) ||
            !wholeInteger(words[4], valueF))
            return MonitorRecord{};
        // Status 1 becomes stage -1 and 999 becomes stage 1; any other status reads as not
        // started.
        record.stage = record.status == monitorStatusFinished ? monitorStageFinished
                       : record.status == monitorStatusRunning ? 1
                                                                : monitorStageNotStarted;
        snprintf(log, sizeof log, "%15f %10d %10d %10d %10d\n", record.time, (int)record.counterN,
                 (int)record.counterI, (int)valueF, (int)totalTimePoints);
        record.logLine = log;
        record.parsed = true;
        return record;
    }
    if (layout == monitorLayoutStaged2d) {
        int32_t valueA = 0;
        if (words.size() < 4 || !wholeInteger(words[0], valueA) || !wholeInteger(words[2], record.stage) ||
            !wholeInteger(words[3], record.counterN))
            return MonitorRecord{};
        record.label = words[1];
        // This layout carries no iteration; -1 cannot be confused with iteration 0, the first one.
        record.counterI = -1;
        snprintf(log, sizeof log, "%d %s %d %d\n", (int)valueA, record.label.c_str(), (int)record.stage,
                 (int)record.counterN);
        record.logLine = log;
        record.parsed = true;
        return record;
    }
    int32_t value[5] = {};
    // Word 2 is the label and is taken as it stands. Words after the ninth, such as the three
    // reals of the initial record, are ignored.
    if (words.size() < 9 || !wholeInteger(words[0], value[0]) || !wholeInteger(words[1], value[1]) ||
        !wholeInteger(words[3], record.stage) || !wholeInteger(words[4], value[2]) ||
        !wholeInteger(words[5], record.counterN) || !wholeInteger(words[6], value[3]) ||
        !wholeInteger(words[7], record.counterI) || !wholeInteger(words[8], value[4]))
        return MonitorRecord{};
    record.label = words[2];
    snprintf(log, sizeof log, "%d %d %s %d %d %d %d %d %d\n", (int)value[0], (int)value[1], record.label.c_str(),
             (int)record.stage, (int)value[2], (int)record.counterN, (int)value[3], (int)record.counterI,
             (int)value[4]);
    record.logLine = log;
    record.parsed = true;
    return record;
}

namespace {

// The file clock's epoch is not fixed by the standard, so the result serves for comparison with
// another write time, not as a date.
bool fileWriteTime(const std::string& path, int64_t& nanoseconds) {
    std::error_code failed;
    auto time = std::filesystem::last_write_time(path, failed);
    if (failed) return false;
    nanoseconds = (int64_t)std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    return true;
}

}  // namespace

bool createSolverMonitorFile(MonitorFollower& follower, const std::string& folder, int16_t layout,
                             int32_t totalTimePoints, int64_t nowMs) {
    follower = MonitorFollower{};
    follower.path = (std::filesystem::path(folder) / solverMonitorFileName).string();
    std::ofstream out(follower.path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << initialMonitorRecord(layout, totalTimePoints);
    // Closing flushes the stream, so the test after it also catches a failed final write. The
    // write time is taken only after this; otherwise the program's own record could look like a
    // change by the solver.
    out.close();
    if (!out) return false;
    if (!fileWriteTime(follower.path, follower.lastWriteTime)) return false;
    follower.lastForcedReadMs = nowMs;
    return true;
}

bool readChangedMonitorFile(MonitorFollower& follower, int64_t nowMs, bool forceRead, std::string& text) {
    text.clear();
    int64_t writeTime = 0;
    // Without a write time nothing is read, even when forceRead is set.
    if (!fileWriteTime(follower.path, writeTime)) return false;
    bool changed = forceRead;
    if (writeTime != follower.lastWriteTime) {
        follower.lastWriteTime = writeTime;
        // A changed file leaves the timed-read clock alone, so the two triggers run independently.
        // With the last timed read at 5000, a call at 6000 does not trigger one and a call at 6001
        // does. The timed read catches a rewrite that left the write time the same, and the
        // absolute difference keeps it working if the clock steps back.
        changed = true;
    } else if (std::llabs(nowMs - follower.lastForcedReadMs) > 1000) {
        follower.lastForcedReadMs = nowMs;
        changed = true;
    }
    if (!changed) return false;
    std::ifstream in(follower.path, std::ios::binary);
    if (!in) return false;
    char bytes[monitorReadLimit];
    in.read(bytes, monitorReadLimit);
    // A file shorter than the limit puts the stream in a failed state, yet gcount still gives the
    // bytes obtained. An empty file returns true with empty text, which then does not parse.
    text.assign(bytes, (size_t)in.gcount());
    return true;
}
