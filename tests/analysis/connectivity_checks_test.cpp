// Element connectivity of the Solve menu: which elements form one piece (meshes start
// whole, then groups grow over enough shared nodes), and the notice the user gets from
// Solve > Check Connectivity > Element in the running program.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/analysis_element_list.h"
#include "analysis/connectivity_checks.h"
#include "model/element_type_codes.h"
#include "platform/menus.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <string>
#include <vector>

namespace {

class ElementConnectivity : public SolvedModel {
protected:
    // Three 8-node quadrilaterals in one mesh over (0, 3) x (0, 1), and one more element
    // right of it built on the given nodes of the right edge (bottom, middle, top).
    void buildStripAndOneMore(PropertySet* set, bool bottom, bool middle, bool top, bool ownMesh) {
        strip = quadraticMesh(set, 0, 3, 0, 1, 3, 1);
        Node* n0 = bottom ? strip.at(6, 0) : node(3, 0);
        Node* n7 = middle ? strip.at(6, 1) : node(3, 0.5);
        Node* n6 = top ? strip.at(6, 2) : node(3, 1);
        extra = elementOf({n0, node(3.5, 0), node(4, 0), node(4, 0.5), node(4, 1), node(3.5, 1), n6, n7}, set, 2);
        if (ownMesh) {
            surfaceOf({extra});
        } else {
            // The strip's mesh takes the element as its last.
            SurfaceMesh* mesh = modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1];
            std::vector<Element*> all(mesh->elements, mesh->elements + mesh->elementCount);
            all.push_back(extra);
            fillMesh(mesh, all);
        }
    }
    // The group of the element as the check numbers them.
    static int32_t groupOf(const std::vector<int32_t>& group, const Element* element) {
        for (int32_t e = 0; e < modelTables.elementCount; ++e)
            if (modelTables.elementTable[e] == element) return group[e];
        return 0;
    }
    QuadraticMesh strip;
    Element* extra = nullptr;
};

TEST_F(ElementConnectivity, GroupsFollowMeshesAndSharedNodes) {
    struct Case {
        const char* name;
        bool bottom, middle, top, ownMesh;
        int32_t groupOfExtra;   // the strip is group 1
    };
    const Case cases[] = {
        {"a whole shared edge joins", true, true, true, true, 1},
        {"one shared corner is not enough for eight-node faces", false, false, true, true, 2},
        {"two shared nodes are not enough either", true, false, true, true, 2},
        {"nothing shared", false, false, false, true, 2},
        {"an element of the same mesh joins without a shared node", false, false, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        useKind(elementPlaneStress);
        buildStripAndOneMore(material(elementPlaneStress, 1000, 0.3), c.bottom, c.middle, c.top, c.ownMesh);
        collectAnalysisElements();
        ASSERT_EQ(modelTables.elementCount, 4);
        std::vector<int32_t> group = groupConnectedElements();
        for (Element* e : strip.elements) EXPECT_EQ(groupOf(group, e), 1);
        EXPECT_EQ(groupOf(group, extra), c.groupOfExtra);
    }
}

TEST_F(ElementConnectivity, SharedNodeThresholdsByKindAndNodeCount) {
    struct Case {
        int16_t kind;
        int32_t nodes;
        int16_t threshold;
    };
    const Case cases[] = {
        {elementPlaneStress, 4, 2}, {elementPlaneStress, 8, 3}, {elementPlaneStress, 2, 1}, {elementSolid, 8, 4},
        {elementSolid, 10, 6},      {elementSolid, 20, 8},      {elementSolid, 3, 1},       {elementTruss2d, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " with " + std::to_string(c.nodes) + " nodes");
        useKind(c.kind);
        Element* e = createElementRecord(c.nodes, 2);
        EXPECT_EQ(getSharedNodeThreshold(e), c.threshold);
    }
}

// Bars need one shared node: a chain touching another at its end joins it.
TEST_F(ElementConnectivity, BarChainsJoinThroughOneNode) {
    useKind(elementTruss2d);
    PropertySet* bar = material(elementTruss2d, 1000, 0.0);
    Node* b = node(1, 0);
    Curve* first = edge({node(0, 0), b});
    Curve* touching = edge({b, node(2, 0)});
    Curve* apart = edge({node(5, 0), node(6, 0)});
    for (Curve* curve : {first, touching, apart}) curve->lineElements[0]->propertySet = bar;
    collectAnalysisElements();
    ASSERT_EQ(modelTables.elementCount, 3);
    std::vector<int32_t> group = groupConnectedElements();
    EXPECT_EQ(groupOf(group, first->lineElements[0]), 1);
    EXPECT_EQ(groupOf(group, touching->lineElements[0]), 1);
    EXPECT_EQ(groupOf(group, apart->lineElements[0]), 2);
}

class ElementConnectivityMenu : public InRunningFrame<ElementConnectivity> {
protected:
    // Solve > Check Connectivity > Element by clicks; the notice's text.
    std::string checkByClicks(const char* screenshot) {
        MessageBoxClick ok("OK");
        MenuRef solve = openMenuByClick(mainFrameWindow, "Solve");
        EXPECT_NE(solve, nullptr);
        if (!solve) return "";
        MenuRef checks = getBoundSubmenu(menuCheckConnectivity);
        EXPECT_TRUE(clickMenuItem(solve, "Check Connectivity"));
        EXPECT_TRUE(waitForShownPopup(checks));
        EXPECT_TRUE(clickMenuItem(checks, "Element"));
        pumpProgramUntil([] { return false; }, 300);
        saveScreenshot(mainFrameWindow, screenshot);
        return ok.text();
    }
};

TEST_F(ElementConnectivityMenu, TheSolveMenuTellsOfElementsApart) {
    struct Case {
        bool shared;
        const char* notice;
        const char* screenshot;
    };
    const Case cases[] = {
        {true, "There is no incompatible element.", "connectivity-one-piece"},
        {false, "There is an incompatible element group.", "connectivity-one-element-apart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        TearDown();
        SetUp();
        useKind(elementPlaneStress);
        buildStripAndOneMore(material(elementPlaneStress, 1000, 0.3), c.shared, c.shared, c.shared, true);
        openSavedModelInView();
        EXPECT_EQ(checkByClicks(c.screenshot), c.notice);
    }
}

}  // namespace
