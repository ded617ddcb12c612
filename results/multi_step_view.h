// The "Multi-step View": the tool window in which the user walks through the stored
// steps of a staged, nonlinear, transient or multi-loading run; the shown step is the
// business of the step browsing (result_steps), this window only drives it.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// Opens the window for the current analysis kind unless it is open already; false when
// the kind has nothing to browse (nothing opens).
bool openStepBrowserForAnalysis();
// A tool panel opened with the browser goes under it, right-aligned, 2 pixels below.
void placeUnderStepBrowser(WindowRef panel);
// The stage-and-step form; refresh is passed on to the first shown step.
void openMultiStepView(bool refresh);
// The graph drawn again after the picked nodes changed; nothing while it is not shown.
void refreshMultiStepGraph();
// Control id and notification code of the window's controls.
void handleMultiStepCommand(int16_t command, int16_t notification);
// The dynamic form: its player bar steps the time steps of the run by itself; the idle
// step of the main loop drives it while it plays.
void openDynamicMultiStepView(bool refresh);
void animateDynamicSteps();
// The dynamic form's player bar; null while it is closed.
WindowRef dynamicPlayerBar();
