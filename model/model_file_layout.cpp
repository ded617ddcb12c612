// State of the model file shared by its reader and writer, and the defaults a new
// model starts with.
#include "model/model_file_layout.h"

#include "platform/memory_blocks.h"

#include <cstring>

const char* const higherVersionMessage = "This data was created by a higher version, and not supported by this version.";
const char* const damagedHeaderMessage = "The data header is damaged.   This file cannot be recovered.";

FILE* modelFileHandle = nullptr;
bool writeOtherByteOrder = false;

int16_t modelFileVersion = currentModelFileVersion;
int16_t nodeRecordVersion = nodeRecordWords, elementRecordVersion = elementRecordWords;
int16_t curveRecordVersion = curveRecordWords;
int16_t surfaceMeshRecordVersion = surfaceMeshRecordWords, volumeMeshRecordVersion = volumeMeshRecordWords;
int32_t modelSectionDirectory[sectionDirectoryCapacity];
int16_t modelDirectorySize = sectionDirectoryCapacity;
int16_t sectionEndSlot = sectionDirectoryCapacity - 1;
int16_t adaptiveCycleIndex = 0;
int16_t appendedModelIndex = 0;

int32_t modelReleaseStamp = -1;
uint8_t preservedHeaderFlag = 0;

int64_t modelCreationTime = 0, modelSaveTime = 0;
char modelTitle[modelTitleLength + 1];
double gravityAcceleration = 9.81;
int16_t unitCodes[5];

ModelSummarySettings modelSummarySettings;
StoredAnalysisSettings storedAnalysisSettings;
int16_t analysisOptionFlags[30];

int32_t resultAreaStart = 0;
int32_t stepResultHeader[resultHeaderWordCount];
int32_t resultDirectory[resultDirectoryCapacity];
int32_t savedResultDirectory[resultDirectoryCapacity];
int16_t resultDirectorySize = 0;
int16_t resultBlockHeaderWordCount = resultBlockHeaderWords;
int32_t resultBlocksStart = 0;
int32_t resultStepDataOffset = 0;
int32_t firstStepDataOffset = 0;
int32_t storedResultNodeCount = 0;
double resultTailReals[30];
int32_t resultTailWords[30];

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
void freeStoredAnalysisTables
() {
    StoredAnalysisSettings& s = storedAnalysisSettings;
    s.dynamicTable = static_cast<double*>(releaseBlock(s.dynamicTable));
    s.seepageTable = static_cast<double*>(releaseBlock(s.seepageTable));
    s.dynamicTableCount = s.seepageTableCount = 0;
}

void resetModelFileState() {
    modelFileVersion = currentModelFileVersion;
    nodeRecordVersion = nodeRecordWords;
    elementRecordVersion = elementRecordWords;
    curveRecordVersion = curveRecordWords;
    surfaceMeshRecordVersion = surfaceMeshRecordWords;
    volumeMeshRecordVersion = volumeMeshRecordWords;
    std::memset(modelSectionDirectory, 0, sizeof modelSectionDirectory);
    modelDirectorySize = sectionDirectoryCapacity;
    sectionEndSlot = sectionDirectoryCapacity - 1;
    adaptiveCycleIndex = appendedModelIndex = 0;
    modelReleaseStamp = -1;
    preservedHeaderFlag = 0;
    modelCreationTime = modelSaveTime = 0;
    std::memset(modelTitle, 0, sizeof modelTitle);
    gravityAcceleration = 9.81;
    std::memset(unitCodes, 0, sizeof unitCodes);
    modelSummarySettings = ModelSummarySettings{};
    modelSummarySettings.destructiveCriterion = 1;
    modelSummarySettings.destructiveMode = 2;
    modelSummarySettings.destructiveStepOption = 1;
    freeStoredAnalysisTables();
    StoredAnalysisSettings& s = storedAnalysisSettings;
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
    std::memset(analysisOptionFlags, 0, sizeof analysisOptionFlags);
    resultAreaStart = 0;
    std::memset(stepResultHeader, 0, sizeof stepResultHeader);
    std::memset(resultDirectory, 0, sizeof resultDirectory);
    std::memset(savedResultDirectory, 0, sizeof savedResultDirectory);
    resultDirectorySize = 0;
    resultBlockHeaderWordCount = resultBlockHeaderWords;
    resultBlocksStart = resultStepDataOffset = firstStepDataOffset = 0;
    storedResultNodeCount = 0;
    std::memset(resultTailReals, 0, sizeof resultTailReals);
    std::memset(resultTailWords, 0, sizeof resultTailWords);
}
