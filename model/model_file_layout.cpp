// State of the model file shared by its reader and writer, and the defaults a new
// model starts with.
#include "model/model_file_layout.h"

#include "platform/memory_blocks.h"

#include <cstring>

const char* const higherVersionMessage = "This data was created by a higher version, and not supported by this version.";
const char* const damagedHeaderMessage = "The data header is damaged.   This file cannot be recovered.";

FILE* modelFileHandle = nullptr;
bool writeOtherByteOrder = false;

ModelFileState modelFileState = {
    .modelFileVersion = currentModelFileVersion,
    .nodeRecordVersion = nodeRecordWords,
    .elementRecordVersion = elementRecordWords,
    .curveRecordVersion = curveRecordWords,
    .surfaceMeshRecordVersion = surfaceMeshRecordWords,
    .volumeMeshRecordVersion = volumeMeshRecordWords,
    .modelSectionDirectory = {},
    .modelDirectorySize = sectionDirectoryCapacity,
    .sectionEndSlot = sectionDirectoryCapacity - 1,
    .adaptiveCycleIndex = 0,
    .appendedModelIndex = 0,
    .modelFileByteSwap = false,
    .realsStoredAsDoubles = true,
    .modelReleaseStamp = -1,
    .preservedHeaderFlag = 0,
    .modelCreationTime = 0,
    .modelSaveTime = 0,
    .modelTitle = {},
    .gravityAcceleration = 9.81,
};

ResultArea resultArea = {.resultBlockHeaderWordCount = resultBlockHeaderWords, .resultValuesAsDoubles = 1};

// Memory numbering of material models to file numbering, for codes 11 to 26.
static const int16_t materialFileCodes[16] = {21, 22, 23, 26, 19, 20, 11, 12, 13, 14, 15, 16, 17, 18, 24, 25};

int16_t materialCodeToFile(int16_t code) {
    return code >= 11 && code <= 26 ? materialFileCodes[code - 11] : code;
}

int16_t materialCodeFromFile(int16_t code) {
    for (int i = 0; i < 16; i++)
        if (code >= 11 && code <= 26 && materialFileCodes[i] == code) return (int16_t)(11 + i);
    return code;
}
void freeStoredAnalysisTables() {
    StoredAnalysisSettings& s = modelFileState.storedAnalysisSettings;
    s.dynamicTable = static_cast<double*>(releaseBlock(s.dynamicTable));
    s.seepageTable = static_cast<double*>(releaseBlock(s.seepageTable));
    s.dynamicTableCount = s.seepageTableCount = 0;
}

void resetModelFileState() {
    ModelFileState& f = modelFileState;
    f.modelFileVersion = currentModelFileVersion;
    f.nodeRecordVersion = nodeRecordWords;
    f.elementRecordVersion = elementRecordWords;
    f.curveRecordVersion = curveRecordWords;
    f.surfaceMeshRecordVersion = surfaceMeshRecordWords;
    f.volumeMeshRecordVersion = volumeMeshRecordWords;
    std::memset(f.modelSectionDirectory, 0, sizeof f.modelSectionDirectory);
    f.modelDirectorySize = sectionDirectoryCapacity;
    f.sectionEndSlot = sectionDirectoryCapacity - 1;
    f.adaptiveCycleIndex = f.appendedModelIndex = 0;
    f.modelReleaseStamp = -1;
    f.preservedHeaderFlag = 0;
    f.modelCreationTime = f.modelSaveTime = 0;
    std::memset(f.modelTitle, 0, sizeof f.modelTitle);
    f.gravityAcceleration = 9.81;
    std::memset(f.unitCodes, 0, sizeof f.unitCodes);
    f.modelSummarySettings = ModelSummarySettings{};
    f.modelSummarySettings.destructiveCriterion = 1;
    f.modelSummarySettings.destructiveMode = 2;
    f.modelSummarySettings.destructiveStepOption = 1;
    freeStoredAnalysisTables();
    StoredAnalysisSettings& s = f.storedAnalysisSettings;
    s = StoredAnalysisSettings{};
    // The values a reader would put in place of unset ones.
    s.optionWords[8] = 1;
    s.optionWords[26] = 5;
    s.optionWords[27] = 3;
    s.optionWords[32] = 2;
    s.optionReals[4] = 1.2;
    s.optionReals[5] = 0.0001;
    s.optionReals[6] = 0.85;
    s.optionReals[7] = 0.1;     // visco-plastic initial time step
    s.optionReals[8] = 1.5;     // its increment factor
    s.optionReals[9] = 0.05;    // its stability factor
    for (int i = 0; i < 20; i++) s.loadSymbolSettings[i] = 1.0;
    std::memset(f.analysisOptionFlags, 0, sizeof f.analysisOptionFlags);
    resetResultArea();
}

void resetResultArea() {
    ResultArea& r = resultArea;
    r.resultAreaStart = 0;
    std::memset(r.stepResultHeader, 0, sizeof r.stepResultHeader);
    std::memset(r.resultDirectory, 0, sizeof r.resultDirectory);
    std::memset(r.savedResultDirectory, 0, sizeof r.savedResultDirectory);
    r.resultDirectorySize = 0;
    r.resultBlockHeaderWordCount = resultBlockHeaderWords;
    r.resultBlocksStart = r.resultStepDataOffset = r.firstStepDataOffset = 0;
    r.storedResultNodeCount = 0;
    std::memset(r.resultTailReals, 0, sizeof r.resultTailReals);
    std::memset(r.resultTailWords, 0, sizeof r.resultTailWords);
    for (ResultStepList& list : r.resultStepCatalogue) resizeResultStepList(&list, 0);
}
