// The secondary and aerial views, the saved view slot and their projections.
// LEAST: no teaching window draws through the secondary view yet and the Aerial View
// window does not exist; the zoom ruler that the saved view redraws is not built.
#include "graphics/views/view_slots.h"

#include "attributes/windows/section_editor_window.h"
#include "geometry/geometry_kernel.h"
#include "graphics/views/view_projection.h"
#include "platform/drawing_targets.h"
#include "platform/print_job_state.h"
#include "platform/window_system.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "teaching/adaptive_process.h"

#include <algorithm>

// Keeps the state of the secondary and aerial views and projects model points through it. Each
// view has an unscaled orientation, its own or the main view's, from which the scaled matrix is
// rebuilt whenever scale or orientation changes. The projections read only that matrix, so the
// update call has to come first. A point has the view's origin taken off, is multiplied by the
// matrix and then moved by the pan. Secondary projections also grow a bounding rectangle, which
// must be reset before a new picture is measured.
SecondaryViewRecord secondaryViewState = {1.0, {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                          {0, 0, 0}, {0, 0}};
AerialViewRecord aerialViewState = {1.0, {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {{0, 0, 0}, {0, 0, 0}}, {0, 0, 0}, {0, 0}};
SavedViewRecord savedView = {{0, 0, 0}, 1.0};
// Starts inside out, low sides at the largest value and high sides at the smallest, so the first
// position added sets all four.
ProjectedBounds secondaryProjectedBounds = {2147483647, 2147483647, -2147483647, -2147483647};

namespace {

// The secondary view's perspective strength, whatever the main view's is.
constexpr double secondaryPerspectiveFactor = 0.001;
// A perspective divisor at or below zero (a point at or behind the eye) is held here.
constexpr double nearestDivisor = 1e-6;

void scaleWithVerticalTurned(const double orientation[3][3], double scale, double out[3][3]) {
    // Only the model's own axes are written: with two coordinates the third row keeps its old
    // values.
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i) {
        out[i][0] = scale * orientation[i][0];
        out[i][1] = -scale * orientation[i][1];
        out[i][2] = scale * orientation[i][2];
    }
}

// A view position moved by the view's pan; the depth stays.
void panToScreen(const double v[3], const double pan[2], double screen[3]) {
    screen[0] = v[0] + pan[0];
    screen[1] = v[1] + pan[1];
    screen[2] = v[2];
}

// Undoes scaleWithVerticalTurned: scale 2 and a scaled entry of -2 in the vertical column give
// back 1. A zero scale leaves the orientation untouched.
void orientationOfScaled(const double scaled[3][3], double scale, double out[3][3]) {
    if (scale == 0) return;
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i) {
        out[i][0] = scaled[i][0] / scale;
        out[i][1] = -scaled[i][1] / scale;
        out[i][2] = scaled[i][2] / scale;
    }
}

}  // namespace

// The null test matters, since with no dialog and no view window the two pointers would compare
// equal.
bool isSectionEditorViewActive() { return sectionEditorDialog && currentViewWindow == sectionEditorDialog; }

void updateSecondaryViewMatrix() {
    SecondaryViewRecord& s = secondaryViewState;
    scaleWithVerticalTurned(s.orientation, s.scale, s.view);
    if (OutputTarget != outputToPrinter) return;
    // The printer factor goes on after the matrix has been rebuilt from the orientation, so
    // repeated calls do not multiply it up.
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i)
        for (int j = 0; j < 3; ++j) s.view[i][j] *= printScale;
}

void updateAerialViewMatrix() { scaleWithVerticalTurned(ViewState.orientation, aerialViewState.scale, aerialViewState.view); }

void secondaryOrientationFromScaledView() {
    orientationOfScaled(secondaryViewState.view, secondaryViewState.scale, secondaryViewState.orientation);
}

void orientationFromAerialView() { orientationOfScaled(aerialViewState.view, aerialViewState.scale, ViewState.orientation); }

void saveAerialViewMatrix(double out[9]) {
    // Entry (1, 2) goes to out[5]. The stride stays 3 for a two-coordinate model too, whose other
    // entries are left as they were.
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i)
        for (int j = 0; j < analysisSetup.CoordinateCount; ++j) out[3 * i + j] = aerialViewState.view[i][j];
}

void restoreAerialViewMatrix(const double in[9]) {
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i)
        for (int j = 0; j < analysisSetup.CoordinateCount; ++j) aerialViewState.view[i][j] = in[3 * i + j];
}

// Neither argument may be the aerial matrix itself, because its entries are overwritten while the
// products are still being summed.
void setAerialViewFromProduct(const double a[3][3], const double b[3][3]) {
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i)
        for (int j = 0; j < analysisSetup.CoordinateCount; ++j) {
            double sum = 0;
            for (int k = 0; k < analysisSetup.CoordinateCount; ++k) sum += b[i][k] * a[k][j];
            aerialViewState.view[i][j] = sum;
        }
}

// Turns a direction by the unscaled orientation, without origin, pan or the vertical sign change.
// n is at most 3, and out must not overlap v.
void rotateToSecondaryView(const double v[3], double* out, int16_t n) {
    for (int k = 0; k < n; ++k) {
        out[k] = 0;
        for (int j = 0; j < analysisSetup.CoordinateCount; ++j) out[k] += v[j] * secondaryViewState.orientation[j][k];
    }
}

// No element teaching window draws through the secondary view yet; the adaptive-process
// window, once open, takes the zoom and the turns.
bool isTeachingViewActive() { return adaptiveProcessWindow != nullptr; }

void repaintTeachingView() {
    if (adaptiveProcessWindow) invalidateWindow(adaptiveProcessWindow, false);
}

// The scaled secondary matrix is not rebuilt here, so updateSecondaryViewMatrix has to follow
// before anything is projected.
void saveViewForSecondary() {
    for (int k = 0; k < 3; ++k) savedView.angles[k] = ViewState.viewAngles[k];
    savedView.zoom = ViewState.zoom;
    secondaryViewState.scale = ViewState.mainScale;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) secondaryViewState.orientation[i][j] = ViewState.orientation[i][j];
}

void restoreSavedView() {
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = savedView.angles[k];
    ViewState.zoom = savedView.zoom;
    refreshCoordinateValues();
}

void transformToSecondaryView(const double point[3], double out[3]) {
    const SecondaryViewRecord& s = secondaryViewState;
    double t[3] = {0, 0, 0};
    // In a two-coordinate model t[2] stays 0, so perspective changes nothing there.
    for (int k = 0; k < analysisSetup.CoordinateCount; ++k)
        for (int j = 0; j < analysisSetup.CoordinateCount; ++j) t[k] += (point[j] - s.origin[j]) * s.view[j][k];
    double w = 1.0;
    // Depth 500 gives a divisor of 0.5 and doubles the picture; depth 1000 would give 0 and is
    // held at the small limit instead.
    if (ViewState.perspectiveOn) w = std::max(1.0 - t[2] * secondaryPerspectiveFactor, nearestDivisor);
    for (int k = 0; k < 3; ++k) out[k] = t[k] / w;
}

void projectPointToSecondaryWindow(const double point[3], int32_t window[2]) {
    double v[3], position[2];
    transformToSecondaryView(point, v);
    for (int k = 0; k < 2; ++k) {
        position[k] = v[k] + secondaryViewState.pan[k];
        // The cast cuts toward zero, 12.9 to 12 and -0.5 to 0, while the bounds receive the uncut
        // position.
        window[k] = (int32_t)position[k];
    }
    updateSecondaryProjectedBounds(position);
}

void projectPointToSecondaryScreen(const double point[3], double screen[3]) {
    double v[3];
    transformToSecondaryView(point, v);
    panToScreen(v, secondaryViewState.pan, screen);
    updateSecondaryProjectedBounds(screen);
}

void resetSecondaryProjectedBounds() { secondaryProjectedBounds = {2147483647, 2147483647, -2147483647, -2147483647}; }

void updateSecondaryProjectedBounds(const double position[2]) {
    // Printer positions are on another scale and would spoil the rectangle measured for the
    // window.
    if (OutputTarget != outputToPrinter) growProjectedBounds(secondaryProjectedBounds, position);
}

// Parallel projection only. The result is summed directly in out, so out must not be the same
// array as point.
void transformToAerialView(const double point[3], double out[3]) {
    for (int i = 0; i < 3; ++i) {
        out[i] = 0;
        for (int j = 0; j < analysisSetup.CoordinateCount; ++j)
            out[i] += (point[j] - aerialViewState.origin[j]) * aerialViewState.view[j][i];
    }
}

void projectPointToAerialWindow(const double point[3], int32_t window[2]) {
    double v[3];
    transformToAerialView(point, v);
    for (int k = 0; k < 2; ++k) window[k] = (int32_t)(v[k] + aerialViewState.pan[k]);
}

void projectPointToAerialScreen(const double point[3], double screen[3]) {
    double v[3];
    transformToAerialView(point, v);
    panToScreen(v, aerialViewState.pan, screen);
}
