// Display scale factors of the drawings to scale: a fine factor from a logarithmic
// trackbar times a step factor from a combo of powers of two, picked by the view that
// is active; and the "Diagram Scale" panel of the member diagrams.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct DisplayScaleFactorsRecord {
    double fineFactor[5], stepFactor[5];    // slot 2 forces, 3 moments, 4 bond stress
    double deformedFineFactor, deformedStepFactor;
    double nodalForceStepFactor;
    double vectorFineFactor, vectorStepFactor;
    double sectionStepFactor, objectListStepFactor;
    double automaticDeformationScale, automaticForceScale, automaticMomentScale, automaticBondStressScale;
    uint8_t recomputeDeformationScale, recomputeForceScale, recomputeMomentScale, recomputeBondStressScale;
    double animationSpeedFactor;
};
extern DisplayScaleFactorsRecord DisplayScaleFactors;

constexpr int16_t scaleStepCount = 15;
extern const double scaleStepTable[scaleStepCount];
extern const double scaleStepThresholds[scaleStepCount];

extern WindowRef diagramScalePanel;    // null when closed
extern WindowRef scaleTrackbar;        // of the scale panel opened last
extern WindowRef scaleStepCombo;
extern uint8_t showUndeformedShape;

// Trackbar position 0..12000 to factor 2^((p - 6000) / 1000), and back (truncated).
double trackbarScaleFactor(int32_t position);
int32_t trackbarPositionOfFactor(double factor);

// The factors of the active view; false (nothing stored) when the view has none.
bool getActiveFineScale(double* factor);
void setActiveFineScale(double factor);
int16_t findScaleStepIndex();
void setActiveScaleStep(int16_t index);
// Fine times step factor of the slot a diagram category uses (1 for categories without one).
double diagramScaleFactor(int16_t category);

WindowRef fillScaleStepCombo(WindowRef dialog, int16_t item);
void selectScaleComboStep(int16_t index);
int16_t getScaleComboSelection(int16_t notification);
void syncScalePanelControls(WindowRef owner);
bool applyScaleTrackbar(WindowRef owner);
void redrawScalePanelOwner(WindowRef owner);

// The "Diagram Scale" panel, opened by the command of the code (-327 from the menus).
void openDiagramScalePanel(int16_t commandCode);
void closeDiagramScalePanelWindow();
void handleDiagramScalePanelCommand(int16_t control, int16_t notification);
void releaseScaleStepCombo();
// Restores every factor of the diagrams to 1 and the automatic scales to "not computed".
void resetDisplayScaleFactors();
