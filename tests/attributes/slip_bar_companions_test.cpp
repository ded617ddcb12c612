// Slip bars in the running program (tests/data/model-files/two-surfaces.mtr): made on
// picked edges from the property window, solved with their bond stresses shown in the
// Diagram menu, and their companion nodes joined when the window closes (slip bars laid
// above the model in the tables): a bar that ends where a
// frame starts runs on into the frame's node, a bar that ends on another slip bar shares
// its companion node, and the companion nodes no longer used leave the node table.
#include <gtest/gtest.h>

#include "analysis/drivers/solve_command.h"
#include "analysis/elements/line_elements.h"
#include "analysis/options/analysis_options.h"
#include "analysis/recovery/slip_bar_forces.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "attributes/records/slip_bar_companions.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "results/diagram_scale.h"
#include "results/member_diagrams.h"
#include "session/running_command.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/graphics/model_builders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

class SlipBarCompanions : public TwoSurfacesInFrame {
protected:
    void TearDown() override {
        leaveCurrentCommand(commandNone);
        TwoSurfacesInFrame::TearDown();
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

// "Slip Bar" assigned to the bottom edge: its four pieces become slip elements on the
// edge's nodes and their duplicates, a new bar curve on the duplicates carries the
// annexed truss set; the right edge picked next shares the duplicate at the corner; a
// picked bar curve stands for its slip curve; an edge of other elements is refused.
TEST_F(SlipBarCompanions, SlipBarsAreMadeOnPickedEdgesWithTheirBarCurves) {
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    chooseListEntry(window, 11, "Slip Bar");
    PropertySet* slip = currentPropertySet;
    ASSERT_EQ(slip->elementType, elementSlipBar);
    ASSERT_NE(slip->annexedSet, nullptr);
    PropertySet* bar = slip->annexedSet;
    Curve* bottom = nullptr;
    Curve* right = nullptr;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (curve->nodes[0] == nodeAt(0, 0) && curve->nodeCount == 5) bottom = curve;
        if (curve->nodes[0] == nodeAt(4, 0) && curve->nodeCount == 3) right = curve;
    }
    ASSERT_NE(bottom, nullptr);
    ASSERT_NE(right, nullptr);
    const int32_t nodesBefore = modelTables.nodeCount, curvesBefore = modelTables.curveCount;

    clickAt(1.5, 0.0);
    ASSERT_TRUE(bottom->selected);
    press(window, attributeAssign);
    ASSERT_EQ(modelTables.curveCount, curvesBefore + 1);
    Curve* bottomBar = modelTables.curveTable[curvesBefore];
    EXPECT_EQ(bottom->linkedCurve, bottomBar);
    EXPECT_EQ(bottomBar->linkedCurve, bottom);
    EXPECT_EQ(modelTables.nodeCount, nodesBefore + 5);
    ASSERT_EQ(bottom->lineElementCount, 4);
    ASSERT_EQ(bottomBar->lineElementCount, 4);
    for (int16_t e = 0; e < 4; ++e) {
        SCOPED_TRACE(e);
        Element* s = bottom->lineElements[e];
        Element* b = bottomBar->lineElements[e];
        ASSERT_EQ(s->nodeCount, 4);
        EXPECT_EQ(s->propertySet, slip);
        EXPECT_EQ(s->nodes[0], nodeAt(e, 0)) << "the slip element keeps the continuum's nodes";
        EXPECT_EQ(s->nodes[1], nodeAt(e + 1, 0));
        EXPECT_NE(s->nodes[2], s->nodes[0]);
        EXPECT_EQ(b->propertySet, bar);
        EXPECT_EQ(b->nodeCount, 2);
        EXPECT_EQ(b->nodes[0], s->nodes[2]) << "the bar runs on the duplicates";
        EXPECT_EQ(b->nodes[1], s->nodes[3]);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(s->nodes[2]->coordinates[k], s->nodes[0]->coordinates[k]);
    }
    Node* corner = bottom->lineElements[3]->nodes[3];

    // The right edge lies under the window: the user moves the window aside.
    PixelRect place;
    getWindowRect(window, &place);
    setWindowPosition(window, place.left + 150, place.top);
    pumpFor(100);
    clickAt(4.0, 0.5);
    ASSERT_TRUE(right->selected);
    press(window, attributeAssign);
    ASSERT_EQ(modelTables.curveCount, curvesBefore + 2);
    EXPECT_EQ(modelTables.nodeCount, nodesBefore + 5 + 2) << "the corner's duplicate is shared";
    EXPECT_EQ(right->lineElements[0]->nodes[2], corner);
    saveScreenshot(mainFrameWindow, "slip-bars-made");

    // The bar curve picked again stands for its slip curve: nothing new is made.
    clickAt(2.5, 0.0);
    press(window, attributeAssign);
    EXPECT_EQ(modelTables.curveCount, curvesBefore + 2);
    EXPECT_EQ(modelTables.nodeCount, nodesBefore + 7);

    // The left edge carries a truss: no slip bar over it.
    Curve* left = nullptr;
    for (int32_t c = 0; c < curvesBefore; ++c)
        if (modelTables.curveTable[c]->nodes[0] == nodeAt(0, 0) && modelTables.curveTable[c]->nodeCount == 3)
            left = modelTables.curveTable[c];
    ASSERT_NE(left, nullptr);
    for (int16_t e = 0; e < left->lineElementCount; ++e) left->lineElements[e]->propertySet = bar;
    clickAt(0.0, 0.5);
    ASSERT_TRUE(left->selected);
    {
        AnsweredMessageBoxes boxes(answerOk);
        press(window, attributeAssign);
        bool refused = false;
        for (const RecordedBox& box : boxes.boxes()) refused = refused || box.text == "Non-slip-bars are already assigned.";
        EXPECT_TRUE(refused);
    }
    EXPECT_EQ(modelTables.curveCount, curvesBefore + 2);
    EXPECT_EQ(left->lineElements[0]->nodeCount, 2);

    // Deleting the slip set gives the edges back as they were: two-node pieces without a
    // set, no bar curves, no duplicated nodes.
    selectPropertySet(indexOfPropertySet(slip));
    {
        AnsweredMessageBoxes boxes(answerYes);
        press(window, attributeDelete);
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes()[0].text, "All the slip bars with the same property will be deleted.  This action cannot be undone.");
    }
    EXPECT_EQ(modelTables.curveCount, curvesBefore);
    EXPECT_EQ(modelTables.nodeCount, nodesBefore);
    for (Curve* edge : {bottom, right})
        for (int16_t e = 0; e < edge->lineElementCount; ++e) {
            EXPECT_EQ(edge->lineElements[e]->nodeCount, 2);
            EXPECT_EQ(edge->lineElements[e]->propertySet, nullptr);
        }
    EXPECT_EQ(bottom->linkedCurve, nullptr);
}

// A slip bar made on the bottom edge from the property window carries its bond stresses
// into the Diagram menu. The block held, the bar on the four pieces (EA = 50, L = 1) is
// tied to it by bond springs k = G p L / 2 = 50 per node pair and pulled by P = 10 at
// x = 4: K u = P e4 with K tridiagonal (k or 2k plus EA per neighbouring piece, -EA
// beside). The slip elements keep the block's nodes first, so each bond stress is the
// block's mean displacement less the bar's times 10 / L: -5 (u_e + u_e+1).
TEST_F(SlipBarCompanions, ABarMadeOnAnEdgeCarriesTheBondStressesOfItsPullIntoTheDiagram) {
    constexpr double P = 10.0, EA = 50.0, axial = 10.0, G = 100.0, k = G * 1.0 * 1.0 * 0.5;
    std::vector<Node*> block(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount);
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    chooseListEntry(window, 11, "Slip Bar");
    PropertySet* slip = currentPropertySet;
    ASSERT_EQ(slip->elementType, elementSlipBar);
    ASSERT_NE(slip->annexedSet, nullptr);
    slip->materialModel = 1;
    for (int v = 0; v < 2; ++v) {
        PropertyParameters& b = slip->parameters;
        b.modulusX[v] = axial, b.modulusY[v] = G, b.sectionArea[v] = 1.0, b.bondingPerimeter[v] = 1.0;
        slip->annexedSet->parameters.modulusX[v] = EA, slip->annexedSet->parameters.sectionArea[v] = 1.0;
    }
    const int32_t curvesBefore = modelTables.curveCount;
    clickAt(1.5, 0.0);
    press(window, attributeAssign);
    ASSERT_EQ(modelTables.curveCount, curvesBefore + 1);
    Curve* bar = modelTables.curveTable[curvesBefore];
    ASSERT_EQ(bar->nodeCount, 5);
    leaveCurrentCommand(commandNone);
    pumpFor(100);
    ASSERT_EQ(elementPropertyWindow, nullptr);

    // The block: an elastic plate held at every node; the bar pulled at its far end.
    PropertySet* plate = createPropertySet(elementPlaneStress, 1);
    plate->choiceFlag = 1;
    for (int v = 0; v < 2; ++v) {
        PropertyParameters& b = plate->parameters;
        b.modulusX[v] = b.modulusY[v] = b.modulusZ[v] = 1.0e4;
        b.poissonXY[v] = b.poissonYZ[v] = b.poissonZX[v] = 0.3;
        b.thickness[v] = 1.0, b.unloadingFactor[v] = 1.0;
    }
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
        for (int32_t e = 0; e < modelTables.surfaceMeshTable[m]->elementCount; ++e)
            modelTables.surfaceMeshTable[m]->elements[e]->propertySet = plate;
    BoundarySet* held = appendBoundarySet();
    for (int d = 0; d < boundaryDofLimit; ++d) held->dofFree[d] = d < 2 ? 0 : 1, held->dofValue[d] = 0.0;
    for (Node* n : block) n->boundarySet = held;
    Node* end = bar->nodes[4];
    ASSERT_EQ(end->coordinates[0], 4.0);
    LoadSet* pull = appendLoadSet();
    pull->loadKind = loadNodalForce;
    pull->direction = loadDirectionX;
    for (double& v : pull->values) v = 0.0;
    pull->values[0] = P;
    pull->objectKind = loadObjectNodes;
    pull->dynamicState = loadStatic;
    appendLoadSetObject(pull, end);
    analysisSettings.materialNonlinear = 1;
    initAnalysisOptionDefaults();
    analysisSettings.iterationsPerStep = 500;
    analysisSettings.convergenceTolerance = 1e-7;
    analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
    analysisSettings.keepIntermediateResults = 0;
    analysisSettings.loadIncrementCount = 1;
    setUniformLoadSteps(1);

    // The bar's equilibrium by elimination down the tridiagonal matrix.
    std::array<double, 5> diagonal, right{}, u{};
    for (int i = 0; i < 5; ++i) diagonal[i] = (i == 0 || i == 4 ? k : 2 * k) + (i == 0 || i == 4 ? EA : 2 * EA);
    right[4] = P;
    for (int i = 1; i < 5; ++i) {
        double f = -EA / diagonal[i - 1];
        diagonal[i] -= f * -EA;
        right[i] -= f * right[i - 1];
    }
    u[4] = right[4] / diagonal[4];
    for (int i = 3; i >= 0; --i) u[i] = (right[i] + EA * u[i + 1]) / diagonal[i];
    std::array<double, 4> tau;
    double largest = 0.0;
    for (int e = 0; e < 4; ++e) tau[e] = -0.5 * (u[e] + u[e + 1]) * axial, largest = std::max(largest, std::fabs(tau[e]));

    // A run needs a named model; the nonlinear run says when it is done.
    std::string folder = testArtifactPath("slip-bar-made");
    std::filesystem::create_directories(folder);
    snprintf(modelFileName, sizeof modelFileName, "%s", "slip-bar-made.mtr");
    ASSERT_TRUE(saveModelToPath((folder + "/slip-bar-made.mtr").c_str()));
    modelFileState.modelModifiedFlag = 0;
    acceptRunOptionsAsTheyOpen(true);
    {
        AnsweredMessageBoxes boxes(answerOk);
        choose("Solve", "Solve");
        for (int turn = 0; turn < 400 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    }
    acceptRunOptionsAsTheyOpen(false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    int32_t count = 0;
    ASSERT_TRUE(loadResultComponent(1, 0, 1, evaluateStoredComponent, &count));
    double farthest = 0.0;
    for (int32_t i = 0; i < count; ++i) farthest = std::max(farthest, getResultValue(i));
    EXPECT_NEAR(farthest, u[4], 1e-6 * u[4]) << "the bar's pulled end";
    choose("Diagram", "Bond Stress");
    ASSERT_EQ(elementScalarResultCount, 4);
    for (int e = 0; e < 4; ++e) EXPECT_NEAR(elementScalarResults[e], tau[e], 1e-6 * largest) << e;
    // All of the pull goes into the bonds: their stresses sum to -P E / (2 k L) = -1.
    double sum = 0.0;
    for (double t : tau) sum += t;
    EXPECT_NEAR(sum, -P * axial / (2 * k), 1e-12);
    const double scale = DisplayScaleFactors.automaticBondStressScale;
    EXPECT_NEAR(scale, 0.15 * 4.0 / largest, 1e-6 * scale) << "15 % of the model's width for the largest";
    // Each band stands off its piece by the stress times the scale, below the bar.
    constexpr int16_t bondKind = 3;
    for (int e = 0; e < 4; ++e)
        for (int side = 0; side < 2; ++side) {
            const Node* a = bar->nodes[e];
            const Node* b = bar->nodes[e + 1];
            PixelPoint at = pixelOf(side ? b->coordinates[0] : a->coordinates[0], 0.0);
            PixelPoint off = pixelOf(side ? b->coordinates[0] : a->coordinates[0], tau[e] * scale);
            EXPECT_NEAR(lastBondDiagramEndPixel(e, bondKind, side, 0), at.x, 1) << e << ", " << side;
            EXPECT_NEAR(lastBondDiagramEndPixel(e, bondKind, side, 1), off.y, 1) << e << ", " << side;
            EXPECT_GT(lastBondDiagramEndPixel(e, bondKind, side, 1), at.y) << "drawn below the bar";
        }
    saveScreenshot(mainFrameWindow, "slip-bar-made-bond-stress");
}

// The bar set a slip set is paired with in the property window takes the slip set's
// bond limit as its axial capacity where a slip element lies on both of a bar's ends.
// The bar (EA = 50, area 1, yield 1: Ny = 1), held at x = 0 and pulled at x = 4, is tied
// to the held block by bonds of strength 3 on perimeter 1 and so soft a shear modulus
// that the bar carries the whole pull: the failure-factor search finds the collapse at
// the pull 3 (the pairing's limit), not at the bar's own Ny = 1.
TEST_F(SlipBarCompanions, APairedBarCollapsesAtItsSlipSetsBondLimit) {
    constexpr double P = 10.0, EA = 50.0, strength = 3.0;
    std::vector<Node*> block(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount);
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    chooseListEntry(window, 11, "Slip Bar");
    PropertySet* slip = currentPropertySet;
    ASSERT_EQ(slip->elementType, elementSlipBar);
    PropertySet* barSet = slip->annexedSet;
    ASSERT_NE(barSet, nullptr);
    ASSERT_EQ(barSet->annexedSet, slip);
    const int32_t curvesBefore = modelTables.curveCount;
    clickAt(1.5, 0.0);
    press(window, attributeAssign);
    ASSERT_EQ(modelTables.curveCount, curvesBefore + 1);
    Curve* bar = modelTables.curveTable[curvesBefore];
    ASSERT_EQ(bar->lineElementCount, 4);
    for (int16_t e = 0; e < 4; ++e) ASSERT_EQ(bar->lineElements[e]->propertySet, barSet);
    leaveCurrentCommand(commandNone);
    pumpFor(100);
    ASSERT_EQ(elementPropertyWindow, nullptr);

    constexpr int16_t nonlinearBonding = 2;
    slip->materialModel = nonlinearBonding;
    barSet->materialModel = materialVonMises;
    for (int v = 0; v < 2; ++v) {
        PropertyParameters& b = slip->parameters;
        b.modulusX[v] = 1.0, b.modulusY[v] = 1e-6, b.sectionArea[v] = 1.0, b.bondingPerimeter[v] = 1.0;
        b.bondStrength[v] = strength, b.yieldStress[v] = 1e6;
        PropertyParameters& t = barSet->parameters;
        t.modulusX[v] = EA, t.sectionArea[v] = 1.0, t.yieldStress[v] = 1.0, t.tensileStrength[v] = 1e20;
    }
    PropertySet* plate = createPropertySet(elementPlaneStress, 1);
    plate->choiceFlag = 1;
    for (int v = 0; v < 2; ++v) {
        PropertyParameters& b = plate->parameters;
        b.modulusX[v] = b.modulusY[v] = b.modulusZ[v] = 1.0e4;
        b.poissonXY[v] = b.poissonYZ[v] = b.poissonZX[v] = 0.3;
        b.thickness[v] = 1.0, b.unloadingFactor[v] = 1.0;
    }
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
        for (int32_t e = 0; e < modelTables.surfaceMeshTable[m]->elementCount; ++e)
            modelTables.surfaceMeshTable[m]->elements[e]->propertySet = plate;
    BoundarySet* held = appendBoundarySet();
    for (int d = 0; d < boundaryDofLimit; ++d) held->dofFree[d] = d < 2 ? 0 : 1, held->dofValue[d] = 0.0;
    for (Node* n : block) n->boundarySet = held;
    bar->nodes[0]->boundarySet = held;
    Node* end = bar->nodes[4];
    ASSERT_EQ(end->coordinates[0], 4.0);
    LoadSet* pull = appendLoadSet();
    pull->loadKind = loadNodalForce;
    pull->direction = loadDirectionX;
    for (double& v : pull->values) v = 0.0;
    pull->values[0] = P;
    pull->objectKind = loadObjectNodes;
    pull->dynamicState = loadStatic;
    appendLoadSetObject(pull, end);
    analysisSettings.materialNonlinear = 1;
    initAnalysisOptionDefaults();
    analysisSettings.iterationsPerStep = 400;
    analysisSettings.convergenceTolerance = 0.01;
    analysisSettings.failureFactorAnalysis = 1;
    analysisSettings.factorMethod = 1;
    analysisSettings.factorPrecision = 0.001;
    analysisSettings.safetyFactorAnalysis = 0;
    analysisSettings.keepIntermediateResults = 0;
    analysisSettings.loadIncrementCount = 10;
    setUniformLoadSteps(10);

    std::string folder = testArtifactPath("slip-bar-paired-capacity");
    std::filesystem::create_directories(folder);
    snprintf(modelFileName, sizeof modelFileName, "%s", "slip-bar-paired.mtr");
    ASSERT_TRUE(saveModelToPath((folder + "/slip-bar-paired.mtr").c_str()));
    modelFileState.modelModifiedFlag = 0;
    acceptRunOptionsAsTheyOpen(true);
    {
        AnsweredMessageBoxes boxes(answerOk);
        choose("Solve", "Solve");
        for (int turn = 0; turn < 2000 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    }
    acceptRunOptionsAsTheyOpen(false);
    analysisSettings.materialNonlinear = 0;
    analysisSettings.failureFactorAnalysis = 0;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_NEAR(loadFactor * P, strength, 0.02 * strength);
    const Element* far = bar->lineElements[3];
    ASSERT_TRUE(isNumberedLineElement(far));
    EXPECT_NEAR(memberEndForcesOf(far->lineElementNumber)[6], strength, 0.02 * strength);
    saveScreenshot(mainFrameWindow, "slip-bar-paired-capacity");
}

}  // namespace
