#include <gtest/gtest.h>

#include "attributes/records/boundary_sets.h"
#include "attributes/windows/boundary_window.h"
#include "session/tool_state.h"
#include "tests/attributes/attribute_model.h"

namespace {

class BoundarySets : public AttributeModel {
protected:
    static BoundarySet* namedSet(const char* name) {
        BoundarySet* set = appendBoundarySet();
        snprintf(set->name, sizeof set->name, "%s", name);
        return set;
    }
    static BoundarySet* restraining(std::initializer_list<int> restrainedDofs) {
        BoundarySet* set = appendBoundarySet();
        for (uint8_t& free : set->dofFree) free = 1;
        for (int dof : restrainedDofs) set->dofFree[dof] = 0;
        return set;
    }
};

TEST_F(BoundarySets, NamesStepOnPastNamesThatBeginWithTheCandidate) {
    namedSet("B1"), namedSet("B2"), namedSet("B3");
    EXPECT_STREQ(appendBoundarySet()->name, "B4");
    releaseBoundarySets();
    namedSet("B1"), namedSet("B4"), namedSet("B4A");
    EXPECT_STREQ(appendBoundarySet()->name, "B4B");
    releaseBoundarySets();
    namedSet("B22");
    EXPECT_STREQ(appendBoundarySet()->name, "B2A");
}

TEST_F(BoundarySets, ANewSetRestrainsTheNaturalDofsOrCopiesTheCurrentSet) {
    struct Case {
        int16_t kind;
        int16_t restrained;
    };
    const Case cases[] = {{1, 2}, {3, 3}, {5, 3}, {8, 3}, {9, 6}, {22, 3}};
    for (const Case& c : cases) {
        useAnalysis(c.kind);
        currentBoundarySet = nullptr;
        BoundarySet* set = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) {
            EXPECT_EQ(set->dofFree[k], k < c.restrained ? 0 : 1) << c.kind << " dof " << k;
            EXPECT_EQ(set->dofValue[k], 0.0);
        }
        EXPECT_EQ(set->unassignedFlag, 1);
    }
    BoundarySet* current = addNewBoundarySet();
    EXPECT_EQ(currentBoundarySet, current);
    current->dofFree[0] = 1;
    current->dofValue[0] = 250.0;
    current->inputMode = 1;
    current->localDirections = 1;
    current->storedFlag = 1;
    current->keepFlag = 1;
    Curve* tangent = createLineCurveBetween(node(0, 0), node(1, 0));
    appendCurve(tangent);
    current->tangentCurve = tangent;
    BoundarySet* copy = appendBoundarySet();
    EXPECT_EQ(copy->dofFree[0], 1);
    EXPECT_EQ(copy->dofValue[0], 250.0);
    EXPECT_EQ(copy->inputMode, 1);
    EXPECT_EQ(copy->localDirections, 1);
    EXPECT_EQ(copy->storedFlag, 0);     // not part of the conditions
    EXPECT_EQ(copy->keepFlag, 0);
    EXPECT_EQ(copy->tangentCurve, nullptr);
    EXPECT_FALSE(areBoundarySetsEqual(copy, current));
    copy->storedFlag = 1;
    EXPECT_TRUE(areBoundarySetsEqual(copy, current));   // names, modes and tangents are not compared
    copy->dofValue[6] = 1e-14;
    EXPECT_FALSE(areBoundarySetsEqual(copy, current));
}

// The solvers ask every node for its set; nodes take their links from node, curve and
// surface assignments, and in a staged model from the stage in force.
TEST_F(BoundarySets, TheSetOfEveryNodeAsTheSolversAskForIt) {
    useAnalysis(1);
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    Node* c = node(1, 1);
    Node* d = node(0, 1);
    Node* free = node(5, 5);
    for (Node* n : {a, b, c, d, free}) n->dofCount = 2;
    BoundarySet* fixed = restraining({0, 1});
    BoundarySet* roller = restraining({1});
    BoundarySet* spring = restraining({});
    spring->dofValue[0] = 1000.0;
    Curve* base = createLineCurveBetween(a, b);
    appendCurve(base);
    SurfaceMesh* face = surfaceWith({element({a, b, c, d}, nullptr)});
    // As the assignments leave the links: the curve's and its nodes', the surface's and its nodes'.
    base->boundarySet = roller, a->boundarySet = roller, b->boundarySet = roller;
    face->boundarySet = spring, c->boundarySet = spring;
    d->boundarySet = fixed;
    struct Expect {
        Node* node;
        BoundarySet* set;
        bool restrained;
    };
    const Expect expected[] = {{a, roller, true}, {b, roller, true}, {c, spring, false}, {d, fixed, true},
                               {free, nullptr, false}};
    for (const Expect& e : expected) {
        EXPECT_EQ(getNodeBoundarySet(e.node), e.set);
        EXPECT_EQ(nodeHasRestrainedDof(e.node), e.restrained);
    }
    EXPECT_EQ(getCurveBoundarySet(base), roller);
    EXPECT_EQ(getSurfaceBoundarySet(face), spring);
    EXPECT_TRUE(isBoundarySetInUse(spring));
    analysisSetup.maxNodeDofCount = 2;
    EXPECT_EQ(classifyInputMode(spring), 1);
    // A roller restrains only the second DOF: a node of one DOF has nothing restrained.
    a->dofCount = 1;
    EXPECT_FALSE(nodeHasRestrainedDof(a));
    analysisSetup.maxNodeDofCount = 0;
}

TEST_F(BoundarySets, StagedNodesAnswerFromTheirStagesWhenNoStageIsCurrent) {
    makeStages(3);
    Node* n = node(0, 0);
    BoundarySet* early = appendBoundarySet();
    BoundarySet* late = appendBoundarySet();
    n->boundarySet = late;   // the own link, loaded by the stage switch
    n->stageBoundarySets = allocateArray<BoundarySet*>(stageTables.stageCount);
    EXPECT_EQ(getNodeBoundarySet(n), late);   // a stage is current: the own link
    stageTables.currentStage = nullptr;
    EXPECT_EQ(getNodeBoundarySet(n), nullptr);   // every entry empty, even with an own link
    n->stageBoundarySets[1] = early;
    n->stageBoundarySets[2] = late;
    EXPECT_EQ(getNodeBoundarySet(n), early);
    EXPECT_TRUE(nodeCarriesBoundarySet(n, late));
    n->boundarySet = nullptr;
    EXPECT_TRUE(nodeCarriesBoundarySet(n, late));   // any stage without a current one
    stageTables.currentStage = stageTables.stageTable[1];
    stageTables.currentStageIndex = 1;
    EXPECT_TRUE(nodeCarriesBoundarySet(n, early));
    EXPECT_FALSE(nodeCarriesBoundarySet(n, late));
    n->stageBoundarySets[1] = n->stageBoundarySets[2] = nullptr;
    releaseEmptyNodeStageSets(n);
    EXPECT_EQ(n->stageBoundarySets, nullptr);
}

// A stage added after the assignment lengthens the node's array: the queries read every
// stage within it.
TEST_F(BoundarySets, StageArraysGrowWithTheStageTable) {
    makeStages(2);
    Node* n = node(0, 0);
    BoundarySet* late = appendBoundarySet();
    n->stageBoundarySets = allocateArray<BoundarySet*>(stageTables.stageCount);
    n->stageBoundarySets[1] = late;
    ASSERT_TRUE(createStage());   // inserted after stage 0 and made current
    ASSERT_EQ(stageTables.stageCount, 3);
    EXPECT_EQ(n->stageBoundarySets[1], nullptr);   // the new stage holds what the node held: nothing
    EXPECT_EQ(n->stageBoundarySets[2], late);
    stageTables.currentStage = nullptr;
    EXPECT_EQ(getNodeBoundarySet(n), late);
    EXPECT_TRUE(nodeCarriesBoundarySet(n, late));
}

TEST_F(BoundarySets, CondenseSetRemovesUnusedSetsAndUndoPutsThemBack) {
    Node* n = node(0, 0);
    BoundarySet* used = appendBoundarySet();
    BoundarySet* unused = appendBoundarySet();
    BoundarySet* last = appendBoundarySet();
    n->boundarySet = used;
    n->boundaryUndoSlot = unused;
    currentBoundarySet = unused;
    purgeUnusedBoundarySets();
    ASSERT_EQ(attributeSetTables.boundarySetCount, 1);
    EXPECT_EQ(attributeSetTables.boundarySetTable[0], used);
    EXPECT_EQ(currentBoundarySet, used);   // the set that slid into the removed current set's place
    EXPECT_TRUE(restoreBoundarySetTableOrder());
    ASSERT_EQ(attributeSetTables.boundarySetCount, 3);
    EXPECT_EQ(attributeSetTables.boundarySetTable[1], unused);
    EXPECT_EQ(attributeSetTables.boundarySetTable[2], last);
    EXPECT_EQ(currentBoundarySet, unused);
    EXPECT_EQ(unused->unassignedFlag, 1);

    // The current set stays when it is the last one.
    currentBoundarySet = last;
    purgeUnusedBoundarySets();
    ASSERT_EQ(attributeSetTables.boundarySetCount, 2);
    EXPECT_EQ(attributeSetTables.boundarySetTable[1], last);
    // The next append takes over the parked record: no link may still name it.
    EXPECT_EQ(appendBoundarySet(), unused);
    EXPECT_EQ(n->boundaryUndoSlot, nullptr);
    EXPECT_EQ(n->boundarySet, used);
    EXPECT_EQ(savedCurrentBoundarySet, last);
}

TEST_F(BoundarySets, FreeingASetClearsItsStageLinks) {
    makeStages(2);
    Node* n = node(0, 0);
    Curve* curve = createLineCurveBetween(n, node(1, 0));
    appendCurve(curve);
    BoundarySet* set = appendBoundarySet();
    BoundarySet* other = appendBoundarySet();
    n->stageBoundarySets = allocateArray<BoundarySet*>(stageTables.stageCount);
    n->stageBoundarySets[1] = set;
    curve->stageBoundarySets = allocateArray<BoundarySet*>(stageTables.stageCount);
    curve->stageBoundarySets[0] = set;
    curve->stageBoundarySets[1] = other;
    analysisSettings.staged = 0;   // links go whatever the switch says
    currentBoundarySet = set;
    other->keepFlag = 1;
    condenseBoundarySetTable();
    ASSERT_EQ(attributeSetTables.boundarySetTable[1], set);   // parked
    freeParkedBoundarySets();
    EXPECT_EQ(n->stageBoundarySets, nullptr);
    ASSERT_NE(curve->stageBoundarySets, nullptr);
    EXPECT_EQ(curve->stageBoundarySets[0], nullptr);
    EXPECT_EQ(curve->stageBoundarySets[1], other);
    EXPECT_EQ(currentBoundarySet, nullptr);
}

TEST_F(BoundarySets, ClearingRemovesEverySetAndLink) {
    makeStages(2);
    Node* n = node(0, 0);
    BoundarySet* set = addNewBoundarySet();
    n->boundarySet = set;
    n->stageBoundarySets = allocateArray<BoundarySet*>(stageTables.stageCount);
    n->stageBoundarySets[0] = set;
    clearAllBoundaryAssignments();
    EXPECT_EQ(attributeSetTables.boundarySetCount, 0);
    EXPECT_EQ(n->boundarySet, nullptr);
    EXPECT_EQ(n->stageBoundarySets, nullptr);
    EXPECT_EQ(currentBoundarySet, nullptr);
}

TEST_F(BoundarySets, InputModeFromTheGivenValues) {
    analysisSetup.maxNodeDofCount = 3;
    BoundarySet* set = appendBoundarySet();
    struct Case {
        uint8_t free[3];
        double value[3];
        int16_t mode;
    };
    const Case cases[] = {{{0, 0, 0}, {0, 1e-7, 0}, -1},
                          {{0, 1, 1}, {0.01, 0, 0}, 0},
                          {{1, 1, 0}, {5, 5, 0}, 1},
                          {{1, 0, 0}, {5, -0.01, 0}, 2},
                          {{0, 0, 1}, {0, 0, 3e-6}, 1}};
    for (const Case& c : cases) {
        for (int k = 0; k < 3; ++k) set->dofFree[k] = c.free[k], set->dofValue[k] = c.value[k];
        EXPECT_EQ(classifyInputMode(set), c.mode);
    }
    set->dofValue[3] = 9.0, set->dofFree[3] = 0;   // beyond the DOF rows in use
    EXPECT_EQ(classifyInputMode(set), 1);
    analysisSetup.maxNodeDofCount = 0;
}

// The nodes an assignment preview marks on the object under the pointer: a chain's nodes
// once each, in order, though each segment repeats its first node and a closed chain
// comes back to its start; a volume marks none.
TEST_F(BoundarySets, ThePreviewMarksEachNodeOfTheObjectOnce) {
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    Node* c = node(1, 1);
    Node* d = node(0, 1);
    Curve* open = edgeCurve({a, b});
    open->next = edgeCurve({b, c});
    Curve* closed = edgeCurve({a, b, c});
    closed->next = edgeCurve({c, d, a});
    Element* square = element({a, b, c, d}, nullptr, 2);
    SurfaceMesh* surface = surfaceWith({square});
    struct Case {
        int16_t tool;
        void* object;
        std::vector<Node*> marked;
    } cases[] = {
        {toolSelectNode, b, {b}},
        {toolSelectCurve, open, {a, b, c}},
        {toolSelectCurve, closed, {a, b, c, d}},
        {toolSelectCurve, closed->next, {c, d, a}},   // a chain that does not close
        {toolSelectSurfaceElement, square, {a, b, c, d}},
        {toolSelectSurfaceMesh, surface, {a, b, c, d}},
        {toolSelectVolumeMesh, square, {}},
        {toolSelectCurve, nullptr, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(&k - cases);
        EXPECT_EQ(boundaryPreviewNodes(k.tool, k.object), k.marked);
    }
    open->next = closed->next = nullptr;   // each segment stands in the table on its own
}

}  // namespace
