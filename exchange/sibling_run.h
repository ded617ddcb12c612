// A run of the four sibling solver programs from the one program folder: the input files
// and the pre-processor, the output selection, the analysis followed through
// "ProgressReport" tick by tick, the extraction with the import of every stage, and the
// work files cleared out of the folder afterwards.
#pragma once

#include "platform/child_processes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr const char* siblingPreProcessorProgram = "BrenPre.EXE";
constexpr const char* siblingSelectionProgram = "BrenSelect.EXE";
constexpr const char* siblingAnalysisProgram = "BrenAna.EXE";
constexpr const char* siblingProcessingProgram = "BrenProcess.EXE";
// A waited program is asked for its end this often.
constexpr int32_t siblingWaitStepMilliseconds = 1000;
// How often the analysis is followed.
constexpr int32_t siblingPollMilliseconds = 2000;
constexpr const char* siblingSolutionFailedText = "          Solution failed.         ";

// Work flows: analysis and output extraction, analysis only, extraction from the previous analysis.
constexpr int16_t siblingAnalysisAndExtraction = 0, siblingAnalysisOnly = 1, siblingExtractionOnly = 2;

// What a run does besides its work flow; kept with the model except the two input-file
// switches and the directory name.
struct SiblingRunOptions {
    int16_t deleteAuxiliaryFiles = 0;
    int16_t createAuxiliaryDirectory = 1;
    std::string auxiliaryDirectoryName;   // a folder inside the model's folder
    int16_t deletePrnFiles = 1;
    bool useExistingInputFiles = false;
    bool generateInputFilesOnly = false;
    bool outputItemsOn = true;
    std::vector<int32_t> itemSelection;   // one flag per output item
    int16_t tableVersion = 0, tableDimension = 0, itemCount = 0;
    // The previous analysis's files an extraction-only run copies in.
    std::string previousNbiPath, previousGplPath;
};

// The state a timer follows: running, end seen (recovery on the next tick), finished.
constexpr int16_t siblingRunRunning = 0, siblingRunEndSeen = 1, siblingRunFinished = 2;
struct OutsideRunMonitor {
    int16_t runState = siblingRunFinished;
    bool cleanUpPending = false;
    int32_t lastProgress = -2;
    int32_t highestIncrement = -1000;
    int64_t lastPollMs = 0;
    std::string progressPath;
    int64_t knownWriteTime = 0;
};

// The five numbers at the start of "ProgressReport"; fields that do not parse are 0.
struct SiblingProgress {
    int32_t percent = 0;
    int32_t increment = 0;
    double errors[3] = {0, 0, 0};
};
SiblingProgress parseSiblingProgress(const std::string& text);
// The status window's progress line and error line.
std::string siblingProgressLine(const char* text, int32_t percent, int32_t increment);
std::string siblingErrorLine(const double errors[3], int16_t dimension);

struct SiblingRun;
// A step the run calls out to; false stops the run (the step has said why).
using SiblingRunStep = std::function<bool(SiblingRun&)>;

struct SiblingRun {
    std::string workingFolder;   // programs, input, progress and work files
    std::string modelFolder;
    int16_t workFlow = siblingAnalysisAndExtraction;
    SiblingRunOptions options;
    int32_t stageCount = 0;      // 0 for a model without stages
    int16_t dimension = 2;
    OutsideRunMonitor monitor;
    ChildProcess preProcessor, selection, analysis, processing;
    SiblingRunStep writeInputFiles;          // "brenwick.cnn", "brenwick.gpd", "brenwick.gad"
    SiblingRunStep writeComponentSelection;  // with output items on
    SiblingRunStep readComponentSelection;   // after the selection program
    SiblingRunStep importResults;            // every stage's results into the model
};

// Writes the first line of "ProgressReport" (stage count, -2) and takes its write time.
bool createProgressReportFile(SiblingRun& run);
// Starts a program of the folder by its exact name, no shell and no search path.
bool startSiblingProgram(SiblingRun& run, ChildProcess& child, const char* program);
// Starts the program and waits for its end, asking every second; a non-zero exit fails.
bool runWaitedSiblingProgram(SiblingRun& run, ChildProcess& child, const char* program);

// How a run began: failed, only the input files written, the analysis started (the
// timer follows it), the extraction and import done at once.
constexpr int16_t siblingBeginFailed = 0, siblingInputFilesWritten = 1, siblingAnalysisStarted = 2,
    siblingExtractionEnded = 3;
// Writes the inputs and runs the programs up to the analysis; stops at the first failure.
// With an extraction-only work flow the end follows at once: siblingExtractionEnded when
// the import took the results, siblingBeginFailed otherwise.
int16_t beginSiblingRun(SiblingRun& run, int64_t nowMs);
// The extraction and the import (neither with analysis only); false after saying why.
bool finishSiblingRun(SiblingRun& run);

// What one tick showed; the caller draws it.
constexpr int16_t siblingTickQuiet = 0, siblingTickStatus = 1, siblingTickRecovering = 2, siblingTickSolved = 3,
    siblingTickFailed = 4, siblingTickAborted = 5, siblingTickFilesCleared = 6;
struct SiblingTick {
    int16_t what = siblingTickQuiet;
    std::string line;       // progress line
    std::string errorLine;  // empty: leave it
    int32_t barPosition = -1;
};
// One tick of the analysis: Stop ends it; the progress file read when it changed; an end
// mark recovers the results on the next tick; an abort or an analysis that ended without
// its mark is told; the first tick after the end clears the work files.
SiblingTick pollSiblingRun(SiblingRun& run, int64_t nowMs, bool stopPressed);

// The work files the programs leave, in the order they are cleared.
const std::vector<std::string>& siblingWorkFileNames();
// Deletes the work files or moves them beside the model, as the options say, then leaves
// the placeholder "DirDummyFile". Names match the folder's files whatever their case.
void cleanUpSiblingWorkFiles(const SiblingRun& run);

// The program's sibling run, Solve of the geotechnical edition: the options dialog, the
// run with the Solution Status window, the poll timer. The session installs the writer of
// the input files; the results are imported from the extraction's files unless another
// importer is installed.
void solveWithSiblingSolver();
// External Process of the geotechnical edition: the same options dialog and save, then no
// analysis: the extraction program on the files an earlier analysis left in the folder and
// the import of what it wrote, told and nothing imported when it wrote nothing sound.
// Nothing runs with "Analysis only".
void runSiblingExternalProcess();
bool isSiblingRunActive();
// Ends a run still going (a new model, the program's end).
void closeSiblingRun();
void setSiblingInputFileWriter(SiblingRunStep writer);
void setSiblingResultImporter(SiblingRunStep importer);
