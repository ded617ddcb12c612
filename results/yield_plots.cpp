// Stress-path and yield-surface plots. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "results/yield_plots.h"

#include "results/yield_surface.h"

void initYieldSurfaceSettings() { initYieldSurfaceViewState(); }
