// Model layers, their states and the layer test of the display filters.
#include "graphics/views/model_layers.h"

#include "graphics/rendering/render_switches.h"
#include "graphics/views/views.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/notices.h"

#include <algorithm>

// Layers live in a fixed pool and are named by pointer: objects hold the address of a record,
// while a separate table of pointers gives the display order and can be rearranged without
// disturbing them. applyLayerVisibility turns the layer states into effective layers for curves
// and surfaces, and the filter tests read the state of those. A file read passes its states to
// keepReadLayerStates and calls adoptReadLayers once the objects are in the model tables.
// initModelLayers comes before all this, since functions that use the table give up while it is
// null.
ObjectLayer** objectLayerTable = nullptr;
int16_t objectLayerCount = 0;
LayerState layerState = {2, 0, 0, nullptr, 0};

namespace {

ObjectLayer layerPool[maxModelLayers];
ObjectLayer* layerOrder[maxModelLayers];

int16_t readLayerStates[maxModelLayers];
int32_t readLayerCount = -1;   // -1: nothing kept

template <typename F>
void forEachSegment(Curve* chain, F f) {
    // The next link is read after f has run, so f may change a segment but must not free or unlink
    // it.
    for (Curve* c = chain; c; c = c->next) f(c);
}

bool isVisibleState(const ObjectLayer* layer, int16_t ownState) {
    return layer && layer->state == ownState;
}

}  // namespace

void initModelLayers() {
    for (int16_t i = 0; i < maxModelLayers; ++i) {
        layerPool[i] = ObjectLayer{i, layerShown};
        layerOrder[i] = &layerPool[i];
    }
    objectLayerTable = layerOrder;
    resetModelLayers();
}

// layerFilterOn is cleared along with layersShown, which it otherwise copies when
// applyLayerVisibility runs. The pass mode and hideDimmed keep their values.
void resetModelLayers() {
    if (!objectLayerTable) return;
    for (int16_t i = 0; i < maxModelLayers; ++i) objectLayerTable[i]->state = layerShown;
    objectLayerCount = 1;
    layerState.layersShown = 0;
    layerState.currentLayer = objectLayerTable[0];
    layerFilterOn = 0;
}

ObjectLayer* layerForNewObject() {
    if (!objectLayerTable || objectLayerCount < 1) return nullptr;
    return layerState.currentLayer ? layerState.currentLayer : objectLayerTable[0];
}

// The search covers the whole pool, so a record waiting for reuse gives a result at or beyond
// objectLayerCount. Callers that need a layer in use compare it with the count.
int32_t layerIndex(const ObjectLayer* layer) {
    if (!layer || !objectLayerTable) return -1;
    for (int32_t i = 0; i < maxModelLayers; ++i)
        if (objectLayerTable[i] == layer) return i;
    return -1;
}

bool addModelLayer() {
    if (!objectLayerTable) return false;
    if (objectLayerCount >= maxModelLayers) {
        showNotice("No more layers can be defined.");
        return false;
    }
    // The count is also the position of the next free record: with 1 layer, entry 1 is taken and
    // the count becomes 2.
    ObjectLayer* layer = objectLayerTable[objectLayerCount++];
    layer->state = layerShown;
    layerState.currentLayer = layer;
    return true;
}

bool deleteCurrentLayer() {
    if (!objectLayerTable) return false;
    int32_t index = layerIndex(layerState.currentLayer);
    if (index <= 0 || index >= objectLayerCount) {
        showNotice("The base layer cannot be deleted.");
        return false;
    }
    ObjectLayer* gone = objectLayerTable[index];
    ObjectLayer* base = objectLayerTable[0];
    // Objects have to move to the base layer before the record is freed for reuse, or they would
    // turn up in the next layer added, which gets this same record.
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        forEachSegment(modelTables.curveTable[i], [&](Curve* c) {
            if (c->layer == gone) c->layer = base;
        });
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
        if (modelTables.surfaceMeshTable[i]->layer == gone) modelTables.surfaceMeshTable[i]->layer = base;
    for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i)
        if (modelTables.volumeMeshTable[i]->layer == gone) modelTables.volumeMeshTable[i]->layer = base;
    // The record goes to the end of the used part, ready for the next new layer.
    for (int32_t i = index; i + 1 < objectLayerCount; ++i) objectLayerTable[i] = objectLayerTable[i + 1];
    objectLayerTable[objectLayerCount - 1] = gone;
    gone->state = layerShown;
    --objectLayerCount;
    // With 4 layers and index 1, the former entry 2 has moved to 1 and becomes current; deleting
    // index 3 gives min(3, 2) = 2, the new last layer.
    layerState.currentLayer = objectLayerTable[std::min<int32_t>(index, objectLayerCount - 1)];
    return true;
}

// A selected volume passes the layer down to its surfaces and their boundary curves, so a curve
// shared with an unselected surface changes layer too. A curve chain counts as selected by its
// first segment, yet all its segments are assigned.
bool assignCurrentLayerToSelection() {
    ObjectLayer* layer = layerState.currentLayer;
    if (!layer) return false;
    switch (pickState.highlightKind) {
    case highlightCurves:
        for (int32_t i = 0; i < modelTables.curveCount; ++i) {
            Curve* chain = modelTables.curveTable[i];
            if (chain->selected) forEachSegment(chain, [&](Curve* c) { c->layer = layer; });
        }
        return true;
    case highlightSurfaceMeshes:
    case highlightVolumeMeshes: {
        auto assignSurface = [&](SurfaceMesh* s) {
            s->layer = layer;
            for (int16_t k = 0; k < s->curveCount; ++k)
                forEachSegment(s->curves[k], [&](Curve* c) { c->layer = layer; });
        };
        if (pickState.highlightKind == highlightSurfaceMeshes) {
            for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
                if (modelTables.surfaceMeshTable[i]->selected) assignSurface(modelTables.surfaceMeshTable[i]);
            return true;
        }
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
            VolumeMesh* v = modelTables.volumeMeshTable[i];
            if (!v->selected) continue;
            v->layer = layer;
            for (int16_t k = 0; k < v->surfaceCount; ++k)
                if (v->surfaces[k]) assignSurface(v->surfaces[k]);
        }
        return true;
    }
    case highlightElements:
    case highlightLineElements:
    case highlightPlanarElements:
    case highlightSolidElements:
        showNotice("Layer cannot be assigned to individual elements.");
        return false;
    case highlightNodes:
        showNotice("Layer cannot be assigned to nodes.");
        return false;
    case highlightSurfacePrimitives:
        showNotice("Layer cannot be assigned to surface primitives.");
        return false;
    default:
        return false;
    }
}

void selectCurrentLayer(int32_t index) {
    if (objectLayerTable && index >= 0 && index < objectLayerCount) layerState.currentLayer = objectLayerTable[index];
}

// Objects point to the record and see the new state at once. Which layer a part borrows from its
// holder is not worked out here, so applyLayerVisibility has to run again.
void toggleLayerShown(int32_t index) {
    if (!objectLayerTable || index < 0 || index >= objectLayerCount) return;
    ObjectLayer* layer = objectLayerTable[index];
    layer->state = layer->state == layerShown ? layerHidden : layerShown;
}

void toggleLayerDimmed(int32_t index) {
    if (!objectLayerTable || index < 0 || index >= objectLayerCount) return;
    ObjectLayer* layer = objectLayerTable[index];
    layer->state = layer->state == layerDimmed ? layerHidden : layerDimmed;
}

// Works downward from a fresh start: parts get their own layer back, then volumes lift surfaces,
// then surfaces lift curves. With a shown volume over a hidden surface and a hidden curve, the
// surface borrows the volume's layer and hands it on to the curve, which needs this order.
void applyLayerVisibility() {
    layerFilterOn = layerState.layersShown;
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        forEachSegment(modelTables.curveTable[i], [](Curve* c) { c->effectiveLayer = c->layer; });
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
        modelTables.surfaceMeshTable[i]->effectiveLayer = modelTables.surfaceMeshTable[i]->layer;
    // A holder lifts a part that is hidden (or, under a shown holder, dimmed) to its own layer.
    auto lifts = [](const ObjectLayer* holder, const ObjectLayer* part) {
        // States cannot be compared by size: dimmed (-1) is numerically below hidden (0) but ranks
        // above it.
        if (!holder || !part) return false;
        if (holder->state == layerShown) return part->state != layerShown;
        if (holder->state == layerDimmed) return part->state == layerHidden;
        return false;
    };
    for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
        VolumeMesh* v = modelTables.volumeMeshTable[i];
        for (int16_t k = 0; k < v->surfaceCount; ++k) {
            SurfaceMesh* s = v->surfaces[k];
            // The order of volumes sharing a surface does not matter: a dimmed one lifts it from
            // hidden to dimmed, a shown one from either to shown, and a shown part is not lifted
            // again.
            if (s && lifts(v->layer, s->effectiveLayer)) s->effectiveLayer = v->layer;
        }
    }
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        SurfaceMesh* s = modelTables.surfaceMeshTable[i];
        for (int16_t k = 0; k < s->curveCount; ++k)
            forEachSegment(s->curves[k], [&](Curve* c) {
                if (lifts(s->effectiveLayer, c->effectiveLayer)) c->effectiveLayer = s->effectiveLayer;
            });
    }
}

// With the filter on, an object with neither its own nor a current layer fails. Mode 2 passes
// dimmed layers unless hideDimmed is set, which in mode -1 leaves nothing; a mode other than 1, 2
// and -1 passes everything.
bool passesLayerFilter(const ObjectLayer* layer) {
    if (!layerFilterOn) return true;
    if (!layer) layer = layerState.currentLayer;
    if (!layer) return false;
    bool dimmedDrawn = !layerState.hideDimmed && isVisibleState(layer, layerDimmed);
    switch (layerState.layerPassMode) {
    case 1:
        return isVisibleState(layer, layerShown);
    case 2:
        return isVisibleState(layer, layerShown) || dimmedDrawn;
    case -1:
        return dimmedDrawn;
    default:
        return true;
    }
}

bool curvePassesLayerFilter(const Curve* curve) {
    return passesLayerFilter(curve->effectiveLayer ? curve->effectiveLayer : curve->layer);
}
bool surfacePassesLayerFilter(const SurfaceMesh* surface) {
    return passesLayerFilter(surface->effectiveLayer ? surface->effectiveLayer : surface->layer);
}
bool volumePassesLayerFilter(const VolumeMesh* volume) { return passesLayerFilter(volume->layer); }

void keepReadLayerStates(const int16_t* states, int32_t count) {
    readLayerCount = std::clamp<int32_t>(count, 0, maxModelLayers);
    for (int32_t i = 0; i < readLayerCount; ++i) readLayerStates[i] = states[i];
}
void forgetReadLayerStates() { readLayerCount = -1; }

void adoptReadLayers() {
    if (!objectLayerTable) return;
    // The objects name layers by pool position; the file's states come in the same order.
    int32_t used = 1;
    auto note = [&](const ObjectLayer* layer) { used = std::max(used, layerIndex(layer) + 1); };
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        forEachSegment(modelTables.curveTable[i], [&](Curve* c) { note(c->layer); });
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) note(modelTables.surfaceMeshTable[i]->layer);
    for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) note(modelTables.volumeMeshTable[i]->layer);
    // With 3 states from the file and an object at position 4, used is 5 and so is the count;
    // positions 3 and 4 have no state and come out shown. Without kept states, -1 loses to used.
    int32_t count = std::max(used, readLayerCount);
    for (int32_t i = 0; i < maxModelLayers; ++i) {
        int16_t s = i < readLayerCount ? readLayerStates[i] : layerShown;
        objectLayerTable[i]->state = s == layerHidden || s == layerDimmed ? s : layerShown;
    }
    objectLayerCount = (int16_t)count;
    if (layerIndex(layerState.currentLayer) >= objectLayerCount || !layerState.currentLayer)
        layerState.currentLayer = objectLayerTable[0];
    // The kept states serve one read; dropping them keeps them from being applied to the next
    // model.
    readLayerCount = -1;
    applyLayerVisibility();
}
