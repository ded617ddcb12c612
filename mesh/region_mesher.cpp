// The plane-region mesher: boundary checks, corner marks and quadratic conversion, and
// the driver. The region is meshed in a plane frame fitted to its outer outline; the
// first attempt uses the least-squares plane, up to three more a searched frame.
#include "mesh/region_mesher.h"

#include "geometry/surface_primitives.h"
#include "geometry/vector_math.h"
#include "mesh/boundary_chains.h"
#include "mesh/curve_division.h"
#include "mesh/mesh_edges.h"
#include "mesh/mesh_improvement.h"
#include "mesh/mismatch_dialogs.h"
#include "mesh/quad_paver.h"
#include "mesh/tria_paver.h"
#include "mesh/region_geometry.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_subdivision.h"
#include "platform/modeless_dialogs.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

int16_t autoMeshElementShape = autoShapeTriangles;
int16_t autoMeshElementOrder = 1;
int16_t meshSmoothingLevel = 3;
int16_t autoMeshErrorCode = 0;
uint8_t multipleRegionsFlag = 0;
uint8_t regionMeshAbortFlag = 0;
// The frame and the origin are set anew by meshOneAttempt, so what an attempt mapped in has to be
// mapped back before the next one picks its frame.
double RegionFrame[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
double regionOrigin[3] = {0, 0, 0};
RegionMeshLists regionMeshLists;
std::vector<RegionCurve> regionCurves;
// The end checks set this and hand its address to the question, so an answer may change it; the
// linking afterwards reads it again.
double mismatchTolerance = 0;
MismatchQuestion askAboutMismatchingEnds = askAboutMismatchingEndsInDialog;
QuadOnlyQuestion askToMixTrianglesIn = askQuadOnlyIncompatible;
EndAbsorption absorbMismatchingEnd = nullptr;
EndDisplay showMismatchingEnds = nullptr;
CurveRedivision redivideCurve = nullptr;
std::vector<std::pair<RegionNode*, RegionNode*>> linkedCurveEnds;

namespace {

AutoMeshChoice theAutoMeshChoice;

// Holds the run's records by plain pointer. The lists in regionMeshLists and the curves only refer
// to them, so clearing those lists frees nothing; the records live until releaseRegionMeshRecords.
struct RunRecords {
    std::vector<RegionNode*> nodes;
    std::vector<RegionElement*> elements;
    std::vector<MeshEdge*> edges;
    std::vector<BoundaryChain*> chains;
    // The background mesh's nodes while they stand in the region frame with the boundary.
    std::vector<RegionNode*> mappedBackground;
};
RunRecords runRecords;

// Attempts are numbered from 0, so 3 allows four in all: one with the fitted plane and three with
// a searched one.
constexpr int32_t lastAttempt = 3;

template <typename T>
T* track(std::vector<T*>& list, T* record) {
    list.push_back(record);
    return record;
}

// Gives each node once, in the order the curves first reach it, although curves share their end
// nodes. workIndex serves as the visited flag, and whatever it held before is lost. The flags are
// cleared over all curves before the second pass, because a node can turn up again in a later
// curve.
std::vector<RegionNode*> allCurveNodes() {
    std::vector<RegionNode*> nodes;
    for (RegionCurve& curve : regionCurves)
        for (RegionNode* n : curve.nodes) n->workIndex = 0;
    for (RegionCurve& curve : regionCurves)
        for (RegionNode* n : curve.nodes)
            if (!n->workIndex) n->workIndex = 1, nodes.push_back(n);
    return nodes;
}

// Sets the rule that a node's tableIndex is its position in nodeTable. Calling it again after ends
// were merged drops the absorbed nodes from the table, since no curve refers to them any more.
void takeCurveNodesAsTable() {
    regionMeshLists.nodeTable = allCurveNodes();
    for (size_t i = 0; i < regionMeshLists.nodeTable.size(); ++i) regionMeshLists.nodeTable[i]->tableIndex = static_cast<int32_t>(i);
}

void mapBack(std::vector<RegionNode*>& nodes) { mapNodesToModelCoordinates(nodes.data(), 0, static_cast<int32_t>(nodes.size())); }

// The sizes of a remeshing are read where the region lies: its background nodes go into
// the region frame with the boundary, and back with it.
void mapBackgroundIn() {
    std::vector<RegionNode*>& mapped = runRecords.mappedBackground;
    mapped.clear();
    if (!backgroundRemeshFlag) return;
    // Neighbouring elements share nodes and the mapping works on the nodes in place, so each may
    // be listed only once; a node listed twice would be transformed twice.
    for (RegionElement* element : backgroundElements)
        for (int32_t k = 0; k < element->nodeCount; ++k)
            if (std::find(mapped.begin(), mapped.end(), element->nodes[k]) == mapped.end()) mapped.push_back(element->nodes[k]);
    mapNodesToRegionCoordinates(mapped.data(), static_cast<int32_t>(mapped.size()));
}

// Emptying the list makes a second call harmless: it then passes a count of zero. failRun relies
// on this, as it calls here whether or not the background was mapped.
void mapBackgroundBack() {
    mapBack(runRecords.mappedBackground);
    runRecords.mappedBackground.clear();
}

double boundingDiagonal() {
    // The box starts inside out, so the first node sets both corners. A box of 3 by 4 by 0 gives a
    // diagonal of 5.
    double low[3] = {searchNone, searchNone, searchNone}, high[3] = {-searchNone, -searchNone, -searchNone};
    for (RegionNode* n : allCurveNodes())
        for (int k = 0; k < 3; ++k) low[k] = std::min(low[k], n->coordinates[k]), high[k] = std::max(high[k], n->coordinates[k]);
    double d[3] = {high[0] - low[0], high[1] - low[1], high[2] - low[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Marks (junctionMark) the pairs of different curve ends nearer than the tolerance.
bool markNearEnds(double tolerance) {
    // Two curves already joined contribute the same node twice; such pairs are skipped below by
    // comparing pointers, so only ends that are close yet separate get marked.
    std::vector<RegionNode*> ends;
    for (RegionCurve& curve : regionCurves) ends.push_back(curve.nodes.front()), ends.push_back(curve.nodes.back());
    for (RegionNode* n : ends) n->junctionMark = 0;
    bool any = false;
    for (size_t i = 0; i < ends.size(); ++i)
        for (size_t j = i + 1; j < ends.size(); ++j)
            if (ends[i] != ends[j] && computeDistance(ends[i]->coordinates, ends[j]->coordinates) <= tolerance)
                ends[i]->junctionMark = ends[j]->junctionMark = 1, any = true;
    return any;
}

// Merges marked nodes lying within the tolerance and points the curves at the kept ones. Returns
// false when nothing was merged, for instance because the tolerance was made smaller after the
// marking.
bool linkMarkedEnds(double tolerance) {
    std::vector<RegionNode*> marked;
    for (RegionNode* n : allCurveNodes())
        if (n->junctionMark) marked.push_back(n);
    // Maps an absorbed node to the one kept. A node is only drawn onto an earlier one that was not
    // absorbed itself, so a single lookup is enough. With A, B and C in a row 0.8 apart and a
    // tolerance of 1, B goes to A; C is 1.6 from A and may not follow B, so it stays.
    std::unordered_map<RegionNode*, RegionNode*> survivor;
    for (size_t i = 0; i < marked.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (!survivor.count(marked[j]) && computeDistance(marked[i]->coordinates, marked[j]->coordinates) <= tolerance) {
                survivor[marked[i]] = marked[j];
                break;
            }
    for (RegionCurve& curve : regionCurves)
        for (RegionNode*& n : curve.nodes)
            if (survivor.count(n)) n = survivor[n];
    // The curves hold the kept nodes by now, so the callback runs when the merge is complete on
    // this side.
    if (absorbMismatchingEnd)
        for (const auto& [absorbed, kept] : survivor) absorbMismatchingEnd(absorbed, kept);
    return !survivor.empty();
}

// A curve end drawn onto another curve has a node of its own where that curve has one
// already; the outline only closes when both are one node, so the end takes the other
// curve's node. Corners only: a quadratic side cannot branch at a mid-side node.
void linkEndsAtCurveNodes() {
    // The shortest interval between neighbouring nodes limits the tolerance to a tenth of itself,
    // so a finely divided curve is not linked across its own spacing: with a shortest interval of
    // 0.05 the limit is 0.005, even if the general tolerance is larger.
    double smallest = searchNone;
    for (RegionCurve& curve : regionCurves)
        for (size_t i = 1; i < curve.nodes.size(); ++i)
            if (curve.nodes[i] != curve.nodes[i - 1])
                smallest = std::min(smallest, computeDistance(curve.nodes[i - 1]->coordinates, curve.nodes[i]->coordinates));
    double tolerance = std::min(GeometryTolerance.absolute, 0.1 * smallest);
    // Nodes that end some curve are ruled out as targets. A kept node is therefore never absorbed
    // itself, and the replacement further down needs one step only.
    std::unordered_map<RegionNode*, int32_t> endCount;
    for (RegionCurve& curve : regionCurves) ++endCount[curve.nodes.front()], ++endCount[curve.nodes.back()];
    std::unordered_map<RegionNode*, RegionNode*> kept;
    for (size_t c = 0; c < regionCurves.size(); ++c)
        for (RegionNode* end : {regionCurves[c].nodes.front(), regionCurves[c].nodes.back()}) {
            // An end shared by several curves comes up once for each; the first link found for it
            // stands.
            if (kept.count(end)) continue;
            for (size_t d = 0; d < regionCurves.size() && !kept.count(end); ++d) {
                if (d == c) continue;
                const std::vector<RegionNode*>& nodes = regionCurves[d].nodes;
                // Runs over inner nodes only, and only over those with cornerMark set, so
                // markBoundaryCorners has to have run before this.
                for (size_t i = 1; i + 1 < nodes.size(); ++i)
                    if (nodes[i] != end && !endCount.count(nodes[i]) && nodes[i]->cornerMark &&
                        computeDistance(nodes[i]->coordinates, end->coordinates) <= tolerance) {
                        kept[end] = nodes[i];
                        break;
                    }
            }
        }
    // The replacement covers all curves, so that curves which shared the absorbed end still share
    // a node afterwards.
    for (RegionCurve& curve : regionCurves)
        for (RegionNode*& n : curve.nodes)
            if (kept.count(n)) n = kept[n];
    for (const auto& [absorbed, into] : kept) linkedCurveEnds.emplace_back(absorbed, into);
}

void showMarkedEnds() {
    std::vector<RegionNode*> marked;
    for (RegionNode* n : allCurveNodes())
        if (n->junctionMark) marked.push_back(n);
    if (showMismatchingEnds) showMismatchingEnds(marked);
}

// The question receives the address of mismatchTolerance, so callers should read the tolerance
// after this returns and not keep an earlier copy.
int16_t askMismatch(int16_t dialog) {
    return askAboutMismatchingEnds ? askAboutMismatchingEnds(dialog, &mismatchTolerance) : mismatchCancel;
}

// Empties what an attempt produced but leaves nodeTable and boundaryNodes as they are; a retry
// still needs the boundary and shortens the table itself.
void releaseAttempt() {
    regionMeshLists.elements.clear();
    regionMeshLists.edges.clear();
    regionMeshLists.usedNodes.clear();
}

// Restores the boundary to model coordinates and empties the lists.
bool failRun(std::vector<RegionNode*>& boundary, bool mapped) {
    // mapped must be true exactly when the boundary stands in region coordinates; otherwise its
    // nodes would be moved by a mapping they never went through. The result is always false, so a
    // caller can return it directly.
    if (mapped) mapBack(boundary);
    mapBackgroundBack();
    releaseAttempt();
    regionMeshLists.boundaryNodes.clear();
    return false;
}

// After retry the boundary is back in model coordinates and still listed, ready for another frame.
// After failed the run ends without trying the remaining frames.
enum class Attempt { meshed, failed, retry };

// The loops' nodes in order, the outer loop counter-clockwise first and the holes clockwise.
std::vector<std::vector<RegionNode*>> loopRings(const std::vector<BoundaryChain*>& loops, BoundaryChain* outer) {
    std::vector<std::vector<RegionNode*>> rings;
    for (BoundaryChain* loop : loops) {
        RegionPolygon* polygon = buildLoopPolygon(loop);
        // The ring copies the node pointers because the polygon is destroyed next; only its first
        // nodeCount entries are taken.
        std::vector<RegionNode*> ring(polygon->nodes.begin(), polygon->nodes.begin() + polygon->nodeCount);
        destroyRegionPolygon(polygon);
        // Twice the signed area, positive for a counter-clockwise ring. The unit square (0,0),
        // (1,0), (1,1), (0,1) adds 0, 1, 1 and 0, giving 2. It uses the first two coordinates
        // only, so the nodes have to be in the region frame.
        double twice = 0;
        for (size_t i = 0; i < ring.size(); ++i) {
            const double* a = ring[i]->coordinates;
            const double* b = ring[(i + 1) % ring.size()]->coordinates;
            twice += a[0] * b[1] - b[0] * a[1];
        }
        // Reverses when the sign does not fit the loop's role: an outer loop with a negative sum,
        // or a hole with a positive one.
        if ((twice > 0) != (loop == outer)) std::reverse(ring.begin(), ring.end());
        if (loop == outer) rings.insert(rings.begin(), ring);
        else rings.push_back(ring);
    }
    return rings;
}

// The region of the walks (each with the region on its left) in triangles by the
// triangle front; a front that does not close fails the attempt with nothing made.
Attempt triangleFrontAttempt(const std::vector<std::vector<RegionNode*>>& rings, std::vector<RegionNode*>& boundary, size_t firstNew) {
    bool meshed = meshRegionWithTriangles(rings) && !regionMeshAbortFlag;
    // The connection limit is checked only on a finished mesh. A mesh that breaks it fails the
    // attempt without an error code being set here; a front that did not close sets one, and an
    // abort sets none.
    if (meshed)
        meshed = keepsNodeConnectionLimit(regionMeshLists.elements.data(), static_cast<int32_t>(regionMeshLists.elements.size()));
    else if (!regionMeshAbortFlag) autoMeshErrorCode = autoMeshTriangulationFailed;
    if (!meshed) {
        // Cuts off the nodes this attempt added so the table holds the curve nodes alone again.
        // The records themselves stay owned by the run.
        regionMeshLists.nodeTable.resize(firstNew);
        failRun(boundary, true);
        return Attempt::failed;
    }
    for (size_t i = firstNew; i < regionMeshLists.nodeTable.size(); ++i)
        regionMeshLists.usedNodes.push_back(regionMeshLists.nodeTable[i]);
    return Attempt::meshed;
}

// The region of the loops paved with quadrilaterals; an odd boundary total is refused,
// and so is a failed closing.
Attempt paveAttempt(const std::vector<BoundaryChain*>& loops, BoundaryChain* outer, std::vector<RegionNode*>& boundary,
                    size_t firstNew) {
    std::vector<std::vector<RegionNode*>> rings = loopRings(loops, outer);
    size_t total = 0;
    // Four times the number of quadrilaterals equals twice the inner sides plus the boundary
    // sides, so the boundary total must be even. It is the sum over all loops that counts: an
    // outline of 12 with a hole of 7 makes 19 and is refused, while two odd loops of 13 and 7 make
    // 20 and pass.
    for (const auto& ring : rings) total += ring.size();
    if (total % 2 == 1) {
        autoMeshErrorCode = autoMeshTotalDivisions;
        failRun(boundary, true);
        return Attempt::failed;
    }
    size_t firstElement = regionMeshLists.elements.size();
    bool paved = paveRegionLoops(rings) && !regionMeshAbortFlag;
    // A refusal over density keeps the error code as it stands instead of being overwritten with
    // the general one.
    if (!paved && !regionMeshAbortFlag && !pavingRun().densityRefused) autoMeshErrorCode = autoMeshTriangulationFailed;
    if (paved)
        paved = keepsNodeConnectionLimit(regionMeshLists.elements.data() + firstElement,
                                         static_cast<int32_t>(regionMeshLists.elements.size() - firstElement));
    if (!paved) {
        failRun(boundary, true);
        return Attempt::failed;
    }
    for (size_t i = firstNew; i < regionMeshLists.nodeTable.size(); ++i)
        regionMeshLists.usedNodes.push_back(regionMeshLists.nodeTable[i]);
    return Attempt::meshed;
}

// Runs one attempt from model coordinates to a raw mesh in the region frame. On success the
// boundary and background stay mapped, because the caller improves the mesh there before mapping
// back.
Attempt meshOneAttempt(int32_t attempt, bool* flat) {
    std::vector<RegionNode*>& boundary = regionMeshLists.boundaryNodes;
    std::vector<BoundaryChain*> chains = buildBoundaryChains(regionCurves);
    // createBoundaryChain does not register what it creates, so the chains must be tracked here to
    // be freed with the run.
    for (BoundaryChain* c : chains) track(runRecords.chains, c);
    std::vector<BoundaryChain*> loops = formClosedLoops(chains);
    // Nothing has been mapped yet at this point, so there is nothing to undo.
    if (loops.empty()) return Attempt::failed;
    // Paving takes closed loops only; a slit or a free curve inside goes to the subdivision.
    bool onlyLoops = std::all_of(chains.begin(), chains.end(), [](const BoundaryChain* c) { return c->inLoop != 0; });
    BoundaryChain* outer = findOuterLoop(boundary, loops);
    for (RegionNode* n : boundary) n->junctionMark = 0;
    markLoopNodes(outer);
    // The first attempt fits the frame to all boundary nodes; later ones search it from the
    // outline of the outer loop alone.
    if (attempt == 0) {
        fitRegionFrame(boundary.data(), static_cast<int32_t>(boundary.size()), RegionFrame);
    } else {
        RegionPolygon* outline = buildLoopPolygon(outer);
        for (RegionNode* n : outline->nodes) n->junctionMark = 1;
        searchRegionFrame(outline->nodes.data(), outline->nodeCount, RegionFrame);
        destroyRegionPolygon(outline);
    }
    // The origin has to be taken before the mapping on the next line, while the first boundary
    // node still has its model coordinates.
    copyCoordinates(boundary.front()->coordinates, regionOrigin);
    *flat = mapNodesToRegionCoordinates(boundary.data(), static_cast<int32_t>(boundary.size()));
    mapBackgroundIn();
    if (hasNodeOutsideLoop(boundary, outer)) {
        reportNotice("Incompatible boundary for auto triangulation!");
        failRun(boundary, true);
        return Attempt::failed;
    }
    // Nodes from this index on belong to this attempt. With 24 curve nodes in the table the first
    // new one is number 24; success copies the nodes from there into usedNodes, and a retry cuts
    // the table back to it.
    size_t firstNew = regionMeshLists.nodeTable.size();
    prepareMeshWorkLists();
    // The triangle front takes the region's walks as they are: slits and free curves are
    // run out and back in them, holes stay loops of their own.
    bool triangleFront = autoMeshChoice().paveThisRun && autoMeshElementShape == autoShapeTriangles;
    std::vector<RegionPolygon*> polygons = triangleFront ? buildRegionFaceWalks(chains) : buildRegionPolygons(chains);
    // The polygons belong to this function, so each way out below calls this once. Rings that are
    // still needed are copied out first.
    auto release = [&]() {
        for (RegionPolygon* p : polygons) destroyRegionPolygon(p);
    };
    if (multipleRegionsFlag || regionMeshAbortFlag || polygons.empty()) {
        release();
        failRun(boundary, true);
        return Attempt::failed;
    }
    if (autoMeshChoice().paveThisRun && onlyLoops && autoMeshElementShape == autoShapeQuadrilaterals) {
        release();
        return paveAttempt(loops, outer, boundary, firstNew);
    }
    if (triangleFront) {
        std::vector<std::vector<RegionNode*>> rings;
        for (RegionPolygon* p : polygons) rings.emplace_back(p->nodes.begin(), p->nodes.begin() + p->nodeCount);
        release();
        return triangleFrontAttempt(rings, boundary, firstNew);
    }
    // Reached with quadrilaterals when paving is off or the region has slits or free curves. An
    // odd polygon cannot be filled with quadrilaterals alone, so the question decides between
    // mixing triangles in and giving up.
    if (autoMeshElementShape == autoShapeQuadrilaterals) {
        bool odd = false;
        for (RegionPolygon* p : polygons) odd = odd || p->nodeCount % 2 == 1;
        if (odd) {
            if (!askToMixTrianglesIn || !askToMixTrianglesIn()) {
                release();
                failRun(boundary, true);
                return Attempt::failed;
            }
            // The change is to the global setting: a retry will not ask again, and the
            // quadrilaterals-only check after the improvement no longer applies.
            autoMeshElementShape = autoShapeMixed;
        }
    }
    bool done = subdivideRegionPolygon(polygons.front());
    release();
    if (!done || regionMeshAbortFlag) {
        // Only a failed subdivision with attempts left is worth another frame. An abort ends the
        // run at once and without the notice about outlines.
        if (attempt >= lastAttempt || regionMeshAbortFlag) {
            if (!regionMeshAbortFlag) reportNotice("Outlines are overlapping!");
            failRun(boundary, true);
            return Attempt::failed;
        }
        // This undoes the attempt by hand because failRun would also empty boundaryNodes, which
        // the next attempt maps again.
        mapBack(boundary);
        mapBackgroundBack();
        regionMeshLists.nodeTable.resize(firstNew);
        releaseAttempt();
        return Attempt::retry;
    }
    for (size_t i = firstNew; i < regionMeshLists.nodeTable.size(); ++i)
        regionMeshLists.usedNodes.push_back(regionMeshLists.nodeTable[i]);
    return Attempt::meshed;
}

// Valid only before convertToQuadraticElements, which turns a count of 4 into 8. True for an empty
// element list.
bool onlyQuadrilaterals() {
    return std::all_of(regionMeshLists.elements.begin(), regionMeshLists.elements.end(),
                       [](const RegionElement* e) { return e->nodeCount == 4; });
}

// During the quadratic conversion an edge's mark holds the table index of its mid-side node, with
// -1 for none yet.
RegionNode* midSideNodeOf(MeshEdge* edge) {
    return edge->mark >= 0 ? regionMeshLists.nodeTable[static_cast<size_t>(edge->mark)] : nullptr;
}

}  // namespace

// The run owns the node, but it is not in nodeTable and its tableIndex is not set; addRegionNode
// does both. The corner mark is set from the start.
RegionNode* createRegionNode(const double* coordinates) {
    auto* node = track(runRecords.nodes, new RegionNode{});
    copyCoordinates(coordinates, node->coordinates);
    node->cornerMark = 1;
    return node;
}

AutoMeshChoice& autoMeshChoice() { return theAutoMeshChoice; }

RegionNode* addRegionNode(const double* coordinates) {
    RegionNode* node = createRegionNode(coordinates);
    regionMeshLists.nodeTable.push_back(node);
    node->tableIndex = static_cast<int32_t>(regionMeshLists.nodeTable.size()) - 1;
    return node;
}

// The element is owned by the run but joins the mesh only through appendRegionElement; its nodes
// are left for the caller to fill in.
RegionElement* createRegionElement(int32_t nodeCount) {
    auto* element = track(runRecords.elements, new RegionElement{});
    element->nodeCount = static_cast<int8_t>(nodeCount);
    return element;
}

MeshEdge* createMeshEdge(RegionNode* first, RegionNode* second) {
    return track(runRecords.edges, new MeshEdge{first, second, 0});
}

BoundaryChain* createBoundaryChain() { return new BoundaryChain{}; }

void appendRegionElement(RegionElement* element) { regionMeshLists.elements.push_back(element); }

// Pointers to these records left in the curves or mesh lists are dangling after this.
// finishRegionMeshRun therefore empties those first, and results have to be copied out before
// either is called.
void releaseRegionMeshRecords() {
    for (RegionNode* n : runRecords.nodes) delete n;
    for (RegionElement* e : runRecords.elements) delete e;
    for (MeshEdge* e : runRecords.edges) delete e;
    for (BoundaryChain* c : runRecords.chains) delete c;
    runRecords = RunRecords{};
}

void finishRegionMeshRun() {
    regionMeshLists = RegionMeshLists{};
    regionCurves.clear();
    linkedCurveEnds.clear();
    releaseRegionMeshRecords();
}

// Nine nodes give 8 divisions. A curve without nodes would give -1; meshPlaneRegion turns away
// curves with fewer than two.
int32_t countCurveDivisions(const RegionCurve& curve) { return static_cast<int32_t>(curve.nodes.size()) - 1; }

// Decides which boundary nodes are element corners. The old marks are cleared through nodeTable,
// so the table must already hold the curve nodes. A false result leaves the reason in
// autoMeshErrorCode.
bool markBoundaryCorners() {
    for (RegionNode* n : regionMeshLists.nodeTable) n->cornerMark = 0;
    if (autoMeshElementOrder == 1) {
        for (RegionCurve& curve : regionCurves)
            for (RegionNode* n : curve.nodes) n->cornerMark = 1;
        return true;
    }
    // For quadratic elements corners and mid-side nodes alternate, so each curve needs an even
    // number of divisions. Five nodes get marks at 0, 2 and 4; six nodes have 5 divisions and stop
    // with code 1.
    for (RegionCurve& curve : regionCurves) {
        if (countCurveDivisions(curve) % 2 == 1) {
            autoMeshErrorCode = 1;
            return false;
        }
        for (size_t i = 0; i < curve.nodes.size(); ++i)
            if (i == 0 || (curve.nodes[i] != curve.nodes[i - 1] && !curve.nodes[i - 1]->cornerMark)) curve.nodes[i]->cornerMark = 1;
    }
    // Two neighbouring corners leave no mid-side node between them. This happens when one curve
    // starts at another's mid-side node: with corners at 0, 2 and 4, a curve starting at node 1
    // marks it too, and the pair 0 and 1 gives code 3.
    for (RegionCurve& curve : regionCurves)
        for (size_t i = 1; i < curve.nodes.size(); ++i)
            if (curve.nodes[i] != curve.nodes[i - 1] && curve.nodes[i]->cornerMark && curve.nodes[i - 1]->cornerMark) {
                autoMeshErrorCode = 3;
                return false;
            }
    return true;
}

void convertToQuadraticElements() {
    // A reference, so nodes appended by addRegionNode below are seen through it and indices in
    // edge marks stay valid when the table grows.
    std::vector<RegionNode*>& table = regionMeshLists.nodeTable;
    for (size_t i = 0; i < table.size(); ++i) table[i]->workIndex = static_cast<int32_t>(i), table[i]->tableIndex = static_cast<int32_t>(i);
    for (MeshEdge* edge : regionMeshLists.edges) edge->mark = -1;
    // Edges by their ends, so a side finds its record without a search of the list.
    std::unordered_map<uint64_t, MeshEdge*> byEnds;
    // The smaller index goes into the upper half, so both directions of a side give one key: nodes
    // 7 and 3 and nodes 3 and 7 both give 3 above 7. The indices must be unique, which the
    // renumbering above ensures.
    auto key = [](RegionNode* a, RegionNode* b) {
        uint64_t x = static_cast<uint32_t>(a->workIndex), y = static_cast<uint32_t>(b->workIndex);
        return x < y ? (x << 32) | y : (y << 32) | x;
    };
    for (MeshEdge* edge : regionMeshLists.edges) byEnds[key(edge->first, edge->second)] = edge;
    // Boundary sides take the curve's own mid-side nodes and so keep its shape. For a curve
    // running corner a, node m, corner b, the edge a-b gets m. Pairs that are no mesh edge are
    // passed over, and an edge that already has a node keeps it.
    for (RegionCurve& curve : regionCurves) {
        RegionNode* lastCorner = nullptr;
        for (size_t i = 0; i < curve.nodes.size(); ++i) {
            RegionNode* n = curve.nodes[i];
            if (n->cornerMark) {
                lastCorner = n;
                continue;
            }
            if (!lastCorner || i + 1 >= curve.nodes.size()) continue;
            RegionNode* next = curve.nodes[i + 1];
            auto found = byEnds.find(key(lastCorner, next));
            if (found != byEnds.end() && found->second->mark < 0) found->second->mark = n->workIndex;
        }
    }
    // The remaining edges get a new node at their straight midpoint. One node for each edge means
    // that the elements on both sides of it share that node.
    for (MeshEdge* edge : regionMeshLists.edges) {
        if (edge->mark >= 0) continue;
        double middle[3];
        for (int k = 0; k < 3; ++k) middle[k] = 0.5 * (edge->first->coordinates[k] + edge->second->coordinates[k]);
        RegionNode* node = addRegionNode(middle);
        node->workIndex = node->tableIndex;
        edge->mark = node->workIndex;
    }
    for (RegionElement* element : regionMeshLists.elements) {
        int32_t corners = element->nodeCount;
        // The corners are saved first because interleaving overwrites them: triangle a, b, c
        // becomes a, ab, b, bc, c, ca. Each side must have its record in the edge list, or the
        // lookup would yield a null edge.
        RegionNode* old[4] = {element->nodes[0], element->nodes[1], element->nodes[2], element->nodes[3]};
        for (int32_t k = 0; k < corners; ++k) {
            element->nodes[2 * k] = old[k];
            element->nodes[2 * k + 1] = midSideNodeOf(byEnds[key(old[k], old[(k + 1) % corners])]);
        }
        element->nodeCount = static_cast<int8_t>(2 * corners);
    }
    // Splits each edge at its middle node, a-b with m becoming a-m and m-b, so 10 edges become 20.
    // The count is fixed beforehand so the appended halves are not split again. It follows the
    // element conversion, which looks edges up by their corner ends.
    size_t edgeCount = regionMeshLists.edges.size();
    for (size_t e = edgeCount; e-- > 0;) {
        MeshEdge* edge = regionMeshLists.edges[e];
        RegionNode* middle = midSideNodeOf(edge);
        regionMeshLists.edges.push_back(createMeshEdge(middle, edge->second));
        edge->second = middle;
    }
    // From here cornerMark means used by an element but not yet in usedNodes. Clearing it for the
    // nodes already listed leaves just the missing ones, so nothing is added twice; the corner
    // meaning is gone afterwards.
    for (RegionNode* n : table) n->cornerMark = 0;
    for (RegionElement* element : regionMeshLists.elements)
        for (int32_t k = 0; k < element->nodeCount; ++k) element->nodes[k]->cornerMark = 1;
    for (RegionNode* n : regionMeshLists.usedNodes) n->cornerMark = 0;
    for (RegionNode* n : table)
        if (n->cornerMark) regionMeshLists.usedNodes.push_back(n);
}

// Peels off open tails from their free ends. Marking a curve lowers the count at both its ends,
// which may free the next one: with a square and a tail of two curves, the outer curve goes first,
// then the inner, and the square stays. A curve closed on itself counts its node twice and is
// never free by itself.
void markDanglingCurves() {
    std::unordered_map<RegionNode*, int32_t> ends;
    for (RegionCurve& curve : regionCurves) {
        ++ends[curve.nodes.front()], ++ends[curve.nodes.back()];
        curve.danglingMark = 0;
    }
    bool changed = true;
    while (changed) {
        changed = false;
        for (RegionCurve& curve : regionCurves) {
            if (curve.danglingMark) continue;
            if (ends[curve.nodes.front()] != 1 && ends[curve.nodes.back()] != 1) continue;
            curve.danglingMark = 1;
            --ends[curve.nodes.front()], --ends[curve.nodes.back()];
            changed = true;
        }
    }
}

bool checkSuspectedCurveEnds() {
    if (regionCurves.empty()) return true;
    std::vector<RegionNode*> ends;
    for (RegionCurve& curve : regionCurves) ends.push_back(curve.nodes.front()), ends.push_back(curve.nodes.back());
    const RegionCurve& first = regionCurves.front();
    // A quick first test against the first curve's first interval. If that is 2.0 and the closest
    // separate ends are 0.5 apart, 0.5 is above 0.2 and no question is asked.
    double reference = 0;
    for (RegionNode* n : first.nodes)
        if (n != first.nodes.front()) {
            reference = computeDistance(first.nodes.front()->coordinates, n->coordinates);
            break;
        }
    double closest = searchNone;
    for (size_t i = 0; i < ends.size(); ++i)
        for (size_t j = i + 1; j < ends.size(); ++j)
            if (ends[i] != ends[j]) closest = std::min(closest, computeDistance(ends[i]->coordinates, ends[j]->coordinates));
    if (closest >= 0.1 * reference) return true;
    // The second test takes the shortest distance from a curve's first node to another node of the
    // same curve, over all curves, so a finely divided curve makes the test stricter.
    double smallest = searchNone;
    for (RegionCurve& curve : regionCurves)
        for (RegionNode* n : curve.nodes)
            if (n != curve.nodes.front()) smallest = std::min(smallest, computeDistance(curve.nodes.front()->coordinates, n->coordinates));
    mismatchTolerance = 0.1 * smallest;
    if (closest >= mismatchTolerance) return true;
    // Marking comes after the question, so it uses the tolerance as the answer left it.
    int16_t answer = askMismatch(605);
    markNearEnds(mismatchTolerance);
    if (answer == mismatchGenerate && linkMarkedEnds(mismatchTolerance)) return true;
    // A request to generate that merged nothing is handled like a request to show, with code 4.
    // With the other answers the run goes on with the ends as they are.
    if (answer == mismatchGenerate || answer == mismatchShow) {
        showMarkedEnds();
        autoMeshErrorCode = 4;
        return false;
    }
    return true;
}

// Called when no closed loop was found. True in mode 1 means that ends were merged and the curves
// have changed; the tolerance starts at a thousandth of the boundary's diagonal, 0.5 for a
// diagonal of 500.
bool checkClosedBoundaryEnds(int16_t mode) {
    mismatchTolerance = 0.001 * boundingDiagonal();
    if (!markNearEnds(mismatchTolerance)) {
        if (mode == 1) {
            reportNotice("No closed boundary for auto triangulation!");
            return false;
        }
        return true;
    }
    int16_t answer = askMismatch(608);
    if (answer == mismatchGenerate) return linkMarkedEnds(mismatchTolerance);
    if (answer == mismatchShow) showMarkedEnds();
    return false;
}

namespace {

// Needs at least two nodes in the curve.
double elementLength(const RegionCurve& curve, bool last) {
    size_t n = curve.nodes.size();
    return last ? computeDistance(curve.nodes[n - 2]->coordinates, curve.nodes[n - 1]->coordinates)
                : computeDistance(curve.nodes[0]->coordinates, curve.nodes[1]->coordinates);
}

// The nodes move along the old polyline to the graded positions of the new count.
void redividePolyline(RegionCurve* curve, int32_t added) {
    std::vector<RegionNode*>& nodes = curve->nodes;
    int32_t n = static_cast<int32_t>(nodes.size()) - 1 + added;
    if (n <= 0) return;
    // The grading is the last interval's length over the first's, and has to be read before the
    // nodes are replaced.
    double ratio = elementLength(*curve, true) / elementLength(*curve, false);
    // Arc length along the polyline up to each old node, starting with 0, so a graded position can
    // be turned into a place on the old curve.
    std::vector<double> running{0};
    for (size_t i = 1; i < nodes.size(); ++i)
        running.push_back(running.back() + computeDistance(nodes[i - 1]->coordinates, nodes[i]->coordinates));
    std::vector<double> t(n + 1);
    computeGradedPositions(n, ratio, t.data());
    // Both end nodes are kept as they are, since neighbouring curves share them; only the nodes
    // between are made new.
    std::vector<RegionNode*> divided{nodes.front()};
    for (int32_t k = 1; k < n; ++k) {
        double at = t[k] * running.back();
        // Finds the old interval that contains the position. With running lengths 0, 1 and 4 and a
        // position of 2, s becomes 2 and f is (2 - 1) / 3, a third of the way from the second node
        // to the third.
        size_t s = 1;
        while (s + 1 < running.size() && running[s] < at) ++s;
        double f = (at - running[s - 1]) / (running[s] - running[s - 1]);
        double p[3];
        for (int c = 0; c < 3; ++c) p[c] = (1 - f) * nodes[s - 1]->coordinates[c] + f * nodes[s]->coordinates[c];
        divided.push_back(createRegionNode(p));
    }
    divided.push_back(nodes.back());
    nodes = divided;
}

void redivide(RegionCurve* curve, int32_t added) {
    if (redivideCurve) redivideCurve(curve, added);
    else redividePolyline(curve, added);
}

}  // namespace

// Changes the division only; meshing has to be started again by the caller. Codes set by the
// failed run choose between the two remedies.
bool makeCompatibleDivision() {
    // The marks are needed for the search below, which passes over dangling curves.
    markDanglingCurves();
    if (autoMeshErrorCode == autoMeshOddCurveDivisions) {
        for (RegionCurve& curve : regionCurves) {
            if (countCurveDivisions(curve) % 2 == 0) continue;
            if (curve.divisionFixed) {
                autoMeshErrorCode = 5;
                return false;
            }
            redivide(&curve, 1);
        }
        return true;
    }
    // Picks the curve with the longest end interval, looking at both ends because a graded curve
    // may be coarse at either. Starting from -1 lets even a curve of zero length qualify.
    RegionCurve* longest = nullptr;
    double best = -1;
    for (RegionCurve& curve : regionCurves) {
        if (curve.danglingMark || curve.divisionFixed) continue;
        double length = std::max(elementLength(curve, false), elementLength(curve, true));
        if (length > best) best = length, longest = &curve;
    }
    if (!longest) {
        autoMeshErrorCode = 5;
        return false;
    }
    // One more division changes whether a linear boundary's total is odd or even. A quadratic
    // curve gets two, 8 becoming 10, so that it stays even.
    redivide(longest, autoMeshElementOrder == 1 ? 1 : 2);
    return true;
}

namespace {

bool meshPlaneRegion() {
    for (RegionCurve& curve : regionCurves)
        if (curve.nodes.size() < 2) {
            reportNotice("Invalid curve boundary number!");
            return false;
        }
    multipleRegionsFlag = regionMeshAbortFlag = 0;
    // The order matters: the table comes before the corner marks, which are cleared through it,
    // and the marks come before linkEndsAtCurveNodes, which links to corners only.
    takeCurveNodesAsTable();
    linkedCurveEnds.clear();
    if (!markBoundaryCorners() || !checkSuspectedCurveEnds()) return false;
    linkEndsAtCurveNodes();
    // Goes round again only after ends were merged. Each merge takes at least one node out of the
    // curves, so the repetition comes to an end.
    for (;;) {
        takeCurveNodesAsTable();
        std::vector<RegionNode*>& boundary = regionMeshLists.boundaryNodes;
        boundary.clear();
        // Only corners are meshed and mapped. For quadratic elements the curves' mid-side nodes
        // stay in model coordinates throughout and come in with the conversion.
        for (RegionNode* n : regionMeshLists.nodeTable)
            if (n->cornerMark) boundary.push_back(n);
        bool restart = false;
        for (int32_t attempt = 0; attempt <= lastAttempt; ++attempt) {
            bool flat = true;
            std::vector<BoundaryChain*> chains = buildBoundaryChains(regionCurves);
            for (BoundaryChain* c : chains) track(runRecords.chains, c);
            if (formClosedLoops(chains).empty()) {
                boundary.clear();
                if (!checkClosedBoundaryEnds(1)) return false;
                // The merge can bring together ends with different marks, so the corners are
                // marked afresh before the table is rebuilt.
                markBoundaryCorners();
                restart = true;
                break;
            }
            Attempt result = meshOneAttempt(attempt, &flat);
            // The failing attempt has already put the coordinates back, so nothing needs restoring
            // here.
            if (result == Attempt::failed) return false;
            if (result == Attempt::retry) continue;
            // The triangle front has shaped its plane triangles already; a plain smoothing
            // after it only lowers their smallest angles.
            bool shapedByFront = flat && autoMeshChoice().paveThisRun && autoMeshElementShape == autoShapeTriangles;
            // The paver's own clean-up first: folded and redundant quads go, the nodes are
            // smoothed and the connections mended where smoothing cannot; a corner patch too
            // large to re-mesh fails the run with nothing made.
            if (flat && autoMeshChoice().paveThisRun && autoMeshElementShape == autoShapeQuadrilaterals) {
                removeFoldedElements();
                if (!cleanUpQuadMesh()) return failRun(boundary, true);
                removeFoldedOrInvertedElements();
            }
            // The quadratic conversion looks up a record for each element side, so the edges have
            // to be built even though the improvement is skipped.
            if (shapedByFront) buildMeshEdges(regionMeshLists.elements.data(), 0, static_cast<int32_t>(regionMeshLists.elements.size()));
            else improveGeneratedMesh(flat);
            // Rows from different loops meet at obtuse corners the smoothing leaves, and the
            // subdivision's quads keep the obtuse corners of the triangles they came from.
            if (flat && autoMeshElementShape == autoShapeQuadrilaterals) {
                // 44 degrees off square at most; sides first held to 1.6 to 1, then to 3 where
                // the corners need it.
                const double limit = 44 * halfPi / 90;
                improveWorstQuadAngles(limit, 1.6);
                improveWorstQuadAngles(limit, 3.0);
            }
            // Quadrilaterals only were asked for: a mesh the repairs had to mend with
            // triangles is no answer, and the run fails rather than hand it back.
            if (autoMeshElementShape == autoShapeQuadrilaterals && !onlyQuadrilaterals()) {
                autoMeshErrorCode = autoMeshTriangulationFailed;
                return failRun(boundary, true);
            }
            // All mapping back comes before the conversion, because new midpoints must be averaged
            // in the same coordinates as the curves' own mid-side nodes.
            mapBack(boundary);
            mapBackgroundBack();
            // Nodes the improvement made stand in the used list already; region coordinates go back.
            mapBack(regionMeshLists.usedNodes);
            // The boundary joins usedNodes only after that list was mapped back; added earlier,
            // its nodes would be mapped twice.
            for (RegionNode* n : boundary) regionMeshLists.usedNodes.push_back(n);
            if (autoMeshElementOrder != 1) convertToQuadraticElements();
            // Clears the links between nodes that the run left behind, so the nodes handed over do
            // not point at one another's old neighbours.
            for (RegionNode* n : regionMeshLists.usedNodes) n->chainPrev = n->chainNext = nullptr;
            return true;
        }
        if (!restart) return false;
    }
}

}  // namespace

// Distances, angles and mapping are plane ones while a plane region is meshed.
bool meshRegionBySubdivision() {
    // The surface in use is put aside and restored whether or not the meshing succeeded, so the
    // caller finds it unchanged.
    SurfacePrimitive* kept = currentSurfacePrimitive;
    currentSurfacePrimitive = nullptr;
    bool meshed = meshPlaneRegion();
    currentSurfacePrimitive = kept;
    return meshed;
}
