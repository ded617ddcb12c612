// The fixed layout of the model file (magic, versions, record word counts, directory
// slots) and the state of the model file being read or written: its directory, the
// versions and header words it carries, the model header record and the settings
// blocks that travel with the model until their owners take them over.
#pragma once

#include "model/outside_solver_options.h"
#include "model/work_lists.h"
#include "platform/work_files.h"

#include <cstdint>
#include <cstdio>

constexpr uint32_t modelFileMagic = 0xFF439EB2u;
constexpr int16_t currentModelFileVersion = 231;
// The oldest version whose sections the current reader takes, with the rules of the
// versions between it and the current one (directory width, index widths, element reals,
// option words, property codes, curve list bytes, section values, load kinds, ...).
constexpr int16_t oldestCurrentLayoutVersion = 200;
// The versions 100 to 126 of the series before it share that layout: the same reader
// takes them through the gates of the sections they changed.
constexpr int16_t oldestSecondSeriesVersion = 100, newestSecondSeriesVersion = 126;
// So do the versions 25 to 60 of the first series, with their own gates.
constexpr int16_t oldestFirstSeriesVersion = 25, newestFirstSeriesVersion = 60;
// The oldest version of the bodies without a section directory that the reader takes,
// and the last whose body lies in little-endian order whatever the file's mark says.
constexpr int16_t oldestOldBodyVersion = 2, lastRawBodyVersion = 21;
// Before this version the counts stood in line behind the switches, with no settings
// block; curves kept no line elements and no third direction vector, and their three
// reals lay in another order.
constexpr int16_t firstOldCountsBlockVersion = 5;
// In the counts of those versions the heat and seepage kinds began at the first code
// here: each was today's code less the shift.
constexpr int16_t firstInlineFieldKindCode = 6, inlineFieldKindShift = 4;
// Up to this version the fifth load value was the set's own; later ones wrote one unused.
constexpr int16_t lastKeptFifthLoadValueVersion = 4;
// Up to this version the view stood in the body behind the points, the meshes kept their
// node lists, plane models' mesh elements their sets, and header word 7 said whether
// the element list was stored.
constexpr int16_t lastStoredMeshNodeListVersion = 2;
// From this version a load record without a target marks its set as having none.
constexpr int16_t firstNoTargetFlagVersion = 3;
// Gates of the oldest bodies. Up to lastShortRecordVersion nodes, curve, element and
// surface-mesh heads have layouts of their own and the element list is 16-bit; up to
// lastShortCountsVersion the counts block is 30 int16 that also give the coordinates per
// point and the values per property set; up to lastNarrowBodyVersion elements and edges
// name their nodes, and load records their targets, in 16 bits, and versions above
// lastShortRecordVersion keep no element list.
constexpr int16_t lastShortRecordVersion = 11, lastShortCountsVersion = 12, lastNarrowBodyVersion = 13;
// The settings reals and the integration scheme came with these versions.
constexpr int16_t firstOldSettingsRealsVersion = 7, firstOldIntegrationSchemeVersion = 8;
// Before these the short counts' geometry-entity and result-step words were not kept.
constexpr int16_t firstOldEntityCountVersion = 9, firstOldResultStepCountVersion = 11;
// Load records before the second of these had four words (no element index or segment),
// and their values a fifth real before the first of them.
constexpr int16_t firstFourRealOldLoadVersion = 7, firstSixWordOldLoadVersion = 6;
// Geometry entity codes of those bodies that keep no data and name no kind of today.
constexpr int16_t oldEntityWithoutData[2] = {88, 89};
// The third value of the volume records came with this version.
constexpr int16_t firstOldVolumeValueCVersion = 10;
// Before this version slot 10 held a block of 30 option switches in place of the analysis
// options and option words, the load-symbol scales followed the working planes in slot 19,
// and no other settings, stage or step sections were kept.
constexpr int16_t firstAnalysisOptionsVersion = 31;
// Up to this version the load-symbol scales lacked the two scales after the sixth.
constexpr int16_t lastShortLoadSymbolVersion = 26;
// Before this version load sets were stored as records of one target each.
constexpr int16_t firstLoadSectionVersion = 32;
// Before this version property sets were stored in a short layout of their own.
constexpr int16_t firstCurrentPropertyLayoutVersion = 35;
// Property sets of files before this version are brought up to date after their record.
constexpr int16_t firstUpgradedPropertySetVersion = 122;
// Before this version the model header had a layout of its own.
constexpr int16_t firstModelHeaderVersion = 44;
// Before this version attribute sets and stages were stored without names.
constexpr int16_t firstSetNameVersion = 43;
// Before this version the header words of surface-mesh records were int16.
constexpr int16_t firstWideSurfaceHeadVersion = 42;
// From this version curve heads, boundary-set words and curve position lists are int32.
constexpr int16_t firstWideIndexVersion = 221;
// From this version an element record's word 8, once the extra-point flag, is free; it
// carries the element's second-table (initial-condition) set as its number + 1, 0 none,
// so that records written with a 0 there read as none.
constexpr int16_t firstElementInitialSetVersion = 203;
// Up to this version the result area opens with a header of 30 words and the result
// directory right behind it (from firstOldStepListLengthsVersion with the step offsets of
// four runs between them); the result blocks' offsets lie in that directory.
constexpr int16_t lastLegacyResultLocatorVersion = 33, firstOldStepListLengthsVersion = 30;
// Before this version the step header of the result area had 30 words, step lists of
// bare offsets whose lengths it gives, and (from firstOldStepHeaderMagicVersion) the
// magic in its last word; before firstStoredStageCountVersion a stage list length of 0
// meant the stage table's count, and in that version the stored-run tables follow the
// step lists.
constexpr int16_t firstCurrentStepHeaderVersion = 55, firstOldStepHeaderMagicVersion = 45,
                  firstStoredStageCountVersion = 54;
// From this version a summary block follows the step lists of the result area; stored
// results of earlier files lie in another layout and are not carried into a current file.
constexpr int16_t firstSummaryBlockVersion = 224;
constexpr int32_t fileHeaderWords = 30;
constexpr int32_t sectionDirectoryCapacity = 100;
constexpr int32_t modelSummaryWords = 100;
constexpr int32_t modelTitleLength = 255;
constexpr int32_t resultDirectoryCapacity = 100;
constexpr int32_t resultHeaderWordCount = 100;
// Result header word set to 1 when the stored-run tables follow the step lists and tail block.
constexpr int32_t stageRunTablesHeaderWord = 31;
// Result header word: the last elastic increment of a material-nonlinear static run; files
// that never stored it hold 0 there, which reads as none.
constexpr int32_t proportionalLimitHeaderWord = 40;
constexpr int32_t resultBlockHeaderWords = 10;
// Result header word 28 holds the place of a coupled run's second area in 32 bits. A place
// past 2^31 leaves it at this mark (which no place can be, so earlier readers refuse it
// rather than follow a cut-short pointer) and stands whole in the two words below, low
// word first; the words are read, and written, only behind the mark.
constexpr int32_t secondAreaHeaderWord = 28, wideSecondAreaMark = -1;
constexpr int32_t wideSecondAreaLowWord = 41, wideSecondAreaHighWord = 42;
// The place of the second area as the header holds it; 0 none, -1 a mark without a wide place.
int64_t secondAreaOfHeader(const int32_t* header);
void setSecondAreaOfHeader(int32_t* header, int64_t place);

// Fixed words per record written by the current version (header words 6 to 10).
constexpr int16_t nodeRecordWords = 5;
constexpr int16_t elementRecordWords = 11;
constexpr int16_t curveRecordWords = 18;
constexpr int16_t surfaceMeshRecordWords = 17;
constexpr int16_t volumeMeshRecordWords = 10;
// The oldest curve and surface-mesh records the reader takes: the first that hold every
// count word of their record (words 2 to 4). A record holds as many words as its version,
// the first ones of the current record in their order; the name length, from version 13
// on, is its last word (in curve records up to 17).
constexpr int16_t oldestCurveRecordVersion = 5;
constexpr int16_t oldestSurfaceMeshRecordVersion = 5;
constexpr int16_t firstNamedRecordVersion = 13;
// Files before version 123 hold no boundary-set word in their surface-mesh records; from
// record version 14, which came with it, such a record holds one word fewer than its
// version.
constexpr int16_t firstSurfaceBoundaryWordRecordVersion = 14;

// Section directory slots.
enum : int16_t {
    slotModelHeader = 0,
    slotNodes = 1,
    slotElements = 2,
    slotBoundarySets = 3,
    slotPropertySets = 4,
    slotConnectivitySets = 6,
    slotNodalLoads = 7,
    slotSeepageNodes = 8,
    slotInSituStress = 9,
    slotAnalysisSettings = 10,
    slotPoints = 11,
    slotCurves = 12,
    slotSurfacePrimitives = 13,
    slotSurfaceMeshes = 14,
    slotVolumeMeshes = 15,
    slotLoadSets = 16,
    slotFieldConditionSets = 17,
    slotViewState = 18,
    slotWorkingPlanes = 19,
    slotLoadSymbols = 20,
    slotOutputSwitches = 21,
    slotDynamicSettings = 22,
    slotDynamicMotionSets = 23,
    slotStages = 25,
    slotFieldSettings = 26,
    slotAnchorLinks = 27,
    slotLocalAxisSets = 30,
    slotStepData = 31,
    slotLightSources = 32,
    slotMaterialAxes = 33,
    // The greenhouse site (region, latitude, loads); files of other editions leave it 0.
    slotGreenhouseSite = 34,
    // The directions of Hertz spring sets, whose property records keep none.
    slotHertzSpringDirections = 35,
    // The five custom views, behind the view section.
    slotCustomViews = 36,
    // Curves and surface meshes that stay in a stage without the objects they bound; written
    // only when there are some.
    slotUnhookedObjects = 37,
    // The scale of the field boundary values' arrows; written only when it is not the
    // default one.
    slotFluxArrowScale = 38,
    // The embedded bar records; written only when there are some.
    slotEmbeddedBars = 39,
    // The in-situ settings of a model without stages; written only when they hold something.
    slotUnstagedInSitu = 46,
    // The in-plane axis codes of elements that hold one other than 0; written only then.
    slotInPlaneAxisCodes = 50,
    // The greenhouse's performance sweep: its axes and tables; written only while it stands.
    slotGreenhousePerformance = 51,
    // The outside solvers' analysis options, stage controls and time-step tables; written
    // in the edition for outside solvers for solver kinds 1 to 6.
    slotOutsideSolverOptions = 53,
    // The geotechnical sibling runs' options; written in the geotechnical edition only.
    slotSiblingRunOptions = 54,
    // The unsaturated-flow runs' options and the initial profile above the water table;
    // written in the unsaturated-flow edition only.
    slotUnsaturatedRunOptions = 55,
    slotInitialPressureProfile = 56,
    // The geotechnical in-situ option and point table; written only while they are not a
    // new model's.
    slotGeotechnicalInSitu = 57,
    slotResultArea = 99
};

// The messages of a file that cannot be read.
extern const char* const higherVersionMessage;
extern const char* const damagedHeaderMessage;
extern const char* const sectionOverrunMessage;

// The file being read or written.
extern FILE* modelFileHandle;
// Writers put multi-byte values in the reverse of the machine's byte order: files of a
// machine of the other byte order. A save of a model read from such a file sets it, so
// that the stored results it carries over stay readable.
extern bool writeOtherByteOrder;
// The version whose layout a save writes: the current one, unless files of an earlier
// version are wanted (to check that they read back).
extern int16_t writtenModelFileVersion;
// The same for the curve and surface-mesh records (header words 8 and 9).
extern int16_t writtenCurveRecordVersion, writtenSurfaceMeshRecordVersion;

// Summary words of the model that no other record keeps.
struct ModelSummarySettings {
    int16_t elementOrder;               // the file's ElementOrder until its read succeeds
    int16_t coupledStructuralOption;
    uint8_t resultsAsDoubles;           // result values are stored as doubles
    int16_t destructiveCriterion;       // 1-3
    int16_t destructiveMode;            // 1-3
    int16_t destructiveChoice;          // 0-3: the two destructive options
    int16_t destructiveThirdOption;     // 0 or 1
    int16_t destructiveStepOption;
    int16_t editionWords[8];            // the product-variant words 32-39
};
// The edition for outside solvers keeps its project settings in the product-variant words.
constexpr int16_t editionWordModelType = 0, editionWordSolverKind = 1, editionWordUnitSystem = 2,
    editionWordAnalysisSpace = 3, editionWordConsolidationOff = 4, editionWordMaterialModel = 5,
    editionWordYoungsModulusInput = 6, editionWordPermeabilityUnit = 7;

// Analysis settings stored with the model, in their file order.
// Analysis options word 29 of files that keep the run options of the options dialogs
// (solver, increments, iterations, tolerance, factor searches, adaptive cycles); files
// without it leave them at the defaults of a new model. From mark 2 the files also keep
// the time steps and seepage settings of the field options in the field blocks.
constexpr int16_t runOptionsStoredMark = 1, fieldSettingsStoredMark = 2;

struct StoredAnalysisSettings {
    int16_t integrationScheme[15];      // element integration scheme table, in table order
    int16_t optionWords[50];
    double optionReals[30];
    int16_t dynamicWords[30];
    double dynamicReals[30];
    double* dynamicTable;               // method 3: pairs of doubles
    int32_t dynamicTableCount;
    int16_t heatWords[30];
    double heatReals[30];
    int16_t seepageWords[30];
    double seepageReals[30];
    double* seepageTable;               // the value table of the seepage block
    int32_t seepageTableCount;
    int16_t transientWords[30];
    double loadSymbolSettings[30];
};

// The state of the open model's file: set aside, reset and restored as one unit. The
// initial values are those of a new model.
// One of the five custom views kept with the model: the view's projection kind word,
// zoom factor and scale, its angles (degrees), pans and orientation matrix.
constexpr int16_t customViewSlotCount = 5;
struct CustomViewSlot {
    uint8_t used;
    int16_t kind;
    double zoom, scale;
    double angles[3];
    double pans[2];
    double orientation[3][3];
};
// The custom-view block of the model file: used flags and kinds as int16, then zooms,
// scales, angles, pans and matrices as doubles, slot after slot within each field.
constexpr int32_t customViewBlockBytes = 660;

// The arrows of field boundary values: the trackbar's factor, and the magnitude drawn
// at the base length (0 until the first arrow after a reset takes its own).
struct FluxArrowSettings {
    double scale = 1.0;
    double reference = 0.0;
};

struct ModelFileState {
    // Versions and directory of the model file last read or written.
    int16_t modelFileVersion = currentModelFileVersion;
    int16_t nodeRecordVersion = nodeRecordWords, elementRecordVersion = elementRecordWords;
    int16_t curveRecordVersion = curveRecordWords;
    int16_t surfaceMeshRecordVersion = surfaceMeshRecordWords, volumeMeshRecordVersion = volumeMeshRecordWords;
    int64_t modelSectionDirectory[sectionDirectoryCapacity];
    int16_t modelDirectorySize = sectionDirectoryCapacity;
    // modelDirectorySize - 1: the end of the model data.
    int16_t sectionEndSlot = sectionDirectoryCapacity - 1;
    int16_t adaptiveCycleIndex;         // reading: 0 for the base model
    // Reading a stored adaptive cycle's model into fresh tables: its sets are the open
    // model's, its load sets its own.
    bool readingStoredCycle;
    int16_t appendedModelIndex;         // writing: 0 for the main model
    // How the file stores values: its byte order differs from the machine's (multi-byte
    // values are reversed), and reals are 8-byte doubles (else 4-byte floats widened on
    // reading). The reader sets them from the file.
    bool modelFileByteSwap;
    bool realsStoredAsDoubles = true;

    // Header words carried from reading to writing.
    int32_t modelReleaseStamp = -1;     // release times 100; -1 for a new model
    uint8_t preservedHeaderFlag;

    // The model header record.
    int64_t modelCreationTime, modelSaveTime;
    char modelTitle[modelTitleLength + 1];
    double gravityAcceleration = 9.81;  // the one real behind the model header

    ModelSummarySettings modelSummarySettings;
    StoredAnalysisSettings storedAnalysisSettings;
    // Result output switches: which result items an analysis stores.
    int16_t analysisOptionFlags[30];
    // The custom views, forgotten with the model and read with it.
    CustomViewSlot customViews[customViewSlotCount];
    FluxArrowSettings fluxArrows;
    // The outside solvers' options, read and saved with the model.
    OutsideSolverOptionSet outsideSolverOptions;

    // 1 when the open model changed since it was read or saved. The mark of the open
    // document: a reset of the file state and a read's set-aside leave it as it is.
    int16_t modelModifiedFlag = 0;
    // The analysis backup a run writes into (at analysisResultPath), as it was made.
    WorkFileMark analysisWorkMark;
    // Writing: where the result area may begin at the earliest. A coupled run sets it to the
    // end of the other session's sections, so that a save in either session ends short of
    // the results; the next write of the model file takes it back to 0.
    int64_t resultAreaFloor;
};
extern ModelFileState modelFileState;

// The result area behind the model sections: set aside, reset and restored as one unit.
struct ResultArea {
    int64_t resultAreaStart;            // directory slot 99
    int32_t stepResultHeader[resultHeaderWordCount];
    int64_t resultDirectory[resultDirectoryCapacity];
    int64_t savedResultDirectory[resultDirectoryCapacity];
    int16_t resultDirectorySize;        // 0: no results
    // Header words of a result block (summary word 31).
    int16_t resultBlockHeaderWordCount = resultBlockHeaderWords;
    int64_t resultBlocksStart;          // writing: where the result blocks of a run begin
    int64_t resultStepDataOffset;       // reading: the end of the bookkeeping blocks
    int64_t firstStepDataOffset;        // reading: the start of the first step's data
    int32_t storedResultNodeCount;      // node count the stored results refer to
    double resultTailReals[30];
    int32_t resultTailWords[30];
    // Steps of each analysis kind whose results are stored.
    ResultStepList resultStepCatalogue[resultStepListCount];
    // A coupled run keeps the field pass's results at resultAreaStart of the file and the
    // structural pass's in a second area behind them, whose position the field area's
    // header word 28 holds; 0 when the file holds one area.
    int64_t fieldStepStructuralOffset;
    // A coupled run continued from a stored step: the field area's time steps as the file
    // held them, which the run carries on; empty otherwise.
    ResultStepList continuedFieldSteps;
    uint8_t resultValuesAsDoubles = 1;  // the result value buffer holds doubles, else floats
};
extern ResultArea resultArea;

// Material model codes: memory numbering to file numbering and back.
int16_t materialCodeToFile(int16_t code);
int16_t materialCodeFromFile(int16_t code);

// Clears what a new model starts with: versions of the current writer in the machine's
// byte order, an empty directory, no release stamp, no title and the default settings
// blocks, and an empty result area. The modified mark stays.
void resetModelFileState();
// Empties the result area: no directory, no step lists.
void resetResultArea();
// Frees the tables owned by the settings blocks.
void freeStoredAnalysisTables();
