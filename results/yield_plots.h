// Stress-path and yield-surface plots.
#pragma once

#include <cstdint>

void initYieldSurfaceSettings();
