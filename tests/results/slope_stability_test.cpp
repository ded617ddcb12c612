// Slope stability by slices on the referee slope: the factors of two circles by
// Bishop and Fellenius against an independent slice integration of the exact profile,
// Fellenius against a hand sum over the traced slices, and the grid search's least
// factor, its ties and its undefined centres.
#include <gtest/gtest.h>

#include "bench/referee_slope.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/seepage_slope.h"
#include "model/analysis_kind.h"
#include "model/model_tables.h"
#include "results/slope_stability.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

struct Factors {
    double bishop, fellenius;
};

// Vertical slices between the two points where the circle leaves the ground: weight
// gamma (ground - base) b, base inclination at the slice middle, Bishop iterated to 1e-12.
Factors integrateRefereeCircle(double xc, double yc, double r, int slices) {
    auto arc = [&](double x) { return yc - std::sqrt(std::max(0.0, r * r - (x - xc) * (x - xc))); };
    auto inside = [&](double x) { return arc(x) < referee::ground(x); };
    auto edgeBetween = [&](double a, double b) {
        bool start = inside(a);
        for (int k = 0; k < 200; ++k) {
            double m = (a + b) / 2;
            (inside(m) == start ? a : b) = m;
        }
        return (a + b) / 2;
    };
    const int samples = 200000;
    double x0 = 0, x1 = 0;
    bool found = false;
    for (int k = 0; k < samples; ++k) {
        double a = xc - r + 2 * r * k / samples, b = xc - r + 2 * r * (k + 1) / samples;
        if (!inside(a) && inside(b) && !found) x0 = edgeBetween(a, b), found = true;
        if (found && inside(a) && !inside(b)) {
            x1 = edgeBetween(a, b);
            break;
        }
    }
    const double tanPhi = std::tan(referee::frictionAngle * pi / 180), c = referee::cohesion;
    const double b = (x1 - x0) / slices;
    double driving = 0, fellenius = 0;
    std::vector<double> w(slices), sinA(slices), cosA(slices);
    for (int i = 0; i < slices; ++i) {
        double x = x0 + (i + 0.5) * b, y = arc(x);
        w[i] = referee::unitWeight * (referee::ground(x) - y) * b;
        sinA[i] = (x - xc) / r;
        cosA[i] = (yc - y) / r;
        driving += w[i] * sinA[i];
        fellenius += c * b / cosA[i] + w[i] * cosA[i] * tanPhi;
    }
    double f = 1.0;
    for (int round = 0; round < 1000; ++round) {
        double resisting = 0;
        for (int i = 0; i < slices; ++i) resisting += (c * b + w[i] * tanPhi) / (cosA[i] + sinA[i] * tanPhi / f);
        double next = resisting / driving;
        bool done = std::fabs(next - f) < 1e-12;
        f = next;
        if (done) break;
    }
    return {f, fellenius / driving};
}

class RefereeSlopeStability : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        resetSlopeStability();
        slope = buildRefereeSlope(0.5);
        prepareSlipSearchMesh();
    }
    void TearDown() override {
        resetSlopeStability();
        EmptyModel::TearDown();
    }
    static SlipSurfaceSet& circleSet(int16_t method) {
        SlopeStability& s = slopeStability();
        s.sets.emplace_back();
        SlipSurfaceSet& set = s.sets.back();
        std::strcpy(set.name, "S1");
        set.defined = 1;
        set.style = slipSurfaceCircleGrid;
        set.method = method;
        set.minimumCentre = -1;
        set.trialRadiusCount = 20;
        set.minimumSlipLayers = 1;
        s.currentSet = (int32_t)s.sets.size() - 1;
        return set;
    }
    // One circle about its centre, traced as the search traces it.
    static double circleFactor(int16_t method, double xc, double yc, double r) {
        SlipSurfaceSet& set = circleSet(method);
        set.centres = {{xc, yc, 0}};
        set.trialRadius = r;
        double f = traceSlipSurface(set, 0) ? set.minimumFactor : -1;
        slopeStability().sets.pop_back();
        return f;
    }
    static SlipSurfaceSet& gridSet(int16_t method, double x0, double x1, double y0, double y1, int16_t divisions) {
        SlipSurfaceSet& set = circleSet(method);
        set.rectangleCorners[0] = {x0, y0, 0};
        set.rectangleCorners[1] = {x0, y1, 0};
        set.rectangleCorners[2] = {x1, y1, 0};
        set.rectangleCorners[3] = {x1, y0, 0};
        set.divisionsA = set.divisionsB = divisions;
        setUpSlipGrid(set);
        return set;
    }
    RefereeSlope slope{};
};

TEST(RefereeSliceIntegration, GivesThePublishedFactorsOfBothCircles) {
    // The independent integration itself against the referee's figures.
    Factors a = integrateRefereeCircle(29.5, 54, 29, 4000), b = integrateRefereeCircle(32, 48, 23, 4000);
    EXPECT_NEAR(a.bishop, 0.9852, 5e-4);
    EXPECT_NEAR(a.fellenius, 0.9508, 5e-4);
    EXPECT_NEAR(b.bishop, 0.9964, 5e-4);
    EXPECT_NEAR(b.fellenius, 0.9436, 5e-4);
}

TEST_F(RefereeSlopeStability, BishopAndFelleniusOfTwoCirclesMatchTheSliceIntegrationWithinOnePercent) {
    const struct {
        double xc, yc, r;
    } circles[] = {{29.5, 54, 29}, {32, 48, 23}};
    for (const auto& c : circles) {
        Factors exact = integrateRefereeCircle(c.xc, c.yc, c.r, 4000);
        double bishop = circleFactor(safetyFactorBishop, c.xc, c.yc, c.r);
        double fellenius = circleFactor(safetyFactorFellenius, c.xc, c.yc, c.r);
        EXPECT_NEAR(bishop / exact.bishop, 1.0, 0.01) << c.xc << ", " << c.yc << " R " << c.r << ": " << bishop;
        EXPECT_NEAR(fellenius / exact.fellenius, 1.0, 0.01) << c.xc << ", " << c.yc << " R " << c.r << ": " << fellenius;
        EXPECT_LT(fellenius, bishop);
    }
}

TEST_F(RefereeSlopeStability, FelleniusIsTheHandSumOverTheTracedSlices) {
    double f = circleFactor(safetyFactorFellenius, 32, 48, 23);
    ASSERT_GT(f, 0);
    const SlopeStability& s = slopeStability();
    double resisting = 0, driving = 0;
    int valid = 0;
    for (const SlipSlice& slice : s.slices) {
        if (!slice.valid) continue;
        ++valid;
        resisting += (slice.weight * slice.cosAlpha - slice.poreForce) * slice.tanPhi + slice.cohesionForce;
        driving += slice.weight * slice.sinAlpha;
        // The strength and the base of each slice as the soil and the mesh give them.
        EXPECT_DOUBLE_EQ(slice.cohesionForce, referee::cohesion * slice.baseLength);
        EXPECT_NEAR(slice.tanPhi, std::tan(referee::frictionAngle * pi / 180), 1e-15);
        EXPECT_NEAR(slice.cosAlpha * slice.cosAlpha + slice.sinAlpha * slice.sinAlpha, 1.0, 1e-12);
    }
    EXPECT_GT(valid, 40);
    EXPECT_NEAR(f, std::fabs(resisting / driving), 1e-12);
    // Under the crest the base rises towards it: sin alpha positive at the upper end.
    EXPECT_GT(s.slices.front().sinAlpha, 0.5);
}

TEST_F(RefereeSlopeStability, JanbuTakesItsCorrectionOverTheSameSlices) {
    double f = circleFactor(safetyFactorJanbu, 32, 48, 23);
    ASSERT_GT(f, 0);
    // f0 = 1 + 0.5 (d/L - 1.4 (d/L)^2) for a soil with cohesion and friction: a factor of
    // 1 to 1.09 on the uncorrected value, which lies below Bishop's for a circle.
    double bishop = circleFactor(safetyFactorBishop, 32, 48, 23);
    EXPECT_GT(f, 0.8 * bishop);
    EXPECT_LT(f, 1.1 * bishop);
}

TEST_F(RefereeSlopeStability, TheGridSearchFindsTheLeastCircleAndFelleniusStaysBelowBishop) {
    SlipSurfaceSet& bishop = gridSet(safetyFactorBishop, 24, 40, 44, 60, 20);
    ASSERT_EQ(bishop.centres.size(), 441u);
    computeSafetyFactor();
    ASSERT_TRUE(bishop.computed);
    EXPECT_NEAR(bishop.minimumFactor / 0.9852, 1.0, 0.02) << bishop.minimumFactor;
    ASSERT_GE(bishop.minimumCentre, 0);
    const double least = bishop.minimumFactor;
    std::vector<double> bishopFactors = bishop.centreFactor;
    int defined = 0;
    for (size_t c = 0; c < bishopFactors.size(); ++c) {
        if (bishopFactors[c] < 0) continue;
        ++defined;
        EXPECT_LE(least, bishopFactors[c]);
        // The first centre of the least factor is the one kept.
        if (bishopFactors[c] == least) {
            EXPECT_GE((int)c, bishop.minimumCentre);
        }
    }
    EXPECT_GT(defined, 300);
    EXPECT_EQ(bishop.centreFactor[(size_t)bishop.minimumCentre], least);
    EXPECT_GE(bishop.maximumFactor, least);

    SlipSurfaceSet& fellenius = gridSet(safetyFactorFellenius, 24, 40, 44, 60, 20);
    computeSafetyFactor();
    ASSERT_TRUE(fellenius.computed);
    for (size_t c = 0; c < bishopFactors.size(); ++c) {
        if (bishopFactors[c] < 0 || fellenius.centreFactor[c] < 0) continue;
        EXPECT_LT(fellenius.centreFactor[c], bishopFactors[c]) << "centre " << c;
    }
}

// The search keeps the least factor over its trials (radii in growing order, centres in
// grid order): an equal factor later on never displaces the first, so a tie keeps the
// lower index and the smaller radius; undefined, zero and NaN factors are never chosen.
TEST(LeastSafetyFactor, TiesKeepTheFirstAndUndefinedFactorsAreSkipped) {
    const double u = undefinedSafetyFactor, nan = std::nan("");
    const double justBelow = std::nextafter(0.9, 0.0);
    const struct {
        std::vector<double> factors;
        int32_t expected;
    } rows[] = {
        {{1.2, 0.9, 0.9, 1.0}, 1},
        {{0.9, 0.9}, 0},
        {{u, 0.7, 0.7}, 1},
        {{0.9, justBelow}, 1},
        {{0.0, 0.5, 0.5}, 1},
        {{nan, 2.0, 2.0}, 1},
        {{u, u}, -1},
        {{}, -1},
    };
    for (const auto& row : rows) {
        std::string text;
        for (double f : row.factors) text += std::to_string(f) + " ";
        EXPECT_EQ(leastSafetyFactorIndex(row.factors.data(), (int32_t)row.factors.size()), row.expected) << text;
    }
}

TEST_F(RefereeSlopeStability, EqualCentresTieToTheLowerIndexAndAFarCentreIsUndefined) {
    // A rectangle of no width: the centres of each row coincide, their factors are equal.
    SlipSurfaceSet& set = gridSet(safetyFactorBishop, 32, 32, 47, 49, 2);
    computeSafetyFactor();
    ASSERT_TRUE(set.computed);
    const int m = set.minimumCentre;
    ASSERT_GE(m, 0);
    EXPECT_EQ(m % 3, 0) << m;
    for (int q = 1; q < 3; ++q) EXPECT_EQ(set.centreFactor[(size_t)(m + q)], set.centreFactor[(size_t)m]);

    // A centre beside the held base, nearer to it than to any free node: no circle.
    SlipSurfaceSet& low = gridSet(safetyFactorBishop, 45, 46, 19, 20, 1);
    computeSafetyFactor();
    for (double f : low.centreFactor) EXPECT_EQ(f, undefinedSafetyFactor);
    EXPECT_FALSE(low.computed);
    EXPECT_EQ(low.minimumCentre, -1);
}

TEST_F(RefereeSlopeStability, ComputeRefusesAnUndefinedSetAndSeismicCoefficientsOutOfRange) {
    const struct {
        bool defined;
        double kh, kv;
        const char* notice;
    } rows[] = {
        {false, 0, 0, "Improperly defined."},
        {true, -0.001, 0, "Negative seismic coefficient."},
        {true, 0, 0.61, "Too large seismic coefficient."},
        {true, -1e-5, 0.6, nullptr},
    };
    for (const auto& row : rows) {
        SlipSurfaceSet& set = gridSet(safetyFactorFellenius, 32, 33, 47, 48, 1);
        set.defined = row.defined;
        slopeStability().horizontalSeismicCoefficient = row.kh;
        slopeStability().verticalSeismicCoefficient = row.kv;
        ReportRecorder reports;
        computeSafetyFactor();
        if (row.notice) {
            ASSERT_EQ(reports.notices().size(), 1u);
            EXPECT_EQ(reports.notices()[0], row.notice);
            EXPECT_FALSE(set.computed);
        } else {
            EXPECT_TRUE(reports.notices().empty());
            EXPECT_TRUE(set.computed);
        }
    }
}

TEST_F(RefereeSlopeStability, ADrawnCurveThroughTheSlopeGetsAFactor) {
    SlopeStability& s = slopeStability();
    s.sets.emplace_back();
    SlipSurfaceSet& set = s.sets.back();
    set.defined = 1;
    set.style = slipSurfaceCurve;
    set.method = safetyFactorFellenius;
    s.currentSet = 0;
    // Points of the circle about (32, 48) of radius 23 from beside the toe to above the
    // crest, both ends outside the ground.
    for (double a = -10; a <= 80; a += 5)
        set.curvePoints.push_back({32 + 23 * std::sin(a * pi / 180), 48 - 23 * std::cos(a * pi / 180), 0});
    computeSafetyFactor();
    ASSERT_TRUE(set.computed);
    // The chords lie within 0.03 m of the arc: the circle's own factor within 2 %.
    EXPECT_NEAR(set.minimumFactor / integrateRefereeCircle(32, 48, 23, 4000).fellenius, 1.0, 0.02) << set.minimumFactor;
}

// A uniform stress state sx = -100, sy = -200, txy = 0 at every node: on a straight piece of
// surface at direction (cx, cy) the normal stress is 100 cy^2 + 200 cx^2 and the shear
// (sy - sx) cx cy, the rotation of Mohr's circle.
class UniformStressOnTheSlope : public RefereeSlopeStability {
protected:
    void SetUp() override {
        RefereeSlopeStability::SetUp();
        std::vector<double>& stress = slopeStability().nodalStress;
        stress.assign(3 * (size_t)modelTables.nodeCount, 0.0);
        for (size_t n = 0; n < stress.size(); n += 3) stress[n] = -100.0, stress[n + 1] = -200.0;
    }
    void TearDown() override {
        analysisSettings.materialNonlinear = 0;
        RefereeSlopeStability::TearDown();
    }
    struct Piece {
        double cx, cy, length;
    };
    static double mohrFactor(const std::vector<Piece>& pieces, bool withCohesion) {
        const double tanPhi = std::tan(referee::frictionAngle * pi / 180);
        double resisting = 0, driving = 0;
        for (const Piece& p : pieces) {
            double l = std::hypot(p.cx, p.cy), cx = p.cx / l, cy = p.cy / l;
            resisting += ((100 * cy * cy + 200 * cx * cx) * tanPhi + (withCohesion ? referee::cohesion : 0)) * p.length;
            driving += (-200 + 100) * cx * cy * p.length;
        }
        return std::fabs(resisting / driving);
    }
};

TEST_F(UniformStressOnTheSlope, TheFiniteElementMethodOnADrawnCurveIsMohrsRotationOfTheStress) {
    // (22, 26) down to (34, 22) on a column line, up to (56, 36): in the ground from x 25 on
    // the first piece, to (54 3/7, 35) above the crest on the second.
    const double exitX = 34 + 13 * 22.0 / 14;
    const std::vector<Piece> pieces = {{12, -4, std::hypot(9, 3)}, {22, 14, std::hypot(exitX - 34, 13)}};
    for (bool nonlinear : {false, true}) {
        analysisSettings.materialNonlinear = nonlinear;
        SlopeStability& s = slopeStability();
        s.sets.clear();
        s.sets.emplace_back();
        SlipSurfaceSet& set = s.sets.back();
        set.defined = 1;
        set.style = slipSurfaceCurve;
        set.method = safetyFactorFem;
        s.currentSet = 0;
        set.curvePoints = {{22, 26, 0}, {34, 22, 0}, {56, 36, 0}};
        computeSafetyFactor();
        ASSERT_TRUE(set.computed) << nonlinear;
        // Material-nonlinear results leave the cohesion out of the strength.
        EXPECT_NEAR(set.minimumFactor, mohrFactor(pieces, !nonlinear), 1e-9) << nonlinear;
    }
}

TEST_F(UniformStressOnTheSlope, TheFiniteElementMethodOnACircleFollowsTheArc) {
    // The arc about (32, 48) of radius 23 inside the ground, integrated finely: the tangent
    // at angle a below the centre is (cos a, sin a).
    const double xc = 32, yc = 48, r = 23;
    std::vector<Piece> arc;
    const int steps = 200000;
    for (int k = 0; k < steps; ++k) {
        double a = -pi / 2 + pi * (k + 0.5) / steps;
        double x = xc + r * std::sin(a), y = yc - r * std::cos(a);
        if (y < referee::ground(x) && x >= 20 && x <= 70) arc.push_back({std::cos(a), std::sin(a), r * pi / steps});
    }
    double f = circleFactor(safetyFactorFem, xc, yc, r);
    ASSERT_GT(f, 0);
    // The program sums over the chords of the 0.5 m mesh, the rest sampled on the arc.
    EXPECT_NEAR(f / mohrFactor(arc, true), 1.0, 0.005) << f;
}

TEST_F(UniformStressOnTheSlope, TheWaterTablesPorePressureComesOffTheNormalStressOnce) {
    // Water level at y 40, above the whole slope: u = 10 (40 - y), linear along each piece,
    // so each piece takes off the pressure at the middle of its part in the ground.
    WaterTable kept = waterTable;
    const double keptWeight = fluidUnitWeight;
    const int16_t keptGravity = analysisSettings.gravityDirection;
    WaterTableDefinition level{};
    level.flagA = 1;
    level.kind = waterTableByLevel;
    level.level = 40;
    waterTable.waterTableDefined = 1;
    waterTable.waterTableData.waterTables = &level;
    waterTable.waterTableData.waterTableCount = 1;
    fluidUnitWeight = 10;
    analysisSettings.gravityDirection = 1;

    SlopeStability& s = slopeStability();
    s.sets.emplace_back();
    SlipSurfaceSet& set = s.sets.back();
    set.defined = 1;
    set.style = slipSurfaceCurve;
    set.method = safetyFactorFem;
    s.currentSet = 0;
    set.curvePoints = {{22, 26, 0}, {34, 22, 0}, {56, 36, 0}};
    computeSafetyFactor();

    waterTable = kept;
    fluidUnitWeight = keptWeight;
    analysisSettings.gravityDirection = keptGravity;
    ASSERT_TRUE(set.computed);
    const double tanPhi = std::tan(referee::frictionAngle * pi / 180), exitX = 34 + 13 * 22.0 / 14;
    const struct {
        double cx, cy, length, middleY;
    } pieces[] = {{12, -4, std::hypot(9, 3), 23.5}, {22, 14, std::hypot(exitX - 34, 13), 28.5}};
    double resisting = 0, driving = 0;
    for (const auto& p : pieces) {
        double l = std::hypot(p.cx, p.cy), cx = p.cx / l, cy = p.cy / l;
        double effective = 100 * cy * cy + 200 * cx * cx - 10 * (40 - p.middleY);
        resisting += (effective * tanPhi + referee::cohesion) * p.length;
        driving += -100 * cx * cy * p.length;
    }
    EXPECT_NEAR(set.minimumFactor, std::fabs(resisting / driving), 1e-9);
}

TEST_F(RefereeSlopeStability, TheFiniteElementMethodWithoutStressesGivesNoFactor) {
    slopeStability().nodalStress.clear();
    EXPECT_EQ(circleFactor(safetyFactorFem, 32, 48, 23), -1.0);
}

}  // namespace

// Chords of the circle about (32, 48), R 23, every 10 degrees: one vertex falls on the
// node (32, 25), where a crossing of no width appears. It is no slice, so Bishop (which
// divides by cos alpha) gives a number like Fellenius, each near its circle's published value.
TEST_F(RefereeSlopeStability, ACurveThroughAMeshNodeGetsABishopFactorToo) {
    SlopeStability& s = slopeStability();
    s.sets.emplace_back();
    SlipSurfaceSet& set = s.sets.back();
    set.defined = 1;
    set.style = slipSurfaceCurve;
    s.currentSet = 0;
    for (double a = -10; a <= 80; a += 10)
        set.curvePoints.push_back({32 + 23 * std::sin(a * pi / 180), 48 - 23 * std::cos(a * pi / 180), 0});
    const struct {
        int16_t method;
        double published;
    } cases[] = {{safetyFactorBishop, 0.9964}, {safetyFactorFellenius, 0.9436}};
    for (const auto& c : cases) {
        set.method = c.method;
        set.computed = 0;
        computeSafetyFactor();
        ASSERT_TRUE(set.computed) << c.method;
        EXPECT_NEAR(set.minimumFactor / c.published, 1.0, 0.02) << c.method << ": " << set.minimumFactor;
    }
}
