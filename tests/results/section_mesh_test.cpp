// Volume elements split into tetrahedra and cut at a level: volumes, areas, positions and
// values against the closed forms of affine elements, linear fields and plane sections.
#include <gtest/gtest.h>

#include "graphics/rendering/render_faces.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/work_lists.h"
#include "platform/memory_blocks.h"
#include "results/clipping_plane.h"
#include "results/section_mesh.h"
#include "tests/model/model_fixture.h"

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

using Point = std::array<double, 3>;

// Reference node positions of each solid shape in the program's node order.
std::vector<Point> referenceNodes(int count) {
    const Point tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Point sq[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    auto mid = [](const Point& a, const Point& b) {
        return Point{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
    };
    auto at = [](Point p, double z) { return p[2] = z, p; };
    std::vector<Point> out;
    // The ring of a quadratic face: corner, mid-side, corner, ...
    auto ring = [&](const Point* corners, int n, double z) {
        for (int k = 0; k < n; ++k) {
            out.push_back(at(corners[k], z));
            out.push_back(at(mid(corners[k], corners[(k + 1) % n]), z));
        }
    };
    switch (count) {
    case 4: out = {tri[0], tri[1], tri[2], {0, 0, 1}}; break;
    case 6:
        for (double z : {0.0, 1.0})
            for (const Point& p : tri) out.push_back(at(p, z));
        break;
    case 8:
        for (double z : {0.0, 1.0})
            for (const Point& p : sq) out.push_back(at(p, z));
        break;
    case 10: {
        ring(tri, 3, 0);
        const Point apex = {0, 0, 1};
        for (int k : {0, 2, 4}) out.push_back(mid(out[(size_t)k], apex));
        out.push_back(apex);
        break;
    }
    case 15:
        ring(tri, 3, 0);
        for (const Point& p : tri) out.push_back(at(p, 0.5));
        ring(tri, 3, 1);
        break;
    case 20:
        ring(sq, 4, 0);
        for (const Point& p : sq) out.push_back(at(p, 0.5));
        ring(sq, 4, 1);
        break;
    default:
        for (int k = 0; k < count; ++k) out.push_back({0.1 * k, 0.05 * k * k, 0.3});
    }
    return out;
}

// A sheared, stretched map x = o + A r: volumes scale by det A.
const double shear[3][3] = {{2.0, 0.3, 0.1}, {0.2, 1.5, 0.4}, {0.1, -0.2, 1.2}};
const Point origin = {0.7, -0.4, 1.1};
double shearDeterminant() {
    const double(&a)[3][3] = shear;
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}
Point mapped(const Point& r) {
    Point x;
    for (int i = 0; i < 3; ++i) x[i] = origin[i] + shear[i][0] * r[0] + shear[i][1] * r[1] + shear[i][2] * r[2];
    return x;
}

double linearField(const double* x) { return 2.0 + 3.0 * x[0] - 1.0 * x[1] + 0.5 * x[2]; }

double tetrahedronVolume(const double* a, const double* b, const double* c, const double* d) {
    double u[3], v[3], w[3];
    for (int j = 0; j < 3; ++j) u[j] = b[j] - a[j], v[j] = c[j] - a[j], w[j] = d[j] - a[j];
    return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0])) / 6;
}

double triangleArea(const double* a, const double* b, const double* c) {
    double u[3], v[3];
    for (int j = 0; j < 3; ++j) u[j] = b[j] - a[j], v[j] = c[j] - a[j];
    double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return 0.5 * std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
}

class SectionMesh : public EmptyModel {
protected:
    ClippingPlaneRecord keptPlane = ClippingPlane;
    void SetUp() override {
        EmptyModel::SetUp();
        beginSectionMesh();
    }
    void TearDown() override {
        beginSectionMesh();
        ClippingPlane = keptPlane;
        EmptyModel::TearDown();
    }
    // Model nodes whose current coordinates are copies of their coordinates, their level
    // and result values the linear field, their index their table position.
    std::vector<Node*> nodesAt(const std::vector<Point>& points) {
        std::vector<Node*> nodes;
        for (const Point& p : points) {
            Node* n = addNodeAt(p.data());
            for (int j = 0; j < 3; ++j) n->screenCoordinates[j] = n->coordinates[j];
            nodes.push_back(n);
        }
        numberAndValueNodes();
        return nodes;
    }
    static void numberAndValueNodes() {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            n->index = i;
            setSectionNodeValues(n, linearField(n->coordinates), linearField(n->coordinates));
        }
    }
    Element* solid(const std::vector<Node*>& nodes) {
        Element* e = loose(createElementRecord((int32_t)nodes.size(), 3));
        for (size_t i = 0; i < nodes.size(); ++i) {
            e->nodes[i] = nodes[i];
            e->nodeValues[i] = linearField(nodes[i]->coordinates);
        }
        return e;
    }
};

// Every solid shape, sheared: its section split (and the render split) fill it with
// tetrahedra none of them flat whose volumes add up to det A times the reference volume,
// overlapping nowhere (the absolute volumes add up too), the value split twice over for a
// hexahedron (both forms); and at every corner of every tetrahedron the value carried is
// the linear field there, midpoints and face centres included. 12 and 16 nodes: none.
TEST_F(SectionMesh, TheSplitTetrahedraFillEachShapeAndCarryALinearFieldExactly) {
    struct Case {
        int nodes;
        double referenceVolume;
        int16_t sectionCount, valueCount;
    };
    const Case cases[] = {{4, 1.0 / 6, 1, 1},  {6, 0.5, 24, 3},   {8, 1.0, 40, 10}, {10, 1.0 / 6, 8, 8},
                          {15, 0.5, 24, 24}, {20, 1.0, 40, 40}, {12, 0, 0, 0},    {16, 0, 0, 0}};
    const double det = shearDeterminant();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nodes);
        beginSectionMesh();
        std::vector<Point> points;
        for (const Point& r : referenceNodes(c.nodes)) points.push_back(mapped(r));
        Element* e = solid(nodesAt(points));
        const double volume = det * c.referenceVolume;

        for (bool render : {false, true}) {
            SCOPED_TRACE(render ? "render split" : "section split");
            int16_t count = render ? splitElementIntoRenderTetrahedra(e) : splitElementIntoSectionTetrahedra(e);
            ASSERT_EQ(count, c.sectionCount);
            ASSERT_EQ(TetraWorkList.count, c.sectionCount);
            double sum = 0, absolute = 0;
            for (int16_t t = 0; t < count; ++t) {
                const SectionTetrahedron& tet = TetraWorkList.tetrahedra[t];
                EXPECT_EQ(tet.parentElement, e);
                EXPECT_EQ(tet.nodeCount, 4);
                double v = tetrahedronVolume(tet.nodes[0]->screenCoordinates, tet.nodes[1]->screenCoordinates,
                                             tet.nodes[2]->screenCoordinates, tet.nodes[3]->screenCoordinates);
                EXPECT_GT(std::fabs(v), 1e-6 * volume) << t;
                sum += v, absolute += std::fabs(v);
                for (Node* n : tet.nodes) {
                    EXPECT_NEAR(sectionNodeData(n).resultValue, linearField(n->screenCoordinates), 1e-12) << t;
                    EXPECT_NEAR(sectionNodeData(n).isoValue, linearField(n->screenCoordinates), 1e-12) << t;
                }
            }
            EXPECT_NEAR(std::fabs(sum), volume, 1e-12);
            EXPECT_NEAR(absolute, volume, 1e-12);
        }

        double rows[40][4][4];
        int16_t count = -1;
        EXPECT_EQ(splitElementIntoValueTetrahedra(e, rows, &count), c.valueCount);
        ASSERT_EQ(count, c.valueCount);
        double absolute = 0;
        for (int16_t t = 0; t < count; ++t) {
            absolute += std::fabs(tetrahedronVolume(rows[t][0], rows[t][1], rows[t][2], rows[t][3]));
            for (auto& corner : rows[t]) EXPECT_NEAR(corner[3], linearField(corner), 1e-12) << t;
        }
        EXPECT_NEAR(absolute, (c.nodes == 8 ? 2 : 1) * volume, 1e-12);
    }
}

// The unit cube as 2 x 2 x 2 bricks cut by x + y + z = 1.5 in the plane's frame: the cut is
// the regular hexagon of side sqrt(1/2) through the six edge midpoints, area 3 sqrt(3) / 4.
// The vertices, back in model coordinates, lie on the plane and carry the linear field's
// value there; vertices shared by neighbouring tetrahedra and bricks are one vertex each.
TEST_F(SectionMesh, ACubeOfBricksCutByATiltedPlaneGivesTheHexagonWithExactValues) {
    std::vector<Point> grid;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) grid.push_back({0.5 * i, 0.5 * j, 0.5 * k});
    nodesAt(grid);
    auto at = [](int i, int j, int k) { return modelTables.nodeTable[i + 3 * j + 9 * k]; };
    std::vector<Element*> bricks;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                bricks.push_back(solid({at(i, j, k), at(i + 1, j, k), at(i + 1, j + 1, k), at(i, j + 1, k),
                                        at(i, j, k + 1), at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)}));
    const double r3 = 1 / std::sqrt(3.0);
    ClippingPlane.normal[0] = ClippingPlane.normal[1] = ClippingPlane.normal[2] = r3;
    ClippingPlane.point[0] = ClippingPlane.point[1] = ClippingPlane.point[2] = 0.5;
    setClipPlaneFrame();
    transformNodesToPlaneFrame();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        double height = n->screenCoordinates[2];
        setSectionNodeValues(n, height, linearField(n->coordinates));
        sectionNodeData(n).side = std::fabs(height) < CoincidenceTolerance ? 0 : height > 0 ? 1 : -1;
    }
    sectionMeshTables.firstVertexMark = 0;
    for (Element* e : bricks) {
        int16_t count = splitElementIntoSectionTetrahedra(e);
        ASSERT_EQ(count, 40);
        for (int16_t t = 0; t < count; ++t) cutTetrahedronAtLevel(nullptr, TetraWorkList.tetrahedra[t], 0.0);
    }
    transformPointsFromPlaneFrame(0, sectionMeshTables.nodeCount);

    double area = 0;
    for (int32_t f = 0; f < sectionMeshTables.faceCount; ++f) {
        const RenderFace* face = static_cast<const RenderFace*>(sectionMeshTables.faces[f]);
        area += triangleArea(face->vertices[0]->coordinates, face->vertices[1]->coordinates, face->vertices[2]->coordinates);
    }
    EXPECT_NEAR(area, 3 * std::sqrt(3.0) / 4, 1e-12);
    const int32_t vertices = sectionMeshTables.nodeCount;
    ASSERT_GT(vertices, 6);
    for (int32_t i = 0; i < vertices; ++i) {
        const Node* v = sectionMeshTables.nodes[i];
        const double* x = v->coordinates;
        EXPECT_NEAR(x[0] + x[1] + x[2], 1.5, 1e-12) << i;
        EXPECT_NEAR(sectionNodeData(v).resultValue, linearField(x), 1e-12) << i;
        for (int32_t k = 0; k < i; ++k)
            EXPECT_FALSE(isSamePoint(x, sectionMeshTables.nodes[k]->coordinates, 1e-9)) << i << " and " << k;
    }
    const Point corners[6] = {{1, 0.5, 0}, {0.5, 1, 0}, {0, 1, 0.5}, {0, 0.5, 1}, {0.5, 0, 1}, {1, 0, 0.5}};
    for (const Point& p : corners) {
        bool found = false;
        for (int32_t i = 0; i < vertices; ++i) found = found || isSamePoint(p.data(), sectionMeshTables.nodes[i]->coordinates, 1e-12);
        EXPECT_TRUE(found) << p[0] << " " << p[1] << " " << p[2];
    }
}

// Cuts of single tetrahedra, by the corners' level values: the triangles made, the vertices
// they share, a corner at the level counting as below, and a second cut (its first-vertex
// mark past the first cut's vertices) making its own vertices.
TEST_F(SectionMesh, TetrahedraCutIntoTrianglesThatShareTheirVerticesWithinOneCut) {
    struct Case {
        const char* what;
        double values[5];       // nodes 0-3 and the apex 4 of the second tetrahedron (0, 1, 2, 4)
        double level;
        int32_t faces, vertices;
    };
    const Case cases[] = {
        {"one above: a triangle each, the cuts of 0-1 and 0-2 shared", {1, -1, -1, -1, -1}, 0, 2, 4},
        {"two above: two triangles each, the face 0-1-2's cuts shared", {1, 1, -1, -1, -1}, 0, 4, 6},
        {"three above: one each, nothing shared", {1, 1, 1, -1, -1}, 0, 2, 6},
        {"a corner at the level, the rest above: the cut points merge on it", {0, 1, 1, 1, 1}, 0, 0, 1},
        {"all at or below the level: nothing", {0, -1, -2, 0, -3}, 0, 0, 0},
        {"all above: nothing", {1, 2, 3, 4, 5}, 0, 0, 0},
        {"level values within 1e-6: cut at the middle", {1e-7, 1e-7, -5e-7, -5e-7, -5e-7}, 0, 4, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        beginSectionMesh();
        startFreshModel();
        std::vector<Node*> n = nodesAt({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}});
        for (int k = 0; k < 5; ++k) setSectionNodeValues(n[(size_t)k], c.values[k], 10.0 * k);
        SectionTetrahedron first{{n[0], n[1], n[2], n[3]}, 4, nullptr}, second{{n[0], n[1], n[2], n[4]}, 4, nullptr};
        sectionMeshTables.firstVertexMark = 0;
        int32_t made = cutTetrahedronAtLevel(nullptr, first, c.level) + cutTetrahedronAtLevel(nullptr, second, c.level);
        EXPECT_EQ(made, c.faces);
        EXPECT_EQ(sectionMeshTables.faceCount, c.faces);
        EXPECT_EQ(sectionMeshTables.nodeCount, c.vertices);
        for (int32_t i = 0; i < sectionMeshTables.nodeCount; ++i) {
            const Node* v = sectionMeshTables.nodes[i];
            const SectionNodeData& d = sectionNodeData(v);
            ASSERT_NE(d.parents[0], nullptr);
            // The vertex lies at t along its parents, its value interpolated alike.
            const SectionNodeData& a = sectionNodeData(d.parents[0]);
            const SectionNodeData& b = sectionNodeData(d.parents[1]);
            EXPECT_NEAR(d.resultValue, (1 - d.t) * a.resultValue + d.t * b.resultValue, 1e-12) << i;
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(v->coordinates[j], (1 - d.t) * d.parents[0]->coordinates[j] + d.t * d.parents[1]->coordinates[j],
                            1e-12) << i;
        }
    }

    // Two levels of one pair of tetrahedra: each cut its own vertices.
    beginSectionMesh();
    startFreshModel();
    std::vector<Node*> n = nodesAt({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}});
    const double values[5] = {1, -1, -1, -1, -1};
    for (int k = 0; k < 5; ++k) setSectionNodeValues(n[(size_t)k], values[k], 0);
    SectionTetrahedron first{{n[0], n[1], n[2], n[3]}, 4, nullptr}, second{{n[0], n[1], n[2], n[4]}, 4, nullptr};
    for (double level : {0.0, 0.5}) {
        sectionMeshTables.firstVertexMark = sectionMeshTables.nodeCount;
        cutTetrahedronAtLevel(nullptr, first, level);
        cutTetrahedronAtLevel(nullptr, second, level);
    }
    EXPECT_EQ(sectionMeshTables.nodeCount, 8);
    EXPECT_EQ(sectionMeshTables.faceCount, 4);
    // The second cut's first vertex: on 0-3 (the last corner below comes first) at level 0.5.
    EXPECT_NEAR(sectionMeshTables.nodes[4]->coordinates[2], 0.25, 1e-12);
    EXPECT_NEAR(sectionMeshTables.nodes[0]->coordinates[2], 0.5, 1e-12);
}

// Two unit bricks sharing the face x = 1: one node for each of its four edge midpoints and
// its centre, 2 x 19 - 5 new nodes in all; with equal diagonals every face centre lies on
// the diagonal through the lowest-numbered of its four nodes, on both sides of the shared
// face. A face whose diagonals differ takes the midpoint of the shorter one.
TEST_F(SectionMesh, NeighbouringBricksShareTheirFaceCentreOnTheDiagonalThroughTheLowestNode) {
    std::vector<Point> points;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) points.push_back({(double)i, (double)j, (double)k});
    std::vector<Node*> n = nodesAt(points);
    auto at = [&](int i, int j, int k) { return n[(size_t)(i + 3 * j + 6 * k)]; };
    Element* left = solid({at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0), at(0, 0, 1), at(1, 0, 1), at(1, 1, 1), at(0, 1, 1)});
    // The right brick numbered from another corner, so its shared face comes in another order.
    Element* right = solid({at(2, 1, 0), at(1, 1, 0), at(1, 0, 0), at(2, 0, 0), at(2, 1, 1), at(1, 1, 1), at(1, 0, 1), at(2, 0, 1)});
    ASSERT_EQ(splitElementIntoSectionTetrahedra(left), 40);
    ASSERT_EQ(splitElementIntoSectionTetrahedra(right), 40);
    EXPECT_EQ(sectionMeshTables.newNodeCount, 33);
    const double centre[3] = {1, 0.5, 0.5};
    int found = 0;
    for (int32_t i = 0; i < sectionMeshTables.newNodeCount; ++i) {
        Node* c = sectionMeshTables.newNodes[i];
        if (!isSamePoint(c->screenCoordinates, centre, 1e-12)) continue;
        ++found;
        // The shared face's nodes 1, 4, 7, 10: the lowest, node 1, is on the chosen diagonal 1-10.
        const SectionNodeData& d = sectionNodeData(c);
        std::set<const Node*> parents = {d.parents[0], d.parents[1]};
        EXPECT_EQ(parents, (std::set<const Node*>{at(1, 0, 0), at(1, 1, 1)}));
    }
    EXPECT_EQ(found, 1);

    // A face stretched along one diagonal: the centre is the shorter one's midpoint.
    beginSectionMesh();
    startFreshModel();
    // Diagonal 0-2 is sqrt(10.25) long, 1-3 sqrt(10): 1-3 wins over the lowest node's.
    std::vector<Node*> q = nodesAt({{0, 0, 0}, {3, 0, 0}, {3, 1, 0.5}, {0, 1, 0}});
    Node* c = findOrCreateFaceCentreNode(q[0], q[2], q[1], q[3]);
    const SectionNodeData& d = sectionNodeData(c);
    EXPECT_EQ((std::set<const Node*>{d.parents[0], d.parents[1]}), (std::set<const Node*>{q[1], q[3]}));
    const double middle[3] = {1.5, 0.5, 0};
    EXPECT_TRUE(isSamePoint(c->screenCoordinates, middle, 1e-12));
}

// The boundary triangles of each unit shape: areas adding up to its surface, every element
// edge flagged 1 in exactly the two triangles that border it, each quadrilateral's diagonal
// flagged 0 in its two, and the corner nodes only of quadratic shapes.
TEST_F(SectionMesh, ElementFacesTriangulateWithTheirEdgesFlaggedAndDiagonalsNot) {
    struct Case {
        int nodes;
        int16_t triangles;
        double area;
        size_t edges, diagonals;
        std::vector<int> corners;
    };
    const double s2 = std::sqrt(2.0), s3 = std::sqrt(3.0);
    const Case cases[] = {
        {4, 4, 1.5 + s3 / 2, 6, 0, {0, 1, 2, 3}},
        {10, 4, 1.5 + s3 / 2, 6, 0, {0, 2, 4, 9}},
        {6, 8, 3 + s2, 9, 3, {0, 1, 2, 3, 4, 5}},
        {15, 8, 3 + s2, 9, 3, {0, 2, 4, 9, 11, 13}},
        {8, 12, 6, 12, 6, {0, 1, 2, 3, 4, 5, 6, 7}},
        {20, 12, 6, 12, 6, {0, 2, 4, 6, 12, 14, 16, 18}},
        {12, 0, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nodes);
        startFreshModel();
        Element* e = solid(nodesAt(referenceNodes(c.nodes)));
        EdgeFlaggedTriangle triangles[12];
        int16_t count = -1;
        EXPECT_EQ(triangulateElementFacesWithEdgeFlags(e, triangles, &count), c.triangles);
        ASSERT_EQ(count, c.triangles);
        std::set<const Node*> allowed;
        for (int k : c.corners) allowed.insert(e->nodes[k]);
        std::map<std::pair<const Node*, const Node*>, std::pair<int, int>> uses;   // flagged, unflagged
        double area = 0;
        for (int16_t t = 0; t < count; ++t) {
            const EdgeFlaggedTriangle& r = triangles[t];
            EXPECT_EQ(r.cleared, 0);
            area += triangleArea(r.nodes[0]->coordinates, r.nodes[1]->coordinates, r.nodes[2]->coordinates);
            for (int k = 0; k < 3; ++k) {
                EXPECT_TRUE(allowed.count(r.nodes[k])) << t;
                const Node *a = r.nodes[k], *b = r.nodes[(k + 1) % 3];
                auto& use = uses[{std::min(a, b), std::max(a, b)}];
                (r.edgeFlags[k] ? use.first : use.second)++;
            }
        }
        EXPECT_NEAR(area, c.area, 1e-12);
        size_t edges = 0, diagonals = 0;
        for (auto& [pair, use] : uses) {
            EXPECT_TRUE((use.first == 2 && use.second == 0) || (use.first == 0 && use.second == 2));
            (use.first ? edges : diagonals)++;
        }
        EXPECT_EQ(edges, c.edges);
        EXPECT_EQ(diagonals, c.diagonals);
    }
}

// A 2 x 2 x 2 cube of 20-node bricks as one volume mesh, cut by the tilted plane
// z = 0.3 + 0.4 x in its frame: the cut is the 1 x sqrt(1.16) rectangle (corners
// (0, y, 0.3) and (1, y, 0.7)), crossing the lattice at x = 0.5, z = 0.5. Every vertex lies
// on the plane with the linear field's value there; a second, interface volume over the
// same bricks and an element left out by the filter add nothing. Each section vertex gets
// one zeroed vertex-data record, linked from the faces that use it.
TEST_F(SectionMesh, ACubeOfQuadraticBricksIsCutIntoTheRectangleOfTheTiltedPlane) {
    std::map<std::array<int, 3>, Node*> lattice;
    auto at = [&](int i, int j, int k) {
        Node*& n = lattice[{i, j, k}];
        if (!n) {
            double p[3] = {0.25 * i, 0.25 * j, 0.25 * k};
            n = addNodeAt(p);
        }
        return n;
    };
    // The 20 nodes of the brick with its low corner at lattice (2i, 2j, 2k).
    const int ring[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    const int risers[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    std::vector<Element*> bricks;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                std::vector<Node*> nodes;
                for (auto& r : ring) nodes.push_back(at(2 * i + r[0], 2 * j + r[1], 2 * k));
                for (auto& r : risers) nodes.push_back(at(2 * i + r[0], 2 * j + r[1], 2 * k + 1));
                for (auto& r : ring) nodes.push_back(at(2 * i + r[0], 2 * j + r[1], 2 * k + 2));
                bricks.push_back(solid(nodes));
            }
    // An extra brick far away, crossed too, that the filter refuses.
    std::vector<Point> far;
    for (const Point& r : referenceNodes(20)) far.push_back({r[0], r[1] + 5, r[2]});
    for (const Point& p : far) addNodeAt(p.data());
    std::vector<Node*> farNodes(modelTables.nodeTable + modelTables.nodeCount - 20, modelTables.nodeTable + modelTables.nodeCount);
    Element* refused = solid(farNodes);
    bricks.push_back(refused);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = -7;

    std::vector<VolumeMesh*> volumes;
    for (int16_t kind : {0, 902}) {
        VolumeMesh* volume = createVolumeMeshRecord();
        volume->kindCode = kind;
        volume->elementCount = (int32_t)bricks.size();
        volume->elements = allocateArray<Element*>(volume->elementCount);
        std::copy(bricks.begin(), bricks.end(), volume->elements);
        appendVolumeMesh(volume);
        volumes.push_back(volume);
    }
    const double length = std::sqrt(1.16);
    ClippingPlane.normal[0] = -0.4 / length, ClippingPlane.normal[1] = 0, ClippingPlane.normal[2] = 1 / length;
    ClippingPlane.point[0] = 0, ClippingPlane.point[1] = 0, ClippingPlane.point[2] = 0.3;
    setClipPlaneFrame();
    transformNodesToPlaneFrame();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        setSectionNodeValues(n, n->screenCoordinates[2], linearField(n->coordinates));
    }
    auto notRefused = [](const Element* e, void* context) { return e != static_cast<Element*>(context); };
    int32_t added = cutVolumeElementsByClipPlane(nullptr, notRefused, refused);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) EXPECT_EQ(modelTables.nodeTable[i]->index, i);
    transformPointsFromPlaneFrame(0, sectionMeshTables.nodeCount);
    attachSectionVertexData();

    ASSERT_EQ(added, sectionMeshTables.faceCount);
    double area = 0;
    for (int32_t f = 0; f < sectionMeshTables.faceCount; ++f) {
        const RenderFace* face = static_cast<const RenderFace*>(sectionMeshTables.faces[f]);
        EXPECT_NE(face->element, refused);
        area += triangleArea(face->vertices[0]->coordinates, face->vertices[1]->coordinates, face->vertices[2]->coordinates);
        for (int k = 0; k < 3; ++k) {
            ASSERT_NE(face->auxiliaryVertices[k], nullptr);
            EXPECT_EQ(face->auxiliaryVertices[k], renderFaceList.auxiliaryVertices[face->vertices[k]->index]);
        }
    }
    EXPECT_NEAR(area, length, 1e-12);
    const int32_t vertices = sectionMeshTables.nodeCount;
    ASSERT_EQ(renderFaceList.auxiliaryVertexCount, vertices);
    for (int32_t i = 0; i < vertices; ++i) {
        const Node* v = sectionMeshTables.nodes[i];
        const double* x = v->coordinates;
        EXPECT_EQ(v->index, i);
        EXPECT_EQ(renderFaceList.auxiliaryVertices[i]->useCount, 0);
        EXPECT_NEAR(x[2], 0.3 + 0.4 * x[0], 1e-12) << i;
        EXPECT_NEAR(sectionNodeData(v).resultValue, linearField(x), 1e-12) << i;
        EXPECT_TRUE(x[0] > -1e-12 && x[0] < 1 + 1e-12 && x[1] > -1e-12 && x[1] < 1 + 1e-12) << i;
        for (int32_t k = 0; k < i; ++k)
            EXPECT_FALSE(isSamePoint(x, sectionMeshTables.nodes[k]->coordinates, 1e-9)) << i << " and " << k;
    }
    const Point corners[4] = {{0, 0, 0.3}, {1, 0, 0.7}, {1, 1, 0.7}, {0, 1, 0.3}};
    for (const Point& p : corners) {
        bool found = false;
        for (int32_t i = 0; i < vertices; ++i) found = found || isSamePoint(p.data(), sectionMeshTables.nodes[i]->coordinates, 1e-12);
        EXPECT_TRUE(found) << p[0] << " " << p[1] << " " << p[2];
    }
    reserveAuxiliaryVertexList(-1);
    for (VolumeMesh* volume : volumes) {
        freeBlock(volume->elements);
        volume->elements = nullptr;
        volume->elementCount = 0;
    }
}

// A linear wedge beside a 15-node one across their face y = 0 (both sheared): the linear
// wedge's split takes that face's four edge midpoints from the model, the quadratic wedge's
// mid-side nodes 1, 6, 7 and 10, and its centre from the new nodes the other split made (or
// makes it for the other), whichever is split first: 3 + 12 - 5 = 10 new nodes, none at a
// model node. A second model node at a midpoint, later in the table, is passed over. Each
// wedge fills its volume with the linear field exact at every corner.
TEST_F(SectionMesh, ALinearWedgeBesideAQuadraticOneTakesTheQuadraticMidSideNodesOfTheirFace) {
    for (bool quadraticFirst : {true, false}) {
        SCOPED_TRACE(quadraticFirst ? "quadratic wedge first" : "linear wedge first");
        beginSectionMesh();
        startFreshModel();
        std::vector<Point> points;
        for (const Point& r : referenceNodes(15)) points.push_back(mapped(r));
        for (const Point& r : std::vector<Point>{{0, -1, 0}, {0, -1, 1}, {0.5, 0, 0}}) points.push_back(mapped(r));
        std::vector<Node*> n = nodesAt(points);
        Node* duplicate = n[17];
        Element* quadratic = solid(std::vector<Node*>(n.begin(), n.begin() + 15));
        Element* linear = solid({n[0], n[15], n[2], n[9], n[16], n[11]});
        const double det = shearDeterminant();
        std::set<const Node*> linearNodes;
        for (Element* e : quadraticFirst ? std::vector<Element*>{quadratic, linear} : std::vector<Element*>{linear, quadratic}) {
            ASSERT_EQ(splitElementIntoSectionTetrahedra(e), 24);
            double volume = 0;
            for (int16_t t = 0; t < TetraWorkList.count; ++t) {
                const SectionTetrahedron& tet = TetraWorkList.tetrahedra[t];
                volume += std::fabs(tetrahedronVolume(tet.nodes[0]->screenCoordinates, tet.nodes[1]->screenCoordinates,
                                                      tet.nodes[2]->screenCoordinates, tet.nodes[3]->screenCoordinates));
                for (Node* v : tet.nodes) {
                    EXPECT_NEAR(sectionNodeData(v).resultValue, linearField(v->screenCoordinates), 1e-12);
                    if (e == linear) linearNodes.insert(v);
                }
            }
            EXPECT_NEAR(volume, 0.5 * det, 1e-12);
        }
        for (int k : {1, 6, 7, 10}) EXPECT_EQ(linearNodes.count(n[(size_t)k]), 1u) << "mid-side node " << k;
        EXPECT_EQ(linearNodes.count(duplicate), 0u);
        EXPECT_EQ(linearNodes.size(), 18u);
        EXPECT_EQ(sectionMeshTables.newNodeCount, 10);
        const Point centre = mapped({0.5, 0, 0.5});
        int32_t atCentre = 0;
        for (int32_t i = 0; i < sectionMeshTables.newNodeCount; ++i) {
            const Node* v = sectionMeshTables.newNodes[i];
            atCentre += isSamePoint(v->screenCoordinates, centre.data(), 1e-12);
            for (const Node* m : n) EXPECT_FALSE(isSamePoint(v->screenCoordinates, m->screenCoordinates, 1e-12)) << i;
        }
        EXPECT_EQ(atCentre, 1);
    }
}

}  // namespace
