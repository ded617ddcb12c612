// Teaching views of element matrices, shape functions and recovery.
#pragma once

#include <cstdint>
#include "platform/window_system.h"

extern WindowRef elementStiffnessView;  // the element stiffness view, null when closed
extern WindowRef shapeFunctionView;     // the shape-function view, null when closed
extern WindowRef recoveryView;          // the recovery view, null when closed

void initShapeFunctionView();
void initRecoveryView();
void initElementStiffnessView();
void initRecoveryPanel();
void trackEquationViewsTogether();
void trackElementStiffnessView(int32_t mode);
void trackShapeFunctionView();
void trackRecoveryView();
