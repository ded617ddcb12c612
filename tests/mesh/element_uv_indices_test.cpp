// The levels swept across an element's sub-triangles: a curved quadratic triangle and a
// quadratic quadrilateral with the lattice the mesher gives them, their points' levels and
// natural coordinates against the lattice's own places, the side chains, and the refusals.
#include <gtest/gtest.h>

#include "mesh/curve_division.h"
#include "mesh/curve_node_chains.h"
#include "mesh/element_uv_indices.h"
#include "mesh/refined_sub_triangles.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

class ElementUvIndices_ : public EmptyModel {
protected:
    void TearDown() override {
        ElementOrder = 1;
        for (Element* e : made) destroyElementRecord(e);
        EmptyModel::TearDown();
    }
    Element* facetedElement(const std::vector<std::array<double, 2>>& nodes) {
        Element* e = createElementRecord((int32_t)nodes.size(), 2);
        for (size_t k = 0; k < nodes.size(); ++k) {
            double x[3] = {nodes[k][0], nodes[k][1], 0};
            e->nodes[k] = addNodeAt(x);
        }
        buildGeneratedElementFacets(&e, 1);
        made.push_back(e);
        return e;
    }
    static SeedPoint* pointAt(const Element* e, double x, double y) {
        for (int32_t i = 0; i < 3 * e->triangleCount; ++i) {
            SeedPoint* p = e->triangles[i];
            if (std::fabs(p->coordinates[0] - x) < 1e-12 && std::fabs(p->coordinates[1] - y) < 1e-12) return p;
        }
        return nullptr;
    }
    std::vector<Element*> made;
};

// Triangle (0, 0), (2, 0), (0, 2), its side middle pulled to (1, -0.25), ElementOrder 2: 4
// intervals a side. The lattice point of area coordinates (L0, L1, L2) sits where the
// element's map puts it; level 0 counts from side (0,2), 4 L2, level 1 from side (2,4), 4 L0,
// and the natural coordinates are (L0, L1).
TEST_F(ElementUvIndices_, ACurvedQuadraticTriangleGetsItsLatticeLevels) {
    ElementOrder = 2;
    Element* e = facetedElement({{0, 0}, {1, -0.25}, {2, 0}, {1, 1}, {0, 2}, {0, 1}});
    ASSERT_EQ(e->triangleCount, 16);
    ElementUvSweep sweep;
    ASSERT_TRUE(assignElementUvIndices(e, true, &sweep));
    EXPECT_EQ(sweep.intervals, 4);
    EXPECT_EQ(sweep.sides[0], 0);
    EXPECT_EQ(sweep.sides[1], 1);
    struct Case {
        double x, y;
        int i0, i1;
        double u, v;
    };
    // On the curved side y = -(1 - L1) L1, with L1 = x / 2.
    const Case cases[] = {
        {0, 0, 0, 4, 1, 0},           {0.5, -0.1875, 0, 3, 0.75, 0.25}, {1, -0.25, 0, 2, 0.5, 0.5},
        {1.5, -0.1875, 0, 1, 0.25, 0.75}, {2, 0, 0, 0, 0, 1},           {0, 2, 4, 0, 0, 0},
        {0, 1, 2, 2, 0.5, 0},         {1, 1, 2, 0, 0, 0.5},
    };
    for (const Case& c : cases) {
        SeedPoint* p = pointAt(e, c.x, c.y);
        ASSERT_NE(p, nullptr) << c.x << ", " << c.y;
        EXPECT_EQ(p->uvIndex[0], c.i0) << c.x << ", " << c.y;
        EXPECT_EQ(p->uvIndex[1], c.i1) << c.x << ", " << c.y;
        EXPECT_NEAR(p->naturalCoordinates[0], c.u, 1e-12);
        EXPECT_NEAR(p->naturalCoordinates[1], c.v, 1e-12);
    }
    // The refinement's pairs (u along side 0-2, v toward node 4) follow from the levels.
    ElementUvIndices lattice;
    ASSERT_TRUE(buildElementLattice(e, lattice));
    EXPECT_EQ(lattice.intervals, 4);
    EXPECT_EQ(lattice.ofPoint.at(pointAt(e, 0.5, -0.1875)), (std::array<int32_t, 2>{1, 0}));
    EXPECT_EQ(lattice.ofPoint.at(pointAt(e, 1, 1)), (std::array<int32_t, 2>{2, 2}));
    EXPECT_EQ(findElementPointAtUv(lattice, {3, 0}), pointAt(e, 1.5, -0.1875));
}

// 8-node quadrilateral on [0, 2]^2, ElementOrder 2: level 0 counts from side (6,0) (x = 0),
// 2 x; level 1 from side (0,2) (y = 0), 2 y; natural coordinates (x - 1, y - 1).
TEST_F(ElementUvIndices_, AQuadraticQuadrilateralGetsItsLatticeLevels) {
    ElementOrder = 2;
    Element* e = facetedElement({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}});
    ASSERT_EQ(e->triangleCount, 32);
    ASSERT_TRUE(assignElementUvIndices(e, true));
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) {
            SeedPoint* p = pointAt(e, i / 2.0, j / 2.0);
            ASSERT_NE(p, nullptr) << i << ", " << j;
            EXPECT_EQ(p->uvIndex[0], i);
            EXPECT_EQ(p->uvIndex[1], j);
            EXPECT_NEAR(p->naturalCoordinates[0], i / 2.0 - 1, 1e-12);
            EXPECT_NEAR(p->naturalCoordinates[1], j / 2.0 - 1, 1e-12);
        }
}

// A side chain runs corner to corner whichever way its first edge leads: from node 0 to
// node 3 of a 4-node quadrilateral on [0, 2]^2 (ElementOrder 2) through (0, 1), and back.
TEST_F(ElementUvIndices_, ASideChainFindsTheFarCornerEitherWay) {
    ElementOrder = 2;
    Element* e = facetedElement({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    std::vector<SndEdge> edges;
    ASSERT_TRUE(collectElementBoundaryEdges(e, edges));
    EXPECT_EQ(edges.size(), 8u);
    const std::array<std::array<int, 2>, 4> sides = {{{0, 3}, {3, 0}, {0, 1}, {2, 1}}};
    const double middles[4][2] = {{0, 1}, {0, 1}, {1, 0}, {2, 1}};
    for (size_t s = 0; s < sides.size(); ++s) {
        SeedPoint* chain[3] = {};
        SeedPoint* from = findElementSndOfNode(e, e->nodes[sides[s][0]]);
        SeedPoint* to = findElementSndOfNode(e, e->nodes[sides[s][1]]);
        ASSERT_EQ(traceElementSideSnds(e, from, to, chain), 3) << s;
        EXPECT_EQ(chain[0], from);
        EXPECT_EQ(chain[1], pointAt(e, middles[s][0], middles[s][1])) << s;
        EXPECT_EQ(chain[2], to);
    }
}

// ElementOrder 1 leaves every level as it was; a triangle whose two corners' points stand on
// no node cannot sweep two sides and says so; a node outside the sub-triangles gets a new point.
TEST_F(ElementUvIndices_, WhatCannotBeSweptChangesNothingAndSaysSo) {
    ElementOrder = 2;
    Element* e = facetedElement({{0, 0}, {2, 0}, {0, 2}});
    ElementOrder = 1;
    for (int32_t i = 0; i < 3 * e->triangleCount; ++i) e->triangles[i]->uvIndex[0] = 7;
    EXPECT_FALSE(assignElementUvIndices(e, true));
    for (int32_t i = 0; i < 3 * e->triangleCount; ++i) EXPECT_EQ(e->triangles[i]->uvIndex[0], 7);

    ElementOrder = 2;
    ReportRecorder recorder;
    pointAt(e, 2, 0)->node = nullptr;
    pointAt(e, 0, 2)->node = nullptr;
    EXPECT_FALSE(assignElementUvIndices(e, false));
    ASSERT_FALSE(recorder.notices().empty());
    EXPECT_EQ(recorder.notices().back(), "Failed to assign element uv index.");
    EXPECT_EQ(recorder.notices().front(), "The element snd cannot be found for the node.");

    double x[3] = {5, 6, 0};
    Node* outside = addNodeAt(x);
    SeedPoint* made = findOrCreateElementSnd(e, outside);
    EXPECT_EQ(made->node, nullptr);
    EXPECT_EQ(made->coordinates[0], 5);
    EXPECT_EQ(made->coordinates[1], 6);
    EXPECT_EQ(findOrCreateElementSnd(e, e->nodes[0]), pointAt(e, 0, 0));
    freeBlock(made);
}

}  // namespace
