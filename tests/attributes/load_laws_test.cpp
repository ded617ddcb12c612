// The load laws and their edge cases in one table each: parabolic, hydrostatic and
// bilinear values, projection factors, the intensities at nodes, partial loads on
// continuum edges, hydrostatic edges and faces, the water level above a point and the
// unit weight below it. Lumped totals equal the resultants of their laws.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/area_volume_loads.h"
#include "attributes/records/load_value_laws.h"
#include "attributes/windows/load_window.h"
#include "attributes/records/nodal_loads.h"
#include "geometry/vector_math.h"
#include "platform/memory_blocks.h"
#include "tests/attributes/attribute_model.h"

#include <cmath>
#include <vector>

namespace {

class LoadLaws : public AttributeModel {
protected:
    void SetUp() override {
        AttributeModel::SetUp();
        useAnalysis(0);
    }
    void TearDown() override {
        waterLevel = WaterLevel{};
        AttributeModel::TearDown();
    }
    static double total(const std::vector<double>& v) {
        double sum = 0.0;
        for (double x : v) sum += x;
        return sum;
    }
};

TEST_F(LoadLaws, ParabolicHydrostaticAndBilinearLawsKeepTheirStatedValues) {
    LoadSet* parabola = loadOn(loadParabolic, loadDirectionY, {1, 2, 1}, loadObjectCurves, nullptr);
    EXPECT_DOUBLE_EQ(evaluateParabolicLoad(parabola, 0.5), 2.0);
    EXPECT_DOUBLE_EQ(evaluateParabolicLoad(parabola, 0.25), 1.75);
    EXPECT_NEAR(integrateParabolicLoad(parabola, 6.0, 0.0, 1.0), 10.0, 1e-12);
    const double triple[3] = {1, 1, 2};   // start, end, middle
    EXPECT_DOUBLE_EQ(evaluateParabolicValues(triple, 0.25), 1.75);
    EXPECT_NEAR(integrateParabolicValues(triple, 6.0, 0.0, 1.0), 10.0, 1e-12);

    LoadSet* water = loadOn(loadHydrostaticY, loadDirectionX, {0, 10, 5, 0}, loadObjectCurves, nullptr);
    struct Level {
        double at, expected;
    } levels[] = {{3, 4}, {0, 10}, {6, 0}, {-1, 0}, {5, 0}};
    for (const Level& l : levels) EXPECT_DOUBLE_EQ(evaluateHydrostaticLoad(water, l.at), l.expected) << l.at;
    LoadSet* flat = loadOn(loadHydrostaticY, loadDirectionX, {0, 10, 2, 2}, loadObjectCurves, nullptr);
    EXPECT_EQ(evaluateHydrostaticLoad(flat, 2.0), 0.0);   // equal levels spread nothing

    LoadSet* bilinear = loadOn(loadBilinear, loadDirectionZ, {1, 3, 7, 5}, loadObjectSurfaces, nullptr);
    bilinear->cornerPoints = allocateArray<LoadCornerPoints>(1);
    const double corners[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
    for (int k = 0; k < 4; ++k) {
        bilinear->cornerPoints->defined[k] = 1;
        for (int i = 0; i < 3; ++i) bilinear->cornerPoints->points[k][i] = corners[k][i];
    }
    // Four rectangle corners: bilinear interpolation of the four values.
    const double point[3] = {0.5, 0.25, 0};
    double s = 0.25, t = 0.25;
    EXPECT_NEAR(evaluateBilinearLoad(bilinear, point), (1 - s) * (1 - t) * 1 + s * (1 - t) * 3 + s * t * 7 + (1 - s) * t * 5, 1e-12);
    // Three corners: the plane through them; the unused corner takes its value with it.
    bilinear->cornerPoints->defined[1] = 0;
    const double far[3] = {4, 3, 0};
    EXPECT_NEAR(evaluateBilinearLoad(bilinear, far), 1 + 4 + 4 * 3, 1e-9);   // 1 + x + 4y through (0,0), (2,1), (0,1)
}

TEST_F(LoadLaws, ProjectionFactorsAndIntensitiesAtNodes) {
    Node *a = node(0, 0), *b = node(2, 0), *c = node(2, 2);
    EXPECT_NEAR(computeSegmentProjectionFactor(a, b, loadDirectionX), 0.0, 1e-15);   // parallel to the load
    EXPECT_NEAR(computeSegmentProjectionFactor(a, b, loadDirectionY), 1.0, 1e-15);   // normal to it
    EXPECT_EQ(computeSegmentProjectionFactor(a, b, loadNormalToCurve), 1.0);
    Curve* chain = edgeCurve({a, b, c});
    EXPECT_EQ(computeChainDistanceToNode(chain, a), 0.0);
    EXPECT_NEAR(computeChainDistanceToNode(chain, c), 4.0, 1e-15);
    LoadSet* linear = loadOn(loadLinear, loadDirectionY, {2, 10}, loadObjectCurves, chain);
    EXPECT_NEAR(getChainLoadValueAtNode(linear, chain, b), 6.0, 1e-12);
    EXPECT_NEAR(getElementLoadValueAtNode(linear, chain->lineElements[0], a), 2.0, 1e-12);
    EXPECT_NEAR(getElementLoadValueAtNode(linear, chain->lineElements[0], b), 10.0, 1e-12);
    Element* face = element({a, b, c}, nullptr);
    surfaceWith({face});   // a mesh owns it, so it goes with the model
    LoadSet* pressure = loadOn(loadHydrostaticY, loadDirectionZ, {0, 8, 2, 0}, loadObjectSurfaceElements, face);
    double values[3];
    getFaceLoadValuesAtNodes(pressure, face, values);
    EXPECT_NEAR(values[0], 8.0, 1e-12);
    EXPECT_NEAR(values[2], 0.0, 1e-12);
}

// Lumped forces of edge loads whose resultants are known: each total equals it.
TEST_F(LoadLaws, EdgeLoadTotalsEqualTheirResultants) {
    struct Case {
        const char* name;
        int16_t kind, location;
        std::vector<double> values;
        double resultant;
    } cases[] = {
        {"partial uniform from 1 to 3", loadUniformPart, 0, {2.0, 0, 1.0, 1.0}, 4.0},
        {"partial uniform by ratios", loadUniformPart, 1, {2.0, 0, 0.25, 0.5}, 2.0},
        {"partial linear from 1 to 3", loadLinearPart, 0, {0.0, 6.0, 1.0, 1.0}, 6.0},
        {"partial shorter than its tolerance", loadUniformPart, 0, {2.0, 0, 2.0, 2.0}, 0.0},
        {"hydrostatic 10 at the start, 0 at the end", loadHydrostaticX, 0, {10.0, 0.0, 0.0, 4.0}, 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        std::vector<Node*> nodes;
        for (int i = 0; i <= 8; ++i) nodes.push_back(node(0.5 * i, 0));
        LoadSet* set = loadOn(c.kind, loadDirectionY, c.values, loadObjectCurves, edgeCurve(nodes));
        set->locationMode = c.location;
        std::vector<double> forces = converted(nodes, 1);
        // The hydrostatic law takes the pressures at the neighbouring nodes: exact for a linear law.
        EXPECT_NEAR(total(forces), c.resultant, 1e-12);
        if (c.kind == loadUniformPart && c.resultant > 0 && c.location == 0) {
            EXPECT_EQ(forces[0], 0.0);   // outside the loaded part
            EXPECT_EQ(forces[8], 0.0);
        }
    }
}

TEST_F(LoadLaws, ProjectedFaceLoadsKeepOnlyTheirProjectedArea) {
    useAnalysis(5);
    std::vector<Node*> horizontal = {node(0, 0, 1), node(2, 0, 1), node(2, 3, 1), node(0, 3, 1)};
    std::vector<Node*> vertical = {node(0, 0, 0), node(2, 0, 0), node(2, 0, 3), node(0, 0, 3)};
    SurfaceMesh* top = surfaceWith({element({horizontal[0], horizontal[1], horizontal[2], horizontal[3]}, nullptr)});
    SurfaceMesh* side = surfaceWith({element({vertical[0], vertical[1], vertical[2], vertical[3]}, nullptr)});
    loadOn(loadUniform, loadDirectionZ, {-2.0}, loadObjectSurfaces, top)->projectedArea = 1;
    loadOn(loadUniform, loadDirectionZ, {-2.0}, loadObjectSurfaces, side)->projectedArea = 1;
    EXPECT_NEAR(total(converted(horizontal, 2)), -2.0 * 6.0, 1e-12);
    EXPECT_NEAR(total(converted(vertical, 2)), 0.0, 1e-12);
}

TEST_F(LoadLaws, WaterLevelHeightAboveAPoint) {
    analysisSettings.gravityDirection = 1;
    const double low[3] = {0, 4, 0}, high[3] = {0, 12, 0};
    EXPECT_EQ(computeWaterLevelHeight(low), 0.0);   // no water level
    waterLevel.defined = 1;
    waterLevel.kind = waterLevelConstant;
    waterLevel.level = 10.0;
    EXPECT_DOUBLE_EQ(computeWaterLevelHeight(low), 6.0);
    EXPECT_DOUBLE_EQ(computeWaterLevelHeight(high), -2.0);
    // A level line from (0, 5) to (10, 7), with a vertical step at x = 10 up to 9.
    waterLevel.kind = waterLevelCurves;
    Curve* line = edgeCurve({node(0, 5), node(10, 7), node(10, 9)});
    Curve* curves[1] = {line};
    waterLevel.curves = curves;
    waterLevel.curveCount = 1;
    struct Case {
        double x, expected;
    } cases[] = {{5, 6}, {-3, 5}, {10, 7}};
    for (const Case& c : cases) {
        const double p[3] = {c.x, 0, 0};
        EXPECT_NEAR(computeWaterLevelHeight(p), c.expected, 1e-12) << c.x;
    }
    // Three dimensions: a level surface over a square plan; a point outside it is far above.
    useAnalysis(5);
    analysisSettings.gravityDirection = 2;
    waterLevel.kind = waterLevelCurves;
    SurfaceMesh* surface = surfaceWith({element({node(0, 0, 3), node(4, 0, 3), node(4, 4, 5), node(0, 4, 5)}, nullptr)});
    SurfaceMesh* surfaces[1] = {surface};
    waterLevel.surfaces = surfaces;
    waterLevel.surfaceCount = 1;
    const double inside[3] = {2, 2, 1}, outside[3] = {9, 2, 1};
    EXPECT_NEAR(computeWaterLevelHeight(inside), 3.0, 1e-12);
    EXPECT_EQ(computeWaterLevelHeight(outside), -1e29);
}

// A point below the water takes the saturated (second) unit weight, one above it the first.
TEST_F(LoadLaws, PointsBelowTheWaterTakeTheSaturatedUnitWeight) {
    useAnalysis(1);
    analysisSettings.gravityDirection = 1;
    PropertySet* set = createPropertySet(1, 1);
    set->parameters.unitWeight[0] = 18.0;
    set->parameters.unitWeight[1] = 21.0;
    set->dryValuesPresent = 1;
    unitWeightOfFluid = 9.81;
    waterLevel.defined = 1;
    waterLevel.kind = waterLevelConstant;
    waterLevel.level = 1.0;
    std::vector<Node*> quad = {node(0, 0), node(1, 0), node(1, 2), node(0, 2)};
    Element* e = element({quad[0], quad[1], quad[2], quad[3]}, set);
    SurfaceMesh* mesh = surfaceWith({e});
    loadOn(loadBodyForce, loadDirectionY, {-1.0}, loadObjectSurfaces, mesh);
    // The one-point rule sits at y = 1: on the level, not below it.
    EXPECT_NEAR(total(converted(quad, 1)), -18.0 * 2.0, 1e-12);
    waterLevel.level = 1.5;
    EXPECT_NEAR(total(converted(quad, 1)), -21.0 * 2.0, 1e-12);
}

// The span of each line element along its chain, as fractions of the chain's length:
// elements of 1, 3 and 4 along two segments end at 1/8, 4/8 and 1.
TEST_F(LoadLaws, EachLineElementSpansItsShareOfTheChain) {
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    Node* c = node(4, 0);
    Node* d = node(4, 4);
    Curve* chain = edgeCurve({a, b, c});
    chain->next = edgeCurve({c, d});
    struct Span {
        Element* element;
        double start, end;
    } spans[] = {{chain->lineElements[0], 0.0, 0.125}, {chain->lineElements[1], 0.125, 0.5},
                 {chain->next->lineElements[0], 0.5, 1.0}};
    for (const Span& s : spans) {
        double start = -1, end = -1;
        ASSERT_TRUE(computeElementSpanOnCurve(chain, s.element, &start, &end));
        EXPECT_NEAR(start, s.start, 1e-15);
        EXPECT_NEAR(end, s.end, 1e-15);
    }
    // The second segment alone is a chain of its own; an element off the chain has no span.
    double start = -1, end = -1;
    EXPECT_TRUE(computeElementSpanOnCurve(chain->next, chain->next->lineElements[0], &start, &end));
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(end, 1.0);
    EXPECT_FALSE(computeElementSpanOnCurve(chain->next, chain->lineElements[0], &start, &end));
    Node* e = node(4, 0);
    Curve* point = edgeCurve({c, e});
    EXPECT_FALSE(computeElementSpanOnCurve(point, point->lineElements[0], &start, &end));
    chain->next = nullptr;   // each segment stands in the table on its own
}

}  // namespace
