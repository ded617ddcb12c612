// Seepage and slope stability.
#pragma once

#include <cstdint>
#include "platform/window_system.h"

extern WindowRef safetyFactorWindow;    // the slope safety-factor display, null when closed

void resetSeepageResults();
void resetWaterTable();
void resetRainfallData();
void closeSafetyFactorWindow();
void trackSafetyFactorWindow();

struct Curve;
struct SurfaceMesh;
extern uint8_t waterTableDefined;       // a water table or rainfall definition exists
// The curves and surface meshes named in the water table and rainfall data.
constexpr int32_t waterTableObjectLimit = 200;
struct WaterTableObjectLists {
    Curve* curves[waterTableObjectLimit];
    int16_t curveCount;
    SurfaceMesh* surfaces[waterTableObjectLimit];
    int16_t surfaceCount;
};
extern WaterTableObjectLists waterTableObjects;

// The model's water level: a constant level, or level curves (2-D) or level surface
// meshes (3-D) along the gravity axis.
enum WaterLevelKind : int16_t { waterLevelCurves = 0, waterLevelLines = 1, waterLevelConstant = 2 };
struct WaterLevel {
    uint8_t defined;
    int16_t kind;
    int16_t curveCount, surfaceCount;
    double level;
    Curve** curves;
    SurfaceMesh** surfaces;
};
extern WaterLevel waterLevel;
