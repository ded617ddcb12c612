// Node absorption: which target a node joins, the status texts, interface volumes left
// alone, curves and line elements following their nodes, the dialogs answered, and two
// plane-stress blocks made one by absorbing their joint and pulled as one strip.
#include <gtest/gtest.h>

#include "graphics/views/views.h"
#include "mesh/node_coalescing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/product_variants.h"
#include "tests/analysis/solved_model_fixture.h"
#include "graphics/views/view_projection.h"
#include "platform/input_simulation.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/view_images.h"
#include "tests/support/report_recorder.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class NodeAbsorption : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        nodeAbsorption().absorptionTolerance = 1.0;
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        nodeAbsorption() = NodeAbsorptionState{};
        SolvedModel::TearDown();
    }
    static Node* at(double x, double y = 0) { return node(x, y); }
};

// Binary-exact positions, tolerance 1: targets 0 and 1.5 lie apart, so neither takes the other.
TEST_F(NodeAbsorption, ANodeJoinsTheNearestTargetAndTheFirstOnATie) {
    struct Case {
        double x;
        int target;   // 0 the first, 1 the second, -1 none
    } cases[] = {{0.875, 1}, {0.75, 0}, {0.5, 0}, {1.25, 1}, {2.75, -1}};
    for (const Case& c : cases) {
        startFreshModel();
        Node* first = at(0), *second = at(1.5), *n = at(c.x);
        first->selected = second->selected = 1;
        collectAbsorptionForSelectedNodes();
        const Node* expected = c.target < 0 ? nullptr : c.target == 0 ? first : second;
        EXPECT_EQ(n->workLink, expected) << c.x;
        EXPECT_EQ(first->workLink, nullptr);
        EXPECT_EQ(second->workLink, nullptr);
    }
}

TEST_F(NodeAbsorption, TheStatusTextCountsAbsorbedNodesAndTargets) {
    struct Case {
        int absorbed, targets;
        ProductVariant variant;
        uint8_t korean;
        const char* text;
    } cases[] = {{1, 1, variantStandard, 0, "1 node was absorbed into 1 node."},
                 {5, 1, variantStandard, 0, "5 nodes were absorbed into 1 node"},
                 {6, 2, variantStandard, 0, "6 nodes were absorbed into 2 nodes"},
                 // The Korean twins belong to the greenhouse edition while its Korean texts are on.
                 {1, 1, variantGreenhouse, 1, "1개 절점이 1개 절점에 흡수되었습니다."},
                 {5, 1, variantGreenhouse, 1, "5개 절점이 1개 절점에 흡수되었습니다"},
                 {6, 2, variantGreenhouse, 1, "6개 절점이 2개 절점에 흡수되었습니다"},
                 {6, 2, variantGreenhouse, 0, "6 nodes were absorbed into 2 nodes"},
                 {6, 2, variantStandard, 1, "6 nodes were absorbed into 2 nodes"}};
    const ProductVariant keptVariant = productVariant;
    const uint8_t keptKorean = greenhouseKoreanTexts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        startFreshModel();
        productVariant = c.variant;
        greenhouseKoreanTexts = c.korean;
        // Targets 10 apart, each with its share of absorbed nodes at 0.5 around it.
        for (int t = 0; t < c.targets; ++t) {
            Node* target = at(10.0 * t);
            target->selected = 1;
            for (int k = 0; k < c.absorbed / c.targets; ++k) at(10.0 * t + 0.5, 0.125 * k);
        }
        collectAbsorptionForSelectedNodes();
        AbsorptionCounts counts = countAbsorption();
        EXPECT_EQ(counts.absorbed, c.absorbed);
        EXPECT_EQ(counts.targets, c.targets);
        char text[128];
        formatAbsorptionStatus(counts, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
    productVariant = keptVariant;
    greenhouseKoreanTexts = keptKorean;
}

TEST_F(NodeAbsorption, NothingToAbsorbIsNoticedInTheEditionsLanguage) {
    const ProductVariant keptVariant = productVariant;
    const uint8_t keptKorean = greenhouseKoreanTexts;
    const struct { ProductVariant variant; uint8_t korean; const char* notice; } cases[] = {
        {variantStandard, 0, "No node absorpsion."},
        {variantGreenhouse, 1, "흡수된 절점이 없습니다."},
        {variantGreenhouse, 0, "No node absorpsion."}};
    for (const auto& c : cases) {
        startFreshModel();
        at(0);
        productVariant = c.variant;
        greenhouseKoreanTexts = c.korean;
        ReportRecorder recorder;
        EXPECT_FALSE(confirmNodeAbsorption());
        EXPECT_EQ(recorder.notices(), std::vector<std::string>{c.notice});
    }
    productVariant = keptVariant;
    greenhouseKoreanTexts = keptKorean;
}

TEST_F(NodeAbsorption, ATypedToleranceThatIsNoRealKeepsTheOldOne) {
    EXPECT_EQ(handleNodeAbsorptionCommand(-1.0, true, absorptionToleranceItem), 0);
    EXPECT_EQ(handleNodeAbsorptionCommand(0, false, itemOk), -1);
    EXPECT_DOUBLE_EQ(nodeAbsorption().absorptionTolerance, 1.0);
    EXPECT_EQ(handleNodeAbsorptionCommand(0.25, true, absorptionToleranceItem), 0);
    EXPECT_EQ(handleNodeAbsorptionCommand(0, false, itemOk), 1);
    EXPECT_DOUBLE_EQ(nodeAbsorption().absorptionTolerance, 0.25);
    EXPECT_EQ(handleNodeAbsorptionCommand(0.5, true, absorptionToleranceItem), 0);
    EXPECT_EQ(handleNodeAbsorptionCommand(0, false, itemCancel), -1);
    EXPECT_DOUBLE_EQ(nodeAbsorption().absorptionTolerance, 0.25);
}

// Curve a runs 0-1 with its end point 4e-6 off its last node n1; curve b is one line
// element from m0 = 1.005 to m1 = 1.01, its end point 2e-5 off m1. Both n1 and m1 go
// into m0: a's end point follows (within 1e-5), b's does not, and b's only element,
// its two nodes now one, goes.
TEST_F(NodeAbsorption, CurveEndsFollowTheirNodesAndCollapsedLineElementsGo) {
    nodeAbsorption().absorptionTolerance = 0.02;
    Node* n0 = at(0), *n1 = at(1), *m0 = at(1.005), *m1 = at(1.01);
    Curve* a = edgeCurve({n0, n1});
    Curve* b = edgeCurve({m0, m1});
    double start[3] = {0, 0, 0}, end[3] = {1.000004, 0, 0}, far[3] = {1.01 + 2e-5, 0, 0};
    a->endPoints[0] = findOrAddPoint(start);
    a->endPoints[1] = findOrAddPoint(end);
    b->endPoints[1] = findOrAddPoint(far);
    m0->selected = 1;
    collectAbsorptionForSelectedNodes();
    EXPECT_EQ(countAbsorption().absorbed, 2);
    applyNodeAbsorption();
    EXPECT_EQ(a->endPoints[1]->coordinates[0], 1.005) << "within 1e-5: moved onto the node";
    EXPECT_EQ(b->endPoints[1]->coordinates[0], 1.01 + 2e-5) << "farther: kept";
    EXPECT_EQ(a->nodes[1], m0);
    EXPECT_EQ(a->lineElementCount, 1);
    EXPECT_EQ(b->lineElementCount, 0);
    EXPECT_EQ(b->nodeCount, 1);
    EXPECT_EQ(b->nodes[0], m0);
    EXPECT_EQ(modelTables.nodeCount, 2);
}

// Two blocks L x 1 of one 8-node element each meet at x = L with three coincident
// nodes each. Absorbed, they are one strip 2L long: on rollers at x = 0 and pulled by p
// over its right end, sigma_x = p everywhere and the end moves p 2L / E. The element
// library's Gauss points carry seven decimals, hence 1e-6.
TEST_F(NodeAbsorption, TwoBlocksAbsorbedAlongTheirJointCarryTheirPullAsOne) {
    constexpr double E = 2000.0, nu = 0.3, p = 5.0, L = 1.5;
    useKind(elementPlaneStress);
    PropertySet* set = material(elementPlaneStress, E, nu);
    QuadraticMesh left = quadraticMesh(set, 0.0, L, 0.0, 1.0, 1, 1);
    QuadraticMesh right = quadraticMesh(set, L, 2 * L, 0.0, 1.0, 1, 1);
    ASSERT_EQ(modelTables.nodeCount, 16);
    BoundarySet* roller = support(1);
    for (Node* n : left.column(0)) n->boundarySet = roller;
    left.at(0, 0)->boundarySet = support(3);
    const std::vector<Node*> end = right.column(2);
    load(loadNodalForce, loadDirectionX, p / 6, loadObjectNodes, {end[0], end[2]});
    load(loadNodalForce, loadDirectionX, 2 * p / 3, loadObjectNodes, {end[1]});
    nodeAbsorption().absorptionTolerance = 1e-6;
    modelTables.surfaceMeshTable[0]->selected = 1;
    collectAbsorptionForSelectedSurfaces();
    EXPECT_EQ(countAbsorption().absorbed, 3);
    EXPECT_EQ(countAbsorption().targets, 3);
    applyNodeAbsorption();
    ASSERT_EQ(modelTables.nodeCount, 13);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(right.elements[0]->nodes[j == 0 ? 0 : j == 1 ? 7 : 6], left.column(2)[j]);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (const Node* n : end) {
        const std::vector<double> u = nodeValues(resultNodalValues, n, 2);
        EXPECT_NEAR(u[0], p * 2 * L / E, 1e-6 * p * L / E);
    }
    const std::vector<double> sx = component(resultStresses, 0);
    ASSERT_FALSE(sx.empty());
    for (double s : sx) EXPECT_NEAR(s, p, 1e-6 * p);
}

// Edit > "Absorb Nodes" in the running program: the left triangle picked by a click, the
// tolerance typed into its dialog, the status question answered O.K. The right triangle
// lies 0.005 off; its nodes b2 and c2 are listed by an interface volume and stay.
class AbsorptionInTheView : public InRunningFrame<NodeAbsorption> {
protected:
    void SetUp() override {
        InRunningFrame<NodeAbsorption>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        useKind(elementPlaneStress);
        PropertySet* set = material(elementPlaneStress, 1000.0, 0.25);
        Node* a = at(0), *b = at(1), *c = at(0, 1);
        Node* a2 = at(0.005), *b2 = at(1.005), *c2 = at(0.005, 1);
        surfaceOf({elementOf({a, b, c}, set, 2)});
        surfaceOf({elementOf({a2, b2, c2}, set, 2)});
        VolumeMesh* seam = createVolumeMeshRecord();
        seam->kindCode = interfaceVolumeCode;
        seam->nodeCount = 2;
        seam->nodes = allocateArray<Node*>(2);
        seam->nodes[0] = b2, seam->nodes[1] = c2;
        appendVolumeMesh(seam);
        openSavedModelInView();
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        InRunningFrame<NodeAbsorption>::TearDown();
    }
};

std::string statusLine, warningLine;
bool answered = false;
void answerAbsorption(WindowRef dialog, uint16_t number) {
    if (number == absorptionToleranceDialog) {
        typeIntoDialogItem(dialog, absorptionToleranceItem, "0.01");
        pressDialogItem(dialog, itemOk);
    } else if (number == absorptionStatusDialog) {
        char text[dialogTextCapacity] = {};
        getDialogItemText(dialog, 4, text);
        statusLine = text;
        getDialogItemText(dialog, 8, text);
        warningLine = text;
        saveScreenshot(dialog, "node-absorption-status");
        pressDialogItem(dialog, itemOk);
        answered = true;
    }
}

TEST_F(AbsorptionInTheView, TheClickedMeshTakesTheNearNodesButNotThoseOfAnInterfaceVolume) {
    if (HasFatalFailure()) return;
    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    ASSERT_EQ(modelTables.nodeCount, 6);
    SurfaceMesh* left = modelTables.surfaceMeshTable[0];
    SurfaceMesh* right = modelTables.surfaceMeshTable[1];
    ASSERT_LT(left->nodes[0]->coordinates[0], 0.001) << "the file keeps the table order";
    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceMesh));
    double inside[3] = {0.2, 0.2, 0};
    int32_t w[2];
    projectPointToWindow(inside, w);
    clickInView(w[0], w[1]);
    static SurfaceMesh* picked;
    picked = left;
    ASSERT_TRUE(pumpUntil([] { return picked->selected == 1; }, 3000));
    setModalDialogObserver(answerAbsorption);
    statusLine.clear();
    answered = false;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Absorb Nodes"));
    ASSERT_TRUE(pumpUntil([] { return answered && modelTables.nodeCount == 5; }, 5000));
    saveScreenshot(mainFrameWindow, "node-absorption-done");
    EXPECT_DOUBLE_EQ(nodeAbsorption().absorptionTolerance, 0.01);
    EXPECT_EQ(statusLine, "1 node was absorbed into 1 node.");
    EXPECT_EQ(warningLine, "Absorbed node(s) cannot be recovered!");
    EXPECT_EQ(right->elements[0]->nodes[0], left->elements[0]->nodes[0]);
    EXPECT_NEAR(right->elements[0]->nodes[1]->coordinates[0], 1.005, 1e-15);
    EXPECT_NEAR(right->elements[0]->nodes[2]->coordinates[0], 0.005, 1e-15);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
}

// Pure red pixels of the view's image within `reach` of the point's pixel, and in all.
struct RedCount {
    int32_t near = 0, all = 0;
};
RedCount redPixelsAround(const double point[3], int32_t reach) {
    PicturePixels p;
    EXPECT_TRUE(readViewPixels(&p));
    int32_t w[2];
    projectPointToWindow(point, w);
    RedCount count;
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x) {
            if ((p.pixels[(size_t)y * p.width + x] & 0xffffffu) != 0xff0000u) continue;
            ++count.all;
            if (std::abs(x - w[0]) <= reach && std::abs(y - w[1]) <= reach) ++count.near;
        }
    return count;
}

// The absorbed node's place is marked in red over the redrawn view, and nothing else is;
// the next drawing of the view takes the mark away.
TEST_F(AbsorptionInTheView, TheAbsorbedNodesPlaceIsMarkedInRedUntilTheViewIsDrawnAgain) {
    if (HasFatalFailure()) return;
    const double absorbedAt[3] = {0.005, 0, 0};
    ASSERT_EQ(redPixelsAround(absorbedAt, 4).all, 0) << "a view with no red before";
    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceMesh));
    double inside[3] = {0.2, 0.2, 0};
    int32_t w[2];
    projectPointToWindow(inside, w);
    clickInView(w[0], w[1]);
    static SurfaceMesh* picked;
    picked = modelTables.surfaceMeshTable[0];
    ASSERT_TRUE(pumpUntil([] { return picked->selected == 1; }, 3000));
    setModalDialogObserver(answerAbsorption);
    answered = false;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Absorb Nodes"));
    ASSERT_TRUE(pumpUntil([] { return answered && modelTables.nodeCount == 5; }, 5000));
    saveScreenshot(mainFrameWindow, "node-absorption-red-mark");
    // The marker is a 6 by 6 outline about the node's pixel.
    const RedCount marked = redPixelsAround(absorbedAt, 4);
    EXPECT_GE(marked.near, 16);
    EXPECT_EQ(marked.all, marked.near);
    requestRedraw(viewRedrawGraphic);
    EXPECT_EQ(redPixelsAround(absorbedAt, 4).all, 0);
}

}  // namespace
