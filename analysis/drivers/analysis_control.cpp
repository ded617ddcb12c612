// Analysis control state: solution state, command switches and the memory log.
#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/burnt_front_motion.h"
#include "analysis/drivers/isotherm_tracing.h"

#include "analysis/drivers/solve_command.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "shell/program_entry.h"

#include <cstdio>
#include <cstring>

// Keeps the run-wide flags that tell whether results exist, and answers how much memory the system
// has left. The solution states, one for the current session and one for the coupled one, are
// reset to 1 here and count as solved at 2 or 3. The memory functions share one reader of
// /proc/meminfo, which feeds the log line, the byte count and the recorded slots.
uint8_t memoryLoggingOn = 0;
double currentTimeIncrement = 0.0;
double unitWeightOfFluid = 9.8;
double availableMemoryRecord[8];
int16_t shellsInSolidModel = 0;

void clearNodePorePressureFlags() {
    if (analysisSettings.destructive) return;
    for (int32_t i = 0; i < modelTables.nodeCount; i++) modelTables.nodeTable[i]->porePressureDof = 0;
}

// Only the value 1 has an effect; any other flag leaves the node as it was, so stale marks go away
// through clearNodePorePressureFlags alone.
void setNodePorePressureFlag(Node* node, int16_t flag) {
    if (analysisSettings.destructive) return;
    if (flag == 1) node->porePressureDof = 1;
}

namespace {

// Megabytes of free physical memory, free swap and committable memory, from /proc/meminfo.
void readMemoryMegabytes(long* physical, long* page, long* virtualMemory) {
    *physical = *page = *virtualMemory = 0;
    FILE* file = fopen("/proc/meminfo", "r");
    // Without the file all three outputs stay 0, which callers receive as "unknown".
    if (!file) return;
    char line[128];
    // Kept in kB until both lines are read: a limit of 8388608 and 6291456 committed give 2048 MB.
    // An overcommitted system yields 0, not a negative figure.
    long commitLimit = 0, committed = 0;
    while (fgets(line, sizeof line, file)) {
        long kb = 0;
        if (sscanf(line, "MemAvailable: %ld kB", &kb) == 1) *physical = kb / 1024;
        else if (sscanf(line, "SwapFree: %ld kB", &kb) == 1) *page = kb / 1024;
        else if (sscanf(line, "CommitLimit: %ld kB", &kb) == 1) commitLimit = kb;
        else if (sscanf(line, "Committed_AS: %ld kB", &kb) == 1) committed = kb;
    }
    fclose(file);
    *virtualMemory = commitLimit > committed ? (commitLimit - committed) / 1024 : 0;
}

}  // namespace

void initAnalysisCommandState() {}

void resetAllSolutionStates() {
    analysisSetup.solutionState = 1;
    analysisSetup.coupledSolutionState = 1;
    scratchFileStamp = 0;
}

// Leaves the coupled state alone, so results of the other session still count in
// hasStoredSolution.
void resetSolutionState(int16_t clearStamp) {
    analysisSetup.solutionState = 1;
    if (clearStamp) scratchFileStamp = 0;
}
void resetDestructiveModelling() {
    forgetReshapingRunStart();
    forgetRegenerationRunStart();
    setShowsRemeshingProgress(true);
}

bool isSolutionAvailable() { return analysisSetup.solutionState == 2 || analysisSetup.solutionState == 3; }
bool isCoupledFieldSolved() {
    return analysisSetup.coupledSolutionState == 2 || analysisSetup.coupledSolutionState == 3;
}
bool hasStoredSolution() { return isSolutionAvailable() || (analysisSettings.coupled && isCoupledFieldSolved()); }

void logMemoryStatus(const char* tag) {
    if (!memoryLoggingOn || !logFile) return;
    long physical, page, virtualMemory;
    readMemoryMegabytes(&physical, &page, &virtualMemory);
    fprintf(logFile, "%s: heap %6d, page %6d, virtual %6d (MB)\n", tag, (int)physical, (int)page, (int)virtualMemory);
    // Flushed at once so that the line is on file even if the run dies right after.
    fflush(logFile);
}

int64_t availablePhysicalMemoryBytes() {
    long physical, page, virtualMemory;
    readMemoryMegabytes(&physical, &page, &virtualMemory);
    // Widened before multiplying, since 4096 MB in bytes no longer fits 32 bits.
    return (int64_t)physical * 1024 * 1024;
}

void recordAvailableMemory(int32_t slot) {
    if (slot < 0 || slot >= 8) return;
    long physical, page, virtualMemory;
    readMemoryMegabytes(&physical, &page, &virtualMemory);
    availableMemoryRecord[slot] = (double)(physical + virtualMemory) * 1024.0 * 1024.0;
}
