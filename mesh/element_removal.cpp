// Removal and separation of selected elements.
#include "mesh/element_removal.h"

#include "analysis/options/results_discard.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/loads.h"
#include "geometry/curve_lifecycle.h"
#include "geometry/usage_marks.h"
#include "mesh/element_patches.h"
#include "mesh/element_remeshing.h"
#include "mesh/marked_edge_chains.h"
#include "mesh/mesh_edges.h"
#include "mesh/mesh_refinement.h"
#include "mesh/surface_meshing.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"
#include "session/selection_state.h"
#include "session/view_requests.h"
#include "platform/program_hooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Shared by the methods below: shownNoticeFlag points at the suppress flag of the notice on screen
// and is null otherwise, and faceGroupingAngle, in degrees, must be set before surfacesFromFaces
// runs.
ElementRemovalState removalState;

// Both notices use the same item numbers, which lets one dialog procedure serve them.
constexpr int16_t itemConfirm = 1, itemCancel = 2, itemDontShow = 3;
const DialogItemTemplate deletionItems[] = {
    {4, itemStaticText, "Undo is not available for element deletion.", 7, 10, 160, 10, 0},
    {itemDontShow, itemCheckBox, "Don't show this message again.", 10, 25, 130, 12, 0},
    {itemCancel, itemPushButton, "Cancel", 40, 40, 40, 14, 0},
    {itemConfirm, itemDefaultButton, "O.K.", 90, 40, 40, 14, 0},
};
const DialogItemTemplate remeshItems[] = {
    {4, itemStaticText, "Undo is not available for remeshing.", 7, 10, 160, 10, 0},
    {itemDontShow, itemCheckBox, "Don't show this message again.", 10, 25, 130, 12, 0},
    {itemCancel, itemPushButton, "Cancel", 40, 40, 40, 14, 0},
    {itemConfirm, itemDefaultButton, "O.K.", 90, 40, 40, 14, 0},
};
const DialogTemplate undoNoticeTemplates[] = {
    {deletionNoticeDialog, "Notice", 170, 65, DIALOG_ITEMS(deletionItems), nullptr},
    {remeshNoticeDialog, "Notice", 170, 65, DIALOG_ITEMS(remeshItems), nullptr},
};
// The count has to agree with the number of templates in the array above.
DialogTemplateTable undoNoticeTemplateTable(undoNoticeTemplates, 2);

// Serves whichever notice is open and reaches its suppress flag through removalState. It ends the
// dialog with 1 for O.K. and -1 for Cancel; confirmWithoutUndo takes nothing but 1 as consent.
intptr_t undoNoticeProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    uint8_t* flag = removalState.shownNoticeFlag;
    if (message == msgInitDialog) {
        setCheckBox(dialog, itemDontShow, flag && *flag != 0);
        return 1;
    }
    if (message != msgCommand) return 0;
    // The item number is in the low 16 bits of the word.
    switch ((int16_t)(word & 0xffff)) {
    case itemConfirm: endDialog(dialog, 1); break;
    case itemCancel: endDialog(dialog, -1); break;
    case itemDontShow:
        // The flag flips at the click itself, not at O.K., and the box is then redrawn from the
        // flag so that the two agree.
        if (flag) {
            *flag = !*flag;
            setCheckBox(dialog, itemDontShow, *flag != 0);
        }
        break;
    default: break;
    }
    return 1;
}

using NodePair = std::pair<const Node*, const Node*>;
// Puts the two nodes in pointer order, so a side has the same key whichever element, face or curve
// names it and in whichever direction.
NodePair keyOf(const Node* a, const Node* b) { return a < b ? NodePair{a, b} : NodePair{b, a}; }
struct PairHash {
    std::size_t operator()(const NodePair& p) const noexcept {
        return std::hash<const void*>()(p.first) * 31u ^ std::hash<const void*>()(p.second);
    }
};
// The fold depends on the order of the nodes, so the vectors used as keys must come from
// sortedNodes; the same nodes in another order would hash and compare as different.
struct SetHash {
    std::size_t operator()(const std::vector<const Node*>& v) const noexcept {
        std::size_t h = 1469598103934665603ull;
        for (const Node* n : v) h = (h ^ std::hash<const void*>()(n)) * 1099511628211ull;
        return h;
    }
};
// Reduces a face or element to its set of nodes. The rings A, B, C and C, B, A get equal keys, so
// a solid's face is matched with a surface element whatever node each starts from and whichever
// way it runs.
std::vector<const Node*> sortedNodes(Node* const* nodes, int32_t n) {
    std::vector<const Node*> key(nodes, nodes + n);
    std::sort(key.begin(), key.end());
    return key;
}

// Local node lists of the faces of each solid, in the order of the face walk.
const std::vector<std::vector<int>>* faceTableOf(int32_t nodeCount) {
    // Each entry is a zero-based position in the element's node list, and each list goes round the
    // face as a ring. In the quadratic solids corner and mid-side nodes alternate: 0, 5, 4, 3, 2,
    // 1 has the corners 0, 4, 2 with 5, 3, 1 between them. The ring order matters, since
    // consecutive entries become the face's sides.
    static const std::vector<std::vector<int>> tetra4 = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}};
    static const std::vector<std::vector<int>> tetra10 = {
        {0, 5, 4, 3, 2, 1}, {0, 1, 2, 7, 9, 6}, {0, 6, 9, 8, 4, 5}, {2, 7, 9, 8, 4, 3}};
    static const std::vector<std::vector<int>> prism6 = {{0, 1, 4, 3}, {1, 2, 5, 4}, {0, 3, 5, 2}, {0, 2, 1}, {3, 4, 5}};
    static const std::vector<std::vector<int>> prism15 = {{0, 1, 2, 7, 11, 10, 9, 6},
                                                          {2, 3, 4, 8, 13, 12, 11, 7},
                                                          {0, 6, 9, 14, 13, 8, 4, 5},
                                                          {0, 5, 4, 3, 2, 1},
                                                          {9, 10, 11, 12, 13, 14}};
    static const std::vector<std::vector<int>> hexa8 = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                        {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    static const std::vector<std::vector<int>> hexa20 = {
        {0, 7, 6, 5, 4, 3, 2, 1},         {12, 13, 14, 15, 16, 17, 18, 19}, {0, 8, 12, 19, 18, 11, 6, 7},
        {2, 3, 4, 10, 16, 15, 14, 9},     {0, 1, 2, 9, 14, 13, 12, 8},      {4, 5, 6, 11, 18, 17, 16, 10}};
    // The node count alone picks the table; the caller checks the shape code as well. Other counts
    // give null, and the element then adds no faces.
    switch (nodeCount) {
    case 4: return &tetra4;
    case 10: return &tetra10;
    case 6: return &prism6;
    case 15: return &prism15;
    case 8: return &hexa8;
    case 20: return &hexa20;
    default: return nullptr;
    }
}

// Unit normal of a face polygon by Newell's sums (every node, in ring order).
std::array<double, 3> faceNormal(const std::vector<Node*>& face) {
    std::array<double, 3> n = {0, 0, 0};
    for (size_t i = 0; i < face.size(); ++i) {
        const double* p = face[i]->coordinates;
        const double* q = face[(i + 1) % face.size()]->coordinates;
        n[0] += (p[1] - q[1]) * (p[2] + q[2]);
        n[1] += (p[2] - q[2]) * (p[0] + q[0]);
        n[2] += (p[0] - q[0]) * (p[1] + q[1]);
    }
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A face without area keeps the zero vector instead of being divided by zero. Its dot product
    // with a neighbour is then 0, so at the 8 degree limit it joins no group but its own.
    if (length > 0)
        for (double& v : n) v /= length;
    return n;
}

// Replaces an owned array by a fresh one. The capacity must be at least the size of the vector,
// and the old array is gone afterwards, so the vector must have been filled from it beforehand.
template <typename T>
void setArray(T**& items, int32_t capacityCount, const std::vector<T*>& from) {
    freeBlock(items);
    items = allocateArray<T*>(capacityCount);
    std::copy(from.begin(), from.end(), items);
}

}  // namespace

// Rebuilds what a surface mesh derives from its elements: the node list, the edge records and
// their boundary marks. It has to follow each change to the element list. Two quadrilaterals with
// a common side give 6 nodes and 7 edges, 6 of them marked as boundary.
void refreshSurfaceNodesAndEdges(SurfaceMesh* surface) {
    std::unordered_set<const Node*> used;
    std::unordered_map<NodePair, int32_t, PairHash> sideUse;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* element = surface->elements[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            used.insert(element->nodes[k]);
            ++sideUse[keyOf(element->nodes[k], element->nodes[(k + 1) % element->nodeCount])];
        }
    }
    std::vector<Node*> nodes;
    for (const Node* n : used) nodes.push_back(const_cast<Node*>(n));
    // The set yields nodes in hash order; sorting by index gives the list a defined order.
    std::sort(nodes.begin(), nodes.end(), [](const Node* a, const Node* b) { return a->index < b->index; });
    surface->nodeCount = (int32_t)nodes.size();
    setArray(surface->nodes, surface->nodeCount, nodes);

    std::vector<SurfaceEdge*> edges;
    std::unordered_set<NodePair, PairHash> listed;
    // Records of sides that still exist are reused. A null entry is dropped, while a vanished side
    // or a second record for the same side gives up one holder and is freed when none remains.
    for (int32_t i = 0; i < surface->edgeCount; ++i) {
        SurfaceEdge* edge = surface->edges[i];
        if (!edge) continue;
        const NodePair key = keyOf(edge->nodes[0], edge->nodes[1]);
        if (sideUse.count(key) && listed.insert(key).second) {
            edges.push_back(edge);
        } else if (--edge->holders <= 0) {
            freeBlock(edge);
        }
    }
    // What is still not in the set is a side without a record; inserting its key at once keeps the
    // neighbour on the other side from making a second one.
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* element = surface->elements[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            Node* a = element->nodes[k];
            Node* b = element->nodes[(k + 1) % element->nodeCount];
            if (listed.insert(keyOf(a, b)).second) edges.push_back(createSurfaceEdgeRecord(a, b));
        }
    }
    // Set anew for reused records too, because a side between two elements becomes an outline side
    // when one of them leaves.
    for (SurfaceEdge* edge : edges) edge->boundaryMark = sideUse[keyOf(edge->nodes[0], edge->nodes[1])] == 1 ? 1 : 0;
    surface->edgeCount = (int32_t)edges.size();
    setArray(surface->edges, surface->edgeCount, edges);
}

namespace {

// Compacts the list in place and keeps its order. The array is not shrunk and the leaving elements
// are not destroyed; they still belong to the caller.
void keepElements(Element**& list, int32_t& count, const std::unordered_set<const Element*>& leaving) {
    int32_t kept = 0;
    for (int32_t e = 0; e < count; ++e)
        if (!leaving.count(list[e])) list[kept++] = list[e];
    count = kept;
}

}  // namespace

// For elements that no mesh or curve lists any more; the callers take them out of those lists
// first.
void destroyLooseElements(const std::vector<Element*>& elements) {
    if (elements.empty()) return;
    Element** list = allocateArray<Element*>((int32_t)elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        // Load sets refer to elements by pointer, so the references go before the elements do.
        removeElementFromLoadSets(elements[i]);
        list[i] = elements[i];
    }
    deleteElementList(list, (int32_t)elements.size(), false);
}

namespace {

// The volume's node list: the nodes its elements use, in the old order.
void refreshVolumeNodes(VolumeMesh* volume) {
    std::unordered_set<const Node*> used;
    for (int32_t e = 0; e < volume->elementCount; ++e)
        used.insert(volume->elements[e]->nodes, volume->elements[e]->nodes + volume->elements[e]->nodeCount);
    // Nodes already listed keep their place, and a repeated entry is taken once.
    std::vector<Node*> nodes;
    std::unordered_set<const Node*> listed;
    for (int32_t i = 0; i < volume->nodeCount; ++i)
        if (used.count(volume->nodes[i]) && listed.insert(volume->nodes[i]).second) nodes.push_back(volume->nodes[i]);
    // Nodes the elements use but the old list did not have follow at the end, by index.
    std::vector<Node*> rest;
    for (const Node* n : used)
        if (!listed.count(n)) rest.push_back(const_cast<Node*>(n));
    std::sort(rest.begin(), rest.end(), [](const Node* a, const Node* b) { return a->index < b->index; });
    nodes.insert(nodes.end(), rest.begin(), rest.end());
    volume->nodeCount = (int32_t)nodes.size();
    setArray(volume->nodes, volume->nodeCount, nodes);
}

bool listsSurface(const VolumeMesh* volume, const SurfaceMesh* surface) {
    for (int16_t s = 0; s < volume->surfaceCount; ++s)
        if (volume->surfaces[s] == surface) return true;
    return false;
}
// Does nothing when the surface is already listed, so callers may offer the same surface twice
// without making a duplicate.
void appendBoundingSurface(VolumeMesh* volume, SurfaceMesh* surface) {
    if (listsSurface(volume, surface)) return;
    volume->surfaces = reallocateArray(volume->surfaces, volume->surfaceCount + 1);
    volume->surfaces[volume->surfaceCount++] = surface;
}
// Takes the surface off this volume's list only; the surface itself and other volumes' lists are
// untouched.
void dropBoundingSurface(VolumeMesh* volume, const SurfaceMesh* surface) {
    int16_t kept = 0;
    for (int16_t s = 0; s < volume->surfaceCount; ++s)
        if (volume->surfaces[s] != surface) volume->surfaces[kept++] = volume->surfaces[s];
    volume->surfaceCount = kept;
}
}  // namespace

bool anyVolumeLists(const SurfaceMesh* surface) {
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        if (listsSurface(modelTables.volumeMeshTable[v], surface)) return true;
    return false;
}


// Closes the gap in the table, clears the tail and renumbers, so that a mesh's index equals its
// table position again. No volume list is edited here, so a volume that still lists the mesh has
// to drop it beforehand.
void destroySurfaceMeshInTable(SurfaceMesh* surface) {
    int32_t kept = 0;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
        if (modelTables.surfaceMeshTable[i] != surface) modelTables.surfaceMeshTable[kept++] = modelTables.surfaceMeshTable[i];
    for (int32_t i = kept; i < modelTables.surfaceMeshCount; ++i) modelTables.surfaceMeshTable[i] = nullptr;
    modelTables.surfaceMeshCount = kept;
    for (int32_t i = 0; i < kept; ++i) modelTables.surfaceMeshTable[i]->index = (int16_t)i;
    destroySurfaceMesh(surface);
}

namespace {

// Collects without duplicates across repeated calls, since neighbouring surfaces list the same
// curve. Editors call it before they change anything, to remember which curves may become unused.
void addCurvesOf(const SurfaceMesh* surface, std::vector<Curve*>& curves) {
    for (int16_t c = 0; c < surface->curveCount; ++c)
        if (surface->curves[c] && std::find(curves.begin(), curves.end(), surface->curves[c]) == curves.end())
            curves.push_back(surface->curves[c]);
}

bool anySurfaceLists(const Curve* curve) {
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
        for (int16_t c = 0; c < s->curveCount; ++c)
            if (s->curves[c] == curve) return true;
    }
    return false;
}

// The curves of the edit that border no surface any more leave the model.
void destroyCurvesNoSurfaceLists(const std::vector<Curve*>& curves) {
    // A curve with a linked curve or marked standalone stays in the model even though no surface
    // lists it.
    for (Curve* c : curves)
        if (!anySurfaceLists(c) && !c->linkedCurve && !c->standalone) destroyCurveInTable(c);
}

// The curves an edit started from or made that are still live and border no surface go.
void dropUnlistedCurves(const std::vector<Curve*>& before, const std::vector<Curve*>& fitted) {
    // Some of the given curves may already have been destroyed by the edit, so pointers are first
    // compared with the curve table and not followed. Erasing a match also means that a curve
    // found in both lists is handled once.
    std::unordered_set<const Curve*> live(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount);
    std::vector<Curve*> stale;
    for (const std::vector<Curve*>* list : {&before, &fitted})
        for (Curve* c : *list)
            if (live.erase(c)) stale.push_back(c);
    destroyCurvesNoSurfaceLists(stale);
}

// Gives up undo, marks the model as changed and resets the in-situ stress flag; it does not touch
// the tables.
void finishEdit() {
    selectionState.undoAvailable = 0;
    modelFileState.modelModifiedFlag = 1;
    analysisSettings.inSituStressApplied = 0;
}

// Belongs at the end of an edit, once meshes and curves have reached their final state, because it
// compacts the node table and purges points that are no longer used.
void finishTables() {
    markSurfacesInVolumes();
    compactNodeTable();
    purgeUnusedPoints();
}

// The nodes of a chain in order, a joint between segments once.
std::vector<Node*> chainNodes(const Curve* curve) {
    // The first node of a segment is skipped when it repeats the last one taken: segments A, B, C
    // and C, D give A, B, C, D. A closed chain keeps its first node at both ends, which other
    // methods use to recognise it.
    std::vector<Node*> nodes;
    for (const Curve* s = curve; s; s = s->next)
        for (int16_t k = 0; k < s->nodeCount; ++k)
            if (nodes.empty() || k > 0 || s->nodes[k] != nodes.back()) nodes.push_back(s->nodes[k]);
    return nodes;
}

// The pieces of a cut curve keep what was assigned to it: supports and field conditions (per
// stage too), local axes, motions, and a place in each load set that names it.
template <typename T>
void copyStageArray(T** from, T**& to) {
    // Copies the per-stage pointers, so the piece refers to the same sets as the old curve.
    // Without a source array or without stages the target is left as it is.
    if (!from || stageTables.stageCount <= 0) return;
    if (!to) to = allocateArray<T*>((size_t)stageTables.stageCount);
    std::copy(from, from + stageTables.stageCount, to);
}

// Reads the old curve's assignments, so it must run before that curve is destroyed. Pieces share
// the sets with the old curve; no set is duplicated.
void carryCurveSetsToPieces(const Curve* old, const std::vector<Curve*>& pieces) {
    for (Curve* piece : pieces) {
        if (piece == old) continue;
        piece->boundarySet = old->boundarySet;
        copyStageArray(old->stageBoundarySets, piece->stageBoundarySets);
        piece->fieldSetA = old->fieldSetA;
        piece->fieldSetB = old->fieldSetB;
        piece->fieldSetC = old->fieldSetC;
        copyStageArray(old->stageFieldSetsA, piece->stageFieldSetsA);
        copyStageArray(old->stageFieldSetsC, piece->stageFieldSetsC);
        piece->localAxisSet = old->localAxisSet;
        piece->dynamicMotionSet = old->dynamicMotionSet;
    }
    for (int32_t i = 0; i < attributeSetTables.loadSetCount; ++i) {
        LoadSet* set = attributeSetTables.loadSetTable[i];
        if (!set || set->objectKind != loadObjectCurves) continue;
        // Only sets that name the old curve are extended. The test in the loop below keeps a piece
        // from being listed twice.
        if (std::find(set->objects, set->objects + set->objectCount, old) == set->objects + set->objectCount) continue;
        for (Curve* piece : pieces)
            if (std::find(set->objects, set->objects + set->objectCount, piece) == set->objects + set->objectCount)
                appendLoadSetObject(set, piece);
    }
}

// Puts the pieces where the old curve stood in each surface's list: P, old, Q with the pieces x
// and y becomes P, x, y, Q. With no pieces the curve simply drops out. The curve itself is left
// for the caller to destroy.
void replaceCurveInLists(const Curve* old, const std::vector<Curve*>& pieces) {
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        SurfaceMesh* s = modelTables.surfaceMeshTable[m];
        std::vector<Curve*> list;
        bool found = false;
        for (int16_t c = 0; c < s->curveCount; ++c) {
            if (s->curves[c] == old) {
                found = true;
                list.insert(list.end(), pieces.begin(), pieces.end());
            } else {
                list.push_back(s->curves[c]);
            }
        }
        if (!found) continue;
        s->curveCount = (int16_t)list.size();
        setArray(s->curves, s->curveCount, list);
    }
}

// Faces into new surface elements and these, grouped by the bend, into new surface meshes.
std::vector<SurfaceMesh*> surfacesFromFaces(const std::vector<std::vector<Node*>>& faces) {
    std::vector<SurfaceMesh*> made;
    // Uses the limit in removalState, which the callers set beforehand. Each group becomes one
    // mesh, already in the surface table but listed by no volume and without boundary curves; the
    // callers add the listing, and refitBoundaryCurves the curves.
    for (const std::vector<int32_t>& group : groupFacesByBend(faces, removalState.faceGroupingAngle)) {
        std::vector<Element*> elements;
        for (int32_t f : group) {
            Element* e = createElementRecord((int32_t)faces[(size_t)f].size(), 2);
            std::copy(faces[(size_t)f].begin(), faces[(size_t)f].end(), e->nodes);
            elements.push_back(e);
        }
        made.push_back(createSurfaceMeshFromElements(elements.data(), (int32_t)elements.size(), 0));
    }
    return made;
}

// The bounding surfaces of the volume that the faces cover, from the last to the first: a
// covered surface is handed to `whole`, a partly covered one is split and its covered part,
// a new surface that every other volume listing it lists too, handed to `part`. The faces
// used leave the list.
template <typename Whole, typename Part>
void sortCoveredSurfaces(VolumeMesh* volume, std::vector<std::vector<Node*>>& faces, std::vector<SurfaceMesh*>& split,
                         Whole whole, Part part) {
    // Faces are looked up by their sorted nodes, so a surface element is found whichever way it
    // runs compared with the solid's face.
    std::unordered_map<std::vector<const Node*>, size_t, SetHash> live;
    for (size_t f = 0; f < faces.size(); ++f) live.emplace(sortedNodes(faces[f].data(), (int32_t)faces[f].size()), f);
    std::vector<bool> claimed(faces.size(), false);
    // Walking backwards matters: the callback for a whole surface may drop it from this very list,
    // which moves only entries already visited. The loop stops early once each face has found its
    // element.
    for (int32_t s = volume->surfaceCount - 1; s >= 0 && !live.empty(); --s) {
        SurfaceMesh* surface = volume->surfaces[s];
        std::vector<Element*> covered;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            Element* element = surface->elements[e];
            auto found = live.find(sortedNodes(element->nodes, element->nodeCount));
            if (found == live.end()) continue;
            claimed[found->second] = true;
            // A matched face leaves the map, so no second surface element can claim it.
            live.erase(found);
            covered.push_back(element);
        }
        if (covered.empty()) continue;
        if ((int32_t)covered.size() == surface->elementCount) {
            whole(surface);
            continue;
        }
        const std::unordered_set<const Element*> leaving(covered.begin(), covered.end());
        // The covered elements leave the old mesh before the new one takes over the same pointers,
        // so that each element has one owner.
        keepElements(surface->elements, surface->elementCount, leaving);
        SurfaceMesh* c = createSurfaceMeshFromElements(covered.data(), (int32_t)covered.size(), surface->isStandalone);
        refreshSurfaceNodesAndEdges(surface);
        collectSurfaceMeshElementTriples(surface);
        // The volume being edited is skipped, because its caller decides in the part callback
        // whether the covered piece bounds it.
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            VolumeMesh* other = modelTables.volumeMeshTable[v];
            if (other != volume && listsSurface(other, surface)) appendBoundingSurface(other, c);
        }
        addSplitSurfaceMeshToStages(surface, c);
        split.push_back(surface);
        part(c);
    }
    // Faces without a surface element lay inside the volume, between chosen and remaining
    // elements. For a corner brick taken out of a 2 by 2 by 2 block, 3 of its 6 faces are matched
    // on the outside and 3 are left here.
    std::vector<std::vector<Node*>> left;
    for (size_t f = 0; f < faces.size(); ++f)
        if (!claimed[f]) left.push_back(std::move(faces[f]));
    faces.swap(left);
}

std::vector<Element*> selectedElementsOf(Element* const* elements, int32_t count) {
    std::vector<Element*> picked;
    for (int32_t e = 0; e < count; ++e)
        if (elements[e] && elements[e]->selected) picked.push_back(elements[e]);
    return picked;
}

void redrawModel() { requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true); }

// The chain cut where the selection of its line elements changes: each run a new curve in
// the table that takes over the run's line elements, the selected runs dropped when asked,
// the chain replaced in the boundary lists and destroyed. False when it has no selected
// line element (or, without dropping, when all are selected).
bool cutCurveAtSelectionBorders(Curve* curve, bool dropSelected) {
    // Works on the sides between consecutive nodes of the whole chain, so a change of selection is
    // found within a segment and across a joint alike.
    std::vector<Node*> nodes = chainNodes(curve);
    std::unordered_map<NodePair, Element*, PairHash> elementOf;
    int32_t selected = 0, total = 0;
    // Line elements are filed by their two nodes, which lets the pieces find them again although
    // they are made from nodes alone.
    for (Curve* s = curve; s; s = s->next)
        for (int16_t e = 0; e < s->lineElementCount; ++e)
            if (Element* element = s->lineElements[e]) {
                elementOf[keyOf(element->nodes[0], element->nodes[1])] = element;
                selected += element->selected ? 1 : 0;
                ++total;
            }
    // Nothing has been changed at this point. Without dropping, a fully selected chain has no
    // border to cut at.
    if (selected == 0 || (!dropSelected && selected == total)) return false;
    std::vector<Element*> dropped;
    std::vector<Curve*> pieces;
    size_t from = 0;
    // A side without a line element counts as not selected.
    auto selectedAt = [&](size_t k) {
        auto found = elementOf.find(keyOf(nodes[k], nodes[k + 1]));
        return found != elementOf.end() && found->second->selected;
    };
    // A run ends at side k when the next side differs or there is none. With five nodes, sides 0
    // to 3 and only side 2 selected, the runs are sides 0-1, 2 and 3, and the pieces get k + 2 -
    // from nodes: 3, 2 and 2. Neighbouring pieces share the node at the cut.
    for (size_t k = 0; k + 1 < nodes.size(); ++k) {
        if (k + 2 < nodes.size() && selectedAt(k) == selectedAt(k + 1)) continue;
        const bool runSelected = selectedAt(k);
        if (dropSelected && runSelected) {
            for (size_t j = from; j <= k; ++j)
                if (auto found = elementOf.find(keyOf(nodes[j], nodes[j + 1])); found != elementOf.end())
                    dropped.push_back(found->second);
        } else if (Curve* piece = createCurveFromNodeChain(nodes.data() + from, (int32_t)(k + 2 - from))) {
            // The run keeps its own line elements, with their attributes.
            for (int16_t e = 0; e < piece->lineElementCount; ++e) {
                Element* made = piece->lineElements[e];
                // The line element made with the piece is exchanged for the old one on the same
                // side and deleted. Erasing the old one from the map marks it as taken, so it is
                // not destroyed further down.
                auto found = elementOf.find(keyOf(made->nodes[0], made->nodes[1]));
                if (found == elementOf.end()) continue;
                piece->lineElements[e] = found->second;
                elementOf.erase(found);
                deleteElement(made);
            }
            for (int k2 = 0; k2 < 2; ++k2) piece->propertySets[k2] = curve->propertySets[k2];
            piece->layer = curve->layer;
            piece->followsParent = curve->followsParent;
            piece->standalone = curve->standalone;
            pieces.push_back(piece);
        }
        from = k + 1;
    }
    // The chain gives up the line elements the pieces took or that are dropped.
    for (Curve* s = curve; s; s = s->next) {
        // Only the arrays are freed here. With empty lists, destroying the chain cannot reach
        // elements that now belong to the pieces.
        freeBlock(s->lineElements);
        s->lineElements = nullptr;
        s->lineElementCount = 0;
    }
    std::vector<Element*> left;
    // Dropped elements are still in the map, so they are filtered out; without that test they
    // would be listed, and destroyed, twice. What remains are elements that no piece took.
    for (const auto& [pair, element] : elementOf)
        if (std::find(dropped.begin(), dropped.end(), element) == dropped.end()) left.push_back(element);
    // The order counts: assignments and list places are read from the old curve, which is
    // destroyed right after.
    carryCurveSetsToPieces(curve, pieces);
    replaceCurveInLists(curve, pieces);
    destroyCurveInTable(curve);
    dropped.insert(dropped.end(), left.begin(), left.end());
    destroyLooseElements(dropped);
    return true;
}

}  // namespace

ElementRemovalState& elementRemovalState() { return removalState; }

// Gives the outer skin of a set of solids. Each face is filed by its sorted nodes, and a face met
// an even number of times cancels out. Two 8-node bricks side by side bring 12 faces, 11 of them
// different, and 10 remain. The result keeps the order of first meeting.
std::vector<std::vector<Node*>> collectExposedFaces(Element* const* elements, int32_t count) {
    std::vector<std::vector<Node*>> faces;
    std::unordered_map<std::vector<const Node*>, size_t, SetHash> at;
    std::vector<bool> live;
    for (int32_t e = 0; e < count; ++e) {
        const Element* element = elements[e];
        const std::vector<std::vector<int>>* table = faceTableOf(element->nodeCount);
        // The node count has to fit a table and the shape code has to be that of a solid with this
        // count; other elements contribute nothing.
        if (!table || element->shapeCode != shapeCodeOf(element->nodeCount, 3)) continue;
        for (const std::vector<int>& local : *table) {
            std::vector<Node*> face;
            for (int k : local) face.push_back(element->nodes[k]);
            std::vector<const Node*> key = sortedNodes(face.data(), (int32_t)face.size());
            auto found = at.find(key);
            if (found != at.end()) {
                // A face met twice lies between two elements of the set.
                live[found->second] = !live[found->second];
                // A third meeting makes the face exposed again, now with the node ring of the
                // latest element.
                if (live[found->second]) faces[found->second] = face;
                continue;
            }
            at.emplace(std::move(key), faces.size());
            faces.push_back(std::move(face));
            live.push_back(true);
        }
    }
    std::vector<std::vector<Node*>> exposed;
    for (size_t f = 0; f < faces.size(); ++f)
        if (live[f]) exposed.push_back(std::move(faces[f]));
    return exposed;
}

// Grows groups of faces across common sides as long as the bend at the side stays under the limit.
// Faces that touch at a single node are not joined by it.
std::vector<std::vector<int32_t>> groupFacesByBend(const std::vector<std::vector<Node*>>& faces, double degrees) {
    // Comparing cosines avoids an arc cosine for each pair; for 8 degrees the limit is about
    // 0.9903.
    const double cosine = std::cos(degrees * 0.017453292);
    std::vector<std::array<double, 3>> normals;
    std::unordered_map<NodePair, std::vector<int32_t>, PairHash> bySide;
    for (size_t f = 0; f < faces.size(); ++f) {
        normals.push_back(faceNormal(faces[f]));
        for (size_t k = 0; k < faces[f].size(); ++k)
            bySide[keyOf(faces[f][k], faces[f][(k + 1) % faces[f].size()])].push_back((int32_t)f);
    }
    std::vector<bool> grouped(faces.size(), false);
    std::vector<std::vector<int32_t>> groups;
    for (size_t seed = 0; seed < faces.size(); ++seed) {
        if (grouped[seed]) continue;
        std::vector<int32_t> group = {(int32_t)seed};
        grouped[seed] = true;
        // The group serves as its own queue: faces appended in the loop are visited later, until
        // no neighbour can be added.
        for (size_t next = 0; next < group.size(); ++next) {
            const std::vector<Node*>& face = faces[(size_t)group[next]];
            const std::array<double, 3>& n = normals[(size_t)group[next]];
            for (size_t k = 0; k < face.size(); ++k)
                for (int32_t g : bySide[keyOf(face[k], face[(k + 1) % face.size()])]) {
                    if (grouped[(size_t)g]) continue;
                    const std::array<double, 3>& m = normals[(size_t)g];
                    // The bend is measured between neighbours, not against the seed, so ten faces
                    // in a row, each turned 5 degrees from the last, form one group although its
                    // ends differ by 45. The absolute value lets faces of opposite winding join. A
                    // bend of exactly the limit separates.
                    if (std::fabs(n[0] * m[0] + n[1] * m[1] + n[2] * m[2]) <= cosine) continue;
                    grouped[(size_t)g] = true;
                    group.push_back(g);
                }
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

// Takes over the element pointers without copying the elements, so the caller must have removed
// them from their former mesh or must do so. The mesh enters the table with nodes, edges and
// triangles but no boundary curves.
SurfaceMesh* createSurfaceMeshFromElements(Element* const* elements, int32_t count, uint8_t standalone) {
    SurfaceMesh* surface = createSurfaceMesh(0, count, 0, 0, 0);
    std::copy(elements, elements + count, surface->elements);
    initSurfaceMeshFlags(surface, standalone);
    refreshSurfaceNodesAndEdges(surface);
    buildDefaultSubTriangulations(surface);
    appendSurfaceMesh(surface);
    return surface;
}

// Makes the boundary curves fit the surfaces after an edit, in three steps: candidate curves are
// cut where the set of surfaces they bound changes, outline stretches without a curve get new
// ones, and each surface's curve list is rebuilt. The returned curves may include some that bound
// nothing; dropUnlistedCurves clears those away.
std::vector<Curve*> refitBoundaryCurves(const std::vector<SurfaceMesh*>& surfaces, const std::vector<Curve*>& candidates) {
    // Each outline side with the surfaces (positions in the list) it bounds.
    std::unordered_map<NodePair, std::vector<int32_t>, PairHash> signature;
    for (size_t i = 0; i < surfaces.size(); ++i) {
        std::unordered_map<NodePair, int32_t, PairHash> use;
        const SurfaceMesh* s = surfaces[i];
        for (int32_t e = 0; e < s->elementCount; ++e) {
            const Element* element = s->elements[e];
            for (int32_t k = 0; k < element->nodeCount; ++k)
                ++use[keyOf(element->nodes[k], element->nodes[(k + 1) % element->nodeCount])];
        }
        // A side used by one element of a surface is on that surface's outline. Surfaces are
        // visited in ascending order, so the position lists are sorted and can be compared
        // directly.
        for (const auto& [side, n] : use)
            if (n == 1) signature[side].push_back((int32_t)i);
    }
    // Stands for a side on no outline, so the lookup can return a reference without adding entries
    // to the map.
    static const std::vector<int32_t> none;
    auto signatureOf = [&](const Node* a, const Node* b) -> const std::vector<int32_t>& {
        auto found = signature.find(keyOf(a, b));
        return found == signature.end() ? none : found->second;
    };

    std::vector<Curve*> fitted;
    for (Curve* curve : candidates) {
        if (std::find(fitted.begin(), fitted.end(), curve) != fitted.end()) continue;
        std::vector<Node*> nodes = chainNodes(curve);
        // Inner nodes where the surfaces on either side of the node differ. On a chain A, B, C, D
        // whose side A-B bounds surfaces 0 and 1 and the rest only 0, the break is at B, and the
        // pieces are A-B and B-C-D.
        std::vector<size_t> breaks;
        for (size_t k = 1; k + 1 < nodes.size(); ++k)
            if (signatureOf(nodes[k - 1], nodes[k]) != signatureOf(nodes[k], nodes[k + 1])) breaks.push_back(k);
        // A curve with uniform sides is kept as the same object, so its assignments need no
        // carrying over.
        if (breaks.empty()) {
            fitted.push_back(curve);
            continue;
        }
        // A closed chain starts over at its first break, so that its two ends make one run.
        if (nodes.size() > 2 && nodes.front() == nodes.back() &&
            signatureOf(nodes[0], nodes[1]) == signatureOf(nodes[nodes.size() - 2], nodes.back())) {
            // For A, B, C, D, A with breaks at B and D the list becomes B, C, D, A, B. The breaks
            // are then searched again, as their positions have moved: D alone remains, and the
            // pieces are B-C-D and D-A-B.
            std::vector<Node*> turned(nodes.begin() + (long)breaks[0], nodes.end() - 1);
            turned.insert(turned.end(), nodes.begin(), nodes.begin() + (long)breaks[0] + 1);
            nodes.swap(turned);
            breaks.clear();
            for (size_t k = 1; k + 1 < nodes.size(); ++k)
                if (signatureOf(nodes[k - 1], nodes[k]) != signatureOf(nodes[k], nodes[k + 1])) breaks.push_back(k);
        }
        // The last node closes the final run, so the loop below needs no special case for it.
        breaks.push_back(nodes.size() - 1);
        std::vector<Curve*> pieces;
        size_t from = 0;
        for (size_t to : breaks) {
            Curve* piece = createCurveFromNodeChain(nodes.data() + from, (int32_t)(to - from + 1));
            if (piece) {
                piece->followsParent = curve->followsParent;
                pieces.push_back(piece);
            }
            // The next piece starts on the node where this one ended, which leaves no gap between
            // them.
            from = to;
        }
        // Carrying and replacing both need the old curve, so it is destroyed last.
        carryCurveSetsToPieces(curve, pieces);
        replaceCurveInLists(curve, pieces);
        destroyCurveInTable(curve);
        fitted.insert(fitted.end(), pieces.begin(), pieces.end());
    }

    std::unordered_map<NodePair, Curve*, PairHash> coveredBy;
    // Records the sides a curve runs along. New curves are entered as soon as they are made, so a
    // side between two surfaces is not given a second curve when the other surface has its turn.
    auto cover = [&](Curve* curve) {
        const std::vector<Node*> nodes = chainNodes(curve);
        for (size_t k = 0; k + 1 < nodes.size(); ++k) coveredBy.emplace(keyOf(nodes[k], nodes[k + 1]), curve);
    };
    for (Curve* curve : fitted) cover(curve);

    // The stretches no curve covers, cut where the surfaces they bound change or at forks.
    for (size_t i = 0; i < surfaces.size(); ++i) {
        std::vector<NodePair> open;
        for (const auto& [side, owners] : signature)
            if (std::find(owners.begin(), owners.end(), (int32_t)i) != owners.end() && !coveredBy.count(side))
                open.push_back(side);
        // Sorted by node index, since the map yields the sides in hash order and the walks below
        // start in list order.
        std::sort(open.begin(), open.end(), [](const NodePair& a, const NodePair& b) {
            return a.first->index != b.first->index ? a.first->index < b.first->index : a.second->index < b.second->index;
        });
        std::unordered_map<const Node*, std::vector<size_t>> at;
        for (size_t k = 0; k < open.size(); ++k) {
            at[open[k].first].push_back(k);
            at[open[k].second].push_back(k);
        }
        std::vector<bool> used(open.size(), false);
        // A curve has to end at a node unless exactly two open sides meet there and both bound the
        // same surfaces. One side means a loose end, three or more a fork.
        auto isBreak = [&](const Node* n) {
            const std::vector<size_t>& sides = at[n];
            return sides.size() != 2 || signatureOf(open[sides[0]].first, open[sides[0]].second) !=
                                            signatureOf(open[sides[1]].first, open[sides[1]].second);
        };
        // Follows open sides from the start node until it is back there, reaches a break or finds
        // no unused side. The curve made is added to the fitted ones and its sides count as
        // covered from then on.
        auto walk = [&](const Node* start, size_t side) {
            std::vector<Node*> chain = {const_cast<Node*>(start)};
            const Node* current = start;
            while (true) {
                used[side] = true;
                const Node* next = open[side].first == current ? open[side].second : open[side].first;
                chain.push_back(const_cast<Node*>(next));
                if (next == start || isBreak(next)) break;
                bool more = false;
                for (size_t s : at[next])
                    if (!used[s]) {
                        side = s;
                        more = true;
                        break;
                    }
                if (!more) break;
                current = next;
            }
            if (Curve* curve = createCurveFromNodeChain(chain.data(), (int32_t)chain.size())) {
                fitted.push_back(curve);
                cover(curve);
            }
        };
        // Stretches with ends are walked first, from those ends. Starting somewhere in the middle
        // would cut such a stretch in two.
        for (size_t k = 0; k < open.size(); ++k)
            for (const Node* end : {open[k].first, open[k].second})
                if (!used[k] && isBreak(end)) walk(end, k);
        // What is still unused are closed loops without any break, where any node will do as the
        // start.
        for (size_t k = 0; k < open.size(); ++k)
            if (!used[k]) walk(open[k].first, k);
    }

    for (size_t i = 0; i < surfaces.size(); ++i) {
        std::vector<Curve*> list;
        for (Curve* curve : fitted) {
            const std::vector<Node*> nodes = chainNodes(curve);
            if (nodes.size() < 2) continue;
            // One side can speak for the whole curve, because after the cutting all its sides
            // bound the same surfaces.
            const std::vector<int32_t>& owners = signatureOf(nodes[0], nodes[1]);
            if (std::find(owners.begin(), owners.end(), (int32_t)i) != owners.end()) list.push_back(curve);
        }
        surfaces[i]->curveCount = (int16_t)list.size();
        setArray(surfaces[i]->curves, surfaces[i]->curveCount, list);
    }
    return fitted;
}

namespace {

// The outline loops of the elements that lie on none of the surface's boundary curves become
// curves of the model, following the elements' own facet points; the runs along boundary
// curves are left to those curves. The curves made.
std::vector<Curve*> adoptOutlineCurves(const SurfaceMesh* surface, const std::vector<Element*>& elements) {
    std::vector<Curve*> adopted;
    for (const OutlineCurve& o : buildPatchOutlineCurves(surface, elements.data(), (int32_t)elements.size())) {
        // Such a run already has its curve on the mesh, so the copy is destroyed before it ever
        // enters the curve table.
        if (o.onBoundaryCurves) {
            destroyCurve(o.curve);
            continue;
        }
        appendCurve(o.curve);
        // The curve just appended is the last in the table, so this index has to be taken before
        // another one is added.
        addNewCurvesToStages(modelTables.curveCount - 1);
        adopted.push_back(o.curve);
    }
    // Building the outline put its curves in the picked-curve list, including those destroyed
    // above; emptying the list leaves no pointer to them.
    selectionState.pickedCurveCount = 0;
    return adopted;
}

// Each boundary curve of the mesh cut into its runs of sides the mesh still has, so a mesh
// line inside the mesh keeps every stretch that still lies between elements; a closed curve
// cut away from its ends keeps its two end runs as one. The pieces take the curve's place in
// this mesh's list; the curve goes, its assignments carried to them, unless another mesh
// still lists it. The pieces made.
std::vector<Curve*> keepCurveRunsOnTheMesh(SurfaceMesh* surface) {
    std::vector<Curve*> made;
    // A copy is walked because the surface's own array is replaced inside the loop.
    const std::vector<Curve*> listed(surface->curves, surface->curves + surface->curveCount);
    for (Curve* curve : listed) {
        if (!curve) continue;
        const std::vector<Node*> nodes = chainNodes(curve);
        std::vector<std::vector<Node*>> runs;
        std::vector<Node*> run;
        bool broken = false;
        for (size_t k = 0; k + 1 < nodes.size(); ++k) {
            // Sides still in the mesh extend the current run, and a missing side ends it. If C-D
            // is gone from A, B, C, D, E, the runs are A-B-C and D-E.
            if (isEdgeOfSurfaceMesh(nodes[k], nodes[k + 1], surface)) {
                if (run.empty()) run.push_back(nodes[k]);
                run.push_back(nodes[k + 1]);
                continue;
            }
            broken = true;
            if (!run.empty()) runs.push_back(std::move(run));
            run.clear();
        }
        // A curve with all its sides still present stays untouched, as the same object.
        if (!broken) continue;
        if (!run.empty()) runs.push_back(std::move(run));
        // On a closed curve the first and last runs meet at the start node. For A, B, C, D, A
        // without B-C, the runs A-B and C-D-A become C-D-A-B; the joint node A is taken once.
        if (runs.size() >= 2 && runs.front().front() == runs.back().back()) {
            runs.back().insert(runs.back().end(), runs.front().begin() + 1, runs.front().end());
            runs.erase(runs.begin());
        }
        std::vector<Curve*> pieces;
        for (const std::vector<Node*>& r : runs)
            if (Curve* piece = createCurveFromNodeChain(r.data(), (int32_t)r.size())) {
                piece->followsParent = curve->followsParent;
                pieces.push_back(piece);
            }
        // With no run left the curve drops off the mesh's list and nothing takes its place.
        std::vector<Curve*> list;
        for (int16_t c = 0; c < surface->curveCount; ++c)
            if (surface->curves[c] == curve) list.insert(list.end(), pieces.begin(), pieces.end());
            else list.push_back(surface->curves[c]);
        surface->curveCount = (int16_t)list.size();
        setArray(surface->curves, surface->curveCount, list);
        // While another mesh lists the curve, it stays whole with its assignments, and the pieces
        // serve this mesh alone without inheriting them.
        if (!anySurfaceLists(curve)) {
            carryCurveSetsToPieces(curve, pieces);
            destroyCurveInTable(curve);
        }
        made.insert(made.end(), pieces.begin(), pieces.end());
    }
    return made;
}

}  // namespace

// Shared by deletion and remeshing, each with its own dialog number and flag. A flag already set
// answers yes without showing the dialog.
bool confirmWithoutUndo(uint16_t dialog, uint8_t* suppressed) {
    if (*suppressed) return true;
    // The dialog procedure finds the flag through this pointer, so it is set just for the time the
    // dialog is open and cleared afterwards.
    removalState.shownNoticeFlag = suppressed;
    const bool confirmed = runModalDialog(dialog, programFrameWindow(), undoNoticeProc) == 1;
    removalState.shownNoticeFlag = nullptr;
    return confirmed;
}

bool confirmDeletionWithoutUndo() { return confirmWithoutUndo(deletionNoticeDialog, &removalState.deletionNoticeSuppressed); }

// Takes the selected solids out of one volume and closes the hole. Bounding surfaces over removed
// elements go, fully or in part, and the faces laid bare inside become new bounding surfaces. A
// volume without selected elements is left unchanged, so the caller can run this over all volumes.
void removeSelectedVolumeElements(VolumeMesh* volume) {
    selectionState.undoAvailable = 0;
    std::vector<Element*> removed = selectedElementsOf(volume->elements, volume->elementCount);
    if (removed.empty()) return;
    finishEdit();
    // Collected before the surfaces change; afterwards the curves of dropped surfaces could no
    // longer be found through the volume.
    std::vector<Curve*> curves;
    for (int16_t s = 0; s < volume->surfaceCount; ++s) addCurvesOf(volume->surfaces[s], curves);
    std::vector<std::vector<Node*>> faces = collectExposedFaces(removed.data(), (int32_t)removed.size());
    const std::unordered_set<const Element*> leaving(removed.begin(), removed.end());
    keepElements(volume->elements, volume->elementCount, leaving);

    std::vector<SurfaceMesh*> doomed, split;
    sortCoveredSurfaces(
        volume, faces, split,
        [&](SurfaceMesh* whole) {
            // Taken off this volume at once, but destroyed only further down, since another volume
            // may still list the surface.
            dropBoundingSurface(volume, whole);
            doomed.push_back(whole);
        },
        [&](SurfaceMesh* part) { doomed.push_back(part); });
    // The faces still in the list border elements that stay, so their surfaces now form part of
    // the volume's skin.
    for (SurfaceMesh* made : surfacesFromFaces(faces)) appendBoundingSurface(volume, made);

    // The surfaces whose boundary curves need fitting: those of the volume, those that were split,
    // and doomed ones that another volume keeps alive.
    std::vector<SurfaceMesh*> affected(volume->surfaces, volume->surfaces + volume->surfaceCount);
    for (SurfaceMesh* s : split)
        if (std::find(affected.begin(), affected.end(), s) == affected.end()) affected.push_back(s);
    for (SurfaceMesh* s : doomed) {
        if (anyVolumeLists(s)) {
            if (std::find(affected.begin(), affected.end(), s) == affected.end()) affected.push_back(s);
            continue;
        }
        // Removed from the list before it is destroyed, as the fitting below reads each surface in
        // the list.
        affected.erase(std::remove(affected.begin(), affected.end(), s), affected.end());
        destroySurfaceMeshInTable(s);
    }
    refreshVolumeNodes(volume);
    destroyLooseElements(removed);
    // The fitting comes first, because only then do the surfaces' lists show which curves are no
    // longer needed.
    dropUnlistedCurves(curves, refitBoundaryCurves(affected, curves));
    finishTables();
}

// Returns true when the whole mesh went and the pointer is no longer valid, false when the mesh
// still exists or nothing was selected.
bool removeSelectedSurfaceElements(SurfaceMesh* surface) {
    finishEdit();
    std::vector<Element*> removed = selectedElementsOf(surface->elements, surface->elementCount);
    if (removed.empty()) return false;
    std::vector<Curve*> curves;
    addCurvesOf(surface, curves);
    // With every element selected there is no outline to keep: the mesh goes as a whole, and its
    // curves follow unless something else holds them.
    if ((int32_t)removed.size() == surface->elementCount) {
        destroySurfaceMeshInTable(surface);
        dropUnlistedCurves(curves, {});
        finishTables();
        return true;
    }
    // Patch by patch: the outline made curves of the mesh, then the patch taken out.
    std::vector<Curve*> bounding(surface->curves, surface->curves + surface->curveCount);
    // The outline curves follow the patch's own facet points, so they have to be built before the
    // patch is taken out.
    for (const std::vector<Element*>& patch : groupElementsIntoPatches(surface, removed)) {
        for (Curve* c : adoptOutlineCurves(surface, patch)) {
            // Listed twice on purpose: as a curve to check for removal at the end, and as a
            // boundary curve of the mesh.
            curves.push_back(c);
            bounding.push_back(c);
        }
        removePatchFromSurfaceMesh(surface, patch.data(), (int32_t)patch.size());
    }
    surface->curveCount = (int16_t)bounding.size();
    setArray(surface->curves, surface->curveCount, bounding);
    refreshSurfaceNodesAndEdges(surface);
    collectSurfaceMeshElementTriples(surface);
    // Cuts the old and the new curves down to sides the mesh still has, then drops those that no
    // mesh lists.
    dropUnlistedCurves(curves, keepCurveRunsOnTheMesh(surface));
    finishTables();
    return false;
}

// Entry for the delete command. In each branch the selection is gathered and checked before
// elements are removed, so a refusal or a Cancel leaves the elements as they were.
void removeSelectedElements(int16_t selectionKind) {
    constexpr int16_t lineElements = 11, surfaceElements = 12, solidElements = 13;
    if (analysisSettings.staged && stageTables.stageCount > 0) {
        reportNotice("Individual elements cannot be deleted in staged modelling.");
        return;
    }
    if (!confirmDiscardResults(1, "Removing elements from a mesh", 1)) return;
    // Bend limit in degrees for the faces that a removal lays bare.
    removalState.faceGroupingAngle = 8;
    if (selectionKind == lineElements) {
        // Refreshes the inUse marks that the test below reads.
        markCurvesInUse();
        std::vector<Curve*> marked;
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            Curve* curve = modelTables.curveTable[c];
            bool picked = false, used = false;
            for (const Curve* s = curve; s; s = s->next) {
                used = used || s->inUse;
                for (int16_t e = 0; e < s->lineElementCount; ++e) picked = picked || (s->lineElements[e] && s->lineElements[e]->selected);
            }
            // One selected line element on a used curve refuses the whole command, also for the
            // other curves.
            if (picked && used) {
                reportNotice("A line element on a meshed curve cannot be removed.");
                return;
            }
            if (picked) marked.push_back(curve);
        }
        if (marked.empty()) {
            reportNotice("No elements are selected for removal.");
            return;
        }
        if (!confirmDeletionWithoutUndo()) return;
        // The loop runs over collected pointers, so curves entering and leaving the table during
        // the cuts do not disturb it.
        for (auto c = marked.rbegin(); c != marked.rend(); ++c) removeSelectedLineElementsOfCurve(*c);
        finishTables();
    } else if (selectionKind == surfaceElements) {
        std::vector<SurfaceMesh*> marked;
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
            SurfaceMesh* s = modelTables.surfaceMeshTable[m];
            if (!selectedElementsOf(s->elements, s->elementCount).empty()) marked.push_back(s);
        }
        if (marked.empty()) {
            reportNotice("No elements are selected for removal.");
            return;
        }
        if (!confirmDeletionWithoutUndo()) return;
        // All marked meshes are checked before the first is changed, which rules out a
        // half-finished deletion.
        for (const SurfaceMesh* s : marked)
            if (anyVolumeLists(s)) {
                reportNotice("Elements on a surface of a solid cannot be removed.");
                return;
            }
        for (auto s = marked.rbegin(); s != marked.rend(); ++s) removeSelectedSurfaceElements(*s);
    } else if (selectionKind == solidElements) {
        bool any = false;
        for (int32_t v = 0; v < modelTables.volumeMeshCount && !any; ++v) {
            const VolumeMesh* volume = modelTables.volumeMeshTable[v];
            any = !selectedElementsOf(volume->elements, volume->elementCount).empty();
        }
        if (!any) {
            reportNotice("No elements are selected for removal.");
            return;
        }
        if (!confirmDeletionWithoutUndo()) return;
        // Wholly selected volumes go as the volume Delete takes them, with the interface
        // volumes that join them.
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            VolumeMesh* volume = modelTables.volumeMeshTable[v];
            // Sets or clears the mark on each volume, so an earlier selection of volumes cannot
            // slip into the deletion. An empty volume is not marked.
            volume->selected = volume->elementCount > 0 && (int32_t)selectedElementsOf(volume->elements, volume->elementCount)
                                                                   .size() == volume->elementCount;
        }
        selectInterfaceVolumesOfSelected();
        // Counted down, so a deletion does not move the entries still to be visited.
        for (int32_t v = modelTables.volumeMeshCount - 1; v >= 0; --v)
            if (modelTables.volumeMeshTable[v]->selected) deleteVolumeMeshAt(v);
        // The wholly selected volumes are gone by now; this handles those with a partial selection
        // and passes over the rest.
        for (int32_t v = modelTables.volumeMeshCount - 1; v >= 0; --v)
            removeSelectedVolumeElements(modelTables.volumeMeshTable[v]);
        // Needed here as well, because the loop above marks nothing when only whole volumes were
        // deleted.
        finishEdit();
    } else {
        return;
    }
    redrawModel();
}

// Leaves the tables uncompacted, so that a caller with several curves can run finishTables once at
// the end. Returns false when the curve has no selected line element.
bool removeSelectedLineElementsOfCurve(Curve* curve) {
    finishEdit();
    return cutCurveAtSelectionBorders(curve, true);
}

// Handles the first curve in the table with a selected line element and then returns; further
// curves would need another call. The result is false when that curve is selected completely,
// since there is nothing to cut.
bool separateLineElements() {
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        for (const Curve* s = curve; s; s = s->next)
            for (int16_t e = 0; e < s->lineElementCount; ++e)
                if (s->lineElements[e] && s->lineElements[e]->selected) {
                    finishEdit();
                    const bool cut = cutCurveAtSelectionBorders(curve, false);
                    finishTables();
                    redrawModel();
                    return cut;
                }
    }
    return false;
}

// Moves the selected elements of the first mesh that has any into a mesh of their own. The
// elements and their nodes stay the same objects, so both meshes share the nodes along the cut.
bool separateSurfaceElements() {
    SurfaceMesh* surface = nullptr;
    std::vector<Element*> picked;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount && !surface; ++m) {
        SurfaceMesh* s = modelTables.surfaceMeshTable[m];
        picked = selectedElementsOf(s->elements, s->elementCount);
        if (!picked.empty()) surface = s;
    }
    // Separating all elements would leave an empty mesh behind, so it is declined before anything
    // changes.
    if (!surface || (int32_t)picked.size() == surface->elementCount) return false;
    finishEdit();
    std::vector<Curve*> curves;
    addCurvesOf(surface, curves);
    // The cut between the two parts, from the separated elements' outline.
    for (Curve* c : adoptOutlineCurves(surface, picked)) curves.push_back(c);
    const std::unordered_set<const Element*> leaving(picked.begin(), picked.end());
    keepElements(surface->elements, surface->elementCount, leaving);
    SurfaceMesh* added = createSurfaceMeshFromElements(picked.data(), (int32_t)picked.size(), surface->isStandalone);
    refreshSurfaceNodesAndEdges(surface);
    collectSurfaceMeshElementTriples(surface);
    // Volumes bounded by the old mesh are now bounded by both parts, and each has to list the new
    // one too.
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        if (listsSurface(modelTables.volumeMeshTable[v], surface)) appendBoundingSurface(modelTables.volumeMeshTable[v], added);
    // Both meshes are fitted together, so a side on the cut is known to bound both and gets one
    // common curve instead of two.
    dropUnlistedCurves(curves, refitBoundaryCurves({surface, added}, curves));
    addSplitSurfaceMeshToStages(surface, added);
    finishTables();
    redrawModel();
    return true;
}

// Moves the selected solids of the first volume that has any into a volume of their own. Of two
// stacked bricks with one surface mesh per side of the stack, separating the upper one hands over
// the top surface, splits the four side surfaces and makes one new surface between the two.
bool separateVolumeElements() {
    VolumeMesh* volume = nullptr;
    std::vector<Element*> picked;
    for (int32_t v = 0; v < modelTables.volumeMeshCount && !volume; ++v) {
        VolumeMesh* candidate = modelTables.volumeMeshTable[v];
        picked = selectedElementsOf(candidate->elements, candidate->elementCount);
        if (!picked.empty()) volume = candidate;
    }
    if (!volume || (int32_t)picked.size() == volume->elementCount) return false;
    finishEdit();
    // Faces of the new volume are grouped with the removal's bend limit.
    removalState.faceGroupingAngle = 8;
    std::vector<Curve*> curves;
    for (int16_t s = 0; s < volume->surfaceCount; ++s) addCurvesOf(volume->surfaces[s], curves);
    std::vector<std::vector<Node*>> faces = collectExposedFaces(picked.data(), (int32_t)picked.size());
    const std::unordered_set<const Element*> leaving(picked.begin(), picked.end());
    keepElements(volume->elements, volume->elementCount, leaving);

    VolumeMesh* added = createVolumeMeshRecord();
    added->kindCode = volume->kindCode;
    added->layer = volume->layer;
    initVolumeMeshFlags(added);
    added->elementCount = (int32_t)picked.size();
    added->elements = allocateArray<Element*>(added->elementCount);
    std::copy(picked.begin(), picked.end(), added->elements);
    // The moved elements are deselected; otherwise a repeated command would find them again in the
    // new volume.
    for (Element* e : picked) e->selected = 0;
    std::unordered_set<const Node*> used;
    for (const Element* e : picked) used.insert(e->nodes, e->nodes + e->nodeCount);
    std::vector<Node*> nodes;
    // Erasing from the set while going through the old list keeps the old order and takes each
    // node once. Nodes on the cut end up in both volumes.
    for (int32_t i = 0; i < volume->nodeCount; ++i)
        if (used.erase(volume->nodes[i])) nodes.push_back(volume->nodes[i]);
    added->nodeCount = (int32_t)nodes.size();
    added->nodes = allocateArray<Node*>(added->nodeCount);
    std::copy(nodes.begin(), nodes.end(), added->nodes);
    appendVolumeMesh(added);

    std::vector<SurfaceMesh*> split;
    sortCoveredSurfaces(
        volume, faces, split,
        [&](SurfaceMesh* whole) {
            // A fully covered surface changes sides: it bounds the new volume and no longer the
            // old one.
            dropBoundingSurface(volume, whole);
            appendBoundingSurface(added, whole);
        },
        [&](SurfaceMesh* part) { appendBoundingSurface(added, part); });
    // These faces lie between the two parts, so both volumes list the same surface instead of each
    // getting its own.
    for (SurfaceMesh* made : surfacesFromFaces(faces)) {
        appendBoundingSurface(added, made);
        appendBoundingSurface(volume, made);
    }
    // The moved elements have already left the old volume, so this drops the nodes that only they
    // used.
    refreshVolumeNodes(volume);
    // Both volumes' surfaces are fitted in one call, each listed once; a surface given twice would
    // count as two different neighbours of its sides.
    std::vector<SurfaceMesh*> affected(volume->surfaces, volume->surfaces + volume->surfaceCount);
    for (int16_t s = 0; s < added->surfaceCount; ++s)
        if (std::find(affected.begin(), affected.end(), added->surfaces[s]) == affected.end())
            affected.push_back(added->surfaces[s]);
    for (SurfaceMesh* s : split)
        if (std::find(affected.begin(), affected.end(), s) == affected.end()) affected.push_back(s);
    dropUnlistedCurves(curves, refitBoundaryCurves(affected, curves));
    addSplitVolumeMeshToStages(volume, added);
    finishTables();
    redrawModel();
    return true;
}
