// Division of curves: graded node positions against their closed form, arcs, division as
// a whole, reversed weights, quadratic seeds and the refused division counts.
#include <gtest/gtest.h>

#include "attributes/records/boundary_sets.h"
#include "attributes/records/property_set_records.h"
#include "geometry/curve_display_points.h"
#include "geometry/division_settings.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "mesh/auto_meshing.h"
#include "mesh/curve_division.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_subdivision.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "tests/mesh/region_model_fixture.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class CurveDivision : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        setDivisionDefaults();
        ElementOrder = 1;
    }
    void TearDown() override {
        ElementOrder = 1;
        EmptyModel::TearDown();
    }
    static Curve* line(double x0, double x1) {
        double a[3] = {x0, 0, 0}, b[3] = {x1, 0, 0};
        return appendStraightLine(a, b);
    }
    // A unit quarter circle about the origin from (1, 0, 0) to (0, 1, 0).
    static Curve* quarterArc() {
        double start[3] = {1, 0, 0}, end[3] = {0, 1, 0};
        Curve* c = createCurveRecord();
        c->kind = curveClockwiseArc;
        c->endPoints[0] = findOrAddPoint(start);
        c->endPoints[1] = findOrAddPoint(end);
        resizeCurveControlPoints(c, 1);
        c->controlPoints[0][0] = c->controlPoints[0][1] = c->controlPoints[0][2] = 0;
        c->geometry[curvePlaneNormal][2] = 1;
        c->geometryValues[curveFirstRadius] = 1;
        c->geometryValues[curveSweepAngle] = halfPi;
        appendCurve(c);
        return c;
    }
    static void divideOnly(Curve* c, int16_t n, double w1, double w2) {
        for (int32_t i = 0; i < modelTables.curveCount; ++i) modelTables.curveTable[i]->selected = 0;
        c->selected = 1;
        curveDivision.divisionCount = n;
        setDivisionWeights(w1, w2);
        divideSelectedCurves();
    }
};

// The k-th node of N on a line of length L graded W1:W2 lies at L (q^k - 1) / (q^N - 1), q = (W2/W1)^(1/(N-1)).
double gradedNode(double L, int n, double ratio, int k) {
    double q = std::pow(ratio, 1.0 / (n - 1));
    return L * (std::pow(q, k) - 1) / (std::pow(q, n) - 1);
}

TEST_F(CurveDivision, GradedLineNodesFollowTheGeometricSeriesAndReverseMirrorsThem) {
    Curve* c = line(0, 10);
    divideOnly(c, 5, 1, 4);
    ASSERT_EQ(c->nodeCount, 6);
    ASSERT_EQ(c->lineElementCount, 5);
    for (int k = 0; k <= 5; ++k) {
        EXPECT_NEAR(c->nodes[k]->coordinates[0], gradedNode(10, 5, 4, k), 1e-12) << k;
        EXPECT_EQ(c->nodes[k]->coordinates[1], 0);
    }
    // The last interval is four times the first.
    double first = c->nodes[1]->coordinates[0], last = 10 - c->nodes[4]->coordinates[0];
    EXPECT_NEAR(last / first, 4, 1e-12);
    EXPECT_EQ(c->weights[0], 1);
    EXPECT_EQ(c->weights[1], 4);

    reverseSelectedCurveWeights();
    ASSERT_EQ(c->nodeCount, 6);
    for (int k = 0; k <= 5; ++k) EXPECT_NEAR(c->nodes[k]->coordinates[0], 10 - gradedNode(10, 5, 4, 5 - k), 1e-12) << k;
    EXPECT_EQ(c->weights[0], 4);
    EXPECT_EQ(c->weights[1], 1);
    // The settings of the tool are left as they were.
    EXPECT_EQ(curveDivision.weightFirst, 1);
    EXPECT_EQ(curveDivision.weightSecond, 4);
}

TEST_F(CurveDivision, ArcNodesLieOnTheCircleAtTheSeriesAngles) {
    Curve* c = quarterArc();
    divideOnly(c, 5, 1, 4);
    ASSERT_EQ(c->nodeCount, 6);
    for (int k = 0; k <= 5; ++k) {
        const double* p = c->nodes[k]->coordinates;
        EXPECT_NEAR(std::hypot(p[0], p[1]), 1, 1e-12) << k;
        EXPECT_EQ(p[2], 0);
        double angle = std::atan2(p[1], p[0]);
        EXPECT_NEAR(angle, halfPi * gradedNode(1, 5, 4, k), 1e-4) << k;
    }
    EXPECT_NEAR(c->nodes[5]->coordinates[1], 1, 1e-15);
}

TEST_F(CurveDivision, AsAWholeSharesTheDivisionsByLength) {
    Curve* a = line(0, 1);
    Curve* b = line(1, 10);
    a->selected = b->selected = 1;
    curveDivision.divisionCount = 5;
    divideSelectedCurvesAsWhole();
    EXPECT_EQ(a->nodeCount, 2);
    EXPECT_EQ(b->nodeCount, 5);
    // Both chains end at the shared point: one node there.
    EXPECT_EQ(a->nodes[1], b->nodes[0]);
    EXPECT_NEAR(b->nodes[1]->coordinates[0], 1 + 9.0 / 4, 1e-12);

    ReportRecorder recorder;
    curveDivision.divisionCount = 1;
    divideSelectedCurvesAsWhole();
    ASSERT_EQ(recorder.notices().size(), 1u);
    EXPECT_EQ(recorder.notices()[0], "The number of selected curves is greater than the number of division!");
    EXPECT_EQ(b->nodeCount, 5);
}

TEST_F(CurveDivision, QuadraticOrderPutsASeedBetweenNodes) {
    ElementOrder = 2;
    Curve* c = line(0, 4);
    divideOnly(c, 4, 1, 1);
    EXPECT_EQ(c->seedPointCount, 9);
    EXPECT_EQ(c->nodeCount, 5);
    EXPECT_EQ(c->lineElementCount, 4);
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(c->seedPoints[i]->coordinates[0], 0.5 * i, 1e-12) << i;
        EXPECT_EQ(c->seedPoints[i]->node != nullptr, i % 2 == 0) << i;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c->lineElements[i]->nodes[0], c->nodes[i]);
        EXPECT_EQ(c->lineElements[i]->nodes[1], c->nodes[i + 1]);
    }
}

TEST_F(CurveDivision, UndivideAndRefusedCountsLeaveNoDivision) {
    Curve* c = line(0, 10);
    divideOnly(c, 3, 1, 1);
    ASSERT_EQ(c->nodeCount, 4);
    undivideSelectedCurves();
    EXPECT_EQ(c->nodeCount, 0);
    EXPECT_EQ(c->seedPointCount, 0);
    EXPECT_EQ(c->lineElementCount, 0);
    EXPECT_EQ(modelTables.nodeCount, 0);

    // A table of 4001 positions holds at most 4000 divisions' ends: 4000 is refused first.
    ReportRecorder recorder;
    divideOnly(c, 4000, 1, 1);
    EXPECT_EQ(c->nodeCount, 0);
    ASSERT_EQ(recorder.notices().size(), 1u);
    EXPECT_EQ(recorder.notices()[0], "Max division limit exceeded.");
}

// Two divided uprights, spacing 1 at x = 0 (up to 3) and spacing 2 at x = 10 (up to 6),
// with an undivided line between their feet.
class SmartDivision : public CurveDivision {
protected:
    void SetUp() override {
        CurveDivision::SetUp();
        left = segment(0, 0, 0, 3);
        right = segment(10, 0, 10, 6);
        between = line(0, 10);
        divideOnly(left, 3, 1, 1);
        divideOnly(right, 3, 1, 1);
        left->selected = right->selected = 0;
        between->selected = 1;
        for (Curve* c : {left, right}) c->divisionTag = -1;
        between->divisionTag = 0;
    }
    static Curve* segment(double x0, double y0, double x1, double y1) {
        double a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
        return appendStraightLine(a, b);
    }
    Curve* left = nullptr;
    Curve* right = nullptr;
    Curve* between = nullptr;
};

TEST_F(SmartDivision, TheSizeAtAPointWeighsTheNearestVisibleSpacingsByInverseDistance) {
    struct Case {
        double x, y, size;
    };
    // Halfway: both feet 5 away, spacings 1 and 2. Behind the left upright at (-5, 2.2) it
    // hides every node of the right one but its top (10, 6), whose spacing is its last (2);
    // the left one's nearest node (0, 2) has spacings 1 on both sides.
    double wLeft = 1 / std::sqrt(25.04), wRight = 1 / std::sqrt(239.44);
    const Case cases[] = {
        {5, 0, 1.5},
        {0, 0, 1},
        {10, 0, 2},
        {-5, 2.2, (wLeft * 1 + wRight * 2) / (wLeft + wRight)},
    };
    for (const Case& c : cases) {
        double p[3] = {c.x, c.y, 0}, size = 0;
        ASSERT_TRUE(estimateLocalElementSize(p, &size));
        EXPECT_NEAR(size, c.size, 1e-12) << c.x << ", " << c.y;
    }
    double behind[3] = {-5, 2.2, 0};
    EXPECT_TRUE(isSightLineBlocked(behind, right->nodes[1], computeDistance(behind, right->nodes[1]->coordinates)));
    EXPECT_FALSE(isSightLineBlocked(behind, right->nodes[3], computeDistance(behind, right->nodes[3]->coordinates)));
}

TEST_F(SmartDivision, ALineBetweenSpacingsOneAndTwoIsGradedOneToTwo) {
    ReportRecorder recorder;
    divideCurvesSmart();
    EXPECT_TRUE(recorder.notices().empty());
    // Sizes 1 and 2 at the ends: e = sqrt 2, N = round(10 / sqrt 2) = 7, ratio 2.
    ASSERT_EQ(between->nodeCount, 8);
    for (int k = 0; k <= 7; ++k)
        EXPECT_NEAR(between->nodes[k]->coordinates[0], gradedNode(10, 7, 2, k), 1e-12) << k;
    EXPECT_NEAR(between->weights[1] / between->weights[0], 2, 1e-12);
    EXPECT_NEAR(between->targetElementSize, std::sqrt(2.0), 1e-12);
    // The uprights keep their divisions.
    EXPECT_EQ(left->nodeCount, 4);
    EXPECT_EQ(right->nodeCount, 4);

    // Every curve is divided now.
    divideCurvesSmart();
    ASSERT_EQ(recorder.notices().size(), 1u);
    EXPECT_EQ(recorder.notices()[0], "No curves to be divided.");
    EXPECT_EQ(between->nodeCount, 8);
}

// Two hundred reference chains may contribute to one size; a two hundred and first
// refuses the estimate with a notice, and the chain waiting for it stays undivided.
TEST_F(CurveDivision, TheSizeEstimateTakesAtMostTwoHundredChains) {
    std::vector<Curve*> references;
    for (int i = 0; i < 201; ++i) {
        double a[3] = {20.0 + i, 100, 0}, b[3] = {20.0 + i, 101, 0};
        references.push_back(appendStraightLine(a, b));
    }
    for (Curve* c : references) divideOnly(c, 1, 1, 1);
    Curve* waiting = line(0, 5);
    for (Curve* c : references) c->selected = 0;
    waiting->selected = 1;
    ReportRecorder recorder;
    divideCurvesSmart();
    ASSERT_FALSE(recorder.notices().empty());
    EXPECT_EQ(recorder.notices()[0], "Too many curves to be divided at once.");
    EXPECT_EQ(waiting->nodeCount, 0);

    // With one reference fewer the size is found.
    references.back()->selected = 1;
    waiting->selected = 0;
    undivideSelectedCurves();
    references.back()->selected = 0;
    waiting->selected = 1;
    ReportRecorder again;
    divideCurvesSmart();
    EXPECT_TRUE(again.notices().empty());
    EXPECT_GT(waiting->nodeCount, 0);
}

// Undivided, a curve leaves every load set that held it, its inner nodes or its line
// elements; a node it shares with a divided neighbour keeps its load.
TEST_F(CurveDivision, UndivideTakesTheCurveAndItsMeshOutOfTheLoadSets) {
    Curve* c = line(0, 10);
    Curve* neighbour = line(10, 14);
    divideOnly(neighbour, 2, 1, 1);
    divideOnly(c, 4, 1, 1);
    ASSERT_EQ(c->nodeCount, 5);
    struct Case {
        int16_t objectKind;
        void* object;
        int32_t left;
    };
    const Case cases[] = {{loadObjectCurves, c, 0},
                          {loadObjectNodes, c->nodes[2], 0},
                          {loadObjectLineElements, c->lineElements[1], 0},
                          {loadObjectNodes, c->nodes[4], 1},
                          {loadObjectCurves, neighbour, 1}};
    std::vector<LoadSet*> sets;
    for (const Case& k : cases) {
        LoadSet* set = appendLoadSet();
        set->objectKind = k.objectKind;
        set->loadKind = loadUniform;
        appendLoadSetObject(set, k.object);
        sets.push_back(set);
    }
    neighbour->selected = 0;
    c->selected = 1;
    undivideSelectedCurves();
    EXPECT_EQ(c->nodeCount, 0);
    for (size_t i = 0; i < sets.size(); ++i) EXPECT_EQ(sets[i]->objectCount, cases[i].left) << i;
    EXPECT_EQ(sets[3]->objects[0], neighbour->nodes[0]);
}

// A seed that lands on a node of an interface curve takes the partner's node there, so
// that both sides of the interface end up on the partner's nodes.
TEST_F(CurveDivision, ASeedOnAnInterfaceCurvesNodeTakesThePartnersNode) {
    Node* first = node(0, 0);
    Node* interfaceEnd = node(10, 0);
    Node* partnerStart = node(0, 0);
    Node* partnerEnd = node(10, 0);
    Curve* interfaceCurve = edgeCurve({first, interfaceEnd});
    interfaceCurve->lineElements[0]->propertySet = propertySet(elementLineInterface);
    Curve* partner = edgeCurve({partnerStart, partnerEnd});
    interfaceCurve->linkedCurve = partner;
    partner->linkedCurve = interfaceCurve;
    Curve* c = line(10, 14);
    divideOnly(c, 2, 1, 1);
    ASSERT_EQ(c->nodeCount, 3);
    EXPECT_EQ(c->nodes[0], partnerEnd);
    EXPECT_NEAR(c->nodes[2]->coordinates[0], 14, 1e-12);

    // Without the interface element type the first node at the place is used.
    interfaceCurve->lineElements[0]->propertySet = propertySet(elementPlaneStrain);
    divideOnly(c, 2, 1, 1);
    ASSERT_EQ(c->nodeCount, 3);
    EXPECT_EQ(c->nodes[0], interfaceEnd);
}

TEST(GradedPositions, RunFromZeroToOneWithTheRatioOfLastToFirst) {
    struct Case {
        int n;
        double ratio;
    };
    for (Case c : {Case{1, 5}, Case{2, 3}, Case{6, 1}, Case{7, 0.25}}) {
        double p[8];
        computeGradedPositions(c.n, c.ratio, p);
        EXPECT_EQ(p[0], 0);
        EXPECT_EQ(p[c.n], 1);
        for (int k = 1; k <= c.n; ++k) EXPECT_GT(p[k], p[k - 1]);
        if (c.n >= 2) { EXPECT_NEAR((p[c.n] - p[c.n - 1]) / (p[1] - p[0]), c.ratio, 1e-12) << c.n; }
    }
}


// A truss member with a property set on its line elements and a boundary set on the curve
// and its nodes, divided again and then reversed: every new line element takes the set,
// every new node the boundary set.
TEST_F(CurveDivision, ARedividedMemberKeepsItsPropertySetAndGivesItsNewNodesItsBoundarySet) {
    const int16_t keptClass = analysisSettings.modelClass;
    analysisSettings.modelClass = modelLineElements;
    Curve* member = line(0, 4);
    divideOnly(member, 2, 1, 1);
    ASSERT_EQ(member->lineElementCount, 2);
    PropertySet* truss = createPropertySet(elementTruss3d, 1);
    BoundarySet* fixed = appendBoundarySet();
    for (int32_t i = 0; i < member->lineElementCount; ++i) member->lineElements[i]->propertySet = truss;
    member->boundarySet = fixed;
    for (int32_t i = 0; i < member->nodeCount; ++i) member->nodes[i]->boundarySet = fixed;
    auto expectKept = [&](const char* step) {
        for (int32_t i = 0; i < member->lineElementCount; ++i)
            EXPECT_EQ(member->lineElements[i]->propertySet, truss) << step << " element " << i;
        for (int32_t i = 0; i < member->nodeCount; ++i)
            EXPECT_EQ(member->nodes[i]->boundarySet, fixed) << step << " node " << i;
    };
    divideOnly(member, 4, 1, 3);
    ASSERT_EQ(member->lineElementCount, 4);
    ASSERT_EQ(member->nodeCount, 5);
    expectKept("divided");
    reverseSelectedCurveWeights();
    EXPECT_NEAR(member->nodes[1]->coordinates[0], 4 - gradedNode(4, 4, 3, 3), 1e-12);
    expectKept("reversed");
    analysisSettings.modelClass = keptClass;
}

// The automatic mesher's division of undivided boundary curves, with its switches put
// back after each case.
class BoundaryDivision : public CurveDivision {
protected:
    void TearDown() override {
        applyPresetSize = 0;
        averageElementSize = 1.0;
        autoMeshElementShape = autoShapeTriangles;
        autoMeshElementOrder = 1;
        CurveDivision::TearDown();
    }
    static int32_t divisionsOf(const Curve* c) { return countCurveChainNodes(c) - 1; }
};

// Preset size 1: linear elements take floor(a + 0.5) divisions of a line a sizes long (1
// below 1.2), quadratic ones the even 2 floor(a / 2 + 0.5) (2 below 2.4), evenly spaced.
TEST_F(BoundaryDivision, ThePresetSizeGivesTheCountOfTheElementOrder) {
    struct Case {
        int16_t order;
        double length;
        int32_t divisions;
    };
    const Case cases[] = {{1, 0.5, 1}, {1, 1.1, 1}, {1, 1.6, 2}, {1, 7.4, 7},
                          {2, 1.0, 2}, {2, 2.0, 2}, {2, 3.1, 4}, {2, 5.0, 6}};
    applyPresetSize = 1;
    for (const Case& c : cases) {
        autoMeshElementOrder = c.order;
        Curve* curve = line(0, c.length);
        ASSERT_TRUE(divideUndividedBoundaryCurves(&curve, 1));
        ASSERT_EQ(divisionsOf(curve), c.divisions) << c.order << " " << c.length;
        for (int32_t k = 0; k <= c.divisions; ++k)
            EXPECT_NEAR(curve->nodes[k]->coordinates[0], c.length * k / c.divisions, 1e-12);
        EXPECT_EQ(curve->targetElementSize, 1.0);
    }
}

// Quadrilaterals: a boundary of 3 divided and three new sides of 4, 4.1 and 3.5 at preset
// size 1 (4 divisions each, 15 in all) has one side changed by one division, the one whose
// interval comes nearest 1: 3.5 / 3 (0.1667 off) beats 4 / 5 (0.2) and 4.1 / 5 (0.18).
// Quadratic: 6 + 4 + 4 + 4 is no multiple of 4; two divisions more or fewer, and 4.1 / 6
// (0.3167 off) beats 4 / 6 (0.3333) and 3.5 / 6 (0.4167).
TEST_F(BoundaryDivision, AQuadrilateralBoundaryChangesTheSideWhoseIntervalComesNearestItsSize) {
    struct Case {
        int16_t order;
        int16_t dividedCount;
        std::vector<int32_t> divisions;
    };
    const Case cases[] = {{1, 3, {3, 4, 4, 3}}, {2, 6, {6, 4, 6, 4}}};
    applyPresetSize = 1;
    autoMeshElementShape = autoShapeQuadrilaterals;
    double x = 0;
    for (const Case& c : cases) {
        autoMeshElementOrder = c.order;
        Curve* divided = line(x, x + 3);
        divideOnly(divided, c.dividedCount, 1, 1);
        std::vector<Curve*> curves = {divided, line(x + 10, x + 14), line(x + 20, x + 24.1), line(x + 30, x + 33.5)};
        x += 100;
        ASSERT_TRUE(divideUndividedBoundaryCurves(curves.data(), 4));
        std::vector<int32_t> got;
        for (Curve* curve : curves) got.push_back(divisionsOf(curve));
        EXPECT_EQ(got, c.divisions) << "order " << c.order;
    }
}

// Nothing divided near the region: each side falls back on the smaller of 1/40 of the
// boundary and 1/4 of the shortest side. With automatic division off an undivided side
// refuses the region with its notice.
TEST_F(BoundaryDivision, WithNoDividedCurveTheBoundaryFallsBackAndUndividedIsRefusedWhenDivisionIsOff) {
    std::vector<Curve*> sides = {line(0, 10), line(20, 30), line(40, 45)};
    ASSERT_TRUE(divideUndividedBoundaryCurves(sides.data(), 3));
    // 25 / 40 = 0.625 against 5 / 4.
    EXPECT_EQ(divisionsOf(sides[0]), 16);
    EXPECT_EQ(divisionsOf(sides[2]), 8);

    Curve* undivided = line(50, 51);
    ReportRecorder recorder;
    EXPECT_TRUE(checkBoundaryCurvesDivided(sides.data(), 3));
    EXPECT_FALSE(checkBoundaryCurvesDivided(&undivided, 1));
    EXPECT_EQ(recorder.notices(), std::vector<std::string>{"Undivided curve cannot be included as mesh boundary."});
}

// Every node keeps its place along the chain that made it, as a fraction of the chain's
// length: graded nodes at their series positions, quadratic seeds between nodes not
// counted, and a closed chain's first node (where it ends as well) at 0.
TEST_F(CurveDivision, NodesKeepTheirRelativePositionAlongTheChain) {
    Curve* graded = line(0, 10);
    divideOnly(graded, 5, 1, 4);
    ASSERT_EQ(graded->nodeCount, 6);
    for (int k = 0; k <= 5; ++k) EXPECT_NEAR(graded->nodes[k]->chainPosition, gradedNode(10, 5, 4, k) / 10, 1e-12) << k;

    ElementOrder = 2;
    Curve* quadratic = line(20, 24);
    divideOnly(quadratic, 4, 1, 1);
    ASSERT_EQ(quadratic->nodeCount, 5);
    for (int k = 0; k <= 4; ++k) EXPECT_NEAR(quadratic->nodes[k]->chainPosition, k / 4.0, 1e-12) << k;
    ElementOrder = 1;

    Curve* ring = regionmodel::circle(0, 10, 1, 8);
    ASSERT_EQ(ring->nodeCount, 9);
    ASSERT_EQ(ring->nodes[8], ring->nodes[0]);
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(ring->nodes[k]->chainPosition, k / 8.0, 1e-12) << k;
}

// A chain's division for the sizes its nodes want: each sample's size is its ratio times
// its local span, the size varies geometrically between samples, and every division spans
// one unit of the integral of 1 / size. Worked by hand: a unit chain wanting 1/4 and 1/2
// holds 1 / sqrt(1/8) = 2.83 divisions, so 3, growing by G = 2^(1/3): nodes at
// 1 / (1 + G + G^2) and (1 + G) / (1 + G + G^2). Half a chain at its size and half
// shrinking to a quarter: 1 + 2 divisions, the last two in the ratio 2 : 1.
TEST_F(CurveDivision, ChainGradingGivesOneDivisionPerUnitOfInverseSize) {
    const double G = std::cbrt(2.0), sum = 1 + G + G * G;
    struct Case {
        const char* name;
        double length;
        int16_t divisions;
        std::vector<double> ratios;       // per node, from the start
        int divisionsWanted;
        std::vector<double> parameters;
    } cases[] = {
        {"even nodes wanting their size", 4, 4, {1, 1, 1, 1, 1}, 4, {0, 0.25, 0.5, 0.75, 1}},
        {"even nodes without an estimate", 4, 4, {0, 0, 0, 0, 0}, 4, {0, 0.25, 0.5, 0.75, 1}},
        {"half the size everywhere", 4, 4, {0.5, 0.5, 0.5, 0.5, 0.5}, 8, {0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1}},
        {"unit chain wanting sizes 1 and 2", 1, 1, {1, 2}, 1, {0, 1}},
        {"unit chain wanting a quarter and a half", 1, 1, {0.25, 0.5}, 3, {0, 1 / sum, (1 + G) / sum, 1}},
        {"even half, then shrinking to a quarter", 2, 2, {1, 1, 0.25}, 3, {0, 0.5, 5.0 / 6, 1}},
    };
    double x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Curve* chain = line(x, x + c.length);
        x += c.length + 1;
        divideOnly(chain, c.divisions, 1, 1);
        ASSERT_EQ(chain->nodeCount, static_cast<int>(c.ratios.size()));
        for (size_t k = 0; k < c.ratios.size(); ++k) chain->nodes[k]->sizeRatio = c.ratios[k];
        std::vector<double> parameters;
        int32_t n = 0;
        gradeCurveChainDivision(chain, &parameters, &n);
        EXPECT_EQ(n, c.divisionsWanted);
        ASSERT_EQ(parameters.size(), c.parameters.size());
        for (size_t k = 0; k < parameters.size(); ++k) EXPECT_NEAR(parameters[k], c.parameters[k], 1e-12) << k;
    }
    // The exact integral of 1 / h for h = 2^u / 4 over the unit chain is 2 / ln 2 = 2.885,
    // also 3 divisions; its thirds fall at -log2(1 - 1/6), -log2(1 - 1/3), within 0.005.
    EXPECT_NEAR(1 / sum, -std::log2(5.0 / 6), 5e-3);
    EXPECT_NEAR((1 + G) / sum, -std::log2(2.0 / 3), 5e-3);

    // A closed chain closes on its first node: eight even divisions of a circle stay eight.
    Curve* ring = regionmodel::circle(0, 10, 1, 8);
    for (int k = 0; k < 8; ++k) ring->nodes[k]->sizeRatio = 1;
    std::vector<double> parameters;
    int32_t n = 0;
    gradeCurveChainDivision(ring, &parameters, &n);
    EXPECT_EQ(n, 8);
    ASSERT_EQ(parameters.size(), 9u);
    for (int k = 0; k <= 8; ++k) EXPECT_NEAR(parameters[k], k / 8.0, 1e-12) << k;

    // An undivided chain has no samples to follow: one division.
    Curve* bare = line(50, 51);
    gradeCurveChainDivision(bare, &parameters, &n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(parameters, (std::vector<double>{0, 1}));
}

}  // namespace
