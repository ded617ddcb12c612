/*
 * Checks shape functions, their derivatives and the inverse map of a face against properties that
 * need no reference data, plus a few closed-form values. Most checks take a family from one table,
 * evaluate it at its nodes or at seeded random points, and read a record whose row i belongs to
 * function i, with the value in column 0 and the natural derivatives from column 1 on. The tests
 * on the fixture start from a reset element library, since options such as the bubble are global
 * state. The face test runs the other way, from a point in space back to natural coordinates.
 */
#include <gtest/gtest.h>

#include "analysis/elements/shape_functions.h"
#include "model/element_type_codes.h"
#include "tests/analysis/element_test_support.h"

#include <functional>
#include <random>
#include <string>

namespace {

// Selects the region of natural coordinates that randomPoint samples, so that random points stay
// inside the element.
enum Domain { lineDomain, triangleDomain, quadDomain, tetraDomain, wedgeDomain, hexaDomain };

// Node positions of every family as the element library's node order gives them.
struct Family {
    const char* name;
    // type and nodeCount are the arguments the evaluator selects a family by, and nodeCount can
    // differ from nodes.size(): line2 passes 4 but lists two positions. Loops over functions
    // therefore run to nodes.size(). naturalCount is the number of derivative columns that are
    // checked.
    int16_t type, nodeCount, naturalCount;
    Domain domain;
    // Position i must belong to row i of the record; a different order here fails the node test
    // even when the functions are right.
    std::vector<Point3> nodes;
};

// Corners sit at indices 0, 2 and 4 with the midside nodes between them: index 1 (.5, .5) is
// halfway between (1, 0) and (0, 1).
std::vector<Point3> triangle6() { return {{1, 0, 0}, {.5, .5, 0}, {0, 1, 0}, {0, .5, 0}, {0, 0, 0}, {.5, 0, 0}}; }
// Runs round the square from (-1, -1), corners at even indices and midsides at odd ones.
std::vector<Point3> quad8() {
    return {{-1, -1, 0}, {0, -1, 0}, {1, -1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}};
}
// The face is taken by value, so one tri3 or quad4 can be placed at several heights without
// changing the caller's copy.
std::vector<Point3> atHeight(std::vector<Point3> face, double u) {
    for (Point3& p : face) p[2] = u;
    return face;
}
// The order of the parts becomes the node order. wedge15 is 6 bottom nodes, 3 at mid-height and 6
// on top; hexa20 is 8 + 4 + 8.
std::vector<Point3> join(std::initializer_list<std::vector<Point3>> parts) {
    std::vector<Point3> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<Family> families() {
    std::vector<Point3> tri3 = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    std::vector<Point3> quad4 = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    return {
        {"line2", 16, 4, 1, lineDomain, {{-1, 0, 0}, {1, 0, 0}}},
        {"line3", 16, 6, 1, lineDomain, {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
        {"triangle3", 0, 3, 2, triangleDomain, tri3},
        {"quad4", 0, 4, 2, quadDomain, quad4},
        {"triangle6", 0, 6, 2, triangleDomain, triangle6()},
        {"quad8", 0, 8, 2, quadDomain, quad8()},
        {"tetra4", 5, 4, 3, tetraDomain, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}},
        {"wedge6", 5, 6, 3, wedgeDomain, join({atHeight(tri3, -1), atHeight(tri3, 1)})},
        {"hexa8", 5, 8, 3, hexaDomain, join({atHeight(quad4, -1), atHeight(quad4, 1)})},
        {"tetra10", 5, 10, 3, tetraDomain,
         {{1, 0, 0}, {.5, .5, 0}, {0, 1, 0}, {0, .5, .5}, {0, 0, 1}, {.5, 0, .5}, {.5, 0, 0}, {0, .5, 0},
          {0, 0, .5}, {0, 0, 0}}},
        {"wedge12", 23, 12, 3, wedgeDomain, join({atHeight(triangle6(), -1), atHeight(triangle6(), 1)})},
        {"wedge15", 5, 15, 3, wedgeDomain, join({atHeight(triangle6(), -1), atHeight(tri3, 0), atHeight(triangle6(), 1)})},
        {"hexa16", 23, 16, 3, hexaDomain, join({atHeight(quad8(), -1), atHeight(quad8(), 1)})},
        {"hexa20", 5, 20, 3, hexaDomain, join({atHeight(quad8(), -1), atHeight(quad4, 0), atHeight(quad8(), 1)})},
    };
}

// The generator is passed by reference, so successive calls go on along one sequence instead of
// repeating a point.
Point3 randomPoint(Domain domain, std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0), symmetric(-1.0, 1.0);
    switch (domain) {
    case lineDomain: return {symmetric(random), 0, 0};
    case quadDomain: return {symmetric(random), symmetric(random), 0};
    case hexaDomain: return {symmetric(random), symmetric(random), symmetric(random)};
    case triangleDomain: {
        // Scaling by 1 - s keeps s + t within 1: with s = 0.6, t is at most 0.4. The points crowd
        // towards large s, which doesn't matter because the checked identities hold at every
        // point.
        double s = unit(random), t = unit(random) * (1 - s);
        return {s, t, 0};
    }
    case wedgeDomain: {
        double s = unit(random), t = unit(random) * (1 - s);
        return {s, t, symmetric(random)};
    }
    case tetraDomain: {
        // Each coordinate takes a share of what the earlier ones leave: s = 0.5 and t = 0.3 leave
        // at most 0.2 for u.
        double s = unit(random), t = unit(random) * (1 - s), u = unit(random) * (1 - s - t);
        return {s, t, u};
    }
    }
    // The six enumerators all return inside the switch; this line only gives the function a value
    // for anything else.
    return {0, 0, 0};
}

// The record starts zeroed, so a row the evaluator doesn't write reads as 0 and not as leftover
// data. The null check is an EXPECT because ASSERT macros can't be used in a function that returns
// a value.
ShapeFunctionRecord evaluate(const Family& f, const Point3& p) {
    ShapeFunctionRecord record{};
    EXPECT_NE(evaluateShapeFunctionsByType(f.type, f.nodeCount, p.data(), 0, &record), nullptr);
    return record;
}

class ShapeFunctions : public testing::Test {
protected:
    // Runs before each TEST_F, so library state left by one test isn't carried into the next
    // through whatever this call resets.
    void SetUp() override { resetElementLibraryState(); }
};

// This is the property that makes nodal values interpolate: at node k only function k contributes.
// It also ties the node order of the table to the row order of the record.
TEST_F(ShapeFunctions, EveryFamilyIsOneAtItsOwnNodeAndZeroAtTheOthers) {
    for (const Family& f : families()) {
        SCOPED_TRACE(f.name);
        for (size_t k = 0; k < f.nodes.size(); ++k) {
            ShapeFunctionRecord r = evaluate(f, f.nodes[k]);
            for (size_t i = 0; i < f.nodes.size(); ++i) EXPECT_NEAR(r.entries[i][0], i == k ? 1.0 : 0.0, 1e-12);
        }
    }
}

// Values that sum to one make a constant field exact, and the derivatives must then sum to zero,
// being the derivative of that constant 1. Reproducing a linear field checks in addition that each
// function is paired with the right node position.
TEST_F(ShapeFunctions, SumToOneReproduceLinearFieldsAndHaveColumnsSummingToZero) {
    // The fixed seed gives the same points on every run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 random(7);
    for (const Family& f : families()) {
        SCOPED_TRACE(f.name);
        for (int trial = 0; trial < 20; ++trial) {
            Point3 p = randomPoint(f.domain, random);
            ShapeFunctionRecord r = evaluate(f, p);
            double sum = 0.0, field = 0.0, derivativeSums[3] = {0, 0, 0};
            for (size_t i = 0; i < f.nodes.size(); ++i) {
                const Point3& x = f.nodes[i];
                sum += r.entries[i][0];
                // The coefficients differ in size and sign, so exchanged nodes or axes don't
                // cancel out. Nodal values of the linear field are weighted here and compared
                // below with the field taken directly at p.
                field += r.entries[i][0] * (0.3 + 1.7 * x[0] - 2.1 * x[1] + 0.9 * x[2]);
                for (int k = 0; k < f.naturalCount; ++k) derivativeSums[k] += r.entries[i][1 + k];
            }
            EXPECT_NEAR(sum, 1.0, 1e-12);
            EXPECT_NEAR(field, 0.3 + 1.7 * p[0] - 2.1 * p[1] + 0.9 * p[2], 1e-12);
            for (int k = 0; k < f.naturalCount; ++k) EXPECT_NEAR(derivativeSums[k], 0.0, 1e-12);
        }
    }
}

TEST_F(ShapeFunctions, DerivativesAgreeWithCentralDifferences) {
    std::mt19937 random(11);
    // For functions at most quadratic in one coordinate the central difference has no truncation
    // error, which leaves round-off of about 1e-16 / 1e-5 = 1e-11, well below the 1e-8 allowed.
    const double h = 1e-5;
    for (const Family& f : families()) {
        SCOPED_TRACE(f.name);
        for (int trial = 0; trial < 10; ++trial) {
            Point3 p = randomPoint(f.domain, random);
            ShapeFunctionRecord r = evaluate(f, p);
            for (int k = 0; k < f.naturalCount; ++k) {
                Point3 plus = p, minus = p;
                // Only coordinate k moves, so the difference of column 0 estimates the derivative
                // in column 1 + k.
                plus[k] += h, minus[k] -= h;
                ShapeFunctionRecord rp = evaluate(f, plus), rm = evaluate(f, minus);
                for (size_t i = 0; i < f.nodes.size(); ++i)
                    EXPECT_NEAR(r.entries[i][1 + k], (rp.entries[i][0] - rm.entries[i][0]) / (2 * h), 1e-8);
            }
        }
    }
}

TEST_F(ShapeFunctions, ListedValuesOfTheQuadraticFamilies) {
    struct Case {
        const char* what;
        int16_t type, nodes;
        Point3 point;
        // entry counts from 0 while the labels count from 1: dN4/dt is entry 3, column 2. Columns
        // 1, 2 and 3 are the derivatives by s, t and u.
        int entry, column;
        double expected;
    };
    const double s = 0.3, t = 0.2, u = 0.1;
    // The hexa16 value follows from N1 = (1 - s)(1 - t)(-s - t - 1)/4 · (1 - u)/2. Its u
    // derivative is -(0.7 · 1.4 · -0.9)/8 = 0.11025, whatever u is.
    const Case cases[] = {
        {"triangle6 dN1/ds = 4s - 1", 0, 6, {s, t, 0}, 0, 1, 4 * s - 1},
        {"triangle6 dN2/dt = 4s", 0, 6, {s, t, 0}, 1, 2, 4 * s},
        {"triangle6 dN4/dt = 4 - 4s - 8t", 0, 6, {s, t, 0}, 3, 2, 4 - 4 * s - 8 * t},
        {"triangle6 dN5/ds = 4s + 4t - 3", 0, 6, {s, t, 0}, 4, 1, 4 * s + 4 * t - 3},
        {"tetra10 dN7/ds = 4 - 8s - 4t - 4u", 5, 10, {s, t, u}, 6, 1, 4 - 8 * s - 4 * t - 4 * u},
        {"tetra10 dN10/du = 4(s + t + u) - 3", 5, 10, {s, t, u}, 9, 3, 4 * (s + t + u) - 3},
        {"wedge15 dN1/du = -s(2s - 1)/2 + su", 5, 15, {s, t, u}, 0, 3, -s * (2 * s - 1) / 2 + s * u},
        {"hexa16 dN1/du at (0.3, -0.4, 0.25)", 23, 16, {0.3, -0.4, 0.25}, 0, 3, 0.11025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapeFunctionRecord r{};
        ASSERT_NE(evaluateShapeFunctionsByType(c.type, c.nodes, c.point.data(), 0, &r), nullptr);
        EXPECT_NEAR(r.entries[c.entry][c.column], c.expected, 1e-12);
    }
}

TEST_F(ShapeFunctions, BubbleFollowsTheNodesOfPlaneFamilies) {
    // bubbleOption is global and is set back to 0 further down. The checks in between are EXPECTs,
    // which don't leave the test early, so that line is reached even after a failure.
    bubbleOption = 1;
    ShapeFunctionRecord r{};
    const double centre[3] = {0, 0, 0}, off[3] = {0.5, 0.25, 0};
    evaluateQuad4ShapeFunctions(3, 0, centre, &r);
    // Row 4 comes right after the four nodes. The bubble (1 - s²)(1 - t²) is 1 with zero slope at
    // the centre.
    EXPECT_DOUBLE_EQ(r.entries[4][0], 1.0);
    EXPECT_DOUBLE_EQ(r.entries[4][1], 0.0);
    EXPECT_DOUBLE_EQ(r.entries[4][2], 0.0);
    evaluateQuad4ShapeFunctions(3, 0, off, &r);
    // At (0.5, 0.25) the slopes are -2s(1 - t²) = -0.9375 and -2t(1 - s²) = -0.375.
    EXPECT_DOUBLE_EQ(r.entries[4][1], -0.9375);
    EXPECT_DOUBLE_EQ(r.entries[4][2], -0.375);
    const double inside[3] = {0.2, 0.3, 0};
    evaluateTriangle6ShapeFunctions(3, 0, inside, &r);
    // The triangle's bubble is 27 s t (1 - s - t), here 0.81; the factor 27 makes it 1 at the
    // centroid.
    EXPECT_NEAR(r.entries[6][0], 27 * 0.2 * 0.3 * 0.5, 1e-14);
    bubbleOption = 0;
    // A marker value: with the option off, the row after the nodes must not be written at all, not
    // even with zero.
    r.entries[4][0] = 42.0;
    evaluateQuad4ShapeFunctions(3, 0, off, &r);
    EXPECT_EQ(r.entries[4][0], 42.0);
}

TEST_F(ShapeFunctions, SecondDerivativeComponentsAgreeWithDifferencesOfTheFirst) {
    // The arguments are function index, component, s and t; the common signature lets one loop
    // cover the four plane families.
    typedef double (*Component)(int16_t, int16_t, double, double);
    struct PlaneFamily {
        const char* name;
        Component component;
        int16_t functions;   // the nodes and the bubble
    };
    const PlaneFamily planeFamilies[] = {{"triangle3", evaluateTriangle3ShapeComponent, 4},
                                         {"quad4", evaluateQuad4ShapeComponent, 5},
                                         {"triangle6", evaluateTriangle6ShapeComponent, 7},
                                         {"quad8", evaluateQuad8ShapeComponent, 9}};
    const double s = 0.21, t = 0.37, h = 1e-5;
    for (const PlaneFamily& f : planeFamilies) {
        SCOPED_TRACE(f.name);
        for (int16_t i = 0; i < f.functions; ++i) {
            auto c = [&](int16_t component, double ss, double tt) { return f.component(i, component, ss, tt); };
            // The checks build on each other: first derivatives are compared with differences of
            // the values, then second derivatives with differences of the first ones.
            EXPECT_NEAR(c(componentDs, s, t), (c(componentValue, s + h, t) - c(componentValue, s - h, t)) / (2 * h), 1e-7);
            EXPECT_NEAR(c(componentDt, s, t), (c(componentValue, s, t + h) - c(componentValue, s, t - h)) / (2 * h), 1e-7);
            EXPECT_NEAR(c(componentDs2, s, t), (c(componentDs, s + h, t) - c(componentDs, s - h, t)) / (2 * h), 1e-6);
            EXPECT_NEAR(c(componentDt2, s, t), (c(componentDt, s, t + h) - c(componentDt, s, t - h)) / (2 * h), 1e-6);
            // The mixed derivative is the s derivative differenced along t.
            EXPECT_NEAR(c(componentDsDt, s, t), (c(componentDs, s, t + h) - c(componentDs, s, t - h)) / (2 * h), 1e-6);
            // Component 7 must give exactly zero for every function, hence the comparison without
            // a tolerance.
            EXPECT_EQ(c(7, s, t), 0.0);
        }
    }
    // Corner function (1 - s)(1 - t)(-s - t - 1)/4 and midside function (1 - s²)(1 - t)/2,
    // differentiated twice by s; at t = 0.37 they give 0.315 and -0.63.
    EXPECT_DOUBLE_EQ(evaluateQuad8ShapeComponent(0, componentDs2, s, t), (1 - t) / 2);
    EXPECT_DOUBLE_EQ(evaluateQuad8ShapeComponent(1, componentDs2, s, t), t - 1);
}

TEST_F(ShapeFunctions, ValuesOnlyKeepsOldDerivativesExceptForShells) {
    const double p[3] = {0.2, -0.4, 0};
    ShapeFunctionRecord r{};
    // Marks the derivative slot, to tell a call that leaves it alone from one that writes it.
    r.entries[0][1] = 99.0;
    // The second argument 1 asks for values only: N1 becomes 0.8 · 1.4 / 4 = 0.28 and the 99
    // stays.
    evaluateQuad4ShapeFunctions(0, 1, p, &r);
    EXPECT_EQ(r.entries[0][1], 99.0);
    EXPECT_NEAR(r.entries[0][0], 0.8 * 1.4 / 4, 1e-15);
    // With 4 as the first argument the same request still writes derivatives, so the 99 gives way
    // to -(1 - t)/4 = -0.35.
    evaluateQuad4ShapeFunctions(4, 1, p, &r);
    EXPECT_NEAR(r.entries[0][1], -1.4 / 4, 1e-15);
}

TEST_F(ShapeFunctions, ElementsWithoutAFamilyLeaveTheRecordUntouched) {
    PropertySet truss = elasticSet(elementTruss2d, 1, 0), solid = elasticSet(elementSolid, 1, 0);
    const double p[3] = {0.1, 0.1, 0.1};
    struct Case {
        const char* what;
        PropertySet* set;
        int16_t nodes;
    };
    // Three ways to have no family: no property set, a type without shape functions here, and a
    // solid whose node count matches none.
    const Case cases[] = {{"no set", nullptr, 4}, {"truss", &truss, 2}, {"seven-node solid", &solid, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestElement e(c.set, std::vector<Point3>(c.nodes, Point3{0, 0, 0}));
        ShapeFunctionRecord r;
        // Every slot gets the same nonzero marker, so clearing the record would show up as well as
        // filling it.
        for (auto& entry : r.entries)
            for (double& v : entry) v = 5.0;
        evaluateElementShapeFunctions(&e.element, p, 0, &r);
        for (auto& entry : r.entries)
            for (double v : entry) ASSERT_EQ(v, 5.0);
    }
}

TEST_F(ShapeFunctions, PlaneComponentOfAnElementCoversItsNodes) {
    PropertySet set = elasticSet(elementPlaneStress, 1, 0);
    TestElement e(&set, std::vector<Point3>(8, Point3{0, 0, 0}));
    double values[8];
    // (0, -1) is the natural position of the second node of quad8, so only index 1 may be 1. The
    // element's own nodes all lie at the origin, which shows that the values depend on the natural
    // point alone.
    evaluatePlaneShapeComponent(&e.element, componentValue, 0.0, -1.0, values);
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(values[i], i == 1 ? 1.0 : 0.0);
}

// The inverse map of a face: closed forms for straight faces (the centre of a square maps
// to (0, 0), a triangle's centroid to (1/3, 1/3), its corners to their natural positions),
// and for distorted or curved faces in space a natural point maps back through N_i.
TEST(FaceNaturalCoordinates, PointsOfStraightAndDistortedFacesMapBackToTheirNaturalPoints) {
    const double square[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    const double centre[3] = {1, 1, 0}, quarter[3] = {1.5, 0.5, 0};
    // Starts outside the natural range, so a call that reports success without writing would be
    // noticed.
    double st[2] = {9, 9};
    ASSERT_TRUE(findPlaneNaturalCoordinates(4, square, centre, st));
    EXPECT_NEAR(st[0], 0, 1e-14);
    EXPECT_NEAR(st[1], 0, 1e-14);
    // On this square s = x - 1 and t = y - 1, so (1.5, 0.5) maps to (0.5, -0.5).
    ASSERT_TRUE(findPlaneNaturalCoordinates(4, square, quarter, st));
    EXPECT_NEAR(st[0], 0.5, 1e-14);
    EXPECT_NEAR(st[1], -0.5, 1e-14);
    // Triangle: L1 = s, L2 = t; the centroid is (1/3, 1/3), a point off the plane is taken
    // at its foot.
    const double triangle[3][3] = {{3, 0, 0}, {0, 3, 0}, {0, 0, 0}};
    // With corners (3, 0), (0, 3) and the origin, x = 3s and y = 3t, which gives 1/3 for both; the
    // height 0.7 must have no effect.
    const double centroid[3] = {1, 1, 0.7};
    ASSERT_TRUE(findPlaneNaturalCoordinates(3, triangle, centroid, st));
    EXPECT_NEAR(st[0], 1.0 / 3, 1e-14);
    EXPECT_NEAR(st[1], 1.0 / 3, 1e-14);

    // Distorted quadrilaterals and curved quadratic faces, tilted out of the x-y plane.
    const double quad4[4][3] = {{0, 0, 0}, {3, 0.4, 0.5}, {2.6, 2.2, 1.1}, {-0.3, 1.8, 0.2}};
    const double tri6[6][3] = {{2, 0, 0}, {1.1, 1.0, 0.3}, {0, 2, 0}, {-0.1, 1.0, 0.2}, {0, 0, 0}, {1.0, -0.15, 0.1}};
    const double quad8[8][3] = {{0, 0, 0}, {1, -0.2, 0.1}, {2, 0, 0}, {2.3, 1, 0.2},
                                {2, 2, 0.4}, {1, 2.1, 0.3}, {0, 2, 0.1}, {0.2, 1, 0}};
    struct Case {
        int16_t nodeCount;
        const double (*nodes)[3];
        double s, t;
    } cases[] = {{4, quad4, 0.3, -0.6}, {4, quad4, -0.9, 0.95}, {3, triangle, 0.2, 0.5},
                 {6, tri6, 0.25, 0.4}, {6, tri6, 0.7, 0.05}, {8, quad8, 0.45, -0.7}, {8, quad8, -0.8, 0.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nodeCount << " nodes at " << c.s << ", " << c.t);
        double n[8], x[3] = {0, 0, 0};
        ASSERT_TRUE(planeShapeValues(c.nodeCount, c.s, c.t, n));
        // Builds the space point from a known (s, t), so the inverse has an exact answer even on
        // curved faces, where no closed form is at hand.
        for (int i = 0; i < c.nodeCount; ++i)
            for (int k = 0; k < 3; ++k) x[k] += n[i] * c.nodes[i][k];
        ASSERT_TRUE(findPlaneNaturalCoordinates(c.nodeCount, c.nodes, x, st));
        EXPECT_NEAR(st[0], c.s, 1e-12);
        EXPECT_NEAR(st[1], c.t, 1e-12);
        // Each node at its own natural position.
        for (int16_t i = 0; i < c.nodeCount; ++i) {
            double at[2];
            ASSERT_TRUE(planeNodeNaturalPosition(c.nodeCount, i, at));
            // Nodes lie on the rim of the natural region, so this covers the limits that the
            // interior points above don't reach.
            ASSERT_TRUE(findPlaneNaturalCoordinates(c.nodeCount, c.nodes, c.nodes[i], st));
            EXPECT_NEAR(st[0], at[0], 1e-12) << "node " << i;
            EXPECT_NEAR(st[1], at[1], 1e-12) << "node " << i;
        }
    }
    // No family of 5 nodes; a face collapsed to a point has no map.
    const double point[4][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    // A failed call must leave the output alone; the 7 has to survive both refusals below.
    st[0] = st[1] = 7;
    // The array has four rows, so the count of 5 has to be refused before any fifth node is read.
    EXPECT_FALSE(findPlaneNaturalCoordinates(5, square, centre, st));
    EXPECT_FALSE(findPlaneNaturalCoordinates(4, point, centre, st));
    EXPECT_EQ(st[0], 7);
}

}  // namespace
