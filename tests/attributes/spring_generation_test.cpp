// Springs made by assigning a spring set: directions from the set's code and the
// geometry around each node, far nodes at the set's length, tributary lengths and
// areas, reuse of springs already there, reorientation, and the stiffness of a spring
// whose constant is given per length or area.
#include <gtest/gtest.h>

#include "analysis/elements/spring_elements.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/spring_generation.h"
#include "model/element_type_codes.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr uint16_t normal = 0, tangent = 1, alongX = 2, alongY = 3;

class SpringGeneration : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        analysisSettings.analysisDimension = 2;
        resetSpringStates();
    }
    void TearDown() override {
        resetSpringStates();
        EmptyModel::TearDown();
    }
    // The current spring set: constant k, length L, direction code.
    static PropertySet* springSet(double k, double L, uint16_t direction) {
        PropertySet* set = propertySet(elementSpring);
        set->parameters.modulusX[0] = k;
        set->parameters.sectionArea[0] = L;
        set->directionCode = direction;
        currentPropertySet = set;
        return set;
    }
    // Two quads above y = 0 over x in [0, 1] and [1, 3], and the bottom curve through
    // (0,0), (1,0), (3,0).
    Curve* bottomOfTwoQuads() {
        Node* a = node(0, 0);
        Node* b = node(1, 0);
        Node* c = node(3, 0);
        Node* d = node(3, 1);
        Node* e = node(1, 1);
        Node* f = node(0, 1);
        PropertySet* plane = propertySet(elementPlaneStress);
        surfaceWith({element({a, b, e, f}, plane), element({b, c, d, e}, plane)});
        Curve* curve = edgeCurve({a, b, c});
        curve->selected = 1;
        return curve;
    }
    // Springs are the curves after the first count.
    static std::vector<Curve*> springsFrom(int32_t first) {
        std::vector<Curve*> made;
        for (int32_t c = first; c < modelTables.curveCount; ++c) made.push_back(modelTables.curveTable[c]);
        return made;
    }
    static void expectVector(const double* v, double x, double y, double z, const std::string& what) {
        EXPECT_NEAR(v[0], x, 1e-12) << what;
        EXPECT_NEAR(v[1], y, 1e-12) << what;
        EXPECT_NEAR(v[2], z, 1e-12) << what;
    }
};

TEST_F(SpringGeneration, AlongACurveEachNodeGetsASpringOfItsTributaryLength) {
    struct Case {
        const char* name;
        uint16_t code;
        double d[3];
    } cases[] = {
        {"normal points out of the mesh", normal, {0, -1, 0}},
        {"tangent runs along the curve", tangent, {1, 0, 0}},
        {"X", alongX, {1, 0, 0}},
        {"Y", alongY, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Curve* bottom = bottomOfTwoQuads();
        const double L = 0.5;
        PropertySet* set = springSet(100.0, L, c.code);
        int32_t before = modelTables.curveCount;
        ASSERT_TRUE(createSpringsAlongSelectedCurves());
        std::vector<Curve*> springs = springsFrom(before);
        ASSERT_EQ(springs.size(), 3u);
        const double tributary[3] = {0.5, 1.5, 1.0};
        for (int i = 0; i < 3; ++i) {
            Element* e = springs[i]->lineElements[0];
            EXPECT_EQ(e->propertySet, set);
            EXPECT_EQ(e->nodes[0], bottom->nodes[i]);
            const double* at = bottom->nodes[i]->coordinates;
            expectVector(e->nodes[1]->coordinates, at[0] + L * c.d[0], at[1] + L * c.d[1], 0.0, "far node");
            expectVector(springs[i]->geometry[0], c.d[0], c.d[1], c.d[2], "acts along");
            EXPECT_NEAR(getSpringTributaryMeasure(springs[i]), tributary[i], 1e-12);
        }
        // The same set again: every far point matches a spring already there.
        int32_t nodes = modelTables.nodeCount;
        ASSERT_TRUE(createSpringsAlongSelectedCurves());
        EXPECT_EQ(modelTables.curveCount, before + 3);
        EXPECT_EQ(modelTables.nodeCount, nodes);
        int32_t count = 0;
        Element** list = collectSpringElements(&count);
        EXPECT_EQ(count, 3);
        freeBlock(list);
    }
}

TEST_F(SpringGeneration, OnASurfaceEachCornerGetsItsShareOfTheArea) {
    Node* a = node(0, 0);
    Node* b = node(2, 0);
    Node* c = node(2, 2);
    Node* d = node(0, 2);
    SurfaceMesh* surface = surfaceWith({element({a, b, c, d}, propertySet(elementPlaneStress))});
    surface->selected = 1;
    {
        springSet(50.0, 1.0, tangent);
        ReportRecorder recorder;
        EXPECT_FALSE(createSpringsOnSelectedSurfaces());
        EXPECT_EQ(recorder.notices(), std::vector<std::string>{"The tangent direction is not uniquely defined."});
        EXPECT_EQ(modelTables.curveCount, 0);
    }
    springSet(50.0, -1.0, normal);
    ASSERT_TRUE(createSpringsOnSelectedSurfaces());
    ASSERT_EQ(modelTables.curveCount, 4);
    for (Curve* spring : springsFrom(0)) {
        // A square of side 2 gives each corner a quarter of its area of 4.
        EXPECT_NEAR(getSpringTributaryMeasure(spring), 1.0, 1e-12);
        // A plane mesh's normal is Z; the negative length puts the far node below.
        const double* at = spring->lineElements[0]->nodes[0]->coordinates;
        expectVector(spring->lineElements[0]->nodes[1]->coordinates, at[0], at[1], -1.0, "far node");
    }
}

TEST_F(SpringGeneration, AtSingleNodesTheCornerOfTwoCurvesTakesTheMeanNormal) {
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    Node* c = node(1, 1);
    Node* d = node(0, 1);
    Node* away = node(5, 5);
    surfaceWith({element({a, b, c, d}, propertySet(elementPlaneStress))});
    edgeCurve({a, b});
    edgeCurve({d, a});
    int32_t curves = modelTables.curveCount;
    PropertySet* set = springSet(10.0, 1.0, normal);
    set->drainageFlag = 1;
    a->selected = 1;
    away->selected = 1;
    ReportRecorder recorder;
    ASSERT_TRUE(createSpringsAtSelectedNodes());
    // A node on no curve has no normal: one notice, and it is left out.
    EXPECT_EQ(recorder.notices(), std::vector<std::string>{"The normal direction cannot be determined."});
    std::vector<Curve*> springs = springsFrom(curves);
    ASSERT_EQ(springs.size(), 1u);
    const double s = std::sqrt(0.5);
    expectVector(springs[0]->geometry[0], -s, -s, 0.0, "corner normal");
    EXPECT_EQ(getSpringTributaryMeasure(springs[0]), 0.0);
    // A spring at a single node stands for no length or area.
    EXPECT_EQ(set->drainageFlag, 0);

    // Another set along X at the same node reuses the spring as it lies.
    PropertySet* other = springSet(20.0, 1.0, alongX);
    away->selected = 0;
    ASSERT_TRUE(createSpringsAtSelectedNodes());
    EXPECT_EQ(modelTables.curveCount, curves + 1);
    EXPECT_EQ(springs[0]->lineElements[0]->propertySet, other);
    expectVector(springs[0]->geometry[0], -s, -s, 0.0, "kept");
}

TEST_F(SpringGeneration, ReorientationMovesTheFarNodesAndTheDirectionTogether) {
    Curve* bottom = bottomOfTwoQuads();
    PropertySet* set = springSet(100.0, 0.5, normal);
    int32_t before = modelTables.curveCount;
    ASSERT_TRUE(createSpringsAlongSelectedCurves());
    std::vector<Curve*> springs = springsFrom(before);
    struct Step {
        uint16_t code;
        double length;
        double d[3];
    } steps[] = {{alongX, 0.5, {1, 0, 0}}, {alongY, 2.0, {0, 1, 0}}, {tangent, 1.0, {1, 0, 0}}, {normal, 1.0, {0, -1, 0}}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.code);
        set->directionCode = step.code;
        set->parameters.sectionArea[0] = step.length;
        reorientSpringsOfCurrentSet();
        for (int i = 0; i < 3; ++i) {
            const double* at = bottom->nodes[i]->coordinates;
            const double* far = springs[i]->lineElements[0]->nodes[1]->coordinates;
            expectVector(far, at[0] + step.length * step.d[0], at[1] + step.length * step.d[1], 0.0, "far node");
            double d[3];
            ASSERT_TRUE(getSpringDirection(springs[i], d));
            expectVector(d, step.d[0], step.d[1], step.d[2], "stiffness direction");
        }
    }
}

// Deleting a set's springs takes their curves, far nodes and far points, and leaves the
// springs of another set and the mesh as they were.
TEST_F(SpringGeneration, DeletingASetsSpringsLeavesTheRestOfTheModel) {
    Curve* bottom = bottomOfTwoQuads();
    int32_t curves = modelTables.curveCount, nodes = modelTables.nodeCount, points = modelTables.pointCount;
    PropertySet* first = springSet(100.0, 0.5, alongY);
    ASSERT_TRUE(createSpringsAlongSelectedCurves());
    bottom->selected = 0;
    PropertySet* second = springSet(50.0, 0.5, alongX);
    Node* top = modelTables.nodeTable[3];
    top->selected = 1;
    ASSERT_TRUE(createSpringsAtSelectedNodes());
    ASSERT_EQ(modelTables.curveCount, curves + 4);
    EXPECT_EQ(deleteSpringsOfSet(first), 3);
    ASSERT_EQ(modelTables.curveCount, curves + 1);
    EXPECT_EQ(modelTables.nodeCount, nodes + 1);
    EXPECT_EQ(modelTables.curveTable[curves]->lineElements[0]->propertySet, second);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) EXPECT_EQ(modelTables.nodeTable[i]->index, i);
    EXPECT_EQ(deleteSpringsOfSet(second), 1);
    EXPECT_EQ(modelTables.curveCount, curves);
    EXPECT_EQ(modelTables.nodeCount, nodes);
    EXPECT_EQ(modelTables.pointCount, points);
}

TEST_F(SpringGeneration, AConstantPerAreaIsTimesTheAreaTheSpringStandsFor) {
    Curve* bottom = bottomOfTwoQuads();
    PropertySet* set = springSet(100.0, 0.5, alongY);
    int32_t before = modelTables.curveCount;
    ASSERT_TRUE(createSpringsAlongSelectedCurves());
    (void)bottom;
    Curve* middle = springsFrom(before)[1];
    for (uint8_t perArea : {0, 1}) {
        SCOPED_TRACE((int)perArea);
        set->drainageFlag = perArea;
        double S[3][3];
        ASSERT_TRUE(computeSpringCurveStiffness(middle, S, true, nullptr));
        EXPECT_NEAR(S[1][1], perArea ? 100.0 * 1.5 : 100.0, 1e-12);
        EXPECT_NEAR(S[0][0], 0.0, 1e-12);
        EXPECT_NEAR(S[0][1], 0.0, 1e-12);
    }
}

}  // namespace
