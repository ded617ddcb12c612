// Refilling cut tetrahedral volumes: point location, the cavity between kept tetrahedra
// and a cutting plane, its remeshing into sound 4- and 10-node meshes, the grouping of
// regions into volume meshes, and the failure path that leaves the model as it was.
#include <gtest/gtest.h>

#include "mesh/volume_meshing.h"
#include "model/element_type_codes.h"
#include "model/stage_table.h"
#include "platform/progress_panel.h"
#include "session/selection_state.h"
#include "tests/mesh/closed_surfaces.h"
#include "tests/mesh/cut_cube.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <cmath>
#include <map>
#include <set>

namespace {

// Places of the corners in a 10-node tetrahedron's node list; the others are mid-side nodes, 1, 3
// and 5 around the first face and 6, 7 and 8 on the edges up to node 9.
const int tet10Corner[4] = {0, 2, 4, 9};

const Node* cornerOf(const Element* t, int k) { return t->nodes[t->nodeCount == 10 ? tet10Corner[k] : k]; }

// A sixth of the triple product of the edges from corner 0. It is positive when corner 3 lies on
// the side the normal of 0-1-2 points to: corners at the origin and at 1 on x, y and z give +1/6.
// Mid-side nodes play no part.
double cornerVolume(const Element* t) {
    const double* p[4];
    for (int k = 0; k < 4; ++k) p[k] = cornerOf(t, k)->coordinates;
    double u[3], v[3], w[3];
    for (int k = 0; k < 3; ++k) u[k] = p[1][k] - p[0][k], v[k] = p[2][k] - p[0][k], w[k] = p[3][k] - p[0][k];
    return (w[0] * (u[1] * v[2] - u[2] * v[1]) - w[1] * (u[0] * v[2] - u[2] * v[0]) + w[2] * (u[0] * v[1] - u[1] * v[0])) / 6.0;
}

FaceKey cornerFace(const Element* t, int a, int b, int c) { return faceKey(cornerOf(t, a), cornerOf(t, b), cornerOf(t, c)); }
// Corners sit at 0, 2, 4 in a 6-node triangle and at 0, 1, 2 in a 3-node one. Leaving out the
// mid-side nodes makes the key comparable with cornerFace for both orders.
FaceKey triangleCorners(const Element* e) {
    int s = e->nodeCount == 6 ? 2 : 1;
    return faceKey(e->nodes[0], e->nodes[s], e->nodes[2 * s]);
}

// Base of the tests here. The remesh regions are reached through remeshingRun() and not owned by
// the test, so they have to be emptied between tests.
class CavityFixture : public EmptyModel {
protected:
    // A solid model: a plane model would become one with its first volume mesh.
    void SetUp() override {
        EmptyModel::SetUp();
        analysisSettings.modelClass = modelVolume;
    }
    void TearDown() override {
        // Every slot is released, whichever ones the test filled, and before the base class takes
        // down the model whose records the regions point to.
        for (int i = 0; i < maxRemeshRegions; ++i) releaseRemeshRegion(&remeshingRun().remeshRegions[i]);
        selectionState.pickedSurfaceCount = 0;
        EmptyModel::TearDown();
    }
};

class CavityModel : public CavityFixture, protected TetraBuilder {};

// A cube cut by a plane: kept tetrahedra on one side of a cavity, bounding surfaces around the cut
// part. Tests set quadratic before build(), call remeshAndAssemble() and hand its result to
// expectSoundCutVolume().
class CutCube : public CavityFixture, protected CutCubeBuilder {
protected:
    // Hides the builder's method of the same name, so that the tests taking a region pass the
    // removed tetrahedra to loose first.
    RemeshRegion& region() {
        for (Element* t : removed) loose(t);
        return CutCubeBuilder::region();
    }

    // Every check of a sound result: the volume, positive tetrahedra, faces shared by two
    // or matching one bounding triangle, the six surfaces, each facing out.
    void expectSoundCutVolume(const VolumeMesh* v) {
        double sum = 0;
        std::map<FaceKey, int> uses;
        for (int32_t e = 0; e < v->elementCount; ++e) {
            const Element* t = v->elements[e];
            EXPECT_EQ(t->nodeCount, quadratic ? 10 : 4);
            // The program's positive sense: the fourth corner behind the first face.
            double vol = -cornerVolume(t);
            EXPECT_GT(vol, 0);
            sum += vol;
            // Counts how many tetrahedra hold each face, keyed by its corners. A face between two
            // elements ends at 2 and one on the boundary at 1; a 3 would mean overlapping
            // elements.
            for (const auto& f : {std::array<int, 3>{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}}) ++uses[cornerFace(t, f[0], f[1], f[2])];
        }
        EXPECT_NEAR(sum, cut, 1e-10);
        std::set<FaceKey> boundary;
        for (const auto& [face, count] : uses) {
            EXPECT_LE(count, 2);
            if (count == 1) boundary.insert(face);
        }
        std::set<FaceKey> triangles;
        for (int16_t s = 0; s < v->surfaceCount; ++s)
            for (int32_t e = 0; e < v->surfaces[s]->elementCount; ++e) triangles.insert(triangleCorners(v->surfaces[s]->elements[e]));
        // Equality works both ways: a face used once without a bounding triangle is a gap inside
        // the mesh, and a triangle without such a face is a piece of boundary the elements do not
        // reach.
        EXPECT_EQ(boundary, triangles);
        // Compared as sets of pointers: the order is free, but the volume must be bounded by the
        // given surfaces themselves, not by copies.
        EXPECT_EQ(std::set<SurfaceMesh*>(v->surfaces, v->surfaces + v->surfaceCount),
                  std::set<SurfaceMesh*>(surfaces.begin(), surfaces.end()));
        // Outward: each bounding triangle's normal points away from the tetrahedron it covers.
        std::map<FaceKey, const Element*> holder;
        // A face inside the volume keeps whichever tetrahedron was written last. That does not
        // matter, as the lookups below are for bounding triangles, whose faces have a single
        // holder.
        for (int32_t e = 0; e < v->elementCount; ++e)
            for (const auto& f : {std::array<int, 3>{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}})
                holder[cornerFace(v->elements[e], f[0], f[1], f[2])] = v->elements[e];
        int inward = 0;
        for (const SurfaceMesh* s : surfaces)
            for (int32_t e = 0; e < s->elementCount; ++e) {
                const Element* tri = s->elements[e];
                const Element* t = holder[triangleCorners(tri)];
                int st = tri->nodeCount == 6 ? 2 : 1;
                const double *a = tri->nodes[0]->coordinates, *b = tri->nodes[st]->coordinates, *c = tri->nodes[2 * st]->coordinates;
                double u[3], w[3], nrm[3], centre[3] = {0, 0, 0};
                for (int k = 0; k < 3; ++k) u[k] = b[k] - a[k], w[k] = c[k] - a[k];
                computeCrossProduct(u, w, nrm);
                for (int k = 0; k < 4; ++k)
                    for (int i = 0; i < 3; ++i) centre[i] += cornerOf(t, k)->coordinates[i] / 4;
                // The triangle's normal against the direction from its first corner to the
                // centroid of the tetrahedron behind it. A positive product means that the normal
                // points into the volume.
                double into = 0;
                for (int i = 0; i < 3; ++i) into += nrm[i] * (centre[i] - a[i]);
                inward += into > 0;
            }
        EXPECT_EQ(inward, 0);
        // The volume once more, this time from the surfaces alone; it comes out right only if they
        // are closed and turned alike.
        EXPECT_NEAR(enclosedVolume(surfaces), cut, 1e-12);
    }

    // Runs the steps in the order they depend on each other: collect the cavity's triangles, turn
    // them alike, fill the cavity, group the tetrahedra into a volume mesh, turn its surfaces.
    // Returns the new mesh, or null after recording a failure.
    const VolumeMesh* remeshAndAssemble() {
        RemeshRegion& r = region();
        ReportRecorder recorder;
        buildCavityBoundary(&r);
        // An n x n layer of squares, each split into two triangles. With n = 4, say, that is 32
        // new faces, and the whole cavity has 32 + 4 * 8 + 32 = 96 triangles.
        EXPECT_EQ(r.newFaceCount, 2 * n * n);   // the kept cells' faces at x = 0.25
        // The cavity slab's sides and the plane; the x = 0 face and the kept cells' sides are covered.
        EXPECT_EQ(r.cutTriangleCount, r.newFaceCount + 4 * 2 * n + 2 * n * n);
        orientCavityTriangles(r.cutTriangles, r.cutTriangleCount, r.newFaceCount);
        // A closed cavity, consistently turned: every edge once each way.
        std::map<std::pair<const Node*, const Node*>, int> directed;
        // Each side is entered under its corners in the order the triangle runs through them; st
        // steps over the mid-side nodes of 6-node triangles.
        for (int32_t i = 0; i < r.cutTriangleCount; ++i) {
            const Element* e = r.cutTriangles[i];
            int st = e->nodeCount == 6 ? 2 : 1;
            for (int k = 0; k < 3; ++k) ++directed[{e->nodes[k * st], e->nodes[((k + 1) % 3) * st]}];
        }
        // One use in each direction means that exactly two triangles meet at the edge and run
        // along it in opposite senses. A hole would lack the reverse edge, and a wrongly turned
        // neighbour would give a count of 2.
        for (const auto& [edge, count] : directed) {
            EXPECT_EQ(count, 1);
            EXPECT_EQ(directed.count({edge.second, edge.first}), 1u);
        }
        // The ASSERT macros need a function returning void, so the failure is recorded by hand and
        // the caller asserts that the result is not null.
        if (!remeshRegionCavity(&r)) {
            ADD_FAILURE() << "remeshing failed";
            return nullptr;
        }
        EXPECT_TRUE(recorder.notices().empty());
        // The index the new mesh will get, read before anything is appended.
        const int32_t first = modelTables.volumeMeshCount;
        assembleRegionVolumes(&r, nullptr, nullptr);
        EXPECT_EQ(modelTables.volumeMeshCount, first + 1);
        EXPECT_EQ(r.cutTriangles, nullptr);   // released with its new faces
        // Takes the first and last index of a range, both included, hence the count less one.
        orientResultSurfaces(first, modelTables.volumeMeshCount - 1);
        // If no mesh was appended, first would be past the end of the table; the caller then gets
        // null.
        return modelTables.volumeMeshCount > first ? modelTables.volumeMeshTable[first] : nullptr;
    }
};

TEST_F(CavityModel, PointLocationFollowsListOrderAndThePlaneTolerance) {
    Node* o = node(0, 0, 0);
    Node* x = node(1, 0, 0);
    Node* y = node(0, 1, 0);
    Element* up = loose(tetra(o, x, y, node(0, 0, 1)));
    Element* down = loose(tetra(o, x, y, node(0, 0, -1)));
    // Four corners in the plane z = 0, so no volume at all: the side tests say little here, and
    // the tolerance and the bounding box have to decide.
    Element* flat = loose(tetra(node(5, 0, 0), node(6, 0, 0), node(5, 1, 0), node(6, 1, 0)));
    // Switched after the first three tetrahedra, which stay 4-node ones, so that the next gets 10
    // nodes.
    quadratic = true;
    Element* curvedless = loose(tetra(node(10, 0, 0), node(12, 0, 0), node(10, 2, 0), node(10, 0, 2)));
    // On a shared face the first tetrahedron in the list wins, hence the two orders. The point
    // (0.8, 0.8, 0.1) is within the box around the upper one but beyond its slanted face, as the
    // coordinates add up to 1.7 and not at most 1.
    struct Case {
        const char* what;
        std::vector<Element*> order;
        double point[3];
        Element* expected;
    } cases[] = {
        {"on the shared face, first listed above", {up, down}, {0.2, 0.2, 0}, up},
        {"on the shared face, first listed below", {down, up}, {0.2, 0.2, 0}, down},
        {"inside the lower one only", {up, down}, {0.2, 0.2, -0.1}, down},
        {"outside both", {up, down}, {0.8, 0.8, 0.1}, nullptr},
        {"within 1e-6 of all planes of a flat one", {flat}, {5.3, 0.3, 5e-7}, flat},
        {"in its box but 1e-3 off a flat one", {flat}, {5.3, 0.3, 1e-3}, nullptr},
        {"near the flat one's plane but beyond its box", {flat}, {7.5, 0.3, 5e-7}, nullptr},
    };
    for (const Case& c : cases) {
        // A bare record on the stack that borrows the case's list; it is not entered in the
        // model's tables.
        VolumeMesh volume{};
        volume.elements = const_cast<Element**>(c.order.data());
        volume.elementCount = (int32_t)c.order.size();
        Node* p = node(c.point[0], c.point[1], c.point[2]);
        // Must start as null: an entry already filled counts as located and is left alone, as the
        // end of this test shows.
        Element* found = nullptr;
        locateNodesInVolume(&volume, &p, 1, &found);
        EXPECT_EQ(found, c.expected) << c.what;
    }

    // A point in each of the eight sub-tetrahedra of a 10-node tetrahedron, at its centroid.
    static const int sub[8][4] = {{0, 1, 5, 6}, {1, 5, 6, 7}, {1, 2, 3, 7}, {1, 3, 5, 7},
                                  {3, 4, 5, 8}, {3, 5, 7, 8}, {5, 6, 7, 8}, {6, 7, 8, 9}};
    VolumeMesh volume{};
    Element* only[1] = {curvedless};
    volume.elements = only;
    volume.elementCount = 1;
    std::vector<Node*> points;
    // The centroid is the mean of the four nodes. For 0, 1, 5, 6, at (10, 0, 0), (11, 0, 0), (10,
    // 1, 0) and (10, 0, 1), it is (10.25, 0.25, 0.25).
    for (const auto& s : sub) {
        double c[3] = {0, 0, 0};
        for (int k : s)
            for (int i = 0; i < 3; ++i) c[i] += curvedless->nodes[k]->coordinates[i] / 4;
        points.push_back(node(c[0], c[1], c[2]));
    }
    // A node already located stays where it was, although this tetrahedron holds it too.
    points.push_back(node(10.2, 0.2, 0.2));
    std::vector<Element*> found(points.size(), nullptr);
    // The last point lies inside this tetrahedron too, but is entered as found in another one,
    // which the call must not overwrite.
    found.back() = up;
    locateNodesInVolume(&volume, points.data(), (int32_t)points.size(), found.data());
    for (int s = 0; s < 8; ++s) EXPECT_EQ(found[(size_t)s], curvedless) << "sub-tetrahedron " << s;
    EXPECT_EQ(found.back(), up);
}

TEST_F(CutCube, LinearTetrahedraFillTheCutSideWithAClosedOutwardBoundary) {
    build();
    // A set of their own marks the kept tetrahedra before remeshing, so that the end of the test
    // can tell whether they were taken over unchanged.
    PropertySet* own = propertySet(elementSolid);
    for (Element* t : kept) t->propertySet = own;
    const VolumeMesh* v = remeshAndAssemble();
    ASSERT_NE(v, nullptr);
    expectSoundCutVolume(v);
    // The kept tetrahedra are in the new mesh with their own property set.
    std::set<Element*> elements(v->elements, v->elements + v->elementCount);
    for (Element* t : kept) {
        EXPECT_EQ(elements.count(t), 1u);
        EXPECT_EQ(t->propertySet, own);
    }
}

TEST_F(CutCube, QuadraticTetrahedraFillItWithMidSideNodesAtTheMidpoints) {
    // Has to come before build(), which makes the elements.
    quadratic = true;
    build();
    const VolumeMesh* v = remeshAndAssemble();
    ASSERT_NE(v, nullptr);
    expectSoundCutVolume(v);
    // Each row holds the two corners of an edge and then the mid-side node between them, as places
    // in the element's node list.
    static const int edges[6][3] = {{0, 2, 1}, {2, 4, 3}, {4, 0, 5}, {0, 9, 6}, {2, 9, 7}, {4, 9, 8}};
    double worst = 0;
    std::map<std::pair<const Node*, const Node*>, const Node*> midOf;
    bool shared = true;
    for (int32_t e = 0; e < v->elementCount; ++e) {
        const Element* t = v->elements[e];
        for (const auto& edge : edges) {
            const Node *a = t->nodes[edge[0]], *b = t->nodes[edge[1]], *m = t->nodes[edge[2]];
            for (int i = 0; i < 3; ++i) worst = std::max(worst, std::fabs(m->coordinates[i] - (a->coordinates[i] + b->coordinates[i]) / 2));
            // Ordered by address, so an edge gets the same key from whichever end an element lists
            // it.
            auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
            // emplace leaves an existing entry as it is, so placed.first is the mid-side node seen
            // first on this edge; a different node now would mean that the edge has two.
            auto placed = midOf.emplace(key, m);
            shared = shared && placed.first->second == m;
        }
    }
    EXPECT_LE(worst, 1e-12);
    EXPECT_TRUE(shared);   // one mid-side node per edge across the elements
}

TEST_F(CavityModel, RegionsSharingAFaceBecomeOneMeshAndTouchingOnesStaySeparate) {
    // Sharing a face: one mesh, the shared surface dropped.
    Node* a = node(0, 0, 0);
    Node* b = node(1, 0, 0);
    Node* c = node(0, 1, 0);
    Element* above = tetra(a, b, c, node(0, 0, 1));
    Element* below = tetra(a, b, c, node(0, 0, -1));
    // A surface of the tetrahedron's faces except skip. An empty key matches none of them, so
    // FaceKey{} further down gives all four.
    auto outerFaces = [this](Element* t, const FaceKey& skip) {
        std::vector<Element*> faces;
        static const int f[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
        for (const auto& face : f)
            if (faceKey(t->nodes[face[0]], t->nodes[face[1]], t->nodes[face[2]]) != skip)
                faces.push_back(triangle(t->nodes[face[0]], t->nodes[face[1]], t->nodes[face[2]]));
        return triangulatedSurface(faces);
    };
    SurfaceMesh* shared = triangulatedSurface({triangle(a, b, c)});
    SurfaceMesh* top = outerFaces(above, faceKey(a, b, c));
    SurfaceMesh* bottom = outerFaces(below, faceKey(a, b, c));
    // Fills a region by hand as if its cavity had been remeshed. The arrays come from
    // allocateArray, since the region is released by the program's own code.
    auto fill = [](RemeshRegion& r, std::vector<Element*> tets, std::vector<SurfaceMesh*> bounds) {
        r.isActive = 1;
        r.allTetrahedra = allocateArray<Element*>((int32_t)tets.size());
        std::copy(tets.begin(), tets.end(), r.allTetrahedra);
        r.allTetrahedronCount = (int32_t)tets.size();
        r.regionSurfaces = allocateArray<SurfaceMesh*>((int32_t)bounds.size());
        std::copy(bounds.begin(), bounds.end(), r.regionSurfaces);
        r.regionSurfaceCount = (int16_t)bounds.size();
    };
    RemeshRegion* regions = remeshingRun().remeshRegions;
    fill(regions[0], {above}, {top, shared});
    // The shared surface stands last in one list and first in the other, so dropping it cannot
    // depend on its place.
    fill(regions[1], {below}, {shared, bottom});
    int32_t first = modelTables.volumeMeshCount;
    assembleRegionVolumes(&regions[0], &regions[1], nullptr);
    ASSERT_EQ(modelTables.volumeMeshCount, first + 1);
    const VolumeMesh* merged = modelTables.volumeMeshTable[first];
    EXPECT_EQ(merged->elementCount, 2);
    EXPECT_EQ(std::set<SurfaceMesh*>(merged->surfaces, merged->surfaces + merged->surfaceCount), (std::set<SurfaceMesh*>{top, bottom}));
    // The region has been given up, so the cases below can fill the same two slots again.
    EXPECT_FALSE(regions[0].isActive);

    // Touching along an edge or at a node: two meshes, each with its own surfaces.
    struct Touch {
        const char* what;
        int sharedCorners;
    } touches[] = {{"along an edge", 2}, {"at a node", 1}};
    for (const Touch& t : touches) {
        Node* p[4] = {node(5, 0, 0), node(6, 0, 0), node(5, 1, 0), node(5, 0, 1)};
        // The second tetrahedron lies on the other side, towards negative y and z. It takes over
        // p[0], and also p[1] when an edge is to be shared; otherwise its second corner goes to
        // (4, 0, 0).
        Node* q[4] = {p[0], t.sharedCorners > 1 ? p[1] : node(4, 0, 0), node(5, -1, 0), node(5, 0, -1)};
        Element* one = tetra(p[0], p[1], p[2], p[3]);
        Element* two = tetra(q[0], q[1], q[2], q[3]);
        SurfaceMesh* s1 = outerFaces(one, FaceKey{});
        SurfaceMesh* s2 = outerFaces(two, FaceKey{});
        fill(regions[0], {one}, {s1});
        fill(regions[1], {two}, {s2});
        first = modelTables.volumeMeshCount;
        assembleRegionVolumes(&regions[0], &regions[1], nullptr);
        // Two meshes are asserted before the table is read at first + 1. Without a common face the
        // regions must not be merged.
        ASSERT_EQ(modelTables.volumeMeshCount, first + 2) << t.what;
        const VolumeMesh* v1 = modelTables.volumeMeshTable[first];
        const VolumeMesh* v2 = modelTables.volumeMeshTable[first + 1];
        EXPECT_EQ(v1->elementCount, 1) << t.what;
        EXPECT_EQ(v2->elementCount, 1) << t.what;
        ASSERT_EQ(v1->surfaceCount, 1) << t.what;
        ASSERT_EQ(v2->surfaceCount, 1) << t.what;
        EXPECT_EQ(v1->surfaces[0], s1) << t.what;
        EXPECT_EQ(v2->surfaces[0], s2) << t.what;
    }
}

TEST_F(CavityModel, ACavityWithoutNewFacesKeepsItsTrianglesAsTheyAre) {
    std::vector<SurfaceMesh*> box = BoxBuilder(1, {0, 0, 0}, 1, false, false).build(2);
    // One triangle turned against its neighbours: nothing may turn it back here.
    std::swap(box[0]->elements[0]->nodes[0], box[0]->elements[0]->nodes[2]);
    RemeshRegion& r = remeshingRun().remeshRegions[0];
    r.isActive = 1;
    r.regionSurfaces = allocateArray<SurfaceMesh*>((int32_t)box.size());
    std::copy(box.begin(), box.end(), r.regionSurfaces);
    r.regionSurfaceCount = (int16_t)box.size();
    // Taken in the order of the surfaces and their elements, the order in which the cavity must
    // list them; the corners are copied because a turn would change them in place.
    std::vector<Element*> all;
    std::vector<std::vector<Node*>> order;
    for (SurfaceMesh* s : box)
        for (int32_t e = 0; e < s->elementCount; ++e) {
            all.push_back(s->elements[e]);
            order.emplace_back(s->elements[e]->nodes, s->elements[e]->nodes + 3);
        }
    ReportRecorder recorder;
    buildCavityBoundary(&r);
    EXPECT_EQ(r.newFaceCount, 0);
    ASSERT_EQ(r.cutTriangleCount, (int32_t)all.size());
    // With no new faces there is nothing to turn, so this call must leave even the reversed
    // triangle alone.
    orientCavityTriangles(r.cutTriangles, r.cutTriangleCount, r.newFaceCount);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(r.cutTriangles[i], all[i]);
        EXPECT_EQ(std::vector<Node*>(all[i]->nodes, all[i]->nodes + 3), order[i]);
    }
}

// A snapshot of what the failure must leave alone, field by field.
struct ModelPicture {
    std::vector<VolumeMesh*> volumes;
    std::vector<std::vector<Element*>> volumeElements;
    std::vector<std::vector<Node*>> volumeNodes;
    std::vector<std::vector<SurfaceMesh*>> volumeSurfaces;
    std::vector<SurfaceMesh*> surfaces;
    std::vector<std::vector<Element*>> surfaceElements;
    std::vector<std::vector<Node*>> elementNodes;
    std::vector<VolumeMesh*> stageVolumes;
    std::vector<SurfaceMesh*> stageSurfaces;
    int32_t nodeCount;
    // Compares member by member. The vectors hold pointers, so a record replaced by an equal copy
    // counts as a change.
    bool operator==(const ModelPicture&) const = default;
    // Copies the contents of the lists and not just their addresses, so edits made in place show
    // up too. It reads the first stage, which must therefore exist.
    static ModelPicture take() {
        ModelPicture p;
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            VolumeMesh* m = modelTables.volumeMeshTable[v];
            p.volumes.push_back(m);
            p.volumeElements.emplace_back(m->elements, m->elements + m->elementCount);
            p.volumeNodes.emplace_back(m->nodes, m->nodes + m->nodeCount);
            p.volumeSurfaces.emplace_back(m->surfaces, m->surfaces + m->surfaceCount);
        }
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            SurfaceMesh* m = modelTables.surfaceMeshTable[s];
            p.surfaces.push_back(m);
            p.surfaceElements.emplace_back(m->elements, m->elements + m->elementCount);
            for (int32_t e = 0; e < m->elementCount; ++e)
                p.elementNodes.emplace_back(m->elements[e]->nodes, m->elements[e]->nodes + m->elements[e]->nodeCount);
        }
        const Stage* stage = stageTables.stageTable[0];
        p.stageVolumes.assign(stage->volumeMeshes, stage->volumeMeshes + stage->volumeMeshCount);
        p.stageSurfaces.assign(stage->surfaceMeshes, stage->surfaceMeshes + stage->surfaceMeshCount);
        p.nodeCount = modelTables.nodeCount;
        return p;
    }
};

class StagedCutCube : public CutCube {
protected:
    void SetUp() override {
        CutCube::SetUp();
        // Set after the base class's SetUp, which prepares the model.
        analysisSettings.staged = 1;
    }
    // A volume mesh of the model that the operation does not touch.
    VolumeMesh* bystander() {
        std::vector<Element*> tets{tetra(node(3, 0, 0), node(4, 0, 0), node(3, 1, 0), node(3, 0, 1))};
        VolumeMesh* v = createVolumeMeshRecord();
        v->elements = allocateArray<Element*>(1);
        v->elements[0] = tets[0];
        v->elementCount = 1;
        v->nodes = allocateArray<Node*>(4);
        for (int k = 0; k < 4; ++k) v->nodes[k] = tets[0]->nodes[k];
        v->nodeCount = 4;
        appendVolumeMesh(v);
        return v;
    }
};

TEST_F(StagedCutCube, ACavityNoMesherFillsLeavesTheModelAsItWas) {
    build();
    bystander();
    // A triangle right across the slab: the cavity boundary crosses itself.
    SurfaceMesh* across = triangulatedSurface({triangle(node(0.3, -0.5, 0.5), node(0.3, 1.5, 0.4), node(0.3, 0.5, 1.6))});
    // Added before region() is called, so that it becomes part of the cavity's boundary. At x =
    // 0.3 it stands just past the kept cells' faces at x = 0.25.
    surfaces.push_back(across);
    ASSERT_TRUE(createStage());
    RemeshRegion& r = region();
    ReportRecorder recorder;
    buildCavityBoundary(&r);
    // Taken after the boundary has been built, so the comparison covers remeshRegionCavity alone.
    const ModelPicture before = ModelPicture::take();
    // Opened here so that the check below can tell that the failure path closes it.
    openProgressPanel("Remeshing...");
    EXPECT_FALSE(remeshRegionCavity(&r));
    EXPECT_EQ(recorder.notices(), std::vector<std::string>{"Tetrahedronization failed."});
    EXPECT_FALSE(isProgressPanelOpen());
    EXPECT_TRUE(ModelPicture::take() == before);
    EXPECT_EQ(selectionState.pickedSurfaceCount, 0);
    // No volume mesh has taken the kept tetrahedra over, so they are passed to loose like the
    // removed ones.
    for (Element* t : kept) loose(t);
}

TEST_F(StagedCutCube, ASingleStageListsTheNewMeshesAfterwards) {
    build();
    // The operand, in the stage, leaves the volume table before remeshing as the commands do.
    VolumeMesh* operand = bystander();
    ASSERT_TRUE(createStage());
    // The operand was appended last, so shortening the table by one takes out exactly that entry.
    // The record itself lives on until the end of the test.
    modelTables.volumeMeshTable[--modelTables.volumeMeshCount] = nullptr;
    const VolumeMesh* v = remeshAndAssemble();
    ASSERT_NE(v, nullptr);
    refreshStageObjectLists(3);
    const Stage* stage = stageTables.stageTable[0];
    // Same meshes in the same order as the volume table, which no longer holds the operand.
    EXPECT_EQ(std::vector<VolumeMesh*>(stage->volumeMeshes, stage->volumeMeshes + stage->volumeMeshCount),
              std::vector<VolumeMesh*>(modelTables.volumeMeshTable, modelTables.volumeMeshTable + modelTables.volumeMeshCount));
    EXPECT_EQ(stage->surfaceMeshCount, modelTables.surfaceMeshCount);
    EXPECT_EQ(stage->curveCount, modelTables.curveCount);
    for (int32_t i = 0; i < stage->volumeMeshCount; ++i) EXPECT_NE(stage->volumeMeshes[i], operand);
    // Being out of the table, the operand is out of the model's reach and the test has to destroy
    // it, after the last comparison with it.
    destroyVolumeMeshRecord(operand);
}

}  // namespace

namespace {

TEST_F(CavityModel, InteriorCurvesAndSurfacesAreDroppedAndBoundingOnesKept) {
    Node* a = node(0, 0, 0);
    Node* b = node(1, 0, 0);
    Node* c = node(0, 1, 0);
    Node* d = node(1, 1, 0);
    // Two triangles sharing the edge a-d: a curve along it lies inside the surface.
    SurfaceMesh* sheet = triangulatedSurface({triangle(a, b, d), triangle(a, d, c)});
    Curve* inner = chainCurve({a, d}, 2);
    Curve* rim = chainCurve({a, b}, 2);
    // A curve without nodes has no edge that could lie inside; it must count as not interior and
    // stay in the list.
    Curve* empty = createCurveRecord();
    appendCurve(empty);
    EXPECT_TRUE(isCurveInteriorToSurface(sheet, inner));
    EXPECT_FALSE(isCurveInteriorToSurface(sheet, rim));
    EXPECT_FALSE(isCurveInteriorToSurface(sheet, empty));
    sheet->curves = allocateArray<Curve*>(3);
    // The interior curve stands in the middle, so its removal has to close the gap and keep the
    // order of the other two.
    sheet->curves[0] = rim, sheet->curves[1] = inner, sheet->curves[2] = empty;
    sheet->curveCount = 3;
    // Set by hand, so that the checks below can see the flag cleared on the dropped curve and kept
    // on the other.
    inner->inUse = rim->inUse = 1;
    dropInteriorBoundaryCurves(sheet);
    ASSERT_EQ(sheet->curveCount, 2);
    EXPECT_EQ(sheet->curves[0], rim);
    EXPECT_EQ(sheet->curves[1], empty);
    EXPECT_EQ(inner->inUse, 0);
    EXPECT_EQ(rim->inUse, 1);

    // Two tetrahedra sharing the face a-b-c: a surface on it lies inside the volume.
    Element* above = tetra(a, b, c, node(0, 0, 1));
    Element* below = tetra(a, b, c, node(0, 0, -1));
    SurfaceMesh* shared = triangulatedSurface({triangle(a, b, c)});
    // This triangle is a face of the upper tetrahedron alone, so it bounds the volume.
    SurfaceMesh* side = triangulatedSurface({triangle(a, b, above->nodes[3])});
    VolumeMesh* volume = createVolumeMeshRecord();
    volume->elements = allocateArray<Element*>(2);
    volume->elements[0] = above, volume->elements[1] = below;
    volume->elementCount = 2;
    volume->surfaces = allocateArray<SurfaceMesh*>(2);
    volume->surfaces[0] = shared, volume->surfaces[1] = side;
    volume->surfaceCount = 2;
    appendVolumeMesh(volume);
    shared->inVolume = side->inVolume = 1;
    EXPECT_TRUE(isSurfaceInteriorToVolume(volume, shared));
    EXPECT_FALSE(isSurfaceInteriorToVolume(volume, side));
    dropInteriorBoundingSurfaces(volume);
    ASSERT_EQ(volume->surfaceCount, 1);
    EXPECT_EQ(volume->surfaces[0], side);
    // Like a dropped curve, the dropped surface loses its mark of belonging to a volume.
    EXPECT_EQ(shared->inVolume, 0);
}

TEST_F(CavityModel, ASurfacePieceIsInsideByItsFirstNodeOffTheCutLinesElseByItsCentroid) {
    Element* tet = loose(tetra(node(0, 0, 0), node(2, 0, 0), node(0, 2, 0), node(0, 0, 2)));
    // Not in the volume's list, so a node held by it counts as outside.
    Element* elsewhere = loose(tetra(node(5, 0, 0), node(6, 0, 0), node(5, 1, 0), node(5, 0, 1)));
    VolumeMesh volume{};
    Element* list[1] = {tet};
    volume.elements = list;
    volume.elementCount = 1;
    SurfaceMesh* piece = triangulatedSurface({triangle(node(0.2, 0.2, 0.2), node(0.6, 0.2, 0.2), node(0.2, 0.6, 0.2))});
    SurfaceMesh* outside = triangulatedSurface({triangle(node(3, 3, 3), node(4, 3, 3), node(3, 4, 3))});
    // For each node of the piece, containing gives the tetrahedron it was located in, or null, and
    // onCutLines is 1 if it lies on a cut line. The first node with a 0 decides alone, whatever
    // the later ones say. With three 1s the tetrahedra are ignored and the centroid decides: (1/3,
    // 1/3, 0.2) is inside, while that of the outside triangle is not, although all its nodes are
    // listed as held.
    struct Case {
        const char* what;
        SurfaceMesh* surface;
        std::vector<Element*> containing;
        std::vector<uint8_t> onCutLines;
        bool inside;
    } cases[] = {
        {"first node held by the volume", piece, {tet, nullptr, nullptr}, {0, 0, 0}, true},
        {"first node held by another volume", piece, {elsewhere, tet, tet}, {0, 0, 0}, false},
        {"first node unlocated", piece, {nullptr, tet, tet}, {0, 0, 0}, false},
        {"first off the cut lines is the second", piece, {nullptr, tet, nullptr}, {1, 0, 0}, true},
        {"all on the cut lines, centroid inside", piece, {nullptr, nullptr, nullptr}, {1, 1, 1}, true},
        {"all on the cut lines, centroid outside", outside, {tet, tet, tet}, {1, 1, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSurfaceInsideOtherVolume(c.surface, &volume, c.containing.data(), c.onCutLines.data()), c.inside) << c.what;
}

}  // namespace
