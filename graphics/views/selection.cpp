// The selection marks of the model records and the lists collected from them.
// The Undo marks (keptAtUndo) are fields of their own: neither the curve drawing's keep
// mark nor the solid pick's scratch mark touches them, so Redo restores what Undo took.
// Every picked list grows as it fills, so no selection is too large for it.
#include "graphics/views/selection.h"

#include "graphics/views/display_filters.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/keys_and_time.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "session/selection_state.h"

#include <algorithm>
#include <utility>
#include <vector>


namespace {


// Keeps the selection as a mark in each model record and turns the marks into counts, a single
// object number and ordered lists in selectionState. Toggles set a mark, or take a set one off
// while Shift is held. Clearing elements, surfaces and volumes first copies their marks to a
// previous-selection field, from which the restore functions write them back. Collectors walk the
// tables afresh on each call, so a list is only as current as its last collection. Curves carry an
// order number and primitives have a click list, which put those two lists in the order of
// selection.
bool isShiftHeld() { return isKeyDown(keyShift); }

// Elements held by volume meshes, by curves and their linked segments, by surface meshes.
template <typename F>
void forEachHeldElement(F visit) {
    // The visitors rely on meeting an element once: on a second visit saveAndClearElementSelection
    // would store the mark it had just cleared as the previous one, and countSelectedElements
    // would count it twice.
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        for (int32_t e = 0; e < modelTables.volumeMeshTable[v]->elementCount; ++e)
            visit(modelTables.volumeMeshTable[v]->elements[e]);
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount; ++e) visit(segment->lineElements[e]);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        for (int32_t e = 0; e < modelTables.surfaceMeshTable[s]->elementCount; ++e)
            visit(modelTables.surfaceMeshTable[s]->elements[e]);
}

// The number of the only selected entry of a table, 0 for none or several.
template <typename T, typename Count, typename Selected>
void updateSingleNumber(T** table, Count count, Selected isSelected) {
    // The first hit stores its 1-based position; a second one resets the number to 0 and ends the
    // scan. Marks 0, 1, 0 give 2, while marks 0, 1, 1 give 0.
    selectionState.selectedNumber = 0;
    bool seen = false;
    for (Count i = 0; i < count; ++i) {
        if (!isSelected(table[i])) continue;
        if (seen) {
            selectionState.selectedNumber = 0;
            return;
        }
        selectionState.selectedNumber = i + 1;
        seen = true;
    }
}

// A curve of kind 0 stays out of lists and counts even when it is marked. The collector and
// countSelectedCurves share this test so that their results agree.
bool takesPart(const Curve* curve) { return curve->selected == 1 && curve->kind != 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Nodes

int32_t clearNodeSelection() {
    // The result is the size of the table, not the number of nodes that had been selected.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->selected = 0;
    return modelTables.nodeCount;
}

void toggleNodeSelection(Node* node) {
    // pickUsable has to be up to date here, so the node tool runs markPickableNodes before it
    // toggles clicked, windowed or all nodes.
    if (!node || node->pickUsable == 0) return;
    // Without Shift the result is 1 whatever the mark was, so toggling a selected node again keeps
    // it selected.
    node->selected = isShiftHeld() && node->selected ? 0 : 1;
}

bool isAnyNodeSelected() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->selected) return true;
    return false;
}

void updateSelectedNodeNumber() {
    updateSingleNumber(modelTables.nodeTable, modelTables.nodeCount, [](const Node* n) { return n->selected; });
}

void setSelectedNodeNumber(const Node* node) {
    selectionState.selectedNumber = 0;
    // The node is found by address, whatever its mark; one that is not in the table leaves the
    // number 0.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i] == node) selectionState.selectedNumber = i + 1;
}

// ---------------------------------------------------------------------------
// Curves

int32_t clearCurveMarks() {
    // Only the curves in the table are cleared, not the segments linked behind them;
    // clearAllSelectionFlags walks those too.
    for (int32_t i = 0; i < modelTables.curveCount; ++i) modelTables.curveTable[i]->selected = 0;
    return modelTables.curveCount;
}

void toggleCurveSelection(Curve* curve) {
    // The refusal holds in both directions: a curve that is no longer displayed cannot be
    // deselected by Shift either and keeps its mark.
    if (!curve || curve->primitiveEdgeMark == 255 || !isCurveDisplayed(curve)) return;
    if (isShiftHeld() && curve->selected) {
        curve->selected = 0;
        // Redo selects the records whose keptAtUndo is 0, so a curve taken off with Shift comes
        // back with Redo. If Undo runs in between, it finds the curve unselected, sets the field
        // to 1, and Redo leaves it alone.
        curve->keptAtUndo = 0;
        return;
    }
    curve->selected = 1;
    // Selecting an already selected curve without Shift gives it a new number too and so moves it
    // to the end of the order. The curve tool restarts the counter at 0 and sets the order numbers
    // in the table to -1 when it starts.
    curve->selectionOrder = selectionState.selectionOrderCounter++;
}

void updateSelectedCurveNumber() {
    updateSingleNumber(modelTables.curveTable, modelTables.curveCount, [](const Curve* c) { return c->selected; });
}

void setSelectedCurveNumber(const Curve* curve) {
    selectionState.selectedNumber = 0;
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        if (modelTables.curveTable[i] == curve) selectionState.selectedNumber = i + 1;
}

// ---------------------------------------------------------------------------
// Surface primitives

namespace {
// The primitives clicked, first click first: commands on two of them take them in this order.
std::vector<const SurfacePrimitive*> primitivePickOrder;
// Removes the primitive by address and keeps the order of the others; nothing happens when it is
// not in the list.
void dropFromPickOrder(const SurfacePrimitive* primitive) {
    primitivePickOrder.erase(std::remove(primitivePickOrder.begin(), primitivePickOrder.end(), primitive),
                             primitivePickOrder.end());
}
}  // namespace

void clearPrimitiveSelection() {
    for (int16_t i = 0; i < modelTables.surfacePrimitiveCount; ++i) modelTables.surfacePrimitiveTable[i]->selected = 0;
    // The list has to be emptied with the marks: otherwise a primitive clicked earlier and later
    // selected by number would still be ranked by its old click.
    primitivePickOrder.clear();
}

void togglePrimitiveSelection(SurfacePrimitive* primitive) {
    if (!primitive) return;
    // Dropping comes before the Shift test because both outcomes need it: a deselected primitive
    // leaves the list, and a selected one is appended just once. After clicks on A and B, taking A
    // off and selecting it again gives B, A.
    dropFromPickOrder(primitive);
    if (isShiftHeld() && primitive->selected) {
        primitive->selected = 0;
        primitive->keptAtUndo = 0;
        return;
    }
    primitive->selected = 1;
    primitivePickOrder.push_back(primitive);
}

void updateSelectedPrimitiveNumber() {
    updateSingleNumber(modelTables.surfacePrimitiveTable, modelTables.surfacePrimitiveCount,
                       [](const SurfacePrimitive* p) { return p->selected; });
}

// ---------------------------------------------------------------------------
// Elements

void saveAndClearElementSelection() {
    // The previous marks are overwritten each time, so a second call without a restore in between
    // saves an empty selection.
    forEachHeldElement([](Element* e) {
        e->previouslySelected = e->selected;
        e->selected = 0;
    });
}

void restorePreviousElementSelection() {
    // The current marks are replaced, not merged. The saved ones stay as they are, so the restore
    // can be repeated.
    forEachHeldElement([](Element* e) { e->selected = e->previouslySelected; });
}

void selectElementsWithNode(const Node* node) {
    // Replaces the selection instead of adding to it: elements without the node lose their mark.
    // The previous marks are not touched, so a later restore still returns the selection saved
    // before.
    forEachHeldElement([node](Element* e) {
        e->selected = 0;
        for (int n = 0; n < e->nodeCount; ++n)
            if (e->nodes[n] == node) e->selected = 1;
    });
}

void toggleElementSelection(Element* element) {
    if (!element) return;
    element->selected = isShiftHeld() && element->selected ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Surface and volume meshes

void toggleSurfaceSelection(SurfaceMesh* surface) {
    if (!surface) return;
    // The display filter is not asked here; the window and click paths test the surface before
    // they call.
    surface->selected = isShiftHeld() ? !surface->selected : 1;
}

void saveAndClearSurfaceSelection() {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        // Only a mark that is really taken off is recorded as previous, so surfaces that were
        // unselected also get 0 and no older saved selection survives.
        bool clears = isSurfaceMeshDisplayed(surface) && surface->selected;
        surface->previousSelected = clears ? 1 : 0;
        if (clears) surface->selected = 0;
    }
}

void restorePreviousSurfaceSelection() {
    // The copy is unconditional: surfaces selected since the last save lose their mark, and so
    // does a hidden one that kept it, because its previous mark is 0.
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        modelTables.surfaceMeshTable[s]->selected = modelTables.surfaceMeshTable[s]->previousSelected;
}

void updateSelectedSurfaceNumber() {
    updateSingleNumber(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount,
                       [](const SurfaceMesh* s) { return s->selected; });
}

void toggleVolumeSelection(VolumeMesh* volume) {
    if (!volume) return;
    volume->selected = isShiftHeld() ? !volume->selected : 1;
}

void saveAndClearVolumeSelection() {
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        // Works as for surfaces: a hidden volume keeps its mark but is not part of what
        // restorePreviousVolumeSelection brings back.
        bool clears = isVolumeMeshDisplayed(volume) && volume->selected;
        volume->previousSelected = clears ? 1 : 0;
        if (clears) volume->selected = 0;
    }
}

void restorePreviousVolumeSelection() {
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        modelTables.volumeMeshTable[v]->selected = modelTables.volumeMeshTable[v]->previousSelected;
}

void updateSelectedVolumeNumber() {
    updateSingleNumber(modelTables.volumeMeshTable, modelTables.volumeMeshCount,
                       [](const VolumeMesh* v) { return v->selected; });
}

// Uses volumeUseCount as scratch: volumes listing the surface are counted first, then twins over
// the same nodes, and whatever ends above 1 is deselected. The volumes count whether or not they
// are selected themselves. Counts of unselected surfaces are neither reset nor raised here, so
// they mean nothing afterwards.
void deselectSharedSurfaces() {
    auto& table = modelTables.surfaceMeshTable;
    int32_t count = modelTables.surfaceMeshCount;
    for (int32_t s = 0; s < count; ++s)
        if (table[s]->selected) table[s]->volumeUseCount = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int16_t s = 0; s < volume->surfaceCount; ++s)
            if (volume->surfaces[s]->selected) ++volume->surfaces[s]->volumeUseCount;
    }
    // Compares the nodes regardless of their order, because two meshes over the same place may
    // list them differently. The unequal counts are sorted out first, which spares most of the
    // quadratic search.
    auto sameNodes = [](const SurfaceMesh* a, const SurfaceMesh* b) {
        if (a->nodeCount != b->nodeCount) return false;
        for (int32_t i = 0; i < a->nodeCount; ++i) {
            bool found = false;
            for (int32_t j = 0; j < b->nodeCount && !found; ++j) found = a->nodes[i] == b->nodes[j];
            if (!found) return false;
        }
        return true;
    };
    // Each pair is met as (a, b) and as (b, a), so both twins gain 2. That alone lifts them above
    // 1: two selected twins that no volume uses end at 2 and 2, and both are deselected.
    for (int32_t a = 0; a < count; ++a)
        for (int32_t b = 0; b < count; ++b)
            if (a != b && table[a]->selected && table[b]->selected && sameNodes(table[a], table[b])) {
                ++table[a]->volumeUseCount;
                ++table[b]->volumeUseCount;
            }
    // Deselecting waits for a loop of its own, since the pair test reads the marks: taking one
    // twin off earlier would hide it from the remaining comparisons.
    for (int32_t s = 0; s < count; ++s)
        if (table[s]->selected && table[s]->volumeUseCount > 1) table[s]->selected = 0;
}

// Marks the nodes of one face at a time and looks for solids that hold all of them. With a face of
// 4 nodes, a solid sharing just an edge reaches 2 and does not count, while one on either side
// reaches 4; the second such solid proves the face interior. A surface without elements gives
// false.
bool isSurfaceInsideVolume(const SurfaceMesh* surface, const VolumeMesh* volume) {
    auto markNodes = [](const Element* element, int16_t mark) {
        for (int n = 0; n < element->nodeCount; ++n) element->nodes[n]->faceMark = mark;
    };
    // faceMark is shared scratch and may hold old values; the sums below are right only if the
    // nodes of the volume start at 0.
    for (int32_t e = 0; e < volume->elementCount; ++e) markNodes(volume->elements[e], 0);
    for (int32_t f = 0; f < surface->elementCount; ++f) {
        const Element* face = surface->elements[f];
        markNodes(face, 1);
        int32_t solidsOnFace = 0;
        for (int32_t e = 0; e < volume->elementCount && solidsOnFace < 2; ++e) {
            const Element* solid = volume->elements[e];
            int marked = 0;
            for (int n = 0; n < solid->nodeCount; ++n) marked += solid->nodes[n]->faceMark;
            if (marked >= face->nodeCount) ++solidsOnFace;
        }
        // The marks come off before the possible return, so that neither the next face nor a later
        // user of the nodes meets them.
        markNodes(face, 0);
        if (solidsOnFace >= 2) return true;
    }
    return false;
}

bool isSurfaceInteriorToItsVolume(const SurfaceMesh* surface) {
    const VolumeMesh* holder = nullptr;
    int32_t holders = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int16_t s = 0; s < volume->surfaceCount; ++s)
            if (volume->surfaces[s] == surface) {
                holder = volume;
                ++holders;
            }
    }
    // The count is tested first because holder is null when no volume lists the surface. A volume
    // listing it twice counts as two holders and gives false.
    return holders == 1 && isSurfaceInsideVolume(surface, holder);
}

// ---------------------------------------------------------------------------
// Clearing

void clearAllSelections() {
    clearNodeSelection();
    clearCurveMarks();
    clearPrimitiveSelection();
    // From here on the marks are also saved, so elements, surfaces and volumes can be restored;
    // nodes, curves and primitives cannot. Hidden meshes keep their marks.
    saveAndClearElementSelection();
    saveAndClearSurfaceSelection();
    saveAndClearVolumeSelection();
}

void clearAllSelectionFlags() {
    clearNodeSelection();
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) segment->selected = 0;
    clearPrimitiveSelection();
    // The previous marks go as well, so a restore after this brings nothing back. The selection
    // tools start from this state.
    forEachHeldElement([](Element* e) { e->selected = e->previouslySelected = 0; });
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        modelTables.surfaceMeshTable[s]->selected = modelTables.surfaceMeshTable[s]->previousSelected = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        modelTables.volumeMeshTable[v]->selected = modelTables.volumeMeshTable[v]->previousSelected = 0;
}

void clearSelectionOfHighlightKind() {
    switch (pickState.highlightKind) {
    case highlightCurves: clearCurveMarks(); break;
    case highlightSurfaceMeshes: saveAndClearSurfaceSelection(); break;
    case highlightVolumeMeshes: saveAndClearVolumeSelection(); break;
    case highlightNodes: clearNodeSelection(); break;
    case highlightSurfacePrimitives: clearPrimitiveSelection(); break;
    // The three element kinds share one case because the clearing covers the elements of all
    // families, not just those of the current kind.
    case highlightLineElements: case highlightPlanarElements: case highlightSolidElements:
        saveAndClearElementSelection();
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Collecting and counting

void collectSelectedCurves() { collectSelectedDividedCurves(false, false); }

bool collectSelectedDividedCurves(bool requireDivided, bool warn) {
    // Gathers in table order, then sorts by selectionOrder. Curves marked without a click keep
    // their earlier number; after a fresh start of the curve tool that is -1, which puts them
    // ahead of the clicked ones. An empty selection still returns true.
    selectionState.pickedCurveCount = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (!takesPart(curve)) continue;
        // One undivided curve is enough to stop. The list then holds the curves found before it,
        // unsorted, and pickedCurveSavedCount keeps its old value, so a caller must not use the
        // list after false.
        if (requireDivided && curve->nodeCount == 0) {
            if (warn) showNotice("All the selected curves are not divided!");
            return false;
        }
        ensurePickedCurveListCapacity(selectionState.pickedCurveCount);
        selectionState.pickedCurveList[selectionState.pickedCurveCount++] = curve;
    }
    // The exchange sort by order number keeps the order in which the user selected them.
    for (int16_t i = 0; i + 1 < selectionState.pickedCurveCount; ++i)
        for (int16_t j = i + 1; j < selectionState.pickedCurveCount; ++j)
            if (selectionState.pickedCurveList[j]->selectionOrder < selectionState.pickedCurveList[i]->selectionOrder)
                std::swap(selectionState.pickedCurveList[i], selectionState.pickedCurveList[j]);
    selectionState.pickedCurveSavedCount = selectionState.pickedCurveCount;
    return true;
}

bool collectSelectedCurvesForMeshPanel() {
    // The one switch serves as both arguments: when divided curves are demanded, the user is also
    // told of a refusal.
    return collectSelectedDividedCurves(selectionState.requireDividedCurves != 0,
                                        selectionState.requireDividedCurves != 0);
}

void collectSelectedSurfaces() {
    selectionState.pickedSurfaceCount = 0;
    // The display filter plays no part, so a hidden surface that kept its mark is collected too.
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        if (modelTables.surfaceMeshTable[s]->selected == 1) {
            ensurePickedSurfaceListCapacity(selectionState.pickedSurfaceCount);
            selectionState.pickedSurfaceList[selectionState.pickedSurfaceCount++] = modelTables.surfaceMeshTable[s];
        }
    selectionState.pickedSurfaceSavedCount = selectionState.pickedSurfaceCount;
}

void collectSelectedVolumes() {
    selectionState.pickedVolumeCount = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        if (modelTables.volumeMeshTable[v]->selected == 1) {
            ensurePickedVolumeListCapacity(selectionState.pickedVolumeCount);
            selectionState.pickedVolumeList[selectionState.pickedVolumeCount++] = modelTables.volumeMeshTable[v];
        }
    selectionState.pickedVolumeSavedCount = selectionState.pickedVolumeCount;
}

void collectSelectedPrimitives() {
    selectionState.pickedPrimitiveCount = 0;
    for (int16_t p = 0; p < modelTables.surfacePrimitiveCount; ++p) {
        SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[p];
        if (primitive->selected != 1 || primitive->kind == 0) continue;
        ensurePickedPrimitiveListCapacity(selectionState.pickedPrimitiveCount);
        selectionState.pickedPrimitiveList[selectionState.pickedPrimitiveCount++] = primitive;
    }
    // Clicked ones in the order of their clicks, those selected otherwise behind them in table order.
    auto rank = [](const SurfacePrimitive* p) {
        // A primitive that was not clicked gets the length of the click list as its rank, which is
        // above that of any clicked one.
        auto at = std::find(primitivePickOrder.begin(), primitivePickOrder.end(), p);
        return at - primitivePickOrder.begin();
    };
    // The sort has to be stable because the unclicked primitives share one rank. With P1, P2, P3
    // selected and clicks on P3, then P1, the list becomes P3, P1, P2.
    std::stable_sort(selectionState.pickedPrimitiveList,
                     selectionState.pickedPrimitiveList + selectionState.pickedPrimitiveCount,
                     [&rank](const SurfacePrimitive* a, const SurfacePrimitive* b) { return rank(a) < rank(b); });
    selectionState.pickedPrimitiveSavedCount = selectionState.pickedPrimitiveCount;
}

bool collectSelectionOfModelDimension() {
    // Leaving the surface or volume tool saves and clears the marks, so these two cases restore
    // them before collecting. Curves have no saved marks and are collected as they stand now.
    switch (analysisSettings.modelClass) {
    case modelLineElements:
        collectSelectedCurves();
        return selectionState.pickedCurveCount > 0;
    case modelVolume:
        restorePreviousVolumeSelection();
        collectSelectedVolumes();
        return selectionState.pickedVolumeCount > 0;
    default:
        restorePreviousSurfaceSelection();
        collectSelectedSurfaces();
        return selectionState.pickedSurfaceCount > 0;
    }
}

bool countSelectedCurves(int32_t* count) {
    *count = 0;
    // Adds 0 or 1 per curve by the collector's own test, but without asking whether the curve is
    // divided.
    for (int32_t c = 0; c < modelTables.curveCount; ++c) *count += takesPart(modelTables.curveTable[c]);
    return *count != 0;
}

bool countSelectedPrimitives(int32_t* count) {
    *count = 0;
    for (int16_t p = 0; p < modelTables.surfacePrimitiveCount; ++p) {
        const SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[p];
        *count += primitive->selected == 1 && primitive->kind != 0;
    }
    return *count != 0;
}

bool countSelectedSurfaces(int32_t* count) {
    *count = 0;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) *count += modelTables.surfaceMeshTable[s]->selected == 1;
    return *count != 0;
}

bool countSelectedVolumes(int32_t* count) {
    *count = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) *count += modelTables.volumeMeshTable[v]->selected == 1;
    return *count != 0;
}

int32_t countSelectedNodes() {
    int32_t count = 0;
    // Any non-zero mark counts here, whereas the surface and volume counters ask for exactly 1.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) count += modelTables.nodeTable[i]->selected != 0;
    return count;
}

int32_t countSelectedElements() {
    int32_t count = 0;
    forEachHeldElement([&count](Element* e) { count += e->selected != 0; });
    return count;
}
