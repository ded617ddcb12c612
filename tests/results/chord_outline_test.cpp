// The one-value-per-node diagram of a curve chain laid along its chord.
#include <gtest/gtest.h>

#include <cmath>
#include "geometry/curve_display_points.h"
#include "model/model_records.h"
#include "results/chord_outline.h"

namespace {

double xCoordinate(const Node* node, void*) { return node->coordinates[0]; }
double zero(const Node*, void*) { return 0.0; }

struct Chain {
    Node nodes[3]{};
    Node* list[3];
    Curve curve{};
    explicit Chain(int count) {
        const double at[3][3] = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}};
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < 3; ++i) nodes[k].coordinates[i] = at[k][i];
            list[k] = &nodes[k];
        }
        curve.nodes = list;
        curve.nodeCount = (int16_t)count;
    }
};

}  // namespace

TEST(ChordOutline, PositionsAreSharesOfTheChainLengthAndValuesStandAlongTheDirection) {
    Chain chain(3);
    const double up[3] = {0, 1, 0};
    ASSERT_TRUE(buildChordOutline(&chain.curve, xCoordinate, nullptr, up));
    // Zero at 0, the first value at 0, the nodes at 3/7 and 7/7, zero at 1.
    ASSERT_EQ(CurvePointBuffer.pointCount, 5);
    const double positions[5] = {0, 0, 3.0 / 7.0, 1, 1}, offsets[5] = {0, 0, 3, 3, 0};
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(CurvePointBuffer.parameters[k], positions[k], 1e-15) << k;
        EXPECT_NEAR(CurvePointBuffer.points[k][1], offsets[k], 1e-15) << k;
        EXPECT_EQ(CurvePointBuffer.points[k][0], 0.0);
    }
    EXPECT_EQ(CurvePointBuffer.values[4], 3.0);
    // Placed: offset x 2 over the chord from (0, 0) to (3, 4).
    const double start[3] = {0, 0, 0}, end[3] = {3, 4, 0};
    placeChordOutline(2.0, start, end);
    EXPECT_NEAR(CurvePointBuffer.points[2][0], 9.0 / 7.0, 1e-14);
    EXPECT_NEAR(CurvePointBuffer.points[2][1], 12.0 / 7.0 + 6.0, 1e-14);
}

TEST(ChordOutline, ZeroValuesLieOnTheChordAndOneNodeGivesThreePoints) {
    Chain chain(3);
    const double up[3] = {0, 1, 0}, start[3] = {0, 0, 0}, end[3] = {3, 4, 0};
    ASSERT_TRUE(buildChordOutline(&chain.curve, zero, nullptr, up));
    placeChordOutline(5.0, start, end);
    for (int k = 0; k < CurvePointBuffer.pointCount; ++k)
        EXPECT_NEAR(4.0 * CurvePointBuffer.points[k][0] - 3.0 * CurvePointBuffer.points[k][1], 0.0, 1e-13) << k;

    Chain single(1);
    ASSERT_TRUE(buildChordOutline(&single.curve, xCoordinate, nullptr, up));
    ASSERT_EQ(CurvePointBuffer.pointCount, 3);
    EXPECT_EQ(CurvePointBuffer.parameters[0], 0.0);
    EXPECT_EQ(CurvePointBuffer.parameters[1], 0.0);
    EXPECT_EQ(CurvePointBuffer.parameters[2], 1.0);

    Chain none(0);
    EXPECT_FALSE(buildChordOutline(&none.curve, xCoordinate, nullptr, up));
}

TEST(ChordOutline, TheDirectionIsTheAxisAskedUnlessItDominatesTheMember) {
    const double alongX[3] = {0.8, 0.6, 0}, alongY[3] = {0.6, -0.8, 0};
    double d[3];
    chooseChordOutlineDirection(alongX, 1, d);
    EXPECT_EQ(d[1], 1.0);
    chooseChordOutlineDirection(alongY, 1, d);   // y dominates: axis 0
    EXPECT_EQ(d[0], 1.0);
    EXPECT_EQ(d[1], 0.0);
    const double equal[3] = {0.6, 0.6, 0.5};   // the first of equals dominates
    chooseChordOutlineDirection(equal, 1, d);
    EXPECT_EQ(d[1], 1.0);
}

#include "analysis/elements/line_elements.h"
#include "attributes/records/field_conditions.h"
#include "model/analysis_kind.h"
#include "model/stage_table.h"
#include "graphics/views/display_filters.h"
#include "results/member_diagrams.h"

namespace {
// A shown chain of three nodes whose per-stage links of stage 1 name member rows 2, 0
// and 1 of a result table whose rows start with 10, 20 and 30.
struct LinkedChain : Chain {
    FieldConditionSet rows[3]{};
    FieldConditionSet* links[3][2]{};
    double forces[36]{};
    double* keptForces = lineElementResults.memberEndForces;
    int32_t keptCount = lineElementCount;
    int16_t keptStages = stageTables.stageCount;
    LinkedChain() : Chain(3) {
        const int32_t named[3] = {2, 0, 1};
        for (int k = 0; k < 3; ++k) {
            rows[k].number = named[k];
            links[k][1] = &rows[k];
            nodes[k].stageFieldSetsC = links[k];
            forces[12 * k] = 10.0 * (k + 1);
        }
        curve.displayFlags[0] = curve.displayFlags[1] = curve.displayFlags[5] = 1;
        lineElementResults.memberEndForces = forces;
        lineElementCount = 3;
        stageTables.stageCount = 2;
    }
    ~LinkedChain() {
        lineElementResults.memberEndForces = keptForces;
        lineElementCount = keptCount;
        stageTables.stageCount = keptStages;
    }
};
}  // namespace

// The node values come through their links of the stage: rows 2, 0, 1 give 30, 10, 20;
// the outline, unplaced without drawing, stands along x, since index 1 names the axis the
// chord (3, 4) runs most along; a link out of the table or past the stages reads 0.
TEST(CurveDiagram, NodesReadTheirRowsThroughTheStagesLinksAndTheOutlineWaitsForTheDrawing) {
    LinkedChain chain;
    EXPECT_EQ(readCurveDiagramNodeValue(&chain.nodes[0], 1), 30.0);
    EXPECT_EQ(readCurveDiagramNodeValue(&chain.nodes[1], 1), 10.0);
    EXPECT_EQ(readCurveDiagramNodeValue(&chain.nodes[0], 2), 0.0) << "past the stages";
    EXPECT_EQ(readCurveDiagramNodeValue(&chain.nodes[0], 0), 0.0) << "no link at stage 0";
    chain.rows[2].number = 7;
    EXPECT_EQ(readCurveDiagramNodeValue(&chain.nodes[2], 1), 0.0) << "a row past the table";
    chain.rows[2].number = 1;

    ASSERT_TRUE(computeCurveDiagram(1, &chain.curve, false));
    ASSERT_EQ(CurvePointBuffer.pointCount, 5);
    const double offsets[5] = {0, 30, 10, 20, 0};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(CurvePointBuffer.points[k][0], offsets[k]) << k;
        EXPECT_EQ(CurvePointBuffer.points[k][1], 0.0) << k;
    }

    chain.curve.displayFlags[1] = 0;
    EXPECT_FALSE(computeCurveDiagram(1, &chain.curve, false)) << "its diagram flag off";
    chain.curve.displayFlags[1] = 1;
    chain.nodes[2].stageFieldSetsC = nullptr;
    EXPECT_FALSE(computeCurveDiagram(1, &chain.curve, false)) << "the last node without links";
}

// The consolidation mode builds the node points one unit along the direction and then
// multiplies them by their values: the outline is the ordinary one, not its values squared.
TEST(CurveDiagram, TheConsolidationModesUnitOffsetsTimesTheirValuesGiveTheOrdinaryOutline) {
    LinkedChain chain;
    const int16_t keptGeotechnical = analysisSettings.geotechnical;
    const int16_t keptMode = analysisSettings.geotechnicalMode;
    const double up[3] = {0, 1, 0};
    ASSERT_TRUE(buildChordOutline(&chain.curve, xCoordinate, nullptr, up, true));
    const double unit[5] = {0, 1, 1, 1, 0};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(CurvePointBuffer.points[k][1], unit[k]) << k;
    const double offsets[5] = {0, 30, 10, 20, 0};
    for (int16_t mode : {geotechnicalNormal, geotechnicalConsolidation}) {
        analysisSettings.geotechnical = 1;
        analysisSettings.geotechnicalMode = mode;
        ASSERT_TRUE(computeCurveDiagram(1, &chain.curve, false)) << mode;
        for (int k = 0; k < 5; ++k) EXPECT_EQ(CurvePointBuffer.points[k][0], offsets[k]) << mode << " " << k;
    }
    analysisSettings.geotechnical = keptGeotechnical;
    analysisSettings.geotechnicalMode = keptMode;
}
