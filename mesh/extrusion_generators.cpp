// Extruded surfaces and volumes. The far edge of an extruded surface is one curve through
// the moved chain points; the surface is lofted between the source and it. Volumes end
// in the layered volume builder, with the seed moved along the direction for the cap.
#include "mesh/extrusion_generators.h"

#include "geometry/curve_lifecycle.h"
#include "geometry/curve_tangents.h"
#include "geometry/division_settings.h"
#include "geometry/element_normals.h"
#include "geometry/vector_math.h"
#include "graphics/views/selection.h"
#include "mesh/curve_division.h"
#include "mesh/curve_node_chains.h"
#include "mesh/defining_line.h"
#include "mesh/layered_volumes.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_menus.h"
#include "mesh/surface_meshing.h"
#include "mesh/sweep_generators.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "platform/memory_blocks.h"
#include "session/selection_state.h"

#include <array>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

// Turns picked curves into a surface and picked surfaces into volumes, both guided by one shared
// direction setting. setExtrusionDirections has to run first: it fills extrusionDirection for an
// axis or a line, or the normal maps for volumes, and extrusionDirectionAt then answers from
// these. Curves extruded along their normal bypass the maps and get a direction at each chain
// point, in the plane of the chain. The curve command borrows the picked list and ElementOrder
// while it works and puts both back before it returns.
int16_t extrusionDirectionKind = extrudeAlongNormal;
double extrusionDirection[3] = {0, 0, 1};

namespace {

using Vector = std::array<double, 3>;
// Both maps are keyed by address and describe the surfaces picked when setSurfaceNormals last ran;
// nothing else here refills them.
std::unordered_map<const SeedPoint*, Vector> pointNormals;
std::unordered_map<const Node*, Vector> nodeNormals;

// A vector of almost no length, as when opposite normals cancel, is left as it is instead of being
// divided by zero.
void normalise(double* v) {
    double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 1e-29)
        for (int k = 0; k < 3; k++) v[k] /= l;
}

// Signs that make neighbouring elements run their shared sides in opposite directions,
// spread from the first element of each connected part (+1).
std::unordered_map<const Element*, int> orientPickedSurfaceElements() {
    // The elements of all picked surfaces go into one list, so the signs also agree across
    // surfaces that share nodes.
    std::vector<const Element*> elements;
    for (int32_t s = 0; s < selectionState.pickedSurfaceCount; s++)
        for (int32_t e = 0; e < selectionState.pickedSurfaceList[s]->elementCount; e++)
            elements.push_back(selectionState.pickedSurfaceList[s]->elements[e]);
    // The two nodes are ordered by address, so both elements on a side find the same entry
    // whichever way they run along it.
    std::map<std::pair<const Node*, const Node*>, std::vector<const Element*>> bySide;
    for (const Element* e : elements)
        for (int32_t k = 0; k < e->nodeCount; k++) {
            const Node* a = e->nodes[k];
            const Node* b = e->nodes[(k + 1) % e->nodeCount];
            bySide[a < b ? std::make_pair(a, b) : std::make_pair(b, a)].push_back(e);
        }
    std::unordered_map<const Element*, int> sign;
    // An element still without a sign here belongs to a part no earlier walk reached, and starts
    // that part with +1.
    for (const Element* start : elements) {
        if (sign.count(start)) continue;
        sign[start] = 1;
        std::vector<const Element*> stack = {start};
        while (!stack.empty()) {
            const Element* e = stack.back();
            stack.pop_back();
            for (int32_t k = 0; k < e->nodeCount; k++) {
                const Node* a = e->nodes[k];
                const Node* b = e->nodes[(k + 1) % e->nodeCount];
                // A reversed element runs its sides backwards, so the neighbour is compared with
                // the direction after the reversal. If a reversed element lists a, b, it counts as
                // b, a, and a neighbour listing a, b then gets +1.
                if (sign[e] < 0) std::swap(a, b);
                for (const Element* other : bySide[a < b ? std::make_pair(a, b) : std::make_pair(b, a)]) {
                    if (other == e || sign.count(other)) continue;
                    // The same order in the neighbour means it turns the other way.
                    bool same = false;
                    for (int32_t j = 0; j < other->nodeCount; j++)
                        same = same || (other->nodes[j] == a && other->nodes[(j + 1) % other->nodeCount] == b);
                    sign[other] = same ? -1 : 1;
                    stack.push_back(other);
                }
            }
        }
    }
    return sign;
}

// Sums the signed element normals at each sub-triangle point and each node, then scales the sums
// to unit length. The signs must come first: two neighbours listed with opposite turns would
// otherwise cancel on their shared side.
void setSurfaceNormals() {
    pointNormals.clear();
    nodeNormals.clear();
    std::unordered_map<const Element*, int> sign = orientPickedSurfaceElements();
    std::unordered_map<const Node*, int> holders;
    for (int32_t s = 0; s < selectionState.pickedSurfaceCount; s++) {
        const SurfaceMesh* surface = selectionState.pickedSurfaceList[s];
        // Counts the surfaces that list a node, not its elements, so above 1 means surfaces meet
        // there.
        for (int32_t n = 0; n < surface->nodeCount; n++) holders[surface->nodes[n]]++;
        for (int32_t e = 0; e < surface->elementCount; e++) {
            const Element* el = surface->elements[e];
            double n[3] = {0, 0, 0};
            computeSurfaceElementNormal(el, n);
            for (int k = 0; k < 3; k++) n[k] *= sign[el];
            for (int32_t t = 0; t < el->triangleCount; t++)
                for (int c = 0; c < 3; c++) {
                    // A new entry starts as zeros, so the sum needs no first case. A point that is
                    // a corner of several sub-triangles of one element takes its normal once for
                    // each of them.
                    Vector& v = pointNormals[el->triangles[3 * t + c]];
                    for (int k = 0; k < 3; k++) v[k] += n[k];
                }
            for (int32_t j = 0; j < el->nodeCount; j++) {
                Vector& v = nodeNormals[el->nodes[j]];
                for (int k = 0; k < 3; k++) v[k] += n[k];
            }
        }
    }
    for (auto& [point, v] : pointNormals) normalise(v.data());
    for (auto& [node, v] : nodeNormals) normalise(v.data());
    // Where surfaces meet, their points on the shared nodes move alike.
    for (int32_t s = 0; s < selectionState.pickedSurfaceCount; s++) {
        const SurfaceMesh* surface = selectionState.pickedSurfaceList[s];
        for (int32_t i = 0; i < surface->facetPointCount; i++) {
            const SeedPoint* p = surface->facetPoints[i];
            // Done after scaling, so the copied normal already has unit length. Where two single
            // elements with normals (1, 0, 0) and (0, 1, 0) meet, the points of both surfaces get
            // about (0.707, 0.707, 0) and the layers stay joined.
            if (p->node && holders[p->node] > 1) pointNormals[p] = nodeNormals[p->node];
        }
    }
}

}  // namespace

// Extrusion along the normal leaves extrusionDirection unchanged, and fills the normal maps only
// for volumes; extrudeCurvesIntoSurface works out its own directions.
void setExtrusionDirections(bool forVolume) {
    if (extrusionDirectionKind >= extrudeAlongX && extrusionDirectionKind <= extrudeAlongZ) {
        // Relies on the three axis kinds being consecutive: the one after extrudeAlongX differs by
        // 1 and gives (0, 1, 0).
        for (int k = 0; k < 3; k++) extrusionDirection[k] = k == extrusionDirectionKind - extrudeAlongX ? 1 : 0;
        return;
    }
    if (extrusionDirectionKind == extrudeAlongLine) {
        for (int k = 0; k < 3; k++) extrusionDirection[k] = extrusionDirectionPoints[1][k] - extrusionDirectionPoints[0][k];
        double l = std::sqrt(extrusionDirection[0] * extrusionDirection[0] + extrusionDirection[1] * extrusionDirection[1] +
                             extrusionDirection[2] * extrusionDirection[2]);
        // Two points that coincide give a zero direction rather than a division by zero.
        for (double& d : extrusionDirection) d = l < 1e-29 ? 0 : d / l;
        return;
    }
    if (forVolume) setSurfaceNormals();
}

// The point's normal comes before the node's. If neither is in the maps, the result is the value
// extrusionDirection last held.
void extrusionDirectionAt(const SeedPoint* point, const Node* node, double out[3]) {
    for (int k = 0; k < 3; k++) out[k] = extrusionDirection[k];
    if (extrusionDirectionKind != extrudeAlongNormal) return;
    auto p = point ? pointNormals.find(point) : pointNormals.end();
    if (p != pointNormals.end()) {
        for (int k = 0; k < 3; k++) out[k] = p->second[k];
        return;
    }
    auto n = node ? nodeNormals.find(node) : nodeNormals.end();
    if (n != nodeNormals.end())
        for (int k = 0; k < 3; k++) out[k] = n->second[k];
}

namespace {

// The plane of a chain of curves: Newell's normal of its nodes, or the axis along which
// the chain spreads least when they lie on a line.
void computeCurveChainPlaneNormal(const CurveNodeChain* chain, double n[3]) {
    n[0] = n[1] = n[2] = 0;
    for (int32_t i = 0; i < chain->nodeCount; i++) {
        const double* a = chain->nodes[i]->coordinates;
        const double* b = chain->nodes[(i + 1) % chain->nodeCount]->coordinates;
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (l > 1e-4) {
        for (int k = 0; k < 3; k++) n[k] /= l;
        return;
    }
    double lo[3] = {1e29, 1e29, 1e29}, hi[3] = {-1e29, -1e29, -1e29};
    for (int32_t i = 0; i < chain->nodeCount; i++)
        for (int k = 0; k < 3; k++) {
            lo[k] = std::min(lo[k], chain->nodes[i]->coordinates[k]);
            hi[k] = std::max(hi[k], chain->nodes[i]->coordinates[k]);
        }
    // On a tie the earlier axis wins. A line along x spreads by 0 in both y and z, so the normal
    // is (0, 1, 0), and a tangent (1, 0, 0) then extrudes along (0, 0, -1).
    int least = 0;
    for (int k = 1; k < 3; k++)
        if (hi[k] - lo[k] < hi[least] - lo[least]) least = k;
    for (int k = 0; k < 3; k++) n[k] = k == least ? 1 : 0;
}

}  // namespace

// The far curve joins the picked list only for the surface generator. Failures after the first
// check run through to the end, so the chain is released and the shared state restored on those
// paths too.
bool extrudeCurvesIntoSurface() {
    if (selectionState.pickedCurveCount < 1) return false;
    int16_t kept = ElementOrder;
    // An order below 1 is raised for the duration of the command and put back at the end.
    if (ElementOrder < 1) ElementOrder = 1;
    // A copy is needed because the picked list itself gets the far curve appended.
    std::vector<Curve*> sources(selectionState.pickedCurveList,
                                selectionState.pickedCurveList + selectionState.pickedCurveCount);
    CurveNodeChain* chain = buildCurveNodeChain(selectionState.pickedCurveList, selectionState.pickedCurveCount);
    bool ok = chain->pointCount >= 2 && checkEvenDivisionForShape(chain->nodeCount - 1);
    if (ok) {
        setExtrusionDirections(false);
        // Every chain point keeps its direction as its reference vector.
        if (extrusionDirectionKind == extrudeAlongNormal) {
            // In the plane of the chain, square to it at every point.
            computeDivisionPointTangents(selectionState.pickedCurveList, selectionState.pickedCurveCount);
            double n[3];
            computeCurveChainPlaneNormal(chain, n);
            for (int32_t i = 0; i < chain->pointCount; i++) {
                const double* t = chain->points[i]->tangent;
                double* d = chain->points[i]->reference;
                // The cross product of the plane's normal and the tangent lies in the plane,
                // square to the chain. Its side follows the direction of the tangent.
                d[0] = n[1] * t[2] - n[2] * t[1], d[1] = n[2] * t[0] - n[0] * t[2], d[2] = n[0] * t[1] - n[1] * t[0];
                double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                // A tangent of almost no length, or one almost along the normal, gives next to
                // nothing here and is not scaled up.
                if (l >= 1e-6)
                    for (int k = 0; k < 3; k++) d[k] /= l;
            }
        } else {
            for (int32_t i = 0; i < chain->pointCount; i++)
                for (int k = 0; k < 3; k++) chain->points[i]->reference[k] = extrusionDirection[k];
        }
        // Reads the reference vectors, so these must be set on every chain point before this call.
        CurveNodeChain* moved = offsetChainAlongReference(chain);
        Curve* far = createCurveFromChain(moved);
        // Without a curve to use them, the moved points are released here, before the chain that
        // lists them goes.
        if (!far)
            for (int32_t i = 0; i < moved->pointCount; i++) freeBlock(moved->points[i]);
        destroyCurveNodeChain(moved);
        ok = far != nullptr;
        if (ok) {
            appendCurve(far);
            if (!isLineElementModel()) setCurveChainDivision(far, curveDivision.weightFirst, curveDivision.weightSecond);
            // Room is made before the far curve is written behind the sources.
            ensurePickedCurveListCapacity(selectionState.pickedCurveCount + 1);
            selectionState.pickedCurveList[selectionState.pickedCurveCount++] = far;
            ok = generateTwoEdgeSurface();
            meshGeneratorCode = 1;
        }
    }
    destroyCurveNodeChain(chain);
    // Reached on success and failure alike, as are the restored list and the merging below.
    ElementOrder = kept;
    // The picked list keeps the sources, for Reverse.
    ensurePickedCurveListCapacity((int32_t)sources.size());
    std::copy(sources.begin(), sources.end(), selectionState.pickedCurveList);
    selectionState.pickedCurveCount = (int16_t)sources.size();
    mergeDuplicateCurves();
    clearCurveMarks();
    return ok;
}

bool extrudeSurfacesIntoVolumes() {
    // Both checks come before any shared state is changed, so a refusal leaves the generator code
    // and directions as they were.
    if (!checkSeedSurfaceElements() || !checkEvenDivisionForCompatibleMesh()) return false;
    meshGeneratorCode = 7;
    // Must come before the build, so that extrusionDirectionAt answers for the surfaces picked
    // now.
    setExtrusionDirections(true);
    return buildLayeredVolumesForSelection();
}
