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
#include <chrono>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

uint8_t stepVolumeMesherDisplay = 0;
GeneratorExchange generatorExchange;

int16_t volumeMeshAlgorithm = delaunayVolumeMeshing;
int16_t sizeVariation = mediumElementSize;
int16_t smoothingLevel = 3;
uint8_t checkInterference = 0, checkAspectRatio = 0, visualizeProcess = 0;
uint8_t meshDiagnosticMode = 0, meshDiagnosticPreference = 0, meshRunAborted = 0;
bool (*askMeshOpenSurfaces)(const char* text) = askOkCancel;

namespace {

GeneratorExchange& exchange() { return generatorExchange; }

// Whether the last region run produced tetrahedra.
bool regionMeshed = false;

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
    freeList(x.triangles, x.triangleCount);
    x.surfaceCount = selectionState.pickedSurfaceCount;
    x.surfaces = allocateArray<SurfaceMesh*>(std::max(selectionState.pickedSurfaceCount, 1));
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
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->meshMark = 0;
    for (int32_t t = 0; t < x.triangleCount; ++t) {
        const Element* triangle = x.triangles[t];
        for (int32_t k = 0; k < 3; ++k) triangle->nodes[triangle->nodeCount > 5 ? 2 * k : k]->meshMark = 1;
    }
    freeList(x.nodes, x.nodeCount);
    x.nodes = allocateArray<Node*>(std::max(modelTables.nodeCount, 1));
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (!node->meshMark) continue;
        node->meshMark = 0;
        node->dumpIndex = x.nodeCount;
        x.nodes[x.nodeCount++] = node;
    }
}

// New model nodes for the generator's points from inputCount on, then one 4-node
// tetrahedron per result tetrahedron.
void buildResultNodesAndTetrahedra(int32_t inputCount) {
    GeneratorExchange& x = exchange();
    x.nodes = reallocateArray(x.nodes, std::max(x.nodeCount, 1));
    for (int32_t p = inputCount; p < x.nodeCount; ++p) {
        for (int32_t k = 0; k < 3; ++k) scratchNode->coordinates[k] = getResultPointCoordinate(p, k);
        x.nodes[p] = commitScratchNode();
    }
    freeBlock(x.tetrahedra);
    x.tetrahedra = allocateArray<Element*>(std::max(x.tetrahedronCount, 1));
    // One block for all the records: one allocation each costs more than the generator's own work.
    createElementRecords(x.tetrahedra, x.tetrahedronCount, 4, 3);
    for (int32_t t = 0; t < x.tetrahedronCount; ++t)
        for (int32_t k = 0; k < 4; ++k) x.tetrahedra[t]->nodes[k] = x.nodes[getResultTetraCorner(t, k)];
}

// A new volume mesh bounded by the exchange's surfaces, owning its tetrahedra and nodes,
// committed through the meshers' work lists.
VolumeMesh* commitVolumeMesh() {
    GeneratorExchange& x = exchange();
    MeshWorkLists& l = meshWorkLists;
    l.volumeNodeCount = x.nodeCount;
    l.boundingSurfaceCount = (int16_t)x.surfaceCount;
    l.elementNodeCount = 4;
    // The tetrahedra exist already: the volume is opened without element records.
    generatedElementCount = 0;
    startNewVolumeMesh();
    VolumeMesh* volume = modelTables.volumeMeshTable[l.currentVolumeIndex];
    for (int32_t s = 0; s < x.surfaceCount; ++s) volume->surfaces[s] = x.surfaces[s];
    for (int32_t p = 0; p < x.nodeCount; ++p) l.volumeNodes[p] = x.nodes[p];
    manageGeneratedElementList(x.tetrahedronCount);
    for (int32_t t = 0; t < x.tetrahedronCount; ++t) {
        x.tetrahedra[t]->generationMark = 1;
        generatedElementList[t] = x.tetrahedra[t];
    }
    generatedElementCount = x.tetrahedronCount;
    commitGeneratedVolumeMesh();
    freeList(x.tetrahedra, x.tetrahedronCount);
    freeList(x.nodes, x.nodeCount);
    return volume;
}

// Everything a run past the checks leaves in the exchange.
void endGeneratorRun() {
    GeneratorExchange& x = exchange();
    releaseGeneratorResult();
    freeList(x.triangles, x.triangleCount);
    freeList(x.surfaces, x.surfaceCount);
    freeList(x.nodes, x.nodeCount);
    // Tetrahedra still here were never committed.
    for (int32_t t = 0; t < x.tetrahedronCount; ++t) destroyElementRecord(x.tetrahedra[t]);
    freeList(x.tetrahedra, x.tetrahedronCount);
    selectionState.pickedSurfaceCount = 0;
    meshDiagnosticMode = 0;
}

// The picked surfaces hold one kind of triangle; else the notice and false.
bool pickedSurfacesAreTriangles() {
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

bool sharesSide(const Element* element, const Node* a, const Node* b) {
    for (int32_t k = 0; k < element->nodeCount; ++k) {
        const Node* p = element->nodes[k];
        const Node* q = element->nodes[(k + 1) % element->nodeCount];
        if ((p == a && q == b) || (p == b && q == a)) return true;
    }
    return false;
}

}  // namespace

bool checkSurfacesClosed() {
    GeneratorExchange& x = exchange();
    std::unordered_map<std::pair<const Node*, const Node*>, int32_t, NodePairHash, NodePairEqual> recordOf;
    std::vector<SurfaceEdge*> records;
    for (int32_t s = 0; s < x.surfaceCount; ++s)
        for (int32_t i = 0; i < x.surfaces[s]->edgeCount; ++i) {
            SurfaceEdge* edge = x.surfaces[s]->edges[i];
            if (recordOf.emplace(std::make_pair(edge->nodes[0], edge->nodes[1]), (int32_t)records.size()).second)
                records.push_back(edge);
        }
    std::vector<int32_t> uses(records.size(), 0);
    for (int32_t t = 0; t < x.triangleCount; ++t) {
        const Element* triangle = x.triangles[t];
        for (int32_t k = 0; k < triangle->nodeCount; ++k) {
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

bool surfacesShareCurve(const SurfaceMesh* a, const SurfaceMesh* b) {
    for (int16_t i = 0; i < a->curveCount; ++i)
        for (int16_t j = 0; j < b->curveCount; ++j)
            if (isSameCurveNodes(a->curves[i], b->curves[j])) return true;
    return false;
}

bool isSeamCurveOfSurface(const Curve* curve, const SurfaceMesh* surface) {
    for (const Curve* segment = curve; segment; segment = segment->next)
        for (int16_t l = 0; l < segment->lineElementCount; ++l) {
            const Element* line = segment->lineElements[l];
            const Node* a = line->nodes[0];
            const Node* b = line->nodes[line->nodeCount - 1];
            int32_t sides = 0;
            for (int32_t e = 0; e < surface->elementCount; ++e) sides += sharesSide(surface->elements[e], a, b) ? 1 : 0;
            if (sides < 2) return false;
        }
    return true;
}

int32_t checkSingleVolume(bool strict) {
    GeneratorExchange& x = exchange();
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
        if (strict && count < 2 && !(count == 1 && isSeamCurveOfSurface(curve, last))) {
            highlightedCurve = curve;
            highlightCurveWithNumber();
            return -1;
        }
        if (count > 2) several = true;
    }
    if (several) return 1;
    // Flood over shared curves from the first surface.
    std::vector<int16_t> flood((size_t)x.surfaceCount, 0);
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
    for (int16_t mark : flood)
        if (mark == 0) return 1;
    return 0;
}

int32_t checkSurfaceGroupVolume() {
    collectPickedSurfacesAndTriangles();
    int32_t result = checkSingleVolume(true);
    GeneratorExchange& x = exchange();
    freeList(x.surfaces, x.surfaceCount);
    freeList(x.triangles, x.triangleCount);
    return result;
}

int32_t meshVolumeWithGenerator() {
    GeneratorExchange& x = exchange();
    meshDiagnosticMode = meshDiagnosticPreference;
    meshRunAborted = 0;
    if (!pickedSurfacesAreTriangles()) return -1;
    auto start = std::chrono::steady_clock::now();
    collectPickedSurfacesAndTriangles();
    if (!checkSurfacesClosed() && !askMeshOpenSurfaces("The selected surfaces cannot form a closed 3-D volume.")) {
        freeList(x.triangles, x.triangleCount);
        freeList(x.surfaces, x.surfaceCount);
        drawOpenSurfaceEdges();
        return -1;
    }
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
    saveAndClearSurfaceSelection();
    compactNodeTable();
    setLastCommand(meshAutoVolume);
    endGeneratorRun();
    return 1;
}

bool generateTetrahedraOverFaces(SurfaceMesh* const* faces, int32_t count, std::vector<Element*>* tetrahedra,
                                 std::vector<Node*>* points) {
    tetrahedra->clear();
    points->clear();
    int32_t triangles = 0;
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

bool collectRemeshInput() {
    GeneratorExchange& x = exchange();
    collectPickedSurfacesAndTriangles();
    if (x.triangleCount == 0) return false;
    collectCornerNodes();
    return true;
}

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
        int32_t all = x.tetrahedronCount + region->keptCount;
        Element** list = allocateArray<Element*>(std::max(all, 1));
        for (int32_t t = 0; t < x.tetrahedronCount; ++t) list[t] = x.tetrahedra[t];
        for (int32_t t = 0; t < region->keptCount; ++t) list[x.tetrahedronCount + t] = region->keptTetrahedra[t];
        freeBlock(region->allTetrahedra);
        region->allTetrahedra = list;
        region->allCount = all;
        // The record owns the new tetrahedra now.
        freeList(x.tetrahedra, x.tetrahedronCount);
        regionMeshed = true;
    }
    endGeneratorRun();
    return 1;
}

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
    MeshWorkLists& l = meshWorkLists;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->meshMark = 0;
    for (const Element* t : tetrahedra)
        for (int32_t k = 0; k < t->nodeCount; ++k) t->nodes[k]->meshMark = 1;
    std::vector<Node*> nodes;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->meshMark) nodes.push_back(modelTables.nodeTable[i]);
    l.volumeNodeCount = (int32_t)nodes.size();
    l.boundingSurfaceCount = (int16_t)selectionState.pickedSurfaceCount;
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

int32_t meshVolumeByAdvancingFront() {
    meshDiagnosticMode = meshDiagnosticPreference;
    meshRunAborted = 0;
    AdvancingFrontRun& run = frontRun();
    run.layerBase = 0, run.layerSpan = 1;
    if (!pickedSurfacesAreTriangles()) return -1;
    buildClosedSurfaceFromSelection();
    bool closed = checkEdgeFaceCounts();
    if (!closed) drawUnbalancedEdges();
    freeClosedSurfaceRecords();
    if (!closed) {
        reportNotice("The selected surfaces cannot form a closed 3-D volume.");
        return -1;
    }
    auto start = std::chrono::steady_clock::now();
    purgeDiscardedVolumeMeshes();
    const int32_t nodesBefore = modelTables.nodeCount;
    volumeFront.logFailures = 1;
    bool meshed = advanceVolumeFront(selectionState.pickedSurfaceList, selectionState.pickedSurfaceCount);
    volumeFront.logFailures = 0;
    if (!meshed) {
        // The failed run's tetrahedra and nodes go; a front kept for inspection stays drawn.
        for (Element* e : run.elements) destroyElementRecord(e);
        run.elements.clear();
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
    for (Element* e : run.elements) orientTetrahedron(e);
    if (!closedSurfaceModel.surfaceIsLinear) addVolumeMidNodes(selectionState.pickedSurfaceList, selectionState.pickedSurfaceCount, run.elements);
    VolumeMesh* volume = commitTetrahedra(run.elements);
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
    const int16_t keptShape = autoMeshElementShape;
    autoMeshElementShape = autoShapeTriangles;
    buildClosedSurfaceFromSelection();
    orientClosedSurface();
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
        std::vector<CellTriangle> cell;
        for (int32_t f = 0; f < m.faceCount; ++f) {
            const SurfaceFace* face = m.faces[f];
            cell.push_back({{face->corners[0]->node, face->corners[1]->node, face->corners[2]->node}});
        }
        std::vector<Node*> order;
        for (int32_t v = 0; v < m.vertexCount; ++v) order.push_back(m.vertices[v]->node);
        std::vector<Element*> tetrahedra;
        bool filled = subdivideCell(cell, order, &tetrahedra);
        const bool linear = m.surfaceIsLinear;
        releaseClosedSurface();
        if (!filled) reportNotice("Automatic tetrahedronization failed!");
        else {
            purgeDiscardedVolumeMeshes();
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
