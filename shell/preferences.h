// The preferences of the program, kept in the settings folder.
#pragma once

#include "shell/screen_preferences.h"

#include <cstdint>

extern int16_t windowSizeChoice;     // 0 keep, 1 640x480 ... 5 1536x1152
extern uint8_t keepLastFrameSize;
extern int16_t lastFrameWidth, lastFrameHeight;

// The Solver page: ten 16-bit words.
struct SolverPreferences {
    int16_t frontalBufferCount;      // 1 to 128
    int16_t progressMessages;        // the Solution Status window opens at all
    int16_t noticeOfCompletion;      // the end-of-run dialog is shown
    int16_t checkDiskSpace;          // solvers wait for disk space before writing
    int16_t smoothingMethod;         // item number of the smoothing radio
    int16_t materialAwareSmoothing;
    int16_t automaticNumbering;
    int16_t startupSolverBrand;
    int16_t constraintMethod;        // 1 static condensation, 2 penalty function
    int16_t residualIterations;      // 1 to 128
};
extern SolverPreferences solverPreferences;
// The solver block's residual iterations, copied whenever the block is set.
extern int16_t residualIterationCount;
void setDefaultSolverPreferences();
// The "Edit" block of the preferences; the "Screen" block has its own file.
struct EditPreferences {
    int16_t attributeEditing;        // solved model: 1 ask before editing attributes, 0 notify only
    int16_t geometryEditing;         // the same for geometry
    int16_t assignToFrames, assignToSurfaces, assignToVolumes, assignTopHierarchyOnly;
    int16_t stagedInheritance;       // 1 override, 0 do not override
};
extern EditPreferences editPreferences;
// The colours the contour may ask for; above 256 the Contour Display dialog refuses O.K.
extern int16_t contourColorLimit;

// The pick radius in pixels the preferences give: the Tolerance page's search range.
int16_t preferredPickTolerance();

void initPreferenceDefaults();
// Reads the preference file, or creates it from the defaults on a first run; false
// (the defaults stand) when it can be neither read nor created.
bool readPreferenceFile();
