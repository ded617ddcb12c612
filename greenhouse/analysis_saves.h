// A greenhouse analysis runs on a work copy of the model file: the house is written into
// a work file beside the model file, the run appends its results there, and afterwards the
// work file takes the model file's place when results were written, or is thrown away.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/work_files.h"

struct GreenhouseAnalysisFiles {
    std::string modelPath;          // the file the analysis works for
    std::string workPath;           // the work copy the run appends to, empty when none
    WorkFileMark mark;
    uint8_t analysisResultsWritten; // the last run wrote results into the work file
    int16_t modifiedBeforeAnalysis; // the model's modified flag as the run found it
};
GreenhouseAnalysisFiles& greenhouseAnalysisFiles();

// The house written into a new work file beside modelPath; the model marked unmodified
// and unsolved. False, nothing left behind, when the work file cannot be made or written
// (or the model has no file yet).
bool saveGreenhouseModelBeforeAnalysis(const char* modelPath);
// The work file opened for the run to append its results; null when there is none.
FILE* openAnalysisWorkFileForResults();
// After the run: with results written, the work file replaces the model file (on failure
// "File opening error 9!", the model file as it was); without, the modified flag comes
// back. The work file is gone either way.
void commitAnalysisModelFile();

// A house made again has no results: unsolved, no results written by a run, an empty
// result directory.
void markModelWithoutResults();
