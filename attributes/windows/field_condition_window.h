// The field-condition window of heat and seepage models: boundary conditions (mode 0)
// and initial conditions (mode 1) of the first table, and the pore pressures of
// structural consolidation models (mode 2, the third table swapped in while it is open);
// the kind list, the value fields, the assignment of the current set to the selection,
// Clear and set deletion.
// While the window is open in the initial mode the initial-condition table and links
// stand in the first place (swapFieldConditionTables); closing puts them back.
#pragma once

#include <cstdint>

#include "attributes/records/field_conditions.h"
#include "platform/window_system.h"

// Window modes of the Assign items.
constexpr int16_t fieldModeBoundary = 0, fieldModeInitial = 1, fieldModePorePressure = 2;

// Controls of templates 516 beyond the shared head.
enum FieldWindowControl : int16_t {
    fieldKindCombo = 8, fieldFirstValue = 9, fieldKindPicture = 11, fieldSecondValue = 10, fieldOptionBox = 20, fieldIntraSurfacesBox = 21, fieldInitialStateButton = 22, fieldSelectFileButton = 23,
    fieldImportedTextButton = 24, fieldSeriesEdit = 12, fieldSeriesBack = 13, fieldSeriesForward = 14,
    fieldSeriesStep = 15, fieldSeriesTime = 16,
    // Template 1212 of the pore pressures.
    fieldThirdValue = 25, fieldFourthValue = 26, fieldScaleTrackbar = 27, fieldScalePicture = 28,
    fieldIncrementalRadio = 29, fieldAbsoluteRadio = 30, fieldTrackbarAnchor = 97
};

extern WindowRef fieldWindow;
// The arrows of the step field of a transient run's window: up the previous series row,
// down the next; null without them.
WindowRef fieldStepArrows();
// The mode the next opening is for, set by the Assign item.
extern int16_t fieldWindowMode;
// The set shown and assigned; it lives in the first table.
extern FieldConditionSet* currentFieldSet;

// True in the pre- and post-processing edition's structural models of the outside
// consolidation solvers: the window is their "Hydraulic Boundary", its sets the drainage
// of the first table.
bool isDrainageWindowModel();

// True while the window is open on the pore pressures of a structural model.
bool isPorePressureWindowMode();
// The remembered pore pressures at h1 and h2 and elevations 1 and 2 that new pore-pressure
// sets and a change of kind take.
extern double rememberedPorePressures[4];
// The value of each kind's slot that a new set and a change of kind take: slots 1 to 6,
// then 2b (the second value of kind 2); typing a value keeps it in its kind's slot.
extern double fieldKindDefaults[7];
// The current set takes the default values of its kind (and a transient set's series
// starts again from them).
void applyKindDefaults(int16_t kind);

void openFieldConditionWindow();
// The phreatic lines of the imported pore pressures in the current pen; nothing without them.
void drawImportedPorePressuresOfWindow();
void handleFieldConditionCommand(int16_t control, uint16_t notification);
void refreshFieldWindow();
// The number of the picture the window shows beside the value fields for the current set;
// 0 when the picture is hidden.
uint16_t fieldKindPictureOfCurrentSet();
// The distributor edition's panel for a kind of its seepage sets: the value field in the
// boundary mode, "Set Init Seepage State" for an initial suction, and in a transient
// analysis the series row live for the kinds that change with time.
void updateUnsaturatedFieldConditionPanel(int16_t kind);

// The kind names of the list for the family and mode; the count, at most 6.
int16_t fieldKindNames(int16_t mode, const char* names[6]);
// Default set name: "H<n>" with the first letter (none, then A to Z) that no other name
// of the first table begins with; "NoName" when all are taken.
void nameFieldConditionSet(FieldConditionSet* set, int32_t n);
// True when any node, curve, surface or volume mesh or element links the set in the
// first place.
bool isFieldSetUsed(const FieldConditionSet* set);

// The operations of the window: Assign, the Assign menu's Clear and the Delete button.
void assignFieldSetToSelection();
// A double click of a selection tool with the window active, after the click picked one
// object: when the object carries a set (in the current stage), that set becomes current
// and bucket mode goes on (1); otherwise the object alone takes the current set after the
// results question and bucket mode goes off (-1). 0 with no such pick.
int16_t pickFieldSetUnderCursor();
void removeFieldSetFromSelection();
void deleteCurrentFieldSet();
// Assign > "Condense Set": the sets that no object holds, on its own or in a stage, leave
// the table (a current last set stays); the set at the current one's place becomes
// current. True when the current set's place changed. Not undone.
bool purgeUnusedFieldSets();
// Edit > Undo of the last Assign, and of the last Clear or Delete: the links as they were,
// per-stage ones included; a deleted set back at its place and current.
void undoFieldSetAssignment();
void undoFieldSetDeletion();
