// Side tests between surface elements and the patches of a selection, on a row of unit
// squares y in [0, 1] (nodes 0-1-2-3 along y = 0, 4-5-6-7 along y = 1) and a square that
// touches the row at a corner only.
#include <gtest/gtest.h>

#include "mesh/element_patches.h"
#include "model/model_records.h"

#include <vector>

namespace {

class ElementPatches : public testing::Test {
protected:
    Node nodes[10]{};
    Node* n[10];
    Node* square[4][4];
    Element elements[4]{};
    void SetUp() override {
        for (int i = 0; i < 10; ++i) n[i] = &nodes[i];
        // Squares 0 and 1 and 2 along the row, counter-clockwise; 3 beyond node 7 at a corner.
        const int corners[4][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {7, 8, 9, 8}};
        for (int e = 0; e < 4; ++e) {
            for (int k = 0; k < 4; ++k) square[e][k] = n[corners[e][k]];
            elements[e].nodes = square[e];
            elements[e].nodeCount = 4;
        }
        // The fourth: a triangle at node 7 only.
        elements[3].nodeCount = 3;
    }
    Element* e(int i) { return &elements[i]; }
};

TEST_F(ElementPatches, SidesBetweenElementsBySense) {
    EXPECT_TRUE(elementHasEdge(n[4], n[0], e(0)));   // last node followed by the first
    EXPECT_FALSE(elementHasEdge(n[0], n[5], e(0)));  // a diagonal
    Element* row[3] = {e(0), e(1), e(2)};
    EXPECT_EQ(countElementsWithEdge(n[1], n[5], row, 3), 2);
    EXPECT_EQ(compareSharedElementEdge(nullptr, e(0), e(1)), 1);  // neighbours turning alike run it oppositely
    EXPECT_EQ(compareSharedElementEdge(nullptr, e(0), e(2)), 0);
    EXPECT_EQ(compareSharedElementEdge(nullptr, e(2), e(3)), 0);  // a corner only
    // The second square turned the other way runs the side the same way.
    std::swap(square[1][1], square[1][3]);
    EXPECT_EQ(compareSharedElementEdge(nullptr, e(0), e(1)), -1);
    EXPECT_EQ(groupElementsIntoPatches(nullptr, {e(0), e(1)}).size(), 1u);
}

// A curve along x = 1 (nodes 1, 5) and one along y = 0 in two segments sharing node 2.
TEST_F(ElementPatches, CurvesThroughTheSelectionSplitItsPatches) {
    Node* across[2] = {n[1], n[5]};
    Node* bottomA[3] = {n[0], n[1], n[2]};
    Node* bottomB[2] = {n[2], n[3]};
    Curve crossing{}, bottom{}, bottomRest{};
    crossing.nodes = across, crossing.nodeCount = 2;
    bottom.nodes = bottomA, bottom.nodeCount = 3, bottom.next = &bottomRest;
    bottomRest.nodes = bottomB, bottomRest.nodeCount = 2;
    Curve* curves[2] = {&bottom, &crossing};
    SurfaceMesh surface{};
    surface.curves = curves, surface.curveCount = 2;
    surface.elements = nullptr, surface.elementCount = 0;

    EXPECT_TRUE(curveChainHasSegment(&bottom, n[3], n[2]));  // across the joint into the next segment
    EXPECT_FALSE(curveChainHasSegment(&bottom, n[0], n[2]));
    EXPECT_EQ(findBoundaryCurveOfSegment(&surface, n[5], n[1]), 2);
    EXPECT_EQ(findBoundaryCurveOfSegment(&surface, n[6], n[2]), 0);
    EXPECT_EQ(findBoundaryCurveOfSegment(nullptr, n[0], n[1]), 0);

    Element* selected[3] = {e(0), e(1), e(2)};
    const auto marked = markCurvesInsideSelection(&surface, selected, 3);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(*marked.begin(), &crossing);
    EXPECT_EQ(compareSharedElementEdge(&surface, e(0), e(1), &marked), 0);
    EXPECT_EQ(compareSharedElementEdge(&surface, e(1), e(2), &marked), 1);

    // Selected out of order: the patches keep the selection's order, the corner-touching one alone.
    const auto patches = groupElementsIntoPatches(&surface, {e(2), e(0), e(3), e(1)});
    ASSERT_EQ(patches.size(), 3u);
    EXPECT_EQ(patches[0], (std::vector<Element*>{e(2), e(1)}));
    EXPECT_EQ(patches[1], (std::vector<Element*>{e(0)}));
    EXPECT_EQ(patches[2], (std::vector<Element*>{e(3)}));
    // Without the crossing curve the row is one patch.
    surface.curveCount = 1;
    EXPECT_EQ(groupElementsIntoPatches(&surface, {e(0), e(1), e(2)}).size(), 1u);
}

}  // namespace
