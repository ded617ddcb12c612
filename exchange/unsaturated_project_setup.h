// The unsaturated-flow edition's project setup: plane flow (horizontal or vertical),
// axisymmetric or 3-D flow, steady or transient, in its "Project Setup" dialog (template
// 139), and the kind the edition starts with.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

constexpr uint16_t unsaturatedProjectSetupTemplate = 139;
enum UnsaturatedSetupControl : int16_t {
    unsaturatedHorizontalFlow = 3, unsaturatedVerticalFlow = 4, unsaturatedAxisymmetricFlow = 5,
    unsaturatedThreeDFlow = 6, unsaturatedTransientCheck = 7, unsaturatedUnitsText = 33, unsaturatedChangeUnits = 34
};

struct UnsaturatedProjectSetup {
    // With plane flow: the plane is horizontal, heads are pressure heads alone.
    int16_t horizontalPlaneFlow = 0;
    // As the dialog opened, for Cancel.
    int16_t keptStaged = 0, keptFieldKind = 0, keptHorizontal = 0, keptTransient = 0;
};
UnsaturatedProjectSetup& unsaturatedProjectSetup();

// Start-up: plane seepage, vertical plane, steady, nothing staged or coupled.
void initUnsaturatedFlowAnalysisKind();
// The dialog over the owner (the main frame): 0 on Cancel or when it cannot be made (the
// caller restores), 1 after O.K., when a changed kind or time dependence has cleared what
// the model can no longer use.
int32_t showUnsaturatedProjectSetup(WindowRef owner);
void initUnsaturatedProjectSetupDialog(WindowRef dialog);
// 1 O.K., -1 Cancel, 0 go on.
int32_t handleUnsaturatedProjectSetupCommand(WindowRef dialog, int16_t item);
// Puts back the kind, the plane and the time dependence the dialog opened with.
void restoreUnsaturatedProjectSetup();
