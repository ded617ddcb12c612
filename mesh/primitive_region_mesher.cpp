// The region mesher on a surface primitive. The boundary nodes stand at their parameter
// points (u, v, 0) while meshing; cylinders are meshed in their plane development, tori
// in the unrolled parameter square with distances measured on the surface. A loop that
// runs around a periodic direction bounds no region by itself: two of them bound a band,
// which is cut open along a seam whose nodes are entered twice, as themselves and as twins,
// and closed again by turning every twin back into its source node.
#include "mesh/primitive_region_mesher.h"

#include "geometry/geometry_kinds.h"
#include "geometry/primitive_maps.h"
#include "geometry/primitive_working_plane.h"
#include "geometry/surface_primitives.h"
#include "mesh/boundary_chains.h"
#include "mesh/mesh_edges.h"
#include "mesh/region_geometry.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_mesher.h"
#include "mesh/region_subdivision.h"
#include "mesh/sphere_region_meshing.h"
#include "model/model_records.h"
#include "platform/reporting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

// Meshes the curves held in regionCurves on the current primitive and leaves the result as batches
// of elements, edges and used nodes. meshPrimitiveRegion maps the corner nodes to parameters,
// picks the method by kind and part, maps the nodes back to the model and adds mid-side nodes
// last. Work collects in the shared regionMeshLists, and commitPrimitiveRegionMesh moves it out as
// a batch before the next band starts. Helpers report failure through multipleRegionsFlag and
// regionMeshAbortFlag, on which the run drops its batches. finishPrimitiveRegionRun ends a run
// once the batches have been read.
std::vector<PrimitiveMeshBatch> primitiveMeshBatches;

namespace {

// Stands for "no value yet" in the searches here: minimum searches start from it and maximum
// searches from its negative, so the first real parameter or length replaces it.
constexpr double none = 1e29;

// Chains the run made; BoundaryChain records are not owned by the run's record lists.
std::vector<BoundaryChain*> madeChains;

// Passes the chains through unchanged and notes them for deletion. Chains from buildBoundaryChains
// have to go through here, as finishPrimitiveRegionRun deletes just those in madeChains.
std::vector<BoundaryChain*> keep(std::vector<BoundaryChain*> chains) {
    madeChains.insert(madeChains.end(), chains.begin(), chains.end());
    return chains;
}

// The flags are cleared once, at the start of meshPrimitiveRegion, so a failure stays visible to
// the later steps of the same run.
bool failed() { return multipleRegionsFlag || regionMeshAbortFlag; }

bool isFlatKind(int16_t kind) { return isFreeFormPatchKind(kind) || kind == primitiveFlatPlane; }

// The chains of the loops and paths whose heads are given, each once; plain chains stay.
std::vector<BoundaryChain*> chainsOfLoops(const std::vector<BoundaryChain*>& heads) {
    // The set does two jobs: it ends the walk round a closed loop when the links come back to the
    // head, and it keeps a chain reached from two heads from being listed twice.
    std::vector<BoundaryChain*> out;
    std::unordered_set<BoundaryChain*> seen;
    for (BoundaryChain* head : heads)
        for (BoundaryChain* c = head; c && seen.insert(c).second; c = c->nextChain) out.push_back(c);
    return out;
}

// The caller owns the polygon and must destroy it. The spacing is worked out from the side
// lengths, so the two calls must stay in this order.
RegionPolygon* spacedLoopPolygon(BoundaryChain* loop) {
    RegionPolygon* polygon = buildLoopPolygon(loop);
    computeSideLengths(polygon);
    computeNodeSpacing(polygon, 0.5);
    return polygon;
}

// Uses modelCoordinates as the store for the parameters of the chains' nodes, because the kind
// meshers unwrap, shift or develop coordinates in place. restoreBoundaryParameters reads the same
// store, so nothing may write to it in between.
void saveBoundaryParameters(const std::vector<BoundaryChain*>& chains) {
    markNodesOfChains(chains);
    for (RegionNode* n : regionMeshLists.nodeTable)
        if (n->junctionMark) n->modelCoordinates[0] = n->coordinates[0], n->modelCoordinates[1] = n->coordinates[1], n->modelCoordinates[2] = 0;
}

// Puts back the parameters the nodes had at the matching save, including whole turns a band had
// already added. Nodes made while meshing are not on the chains and are converted back by the kind
// meshers themselves.
void restoreBoundaryParameters(const std::vector<BoundaryChain*>& chains) {
    markNodesOfChains(chains);
    for (RegionNode* n : regionMeshLists.nodeTable)
        if (n->junctionMark) n->coordinates[0] = n->modelCoordinates[0], n->coordinates[1] = n->modelCoordinates[1], n->coordinates[2] = 0;
}

// Distance between two values on a circle of length 1, from 0 to 0.5. For 0.95 and 0.05 the plain
// difference is 0.9, so the result is 0.1, measured across the seam.
double periodicGap(double u, double s) {
    double d = std::fabs(u - s);
    while (d > 1) d -= 1;
    return d > 0.5 ? 1 - d : d;
}

// On a tie the first node wins. The polygon must have nodes: for an empty one the result is still
// 0, which the caller uses as an index.
int32_t nearestPosition(const RegionPolygon* polygon, double s) {
    int32_t best = 0;
    double gap = none;
    for (int32_t i = 0; i < polygon->nodeCount; ++i) {
        double d = periodicGap(polygon->nodes[i]->coordinates[0], s);
        if (d < gap) gap = d, best = i;
    }
    return best;
}

// 1 when u falls from node i to the next, -1 when it rises or stays. The next value is unwrapped
// first, so 0.9 followed by 0.05 is compared as 1.05 and counts as rising.
int senseAt(const RegionPolygon* polygon, int32_t i) {
    double here = polygon->nodes[i]->coordinates[0];
    double next = unwrapPeriodicCoordinate(here, polygon->nodes[(i + 1) % polygon->nodeCount]->coordinates[0]);
    return here > next ? 1 : -1;
}

// A cut needs two nodes at one place, one for each of its sides, or the outline would touch itself
// along the seam. The twin takes over position and wanted spacing, and sourceNode is the way back
// that replaceBySources follows.
RegionNode* makeTwin(RegionNode* source) {
    RegionNode* twin = addRegionNode(source->coordinates);
    twin->coordinates[2] = 0;
    twin->targetSpacing = source->targetSpacing;
    twin->sourceNode = source;
    return twin;
}

// Every reference of the elements to a node of the set becomes one to its source node.
void replaceBySources(const std::unordered_set<RegionNode*>& copies) {
    // The loop goes on while the node reached is itself in the set, so a copy of a copy ends at
    // the first node outside it. A source outside the set stops the walk, which lets twins and rim
    // copies be undone in two separate passes.
    for (RegionElement* e : regionMeshLists.elements)
        for (int32_t k = 0; k < e->nodeCount; ++k)
            while (copies.count(e->nodes[k]) && e->nodes[k]->sourceNode) e->nodes[k] = e->nodes[k]->sourceNode;
}

// Removes the nodes from the table without freeing them and renumbers tableIndex, as later entries
// move down. Call it after replaceBySources, or elements would still refer to nodes that are no
// longer in the table.
void dropFromNodeTable(const std::unordered_set<RegionNode*>& gone) {
    std::vector<RegionNode*>& table = regionMeshLists.nodeTable;
    table.erase(std::remove_if(table.begin(), table.end(), [&](RegionNode* n) { return gone.count(n) != 0; }), table.end());
    for (size_t i = 0; i < table.size(); ++i) table[i]->tableIndex = static_cast<int32_t>(i);
}

RegionNode* newParameterNode(double u, double v, double spacing) {
    const double p[3] = {u, v, 0};
    RegionNode* node = addRegionNode(p);
    node->targetSpacing = spacing;
    return node;
}

// The mean wanted element size along the entries, for nodes the run places itself.
double meanSpacingOf(const std::vector<BoundaryChain*>& entries) {
    double sum = 0;
    int32_t count = 0;
    for (BoundaryChain* loop : entries) {
        RegionPolygon* polygon = buildLoopPolygon(loop);
        computeSideLengths(polygon);
        // A closed polygon has as many sides as nodes and an open path one fewer: with 5 nodes
        // that is 5 sides or 4. Counting one too many on a path would add a side from its end back
        // to its start.
        int32_t sides = polygon->kind == 0 ? polygon->nodeCount : polygon->nodeCount - 1;
        for (int32_t i = 0; i < sides; ++i) sum += polygon->sideLengths[static_cast<size_t>(i)], ++count;
        destroyRegionPolygon(polygon);
    }
    // With no sides at all there is no mean, and a tenth of the parameter period stands in for it.
    return count > 0 ? sum / count : 0.1;
}

}  // namespace

// Meshes in whatever plane coordinates the nodes hold at the moment; converting there and back is
// the caller's work. The first failure stops the run, but the polygons are destroyed in either
// case.
void meshPatchRegion(std::vector<BoundaryChain*>& chains) {
    std::vector<RegionPolygon*> polygons = buildRegionPolygons(chains);
    if (!failed())
        for (RegionPolygon* p : polygons) {
            subdivideRegionPolygon(p);
            if (failed()) break;
        }
    for (RegionPolygon* p : polygons) destroyRegionPolygon(p);
}

// Moves the value by whole periods until it is at most half a period from the reference. With
// reference 0.9 the value 0.1 becomes 1.1, and with reference 0.1 the value 0.9 becomes -0.1.
double unwrapPeriodicCoordinate(double reference, double value) {
    while (value - reference > 0.5) value -= 1;
    while (value - reference < -0.5) value += 1;
    return value;
}

// Low and high of the loop along one periodic axis, which may reach below 0 or above 1. Nodes at
// 0.8, 0.95 and 0.1 start from 0.8, the nearest to 0.5; 0.1 is read as 1.1 and the range is 0.8 to
// 1.1. With writeBack the nodes keep the unwrapped values, so the loop is then continuous over the
// seam. An empty polygon gives 0 and 0.
std::pair<double, double> computePeriodicLoopRange(RegionPolygon* polygon, int axis, bool writeBack) {
    const int32_t n = polygon->nodeCount;
    if (n == 0) return {0, 0};
    int32_t start = 0;
    double best = none;
    for (int32_t i = 0; i < n; ++i) {
        double d = std::fabs(polygon->nodes[i]->coordinates[axis] - 0.5);
        if (d < best) best = d, start = i;
    }
    double low = polygon->nodes[start]->coordinates[axis], high = low;
    auto walk = [&](int32_t from, int32_t to, int32_t step) {
        double reference = polygon->nodes[start]->coordinates[axis];
        for (int32_t i = from; i != to; i += step) {
            double value = unwrapPeriodicCoordinate(reference, polygon->nodes[i]->coordinates[axis]);
            low = std::min(low, value), high = std::max(high, value);
            if (writeBack) polygon->nodes[i]->coordinates[axis] = value;
            reference = value;
        }
    };
    // Both walks set out from the start node, one to the end of the list and one back to its
    // beginning. The side between the last node and the first is not walked, so a loop that goes
    // right round is cut there instead of adding up without end.
    walk(start + 1, n, 1);
    walk(start - 1, -1, -1);
    return {low, high};
}

// Compares the point with the loop along the line of equal v: -1 when it stands at a smaller u
// than the first crossing, or the line misses the loop, 1 beyond the last crossing, 0 between. It
// looks at the outermost crossings alone, so a point in a notch of the outline also gives 0.
int locatePointAgainstLoop(const RegionPolygon* polygon, const double* point) {
    double smallest = none, largest = -none;
    bool any = false;
    for (int32_t i = 0; i < polygon->nodeCount; ++i) {
        const double* prev = polygon->nodes[(i + polygon->nodeCount - 1) % polygon->nodeCount]->coordinates;
        const double* node = polygon->nodes[i]->coordinates;
        bool crosses = (prev[1] < point[1] && node[1] >= point[1]) || (prev[1] > point[1] && node[1] <= point[1]);
        if (!crosses) continue;
        double u = node[0];
        // Interpolates u where the side crosses the point's v. From (0.2, 0) to (0.6, 1) with the
        // point at v 0.25, t is 0.75 and u is 0.25 * 0.6 + 0.75 * 0.2 = 0.3. A nearly level side
        // would divide by almost nothing, so it keeps the node's u.
        if (std::fabs(node[1] - prev[1]) >= 1e-6) {
            double t = (node[1] - point[1]) / (node[1] - prev[1]);
            u = (1 - t) * node[0] + t * prev[0];
        }
        smallest = std::min(smallest, u), largest = std::max(largest, u), any = true;
    }
    if (!any || smallest > point[0]) return -1;
    if (largest >= point[0]) return 0;
    return 1;
}

// Starts from the whole period and takes out the range of each loop along the axis. The result may
// begin below 0 when it runs over the seam. When no gap remains, or no loops were given, both ends
// are 0, so callers that take the middle get 0.
std::pair<double, double> findWidestFreeParameterGap(const std::vector<BoundaryChain*>& loops, int axis) {
    std::vector<std::pair<double, double>> free{{0.0, 1.0}};
    auto takeOut = [&](double a, double b) {
        // Runs backwards so that erasing an interval, or adding the right half of a split one at
        // the end, leaves the indices still to be visited as they are.
        for (size_t k = free.size(); k-- > 0;) {
            double low = free[k].first, high = free[k].second;
            if (a <= low) {
                if (b >= high) free.erase(free.begin() + static_cast<std::ptrdiff_t>(k));
                else if (b > low) free[k].first = b;
            } else if (a < high) {
                if (b < high) {
                    free[k].second = a;
                    free.emplace_back(b, high);
                } else {
                    free[k].second = a;
                }
            }
        }
    };
    for (BoundaryChain* loop : loops) {
        if (free.empty()) break;
        RegionPolygon* polygon = buildLoopPolygon(loop);
        auto [low, high] = computePeriodicLoopRange(polygon, axis, false);
        destroyRegionPolygon(polygon);
        // A range over the seam is taken out in two pieces: 0.8 to 1.1 removes 0 to 0.1 and 0.8 to
        // 1, and -0.1 to 0.2 removes 0.9 to 1 and 0 to 0.2.
        if (high > 1) takeOut(0, high - 1), takeOut(low, 1);
        else if (low < 0) takeOut(low + 1, 1), takeOut(0, high);
        else takeOut(low, high);
    }
    // An interval from 0 and one up to 1 touch at the seam and are a single gap. With 0 to 0.2 and
    // 0.7 to 1 the first becomes -0.3 to 0.2, whose middle is -0.05.
    if (!free.empty() && free.front().first <= 0 && free.back().second >= 1) {
        free.front().first = free.back().first - 1;
        free.pop_back();
    }
    if (free.empty()) return {0, 0};
    std::pair<double, double> widest = free.front();
    for (const auto& f : free)
        if (f.second - f.first > widest.second - widest.first) widest = f;
    return widest;
}

// Takes the loop with the widest range in u as the outline, turns the cylinder so that it lies
// about u = 0.5 and meshes in the flat development. The primitive comes as an argument because the
// caller has set currentSurfacePrimitive to null meanwhile. Without a closed loop it raises
// multipleRegionsFlag.
void meshCylinderRegion(const SurfacePrimitive* primitive, std::vector<BoundaryChain*>& chains) {
    std::vector<BoundaryChain*> loops = formClosedLoops(chains);
    if (loops.empty()) {
        multipleRegionsFlag = 1;
        return;
    }
    std::vector<RegionPolygon*> polygons;
    RegionPolygon* widest = nullptr;
    double extent = -none, low = 0, high = 0;
    for (BoundaryChain* loop : loops) {
        RegionPolygon* polygon = buildLoopPolygon(loop);
        polygons.push_back(polygon);
        // The unwrapped values are written back here, so the outline no longer jumps at the seam
        // and one shift can move it as a whole.
        auto range = computePeriodicLoopRange(polygon, 0, true);
        if (range.second - range.first > extent) extent = range.second - range.first, widest = polygon, low = range.first, high = range.second;
    }
    // A range of 0.8 to 1.1 has its middle at 0.95, so the shift is -0.45 and the outline lies
    // between 0.35 and 0.65, well away from the seam.
    const double shift = 0.5 - (low + high) * 0.5;
    std::unordered_set<RegionNode*> visited(widest->nodes.begin(), widest->nodes.begin() + widest->nodeCount);
    for (RegionNode* n : visited) n->coordinates[0] += shift;
    markNodesOfChains(chains);
    for (RegionNode* n : regionMeshLists.nodeTable) {
        if (!n->junctionMark || visited.count(n)) continue;
        double p[2] = {n->coordinates[0] + shift, n->coordinates[1]};
        // Holes get the same shift and are then brought into the outline by one turn where needed.
        // With shift -0.45 a hole node at 0.05 goes to -0.4, lies before the outline and becomes
        // 0.6.
        int side = locatePointAgainstLoop(widest, p);
        if (side == -1) p[0] += 1;
        else if (side == 1) p[0] -= 1;
        double developed[2];
        developCylinderParameters(primitive, p[0], p[1], developed);
        n->coordinates[0] = developed[0], n->coordinates[1] = developed[1], n->coordinates[2] = 0;
    }
    // The outline is developed last: locatePointAgainstLoop compared the other nodes with its
    // parameters, which would be gone if it had been developed first.
    for (RegionNode* n : visited) {
        double developed[2];
        developCylinderParameters(primitive, n->coordinates[0], n->coordinates[1], developed);
        n->coordinates[0] = developed[0], n->coordinates[1] = developed[1], n->coordinates[2] = 0;
    }
    for (RegionPolygon* p : polygons) destroyRegionPolygon(p);
    const size_t firstNew = regionMeshLists.nodeTable.size();
    meshPatchRegion(chains);
    if (failed()) return;
    // Just the nodes the mesher added are turned back into parameters. The boundary nodes stay
    // developed, and restoreBoundaryParameters gives them their saved values.
    for (size_t i = firstNew; i < regionMeshLists.nodeTable.size(); ++i) {
        RegionNode* n = regionMeshLists.nodeTable[i];
        double parameters[2];
        undevelopCylinderPoint(primitive, n->coordinates, parameters);
        // Undoes the turn from above and brings u back into one period. With shift -0.45 a node
        // meshed at 0.6 has u 1.05 and ends at 0.05.
        double u = parameters[0] - shift;
        if (u > 1) u -= 1;
        else if (u < 0) u += 1;
        n->coordinates[0] = u, n->coordinates[1] = parameters[1], n->coordinates[2] = 0;
    }
}

// Meshes in the unrolled square, with no development. Each loop is unwrapped in both directions,
// and the widest range in u and the widest in v are noted separately as the frame the other loops
// must fit.
void meshTorusRegion(std::vector<BoundaryChain*>& chains) {
    std::vector<BoundaryChain*> loops = formLoopsAndOpenPaths(chains);
    struct Ranged {
        RegionPolygon* polygon;
        double low[2], high[2];
    };
    std::vector<Ranged> ranged;
    double extent[2] = {-none, -none}, refLow[2] = {0, 0}, refHigh[2] = {0, 0};
    size_t reference = 0;
    for (BoundaryChain* loop : loops) {
        Ranged r{buildLoopPolygon(loop), {0, 0}, {0, 0}};
        for (int axis = 0; axis < 2; ++axis) {
            auto range = computePeriodicLoopRange(r.polygon, axis, true);
            r.low[axis] = range.first, r.high[axis] = range.second;
            if (range.second - range.first > extent[axis]) {
                extent[axis] = range.second - range.first;
                refLow[axis] = range.first, refHigh[axis] = range.second;
                reference = ranged.size();
            }
        }
        ranged.push_back(r);
    }
    // Moves each other loop by whole turns towards the frame: with a frame of 0.8 to 1.3 a hole at
    // 0.1 to 0.2 goes to 1.1 to 1.2. The reference loop stays put. Nodes are moved through a set,
    // so one that the polygon lists twice is moved once.
    for (size_t i = 0; i < ranged.size(); ++i) {
        if (i == reference) continue;
        Ranged& r = ranged[i];
        std::unordered_set<RegionNode*> own(r.polygon->nodes.begin(), r.polygon->nodes.begin() + r.polygon->nodeCount);
        for (int axis = 0; axis < 2; ++axis) {
            double low = r.low[axis], high = r.high[axis];
            while (low < refLow[axis]) {
                for (RegionNode* n : own) n->coordinates[axis] += 1;
                low += 1;
            }
            while (high > refHigh[axis]) {
                for (RegionNode* n : own) n->coordinates[axis] -= 1;
                high -= 1;
            }
        }
    }
    for (Ranged& r : ranged) destroyRegionPolygon(r.polygon);
    const size_t firstNew = regionMeshLists.nodeTable.size();
    meshPatchRegion(chains);
    if (failed()) return;
    // The new nodes may stand in a neighbouring period and are brought back to 0 to 1 in both
    // directions. On failure this is left out, as the run's result is dropped anyway.
    for (size_t i = firstNew; i < regionMeshLists.nodeTable.size(); ++i)
        for (int axis = 0; axis < 2; ++axis) {
            double& c = regionMeshLists.nodeTable[i]->coordinates[axis];
            while (c > 1) c -= 1;
            while (c < 0) c += 1;
        }
}

// Saves the parameters, lets the mesher for the kind change them freely and restores them at the
// end, after a failure too. There must be no return between clearing currentSurfacePrimitive and
// setting it again, or the later steps would find no primitive. With no current primitive it does
// nothing.
void meshLoopsByPrimitiveKind(std::vector<BoundaryChain*>& chains) {
    SurfacePrimitive* primitive = currentSurfacePrimitive;
    if (!primitive) return;
    std::vector<BoundaryChain*> all = chainsOfLoops(chains);
    saveBoundaryParameters(all);
    if (isFlatKind(primitive->kind)) {
        meshPatchRegion(all);
    } else if (primitive->kind == primitiveCylinder) {
        // The development is a plane: distances and angles are plane ones while it is meshed.
        currentSurfacePrimitive = nullptr;
        meshCylinderRegion(primitive, all);
        currentSurfacePrimitive = primitive;
    } else if (primitive->kind == primitiveTorus) {
        meshTorusRegion(all);
    } else if (primitive->kind == primitiveSphere) {
        // The projection plane measures plain distances.
        currentSurfacePrimitive = nullptr;
        meshSphereRegion(all);
        currentSurfacePrimitive = primitive;
    }
    restoreBoundaryParameters(all);
}

// Cuts the band between two loops that run round in u into one closed outline, meshes it with the
// other loops as holes and joins the cut again. The elements are left in regionMeshLists for the
// caller to commit. On a torus the v values of the two loops' nodes may be changed by whole turns.
void meshBandBetweenWrappingLoops(RegionPolygon* a, RegionPolygon* b, const std::vector<BoundaryChain*>& others) {
    SurfacePrimitive* primitive = currentSurfacePrimitive;
    if (primitive && primitive->kind == primitiveTorus && !others.empty()) {
        double tallest = -none, top = 0;
        for (BoundaryChain* loop : others) {
            RegionPolygon* polygon = buildLoopPolygon(loop);
            auto range = computePeriodicLoopRange(polygon, 1, true);
            if (range.second - range.first > tallest) tallest = range.second - range.first, top = range.second;
            destroyRegionPolygon(polygon);
        }
        double ta = computePeriodicLoopRange(a, 1, true).second, tb = computePeriodicLoopRange(b, 1, true).second;
        auto moveAll = [](RegionPolygon* p, double by) {
            std::unordered_set<RegionNode*> own(p->nodes.begin(), p->nodes.begin() + p->nodeCount);
            for (RegionNode* n : own) n->coordinates[1] += by;
        };
        // Moves one rim at a time by a turn in v until the top of the tallest hole lies between
        // the two. With rim tops 0.2 and 0.6 and a hole up to 0.9, the rim at 0.2 goes to 1.2 and
        // the band runs from 0.6 to 1.2. The guard ends the loop after eight rounds.
        for (int guard = 0; guard < 8; ++guard) {
            if (ta > tb) std::swap(a, b), std::swap(ta, tb);
            if (top < ta) {
                moveAll(b, -1);
                double lowered = tb - 1;
                std::swap(a, b);
                tb = ta, ta = lowered;
            } else if (top > tb) {
                moveAll(a, 1);
                double raised = ta + 1;
                std::swap(a, b);
                ta = tb, tb = raised;
            } else {
                break;
            }
        }
    }
    auto [gapLow, gapHigh] = findWidestFreeParameterGap(others, 0);
    // The seam goes through the middle of the widest stretch of u without a hole, as a cut through
    // a hole would break the outline. Each loop then gives its node nearest to that value, so the
    // seam ends on existing nodes.
    const double s = 0.5 * (gapLow + gapHigh);
    const int32_t iA = nearestPosition(a, s), iB = nearestPosition(b, s);
    RegionNode* endA = a->nodes[iA];
    RegionNode* endB = b->nodes[iB];
    // The seam runs the short way from A's end to B's, in u as in v.
    const double keptB = endB->coordinates[0];
    endB->coordinates[0] = unwrapPeriodicCoordinate(endA->coordinates[0], keptB);
    int16_t keptMode = periodicDistanceMode;
    periodicDistanceMode = 1;
    int32_t divisions = 0;
    std::vector<RegionNode*> seam = makeCutNodes(endA, endB, &divisions, -1, true);
    periodicDistanceMode = keptMode;
    // The end node belongs to the loop as well, so its own u comes back before the outline is
    // built from it.
    endB->coordinates[0] = keptB;
    // Brings the seam nodes to within half a period of 0.5, which is 0 to 1: a node at 1.04
    // becomes 0.04.
    for (RegionNode* n : seam) n->coordinates[0] = unwrapPeriodicCoordinate(0.5, n->coordinates[0]);
    const int dA = senseAt(a, iA), dB = senseAt(b, iB);

    std::vector<RegionCurve> band(4);
    // Goes once round and lists the start node again at the end: with 4 nodes and start 2 the
    // order is 2, 3, 0, 1, 2.
    for (int32_t k = 0; k <= a->nodeCount; ++k) band[0].nodes.push_back(a->nodes[(iA + k) % a->nodeCount]);
    for (int32_t k = 0; k <= b->nodeCount; ++k) {
        // B has to run against the direction of A for the outline to close without crossing
        // itself, so it is walked backwards when both loops have the same sense. The double
        // remainder keeps the index in range: 5 nodes, start 1 and step 3 give -2, which becomes
        // 3.
        int32_t at = dA == dB ? iB - k : iB + k;
        band[1].nodes.push_back(b->nodes[((at % b->nodeCount) + b->nodeCount) % b->nodeCount]);
    }
    band[2].nodes.push_back(endA);
    band[2].nodes.insert(band[2].nodes.end(), seam.begin(), seam.end());
    band[2].nodes.push_back(endB);
    const size_t n = band[2].nodes.size() - 1;
    std::unordered_set<RegionNode*> twins;
    for (size_t k = 0; k <= n; ++k) {
        RegionNode* twin = makeTwin(band[2].nodes[n - k]);
        twins.insert(twin);
        band[3].nodes.push_back(twin);
    }
    // Closes the four curves into one outline: from the twin of endA round A to endA, up the seam
    // to endB, round B to the twin of endB and down the twins. Without these two replacements the
    // rims would begin and end at the same node and the cut would have no width.
    band[0].nodes.front() = band[3].nodes.back();
    band[1].nodes.back() = band[3].nodes.front();
    // Seam nodes and twins were made after markBoundaryCorners ran, so they get their mark here.
    for (RegionCurve& curve : band)
        for (RegionNode* node : curve.nodes) node->cornerMark = 1;

    std::vector<BoundaryChain*> chains = keep(buildBoundaryChains(band));
    std::vector<BoundaryChain*> rest = chainsOfLoops(others);
    chains.insert(chains.end(), rest.begin(), rest.end());
    // The band's outline is the region's outer loop: its nodes stand among the boundary
    // nodes while it is meshed, the seam and the rims made for it too.
    std::vector<RegionNode*>& boundary = regionMeshLists.boundaryNodes;
    const size_t boundaryCount = boundary.size();
    for (RegionCurve& curve : band) boundary.insert(boundary.end(), curve.nodes.begin(), curve.nodes.end());
    meshLoopsByPrimitiveKind(chains);
    // The list goes back to its old length because meshPrimitiveRegion maps it to the model at the
    // end. Seam nodes left in it would be mapped twice, once from here and once as new nodes of
    // the table.
    boundary.resize(boundaryCount);
    if (failed()) return;
    // The elements on both sides of the cut now share the source nodes, which makes the band
    // whole. The twins leave the table afterwards, when no element refers to them.
    replaceBySources(twins);
    dropFromNodeTable(twins);
}

// Chooses the method by the number of loops that run round the primitive, and leaves the elements
// in regionMeshLists uncommitted. More than two such loops give false. A true result does not rule
// out a failure, so callers test failed() as well.
bool meshRegionWithWrappingLoops(std::vector<BoundaryChain*>& loops) {
    for (BoundaryChain* loop : loops) loop->usedMark = 0;
    std::vector<RegionPolygon*> wrapping;
    // Picks the wrapping loops in order of rising seamValue. usedMark keeps one from being picked
    // again, and what stays unmarked are the holes.
    for (;;) {
        BoundaryChain* next = nullptr;
        double lowest = none;
        for (BoundaryChain* loop : loops)
            if (!loop->usedMark && loop->wrapCount != 0 && loop->seamValue < lowest) lowest = loop->seamValue, next = loop;
        if (!next) break;
        wrapping.push_back(spacedLoopPolygon(next));
        next->usedMark = 1;
    }
    std::vector<BoundaryChain*> others;
    for (BoundaryChain* loop : loops)
        if (!loop->usedMark) others.push_back(loop);
    auto release = [&]() {
        for (RegionPolygon* p : wrapping) destroyRegionPolygon(p);
    };
    const bool torus = currentSurfacePrimitive && currentSurfacePrimitive->kind == primitiveTorus;
    bool found = true;
    if (wrapping.empty() || (wrapping.size() == 1 && !torus)) {
        meshLoopsByPrimitiveKind(loops);
    } else if (wrapping.size() == 1) {
        RegionPolygon* w0 = wrapping[0];
        auto range = computePeriodicLoopRange(w0, 1, true);
        // A single loop round a torus bounds a band that starts and ends at that loop. The copy
        // serves as the second rim, one turn further in v.
        RegionPolygon* copy = duplicateRegionPolygon(w0);
        std::unordered_set<RegionNode*> copies(copy->nodes.begin(), copy->nodes.begin() + copy->nodeCount);
        // Moves whichever rim keeps the band nearer the middle of the period. A loop at 0.1 to 0.2
        // has its copy raised to 1.1 to 1.2, while one at 0.7 to 0.8 is itself lowered to -0.3 to
        // -0.2.
        if (std::fabs(range.first - 0.5) > std::fabs(range.second - 0.5)) {
            for (RegionNode* c : copies) c->coordinates[1] += 1;
        } else {
            std::unordered_set<RegionNode*> own(w0->nodes.begin(), w0->nodes.begin() + w0->nodeCount);
            for (RegionNode* o : own) o->coordinates[1] -= 1;
        }
        meshBandBetweenWrappingLoops(w0, copy, others);
        found = !failed();
        if (found) {
            // The twins of the cut are already gone, and some had the copy's nodes as sources.
            // This second pass turns those into the loop's own nodes and closes the surface in v.
            replaceBySources(copies);
            dropFromNodeTable(copies);
        }
        destroyRegionPolygon(copy);
    } else if (wrapping.size() == 2) {
        meshBandBetweenWrappingLoops(wrapping[0], wrapping[1], others);
    } else {
        found = false;
    }
    release();
    return found;
}

namespace {

// A closed rim of new nodes at the values on v = level, the path ends standing in it as
// themselves, with the cut nodes between them kept on the rim.
RegionPolygon* buildRim(const std::vector<double>& values, const std::vector<RegionNode*>& ends, double level,
                        double spacing) {
    std::vector<RegionNode*> stops;
    for (double u : values) {
        RegionNode* stop = nullptr;
        // An exact comparison is enough, as rimValues took these numbers from the same end nodes.
        // Using the path's own node joins the mesh to the path; a new node beside it would leave a
        // gap.
        for (RegionNode* e : ends)
            if (e->coordinates[0] == u) stop = e;
        if (!stop) stop = newParameterNode(u, level, spacing);
        if (stop->targetSpacing <= 0) stop->targetSpacing = spacing;
        stops.push_back(stop);
    }
    std::vector<RegionNode*> ring;
    for (size_t i = 0; i < stops.size(); ++i) {
        RegionNode* from = stops[i];
        RegionNode* to = stops[(i + 1) % stops.size()];
        ring.push_back(from);
        // The last side runs on over the seam to the first stop, one period further.
        const double keptU = to->coordinates[0];
        if (i + 1 == stops.size()) to->coordinates[0] += 1;
        int32_t divisions = 0;
        std::vector<RegionNode*> cut = makeCutNodes(from, to, &divisions, -1, true);
        to->coordinates[0] = keptU;
        for (RegionNode* c : cut) {
            // Cut nodes are held to the rim's level, and those on the last side that passed u = 1
            // come back into the period.
            c->coordinates[1] = level;
            if (c->coordinates[0] >= 1) c->coordinates[0] -= 1;
            ring.push_back(c);
        }
    }
    RegionPolygon* rim = createRegionPolygon(static_cast<int32_t>(ring.size()));
    std::copy(ring.begin(), ring.end(), rim->nodes.begin());
    computeSideLengths(rim);
    computeNodeSpacing(rim, 0.5);
    return rim;
}

// The u values of a rim: every path end, and the quarter marks more than 0.1 from them.
std::vector<double> rimValues(const std::vector<RegionNode*>& ends) {
    // The ends must be sorted by u. One end at 0.3 gives 0, 0.3, 0.5 and 0.75: the mark at 0.25 is
    // dropped because it is just 0.05 away, which would make a very short side. A start at 0 is
    // added when no end lies near the seam on either side.
    std::vector<double> values;
    if (ends.empty() || (ends.front()->coordinates[0] > 0.1 && 1 - ends.back()->coordinates[0] > 0.1)) values.push_back(0);
    double prev = 0, next = ends.empty() ? 2 : ends.front()->coordinates[0];
    size_t taken = 0;
    for (double q : {0.25, 0.5, 0.75}) {
        while (taken < ends.size() && ends[taken]->coordinates[0] < q) {
            prev = ends[taken]->coordinates[0];
            values.push_back(prev);
            ++taken;
            // 2 lies beyond any u of a rim, so with no end left the test against the next one
            // passes.
            next = taken < ends.size() ? ends[taken]->coordinates[0] : 2;
        }
        if (q - prev > 0.1 && next - q > 0.1) values.push_back(q);
    }
    for (; taken < ends.size(); ++taken) values.push_back(ends[taken]->coordinates[0]);
    return values;
}

// The height of the loop's polygon at u = um, on its last side that spans um (or um + 1
// or um - 1 in the unwrapped walk).
bool loopHeightAt(const RegionPolygon* polygon, double um, double* height) {
    bool found = false;
    const int32_t n = polygon->nodeCount;
    if (n == 0) return false;
    // Begins with the last node as the previous one, so the closing side is looked at too.
    double prevU = polygon->nodes[n - 1]->coordinates[0];
    double prevV = polygon->nodes[n - 1]->coordinates[1];
    for (int32_t i = 0; i < n; ++i) {
        double u = unwrapPeriodicCoordinate(prevU, polygon->nodes[i]->coordinates[0]);
        double v = polygon->nodes[i]->coordinates[1];
        for (double t : {um, um + 1, um - 1}) {
            if (!((prevU <= t && t <= u) || (u <= t && t <= prevU))) continue;
            // For a side from (0.2, 0) to (0.6, 1) and t = 0.3, m is 0.75 and the height 0.25.
            // Where u hardly changes along the side, the node's own v is used instead of dividing
            // by almost zero.
            double m = std::fabs(u - prevU) < 1e-6 ? 0 : (u - t) / (u - prevU);
            *height = (1 - m) * v + m * prevV;
            found = true;
            break;
        }
        prevU = u, prevV = v;
    }
    return found;
}

// 0 when every node of the closed loop lies on the bottom rim v = 0, 1 on the top rim,
// -1 otherwise.
int rimOfLoop(BoundaryChain* loop) {
    RegionPolygon* polygon = buildLoopPolygon(loop);
    // Both start as false for a loop without nodes, which then counts as lying on neither rim.
    bool bottom = polygon->nodeCount > 0, top = bottom;
    for (int32_t i = 0; i < polygon->nodeCount; ++i) {
        const double v = polygon->nodes[static_cast<size_t>(i)]->coordinates[1];
        bottom = bottom && std::fabs(v) < 1e-6;
        top = top && std::fabs(1 - v) < 1e-6;
    }
    destroyRegionPolygon(polygon);
    return bottom ? 0 : top ? 1 : -1;
}

}  // namespace

// Gives the bottom rim first and the top rim second, both owned by the caller. Path ends within
// 1e-6 of v = 0 or v = 1 become nodes of that rim, and other ends are passed over. rimLoops may be
// null; otherwise it has two entries, bottom and top, either of which may be null.
std::pair<RegionPolygon*, RegionPolygon*> buildCylinderRimLoops(const std::vector<BoundaryChain*>& openPaths,
                                                                double spacing, BoundaryChain* const* rimLoops) {
    std::vector<RegionNode*> bottom, top;
    for (BoundaryChain* path : openPaths) {
        RegionPolygon* polygon = buildLoopPolygon(path);
        for (RegionNode* end : {polygon->nodes.front(), polygon->nodes[static_cast<size_t>(polygon->nodeCount - 1)]}) {
            if (std::fabs(end->coordinates[1]) < 1e-6) bottom.push_back(end);
            else if (std::fabs(1 - end->coordinates[1]) < 1e-6) top.push_back(end);
        }
        destroyRegionPolygon(polygon);
    }
    auto byU = [](const RegionNode* a, const RegionNode* b) { return a->coordinates[0] < b->coordinates[0]; };
    // rimValues walks the ends in one pass, so they must come in rising u.
    std::sort(bottom.begin(), bottom.end(), byU);
    std::sort(top.begin(), top.end(), byU);
    // The user's own closed curve along a rim no path ends on is that rim; a second rim
    // made beside it would bound a band of no height.
    auto rim = [&](const std::vector<RegionNode*>& ends, int level) {
        if (rimLoops && rimLoops[level] && ends.empty()) return spacedLoopPolygon(rimLoops[level]);
        return buildRim(rimValues(ends), ends, level, spacing);
    };
    return {rim(bottom, 0), rim(top, 1)};
}

// Divides the cylinder into bands stacked from the bottom rim to the top one, with the wrapping
// curves as borders, and commits each band as its own batch. It takes over both rims and destroys
// them. Failures are not tested here; meshPrimitiveRegion drops all batches if a flag is set.
void meshCylinderBands(const std::vector<BoundaryChain*>& openPaths, const std::vector<BoundaryChain*>& loops,
                       std::pair<RegionPolygon*, RegionPolygon*> rims) {
    std::vector<BoundaryChain*> entries(loops);
    entries.insert(entries.end(), openPaths.begin(), openPaths.end());
    classifyLoopWrapping(entries);
    for (BoundaryChain* e : entries) e->usedMark = 0;
    std::vector<RegionPolygon*> wrapping;
    for (;;) {
        BoundaryChain* next = nullptr;
        double lowest = none;
        for (BoundaryChain* e : entries)
            if (!e->usedMark && e->wrapCount != 0 && e->seamValue < lowest) lowest = e->seamValue, next = e;
        if (!next) break;
        wrapping.push_back(spacedLoopPolygon(next));
        next->usedMark = 1;
    }
    RegionPolygon* lower = rims.first;
    auto meshBand = [&](RegionPolygon* upper, const std::vector<BoundaryChain*>& taken) {
        prepareMeshWorkLists();
        meshBandBetweenWrappingLoops(lower, upper, taken);
        commitPrimitiveRegionMesh();
        // The upper border of this band is the lower one of the next. Both use the same nodes, so
        // neighbouring bands fit together.
        lower = upper;
    };
    for (RegionPolygon* w : wrapping) {
        std::vector<BoundaryChain*> taken;
        for (BoundaryChain* e : entries) {
            // An entry goes to the first band whose upper border passes above its middle node, and
            // the mark keeps it out of later ones. Entries without a middle node are left for the
            // last band.
            if (e->usedMark || !e->middleNode) continue;
            double h = 0;
            if (loopHeightAt(w, e->middleNode->coordinates[0], &h) && e->middleNode->coordinates[1] < h) {
                taken.push_back(e);
                e->usedMark = 1;
            }
        }
        meshBand(w, taken);
    }
    std::vector<BoundaryChain*> rest;
    for (BoundaryChain* e : entries)
        if (!e->usedMark) rest.push_back(e);
    meshBand(rims.second, rest);
    // Destroyed after the last band, because each border was still in use as the lower one of the
    // band above it.
    for (RegionPolygon* p : wrapping) destroyRegionPolygon(p);
    destroyRegionPolygon(rims.first);
    destroyRegionPolygon(rims.second);
}

// Makes a ring round the torus at a constant v in the middle of the widest stretch free of the
// entries, so that it crosses none of them. It starts from four nodes a quarter apart, with cut
// nodes between them at the entries' mean spacing. Gives null when the chains form no closed loop.
BoundaryChain* makeTorusSeamLoop(const std::vector<BoundaryChain*>& entries) {
    auto gap = findWidestFreeParameterGap(entries, 1);
    const double m = 0.5 * (gap.first + gap.second);
    const double spacing = meanSpacingOf(entries);
    int16_t keptMode = periodicDistanceMode;
    periodicDistanceMode = 2;
    RegionNode* corners[4];
    for (int k = 0; k < 4; ++k) corners[k] = newParameterNode(0.25 * k, m, spacing);
    RegionCurve seamLoop{};
    for (int k = 0; k < 4; ++k) {
        int next = (k + 1) % 4;
        // The fourth side runs from 0.75 to 1, not back to 0.
        if (next == 0) corners[0]->coordinates[0] = 1;
        int32_t divisions = 0;
        std::vector<RegionNode*> cut = makeCutNodes(corners[k], corners[next], &divisions, -1, true);
        for (RegionNode* c : cut) c->coordinates[1] = m;
        seamLoop.nodes.push_back(corners[k]);
        seamLoop.nodes.insert(seamLoop.nodes.end(), cut.begin(), cut.end());
    }
    // The first node is listed again at the end to close the ring.
    seamLoop.nodes.push_back(corners[0]);
    for (RegionNode* node : seamLoop.nodes) node->cornerMark = 1;
    periodicDistanceMode = keptMode;
    std::vector<RegionCurve> own{seamLoop};
    std::vector<BoundaryChain*> seamChains = keep(buildBoundaryChains(own));
    std::vector<BoundaryChain*> loop = formClosedLoops(seamChains);
    classifyLoopWrapping(loop);
    return loop.empty() ? nullptr : loop.front();
}

// The rest of a torus can be unrolled as a band only when some loop runs round it, so a ring is
// added if none does. Failure shows as a set flag or as no batch, both of which
// meshPrimitiveRegion tests.
void meshTorusOutside(std::vector<BoundaryChain*>& chains) {
    std::vector<BoundaryChain*> entries = formLoopsAndOpenPaths(chains);
    bool wraps = false;
    for (BoundaryChain* e : entries) wraps = wraps || e->wrapCount != 0;
    if (!wraps)
        if (BoundaryChain* seam = makeTorusSeamLoop(entries)) entries.push_back(seam);
    prepareMeshWorkLists();
    if (meshRegionWithWrappingLoops(entries) && !failed()) commitPrimitiveRegionMesh();
}

// Moves the current elements out as a batch with their edges and the nodes they use, in table
// order, and readies the lists for the next region. The lists are copied but the records are
// shared. An empty element list would still add a batch.
void commitPrimitiveRegionMesh() {
    std::unordered_set<RegionNode*> used;
    for (RegionElement* e : regionMeshLists.elements)
        for (int32_t k = 0; k < e->nodeCount; ++k) used.insert(e->nodes[k]);
    PrimitiveMeshBatch batch;
    for (RegionNode* n : regionMeshLists.nodeTable)
        if (used.count(n)) batch.usedNodes.push_back(n);
    regionMeshLists.edges.clear();
    buildMeshEdges(regionMeshLists.elements.data(), 0, static_cast<int32_t>(regionMeshLists.elements.size()));
    batch.elements = regionMeshLists.elements;
    batch.edges = regionMeshLists.edges;
    // Clears the links left from this region, as nodes on a border are used again by the next one.
    for (RegionNode* n : batch.usedNodes) n->chainPrev = n->chainNext = nullptr;
    primitiveMeshBatches.push_back(batch);
    prepareMeshWorkLists();
}

namespace {

// An inner mid-side node on the surface half way between its corners' parameters, the
// periodic ones the short way round.
void placeMidSideNode(const SurfacePrimitive* primitive, const RegionNode* a, RegionNode* middle, const RegionNode* b) {
    // On a sphere the middle is the sum of the two radius vectors scaled to the radius: with
    // radius 2 about the origin, (2, 0, 0) and (0, 2, 0) give (1.414, 1.414, 0). Opposite corners
    // have the sum zero and no single middle, so they fall through to the parameters.
    if (primitive->kind == primitiveSphere) {
        // Half way along the great circle, in space: the parameters fold at the poles and
        // the seam, and lose digits near the poles.
        double centre[3], sum[3];
        getSurfacePrimitiveOrigin(primitive, centre);
        for (int c = 0; c < 3; ++c) sum[c] = a->coordinates[c] + b->coordinates[c] - 2 * centre[c];
        const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
        if (length > 0) {
            for (int c = 0; c < 3; ++c) middle->coordinates[c] = centre[c] + primitive->radius1 * sum[c] / length;
            return;
        }
    }
    double pa[2], pb[2];
    findSurfacePrimitiveParameters(primitive, a->coordinates, pa);
    findSurfacePrimitiveParameters(primitive, b->coordinates, pb);
    const bool periodicU = primitive->kind == primitiveCylinder || primitive->kind == primitiveTorus;
    const bool periodicV = primitive->kind == primitiveTorus;
    // Corners at u 0.02 and 0.9 are averaged as 0.02 and -0.1, giving -0.04, which the lines below
    // raise to 0.96. A plain mean of 0.46 would put the node on the far side.
    if (periodicU) pb[0] = unwrapPeriodicCoordinate(pa[0], pb[0]);
    if (periodicV) pb[1] = unwrapPeriodicCoordinate(pa[1], pb[1]);
    double half[2] = {0.5 * (pa[0] + pb[0]), 0.5 * (pa[1] + pb[1])};
    if (periodicU && half[0] < 0) half[0] += 1;
    if (periodicV && half[1] < 0) half[1] += 1;
    mapCurrentPrimitivePoint(half, middle->coordinates);
}

}  // namespace

namespace {

// The notice says why; the run stops without another.
void tooCoarseForOverlay() {
    reportNotice("Curve division is too coarse for mesh generation.  Increase the number of division on the curve and try again.");
    regionMeshAbortFlag = 1;
}

// Several chains and the whole rest go over a template; a single loop of a narrow neck
// is meshed in its own projection, as is a wide one the template could not take.
bool meshSphereRegionByPart(std::vector<BoundaryChain*>& chains, int16_t partCode) {
    // A true result after a failure says merely that the run is over and needs no second notice;
    // the caller tests failed() itself. After the overlay nothing is committed here, so it must
    // have filled primitiveMeshBatches on its own.
    if (partCode == primitivePartOutside) {
        if (meshSphereRegionByOverlay(chains, 2) || failed()) return true;
        tooCoarseForOverlay();
        return false;
    }
    if (chains.size() > 1) {
        // The caps a loop bounds alone go; what lies between the loops stays.
        if (meshSphereRegionByOverlay(chains, 2) || failed()) return true;
        tooCoarseForOverlay();
        return false;
    }
    std::vector<BoundaryChain*> loops = formLoopsAndOpenPaths(chains);
    // For a wide loop the overlay is tried first. If it finds no mesh without raising a flag, the
    // loops are formed again from the chains and meshed in the projection.
    if (!loops.empty() && measureLoopNeckChord(loops.front()) > 1.6) {
        if (meshSphereRegionByOverlay(chains, 1) || failed()) return true;
        loops = formLoopsAndOpenPaths(chains);
    }
    prepareMeshWorkLists();
    // An open path bounds nothing: no elements, no mesh.
    const bool meshed = meshRegionWithWrappingLoops(loops) && !regionMeshLists.elements.empty();
    if (meshed && !failed()) commitPrimitiveRegionMesh();
    return meshed;
}

}  // namespace

// Needs currentSurfacePrimitive and regionCurves to be set. On true the batches hold the mesh with
// its nodes in model coordinates; on false there are none. Chains from the run live on until
// finishPrimitiveRegionRun.
bool meshPrimitiveRegion(int16_t partCode) {
    SurfacePrimitive* primitive = currentSurfacePrimitive;
    primitiveMeshBatches.clear();
    if (!primitive) return false;
    multipleRegionsFlag = regionMeshAbortFlag = 0;
    std::vector<RegionNode*>& table = regionMeshLists.nodeTable;
    table.clear();
    // A node shared by two curves enters the table once. The curve nodes fill the front of the
    // table, so everything from firstNew on was made by this run.
    std::unordered_set<RegionNode*> seen;
    for (RegionCurve& curve : regionCurves)
        for (RegionNode* n : curve.nodes)
            if (seen.insert(n).second) table.push_back(n);
    for (size_t i = 0; i < table.size(); ++i) table[i]->tableIndex = static_cast<int32_t>(i);
    if (!markBoundaryCorners()) return false;
    std::vector<RegionNode*>& boundary = regionMeshLists.boundaryNodes;
    // Just the corner nodes go to parameters. Mid-side nodes of the curves keep their model
    // coordinates and must not be mapped back at the end.
    boundary.clear();
    for (RegionNode* n : table)
        if (n->cornerMark) boundary.push_back(n);
    mapNodesToRegionCoordinates(boundary.data(), static_cast<int32_t>(boundary.size()));
    prepareMeshWorkLists();
    const size_t firstNew = table.size();
    std::vector<BoundaryChain*> chains = keep(buildBoundaryChains(regionCurves));
    const int16_t kind = primitive->kind;
    bool meshed = true;
    // A patch or plane has no rest beyond the loops: either part is the region they bound.
    if (isFlatKind(kind)) {
        meshLoopsByPrimitiveKind(chains);
        if (!failed()) commitPrimitiveRegionMesh();
    } else if (partCode == primitivePartInside && (kind == primitiveCylinder || kind == primitiveTorus)) {
        std::vector<BoundaryChain*> loops = formLoopsAndOpenPaths(chains);
        meshed = meshRegionWithWrappingLoops(loops);
        if (meshed && !failed()) commitPrimitiveRegionMesh();
    } else if (partCode == primitivePartOutside && kind == primitiveCylinder) {
        std::vector<BoundaryChain*> loops = formClosedLoops(chains);
        std::vector<BoundaryChain*> rest;
        for (BoundaryChain* c : chains)
            if (!c->inLoop) rest.push_back(c);
        std::vector<BoundaryChain*> paths = formOpenPaths(rest);
        std::vector<BoundaryChain*> entries(loops);
        entries.insert(entries.end(), paths.begin(), paths.end());
        std::vector<BoundaryChain*> holes;
        BoundaryChain* rimLoops[2] = {nullptr, nullptr};
        // The first loop that lies fully on a rim serves as that rim. Further ones on the same
        // rim, and loops elsewhere, are passed on to be sorted into the bands.
        for (BoundaryChain* loop : loops) {
            int rim = rimOfLoop(loop);
            if (rim >= 0 && !rimLoops[rim]) rimLoops[rim] = loop;
            else holes.push_back(loop);
        }
        meshCylinderBands(paths, holes, buildCylinderRimLoops(paths, meanSpacingOf(entries), rimLoops));
    } else if (partCode == primitivePartOutside && kind == primitiveTorus) {
        meshTorusOutside(chains);
    } else if (kind == primitiveSphere) {
        meshed = meshSphereRegionByPart(chains, partCode);
    } else {
        // Reached for a cylinder or torus with a part code other than inside or outside, and for
        // kinds not handled above.
        meshed = false;
    }
    // Back to the model: the boundary corners and the nodes made; the curves' mid-side
    // nodes never left it.
    mapNodesToModelCoordinates(boundary.data(), 0, static_cast<int32_t>(boundary.size()));
    mapNodesToModelCoordinates(table.data(), static_cast<int32_t>(firstNew), static_cast<int32_t>(table.size()));
    // Tested after the mapping, so the curve nodes are back in the model even when the run failed.
    if (failed() || !meshed || primitiveMeshBatches.empty()) {
        primitiveMeshBatches.clear();
        return false;
    }
    if (autoMeshElementOrder != 1)
        for (PrimitiveMeshBatch& batch : primitiveMeshBatches) {
            // convertToQuadraticElements works on the shared lists, so each batch is loaded into
            // them and read back afterwards.
            regionMeshLists.elements = batch.elements;
            regionMeshLists.edges = batch.edges;
            regionMeshLists.usedNodes = batch.usedNodes;
            const size_t before = table.size();
            convertToQuadraticElements();
            // Holds the mid-side nodes just made. Erasing on first sight places a node shared by
            // two elements once, and nodes from the user's curves are not in the set and stay
            // where they are. In an 8-node element the node at place 7 lies between places 6 and
            // 0.
            std::unordered_set<RegionNode*> made(table.begin() + static_cast<std::ptrdiff_t>(before), table.end());
            for (RegionElement* e : regionMeshLists.elements)
                for (int32_t k = 1; k < e->nodeCount; k += 2)
                    if (made.erase(e->nodes[k])) placeMidSideNode(primitive, e->nodes[k - 1], e->nodes[k], e->nodes[(k + 1) % e->nodeCount]);
            batch.elements = regionMeshLists.elements;
            batch.edges = regionMeshLists.edges;
            batch.usedNodes = regionMeshLists.usedNodes;
        }
    return true;
}

namespace {

// On a sphere the parameters fold at the poles: the elements are tested in the projection
// about the click, where it stands at the origin, those within a quarter turn only.
bool isClickedPointOnSphereMesh(const SurfacePrimitive* primitive) {
    SphereProjection projection;
    setUpSphereProjection(pickedPrimitiveParameter, &projection);
    // Looks at the last batch alone.
    for (const RegionElement* e : primitiveMeshBatches.back().elements) {
        const int32_t step = e->nodeCount >= 6 ? 2 : 1;
        std::vector<std::array<double, 2>> corners;
        bool near = true;
        for (int32_t k = 0; k < e->nodeCount && near; k += step) {
            double uv[2], plane[2];
            findSurfacePrimitiveParameters(primitive, e->nodes[k]->coordinates, uv);
            projectSphereParameter(projection, uv, plane);
            near = plane[0] * plane[0] + plane[1] * plane[1] < 0.25;
            corners.push_back({plane[0], plane[1]});
        }
        if (!near) continue;
        bool positive = false, negative = false;
        // The click stands at the origin, so it is inside a convex element when the cross products
        // of neighbouring corners do not differ in sign. Corners (0.1, 0), (0, 0.1) and (-0.1,
        // -0.1) give 0.01 three times and count as a hit. Values within 1e-14 of zero are a side
        // through the click and have no say.
        for (size_t k = 0; k < corners.size(); ++k) {
            const auto& a = corners[k];
            const auto& b = corners[(k + 1) % corners.size()];
            const double cross = a[0] * b[1] - a[1] * b[0];
            positive = positive || cross > 1e-14;
            negative = negative || cross < -1e-14;
        }
        if (!(positive && negative)) return true;
    }
    return false;
}

}  // namespace

// 0 when the user clicked a region, 1 when the boundary curves were set by hand. The check of the
// clicked side runs only for 0.
uint8_t primitiveMeshSelectionMode = 1;
// The u and v of the click, which the tests of the new mesh compare with its elements.
double pickedPrimitiveParameter[2] = {0, 0};

// 1 when the last batch covers the click and 2 when it does not, or when there is no mesh. The
// numbers match primitivePartToMesh, where 1 is Inside and 2 is Outside, so the caller can compare
// them directly.
int testClickedPointOnNewMesh() {
    const SurfacePrimitive* primitive = currentSurfacePrimitive;
    if (!primitive || primitiveMeshBatches.empty()) return 2;
    if (primitive->kind == primitiveSphere) return isClickedPointOnSphereMesh(primitive) ? 1 : 2;
    const bool periodicU = primitive->kind == primitiveCylinder || primitive->kind == primitiveTorus;
    const bool periodicV = primitive->kind == primitiveTorus;
    for (const RegionElement* e : primitiveMeshBatches.back().elements) {
        // Quadratic elements: the corners stand at the even places. The corners are
        // unwrapped about the first, and the click about it too: elements are small.
        const int32_t step = e->nodeCount >= 6 ? 2 : 1;
        std::vector<std::array<double, 2>> corners;
        for (int32_t k = 0; k < e->nodeCount; k += step) {
            double uv[2];
            findSurfacePrimitiveParameters(primitive, e->nodes[k]->coordinates, uv);
            if (!corners.empty()) {
                if (periodicU) uv[0] = unwrapPeriodicCoordinate(corners.front()[0], uv[0]);
                if (periodicV) uv[1] = unwrapPeriodicCoordinate(corners.front()[1], uv[1]);
            }
            corners.push_back({uv[0], uv[1]});
        }
        double cu = pickedPrimitiveParameter[0], cv = pickedPrimitiveParameter[1];
        // For an element from u 0.98 to 1.03 a click at 0.01 has to be read as 1.01, or it would
        // seem a whole turn away.
        if (periodicU) cu = unwrapPeriodicCoordinate(corners.front()[0], cu);
        if (periodicV) cv = unwrapPeriodicCoordinate(corners.front()[1], cv);
        // Crossings of the ray towards +u; a point on a side counts as covered.
        bool inside = false;
        for (size_t k = 0, j = corners.size() - 1; k < corners.size(); j = k++) {
            const auto& a = corners[k];
            const auto& b = corners[j];
            // Zero when the click is in line with the side. The range test that follows then tells
            // the side itself from its extension.
            const double cross = (b[0] - a[0]) * (cv - a[1]) - (b[1] - a[1]) * (cu - a[0]);
            if (std::fabs(cross) < 1e-12 && std::min(a[0], b[0]) <= cu && cu <= std::max(a[0], b[0]) &&
                std::min(a[1], b[1]) <= cv && cv <= std::max(a[1], b[1]))
                return 1;
            // The uneven comparison counts a corner at the height of the click for one of its two
            // sides, and leaves out level sides, so the division is never by zero.
            if ((a[1] > cv) != (b[1] > cv) && cu < a[0] + (cv - a[1]) * (b[0] - a[0]) / (b[1] - a[1])) inside = !inside;
        }
        if (inside) return 1;
    }
    return 2;
}

// Meshes and, for a clicked region on a sphere or torus, checks that the mesh lies on the wanted
// side. Both sides of a loop are bounded regions there, so the loop alone does not settle which is
// the inside. For All, for other kinds and for curves set by hand the first result stands.
bool meshPrimitiveRegionOnClickedSide(int16_t partCode) {
    const bool meshed = meshPrimitiveRegion(partCode);
    const SurfacePrimitive* primitive = currentSurfacePrimitive;
    if (!meshed || primitiveMeshSelectionMode != 0 || primitivePartToMesh == 3 || !primitive ||
        (primitive->kind != primitiveSphere && primitive->kind != primitiveTorus))
        return meshed;
    // With Inside chosen the mesh must cover the click, and with Outside it must not.
    if (testClickedPointOnNewMesh() == primitivePartToMesh) return true;
    // The loop's inside was taken for the wrong side: the other part, and no third try.
    finishPrimitiveRegionRun();
    return meshPrimitiveRegion(partCode == primitivePartInside ? primitivePartOutside : primitivePartInside);
}

// A typical length for the primitive, chosen by kind: the radius for a sphere, the largest of the
// radii and the height for a cylinder, the larger radius for a torus. Others are measured between
// two control points, and missing data gives 0.
double primitiveSize(const SurfacePrimitive* primitive) {
    if (!primitive) return 0;
    auto distance = [](const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); };
    const int16_t kind = primitive->kind;
    if (kind == primitiveSphere) return primitive->radius1;
    if (kind == primitiveCylinder) return std::max({primitive->radius1, primitive->radius2, primitive->height});
    if (kind == primitiveTorus) return std::max(primitive->radius1, primitive->radius2);
    const int16_t n = primitive->controlPointCount;
    if (!primitive->controlPoints || n < 2) return 0;
    if (kind == primitiveFlatPlane) return n >= 3 ? distance(primitive->controlPoints[1], primitive->controlPoints[2]) : 0;
    return distance(primitive->controlPoints[0], primitive->controlPoints[n - 1]);
}

// Call it after the batches have been read and when nothing refers to the chains any more. Nodes
// and elements are not freed here.
void finishPrimitiveRegionRun() {
    for (BoundaryChain* c : madeChains) delete c;
    madeChains.clear();
    primitiveMeshBatches.clear();
}
