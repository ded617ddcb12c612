// The stored step another solved model file hands to an import: dialog 166 "Source Stage
// of Importing Data" over the stages and steps the file keeps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_system.h"

struct SourceStep;

// What the last choice offered and took; stage and step indices are 0-based.
struct AnalysisDataSource {
    std::string analysisDataFileName;
    bool staged = false;
    int16_t sourceLastStageIndex = 0;
    int32_t sourceStepIndex = 0, sourceLastStepIndex = 0;
    bool stagesKeepSteps = false;
    std::vector<int32_t> sourceStageSteps;   // step count of each stage (staged runs)
    // Values per node of the source's runs, as its first section keeps them; an import
    // that takes another count uses its own model's.
    int16_t sourceComponentCount = 0;
    int16_t importStageIndex = 0;             // the stage chosen
};
extern AnalysisDataSource analysisDataSource;

enum AnalysisSourceControl : int16_t { analysisSourceStageEdit = 3, analysisSourceStepEdit = 4, analysisSourceFileLabel = 5 };

// The step of the file at path to import: a file of stored stages, increments or time
// steps asks for it in dialog 166 (the last step offered); a file of one solution, or of
// no results of this model, takes its one step without asking. False when cancelled, or
// after a notice for a file of this model: "Unsolved data file." (saved before any run),
// "Data cannot be imported." (no result area where it should begin), "Failed to locate
// the analysis data." (its catalogues unreadable) or "Failed to locate the nonlinear
// analysis data." (a run of increments or time steps that stored none).
bool chooseAnalysisDataStep(const char* path, bool seepageOfSameMesh, SourceStep* step);
// The dialog's handler: item -1 sets it up; 1 closes with O.K., -1 with Cancel, 0 stays.
int32_t handleAnalysisSourceDialog(WindowRef dialog, int16_t item);
