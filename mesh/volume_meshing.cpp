// Tetrahedral meshing of picked closed surfaces through the mesh generator, the
// refilling of a cut cavity the same way, and the checks that the picked surfaces
// close one volume. Only the corner nodes of the triangles reach the generator and
// the input triangles are kept as they are, so the committed volume is bounded by
// exactly the picked surfaces; that is checked after every commit.
#include "mesh/volume_meshing.h"

#include "graphics/rendering/mesh_check_drawing.h"
#include "graphics/views/selection.h"
#include "mesh/advancing_front.h"
#include "mesh/recursive_subdivision.h"
#include "mesh/region_mesh_records.h"
#include "mesh/closed_surface.h"
#include "mesh/mesh_menus.h"
#include "mesh/surface_meshing.h"
#include "mesh/tetgen_exchange.h"
#include "mesh/volume_front.h"
#include "mesh/volume_mid_nodes.h"
#include "mesh/volume_quality.h"
#include "geometry/curve_lifecycle.h"
#include "geometry/point_location.h"
#include "geometry/vector_math.h"
#include "model/analysis_kind.h"
#include "model/stage_table.h"
#include "platform/progress_panel.h"
#include "model/model_purge.h"
#include "model/element_shapes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/work_lists.h"
#include "platform/memory_blocks.h"
#include "platform/modeless_dialogs.h"
#include "platform/reporting.h"
#include "session/running_command.h"
#include "session/selection_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <chrono>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

uint8_t stepVolumeMesherDisplay = 0;
// One exchange serves the volume mesher, the region remesher and generateTetrahedraOverFaces. Runs
// therefore cannot be nested, and a run has to empty the lists it filled before the next one
// starts.
GeneratorExchange generatorExchange;

int16_t volumeMeshAlgorithm = delaunayVolumeMeshing;
int16_t sizeVariation = mediumElementSize;
int16_t smoothingLevel = 3;
uint8_t checkInterference = 0, checkAspectRatio = 0, visualizeProcess = 0;
// A run copies the preference into meshDiagnosticMode when it starts and clears meshRunAborted;
// the mode can then be switched off for one run without touching the user's choice.
uint8_t meshDiagnosticMode = 0, meshDiagnosticPreference = 0, meshRunAborted = 0;
// Held as a pointer so that the question can be answered by something other than the dialog. True
// means that meshing goes on although the surfaces are open.
bool (*askMeshOpenSurfaces)(const char* text) = askOkCancel;

namespace {

GeneratorExchange& exchange() { return generatorExchange; }

// Whether the last region run produced tetrahedra.
bool regionMeshed = false;

// Puts the smaller address first, so a-b and b-a give the same hash. NodePairEqual treats the two
// as equal, and an unordered map needs equal keys to hash alike; change one and the other must
// follow.
struct NodePairHash {
    size_t operator()(const std::pair<const Node*, const Node*>& p) const {
        auto a = (uintptr_t)p.first, b = (uintptr_t)p.second;
        if (a > b) std::swap(a, b);
        return (size_t)(a * 0x9E3779B97F4A7C15ull ^ b);
    }
};
struct NodePairEqual {
    bool operator()(const std::pair<const Node*, const Node*>& a, const std::pair<const Node*, const Node*>& b) const {
        return (a.first == b.first && a.second == b.second) || (a.first == b.second && a.second == b.first);
    }
};

// Takes pointer and count by reference and resets both, so a list cannot be left with a count that
// outlives its array. Just the array of pointers is freed; the records in it belong to others.
template <typename T>
void freeList(T*& list, int32_t& count) {
    freeBlock(list);
    list = nullptr;
    count = 0;
}

// Surfaces and triangles from the picked surface list.
void collectPickedSurfacesAndTriangles() {
    GeneratorExchange& x = exchange();
    freeList(x.surfaces, x.surfaceCount);
    // Also sets triangleCount to 0, which the filling loop at the end uses as its write position.
    freeList(x.triangles, x.triangleCount);
    x.surfaceCount = selectionState.pickedSurfaceCount;
    x.surfaces = allocateArray<SurfaceMesh*>(std::max(selectionState.pickedSurfaceCount, 1));
    // Counted first so that the triangle list is allocated once at its final size. Surfaces and
    // triangles are borrowed from the model here, not copied.
    int32_t triangles = 0;
    for (int32_t s = 0; s < selectionState.pickedSurfaceCount; ++s) {
        x.surfaces[s] = selectionState.pickedSurfaceList[s];
        triangles += selectionState.pickedSurfaceList[s]->elementCount;
    }
    x.triangles = allocateArray<Element*>(std::max(triangles, 1));
    for (int32_t s = 0; s < selectionState.pickedSurfaceCount; ++s)
        for (int32_t e = 0; e < selectionState.pickedSurfaceList[s]->elementCount; ++e)
            x.triangles[x.triangleCount++] = selectionState.pickedSurfaceList[s]->elements[e];
}

// The corner nodes of the triangles, in node-table order, numbered for the generator.
void collectCornerNodes() {
    GeneratorExchange& x = exchange();
    // The mark is a scratch word shared by the meshers, so it is cleared over the whole table
    // before use.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->meshMark = 0;
    for (int32_t t = 0; t < x.triangleCount; ++t) {
        const Element* triangle = x.triangles[t];
        // A 6-node triangle has its corners at 0, 2 and 4, a 3-node one at 0, 1 and 2. A corner
        // shared by several triangles is simply marked again and enters the list once.
        for (int32_t k = 0; k < 3; ++k) triangle->nodes[triangle->nodeCount > 5 ? 2 * k : k]->meshMark = 1;
    }
    freeList(x.nodes, x.nodeCount);
    // The number of corners is not known yet; the model's node count is an upper bound for it.
    x.nodes = allocateArray<Node*>(std::max(modelTables.nodeCount, 1));
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (!node->meshMark) continue;
        node->meshMark = 0;
        // The number is the node's position in x.nodes, counted from 0. If the table entries 2, 5
        // and 9 are marked, they get 0, 1 and 2.
        node->dumpIndex = x.nodeCount;
        x.nodes[x.nodeCount++] = node;
    }
}

// New model nodes for the generator's points from inputCount on, then one 4-node
// tetrahedron per result tetrahedron.
void buildResultNodesAndTetrahedra(int32_t inputCount) {
    // inputCount has to be read before the run, because x.nodeCount by now counts the result
    // points. With 100 input nodes and 130 result points, the entries 0 to 99 stay the model's own
    // nodes and 100 to 129 are created here. This relies on the input points coming first in the
    // result, in their old order.
    GeneratorExchange& x = exchange();
    x.nodes = reallocateArray(x.nodes, std::max(x.nodeCount, 1));
    for (int32_t p = inputCount; p < x.nodeCount; ++p) {
        // The scratch node carries the coordinates into commitScratchNode, which hands back the
        // node to be listed.
        for (int32_t k = 0; k < 3; ++k) scratchNode->coordinates[k] = getResultPointCoordinate(p, k);
        x.nodes[p] = commitScratchNode();
    }
    freeBlock(x.tetrahedra);
    x.tetrahedra = allocateArray<Element*>(std::max(x.tetrahedronCount, 1));
    // One block for all the records: one allocation each costs more than the generator's own work.
    createElementRecords(x.tetrahedra, x.tetrahedronCount, 4, 3);
    // Result corners are point numbers and index x.nodes directly, so the loop over the new points
    // has to be finished first.
    for (int32_t t = 0; t < x.tetrahedronCount; ++t)
        for (int32_t k = 0; k < 4; ++k) x.tetrahedra[t]->nodes[k] = x.nodes[getResultTetraCorner(t, k)];
}

// A new volume mesh bounded by the exchange's surfaces, owning its tetrahedra and nodes,
// committed through the meshers' work lists.
VolumeMesh* commitVolumeMesh() {
    // The counts in the work lists are set before startNewVolumeMesh, and the lists of the opened
    // volume are filled after it. x.nodes must hold the result nodes at this point, input nodes
    // included.
    GeneratorExchange& x = exchange();
    MeshWorkLists& l = meshWorkLists;
    l.volumeNodeCount = x.nodeCount;
    l.boundingSurfaceCount = (int16_t)x.surfaceCount;
    l.elementNodeCount = 4;
    // The tetrahedra exist already: the volume is opened without element records.
    generatedElementCount = 0;
    // Opens the volume whose index is then found in currentVolumeIndex. Its surface and node lists
    // are written in the lines below, so this call cannot be moved behind them.
    startNewVolumeMesh();
    VolumeMesh* volume = modelTables.volumeMeshTable[l.currentVolumeIndex];
    for (int32_t s = 0; s < x.surfaceCount; ++s) volume->surfaces[s] = x.surfaces[s];
    for (int32_t p = 0; p < x.nodeCount; ++p) l.volumeNodes[p] = x.nodes[p];
    manageGeneratedElementList(x.tetrahedronCount);
    for (int32_t t = 0; t < x.tetrahedronCount; ++t) {
        x.tetrahedra[t]->generationMark = 1;
        generatedElementList[t] = x.tetrahedra[t];
    }
    // Raised from 0 to the real count just before the commit, once the element list has its full
    // size and content.
    generatedElementCount = x.tetrahedronCount;
    commitGeneratedVolumeMesh();
    // The volume owns the tetrahedra from here on. Setting the count to 0 matters, because
    // endGeneratorRun destroys whatever tetrahedra the exchange still lists.
    freeList(x.tetrahedra, x.tetrahedronCount);
    freeList(x.nodes, x.nodeCount);
    return volume;
}

// Everything a run past the checks leaves in the exchange.
void endGeneratorRun() {
    // Used after success and failure alike. After a commit the tetrahedron count is already 0, so
    // the destroying loop finds nothing.
    GeneratorExchange& x = exchange();
    releaseGeneratorResult();
    freeList(x.triangles, x.triangleCount);
    freeList(x.surfaces, x.surfaceCount);
    freeList(x.nodes, x.nodeCount);
    // Tetrahedra still here were never committed.
    for (int32_t t = 0; t < x.tetrahedronCount; ++t) destroyElementRecord(x.tetrahedra[t]);
    freeList(x.tetrahedra, x.tetrahedronCount);
    // The run has used up the picked list; a caller that needs it later has to save it beforehand,
    // as CavitySnapshot does.
    selectionState.pickedSurfaceCount = 0;
    meshDiagnosticMode = 0;
}

// The picked surfaces hold one kind of triangle; else the notice and false.
bool pickedSurfacesAreTriangles() {
    // The classification comes first because it supplies the corner count tested below. Triangles
    // of 3 and of 6 nodes both have three corners and pass; a mixture is refused here.
    if (!classifySelectedSurfaceElements()) {
        reportNotice("The type of the elements on the selected surfaces are not consistent.");
        return false;
    }
    if (closedSurfaceModel.surfaceCornerCount != 3) {
        reportNotice("All the elements of the selected surfaces should be 3-node triangles, or all 6-node triangles.");
        return false;
    }
    return true;
}

// Both directions are accepted, since two neighbours with matching normals run along their common
// side in opposite ways.
bool sharesSide(const Element* element, const Node* a, const Node* b) {
    for (int32_t k = 0; k < element->nodeCount; ++k) {
        const Node* p = element->nodes[k];
        const Node* q = element->nodes[(k + 1) % element->nodeCount];
        if ((p == a && q == b) || (p == b && q == a)) return true;
    }
    return false;
}

}  // namespace

// Counts for each distinct edge of the picked surfaces how many triangle sides lie on it. In a
// closed set two triangles meet at an edge, so an edge with fewer than two is open; if a lid is
// missing, the edges around the hole have one. More than two is not judged here. The open edges
// stay in the exchange for drawOpenSurfaceEdges.
bool checkSurfacesClosed() {
    GeneratorExchange& x = exchange();
    std::unordered_map<std::pair<const Node*, const Node*>, int32_t, NodePairHash, NodePairEqual> recordOf;
    std::vector<SurfaceEdge*> records;
    for (int32_t s = 0; s < x.surfaceCount; ++s)
        for (int32_t i = 0; i < x.surfaces[s]->edgeCount; ++i) {
            SurfaceEdge* edge = x.surfaces[s]->edges[i];
            // Two surfaces that meet both list the edge between them. The first record stands for
            // both, so the triangles of the two sides add up to one count of 2.
            if (recordOf.emplace(std::make_pair(edge->nodes[0], edge->nodes[1]), (int32_t)records.size()).second)
                records.push_back(edge);
        }
    std::vector<int32_t> uses(records.size(), 0);
    for (int32_t t = 0; t < x.triangleCount; ++t) {
        const Element* triangle = x.triangles[t];
        for (int32_t k = 0; k < triangle->nodeCount; ++k) {
            // The lookup ignores direction. A side without an edge record is passed over.
            auto it = recordOf.find({triangle->nodes[k], triangle->nodes[(k + 1) % triangle->nodeCount]});
            if (it != recordOf.end()) ++uses[(size_t)it->second];
        }
    }
    freeList(x.openEdges, x.openEdgeCount);
    std::vector<SurfaceEdge*> open;
    for (size_t i = 0; i < records.size(); ++i)
        if (uses[i] < 2) open.push_back(records[i]);
    if (open.empty()) return true;
    x.openEdges = allocateArray<SurfaceEdge*>((int32_t)open.size());
    for (SurfaceEdge* edge : open) x.openEdges[x.openEdgeCount++] = edge;
    return false;
}

// Curves are compared by their nodes and not by address, so surfaces also meet when each has its
// own curve record along the common line.
bool surfacesShareCurve(const SurfaceMesh* a, const SurfaceMesh* b) {
    for (int16_t i = 0; i < a->curveCount; ++i)
        for (int16_t j = 0; j < b->curveCount; ++j)
            if (isSameCurveNodes(a->curves[i], b->curves[j])) return true;
    return false;
}

// A seam is a line where one surface meets itself, such as the joining line of a cylinder wall
// meshed as a single surface. Each line element of the whole chain needs two elements of the
// surface at its ends; the first one with fewer ends the test.
bool isSeamCurveOfSurface(const Curve* curve, const SurfaceMesh* surface) {
    for (const Curve* segment = curve; segment; segment = segment->next)
        for (int16_t l = 0; l < segment->lineElementCount; ++l) {
            const Element* line = segment->lineElements[l];
            const Node* a = line->nodes[0];
            const Node* b = line->nodes[line->nodeCount - 1];
            int32_t sides = 0;
            // An element counts once however it holds the side, so a count of 2 means two
            // different elements.
            for (int32_t e = 0; e < surface->elementCount; ++e) sides += sharesSide(surface->elements[e], a, b) ? 1 : 0;
            if (sides < 2) return false;
        }
    return true;
}

// Returns 0 for one volume, 1 for several, and in strict mode -1 for a curve that leaves the set
// open, which is then highlighted. Several volumes are recognised in two ways: a curve held by
// more than two surfaces, or surfaces that cannot be reached from the first one over shared
// curves.
int32_t checkSingleVolume(bool strict) {
    GeneratorExchange& x = exchange();
    // Collected first so that the loop over the curve table can skip curves which bound none of
    // the surfaces.
    std::unordered_set<const Curve*> bounding;
    for (int32_t s = 0; s < x.surfaceCount; ++s)
        for (int16_t c = 0; c < x.surfaces[s]->curveCount; ++c) bounding.insert(x.surfaces[s]->curves[c]);
    bool several = false;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* curve = modelTables.curveTable[i];
        if (!bounding.count(curve)) continue;
        int32_t count = 0;
        const SurfaceMesh* last = nullptr;
        for (int32_t s = 0; s < x.surfaceCount; ++s)
            for (int16_t c = 0; c < x.surfaces[s]->curveCount; ++c)
                if (isSameCurveNodes(curve, x.surfaces[s]->curves[c])) {
                    ++count, last = x.surfaces[s];
                    break;
                }
        // A curve met by a single surface is acceptable if it is that surface's own seam;
        // otherwise the surface ends there in the open.
        if (strict && count < 2 && !(count == 1 && isSeamCurveOfSurface(curve, last))) {
            highlightedCurve = curve;
            highlightCurveWithNumber();
            return -1;
        }
        // Noted but not returned yet, so that in strict mode a later open curve is still found and
        // reported first.
        if (count > 2) several = true;
    }
    if (several) return 1;
    // Flood over shared curves from the first surface.
    std::vector<int16_t> flood((size_t)x.surfaceCount, 0);
    // 0 is not reached, 1 is reached with neighbours still to visit, -1 is finished. A surface
    // goes from 1 to -1 once, so the passes come to an end.
    if (x.surfaceCount > 0) flood[0] = 1;
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t s = 0; s < x.surfaceCount; ++s) {
            if (flood[(size_t)s] != 1) continue;
            for (int32_t t = 0; t < x.surfaceCount; ++t)
                if (flood[(size_t)t] == 0 && surfacesShareCurve(x.surfaces[s], x.surfaces[t])) flood[(size_t)t] = 1;
            flood[(size_t)s] = -1;
            changed = true;
        }
    }
    // Two separate cubes of six surfaces each leave the second six at 0, which makes the answer 1.
    for (int16_t mark : flood)
        if (mark == 0) return 1;
    return 0;
}

// A check without meshing. The lists it collects are released again and the picked selection
// itself is not changed. The strict form is used, so an open curve gives -1.
int32_t checkSurfaceGroupVolume() {
    collectPickedSurfacesAndTriangles();
    int32_t result = checkSingleVolume(true);
    GeneratorExchange& x = exchange();
    freeList(x.surfaces, x.surfaceCount);
    freeList(x.triangles, x.triangleCount);
    return result;
}

// Returns -1 when the surfaces are refused and 1 once the generator has run, whether or not it
// succeeded; the caller looks at the number of volumes to learn if one was made. A refusal leaves
// the picked list as it is, while a run clears it through endGeneratorRun.
int32_t meshVolumeWithGenerator() {
    GeneratorExchange& x = exchange();
    meshDiagnosticMode = meshDiagnosticPreference;
    meshRunAborted = 0;
    if (!pickedSurfacesAreTriangles()) return -1;
    auto start = std::chrono::steady_clock::now();
    collectPickedSurfacesAndTriangles();
    // The question is put just when an edge is open. If the answer is no, the surface lists can go
    // before the drawing, because the open edges are held in a list of their own.
    if (!checkSurfacesClosed() && !askMeshOpenSurfaces("The selected surfaces cannot form a closed 3-D volume.")) {
        freeList(x.triangles, x.triangleCount);
        freeList(x.surfaces, x.surfaceCount);
        drawOpenSurfaceEdges();
        return -1;
    }
    // Not strict: open edges were dealt with above, where the user may have accepted them, so this
    // looks for several volumes alone.
    if (checkSingleVolume(false) != 0) {
        reportNotice("The selected surfaces form multiple volumes. Select a single volume.");
        freeList(x.triangles, x.triangleCount);
        freeList(x.surfaces, x.surfaceCount);
        drawOpenSurfaceEdges();
        return -1;
    }
    // A volume parked by Undo goes now: its purge compacts the node table, which would
    // drop the generator's new nodes before the new volume holds them.
    purgeDiscardedVolumeMeshes();
    collectCornerNodes();
    // The run changes x.nodeCount, and this is the last moment at which it still means the input
    // nodes.
    int32_t inputCount = x.nodeCount;
    fillGeneratorInput();
    if (!runMeshGenerator(0)) {
        reportNotice("Tetrahedronization failed.");
        endGeneratorRun();
        return 1;
    }
    buildResultNodesAndTetrahedra(inputCount);
    VolumeMesh* volume = commitVolumeMesh();
    reportLog("mesh time=%d\n", (int)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    reportLog("sub time=%d\n", 0);
    checkBoundaryFacesFormed(volume);
    if (checkAspectRatio && !reportVolumeMeshQuality())
        reportNotice("Some of the generated elements have poor aspect ratio.");
    // Cleaning up follows the commit, when the new nodes are held by the volume and compacting the
    // table can no longer drop them.
    saveAndClearSurfaceSelection();
    compactNodeTable();
    setLastCommand(meshAutoVolume);
    endGeneratorRun();
    return 1;
}

// Fills the space enclosed by the given faces without making a volume mesh and without using the
// picked selection. On success the caller gets the tetrahedra and the points, input nodes first
// and new ones after them. Both lists come back empty when the faces are unsuitable or the
// generator fails.
bool generateTetrahedraOverFaces(SurfaceMesh* const* faces, int32_t count, std::vector<Element*>* tetrahedra,
                                 std::vector<Node*>* points) {
    tetrahedra->clear();
    points->clear();
    int32_t triangles = 0;
    // The shapes are checked in full before the exchange is touched, so a refusal leaves no
    // half-filled lists. The triangle total found on the way sizes the list below.
    for (int32_t s = 0; s < count; ++s)
        for (int32_t e = 0; e < faces[s]->elementCount; ++e) {
            const int8_t shape = faces[s]->elements[e]->shapeCode;
            if (shape != shapeTriangle3 && shape != shapeTriangle6) return false;
            ++triangles;
        }
    if (count <= 0 || triangles == 0) return false;
    GeneratorExchange& x = exchange();
    freeList(x.surfaces, x.surfaceCount);
    freeList(x.triangles, x.triangleCount);
    x.surfaces = allocateArray<SurfaceMesh*>(count);
    std::copy(faces, faces + count, x.surfaces);
    x.surfaceCount = count;
    x.triangles = allocateArray<Element*>(triangles);
    for (int32_t s = 0; s < count; ++s)
        for (int32_t e = 0; e < faces[s]->elementCount; ++e) x.triangles[x.triangleCount++] = faces[s]->elements[e];
    collectCornerNodes();
    const int32_t inputCount = x.nodeCount;
    fillGeneratorInput();
    // Taking the result and releasing it are separate: the release below runs in either case, so
    // it must come after the points and corners have been read.
    const bool made = runMeshGenerator(0);
    if (made) {
        buildResultNodesAndTetrahedra(inputCount);
        points->assign(x.nodes, x.nodes + x.nodeCount);
        tetrahedra->assign(x.tetrahedra, x.tetrahedra + x.tetrahedronCount);
        // The caller owns them now.
        freeList(x.tetrahedra, x.tetrahedronCount);
    }
    releaseGeneratorResult();
    freeList(x.triangles, x.triangleCount);
    freeList(x.surfaces, x.surfaceCount);
    freeList(x.nodes, x.nodeCount);
    return made;
}

// Has to succeed before meshRegionWithNeighbours, which takes nodes and triangles from the
// exchange as found. With no triangles there is nothing to fill, and the caller releases the two
// lists.
bool collectRemeshInput() {
    GeneratorExchange& x = exchange();
    collectPickedSurfacesAndTriangles();
    if (x.triangleCount == 0) return false;
    collectCornerNodes();
    return true;
}

// Returns -1 for unsuitable surfaces and otherwise 1, also when the generator failed. regionMeshed
// tells these last two apart and is therefore cleared at the start.
int32_t meshRegionWithNeighbours(RemeshRegion* region) {
    GeneratorExchange& x = exchange();
    meshDiagnosticMode = meshDiagnosticPreference;
    meshRunAborted = 0;
    regionMeshed = false;
    if (!pickedSurfacesAreTriangles()) {
        freeList(x.triangles, x.triangleCount);
        freeList(x.surfaces, x.surfaceCount);
        freeList(x.nodes, x.nodeCount);
        return -1;
    }
    int32_t inputCount = x.nodeCount;
    fillGeneratorInput();
    if (!runMeshGenerator(1)) {
        reportNotice("Tetrahedronization failed.");
    } else {
        buildResultNodesAndTetrahedra(inputCount);
        // New tetrahedra come first and kept ones after them. With 40 new and 25 kept the list has
        // 65 entries and the new ones are 0 to 39. dropNewTetrahedra and remeshRegionCavity rely
        // on this order when they take allTetrahedronCount - keptCount entries from the front.
        int32_t all = x.tetrahedronCount + region->keptCount;
        Element** list = allocateArray<Element*>(std::max(all, 1));
        for (int32_t t = 0; t < x.tetrahedronCount; ++t) list[t] = x.tetrahedra[t];
        for (int32_t t = 0; t < region->keptCount; ++t) list[x.tetrahedronCount + t] = region->keptTetrahedra[t];
        // Frees the former pointer list and not the tetrahedra in it. A caller that still holds
        // new ones from an earlier run has to drop them first.
        freeBlock(region->allTetrahedra);
        region->allTetrahedra = list;
        region->allTetrahedronCount = all;
        // The record owns the new tetrahedra now.
        freeList(x.tetrahedra, x.tetrahedronCount);
        regionMeshed = true;
    }
    // Destroys the tetrahedra still listed in the exchange and clears the picked surfaces. The new
    // ones escape because their list was emptied above.
    endGeneratorRun();
    return 1;
}

// Joins the two halves of a region run and reduces their outcome to yes or no: the input was
// there, tetrahedra were made and the run was not aborted.
bool remeshRegionWithGenerator(RemeshRegion* region) {
    if (!collectRemeshInput()) {
        GeneratorExchange& x = exchange();
        freeList(x.triangles, x.triangleCount);
        freeList(x.surfaces, x.surfaceCount);
        return false;
    }
    bool meshed = meshRegionWithNeighbours(region) == 1 && regionMeshed;
    return meshed && !meshRunAborted;
}

namespace {

// A new volume mesh bounded by the picked surfaces, owning the tetrahedra and the nodes
// they use, in node-table order.
VolumeMesh* commitTetrahedra(const std::vector<Element*>& tetrahedra) {
    // The counterpart of commitVolumeMesh for meshers that do not go through the exchange. The
    // nodes are worked out from the tetrahedra themselves, so a node that no tetrahedron uses does
    // not get into the volume.
    MeshWorkLists& l = meshWorkLists;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->meshMark = 0;
    for (const Element* t : tetrahedra)
        for (int32_t k = 0; k < t->nodeCount; ++k) t->nodes[k]->meshMark = 1;
    // Going through the node table instead of the tetrahedra lists a shared node once and keeps
    // the table's order.
    std::vector<Node*> nodes;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->meshMark) nodes.push_back(modelTables.nodeTable[i]);
    l.volumeNodeCount = (int32_t)nodes.size();
    l.boundingSurfaceCount = (int16_t)selectionState.pickedSurfaceCount;
    // Taken from the first tetrahedron, 4 or 10 nodes, so the list must be of one kind.
    l.elementNodeCount = tetrahedra.empty() ? 4 : tetrahedra[0]->nodeCount;
    generatedElementCount = 0;
    startNewVolumeMesh();
    VolumeMesh* volume = modelTables.volumeMeshTable[l.currentVolumeIndex];
    for (int32_t s = 0; s < selectionState.pickedSurfaceCount; ++s) volume->surfaces[s] = selectionState.pickedSurfaceList[s];
    for (size_t p = 0; p < nodes.size(); ++p) l.volumeNodes[p] = nodes[p];
    manageGeneratedElementList((int32_t)tetrahedra.size());
    for (size_t t = 0; t < tetrahedra.size(); ++t) {
        tetrahedra[t]->generationMark = 1;
        generatedElementList[t] = tetrahedra[t];
    }
    generatedElementCount = (int32_t)tetrahedra.size();
    commitGeneratedVolumeMesh();
    return volume;
}

}  // namespace

// Returns 1 for a mesh, -1 for a refusal or a failed front kept for inspection, and 0 for a
// failure with nothing kept, which generateVolumeMesh answers with recursive subdivision. On
// success the tetrahedra pass from run.elements to the new volume.
int32_t meshVolumeByAdvancingFront() {
    meshDiagnosticMode = meshDiagnosticPreference;
    meshRunAborted = 0;
    AdvancingFrontRun& run = frontRun();
    run.layerBase = 0, run.layerSpan = 1;
    if (!pickedSurfacesAreTriangles()) return -1;
    // The closed-surface records are built for the edge check alone. Unbalanced edges are drawn
    // before the records are freed, and the notice follows afterwards.
    buildClosedSurfaceFromSelection();
    bool closed = checkEdgeFaceCounts();
    if (!closed) drawUnbalancedEdges();
    freeClosedSurfaceRecords();
    if (!closed) {
        reportNotice("The selected surfaces cannot form a closed 3-D volume.");
        return -1;
    }
    auto start = std::chrono::steady_clock::now();
    // Must come before nodesBefore is read: the purge compacts the node table and would make the
    // remembered length wrong.
    purgeDiscardedVolumeMeshes();
    const int32_t nodesBefore = modelTables.nodeCount;
    volumeFront.logFailures = 1;
    bool meshed = advanceVolumeFront(selectionState.pickedSurfaceList, selectionState.pickedSurfaceCount);
    volumeFront.logFailures = 0;
    if (!meshed) {
        // The failed run's tetrahedra and nodes go; a front kept for inspection stays drawn.
        for (Element* e : run.elements) destroyElementRecord(e);
        run.elements.clear();
        // A kept front still refers to nodes made during the run, so they stay in the table with
        // it. Otherwise the front goes first and then the nodes added since nodesBefore, which
        // stand at the end of the table.
        if (!meshDiagnosticMode) {
            freeVolumeFront();
            for (int32_t i = nodesBefore; i < modelTables.nodeCount; ++i) {
                freeNodeRecord(modelTables.nodeTable[i]);
                modelTables.nodeTable[i] = nullptr;
            }
            modelTables.nodeCount = nodesBefore;
        }
        return meshDiagnosticMode ? -1 : 0;
    }
    // Corners are moved before mid-side nodes are added, so that the mid-side nodes are made for
    // the final edges.
    smoothInteriorNodes(run.elements);
    // The front's order, apex on the normal side of the first three, reversed.
    for (Element* e : run.elements) std::swap(e->nodes[1], e->nodes[2]);
    if (!closedSurfaceModel.surfaceIsLinear) addVolumeMidNodes(selectionState.pickedSurfaceList, selectionState.pickedSurfaceCount, run.elements);
    VolumeMesh* volume = commitTetrahedra(run.elements);
    // Empties the list without destroying anything, as the committed volume now owns the
    // tetrahedra.
    run.elements.clear();
    reportLog("mesh time=%d\n", (int)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    reportLog("sub time=%d\n", 0);
    if (checkAspectRatio && !reportVolumeMeshQuality()) reportNotice("Some of the generated elements have poor aspect ratio.");
    checkBoundaryFacesFormed(volume);
    saveAndClearSurfaceSelection();
    compactNodeTable();
    setLastCommand(meshAutoVolume);
    selectionState.pickedSurfaceCount = 0;
    meshDiagnosticMode = 0;
    return 1;
}

// Returns whether the surfaces passed the closing checks. A failed filling is reported by a notice
// and adds no volume, which generateVolumeMesh notices by the unchanged count. Beyond the two
// early refusals there is one way out, so that the changed element shape is put back.
bool meshVolumeRecursively() {
    if (!classifySelectedSurfaceElements()) {
        reportNotice("The type of the elements on the selected surfaces are not consistent.");
        return false;
    }
    if (closedSurfaceModel.surfaceCornerCount != 3) {
        reportNotice("All the elements of the selected surfaces should be 3-node triangles, or all 6-node triangles.");
        return false;
    }
    unbalancedEdgeReported = 0;
    // The shape setting is shared with the other meshers; it is forced to triangles for this run
    // and restored near the end.
    const int16_t keptShape = autoMeshElementShape;
    autoMeshElementShape = autoShapeTriangles;
    buildClosedSurfaceFromSelection();
    // The faces are oriented before the checks, as the last of them looks at face directions.
    orientClosedSurface();
    // The checks run from coarse to fine and stop at the first failure: faces per edge, then
    // connectivity, then directions. The first two draw what they found wrong.
    bool closed = checkEdgeFaceCounts();
    if (!closed) drawUnbalancedEdges();
    else if (!(closed = checkFaceConnectivity())) drawUnconnectedFaces();
    else closed = checkFaceDirections();
    auto start = std::chrono::steady_clock::now();
    VolumeMesh* volume = nullptr;
    const int32_t nodesBefore = modelTables.nodeCount;
    if (!closed) {
        reportNotice("The selected surfaces cannot form a closed 3-D volume.");
        freeClosedSurfaceRecords();
    } else {
        ClosedSurfaceModel& m = closedSurfaceModel;
        // The triangles are copied as node triples and the vertices as nodes, so the filling does
        // not depend on the closed-surface records.
        std::vector<CellTriangle> cell;
        for (int32_t f = 0; f < m.faceCount; ++f) {
            const SurfaceFace* face = m.faces[f];
            cell.push_back({{face->corners[0]->node, face->corners[1]->node, face->corners[2]->node}});
        }
        std::vector<Node*> order;
        for (int32_t v = 0; v < m.vertexCount; ++v) order.push_back(m.vertices[v]->node);
        std::vector<Element*> tetrahedra;
        bool filled = subdivideCell(cell, order, &tetrahedra, smoothingLevel);
        if (filled) removeSurfaceSlivers(cell, &tetrahedra);
        // Read before the release below, because it is still needed to decide on mid-side nodes.
        const bool linear = m.surfaceIsLinear;
        releaseClosedSurface();
        if (!filled) reportNotice("Automatic tetrahedronization failed!");
        else {
            purgeDiscardedVolumeMeshes();
            // Orientation comes first, since the mid-side nodes are then added between corners
            // that no longer change places.
            for (Element* e : tetrahedra) orientTetrahedron(e);
            if (!linear) addVolumeMidNodes(selectionState.pickedSurfaceList, selectionState.pickedSurfaceCount, tetrahedra);
            volume = commitTetrahedra(tetrahedra);
            mergeDuplicateCurves();
            setLastCommand(meshAutoVolume);
        }
    }
    (void)nodesBefore;
    reportLog("mesh time=%d\n", (int)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    if (volume && checkAspectRatio && !reportVolumeMeshQuality()) reportNotice("Some of the generated elements have poor aspect ratio.");
    saveAndClearSurfaceSelection();
    compactNodeTable();
    autoMeshElementShape = keptShape;
    if (volume) checkBoundaryFacesFormed(volume);
    selectionState.pickedSurfaceCount = 0;
    return closed;
}

// Cut tetrahedral volumes filled again: point location, the cavity a cut leaves, its
// remeshing and the new volume meshes of the face-connected groups. The scratch marks
// of these steps are their own local tables; only Node::meshMark, the meshers' shared
// scratch word, is borrowed, and only inside one call.
namespace {

// A face by its nodes: the three corners, then the three mid-side nodes of a quadratic
// face (null on a linear one), each three sorted, so that quadratic faces match on all six.
using CornerFace = std::array<const Node*, 6>;

// The hash depends on the order of the six entries, so a key has to come from sortedFace; an
// unsorted one would miss its equal.
struct CornerFaceHash {
    size_t operator()(const CornerFace& f) const {
        size_t h = 0;
        for (const Node* n : f) h = h * 0x9E3779B97F4A7C15ull ^ (uintptr_t)n;
        return h;
    }
};
using CornerFaceSet = std::unordered_set<CornerFace, CornerFaceHash>;

// Corners and mid-side nodes are sorted apart, so a mid-side node cannot be taken for a corner.
// The same face seen from two tetrahedra, say as 7-3-5 and 5-3-7, gives one key.
CornerFace sortedFace(const Node* a, const Node* b, const Node* c, const Node* ab = nullptr, const Node* bc = nullptr,
                      const Node* ca = nullptr) {
    CornerFace f{a, b, c, ab, bc, ca};
    std::sort(f.begin(), f.begin() + 3);
    std::sort(f.begin() + 3, f.end());
    return f;
}

// Corners of a tetrahedron: 0 to 3, or 0, 2, 4 and 9 of a 10-node one.
Node* tetraCorner(const Element* t, int k) {
    static const int quadratic[4] = {0, 2, 4, 9};
    return t->nodes[t->nodeCount == 10 ? quadratic[k] : k];
}

// The faces by corner, each turning so that its normal points into a tetrahedron with
// its fourth corner in front of the first face; the mid-side node between two corners
// of a 10-node one.
constexpr int tetraFaces[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}};
// Indexed by corner number 0 to 3, not by node number, and symmetric. Corners 1 and 3 are nodes 2
// and 9 of the element, with node 7 between them; -1 fills the diagonal.
constexpr int tetraMidNode[4][4] = {{-1, 1, 5, 6}, {1, -1, 3, 7}, {5, 3, -1, 8}, {6, 7, 8, -1}};

// A 10-node tetrahedron includes its mid-side nodes, so it does not match a neighbour that has the
// same corners but other nodes between them.
CornerFace tetraFaceKey(const Element* t, int f) {
    const int* c = tetraFaces[f];
    if (t->nodeCount != 10) return sortedFace(tetraCorner(t, c[0]), tetraCorner(t, c[1]), tetraCorner(t, c[2]));
    return sortedFace(tetraCorner(t, c[0]), tetraCorner(t, c[1]), tetraCorner(t, c[2]), t->nodes[tetraMidNode[c[0]][c[1]]],
                      t->nodes[tetraMidNode[c[1]][c[2]]], t->nodes[tetraMidNode[c[2]][c[0]]]);
}

int surfaceCornerStep(const Element* e) { return e->nodeCount >= 6 ? 2 : 1; }

// Builds the same kind of key as tetraFaceKey, so a surface triangle can be looked up among
// tetrahedron faces. A 6-node triangle thus matches 10-node tetrahedra and a 3-node one matches
// 4-node tetrahedra.
CornerFace triangleKey(const Element* e) {
    if (e->nodeCount == 6) return sortedFace(e->nodes[0], e->nodes[2], e->nodes[4], e->nodes[1], e->nodes[3], e->nodes[5]);
    return sortedFace(e->nodes[0], e->nodes[1], e->nodes[2]);
}

// Reverses a surface element's turning: the first and third node of a triangle change
// places; a 6-node triangle keeps its mid-side nodes between their corners.
void reverseSurfaceElement(Element* e) {
    // For six nodes 0 1 2 3 4 5 becomes 4 3 2 1 0 5: node 3 still lies between 4 and 2, node 1
    // between 2 and 0, and node 5 between 0 and 4. Other shapes keep their first node and reverse
    // the rest.
    Node** n = e->nodes;
    if (e->nodeCount == 3) std::swap(n[0], n[2]);
    else if (e->nodeCount == 6) std::swap(n[0], n[4]), std::swap(n[1], n[3]);
    else std::reverse(n + 1, n + e->nodeCount);
}

// Maps the fraction of one step into its share of the whole run. With an offset of 0.25 and a
// scale of 0.5, half of the step gives 0.25 + 0.5 * 0.5 = 0.5, reported as 50000 of 100000.
void reportRemeshProgress(double fraction) {
    const RemeshingRun& run = remeshingRun();
    reportProgressPosition((int32_t)((run.progressOffset + fraction * run.progressScale) * 100000));
}

void unitDirection3(const double* from, const double* to, double* out) {
    double length = 0;
    for (int k = 0; k < 3; ++k) out[k] = to[k] - from[k], length += out[k] * out[k];
    length = std::sqrt(length);
    // Two coinciding points leave a zero vector instead of a division by zero.
    if (length > 0)
        for (int k = 0; k < 3; ++k) out[k] /= length;
}

// The four face planes of the tetrahedron on the given nodes.
void buildFacePlanes(Node* const* nodes, const int (*faces)[3], double (*normals)[3], double* offsets) {
    // A plane is stored as a unit normal and the offset normal · a, so normal · p - offset is the
    // signed distance of a point p.
    for (int f = 0; f < 4; ++f) {
        const double* a = nodes[faces[f][0]]->coordinates;
        double u[3], v[3];
        unitDirection3(a, nodes[faces[f][1]]->coordinates, u);
        unitDirection3(a, nodes[faces[f][2]]->coordinates, v);
        computeUnitCrossProduct(u, v, normals[f]);
        offsets[f] = normals[f][0] * a[0] + normals[f][1] * a[1] + normals[f][2] * a[2];
    }
}

// The faces turn alike, so the four normals point all inwards or all outwards.
// isPointInsideFacePlanes depends on that and not on which of the two it is.
constexpr int linearTetraPlanes[4][3] = {{0, 1, 2}, {1, 3, 2}, {0, 2, 3}, {0, 3, 1}};
// The eight sub-tetrahedra of a 10-node tetrahedron, four faces each, by element node.
constexpr int quadraticSubPlanes[8][4][3] = {
    {{0, 1, 5}, {1, 6, 5}, {0, 5, 6}, {0, 6, 1}}, {{1, 5, 6}, {1, 7, 5}, {5, 7, 6}, {1, 6, 7}},
    {{1, 2, 3}, {2, 7, 3}, {1, 3, 7}, {1, 7, 2}}, {{1, 3, 5}, {1, 7, 3}, {3, 7, 5}, {1, 5, 7}},
    {{3, 4, 5}, {3, 5, 8}, {3, 8, 4}, {4, 8, 5}}, {{3, 8, 5}, {3, 5, 7}, {5, 8, 7}, {3, 7, 8}},
    {{5, 8, 6}, {5, 7, 8}, {5, 6, 7}, {6, 8, 7}}, {{6, 7, 8}, {6, 9, 7}, {6, 8, 9}, {7, 9, 8}}};

// The planes of a tetrahedron, built on the first node that falls in its box.
struct TetraPlanes {
    // 0 also means not built yet, which locateNodesInVolume uses to put the work off until a node
    // needs it.
    int count = 0;                      // 1 or 8 sets of four planes
    double normals[8][4][3];
    double offsets[8][4];
    void build(const Element* t) {
        if (t->nodeCount == 10) {
            count = 8;
            // The mid-side nodes of a 10-node tetrahedron may lie off the straight edges. Eight
            // flat pieces through them follow such a shape better than the four corners alone
            // would.
            for (int s = 0; s < 8; ++s) buildFacePlanes(t->nodes, quadraticSubPlanes[s], normals[s], offsets[s]);
        } else {
            count = 1;
            buildFacePlanes(t->nodes, linearTetraPlanes, normals[0], offsets[0]);
        }
    }
    // One piece that holds the point is enough. Neighbouring pieces share faces, so a point on
    // such a face may fit several.
    bool holds(const double* p) const {
        for (int s = 0; s < count; ++s)
            if (isPointInsideFacePlanes(p, normals[s], offsets[s])) return true;
        return false;
    }
};

// Unlocated nodes binned in a uniform grid over their box, so that each tetrahedron
// looks only at the nodes near it; tetrahedra are still taken in list order.
struct NodeGrid {
    double low[3], cell[3];
    int32_t size[3];
    std::vector<int32_t> start, entries;
    // Clamping sends the part of a tetrahedron's box that sticks out of the grid to the border
    // cells, so the ranges built from it stay valid indices.
    int32_t clampCell(int axis, double x) const {
        int32_t i = (int32_t)std::floor((x - low[axis]) / cell[axis]);
        return std::clamp(i, 0, size[axis] - 1);
    }
    void build(Node* const* nodes, const std::vector<int32_t>& open) {
        double high[3];
        for (int k = 0; k < 3; ++k) low[k] = 1e300, high[k] = -1e300;
        for (int32_t i : open)
            for (int k = 0; k < 3; ++k)
                low[k] = std::min(low[k], nodes[i]->coordinates[k]), high[k] = std::max(high[k], nodes[i]->coordinates[k]);
        // Aims at about one node per cell: 100 nodes give a cube root of 4.64 and so 4 cells per
        // axis, 64 in total. The limit of 1024 per axis keeps the number of cells at 2 to the 30th
        // at the highest, which fits the 32-bit cell index.
        const double perAxis = std::max(1.0, std::cbrt((double)open.size()));
        for (int k = 0; k < 3; ++k) {
            size[k] = (int32_t)std::min(perAxis, 1024.0);
            cell[k] = std::max((high[k] - low[k]) / size[k], 1e-300);
        }
        std::vector<int32_t> cellOf(open.size());
        // One entry more than there are cells. The counts are gathered one place to the right, so
        // that after summing, start[c] to start[c + 1] is the range of cell c. Counts of 2, 0 and
        // 1 give 0, 2, 2, 3.
        start.assign((size_t)size[0] * size[1] * size[2] + 1, 0);
        for (size_t j = 0; j < open.size(); ++j) {
            const double* p = nodes[open[j]]->coordinates;
            cellOf[j] = (clampCell(2, p[2]) * size[1] + clampCell(1, p[1])) * size[0] + clampCell(0, p[0]);
            ++start[(size_t)cellOf[j] + 1];
        }
        for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
        entries.resize(open.size());
        // A moving copy of the range starts; start itself has to stay intact for the lookups.
        // Nodes within a cell keep the order they had in the list of open ones.
        std::vector<int32_t> fill(start.begin(), start.end() - 1);
        for (size_t j = 0; j < open.size(); ++j) entries[(size_t)fill[(size_t)cellOf[j]]++] = open[j];
    }
};

}  // namespace

RemeshingRun& remeshingRun() {
    static RemeshingRun run;
    return run;
}

// The point is outside when it lies in front of one plane and behind another. Distances up to 1e-6
// count for neither side, so points on a face, an edge or a corner are held. The four normals must
// agree in pointing inwards or outwards.
bool isPointInsideFacePlanes(const double* point, const double (*normals)[3], const double* offsets) {
    bool positive = false, negative = false;
    for (int f = 0; f < 4; ++f) {
        const double s = normals[f][0] * point[0] + normals[f][1] * point[1] + normals[f][2] * point[2] - offsets[f];
        if (std::fabs(s) <= 1e-6) continue;
        (s >= 0 ? positive : negative) = true;
    }
    return !(positive && negative);
}

// Fills the null entries of containing and leaves the others alone, so the caller has to
// initialise the array and can pass several volumes in turn. Where tetrahedra meet, the first one
// in the volume's list that holds the node is recorded. Nodes found nowhere stay null.
void locateNodesInVolume(const VolumeMesh* volume, Node* const* nodes, int32_t count, Element** containing) {
    if (count <= 0) return;
    std::vector<int32_t> open;
    for (int32_t i = 0; i < count; ++i)
        if (!containing[i]) open.push_back(i);
    if (open.empty()) return;
    NodeGrid grid;
    grid.build(nodes, open);
    for (int32_t e = 0; e < volume->elementCount; ++e) {
        Element* t = volume->elements[e];
        double low[3] = {1e29, 1e29, 1e29}, high[3] = {-1e29, -1e29, -1e29};
        for (int32_t k = 0; k < t->nodeCount; ++k)
            for (int a = 0; a < 3; ++a)
                low[a] = std::min(low[a], t->nodes[k]->coordinates[a]), high[a] = std::max(high[a], t->nodes[k]->coordinates[a]);
        double side = 0;
        for (int a = 0; a < 3; ++a) side = std::max(side, high[a] - low[a]);
        int32_t from[3], to[3];
        for (int a = 0; a < 3; ++a) {
            // The box is widened by a thousandth of its longest side, 0.01 for a side of 10, so
            // that rounding does not lose nodes lying on its faces.
            low[a] -= 0.001 * side, high[a] += 0.001 * side;
            from[a] = grid.clampCell(a, low[a]), to[a] = grid.clampCell(a, high[a]);
        }
        TetraPlanes planes;
        for (int32_t z = from[2]; z <= to[2]; ++z)
            for (int32_t y = from[1]; y <= to[1]; ++y)
                for (int32_t x = from[0]; x <= to[0]; ++x) {
                    const size_t c = ((size_t)z * grid.size[1] + y) * grid.size[0] + x;
                    for (int32_t j = grid.start[c]; j < grid.start[c + 1]; ++j) {
                        const int32_t i = grid.entries[(size_t)j];
                        // An earlier tetrahedron may have claimed the node since the grid was
                        // built; its entry there is not removed.
                        if (containing[i]) continue;
                        const double* p = nodes[i]->coordinates;
                        if (p[0] < low[0] || p[0] > high[0] || p[1] < low[1] || p[1] > high[1] || p[2] < low[2] || p[2] > high[2])
                            continue;
                        // The planes are built when the first node falls into the box, so a
                        // tetrahedron with no node nearby costs just its box.
                        if (!planes.count) planes.build(t);
                        if (planes.holds(p)) containing[i] = t;
                    }
                }
    }
}

// The first node that is not on a cut line decides by itself: inside if its containing element
// belongs to this volume. containing and onCutLines run parallel to the surface's nodes. Nodes on
// a cut line lie on the border of both sides and say nothing, so they are skipped.
bool isSurfaceInsideOtherVolume(const SurfaceMesh* surface, const VolumeMesh* volume, Element* const* containing,
                                const uint8_t* onCutLines) {
    for (int32_t i = 0; i < surface->nodeCount; ++i) {
        if (onCutLines && onCutLines[i]) continue;
        const Element* holder = containing[i];
        if (!holder) return false;
        for (int32_t e = 0; e < volume->elementCount; ++e)
            if (volume->elements[e] == holder) return true;
        return false;
    }
    // Reached when the nodes all lie on cut lines. The centre of the first element, the mean of
    // its nodes, is then looked for in the volume's elements instead.
    if (surface->elementCount == 0) return false;
    const Element* first = surface->elements[0];
    double centroid[3] = {0, 0, 0};
    for (int32_t k = 0; k < first->nodeCount; ++k)
        for (int a = 0; a < 3; ++a) centroid[a] += first->nodes[k]->coordinates[a] / first->nodeCount;
    for (int32_t e = 0; e < volume->elementCount; ++e) {
        double natural[3];
        if (locatePointInElementByModelCoordinates(volume->elements[e], centroid, natural)) return true;
    }
    return false;
}

// Takes the first two nodes of the curve as a sample and counts the elements that have them side
// by side. Two elements mean that the surface goes on across the curve, one that it ends there.
// The marks are cleared beforehand on the nodes involved and removed again at the end.
bool isCurveInteriorToSurface(SurfaceMesh* surface, const Curve* curve) {
    if (curve->nodeCount < 2) return false;
    for (int32_t i = 0; i < surface->nodeCount; ++i) surface->nodes[i]->meshMark = 0;
    for (int32_t e = 0; e < surface->elementCount; ++e)
        for (int32_t k = 0; k < surface->elements[e]->nodeCount; ++k) surface->elements[e]->nodes[k]->meshMark = 0;
    curve->nodes[0]->meshMark = curve->nodes[1]->meshMark = 1;
    int32_t count = 0;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* element = surface->elements[e];
        for (int32_t k = 0; k < element->nodeCount; ++k)
            if (element->nodes[k]->meshMark && element->nodes[(k + 1) % element->nodeCount]->meshMark) {
                ++count;
                break;
            }
    }
    curve->nodes[0]->meshMark = curve->nodes[1]->meshMark = 0;
    return count == 2;
}

void dropInteriorBoundaryCurves(SurfaceMesh* surface) {
    // Runs backwards so that closing the gap does not shift entries still to be visited.
    for (int32_t c = surface->curveCount - 1; c >= 0; --c) {
        Curve* curve = surface->curves[c];
        if (!isCurveInteriorToSurface(surface, curve)) continue;
        std::copy(surface->curves + c + 1, surface->curves + surface->curveCount, surface->curves + c);
        // Lowered before the table is searched, so the entry just removed from this surface does
        // not make the curve look used.
        --surface->curveCount;
        // Still in use while another surface mesh lists it.
        bool listed = false;
        for (int32_t s = 0; s < modelTables.surfaceMeshCount && !listed; ++s) {
            const SurfaceMesh* other = modelTables.surfaceMeshTable[s];
            for (int16_t k = 0; k < other->curveCount && !listed; ++k) listed = other->curves[k] == curve;
        }
        if (!listed) curve->inUse = 0;
    }
}

// Tests the first element of the surface as a sample: it is inside when two tetrahedra have it as
// a face and on the boundary when one has. Other elements are not looked at, so the surface is
// expected to lie wholly inside or wholly on the boundary.
bool isSurfaceInteriorToVolume(const VolumeMesh* volume, const SurfaceMesh* surface) {
    if (surface->elementCount == 0 || volume->elementCount == 0) return false;
    // Old marks on the volume's nodes could make a face match by accident, so they are cleared
    // before the sample is marked.
    for (int32_t e = 0; e < volume->elementCount; ++e)
        for (int32_t k = 0; k < volume->elements[e]->nodeCount; ++k) volume->elements[e]->nodes[k]->meshMark = 0;
    const Element* first = surface->elements[0];
    for (int32_t k = 0; k < first->nodeCount; ++k) first->nodes[k]->meshMark = 1;
    static const int linearFaces[4][3] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
    static const int quadraticFaces[4][6] = {{0, 1, 2, 3, 4, 5}, {0, 6, 9, 7, 2, 1}, {2, 7, 9, 8, 4, 3}, {0, 5, 4, 8, 9, 6}};
    // Taken from the first element for the whole volume. Quadratic faces are compared with all six
    // nodes, mid-side ones included.
    const bool quadratic = volume->elements[0]->nodeCount == 10;
    int32_t count = 0;
    for (int32_t e = 0; e < volume->elementCount; ++e) {
        const Element* t = volume->elements[e];
        for (int f = 0; f < 4; ++f) {
            bool all = true;
            for (int k = 0; k < (quadratic ? 6 : 3) && all; ++k)
                all = t->nodes[quadratic ? quadraticFaces[f][k] : linearFaces[f][k]]->meshMark != 0;
            if (all) {
                ++count;
                break;
            }
        }
    }
    for (int32_t k = 0; k < first->nodeCount; ++k) first->nodes[k]->meshMark = 0;
    return count == 2;
}

void dropInteriorBoundingSurfaces(VolumeMesh* volume) {
    // Backwards for the same reason as in dropInteriorBoundaryCurves: removal moves the later
    // entries down.
    for (int32_t s = volume->surfaceCount - 1; s >= 0; --s) {
        SurfaceMesh* surface = volume->surfaces[s];
        if (!isSurfaceInteriorToVolume(volume, surface)) continue;
        std::copy(volume->surfaces + s + 1, volume->surfaces + volume->surfaceCount, volume->surfaces + s);
        --volume->surfaceCount;
        surface->inVolume = 0;
    }
}

// The new faces at the front of cutTriangles were created for the region and are destroyed with
// it. The cut triangles after them belong to surface meshes, and the tetrahedra in the lists are
// not destroyed here either, just the lists.
void releaseRemeshRegion(RemeshRegion* region) {
    for (int32_t i = 0; i < region->newFaceCount && region->cutTriangles; ++i) destroyElementRecord(region->cutTriangles[i]);
    freeBlock(region->regionSurfaces);
    freeBlock(region->otherSurfaces);
    freeBlock(region->boundaryTriangles);
    freeBlock(region->keptTetrahedra);
    freeBlock(region->removedTetrahedra);
    freeBlock(region->cutTriangles);
    freeBlock(region->allTetrahedra);
    *region = RemeshRegion{};
}

// The cavity's boundary has two parts. Faces between a kept and a removed tetrahedron are made as
// new triangles; the region's surface triangles that no kept tetrahedron covers are taken as they
// are. New faces stand first and newFaceCount tells where they end, which decides later who
// destroys what.
void buildCavityBoundary(RemeshRegion* region) {
    if (!region->isActive) return;
    // A second call replaces the earlier result, so the faces created then are destroyed before
    // their list is freed.
    for (int32_t i = 0; i < region->newFaceCount && region->cutTriangles; ++i) destroyElementRecord(region->cutTriangles[i]);
    freeBlock(region->cutTriangles);
    region->cutTriangles = nullptr;
    region->cutTriangleCount = region->newFaceCount = 0;
    CornerFaceSet removedFaces;
    for (int32_t d = 0; d < region->removedCount; ++d)
        for (int f = 0; f < 4; ++f) removedFaces.insert(tetraFaceKey(region->removedTetrahedra[d], f));
    std::vector<Element*> out;
    for (int32_t i = 0; i < region->keptCount; ++i) {
        const Element* k = region->keptTetrahedra[i];
        for (int f = 0; f < 4; ++f) {
            // A face known to both sides lies on the cut. It is built from the kept tetrahedron's
            // nodes in that tetrahedron's order, so the new faces share one turning rule.
            if (!removedFaces.count(tetraFaceKey(k, f))) continue;
            const int* c = tetraFaces[f];
            Element* face;
            if (k->nodeCount == 10) {
                // A 6-node face carrying the tetrahedron's own mid-side nodes.
                static const int quadraticCorner[4] = {0, 2, 4, 9};
                face = createElementRecord(6, 2);
                for (int j = 0; j < 3; ++j) {
                    face->nodes[2 * j] = k->nodes[quadraticCorner[c[j]]];
                    face->nodes[2 * j + 1] = k->nodes[tetraMidNode[c[j]][c[(j + 1) % 3]]];
                }
            } else {
                face = createElementRecord(3, 2);
                for (int j = 0; j < 3; ++j) face->nodes[j] = k->nodes[c[j]];
            }
            out.push_back(face);
        }
    }
    region->newFaceCount = (int32_t)out.size();
    reportRemeshProgress(0.5);
    // A surface triangle that is a face of a kept tetrahedron bounds what stays and not the hole,
    // so it is left out below.
    CornerFaceSet keptFaces;
    for (int32_t i = 0; i < region->keptCount; ++i)
        for (int f = 0; f < 4; ++f) keptFaces.insert(tetraFaceKey(region->keptTetrahedra[i], f));
    for (int16_t s = 0; s < region->regionSurfaceCount; ++s) {
        const SurfaceMesh* surface = region->regionSurfaces[s];
        for (int32_t e = 0; e < surface->elementCount; ++e)
            if (!keptFaces.count(triangleKey(surface->elements[e]))) out.push_back(surface->elements[e]);
    }
    reportRemeshProgress(1.0);
    region->cutTriangles = allocateArray<Element*>(std::max((int32_t)out.size(), 1));
    std::copy(out.begin(), out.end(), region->cutTriangles);
    region->cutTriangleCount = (int32_t)out.size();
}

// Turns the old surface triangles to agree with the new faces, which keep their turning and their
// place at the front. Starting from the rim of the new patch, a triangle that touches a placed
// edge is settled and passes on its own edges. Without new faces there is no reference and nothing
// is done.
void orientCavityTriangles(Element** triangles, int32_t count, int32_t newFaceCount) {
    if (newFaceCount <= 0) return;
    // The direction stored is that of the last triangle seen. It is read for edges with one use,
    // where that triangle is the only one.
    struct EdgeUse {
        const Node* first;
        const Node* second;
        uint8_t uses;
    };
    std::vector<EdgeUse> edges;
    std::unordered_map<std::pair<const Node*, const Node*>, int32_t, NodePairHash, NodePairEqual> edgeOf;
    // Wraps around after the third corner and steps over the mid-side nodes of 6-node triangles.
    auto corner = [](const Element* e, int k) -> const Node* { return e->nodes[(k % 3) * surfaceCornerStep(e)]; };
    for (int32_t i = 0; i < newFaceCount; ++i)
        for (int k = 0; k < 3; ++k) {
            const Node* a = corner(triangles[i], k);
            const Node* b = corner(triangles[i], k + 1);
            auto found = edgeOf.find({a, b});
            if (found == edgeOf.end()) {
                edgeOf.emplace(std::make_pair(a, b), (int32_t)edges.size());
                edges.push_back({a, b, 1});
            } else {
                EdgeUse& use = edges[(size_t)found->second];
                use.first = a, use.second = b;
                ++use.uses;
            }
        }
    // The rim of the new-face patch, then every edge of each old triangle once placed.
    std::vector<std::pair<const Node*, const Node*>> placedEdges;
    for (const EdgeUse& use : edges)
        if (use.uses == 1) placedEdges.push_back({use.first, use.second});
    // Triangles before m are settled and those from m on are still open.
    int32_t m = newFaceCount;
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t j = m; j < count; ++j) {
            Element* t = triangles[j];
            int direction = 0;
            for (const auto& edge : placedEdges) {
                for (int k = 0; k < 3 && !direction; ++k) {
                    const Node* a = corner(t, k);
                    const Node* b = corner(t, k + 1);
                    if (a == edge.first && b == edge.second) direction = 1;
                    else if (a == edge.second && b == edge.first) direction = -1;
                }
                if (direction) break;
            }
            if (!direction) continue;
            // Neighbours run along a common edge in opposite directions. If the placed edge goes
            // from a to b and this triangle also goes from a to b, it is reversed; if it goes from
            // b to a, it already fits.
            if (direction > 0) reverseSurfaceElement(t);
            for (int k = 0; k < 3; ++k) placedEdges.push_back({corner(t, k), corner(t, k + 1)});
            // Moves the settled triangle to the end of the settled part. The open one that trades
            // places with it is tested again in the next pass, which is certain to follow because
            // changed is set.
            std::swap(triangles[j], triangles[m]);
            ++m;
            changed = true;
        }
    }
}

namespace {

// What a failed remeshing puts back: the node order of the old cavity triangles, the
// cavity list, the picked surfaces and the node table's length.
struct CavitySnapshot {
    // Needed beside the node lists, as orienting both reverses triangles and swaps their places in
    // the cavity list.
    std::vector<Element*> order;
    std::vector<std::vector<Node*>> nodes;
    std::vector<SurfaceMesh*> picked;
    int32_t nodeCount = 0;
    // Must be taken before the orienting and before the picked list is replaced, since both are
    // changed in place.
    void capture(const RemeshRegion* region) {
        order.assign(region->cutTriangles, region->cutTriangles + region->cutTriangleCount);
        for (const Element* e : order) nodes.emplace_back(e->nodes, e->nodes + e->nodeCount);
        picked.assign(selectionState.pickedSurfaceList, selectionState.pickedSurfaceList + selectionState.pickedSurfaceCount);
        nodeCount = modelTables.nodeCount;
    }
    void restore(RemeshRegion* region) const {
        for (size_t i = 0; i < order.size(); ++i) {
            std::copy(nodes[i].begin(), nodes[i].end(), order[i]->nodes);
            region->cutTriangles[i] = order[i];
        }
        ensurePickedSurfaceListCapacity((int32_t)picked.size());
        std::copy(picked.begin(), picked.end(), selectionState.pickedSurfaceList);
        selectionState.pickedSurfaceCount = (int32_t)picked.size();
        // Nodes made by the failed run stand behind the remembered length, so cutting the table
        // there removes them and no others. Elements that refer to them have to be gone by then.
        for (int32_t i = nodeCount; i < modelTables.nodeCount; ++i) {
            freeNodeRecord(modelTables.nodeTable[i]);
            modelTables.nodeTable[i] = nullptr;
        }
        modelTables.nodeCount = std::min(modelTables.nodeCount, nodeCount);
    }
};

// The new tetrahedra a run left in the region, when it is not kept.
void dropNewTetrahedra(RemeshRegion* region) {
    // The new tetrahedra are at the front of the list, so the kept ones behind them survive and
    // just the list is freed. On a region without a list the difference is zero or negative and
    // the loop does not run.
    for (int32_t t = 0; t < region->allTetrahedronCount - region->keptCount; ++t) destroyElementRecord(region->allTetrahedra[t]);
    freeBlock(region->allTetrahedra);
    region->allTetrahedra = nullptr;
    region->allTetrahedronCount = 0;
}

}  // namespace

// LEAST: the advancing front and the recursive subdivision are not yet tried after the generator.
bool remeshRegionCavity(RemeshRegion* region) {
    // A region that is not taking part counts as done, so a caller can pass it without testing.
    if (!region->isActive) return true;
    CavitySnapshot before;
    before.capture(region);
    // Discards what an earlier attempt left; the region run would replace the list without
    // destroying those tetrahedra.
    dropNewTetrahedra(region);
    orientCavityTriangles(region->cutTriangles, region->cutTriangleCount, region->newFaceCount);
    // The mesher works on picked surfaces, so the cavity is dressed up as one temporary surface
    // that becomes the entire selection. It borrows the region's triangle list.
    SurfaceMesh* cavity = createSurfaceMeshRecord();
    cavity->elements = region->cutTriangles;
    cavity->elementCount = region->cutTriangleCount;
    ensurePickedSurfaceListCapacity(0);
    selectionState.pickedSurfaceList[0] = cavity;
    selectionState.pickedSurfaceCount = 1;
    // Mesher failures show as notices.
    volumeFront.logFailures = 0;
    const bool meshed = remeshRegionWithGenerator(region);
    // The borrowed list is taken off the temporary surface before that is destroyed, so that the
    // region remains its owner.
    cavity->elements = nullptr;
    cavity->elementCount = 0;
    SurfaceMesh* const cavityList[1] = {cavity};
    if (meshed) {
        // Just the new tetrahedra are oriented and given mid-side nodes; the kept ones have theirs
        // already.
        std::vector<Element*> made(region->allTetrahedra, region->allTetrahedra + (region->allTetrahedronCount - region->keptCount));
        if (closedSurfaceModel.surfaceCornerCount == 3)
            for (Element* t : made) orientTetrahedron(t);
        if (!closedSurfaceModel.surfaceIsLinear) {
            // Lent once more, because the mid-side nodes are worked out with the cavity's
            // triangles at hand.
            cavity->elements = region->cutTriangles;
            cavity->elementCount = region->cutTriangleCount;
            addVolumeMidNodes(cavityList, 1, made);
            cavity->elements = nullptr;
            cavity->elementCount = 0;
            std::copy(made.begin(), made.end(), region->allTetrahedra);
        }
    }
    destroySurfaceMeshRecord(cavity);
    selectionState.pickedSurfaceCount = 0;
    if (meshed) return true;
    // The tetrahedra go first, as restore then frees the nodes they stand on.
    dropNewTetrahedra(region);
    before.restore(region);
    closeProgressPanel();
    return false;
}

// Turns up to three filled regions into volume meshes, one for each group of tetrahedra connected
// through faces. The first region has to be active for anything to happen. Afterwards the
// tetrahedra belong to the volumes and the regions are empty.
void assembleRegionVolumes(RemeshRegion* first, RemeshRegion* second, RemeshRegion* third) {
    if (!first || !first->isActive) return;
    std::vector<RemeshRegion*> regions{first};
    for (RemeshRegion* r : {second, third})
        if (r && r->isActive) regions.push_back(r);
    // Surfaces that bound exactly one of the regions bound the merged set.
    std::unordered_map<const SurfaceMesh*, int32_t> uses;
    // A surface between two of the regions is counted twice and drops out as interior; one that
    // just a single region lists is counted once and remains as a boundary.
    for (const RemeshRegion* r : regions)
        for (int16_t s = 0; s < r->regionSurfaceCount; ++s) ++uses[r->regionSurfaces[s]];
    std::vector<SurfaceMesh*> bounding;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        if (uses.count(modelTables.surfaceMeshTable[s]) && uses[modelTables.surfaceMeshTable[s]] == 1)
            bounding.push_back(modelTables.surfaceMeshTable[s]);
    std::vector<Element*> all;
    for (const RemeshRegion* r : regions) all.insert(all.end(), r->allTetrahedra, r->allTetrahedra + r->allTetrahedronCount);
    // Face-connected groups: tetrahedra sharing a corner face join; an edge or a node does not.
    std::unordered_map<CornerFace, int32_t, CornerFaceHash> holderOf;
    // Groups are kept as a forest in which an entry that is its own parent is the root. A larger
    // root is hung below a smaller one, so the root is the lowest index of its group.
    std::vector<int32_t> parent(all.size());
    for (size_t i = 0; i < all.size(); ++i) parent[i] = (int32_t)i;
    // Shortens the path while climbing by pointing entries at their grandparents, which keeps
    // later searches quick.
    auto root = [&parent](int32_t i) {
        while (parent[(size_t)i] != i) i = parent[(size_t)i] = parent[(size_t)parent[(size_t)i]];
        return i;
    };
    for (size_t i = 0; i < all.size(); ++i)
        for (int f = 0; f < 4; ++f) {
            // The first tetrahedron with a face is entered as its holder; the next one with the
            // same key finds it and the two groups are joined.
            auto placed = holderOf.emplace(tetraFaceKey(all[i], f), (int32_t)i);
            if (!placed.second) {
                const int32_t a = root((int32_t)i), b = root(placed.first->second);
                parent[(size_t)std::max(a, b)] = std::min(a, b);
            }
        }
    std::vector<bool> done(all.size(), false);
    for (size_t g = 0; g < all.size(); ++g) {
        if (done[g]) continue;
        // The first tetrahedron not done yet opens a group. Those before g have been placed, so
        // the search for members can start at g.
        const int32_t group = root((int32_t)g);
        std::vector<Element*> members;
        for (size_t i = g; i < all.size(); ++i)
            if (!done[i] && root((int32_t)i) == group) members.push_back(all[i]), done[i] = true;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->meshMark = 0;
        for (const Element* t : members)
            for (int32_t k = 0; k < t->nodeCount; ++k) t->nodes[k]->meshMark = 1;
        std::vector<Node*> nodes;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i]->meshMark) nodes.push_back(modelTables.nodeTable[i]);
        std::vector<SurfaceMesh*> surfaces;
        for (SurfaceMesh* s : bounding) {
            // A bounding surface goes to the group that has the nodes of its every element; the
            // loops stop at the first missing node. An empty surface is not taken.
            bool covered = s->elementCount > 0;
            for (int32_t e = 0; e < s->elementCount && covered; ++e)
                for (int32_t k = 0; k < s->elements[e]->nodeCount && covered; ++k) covered = s->elements[e]->nodes[k]->meshMark;
            if (covered) surfaces.push_back(s);
        }
        for (Node* n : nodes) n->meshMark = 0;
        MeshWorkLists& l = meshWorkLists;
        l.volumeNodeCount = (int32_t)nodes.size();
        l.boundingSurfaceCount = (int16_t)surfaces.size();
        l.elementNodeCount = members[0]->nodeCount;
        generatedElementCount = 0;
        startNewVolumeMesh();
        VolumeMesh* volume = modelTables.volumeMeshTable[l.currentVolumeIndex];
        volume->fieldSetA = volume->fieldSetB = nullptr;
        std::copy(surfaces.begin(), surfaces.end(), volume->surfaces);
        for (SurfaceMesh* s : surfaces) s->inVolume = 1;
        std::copy(nodes.begin(), nodes.end(), l.volumeNodes);
        manageGeneratedElementList((int32_t)members.size());
        for (size_t t = 0; t < members.size(); ++t) {
            members[t]->generationMark = 1;
            generatedElementList[t] = members[t];
        }
        generatedElementCount = (int32_t)members.size();
        // The commit gives every element the current set; kept tetrahedra keep their own.
        struct Attributes {
            Element* element;
            PropertySet* propertySet;
            FieldConditionSet* fieldSets[3];
        };
        // A tetrahedron whose four set pointers are null is not saved and so keeps what the commit
        // gives it.
        std::vector<Attributes> own;
        for (Element* t : members)
            if (t->propertySet || t->fieldSetA || t->fieldSetB || t->fieldSetC)
                own.push_back({t, t->propertySet, {t->fieldSetA, t->fieldSetB, t->fieldSetC}});
        commitGeneratedVolumeMesh();
        for (const Attributes& a : own) {
            a.element->propertySet = a.propertySet;
            a.element->fieldSetA = a.fieldSets[0], a.element->fieldSetB = a.fieldSets[1], a.element->fieldSetC = a.fieldSets[2];
        }
    }
    // The tetrahedra belong to the new volume meshes now; the lists and new faces go here.
    for (RemeshRegion* r : regions) {
        // The list is taken out before the region is released. What releaseRemeshRegion then
        // destroys are the new cut faces, which served the meshing alone.
        freeBlock(r->allTetrahedra);
        r->allTetrahedra = nullptr;
        r->allTetrahedronCount = 0;
        releaseRemeshRegion(r);
    }
}

// Makes the elements of a surface turn alike by spreading from element to element over common
// edges. The first element of each connected piece sets the direction, so the result is consistent
// but may face either way; orientResultSurfaces settles that.
void orientSurfaceMeshElements(SurfaceMesh* surface) {
    const int32_t n = surface->elementCount;
    if (n == 0) return;
    // Quadratic elements have as many mid-side nodes as corners, so 6 nodes mean 3 corners and 8
    // nodes mean 4.
    auto cornerCount = [](const Element* e) { return e->nodeCount >= 6 ? e->nodeCount / 2 : e->nodeCount; };
    auto corner = [&](const Element* e, int k) { return e->nodes[(k % cornerCount(e)) * surfaceCornerStep(e)]; };
    // An element with a repeated corner has a side of no length and no reliable turning, so it
    // neither receives nor passes on a direction.
    auto degenerate = [&](const Element* e) {
        for (int a = 0; a < cornerCount(e); ++a)
            for (int b = a + 1; b < cornerCount(e); ++b)
                if (corner(e, a) == corner(e, b)) return true;
        return false;
    };
    // Keys ignore direction, so reversing an element later does not make the table out of date.
    std::unordered_map<std::pair<const Node*, const Node*>, std::vector<int32_t>, NodePairHash, NodePairEqual> users;
    for (int32_t e = 0; e < n; ++e) {
        if (degenerate(surface->elements[e])) continue;
        for (int k = 0; k < cornerCount(surface->elements[e]); ++k)
            users[{corner(surface->elements[e], k), corner(surface->elements[e], k + 1)}].push_back(e);
    }
    std::vector<uint8_t> seen((size_t)n, 0);
    for (int32_t start = 0; start < n; ++start) {
        if (seen[(size_t)start] || degenerate(surface->elements[start])) continue;
        seen[(size_t)start] = 1;
        std::vector<int32_t> queue{start};
        // The list grows while it is walked, hence the index instead of an iterator.
        for (size_t q = 0; q < queue.size(); ++q) {
            const Element* e = surface->elements[queue[q]];
            for (int k = 0; k < cornerCount(e); ++k) {
                const Node* a = corner(e, k);
                const Node* b = corner(e, k + 1);
                for (int32_t other : users[{a, b}]) {
                    if (seen[(size_t)other]) continue;
                    Element* o = surface->elements[other];
                    // If the neighbour runs from a to b as this element does, the two face
                    // opposite ways and the neighbour is reversed. An element is marked as seen
                    // when it is queued, so it is turned once at the highest.
                    for (int j = 0; j < cornerCount(o); ++j)
                        if (corner(o, j) == a && corner(o, j + 1) == b) {
                            reverseSurfaceElement(o);
                            break;
                        }
                    seen[(size_t)other] = 1;
                    queue.push_back(other);
                }
            }
        }
    }
}

// Handles the volumes from first to last, both included, with the range cut to the table. A
// surface that bounds several of them is oriented once, by the first volume that lists it.
void orientResultSurfaces(int32_t first, int32_t last) {
    std::vector<SurfaceMesh*> surfaces;
    std::unordered_map<const SurfaceMesh*, const VolumeMesh*> boundedBy;
    for (int32_t v = std::max(first, 0); v <= last && v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int16_t s = 0; s < volume->surfaceCount; ++s)
            if (boundedBy.emplace(volume->surfaces[s], volume).second) surfaces.push_back(volume->surfaces[s]);
    }
    for (SurfaceMesh* surface : surfaces) {
        // Has to come first: after it a single triangle can speak for the whole surface in the
        // test below.
        orientSurfaceMeshElements(surface);
        // Outward: the first element's normal points away from the tetrahedron it covers.
        const VolumeMesh* volume = boundedBy[surface];
        std::unordered_map<CornerFace, const Element*, CornerFaceHash> faceOf;
        for (int32_t e = 0; e < volume->elementCount; ++e)
            for (int f = 0; f < 4; ++f) faceOf.emplace(tetraFaceKey(volume->elements[e], f), volume->elements[e]);
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Element* triangle = surface->elements[e];
            if (triangle->nodeCount != 3 && triangle->nodeCount != 6) continue;
            // Searches for the first triangle that is a face of a tetrahedron in this volume;
            // those without a match cannot tell inside from outside.
            auto found = faceOf.find(triangleKey(triangle));
            if (found == faceOf.end()) continue;
            const int s = surfaceCornerStep(triangle);
            const double* a = triangle->nodes[0]->coordinates;
            const double* b = triangle->nodes[s]->coordinates;
            const double* c = triangle->nodes[2 * s]->coordinates;
            double u[3], w[3], normal[3], centre[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) u[k] = b[k] - a[k], w[k] = c[k] - a[k];
            computeCrossProduct(u, w, normal);
            for (int k = 0; k < 4; ++k)
                for (int i = 0; i < 3; ++i) centre[i] += tetraCorner(found->second, k)->coordinates[i] / 4;
            // Positive when the normal points towards the centre of the tetrahedron. For a face at
            // height 0 with its normal upwards and the centre at height 0.25 the sum is above
            // zero, so the surface faces inwards and is reversed as a whole.
            double into = 0;
            for (int i = 0; i < 3; ++i) into += normal[i] * (centre[i] - a[i]);
            if (into > 0)
                for (int32_t k = 0; k < surface->elementCount; ++k) reverseSurfaceElement(surface->elements[k]);
            break;
        }
    }
}

// With a single stage, that stage holds whatever the model holds, so its lists are made anew from
// the model's tables. With several stages the objects are distributed among them and nothing is
// changed here.
void refreshStageObjectLists(int32_t level) {
    if (!analysisSettings.staged || stageTables.stageCount != 1) return;
    Stage* stage = stageTables.stageTable[0];
    // The lists are copies of the pointer tables and share the records with the model. At least
    // one entry is allocated, while the count and the capacity take the table's real length, which
    // may be 0.
    auto refresh = [](auto**& list, int32_t& count, int32_t& capacity, auto* const* table, int32_t tableCount) {
        freeBlock(list);
        list = nullptr;
        using Entry = std::remove_pointer_t<std::remove_reference_t<decltype(list)>>;
        list = allocateArray<Entry>(std::max(tableCount, 1));
        std::copy(table, table + tableCount, list);
        count = capacity = tableCount;
    };
    // The levels build on each other: 3 refreshes volumes, surfaces and curves, 2 surfaces and
    // curves, and 1 curves alone.
    if (level >= 3)
        refresh(stage->volumeMeshes, stage->volumeMeshCount, stage->volumeMeshCapacity, modelTables.volumeMeshTable,
                modelTables.volumeMeshCount);
    if (level >= 2)
        refresh(stage->surfaceMeshes, stage->surfaceMeshCount, stage->surfaceMeshCapacity, modelTables.surfaceMeshTable,
                modelTables.surfaceMeshCount);
    if (level >= 1)
        refresh(stage->curves, stage->curveCount, stage->curveCapacity, modelTables.curveTable, modelTables.curveCount);
}
