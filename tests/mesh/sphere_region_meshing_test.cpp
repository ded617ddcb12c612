// Regions on a sphere: the projection about a pole, caps bounded by circles of latitude
// meshed inside and out, the band between two caps, and the template of the whole sphere.
// Areas are checked against the spherical polygon of the boundary nodes (sphere_cover.h).
#include <gtest/gtest.h>

#include "geometry/geometry_kinds.h"
#include "geometry/primitive_maps.h"
#include "geometry/surface_primitives.h"
#include "mesh/boundary_chains.h"
#include "mesh/mesh_edges.h"
#include "mesh/mesh_improvement.h"
#include "mesh/primitive_region_mesher.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_mesher.h"
#include "mesh/sphere_region_meshing.h"
#include "model/model_records.h"
#include "tests/mesh/sphere_cover.h"
#include "tests/support/report_recorder.h"

#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.141592653589793;
constexpr double radius = 2;

// The regular N-gon on the circle at polar angle theta.
double sphericalPolygonArea(double theta, int n) {
    return radius * radius * sphericalPolygonExcess(theta, std::vector<double>(static_cast<size_t>(n), 2 * pi / n));
}

Cover coverOf(const std::vector<const std::vector<RegionElement*>*>& lists) {
    std::vector<Facet> facets;
    for (const auto* list : lists)
        for (const RegionElement* e : *list) {
            Facet f;
            for (int k = 0; k < e->nodeCount; ++k) f.push_back({e->nodes[k], e->nodes[k]->coordinates});
            facets.push_back(f);
        }
    const double centre[3] = {0, 0, 0};
    return coverOfFacets(facets, centre, radius);
}

// The boundary's spacing on the circle at polar angle theta cut into n.
double spacingOn(double theta, int n) { return radius * std::acos(1 - 2 * std::pow(std::sin(theta) * std::sin(pi / n), 2)); }

// Within the facets' reach, and that reach a close one: no facet plane farther inside
// than that of a facet four boundary spacings h across (no bound when those span the sphere).
void expectAreaWithin(const Cover& cover, double polygonArea, double h) {
    EXPECT_LE(cover.area, polygonArea * (1 + 1e-12));
    EXPECT_GE(cover.area, polygonArea * cover.planeRatio * (1 - 1e-12));
    if (4 * h < radius) {
        EXPECT_GT(cover.planeRatio, std::sqrt(1 - std::pow(4 * h / radius, 2)));
    }
}

class SphereRegionMeshing : public ::testing::Test {
protected:
    void SetUp() override {
        finishRegionMeshRun();
        keptShape = autoMeshElementShape, keptOrder = autoMeshElementOrder;
        autoMeshElementOrder = 1;
        sphere.kind = primitiveSphere;
        sphere.radius1 = radius;
        sphere.axis[2] = 1;
        setCurrentSurfacePrimitive(&sphere);
    }
    void TearDown() override {
        setCurrentSurfacePrimitive(nullptr);
        finishPrimitiveRegionRun();
        finishRegionMeshRun();
        autoMeshElementShape = keptShape, autoMeshElementOrder = keptOrder;
    }
    // The circle at polar angle theta from the north pole (or from the south pole), n
    // nodes on it, one closed curve.
    void addLatitudeCircle(double theta, int n, bool south = false) {
        RegionCurve curve{};
        for (int k = 0; k < n; ++k) {
            const double phi = 2 * pi * k / n;
            const double p[3] = {radius * std::sin(theta) * std::cos(phi), radius * std::sin(theta) * std::sin(phi),
                                 (south ? -radius : radius) * std::cos(theta)};
            curve.nodes.push_back(createRegionNode(p));
        }
        curve.nodes.push_back(curve.nodes.front());
        regionCurves.push_back(curve);
    }
    std::vector<const std::vector<RegionElement*>*> batches() const {
        std::vector<const std::vector<RegionElement*>*> lists;
        for (const PrimitiveMeshBatch& b : primitiveMeshBatches) lists.push_back(&b.elements);
        return lists;
    }
    SurfacePrimitive sphere{};
    int16_t keptShape = 1, keptOrder = 1;
};

double directionGap(const double* p, const double* q) {
    double a[3], b[3];
    sphereParametersToDirection(p, a);
    sphereParametersToDirection(q, b);
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// Points about a centre direction n: rho the angle from it, phi the turn about it,
// counter-clockwise seen from outside; as sphere parameters.
struct TangentFrame {
    double n[3], e1[3], e2[3];
    explicit TangentFrame(const double* centre) {
        for (int i = 0; i < 3; ++i) n[i] = centre[i];
        e1[0] = -n[2], e1[1] = 0, e1[2] = n[0];
        if (std::fabs(n[2]) > 0.9) e1[0] = 1, e1[1] = 0, e1[2] = 0;
        const double length = std::hypot(e1[0], e1[1], e1[2]);
        for (double& c : e1) c /= length;
        e2[0] = n[1] * e1[2] - n[2] * e1[1], e2[1] = n[2] * e1[0] - n[0] * e1[2], e2[2] = n[0] * e1[1] - n[1] * e1[0];
    }
    RegionNode* node(double rho, double phi) const {
        double d[3], p[3];
        for (int i = 0; i < 3; ++i) d[i] = std::cos(rho) * n[i] + std::sin(rho) * (std::cos(phi) * e1[i] + std::sin(phi) * e2[i]);
        sphereDirectionToParameters(d, p);
        p[2] = 0;
        return addRegionNode(p);
    }
    double angleTo(const RegionNode* node) const {
        double d[3];
        sphereParametersToDirection(node->coordinates, d);
        const double cross[3] = {n[1] * d[2] - n[2] * d[1], n[2] * d[0] - n[0] * d[2], n[0] * d[1] - n[1] * d[0]};
        return std::atan2(std::hypot(cross[0], cross[1], cross[2]), d[0] * n[0] + d[1] * n[1] + d[2] * n[2]);
    }
};

// The elements of the work lists on the sphere of the fixture, their nodes at their
// parameters' points.
Cover coverOfWorkElements() {
    std::map<const RegionNode*, std::array<double, 3>> at;
    std::vector<Facet> facets;
    for (const RegionElement* e : regionMeshLists.elements) {
        Facet f;
        for (int k = 0; k < e->nodeCount; ++k) {
            auto [it, fresh] = at.try_emplace(e->nodes[k]);
            if (fresh) {
                sphereParametersToDirection(e->nodes[k]->coordinates, it->second.data());
                for (double& c : it->second) c *= radius;
            }
            f.push_back({e->nodes[k], it->second.data()});
        }
        facets.push_back(f);
    }
    const double centre[3] = {0, 0, 0};
    return coverOfFacets(facets, centre, radius);
}

// Where the improvement passes work on a sphere: at the pole, on the seam of v and on the
// seam near the south pole (directions).
struct SphereSpot {
    const char* name;
    double centre[3];
};
const SphereSpot sphereSpots[] = {{"pole", {0, 0, 1}}, {"seam", {1, 0, 0}}, {"seam near the south pole", {0.6, 0, -0.8}}};

TEST_F(SphereRegionMeshing, TheProjectionIsEquidistantFromItsPole) {
    SphereProjection projection;
    const double pole[2] = {0.7, 0.3};
    setUpSphereProjection(pole, &projection);
    double plane[2];
    projectSphereParameter(projection, pole, plane);
    EXPECT_NEAR(std::hypot(plane[0], plane[1]), 0, 1e-9);
    double back[2];
    unprojectSpherePoint(projection, plane, back);
    EXPECT_LT(directionGap(back, pole), 1e-12);
    // Points at an angle a from the pole lie a / pi from the origin, the antipode on the
    // unit circle; each comes back to where it was.
    const double points[][2] = {{0.2, 0.9}, {0.5, 0.0}, {0.95, 0.55}, {0.3, 0.8}, {0.0, 0.0}};
    for (const auto& p : points) {
        projectSphereParameter(projection, p, plane);
        EXPECT_NEAR(std::hypot(plane[0], plane[1]), computeSphereParameterAngle(p, pole) / pi, 1e-12);
        unprojectSpherePoint(projection, plane, back);
        EXPECT_LT(directionGap(back, p), 1e-12);
    }
    const double antipode[2] = {0.3, 0.8};
    projectSphereParameter(projection, antipode, plane);
    EXPECT_NEAR(std::hypot(plane[0], plane[1]), 1, 1e-12);
}

// A circle of latitude at polar angle theta: "Inside" meshes the smaller part it bounds,
// in its projection (or over the template when its neck is wide), "Outside" the rest over
// the template; both together close the sphere.
struct CapCase {
    const char* name;
    double theta;
    int16_t shape;
};

void PrintTo(const CapCase& c, std::ostream* out) { *out << c.name; }

class SphereCaps : public SphereRegionMeshing, public ::testing::WithParamInterface<CapCase> {};

TEST_P(SphereCaps, InsideAndOutsideOfACircleOfLatitudeCoverTheirAreasAndCloseTheSphere) {
    const CapCase& c = GetParam();
    constexpr int n = 48;
    autoMeshElementShape = c.shape;
    std::vector<PrimitiveMeshBatch> parts[2];
    for (int16_t part : {1, 2}) {
        SCOPED_TRACE(part == 1 ? "inside" : "outside");
        finishPrimitiveRegionRun();
        finishRegionMeshRun();
        setCurrentSurfacePrimitive(&sphere);
        addLatitudeCircle(c.theta, n);
        ReportRecorder reports;
        ASSERT_TRUE(meshPrimitiveRegion(part));
        EXPECT_EQ(reports.notices(), std::vector<std::string>{});
        ASSERT_EQ(primitiveMeshBatches.size(), 1u);
        Cover cover = coverOf(batches());
        const double north = sphericalPolygonArea(c.theta, n), south = 4 * pi * radius * radius - north;
        const bool northInside = north < south;
        expectAreaWithin(cover, (part == 1) == northInside ? north : south, spacingOn(c.theta, n));
        EXPECT_EQ(cover.euler, 1);
        EXPECT_EQ(cover.freeSides, n);
        EXPECT_EQ(cover.crowdedSides, 0);
        EXPECT_EQ(cover.inward, 0);
        EXPECT_EQ(cover.offSphere, 0);
        // Every node of the northern part lies above the circle's plane, of the other below.
        const double level = radius * std::cos(c.theta);
        for (const RegionElement* e : primitiveMeshBatches[0].elements)
            for (int k = 0; k < e->nodeCount; ++k) {
                const double z = e->nodes[k]->coordinates[2];
                if ((part == 1) == northInside) {
                    EXPECT_GT(z, level - 1e-9);
                }
                else EXPECT_LT(z, level + 1e-9);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SphereCaps,
                         ::testing::Values(CapCase{"narrow_tria3", pi / 4, autoShapeTriangles},
                                           CapCase{"narrow_quad4", pi / 4, autoShapeQuadrilaterals},
                                           CapCase{"wide_tria3", 0.4 * pi, autoShapeTriangles},
                                           CapCase{"beyond_the_equator_mixed", 0.6 * pi, autoShapeMixed}),
                         [](const ::testing::TestParamInfo<CapCase>& info) { return std::string(info.param.name); });

// "Outside" of a circle of latitude in Quad 4, over the template, at each smoothing level
// and boundary division: one sheet with the circle as its only free edge, facing out, over
// the rest's spherical polygon, with no quadrilateral corner past 162 degrees once the
// valence clean-up is done. Each gap is a band round the circle; a pole chosen on the
// band's far side or a cut left untested across its hole (levels 1 and 2) laid elements
// over the kept mesh.
TEST_F(SphereRegionMeshing, TheRestOfACapInQuad4IsOneSheetAtEverySmoothingLevel) {
    const int16_t keptLevel = meshSmoothingLevel;
    autoMeshElementShape = autoShapeQuadrilaterals;
    for (int n : {16, 24, 32, 48})
        for (int16_t level : {1, 2, 3}) {
            SCOPED_TRACE("n = " + std::to_string(n) + ", level " + std::to_string(level));
            finishPrimitiveRegionRun();
            finishRegionMeshRun();
            setCurrentSurfacePrimitive(&sphere);
            meshSmoothingLevel = level;
            addLatitudeCircle(pi / 4, n);
            ReportRecorder reports;
            ASSERT_TRUE(meshPrimitiveRegion(2));
            EXPECT_EQ(reports.notices(), std::vector<std::string>{});
            Cover cover = coverOf(batches());
            EXPECT_EQ(cover.inward, 0);
            EXPECT_EQ(cover.crowdedSides, 0);
            EXPECT_EQ(cover.freeSides, n);
            EXPECT_EQ(cover.euler, 1);
            EXPECT_EQ(cover.offSphere, 0);
            expectAreaWithin(cover, 4 * pi * radius * radius - sphericalPolygonArea(pi / 4, n), spacingOn(pi / 4, n));
            std::vector<Facet> facets;
            for (const RegionElement* e : primitiveMeshBatches[0].elements) {
                Facet f;
                for (int k = 0; k < e->nodeCount; ++k) f.push_back({e->nodes[k], e->nodes[k]->coordinates});
                facets.push_back(f);
            }
            const QuadFigures q = quadFiguresOf(facets);
            EXPECT_EQ(q.quads, cover.elements);
            EXPECT_EQ(q.unacceptable, 0);
            EXPECT_LE(q.largestCorner, 0.9 * pi) << "no corner past the obtuse limit of the reshape";
        }
    meshSmoothingLevel = keptLevel;
}

// Two caps about the poles: "Inside" meshes the band between them over the template.
// The side of a loop a point lies on, for loops the parameter square cannot close: the
// equator each way, a circle of 80 degrees about latitude -80 (round the south pole), and
// a lune's outline through both poles, down longitude 0 and up longitude 90. Seen from
// outside a loop turning counter-clockwise has its inside on the left.
struct LoopSideCase {
    const char* name;
    std::vector<std::array<double, 2>> loop;
    std::vector<std::pair<std::array<double, 2>, bool>> points;   // (u, v) and on the left
};

std::array<double, 2> parametersOf(double latitudeDegrees, double longitudeDegrees) {
    const double b = latitudeDegrees * pi / 180, l = longitudeDegrees * pi / 180;
    const double d[3] = {std::cos(b) * std::cos(l), std::cos(b) * std::sin(l), std::sin(b)};
    double uv[2];
    sphereDirectionToParameters(d, uv);
    return {uv[0], uv[1]};
}

std::vector<LoopSideCase> loopSideCases() {
    std::vector<LoopSideCase> cases;
    LoopSideCase east{"equator east", {}, {}}, west{"equator west", {}, {}};
    for (int k = 0; k < 36; ++k) east.loop.push_back(parametersOf(0, 10.0 * k));
    west.loop.assign(east.loop.rbegin(), east.loop.rend());
    east.points = {{parametersOf(40, 100), true}, {parametersOf(-40, 250), false}, {{1, 0}, true}, {{0, 0}, false}};
    west.points = {{parametersOf(40, 100), false}, {parametersOf(-40, 250), true}};
    cases.push_back(east), cases.push_back(west);
    // Counter-clockwise about its centre seen from outside: e1 towards the tangent point, e2 = c x e1.
    LoopSideCase round{"circle round the south pole", {}, {}};
    const double a = 80 * pi / 180, l = pi / 4;
    const double c[3] = {std::cos(a) * std::cos(l), std::cos(a) * std::sin(l), -std::sin(a)};
    const double e1[3] = {std::sin(a) * std::cos(l), std::sin(a) * std::sin(l), std::cos(a)};
    const double e2[3] = {c[1] * e1[2] - c[2] * e1[1], c[2] * e1[0] - c[0] * e1[2], c[0] * e1[1] - c[1] * e1[0]};
    for (int k = 0; k < 48; ++k) {
        const double t = 2 * pi * k / 48;
        double d[3], uv[2];
        for (int j = 0; j < 3; ++j) d[j] = std::cos(a) * c[j] + std::sin(a) * (std::cos(t) * e1[j] + std::sin(t) * e2[j]);
        sphereDirectionToParameters(d, uv);
        round.loop.push_back({uv[0], uv[1]});
    }
    // The south pole 10 degrees from the centre; latitude -10 across the pole 90 degrees.
    round.points = {{{0, 0.3}, true}, {parametersOf(-20, 45), true}, {parametersOf(-10, 225), false}, {{1, 0}, false}};
    cases.push_back(round);
    LoopSideCase lune{"lune through the poles", {}, {}};
    for (int k = 0; k <= 18; ++k) lune.loop.push_back(parametersOf(90 - 10.0 * k, 0));
    for (int k = 1; k < 18; ++k) lune.loop.push_back(parametersOf(-90 + 10.0 * k, 90));
    lune.points = {{parametersOf(0, 45), true}, {parametersOf(60, 30), true}, {parametersOf(0, 200), false}, {parametersOf(-70, 300), false}};
    cases.push_back(lune);
    return cases;
}

TEST(SphereLoopSides, APointIsOnTheLeftOfALoopWhenTheLoopTurnsAboutItSeenFromOutside) {
    for (const LoopSideCase& c : loopSideCases()) {
        SCOPED_TRACE(c.name);
        for (const auto& [point, left] : c.points)
            EXPECT_EQ(isLeftOfSphereLoop(c.loop, point.data()), left) << "at (" << point[0] << ", " << point[1] << ")";
    }
}

TEST_F(SphereRegionMeshing, TheInsideOfTwoDisjointLoopsIsTheBandBetweenThem) {
    constexpr int n = 40;
    autoMeshElementShape = autoShapeTriangles;
    addLatitudeCircle(pi / 4, n);
    addLatitudeCircle(pi / 3, n, true);
    ReportRecorder reports;
    ASSERT_TRUE(meshPrimitiveRegion(1));
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    ASSERT_EQ(primitiveMeshBatches.size(), 1u);
    Cover cover = coverOf(batches());
    expectAreaWithin(cover, 4 * pi * radius * radius - sphericalPolygonArea(pi / 4, n) - sphericalPolygonArea(pi / 3, n),
                     spacingOn(pi / 4, n));
    EXPECT_EQ(cover.euler, 0);
    EXPECT_EQ(cover.freeSides, 2 * n);
    EXPECT_EQ(cover.crowdedSides, 0);
    EXPECT_EQ(cover.inward, 0);
    EXPECT_EQ(cover.offSphere, 0);
    for (const RegionElement* e : primitiveMeshBatches[0].elements)
        for (int k = 0; k < e->nodeCount; ++k) {
            const double z = e->nodes[k]->coordinates[2];
            EXPECT_LT(z, radius * std::cos(pi / 4) + 1e-9);
            EXPECT_GT(z, -radius * std::cos(pi / 3) - 1e-9);
        }
}

// The template of a boundary spaced h everywhere: every vertex takes h, and the eight
// faces together close the sphere with no side shared by more than two elements.
TEST_F(SphereRegionMeshing, TheTemplateClosesTheSphereAtTheBoundarySpacing) {
    constexpr int n = 48;
    for (int16_t shape : {autoShapeTriangles, autoShapeQuadrilaterals}) {
        SCOPED_TRACE(shape == autoShapeTriangles ? "Tria 3" : "Quad 4");
        finishRegionMeshRun();
        setCurrentSurfacePrimitive(&sphere);
        autoMeshElementShape = shape;
        addLatitudeCircle(pi / 4, n);
        // The boundary in parameters, as the mesher holds it.
        std::vector<RegionNode*>& boundary = regionMeshLists.boundaryNodes;
        boundary.clear();
        for (size_t k = 0; k + 1 < regionCurves[0].nodes.size(); ++k) {
            RegionNode* node = regionCurves[0].nodes[k];
            node->cornerMark = 1;
            double uv[2];
            findSurfacePrimitiveParameters(&sphere, node->coordinates, uv);
            node->coordinates[0] = uv[0], node->coordinates[1] = uv[1], node->coordinates[2] = 0;
            boundary.push_back(node);
            regionMeshLists.nodeTable.push_back(node);
        }
        std::vector<BoundaryChain*> chains = buildBoundaryChains(regionCurves);
        // Neighbours on the circle are an angle acos(1 - 2 sin^2(theta) sin^2(pi / n)) apart.
        const double h = spacingOn(pi / 4, n);
        for (const std::array<double, 2>& vertex : {std::array<double, 2>{0, 0}, std::array<double, 2>{0.5, 0.75}}) {
            double spacing = -1;
            computeBoundarySpacingAtPoint(chains, vertex.data(), &spacing);
            EXPECT_NEAR(spacing, h, 1e-9);
        }
        const size_t before = regionMeshLists.nodeTable.size();
        buildSphereTemplateMesh(chains);
        EXPECT_FALSE(multipleRegionsFlag || regionMeshAbortFlag);
        for (size_t i = before; i < regionMeshLists.nodeTable.size(); ++i) {
            RegionNode* node = regionMeshLists.nodeTable[i];
            const double uv[2] = {node->coordinates[0], node->coordinates[1]};
            mapCurrentPrimitivePoint(uv, node->coordinates);
        }
        Cover cover = coverOf({&regionMeshLists.elements});
        expectAreaWithin(cover, 4 * pi * radius * radius, h);
        EXPECT_EQ(cover.euler, 2);
        EXPECT_EQ(cover.freeSides, 0);
        EXPECT_EQ(cover.crowdedSides, 0);
        EXPECT_EQ(cover.inward, 0);
        EXPECT_EQ(cover.offSphere, 0);
        for (BoundaryChain* chain : chains) delete chain;
    }
}

// A boundary so coarse that the band along it takes every template element leaves no gap
// to fill: the outside, and the inside of two such loops, say so and make nothing.
TEST_F(SphereRegionMeshing, ABoundaryTooCoarseForTheTemplateIsRefusedWithItsNotice) {
    for (int16_t part : {2, 1}) {
        SCOPED_TRACE(part == 2 ? "outside of one loop" : "inside of two loops");
        finishPrimitiveRegionRun();
        finishRegionMeshRun();
        setCurrentSurfacePrimitive(&sphere);
        addLatitudeCircle(pi / 3, 3);
        if (part == 1) addLatitudeCircle(pi / 3, 3, true);
        ReportRecorder reports;
        EXPECT_FALSE(meshPrimitiveRegion(part));
        EXPECT_EQ(reports.notices(), std::vector<std::string>{"Curve division is too coarse for mesh generation.  "
                                                              "Increase the number of division on the curve and try again."});
        EXPECT_TRUE(primitiveMeshBatches.empty());
    }
}

// Quadratic elements: every inner mid-side node stands half way along the great circle
// between its corners, also across the seam of the longitude and beside the poles.
TEST_F(SphereRegionMeshing, QuadraticElementsKeepTheirMidSideNodesHalfWayAlongTheGreatCircle) {
    for (int16_t part : {1, 2}) {
        SCOPED_TRACE(part == 1 ? "cap" : "rest");
        finishPrimitiveRegionRun();
        finishRegionMeshRun();
        setCurrentSurfacePrimitive(&sphere);
        autoMeshElementShape = autoShapeQuadrilaterals;
        autoMeshElementOrder = 2;
        addLatitudeCircle(pi / 4, 24);
        ASSERT_TRUE(meshPrimitiveRegion(part));
        ASSERT_EQ(primitiveMeshBatches.size(), 1u);
        int checked = 0;
        for (const RegionElement* e : primitiveMeshBatches[0].elements) {
            ASSERT_EQ(e->nodeCount % 2, 0);
            ASSERT_GE(e->nodeCount, 6);
            for (int k = 1; k < e->nodeCount; k += 2) {
                const double* a = e->nodes[k - 1]->coordinates;
                const double* m = e->nodes[k]->coordinates;
                const double* b = e->nodes[(k + 1) % e->nodeCount]->coordinates;
                const double sum[3] = {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
                const double length = std::hypot(sum[0], sum[1], sum[2]);
                // Curve mid-side nodes sit on the circle of latitude, not on the great circle.
                if (std::fabs(a[2] - radius * std::cos(pi / 4)) < 1e-9 && std::fabs(b[2] - a[2]) < 1e-9) continue;
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(m[c], radius * sum[c] / length, 1e-9);
                ++checked;
            }
        }
        EXPECT_GT(checked, 0);
    }
}

// An open arc on the sphere bounds no region: "Inside" makes no mesh and says nothing
// itself (the panel then reports the failed triangulation).
TEST_F(SphereRegionMeshing, AnOpenArcBoundsNoRegion) {
    addLatitudeCircle(pi / 4, 12);
    regionCurves[0].nodes.pop_back();
    ReportRecorder reports;
    EXPECT_FALSE(meshPrimitiveRegion(1));
    EXPECT_TRUE(primitiveMeshBatches.empty());
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
}

// A node inside a regular ring of six on the sphere, at the north pole or on the seam
// of v, stays where it is after a smoothing pass (by symmetry, the weights are equal and
// the ring's mean direction is the node's); averaging the parameters instead would move
// it off the pole by the ring's radius, or across the sphere at the seam.
TEST_F(SphereRegionMeshing, SmoothingKeepsACentredNodeAtThePoleAndOnTheSeam) {
    const double ringAngle = 0.2;
    for (const SphereSpot& c : sphereSpots) {
        SCOPED_TRACE(c.name);
        finishRegionMeshRun();
        const TangentFrame frame(c.centre);
        const double* n = c.centre;
        RegionNode* centre = frame.node(0, 0);
        std::vector<RegionNode*> ring;
        for (int k = 0; k < 6; ++k) ring.push_back(frame.node(ringAngle, 2 * pi * k / 6));
        for (int k = 0; k < 6; ++k) {
            RegionElement* e = createRegionElement(3);
            e->nodes[0] = centre, e->nodes[1] = ring[k], e->nodes[2] = ring[(k + 1) % 6];
            appendRegionElement(e);
        }
        regionMeshLists.usedNodes = {centre};
        regionMeshLists.boundaryNodes = ring;
        const std::vector<std::array<double, 2>> before = [&] {
            std::vector<std::array<double, 2>> b;
            for (RegionNode* r : ring) b.push_back({r->coordinates[0], r->coordinates[1]});
            return b;
        }();
        smoothMeshNodes();
        double d[3];
        sphereParametersToDirection(centre->coordinates, d);
        EXPECT_NEAR(std::hypot(d[0] - n[0], d[1] - n[1], d[2] - n[2]), 0, 1e-12);
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(ring[k]->coordinates[0], before[k][0]);
            EXPECT_EQ(ring[k]->coordinates[1], before[k][1]);
        }
    }
}


// A node inside a ring of eight triangles goes at level 4 and the octagon is meshed again
// in the chart about it: the new elements face out, close the octagon (its eight sides
// free, V - E + F = 1), keep their nodes within the ring's cap and cover the spherical
// octagon's area, R^2 times its excess, within the facets' reach. Meshed at its (u, v)
// the octagon about the pole is a strip and about the seam it is torn in two.
TEST_F(SphereRegionMeshing, ANodeRemovedFromARingOfEightIsRemeshedWithinTheRing) {
    const int16_t keptLevel = meshSmoothingLevel;
    meshSmoothingLevel = 4;
    autoMeshElementShape = autoShapeTriangles;
    const double ringAngle = 0.3;
    for (const SphereSpot& spot : sphereSpots) {
        SCOPED_TRACE(spot.name);
        finishRegionMeshRun();
        setCurrentSurfacePrimitive(&sphere);
        TangentFrame frame(spot.centre);
        RegionNode* centre = frame.node(0, 0);
        std::vector<RegionNode*> ring;
        for (int k = 0; k < 8; ++k) ring.push_back(frame.node(ringAngle, 2 * pi * k / 8));
        for (RegionNode* r : ring) r->targetSpacing = radius * ringAngle;
        for (int k = 0; k < 8; ++k) {
            RegionElement* e = createRegionElement(3);
            e->nodes[0] = centre, e->nodes[1] = ring[k], e->nodes[2] = ring[(k + 1) % 8];
            appendRegionElement(e);
        }
        regionMeshLists.usedNodes = {centre};
        regionMeshLists.boundaryNodes = ring;
        regionMeshLists.edges.clear();
        buildMeshEdges(regionMeshLists.elements.data(), 0, static_cast<int32_t>(regionMeshLists.elements.size()));
        EXPECT_TRUE(removeIrregularInteriorNodes());
        for (const RegionElement* e : regionMeshLists.elements)
            for (int k = 0; k < e->nodeCount; ++k) {
                EXPECT_NE(e->nodes[k], centre);
                EXPECT_LT(frame.angleTo(e->nodes[k]), ringAngle * (1 + 1e-9));
            }
        const Cover cover = coverOfWorkElements();
        EXPECT_EQ(cover.inward, 0);
        EXPECT_EQ(cover.crowdedSides, 0);
        EXPECT_EQ(cover.freeSides, 8);
        EXPECT_EQ(cover.euler, 1);
        const double octagon = radius * radius * sphericalPolygonExcess(ringAngle, std::vector<double>(8, pi / 4));
        EXPECT_LE(cover.area, octagon * (1 + 1e-12));
        EXPECT_GE(cover.area, octagon * cover.planeRatio * (1 - 1e-12));
    }
    meshSmoothingLevel = keptLevel;
}

// Two quadrilaterals of a hexagon whose corners alternate between the angles a and 2a from
// a centre, each with a straight corner (at a node of angle a, between two of angle 2a):
// the reshaping makes three quadrilaterals about one new node at the mean direction of
// the hexagon's alternate corners, here the centre itself by symmetry. A mean of (u, v)
// would put it off the pole, or across the sphere at the seam.
TEST_F(SphereRegionMeshing, AnObtuseQuadIsReshapedAboutTheMeanDirectionOfItsHexagon) {
    autoMeshElementShape = autoShapeQuadrilaterals;
    const double a = 0.1;
    for (const SphereSpot& spot : sphereSpots) {
        SCOPED_TRACE(spot.name);
        finishRegionMeshRun();
        setCurrentSurfacePrimitive(&sphere);
        TangentFrame frame(spot.centre);
        std::vector<RegionNode*> h;
        for (int k = 0; k < 6; ++k) h.push_back(frame.node(k % 2 ? 2 * a : a, pi * k / 3));
        for (int first : {0, 3}) {
            RegionElement* e = createRegionElement(4);
            for (int k = 0; k < 4; ++k) e->nodes[k] = h[(first + k) % 6];
            appendRegionElement(e);
        }
        // A triangle beyond the side h0 h1: a pass may not more than double a mesh of two.
        RegionElement* beyond = createRegionElement(3);
        beyond->nodes[0] = h[1], beyond->nodes[1] = h[0], beyond->nodes[2] = frame.node(3 * a, pi / 6);
        appendRegionElement(beyond);
        regionMeshLists.usedNodes.clear();
        regionMeshLists.boundaryNodes = h;
        regionMeshLists.edges.clear();
        buildMeshEdges(regionMeshLists.elements.data(), 0, static_cast<int32_t>(regionMeshLists.elements.size()));
        reshapeObtuseQuads();
        EXPECT_EQ(regionMeshLists.elements.size(), 4u);
        EXPECT_EQ(regionMeshLists.usedNodes.size(), 1u);
        if (regionMeshLists.elements.size() != 4u || regionMeshLists.usedNodes.size() != 1u) continue;
        // The longitude's arc cosine resolves some 1e-8 rad beside the seam.
        EXPECT_LT(frame.angleTo(regionMeshLists.usedNodes[0]), 1e-7);
        EXPECT_EQ(regionMeshLists.elements[0], beyond);
        for (size_t i = 1; i < 4; ++i) {
            EXPECT_EQ(regionMeshLists.elements[i]->nodeCount, 4);
            EXPECT_EQ(regionMeshLists.elements[i]->nodes[3], regionMeshLists.usedNodes[0]);
        }
        const Cover cover = coverOfWorkElements();
        EXPECT_EQ(cover.inward, 0);
        EXPECT_EQ(cover.crowdedSides, 0);
        EXPECT_EQ(cover.freeSides, 7);
        EXPECT_EQ(cover.euler, 1);
    }
}

// A quadrilateral whose opposite corners r and s each stand in three quadrilaterals, the
// rest of the patch fixed: the clean-up collapses it, r going half way along the great
// circle to s (here the centre, by symmetry), s giving way to r. The r-s diagonal runs
// across the turn of the centre where the seam of v lies, so a mean of (u, v) would send r
// across the sphere, and off the pole about the pole.
TEST_F(SphereRegionMeshing, AQuadCollapsesToTheGreatCircleMidpointOfItsDiagonal) {
    autoMeshElementShape = autoShapeQuadrilaterals;
    const double unit = 0.05;
    for (const SphereSpot& spot : sphereSpots) {
        SCOPED_TRACE(spot.name);
        finishRegionMeshRun();
        setCurrentSurfacePrimitive(&sphere);
        TangentFrame frame(spot.centre);
        // Plane points in units, the diagonal along the frame's second axis.
        auto at = [&](double x, double y) { return frame.node(unit * std::hypot(x, y), std::atan2(y, x) + pi / 2); };
        RegionNode* r = at(-1, 0);
        RegionNode* s = at(1, 0);
        RegionNode *a = at(0, -1), *b = at(0, 1), *m = at(-3, 0), *p = at(-2, 2), *q = at(-2, -2);
        RegionNode *m2 = at(3, 0), *p2 = at(2, 2), *q2 = at(2, -2);
        const std::vector<std::array<RegionNode*, 4>> quads = {
            {r, a, s, b}, {r, b, p, m}, {r, m, q, a}, {s, m2, p2, b}, {s, a, q2, m2}};
        for (const auto& corners : quads) {
            RegionElement* e = createRegionElement(4);
            for (int k = 0; k < 4; ++k) e->nodes[k] = corners[k];
            appendRegionElement(e);
        }
        regionMeshLists.usedNodes = {r, s};
        std::vector<RegionNode*> kept = {a, b, m, p, q, m2, p2, q2};
        regionMeshLists.boundaryNodes = kept;
        regionMeshLists.edges.clear();
        buildMeshEdges(regionMeshLists.elements.data(), 0, static_cast<int32_t>(regionMeshLists.elements.size()));
        cleanUpQuadValences(kept.data(), static_cast<int32_t>(kept.size()));
        EXPECT_EQ(regionMeshLists.elements.size(), 4u);
        EXPECT_EQ(regionMeshLists.usedNodes, std::vector<RegionNode*>{r});
        EXPECT_LT(frame.angleTo(r), 1e-7);
        for (const RegionElement* e : regionMeshLists.elements) {
            EXPECT_EQ(e->nodeCount, 4);
            for (int k = 0; k < e->nodeCount; ++k) EXPECT_NE(e->nodes[k], s);
        }
        const Cover cover = coverOfWorkElements();
        EXPECT_EQ(cover.inward, 0);
        EXPECT_EQ(cover.crowdedSides, 0);
        EXPECT_EQ(cover.freeSides, 8);
        EXPECT_EQ(cover.euler, 1);
    }
}

}  // namespace
