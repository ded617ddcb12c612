// The "Auto Mesh(Volume)" panel and its options dialog "Volume Auto Mesh Options".
#pragma once

#include <cstdint>

#include "platform/window_system.h"

enum : uint16_t { autoMeshVolumePanel = 600, volumeMeshOptionsDialog = 604 };
// Items of the panel.
enum : int16_t { volumeGenerateItem = 1, volumeOptionsItem = 27 };
// Items of the panel's closing-set aid.
enum : int16_t {
    aidBox = 15, selectedCountText = 16, selectedOnlyBox = 17, markGapsBox = 18, adjacentBox = 19,
    reservedShownRadio = 20, reservedOnlyRadio = 21, reservedHiddenRadio = 22,
    reserveButton = 23, excludeButton = 24, clearReservationButton = 25, reservedCountText = 26
};
// Items of the options dialog.
enum : int16_t {
    interferenceBox = 3, aspectRatioBox = 4, visualizeBox = 5, keepFrontBox = 6,
    firstSmoothingRadio = 7, lastSmoothingRadio = 10, smoothingGroup = 19,
    delaunayRadio = 12, advancingFrontRadio = 13, recursiveRadio = 14,
    sizeGroup = 20, smallSizeRadio = 21, largeSizeRadio = 23
};

// The panel registers itself with the mesh command panels under meshAutoVolume.
// The options the panel keeps, at their defaults.
void resetVolumeMeshOptions();
// Meshes the selected surface meshes by the chosen algorithm; true when a volume mesh was made.
bool generateVolumeMesh();
// Modal; O.K. keeps the choices, Cancel restores all but the element size.
void runVolumeMeshOptionsDialog();
