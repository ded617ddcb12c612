// The Rainfall window of seepage models in the distributor edition (Assign > "Rainfall",
// item 4 of the Assign menu):
// rainfall on picked curves (surface meshes in volume models) and its direction vector,
// kept in the model's rainfall record, one copy per stage in staged models.
//
// The record's values: [0] and [1] two factors of the analysis side, [2] to [4] the
// direction vector Vx, Vy, Vz. While the window is open an arrow at every node of the
// listed objects shows the record over the view.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct RainfallWindowState {
    WindowRef window;                   // null while closed
    uint8_t filling;                    // the program is writing the edits
};
RainfallWindowState& rainfallWindowState();

enum RainfallControl : int16_t {
    rainfallNew = 1, rainfallDelete = 2, rainfallAssign = 3, rainfallIntensityButton = 4, rainfallVx = 5, rainfallVy = 6,
    rainfallVz = 7
};


// Opens the window, or raises it when open.
void startRainfallTool();
void handleRainfallCommand(int16_t item);
void updateRainfallButtons();
// A stage chosen while the window is open: the window shows that stage's copy.
void reloadRainfallWindowForStage();
// Closes the window unless the new command keeps it (its own, the stage window's and the
// curve and surface-mesh pickers).
void leaveRainfallWindow(int16_t newCode);
// Assign > "Suction" of transient seepage models: the initial seepage condition's editor
// (pore pressure or water content against depth).
void editSuctionData();
