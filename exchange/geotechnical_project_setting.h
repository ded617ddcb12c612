// The geotechnical module's Project Setting: its record with the defaults, dialog 175
// that edits it (analysis dimension and type, solver, out-of-balance and geometry-update
// schemes, iterations, tolerance and the units), and the application of an accepted
// setting to the model.
#pragma once

#include <cstdint>

struct GeotechnicalProjectSettingRecord {
    int16_t outOfBalanceScheme;     // 0 none, 1 correcting load in the next increment, 2 Newton-Raphson
    int16_t geometryUpdateScheme;   // 0 not updated, 1 updated, 2 updated Lagrangian
    int16_t solverType;             // index into the solver list of the dialog
    int16_t analysisType;           // 2 drained/undrained, 3 consolidation
    int16_t keptDimension, keptAnalysisType;
    int16_t maximumIterations;
    int16_t helpPicture;            // the picture the help dialog shows
    double tolerance;
    uint8_t dimensionMayChange;     // the dialog's mode: a new model may change its dimension
};
extern GeotechnicalProjectSettingRecord GeotechnicalProjectSetting;

constexpr int16_t drainedUndrainedType = 2, consolidationType = 3;

// Set while the Project Setting is the last setup the user ran, cleared by the structural
// Project Setup: the units dialog of the edition with both solvers then offers whole
// unit sets (dialog 1215).
extern uint8_t geotechnicalSettingActive;

constexpr uint16_t geotechnicalProjectSettingDialog = 175;
enum GeotechnicalProjectSettingItem : int16_t {
    settingDimension = 3, settingAnalysisType = 4, settingSolverType = 5, settingFirstOutOfBalance = 6,
    settingFirstGeometryUpdate = 9, settingMaximumIterations = 13, settingTolerance = 14, settingUnitsLabel = 33,
    settingChangeUnits = 34, settingSwitchToStructural = 20, settingFirstHelp = 15
};
// The help of the setting's "?" buttons: dialog 1213 with a picture a topic.
constexpr uint16_t projectSettingHelpDialog = 1213;
constexpr int16_t projectSettingHelpPictureItem = 3, firstProjectSettingHelpPicture = 4101;

void setGeotechnicalProjectSettingDefaults();
// The start of the program and of every model: the record's defaults and, while the
// geotechnical module runs, its analysis (structural plane strain in 2-D, material
// nonlinearity and staged construction on, every other switch off) and a sibling run
// that analyses and extracts.
void resetGeotechnicalProjectSetting();
// 0 keeps the setting (with the analysis dimension) in the copies, 1 puts the copies
// back; every mode returns whether the analysis type differs from its kept copy.
bool keepProjectSetting(int16_t what);
// Topics 1 to 5 (dimension, analysis type, solver, out-of-balance load, geometry update):
// dialog 1213 over the graphic window with pictures 4101 to 4105.
void showProjectSettingHelp(int16_t topic);
// Runs dialog 175 (mode 1 for a new model): 1 accepted, -1 cancelled, 0 when it cannot be
// made, -2 when the user turned to the structural solver from it (its own Project Setup
// then set the model up). An accepted change of the analysis type drops the results, the
// property sets and the field-condition sets, which belong to the other type.
int32_t showGeotechnicalProjectSettingDialog(int16_t mode);
// The property sets of the other dimension take this one's types: plane strain and solid,
// plane and 3-D interfaces and cut-offs; the elements of the mesh kind the sets leave
// lose their links to them.
void convertPropertySetTypesToDimension();
// The accepted setting made the model's: its analysis kind, menus (the result menus too),
// degrees of freedom, the Project command's defaults and the property sets' types.
void applyGeotechnicalProjectSetting();
// A 2-D model made 3-D (its first volume mesh; the kind already made solid): the setting is
// applied for the new dimension, the property sets taking their 3-D types, and the in-situ
// stress table takes the 3-D width.
void transformGeotechnicalModelTo3d();
// The in-situ stress table of the analysis kind: its vertical coordinate, row width and the
// values of a row in use (plane strain, axisymmetric and 3-D kinds; others leave it).
void sizeInSituTableForKind(int16_t kind);
