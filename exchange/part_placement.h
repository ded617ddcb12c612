// "Importing Model Adjustment": an imported model placed before it joins the open model,
// with a preview of both (the open model grey, the imported one black where it will lie),
// its scale and offset typed in, the preview zoomed by the trackbar, turned and panned by
// dragging in it.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct ImportedTables;

constexpr uint16_t partPlacementDialog = 165;
enum : int16_t {
    placementZoomTrackbar = 3, placementRotateRadio = 5, placementMoveRadio = 6, placementResetButton = 7,
    placementOffsetX = 8, placementOffsetY = 9, placementOffsetZ = 10,
    placementScaleEdit = 11, placementPreview = 15, placementInstantBox = 40, placementRefreshButton = 41,
};

// What the dialog shows and has been given; read by the tests.
struct PlacementView {
    double scale = 1.0;
    double offset[3] = {0, 0, 0};
    double openMin[3], openMax[3];        // +1e29 / -1e29 when the open model is empty
    double importedMin[3], importedMax[3];
    double centre[3] = {0, 0, 0};         // of both ranges, as first measured
    double previewScale = 1.0;            // pixels per model length at zoom 1
    double previewZoom = 1.0;
    int32_t centrePixel[2] = {0, 0};
    double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};   // of the preview, row vectors
    uint8_t dragMode = 1;                 // 1 the left button turns, 0 it pans; kept between placements
    int32_t drawings = 0;                 // preview drawings since the dialog opened
};
const PlacementView& placementView();

// The preview pixel of a model position: turned by the rotation about the centre of both
// ranges, screen y upward.
void placementPixelOf(const double* position, int32_t* x, int32_t* y);
// The preview pixels of the colour (red + 256 green + 65536 blue) inside the rectangle,
// and the box they span (left > right when there are none).
int32_t countPreviewPixels(uint32_t rgb, const PixelRect& within, PixelRect* span);

// Builds an import into empty tables beside the open model (build adds to the model tables
// as if they were the model's), then has the user place it as below.
bool placeBuiltImport(void (*build)(const void* context), const void* context);
// Shows the dialog for the part; O.K. places and merges it (true), Cancel drops it and the
// open model stays as it was (false).
bool placeAndMergeImportedTables(ImportedTables& part);
