// Influence lines of textbook beams by unit-load cases: the continuous beam's middle
// reaction and moment (Mueller-Breslau shapes), the simple beam's triangles and steps,
// the mid-span deflection and its reciprocity, pinned-end shapes and the case count.
#include <gtest/gtest.h>

#include "tests/analysis/frame_models.h"

#include "analysis/drivers/unit_load_cases.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/connectivity_sets.h"
#include "results/influence_lines.h"

#include <cmath>

namespace {

constexpr double E = 2.0e5, A = 0.01, I = 3.0e-5, EI = E * I;

class InfluenceLine : public FrameModel {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        useKind(elementFrame2d);
        initInfluenceLineSettings();
    }
    void TearDown() override {
        initInfluenceLineSettings();
        FrameModel::TearDown();
    }
    static void pick(int16_t quantity, Element* element, double ratio, Node* node = nullptr,
                     int16_t component = unitLoadNormal) {
        InfluenceLineSettings& s = influenceLineSettings;
        s.quantity = quantity;
        s.pickedElement = element;
        s.pickedNode = node;
        s.sectionPosition = ratio;
        s.unitForceComponent = component;
    }
    // The value where the unit load stands at global x (a beam along x from 0); the
    // first or the second of two points at one place.
    static double valueAt(const std::vector<InfluenceElementLine>& lines, double x, bool second = false) {
        for (const InfluenceElementLine& line : lines) {
            double x0 = line.element->nodes[0]->coordinates[0], x1 = line.element->nodes[1]->coordinates[0];
            for (size_t p = 0; p < line.points.size(); ++p) {
                const InfluencePoint& point = line.points[p];
                if (std::fabs(x0 + point.ratio * (x1 - x0) - x) > 1e-12) continue;
                if (second && (p + 1 >= line.points.size() || line.points[p + 1].ratio != point.ratio)) continue;
                return second ? line.points[p + 1].value : point.value;
            }
        }
        ADD_FAILURE() << "no point at " << x;
        return 0.0;
    }
};

// Two equal spans, two members each, supports at 0, L and 2L; every station's value.
TEST_F(InfluenceLine, TwoSpanMiddleReactionAndMomentFollowTheirMuellerBreslauShapes) {
    const double L = 4.0;
    Node *a = node(0, 0), *b = node(L, 0), *c = node(2 * L, 0);
    Curve* beam = members({a, node(L / 2, 0), b, node(1.5 * L, 0), c}, section(E, A, I));
    a->boundarySet = support(3);
    b->boundarySet = c->boundarySet = support(2);
    auto mirrored = [&](double x) { return x <= L ? x : 2 * L - x; };
    struct Case {
        int16_t quantity;
        double area;
        double (*shape)(double x, double L);
    };
    const Case cases[] = {
        {influenceReactionRy, 5 * L / 8, [](double x, double L) { return x * (3 * L * L - x * x) / (2 * L * L * L); }},
        {influenceBendingMoment, -L * L / 16, [](double x, double L) { return -x * (L * L - x * x) / (4 * L * L); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.quantity);
        // The moment at the end of span 1's second member, the reaction at the node.
        if (k.quantity == influenceReactionRy) pick(k.quantity, nullptr, -1.0, b);
        else pick(k.quantity, memberOf(beam, 1), 1.0);
        std::vector<InfluenceElementLine> lines = computeInfluenceLine();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(analysisSetup.solutionState, statusSolved);
        for (int s = 0; s <= 40; ++s) {
            double x = s * 2 * L / 40;
            EXPECT_NEAR(valueAt(lines, x), k.shape(mirrored(x), L), 1e-9) << "x " << x;
        }
        EXPECT_NEAR(k.shape(L / 2, L), k.quantity == influenceReactionRy ? 0.6875 : -3 * L / 32, 1e-15);
        for (int span = 0; span < 2; ++span) {
            double area = lines[2 * span].area + lines[2 * span + 1].area;
            EXPECT_NEAR(area, k.area, 0.005 * std::fabs(k.area)) << "span " << span;
        }
    }
}

// One member, pinned and roller ends: the moment triangle, the shear's step of 1 and
// the steps of the unit couple and the tangential force.
TEST_F(InfluenceLine, SimpleBeamMomentPeaksAtTheSectionAndShearAndUnitCoupleStepByOne) {
    const double L = 5.0, r = 0.3;
    Node *a = node(0, 0), *b = node(L, 0);
    Curve* beam = members({a, b}, section(E, A, I));
    a->boundarySet = support(3);
    b->boundarySet = support(2);
    pick(influenceBendingMoment, memberOf(beam), r);
    std::vector<InfluenceElementLine> lines = computeInfluenceLine();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].points.size(), 12u) << "ten segments and the section";
    for (const InfluencePoint& p : lines[0].points) {
        double want = p.ratio <= r ? p.ratio * L * (1 - r) : r * L * (1 - p.ratio);
        EXPECT_NEAR(p.value, want, 1e-9) << "at " << p.ratio;
    }
    EXPECT_NEAR(valueAt(lines, r * L), r * (1 - r) * L, 1e-9);
    EXPECT_NEAR(lines[0].area, r * (1 - r) * L * L / 2, 1e-9) << "a triangle: its vertex is a station";

    pick(influenceShearForce, memberOf(beam), r);
    lines = computeInfluenceLine();
    ASSERT_EQ(lines[0].points.size(), 13u) << "the step adds a second point at the section";
    for (const InfluencePoint& p : lines[0].points)
        if (p.ratio != r) EXPECT_NEAR(p.value, p.ratio < r ? -p.ratio : 1 - p.ratio, 1e-9) << "at " << p.ratio;
    EXPECT_NEAR(valueAt(lines, r * L), -r, 1e-9);
    EXPECT_NEAR(valueAt(lines, r * L, true), 1 - r, 1e-9);

    struct Step {
        int16_t quantity, component;
    };
    for (Step step : {Step{influenceBendingMoment, unitLoadMoment}, Step{influenceAxialForce, unitLoadTangential}}) {
        SCOPED_TRACE(step.quantity);
        pick(step.quantity, memberOf(beam), r, nullptr, step.component);
        lines = computeInfluenceLine();
        ASSERT_EQ(lines[0].points.size(), 13u);
        EXPECT_NEAR(std::fabs(valueAt(lines, r * L) - valueAt(lines, r * L, true)), 1.0, 1e-9);
    }
    // A pull along the member beyond the section is held by the pin: tension there only.
    EXPECT_NEAR(valueAt(lines, 0.2 * L), 0.0, 1e-9);
    EXPECT_NEAR(valueAt(lines, 0.6 * L), 1.0, 1e-9);
    // Section typed at a segment end: two stations at one place, the section first.
    pick(influenceBendingMoment, memberOf(beam), 0.5);
    int32_t index = -2;
    influenceLineSettings.sectionRatio = 0.5;
    std::vector<double> stations = computeInfluenceStations(memberOf(beam), 10, &index);
    ASSERT_EQ(stations.size(), 12u);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(stations[5], 0.5);
    EXPECT_EQ(stations[6], 0.5);
}

// The section deflection of one member: mid-span PL^3/48EI, and by Maxwell-Betti the
// line of a quarter-point section is the elastic line of a load there.
TEST_F(InfluenceLine, SectionDeflectionIsTheElasticLineOfTheLoadAtTheSection) {
    const double L = 6.0;
    Node *a = node(0, 0), *b = node(L, 0);
    Curve* beam = members({a, b}, section(E, A, I));
    a->boundarySet = support(3);
    b->boundarySet = support(2);
    // Deflection at x of a simple beam under a unit force at p.
    auto simple = [&](double p, double x) {
        if (x > p) p = L - p, x = L - x;
        double q = L - p;
        return q * x * (L * L - q * q - x * x) / (6 * L * EI);
    };
    for (double r : {0.5, 0.25}) {
        SCOPED_TRACE(r);
        pick(influenceDeflection, memberOf(beam), r);
        std::vector<InfluenceElementLine> lines = computeInfluenceLine();
        ASSERT_EQ(lines.size(), 1u);
        for (const InfluencePoint& p : lines[0].points)
            EXPECT_NEAR(p.value, simple(r * L, p.ratio * L), 1e-9 * L * L * L / EI) << "at " << p.ratio;
    }
    EXPECT_NEAR(simple(L / 2, L / 2), L * L * L / (48 * EI), 1e-12 * L * L * L / EI);
    // Clamped at both supports with the member pinned at its start: a propped cantilever.
    a->boundarySet = b->boundarySet = support(7);
    ConnectivitySet pinnedStart{};
    pinnedStart.endRelease[0] = 1;
    memberOf(beam)->connectivitySet = &pinnedStart;
    pick(influenceDeflection, memberOf(beam), 0.5);
    std::vector<InfluenceElementLine> lines = computeInfluenceLine();
    EXPECT_NEAR(valueAt(lines, L / 2), 7 * L * L * L / (768 * EI), 1e-9 * L * L * L / EI);
    memberOf(beam)->connectivitySet = nullptr;
}

// A pinned end of a member bends without curvature there; the other shapes meet their
// end values and slopes.
TEST_F(InfluenceLine, PinnedEndShapesHaveNoCurvatureAtThePin) {
    const double L = 2.0, w0 = 0.1, w1 = -0.3, s0 = 0.2, s1 = 0.4, h = 1e-4;
    auto shape = [&](uint8_t start, uint8_t end, double r) {
        return computeSectionDeflection(L, w0, s0, w1, s1, start, end, false, r);
    };
    auto curvature = [&](uint8_t start, uint8_t end, double r) {
        return (shape(start, end, r - h) - 2 * shape(start, end, r) + shape(start, end, r + h)) / (h * h * L * L);
    };
    EXPECT_NEAR(curvature(1, 0, h), 0.0, 1e-3);
    EXPECT_NEAR(curvature(0, 1, 1 - h), 0.0, 1e-3);
    for (uint8_t start : {0, 1})
        for (uint8_t end : {0, 1}) {
            EXPECT_NEAR(shape(start, end, 0.0), w0, 1e-12);
            EXPECT_NEAR(shape(start, end, 1.0), w1, 1e-12);
        }
    EXPECT_NEAR((shape(0, 1, h) - shape(0, 1, 0)) / (h * L), s0, 1e-4) << "the held end keeps its slope";
    EXPECT_NEAR((shape(1, 0, 1) - shape(1, 0, 1 - h)) / (h * L), s1, 1e-4);
    EXPECT_NEAR(shape(1, 1, 0.25), w0 + 0.25 * (w1 - w0), 1e-12);
}

TEST_F(InfluenceLine, CaseCountsOfLargeModelsAreCountedNotWrapped) {
    EXPECT_EQ(countInfluenceCases(200, 164, false), 32964);
    EXPECT_EQ(countInfluenceCases(200, 164, true), 32965) << "past the 16-bit range";
    EXPECT_EQ(countInfluenceCases(10, 4, true), 45);
}

}  // namespace
