// The closed surface model: its checks on boxes with faults built in, the outward
// orientation of an inward box, and the exterior angles at flat and convex edges.
#include <gtest/gtest.h>

#include "mesh/closed_surface.h"
#include "mesh/region_mesh_records.h"
#include "session/selection_state.h"
#include "tests/mesh/closed_surfaces.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <cmath>

namespace {

// Builds boxes as surface meshes, picks them, and checks the closed surface model derived from
// that selection. The picked list, the closed surface and the notice flag are globals shared by
// the tests, so the fixture resets them around every test. The path is to pick surfaces, classify
// their elements, build the model, then orient it before asking for face directions or outward
// volume. Expected notices are compared as whole lists, so an extra or repeated message fails too.
class ClosedSurface : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        unbalancedEdgeReported = 0;
    }
    void TearDown() override {
        releaseClosedSurface();
        selectionState.pickedSurfaceCount = 0;
        EmptyModel::TearDown();
    }
    // Builds from the picked surfaces as a mesher entry does.
    static void build() {
        // The model is one global, so the one left by the previous loop pass is released before
        // the next is built. A failed assertion below returns only from this function; the calling
        // test carries on.
        releaseClosedSurface();
        ASSERT_TRUE(classifySelectedSurfaceElements());
        buildClosedSurfaceFromSelection();
    }
    // Signed volume the faces enclose, from their corners as they now stand.
    static double faceVolume() {
        // Sums the signed tetrahedra between the origin and the faces. For a closed surface the
        // total does not depend on where the origin lies, and its sign tells the orientation:
        // positive for outward faces, negative for inward ones.
        double volume = 0;
        for (int32_t f = 0; f < closedSurfaceModel.faceCount; ++f) {
            const SurfaceFace* face = closedSurfaceModel.faces[f];
            const double* a = face->corners[0]->node->coordinates;
            const double* b = face->corners[1]->node->coordinates;
            const double* c = face->corners[2]->node->coordinates;
            volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                       a[2] * (b[0] * c[1] - b[1] * c[0])) / 6.0;
        }
        return volume;
    }
};

struct CheckCase {
    const char* name;
    // A function rather than ready surfaces, so the geometry is created only after the loop has
    // started a fresh model for its case.
    std::vector<SurfaceMesh*> (*make)();
    bool turnOneFace;   // after orientation
    bool edges, connected;
    int directions;     // -1: not asked
    std::vector<std::string> notices;
};

TEST_F(ClosedSurface, ChecksFindWhatKeepsFacesFromClosingOneVolume) {
    const CheckCase cases[] = {
        {"a closed box", [] { return BoxBuilder(1, {0, 0, 0}, 2, false, false).build(); }, false, true, true, 1, {}},
        {"one face turned", [] { return BoxBuilder(1, {0, 0, 0}, 1, false, false).build(); },
         true, true, true, 0, {"Inconsistent face direction."}},
        {"two boxes", [] {
             auto a = BoxBuilder(1, {0, 0, 0}, 1, false, false).build();
             auto b = BoxBuilder(1, {3, 0, 0}, 1, false, false).build();
             // The boxes span x from 0 to 1 and from 3 to 4 and share no node. Both are closed, so
             // the edge check passes and only connectivity fails.
             a.insert(a.end(), b.begin(), b.end());
             return a;
         }, false, true, false, 1, {"Unconnected face exist."}},
        {"a fin on two edges", [] {
             // Two triangles standing on two edges of the top face: those edges have three faces.
             BoxBuilder box(2, {0, 0, 0}, 1, false, false);
             auto faces = box.build();
             // Box side 2 with one division: grid keys are doubled, so {2, 0, 2} is the corner (2,
             // 0, 2) and the apex stands 1 above the top face.
             Node* apex = addNodeAt(std::array<double, 3>{1, 1, 3}.data());
             Node* a = box.gridNode({0, 0, 2});
             Node* b = box.gridNode({2, 0, 2});
             Node* c = box.gridNode({2, 2, 2});
             faces.push_back(triangulatedSurface({elementOver({a, b, apex}, nullptr, 2), elementOver({b, c, apex}, nullptr, 2)}));
             return faces;
         }, false, false, true, -1, {"Unbalanced edge face"}},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshModel();
        // Cleared for every case. The fin leaves two edges with three faces and two with one, yet
        // a single notice is expected.
        unbalancedEdgeReported = 0;
        pickSurfaces(c.make());
        ReportRecorder recorder;
        build();
        orientClosedSurface();
        if (c.turnOneFace) flipFace(closedSurfaceModel.faces[3]);
        EXPECT_EQ(checkEdgeFaceCounts(), c.edges);
        EXPECT_EQ(checkFaceConnectivity(), c.connected);
        if (c.directions >= 0) { EXPECT_EQ(checkFaceDirections(), c.directions == 1); }
        EXPECT_EQ(recorder.notices(), c.notices);
    }
}

TEST_F(ClosedSurface, OrientationPointsEveryFaceOutward) {
    for (bool quadratic : {false, true}) {
        SCOPED_TRACE(quadratic ? "6-node" : "3-node");
        startFreshModel();
        pickSurfaces(BoxBuilder(2, {1, 1, 1}, 2, quadratic, true).build());
        build();
        EXPECT_EQ(closedSurfaceModel.surfaceIsLinear, quadratic ? 0 : 1);
        // The 3 x 3 x 3 grid points without the centre one make 26; mid-side nodes of 6-node
        // triangles must not add to this. The faces are 6 sides x 4 squares x 2 triangles = 48.
        EXPECT_EQ(closedSurfaceModel.vertexCount, 26);   // corners only
        EXPECT_EQ(closedSurfaceModel.faceCount, 48);
        EXPECT_NEAR(faceVolume(), -8.0, 1e-12);
        orientClosedSurface();
        EXPECT_NEAR(faceVolume(), 8.0, 1e-12);
        EXPECT_TRUE(checkFaceDirections());
        double area = 0;
        for (int32_t f = 0; f < closedSurfaceModel.faceCount; ++f) area += closedSurfaceModel.faces[f]->area;
        EXPECT_NEAR(area, 24.0, 1e-12);
        // Exterior angles: pi inside a face, 3 pi / 2 on the twelve box edges (sorted first).
        int convex = 0, flat = 0;
        for (int32_t i = 0; i < closedSurfaceModel.edgeCount; ++i) {
            double angle = closedSurfaceModel.edges[i]->exteriorAngle;
            if (std::fabs(angle - 1.5 * piValue) < 1e-9) {
                ++convex;
                EXPECT_LT(i, 24);
            } else if (std::fabs(angle - piValue) < 1e-9) {
                ++flat;
            }
        }
        EXPECT_EQ(convex, 24);   // twelve box edges, two segments each
        // An edge with any other angle is in neither count and makes the sum fall short: 48 faces
        // x 3 / 2 = 72 edges, 24 convex and 48 flat.
        EXPECT_EQ(convex + flat, closedSurfaceModel.edgeCount);
    }
}

TEST_F(ClosedSurface, ElementChecksTellKindAndOrder) {
    auto linear = BoxBuilder(1, {0, 0, 0}, 1, false, false).build();
    auto quadratic = BoxBuilder(1, {3, 0, 0}, 1, true, false).build();
    ReportRecorder recorder;
    pickSurfaces({linear[0], quadratic[0]});
    EXPECT_FALSE(classifySelectedSurfaceElements());
    EXPECT_FALSE(checkUniformElementOrder());
    // Both calls above refuse the mixed pick, but together they give just one notice.
    EXPECT_EQ(recorder.notices(), std::vector<std::string>{"Cannot process intersection between linear and quadratic elements."});
    pickSurfaces({quadratic[1], quadratic[2]});
    EXPECT_TRUE(classifySelectedSurfaceElements());
    // Corners are counted without mid-side nodes, so 6-node triangles still give 3.
    EXPECT_EQ(closedSurfaceModel.surfaceCornerCount, 3);
    EXPECT_EQ(closedSurfaceModel.surfaceIsLinear, 0);
    EXPECT_TRUE(checkUniformElementOrder());
    EXPECT_EQ(autoMeshElementOrder, 2);
    // TearDown does not reset this global, so the 2 is replaced here. The empty pick that follows
    // must count as uniform.
    autoMeshElementOrder = 1;
    pickSurfaces({});
    EXPECT_TRUE(checkUniformElementOrder());
}

}  // namespace
