// Node and element renumbering on a structured mesh with shuffled tables and on a
// plate with holes: the tables are permuted, never changed otherwise; the half bandwidth
// and the front drop; Reject keeps the order; Stop in the progress dialog keeps the best
// order so far. Reverse Cuthill-McKee, computed here, is printed beside them as a
// reference only.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/options/results_discard.h"
#include "analysis/solvers/solution_storage.h"
#include "mesh/boundary_node_order.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_mesher.h"
#include "mesh/renumbering.h"
#include "mesh/renumbering_dialogs.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/memory_blocks.h"
#include "shell/command_dispatch.h"
#include "shell/menu_ids.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/running_frame.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <queue>
#include <random>
#include <set>
#include <unordered_map>

namespace {

// Half bandwidth of a node order (positions) over the element connectivity.
int32_t bandwidthOf(const std::vector<Node*>& order) {
    std::unordered_map<Node*, int32_t> at;
    for (size_t i = 0; i < order.size(); ++i) at[order[i]] = static_cast<int32_t>(i);
    int32_t widest = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        for (int a = 0; a < element->nodeCount; ++a)
            for (int b = 0; b < element->nodeCount; ++b)
                widest = std::max(widest, std::abs(at[element->nodes[a]] - at[element->nodes[b]]));
    }
    return widest;
}

// Reverse Cuthill-McKee from a node of least degree.
std::vector<Node*> reverseCuthillMcKee() {
    std::map<Node*, std::set<Node*>> neighbours;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        for (int a = 0; a < element->nodeCount; ++a)
            for (int b = 0; b < element->nodeCount; ++b)
                if (a != b) neighbours[element->nodes[a]].insert(element->nodes[b]);
    }
    std::vector<Node*> order;
    std::set<Node*> seen;
    Node* start = nullptr;
    for (auto& [n, list] : neighbours)
        if (!start || list.size() < neighbours[start].size()) start = n;
    std::queue<Node*> queue;
    queue.push(start);
    seen.insert(start);
    while (!queue.empty()) {
        Node* n = queue.front();
        queue.pop();
        order.push_back(n);
        std::vector<Node*> next(neighbours[n].begin(), neighbours[n].end());
        std::sort(next.begin(), next.end(), [&](Node* a, Node* b) { return neighbours[a].size() < neighbours[b].size(); });
        for (Node* m : next)
            if (seen.insert(m).second) queue.push(m);
    }
    std::reverse(order.begin(), order.end());
    return order;
}

// What the result dialog of a renumbering showed, and the button the test presses in it.
struct ResultDialog {
    uint16_t number = 0;
    int32_t original = -1, reduced = -1;
};
ResultDialog shownResult;
int16_t resultButton = renumberingAcceptItem;

void answerResultDialog(WindowRef dialog, uint16_t number) {
    if (number < nodeRenumberingProgressDialog || number > elementRenumberingPreparingDialog) return;
    shownResult.number = number;
    getDialogItemInt(dialog, 4, &shownResult.original);
    getDialogItemInt(dialog, 5, &shownResult.reduced);
    clickDialogButton(getDialogItem(dialog, resultButton));
}

std::vector<Node*> nodeTable() { return {modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount}; }
std::vector<Element*> elementTable() { return {modelTables.elementTable, modelTables.elementTable + modelTables.elementCount}; }

class Renumbering : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        savedDof = analysisSetup.dofLayout.dofPerNode;
        analysisSetup.dofLayout.dofPerNode = 2;
        set = propertySet(elementPlaneStress);
        shownResult = {};
        resultButton = renumberingAcceptItem;
        setModalDialogObserver(answerResultDialog);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        analysisSetup.dofLayout.dofPerNode = savedDof;
        EmptyModel::TearDown();
    }

    // A grid of quadrilaterals, long in x, its node and element tables shuffled.
    void shuffledGrid(int nx, int ny) {
        std::vector<std::vector<Node*>> grid(nx + 1, std::vector<Node*>(ny + 1));
        for (int i = 0; i <= nx; ++i)
            for (int j = 0; j <= ny; ++j) grid[i][j] = node(i, j);
        std::vector<Element*> elements;
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                elements.push_back(element({grid[i][j], grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1]}, set));
        surfaceWith(elements);
        std::mt19937 random(7);
        std::shuffle(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount, random);
        std::shuffle(elements.begin(), elements.end(), random);
        setElementTable(elements.data(), static_cast<int32_t>(elements.size()));
    }

    // The plate with two holes meshed by the region mesher, entered as model nodes and elements.
    void holedPlate() {
        finishRegionMeshRun();
        autoMeshElementShape = autoShapeTriangles;
        autoMeshElementOrder = 1;
        auto at = [](double x, double y) {
            double p[3] = {x, y, 0};
            return createRegionNode(p);
        };
        auto line = [&](RegionNode* a, RegionNode* b, int n) {
            RegionCurve curve{};
            curve.nodes.push_back(a);
            for (int k = 1; k < n; ++k)
                curve.nodes.push_back(at(a->coordinates[0] + (b->coordinates[0] - a->coordinates[0]) * k / n,
                                         a->coordinates[1] + (b->coordinates[1] - a->coordinates[1]) * k / n));
            curve.nodes.push_back(b);
            regionCurves.push_back(curve);
        };
        RegionNode* c[4] = {at(0, 0), at(10, 0), at(10, 4), at(0, 4)};
        for (int i = 0; i < 4; ++i) line(c[i], c[(i + 1) % 4], i % 2 == 0 ? 30 : 12);
        for (double cx : {3.0, 7.0}) {
            RegionCurve circle{};
            for (int k = 0; k < 24; ++k)
                circle.nodes.push_back(at(cx + std::cos(k * 2 * M_PI / 24), 2 + std::sin(k * 2 * M_PI / 24)));
            circle.nodes.push_back(circle.nodes.front());
            regionCurves.push_back(circle);
        }
        ASSERT_TRUE(meshRegionBySubdivision());
        std::unordered_map<RegionNode*, Node*> made;
        for (RegionNode* n : regionMeshLists.usedNodes) made[n] = node(n->coordinates[0], n->coordinates[1]);
        std::vector<Element*> elements;
        for (RegionElement* e : regionMeshLists.elements)
            elements.push_back(element({made[e->nodes[0]], made[e->nodes[1]], made[e->nodes[2]]}, set));
        finishRegionMeshRun();
        surfaceWith(elements);
        setElementTable(elements.data(), static_cast<int32_t>(elements.size()));
    }

    int16_t savedDof;
    PropertySet* set;
};

TEST_F(Renumbering, NodeOrderIsAPermutationWithASmallerHalfBandwidth) {
    REQUIRE_WINDOW_SYSTEM();
    for (int model = 0; model < 2; ++model) {
        if (model == 0) shuffledGrid(24, 4);
        else holedPlate();
        shownResult = {};
        std::vector<Node*> before = nodeTable();
        std::vector<Element*> elements = elementTable();
        std::vector<std::vector<Node*>> connectivity;
        for (Element* e : elements) connectivity.emplace_back(e->nodes, e->nodes + e->nodeCount);
        std::map<Node*, std::vector<double>> positions;
        for (Node* n : before) positions[n] = {n->coordinates[0], n->coordinates[1], n->coordinates[2]};
        int32_t original = bandwidthOf(before);
        int32_t reference = bandwidthOf(reverseCuthillMcKee());
        optimizeNodeNumbering(true);
        std::vector<Node*> after = nodeTable();
        EXPECT_EQ(std::multiset<Node*>(before.begin(), before.end()), std::multiset<Node*>(after.begin(), after.end()));
        for (size_t i = 0; i < elements.size(); ++i)
            EXPECT_EQ(std::vector<Node*>(elements[i]->nodes, elements[i]->nodes + elements[i]->nodeCount), connectivity[i]);
        for (Node* n : after) EXPECT_EQ(positions[n], std::vector<double>(n->coordinates, n->coordinates + 3));
        int32_t reduced = bandwidthOf(after);
        EXPECT_LT(reduced, original);
        EXPECT_EQ(equationHalfBandwidth, reduced * 2);
        std::printf("%s: half bandwidth %d before, %d after, %d by reverse Cuthill-McKee (node positions)\n",
                    model == 0 ? "shuffled grid" : "holed plate", original, reduced, reference);
        // The figures shown are node positions times the two DOFs of a node.
        EXPECT_EQ(shownResult.number, nodeRenumberingCompletedDialog);
        EXPECT_EQ(shownResult.original, original * 2);
        EXPECT_EQ(shownResult.reduced, reduced * 2);
        startFreshModel();
        set = propertySet(elementPlaneStress);
    }
}

TEST_F(Renumbering, ElementOrderCutsTheFrontAndRejectKeepsTheTables) {
    REQUIRE_WINDOW_SYSTEM();
    for (int model = 0; model < 2; ++model) {
        if (model == 0) shuffledGrid(24, 4);
        else holedPlate();
        std::vector<Node*> nodes = nodeTable();
        std::vector<Element*> before = elementTable();
        int32_t original = measureElementFront();
        resultButton = renumberingRejectItem;
        optimizeElementNumbering(true);
        EXPECT_EQ(shownResult.number, elementRenumberingCompletedDialog);
        EXPECT_EQ(shownResult.original, original);
        optimizeNodeNumbering(true);
        EXPECT_EQ(elementTable(), before);
        EXPECT_EQ(nodeTable(), nodes);
        resultButton = renumberingAcceptItem;
        optimizeElementNumbering(true);
        std::vector<Element*> after = elementTable();
        EXPECT_EQ(std::multiset<Element*>(before.begin(), before.end()), std::multiset<Element*>(after.begin(), after.end()));
        int32_t reduced = measureElementFront();
        EXPECT_LT(reduced, original);
        EXPECT_EQ(shownResult.reduced, reduced);
        std::printf("%s: front %d before, %d after (DOFs)\n", model == 0 ? "shuffled grid" : "holed plate", original, reduced);
        startFreshModel();
        set = propertySet(elementPlaneStress);
    }
}

// From the Solve menu of a solved model: the question before discarding its results is
// asked even while the solution is kept for quiet re-solves; Cancel leaves the tables,
// the results and the kept-solution switch, O.K. discards the results and renumbers.
TEST_F(Renumbering, TheSolveMenuAsksBeforeDiscardingResults) {
    REQUIRE_WINDOW_SYSTEM();
    shuffledGrid(24, 4);
    static int32_t button;
    static uint16_t asked;
    // O.K. in the question, then Accept in the result.
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number == 397) asked = number;
        clickDialogButton(getDialogItem(dialog, button));
    });
    const uint8_t confirm = confirmResultDiscardOnAttributes;
    confirmResultDiscardOnAttributes = 1;
    std::vector<Element*> before = elementTable();
    struct Case {
        int32_t button;
        bool renumbered;
    } cases[] = {{itemCancel, false}, {itemOk, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renumbered ? "O.K." : "Cancel");
        button = c.button;
        asked = 0;
        analysisSetup.solutionState = 3;
        solveState.silentSolveFlag = 1;
        analysisSettings.reanalysis = 1;
        dispatchMenuCommand(menuSolve, 2, 0);
        EXPECT_EQ(asked, 397);
        EXPECT_EQ(elementTable() != before, c.renumbered);
        EXPECT_EQ(analysisSetup.solutionState, c.renumbered ? 1 : 3);
        EXPECT_EQ(solveState.silentSolveFlag, 1);
        EXPECT_EQ(analysisSettings.reanalysis, 1);
    }
    setModalDialogObserver(nullptr);
    confirmResultDiscardOnAttributes = confirm;
    solveState.silentSolveFlag = 0;
    analysisSettings.reanalysis = 0;
    analysisSetup.solutionState = 1;
}

// The outer boundary's marks without the dialog: a free curve is boundary; two curves
// through the same nodes, each bounding its own square, are inside; in a 3-D model without
// volume meshes every surface mesh is boundary.
TEST_F(Renumbering, OuterBoundaryMarksFollowTheSharedAndTwinObjects) {
    int16_t dimension = analysisSettings.analysisDimension;
    Node* a[2][2] = {{node(0, 0), node(0, 1)}, {node(1, 0), node(1, 1)}};
    Node* b[2][2] = {{a[1][0], a[1][1]}, {node(2, 0), node(2, 1)}};
    Node* loose[2] = {node(5, 0), node(5, 1)};
    Curve* twinA = edgeCurve({a[1][0], a[1][1]});
    Curve* twinB = edgeCurve({b[0][0], b[0][1]});
    edgeCurve({loose[0], loose[1]});
    SurfaceMesh* left = surfaceWith({element({a[0][0], a[1][0], a[1][1], a[0][1]}, set)});
    SurfaceMesh* right = surfaceWith({element({b[0][0], b[1][0], b[1][1], b[0][1]}, set)});
    for (auto [mesh, curve] : {std::pair{left, twinA}, std::pair{right, twinB}}) {
        mesh->curves = allocateArray<Curve*>(1);
        mesh->curveCount = 1;
        mesh->curves[0] = curve;
    }
    auto marked = [] {
        std::vector<uint8_t> marks = markOuterBoundaryNodes();
        std::set<Node*> nodes;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (marks[(size_t)i]) nodes.insert(modelTables.nodeTable[i]);
        return nodes;
    };
    analysisSettings.analysisDimension = 2;
    EXPECT_EQ(marked(), (std::set<Node*>{loose[0], loose[1]}));
    analysisSettings.analysisDimension = 3;
    EXPECT_EQ(marked(), (std::set<Node*>{a[0][0], a[0][1], a[1][0], a[1][1], b[1][0], b[1][1]}));
    analysisSettings.analysisDimension = dimension;
}

// Coordinate order: z first, but a z within the tolerance is level, so y decides; the
// order is made once per model, and a changed order drops the results stored by node.
TEST_F(Renumbering, CoordinateOrderTakesLevelZByYAndRunsOncePerModel) {
    struct Case {
        double a[3], b[3];
        bool aFirst;
    } cases[] = {
        {{0, 5, 0}, {0, 0, 0.0005}, false},   // z level within 0.001: y orders
        {{0, 0, 0.002}, {0, 5, 0}, false},    // z apart: z orders
        {{3, 1, 1}, {1, 1, 1.0004}, false},   // y and z level: x orders
        {{1, 0, 0}, {3, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a[2]);
        startFreshModel();
        Node* a = node(c.a[0], c.a[1], c.a[2]);
        Node* b = node(c.b[0], c.b[1], c.b[2]);
        analysisSetup.solutionState = 3;
        modelFileState.modelModifiedFlag = 0;
        EXPECT_EQ(sortNodesByCoordinates(), !c.aFirst);
        EXPECT_EQ(modelTables.nodeTable[0], c.aFirst ? a : b);
        EXPECT_EQ(modelTables.nodeTable[1], c.aFirst ? b : a);
        EXPECT_EQ(modelTables.nodeTable[0]->index, 0);
        EXPECT_EQ(modelFileState.modelModifiedFlag, c.aFirst ? 0 : 1);
        EXPECT_EQ(analysisSetup.solutionState, c.aFirst ? 3 : 1);
    }
    // A second call without a new model leaves even a disordered table alone.
    std::swap(modelTables.nodeTable[0], modelTables.nodeTable[1]);
    Node* first = modelTables.nodeTable[0];
    EXPECT_FALSE(sortNodesByCoordinates());
    EXPECT_EQ(modelTables.nodeTable[0], first);
    nodeOrderState().coordinateSortDone = 0;
    EXPECT_TRUE(sortNodesByCoordinates());
    analysisSetup.solutionState = 1;
}

// Of coincident nodes the first node of a beam-interface element goes first; two unmarked
// coincident nodes are always exchanged when compared.
TEST_F(Renumbering, CoincidentNodesPutABeamInterfaceEndFirst) {
    Node* a = node(1, 1);
    Node* b = node(1, 1.0002);
    EXPECT_FALSE(isNodePairInCoordinateOrder(a, false, b));
    EXPECT_FALSE(isNodePairInCoordinateOrder(b, false, a));
    EXPECT_TRUE(isNodePairInCoordinateOrder(b, true, a));
    Element* elements[] = {element({b, node(2, 1)}, propertySet(elementBeamInterface)),
                           element({a, node(0, 1)}, set)};
    setElementTable(elements, 2);
    sortNodesByCoordinates();
    std::vector<Node*> order = nodeTable();
    EXPECT_LT(std::find(order.begin(), order.end(), b), std::find(order.begin(), order.end(), a));
}

class RenumberingInFrame : public InRunningFrame<Renumbering> {};

// From the Solve menu, as a user does it: Stop in the progress dialog ends the passes;
// the partial result shows the figures, and Accept keeps the best order found so far.
TEST_F(RenumberingInFrame, StopInTheProgressDialogKeepsTheBestOrderSoFar) {
    shuffledGrid(60, 20);
    int32_t original = bandwidthOf(nodeTable());
    static int attempts;
    static bool stopped;
    attempts = 0;
    stopped = false;
    struct Stopper {
        static void step(void*) {
            if (renumberingProgressDialog) {
                saveScreenshot(renumberingProgressDialog, "renumbering-progress");
                stopped = clickDialogItem(renumberingProgressDialog, renumberingStopItem);
                return;
            }
            if (++attempts < 20000) scheduleSimulatedInput(1, step, nullptr);
        }
    };
    scheduleSimulatedInput(1, Stopper::step, nullptr);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Optimize Node No."));
    pumpProgramUntil([] { return shownResult.number != 0; }, 20000);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(shownResult.number, nodeRenumberingStoppedDialog);
    EXPECT_EQ(shownResult.original, original * 2);
    int32_t reduced = bandwidthOf(nodeTable());
    EXPECT_EQ(shownResult.reduced, reduced * 2);
    EXPECT_LE(reduced, original);
    EXPECT_EQ(equationHalfBandwidth, reduced * 2);
    EXPECT_EQ(renumberingProgressDialog, nullptr);
    EXPECT_EQ(renumberingPreparingDialog, nullptr);
}

// Fronts of quadrilateral cells taken in a given order, two DOFs per node, counted by
// hand. A 3 x 2 rectangle row by row is widest at the end of its first row: the row's 4
// lower nodes minus the 2 closed plus the 4 of the next line, 6 nodes, 12 DOFs; column by
// column 5 nodes, 10. An L of a foot of three cells and an arm of two over its left cell:
// row by row 6 nodes, 12; arm top, foot end, corner cell, foot middle, arm middle opens
// 2 + 2 (the arm's base and the foot's end) + 4 for the corner, 8 nodes, 16.
TEST_F(Renumbering, FrontsOfARectangleAndAnLShapeCountedByHand) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> cells;  // lower left corners, in element order
        int32_t front;
    };
    const std::vector<Case> cases = {
        {"rectangle by rows", {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, 12},
        {"rectangle by columns", {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}, 10},
        {"L by rows", {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}}, 12},
        {"L scattered", {{0, 2}, {2, 0}, {0, 0}, {1, 0}, {0, 1}}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::pair<int, int>, Node*> grid;
        auto at = [&](int i, int j) {
            Node*& n = grid[{i, j}];
            if (!n) n = node(i, j);
            return n;
        };
        std::vector<Element*> elements;
        for (auto [i, j] : c.cells)
            elements.push_back(element({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, set));
        surfaceWith(elements);
        setElementTable(elements.data(), static_cast<int32_t>(elements.size()));
        EXPECT_EQ(measureElementFront(), c.front);
        startFreshModel();
        set = propertySet(elementPlaneStress);
    }
}

TEST_F(Renumbering, AModelWithoutElementsIsRefusedWithANotice) {
    ReportRecorder recorder;
    node(0, 0);
    optimizeNodeNumbering(true);
    optimizeElementNumbering(true);
    EXPECT_EQ(recorder.notices(), (std::vector<std::string>{"No elements are assigned with properties",
                                                            "No elements are assigned with properties"}));
}

}  // namespace

namespace {

// From the Solve menu on a strip of three quadrilaterals, their table out of order (left,
// right, middle). Counted by hand, two DOFs per node: the left element opens 4 nodes and
// closes its left column, the right one opens 4 more (6 open), so the front is 12; in
// strip order no more than 4 nodes are ever open, 8.
TEST_F(RenumberingInFrame, ElementOrderFromTheMenuShowsTheFrontsCountedByHand) {
    Node* column[4][2];
    for (int i = 0; i < 4; ++i) column[i][0] = node(i, 0), column[i][1] = node(i, 1);
    auto quad = [&](int i) { return element({column[i][0], column[i + 1][0], column[i + 1][1], column[i][1]}, set); };
    Element* order[3] = {quad(0), quad(2), quad(1)};
    surfaceWith({order[0], order[1], order[2]});
    setElementTable(order, 3);
    ASSERT_EQ(measureElementFront(), 12);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Optimize Element No."));
    ASSERT_TRUE(pumpProgramUntil([] { return shownResult.number != 0; }, 20000));
    EXPECT_EQ(shownResult.number, elementRenumberingCompletedDialog);
    EXPECT_EQ(shownResult.original, 12);
    EXPECT_EQ(shownResult.reduced, 8);
    EXPECT_EQ(measureElementFront(), 8);
    EXPECT_EQ(modelTables.elementTable[1], order[2]);
}


// "Optimize Node No." chosen with Alt held: two 2 x 2 squares side by side, each bounded
// by four curves, the middle curve shared. Dialog 449 counts the 15 nodes and the 12 on
// the outer boundary (the shared curve's own middle node is inside, its ends lie on
// the top and bottom curves); O.K. puts those 12 first and the 3 inner nodes last, each
// group in its old order; Cancel changes nothing.
TEST_F(RenumberingInFrame, AltPutsTheOuterBoundaryNodesFirst) {
    Node* grid[5][3];
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 2; ++j) grid[i][j] = node(i, j);
    auto cells = [&](int from) {
        std::vector<Element*> list;
        for (int i = from; i < from + 2; ++i)
            for (int j = 0; j < 2; ++j)
                list.push_back(element({grid[i][j], grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1]}, set));
        return list;
    };
    auto row = [&](int from, int j) { return std::vector<Node*>{grid[from][j], grid[from + 1][j], grid[from + 2][j]}; };
    auto column = [&](int i) { return std::vector<Node*>{grid[i][0], grid[i][1], grid[i][2]}; };
    Curve* middle = edgeCurve(column(2), 3);
    Curve* left[] = {edgeCurve(row(0, 0), 3), middle, edgeCurve(row(0, 2), 3), edgeCurve(column(0), 3)};
    Curve* right[] = {edgeCurve(row(2, 0), 3), edgeCurve(column(4), 3), edgeCurve(row(2, 2), 3), middle};
    for (Curve** bounds : {left, right}) {
        SurfaceMesh* mesh = surfaceWith(cells(bounds == left ? 0 : 2));
        mesh->curves = allocateArray<Curve*>(4);
        mesh->curveCount = 4;
        for (int k = 0; k < 4; ++k) mesh->curves[k] = bounds[k];
    }
    std::mt19937 random(5);
    std::shuffle(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount, random);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    std::vector<Node*> before = nodeTable(), outer, inner;
    for (Node* n : before) {
        bool inside = n == grid[1][1] || n == grid[2][1] || n == grid[3][1];
        (inside ? inner : outer).push_back(n);
    }
    std::vector<Node*> expected = outer;
    expected.insert(expected.end(), inner.begin(), inner.end());

    static int32_t shownTotal, shownBoundary;
    static int16_t button;
    // An Alt press lost on a loaded display runs the plain renumbering: its result is
    // rejected (the order kept) so the test can hold Alt and choose again.
    resultButton = renumberingRejectItem;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != boundaryNodeRenumberingDialog) return answerResultDialog(dialog, number);
        getDialogItemInt(dialog, totalNodeCountItem, &shownTotal);
        getDialogItemInt(dialog, boundaryNodeCountItem, &shownBoundary);
        saveScreenshot(dialog, "boundary-node-renumbering");
        clickDialogButton(getDialogItem(dialog, button));
    });
    for (int16_t answer : {itemCancel, itemOk}) {
        SCOPED_TRACE(answer);
        button = answer;
        shownTotal = shownBoundary = -1;
        for (int attempt = 0; attempt < 3 && shownTotal < 0; ++attempt) {
            shownResult = {};
            activateWindowForInput(mainFrameWindow);
            ASSERT_TRUE(simulateKeyPress(vkAlt));
            pumpProgramFor(50);
            // Without a view the item keeps its caption; with one it reads "Renumber Boundary Nodes".
            bool chosen = chooseMenuItemByClicks(mainFrameWindow, "Solve", "Optimize Node No.");
            simulateKeyRelease(vkAlt);
            ASSERT_TRUE(chosen);
            pumpProgramUntil([] { return shownTotal >= 0 || shownResult.number != 0; }, 5000);
            closeMenusWithEscape();
            if (shownTotal < 0) { ASSERT_EQ(nodeTable(), before) << "a plain renumbering was kept"; }
        }
        ASSERT_GE(shownTotal, 0);
        EXPECT_EQ(shownTotal, 15);
        EXPECT_EQ(shownBoundary, 12);
        EXPECT_EQ(nodeTable(), answer == itemOk ? expected : before);
    }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) EXPECT_EQ(modelTables.nodeTable[i]->index, i);
}

}  // namespace
