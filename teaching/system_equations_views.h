// Teaching views of the system equations and eigen analysis.
#pragma once

#include <cstdint>
#include "platform/window_system.h"

extern WindowRef systemEquationsView;   // the system-equations view, null when closed
extern WindowRef elementEigenView;      // the element eigen-mode view, null when closed

void initSystemEquationsView();
// Lays the open view's picture out again for its size and redraws it; nothing while closed.
void relayoutSystemEquationsView();
void initElementEigenView();
void initAdaptiveProcessWindow();
void stepElementEigenAnimation();
void trackSystemEquationsView(int32_t mode);
// The probes' marks on the model (the cell tip's DOFs, the element stiffness cell's
// reference) drawn again over the model view's image each time it is shown again.
void drawTeachingMarksAgain();
