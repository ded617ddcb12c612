// The view as the model file and view files keep it: grid, orientation, zoom, angles, pans
// and window size, the display bytes of curves, surface and volume meshes, the hide
// switches with the grid box, and the object layers. A view read with a model waits until the model is shown.
#pragma once

#include <cstdint>
#include <cstdio>

struct StoredView {
    int16_t gridPitch;
    double gridScale;
    double orientation[3][3];
    double zoom;
    double angles[3];
    double pans[2];
    int16_t window[2];
};

// The view read with the last model file read, until the shell applies it.
extern StoredView pendingModelView;
extern bool modelViewPending;
// The hide switches read with it (primitive surfaces, unmeshed curves, line elements,
// surface elements).
extern uint8_t pendingHideSwitches[4];
// The curve display switches read with it (curves in hidden-line views, control points,
// meshed curves, nodes on curves), and whether the file held them at all.
extern uint8_t pendingCurveDisplay[4];
extern bool pendingCurveDisplayStored;
// The grid box rows read with it (minimum, maximum, origin per axis), and whether the file
// held them (files of earlier builds do not).
extern double pendingGridBox[3][3];
extern bool pendingGridBoxStored;
// The view's base scale read with them.
extern double pendingBaseScale;

// The grid box rows (minimum, maximum, origin) and the base scale that ride behind a
// stored view, in the toggle block of the model file and of view files.
struct StoredGridBox {
    bool stored;
    double rows[3][3];
    double baseScale;
};
// Where Save Updated View puts them in the toggle block: the mark word and the ten reals.
constexpr int32_t toggleGridBoxMarkByte = 16, toggleGridBoxRealsByte = 20, toggleGridBoxRealsLength = 80;

// The two view-state words of the view last written or read: the width and height of the
// view window it was taken in, which the view section and view files keep behind the pans.
extern int16_t viewStateWords[2];
// An applied geotechnical setting clears them: its analysis may no longer be the view's.
void clearViewStateWords();

// The view-file mark that a view file begins with (a model file begins otherwise).
constexpr int32_t viewFileMark = 56789012;

// The view section of a save: view state, display bytes, hide switches, object layers.
bool writeViewSection();
// The view section of a read, through the model reader; false only when the file ends short.
bool readViewSection();
// The current view as it stands.
StoredView takeCurrentView();
// Puts the view into the view transform; a view with unsound values, or taken without a
// view window, leaves the view as it is (false).
bool applyStoredView(const StoredView& view);
// Before the grid layout of an opened model: the grid pitch and scale its view was saved
// with, when that view is sound and they lie in the grid's limits.
void applyPendingGridScale();
// After the shell showed the model: its hide switches and its stored view, if it had them,
// with the grid box it was saved with; true when the view was applied.
bool applyPendingModelView(bool withView = true);

// The view state as bytes in machine order, or in the other order when swapped; with
// the display bytes of the current model.
void composeViewState(const StoredView& view, bool swapped, uint8_t** bytes, int32_t* length);
// Reads a view state from an open file at its position (values reversed when swapped);
// display bytes are taken only when the counts match the open model. False when short.
// With box, the grid box of the toggle block behind it (not stored when the file ends
// before the block or the block was written without one).
bool readViewStateFrom(FILE* file, bool swapped, StoredView* view, StoredGridBox* box = nullptr);
// The toggle block of the view (switches, grid box rows and base scale) as bytes, as a
// view file carries it behind the view state.
void composeViewToggles(bool swapped, uint8_t** bytes, int32_t* length);
// A sound view with the grid box and base scale it was stored with (a box with its
// minimum above its maximum is left out); false, changing nothing, for an unsound view.
bool applyStoredViewAndGridBox(const StoredView& view, const StoredGridBox& box);
