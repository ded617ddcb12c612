// Greenhouse views, sunshine and monitoring. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "greenhouse/greenhouse_views.h"

WindowRef realtimeInspectionWindow = nullptr;
WindowRef sunshineAnalysisWindow = nullptr;

void trackSunshineAnalysis() {}
