// The views beside the main one: the secondary view of the teaching windows' 3-D
// pictures, the aerial view, the one saved view slot, and the boxes these views and the
// view box are fitted to. Matrices are row by row, row the model axis and column the
// view axis, with the vertical column negated as in the main view.
#pragma once

#include <cstdint>

struct SecondaryViewRecord {
    double scale;                  // pixels per model unit
    double view[3][3];             // scaled matrix
    double orientation[3][3];
    double origin[3];
    double pan[2];
};

struct AerialViewRecord {
    double scale;
    double view[3][3];             // made from the main orientation
    double extents[2][3];          // box of the displayed objects
    double origin[3];              // centre of the extents
    double pan[2];
};

struct SavedViewRecord {
    double angles[3];
    double zoom;
};

extern SecondaryViewRecord secondaryViewState;
extern AerialViewRecord aerialViewState;
extern SavedViewRecord savedView;

struct ProjectedBounds;
extern ProjectedBounds secondaryProjectedBounds;
extern double selectionCentre[3];

// The section editor's drawing area is the current view window.
bool isSectionEditorViewActive();

void updateSecondaryViewMatrix();
void updateAerialViewMatrix();
void secondaryOrientationFromScaledView();
void orientationFromAerialView();
void saveAerialViewMatrix(double out[9]);
void restoreAerialViewMatrix(const double in[9]);
// aerial view <- B A over the model's axes.
void setAerialViewFromProduct(const double a[3][3], const double b[3][3]);
void rotateToSecondaryView(const double v[3], double* out, int16_t n);
void saveViewForSecondary();
void restoreSavedView();
// A teaching window's 3-D picture is the active view: zoom and turns go to the secondary view.
bool isTeachingViewActive();
// Its picture drawn again after a zoom or a turn went to it.
void repaintTeachingView();

void transformToSecondaryView(const double point[3], double out[3]);
void projectPointToSecondaryWindow(const double point[3], int32_t window[2]);
void projectPointToSecondaryScreen(const double point[3], double screen[3]);
void resetSecondaryProjectedBounds();
// The rectangle grows to take the position, truncated to whole pixels.
void growProjectedBounds(ProjectedBounds& bounds, const double position[2]);
void updateSecondaryProjectedBounds(const double position[2]);
void transformToAerialView(const double point[3], double out[3]);
void projectPointToAerialWindow(const double point[3], int32_t window[2]);
void projectPointToAerialScreen(const double point[3], double screen[3]);

// Boxes: the displayed objects of the current stage view into the aerial extents; the
// selected objects, or the nodes of the selected meshes, into the model extents.
void computeAerialExtents();
void computeSelectionExtents();
void computeMeshNodeExtents();
