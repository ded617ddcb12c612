// The "Analysis Options" of a sibling run (dialogs 172 to 174): the stages processed, the
// output saving, the work flow, the input-file switches, the auxiliary files and the output
// items. Cancel puts back what the dialog found; a work flow turned to or from "Analysis
// only" opens the dialog again.
#pragma once

#include "exchange/sibling_run.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t siblingOptionsTemplate = 172, siblingOptionsItemsTemplate = 173, siblingOptionsManyItemsTemplate = 174;

enum : int16_t {
    siblingOptionsSingleSession = 3, siblingOptionsMultipleSessions = 4, siblingOptionsLastStage = 5,
    siblingOptionsAppend = 12, siblingOptionsNewFile = 13, siblingOptionsMultipleFiles = 14,
    siblingOptionsStagesPerFile = 15, siblingOptionsFirstStage = 16, siblingOptionsDeleteFiles = 21,
    siblingOptionsCreateDirectory = 22, siblingOptionsDirectoryLabel = 23, siblingOptionsDirectoryName = 24,
    siblingOptionsInputOnly = 25, siblingOptionsDeletePrn = 26, siblingOptionsUseExisting = 27,
    siblingOptionsAnalysisAndExtraction = 28, siblingOptionsAnalysisOnly = 29, siblingOptionsExtractionOnly = 30,
    siblingOptionsSave = 32, siblingOptionsReverse = 39, siblingOptionsDefault = 40, siblingOptionsFirstItem = 41
};

// One output item the dialog offers: its number (box 40 + number), default and label.
struct SiblingOutputItemChoice {
    int16_t number = 0;
    int16_t defaultSelection = 0;
    bool applicable = true;
    std::string label;
};

// The stages a run processes and how its output is saved.
struct SiblingStageRange {
    int32_t firstStage = 0, lastStage = 0;
    bool multipleSessions = false;
    int16_t savingMode = 1;   // 1 append, 2 a new file, 3 several files
    int32_t stagesPerFile = 1;
};

// The options of the model's sibling runs, their stage range and the output items offered.
SiblingRunOptions& siblingRunOptions();
SiblingStageRange& siblingStageRange();
std::vector<SiblingOutputItemChoice>& siblingOutputItemChoices();

// True on O.K.; Cancel puts the options back.
bool showSiblingAnalysisOptions();

// The options' record in the model file: 30 words, the item flags when there are items,
// 30 reals; with the five words and the tolerance of the project setting.
std::vector<uint8_t> siblingRunOptionsRecord();
// Reads a record back; false for one cut short (the options unchanged).
bool readSiblingRunOptionsRecord(const std::vector<uint8_t>& bytes);
// The same record in the model file, through its typed writers and readers; outside the
// geotechnical variant they do nothing. The reader refuses an item count the table cannot
// hold, and changes nothing then.
void resetSiblingRunOptions();
bool writeSiblingRunOptions(bool);
bool readSiblingRunOptions();
