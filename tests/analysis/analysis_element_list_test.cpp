// The analysis element list and the solve-time defaults: which mesh elements take
// part, in which order, and that no default record outlives a solve.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/angle_weights.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/element_types.h"
#include "geometry/vector_math.h"
#include "model/element_type_codes.h"
#include "tests/analysis/solved_model_fixture.h"

namespace {

// Small meshes built by hand go through element collection, the attaching of solve-time defaults,
// the solve command and the preparation of elements, and the shared state these leave behind is
// checked. Collection fills modelTables and analysisElementNodeCount and returns whether the list
// changed. The defaults are hung on nodes after a collection and must be taken off again. The
// refusal tests set global flags such as analysisSettings and modelTransmuted, run the solve
// command and put the flags back before their assertions.
class AnalysisElementList : public SolvedModel {};

TEST_F(AnalysisElementList, ElementsWithStiffnessBearingSetsAreListedVolumesFirst) {
    useKind(elementSolid);
    PropertySet* solid = material(5, 100.0, 0.3);
    PropertySet* bar = createPropertySet(18, 1);   // an embedded bar bears no stiffness
    std::vector<Node*> n;
    // The bits of k are the coordinates: k = 5 gives (1, 0, 1). Nodes 2 and 3 are therefore (0, 1)
    // and (1, 1), so a walk round a face has to take them as 0, 1, 3, 2, and the upper face as 4,
    // 5, 7, 6.
    for (int k = 0; k < 8; ++k) n.push_back(node(k & 1, (k >> 1) & 1, k >> 2));
    // Made before the brick, yet expected after it in the table, so the order checked cannot come
    // from the order of creation.
    Element* face = elementOf({n[0], n[1], n[3], n[2]}, solid, 2);
    Element* unassigned = elementOf({n[4], n[5], n[7]}, nullptr, 2);
    surfaceOf({face, unassigned});
    Element* brick = elementOf({n[0], n[1], n[3], n[2], n[4], n[5], n[7], n[6]}, solid, 3);
    volumeWith({brick});
    Curve* curve = edge({n[0], n[7]});
    curve->lineElements[0]->propertySet = bar;

    EXPECT_TRUE(collectAnalysisElements());
    ASSERT_EQ(modelTables.elementCount, 2);
    EXPECT_EQ(modelTables.elementTable[0], brick);
    EXPECT_EQ(modelTables.elementTable[1], face);
    // Nodes are counted per listed element, not per distinct node: 8 for the brick plus 4 for the
    // face makes 12, although the face shares its four nodes with the brick.
    EXPECT_EQ(analysisElementNodeCount, 12);
    // Nothing changed: the same list, and no change reported.
    EXPECT_FALSE(collectAnalysisElements());
    // An element that loses its set leaves the list at the next collection.
    face->propertySet = nullptr;
    EXPECT_TRUE(collectAnalysisElements());
    ASSERT_EQ(modelTables.elementCount, 1);
    EXPECT_EQ(modelTables.elementTable[0], brick);
}

TEST_F(AnalysisElementList, SolveDefaultsAreAttachedAndDetachedAgain) {
    useKind(elementPlaneStress);
    PropertySet* set = material(0, 100.0, 0.3);
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    Node* c = node(0, 1);
    // Belongs to no element, so it must receive the orphan record, while b, a corner of the
    // triangle without a set of its own, receives the free one.
    Node* lonely = node(5, 5);
    BoundarySet* own = support(3);
    a->boundarySet = own;
    surfaceOf({elementOf({a, b, c}, set, 2)});
    collectAnalysisElements();
    attachSolveDefaultsToNodes();
    EXPECT_EQ(a->boundarySet, own);
    EXPECT_EQ(b->boundarySet, freeNodeBoundarySet);
    EXPECT_EQ(lonely->boundarySet, orphanNodeBoundarySet);
    // Detaching has to tell the default records from a node's own set: a keeps its support, and
    // the other three nodes go back to null.
    detachSolveDefaultsFromNodes();
    EXPECT_EQ(a->boundarySet, own);
    EXPECT_EQ(b->boundarySet, nullptr);
    EXPECT_EQ(c->boundarySet, nullptr);
    EXPECT_EQ(lonely->boundarySet, nullptr);
}

TEST_F(AnalysisElementList, TheSolveCommandRefusesModelsItCannotSolve) {
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so a case can change
        // nothing but global state.
        void (*prepare)();
        const char* notice;
    } cases[] = {
        {"no element carries a set", [] {}, "No element properties are assigned!"},
        {"sliced by a plane", [] { modelTransmuted = 1; }, "This model has been transmuted!  The file cannot be solved."},
        {"staged without stages", [] { analysisSettings.staged = 1; }, "No modelling sequences are defined."},
        {"an analysis without its driver",
         [] { analysisSettings.dynamic = analysisSettings.materialNonlinear = analysisSettings.viscoPlastic = 1; },
         "This analysis is not available in this version of the program yet."},
        {"consolidation by the visco-plastic method",
         [] {
             analysisSettings.geotechnical = 1;
             analysisSettings.geotechnicalMode = geotechnicalConsolidation;
             analysisSettings.materialNonlinear = analysisSettings.viscoPlastic = 1;
         },
         "This analysis is not available in this version of the program yet."},
        {"consolidation on the displaced geometry",
         [] {
             analysisSettings.geotechnical = 1;
             analysisSettings.geotechnicalMode = geotechnicalConsolidation;
             analysisSettings.geometricNonlinear = 1;
         },
         "This analysis is not available in this version of the program yet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        useKind(elementPlaneStress);
        Node* a = node(0, 0);
        // The element has no property set in any of the cases, but only the first expects the
        // notice about properties. The other refusals must therefore be decided before that check,
        // or the wrong text would appear.
        surfaceOf({elementOf({a, node(1, 0), node(0, 1)}, nullptr, 2)});
        saveModel();
        c.prepare();
        // Made anew in each pass, so the single box expected below belongs to this case alone.
        AnsweredMessageBoxes boxes;
        runSolveCommand();
        // The flags are reset before the assertions because a failing ASSERT leaves the test at
        // once and would carry them into later tests.
        modelTransmuted = 0;
        analysisSettings.staged = 0;
        analysisSettings.dynamic = analysisSettings.materialNonlinear = analysisSettings.viscoPlastic = 0;
        analysisSettings.geometricNonlinear = analysisSettings.geotechnical = 0;
        analysisSettings.geotechnicalMode = geotechnicalNormal;
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.notice);
        EXPECT_EQ(analysisSetup.solutionState, 1);
    }
}

// The first solve of an opened model collects its elements only after the driver
// check; a material model without its point (a Duncan-Chang law in a visco-plastic run)
// must still be refused, not run.
TEST_F(AnalysisElementList, AMaterialModelWithoutItsPointIsRefusedOnTheFirstSolve) {
    useKind(elementPlaneStrain);
    PropertySet* soil = material(elementPlaneStrain, 100.0, 0.3);
    soil->materialModel = materialDuncanChang;
    surfaceOf({elementOf({node(0, 0), node(1, 0), node(0, 1)}, soil, 2)});
    saveModel();
    modelTables.elementCount = 0;   // as a model just read: nothing collected yet
    analysisSettings.materialNonlinear = analysisSettings.viscoPlastic = 1;
    AnsweredMessageBoxes boxes;
    runSolveCommand();
    // Put back ahead of the ASSERT, which would skip the reset if it failed.
    analysisSettings.materialNonlinear = analysisSettings.viscoPlastic = 0;
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "This analysis is not available in this version of the program yet.");
    // The notice alone would not prove the refusal; the state shows that no solve was completed
    // after it.
    EXPECT_NE(analysisSetup.solutionState, statusSolved);
}

}  // namespace

namespace {

// Preparing a run gives every mesh element its angle weights; line elements that
// are not interfaces keep none.
TEST_F(AnalysisElementList, PreparationGivesMeshElementsTheirAngleWeights) {
    useKind(elementPlaneStress);
    PropertySet* plane = material(0, 100.0, 0.3);
    // The nodes run round a 2 by 2 square, with corners at even indices and midside nodes at odd
    // ones.
    std::vector<Node*> n = {node(0, 0), node(1, 0), node(2, 0), node(2, 1), node(2, 2), node(1, 2), node(0, 2), node(0, 1)};
    Element* quad8 = elementOf(n, plane, 2);
    // Joins the corners n[2] and n[4] directly and leaves out the midside node n[3] between them.
    // It is a 1 by 2 rectangle, so its four angles are still right angles.
    Element* quad4 = elementOf({n[2], node(3, 0), node(3, 2), n[4]}, plane, 2);
    surfaceOf({quad8, quad4});
    Curve* curve = edge({n[0], n[2]});
    // With a set assigned, the missing weights checked at the end cannot be put down to a line
    // element without properties.
    curve->lineElements[0]->propertySet = plane;
    prepareAllElementsForSolution();
    const double half = halfPi, straight = piValue;
    ASSERT_NE(quad8->elementAngleWeights, nullptr);
    // The weight is the interior angle at the node in radians: node 0 at (0, 0) is a corner with
    // pi/2, and node 1 at (1, 0) lies on the straight side from (0, 0) to (2, 0) and has pi.
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(quad8->elementAngleWeights[k], k % 2 ? straight : half, 1e-12) << k;
    ASSERT_NE(quad4->elementAngleWeights, nullptr);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(quad4->elementAngleWeights[k], half, 1e-12);
    EXPECT_EQ(curve->lineElements[0]->elementAngleWeights, nullptr);
}

}  // namespace
