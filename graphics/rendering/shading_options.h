// The "Shading Options" dialog (the overlay over the shaded image, the shading grey,
// smoothing across surfaces) and the smoothing groups of the surface elements.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

constexpr uint16_t shadingOptionsDialog = 618;

// Overlay kinds over the shaded image (tool-state word 7): none, then the mesh and the
// outline, each in black, white, brighter or darker.
constexpr int16_t overlayNone = 0, overlayMeshBlack = 1, overlayMeshWhite = 2, overlayMeshBrighter = 3,
    overlayMeshDarker = 4, overlayOutlineBlack = 5, overlayOutlineWhite = 6, overlayOutlineBrighter = 7,
    overlayOutlineDarker = 8;

extern int16_t shadingGray;              // 0 dark, 1 bright, 2 yellowish grey
extern uint8_t smoothAcrossSurfaces;     // "Smoothing between adjacent surfaces"
extern int16_t smoothingAngleChoice;     // 0, 1, 2 for 10, 15 and 20 degrees

// Runs the dialog modally over the frame; 1 "O.K.", -1 "Cancel" (each click takes effect at once).
intptr_t showShadingOptionsDialog();
void initShadingOptionsDialog(WindowRef dialog);
void handleShadingOptionsCommand(WindowRef dialog, int16_t control);
// The cosine of the chosen slope limit: 0.98481, 0.96593 or 0.93969.
double getSmoothingAngleCosine();
// Surface elements take their surface's index; with smoothing on, surfaces that meet
// within the slope limit at a shared node join the group of the smaller index.
void groupSurfacesForSmoothShading();
