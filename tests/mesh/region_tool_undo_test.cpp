// The region tool's start explodes undivided rectangles and merges coincident points:
// Edit > Undo gives the drawing back as it was, record for record, and Redo makes the
// clean-up again.
#include <gtest/gtest.h>

#include "analysis/drivers/seepage_slope.h"
#include "analysis/elements/skew_supports.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/embedded_bars.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/property_layer_table.h"
#include "geometry/curve_lifecycle.h"
#include "geometry/divide_menu.h"
#include "geometry/geometry_kinds.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "mesh/mesh_menus.h"
#include "mesh/mesh_regions.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_change_record.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/input_simulation.h"
#include "platform/memory_blocks.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/program_entry.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"
#include "shell/view_menu.h"
#include "tests/geometry/curve_fixture.h"
#include "tests/mesh/region_tool_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// What the tables hold, field by field, with the records themselves: an Undo must bring
// back the same records, not copies.
struct CurveImage {
    const Curve* record;
    int32_t kind;
    const ModelPoint* ends[2];
    std::vector<double> controlPoints;
    std::vector<const Node*> nodes;
    const Curve* next;
    bool operator==(const CurveImage&) const = default;
};
struct PointImage {
    const ModelPoint* record;
    double x, y, z;
    bool operator==(const PointImage&) const = default;
};
struct NodeImage {
    const Node* record;
    double x, y, z;
    const Node* replacedBy;
    bool operator==(const NodeImage&) const = default;
};
struct PrimitiveImage {
    const SurfacePrimitive* record;
    const ModelPoint* first;
    const ModelPoint* second;
    bool operator==(const PrimitiveImage&) const = default;
};
struct TablesImage {
    std::vector<PointImage> points;
    std::vector<CurveImage> curves;
    std::vector<NodeImage> nodes;
    std::vector<PrimitiveImage> primitives;
    bool operator==(const TablesImage&) const = default;
};

TablesImage imageOfTables() {
    TablesImage t;
    for (int32_t i = 0; i < modelTables.pointCount; ++i) {
        const ModelPoint* p = modelTables.pointTable[i];
        t.points.push_back({p, p->coordinates[0], p->coordinates[1], p->coordinates[2]});
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next) {
            CurveImage image{s, s->kind, {s->endPoints[0], s->endPoints[1]}, {}, {}, s->next};
            for (int32_t k = 0; k < s->controlPointCount; ++k)
                image.controlPoints.insert(image.controlPoints.end(), s->controlPoints[k], s->controlPoints[k] + 3);
            image.nodes.assign(s->nodes, s->nodes + s->nodeCount);
            t.curves.push_back(image);
        }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        t.nodes.push_back({n, n->coordinates[0], n->coordinates[1], n->coordinates[2], n->replacedBy});
    }
    for (int32_t i = 0; i < modelTables.surfacePrimitiveCount; ++i) {
        const SurfacePrimitive* p = modelTables.surfacePrimitiveTable[i];
        t.primitives.push_back({p, p->firstPoint, p->secondPoint});
    }
    return t;
}

std::vector<std::string> boxTexts(const AnsweredMessageBoxes& boxes) {
    std::vector<std::string> texts;
    for (const auto& box : boxes.boxes()) texts.push_back(box.text);
    return texts;
}

int32_t countCurvesOfKind(int16_t kind) {
    int32_t n = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) n += modelTables.curveTable[c]->kind == kind;
    return n;
}

// A 4 x 4 square of lines (divided in four, unless 0 is asked) whose last side ends on a
// point of its own at the first side's start, and a ball standing on that point.
void squareWithATwinCornerAndABall(int divisions = 4) {
    using regionmodel::line;
    line(0, 0, 4, 0, divisions), line(4, 0, 4, 4, divisions), line(4, 4, 0, 4, divisions);
    Curve* last = line(0, 4, 0, 0, 0);
    ensurePointTableCapacity(modelTables.pointCount);
    ModelPoint* twin = createModelPointRecord();
    modelTables.pointTable[modelTables.pointCount++] = twin;
    last->endPoints[1] = twin;
    if (divisions > 0) divideCurveChain(last, divisions, 1);
    SurfacePrimitive* ball = createSurfacePrimitiveRecord();
    ball->kind = 82;
    ball->firstPoint = ball->secondPoint = twin;
    ball->radius1 = ball->radius2 = 0.25;
    appendSurfacePrimitive(ball);
}

// A drawn rectangle from (0, 0) to (4, 2), undivided.
Curve* undividedRectangle() {
    double corners[5][3] = {{0, 0, 0}, {0, 2, 0}, {4, 2, 0}, {4, 0, 0}, {0, 0, 0}};
    Curve* c = createCurveRecord();
    c->kind = curveRectangle;
    c->endPoints[0] = c->endPoints[1] = findOrAddPoint(corners[0]);
    resizeCurveControlPoints(c, 5);
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 3; ++k) c->controlPoints[i][k] = corners[i][k];
    c->weights[0] = c->weights[1] = 1;
    appendCurve(c);
    return c;
}

// The sets and lists that can name a curve, entry by entry.
struct SetsImage {
    std::vector<std::vector<void*>> loadObjects;
    std::vector<std::vector<int16_t>> loadStageStates;
    std::vector<std::vector<uint8_t>> loadAppliedFlags;
    std::vector<std::pair<const Curve*, const BoundarySet*>> boundarySets;
    std::vector<Curve*> waterTable, rainfall, primitiveBoundary;
    std::vector<Curve*> stageCurves;  // live, then parked
    int32_t stageLive = 0, stageSaved = 0;
    bool operator==(const SetsImage&) const = default;
};

SetsImage imageOfSets() {
    SetsImage t;
    for (int32_t i = 0; i < attributeSetTables.loadSetCount; ++i) {
        const LoadSet* set = attributeSetTables.loadSetTable[i];
        t.loadObjects.emplace_back(set->objects, set->objects + set->objectCount);
        t.loadStageStates.emplace_back(set->objectStageStates, set->objectStageStates + set->objectCount);
        t.loadAppliedFlags.emplace_back(set->objectAppliedFlags, set->objectAppliedFlags + set->objectCount);
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        t.boundarySets.emplace_back(modelTables.curveTable[c], modelTables.curveTable[c]->boundarySet);
    const WaterTableDefinition& table = waterTable.waterTableData.waterTables[0];
    t.waterTable.assign(table.curves, table.curves + table.curveCount);
    const RainfallDefinition& rain = waterTable.waterTableData.rainfalls[0];
    t.rainfall.assign(rain.curves, rain.curves + rain.curveCount);
    const SurfacePrimitive* plane = modelTables.surfacePrimitiveTable[0];
    t.primitiveBoundary.assign(plane->boundaryCurves, plane->boundaryCurves + plane->boundaryCurveCount);
    const Stage* stage = stageTables.stageTable[0];
    for (int32_t i = 0; i < stage->curveCapacity && stage->curves[i]; ++i) t.stageCurves.push_back(stage->curves[i]);
    t.stageLive = stage->curveCount;
    t.stageSaved = stage->savedCurveCount;
    return t;
}

void clickToolButton(int16_t button) {
    PixelRect r = toolButtonRect(button);
    simulateClick(toolBarWindowOfButton(button), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    pumpFor(80);
}

}  // namespace

TEST_F(RegionTool, UndoTakesBackTheStartUpCleanUpAndRedoMakesItAgain) {
    squareWithATwinCornerAndABall();
    const ModelPoint* twin = modelTables.pointTable[modelTables.pointCount - 1];
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(100);
    // A rectangle inside the square, drawn with the tool on the XY plane of the grid.
    clickToolButton(31);
    clickToolButton(toolRectangle);
    ASSERT_EQ(toolState[wordCurrentTool], toolRectangle);
    for (PixelPoint p : {pixelOf(1, 1), pixelOf(3, 2.5)}) {
        clickInView(p.x, p.y);
        pumpFor(50);
    }
    ASSERT_EQ(countCurvesOfKind(curveRectangle), 1);
    ASSERT_EQ(modelTables.curveCount, 5);
    modelFileState.modelModifiedFlag = 0;
    const TablesImage drawn = imageOfTables();

    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Auto Mesh (Surface)"));
    ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordCurrentTool] == toolSelectRegionBoundary; }, 5000));
    pumpFor(100);
    EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{"1 mismatching end point(s) were removed."});
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    // Four sides instead of the rectangle, with its two other corners; the twin point gone
    // and the ball on the kept corner.
    ASSERT_EQ(countCurvesOfKind(curveRectangle), 0);
    ASSERT_EQ(modelTables.curveCount, 8);
    ASSERT_EQ(modelTables.pointCount, drawn.points.size() + 2 - 1);
    EXPECT_EQ(std::count(modelTables.pointTable, modelTables.pointTable + modelTables.pointCount, twin), 0);
    EXPECT_NE(modelTables.surfacePrimitiveTable[0]->firstPoint, twin);
    EXPECT_EQ(modelTables.surfacePrimitiveTable[0]->firstPoint, modelTables.pointTable[0]);
    EXPECT_EQ(meshRegionList.size(), 2u);
    const TablesImage cleaned = imageOfTables();
    capture("region-tool-clean-up-before-undo.png");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 1; }, 5000));
    EXPECT_TRUE(imageOfTables() == drawn);
    EXPECT_EQ(modelTables.surfacePrimitiveTable[0]->firstPoint, twin);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectRegionBoundary);
    capture("region-tool-clean-up-undone.png");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 0; }, 5000));
    EXPECT_TRUE(imageOfTables() == cleaned);
    EXPECT_EQ(meshRegionList.size(), 2u);
    // The regions are those of the curves now in the table: the square with its hole meshes.
    PixelPoint inside = pixelOf(0.5, 3.5);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inside.x, inside.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    EXPECT_EQ(boxTexts(boxes).size(), 1u);
}

// A mesh made after the clean-up is taken back first; the next Undo takes back the
// clean-up, and nothing is left to undo after it.
TEST_F(RegionTool, TheMeshIsUndoneBeforeTheCleanUp) {
    squareWithATwinCornerAndABall();
    modelFileState.modelModifiedFlag = 0;
    const TablesImage drawn = imageOfTables();
    AnsweredMessageBoxes boxes;
    openRegionToolOn([] {}, 1);
    if (HasFatalFailure()) return;
    ASSERT_EQ(modelTables.pointCount, drawn.points.size() - 1);
    PixelPoint inside = pixelOf(1.5, 2.5);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inside.x, inside.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    pumpFor(100);
    const size_t innerNodes = static_cast<size_t>(modelTables.nodeCount) - drawn.nodes.size();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 0; }, 5000));
    EXPECT_EQ(modelTables.pointCount, drawn.points.size() - 1);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    static size_t drawnPoints;
    drawnPoints = drawn.points.size();
    ASSERT_TRUE(pumpProgramUntil([] { return (size_t)modelTables.pointCount == drawnPoints; }, 5000));
    // The mesh taken back leaves its inner nodes behind the drawing's for the purge.
    TablesImage undone = imageOfTables();
    EXPECT_TRUE(undone.points == drawn.points);
    EXPECT_TRUE(undone.curves == drawn.curves);
    EXPECT_TRUE(undone.primitives == drawn.primitives);
    ASSERT_GT(innerNodes, 0u);
    ASSERT_EQ(undone.nodes.size(), drawn.nodes.size() + innerNodes);
    EXPECT_TRUE(std::equal(drawn.nodes.begin(), drawn.nodes.end(), undone.nodes.begin()));
    EXPECT_FALSE(canUndoModelChange());
}

// The tables in the state want, the surface meshes live counted: Undo of a mesh leaves
// its inner nodes behind the others for the purge, so those of want come first.
static void expectTablesAsIn(const TablesImage& want, int32_t surfaces, const char* step) {
    const TablesImage now = imageOfTables();
    EXPECT_TRUE(now.points == want.points) << step;
    EXPECT_TRUE(now.curves == want.curves) << step;
    EXPECT_TRUE(now.primitives == want.primitives) << step;
    ASSERT_GE(now.nodes.size(), want.nodes.size()) << step;
    EXPECT_TRUE(std::equal(want.nodes.begin(), want.nodes.end(), now.nodes.begin())) << step;
    EXPECT_EQ(modelTables.surfaceMeshCount, surfaces) << step;
}

// Undo takes back the newest step first: the mesh, then the clean-up made before it; Redo
// makes the clean-up again, then the mesh. Each state equals the one it goes back to, and
// the mesh that comes back is the same record with the same elements.
TEST_F(RegionTool, UndoAndRedoTakeTheMeshAndTheCleanUpInTheirOrder) {
    squareWithATwinCornerAndABall();
    modelFileState.modelModifiedFlag = 0;
    const TablesImage drawn = imageOfTables();
    AnsweredMessageBoxes boxes;
    openRegionToolOn([] {}, 1);
    if (HasFatalFailure()) return;
    const TablesImage cleaned = imageOfTables();
    ASSERT_EQ(cleaned.points.size(), drawn.points.size() - 1);
    PixelPoint inside = pixelOf(1.5, 2.5);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inside.x, inside.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    pumpFor(100);
    const TablesImage meshed = imageOfTables();
    SurfaceMesh* mesh = modelTables.surfaceMeshTable[0];
    const std::vector<Element*> elements(mesh->elements, mesh->elements + mesh->elementCount);
    EXPECT_NEAR(meshArea(mesh), 16.0, 1e-9);
    capture("region-tool-mesh-before-undo.png");

    static size_t points;
    auto step = [](const char* item, size_t pointsAfter, int32_t surfacesAfter) {
        points = pointsAfter;
        static int32_t surfaces;
        surfaces = surfacesAfter;
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", item)) << item;
        EXPECT_TRUE(pumpProgramUntil(
            [] { return (size_t)modelTables.pointCount == points && modelTables.surfaceMeshCount == surfaces; }, 5000))
            << item;
        pumpFor(50);
    };
    step("Undo", cleaned.points.size(), 0);
    expectTablesAsIn(cleaned, 0, "first Undo");
    EXPECT_TRUE(canUndoModelChange());
    EXPECT_TRUE(canRedoMeshStep());
    step("Undo", drawn.points.size(), 0);
    expectTablesAsIn(drawn, 0, "second Undo");
    EXPECT_EQ(modelTables.surfacePrimitiveTable[0]->firstPoint, drawn.primitives[0].first);
    capture("region-tool-mesh-and-clean-up-undone.png");
    step("Redo", cleaned.points.size(), 0);
    expectTablesAsIn(cleaned, 0, "first Redo");
    step("Redo", cleaned.points.size(), 1);
    EXPECT_TRUE(imageOfTables() == meshed);
    ASSERT_EQ(modelTables.surfaceMeshTable[0], mesh);
    EXPECT_EQ(std::vector<Element*>(mesh->elements, mesh->elements + mesh->elementCount), elements);
    EXPECT_NEAR(meshArea(mesh), 16.0, 1e-9);
    EXPECT_FALSE(canRedoMeshStep());
    EXPECT_FALSE(canRedoModelChange());
    capture("region-tool-mesh-and-clean-up-redone.png");
    // The mesh is the newest step again: Undo takes it back first, as before.
    step("Undo", cleaned.points.size(), 0);
    expectTablesAsIn(cleaned, 0, "Undo after Redo");
    EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{"1 mismatching end point(s) were removed."});
}

// Edit > "Check Line Compatibility" after a mesh, on two lines beside it whose ends miss
// by 1e-9 (as a model file may hold them): Undo takes back the check first, then the
// mesh; Redo makes the mesh again, then the check.
TEST_F(RegionTool, ACheckAfterTheMeshIsUndoneFirst) {
    using regionmodel::line;
    line(0, 0, 4, 0, 4), line(4, 0, 4, 4, 4), line(4, 4, 0, 4, 4), line(0, 4, 0, 0, 4);
    AnsweredMessageBoxes boxes;
    openRegionToolOn([] {}, 1);
    if (HasFatalFailure()) return;
    PixelPoint inside = pixelOf(1.5, 2.5);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inside.x, inside.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    SurfaceMesh* mesh = modelTables.surfaceMeshTable[0];
    ModelPoint* b = separatePoint(7, 0);
    ModelPoint* nearB = separatePoint(7 + 1e-9, 0);
    standaloneLine(separatePoint(6, 0), b);
    Curve* second = standaloneLine(nearB, separatePoint(7, 1));
    static int32_t points;
    points = modelTables.pointCount;
    const TablesImage apart = imageOfTables();

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Check Line Compatibility"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.pointCount == points - 1; }, 5000));
    EXPECT_EQ(second->endPoints[0], b);
    const TablesImage merged = imageOfTables();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.pointCount == points; }, 5000));
    EXPECT_TRUE(imageOfTables() == apart);
    EXPECT_EQ(modelTables.surfaceMeshCount, 1);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 0; }, 5000));
    EXPECT_EQ(second->endPoints[0], nearB);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    EXPECT_EQ(modelTables.surfaceMeshTable[0], mesh);
    EXPECT_TRUE(imageOfTables() == apart);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.pointCount == points - 1; }, 5000));
    EXPECT_TRUE(imageOfTables() == merged);
    EXPECT_NEAR(meshArea(mesh), 16.0, 1e-9);
    capture("region-tool-check-after-mesh-redone.png");
}

// File > Quit or Close while the clean-up can still be undone: the change goes with the
// model and frees what only it held, here the twin point the merge removed (the leak
// checker would report it when the program ends). The closed square is undivided: no
// node of it is freed, which would drop the change on the way.
class RegionToolLeaving : public RegionTool {
protected:
    void expectTheCleanUpFreedBy(const char* item, int divisions);
};

void RegionToolLeaving::expectTheCleanUpFreedBy(const char* item, int divisions) {
    squareWithATwinCornerAndABall(divisions);
    const ModelPoint* twin = modelTables.pointTable[modelTables.pointCount - 1];
    AnsweredMessageBoxes boxes(answerNo);
    openRegionToolOn([] {}, 1);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(canUndoModelChange());
    ASSERT_EQ(std::count(modelTables.pointTable, modelTables.pointTable + modelTables.pointCount, twin), 0);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_FALSE(__asan_address_is_poisoned(twin));
#endif
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", item));
    if (std::string(item) == "Quit") {
        EXPECT_EQ(runMainLoopUntilQuit(), 0);
        shutDownProgram();
    } else {
        ASSERT_TRUE(pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000));
    }
    EXPECT_FALSE(canUndoModelChange()) << item;
    EXPECT_FALSE(canRedoModelChange()) << item;
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(__asan_address_is_poisoned(twin)) << item;
#endif
    EXPECT_EQ(boxTexts(boxes), (std::vector<std::string>{"1 mismatching end point(s) were removed.",
                                                         "Save changes to the untitled?"}));
}

TEST_F(RegionToolLeaving, QuittingFreesTheCleanUpKeptForUndo) { expectTheCleanUpFreedBy("Quit", 4); }
TEST_F(RegionToolLeaving, ClosingTheModelFreesTheCleanUpKeptForUndo) { expectTheCleanUpFreedBy("Close", 0); }

// A side drawn twice and named by a load set: the tool's clean-up removes the second
// drawing and the load follows the side that is kept; Edit > Undo gives back the line, its
// nodes and the load set's entry, Redo removes it again, and the square still meshes.
TEST_F(RegionTool, ALoadedSideDrawnTwiceIsUndoneWithItsLoad) {
    using regionmodel::line;
    Curve* bottom = line(0, 0, 4, 0, 4);
    line(4, 0, 4, 4, 4), line(4, 4, 0, 4, 4), line(0, 4, 0, 0, 4);
    Curve* twice = line(4, 0, 0, 0, 4);
    LoadSet* pressure = appendLoadSet();
    pressure->objectKind = loadObjectCurves;
    pressure->loadKind = loadUniform;
    appendLoadSetObject(pressure, twice);
    modelFileState.modelModifiedFlag = 0;
    const TablesImage drawn = imageOfTables();
    auto loaded = [pressure] { return std::vector<void*>(pressure->objects, pressure->objects + pressure->objectCount); };

    AnsweredMessageBoxes boxes;
    openRegionToolOn([] {}, 1);
    if (HasFatalFailure()) return;
    ASSERT_EQ(modelTables.curveCount, 4);
    EXPECT_EQ(std::count(modelTables.curveTable, modelTables.curveTable + 4, twice), 0);
    EXPECT_EQ(loaded(), std::vector<void*>{bottom});
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    const TablesImage cleaned = imageOfTables();

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == 5; }, 5000));
    EXPECT_TRUE(imageOfTables() == drawn);
    EXPECT_EQ(loaded(), std::vector<void*>{twice});
    capture("region-tool-loaded-twin-undone.png");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == 4; }, 5000));
    EXPECT_TRUE(imageOfTables() == cleaned);
    EXPECT_EQ(loaded(), std::vector<void*>{bottom});
    PixelPoint inside = pixelOf(1.5, 2.5);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inside.x, inside.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    EXPECT_NEAR(meshArea(modelTables.surfaceMeshTable[0]), 16.0, 1e-9);
}

// A rectangle named by a load set, a boundary set, a water table, a rainfall, a stage and a plane's
// boundary: the region tool's start makes it four sides and every one of those names all
// four, in the outline's order; Undo gives back the rectangle with every entry as it was,
// Redo the sides again. The load set is full to its array's room, so the sides need more.
TEST_F(RegionTool, TheSetsOfARectangleNameItsFourSidesAndUndoGivesThemBack) {
    Curve* rectangle = undividedRectangle();
    std::vector<Curve*> apart;
    for (int i = 0; i < 15; ++i) apart.push_back(regionmodel::line(10 + i, 0, 10 + i, 1, 1));
    LoadSet* pressure = appendLoadSet();
    pressure->objectKind = loadObjectCurves;
    pressure->loadKind = loadUniform;
    appendLoadSetObject(pressure, apart[0]);
    appendLoadSetObject(pressure, rectangle);
    for (int i = 1; i < 15; ++i) appendLoadSetObject(pressure, apart[(size_t)i]);
    ASSERT_EQ(pressure->objectCount, pressure->objectCapacity);
    pressure->objectStageStates[1] = -1;
    pressure->objectAppliedFlags[1] = 1;
    BoundarySet* roller = appendBoundarySet();
    rectangle->boundarySet = roller;
    ASSERT_TRUE(sizeWaterTableData(1, 1));
    waterTable.waterTableData.waterTables[0].curves[0] = rectangle;
    waterTable.waterTableData.waterTables[0].curveCount = 1;
    waterTable.waterTableData.rainfalls[0].curves[0] = apart[0];
    waterTable.waterTableData.rainfalls[0].curves[1] = rectangle;
    waterTable.waterTableData.rainfalls[0].curveCount = 2;
    SurfacePrimitive* plane = createSurfacePrimitiveRecord();
    plane->kind = 90;
    plane->firstPoint = plane->secondPoint = rectangle->endPoints[0];
    plane->boundaryCurves = allocateArray<Curve*>(1);
    plane->boundaryCurves[0] = rectangle;
    plane->boundaryCurveCount = 1;
    appendSurfacePrimitive(plane);
    // A stage with the rectangle live and a curve parked behind.
    analysisSettings.staged = 1;
    ASSERT_TRUE(createStage());
    Stage* stage = stageTables.stageTable[0];
    ensureStageCurveCapacity(stage, 3);
    std::fill(stage->curves, stage->curves + stage->curveCapacity, nullptr);
    stage->curves[0] = apart[0], stage->curves[1] = rectangle, stage->curves[2] = apart[1];
    stage->curveCount = stage->savedCurveCount = 2;
    modelFileState.modelModifiedFlag = 0;
    const TablesImage drawn = imageOfTables();
    const SetsImage named = imageOfSets();

    AnsweredMessageBoxes boxes;
    openRegionToolOn([] {}, 1);
    if (HasFatalFailure()) return;
    ASSERT_EQ(countCurvesOfKind(curveRectangle), 0);
    ASSERT_EQ(modelTables.curveCount, 19);
    // The sides end the table: (0,0)-(0,2), (0,2)-(4,2), (4,2)-(4,0), (4,0)-(0,0).
    std::vector<Curve*> sides(modelTables.curveTable + 15, modelTables.curveTable + 19);
    const double ends[4][2][2] = {{{0, 0}, {0, 2}}, {{0, 2}, {4, 2}}, {{4, 2}, {4, 0}}, {{4, 0}, {0, 0}}};
    for (int k = 0; k < 4; ++k)
        for (int e = 0; e < 2; ++e) {
            EXPECT_EQ(sides[(size_t)k]->endPoints[e]->coordinates[0], ends[k][e][0]) << "side " << k;
            EXPECT_EQ(sides[(size_t)k]->endPoints[e]->coordinates[1], ends[k][e][1]) << "side " << k;
        }
    std::vector<void*> loaded{apart[0]};
    loaded.insert(loaded.end(), sides.begin(), sides.end());
    loaded.insert(loaded.end(), apart.begin() + 1, apart.end());
    EXPECT_EQ(std::vector<void*>(pressure->objects, pressure->objects + pressure->objectCount), loaded);
    // Each side keeps the stage state and applied flag of the rectangle's entry.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(pressure->objectStageStates[k], -1) << k;
        EXPECT_EQ(pressure->objectAppliedFlags[k], 1) << k;
    }
    EXPECT_EQ(pressure->objectStageStates[5], 0);
    for (Curve* side : sides) EXPECT_EQ(side->boundarySet, roller);
    EXPECT_EQ(imageOfSets().waterTable, sides);
    std::vector<Curve*> rained{apart[0]};
    rained.insert(rained.end(), sides.begin(), sides.end());
    EXPECT_EQ(imageOfSets().rainfall, rained);
    EXPECT_EQ(imageOfSets().primitiveBoundary, sides);
    std::vector<Curve*> staged = rained;
    staged.push_back(apart[1]);
    EXPECT_EQ(imageOfSets().stageCurves, staged);
    EXPECT_EQ(stage->curveCount, 5);
    EXPECT_EQ(stage->savedCurveCount, 5);
    EXPECT_TRUE(canUndoModelChange());
    const TablesImage cleaned = imageOfTables();
    const SetsImage carried = imageOfSets();

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 1; }, 5000));
    EXPECT_TRUE(imageOfTables() == drawn);
    EXPECT_TRUE(imageOfSets() == named);
    capture("region-tool-rectangle-sets-undone.png");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 0; }, 5000));
    EXPECT_TRUE(imageOfTables() == cleaned);
    EXPECT_TRUE(imageOfSets() == carried);
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
    analysisSettings.staged = 0;
}

namespace {

// Row 1 of the local frame a node at the middle of the curve takes from the set it carries.
std::vector<double> tangentRowAtMiddle(const Curve* curve) {
    Node node{};
    node.boundarySet = curve->boundarySet;
    for (int k = 0; k < 3; ++k)
        node.coordinates[k] = (curve->endPoints[0]->coordinates[k] + curve->endPoints[1]->coordinates[k]) / 2;
    double triad[3][3] = {};
    if (!computeNodeSkewTriad(&node, 0, triad)) return {};
    return {triad[0][0], triad[0][1], triad[0][2]};
}

// A curve on the outline of the box from (0, 0) to (4, 2).
bool onFirstRectangle(const Curve* c) {
    const double* a = c->endPoints[0]->coordinates;
    const double* b = c->endPoints[1]->coordinates;
    auto onEdge = [](const double* p) { return p[0] == 0 || p[0] == 4 || p[1] == 0 || p[1] == 2; };
    return a[0] <= 4 && b[0] <= 4 && onEdge(a) && onEdge(b) && (a[0] == b[0] || a[1] == b[1]);
}

}  // namespace

// A roller in local directions along a drawn rectangle, beside a second rectangle sharing
// its right side. The region tool's start makes each rectangle four sides and keeps the
// shared side once: every side of the first rectangle, the shared one too, carries a set
// whose tangent is that side, so a node on it is restrained across that side and not
// across the first; Undo gives back the rectangle as the set's tangent, Redo the sides
// with the same sets, and the rectangle meshes.
TEST_F(RegionTool, ALocalRollerAlongARectangleFollowsEachOfItsSides) {
    Curve* first = undividedRectangle();
    double corners[5][3] = {{4, 0, 0}, {4, 2, 0}, {6, 2, 0}, {6, 0, 0}, {4, 0, 0}};
    Curve* second = createCurveRecord();
    second->kind = curveRectangle;
    second->endPoints[0] = second->endPoints[1] = findOrAddPoint(corners[0]);
    resizeCurveControlPoints(second, 5);
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 3; ++k) second->controlPoints[i][k] = corners[i][k];
    second->weights[0] = second->weights[1] = 1;
    appendCurve(second);
    BoundarySet* roller = appendBoundarySet();
    roller->localDirections = 1;
    roller->tangentCurve = first;
    first->boundarySet = roller;
    const int32_t setsBefore = attributeSetTables.boundarySetCount;

    AnsweredMessageBoxes boxes(answerNo);
    openRegionToolOn([] {}, 2);
    if (HasFatalFailure()) return;
    ASSERT_EQ(countCurvesOfKind(curveRectangle), 0);
    ASSERT_EQ(modelTables.curveCount, 7);
    std::vector<const BoundarySet*> carried;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        carried.push_back(curve->boundarySet);
        if (!onFirstRectangle(curve)) {
            EXPECT_EQ(curve->boundarySet, nullptr) << "curve " << c;
            continue;
        }
        ASSERT_NE(curve->boundarySet, nullptr) << "curve " << c;
        EXPECT_EQ(curve->boundarySet->tangentCurve, curve) << "curve " << c;
        EXPECT_EQ(curve->boundarySet->localDirections, 1) << "curve " << c;
        const double* a = curve->endPoints[0]->coordinates;
        const double* b = curve->endPoints[1]->coordinates;
        double length = std::hypot(b[0] - a[0], b[1] - a[1]);
        std::vector<double> row = tangentRowAtMiddle(curve);
        ASSERT_EQ(row.size(), 3u);
        EXPECT_NEAR(std::fabs(row[0] * (b[0] - a[0]) + row[1] * (b[1] - a[1])) / length, 1.0, 1e-12) << "curve " << c;
        EXPECT_NEAR(row[2], 0.0, 1e-12);
    }
    // The roller and a copy for each of the three other sides, all different.
    EXPECT_EQ(attributeSetTables.boundarySetCount, setsBefore + 3);
    std::vector<const BoundarySet*> distinct(carried);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(distinct.size(), 5u);  // four sets and none
    EXPECT_EQ(std::count(carried.begin(), carried.end(), roller), 1);
    capture("region-tool-local-roller-sides.png");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 2; }, 5000));
    EXPECT_EQ(first->boundarySet, roller);
    EXPECT_EQ(roller->tangentCurve, first);
    EXPECT_EQ(attributeSetTables.boundarySetCount, setsBefore);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 0; }, 5000));
    ASSERT_EQ(modelTables.curveCount, 7);
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        EXPECT_EQ(modelTables.curveTable[c]->boundarySet, carried[(size_t)c]) << "curve " << c;
    EXPECT_EQ(attributeSetTables.boundarySetCount, setsBefore + 3);
    PixelPoint inside = pixelOf(1, 1);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inside.x, inside.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    EXPECT_NEAR(meshArea(modelTables.surfaceMeshTable[0]), 8.0, 1e-9);
    // Both taken back, then the model closed: the copies parked behind the live sets and
    // the sides only the change held go with it.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 0; }, 5000));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 2; }, 5000));
    EXPECT_TRUE(canRedoModelChange());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
    ASSERT_TRUE(pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000));
    EXPECT_EQ(boxTexts(boxes), (std::vector<std::string>{"1 overlapping curve(s) were removed.",
                                                         "Save changes to the untitled?"}));
}

namespace {

std::vector<Curve*> stageEntries(const Stage* stage) {
    std::vector<Curve*> entries;
    for (int32_t i = 0; i < stage->curveCapacity && stage->curves[i]; ++i) entries.push_back(stage->curves[i]);
    return entries;
}

struct StageListImage {
    std::vector<Curve*> entries;
    int32_t live, saved;
    bool operator==(const StageListImage&) const = default;
};

std::vector<StageListImage> imageOfStageLists() {
    std::vector<StageListImage> lists;
    for (int16_t s = 0; s < stageTables.stageCount; ++s)
        lists.push_back({stageEntries(stageTables.stageTable[s]), stageTables.stageTable[s]->curveCount,
                         stageTables.stageTable[s]->savedCurveCount});
    return lists;
}

}  // namespace

// Four stages name the rectangle differently: live; parked by the stage's last exclusion
// (its Undo would bring it back); parked from before; not at all. After the region tool's
// start each stage names the four sides where it named the rectangle, with its counts
// grown so that the stage's Undo brings back all four; Edit > Undo gives the lists back.
TEST_F(RegionTool, EveryStageKeepsTheSidesOfARectangleWhereverItNamedIt) {
    Curve* rectangle = undividedRectangle();
    Curve* a = regionmodel::line(10, 0, 10, 1, 1);
    Curve* b = regionmodel::line(11, 0, 11, 1, 1);
    analysisSettings.staged = 1;
    struct Case {
        std::vector<Curve*> entries;
        int32_t live, saved;
    };
    const std::vector<Case> cases = {
        {{a, rectangle, b}, 3, 3},  // live
        {{a, rectangle, b}, 1, 2},  // the rectangle excluded last, b earlier
        {{a, b, rectangle}, 1, 2},  // the rectangle parked before the last change
        {{a, b}, 2, 2},             // never named
    };
    for (size_t s = 0; s < cases.size(); ++s) {
        ASSERT_TRUE(createStage());
        Stage* stage = stageTables.stageTable[s];
        ensureStageCurveCapacity(stage, 3);
        std::fill(stage->curves, stage->curves + stage->curveCapacity, nullptr);
        std::copy(cases[s].entries.begin(), cases[s].entries.end(), stage->curves);
        stage->curveCount = cases[s].live;
        stage->savedCurveCount = cases[s].saved;
    }
    const std::vector<StageListImage> named = imageOfStageLists();

    AnsweredMessageBoxes boxes;
    openRegionToolOn([] {}, 1);
    if (HasFatalFailure()) return;
    ASSERT_EQ(countCurvesOfKind(curveRectangle), 0);
    ASSERT_EQ(modelTables.curveCount, 6);
    std::vector<Curve*> sides(modelTables.curveTable + 2, modelTables.curveTable + 6);
    auto with = [&](std::vector<Curve*> before, std::vector<Curve*> after) {
        before.insert(before.end(), sides.begin(), sides.end());
        before.insert(before.end(), after.begin(), after.end());
        return before;
    };
    const std::vector<StageListImage> expected = {
        {with({a}, {b}), 6, 6},
        {with({a}, {b}), 1, 5},
        {with({a, b}, {}), 1, 2},
        {{a, b}, 2, 2},
    };
    EXPECT_EQ(imageOfStageLists(), expected);
    // The stage's Undo of the exclusion makes the four sides live, as it would the rectangle.
    swapStageListBackups();
    EXPECT_EQ(std::vector<Curve*>(stageTables.stageTable[1]->curves,
                                  stageTables.stageTable[1]->curves + stageTables.stageTable[1]->curveCount),
              with({a}, {}));
    swapStageListBackups();
    const std::vector<StageListImage> carried = imageOfStageLists();

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 1; }, 5000));
    EXPECT_EQ(imageOfStageLists(), named);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 0; }, 5000));
    EXPECT_EQ(imageOfStageLists(), carried);
    capture("region-tool-rectangle-stage-sides.png");
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
    analysisSettings.staged = 0;
}

// Lists the model file stores at a fixed length cannot take a rectangle's three other
// sides once full: the region tool's start then leaves the rectangle whole, says so, and
// offers it as no region, so the list keeps its entry; with room for exactly three the
// rectangle is split as usual. The square beside it meshes either way.
namespace {

enum class FixedList { waterTable, rainfall, waterTableObjects, layer };

struct FullListCase {
    const char* name;
    FixedList list;
    int32_t entries;  // the rectangle's entry and copies of a filler line
    const char* fullKind;  // null: room enough, the rectangle splits
};

void PrintTo(const FullListCase& c, std::ostream* os) { *os << c.name; }

// The entries of the case's list, the rectangle's second.
std::vector<Curve*> fixedListEntries(FixedList list) {
    switch (list) {
    case FixedList::waterTable: {
        const WaterTableDefinition& t = waterTable.waterTableData.waterTables[0];
        return {t.curves, t.curves + t.curveCount};
    }
    case FixedList::rainfall: {
        const RainfallDefinition& r = waterTable.waterTableData.rainfalls[0];
        return {r.curves, r.curves + r.curveCount};
    }
    case FixedList::waterTableObjects: return {waterTableObjects.curves, waterTableObjects.curves + waterTableObjects.curveCount};
    case FixedList::layer: {
        const PropertyLayer* l = attributeSetTables.propertyLayerTable[0];
        return {l->boundaryCurves, l->boundaryCurves + l->boundaryCount};
    }
    }
    return {};
}

void fillFixedList(FixedList list, const std::vector<Curve*>& entries) {
    auto fill = [&](Curve** curves, auto& count) {
        std::copy(entries.begin(), entries.end(), curves);
        count = static_cast<std::remove_reference_t<decltype(count)>>(entries.size());
    };
    switch (list) {
    case FixedList::waterTable:
        ASSERT_TRUE(sizeWaterTableData(1, 1));
        fill(waterTable.waterTableData.waterTables[0].curves, waterTable.waterTableData.waterTables[0].curveCount);
        break;
    case FixedList::rainfall:
        ASSERT_TRUE(sizeWaterTableData(1, 1));
        fill(waterTable.waterTableData.rainfalls[0].curves, waterTable.waterTableData.rainfalls[0].curveCount);
        break;
    case FixedList::waterTableObjects: fill(waterTableObjects.curves, waterTableObjects.curveCount); break;
    case FixedList::layer: {
        ensureLayerTableRoom();
        PropertyLayer* l = appendPropertyLayer();
        fill(l->boundaryCurves, l->boundaryCount);
        break;
    }
    }
}

class FullFixedList : public RegionTool, public ::testing::WithParamInterface<FullListCase> {
protected:
    void TearDown() override {
        waterTableObjects.curveCount = 0;
        RegionTool::TearDown();
    }
};

}  // namespace

TEST_P(FullFixedList, ARectangleItNamesIsLeftWholeWithANoticeOrSplitWhenTheSidesFit) {
    const FullListCase& c = GetParam();
    Curve* rectangle = undividedRectangle();
    using regionmodel::line;
    // A divided 2 x 2 square to the right, and a filler line apart.
    line(6, 0, 8, 0, 2), line(8, 0, 8, 2, 2), line(8, 2, 6, 2, 2), line(6, 2, 6, 0, 2);
    Curve* filler = line(0, 4, 1, 4, 1);
    std::vector<Curve*> entries((size_t)c.entries, filler);
    entries[1] = rectangle;
    fillFixedList(c.list, entries);
    if (HasFatalFailure()) return;

    AnsweredMessageBoxes boxes;
    openRegionToolOn([] {}, c.fullKind ? 1 : 2);
    if (HasFatalFailure()) return;
    if (c.fullKind) {
        const std::string notice = std::string("A rectangle named by a full ") + c.fullKind +
                                   " cannot be split into its four sides: it was left whole and bounds no region.";
        EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{notice});
        EXPECT_EQ(countCurvesOfKind(curveRectangle), 1);
        EXPECT_EQ(fixedListEntries(c.list), entries);
        // A double click in the rectangle meshes nothing.
        PixelPoint inRectangle = pixelOf(2, 1);
        ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inRectangle.x, inRectangle.y));
        pumpFor(150);
        EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    } else {
        EXPECT_TRUE(boxTexts(boxes).empty());
        EXPECT_EQ(countCurvesOfKind(curveRectangle), 0);
        std::vector<Curve*> named(entries);
        named.erase(named.begin() + 1);
        named.insert(named.begin() + 1, modelTables.curveTable + modelTables.curveCount - 4,
                     modelTables.curveTable + modelTables.curveCount);
        EXPECT_EQ(fixedListEntries(c.list), named);
    }
    PixelPoint inSquare = pixelOf(7, 1);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inSquare.x, inSquare.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    EXPECT_NEAR(meshArea(modelTables.surfaceMeshTable[0]), 4.0, 1e-9);
    capture(std::string("region-tool-full-list-") + c.name + ".png");
}

INSTANTIATE_TEST_SUITE_P(
    RegionTool, FullFixedList,
    ::testing::Values(FullListCase{"FullWaterTable", FixedList::waterTable, waterTableListLimit, "water table"},
                      FullListCase{"WaterTableWithRoomForThree", FixedList::waterTable, waterTableListLimit - 3, nullptr},
                      FullListCase{"FullRainfall", FixedList::rainfall, rainfallListLimit, "rainfall"},
                      FullListCase{"FullWaterTableObjects", FixedList::waterTableObjects, waterTableObjectLimit,
                                   "water-table object list"},
                      FullListCase{"LayerOneShortOfRoom", FixedList::layer, maxLayerBoundaries - 2, "property layer"},
                      FullListCase{"LayerWithRoomForThree", FixedList::layer, maxLayerBoundaries - 3, nullptr}),
    [](const ::testing::TestParamInfo<FullListCase>& info) { return std::string(info.param.name); });

namespace {

bool sameEnds(const Curve* a, const Curve* b) {
    return (a->endPoints[0] == b->endPoints[0] && a->endPoints[1] == b->endPoints[1]) ||
           (a->endPoints[0] == b->endPoints[1] && a->endPoints[1] == b->endPoints[0]);
}

// Each of the eight sides has as partner the other side on its two points, and that one
// names it back.
void expectSidesPairedOnTheirPoints() {
    ASSERT_EQ(modelTables.curveCount, 8);
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* side = modelTables.curveTable[c];
        ASSERT_EQ(side->kind, curveStraightLine) << "curve " << c;
        ASSERT_NE(side->linkedCurve, nullptr) << "curve " << c;
        EXPECT_NE(side->linkedCurve, side) << "curve " << c;
        EXPECT_TRUE(sameEnds(side, side->linkedCurve)) << "curve " << c;
        EXPECT_EQ(side->linkedCurve->linkedCurve, side) << "curve " << c;
    }
}

}  // namespace

// A rectangle and its partner on it, split into sides: each side pairs with the partner's
// side on the same two points, and the region tool's clean-up keeps each pair instead of
// merging it as a line drawn twice (paired curves are in use and bound no region).
TEST_F(RegionTool, PartnerSidesOfASplitRectangleStayPairedSideBySide) {
    AnsweredMessageBoxes boxes(answerNo);
    openRegionToolOn(
        [] {
            Curve* first = undividedRectangle();
            Curve* second = undividedRectangle();
            first->linkedCurve = second;
            second->linkedCurve = first;
            explodeRectangleCurve(first);
            explodeRectangleCurve(second);
        },
        0);
    if (HasFatalFailure()) return;
    expectSidesPairedOnTheirPoints();
    if (HasFatalFailure()) return;
    std::vector<const Curve*> partners;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) partners.push_back(modelTables.curveTable[c]->linkedCurve);
    capture("region-tool-partner-sides.png");
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
}

// Two rectangles drawn whole that name each other as partners: the region tool's start
// splits both (paired, they are in use only through each other), each side paired with the
// other's side on its two points; Edit > Undo gives back the two rectangles, each the
// other's partner, and Redo the same sides with the same partners.
TEST_F(RegionTool, PairedRectanglesSplitAtTheStartComeBackPairedOnUndoAndRedo) {
    AnsweredMessageBoxes boxes(answerNo);
    Curve* first = undividedRectangle();
    Curve* second = undividedRectangle();
    first->linkedCurve = second;
    second->linkedCurve = first;
    openRegionToolOn([] {}, 0);
    if (HasFatalFailure()) return;
    expectSidesPairedOnTheirPoints();
    if (HasFatalFailure()) return;
    std::vector<std::pair<const Curve*, const Curve*>> pairs;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        pairs.emplace_back(modelTables.curveTable[c], modelTables.curveTable[c]->linkedCurve);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 2; }, 5000));
    ASSERT_EQ(modelTables.curveCount, 2);
    EXPECT_EQ(modelTables.curveTable[0], first);
    EXPECT_EQ(modelTables.curveTable[1], second);
    EXPECT_EQ(first->linkedCurve, second);
    EXPECT_EQ(second->linkedCurve, first);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 0; }, 5000));
    std::vector<std::pair<const Curve*, const Curve*>> redone;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        redone.emplace_back(modelTables.curveTable[c], modelTables.curveTable[c]->linkedCurve);
    EXPECT_EQ(redone, pairs);
    capture("region-tool-paired-rectangles-redo.png");
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
}

namespace {

// A staged model of two stages and a rectangle held in the first by a fixed set and in the
// second by a roller whose local directions follow the rectangle; it has a head given from
// the second stage on and an initial head.
struct StagedRectangle {
    Curve* rectangle;
    BoundarySet* fixed;
    BoundarySet* roller;
    FieldConditionSet* head;
    FieldConditionSet* initial;
};

StagedRectangle stagedRectangleRolledInTheSecondStage() {
    analysisSettings.staged = 1;
    for (int k = 0; k < 2; ++k) EXPECT_TRUE(createStage());
    Curve* rectangle = undividedRectangle();
    BoundarySet* fixed = appendBoundarySet();
    BoundarySet* roller = appendBoundarySet();
    roller->localDirections = 1;
    roller->tangentCurve = rectangle;
    rectangle->boundarySet = roller;
    rectangle->stageBoundarySets = allocateArray<BoundarySet*>(stageTables.stageCount);
    rectangle->stageBoundarySets[0] = fixed;
    rectangle->stageBoundarySets[1] = roller;
    FieldConditionSet* head = appendFieldConditionSet(0, 1, 5.0);
    FieldConditionSet* initial = appendFieldConditionSet(1, 1, 2.0);
    rectangle->fieldSetA = head;
    rectangle->stageFieldSetsA = allocateArray<FieldConditionSet*>(stageTables.stageCount);
    rectangle->stageFieldSetsA[1] = head;
    rectangle->fieldSetB = initial;
    return {rectangle, fixed, roller, head, initial};
}

struct SideSets {
    const Curve* side;
    const BoundarySet* own;
    std::vector<const BoundarySet*> stages;
    const void* fieldArray;
    bool operator==(const SideSets&) const = default;
};

// The four sides, each fixed in the first stage and rolled in the second along itself: the
// first side by the roller, each other by a copy of its own; each with the rectangle's head
// from the second stage and its initial head; every side has its own arrays.
std::vector<SideSets> expectSidesFixedThenRolledAlongThemselves(const StagedRectangle& r) {
    std::vector<SideSets> sides;
    EXPECT_EQ(modelTables.curveCount, 4);
    std::vector<const void*> arrays;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* side = modelTables.curveTable[c];
        EXPECT_EQ(side->kind, curveStraightLine) << c;
        if (!side->stageBoundarySets) {
            ADD_FAILURE() << "side " << c << " has no stage sets";
            continue;
        }
        arrays.push_back(side->stageBoundarySets);
        const BoundarySet* rolled = side->stageBoundarySets[1];
        EXPECT_EQ(side->stageBoundarySets[0], r.fixed) << c;
        EXPECT_EQ(side->boundarySet, rolled) << c;
        EXPECT_EQ(rolled == r.roller, c == 0) << c;
        if (rolled) {
            EXPECT_EQ(rolled->tangentCurve, side) << c;
            EXPECT_EQ(rolled->localDirections, 1) << c;
        }
        EXPECT_EQ(side->fieldSetA, r.head) << c;
        EXPECT_EQ(side->fieldSetB, r.initial) << c;
        if (side->stageFieldSetsA) {
            arrays.push_back(side->stageFieldSetsA);
            EXPECT_EQ(side->stageFieldSetsA[0], nullptr) << c;
            EXPECT_EQ(side->stageFieldSetsA[1], r.head) << c;
        } else {
            ADD_FAILURE() << "side " << c << " has no stage field sets";
        }
        sides.push_back({side, side->boundarySet, {side->stageBoundarySets[0], side->stageBoundarySets[1]},
                         side->stageFieldSetsA});
    }
    std::sort(arrays.begin(), arrays.end());
    EXPECT_EQ(std::unique(arrays.begin(), arrays.end()), arrays.end());
    if (r.rectangle) {
        EXPECT_EQ(std::count(arrays.begin(), arrays.end(), r.rectangle->stageBoundarySets), 0);
        EXPECT_EQ(std::count(arrays.begin(), arrays.end(), r.rectangle->stageFieldSetsA), 0);
    }
    return sides;
}

}  // namespace

// The region tool's start splits the staged rectangle: each side keeps the sets of each
// stage and the field conditions; Undo gives back the rectangle with its own sets, Redo the
// sides with theirs.
TEST_F(RegionTool, EachSideOfAStagedRectangleKeepsItsConditionsOfEachStage) {
    const StagedRectangle r = stagedRectangleRolledInTheSecondStage();
    const int32_t setsBefore = attributeSetTables.boundarySetCount;
    AnsweredMessageBoxes boxes(answerNo);
    openRegionToolOn([] {}, 1);
    if (HasFatalFailure()) return;
    const std::vector<SideSets> split = expectSidesFixedThenRolledAlongThemselves(r);
    EXPECT_EQ(attributeSetTables.boundarySetCount, setsBefore + 3);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 1; }, 5000));
    EXPECT_EQ(r.rectangle->boundarySet, r.roller);
    EXPECT_EQ(r.roller->tangentCurve, r.rectangle);
    ASSERT_NE(r.rectangle->stageBoundarySets, nullptr);
    EXPECT_EQ(r.rectangle->stageBoundarySets[0], r.fixed);
    EXPECT_EQ(r.rectangle->stageBoundarySets[1], r.roller);
    EXPECT_EQ(r.rectangle->fieldSetA, r.head);
    EXPECT_EQ(attributeSetTables.boundarySetCount, setsBefore);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 0; }, 5000));
    EXPECT_EQ(expectSidesFixedThenRolledAlongThemselves(r), split);
    PixelPoint inside = pixelOf(1, 1);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inside.x, inside.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    EXPECT_NEAR(meshArea(modelTables.surfaceMeshTable[0]), 8.0, 1e-9);
    capture("region-tool-staged-rectangle-sides.png");
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
    analysisSettings.staged = 0;
}

// Divide > " Divide 3" on the staged rectangle picked in the view: four sides of three
// divisions, each with the sets of each stage and the field conditions as above.
TEST_F(RegionTool, DividingAStagedRectangleGivesEachSideItsConditionsOfEachStage) {
    const StagedRectangle r = stagedRectangleRolledInTheSecondStage();
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(100);
    clickToolBarButton(toolSelectCurve);
    PixelPoint onBottom = pixelOf(2, 0);
    clickInView(onBottom.x, onBottom.y);
    static const Curve* picked;
    picked = r.rectangle;
    ASSERT_TRUE(pumpProgramUntil([] { return picked->selected != 0; }, 3000));
    const StagedRectangle before{nullptr, r.fixed, r.roller, r.head, r.initial};
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", " Divide 3"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 0; }, 3000));
    expectSidesFixedThenRolledAlongThemselves(before);
    for (int32_t c = 0; c < modelTables.curveCount; ++c) EXPECT_EQ(modelTables.curveTable[c]->nodeCount, 4) << c;
    capture("divide-staged-rectangle-sides.png");
    analysisSettings.staged = 0;
}

namespace {

// What a line carries of boundary and field conditions, plain and stage by stage, with
// the arrays it owns.
struct LineConditions {
    const BoundarySet* boundary;
    std::vector<const BoundarySet*> stageBoundaries;
    const FieldConditionSet *fieldA, *fieldB, *fieldC;
    std::vector<const FieldConditionSet*> stageFieldsA, stageFieldsC;
    const void* arrays[3];
    bool operator==(const LineConditions&) const = default;
};

template <typename T>
std::vector<const T*> stageEntries(T* const* array) {
    return array ? std::vector<const T*>(array, array + stageTables.stageCount) : std::vector<const T*>{};
}

LineConditions conditionsOf(const Curve* c) {
    return {c->boundarySet,
            stageEntries(c->stageBoundarySets),
            c->fieldSetA,
            c->fieldSetB,
            c->fieldSetC,
            stageEntries(c->stageFieldSetsA),
            stageEntries(c->stageFieldSetsC),
            {c->stageBoundarySets, c->stageFieldSetsA, c->stageFieldSetsC}};
}

std::ostream& operator<<(std::ostream& out, const LineConditions& c) {
    out << "boundary " << c.boundary << " stages";
    for (const void* s : c.stageBoundaries) out << ' ' << s;
    out << " fields " << c.fieldA << ' ' << c.fieldB << ' ' << c.fieldC << " stages A";
    for (const void* s : c.stageFieldsA) out << ' ' << s;
    out << " C";
    for (const void* s : c.stageFieldsC) out << ' ' << s;
    return out;
}

struct StagedModelOff {
    ~StagedModelOff() { analysisSettings.staged = 0; }
};

}  // namespace

// Two sides of a staged square drawn twice. The region tool's start removes the second
// drawings; each kept side takes what the removed one carried and it lacked: its field
// sets, and stage by stage its boundary and field sets (a per-stage array the kept side
// lacks whole, entries it lacks one by one), keeping its own. Undo gives each line its
// own conditions back, Redo the merged ones, and the square meshes.
TEST_F(RegionTool, AStagedLineDrawnTwiceLeavesItsConditionsOfEachStageOnTheKeptLine) {
    StagedModelOff off;
    analysisSettings.staged = 1;
    for (int k = 0; k < 2; ++k) ASSERT_TRUE(createStage());
    using regionmodel::line;
    Curve* bottom = line(0, 0, 4, 0, 4);
    Curve* right = line(4, 0, 4, 4, 4);
    line(4, 4, 0, 4, 4), line(0, 4, 0, 0, 4);
    Curve* bottomTwice = line(4, 0, 0, 0, 4);
    Curve* rightTwice = line(4, 0, 4, 4, 4);
    BoundarySet* fixed = appendBoundarySet();
    BoundarySet* roller = appendBoundarySet();
    FieldConditionSet* head = appendFieldConditionSet(0, 1, 5.0);
    FieldConditionSet* initial = appendFieldConditionSet(1, 1, 2.0);
    FieldConditionSet* level = appendFieldConditionSet(2, 1, 3.0);
    auto stages = [](auto first, auto second) {
        auto* array = allocateArray<std::remove_pointer_t<decltype(first)>*>(stageTables.stageCount);
        array[0] = first, array[1] = second;
        return array;
    };
    // The bottom bare, its second drawing fixed then rolled, with a head from the second
    // stage, an initial head and a water level in the first stage.
    bottomTwice->boundarySet = roller;
    bottomTwice->stageBoundarySets = stages(fixed, roller);
    bottomTwice->fieldSetA = head;
    bottomTwice->stageFieldSetsA = stages(static_cast<FieldConditionSet*>(nullptr), head);
    bottomTwice->fieldSetB = initial;
    bottomTwice->fieldSetC = level;
    bottomTwice->stageFieldSetsC = stages(level, static_cast<FieldConditionSet*>(nullptr));
    // The right side fixed in the first stage only; its second drawing rolled in the
    // second stage, with a head in the first.
    right->boundarySet = fixed;
    right->stageBoundarySets = stages(fixed, static_cast<BoundarySet*>(nullptr));
    rightTwice->boundarySet = roller;
    rightTwice->stageBoundarySets = stages(static_cast<BoundarySet*>(nullptr), roller);
    rightTwice->fieldSetA = head;
    rightTwice->stageFieldSetsA = stages(head, static_cast<FieldConditionSet*>(nullptr));

    const LineConditions drawn[4] = {conditionsOf(bottom), conditionsOf(right), conditionsOf(bottomTwice),
                                     conditionsOf(rightTwice)};
    const LineConditions keptBottom{roller, {fixed, roller}, head, initial, level, {nullptr, head}, {level, nullptr},
                                    {drawn[2].arrays[0], drawn[2].arrays[1], drawn[2].arrays[2]}};
    const LineConditions keptRight{fixed, {fixed, roller}, head, nullptr, nullptr, {head, nullptr}, {},
                                   {drawn[1].arrays[0], drawn[3].arrays[1], nullptr}};

    AnsweredMessageBoxes boxes(answerNo);
    openRegionToolOn([] {}, 1);
    if (HasFatalFailure()) return;
    ASSERT_EQ(modelTables.curveCount, 4);
    EXPECT_EQ(std::count(modelTables.curveTable, modelTables.curveTable + 4, bottomTwice), 0);
    EXPECT_EQ(std::count(modelTables.curveTable, modelTables.curveTable + 4, rightTwice), 0);
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_NE(boxes.boxes()[0].text.find("2 overlapping curve(s)"), std::string::npos) << boxes.boxes()[0].text;
    EXPECT_EQ(conditionsOf(bottom), keptBottom);
    EXPECT_EQ(conditionsOf(right), keptRight);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == 6; }, 5000));
    const Curve* lines[4] = {bottom, right, bottomTwice, rightTwice};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(conditionsOf(lines[k]), drawn[k]) << k;

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == 4; }, 5000));
    EXPECT_EQ(conditionsOf(bottom), keptBottom);
    EXPECT_EQ(conditionsOf(right), keptRight);
    PixelPoint inside = pixelOf(1.5, 2.5);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inside.x, inside.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    EXPECT_NEAR(meshArea(modelTables.surfaceMeshTable[0]), 16.0, 1e-9);
    capture("region-tool-staged-line-drawn-twice.png");
}

namespace {

// Divide > " Divide 3", or the Curve Division window's Divide "as a whole" into <count>
// divisions of equal weight; waits until the selected rectangles have split.
void divideFromTheMenu(bool asWhole, const char* count) {
    if (asWhole) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", "Divide"));
        ASSERT_TRUE(pumpProgramUntil([] { return curveDivisionWindow != nullptr; }, 5000));
        for (auto [item, text] : {std::pair<int16_t, const char*>{9, count}, {7, "1"}, {8, "1"}})
            ASSERT_TRUE(replaceDialogFieldText(curveDivisionWindow, item, text));
        if (!isCheckBoxChecked(curveDivisionWindow, 5)) {
            ASSERT_TRUE(clickDialogItem(curveDivisionWindow, 5));
        }
        ASSERT_TRUE(isCheckBoxChecked(curveDivisionWindow, 5));
        ASSERT_TRUE(clickDialogItem(curveDivisionWindow, 1));
    } else {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", " Divide 3"));
    }
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 0; }, 5000));
    pumpFor(50);
}

// Divide > " Divide 3", or the Curve Division window's Divide as a whole, on two rectangles
// that name each other as partners, both selected by Edit > "Select All" or one picked in
// the view; in a plane model a square meshed before lies beside them, whose generation
// stays in the Undo history behind the Divide.
struct PairedDivideCase {
    const char* name;
    bool lineElements;  // a frame model: paired sides are divided too
    bool pickOne;
    bool asWhole;  // from the Curve Division window with "as a whole" on
};

void PrintTo(const PairedDivideCase& c, std::ostream* out) { *out << c.name; }

class PairedRectangleDivide : public RegionTool, public ::testing::WithParamInterface<PairedDivideCase> {
protected:
    void SetUp() override {
        RegionTool::SetUp();
        keptClass = analysisSettings.modelClass;
    }
    void TearDown() override {
        analysisSettings.modelClass = keptClass;
        showMeshedCurves = 0;
        RegionTool::TearDown();
    }
    decltype(analysisSettings.modelClass) keptClass{};
};

struct SideState {
    const Curve* side;
    const Curve* mate;
    std::vector<const Node*> nodes;
    bool selected;
    bool operator==(const SideState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SideState& s) {
    return out << "side " << s.side << " mate " << s.mate << " nodes " << s.nodes.size() << " selected " << s.selected;
}

// The curves behind the first ones (the square's lines), each a side paired with the other
// side on its two points, which names it back.
std::vector<SideState> pairedSidesFrom(int32_t first) {
    std::vector<SideState> sides;
    for (int32_t c = first; c < modelTables.curveCount; ++c) {
        const Curve* side = modelTables.curveTable[c];
        EXPECT_EQ(side->kind, curveStraightLine) << c;
        EXPECT_EQ(side->next, nullptr) << c;
        const Curve* mate = side->linkedCurve;
        if (!mate) {
            ADD_FAILURE() << "side " << c << " has no partner";
            continue;
        }
        EXPECT_NE(mate, side) << c;
        EXPECT_EQ(mate->linkedCurve, side) << c;
        EXPECT_TRUE(sameEnds(side, mate)) << c;
        sides.push_back({side, mate, std::vector<const Node*>(side->nodes, side->nodes + side->nodeCount),
                         side->selected != 0});
    }
    return sides;
}

// On a divided side, node k lies at k/3 of the way from its start, the interval 4/3 or 2/3.
void expectNodesInThirds(const Curve* side) {
    ASSERT_EQ(side->nodeCount, 4);
    const double* a = side->endPoints[0]->coordinates;
    const double* b = side->endPoints[1]->coordinates;
    for (int k = 0; k < 4; ++k)
        for (int d = 0; d < 3; ++d) EXPECT_NEAR(side->nodes[k]->coordinates[d], a[d] + (b[d] - a[d]) * k / 3, 1e-12);
}

Curve* pickedRectangle[2];

}  // namespace

TEST_P(PairedRectangleDivide, DivideSplitsThePairAndUndoAndRedoExchangeRectanglesAndSides) {
    const PairedDivideCase& c = GetParam();
    int32_t surfaces = 0;
    if (!c.lineElements) {
        openRegionToolOn([] {
            using regionmodel::line;
            line(6, 0, 10, 0, 4), line(10, 0, 10, 4, 4), line(10, 4, 6, 4, 4), line(6, 4, 6, 0, 4);
        }, 1);
        if (HasFatalFailure()) return;
        PixelPoint inside = pixelOf(8, 2);
        ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inside.x, inside.y));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
        surfaces = 1;
    } else {
        analysisSettings.modelClass = modelLineElements;
    }
    const int32_t lines = modelTables.curveCount;
    Curve* first = pickedRectangle[0] = undividedRectangle();
    Curve* second = pickedRectangle[1] = undividedRectangle();
    first->linkedCurve = second;
    second->linkedCurve = first;
    clickToolBarButton(toolSelectCurve);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    // Paired curves count as meshed: they are shown, and so picked, only on request.
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Curve Display Option",
                                          getBoundSubmenu(menuCurveDisplay), "Show Meshed Curves"));
    ASSERT_TRUE(pumpProgramUntil([] { return showMeshedCurves != 0; }, 3000));
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(100);
    const int32_t nodesBefore = modelTables.nodeCount;

    if (c.pickOne) {
        PixelPoint onBottom = pixelOf(2, 0);
        clickInView(onBottom.x, onBottom.y);
        ASSERT_TRUE(pumpProgramUntil([] { return pickedRectangle[0]->selected || pickedRectangle[1]->selected; }, 3000));
        ASSERT_NE(first->selected, second->selected);
    } else {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
        ASSERT_TRUE(pumpProgramUntil([] { return pickedRectangle[0]->selected && pickedRectangle[1]->selected; }, 3000));
    }
    AnsweredMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(divideFromTheMenu(c.asWhole, "3"));
    // Paired sides are in use: divided only in a line-element model, else the one notice.
    if (c.lineElements) EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{});
    else EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{"Meshed curve(s) could not be redivided."});
    ASSERT_EQ(modelTables.curveCount, lines + 8);
    const std::vector<SideState> split = pairedSidesFrom(lines);
    ASSERT_EQ(split.size(), 8u);
    int32_t selectedSides = 0;
    for (const SideState& s : split) {
        selectedSides += s.selected;
        // Of one picked rectangle, its sides only are selected; the partner's pair with them.
        if (c.pickOne) {
            EXPECT_NE(s.selected, s.mate->selected != 0);
        }
        if (c.lineElements && s.selected && !c.asWhole) {
            expectNodesInThirds(s.side);
        } else {
            EXPECT_EQ(s.nodes.size(), 0u);
        }
    }
    EXPECT_EQ(selectedSides, c.pickOne ? 4 : 8);
    // The paired sides share the nodes on their points: 4 corners and 2 inside each side.
    const int32_t nodesAfter = modelTables.nodeCount;
    EXPECT_EQ(nodesAfter, nodesBefore + (c.lineElements && !c.asWhole ? 12 : 0));
    EXPECT_EQ(modelTables.surfaceMeshCount, surfaces);
    capture(std::string("paired-rectangles-divided-") + c.name + ".png");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 2; }, 5000));
    ASSERT_EQ(modelTables.curveCount, lines + 2);
    EXPECT_EQ(modelTables.curveTable[lines], first);
    EXPECT_EQ(modelTables.curveTable[lines + 1], second);
    EXPECT_EQ(first->linkedCurve, second);
    EXPECT_EQ(second->linkedCurve, first);
    EXPECT_EQ(first->nodeCount + second->nodeCount, 0);
    EXPECT_EQ(modelTables.nodeCount, nodesBefore);
    EXPECT_EQ(modelTables.surfaceMeshCount, surfaces);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 0; }, 5000));
    ASSERT_EQ(modelTables.curveCount, lines + 8);
    EXPECT_EQ(pairedSidesFrom(lines), split);
    EXPECT_EQ(modelTables.nodeCount, nodesAfter);
    EXPECT_EQ(modelTables.surfaceMeshCount, surfaces);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 2; }, 5000));
    EXPECT_EQ(modelTables.surfaceMeshCount, surfaces);
    if (surfaces == 1) {
        // The Divide was the newer step: the square's mesh comes off after it.
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 0; }, 5000));
        EXPECT_EQ(countCurvesOfKind(curveRectangle), 2);
        EXPECT_EQ(first->linkedCurve, second);
    }
    // A new Divide drops the undone one, freeing its sides and nodes, and splits the pair
    // again, the rectangles selected as they were.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", " Divide 3"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 0; }, 5000));
    ASSERT_EQ(modelTables.curveCount, lines + 8);
    EXPECT_EQ(pairedSidesFrom(lines).size(), 8u);
    if (c.lineElements) {
        EXPECT_EQ(modelTables.nodeCount, nodesBefore + 12);
    }
    EXPECT_FALSE(canRedoModelChange());
}

INSTANTIATE_TEST_SUITE_P(
    RegionTool, PairedRectangleDivide,
    ::testing::Values(PairedDivideCase{"BothInAPlaneModel", false, false, false},
                      PairedDivideCase{"OnePickedInAPlaneModel", false, true, false},
                      PairedDivideCase{"BothInALineElementModel", true, false, false},
                      PairedDivideCase{"OnePickedInALineElementModel", true, true, false},
                      PairedDivideCase{"BothAsAWholeInAPlaneModel", false, false, true}),
    [](const ::testing::TestParamInfo<PairedDivideCase>& info) { return std::string(info.param.name); });

namespace {

// A rectangle of no partner, undivided, and a line divided in two, both selected by Edit >
// "Select All"; Divide curve by curve or as a whole splits the one and redivides the other.
struct RectangleDivideCase {
    const char* name;
    bool lineElements;
    bool asWhole;  // from the Curve Division window, 8 divisions as a whole: one per 2 units
};

void PrintTo(const RectangleDivideCase& c, std::ostream* out) { *out << c.name; }

class RectangleDivideUndo : public RegionTool, public ::testing::WithParamInterface<RectangleDivideCase> {
protected:
    void SetUp() override {
        RegionTool::SetUp();
        keptClass = analysisSettings.modelClass;
    }
    void TearDown() override {
        analysisSettings.modelClass = keptClass;
        RegionTool::TearDown();
    }
    decltype(analysisSettings.modelClass) keptClass{};
};

struct DivisionState {
    const Curve* curve;
    std::vector<const Node*> nodes;
    std::vector<const Element*> elements;
    int32_t seeds;
    bool operator==(const DivisionState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const DivisionState& s) {
    return out << "curve " << s.curve << " nodes " << s.nodes.size() << " elements " << s.elements.size();
}

std::vector<DivisionState> divisionsOfTable() {
    std::vector<DivisionState> states;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* s = modelTables.curveTable[c];
        states.push_back({s, std::vector<const Node*>(s->nodes, s->nodes + s->nodeCount),
                          std::vector<const Element*>(s->lineElements, s->lineElements + s->lineElementCount),
                          s->seedPointCount});
    }
    return states;
}

// Node k of a straight curve of n divisions lies at k/n of the way from its start; in a
// line-element model n elements join them in order.
void expectEvenDivision(const Curve* c, int32_t n, bool lineElements) {
    ASSERT_EQ(c->kind, curveStraightLine);
    ASSERT_EQ(c->nodeCount, n + 1);
    const double* a = c->endPoints[0]->coordinates;
    const double* b = c->endPoints[1]->coordinates;
    for (int32_t k = 0; k <= n; ++k)
        for (int d = 0; d < 3; ++d) EXPECT_NEAR(c->nodes[k]->coordinates[d], a[d] + (b[d] - a[d]) * k / n, 1e-12) << k;
    if (!lineElements) return;
    ASSERT_EQ(c->lineElementCount, n);
    for (int32_t k = 0; k < n; ++k) {
        EXPECT_EQ(c->lineElements[k]->nodes[0], c->nodes[k]);
        EXPECT_EQ(c->lineElements[k]->nodes[1], c->nodes[k + 1]);
    }
}

double curveLength(const Curve* c) {
    double d2 = 0;
    for (int d = 0; d < 3; ++d) d2 += std::pow(c->endPoints[1]->coordinates[d] - c->endPoints[0]->coordinates[d], 2);
    return std::sqrt(d2);
}

Curve* dividedRectangle;

}  // namespace

TEST_P(RectangleDivideUndo, UndoGivesBackTheRectangleAndTheOldDivisionRedoTheNewOnes) {
    const RectangleDivideCase& c = GetParam();
    if (c.lineElements) analysisSettings.modelClass = modelLineElements;
    Curve* rectangle = dividedRectangle = undividedRectangle();
    Curve* line = regionmodel::line(6, 0, 10, 0, 2);
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(100);
    clickToolBarButton(toolSelectCurve);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    ASSERT_TRUE(pumpProgramUntil([] { return dividedRectangle->selected != 0; }, 3000));
    ASSERT_TRUE(line->selected);
    const std::vector<DivisionState> before = divisionsOfTable();
    ASSERT_EQ(modelTables.nodeCount, 3);
    expectEvenDivision(line, 2, c.lineElements);

    AnsweredMessageBoxes boxes;
    auto divide = [&] { divideFromTheMenu(c.asWhole, "8"); };
    // Curve by curve each curve gets 3 divisions; as a whole, 8 over 16 units, one per 2.
    auto divisionsOf = [&](const Curve* curve) { return c.asWhole ? (int32_t)std::lround(curveLength(curve) / 2) : 3; };
    // The rectangle's closed loop has as many nodes as divisions; the line one more.
    auto expectDivided = [&] {
        ASSERT_EQ(modelTables.curveCount, 5);
        EXPECT_EQ(countCurvesOfKind(curveStraightLine), 5);
        int32_t loopDivisions = 0;
        for (int32_t k = 0; k < 5; ++k) {
            const Curve* curve = modelTables.curveTable[k];
            EXPECT_TRUE(curve->selected) << k;
            expectEvenDivision(curve, divisionsOf(curve), c.lineElements);
            if (curve != line) loopDivisions += divisionsOf(curve);
        }
        EXPECT_EQ(loopDivisions, c.asWhole ? 6 : 12);
        EXPECT_EQ(modelTables.nodeCount, loopDivisions + divisionsOf(line) + 1);
    };
    auto expectAsBefore = [&] {
        ASSERT_EQ(modelTables.curveCount, 2);
        EXPECT_EQ(modelTables.curveTable[0], rectangle);
        EXPECT_EQ(rectangle->kind, curveRectangle);
        EXPECT_EQ(divisionsOfTable(), before);
        EXPECT_EQ(modelTables.nodeCount, 3);
        expectEvenDivision(line, 2, c.lineElements);
    };

    divide();
    if (HasFatalFailure()) return;
    EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{});
    expectDivided();
    const std::vector<DivisionState> after = divisionsOfTable();
    capture(std::string("rectangle-divided-") + c.name + ".png");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 1; }, 5000));
    expectAsBefore();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 0; }, 5000));
    EXPECT_EQ(divisionsOfTable(), after);
    expectDivided();

    // A Divide after Undo drops the undone change, freeing the new division it held, and
    // splits the rectangle again from the old one.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 1; }, 5000));
    ASSERT_TRUE(rectangle->selected);
    divide();
    if (HasFatalFailure()) return;
    expectDivided();
    EXPECT_FALSE(canRedoModelChange());

    // A plain Divide of the same curves frees the new division: the change goes first, with
    // the old division it kept, and Undo no longer brings the rectangle back.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", " Divide 2"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.nodeCount == 4 * 2 + 3; }, 5000));
    EXPECT_FALSE(canUndoModelChange());
    for (int32_t k = 0; k < 5; ++k) expectEvenDivision(modelTables.curveTable[k], 2, c.lineElements);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    pumpFor(100);
    EXPECT_EQ(countCurvesOfKind(curveRectangle), 0);
    EXPECT_EQ(modelTables.curveCount, 5);
}

INSTANTIATE_TEST_SUITE_P(
    RegionTool, RectangleDivideUndo,
    ::testing::Values(RectangleDivideCase{"CurveByCurveInAPlaneModel", false, false},
                      RectangleDivideCase{"CurveByCurveInALineElementModel", true, false},
                      RectangleDivideCase{"AsAWholeInAPlaneModel", false, true}),
    [](const ::testing::TestParamInfo<RectangleDivideCase>& info) { return std::string(info.param.name); });

// Starting the region tool after a Divide finds nothing to clean up: Edit > Undo still
// takes the Divide back, Redo makes it again, and the rectangle with its round hole,
// redivided into a triangle, meshes as one region with a hole.
TEST_F(RegionTool, ADivideStaysUndoableAcrossTheStartOfTheRegionTool) {
    Curve* rectangle = dividedRectangle = undividedRectangle();
    Curve* hole = regionmodel::circle(2, 1, 0.5, 16);
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(100);
    clickToolBarButton(toolSelectCurve);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    ASSERT_TRUE(pumpProgramUntil([] { return dividedRectangle->selected != 0; }, 3000));
    AnsweredMessageBoxes boxes;
    divideFromTheMenu(false, "3");
    if (HasFatalFailure()) return;
    ASSERT_EQ(modelTables.curveCount, 5);
    ASSERT_EQ(hole->nodeCount, 4);
    ASSERT_EQ(modelTables.nodeCount, 12 + 3);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Auto Mesh (Surface)"));
    ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordCurrentTool] == toolSelectRegionBoundary; }, 5000));
    pumpFor(100);
    EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{});
    ASSERT_EQ(meshRegionList.size(), 2u);
    EXPECT_TRUE(canUndoModelChange());

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 1; }, 5000));
    EXPECT_EQ(modelTables.curveCount, 2);
    EXPECT_EQ(modelTables.curveTable[0], rectangle);
    EXPECT_EQ(hole->nodeCount, 17);
    EXPECT_EQ(modelTables.nodeCount, 16);
    capture("region-tool-divide-undone.png");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countCurvesOfKind(curveRectangle) == 0; }, 5000));
    EXPECT_EQ(modelTables.curveCount, 5);
    EXPECT_EQ(modelTables.nodeCount, 15);
    // The hole is the triangle inscribed in radius 0.5, (3√3/4)·0.25; the mesh fills the
    // 4 × 2 outline less the shoelace area of the hole's nodes.
    ASSERT_EQ(hole->nodeCount, 4);
    double twice = 0;
    for (int k = 0; k < 3; ++k) {
        const double* a = hole->nodes[k]->coordinates;
        const double* b = hole->nodes[k + 1]->coordinates;
        twice += a[0] * b[1] - b[0] * a[1];
    }
    EXPECT_NEAR(std::fabs(twice) / 2, 3 * std::sqrt(3.0) / 16, 1e-6);
    PixelPoint inside = pixelOf(0.5, 0.5);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inside.x, inside.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    EXPECT_NEAR(meshArea(modelTables.surfaceMeshTable[0]), 8.0 - std::fabs(twice) / 2, 1e-9);
    capture("region-tool-after-divide-redone.png");
}

namespace {

// A 4 x 4 square of divided lines with one more curve the region tool's start removes,
// named from outside the curve table: what names it now and after the start.
struct NamedRemovalCase {
    const char* name;
    void (*build)();
    const char* notice;
    std::vector<const void*> (*names)();
    // What they name after the start, when the test knows it exactly.
    std::vector<const void*> (*namedAfter)() = nullptr;
};

Curve* removedLine = nullptr;
Curve* keptLine = nullptr;

void squareOfLines() {
    using regionmodel::line;
    keptLine = line(0, 0, 4, 0, 4);
    line(4, 0, 4, 4, 4), line(4, 4, 0, 4, 4), line(0, 4, 0, 0, 4);
}

std::vector<const void*> layerEntries() {
    const PropertyLayer* l = attributeSetTables.propertyLayerTable[0];
    return std::vector<const void*>(l->boundaryCurves, l->boundaryCurves + l->boundaryCount);
}
std::vector<const void*> stageEntries() {
    const Stage* s = stageTables.stageTable[0];
    return std::vector<const void*>(s->curves, s->curves + s->curveCount);
}
// The partner's link and the plane's boundary list.
std::vector<const void*> partnerAndPlaneEntries() {
    std::vector<const void*> names;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            if (s->linkedCurve) names.push_back(s), names.push_back(s->linkedCurve);
    const SurfacePrimitive* plane = modelTables.surfacePrimitiveTable[0];
    names.insert(names.end(), plane->boundaryCurves, plane->boundaryCurves + plane->boundaryCurveCount);
    return names;
}

// The bottom side drawn a second time the other way round, both with members of one set.
void bottomDrawnTwiceWithMembersOf(int16_t elementType) {
    squareOfLines();
    removedLine = regionmodel::line(4, 0, 0, 0, 4);
    PropertySet* set = createPropertySet(elementType, 1);
    for (Curve* line : {keptLine, removedLine})
        for (int32_t e = 0; e < line->lineElementCount; ++e) line->lineElements[e]->propertySet = set;
}
std::vector<const void*> embeddedBarEntries() {
    if (embeddedMemberCount == 0) return {};
    const EmbeddedMemberRecord* r = embeddedMemberTable[0];
    return std::vector<const void*>(r->barElements, r->barElements + r->barElementCount);
}
// The kept line's elements from its far end: the removed line ran the other way.
std::vector<const void*> keptElementsBackwards() {
    return std::vector<const void*>(std::reverse_iterator(keptLine->lineElements + 4),
                                    std::reverse_iterator(keptLine->lineElements));
}
Element* anchorElement() { return modelTables.curveTable[1]->lineElements[0]; }
std::vector<const void*> anchorHosts() {
    const AnchorAttachment* a = anchorElement()->anchorAttachment;
    return {a->hosts[0], a->hosts[1]};
}

const NamedRemovalCase namedRemovals[] = {
    {"LineTwiceInAPropertyLayer",
     [] {
         squareOfLines();
         removedLine = regionmodel::line(4, 0, 0, 0, 4);
         ensureLayerTableRoom();
         PropertyLayer* l = appendPropertyLayer();
         l->boundaryCurves[0] = removedLine;
         l->boundaryCurves[1] = modelTables.curveTable[1];
         l->boundaryCount = 2;
     },
     "1 overlapping curve(s) were removed.", layerEntries},
    {"LineTwiceInAStage",
     [] {
         squareOfLines();
         removedLine = regionmodel::line(4, 0, 0, 0, 4);
         analysisSettings.staged = 1;
         if (!createStage()) return;
         Stage* stage = stageTables.stageTable[0];
         ensureStageCurveCapacity(stage, 2);
         stage->curves[0] = removedLine;
         stage->curves[1] = modelTables.curveTable[2];
         stage->curveCount = stage->savedCurveCount = 2;
     },
     "1 overlapping curve(s) were removed.", stageEntries},
    // The square's left side is a chain whose first segment has no length: its record
    // takes the second segment's shape, and the second segment's partner and the plane
    // that names it find it there.
    {"DegenerateFirstSegmentNamedElsewhere",
     [] {
         using regionmodel::line;
         keptLine = line(0, 0, 4, 0, 4);
         line(4, 0, 4, 4, 4), line(4, 4, 0, 4, 4);
         double top[3] = {0, 4, 0}, foot[3] = {0, 0, 0}, aside[3] = {-2, 4, 0}, asideFoot[3] = {-2, 0, 0};
         Curve* head = appendStraightLine(top, top);
         Curve* second = appendStraightLine(top, foot);
         modelTables.curveTable[--modelTables.curveCount] = nullptr;
         head->next = second;
         removedLine = second;
         Curve* partner = appendStraightLine(aside, asideFoot);
         partner->linkedCurve = second;
         second->linkedCurve = partner;
         SurfacePrimitive* plane = createSurfacePrimitiveRecord();
         plane->boundaryCurveCount = 1;
         plane->boundaryCurves = allocateArray<Curve*>(1);
         plane->boundaryCurves[0] = second;
         appendSurfacePrimitive(plane);
     },
     "1 invalid curve(s) were removed.", partnerAndPlaneEntries},
    // The square's left side is a chain whose last segment has no length: the segment
    // leaves the chain, and the partner and the plane that name it forget it until Undo.
    {"DegenerateLastSegmentNamedElsewhere",
     [] {
         using regionmodel::line;
         keptLine = line(0, 0, 4, 0, 4);
         line(4, 0, 4, 4, 4), line(4, 4, 0, 4, 4);
         double top[3] = {0, 4, 0}, foot[3] = {0, 0, 0}, aside[3] = {-2, 4, 0}, asideFoot[3] = {-2, 0, 0};
         Curve* head = appendStraightLine(top, foot);
         Curve* tail = appendStraightLine(foot, foot);
         modelTables.curveTable[--modelTables.curveCount] = nullptr;
         head->next = tail;
         removedLine = tail;
         Curve* partner = appendStraightLine(aside, asideFoot);
         partner->linkedCurve = tail;
         tail->linkedCurve = partner;
         SurfacePrimitive* plane = createSurfacePrimitiveRecord();
         plane->boundaryCurveCount = 1;
         plane->boundaryCurves = allocateArray<Curve*>(1);
         plane->boundaryCurves[0] = tail;
         appendSurfacePrimitive(plane);
     },
     "1 invalid curve(s) were removed.", partnerAndPlaneEntries},
    // An embedded member runs along the removed line: its bars go to the kept line's
    // elements on the same stretches.
    {"LineTwiceHoldingAnEmbeddedMember",
     [] {
         bottomDrawnTwiceWithMembersOf(elementEmbeddedBar);
         addEmbeddedMember(removedLine->lineElements[0]->propertySet, nullptr, 0, removedLine->lineElements, 4);
     },
     "1 overlapping curve(s) were removed.", embeddedBarEntries, keptElementsBackwards},
    // An anchor on the right side is hosted by the removed line's second element, from
    // x = 3 to 2: it is hosted by the kept line's third one after the start.
    {"LineTwiceHostingAnAnchor",
     [] {
         bottomDrawnTwiceWithMembersOf(elementEmbeddedBar);
         Element* anchor = anchorElement();
         anchor->propertySet = createPropertySet(elementAnchor, 1);
         anchor->anchorAttachment = allocateArray<AnchorAttachment>(1);
         anchor->anchorAttachment->curve = modelTables.curveTable[1];
         anchor->anchorAttachment->hosts[0] = removedLine->lineElements[1];
     },
     "1 overlapping curve(s) were removed.", anchorHosts,
     [] { return std::vector<const void*>{keptLine->lineElements[2], nullptr}; }},
    // A beam interface on the right side lists the removed line's last element, from
    // x = 1 to 0, beside it: it lists the kept line's first one after the start.
    {"LineTwiceBesideABeamInterface",
     [] {
         bottomDrawnTwiceWithMembersOf(elementEmbeddedBar);
         Curve* interface = modelTables.curveTable[1];
         interface->attachedElements = allocateArray<Element*>(1);
         interface->attachedElements[0] = removedLine->lineElements[3];
         interface->attachedElementCount = 1;
     },
     "1 overlapping curve(s) were removed.",
     [] {
         const Curve* interface = modelTables.curveTable[1];
         return std::vector<const void*>(interface->attachedElements,
                                         interface->attachedElements + interface->attachedElementCount);
     },
     [] { return std::vector<const void*>{keptLine->lineElements[0]}; }},
};

class NamedRemoval : public RegionTool, public ::testing::WithParamInterface<NamedRemovalCase> {};

void PrintTo(const NamedRemovalCase& c, std::ostream* out) { *out << c.name; }

}  // namespace

// The region tool's start removes a curve that a property layer, a stage or a partner and
// a plane name: what named it names the kept curve, Edit > Undo gives back the drawing
// with every entry as it was, Redo the clean-up, and the square then meshes.
TEST_P(NamedRemoval, TheStartUpCleanUpIsUndoneWithEveryEntryThatNamedTheCurve) {
    const NamedRemovalCase& c = GetParam();
    c.build();
    if (HasFatalFailure()) return;
    modelFileState.modelModifiedFlag = 0;
    const TablesImage drawn = imageOfTables();
    const std::vector<const void*> namedBefore = c.names();
    // The removed line and its elements.
    std::vector<const void*> removed{removedLine};
    removed.insert(removed.end(), removedLine->lineElements, removedLine->lineElements + removedLine->lineElementCount);
    auto namesRemoved = [&](const std::vector<const void*>& names) {
        return std::find_first_of(names.begin(), names.end(), removed.begin(), removed.end()) != names.end();
    };
    ASSERT_TRUE(namesRemoved(namedBefore));

    AnsweredMessageBoxes boxes;
    openRegionToolOn([] {}, 1);
    if (HasFatalFailure()) return;
    EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{c.notice});
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    const TablesImage cleaned = imageOfTables();
    const std::vector<const void*> namedAfter = c.names();
    EXPECT_FALSE(namesRemoved(namedAfter));
    if (c.namedAfter) {
        EXPECT_EQ(namedAfter, c.namedAfter());
    }
    ASSERT_TRUE(canUndoModelChange());
    capture((std::string("region-tool-named-removal-") + c.name + ".png").c_str());

    static const TablesImage* awaitedTables;
    awaitedTables = &drawn;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return imageOfTables() == *awaitedTables; }, 5000));
    EXPECT_EQ(c.names(), namedBefore);

    awaitedTables = &cleaned;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return imageOfTables() == *awaitedTables; }, 5000));
    EXPECT_EQ(c.names(), namedAfter);
    PixelPoint inside = pixelOf(1.5, 2.5);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inside.x, inside.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    EXPECT_NEAR(meshArea(modelTables.surfaceMeshTable[0]), 16.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Removals, NamedRemoval, ::testing::ValuesIn(namedRemovals),
                         [](const ::testing::TestParamInfo<NamedRemovalCase>& info) { return std::string(info.param.name); });

namespace {

// The curve of each piece record, built first from the live curves when none is current.
std::vector<const Curve*> curvesOfEmbeddedPieces() {
    if (embeddedBarsStale) buildAllEmbeddedBars();
    std::vector<const Curve*> curves;
    for (int32_t k = 0; k < embeddedBarCount; ++k) curves.push_back(embeddedBars[k]->curve);
    return curves;
}

}  // namespace

// An embedded bar over a square the region tool meshed is drawn twice, the second time the
// other way: the shared clean-up (here Edit > "Check Line Compatibility") removes the
// second, and the pieces cut from its elements go with it; Edit > Undo brings them back
// and Redo takes them away again.
TEST_F(RegionTool, PiecesOfAnEmbeddedBarDrawnTwiceFollowTheCleanUpAndItsUndo) {
    openRegionToolOn(squareOfLines, 1);
    if (HasFatalFailure()) return;
    PixelPoint inside = pixelOf(1.5, 2.5);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inside.x, inside.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));

    static Curve* bar;
    static Curve* twin;
    bar = regionmodel::line(1, 2, 3, 2, 2);
    twin = regionmodel::line(3, 2, 1, 2, 2);
    PropertySet* set = createPropertySet(elementEmbeddedBar, 1);
    for (Curve* line : {bar, twin})
        for (int32_t e = 0; e < line->lineElementCount; ++e) line->lineElements[e]->propertySet = set;
    rebuildAllEmbeddedBars();
    // Each of the four elements lies in the mesh: one record each.
    const std::vector<const Curve*> both{bar, bar, twin, twin};
    std::vector<const Curve*> pieces = curvesOfEmbeddedPieces();
    std::sort(pieces.begin(), pieces.end(), [](const Curve* a, const Curve* b) { return (a == twin) < (b == twin); });
    ASSERT_EQ(pieces, both);

    AnsweredMessageBoxes boxes;
    static AnsweredMessageBoxes* answered;
    answered = &boxes;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Check Line Compatibility"));
    ASSERT_TRUE(pumpProgramUntil([] { return !answered->boxes().empty(); }, 5000));
    EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{"1 overlapping curve(s) were removed."});
    ASSERT_EQ(std::count(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount, twin), 0);
    EXPECT_EQ(curvesOfEmbeddedPieces(), (std::vector<const Curve*>{bar, bar}));
    ASSERT_TRUE(canUndoModelChange());
    capture("region-tool-embedded-bar-twin-removed.png");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil(
        [] { return std::count(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount, twin) == 1; }, 5000));
    pieces = curvesOfEmbeddedPieces();
    std::sort(pieces.begin(), pieces.end(), [](const Curve* a, const Curve* b) { return (a == twin) < (b == twin); });
    EXPECT_EQ(pieces, both);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil(
        [] { return std::count(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount, twin) == 0; }, 5000));
    EXPECT_EQ(curvesOfEmbeddedPieces(), (std::vector<const Curve*>{bar, bar}));
}
