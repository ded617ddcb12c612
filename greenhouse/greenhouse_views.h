// Greenhouse views, sunshine and monitoring.
#pragma once

#include <cstdint>
#include "platform/window_system.h"

extern WindowRef realtimeInspectionWindow; // the real-time inspection, null when closed
extern WindowRef sunshineAnalysisWindow; // the sunshine analysis, null when closed

void pollRealtimeInspection();
void trackSunshineAnalysis();
void closeRealtimeInspection();
