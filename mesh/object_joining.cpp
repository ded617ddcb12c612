// Linking of selected curves into one chain and separation of chains into their
// segments; both ask before results are discarded and mark the model modified.
#include "mesh/object_joining.h"

#include "analysis/options/results_discard.h"
#include "geometry/curve_chains.h"
#include "geometry/usage_marks.h"
#include "geometry/vector_math.h"
#include "mesh/node_coalescing.h"
#include "mesh/surface_meshing.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "platform/keys_and_time.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"
#include "session/selection_state.h"
#include "session/view_requests.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Joins and splits picked curves, surface meshes and volume meshes by rearranging pointers between
// records and the model tables. Each command copies its picked list, checks it, asks about
// results, then changes the tables and calls markChanged. A surface merge has two stages: twins
// are replaced and noted in the undo record held here, then what remains is joined, which empties
// that record. Undo and Redo replay the record, relying on dropped meshes standing right behind
// the live surface table in a known order.
MergeUndoState& mergeUndoState() {
    static MergeUndoState state;
    return state;
}

namespace {

const double* startOf(const Curve* c) { return c->endPoints[0] ? c->endPoints[0]->coordinates : nullptr; }
const double* endOf(const Curve* c) {
    const ModelPoint* p = getCurveChainEndPoint(c);
    return p ? p->coordinates : nullptr;
}
// A missing end point meets nothing, so a curve without one can still be linked through its other
// end.
bool meet(const double* a, const double* b) { return a && b && isSamePoint(a, b, GeometryTolerance.absolute); }
bool touches(const Curve* a, const Curve* b) {
    return meet(startOf(a), startOf(b)) || meet(startOf(a), endOf(b)) || meet(endOf(a), startOf(b)) ||
           meet(endOf(a), endOf(b));
}

// The curves ordered so that each shares an end point with the next, starting from an
// end of the chain; empty when they do not form one open or closed chain.
std::vector<Curve*> orderIntoChain(std::vector<Curve*> curves) {
    // The list must not be empty, since one curve is taken as the start without a test. Picked as
    // BC, AB, CD, the curves have 2, 1 and 1 neighbours, so AB starts and the result is AB, BC,
    // CD.
    const size_t n = curves.size();
    auto neighbours = [&](size_t i) {
        int32_t k = 0;
        for (size_t j = 0; j < n; ++j) k += j != i && touches(curves[i], curves[j]) ? 1 : 0;
        return k;
    };
    // In a closed chain of three or more curves none has a single neighbour, so the first picked
    // curve stays the start.
    size_t first = 0;
    for (size_t i = 0; i < n; ++i)
        if (neighbours(i) == 1) {
            first = i;
            break;
        }
    std::vector<Curve*> chain{curves[first]};
    curves.erase(curves.begin() + (long)first);
    while (!curves.empty()) {
        auto next = std::find_if(curves.begin(), curves.end(), [&](Curve* c) { return touches(chain.back(), c); });
        // Curves remain but none touches the end of the chain, so the selection is in separate
        // pieces.
        if (next == curves.end()) return {};
        chain.push_back(*next);
        curves.erase(next);
    }
    return chain;
}

Curve* lastSegment(Curve* c) {
    while (c->next) c = c->next;
    return c;
}

// Reads marks that markCurvesInUse sets, so the callers run that first.
bool anyInUse(const std::vector<Curve*>& curves) {
    return std::any_of(curves.begin(), curves.end(), [](const Curve* c) { return c->inUse != 0; });
}

std::vector<Curve*> pickedCurves() {
    return std::vector<Curve*>(selectionState.pickedCurveList, selectionState.pickedCurveList + selectionState.pickedCurveCount);
}

void markChanged() {
    modelFileState.modelModifiedFlag = 1;
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
}

// Searches the live part of the table only: a parked mesh gives -1 like an unknown one.
int32_t surfaceIndexOf(const SurfaceMesh* m) {
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
        if (modelTables.surfaceMeshTable[i] == m) return i;
    return -1;
}

// drop leaves every volume for keep and is parked behind the live table.
MergeUndoState::Replacement replaceDuplicate(SurfaceMesh* keep, SurfaceMesh* drop) {
    // The index is taken while drop is still live, because Undo puts the mesh back at exactly this
    // position.
    MergeUndoState::Replacement r{drop, keep, surfaceIndexOf(drop), {}};
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int32_t k = 0; k < volume->surfaceCount; ++k)
            if (volume->surfaces[k] == drop) {
                // Each rewritten slot is noted, since afterwards it cannot be told from a slot
                // that listed keep from the start.
                volume->surfaces[k] = keep;
                r.slots.emplace_back(volume, k);
            }
    }
    drop->selected = 0;
    parkSurfaceMeshAt(r.index);
    return r;
}

// The one volume listing any of the meshes; null with none; false when two do.
bool findSingleVolume(const std::vector<SurfaceMesh*>& meshes, VolumeMesh** found) {
    *found = nullptr;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        bool lists = false;
        for (int32_t k = 0; k < volume->surfaceCount && !lists; ++k)
            lists = std::find(meshes.begin(), meshes.end(), volume->surfaces[k]) != meshes.end();
        if (!lists) continue;
        // A second volume ends the search. The first one is still in found then, so the caller
        // must go by the return value.
        if (*found) return false;
        *found = volume;
    }
    return true;
}

// Moves pointers, not records. The zero count takes the records away from the old owner, so that
// its later deletion does not reach what the merged mesh now holds. C follows the type of the
// count, which is passed by reference.
template <typename T, typename C>
void moveListInto(std::vector<T*>& into, T**& list, C& count) {
    for (C i = 0; i < count; ++i) into.push_back(list[i]);
    count = 0;
}

template <typename T>
T** arrayOf(const std::vector<T*>& v) {
    T** a = allocateArray<T*>((int32_t)v.size());
    for (size_t i = 0; i < v.size(); ++i) a[i] = v[i];
    return a;
}

// The meshes become one M at the end of the table; their elements, edges and facet
// points move into M (records are not copied), so the emptied meshes are destroyed.
// A curve bounding two of them and no other mesh lies inside M and leaves its list.
void joinSurfaceMeshes(const std::vector<SurfaceMesh*>& meshes, VolumeMesh* volume) {
    // A set, because meshes that touch share the nodes along their common curve and the merged
    // mesh must list each node once.
    std::unordered_set<const Node*> nodes;
    std::unordered_map<const Curve*, int32_t> curveUses;
    for (SurfaceMesh* m : meshes) {
        nodes.insert(m->nodes, m->nodes + m->nodeCount);
        for (int16_t c = 0; c < m->curveCount; ++c) ++curveUses[m->curves[c]];
    }
    // Curves that bound a mesh outside the merge must stay in the list even when two merged meshes
    // share them, or the merged mesh would lose its border with that neighbour.
    std::unordered_set<const Curve*> elsewhere;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        const SurfaceMesh* other = modelTables.surfaceMeshTable[i];
        if (std::find(meshes.begin(), meshes.end(), other) != meshes.end()) continue;
        for (int16_t c = 0; c < other->curveCount; ++c) elsewhere.insert(other->curves[c]);
    }
    std::vector<Node*> mergedNodes;
    // Walking the node table instead of the set gives the list table order, independent of
    // hashing.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (nodes.count(modelTables.nodeTable[i])) mergedNodes.push_back(modelTables.nodeTable[i]);
    std::vector<Curve*> curves;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        auto uses = curveUses.find(curve);
        if (uses == curveUses.end()) continue;
        // With two meshes sharing curve c, its count is 2 and it is left out; if a third, unmerged
        // mesh also lists c, it stays.
        if (uses->second > 1 && !elsewhere.count(curve)) continue;
        curves.push_back(curve);
    }
    std::vector<Element*> elements;
    std::vector<SurfaceEdge*> edges;
    std::vector<SeedPoint*> facets;
    for (SurfaceMesh* m : meshes) {
        moveListInto(elements, m->elements, m->elementCount);
        moveListInto(edges, m->edges, m->edgeCount);
        moveListInto(facets, m->facetPoints, m->facetPointCount);
    }
    SurfaceMesh* merged = createSurfaceMesh(0, 0, 0, 0, 0);
    merged->nodes = arrayOf(mergedNodes), merged->nodeCount = (int32_t)mergedNodes.size();
    merged->curves = arrayOf(curves), merged->curveCount = (int16_t)curves.size();
    merged->elements = arrayOf(elements), merged->elementCount = (int32_t)elements.size();
    merged->edges = arrayOf(edges), merged->edgeCount = (int32_t)edges.size();
    merged->facetPoints = arrayOf(facets), merged->facetPointCount = (int32_t)facets.size();
    // Layer, properties and codes come from the first picked mesh; differing values of the others
    // are lost. They are read here because the sources are deleted at the end.
    const SurfaceMesh* first = meshes[0];
    merged->layer = first->layer;
    merged->propertySets[0] = first->propertySets[0], merged->propertySets[1] = first->propertySets[1];
    merged->propertyFlags[0] = first->propertyFlags[0], merged->propertyFlags[1] = first->propertyFlags[1];
    merged->shadingCode = first->shadingCode;
    merged->commandCode = first->commandCode;
    initSurfaceMeshFlags(merged, first->isStandalone);
    // The count before appending is the position the new mesh is about to take, and the stage
    // lists are given the same number.
    merged->index = (int16_t)modelTables.surfaceMeshCount;
    appendSurfaceMesh(merged);
    addNewSurfaceMeshesToStages(merged->index);
    if (volume) {
        // Compacts the list in place. The volume lists at least one of the merged meshes, so a
        // slot is free for the new one and the array need not grow: 6 faces of which 3 are merged
        // become 3 + 1 = 4.
        int32_t kept = 0;
        for (int16_t k = 0; k < volume->surfaceCount; ++k)
            if (std::find(meshes.begin(), meshes.end(), volume->surfaces[k]) == meshes.end())
                volume->surfaces[kept++] = volume->surfaces[k];
        volume->surfaces[kept++] = merged;
        volume->surfaceCount = (int16_t)kept;
        merged->owningVolume = volume;
    }
    // The position is looked up anew for each mesh, as an earlier deletion can move the others in
    // the table.
    for (SurfaceMesh* m : meshes) deleteSurfaceMeshAt(surfaceIndexOf(m));
}

// The volumes become one V at the end of the table, their elements moved into it. A
// face listed by two of them, or a pair of faces with one node set, lies between them
// and leaves V's list (and, no volume listing it, the model).
void joinVolumeMeshes(const std::vector<VolumeMesh*>& volumes) {
    std::unordered_set<const Node*> nodes;
    std::unordered_map<SurfaceMesh*, int32_t> faceUses;
    for (VolumeMesh* v : volumes) {
        nodes.insert(v->nodes, v->nodes + v->nodeCount);
        for (int16_t k = 0; k < v->surfaceCount; ++k) ++faceUses[v->surfaces[k]];
    }
    std::vector<SurfaceMesh*> faces;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        SurfaceMesh* face = modelTables.surfaceMeshTable[i];
        auto uses = faceUses.find(face);
        // A count of 1 means that one volume alone lists the face. Two boxes sharing one of their
        // 6 faces have 11 distinct faces, and 10 pass here.
        if (uses != faceUses.end() && uses->second == 1) faces.push_back(face);
    }
    // Covers volumes that touch through two separate faces on the same nodes. Both are marked, not
    // just one: two boxes with 6 faces each and one such pair keep 12 - 2 = 10.
    std::vector<bool> inner(faces.size(), false);
    for (size_t i = 0; i < faces.size(); ++i)
        for (size_t j = i + 1; j < faces.size(); ++j)
            if (isDuplicateSurfaceMesh(faces[i], faces[j])) inner[i] = inner[j] = true;
    std::vector<SurfaceMesh*> outer;
    for (size_t i = 0; i < faces.size(); ++i)
        if (!inner[i]) outer.push_back(faces[i]);
    std::vector<Node*> mergedNodes;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (nodes.count(modelTables.nodeTable[i])) mergedNodes.push_back(modelTables.nodeTable[i]);
    std::vector<Element*> elements;
    for (VolumeMesh* v : volumes) moveListInto(elements, v->elements, v->elementCount);
    VolumeMesh* merged = createVolumeMeshRecord();
    merged->nodes = arrayOf(mergedNodes), merged->nodeCount = (int32_t)mergedNodes.size();
    merged->elements = arrayOf(elements), merged->elementCount = (int32_t)elements.size();
    merged->surfaces = arrayOf(outer), merged->surfaceCount = (int16_t)outer.size();
    const VolumeMesh* first = volumes[0];
    merged->kindCode = first->kindCode;
    merged->colourWord = first->colourWord;
    merged->layer = first->layer;
    merged->commandCode = first->commandCode;
    initVolumeMeshFlags(merged);
    merged->index = (int16_t)modelTables.volumeMeshCount;
    appendVolumeMesh(merged);
    addNewVolumeMeshesToStages(merged->index);
    // Done before the old volumes are deleted, so that no outer face is left naming one of them as
    // its owner.
    for (SurfaceMesh* face : outer) face->owningVolume = merged;
    auto indexOf = [](const VolumeMesh* v) {
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i)
            if (modelTables.volumeMeshTable[i] == v) return i;
        return -1;
    };
    // Each emptied volume goes; then the faces no volume lists any more.
    for (VolumeMesh* v : volumes) deleteVolumeMeshAt(indexOf(v));
}

}  // namespace

bool mergeSelectedVolumeMeshes() {
    std::vector<VolumeMesh*> volumes(selectionState.pickedVolumeList,
                                     selectionState.pickedVolumeList + selectionState.pickedVolumeCount);
    if (volumes.size() < 2) return false;
    // Asked before anything is altered: a refusal leaves both the model and the earlier undo
    // record as they were.
    if (!confirmDiscardResults(1, "Merging volume meshes", 0)) return false;
    purgeDiscardedVolumeMeshes();
    mergeUndoState() = MergeUndoState{};
    joinVolumeMeshes(volumes);
    markChanged();
    return true;
}

bool mergeSelectedSurfaceMeshes() {
    std::vector<SurfaceMesh*> meshes(selectionState.pickedSurfaceList,
                                     selectionState.pickedSurfaceList + selectionState.pickedSurfaceCount);
    if (meshes.size() < 2) return false;
    if (!confirmDiscardResults(1, "Merging surface meshes", 0)) return false;
    purgeDiscardedSurfaceMeshes();
    mergeUndoState() = MergeUndoState{};
    bool changed = false;
    // The mesh picked earlier is kept. For three twins 0, 1, 2, first 2 gives way to 1, then 1 to
    // 0; the slots of 2 are thus noted twice, and Undo must unwind them in reverse. After an erase
    // j already points at the next mesh.
    for (size_t i = meshes.size(); i-- > 0;)
        for (size_t j = i + 1; j < meshes.size();) {
            if (!isDuplicateSurfaceMesh(meshes[i], meshes[j])) {
                ++j;
                continue;
            }
            mergeUndoState().replacements.push_back(replaceDuplicate(meshes[i], meshes[j]));
            meshes.erase(meshes.begin() + (long)j);
            changed = true;
        }
    if (meshes.size() >= 2) {
        VolumeMesh* volume = nullptr;
        // Replacements made above stand even when the join is refused here, and they can still be
        // undone.
        if (!findSingleVolume(meshes, &volume)) {
            beepWarning();
            reportNotice("Selected surfaces can not be merged!");
        } else {
            // The join frees the meshes it empties: it has no Undo.
            mergeUndoState() = MergeUndoState{};
            joinSurfaceMeshes(meshes, volume);
            changed = true;
        }
    }
    if (changed) {
        selectionState.undoAvailable = !mergeUndoState().replacements.empty();
        markChanged();
    }
    return changed;
}

bool undoLinkOrMerge() {
    MergeUndoState& u = mergeUndoState();
    if (u.replacements.empty() || u.undone) return false;
    // Each park puts its record first in the run behind the live table: the last dropped
    // stands first.
    const int32_t n = (int32_t)u.replacements.size();
    // Every parked record is checked before the first change, so a failure leaves the model
    // untouched. With 10 live meshes and 2 drops, the first dropped must be at 11 and the second
    // at 10.
    for (int32_t r = 0; r < n; ++r) {
        const MergeUndoState::Replacement& rep = u.replacements[(size_t)r];
        const int32_t parked = modelTables.surfaceMeshCount + n - 1 - r;
        if (parked >= modelTables.surfaceMeshCapacity || modelTables.surfaceMeshTable[parked] != rep.dropped) return false;
    }
    // Last drop first, because each index was taken with the earlier drops already out of the
    // table. From A B C D, dropping C (index 2) and then B (index 1) leaves A D; B returns to 1,
    // giving A B D, then C to 2.
    for (size_t r = u.replacements.size(); r-- > 0;) {
        MergeUndoState::Replacement& rep = u.replacements[r];
        SurfaceMesh** table = modelTables.surfaceMeshTable;
        const int32_t from = modelTables.surfaceMeshCount;
        SurfaceMesh* m = table[from];
        // Shifting the entries up by one closes the place of the parked record, and the raised
        // count makes the next parked one the first behind the table.
        for (int32_t k = from; k > rep.index; --k) table[k] = table[k - 1];
        table[rep.index] = m;
        ++modelTables.surfaceMeshCount;
        for (auto& slot : rep.slots) slot.first->surfaces[slot.second] = rep.dropped;
        rep.dropped->selected = 1;
    }
    u.undone = true;
    markChanged();
    return true;
}

bool redoLinkOrMerge() {
    MergeUndoState& u = mergeUndoState();
    if (u.replacements.empty() || !u.undone) return false;
    std::vector<MergeUndoState::Replacement> again;
    // Repeats the drops in their first order, which rebuilds the parked run as Undo expects it,
    // with indices and slots noted afresh.
    for (const MergeUndoState::Replacement& rep : u.replacements) again.push_back(replaceDuplicate(rep.kept, rep.dropped));
    u.replacements = again;
    u.undone = false;
    markChanged();
    return true;
}

bool linkSelectedCurves() {
    markCurvesInUse();
    purgeDiscardedCurves();
    std::vector<Curve*> curves = pickedCurves();
    if (curves.size() < 2) return false;
    if (anyInUse(curves)) {
        reportNotice("Meshed curves cannot be linked!");
        return false;
    }
    // The first curve sets the kind that all others must match: with or without nodes.
    const bool divided = curves[0]->nodeCount != 0;
    if (std::any_of(curves.begin(), curves.end(), [&](const Curve* c) { return (c->nodeCount != 0) != divided; })) {
        reportNotice("Incompatible Link!                       Divided and undivided curves are mixed.");
        return false;
    }
    std::vector<Curve*> chain = orderIntoChain(curves);
    if (chain.empty()) {
        reportNotice("Incompatible Link!                       Selected curves are not connected.");
        return false;
    }
    if (!confirmDiscardResults(1, "Linking curves", 0)) return false;
    removeCurvesFromTable(chain.data(), (int32_t)chain.size());
    appendCurve(chain[0]);
    // A picked curve may itself be a chain, so the next one is hung on the last segment; setting
    // next on the head would cut off its own segments.
    for (size_t k = 1; k < chain.size(); ++k) lastSegment(chain[0])->next = chain[k];
    selectionState.pickedCurveList[0] = chain[0];
    selectionState.pickedCurveCount = 1;
    selectionState.pickedCurveSavedCount = 1;
    // These curves are now inner segments without a table entry, so they may not stay selected.
    for (size_t k = 1; k < chain.size(); ++k) chain[k]->selected = 0;
    markChanged();
    return true;
}

bool separateSelectedCurves() {
    markCurvesInUse();
    purgeDiscardedCurves();
    std::vector<Curve*> curves = pickedCurves();
    if (curves.empty()) return false;
    if (anyInUse(curves)) {
        reportNotice("Meshed curves cannot be separated!");
        return false;
    }
    // Single curves only: nothing to split, so the user is not asked about results.
    if (std::none_of(curves.begin(), curves.end(), [](const Curve* c) { return c->next != nullptr; })) return false;
    if (!confirmDiscardResults(1, "Separating curves", 0)) return false;
    const int32_t before = modelTables.curveCount;
    // Starts from the old count, so the segments appended during the loop are not visited. A chain
    // of 3 in a table of 5 keeps its head in place and adds entries 5 and 6.
    for (int32_t c = before - 1; c >= 0; --c) {
        Curve* head = modelTables.curveTable[c];
        if (!head->selected) continue;
        for (Curve* s = head->next; s;) {
            // The successor is read before the link is cut, otherwise the rest of the chain would
            // be lost.
            Curve* following = s->next;
            s->next = nullptr;
            appendCurve(s);
            s = following;
        }
        head->next = nullptr;
    }
    addNewCurvesToStages(before);
    markChanged();
    return true;
}
