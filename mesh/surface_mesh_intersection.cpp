// Surface meshes cut where they cross. Every pair of selected meshes is intersected facet
// by facet (a triangle is its own facet, a quadrilateral two, split along its first
// diagonal): where an edge of one facet passes through the other a crossing point is made,
// shared by every facet pair that finds it, and two points give one segment. The segments
// chain into polyline curves. Each crossed facet is then split along its segments and its
// pieces triangulated; facets beside it take the points on their common edge too, so the
// cut stays conforming and the pieces cover the facet exactly. Each mesh is finally
// divided into the parts that the crossing lines separate, each a new surface mesh.
#include "mesh/surface_mesh_intersection.h"

#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_layer_table.h"
#include "geometry/curve_chains.h"
#include "geometry/curve_intersection.h"
#include "geometry/curve_lifecycle.h"
#include "geometry/geometry_editing.h"
#include "geometry/geometry_kinds.h"
#include "geometry/usage_marks.h"
#include "geometry/vector_math.h"
#include "graphics/views/selection.h"
#include "mesh/curve_division.h"
#include "mesh/facet_remesher.h"
#include "mesh/mesh_edges.h"
#include "mesh/mesh_menus.h"
#include "mesh/surface_meshing.h"
#include "mesh/surface_under_mesh.h"
#include "mesh/volume_meshing.h"
#include "model/analysis_kind.h"
#include "model/model_change_record.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "platform/progress_panel.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/view_requests.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

using Vec = std::array<double, 3>;

Vec sub(const double* a, const double* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }
double distance(const double* a, const double* b) { return norm(sub(a, b)); }
double twiceSignedArea(const std::array<double, 2>& a, const std::array<double, 2>& b, const std::array<double, 2>& c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// One flat facet of an element: its three nodes in the element's turning sense.
struct Facet {
    Element* element;
    Node* corners[3];
    double low[3], high[3];
};

std::vector<Facet> facetsOf(const SurfaceMesh* mesh) {
    std::vector<Facet> facets;
    for (int32_t e = 0; e < mesh->elementCount; ++e) {
        Element* element = mesh->elements[e];
        Node** n = element->nodes;
        std::vector<std::array<Node*, 3>> corners;
        if (element->nodeCount == 3) corners.push_back({n[0], n[1], n[2]});
        else if (element->nodeCount == 4) corners.push_back({n[0], n[1], n[2]}), corners.push_back({n[0], n[2], n[3]});
        for (const auto& c : corners) {
            Facet f{element, {c[0], c[1], c[2]}, {1e29, 1e29, 1e29}, {-1e29, -1e29, -1e29}};
            for (Node* node : c)
                for (int k = 0; k < 3; ++k) {
                    f.low[k] = std::fmin(f.low[k], node->coordinates[k]);
                    f.high[k] = std::fmax(f.high[k], node->coordinates[k]);
                }
            facets.push_back(f);
        }
    }
    return facets;
}

// The crossing points of the current command, each made a node once it is used.
struct CrossingPoint {
    Vec at;
    Node* node;
};

struct CrossingSegment {
    int32_t first, second;
    int32_t facet[2];   // in the facet lists of the pair's two meshes
    int32_t trace = 0;  // the boundary curve traced over a planar mesh, 0 for facet crossings
};

struct MeshPair {
    SurfaceMesh* mesh[2];
    std::vector<Facet> facets[2];
    std::vector<CrossingSegment> segments;
    SurfaceMeshPlane plane[2];
    int16_t relation = 0;
    double tolerance = 0;   // of the pair's facets that face each other
};

// The elements of a part that were cut from crossed elements: the band about the cut
// curves that is meshed anew.
struct CutBand {
    SurfaceMesh* mesh;
    SurfaceMesh* from;              // the mesh it was cut from
    std::vector<Element*> region;
    uint8_t isFlat;
};

// The element size wanted along a cut curve at each of its points.
struct CutCurveSizes {
    Curve* curve;
    std::vector<Node*> nodes;       // its nodes as the cut made them
    std::vector<double> sizes;
};

struct CutWork {
    std::vector<CrossingPoint> points;
    std::vector<CutBand> bands;
    std::set<const SurfaceMesh*> traced;   // cut along a boundary curve traced over it or from it
    std::vector<MeshPair> pairs;
    double tolerance = 0;
    std::vector<SurfaceMesh*> replaced;  // out of the table, not yet freed
    std::vector<Curve*> replacedCurves;  // boundary curves split into parts, out of the table
    std::vector<std::pair<SurfaceMesh*, SurfaceMesh*>> partsMade;  // each part with the mesh it was cut from
    std::map<const SurfaceMesh*, SurfaceUnderMesh> surfaceUnder;   // of each mesh cut, as it was
    std::set<const Curve*> tracedCurves;   // made along a boundary curve, whose straight sides they keep
    std::set<const SurfaceMesh*> cutters;  // cut the others, stay whole and set no sizes
    std::set<const SurfaceMesh*> splitOnly;  // parted along the lines, their facets split there and not meshed anew
    std::map<Curve*, std::pair<SurfaceMesh*, SurfaceMesh*>> cutBetween;  // the two meshes of each cut curve
    int32_t traces = 0;
    // A corner of one mesh that a cut point of another mesh's node lies on: its mesh is cut
    // with that node in its place, so that the parts of both meet at one node there.
    std::map<const Node*, Node*> sameNode;
    // The points by cells of twice the tolerance, so that a search looks at the points of the
    // cells around a place only; a point moved is listed again where it went.
    std::map<std::array<int64_t, 3>, std::vector<int32_t>> pointCells;
};

// The tables a cut changes, as they stood before it and after it.
struct TablesImage {
    std::vector<ModelPoint*> points;
    std::vector<SurfaceMesh*> surfaces;
    std::vector<Curve*> curves;
    std::vector<Node*> nodes;
    std::vector<Element*> elements;
};

TablesImage takeTablesImage() {
    TablesImage image;
    image.points.assign(modelTables.pointTable, modelTables.pointTable + modelTables.pointCount);
    image.surfaces.assign(modelTables.surfaceMeshTable, modelTables.surfaceMeshTable + modelTables.surfaceMeshCount);
    image.curves.assign(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount);
    image.nodes.assign(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount);
    if (modelTables.elementCount > 0)
        image.elements.assign(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount);
    return image;
}

template <typename T>
bool tableIs(T* const* table, int32_t count, const std::vector<T*>& image) {
    return (size_t)count == image.size() && std::equal(image.begin(), image.end(), table);
}

bool tablesAre(const TablesImage& image) {
    return tableIs(modelTables.pointTable, modelTables.pointCount, image.points) &&
           tableIs(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, image.surfaces) &&
           tableIs(modelTables.curveTable, modelTables.curveCount, image.curves) &&
           tableIs(modelTables.nodeTable, modelTables.nodeCount, image.nodes) &&
           tableIs(modelTables.elementTable, modelTables.elementCount, image.elements) &&
           // Nothing parked behind the counts: the step alone moves records in and out.
           (modelTables.curveCount == modelTables.curveCapacity || !modelTables.curveTable[modelTables.curveCount]) &&
           (modelTables.surfaceMeshCount == modelTables.surfaceMeshCapacity ||
            !modelTables.surfaceMeshTable[modelTables.surfaceMeshCount]);
}

template <typename T>
void putTable(T**& table, int32_t& count, int32_t capacity, const std::vector<T*>& image, void (*ensure)(int32_t)) {
    const int32_t n = (int32_t)image.size();
    if (n > 0) ensure(n);
    const int32_t old = count;
    std::copy(image.begin(), image.end(), table);
    for (int32_t i = n; i < old && (capacity == 0 || i < capacity); ++i) table[i] = nullptr;
    count = n;
}

void putTablesImage(const TablesImage& image) {
    putTable(modelTables.pointTable, modelTables.pointCount, 0, image.points, ensurePointTableCapacity);
    putTable(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, modelTables.surfaceMeshCapacity, image.surfaces,
             ensureSurfaceMeshTableCapacity);
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) modelTables.surfaceMeshTable[i]->index = (int16_t)i;
    putTable(modelTables.curveTable, modelTables.curveCount, modelTables.curveCapacity, image.curves,
             ensureCurveTableCapacity);
    putTable(modelTables.nodeTable, modelTables.nodeCount, 0, image.nodes, ensureNodeTableCapacity);
    setElementTable(image.elements.data(), (int32_t)image.elements.size());
}

template <typename T>
std::vector<T*> onlyIn(const std::vector<T*>& from, const std::vector<T*>& other) {
    std::set<T*> in(other.begin(), other.end());
    std::vector<T*> out;
    for (T* item : from)
        if (!in.count(item)) out.push_back(item);
    return out;
}

// The last cut as Edit > Undo and Redo exchange it: the records of the state not in the
// tables are kept until the step is forgotten.
struct CutStep {
    bool held = false, undone = false;
    TablesImage before, after;
};
CutStep cutStep;

// References from outside the tables that a mesh's removal takes away.
int64_t meshReferenceCount() {
    int64_t n = attributeSetTables.boundarySetCount + waterTableObjects.surfaceCount;
    for (int32_t i = 0; i < attributeSetTables.loadSetCount; ++i) n += attributeSetTables.loadSetTable[i]->objectCount;
    for (int16_t k = 0; k < attributeSetTables.propertyLayerCount; ++k)
        n += attributeSetTables.propertyLayerTable[k]->boundaryCount;
    return n;
}

CutWork* work = nullptr;

std::array<int64_t, 3> pointCellOf(const double* x) {
    const double cell = 2 * work->tolerance;
    return {(int64_t)std::floor(x[0] / cell), (int64_t)std::floor(x[1] / cell), (int64_t)std::floor(x[2] / cell)};
}

void listPoint(int32_t i) {
    if (work->tolerance > 0) work->pointCells[pointCellOf(work->points[(size_t)i].at.data())].push_back(i);
}

// The first point made within the tolerance of x, -1 for none.
int32_t firstPointNear(const double* x) {
    if (work->tolerance <= 0) {
        for (size_t i = 0; i < work->points.size(); ++i)
            if (distance(work->points[i].at.data(), x) <= work->tolerance) return (int32_t)i;
        return -1;
    }
    const std::array<int64_t, 3> c = pointCellOf(x);
    int32_t first = -1;
    for (int64_t i = c[0] - 1; i <= c[0] + 1; ++i)
        for (int64_t j = c[1] - 1; j <= c[1] + 1; ++j)
            for (int64_t k = c[2] - 1; k <= c[2] + 1; ++k) {
                auto found = work->pointCells.find({i, j, k});
                if (found == work->pointCells.end()) continue;
                for (int32_t p : found->second)
                    if ((first < 0 || p < first) && distance(work->points[(size_t)p].at.data(), x) <= work->tolerance) first = p;
            }
    return first;
}

// A point within the tolerance of one made before is that one; at a facet corner it is
// the corner's node.
int32_t pointAt(const Vec& x, const Facet* near[2]) {
    if (const int32_t i = firstPointNear(x.data()); i >= 0) return i;
    CrossingPoint p{x, nullptr};
    for (int m = 0; m < 2 && !p.node; ++m)
        for (Node* corner : near[m]->corners)
            if (distance(corner->coordinates, x.data()) <= work->tolerance) {
                p.node = corner;
                p.at = {corner->coordinates[0], corner->coordinates[1], corner->coordinates[2]};
                break;
            }
    work->points.push_back(p);
    listPoint((int32_t)work->points.size() - 1);
    return (int32_t)work->points.size() - 1;
}

// Where the edge a-b passes through the facet, within the tolerance of its plane and its
// outline.
bool edgeThroughFacet(const double* a, const double* b, const Facet& t, Vec& x) {
    const double tol = work->tolerance;
    const double* c0 = t.corners[0]->coordinates;
    Vec normal = cross(sub(t.corners[1]->coordinates, c0), sub(t.corners[2]->coordinates, c0));
    const double twiceArea = norm(normal);
    if (twiceArea < 1e-300) return false;
    for (double& v : normal) v /= twiceArea;
    const double da = dot(normal, sub(a, c0)), db = dot(normal, sub(b, c0));
    if (std::fabs(da) <= tol && std::fabs(db) <= tol) return false;   // in the plane: no single point
    if ((da > tol && db > tol) || (da < -tol && db < -tol)) return false;
    const double f = std::fabs(da) <= tol ? 0 : std::fabs(db) <= tol ? 1 : da / (da - db);
    for (int k = 0; k < 3; ++k) x[k] = a[k] + f * (b[k] - a[k]);
    // Inside the outline: on the inner side of every edge, within the tolerance.
    for (int i = 0; i < 3; ++i) {
        const double* p = t.corners[i]->coordinates;
        const double* q = t.corners[(i + 1) % 3]->coordinates;
        const Vec edge = sub(q, p);
        const Vec inward = cross(normal, edge);
        const double length = norm(edge);
        if (length < 1e-300) return false;
        if (dot(inward, sub(x.data(), p)) / length < -tol) return false;
    }
    return true;
}

void intersectFacetPair(MeshPair& pair, int32_t i, int32_t j) {
    const Facet& p = pair.facets[0][(size_t)i];
    const Facet& q = pair.facets[1][(size_t)j];
    const double tol = work->tolerance;
    for (int k = 0; k < 3; ++k)
        if (p.low[k] > q.high[k] + tol || q.low[k] > p.high[k] + tol) return;
    std::vector<Vec> found;
    auto add = [&](const Vec& x) {
        for (const Vec& y : found)
            if (distance(x.data(), y.data()) <= tol) return;
        found.push_back(x);
    };
    Vec x;
    for (int e = 0; e < 3; ++e) {
        if (edgeThroughFacet(q.corners[e]->coordinates, q.corners[(e + 1) % 3]->coordinates, p, x)) add(x);
        if (edgeThroughFacet(p.corners[e]->coordinates, p.corners[(e + 1) % 3]->coordinates, q, x)) add(x);
    }
    if (found.size() < 2) return;
    // Points in a line: the two farthest apart bound the segment.
    size_t a = 0, b = 1;
    for (size_t s = 0; s < found.size(); ++s)
        for (size_t t = s + 1; t < found.size(); ++t)
            if (distance(found[s].data(), found[t].data()) > distance(found[a].data(), found[b].data())) a = s, b = t;
    const Facet* near[2] = {&p, &q};
    const int32_t first = pointAt(found[a], near), second = pointAt(found[b], near);
    if (first == second) return;
    pair.segments.push_back({first, second, {i, j}});
}

// 0.001 of the smallest facet of the two meshes, by the largest side of its box.
double toleranceOf(const std::vector<Facet>& a, const std::vector<Facet>& b) {
    double smallest = 1e29;
    for (const auto* list : {&a, &b})
        for (const Facet& f : *list) {
            double side = 0;
            for (int k = 0; k < 3; ++k) side = std::fmax(side, f.high[k] - f.low[k]);
            smallest = std::fmin(smallest, side);
        }
    return 0.001 * smallest;
}

// The elements that meet the other mesh along a common boundary curve (the same curve, or
// one of the mesh's own whose nodes all lie on one of the other's) are never cut there;
// nodes the two meshes share elsewhere, as on one grid, leave the elements in the cut.
std::vector<Facet> facetsApartFrom(const SurfaceMesh* mesh, const SurfaceMesh* other) {
    std::set<const Node*> shared;
    for (int16_t c = 0; c < other->curveCount; ++c) {
        const std::vector<Node*> along = collectCurveChainNodes(other->curves[c]);
        const std::set<const Node*> marked(along.begin(), along.end());
        for (int16_t d = 0; d < mesh->curveCount; ++d) {
            const std::vector<Node*> own = collectCurveChainNodes(mesh->curves[d]);
            const bool common = mesh->curves[d] == other->curves[c] ||
                                std::all_of(own.begin(), own.end(), [&](const Node* n) { return marked.count(n) > 0; });
            if (common) shared.insert(own.begin(), own.end());
        }
    }
    std::vector<Facet> kept;
    for (const Facet& f : facetsOf(mesh)) {
        bool touches = false;
        for (int8_t k = 0; k < f.element->nodeCount; ++k) touches = touches || shared.count(f.element->nodes[k]);
        if (!touches) kept.push_back(f);
    }
    return kept;
}

// ---- Planar meshes -------------------------------------------------------------------

Vec vecOf(const double* x) { return {x[0], x[1], x[2]}; }
Vec unit(const Vec& a) {
    const double length = norm(a);
    return length < 1e-15 ? Vec{0, 0, 0} : Vec{a[0] / length, a[1] / length, a[2] / length};
}

double heightAbove(const SurfaceMeshPlane& plane, const double* x) {
    return dot(vecOf(plane.frame[2]), sub(x, plane.origin));
}

bool hasSoundNormal(const SurfaceMeshPlane& plane) {
    const Vec n = vecOf(plane.frame[2]);
    return dot(n, n) >= 0.99;
}

struct Box {
    double low[3] = {1e29, 1e29, 1e29}, high[3] = {-1e29, -1e29, -1e29};
};

Box boxOf(const std::vector<Facet>& facets) {
    Box box;
    for (const Facet& f : facets)
        for (int k = 0; k < 3; ++k) box.low[k] = std::fmin(box.low[k], f.low[k]), box.high[k] = std::fmax(box.high[k], f.high[k]);
    return box;
}

// Each list keeps the facets that reach the other's box, the two in turn until neither
// loses one.
void filterFacetsByBox(std::vector<Facet>& a, std::vector<Facet>& b) {
    std::vector<Facet>* from = &a;
    std::vector<Facet>* against = &b;
    for (bool first = true;; first = false) {
        if (from->empty() || against->empty()) return;
        const Box box = boxOf(*against);
        const size_t before = from->size();
        from->erase(std::remove_if(from->begin(), from->end(),
                                   [&](const Facet& f) {
                                       for (int k = 0; k < 3; ++k)
                                           if (box.low[k] - 1e-5 > f.high[k] || f.low[k] > box.high[k] + 1e-5) return true;
                                       return false;
                                   }),
                    from->end());
        if (from->size() == before && !first) return;
        std::swap(from, against);
    }
}

// The facets of the pair's meshes that may cross: facets out of reach of the other mesh's
// box are never tested, and take no part in the tolerance.
void takeFacingFacets(MeshPair& pair) {
    pair.facets[0] = facetsApartFrom(pair.mesh[0], pair.mesh[1]);
    pair.facets[1] = facetsApartFrom(pair.mesh[1], pair.mesh[0]);
    filterFacetsByBox(pair.facets[0], pair.facets[1]);
}

// How two meshes stand to each other: 0 both curved, -2 the first planar and the second
// curved, -1 the other way round, 1 planes that cross, 2 apart, 3 in one plane.
int16_t classifyPlanarMeshPair(MeshPair& pair) {
    const SurfaceMeshPlane& pa = pair.plane[0];
    const SurfaceMeshPlane& pb = pair.plane[1];
    if (!pa.isPlanar || !pb.isPlanar) return pa.isPlanar ? -2 : pb.isPlanar ? -1 : 0;
    if (!hasSoundNormal(pb)) return 1;
    std::vector<Facet> ta = pair.facets[0], tb = pair.facets[1];
    filterFacetsByBox(ta, tb);
    if (ta.empty() || tb.empty()) return 2;
    const double f = pair.tolerance = toleranceOf(ta, tb);
    auto spread = [](const SurfaceMesh* mesh, const SurfaceMeshPlane& plane, double& low, double& high) {
        low = 1e29, high = -1e29;
        for (int32_t i = 0; i < mesh->nodeCount; ++i) {
            const double h = heightAbove(plane, mesh->nodes[i]->coordinates);
            low = std::fmin(low, h), high = std::fmax(high, h);
        }
    };
    double o, t;
    spread(pair.mesh[0], pb, o, t);
    if (o > f || t < -f) return 2;
    if (o > -f && t < f) return 3;
    double h, g;
    spread(pair.mesh[1], pa, h, g);
    if (h > f || g < -f) return 2;
    if (h <= -f || g >= f) return 1;
    return 3;
}

// The boundary curves of the mesh whose nodes all lie in the planar mesh's plane, leaving
// out those that bound the planar mesh too.
std::vector<const Curve*> boundaryCurvesInPlane(const SurfaceMesh* mesh, const SurfaceMesh* planar,
                                                const SurfaceMeshPlane& plane, double tolerance) {
    std::vector<std::vector<Node*>> shared;
    for (int16_t c = 0; c < planar->curveCount; ++c) shared.push_back(collectCurveChainNodes(planar->curves[c]));
    std::vector<const Curve*> curves;
    for (int16_t c = 0; c < mesh->curveCount; ++c) {
        std::vector<Node*> nodes = collectCurveChainNodes(mesh->curves[c]);
        if (nodes.size() < 2) continue;
        bool inPlane = true;
        for (const Node* n : nodes) inPlane = inPlane && std::fabs(heightAbove(plane, n->coordinates)) <= tolerance;
        if (!inPlane) continue;
        const std::vector<Node*> reversed(nodes.rbegin(), nodes.rend());
        if (std::find(shared.begin(), shared.end(), nodes) != shared.end() ||
            std::find(shared.begin(), shared.end(), reversed) != shared.end())
            continue;
        curves.push_back(mesh->curves[c]);
    }
    return curves;
}

// The point at a node of a traced curve: the node itself, or a point made there before.
int32_t pointOfNode(Node* node) {
    if (const int32_t i = firstPointNear(node->coordinates); i >= 0) {
        if (!work->points[(size_t)i].node) {
            work->points[(size_t)i].node = node, work->points[(size_t)i].at = vecOf(node->coordinates);
            listPoint(i);
        }
        return i;
    }
    work->points.push_back({vecOf(node->coordinates), node});
    listPoint((int32_t)work->points.size() - 1);
    return (int32_t)work->points.size() - 1;
}

int32_t indexOfFacet(std::vector<Facet>& facets, const Facet& f) {
    for (size_t i = 0; i < facets.size(); ++i)
        if (facets[i].element == f.element && std::equal(f.corners, f.corners + 3, facets[i].corners)) return (int32_t)i;
    facets.push_back(f);
    return (int32_t)facets.size() - 1;
}

// Coordinates along two unit directions of a plane.
struct InPlane {
    Vec origin, u, v;
    std::array<double, 2> of(const double* x) const {
        const Vec d = sub(x, origin.data());
        return {dot(d, u), dot(d, v)};
    }
};

// The boundary curve of one mesh of the pair (from) traced over the other, planar one: each
// side of the curve between two nodes is cut where the planar mesh's facet edges cross it,
// and the stretches that lie on the planar mesh become segments of both meshes. True when
// any was found.
bool traceCurveOverPlanarMesh(MeshPair& pair, int from, const std::vector<Node*>& nodes, const SurfaceMeshPlane& plane) {
    const int over = 1 - from;
    const double tol = work->tolerance;
    const Vec normal = vecOf(plane.frame[2]);
    const Vec u = unit(vecOf(plane.frame[0]));
    const InPlane frame{vecOf(plane.origin), u, unit(cross(normal, u))};
    const std::vector<Facet> own = facetsOf(pair.mesh[from]);
    const int32_t trace = ++work->traces;
    bool any = false;
    // Inside a facet of the planar mesh, within the tolerance of its outline.
    auto facetHolding = [&](const std::array<double, 2>& x) {
        for (size_t i = 0; i < pair.facets[over].size(); ++i) {
            const Facet& t = pair.facets[over][i];
            std::array<double, 2> c[3];
            for (int k = 0; k < 3; ++k) c[k] = frame.of(t.corners[k]->coordinates);
            const double turn = twiceSignedArea(c[0], c[1], c[2]);
            if (std::fabs(turn) < 1e-300) continue;
            bool in = true;
            for (int k = 0; k < 3 && in; ++k) {
                const auto& a = c[k];
                const auto& b = c[(k + 1) % 3];
                const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
                in = (turn > 0 ? 1 : -1) * twiceSignedArea(a, b, x) / length >= -tol;
            }
            if (in) return (int32_t)i;
        }
        return -1;
    };
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        Node* p = nodes[i];
        Node* q = nodes[i + 1];
        // The side must be an edge of a facet of the curve's own mesh.
        const Facet* side = nullptr;
        for (const Facet& f : own) {
            const int has = (int)std::count(f.corners, f.corners + 3, p) + (int)std::count(f.corners, f.corners + 3, q);
            if (has == 2 && p != q) {
                side = &f;
                break;
            }
        }
        if (!side) continue;
        const auto a = frame.of(p->coordinates), b = frame.of(q->coordinates);
        const double dx = b[0] - a[0], dy = b[1] - a[1], length = std::hypot(dx, dy);
        if (length <= tol) continue;
        std::vector<double> at{0, 1};
        for (const Facet& t : pair.facets[over])
            for (int e = 0; e < 3; ++e) {
                const auto c = frame.of(t.corners[e]->coordinates), d = frame.of(t.corners[(e + 1) % 3]->coordinates);
                const double ex = d[0] - c[0], ey = d[1] - c[1], edge = std::hypot(ex, ey);
                const double den = dx * ey - dy * ex;
                if (edge <= tol || std::fabs(den) <= 1e-12 * length * edge) continue;   // parallel
                const double s = ((c[0] - a[0]) * ey - (c[1] - a[1]) * ex) / den;
                const double r = ((c[0] - a[0]) * dy - (c[1] - a[1]) * dx) / den;
                if (s * length < -tol || s * length > length + tol || r * edge < -tol || r * edge > edge + tol) continue;
                at.push_back(std::clamp(s, 0.0, 1.0));
            }
        std::sort(at.begin(), at.end());
        std::vector<double> kept{0};
        for (double s : at)
            if ((s - kept.back()) * length > tol) kept.push_back(s);
        if ((1 - kept.back()) * length <= tol) kept.back() = 1;
        else kept.push_back(1);
        for (size_t k = 0; k + 1 < kept.size(); ++k) {
            const double middle = 0.5 * (kept[k] + kept[k + 1]);
            const int32_t facet = facetHolding({a[0] + middle * dx, a[1] + middle * dy});
            if (facet < 0) continue;
            const Facet* near[2] = {side, &pair.facets[over][(size_t)facet]};
            auto pointAlong = [&](double s) {
                if (s == 0) return pointOfNode(p);
                if (s == 1) return pointOfNode(q);
                Vec x;
                for (int c = 0; c < 3; ++c) x[c] = p->coordinates[c] + s * (q->coordinates[c] - p->coordinates[c]);
                return pointAt(x, near);
            };
            const int32_t first = pointAlong(kept[k]), second = pointAlong(kept[k + 1]);
            if (first == second) continue;
            CrossingSegment segment{first, second, {0, 0}, trace};
            segment.facet[over] = facet;
            segment.facet[from] = indexOfFacet(pair.facets[from], *side);
            pair.segments.push_back(segment);
            any = true;
        }
    }
    return any;
}

// The boundary curves of one mesh of the pair in the other's plane traced over it; false
// when it has none there.
bool traceCurvesInPlane(MeshPair& pair, int from) {
    const SurfaceMeshPlane& plane = pair.plane[1 - from];
    if (!plane.isPlanar || !hasSoundNormal(plane)) return false;
    const double tolerance = pair.tolerance > 0 ? pair.tolerance : work->tolerance;
    const std::vector<const Curve*> curves = boundaryCurvesInPlane(pair.mesh[from], pair.mesh[1 - from], plane, tolerance);
    for (const Curve* curve : curves) traceCurveOverPlanarMesh(pair, from, collectCurveChainNodes(curve), plane);
    return !curves.empty();
}

using EdgeKey = std::pair<const Node*, const Node*>;
EdgeKey keyOf(const Node* a, const Node* b) { return a < b ? EdgeKey{a, b} : EdgeKey{b, a}; }

// The outline of a mesh, the element sides that only one element has, chained: closed
// loops repeat their first node at the end.
std::vector<std::vector<Node*>> outlineChainsOf(const SurfaceMesh* mesh) {
    std::map<EdgeKey, int> uses;
    std::vector<std::pair<Node*, Node*>> sides;
    for (int32_t e = 0; e < mesh->elementCount; ++e) {
        const Element* element = mesh->elements[e];
        const bool quadratic = element->nodeCount == 6 || element->nodeCount == 8;
        const int corners = quadratic ? element->nodeCount / 2 : element->nodeCount;
        const int step = quadratic ? 2 : 1;
        for (int k = 0; k < corners; ++k) {
            Node* a = element->nodes[k * step];
            Node* b = element->nodes[((k + 1) % corners) * step];
            ++uses[keyOf(a, b)];
            sides.push_back({a, b});
        }
    }
    std::map<const Node*, std::vector<Node*>> next;
    for (const auto& [a, b] : sides)
        if (uses[keyOf(a, b)] == 1) next[a].push_back(b), next[b].push_back(a);
    std::set<EdgeKey> used;
    std::vector<std::vector<Node*>> chains;
    auto walk = [&](Node* start) {
        std::vector<Node*> chain{start};
        for (Node* here = start;;) {
            Node* to = nullptr;
            for (Node* n : next[here])
                if (!used.count(keyOf(here, n))) {
                    to = n;
                    break;
                }
            if (!to) break;
            used.insert(keyOf(here, to));
            chain.push_back(to);
            here = to;
            if (here == start) break;
        }
        if (chain.size() >= 2) chains.push_back(chain);
    };
    for (const auto& [a, b] : sides)
        if (next.count(a) && next[a].size() % 2 == 1 && !used.count(keyOf(a, b)) && uses[keyOf(a, b)] == 1) walk(a);
    for (const auto& [a, b] : sides)
        if (uses[keyOf(a, b)] == 1 && !used.count(keyOf(a, b))) walk(a);
    return chains;
}

// Meshes in one plane overlap where each one's outline runs over the other: its boundary
// curves in that plane say where, or its element outline when it has none there.
void traceOutlineInPlane(MeshPair& pair, int from) {
    if (traceCurvesInPlane(pair, from)) return;
    const SurfaceMeshPlane& plane = pair.plane[1 - from];
    if (!plane.isPlanar || !hasSoundNormal(plane)) return;
    for (const std::vector<Node*>& chain : outlineChainsOf(pair.mesh[from])) traceCurveOverPlanarMesh(pair, from, chain, plane);
}

void intersectFacetSets(MeshPair& pair) {
    for (int32_t i = 0; i < (int32_t)pair.facets[0].size(); ++i)
        for (int32_t k = 0; k < (int32_t)pair.facets[1].size(); ++k) intersectFacetPair(pair, i, k);
}

// What the pair's relation asks for: facets against facets, or boundary curves traced over
// a planar mesh (both ways for meshes in one plane).
void intersectMeshPair(MeshPair& pair) {
    switch (pair.relation) {
    case 0: intersectFacetSets(pair); break;
    case -2:
        if (!traceCurvesInPlane(pair, 1)) intersectFacetSets(pair);
        break;
    case -1:
        if (!traceCurvesInPlane(pair, 0)) intersectFacetSets(pair);
        break;
    case 1:
        if (!traceCurvesInPlane(pair, 0) && !traceCurvesInPlane(pair, 1)) intersectFacetSets(pair);
        break;
    case 3:
        traceOutlineInPlane(pair, 0);
        traceOutlineInPlane(pair, 1);
        break;
    default: break;
    }
}

// Two facet pairs may find one crossing point a little more than the tolerance apart; the
// short segment between the two copies then hangs off the line as a dead end, and the
// pieces beside it fold over each other. Such spurs go (segments of traced curves stay).
void dropShortSpurs(std::vector<MeshPair>& pairs) {
    for (bool changed = true; changed;) {
        changed = false;
        std::set<std::pair<int32_t, int32_t>> segments;
        for (const MeshPair& pair : pairs)
            for (const CrossingSegment& s : pair.segments)
                segments.insert({std::min(s.first, s.second), std::max(s.first, s.second)});
        std::map<int32_t, int> degree;
        for (const auto& [a, b] : segments) ++degree[a], ++degree[b];
        for (MeshPair& pair : pairs) {
            auto spur = [&](const CrossingSegment& s) {
                if (s.trace != 0) return false;
                const int a = degree[s.first], b = degree[s.second];
                if (!((a == 1 && b >= 3) || (b == 1 && a >= 3))) return false;
                return distance(work->points[(size_t)s.first].at.data(), work->points[(size_t)s.second].at.data()) <=
                       2 * work->tolerance;
            };
            const size_t before = pair.segments.size();
            pair.segments.erase(std::remove_if(pair.segments.begin(), pair.segments.end(), spur), pair.segments.end());
            changed = changed || pair.segments.size() != before;
        }
    }
}

// A side of one mesh lying in the other is found from each of the two facets beside it: the
// second finding would chain the line back over itself.
void dropRepeatedSegments(std::vector<MeshPair>& pairs) {
    for (MeshPair& pair : pairs) {
        std::set<std::pair<int32_t, int32_t>> seen;
        auto repeated = [&](const CrossingSegment& s) {
            return s.trace == 0 && !seen.insert({std::min(s.first, s.second), std::max(s.first, s.second)}).second;
        };
        pair.segments.erase(std::remove_if(pair.segments.begin(), pair.segments.end(), repeated), pair.segments.end());
    }
}

// Lines of different pairs that cross inside a facet of their common mesh (two tools
// crossing inside a target, each cutting its face) meet at a point of both: each segment is
// split there, so that the lines share a node where they cross and the facet's pieces
// close round it. A crossing within the tolerance of a segment's end is taken at that end.
void splitSegmentsCrossingInFacets(std::vector<MeshPair>& pairs) {
    struct InFacet {
        size_t pair, segment;
        int side;
    };
    std::map<std::pair<const Element*, std::array<const Node*, 3>>, std::vector<InFacet>> byFacet;
    for (size_t p = 0; p < pairs.size(); ++p)
        for (int m = 0; m < 2; ++m)
            for (size_t s = 0; s < pairs[p].segments.size(); ++s) {
                const int32_t i = pairs[p].segments[s].facet[m];
                if (i < 0 || i >= (int32_t)pairs[p].facets[m].size()) continue;
                const Facet& f = pairs[p].facets[m][(size_t)i];
                byFacet[{f.element, {f.corners[0], f.corners[1], f.corners[2]}}].push_back({p, s, m});
            }
    const double tol = work->tolerance;
    std::map<std::pair<size_t, size_t>, std::vector<int32_t>> splits;
    auto at = [&](int32_t point) { return work->points[(size_t)point].at; };
    for (const auto& [key, list] : byFacet)
        for (size_t x = 0; x < list.size(); ++x)
            for (size_t y = x + 1; y < list.size(); ++y) {
                if (list[x].pair == list[y].pair) continue;
                const CrossingSegment& one = pairs[list[x].pair].segments[list[x].segment];
                const CrossingSegment& two = pairs[list[y].pair].segments[list[y].segment];
                const Vec a = at(one.first), b = at(one.second), c = at(two.first), d = at(two.second);
                const Vec u = sub(b.data(), a.data()), v = sub(d.data(), c.data()), w = sub(a.data(), c.data());
                const double uu = dot(u, u), uv = dot(u, v), vv = dot(v, v), uw = dot(u, w), vw = dot(v, w);
                const double below = uu * vv - uv * uv;
                if (below <= 1e-18 * uu * vv) continue;   // parallel
                const double t = (uv * vw - vv * uw) / below, r = (uu * vw - uv * uw) / below;
                Vec onOne, onTwo, mid;
                for (int k = 0; k < 3; ++k)
                    onOne[k] = a[k] + t * u[k], onTwo[k] = c[k] + r * v[k], mid[k] = (onOne[k] + onTwo[k]) / 2;
                if (distance(onOne.data(), onTwo.data()) > tol + 1e-9 * (std::sqrt(uu) + std::sqrt(vv))) continue;
                auto endNear = [&](const CrossingSegment& s) {
                    if (distance(at(s.first).data(), mid.data()) <= tol) return s.first;
                    if (distance(at(s.second).data(), mid.data()) <= tol) return s.second;
                    return -1;
                };
                auto within = [&](double f, double length) { return f * length >= -tol && (f - 1) * length <= tol; };
                if (!within(t, std::sqrt(uu)) || !within(r, std::sqrt(vv))) continue;
                const int32_t endOne = endNear(one), endTwo = endNear(two);
                if (endOne >= 0 && endTwo >= 0) continue;
                int32_t point = endOne >= 0 ? endOne : endTwo;
                if (point < 0) {
                    const Facet& f = pairs[list[x].pair].facets[list[x].side][(size_t)one.facet[list[x].side]];
                    const Facet* near[2] = {&f, &f};
                    point = pointAt(mid, near);
                }
                if (endOne < 0) splits[{list[x].pair, list[x].segment}].push_back(point);
                if (endTwo < 0) splits[{list[y].pair, list[y].segment}].push_back(point);
            }
    if (splits.empty()) return;
    std::vector<std::vector<CrossingSegment>> next(pairs.size());
    for (size_t p = 0; p < pairs.size(); ++p)
        for (size_t s = 0; s < pairs[p].segments.size(); ++s) {
            const CrossingSegment& segment = pairs[p].segments[s];
            const auto found = splits.find({p, s});
            if (found == splits.end()) {
                next[p].push_back(segment);
                continue;
            }
            const Vec a = at(segment.first), b = at(segment.second);
            std::vector<std::pair<double, int32_t>> along;
            for (int32_t point : found->second) along.push_back({dot(sub(at(point).data(), a.data()), sub(b.data(), a.data())), point});
            std::sort(along.begin(), along.end());
            int32_t from = segment.first;
            along.push_back({0, segment.second});
            for (const auto& [where, point] : along) {
                if (point == from) continue;
                CrossingSegment piece = segment;
                piece.first = from, piece.second = point;
                next[p].push_back(piece);
                from = point;
            }
        }
    for (size_t p = 0; p < pairs.size(); ++p) pairs[p].segments = std::move(next[p]);
}

// A cut point at a corner of a facet it lies in is that corner's node; where it is one
// mesh's node and lies on a corner of the other mesh (a tool's side running through a
// target's nodes), that corner is noted as the same node.
void snapPointsToCorners(const std::vector<MeshPair>& pairs) {
    for (const MeshPair& pair : pairs)
        for (const CrossingSegment& s : pair.segments)
            for (int m = 0; m < 2; ++m) {
                if (s.facet[m] < 0 || s.facet[m] >= (int32_t)pair.facets[m].size()) continue;
                const Facet& f = pair.facets[m][(size_t)s.facet[m]];
                for (int32_t index : {s.first, s.second}) {
                    CrossingPoint& p = work->points[(size_t)index];
                    for (Node* corner : f.corners) {
                        if (corner == p.node || distance(corner->coordinates, p.at.data()) > work->tolerance) continue;
                        if (!p.node) {
                            p.node = corner;
                            p.at = {corner->coordinates[0], corner->coordinates[1], corner->coordinates[2]};
                        } else if (!work->sameNode.count(corner) && !work->sameNode.count(p.node)) {
                            work->sameNode[corner] = p.node;
                        }
                    }
                }
            }
}

Node* sameNodeAs(Node* node) {
    const auto found = work->sameNode.find(node);
    return found == work->sameNode.end() ? node : found->second;
}

// The points where lines of different pairs cross or branch: more than two distinct
// segments meet there, of more than one pair. The cut curves end at them, so that the
// division of each keeps the node the lines share.
std::set<int32_t> junctionsOf(const std::vector<MeshPair>& pairs) {
    std::map<int32_t, std::set<std::pair<int32_t, int32_t>>> segmentsAt;
    std::map<int32_t, std::set<size_t>> pairsAt;
    for (size_t p = 0; p < pairs.size(); ++p)
        for (const CrossingSegment& s : pairs[p].segments)
            for (int32_t point : {s.first, s.second}) {
                segmentsAt[point].insert({std::min(s.first, s.second), std::max(s.first, s.second)});
                pairsAt[point].insert(p);
            }
    std::set<int32_t> junctions;
    for (const auto& [point, segments] : segmentsAt)
        if (segments.size() > 2 && pairsAt[point].size() > 1) junctions.insert(point);
    return junctions;
}

// The segments of a pair chained into polylines: open chains from their ends, then loops.
void makeCurvesOfSegments(const std::vector<CrossingSegment>& segments, std::vector<Curve*>& curves,
                          std::vector<std::vector<int32_t>>& chainsOfCurves, const std::set<int32_t>& junctions) {
    std::map<int32_t, std::vector<size_t>> at;
    for (size_t s = 0; s < segments.size(); ++s) at[segments[s].first].push_back(s), at[segments[s].second].push_back(s);
    std::vector<bool> used(segments.size(), false);
    auto walk = [&](int32_t start) {
        std::vector<int32_t> chain{start};
        for (int32_t here = start;;) {
            size_t next = segments.size();
            for (size_t s : at[here])
                if (!used[s]) {
                    next = s;
                    break;
                }
            if (next == segments.size()) break;
            used[next] = true;
            here = segments[next].first == here ? segments[next].second : segments[next].first;
            chain.push_back(here);
            if (here == start || junctions.count(here)) break;
        }
        return chain;
    };
    std::vector<std::vector<int32_t>> chains;
    for (auto& [point, list] : at)
        if (list.size() == 1) {
            bool free = !used[list[0]];
            if (free) chains.push_back(walk(point));
        }
    // From every junction, each of its segments not yet walked.
    for (auto& [point, list] : at)
        if (junctions.count(point))
            for (size_t k = 0; k < list.size(); ++k)
                if (!used[list[k]]) chains.push_back(walk(point));
    for (size_t s = 0; s < segments.size(); ++s)
        if (!used[s]) chains.push_back(walk(segments[s].first));
    for (const std::vector<int32_t>& chain : chains) {
        if (chain.size() < 2 || (int32_t)chain.size() > controlPointLimit) continue;
        Curve* curve = createCurveRecord();
        curve->kind = curveSegmented;
        resizeCurveControlPoints(curve, (int32_t)chain.size());
        for (size_t i = 0; i < chain.size(); ++i)
            copyCoordinates(work->points[(size_t)chain[i]].at.data(), curve->controlPoints[i]);
        double first[3], last[3];
        copyCoordinates(curve->controlPoints[0], first);
        copyCoordinates(curve->controlPoints[chain.size() - 1], last);
        curve->endPoints[0] = findOrAddPoint(first);
        curve->endPoints[1] = chain.front() == chain.back() ? curve->endPoints[0] : findOrAddPoint(last);
        appendCurve(curve);
        curves.push_back(curve);
        chainsOfCurves.push_back(chain);
    }
}

// ---- The cut of one mesh --------------------------------------------------------------

struct PlaneFrame {
    Vec origin, u, v;
    std::array<double, 2> of(const Node* n) const {
        const Vec d = sub(n->coordinates, origin.data());
        return {dot(d, u), dot(d, v)};
    }
};

PlaneFrame frameOf(const Facet& f) {
    const double* c0 = f.corners[0]->coordinates;
    Vec u = sub(f.corners[1]->coordinates, c0);
    Vec n = cross(u, sub(f.corners[2]->coordinates, c0));
    const double lu = norm(u), ln = norm(n);
    for (int k = 0; k < 3; ++k) u[k] /= lu, n[k] /= ln;
    return {{c0[0], c0[1], c0[2]}, u, cross(n, u)};
}

// Ear clipping of a polygon that turns anticlockwise in the frame; points lying on a
// straight stretch of its outline become corners of the triangles beside them.
void triangulatePolygon(std::vector<Node*> polygon, const PlaneFrame& frame, double tol,
                        std::vector<std::array<Node*, 3>>& out) {
    while (polygon.size() > 3) {
        const size_t n = polygon.size();
        size_t ear = n;
        double bestArea = 0;
        for (size_t i = 0; i < n; ++i) {
            const auto a = frame.of(polygon[(i + n - 1) % n]), b = frame.of(polygon[i]), c = frame.of(polygon[(i + 1) % n]);
            const double area = twiceSignedArea(a, b, c);
            const double ab = std::hypot(b[0] - a[0], b[1] - a[1]), bc = std::hypot(c[0] - b[0], c[1] - b[1]),
                         ca = std::hypot(a[0] - c[0], a[1] - c[1]);
            // By heights, not areas: a tolerance taken as an area is lost in the rounding of
            // the frame once it is small, and three points of one straight cut made an ear.
            if (area <= tol * std::fmax(ab, std::fmax(bc, ca))) continue;
            bool empty = true;
            for (size_t k = 0; k < n && empty; ++k) {
                if (k == i || k == (i + 1) % n || k == (i + n - 1) % n) continue;
                const auto p = frame.of(polygon[k]);
                empty = !(twiceSignedArea(a, b, p) >= -tol * ab && twiceSignedArea(b, c, p) >= -tol * bc &&
                          twiceSignedArea(c, a, p) >= -tol * ca);
            }
            // The fullest ear keeps the triangles from going thin.
            if (empty && area > bestArea) ear = i, bestArea = area;
        }
        if (ear == n) return;   // nothing clips: left as it stands
        out.push_back({polygon[(ear + n - 1) % n], polygon[ear], polygon[(ear + 1) % n]});
        polygon.erase(polygon.begin() + (ptrdiff_t)ear);
    }
    if (polygon.size() == 3) out.push_back({polygon[0], polygon[1], polygon[2]});
}

struct MeshCut {
    SurfaceMesh* mesh;
    std::vector<Facet> facets;
    std::map<const Element*, std::vector<size_t>> facetsOfElement;
    std::map<size_t, std::vector<std::pair<Node*, Node*>>> segmentsOfFacet;
    std::map<EdgeKey, std::vector<Node*>> pointsOnEdge;
    std::set<EdgeKey> cutEdges;
    std::vector<Curve*> curves;
    std::vector<Curve*> bounding;   // the mesh's boundary curves, split ones by their parts
};

Node* nodeOfPoint(int32_t index) {
    CrossingPoint& p = work->points[(size_t)index];
    if (!p.node) p.node = addNodeAt(p.at.data());
    return p.node;
}

// The corner edge a point lies on (within the tolerance), none for a corner or the inside.
bool edgeOfPoint(const Facet& f, const Node* point, EdgeKey& key) {
    for (Node* corner : f.corners)
        if (corner == point) return false;
    for (int i = 0; i < 3; ++i) {
        const double* a = f.corners[i]->coordinates;
        const double* b = f.corners[(i + 1) % 3]->coordinates;
        const Vec ab = sub(b, a);
        const double t = dot(sub(point->coordinates, a), ab) / dot(ab, ab);
        if (t <= 0 || t >= 1) continue;
        Vec foot;
        for (int k = 0; k < 3; ++k) foot[k] = a[k] + t * ab[k];
        if (distance(foot.data(), point->coordinates) <= work->tolerance) {
            key = keyOf(f.corners[i], f.corners[(i + 1) % 3]);
            return true;
        }
    }
    return false;
}

// Both points on one side of the facet, its corners included.
bool runsAlongSide(const Facet& f, const Node* a, const Node* b) {
    auto onSide = [&](const Node* x, int i) {
        const double* p = f.corners[i]->coordinates;
        const double* q = f.corners[(i + 1) % 3]->coordinates;
        const Vec pq = sub(q, p);
        const double t = std::clamp(dot(sub(x->coordinates, p), pq) / dot(pq, pq), 0.0, 1.0);
        Vec foot;
        for (int k = 0; k < 3; ++k) foot[(size_t)k] = p[k] + t * pq[(size_t)k];
        return distance(foot.data(), x->coordinates) <= work->tolerance;
    };
    for (int i = 0; i < 3; ++i)
        if (onSide(a, i) && onSide(b, i)) return true;
    return false;
}

// The facet's outline with the points on its edges, anticlockwise.
std::vector<Node*> outlineOf(const MeshCut& cut, const Facet& f) {
    std::vector<Node*> outline;
    for (int i = 0; i < 3; ++i) {
        Node* a = f.corners[i];
        Node* b = f.corners[(i + 1) % 3];
        outline.push_back(a);
        auto on = cut.pointsOnEdge.find(keyOf(a, b));
        if (on == cut.pointsOnEdge.end()) continue;
        std::vector<Node*> points = on->second;
        const Vec ab = sub(b->coordinates, a->coordinates);
        std::sort(points.begin(), points.end(), [&](const Node* p, const Node* q) {
            return dot(sub(p->coordinates, a->coordinates), ab) < dot(sub(q->coordinates, a->coordinates), ab);
        });
        outline.insert(outline.end(), points.begin(), points.end());
    }
    return outline;
}

// Paths of the facet's segments from one point to another, longest runs first.
std::vector<std::vector<Node*>> pathsOf(const std::vector<std::pair<Node*, Node*>>& segments) {
    std::map<Node*, std::vector<size_t>> at;
    for (size_t s = 0; s < segments.size(); ++s) at[segments[s].first].push_back(s), at[segments[s].second].push_back(s);
    std::vector<bool> used(segments.size(), false);
    std::vector<std::vector<Node*>> paths;
    auto walk = [&](Node* start) {
        std::vector<Node*> path{start};
        for (Node* here = start;;) {
            size_t next = segments.size();
            for (size_t s : at[here])
                if (!used[s]) {
                    next = s;
                    break;
                }
            if (next == segments.size()) break;
            used[next] = true;
            here = segments[next].first == here ? segments[next].second : segments[next].first;
            path.push_back(here);
        }
        return path;
    };
    for (auto& [node, list] : at)
        if (list.size() == 1 && !used[list[0]]) paths.push_back(walk(node));
    for (size_t s = 0; s < segments.size(); ++s)
        if (!used[s]) paths.push_back(walk(segments[s].first));
    return paths;
}

// The facet's pieces: its outline split by every path that runs from one outline point to
// another, each piece triangulated.
std::vector<std::array<Node*, 3>> piecesOfFacet(MeshCut& cut, size_t index) {
    const Facet& f = cut.facets[index];
    const PlaneFrame frame = frameOf(f);
    std::vector<std::vector<Node*>> polygons{outlineOf(cut, f)};
    auto holds = [](const std::vector<Node*>& polygon, const Node* node) {
        return std::find(polygon.begin(), polygon.end(), node) != polygon.end();
    };
    // Inside the (convex) piece, off its outline.
    auto inside = [&](const std::vector<Node*>& polygon, const Node* node) {
        const auto x = frame.of(node);
        for (size_t k = 0; k < polygon.size(); ++k) {
            const auto a = frame.of(polygon[k]), b = frame.of(polygon[(k + 1) % polygon.size()]);
            const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
            if (length > 0 && twiceSignedArea(a, b, x) / length <= work->tolerance) return false;
        }
        return true;
    };
    // The corner of the piece farthest to one side (sign +1 left, -1 right) of the line a-b.
    auto farthest = [&](const std::vector<Node*>& polygon, const Node* a, const Node* b, double sign) {
        Node* best = nullptr;
        double most = 0;
        for (Node* corner : polygon) {
            const double side = sign * twiceSignedArea(frame.of(a), frame.of(b), frame.of(corner));
            if (side > most) best = corner, most = side;
        }
        return best;
    };
    auto found = cut.segmentsOfFacet.find(index);
    std::vector<std::vector<Node*>> lines;
    if (found != cut.segmentsOfFacet.end()) lines = pathsOf(found->second);
    std::vector<bool> stretch(lines.size(), false);   // split off a longer line
    for (size_t at = 0; at < lines.size(); ++at) {
        const std::vector<Node*> line = lines[at];
        if (line.size() < 2 || line.front() == line.back()) continue;
        // A line that touches a piece's outline between its ends would give that piece the
        // node twice: it is taken stretch by stretch, each ending on the outline.
        size_t touch = 0;
        for (size_t k = 1; k + 1 < line.size() && !touch; ++k)
            for (const std::vector<Node*>& polygon : polygons)
                if (holds(polygon, line[k])) {
                    touch = k;
                    break;
                }
        if (touch) {
            lines.emplace_back(line.begin(), line.begin() + (ptrdiff_t)touch + 1);
            lines.emplace_back(line.begin() + (ptrdiff_t)touch, line.end());
            stretch.resize(lines.size(), true);
            continue;
        }
        for (size_t p = 0; p < polygons.size(); ++p) {
            std::vector<Node*>& polygon = polygons[p];
            // A line that ends inside the piece is led on to a corner, so that its end
            // becomes a corner of the pieces on both sides of it.
            std::vector<Node*> path = line;
            const bool frontOn = holds(polygon, path.front()), backOn = holds(polygon, path.back());
            if (!frontOn && !backOn) {
                if (!inside(polygon, path.front()) || !inside(polygon, path.back())) continue;
                Node* left = farthest(polygon, path.front(), path.back(), 1);
                Node* right = farthest(polygon, path.front(), path.back(), -1);
                if (!left || !right) continue;
                path.insert(path.begin(), left);
                path.push_back(right);
            } else if (frontOn != backOn) {
                if (!frontOn) std::reverse(path.begin(), path.end());
                if (!inside(polygon, path.back())) continue;
                Node* a = path[path.size() - 2];
                Node* b = path.back();
                Node* left = farthest(polygon, a, b, 1);
                Node* right = farthest(polygon, a, b, -1);
                const double l = left ? twiceSignedArea(frame.of(a), frame.of(b), frame.of(left)) : 0;
                const double r = right ? -twiceSignedArea(frame.of(a), frame.of(b), frame.of(right)) : 0;
                Node* to = l >= r ? left : right;
                if (!to || to == path.front()) continue;
                path.push_back(to);
            }
            auto i = std::find(polygon.begin(), polygon.end(), path.front());
            auto j = std::find(polygon.begin(), polygon.end(), path.back());
            if (i == polygon.end() || j == polygon.end() || i == j) continue;
            const size_t n = polygon.size(), a = (size_t)(i - polygon.begin()), b = (size_t)(j - polygon.begin());
            // A path along the outline cuts nothing; a stretch of a cut line there still
            // parts the mesh along that side.
            if (path.size() == 2 && ((a + 1) % n == b || (b + 1) % n == a)) {
                if (stretch[at] && line.size() == 2) cut.cutEdges.insert(keyOf(line[0], line[1]));
                break;
            }
            std::vector<Node*> one, two;
            for (size_t k = a;; k = (k + 1) % n) {
                one.push_back(polygon[k]);
                if (k == b) break;
            }
            for (size_t k = path.size() - 2; k >= 1; --k) one.push_back(path[k]);
            for (size_t k = b;; k = (k + 1) % n) {
                two.push_back(polygon[k]);
                if (k == a) break;
            }
            for (size_t k = 1; k + 1 < path.size(); ++k) two.push_back(path[k]);
            polygon = one;
            polygons.push_back(two);
            // Only the line itself parts the mesh, not the sides that lead it on.
            for (size_t k = 0; k + 1 < line.size(); ++k) cut.cutEdges.insert(keyOf(line[k], line[k + 1]));
            break;
        }
    }
    std::vector<std::array<Node*, 3>> triangles;
    for (const std::vector<Node*>& polygon : polygons) triangulatePolygon(polygon, frame, work->tolerance, triangles);
    return triangles;
}

// Seeds, nodes and line elements of the curve at the nodes, one division per side; with
// seed intervals of a higher order the seeds between two nodes are spread evenly.
void meshCurveAtNodes(Curve* curve, const std::vector<Node*>& nodes) {
    const int32_t order = ElementOrder < 1 ? 1 : ElementOrder;
    const int32_t n = (int32_t)nodes.size();
    std::vector<double> along{0};
    for (int32_t i = 1; i < n; ++i) along.push_back(along.back() + distance(nodes[i - 1]->coordinates, nodes[i]->coordinates));
    const double length = along.back() > 0 ? along.back() : 1;
    curve->seedPointCount = (int16_t)((n - 1) * order + 1);
    curve->seedPoints = allocateArray<SeedPoint*>(curve->seedPointCount);
    for (int32_t k = 0; k < curve->seedPointCount; ++k) {
        const int32_t i = k / order, j = k % order;
        SeedPoint* seed = allocateArray<SeedPoint>(1);
        const double* a = nodes[(size_t)i]->coordinates;
        const double* b = nodes[(size_t)std::min(i + 1, n - 1)]->coordinates;
        const double t = (double)j / order;
        for (int c = 0; c < 3; ++c) seed->coordinates[c] = a[c] + t * (b[c] - a[c]);
        seed->chainPosition = (along[(size_t)i] + t * (along[(size_t)std::min(i + 1, n - 1)] - along[(size_t)i])) / length;
        if (j == 0) seed->node = nodes[(size_t)i];
        curve->seedPoints[k] = seed;
    }
    curve->nodeCount = (int16_t)n;
    curve->nodes = allocateArray<Node*>(n);
    std::copy(nodes.begin(), nodes.end(), curve->nodes);
    createCurveLineElements(curve);
}

// A new polyline through the nodes, meshed at them, in the curve table.
Curve* polylineThroughNodes(const std::vector<Node*>& nodes, const Curve* like) {
    Curve* curve = createCurveRecord();
    curve->kind = curveSegmented;
    resizeCurveControlPoints(curve, (int32_t)nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) copyCoordinates(nodes[i]->coordinates, curve->controlPoints[i]);
    double first[3], last[3];
    copyCoordinates(nodes.front()->coordinates, first);
    copyCoordinates(nodes.back()->coordinates, last);
    curve->endPoints[0] = findOrAddPoint(first);
    curve->endPoints[1] = nodes.front() == nodes.back() ? curve->endPoints[0] : findOrAddPoint(last);
    curve->layer = like->layer;
    curve->standalone = like->standalone;
    meshCurveAtNodes(curve, nodes);
    appendCurve(curve);
    return curve;
}

// Conditions, loads or other meshes on a boundary curve tie them to its record: such a
// curve is kept whole.
bool mayReplaceBoundaryCurve(const Curve* chain, const SurfaceMesh* mesh) {
    for (const Curve* s = chain; s; s = s->next)
        if (s->boundarySet || s->stageBoundarySets || s->fieldSetA || s->fieldSetB || s->fieldSetC || s->stageFieldSetsA ||
            s->stageFieldSetsC || s->dynamicMotionSet || s->localAxisSet)
            return false;
    for (int32_t i = 0; i < attributeSetTables.loadSetCount; ++i)
        for (int32_t k = 0; k < attributeSetTables.loadSetTable[i]->objectCount; ++k)
            if (attributeSetTables.loadSetTable[i]->objects[k] == chain) return false;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* other = modelTables.surfaceMeshTable[m];
        if (other == mesh) continue;
        for (int16_t c = 0; c < other->curveCount; ++c)
            if (other->curves[c] == chain) return false;
    }
    return true;
}

void removeCurveFromTableRenumbered(const Curve* curve) {
    removeCurveFromTable(curve);
    for (int32_t i = 0; i < modelTables.curveCount; ++i) modelTables.curveTable[i]->index = i;
}

// The mesh's boundary curves take the cut's points on their sides, and those that a cut
// curve meets are split there into polylines through their nodes, so that each part of
// the mesh is bounded by the pieces on its side. A closed curve is cut only at those
// points, never at its closing node.
void splitBoundaryCurvesAtCuts(MeshCut& cut) {
    std::set<const Node*> onCuts;
    std::set<EdgeKey> alongCuts;
    for (const Curve* c : cut.curves)
        for (const Curve* s = c; s; s = s->next) {
            onCuts.insert(s->nodes, s->nodes + s->nodeCount);
            for (int32_t i = 0; i + 1 < s->nodeCount; ++i) alongCuts.insert(keyOf(s->nodes[i], s->nodes[i + 1]));
        }
    for (int16_t b = 0; b < cut.mesh->curveCount; ++b) {
        Curve* chain = cut.mesh->curves[b];
        const std::vector<Node*> nodes = collectCurveChainNodes(chain);
        if (nodes.size() < 2) {
            cut.bounding.push_back(chain);
            continue;
        }
        std::vector<Node*> taken{nodes[0]};
        for (size_t i = 0; i + 1 < nodes.size(); ++i) {
            const Node* a = nodes[i];
            auto on = cut.pointsOnEdge.find(keyOf(a, nodes[i + 1]));
            if (on != cut.pointsOnEdge.end()) {
                std::vector<Node*> points = on->second;
                std::sort(points.begin(), points.end(), [&](const Node* p, const Node* q) {
                    return distance(p->coordinates, a->coordinates) < distance(q->coordinates, a->coordinates);
                });
                taken.insert(taken.end(), points.begin(), points.end());
            }
            taken.push_back(nodes[i + 1]);
        }
        const bool closed = taken.front() == taken.back();
        // A node where a line meets the curve; where the curve runs along the line on both
        // sides of the node it is not cut.
        const size_t last = taken.size() - 1;
        auto splitsAt = [&](size_t i) {
            if (!onCuts.count(taken[i])) return false;
            const size_t before = i > 0 ? i - 1 : last - 1, after = i < last ? i + 1 : 1;
            return !(alongCuts.count(keyOf(taken[before], taken[i])) && alongCuts.count(keyOf(taken[i], taken[after])));
        };
        std::vector<size_t> splits;
        for (size_t i = closed ? 0 : 1; i < last; ++i)
            if (splitsAt(i)) splits.push_back(i);
        if ((taken.size() == nodes.size() && splits.empty()) || (int32_t)taken.size() > controlPointLimit ||
            !mayReplaceBoundaryCurve(chain, cut.mesh)) {
            cut.bounding.push_back(chain);
            continue;
        }
        std::vector<std::vector<Node*>> parts;
        if (closed && !splits.empty()) {
            // Round from the first split back to it.
            std::vector<Node*> loop(taken.begin() + (ptrdiff_t)splits[0], taken.end() - 1);
            loop.insert(loop.end(), taken.begin(), taken.begin() + (ptrdiff_t)splits[0] + 1);
            parts.push_back({loop[0]});
            for (size_t i = 1; i < loop.size(); ++i) {
                parts.back().push_back(loop[i]);
                const size_t at = (i + splits[0]) % last;
                if (i + 1 < loop.size() && std::find(splits.begin(), splits.end(), at) != splits.end())
                    parts.push_back({loop[i]});
            }
        } else {
            parts.push_back({taken[0]});
            for (size_t i = 1; i < taken.size(); ++i) {
                parts.back().push_back(taken[i]);
                if (std::find(splits.begin(), splits.end(), i) != splits.end()) parts.push_back({taken[i]});
            }
        }
        for (const std::vector<Node*>& part : parts) cut.bounding.push_back(polylineThroughNodes(part, chain));
        removeCurveFromTableRenumbered(chain);
        work->replacedCurves.push_back(chain);
    }
}

// The element sets that a new element takes over from the one it was cut from.
void takeElementSets(const Element* from, Element* to) {
    to->propertySet = from->propertySet;
    to->secondFieldPropertySet = from->secondFieldPropertySet;
    to->localAxisSet = from->localAxisSet;
    if (from->stagePropertySets && stageTables.stageCount > 0) {
        if (!to->stagePropertySets) to->stagePropertySets = allocateArray<PropertySet*>(stageTables.stageCount);
        std::copy(from->stagePropertySets, from->stagePropertySets + stageTables.stageCount, to->stagePropertySets);
    }
}

void removeSurfaceMeshFromTable(SurfaceMesh* mesh) {
    int32_t at = 0;
    const int32_t n = modelTables.surfaceMeshCount;
    for (int32_t i = 0; i < n; ++i)
        if (modelTables.surfaceMeshTable[i] != mesh) modelTables.surfaceMeshTable[at++] = modelTables.surfaceMeshTable[i];
    for (int32_t i = at; i < n; ++i) modelTables.surfaceMeshTable[i] = nullptr;
    modelTables.surfaceMeshCount = at;
    for (int32_t i = 0; i < at; ++i) modelTables.surfaceMeshTable[i]->index = (int16_t)i;
}

// The new elements of the mesh, split into the parts the cut edges separate; each part
// becomes a surface mesh in the mesh's place.
void replaceByParts(MeshCut& cut, const std::vector<std::vector<Node*>>& elements, const std::vector<const Element*>& from,
                    const std::vector<bool>& inBand) {
    std::map<EdgeKey, std::vector<size_t>> sides;
    for (size_t e = 0; e < elements.size(); ++e)
        for (size_t k = 0; k < elements[e].size(); ++k)
            sides[keyOf(elements[e][k], elements[e][(k + 1) % elements[e].size()])].push_back(e);
    std::vector<int32_t> part(elements.size(), -1);
    int32_t parts = 0;
    for (size_t start = 0; start < elements.size(); ++start) {
        if (part[start] >= 0) continue;
        std::vector<size_t> stack{start};
        part[start] = parts;
        while (!stack.empty()) {
            const size_t e = stack.back();
            stack.pop_back();
            for (size_t k = 0; k < elements[e].size(); ++k) {
                const EdgeKey side = keyOf(elements[e][k], elements[e][(k + 1) % elements[e].size()]);
                if (cut.cutEdges.count(side)) continue;
                for (size_t other : sides[side])
                    if (part[other] < 0) part[other] = parts, stack.push_back(other);
            }
        }
        ++parts;
    }
    std::vector<Curve*> bounding = cut.bounding;
    bounding.insert(bounding.end(), cut.curves.begin(), cut.curves.end());
    SurfaceMesh* old = cut.mesh;
    const bool flat = testSurfaceMeshPlanarity(old).isPlanar;
    const bool traced = work->traced.count(old) != 0;
    // A mesh that others only touch along its outline takes their points there and keeps
    // its elements, split at them: there is no band inside it to mesh anew.
    const bool touchedOnly = parts == 1 && cut.segmentsOfFacet.empty();
    for (int32_t p = 0; p < parts; ++p) {
        std::vector<Node*> nodes;
        std::vector<int8_t> sizes;
        std::vector<const Element*> like;
        std::vector<bool> band;
        for (size_t e = 0; e < elements.size(); ++e)
            if (part[e] == p) {
                nodes.insert(nodes.end(), elements[e].begin(), elements[e].end());
                sizes.push_back((int8_t)elements[e].size());
                like.push_back(from[e]);
                band.push_back(inBand[e]);
            }
        SurfaceMesh* made = makeSurfaceMeshOfElements(nodes.data(), sizes.data(), (int32_t)sizes.size(), like.data(),
                                                      bounding.data(), (int32_t)bounding.size());
        if (!made) continue;
        made->layer = old->layer;
        work->partsMade.push_back({made, old});
        CutBand kept{made, old, {}, (uint8_t)flat};
        for (size_t e = 0; e < band.size() && (int32_t)e < made->elementCount; ++e)
            if (band[e]) kept.region.push_back(made->elements[e]);
        // Crossed meshes have their band meshed anew; one cut along a traced boundary keeps
        // the cut pieces.
        if (!kept.region.empty() && !traced && !touchedOnly && !work->splitOnly.count(old))
            work->bands.push_back(std::move(kept));
    }
    removeSurfaceMeshFromTable(old);
    work->replaced.push_back(old);
}

// ---- The band about the cut meshed anew ----------------------------------------------

// The smallest side of the facet: with the element order and the density factor, the
// element size the cut asks for where it crosses the facet.
double smallestSideOf(const Facet& f) {
    double side = 1e29;
    for (int k = 0; k < 3; ++k) side = std::fmin(side, distance(f.corners[k]->coordinates, f.corners[(k + 1) % 3]->coordinates));
    return side;
}

// The sizes at the points of a chain: the smallest facet side of the segments at each
// point, times the element order and the density factor.
std::vector<double> sizesAlongChain(const MeshPair& pair, const std::vector<CrossingSegment>& segments,
                                    const std::vector<int32_t>& chain) {
    std::map<int32_t, double> at;
    for (const CrossingSegment& s : segments) {
        double side = 1e29;
        for (int m = 0; m < 2; ++m)
            if (!work->cutters.count(pair.mesh[m]) && s.facet[m] >= 0 && s.facet[m] < (int32_t)pair.facets[m].size())
                side = std::fmin(side, smallestSideOf(pair.facets[m][(size_t)s.facet[m]]));
        for (int32_t point : {s.first, s.second}) {
            auto found = at.find(point);
            at[point] = found == at.end() ? side : std::fmin(found->second, side);
        }
    }
    const double factor = (ElementOrder > 0 ? ElementOrder : 1) * IntersectionSettings.meshDensityFactor;
    std::vector<double> sizes;
    for (int32_t point : chain) {
        auto found = at.find(point);
        sizes.push_back(found == at.end() || found->second >= 1e29 ? 0 : found->second * factor);
    }
    return sizes;
}

}  // namespace

std::vector<double> divideByLocalSizes(const std::vector<double>& along, const std::vector<double>& sizes) {
    std::vector<double> positions{0};
    const size_t n = along.size();
    if (n < 2 || sizes.size() != n) return positions;
    // The number of elements a size varying linearly between the points asks for.
    std::vector<double> count{0};
    for (size_t i = 1; i < n; ++i) {
        const double length = along[i] - along[i - 1];
        const double a = sizes[i - 1], b = sizes[i];
        double elements = 0;
        if (a <= 0 || b <= 0) elements = 0;
        else if (std::fabs(b - a) <= 1e-12 * (a + b)) elements = 2 * length / (a + b);
        else elements = length * std::log(b / a) / (b - a);
        count.push_back(count.back() + elements);
    }
    if (count.back() <= 0) {
        positions.push_back(along.back());
        return positions;
    }
    const int32_t divisions = std::max<int32_t>(1, (int32_t)std::lround(count.back()));
    size_t i = 1;
    for (int32_t k = 1; k < divisions; ++k) {
        const double wanted = count.back() * k / divisions;
        while (i + 1 < n && count[i] < wanted) ++i;
        // Where the elements counted from the segment's start reach the wanted count.
        const double length = along[i] - along[i - 1], c = wanted - count[i - 1];
        const double a = sizes[i - 1], b = sizes[i];
        double x = 0;
        if (a <= 0 || b <= 0) x = count[i] > count[i - 1] ? length * c / (count[i] - count[i - 1]) : 0;
        else if (std::fabs(b - a) <= 1e-12 * (a + b)) x = c * 0.5 * (a + b);
        else x = length * (a * std::exp(c * (b - a) / length) - a) / (b - a);
        positions.push_back(along[i - 1] + std::fmin(std::fmax(x, 0.0), length));
    }
    positions.push_back(along.back());
    return positions;
}

namespace {

// The cut curve's nodes at the element size wanted along it: its end nodes stay, the
// nodes between are new.
std::vector<Node*> nodesAtLocalSizes(const CutCurveSizes& c);

// The cut curve divided between the nodes where it bends by more than the sharp-bend angle,
// which stay: moved off them the curve would leave the meshes it runs on.
std::vector<Node*> nodesAtLocalSizesKeepingBends(const CutCurveSizes& c) {
    const double limit = std::cos(IntersectionSettings.sharpBendAngle * M_PI / 180);
    const size_t n = c.nodes.size();
    std::vector<size_t> kept{0};
    for (size_t i = 1; i + 1 < n; ++i) {
        const Vec u = unit(sub(c.nodes[i]->coordinates, c.nodes[i - 1]->coordinates));
        const Vec v = unit(sub(c.nodes[i + 1]->coordinates, c.nodes[i]->coordinates));
        if (dot(u, v) < limit) kept.push_back(i);
    }
    kept.push_back(n - 1);
    std::vector<Node*> nodes{c.nodes.front()};
    for (size_t k = 0; k + 1 < kept.size(); ++k) {
        CutCurveSizes stretch{c.curve, {c.nodes.begin() + (ptrdiff_t)kept[k], c.nodes.begin() + (ptrdiff_t)kept[k + 1] + 1},
                              {c.sizes.begin() + (ptrdiff_t)kept[k], c.sizes.begin() + (ptrdiff_t)kept[k + 1] + 1}};
        const std::vector<Node*> part = nodesAtLocalSizes(stretch);
        nodes.insert(nodes.end(), part.begin() + 1, part.end());
    }
    return nodes;
}

std::vector<Node*> nodesAtLocalSizes(const CutCurveSizes& c) {
    std::vector<double> along{0};
    for (size_t i = 1; i < c.nodes.size(); ++i) along.push_back(along.back() + distance(c.nodes[i - 1]->coordinates, c.nodes[i]->coordinates));
    const std::vector<double> positions = divideByLocalSizes(along, c.sizes);
    std::vector<Node*> nodes{c.nodes.front()};
    size_t i = 1;
    for (size_t k = 1; k + 1 < positions.size(); ++k) {
        while (i + 1 < along.size() && along[i] < positions[k]) ++i;
        const double span = along[i] - along[i - 1];
        const double t = span > 0 ? (positions[k] - along[i - 1]) / span : 0;
        double x[3];
        for (int j = 0; j < 3; ++j)
            x[j] = c.nodes[i - 1]->coordinates[j] + t * (c.nodes[i]->coordinates[j] - c.nodes[i - 1]->coordinates[j]);
        nodes.push_back(addNodeAt(x));
    }
    nodes.push_back(c.nodes.back());
    return nodes;
}

using NodeSide = std::pair<Node*, Node*>;

// The sides in chains: broken at the given nodes and where more or fewer than two sides
// meet; a loop left whole is cut in two halves.
std::vector<std::vector<Node*>> chainsOfSides(const std::vector<NodeSide>& sides, const std::set<const Node*>& breaks) {
    std::map<Node*, std::vector<size_t>> at;
    for (size_t s = 0; s < sides.size(); ++s) at[sides[s].first].push_back(s), at[sides[s].second].push_back(s);
    std::vector<bool> used(sides.size(), false);
    auto isBreak = [&](Node* n) { return breaks.count(n) || at[n].size() != 2; };
    auto walk = [&](Node* start, bool stopAtBreaks) {
        std::vector<Node*> chain{start};
        for (Node* here = start;;) {
            size_t next = sides.size();
            for (size_t s : at[here])
                if (!used[s]) {
                    next = s;
                    break;
                }
            if (next == sides.size()) break;
            used[next] = true;
            here = sides[next].first == here ? sides[next].second : sides[next].first;
            chain.push_back(here);
            if (here == start || (stopAtBreaks && isBreak(here))) break;
        }
        return chain;
    };
    std::vector<std::vector<Node*>> chains;
    for (auto& [node, list] : at)
        if (isBreak(node))
            for (size_t s : list)
                if (!used[s]) {
                    (void)s;
                    chains.push_back(walk(node, true));
                }
    for (size_t s = 0; s < sides.size(); ++s)
        if (!used[s]) {
            std::vector<Node*> loop = walk(sides[s].first, false);
            const size_t half = loop.size() / 2;
            chains.emplace_back(loop.begin(), loop.begin() + (ptrdiff_t)half + 1);
            chains.emplace_back(loop.begin() + (ptrdiff_t)half, loop.end());
        }
    return chains;
}

Vec elementNormal(const Element* e) {
    Vec sum{0, 0, 0};
    const double* o = e->nodes[0]->coordinates;
    for (int8_t k = 1; k + 1 < e->nodeCount; ++k) {
        const Vec n = cross(sub(e->nodes[k]->coordinates, o), sub(e->nodes[k + 1]->coordinates, o));
        for (int j = 0; j < 3; ++j) sum[j] += n[j];
    }
    return unit(sum);
}

// The sides between two elements of the band whose planes meet at more than the
// sharp-bend angle, in chains: curves that the new elements keep as their sides.
std::vector<std::vector<Node*>> sharpBendChains(const std::vector<Element*>& region, const std::set<EdgeKey>& leaveOut) {
    std::map<EdgeKey, std::vector<const Element*>> on;
    std::map<EdgeKey, NodeSide> asGiven;
    for (const Element* e : region)
        for (int8_t k = 0; k < e->nodeCount; ++k) {
            Node* p = e->nodes[k];
            Node* q = e->nodes[(k + 1) % e->nodeCount];
            on[keyOf(p, q)].push_back(e);
            asGiven.emplace(keyOf(p, q), NodeSide{p, q});
        }
    const double angle = IntersectionSettings.sharpBendAngle * M_PI / 180;
    std::vector<NodeSide> sides;
    for (const auto& [key, elements] : on) {
        if (elements.size() != 2 || leaveOut.count(key)) continue;
        const double c = dot(elementNormal(elements[0]), elementNormal(elements[1]));
        if (std::acos(std::fmax(-1.0, std::fmin(1.0, c))) > angle) sides.push_back(asGiven[key]);
    }
    return chainsOfSides(sides, {});
}

Curve* temporaryCurveThrough(const std::vector<Node*>& nodes) {
    Curve* curve = createCurveRecord();
    curve->nodes = allocateArray<Node*>((int32_t)nodes.size());
    std::copy(nodes.begin(), nodes.end(), curve->nodes);
    curve->nodeCount = (int16_t)nodes.size();
    return curve;
}

std::vector<Node*> curveNodesOf(const Curve* curve) { return collectCurveChainNodes(curve); }

// The bands of the cut parts meshed anew by the surface remesher: the cut curves whose
// every side borders the bands are divided first at the element size wanted along them,
// then each band is filled between them and its outline. False when a band cannot be.
bool remeshCutBands(const std::vector<CutCurveSizes>& curves) {
    // How the parts use each side, in and out of the bands.
    std::map<EdgeKey, int> uses, bandUses;
    std::map<const SurfaceMesh*, std::set<const Element*>> bandOf;
    for (const CutBand& band : work->bands) bandOf[band.mesh].insert(band.region.begin(), band.region.end());
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
        const std::set<const Element*>& band = bandOf[mesh];
        for (int32_t e = 0; e < mesh->elementCount; ++e) {
            const Element* element = mesh->elements[e];
            for (int8_t k = 0; k < element->nodeCount; ++k) {
                const EdgeKey side = keyOf(element->nodes[k], element->nodes[(k + 1) % element->nodeCount]);
                ++uses[side];
                if (band.count(element)) ++bandUses[side];
            }
        }
    }
    // Per part: each cut curve running along its band, as a curve inside it (two elements
    // of the part on a side) or on its outline.
    struct BandCurves {
        std::vector<Curve*> inner, outline;
    };
    std::vector<BandCurves> ofBand(work->bands.size());
    std::vector<std::set<EdgeKey>> cutSides(work->bands.size());
    for (size_t b = 0; b < work->bands.size(); ++b) {
        const CutBand& band = work->bands[b];
        std::map<EdgeKey, int> partUses;
        for (int32_t e = 0; e < band.mesh->elementCount; ++e) {
            const Element* element = band.mesh->elements[e];
            for (int8_t k = 0; k < element->nodeCount; ++k)
                ++partUses[keyOf(element->nodes[k], element->nodes[(k + 1) % element->nodeCount])];
        }
        std::set<const Node*> bandNodes;
        for (const Element* e : band.region) bandNodes.insert(e->nodes, e->nodes + e->nodeCount);
        for (const CutCurveSizes& c : curves) {
            int most = 0;
            bool touches = false;
            for (size_t i = 0; i + 1 < c.nodes.size(); ++i) {
                const auto found = partUses.find(keyOf(c.nodes[i], c.nodes[i + 1]));
                if (found != partUses.end()) most = std::max(most, found->second);
                touches = touches || bandNodes.count(c.nodes[i]) || bandNodes.count(c.nodes[i + 1]);
            }
            if (!touches || most == 0) continue;
            (most >= 2 ? ofBand[b].inner : ofBand[b].outline).push_back(c.curve);
            for (size_t i = 0; i + 1 < c.nodes.size(); ++i) cutSides[b].insert(keyOf(c.nodes[i], c.nodes[i + 1]));
        }
    }
    // A curve is divided anew only where the bands take all of it in every part.
    for (const CutCurveSizes& c : curves) {
        bool free = c.nodes.size() >= 2;
        for (size_t i = 0; free && i + 1 < c.nodes.size(); ++i) {
            const EdgeKey side = keyOf(c.nodes[i], c.nodes[i + 1]);
            free = uses[side] > 0 && bandUses[side] == uses[side];
        }
        if (!free) continue;
        const std::vector<Node*> nodes = nodesAtLocalSizesKeepingBends(c);
        clearCurveChainDivision(c.curve);
        meshCurveAtNodes(c.curve, nodes);
    }
    std::vector<Element*> gone, made;
    std::vector<Curve*> temporary;
    bool done = true;
    for (size_t b = 0; b < work->bands.size() && done; ++b) {
        CutBand& band = work->bands[b];
        const std::set<const Element*> region(band.region.begin(), band.region.end());
        std::map<EdgeKey, int> regionUses;
        for (const Element* e : band.region)
            for (int8_t k = 0; k < e->nodeCount; ++k) ++regionUses[keyOf(e->nodes[k], e->nodes[(k + 1) % e->nodeCount])];
        std::vector<NodeSide> border;
        for (const Element* e : band.region)
            for (int8_t k = 0; k < e->nodeCount; ++k) {
                Node* p = e->nodes[k];
                Node* q = e->nodes[(k + 1) % e->nodeCount];
                if (regionUses[keyOf(p, q)] == 1 && !cutSides[b].count(keyOf(p, q))) border.push_back({p, q});
            }
        std::set<const Node*> breaks;
        RemeshRequest request;
        for (Curve* curve : ofBand[b].inner) request.innerCurves.push_back(curve);
        for (Curve* curve : ofBand[b].outline) request.boundaryCurves.push_back(curve);
        for (const Curve* curve : request.innerCurves) {
            const std::vector<Node*> n = curveNodesOf(curve);
            breaks.insert(n.begin(), n.end());
        }
        for (const Curve* curve : request.boundaryCurves) {
            const std::vector<Node*> n = curveNodesOf(curve);
            breaks.insert(n.front()), breaks.insert(n.back());
        }
        if (IntersectionSettings.sharpBendAware && !band.isFlat)
            for (const std::vector<Node*>& chain : sharpBendChains(band.region, cutSides[b])) {
                if (chain.size() < 2) continue;
                temporary.push_back(temporaryCurveThrough(chain));
                request.edgeCurves.push_back(temporary.back());
                breaks.insert(chain.front()), breaks.insert(chain.back());
            }
        for (const std::vector<Node*>& chain : chainsOfSides(border, breaks)) {
            if (chain.size() < 2) continue;
            temporary.push_back(temporaryCurveThrough(chain));
            request.boundaryCurves.push_back(temporary.back());
        }
        request.regionElements = band.region;
        for (Element* e : band.region)
            for (int8_t k = 1; k + 1 < e->nodeCount; ++k)
                request.patches.push_back(makeProjectionPatch(e->nodes[0]->coordinates, e->nodes[k]->coordinates, e->nodes[k + 1]->coordinates, e));
        request.isFlat = band.isFlat;
        std::set<const Element*> before(band.mesh->elements, band.mesh->elements + band.mesh->elementCount);
        if (!remeshSurfaceRegion(band.mesh, request)) {
            done = false;
            break;
        }
        // The curves' new nodes that the elements take join the mesh's nodes.
        std::set<const Node*> listed(band.mesh->nodes, band.mesh->nodes + band.mesh->nodeCount);
        std::vector<Node*> nodes(band.mesh->nodes, band.mesh->nodes + band.mesh->nodeCount);
        for (int32_t e = 0; e < band.mesh->elementCount; ++e)
            for (int8_t k = 0; k < band.mesh->elements[e]->nodeCount; ++k)
                if (listed.insert(band.mesh->elements[e]->nodes[k]).second) nodes.push_back(band.mesh->elements[e]->nodes[k]);
        if ((int32_t)nodes.size() != band.mesh->nodeCount) {
            band.mesh->nodes = reallocateArray(band.mesh->nodes, (int32_t)nodes.size());
            std::copy(nodes.begin(), nodes.end(), band.mesh->nodes);
            band.mesh->nodeCount = (int32_t)nodes.size();
        }
        const Element* like = band.region.front();
        for (int32_t e = 0; e < band.mesh->elementCount; ++e) {
            Element* element = band.mesh->elements[e];
            if (before.count(element)) continue;
            element->generationMark = 1;
            takeElementSets(like, element);
            made.push_back(element);
        }
        gone.insert(gone.end(), band.region.begin(), band.region.end());
    }
    for (Curve* curve : temporary) destroyCurveRecord(curve);
    const std::set<const Element*> leaving(gone.begin(), gone.end());
    std::vector<Element*> table;
    for (int32_t i = 0; i < modelTables.elementCount; ++i)
        if (!leaving.count(modelTables.elementTable[i])) table.push_back(modelTables.elementTable[i]);
    table.insert(table.end(), made.begin(), made.end());
    setElementTable(table.data(), (int32_t)table.size());
    for (Element* e : gone) destroyElementRecord(e);
    work->bands.clear();
    return done;
}

// The nodes the cut made go onto the surfaces the meshes stand for where the model knows
// them: those of a cut curve onto where its two meshes' surfaces meet (left on the facets
// when either is not known or both are planes, and on the boundary curve a traced one
// follows), the others of each part onto its mesh's curved surface. Nodes the meshes had stay, so that Undo finds them where they were.
void placeNewNodesOnSurfacesUnder(const TablesImage& before) {
    const std::set<const Node*> old(before.nodes.begin(), before.nodes.end());
    std::set<const Node*> placed;
    // A node where lines of different pairs of meshes meet (a corner of a box that a sphere
    // cuts) lies on three surfaces or more: put onto two of them, it would leave the third.
    std::map<const Node*, std::set<std::pair<const SurfaceMesh*, const SurfaceMesh*>>> pairsAt;
    for (const auto& [curve, meshes] : work->cutBetween)
        for (Node* node : collectCurveChainNodes(curve)) pairsAt[node].insert(meshes);
    for (const auto& [node, pairs] : pairsAt)
        if (pairs.size() > 1) placed.insert(node);
    for (const auto& [curve, meshes] : work->cutBetween) {
        // A traced curve's nodes stay on the sides of the mesh it was traced from.
        if (work->tracedCurves.count(curve)) {
            for (Node* node : collectCurveChainNodes(curve)) placed.insert(node);
            continue;
        }
        const SurfaceUnderMesh& a = work->surfaceUnder[meshes.first];
        const SurfaceUnderMesh& b = work->surfaceUnder[meshes.second];
        const double limit = 0.01 * std::fmin(a.size, b.size);
        for (Node* node : collectCurveChainNodes(curve))
            if (!old.count(node) && placed.insert(node).second) placeWhereSurfacesMeet(node->coordinates, a, b, limit);
    }
    for (const auto& [part, parent] : work->partsMade) {
        // A flat band is made in its plane already.
        const auto found = work->surfaceUnder.find(parent);
        if (found == work->surfaceUnder.end() || !found->second.isCurved()) continue;
        for (int32_t i = 0; i < part->nodeCount; ++i) {
            Node* node = part->nodes[i];
            if (old.count(node) || !placed.insert(node).second) continue;
            double on[3] = {node->coordinates[0], node->coordinates[1], node->coordinates[2]};
            placeOnSurfaceUnderMesh(on, found->second);
            if (computeDistance(on, node->coordinates) <= 0.01 * found->second.size) std::copy(on, on + 3, node->coordinates);
        }
    }
}

// An element that a segment runs through or that has a cut point on one of its edges.
bool isCrossedElement(MeshCut& cut, const Element* element) {
    for (size_t i : cut.facetsOfElement[element]) {
        if (cut.segmentsOfFacet.count(i)) return true;
        for (int k = 0; k < 3; ++k)
            if (cut.pointsOnEdge.count(keyOf(cut.facets[i].corners[k], cut.facets[i].corners[(k + 1) % 3]))) return true;
    }
    return false;
}

// The corners of crossed elements that lie closer to a cut point in the element than a
// fifth of the element's side from that corner to the next (half with "Extend Remesh
// Region"): the elements around them join the band, so that no sliver is left between the
// cut and a node just beside it.
std::set<const Node*> cornersNearCut(MeshCut& cut) {
    const double ratio = IntersectionSettings.extendRemeshRegion ? 0.5 : 0.2;
    std::map<const Node*, double> nearest;
    std::vector<const Element*> crossed;
    for (int32_t e = 0; e < cut.mesh->elementCount; ++e) {
        const Element* element = cut.mesh->elements[e];
        if (!isCrossedElement(cut, element)) continue;
        crossed.push_back(element);
        std::set<const Node*> points;
        for (size_t i : cut.facetsOfElement[element]) {
            const auto segments = cut.segmentsOfFacet.find(i);
            if (segments != cut.segmentsOfFacet.end())
                for (const auto& [a, b] : segments->second) points.insert(a), points.insert(b);
            for (int k = 0; k < 3; ++k) {
                const auto on = cut.pointsOnEdge.find(keyOf(cut.facets[i].corners[k], cut.facets[i].corners[(k + 1) % 3]));
                if (on != cut.pointsOnEdge.end()) points.insert(on->second.begin(), on->second.end());
            }
        }
        for (int8_t k = 0; k < element->nodeCount; ++k) {
            const Node* corner = element->nodes[k];
            double& d = nearest.try_emplace(corner, 1e29).first->second;
            for (const Node* p : points) d = std::fmin(d, distance(corner->coordinates, p->coordinates));
        }
    }
    std::set<const Node*> near;
    for (const Element* element : crossed)
        for (int8_t k = 0; k < element->nodeCount; ++k) {
            const Node* corner = element->nodes[k];
            const double side = distance(corner->coordinates, element->nodes[(k + 1) % element->nodeCount]->coordinates);
            if (nearest[corner] < ratio * side) near.insert(corner);
        }
    return near;
}

// Cuts the mesh along the segments its pairs found in it; false when none runs through it.
bool cutMesh(SurfaceMesh* mesh, std::vector<Curve*> curves) {
    MeshCut cut;
    cut.mesh = mesh;
    cut.curves = std::move(curves);
    cut.facets = facetsOf(mesh);
    std::map<std::pair<const Element*, std::array<const Node*, 3>>, size_t> facetIndex;
    for (size_t i = 0; i < cut.facets.size(); ++i) {
        Facet& f = cut.facets[i];
        facetIndex[{f.element, {f.corners[0], f.corners[1], f.corners[2]}}] = i;
        cut.facetsOfElement[f.element].push_back(i);
        for (Node*& corner : f.corners) corner = sameNodeAs(corner);
    }
    for (MeshPair& pair : work->pairs)
        for (int m = 0; m < 2; ++m) {
            if (pair.mesh[m] != mesh) continue;
            for (const CrossingSegment& s : pair.segments) {
                const Facet& f = pair.facets[m][(size_t)s.facet[m]];
                const size_t index = facetIndex[{f.element, {f.corners[0], f.corners[1], f.corners[2]}}];
                Node* a = nodeOfPoint(s.first);
                Node* b = nodeOfPoint(s.second);
                // A segment along a side of the facet cuts nothing inside it: its points go on
                // the side, and the mesh parts along it.
                if (runsAlongSide(cut.facets[index], a, b)) {
                    for (Node* point : {a, b}) {
                        EdgeKey key;
                        if (!edgeOfPoint(cut.facets[index], point, key)) continue;
                        std::vector<Node*>& on = cut.pointsOnEdge[key];
                        if (std::find(on.begin(), on.end(), point) == on.end()) on.push_back(point);
                    }
                    cut.cutEdges.insert(keyOf(a, b));
                    continue;
                }
                // Two pairs may find the same segment (a line where meshes of both touch).
                auto& inFacet = cut.segmentsOfFacet[index];
                const bool known = std::any_of(inFacet.begin(), inFacet.end(), [&](const std::pair<Node*, Node*>& s) {
                    return (s.first == a && s.second == b) || (s.first == b && s.second == a);
                });
                if (!known) inFacet.push_back({a, b});
            }
        }
    if (cut.segmentsOfFacet.empty() && cut.pointsOnEdge.empty() && cut.cutEdges.empty()) return false;
    // Points on an edge go to every facet on it, so that the facets beside a cut one meet it
    // at the same nodes.
    for (auto& [index, segments] : cut.segmentsOfFacet)
        for (auto& [a, b] : segments)
            for (Node* point : {a, b}) {
                EdgeKey key;
                if (!edgeOfPoint(cut.facets[index], point, key)) continue;
                std::vector<Node*>& on = cut.pointsOnEdge[key];
                if (std::find(on.begin(), on.end(), point) == on.end()) on.push_back(point);
            }
    splitBoundaryCurvesAtCuts(cut);
    std::vector<std::vector<Node*>> elements;
    std::vector<const Element*> from;
    std::vector<bool> inBand;
    const std::set<const Node*> nearCut = cornersNearCut(cut);
    for (int32_t e = 0; e < mesh->elementCount; ++e) {
        Element* element = mesh->elements[e];
        if (!isCrossedElement(cut, element)) {
            bool near = false;
            for (int8_t k = 0; k < element->nodeCount; ++k) near = near || nearCut.count(element->nodes[k]);
            elements.emplace_back(element->nodes, element->nodes + element->nodeCount);
            for (Node*& node : elements.back()) node = sameNodeAs(node);
            from.push_back(element);
            inBand.push_back(near);
            continue;
        }
        for (size_t i : cut.facetsOfElement[element])
            for (const auto& t : piecesOfFacet(cut, i)) {
                elements.push_back({t[0], t[1], t[2]});
                from.push_back(element);
                inBand.push_back(true);
            }
    }
    replaceByParts(cut, elements, from, inBand);
    return true;
}

}  // namespace

void forgetSurfaceMeshIntersection() {
    if (!cutStep.held) return;
    CutStep step = std::move(cutStep);
    cutStep = CutStep();
    const TablesImage& out = step.undone ? step.after : step.before;
    const TablesImage& in = step.undone ? step.before : step.after;
    for (SurfaceMesh* mesh : onlyIn(out.surfaces, in.surfaces)) destroySurfaceMeshRecord(mesh);
    for (Curve* curve : onlyIn(out.curves, in.curves)) destroyCurveRecord(curve);
    for (Node* node : onlyIn(out.nodes, in.nodes)) freeNodeRecord(node);
    for (ModelPoint* point : onlyIn(out.points, in.points)) {
        if (lastPlacedPoint == point) lastPlacedPoint = nullptr;
        freeBlock(point);
    }
}

double surfaceMeshCutTolerance(SurfaceMesh* a, SurfaceMesh* b) {
    MeshPair pair;
    pair.mesh[0] = a;
    pair.mesh[1] = b;
    takeFacingFacets(pair);
    if (pair.facets[0].empty() || pair.facets[1].empty()) return 0;
    return toleranceOf(pair.facets[0], pair.facets[1]);
}

SurfaceMeshPlane testSurfaceMeshPlanarity(const SurfaceMesh* mesh) {
    SurfaceMeshPlane plane;
    if (!mesh || mesh->nodeCount <= 0) return plane;
    const Node* const* nodes = mesh->nodes;
    int32_t low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    for (int32_t i = 1; i < mesh->nodeCount; ++i)
        for (int k = 0; k < 3; ++k) {
            if (nodes[i]->coordinates[k] < nodes[low[k]]->coordinates[k]) low[k] = i;
            if (nodes[i]->coordinates[k] > nodes[high[k]]->coordinates[k]) high[k] = i;
        }
    int axis = 0;
    double extent = nodes[high[0]]->coordinates[0] - nodes[low[0]]->coordinates[0];
    for (int k = 1; k < 3; ++k)
        if (nodes[high[k]]->coordinates[k] - nodes[low[k]]->coordinates[k] > extent)
            axis = k, extent = nodes[high[k]]->coordinates[k] - nodes[low[k]]->coordinates[k];
    const double* start = nodes[low[axis]]->coordinates;
    const Vec s = unit(sub(nodes[high[axis]]->coordinates, start));
    int across = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(s[(size_t)k]) < std::fabs(s[(size_t)across])) across = k;
    Vec e{0, 0, 0};
    e[(size_t)across] = 1;
    const Vec u = unit(cross(e, s)), v = unit(cross(s, u));
    // The node farthest from the line of largest extent spans the plane with it.
    const double* farthest = start;
    double most = 0;
    for (int32_t i = 0; i < mesh->nodeCount; ++i) {
        const Vec d = sub(nodes[i]->coordinates, start);
        const double off = dot(d, u) * dot(d, u) + dot(d, v) * dot(d, v);
        if (off > most) most = off, farthest = nodes[i]->coordinates;
    }
    const Vec w = unit(sub(farthest, start)), n = unit(cross(s, w));
    const double* origin = nodes[0]->coordinates;
    for (int32_t i = 0; i < mesh->nodeCount; ++i)
        if (std::fabs(dot(n, sub(nodes[i]->coordinates, origin))) > 0.001 * extent) return plane;
    plane.isPlanar = true;
    for (int k = 0; k < 3; ++k) {
        plane.frame[0][k] = s[(size_t)k], plane.frame[1][k] = w[(size_t)k], plane.frame[2][k] = n[(size_t)k];
        plane.origin[k] = origin[k];
    }
    return plane;
}

bool canStepSurfaceMeshIntersection(bool redo) {
    return cutStep.held && cutStep.undone == redo && tablesAre(redo ? cutStep.before : cutStep.after);
}

bool stepSurfaceMeshIntersection(bool redo) {
    if (!canStepSurfaceMeshIntersection(redo)) return false;
    putTablesImage(redo ? cutStep.after : cutStep.before);
    cutStep.undone = !redo;
    modelFileState.modelModifiedFlag = 1;
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    return true;
}

namespace {

// 1 for an equilateral triangle, falling to 0 as it flattens: 4 sqrt(3) area over the sum
// of the squared sides.
double triangleQuality(const Node* const corners[3]) {
    const double* a = corners[0]->coordinates;
    const double* b = corners[1]->coordinates;
    const double* c = corners[2]->coordinates;
    const double squares = dot(sub(b, a), sub(b, a)) + dot(sub(c, b), sub(c, b)) + dot(sub(a, c), sub(a, c));
    if (squares <= 0) return 0;
    return 4 * std::sqrt(3.0) * 0.5 * norm(cross(sub(b, a), sub(c, a))) / squares;
}

// The worst facet of the mesh rated from 0 to 10000 (a quadrilateral by its two facets).
int32_t worstQualityOf(const SurfaceMesh* mesh) {
    int32_t worst = 10000;
    for (const Facet& f : facetsOf(mesh)) worst = std::min(worst, (int32_t)(triangleQuality(f.corners) * 10000));
    return worst;
}

std::set<EdgeKey> outlineSidesOf(const SurfaceMesh* mesh) {
    std::map<EdgeKey, int> uses;
    for (int32_t e = 0; e < mesh->elementCount; ++e) {
        const Element* element = mesh->elements[e];
        for (int8_t k = 0; k < element->nodeCount; ++k)
            ++uses[keyOf(element->nodes[k], element->nodes[(k + 1) % element->nodeCount])];
    }
    std::set<EdgeKey> outline;
    for (const auto& [side, n] : uses)
        if (n == 1) outline.insert(side);
    return outline;
}

// The nodes of the meshes before the cut that no element uses now and that the filter
// takes leave the node table, kept whole for Undo.
void holdUnusedNodesOf(const TablesImage& before, std::vector<Node*>& held, const std::function<bool(const Node*)>& taken) {
    countNodeUsers();
    const std::set<Node*> wereThere(before.nodes.begin(), before.nodes.end());
    int32_t kept = 0;
    const int32_t count = modelTables.nodeCount;
    for (int32_t i = 0; i < count; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (node->useCount == 0 && wereThere.count(node) && taken(node)) held.push_back(node);
        else modelTables.nodeTable[kept++] = node;
    }
    for (int32_t i = kept; i < count; ++i) modelTables.nodeTable[i] = nullptr;
    modelTables.nodeCount = kept;
}

// Two flat meshes the cut made with the same outline (a patch where two meshes in one plane
// overlap, once from each) keep only the one with the better worst facet; on a tie the
// later one goes. The nodes of the meshes before the cut that only a removed one used leave
// the node table unfreed, for Undo.
std::vector<Node*> removeDuplicatePlanarMeshes(const TablesImage& before) {
    const std::set<SurfaceMesh*> old(before.surfaces.begin(), before.surfaces.end());
    std::vector<SurfaceMesh*> made;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
        if (!old.count(modelTables.surfaceMeshTable[m]) && testSurfaceMeshPlanarity(modelTables.surfaceMeshTable[m]).isPlanar)
            made.push_back(modelTables.surfaceMeshTable[m]);
    std::vector<std::set<EdgeKey>> outlines;
    std::vector<int32_t> quality;
    for (const SurfaceMesh* mesh : made) outlines.push_back(outlineSidesOf(mesh)), quality.push_back(worstQualityOf(mesh));
    std::vector<bool> dropped(made.size(), false);
    for (size_t p = 0; p + 1 < made.size(); ++p) {
        if (dropped[p] || outlines[p].empty()) continue;
        for (size_t q = p + 1; q < made.size(); ++q) {
            if (dropped[q] || outlines[q] != outlines[p]) continue;
            if (quality[p] < quality[q]) {
                dropped[p] = true;
                break;
            }
            dropped[q] = true;
        }
    }
    std::set<const Node*> ofDropped;
    std::set<Curve*> curvesOfDropped;
    for (size_t i = made.size(); i-- > 0;) {
        if (!dropped[i]) continue;
        SurfaceMesh* mesh = made[i];
        for (int32_t e = 0; e < mesh->elementCount; ++e)
            ofDropped.insert(mesh->elements[e]->nodes, mesh->elements[e]->nodes + mesh->elements[e]->nodeCount);
        curvesOfDropped.insert(mesh->curves, mesh->curves + mesh->curveCount);
        removeSurfaceMeshFromTable(mesh);
        destroySurfaceMesh(mesh);
    }
    std::vector<Node*> held;
    if (ofDropped.empty()) return held;
    // A curve that bounded only a removed mesh bounds nothing now.
    for (Curve* curve : curvesOfDropped) {
        bool bounds = false;
        for (int32_t m = 0; m < modelTables.surfaceMeshCount && !bounds; ++m)
            for (int16_t c = 0; c < modelTables.surfaceMeshTable[m]->curveCount; ++c)
                bounds = bounds || modelTables.surfaceMeshTable[m]->curves[c] == curve;
        if (!bounds) curve->inUse = 0;
    }
    holdUnusedNodesOf(before, held, [&](const Node* node) { return ofDropped.count(node) != 0; });
    return held;
}

// The nodes of the meshes before the cut that no element uses now (inside a band meshed
// anew) leave the node table but stay whole for Undo.
void holdNodesLeftUnused(const TablesImage& before, std::vector<Node*>& held) {
    holdUnusedNodesOf(before, held, [](const Node*) { return true; });
}

bool hasOnlyLinearElements(const SurfaceMesh* mesh) {
    for (int32_t e = 0; e < mesh->elementCount; ++e)
        if (mesh->elements[e]->nodeCount != 3 && mesh->elements[e]->nodeCount != 4) return false;
    return mesh->elementCount > 0;
}

}  // namespace

SurfaceMesh* makeSurfaceMeshOfElements(Node* const* nodes, const int8_t* elementSizes, int32_t count,
                                       const Element* const* likeElements, Curve* const* curves, int32_t curveCount) {
    if (count <= 0) return nullptr;
    std::vector<Curve*> picked(selectionState.pickedCurveList,
                               selectionState.pickedCurveList + selectionState.pickedCurveCount);
    ensurePickedCurveListCapacity(std::max<int32_t>(1, curveCount));
    for (int32_t c = 0; c < curveCount; ++c) selectionState.pickedCurveList[c] = curves[c];
    selectionState.pickedCurveCount = (int16_t)curveCount;
    SurfaceMesh* surface = startSurfaceMeshForPickedCurves();
    MeshWorkLists& lists = meshWorkLists;
    std::vector<Node*> distinct;
    std::set<const Node*> seen;
    std::vector<Element*> made;
    std::set<EdgeKey> sides;
    std::vector<std::pair<Node*, Node*>> edges;
    Node* const* at = nodes;
    for (int32_t e = 0; e < count; ++e) {
        const int32_t n = elementSizes[e];
        Element* element = createElementRecord(n, 2);
        element->generationMark = 1;
        for (int32_t k = 0; k < n; ++k) {
            Node* node = at[k];
            element->nodes[k] = node;
            if (seen.insert(node).second) distinct.push_back(node);
            Node* next = at[(k + 1) % n];
            if (sides.insert(keyOf(node, next)).second) edges.push_back({node, next});
        }
        at += n;
        made.push_back(element);
    }
    lists.surfaceNodeCount = lists.surfaceNodeCapacity = (int32_t)distinct.size();
    lists.surfaceNodes = allocateArray<Node*>(lists.surfaceNodeCount);
    std::copy(distinct.begin(), distinct.end(), lists.surfaceNodes);
    lists.surfaceElementCount = lists.surfaceElementCapacity = count;
    lists.surfaceElements = allocateArray<Element*>(count);
    std::copy(made.begin(), made.end(), lists.surfaceElements);
    lists.edgeCount = lists.edgeCapacity = (int32_t)edges.size();
    lists.edges = allocateArray<SurfaceEdge*>(lists.edgeCount);
    for (size_t i = 0; i < edges.size(); ++i) lists.edges[i] = createSurfaceEdgeRecord(edges[i].first, edges[i].second);
    if (!commitGeneratedSurfaceMesh(1)) {
        discardMeshWorkLists();
        removeEmptySurfaceMeshes();
        surface = nullptr;
    } else {
        collectSurfaceMeshElementTriples(surface);
        // The commit empties the picked list: the bounding curves are handed over again.
        ensurePickedCurveListCapacity(std::max<int32_t>(1, curveCount));
        for (int32_t c = 0; c < curveCount; ++c) selectionState.pickedCurveList[c] = curves[c];
        selectionState.pickedCurveCount = (int16_t)curveCount;
        assignBoundaryCurvesFromPicked(surface);
        for (int32_t e = 0; likeElements && e < count; ++e)
            if (likeElements[e]) takeElementSets(likeElements[e], surface->elements[e]);
        for (int16_t c = 0; c < surface->curveCount; ++c) surface->curves[c]->inUse = 1;
    }
    ensurePickedCurveListCapacity(std::max<int32_t>(1, (int32_t)picked.size()));
    std::copy(picked.begin(), picked.end(), selectionState.pickedCurveList);
    selectionState.pickedCurveCount = (int16_t)picked.size();
    return surface;
}

SurfaceMeshCut cutSurfaceMeshGroups(const std::vector<SurfaceMesh*>& meshes, const std::vector<int16_t>& groups,
                                    bool noticeWhenApart, bool exactCut, const std::set<const SurfaceMesh*>& cutters,
                                    const std::set<const SurfaceMesh*>& splitOnly) {
    SurfaceMeshCut outcome;
    // The panel of a command that opened one already stays and shows this one's steps too.
    const bool ownPanel = !isProgressPanelOpen();
    if (ownPanel) {
        openProgressPanel("Processing mesh intersection...");
        setProgressPosition(0);
    }
    int32_t progressStepNow = 0;
    auto advance = [&] {
        ++progressStepNow;
        setProgressPosition((int32_t)(100000.0 * progressStepNow / (5.0 * (double)meshes.size())));
    };
    advance();
    CutWork state;
    work = &state;
    state.cutters = cutters;
    state.splitOnly = splitOnly;
    std::vector<SurfaceMeshPlane> planes;
    for (const SurfaceMesh* mesh : meshes) planes.push_back(testSurfaceMeshPlanarity(mesh));
    for (const SurfaceMesh* mesh : meshes) state.surfaceUnder[mesh] = findSurfaceUnderMesh(mesh);
    for (size_t j = 0; j < meshes.size(); ++j)
        for (size_t k = j + 1; k < meshes.size(); ++k) {
            if (!groups.empty() && groups[j] != 0 && groups[j] == groups[k]) continue;
            MeshPair pair;
            pair.mesh[0] = meshes[j];
            pair.mesh[1] = meshes[k];
            takeFacingFacets(pair);
            if (pair.facets[0].empty() || pair.facets[1].empty()) continue;
            pair.plane[0] = planes[j];
            pair.plane[1] = planes[k];
            pair.relation = classifyPlanarMeshPair(pair);
            if (pair.relation == 2) continue;
            // One tolerance for the whole command keeps the points of every pair comparable.
            const double tol = toleranceOf(pair.facets[0], pair.facets[1]);
            state.tolerance = state.tolerance > 0 ? std::fmin(state.tolerance, tol) : tol;
            state.pairs.push_back(std::move(pair));
        }
    // An exact cut keeps the meshes' own surfaces: a point is taken as a corner, an earlier
    // point or on a plane only where that moves nothing measurable, so the parts enclose
    // what the meshes did.
    if (exactCut) state.tolerance *= 1e-9;
    for (size_t j = 0; j < meshes.size(); ++j) {
        for (MeshPair& pair : state.pairs)
            if (pair.mesh[0] == meshes[j]) intersectMeshPair(pair);
        advance();
    }
    dropRepeatedSegments(state.pairs);
    dropShortSpurs(state.pairs);
    splitSegmentsCrossingInFacets(state.pairs);
    dropRepeatedSegments(state.pairs);
    snapPointsToCorners(state.pairs);
    const std::set<int32_t> junctions = junctionsOf(state.pairs);
    bool any = false;
    for (const MeshPair& pair : state.pairs) any = any || !pair.segments.empty();
    if (!any) {
        work = nullptr;
        if (noticeWhenApart) showNotice("The selected surface meshes do not intersect.");
        if (ownPanel) closeProgressPanel();
        return outcome;
    }
    // The model changes under every record an earlier Undo could take back.
    forgetModelChange();
    forgetMeshSteps();
    purgeDiscardedSurfaceMeshes();
    purgeDiscardedCurves();
    const TablesImage before = takeTablesImage();
    std::map<SurfaceMesh*, std::vector<Curve*>> curvesOf;
    std::vector<CutCurveSizes> sizes;
    for (const MeshPair& pair : state.pairs) {
        std::vector<Curve*> made;
        std::vector<std::vector<int32_t>> chains;
        // Each traced boundary curve gives curves of its own.
        std::map<int32_t, std::vector<CrossingSegment>> byTrace;
        for (const CrossingSegment& segment : pair.segments) byTrace[segment.trace].push_back(segment);
        for (const auto& [trace, segments] : byTrace) {
            const size_t first = made.size();
            makeCurvesOfSegments(segments, made, chains, junctions);
            if (trace != 0) state.tracedCurves.insert(made.begin() + (std::ptrdiff_t)first, made.end());
        }
        // Every point of a crossing line is a node of both meshes: the curve is divided there.
        for (size_t c = 0; c < made.size(); ++c) {
            std::vector<Node*> nodes;
            for (int32_t point : chains[c]) nodes.push_back(nodeOfPoint(point));
            meshCurveAtNodes(made[c], nodes);
            sizes.push_back({made[c], nodes, sizesAlongChain(pair, pair.segments, chains[c])});
        }
        for (SurfaceMesh* mesh : pair.mesh) curvesOf[mesh].insert(curvesOf[mesh].end(), made.begin(), made.end());
        for (Curve* curve : made) state.cutBetween[curve] = {pair.mesh[0], pair.mesh[1]};
    }
    for (const MeshPair& pair : state.pairs)
        for (const CrossingSegment& segment : pair.segments)
            if (segment.trace != 0) state.traced.insert(pair.mesh[0]), state.traced.insert(pair.mesh[1]);
    for (SurfaceMesh* mesh : meshes) {
        if (curvesOf.count(mesh) && !cutters.count(mesh)) cutMesh(mesh, curvesOf[mesh]);
        advance();
    }
    // A band that cannot be meshed anew leaves the meshes as they were before the cut.
    if (!remeshCutBands(sizes)) {
        cutStep.before = before;
        cutStep.after = takeTablesImage();
        cutStep.held = true;
        cutStep.undone = false;
        stepSurfaceMeshIntersection(false);
        forgetSurfaceMeshIntersection();
        work = nullptr;
        if (ownPanel) closeProgressPanel();
        outcome.result = -1;
        return outcome;
    }
    placeNewNodesOnSurfacesUnder(before);
    // The replaced meshes leave the model; kept whole, they come back with Undo.
    const int64_t references = meshReferenceCount();
    for (SurfaceMesh* old : state.replaced) {
        removeSurfaceFromLoadSets(old);
        removeBoundarySetsOfSurfaceMesh(old);
        removeWaterTableSurface(old);
        removeSurfaceFromPropertyLayers(old);
    }
    // What left load sets, boundary sets or layers with them would not come back.
    bool undoable = !analysisSettings.staged && meshReferenceCount() == references;
    std::set<const Element*> going;
    for (const SurfaceMesh* old : state.replaced) going.insert(old->elements, old->elements + old->elementCount);
    std::vector<Element*> kept;
    for (int32_t i = 0; i < modelTables.elementCount; ++i)
        if (!going.count(modelTables.elementTable[i])) kept.push_back(modelTables.elementTable[i]);
    if ((int32_t)kept.size() != modelTables.elementCount) setElementTable(kept.data(), (int32_t)kept.size());
    std::vector<Node*> heldForUndo = removeDuplicatePlanarMeshes(before);
    holdNodesLeftUnused(before, heldForUndo);
    compactNodeTable();
    // A part that could not be made may have taken nodes of the meshes with it.
    undoable = undoable && onlyIn(onlyIn(before.nodes, takeTablesImage().nodes), heldForUndo).empty();
    if (undoable) {
        cutStep.before = before;
        cutStep.after = takeTablesImage();
        cutStep.held = true;
        cutStep.undone = false;
        outcome.stepHeld = true;
    } else {
        for (SurfaceMesh* old : state.replaced) destroySurfaceMesh(old);
        for (Curve* old : state.replacedCurves) destroyCurveRecord(old);
        for (Node* node : heldForUndo) freeNodeRecord(node);
    }
    const std::set<const SurfaceMesh*> now(modelTables.surfaceMeshTable, modelTables.surfaceMeshTable + modelTables.surfaceMeshCount);
    for (const auto& [part, parent] : state.partsMade)
        if (now.count(part)) outcome.parts.push_back({part, parent});
    work = nullptr;
    if (ownPanel) closeProgressPanel();
    modelFileState.modelModifiedFlag = 1;
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    outcome.result = 1;
    return outcome;
}

bool intersectSelectedSurfaceMeshes() {
    if (stageTables.stageCount > 1) {
        showNotice("Surface intersection is not allowed for a model with multiple stages.");
        return false;
    }
    collectSelectedSurfaces();
    std::vector<SurfaceMesh*> meshes(selectionState.pickedSurfaceList,
                                     selectionState.pickedSurfaceList + selectionState.pickedSurfaceCount);
    if (meshes.size() < 2) {
        showNotice("No intersecting surface meshes");
        return false;
    }
    for (SurfaceMesh* mesh : meshes)
        if (!hasOnlyLinearElements(mesh)) {
            reportCommandNotAvailable("Intersection of quadratic surface meshes");
            return false;
        }
    // A boundary curve that runs between two elements of its mesh would part nothing: the
    // mesh drops it, and it leaves the model when nothing else uses it.
    for (SurfaceMesh* mesh : meshes) dropInteriorBoundaryCurves(mesh);
    parkUnusedCurves();
    const SurfaceMeshCut cut = cutSurfaceMeshGroups(meshes, {});
    if (cut.result <= 0) return false;
    if (cut.stepHeld) recordMeshUndoStep(MeshUndoStep::surfaceIntersection);
    setLastCommand(commandIntersect);
    return true;
}

std::vector<SurfaceMesh*> surfacesAfterCut(const std::vector<SurfaceMesh*>& before, const SurfaceMeshCut& cut) {
    std::vector<SurfaceMesh*> pieces;
    std::set<const SurfaceMesh*> cutOnes;
    for (const auto& [part, parent] : cut.parts) cutOnes.insert(parent);
    const std::set<const SurfaceMesh*> live(modelTables.surfaceMeshTable, modelTables.surfaceMeshTable + modelTables.surfaceMeshCount);
    for (SurfaceMesh* s : before) {
        if (!cutOnes.count(s)) {
            if (live.count(s)) pieces.push_back(s);
            continue;
        }
        for (const auto& [part, parent] : cut.parts)
            if (parent == s) pieces.push_back(part);
    }
    return pieces;
}
