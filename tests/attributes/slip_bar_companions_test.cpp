// The companion nodes of slip bars, joined when the property window closes in the
// running program (tests/data/model-files/two-surfaces.mtr with slip bars laid above it
// in the tables): a bar that ends where a frame starts runs on into the frame's node, a
// bar that ends on another slip bar shares its companion node, and the companion nodes
// no longer used leave the node table.
#include <gtest/gtest.h>

#include "attributes/assignment_panels.h"
#include "attributes/property_set_records.h"
#include "attributes/slip_bar_companions.h"
#include "model/element_type_codes.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "shell/command_dispatch.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/graphics/model_builders.h"

#include <algorithm>
#include <vector>

namespace {

class SlipBarCompanions : public TwoSurfacesInFrame {
protected:
    void TearDown() override {
        leaveCurrentCommand(commandNone);
        TwoSurfacesInFrame::TearDown();
    }
    static Node* node(double x, double y) {
        double at[3] = {x, y, 0};
        return addNodeAt(at);
    }
    // A straight curve through the nodes with the elements given, node lists as listed.
    static Curve* curveOf(const std::vector<Node*>& nodes, const std::vector<std::vector<Node*>>& elements,
                          PropertySet* set) {
        Curve* curve = createLineCurveBetween(nodes.front(), nodes.back());
        freeBlock(curve->nodes);
        curve->nodeCount = (int16_t)nodes.size();
        curve->nodes = allocateArray<Node*>(nodes.size());
        std::copy(nodes.begin(), nodes.end(), curve->nodes);
        for (int16_t i = 0; i < curve->lineElementCount; ++i) destroyElementRecord(curve->lineElements[i]);
        freeBlock(curve->lineElements);
        curve->lineElementCount = (int16_t)elements.size();
        curve->lineElements = allocateArray<Element*>(elements.size());
        for (size_t i = 0; i < elements.size(); ++i) {
            Element* e = createElementRecord((int32_t)elements[i].size(), 1);
            std::copy(elements[i].begin(), elements[i].end(), e->nodes);
            e->propertySet = set;
            curve->lineElements[i] = e;
        }
        appendCurve(curve);
        return curve;
    }
    static bool inNodeTable(const Node* n) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i] == n) return true;
        return false;
    }
};

TEST_F(SlipBarCompanions, ClosingThePropertyWindowJoinsTheCompanionEndsToWhatTheBarsMeet) {
    PropertySet* truss = createPropertySet(elementTruss2d, 1);
    PropertySet* slip = createPropertySet(elementSlipBar, 1);
    PropertySet* frame = createPropertySet(elementFrame2d, 1);
    slip->annexedSet = truss;
    truss->annexedSet = slip;

    // Bar P from (0, 3) to (2, 3) on its companions a', b', c'; a frame from c onwards; bar
    // S from (-1, 3) ending at a on its companions z'', a''.
    Node *a = node(0, 3), *b = node(1, 3), *c = node(2, 3), *d = node(3, 3), *z = node(-1, 3);
    Node *a1 = node(0, 3), *b1 = node(1, 3), *c1 = node(2, 3), *z2 = node(-1, 3), *a2 = node(0, 3);
    Curve* p = curveOf({a, b, c}, {{a, b, a1, b1}, {b, c, b1, c1}}, slip);
    Curve* pCompanion = curveOf({a1, b1, c1}, {{a1, b1}, {b1, c1}}, truss);
    p->linkedCurve = pCompanion, pCompanion->linkedCurve = p;
    curveOf({c, d}, {{c, d}}, frame);
    Curve* s = curveOf({z, a}, {{z, a, z2, a2}}, slip);
    Curve* sCompanion = curveOf({z2, a2}, {{z2, a2}}, truss);
    s->linkedCurve = sCompanion, sCompanion->linkedCurve = s;
    const int32_t nodesBefore = modelTables.nodeCount;

    choose("Assign", "Element Property (Structure)");
    ASSERT_NE(elementPropertyWindow, nullptr);
    EXPECT_EQ(p->lineElements[1]->nodes[3], c1) << "joined only when the window closes";
    // Another window opened from the Assign menu closes this one.
    choose("Assign", "Boundary Condition (Structure)");
    ASSERT_EQ(elementPropertyWindow, nullptr);

    // The end at the frame: the bar's member runs into the frame's node.
    EXPECT_EQ(p->lineElements[1]->nodes[3], c);
    EXPECT_EQ(pCompanion->nodes[2], c);
    EXPECT_EQ(pCompanion->lineElements[1]->nodes[1], c);
    // The end on bar S: both bars' members share S's companion node.
    EXPECT_EQ(p->lineElements[0]->nodes[2], a2);
    EXPECT_EQ(pCompanion->nodes[0], a2);
    EXPECT_EQ(pCompanion->lineElements[0]->nodes[0], a2);
    EXPECT_EQ(s->lineElements[0]->nodes[3], a2);
    // The inner companion and the far ends stay.
    EXPECT_EQ(p->lineElements[0]->nodes[3], b1);
    EXPECT_EQ(p->lineElements[1]->nodes[2], b1);
    EXPECT_EQ(s->lineElements[0]->nodes[2], z2);
    // The bar nodes stay the bars' own.
    EXPECT_EQ(p->lineElements[0]->nodes[0], a);
    EXPECT_EQ(p->lineElements[1]->nodes[1], c);
    // a' and c' have no users left.
    EXPECT_EQ(modelTables.nodeCount, nodesBefore - 2);
    EXPECT_TRUE(inNodeTable(b1));
    EXPECT_TRUE(inNodeTable(a2));

    // Nothing more to join: a second closing leaves every node where it is.
    EXPECT_FALSE(joinSlipBarCompanionNodes());
    EXPECT_EQ(modelTables.nodeCount, nodesBefore - 2);
}

}  // namespace
