// Re-meshing of the surfaces bounded by changed curves: each generator runs again as a
// mesh command would, and its result either moves the old nodes or replaces the elements.
#include "mesh/surface_remeshing.h"

#include "geometry/curve_lifecycle.h"
#include "mesh/auto_meshing.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_editing.h"
#include "mesh/mesh_menus.h"
#include "mesh/region_mesh_records.h"
#include "mesh/surface_meshing.h"
#include "mesh/volume_meshing.h"
#include "model/element_shapes.h"
#include "model/model_records.h"
#include "model/model_purge.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "platform/memory_blocks.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

bool runFourEdge() { return mapFourEdgeRegion(true); }
bool runThreeEdge() { return mapThreeEdgeRegion(true); }
bool runAuto() { return autoMeshSelectedRegion(true); }

using Generator = bool (*)();

bool allOfShapes(const SurfaceMesh* surface, int8_t a, int8_t b) {
    for (int32_t e = 0; e < surface->elementCount; ++e)
        if (surface->elements[e]->shapeCode != a && surface->elements[e]->shapeCode != b) return false;
    return true;
}

Generator generatorOf(const SurfaceMesh* surface) {
    switch (surface->commandCode) {
    case meshFourEdgeSurface: return runFourEdge;
    case meshThreeEdgeSurface: return runThreeEdge;
    case meshAutoSurface: return runAuto;
    default: break;
    }
    // A two-edge surface, or a face a volume generator drew, lists its two edges and the
    // side lines between them: the four-edge map over those gives the same grid (with
    // straight sides it is the ruled surface between the edges).
    if (surface->curveCount == 4 && allOfShapes(surface, shapeQuad4, shapeQuad8)) return runFourEdge;
    if (surface->curveCount == 3 && allOfShapes(surface, shapeTriangle3, shapeTriangle6)) return runThreeEdge;
    return nullptr;
}

bool boundedByAny(const SurfaceMesh* surface, Curve* const* curves, int32_t count) {
    for (int16_t c = 0; c < surface->curveCount; ++c)
        if (std::find(curves, curves + count, surface->curves[c]) != curves + count) return true;
    return false;
}

// The automatic mesher's shape choice that gives the old elements.
int16_t autoShapeOf(const SurfaceMesh* surface) {
    bool triangles = false, quadrilaterals = false;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        int8_t shape = surface->elements[e]->shapeCode;
        triangles = triangles || shape == shapeTriangle3 || shape == shapeTriangle6;
        quadrilaterals = quadrilaterals || shape == shapeQuad4 || shape == shapeQuad8;
    }
    if (triangles && quadrilaterals) return autoShapeMixed;
    return quadrilaterals ? autoShapeQuadrilaterals : autoShapeTriangles;
}

std::unordered_set<const Node*> boundaryNodesOf(const SurfaceMesh* surface) {
    std::unordered_set<const Node*> nodes;
    for (int16_t c = 0; c < surface->curveCount; ++c)
        for (const Curve* s = surface->curves[c]; s; s = s->next)
            for (int32_t i = 0; i < s->nodeCount; ++i) nodes.insert(s->nodes[i]);
    return nodes;
}

// The old nodes take the places of the fresh mesh's nodes in the same element positions;
// false, changing nothing, when the two meshes do not match element by element.
bool moveNodesLikeFreshMesh(SurfaceMesh* old, const SurfaceMesh* fresh) {
    if (old->elementCount != fresh->elementCount || old->nodeCount != fresh->nodeCount) return false;
    const std::unordered_set<const Node*> boundary = boundaryNodesOf(old);
    std::unordered_map<Node*, const Node*> to;
    std::unordered_map<const Node*, Node*> from;
    for (int32_t e = 0; e < old->elementCount; ++e) {
        const Element* a = old->elements[e];
        const Element* b = fresh->elements[e];
        if (a->nodeCount != b->nodeCount || a->shapeCode != b->shapeCode) return false;
        for (int32_t k = 0; k < a->nodeCount; ++k) {
            Node* o = a->nodes[k];
            const Node* n = b->nodes[k];
            // The boundary nodes are the curves' own: both meshes must use them alike.
            if ((boundary.count(o) || boundary.count(n)) && o != n) return false;
            // One to one: a node met again must pair with the same node as before.
            auto [forward, firstForward] = to.emplace(o, n);
            auto [backward, firstBackward] = from.emplace(n, o);
            if ((!firstForward && forward->second != n) || (!firstBackward && backward->second != o)) return false;
        }
    }
    for (auto& [o, n] : to)
        if (o != n)
            for (int k = 0; k < 3; ++k) o->coordinates[k] = n->coordinates[k];
    // The display points inside the elements follow when the facet grids match too.
    bool facetsMatch = old->facetPointCount == fresh->facetPointCount;
    for (int32_t i = 0; facetsMatch && i < old->facetPointCount; ++i) {
        const SeedPoint* a = old->facetPoints[i];
        const SeedPoint* b = fresh->facetPoints[i];
        facetsMatch = a && b && (a->node ? to.count(a->node) && to[a->node] == b->node : !b->node);
    }
    if (facetsMatch)
        for (int32_t i = 0; i < old->facetPointCount; ++i)
            for (int k = 0; k < 3; ++k) old->facetPoints[i]->coordinates[k] = fresh->facetPoints[i]->coordinates[k];
    return true;
}

// The surface record keeps its links and takes the fresh elements, nodes, edges and
// facet points; the fresh record leaves with the old ones.
// A new element takes the sets of the old first element of its mesh.
void carryElementSets(const Element* first, Element* element) {
    element->propertySet = first->propertySet;
    element->secondFieldPropertySet = first->secondFieldPropertySet;
    element->localAxisSet = first->localAxisSet;
    // A staged model's elements carry their set stage by stage.
    if (first->stagePropertySets && stageTables.stageCount > 0) {
        if (!element->stagePropertySets)
            element->stagePropertySets = allocateArray<PropertySet*>(stageTables.stageCount);
        std::copy(first->stagePropertySets, first->stagePropertySets + stageTables.stageCount,
                  element->stagePropertySets);
    }
}

// Twice the area vector of the elements, their nodes taken round each outline in order.
std::array<double, 3> areaVectorOf(const SurfaceMesh* mesh) {
    std::array<double, 3> sum{0.0, 0.0, 0.0};
    for (int32_t e = 0; e < mesh->elementCount; ++e) {
        const Element* element = mesh->elements[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            const double* a = element->nodes[k]->coordinates;
            const double* b = element->nodes[(k + 1) % element->nodeCount]->coordinates;
            sum[0] += a[1] * b[2] - a[2] * b[1];
            sum[1] += a[2] * b[0] - a[0] * b[2];
            sum[2] += a[0] * b[1] - a[1] * b[0];
        }
    }
    return sum;
}

void takeFreshElements(SurfaceMesh* old, SurfaceMesh* fresh) {
    // A generator started at another curve may go round the other way: the new elements
    // keep the side the old ones faced (planar elements stay anticlockwise, faces outward).
    const std::array<double, 3> before = areaVectorOf(old), after = areaVectorOf(fresh);
    if (before[0] * after[0] + before[1] * after[1] + before[2] * after[2] < 0.0)
        for (int32_t e = 0; e < fresh->elementCount; ++e) reverseElementNodesAfterFirst(fresh->elements[e]);
    for (int32_t e = 0; e < fresh->elementCount; ++e) carryElementSets(old->elements[0], fresh->elements[e]);
    std::swap(old->elements, fresh->elements);
    std::swap(old->elementCount, fresh->elementCount);
    std::swap(old->nodes, fresh->nodes);
    std::swap(old->nodeCount, fresh->nodeCount);
    std::swap(old->edges, fresh->edges);
    std::swap(old->edgeCount, fresh->edgeCount);
    std::swap(old->facetPoints, fresh->facetPoints);
    std::swap(old->facetPointCount, fresh->facetPointCount);
}

// What a generation run changes beyond the model: the picks, the command word, the
// shapes and the generation marks, put back when the re-mesh ends.
struct GenerationSettingsScope {
    std::vector<Curve*> picked{selectionState.pickedCurveList,
                               selectionState.pickedCurveList + selectionState.pickedCurveCount};
    std::vector<uint8_t> curveSelected;
    int16_t command = toolState[wordCurrentCommand];
    int16_t shape = meshWorkLists.elementShapeCode;
    int16_t autoShape = autoMeshElementShape;
    SurfaceMesh* lastAuto = lastAutoMeshedSurface;
    uint8_t observe = observeFirstCurveSelection;
    int32_t firstSurface = firstNewSurfaceIndex, firstVolume = firstNewVolumeIndex, firstCurve = firstNewCurveIndex;
    GenerationSettingsScope() {
        for (int32_t c = 0; c < modelTables.curveCount; ++c) curveSelected.push_back(modelTables.curveTable[c]->selected);
    }
    ~GenerationSettingsScope() {
        ensurePickedCurveListCapacity((int32_t)picked.size());
        std::copy(picked.begin(), picked.end(), selectionState.pickedCurveList);
        selectionState.pickedCurveCount = (int16_t)picked.size();
        for (int32_t c = 0; c < modelTables.curveCount && c < (int32_t)curveSelected.size(); ++c)
            modelTables.curveTable[c]->selected = curveSelected[(size_t)c];
        setRunningCommand(command);
        meshWorkLists.elementShapeCode = shape;
        autoMeshElementShape = autoShape;
        lastAutoMeshedSurface = lastAuto;
        observeFirstCurveSelection = observe;
        firstNewSurfaceIndex = firstSurface;
        firstNewVolumeIndex = firstVolume;
        firstNewCurveIndex = firstCurve;
        meshWorkLists.firstNewNodeIndex = 0;
        meshCommandFirstNode = 0;
    }
};

// The first and last node of a curve's chain of segments.
std::pair<const Node*, const Node*> endNodesOf(const Curve* curve) {
    const Curve* last = curve;
    while (last->next) last = last->next;
    if (curve->nodeCount == 0 || last->nodeCount == 0) return {nullptr, nullptr};
    return {curve->nodes[0], last->nodes[last->nodeCount - 1]};
}

// The curves in the order they follow one another round the outline (a two-edge surface
// lists its two edges before the side lines); as listed when they make no single loop.
std::vector<Curve*> curvesRoundTheOutline(const SurfaceMesh* surface) {
    std::vector<Curve*> listed(surface->curves, surface->curves + surface->curveCount);
    std::vector<Curve*> loop{listed[0]};
    std::vector<bool> used(listed.size());
    used[0] = true;
    const Node* end = endNodesOf(listed[0]).second;
    while (loop.size() < listed.size()) {
        size_t next = listed.size();
        for (size_t i = 0; i < listed.size() && next == listed.size(); ++i)
            if (!used[i] && end && (endNodesOf(listed[i]).first == end || endNodesOf(listed[i]).second == end)) next = i;
        if (next == listed.size()) return listed;
        used[next] = true;
        auto [a, b] = endNodesOf(listed[next]);
        end = a == end ? b : a;
        loop.push_back(listed[next]);
    }
    return loop;
}

// One run of the generator over the surface's curves: the fresh surface it made, or null
// (nothing of a failed run is left).
SurfaceMesh* generateFreshMesh(const SurfaceMesh* surface, Generator generator) {
    ensurePickedCurveListCapacity(surface->curveCount);
    const std::vector<Curve*> loop = curvesRoundTheOutline(surface);
    std::copy(loop.begin(), loop.end(), selectionState.pickedCurveList);
    selectionState.pickedCurveCount = surface->curveCount;
    const int32_t before = modelTables.surfaceMeshCount;
    firstNewSurfaceIndex = before;
    firstNewVolumeIndex = modelTables.volumeMeshCount;
    firstNewCurveIndex = modelTables.curveCount;
    meshWorkLists.firstNewNodeIndex = meshCommandFirstNode = modelTables.nodeCount;
    const bool made = generator() && modelTables.surfaceMeshCount == before + 1;
    if (made && modelTables.surfaceMeshTable[before]->elementCount > 0) return modelTables.surfaceMeshTable[before];
    discardMeshWorkLists();
    if (modelTables.surfaceMeshCount > before) removeLastSurfaceGeneration();
    return nullptr;
}

// A face of a volume shares its nodes with the volume's elements: it may only move them.
bool isVolumeFace(const SurfaceMesh* surface) {
    return !surface->isStandalone || surface->owningVolume || surface->inVolume;
}

// Volumes of the tetrahedral generator are made again over their faces as they stand.
bool isGeneratorVolume(const VolumeMesh* volume) { return volume->commandCode == meshAutoVolume; }

bool volumeListsFace(const VolumeMesh* volume, const SurfaceMesh* face) {
    return std::find(volume->surfaces, volume->surfaces + volume->surfaceCount, face) != volume->surfaces + volume->surfaceCount;
}

// A face that only generator volumes list may take a fresh grid: they are meshed again over it.
bool onlyGeneratorVolumesOn(const SurfaceMesh* face) {
    bool listed = false;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volume || !volumeListsFace(volume, face)) continue;
        if (!isGeneratorVolume(volume)) return false;
        listed = true;
    }
    return listed;
}

// 0: not re-meshed; 1: its nodes moved; 2: its elements replaced; 3: a generator volume's
// face whose fresh mesh waits in `pending` (left in the surface table) for its volumes.
int remeshSurface(SurfaceMesh* surface, SurfaceMesh** pending) {
    Generator generator = generatorOf(surface);
    if (!generator || surface->elementCount == 0 || surface->curveCount == 0) return 0;
    const bool face = isVolumeFace(surface) && !onlyGeneratorVolumesOn(surface);
    const bool waits = isVolumeFace(surface) && !face;
    GenerationSettingsScope scope;
    toolState[wordCurrentCommand] = generator == runFourEdge    ? meshFourEdgeSurface
                                     : generator == runThreeEdge ? meshThreeEdgeSurface
                                                                 : meshAutoSurface;
    meshWorkLists.elementShapeCode = surface->elements[0]->shapeCode;
    autoMeshElementShape = autoShapeOf(surface);
    // The mapped meshers may start their grid at another curve than the first generation
    // did (by the corners' angles, or at the first pick): both starts are tried before the
    // elements are replaced.
    const uint8_t observeKept = observeFirstCurveSelection;
    const int attempts = surface->commandCode == meshAutoSurface ? 1 : 2;
    int firstMade = -1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        observeFirstCurveSelection = (uint8_t)(attempt == 0 ? observeKept : !observeKept);
        SurfaceMesh* fresh = generateFreshMesh(surface, generator);
        if (!fresh) continue;
        if (moveNodesLikeFreshMesh(surface, fresh)) {
            removeLastSurfaceGeneration();
            return 1;
        }
        if (attempt + 1 == attempts && waits) {
            *pending = fresh;
            return 3;
        }
        if (attempt + 1 == attempts && !face) {
            takeFreshElements(surface, fresh);
            removeLastSurfaceGeneration();
            return 2;
        }
        if (firstMade < 0) firstMade = attempt;
        removeLastSurfaceGeneration();
    }
    if (firstMade < 0 || face) return 0;
    // Only the first start gave a mesh: it replaces the elements.
    observeFirstCurveSelection = (uint8_t)(firstMade == 0 ? observeKept : !observeKept);
    SurfaceMesh* fresh = generateFreshMesh(surface, generator);
    if (!fresh) return 0;
    if (waits) {
        *pending = fresh;
        return 3;
    }
    takeFreshElements(surface, fresh);
    removeLastSurfaceGeneration();
    return 2;
}

using Place = std::array<double, 3>;
std::unordered_map<const Node*, Place> placesBeforeMove;

// The nodes of a volume on none of its faces move by the mean of the moves of the nodes
// they share elements with (weighted by how many), the faces' nodes having moved from
// `before`: for evenly divided bricks that is the trilinear image of the faces' change,
// and where no face node moved nothing does.
void followFacesInsideVolume(VolumeMesh* volume, const std::unordered_map<const Node*, Place>& before) {
    std::unordered_set<const Node*> onFaces;
    for (int16_t f = 0; f < volume->surfaceCount; ++f)
        if (const SurfaceMesh* face = volume->surfaces[f]) onFaces.insert(face->nodes, face->nodes + face->nodeCount);
    std::unordered_map<const Node*, Place> shift;
    auto placeBefore = [&](const Node* n) {
        auto kept = placesBeforeMove.find(n);
        if (kept != placesBeforeMove.end()) return kept->second;
        auto seen = before.find(n);
        return seen != before.end() ? seen->second : Place{n->coordinates[0], n->coordinates[1], n->coordinates[2]};
    };
    std::unordered_map<Node*, std::vector<const Node*>> mates;
    size_t links = 0;
    for (int32_t e = 0; e < volume->elementCount; ++e) {
        const Element* element = volume->elements[e];
        for (int32_t i = 0; i < element->nodeCount; ++i) {
            Node* n = element->nodes[i];
            const Place old = placeBefore(n);
            if (onFaces.count(n)) {
                shift[n] = {n->coordinates[0] - old[0], n->coordinates[1] - old[1], n->coordinates[2] - old[2]};
                continue;
            }
            shift.emplace(n, Place{0, 0, 0});
            for (int32_t j = 0; j < element->nodeCount; ++j)
                if (element->nodes[j] != n) mates[n].push_back(element->nodes[j]), ++links;
        }
    }
    if (mates.empty()) return;
    double largestShift = 0;
    for (auto& [n, d] : shift) largestShift = std::max({largestShift, std::fabs(d[0]), std::fabs(d[1]), std::fabs(d[2])});
    if (largestShift == 0) return;
    // Gauss-Seidel sweeps, bounded in work so that a large volume still answers.
    const int passes = (int)std::clamp(2e8 / (double)std::max<size_t>(links, 1), 50.0, 20000.0);
    for (int pass = 0; pass < passes; ++pass) {
        double largest = 0;
        for (auto& [n, around] : mates) {
            Place mean{0, 0, 0};
            for (const Node* m : around)
                for (int k = 0; k < 3; ++k) mean[(size_t)k] += shift[m][(size_t)k] / (double)around.size();
            Place& d = shift[n];
            for (int k = 0; k < 3; ++k) largest = std::max(largest, std::fabs(mean[(size_t)k] - d[(size_t)k]));
            d = mean;
        }
        if (largest <= 1e-15 * largestShift) break;
    }
    for (auto& [n, around] : mates) {
        const Place old = placeBefore(n);
        for (int k = 0; k < 3; ++k) n->coordinates[k] = old[(size_t)k] + shift[n][(size_t)k];
    }
}

// A generator volume's new tetrahedra and points, or none when the run failed.
struct VolumeRun {
    VolumeMesh* volume;
    std::vector<Element*> tetrahedra;
    std::vector<Node*> points;
    bool made = false;
};

void dropRun(VolumeRun& run) {
    for (Element* tetrahedron : run.tetrahedra) destroyElementRecord(tetrahedron);
    run.tetrahedra.clear();
    run.points.clear();
    run.made = false;
}

// The volume keeps its record and links and takes the run's tetrahedra, each with the
// sets of its old first element, and the run's points as its nodes.
void takeRunElements(VolumeRun& run) {
    VolumeMesh* volume = run.volume;
    if (volume->elementCount > 0)
        for (Element* tetrahedron : run.tetrahedra) carryElementSets(volume->elements[0], tetrahedron);
    deleteElementList(volume->elements, volume->elementCount, false);
    volume->elementCount = (int32_t)run.tetrahedra.size();
    volume->elements = allocateArray<Element*>(std::max(volume->elementCount, 1));
    std::copy(run.tetrahedra.begin(), run.tetrahedra.end(), volume->elements);
    freeBlock(volume->nodes);
    volume->nodeCount = (int32_t)run.points.size();
    volume->nodes = allocateArray<Node*>(std::max(volume->nodeCount, 1));
    std::copy(run.points.begin(), run.points.end(), volume->nodes);
    removeDuplicateVolumeNodes(volume);
    run.tetrahedra.clear();
    run.points.clear();
}

// Runs the generator over every volume's faces, a waiting fresh face in place of its old
// one; true when every run made tetrahedra.
bool runGeneratorVolumes(std::vector<VolumeRun>& runs, const std::unordered_map<SurfaceMesh*, SurfaceMesh*>& freshOf) {
    bool all = true;
    for (VolumeRun& run : runs) {
        std::vector<SurfaceMesh*> faces(run.volume->surfaces, run.volume->surfaces + run.volume->surfaceCount);
        for (SurfaceMesh*& face : faces) {
            auto fresh = freshOf.find(face);
            if (fresh != freshOf.end()) face = fresh->second;
        }
        run.made = generateTetrahedraOverFaces(faces.data(), (int32_t)faces.size(), &run.tetrahedra, &run.points);
        all = all && run.made;
    }
    return all;
}

// The generator volumes on changed faces are meshed again: with the faces' fresh grids
// when every run succeeds, else over the faces as they stand; a volume whose run still
// fails follows its faces. The faces that waited take their fresh elements only when
// their volumes were meshed over them. True when a face's elements were replaced.
bool remeshGeneratorVolumes(const std::vector<VolumeMesh*>& volumes, std::unordered_map<SurfaceMesh*, SurfaceMesh*>& freshOf,
                            const std::unordered_map<const Node*, Place>& before) {
    std::vector<VolumeRun> runs;
    for (VolumeMesh* volume : volumes) runs.push_back(VolumeRun{volume, {}, {}, false});
    if (!runGeneratorVolumes(runs, freshOf) && !freshOf.empty()) {
        for (VolumeRun& run : runs) dropRun(run);
        freshOf.clear();
        runGeneratorVolumes(runs, freshOf);
    }
    for (VolumeRun& run : runs) {
        if (run.made) takeRunElements(run);
        else followFacesInsideVolume(run.volume, before);
    }
    for (auto& [old, fresh] : freshOf) takeFreshElements(old, fresh);
    return !freshOf.empty();
}

}  // namespace

void keepCurveNodePlacesBeforeMove(Curve* const* curves, int32_t count) {
    placesBeforeMove.clear();
    for (int32_t c = 0; c < count; ++c)
        for (const Curve* s = curves[c]; s; s = s->next)
            for (int32_t i = 0; i < s->nodeCount; ++i) {
                const double* x = s->nodes[i]->coordinates;
                placesBeforeMove.emplace(s->nodes[i], Place{x[0], x[1], x[2]});
            }
}

void reverseElementNodesAfterFirst(Element* element) {
    const int32_t n = element->nodeCount;
    for (int32_t i = 1; i <= (n - 1) / 2; ++i) std::swap(element->nodes[i], element->nodes[n - i]);
}

bool remeshSurfacesOfCurves(Curve* const* curves, int32_t count) {
    // The places kept before this move serve this re-mesh only.
    struct ForgetPlaces {
        ~ForgetPlaces() { placesBeforeMove.clear(); }
    } forget;
    if (!curves || count <= 0) return false;
    markSurfacesInVolumes();
    std::vector<SurfaceMesh*> bounded;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (surface && boundedByAny(surface, curves, count)) bounded.push_back(surface);
    }
    // Where the volumes' nodes stand before their faces are meshed again.
    std::unordered_map<const Node*, Place> before;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        if (const VolumeMesh* volume = modelTables.volumeMeshTable[v])
            for (int32_t i = 0; i < volume->nodeCount; ++i) {
                const double* x = volume->nodes[i]->coordinates;
                before.emplace(volume->nodes[i], Place{x[0], x[1], x[2]});
            }
    bool any = false, replaced = false;
    const int32_t surfacesBefore = modelTables.surfaceMeshCount;
    std::unordered_set<const SurfaceMesh*> changed;
    std::unordered_map<SurfaceMesh*, SurfaceMesh*> freshOf;
    for (SurfaceMesh* surface : bounded) {
        SurfaceMesh* pending = nullptr;
        int outcome = remeshSurface(surface, &pending);
        if (pending) freshOf[surface] = pending;
        // A mesh no generator made again (none made it, the mesher refused the new outline,
        // or a face keeps its grid) has its free nodes smoothed over the moved boundary.
        if (outcome == 0 && surface->elementCount > 0) {
            smoothSurfaceMesh(surface);
            outcome = 1;
        }
        any = any || outcome != 0;
        replaced = replaced || outcome == 2;
        // A face whose grid could not be made again still has moved edges.
        if (outcome != 0 || isVolumeFace(surface)) changed.insert(surface);
    }
    // Then the volumes on the changed faces: the generator's are meshed again, the inner
    // nodes of the others follow the faces.
    std::vector<VolumeMesh*> generatorVolumes;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volume) continue;
        bool onChanged = false;
        for (int16_t f = 0; f < volume->surfaceCount && !onChanged; ++f) onChanged = changed.count(volume->surfaces[f]) > 0;
        if (!onChanged) continue;
        if (isGeneratorVolume(volume)) generatorVolumes.push_back(volume);
        else followFacesInsideVolume(volume, before);
        any = true;
    }
    if (!generatorVolumes.empty()) {
        GenerationSettingsScope scope;
        replaced = remeshGeneratorVolumes(generatorVolumes, freshOf, before) || replaced;
        // The fresh faces that waited, holding the old elements now or never taken, go,
        // and with them the nodes nothing uses any more.
        firstNewSurfaceIndex = surfacesBefore;
        firstNewCurveIndex = modelTables.curveCount;
        if (modelTables.surfaceMeshCount > surfacesBefore) removeLastSurfaceGeneration();
        else compactNodeTable();
    }
    // An earlier generation's Undo would meet elements that are gone.
    if (replaced || !generatorVolumes.empty()) forgetMeshSteps();
    return any;
}
