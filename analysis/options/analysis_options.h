// The analysis options dialog shown before a run: one template per family of analyses
// (815 to 836) over one dialog procedure, the copy of the settings that Cancel puts
// back, the controls every family shares and the family handlers' dispatch.
//
// A family handler is a function (dialog, item, notification) -> 0 stay, 1 O.K.,
// -1 Cancel, -2 reopen with another template. It handles its own items and hands the
// rest to handleSharedOptionsCommand. The families without a handler of their own yet
// (staged, dynamic, buckling, heat, seepage, fluid, coupled) get the shared controls,
// O.K. and Cancel; their handlers take their place in analysisOptionFamilies.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

enum AnalysisOptionsTemplate : uint16_t {
    seepageStressOptions = 815, heatStressOptions = 816, nonlinearTransientHeatOptions = 817,
    steadyNonlinearHeatOptions = 818, transientHeatOptions = 819, staticOptions = 820,
    elastoPlasticOptions = 821, dynamicOptions = 822, sequentialOptions = 823, adaptiveOptions = 824,
    nonlinearAdaptiveOptions = 825, sequentialNonlinearOptions = 826, coupledNonlinearOptions = 827,
    coupledStructuralOptions = 828, seepageOptions = 829, transientSeepageOptions = 830,
    sequentialTransientOptions = 831, stagedSeepageStressOptions = 832, nonlinearCombinationOptions = 833,
    viscoPlasticOptions = 834, bucklingOptions = 835, fluidOptions = 836
};

// Items every template carries.
enum SharedOptionItem : int16_t {
    optionAnalysis = 3, optionReanalysis = 4, optionAdaptive = 5,
    optionFrontal = 6, optionSkyline = 7, optionSparse = 8,
    optionOptimizeElements = 9, optionOptimizeNodes = 10, optionEffectiveStress = 11,
    optionVisualize = 12, optionKeepMatrix = 13, optionUnitWeightLabel = 36, optionUnitWeight = 37
};

typedef int32_t (*AnalysisOptionsHandler)(WindowRef dialog, int16_t item, uint16_t notification);
typedef void (*AnalysisOptionsInitialiser)(WindowRef dialog);

// The dispatch by family, in the order the rules are tried.
enum AnalysisOptionsFamily : int16_t {
    familyCoupled, familyStagedField, familySequential, familyBuckling, familyDynamic, familyField, familyStatic,
    analysisOptionsFamilyCount
};
struct AnalysisOptionsFamilyEntry {
    AnalysisOptionsInitialiser initialise;   // after the shared initialisation; null: none
    AnalysisOptionsHandler handle;           // null: the shared controls only
};
extern AnalysisOptionsFamilyEntry analysisOptionFamilies[analysisOptionsFamilyCount];

// Node count from which a model without a solution opens with the sparse solver.
constexpr int32_t sparseSolverNodeThreshold = 2000;

extern double loadStepFactors[500];   // cumulative load factor at the end of each increment

// True when the dialog ended with O.K.; the run goes ahead only then.
bool showAnalysisOptionsDialog();
int16_t chooseAnalysisOptionsTemplate();
const char* getAnalysisOptionsHeadline(uint16_t templateNumber);
AnalysisOptionsFamily chooseAnalysisOptionsFamily();
void prepareAnalysisOptions();
void restoreAnalysisOptions();
void initAnalysisOptionsDialog(WindowRef dialog);
int32_t dispatchAnalysisOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification);
// The solver radios, renumbering and effective-stress boxes, O.K. and Cancel.
int32_t handleSharedOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification);
void initAnalysisOptionDefaults();
void applyTimeSteppingDefaults();
// Staged and combination runs: empty per-stage step entries take the constant settings
// (first stage) or the stage above.
void fillVariableStepTables();
// Weight of the end of a visco-plastic time step: 0 explicit, 0.5 mixed, 1 implicit; an
// algorithm code outside these leaves the weight as it was.
extern double timeIntegrationWeight;
void setTimeIntegrationWeight();
void setUniformLoadSteps(int16_t count);
// Template of the dialog now open, 0 when none.
uint16_t getOpenAnalysisOptionsTemplate();

// Small helpers of the family handlers.
void setOptionCheck(WindowRef dialog, int16_t item, bool on);
void enableOption(WindowRef dialog, int16_t item, bool on);
void showOptionInteger(WindowRef dialog, int16_t item, int32_t value);
void showOptionReal(WindowRef dialog, int16_t item, double value);
// The item's text as a number; false when it is empty or no number.
bool readOptionInteger(WindowRef dialog, int16_t item, int32_t* value);
bool readOptionReal(WindowRef dialog, int16_t item, double* value);
