// The stored view: its layout in the model file (the view section) and in view files,
// read and written through one composer and one parser, so that the two files and the
// byte orders cannot drift apart.
#include "graphics/views/stored_views.h"

#include "geometry/geometry_kernel.h"
#include "graphics/rendering/colour_tables.h"
#include "graphics/views/display_filters.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/hidden_lines.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/buffered_file_stream.h"
#include "model/geometry_section_reader.h"
#include "model/model_file_layout.h"
#include "model/model_file_writer.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/file_primitives.h"
#include "session/view_requests.h"
#include "shell/view_menu.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

StoredView pendingModelView = {};
bool modelViewPending = false;
uint8_t pendingHideSwitches[4] = {};
uint8_t pendingCurveDisplay[4] = {};
bool pendingCurveDisplayStored = false;
double pendingGridBox[3][3] = {};
bool pendingGridBoxStored = false;
double pendingBaseScale = 0;
int16_t viewStateWords[2] = {};

namespace {

constexpr int32_t countWords = 30;
constexpr int32_t diagramKinds = 20;
// The view-toggle block: five switch words, five further words, then 80 spare reals.
// Switch words 0-3 are the hide switches, 4 the curves in hidden-line views; further
// words 0-2 the other curve display switches and 4 the mark that they are there (files
// written before have zeros, which would turn the curves in hidden-line views off).
// Further word 3 marks the grid box rows in reals 0-8 (minimum, maximum, origin) and the
// view's base scale in real 9, which the stored zoom multiplies: a model fitted to its
// extents has a base scale of its own, and without it the picture would not come back.
constexpr int32_t toggleWords = 5, toggleSpareWords = 5, toggleReals = 80;
constexpr int16_t curveDisplayStoredMark = 1, gridBoxStoredMark = 1;
constexpr int32_t gridBoxMarkWord = toggleWords + 3, baseScaleReal = 9;
// The stored matrices and vectors have three components whatever the model's dimension,
// as the reader counts three coordinates for every file it reads.
constexpr int32_t storedAxes = 3;

int32_t liveSurfaceMeshCount() {
    int32_t n = 0;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; i++) n += modelTables.surfaceMeshTable[i] != nullptr;
    return n;
}

int32_t liveVolumeMeshCount() {
    int32_t n = 0;
    while (n < modelTables.volumeMeshCount && modelTables.volumeMeshTable[n]) n++;
    return n;
}

void objectCounts(int32_t c[countWords]) {
    std::memset(c, 0, countWords * sizeof(int32_t));
    c[0] = modelTables.nodeCount;
    c[1] = modelTables.curveCount;
    c[2] = liveSurfaceMeshCount();
    c[3] = liveVolumeMeshCount();
    c[4] = modelTables.surfacePrimitiveCount;
    c[5] = modelTables.pointCount;
}

struct ByteSink {
    std::vector<uint8_t> bytes;
    bool swapped;
    void put(const void* values, int32_t n, int32_t width) {
        size_t at = bytes.size();
        bytes.resize(at + (size_t)n * width);
        std::memcpy(bytes.data() + at, values, (size_t)n * width);
        if (swapped && width > 1) reverseValueBytes(bytes.data() + at, n, width);
    }
    void putShort(int16_t v) { put(&v, 1, 2); }
};

// Values from the model reader's stream (converted by it) or from an open file.
struct ByteSource {
    FILE* file;        // null: the model reader's stream
    bool swapped;
    bool get(void* out, int32_t n, int32_t width) {
        if (n <= 0) return true;
        if (!file) {
            switch (width) {
            case 1: return readRawBytes(out, n);
            case 2: return readShorts(static_cast<int16_t*>(out), n);
            case 4: return readLongs(static_cast<int32_t*>(out), n);
            default: return readReals(static_cast<double*>(out), n);
            }
        }
        if (readBytesIfAny(file, out, n * width) != 0) return false;
        if (swapped && width > 1) reverseValueBytes(out, n, width);
        return true;
    }
};

void composeState(ByteSink& sink, const StoredView& view) {
    sink.putShort(view.gridPitch);
    sink.put(&view.gridScale, 1, 8);
    sink.put(view.orientation, storedAxes * storedAxes, 8);
    sink.put(&view.zoom, 1, 8);
    sink.put(view.angles, 3, 8);
    sink.put(view.pans, 2, 8);
    sink.put(view.window, 2, 2);
    viewStateWords[0] = view.window[0];
    viewStateWords[1] = view.window[1];
    int32_t c[countWords];
    objectCounts(c);
    sink.put(c, countWords, 4);
    // Two display bytes per object: visible, and hiding enabled.
    for (int32_t i = 0; i < modelTables.curveCount; i++) {
        const Curve* curve = modelTables.curveTable[i];
        uint8_t b[2] = {curve->displayFlags[5], curve->hideable};
        sink.put(b, 2, 1);
    }
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; i++)
        if (const SurfaceMesh* surface = modelTables.surfaceMeshTable[i]) {
            uint8_t b[2] = {surface->visible, surface->hideable};
            sink.put(b, 2, 1);
        }
    for (int32_t i = 0; i < liveVolumeMeshCount(); i++) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[i];
        uint8_t b[2] = {volume->visible, volume->hideable};
        sink.put(b, 2, 1);
    }
}

void composeToggles(ByteSink& sink) {
    int16_t words[toggleWords + toggleSpareWords] = {primitiveSurfacesHidden, unmeshedCurvesHidden,
                                                     lineElementsHidden,      surfaceElementsHidden,
                                                     showCurvesInHiddenLine,  showControlPoints,
                                                     showMeshedCurves,        showNodesOnCurves,
                                                     gridBoxStoredMark,       curveDisplayStoredMark};
    sink.put(words, toggleWords + toggleSpareWords, 2);
    double reals[toggleReals] = {};
    std::memcpy(reals, gridBox, sizeof gridBox);
    reals[baseScaleReal] = ViewState.baseScale;
    sink.put(reals, toggleReals, 8);
}

void composeTogglesAndLayers(ByteSink& sink) {
    composeToggles(sink);
    sink.putShort(1);
    sink.putShort(objectLayerCount);
    for (int16_t i = 0; i < objectLayerCount; i++) sink.putShort(objectLayerTable[i]->state);
}

// A view file or a model file read for another model: its display bytes and diagram
// offsets are passed over to what follows them. False when the counts cannot be a file's.
bool skipDisplayBytes(FILE* file, const int32_t c[countWords]) {
    int64_t skip = 0;
    for (int k = 1; k <= 3; k++) {
        if (c[k] < 0 || c[k] > 100000000) return false;
        skip += 2 * (int64_t)c[k];
    }
    if (c[10] != 0 && modelFileState.modelFileVersion >= 205) skip += (int64_t)diagramKinds * storedAxes * 8;
    return fseek(file, (long)skip, SEEK_CUR) == 0;
}

bool isSoundView(const StoredView& v) {
    // A view taken without a view window (a model written by a tool or a test) shows nothing.
    if (v.window[0] <= 0 || v.window[1] <= 0) return false;
    if (!(std::isfinite(v.zoom) && v.zoom > 1e-12 && v.zoom < 1e12)) return false;
    for (int i = 0; i < 3; i++) {
        if (!std::isfinite(v.angles[i])) return false;
        for (int j = 0; j < 3; j++)
            if (!std::isfinite(v.orientation[i][j]) || std::fabs(v.orientation[i][j]) > 1.000001) return false;
    }
    for (double pan : v.pans)
        if (!std::isfinite(pan) || std::fabs(pan) > 1e9) return false;
    return true;
}

bool isSoundGridBox(const double box[3][3]) {
    for (int k = 0; k < 3; k++) {
        for (int row = 0; row < 3; row++)
            if (!std::isfinite(box[row][k]) || std::fabs(box[row][k]) > 1e15) return false;
        if (box[0][k] > box[1][k]) return false;
    }
    return true;
}

// The view state; the display bytes go onto the model's objects when the counts are the
// open model's. With those bytes known to belong, *matched is set.
bool parseState(ByteSource& source, StoredView* view, bool* matched) {
    *matched = false;
    StoredView v = {};
    int32_t c[countWords];
    if (!source.get(&v.gridPitch, 1, 2) || !source.get(&v.gridScale, 1, 8) ||
        !source.get(v.orientation, storedAxes * storedAxes, 8) || !source.get(&v.zoom, 1, 8) ||
        !source.get(v.angles, 3, 8) || !source.get(v.pans, 2, 8) || !source.get(v.window, 2, 2))
        return false;
    *view = v;
    viewStateWords[0] = v.window[0];
    viewStateWords[1] = v.window[1];
    // Up to version 45 the section kept no display bytes: every object is shown and hideable.
    if (modelFileState.modelFileVersion <= 45) {
        for (int32_t i = 0; i < modelTables.curveCount; i++)
            modelTables.curveTable[i]->displayFlags[5] = modelTables.curveTable[i]->hideable = 1;
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; i++)
            if (SurfaceMesh* surface = modelTables.surfaceMeshTable[i]) surface->visible = surface->hideable = 1;
        for (int32_t i = 0; i < modelTables.volumeMeshCount; i++)
            modelTables.volumeMeshTable[i]->visible = modelTables.volumeMeshTable[i]->hideable = 1;
        *matched = true;
        return true;
    }
    if (!source.get(c, countWords, 4)) return false;
    int32_t live[countWords];
    objectCounts(live);
    for (int k = 0; k < 6; k++)
        if (c[k] != live[k]) return source.file ? skipDisplayBytes(source.file, c) : true;
    std::vector<uint8_t> b((size_t)2 * ((size_t)live[1] + live[2] + live[3]));
    if (!source.get(b.data(), (int32_t)b.size(), 1)) return false;
    const uint8_t* at = b.data();
    for (int32_t i = 0; i < modelTables.curveCount; i++, at += 2) {
        Curve* curve = modelTables.curveTable[i];
        curve->displayFlags[5] = at[0] ? 1 : 0;
        curve->hideable = at[1] ? 1 : 0;
    }
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; i++)
        if (SurfaceMesh* surface = modelTables.surfaceMeshTable[i]) {
            surface->visible = at[0] ? 1 : 0;
            surface->hideable = at[1] ? 1 : 0;
            at += 2;
        }
    for (int32_t i = 0; i < live[3]; i++, at += 2) {
        modelTables.volumeMeshTable[i]->visible = at[0] ? 1 : 0;
        modelTables.volumeMeshTable[i]->hideable = at[1] ? 1 : 0;
    }
    // Moved member diagrams: this program keeps no offsets of its own, so they are passed over.
    // Files before version 205 end the section before the diagram part.
    if (c[10] != 0 && modelFileState.modelFileVersion >= 205) {
        double offsets[diagramKinds * storedAxes];
        if (!source.get(offsets, diagramKinds * storedAxes, 8)) return false;
    }
    *matched = true;
    return true;
}

// The grid box rows and base scale of a toggle block; nothing when it was written without them.
void takeGridBox(const int16_t words[], const double reals[], StoredGridBox* box) {
    box->stored = words[gridBoxMarkWord] == gridBoxStoredMark;
    if (!box->stored) return;
    std::memcpy(box->rows, reals, sizeof box->rows);
    box->baseScale = reals[baseScaleReal];
}

}  // namespace

void clearViewStateWords() { viewStateWords[0] = viewStateWords[1] = 0; }

StoredView takeCurrentView() {
    // Taken as it stands: a save must not move the picture the user sees.
    StoredView v = {};
    v.gridPitch = GridSettings.gridPitch;
    v.gridScale = GridSettings.gridScale;
    std::memcpy(v.orientation, ViewState.orientation, sizeof v.orientation);
    v.zoom = ViewState.zoom;
    std::memcpy(v.angles, ViewState.viewAngles, sizeof v.angles);
    v.pans[0] = ViewState.panOffset[0];
    v.pans[1] = ViewState.panOffset[1];
    // A stored view is applied about the centre of the model's extents; the live origin may
    // be older (objects drawn since it was set), so the pans are carried over to that centre.
    if (!coordinatesCentred) {
        double kept[2][3];
        std::memcpy(kept, modelExtents, sizeof kept);
        computeModelExtents();
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < analysisSetup.CoordinateCount; ++j)
                v.pans[k] += ((modelExtents[0][j] + modelExtents[1][j]) * 0.5 - ViewState.viewOrigin[j]) *
                             ViewState.scaledView[j][k];
        // Taking the view changes nothing the drawing reads.
        std::memcpy(modelExtents, kept, sizeof kept);
    }
    if (currentViewWindow) {
        v.window[0] = (int16_t)(ViewState.windowRect.right - ViewState.windowRect.left);
        v.window[1] = (int16_t)(ViewState.windowRect.bottom - ViewState.windowRect.top);
    }
    return v;
}

void composeViewState(const StoredView& view, bool swapped, uint8_t** bytes, int32_t* length) {
    ByteSink sink{{}, swapped};
    composeState(sink, view);
    *length = (int32_t)sink.bytes.size();
    *bytes = static_cast<uint8_t*>(std::malloc(sink.bytes.size()));
    if (*bytes) std::memcpy(*bytes, sink.bytes.data(), sink.bytes.size());
}

bool writeViewSection() {
    ByteSink sink{{}, writeOtherByteOrder};
    composeState(sink, takeCurrentView());
    composeTogglesAndLayers(sink);
    return writeBytes(sink.bytes.data(), (int32_t)sink.bytes.size());
}

bool readViewSection() {
    ByteSource source{nullptr, false};
    StoredView view;
    bool matched = false;
    forgetReadLayerStates();
    if (!parseState(source, &view, &matched)) return false;
    pendingModelView = view;
    modelViewPending = true;
    std::memset(pendingHideSwitches, 0, sizeof pendingHideSwitches);
    pendingCurveDisplayStored = false;
    pendingGridBoxStored = false;
    // A section written for other counts ends after them.
    if (!matched) return true;
    int16_t words[toggleWords + toggleSpareWords];
    double reals[toggleReals];
    if (!source.get(words, toggleWords + toggleSpareWords, 2) || !source.get(reals, toggleReals, 8)) return false;
    for (int k = 0; k < 4; k++) pendingHideSwitches[k] = words[k] ? 1 : 0;
    pendingCurveDisplayStored = words[toggleWords + 4] == curveDisplayStoredMark;
    for (int k = 0; k < 4; k++) pendingCurveDisplay[k] = words[4 + k] ? 1 : 0;
    StoredGridBox box;
    takeGridBox(words, reals, &box);
    if (box.stored) {
        std::memcpy(pendingGridBox, box.rows, sizeof pendingGridBox);
        pendingBaseScale = box.baseScale;
        pendingGridBoxStored = true;
    }
    // The layer switches came after version 101: older models show their one layer.
    if (modelFileState.modelFileVersion <= 101) {
        const int16_t shown = layerShown;
        keepReadLayerStates(&shown, 1);
        return true;
    }
    int16_t layerHead[2];
    if (!source.get(layerHead, 2, 2)) return false;
    if (layerHead[0] < 0 || layerHead[1] < 0) return false;
    if (!fitsInModelData((int64_t)layerHead[0] * layerHead[1], 2)) return false;
    std::vector<int16_t> layerWords((size_t)layerHead[0] * layerHead[1]);
    if (!source.get(layerWords.data(), (int32_t)layerWords.size(), 2)) return false;
    // The first word of each layer is its state.
    if (layerHead[0] > 0 && layerHead[1] <= maxModelLayers) {
        std::vector<int16_t> states(layerHead[1]);
        for (int16_t i = 0; i < layerHead[1]; i++) states[i] = layerWords[(size_t)i * layerHead[0]];
        keepReadLayerStates(states.data(), layerHead[1]);
    }
    return true;
}

bool readViewStateFrom(FILE* file, bool swapped, StoredView* view, StoredGridBox* box) {
    ByteSource source{file, swapped};
    bool matched = false;
    if (box) box->stored = false;
    if (!parseState(source, view, &matched)) return false;
    // The toggle block behind the view; view files of earlier builds end before it.
    int16_t words[toggleWords + toggleSpareWords];
    double reals[toggleReals];
    if (box && source.get(words, toggleWords + toggleSpareWords, 2) && source.get(reals, toggleReals, 8))
        takeGridBox(words, reals, box);
    return true;
}

void composeViewToggles(bool swapped, uint8_t** bytes, int32_t* length) {
    ByteSink sink{{}, swapped};
    composeToggles(sink);
    *length = (int32_t)sink.bytes.size();
    *bytes = static_cast<uint8_t*>(std::malloc(sink.bytes.size()));
    if (*bytes) std::memcpy(*bytes, sink.bytes.data(), sink.bytes.size());
}

bool applyStoredViewAndGridBox(const StoredView& view, const StoredGridBox& box) {
    if (!isSoundView(view)) return false;
    if (box.stored && isSoundGridBox(box.rows)) {
        std::memcpy(gridBox, box.rows, sizeof gridBox);
        markGridShadesStale();
        if (std::isfinite(box.baseScale) && box.baseScale > 1e-12 && box.baseScale < 1e12)
            ViewState.baseScale = box.baseScale;
    }
    return applyStoredView(view);
}

bool applyStoredView(const StoredView& v) {
    if (!isSoundView(v)) return false;
    std::memcpy(ViewState.orientation, v.orientation, sizeof ViewState.orientation);
    std::memcpy(ViewState.viewAngles, v.angles, sizeof ViewState.viewAngles);
    ViewState.zoom = v.zoom;
    applyZoomFactor();
    updateScaledViewMatrix();
    keepModelCentreFixedOnScreen();
    ViewState.panOffset[0] = v.pans[0];
    ViewState.panOffset[1] = v.pans[1];
    setPixelOrthoProjection();
    return true;
}

void applyPendingGridScale() {
    if (!modelViewPending || !isSoundView(pendingModelView)) return;
    const StoredView& v = pendingModelView;
    if (v.gridPitch < 1 || v.gridPitch > 1000 || !(v.gridScale >= 1e-6 && v.gridScale <= 1e10)) return;
    GridSettingsRecord settings = GridSettings;
    settings.gridPitch = v.gridPitch;
    settings.gridScale = v.gridScale;
    applyGridSettings(settings);
}

bool applyPendingModelView(bool withView) {
    if (!modelViewPending) return false;
    modelViewPending = false;
    primitiveSurfacesHidden = pendingHideSwitches[0];
    unmeshedCurvesHidden = pendingHideSwitches[1];
    lineElementsHidden = pendingHideSwitches[2];
    surfaceElementsHidden = pendingHideSwitches[3];
    if (pendingCurveDisplayStored) {
        showCurvesInHiddenLine = pendingCurveDisplay[0];
        showControlPoints = pendingCurveDisplay[1];
        showMeshedCurves = pendingCurveDisplay[2];
        showNodesOnCurves = pendingCurveDisplay[3];
    }
    if (!withView) return false;
    // The grid box and base scale of a model saved with its window, in place of the ones
    // fitted to it.
    StoredGridBox box{pendingGridBoxStored, {}, pendingBaseScale};
    std::memcpy(box.rows, pendingGridBox, sizeof box.rows);
    return applyStoredViewAndGridBox(pendingModelView, box);
}
