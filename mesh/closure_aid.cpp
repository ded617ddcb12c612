// The closing-set aid of the volume panel.
#include "mesh/closure_aid.h"

#include "model/model_records.h"
#include "model/model_tables.h"
#include "session/selection_state.h"

#include <set>
#include <unordered_map>

namespace {

// Gathers a set of surfaces through flags kept beside the model: one shared state holds the
// options, the open boundary curves and a flag record per surface, looked up by pointer.
// Reservation calls and clicks change those flags and the surfaces' own selected flags. The gap
// search turns the selection into gapCurves and adjacent flags, which the display filter and the
// pick test read. After a change of selection the gap search therefore has to run before the
// filter, or the filter works from old neighbours.
SelectionAidState aidState;

template <class F> void forEachChainNode(Curve* curve, F f) {
    for (Curve* c = curve; c; c = c->next)
        for (int32_t k = 0; k < c->nodeCount; ++k)
            if (c->nodes[k]) f(c->nodes[k]);
}

// Elements of the surface that have a and b as consecutive nodes, each once.
int32_t elementsWithSide(const SurfaceMesh* s, const Node* a, const Node* b) {
    int32_t count = 0;
    for (int32_t e = 0; e < s->elementCount; ++e) {
        const Element* el = s->elements[e];
        const int32_t corners = el->nodeCount;
        for (int32_t k = 0; k < corners; ++k) {
            const Node* p = el->nodes[k];
            // The modulo closes the ring: with 4 corners, k = 3 pairs node 3 with node 0.
            const Node* q = el->nodes[(k + 1) % corners];
            if ((p == a && q == b) || (p == b && q == a)) { ++count; break; }
        }
    }
    return count;
}

}  // namespace

SelectionAidState& selectionAid() { return aidState; }

void resetSelectionAid() { aidState = SelectionAidState{}; }

// A surface without an entry gets one with the defaults here, so a mere lookup can grow the map.
// The default savedShown of 1 makes such a surface visible when the aid goes off.
SurfaceAidFlags& aidFlags(const SurfaceMesh* surface) { return aidState.surfaces[surface]; }

void switchSelectionAid(bool on) {
    aidState.aidOn = on;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        SurfaceMesh* s = modelTables.surfaceMeshTable[i];
        SurfaceAidFlags& f = aidFlags(s);
        if (on) {
            // Saved before the filter at the end overwrites shown; a second call with true would
            // save filtered values instead.
            f.savedShown = s->shown;
            if (f.reserved) s->selected = 0;
        } else {
            if (f.reserved) s->selected = 1;
            s->shown = f.savedShown;
        }
    }
    if (on) applySelectionAidFilter();
}

void reserveSelectedSurfaces() {
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        SurfaceMesh* s = modelTables.surfaceMeshTable[i];
        SurfaceAidFlags& f = aidFlags(s);
        if (s->selected) f.reserved = 1, s->selected = 0;
        f.marked = 0;
    }
    // The selection is empty now, so this option would hide unreserved surfaces.
    aidState.selectedOnly = 0;
}

void excludeMarkedFromReservation() {
    for (auto& [s, f] : aidState.surfaces)
        if (f.marked) f.reserved = 0, f.marked = 0;
}

void clearSurfaceReservation() {
    for (auto& [s, f] : aidState.surfaces) f.reserved = 0, f.marked = 0;
}

void markUnclosedSurfaceGaps() {
    aidState.gapCurves.clear();
    // Counts one use for each curve that lists the node, not one per surface.
    std::unordered_map<const Node*, int32_t> uses;
    std::vector<SurfaceMesh*> selected;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
        if (modelTables.surfaceMeshTable[i]->selected) selected.push_back(modelTables.surfaceMeshTable[i]);
    for (SurfaceMesh* s : selected)
        for (int16_t c = 0; c < s->curveCount; ++c) forEachChainNode(s->curves[c], [&](Node* n) { ++uses[n]; });
    std::set<Curve*> gaps;
    for (SurfaceMesh* s : selected)
        for (int16_t c = 0; c < s->curveCount; ++c) {
            Curve* curve = s->curves[c];
            bool open = false;
            forEachChainNode(curve, [&](Node* n) { open |= uses[n] < 2; });
            // A curve whose nodes another surface shares may still be a free side of this one.
            if (!open || curve->lineElementCount == 0 || !curve->lineElements[0]) continue;
            const Element* line = curve->lineElements[0];
            // A line with surface elements on both sides lies inside the surface and is no gap.
            // The set keeps a curve listed by two surfaces from entering gapCurves twice.
            if (line->nodeCount >= 2 && elementsWithSide(s, line->nodes[0], line->nodes[1]) <= 1)
                if (gaps.insert(curve).second) aidState.gapCurves.push_back(curve);
        }
    // Reset before the early return, so that no flags from an earlier search survive with the
    // option off.
    for (auto& [s, f] : aidState.surfaces) f.adjacent = 0;
    if (!aidState.adjacent) return;
    std::set<const Node*> onGap;
    for (Curve* curve : aidState.gapCurves) forEachChainNode(curve, [&](Node* n) { onGap.insert(n); });
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        SurfaceMesh* s = modelTables.surfaceMeshTable[i];
        if (s->selected) continue;
        for (int16_t c = 0; c < s->curveCount; ++c) {
            // Without any, a curve that has no nodes would pass as lying wholly on the gap.
            bool all = true, any = false;
            forEachChainNode(s->curves[c], [&](Node* n) { all &= onGap.count(n) > 0; any = true; });
            if (all && any) { aidFlags(s).adjacent = 1; break; }
        }
    }
}

void applySelectionAidFilter() {
    if (!aidState.aidOn) return;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        SurfaceMesh* s = modelTables.surfaceMeshTable[i];
        const SurfaceAidFlags& f = aidFlags(s);
        uint8_t shown = !aidState.selectedOnly || s->selected || (aidState.adjacent && f.adjacent);
        // The reserved mode has the last word: under reservedOnly even a selected surface is
        // hidden unless it is reserved.
        if (aidState.reservedMode == reservedShown && f.reserved) shown = 1;
        else if (aidState.reservedMode == reservedOnly) shown = f.reserved;
        else if (aidState.reservedMode == reservedHidden && f.reserved) shown = 0;
        s->shown = shown;
    }
}

bool isSurfacePickableForAid(const SurfaceMesh* s) {
    const SurfaceAidFlags& f = aidFlags(s);
    if (aidState.selectedOnly)
        return s->selected || (f.adjacent && aidState.adjacent) || (f.reserved && aidState.reservedMode != reservedHidden);
    if (aidState.reservedMode == reservedHidden) return !f.reserved;
    if (aidState.reservedMode == reservedOnly) return f.reserved;
    return true;
}

void applySelectionAidClick(SurfaceMesh* hit, bool shift) {
    if (!shift)
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
            modelTables.surfaceMeshTable[i]->selected = 0;
            aidFlags(modelTables.surfaceMeshTable[i]).marked = 0;
        }
    // Comes after the clearing, so a plain click on empty space deselects while a Shift click
    // there changes nothing.
    if (!hit) return;
    SurfaceAidFlags& f = aidFlags(hit);
    if (!f.reserved || hit->selected || (f.adjacent && aidState.adjacent)) hit->selected = shift ? !hit->selected : 1;
    else f.marked = shift ? !f.marked : 1;
}

SelectionAidCounts countSelectionAid() {
    SelectionAidCounts n;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        const SurfaceMesh* s = modelTables.surfaceMeshTable[i];
        const SurfaceAidFlags& f = aidFlags(s);
        // The tallies overlap: a reserved surface that is also marked counts in both.
        n.selected += s->selected != 0, n.reserved += f.reserved != 0, n.marked += f.marked != 0;
    }
    return n;
}

void collectAidSurfacesForCommand() {
    selectionState.pickedSurfaceCount = 0;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        SurfaceMesh* s = modelTables.surfaceMeshTable[i];
        if (!s->selected && !aidFlags(s).reserved) continue;
        // Room is made before each write; a surface both selected and reserved is still listed
        // once.
        ensurePickedSurfaceListCapacity(selectionState.pickedSurfaceCount);
        selectionState.pickedSurfaceList[selectionState.pickedSurfaceCount++] = s;
    }
}
