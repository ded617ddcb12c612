// The traveling load on textbook beams: the positions of a two-axle train, its
// placement on the path, the moment and shear envelopes of a simple beam against their
// closed forms and a brute force over the positions, the envelope merge's tags.
#include <gtest/gtest.h>

#include "tests/analysis/frame_models.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/load_vector.h"
#include "analysis/drivers/traveling_load_run.h"
#include "analysis/elements/member_loads.h"
#include "analysis/elements/traveling_loads.h"
#include "attributes/records/nodal_loads.h"
#include "results/member_diagrams.h"
#include "results/member_value_curves.h"
#include "results/traveling_envelopes.h"
#include "model/model_tables.h"
#include "tests/support/test_support.h"
#include "tests/model/saved_bytes.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_file_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr double E = 2.0e5, A = 0.01, I = 3.0e-5;

class TravelingLoad : public FrameModel {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        useKind(elementFrame2d);
        initTravelingLoads();
        initTravelingPositions();
    }
    void TearDown() override {
        initTravelingLoads();
        initTravelingPositions();
        FrameModel::TearDown();
    }
    // A simply supported beam along x of n members, all on the path forward.
    Curve* simpleBeam(double L, int n = 1) {
        std::vector<Node*> nodes;
        for (int k = 0; k <= n; ++k) nodes.push_back(node(L * k / n, 0));
        Curve* beam = members(nodes, section(E, A, I));
        nodes.front()->boundarySet = support(3);
        nodes.back()->boundarySet = support(2);
        for (int k = 0; k < n; ++k) appendTravelingPathElement(memberOf(beam, k), 1);
        return beam;
    }
    static void axles(const std::vector<double>& positions, const std::vector<double>& magnitudes) {
        TravelingLoadPattern& p = travelingLoad.pattern;
        p.pointLoadCount = (int16_t)positions.size();
        for (size_t i = 0; i < positions.size(); ++i) p.position[i] = positions[i], p.magnitude[i] = magnitudes[i];
        p.applyTravelingLoad = 1;
        travelingLoadRun.positions.valid = 0;
    }
    static std::string bytesOf(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The envelope's extreme among its points at ratio r.
    static double envelopeAt(const MemberValueCurve& curve, double r, bool upper) {
        double best = upper ? -1e300 : 1e300;
        bool found = false;
        for (const MemberValuePoint& p : curve)
            if (std::fabs(p.ratio - r) < 1e-12) best = upper ? std::max(best, p.value) : std::min(best, p.value), found = true;
        EXPECT_TRUE(found) << "no envelope point at " << r;
        return best;
    }
};

// The positions put the last load on the path start first and every load on every
// step point; values closer than a tenth of a step are one.
TEST_F(TravelingLoad, PositionsPutEachLoadOnEveryStepPointOnce) {
    simpleBeam(10.0);
    axles({0.0, 1.0}, {-1.0, -1.0});
    struct Case {
        int16_t segments;
        size_t count;
    };
    for (const Case& k : {Case{100, 111}, Case{1000, 1101}}) {
        travelingLoadRun.positions.segmentsPerElement = k.segments;
        travelingLoadRun.positions.valid = 0;
        prepareTravelingLoadPositions();
        const std::vector<double>& v = travelingLoadRun.positions.value;
        ASSERT_EQ(v.size(), k.count) << k.segments;
        EXPECT_NEAR(v.front(), -1.0, 1e-12) << "the last load on the path start";
        EXPECT_NEAR(v.back(), 10.0, 1e-12);
        for (size_t i = 1; i < v.size(); ++i) EXPECT_NEAR(v[i] - v[i - 1], 10.0 / k.segments, 1e-9);
    }
}

// Seven loads on fifty path elements of a hundred segments: 35,007 positions, counted
// past 32,767.
TEST_F(TravelingLoad, PositionCountsOfLongPathsAreNotWrapped) {
    simpleBeam(50.0, 50);
    std::vector<double> at, p;
    for (int i = 0; i < 7; ++i) at.push_back(i * 1.0013), p.push_back(-1.0);
    axles(at, p);
    prepareTravelingLoadPositions();
    EXPECT_EQ(travelingLoadRun.positions.value.size(), 7u * 5001u);
    EXPECT_EQ(travelingLoadRun.positions.lastCount, 35007);
}

// A distance on a joint belongs to the earlier element; a reversed entry measures from
// its second node; a load on the joint is placed once.
TEST_F(TravelingLoad, AJointBelongsToTheEarlierElementAndReversedEntriesMeasureFromTheirSecondNode) {
    Node *a = node(0, 0), *b = node(4, 0), *c = node(10, 0);
    PropertySet* set = section(E, A, I);
    Curve* first = members({a, b}, set);
    Curve* second = members({c, b}, set);   // runs against the path
    appendTravelingPathElement(memberOf(first), 1);
    appendTravelingPathElement(memberOf(second), -1);
    EXPECT_EQ(travelingLoad.path.startNode, a);
    EXPECT_EQ(travelingLoad.path.endNode, c);
    double fraction = -1.0;
    EXPECT_EQ(locateOnTravelingPath(4.0, 0.0, &fraction), 0);
    EXPECT_DOUBLE_EQ(fraction, 1.0);
    EXPECT_EQ(locateOnTravelingPath(1.0, 6.5, &fraction), 1);
    EXPECT_NEAR(fraction, 1.0 - 3.5 / 6.0, 1e-15);
    EXPECT_EQ(locateOnTravelingPath(10.5, 0.0, &fraction), -1);

    axles({0.0, 3.0, 20.0}, {-2.0, -5.0, -1.0});
    travelingLoadRun.positions.value = {4.0};   // loads at 4 (the joint), 7 and 24 (off the path)
    travelingLoadRun.positions.valid = 1, travelingLoadRun.positions.lastCount = 1;
    collectAnalysisElements();
    convertTravelingLoadCase(0);
    ASSERT_EQ(memberLoadPieceCount, 2);
    EXPECT_EQ(memberLoadPieces[0].member, memberOf(first)->lineElementNumber);
    EXPECT_NEAR(memberLoadPieces[0].x0, 4.0, 1e-12);
    EXPECT_EQ(memberLoadPieces[1].member, memberOf(second)->lineElementNumber);
    EXPECT_NEAR(memberLoadPieces[1].x0, 3.0, 1e-12) << "7 on the path is 3 from the second member's own first node";
    clearNodalLoads();
}

// Picked curves become the path: a second curve meeting the first at its first node
// goes in reversed; a curve off both ends is refused with the path kept; a spring is
// passed over; a slip curve brings the curve it is linked to, once; Unassign and its
// undo give the same path back.
TEST_F(TravelingLoad, PickedCurvesChainIntoThePathForwardOrReversed) {
    Node *a = node(0, 0), *b = node(4, 0), *c = node(-6, 0), *far = node(20, 0);
    PropertySet* set = section(E, A, I);
    Curve* first = members({a, node(2, 0), b}, set);
    Curve* second = members({a, c}, set);
    Curve* apart = members({far, node(25, 0)}, set);
    Curve* spring = members({b, node(4, 3)}, section(E, A, I, elementSpring));
    Curve* slip = members({b, node(8, 0)}, section(E, A, I, elementSlipBar));
    Curve* beyond = members({b, node(8, 0)}, set);
    slip->linkedCurve = beyond;
    auto pickOnly = [&](std::initializer_list<Curve*> curves) {
        for (int32_t i = 0; i < modelTables.curveCount; ++i) modelTables.curveTable[i]->selected = 0;
        for (Curve* k : curves) k->selected = 1;
    };
    const TravelingPath& p = travelingLoad.path;
    pickOnly({first, second, spring});
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(assignTravelingPath());
        EXPECT_TRUE(boxes.boxes().empty()) << "a spring is passed over without a word";
    }
    ASSERT_EQ(p.elementCount, 3);
    EXPECT_EQ(p.element[0], memberOf(second));
    EXPECT_EQ(p.direction[0], -1);
    EXPECT_EQ(p.element[1], memberOf(first, 0));
    EXPECT_EQ(p.element[2], memberOf(first, 1));
    EXPECT_EQ(p.direction[2], 1);
    EXPECT_EQ(p.startNode, c);
    EXPECT_EQ(p.endNode, b);
    EXPECT_NEAR(p.length[0], 6.0, 1e-12);

    pickOnly({apart});
    {
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(assignTravelingPath());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "A continuous traveling path cannot be formed by the selected curve(s).");
    }
    EXPECT_EQ(p.elementCount, 3);

    pickOnly({slip, first});
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(assignTravelingPath());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "The traveling load is already assigned to the selected curve.");
    }
    ASSERT_EQ(p.elementCount, 4);
    EXPECT_EQ(p.element[3], memberOf(beyond));
    EXPECT_EQ(p.endNode, beyond->nodes[1]);
    pickOnly({slip, beyond});
    AnsweredMessageBoxes boxes;
    EXPECT_FALSE(assignTravelingPath()) << "the linked curve picked too: taken once, already on the path";

    std::vector<Element*> before(p.element.begin(), p.element.begin() + p.elementCount);
    unassignTravelingPath();
    EXPECT_EQ(p.elementCount, 0);
    EXPECT_EQ(p.startNode, nullptr);
    restoreTravelingPath();
    EXPECT_EQ(std::vector<Element*>(p.element.begin(), p.element.begin() + p.elementCount), before);
    EXPECT_EQ(p.startNode, c);
    EXPECT_EQ(p.endNode, beyond->nodes[1]);
}

// The uniform load's coverage: fractions left free at each end, exchanged on a reversed
// entry; no length, no load.
TEST_F(TravelingLoad, TheUniformLoadCoversItsStretchWithFractionsByDirection) {
    Node *a = node(0, 0), *b = node(4, 0), *c = node(10, 0);
    PropertySet* set = section(E, A, I);
    appendTravelingPathElement(memberOf(members({a, b}, set)), 1);
    appendTravelingPathElement(memberOf(members({c, b}, set)), -1);
    TravelingLoadPattern& p = travelingLoad.pattern;
    p.uniformLoadOn = 1, p.uniformStart = 0.0, p.uniformLength = 3.0;
    ASSERT_TRUE(computeUniformLoadCoverage(2.0));   // covers 2 .. 5
    EXPECT_TRUE(travelingLoad.path.covered[0]);
    EXPECT_NEAR(travelingLoad.path.startFraction[0], 0.5, 1e-15);
    EXPECT_NEAR(travelingLoad.path.endFraction[0], 0.0, 1e-15);
    EXPECT_TRUE(travelingLoad.path.covered[1]);
    EXPECT_NEAR(travelingLoad.path.startFraction[1], 5.0 / 6.0, 1e-15) << "exchanged: free from the far node";
    EXPECT_NEAR(travelingLoad.path.endFraction[1], 0.0, 1e-15);
    ASSERT_TRUE(computeUniformLoadCoverage(-2.5));   // covers -2.5 .. 0.5
    EXPECT_FALSE(travelingLoad.path.covered[1]);
    p.uniformLength = 0.0;
    EXPECT_FALSE(computeUniformLoadCoverage(2.0));
}

// The resultant of the train and its offset; loads summing to zero leave no offset.
TEST_F(TravelingLoad, TheResultantStandsAtTheLoadsCentre) {
    axles({0.0, 1.0, 4.0}, {-1.0, -2.0, -3.0});
    TravelingResultant r = computeTravelingLoadResultant();
    EXPECT_DOUBLE_EQ(r.resultant, -6.0);
    EXPECT_NEAR(r.offset, 14.0 / 6.0, 1e-15);
    EXPECT_DOUBLE_EQ(r.symbolValue, -4.5) << "capped at 1.5 x the largest load";
    axles({0.0, 1.0}, {-1.0, 1.0});
    EXPECT_FALSE(std::isfinite(computeTravelingLoadResultant().offset));
    EXPECT_EQ(getTravelingReferenceOffset(), 0.0);
    travelingLoad.pattern.uniformLoadOn = 1, travelingLoad.pattern.uniformStart = -2.0;
    EXPECT_EQ(getTravelingReferenceOffset(), -2.0) << "a leading uniform load";
}

// Two crossing diagrams: the envelope has a point at the crossing, each side tagged
// with its own position; equal diagrams take the later position's tags.
TEST_F(TravelingLoad, MergedEnvelopesCrossWhereTheirDiagramsDoAndKeepTheirTags) {
    MemberValueCurve earlier{{0.0, 1.0, 0}, {1.0, 1.0, 0}}, later{{0.0, 0.0, 1}, {0.5, 1.0, 1}, {1.0, 2.0, 1}};
    MemberValueCurve upper = mergeEnvelopeCurve(later, earlier, true);
    ASSERT_GE(upper.size(), 3u);
    EXPECT_EQ(upper.front().tag, 0);
    EXPECT_DOUBLE_EQ(upper.back().value, 2.0);
    EXPECT_EQ(upper.back().tag, 1);
    for (const MemberValuePoint& p : upper) {
        EXPECT_GE(p.value, std::max(1.0, 2.0 * p.ratio) - 1e-12) << "at " << p.ratio;
        if (p.ratio < 0.5) EXPECT_EQ(p.tag, 0) << p.ratio;
        if (p.ratio > 0.5) EXPECT_EQ(p.tag, 1) << p.ratio;
    }
    MemberValueCurve crossing{{0.0, 2.0, 4}, {1.0, 0.0, 4}};
    MemberValueCurve lower = mergeEnvelopeCurve(crossing, earlier, false);
    ASSERT_EQ(lower.size(), 3u) << "start, crossing, end";
    EXPECT_NEAR(lower[1].ratio, 0.5, 1e-15);
    EXPECT_NEAR(lower[1].value, 1.0, 1e-15);
    EXPECT_EQ(lower[0].tag, 0);
    EXPECT_EQ(lower[2].tag, 4);
    MemberValueCurve same{{0.0, 1.0, 7}, {1.0, 1.0, 7}};
    for (const MemberValuePoint& p : mergeEnvelopeCurve(same, earlier, true)) EXPECT_EQ(p.tag, 7);
}

// Simple beam L = 10, two axles P at d = 2, 100 segments: at every step point the
// moment and shear envelopes are the closed-form maxima over the train's places and
// the largest value of any position there; the absolute maximum (P/2L)(L - d/2)^2 at
// x = 4.5 and 5.5.
TEST_F(TravelingLoad, TwoAxlesOnASimpleBeamGiveTheClosedFormEnvelopes) {
    const double L = 10.0, d = 2.0, P = 3.0;
    simpleBeam(L);
    axles({0.0, d}, {-P, -P});
    ASSERT_TRUE(buildMemberEnvelopes(2));
    const MemberValueCurve& moment = travelingEnvelopes.maxEnvelope[0];
    auto closedMoment = [&](double x) {
        double m = P * x * (L - x) / L;
        if (x + d <= L + 1e-12) m = std::max(m, P * x * (2 * L - 2 * x - d) / L);
        if (x >= d - 1e-12) m = std::max(m, P * (L - x) * (2 * x - d) / L);
        return m;
    };
    for (int k = 0; k <= 100; ++k) {
        double x = k * L / 100;
        EXPECT_NEAR(envelopeAt(moment, x / L, true), closedMoment(x), 1e-9) << "x " << x;
    }
    double peak = P / (2 * L) * (L - d / 2) * (L - d / 2);
    EXPECT_NEAR(peak, 4.05 * P, 1e-12);
    EXPECT_NEAR(envelopeAt(moment, 0.45, true), peak, 1e-9);
    EXPECT_NEAR(envelopeAt(moment, 0.55, true), peak, 1e-9);
    double extreme = 0.0;
    int32_t at = findExtremePosition(true, &extreme);
    EXPECT_NEAR(extreme, peak, 1e-9);
    ASSERT_GE(at, 0);
    double shift = travelingShiftOfPosition(at);
    EXPECT_TRUE(std::fabs(shift - 4.5) < 1e-9 || std::fabs(shift - 3.5) < 1e-9) << "an axle at 4.5 or 5.5: " << shift;

    // The brute force: every position's own moment at every step point.
    std::vector<double> largest(101, -1e300);
    ASSERT_TRUE(solveTravelingLoadCases([&](int32_t) {
        for (int k = 0; k <= 100; ++k) {
            double x = k * L / 100;
            largest[k] = std::max({largest[k], computeMemberDiagramValue(0, 2, x, false), computeMemberDiagramValue(0, 2, x, true)});
        }
    }));
    for (int k = 0; k <= 100; ++k) EXPECT_NEAR(envelopeAt(moment, k / 100.0, true), largest[k], 1e-9) << k;

    ASSERT_TRUE(buildMemberEnvelopes(1));
    const MemberValueCurve& shear = travelingEnvelopes.maxEnvelope[0];
    for (int k = 0; k <= 80; ++k) {
        double x = k * L / 100;
        EXPECT_NEAR(envelopeAt(shear, x / L, true), P * (2 * L - 2 * x - d) / L, 1e-9) << "x " << x;
    }
}

// Two spans of three members each, two axles and a short uniform load, ten segments:
// most positions leave a member unloaded or under axles alone. Both envelopes of the
// moment at every step point of every member, and of the shear a quarter step after
// them (the axles stand on step points and half-way between, where the shear steps),
// equal the largest and the smallest value of any position there.
TEST_F(TravelingLoad, EnvelopesOfManyMembersEqualTheBruteForceAtEveryStepPoint) {
    std::vector<Node*> nodes;
    for (int k = 0; k <= 6; ++k) nodes.push_back(node(2.0 * k, 0));
    Curve* beam = members(nodes, section(E, A, I));
    nodes[0]->boundarySet = support(3);
    nodes[3]->boundarySet = support(2);
    nodes[6]->boundarySet = support(2);
    for (int k = 0; k < 6; ++k) appendTravelingPathElement(memberOf(beam, k), 1);
    axles({0.0, 1.3}, {-2.0, -5.0});
    TravelingLoadPattern& p = travelingLoad.pattern;
    p.uniformLoadOn = 1, p.uniformIntensity = -1.5, p.uniformStart = 2.1, p.uniformLength = 1.7;
    const int segments = 10;
    travelingLoadRun.positions.segmentsPerElement = segments;
    auto valueAt = [](const MemberValueCurve& curve, double r) {
        size_t i = 0;
        while (i + 1 < curve.size() && curve[i + 1].ratio <= r + 1e-12) ++i;
        if (i + 1 >= curve.size() || curve[i + 1].ratio <= curve[i].ratio) return curve[i].value;
        const MemberValuePoint &a = curve[i], &b = curve[i + 1];
        return a.value + (r - a.ratio) / (b.ratio - a.ratio) * (b.value - a.value);
    };
    for (int16_t component : {int16_t(2), int16_t(1)}) {
        SCOPED_TRACE(component);
        ASSERT_TRUE(buildMemberEnvelopes(component));
        const int32_t count = lineElementResults.elementCount;
        ASSERT_EQ(count, 6);
        const double offset = component == 1 ? 0.25 : 0.0;
        std::vector<double> largest(6 * (segments + 1), -1e300), smallest(6 * (segments + 1), 1e300);
        int32_t positions = 0;
        ASSERT_TRUE(solveTravelingLoadCases([&](int32_t) {
            ++positions;
            for (int32_t e = 0; e < count; ++e)
                for (int k = 0; k + offset <= segments; ++k) {
                    const double x = 2.0 * (k + offset) / segments;
                    double& high = largest[(size_t)(e * (segments + 1) + k)];
                    double& low = smallest[(size_t)(e * (segments + 1) + k)];
                    const double v = computeMemberDiagramValue(e, component, x, true);
                    high = std::max(high, v), low = std::min(low, v);
                }
        }));
        ASSERT_GT(positions, 100);
        for (int32_t e = 0; e < count; ++e)
            for (int k = 0; k + offset <= segments; ++k) {
                const double r = (k + offset) / segments;
                const size_t at = (size_t)(e * (segments + 1) + k);
                EXPECT_NEAR(valueAt(travelingEnvelopes.maxEnvelope[(size_t)e], r), largest[at], 1e-9) << e << " " << k;
                EXPECT_NEAR(valueAt(travelingEnvelopes.minEnvelope[(size_t)e], r), smallest[at], 1e-9) << e << " " << k;
            }
    }
}

// A beam of four members under a trapezoidal load of its own, crossed by an axle and a
// uniform load: the members under the distributed loads are curved between the step
// points. Both envelopes of the moment and the shear, at every step point (the shear a
// quarter step after, the axle standing on step points), equal the largest and the
// smallest value of any position there; the peak of the largest moment stands where
// that position's shear is zero.
TEST_F(TravelingLoad, EnvelopesUnderUniformAndTrapezoidalLoadsEqualTheBruteForceAtEveryStepPoint) {
    const double span = 8.0;
    const int n = 4, segments = 10;
    Curve* beam = simpleBeam(span, n);
    LoadSet* trapezoid = load(loadLinearPart, loadDirectionY, -1.0, loadObjectCurves, {beam});
    trapezoid->values[1] = -3.0, trapezoid->values[2] = 1.0, trapezoid->values[3] = 1.5, trapezoid->locationMode = 0;
    axles({0.0}, {-4.0});
    TravelingLoadPattern& p = travelingLoad.pattern;
    p.uniformLoadOn = 1, p.uniformIntensity = -2.0, p.uniformStart = 0.7, p.uniformLength = 2.5;
    travelingLoadRun.positions.segmentsPerElement = segments;
    const double L = span / n;
    // The envelope at a step point: the extreme of its points there (both sides of a
    // jump), read off the line between its neighbours when it has none.
    auto extremeAt = [](const MemberValueCurve& curve, double r, bool upper) {
        double best = upper ? -1e300 : 1e300;
        bool found = false;
        for (const MemberValuePoint& q : curve)
            if (std::fabs(q.ratio - r) < 1e-12) best = upper ? std::max(best, q.value) : std::min(best, q.value), found = true;
        return found ? best : interpolateValueCurve(curve, r);
    };
    for (int16_t component : {int16_t(2), int16_t(1)}) {
        SCOPED_TRACE(component);
        ASSERT_TRUE(buildMemberEnvelopes(component));
        ASSERT_EQ(lineElementResults.elementCount, n);
        const size_t row = segments + 1;
        std::vector<double> largest(n * row, -1e300), smallest(n * row, 1e300);
        bool varying = false;
        ASSERT_TRUE(solveTravelingLoadCases([&](int32_t) {
            for (int32_t k = 0; k < memberLoadPieceCount; ++k) {
                const MemberLoadPiece& q = memberLoadPieces[k];
                varying = varying || (q.shape == memberLoadDistributed && std::fabs(q.q[1][0] - q.q[1][2]) > 0.1);
            }
            for (int32_t e = 0; e < n; ++e)
                for (int k = 0; k <= segments; ++k)
                    for (bool right : {false, true}) {
                        // An axle stands on the step point to a rounding error: just either side.
                        const double x = std::clamp(L * k / segments + (right ? 1e-13 : -1e-13), 0.0, L);
                        const double v = computeMemberDiagramValue(e, component, x, right);
                        largest[e * row + k] = std::max(largest[e * row + k], v);
                        smallest[e * row + k] = std::min(smallest[e * row + k], v);
                    }
        }));
        EXPECT_TRUE(varying) << "the trapezoid is on the members at every position";
        for (int32_t e = 0; e < n; ++e)
            for (int k = 0; k <= segments; ++k) {
                const double r = (double)k / segments;
                EXPECT_NEAR(extremeAt(travelingEnvelopes.maxEnvelope[(size_t)e], r, true), largest[e * row + k], 1e-9)
                    << e << " " << k;
                EXPECT_NEAR(extremeAt(travelingEnvelopes.minEnvelope[(size_t)e], r, false), smallest[e * row + k], 1e-9)
                    << e << " " << k;
            }
    }
    // The largest moment of all: at its position, the shear changes sign there.
    ASSERT_TRUE(buildMemberEnvelopes(2));
    double extreme = 0.0;
    const int32_t at = findExtremePosition(true, &extreme);
    ASSERT_GE(at, 0);
    int32_t member = -1;
    double ratio = 0.0;
    for (int32_t e = 0; e < n; ++e)
        for (const MemberValuePoint& q : travelingEnvelopes.maxEnvelope[(size_t)e])
            if (q.tag == at && q.value == extreme) member = e, ratio = q.ratio;
    ASSERT_GE(member, 0);
    ASSERT_TRUE(solveTravelingLoadCases([&](int32_t c) {
        if (c != at) return;
        const double x = ratio * L, h = 1e-6;
        EXPECT_NEAR(computeMemberDiagramValue(member, 2, x, true), extreme, 1e-9);
        EXPECT_LE(computeMemberDiagramValue(member, 1, x - h, false) * computeMemberDiagramValue(member, 1, x + h, true), 0.0)
            << "the peak where the shear is zero, at " << x;
    }));
}

// Two equal spans L under the model's own uniform load w and one axle P, with and
// without a settlement d of the middle support: the moment envelopes over the middle
// support are -wL^2/8 + 3EId/L^2 plus none (largest) or the least of the influence line
// -Pa(L^2 - a^2)/(4L^2) over the step points a. Without settlement the positions are
// sums of the stations' influences; with it every position is a case of its own.
TEST_F(TravelingLoad, OwnLoadsAndASettlementAddToTheTrainOverTheMiddleSupport) {
    const double L = 6.0, w = 2.0, P = 5.0, EI = E * I;
    const int32_t segments = 50;
    std::vector<Node*> nodes;
    for (int k = 0; k <= 4; ++k) nodes.push_back(node(L * k / 2, 0));
    Curve* beam = members(nodes, section(E, A, I));
    BoundarySet* middle = support(2);
    nodes[0]->boundarySet = support(3);
    nodes[2]->boundarySet = middle;
    nodes[4]->boundarySet = support(2);
    for (int k = 0; k < 4; ++k) appendTravelingPathElement(memberOf(beam, k), 1);
    load(loadUniform, loadDirectionY, -w, loadObjectCurves, {beam});
    axles({0.0}, {-P});
    travelingLoadRun.positions.segmentsPerElement = segments;
    for (double d : {0.0, 0.4}) {
        SCOPED_TRACE(d);
        middle->dofValue[1] = -d;
        ASSERT_TRUE(buildMemberEnvelopes(2));
        double least = 0.0;
        for (int k = 0; k <= 2 * segments; ++k) {
            const double a = L * k / (2 * segments);
            least = std::min(least, -P * a * (L * L - a * a) / (4 * L * L));
        }
        const double own = -w * L * L / 8 + 3 * EI * d / (L * L);
        for (int32_t e : {1, 2}) {
            const double r = e == 1 ? 1.0 : 0.0;
            EXPECT_NEAR(envelopeAt(travelingEnvelopes.maxEnvelope[(size_t)e], r, true), own, 1e-9) << e;
            EXPECT_NEAR(envelopeAt(travelingEnvelopes.minEnvelope[(size_t)e], r, false), own + least, 1e-9) << e;
        }
    }
}

// A uniform train load longer than the span: the moment envelope at mid-span reaches
// wL^2/8, the span fully covered.
TEST_F(TravelingLoad, AUniformLoadLongerThanTheSpanReachesTheFullSpanMoment) {
    const double L = 6.0, w = 2.0;
    simpleBeam(L, 2);
    axles({}, {});
    TravelingLoadPattern& p = travelingLoad.pattern;
    p.uniformLoadOn = 1, p.uniformIntensity = -w, p.uniformStart = 0.0, p.uniformLength = 2 * L;
    travelingLoadRun.positions.segmentsPerElement = 10;
    ASSERT_TRUE(buildMemberEnvelopes(2));
    EXPECT_NEAR(envelopeAt(travelingEnvelopes.maxEnvelope[0], 1.0, true), w * L * L / 8, 1e-9);
    EXPECT_NEAR(envelopeAt(travelingEnvelopes.maxEnvelope[1], 0.0, true), w * L * L / 8, 1e-9);
    // At the quarter point the full cover gives w x (L - x) / 2 too: the largest.
    EXPECT_NEAR(envelopeAt(travelingEnvelopes.maxEnvelope[0], 0.5, true), w * 1.5 * 4.5 / 2, 1e-9);
}

// The train, its uniform load and a reversed path go into the model file and come back
// whole; saving the read model again gives the same bytes. Files before the uniform
// switch have none; a damaged path entry refuses the file and keeps the open model.
TEST_F(TravelingLoad, TheTrainAndItsPathTravelWithTheModelFile) {
    Curve* beam = simpleBeam(9.0, 3);
    resizeTravelingPath(0);
    for (int k = 2; k >= 0; --k) appendTravelingPathElement(memberOf(beam, k), -1);
    axles({0.0, 1.5, 3.25}, {-4.0, -2.5, 1.0 / 3.0});
    TravelingLoadPattern& t = travelingLoad.pattern;
    t.uniformLoadOn = 1, t.uniformIntensity = -0.75, t.uniformStart = 0.5, t.uniformLength = 2.0;
    t.loadDisplayFactor = 3.0;
    struct Case {
        int16_t version;
        bool uniformKept;
    };
    for (const Case& k : {Case{currentModelFileVersion, true}, Case{226, false}}) {
        SCOPED_TRACE(k.version);
        writtenModelFileVersion = k.version;
        const std::string first = folder + "/first.mtr", second = folder + "/second.mtr";
        ASSERT_TRUE(saveModelToPath(first.c_str()));
        ASSERT_TRUE(readModelFile(first.c_str()));
        const TravelingLoadPattern& r = travelingLoad.pattern;
        const TravelingPath& p = travelingLoad.path;
        ASSERT_EQ(r.pointLoadCount, 3);
        EXPECT_EQ(r.position[1], 1.5);
        EXPECT_EQ(r.position[2], 3.25);
        EXPECT_EQ(r.magnitude[2], 1.0 / 3.0);
        EXPECT_EQ(r.uniformLoadOn, k.uniformKept ? 1 : 0);
        if (k.uniformKept) EXPECT_EQ(r.uniformIntensity, -0.75);
        EXPECT_EQ(r.applyTravelingLoad, 1);
        EXPECT_EQ(r.loadDisplayFactor, 1.0);
        ASSERT_EQ(p.elementCount, 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(p.direction[(size_t)i], -1);
            EXPECT_NEAR(p.length[(size_t)i], 3.0, 1e-12);
            // The path runs from x = 9 back to x = 0, the last member first.
            EXPECT_NEAR(p.element[(size_t)i]->nodes[1]->coordinates[0], 9.0 - 3.0 * i, 1e-12);
        }
        EXPECT_EQ(p.startNode->coordinates[0], 9.0);
        EXPECT_EQ(p.endNode->coordinates[0], 0.0);
        ASSERT_TRUE(saveModelToPath(second.c_str()));
        EXPECT_EQ(withoutSaveTime(bytesOf(first)), withoutSaveTime(bytesOf(second)));
    }
    writtenModelFileVersion = currentModelFileVersion;
    // The load section ends with the directions: a direction of 0 is no direction.
    const std::string file = folder + "/damaged.mtr";
    ASSERT_TRUE(saveModelToPath(file.c_str()));
    std::string bytes = bytesOf(file);
    int64_t next = 0;
    std::memcpy(&next, bytes.data() + 120 + 8 * slotFieldConditionSets, 8);
    ASSERT_GT(next, 12);
    const int32_t none = 0;
    std::memcpy(&bytes[(size_t)next - 12], &none, 4);
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    AnsweredMessageBoxes boxes;
    EXPECT_FALSE(readModelFile(file.c_str()));
    ASSERT_EQ(travelingLoad.path.elementCount, 3);
    EXPECT_EQ(travelingLoad.path.direction[0], -1);
    EXPECT_EQ(travelingLoad.pattern.pointLoadCount, 3);
}

// One load P on a simple beam: the shear envelope reaches +P at the first end and -P at
// the second whatever the segment count, the load standing on each end in turn (199
// steps summed overshoot the span). A path reversed keeps both ends.
TEST_F(TravelingLoad, OneLoadReachesBothEndShearsForAnySegmentCount) {
    const double L = 10.0, P = 3.0;
    Curve* beam = simpleBeam(L);
    axles({0.0}, {-P});
    struct Case { int32_t segments; int16_t direction; } cases[] = {{100, 1}, {199, 1}, {7, 1}, {199, -1}};
    for (const Case& k : cases) {
        resizeTravelingPath(0);
        appendTravelingPathElement(memberOf(beam, 0), k.direction);
        travelingLoadRun.positions.segmentsPerElement = k.segments;
        travelingLoadRun.positions.valid = 0;
        ASSERT_TRUE(buildMemberEnvelopes(1)) << k.segments;
        const std::vector<double>& at = travelingLoadRun.positions.value;
        ASSERT_EQ(at.size(), (size_t)k.segments + 1);
        EXPECT_NEAR(at.back(), L, 1e-12) << k.segments;
        EXPECT_NEAR(envelopeAt(travelingEnvelopes.maxEnvelope[0], 0.0, true), P, 1e-9) << k.segments << " " << k.direction;
        EXPECT_NEAR(envelopeAt(travelingEnvelopes.minEnvelope[0], 1.0, false), -P, 1e-9) << k.segments << " " << k.direction;
        // Every position has its load on the beam, the ends' included.
        int32_t loaded = 0;
        ASSERT_TRUE(solveTravelingLoadCases([&](int32_t) { loaded += memberLoadPieceCount == 1; }));
        EXPECT_EQ(loaded, k.segments + 1);
    }
}

// One load P at a on a simple beam, at every position of several segment counts: the
// sampled shear is the influence line's P(1 - a/L) left of the load and -Pa/L right of
// it, stepping at the load's own place even where a sample falls a rounding error off
// it; halfway between any two points the curve holds the closed form.
TEST_F(TravelingLoad, EachPositionsShearStepsUnderItsLoad) {
    const double L = 10.0, P = 3.0;
    simpleBeam(L);
    axles({0.0}, {-P});
    for (int32_t segments : {199, 100, 37, 7}) {
        travelingLoadRun.positions.segmentsPerElement = segments;
        travelingLoadRun.positions.valid = 0;
        int32_t checked = 0;
        ASSERT_TRUE(solveTravelingLoadCases([&](int32_t c) {
            ASSERT_EQ(memberLoadPieceCount, 1);
            const double a = memberLoadPieces[0].x0;
            const MemberValueCurve curve = sampleMemberComponentCurve(0, 1, L / segments, c);
            auto closed = [&](double x) { return x < a ? P * (1 - a / L) : -P * a / L; };
            for (size_t i = 1; i < curve.size(); ++i) {
                const double r = 0.5 * (curve[i - 1].ratio + curve[i].ratio);
                if (curve[i].ratio - curve[i - 1].ratio < 1e-9) continue;
                EXPECT_NEAR(interpolateValueCurve(curve, r), closed(r * L), 1e-9)
                    << segments << " segments, load at " << a << ", x " << r * L;
            }
            ++checked;
        }));
        EXPECT_EQ(checked, segments + 1);
    }
}

// One load P on a simple beam: the shear envelopes are the positions' staircases under
// the influence line's extremes, P(1 - x/L) above and -Px/L below, never more than one
// step P/n inside them, at every envelope point and halfway between any two.
TEST_F(TravelingLoad, TheShearEnvelopesOfOneLoadKeepWithinAStepOfTheInfluenceLine) {
    const double L = 10.0, P = 3.0;
    simpleBeam(L);
    axles({0.0}, {-P});
    for (int32_t segments : {100, 199, 7}) {
        travelingLoadRun.positions.segmentsPerElement = segments;
        travelingLoadRun.positions.valid = 0;
        ASSERT_TRUE(buildMemberEnvelopes(1)) << segments;
        const double step = P / segments;
        struct Side { const MemberValueCurve& curve; bool upper; } sides[] = {
            {travelingEnvelopes.maxEnvelope[0], true}, {travelingEnvelopes.minEnvelope[0], false}};
        for (const Side& side : sides) {
            auto check = [&](double r, double value) {
                const double bound = side.upper ? P * (1 - r) : -P * r;
                const double inner = side.upper ? bound - value : value - bound;
                EXPECT_GE(inner, -1e-9) << segments << (side.upper ? " upper" : " lower") << " at " << r;
                EXPECT_LE(inner, step + 1e-9) << segments << (side.upper ? " upper" : " lower") << " at " << r;
            };
            const MemberValueCurve& c = side.curve;
            ASSERT_GE(c.size(), 2u);
            for (size_t i = 0; i < c.size(); ++i) {
                check(c[i].ratio, c[i].value);
                if (i > 0 && c[i].ratio - c[i - 1].ratio > 1e-9)
                    check(0.5 * (c[i - 1].ratio + c[i].ratio), 0.5 * (c[i - 1].value + c[i].value));
            }
        }
    }
}

// In a dynamic run the train stands where its speed has taken it by the step's time: one
// load P at speed v on a beam of two members of length l, at x = v t; the member under it
// hands its nodes P b^2 (3a + b) / l^3 and P a^2 (a + 3b) / l^3 (a, b the load's distances
// from the member's ends), the other node nothing; past the path's end, nothing; no step
// keeps an earlier step's load. A static load vector of the same model has none.
TEST_F(TravelingLoad, ADynamicStepPutsTheLoadWhereItsSpeedHasTakenIt) {
    constexpr double L = 10.0, l = L / 2, P = -3.0, v = 2.0;
    Curve* beam = simpleBeam(L, 2);
    axles({0.0}, {P});
    travelingLoad.pattern.speed = v;
    const uint8_t dynamic = analysisSettings.dynamic;
    analysisSettings.dynamic = 1;
    ASSERT_TRUE(isTravelingLoadInDynamicRun());
    collectAnalysisElements();
    const Node* nodes[3] = {memberOf(beam, 0)->nodes[0], memberOf(beam, 0)->nodes[1], memberOf(beam, 1)->nodes[1]};
    struct Case {
        double t, at[3];
    };
    auto share = [&](double a) {
        const double b = l - a;
        return std::array<double, 2>{P * b * b * (3 * a + b) / (l * l * l), P * a * a * (a + 3 * b) / (l * l * l)};
    };
    const std::array<double, 2> first = share(1.0), second = share(2.0);
    for (const Case& k : {Case{0.5, {first[0], first[1], 0.0}}, Case{3.5, {0.0, second[0], second[1]}},
                          Case{6.0, {0.0, 0.0, 0.0}}}) {
        buildLoadVector(loadModeTimeHistory, k.t);
        for (int n = 0; n < 3; ++n) EXPECT_NEAR(nodes[n]->loadSlots[1], k.at[n], 1e-9) << "t = " << k.t << ", node " << n;
        EXPECT_EQ(memberLoadPieceCount, k.t * v < L ? 1 : 0) << "the step's own load only, t = " << k.t;
    }
    buildLoadVector(loadModeStatic, 0.5);
    for (int n = 0; n < 3; ++n) EXPECT_NEAR(nodes[n]->loadSlots[1], 0.0, 1e-12) << "static, node " << n;
    analysisSettings.dynamic = dynamic;
    EXPECT_FALSE(isTravelingLoadInDynamicRun());
}

// The train at a time as the pieces the member diagrams read: two members of l = 5 along
// x, loads 3 and 1 down at 0 and 2.5 in the train, a uniform w over 1.5 from -1 in a
// second pass; at speed 2 and time 1.5 the loads stand at 3 (first member) and 5.5
// (second, 0.5 along it), the uniform load from 2 to 3.5 on the first member alone.
// The second member reversed measures from its far node; a joint load goes to the first.
TEST_F(TravelingLoad, TheTrainAtATimeGivesEachMemberItsOwnPieces) {
    constexpr double l = 5.0, v = 2.0, w = -4.0;
    Node *a = node(0, 0), *b = node(l, 0), *c = node(2 * l, 0);
    PropertySet* set = section(E, A, I);
    Curve* first = members({a, b}, set);
    Curve* second = members({c, b}, set);
    appendTravelingPathElement(memberOf(first), 1);
    appendTravelingPathElement(memberOf(second), -1);
    axles({0.0, 2.5}, {-3.0, -1.0});
    travelingLoad.pattern.speed = v;
    collectAnalysisElements();
    numberLineElementsAndNodes();
    const int32_t m0 = memberOf(first)->lineElementNumber, m1 = memberOf(second)->lineElementNumber;
    struct Expected { int32_t member; int16_t shape; double x0, x1, q; };
    auto check = [&](const std::vector<Expected>& want, const char* what) {
        ASSERT_EQ(memberLoadPieceCount, (int32_t)want.size()) << what;
        for (size_t i = 0; i < want.size(); ++i) {
            const MemberLoadPiece& p = memberLoadPieces[i];
            EXPECT_EQ(p.member, want[i].member) << what << " " << i;
            EXPECT_EQ(p.shape, want[i].shape) << what << " " << i;
            EXPECT_NEAR(p.x0, want[i].x0, 1e-12) << what << " " << i;
            EXPECT_NEAR(p.x1, want[i].x1, 1e-12) << what << " " << i;
            // Down along global y: the local y of a member along +x, against that of one along -x.
            const double sign = p.member == m1 ? -1.0 : 1.0;
            EXPECT_NEAR(p.q[1][0], sign * want[i].q, 1e-12) << what << " " << i;
            EXPECT_NEAR(p.q[0][0], 0.0, 1e-12) << what << " " << i;
        }
    };
    memberLoadPieceCount = 0;
    travelingLoadRun.ownPieceCount = 0;
    placeTravelingLoadPiecesAtTime(1.5);
    check({{m0, memberLoadPoint, 3.0, 3.0, -3.0}, {m1, memberLoadPoint, l - 0.5, l - 0.5, -1.0}}, "t = 1.5");
    // The pieces of the last build's own loads stay; the train's give way.
    placeTravelingLoadPiecesAtTime(5.0 / v);
    check({{m0, memberLoadPoint, l, l, -3.0}, {m1, memberLoadPoint, l - 2.5, l - 2.5, -1.0}}, "the first load on the joint");
    placeTravelingLoadPiecesAtTime(20.0);
    check({}, "past the path's end");
    TravelingLoadPattern& t = travelingLoad.pattern;
    t.pointLoadCount = 0;
    t.uniformLoadOn = 1, t.uniformStart = -1.0, t.uniformLength = 1.5, t.uniformIntensity = w;
    placeTravelingLoadPiecesAtTime(1.5);
    check({{m0, memberLoadDistributed, 2.0, 3.5, w}}, "the uniform load on the first member");
    placeTravelingLoadPiecesAtTime(2.75);   // from 4.5 to 6: both members
    check({{m0, memberLoadDistributed, 4.5, l, w}, {m1, memberLoadDistributed, l - 1.0, l, w}}, "across the joint");
}

// A shown dynamic step's diagram from those pieces: one load P at a = vt on a simple beam
// L = 10, the member's end forces of that place solved: the moment Pab/L under the load
// and the shear stepping by P there, its two sides P b/L and -P a/L.
TEST_F(TravelingLoad, AShownTimesDiagramHasTheTrainWhereItsSpeedTookIt) {
    constexpr double L = 10.0, P = 3.0, v = 2.0;
    simpleBeam(L);
    axles({0.0}, {-P});
    travelingLoad.pattern.speed = v;
    travelingLoadRun.positions.segmentsPerElement = 10;
    int32_t checked = 0;
    ASSERT_TRUE(solveTravelingLoadCases([&](int32_t c) {
        const double a = travelingShiftOfPosition(c), b = L - a;
        if (a <= 0.0 || b <= 0.0) return;
        // The time at which the train stands there; the own loads are none.
        memberLoadPieceCount = 0;
        travelingLoadRun.ownPieceCount = 0;
        placeTravelingLoadPiecesAtTime(a / v);
        ASSERT_EQ(memberLoadPieceCount, 1);
        const MemberValueCurve moment = sampleMemberComponentCurve(0, 2, L / 10, c);
        EXPECT_NEAR(interpolateValueCurve(moment, a / L), P * a * b / L, 1e-9) << "a " << a;
        const MemberValueCurve shear = sampleMemberComponentCurve(0, 1, L / 10, c);
        EXPECT_NEAR(interpolateValueCurve(shear, a / L - 1e-6), P * b / L, 1e-5) << "a " << a;
        EXPECT_NEAR(interpolateValueCurve(shear, a / L + 1e-6), -P * a / L, 1e-5) << "a " << a;
        double jump = 0.0;
        for (size_t i = 1; i < shear.size(); ++i)
            if (shear[i].ratio - shear[i - 1].ratio < 1e-12) jump = std::max(jump, std::fabs(shear[i].value - shear[i - 1].value));
        EXPECT_NEAR(jump, P, 1e-9) << "a " << a;
        ++checked;
    }));
    EXPECT_EQ(checked, 9);
}

}  // namespace
