// The monitor file "monitor.chk" that an outside solver rewrites while it runs: the
// program's initial record, the parse of a record in the layout of the solver kind, and
// the follower that notices when the file changed.
#pragma once

#include <cstdint>
#include <string>

constexpr const char* solverMonitorFileName = "monitor.chk";
// The program reads no more than this much of the file.
constexpr int monitorReadLimit = 200;

// Layouts of the record: stage and label (2-D stress, 2-D consolidation), stage, label
// and more counters (3-D stress, 3-D consolidation), status without label (seepage).
constexpr int16_t monitorLayoutStaged2d = 1, monitorLayoutStaged3d = 2, monitorLayoutSeepage = 3;
int16_t monitorLayoutOfSolverKind(int16_t solverKind);

// Stage values of the staged layouts.
constexpr int32_t monitorStageNotStarted = -2, monitorStageFinished = -1, monitorStagePreparing = 0;
// Status values of the seepage layout.
constexpr int32_t monitorStatusFinished = 1, monitorStatusRunning = 999;

struct MonitorRecord {
    bool parsed = false;       // every field the layout reads was read
    int32_t stage = monitorStageNotStarted;  // the seepage layout derives it from the status
    int32_t status = 0;        // seepage layout only
    double time = 0.0;         // seepage layout only
    std::string label;         // empty in the seepage layout
    int32_t counterN = 0;      // increment or time step, 0-based
    int32_t counterI = 0;      // iteration, 0-based
    std::string logLine;       // the parsed fields as the log keeps them
};

// The record the program writes before the solver starts. The label slot holds one
// placeholder word, so the record parses as "not started".
std::string initialMonitorRecord(int16_t layout, int32_t totalTimePoints);
// Parses the first monitorReadLimit bytes of text; parsed stays false when a field is
// missing or is not a number of its type.
MonitorRecord parseMonitorRecord(int16_t layout, const std::string& text, int32_t totalTimePoints);

// When the program last saw the file change, and when it last read it on time alone.
struct MonitorFollower {
    std::string path;
    int64_t lastWriteTime = 0;   // nanoseconds of the file's last-write time
    int64_t lastForcedReadMs = 0;
};
// Creates or empties the file with the initial record and notes its write time; false
// when it cannot be written.
bool createSolverMonitorFile(MonitorFollower& follower, const std::string& folder, int16_t layout,
                             int32_t totalTimePoints, int64_t nowMs);
// True when the file's write time moved or more than a second passed since the last read
// on time; then reads up to monitorReadLimit bytes into text. False with text empty when the
// file is unchanged or cannot be read.
bool readChangedMonitorFile(MonitorFollower& follower, int64_t nowMs, bool forceRead, std::string& text);
