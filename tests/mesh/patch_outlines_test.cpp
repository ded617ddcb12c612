// A patch's outline sides and loops, taking a patch out of its mesh, and turning new
// elements the way of the old ones, on a 3 x 3 grid of unit squares (corners (i, j), cells
// counter-clockwise), at element order 1: the facet points are the corners.
#include <gtest/gtest.h>

#include "mesh/curve_division.h"
#include "model/element_type_codes.h"
#include "mesh/element_patches.h"
#include "mesh/element_removal.h"
#include "mesh/mesh_refinement.h"
#include "model/model_purge.h"
#include "session/selection_state.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <set>
#include <vector>

namespace {

class PatchOutlines : public EmptyModel {
protected:
    Node* corner[4][4];
    Element* cell[3][3];
    SurfaceMesh* surface = nullptr;
    int16_t savedOrder = 0;
    void SetUp() override {
        EmptyModel::SetUp();
        savedOrder = ElementOrder;
        ElementOrder = 1;
        PropertySet* set = propertySet(elementPlaneStress);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) corner[i][j] = node(i, j);
        std::vector<Element*> all;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                all.push_back(cell[i][j] = element({corner[i][j], corner[i + 1][j], corner[i + 1][j + 1], corner[i][j + 1]}, set));
        surface = surfaceWith(all);
        refreshSurfaceNodesAndEdges(surface);
        buildDefaultSubTriangulations(surface);
    }
    void TearDown() override {
        for (Curve* c : made) destroyCurve(c);
        selectionState.pickedCurveCount = 0;
        ElementOrder = savedOrder;
        EmptyModel::TearDown();
    }
    std::vector<Element*> allBut(std::initializer_list<Element*> left) {
        std::vector<Element*> patch;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (std::find(left.begin(), left.end(), cell[i][j]) == left.end()) patch.push_back(cell[i][j]);
        return patch;
    }
    std::vector<OutlineCurve> outlines(const SurfaceMesh* mesh, const std::vector<Element*>& patch, size_t sides) {
        PatchEdgeLists lists = collectPatchBoundaryEdges(mesh, patch.data(), (int32_t)patch.size(), false);
        EXPECT_EQ(lists.edges.size(), sides);
        EXPECT_EQ(lists.chains.size(), sides);
        for (const auto& chain : lists.chains) EXPECT_TRUE(chain && chain->points.size() == 2u);
        std::vector<OutlineCurve> loops = buildOutlineCurvesFromEdges(lists);
        for (const OutlineCurve& o : loops) made.push_back(o.curve);
        return loops;
    }
    // Twice the area the curve's nodes go round, as a closed polygon.
    static double twiceArea(const Curve* c) {
        double twice = 0;
        for (int k = 0; k + 1 < c->nodeCount; ++k)
            twice += c->nodes[k]->coordinates[0] * c->nodes[k + 1]->coordinates[1] -
                     c->nodes[k + 1]->coordinates[0] * c->nodes[k]->coordinates[1];
        return twice;
    }
    std::vector<Curve*> made;
};

// The whole grid: 12 outline sides, one closed loop of 12 sides (its first node listed
// again at its end), run against the elements' sense (clockwise, area -9), its points the
// 13 corners along it; the picked-curve list holds it.
TEST_F(PatchOutlines, AThreeByThreePatchHasOneLoopOfTwelveSides) {
    std::vector<OutlineCurve> loops = outlines(nullptr, allBut({}), 12);
    ASSERT_EQ(loops.size(), 1u);
    const Curve* loop = loops[0].curve;
    EXPECT_EQ(loops[0].onBoundaryCurves, 0);
    ASSERT_EQ(loop->nodeCount, 13);
    EXPECT_EQ(loop->nodes[0], loop->nodes[12]);
    EXPECT_EQ(std::set<Node*>(loop->nodes, loop->nodes + 13).size(), 12u);
    EXPECT_DOUBLE_EQ(twiceArea(loop), -18);
    ASSERT_EQ(loop->seedPointCount, 13);
    for (int k = 0; k < 13; ++k) {
        EXPECT_EQ(loop->seedPoints[k]->node, loop->nodes[k]);
        EXPECT_EQ(loop->seedPoints[k]->coordinates[0], loop->nodes[k]->coordinates[0]);
        EXPECT_EQ(loop->seedPoints[k]->coordinates[1], loop->nodes[k]->coordinates[1]);
    }
    EXPECT_EQ(selectionState.pickedCurveCount, 1);
    EXPECT_EQ(selectionState.pickedCurveList[0], loop);
}

// The grid without its middle cell: 16 sides in two loops, the outer one of 12 clockwise
// (-9) and the hole's of 4 counter-clockwise (+1).
TEST_F(PatchOutlines, APatchWithAHoleHasTwoLoops) {
    std::vector<OutlineCurve> loops = outlines(nullptr, allBut({cell[1][1]}), 16);
    ASSERT_EQ(loops.size(), 2u);
    std::vector<std::pair<int, double>> found;
    for (const OutlineCurve& o : loops) found.push_back({o.curve->nodeCount, twiceArea(o.curve) / 2});
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::pair<int, double>>{{5, 1.0}, {13, -9.0}}));
}

// With a boundary curve along y = 0 the three sides on it are a loop of their own, marked as
// on boundary curves, and the other nine an open run from (3, 0) round to (0, 0); with the
// line-element filter the sides on the curve's line elements are left out.
TEST_F(PatchOutlines, SidesOnABoundaryCurveMakeTheirOwnRun) {
    Curve* bottom = edgeCurve({corner[0][0], corner[1][0], corner[2][0], corner[3][0]});
    surface->curves = allocateArray<Curve*>(1);
    surface->curves[0] = bottom;
    surface->curveCount = 1;
    std::vector<Element*> patch = allBut({});
    std::vector<OutlineCurve> loops = outlines(surface, patch, 12);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0].onBoundaryCurves, 0);
    ASSERT_EQ(loops[0].curve->nodeCount, 10);
    std::set<Node*> ends = {loops[0].curve->nodes[0], loops[0].curve->nodes[9]};
    EXPECT_EQ(ends, (std::set<Node*>{corner[0][0], corner[3][0]}));
    EXPECT_EQ(loops[1].onBoundaryCurves, 1);
    EXPECT_EQ(loops[1].curve->nodeCount, 4);
    EXPECT_EQ(collectPatchBoundaryEdges(surface, patch.data(), (int32_t)patch.size(), true).edges.size(), 9u);
}

// Two cells of the bottom row taken out: the one edge record between them goes, the
// others stay (24 - 1); the two nodes only they used leave the mesh's list (16 - 2).
TEST_F(PatchOutlines, TakingAPatchOutLeavesItsOutline) {
    ASSERT_EQ(surface->edgeCount, 24);
    Element* patch[2] = {cell[0][0], cell[1][0]};
    removePatchFromSurfaceMesh(surface, patch, 2);
    EXPECT_EQ(surface->elementCount, 7);
    EXPECT_EQ(std::vector<Element*>(surface->elements, surface->elements + 7),
              (std::vector<Element*>{cell[2][0], cell[0][1], cell[1][1], cell[2][1], cell[0][2], cell[1][2], cell[2][2]}));
    EXPECT_EQ(surface->edgeCount, 23);
    for (int32_t i = 0; i < surface->edgeCount; ++i) {
        std::set<Node*> ends = {surface->edges[i]->nodes[0], surface->edges[i]->nodes[1]};
        EXPECT_NE(ends, (std::set<Node*>{corner[1][0], corner[1][1]}));
    }
    EXPECT_EQ(surface->nodeCount, 14);
    std::set<Node*> listed(surface->nodes, surface->nodes + surface->nodeCount);
    EXPECT_FALSE(listed.count(corner[0][0]));
    EXPECT_FALSE(listed.count(corner[1][0]));
    EXPECT_TRUE(listed.count(corner[2][0]));
}

// New squares right of the old middle column's cell (1, 1): one running the shared side
// (2, 1)-(2, 2) the old cell's way is turned with the other new ones, keeping its first
// node; run the other way, nothing turns; sharing no side, nothing turns, after the notice.
TEST_F(PatchOutlines, NewElementsTurnTheWayOfTheOldOnes) {
    Element* old[1] = {cell[1][1]};
    Node* a = corner[2][1];
    Node* b = corner[2][2];
    Node* c = node(2.5, 2);
    Node* d = node(2.5, 1);
    PropertySet* set = cell[1][1]->propertySet;
    Element* against = loose(element({a, b, c, d}, set));    // (2,1) -> (2,2), as the old cell runs it
    Element* beside = loose(element({d, c, node(3, 2), node(3, 1)}, set));
    Element* fresh[2] = {against, beside};
    matchElementOrientation(old, 1, fresh, 2);
    EXPECT_EQ(std::vector<Node*>(against->nodes, against->nodes + 4), (std::vector<Node*>{a, d, c, b}));
    EXPECT_EQ(beside->nodes[0], d);
    EXPECT_EQ(beside->nodes[3], c);
    matchElementOrientation(old, 1, fresh, 2);  // now the other way: kept
    EXPECT_EQ(std::vector<Node*>(against->nodes, against->nodes + 4), (std::vector<Node*>{a, d, c, b}));
    ReportRecorder recorder;
    Element* far[1] = {loose(element({node(5, 5), node(6, 5), node(6, 6), node(5, 6)}, set))};
    const std::vector<Node*> before(far[0]->nodes, far[0]->nodes + 4);
    matchElementOrientation(old, 1, far, 1);
    EXPECT_EQ(std::vector<Node*>(far[0]->nodes, far[0]->nodes + 4), before);
    EXPECT_EQ(recorder.notices(), (std::vector<std::string>{"Direction edge does not exist."}));
}

}  // namespace
