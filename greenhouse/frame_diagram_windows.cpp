// Handles of the greenhouse frame-diagram windows.
// LEAST: the windows arrive with the frame checks.
#include "greenhouse/frame_diagram_windows.h"

WindowRef frameDiagramView = nullptr;
WindowRef performanceCurveWindow = nullptr;
