// The "Curve Info", "Surface Info" and "Volume Info" windows: one picked object at a
// time, its number, name, type and counts, and what can be changed about it by typing.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct Curve;
struct SurfaceMesh;
struct VolumeMesh;

constexpr uint16_t curveInfoTemplate = 320, surfaceInfoTemplate = 330, volumeInfoTemplate = 340;
constexpr int16_t curveInfoCommand = 502, surfaceInfoCommand = 503, volumeInfoCommand = 504;

struct InfoWindowState {
    Curve* currentCurve;
    SurfaceMesh* currentSurface;
    VolumeMesh* currentVolume;
    int32_t numberAtOpen;      // 0-based number of the object when it was opened or last picked
    int16_t shownDivision;     // line elements over all segments of the current curve's chain
    uint8_t infoChanged;       // an edit went through a window since it opened
};
extern InfoWindowState infoWindowState;
extern WindowRef curveInfoWindow, surfaceInfoWindow, volumeInfoWindow;

// Openers: the window of the kind takes the object (a null object does nothing).
void openCurveInfoWindow(Curve* curve);
void openSurfaceInfoWindow(SurfaceMesh* surface);
void openVolumeInfoWindow(VolumeMesh* volume);
// Fills the open window (nothing when it is closed or the object is null); the controls
// stay enabled only for the selected object, so a hovered one is shown read-only.
void showCurveInInfoWindow(Curve* curve, bool raise);
void showSurfaceInInfoWindow(SurfaceMesh* surface, bool raise);
void showVolumeInInfoWindow(VolumeMesh* volume, bool raise);
void handleCurveInfoCommand(int16_t item);
void handleSurfaceInfoCommand(int16_t item);
void handleVolumeInfoCommand(int16_t item);
void closeCurveInfoWindow();
void closeSurfaceInfoWindow();
void closeVolumeInfoWindow();
// After a click of the curve, surface-mesh or volume-mesh tool: a double click on the one
// selected object opens its window (no attribute window in front); an open window follows
// every pick.
void followPickInInfoWindow(int16_t tool, bool doubleClick);

// Moves the object to the 0-based position, the others between shifting by one.
void renumberCurve(Curve* curve, int32_t number);
void renumberSurfaceMesh(SurfaceMesh* surface, int32_t number);
void renumberVolumeMesh(VolumeMesh* volume, int32_t number);

const char* formatCurveTypeText(const Curve* curve, char* buffer, int32_t capacity);
const char* formatMeshMethodText(int16_t code);
