// Fuzz target of the monitor file parser: any bytes, in every layout, parse or are
// refused without reading past them; a parsed record's log line is one line.
#include "exchange/solver_monitor.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    for (int16_t layout : {monitorLayoutStaged2d, monitorLayoutStaged3d, monitorLayoutSeepage}) {
        MonitorRecord record = parseMonitorRecord(layout, text, 7);
        if (!record.parsed) continue;
        if (record.logLine.empty() || record.logLine.back() != '\n') {
            fprintf(stderr, "solver monitor fuzzer: log line without its end\n");
            abort();
        }
        if (layout == monitorLayoutSeepage && record.stage != monitorStageFinished && record.stage != 1 &&
            record.stage != monitorStageNotStarted) {
            fprintf(stderr, "solver monitor fuzzer: seepage stage not derived from the status\n");
            abort();
        }
    }
    return 0;
}
