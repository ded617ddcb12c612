// The advancing-front and recursive-subdivision tetrahedral meshers over a table of
// closed surfaces: positive
// tetrahedra whose volumes add up to the volume the triangles enclose, faces matching the
// input triangles, the Euler characteristic of a ball or of a holed block, quadratic
// tetrahedra on 6-node surfaces, the shape quality and the first point over a slab,
// the refusals; subdivision's small cells, its failures and the 2-D element shape kept.
#include <gtest/gtest.h>

#include "mesh/advancing_front.h"
#include "mesh/closed_surface.h"
#include "mesh/recursive_subdivision.h"
#include "mesh/region_mesh_records.h"
#include "mesh/volume_front.h"
#include "mesh/volume_mesh_panel.h"
#include "mesh/volume_meshing.h"
#include "mesh/volume_quality.h"
#include "model/element_shapes.h"
#include "platform/settings_folder.h"
#include "tests/mesh/closed_surfaces.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

using Point = std::array<double, 3>;
using Tri = std::array<int, 3>;

struct Shape {
    std::vector<Point> points;
    std::vector<Tri> triangles;   // outward
};

Shape shell() { return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}}; }
Shape bipyramid() {
    return {{{0, 0, 0}, {1, 0, 0}, {0.3, 0.9, 0}, {0.4, 0.3, 0.8}, {0.45, 0.35, -0.7}},
            {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}, {1, 0, 4}, {2, 1, 4}, {0, 2, 4}}};
}
Shape octahedron() {
    return {{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
            {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}}};
}
// A prism over the polygon (counter-clockwise, fan-triangulable from vertex 0) from z 0 to h.
Shape prism(const std::vector<std::array<double, 2>>& polygon, double h) {
    Shape s;
    const int n = (int)polygon.size();
    for (double z : {0.0, h})
        for (const auto& p : polygon) s.points.push_back({p[0], p[1], z});
    for (int k = 1; k + 1 < n; ++k) {
        s.triangles.push_back({0, k + 1, k});
        s.triangles.push_back({n, n + k, n + k + 1});
    }
    for (int k = 0; k < n; ++k) {
        int a = k, b = (k + 1) % n;
        s.triangles.push_back({a, b, n + b});
        s.triangles.push_back({a, n + b, n + a});
    }
    return s;
}
Shape cube() { return prism({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1); }
// The L-shaped prism of volume 3: its polygon fans from the reflex corner.
Shape lPrism() { return prism({{1, 1}, {1, 2}, {0, 2}, {0, 0}, {2, 0}, {2, 1}}, 1); }
Shape sphere() {
    Shape s;
    icosphereTriangles(&s.points, &s.triangles);
    return s;
}

// The unit cube's faces split into d x d squares, each square into two triangles along
// the same diagonal.
Shape dividedCube(int d) {
    Shape s;
    std::map<std::array<int, 3>, int> index;
    auto point = [&](std::array<int, 3> g) {
        auto [at, fresh] = index.emplace(g, (int)s.points.size());
        if (fresh) s.points.push_back({(double)g[0] / d, (double)g[1] / d, (double)g[2] / d});
        return at->second;
    };
    // The fixed axis, its side, and the axes u, v with u x v outward.
    const int faces[6][4] = {{0, 0, 2, 1}, {0, 1, 1, 2}, {1, 0, 0, 2}, {1, 1, 2, 0}, {2, 0, 1, 0}, {2, 1, 0, 1}};
    for (const auto& f : faces)
        for (int i = 0; i < d; ++i)
            for (int j = 0; j < d; ++j) {
                auto at = [&](int du, int dv) {
                    std::array<int, 3> g{};
                    g[(size_t)f[0]] = f[1] * d, g[(size_t)f[2]] = i + du, g[(size_t)f[3]] = j + dv;
                    return point(g);
                };
                s.triangles.push_back({at(0, 0), at(1, 0), at(1, 1)});
                s.triangles.push_back({at(0, 0), at(1, 1), at(0, 1)});
            }
    return s;
}

// The shape's triangles as a surface mesh laid out as the volume mesh benchmark lays its
// cube: nodes in the order of the points, sides sorted by their points. The front's
// course hangs on these orders.
SurfaceMesh* benchLaidSurface(const Shape& shape) {
    std::vector<Node*> nodes;
    for (const Point& p : shape.points) nodes.push_back(addNodeAt(p.data()));
    SurfaceMesh* surface = createSurfaceMeshRecord();
    surface->elementCount = (int32_t)shape.triangles.size();
    surface->elements = allocateArray<Element*>(surface->elementCount);
    std::set<std::pair<int, int>> sides;
    for (size_t t = 0; t < shape.triangles.size(); ++t) {
        Element* e = createElementRecord(3, 2);
        for (int k = 0; k < 3; ++k) {
            int a = shape.triangles[t][(size_t)k], b = shape.triangles[t][(size_t)(k + 1) % 3];
            e->nodes[k] = nodes[(size_t)a];
            sides.insert({std::min(a, b), std::max(a, b)});
        }
        surface->elements[t] = e;
    }
    surface->nodeCount = (int32_t)nodes.size();
    surface->nodes = allocateArray<Node*>(surface->nodeCount);
    std::copy(nodes.begin(), nodes.end(), surface->nodes);
    surface->edgeCount = (int32_t)sides.size();
    surface->edges = allocateArray<SurfaceEdge*>(surface->edgeCount);
    int32_t i = 0;
    for (const auto& side : sides) surface->edges[i++] = createSurfaceEdgeRecord(nodes[(size_t)side.first], nodes[(size_t)side.second]);
    appendSurfaceMesh(surface);
    return surface;
}

Shape voxelLayer(const std::vector<std::array<int, 2>>& cells) {
    Shape s;
    voxelLayerTriangles(cells, &s.points, &s.triangles);
    return s;
}

// One surface mesh of the shape's triangles; with quadratic, 6-node triangles whose
// mid-side nodes sit at the middle of their straight sides.
SurfaceMesh* surfaceOf(const Shape& shape, bool quadratic) {
    std::vector<Node*> nodes;
    for (const Point& p : shape.points) nodes.push_back(addNodeAt(p.data()));
    std::map<std::pair<Node*, Node*>, Node*> middle;
    auto mid = [&](Node* a, Node* b) {
        auto key = std::minmax(a, b);
        Node*& m = middle[key];
        if (!m) {
            double at[3];
            for (int i = 0; i < 3; ++i) at[i] = (a->coordinates[i] + b->coordinates[i]) / 2;
            m = addNodeAt(at);
        }
        return m;
    };
    std::vector<Element*> elements;
    for (const Tri& t : shape.triangles) {
        Node* a = nodes[(size_t)t[0]];
        Node* b = nodes[(size_t)t[1]];
        Node* c = nodes[(size_t)t[2]];
        if (quadratic) elements.push_back(elementOver({a, mid(a, b), b, mid(b, c), c, mid(c, a)}, nullptr, 2));
        else elements.push_back(elementOver({a, b, c}, nullptr, 2));
    }
    return triangulatedSurface(elements);
}

// The corner faces of a tetrahedron of 4 or 10 nodes.
std::array<FaceKey, 4> facesOf(const Element* t) {
    const int* c;
    static const int linear[4] = {0, 1, 2, 3}, quadratic[4] = {0, 2, 4, 9};
    c = t->nodeCount == 10 ? quadratic : linear;
    Node* const* n = t->nodes;
    return {faceKey(n[c[0]], n[c[1]], n[c[2]]), faceKey(n[c[0]], n[c[1]], n[c[3]]), faceKey(n[c[0]], n[c[2]], n[c[3]]),
            faceKey(n[c[1]], n[c[2]], n[c[3]])};
}

// Positive in the committed order: the apex against the normal of the first three corners,
// where the tetrahedron's shape functions give a positive Jacobian.
double straightVolume(const Element* t) {
    static const int quadratic[4] = {0, 2, 4, 9};
    const double* p[4];
    for (int k = 0; k < 4; ++k) p[k] = t->nodes[t->nodeCount == 10 ? quadratic[k] : k]->coordinates;
    double u[3], v[3], w[3];
    for (int i = 0; i < 3; ++i) u[i] = p[1][i] - p[0][i], v[i] = p[2][i] - p[0][i], w[i] = p[3][i] - p[0][i];
    return -(w[0] * (u[1] * v[2] - u[2] * v[1]) - w[1] * (u[0] * v[2] - u[2] * v[0]) + w[2] * (u[0] * v[1] - u[1] * v[0])) / 6;
}

class AdvancingFront : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        resetVolumeMeshOptions();
        volumeMeshAlgorithm = advancingFrontVolumeMeshing;
        unbalancedEdgeReported = 0;
    }
    void TearDown() override {
        freeVolumeFront();
        resetVolumeMeshOptions();
        meshDiagnosticPreference = meshDiagnosticMode = meshRunAborted = 0;
        selectionState.pickedSurfaceCount = 0;
        EmptyModel::TearDown();
    }
    static std::string dataPath(const char* name) { return std::string(QUADRIVEL_TEST_DATA) + "/volume-meshing/" + name; }

    // Checks of the newest volume mesh against its bounding triangles.
    static void expectSoundMesh(const std::vector<SurfaceMesh*>& surfaces, double volume, int euler) {
        ASSERT_GT(modelTables.volumeMeshCount, 0);
        const VolumeMesh* mesh = modelTables.volumeMeshTable[modelTables.volumeMeshCount - 1];
        ASSERT_GT(mesh->elementCount, 0);
        double sum = 0;
        std::map<FaceKey, int> faceUse;
        std::set<std::pair<const Node*, const Node*>> edges;
        std::set<const Node*> corners;
        for (int32_t e = 0; e < mesh->elementCount; ++e) {
            const Element* t = mesh->elements[e];
            double v = straightVolume(t);
            EXPECT_GT(v, 0) << "element " << e;
            sum += v;
            for (const FaceKey& f : facesOf(t)) ++faceUse[f];
            for (const FaceKey& f : facesOf(t))
                for (int a = 0; a < 3; ++a) {
                    corners.insert(f[(size_t)a]);
                    for (int b = a + 1; b < 3; ++b) edges.insert({f[(size_t)a], f[(size_t)b]});
                }
        }
        EXPECT_NEAR(sum, volume, 1e-10 * volume);
        std::set<FaceKey> boundary;
        for (const SurfaceMesh* s : surfaces)
            for (int32_t e = 0; e < s->elementCount; ++e) {
                const Element* t = s->elements[e];
                int step = t->nodeCount == 6 ? 2 : 1;
                boundary.insert(faceKey(t->nodes[0], t->nodes[step], t->nodes[2 * step]));
            }
        for (const FaceKey& f : boundary) EXPECT_EQ(faceUse[f], 1) << "a boundary triangle";
        for (const auto& [f, uses] : faceUse)
            if (!boundary.count(f)) EXPECT_EQ(uses, 2) << "an inner face";
        long long chi = (long long)corners.size() - (long long)edges.size() + (long long)faceUse.size() - mesh->elementCount;
        EXPECT_EQ(chi, euler);
        expectQuadraticNodes(surfaces, mesh);
    }

    // 10-node tetrahedra: on a surface edge the surface's own mid-side node, on every
    // other edge one node shared by all its tetrahedra, at the middle; the eight
    // sub-tetrahedra of each add up to its straight volume.
    static void expectQuadraticNodes(const std::vector<SurfaceMesh*>& surfaces, const VolumeMesh* mesh) {
        std::map<std::pair<const Node*, const Node*>, const Node*> surfaceMid, volumeMid;
        auto key = [](const Node* a, const Node* b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); };
        for (const SurfaceMesh* s : surfaces)
            for (int32_t e = 0; e < s->elementCount; ++e) {
                const Element* t = s->elements[e];
                if (t->nodeCount == 6)
                    for (int k = 1; k < 6; k += 2) surfaceMid[key(t->nodes[k - 1], t->nodes[(k + 1) % 6])] = t->nodes[k];
            }
        static const int edge[6][3] = {{0, 1, 2}, {2, 3, 4}, {4, 5, 0}, {0, 6, 9}, {2, 7, 9}, {4, 8, 9}};
        static const int sub[8][4] = {{0, 1, 5, 6}, {1, 2, 3, 7}, {5, 3, 4, 8}, {6, 7, 8, 9},
                                      {1, 8, 3, 7}, {1, 8, 7, 6}, {1, 8, 6, 5}, {1, 8, 5, 3}};
        for (int32_t e = 0; e < mesh->elementCount; ++e) {
            const Element* t = mesh->elements[e];
            if (t->nodeCount != 10) continue;
            for (const auto& r : edge) {
                const Node* a = t->nodes[r[0]];
                const Node* m = t->nodes[r[1]];
                const Node* b = t->nodes[r[2]];
                for (int i = 0; i < 3; ++i) EXPECT_NEAR(m->coordinates[i], (a->coordinates[i] + b->coordinates[i]) / 2, 1e-12);
                auto onSurface = surfaceMid.find(key(a, b));
                if (onSurface != surfaceMid.end()) EXPECT_EQ(m, onSurface->second) << "a surface edge";
                auto [at, fresh] = volumeMid.emplace(key(a, b), m);
                if (!fresh) EXPECT_EQ(at->second, m) << "an edge of two tetrahedra";
            }
            double parts = 0;
            for (const auto& q : sub) {
                const double* p[4];
                for (int k = 0; k < 4; ++k) p[k] = t->nodes[q[k]]->coordinates;
                double u[3], v[3], w[3];
                for (int i = 0; i < 3; ++i) u[i] = p[1][i] - p[0][i], v[i] = p[2][i] - p[0][i], w[i] = p[3][i] - p[0][i];
                parts += std::fabs(w[0] * (u[1] * v[2] - u[2] * v[1]) - w[1] * (u[0] * v[2] - u[2] * v[0]) + w[2] * (u[0] * v[1] - u[1] * v[0])) / 6;
            }
            EXPECT_NEAR(parts, std::fabs(straightVolume(t)), 1e-12 * std::max(1.0, std::fabs(straightVolume(t))));
        }
    }
};

// Every shape of the table through the advancing front, from the picked surface to the
// committed volume mesh.
TEST_F(AdvancingFront, EveryClosedSurfaceOfTheTableGivesASoundVolumeMesh) {
    struct Case {
        const char* name;
        Shape (*shape)();
        bool quadratic;
    } cases[] = {{"shell", shell, false},   {"bipyramid", bipyramid, false}, {"octahedron", octahedron, false},
                 {"cube", cube, false},     {"L-prism", lPrism, false},      {"sphere", sphere, false},
                 {"quadratic sphere", sphere, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceMesh* surface = surfaceOf(c.shape(), c.quadratic);
        double volume = enclosedVolume({surface});
        pickSurfaces({surface});
        ReportRecorder recorder;
        ASSERT_EQ(meshVolumeByAdvancingFront(), 1) << (recorder.notices().empty() ? recorder.logText() : recorder.notices()[0]);
        EXPECT_TRUE(recorder.notices().empty()) << recorder.notices()[0];
        expectSoundMesh({surface}, volume, 1);
    }
    {
        SCOPED_TRACE("holed cube");
        StoredSurface holed = readStoredSurface(dataPath("holed_cube_4.txt"));
        double volume = enclosedVolume({holed.surface});
        pickSurfaces({holed.surface});
        ReportRecorder recorder;
        ASSERT_EQ(meshVolumeByAdvancingFront(), 1) << (recorder.notices().empty() ? recorder.logText() : recorder.notices()[0]);
        expectSoundMesh({holed.surface}, volume, 0);
        holed.surface->selected = 0;
    }
    {
        SCOPED_TRACE("row of two holes");
        std::vector<std::array<int, 2>> cells = holedRowCells(2);
        SurfaceMesh* surface = surfaceOf(voxelLayer(cells), false);
        pickSurfaces({surface});
        ReportRecorder recorder;
        ASSERT_EQ(meshVolumeByAdvancingFront(), 1) << (recorder.notices().empty() ? recorder.logText() : recorder.notices()[0]);
        expectSoundMesh({surface}, (double)cells.size(), -1);
    }
}

// Unit cubes of d x d squares a face through the advancing front: 13, where the front
// once folded (tetrahedra inside out, their volumes adding to more than the cube's), and
// 14 to 17 and 22, where it once put trial points behind a face and new points into ever
// thinner gaps until it stuck or ran on for minutes, and 18 to 20, where it was left with
// pockets no face could start on: positive tetrahedra that fill the cube exactly, each
// surface triangle the face of one.
TEST_F(AdvancingFront, FinelyDividedCubesAreFilledByTheFront) {
    std::vector<int> sizes;
    for (int d = 3; d <= 20; ++d) sizes.push_back(d);
    sizes.push_back(22);
    for (int d : sizes) {
        SCOPED_TRACE(testing::Message() << d << " squares a side");
        SurfaceMesh* surface = benchLaidSurface(dividedCube(d));
        pickSurfaces({surface});
        ReportRecorder recorder;
        ASSERT_EQ(meshVolumeByAdvancingFront(), 1) << (recorder.notices().empty() ? recorder.logText() : recorder.notices()[0]);
        expectSoundMesh({surface}, 1.0, 1);
        const VolumeMesh* mesh = modelTables.volumeMeshTable[modelTables.volumeMeshCount - 1];
        double sum = 0;
        for (int32_t e = 0; e < mesh->elementCount; ++e) sum += straightVolume(mesh->elements[e]);
        EXPECT_NEAR(sum, 1.0, 1e-12);
        surface->selected = 0;
    }
}

// The last pocket the front of the cube of 18 squares a face left on the cube's bottom:
// a square of the surface (split along a diagonal) under three inner nodes, ten faces
// round seven nodes, thinner than the faces are wide. No face admitted a tetrahedron by
// the usual measures and the new points of the last resort halved the gap again and
// again until the run gave up; filled from one inner point seeing every face, it is a
// sound mesh of the pocket with no sliver in it.
TEST_F(AdvancingFront, AThinPocketNoFaceCanStartOnIsFilled) {
    const double a = 7.0 / 9, b = 5.0 / 6, c = 0.5, d = 5.0 / 9;
    Shape pocket{{{a, c, 0},
                  {b, c, 0},
                  {a, d, 0},
                  {b, d, 0},
                  {0.75300702849949763, 0.48765432098765427, 0.049598276946092715},
                  {0.71600174796389604, 0.58024691358024694, 0.042329753388749787},
                  {0.78393507973991927, 0.48860712031161407, 0.1402653311659447}},
                 {{4, 5, 2}, {3, 0, 2}, {5, 1, 3}, {6, 1, 5}, {1, 6, 0}, {0, 6, 4}, {4, 6, 5}, {0, 4, 2}, {2, 5, 3}, {1, 0, 3}}};
    SurfaceMesh* surface = surfaceOf(pocket, false);
    const double volume = enclosedVolume({surface});
    pickSurfaces({surface});
    ReportRecorder recorder;
    ASSERT_EQ(meshVolumeByAdvancingFront(), 1) << (recorder.notices().empty() ? recorder.logText() : recorder.notices()[0]);
    expectSoundMesh({surface}, volume, 1);
    const VolumeMesh* mesh = modelTables.volumeMeshTable[modelTables.volumeMeshCount - 1];
    for (int32_t e = 0; e < mesh->elementCount; ++e) EXPECT_GT(computeTetraShapeQuality(mesh->elements[e]->nodes), 0.01) << "element " << e;
}

// A pocket the front of the cube of 20 squares a face left at its side: six nodes, eight
// faces, a sheet whose best inner point gives a worst shape just under 0.01. Refused, the
// last resort put points into it that made it only larger, until the run gave up; filled,
// the tetrahedra are positive and fill it exactly.
TEST_F(AdvancingFront, AFlatPocketWhoseBestInnerPointIsNearlyASliverIsFilled) {
    const double a = 0.084852813742385666, b = 0.076367532368147098, c = 0.18333333333333335;
    const double d = 0.41666666666666669, e = 0.31666666666666665;
    Shape pocket{{{a, c, e}, {0, 0.2, 0.35}, {0, 0.15, 0.35}, {a, 0.13333333333333333, d}, {0, 0.15, 0.4}, {b, c, d}},
                 {{0, 2, 1}, {3, 5, 4}, {4, 0, 3}, {3, 1, 5}, {2, 5, 1}, {5, 2, 4}, {1, 3, 0}, {0, 4, 2}}};
    SurfaceMesh* surface = surfaceOf(pocket, false);
    const double volume = enclosedVolume({surface});
    pickSurfaces({surface});
    ReportRecorder recorder;
    ASSERT_EQ(meshVolumeByAdvancingFront(), 1) << (recorder.notices().empty() ? recorder.logText() : recorder.notices()[0]);
    expectSoundMesh({surface}, volume, 1);
}

// Two pockets the front of the cube of 31 squares a face left, six nodes and eight faces
// each, that no division on their own corners fills (every diagonal leaves a tetrahedron
// inside out). The first is seen whole from inner points giving at best a worst shape of
// about 0.0034, under the floor of the usual fill; the second only from a sliver of room,
// where the search from the centre of volume stalls below 0. Both were refused to the end,
// while the last resort's new points grew a third pocket beside them from 14 faces to 54
// and the run gave up. Filled, the tetrahedra are positive and fill them exactly.
TEST_F(AdvancingFront, PocketsSeenWholeOnlyFromASliverOfRoomAreFilled) {
    const Shape pockets[] = {{{{0.935484, 0.483871, 0},
                               {0.935484, 0.516129, 0},
                               {0.924731, 0.462366, 0.054744},
                               {0.918021, 0.533813, 0.093115},
                               {0.926219, 0.511411, 0.04311},
                               {0.928916, 0.516833, 0.04584}},
                              {{0, 5, 3}, {4, 5, 1}, {2, 4, 1}, {3, 5, 4}, {0, 1, 5}, {2, 1, 0}, {0, 3, 2}, {3, 4, 2}}},
                             {{{0, 0.967742, 0.129032},
                               {0.032258, 1, 0.096774},
                               {0.064516, 1, 0.096774},
                               {0.043011, 0.978548, 0.11828},
                               {0.032258, 0.989247, 0.107095},
                               {0.034678, 0.979926, 0.117537}},
                              {{2, 3, 0}, {4, 5, 1}, {3, 5, 0}, {4, 0, 5}, {2, 4, 1}, {0, 4, 2}, {1, 3, 2}, {1, 5, 3}}}};
    for (const Shape& pocket : pockets) {
        SCOPED_TRACE(&pocket == &pockets[0] ? "seen from a room of shape 0.0034" : "seen from a sliver of room");
        SurfaceMesh* surface = surfaceOf(pocket, false);
        const double volume = enclosedVolume({surface});
        pickSurfaces({surface});
        ReportRecorder recorder;
        ASSERT_EQ(meshVolumeByAdvancingFront(), 1) << (recorder.notices().empty() ? recorder.logText() : recorder.notices()[0]);
        expectSoundMesh({surface}, volume, 1);
        surface->selected = 0;
    }
}

// An inner node of the unit cube joined to its twelve triangles has the eight corners as
// neighbours: smoothing takes it to the centre, and the corners stay.
TEST_F(AdvancingFront, SmoothingTakesAnInnerNodeToTheMeanOfItsNeighbours) {
    Shape box = cube();
    std::vector<Node*> corners;
    for (const Point& p : box.points) corners.push_back(addNodeAt(p.data()));
    Node* inner = addNodeAt(std::array<double, 3>{0.3, 0.4, 0.45}.data());
    std::vector<Element*> tetrahedra;
    for (const Tri& t : box.triangles)
        tetrahedra.push_back(element({corners[(size_t)t[0]], corners[(size_t)t[1]], corners[(size_t)t[2]], inner}, nullptr, 3));
    EXPECT_GT(smoothInteriorNodes(tetrahedra), 0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(inner->coordinates[i], 0.5, 1e-12);
    for (size_t k = 0; k < corners.size(); ++k)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(corners[k]->coordinates[i], box.points[k][(size_t)i]);
    double sum = 0;
    for (const Element* t : tetrahedra) {
        EXPECT_GT(straightVolume(t), 0);
        sum += straightVolume(t);
    }
    EXPECT_NEAR(sum, 1, 1e-12);
    for (Element* t : tetrahedra) destroyElementRecord(t);
}

// Over the front's own tetrahedra of a ball, an L-prism and a box of 2: the surface nodes
// stay, inner nodes move, no tetrahedron turns over or gets flat, the volumes still add up
// to the enclosed one, and the worst shape is no worse than before.
TEST_F(AdvancingFront, SmoothingTheFrontsInnerNodesKeepsEveryTetrahedronSound) {
    struct Case {
        const char* name;
        std::vector<SurfaceMesh*> (*surfaces)();
    } cases[] = {{"sphere", [] { return std::vector<SurfaceMesh*>{surfaceOf(sphere(), false)}; }},
                 {"L-prism", [] { return std::vector<SurfaceMesh*>{surfaceOf(lPrism(), false)}; }},
                 {"box of 2", [] { return BoxBuilder(2, {0, 0, 0}, 4, false, false).build(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SurfaceMesh*> surfaces = c.surfaces();
        const double volume = enclosedVolume(surfaces);
        std::map<Node*, Point> surfaceNodes;
        for (const SurfaceMesh* s : surfaces)
            for (int32_t e = 0; e < s->elementCount; ++e)
                for (int k = 0; k < s->elements[e]->nodeCount; ++k) {
                    Node* n = s->elements[e]->nodes[k];
                    surfaceNodes[n] = {n->coordinates[0], n->coordinates[1], n->coordinates[2]};
                }
        ASSERT_TRUE(advanceVolumeFront(surfaces.data(), (int32_t)surfaces.size()));
        std::vector<Element*> tetrahedra = frontRun().elements;
        frontRun().elements.clear();
        auto worst = [&] {
            double w = 1e300;
            for (Element* t : tetrahedra) w = std::min(w, computeTetraShapeQuality(t->nodes));
            return w;
        };
        std::map<Node*, Point> inner;
        for (Element* t : tetrahedra)
            for (int k = 0; k < 4; ++k)
                if (!surfaceNodes.count(t->nodes[k])) inner[t->nodes[k]] = {t->nodes[k]->coordinates[0], t->nodes[k]->coordinates[1], t->nodes[k]->coordinates[2]};
        ASSERT_FALSE(inner.empty());
        const double before = worst();
        EXPECT_GT(smoothInteriorNodes(tetrahedra), 0);
        EXPECT_GE(worst(), before);
        for (const auto& [n, p] : surfaceNodes)
            for (int i = 0; i < 3; ++i) EXPECT_EQ(n->coordinates[i], p[(size_t)i]);
        int moved = 0;
        for (const auto& [n, p] : inner) moved += n->coordinates[0] != p[0] || n->coordinates[1] != p[1] || n->coordinates[2] != p[2];
        EXPECT_GT(moved, 0);
        double sum = 0;
        for (Element* t : tetrahedra) {
            double v = -straightVolume(t);
            EXPECT_GT(v, 1e-9 * volume);
            sum += v;
            destroyElementRecord(t);
        }
        EXPECT_NEAR(sum, volume, 1e-10 * volume);
    }
}

// The shape quality: 1 for the regular tetrahedron, 0 for a flat one, in between for
// the corner of a cube (closed form 20.785 x 1 / 9^1.5 for edges 1, 1, 1, sqrt 2 x 3).
TEST_F(AdvancingFront, ShapeQualityIsOneForTheRegularTetrahedronAndZeroFlat) {
    const double r = 1 / std::sqrt(2.0);
    Node* regular[4] = {addNodeAt(std::array<double, 3>{1, 0, -r}.data()), addNodeAt(std::array<double, 3>{-1, 0, -r}.data()),
                        addNodeAt(std::array<double, 3>{0, 1, r}.data()), addNodeAt(std::array<double, 3>{0, -1, r}.data())};
    EXPECT_NEAR(computeTetraShapeQuality(regular), 1, 1e-4);
    Node* flat[4] = {addNodeAt(std::array<double, 3>{0, 0, 0}.data()), addNodeAt(std::array<double, 3>{1, 0, 0}.data()),
                     addNodeAt(std::array<double, 3>{0, 1, 0}.data()), addNodeAt(std::array<double, 3>{1, 1, 0}.data())};
    EXPECT_EQ(computeTetraShapeQuality(flat), 0);
    Node* corner[4] = {flat[0], flat[1], flat[2], addNodeAt(std::array<double, 3>{0, 0, 1}.data())};
    EXPECT_NEAR(computeTetraShapeQuality(corner), 20.785 / std::pow(9.0, 1.5), 1e-12);
}

// In a box of 2 whose faces are split into squares of 0.5, the first point a face step
// makes stands 1.2 times that face's size (its longest side, sqrt 0.5) above it: the
// opposite wall lies beyond twice the size.
TEST_F(AdvancingFront, TheFirstNewPointStandsOnePointTwoFaceSizesAboveItsFace) {
    std::vector<SurfaceMesh*> surfaces = BoxBuilder(2, {0, 0, 0}, 4, false, false).build();
    static int32_t nodesBefore;
    static double height, size;
    nodesBefore = modelTables.nodeCount;
    height = size = -1;
    visualizeProcess = 1;
    frontRun().visualizeFromElement = 0;
    auto keep = frontRun().waitForStepClick;
    auto keepDraw = frontRun().drawFront;
    frontRun().drawFront = nullptr;
    // Told of every element: the first one on a new node gives its height above the face.
    frontRun().waitForStepClick = [] {
        const VolumeFrontFace* face = volumeFront.currentFace;
        if (height >= 0 || modelTables.nodeCount == nodesBefore || !face) return;
        const Node* apex = modelTables.nodeTable[nodesBefore];
        height = heightAboveFace(face, apex->coordinates);
        size = face->sizeKey;
    };
    bool meshed = advanceVolumeFront(surfaces.data(), (int32_t)surfaces.size());
    frontRun().waitForStepClick = keep;
    frontRun().drawFront = keepDraw;
    frontRun().visualizeFromElement = -1;
    ASSERT_TRUE(meshed);
    EXPECT_NEAR(size, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(height, 1.2 * std::sqrt(0.5), 1e-12);
    // Uncommitted, in the front's own order: the apex on the face's normal side.
    double sum = 0;
    for (Element* e : frontRun().elements) sum -= straightVolume(e);
    EXPECT_NEAR(sum, 8, 1e-10);
    for (Element* e : frontRun().elements) destroyElementRecord(e);
    frontRun().elements.clear();
}

// Refusals leave the tables as they were: quadrilaterals, an open box (a triangle with a
// repeated node is refused by the front itself, see the front's tests).
TEST_F(AdvancingFront, RefusedSurfacesLeaveTheModelUnchanged) {
    struct Case {
        const char* name;
        const char* notice;
    } cases[] = {{"quadrilaterals", "All the elements of the selected surfaces should be 3-node triangles, or all 6-node triangles."},
                 {"open box", "The selected surfaces cannot form a closed 3-D volume."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SurfaceMesh*> surfaces;
        if (std::string(c.name) == "quadrilaterals") {
            std::vector<Node*> n;
            for (const Point& p : cube().points) n.push_back(addNodeAt(p.data()));
            const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
            std::vector<Element*> elements;
            for (const auto& q : quads) elements.push_back(elementOver({n[(size_t)q[0]], n[(size_t)q[1]], n[(size_t)q[2]], n[(size_t)q[3]]}, nullptr, 2));
            surfaces.push_back(triangulatedSurface(elements));
        } else surfaces = BoxBuilder(1, {3, 0, 0}, 1, false, false).build(2);
        pickSurfaces(surfaces);
        const int32_t nodes = modelTables.nodeCount, volumes = modelTables.volumeMeshCount;
        ReportRecorder recorder;
        int32_t result = meshVolumeByAdvancingFront();
        EXPECT_LE(result, 0);
        ASSERT_FALSE(recorder.notices().empty());
        EXPECT_EQ(recorder.notices()[0], c.notice);
        EXPECT_EQ(modelTables.nodeCount, nodes);
        EXPECT_EQ(modelTables.volumeMeshCount, volumes);
        EXPECT_EQ(recorder.logText().find("mesh time="), std::string::npos);
        freeVolumeFront();
        for (SurfaceMesh* s : surfaces) s->selected = 0;
    }
}

// A cut of the unit cube (12 outward triangles) along the loop (0,0,0), (1,0,0), (1,1,1),
// (0,1,1) of its edges, spanned by a fan from an inner apex placed so that the ray the
// parity test casts from the first fan triangle's centre passes within 1e-9 of the cube's
// edge x = y = 1, where neither face beside it counts the crossing. The span is inside (every
// fan triangle is the hull of two surface points and an inner one); the same fan from an apex
// outside the cube is not.
TEST_F(AdvancingFront, ASpanWhoseCentreRayGrazesACellEdgeIsTakenAsInside) {
    std::map<std::array<int, 3>, Node*> corner;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) {
                const double at[3] = {(double)i, (double)j, (double)k};
                corner[{i, j, k}] = addNodeAt(at);
            }
    // Each face's quadrilateral turning out of the cube, split along its first diagonal.
    const std::array<std::array<int, 3>, 4> quads[6] = {
        {{{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}}, {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
        {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}}, {{{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
        {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}}, {{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}}};
    std::vector<CellTriangle> cell;
    for (const auto& q : quads) {
        cell.push_back({{corner[q[0]], corner[q[1]], corner[q[2]]}});
        cell.push_back({{corner[q[0]], corner[q[2]], corner[q[3]]}});
    }
    const std::vector<Node*> loop = {corner[{0, 0, 0}], corner[{1, 0, 0}], corner[{1, 1, 1}], corner[{0, 1, 1}]};
    // The first fan triangle's centre c = X - 1.1 d, X = (1, 1, 0.8) on the edge, d the ray's
    // direction; the apex 3c less the loop's first two corners.
    const double d[3] = {0.5772, 0.6321, 0.5170}, x[3] = {1, 1, 0.8};
    double c[3], apex[3];
    for (int k = 0; k < 3; ++k) c[k] = x[k] - 1.1 * d[k];
    for (int k = 0; k < 3; ++k) apex[k] = 3 * c[k] - loop[0]->coordinates[k] - loop[1]->coordinates[k];
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(apex[k] > 0 && apex[k] < 1) << k;
    const double s = (1 - c[0]) / d[0];
    EXPECT_LT(std::fabs(c[1] + s * d[1] - 1), 1e-9);
    auto fanFrom = [&](const double* at) {
        Node* p = addNodeAt(at);
        std::vector<CellTriangle> fan;
        for (size_t i = 0; i < loop.size(); ++i) fan.push_back({{loop[i], loop[(i + 1) % loop.size()], p}});
        return fan;
    };
    EXPECT_TRUE(isSpanInsideCell(cell, fanFrom(apex), loop));
    const double outside[3] = {0.5, 1.6, -0.6};
    EXPECT_FALSE(isSpanInsideCell(cell, fanFrom(outside), loop));
}

// Recursive subdivision through the table: the shell is one tetrahedron, the bipyramid
// two on its equator, every mesh sound, those of the blocks of one, two and three holes
// too; a hollow block fails; the 2-D mesher's element shape is back afterwards.
TEST_F(AdvancingFront, RecursiveSubdivisionFillsSmallCellsAndReportsWhatItCannotCut) {
    struct Case {
        const char* name;
        Shape (*shape)();
        bool quadratic;
        int32_t tetrahedra;   // -1 any number
    } cases[] = {{"shell", shell, false, 1},          {"bipyramid", bipyramid, false, 2}, {"quadratic shell", shell, true, 1},
                 {"octahedron", octahedron, false, -1}, {"cube", cube, false, -1},         {"L-prism", lPrism, false, -1},
                 {"sphere", sphere, false, -1},        {"quadratic sphere", sphere, true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceMesh* surface = surfaceOf(c.shape(), c.quadratic);
        double volume = enclosedVolume({surface});
        pickSurfaces({surface});
        autoMeshElementShape = autoShapeQuadrilaterals;
        const int32_t nodes = modelTables.nodeCount, volumes = modelTables.volumeMeshCount;
        ReportRecorder recorder;
        EXPECT_TRUE(meshVolumeRecursively());
        EXPECT_EQ(autoMeshElementShape, autoShapeQuadrilaterals);
        EXPECT_NE(recorder.logText().find("mesh time="), std::string::npos);
        EXPECT_TRUE(recorder.notices().empty()) << recorder.notices()[0];
        ASSERT_EQ(modelTables.volumeMeshCount, volumes + 1);
        const VolumeMesh* mesh = modelTables.volumeMeshTable[volumes];
        if (c.tetrahedra > 0) EXPECT_EQ(mesh->elementCount, c.tetrahedra);
        expectSoundMesh({surface}, volume, 1);
        if (c.quadratic && c.tetrahedra > 0) {
            // The shell's own mid-side nodes: no node was added.
            EXPECT_EQ(modelTables.nodeCount, nodes);
            EXPECT_EQ(mesh->elements[0]->shapeCode, shapeTetra10);
        }
    }
    // The holed block: cut along two loops round its wall at once.
    StoredSurface holed = readStoredSurface(dataPath("holed_cube_4.txt"));
    double volume = enclosedVolume({holed.surface});
    pickSurfaces({holed.surface});
    const int32_t volumes = modelTables.volumeMeshCount;
    ReportRecorder recorder;
    EXPECT_TRUE(meshVolumeRecursively());
    EXPECT_TRUE(recorder.notices().empty()) << recorder.notices()[0];
    ASSERT_EQ(modelTables.volumeMeshCount, volumes + 1);
    expectSoundMesh({holed.surface}, volume, 0);
    holed.surface->selected = 0;
    // A square ring of eight unit cubes, its faces coplanar in many places.
    std::vector<std::array<int, 2>> ring;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            if (x != 1 || y != 1) ring.push_back({x, y});
    SurfaceMesh* ringSurface = surfaceOf(voxelLayer(ring), false);
    pickSurfaces({ringSurface});
    EXPECT_TRUE(meshVolumeRecursively());
    EXPECT_TRUE(recorder.notices().empty()) << recorder.notices()[0];
    ASSERT_EQ(modelTables.volumeMeshCount, volumes + 2);
    expectSoundMesh({ringSurface}, 8.0, 0);
    ringSurface->selected = 0;
    // Blocks of two and three holes in a row: each cut at a wall between two holes or
    // round one hole's wall, down to balls; V - E + F - T = 1 - holes.
    for (int holes : {2, 3}) {
        SCOPED_TRACE(holes);
        std::vector<std::array<int, 2>> ladder = holedRowCells(holes);
        SurfaceMesh* holedBlock = surfaceOf(voxelLayer(ladder), false);
        pickSurfaces({holedBlock});
        const int32_t before = modelTables.volumeMeshCount;
        ReportRecorder several;
        EXPECT_TRUE(meshVolumeRecursively());
        EXPECT_TRUE(several.notices().empty()) << several.notices()[0];
        ASSERT_EQ(modelTables.volumeMeshCount, before + 1);
        expectSoundMesh({holedBlock}, (double)ladder.size(), 1 - holes);
        holedBlock->selected = 0;
    }
    // The twisted prism that no tetrahedra on its own six corners fill: no corner can go
    // and no loop is spanned inside it; it fails and leaves the node table as it was.
    Shape twisted;
    for (int i = 0; i < 6; ++i) {
        double angle = 2 * M_PI * (i % 3) / 3 + (i < 3 ? 0 : M_PI / 6);
        twisted.points.push_back({std::cos(angle), std::sin(angle), i < 3 ? 0.0 : 1.0});
    }
    twisted.triangles = {{0, 2, 1}, {3, 4, 5}};
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3;
        twisted.triangles.push_back({i, j, 3 + j}), twisted.triangles.push_back({i, 3 + j, 3 + i});
    }
    SurfaceMesh* twistedSurface = surfaceOf(twisted, false);
    pickSurfaces({twistedSurface});
    const int32_t nodes = modelTables.nodeCount, meshes = modelTables.volumeMeshCount;
    ReportRecorder failure;
    EXPECT_TRUE(meshVolumeRecursively());
    ASSERT_EQ(failure.notices().size(), 1u);
    EXPECT_EQ(failure.notices()[0], "Automatic tetrahedronization failed!");
    EXPECT_EQ(modelTables.nodeCount, nodes);
    EXPECT_EQ(modelTables.volumeMeshCount, meshes);
    autoMeshElementShape = autoShapeTriangles;
}

// Slivers on the enclosing surface: round the chord a-b of a bipyramid over the points
// of its equator, the flat tetrahedron a b c e (shape 0.011) and the others of the chord.
// With two others the three become two on the equator's triangle (one fewer, no node);
// with three, the four are split at a new node amid the chord's ring; a flatter-than-0.05
// rule is kept to: at shape 0.065 nothing changes. The volume stays 2/3 of the equator's area.
TEST_F(AdvancingFront, SliversOnTheSurfaceAreFlippedOrSplitAcrossTheirInnerEdge) {
    struct Case {
        const char* name;
        std::vector<Point> equator;   // c, the lower points, e
        size_t tetrahedraAfter;
        int32_t nodesAdded;
        double volume;                // 2/3 of the equator's area
    } cases[] = {{"flip", {{1, 0, 0}, {0, -1, 0}, {-1, 0.05, 0}}, 2, 0, 2.0 / 3 * 1.025},
                 {"split", {{1, 0, 0}, {0.5, -1, 0}, {-0.5, -1, 0}, {-1, 0.05, 0}}, 8, 1, 2.0 / 3 * 1.5375},
                 {"round enough", {{1, 0, 0}, {0, -1, 0}, {-1, 0.3, 0}}, 3, 0, 2.0 / 3 * 1.15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* a = addNodeAt(std::array<double, 3>{0, 0, 1}.data());
        Node* b = addNodeAt(std::array<double, 3>{0, 0, -1}.data());
        std::vector<Node*> ring;
        for (const Point& p : c.equator) ring.push_back(addNodeAt(p.data()));
        const size_t n = ring.size();
        std::vector<CellTriangle> surface;
        std::vector<Element*> tetrahedra;
        for (size_t k = 0; k < n; ++k) {
            Node* p = ring[k];
            Node* q = ring[(k + 1) % n];
            surface.push_back({{a, p, q}}), surface.push_back({{b, q, p}});
            // The wedges between neighbours on the equator's lower side; the sliver a b c e
            // closes the ring across the top.
            if (k + 1 < n) tetrahedra.push_back(elementOver({a, b, q, p}, nullptr, 3));
            else tetrahedra.push_back(elementOver({a, b, ring[0], ring[n - 1]}, nullptr, 3));
        }
        Node* const sliver[4] = {a, b, ring[0], ring[n - 1]};
        double unused = 0;
        const double sliverShape = std::fabs(computeShapeRatioOfNodes(sliver, 4, &unused));
        const int32_t nodes = modelTables.nodeCount;
        removeSurfaceSlivers(surface, &tetrahedra);
        EXPECT_EQ(tetrahedra.size(), c.tetrahedraAfter);
        EXPECT_EQ(modelTables.nodeCount, nodes + c.nodesAdded);
        double sum = 0;
        for (Element* t : tetrahedra) {
            orientTetrahedron(t);
            sum += straightVolume(t);
            EXPECT_GT(straightVolume(t), 0);
            if (c.nodesAdded || c.tetrahedraAfter == 2) EXPECT_GT(computeElementShapeRatio(t), sliverShape);
        }
        EXPECT_NEAR(sum, c.volume, 1e-12);
        if (c.tetrahedraAfter == 2)
            for (Element* t : tetrahedra) {
                std::set<Node*> corners(t->nodes, t->nodes + 4);
                EXPECT_EQ(corners.count(ring[0]) + corners.count(ring[1]) + corners.count(ring[2]), 3u);
            }
        for (Element* t : tetrahedra) destroyElementRecord(t);
    }
}

// Unit cubes of 3 x 3 up to 6 x 6 squares a face, at every level of smoothing: the cuts
// across their flat faces are spanned with inner nodes, so no part is left a thin wafer
// that every later cut slices thinner; the mesh is sound and fills the cube.
TEST_F(AdvancingFront, RecursiveSubdivisionFillsFinelyDividedCubesAtEveryLevelOfSmoothing) {
    struct Case {
        int divisions;
        int16_t level;
        bool quadratic;   // 6-node triangles: 10-node tetrahedra, the cuts' edges with their own mid-side nodes
    } cases[] = {{3, 2, false}, {4, 1, false}, {4, 4, false}, {6, 3, false}, {3, 3, true}};
    // The inner nodes of the 4 x 4 cube at each level it is meshed at: the level reaches the cuts.
    std::map<int16_t, std::vector<std::array<double, 3>>> innerAtLevel;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.divisions << " a side, level " << c.level << (c.quadratic ? ", 6-node" : ""));
        std::vector<SurfaceMesh*> faces = BoxBuilder(1, {0, 0, 0}, c.divisions, c.quadratic, false).build();
        pickSurfaces(faces);
        smoothingLevel = c.level;
        const int32_t volumes = modelTables.volumeMeshCount;
        ReportRecorder recorder;
        EXPECT_TRUE(meshVolumeRecursively());
        ASSERT_TRUE(recorder.notices().empty()) << recorder.notices()[0];
        ASSERT_EQ(modelTables.volumeMeshCount, volumes + 1);
        expectSoundMesh(faces, 1.0, 1);
        // The cut surfaces' inner nodes stand inside the cube.
        const VolumeMesh* mesh = modelTables.volumeMeshTable[volumes];
        std::set<const Node*> inside;
        for (int32_t e = 0; e < mesh->elementCount; ++e)
            for (int k = 0; k < 4; ++k) {
                const double* p = mesh->elements[e]->nodes[k]->coordinates;
                bool in = true;
                for (int i = 0; i < 3; ++i) in = in && p[i] > 1e-9 && p[i] < 1 - 1e-9;
                if (in) inside.insert(mesh->elements[e]->nodes[k]);
            }
        EXPECT_FALSE(inside.empty());
        if (c.divisions == 4) {
            auto& at = innerAtLevel[c.level];
            for (const Node* n : inside) at.push_back({n->coordinates[0], n->coordinates[1], n->coordinates[2]});
            std::sort(at.begin(), at.end());
        }
        for (SurfaceMesh* f : faces) f->selected = 0;
    }
    EXPECT_NE(innerAtLevel[1], innerAtLevel[4]);
}

// Subdivision refuses quadrilaterals and open surfaces; an open one still logs its
// "mesh time" line and nothing else.
TEST_F(AdvancingFront, RecursiveSubdivisionRefusesQuadrilateralsAndOpenSurfaces) {
    std::vector<Node*> n;
    for (const Point& p : cube().points) n.push_back(addNodeAt(p.data()));
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    std::vector<Element*> elements;
    for (const auto& q : quads) elements.push_back(elementOver({n[(size_t)q[0]], n[(size_t)q[1]], n[(size_t)q[2]], n[(size_t)q[3]]}, nullptr, 2));
    SurfaceMesh* quadSurface = triangulatedSurface(elements);
    pickSurfaces({quadSurface});
    {
        ReportRecorder recorder;
        EXPECT_FALSE(meshVolumeRecursively());
        ASSERT_EQ(recorder.notices().size(), 1u);
        EXPECT_EQ(recorder.notices()[0], "All the elements of the selected surfaces should be 3-node triangles, or all 6-node triangles.");
        EXPECT_TRUE(recorder.logText().empty());
    }
    quadSurface->selected = 0;
    std::vector<SurfaceMesh*> open = BoxBuilder(1, {3, 0, 0}, 1, false, false).build(4);
    pickSurfaces(open);
    const int32_t nodes = modelTables.nodeCount;
    ReportRecorder recorder;
    EXPECT_FALSE(meshVolumeRecursively());
    ASSERT_FALSE(recorder.notices().empty());
    EXPECT_EQ(recorder.notices().back(), "The selected surfaces cannot form a closed 3-D volume.");
    std::string log = recorder.logText();
    EXPECT_EQ(log.rfind("mesh time=", 0), 0u) << log;
    EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
    EXPECT_EQ(modelTables.nodeCount, nodes);
    EXPECT_EQ(modelTables.volumeMeshCount, 0);
}

}  // namespace

