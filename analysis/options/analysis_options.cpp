// The analysis options dialog: its templates, the choice of template and family, the
// kept copy for Cancel, the shared controls and the defaults. The static family's
// handler lives in static_analysis_options.cpp.
#include "analysis/options/analysis_options.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/options/buckling_analysis_options.h"
#include "analysis/options/dynamic_analysis_options.h"
#include "analysis/solvers/eigen_extraction.h"
#include "analysis/options/field_analysis_options.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/options/static_analysis_options.h"
#include "analysis/options/step_table_dialogs.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/options/sequential_analysis_options.h"
#include "model/analysis_kind.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/dialog_templates.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "session/view_requests.h"
#include "platform/dialog_items.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

// Holds the load factor reached at the end of each load step, as a share of the full load. The
// length of 500 is repeated as a number in the kept copy and in setUniformLoadSteps, so the three
// have to change together.
double loadStepFactors[500] = {};
// The families' handlers; the ones still empty show the shared controls.
AnalysisOptionsFamilyEntry analysisOptionFamilies[analysisOptionsFamilyCount] = {
    {initCoupledOptionsDialog, handleCoupledOptionsCommand}, {initStagedFieldOptionsDialog, handleStagedFieldOptionsCommand},
    {initSequentialOptionsDialog, handleSequentialOptionsCommand}, {initBucklingOptionsDialog, handleBucklingOptionsCommand},
    {initDynamicOptionsDialog, handleDynamicOptionsCommand}, {initFieldOptionsDialog, handleFieldOptionsCommand},
    {initStaticOptionsDialog, handleStaticOptionsCommand}};

namespace {

// ---- templates ----

#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))

// Labels of edits and groups carry numbers of their own above the control items.
enum : int16_t { groupStage = 301, groupSolver, groupProcessing, groupAdaptive, groupExtended, groupIncrements,
                 // Unassigned names count on by one, so the groups run from groupStage at 301 to
                 // groupTimeStepping at 308, and the labels restart at 320 and end with
                 // labelStability at 328. New entries have to stay below 350, where the numbers of
                 // the field and coupled templates begin.
                 groupStiffness, groupTimeStepping, labelCycles = 320, labelError, labelIncrements, labelIterations,
                 labelTolerance, labelAlgorithm, labelInitialStep, labelStepFactor, labelStability };

// The numbers of a row are left, top, width and height, and y is the top of the whole block, so a
// block moves as one piece. The macro ends without a comma because the template that uses it
// supplies one. itemStyleGroup on the first radio button starts the set within which one choice
// excludes the others.
#define STAGE_ITEMS(y)                                                                            \
    {groupStage, itemGroupBox, "Solution Stage", 6, y, 128, 46, 0},                               \
    {optionAnalysis, itemRadioButton, "Analysis", 12, y + 10, 110, 10, itemStyleGroup},           \
    {optionReanalysis, itemRadioButton, "Reanalysis", 12, y + 21, 110, 10, 0},                    \
    {optionAdaptive, itemRadioButton, "Adaptive Analysis", 12, y + 32, 110, 10, 0}
// Fills the right-hand column from x = 140 to 290 and is 68 high, so whatever stands to its left
// can use the width up to 134. The two check boxes each serve one solver only, and
// showSolverChoice enables them accordingly.
#define SOLVER_ITEMS(y)                                                                           \
    {groupSolver, itemGroupBox, "Equation Solver", 140, y, 150, 68, 0},                           \
    {optionFrontal, itemRadioButton, "Frontal", 146, y + 10, 60, 10, itemStyleGroup},             \
    {optionSkyline, itemRadioButton, "Skyline", 146, y + 21, 60, 10, 0},                          \
    {optionSparse, itemRadioButton, "Sparse", 146, y + 32, 60, 10, 0},                            \
    {optionOptimizeElements, itemCheckBox, "Optimize element numbers.", 146, y + 43, 140, 10, 0}, \
    {optionOptimizeNodes, itemCheckBox, "Optimize node numbers.", 146, y + 54, 140, 10, 0}
// In every template here the buttons are the last row, and the template's height in
// optionTemplates is this y plus 20. For example, staticItems puts them at 126 and is 146 high.
// Moving the buttons means changing the height there too.
#define BUTTON_ITEMS(y)                                              \
    {itemOk, itemDefaultButton, "O.K.", 180, y, 50, 14, 0},          \
    {itemCancel, itemPushButton, "Cancel", 240, y, 50, 14, 0}
// The text stays empty here because one item list can serve several templates.
// initAnalysisOptionsDialog fills it in from the number of the template that was opened.
#define HEADLINE_ITEM {itemHeadline, itemStaticText, "", 6, 4, 284, 12, 0}
// A block 60 high. Radio buttons 29 and 30 form their own set, opened by itemStyleGroup on 29, so
// the choice of models to keep does not disturb the stage or solver radios of the same dialog.
#define ADAPTIVE_ITEMS(y)                                                                              \
    {groupAdaptive, itemGroupBox, "Adaptive Analysis Options", 6, y, 284, 60, 0},                      \
    {25, itemCheckBox, "Number of iteration cycles", 12, y + 10, 120, 10, 0},                          \
    {26, itemEdit, "", 136, y + 9, 30, 12, 0},                                                         \
    {27, itemCheckBox, "Energy norm error", 12, y + 23, 120, 10, 0},                                   \
    {28, itemEdit, "", 136, y + 22, 30, 12, 0},                                                        \
    {labelError, itemStaticText, "%", 168, y + 24, 10, 10, 0},                                         \
    {29, itemRadioButton, "Keep all the intermediate models.", 12, y + 36, 140, 10, itemStyleGroup},   \
    {30, itemRadioButton, "Keep the original and the final models.", 12, y + 47, 150, 10, 0},          \
    {31, itemCheckBox, "Display updated mesh.", 184, y + 10, 100, 10, 0},                              \
    {32, itemCheckBox, "Display energy norm error.", 184, y + 23, 100, 10, 0}
// A block 140 high, with the stiffness group nested inside it from y + 90 to y + 134. Fields 17,
// 18 and 19, the boxes 23, 24 and 33 and the radios 20 to 22 have the same numbers in the
// sequential blocks below, so a number keeps its role across those templates.
#define INCREMENT_ITEMS(y)                                                                             \
    {groupIncrements, itemGroupBox, "Incremental Analysis", 6, y, 284, 140, 0},                         \
    {labelIncrements, itemStaticText, "Number of load incremental steps", 12, y + 11, 150, 10, 0},     \
    {17, itemEdit, "", 166, y + 9, 40, 12, 0},                                                         \
    {labelIterations, itemStaticText, "Number of iterations within a step", 12, y + 25, 150, 10, 0},   \
    {18, itemEdit, "", 166, y + 23, 40, 12, 0},                                                        \
    {labelTolerance, itemStaticText, "Error tolerace for convergence (%)", 12, y + 39, 150, 10, 0},    \
    {19, itemEdit, "", 166, y + 37, 40, 12, 0},                                                        \
    {23, itemCheckBox, "Specify divisions of incremental steps", 12, y + 53, 170, 10, 0},              \
    {33, itemCheckBox, "Keep stresses at integration points", 12, y + 65, 160, 10, 0},                 \
    {34, itemPushButton, "?", 176, y + 64, 12, 11, 0},                                                 \
    {24, itemCheckBox, "Keep results of intermediate steps", 12, y + 77, 160, 10, 0},                  \
    {35, itemPushButton, "?", 176, y + 76, 12, 11, 0},                                                 \
    {groupStiffness, itemGroupBox, "Stiffness Matrix Update", 12, y + 90, 272, 44, 0},                 \
    {20, itemRadioButton, "Constant stiffness matrix (no update)", 18, y + 100, 160, 10, itemStyleGroup}, \
    {21, itemRadioButton, "Update for each step of load increment", 18, y + 111, 160, 10, 0},          \
    {22, itemRadioButton, "Update for each iteration within each step", 18, y + 122, 160, 10, 0}
// A block 58 high. The radios 39 and 40 choose the method, and the right half holds the factor,
// precision and iteration fields. The staged nonlinear template writes out a shorter form of this
// block with the same item numbers, so a renumbering has to reach both places.
#define EXTENDED_ITEMS(y)                                                                          \
    {groupExtended, itemGroupBox, "Extended Analysis", 6, y, 284, 58, 0},                          \
    {50, itemCheckBox, "Failure factor", 12, y + 10, 70, 10, 0},                                   \
    {38, itemCheckBox, "Safety factor", 12, y + 22, 70, 10, 0},                                    \
    {47, itemPushButton, "?", 84, y + 21, 12, 11, 0},                                              \
    {39, itemRadioButton, "By strength reduction", 12, y + 34, 100, 10, itemStyleGroup},           \
    {40, itemRadioButton, "By load multiplication", 12, y + 45, 100, 10, 0},                       \
    {45, itemStaticText, "Maximum factor", 120, y + 11, 70, 10, 0},                                \
    {46, itemComboBox, "", 196, y + 9, 60, 80, 0},                                                 \
    {41, itemStaticText, "Precision", 120, y + 25, 70, 10, 0},                                     \
    {42, itemEdit, "", 196, y + 23, 60, 12, 0},                                                    \
    {43, itemStaticText, "Max. iteration", 120, y + 39, 70, 10, 0},                                \
    {44, itemEdit, "", 196, y + 37, 60, 12, 0}
// These items are usable only for a model with pore pressure coupling. initAnalysisOptionsDialog
// disables them otherwise, and templates that leave out the unit weight rows still work, because
// the helpers skip an item that is not there.
#define SEEPAGE_ITEMS(y)                                                                              \
    {optionEffectiveStress, itemCheckBox, "Effecitive stress analysis(seepage coupled).", 6, y, 200, 10, 0}, \
    {optionUnitWeightLabel, itemStaticText, "Unit weight of fluid", 6, y + 14, 90, 10, 0},            \
    {optionUnitWeight, itemEdit, "", 100, y + 12, 50, 12, 0}

// The stage group ends at 20 + 46 = 66, so the two check boxes at 70 and 82 fit under it in the
// left column, beside the solver group, which reaches down to 88. The seepage rows start below
// both columns at 96.
const DialogItemTemplate staticItems[] = {
    HEADLINE_ITEM, STAGE_ITEMS(20), SOLVER_ITEMS(20),
    {optionVisualize, itemCheckBox, "Visualize the process.", 12, 70, 120, 10, 0},
    {optionKeepMatrix, itemCheckBox, "Keep the matrix for reanalysis.", 12, 82, 120, 10, 0},
    SEEPAGE_ITEMS(96), BUTTON_ITEMS(126),
};
// Has the same upper part as the static template, so switching between the two leaves those
// controls in place. The adaptive block then takes 110 to 170 and the buttons follow at 176.
const DialogItemTemplate adaptiveItems[] = {
    HEADLINE_ITEM, STAGE_ITEMS(20), SOLVER_ITEMS(20),
    {optionVisualize, itemCheckBox, "Visualize the process.", 12, 70, 120, 10, 0},
    {optionKeepMatrix, itemCheckBox, "Keep the matrix for reanalysis.", 12, 82, 120, 10, 0},
    {optionEffectiveStress, itemCheckBox, "Effecitive stress analysis(seepage coupled).", 6, 96, 200, 10, 0},
    ADAPTIVE_ITEMS(110), BUTTON_ITEMS(176),
};
// There is no stage group here, which leaves the left column free for the in-situ stress row at
// 52. The blocks below follow one another with gaps of 4 to 6: extended options 122 to 180,
// increments 184 to 324, buttons at 330. Enlarging one block means shifting all below it.
const DialogItemTemplate elastoPlasticItems[] = {
    HEADLINE_ITEM, SOLVER_ITEMS(20), SEEPAGE_ITEMS(92),
    {48, itemCheckBox, "Apply in-situ stress", 6, 52, 90, 10, 0},
    {49, itemPushButton, "Edit", 100, 50, 30, 13, 0},
    EXTENDED_ITEMS(122), INCREMENT_ITEMS(184), BUTTON_ITEMS(330),
};
// Combines the adaptive block, 106 to 166, with the increment block, 170 to 310. It offers no box
// for keeping the matrix, and no unit weight field beside the effective stress box.
const DialogItemTemplate nonlinearAdaptiveItems[] = {
    HEADLINE_ITEM, STAGE_ITEMS(20), SOLVER_ITEMS(20),
    {optionVisualize, itemCheckBox, "Visualize the process.", 12, 70, 120, 10, 0},
    {optionEffectiveStress, itemCheckBox, "Effecitive stress analysis(seepage coupled).", 6, 92, 200, 10, 0},
    ADAPTIVE_ITEMS(106), INCREMENT_ITEMS(170), BUTTON_ITEMS(316),
};
// Follows the elasto-plastic layout down to the increment block's end at 324 and then adds the
// time stepping group from 328 to 386. Items 51 to 54 belong to the visco-plastic stepping, whose
// settings are separate from the time steps of the field templates.
const DialogItemTemplate viscoPlasticItems[] = {
    HEADLINE_ITEM, SOLVER_ITEMS(20), SEEPAGE_ITEMS(92),
    EXTENDED_ITEMS(122), INCREMENT_ITEMS(184),
    {groupTimeStepping, itemGroupBox, "Time Stepping Options", 6, 328, 284, 58, 0},
    {labelAlgorithm, itemStaticText, "Time stepping algorithm", 12, 339, 120, 10, 0},
    {51, itemComboBox, "", 166, 337, 70, 60, 0},
    {labelInitialStep, itemStaticText, "Initial time step length", 12, 353, 120, 10, 0},
    {52, itemEdit, "", 166, 351, 50, 12, 0},
    {labelStepFactor, itemStaticText, "Time step increment factor", 12, 365, 120, 10, 0},
    {53, itemEdit, "", 166, 363, 50, 12, 0},
    {labelStability, itemStaticText, "Time step stability factor", 140, 377, 0, 0, itemStyleHidden},
    {54, itemEdit, "", 230, 363, 50, 12, 0},
    BUTTON_ITEMS(392),
};
// A steady nonlinear heat run falls to the static family in chooseAnalysisOptionsFamily. That is
// why its iteration and tolerance fields carry 18 and 19, the numbers the structural templates of
// that family use for the same two settings.
const DialogItemTemplate steadyHeatItems[] = {
    HEADLINE_ITEM, STAGE_ITEMS(20), SOLVER_ITEMS(20),
    {optionVisualize, itemCheckBox, "Visualize the process.", 12, 70, 120, 10, 0},
    {optionKeepMatrix, itemCheckBox, "Keep the matrix for reanalysis.", 12, 82, 120, 10, 0},
    {labelIterations, itemStaticText, "Max. number of iterations", 12, 98, 120, 10, 0},
    {18, itemEdit, "", 140, 96, 40, 12, 0},
    {labelTolerance, itemStaticText, "Convergence error limit (%)", 12, 112, 120, 10, 0},
    {19, itemEdit, "", 140, 110, 40, 12, 0},
    BUTTON_ITEMS(130),
};
// Items at the places the dynamic family shows them; the damping fields of the three
// choices share their places, only one choice's fields being shown at a time: the
// template shows the Rayleigh pair, and the procedure swaps in the chosen pane.
const DialogItemTemplate dynamicItems[] = {
    HEADLINE_ITEM,
    {dynamicStagesGroup, itemGroupBox, "Processing Stages", 6, 20, 128, 32, 0},
    {49, itemStaticText, "From", 12, 34, 22, 10, 0},
    {dynamicStartStep, itemComboBox, "", 36, 32, 36, 60, 0},
    {50, itemStaticText, "to", 76, 34, 12, 10, 0},
    {dynamicEndStep, itemEdit, "", 90, 32, 40, 12, 0},
    SOLVER_ITEMS(20),
    {18, itemStaticText, "Time step size", 12, 58, 70, 10, 0},
    {dynamicTimeStep, itemEdit, "", 84, 56, 40, 12, 0},
    {19, itemStaticText, "sec", 126, 58, 12, 10, 0},
    {dynamicModesLabel, itemStaticText, "Number of dynamic modes", 12, 94, 110, 10, 0},
    {dynamicModes, itemEdit, "", 124, 92, 40, 12, 0},
    {dynamicIterationsLabel, itemStaticText, "Number of iterations", 170, 94, 76, 10, 0},
    {dynamicIterations, itemEdit, "", 248, 92, 40, 12, 0},
    {dynamicOutputGroup, itemGroupBox, "Output Data Saving", 6, 108, 284, 24, 0},
    {dynamicSaveEvery, itemCheckBox, "Save one for every", 12, 118, 90, 10, 0},
    {dynamicSaveInterval, itemEdit, "", 104, 117, 40, 12, 0},
    {51, itemStaticText, "steps", 148, 119, 30, 10, 0},
    {dynamicSolutionGroup, itemGroupBox, "Solution Method", 6, 136, 140, 46, 0},
    {dynamicDirect, itemRadioButton, "Direct integration", 12, 146, 120, 10, itemStyleGroup},
    {dynamicSuperposition, itemRadioButton, "Mode superposition", 12, 157, 120, 10, 0},
    {dynamicModal, itemRadioButton, "Modal analysis", 12, 168, 120, 10, 0},
    {dynamicMassGroup, itemGroupBox, "Mass Matrix", 150, 136, 140, 46, 0},
    {dynamicLumped, itemRadioButton, "Lumped", 156, 146, 100, 10, itemStyleGroup},
    {dynamicConsistent, itemRadioButton, "Consistent", 156, 157, 100, 10, 0},
    {dynamicIntegrationGroup, itemGroupBox, "Integration Method", 6, 186, 284, 50, 0},
    {dynamicCentralDifference, itemRadioButton, "Central difference (explicit)", 12, 196, 130, 10, itemStyleGroup},
    {dynamicNewmark, itemRadioButton, "Newmark", 12, 207, 130, 10, 0},
    {dynamicWilson, itemRadioButton, "Wilson Theta", 12, 218, 130, 10, 0},
    {dynamicParameterHeadline, itemStaticText, "", 150, 196, 130, 10, 0},
    {dynamicFirstParameterLabel, itemStaticText, "", 150, 209, 50, 10, 0},
    {dynamicFirstParameter, itemEdit, "", 204, 207, 50, 12, 0},
    {dynamicSecondParameterLabel, itemStaticText, "", 150, 223, 50, 10, 0},
    {dynamicSecondParameter, itemEdit, "", 204, 221, 50, 12, 0},
    {dynamicDampingGroup, itemGroupBox, "Damping", 6, 240, 284, 50, 0},
    {dynamicRayleigh, itemCheckBox, "Rayleigh Damping", 12, 250, 140, 10, 0},
    {dynamicModeRayleigh, itemCheckBox, "Mode Equivalent Rayleigh Damping", 12, 262, 140, 10, 0},
    {dynamicModalDamping, itemCheckBox, "Modal Damping", 12, 274, 80, 10, 0},
    {dynamicEditModalDamping, itemPushButton, "Edit", 96, 273, 30, 12, 0},
    {33, itemStaticText, "Stiffness damping ratio", 158, 252, 84, 10, 0},
    {dynamicStiffnessRatio, itemEdit, "", 244, 250, 40, 12, 0},
    {35, itemStaticText, "Mass damping ratio", 158, 266, 84, 10, 0},
    {dynamicMassRatio, itemEdit, "", 244, 264, 40, 12, 0},
    {38, itemStaticText, "Mode 1 damping ratio", 158, 252, 84, 10, itemStyleHidden},
    {dynamicMode1Ratio, itemEdit, "", 244, 250, 40, 12, itemStyleHidden},
    {40, itemStaticText, "Mode 2 damping ratio", 158, 266, 84, 10, itemStyleHidden},
    {dynamicMode2Ratio, itemEdit, "", 244, 264, 40, 12, itemStyleHidden},
    {dynamicSessionsGroup, itemGroupBox, "Sessions and Output Files", 6, 294, 284, 46, 0},
    {dynamicSingleSession, itemRadioButton, "Process in a single session", 12, 304, 130, 10, itemStyleGroup},
    {dynamicMultipleSessions, itemRadioButton, "Process in multiple sessions", 12, 315, 130, 10, 0},
    {dynamicAppendOutput, itemRadioButton, "Append to the end of data", 146, 304, 114, 10, itemStyleGroup},
    {dynamicNewFile, itemRadioButton, "Save to a new file", 146, 315, 114, 10, 0},
    {dynamicMultipleFiles, itemRadioButton, "Save to multiple files, 1 for", 146, 326, 114, 10, 0},
    {dynamicStepsPerFile, itemEdit, "", 262, 325, 24, 12, 0},
    BUTTON_ITEMS(346),
};
// The mode count stands at the left of the solver group, with the mass group below it from 44 to
// 78. The mass group borrows its number from the dynamic template, which causes no clash because
// only one of the two is open at a time.
const DialogItemTemplate bucklingItems[] = {
    HEADLINE_ITEM, SOLVER_ITEMS(20),
    {bucklingModesLabel, itemStaticText, "Number of buckling modes", 12, 28, 90, 10, 0},
    {bucklingModes, itemEdit, "", 102, 26, 30, 12, 0},
    {dynamicMassGroup, itemGroupBox, "Mass Matrix", 6, 44, 128, 34, 0},
    {bucklingLumped, itemRadioButton, "Lumped", 12, 54, 100, 10, itemStyleGroup},
    {bucklingConsistent, itemRadioButton, "Consistent", 12, 65, 100, 10, 0},
    BUTTON_ITEMS(94),
};
// The sequential templates; their labels and groups carry numbers from 390 up.
#define PROCESSING_ITEMS(title)                                                                        \
    {390, itemGroupBox, title, 6, 20, 284, 34, 0},                                                     \
    {sequentialSingleSession, itemRadioButton, "Process in a single session", 12, 30, 130, 10, itemStyleGroup}, \
    {sequentialMultipleSessions, itemRadioButton, "Process in multiple sessions", 12, 41, 130, 10, 0}, \
    {391, itemStaticText, "From", 150, 31, 22, 10, 0},                                                 \
    {sequentialStartStage, itemComboBox, "", 174, 29, 36, 60, 0},                                      \
    {392, itemStaticText, "to", 216, 31, 12, 10, 0},                                                   \
    {sequentialEndStage, itemEdit, "", 230, 29, 40, 12, 0}
// Takes no y because it has a fixed place, 58 to 116 in the left column, under the processing
// group that ends at 54 and beside a solver group that starts at 58. The edit field belongs to the
// third radio button, whose label it completes.
#define OUTPUT_SAVING_ITEMS                                                                            \
    {393, itemGroupBox, "Output Data Saving", 6, 58, 128, 58, 0},                                      \
    {sequentialAppendOutput, itemRadioButton, "Append to the end of data", 12, 68, 118, 10, itemStyleGroup}, \
    {sequentialNewFile, itemRadioButton, "Save to a new file", 12, 80, 118, 10, 0},                    \
    {sequentialMultipleFiles, itemRadioButton, "Save to multiple files, 1 for", 12, 92, 118, 10, 0},   \
    {sequentialStagesPerFile, itemEdit, "", 24, 102, 30, 12, 0},                                       \
    {394, itemStaticText, "stages", 58, 104, 30, 10, 0}
// The choice between per-stage tables and constant settings sits above the constant settings
// themselves. With y = 160 the frame runs to 288, and the constant block starts at 172 with its
// stiffness group ending at 282, inside the frame. CONSTANT_STEP_ITEMS may be defined further
// down, since a macro is expanded only where it is used.
#define SEQUENTIAL_NONLINEAR_ITEMS(y)                                                                  \
    {395, itemGroupBox, "Nonlinear Analysis Control", 6, y, 284, 128, 0},                              \
    {variableIterationItem, itemRadioButton, "Variable step iteration", 12, y + 10, 100, 10, itemStyleGroup}, \
    {editIterationItem, itemPushButton, "Edit", 114, y + 8, 30, 13, 0},                                \
    {constantIterationItem, itemRadioButton, "Constant step iteration", 150, y + 10, 110, 10, 0},      \
    CONSTANT_STEP_ITEMS(y + 12)
// The increment and iteration labels have numbers of their own here instead of labelIncrements and
// labelIterations, so they can be addressed as items. The fields keep 17 to 23. The block reaches
// down to y + 110, the lower edge of the stiffness group.
#define CONSTANT_STEP_ITEMS(y)                                                                         \
    {sequentialIncrementsLabel, itemStaticText, "Number of load increment", 12, y + 11, 150, 10, 0},   \
    {17, itemEdit, "", 166, y + 9, 40, 12, 0},                                                         \
    {sequentialIterationsLabel, itemStaticText, "Iterations within a step", 12, y + 25, 150, 10, 0},   \
    {18, itemEdit, "", 166, y + 23, 40, 12, 0},                                                        \
    {labelTolerance, itemStaticText, "Error tolerace for convergence", 12, y + 39, 150, 10, 0},        \
    {19, itemEdit, "", 166, y + 37, 40, 12, 0},                                                        \
    {groupStiffness, itemGroupBox, "Stiffness Matrix Update", 12, y + 66, 272, 44, 0},                 \
    {20, itemRadioButton, "Constant stiffness matrix (no update)", 18, y + 76, 160, 10, itemStyleGroup}, \
    {21, itemRadioButton, "Update for each step of load increment", 18, y + 87, 160, 10, 0},           \
    {22, itemRadioButton, "Update for each iteration within each step", 18, y + 98, 160, 10, 0},       \
    {23, itemCheckBox, "Specify divisions of incremental steps", 12, y + 53, 170, 10, 0}
// Holds the two rows that INCREMENT_ITEMS already contains, under the same numbers 33, 34, 24 and
// 35. A template may therefore take this macro or INCREMENT_ITEMS but not both, or item lookups
// would meet two items with one number.
#define KEEP_ITEMS(y)                                                                                  \
    {33, itemCheckBox, "Keep stresses at integration points", 12, y, 160, 10, 0},                      \
    {34, itemPushButton, "?", 176, y - 1, 12, 11, 0},                                                  \
    {24, itemCheckBox, "Keep results of intermediate steps", 12, y + 12, 160, 10, 0},                  \
    {35, itemPushButton, "?", 176, y + 11, 12, 11, 0}
// The solver group spans 58 to 126 and the seepage rows 130 to 156, so a template that uses this
// block can continue from 160.
#define SEQUENTIAL_SOLVER_ITEMS SOLVER_ITEMS(58), SEEPAGE_ITEMS(130)

// This list serves two templates, sequentialOptions and coupledStructuralOptions. They differ only
// in number, and so in the headline, which means that a change of an item shows in both.
const DialogItemTemplate sequentialItems[] = {
    HEADLINE_ITEM, PROCESSING_ITEMS("Processing Stages"), OUTPUT_SAVING_ITEMS, SEQUENTIAL_SOLVER_ITEMS,
    BUTTON_ITEMS(160),
};
// The nonlinear control runs from 160 to 288, the keep rows from 294, the extended group from 322
// to 380 and the buttons from 386. The extended group has no safety factor box and no maximum
// factor, so code for items 38, 45 and 46 finds nothing in this template.
const DialogItemTemplate sequentialStagedNonlinearItems[] = {
    HEADLINE_ITEM, PROCESSING_ITEMS("Processing Stages"), OUTPUT_SAVING_ITEMS, SEQUENTIAL_SOLVER_ITEMS,
    SEQUENTIAL_NONLINEAR_ITEMS(160), KEEP_ITEMS(294),
    {groupExtended, itemGroupBox, "Extended Analysis", 6, 322, 284, 58, 0},
    {50, itemCheckBox, "Exaluate failure factor", 12, 332, 100, 10, 0},
    {47, itemPushButton, "?", 114, 331, 12, 11, 0},
    {39, itemRadioButton, "Strength reduction", 12, 346, 100, 10, itemStyleGroup},
    {40, itemRadioButton, "Load multiplication", 12, 358, 100, 10, 0},
    {41, itemStaticText, "Precision", 140, 333, 50, 10, 0},
    {42, itemEdit, "", 196, 331, 60, 12, 0},
    {43, itemStaticText, "Max. iteration", 140, 347, 50, 10, 0},
    {44, itemEdit, "", 196, 345, 60, 12, 0},
    BUTTON_ITEMS(386),
};
// Shows load combinations in the place of stages, with the same item numbers as the staged
// templates. The session and range controls can therefore be handled by the same code, and only
// the group title, passed to PROCESSING_ITEMS, differs.
const DialogItemTemplate nonlinearCombinationItems[] = {
    HEADLINE_ITEM, PROCESSING_ITEMS("Processing Load Combinations"), OUTPUT_SAVING_ITEMS, SEQUENTIAL_SOLVER_ITEMS,
    SEQUENTIAL_NONLINEAR_ITEMS(160),
    {50, itemCheckBox, "Evaluate Failure Factor", 12, 294, 120, 10, 0},
    BUTTON_ITEMS(310),
};
// Offers no choice of per-stage tables, so the constant step block begins directly at the frame's
// top at 160 and ends at 270. The keep rows at 276 lie inside the same frame, which is why it is
// 144 high here and not 128.
const DialogItemTemplate coupledNonlinearItems[] = {
    HEADLINE_ITEM, PROCESSING_ITEMS("Processing Stages"), OUTPUT_SAVING_ITEMS, SEQUENTIAL_SOLVER_ITEMS,
    {395, itemGroupBox, "Nonlinear Analysis Control", 6, 160, 284, 144, 0},
    CONSTANT_STEP_ITEMS(160), KEEP_ITEMS(276),
    BUTTON_ITEMS(310),
};

// The field and coupled templates; their labels carry numbers from 350 up.
#define FIELD_STAGE_ITEMS                                                                              \
    {350, itemGroupBox, "Processing Stages", 6, 20, 284, 34, 0},                                       \
    {fieldSingleSession, itemRadioButton, "Process in a single session", 12, 30, 130, 10, itemStyleGroup}, \
    {fieldMultipleSessions, itemRadioButton, "Process in multiple sessions", 12, 41, 130, 10, 0},      \
    {351, itemStaticText, "From", 150, 31, 22, 10, 0},                                                 \
    {fieldStartStep, itemComboBox, "", 174, 29, 36, 60, 0},                                            \
    {352, itemStaticText, "to", 216, 31, 12, 10, 0},                                                   \
    {fieldEndStep, itemEdit, "", 230, 29, 40, 12, 0}
// The caller passes the number of the square time box, and the help button beside it takes the
// next number. Whoever numbers the items therefore has to leave square + 1 free. The groups occupy
// 58 to 102 and 106 to 130.
#define FIELD_TIME_ITEMS(square)                                                                       \
    {353, itemGroupBox, "Time Stepping", 6, 58, 284, 44, 0},                                           \
    {354, itemStaticText, "Initial time step size", 12, 70, 100, 10, 0},                               \
    {fieldInitialStep, itemEdit, "", 116, 68, 50, 12, 0},                                              \
    {355, itemStaticText, "Time Increment Factor", 12, 84, 100, 10, 0},                                \
    {fieldIncrementFactor, itemEdit, "", 116, 82, 50, 12, 0},                                          \
    {square, itemCheckBox, "Square time option", 176, 70, 90, 10, 0},                                  \
    {(int16_t)(square + 1), itemPushButton, "?", 268, 69, 12, 11, 0},                                  \
    {356, itemGroupBox, "Output Data Saving", 6, 106, 284, 24, 0},                                     \
    {fieldSaveEvery, itemCheckBox, "Save one for every", 12, 116, 90, 10, 0},                          \
    {fieldSaveInterval, itemEdit, "", 104, 115, 40, 12, 0},                                            \
    {357, itemStaticText, "steps", 148, 117, 30, 10, 0}
// The item numbers are parameters because the field templates and the coupled ones number these
// radios differently. itemStyleGroup stands on x and on elevation, so the axis and the criterion
// are two separate choices. The block is 68 high, as is the solver group it is placed beside.
#define SEEPAGE_AXIS_ITEMS(y, x, yy, z, elevation, pressure)                                           \
    {358, itemGroupBox, "Vertical Coordinate Axis", 6, y, 128, 24, 0},                                 \
    {x, itemRadioButton, "X", 12, y + 10, 30, 10, itemStyleGroup},                                     \
    {yy, itemRadioButton, "Y", 46, y + 10, 30, 10, 0},                                                 \
    {z, itemRadioButton, "Z", 80, y + 10, 30, 10, 0},                                                  \
    {359, itemGroupBox, "Criterion for Open Head Modification", 6, y + 28, 128, 40, 0},                \
    {elevation, itemRadioButton, "By elevation", 12, y + 38, 100, 10, itemStyleGroup},                 \
    {pressure, itemRadioButton, "By pressure", 12, y + 50, 100, 10, 0}
// A block 82 high with five settings, all under field numbers. The coupled seepage templates do
// not use it, as they hold the matching settings under their own coupled numbers.
#define SEEPAGE_FIELD_ITEMS(y)                                                                          \
    {360, itemGroupBox, "Seepage", 6, y, 284, 82, 0},                                                  \
    {361, itemStaticText, "Reference level of zero head", 12, y + 12, 150, 10, 0},                     \
    {fieldReferenceLevel, itemEdit, "", 166, y + 10, 40, 12, 0},                                       \
    {362, itemStaticText, "Unit weight of fluid", 12, y + 26, 150, 10, 0},                             \
    {fieldUnitWeight, itemEdit, "", 166, y + 24, 40, 12, 0},                                           \
    {363, itemStaticText, "Open head increment", 12, y + 40, 150, 10, 0},                              \
    {fieldOpenHeadIncrement, itemEdit, "", 166, y + 38, 40, 12, 0},                                    \
    {364, itemStaticText, "Number of iterations within a step", 12, y + 54, 150, 10, 0},               \
    {fieldSeepageIterations, itemEdit, "", 166, y + 52, 40, 12, 0},                                    \
    {365, itemStaticText, "Error tolerance for convergence (%)", 12, y + 68, 150, 10, 0},              \
    {fieldTolerance, itemEdit, "", 166, y + 66, 40, 12, 0}

// Where the results of a session go: the runs of their own that can be continued.
#define FIELD_OUTPUT_FILE_ITEMS_AT(x, y)                                                               \
    {382, itemGroupBox, "Output Files", x, y, 128, 58, 0},                                             \
    {sequentialAppendOutput, itemRadioButton, "Append to the end of data", x + 6, y + 10, 118, 10, itemStyleGroup}, \
    {sequentialNewFile, itemRadioButton, "Save to a new file", x + 6, y + 22, 118, 10, 0},             \
    {sequentialMultipleFiles, itemRadioButton, "Save to multiple files, 1 for", x + 6, y + 34, 118, 10, 0}, \
    {sequentialStagesPerFile, itemEdit, "", x + 18, y + 44, 30, 12, 0},                                \
    {383, itemStaticText, "steps", x + 52, y + 46, 30, 10, 0}
// The short form for templates that have the left column free. The seepage-stress templates call
// the longer macro with x = 296 because the axis radios already take up the left column there.
#define FIELD_OUTPUT_FILE_ITEMS(y) FIELD_OUTPUT_FILE_ITEMS_AT(6, y)

// The staged seepage template: the sessions, result files and solver above; the constant
// step settings under the choice of per-stage tables, which replace them; the seepage
// settings below. Its g label takes a number of its own, 34 being the number of steps.
#define STAGED_STEP_ITEMS(y)                                                                           \
    {groupTimeStepping, itemGroupBox, "Transient Analysis Control", 6, y, 284, 64, 0},                 \
    {variableTimeStepItem, itemRadioButton, "Variable step processing", 12, y + 10, 100, 10, itemStyleGroup}, \
    {editTimeStepItem, itemPushButton, "Edit", 114, y + 8, 30, 13, 0},                                 \
    {constantTimeStepItem, itemRadioButton, "Constant step processing", 150, y + 10, 110, 10, 0},      \
    {396, itemStaticText, "Number of time steps", 12, y + 26, 90, 10, 0},                              \
    {stagedStepCountItem, itemEdit, "", 104, y + 24, 40, 12, 0},                                       \
    {397, itemStaticText, "Initial time step size", 12, y + 40, 90, 10, 0},                            \
    {stagedInitialStepItem, itemEdit, "", 104, y + 38, 40, 12, 0},                                     \
    {398, itemStaticText, "Output interval", 12, y + 52, 90, 10, 0},                               \
    {stagedOutputIntervalItem, itemEdit, "", 104, y + 50, 40, 12, 0},                                  \
    {399, itemStaticText, "Time Increment Factor", 150, y + 26, 84, 10, 0},                            \
    {stagedIncrementFactorItem, itemEdit, "", 236, y + 24, 40, 12, 0},                                 \
    {stagedSquareTimeItem, itemCheckBox, "Square time option", 150, y + 52, 90, 10, 0},                \
    {stagedSquareTimeHelpItem, itemPushButton, "?", 242, y + 51, 12, 11, 0}
// Writes out the output file rows instead of using FIELD_OUTPUT_FILE_ITEMS, because the result
// files are counted in stages here and in steps there. The step control then runs from 130 to 194,
// the axis radios and other options from 198 to 266, and the seepage settings from 270 to 352.
const DialogItemTemplate sequentialTransientItems[] = {
    HEADLINE_ITEM, FIELD_STAGE_ITEMS,
    {382, itemGroupBox, "Output Files", 6, 58, 128, 58, 0},
    {sequentialAppendOutput, itemRadioButton, "Append to the end of data", 12, 68, 118, 10, itemStyleGroup},
    {sequentialNewFile, itemRadioButton, "Save to a new file", 12, 80, 118, 10, 0},
    {sequentialMultipleFiles, itemRadioButton, "Save to multiple files, 1 for", 12, 92, 118, 10, 0},
    {sequentialStagesPerFile, itemEdit, "", 24, 102, 30, 12, 0},
    {383, itemStaticText, "stages", 58, 104, 30, 10, 0},
    SOLVER_ITEMS(58), STAGED_STEP_ITEMS(130),
    SEEPAGE_AXIS_ITEMS(198, 18, 19, 20, fieldByElevation, fieldByPressure),
    {369, itemGroupBox, "Other Analysis Options", 140, 198, 150, 68, 0},
    {fieldInitializeSteady, itemCheckBox, "Initialize by steady state solution", 146, 210, 140, 10, 0},
    {fieldVelocityHead, itemCheckBox, "Consider velocity head", 146, 224, 100, 10, 0},
    {stagedGravityLabel, itemStaticText, "g=", 146, 240, 12, 10, 0},
    {fieldGravity, itemEdit, "", 160, 238, 40, 12, 0},
    SEEPAGE_FIELD_ITEMS(270), BUTTON_ITEMS(358),
};
// Output files and solver share the band from 134: the files end at 192 and the taller solver
// group at 202, which puts the buttons at 208.
const DialogItemTemplate transientHeatItems[] = {
    HEADLINE_ITEM, FIELD_STAGE_ITEMS, FIELD_TIME_ITEMS(fieldSquareTime), SOLVER_ITEMS(134),
    FIELD_OUTPUT_FILE_ITEMS(134), BUTTON_ITEMS(208),
};
// Fluid runs always take the sparse solver: the radios show it, and no renumbering
// applies.
const DialogItemTemplate fluidItems[] = {
    HEADLINE_ITEM, FIELD_STAGE_ITEMS, FIELD_TIME_ITEMS(fieldSquareTime),
    {groupSolver, itemGroupBox, "Equation Solver", 140, 134, 150, 46, 0},
    {optionFrontal, itemRadioButton, "Frontal", 146, 144, 60, 10, itemStyleGroup},
    {optionSkyline, itemRadioButton, "Skyline", 146, 155, 60, 10, 0},
    {optionSparse, itemRadioButton, "Sparse", 146, 166, 60, 10, 0},
    FIELD_OUTPUT_FILE_ITEMS(134),
    {384, itemGroupBox, "Method of Formulation", 6, 196, 284, 34, 0},
    {fieldPenaltyFormulation, itemRadioButton, "Penalty function formulation", 12, 206, 200, 10, itemStyleGroup},
    {fieldVelocityPressureFormulation, itemRadioButton, "Velocity-pressure formulation.", 12, 217, 200, 10, 0},
    BUTTON_ITEMS(236),
};
// Its iteration and tolerance fields have field numbers, not the 18 and 19 of the steady heat
// template. Within the field family those two numbers are the X and Y axis radios of the seepage
// templates, and one family handler serves them all.
const DialogItemTemplate nonlinearTransientHeatItems[] = {
    HEADLINE_ITEM, FIELD_STAGE_ITEMS, FIELD_TIME_ITEMS(fieldSquareTime), SOLVER_ITEMS(134),
    FIELD_OUTPUT_FILE_ITEMS(134),
    {366, itemGroupBox, "Nonlinear Iteration Options", 6, 206, 284, 46, 0},
    {367, itemStaticText, "Max. number of iterations", 12, 218, 150, 10, 0},
    {fieldHeatIterations, itemEdit, "", 166, 216, 40, 12, 0},
    {368, itemStaticText, "Convergence error limit (%)", 12, 234, 150, 10, 0},
    {fieldHeatTolerance, itemEdit, "", 166, 232, 40, 12, 0},
    BUTTON_ITEMS(260),
};
// The steady case needs no stage range, time steps or output files. The axis radios and the solver
// group stand side by side from 20 to 88, with the seepage settings below them from 94 to 176.
const DialogItemTemplate seepageItems[] = {
    HEADLINE_ITEM, SOLVER_ITEMS(20), SEEPAGE_AXIS_ITEMS(20, 18, 19, 20, fieldByElevation, fieldByPressure),
    SEEPAGE_FIELD_ITEMS(94), BUTTON_ITEMS(182),
};
// Stacks all the field blocks: axis radios and solver from 134 to 202, output files from 206 to
// 264, seepage settings from 268 to 350 and the other options from 354 to 384. The item numbers
// are the ones used in the steady seepage template, so shared settings can be handled once.
const DialogItemTemplate transientSeepageItems[] = {
    HEADLINE_ITEM, FIELD_STAGE_ITEMS, FIELD_TIME_ITEMS(fieldSquareTime), SOLVER_ITEMS(134),
    SEEPAGE_AXIS_ITEMS(134, 18, 19, 20, fieldByElevation, fieldByPressure), FIELD_OUTPUT_FILE_ITEMS(206),
    SEEPAGE_FIELD_ITEMS(268),
    {369, itemGroupBox, "Other Analysis Options", 6, 354, 284, 30, 0},
    {fieldInitializeSteady, itemCheckBox, "Initialize by steady state solution", 12, 364, 140, 10, 0},
    {fieldVelocityHead, itemCheckBox, "Consider velocity head", 156, 364, 90, 10, 0},
    {fieldGravityLabel, itemStaticText, "g=", 156, 375, 12, 8, 0},
    {fieldGravity, itemEdit, "", 246, 362, 40, 12, 0},
    BUTTON_ITEMS(390),
};
// The caller supplies the first label because the field side of the coupling is seepage in one
// case and heat in another. The other rows belong to the structural side. The frame is 348 wide
// and ends at x = 354, beyond the 296 of the ordinary templates.
#define COUPLED_NONLINEAR_ITEMS(fieldIterationsText)                                                   \
    {370, itemGroupBox, "Nonlinear Analysis Control", 6, 206, 348, 88, 0},                             \
    {coupledFieldIterationsLabel, itemStaticText, fieldIterationsText, 12, 218, 150, 10, 0},           \
    {coupledFieldIterations, itemEdit, "", 166, 216, 34, 12, 0},                                       \
    {371, itemStaticText, "Number of load increments (structure)", 12, 232, 150, 10, 0},               \
    {coupledIncrements, itemEdit, "", 166, 230, 34, 12, 0},                                            \
    {372, itemStaticText, "Iterations within a step (structure)", 12, 246, 150, 10, 0},                \
    {coupledStructuralIterations, itemEdit, "", 166, 244, 34, 12, 0},                                  \
    {373, itemStaticText, "Convergence error limit", 12, 260, 150, 10, 0},                             \
    {coupledTolerance, itemEdit, "", 166, 258, 34, 12, 0},                                             \
    {374, itemGroupBox, "Stiffness Matrix Update (Structure)", 220, 214, 134, 46, 0},                  \
    {coupledConstantStiffness, itemRadioButton, "Constant stiffness matrix", 224, 224, 126, 10, itemStyleGroup}, \
    {coupledStepStiffness, itemRadioButton, "Update for each step", 224, 235, 126, 10, 0},             \
    {coupledIterationStiffness, itemRadioButton, "Update for each iteration", 224, 246, 126, 10, 0},   \
    {coupledFailureFactor, itemCheckBox, "Evaluate Failure Factor", 224, 264, 126, 10, 0}
// The seepage controls and buttons both seepage-stress templates end with.
#define SEEPAGE_STRESS_TAIL_ITEMS \
    {375, itemStaticText, "Open head increment", 12, 274, 150, 10, 0}, \
    {coupledOpenHeadIncrement, itemEdit, "", 166, 272, 34, 12, 0}, \
    {coupledEffectiveStress, itemCheckBox, "Effecitive stress analysis.", 12, 300, 140, 10, 0}, \
    {coupledInitializeSteady, itemCheckBox, "Initialize by steady state solution", 12, 312, 140, 10, 0}, \
    {coupledVelocityHead, itemCheckBox, "Consider velocity head", 12, 324, 90, 10, 0}, \
    {coupledGravityLabel, itemStaticText, "g=", 104, 325, 12, 10, 0}, \
    {coupledGravity, itemEdit, "", 118, 323, 40, 12, 0}, \
    {coupledReferenceLabel, itemStaticText, "Reference level of zero head", 220, 302, 100, 10, 0}, \
    {coupledReference, itemEdit, "", 320, 300, 34, 12, 0}, \
    {376, itemStaticText, "Unit weight of fluid", 220, 316, 100, 10, 0}, \
    {coupledUnitWeight, itemEdit, "", 320, 314, 34, 12, 0}, \
    BUTTON_ITEMS(342)
// The output files stand at x = 296, right of the stage group that ends at 290, which explains the
// width of 430. The open head row of the tail lies at 272, inside the nonlinear frame that reaches
// down to 294, so the two macros have to be moved together.
const DialogItemTemplate seepageStressItems[] = {
    HEADLINE_ITEM, FIELD_STAGE_ITEMS, FIELD_TIME_ITEMS(coupledSquareTime), SOLVER_ITEMS(134),
    SEEPAGE_AXIS_ITEMS(134, coupledAxisX, coupledAxisY, coupledAxisZ, coupledByElevation, coupledByPressure),
    COUPLED_NONLINEAR_ITEMS("Iterations within a step (seepage)"), FIELD_OUTPUT_FILE_ITEMS_AT(296, 20),
    SEEPAGE_STRESS_TAIL_ITEMS,
};
// The staged seepage-stress template keeps its time steps per stage: its step size and
// factor move into the transient seepage control beside the output files.
#define STAGED_COUPLED_TIME_ITEMS                                                                      \
    {353, itemGroupBox, "Time Stepping", 6, 58, 284, 24, 0},                                           \
    {coupledSquareTime, itemCheckBox, "Square time option", 12, 68, 90, 10, 0},                        \
    {coupledSquareTimeHelp, itemPushButton, "?", 104, 67, 12, 11, 0},                                  \
    {356, itemGroupBox, "Output Data Saving", 6, 86, 284, 24, 0},                                      \
    {fieldSaveEvery, itemCheckBox, "Save one for every", 12, 96, 90, 10, 0},                           \
    {fieldSaveInterval, itemEdit, "", 104, 95, 40, 12, 0},                                             \
    {357, itemStaticText, "steps", 148, 97, 30, 10, 0}
// The step size and factor fields have the numbers fieldInitialStep and fieldIncrementFactor,
// which FIELD_TIME_ITEMS uses too. A template can hold only one of the two blocks, and so the
// staged template takes STAGED_COUPLED_TIME_ITEMS, which lacks these fields.
#define STAGED_SEEPAGE_STEP_ITEMS(x, y)                                                                \
    {385, itemGroupBox, "Transient Seepage Analysis Control", x, y, 128, 120, 0},                      \
    {coupledVariableSteps, itemRadioButton, "Variable step processing", x + 6, y + 10, 94, 10, itemStyleGroup}, \
    {coupledEditSteps, itemPushButton, "Edit", x + 102, y + 9, 20, 11, 0},                              \
    {coupledConstantSteps, itemRadioButton, "Constant step processing", x + 6, y + 22, 110, 10, 0},    \
    {coupledStepCountLabel, itemStaticText, "Number of time steps", x + 6, y + 38, 76, 10, 0},          \
    {coupledStepCount, itemEdit, "", x + 84, y + 36, 38, 12, 0},                                       \
    {coupledCouplingIntervalLabel, itemStaticText, "Coupling & output interval", x + 6, y + 52, 116, 10, 0}, \
    {coupledCouplingInterval, itemEdit, "", x + 84, y + 62, 24, 12, 0},                                \
    {coupledCouplingIntervalHelp, itemPushButton, "?", x + 110, y + 62, 12, 11, 0},                    \
    {coupledInitialStepLabel, itemStaticText, "Initial time step size", x + 6, y + 80, 76, 10, 0},     \
    {fieldInitialStep, itemEdit, "", x + 84, y + 78, 38, 12, 0},                                       \
    {coupledIncrementFactorLabel, itemStaticText, "Time Increment Factor", x + 6, y + 96, 76, 10, 0},  \
    {fieldIncrementFactor, itemEdit, "", x + 84, y + 94, 38, 12, 0}
// In the right column the output files take 20 to 78 and the step control 82 to 202, ending at x =
// 424 within the width of 430. The nonlinear frame starts at 206, just below, and may therefore
// reach across to 354.
const DialogItemTemplate stagedSeepageStressItems[] = {
    HEADLINE_ITEM, FIELD_STAGE_ITEMS, STAGED_COUPLED_TIME_ITEMS, SOLVER_ITEMS(134),
    SEEPAGE_AXIS_ITEMS(134, coupledAxisX, coupledAxisY, coupledAxisZ, coupledByElevation, coupledByPressure),
    COUPLED_NONLINEAR_ITEMS("Iterations within a step (seepage)"), FIELD_OUTPUT_FILE_ITEMS_AT(296, 20), STAGED_SEEPAGE_STEP_ITEMS(296, 82),
    SEEPAGE_STRESS_TAIL_ITEMS,
};
// Without axis radios the left column is free at 134, so the output files fit there and 360 is
// wide enough. coupledReference stands for a temperature in this template and for the level of
// zero head in the seepage ones, under one item number.
const DialogItemTemplate heatStressItems[] = {
    HEADLINE_ITEM, FIELD_STAGE_ITEMS, FIELD_TIME_ITEMS(coupledSquareTime), SOLVER_ITEMS(134),
    COUPLED_NONLINEAR_ITEMS("Iterations within a step (heat analysis)"), FIELD_OUTPUT_FILE_ITEMS(134),
    {coupledReferenceLabel, itemStaticText, "Reference temperature", 12, 302, 110, 10, 0},
    {coupledReference, itemEdit, "", 124, 300, 50, 12, 0},
    BUTTON_ITEMS(320),
};

// Declared ahead because the template table below needs its address, while its body needs helpers
// that come later.
intptr_t optionsDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);

// Fills in the title, the width of 296 and the shared procedure. The items argument has to be the
// array itself: COUNT divides the sizes, which would give a wrong number for a pointer.
#define OPTIONS(number, items, height) {number, "Analysis Options", 296, height, items, COUNT(items), optionsDialogProc}
// Every number that chooseAnalysisOptionsTemplate can return needs a row here, since the dialog is
// opened by that number alone. A new template also needs a row in headlines and an agreeing answer
// from chooseAnalysisOptionsFamily.
const DialogTemplate optionTemplates[] = {
    // The coupled templates are wider: their nonlinear labels are long, and the seepage
    // one keeps its output files beside the time stepping.
    {seepageStressOptions, "Analysis Options", 430, 362, seepageStressItems, COUNT(seepageStressItems), optionsDialogProc},
    {heatStressOptions, "Analysis Options", 360, 340, heatStressItems, COUNT(heatStressItems), optionsDialogProc},
    {stagedSeepageStressOptions, "Analysis Options", 430, 362, stagedSeepageStressItems, COUNT(stagedSeepageStressItems),
     optionsDialogProc},
    OPTIONS(nonlinearTransientHeatOptions, nonlinearTransientHeatItems, 280),
    OPTIONS(steadyNonlinearHeatOptions, steadyHeatItems, 150),
    OPTIONS(transientHeatOptions, transientHeatItems, 228),
    OPTIONS(staticOptions, staticItems, 146),
    OPTIONS(elastoPlasticOptions, elastoPlasticItems, 350),
    OPTIONS(dynamicOptions, dynamicItems, 366),
    OPTIONS(sequentialOptions, sequentialItems, 180),
    OPTIONS(adaptiveOptions, adaptiveItems, 196),
    OPTIONS(nonlinearAdaptiveOptions, nonlinearAdaptiveItems, 336),
    OPTIONS(sequentialNonlinearOptions, sequentialStagedNonlinearItems, 406),
    OPTIONS(coupledNonlinearOptions, coupledNonlinearItems, 330),
    OPTIONS(coupledStructuralOptions, sequentialItems, 180),
    OPTIONS(seepageOptions, seepageItems, 202),
    OPTIONS(transientSeepageOptions, transientSeepageItems, 410),
    OPTIONS(sequentialTransientOptions, sequentialTransientItems, 378),
    OPTIONS(nonlinearCombinationOptions, nonlinearCombinationItems, 330),
    OPTIONS(viscoPlasticOptions, viscoPlasticItems, 412),
    OPTIONS(bucklingOptions, bucklingItems, 114),
    OPTIONS(fluidOptions, fluidItems, 256),
};
// runModalDialog is given only a number, so the templates have to be made known beforehand. This
// object takes the table while the program's static objects are built. It is not used by name in
// this code, but has to stay.
DialogTemplateTable optionTemplateTable(optionTemplates, COUNT(optionTemplates));

struct Headline {
    uint16_t number;
    const char* text;
};
// Searched from the top by getAnalysisOptionsHeadline, so the order does not matter as long as
// each number occurs once. A template without a row opens with a blank headline.
const Headline headlines[] = {
    {seepageStressOptions, "Seepage-Stress Coupled Analysis Options"},
    {stagedSeepageStressOptions, "Seepage-Stress Coupled Analysis Options"},
    {heatStressOptions, "Heat-Stress Coupled Analysis Options"},
    {nonlinearTransientHeatOptions, "Nonlinear Transient Heat Analysis"},
    {transientHeatOptions, "Transient Heat Analysis Options"},
    {steadyNonlinearHeatOptions, "Analysis Options"},
    {seepageOptions, "Seepage Analysis Options"},
    {transientSeepageOptions, "Transient Seepage Analysis Options"},
    {sequentialTransientOptions, "Sequential Transient Analysis Options"},
    {fluidOptions, "Fluid Analysis Option"},
    {bucklingOptions, "Buckling Analysis Options"},
    {coupledNonlinearOptions, "Coupled Nonlinear Analysis Options"},
    {coupledStructuralOptions, "Coupled Structural Analysis Options"},
    {dynamicOptions, "Dynamic Analysis Options"},
    {nonlinearCombinationOptions, "Nonlinear Load Combination Analysis Options"},
    {sequentialNonlinearOptions, "Sequential Nonlinear Analysis Options"},
    {nonlinearAdaptiveOptions, "Nonlinear Analysis Options"},
    {viscoPlasticOptions, "Nonlinear (Visco-plastic) Analysis Options"},
    {elastoPlasticOptions, "Nonlinear (Elasto-plastic) Analysis Options"},
    {sequentialOptions, "Sequential Analysis Options"},
    {adaptiveOptions, "Analysis Options"},
    {staticOptions, "Analysis Options"},
};

// ---- the kept copy ----

// A stage's entries of the per-stage step tables.
struct KeptStageSteps {
    // prepareAnalysisOptions fills this structure by position, so the members must keep their
    // order: increments and iterations from nonlinearOptions[0] and [1], then step count, output
    // interval, step size and factor. Swapping two of the same type would compile and restore
    // wrong values.
    int16_t increments, iterations, steps, interval;
    double stepSize, factor;
};
// Holds everything that Cancel puts back. The handlers write straight into the program's settings
// while the dialog is open, so a global that a handler newly changes has to be added here, in
// prepareAnalysisOptions and in restoreAnalysisOptions.
struct KeptOptions {
    // Copied as a whole, so a field added to AnalysisSettings is kept without further work. The
    // members below exist for the settings that live outside that structure.
    AnalysisSettings settings;
    int32_t solverKind;
    uint8_t optimizeElements, optimizeNodes, keepMatrix;
    double unitWeight;
    // Has to be as long as loadStepFactors, because restoring copies the size of this array into
    // that one.
    double factors[500];
    int16_t timeSteps, outputInterval;
    double initialStep, incrementFactor;
    // These two are read and written through functions and not copied from a variable, since the
    // code here has no variable for them.
    bool variableIteration, variableProcessing;
    // Indexed by the stage's position in stageTables, not by any number of the stage itself.
    std::vector<KeptStageSteps> stages;
};
// There is only one copy, overwritten by each prepareAnalysisOptions. It is valid from that call
// until the dialog is done, so options dialogs of this kind cannot be nested.
KeptOptions kept;
// The number of the template on screen, or 0 when none is open. showAnalysisOptionsDialog sets it
// before each opening and clears it at the end.
uint16_t openTemplate = 0;

// True for a field analysis in progress and also for a model whose family is heat or seepage, so
// either condition alone leads to the field templates.
bool isFieldRun() {
    return fieldAnalysis != 0 || analysisSettings.analysisFamily == analysisHeat ||
           analysisSettings.analysisFamily == analysisSeepage;
}

bool isNonlinear() { return analysisSettings.materialNonlinear || analysisSettings.geometricNonlinear; }
bool isStaged() { return analysisSettings.staged != 0; }
// The structural pass of a coupled model whose field steps in time.
bool isTransientCoupledStructuralPass() { return isCoupledStructuralAnalysis() && isTransientFieldAnalysis(); }

bool isSolverItem(int16_t item) { return item == optionFrontal || item == optionSkyline || item == optionSparse; }

// Any kind that is neither frontal nor sparse shows as skyline, so one of the three radios is
// always checked.
int16_t solverItemOf(int32_t kind) {
    return kind == solverFrontal ? optionFrontal : kind == solverSparse ? optionSparse : optionSkyline;
}

// Sets all three radios from the stored solver kind and does not rely on the button that was
// pressed. It can therefore be called at opening and after any change of the setting.
void showSolverChoice(WindowRef dialog) {
    for (int16_t item : {optionFrontal, optionSkyline, optionSparse})
        setOptionCheck(dialog, item, item == solverItemOf(analysisSetup.solverKind));
    // Element order matters to the frontal solver and node order to the skyline solver. With the
    // sparse solver both boxes are disabled. Their stored settings are left alone, so they return
    // when the solver is chosen again.
    enableOption(dialog, optionOptimizeElements, analysisSetup.solverKind == solverFrontal);
    enableOption(dialog, optionOptimizeNodes, analysisSetup.solverKind == solverSkyline);
}

// Serves all the templates in the table. What differs between them is decided further on by the
// family of the run, not by separate procedures.
intptr_t optionsDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    // Handled before the suppression test below, so a dialog is filled in even if the flag is set
    // when it opens.
    if (message == msgInitDialog) {
        initAnalysisOptionsDialog(dialog);
        setItemHeadlineFont(dialog, itemHeadline);
        return 1;
    }
    // The program's own changes of a field are no entries of the user.
    if (message != msgCommand || messageSuppressionFlag) return message == msgCommand;
    // The command word carries the item in its low 16 bits and the notification in the high ones.
    // For example, 0x00030011 is item 17 with notification 3.
    int32_t result = dispatchAnalysisOptionsCommand(dialog, (int16_t)(word & 0xffff), (uint16_t)(word >> 16));
    // Zero keeps the dialog open. Any other value closes it and becomes the result of
    // runModalDialog: 1 accepts, -1 cancels and -2 asks showAnalysisOptionsDialog to open the
    // dialog again.
    if (result != 0) endDialog(dialog, result);
    return 1;
}

}  // namespace

// ---- helpers ----

void setOptionCheck(WindowRef dialog, int16_t item, bool on) {
    // An item the open template does not have is passed over. This lets initAnalysisOptionsDialog
    // treat all templates alike, though the dynamic template, for example, has no stage radios.
    if (WindowRef control = getDialogItem(dialog, item)) setButtonCheckState(control, on ? 1 : 0);
}

// Like setOptionCheck, does nothing for an item that is absent from the open template.
void enableOption(WindowRef dialog, int16_t item, bool on) {
    if (WindowRef control = getDialogItem(dialog, item)) enableWindow(control, on);
}

// The program's own text in a field: the dialog does not take it for an entry.
static void setOptionText(WindowRef dialog, int16_t item, const char* text) {
    // Looked up before the flag is touched, so the early return cannot leave messages suppressed.
    WindowRef control = getDialogItem(dialog, item);
    if (!control) return;
    // The former value is put back at the end, not a plain 0. A caller that has already suppressed
    // messages stays suppressed after this call.
    uint8_t quiet = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setItemWindowText(control, text);
    messageSuppressionFlag = quiet;
}

// Numbers are written as the dialog fields' own, so that O.K. refuses a text that is none
// and a value shown and taken again is the same in any locale.
void showOptionInteger(WindowRef dialog, int16_t item, int32_t value) {
    // 32 characters hold any 32-bit number, at most 11 characters with its sign, and the closing
    // zero.
    char text[32];
    snprintf(text, sizeof text, "%d", value);
    setOptionText(dialog, item, text);
    if (WindowRef control = getDialogItem(dialog, item)) markNumberField(control, NumberFieldKind::whole);
}

// The real counterpart of showOptionInteger. The text comes from formatRealField because
// parseRealField reads it back in readOptionReal, and the two have to agree on the form of a
// number.
void showOptionReal(WindowRef dialog, int16_t item, double value) {
    char text[32];
    formatRealField(value, text);
    setOptionText(dialog, item, text);
    if (WindowRef control = getDialogItem(dialog, item)) markNumberField(control, NumberFieldKind::real);
}

// Returns false for a missing item and for an empty field, and in both cases leaves the value
// untouched. Otherwise the answer is that of parseRealField, so callers have to test the result
// before they use the value.
bool readOptionReal(WindowRef dialog, int16_t item, double* value) {
    WindowRef control = getDialogItem(dialog, item);
    char text[64] = {};
    if (!control || getItemWindowText(control, text, sizeof text) == 0) return false;
    return parseRealField(text, value);
}

// Reads the field as a real first, so a whole number written with a decimal part of zero is
// accepted.
bool readOptionInteger(WindowRef dialog, int16_t item, int32_t* value) {
    double v;
    // Casting to a whole number and back shows whether there was a fraction: 12.0 stays 12 and
    // passes, while 12.5 becomes 12, differs and is refused.
    if (!readOptionReal(dialog, item, &v) || v != (double)(int64_t)v) return false;
    *value = (int32_t)v;
    return true;
}

// Divides the load evenly: a count of 4 gives 0.25, 0.5, 0.75 and 1. A count of zero or less
// writes nothing, and entries beyond the count keep what they held.
void setUniformLoadSteps(int16_t count) {
    // The 1.0 makes the division a real one; with whole numbers every factor but the last would be
    // 0. The second limit keeps the loop inside the array.
    for (int16_t i = 0; i < count && i < 500; ++i) loadStepFactors[i] = (i + 1.0) / count;
}

// ---- choosing ----

AnalysisOptionsFamily chooseAnalysisOptionsFamily() {
    // The order of these tests decides the family, because a run can meet several of them. Coupled
    // runs come first, or a staged coupled seepage run would be taken for a plain staged one.
    if (coupledRun || isGeotechnicalConsolidation()) return familyCoupled;
    // Tested ahead of the general staged case, which would otherwise hand a staged seepage run to
    // the sequential handler, whose templates have other items.
    if (isStaged() && isFieldRun()) return familyStagedField;
    // Load combinations and the structural pass of a transient coupled model use the sequential
    // family even without stages, since their templates are built from the same processing and
    // output blocks.
    if (isStaged() || isNonlinearLoadCombination() || isTransientCoupledStructuralPass()) return familySequential;
    if (bucklingAnalysisActive) return familyBuckling;
    if (isDynamicStructural()) return familyDynamic;
    // Only transient heat belongs to the field family. Steady heat, linear or not, goes on to the
    // static family below.
    if (isFluidAnalysis() || isSeepageKind() || (isHeatKind() && analysisSettings.transient)) return familyField;
    // Takes what is left, which includes the adaptive, elasto-plastic and visco-plastic templates
    // as well as the linear static one.
    return familyStatic;
}

// Its tests mirror those of chooseAnalysisOptionsFamily, and the two have to agree: the family's
// handler reads the items of the template chosen here. A staged seepage run, for example, gives
// sequentialTransientOptions here and familyStagedField there. Changing a condition in one calls
// for a look at the other.
int16_t chooseAnalysisOptionsTemplate() {
    const AnalysisSettings& s = analysisSettings;
    if (coupledRun) {
        // Only seepage has a staged form among the coupled runs. Coupled heat takes the same
        // template with or without stages.
        if (isSeepageFieldKind()) return isStaged() ? stagedSeepageStressOptions : seepageStressOptions;
        return heatStressOptions;
    }
    // Field runs are settled completely inside this block, which returns in every case. The
    // nonlinear flags of the structure, tested further down, therefore have no influence on a heat
    // or seepage run.
    if (isFieldRun()) {
        // Transient heat is tested before steady nonlinear heat. The heatNonlinear flag can be set
        // in both cases and only picks the variant here.
        if (isHeatKind() && s.transient) return s.heatNonlinear ? nonlinearTransientHeatOptions : transientHeatOptions;
        if (isHeatKind() && s.heatNonlinear) return steadyNonlinearHeatOptions;
        if (isSeepageKind())
            return isStaged() ? sequentialTransientOptions : s.transient ? transientSeepageOptions : seepageOptions;
        // Steady linear heat has no settings of its own and shares the templates of linear
        // statics.
        return s.adaptiveAnalysis ? adaptiveOptions : staticOptions;
    }
    // Consolidation uses the seepage-stress templates even when no coupled run is set, matching
    // the first test of chooseAnalysisOptionsFamily.
    if (isGeotechnicalConsolidation()) return isStaged() ? stagedSeepageStressOptions : seepageStressOptions;
    if (bucklingAnalysisActive) return bucklingOptions;
    if (isFluidAnalysis()) return fluidOptions;
    // Placed before the general nonlinear test, so a nonlinear structural pass gets its own
    // template and not one of the plain nonlinear ones.
    if (isTransientCoupledStructuralPass()) return isMaterialNonlinearStatic() ? coupledNonlinearOptions : coupledStructuralOptions;
    if (isDynamicStructural()) return dynamicOptions;
    if (isNonlinearLoadCombination()) return nonlinearCombinationOptions;
    // Stages win over adaptive analysis, and adaptive over the material law: a staged
    // visco-plastic run gets the sequential nonlinear template. The visco-plastic template, with
    // its time stepping group, is reached only when neither applies.
    if (isNonlinear()) {
        if (isStaged()) return sequentialNonlinearOptions;
        if (s.adaptiveAnalysis) return nonlinearAdaptiveOptions;
        return s.viscoPlastic ? viscoPlasticOptions : elastoPlasticOptions;
    }
    if (isStaged()) return sequentialOptions;
    return s.adaptiveAnalysis ? adaptiveOptions : staticOptions;
}

// An unknown number gives an empty text and not null, so the result can be put into a window
// directly.
const char* getAnalysisOptionsHeadline(uint16_t number) {
    for (const Headline& h : headlines)
        if (h.number == number) return h.text;
    return "";
}

// Lets other code learn which template is on screen; 0 means that no options dialog is open.
uint16_t getOpenAnalysisOptionsTemplate() { return openTemplate; }

// ---- kept copy and defaults ----

void prepareAnalysisOptions() {
    AnalysisSettings& s = analysisSettings;
    // A held decomposition (its scratch stamp) makes the run a reanalysis by default.
    s.reanalysis = scratchFileStamp != 0 ? 1 : 0;
    // A reanalysis uses the matrix already held, so the wish to keep a new one is dropped.
    if (s.reanalysis) keepMatrixForReanalysis = 0;
    // Large models with no solution yet start with the sparse solver. This happens before the copy
    // below is taken, so the new solver, like the reanalysis default, remains after Cancel.
    if (!s.reanalysis && !isSolutionAvailable() && modelTables.nodeCount >= sparseSolverNodeThreshold)
        analysisSetup.solverKind = solverSparse;
    // From here the present state is copied. Changes made above this point outlast Cancel, while
    // those made below the copy, such as the filled-in defaults, are undone by it. A new default
    // has to be placed with that in mind.
    kept.settings = s;
    kept.solverKind = analysisSetup.solverKind;
    kept.optimizeElements = optimizeElementNumbersOption;
    kept.optimizeNodes = optimizeNodeNumbersOption;
    kept.keepMatrix = keepMatrixForReanalysis;
    kept.unitWeight = unitWeightOfFluid;
    // All 500 factors are copied, not just those in use, because the number of increments can
    // change while the dialog is open.
    memcpy(kept.factors, loadStepFactors, sizeof kept.factors);
    kept.timeSteps = timeStepCount;
    kept.outputInterval = outputStepInterval;
    kept.initialStep = initialTimeStep;
    kept.incrementFactor = timeIncrementFactor;
    kept.variableIteration = isVariableStepIteration();
    kept.variableProcessing = isVariableStepProcessing();
    // The copy lives on between dialogs, so the stages of the previous one have to go first.
    // Otherwise the new stages would be appended and the positions would no longer match.
    kept.stages.clear();
    for (int16_t k = 0; k < stageTables.stageCount; ++k) {
        const Stage* stage = stageTables.stageTable[k];
        // The values are taken in the order in which KeptStageSteps declares its members.
        kept.stages.push_back({stage->nonlinearOptions[0], stage->nonlinearOptions[1], stage->stepCount,
                               stage->outputInterval, stage->initialTimeStep, stage->timeStepFactor});
    }
    // A dynamic run does not start with the frontal solver; skyline takes its place. As the copy
    // is already taken, Cancel gives the frontal choice back.
    if (isDynamicStructural() && analysisSetup.solverKind == solverFrontal) analysisSetup.solverKind = solverSkyline;
    // Asking for the safety factor implies the failure factor, so the dialog shows the two in
    // step.
    if (s.safetyFactorAnalysis) s.failureFactorAnalysis = 1;
    // Has to come before fillVariableStepTables, which copies these settings into empty stage
    // entries. In the other order a step count of 0 could reach the first stage.
    applyTimeSteppingDefaults();
    fillVariableStepTables();
}

// Undoes everything the dialog did since prepareAnalysisOptions. It relies on that call having
// been made; without it the empty copy would overwrite the present settings.
void restoreAnalysisOptions() {
    analysisSettings = kept.settings;
    analysisSetup.solverKind = kept.solverKind;
    optimizeElementNumbersOption = kept.optimizeElements;
    optimizeNodeNumbersOption = kept.optimizeNodes;
    keepMatrixForReanalysis = kept.keepMatrix;
    unitWeightOfFluid = kept.unitWeight;
    memcpy(loadStepFactors, kept.factors, sizeof kept.factors);
    timeStepCount = kept.timeSteps;
    outputStepInterval = kept.outputInterval;
    initialTimeStep = kept.initialStep;
    timeIncrementFactor = kept.incrementFactor;
    setVariableStepIteration(kept.variableIteration);
    setVariableStepProcessing(kept.variableProcessing);
    // Bounded by both counts: with three kept stages and two present ones, only the two are
    // written, and a stage that was not kept stays as it is.
    for (int16_t k = 0; k < stageTables.stageCount && (size_t)k < kept.stages.size(); ++k) {
        Stage* stage = stageTables.stageTable[k];
        const KeptStageSteps& steps = kept.stages[(size_t)k];
        stage->nonlinearOptions[0] = steps.increments;
        stage->nonlinearOptions[1] = steps.iterations;
        // The step count goes through its setter, here and in fillVariableStepTables, whereas the
        // other entries are assigned directly. Keep to the setter when adding code that changes
        // the count.
        setStageStepCount(stage, steps.steps);
        stage->outputInterval = steps.interval;
        stage->initialTimeStep = steps.stepSize;
        stage->timeStepFactor = steps.factor;
    }
}

// Starts at the weight of algorithm 2, which is also the algorithm that initAnalysisOptionDefaults
// selects, so the two agree before anything is chosen.
double timeIntegrationWeight = 1.0;

// The weight is half the algorithm's number: 0 gives 0.0, 1 gives 0.5 and 2 gives 1.0. Any other
// number leaves the former weight. It does not follow the setting by itself, so it has to be
// called after the algorithm changes.
void setTimeIntegrationWeight() {
    switch (analysisSettings.timeSteppingAlgorithm) {
    case 0: timeIntegrationWeight = 0.0; break;
    case 1: timeIntegrationWeight = 0.5; break;
    case 2: timeIntegrationWeight = 1.0; break;
    default: break;
    }
}

// Fills in only what is not set, so it can be called repeatedly without touching the user's
// values.
void applyTimeSteppingDefaults() {
    if (timeStepCount == 0) timeStepCount = 20;
    // The test against 1e-15 catches zero and negative values as well as tiny remainders, so a
    // step size is positive afterwards.
    if (initialTimeStep < 1e-15) initialTimeStep = 100.0;
    // Consolidation gets a factor of 1.5 and other runs a neutral 1.0. A value already set stays,
    // even when the kind of run changes later.
    if (timeIncrementFactor < 1e-15) timeIncrementFactor = isGeotechnicalConsolidation() ? 1.5 : 1.0;
    // The visco-plastic stepping keeps its own defaults.
    AnalysisSettings& s = analysisSettings;
    // These three numbers also stand in initAnalysisOptionDefaults, which sets them without a
    // test. A changed default has to be entered in both functions.
    if (s.initialTimeStepLength < 1e-15) s.initialTimeStepLength = 0.1;
    if (s.timeStepIncrementFactor < 1e-15) s.timeStepIncrementFactor = 1.5;
    if (s.timeStepStabilityFactor < 1e-15) s.timeStepStabilityFactor = 0.05;
}

// Completes the per-stage tables for whichever of the two variable modes is on. Entries that
// already hold a value are kept, so a second call changes nothing.
void fillVariableStepTables() {
    // Runs with neither stages nor nonlinear load combinations do not use the tables, so their
    // entries stay as they are.
    if (!isStaged() && !isNonlinearLoadCombination()) return;
    // An empty entry takes the constant setting in the first stage, the entry above after it.
    if (isNonlinear() && isVariableStepIteration())
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            Stage* stage = stageTables.stageTable[k];
            // The stages are taken in ascending order, so the one above is already complete and a
            // value runs down through several empty entries. With 10 load increments set, the
            // entries 0, 0, 5, 0 become 10, 10, 5, 5.
            const Stage* above = k > 0 ? stageTables.stageTable[k - 1] : nullptr;
            int16_t* entries = stage->nonlinearOptions;
            // Zero marks an empty entry. Increments and iterations are tested separately, so a
            // stage may give one itself and take the other from above.
            if (entries[0] == 0) entries[0] = above ? above->nonlinearOptions[0] : analysisSettings.loadIncrementCount;
            if (entries[1] == 0) entries[1] = above ? above->nonlinearOptions[1] : analysisSettings.iterationsPerStep;
        }
    // Consolidation stages step in time as transient ones do.
    if ((analysisSettings.transient || isGeotechnicalConsolidation()) && isVariableStepProcessing())
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            Stage* stage = stageTables.stageTable[k];
            const Stage* above = k > 0 ? stageTables.stageTable[k - 1] : nullptr;
            // As in the iteration table, each column is filled by itself. With 20 steps set, the
            // counts 0, 8, 0 become 20, 8, 8, whatever the step sizes of those stages are.
            if (stage->stepCount == 0) setStageStepCount(stage, above ? above->stepCount : timeStepCount);
            if (stage->outputInterval == 0) stage->outputInterval = above ? above->outputInterval : outputStepInterval;
            // The reals count as empty below 1e-6 and not only at exact zero, so a stage cannot
            // hold a smaller step size or factor than that.
            if (stage->initialTimeStep < 1e-6) stage->initialTimeStep = above ? above->initialTimeStep : initialTimeStep;
            if (stage->timeStepFactor < 1e-6) stage->timeStepFactor = above ? above->timeStepFactor : timeIncrementFactor;
        }
}

// Works in two parts. The first sets its options outright on every call, while the second, from
// the load increments on, replaces only values that are missing or out of range and keeps the
// others.
void initAnalysisOptionDefaults() {
    AnalysisSettings& s = analysisSettings;
    s.reanalysis = 0;
    // Without this, prepareAnalysisOptions would see the stamp of a held decomposition and turn
    // the next run into a reanalysis again, undoing the line above.
    scratchFileStamp = 0;
    s.safetyFactorAnalysis = 0;
    // The failure factor is on by default except in the greenhouse variant, where the user has to
    // ask for it.
    s.failureFactorAnalysis = isGreenhouseVariant() ? 0 : 1;
    s.factorMethod = 1;
    s.maximumFactor = 1.2;
    s.factorPrecision = 0.001;
    s.factorIterationLimit = 5;
    s.timeSteppingAlgorithm = 2;
    s.initialTimeStepLength = 0.1;
    s.timeStepIncrementFactor = 1.5;
    s.timeStepStabilityFactor = 0.05;
    s.effectiveStressAnalysis = 0;
    s.useInteractionEquation = 0;
    s.interactionFactor = 0.85;
    // From here on only unusable values are replaced. Counts and choices below 1 and tolerances of
    // zero or less are taken as not set.
    if (s.loadIncrementCount < 1) s.loadIncrementCount = 1;
    if (s.iterationsPerStep < 1) s.iterationsPerStep = 10;
    if (s.convergenceTolerance <= 0.0) s.convergenceTolerance = 1.0;
    if (s.stiffnessUpdate < 1) s.stiffnessUpdate = 3;
    if (s.adaptiveCycles < 1) s.adaptiveCycles = 3;
    if (s.adaptiveErrorPercent <= 0.0) s.adaptiveErrorPercent = 5.0;
    if (s.intermediateModels < 1) s.intermediateModels = 2;
    // Comes last because it divides by the increment count, which is at least 1 only after the
    // check above.
    setUniformLoadSteps(s.loadIncrementCount);
}

// ---- the dialog ----

bool showAnalysisOptionsDialog() {
    // A silent solve shows nothing and reports acceptance. It returns before any option is reset
    // or copied, so the run uses the settings as they stand, apart from the reference level.
    if (solveState.silentSolveFlag) {
        defaultReferenceLevel();
        return true;
    }
    AnalysisSettings& s = analysisSettings;
    // Adaptive analysis has to be chosen anew each time. It is cleared before the template is
    // chosen, so the dialog first opens in its non-adaptive form, and before the copy, so Cancel
    // does not bring it back.
    s.adaptiveAnalysis = 0;
    setUniformLoadSteps(s.loadIncrementCount);
    // Called once, outside the loop. Cancel therefore returns to the state before the first
    // opening, even after the dialog has been reopened with another template.
    prepareAnalysisOptions();
    // Cleared after the copy is taken, so Cancel brings back the former flag. During the dialog it
    // tells whether the user gave divisions of his own, which the end of this function depends on.
    s.divisionsSpecified = 0;
    intptr_t result;
    do {
        // Chosen again in every round, because a command can change what the choice rests on. With
        // adaptiveAnalysis switched on, for example, a static run moves from staticOptions to
        // adaptiveOptions, and the dialog is opened anew with the other items.
        openTemplate = (uint16_t)chooseAnalysisOptionsTemplate();
        result = runModalDialog(openTemplate, currentViewWindow, nullptr);
    } while (result == -2);
    openTemplate = 0;
    // The view's own image comes back: redrawing the plain model would drop the display
    // mode the user chose.
    if (currentViewWindow) refreshMainView();
    // Only 1 counts as accepted. Cancel has already restored the settings in the command handler,
    // so nothing is left to undo here.
    if (result != 1) return false;
    // The even division made at the start may be out of date, as the number of increments can
    // change in the dialog: going from 4 to 5 has to turn steps of 0.25 into steps of 0.2.
    // Divisions the user specified are left as entered.
    if (isNonlinear() && !s.divisionsSpecified) setUniformLoadSteps(s.loadIncrementCount);
    return true;
}

// Runs on every opening, also when the dialog comes back with another template, and takes all it
// shows from the stored settings. Items that a template lacks are skipped by the helpers.
void initAnalysisOptionsDialog(WindowRef dialog) {
    const AnalysisSettings& s = analysisSettings;
    // Asks the dialog itself for its number, so the headline always belongs to the template that
    // is on screen.
    uint16_t number = getDialogTemplateNumber(dialog);
    if (WindowRef headline = getDialogItem(dialog, itemHeadline)) setItemWindowText(headline, getAnalysisOptionsHeadline(number));
    showSolverChoice(dialog);
    setOptionCheck(dialog, optionOptimizeElements, optimizeElementNumbersOption);
    setOptionCheck(dialog, optionOptimizeNodes, optimizeNodeNumbersOption);
    // The three conditions exclude one another, so exactly one stage radio is checked. Adaptive
    // wins over reanalysis when both settings are on.
    setOptionCheck(dialog, optionAnalysis, !s.adaptiveAnalysis && !s.reanalysis);
    setOptionCheck(dialog, optionReanalysis, !s.adaptiveAnalysis && s.reanalysis);
    setOptionCheck(dialog, optionAdaptive, s.adaptiveAnalysis);
    setOptionCheck(dialog, optionVisualize, s.visualizeProcess);
    setOptionCheck(dialog, optionKeepMatrix, keepMatrixForReanalysis);
    // The dynamic, field, staged field and coupled templates give these numbers to their own items.
    AnalysisOptionsFamily familyOfRun = chooseAnalysisOptionsFamily();
    // The exclusion matters because item numbers are used again across families. Without it, the
    // lines below could disable or overwrite an unrelated control that has the same number.
    if (!isDynamicStructural() && familyOfRun != familyField && familyOfRun != familyCoupled &&
        familyOfRun != familyStagedField) {
        bool porePressure = hasPorePressureCoupling();
        enableOption(dialog, optionEffectiveStress, porePressure);
        // Without pore pressure coupling the box is shown empty, but the stored setting is not
        // changed, so it reappears when the coupling does.
        setOptionCheck(dialog, optionEffectiveStress, porePressure && s.effectiveStressAnalysis);
        enableOption(dialog, optionUnitWeight, porePressure);
        enableOption(dialog, optionUnitWeightLabel, porePressure);
        showOptionReal(dialog, optionUnitWeight, unitWeightOfFluid);
    }
    // Has to follow showSolverChoice and comes before the family's own part. The frontal radio is
    // only disabled; a solver kind already stored is not altered by this line.
    if (isGreenhouseVariant()) enableOption(dialog, optionFrontal, false);
    AnalysisOptionsFamilyEntry& family = analysisOptionFamilies[chooseAnalysisOptionsFamily()];
    // The family's part comes last so that it can add to or override what the shared part has
    // shown. A family without one is left with the shared controls.
    if (family.initialise) family.initialise(dialog);
}

// Returns what optionsDialogProc acts on: 0 to stay open, anything else to close. The family is
// determined for each command anew, since a previous command can have changed the settings it
// rests on.
int32_t dispatchAnalysisOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification) {
    AnalysisOptionsFamilyEntry& family = analysisOptionFamilies[chooseAnalysisOptionsFamily()];
    // A family's handler receives every command, O.K. and Cancel included, and nothing is passed
    // on afterwards. It has to deal with the shared items itself or hand them to
    // handleSharedOptionsCommand.
    if (family.handle) return family.handle(dialog, item, notification);
    return handleSharedOptionsCommand(dialog, item, notification);
}

// The common behaviour of the controls that several families share. An item it does not know is
// ignored with 0, so a handler may pass on whatever it does not treat itself.
int32_t handleSharedOptionsCommand(WindowRef dialog, int16_t item, uint16_t) {
    if (item == itemOk) return 1;
    // The settings are put back before the dialog closes, so callers that see a result other than
    // 1 find them as prepareAnalysisOptions kept them.
    if (item == itemCancel) {
        restoreAnalysisOptions();
        return -1;
    }
    if (isSolverItem(item)) {
        analysisSetup.solverKind = item == optionFrontal  ? solverFrontal
                                   : item == optionSparse ? solverSparse
                                                          : solverSkyline;
        // A reanalysis depends on the decomposition already held, so picking a solver makes the
        // run a full analysis again. This happens even when the same solver is picked a second
        // time.
        analysisSettings.reanalysis = 0;
        showSolverChoice(dialog);
        return 0;
    }
    // The stored flag is reversed and the state of the box is not read. The two stay in step only
    // because initAnalysisOptionsDialog has shown the stored value first, so a new box of this
    // kind has to be set there as well.
    if (item == optionOptimizeElements) optimizeElementNumbersOption = !optimizeElementNumbersOption;
    else if (item == optionOptimizeNodes) optimizeNodeNumbersOption = !optimizeNodeNumbersOption;
    else if (item == optionEffectiveStress) analysisSettings.effectiveStressAnalysis = !analysisSettings.effectiveStressAnalysis;
    return 0;
}
