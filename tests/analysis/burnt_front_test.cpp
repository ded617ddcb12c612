// A destructive heat run that moves its burning boundary, on a strip of 10 by 2 square
// 4-node elements over [0, 10] x [0, 2] with the linear field T = 1000 - 100 x and the
// durable temperature 499: the destruction isotherm is the line x = 5.01 and the elements
// whose hottest node lies at x <= 5 burn. With the sustaining time 100 and steps of 10,
// each front node moves a tenth of the way to its nearest isotherm point, the boundary
// beyond the burnt region stays, and every moved node takes the field's value at its new
// place (a linear field is reproduced exactly by the element interpolation).
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/burnt_boundary.h"
#include "analysis/drivers/burnt_elements.h"
#include "analysis/drivers/burnt_front_motion.h"
#include "analysis/drivers/field_loads.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/isotherm_tracing.h"
#include "model/destruction_settings_dialog.h"
#include "model/model_file_layout.h"
#include "platform/file_primitives.h"
#include "tests/analysis/field_models.h"
#include "tests/model/saved_bytes.h"
#include "tests/support/test_support.h"
#include "model/model_file_commands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double isothermX = 5.01;   // 1000 - 100 x = 499

class BurntFront : public FieldModel {
protected:
    void TearDown() override {
        freeNodeHistoryRecords();
        analysisSettings.destructive = 0;
        FieldModel::TearDown();
    }
    Grid strip(double durable, double duration) {
        useFieldKind(elementPlaneHeat);
        analysisSettings.transient = 1;
        analysisSettings.destructive = 1;
        ModelSummarySettings& m = modelFileState.modelSummarySettings;
        m.destructiveMode = destructionByReshaping;
        m.destructiveCriterion = burnByTemperature;
        PropertySet* set = fieldMaterial(elementPlaneHeat, 1e-4, 1.0);
        set->parameters.durableTemperature[0] = durable;
        set->parameters.sustainingTime[0] = duration;
        Grid g = grid(set, 10, 2, 0.0, 10.0, 0.0, 2.0);
        collectAnalysisElements();
        allocateNodeHistoryRecords();
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            NodeFieldHistory* h = getNodeFieldHistory(modelTables.nodeTable[i]);
            h->current = h->previous = field(modelTables.nodeTable[i]->coordinates);
        }
        return g;
    }
    static double field(const double* p) { return 1000.0 - 100.0 * p[0]; }
    static std::vector<double> positions() {
        std::vector<double> out;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            out.insert(out.end(), modelTables.nodeTable[i]->coordinates, modelTables.nodeTable[i]->coordinates + 3);
        return out;
    }
};

TEST_F(BurntFront, EachStepMovesTheFrontATenthOfTheWayAndTheFieldFollowsTheNodes) {
    Grid g = strip(499.0, 100.0);
    // Node (i, j) of the grid stands at x = i / 2, y = j / 2; the front is the boundary of
    // the burnt columns x <= 6, the rest of the boundary is fixed.
    std::vector<double> x(modelTables.nodeCount), y(modelTables.nodeCount);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        x[i] = modelTables.nodeTable[i]->coordinates[0], y[i] = modelTables.nodeTable[i]->coordinates[1];
    const std::vector<double> x0 = x;
    for (int step = 1; step <= 2; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        ASSERT_TRUE(reshapeBurntFront(10.0 * step, 10.0));
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* n = modelTables.nodeTable[i];
            const bool onBoundary = y[i] == 0.0 || y[i] == 2.0 || x0[i] == 0.0 || x0[i] == 10.0;
            const bool front = onBoundary && x0[i] <= 6.0;
            if (front) {
                // The nearest isotherm point of a bottom or top node is (5.01, y), of the
                // left edge's middle node (5.01, 1).
                x[i] += 0.1 * (isothermX - x[i]);
                EXPECT_NEAR(n->coordinates[0], x[i], 1e-12) << i;
                EXPECT_NEAR(n->coordinates[1], y[i], 1e-12) << i;
            } else if (onBoundary) {
                EXPECT_EQ(n->coordinates[0], x[i]) << i;
                EXPECT_EQ(n->coordinates[1], y[i]) << i;
            } else {
                // Inside, the nodes follow between the moved and the fixed boundary.
                x[i] = n->coordinates[0];
                EXPECT_NEAR(n->coordinates[1], 1.0, 1e-12) << i;
            }
            const NodeFieldHistory* h = getNodeFieldHistory(n);
            EXPECT_NEAR(h->current, field(n->coordinates), 1e-9) << i;
            EXPECT_NEAR(h->previous, field(n->coordinates), 1e-9) << i;
        }
        // The criterion only chose the front: every element stands again.
        for (const Element* e : g.elements) EXPECT_EQ(e->destroyed, 0);
    }
    // The interior moved away from the fire's side, and stays inside the strip.
    const Node* middle = g.node(2, 2);   // started at (1, 1)
    EXPECT_GT(middle->coordinates[0], 1.0);
    EXPECT_LT(middle->coordinates[0], isothermX);
}

TEST_F(BurntFront, NothingMovesWithoutABurntElementAndAColderFrontGetsNoIsotherm) {
    struct Case {
        const char* what;
        double durable;
    } cases[] = {{"durable above every temperature", 2000.0}, {"durable below every temperature", -1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        strip(c.durable, 100.0);
        const std::vector<double> before = positions();
        EXPECT_FALSE(reshapeBurntFront(10.0, 10.0));
        EXPECT_EQ(positions(), before);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            EXPECT_NEAR(getNodeFieldHistory(modelTables.nodeTable[i])->current,
                        field(modelTables.nodeTable[i]->coordinates), 1e-9);
        freeNodeHistoryRecords();
        startFreshModel();
    }
}

TEST_F(BurntFront, AStepLongerThanTheSustainingTimeMovesTheFrontAllTheWay) {
    strip(499.0, 5.0);
    ASSERT_TRUE(reshapeBurntFront(10.0, 10.0));
    EXPECT_NEAR(modelTables.nodeTable[0]->coordinates[0], isothermX, 1e-12);   // (0, 0)
    EXPECT_NEAR(getNodeFieldHistory(modelTables.nodeTable[0])->current, 499.0, 1e-9);
}

TEST_F(BurntFront, AnInterpolatedPointOutsideTheMeshGetsZero) {
    strip(499.0, 100.0);
    double values[2] = {-1, -1};
    const double inside[3] = {2.25, 0.75, 0.0}, outside[3] = {11.0, 0.5, 0.0};
    EXPECT_TRUE(interpolateFieldAtPoint(inside, values));
    EXPECT_NEAR(values[0], 775.0, 1e-9);
    EXPECT_FALSE(interpolateFieldAtPoint(outside, values));
    EXPECT_EQ(values[0], 0.0);
    EXPECT_EQ(values[1], 0.0);
}

// Under elimination with "Boundary reshaping" the elements whose coolest node is above 499
// burn (x <= 5); only the new boundary moves, the interior stays unrelaxed.
TEST_F(BurntFront, EliminationWithBoundaryReshapingMovesOnlyTheStandingBoundary) {
    Grid g = strip(499.0, 100.0);
    modelFileState.modelSummarySettings.destructiveMode = destructionByElimination;
    modelFileState.modelSummarySettings.destructiveThirdOption = 1;
    beginEliminatingHeatRun();
    const std::vector<double> before = positions();
    ASSERT_TRUE(eliminateBurntElements(10.0, 10.0));
    for (int ex = 0; ex < 10; ++ex)
        for (int ey = 0; ey < 2; ++ey) EXPECT_EQ(g.elements[(size_t)(ey * 10 + ex)]->destroyed != 0, ex < 5) << ex;
    for (int i = 0; i <= 20; i += 2)
        for (int j = 0; j <= 4; j += 2) {
            const Node* n = g.node(i, j);
            const double x = i / 2.0;
            // The new side x = 5 moves a tenth of the way to x = 5.01; the rest stays.
            const double wanted = i == 10 ? x + 0.1 * (isothermX - x) : x;
            EXPECT_NEAR(n->coordinates[0], wanted, 1e-12) << i << ", " << j;
            EXPECT_EQ(n->coordinates[1], j / 2.0);
        }
    EXPECT_EQ(g.node(10, 2)->coordinates[0], g.node(10, 0)->coordinates[0]);
    endEliminatingHeatRun();
    EXPECT_EQ(positions(), before);
}

// The front enters a standing element whose node is as hot as its durable temperature:
// with (6, 1) at 550 the isotherm of 499 bends round it through (6, 0.66), (6.204, 1) and
// (6, 1.34) (linear on the element edges), and the node, no boundary node and so with no
// sustaining time of its own, goes all the way to its nearest point of it, the foot on
// the segment from (6, 0.66) to (6.204, 1) or its mirror image.
TEST_F(BurntFront, TheFrontEntersAStandingElementWhoseNodeIsHotEnough) {
    Grid g = strip(499.0, 100.0);
    modelFileState.modelSummarySettings.destructiveMode = destructionByElimination;
    modelFileState.modelSummarySettings.destructiveThirdOption = 1;
    beginEliminatingHeatRun();
    Node* hot = g.node(12, 2);   // (6, 1), inside the strip
    getNodeFieldHistory(hot)->current = 550.0;
    ASSERT_TRUE(eliminateBurntElements(10.0, 10.0));
    const double a[2] = {6.0, 0.66}, b[2] = {6.0 + 51.0 / 250.0, 1.0};
    const double d[2] = {b[0] - a[0], b[1] - a[1]};
    const double t = ((6.0 - a[0]) * d[0] + (1.0 - a[1]) * d[1]) / (d[0] * d[0] + d[1] * d[1]);
    EXPECT_NEAR(hot->coordinates[0], a[0] + t * d[0], 1e-12);
    EXPECT_NEAR(std::fabs(hot->coordinates[1] - 1.0), 1.0 - (a[1] + t * d[1]), 1e-12);
    // Its neighbour of 400 does not follow.
    EXPECT_EQ(g.node(14, 2)->coordinates[0], 7.0);
    endEliminatingHeatRun();
    EXPECT_EQ(hot->coordinates[0], 6.0);
}

// The coordinates of a step are kept in the file's byte order and refused when their
// count is not the node table's; a refused block leaves the nodes where they are.
TEST_F(BurntFront, TheNodeCoordinateBlockReadsBackInEitherByteOrderAndABadCountIsRefused) {
    strip(499.0, 100.0);
    const std::string path = folder + "/coordinates.bin";   // the fixture's own folder
    const std::vector<double> start = positions();
    const uint8_t native = modelFileNativeByteOrder;
    for (uint8_t order : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(order ? "native order" : "reversed order");
        modelFileNativeByteOrder = order;
        modelTables.nodeTable[3]->coordinates[0] = 1.75;   // stored where it stood
        FILE* file = openFileStream(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fputs("head", file);   // the block starts past the file's start
        ASSERT_TRUE(writeNodeCoordinateBlock(file));
        fclose(file);
        EXPECT_EQ(resultArea.resultDirectory[nodeCoordinateDirectoryEntry], 4);
        // Four bytes of count, 3 doubles a node.
        FILE* check = openFileStream(path.c_str(), "rb");
        int64_t size = 0;
        ASSERT_FALSE(getFileSize(check, &size));
        fclose(check);
        EXPECT_EQ(size, 4 + 4 + 24 * modelTables.nodeCount);
        modelTables.nodeTable[3]->coordinates[0] = start[9];
        ASSERT_TRUE(readNodeCoordinateBlock(path.c_str()));
        EXPECT_EQ(modelTables.nodeTable[3]->coordinates[0], 1.75);
        modelTables.nodeTable[3]->coordinates[0] = start[9];
    }
    // Read in the other order, the count is no longer the node count: refused.
    modelFileNativeByteOrder = 1;
    EXPECT_FALSE(readNodeCoordinateBlock(path.c_str()));
    EXPECT_EQ(positions(), start);
    modelFileNativeByteOrder = native;
}

}  // namespace

namespace {

// What the view was shown of a reshaping step, in the order it was shown.
struct ShownMarks {
    std::vector<std::string> order;
    std::vector<double> isothermXs;
    bool loopNodesUnmoved = false;
    std::vector<double> start;
};
ShownMarks shownMarks;

// The isotherm is shown where it lies, then the loop nodes while they still stand where
// the step found them: a mark drawn after the move would show the wrong place.
TEST_F(BurntFront, AReshapingStepShowsItsIsothermThenItsLoopNodesBeforeTheyMove) {
    strip(499.0, 100.0);
    shownMarks = ShownMarks{};
    shownMarks.start = positions();
    const DestructionDrawingHooks hooks = {
        .isotherm =
            [](const DestructionPictures& p) {
                shownMarks.order.push_back("isotherm");
                for (const IsothermPolyline& line : p.polylines)
                    for (const IsothermPoint* q : line.points) shownMarks.isothermXs.push_back(q->coordinates[0]);
            },
        .loopNodes =
            [](const DestructionPictures& p) {
                shownMarks.order.push_back("loops");
                shownMarks.loopNodesUnmoved = !p.loops.empty() && positions() == shownMarks.start;
            },
        .frontProgress = [](const DestructionPictures&) { shownMarks.order.push_back("front"); },
    };
    const DestructionDrawingHooks* before = installDestructionDrawingHooks(&hooks);
    const bool moved = reshapeBurntFront(10.0, 10.0);
    installDestructionDrawingHooks(before);
    ASSERT_TRUE(moved);
    EXPECT_EQ(shownMarks.order, (std::vector<std::string>{"isotherm", "loops"}));
    ASSERT_FALSE(shownMarks.isothermXs.empty());
    for (double x : shownMarks.isothermXs) EXPECT_NEAR(x, isothermX, 1e-12);
    EXPECT_TRUE(shownMarks.loopNodesUnmoved);
    // Without a view nothing is drawn and the step still moves.
    ASSERT_EQ(installDestructionDrawingHooks(nullptr), before);
    EXPECT_TRUE(reshapeBurntFront(20.0, 10.0));
    installDestructionDrawingHooks(before);
}

// Before a step's loads under elimination the view is given the convection sides kept from
// the step before, by their first two nodes, and the nodes only burnt elements use: with
// the first column of the strip burnt, exactly its three nodes at x = 0. A run's start
// keeps none, so its first step shows no side.
struct ShownEdges {
    int32_t calls = 0;
    std::vector<std::array<const Node*, 2>> sides;
    std::vector<const Node*> orphans;
};
ShownEdges shownEdges;

TEST_F(BurntFront, AnEliminatingStepShowsTheSidesOfTheStepBeforeAndTheNodesOnlyBurntElementsUse) {
    Grid g = strip(499.0, 0.0);
    modelFileState.modelSummarySettings.destructiveMode = destructionByElimination;
    beginEliminatingHeatRun();
    shownEdges = ShownEdges{};
    const DestructionDrawingHooks hooks = {
        .exposedEdges =
            [](const std::vector<std::array<const Node*, 2>>& sides, const std::vector<const Node*>& orphans) {
                ++shownEdges.calls;
                shownEdges.sides = sides;
                shownEdges.orphans = orphans;
            },
    };
    const DestructionDrawingHooks* before = installDestructionDrawingHooks(&hooks);
    drawExposedEdgesOfLastStep();
    EXPECT_EQ(shownEdges.calls, 1);
    EXPECT_TRUE(shownEdges.sides.empty());
    EXPECT_TRUE(shownEdges.orphans.empty());
    // The step's convection sides: the top sides of the first two elements of the upper row.
    ConvectionSide sides[2] = {{g.elements[10], {3, 2}, 2, 1.0, 20.0, true}, {g.elements[11], {3, 2}, 2, 1.0, 20.0, true}};
    convectionSides = sides;
    convectionSideCount = 2;
    keepConvectionSidesOfStep();
    convectionSides = nullptr;
    convectionSideCount = 0;
    g.elements[0]->destroyed = g.elements[10]->destroyed = 1;
    drawExposedEdgesOfLastStep();
    installDestructionDrawingHooks(before);
    ASSERT_EQ(shownEdges.sides.size(), 2u);
    EXPECT_EQ(shownEdges.sides[0][0], g.elements[10]->nodes[3]);
    EXPECT_EQ(shownEdges.sides[0][1], g.elements[10]->nodes[2]);
    EXPECT_EQ(shownEdges.sides[1][0], g.elements[11]->nodes[3]);
    std::vector<const Node*> expected = {g.node(0, 0), g.node(0, 2), g.node(0, 4)};
    std::vector<const Node*> shown = shownEdges.orphans;
    std::sort(shown.begin(), shown.end()), std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
    for (const Node* n : shownEdges.orphans) EXPECT_EQ(n->coordinates[0], 0.0);
    endEliminatingHeatRun();
}

}  // namespace

namespace {

// Two reshaping steps moved the front; once the run ends the model saved is the start's,
// byte for byte.
TEST_F(BurntFront, AfterTheRunTheModelSavesAsAtItsStart) {
    strip(499.0, 100.0);
    const std::string before = folder + "/start.mtr", after = folder + "/after.mtr";
    ASSERT_TRUE(saveModelToPath(before.c_str()));
    const std::vector<double> start = positions();
    beginReshapingHeatRun();
    ASSERT_TRUE(reshapeBurntFront(10.0, 10.0));
    ASSERT_TRUE(reshapeBurntFront(20.0, 10.0));
    ASSERT_NE(positions(), start);
    endReshapingHeatRun();
    ASSERT_EQ(positions(), start);
    ASSERT_TRUE(saveModelToPath(after.c_str()));
    const std::string a = withoutSaveTime(readWholeFile(before)), b = withoutSaveTime(readWholeFile(after));
    ASSERT_GT(a.size(), 1000u);
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b);
}

// The survival block of an eliminating step: one byte an element, 1 standing and 0 burnt,
// read back onto the elements; a block the file cuts short is refused and the elements
// keep what they had.
TEST_F(BurntFront, TheSurvivalBlockReadsBackAndOneCutShortIsRefused) {
    strip(499.0, 100.0);
    const std::string path = folder + "/survival.bin";
    const int32_t count = modelTables.elementCount;
    ASSERT_EQ(count, 20);
    const std::vector<int32_t> burnt = {0, 1, 10, 11, 2};
    auto destroyedOnes = [] {
        std::vector<int32_t> out;
        for (int32_t e = 0; e < modelTables.elementCount; ++e)
            if (modelTables.elementTable[e]->destroyed) out.push_back(e);
        return out;
    };
    for (int32_t e : burnt) modelTables.elementTable[e]->destroyed = 1;
    FILE* file = openFileStream(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("head", file);   // the block starts past the file's start
    ASSERT_TRUE(writeElementSurvivalBlock(file));
    fclose(file);
    EXPECT_EQ(resultArea.resultDirectory[survivalDirectoryEntry], 4);
    EXPECT_EQ(std::filesystem::file_size(path), 4u + (uintmax_t)count);
    for (int32_t e = 0; e < count; ++e) modelTables.elementTable[e]->destroyed = e == 19;
    ASSERT_TRUE(readElementSurvivalBlock(path.c_str()));
    std::vector<int32_t> expected = burnt;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(destroyedOnes(), expected);
    // Cut short: refused, and the flags stay.
    std::filesystem::resize_file(path, 4 + count / 2);
    for (int32_t e = 0; e < count; ++e) modelTables.elementTable[e]->destroyed = e == 19;
    EXPECT_FALSE(readElementSurvivalBlock(path.c_str()));
    EXPECT_EQ(destroyedOnes(), std::vector<int32_t>{19});
}

}  // namespace
