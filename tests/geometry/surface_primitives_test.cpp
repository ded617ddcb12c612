// Surface primitives: creation from picks, boundary curves, deletion and undeletion,
// the maps from parameters to points and back, the working plane of the mesher and
// paths on the primitives, against the closed-form surfaces.
#include <gtest/gtest.h>

#include "geometry/curve_drawing_feedback.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/geometry_kinds.h"
#include "geometry/primitive_maps.h"
#include "geometry/primitive_paths.h"
#include "geometry/primitive_working_plane.h"
#include "geometry/surface_primitives.h"
#include "tests/model/model_fixture.h"

#include <array>
#include <cmath>
#include <random>

namespace {

// Makes surface primitives the way the drawing tool does, from picked points, and checks their
// records, maps, developments and paths against closed-form geometry. Creation is steered by
// shared state: the picks in DrawingTool, primitiveShapeKind and primitiveSettings go in, and the
// new primitive is read back from the end of the model's table. Mapping a parameter pair to a
// point works on the current primitive, so a test calls setCurrentSurfacePrimitive before it maps,
// and again whenever it turns to another primitive. The inverse map and the working-plane
// functions take the primitive as an argument instead.
class SurfacePrimitives : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        // Runs after the base set-up so that the table starts empty; tests that index it from 0 or
        // compare its count depend on this.
        resetSurfacePrimitiveTable();
        // A net size counts intervals, not points: 4 by 4 gives 5 x 5 = 25 control points.
        primitiveSettings.netSizeU = primitiveSettings.netSizeV = 4;
        primitiveSettings.degreeU = primitiveSettings.degreeV = 3;
        sphereMode = sphereByRadius;
        // A fixed seed for each test keeps its draws independent of which other tests ran before
        // it.
        random.seed(21);
    }
    void TearDown() override {
        // Clears the global pointer before the model is torn down, so that it does not outlast the
        // primitive it refers to.
        currentSurfacePrimitive = nullptr;
        EmptyModel::TearDown();
    }
    // Picks the points and makes a primitive of the kind.
    SurfacePrimitive* make(int16_t kind, std::initializer_list<std::array<double, 3>> points) {
        // Room for the picks must exist before the loop writes them.
        ensurePickCapacity((int32_t)points.size());
        int i = 0;
        // Picks with equal coordinates share one point record, which the equality test relies on.
        for (const auto& p : points) DrawingTool.pickedPoints[i++] = findOrAddPoint(p.data());
        DrawingTool.pickCount = (int16_t)i;
        primitiveShapeKind = kind;
        createSurfacePrimitiveFromPicks();
        // Creation appends to the table, so the newest primitive is its last entry.
        return modelTables.surfacePrimitiveTable[modelTables.surfacePrimitiveCount - 1];
    }
    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }
    std::mt19937 random;
};

TEST_F(SurfacePrimitives, APatchGetsItsNetAndFourEdges) {
    SurfacePrimitive* patch = make(primitiveBezierPatch, {{{0, 0, 0}}, {{4, 0, 0}}, {{4, 3, 1}}});
    ASSERT_EQ(patch->controlPointCount, 25);
    ASSERT_EQ(patch->boundaryCurveCount, 4);
    EXPECT_EQ(patch->firstPoint, DrawingTool.pickedPoints[0]);
    // The patch keeps the first and third picks, two opposite corners of its rectangle.
    EXPECT_EQ(patch->secondPoint, DrawingTool.pickedPoints[2]);
    // The third pick moved onto the rectangle: perpendicular to the first side at the second pick.
    const double* moved = patch->secondPoint->coordinates;
    EXPECT_NEAR(moved[0], 4, 1e-12);
    // Measures the distance from the first side, which runs along x: sqrt(9 + 1) = 3.162. The
    // direction of the moved point in y and z is left open.
    EXPECT_NEAR(std::hypot(moved[1], moved[2]), std::hypot(3.0, 1.0), 1e-12);
    for (int e = 0; e < 4; ++e) {
        const Curve* edge = patch->boundaryCurves[e];
        EXPECT_EQ(edge->controlPointCount, 5);
        EXPECT_EQ(edge->kind, curveBezier);
        EXPECT_EQ(edge->attachedElementCount, -1);   // a generated edge
    }
    EXPECT_EQ(modelTables.curveCount, 4);
    EXPECT_TRUE(patch->selected);
}

TEST_F(SurfacePrimitives, PrimitivesOfEveryKindAreMadeFromTheirPicks) {
    struct Case {
        int16_t kind;
        std::vector<std::array<double, 3>> picks;
        int16_t edges;
    } cases[] = {
        {primitiveFlatPlane, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}}, 4},
        {primitiveSphere, {{1, 1, 1}}, 0},
        {primitiveCylinder, {{0, 0, 0}, {0, 0, 5}}, 2},
        {primitiveTorus, {{0, 0, 0}, {0, 0, 1}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ensurePickCapacity((int32_t)c.picks.size());
        for (size_t i = 0; i < c.picks.size(); ++i) DrawingTool.pickedPoints[i] = findOrAddPoint(c.picks[i].data());
        primitiveShapeKind = c.kind;
        createSurfacePrimitiveFromPicks();
        const SurfacePrimitive* p = modelTables.surfacePrimitiveTable[modelTables.surfacePrimitiveCount - 1];
        EXPECT_EQ(p->kind, c.kind);
        // The sphere and torus are closed and have no edges, the cylinder has its two end circles,
        // and the plane has four sides.
        EXPECT_EQ(p->boundaryCurveCount, c.edges);
    }
    // Index 2 follows from the order of the cases, so a row inserted before the cylinder would
    // shift it.
    const SurfacePrimitive* cylinder = modelTables.surfacePrimitiveTable[2];
    EXPECT_NEAR(cylinder->height, 5, 1e-12);
    EXPECT_NEAR(cylinder->axis[2], 1, 1e-12);
    // The two circles lie at the two ends with their radii.
    EXPECT_NEAR(cylinder->boundaryCurves[1]->controlPoints[0][2], 5, 1e-12);
    EXPECT_NEAR(cylinder->boundaryCurves[0]->geometryValues[1], primitiveSettings.cylinderRadius1, 1e-12);
}

TEST_F(SurfacePrimitives, DeletingParksAPatchWithItsFreeEdges) {
    SurfacePrimitive* patch = make(primitiveBezierPatch, {{{0, 0, 0}}, {{4, 0, 0}}, {{4, 3, 0}}});
    Curve* meshedEdge = patch->boundaryCurves[0];
    SurfaceMesh* surface = surfaceWith({element({node(0, 0), node(1, 0), node(0, 1)}, nullptr)});
    // Listing the edge among the curves of a mesh is what marks it as in use. The other three
    // edges belong to the patch alone and are parked with it.
    surface->curveCount = 1;
    surface->curves = allocateArray<Curve*>(1);
    surface->curves[0] = meshedEdge;
    patch->selected = 1;
    deleteSurfacePrimitivesCommand();
    EXPECT_EQ(modelTables.surfacePrimitiveCount, 0);
    ASSERT_EQ(modelTables.curveCount, 1);   // the edge that bounds a mesh stays live
    EXPECT_EQ(modelTables.curveTable[0], meshedEdge);
    undeleteSurfacePrimitives();
    EXPECT_EQ(modelTables.surfacePrimitiveCount, 1);
    // Compares pointers: undeletion brings back the same record, not a copy.
    EXPECT_EQ(modelTables.surfacePrimitiveTable[0], patch);
    // A new creation purges first: no undelete after it.
    patch->selected = 1;
    deleteSurfacePrimitivesCommand();
    make(primitiveSphere, {{{9, 9, 9}}});
    undeleteSurfacePrimitives();
    // The single entry is the new sphere; a patch still parked would have come back as a second
    // one.
    EXPECT_EQ(modelTables.surfacePrimitiveCount, 1);
    EXPECT_EQ(modelTables.surfacePrimitiveTable[0]->kind, primitiveSphere);
}

TEST_F(SurfacePrimitives, TheTableGrowsBeyondItsFirstSlots) {
    for (int i = 0; i < surfacePrimitiveTableStart + 5; ++i) make(primitiveSphere, {{{(double)i, 0, 0}}});
    EXPECT_EQ(modelTables.surfacePrimitiveCount, surfacePrimitiveTableStart + 5);
    // The capacity must exceed the count, so growth has to leave spare slots rather than fit
    // exactly.
    EXPECT_GT(modelTables.surfacePrimitiveCapacity, surfacePrimitiveTableStart + 5);
}

TEST_F(SurfacePrimitives, EqualityNeedsTheSamePointRecords) {
    SurfacePrimitive* a = make(primitiveSphere, {{{1, 2, 3}}});
    SurfacePrimitive* b = make(primitiveSphere, {{{1, 2, 3}}});
    EXPECT_TRUE(isSameSurfacePrimitive(a, b));   // one point record found for both
    SurfacePrimitive other = *b;
    // The twin has the same coordinates at another address, so a comparison by coordinates would
    // wrongly call the two spheres equal.
    ModelPoint twin = *b->firstPoint;
    other.firstPoint = other.secondPoint = &twin;
    EXPECT_FALSE(isSameSurfacePrimitive(a, &other));
}

// Parameters to a point and back for every analytic kind and the plane.
TEST_F(SurfacePrimitives, AnalyticKindsMapParametersToPointsAndBack) {
    // Unequal radii turn the cylinder into a cone. For the torus, radius 1 is the tube and radius
    // 2 the circle the tube follows.
    primitiveSettings.cylinderRadius1 = 2, primitiveSettings.cylinderRadius2 = 0.5;
    primitiveSettings.torusRadius1 = 0.5, primitiveSettings.torusRadius2 = 2;
    primitiveSettings.sphereRadius = 1.5;
    SurfacePrimitive* sphere = make(primitiveSphere, {{{1, -2, 0.5}}});
    SurfacePrimitive* cone = make(primitiveCylinder, {{{1, 1, 1}}, {{2, 3, 4}}});
    SurfacePrimitive* torus = make(primitiveTorus, {{{0, 1, 0}}, {{1, 1, 1}}});
    // The first side (3, 1, 0) and the step (-1, 3, 1) to the third pick have the dot product -3 +
    // 3 + 0 = 0. The pick is already square to the side, so the corner check below can use it as
    // given.
    SurfacePrimitive* plane = make(primitiveFlatPlane, {{{0, 0, 0}}, {{3, 1, 0}}, {{2, 4, 1}}});
    for (SurfacePrimitive* p : {sphere, cone, torus, plane}) {
        SCOPED_TRACE(p->kind);
        setCurrentSurfacePrimitive(p);
        for (int trial = 0; trial < 50; ++trial) {
            // The ranges stay clear of the poles and of the seam, where one point has more than
            // one parameter pair and the round trip could return another.
            double uv[2] = {uniform(0.02, 0.48), uniform(0.02, 0.98)};
            if (p->kind == primitiveTorus && trial % 2) uv[0] += 0.5;   // the lower half of the tube
            double point[3], back[2];
            mapCurrentPrimitivePoint(uv, point);
            findSurfacePrimitiveParameters(p, point, back);
            EXPECT_NEAR(back[0], uv[0], 1e-10);
            EXPECT_NEAR(back[1], uv[1], 1e-10);
            if (p->kind == primitiveSphere) {
                EXPECT_NEAR(computeDistance(point, p->firstPoint->coordinates), 1.5, 1e-12);
            }
            if (p->kind == primitiveTorus) {
                // (sqrt(x^2 + y^2) - R2)^2 + z^2 = R1^2 in the torus's own frame.
                double local[3] = {0, 0, 0};
                // Projects the offset from the origin onto the three axes, which are the rows of
                // the frame. Both belong to the current primitive.
                for (int m = 0; m < 3; ++m)
                    for (int i = 0; i < 3; ++i)
                        local[m] += (point[i] - currentPrimitiveOrigin[i]) * currentPrimitiveFrame[m][i];
                double rho = std::hypot(local[0], local[1]);
                EXPECT_NEAR((rho - 2) * (rho - 2) + local[2] * local[2], 0.25, 1e-12);
            }
        }
    }
    // u = 1 is the top of the sphere, at centre height 0.5 plus radius 1.5. The longitude 0.3 has
    // no meaning there, so the inverse returns exactly 0 for it.
    double pole[2] = {1, 0.3}, top[3], back[2];
    setCurrentSurfacePrimitive(sphere);
    mapCurrentPrimitivePoint(pole, top);
    EXPECT_NEAR(top[2], 0.5 + 1.5, 1e-12);
    findSurfacePrimitiveParameters(sphere, top, back);
    EXPECT_EQ(back[0], 1.0);
    EXPECT_EQ(back[1], 0.0);
    double p2[2] = {1, 1}, corner[3];
    setCurrentSurfacePrimitive(plane);
    mapCurrentPrimitivePoint(p2, corner);
    EXPECT_NEAR(corner[0], 2, 1e-12);   // (1, 1) is the third pick
    EXPECT_NEAR(corner[1], 4, 1e-12);
}

// A straight cylinder maps and inverts like the cone; the torus repeats with u; a net of
// 2 x 2 points is bilinear whatever the basis, and a B-spline patch ends on its last row.
TEST_F(SurfacePrimitives, CylindersTorusPeriodsAndSmallNets) {
    primitiveSettings.cylinderRadius1 = primitiveSettings.cylinderRadius2 = 1.5;
    SurfacePrimitive* cylinder = make(primitiveCylinder, {{{1, 0, 0}}, {{1, 0, 4}}});
    setCurrentSurfacePrimitive(cylinder);
    for (int trial = 0; trial < 20; ++trial) {
        double uv[2] = {uniform(0.01, 0.99), uniform(0.01, 0.99)}, point[3], back[2];
        mapCurrentPrimitivePoint(uv, point);
        EXPECT_NEAR(std::hypot(point[0] - 1, point[1]), 1.5, 1e-12);
        // v is the fraction of the height from the first pick, so v = 0.25 lies at z = 1.
        EXPECT_NEAR(point[2], 4 * uv[1], 1e-12);
        findSurfacePrimitiveParameters(cylinder, point, back);
        EXPECT_NEAR(back[0], uv[0], 1e-10);
        EXPECT_NEAR(back[1], uv[1], 1e-10);
    }
    SurfacePrimitive* torus = make(primitiveTorus, {{{0, 0, 0}}, {{0, 0, 1}}});
    setCurrentSurfacePrimitive(torus);
    // The pairs differ by one whole turn, once from above 1 and once from below 0.
    const double pairs[2][2] = {{1.25, 0.25}, {-0.5, 0.5}};
    for (const auto& pair : pairs) {
        double a[2] = {pair[0], 0.3}, b[2] = {pair[1], 0.3}, pa[3], pb[3];
        mapCurrentPrimitivePoint(a, pa);
        mapCurrentPrimitivePoint(b, pb);
        EXPECT_NEAR(computeDistance(pa, pb), 0.0, 1e-12);
    }
    // One interval each way leaves 2 x 2 points, fewer than the degree of 3 set in the fixture
    // would need.
    primitiveSettings.netSizeU = primitiveSettings.netSizeV = 1;
    for (int16_t kind : {primitiveBezierPatch, primitiveBSplinePatch, primitiveLagrangianPatch}) {
        SCOPED_TRACE(kind);
        SurfacePrimitive* patch = make(kind, {{{0, 0, 0}}, {{2, 0, 0}}, {{2, 1, 0}}});
        ASSERT_EQ(patch->controlPointCount, 4);
        // Points are stored row by row in u, so index 1 * 2 + 1 = 3 is the corner at u = v = 1.
        patch->controlPoints[3][2] = 1;   // one raised corner: z = u v exactly when bilinear
        setCurrentSurfacePrimitive(patch);
        for (int trial = 0; trial < 10; ++trial) {
            double uv[2] = {uniform(0, 1), uniform(0, 1)}, point[3];
            mapCurrentPrimitivePoint(uv, point);
            EXPECT_NEAR(point[2], uv[0] * uv[1], 1e-12);
        }
    }
    // Back to the 5 x 5 net, since the loop above needed the small one.
    primitiveSettings.netSizeU = primitiveSettings.netSizeV = 4;
    SurfacePrimitive* bspline = make(primitiveBSplinePatch, {{{0, 0, 0}}, {{4, 0, 0}}, {{4, 3, 0}}});
    // Gives the control points heights that all differ, so that ending on a wrong one shows.
    for (int32_t k = 0; k < bspline->controlPointCount; ++k) bspline->controlPoints[k][2] = 0.1 * k;
    setCurrentSurfacePrimitive(bspline);
    // The last row starts at (5 - 1) * 5 = 20, so its two corners are points 20 and 24.
    int32_t pv = bspline->pointsInV, last = (bspline->pointsInU - 1) * pv;
    for (double v : {0.0, 1.0}) {
        // u stops 5e-6 short of 1, yet the corner is expected to within 1e-12. Plain evaluation
        // there would miss it by far more, so the map has to treat such a u as the end itself.
        double uv[2] = {0.999995, v}, point[3];
        mapCurrentPrimitivePoint(uv, point);
        const double* corner = bspline->controlPoints[last + (v == 0.0 ? 0 : pv - 1)];
        EXPECT_NEAR(computeDistance(point, corner), 0.0, 1e-12);
    }
}

TEST_F(SurfacePrimitives, FreeFormPatchesInvertWithinThePrecision) {
    for (int16_t kind : {primitiveBezierPatch, primitiveBSplinePatch, primitiveLagrangianPatch, primitiveNurbsPatch}) {
        SCOPED_TRACE(kind);
        SurfacePrimitive* patch = make(kind, {{{0, 0, 0}}, {{4, 0, 0}}, {{4, 3, 0}}});
        // Raise the net into a smooth dome.
        for (int i = 0; i < patch->pointsInU; ++i)
            for (int j = 0; j < patch->pointsInV; ++j)
                patch->controlPoints[i * patch->pointsInV + j][2] = 0.3 * std::sin(i * 0.7) * std::cos(j * 0.5);
        // Made current after the net is raised, so that mapping and inversion work on the same
        // final shape.
        setCurrentSurfacePrimitive(patch);
        for (int trial = 0; trial < 10; ++trial) {
            double uv[2] = {uniform(0.1, 0.9), uniform(0.1, 0.9)}, point[3], back[2];
            mapCurrentPrimitivePoint(uv, point);
            findSurfacePrimitiveParameters(patch, point, back);
            // The accepted error is primitivePrecision here, where the analytic kinds are held to
            // 1e-10.
            EXPECT_NEAR(back[0], uv[0], primitivePrecision);
            EXPECT_NEAR(back[1], uv[1], primitivePrecision);
        }
    }
}

TEST_F(SurfacePrimitives, RecentringMovesASpherePointToTheMiddle) {
    primitiveSettings.sphereRadius = 2;
    SurfacePrimitive* sphere = make(primitiveSphere, {{{0, 0, 0}}});
    setCurrentSurfacePrimitive(sphere);
    for (int trial = 0; trial < 30; ++trial) {
        double centre[2] = {uniform(0.01, 0.99), uniform(0, 1)};
        // The first trial replaces the random centre by a pole, where the longitude is undefined
        // and recentring is most delicate.
        if (trial == 0) centre[0] = 1.0, centre[1] = 0;   // a pole
        RecentringTransform transform{};
        buildRecentringTransform(sphere, centre, &transform);
        double plane[2], back[2];
        toWorkingPlane(sphere, &transform, centre, plane);
        // The longitude comes back through an arc cosine near -1, which turns rounding
        // into its square root.
        EXPECT_NEAR(plane[0], 0.5, 1e-10);
        // Near -1 an error of 1e-15 in the cosine moves the angle by about sqrt(2e-15) = 4.5e-8,
        // so the 1e-10 used for the other coordinate could not hold.
        EXPECT_NEAR(plane[1], 0.5, 1e-7);
        double middle[2] = {0.5, 0.5}, a[3], b[3];
        fromWorkingPlane(sphere, &transform, middle, back);
        mapCurrentPrimitivePoint(back, a);
        mapCurrentPrimitivePoint(centre, b);
        // Compares points in space, because at a pole many parameter pairs name the same point.
        EXPECT_NEAR(computeDistance(a, b), 0.0, 1e-9);
    }
}

TEST_F(SurfacePrimitives, DevelopmentsKeepLengthsAlongTheSurface) {
    primitiveSettings.cylinderRadius1 = 2, primitiveSettings.cylinderRadius2 = 1;
    SurfacePrimitive* cone = make(primitiveCylinder, {{{0, 0, 0}}, {{0, 0, 1}}});
    setCurrentSurfacePrimitive(cone);
    for (int trial = 0; trial < 20; ++trial) {
        double u = uniform(0, 1), v0 = uniform(0, 1), v1 = uniform(0, 1);
        double a[2], b[2], pa[3], pb[3], uva[2] = {u, v0}, uvb[2] = {u, v1};
        developCylinderParameters(cone, u, v0, a);
        developCylinderParameters(cone, u, v1, b);
        mapCurrentPrimitivePoint(uva, pa);
        mapCurrentPrimitivePoint(uvb, pb);
        // A generator is a straight line on the cone, so its length in the development must equal
        // the distance in space.
        EXPECT_NEAR(std::hypot(b[0] - a[0], b[1] - a[1]), computeDistance(pa, pb), 1e-12);   // along a generator
        double back[2];
        undevelopCylinderPoint(cone, a, back);
        EXPECT_NEAR(back[0], u, 1e-10);
        EXPECT_NEAR(back[1], v0, 1e-10);
    }
    // The rim develops into an arc as long as the rim.
    double start[2], quarter[2];
    developCylinderParameters(cone, 0, 0, start);
    developCylinderParameters(cone, 0.25, 0, quarter);
    // The development has the apex at its origin. The radius shrinks from 2 to 1 over height 1, so
    // the apex is at z = 2 and the rim lies 2 sqrt(2) = 2.828 from it.
    double radius = std::hypot(start[0], start[1]);
    double angle = std::acos((start[0] * quarter[0] + start[1] * quarter[1]) / (radius * radius));
    // A quarter of the rim is 2 pi * 2 / 4 = 3.142 long, which at radius 2.828 spans 1.111
    // radians.
    EXPECT_NEAR(radius * angle, twoPi * 2 / 4, 1e-10);
    // A cylinder across its seam: recentred at u = 0.9, u = 0.1 is a neighbour at 0.7.
    primitiveSettings.cylinderRadius1 = primitiveSettings.cylinderRadius2 = 1;
    SurfacePrimitive* cylinder = make(primitiveCylinder, {{{0, 0, 0}}, {{0, 0, 2}}});
    RecentringTransform transform{};
    double centre[2] = {0.9, 0.5}, across[2] = {0.1, 0.5}, plane[2];
    buildRecentringTransform(cylinder, centre, &transform);
    toWorkingPlane(cylinder, &transform, across, plane);
    // 0.1 - 0.9 + 0.5 = -0.3, which wraps to 0.7. With radius 1 a full turn is 2 pi long, so the
    // plane coordinate is 0.7 * 2 pi = 4.398.
    EXPECT_NEAR(plane[0], 0.7 * twoPi, 1e-12);
}

TEST_F(SurfacePrimitives, PathsFollowGreatCirclesAndDevelopments) {
    SurfacePrimitive* sphere = make(primitiveSphere, {{{0, 0, 0}}});
    setCurrentSurfacePrimitive(sphere);
    const double fractions[5] = {0, 0.25, 0.5, 0.75, 1};
    // The ends carry marker values -1 and -2, which lie outside the parameter range, so any write
    // to them shows.
    double start[2] = {0.5, 0.0}, end[2] = {0.5, 0.25}, out[5][2] = {{-1, -1}, {}, {}, {}, {-2, -2}};
    divideParameterPath(4, fractions, start, end, out);
    for (int k = 1; k < 4; ++k) {
        EXPECT_NEAR(out[k][0], 0.5, 1e-12);                 // on the equator
        EXPECT_NEAR(out[k][1] * 360, 22.5 * k, 1e-9);       // every 22.5 degrees of longitude
    }
    EXPECT_EQ(out[0][0], -1);   // the ends are left as the caller set them
    EXPECT_EQ(out[4][0], -2);
    EXPECT_NEAR(greatCircleAngle(start, end), piValue / 2, 1e-12);
    double middle[2];
    greatCircleMidpoint(start, end, middle);
    // Both halves of the right angle must come out equal, 45 degrees each.
    EXPECT_NEAR(greatCircleAngle(start, middle), greatCircleAngle(middle, end), 1e-12);

    SurfacePrimitive* cylinder = make(primitiveCylinder, {{{0, 0, 0}}, {{0, 0, 1}}});
    setCurrentSurfacePrimitive(cylinder);
    double from[2] = {0.9, 0.5}, to[2] = {0.1, 0.5}, path[3][2];
    const double halves[3] = {0, 0.5, 1};
    divideParameterPath(2, halves, from, to, path);
    // The whole-turn remainder lets the seam be reported as 0 or as 1. Averaging 0.9 and 0.1 would
    // give 0.5, the far side of the cylinder.
    EXPECT_NEAR(std::fmod(path[1][0], 1.0), 0.0, 1e-12);   // on the seam: across it, not the long way round
    // Angles at a vertex on the sphere: a right angle and its reflex side by the normal.
    double a[2] = {0.5, 0.25}, b[2] = {0.5, 0}, c[2] = {1, 0};
    // The cylinder was current until here, and the angle functions take no primitive argument.
    setCurrentSurfacePrimitive(sphere);
    EXPECT_NEAR(angleAtParameterVertex(a, b, c), piValue / 2, 1e-12);
    double turn = signedAngleAtParameterVertex(a, b, c), back = signedAngleAtParameterVertex(c, b, a);
    // Swapping the two arms gives the rest of the full turn, here pi / 2 and 3 pi / 2 in one order
    // or the other.
    EXPECT_NEAR(turn + back, twoPi, 1e-12);
    // The torus orients its angles by its surface normal the same way.
    SurfacePrimitive* torus = make(primitiveTorus, {{{0, 0, 0}}, {{0, 0, 1}}});
    setCurrentSurfacePrimitive(torus);
    double ta[2] = {0.1, 0.05}, tb[2] = {0.1, 0.1}, tc[2] = {0.15, 0.1};
    double t1 = signedAngleAtParameterVertex(ta, tb, tc), t2 = signedAngleAtParameterVertex(tc, tb, ta);
    EXPECT_NEAR(t1 + t2, twoPi, 1e-12);
    // The smaller of the two oriented angles must be the unsigned one.
    EXPECT_NEAR(std::fmin(t1, t2), angleAtParameterVertex(ta, tb, tc), 1e-12);
}

}  // namespace
