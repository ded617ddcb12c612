// Seepage and slope stability.
#pragma once

#include <cstdint>
#include "platform/window_system.h"

extern WindowRef safetyFactorWindow;    // the slope safety-factor display, null when closed

void resetSeepageResults();
void resetWaterTable();
void resetRainfallData();
void closeSafetyFactorWindow();

struct Curve;
struct SurfaceMesh;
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

// LEAST: the water-table and rainfall definitions are kept with the model and saved;
// no window edits them yet.
constexpr int32_t waterTableListLimit = 20;
constexpr int32_t rainfallListLimit = 200;
constexpr int32_t waterTablePointLimit = 100000;
// Kinds of a stage's water-table record: picked curves (surface meshes in 3-D solid
// models), curves drawn for it, one elevation, or imported seepage data.
enum WaterTableRecordKind : int16_t {
    waterTableBySelectedObjects = 0, waterTableByNewCurves = 1, waterTableByLevel = 2, waterTableImported = 3
};
struct WaterTableDefinition {
    uint8_t flagA;                      // "Apply water table for solution"
    int16_t kind;                       // WaterTableRecordKind: curves, surfaces, a level or imported
    uint8_t flagB;                      // the second kind byte
    uint8_t flagC;
    double level;                       // the reference value
    int16_t curveCount, surfaceCount;
    Curve* curves[waterTableListLimit];
    SurfaceMesh* surfaces[waterTableListLimit];
    int32_t realCount;
    double* reals;                      // imported pore pressures, one per element node in mesh order
    int32_t pointCount;                 // entries per axis
    double* points[3];                  // imported gradients of total head, per element in mesh order
};
struct RainfallDefinition {
    uint8_t defined;
    double values[5];
    int16_t curveCount, surfaceCount;
    Curve* curves[rainfallListLimit];
    SurfaceMesh* surfaces[rainfallListLimit];
    int32_t pairCount;
    double (*pairs)[2];
};
// One definition, or one per stage of a staged model; switches as stored with the model.
struct WaterTableData {
    uint8_t rainfallOn;                 // the rainfall switch
    int32_t waterTableCount;
    WaterTableDefinition* waterTables;
    int32_t rainfallCount;
    RainfallDefinition* rainfalls;
};
// The model's water table: one unit, set aside, reset and restored with the model.
struct WaterTable {
    uint8_t waterTableDefined;          // the water-table switch of the model
    WaterTableData waterTableData;
};
extern WaterTable waterTable;
// n definitions of each kind, all empty but for the water tables' apply flag, which is on
// (the file reader sets it as stored); false when the memory cannot be had.
bool sizeWaterTableData(int32_t waterTables, int32_t rainfalls);
// The water table is defined and the current stage's record (when one is kept) has its
// apply flag on: only then does a solve take its pore pressures.
bool waterTableApplied();
// Frees the definitions and turns both switches off.
void freeWaterTableData();
// A deleted curve or surface mesh leaves every definition.
void forgetWaterTableObject(const void* object);

// The definitions the editing tools work on; a staged model keeps one copy per stage in
// waterTableData. Copies reallocate the destination's arrays, so no two share storage.
extern WaterTableDefinition liveWaterTable;
extern RainfallDefinition liveRainfall;
void copyWaterTableDefinition(WaterTableDefinition& to, const WaterTableDefinition& from);
void copyRainfallDefinition(RainfallDefinition& to, const RainfallDefinition& from);
// Frees the imported pore pressures and gradients, the rest of the definition kept.
void releaseImportedWaterTableValues(WaterTableDefinition& definition);
// Frees the owned arrays and empties the definition.
void clearWaterTableDefinition(WaterTableDefinition& definition);
void clearRainfallDefinition(RainfallDefinition& definition);
// A changed analysis set-up: both switches and the edited records' apply and defined
// flags go off, and in a staged model every stage's copies start again empty.
void initStageWaterTableRecords();
