// Regions on a sphere. Parameters: u from the south pole (0) to the north pole (1), v the
// longitude as a fraction of a turn. A region is meshed in the plane of an azimuthal
// equidistant projection about a pole near its middle (the pole at the origin, its
// antipode on the unit circle), so no seam or pole of the parameters is ever in the way.
// The overlay meshing covers the sphere with a template first and keeps what lies clear
// of the boundary on the chosen side; tests on the template are made in the projection
// about each boundary node in turn, where only elements within a quarter turn count.
#include "mesh/sphere_region_meshing.h"

#include "geometry/primitive_maps.h"
#include "geometry/primitive_working_plane.h"
#include "geometry/surface_primitives.h"
#include "geometry/vector_math.h"
#include "mesh/boundary_chains.h"
#include "mesh/mesh_edges.h"
#include "mesh/mesh_improvement.h"
#include "mesh/primitive_region_mesher.h"
#include "mesh/region_geometry.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_subdivision.h"
#include "model/model_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace {

bool failed() { return multipleRegionsFlag || regionMeshAbortFlag; }

// Set while the faces of the template are meshed.
bool reshapeInProjection = false;

double angleBetween(const RegionNode* a, const RegionNode* b) {
    return computeSphereParameterAngle(a->coordinates, b->coordinates);
}

}  // namespace

void setUpSphereProjection(const double* pole, SphereProjection* projection) {
    buildPoleTransform(pole, projection->rotation);
}

// Through directions rather than the turned parameters: near the pole the arc sine of
// those loses half the digits.
void projectSphereParameter(const SphereProjection& projection, const double* parameters, double* plane) {
    const double (&m)[3][3] = projection.rotation;
    double d[3], r[3];
    sphereParametersToDirection(parameters, d);
    for (int j = 0; j < 3; ++j) r[j] = m[0][j] * d[0] + m[1][j] * d[1] + m[2][j] * d[2];
    const double across = std::hypot(r[0], r[1]);
    const double rho = std::atan2(across, r[2]) / piValue;
    plane[0] = across > 0 ? rho * r[0] / across : 0;
    plane[1] = across > 0 ? rho * r[1] / across : 0;
}

void unprojectSpherePoint(const SphereProjection& projection, const double* plane, double* parameters) {
    const double (&m)[3][3] = projection.rotation;
    double rho = computeGuardedSquareRoot(plane[0] * plane[0] + plane[1] * plane[1]);
    const double angle = std::min(rho, 1.0) * piValue;
    // At the centre the longitude is 0.
    const double c = rho < 1e-6 ? 1 : plane[0] / rho, s = rho < 1e-6 ? 0 : plane[1] / rho;
    const double r[3] = {std::sin(angle) * c, std::sin(angle) * s, std::cos(angle)};
    double d[3];
    for (int i = 0; i < 3; ++i) d[i] = m[i][0] * r[0] + m[i][1] * r[1] + m[i][2] * r[2];
    sphereDirectionToParameters(d, parameters);
}

void computeSphereParameterMidpoint(const double* p, const double* q, double* out) {
    double a[3], b[3], m[3];
    sphereParametersToDirection(p, a);
    sphereParametersToDirection(q, b);
    for (int c = 0; c < 3; ++c) m[c] = a[c] + b[c];
    const double length = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    if (length < 1e-12) {
        // Opposite points: any great circle through them; the one through a pole of the frame.
        double e[3] = {0, 0, 1}, n[3];
        if (std::fabs(a[2]) > 0.9) e[0] = 1, e[2] = 0;
        computeUnitCrossProduct(a, e, n);
        computeUnitCrossProduct(n, a, m);
    } else {
        for (double& c : m) c /= length;
    }
    sphereDirectionToParameters(m, out);
}

bool isLeftOfSphereLoop(const std::vector<std::array<double, 2>>& loop, const double* point) {
    const size_t n = loop.size();
    if (n < 3) return false;
    std::vector<std::array<double, 3>> d(n);
    for (size_t i = 0; i < n; ++i) sphereParametersToDirection(loop[i].data(), d[i].data());
    // The sum of the sides' cross products points to the loop's left; the mean direction
    // stands in for a loop that encloses nothing.
    double axis[3] = {0, 0, 0}, mean[3] = {0, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        const auto& a = d[i];
        const auto& b = d[(i + 1) % n];
        axis[0] += a[1] * b[2] - a[2] * b[1], axis[1] += a[2] * b[0] - a[0] * b[2], axis[2] += a[0] * b[1] - a[1] * b[0];
        for (int c = 0; c < 3; ++c) mean[c] += a[c];
    }
    double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (length < 1e-9) std::copy(mean, mean + 3, axis), length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (length < 1e-12) return false;
    for (double& c : axis) c /= length;
    double pole[2];
    sphereDirectionToParameters(axis, pole);
    SphereProjection projection;
    setUpSphereProjection(pole, &projection);
    double at[2];
    projectSphereParameter(projection, point, at);
    // The winding of the loop's image about the point's: the projection keeps sides, the
    // antipode of the pole on the far side's rim.
    double turn = 0;
    double previous[2];
    projectSphereParameter(projection, loop[n - 1].data(), previous);
    for (size_t i = 0; i < n; ++i) {
        double next[2];
        projectSphereParameter(projection, loop[i].data(), next);
        const double ax = previous[0] - at[0], ay = previous[1] - at[1], bx = next[0] - at[0], by = next[1] - at[1];
        turn += std::atan2(ax * by - ay * bx, ax * bx + ay * by);
        previous[0] = next[0], previous[1] = next[1];
    }
    const int winding = static_cast<int>(std::lround(turn / (2 * piValue)));
    // Seen from outside the loop turns the way it does in the projection about its left pole.
    return winding != 0;
}

namespace {

// The pole of the region: for each position the partner farthest round the loop against
// its angle, the point half way between (or the pole of their great circle when the
// loop's middle lies on it too), and of those the one whose farthest node is nearest.
void chooseRegionPole(const RegionPolygon* polygon, double* pole) {
    const int32_t n = polygon->nodeCount;
    pole[0] = 1, pole[1] = 0;
    if (n < 3) {
        if (n > 0) pole[0] = polygon->nodes[0]->coordinates[0], pole[1] = polygon->nodes[0]->coordinates[1];
        return;
    }
    std::vector<double> seg(static_cast<size_t>(n));
    double total = 0;
    for (int32_t s = 0; s < n; ++s)
        total += seg[static_cast<size_t>(s)] = angleBetween(polygon->nodes[s], polygon->nodes[(s + 1) % n]);
    std::vector<double> before(static_cast<size_t>(n) + 1, 0);
    for (int32_t s = 0; s < n; ++s) before[static_cast<size_t>(s) + 1] = before[static_cast<size_t>(s)] + seg[static_cast<size_t>(s)];
    std::unordered_map<const RegionNode*, std::vector<int32_t>> positions;
    for (int32_t s = 0; s < n; ++s) positions[polygon->nodes[s]].push_back(s);
    double bestRatio = -searchNone, smallestWorst = searchNone;
    int32_t a = 0, b = 1;
    for (int32_t i = 0; i + 2 < n; ++i) {
        const std::vector<int32_t>& si = positions[polygon->nodes[i]];
        for (int32_t k = i + 2; k < n; ++k) {
            const std::vector<int32_t>& sk = positions[polygon->nodes[k]];
            double smallest = searchNone;
            int32_t lo = i, hi = k;
            for (int32_t m : si)
                for (int32_t q : sk) {
                    const int32_t l = std::min(m, q), h = std::max(m, q);
                    const double arc = before[static_cast<size_t>(h)] - before[static_cast<size_t>(l)];
                    if (total - arc < smallest || arc < smallest) lo = l, hi = h, smallest = std::min(arc, total - arc);
                }
            const double chord = angleBetween(polygon->nodes[i], polygon->nodes[k]);
            // Two positions of one place measure nothing.
            if (chord < 1e-12) continue;
            if (smallest / chord > bestRatio) bestRatio = smallest / chord, a = lo, b = hi;
        }
        double candidate[2];
        const double* pa = polygon->nodes[a]->coordinates;
        computeSphereParameterMidpoint(pa, polygon->nodes[b]->coordinates, candidate);
        int32_t mid = b - a < 2 ? (a + b) / 2 : (a + b + n) / 2;
        if (mid >= n) mid -= n;
        if (mid < 0) mid = 0;
        double da[3], db[3], dm[3], n1[3], n2[3];
        sphereParametersToDirection(pa, da);
        sphereParametersToDirection(polygon->nodes[b]->coordinates, db);
        sphereParametersToDirection(polygon->nodes[mid]->coordinates, dm);
        computeUnitCrossProduct(da, dm, n1);
        computeUnitCrossProduct(db, dm, n2);
        if (std::fabs(1 - std::fabs(n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2])) < 0.001) {
            int32_t far = b;
            if (computeSphereParameterAngle(pa, polygon->nodes[b]->coordinates) > 0.9 * piValue) far = (a + b) / 2;
            double df[3], axis[3];
            sphereParametersToDirection(polygon->nodes[far]->coordinates, df);
            computeUnitCrossProduct(da, df, axis);
            sphereDirectionToParameters(axis, candidate);
        }
        double worst = -searchNone;
        for (int32_t s = 0; s < n; ++s) worst = std::max(worst, computeSphereParameterAngle(candidate, polygon->nodes[s]->coordinates));
        if (worst < smallestWorst) smallestWorst = worst, pole[0] = candidate[0], pole[1] = candidate[1];
    }
}

double farthestAngleFrom(const double* pole, const std::vector<RegionNode*>& nodes) {
    double worst = 0;
    for (const RegionNode* node : nodes) worst = std::max(worst, computeSphereParameterAngle(pole, node->coordinates));
    return worst;
}

// The pole becomes the mean direction of a loop's nodes when the boundary node farthest
// from that direction is nearer than the one farthest from the pole.
void choosePoleAmongLoopMiddles(const std::vector<BoundaryChain*>& loops, const std::vector<RegionNode*>& nodes,
                                double* pole) {
    double best = farthestAngleFrom(pole, nodes);
    for (BoundaryChain* loop : loops) {
        RegionPolygon* polygon = buildLoopPolygon(loop);
        std::unordered_set<const RegionNode*> seen;
        double sum[3] = {0, 0, 0};
        for (int32_t s = 0; s < polygon->nodeCount; ++s) {
            if (!seen.insert(polygon->nodes[s]).second) continue;
            double d[3];
            sphereParametersToDirection(polygon->nodes[s]->coordinates, d);
            for (int c = 0; c < 3; ++c) sum[c] += d[c];
        }
        destroyRegionPolygon(polygon);
        const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
        if (length < 1e-9 * static_cast<double>(seen.size())) continue;
        for (double& c : sum) c /= length;
        double candidate[3];
        sphereDirectionToParameters(sum, candidate);
        const double worst = farthestAngleFrom(candidate, nodes);
        if (worst < best) best = worst, pole[0] = candidate[0], pole[1] = candidate[1];
    }
}

}  // namespace

void meshSphereRegion(std::vector<BoundaryChain*>& chains) {
    std::vector<BoundaryChain*> loops = formClosedLoops(chains);
    if (loops.empty()) return;
    markNodesOfChains(chains);
    std::vector<RegionNode*> marked;
    for (RegionNode* node : regionMeshLists.nodeTable)
        if (node->junctionMark) marked.push_back(node);
    BoundaryChain* outer = findOuterLoop(marked, loops);
    if (!outer) outer = loops.front();
    RegionPolygon* outline = buildLoopPolygon(outer);
    double pole[2];
    chooseRegionPole(outline, pole);
    // With holes (a gap along the boundary is a band round a loop) the outline's own
    // pole may stand out on the band's far side, where the plane stretches the band
    // past recognition: the middle of a loop serves then, if its farthest node is nearer.
    if (loops.size() > 1) choosePoleAmongLoopMiddles(loops, marked, pole);
    SphereProjection projection;
    setUpSphereProjection(pole, &projection);
    // The pole moves to the middle of the box in the plane: of the outline alone, or of
    // every loop when there are holes.
    double low[2] = {searchNone, searchNone}, high[2] = {-searchNone, -searchNone};
    std::unordered_set<const RegionNode*> seen;
    auto widen = [&](const RegionNode* node) {
        if (!seen.insert(node).second) return;
        double plane[2];
        projectSphereParameter(projection, node->coordinates, plane);
        for (int c = 0; c < 2; ++c) low[c] = std::min(low[c], plane[c]), high[c] = std::max(high[c], plane[c]);
    };
    if (loops.size() > 1)
        for (const RegionNode* node : marked) widen(node);
    else
        for (int32_t s = 0; s < outline->nodeCount; ++s) widen(outline->nodes[s]);
    destroyRegionPolygon(outline);
    const double centre[2] = {0.5 * (low[0] + high[0]), 0.5 * (low[1] + high[1])};
    double moved[2];
    unprojectSpherePoint(projection, centre, moved);
    if (loops.size() == 1 || farthestAngleFrom(moved, marked) <= farthestAngleFrom(pole, marked))
        pole[0] = moved[0], pole[1] = moved[1];
    setUpSphereProjection(pole, &projection);
    markNodesOfChains(chains);
    for (RegionNode* node : regionMeshLists.nodeTable)
        if (node->junctionMark) {
            double plane[2];
            projectSphereParameter(projection, node->coordinates, plane);
            node->coordinates[0] = plane[0], node->coordinates[1] = plane[1], node->coordinates[2] = 0;
        }
    const size_t firstNew = regionMeshLists.nodeTable.size();
    std::vector<RegionElement*>& elements = regionMeshLists.elements;
    const size_t firstElement = elements.size();
    // A region with holes (every gap of the overlay is a band round a loop) has its cuts
    // tested at any smoothing level: an untested cut may run across a hole and lay
    // elements over the mesh beyond it.
    const int16_t level = meshSmoothingLevel;
    if (loops.size() > 1) meshSmoothingLevel = std::max<int16_t>(level, 3);
    meshPatchRegion(chains);
    meshSmoothingLevel = level;
    // A template face's quadrilaterals with a straight corner are reshaped here, in the
    // plane, among the face's own elements: the others stand at their parameters. A gap's
    // are not: its border nodes would count as free there, not as the kept mesh's.
    if (!failed() && reshapeInProjection && autoMeshElementShape != autoShapeTriangles) {
        std::vector<RegionElement*> earlier(elements.begin(), elements.begin() + static_cast<std::ptrdiff_t>(firstElement));
        elements.erase(elements.begin(), elements.begin() + static_cast<std::ptrdiff_t>(firstElement));
        if (autoMeshElementShape == autoShapeMixed) splitObtuseQuads();
        else reshapeObtuseQuads();
        elements.insert(elements.begin(), earlier.begin(), earlier.end());
    }
    for (size_t i = firstNew; i < regionMeshLists.nodeTable.size(); ++i) {
        RegionNode* node = regionMeshLists.nodeTable[i];
        const double plane[2] = {node->coordinates[0], node->coordinates[1]};
        unprojectSpherePoint(projection, plane, node->coordinates);
        node->coordinates[2] = 0;
    }
}

double measureLoopNeckChord(BoundaryChain* loop) {
    RegionPolygon* polygon = buildLoopPolygon(loop);
    computeSideLengths(polygon);
    const int32_t n = polygon->nodeCount;
    double total = 0;
    for (int32_t s = 0; s < n; ++s) total += polygon->sideLengths[static_cast<size_t>(s)];
    std::vector<std::array<double, 3>> directions(static_cast<size_t>(n));
    for (int32_t s = 0; s < n; ++s) sphereParametersToDirection(polygon->nodes[s]->coordinates, directions[static_cast<size_t>(s)].data());
    double bestRatio = 0, result = 0;
    for (int32_t j = 0; j < n; ++j) {
        double arc = polygon->sideLengths[static_cast<size_t>(j)];
        for (int32_t k = j + 1; k < n; ++k) {
            const double along = arc < 0.5 * total ? arc : total - arc;
            const double chord = computeDistance(directions[static_cast<size_t>(j)].data(), directions[static_cast<size_t>(k)].data());
            if (chord > 0 && along / chord > bestRatio) bestRatio = along / chord, result = chord;
            arc += polygon->sideLengths[static_cast<size_t>(k)];
        }
    }
    destroyRegionPolygon(polygon);
    return result;
}

// ---- The template of the sphere ----

void computeBoundarySpacingAtPoint(const std::vector<BoundaryChain*>& chains, const double* point, double* spacing) {
    const RegionNode* nearest = nullptr;
    double gap = searchNone;
    for (const RegionNode* node : regionMeshLists.boundaryNodes) {
        const double d = computeParameterDistance(point, node->coordinates, currentSurfacePrimitive);
        if (d < gap) gap = d, nearest = node;
    }
    if (!nearest) return;
    for (const BoundaryChain* chain : chains) {
        if (!chain->firstRunNode) {
            if (nearest == chain->startNode || nearest == chain->endNode) {
                *spacing = computeNodeDistance(chain->startNode, chain->endNode);
                return;
            }
            continue;
        }
        if (nearest == chain->startNode) {
            *spacing = computeNodeDistance(chain->startNode, chain->firstRunNode);
            return;
        }
        for (const RegionNode* at = chain->firstRunNode; at && at->chainNext; at = at->chainNext)
            if (at == nearest) {
                *spacing = computeNodeDistance(at, at->chainNext);
                return;
            }
        if (nearest == chain->endNode) {
            *spacing = computeNodeDistance(chain->endNode, chain->lastRunNode);
            return;
        }
    }
}

namespace {

struct TemplateTable {
    const double (*vertices)[2];
    const int (*edges)[2];
    const int (*faces)[4];
    int vertexCount, edgeCount, faceCount, cornersPerFace;
};

constexpr double sphereVertices[6][2] = {{0, 0}, {1, 0}, {0.5, 0}, {0.5, 0.25}, {0.5, 0.5}, {0.5, 0.75}};
constexpr int sphereEdges[12][2] = {{0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 2}, {1, 3},
                                    {1, 4}, {1, 5}, {2, 3}, {3, 4}, {4, 5}, {5, 2}};
constexpr int sphereFaces[8][4] = {{0, 2, 3, 0}, {0, 3, 4, 0}, {0, 4, 5, 0}, {0, 5, 2, 0},
                                   {1, 3, 2, 0}, {1, 4, 3, 0}, {1, 5, 4, 0}, {1, 2, 5, 0}};

// The nodes strictly between A and B along their great circle, as many as the cut of the
// two spacings gives.
std::vector<RegionNode*> cutGreatCircle(RegionNode* a, RegionNode* b) {
    int32_t divisions = 0;
    makeCutNodes(a, b, &divisions, -1, false);
    std::vector<RegionNode*> cut;
    if (divisions < 2) return cut;
    // The same count, placed along the arc: a straight cut in (u, v) leaves the great
    // circle at the poles and runs the long way over the seam of v.
    // Quadrilateral faces close only with an even count round each, so every edge takes one.
    if (autoMeshElementShape == autoShapeQuadrilaterals && divisions % 2 == 1) ++divisions;
    std::vector<RegionNode*> straight = makeCutNodes(a, b, &divisions, divisions, true);
    double da[3], db[3];
    sphereParametersToDirection(a->coordinates, da);
    sphereParametersToDirection(b->coordinates, db);
    const double whole = angleBetween(a, b), s = std::sin(whole);
    // Each node keeps the fraction of the way it stood at on the straight cut.
    const int axis = std::fabs(b->coordinates[1] - a->coordinates[1]) > std::fabs(b->coordinates[0] - a->coordinates[0]);
    const double span = b->coordinates[axis] - a->coordinates[axis];
    for (RegionNode* node : straight) {
        const double t = span != 0 ? (node->coordinates[axis] - a->coordinates[axis]) / span : 0;
        double d[3];
        for (int c = 0; c < 3; ++c) d[c] = s > 1e-12 ? (std::sin((1 - t) * whole) * da[c] + std::sin(t * whole) * db[c]) / s : da[c];
        sphereDirectionToParameters(d, node->coordinates);
        node->coordinates[2] = 0;
        cut.push_back(node);
    }
    return cut;
}

void buildTemplateMeshFromTable(const std::vector<BoundaryChain*>& chains, const TemplateTable& table) {
    const int16_t keptMode = periodicDistanceMode;
    periodicDistanceMode = 2;
    std::vector<RegionNode*> vertices;
    for (int i = 0; i < table.vertexCount; ++i) {
        double spacing = 0;
        computeBoundarySpacingAtPoint(chains, table.vertices[i], &spacing);
        const double p[3] = {table.vertices[i][0], table.vertices[i][1], 0};
        RegionNode* node = addRegionNode(p);
        node->targetSpacing = spacing;
        vertices.push_back(node);
    }
    std::vector<BoundaryChain*> edgeChains;
    for (int e = 0; e < table.edgeCount; ++e) {
        RegionNode* a = vertices[static_cast<size_t>(table.edges[e][0])];
        RegionNode* b = vertices[static_cast<size_t>(table.edges[e][1])];
        std::vector<RegionNode*> nodes{a};
        std::vector<RegionNode*> cut = cutGreatCircle(a, b);
        nodes.insert(nodes.end(), cut.begin(), cut.end());
        nodes.push_back(b);
        edgeChains.push_back(chainOfNodes(nodes));
    }
    // The faces' outlines stand among the boundary nodes while they are meshed.
    std::vector<RegionNode*>& boundary = regionMeshLists.boundaryNodes;
    const size_t boundaryCount = boundary.size();
    for (int f = 0; f < table.faceCount && !failed(); ++f) {
        std::vector<BoundaryChain*> face;
        for (int k = 0; k < table.cornersPerFace; ++k) {
            const int from = table.faces[f][k], to = table.faces[f][(k + 1) % table.cornersPerFace];
            for (int e = 0; e < table.edgeCount; ++e)
                if ((table.edges[e][0] == from && table.edges[e][1] == to) || (table.edges[e][0] == to && table.edges[e][1] == from)) {
                    face.push_back(edgeChains[static_cast<size_t>(e)]);
                    break;
                }
        }
        // The links of the last face's loop would lead the mesher back into it.
        for (BoundaryChain* chain : edgeChains) chain->previousChain = chain->nextChain = nullptr;
        for (BoundaryChain* chain : face) {
            std::vector<RegionNode*> own = collectChainNodes(chain);
            boundary.insert(boundary.end(), own.begin(), own.end());
        }
        reshapeInProjection = true;
        meshLoopsByPrimitiveKind(face);
        reshapeInProjection = false;
        boundary.resize(boundaryCount);
    }
    for (BoundaryChain* chain : edgeChains) delete chain;
    periodicDistanceMode = keptMode;
}

}  // namespace

void buildSphereTemplateMesh(const std::vector<BoundaryChain*>& chains) {
    buildTemplateMeshFromTable(chains, TemplateTable{sphereVertices, sphereEdges, sphereFaces, 6, 12, 8, 3});
}

// ---- Classification of the template against the boundary ----

namespace {

// The projection about one boundary node; the template nodes' places in it go into
// their frame coordinates.
struct Chart {
    SphereProjection projection;
};

void setUpChartAt(Chart& chart, const RegionNode* at) { setUpSphereProjection(at->coordinates, &chart.projection); }

void placeInChart(const Chart& chart, RegionNode* node) {
    projectSphereParameter(chart.projection, node->coordinates, node->frameCoordinates);
    node->frameCoordinates[2] = 0;
}

// Only elements within a quarter turn of the chart's centre keep their shape in it.
bool isElementInChart(const RegionElement* e) {
    for (int32_t k = 0; k < e->nodeCount; ++k) {
        const double* p = e->nodes[k]->frameCoordinates;
        if (p[0] * p[0] + p[1] * p[1] >= 0.25) return false;
    }
    return true;
}

double crossOf(const double* o, const double* a, const double* b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// Inside or on a side, whichever way the element runs.
bool isNodeInElementChart(const RegionNode* node, const RegionElement* e) {
    if (!isElementInChart(e)) return false;
    bool positive = false, negative = false;
    for (int32_t k = 0; k < e->nodeCount; ++k) {
        const double c = crossOf(e->nodes[k]->frameCoordinates, e->nodes[(k + 1) % e->nodeCount]->frameCoordinates,
                                 node->frameCoordinates);
        positive = positive || c > 1e-14;
        negative = negative || c < -1e-14;
    }
    return !(positive && negative);
}

bool segmentsMeet(const double* a, const double* b, const double* c, const double* d) {
    const double d1 = crossOf(a, b, c), d2 = crossOf(a, b, d), d3 = crossOf(c, d, a), d4 = crossOf(c, d, b);
    return ((d1 >= 0 && d2 <= 0) || (d1 <= 0 && d2 >= 0)) && ((d3 >= 0 && d4 <= 0) || (d3 <= 0 && d4 >= 0)) &&
           !(d1 == 0 && d2 == 0 && d3 == 0 && d4 == 0);
}

bool doesSegmentCrossElementChart(const RegionNode* a, const RegionNode* b, const RegionElement* e) {
    if (!isElementInChart(e)) return false;
    for (int32_t k = 0; k < e->nodeCount; ++k)
        if (segmentsMeet(a->frameCoordinates, b->frameCoordinates, e->nodes[k]->frameCoordinates,
                         e->nodes[(k + 1) % e->nodeCount]->frameCoordinates))
            return true;
    return isNodeInElementChart(b, e);
}

struct Component {
    int32_t elements = 0;
    bool singleLoop = true;
    int32_t loopLabel = 0;
};

class Classifier {
public:
    Classifier(TemplateClassification& work, std::vector<BoundaryChain*>& chains, std::vector<BoundaryChain*>& loops)
        : w(work), chains(chains), loops(loops), marks(work.elements.size(), 0) {}

    void labelCutElements();
    void propagateLabelsToNodes();
    void findUncutComponents();
    void discardComponents(bool singleLoop);
    void widenCutBand();
    void adjustBorderLabels();
    void openPinchedBorderNodes();

    std::vector<Component> components;

private:
    void labelAlongSegment(int32_t n, RegionNode* a, RegionNode* b, bool containing);
    void markCapsBySides();

    TemplateClassification& w;
    std::vector<BoundaryChain*>& chains;
    std::vector<BoundaryChain*>& loops;
    std::vector<int32_t> marks;
    std::unordered_map<const RegionNode*, int16_t> flags;
};

void Classifier::labelAlongSegment(int32_t n, RegionNode* a, RegionNode* b, bool containing) {
    Chart chart;
    setUpChartAt(chart, a);
    placeInChart(chart, a);
    for (RegionNode* node : w.nodes) placeInChart(chart, node);
    if (containing)
        for (size_t e = 0; e < w.elements.size(); ++e)
            if (w.labels[e] == 0 && isNodeInElementChart(a, w.elements[e])) {
                w.labels[e] = n;
                break;
            }
    if (!b) return;
    placeInChart(chart, b);
    for (size_t e = 0; e < w.elements.size(); ++e)
        if (w.labels[e] == 0 && doesSegmentCrossElementChart(a, b, w.elements[e])) w.labels[e] = n;
}

void Classifier::labelCutElements() {
    w.labels.assign(w.elements.size(), 0);
    for (RegionNode* node : w.nodes) node->workIndex = 0, node->workCount = 0, node->targetSpacing = 0;
    for (RegionNode* node : regionMeshLists.boundaryNodes) node->workCount = 0, node->targetSpacing = 0;
    for (BoundaryChain* chain : chains) chain->usedMark = 0;
    int32_t n = 0;
    for (BoundaryChain* loop : loops) {
        RegionPolygon* polygon = buildLoopPolygon(loop);
        computeSideLengths(polygon);
        const int32_t count = polygon->nodeCount;
        for (int32_t i = 0; i < count; ++i) {
            RegionNode* node = polygon->nodes[i];
            node->targetSpacing += polygon->sideLengths[static_cast<size_t>((i + count - 1) % count)] + polygon->sideLengths[static_cast<size_t>(i)];
            node->workCount = static_cast<int16_t>(node->workCount + 2);
        }
        ++n;
        for (BoundaryChain* c = loop; c; c = c->nextChain) {
            c->usedMark = n;
            if (c->nextChain == loop) break;
        }
        for (int32_t i = 0; i < count; ++i) labelAlongSegment(n, polygon->nodes[i], polygon->nodes[(i + 1) % count], true);
        destroyRegionPolygon(polygon);
    }
    for (BoundaryChain* chain : chains) {
        if (chain->inLoop) continue;
        chain->usedMark = ++n;
        std::vector<RegionNode*> nodes = collectChainNodes(chain);
        for (size_t i = 0; i < nodes.size(); ++i) {
            RegionNode* a = nodes[i];
            RegionNode* b = i + 1 < nodes.size() ? nodes[i + 1] : nullptr;
            if (i > 0) a->targetSpacing += computeNodeDistance(nodes[i - 1], a), a->workCount = static_cast<int16_t>(a->workCount + 1);
            if (b) a->targetSpacing += computeNodeDistance(a, b), a->workCount = static_cast<int16_t>(a->workCount + 1);
            labelAlongSegment(n, a, b, true);
        }
    }
    for (RegionNode* node : regionMeshLists.boundaryNodes)
        if (node->workCount != 0) node->targetSpacing /= node->workCount;
    propagateLabelsToNodes();
}

void Classifier::propagateLabelsToNodes() {
    for (RegionNode* node : w.nodes) node->workIndex = 0;
    for (size_t e = 0; e < w.elements.size(); ++e)
        if (w.labels[e] != 0)
            for (int32_t k = 0; k < w.elements[e]->nodeCount; ++k) w.elements[e]->nodes[k]->workIndex = w.labels[e];
    for (size_t e = 0; e < w.elements.size(); ++e)
        if (w.labels[e] == 0)
            for (int32_t k = 0; k < w.elements[e]->nodeCount; ++k) {
                RegionNode* node = w.elements[e]->nodes[k];
                if (node->workIndex > 0) node->workIndex = -node->workIndex;
            }
}

void Classifier::findUncutComponents() {
    for (size_t e = 0; e < w.elements.size(); ++e) marks[e] = w.labels[e] != 0 ? -1 : 0;
    int32_t k = 0;
    for (size_t seed = 0; seed < w.elements.size(); ++seed) {
        if (marks[seed] != 0) continue;
        marks[seed] = ++k;
        std::unordered_set<const RegionNode*> reached;
        for (int32_t j = 0; j < w.elements[seed]->nodeCount; ++j) reached.insert(w.elements[seed]->nodes[j]);
        for (bool changed = true; changed;) {
            changed = false;
            for (size_t e = 0; e < w.elements.size(); ++e) {
                if (marks[e] != 0) continue;
                const RegionElement* element = w.elements[e];
                bool touches = false;
                for (int32_t j = 0; j < element->nodeCount && !touches; ++j) touches = reached.count(element->nodes[j]) != 0;
                if (!touches) continue;
                marks[e] = k;
                for (int32_t j = 0; j < element->nodeCount; ++j) reached.insert(element->nodes[j]);
                changed = true;
            }
        }
    }
    components.assign(static_cast<size_t>(k), Component{});
    std::vector<bool> scanned(static_cast<size_t>(k), true);
    for (size_t e = 0; e < w.elements.size(); ++e) {
        if (marks[e] <= 0) continue;
        Component& c = components[static_cast<size_t>(marks[e] - 1)];
        ++c.elements;
        if (!scanned[static_cast<size_t>(marks[e] - 1)]) continue;
        for (int32_t j = 0; j < w.elements[e]->nodeCount; ++j) {
            const int32_t label = w.elements[e]->nodes[j]->workIndex;
            if (label >= 0) continue;
            if (c.loopLabel == 0) {
                c.loopLabel = label;
            } else if (label != c.loopLabel) {
                c.singleLoop = false;
                scanned[static_cast<size_t>(marks[e] - 1)] = false;
                break;
            }
        }
    }
    for (Component& c : components)
        if (!c.singleLoop) c.loopLabel = 0;
    if (loops.size() >= 2) {
        markCapsBySides();
        return;
    }
    if (components.size() == 2 && components[0].singleLoop && components[1].singleLoop)
        components[components[0].elements > components[1].elements ? 0 : 1].singleLoop = false;
}

// Where loops touch, the cut bands of both border a cap too: a cap is told by its side of
// the loops instead, lying beyond one loop on the side that holds none of the others.
void Classifier::markCapsBySides() {
    std::vector<std::vector<std::array<double, 2>>> rings;
    for (BoundaryChain* loop : loops) {
        RegionPolygon* polygon = buildLoopPolygon(loop);
        std::vector<std::array<double, 2>> ring;
        for (int32_t i = 0; i < polygon->nodeCount; ++i)
            ring.push_back({polygon->nodes[i]->coordinates[0], polygon->nodes[i]->coordinates[1]});
        destroyRegionPolygon(polygon);
        rings.push_back(std::move(ring));
    }
    // Each other loop stands on the side of a loop where most of its points are.
    std::vector<std::array<bool, 2>> holdsOthers(rings.size(), {false, false});
    for (size_t i = 0; i < rings.size(); ++i)
        for (size_t j = 0; j < rings.size(); ++j) {
            if (j == i) continue;
            size_t left = 0;
            for (const auto& p : rings[j]) left += isLeftOfSphereLoop(rings[i], p.data());
            holdsOthers[i][2 * left > rings[j].size() ? 1 : 0] = true;
        }
    std::vector<bool> done(components.size(), false);
    for (size_t e = 0; e < w.elements.size(); ++e) {
        if (marks[e] <= 0 || done[static_cast<size_t>(marks[e] - 1)]) continue;
        // A node clear of the cut band where the element has one.
        const RegionElement* element = w.elements[e];
        const RegionNode* at = element->nodes[0];
        for (int32_t k = 0; k < element->nodeCount; ++k)
            if (element->nodes[k]->workIndex == 0) at = element->nodes[k];
        bool cap = false;
        for (size_t i = 0; i < rings.size() && !cap; ++i)
            cap = !holdsOthers[i][isLeftOfSphereLoop(rings[i], at->coordinates) ? 1 : 0];
        Component& c = components[static_cast<size_t>(marks[e] - 1)];
        c.singleLoop = cap;
        if (!cap) c.loopLabel = 0;
        done[static_cast<size_t>(marks[e] - 1)] = true;
    }
}

void Classifier::discardComponents(bool singleLoop) {
    for (size_t e = 0; e < w.elements.size(); ++e) {
        if (marks[e] <= 0 || components[static_cast<size_t>(marks[e] - 1)].singleLoop != singleLoop) continue;
        w.labels[e] = -1;
        for (int32_t j = 0; j < w.elements[e]->nodeCount; ++j) w.elements[e]->nodes[j]->workIndex = 1;
    }
}

void Classifier::widenCutBand() {
    for (;;) {
        bool cut = false;
        for (RegionNode* node : w.nodes) {
            if (node->workIndex >= 0) continue;
            const int32_t n = -node->workIndex;
            BoundaryChain* chain = nullptr;
            for (BoundaryChain* c : chains)
                if (c->usedMark == n) {
                    chain = c;
                    break;
                }
            if (!chain) continue;
            const RegionNode* nearest = nullptr;
            double gap = searchNone;
            for (const RegionNode* at : collectChainNodes(chain)) {
                const double d = computeNodeDistance(node, at);
                if (d < gap) gap = d, nearest = at;
            }
            if (nearest && 2 * nearest->targetSpacing > gap) node->workIndex = n, cut = true;
        }
        if (!cut) return;
        bool changed = false;
        for (size_t e = 0; e < w.elements.size(); ++e) {
            if (w.labels[e] != 0) continue;
            for (int32_t j = 0; j < w.elements[e]->nodeCount; ++j)
                if (w.elements[e]->nodes[j]->workIndex > 0) {
                    w.labels[e] = w.elements[e]->nodes[j]->workIndex;
                    changed = true;
                    break;
                }
        }
        if (!changed) return;
        propagateLabelsToNodes();
    }
}

void Classifier::adjustBorderLabels() {
    for (size_t e = 0; e < w.elements.size(); ++e) {
        if (w.labels[e] != 0) continue;
        const RegionElement* element = w.elements[e];
        int32_t border = 0, last = 0;
        for (int32_t j = 0; j < element->nodeCount; ++j)
            if (element->nodes[j]->workIndex < 0) ++border, last = element->nodes[j]->workIndex;
        const int32_t count = element->nodeCount;
        const bool cut = (count == 3 && border == 3) || (count == 4 && border == 4) || (count == 6 && border >= 5) ||
                         (count == 8 && border >= 6);
        if (cut) w.labels[e] = -last;
    }
    for (size_t e = 0; e < w.elements.size(); ++e) {
        if (w.labels[e] <= 0) continue;
        bool allBorder = true;
        for (int32_t j = 0; j < w.elements[e]->nodeCount; ++j) allBorder = allBorder && w.elements[e]->nodes[j]->workIndex < 0;
        if (allBorder) w.labels[e] = 0;
    }
    propagateLabelsToNodes();
}

// Where the kept mesh meets itself at a single node (more than two of its free sides end
// there) the gap around it would pass through that node twice: the kept elements at
// such a node are cut, until no node is left so.
void Classifier::openPinchedBorderNodes() {
    for (size_t pass = 0; pass < w.elements.size(); ++pass) {
        std::set<std::pair<const RegionNode*, const RegionNode*>> sides;
        for (size_t e = 0; e < w.elements.size(); ++e) {
            if (w.labels[e] != 0) continue;
            const RegionElement* element = w.elements[e];
            for (int32_t k = 0; k < element->nodeCount; ++k)
                sides.emplace(element->nodes[k], element->nodes[(k + 1) % element->nodeCount]);
        }
        std::unordered_map<const RegionNode*, int32_t> freeSides;
        for (const auto& [a, b] : sides)
            if (!sides.count({b, a})) ++freeSides[a], ++freeSides[b];
        bool cut = false;
        for (size_t e = 0; e < w.elements.size(); ++e) {
            if (w.labels[e] != 0) continue;
            const RegionElement* element = w.elements[e];
            for (int32_t k = 0; k < element->nodeCount; ++k) {
                const RegionNode* node = element->nodes[k];
                auto it = freeSides.find(node);
                if (it == freeSides.end() || it->second <= 2 || node->workIndex >= 0) continue;
                w.labels[e] = -node->workIndex;
                cut = true;
                break;
            }
        }
        if (!cut) return;
        propagateLabelsToNodes();
    }
}

// One gap: its border against the kept mesh and the loops that cut it. The kept mesh
// may meet a gap in several islands, or in one that pinches to a node: each closed
// run of the border is a chain of its own.
struct GapRegion {
    std::vector<BoundaryChain*> borders;
    std::vector<int32_t> loopNumbers;
};

// The border of the elements marked 2 against the kept mesh as chains, none when they
// touch no kept element. Where the border comes back to a node it passed, the run
// since then closes there, so that every chain is simple and two chains meet at most
// at their end nodes.
std::vector<BoundaryChain*> buildGapBorderChains(const TemplateClassification& w, const std::vector<int32_t>& state,
                                                 std::unordered_map<const RegionNode*, int16_t>& flag) {
    // A gap element's side is on the border when a kept element has it too; a side
    // between two gap elements whose ends both touch the kept mesh is not.
    std::set<std::pair<const RegionNode*, const RegionNode*>> keptSides;
    for (size_t e = 0; e < w.elements.size(); ++e) {
        if (state[e] != 0) continue;
        const RegionElement* element = w.elements[e];
        for (int32_t k = 0; k < element->nodeCount; ++k)
            keptSides.emplace(element->nodes[(k + 1) % element->nodeCount], element->nodes[k]);
    }
    std::vector<std::pair<RegionNode*, RegionNode*>> edges;
    for (size_t e = 0; e < w.elements.size(); ++e) {
        if (state[e] != 2) continue;
        const RegionElement* element = w.elements[e];
        const int32_t count = element->nodeCount;
        for (int32_t k = 0; k < count; ++k) {
            RegionNode* a = element->nodes[k];
            RegionNode* b = element->nodes[(k + 1) % count];
            if (flag[a] >= 0 || flag[b] >= 0) continue;
            if (keptSides.count({a, b}) || keptSides.count({b, a})) edges.emplace_back(a, b);
        }
    }
    std::unordered_map<const RegionNode*, std::vector<size_t>> leaving, arriving;
    for (size_t i = 0; i < edges.size(); ++i) {
        leaving[edges[i].first].push_back(i);
        arriving[edges[i].second].push_back(i);
    }
    std::vector<bool> used(edges.size(), false);
    auto unusedOf = [&](std::vector<size_t>& list) -> size_t {
        for (size_t i : list)
            if (!used[i]) return i;
        return edges.size();
    };
    std::vector<BoundaryChain*> chains;
    for (size_t first = 0; first < edges.size(); ++first) {
        if (used[first]) continue;
        used[first] = true;
        // Forwards from the edge, closing each run that comes back to a node of the path.
        std::vector<RegionNode*> path{edges[first].first, edges[first].second};
        std::unordered_map<const RegionNode*, size_t> at{{path[0], 0}, {path[1], 1}};
        auto close = [&](size_t from) {
            std::vector<RegionNode*> loop(path.begin() + static_cast<std::ptrdiff_t>(from), path.end());
            for (size_t k = from + 1; k + 1 < path.size(); ++k) at.erase(path[k]);
            path.resize(from + 1);
            chains.push_back(chainOfNodes(loop));
        };
        for (;;) {
            const size_t i = unusedOf(leaving[path.back()]);
            if (i == edges.size()) break;
            used[i] = true;
            RegionNode* next = edges[i].second;
            path.push_back(next);
            auto seen = at.find(next);
            if (seen == at.end()) {
                at[next] = path.size() - 1;
                continue;
            }
            close(seen->second);
            if (path.size() == 1) break;
        }
        if (path.size() < 2) continue;
        // An open run: what leads into its start goes in front.
        for (size_t i = unusedOf(arriving[path.front()]); i != edges.size(); i = unusedOf(arriving[path.front()])) {
            used[i] = true;
            if (at.count(edges[i].first)) break;
            path.insert(path.begin(), edges[i].first);
            at[edges[i].first] = 0;
        }
        chains.push_back(chainOfNodes(path));
    }
    return chains;
}

bool collectGapRegions(const TemplateClassification& w, std::vector<GapRegion>& gaps) {
    std::vector<int32_t> state(w.elements.size());
    for (size_t e = 0; e < w.elements.size(); ++e) state[e] = w.labels[e] > 0 ? 1 : w.labels[e] == -1 ? -1 : 0;
    gaps.clear();
    std::unordered_map<const RegionNode*, int16_t> flag;
    auto unbordered = [&](const RegionElement* e) {
        for (int32_t j = 0; j < e->nodeCount; ++j)
            if (e->nodes[j]->workIndex >= 0) return true;
        return false;
    };
    for (;;) {
        size_t seed = w.elements.size();
        for (size_t e = 0; e < w.elements.size(); ++e)
            if (state[e] == 1 && unbordered(w.elements[e])) {
                seed = e;
                break;
            }
        if (seed == w.elements.size()) break;
        state[seed] = 2;
        GapRegion gap{{}, {w.labels[seed]}};
        flag.clear();
        for (int32_t j = 0; j < w.elements[seed]->nodeCount; ++j)
            if (w.elements[seed]->nodes[j]->workIndex >= 0) flag[w.elements[seed]->nodes[j]] = 1;
        for (bool changed = true; changed;) {
            changed = false;
            for (size_t e = 0; e < w.elements.size(); ++e) {
                if (state[e] != 1) continue;
                const RegionElement* element = w.elements[e];
                bool touches = false;
                for (int32_t j = 0; j < element->nodeCount && !touches; ++j) {
                    auto it = flag.find(element->nodes[j]);
                    touches = it != flag.end() && it->second > 0;
                }
                if (!touches) continue;
                state[e] = 2;
                for (int32_t j = 0; j < element->nodeCount; ++j)
                    if (element->nodes[j]->workIndex >= 0) flag[element->nodes[j]] = 1;
                if (std::find(gap.loopNumbers.begin(), gap.loopNumbers.end(), w.labels[e]) == gap.loopNumbers.end())
                    gap.loopNumbers.push_back(w.labels[e]);
                changed = true;
            }
        }
        flag.clear();
        for (size_t e = 0; e < w.elements.size(); ++e)
            if (state[e] == 2)
                for (int32_t j = 0; j < w.elements[e]->nodeCount; ++j) flag[w.elements[e]->nodes[j]] = 1;
        for (size_t e = 0; e < w.elements.size(); ++e)
            if (state[e] == 0)
                for (int32_t j = 0; j < w.elements[e]->nodeCount; ++j) {
                    auto it = flag.find(w.elements[e]->nodes[j]);
                    if (it != flag.end() && it->second > 0) it->second = -1;
                }
        gap.borders = buildGapBorderChains(w, state, flag);
        if (gap.borders.empty()) continue;
        gaps.push_back(gap);
        for (int32_t& s : state)
            if (s == 2) s = -1;
    }
    return !gaps.empty();
}

}  // namespace

void classifyTemplateAgainstBoundary(TemplateClassification& work, std::vector<BoundaryChain*>& chains,
                                     std::vector<BoundaryChain*>& loops, int16_t partCode) {
    Classifier classifier(work, chains, loops);
    classifier.labelCutElements();
    classifier.findUncutComponents();
    classifier.discardComponents(partCode == primitivePartInside ? false : true);
    classifier.widenCutBand();
    classifier.adjustBorderLabels();
    classifier.openPinchedBorderNodes();
}

// ---- The overlay meshing ----

namespace {

// The template elements labelled for removal go, and with them the nodes only they used.
void removeCutElements(TemplateClassification& w) {
    std::vector<RegionElement*> kept;
    for (size_t e = 0; e < w.elements.size(); ++e)
        if (w.labels[e] == 0) kept.push_back(w.elements[e]);
    w.elements = kept;
    w.labels.assign(kept.size(), 0);
    std::vector<RegionNode*> nodes;
    for (RegionNode* node : w.nodes)
        if (node->workIndex <= 0) nodes.push_back(node);
    w.nodes = nodes;
}

// The improvement passes on the sphere's parameters, before the classification and
// again over the whole mesh once the gaps are filled.
void improveSphereOverlayMesh() {
    if (meshSmoothingLevel >= 2) smoothMeshNodes();
    if (autoMeshElementShape == autoShapeMixed) splitObtuseQuads();
    if (meshSmoothingLevel >= 3 && removeIrregularInteriorNodes()) removeIrregularInteriorNodes();
    if (autoMeshElementShape == autoShapeQuadrilaterals) reshapeObtuseQuads();
}

// A corner's angle between the rays to a and b.
double cornerAngle(const double* at, const double* a, const double* b) {
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) u[k] = a[k] - at[k], v[k] = b[k] - at[k];
    const double cross = std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]);
    return std::atan2(cross, u[0] * v[0] + u[1] * v[1] + u[2] * v[2]);
}

// How far an element's worst corner stays from a straight one, and a quadrilateral's also
// from none; each quadrilateral corner through the diagonal from it, so that a warped one
// is measured in its two halves. A triangle's sharp corner is the tip of a cusp.
double cornerMargin(const std::vector<const double*>& p) {
    constexpr double pi = 3.141592653589793;
    double margin = pi;
    if (p.size() == 3) {
        for (int k = 0; k < 3; ++k) margin = std::min(margin, pi - cornerAngle(p[k], p[(k + 1) % 3], p[(k + 2) % 3]));
        return margin;
    }
    for (int k = 0; k < 4; ++k) {
        const double corner = cornerAngle(p[k], p[(k + 3) % 4], p[(k + 2) % 4]) + cornerAngle(p[k], p[(k + 2) % 4], p[(k + 1) % 4]);
        margin = std::min({margin, corner, pi - corner});
    }
    return margin;
}

// The nodes where loops of the region's boundary touch: the tips of its cusps.
std::unordered_set<const RegionNode*> findCuspTips(const std::vector<BoundaryChain*>& chains) {
    std::unordered_map<const RegionNode*, std::set<int32_t>> loopsAt;
    for (const BoundaryChain* chain : chains)
        for (const RegionNode* node : collectChainNodes(chain)) loopsAt[node].insert(chain->usedMark);
    std::unordered_set<const RegionNode*> tips;
    for (const auto& [node, loops] : loopsAt)
        if (loops.size() > 1) tips.insert(node);
    return tips;
}

// The mesh's look-ups around a cusp: each side's uses, and the elements at each node.
struct MeshAround {
    using Side = std::pair<const RegionNode*, const RegionNode*>;
    struct SideHash {
        size_t operator()(const Side& s) const { return std::hash<const void*>()(s.first) * 31 + std::hash<const void*>()(s.second); }
    };
    std::unordered_map<Side, int32_t, SideHash> uses;
    std::unordered_map<const RegionNode*, std::vector<RegionNode*>> freeNeighbours;
    std::unordered_map<const RegionNode*, std::vector<RegionElement*>> elementsAt;
    static Side sideOf(const RegionNode* a, const RegionNode* b) { return a < b ? Side{a, b} : Side{b, a}; }
    explicit MeshAround(const std::vector<RegionElement*>& elements) {
        for (RegionElement* e : elements)
            for (int k = 0; k < e->nodeCount; ++k) {
                ++uses[sideOf(e->nodes[k], e->nodes[(k + 1) % e->nodeCount])];
                elementsAt[e->nodes[k]].push_back(e);
            }
        for (RegionElement* e : elements)
            for (int k = 0; k < e->nodeCount; ++k) {
                RegionNode* a = e->nodes[k];
                RegionNode* b = e->nodes[(k + 1) % e->nodeCount];
                if (uses[sideOf(a, b)] == 1) freeNeighbours[a].push_back(b), freeNeighbours[b].push_back(a);
            }
    }
    bool isFree(const RegionNode* a, const RegionNode* b) const {
        auto it = uses.find(sideOf(a, b));
        return it != uses.end() && it->second == 1;
    }
};

// A horn rebuilt: the elements it replaces and the node lists of the new ones.
struct HornFill {
    std::unordered_set<RegionElement*> replaced;
    std::vector<std::vector<RegionNode*>> elements;
    double margin = -1;
};

// The pieces a polygon of up to six corners closes with: itself, or a triangle and a
// quadrilateral, or two quadrilaterals, by the cut whose worst corner is best.
std::vector<std::vector<RegionNode*>> closePolygon(const std::vector<RegionNode*>& corners,
                                                   const std::function<const double*(const RegionNode*)>& place) {
    const size_t m = corners.size();
    auto marginOf = [&](const std::vector<std::vector<RegionNode*>>& pieces) {
        double margin = 4;
        for (const auto& piece : pieces) {
            std::vector<const double*> p;
            for (RegionNode* node : piece) p.push_back(place(node));
            margin = std::min(margin, cornerMargin(p));
        }
        return margin;
    };
    if (m < 3) return {};
    if (m <= 4) return {corners};
    if (m > 6) return {{}};
    std::vector<std::vector<RegionNode*>> best;
    double bestMargin = -1;
    for (size_t i = 0; i < m; ++i) {
        const size_t cut = m == 5 ? 2 : 3;
        if (m == 6 && i >= 3) break;
        std::vector<RegionNode*> first, second;
        for (size_t k = 0; k <= cut; ++k) first.push_back(corners[(i + k) % m]);
        for (size_t k = cut; k <= m; ++k) second.push_back(corners[(i + k) % m]);
        const std::vector<std::vector<RegionNode*>> pieces = {first, second};
        const double margin = marginOf(pieces);
        if (margin > bestMargin) bestMargin = margin, best = pieces;
    }
    return best;
}

// The horn between the two sides rebuilt up to the rung between their nodes n: the
// elements with a node inside that part go, but for those at the tip outside its fan; the
// rest of the gap they leave, between the rung and the mesh kept, must be one run of
// sides from one rung end to the other. margin -1 when it is not.
HornFill fillHornUpTo(const std::vector<RegionNode*>& first, const std::vector<RegionNode*>& second, size_t n,
                      const std::vector<RegionElement*>& tipFan, const std::vector<RegionElement*>& elements,
                      const MeshAround& mesh, const std::function<const double*(const RegionNode*)>& place) {
    HornFill fill;
    const RegionNode* tip = first[0];
    // The outline in the parameter plane, the longitude unwrapped about the tip.
    auto plane = [&](const RegionNode* node) {
        return std::array<double, 2>{node->coordinates[0], unwrapPeriodicCoordinate(tip->coordinates[1], node->coordinates[1])};
    };
    std::vector<std::array<double, 2>> outline;
    std::unordered_set<const RegionNode*> onOutline, inside;
    for (size_t i = 0; i <= n; ++i) outline.push_back(plane(first[i])), onOutline.insert(first[i]);
    for (size_t i = n; i >= 1; --i) outline.push_back(plane(second[i])), onOutline.insert(second[i]);
    for (size_t i = 1; i < n; ++i) inside.insert(first[i]), inside.insert(second[i]);
    auto within = [&](const std::array<double, 2>& p) {
        bool in = false;
        for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
            const auto &a = outline[i], &b = outline[j];
            if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < a[0] + (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1])) in = !in;
        }
        return in;
    };
    for (const RegionElement* e : elements)
        for (int k = 0; k < e->nodeCount; ++k)
            if (!onOutline.count(e->nodes[k]) && within(plane(e->nodes[k]))) inside.insert(e->nodes[k]);
    fill.replaced.insert(tipFan.begin(), tipFan.end());
    for (RegionElement* e : elements)
        for (int k = 0; k < e->nodeCount; ++k)
            if (inside.count(e->nodes[k])) fill.replaced.insert(e);
    // The sides of the gap: used once among the elements that go.
    std::unordered_map<MeshAround::Side, int32_t, MeshAround::SideHash> uses;
    for (const RegionElement* e : fill.replaced)
        for (int k = 0; k < e->nodeCount; ++k) ++uses[MeshAround::sideOf(e->nodes[k], e->nodes[(k + 1) % e->nodeCount])];
    auto isOutlineSide = [&](const RegionNode* a, const RegionNode* b) {
        for (size_t i = 0; i < n; ++i)
            if ((a == first[i] && b == first[i + 1]) || (a == second[i + 1] && b == second[i])) return true;
        return false;
    };
    auto isBeyondRung = [&](const RegionNode* a, const RegionNode* b) {
        for (const std::vector<RegionNode*>* side : {&first, &second})
            for (size_t i = n; i + 1 < side->size(); ++i)
                if (MeshAround::sideOf(a, b) == MeshAround::sideOf((*side)[i], (*side)[i + 1])) return true;
        return false;
    };
    std::unordered_map<const RegionNode*, RegionNode*> onwards;
    size_t gapSides = 0;
    for (const RegionElement* e : fill.replaced)
        for (int k = 0; k < e->nodeCount; ++k) {
            RegionNode* a = e->nodes[k];
            RegionNode* b = e->nodes[(k + 1) % e->nodeCount];
            if (uses[MeshAround::sideOf(a, b)] != 1) continue;
            // A side of the boundary past the rung belongs to the gap: a node of the gap
            // mesher's own level with the rung takes its element past it.
            if (mesh.isFree(a, b)) {
                if (isOutlineSide(a, b)) continue;
                if (!isBeyondRung(a, b)) return fill;
            }
            if (onwards.count(a)) return fill;
            onwards[a] = b, ++gapSides;
        }
    std::vector<RegionNode*> gap{first[n]};
    while (gap.back() != second[n] && gap.size() <= 6) {
        auto it = onwards.find(gap.back());
        if (it == onwards.end()) return fill;
        gap.push_back(it->second);
    }
    if (gap.back() != second[n] || gap.size() - 1 != gapSides) return fill;
    fill.elements.push_back({first[0], first[1], second[1]});
    for (size_t i = 1; i < n; ++i) fill.elements.push_back({second[i], first[i], first[i + 1], second[i + 1]});
    const std::vector<std::vector<RegionNode*>> closing = closePolygon(gap, place);
    if (closing.size() == 1 && closing[0].empty()) return fill;
    fill.elements.insert(fill.elements.end(), closing.begin(), closing.end());
    double margin = 4;
    for (const auto& nodes : fill.elements) {
        std::vector<const double*> p;
        for (const RegionNode* node : nodes) p.push_back(place(node));
        margin = std::min(margin, cornerMargin(p));
    }
    fill.margin = margin;
    return fill;
}

// Where two loops touch, the region runs out into a horn narrower than an element, and the
// gap mesher's own nodes wedged into it leave quadrilaterals with corners nearly straight.
// Up to a rung past where the horn is a third of a step wide, the horn is rebuilt as rungs
// across it between the two loops' nodes in turn, a triangle at the tip; the gap between
// the last rung and the mesh kept beyond it is closed with one or two elements. Of the
// rungs tried the one that leaves the narrow part's worst corner best is taken, and only
// when that corner becomes acceptable; otherwise the tip's quadrilaterals are split.
void rebuildCuspHorns(const std::unordered_set<const RegionNode*>& tips) {
    // A corner within 0.05 of none or a straight one is unacceptable, as where the tip's
    // quadrilaterals are split.
    constexpr double acceptable = 0.05, narrow = 0.5;
    constexpr size_t longestSide = 40, rungsTried = 8;
    std::unordered_map<const RegionNode*, std::array<double, 3>> placed;
    auto place = [&](const RegionNode* node) -> const double* {
        auto it = placed.find(node);
        if (it == placed.end()) {
            std::array<double, 3> q{};
            mapCurrentPrimitivePoint(node->coordinates, q.data());
            it = placed.emplace(node, q).first;
        }
        return it->second.data();
    };
    auto distance = [&](const RegionNode* a, const RegionNode* b) {
        const double *p = place(a), *q = place(b);
        return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
    };
    // How far a node stands from the polyline of a side.
    auto widthAt = [&](const RegionNode* node, const std::vector<RegionNode*>& side) {
        const double* p = place(node);
        double nearest = 1e300;
        for (size_t j = 0; j + 1 < side.size(); ++j) {
            const double *a = place(side[j]), *b = place(side[j + 1]);
            double ab[3], ap[3], along = 0, length = 0;
            for (int k = 0; k < 3; ++k) ab[k] = b[k] - a[k], ap[k] = p[k] - a[k], along += ab[k] * ap[k], length += ab[k] * ab[k];
            const double t = length > 0 ? std::clamp(along / length, 0.0, 1.0) : 0;
            nearest = std::min(nearest, std::hypot(ap[0] - t * ab[0], ap[1] - t * ab[1], ap[2] - t * ab[2]));
        }
        return nearest;
    };
    auto& elements = regionMeshLists.elements;
    for (const RegionNode* tip : tips) {
        std::set<std::pair<const RegionNode*, const RegionNode*>> done;
        for (;;) {
            const MeshAround mesh(elements);
            auto at = mesh.freeNeighbours.find(tip);
            if (at == mesh.freeNeighbours.end()) break;
            // Each cusp at the tip by the fan of elements between two free sides; its first
            // side the one the elements run along from the tip.
            std::vector<RegionNode*> first, second;
            std::vector<RegionElement*> tipFan;
            for (RegionNode* from : at->second) {
                RegionNode* along = from;
                const RegionElement* previous = nullptr;
                bool forward = false, found = false;
                std::vector<RegionElement*> fan;
                for (int step = 0; step < 64 && !found; ++step) {
                    RegionElement* next = nullptr;
                    RegionNode *after = nullptr, *before = nullptr;
                    for (RegionElement* e : mesh.elementsAt.at(tip)) {
                        const int k = static_cast<int>(std::find(e->nodes, e->nodes + e->nodeCount, tip) - e->nodes);
                        RegionNode* up = e->nodes[(k + 1) % e->nodeCount];
                        RegionNode* down = e->nodes[(k + e->nodeCount - 1) % e->nodeCount];
                        if (e != previous && (up == along || down == along)) next = e, after = up, before = down;
                    }
                    if (!next) break;
                    if (step == 0) forward = after == from;
                    along = after == along ? before : after;
                    previous = next;
                    fan.push_back(next);
                    found = mesh.isFree(tip, along);
                }
                if (!found || along == from) continue;
                RegionNode* a = forward ? from : along;
                RegionNode* b = forward ? along : from;
                if (done.count({a, b})) continue;
                if (cornerAngle(place(tip), place(a), place(b)) > narrow) continue;
                first = {const_cast<RegionNode*>(tip), a}, second = {const_cast<RegionNode*>(tip), b};
                tipFan = fan;
                done.insert({a, b});
                break;
            }
            if (first.empty()) break;
            // Both sides outwards along the free sides, as far as a node where they branch.
            for (std::vector<RegionNode*>* side : {&first, &second})
                while (side->size() < longestSide) {
                    auto ends = mesh.freeNeighbours.find(side->back());
                    if (ends->second.size() != 2 || tips.count(side->back())) break;
                    RegionNode* next = ends->second[0] == (*side)[side->size() - 2] ? ends->second[1] : ends->second[0];
                    if (std::find(first.begin(), first.end(), next) != first.end() ||
                        std::find(second.begin(), second.end(), next) != second.end())
                        break;
                    side->push_back(next);
                }
            const size_t last = std::min(first.size(), second.size()) - 1;
            // The first rung where the horn is a third of a step wide on both sides.
            size_t wide = 1;
            while (wide < last && (widthAt(first[wide], second) < distance(first[wide], first[wide - 1]) / 3 ||
                                   widthAt(second[wide], first) < distance(second[wide], second[wide - 1]) / 3))
                ++wide;
            // Judged over the zone the horn is narrow in, the elements kept there included,
            // so that a rung is taken only when it leaves the zone better than it was.
            const double zone = 1.5 * std::max(distance(tip, first[std::min(wide + 1, last)]), distance(tip, second[std::min(wide + 1, last)]));
            // Near the tip and on this horn's side of it: the other horn at the same tip
            // runs the opposite way.
            double ahead[3];
            for (int k = 0; k < 3; ++k) ahead[k] = place(first[1])[k] - place(tip)[k];
            auto inZone = [&](const RegionElement* e) {
                for (int k = 0; k < e->nodeCount; ++k) {
                    const double *p = place(e->nodes[k]), *t = place(tip);
                    const double along = (p[0] - t[0]) * ahead[0] + (p[1] - t[1]) * ahead[1] + (p[2] - t[2]) * ahead[2];
                    if (e->nodes[k] != tip && along > 0 && distance(tip, e->nodes[k]) < zone) return true;
                }
                return false;
            };
            auto marginOfKept = [&](const std::unordered_set<RegionElement*>& replaced) {
                double margin = 4;
                for (const RegionElement* e : elements) {
                    if (replaced.count(const_cast<RegionElement*>(e)) || !inZone(e)) continue;
                    std::vector<const double*> p;
                    for (int k = 0; k < e->nodeCount; ++k) p.push_back(place(e->nodes[k]));
                    margin = std::min(margin, cornerMargin(p));
                }
                return margin;
            };
            HornFill best;
            best.margin = marginOfKept({});
            const double before = best.margin;
            for (size_t n = 1; n <= last && n < wide + rungsTried; ++n) {
                HornFill fill = fillHornUpTo(first, second, n, tipFan, elements, mesh, place);
                if (fill.margin < 0) continue;
                fill.margin = std::min(fill.margin, marginOfKept(fill.replaced));
                if (fill.margin > best.margin + 1e-9) best = std::move(fill);
            }
            if (best.margin <= std::max(before, acceptable)) continue;
            std::vector<RegionElement*> kept;
            for (RegionElement* e : elements)
                if (!best.replaced.count(e)) kept.push_back(e);
            elements = kept;
            for (const auto& nodes : best.elements) {
                RegionElement* e = createRegionElement(static_cast<int32_t>(nodes.size()));
                for (size_t k = 0; k < nodes.size(); ++k) e->nodes[k] = nodes[k];
                appendRegionElement(e);
            }
        }
    }
}

// Where two loops touch the region narrows to a cusp, too narrow for a quadrilateral with
// a corner at its tip not to have another corner nearly straight. Such a quadrilateral is
// cut in two triangles by the diagonal whose triangles have the smaller largest corner,
// both judged on the sphere, where the parameter plane no longer shows the angles.
void splitQuadsAtCuspTips(const std::unordered_set<const RegionNode*>& tips) {
    constexpr double pi = 3.141592653589793, nearlyStraight = pi - 0.05;
    if (tips.empty()) return;
    const auto angleAt = cornerAngle;
    auto& elements = regionMeshLists.elements;
    for (size_t i = 0, count = elements.size(); i < count; ++i) {
        RegionElement* element = elements[i];
        if (element->nodeCount != 4) continue;
        bool atTip = false;
        for (int k = 0; k < 4; ++k) atTip = atTip || tips.count(element->nodes[k]) > 0;
        if (!atTip) continue;
        double p[4][3];
        for (int k = 0; k < 4; ++k) mapCurrentPrimitivePoint(element->nodes[k]->coordinates, p[k]);
        double largest = 0;
        // Each corner through the diagonal from it, so that a warped quadrilateral is
        // measured in its two halves.
        for (int k = 0; k < 4; ++k)
            largest = std::max(largest, angleAt(p[k], p[(k + 3) % 4], p[(k + 2) % 4]) + angleAt(p[k], p[(k + 2) % 4], p[(k + 1) % 4]));
        if (largest < nearlyStraight) continue;
        // The largest corner of the two triangles the diagonal from corner k makes.
        auto largestOf = [&](int k) {
            const int a = k, b = (k + 1) % 4, c = (k + 2) % 4, d = (k + 3) % 4;
            return std::max({angleAt(p[a], p[b], p[c]), angleAt(p[b], p[c], p[a]), angleAt(p[c], p[a], p[b]),
                             angleAt(p[a], p[c], p[d]), angleAt(p[c], p[d], p[a]), angleAt(p[d], p[a], p[c])});
        };
        const int k = largestOf(0) <= largestOf(1) ? 0 : 1;
        RegionNode* quad[4] = {element->nodes[0], element->nodes[1], element->nodes[2], element->nodes[3]};
        RegionElement* second = createRegionElement(3);
        second->nodes[0] = quad[k], second->nodes[1] = quad[(k + 2) % 4], second->nodes[2] = quad[(k + 3) % 4];
        element->nodeCount = 3;
        element->nodes[0] = quad[k], element->nodes[1] = quad[(k + 1) % 4], element->nodes[2] = quad[(k + 2) % 4];
        element->nodes[3] = nullptr;
        appendRegionElement(second);
        regionMeshLists.edges.push_back(createMeshEdge(quad[k], quad[(k + 2) % 4]));
    }
}

}  // namespace

bool meshSphereRegionByOverlay(std::vector<BoundaryChain*>& chains, int16_t partCode) {
    std::vector<BoundaryChain*> loops = formClosedLoops(chains);
    std::vector<RegionNode*>& table = regionMeshLists.nodeTable;
    const size_t before = table.size();
    prepareMeshWorkLists();
    buildSphereTemplateMesh(chains);
    if (regionMeshAbortFlag) return false;
    if (multipleRegionsFlag) return true;
    regionMeshLists.usedNodes.assign(table.begin() + static_cast<std::ptrdiff_t>(before), table.end());
    regionMeshLists.edges.clear();
    buildMeshEdges(regionMeshLists.elements.data(), 0, static_cast<int32_t>(regionMeshLists.elements.size()));
    improveSphereOverlayMesh();
    TemplateClassification work;
    work.elements = regionMeshLists.elements;
    work.nodes = regionMeshLists.usedNodes;
    classifyTemplateAgainstBoundary(work, chains, loops, partCode);
    std::vector<GapRegion> gaps;
    const bool found = collectGapRegions(work, gaps);
    if (!found) {
        // The template's records stay with the run; only the table forgets its nodes.
        prepareMeshWorkLists();
        table.resize(before);
        return false;
    }
    removeCutElements(work);
    regionMeshLists.elements = work.elements;
    for (RegionNode* node : work.nodes) node->workIndex = 0, node->workCount = 0;
    // The gaps' borders and the boundary they meet, meshed as regions of their own; the
    // borders stand among the boundary nodes meanwhile.
    std::vector<RegionNode*>& boundary = regionMeshLists.boundaryNodes;
    const size_t boundaryCount = boundary.size();
    const size_t gapStart = table.size();
    for (GapRegion& gap : gaps) {
        for (BoundaryChain* chain : chains) chain->previousChain = chain->nextChain = nullptr;
        std::vector<BoundaryChain*> own = gap.borders;
        for (int32_t number : gap.loopNumbers)
            for (BoundaryChain* chain : chains)
                if (chain->usedMark == number) own.push_back(chain);
        // A node where two border chains meet stands once among the boundary nodes.
        std::unordered_set<const RegionNode*> listed;
        for (BoundaryChain* border : gap.borders)
            for (RegionNode* node : collectChainNodes(border))
                if (listed.insert(node).second) boundary.push_back(node);
        meshLoopsByPrimitiveKind(own);
        boundary.resize(boundaryCount);
        if (failed()) break;
    }
    for (GapRegion& gap : gaps)
        for (BoundaryChain* border : gap.borders) delete border;
    if (regionMeshAbortFlag) return false;
    if (multipleRegionsFlag) return true;
    // The kept template nodes and the gaps' new ones move; the boundary stays.
    regionMeshLists.usedNodes = work.nodes;
    regionMeshLists.usedNodes.insert(regionMeshLists.usedNodes.end(), table.begin() + static_cast<std::ptrdiff_t>(gapStart),
                                     table.end());
    regionMeshLists.edges.clear();
    buildMeshEdges(regionMeshLists.elements.data(), 0, static_cast<int32_t>(regionMeshLists.elements.size()));
    improveSphereOverlayMesh();
    if (autoMeshElementShape == autoShapeQuadrilaterals) {
        cleanUpQuadValences(boundary.data(), static_cast<int32_t>(boundary.size()));
        // The valence clean-up can leave a quad nearly straight at a corner where the
        // template meets a gap; one more reshape takes it with a neighbour.
        reshapeObtuseQuads();
        const std::unordered_set<const RegionNode*> tips = findCuspTips(chains);
        rebuildCuspHorns(tips);
        splitQuadsAtCuspTips(tips);
    }
    commitPrimitiveRegionMesh();
    return true;
}
