// "Remesh" of selected surface elements: the middle of a square mesh remeshed keeps the
// area, the outline and every node outside the patch, turns as the rest and stays
// conforming, a mesh turned clockwise included; a patch the mesher refuses keeps its
// elements; the refusals of the command.
#include <gtest/gtest.h>

#include "geometry/element_facing.h"
#include "mesh/element_remeshing.h"
#include "mesh/element_removal.h"
#include "mesh/region_mesh_records.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "tests/mesh/mapped_fixture.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Side = std::pair<const Node*, const Node*>;
// The lower address goes first, so two elements that run along a side in opposite directions give
// the same key and their counts add up.
Side sideOf(const Node* a, const Node* b) { return a < b ? Side{a, b} : Side{b, a}; }

// Shoelace sum over x and y, positive for counterclockwise nodes and negative for clockwise. The
// unit square (0,0), (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0 = 2 and gives 1. The nodes must follow
// the outline in order; the modulo closes it.
double signedArea(const Element* e) {
    double a = 0;
    for (int k = 0; k < e->nodeCount; ++k) {
        const double* p = e->nodes[k]->coordinates;
        const double* q = e->nodes[(k + 1) % e->nodeCount]->coordinates;
        a += p[0] * q[1] - q[0] * p[1];
    }
    return a / 2;
}

class ElementRemeshing : public MappedModel {
protected:
    void SetUp() override {
        MappedModel::SetUp();
        // This state is not a member of the fixture, so TearDown sets the flag back to 0.
        elementRemeshingState().remeshNoticeSuppressed = 1;
    }
    void TearDown() override {
        elementRemeshingState().remeshNoticeSuppressed = 0;
        MappedModel::TearDown();
    }
    // Picked clockwise the mapped mesher turns its elements the other way.
    SurfaceMesh* squareMesh(int16_t shape, bool clockwise = false) {
        std::vector<Curve*> sides = rectangle(4, 4, 4, 4);
        if (clockwise) std::reverse(sides.begin(), sides.end());
        pick(sides);
        // EXPECT, not ASSERT, because a fatal assertion cannot be used in a function that returns
        // a value; the callers check the pointer instead.
        EXPECT_TRUE(generate(mapFourEdgeRegion, shape));
        return lastSurface();
    }
    // Picks by the mean of an element's nodes. Unit quadrilaterals have centres at 0.5, 1.5, 2.5
    // and 3.5 each way, so the four at 1.5 and 2.5 are taken. The others are set to 0, which also
    // clears any earlier selection.
    static void selectMiddle(SurfaceMesh* s) {
        for (int32_t e = 0; e < s->elementCount; ++e) {
            double x = 0, y = 0;
            for (int k = 0; k < s->elements[e]->nodeCount; ++k) {
                x += s->elements[e]->nodes[k]->coordinates[0] / s->elements[e]->nodeCount;
                y += s->elements[e]->nodes[k]->coordinates[1] / s->elements[e]->nodeCount;
            }
            s->elements[e]->selected = x > 1 && x < 3 && y > 1 && y < 3 ? 1 : 0;
        }
    }
};

TEST_F(ElementRemeshing, TheMiddleOfASquareKeepsItsAreaOutlineAndSense) {
    for (auto [shape, clockwise] : {std::pair<int16_t, bool>{shapeQuad4, false}, {shapeQuad4, true}, {shapeTriangle3, false}}) {
        startFreshModel();
        SurfaceMesh* s = squareMesh(shape, clockwise);
        ASSERT_NE(s, nullptr);
        // Taken before remeshing and kept as +1 or -1, so one check on the product serves both
        // directions of picking.
        const double sense = signedArea(s->elements[0]) > 0 ? 1 : -1;
        selectMiddle(s);
        std::map<const Node*, std::array<double, 3>> outside;
        std::set<const Node*> ring;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* n = modelTables.nodeTable[i];
            const double x = n->coordinates[0], y = n->coordinates[1];
            // Nodes on the patch's border, at 1 or 3, must not count as inner, because the ring
            // around the patch still uses them. The margin of 1e-9 absorbs rounding. Of the 3 x 3
            // nodes from 1 to 3 only the centre is inner, which leaves the 8 of the ring.
            const bool inner = x > 1 + 1e-9 && x < 3 - 1e-9 && y > 1 + 1e-9 && y < 3 - 1e-9;
            if (!inner) outside[n] = {n->coordinates[0], n->coordinates[1], n->coordinates[2]};
            if (!inner && x > 1 - 1e-9 && x < 3 + 1e-9 && y > 1 - 1e-9 && y < 3 + 1e-9) ring.insert(n);
        }
        ASSERT_EQ(ring.size(), 8u);
        const std::vector<Curve*> curves(s->curves, s->curves + s->curveCount);
        // Sorted before the call, since remeshing leaves every element unselected and the two
        // groups could not be told apart afterwards.
        std::set<const Element*> patch, kept;
        for (int32_t e = 0; e < s->elementCount; ++e)
            (s->elements[e]->selected ? patch : kept).insert(s->elements[e]);
        EXPECT_EQ(remeshSurfaceMeshPatches(s), 1) << shape;
        // The patch's elements went, the others stay, new ones fill the patch: 4 quadrilaterals
        // or 8 triangles.
        int32_t stayed = 0;
        for (int32_t e = 0; e < s->elementCount; ++e) {
            EXPECT_FALSE(patch.count(s->elements[e])) << shape;
            stayed += kept.count(s->elements[e]) ? 1 : 0;
        }
        EXPECT_EQ(stayed, (int32_t)kept.size()) << shape;
        EXPECT_EQ(s->elementCount - stayed, shape == shapeQuad4 ? 4 : 8) << shape;
        double area = 0;
        std::map<Side, int> use;
        std::set<const Node*> used;
        for (int32_t e = 0; e < s->elementCount; ++e) {
            const Element* element = s->elements[e];
            EXPECT_GT(signedArea(element) * sense, 0) << shape << " element " << e;
            area += std::fabs(signedArea(element));
            for (int k = 0; k < element->nodeCount; ++k) {
                used.insert(element->nodes[k]);
                // Counts how many elements meet at each side: two inside the mesh, one on its
                // outline.
                use[sideOf(element->nodes[k], element->nodes[(k + 1) % element->nodeCount])]++;
            }
            EXPECT_EQ(element->selected, 0);
        }
        // Absolute areas are summed, so a turned element cannot cancel another; a gap lowers the
        // total of 4 x 4 = 16 and an overlap raises it.
        EXPECT_NEAR(area, 16, 1e-12) << shape;
        for (const auto& [node, p] : outside) {
            // Compared exactly, without a tolerance: a node outside the patch may not move at all.
            EXPECT_EQ(node->coordinates[0], p[0]);
            EXPECT_EQ(node->coordinates[1], p[1]);
            EXPECT_TRUE(used.count(node)) << shape;
        }
        // Conforming: a side met once lies on the square's outline.
        for (const auto& [side, n] : use) {
            // Three or more elements on a side fail the next check. A new node halfway along
            // (1,1)-(1,2) would leave that side and its two halves met once each, at x = 1, and so
            // off the outline.
            if (n == 2) continue;
            EXPECT_EQ(n, 1);
            const double* a = side.first->coordinates;
            const double* b = side.second->coordinates;
            const bool onEdge = (a[0] == 0 && b[0] == 0) || (a[0] == 4 && b[0] == 4) || (a[1] == 0 && b[1] == 0) ||
                                (a[1] == 4 && b[1] == 4);
            EXPECT_TRUE(onEdge) << shape;
        }
        EXPECT_EQ(std::vector<Curve*>(s->curves, s->curves + s->curveCount), curves);
        // The square's four sides and its one mesh are all that may stand in the tables; anything
        // extra would be left over from remeshing.
        EXPECT_EQ(modelTables.curveCount, 4);
        EXPECT_EQ(modelTables.surfaceMeshCount, 1);
        EXPECT_EQ(autoMeshElementOrder, 1);
    }
}

// The patch's own elements run against the ring around them, so its sense points the
// other way: the new elements follow the ring along the sides they share. A mesh wholly
// remeshed has no ring and keeps its sense.
TEST_F(ElementRemeshing, TheNewElementsRunAsTheRingAroundThem) {
    SurfaceMesh* s = squareMesh(shapeQuad4);
    ASSERT_NE(s, nullptr);
    const double sense = signedArea(s->elements[0]) > 0 ? 1 : -1;
    selectMiddle(s);
    // Only the middle four are turned; the 12 around them keep the sense measured above.
    for (int32_t e = 0; e < s->elementCount; ++e)
        if (s->elements[e]->selected) reverseElementNodeOrder(s->elements[e]);
    {
        ReportRecorder reports;
        EXPECT_EQ(remeshSurfaceMeshPatches(s), 1);
        EXPECT_TRUE(reports.notices().empty());
    }
    // Covers the whole mesh, so the new elements must agree with the ring and not with the turned
    // ones they replace.
    for (int32_t e = 0; e < s->elementCount; ++e) EXPECT_GT(signedArea(s->elements[e]) * sense, 0) << e;

    // All elements agree again at this point, so turning each one gives a uniform mesh of the
    // opposite sense, and selecting each one leaves no ring to follow.
    for (int32_t e = 0; e < s->elementCount; ++e) {
        reverseElementNodeOrder(s->elements[e]);
        s->elements[e]->selected = 1;
    }
    {
        ReportRecorder reports;
        EXPECT_EQ(remeshSurfaceMeshPatches(s), 1);
        EXPECT_TRUE(reports.notices().empty());
    }
    // On an empty mesh the loop below would pass without checking anything.
    ASSERT_GT(s->elementCount, 0);
    for (int32_t e = 0; e < s->elementCount; ++e) EXPECT_LT(signedArea(s->elements[e]) * sense, 0) << e;
}

// A quadrilateral and a triangle side by side make a patch of five outline sides, which
// the quadrilateral mesher cannot fill: the two elements stay as they were.
TEST_F(ElementRemeshing, APatchTheMesherRefusesKeepsItsElements) {
    // The outline is a-b, b-e, e-c, c-d, d-a. Side b-c is shared, run from b to c by the
    // quadrilateral and from c to b by the triangle, so both elements have the same sense.
    Node* a = node(0, 0), *b = node(1, 0), *c = node(1, 1), *d = node(0, 1), *e = node(2, 0.5);
    Element* quad = createElementRecord(4, 2);
    quad->nodes[0] = a, quad->nodes[1] = b, quad->nodes[2] = c, quad->nodes[3] = d;
    Element* tria = createElementRecord(3, 2);
    tria->nodes[0] = b, tria->nodes[1] = e, tria->nodes[2] = c;
    Element* both[2] = {quad, tria};
    SurfaceMesh* s = createSurfaceMeshFromElements(both, 2, 1);
    quad->selected = tria->selected = 1;
    // Counted after the setup, so a node added by the refused attempt and not taken back would
    // show.
    const int32_t nodes = modelTables.nodeCount;
    {
        ReportRecorder reports;
        EXPECT_EQ(remeshSurfaceMeshPatches(s), 0);
    }
    ASSERT_EQ(s->elementCount, 2);
    // The same records in the same order are expected, not merely two equal elements.
    EXPECT_EQ(s->elements[0], quad);
    EXPECT_EQ(s->elements[1], tria);
    EXPECT_EQ(quad->nodes[2], c);
    EXPECT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.curveCount, 0);
    EXPECT_EQ(modelTables.nodeCount, nodes);
}

TEST_F(ElementRemeshing, TheCommandRefusesWhatItCannotRemesh) {
    SurfaceMesh* s = squareMesh(shapeQuad4);
    ASSERT_NE(s, nullptr);
    const int32_t elements = s->elementCount;
    // Created after the mesh, so only the notices of the four calls below are compared.
    ReportRecorder reports;
    // Each code meets its own refusal: 11 line elements, 13 solid elements, 2 no kind of element
    // that can be remeshed, and 12 surface elements, of which none is selected here.
    remeshSelectedElements(11);
    remeshSelectedElements(13);
    remeshSelectedElements(2);
    remeshSelectedElements(12);
    // The whole list is compared, so order matters and an extra notice fails too.
    EXPECT_EQ(reports.notices(), (std::vector<std::string>{"Current version does not support remeshing of line elements.",
                                                           "Current version does not support remeshing of solid elements.",
                                                           "Select elements for remeshing.",
                                                           "No elements are selected for remeshing."}));
    EXPECT_EQ(s->elementCount, elements);
}

}  // namespace
