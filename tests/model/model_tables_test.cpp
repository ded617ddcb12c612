/*
 * Checks how the model tables grow, shrink and empty, what defaults new records carry, and when a
 * new node or point is merged with an existing one. Merging is tried through a scan of the table,
 * through a grid that speeds up the search, and through a candidate list; the earliest coincident
 * node wins. A search reads the global tolerance and the number of coordinates, and some take
 * their place from the shared scratch node, so those must be set before the call. Curve creation
 * and the clearing of a whole model build on the same tables.
 */
#include "geometry/node_merge_grid.h"
#include "model/element_shapes.h"
#include "model/element_type_codes.h"
#include "session/selection_state.h"
#include "tests/model/model_fixture.h"

#include "tests/support/test_support.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The fixture has the same name as the type of the global modelTables. Inside this unnamed
// namespace the fixture hides that type, so TEST_F picks the class declared here.
class ModelTables : public EmptyModel {};

TEST_F(ModelTables, TablesGrowInTheirFixedStepsAndNullNewSlots) {
    ASSERT_EQ(modelTables.nodeCapacity, nodeTableStart);
    for (int i = 0; i < 3; i++) node(i, 0);
    modelTables.nodeTable[5] = reinterpret_cast<Node*>(0x10);   // a stale slot behind the count
    // The argument is an index, and the table grows while index + 1 is not below the capacity.
    // 9998 gives 9999, below 10000, so nothing happens; 10000 gives 10001, and one step of 5000
    // makes 15000.
    ensureNodeTableCapacity(9998);
    EXPECT_EQ(modelTables.nodeCapacity, 10000);
    ensureNodeTableCapacity(10000);
    EXPECT_EQ(modelTables.nodeCapacity, 15000);
    // The loop starts at the count, not at the old capacity, so the stale pointer planted in slot
    // 5 must be gone too. The primitive table behaves differently: it keeps a parked record behind
    // its count when it grows.
    for (int32_t i = modelTables.nodeCount; i < modelTables.nodeCapacity; i++)
        ASSERT_EQ(modelTables.nodeTable[i], nullptr) << i;
    // From 15000 the table passes 20000 and stops at 25000, because 24998 + 1 is still below that.
    ensureNodeTableCapacity(24998);   // several steps in one call
    EXPECT_EQ(modelTables.nodeCapacity, 25000);
    ensureNodeTableCapacity(24999);   // index + 1 reaching the capacity grows it
    EXPECT_EQ(modelTables.nodeCapacity, 30000);

    // The other tables follow the same rule with their own start and step. The capacity is held by
    // pointer because ensure changes it and the check needs the value after the call.
    struct Case {
        void (*ensure)(int32_t);
        int32_t* capacity;
        int32_t start, step;
    };
    const Case cases[] = {{ensurePointTableCapacity, &modelTables.pointCapacity, pointTableStart, pointTableStep},
                          {ensureCurveTableCapacity, &modelTables.curveCapacity, curveTableStart, curveTableStep},
                          {ensureSurfaceMeshTableCapacity, &modelTables.surfaceMeshCapacity, surfaceMeshTableStart,
                           surfaceMeshTableStep},
                          {ensureSurfacePrimitiveTableCapacity, &modelTables.surfacePrimitiveCapacity,
                           surfacePrimitiveTableStart, surfacePrimitiveTableStep}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        int32_t before = *c.capacity;
        // With the index at before - 2, index + 1 is one short of the capacity and nothing grows.
        // One index further it equals the capacity, which is enough for a step.
        c.ensure(before - 2);
        EXPECT_EQ(*c.capacity, before);
        c.ensure(before - 1);
        EXPECT_EQ(*c.capacity, before + c.step);
    }
}

TEST_F(ModelTables, TablesShrinkOneStepButNeverBelowTheStart) {
    // Here index + 1 equals the start plus two steps. Since reaching the capacity already forces
    // growth, the table takes a third step.
    ensureCurveTableCapacity(curveTableStart + 2 * curveTableStep - 1);
    int32_t grown = modelTables.curveCapacity;
    ASSERT_EQ(grown, curveTableStart + 3 * curveTableStep);
    // Shrinking takes the count and gives back a step only when the count is below the reduced
    // capacity. Here the two are equal, so nothing changes.
    shrinkCurveTable(grown - curveTableStep);   // count not below the reduced capacity
    EXPECT_EQ(modelTables.curveCapacity, grown);
    shrinkCurveTable(0);
    EXPECT_EQ(modelTables.curveCapacity, grown - curveTableStep);
    // Each call gives back one step at most. Three effective calls return the three steps taken
    // above, and any further call stops at the start capacity.
    shrinkCurveTable(0);
    shrinkCurveTable(0);
    EXPECT_EQ(modelTables.curveCapacity, curveTableStart);
    shrinkCurveTable(0);
    EXPECT_EQ(modelTables.curveCapacity, curveTableStart);
}

TEST_F(ModelTables, SurfacePrimitivesPastTwoHundredGrowTheTable) {
    for (int i = 0; i < 450; i++) appendSurfacePrimitive(createSurfacePrimitiveRecord());
    EXPECT_EQ(modelTables.surfacePrimitiveCount, 450);
    // 450 records need a capacity of at least 451, since one free slot must remain. That makes
    // slot 450 readable, and it has to be null.
    EXPECT_GE(modelTables.surfacePrimitiveCapacity, 451);
    EXPECT_EQ(modelTables.surfacePrimitiveTable[450], nullptr);
    // A parked primitive behind the count survives a growth.
    SurfacePrimitive* parked = modelTables.surfacePrimitiveTable[449];
    modelTables.surfacePrimitiveCount = 449;
    ensureSurfacePrimitiveTableCapacity(modelTables.surfacePrimitiveCapacity + 10);
    EXPECT_EQ(modelTables.surfacePrimitiveTable[449], parked);
    // Raising the count again puts the parked primitive back among the live ones, so the count
    // covers every record the test appended.
    modelTables.surfacePrimitiveCount = 450;
}

TEST_F(ModelTables, RecordsCarryTheirDefaults) {
    struct Case {
        int32_t nodes, dimension;
        int8_t shape;
    };
    // The shape follows from node count and dimension together: six nodes are a triangle in
    // dimension 2 but a wedge in dimension 3. Three nodes with dimension 0 also count as a
    // triangle. Pairs without a shape, such as five nodes in dimension 2, get shapeNone, yet the
    // record is still made with all its node slots.
    const Case cases[] = {
        {2, 1, shapeLine2}, {3, 1, shapeLine3}, {3, 2, shapeTriangle3}, {4, 2, shapeQuad4}, {6, 2, shapeTriangle6},
        {8, 2, shapeQuad8}, {3, 0, shapeTriangle3}, {4, 3, shapeTetra4}, {6, 3, shapeWedge6}, {8, 3, shapeHexa8},
        {10, 3, shapeTetra10}, {12, 3, shapeWedge12}, {15, 3, shapeWedge15}, {16, 3, shapeHexa16},
        {20, 3, shapeHexa20}, {5, 2, shapeNone}, {4, 1, shapeNone}, {4, 4, shapeNone}
    };
    for (const Case& c : cases) {
        Element* e = createElementRecord(c.nodes, c.dimension);
        EXPECT_EQ(e->shapeCode, c.shape) << c.nodes << " nodes, dimension " << c.dimension;
        EXPECT_EQ(e->nodeCount, c.nodes);
        EXPECT_EQ(e->auxiliaryIndex, -1);
        ASSERT_NE(e->nodes, nullptr);
        ASSERT_NE(e->nodeValues, nullptr);
        // Reading the last slot shows that the array is as long as requested and starts out null.
        EXPECT_EQ(e->nodes[c.nodes - 1], nullptr);
        EXPECT_EQ(e->stagePropertySets, nullptr);   // not staged
        EXPECT_EQ(e->propertySet, nullptr);
        freeElementRecord(e);
    }
    Curve* curve = createCurveRecord();
    for (uint8_t flag : curve->displayFlags) EXPECT_EQ(flag, 1);
    EXPECT_EQ(curve->degree, 3);
    EXPECT_EQ(curve->weights[0], 1.0);
    EXPECT_EQ(curve->weights[1], 1.0);
    EXPECT_EQ(curve->name[0], 0);
    EXPECT_EQ(curve->nodeCount, 0);
    EXPECT_EQ(curve->next, nullptr);
    // The curve was never appended to a table, so the test has to free it itself. The same holds
    // for the elements above and the seed point below.
    destroyCurveRecord(curve);
    SeedPoint* seed = createPointRecord();
    EXPECT_EQ(seed->node, nullptr);
    freeBlock(seed);
    Node* fresh = addNodeAt(std::array<double, 3>{1, 2, 3}.data());
    EXPECT_EQ(fresh->index, modelTables.nodeCount - 1);
    EXPECT_EQ(modelTables.nodeTable[fresh->index], fresh);
    EXPECT_EQ(fresh->boundarySet, nullptr);
    EXPECT_EQ(fresh->dofCount, 0);
    // The scratch node only carries the place for a search or a commit and is overwritten again
    // and again, so a new node must be a record of its own.
    EXPECT_NE(scratchNode, fresh);
}

TEST_F(ModelTables, CoincidentNodesMergeWithinToleranceAndNotBeyond) {
    CoincidenceTolerance = 0.25;   // binary fractions keep the differences exact
    Node* first = node(1, 1, 1);
    Node* second = node(1.125, 1, 1);   // within the tolerance of the first, added unmerged
    // This place is 0.0625 from both nodes along x, so nearness cannot decide between them; the
    // lower table position does.
    double near[3] = {1.0625, 1.0625, 0.9375};
    EXPECT_EQ(addNodeMergedAt(near), first);   // the earlier of two candidates
    // Measured in a straight line this place is about 0.43 from the first node, well past 0.25. It
    // still merges because each axis is compared on its own and the limit itself is included.
    double onEdge[3] = {1.25, 0.75, 1.25};
    EXPECT_EQ(addNodeMergedAt(onEdge), first);   // a per-axis box: 0.25 on every axis coincides
    double beyond[3] = {1, 1, 1.2501};
    Node* added = addNodeMergedAt(beyond);
    EXPECT_NE(added, first);
    EXPECT_EQ(modelTables.nodeCount, 3);
    // An excluded node is passed over and the search goes on, so the second node, 0.125 away, is
    // now the match.
    first->excludedFromMerge = 1;
    double again[3] = {1, 1, 1};
    EXPECT_EQ(addNodeMergedAt(again), second);
    // With both excluded, only the node added at z = 1.2501 is left. It is 0.2501 away, so a
    // fourth node is made, at index 3.
    second->excludedFromMerge = 1;
    Node* fresh = addNodeMergedAt(again);
    EXPECT_EQ(fresh->index, 3);
    // Plane models compare x and y only.
    analysisSetup.CoordinateCount = 2;
    double otherZ[3] = {5, 5, 0};
    Node* planeNode = addNodeAt(otherZ);
    double sameXY[3] = {5, 5, 9};
    EXPECT_EQ(addNodeMergedAt(sameXY), planeNode);
    analysisSetup.CoordinateCount = 3;
}

TEST_F(ModelTables, IdentifyExistingNodesDecidesWhereTheSearchStarts) {
    Node* old = node(0, 0);
    // Nodes of the running command begin at this table position. With identifyExistingNodes at 0
    // the merged search starts here, so the old node at position 0 is not found although it stands
    // at the same place.
    meshCommandFirstNode = modelTables.nodeCount;
    double at[3] = {0, 0, 0};
    identifyExistingNodes = 0;
    Node* made = addNodeMergedInCommand(at);
    EXPECT_NE(made, old);
    EXPECT_EQ(addNodeMergedInCommand(at), made);   // nodes of this command still merge
    // commitScratchNodeMerged takes no place as an argument. It reads the scratch node, which is
    // therefore filled again before each call.
    std::memcpy(scratchNode->coordinates, at, sizeof at);
    EXPECT_NE(commitScratchNodeMerged(), old);
    identifyExistingNodes = 1;
    EXPECT_EQ(addNodeMergedInCommand(at), old);
    std::memcpy(scratchNode->coordinates, at, sizeof at);
    EXPECT_EQ(commitScratchNodeMerged(), old);
    // The result is a table position, not a node. This search starts at the command's first node
    // whatever the flag says: the flag is 1, yet it returns 1, made itself, and not the old node
    // at 0.
    EXPECT_EQ(findCoincidentNodeFrom(made), 1);
}

// Through the grid a merged search finds what the scan of the table finds: the lowest
// coincident position, nodes kept out of merging skipped, places on both sides of a grid
// cell's face, nodes added meanwhile, the command's first node, a plane model's z ignored,
// and nodes moved before a refresh.
TEST_F(ModelTables, MergeLookupFindsWhatTheScanFinds) {
    // The places are laid out for a grid cell 16 tolerances wide. With another cell width they
    // would no longer fall on the cell faces, and the test would pass without trying those cases.
    const double tolerance = CoincidenceTolerance, cell = 16 * tolerance;
    std::vector<std::array<double, 3>> places;
    for (int i = 0; i < 7; i++)
        for (int j = 0; j < 7; j++) {
            // On, just inside and just past a cell face, and in the middle of a cell.
            const double offsets[] = {0, 0.4 * tolerance, -0.9 * tolerance, 0.5 * cell};
            places.push_back({i * cell + offsets[(i + j) % 4], j * cell + offsets[(i * j) % 4], offsets[j % 4]});
        }
    auto nodeAt = [](const std::array<double, 3>& p) {
        double c[3] = {p[0], p[1], p[2]};
        return addNodeAt(c);
    };
    for (size_t k = 0; k < places.size(); k++) {
        nodeAt(places[k]);
        if (k % 3 == 0) nodeAt(places[k]);                    // a second one at the place
        // This marks the node added last. For k = 0 that is the second one at the place, so the
        // first can still be found; for k = 5 it is the only one, so a search there must not
        // return it.
        if (k % 5 == 0) modelTables.nodeTable[modelTables.nodeCount - 1]->excludedFromMerge = 1;
    }
    // 0.99 of the tolerance still coincides with the node at the place and 1.01 no longer does.
    // The shift of 0.6 cells moves the search well away from its own place, often into another
    // cell.
    const double shifts[] = {0, 0.99 * tolerance, -0.99 * tolerance, 1.01 * tolerance, 0.6 * cell};
    // For each place and shift the plain scan runs first and serves as the reference. The order
    // matters: the merged call adds a node when nothing coincides, and a scan made afterwards
    // would find that new node. Nodes added this way stay, so the grid also has to know about them
    // in later rounds.
    auto expectSameAsScan = [&](const char* what, bool fromCommand) {
        for (size_t k = 0; k < places.size(); k++)
            for (double shift : shifts) {
                double q[3] = {places[k][0] + shift, places[k][1] - shift, places[k][2] + shift};
                std::memcpy(scratchNode->coordinates, q, sizeof q);
                const int32_t count = modelTables.nodeCount;
                const int32_t scanned = fromCommand ? findCoincidentNodeFrom(scratchNode) : findCoincidentNode(scratchNode);
                // A position that is not below the count means the scan found nothing. The merged
                // call must then append a node whose index is the old count.
                Node* expected = scanned < count ? modelTables.nodeTable[scanned] : nullptr;
                Node* found = fromCommand ? addNodeMergedInCommand(q) : commitScratchNodeMerged();
                if (expected) {
                    ASSERT_EQ(found, expected) << what << " place " << k << " shift " << shift;
                } else {
                    ASSERT_EQ(found->index, count) << what << " place " << k << " shift " << shift;
                }
            }
    };
    identifyExistingNodes = 1;
    {
        // The grid serves the searches for as long as this object lives. When the block ends,
        // modelTables.nodeMergeLookup must be null again.
        NodeMergeGridScope lookup;
        expectSameAsScan("whole table", false);
        // The flag has to be 0 here, since addNodeMergedInCommand would otherwise search from the
        // start of the table, while the reference scan starts at the command's first node.
        identifyExistingNodes = 0;
        meshCommandFirstNode = modelTables.nodeCount / 2;
        expectSameAsScan("from the command's first node", true);
        identifyExistingNodes = 1;
        // The nodes are moved directly, without the grid being told. Half a cell is enough to
        // carry nodes into a neighbouring cell, so the grid must be refreshed before the next
        // search or they would be looked up where they used to be.
        for (int32_t i = 0; i < modelTables.nodeCount; i += 2) modelTables.nodeTable[i]->coordinates[0] += 0.5 * cell;
        refreshNodeMergeGrid();
        expectSameAsScan("moved, then refreshed", false);
        // The places move by 7 in z while the nodes stay, so a lookup that still sorted or
        // compared by z would miss matches that the scan finds.
        analysisSetup.CoordinateCount = 2;
        for (auto& p : places) p[2] += 7;
        expectSameAsScan("plane model", false);
        analysisSetup.CoordinateCount = 3;
    }
    EXPECT_EQ(modelTables.nodeMergeLookup, nullptr);
}

TEST_F(ModelTables, PointsMergeLikeNodes) {
    // Along x, b is 0.0005 from a and merges with it, while c is 0.01 away and becomes a point of
    // its own.
    double a[3] = {2, 3, 4}, b[3] = {2.0005, 3, 4}, c[3] = {2.01, 3, 4};
    ModelPoint* p = findOrAddPoint(a);
    EXPECT_EQ(findOrAddPoint(b), p);
    ModelPoint* q = findOrAddPoint(c);
    EXPECT_NE(q, p);
    EXPECT_EQ(modelTables.pointCount, 2);
    EXPECT_EQ(q->index, 1);
    // Getting the count back means that no point coincides, as no valid position has that value.
    EXPECT_EQ(findCoincidentPoint(scratchPoint), modelTables.pointCount);
}

TEST_F(ModelTables, MergeCandidatesAreTheDistinctNodesOfCurvesAndSurfaces) {
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    Node* c = node(1, 1);
    Node* far = node(9, 9);
    Curve* curve = createLineCurveBetween(a, b);
    appendCurve(curve);
    Element* tri = element({a, b, c}, nullptr);
    surfaceWith({tri});
    // The argument is the surface position to start from, and with 0 the curves are taken in as
    // well. Nodes a and b are reached through both the curve and the triangle but are listed once;
    // c comes from the triangle alone.
    collectMergeCandidatesFromCurvesAndSurfaces(0);
    ASSERT_EQ(mergeCandidateCount, 3);
    EXPECT_EQ(mergeCandidateList[0], a);
    EXPECT_EQ(mergeCandidateList[1], b);
    EXPECT_EQ(mergeCandidateList[2], c);
    EXPECT_EQ(a->useCount, 0);   // marks cleared again
    // The node far stands at exactly this place, but the search looks only at the candidate list,
    // so a second node is made there. It joins the list, which makes the list grow, and the next
    // call finds it.
    double nearFar[3] = {9, 9, 0};
    Node* added = addNodeMergedWithCandidates(nearFar);   // far is no candidate
    EXPECT_NE(added, far);
    EXPECT_EQ(mergeCandidateCount, 4);
    EXPECT_EQ(mergeCandidateCapacity, 3 + mergeCandidateStep);
    EXPECT_EQ(addNodeMergedWithCandidates(nearFar), added);
    std::memcpy(scratchNode->coordinates, c->coordinates, sizeof c->coordinates);
    EXPECT_EQ(commitScratchNodeWithCandidates(true), c);
    // With false the search is skipped: a second node arises at the place of c, although c is a
    // candidate.
    Node* unmerged = commitScratchNodeWithCandidates(false);
    EXPECT_NE(unmerged, c);
    EXPECT_EQ(mergeCandidateCount, 4);   // not added to the list
    collectMergeCandidatesFromCurvesAndSurfaces(1);   // surfaces from position 1: none, no curves
    EXPECT_EQ(mergeCandidateCount, 0);
    freeMergeCandidateList();
    EXPECT_EQ(mergeCandidateList, nullptr);
}

TEST_F(ModelTables, ControlPointLimitWarnsOnceAndKeepsEveryPoint) {
    AnsweredMessageBoxes boxes;
    // The flag remembers that the warning was shown. It is cleared here so that a warning raised
    // earlier in the run cannot suppress the one expected below.
    controlPointLimitWarned = 0;
    // Two curves reach the limit but only one message box may appear. Neither loses points: both
    // get room for all 1000.
    for (int round = 0; round < 2; round++) {
        Curve* spline = createCurveRecord();
        spline->kind = 32;
        spline->controlPointCount = 1000;
        allocateCurveControlPoints(spline);
        spline->controlPoints[999][2] = 7;   // the last point has room
        destroyCurveRecord(spline);
    }
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The number of control points exceeds the limit, 1000");
    Curve* curve = createCurveRecord();
    resizeCurveControlPoints(curve, 4);
    curve->controlPoints[3][0] = 1;
    // Growing from 4 points to 6 must carry the old values over; entry 3 is the last of the old
    // ones.
    resizeCurveControlPoints(curve, 6);
    EXPECT_EQ(curve->controlPoints[3][0], 1);
    EXPECT_EQ(curve->controlPointCount, 6);
    // A count of 0 releases the array and nulls the pointer, so a curve without control points has
    // none allocated.
    setCurveControlPointCount(curve, 0);
    EXPECT_EQ(curve->controlPoints, nullptr);
    destroyCurveRecord(curve);
}

TEST_F(ModelTables, CurvesBetweenNodesCarryElementsEndPointsAndSeeds) {
    Node* a = node(0, 0);
    Node* b = node(4, 2);
    Curve* bare = createLineCurveBetween(a, b);
    EXPECT_EQ(bare->kind, 1);
    EXPECT_EQ(bare->seedPointCount, 0);
    EXPECT_EQ(bare->seedPoints, nullptr);
    ASSERT_EQ(bare->lineElementCount, 1);
    EXPECT_EQ(bare->lineElements[0]->shapeCode, shapeLine2);
    EXPECT_EQ(bare->lineElements[0]->nodes[1], b);
    EXPECT_EQ(bare->controlPoints[1][0], 4);
    EXPECT_EQ(modelTables.pointCount, 2);
    appendCurve(bare);

    // Four divisions give five seed points. Between (0, 0) and (4, 2) they lie 1.0 apart in x and
    // 0.5 in y. The curve above was made before this was set and has no seed points.
    curveDivisionCount = 4;
    Curve* divided = createLineCurveBetween(a, b);
    EXPECT_EQ(modelTables.pointCount, 2);   // end points reused
    EXPECT_EQ(divided->endPoints[0], bare->endPoints[0]);
    ASSERT_EQ(divided->seedPointCount, 5);
    for (int k = 0; k < 5; k++) {
        EXPECT_NEAR(divided->seedPoints[k]->coordinates[0], k * 1.0, 1e-12);
        EXPECT_NEAR(divided->seedPoints[k]->coordinates[1], k * 0.5, 1e-12);
    }
    // The inner seeds are allowed 1e-12 of rounding, but the last one must equal the end node's
    // coordinate exactly.
    EXPECT_EQ(divided->seedPoints[4]->coordinates[0], 4.0);   // exactly the end
    EXPECT_EQ(divided->seedPoints[0]->node, a);
    EXPECT_EQ(divided->seedPoints[4]->node, b);
    // Seeds at the ends are tied to their nodes, while those in between are bare places until
    // something is meshed there.
    EXPECT_EQ(divided->seedPoints[2]->node, nullptr);
    appendCurve(divided);

    Node* m = node(2, 3);
    curveDivisionCount = 3;
    // The division count applies to each of the two pieces, so there are 2 * 3 + 1 = 7 seeds, with
    // the middle node shared at index 3. Seed 4 lies a third of the way from m to b, at x = 2 +
    // 2/3.
    Curve* three = createQuadraticCurveThrough(a, m, b);
    EXPECT_EQ(three->kind, 36);
    EXPECT_EQ(three->nodeCount, 3);
    ASSERT_EQ(three->lineElementCount, 2);
    EXPECT_EQ(three->lineElements[1]->nodes[0], m);
    ASSERT_EQ(three->seedPointCount, 7);
    EXPECT_EQ(three->seedPoints[3]->node, m);
    EXPECT_EQ(three->seedPoints[6]->node, b);
    EXPECT_NEAR(three->seedPoints[4]->coordinates[0], 2 + 2.0 / 3, 1e-12);
    EXPECT_EQ(three->controlPoints[1][1], 3);
    appendCurve(three);
}

TEST_F(ModelTables, ClearingEmptiesEveryTable) {
    // Staging is switched on before any record is made, so the clearing also has to cope with
    // records that carry data for each stage.
    analysisSettings.staged = 1;
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    Element* tri = element({a, b, node(0, 1)}, propertySet(elementPlaneStrain));
    surfaceWith({tri});
    appendCurve(createLineCurveBetween(a, b));
    appendVolumeMesh(createVolumeMeshRecord());
    appendSurfacePrimitive(createSurfacePrimitiveRecord());
    LoadSet* loads = appendLoadSet();
    loads->objectKind = loadObjectNodes;
    appendLoadSetObject(loads, a);
    appendBoundarySet();
    ASSERT_TRUE(createStage());
    analyse({tri});
    reserveResultBuffer(100);
    clearModelTables();
    EXPECT_EQ(modelTables.nodeCount, 0);
    EXPECT_EQ(modelTables.pointCount, 0);
    EXPECT_EQ(modelTables.curveCount, 0);
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    EXPECT_EQ(modelTables.volumeMeshCount, 0);
    EXPECT_EQ(modelTables.surfacePrimitiveCount, 0);
    EXPECT_EQ(modelTables.elementCount, 0);
    EXPECT_EQ(modelTables.elementTable, nullptr);
    EXPECT_EQ(attributeSetTables.loadSetCount, 0);
    EXPECT_EQ(attributeSetTables.boundarySetCount, 0);
    EXPECT_EQ(attributeSetTables.propertySetCount, 0);
    EXPECT_EQ(stageTables.stageCount, 0);
    EXPECT_EQ(resultValueBuffer.doubles, nullptr);
    // Clearing frees the element table, but the curve and node tables stay allocated with nulled
    // slots, so slot 0 can still be read.
    EXPECT_EQ(modelTables.curveTable[0], nullptr);
    EXPECT_EQ(modelTables.nodeTable[0], nullptr);
}

TEST_F(ModelTables, ClearingATransmutedModelFreesNoRecord) {
    Node* a = node(0, 0);
    SurfaceMesh* surface = surfaceWith({element({a, node(1, 0), node(0, 1)}, nullptr)});
    Curve* curve = createCurveRecord();
    appendCurve(curve);
    // With this flag on, clearing only sets the counts to zero and leaves the records alone,
    // because they are still needed elsewhere.
    modelTransmuted = 1;
    clearModelTables();
    EXPECT_EQ(modelTables.nodeCount, 0);
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    EXPECT_EQ(modelTables.curveCount, 0);
    // The records are still in their slots for the set-aside model.
    EXPECT_EQ(modelTables.nodeTable[0], a);
    EXPECT_EQ(modelTables.surfaceMeshTable[0], surface);
    EXPECT_EQ(modelTables.curveTable[0], curve);
    // The flag goes off and the counts return to what was built: three nodes, one surface and one
    // curve. Without that, no later clearing would reach the records that were left in their
    // slots.
    modelTransmuted = 0;
    modelTables.nodeCount = 3;
    modelTables.surfaceMeshCount = 1;
    modelTables.curveCount = 1;
}

// The frame's start-up initialises the model objects once more after a fresh model:
// the tables and lists already made stay, rather than being made over and lost.
TEST_F(ModelTables, SecondInitialisationKeepsTheTablesAndListsItFound) {
    // The addresses are kept as plain void pointers so that tables and lists of different types
    // fit in one array. Both arrays must name them in the same order, since they are compared by
    // position.
    const void* before[] = {modelTables.nodeTable,
                            modelTables.curveTable,
                            modelTables.surfaceMeshTable,
                            selectionState.pickedCurveList,
                            selectionState.pickedSurfaceList,
                            selectionState.pickedPrimitiveList,
                            selectionState.pickedVolumeList,
                            sliceWorkList};
    initialiseModelObjects();
    const void* after[] = {modelTables.nodeTable,
                           modelTables.curveTable,
                           modelTables.surfaceMeshTable,
                           selectionState.pickedCurveList,
                           selectionState.pickedSurfaceList,
                           selectionState.pickedPrimitiveList,
                           selectionState.pickedVolumeList,
                           sliceWorkList};
    for (size_t i = 0; i < std::size(before); ++i) EXPECT_EQ(after[i], before[i]) << i;
}

}  // namespace
