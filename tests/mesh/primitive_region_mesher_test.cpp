// The region mesher on surface primitives: the free parameter intervals the loops leave,
// the band between the two rim circles of a cylinder meshed all the way round with no gap
// at the seam, the seam loop of a torus, and the outside of a hole on a torus.
#include <gtest/gtest.h>

#include "geometry/geometry_kinds.h"
#include "geometry/primitive_maps.h"
#include "geometry/surface_primitives.h"
#include "mesh/boundary_chains.h"
#include "mesh/primitive_region_mesher.h"
#include "mesh/region_geometry.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_mesher.h"
#include "model/model_records.h"

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace {

constexpr double pi = 3.141592653589793;

SurfacePrimitive analytic(int16_t kind, double r1, double r2, double height) {
    SurfacePrimitive p{};
    p.kind = kind;
    p.radius1 = r1, p.radius2 = r2, p.height = height;
    p.axis[2] = 1;
    return p;
}

class PrimitiveRegionMesher : public ::testing::Test {
protected:
    void SetUp() override {
        finishRegionMeshRun();
        keptShape = autoMeshElementShape, keptOrder = autoMeshElementOrder;
        autoMeshElementOrder = 1;
    }
    void TearDown() override {
        setCurrentSurfacePrimitive(nullptr);
        finishPrimitiveRegionRun();
        finishRegionMeshRun();
        autoMeshElementShape = keptShape, autoMeshElementOrder = keptOrder;
    }
    // A closed curve through the points, each a new node; the first node closes it.
    static void addClosedCurve(const std::vector<std::array<double, 3>>& points) {
        RegionCurve curve{};
        for (const auto& p : points) curve.nodes.push_back(createRegionNode(p.data()));
        curve.nodes.push_back(curve.nodes.front());
        regionCurves.push_back(curve);
    }
    // A closed curve on the current primitive through its parameter points.
    static void addClosedCurveAt(const std::vector<std::pair<double, double>>& parameters) {
        std::vector<std::array<double, 3>> points;
        for (const auto& [u, v] : parameters) {
            double uv[2] = {u, v}, model[3];
            mapCurrentPrimitivePoint(uv, model);
            points.push_back({model[0], model[1], model[2]});
        }
        addClosedCurve(points);
    }
    // Sides of the batch's elements with the number of elements on each.
    static std::map<std::pair<RegionNode*, RegionNode*>, int> sideUses(const PrimitiveMeshBatch& batch) {
        std::map<std::pair<RegionNode*, RegionNode*>, int> uses;
        for (RegionElement* e : batch.elements)
            for (int k = 0; k < e->nodeCount; ++k) {
                RegionNode* a = e->nodes[k];
                RegionNode* b = e->nodes[(k + 1) % e->nodeCount];
                ++uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
            }
        return uses;
    }
    int16_t keptShape = 1, keptOrder = 1;
};

TEST_F(PrimitiveRegionMesher, TheWidestFreeIntervalIsJoinedAcrossTheSeam) {
    SurfacePrimitive cylinder = analytic(primitiveCylinder, 1, 1, 4);
    setCurrentSurfacePrimitive(&cylinder);
    auto loopOver = [](double low, double high) {
        RegionCurve curve{};
        for (auto [u, v] : {std::pair{low, 0.2}, {high, 0.2}, {high, 0.4}, {low, 0.4}}) {
            double p[3] = {u, v, 0};
            curve.nodes.push_back(createRegionNode(p));
        }
        curve.nodes.push_back(curve.nodes.front());
        regionCurves.push_back(curve);
    };
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> covered;
        double low, high;
    } cases[] = {
        // [0, 1] joined with itself leaves nothing.
        {"no loops", {}, 0, 0},
        {"one hole", {{0.3, 0.5}}, -0.5, 0.3},
        // [0.9, 1.1] stands at 0.9 to 1 and 0 to 0.1.
        {"two holes, one over the seam", {{0.2, 0.4}, {0.9, 1.1}}, 0.4, 0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        regionCurves.clear();
        for (auto [low, high] : c.covered) loopOver(low, high);
        std::vector<BoundaryChain*> chains = buildBoundaryChains(regionCurves);
        std::vector<BoundaryChain*> loops = formClosedLoops(chains);
        ASSERT_EQ(loops.size(), c.covered.size());
        auto [low, high] = findWidestFreeParameterGap(loops, 0);
        EXPECT_NEAR(low, c.low, 1e-12);
        EXPECT_NEAR(high, c.high, 1e-12);
        for (BoundaryChain* chain : chains) delete chain;
    }
}

// The two rim circles of a cylinder of radius 1.5 and height 4 wrap around it: the band
// between them is the whole tube, cut open along a seam and closed again.
TEST_F(PrimitiveRegionMesher, ABandBetweenTwoWrappingLoopsClosesAcrossTheSeam) {
    constexpr double radius = 1.5, height = 4;
    constexpr int divisions = 16;
    for (int16_t shape : {autoShapeTriangles, autoShapeQuadrilaterals}) {
        SCOPED_TRACE(shape == autoShapeTriangles ? "Tria 3" : "Quad 4");
        finishRegionMeshRun();
        autoMeshElementShape = shape;
        SurfacePrimitive cylinder = analytic(primitiveCylinder, radius, radius, height);
        setCurrentSurfacePrimitive(&cylinder);
        for (double z : {0.0, height}) {
            std::vector<std::array<double, 3>> circle;
            for (int k = 0; k < divisions; ++k)
                circle.push_back({radius * std::cos(2 * pi * k / divisions), radius * std::sin(2 * pi * k / divisions), z});
            addClosedCurve(circle);
        }
        ASSERT_TRUE(meshPrimitiveRegion(1));
        ASSERT_EQ(primitiveMeshBatches.size(), 1u);
        const PrimitiveMeshBatch& batch = primitiveMeshBatches.front();
        ASSERT_FALSE(batch.elements.empty());
        int boundary = 0, interior = 0;
        for (RegionNode* n : batch.usedNodes) {
            EXPECT_NEAR(std::hypot(n->coordinates[0], n->coordinates[1]), radius, 1e-9);
            EXPECT_GE(n->coordinates[2], -1e-9);
            EXPECT_LE(n->coordinates[2], height + 1e-9);
            bool onRim = std::fabs(n->coordinates[2]) < 1e-9 || std::fabs(n->coordinates[2] - height) < 1e-9;
            (onRim ? boundary : interior) += 1;
        }
        EXPECT_EQ(boundary, 2 * divisions);
        // No twin of a seam node is left: every side lies in two elements but the rims' 32.
        std::map<std::pair<RegionNode*, RegionNode*>, int> uses = sideUses(batch);
        int once = 0;
        for (const auto& [side, count] : uses) {
            EXPECT_LE(count, 2);
            once += count == 1;
        }
        EXPECT_EQ(once, 2 * divisions);
        const int64_t v = static_cast<int64_t>(batch.usedNodes.size()), e = static_cast<int64_t>(uses.size()),
                      f = static_cast<int64_t>(batch.elements.size());
        // A tube: V - E + F = 0; in triangles that makes F = 2 x interior + boundary nodes.
        EXPECT_EQ(v - e + f, 0);
        if (shape == autoShapeTriangles) {
            EXPECT_EQ(f, 2 * interior + boundary);
        }
        // All elements turn the same way about the axis: none is folded over.
        int outward = 0;
        for (RegionElement* el : batch.elements) {
            const double* a = el->nodes[0]->coordinates;
            const double* b = el->nodes[1]->coordinates;
            const double* c = el->nodes[2]->coordinates;
            double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, ac[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            double normal[2] = {ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2]};
            double centre[2] = {(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3};
            outward += normal[0] * centre[0] + normal[1] * centre[1] > 0 ? 1 : -1;
        }
        EXPECT_EQ(std::abs(outward), static_cast<int>(batch.elements.size()));
        finishPrimitiveRegionRun();
    }
}

// A patch across the seam of a cylinder, u in [0.9, 1.1] and v in [0.3, 0.6]: meshed in
// the development, its elements unrolled about u = 0 cover 2 pi R 0.2 by 0.3 H exactly,
// none the long way round, and every node lies on the radius.
TEST_F(PrimitiveRegionMesher, APatchOverTheSeamOfACylinderIsMeshedInItsDevelopment) {
    constexpr double radius = 1.5, height = 4;
    for (int16_t shape : {autoShapeTriangles, autoShapeQuadrilaterals}) {
        SCOPED_TRACE(shape == autoShapeTriangles ? "Tria 3" : "Quad 4");
        finishRegionMeshRun();
        autoMeshElementShape = shape;
        SurfacePrimitive cylinder = analytic(primitiveCylinder, radius, radius, height);
        setCurrentSurfacePrimitive(&cylinder);
        std::vector<std::pair<double, double>> outline;
        for (int k = 0; k < 4; ++k) outline.emplace_back(0.9 + 0.05 * k, 0.3);
        for (int k = 0; k < 6; ++k) outline.emplace_back(1.1, 0.3 + 0.05 * k);
        for (int k = 0; k < 4; ++k) outline.emplace_back(1.1 - 0.05 * k, 0.6);
        for (int k = 0; k < 6; ++k) outline.emplace_back(0.9, 0.6 - 0.05 * k);
        addClosedCurveAt(outline);
        ASSERT_TRUE(meshPrimitiveRegion(1));
        ASSERT_EQ(primitiveMeshBatches.size(), 1u);
        const PrimitiveMeshBatch& batch = primitiveMeshBatches.front();
        auto unrolled = [&](const RegionNode* n, double* xy) {
            double uv[2];
            findSurfacePrimitiveParameters(&cylinder, n->coordinates, uv);
            double u = uv[0] > 0.5 ? uv[0] - 1 : uv[0];
            xy[0] = 2 * pi * radius * u, xy[1] = height * uv[1];
        };
        for (RegionNode* n : batch.usedNodes) EXPECT_NEAR(std::hypot(n->coordinates[0], n->coordinates[1]), radius, 1e-9);
        double area = 0;
        int positive = 0;
        for (RegionElement* e : batch.elements) {
            double twice = 0;
            for (int k = 0; k < e->nodeCount; ++k) {
                double a[2], b[2];
                unrolled(e->nodes[k], a);
                unrolled(e->nodes[(k + 1) % e->nodeCount], b);
                twice += a[0] * b[1] - b[0] * a[1];
            }
            area += std::fabs(twice) / 2;
            positive += twice > 0 ? 1 : -1;
        }
        EXPECT_EQ(std::abs(positive), static_cast<int>(batch.elements.size()));
        EXPECT_NEAR(area, (2 * pi * radius * 0.2) * (0.3 * height), 1e-9);
        std::map<std::pair<RegionNode*, RegionNode*>, int> uses = sideUses(batch);
        int once = 0;
        for (const auto& [side, count] : uses) once += count == 1;
        EXPECT_EQ(once, 20);
        finishPrimitiveRegionRun();
    }
}

// The outside of the loops on a cylinder of radius 1.5 and height 4: the tube between its
// rims, cut into bands at the loops that wrap round it, one mesh each. Unrolled (each
// element about its first node) the bands cover 2 pi R times their height, less the hole
// of 0.2 turn by 0.15 H; a tube is V - E + F = 0, one with a hole -1.
TEST_F(PrimitiveRegionMesher, TheOutsideOfLoopsOnACylinderIsMeshedBandByBand) {
    constexpr double radius = 1.5, height = 4, turn = 2 * pi * radius;
    const double hole = (turn * 0.2) * (0.15 * height);
    struct Case {
        const char* name;
        bool wrappingCircle;
        std::vector<double> areas;
        std::vector<int64_t> euler;
    } cases[] = {
        {"one hole", false, {turn * height - hole}, {-1}},
        {"a hole below a circle round the middle", true, {turn * height / 2 - hole, turn * height / 2}, {-1, 0}},
    };
    autoMeshElementShape = autoShapeTriangles;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finishRegionMeshRun();
        SurfacePrimitive cylinder = analytic(primitiveCylinder, radius, radius, height);
        setCurrentSurfacePrimitive(&cylinder);
        std::vector<std::pair<double, double>> outline;
        for (int k = 0; k < 4; ++k) outline.emplace_back(0.4 + 0.05 * k, 0.15);
        for (int k = 0; k < 3; ++k) outline.emplace_back(0.6, 0.15 + 0.05 * k);
        for (int k = 0; k < 4; ++k) outline.emplace_back(0.6 - 0.05 * k, 0.3);
        for (int k = 0; k < 3; ++k) outline.emplace_back(0.4, 0.3 - 0.05 * k);
        addClosedCurveAt(outline);
        if (c.wrappingCircle) {
            std::vector<std::pair<double, double>> circle;
            for (int k = 0; k < 20; ++k) circle.emplace_back(k / 20.0, 0.5);
            addClosedCurveAt(circle);
        }
        ASSERT_TRUE(meshPrimitiveRegion(2));
        ASSERT_EQ(primitiveMeshBatches.size(), c.areas.size());
        for (size_t b = 0; b < c.areas.size(); ++b) {
            SCOPED_TRACE(b);
            const PrimitiveMeshBatch& batch = primitiveMeshBatches[b];
            for (RegionNode* n : batch.usedNodes) EXPECT_NEAR(std::hypot(n->coordinates[0], n->coordinates[1]), radius, 1e-9);
            double area = 0;
            for (RegionElement* e : batch.elements) {
                double uv0[2];
                findSurfacePrimitiveParameters(&cylinder, e->nodes[0]->coordinates, uv0);
                double twice = 0;
                std::vector<std::array<double, 2>> xy;
                for (int k = 0; k < e->nodeCount; ++k) {
                    double uv[2];
                    findSurfacePrimitiveParameters(&cylinder, e->nodes[k]->coordinates, uv);
                    double u = uv[0] - uv0[0];
                    u -= std::round(u);
                    xy.push_back({turn * u, height * uv[1]});
                }
                for (int k = 0; k < e->nodeCount; ++k) {
                    const auto& a = xy[static_cast<size_t>(k)];
                    const auto& q = xy[static_cast<size_t>((k + 1) % e->nodeCount)];
                    twice += a[0] * q[1] - q[0] * a[1];
                }
                area += std::fabs(twice) / 2;
            }
            EXPECT_NEAR(area, c.areas[b], 1e-9);
            std::map<std::pair<RegionNode*, RegionNode*>, int> uses = sideUses(batch);
            for (const auto& [side, count] : uses) EXPECT_LE(count, 2);
            EXPECT_EQ(static_cast<int64_t>(batch.usedNodes.size()) - static_cast<int64_t>(uses.size()) +
                          static_cast<int64_t>(batch.elements.size()),
                      c.euler[b]);
        }
        finishPrimitiveRegionRun();
    }
}

// The rims pass through every path end on them and through the quarter marks more than
// 0.1 from the ends next to them; with sizes far above the tube's, nothing between.
TEST_F(PrimitiveRegionMesher, CylinderRimsPassThroughThePathEndsAndTheFreeQuarterMarks) {
    SurfacePrimitive cylinder = analytic(primitiveCylinder, 1, 1, 4);
    setCurrentSurfacePrimitive(&cylinder);
    struct Case {
        const char* name;
        std::vector<double> pathEnds;   // paths from (u, 0) up to (u, 0.5)
        std::vector<double> bottom;
    } cases[] = {
        {"no paths", {}, {0, 0.25, 0.5, 0.75}},
        {"an end 0.01 past a quarter", {0.26}, {0, 0.26, 0.5, 0.75}},
        // 0.9 is no more than 0.1 from the seam: the rim starts at the first quarter.
        {"an end after the last quarter", {0.9}, {0.25, 0.5, 0.75, 0.9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finishRegionMeshRun();
        for (double u : c.pathEnds) {
            RegionCurve path{};
            for (double v : {0.0, 0.25, 0.5}) {
                double p[3] = {u, v, 0};
                path.nodes.push_back(createRegionNode(p));
            }
            regionCurves.push_back(path);
        }
        std::vector<BoundaryChain*> chains = buildBoundaryChains(regionCurves);
        for (BoundaryChain* chain : chains) chain->inLoop = 0;
        std::vector<BoundaryChain*> paths = formOpenPaths(chains);
        auto [bottom, top] = buildCylinderRimLoops(paths, 100);
        std::vector<double> along;
        for (RegionNode* n : bottom->nodes) {
            EXPECT_EQ(n->coordinates[1], 0);
            along.push_back(n->coordinates[0]);
        }
        EXPECT_EQ(along, c.bottom);
        EXPECT_EQ(top->nodeCount, 4);
        destroyRegionPolygon(bottom);
        destroyRegionPolygon(top);
        for (BoundaryChain* chain : chains) delete chain;
    }
}

// Tria 6 between two circles of 16 divisions: the circles' odd nodes are the mid-side nodes
// of the rim sides, and every mid-side node inside stands on the radius too, half way
// round and up between its corners.
TEST_F(PrimitiveRegionMesher, QuadraticElementsOfABandKeepTheirMidSideNodesOnTheSurface) {
    constexpr double radius = 1.5, height = 4;
    constexpr int divisions = 16;
    autoMeshElementShape = autoShapeTriangles;
    autoMeshElementOrder = 2;
    SurfacePrimitive cylinder = analytic(primitiveCylinder, radius, radius, height);
    setCurrentSurfacePrimitive(&cylinder);
    std::set<RegionNode*> rimNodes;
    for (double z : {0.0, height}) {
        std::vector<std::array<double, 3>> circle;
        for (int k = 0; k < divisions; ++k)
            circle.push_back({radius * std::cos(2 * pi * k / divisions), radius * std::sin(2 * pi * k / divisions), z});
        addClosedCurve(circle);
        rimNodes.insert(regionCurves.back().nodes.begin(), regionCurves.back().nodes.end());
    }
    ASSERT_TRUE(meshPrimitiveRegion(1));
    ASSERT_EQ(primitiveMeshBatches.size(), 1u);
    const PrimitiveMeshBatch& batch = primitiveMeshBatches.front();
    std::set<RegionNode*> usedRim;
    for (RegionElement* e : batch.elements) {
        ASSERT_EQ(e->nodeCount, 6);
        for (int k = 0; k < 6; ++k) {
            RegionNode* n = e->nodes[k];
            EXPECT_NEAR(std::hypot(n->coordinates[0], n->coordinates[1]), radius, 1e-9);
            if (rimNodes.count(n)) usedRim.insert(n);
        }
        for (int k = 1; k < 6; k += 2) {
            const double* a = e->nodes[k - 1]->coordinates;
            const double* m = e->nodes[k]->coordinates;
            const double* b = e->nodes[(k + 1) % 6]->coordinates;
            EXPECT_NEAR(m[2], 0.5 * (a[2] + b[2]), 1e-9);
            double angle = std::atan2(a[0] * b[1] - a[1] * b[0], a[0] * b[0] + a[1] * b[1]);
            double half = std::atan2(a[0] * m[1] - a[1] * m[0], a[0] * m[0] + a[1] * m[1]);
            EXPECT_NEAR(half, 0.5 * angle, 1e-9);
        }
    }
    EXPECT_EQ(usedRim.size(), rimNodes.size());
}

// On a flat plane through (0, 0, 0), (4, 0, 0) and (4, 3, 0) the region of its outline is
// meshed straight in the parameter square, inside or out: 12 of area, in the plane.
TEST_F(PrimitiveRegionMesher, AFlatPlaneIsMeshedInItsParameterSquareForEitherPart) {
    double corners[3][3] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}};
    SurfacePrimitive plane = analytic(primitiveFlatPlane, 0, 0, 0);
    plane.controlPoints = corners;
    autoMeshElementShape = autoShapeQuadrilaterals;
    for (int16_t part : {1, 2}) {
        SCOPED_TRACE(part);
        finishRegionMeshRun();
        setCurrentSurfacePrimitive(&plane);
        std::vector<std::pair<double, double>> outline;
        for (int k = 0; k < 4; ++k) outline.emplace_back(0.25 * k, 0);
        for (int k = 0; k < 4; ++k) outline.emplace_back(1, 0.25 * k);
        for (int k = 0; k < 4; ++k) outline.emplace_back(1 - 0.25 * k, 1);
        for (int k = 0; k < 4; ++k) outline.emplace_back(0, 1 - 0.25 * k);
        addClosedCurveAt(outline);
        ASSERT_TRUE(meshPrimitiveRegion(part));
        ASSERT_EQ(primitiveMeshBatches.size(), 1u);
        double area = 0;
        for (RegionElement* e : primitiveMeshBatches.front().elements) {
            double twice = 0;
            for (int k = 0; k < e->nodeCount; ++k) {
                const double* a = e->nodes[k]->coordinates;
                const double* b = e->nodes[(k + 1) % e->nodeCount]->coordinates;
                EXPECT_NEAR(a[2], 0, 1e-12);
                twice += a[0] * b[1] - b[0] * a[1];
            }
            area += std::fabs(twice) / 2;
        }
        EXPECT_NEAR(area, 12, 1e-9);
        finishPrimitiveRegionRun();
    }
}

// The seam loop of a torus stands at the middle of the widest free v interval and runs
// once round u in four sides: it wraps in u and its seam value is that v.
TEST_F(PrimitiveRegionMesher, TheTorusSeamLoopWrapsInUAtTheMiddleOfTheFreeInterval) {
    SurfacePrimitive torus = analytic(primitiveTorus, 0.5, 2, 0);
    setCurrentSurfacePrimitive(&torus);
    // A hole over v in [0.2, 0.3]: free [0.3, 1] and [0, 0.2] make [-0.7, 0.2], middle -0.25.
    std::vector<std::array<double, 3>> hole;
    for (auto [u, v] : {std::pair{0.4, 0.2}, {0.6, 0.2}, {0.6, 0.3}, {0.4, 0.3}}) hole.push_back({u, v, 0});
    addClosedCurve(hole);
    for (RegionNode* n : regionCurves[0].nodes) n->targetSpacing = 0.5;
    std::vector<BoundaryChain*> chains = buildBoundaryChains(regionCurves);
    std::vector<BoundaryChain*> loops = formLoopsAndOpenPaths(chains);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0]->wrapCount, 0);
    BoundaryChain* seam = makeTorusSeamLoop(loops);
    ASSERT_NE(seam, nullptr);
    EXPECT_EQ(seam->wrapCount, 1);
    EXPECT_NEAR(seam->seamValue, -0.25, 1e-12);
    RegionPolygon* polygon = buildLoopPolygon(seam);
    ASSERT_EQ(polygon->kind, 0);
    std::set<double> corners;
    for (RegionNode* n : polygon->nodes) {
        EXPECT_NEAR(n->coordinates[1], -0.25, 1e-12);
        for (double q : {0.25, 0.5, 0.75, 1.0})
            if (std::fabs(n->coordinates[0] - q) < 1e-12) corners.insert(q);
    }
    // The first node was moved to u = 1, so that the last side ends there.
    EXPECT_EQ(corners, (std::set<double>{0.25, 0.5, 0.75, 1.0}));
    destroyRegionPolygon(polygon);
    for (BoundaryChain* chain : chains) delete chain;
}

// The rest of a torus outside one hole: one surface with the hole's sides as its only
// free sides, V - E + F = 0 - 1, every node on the tube of radius 0.5 about the circle of 2.
TEST_F(PrimitiveRegionMesher, TheOutsideOfAHoleOnATorusIsOneClosedSurfaceLessTheHole) {
    autoMeshElementShape = autoShapeTriangles;
    SurfacePrimitive torus = analytic(primitiveTorus, 0.5, 2, 0);
    setCurrentSurfacePrimitive(&torus);
    std::vector<std::pair<double, double>> hole;
    for (int k = 0; k < 4; ++k) hole.emplace_back(0.4 + 0.05 * k, 0.2);
    for (int k = 0; k < 4; ++k) hole.emplace_back(0.6, 0.2 + 0.025 * k);
    for (int k = 0; k < 4; ++k) hole.emplace_back(0.6 - 0.05 * k, 0.3);
    for (int k = 0; k < 4; ++k) hole.emplace_back(0.4, 0.3 - 0.025 * k);
    addClosedCurveAt(hole);
    ASSERT_TRUE(meshPrimitiveRegion(2));
    ASSERT_EQ(primitiveMeshBatches.size(), 1u);
    const PrimitiveMeshBatch& batch = primitiveMeshBatches.front();
    for (RegionNode* n : batch.usedNodes) {
        double fromAxis = std::hypot(n->coordinates[0], n->coordinates[1]);
        EXPECT_NEAR(std::hypot(fromAxis - 2, n->coordinates[2]), 0.5, 1e-9);
    }
    std::map<std::pair<RegionNode*, RegionNode*>, int> uses = sideUses(batch);
    int once = 0;
    for (const auto& [side, count] : uses) {
        EXPECT_LE(count, 2);
        once += count == 1;
    }
    EXPECT_EQ(once, 16);
    const int64_t v = static_cast<int64_t>(batch.usedNodes.size()), e = static_cast<int64_t>(uses.size()),
                  f = static_cast<int64_t>(batch.elements.size());
    EXPECT_EQ(v - e + f, -1);
}

// A region clicked on a torus: the hole of 0.2 turn by 0.1 turn bounds a patch, its
// inside, and the rest of the torus. A mesh against the choice (covering the click for
// "Outside", missing it for "Inside") gives way to the other part once; "All" and picks of
// the primitive with its curves keep the first mesh. The patch is a disk (V - E + F = 1),
// the rest the torus less it (-1).
TEST_F(PrimitiveRegionMesher, AClickedTorusRegionIsMeshedOnTheSideTheClickChose) {
    struct Case {
        const char* name;
        uint8_t mode;
        int16_t part, code;
        double click[2];
        int64_t euler;
    } cases[] = {
        {"Inside, clicked outside the hole", 0, 1, 1, {0.1, 0.7}, -1},
        {"Inside, clicked in the hole", 0, 1, 1, {0.5, 0.25}, 1},
        {"Outside, clicked outside the hole", 0, 2, 2, {0.1, 0.7}, 1},
        {"Outside, clicked in the hole", 0, 2, 2, {0.5, 0.25}, -1},
        {"All, clicked outside the hole", 0, 3, 1, {0.1, 0.7}, 1},
        {"curves picked, clicked outside the hole", 1, 1, 1, {0.1, 0.7}, 1},
    };
    const int16_t keptPart = primitivePartToMesh;
    const uint8_t keptMode = primitiveMeshSelectionMode;
    autoMeshElementShape = autoShapeTriangles;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finishPrimitiveRegionRun();
        finishRegionMeshRun();
        SurfacePrimitive torus = analytic(primitiveTorus, 0.5, 2, 0);
        setCurrentSurfacePrimitive(&torus);
        std::vector<std::pair<double, double>> hole;
        for (int k = 0; k < 4; ++k) hole.emplace_back(0.4 + 0.05 * k, 0.2);
        for (int k = 0; k < 4; ++k) hole.emplace_back(0.6, 0.2 + 0.025 * k);
        for (int k = 0; k < 4; ++k) hole.emplace_back(0.6 - 0.05 * k, 0.3);
        for (int k = 0; k < 4; ++k) hole.emplace_back(0.4, 0.3 - 0.025 * k);
        addClosedCurveAt(hole);
        primitiveMeshSelectionMode = c.mode;
        primitivePartToMesh = c.part;
        pickedPrimitiveParameter[0] = c.click[0], pickedPrimitiveParameter[1] = c.click[1];
        ASSERT_TRUE(meshPrimitiveRegionOnClickedSide(c.code));
        ASSERT_EQ(primitiveMeshBatches.size(), 1u);
        const PrimitiveMeshBatch& batch = primitiveMeshBatches.front();
        for (RegionNode* n : batch.usedNodes) {
            double fromAxis = std::hypot(n->coordinates[0], n->coordinates[1]);
            EXPECT_NEAR(std::hypot(fromAxis - 2, n->coordinates[2]), 0.5, 1e-9);
        }
        std::map<std::pair<RegionNode*, RegionNode*>, int> uses = sideUses(batch);
        int once = 0;
        for (const auto& [side, count] : uses) once += count == 1;
        EXPECT_EQ(once, 16);
        const int64_t v = static_cast<int64_t>(batch.usedNodes.size()), e = static_cast<int64_t>(uses.size()),
                      f = static_cast<int64_t>(batch.elements.size());
        EXPECT_EQ(v - e + f, c.euler);
    }
    primitivePartToMesh = keptPart;
    primitiveMeshSelectionMode = keptMode;
}

// The side test itself: the patch inside the hole covers a point in it, not one beside it.
TEST_F(PrimitiveRegionMesher, TheClickedPointIsCoveredOnlyByAMeshOverIt) {
    autoMeshElementShape = autoShapeTriangles;
    SurfacePrimitive torus = analytic(primitiveTorus, 0.5, 2, 0);
    setCurrentSurfacePrimitive(&torus);
    std::vector<std::pair<double, double>> hole;
    for (int k = 0; k < 4; ++k) hole.emplace_back(0.9 + 0.05 * k, 0.2);
    for (int k = 0; k < 4; ++k) hole.emplace_back(0.1, 0.2 + 0.025 * k);
    for (int k = 0; k < 4; ++k) hole.emplace_back(0.1 - 0.05 * k, 0.3);
    for (int k = 0; k < 4; ++k) hole.emplace_back(0.9, 0.3 - 0.025 * k);
    addClosedCurveAt(hole);
    ASSERT_TRUE(meshPrimitiveRegion(1));
    const struct {
        double u, v;
        int answer;
    } points[] = {{0.97, 0.25, 1}, {0.03, 0.29, 1}, {0.5, 0.25, 2}, {0.0, 0.35, 2}};
    for (const auto& p : points) {
        pickedPrimitiveParameter[0] = p.u, pickedPrimitiveParameter[1] = p.v;
        EXPECT_EQ(testClickedPointOnNewMesh(), p.answer) << p.u << ", " << p.v;
    }
}

}  // namespace
