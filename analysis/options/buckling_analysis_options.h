// The buckling family of the analysis options (template 835): the number of buckling
// modes, the kind of the second matrix (lumped: the geometric stiffness as a diagonal,
// consistent: in full) and the solver, read by the buckling run of truss and frame models.
#pragma once

#include <cstdint>

#include "model/analysis_kind.h"
#include "platform/window_system.h"

enum BucklingOptionItem : int16_t { bucklingModesLabel = 20, bucklingModes = 21, bucklingLumped = 30, bucklingConsistent = 31 };

void resetBucklingOptions();
void initBucklingOptionsDialog(WindowRef dialog);
int32_t handleBucklingOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification);

// "Buckling Analysis Options" (dialog 868) of the buckling panel's Compute: the number of
// trial modes, the equation solver, whether the modes are saved at once, and the
// post-buckling settings it keeps (no run reads them; the group is disabled).
enum : uint16_t { bucklingPanelOptions = 868 };
enum BucklingPanelOptionItem : int16_t {
    bucklingTrialModesLabel = 3, bucklingTrialModesItem = 4, bucklingSolverGroup = 5, bucklingSkyline = 6,
    bucklingSparse = 7, bucklingAutoSaveItem = 8, bucklingPostGroup = 9, bucklingPostEnabledItem = 10,
    bucklingPostStepsLabel = 11, bucklingPostStepsItem = 12
};
extern uint8_t bucklingAutoSave;        // on at start
extern uint8_t postBucklingEnabled;     // kept only
extern int16_t postBucklingSteps;       // kept only, 10 at start
extern WindowRef bucklingOptionsAnchor; // the buckling panel while open: the dialog opens beside it
// The first time after start: skyline solver, saving at once, post-buckling off with 10 steps.
void initBucklingDefaults();
// True on O.K.; Cancel gives back the solver and the post-buckling settings of the
// opening, the number of modes and the saving switch keep what was typed or clicked.
bool showBucklingOptionsDialog();
int32_t handleBucklingPanelOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification);
