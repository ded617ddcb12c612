// Extrusion up to a bound: area coordinates against hand values, a tilted bounding mesh
// met along Z (the layers at the graded heights of each column), a bound that does not
// cover the seed refused with nothing left behind, and a bound the cap coincides with
// kept as the volume's face.
#include <gtest/gtest.h>

#include "geometry/geometry_kinds.h"
#include "mesh/bound_extrusion.h"
#include "mesh/extrusion_generators.h"
#include "session/selection_state.h"
#include "tests/mesh/mapped_fixture.h"
#include "tests/mesh/solid_measures.h"
#include "tests/support/report_recorder.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

class BoundExtrusion : public MappedModel {
protected:
    void TearDown() override {
        extrudingToPlane = false;
        deleteBoundingMesh = 1;
        MappedModel::TearDown();
    }
    // A meshed square [x0, x0 + w] x [y0, y0 + w] at height z(x) = z0 + slope x.
    SurfaceMesh* square(double x0, double y0, double w, double z0, double slope, int n) {
        const double x1 = x0 + w, y1 = y0 + w, za = z0 + slope * x0, zb = z0 + slope * x1;
        pick({divided(line({x0, y0, za}, {x1, y0, zb}), n), divided(line({x1, y0, zb}, {x1, y1, zb}), n),
              divided(line({x1, y1, zb}, {x0, y1, za}), n), divided(line({x0, y1, za}, {x0, y0, za}), n)});
        EXPECT_TRUE(generate(mapFourEdgeRegion, shapeQuad4));
        return lastSurface();
    }
    static bool extrude(SurfaceMesh* seed, SurfaceMesh* bound, int layers) {
        selectionState.pickedSurfaceCount = 0;
        ensurePickedSurfaceListCapacity(1);
        selectionState.pickedSurfaceList[selectionState.pickedSurfaceCount++] = seed;
        setBoundingSurfaces(&bound, 1);
        extrusionDirectionKind = extrudeAlongZ;
        curveDivision.divisionCount = (int16_t)layers;
        setDivisionWeights(1, 1);
        curveDivision.weightRatio = 1;
        firstNewSurfaceIndex = modelTables.surfaceMeshCount;
        firstNewVolumeIndex = modelTables.volumeMeshCount;
        return extrudeSurfacesToBound();
    }
};

TEST_F(BoundExtrusion, AreaCoordinatesOfPointsInAndOutOfATriangle) {
    const double A[2] = {0, 0}, B[2] = {2, 0}, C[2] = {0, 2};
    struct Case {
        double q[2];
        bool inside;
        double l[3];
    } cases[] = {
        {{0, 0}, true, {1, 0, 0}},
        {{1, 1}, true, {0, 0.5, 0.5}},
        {{0.5, 0.5}, true, {0.5, 0.25, 0.25}},
        {{2, 2}, false, {-1, 1, 1}},
        {{-0.1, 0.5}, false, {0.8, -0.05, 0.25}},
    };
    for (const Case& c : cases) {
        double l[3];
        EXPECT_EQ(computeTriangleAreaCoordinates(A, B, C, c.q, l), c.inside) << c.q[0] << ", " << c.q[1];
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(l[k], c.l[k], 1e-15);
    }
    const double D[2] = {1, 0};   // on the line A B: degenerate
    double l[3];
    EXPECT_FALSE(computeTriangleAreaCoordinates(A, B, D, A, l));
}

// Under the plane z = 3 + x / 2 every column of the 2 x 2 seed on [0, 2]^2 rises to its own
// height in two equal layers; the sheared bricks fill the trapezoidal prism, area 4 times
// the mean height 3.5.
TEST_F(BoundExtrusion, TheSeedRisesAlongZToATiltedBound) {
    SurfaceMesh* seed = square(0, 0, 2, 0, 0, 2);
    SurfaceMesh* bound = square(-1, -1, 4, 3, 0.5, 3);
    ASSERT_TRUE(extrude(seed, bound, 2));
    const VolumeMesh* v = lastVolume();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->elementCount, 8);
    EXPECT_EQ(v->nodeCount, 27);
    double total = 0;
    for (int32_t e = 0; e < v->elementCount; ++e) total += solid_measures::volumeOf(v->elements[e]);
    EXPECT_NEAR(total, 4 * 3.5, 1e-12);
    for (int32_t n = 0; n < v->nodeCount; ++n) {
        const double* p = v->nodes[n]->coordinates;
        double top = 3 + 0.5 * p[0], t = p[2] / top;
        EXPECT_NEAR(2 * t, std::round(2 * t), 1e-12) << p[0] << " " << p[1] << " " << p[2];
    }
    // The bound is no face of the volume: deleted after the run.
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) EXPECT_NE(modelTables.surfaceMeshTable[i], bound);
    EXPECT_TRUE(boundingMeshesWereDeleted());
}

TEST_F(BoundExtrusion, ABoundThatDoesNotCoverTheSeedMakesNothing) {
    SurfaceMesh* seed = square(0, 0, 2, 0, 0, 2);
    SurfaceMesh* bound = square(1, 0, 2, 3, 0, 2);   // half of the seed lies outside it
    int32_t surfaces = modelTables.surfaceMeshCount, curves = modelTables.curveCount, nodes = modelTables.nodeCount;
    ReportRecorder reports;
    EXPECT_FALSE(extrude(seed, bound, 2));
    EXPECT_EQ(reports.notices(), std::vector<std::string>{"The bounding primitive cannot cover the extrusion range!"});
    EXPECT_EQ(modelTables.volumeMeshCount, 0);
    EXPECT_EQ(modelTables.surfaceMeshCount, surfaces);
    EXPECT_EQ(modelTables.curveCount, curves);
    EXPECT_EQ(modelTables.nodeCount, nodes);

    // Nothing to extrude to.
    selectionState.pickedSurfaceCount = 1;
    setBoundingSurfaces(nullptr, 0);
    EXPECT_FALSE(extrudeSurfacesToBound());
    EXPECT_EQ(reports.notices().back(), "No seed or bounding surfaces are selected!");
}

// A bound meshed like the seed right above it: the cap is that mesh, which becomes the
// volume's top face and is not deleted.
TEST_F(BoundExtrusion, ABoundTheCapCoincidesWithBecomesTheVolumesFace) {
    SurfaceMesh* seed = square(0, 0, 2, 0, 0, 2);
    SurfaceMesh* bound = square(0, 0, 2, 2, 0, 2);
    ASSERT_TRUE(extrude(seed, bound, 2));
    const VolumeMesh* v = lastVolume();
    ASSERT_NE(v, nullptr);
    bool listed = false;
    for (int16_t f = 0; f < v->surfaceCount; ++f) listed = listed || v->surfaces[f] == bound;
    EXPECT_TRUE(listed);
    EXPECT_FALSE(boundingMeshesWereDeleted());
    EXPECT_EQ(modelTables.surfaceMeshCount, 6);
}

}  // namespace
// The line along z from (x, y, 0) meets the sphere of radius 2 about (1.5, 0.5, 3) at
// z = 3 -+ sqrt(4 - (x - 1.5)² - (y - 0.5)²), Near the lower and Far the upper hit, within
// the sag of the facets the hit is found on; also straight under the pole, where the
// sphere's patches close up; a line beside the sphere misses.
TEST_F(BoundExtrusion, APrimitiveBoundIsMetOnItsNearOrFarSideEvenUnderThePole) {
    SurfacePrimitive* sphere = createSurfacePrimitiveRecord();
    sphere->kind = primitiveSphere;
    const double centre[3] = {1.5, 0.5, 3};
    sphere->firstPoint = findOrAddPoint(centre);
    sphere->radius1 = 2;
    appendSurfacePrimitive(sphere);
    extrudingToPlane = false;
    const double d[3] = {0, 0, 1};
    for (uint8_t far : {0, 1}) {
        boundingSideFar = far;
        for (const auto& q : std::vector<std::array<double, 2>>{{1.5, 0.5}, {1, 0.5}, {2, 1}, {0.2, -0.3}, {3.2, 0.5}}) {
            setBoundingSurfaces(nullptr, 0);
            setBoundingPrimitives(&sphere, 1);
            const double p[3] = {q[0], q[1], 0};
            double out[3];
            ASSERT_TRUE(projectOntoBound(p, d, out)) << q[0] << ", " << q[1];
            double rise = std::sqrt(4 - (q[0] - 1.5) * (q[0] - 1.5) - (q[1] - 0.5) * (q[1] - 0.5));
            EXPECT_NEAR(out[0], q[0], 1e-9);
            EXPECT_NEAR(out[1], q[1], 1e-9);
            EXPECT_NEAR(out[2], far ? 3 + rise : 3 - rise, 0.01) << q[0] << ", " << q[1] << (far ? " far" : " near");
        }
        const double beside[3] = {4, 0.5, 0};
        double out[3];
        EXPECT_FALSE(projectOntoBound(beside, d, out));
    }
    boundingSideFar = 0;
}
