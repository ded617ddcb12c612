// Element connectivity of the Solve menu: which elements form one piece (meshes start
// whole, then groups grow over enough shared nodes), and the notice the user gets from
// Solve > Check Connectivity > Element in the running program.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/options/connectivity_checks.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/model_file_layout.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "model/element_type_codes.h"
#include "platform/menus.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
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
            freeBlock(mesh->elements);
            freeBlock(mesh->nodes);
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
        freeElementRecord(e);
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

// Nodes no analysis element uses: those of a mesh or a curve without a property, not
// those of a curve whose members carry no stiffness of their own.
TEST_F(ElementConnectivity, IncompatibleNodesAreThoseNoElementUses) {
    struct Case {
        const char* name;
        int extra;   // 0 none, 1 a mesh without a property, 2 an embedded bar, 3 a bare curve
        size_t found;
    };
    const Case cases[] = {
        {"one mesh", 0, 0},
        {"a mesh without a property", 1, 4},
        {"a curve of embedded bars", 2, 0},
        {"a curve without a property", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        useKind(elementPlaneStress);
        quadraticMesh(material(elementPlaneStress, 1000, 0.3), 0, 3, 0, 1, 3, 1);
        if (c.extra == 1) surfaceOf({elementOf({node(5, 0), node(6, 0), node(6, 1), node(5, 1)}, nullptr, 2)});
        if (c.extra >= 2) {
            Curve* bar = edge({node(5, 0), node(6, 0)});
            if (c.extra == 2) bar->lineElements[0]->propertySet = material(elementEmbeddedBar, 1000, 0.0);
            else bar->lineElements[0]->propertySet = nullptr;
        }
        std::vector<Node*> found = findIncompatibleNodes();
        EXPECT_EQ(found.size(), c.found);
        for (const Node* n : found) EXPECT_GE(n->coordinates[0], 5.0);
    }
}

// Solid elements whose shape ratio is all but zero are bad; others are not looked at.
TEST_F(ElementConnectivity, BadSolidsAreTheFlatOnes) {
    struct Case {
        const char* name;
        int16_t type;
        double topHeight;   // 0: the top face lies on the bottom one
        bool bad;
    };
    const Case cases[] = {
        {"a unit cube", elementSolid, 1.0, false},
        {"a flat solid brick", elementSolid, 0.0, true},
        {"a brick of height 1e-6", elementSolid, 1e-6, true},
        {"a brick of height 0.01", elementSolid, 0.01, false},
        {"a flat volume heat brick", elementVolumeHeat, 0.0, true},
        {"a flat volume seepage brick", elementVolumeSeepage, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        useKind(c.type);
        PropertySet* set = material(c.type, 1000, 0.3);
        std::vector<Node*> corners;
        for (double z : {0.0, c.topHeight})
            for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) corners.push_back(node(x, y, z));
        Element* brick = elementOf(corners, set, 3);
        volumeWith({brick});
        std::vector<Element*> bad = findBadSolidElements();
        EXPECT_EQ(bad.size(), c.bad ? 1u : 0u);
    }
}

class ElementConnectivityMenu : public InRunningFrame<ElementConnectivity> {
protected:
    // Solve > Check Connectivity > the item, by clicks; the program's answers are left
    // to the caller.
    static void chooseCheck(const char* item) {
        MenuRef solve = openMenuByClick(mainFrameWindow, "Solve");
        ASSERT_NE(solve, nullptr);
        MenuRef checks = getBoundSubmenu(menuCheckConnectivity);
        ASSERT_TRUE(clickMenuItem(solve, "Check Connectivity"));
        ASSERT_TRUE(waitForShownPopup(checks));
        ASSERT_TRUE(clickMenuItem(checks, item));
        pumpProgramUntil([] { return false; }, 300);
    }
    // The notice of Element.
    std::string checkByClicks(const char* screenshot) {
        MessageBoxClick ok("OK");
        chooseCheck("Element");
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

// Solve > Check Connectivity > Node: "Show" marks the nodes no element uses in pink;
// "Delete" takes the mesh and the curve they belong to; then none is left.
TEST_F(ElementConnectivityMenu, TheNodeCheckShowsOrDeletesWhatNoElementUses) {
    useKind(elementPlaneStress);
    quadraticMesh(material(elementPlaneStress, 1000, 0.3), 0, 3, 0, 1, 3, 1);
    surfaceOf({elementOf({node(4, 0), node(5, 0), node(5, 1), node(4, 1)}, nullptr, 2)});
    edge({node(4, 2), node(5, 2)})->lineElements[0]->propertySet = nullptr;
    openSavedModelInView();
    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    ASSERT_EQ(modelTables.curveCount, 1);

    static std::string message;
    static int16_t answer;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 415) return;
        char text[128] = "";
        getItemWindowText(getDialogItem(dialog, 3), text, sizeof text);
        message = text;
        saveScreenshot(dialog, "node-connectivity-question");
        clickDialogButton(getDialogItem(dialog, answer));
    });

    answer = 1;   // Show
    message.clear();
    chooseCheck("Node");
    EXPECT_EQ(message, "There are 6 incompatible nodes.");
    saveScreenshot(mainFrameWindow, "node-connectivity-shown");
    Picture shown = Picture::of(ViewCanvas.dc);
    ColorRef pink = stockPenColor(penPink1);
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) {
        const Node* node = modelTables.nodeTable[n];
        bool apart = node->coordinates[0] >= 4.0;
        // The marker is a square outline 2 to 3 pixels around the node.
        int32_t at[2];
        projectPointToWindow(node->coordinates, at);
        EXPECT_EQ(shown.near(at[0] - 2, at[1] - 2, 0, pink), apart)
            << node->coordinates[0] << ", " << node->coordinates[1];
    }
    EXPECT_EQ(modelTables.surfaceMeshCount, 2) << "showing deletes nothing";

    answer = 6;   // Delete
    chooseCheck("Node");
    EXPECT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.curveCount, 0);
    EXPECT_EQ(modelTables.nodeCount, 18);
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) EXPECT_LE(modelTables.nodeTable[n]->coordinates[0], 3.0);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    setModalDialogObserver(nullptr);

    MessageBoxClick ok("OK");
    chooseCheck("Node");
    EXPECT_EQ(ok.text(), "There is no incompatible node.");
}

// Solve > Check Connectivity > Invalid Element: the flat brick of the second volume is
// told and listed in "Invalid.txt" by its place in the element list and in its volume.
TEST_F(ElementConnectivityMenu, InvalidElementListsTheFlatBrick) {
    useKind(elementSolid);
    PropertySet* set = material(elementSolid, 1000, 0.3);
    auto brick = [&](double x0, double height) {
        std::vector<Node*> corners;
        for (double z : {0.0, height})
            for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}) corners.push_back(node(x0 + x, y, z));
        return elementOf(corners, set, 3);
    };
    volumeWith({brick(0, 1)});
    volumeWith({brick(2, 1), brick(4, 0)});
    openSavedModelInView();
    std::filesystem::remove("Invalid.txt");

    MessageBoxClick ok("OK");
    chooseCheck("Invalid Element");
    saveScreenshot(mainFrameWindow, "invalid-element");
    EXPECT_EQ(ok.text(), "There is an bad element.");
    std::ifstream list("Invalid.txt");
    ASSERT_TRUE(list.good()) << std::filesystem::current_path();
    std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "\n\nBad element list (assigned element number) 4 \n3 \n"
                    "\n\nBad element list (volume and element number) 4 \nVolume 2, Elem No. 2\n");
}

}  // namespace
