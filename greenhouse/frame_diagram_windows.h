// The greenhouse frame-diagram and performance-curve windows.
#pragma once

#include "platform/window_system.h"

extern WindowRef frameDiagramView;         // null while closed; content starts 110 pixels down
extern WindowRef performanceCurveWindow;   // null while closed; content starts 110 pixels down
