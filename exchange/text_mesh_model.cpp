// The type-33 text form read into the model and written from it. The file is read and
// checked whole before the model is touched, so a refused file changes nothing.
#include "exchange/text_mesh_model.h"
#include "exchange/part_placement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <unordered_map>
#include <vector>

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "geometry/coincidence_grid.h"
#include "geometry/curve_display_points.h"
#include "geometry/frames_and_projections.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "mesh/surface_meshing.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/image_files.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"
#include "session/view_requests.h"

namespace {

// Reset at the start of each addText... call and raised by the helpers that create records.
// lastTextMeshImport hands it out.
TextMeshImportCounts importCounts;

using Point = std::array<double, 3>;

// ---- Faces and edges of the element shapes (own node order) ------------------------

using FaceList = std::vector<std::vector<int>>;

// Positions in an element's node list for each face. Quadratic rings alternate corner and middle
// node, as cornersOf expects. The rings turn so that their normals point out of an element whose
// top lies on the positive side of its base. A node count without a table here gives an empty
// list, so such an element adds no faces.
const FaceList& volumeFaces(size_t n) {
    static const FaceList tet4 = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
    static const FaceList tet10 = {{0, 5, 4, 3, 2, 1}, {0, 1, 2, 7, 9, 6}, {2, 3, 4, 8, 9, 7}, {4, 5, 0, 6, 9, 8}};
    static const FaceList prism6 = {{0, 2, 1}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};
    static const FaceList prism15 = {{0, 5, 4, 3, 2, 1},          {9, 10, 11, 12, 13, 14}, {0, 1, 2, 7, 11, 10, 9, 6},
                                     {2, 3, 4, 8, 13, 12, 11, 7}, {4, 5, 0, 6, 9, 14, 13, 8}};
    static const FaceList hex8 = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    static const FaceList hex20 = [] {
        FaceList f = {{0, 7, 6, 5, 4, 3, 2, 1}, {12, 13, 14, 15, 16, 17, 18, 19}};
        // The four upright faces. For k = 0 the ring is 0 1 2 9 14 13 12 8; the remainders close
        // the circle, so that k = 3 ends its base side at node 0 and takes upright middle 8.
        for (int k = 0; k < 4; ++k)
            f.push_back({2 * k, 2 * k + 1, (2 * k + 2) % 8, 8 + (k + 1) % 4, 12 + (2 * k + 2) % 8, 12 + 2 * k + 1,
                         12 + 2 * k, 8 + k});
        return f;
    }();
    static const FaceList none;
    switch (n) {
    case 4: return tet4;
    case 10: return tet10;
    case 6: return prism6;
    case 15: return prism15;
    case 8: return hex8;
    case 20: return hex20;
    default: return none;
    }
}

// A face or edge by its corner nodes, whatever their order.
using CornerKey = std::array<Node*, 4>;

// Sorting the pointers makes the key independent of where a ring starts and which way it turns, so
// two elements that meet get equal keys. An edge leaves the last two places null and a triangle
// the last one, so keys of different sizes cannot match.
CornerKey keyOf(std::vector<Node*> corners) {
    std::sort(corners.begin(), corners.end());
    CornerKey key{nullptr, nullptr, nullptr, nullptr};
    for (size_t i = 0; i < corners.size() && i < 4; ++i) key[i] = corners[i];
    return key;
}

// Node addresses are aligned and often close together, so their bits are mixed before they serve
// as a hash. The steps are those of the SplitMix64 generator.
struct CornerKeyHash {
    static uint64_t mix(uint64_t x) {
        x += 0x9e3779b97f4a7c15ULL;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
        return x ^ (x >> 31);
    }
    size_t operator()(const CornerKey& k) const {
        uint64_t h = 0;
        // The result depends on the order of the nodes, which is sound because keyOf has sorted
        // them.
        for (Node* n : k) h = mix(h ^ (uint64_t)(uintptr_t)n);
        return (size_t)h;
    }
};

// The corners of a face ring: every node of a linear face, every other of a quadratic one.
std::vector<Node*> cornersOf(const std::vector<Node*>& ring) {
    // Sizes 6 and 8 are taken as quadratic faces, so only face rings or surface elements may be
    // passed: a linear prism's six nodes would be halved.
    if (ring.size() == 6 || ring.size() == 8) {
        std::vector<Node*> c;
        for (size_t i = 0; i < ring.size(); i += 2) c.push_back(ring[i]);
        return c;
    }
    // Seven nodes are a six-node ring and one more; the corners are again every other node of the
    // ring.
    if (ring.size() == 7) return {ring[0], ring[2], ring[4]};
    return ring;
}

Point unitNormal(const std::vector<Node*>& ring) {
    std::vector<Node*> c = cornersOf(ring);
    Point n{0, 0, 0};
    // Newell's normal over the corners: sound for warped quadrilaterals too.
    for (size_t i = 0; i < c.size(); ++i) {
        const double* a = c[i]->coordinates;
        const double* b = c[(i + 1) % c.size()]->coordinates;
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A face without area keeps the zero vector. Its product with any other normal is 0, so below
    // a limit angle of 90 degrees it joins no neighbour.
    if (l > 0)
        for (double& v : n) v /= l;
    return n;
}

// Finds the root of an item's set and shortens the path on the way by pointing each visited item
// at its grandparent. Every item must start as its own parent.
int32_t findRoot(std::vector<int32_t>& parent, int32_t i) {
    while (parent[(size_t)i] != i) i = parent[(size_t)i] = parent[(size_t)parent[(size_t)i]];
    return i;
}
void join(std::vector<int32_t>& parent, int32_t a, int32_t b) {
    a = findRoot(parent, a), b = findRoot(parent, b);
    // The smaller index becomes the root, so a root is the first item of its set. Maps keyed by
    // the root therefore list the sets in order of their first item.
    if (a != b) parent[(size_t)std::max(a, b)] = std::min(a, b);
}

// Pieces of a list: items joined when they share a key, in order of first item.
template <class KeysOf>
std::vector<std::vector<int32_t>> piecesOf(int32_t count, KeysOf keysOf) {
    std::vector<int32_t> parent((size_t)count);
    for (int32_t i = 0; i < count; ++i) parent[(size_t)i] = i;
    // Keeps the first item seen with each key. Later holders are joined to that item, which
    // connects them with one another without comparing pairs.
    std::unordered_map<CornerKey, int32_t, CornerKeyHash> first;
    first.reserve((size_t)count * 4);
    for (int32_t i = 0; i < count; ++i)
        for (const CornerKey& k : keysOf(i)) {
            auto [it, fresh] = first.emplace(k, i);
            if (!fresh) join(parent, it->second, i);
        }
    // An ordered map, because its order becomes the order of the pieces and so of the meshes made
    // from them.
    std::map<int32_t, std::vector<int32_t>> byRoot;
    for (int32_t i = 0; i < count; ++i) byRoot[findRoot(parent, i)].push_back(i);
    std::vector<std::vector<int32_t>> pieces;
    for (auto& [root, items] : byRoot) pieces.push_back(std::move(items));
    return pieces;
}

// ---- Surface meshes from faces ----------------------------------------------------

struct Face {
    // All nodes of the face in order, middle nodes included; cornersOf picks the corners when a
    // key or a normal is needed.
    std::vector<Node*> ring;
    // Stays null for faces taken from volume elements; surface elements of the file bring their
    // own set.
    PropertySet* property = nullptr;
};

// Only corners enter the keys, so two faces meet along a side if they share its end corners,
// whatever lies between. The last corner pairs with the first.
std::vector<CornerKey> edgeKeysOf(const std::vector<Node*>& ring) {
    std::vector<Node*> c = cornersOf(ring);
    std::vector<CornerKey> keys;
    for (size_t i = 0; i < c.size(); ++i) keys.push_back(keyOf({c[i], c[(i + 1) % c.size()]}));
    return keys;
}

}  // namespace

// Rebuilds the edge list from the elements, which must be in place already. The first pass counts
// how many elements use each side, the second makes one record per side. Two triangles with a
// common side give five edges, four of them marked as boundary.
void buildImportedSurfaceEdges(SurfaceMesh* s) {
    // The sides in order of first use. The records are made from this list rather than from the
    // hash map, whose order depends on node addresses.
    std::vector<std::pair<Node*, Node*>> order;
    std::unordered_map<CornerKey, int32_t, CornerKeyHash> uses;
    for (int32_t e = 0; e < s->elementCount; ++e) {
        const Element* el = s->elements[e];
        std::vector<Node*> c = cornersOf(std::vector<Node*>(el->nodes, el->nodes + el->nodeCount));
        for (size_t k = 0; k < c.size(); ++k) {
            Node* a = c[k];
            Node* b = c[(k + 1) % c.size()];
            if (uses[keyOf({a, b})]++ == 0) order.emplace_back(a, b);
        }
    }
    freeBlock(s->edges);
    s->edgeCount = (int32_t)order.size();
    s->edges = allocateArray<SurfaceEdge*>(s->edgeCount);
    for (size_t i = 0; i < order.size(); ++i) {
        SurfaceEdge* edge = createSurfaceEdgeRecord(order[i].first, order[i].second);
        // A side used once lies on the border; one used by two or more elements is inside.
        edge->boundaryMark = uses[keyOf({order[i].first, order[i].second})] == 1 ? 1 : 0;
        s->edges[i] = edge;
    }
}

namespace {

// Makes new element records instead of taking over the file's, so the caller may destroy those
// afterwards. A mesh's nodes are listed once each, in order of first use.
SurfaceMesh* makeSurfaceMesh(const std::vector<const Face*>& faces, bool standalone) {
    std::vector<Node*> nodes;
    std::unordered_map<Node*, bool> seen;
    for (const Face* f : faces)
        for (Node* n : f->ring)
            if (seen.emplace(n, true).second) nodes.push_back(n);
    // The counts have to be known here, because the element and node lists are then filled by
    // index.
    SurfaceMesh* s = createSurfaceMesh(0, (int32_t)faces.size(), (int32_t)nodes.size(), 0, 0);
    for (size_t i = 0; i < faces.size(); ++i) {
        Element* e = createElementRecord((int32_t)faces[i]->ring.size(), 2);
        for (size_t k = 0; k < faces[i]->ring.size(); ++k) e->nodes[k] = faces[i]->ring[k];
        e->propertySet = faces[i]->property;
        s->elements[i] = e;
    }
    for (size_t i = 0; i < nodes.size(); ++i) s->nodes[i] = nodes[i];
    // Reads s->elements, so it has to follow the loop that fills them.
    buildImportedSurfaceEdges(s);
    initSurfaceMeshFlags(s, standalone ? 1 : 0);
    appendSurfaceMesh(s);
    ++importCounts.surfaces;
    return s;
}

// Faces joined across an edge where they bend by less than the limit angle.
std::vector<SurfaceMesh*> surfaceMeshesFromFaces(const std::vector<Face>& faces, double limitAngle, bool standalone) {
    // A larger cosine means a smaller bend: for 10 degrees the limit is 0.9848, so neighbours bent
    // by 5 degrees (0.9962) join and by 20 degrees (0.9397) do not. Only neighbours are compared,
    // so a gently curved surface stays one mesh although its ends differ by far more than the
    // limit.
    const double cosLimit = std::cos(limitAngle * 3.141592653589793 / 180.0);
    std::vector<Point> normals;
    for (const Face& f : faces) normals.push_back(unitNormal(f.ring));
    std::vector<int32_t> parent(faces.size());
    for (size_t i = 0; i < faces.size(); ++i) parent[i] = (int32_t)i;
    std::unordered_map<CornerKey, std::vector<int32_t>, CornerKeyHash> byEdge;
    for (size_t i = 0; i < faces.size(); ++i)
        for (const CornerKey& k : edgeKeysOf(faces[i].ring)) byEdge[k].push_back((int32_t)i);
    // The order in which the edges come does not matter, since join gives the same sets and the
    // same roots in any order.
    for (auto& [edge, list] : byEdge)
        for (size_t a = 0; a < list.size(); ++a)
            for (size_t b = a + 1; b < list.size(); ++b) {
                const Point &n = normals[(size_t)list[a]], &m = normals[(size_t)list[b]];
                // The sign is dropped because surface elements of a file may turn either way; two
                // flat neighbours with opposite normals still count as flat.
                double d = std::fabs(n[0] * m[0] + n[1] * m[1] + n[2] * m[2]);
                // The small allowance absorbs rounding: with a limit of 0 degrees, coplanar faces
                // whose product comes out a little below 1 still join.
                if (d >= cosLimit - 1e-12) join(parent, list[a], list[b]);
            }
    // Holds pointers into faces, which must not change until the meshes are made.
    std::map<int32_t, std::vector<const Face*>> groups;
    for (size_t i = 0; i < faces.size(); ++i) groups[findRoot(parent, (int32_t)i)].push_back(&faces[i]);
    std::vector<SurfaceMesh*> made;
    for (auto& [root, list] : groups) made.push_back(makeSurfaceMesh(list, standalone));
    return made;
}

// Compares the nodes as sets, whatever their order in the two lists. The counts are compared first
// because they are cheap; the sorting is done on copies, so the meshes keep their own order.
bool sameNodeSet(const SurfaceMesh* a, const SurfaceMesh* b) {
    if (a->nodeCount != b->nodeCount || a->elementCount != b->elementCount) return false;
    std::vector<Node*> x(a->nodes, a->nodes + a->nodeCount), y(b->nodes, b->nodes + b->nodeCount);
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    return x == y;
}

// ---- Property numbers ---------------------------------------------------------------

enum class ElementFamily { line, surface, volume };

// Decides whether a set of the model can be the pattern for a new one of this family. Surfaces
// accept both plane and shell sets.
bool suits(const PropertySet* set, ElementFamily family) {
    switch (family) {
    case ElementFamily::line: return isCurveElementPropertySet(set);
    case ElementFamily::surface: return isAreaElementPropertySet(set) || isShellPropertySet(set);
    case ElementFamily::volume: return isVolumeElementPropertySet(set);
    }
    return false;
}

// The type of a new property set when the model has no suitable one to follow. It depends on the
// current analysis settings, so the same file can give different types in different models.
int16_t defaultElementType(ElementFamily family, bool volumesInFile) {
    switch (analysisSettings.analysisFamily) {
    case analysisHeat:
        return family == ElementFamily::line ? elementLineHeat : family == ElementFamily::surface ? elementPlaneHeat
                                                                                                   : elementVolumeHeat;
    case analysisSeepage: return family == ElementFamily::volume ? elementVolumeSeepage : elementPlaneSeepage;
    default:
        if (family == ElementFamily::line) return analysisSettings.analysisDimension == 2 ? elementFrame2d : elementFrame3d;
        if (family == ElementFamily::volume) return elementSolid;
        // A plane or plate analysis decides the type of surface elements only in a file without
        // volumes; beside volumes they become shells.
        if (!volumesInFile && analysisSettings.activeAnalysisKind >= elementPlaneStress &&
            analysisSettings.activeAnalysisKind <= elementPlate)
            return analysisSettings.activeAnalysisKind;
        return elementShell;
    }
}

// One property set per distinct (family, file number) of one import: the maps start empty,
// so numbers 3 then 1 make two sets.
class PropertyNumbers {
public:
    explicit PropertyNumbers(bool volumesInFile) : volumesInFile_(volumesInFile) {}
    PropertySet* setFor(int32_t number, ElementFamily family) {
        // Covers the default -1 of records without a property number: such elements get no set.
        if (number <= 0) return nullptr;
        // The family is part of the key, so number 3 on a surface and number 3 on a volume make
        // two sets.
        auto key = std::make_pair((int)family, number);
        auto it = sets_.find(key);
        if (it != sets_.end()) return it->second;
        const PropertySet* model = nullptr;
        // The first set of the model that suits the family is the pattern. Only its element type
        // and material model are handed to the new set.
        for (int32_t i = 0; i < attributeSetTables.propertySetCount && !model; ++i)
            if (suits(attributeSetTables.propertySetTable[i], family)) model = attributeSetTables.propertySetTable[i];
        PropertySet* set = model ? createPropertySet(model->elementType, model->materialModel)
                                 : createPropertySet(defaultElementType(family, volumesInFile_), 1);
        ++importCounts.propertySets;
        sets_.emplace(key, set);
        return set;
    }

private:
    bool volumesInFile_;
    std::map<std::pair<int, int32_t>, PropertySet*> sets_;
};

// ---- Outline curves -------------------------------------------------------------------

struct OutlineEdge {
    // The edge runs from a to b. Building a chain may swap the two, so that each edge starts where
    // the one before it ends.
    Node* a;
    Node* b;
    // Filled in rising order, so comparing two of these lists compares the meshes themselves.
    std::vector<int32_t> meshes;   // positions in the new surface list
};

// Unit vector from a to b, or zero when the two nodes lie at the same place.
Point direction(const Node* a, const Node* b) {
    Point d{b->coordinates[0] - a->coordinates[0], b->coordinates[1] - a->coordinates[1],
            b->coordinates[2] - a->coordinates[2]};
    double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (l > 0)
        for (double& v : d) v /= l;
    return d;
}

// Expects x to end where y starts. A product above 0.866 is a turn of less than about 30 degrees:
// the sides of a 24-sided ring turn by 15 degrees (0.966) and run on, those of a hexagon turn by
// 60 (0.5) and are cut. A change in the list of meshes also ends a curve.
bool straightOn(const OutlineEdge& x, const OutlineEdge& y) {
    if (x.meshes != y.meshes) return false;
    Point u = direction(x.a, x.b), v = direction(y.a, y.b);
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2] > 0.866;
}

// Makes a straight line for two nodes and a segmented curve for more. The coordinates are copied
// into the control points, while c->nodes refers to the mesh nodes themselves.
Curve* curveThroughNodes(const std::vector<Node*>& nodes, CoincidenceGrid<ModelPoint>& points) {
    auto pointAt = [&](const Node* n) {
        if (ModelPoint* p = points.find(n->coordinates)) return p;
        for (int k = 0; k < 3; ++k) scratchPoint->coordinates[k] = n->coordinates[k];
        // The pointer is taken before the commit, since p and not scratchPoint is what the grid
        // and the curve use from then on.
        ModelPoint* p = scratchPoint;
        commitScratchPoint();
        points.add(p);
        return p;
    };
    Curve* c = createCurveRecord();
    int32_t n = (int32_t)nodes.size();
    c->kind = n == 2 ? curveStraightLine : curveSegmented;
    resizeCurveControlPoints(c, n);
    for (int32_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) c->controlPoints[i][k] = nodes[(size_t)i]->coordinates[k];
    // A closed run has the same first and last node. The second lookup then finds the point that
    // the first one added to the grid, so both ends are one point.
    c->endPoints[0] = pointAt(nodes.front());
    c->endPoints[1] = pointAt(nodes.back());
    c->nodes = allocateArray<Node*>(n);
    for (int32_t i = 0; i < n; ++i) c->nodes[i] = nodes[(size_t)i];
    // The count is a 16-bit field, so it is capped instead of wrapping to a negative number.
    c->nodeCount = (int16_t)std::min<int32_t>(n, INT16_MAX);
    appendCurve(c);
    ++importCounts.curves;
    return c;
}

// Lengthens the mesh's curve list by one. The old entries are copied before their array is freed.
// The curve itself is not copied, so several meshes can list the same one.
void addBoundaryCurve(SurfaceMesh* s, Curve* c) {
    Curve** grown = allocateArray<Curve*>(s->curveCount + 1);
    for (int16_t i = 0; i < s->curveCount; ++i) grown[i] = s->curves[i];
    grown[s->curveCount] = c;
    freeBlock(s->curves);
    s->curves = grown;
    ++s->curveCount;
}

// Borders of the new surface meshes and the lines where they meet, cut at corners.
void buildOutlineCurves(const std::vector<SurfaceMesh*>& meshes) {
    // Works in four steps: gather the edges that belong on an outline, string them into chains,
    // cut the chains at corners, and make one curve per run. The curves are entered in the
    // boundary lists of the meshes they belong to. The meshes must be final, since edges refer to
    // them by position in the argument.
    std::vector<OutlineEdge> edges;
    std::unordered_map<CornerKey, size_t, CornerKeyHash> shared;
    // In how many meshes each node occurs. A mesh lists a node once, so adding one per entry is
    // enough.
    std::unordered_map<Node*, int32_t> meshCount;
    for (SurfaceMesh* s : meshes)
        for (int32_t i = 0; i < s->nodeCount; ++i) ++meshCount[s->nodes[i]];
    // For each mesh, every edge by its key with its end nodes in the direction first met and the
    // number of elements that use it.
    std::vector<std::unordered_map<CornerKey, std::pair<std::pair<Node*, Node*>, int32_t>, CornerKeyHash>> perMesh(
        meshes.size());
    for (size_t m = 0; m < meshes.size(); ++m) {
        SurfaceMesh* s = meshes[m];
        for (int32_t e = 0; e < s->elementCount; ++e) {
            const Element* el = s->elements[e];
            // Pairs consecutive nodes, middle nodes included, whereas buildImportedSurfaceEdges
            // pairs corners. A 6-node triangle gives six short edges, so an outline passes through
            // its middle nodes.
            for (int k = 0; k < el->nodeCount; ++k) {
                Node* a = el->nodes[k];
                Node* b = el->nodes[(k + 1) % el->nodeCount];
                auto [it, fresh] = perMesh[m].emplace(keyOf({a, b}), std::make_pair(std::make_pair(a, b), 0));
                ++it->second.second;
            }
        }
    }
    // Edges met in two or more meshes, once each with their mesh list.
    for (size_t m = 0; m < meshes.size(); ++m)
        for (auto& [key, value] : perMesh[m]) {
            Node* a = value.first.first;
            Node* b = value.first.second;
            // An edge lying in two meshes has both ends in two meshes. This cheap test spares most
            // edges the search through all the other meshes below.
            if (meshCount[a] < 2 || meshCount[b] < 2) continue;
            bool inOther = false;
            for (size_t o = 0; o < meshes.size() && !inOther; ++o) inOther = o != m && perMesh[o].count(key);
            if (!inOther) continue;
            // The first mesh that reaches the edge makes the entry and later ones add themselves
            // to it, so m enters each list in rising order.
            auto [it, fresh] = shared.emplace(key, edges.size());
            if (fresh) edges.push_back({a, b, {(int32_t)m}});
            else edges[it->second].meshes.push_back((int32_t)m);
        }
    // Free edges of each mesh: in one element only.
    for (size_t m = 0; m < meshes.size(); ++m)
        for (auto& [key, value] : perMesh[m])
            if (value.second == 1) edges.push_back({value.first.first, value.first.second, {(int32_t)m}});

    // Chains through the edges' end nodes.
    std::unordered_multimap<Node*, size_t> atNode;
    // Each edge is filed under both ends, because a chain can reach it from either side.
    for (size_t i = 0; i < edges.size(); ++i) {
        atNode.emplace(edges[i].a, i);
        atNode.emplace(edges[i].b, i);
    }
    std::vector<bool> used(edges.size(), false);
    // Picks an unused edge at the node, preferring one that bounds the same meshes so that a chain
    // follows one border through a junction. Otherwise any unused edge will do, since a change of
    // meshes is cut later. Returns -1 when none is left.
    auto nextFrom = [&](Node* n, const std::vector<int32_t>& meshesOf) -> long {
        auto range = atNode.equal_range(n);
        long any = -1;
        for (auto it = range.first; it != range.second; ++it) {
            if (used[it->second]) continue;
            if (edges[it->second].meshes == meshesOf) return (long)it->second;
            if (any < 0) any = (long)it->second;
        }
        return any;
    };
    // One grid for all the curves, filled with the model's points. Curves that meet at a corner
    // therefore share its point, and existing points are used again.
    CoincidenceGrid<ModelPoint> points(CoincidenceTolerance);
    for (int32_t i = 0; i < modelTables.pointCount; ++i) points.add(modelTables.pointTable[i]);
    for (size_t start = 0; start < edges.size(); ++start) {
        if (used[start]) continue;
        used[start] = true;
        std::vector<OutlineEdge> chain{edges[start]};
        // Forward from the tail, then backward from the head.
        for (long e; (e = nextFrom(chain.back().b, chain.back().meshes)) >= 0;) {
            used[(size_t)e] = true;
            OutlineEdge x = edges[(size_t)e];
            // The edge is turned so that its first node is the tail of the chain; straightOn and
            // the node lists below rely on that.
            if (x.a != chain.back().b) std::swap(x.a, x.b);
            chain.push_back(x);
        }
        // Skipped once the forward walk has come back to the head, as a closed ring needs nothing
        // in front.
        for (long e; chain.front().a != chain.back().b && (e = nextFrom(chain.front().a, chain.front().meshes)) >= 0;) {
            used[(size_t)e] = true;
            OutlineEdge x = edges[(size_t)e];
            if (x.b != chain.front().a) std::swap(x.a, x.b);
            chain.insert(chain.begin(), x);
        }
        // Two edges between the same two nodes would also return to their start, so a ring needs
        // at least three.
        bool closed = chain.size() > 2 && chain.front().a == chain.back().b;
        // Corners: where the next edge does not run straight on in the same meshes.
        std::vector<size_t> cuts;
        for (size_t i = 0; i + 1 < chain.size(); ++i)
            if (!straightOn(chain[i], chain[i + 1])) cuts.push_back(i + 1);
        // The joint between the last and the first edge exists only in a ring. A corner there is
        // listed as a cut before edge 0.
        if (closed && !straightOn(chain.back(), chain.front())) cuts.insert(cuts.begin(), 0);
        std::vector<std::vector<OutlineEdge>> runs;
        if (cuts.empty()) {
            runs.push_back(chain);
        } else {
            // A closed chain turns to start at its first corner.
            size_t origin = closed ? cuts.front() : 0;
            // Take a square with two edges a side whose chain began halfway along side A. The cuts
            // are 1, 3, 5 and 7, so the chain is turned to start at edge 1. Side A's two halves
            // then stand together at the end, and four curves result. An open chain keeps its
            // start.
            std::vector<OutlineEdge> turned(chain.begin() + (long)origin, chain.end());
            turned.insert(turned.end(), chain.begin(), chain.begin() + (long)origin);
            std::vector<OutlineEdge> run{turned.front()};
            for (size_t i = 1; i < turned.size(); ++i) {
                if (!straightOn(run.back(), turned[i])) {
                    runs.push_back(run);
                    run.clear();
                }
                run.push_back(turned[i]);
            }
            runs.push_back(run);
        }
        for (const auto& run : runs) {
            std::vector<Node*> nodes;
            // Each edge gives its first node and the last edge its second as well, so three edges
            // make four nodes.
            for (const OutlineEdge& e : run) nodes.push_back(e.a);
            nodes.push_back(run.back().b);
            Curve* c = curveThroughNodes(nodes, points);
            // straightOn lets only edges with equal mesh lists into a run, so the first edge
            // speaks for all of them.
            for (int32_t m : run.front().meshes) addBoundaryCurve(meshes[(size_t)m], c);
        }
    }
}

// ---- Volumes ------------------------------------------------------------------------------

struct ReadElement {
    // A volume mesh takes this record over as it is. Surface elements are copied into new surface
    // meshes and their records destroyed.
    Element* element;
    int32_t group;
};

// Takes over the element records and lists their nodes once each, in order of first use. The
// boundary list may be empty; with whole groups it is filled later from the file's surfaces.
VolumeMesh* makeVolumeMesh(const std::vector<Element*>& elements, const std::vector<SurfaceMesh*>& boundaries) {
    std::vector<Node*> nodes;
    std::unordered_map<Node*, bool> seen;
    for (Element* e : elements)
        for (int k = 0; k < e->nodeCount; ++k)
            if (seen.emplace(e->nodes[k], true).second) nodes.push_back(e->nodes[k]);
    VolumeMesh* v = createVolumeMeshRecord();
    v->elementCount = (int32_t)elements.size();
    v->elements = allocateArray<Element*>(v->elementCount);
    for (size_t i = 0; i < elements.size(); ++i) v->elements[i] = elements[i];
    v->nodeCount = (int32_t)nodes.size();
    v->nodes = allocateArray<Node*>(v->nodeCount);
    for (size_t i = 0; i < nodes.size(); ++i) v->nodes[i] = nodes[i];
    v->surfaceCount = (int16_t)boundaries.size();
    v->surfaces = allocateArray<SurfaceMesh*>(v->surfaceCount);
    for (size_t i = 0; i < boundaries.size(); ++i) v->surfaces[i] = boundaries[i];
    initVolumeMeshFlags(v);
    appendVolumeMesh(v);
    ++importCounts.volumes;
    return v;
}

// The positions come from volumeFaces for the same node count, so they lie within the element's
// node list.
std::vector<Node*> ringOf(const Element* e, const std::vector<int>& positions) {
    std::vector<Node*> ring;
    for (int p : positions) ring.push_back(e->nodes[p]);
    return ring;
}

// Groups in order of first appearance.
std::vector<std::vector<Element*>> byGroup(const std::vector<ReadElement>& list) {
    std::vector<std::vector<Element*>> groups;
    // Maps a group number to its place in the result. Groups met as 7, 2, 7 give two lists, that
    // of group 7 first.
    std::map<int32_t, size_t> index;
    for (const ReadElement& r : list) {
        auto [it, fresh] = index.emplace(r.group, groups.size());
        if (fresh) groups.emplace_back();
        groups[it->second].push_back(r.element);
    }
    return groups;
}

// The table is searched by pointer because earlier deletions may have shifted the positions. The
// surface is taken off the count again, so the count matches what stays in the model.
void destroySurfaceAt(SurfaceMesh* s) {
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
        if (modelTables.surfaceMeshTable[i] == s) {
            deleteSurfaceMeshAt(i);
            --importCounts.surfaces;
            return;
        }
}

}  // namespace

// The reference shows the counts of the latest import and changes with the next one.
const TextMeshImportCounts& lastTextMeshImport() { return importCounts; }

// Builds in a fixed order: nodes, elements, volume meshes with their boundaries, the file's own
// surfaces, then outline curves. Each step uses the records of the one before it. The mesh must
// have passed parseTextMesh, because its node references are used as indices without a test.
void addTextMeshToModel(const TextMesh& mesh, const TextMeshImportChoices& choices) {
    importCounts = TextMeshImportCounts{};
    // Surface meshes are appended, so those from this position on belong to this import. The steps
    // below use it to leave the model's earlier surfaces alone.
    const int32_t firstSurface = modelTables.surfaceMeshCount;
    // Nodes: a record at the position of another (the model's included) is that node.
    CoincidenceGrid<Node> grid(CoincidenceTolerance);
    grid.reserve((size_t)modelTables.nodeCount + mesh.nodes.size());
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) grid.add(modelTables.nodeTable[i]);
    ensureNodeTableCapacity(modelTables.nodeCount + (int32_t)mesh.nodes.size());
    std::vector<Node*> nodes(mesh.nodes.size());
    for (size_t i = 0; i < mesh.nodes.size(); ++i) {
        double c[3] = {mesh.nodes[i][0], mesh.nodes[i][1], mesh.nodes[i][2]};
        // New nodes join the grid at once, so coincident records within the file merge as well: if
        // records 5 and 9 lie at one place, nodes[4] and nodes[8] are the same node.
        Node* n = grid.find(c);
        if (!n) {
            n = addNodeAt(c);
            grid.add(n);
            ++importCounts.nodes;
        }
        nodes[i] = n;
    }
    // One object for surfaces and volumes, so that equal numbers within a family lead to the same
    // set throughout the import.
    PropertyNumbers properties(!mesh.volumes.empty());
    auto build = [&](const std::vector<TextMeshElement>& list, bool surface) {
        std::vector<ReadElement> out;
        for (const TextMeshElement& t : list) {
            Element* e = createElementRecord((int32_t)t.nodes.size(), surface ? 2 : 3);
            for (size_t k = 0; k < t.nodes.size(); ++k) e->nodes[k] = nodes[(size_t)t.nodes[k]];
            if (choices.layout.propertyNumbers)
                e->propertySet = properties.setFor(t.property, surface ? ElementFamily::surface : ElementFamily::volume);
            // Applies to linear tetrahedra alone, and only when the choice is set.
            if (!surface && choices.checkOrientation && e->nodeCount == 4) {
                // The fourth node on the positive side of the first three's normal.
                Point n = unitNormal({e->nodes[0], e->nodes[1], e->nodes[2]});
                double d = 0;
                for (int k = 0; k < 3; ++k)
                    d += n[(size_t)k] * (e->nodes[3]->coordinates[k] -
                                         (e->nodes[0]->coordinates[k] + e->nodes[1]->coordinates[k] +
                                          e->nodes[2]->coordinates[k]) / 3.0);
                // d is the height of the fourth node above the base. For a base (0,0,0), (1,0,0),
                // (0,1,0) the normal is (0,0,1), and a fourth node at (0,0,-1) gives d = -1.
                // Swapping the first and third node turns the normal round. A flat element, with d
                // = 0, stays as it is.
                if (d < 0.0) std::swap(e->nodes[0], e->nodes[2]);
            }
            out.push_back({e, t.group});
        }
        return out;
    };
    std::vector<ReadElement> surfaceElements = build(mesh.surfaces, true);
    std::vector<ReadElement> volumeElements = build(mesh.volumes, false);

    // With this choice the file's groups and surfaces are taken as they stand: volumes are not
    // split into pieces and no boundary is derived. It needs both kinds in the file, since the
    // boundaries then come from the surface records.
    bool wholeGroups = choices.includeAllBoundarySurfaces && choices.layout.surfaces && choices.layout.volumes;
    std::vector<VolumeMesh*> volumes;
    for (auto& group : byGroup(volumeElements)) {
        if (wholeGroups) {
            volumes.push_back(makeVolumeMesh(group, {}));
            continue;
        }
        // Every face of the group sorted by its corners: a face met twice joins its two
        // elements into one piece, a face met once bounds its element's piece.
        struct FaceEntry {
            CornerKey key;
            int32_t element;
            // Position in the list of volumeFaces. With the element it is enough to find the full
            // ring again, so the entry need not hold the nodes.
            int16_t face;
        };
        std::vector<FaceEntry> entries;
        entries.reserve(group.size() * 6);
        for (size_t i = 0; i < group.size(); ++i) {
            const FaceList& faces = volumeFaces((size_t)group[i]->nodeCount);
            for (size_t f = 0; f < faces.size(); ++f)
                entries.push_back({keyOf(cornersOf(ringOf(group[i], faces[f]))), (int32_t)i, (int16_t)f});
        }
        // Equal keys end up side by side, so the faces can be matched in one pass. The element
        // number settles ties and makes the order of equal entries definite.
        std::sort(entries.begin(), entries.end(), [](const FaceEntry& a, const FaceEntry& b) {
            return a.key != b.key ? a.key < b.key : a.element < b.element;
        });
        std::vector<int32_t> parent(group.size());
        for (size_t i = 0; i < parent.size(); ++i) parent[i] = (int32_t)i;
        // Points into entries, which must not grow or be sorted again from here on.
        std::vector<const FaceEntry*> bounding;
        // Entries a to b - 1 are one face. Two tetrahedra with a common face give 8 entries and 7
        // different keys: one pair that joins them and 6 bounding faces.
        for (size_t a = 0; a < entries.size();) {
            size_t b = a + 1;
            while (b < entries.size() && entries[b].key == entries[a].key) ++b;
            if (b - a == 1) bounding.push_back(&entries[a]);
            for (size_t k = a + 1; k < b; ++k) join(parent, entries[a].element, entries[k].element);
            a = b;
        }
        std::map<int32_t, std::vector<Element*>> pieces;
        for (size_t i = 0; i < group.size(); ++i) pieces[findRoot(parent, (int32_t)i)].push_back(group[i]);
        // Grouped by the same roots as the pieces. This has to wait until every join is done,
        // because a root can change until then.
        std::map<int32_t, std::vector<Face>> pieceFaces;
        for (const FaceEntry* e : bounding) {
            const Element* el = group[(size_t)e->element];
            pieceFaces[findRoot(parent, e->element)].push_back(
                {ringOf(el, volumeFaces((size_t)el->nodeCount)[(size_t)e->face]), nullptr});
        }
        // A piece without bounding faces gets an empty entry from pieceFaces[root] and so a volume
        // mesh without surfaces.
        for (auto& [root, elements] : pieces)
            volumes.push_back(makeVolumeMesh(elements, surfaceMeshesFromFaces(pieceFaces[root], choices.limitAngle, false)));
    }
    // A face two volume meshes share is one surface mesh, listed by both.
    for (int32_t r = modelTables.surfaceMeshCount - 1; r > firstSurface; --r) {
        SurfaceMesh* later = modelTables.surfaceMeshTable[r];
        for (int32_t p = firstSurface; p < r; ++p) {
            SurfaceMesh* earlier = modelTables.surfaceMeshTable[p];
            if (!sameNodeSet(earlier, later)) continue;
            // The volumes are pointed to the surviving mesh before the other is destroyed, or
            // their lists would keep a pointer to a deleted record.
            for (VolumeMesh* v : volumes)
                for (int16_t i = 0; i < v->surfaceCount; ++i)
                    if (v->surfaces[i] == later) v->surfaces[i] = earlier;
            destroySurfaceAt(later);
            break;
        }
    }
    // File surface elements on a volume boundary face are that face already.
    std::unordered_map<CornerKey, bool, CornerKeyHash> boundaryFaces;
    for (int32_t i = firstSurface; i < modelTables.surfaceMeshCount; ++i) {
        SurfaceMesh* s = modelTables.surfaceMeshTable[i];
        for (int32_t e = 0; e < s->elementCount; ++e)
            boundaryFaces[keyOf(cornersOf(std::vector<Node*>(s->elements[e]->nodes,
                                                             s->elements[e]->nodes + s->elements[e]->nodeCount)))] = true;
    }
    std::vector<ReadElement> freeSurfaceElements;
    for (const ReadElement& r : surfaceElements) {
        std::vector<Node*> ring(r.element->nodes, r.element->nodes + r.element->nodeCount);
        if (!wholeGroups && boundaryFaces.count(keyOf(cornersOf(ring)))) {
            // No mesh holds this record yet, so it has to be destroyed here.
            destroyElementRecord(r.element);
            continue;
        }
        freeSurfaceElements.push_back(r);
    }
    std::vector<SurfaceMesh*> fileSurfaces;
    // A group is first split into pieces connected through common sides, then each piece at bends
    // beyond the limit angle. Surfaces of different groups are not joined.
    for (auto& group : byGroup(freeSurfaceElements)) {
        auto pieces = piecesOf((int32_t)group.size(), [&](int32_t i) {
            const Element* e = group[(size_t)i];
            return edgeKeysOf(std::vector<Node*>(e->nodes, e->nodes + e->nodeCount));
        });
        for (const auto& piece : pieces) {
            std::vector<Face> faces;
            for (int32_t i : piece) {
                Element* e = group[(size_t)i];
                faces.push_back({std::vector<Node*>(e->nodes, e->nodes + e->nodeCount), e->propertySet});
            }
            // The faces hold node and property pointers and the new meshes have element records of
            // their own, so the file's records can go afterwards.
            for (SurfaceMesh* s : surfaceMeshesFromFaces(faces, choices.limitAngle, true)) fileSurfaces.push_back(s);
            for (int32_t i : piece) destroyElementRecord(group[(size_t)i]);
        }
    }
    if (wholeGroups) {
        // Each volume mesh takes the file's surfaces whose nodes are all its own.
        for (VolumeMesh* v : volumes) {
            std::unordered_map<Node*, bool> own;
            for (int32_t i = 0; i < v->nodeCount; ++i) own[v->nodes[i]] = true;
            std::vector<SurfaceMesh*> list;
            for (SurfaceMesh* s : fileSurfaces) {
                bool all = s->elementCount > 0;
                // The nodes of the surface's first element decide whether it belongs to the
                // volume. A surface between two volumes can be listed by both.
                for (int k = 0; all && k < s->elements[0]->nodeCount; ++k) all = own.count(s->elements[0]->nodes[k]) > 0;
                if (all) list.push_back(s);
            }
            // Gives back the empty list that makeVolumeMesh set up before the new one takes its
            // place.
            freeBlock(v->surfaces);
            v->surfaceCount = (int16_t)list.size();
            v->surfaces = allocateArray<SurfaceMesh*>(v->surfaceCount);
            for (size_t i = 0; i < list.size(); ++i) v->surfaces[i] = list[i];
        }
    }
    // Gathered last, when shared surfaces are merged and the file's own are added, so that no
    // outline refers to a deleted mesh.
    std::vector<SurfaceMesh*> made;
    for (int32_t i = firstSurface; i < modelTables.surfaceMeshCount; ++i) made.push_back(modelTables.surfaceMeshTable[i]);
    buildOutlineCurves(made);
}

// Makes one model curve per record. End points are merged with model points at the same place;
// centres and inner control points are copied as plain coordinates. The records must have passed
// parseTextCurves, since their point references are not tested again.
void addTextCurvesToModel(const TextCurves& curves, const TextMeshLayout& layout) {
    importCounts = TextMeshImportCounts{};
    CoincidenceGrid<ModelPoint> grid(CoincidenceTolerance);
    for (int32_t i = 0; i < modelTables.pointCount; ++i) grid.add(modelTables.pointTable[i]);
    auto pointAt = [&](const std::array<double, 3>& p) {
        double c[3] = {p[0], p[1], p[2]};
        if (ModelPoint* found = grid.find(c)) return found;
        for (int k = 0; k < 3; ++k) scratchPoint->coordinates[k] = c[k];
        ModelPoint* point = scratchPoint;
        commitScratchPoint();
        grid.add(point);
        return point;
    };
    PropertyNumbers properties(false);
    for (const TextCurve& t : curves.curves) {
        if (t.code == textCurvePointNet) continue;   // a surface net: no curve
        // Gives a copy of the record's i-th point, for instance the centre of an arc for 0 and its
        // start for 1.
        const auto& at = [&](size_t i) { return curves.points[(size_t)t.points[i]]; };
        Curve* c = createCurveRecord();
        // Sets the number of control points first, then fills them from any function that gives a
        // point for an index.
        auto setControl = [&](size_t count, auto&& pointOf) {
            resizeCurveControlPoints(c, (int32_t)count);
            for (size_t i = 0; i < count; ++i)
                for (int k = 0; k < 3; ++k) c->controlPoints[i][k] = pointOf(i)[(size_t)k];
        };
        // The file's normal is the starting value for every kind; an arc replaces it below when
        // its points define a plane.
        for (int k = 0; k < 3; ++k) c->geometry[curvePlaneNormal][k] = t.normal[(size_t)k];
        switch (t.code) {
        case textCurveLine:
        case textCurveRectangle:
        case textCurvePolyline:
        case textCurveCubicSpline:
        case textCurveBSpline:
        case textCurveBezier:
        case textCurveParabola: {
            // Indexed by the text code, 1 to 9. The zeros at 2 and 3 are the arc and the circle,
            // which have cases of their own.
            static const int16_t kinds[] = {0,          curveStraightLine, 0,           0,           curveRectangle,
                                            curvePolyline, curveCubicSpline, curveBSpline, curveBezier, curveParabola};
            // Two points make a straight line whatever the code says. A rectangle also has two
            // points, its opposite corners, and is therefore excepted.
            c->kind = t.points.size() == 2 && t.code != textCurveRectangle ? curveStraightLine : kinds[t.code];
            setControl(t.points.size(), at);
            c->endPoints[0] = pointAt(at(0));
            c->endPoints[1] = t.code == textCurveRectangle ? c->endPoints[0] : pointAt(at(t.points.size() - 1));
            if (t.code == textCurveRectangle) {
                // The two corners span an axis-aligned rectangle, once around.
                const auto a = at(0), b = at(1);
                // Corners (0,0,5) and (4,2,5) give (0,0,5), (4,0,5), (4,2,5), (0,2,5) and (0,0,5)
                // again. The second given corner is control point 2, where collectModelTextCurves
                // looks for it.
                std::array<double, 3> corners[5] = {a, {b[0], a[1], a[2]}, b, {a[0], b[1], a[2]}, a};
                setControl(5, [&](size_t i) { return corners[i]; });
            }
            break;
        }
        case textCurveArc: {
            // The sweep runs from the start about the stored normal: the short way when the
            // normal agrees with centre, start and end, else the long way round.
            c->kind = curveClockwiseArc;
            const auto o = at(0), s = at(1), e = at(2);
            // An arc keeps its centre as its single control point; start and end are its end
            // points.
            setControl(1, [&](size_t) { return o; });
            c->endPoints[0] = pointAt(s);
            c->endPoints[1] = pointAt(e);
            double u[3], v[3], n[3];
            for (int k = 0; k < 3; ++k) u[k] = s[(size_t)k] - o[(size_t)k], v[k] = e[(size_t)k] - o[(size_t)k];
            // The cross product of the two radii is the normal of the short way from start to end.
            n[0] = u[1] * v[2] - u[2] * v[1], n[1] = u[2] * v[0] - u[0] * v[2], n[2] = u[0] * v[1] - u[1] * v[0];
            double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
            double lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            double cosine = lu > 0 && lv > 0 ? (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / (lu * lv) : 1;
            // Rounding can push the cosine slightly beyond 1 or -1, for which acos gives no
            // number.
            double angle = std::acos(std::max(-1.0, std::min(1.0, cosine)));
            double agree = n[0] * t.normal[0] + n[1] * t.normal[1] + n[2] * t.normal[2];
            double nn = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            // When the radii lie on one line the product has no direction, and the z part of the
            // file's normal decides. For a half circle both ways give pi; when start and end
            // coincide it chooses between a full turn and none.
            bool longWay = nn > 1e-12 * lu * lv ? agree < 0 : t.normal[2] > 0;
            // Centre (0,0,0), start (1,0,0), end (0,1,0): a normal of (0,0,1) gives a quarter
            // turn, (0,0,-1) gives three quarters.
            c->geometryValues[curveSweepAngle] = longWay ? 2 * 3.141592653589793 - angle : angle;
            // The stored normal is the unit normal of the arc's own plane, on the side that the
            // file's normal points to. The file's normal need not be of length 1 or exactly
            // perpendicular.
            if (longWay && nn > 1e-12 * lu * lv)
                for (int k = 0; k < 3; ++k) c->geometry[curvePlaneNormal][k] = -n[k] / nn;
            else if (nn > 1e-12 * lu * lv)
                for (int k = 0; k < 3; ++k) c->geometry[curvePlaneNormal][k] = n[k] / nn;
            // The radius is the distance from centre to start; that of the end is not compared
            // with it.
            c->geometryValues[curveFirstRadius] = lu;
            break;
        }
        case textCurveCircle: {
            c->kind = curveClockwiseCircle;
            const auto o = at(0);
            setControl(1, [&](size_t) { return o; });
            double frame[3][3];
            double normal[3] = {t.normal[0], t.normal[1], t.normal[2]};
            buildFrameAlongZAxis(normal, frame);
            std::array<double, 3> start{};
            // The record holds no start point, so one is placed at the radius from the centre
            // along the frame's first axis. It serves as both ends of the curve.
            for (int k = 0; k < 3; ++k) start[(size_t)k] = o[(size_t)k] + t.radius * frame[0][k];
            c->endPoints[0] = c->endPoints[1] = pointAt(start);
            c->geometryValues[curveFirstRadius] = t.radius;
            c->geometryValues[curveSweepAngle] = 2 * 3.141592653589793;
            break;
        }
        // Of the codes the reader lets through, only 10 to 12 get here, as the point net was
        // skipped above.
        default: {
            // Ellipses: centre, start and end with their two shape values.
            c->kind = t.code == textCurveQuarterEllipse ? curveQuarterEllipse
                      : t.code == textCurveHalfEllipse  ? curveHalfEllipse
                                                        : curveFullEllipse;
            setControl(3, at);
            c->endPoints[0] = pointAt(at(1));
            // A full ellipse ends where it starts, so its third point stays a control point and
            // makes no end point.
            c->endPoints[1] = c->kind == curveFullEllipse ? c->endPoints[0] : pointAt(at(2));
            c->geometryValues[curveFirstRadius] = t.shape[0];
            c->geometryValues[curveSecondRadius] = t.shape[1];
            c->geometryValues[curveSweepAngle] = c->kind == curveQuarterEllipse ? 3.141592653589793 / 2
                                                 : c->kind == curveHalfEllipse  ? 3.141592653589793
                                                                                : 2 * 3.141592653589793;
            break;
        }
        }
        if (layout.propertyNumbers) c->propertySets[0] = properties.setFor(t.property, ElementFamily::line);
        appendCurve(c);
        ++importCounts.curves;
    }
}

// Reads the file, parses it whole, then adds it to the model, either directly or through
// placeBuiltImport. Every refusal is reported here and returns false before the model is touched.
bool importTextMeshFile(const char* path, const TextMeshImportChoices& choices, bool placed) {
    std::vector<uint8_t> bytes;
    if (!path || !readWholeFile(path, &bytes)) {
        reportNotice("The mesh data file cannot be opened.");
        return false;
    }
    std::string refusal;
    // The bytes have no terminating zero; the parsers go by the size.
    const char* text = reinterpret_cast<const char*>(bytes.data());
    if (choices.layout.curves) {
        TextCurves curves;
        if (!parseTextCurves(text, bytes.size(), choices.layout, curves, refusal)) {
            reportNotice(refusal.c_str());
            return false;
        }
        if (placed) {
            // The callback is a plain function pointer with one data pointer, so what it needs is
            // bundled here. The bundle points at locals and is valid only until this function
            // returns.
            struct Context {
                const TextCurves* curves;
                const TextMeshLayout* layout;
            } context{&curves, &choices.layout};
            return placeBuiltImport(
                [](const void* c) {
                    auto* x = static_cast<const Context*>(c);
                    addTextCurvesToModel(*x->curves, *x->layout);
                },
                &context);
        }
        addTextCurvesToModel(curves, choices.layout);
    } else {
        TextMesh mesh;
        if (!parseTextMesh(text, bytes.size(), choices.layout, mesh, refusal)) {
            reportNotice(refusal.c_str());
            return false;
        }
        if (placed) {
            struct Context {
                const TextMesh* mesh;
                const TextMeshImportChoices* choices;
            } context{&mesh, &choices};
            // Returns the placement's own result; the redraw request at the end belongs to the
            // direct way.
            return placeBuiltImport(
                [](const void* c) {
                    auto* x = static_cast<const Context*>(c);
                    addTextMeshToModel(*x->mesh, *x->choices);
                },
                &context);
        }
        addTextMeshToModel(mesh, choices);
    }
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
    return true;
}

// Nodes are numbered by first use while the elements are gathered, then renumbered into node table
// order. Only nodes that a written element uses are included. Returns false when there is no
// element to write.
bool collectModelTextMesh(const TextMeshLayout& layout, bool selectedOnly, TextMesh& mesh) {
    mesh = TextMesh{};
    std::unordered_map<const Node*, int32_t> number;
    std::vector<const Node*> order;
    auto nodeNumber = [&](const Node* n) {
        auto [it, fresh] = number.emplace(n, (int32_t)order.size());
        if (fresh) order.push_back(n);
        return it->second;
    };
    std::unordered_map<const PropertySet*, int32_t> propertyNumber;
    // Property numbers in the file are positions in the model's table, counted from 1.
    for (int32_t i = 0; i < attributeSetTables.propertySetCount; ++i)
        propertyNumber[attributeSetTables.propertySetTable[i]] = i + 1;
    auto record = [&](const Element* e, int32_t group) {
        TextMeshElement t;
        t.group = group;
        for (int k = 0; k < e->nodeCount; ++k) t.nodes.push_back(nodeNumber(e->nodes[k]));
        auto it = propertyNumber.find(e->propertySet);
        // An element whose set is not in the table gets -1, which a later import reads as no set.
        t.property = it == propertyNumber.end() ? -1 : it->second;
        return t;
    };
    std::unordered_map<const SurfaceMesh*, bool> boundsTaken;
    if (layout.volumes) {
        int32_t group = 0;
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
            const VolumeMesh* v = modelTables.volumeMeshTable[i];
            if (selectedOnly && !v->selected) continue;
            // Counts the meshes taken, so the group numbers have no gaps: selecting the first and
            // third volume gives groups 1 and 2.
            ++group;
            for (int32_t e = 0; e < v->elementCount; ++e) mesh.volumes.push_back(record(v->elements[e], group));
            for (int16_t s = 0; s < v->surfaceCount; ++s) boundsTaken[v->surfaces[s]] = true;
        }
    }
    if (layout.surfaces) {
        int32_t group = 0;
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
            const SurfaceMesh* s = modelTables.surfaceMeshTable[i];
            // With volumes in the file a selected export takes the surfaces that bound the chosen
            // volumes, whether or not they are selected themselves. Without volumes the surface's
            // own selection counts.
            bool taken = !selectedOnly || (layout.volumes ? boundsTaken.count(s) > 0 : s->selected != 0);
            if (!taken) continue;
            ++group;
            for (int32_t e = 0; e < s->elementCount; ++e) mesh.surfaces.push_back(record(s->elements[e], group));
        }
    }
    // Nodes in node table order, numbered 1, 2, 3 ...
    std::sort(order.begin(), order.end(), [](const Node* a, const Node* b) { return a->index < b->index; });
    std::unordered_map<const Node*, int32_t> renumber;
    for (size_t i = 0; i < order.size(); ++i) {
        renumber[order[i]] = (int32_t)i;
        mesh.nodes.push_back({order[i]->coordinates[0], order[i]->coordinates[1], order[i]->coordinates[2]});
    }
    // The elements hold first-use numbers, so this list leads from such a number back to its node.
    // If B (index 7) was met before A (index 3), B had 0 and A had 1; sorted, A is 0 and B is 1,
    // and a reference 0 becomes 1 by way of B.
    std::vector<const Node*> byFirstUse(number.size());
    for (auto& [node, first] : number) byFirstUse[(size_t)first] = node;
    for (auto* list : {&mesh.surfaces, &mesh.volumes})
        for (TextMeshElement& t : *list)
            for (int32_t& n : t.nodes) n = renumber[byFirstUse[(size_t)n]];
    return !mesh.volumes.empty() || !mesh.surfaces.empty();
}

// Turns the model's curves into text records. Curves that share an end point in the model share
// its record in the file: two lines meeting at a corner give three points. Returns false when no
// curve could be written.
bool collectModelTextCurves(bool selectedOnly, TextCurves& out) {
    out = TextCurves{};
    std::unordered_map<const ModelPoint*, int32_t> number;
    auto pointNumber = [&](const ModelPoint* p) {
        auto [it, fresh] = number.emplace(p, (int32_t)out.points.size());
        if (fresh) out.points.push_back({p->coordinates[0], p->coordinates[1], p->coordinates[2]});
        return it->second;
    };
    // Makes a new record each time, without looking for an equal one. It is meant for centres and
    // inner control points, which are bare coordinates and not model points.
    auto extraPoint = [&](const double* c) {
        out.points.push_back({c[0], c[1], c[2]});
        return (int32_t)out.points.size() - 1;
    };
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* c = modelTables.curveTable[i];
        if (selectedOnly && !c->selected) continue;
        TextCurve t;
        int16_t k = c->kind;
        // Copied for every kind; writeTextCurves puts it out just for arcs, circles and ellipses.
        for (int j = 0; j < 3; ++j) t.normal[(size_t)j] = c->geometry[curvePlaneNormal][j];
        if (k == curveStraightLine) {
            t.code = textCurveLine;
            t.points = {pointNumber(c->endPoints[0]), pointNumber(c->endPoints[1])};
        } else if (k == curveRectangle && c->controlPointCount >= 3) {
            t.code = textCurveRectangle;
            // Control point 2 is the corner opposite the start, the second of the two points the
            // record holds.
            t.points = {pointNumber(c->endPoints[0]), extraPoint(c->controlPoints[2])};
        } else if (isArcOrCircleKind(k) && k < curveClockwiseCircle) {
            // Relies on the arc kinds having lower numbers than curveClockwiseCircle, so the
            // circles are left for a later branch.
            t.code = textCurveArc;
            t.points = {extraPoint(c->controlPoints[0]), pointNumber(c->endPoints[0]), pointNumber(c->endPoints[1])};
            // The normal the sweep turns positively about: a long arc's disagrees with centre,
            // start and end, which is how the reader tells the two apart.
            if (c->geometryValues[curveSweepAngle] < 0)
                for (double& v : t.normal) v = -v;
        } else if (isArcOrCircleKind(k)) {
            t.code = textCurveCircle;
            // Only the centre goes into the record. The circle's start point is not kept, and an
            // import places one of its own.
            t.points = {extraPoint(c->controlPoints[0])};
            if (c->geometryValues[curveSweepAngle] < 0)
                for (double& v : t.normal) v = -v;
            t.radius = c->geometryValues[curveFirstRadius];
        } else if (isPlainEllipseKind(k) && c->controlPointCount >= 3) {
            t.code = k == curveQuarterEllipse ? textCurveQuarterEllipse
                     : k == curveHalfEllipse  ? textCurveHalfEllipse
                                              : textCurveFullEllipse;
            // The record has three points for every ellipse, so a full one repeats its start as
            // its end.
            t.points = {extraPoint(c->controlPoints[0]), pointNumber(c->endPoints[0]),
                        k == curveFullEllipse ? pointNumber(c->endPoints[0]) : pointNumber(c->endPoints[1])};
            t.shape[0] = c->geometryValues[curveFirstRadius];
            t.shape[1] = c->geometryValues[curveSecondRadius];
        } else if ((k >= curveCubicSpline && k <= curveSegmented && k != curveNurbs) && c->controlPointCount >= 2) {
            // Kinds in this range without a code of their own become polylines. The outline curves
            // of an imported mesh, which are segmented, are therefore written as polylines.
            t.code = k == curveCubicSpline ? textCurveCubicSpline
                     : k == curveBSpline   ? textCurveBSpline
                     : k == curveBezier    ? textCurveBezier
                     : k == curveParabola  ? textCurveParabola
                                           : textCurvePolyline;
            int32_t n = c->controlPointCount;
            // The two ends are taken from the shared model points and the points between from the
            // control points. Four control points give start, two extra points and end.
            t.points.push_back(pointNumber(c->endPoints[0]));
            for (int32_t j = 1; j + 1 < n; ++j) t.points.push_back(extraPoint(c->controlPoints[j]));
            t.points.push_back(pointNumber(c->endPoints[1]));
        } else {
            continue;   // points, NURBS curves and the directed ellipses have no form here
        }
        out.curves.push_back(std::move(t));
    }
    return !out.curves.empty();
}

// Writes to a second file beside the target and renames it when complete. A failure while writing
// therefore leaves an existing target as it was.
bool writeTextBesideAndRename(const char* path, const std::string& text) {
    std::filesystem::path target(path);
    std::filesystem::path temporary = target;
    // Appended to the whole name, "mesh.txt" giving "mesh.txt.part", so both files lie in one
    // folder and the rename need not copy across file systems.
    temporary += ".part";
    {
        // Binary mode keeps each line end a single "\n" on every platform. The surrounding block
        // closes the stream before the rename, which Windows would refuse for an open file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Without the flush an error on buffered text, such as a full disk, would show only on
        // closing, after the test below.
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            reportNotice("The file cannot be written.");
            return false;
        }
    }
    std::error_code failed;
    // Replaces an existing target. The form with an error code is used so that a failure is
    // reported here instead of being thrown.
    std::filesystem::rename(temporary, target, failed);
    if (failed) {
        std::filesystem::remove(temporary, failed);
        reportNotice("The file cannot be written.");
        return false;
    }
    return true;
}

// Gathers the records, formats them in memory and writes them last. With nothing to save it
// reports that and returns before a file is created. The layout chooses between curves and meshes
// and must be given again when the file is read.
bool exportModelTextFile(const char* path, const TextMeshLayout& layout, bool selectedOnly) {
    std::string text;
    if (layout.curves) {
        TextCurves curves;
        if (!collectModelTextCurves(selectedOnly, curves)) {
            reportNotice(selectedOnly ? "No curves are selected." : "No curves to save.");
            return false;
        }
        text = writeTextCurves(curves, layout);
    } else {
        TextMesh mesh;
        if (!collectModelTextMesh(layout, selectedOnly, mesh)) {
            reportNotice(layout.volumes ? (selectedOnly ? "No volume meshes are selected." : "No volume meshes.")
                                        : (selectedOnly ? "No surface meshes are selected." : "No surface meshes."));
            return false;
        }
        text = writeTextMesh(mesh, layout);
    }
    return writeTextBesideAndRename(path, text);
}
