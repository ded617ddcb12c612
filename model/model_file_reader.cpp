// Reading a model file: the first word tells the byte order, the header and directory
// the version and where each section lies; the current layout is read section by
// section into empty tables, with the model header sizing them and the settings
// sections restoring the analysis settings. Any short or inconsistent part refuses the
// file with the damaged-header message, and the model that was open is put back.
#include "model/model_file_reader.h"
#include "model/custom_view_section.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/drivers/field_time_stepping.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/initial_seepage_section.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_values.h"
#include "geometry/tapered_members.h"
#include "geometry/vector_math.h"
#include "graphics/views/light_sources.h"
#include "graphics/views/stored_views.h"
#include "exchange/sibling_options_dialog.h"
#include "greenhouse/region_table.h"
#include "mesh/curve_division.h"
#include "model/solid_node_senses.h"
#include "model/analysis_kind.h"
#include "model/attribute_set_sections.h"
#include "model/property_set_sections.h"
#include "model/buffered_file_stream.h"
#include "model/edition_model_defaults.h"
#include "model/element_type_codes.h"
#include "model/embedded_bar_section.h"
#include "model/geometry_section_reader.h"
#include "model/model_file_layout.h"
#include "model/unsaturated_flow_records.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_set_aside.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/stage_sections.h"
#include "model/stage_slots.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "model/traveling_load_section.h"
#include "model/water_table_sections.h"
#include "model/working_plane_section.h"
#include "platform/file_primitives.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"
#include "platform/product_variants.h"
#include "results/unit_system.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <initializer_list>
#include <vector>

bool modelReadNoticeShown = false;
char modelFilePath[1024];

// The model header words that size the tables and drive the sections.
static int32_t headerWords[modelSummaryWords];
static int64_t modelFileSize = 0;

static void notice(const char* text) {
    showNotice(text);
    modelReadNoticeShown = true;
}

void readerNotice(const char* text) { notice(text); }

static bool readFileWords(int32_t* words, int32_t n) {
    if (readFileBytes(modelFileHandle, words, 4 * n) != 0) return false;
    if (modelFileState.modelFileByteSwap) reverseValueBytes(words, n, 4);
    return true;
}

static bool isDirectorySound();

static bool position(int16_t slot) {
    int64_t offset = modelFileState.modelSectionDirectory[slot];
    return offset > 0 && setBufferedPosition(offset) == offset;
}

// Earlier saves recorded the stage section empty, whatever the model held: the
// load-symbol settings follow it directly. Those saves never wrote water tables.
static bool holdsData(int16_t slot) {
    const int64_t* d = modelFileState.modelSectionDirectory;
    return d[slot] > 0 && d[slot] != d[slotLoadSymbols];
}

// The section that starts at a slot's offset ends at the next larger offset of the
// directory, or where the model data ends.
static int64_t sectionEndOf(int16_t slot) {
    const int64_t* d = modelFileState.modelSectionDirectory;
    int64_t end = d[modelFileState.sectionEndSlot];
    for (int32_t i = 0; i < modelFileState.modelDirectorySize; i++)
        if (i != modelFileState.sectionEndSlot && d[i] > d[slot] && d[i] < end) end = d[i];
    return end;
}

// A section whose records run into the next one was read from bytes that are not its
// own: its counts or the directory are damaged. Bytes left before the next section are
// passed over, as earlier builds left some (section values of sets without a section).
static bool endsWhereTheDirectorySays(int16_t slot) {
    int64_t here = 0;
    getBufferedPosition(&here);
    if (modelFileState.modelSectionDirectory[slot] <= 0 || here <= sectionEndOf(slot)) return true;
    notice(sectionOverrunMessage);
    return false;
}

static bool position(int16_t slot);

// The load section ends where the field-condition section begins, which may hold the
// same offset when the load section is empty; files without that slot end it at the next.
static int64_t loadSectionEnd() {
    const int64_t* d = modelFileState.modelSectionDirectory;
    return d[slotFieldConditionSets] > 0 && d[slotFieldConditionSets] >= d[slotLoadSets] ? d[slotFieldConditionSets]
                                                                                          : sectionEndOf(slotLoadSets);
}

static bool loadSectionHoldsBytes() {
    const int64_t start = modelFileState.modelSectionDirectory[slotLoadSets];
    return start > 0 && loadSectionEnd() > start;
}

static bool bytesLeftInLoadSection() {
    int64_t here = 0;
    getBufferedPosition(&here);
    return modelFileState.modelSectionDirectory[slotLoadSets] > 0 && here < loadSectionEnd();
}

// Reads the section of a slot from its offset, and checks where it ended.
template <typename Read>
static bool readSection(int16_t slot, Read read) {
    return position(slot) && read() && endsWhereTheDirectorySays(slot);
}

// ---- Header and directory ----------------------------------------------------------

bool readHeaderAndDirectory() {
    int32_t header[fileHeaderWords];
    if (modelFileState.adaptiveCycleIndex == 0) {
        if (!readFileWords(header, fileHeaderWords)) return false;
        modelFileState.modelFileVersion = (int16_t)header[1];
        if (header[1] != modelFileState.modelFileVersion)
            modelFileState.modelFileVersion = -2; // outside every known range
        modelFileState.nodeRecordVersion = (int16_t)header[6];
        modelFileState.elementRecordVersion = (int16_t)header[7];
        modelFileState.curveRecordVersion = (int16_t)header[8];
        modelFileState.surfaceMeshRecordVersion = (int16_t)header[9];
        modelFileState.volumeMeshRecordVersion = (int16_t)header[10];
        // The directory has room for 100 entries: a larger size is a damaged header.
        if (header[11] < 0 || header[11] > sectionDirectoryCapacity) return false;
        modelFileState.modelDirectorySize = (int16_t)(header[11] == 0 ? sectionDirectoryCapacity : header[11]);
        modelFileState.modelReleaseStamp = header[12];
        modelFileState.preservedHeaderFlag = header[13] != 0;
        modelFileState.sectionEndSlot = (int16_t)(modelFileState.modelDirectorySize - 1);
    }
    std::memset(modelFileState.modelSectionDirectory, 0, sizeof modelFileState.modelSectionDirectory);
    if (modelFileState.modelFileVersion >= 214) {
        int64_t wide[sectionDirectoryCapacity];
        if (readFileBytes(modelFileHandle, wide, 8 * modelFileState.modelDirectorySize) != 0) return false;
        if (modelFileState.modelFileByteSwap) reverseValueBytes(wide, modelFileState.modelDirectorySize, 8);
        for (int32_t i = 0; i < modelFileState.modelDirectorySize; i++) {
            if (wide[i] < 0) return false;
            modelFileState.modelSectionDirectory[i] = wide[i];
        }
    } else {
        // Directories of earlier files hold 4-byte offsets.
        int32_t narrow[sectionDirectoryCapacity];
        if (!readFileWords(narrow, modelFileState.modelDirectorySize)) return false;
        for (int32_t i = 0; i < modelFileState.modelDirectorySize; i++) modelFileState.modelSectionDirectory[i] = narrow[i];
    }
    if (modelFileState.modelSectionDirectory[modelFileState.sectionEndSlot] == 0)
        modelFileState.modelSectionDirectory[modelFileState.sectionEndSlot] = modelFileSize;
    return true;
}

// 0: not a model file; 1: header read; -1: a model file whose header is damaged.
// The file begins with the header of the bodies without a section directory.
static bool preMagicHeader = false;

static int32_t detectAndReadHeader() {
    uint32_t word;
    preMagicHeader = false;
    modelFileState.modelFileByteSwap = false;
    seekFileFromStart(modelFileHandle, 0);
    if (readFileBytes(modelFileHandle, &word, 4) != 0) return 0;
    modelFileState.adaptiveCycleIndex = 0;
    if (word != modelFileMagic) {
        reverseValueBytes(&word, 1, 4);
        if (word != modelFileMagic) {
            // Files of the oldest layout: a byte-order mark, then the version.
            uint8_t bytes[5];
            seekFileFromStart(modelFileHandle, 0);
            if (readFileBytes(modelFileHandle, bytes, 5) != 0) return 0;
            modelFileState.modelFileByteSwap = bytes[0] != 1;
            int32_t version;
            std::memcpy(&version, bytes + 1, 4);
            if (modelFileState.modelFileByteSwap) reverseValueBytes(&version, 1, 4);
            if (version > 24 || version < -1) return 0;
            modelFileState.modelFileVersion = (int16_t)version;
            preMagicHeader = true;
            return 1;
        }
        modelFileState.modelFileByteSwap = true;
    }
    seekFileFromStart(modelFileHandle, 0);
    return readHeaderAndDirectory() ? 1 : -1;
}

bool readModelFileHeader() {
    return detectAndReadHeader() == 1;
}

int64_t getModelFileSize() { return modelFileSize; }
void setModelFileSize(int64_t size) { modelFileSize = size; }

bool readDirectoryOfRewrittenFile(FILE* file, bool seepageOfSameMesh, int32_t* summaryOut, bool anyMesh) {
    FILE* keptHandle = modelFileHandle;
    ModelFileState kept = modelFileState;
    int64_t keptSize = modelFileSize;
    modelFileHandle = file;
    bool sound = !getFileSize(file, &modelFileSize) && detectAndReadHeader() == 1 &&
                 modelFileState.modelFileVersion == currentModelFileVersion && isDirectorySound();
    int32_t summary[modelSummaryWords] = {};
    if (sound) {
        seekFileFromStart(file, modelFileState.modelSectionDirectory[slotModelHeader]);
        sound = readFileWords(summary, modelSummaryWords);
    }
    const AnalysisSettings& a = analysisSettings;
    bool structuralFirst = a.analysisFamily == analysisStructural || a.analysisFamily == analysisFluid;
    // A coupled model's file names first the kind of the session it was saved in.
    bool kinds = seepageOfSameMesh
                     ? isSeepageContinuumType((ElementTypeCode)summary[0]) || isSeepageContinuumType((ElementTypeCode)summary[1])
                     : (summary[0] == (structuralFirst ? a.structuralKind : a.fieldKind) &&
                        summary[1] == (structuralFirst ? a.fieldKind : a.structuralKind)) ||
                           (a.coupled && summary[0] == (structuralFirst ? a.fieldKind : a.structuralKind) &&
                            summary[1] == (structuralFirst ? a.structuralKind : a.fieldKind));
    sound = sound && kinds && (anyMesh || summary[2] == modelTables.nodeCount);
    modelFileHandle = keptHandle;
    if (!sound) {
        modelFileState = kept;
        modelFileSize = keptSize;
        return false;
    }
    resultArea.resultAreaStart = modelFileState.modelSectionDirectory[modelFileState.sectionEndSlot];
    if (summaryOut) std::memcpy(summaryOut, summary, sizeof summary);
    return true;
}

bool readOneSectionOfFile(const char* path, int16_t slot, bool (*read)()) {
    FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) return false;
    FILE* keptHandle = modelFileHandle;
    ModelFileState kept = modelFileState;
    int64_t keptSize = modelFileSize;
    modelFileHandle = file;
    bool sound = !getFileSize(file, &modelFileSize) && detectAndReadHeader() == 1 && !preMagicHeader &&
                 modelFileState.modelFileVersion >= oldestCurrentLayoutVersion &&
                 modelFileState.modelFileVersion <= currentModelFileVersion && isDirectorySound() &&
                 slot >= 0 && slot < modelFileState.sectionEndSlot && modelFileState.modelSectionDirectory[slot] > 0;
    if (sound) {
        const int64_t end = modelFileState.modelSectionDirectory[modelFileState.sectionEndSlot];
        sound = beginBufferedRead(file, 0, end) && position(slot) && read();
        sound = endBufferedTransfer() && sound;
    }
    modelFileHandle = keptHandle;
    modelFileState = kept;
    modelFileSize = keptSize;
    std::fclose(file);
    return sound;
}

// ---- Model header and settings -----------------------------------------------------

static const char* editionRefusal(int32_t fileEdition) {
    switch (productVariant) {
    case variantStandard:
    case variantFlow:
        return fileEdition != productVariant ? "Not a Quadrivel data file!" : nullptr;
    case variantDistributor:
        return fileEdition != 2 ? "Not a Corvanta data file!" : nullptr;
    case variantGeotechnical:
        return fileEdition != 3 ? "Not a Talmuro data file!" : nullptr;
    case variantPreAndPostProcessing:
        return fileEdition != 6 ? "Not a Kormat data file!" : nullptr;
    default:
        return nullptr;
    }
}

// What the model holds that this reader has no records for; null when nothing.
static const char* unreadableData(const int32_t* w) {
    if (w[21] != 0) return "embedded bars";
    return nullptr;
}

// The header of the files before version 44: the same counts in other places, one
// analysis kind, and two analysis option words that the options block, when the file
// has one, reads again.
bool readOldModelHeader() {
    int32_t old[30];
    if (!readLongs(old, 30)) return false;
    int32_t* w = headerWords;
    std::memset(w, 0, sizeof headerWords);
    // Old word k goes to current word placeOfOldWord[k]; -1: not kept.
    static const int8_t placeOfOldWord[30] = {0,  -1, -1, 2,  3,  4,  -1, 5,  6,  7,  8,  9,  10, -1, -1,
                                              12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, -1, 24, 27, -1};
    for (int k = 0; k < 30; k++)
        if (placeOfOldWord[k] >= 0) w[placeOfOldWord[k]] = old[k];
    int16_t* options = modelFileState.storedAnalysisSettings.optionWords;
    options[10] = (int16_t)(old[26] & 0xFF);
    options[8] = (int16_t)old[29];
    return true;
}

bool readModelHeader() {
    int32_t* w = headerWords;
    const int16_t version = modelFileState.modelFileVersion;
    // Up to version 50 the header held 30 words: the later ones keep the reset model's
    // settings, and words 30 and 31 their defaults of then.
    const bool shortHeader = version < 51;
    if (version < firstModelHeaderVersion) {
        if (!readOldModelHeader()) return false;
    } else {
        std::memset(w, 0, sizeof headerWords);
        if (!readLongs(w, shortHeader ? 30 : modelSummaryWords)) return false;
    }
    // Files before 31 kept no dynamic motion sets or load combinations: a count of them
    // names records that are not there.
    if (version < firstAnalysisOptionsVersion && (w[12] != 0 || w[13] != 0)) return false;
    if (version < 49) w[29] = 0;
    if (version < 57) w[30] = 0;
    if (version < 60) w[31] = 4;
    // Before version 103 the extra-real count held other values that name no reals.
    if (modelFileState.modelFileVersion < 103 && w[50] != 0 && w[50] != 1) w[50] = 0;
    for (int k : {2, 3, 4, 5, 6, 14, 15, 16, 17, 18, 28, 50})
        if (w[k] < 0) return false;
    if (w[5] > INT16_MAX || w[6] > INT16_MAX || w[28] > INT16_MAX || w[31] < 0 || w[31] > resultBlockHeaderWords)
        return false;
    // The edition word came with version 123.
    const char* refusal = version >= 123 ? editionRefusal(w[99]) : nullptr;
    if (refusal) {
        notice(refusal);
        return false;
    }
    if (const char* unread = unreadableData(w)) {
        char text[300];
        snprintf(text, sizeof text, "The model holds %s, which this version of the program cannot read yet.", unread);
        notice(text);
        return false;
    }
    AnalysisSettings& a = analysisSettings;
    a.activeAnalysisKind = (int16_t)w[0];
    a.analysisFamily = getAnalysisFamilyOfKind(a.activeAnalysisKind);
    a.materialNonlinear = w[22] != 0;
    a.geometricNonlinear = w[23] != 0;
    a.dynamic = w[24] != 0;
    a.transient = w[25] != 0;
    a.geotechnical = w[26] != 0;
    a.staged = isDistributorVariant() ? 0 : w[27] != 0;
    ModelSummarySettings& m = modelFileState.modelSummarySettings;
    if (w[30] < 0 || w[30] > largestElementOrder) return false;
    m.elementOrder = (int16_t)w[30];
    resultArea.resultBlockHeaderWordCount = (int16_t)w[31];
    if (shortHeader) return true;
    switch (productVariant) {
    case variantStandard:
    case variantFlow:
        a.viscoPlastic = (uint8_t)w[33];
        break;
    case variantDistributor:
        m.editionWords[0] = (int16_t)w[32];
        break;
    case variantGeotechnical:
        m.editionWords[0] = (int16_t)(w[32] == 1 ? 2 : w[32]);
        break;
    case variantPreAndPostProcessing:
        for (int i = 0; i < 8; i++) m.editionWords[i] = (int16_t)w[32 + i];
        break;
    default:
        break;
    }
    attributeSetTables.loadCombinationsOn = (uint8_t)w[53];
    a.geotechnicalMode = (int16_t)w[54];
    // Up to version 203 the mode word alone made a model geotechnical.
    if (modelFileState.modelFileVersion <= 203) {
        if (a.geotechnicalMode != 0) a.geotechnical = 1, a.geotechnicalMode = 1;
        else if (a.geotechnical) a.geotechnicalMode = 3;
    }
    a.consolidationSettlement = (int16_t)w[55];
    inSituStress.inSituStressDefined = w[56] != 0;
    // The step section refuses a method out of range: taken here, a save would write it there.
    if (w[57] < gravityLoad || w[57] > depthTable) return false;
    inSituStress.inSituStressField.method = (int16_t)w[57];
    analysisSetup.maxNodeDofCount = (int16_t)w[58];
    a.heatNonlinear = (int16_t)w[60];
    // Model reals of this layout are doubles; the word tells how result values are stored.
    modelFileState.realsStoredAsDoubles = true;
    m.resultsAsDoubles = w[61] != 0;
    a.destructive = (int16_t)w[63];
    m.coupledStructuralOption = w[64] != 0;
    // Taken to their stored width before the defaults, so that a save writes back what
    // a read of it gives.
    m.destructiveCriterion = (int16_t)w[65];
    if (m.destructiveCriterion == 0) m.destructiveCriterion = 1;
    int32_t mode = w[66] % 10;
    m.destructiveMode = (int16_t)(mode == 0 ? 2 : mode);
    m.destructiveChoice = (int16_t)(w[66] / 10 % 10);
    m.destructiveThirdOption = w[66] / 100 % 10 != 0;
    m.destructiveStepOption = (int16_t)w[67];
    if (m.destructiveStepOption == 0) m.destructiveStepOption = 1;
    return true;
}

bool settleAnalysisPasses() {
    AnalysisSettings& a = analysisSettings;
    int16_t family = a.analysisFamily;
    int16_t first = (int16_t)headerWords[0], second = (int16_t)headerWords[1];
    // Coupled models came with version 45.
    int16_t secondFamily = modelFileState.modelFileVersion >= 45 ? getAnalysisFamilyOfKind(second)
                                                                  : (int16_t)analysisFamilyNone;
    // Files before version 55 lay their result area out otherwise: the header reader
    // takes each layout by the file's version.
    const int64_t areaStart = modelFileState.modelSectionDirectory[modelFileState.sectionEndSlot];
    readStepResultHeader(modelFileHandle, areaStart, resultArea.stepResultHeader);
    int16_t state = checkStoredResults(family);
    bool fieldFamily = family != analysisStructural && family != analysisFluid;
    resultArea.fieldStepStructuralOffset = 0;
    // A steady joint run keeps the field part's results here and the structural part's
    // where word 28 of this header says (a word of the project settings in the
    // geotechnical edition). A pointer outside the file is refused, never followed.
    if (secondFamily != analysisFamilyNone && productVariant != variantGeotechnical) {
        int16_t fieldState = state, structuralState = 1;
        int64_t structuralArea = readCoupledResultAreas(modelFileHandle, areaStart, fieldFamily, &structuralState);
        if (structuralArea < 0) return false;
        if (structuralArea > 0) {
            a.coupled = 1;
            a.coupledPass = fieldFamily ? 1 : 0;
            analysisSetup.solutionState = fieldFamily ? fieldState : structuralState;
            analysisSetup.coupledSolutionState = fieldFamily ? structuralState : fieldState;
            a.structuralKind = fieldFamily ? second : first;
            a.fieldKind = fieldFamily ? first : second;
            return true;
        }
    }
    if (secondFamily != analysisFamilyNone) {
        a.coupled = 1;
        if (modelFileState.modelSummarySettings.coupledStructuralOption) {
            analysisSetup.solutionState = analysisSetup.coupledSolutionState = state;
            a.coupledPass = fieldFamily ? 1 : 0;
        } else {
            analysisSetup.solutionState = state;
            analysisSetup.coupledSolutionState = 1;
            a.coupledPass = fieldFamily ? 1 : 0;
            // The stored results are the other part's when a joint run stored its
            // structural pass and the file was saved in the field session: they belong
            // to that session, not to the one the file opens in.
            int16_t side = state == 2 ? storedResultsSide() : -1;
            if (side >= 0 && (side == 1) != fieldFamily) {
                analysisSetup.solutionState = 1;
                analysisSetup.coupledSolutionState = state;
            }
        }
        a.structuralKind = fieldFamily ? second : first;
        a.fieldKind = fieldFamily ? first : second;
    } else {
        a.coupled = 0;
        a.structuralKind = fieldFamily ? -1 : first;
        a.fieldKind = fieldFamily ? first : -1;
        a.coupledPass = fieldFamily ? 1 : 0;
        analysisSetup.solutionState = state;
    }
    return true;
}

// The units the model is in now, as Project Setup or the Units dialog left them, with
// the record's spare word.
void composeUnitCodes(int16_t codes[6]) {
    const UnitSystem& u = currentUnitSystem;
    const int16_t words[6] = {u.unitsOn, u.forceUnit, u.lengthUnit, u.timeUnit, u.temperatureUnit, 0};
    std::memcpy(codes, words, sizeof words);
}

void applyUnitCodes(const int16_t codes[5]) {
    currentUnitSystem = {codes[0], codes[1], codes[2], codes[3], codes[4]};
}

bool readUnitsRecord() {
    int16_t codes[6];
    if (modelFileState.modelFileVersion < 121) {
        // The units record came with version 121: older models take the preferred units.
        const UnitSystem& p = preferredUnitSystem;
        codes[0] = p.unitsOn, codes[1] = p.forceUnit, codes[2] = p.lengthUnit, codes[3] = p.timeUnit,
        codes[4] = p.temperatureUnit;
    } else if (!readShorts(codes, 6)) {
        return false;
    }
    applyUnitCodes(codes);
    initResultUnits(false);
    return true;
}

// File word k holds entry integrationSchemeOrder[k] of the scheme table.
static const int16_t integrationSchemeOrder[15] = {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 4, 5, 6, 7, 14};

bool readIntegrationScheme() {
    int16_t words[30];
    if (!readShorts(words, 30)) return false;
    for (int k = 0; k < 15; k++)
        modelFileState.storedAnalysisSettings.integrationScheme[integrationSchemeOrder[k]] = words[k];
    return true;
}

// The run options a save stored beside the analysis options; a value out of its range
// keeps the default of the new model.
static void readRunOptions(const int16_t* w, const double* r) {
    if (w[29] < runOptionsStoredMark) return;
    AnalysisSettings& a = analysisSettings;
    if (w[0] >= solverSkyline && w[0] <= solverSparse) analysisSetup.solverKind = w[0];
    // The stages a sequential run processes and where it saves them; the options dialog
    // holds the range within the model's stages as it opens.
    SequentialProcessing& q = analysisSetup.sequentialProcessing;
    if (w[3] >= 0 && w[4] >= w[3]) q.continuation = w[2] != 0, q.startStage = w[3], q.endStage = w[4];
    if (w[5] >= outputAppend && w[5] <= outputMultipleFiles) q.outputMode = w[5];
    if (w[8] >= 1) q.stagesPerFile = w[8];
    if (w[6] >= 1) analysisSetup.bucklingTrialModes = w[6];
    a.adaptiveAnalysis = w[10] != 0;
    if (w[12] == 1 || w[12] == 2) a.intermediateModels = (uint8_t)w[12];
    if (w[13] >= 1 && w[13] <= 10) a.adaptiveCycles = w[13];
    a.adaptiveByCycles = w[14] != 0;
    a.adaptiveByError = w[15] != 0;
    a.safetyFactorAnalysis = w[16] != 0;
    a.failureFactorAnalysis = w[17] != 0;
    a.keepIntermediateResults = w[18] != 0;
    a.keepIntegrationPointStresses = w[19] != 0;
    if (w[20] >= 1 && w[20] <= 500) a.loadIncrementCount = w[20];
    if (w[21] >= 0 && w[21] <= 10000) a.iterationsPerStep = w[21];
    a.displayUpdatedMesh = w[23] != 0;
    a.visualizeProcess = w[24] != 0;
    a.factorMethod = w[25] != 0 ? 0 : 1;
    if (w[26] >= 1) a.factorIterationLimit = w[26];
    if (w[27] >= 1 && w[27] <= 3) a.stiffnessUpdate = w[27];
    a.displayEnergyNormError = w[28] != 0;
    a.effectiveStressAnalysis = w[30] != 0;
    if (w[45] >= 0 && w[45] <= maxErrorReductionCycles) a.errorReductionCycleCount = w[45];
    if (isFiniteWithin(r[0], 1e-12, 100)) a.adaptiveErrorPercent = r[0];
    if (isFiniteWithin(r[1], 1e-12, 100)) a.convergenceTolerance = r[1];
    if (r[4] == -1.0 || isFiniteWithin(r[4], 1e-6, 1e6)) a.maximumFactor = r[4];
    if (isFiniteWithin(r[5], 0.000001, 1)) a.factorPrecision = r[5];
}

bool readAnalysisOptions() {
    StoredAnalysisSettings& s = modelFileState.storedAnalysisSettings;
    int16_t* w = s.optionWords;
    double* r = s.optionReals;
    std::memset(w, 0, sizeof s.optionWords);
    const int16_t version = modelFileState.modelFileVersion;
    std::memset(r, 0, sizeof s.optionReals);
    // The block had 30 words before version 215: words 30 to 33 are then 0. Before 104
    // only words 0 to 11 were in use and no reals followed; word 6 came with 101, reals
    // 2 and 3 with 113.
    if (!readShorts(w, version >= 215 ? 50 : 30)) return false;
    if (version < 104) {
        std::memset(w + 12, 0, sizeof(int16_t) * 18);
    } else if (!readReals(r, 30)) {
        return false;
    }
    if (version < 101) w[6] = 0;
    if (version < 113) r[2] = r[3] = 0;
    // Word 1: the gravity direction + 1, 0 in files that do not keep it (they open along
    // Y). The stage section and the in-situ words, read later, win where they are.
    if (w[1] >= 1 && w[1] <= 3)
        analysisSettings.gravityDirection = inSituStress.inSituStressField.verticalDirection = (int16_t)(w[1] - 1);
    w[1] = 0;
    // As written: the defaults below stand in for words a file left empty.
    readRunOptions(w, r);
    if (w[29] >= fieldSettingsStoredMark) takeStoredFieldOptionWords(w, r);
    if (w[8] < 1) w[8] = 1;
    if (w[26] < 1) w[26] = 5;
    if (w[27] < 1) w[27] = 3;
    if (r[4] < 0) r[4] = -1.0;
    else if (r[4] < 0.000001) r[4] = 1.2;
    if (r[5] < 0.000001) r[5] = 0.0001;
    if (r[6] < 0.000001) r[6] = 0.85;
    if (r[7] < 0.000001) r[7] = 0.1;
    if (r[8] < 0.000001) r[8] = 1.5;
    if (r[9] < 0.000001) r[9] = 0.05;
    AnalysisSettings& a = analysisSettings;
    a.useInteractionEquation = w[34] == 1 ? 1 : 0;
    a.interactionFactor = r[6];
    // The word came with version 223; earlier files step implicitly.
    if (modelFileState.modelFileVersion < 223) w[32] = 2;
    a.timeSteppingAlgorithm = w[32];
    a.initialTimeStepLength = r[7], a.timeStepIncrementFactor = r[8], a.timeStepStabilityFactor = r[9];
    setFluidFormulation(w[33]);
    if (isDynamicStructural()) w[31] = 0;
    return true;
}

// The flags that depend on the analysis: cleared where the analysis does not use them.
static void settleOptionFlags() {
    if (!isDynamicSelected()) modelFileState.analysisOptionFlags[12] = modelFileState.analysisOptionFlags[13] = 0;
    if (!analysisSettings.materialNonlinear)
        modelFileState.analysisOptionFlags[9] = modelFileState.analysisOptionFlags[10] = 0;
    if (!analysisSettings.materialNonlinear || !analysisSettings.viscoPlastic)
        modelFileState.analysisOptionFlags[14] = 0;
}

bool readOptionWords() {
    int16_t words[30];
    if (!readShorts(words, 30)) return false;
    for (int k = 0; k < 30; k++) modelFileState.analysisOptionFlags[k] = k == 15 || k > 22 ? 0 : words[k] != 0;
    settleOptionFlags();
    return true;
}

// The 30 option switches of the files before version 31: the solver setting as a value,
// the others as switches into the analysis options and option words; what the block does
// not name keeps its value. Version 25 kept them in other words than 26 to 30.
bool readOptionSwitches() {
    int16_t words[30];
    if (!readShorts(words, 30)) return false;
    int16_t* options = modelFileState.storedAnalysisSettings.optionWords;
    int16_t* optionFlags = modelFileState.analysisOptionFlags;
    // Versions up to 25 kept them in other words than 26 to 30.
    const bool first = modelFileState.modelFileVersion <= oldestFirstSeriesVersion;
    const int outputFlags = first ? 21 : 2, firstFlags = first ? 8 : 10, flagCount = first ? 8 : 12;
    // Pairs of (switch word, option word) behind the run of flags.
    static const int8_t laterFlags25[][2] = {{16, 15}, {17, 16}, {18, 19}, {19, 18}, {20, 21}};
    static const int8_t laterFlags26[][2] = {{23, 15}, {24, 16}, {25, 19}, {26, 18}};
    options[0] = words[0];
    for (int k = 0; k < 4; k++) options[2 + k] = words[outputFlags + k] != 0;
    options[6] = 0;
    for (int k = 0; k < flagCount; k++) optionFlags[k] = words[firstFlags + k] != 0;
    if (first)
        for (const auto& pair : laterFlags25) optionFlags[pair[1]] = words[pair[0]] != 0;
    else
        for (const auto& pair : laterFlags26) optionFlags[pair[1]] = words[pair[0]] != 0;
    if (options[8] < 1) options[8] = 1;
    settleOptionFlags();
    return true;
}

bool readDynamicSettings() {
    StoredAnalysisSettings& s = modelFileState.storedAnalysisSettings;
    // Converted from the file's byte order like every other block.
    if (!readShorts(s.dynamicWords, 30) || !readReals(s.dynamicReals, 30)) return false;
    if (s.dynamicWords[8] < 1) s.dynamicWords[8] = 1;
    if (s.dynamicWords[3] == 3) {
        int32_t n = s.dynamicWords[6];
        if (n < 0 || !fitsInModelData(n, 16)) return false;
        s.dynamicTable = static_cast<double*>(releaseBlock(s.dynamicTable));
        s.dynamicTableCount = 0;
        if (!allocateReadArray(&s.dynamicTable, 2 * n)) return false;
        s.dynamicTableCount = n;
        if (!readReals(s.dynamicTable, 2 * n)) return false;
    }
    return true;
}

bool readLoadSymbolScales() {
    double* v = modelFileState.storedAnalysisSettings.loadSymbolSettings;
    if (modelFileState.modelFileVersion <= lastShortLoadSymbolVersion) {
        // The seventh and eighth scales came later: 1 until then, the values behind them
        // lay two places earlier.
        if (!readReals(v, 6) || !readReals(v + 8, 22)) return false;
        v[6] = v[7] = 1.0;
    } else if (!readReals(v, 30)) {
        return false;
    }
    if (v[9] > 1e+50) v[9] = 0;
    return true;
}

// The field blocks of a file that keeps the field settings in them.
static bool holdsFieldSettings() {
    return modelFileState.storedAnalysisSettings.optionWords[29] >= fieldSettingsStoredMark;
}

// Before version 47 the seepage block held three options, the four settings and a
// fourth option, the heat block one option and one setting.
static bool readShortFieldBlock(int16_t* words, double* reals, bool seepage) {
    std::memset(words, 0, 30 * sizeof(int16_t));
    std::memset(reals, 0, 30 * sizeof(double));
    if (!seepage) return readShorts(words, 1) && readReals(reals, 1);
    return readShorts(words, 3) && readReals(reals, 4) && readShorts(words + 3, 1);
}

bool readSeepageOptions() {
    StoredAnalysisSettings& s = modelFileState.storedAnalysisSettings;
    if (modelFileState.modelFileVersion < 47) {
        if (!readShortFieldBlock(s.seepageWords, s.seepageReals, true)) return false;
    } else if (!readShorts(s.seepageWords, 30) || !readReals(s.seepageReals, 30)) {
        return false;
    }
    if (holdsFieldSettings()) takeStoredSeepageBlock(s.seepageWords, s.seepageReals);
    if (s.seepageReals[4] < 0.000001) s.seepageReals[4] = 1.0;
    // The table switch counts from version 105.
    s.seepageWords[6] = modelFileState.modelFileVersion >= 105 && s.seepageWords[6] != 0;
    if (s.seepageWords[6]) {
        int32_t n;
        if (!readLongs(&n, 1) || n < 0 || !fitsInModelData(n, 8)) return false;
        s.seepageTable = static_cast<double*>(releaseBlock(s.seepageTable));
        s.seepageTableCount = 0;
        if (!allocateReadArray(&s.seepageTable, n)) return false;
        s.seepageTableCount = n;
        if (!readReals(s.seepageTable, n)) return false;
        takeStoredSeepageTable(s.seepageTable, n);
    }
    return true;
}

bool readHeatOptions() {
    StoredAnalysisSettings& s = modelFileState.storedAnalysisSettings;
    if (modelFileState.modelFileVersion < 47) {
        if (!readShortFieldBlock(s.heatWords, s.heatReals, false)) return false;
    } else if (!readShorts(s.heatWords, 30) || !readReals(s.heatReals, 30)) {
        return false;
    }
    if (holdsFieldSettings()) takeStoredHeatBlock(s.heatWords, s.heatReals);
    // Before version 112 the factor was always 1.
    if (s.heatReals[1] < 0.000001 || modelFileState.modelFileVersion < 112) s.heatReals[1] = 1.0;
    return true;
}

bool readTransientOptions() {
    int16_t* w = modelFileState.storedAnalysisSettings.transientWords;
    // Converted from the file's byte order like every other block.
    if (!readShorts(w, 30)) return false;
    if (holdsFieldSettings()) takeStoredTransientBlock(w);
    if (w[1] < 1) w[1] = 1;
    return true;
}

int32_t countFlaggedNodes() {
    int32_t n = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; i++)
        if (modelTables.nodeTable[i]->queryFlag) n++;
    return n;
}

// ---- Attribute sets ----------------------------------------------------------------

static bool readBoundarySetSection(int32_t count) {
    // Sets held six directions before version 52; the seventh stays free.
    const int32_t directions = modelFileState.modelFileVersion >= 52 ? 7 : 6;
    if (!fitsInModelData(count, leastSetNameBytes() + 9 * directions + (modelFileState.modelFileVersion >= 36 ? 20 : 2))) return false;
    for (int32_t i = 0; i < count; i++) {
        BoundarySet* set = attributeSetTables.boundarySetTable[i];
        // Version 35 kept only the setting of word 0: no direction curve or surface.
        int32_t words[10] = {0, 0, 0, 0, 0, 0, -1, -1, 0, 0};
        if (!readAttributeSetName(set->name, sizeof set->name) || !readRawBytes(set->dofFree, directions) ||
            !readReals(set->dofValue, directions) || !readIndexWords(words, modelFileState.modelFileVersion >= 36 ? 10 : 1))
            return false;
        if (directions < 7) set->dofFree[6] = 1, set->dofValue[6] = 0.0;
        set->localDirections = (uint8_t)words[0];
        set->inputMode = (int16_t)words[1];
        set->directionalSpring = (uint8_t)words[2];
        // Words once reserved: 0, no pore condition, in older files.
        set->porePressureCondition = words[3] != 0;
        set->porePressureKind = words[4] != 0;
        set->springPerUnitArea = (uint8_t)words[8];
        set->storedFlag = (uint8_t)words[9];
        set->tangentCurve =
            words[6] >= 0 && words[6] < modelTables.curveCount ? modelTables.curveTable[words[6]] : nullptr;
        set->tangentSurface =
            words[7] >= 0 && words[7] < modelTables.surfaceMeshCount ? modelTables.surfaceMeshTable[words[7]] : nullptr;
    }
    return true;
}

static bool skipReals(int32_t n) {
    double value;
    if (n < 0 || !fitsInModelData(n, 8)) return false;
    for (int32_t i = 0; i < n; i++)
        if (!readReals(&value, 1)) return false;
    return true;
}

static bool readPropertySetSection(bool report = true) {
    const AnalysisSettings& a = analysisSettings;
    bool sound;
    if (!a.coupled) {
        sound = readPropertySetTable(attributeSetTables.propertySetTable, attributeSetTables.propertySetCount,
                                     a.analysisFamily, a.activeAnalysisKind, report);
    } else {
        const bool fieldFirst = a.coupledPass == fieldPass;
        int16_t fieldFamily = getAnalysisFamilyOfKind(a.fieldKind);
        int16_t first = fieldFirst ? fieldFamily : analysisStructural;
        int16_t second = fieldFirst ? analysisStructural : fieldFamily;
        int16_t firstKind = fieldFirst ? a.fieldKind : a.structuralKind;
        int16_t secondKind = fieldFirst ? a.structuralKind : a.fieldKind;
        sound = readPropertySetTable(attributeSetTables.propertySetTable, attributeSetTables.propertySetCount, first,
                                     firstKind, report) &&
                readPropertySetTable(attributeSetTables.secondFieldPropertySetTable,
                                     attributeSetTables.secondFieldPropertySetCount, second, secondKind, report);
    }
    return sound;
}

// Reads the property sets of another model file into the units of a model being read, and
// its nodes and analysis elements into mesh as plain data when one is given, lets take look
// at them and drops them: the open model comes back whole, whatever the file holds.
template <typename Take> static bool skimForeignModel(FILE* file, ForeignMesh* mesh, Take&& take) {
    if (!file) return false;
    FILE* keptHandle = modelFileHandle;
    const int64_t keptSize = modelFileSize;
    int32_t keptWords[modelSummaryWords];
    std::memcpy(keptWords, headerWords, sizeof keptWords);
    const bool keptPreMagic = preMagicHeader;
    setAsideOpenModel();
    modelFileHandle = file;
    bool sound = !getFileSize(file, &modelFileSize) && detectAndReadHeader() == 1 && !preMagicHeader &&
                 modelFileState.modelFileVersion >= oldestCurrentLayoutVersion &&
                 modelFileState.modelFileVersion <= currentModelFileVersion && isDirectorySound();
    if (sound) {
        const int64_t end = modelFileState.modelSectionDirectory[modelFileState.sectionEndSlot];
        sound = beginBufferedRead(file, 0, end) && position(slotModelHeader) && readModelHeader();
        const int32_t* w = headerWords;
        if (sound) {
            setAnalysisKindParameters(analysisSettings.activeAnalysisKind, &analysisSettings.analysisFamily,
                                      &analysisSettings.modelClass);
            sound = settleAnalysisPasses();
            const int32_t secondFieldSets = analysisSettings.coupled ? w[28] : 0;
            sound = fitsInModelData((int64_t)w[6] + secondFieldSets, leastSetNameBytes() + 2);
            for (int32_t i = 0; sound && i < w[6]; i++) createPropertySet(0, 0);
            for (int32_t i = 0; sound && i < secondFieldSets; i++) createSecondFieldPropertySet(0, 0);
        }
        if (sound && w[6] + (analysisSettings.coupled ? w[28] : 0) > 0)
            sound = position(slotPropertySets) && readPropertySetSection(false);
        analysisSetup.CoordinateCount = 3;
        if (sound && mesh) sound = readSection(slotNodes, [&] { return readNodeSection(w[2], mesh); });
        if (sound && mesh && w[3] + w[4] > 0)
            sound = readSection(slotElements, [&] { return readElementSection(w[3] + w[4], w[3], mesh); });
        sound = endBufferedTransfer() && sound;
        if (sound) take(w[3]);
    }
    restoreSetAsideModel();
    modelFileHandle = keptHandle;
    modelFileSize = keptSize;
    std::memcpy(headerWords, keptWords, sizeof keptWords);
    preMagicHeader = keptPreMagic;
    return sound;
}

bool skimForeignPropertySets(FILE* file, std::vector<int16_t>* elementTypes) {
    elementTypes->clear();
    bool sound = skimForeignModel(file, nullptr, [&](int32_t) {
        for (int32_t i = 0; i < attributeSetTables.propertySetCount; i++)
            elementTypes->push_back(attributeSetTables.propertySetTable[i]->elementType);
        for (int32_t i = 0; i < attributeSetTables.secondFieldPropertySetCount; i++)
            elementTypes->push_back(attributeSetTables.secondFieldPropertySetTable[i]->elementType);
    });
    if (!sound) elementTypes->clear();
    return sound;
}

bool skimForeignMesh(FILE* file, ForeignMesh* mesh) {
    *mesh = ForeignMesh{};
    mesh->elementStart.push_back(0);
    bool sound = skimForeignModel(file, mesh, [&](int32_t) { mesh->staged = analysisSettings.staged; });
    if (!sound) *mesh = ForeignMesh{};
    return sound;
}

// ---- Section driver ----------------------------------------------------------------

static bool readFieldSettings() {
    if (isGeotechnicalConsolidation()) return readSeepageOptions() && readTransientOptions();
    bool sound = isSeepageFieldKind() ? readSeepageOptions() : readHeatOptions();
    if (sound && isTransientFieldAnalysis()) sound = readTransientOptions();
    return sound;
}

// True when bytes lie between the read position and the first of the sections the
// writer puts after the water-table records: a record without a slot of its own lies
// there. (Empty sections before it are recorded at the same position.)
static bool endsBeforeNextSection() {
    int64_t here = 0;
    getBufferedPosition(&here);
    const int64_t* d = modelFileState.modelSectionDirectory;
    int64_t next = modelFileSize;
    for (int16_t slot : {slotViewState, slotLightSources, slotWorkingPlanes, slotLoadSymbols, slotResultArea})
        if (slot < modelFileState.modelDirectorySize && d[slot] >= here && d[slot] < next) next = d[slot];
    return here < next;
}

// The stage section (staged models) or the step data, then the water-table and rainfall
// records that follow them without a slot of their own, and the initial seepage condition
// of the distributor edition.
static bool readStagesStepsAndWaterTables() {
    const int32_t* w = headerWords;
    if (analysisSettings.staged) {
        if (!position(slotStages)) return false;
        // Files of earlier saves left the section of a model without stages empty.
        if (holdsData(slotStages) && !readStageSection()) return false;
    } else if (modelFileState.modelSectionDirectory[slotStepData] != 0) {
        if (!position(slotStepData)) return false;
        if (w[69] != 0 && !readStepData()) return false;
    } else if (w[51] % 10 != 0 || w[52] % 10 != 0) {
        return false;
    }
    return readWaterTableSection(w[51]) && readRainfallSection(w[52]) &&
           readInitialSeepageSection(endsBeforeNextSection()) &&
           endsWhereTheDirectorySays(analysisSettings.staged ? slotStages : slotStepData);
}

bool readModelSections() {
    const int32_t* w = headerWords;
    bool base = modelFileState.adaptiveCycleIndex == 0 && !modelFileState.readingStoredCycle;
    const bool loads = base || modelFileState.readingStoredCycle;
    const bool oldSwitches = modelFileState.modelFileVersion < firstAnalysisOptionsVersion;
    if (!position(slotModelHeader) || !readModelHeader()) return false;
    int64_t times[2] = {modelFileState.modelCreationTime, modelFileState.modelSaveTime};
    // The dates and the title came with version 60.
    if (modelFileState.modelFileVersion < 60) {
    } else if (modelFileState.modelFileVersion <= 213) {
        // The two times were 32-bit words before 214.
        int32_t narrow[2];
        if (!readLongs(narrow, 2)) return false;
        times[0] = narrow[0], times[1] = narrow[1];
    } else if (!readWideLongs(times, 2)) {
        return false;
    }
    if (modelFileState.modelFileVersion >= 60 && !readRawBytes(modelFileState.modelTitle, modelTitleLength))
        return false;
    modelFileState.modelTitle[modelTitleLength] = 0;
    modelFileState.modelCreationTime = times[0];
    modelFileState.modelSaveTime = times[1];
    if (w[50] > 0) {
        if (!fitsInModelData(w[50], 8)) return false;
        if (!readReals(&modelFileState.gravityAcceleration, 1) || !skipReals(w[50] - 1)) return false;
    }
    if (!readUnitsRecord()) return false;
    setAnalysisKindParameters(analysisSettings.activeAnalysisKind, &analysisSettings.analysisFamily,
                              &analysisSettings.modelClass);
    if (base && !settleAnalysisPasses()) return false;
    // Second-field property sets belong to coupled models, whose property section alone
    // holds them; counted elsewhere they would be blank sets that the writer leaves out.
    const int32_t secondFieldSets = analysisSettings.coupled ? w[28] : 0;

    // Tables sized by the header: no count may promise more records than the data holds.
    if (!fitsInModelData(w[2], 2 * modelFileState.nodeRecordVersion + 32) ||
        !fitsInModelData((int64_t)w[3] + w[4], 38) || !fitsInModelData(w[15], 4 * curveRecordWords) ||
        !fitsInModelData(w[17], (modelFileState.modelFileVersion < firstWideSurfaceHeadVersion ? 2 : 4) *
                                           modelFileState.surfaceMeshRecordVersion) ||
        !fitsInModelData((int64_t)w[5] + w[6] + secondFieldSets, leastSetNameBytes() + 2))
        return false;
    if (base) {
        // Records first; their fields come from the sections below.
        for (int32_t i = 0; i < w[5]; i++) appendBoundarySet();
        for (int32_t i = 0; i < w[6]; i++) createPropertySet(0, 0);
        for (int32_t i = 0; i < secondFieldSets; i++) createSecondFieldPropertySet(0, 0);
        if (!createLocalAxisSetRecords(w[68]) || !createPropertyLayerRecords(w[59])) return false;
        const int32_t fieldCounts[3] = {w[10], w[29], w[70]};
        if (!createFieldConditionSetRecords(fieldCounts) || !createConnectivityAndMotionSetRecords(w[9], w[12]))
            return false;
    }
    createCurveAndSurfaceRecords(w[15], w[17]);

    if (!readSection(slotNodes, [&] { return readNodeSection(w[2]); })) return false;
    int32_t elementSlots = w[3] + w[4];
    if (elementSlots > 0 && !readSection(slotElements, [&] { return readElementSection(elementSlots, w[3]); }))
        return false;
    if (base) {
        if (w[5] > 0 && !readSection(slotBoundarySets, [&] { return readBoundarySetSection(w[5]); })) return false;
        if (w[6] + secondFieldSets + w[59] > 0 &&
            !readSection(slotPropertySets, [&] { return readPropertySetSection() && readPropertyLayerSection(); }))
            return false;
        if (w[9] > 0 && !readSection(slotConnectivitySets, [&] { return readConnectivitySetSection(); })) return false;
        if (w[12] > 0 && !readSection(slotDynamicMotionSets, [&] { return readDynamicMotionSetSection(); }))
            return false;
        dropConnectivityOfAnchors();
        // Stresses taken over from other results have their own section, saved only
        // while the model holds them.
        if (modelFileState.modelFileVersion < 115) {
            // Before version 115 the integration scheme had slot 9 and the analysis
            // options slot 10 of their own; there was no stress field section.
            if (modelFileState.modelSectionDirectory[slotInSituStress] != 0 &&
                (!position(slotInSituStress) || !readIntegrationScheme()))
                return false;
            if (modelFileState.modelSectionDirectory[slotAnalysisSettings] != 0 &&
                (!position(slotAnalysisSettings) ||
                 !(oldSwitches ? readOptionSwitches() : readAnalysisOptions())))
                return false;
        } else {
            if (modelFileState.modelSectionDirectory[slotInSituStress] != 0 &&
                !readSection(slotInSituStress, [&] { return readInSituSection(); }))
                return false;
            if (modelFileState.modelSectionDirectory[slotAnalysisSettings] != 0 &&
                !readSection(slotAnalysisSettings, [&] { return readIntegrationScheme() && readAnalysisOptions(); }))
                return false;
        }
        if (!oldSwitches && modelFileState.modelSectionDirectory[slotOutputSwitches] != 0 &&
            !readSection(slotOutputSwitches, [&] { return readOptionWords(); }))
            return false;
        if (!oldSwitches && isDynamicSelected() && modelFileState.modelSectionDirectory[slotDynamicSettings] != 0 &&
            !readSection(slotDynamicSettings, [&] { return readDynamicSettings(); }))
            return false;
    }
    if (w[14] > 0 && !readSection(slotPoints, [&] { return readPointSection(w[14]); })) return false;
    if (w[15] > 0 && !readSection(slotCurves, [&] { return readCurveSection(); })) return false;
    if (w[16] > 0 && !readSection(slotSurfacePrimitives, [&] { return readSurfacePrimitiveSection(w[16]); }))
        return false;
    if (w[17] > 0 && !readSection(slotSurfaceMeshes, [&] { return readSurfaceMeshSection(); })) return false;
    if (w[18] > 0 && !readSection(slotVolumeMeshes, [&] { return readVolumeMeshSection(w[18]); })) return false;
    settleReadFaceMarks();
    // Saves of earlier builds end the load section before the traveling-load block.
    if (loads && (w[7] > 0 || w[13] > 0 || loadSectionHoldsBytes()) &&
        !readSection(slotLoadSets, [&] {
            return readLoadSection(w[7], w[13]) &&
                   (!travelingLoadBlockKept() || !bytesLeftInLoadSection() || readTravelingLoadBlock(w[62]));
        }))
        return false;
    if (base && w[10] + w[29] + w[70] > 0 &&
        !readSection(slotFieldConditionSets, [&] { return readFieldConditionSetSection(); }))
        return false;
    if (!oldSwitches && modelFileState.modelSectionDirectory[slotFieldSettings] != 0 &&
        !readSection(slotFieldSettings, [&] { return readFieldSettings(); }))
        return false;
    if (base && w[68] > 0 && !readSection(slotLocalAxisSets, [&] { return readLocalAxisSetSection(); })) return false;
    if (!oldSwitches && modelFileState.modelSectionDirectory[slotAnchorLinks] != 0 &&
        !readSection(slotAnchorLinks, [&] { return readAnchorLinks(); }))
        return false;
    // Files without the records build them when they are first needed.
    if (base && !oldSwitches && modelFileState.modelSectionDirectory[slotEmbeddedBars] != 0 &&
        !readSection(slotEmbeddedBars, [&] { return readEmbeddedBarSection(); }))
        return false;
    // Files without the section leave every set's material axes at 0.
    if (base && !oldSwitches && modelFileState.modelSectionDirectory[slotMaterialAxes] != 0 &&
        !readSection(slotMaterialAxes, [&] { return readMaterialAxisSection(); }))
        return false;
    // Files without the section leave Hertz springs along the normal, as they read before.
    if (base && !oldSwitches && modelFileState.modelSectionDirectory[slotHertzSpringDirections] != 0 &&
        !readSection(slotHertzSpringDirections, [&] { return readHertzSpringDirectionSection(); }))
        return false;
    // Files without the section leave every curve and surface mesh following its parents.
    if (base && !oldSwitches && modelFileState.modelSectionDirectory[slotUnhookedObjects] != 0 &&
        !readSection(slotUnhookedObjects, [&] { return readUnhookedObjectsSection(); }))
        return false;
    // Files without the section keep the arrows' default scale.
    if (base && !oldSwitches && modelFileState.modelSectionDirectory[slotFluxArrowScale] != 0 &&
        !readSection(slotFluxArrowScale, [&] { return readFluxArrowSection(); }))
        return false;
    // Files without the options keep the defaults of their solver kind.
    const int16_t solverKind = modelFileState.modelSummarySettings.editionWords[editionWordSolverKind];
    if (base && isPreAndPostProcessingVariant())
        resetOutsideSolverOptionSet(modelFileState.outsideSolverOptions, solverKind,
                                    modelFileState.modelSummarySettings.editionWords[editionWordUnitSystem]);
    if (base && !oldSwitches && isPreAndPostProcessingVariant() &&
        modelFileState.modelSectionDirectory[slotOutsideSolverOptions] != 0 &&
        !readSection(slotOutsideSolverOptions, [&] { return readOutsideSolverOptionsSection(solverKind); }))
        return false;
    // Files without the sibling run options give a new model's.
    if (base && modelFileState.modelSectionDirectory[slotSiblingRunOptions] == 0) resetSiblingRunOptions();
    if (base && !oldSwitches && modelFileState.modelSectionDirectory[slotSiblingRunOptions] != 0 &&
        !readSection(slotSiblingRunOptions, [&] { return readSiblingRunOptions(); }))
        return false;
    // Files without the in-situ record keep a new model's option and no point table.
    if (base && modelFileState.modelSectionDirectory[slotGeotechnicalInSitu] == 0) {
        inSituStress.geotechnicalInSituOption = inSituByLayers;
        inSituStress.pointTable = InSituPointTable{};
    }
    if (base && !oldSwitches && modelFileState.modelSectionDirectory[slotGeotechnicalInSitu] != 0 &&
        !readSection(slotGeotechnicalInSitu, [&] { return readGeotechnicalInSituSection(); }))
        return false;
    // Files without the unsaturated-flow records give a new model's options and no profile.
    if (base && isDistributorVariant()) {
        resetUnsaturatedRunOptions();
        initialPressureProfile() = InitialPressureProfile{};
    }
    if (base && !oldSwitches && modelFileState.modelSectionDirectory[slotUnsaturatedRunOptions] != 0 &&
        !readSection(slotUnsaturatedRunOptions, [&] { return readUnsaturatedRunOptions(); }))
        return false;
    if (base && !oldSwitches && modelFileState.modelSectionDirectory[slotInitialPressureProfile] != 0 &&
        !readSection(slotInitialPressureProfile, [&] { return readInitialProfileSection(); }))
        return false;
    // Files without the section leave every element's in-plane axes as they are formed.
    if (base && !oldSwitches && modelFileState.modelSectionDirectory[slotInPlaneAxisCodes] != 0 &&
        !readSection(slotInPlaneAxisCodes, [&] { return readInPlaneAxisCodeSection(); }))
        return false;
    // A file without the site has no region chosen; the earlier series never wrote one.
    if (base && (modelFileState.modelSectionDirectory[slotGreenhouseSite] == 0 ||
                 modelFileState.modelFileVersion < oldestCurrentLayoutVersion))
        resetGreenhouseSite();
    else if (base && !readSection(slotGreenhouseSite, [&] { return readGreenhouseSiteSection(); })) return false;
    if (base && modelFileState.modelSectionDirectory[slotGreenhousePerformance] == 0) forgetGreenhousePerformance();
    else if (base && !readSection(slotGreenhousePerformance, [&] { return readGreenhousePerformanceSection(); }))
        return false;
    if (base && !oldSwitches && !readStagesStepsAndWaterTables()) return false;
    // After the step data, which it stands over: files without it keep what that gave.
    if (base && !oldSwitches && !analysisSettings.staged && modelFileState.modelSectionDirectory[slotUnstagedInSitu] != 0 &&
        !readSection(slotUnstagedInSitu, [&] { return readUnstagedInSituSection(); }))
        return false;
    // The stage rows above name the first table's sets by their stored positions.
    if (base) dropFieldConditionSetsRemovedInTheFile();
    if (base && modelFileState.modelSectionDirectory[slotViewState] != 0 &&
        !readSection(slotViewState, [&] { return readViewSection(); }))
        return false;
    // Files without the block open with empty custom-view slots.
    if (base && modelFileState.modelSectionDirectory[slotCustomViews] != 0 &&
        !readSection(slotCustomViews, [&] { return readCustomViewSection(); }))
        return false;
    if (oldSwitches) {
        // The load-symbol scales follow the working planes.
        if (modelFileState.modelSectionDirectory[slotWorkingPlanes] == 0) return true;
        return position(slotWorkingPlanes) && (!base || w[20] == 0 || readWorkingPlaneSection(w[20])) &&
               readLoadSymbolScales();
    }
    if (base && w[20] != 0 &&
        (!position(slotWorkingPlanes) || !readWorkingPlaneSection(w[20])))
        return false;
    if (modelFileState.modelSectionDirectory[slotLoadSymbols] != 0 &&
        (!position(slotLoadSymbols) || !readLoadSymbolScales()))
        return false;
    // The light record came with version 216.
    return modelFileState.modelSectionDirectory[slotLightSources] == 0 || modelFileState.modelFileVersion < 216 ||
           (position(slotLightSources) && readLightSettings());
}

// Every section offset lies inside the model data, which lies inside the file.
static bool isDirectorySound() {
    int64_t end = modelFileState.modelSectionDirectory[modelFileState.sectionEndSlot];
    if (end <= 0 || end > modelFileSize) return false;
    for (int32_t i = 0; i < modelFileState.modelDirectorySize; i++)
        if (modelFileState.modelSectionDirectory[i] < 0 || modelFileState.modelSectionDirectory[i] > end) return false;
    return modelFileState.modelSectionDirectory[slotModelHeader] > 0;
}

bool readCurrentModelFile() {
    if (modelFileState.nodeRecordVersion < 2 || modelFileState.nodeRecordVersion > nodeRecordWords ||
        modelFileState.elementRecordVersion < 4 || modelFileState.elementRecordVersion > elementRecordWords ||
        modelFileState.curveRecordVersion < oldestCurveRecordVersion ||
        modelFileState.curveRecordVersion > curveRecordWords ||
        modelFileState.surfaceMeshRecordVersion < oldestSurfaceMeshRecordVersion ||
        modelFileState.surfaceMeshRecordVersion > surfaceMeshRecordWords ||
        modelFileState.volumeMeshRecordVersion < 7 || modelFileState.volumeMeshRecordVersion > volumeMeshRecordWords)
        return false;
    if (!isDirectorySound()) return false;
    analysisSetup.CoordinateCount = 3;
    resultArea.resultAreaStart = modelFileState.modelSectionDirectory[modelFileState.sectionEndSlot];
    if (!beginBufferedRead(modelFileHandle, 0, resultArea.resultAreaStart)) {
        endBufferedTransfer();
        return false;
    }
    // Every section is read before the elements settle: until then the read list owns
    // every element, so a refused file frees them all through it.
    bool sound = readModelSections();
    sound = endBufferedTransfer() && sound;
    if (!sound || !elementNodesAreListedByOwners() || !settleReadElements()) return false;
    // The first stage's assignments are the live ones.
    if (analysisSettings.staged && stageTables.stageCount > 0) applyStageActivation(1);
    assignNodeDofCountsAllStages();
    computeMaxDofCountsAllStages();
    // Every curve the file holds stays, the edges of meshes without line elements too: their
    // sets (a heat model's boundary temperatures) would go with them.
    removeDegenerateCurves(true);
    applyVariantDefaultsAfterModelRead();
    return true;
}

static bool isNumberTriple(const double* values) {
    return std::isfinite(values[0]) && std::isfinite(values[1]) && std::isfinite(values[2]);
}

bool reportInvalidObjects() {
    int32_t invalid = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; i++)
        invalid += !isNumberTriple(modelTables.nodeTable[i]->coordinates);
    for (int32_t i = 0; i < modelTables.pointCount; i++)
        invalid += !isNumberTriple(modelTables.pointTable[i]->coordinates);
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t k = 0; k < s->controlPointCount; k++) invalid += !isNumberTriple(s->controlPoints[k]);
    if (invalid) showNotice("There are invalid objects.");
    return invalid != 0;
}

// ---- Dispatch ----------------------------------------------------------------------

static bool isCurrentLayoutVersion(int32_t v) {
    return (v >= oldestCurrentLayoutVersion && v <= currentModelFileVersion) ||
           (v >= oldestFirstSeriesVersion && v <= newestFirstSeriesVersion) ||
           (v >= oldestSecondSeriesVersion && v <= newestSecondSeriesVersion);
}

static bool isOldBodyVersion(int32_t v) {
    return v >= oldestOldBodyVersion && v < oldestFirstSeriesVersion;
}

namespace {

// A block the reader cannot have ends the read, not the program: the model is too large
// for the memory left, and the open model stays.
struct ModelTooLargeForMemory {};
[[noreturn]] void endReadForMemory() { throw ModelTooLargeForMemory{}; }

}  // namespace

static bool readModelFileWhole(bool keepOpenModel);

static bool readModelFileGuarded(bool keepOpenModel) {
    modelReadNoticeShown = false;
    if (!modelFileHandle || getFileSize(modelFileHandle, &modelFileSize)) return false;
    void (*const keptDuty)() = programHooks.memoryExhausted;
    programHooks.memoryExhausted = endReadForMemory;
    // The step the result views show belongs to the open model: a read that leaves it
    // open leaves it that step, or a step in a later stage file would be read from the first.
    const int32_t keptStep = currentResultStep;
    bool read = false;
    try {
        read = readModelFileWhole(keepOpenModel);
    } catch (const ModelTooLargeForMemory&) {
        // The memory layer has said "Insufficient memory space!".
        endBufferedTransfer();
        modelViewPending = false;
        restoreSetAsideModel();
        modelReadNoticeShown = true;
    } catch (const std::bad_alloc&) {
        showNotice("Insufficient memory space!");
        endBufferedTransfer();
        modelViewPending = false;
        restoreSetAsideModel();
        modelReadNoticeShown = true;
    }
    programHooks.memoryExhausted = keptDuty;
    if (!read || keepOpenModel) currentResultStep = keptStep;
    return read;
}

bool readModelFile() { return readModelFileGuarded(false); }

bool checkModelFile() { return readModelFileGuarded(true); }

static bool readModelFileWhole(bool keepOpenModel) {
    recordAvailableMemory(1);
    setAsideOpenModel();
    beginFieldSettingsRead();
    modelViewPending = false;
    modelFileState.adaptiveCycleIndex = 0;
    int32_t header = detectAndReadHeader();
    if (header == 0) {
        restoreSetAsideModel();
        return false;
    }
    bool sound = false;
    int32_t v = modelFileState.modelFileVersion;
    if (header < 0) {
        notice(damagedHeaderMessage);
    } else if (isCurrentLayoutVersion(v)) {
        sound = readCurrentModelFile();
        if (!sound && !modelReadNoticeShown) notice(damagedHeaderMessage);
    } else if (v >= 2 && v < oldestFirstSeriesVersion && !preMagicHeader) {
        // Those versions had no magic: a file with it is damaged.
        notice(damagedHeaderMessage);
    } else if (isOldBodyVersion(v)) {
        sound = readOldModelVersion() && elementNodesAreListedByOwners();
        // The current layout stores no node list of a volume: the next read derives it.
        if (sound) deriveVolumeNodeLists();
        if (sound) applyVariantDefaultsAfterModelRead();
        if (!sound && !modelReadNoticeShown) notice(damagedHeaderMessage);
    } else if (v == 0 || v == 1) {
        notice("This version of file format is no longer supported!");
    } else if (v > currentModelFileVersion && v < 10000) {
        notice(higherVersionMessage);
    } else {
        // Version -1 among them: such a file holds no model, and opening it would put an
        // empty model in place of the open one.
        notice(damagedHeaderMessage);
    }
    // A file cut short keeps a directory of results that lie past its end.
    if (sound && !storedResultsLieInFile(modelFileSize)) {
        notice(damagedHeaderMessage);
        sound = false;
    }
    if (!sound || keepOpenModel) {
        modelViewPending = false;
        restoreSetAsideModel();
        return sound;
    }
    releaseSetAsideModel();
    // Files of other builds and generators may hold either node order.
    orientAllVolumeMeshesCommitted();
    // The file keeps no member positions: tapered members taper along their chains again.
    for (int16_t k = 0; k < attributeSetTables.propertySetCount; ++k)
        if (PropertySet* set = attributeSetTables.propertySetTable[k]) updateTaperedMemberPositions(set, set->materialModel);
    applyReadFieldSettings();
    applyReadInitialSeepageCondition();
    int16_t order = modelFileState.modelSummarySettings.elementOrder;
    ElementOrder = order > 0 ? order : 1;
    reportInvalidObjects();
    applyReadPropertyLayers();
    return true;
}
