// "Subdivide": every element kind into 4 or 8 children that fill it exactly, turn as it
// does and share their new nodes with the neighbours; element loads passed on; whole
// mapped meshes with their curves, faces and volumes kept conforming; the interior
// smoothing of volumes.
#include <gtest/gtest.h>

#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "mesh/curve_division.h"
#include "mesh/curve_node_chains.h"
#include "mesh/mesh_edges.h"
#include "mesh/mesh_refinement.h"
#include "model/element_shapes.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "tests/mesh/mapped_fixture.h"
#include "tests/mesh/solid_measures.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

using namespace solid_measures;

class MeshRefinement : public MappedModel {
protected:
    void TearDown() override {
        freeMade();
        MappedModel::TearDown();
    }
    // Before the next fresh model: freeing an element reads its property set.
    void freeMade() {
        for (Element* e : made) destroyElementRecord(e);
        made.clear();
    }
    // One node per place, so elements built from the same points share their nodes.
    Node* at(const Point& p) {
        auto key = std::array<long long, 3>{std::llround(p[0] * 1e6), std::llround(p[1] * 1e6), std::llround(p[2] * 1e6)};
        auto found = places.find(key);
        if (found != places.end()) return found->second;
        double x[3] = {p[0], p[1], p[2]};
        return places[key] = addNodeAt(x);
    }
    static Point mid(const Point& a, const Point& b) {
        return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
    }
    // The element on the corners: a quadratic kind takes the straight midpoints of its sides.
    Element* element(int nodeCount, const std::vector<Point>& c, bool solid = true) {
        std::vector<Point> p;
        auto ring = [&](std::initializer_list<int> corners) {
            std::vector<int> k(corners);
            for (size_t i = 0; i < k.size(); ++i) {
                p.push_back(c[(size_t)k[i]]);
                p.push_back(mid(c[(size_t)k[i]], c[(size_t)k[(i + 1) % k.size()]]));
            }
        };
        switch (nodeCount) {
        case 6:
            if (c.size() == 3) ring({0, 1, 2});
            else p = c;
            break;
        case 8:
            if (c.size() == 4) ring({0, 1, 2, 3});
            else p = c;
            break;
        case 10:
            ring({0, 1, 2});
            for (int k = 0; k < 3; ++k) p.push_back(mid(c[(size_t)k], c[3]));
            p.push_back(c[3]);
            break;
        case 15:
            ring({0, 1, 2});
            for (int k = 0; k < 3; ++k) p.push_back(mid(c[(size_t)k], c[(size_t)k + 3]));
            ring({3, 4, 5});
            break;
        case 20:
            ring({0, 1, 2, 3});
            for (int k = 0; k < 4; ++k) p.push_back(mid(c[(size_t)k], c[(size_t)k + 4]));
            ring({4, 5, 6, 7});
            break;
        default: p = c;
        }
        Element* e = createElementRecord(nodeCount, solid ? 3 : 2);
        for (int k = 0; k < nodeCount; ++k) e->nodes[k] = at(p[(size_t)k]);
        made.push_back(e);
        return e;
    }
    std::vector<Element*> made;
    std::map<std::array<long long, 3>, Node*> places;
};

// Signed area about +z of a flat element's corner polygon.
double areaOf(const Element* e) {
    const int step = e->nodeCount == 6 || e->nodeCount == 8 ? 2 : 1;
    double a = 0;
    for (int k = 0; k < e->nodeCount; k += step) {
        const double* p = e->nodes[k]->coordinates;
        const double* q = e->nodes[(k + step) % e->nodeCount]->coordinates;
        a += p[0] * q[1] - q[0] * p[1];
    }
    return a / 2;
}

struct KindCase {
    const char* name;
    int nodeCount;
    bool solid;
    std::vector<Point> corners;
    int newNodes;
};

const std::vector<KindCase>& kindCases() {
    // Distorted straight-sided shapes: no face of the hexahedron is flat.
    static const std::vector<Point> tri = {{0.1, 0, 0}, {2, 0.3, 0}, {0.7, 1.6, 0}};
    static const std::vector<Point> quad = {{0, 0, 0}, {2.2, 0.2, 0}, {1.9, 1.3, 0}, {-0.2, 1.0, 0}};
    static const std::vector<Point> tet = {{0, 0, 0}, {1.2, 0.1, 0.1}, {0.2, 1.1, -0.1}, {0.3, 0.2, 1.4}};
    static const std::vector<Point> wedge = {{0, 0, 0},     {1.5, 0.1, 0.1}, {0.2, 1.2, 0},
                                             {0.1, 0, 1.1}, {1.4, 0.2, 1.3}, {0.3, 1.1, 0.9}};
    static const std::vector<Point> hexa = {{0, 0, 0},       {1.1, 0.1, -0.1}, {1.2, 1.0, 0.1}, {-0.1, 0.9, 0},
                                            {0.1, -0.1, 1.0}, {1.0, 0, 1.2},    {1.3, 1.2, 0.9}, {0, 1.1, 1.1}};
    static const std::vector<KindCase> cases = {
        {"Tria 3", 3, false, tri, 3},     {"Quad 4", 4, false, quad, 5},  {"Tria 6", 6, false, tri, 9},
        {"Quad 8", 8, false, quad, 13},   {"Tetr 4", 4, true, tet, 6},    {"Pris 6", 6, true, wedge, 12},
        {"Hexa 8", 8, true, hexa, 19},    {"Tetr 10", 10, true, tet, 25}, {"Pris 15", 15, true, wedge, 42},
        {"Hexa 20", 20, true, hexa, 61},
    };
    return cases;
}

// Each kind: 4 or 8 children of its own node count, the table's count of new nodes (a 20-node
// hexahedron 81 in all), no two nodes at one place, children turning as the parent and
// filling it exactly, and an element load on the parent carried by every child.
TEST_F(MeshRefinement, EveryKindSplitsIntoChildrenThatFillItExactly) {
    for (const KindCase& c : kindCases()) {
        startFreshModel();
        places.clear();
        Element* parent = element(c.nodeCount, c.corners, c.solid);
        PropertySet* set = createPropertySet(c.solid ? elementSolid : elementPlaneStress, 1);
        parent->propertySet = set;
        LoadSet* load = appendLoadSet();
        load->objectKind = c.solid ? loadObjectVolumeElements : loadObjectSurfaceElements;
        load->loadKind = loadBodyForce;
        appendLoadSetObject(load, parent);
        const int32_t before = modelTables.nodeCount;
        RefinementRun run;
        run.firstNewNodeIndex = before;
        std::vector<Element*> children;
        RefinedEdges edges;
        if (c.solid) subdivideVolumeElement(run, parent, children);
        else subdivideSurfaceElement(run, parent, children, edges);
        for (Element* child : children) made.push_back(child);
        ASSERT_EQ(children.size(), c.solid ? 8u : 4u) << c.name;
        EXPECT_EQ(modelTables.nodeCount - before, c.newNodes) << c.name;
        std::set<Node*> used(parent->nodes, parent->nodes + parent->nodeCount);
        double whole = c.solid ? volumeOf(parent) : areaOf(parent), sum = 0;
        const bool positive = c.solid ? jacobianAt(parent, integrationPoints(c.nodeCount)[0]) > 0 : areaOf(parent) > 0;
        for (const Element* child : children) {
            EXPECT_EQ(child->nodeCount, c.nodeCount) << c.name;
            EXPECT_EQ(child->propertySet, set) << c.name;
            used.insert(child->nodes, child->nodes + child->nodeCount);
            if (c.solid) {
                for (const Point& p : integrationPoints(child->nodeCount))
                    EXPECT_EQ(jacobianAt(child, p) > 0, positive) << c.name;
                sum += volumeOf(child);
            } else {
                EXPECT_EQ(areaOf(child) > 0, positive) << c.name;
                sum += areaOf(child);
            }
        }
        EXPECT_EQ((int)used.size(), c.nodeCount + c.newNodes) << c.name << ": a made node is left unused";
        EXPECT_NEAR(sum, whole, 1e-12 * std::fabs(whole)) << c.name;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            for (int32_t j = i + 1; j < modelTables.nodeCount; ++j) {
                const double* p = modelTables.nodeTable[i]->coordinates;
                const double* q = modelTables.nodeTable[j]->coordinates;
                EXPECT_GT(std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]), 1e-6) << c.name << " nodes " << i << ", " << j;
            }
        // The body force on the parent now stands on the children, each once: the same total.
        std::set<void*> loaded(load->objects, load->objects + load->objectCount);
        EXPECT_EQ(load->objectCount, (int32_t)children.size()) << c.name;
        EXPECT_EQ(loaded, std::set<void*>(children.begin(), children.end())) << c.name;
        freeMade();
    }
}

// An affine parent (parallelogram, prism of parallel ends, parallelepiped, any triangle or
// tetrahedron) has children of equal size: each 1/4 or 1/8 of it, which pins where every
// side, face and body centre stands.
TEST_F(MeshRefinement, AffineParentsHaveEqualChildren) {
    const std::vector<Point> parallelogram = {{0, 0, 0}, {2, 0.3, 0}, {2.5, 1.3, 0}, {0.5, 1.0, 0}};
    const std::vector<Point> prism = {{0, 0, 0}, {1.5, 0.1, 0.1}, {0.2, 1.2, 0}, {0.2, 0.1, 1.1}, {1.7, 0.2, 1.2}, {0.4, 1.3, 1.1}};
    std::vector<Point> brick;
    for (int k = 0; k < 8; ++k) {
        const double u = k == 1 || k == 2 || k == 5 || k == 6, v = k == 2 || k == 3 || k == 6 || k == 7, w = k >= 4;
        brick.push_back({1.1 * u - 0.1 * v + 0.1 * w, 0.1 * u + 0.9 * v - 0.1 * w, -0.1 * u + 1.0 * w});
    }
    const std::vector<Point>& tri = kindCases()[0].corners;
    const std::vector<Point>& tet = kindCases()[4].corners;
    const struct {
        int nodeCount;
        bool solid;
        std::vector<Point> corners;
    } cases[] = {{3, false, tri},  {4, false, parallelogram}, {6, false, tri}, {8, false, parallelogram},
                 {4, true, tet},   {6, true, prism},          {8, true, brick}, {10, true, tet},
                 {15, true, prism}, {20, true, brick}};
    for (const auto& c : cases) {
        startFreshModel();
        places.clear();
        Element* parent = element(c.nodeCount, c.corners, c.solid);
        RefinementRun run;
        std::vector<Element*> children;
        RefinedEdges edges;
        if (c.solid) subdivideVolumeElement(run, parent, children);
        else subdivideSurfaceElement(run, parent, children, edges);
        for (Element* child : children) made.push_back(child);
        const double whole = c.solid ? volumeOf(parent) : std::fabs(areaOf(parent));
        for (const Element* child : children)
            EXPECT_NEAR(c.solid ? volumeOf(child) : std::fabs(areaOf(child)), whole / (double)children.size(), 1e-12 * whole)
                << c.nodeCount << (c.solid ? " solid" : " surface");
        freeMade();
    }
}

// Two elements sharing a face: after subdivision every child face is either shared by two
// children or lies on the pair's outside, which has 4 times its faces (a hanging node on
// the shared face would leave its halves unmatched).
TEST_F(MeshRefinement, NeighboursShareTheNewNodesOfTheirCommonFace) {
    const std::vector<Point> cube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const std::vector<Point> nextCube = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0},
                                         {1, 0, 1}, {2, 0, 1}, {2, 1, 1}, {1, 1, 1}};
    // A wedge on the cube's face x = 1 (its side 0-2-5-3), a tetrahedron on the wedge's top.
    const std::vector<Point> wedge = {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 0, 1}, {2, 0, 1}, {1, 1, 1}};
    const std::vector<Point> onTop = {{1, 0, 1}, {2, 0, 1}, {1, 1, 1}, {1.3, 0.3, 2}};
    const std::vector<Point> tet = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const std::vector<Point> otherTet = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    struct PairCase {
        const char* name;
        int firstCount, secondCount;
        std::vector<Point> first, second;
        int outsideFaces;
    } cases[] = {
        {"Hexa 8 + Hexa 8", 8, 8, cube, nextCube, 10},     {"Hexa 20 + Hexa 20", 20, 20, cube, nextCube, 10},
        {"Hexa 8 + Pris 6", 8, 6, cube, wedge, 9},          {"Hexa 20 + Pris 15", 20, 15, cube, wedge, 9},
        {"Pris 6 + Tetr 4", 6, 4, wedge, onTop, 7},         {"Pris 15 + Tetr 10", 15, 10, wedge, onTop, 7},
        {"Tetr 4 + Tetr 4", 4, 4, tet, otherTet, 6},        {"Tetr 10 + Tetr 10", 10, 10, tet, otherTet, 6},
    };
    for (const PairCase& c : cases) {
        startFreshModel();
        places.clear();
        Element* a = element(c.firstCount, c.first);
        Element* b = element(c.secondCount, c.second);
        RefinementRun run;
        run.firstNewNodeIndex = modelTables.nodeCount;
        std::vector<Element*> children;
        subdivideVolumeElement(run, a, children);
        subdivideVolumeElement(run, b, children);
        ASSERT_EQ(children.size(), 16u) << c.name;
        std::map<std::vector<Node*>, int> faces;
        for (Element* child : children) {
            made.push_back(child);
            for (const std::vector<int>& face : cornerFaces(child->nodeCount)) {
                std::vector<Node*> key;
                for (int k : face) key.push_back(child->nodes[k]);
                std::sort(key.begin(), key.end());
                faces[key]++;
            }
        }
        int outside = 0;
        for (const auto& [key, count] : faces) {
            EXPECT_LE(count, 2) << c.name;
            outside += count == 1;
        }
        EXPECT_EQ(outside, 4 * c.outsideFaces) << c.name;
        freeMade();
    }
}

// Two flat elements sharing a side: 8 children, each side of the refined patch one edge
// record, V - E + F = 1 (a quadratic side counts its two halves).
TEST_F(MeshRefinement, SurfaceNeighboursShareTheirSideNodesAndEdges) {
    struct PairCase {
        const char* name;
        int nodeCount;
        std::vector<Point> first, second;
        int nodesAfter, edgesAfter;
    } cases[] = {
        {"Tria 3", 3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 9, 9 + 8 - 1},
        {"Quad 4", 4, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}, 15,
         15 + 8 - 1},
        {"Tria 6", 6, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 25, 2 * (9 + 8 - 1)},
        {"Quad 8", 8, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}, 37,
         2 * (15 + 8 - 1)},
    };
    for (const PairCase& c : cases) {
        startFreshModel();
        places.clear();
        SurfaceMesh* surface =
            surfaceWith({element(c.nodeCount, c.first, false), element(c.nodeCount, c.second, false)});
        made.clear();   // the mesh owns them now
        RefinementRun run;
        run.firstNewNodeIndex = modelTables.nodeCount;
        subdivideSurfaceMeshElements(run, surface);
        EXPECT_EQ(surface->elementCount, 8) << c.name;
        EXPECT_EQ(surface->nodeCount, c.nodesAfter) << c.name;
        EXPECT_EQ(modelTables.nodeCount, c.nodesAfter) << c.name;
        EXPECT_EQ(surface->edgeCount, c.edgesAfter) << c.name;
        double area = 0;
        for (int32_t e = 0; e < surface->elementCount; ++e) area += std::fabs(areaOf(surface->elements[e]));
        EXPECT_NEAR(area, c.nodeCount == 3 || c.nodeCount == 6 ? 1.0 : 2.0, 1e-12) << c.name;
    }
}

// Two unit squares meeting along x = 1, each surface with nodes of its own there, and a
// loose node at (0.5, 0): with Identify Existing Nodes on, the second square's new node on
// the common side is the first one's and the first square's bottom middle is the loose node;
// off, every new node is new: 5 per square.
TEST_F(MeshRefinement, IdentifyExistingNodesMergesTheNewNodesOfSeparateSurfaces) {
    struct MergeCase {
        const char* name;
        uint8_t identify;
        int nodesAfter;
    } cases[] = {{"identified", 1, 1 + 8 + 10 - 2}, {"kept apart", 0, 1 + 8 + 10}};
    for (const MergeCase& c : cases) {
        startFreshModel();
        identifyExistingNodes = c.identify;
        double loose[3] = {0.5, 0, 0};
        Node* looseNode = addNodeAt(loose);
        places.clear();
        SurfaceMesh* left = surfaceWith({element(4, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, false)});
        places.clear();
        SurfaceMesh* right = surfaceWith({element(4, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}, false)});
        made.clear();   // the meshes own them now
        ASSERT_TRUE(subdivideAllElements()) << c.name;
        EXPECT_EQ(modelTables.nodeCount, c.nodesAfter) << c.name;
        auto nodeNear = [](const SurfaceMesh* s, double x, double y) -> Node* {
            for (int32_t i = 0; i < s->nodeCount; ++i)
                if (std::fabs(s->nodes[i]->coordinates[0] - x) < 1e-12 && std::fabs(s->nodes[i]->coordinates[1] - y) < 1e-12)
                    return s->nodes[i];
            return nullptr;
        };
        Node* leftMiddle = nodeNear(left, 1, 0.5);
        Node* rightMiddle = nodeNear(right, 1, 0.5);
        ASSERT_TRUE(leftMiddle && rightMiddle) << c.name;
        EXPECT_EQ(leftMiddle == rightMiddle, c.identify == 1) << c.name;
        EXPECT_EQ(nodeNear(left, 0.5, 0) == looseNode, c.identify == 1) << c.name;
        EXPECT_EQ(modelTables.nodeMergeLookup, nullptr) << c.name;
    }
}

}  // namespace

namespace {

// Corner nodes of a surface element, sorted: the key of the face it covers.
std::vector<Node*> cornerKey(const Element* e) {
    const int step = e->nodeCount == 6 || e->nodeCount == 8 ? 2 : 1;
    std::vector<Node*> key;
    for (int k = 0; k < e->nodeCount; k += step) key.push_back(e->nodes[k]);
    std::sort(key.begin(), key.end());
    return key;
}

// A mapped box with its faces and edges: after "Subdivide" every curve has 2c - 1 nodes,
// every face 4 times and the volume 8 times its elements, the volume 2 x 1 x 3 stays
// filled with one Jacobian sign, every element face is shared by two elements or covered
// by an element of a bounding face, and each face gets its plain sub-triangles.
TEST_F(MeshRefinement, AWholeMappedBoxStaysConformingAndFilled) {
    struct BoxCase {
        const char* name;
        int16_t shape;
        int divisions;
        int nodesAfter;   // 0: the nodes and distinct edges before
    } cases[] = {
        {"Hexa 8", shapeHexa8, 2, 5 * 5 * 5},
        {"Hexa 20", shapeHexa20, 2, 81},
        {"Tetr 4", shapeTetra4, 2, 0},
    };
    for (const BoxCase& c : cases) {
        startFreshModel();
        pick(box(c.divisions));
        ASSERT_TRUE(run(generateBoxVolume, c.shape)) << c.name;
        VolumeMesh* v = lastVolume();
        ASSERT_NE(v, nullptr) << c.name;
        int expectedNodes = c.nodesAfter;
        if (expectedNodes == 0) {
            std::set<std::pair<Node*, Node*>> edges;
            for (int e = 0; e < v->elementCount; ++e)
                for (int i = 0; i < 4; ++i)
                    for (int j = i + 1; j < 4; ++j)
                        edges.insert(std::minmax(v->elements[e]->nodes[i], v->elements[e]->nodes[j]));
            expectedNodes = modelTables.nodeCount + (int)edges.size();
        }
        std::map<Curve*, int> curveNodes;
        for (int32_t i = 0; i < modelTables.curveCount; ++i) curveNodes[modelTables.curveTable[i]] = modelTables.curveTable[i]->nodeCount;
        std::map<SurfaceMesh*, int> faceElements;
        for (int s = 0; s < v->surfaceCount; ++s) faceElements[v->surfaces[s]] = v->surfaces[s]->elementCount;
        const int volumeElements = v->elementCount;

        ASSERT_TRUE(subdivideAllElements()) << c.name;

        EXPECT_EQ(modelTables.nodeCount, expectedNodes) << c.name;
        for (auto [curve, count] : curveNodes) EXPECT_EQ(curve->nodeCount, 2 * count - 1) << c.name;
        ASSERT_EQ(v->elementCount, 8 * volumeElements) << c.name;
        std::set<std::vector<Node*>> covered;
        for (auto [surface, count] : faceElements) {
            ASSERT_EQ(surface->elementCount, 4 * count) << c.name;
            std::set<SeedPoint*> points(surface->facetPoints, surface->facetPoints + surface->facetPointCount);
            for (int32_t e = 0; e < surface->elementCount; ++e) {
                const Element* element = surface->elements[e];
                covered.insert(cornerKey(element));
                ASSERT_EQ(element->triangleCount, element->nodeCount == 8 ? 8 : element->nodeCount - 2) << c.name;
                std::set<Node*> own(element->nodes, element->nodes + element->nodeCount);
                for (int k = 0; k < 3 * element->triangleCount; ++k) {
                    const SeedPoint* p = element->triangles[k];
                    EXPECT_TRUE(points.count(element->triangles[k])) << c.name;
                    if (element->nodeCount == 8 && k % 3 == 2) continue;   // the centre point
                    ASSERT_NE(p->node, nullptr) << c.name;
                    EXPECT_TRUE(own.count(p->node)) << c.name;
                }
            }
        }
        double total = 0;
        int sign = 0;
        std::map<std::vector<Node*>, int> faces;
        for (int e = 0; e < v->elementCount; ++e) {
            const Element* element = v->elements[e];
            for (const Point& p : integrationPoints(element->nodeCount)) {
                const int s = jacobianAt(element, p) > 0 ? 1 : -1;
                if (sign == 0) sign = s;
                EXPECT_EQ(s, sign) << c.name << " element " << e;
            }
            total += volumeOf(element);
            for (const std::vector<int>& face : cornerFaces(element->nodeCount)) {
                std::vector<Node*> key;
                for (int k : face) key.push_back(element->nodes[k]);
                std::sort(key.begin(), key.end());
                faces[key]++;
            }
        }
        EXPECT_NEAR(total, 6.0, 1e-12) << c.name;
        for (const auto& [key, count] : faces)
            EXPECT_TRUE(count == 2 || (count == 1 && covered.count(key))) << c.name << " count " << count;
        std::set<Node*> used, listed(v->nodes, v->nodes + v->nodeCount);
        for (int e = 0; e < v->elementCount; ++e)
            used.insert(v->elements[e]->nodes, v->elements[e]->nodes + v->elements[e]->nodeCount);
        EXPECT_EQ(used, listed) << c.name;
    }
}

// A 2 x 2 x 2 block of hexahedra with its middle node pushed off by d: every other node lies
// on a bounding face and stays; each pass moves the middle node to the mean of the eight
// centroids around it, which takes d to d / 8, so ten passes leave d / 8^10.
TEST_F(MeshRefinement, InteriorSmoothingPullsTheMiddleNodeBackByAnEighthAPass) {
    pick(box(2));
    ASSERT_TRUE(run(generateBoxVolume, shapeHexa8));
    VolumeMesh* v = lastVolume();
    ASSERT_NE(v, nullptr);
    Node* middle = nullptr;
    for (int32_t i = 0; i < v->nodeCount; ++i) {
        const double* x = v->nodes[i]->coordinates;
        if (std::hypot(x[0] - 1, x[1] - 0.5, x[2] - 1.5) < 1e-12) middle = v->nodes[i];
    }
    ASSERT_NE(middle, nullptr);
    const double d[3] = {0.3, -0.2, 0.4};
    for (int k = 0; k < 3; ++k) middle->coordinates[k] += d[k];
    std::vector<std::array<double, 3>> others;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double* x = modelTables.nodeTable[i]->coordinates;
        others.push_back({x[0], x[1], x[2]});
    }
    smoothVolumeInteriorNodes(v);
    const double centre[3] = {1, 0.5, 1.5}, shrink = std::pow(8.0, -10);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(middle->coordinates[k], centre[k] + d[k] * shrink, 1e-15);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        if (modelTables.nodeTable[i] == middle) continue;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(modelTables.nodeTable[i]->coordinates[k], others[(size_t)i][(size_t)k]);
    }
}

// A chain of two segments meeting at a shared joint, 3 and 4 nodes: 5 and 7 nodes, the
// joint still one node, the new nodes halfway, the rebuilt line elements keep the property
// of the first one, and a load on a line element passes to its two halves.
TEST_F(MeshRefinement, CurveSegmentsHalveTheirIntervalsAndKeepTheirJoint) {
    Curve* first = divided(line({0, 0}, {2, 0}), 2);
    Curve* second = divided(line({2, 0}, {2, 3}), 3);
    first->next = second;
    removeCurveFromTable(second);
    createCurveLineElements(first);
    PropertySet* set = createPropertySet(elementTruss2d, 1);
    for (Curve* s = first; s; s = s->next)
        for (int32_t i = 0; i < s->lineElementCount; ++i) s->lineElements[i]->propertySet = set;
    // A load on the second segment's middle line element, (2, 1) to (2, 2).
    LoadSet* load = appendLoadSet();
    load->objectKind = loadObjectLineElements;
    load->loadKind = loadUniform;
    appendLoadSetObject(load, second->lineElements[1]);
    Node* joint = first->nodes[first->nodeCount - 1];
    ASSERT_EQ(second->nodes[0], joint);
    RefinementRun run;
    run.firstNewNodeIndex = modelTables.nodeCount;
    refineCurveNodes(run, first);
    ASSERT_EQ(first->nodeCount, 5);
    ASSERT_EQ(second->nodeCount, 7);
    EXPECT_EQ(first->nodes[4], joint);
    EXPECT_EQ(second->nodes[0], joint);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(first->nodes[i]->coordinates[0], 0.5 * i, 1e-15);
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(second->nodes[i]->coordinates[1], 0.5 * i, 1e-15);
    EXPECT_EQ(modelTables.nodeCount, 11);
    EXPECT_EQ(first->lineElementCount, 4);
    EXPECT_EQ(second->lineElementCount, 6);
    for (Curve* s = first; s; s = s->next) {
        EXPECT_EQ(s->seedPointCount, s->nodeCount);
        for (int32_t i = 0; i < s->lineElementCount; ++i) {
            EXPECT_EQ(s->lineElements[i]->propertySet, set);
            EXPECT_EQ(s->lineElements[i]->nodes[0], s->nodes[i]);
            EXPECT_EQ(s->lineElements[i]->nodes[1], s->nodes[i + 1]);
        }
        for (int32_t i = 0; i < s->seedPointCount; ++i) EXPECT_EQ(s->seedPoints[i]->node, s->nodes[i]);
    }
    // Its two halves carry it now: together the same length, 1.
    ASSERT_EQ(load->objectCount, 2);
    const std::set<void*> halves(load->objects, load->objects + 2);
    EXPECT_EQ(halves, std::set<void*>({second->lineElements[2], second->lineElements[3]}));
}

}  // namespace

namespace {

// "Make Quadratic", "Split into Linear" and "Tetra to Hexa" on each kind: the pieces' node
// count, the table's count of new nodes, one Jacobian sign, and the pieces filling the
// parent exactly (the tetrahedron's four hexahedra have flat faces through its edge
// middles, face centres and centroid).
TEST_F(MeshRefinement, OrderChangesAndTetraToHexaFillTheParentExactly) {
    enum Work { quadratic, linear, hexa };
    struct OrderCase {
        const char* name;
        Work work;
        int nodeCount;
        bool solid;
        int kind;   // index into kindCases() for the corners
        int pieces, pieceNodes, newNodes;
    } cases[] = {
        {"Tria 3 quadratic", quadratic, 3, false, 0, 1, 6, 3},   {"Quad 4 quadratic", quadratic, 4, false, 1, 1, 8, 4},
        {"Tetr 4 quadratic", quadratic, 4, true, 4, 1, 10, 6},   {"Pris 6 quadratic", quadratic, 6, true, 5, 1, 15, 9},
        {"Hexa 8 quadratic", quadratic, 8, true, 6, 1, 20, 12},  {"Tria 6 linear", linear, 6, false, 2, 4, 3, 0},
        {"Quad 8 linear", linear, 8, false, 3, 4, 4, 1},         {"Tetr 10 linear", linear, 10, true, 7, 8, 4, 0},
        {"Pris 15 linear", linear, 15, true, 8, 8, 6, 3},        {"Hexa 20 linear", linear, 20, true, 9, 8, 8, 7},
        {"Tria 3 to quads", hexa, 3, false, 0, 3, 4, 4},         {"Tria 6 to quads", hexa, 6, false, 2, 3, 4, 1},
        {"Tetr 4 to hexa", hexa, 4, true, 4, 4, 8, 6 + 4 + 1},   {"Tetr 10 to hexa", hexa, 10, true, 7, 4, 8, 4 + 1},
    };
    for (const OrderCase& c : cases) {
        startFreshModel();
        places.clear();
        Element* parent = element(c.nodeCount, kindCases()[(size_t)c.kind].corners, c.solid);
        const int32_t before = modelTables.nodeCount;
        RefinementRun run;
        run.firstNewNodeIndex = before;
        std::vector<Element*> pieces;
        RefinedEdges edges;
        if (c.work == quadratic) {
            if (c.solid) makeVolumeElementQuadratic(run, parent, pieces);
            else makeSurfaceElementQuadratic(run, parent, pieces, edges);
        } else if (c.work == linear) {
            if (c.solid) splitVolumeElementIntoLinear(run, parent, pieces);
            else splitSurfaceElementIntoLinear(run, parent, pieces, edges);
        } else {
            if (c.solid) convertTetrahedronToHexahedra(run, parent, pieces);
            else convertTriangleToQuads(run, parent, pieces, edges);
        }
        for (Element* piece : pieces) made.push_back(piece);
        ASSERT_EQ((int)pieces.size(), c.pieces) << c.name;
        EXPECT_EQ(modelTables.nodeCount - before, c.newNodes) << c.name;
        const double whole = c.solid ? volumeOf(parent) : areaOf(parent);
        const bool positive = c.solid ? jacobianAt(parent, integrationPoints(c.nodeCount)[0]) > 0 : whole > 0;
        double sum = 0;
        for (const Element* piece : pieces) {
            ASSERT_EQ(piece->nodeCount, c.pieceNodes) << c.name;
            if (c.solid) {
                for (const Point& p : integrationPoints(piece->nodeCount))
                    EXPECT_EQ(jacobianAt(piece, p) > 0, positive) << c.name;
                sum += volumeOf(piece);
            } else {
                EXPECT_EQ(areaOf(piece) > 0, positive) << c.name;
                sum += areaOf(piece);
            }
        }
        EXPECT_NEAR(sum, whole, 1e-12 * std::fabs(whole)) << c.name;
        if (c.work == hexa && c.solid) EXPECT_EQ(pieces[3]->nodes[4], parent->nodes[c.nodeCount - 1]) << c.name << ": apex";
        freeMade();
    }
}

TEST_F(MeshRefinement, TheCentralFacetOfALattice) {
    const std::pair<int16_t, int16_t> cases[] = {{1, 0}, {2, 2}, {3, 2}, {4, 6}, {6, 12}};
    for (auto [n, index] : cases) EXPECT_EQ(centralSubTriangleIndex(n), index) << n;
}

// Two tetrahedra sharing a face become 8 hexahedra sharing the face's 3 middles and its
// centre: 2 x 11 - 4 new nodes, and every hexahedron face matched or outside, where each
// of the pair's 6 outer triangles is covered by 3 quadrilaterals.
TEST_F(MeshRefinement, TetrahedraSharingAFaceShareItsNewNodes) {
    const std::vector<Point> tet = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const std::vector<Point> other = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    Element* a = element(4, tet);
    Element* b = element(4, other);
    const int32_t before = modelTables.nodeCount;
    RefinementRun run;
    std::vector<Element*> pieces;
    convertTetrahedronToHexahedra(run, a, pieces);
    convertTetrahedronToHexahedra(run, b, pieces);
    for (Element* piece : pieces) made.push_back(piece);
    EXPECT_EQ(modelTables.nodeCount - before, 2 * 11 - 4);
    std::map<std::vector<Node*>, int> faces;
    for (const Element* piece : pieces)
        for (const std::vector<int>& face : cornerFaces(8)) {
            std::vector<Node*> key;
            for (int k : face) key.push_back(piece->nodes[k]);
            std::sort(key.begin(), key.end());
            faces[key]++;
        }
    int outside = 0;
    for (const auto& [key, count] : faces) {
        EXPECT_LE(count, 2);
        outside += count == 1;
    }
    EXPECT_EQ(outside, 6 * 3);
}

// "Tetra to Hexa" of a whole tetrahedral box: every element a hexahedron, the faces'
// triangles into quadrilaterals that cover the hexahedra's outer faces, the volume 6, the
// hexahedra turning as the tetrahedra did (and as the box mesher's hexahedra do).
TEST_F(MeshRefinement, ATetrahedralBoxBecomesConformingHexahedra) {
    pick(box(2));
    ASSERT_TRUE(run(generateBoxVolume, shapeTetra4));
    VolumeMesh* v = lastVolume();
    ASSERT_NE(v, nullptr);
    const int tetrahedra = v->elementCount;
    ASSERT_GT(jacobianAt(v->elements[0], integrationPoints(4)[0]), 0);
    convertAllTetraToHexa(4);
    ASSERT_EQ(v->elementCount, 4 * tetrahedra);
    std::set<std::vector<Node*>> covered;
    for (int s = 0; s < v->surfaceCount; ++s)
        for (int32_t e = 0; e < v->surfaces[s]->elementCount; ++e) {
            ASSERT_EQ(v->surfaces[s]->elements[e]->nodeCount, 4);
            covered.insert(cornerKey(v->surfaces[s]->elements[e]));
        }
    double total = 0;
    std::map<std::vector<Node*>, int> faces;
    for (int e = 0; e < v->elementCount; ++e) {
        ASSERT_EQ(v->elements[e]->nodeCount, 8);
        // The box mesher's own hexahedra turn this way too.
        for (const Point& p : integrationPoints(8)) EXPECT_GT(jacobianAt(v->elements[e], p), 0) << e;
        total += volumeOf(v->elements[e]);
        for (const std::vector<int>& face : cornerFaces(8)) {
            std::vector<Node*> key;
            for (int k : face) key.push_back(v->elements[e]->nodes[k]);
            std::sort(key.begin(), key.end());
            faces[key]++;
        }
    }
    EXPECT_NEAR(total, 6.0, 1e-12);
    for (const auto& [key, count] : faces) EXPECT_TRUE(count == 2 || (count == 1 && covered.count(key))) << count;
}

}  // namespace

namespace {

// "Make Quadratic" has no form for a 16-node solid: it stays in its volume beside the
// hexahedron that became a 20-node one, rather than being lost.
TEST_F(MeshRefinement, AnElementWithoutAQuadraticFormStays) {
    const std::vector<Point> cube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    Element* hexa = element(8, cube);
    std::vector<Point> sixteen;
    for (int k = 0; k < 16; ++k) sixteen.push_back({2.0 + k, 0, 0});
    Element* other = element(16, sixteen);
    made.clear();   // the volume owns them now
    VolumeMesh* volume = createVolumeMeshRecord();
    volume->elementCount = 2;
    volume->elements = allocateArray<Element*>(2);
    volume->elements[0] = hexa;
    volume->elements[1] = other;
    appendVolumeMesh(volume);
    makeAllElementsQuadratic();
    ASSERT_EQ(volume->elementCount, 2);
    EXPECT_EQ(volume->elements[0]->nodeCount, 20);
    EXPECT_EQ(volume->elements[1], other);
    EXPECT_EQ(volume->nodeCount, 20 + 16);
}

}  // namespace

namespace {

// Surface elements carrying lattices of facets, as meshes of a true surface do.
class FacetedRefinement : public MeshRefinement {
protected:
    void TearDown() override {
        ElementOrder = 1;
        MeshRefinement::TearDown();
    }
    // A surface of the given elements in the model, each carrying the lattice of facets the
    // mesher gives at the current ElementOrder, listed in the surface.
    static SurfaceMesh* facetedSurface(const std::vector<std::vector<Point>>& elements) {
        std::vector<Element*> list;
        for (const std::vector<Point>& nodes : elements) {
            Element* e = createElementRecord((int32_t)nodes.size(), 2);
            for (size_t k = 0; k < nodes.size(); ++k) {
                double x[3] = {nodes[k][0], nodes[k][1], nodes[k][2]};
                e->nodes[k] = addNodeAt(x);
            }
            list.push_back(e);
        }
        buildGeneratedElementFacets(list.data(), (int32_t)list.size());
        SurfaceMesh* surface = surfaceWith(list);
        collectSurfaceMeshElementTriples(surface);
        return surface;
    }

    // The facet point of the element nearest the place.
    static SeedPoint* facetPointAt(const Element* e, const Point& p) {
        SeedPoint* best = nullptr;
        double least = 1e300;
        for (int32_t i = 0; i < 3 * e->triangleCount; ++i) {
            const double* x = e->triangles[i]->coordinates;
            const double d = std::hypot(x[0] - p[0], x[1] - p[1], x[2] - p[2]);
            if (d < least) least = d, best = e->triangles[i];
        }
        return best;
    }

    static std::set<std::array<const SeedPoint*, 3>> facetsOf(const Element* e) {
        std::set<std::array<const SeedPoint*, 3>> facets;
        for (int32_t t = 0; t < e->triangleCount; ++t) {
            std::array<const SeedPoint*, 3> f = {e->triangles[3 * t], e->triangles[3 * t + 1], e->triangles[3 * t + 2]};
            std::sort(f.begin(), f.end());
            facets.insert(f);
        }
        return facets;
    }

    // The node at the place (x, y), any z.
    static const Node* nodeAt(double x, double y) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const double* c = modelTables.nodeTable[i]->coordinates;
            if (std::fabs(c[0] - x) < 1e-12 && std::fabs(c[1] - y) < 1e-12) return modelTables.nodeTable[i];
        }
        return nullptr;
    }
};

}  // namespace

// A 6-node triangle (0, 0), (2, 0), (0, 2) whose side middle is pulled to (1, -0.25), with
// ElementOrder 2: 4 intervals a side, its facet points at x = i / 2, y = j / 2 - (1 - (i +
// j) / 4) i / 4. Split into Linear: the four pieces keep the parent's mid-side nodes as
// corners, ElementOrder stays, and each piece holds 4 of the parent's 16 facets (all of
// them once), its points exactly the lattice points inside it: the piece at node 0 has
// (0.5, -0.1875) on the curved side, where its own straight side would put -0.125.
TEST_F(FacetedRefinement, SplitPiecesOfACurvedQuadraticTriangleKeepItsFacetPoints) {
    ElementOrder = 2;
    SurfaceMesh* surface = facetedSurface({{{0, 0, 0}, {1, -0.25, 0}, {2, 0, 0}, {1, 1, 0}, {0, 2, 0}, {0, 1, 0}}});
    Element* parent = surface->elements[0];
    ASSERT_EQ(parent->triangleCount, 16);
    const std::vector<Node*> parentNodes(parent->nodes, parent->nodes + 6);
    const std::set<std::array<const SeedPoint*, 3>> parentFacets = facetsOf(parent);
    splitAllElementsIntoLinear();
    EXPECT_EQ(ElementOrder, 2);
    ASSERT_EQ(surface->elementCount, 4);
    auto place = [](int i, int j) { return Point{i / 2.0, j / 2.0 - (1 - (i + j) / 4.0) * i / 4.0, 0}; };
    // Each piece's corners as parent nodes and as lattice pairs.
    const int corners[4][3] = {{0, 1, 5}, {1, 2, 3}, {1, 3, 5}, {3, 4, 5}};
    const std::array<int, 2> pairOf[6] = {{0, 0}, {2, 0}, {4, 0}, {2, 2}, {0, 4}, {0, 2}};
    std::set<std::array<const SeedPoint*, 3>> shared;
    for (int p = 0; p < 4; ++p) {
        const Element* piece = surface->elements[p];
        ASSERT_EQ(piece->nodeCount, 3);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(piece->nodes[k], parentNodes[(size_t)corners[p][k]]) << p;
        ASSERT_EQ(piece->triangleCount, 4) << p;
        for (const auto& f : facetsOf(piece)) {
            EXPECT_TRUE(parentFacets.count(f)) << p;
            EXPECT_TRUE(shared.insert(f).second) << p;
        }
        // The lattice points inside the piece's corner triangle, by their area coordinates.
        const std::array<int, 2> a = pairOf[corners[p][0]], b = pairOf[corners[p][1]], c = pairOf[corners[p][2]];
        auto cross = [](std::array<int, 2> o, std::array<int, 2> q, std::array<int, 2> r) {
            return (q[0] - o[0]) * (r[1] - o[1]) - (q[1] - o[1]) * (r[0] - o[0]);
        };
        std::set<const SeedPoint*> expected, held;
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; i + j <= 4; ++j) {
                const std::array<int, 2> q = {i, j};
                const int whole = cross(a, b, c);
                if (cross(a, b, q) * whole < 0 || cross(b, c, q) * whole < 0 || cross(c, a, q) * whole < 0) continue;
                SeedPoint* at = facetPointAt(piece, place(i, j));
                ASSERT_NE(at, nullptr);
                for (int d = 0; d < 3; ++d) EXPECT_NEAR(at->coordinates[d], place(i, j)[(size_t)d], 1e-12) << p << " " << i << j;
                expected.insert(at);
            }
        for (int32_t k = 0; k < 3 * piece->triangleCount; ++k) held.insert(piece->triangles[k]);
        EXPECT_EQ(held, expected) << p;
    }
    EXPECT_EQ(shared, parentFacets);
    EXPECT_NEAR(facetPointAt(surface->elements[0], {0.5, -0.1875, 0})->coordinates[1], -0.1875, 1e-12);
}

// Subdivide with ElementOrder 2 where the facets stand for a bulging surface: the side
// middles of a triangle (0, 0), (2, 0), (0, 2) and of a square (4, 0)-(6, 2) lifted to z =
// 0.1, the square's centre to 0.2. The new mid nodes land on those points, the square's
// centre node on its centre point; each child of the triangle is exactly one facet, its own
// nodes' points in its node order; each child of the square holds 2 of its 8 facets; all
// of them once. ElementOrder becomes 1.
TEST_F(FacetedRefinement, SubdividedChildrenTakeTheirShareOfTheParentsFacets) {
    ElementOrder = 2;
    SurfaceMesh* surface = facetedSurface({{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {{4, 0, 0}, {6, 0, 0}, {6, 2, 0}, {4, 2, 0}}});
    Element* triangle = surface->elements[0];
    Element* square = surface->elements[1];
    ASSERT_EQ(triangle->triangleCount, 4);
    ASSERT_EQ(square->triangleCount, 8);
    const std::vector<Point> lifted = {{1, 0, 0.1}, {1, 1, 0.1}, {0, 1, 0.1}, {5, 0, 0.1}, {6, 1, 0.1}, {5, 2, 0.1}, {4, 1, 0.1}};
    for (const Point& p : lifted) {
        Element* owner = p[0] < 3 ? triangle : square;
        SeedPoint* at = facetPointAt(owner, {p[0], p[1], 0});
        ASSERT_NEAR(std::hypot(at->coordinates[0] - p[0], at->coordinates[1] - p[1]), 0, 1e-12);
        at->coordinates[2] = p[2];
    }
    facetPointAt(square, {5, 1, 0})->coordinates[2] = 0.2;
    std::set<std::array<const SeedPoint*, 3>> parentFacets = facetsOf(triangle), squareFacets = facetsOf(square);
    parentFacets.insert(squareFacets.begin(), squareFacets.end());
    ASSERT_TRUE(subdivideAllElements());
    EXPECT_EQ(ElementOrder, 1);
    ASSERT_EQ(surface->elementCount, 8);
    auto expectNodeAt = [](const Point& p) {
        const Node* n = nodeAt(p[0], p[1]);
        ASSERT_NE(n, nullptr) << p[0] << " " << p[1];
        EXPECT_EQ(n->coordinates[2], p[2]) << p[0] << " " << p[1];
    };
    for (const Point& p : lifted) expectNodeAt(p);
    expectNodeAt({5, 1, 0.2});
    std::set<std::array<const SeedPoint*, 3>> shared;
    for (int32_t c = 0; c < 8; ++c) {
        const Element* child = surface->elements[c];
        ASSERT_EQ(child->triangleCount, c < 4 ? 1 : 2) << c;
        if (c < 4)
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(child->triangles[k]->node, child->nodes[k]) << c;
                for (int d = 0; d < 3; ++d) EXPECT_EQ(child->triangles[k]->coordinates[d], child->nodes[k]->coordinates[d]);
            }
        for (const auto& f : facetsOf(child)) EXPECT_TRUE(shared.insert(f).second) << c;
    }
    EXPECT_EQ(shared, parentFacets);
}

// An odd lattice has no middle: ElementOrder 3 gives a triangle 9 facets, which do not
// share out in quarters. Subdivide says so, puts the new nodes at the straight middles and
// gives every child facets of its own shape, none left empty.
TEST_F(FacetedRefinement, AnOddLatticeSaysItsFacetsDoNotShareOut) {
    ElementOrder = 3;
    SurfaceMesh* surface = facetedSurface({{{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}});
    ASSERT_EQ(surface->elements[0]->triangleCount, 9);
    ReportRecorder notices;
    ASSERT_TRUE(subdivideAllElements());
    const std::vector<std::string> said = notices.notices();
    EXPECT_NE(std::find(said.begin(), said.end(), "Mismatching subdivided elements with snds."), said.end());
    ASSERT_EQ(surface->elementCount, 4);
    for (const Point& p : std::vector<Point>{{1.5, 0, 0}, {1.5, 1.5, 0}, {0, 1.5, 0}}) EXPECT_NE(nodeAt(p[0], p[1]), nullptr);
    for (int32_t c = 0; c < 4; ++c) {
        const Element* child = surface->elements[c];
        ASSERT_GT(child->triangleCount, 0) << c;
        for (int32_t k = 0; k < 3 * child->triangleCount; ++k) EXPECT_NE(child->triangles[k], nullptr) << c;
    }
}

// Make Quadratic with ElementOrder 2 on a triangle (0, 0), (2, 0), (0, 2) whose side middles'
// facet points are lifted to z = 0.1: the three mid nodes land on those points, the 6-node
// element keeps the 4 facets of the triangle it was, and ElementOrder becomes 1.
TEST_F(FacetedRefinement, MakeQuadraticPutsTheMidNodesOnTheFacetPoints) {
    ElementOrder = 2;
    SurfaceMesh* surface = facetedSurface({{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}});
    Element* triangle = surface->elements[0];
    ASSERT_EQ(triangle->triangleCount, 4);
    const std::vector<Point> lifted = {{1, 0, 0.1}, {1, 1, 0.1}, {0, 1, 0.1}};
    for (const Point& p : lifted) facetPointAt(triangle, {p[0], p[1], 0})->coordinates[2] = p[2];
    const std::set<std::array<const SeedPoint*, 3>> facets = facetsOf(triangle);
    makeAllElementsQuadratic();
    EXPECT_EQ(ElementOrder, 1);
    ASSERT_EQ(surface->elementCount, 1);
    const Element* quadratic = surface->elements[0];
    ASSERT_EQ(quadratic->nodeCount, 6);
    for (int k = 0; k < 3; ++k)
        for (int d = 0; d < 3; ++d) EXPECT_EQ(quadratic->nodes[2 * k + 1]->coordinates[d], lifted[(size_t)k][(size_t)d]) << k;
    EXPECT_EQ(facetsOf(quadratic), facets);
}

// Tetra to Hexa with ElementOrder 2 on the 6-node triangle (0, 0), (2, 0), (0, 2) whose side
// middle is pulled to (1, -0.25): each quadrilateral takes a grid of 3 x 3 points (8
// facets), its outer sides the parent's lattice points, e.g. (0.5, -0.1875) on the curved
// side where a flat quadrilateral puts -0.125. Together the facets cover the parent's curved
// outline: area 2 + 2 (0.5 (0 + 0.1875) / 2 + 0.5 (0.1875 + 0.25) / 2) = 2.3125, where flat
// quadrilaterals give 2. ElementOrder stays 2.
TEST_F(FacetedRefinement, TetraToHexaQuadrilateralsKeepTheCurvedSidesPoints) {
    ElementOrder = 2;
    SurfaceMesh* surface = facetedSurface({{{0, 0, 0}, {1, -0.25, 0}, {2, 0, 0}, {1, 1, 0}, {0, 2, 0}, {0, 1, 0}}});
    ASSERT_EQ(surface->elements[0]->triangleCount, 16);
    convertAllTetraToHexa(quadraticTetraKind);
    EXPECT_EQ(ElementOrder, 2);
    ASSERT_EQ(surface->elementCount, 3);
    double area = 0;
    for (int32_t q = 0; q < 3; ++q) {
        const Element* quad = surface->elements[q];
        ASSERT_EQ(quad->nodeCount, 4);
        ASSERT_EQ(quad->triangleCount, 8) << q;
        for (int32_t t = 0; t < quad->triangleCount; ++t) {
            const double* a = quad->triangles[3 * t]->coordinates;
            const double* b = quad->triangles[3 * t + 1]->coordinates;
            const double* c = quad->triangles[3 * t + 2]->coordinates;
            area += 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
        }
    }
    EXPECT_NEAR(area, 2.3125, 1e-12);
    // The quadrilateral at node (0, 0) holds the curved side's lattice point.
    bool found = false;
    for (int32_t q = 0; q < 3 && !found; ++q)
        for (int32_t i = 0; i < 3 * surface->elements[q]->triangleCount; ++i) {
            const double* x = surface->elements[q]->triangles[i]->coordinates;
            if (std::fabs(x[0] - 0.5) < 1e-12 && std::fabs(x[1] + 0.1875) < 1e-12) found = true;
        }
    EXPECT_TRUE(found);
}
