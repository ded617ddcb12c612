// The water table drawn over the view: the elevation's line (a 3-D model's rectangle)
// with its label, the listed curves or surface meshes, the water-level mark, and the
// phreatic lines of imported pore pressures.
#pragma once

#include <cstdint>

struct Curve;
struct Element;
struct SurfaceMesh;

// Set when the model pass drew the water table into the view image, so that the overlay
// pass after it does not draw it again.
extern uint8_t waterTableOverlayDrawn;

// kind 2: the view redrawn with the overlay of the open window; kinds 0 and 1: the
// overlay of the record in force while the window is closed and View > "Show Water Table"
// is on (0 into the view image and presented, 1 into the present target, from the model
// pass).
constexpr int16_t waterTableOverlayIntoViewImage = 0, waterTableOverlayIntoPresentTarget = 1,
    waterTableOverlayWithWholeView = 2;
void redrawWaterTableWindow(int16_t kind);
// Whether the model pass drew the water table since the last call; clears the mark.
bool takeWaterTableOverlayDrawn();
// True when a redraw's overlay pass draws the water table: the window open, or its
// display switch on in a structural model with a water table.
bool isWaterTableOverlayShown();
// Into the present target in the blue pen: the record the window edits while it is open,
// else the current stage's record.
void drawWaterTableOverlay();
// The mark of pixel offsets in the plane of the gravity direction, its tip at the anchor.
void drawWaterLevelSymbol(const double anchor[3]);
// Each planar element's phreatic line, the level where its pore pressures cross 0,
// from the pressures of the record's import (one per element node in mesh order).
void drawImportedPorePressureElements(const double* pressures, int32_t count);
// The line where the element's nodal values (one per node, nodes at their screen
// positions) cross 0, over the element's triangles; with areaFill the part where they
// are above 0 filled in the current brush instead. Barrier and unassigned elements are
// passed over.
void drawElementPhreaticPart(const Element* element, const double* values, bool areaFill);
// One curve chain or surface mesh drawn in the blue pen as a water table made of it
// alone (its line, the tick and the mark); the model's water table stays as it was.
void drawCurveAsWaterTable(Curve* chain);
void drawSurfaceAsWaterTable(SurfaceMesh* surface);
