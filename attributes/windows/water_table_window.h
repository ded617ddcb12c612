// The Water Table window of stress models (Assign > "Water Table"): the water table as
// picked curves or surface meshes, new curves, one elevation, or the pore pressures and
// gradients of a solved seepage model of the same mesh; kept in the model's record, one
// copy per stage in staged models, which the analysis reads.
//
// The record's fields: flagA "Apply water table for solution", flagB the elevation is
// set, kind the definition kind (WaterTableRecordKind), level the elevation, reals and
// points the imported pore pressures and gradients; waterTableDefined says a water table
// has been assigned.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

extern WindowRef waterTableWindow;   // null while closed

enum WaterTableControl : int16_t {
    waterTableDelete = 2, waterTableAssign = 3, waterTableSelectRadio = 4, waterTableCreateRadio = 5,
    waterTableElevationRadio = 6, waterTableImportRadio = 7, waterTableElevationEdit = 8, waterTableApplyBox = 9,
    waterTableListingButton = 10
};

// Opens the window, or raises it when open.
void startWaterTableTool();
void handleWaterTableCommand(int16_t item);
void updateWaterTableButtons();
// The stage just made current: the window shows and edits that stage's copy.
void reloadWaterTableWindowForStage();
// Closes the window unless the new command keeps it (its own, the stage window's and the
// curve and surface-mesh pickers).
void leaveWaterTableMode(int16_t newCode);
