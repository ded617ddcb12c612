// Curves leaving and coming back: chaining of picked curves, the Delete pass with its
// refusals, parking and restoring, merging of duplicates, the consistency check, and
// step back and forward of the drawing tools, as tables on small models.
#include <gtest/gtest.h>

#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/loads.h"
#include "geometry/curve_chains.h"
#include "geometry/curve_construction.h"
#include "geometry/curve_display_points.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/curve_lifecycle.h"
#include "geometry/geometry_kinds.h"
#include "geometry/usage_marks.h"
#include "model/model_change_record.h"
#include "model/model_purge.h"
#include "model/stage_object_lists.h"
#include "session/selection_state.h"
#include "tests/geometry/curve_fixture.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

class CurveLifecycle : public EmptyModel {
protected:
    void TearDown() override {
        waterTableObjects.curveCount = 0;
        selectionState.pickedCurveCount = 0;
        EmptyModel::TearDown();
    }
    // A straight curve between two nodes with one line element, entered in the table.
    Curve* lineBetween(Node* a, Node* b) {
        Curve* curve = edgeCurve({a, b});
        curve->endPoints[0] = findOrAddPoint(a->coordinates);
        curve->endPoints[1] = findOrAddPoint(b->coordinates);
        resizeCurveControlPoints(curve, 2);
        for (int k = 0; k < 3; ++k) {
            curve->controlPoints[0][k] = a->coordinates[k];
            curve->controlPoints[1][k] = b->coordinates[k];
        }
        return curve;
    }
    // An unmeshed straight curve between two points.
    Curve* plainLine(const double* a, const double* b) {
        Curve* curve = createCurveRecord();
        curve->kind = curveStraightLine;
        curve->endPoints[0] = findOrAddPoint(a);
        curve->endPoints[1] = findOrAddPoint(b);
        resizeCurveControlPoints(curve, 2);
        for (int k = 0; k < 3; ++k) curve->controlPoints[0][k] = a[k], curve->controlPoints[1][k] = b[k];
        appendCurve(curve);
        return curve;
    }
    void bound(SurfaceMesh* surface, std::initializer_list<Curve*> curves) {
        surface->curveCount = (int16_t)curves.size();
        surface->curves = allocateArray<Curve*>(surface->curveCount);
        int i = 0;
        for (Curve* c : curves) surface->curves[i++] = c;
    }
    void pick(std::initializer_list<Curve*> curves) {
        selectionState.pickedCurveCount = 0;
        for (Curve* c : curves) selectionState.pickedCurveList[selectionState.pickedCurveCount++] = c;
    }
    static int32_t slotOf(const Curve* curve) {
        for (int32_t i = 0; i < modelTables.curveCapacity; ++i)
            if (modelTables.curveTable[i] == curve) return i;
        return -1;
    }
};

TEST_F(CurveLifecycle, PickedCurvesChainEndToEnd) {
    Node *a = node(0, 0), *b = node(1, 0), *c = node(2, 0), *d = node(3, 0);
    Node *e = node(0, 5), *f = node(1, 5);
    Curve* ab = lineBetween(a, b);
    Curve* cb = lineBetween(c, b);
    Curve* cd = lineBetween(c, d);
    Curve* ef = lineBetween(e, f);
    pick({ab, cb, cd});
    ASSERT_TRUE(chainSelectedCurves(0));
    EXPECT_EQ(selectionState.pickedCurveList[0], ab);
    EXPECT_EQ(selectionState.pickedCurveList[1], cb);
    EXPECT_EQ(selectionState.pickedCurveList[2], cd);
    EXPECT_EQ(cb->nodes[0], b);   // reversed in place: it runs B -> C now
    EXPECT_EQ(cb->nodes[1], c);
    EXPECT_EQ(cb->endPoints[0]->coordinates[0], 1.0);

    pick({cd, ef});
    EXPECT_FALSE(chainSelectedCurves(0));
    pick({cd, ef});
    ASSERT_TRUE(chainSelectedCurves(1));
    Curve* undivided = plainLine(a->coordinates, e->coordinates);
    pick({ab, undivided});
    EXPECT_FALSE(chainSelectedCurves(5));
    EXPECT_EQ(selectionState.pickedCurveList[0], ab);   // nothing moved

    // 301 curves in a row are chained: the reverse marks grow with the list.
    std::vector<Node*> row;
    for (int i = 0; i <= 301; ++i) row.push_back(node(i, 10));
    selectionState.pickedCurveCount = 0;
    for (int i = 300; i >= 0; --i) {   // picked last to first: every one joins at the chain's start
        ensurePickedCurveListCapacity(selectionState.pickedCurveCount);
        selectionState.pickedCurveList[selectionState.pickedCurveCount++] =
            lineBetween(row[(size_t)i], row[(size_t)i + 1]);
    }
    ASSERT_TRUE(chainSelectedCurves(0));
    for (int i = 0; i + 1 < 301; ++i)
        EXPECT_EQ(getCurveChainLastNode(selectionState.pickedCurveList[i]), selectionState.pickedCurveList[i + 1]->nodes[0])
            << i;
}

TEST_F(CurveLifecycle, ChainWalksCountAJointOnce) {
    Node *n1 = node(0, 0), *n2 = node(1, 0), *n3 = node(2, 0), *n4 = node(3, 0);
    Curve* head = edgeCurve({n1, n2, n3});
    Curve* tail = createCurveRecord();
    tail->nodeCount = 2;
    tail->nodes = allocateArray<Node*>(2);
    tail->nodes[0] = n3, tail->nodes[1] = n4;
    head->next = tail;
    EXPECT_EQ(getCurveChainPenultimateNode(head), n3);
    EXPECT_EQ(getCurveChainLastNode(head), n4);
    EXPECT_EQ(getCurveChainSecondNode(head), n2);
    EXPECT_EQ(getNextNodeOnCurveChain(head, 2), n4);   // the joint is skipped
    EXPECT_NEAR(computeCurveChainNodeLength(head), 3.0, 1e-12);
    EXPECT_EQ(findCurveOfLineElement(head->lineElements[1], true), head);
}

struct Deletion {
    const char* name;
    bool meshed, waterTable, primitiveEdge, plain;
    std::vector<std::string> notices;
    bool deleted;
};

TEST_F(CurveLifecycle, DeleteRefusesWithItsNotices) {
    const Deletion cases[] = {
        {"meshed and water table",
         true,
         true,
         false,
         false,
         {"Water table curve(s) and meshed curve(s) could not be deleted.", "Meshed curve(s) could not be deleted."},
         false},
        {"meshed and a primitive edge", true, false, true, false,
         {"Curve(s) on meshes or primitives could not be deleted."}, false},
        {"water table", false, true, false, false, {"Water table curve(s) could not be deleted."}, false},
        {"primitive edge", false, false, true, false, {"Curve(s) on primitives could not be deleted."}, false},
        {"a plain curve and a meshed one", true, false, false, true, {"Meshed curve(s) could not be deleted."}, true},
        {"a plain curve", false, false, false, true, {}, true},
    };
    for (const Deletion& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshModel();
        waterTableObjects.curveCount = 0;
        Node *a = node(0, 0), *b = node(1, 0), *d = node(0, 1);
        Curve* meshed = lineBetween(a, b);
        Curve* water = lineBetween(b, d);
        Curve* edge = lineBetween(d, a);
        double p[3] = {5, 5, 0}, q[3] = {6, 5, 0};
        Curve* plain = plainLine(p, q);
        bound(surfaceWith({element({a, b, d}, nullptr)}), {meshed});
        waterTable.waterTableDefined = 1;
        waterTableObjects.curves[waterTableObjects.curveCount++] = water;
        edge->attachedElementCount = -1;
        meshed->selected = c.meshed, water->selected = c.waterTable, edge->selected = c.primitiveEdge;
        plain->selected = c.plain;
        ReportRecorder recorder;
        EXPECT_EQ(deleteSelectedCurvesCommand(), c.deleted);
        EXPECT_EQ(recorder.notices(), c.notices);
        EXPECT_EQ(slotOf(meshed) < modelTables.curveCount, true);
        EXPECT_EQ(slotOf(plain) >= modelTables.curveCount, c.plain);   // parked behind the live curves
        waterTable.waterTableDefined = 0;
    }
}

TEST_F(CurveLifecycle, RestoringBringsTheSameRecordBackUntilAPurge) {
    Node *a = node(0, 0), *b = node(1, 0), *c = node(2, 0);
    Curve* first = lineBetween(a, b);
    Curve* second = lineBetween(b, c);
    Element* element = second->lineElements[0];
    second->selected = 1;
    ASSERT_TRUE(deleteSelectedCurvesCommand());
    EXPECT_EQ(modelTables.curveCount, 1);
    EXPECT_EQ(modelTables.curveTable[1], second);
    restoreParkedCurvesAndRedraw();
    ASSERT_EQ(modelTables.curveCount, 2);
    EXPECT_EQ(modelTables.curveTable[1], second);
    EXPECT_EQ(second->lineElements[0], element);
    EXPECT_EQ(second->nodes[1], c);
    // Deleted again, then any other curve command purges: the deletion is final.
    ASSERT_TRUE(deleteSelectedCurvesCommand());
    EXPECT_TRUE(purgeDiscardedCurves());
    restoreParkedCurves();
    EXPECT_EQ(modelTables.curveCount, 1);
    EXPECT_EQ(modelTables.curveTable[0], first);
    EXPECT_EQ(modelTables.curveTable[1], nullptr);
}

// A curve added while others are parked, or a table grown past its capacity meanwhile,
// keeps every parked curve behind the count, for Undo and for the purge that frees them.
TEST_F(CurveLifecycle, ParkedCurvesStayBehindTheCountWhenCurvesAreAdded) {
    const double p[4][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    Curve* kept = plainLine(p[0], p[1]);
    Curve* parked[2] = {plainLine(p[1], p[2]), plainLine(p[2], p[3])};
    parked[0]->selected = parked[1]->selected = 1;
    ASSERT_TRUE(deleteSelectedCurves());
    ASSERT_EQ(modelTables.curveCount, 1);
    Curve* added = plainLine(p[0], p[3]);
    // Enough more to grow the table.
    const int32_t capacity = modelTables.curveCapacity;
    std::vector<Curve*> more;
    while (modelTables.curveCount <= capacity) more.push_back(plainLine(p[0], p[2]));
    ASSERT_GT(modelTables.curveCapacity, capacity);
    const int32_t live = modelTables.curveCount;
    restoreParkedCurves();
    ASSERT_EQ(modelTables.curveCount, live + 2);
    EXPECT_EQ(modelTables.curveTable[0], kept);
    EXPECT_EQ(modelTables.curveTable[1], added);
    std::vector<Curve*> behind(modelTables.curveTable + live, modelTables.curveTable + live + 2);
    EXPECT_TRUE(std::find(behind.begin(), behind.end(), parked[0]) != behind.end());
    EXPECT_TRUE(std::find(behind.begin(), behind.end(), parked[1]) != behind.end());
}

TEST_F(CurveLifecycle, SwappingVersionBlocksTwiceRestoresTheCurves) {
    double at[5][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    Curve* kept = plainLine(at[0], at[1]);
    Curve* replaced = plainLine(at[1], at[2]);
    parkCurveAt(1);   // a command replaced this curve ...
    Curve* added1 = plainLine(at[2], at[3]);
    Curve* added2 = plainLine(at[3], at[4]);
    // ... the parked one was overwritten by the appends unless the table keeps it behind: put it back.
    modelTables.curveTable[3] = replaced;
    curvesAddedByLastAction = 2, curvesParkedByLastAction = 1;
    swapCurveVersionBlocks();   // undo
    ASSERT_EQ(modelTables.curveCount, 2);
    EXPECT_EQ(modelTables.curveTable[0], kept);
    EXPECT_EQ(modelTables.curveTable[1], replaced);
    swapCurveVersionBlocks();   // redo
    ASSERT_EQ(modelTables.curveCount, 3);
    EXPECT_EQ(modelTables.curveTable[0], kept);
    EXPECT_EQ(modelTables.curveTable[1], added2);   // the re-added come back in reverse order
    EXPECT_EQ(modelTables.curveTable[2], added1);
    EXPECT_EQ(modelTables.curveTable[3], replaced);
}

struct Duplicate {
    const char* name;
    std::vector<int> firstChain, secondChain;   // node numbers per segment, segments split by -1
    bool merged;
};

TEST_F(CurveLifecycle, CurvesThroughTheSameNodesMergeIntoTheEarlier) {
    const Duplicate cases[] = {
        {"same direction", {0, 1, 2}, {0, 1, 2}, true},
        {"opposite direction", {0, 1, 2}, {2, 1, 0}, true},
        {"one segment forwards, the next backwards", {0, 1, -1, 1, 2}, {0, 1, -1, 2, 1}, true},
        {"different nodes", {0, 1, 2}, {0, 1, 3}, false},
        {"unmeshed", {}, {}, false},
    };
    for (const Duplicate& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshModel();
        Node* n[4] = {node(0, 0), node(1, 0), node(2, 0), node(3, 0)};
        auto chain = [&](const std::vector<int>& numbers) {
            Curve *head = nullptr, *tail = nullptr;
            std::vector<Node*> segment;
            auto close = [&]() {
                Curve* s = createCurveRecord();
                s->kind = curveSegmented;
                s->nodeCount = (int16_t)segment.size();
                s->nodes = allocateArray<Node*>(s->nodeCount);
                for (size_t i = 0; i < segment.size(); ++i) s->nodes[i] = segment[i];
                if (tail) tail->next = s;
                else head = s;
                tail = s;
                segment.clear();
            };
            for (int k : numbers) {
                if (k < 0) close();
                else segment.push_back(n[k]);
            }
            close();
            appendCurve(head);
            return head;
        };
        Curve* earlier = chain(c.firstChain);
        Curve* later = chain(c.secondChain);
        SurfaceMesh* surface = surfaceWith({element({n[0], n[1], n[3]}, nullptr)});
        bound(surface, {later});
        analysisSettings.staged = 1;
        createStage();
        Stage* stage = stageTables.stageTable[0];
        freeBlock(stage->curves);
        stage->curveCapacity = 4;
        stage->curves = allocateArray<Curve*>(4);
        stage->curveCount = 0;
        stage->curves[stage->curveCount++] = later;   // the stage holds only the later curve
        mergeDuplicateCurves();
        if (c.merged) {
            ASSERT_EQ(modelTables.curveCount, 1);
            EXPECT_EQ(surface->curves[0], earlier);
            ASSERT_EQ(stage->curveCount, 1);
            EXPECT_EQ(stage->curves[0], earlier);   // the stage keeps the survivor
        } else {
            EXPECT_EQ(modelTables.curveCount, 2);
            EXPECT_EQ(surface->curves[0], later);
        }
        analysisSettings.staged = 0;
    }
}


TEST_F(CurveLifecycle, TheConsistencyCheckRepairsAndReports) {
    struct Case {
        const char* name;
        std::vector<std::array<double, 2>> points;
        std::vector<std::array<int, 2>> lines;
        const char* notice;
        int32_t curvesLeft, pointsLeft;
    } cases[] = {
        {"clean", {{0, 0}, {1, 0}, {1, 1}}, {{0, 1}, {1, 2}},
         "No mismatching end points, no invalid curves, and no overlapping curves", 2, 3},
        {"an end point 1e-16 from another", {{0, 0}, {1, 0}, {1 + 1e-16, 0}, {1, 1}}, {{0, 1}, {2, 3}},
         "1 mismatching end point(s) were removed.", 2, 3},
        {"one mismatching end point, two overlapping curves", {{0, 0}, {1, 0}, {2, 0}, {2 + 1e-9, 0}, {3, 0}},
         {{0, 1}, {1, 0}, {0, 1}, {1, 2}, {3, 4}}, "1 mismatching end point(s), 2 overlapping curve(s) were removed.",
         3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshModel();
        std::vector<ModelPoint*> points;
        for (const auto& p : c.points) points.push_back(separatePoint(p[0], p[1]));
        std::vector<Curve*> lines;
        for (const auto& l : c.lines) lines.push_back(standaloneLine(points[(size_t)l[0]], points[(size_t)l[1]]));
        ReportRecorder recorder;
        checkCurveConsistency(true);
        ASSERT_EQ(recorder.notices().size(), 1u);
        EXPECT_EQ(recorder.notices()[0], c.notice);
        EXPECT_EQ(modelTables.curveCount, c.curvesLeft);
        EXPECT_EQ(modelTables.pointCount, c.pointsLeft);
        // A merged end point is replaced by the earlier point record.
        if (c.lines.size() == 2 && c.points.size() == 4) {
            EXPECT_EQ(lines[1]->endPoints[0], points[1]);
        }
    }
}

// The check recorded as one change: Undo brings back the line drawn twice and the merged
// end point as the same records, Redo takes them out again. The change is offered only
// while the tables are as it left them, and a freed record it names drops it.
TEST_F(CurveLifecycle, ARecordedCheckIsUndoneAndRedoneWhileTheTablesStayAsItLeftThem) {
    ModelPoint* a = separatePoint(0, 0);
    ModelPoint* b = separatePoint(1, 0);
    ModelPoint* twin = separatePoint(1 + 1e-16, 0);
    ModelPoint* c = separatePoint(1, 1);
    standaloneLine(a, b);
    Curve* twice = standaloneLine(b, a);
    Curve* side = standaloneLine(twin, c);
    const std::vector<Curve*> curves(modelTables.curveTable, modelTables.curveTable + 3);
    const std::vector<ModelPoint*> points(modelTables.pointTable, modelTables.pointTable + 4);
    auto curveTable = [] { return std::vector<Curve*>(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount); };
    auto pointTable = [] {
        return std::vector<ModelPoint*>(modelTables.pointTable, modelTables.pointTable + modelTables.pointCount);
    };
    ReportRecorder recorder;
    beginModelChangeRecord();
    ASSERT_TRUE(checkCurveConsistency(false));
    ASSERT_TRUE(endModelChangeRecord());
    const std::vector<Curve*> checkedCurves = curveTable();
    const std::vector<ModelPoint*> checkedPoints = pointTable();
    ASSERT_EQ(checkedCurves.size(), 2u);
    ASSERT_EQ(checkedPoints.size(), 3u);
    EXPECT_EQ(side->endPoints[0], b);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(undoModelChange());
        EXPECT_EQ(curveTable(), curves);
        EXPECT_EQ(pointTable(), points);
        EXPECT_EQ(side->endPoints[0], twin);
        EXPECT_EQ(twice->endPoints[0], b);
        EXPECT_FALSE(undoModelChange());
        ASSERT_TRUE(redoModelChange());
        EXPECT_EQ(curveTable(), checkedCurves);
        EXPECT_EQ(pointTable(), checkedPoints);
        EXPECT_EQ(side->endPoints[0], b);
    }

    // A curve drawn since: no Undo until it is out of the table again.
    Curve* later = standaloneLine(a, c);
    EXPECT_FALSE(canUndoModelChange());
    EXPECT_FALSE(undoModelChange());
    modelTables.curveTable[--modelTables.curveCount] = nullptr;
    EXPECT_TRUE(canUndoModelChange());
    // Freeing a record made after the change leaves it undoable; freeing one it names
    // (a line of the table it left) drops it, so Undo never writes into freed memory.
    destroyCurve(later);
    EXPECT_TRUE(canUndoModelChange());
    EXPECT_EQ(curveTable(), checkedCurves);
    Curve* named = modelTables.curveTable[modelTables.curveCount - 1];
    modelTables.curveTable[--modelTables.curveCount] = nullptr;
    destroyCurve(named);
    EXPECT_FALSE(canUndoModelChange());
    EXPECT_FALSE(canRedoModelChange());
}

// A removed line that a primitive's boundary names: the boundary follows the line that is
// kept, and Undo gives the primitive its own line back with the line itself.
TEST_F(CurveLifecycle, APrimitiveBoundaryFollowsTheKeptLineAndUndoGivesItBack) {
    ModelPoint* a = separatePoint(0, 0);
    ModelPoint* b = separatePoint(1, 0);
    Curve* kept = standaloneLine(a, b);
    Curve* twice = standaloneLine(b, a);
    SurfacePrimitive* patch = createSurfacePrimitiveRecord();
    patch->boundaryCurveCount = 2;
    patch->boundaryCurves = allocateArray<Curve*>(2);
    patch->boundaryCurves[0] = twice;
    patch->boundaryCurves[1] = kept;
    appendSurfacePrimitive(patch);
    ReportRecorder recorder;
    beginModelChangeRecord();
    ASSERT_TRUE(checkCurveConsistency(false));
    ASSERT_TRUE(endModelChangeRecord());
    EXPECT_EQ(modelTables.curveCount, 1);
    // The kept line was listed already: the entry of the removed one goes.
    ASSERT_EQ(patch->boundaryCurveCount, 1);
    EXPECT_EQ(patch->boundaryCurves[0], kept);
    ASSERT_TRUE(undoModelChange());
    ASSERT_EQ(patch->boundaryCurveCount, 2);
    EXPECT_EQ(patch->boundaryCurves[0], twice);
    EXPECT_EQ(patch->boundaryCurves[1], kept);
    EXPECT_EQ(modelTables.curveCount, 2);
    ASSERT_TRUE(redoModelChange());
    ASSERT_EQ(patch->boundaryCurveCount, 1);
    EXPECT_EQ(patch->boundaryCurves[0], kept);
}

// The check redirects a load set's entry in place: once the set has changed since (an
// object added, its arrays moved), the change is no longer written back, so Undo never
// writes into the arrays the set let go, not even after the object is taken out again.
TEST_F(CurveLifecycle, ALoadSetChangedSinceTheCheckStopsItsUndo) {
    ModelPoint* a = separatePoint(0, 0);
    ModelPoint* b = separatePoint(1, 0);
    ModelPoint* c = separatePoint(1, 1);
    Curve* kept = standaloneLine(a, b);
    Curve* twice = standaloneLine(b, a);
    Curve* other = standaloneLine(b, c);
    LoadSet* set = appendLoadSet();
    set->objectKind = loadObjectCurves;
    for (int32_t i = 0; set->objectCount + 1 < set->objectCapacity || i == 0; ++i) appendLoadSetObject(set, other);
    appendLoadSetObject(set, twice);
    ASSERT_EQ(set->objectCount, set->objectCapacity);
    ReportRecorder recorder;
    beginModelChangeRecord();
    ASSERT_TRUE(checkCurveConsistency(false));
    ASSERT_TRUE(endModelChangeRecord());
    EXPECT_EQ(set->objects[set->objectCount - 1], kept);
    EXPECT_TRUE(canUndoModelChange());
    appendLoadSetObject(set, other);
    EXPECT_FALSE(canUndoModelChange());
    EXPECT_FALSE(undoModelChange());
    removeLoadSetTarget(set, other);
    EXPECT_FALSE(canUndoModelChange());
    EXPECT_EQ(modelTables.curveCount, 2);
}

TEST_F(CurveLifecycle, DegenerateSegmentsAndLayersInTheCheck) {
    double o[3] = {0, 0, 0}, x[3] = {1, 0, 0};
    Curve* pointCurve = createCurveRecord();
    pointCurve->kind = curvePoint;
    pointCurve->endPoints[0] = pointCurve->endPoints[1] = findOrAddPoint(o);
    pointCurve->standalone = 1;
    appendCurve(pointCurve);
    Curve* circle = createCurveRecord();
    circle->kind = curveCounterClockwiseCircle;
    circle->endPoints[0] = circle->endPoints[1] = findOrAddPoint(x);
    circle->geometryValues[curveSweepAngle] = twoPi;
    circle->standalone = 1;
    resizeCurveControlPoints(circle, 1);
    appendCurve(circle);
    Curve* tinyArc = createCurveRecord();
    tinyArc->kind = curveCounterClockwiseArc;
    tinyArc->endPoints[0] = tinyArc->endPoints[1] = findOrAddPoint(x);
    tinyArc->geometryValues[curveSweepAngle] = 0.005;
    tinyArc->standalone = 1;
    resizeCurveControlPoints(tinyArc, 1);
    appendCurve(tinyArc);
    double y[3] = {0, 1, 0};
    Curve* lineA = createCurveRecord();
    lineA->kind = curveStraightLine;
    lineA->endPoints[0] = findOrAddPoint(o);
    lineA->endPoints[1] = findOrAddPoint(y);
    lineA->standalone = 1;
    appendCurve(lineA);
    Curve* lineB = createCurveRecord();
    lineB->kind = curveStraightLine;
    lineB->endPoints[0] = lineA->endPoints[1];
    lineB->endPoints[1] = lineA->endPoints[0];
    lineB->standalone = 1;
    static int otherLayer;
    lineB->layer = reinterpret_cast<ObjectLayer*>(&otherLayer);   // another layer
    appendCurve(lineB);
    ReportRecorder recorder;
    checkCurveConsistency(false);
    ASSERT_EQ(recorder.notices().size(), 1u);
    EXPECT_EQ(recorder.notices()[0], "2 invalid curve(s) were removed.");
    ASSERT_EQ(modelTables.curveCount, 3);
    EXPECT_EQ(modelTables.curveTable[0], circle);
    EXPECT_EQ(modelTables.curveTable[1], lineA);
    EXPECT_EQ(modelTables.curveTable[2], lineB);
}

TEST_F(CurveLifecycle, OfTwoEquivalentLinesTheMeshedOneSurvives) {
    Node *a = node(0, 0), *b = node(1, 0), *c = node(0, 1);
    Curve* earlier = lineBetween(a, b);
    Curve* later = lineBetween(a, b);
    bound(surfaceWith({element({a, b, c}, nullptr)}), {later});
    later->standalone = earlier->standalone = 1;
    ReportRecorder recorder;
    checkCurveConsistency(false);
    ASSERT_EQ(recorder.notices().size(), 1u);
    EXPECT_EQ(recorder.notices()[0], "1 overlapping curve(s) were removed.");
    ASSERT_EQ(modelTables.curveCount, 1);
    EXPECT_EQ(modelTables.curveTable[0], later);
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->curves[0], later);
}

TEST_F(CurveLifecycle, StepBackAndForwardWalkThroughPicksAndCurves) {
    double at[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    ModelPoint* p[4];
    for (int i = 0; i < 4; ++i) p[i] = findOrAddPoint(at[i]);
    startDrawingTool(curveStraightLine, 2);
    stepBackInCurveTool();   // nothing picked and nothing drawn: only a beep
    EXPECT_EQ(modelTables.curveCount, 0);
    EXPECT_EQ(DrawingTool.pickCount, 0);
    addDrawingPick(p[0]);
    ASSERT_TRUE(addDrawingPick(p[1]));
    Curve* first = modelTables.curveTable[0];
    addDrawingPick(p[2]);
    ASSERT_TRUE(addDrawingPick(p[3]));
    ASSERT_EQ(modelTables.curveCount, 2);

    struct Step {
        bool back;
        int32_t curves;
        int16_t picks;
    } steps[] = {
        {true, 1, 1},    // the line just completed reopens with its first point picked
        {true, 1, 0},    // that pick goes
        {true, 0, 0},    // the line completed before is parked
        {false, 1, 0},   // step forward brings that line back first
        {false, 1, 1},   // then re-picks the remembered points ...
        {false, 2, 0},   // ... and completes the line again
    };
    for (const Step& s : steps) {
        if (s.back) stepBackInCurveTool();
        else stepForwardInCurveTool();
        EXPECT_EQ(modelTables.curveCount, s.curves);
        EXPECT_EQ(DrawingTool.pickCount, s.picks);
    }
    EXPECT_EQ(modelTables.curveTable[0], first);
    const Curve* again = modelTables.curveTable[1];
    EXPECT_EQ(again->endPoints[0], p[2]);
    EXPECT_EQ(again->endPoints[1], p[3]);
    stepForwardInCurveTool();   // nothing left to redo
    EXPECT_EQ(modelTables.curveCount, 2);
}

}  // namespace
