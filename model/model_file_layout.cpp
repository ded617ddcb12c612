// State of the model file shared by its reader and writer, and the defaults a new
// model starts with.
#include "model/model_file_layout.h"

#include "platform/memory_blocks.h"
#include "platform/product_variants.h"

#include <cstring>

const char* const higherVersionMessage = "This data was created by a higher version, and not supported by this version.";
const char* const sectionOverrunMessage =
    "The file is damaged: a part of the model runs into the next one.   This file cannot be opened.";
const char* const damagedHeaderMessage = "The data header is damaged.   This file cannot be recovered.";

FILE* modelFileHandle = nullptr;
bool writeOtherByteOrder = false;
int16_t writtenModelFileVersion = currentModelFileVersion;
int16_t writtenCurveRecordVersion = curveRecordWords;
int16_t writtenSurfaceMeshRecordVersion = surfaceMeshRecordWords;

ModelFileState modelFileState;
ResultArea resultArea;

// Memory numbering of material models to file numbering, for codes 11 to 26.
static const int16_t materialFileCodes[16] = {21, 22, 23, 26, 19, 20, 11, 12, 13, 14, 15, 16, 17, 18, 24, 25};

int64_t secondAreaOfHeader(const int32_t* header) {
    if (header[secondAreaHeaderWord] != wideSecondAreaMark) return header[secondAreaHeaderWord];
    const int64_t place =
        (int64_t)(((uint64_t)(uint32_t)header[wideSecondAreaHighWord] << 32) | (uint32_t)header[wideSecondAreaLowWord]);
    // The mark before a place that would fit word 28 is no writer's: no place.
    return place > INT32_MAX ? place : -1;
}

void setSecondAreaOfHeader(int32_t* header, int64_t place) {
    const bool wide = place > INT32_MAX;
    header[secondAreaHeaderWord] = wide ? wideSecondAreaMark : (int32_t)place;
    if (!wide) return;
    header[wideSecondAreaLowWord] = (int32_t)(uint32_t)(uint64_t)place;
    header[wideSecondAreaHighWord] = (int32_t)(uint32_t)((uint64_t)place >> 32);
}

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
    freeStoredAnalysisTables();
    const int16_t modified = modelFileState.modelModifiedFlag;
    // The outside solvers' project settings are the edition's, chosen in its project setup:
    // a new model keeps them.
    int16_t settings[8];
    std::memcpy(settings, modelFileState.modelSummarySettings.editionWords, sizeof settings);
    modelFileState = ModelFileState{};
    modelFileState.modelModifiedFlag = modified;
    if (isPreAndPostProcessingVariant())
        std::memcpy(modelFileState.modelSummarySettings.editionWords, settings, sizeof settings);
    resetOutsideSolverOptionSet(modelFileState.outsideSolverOptions, settings[editionWordSolverKind],
                                settings[editionWordUnitSystem]);
    ModelSummarySettings& m = modelFileState.modelSummarySettings;
    m.destructiveCriterion = 1;
    m.destructiveMode = 2;
    m.destructiveStepOption = 1;
    // The values a reader would put in place of unset ones.
    StoredAnalysisSettings& s = modelFileState.storedAnalysisSettings;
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
    s.dynamicWords[8] = 1;
    s.heatReals[1] = 1.0;
    s.seepageReals[4] = 1.0;
    s.transientWords[1] = 1;
    for (int i = 0; i < 20; i++) s.loadSymbolSettings[i] = 1.0;
    resetResultArea();
}

void resetResultArea() {
    for (ResultStepList& list : resultArea.resultStepCatalogue) resizeResultStepList(&list, 0);
    resizeResultStepList(&resultArea.continuedFieldSteps, 0);
    resultArea = ResultArea{};
}
