// The region tool's start explodes undivided rectangles and merges coincident points:
// Edit > Undo gives the drawing back as it was, record for record, and Redo makes the
// clean-up again.
#include <gtest/gtest.h>

#include "geometry/geometry_kinds.h"
#include "attributes/loads.h"
#include "mesh/mesh_menus.h"
#include "mesh/mesh_regions.h"
#include "model/model_change_record.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/input_simulation.h"
#include "shell/document_commands.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"
#include "shell/tool_state.h"
#include "tests/mesh/region_tool_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <string>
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

// A 4 x 4 square of divided lines whose last side ends on a point of its own at the first
// side's start, and a ball standing on that point.
void squareWithATwinCornerAndABall() {
    using regionmodel::line;
    line(0, 0, 4, 0, 4), line(4, 0, 4, 4, 4), line(4, 4, 0, 4, 4);
    Curve* last = line(0, 4, 0, 0, 0);
    ensurePointTableCapacity(modelTables.pointCount);
    ModelPoint* twin = createModelPointRecord();
    modelTables.pointTable[modelTables.pointCount++] = twin;
    last->endPoints[1] = twin;
    divideCurveChain(last, 4, 1);
    SurfacePrimitive* ball = createSurfacePrimitiveRecord();
    ball->kind = 82;
    ball->firstPoint = ball->secondPoint = twin;
    ball->radius1 = ball->radius2 = 0.25;
    appendSurfacePrimitive(ball);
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
    modelModifiedFlag = 0;
    const TablesImage drawn = imageOfTables();

    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Auto Mesh (Surface)"));
    ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordCurrentTool] == toolSelectRegionBoundary; }, 5000));
    pumpFor(100);
    EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{"1 mismatching end point(s) were removed."});
    EXPECT_EQ(modelModifiedFlag, 1);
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
    modelModifiedFlag = 0;
    const TablesImage drawn = imageOfTables();
    AnsweredMessageBoxes boxes;
    openRegionToolOn([] {}, 1);
    if (HasFatalFailure()) return;
    ASSERT_EQ(modelTables.pointCount, drawn.points.size() - 1);
    PixelPoint inside = pixelOf(1.5, 2.5);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inside.x, inside.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    pumpFor(100);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 0; }, 5000));
    EXPECT_EQ(modelTables.pointCount, drawn.points.size() - 1);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    static size_t drawnPoints;
    drawnPoints = drawn.points.size();
    ASSERT_TRUE(pumpProgramUntil([] { return (size_t)modelTables.pointCount == drawnPoints; }, 5000));
    // The mesh taken back leaves its 3 x 3 inner nodes behind the drawing's for the purge.
    TablesImage undone = imageOfTables();
    EXPECT_TRUE(undone.points == drawn.points);
    EXPECT_TRUE(undone.curves == drawn.curves);
    EXPECT_TRUE(undone.primitives == drawn.primitives);
    ASSERT_EQ(undone.nodes.size(), drawn.nodes.size() + 9);
    EXPECT_TRUE(std::equal(drawn.nodes.begin(), drawn.nodes.end(), undone.nodes.begin()));
    EXPECT_FALSE(canUndoModelChange());
}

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
    modelModifiedFlag = 0;
    const TablesImage drawn = imageOfTables();
    auto loaded = [pressure] { return std::vector<void*>(pressure->objects, pressure->objects + pressure->objectCount); };

    AnsweredMessageBoxes boxes;
    openRegionToolOn([] {}, 1);
    if (HasFatalFailure()) return;
    ASSERT_EQ(modelTables.curveCount, 4);
    EXPECT_EQ(std::count(modelTables.curveTable, modelTables.curveTable + 4, twice), 0);
    EXPECT_EQ(loaded(), std::vector<void*>{bottom});
    EXPECT_EQ(modelModifiedFlag, 1);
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
