/*
 * Drives the calls that take records out of the model and checks what is left behind. Each test
 * builds a small model through the fixture's helpers, runs a removal and then looks at the table,
 * its count and the other lists that named the removed record. Live records fill the first slots
 * of a table up to its count; curves, surfaces, volumes and primitives may also stand parked
 * behind the count until an undo or a purge. The tables are globals shared by the tests.
 */
#include "model/element_type_codes.h"
#include "model/work_lists.h"
#include "tests/model/model_fixture.h"

#include "analysis/drivers/seepage_slope.h"
#include "greenhouse/greenhouse_frames.h"

namespace {

class ModelPurge : public EmptyModel {};

TEST_F(ModelPurge, CompactionFreesUnusedNodesAndKeepsTheOrderOfTheOthers) {
    Node* n[6];
    for (int i = 0; i < 6; i++) n[i] = node(i, 0);
    // The curve holds nodes 1 and 4 and the surface holds 2, 4 and 5, so 0 and 3 are unused. Being
    // the target of a load set does not count as use: node 0 is freed although the set below names
    // it.
    Curve* curve = createLineCurveBetween(n[1], n[4]);
    appendCurve(curve);
    surfaceWith({element({n[2], n[4], n[5]}, nullptr)});
    for (Node* each : n) each->index = 77;   // indexes are the writer's business
    LoadSet* loads = appendLoadSet();
    loads->objectKind = loadObjectNodes;
    appendLoadSetObject(loads, n[0]);
    appendLoadSetObject(loads, n[2]);
    compactNodeTable();
    ASSERT_EQ(modelTables.nodeCount, 4);
    EXPECT_EQ(modelTables.nodeTable[0], n[1]);
    EXPECT_EQ(modelTables.nodeTable[1], n[2]);
    EXPECT_EQ(modelTables.nodeTable[2], n[4]);
    EXPECT_EQ(modelTables.nodeTable[3], n[5]);
    // Slots 4 and 5 held n[4] and n[5], which have moved down to 2 and 3. Left as they were, they
    // would name live nodes a second time.
    EXPECT_EQ(modelTables.nodeTable[4], nullptr);
    EXPECT_EQ(modelTables.nodeTable[5], nullptr);
    EXPECT_EQ(n[1]->index, 77);
    EXPECT_EQ(n[4]->useCount, 2);   // a curve segment and a surface mesh
    EXPECT_EQ(scratchNode->useCount, 0);
    ASSERT_EQ(loads->objectCount, 1);   // the freed node left the load set
    EXPECT_EQ(loads->objects[0], n[2]);
}

// A point is in use when a curve ends on it or a primitive is defined by it. Here the curve holds
// p[0] and p[3] and the sphere holds p[2], so p[1] alone goes and the two behind it move down one
// slot.
TEST_F(ModelPurge, UnusedPointsArePurgedFromTheEnd) {
    double at[4][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    ModelPoint* p[4];
    for (int i = 0; i < 4; i++) p[i] = findOrAddPoint(at[i]);
    Curve* curve = createCurveRecord();
    curve->endPoints[0] = p[0];
    curve->endPoints[1] = p[3];
    appendCurve(curve);
    SurfacePrimitive* sphere = createSurfacePrimitiveRecord();
    sphere->firstPoint = sphere->secondPoint = p[2];
    appendSurfacePrimitive(sphere);
    // The global does not keep its point alive. Nothing else names p[1], so the purge frees it and
    // has to null lastPlacedPoint as well, or the global would point at freed memory.
    lastPlacedPoint = p[1];
    purgeUnusedPoints();
    ASSERT_EQ(modelTables.pointCount, 3);
    EXPECT_EQ(modelTables.pointTable[0], p[0]);
    EXPECT_EQ(modelTables.pointTable[1], p[2]);
    EXPECT_EQ(modelTables.pointTable[2], p[3]);
    EXPECT_EQ(modelTables.pointTable[3], nullptr);
    EXPECT_EQ(lastPlacedPoint, nullptr);
}

// Lowering a count parks the records behind it, raising it again brings them back, and a purge
// frees what is parked and nulls the slot. The test takes this through curves, surfaces, volumes
// and primitives in turn.
TEST_F(ModelPurge, ParkedObjectsComeBackOnUndoAndVanishOnPurge) {
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    Node* c = node(2, 0);
    Curve* kept = createLineCurveBetween(a, b);
    Curve* parked = createLineCurveBetween(b, c);
    appendCurve(kept);
    appendCurve(parked);
    // Both line elements stand in the analysis table, so purging the parked curve has to take its
    // element out of there too; one of the two remains.
    analyse({kept->lineElements[0], parked->lineElements[0]});
    // Deletion parks the curve right behind the live ones; undo raises the count again.
    modelTables.curveCount = 1;
    purgeUnusedModelEntities();   // nothing is parked in the other tables; the curve is purged
    EXPECT_EQ(modelTables.curveTable[1], nullptr);
    EXPECT_EQ(modelTables.elementCount, 1);
    EXPECT_EQ(modelTables.elementTable[0], kept->lineElements[0]);
    EXPECT_EQ(modelTables.nodeCount, 2);   // c belonged to the purged curve alone
    // The curves made three end points. The one at c served the purged curve alone, which leaves
    // two.
    EXPECT_EQ(modelTables.pointCount, 2);

    // The next curve lands in slot 1, which the purge emptied. From here on only the count
    // changes, 2 to 1 and back to 2, and the slot must show the same pointer throughout.
    Curve* again = createLineCurveBetween(b, a);
    appendCurve(again);
    modelTables.curveCount = 1;
    EXPECT_EQ(modelTables.curveTable[1], again);
    modelTables.curveCount = 2;   // undo
    EXPECT_EQ(modelTables.curveTable[1], again);
    EXPECT_FALSE(purgeDiscardedCurves());   // nothing parked any more

    SurfaceMesh* live = surfaceWith({element({a, b, node(0, 1)}, nullptr)});
    SurfaceMesh* gone = surfaceWith({element({a, b, node(0, -1)}, nullptr)});
    // The surface about to be parked is also a load set target. Purging it has to drop that entry,
    // since the set would otherwise keep the address of a freed mesh, and a set that loses its
    // last target ends with a null list.
    LoadSet* loads = appendLoadSet();
    loads->objectKind = loadObjectSurfaces;
    appendLoadSetObject(loads, gone);
    modelTables.surfaceMeshCount = 1;
    purgeDiscardedSurfaceMeshes();
    EXPECT_EQ(modelTables.surfaceMeshTable[0], live);
    EXPECT_EQ(modelTables.surfaceMeshTable[1], nullptr);
    EXPECT_EQ(loads->objectCount, 0);
    EXPECT_EQ(loads->objects, nullptr);

    // Volumes and primitives are parked with a count of 0, so the purge must look at slot 0 even
    // when no live record stands before it.
    VolumeMesh* volume = createVolumeMeshRecord();
    appendVolumeMesh(volume);
    modelTables.volumeMeshCount = 0;
    purgeDiscardedVolumeMeshes();
    EXPECT_EQ(modelTables.volumeMeshTable[0], nullptr);
    appendSurfacePrimitive(createSurfacePrimitiveRecord());
    modelTables.surfacePrimitiveCount = 0;
    purgeDiscardedSurfacePrimitives();
    EXPECT_EQ(modelTables.surfacePrimitiveTable[0], nullptr);
}

TEST_F(ModelPurge, DeletingAnElementListKeepsTheTableConsistent) {
    Element* e[4];
    for (int i = 0; i < 4; i++) e[i] = element({node(i, 0), node(i, 1)}, nullptr, 1);
    analyse({e[0], e[1], e[2], e[3]});
    // Each call gets a freshly allocated list and the test never frees one, so deleteElementList
    // takes over ownership of the array.
    Element** list = allocateArray<Element*>(2);
    list[0] = e[1];
    list[1] = e[3];
    deleteElementList(list, 2, true);   // none selected: nothing goes
    ASSERT_EQ(modelTables.elementCount, 4);
    for (int i = 0; i < 4; i++) EXPECT_EQ(modelTables.elementTable[i], e[i]);

    list = allocateArray<Element*>(2);
    list[0] = e[1];
    list[1] = e[3];
    // With the last argument true, being listed is not enough: only elements that are also
    // selected go. Of e[1] and e[3] just the second is selected, so the count falls from 4 to 3
    // and e[1] stays.
    e[3]->selected = 1;
    deleteElementList(list, 2, true);
    ASSERT_EQ(modelTables.elementCount, 3);
    EXPECT_EQ(modelTables.elementTable[0], e[0]);
    EXPECT_EQ(modelTables.elementTable[1], e[1]);
    EXPECT_EQ(modelTables.elementTable[2], e[2]);

    deleteElement(e[0]);
    deleteElement(e[2]);
    ASSERT_EQ(modelTables.elementCount, 1);
    EXPECT_EQ(modelTables.elementTable[0], e[1]);
    // Removing the last element releases the table itself, so code that walks it must go by the
    // count and not expect an allocated array.
    deleteElement(e[1]);
    EXPECT_EQ(modelTables.elementTable, nullptr);
}

// An anchor end that lies in a host element lists the host's nodes in place of its own. Two hosts
// of three nodes give 3 + 3 = 6 entries, the first host's in front. When the first host goes, that
// end returns to the curve's own node and the list becomes 1 + 3 = 4.
TEST_F(ModelPurge, AnchorsOfADeletedElementLeaveTheTableAndTakeTheirEndNodeBack) {
    PropertySet* anchorSet = propertySet(elementAnchor);
    Element* host = element({node(0, 0), node(1, 0), node(0, 1)}, propertySet(elementPlaneStrain));
    Element* other = element({node(5, 0), node(6, 0), node(5, 1)}, propertySet(elementPlaneStrain));
    Node* a = node(0.2, 0.2);
    Node* b = node(3, 3);
    Node* c = node(0.3, 0.1);
    Curve* anchorCurve = createLineCurveBetween(a, b);
    Curve* secondCurve = createLineCurveBetween(c, b);
    appendCurve(anchorCurve);
    appendCurve(secondCurve);
    Element* anchors[2] = {anchorCurve->lineElements[0], secondCurve->lineElements[0]};
    Curve* curves[2] = {anchorCurve, secondCurve};
    for (int k = 0; k < 2; ++k) {
        Element* anchor = anchors[k];
        anchor->propertySet = anchorSet;
        anchor->anchorAttachment = allocateArray<AnchorAttachment>(1);
        anchor->anchorAttachment->curve = curves[k];
        anchor->anchorAttachment->hosts[0] = host;
        anchor->anchorAttachment->hosts[1] = other;
        // Both ends inside: the element lists the two hosts' nodes.
        fillAnchorNodeList(anchor);
        ASSERT_EQ(anchor->nodeCount, 6);
        EXPECT_EQ(anchor->nodes[0], host->nodes[0]);
        EXPECT_EQ(anchor->nodes[5], other->nodes[2]);
    }
    surfaceWith({host, other});
    // One anchor stands before the host and one behind the other elements, so the deletion has to
    // remove entries on both sides of the host while the table closes up. Of four entries only
    // other is left.
    analyse({anchors[0], host, other, anchors[1]});
    ASSERT_TRUE(recomputeAnchorsPresent());
    deleteElement(host);
    ASSERT_EQ(modelTables.elementCount, 1);
    EXPECT_EQ(modelTables.elementTable[0], other);
    // The anchors stay with their curves and forget the destroyed host.
    EXPECT_EQ(anchors[0]->anchorAttachment->hosts[0], nullptr);
    EXPECT_EQ(anchors[1]->anchorAttachment->hosts[1], other);
    // The end whose host went takes its own node back; nothing names the freed host's nodes.
    const Node* ownEnds[2] = {a, c};
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(anchors[k]->nodeCount, 4);
        EXPECT_EQ(anchors[k]->nodes[0], ownEnds[k]);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(anchors[k]->nodes[1 + i], other->nodes[i]);
    }
    // The flag is still set here although both anchors have left the element table.
    EXPECT_TRUE(analysisSetup.anchorsPresent);
    // The surface still has the freed host's address in its first slot. It must be nulled before
    // anything walks the surface's elements again.
    modelTables.surfaceMeshTable[0]->elements[0] = nullptr;   // the host went with deleteElement
}

// A curve with nodes but no elements is degenerate, and so is one whose element joins a node to
// itself. A curve with neither nodes nor elements is merely not meshed yet and must survive.
TEST_F(ModelPurge, DegenerateCurvesLeaveTablesAndLists) {
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    Curve* unmeshed = createCurveRecord();   // no nodes, no elements: stays
    Curve* nodesOnly = createCurveRecord();  // two nodes, no elements: goes
    nodesOnly->nodeCount = 2;
    nodesOnly->nodes = allocateArray<Node*>(2);
    nodesOnly->nodes[0] = a;
    nodesOnly->nodes[1] = b;
    Curve* meshed = createLineCurveBetween(a, b);   // stays
    Curve* onePoint = createLineCurveBetween(a, a);   // one distinct node: goes
    for (Curve* c : {unmeshed, nodesOnly, meshed, onePoint}) appendCurve(c);
    SurfaceMesh* surface = surfaceWith({element({a, b, node(0, 1)}, nullptr)});
    surface->curveCount = 3;
    surface->curves = allocateArray<Curve*>(3);
    // The degenerate curve is listed twice, on both sides of the good one. Each occurrence has to
    // go, so the list shrinks from 3 entries to 1.
    surface->curves[0] = nodesOnly;
    surface->curves[1] = meshed;
    surface->curves[2] = nodesOnly;
    analyse({meshed->lineElements[0], onePoint->lineElements[0]});
    removeDegenerateCurves();
    ASSERT_EQ(modelTables.curveCount, 2);
    EXPECT_EQ(modelTables.curveTable[0], unmeshed);
    EXPECT_EQ(modelTables.curveTable[1], meshed);
    EXPECT_EQ(modelTables.curveTable[2], nullptr);
    ASSERT_EQ(surface->curveCount, 1);
    EXPECT_EQ(surface->curves[0], meshed);
    ASSERT_EQ(modelTables.elementCount, 1);
    EXPECT_EQ(modelTables.elementTable[0], meshed->lineElements[0]);
    // The removed curves are freed with their line elements (leak checkers see to it).
}

TEST_F(ModelPurge, LoadSetTargetsAndWaterTableLists) {
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    LoadSet* loads = appendLoadSet();
    loads->objectKind = loadObjectNodes;
    appendLoadSetObject(loads, a);
    appendLoadSetObject(loads, b);
    loads->savedObjectCount = 2;   // as the assignment of both left it
    // The flags run parallel to the targets. The 9 belongs to b at position 1 and has to move to
    // position 0 together with b when a is taken out.
    loads->objectAppliedFlags[1] = 9;
    removeLoadSetTarget(loads, node(7, 7));   // not a target: nothing changes
    EXPECT_EQ(loads->objectCount, 2);
    removeLoadSetTarget(loads, a);
    ASSERT_EQ(loads->objectCount, 1);
    EXPECT_EQ(loads->savedObjectCount, 1);
    EXPECT_EQ(loads->objects[0], b);
    EXPECT_EQ(loads->objectAppliedFlags[0], 9);   // companions stay with their target
    removeLoadSetTarget(loads, b);
    EXPECT_EQ(loads->objectCount, 0);
    EXPECT_EQ(loads->objects, nullptr);
    EXPECT_EQ(loads->objectAppliedFlags, nullptr);

    // An object named twice leaves wherever it stands, so no entry names it once freed.
    for (Node* each : {a, b, a, b, a}) appendLoadSetObject(loads, each);
    // The saved count covers the leading entries. The node a stands at 0, 2 and 4, and two of
    // those lie within the first four, so the saved count falls from 4 to 2 while the object count
    // falls from 5 to 2.
    loads->savedObjectCount = 4;
    loads->objectAppliedFlags[1] = 5;
    removeLoadSetTarget(loads, a);
    ASSERT_EQ(loads->objectCount, 2);
    EXPECT_EQ(loads->savedObjectCount, 2);
    EXPECT_EQ(loads->objects[0], b);
    EXPECT_EQ(loads->objects[1], b);
    EXPECT_EQ(loads->objectAppliedFlags[0], 5);
    removeLoadSetTarget(loads, b);
    EXPECT_EQ(loads->objectCount, 0);
    EXPECT_EQ(loads->objects, nullptr);

    // Only sets of the object's own target kind are searched; greenhouse cases are spared.
    LoadSet* curveLoads = appendLoadSet();
    curveLoads->objectKind = loadObjectCurves;
    appendLoadSetObject(curveLoads, a);   // the same address under another kind
    removeNodeFromLoadSets(a);
    EXPECT_EQ(curveLoads->objectCount, 1);
    // Kind and target both match this time, yet the set is left alone because the greenhouse
    // variant is on and the set is among the listed load cases.
    productVariant = variantGreenhouse;
    LoadSet* spared = appendLoadSet();
    spared->objectKind = loadObjectNodes;
    appendLoadSetObject(spared, a);
    LoadSet* cases[1] = {spared};
    greenhouseLoadCaseSets = cases;
    greenhouseLoadCaseSetCount = 1;
    removeNodeFromLoadSets(a);
    EXPECT_EQ(spared->objectCount, 1);
    // cases is a local array, so the global must let go of it before the test returns. The variant
    // goes back as well, for the code that runs after it.
    greenhouseLoadCaseSets = nullptr;
    greenhouseLoadCaseSetCount = 0;
    productVariant = variantStandard;

    Curve* curve = createCurveRecord();
    appendCurve(curve);
    // The curve stands on both sides of a null entry. Both occurrences go, but the null counts as
    // an entry of its own and is kept, so the count becomes 1.
    waterTableObjects.curveCount = 3;
    waterTableObjects.curves[0] = curve;
    waterTableObjects.curves[1] = nullptr;
    waterTableObjects.curves[2] = curve;
    removeWaterTableCurve(curve);
    ASSERT_EQ(waterTableObjects.curveCount, 1);
    EXPECT_EQ(waterTableObjects.curves[0], nullptr);
    waterTableObjects.curveCount = 0;
}

TEST_F(ModelPurge, BoundarySetsMadeForACurveAreDropped) {
    analysisSettings.staged = 1;
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    Curve* curve = createLineCurveBetween(a, b);
    appendCurve(curve);
    BoundarySet* other = appendBoundarySet();
    BoundarySet* made = appendBoundarySet();
    // tangentCurve ties the set to the curve it was made for, and removal goes by that link. The
    // set stands between two others, so last has to move down to slot 1 in order.
    made->tangentCurve = curve;
    BoundarySet* last = appendBoundarySet();
    a->boundarySet = made;
    b->boundarySet = other;
    ASSERT_TRUE(createStage());
    ASSERT_TRUE(createStage());
    ASSERT_NE(a->stageBoundarySets, nullptr);   // the stages gave the node its slots
    // The node now names the set in two ways, directly and through a stage slot. Both must be
    // cleared, or one of them would outlive the freed set.
    a->stageBoundarySets[1] = made;
    removeBoundarySetsOfCurve(curve);
    EXPECT_EQ(a->boundarySet, nullptr);
    EXPECT_EQ(b->boundarySet, other);
    EXPECT_EQ(a->stageBoundarySets, nullptr);   // every entry emptied: freed
    ASSERT_EQ(attributeSetTables.boundarySetCount, 2);
    EXPECT_EQ(attributeSetTables.boundarySetTable[0], other);
    EXPECT_EQ(attributeSetTables.boundarySetTable[1], last);
    EXPECT_EQ(attributeSetTables.boundarySetTable[2], nullptr);   // purged at once
}

// A volume a cut replaced is kept for Undo; a new model frees it while the property
// sets its elements name still stand (the sanitized run sees a read of a freed set).
TEST_F(ModelPurge, AVolumeACutReplacedGoesBeforeThePropertySetsItsElementsName) {
    PropertySet* set = propertySet(elementSolid);
    Element* tetrahedron = element({node(0, 0, 0), node(1, 0, 0), node(0, 1, 0), node(0, 0, 1)}, set, 3);
    VolumeMesh* volume = createVolumeMeshRecord();
    volume->elementCount = 1;
    volume->elements = allocateArray<Element*>(1);
    volume->elements[0] = tetrahedron;
    volume->nodeCount = 4;
    volume->nodes = allocateArray<Node*>(4);
    for (int k = 0; k < 4; ++k) volume->nodes[k] = tetrahedron->nodes[k];
    // The volume never enters the volume mesh table, so clearModelTables has to reach it through
    // the store of replaced volumes.
    appendReplacedVolume(volume);
    clearModelTables();
    EXPECT_EQ(attributeSetTables.propertySetCount, 0);
    EXPECT_EQ(modelTables.nodeCount, 0);
}

}  // namespace
