// "Auto Mesh(Terrain)" in the running program: Mesh > "Auto Mesh Over" > "Terrain
// Contour" over a 10 x 10 square of divided curves, the square's region clicked, Generate
// pressed, the file dialog answered with a contour file of tests/data/terrain and the
// "Terrain Adjustment" dialog answered: O.K. makes a mesh drawn along its sides whose
// contour nodes stand at their levels; Cancel, a file of the wrong type and crossing
// contours leave the model as it was.
#include <gtest/gtest.h>

#include "mesh/relief_data.h"
#include "mesh/relief_mesh.h"
#include "model/model_tables.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/mesh/region_tool_fixture.h"
#include "tests/mesh/mesh_panel_input.h"
#include "tests/support/picture_check.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int16_t terrainGenerate = 1;
constexpr uint16_t terrainAdjustmentDialog = 170;

int16_t adjustmentAnswer = 1;
bool adjustmentShown = false;
void answerAdjustment(WindowRef dialog, uint16_t number) {
    if (number != terrainAdjustmentDialog) return;
    adjustmentShown = true;
    pressDialogItem(dialog, adjustmentAnswer);
}

std::string terrainFile(const char* name) { return std::string(QUADRIVEL_TEST_DATA) + "/terrain/" + name; }

bool changedNear(const Picture& before, const Picture& after, PixelPoint p) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (before.at(p.x + dx, p.y + dy) != after.at(p.x + dx, p.y + dy)) return true;
    return false;
}

FileDialogTyping* waitingTyping = nullptr;
AnsweredMessageBoxes* waitingBoxes = nullptr;
size_t waitingBoxesCount() { return waitingBoxes ? waitingBoxes->boxes().size() : 0; }

class TerrainWindow : public RegionTool {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        terrainContourSet() = TerrainContourSet{};
        RegionTool::TearDown();
    }
    static void squareOfCurves() {
        regionmodel::line(0, 0, 10, 0, 10), regionmodel::line(10, 0, 10, 10, 10), regionmodel::line(10, 10, 0, 10, 10),
            regionmodel::line(0, 10, 0, 0, 10);
    }
    // The panel opened over the square and its region clicked.
    void openTerrainPanel() {
        squareOfCurves();
        zoomToFitCommand();
        redrawGraphicView(0, true, true);
        pumpFor(100);
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Mesh", "Auto Mesh Over", menuHandleById(menuAutoMeshOver),
                                              "Terrain Contour"));
        ASSERT_TRUE(pumpProgramUntil([] { return activeMeshPanel != nullptr && toolState[wordCurrentCommand] == meshAutoTerrain; }, 3000));
        ASSERT_EQ(toolState[wordCurrentTool], toolSelectRegionBoundary);
        ASSERT_EQ(meshRegionList.size(), 1u);
        PixelPoint inside = pixelOf(5, 5);
        clickInView(inside.x, inside.y);
        ASSERT_TRUE(pumpProgramUntil([] { return !meshRegionList.empty() && meshRegionList[0]->selected; }, 3000));
    }
    // Generate with the file typed into the file dialog and dialog 170 answered.
    static void generateWith(const char* file, int16_t answer, AnsweredMessageBoxes* boxes) {
        adjustmentAnswer = answer;
        adjustmentShown = false;
        setModalDialogObserver(answerAdjustment);
        FileDialogTyping typing(terrainFile(file));
        waitingTyping = &typing, waitingBoxes = boxes;
        ASSERT_TRUE(clickDialogItem(activeMeshPanel, terrainGenerate));
        ASSERT_TRUE(pumpProgramUntil([] { return waitingTyping->typed(); }, 10000));
        pumpProgramUntil([] { return modelTables.surfaceMeshCount > 0 || !waitingBoxes->boxes().empty() || adjustmentShown; }, 5000);
        pumpFor(100);
    }
};

TEST_F(TerrainWindow, OkMeshesTheSquareWithItsContourNodesAtTheirLevels) {
    openTerrainPanel();
    if (HasFatalFailure()) return;
    Picture before = windowPicture(currentViewWindow);
    AnsweredMessageBoxes boxes;
    generateWith("two-levels.txt", 1, &boxes);
    if (HasFatalFailure()) return;
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
    EXPECT_TRUE(adjustmentShown);
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    const SurfaceMesh* mesh = modelTables.surfaceMeshTable[0];
    int onTen = 0, onTwenty = 0;
    std::map<std::pair<const Node*, const Node*>, int> uses;
    for (int32_t e = 0; e < mesh->elementCount; ++e) {
        const Element* element = mesh->elements[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            const double* p = element->nodes[k]->coordinates;
            if (std::fabs(p[0] - 3) < 1e-9 && p[1] > 1 && p[1] < 9) {
                EXPECT_DOUBLE_EQ(p[2], 10);
                ++onTen;
            }
            if (std::fabs(p[0] - 7) < 1e-9 && p[1] > 1 && p[1] < 9) {
                EXPECT_DOUBLE_EQ(p[2], 20);
                ++onTwenty;
            }
            EXPECT_GE(p[2], 10 - 1e-9);
            EXPECT_LE(p[2], 20 + 1e-9);
            const Node* a = element->nodes[k];
            const Node* b = element->nodes[(k + 1) % element->nodeCount];
            ++uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
        }
    }
    EXPECT_GT(onTen, 4);
    EXPECT_GT(onTwenty, 4);
    // Seen from above, the sides inside the square are drawn where their middles fall.
    redrawGraphicView(0, true, true);
    pumpFor(100);
    Picture after = capture("terrain-square-two-contours.png");
    int sides = 0, drawn = 0;
    for (const auto& [s, count] : uses) {
        if (count != 2) continue;
        PixelPoint pa = pixelOf(s.first->coordinates[0], s.first->coordinates[1]);
        PixelPoint pb = pixelOf(s.second->coordinates[0], s.second->coordinates[1]);
        if (std::hypot(pa.x - pb.x, pa.y - pb.y) < 8) continue;
        ++sides;
        drawn += changedNear(before, after, PixelPoint{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2});
    }
    EXPECT_GT(sides, 20);
    EXPECT_EQ(drawn, sides);
}

TEST_F(TerrainWindow, CancelAWrongFileAndCrossingContoursLeaveTheModelAsItWas) {
    openTerrainPanel();
    if (HasFatalFailure()) return;
    int32_t nodes = modelTables.nodeCount, points = modelTables.pointCount, curves = modelTables.curveCount;
    {
        AnsweredMessageBoxes boxes;
        generateWith("two-levels.txt", 2, &boxes);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(adjustmentShown);
        EXPECT_TRUE(boxes.boxes().empty());
    }
    {
        AnsweredMessageBoxes boxes;
        generateWith("type-33.txt", 1, &boxes);
        if (HasFatalFailure()) return;
        EXPECT_FALSE(adjustmentShown);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Not a terrain data file. The file type code should be 34 instead of 33.");
    }
    {
        // Crossing contours: the two notices in turn, and no mesh.
        AnsweredMessageBoxes boxes;
        generateWith("crossing.txt", 1, &boxes);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(adjustmentShown);
        pumpProgramUntil([] { return waitingBoxesCount() >= 2; }, 3000);
        ASSERT_EQ(boxes.boxes().size(), 2u);
        EXPECT_EQ(boxes.boxes()[0].text, "Overlapping contour lines");
        EXPECT_EQ(boxes.boxes()[1].text, "Incompatible curve selection for automatic triangulation!");
    }
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    EXPECT_EQ(modelTables.nodeCount, nodes);
    EXPECT_EQ(modelTables.pointCount, points);
    EXPECT_EQ(modelTables.curveCount, curves);
}

// The "?" button shows the guide while the panel steps aside: the procedure and the example
// file as text, an open contour with a dot at each end and a closed one with a dot where it
// starts and ends; "Close" brings the panel back.
struct SeenGuide {
    uint16_t number = 0;
    int32_t dark = 0, openStart = 0, openEnd = 0, closedEnd = 0, blank = 0;
    bool panelVisible = true;
    std::string close;
};
SeenGuide seenGuide;
void readGuide(WindowRef dialog, uint16_t number) {
    seenGuide.number = number;
    seenGuide.dark = darkPicturePixels(dialog, 2);
    seenGuide.panelVisible = isWindowVisible(activeMeshPanel);
    seenGuide.close = itemText(dialog, 1);
    // Where the guide draws them: the open contour from (5/8 w, h/2 + s) to (5/8 w + s,
    // h/2 + s/3), the closed one round (5/8 w + s/2, h/2 - s/3) of radius s/4, s = min(w, h)/3.
    const int32_t w = dialogUnitsToPixelsX(300), h = dialogUnitsToPixelsY(200), size = std::min(w / 3, h / 3);
    const int32_t left = w * 5 / 8, top = h / 2;
    seenGuide.openStart = darkPicturePixelsNear(dialog, 2, left, top + size, 2);
    seenGuide.openEnd = darkPicturePixelsNear(dialog, 2, left + size, top + size / 3, 2);
    seenGuide.closedEnd = darkPicturePixelsNear(dialog, 2, left + size / 2 + size / 4, top - size / 3, 2);
    seenGuide.blank = darkPicturePixelsNear(dialog, 2, left + size / 2, top - size / 3, 3);
    saveScreenshot(dialog, "terrain-mesh-guide");
    clickDialogItem(dialog, 1);
}

TEST_F(TerrainWindow, TheQuestionButtonShowsTheGuideAndCloseBringsThePanelBack) {
    openTerrainPanel();
    if (HasFatalFailure()) return;
    WindowRef panel = activeMeshPanel;
    seenGuide = SeenGuide{};
    setModalDialogObserver(readGuide);
    EXPECT_EQ(itemText(panel, 18), "?");
    ASSERT_TRUE(clickDialogItem(panel, 18));
    ASSERT_TRUE(pumpProgramUntil([] { return seenGuide.number != 0 && isWindowVisible(activeMeshPanel); }, 5000));
    setModalDialogObserver(nullptr);
    EXPECT_EQ(seenGuide.number, 190);
    EXPECT_EQ(seenGuide.close, "Close");
    EXPECT_FALSE(seenGuide.panelVisible);
    EXPECT_GT(seenGuide.dark, 1000) << "the procedure and the example file are written out";
    // The 5 x 5 dots at the contours' ends, and nothing in the closed contour's middle.
    EXPECT_GE(seenGuide.openStart, 20);
    EXPECT_GE(seenGuide.openEnd, 20);
    EXPECT_GE(seenGuide.closedEnd, 20);
    EXPECT_EQ(seenGuide.blank, 0);
    EXPECT_EQ(activeMeshPanel, panel);
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
}

// The adjustment dialog's picture shows the square's sides and the two contours (x = 3
// and x = 7, y from -1 to 11) in the frame of their combined range, 0..10 by -1..11, and
// an X offset typed into its field moves the contours there at once.
struct SeenPreview {
    bool shown = false;
    int32_t atContours = 0, atSides = 0, inTheMiddle = 0;
    int32_t movedOnto = 0, leftBehind = 0;
    bool typed = false;
    std::string contourX;
    std::string onContour, offContour;
    bool dragged = false;
    double draggedOffset[2] = {0, 0};
    int32_t atDraggedContour = 0;
};
SeenPreview seenPreview;
void readPreview(WindowRef dialog, uint16_t number) {
    if (number != terrainAdjustmentDialog) return;
    seenPreview.shown = true;
    const int16_t picture = 40;
    const int32_t w = dialogUnitsToPixelsX(164), h = dialogUnitsToPixelsY(158);
    const double s = std::min((w - 12) / 10.0, (h - 12) / 12.0), left = 0.5 * (w - 10 * s), bottom = 0.5 * (h + 12 * s);
    auto dark = [&](double x, double y) {
        return darkPicturePixelsNear(dialog, picture, static_cast<int32_t>(std::lround(left + s * x)),
                                     static_cast<int32_t>(std::lround(bottom - s * (y + 1))), 1);
    };
    seenPreview.atContours = std::min(dark(3, 5), dark(7, 5));
    seenPreview.atSides = std::min({dark(0, 5), dark(10, 5), dark(5, 0), dark(5, 10)});
    seenPreview.inTheMiddle = dark(5, 5) + dark(4, 5);
    saveScreenshot(dialog, "terrain-adjustment-preview");
    seenPreview.typed = typeIntoDialogItem(dialog, 8, "1");
    pumpProgramFor(100);
    seenPreview.movedOnto = std::min(dark(4, 5), dark(8, 5));
    seenPreview.leftBehind = dark(3, 5);
    seenPreview.contourX = itemText(dialog, 22);
    saveScreenshot(dialog, "terrain-adjustment-preview-moved");
    // The pointer over the moved contour of level 10 at (4, 5), then over the square's middle.
    WindowRef control = getDialogItem(dialog, picture);
    auto pointAt = [&](double x, double y) {
        simulateMouseMove(control, static_cast<int32_t>(std::lround(left + s * x)), static_cast<int32_t>(std::lround(bottom - s * (y + 1))));
        pumpProgramFor(100);
        return itemText(dialog, 41);
    };
    seenPreview.onContour = pointAt(4, 5);
    seenPreview.offContour = pointAt(6, 2);
    // A drag of 20 pixels right and 10 up moves the contours by those pixels over the scale.
    const int32_t px = w / 2, py = h / 2;
    seenPreview.dragged = simulateMousePress(control, px, py) && simulateMouseMove(control, px + 10, py - 5, simulatedLeft) &&
                          simulateMouseMove(control, px + 20, py - 10, simulatedLeft) && simulateMouseRelease(control, px + 20, py - 10);
    pumpProgramFor(150);
    getDialogItemReal(dialog, 8, &seenPreview.draggedOffset[0]);
    getDialogItemReal(dialog, 9, &seenPreview.draggedOffset[1]);
    seenPreview.atDraggedContour = dark(3 + 1 + 20 / s, 5);
    saveScreenshot(dialog, "terrain-adjustment-preview-dragged");
    pressDialogItem(dialog, 2);
}

TEST_F(TerrainWindow, TheAdjustmentPictureShowsTheRegionAndTheContoursWhereTheOffsetPutsThem) {
    openTerrainPanel();
    if (HasFatalFailure()) return;
    seenPreview = SeenPreview{};
    setModalDialogObserver(readPreview);
    FileDialogTyping typing(terrainFile("two-levels.txt"));
    waitingTyping = &typing;
    ASSERT_TRUE(clickDialogItem(activeMeshPanel, terrainGenerate));
    ASSERT_TRUE(pumpProgramUntil([] { return waitingTyping->typed(); }, 10000));
    ASSERT_TRUE(pumpProgramUntil([] { return seenPreview.shown && isWindowVisible(activeMeshPanel); }, 10000));
    setModalDialogObserver(nullptr);
    EXPECT_GT(seenPreview.atContours, 0);
    EXPECT_GT(seenPreview.atSides, 0);
    EXPECT_EQ(seenPreview.inTheMiddle, 0);
    EXPECT_TRUE(seenPreview.typed);
    EXPECT_GT(seenPreview.movedOnto, 0);
    EXPECT_EQ(seenPreview.leftBehind, 0);
    // The contours' range follows: 3..7 moved by 1.
    EXPECT_EQ(seenPreview.contourX, "x = 4.00             8.00");
    // Within a pixel of the point: the readout's x and y to 0.01 within one pixel's width.
    {
        const int32_t w = dialogUnitsToPixelsX(164), h = dialogUnitsToPixelsY(158);
        const double pixel = 1 / std::min((w - 12) / 10.0, (h - 12) / 12.0);
        double x = 0, y = 0;
        ASSERT_EQ(std::sscanf(seenPreview.onContour.c_str(), "x = %lf  y = %lf", &x, &y), 2) << seenPreview.onContour;
        EXPECT_NEAR(x, 4, pixel + 0.01);
        EXPECT_NEAR(y, 5, pixel + 0.01);
        EXPECT_NE(seenPreview.onContour.find("level 10"), std::string::npos) << seenPreview.onContour;
        ASSERT_EQ(std::sscanf(seenPreview.offContour.c_str(), "x = %lf  y = %lf", &x, &y), 2) << seenPreview.offContour;
        EXPECT_NEAR(x, 6, pixel + 0.01);
        EXPECT_NEAR(y, 2, pixel + 0.01);
        EXPECT_EQ(seenPreview.offContour.find("level"), std::string::npos) << seenPreview.offContour;
    }
    ASSERT_TRUE(seenPreview.dragged);
    {
        const int32_t w = dialogUnitsToPixelsX(164), h = dialogUnitsToPixelsY(158);
        const double s = std::min((w - 12) / 10.0, (h - 12) / 12.0);
        EXPECT_NEAR(seenPreview.draggedOffset[0], 1 + 20 / s, 1e-4);
        EXPECT_NEAR(seenPreview.draggedOffset[1], 10 / s, 1e-4);
    }
    EXPECT_GT(seenPreview.atDraggedContour, 0);
    // Cancel: no mesh.
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
}

}  // namespace
