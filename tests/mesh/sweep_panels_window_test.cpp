// The "Revolve Surf" and "Twist Surf" panels in the running program: a divided line is
// picked in the view, Generate asks for the axis, which is picked, drawn with the line
// tool or taken from the last run, and the swept surface is checked against the rotation
// and rise worked by hand; Reverse turns it the other way and an axis crossing the source
// is refused.
#include <gtest/gtest.h>

#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "mesh/defining_line.h"
#include "mesh/mesh_menus.h"
#include "model/analysis_kind.h"
#include "model/analysis_settings_change.h"
#include "model/element_shapes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "tests/graphics/view_fixture.h"
#include "tests/mesh/region_model_fixture.h"
#include "tests/mesh/mesh_panel_input.h"
#include "tests/support/dialog_layout_check.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int16_t pickButton = 1, quad4Radio = 4, inputRadio = 10, selectRadio = 11, lastRadio = 12;

class SweepPanels : public NewModelView {
protected:
    void SetUp() override {
        NewModelView::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        transformModelTo3dSolid();
        pumpFor(50);
        ASSERT_EQ(analysisSettings.analysisDimension, 3);
        ElementOrder = 1;
        lineInputMode = lineInputDraw;
    }
    void TearDown() override {
        if (mainFrameWindow) leaveCurrentCommand(commandQuit);
        NewModelView::TearDown();
    }
    static Curve* line(double x0, double y0, double x1, double y1, int divisions) {
        return regionmodel::line(x0, y0, x1, y1, divisions);
    }
    static void frame() {
        zoomToFitCommand();
        redrawGraphicView(0, true, true);
        pumpFor(100);
    }
    static PixelPoint pixelOf(double x, double y, double z = 0) {
        double p[3] = {x, y, z};
        int32_t w[2];
        projectPointToWindow(p, w);
        return PixelPoint{w[0], w[1]};
    }
    // A click on the curve a little off its middle, alone or added to the selection.
    static void clickCurve(const Curve* c, bool add = false, double along = 0.55) {
        const double* a = c->endPoints[0]->coordinates;
        const double* b = c->endPoints[1]->coordinates;
        const double s = 1 - along;
        PixelPoint p = pixelOf(s * a[0] + along * b[0], s * a[1] + along * b[1], s * a[2] + along * b[2]);
        clickInView(p.x, p.y, add ? (uint32_t)simulatedShift : 0u);
        pumpFor(60);
    }
    static void clickPoint(double x, double y) {
        PixelPoint p = pixelOf(x, y);
        clickInView(p.x, p.y);
        pumpFor(60);
    }
    static const SurfaceMesh* onlySurface() {
        return modelTables.surfaceMeshCount == 1 ? modelTables.surfaceMeshTable[0] : nullptr;
    }
};

std::vector<std::string> boxTexts(const AnsweredMessageBoxes& boxes) {
    std::vector<std::string> texts;
    for (const auto& box : boxes.boxes()) texts.push_back(box.text);
    return texts;
}

// Turning about the axis from (0, -1, 0) to (0, 2, 0) by a positive angle t takes (r, 0, 0)
// to (r cos t, 0, r sin t): the right-hand rule about the direction from the second point
// to the first.
TEST_F(SweepPanels, ARevolvedLineTakesThePickedAxisAndReverseTurnsItBack) {
    Curve* source = line(1, 0, 3, 0, 2);
    Curve* axis = line(0, -1, 0, 2, 3);
    frame();
    WindowRef panel = openPanel("Revolve (Surface)");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], meshRevolvedSurface);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    EXPECT_EQ(itemText(panel, pickButton), "Set Curve");
    EXPECT_FALSE(isItemEnabled(panel, pickButton));
    EXPECT_FALSE(isItemEnabled(panel, lastRadio));   // no axis stored yet

    ASSERT_TRUE(clickDialogItem(panel, quad4Radio));
    typeInto(panel, 13, "90");
    typeInto(panel, 14, "3");
    clickCurve(source);
    ASSERT_TRUE(isItemEnabled(panel, pickButton));
    ASSERT_TRUE(clickDialogItem(panel, pickButton));
    pumpFor(50);
    EXPECT_EQ(itemText(panel, pickButton), "Set Axis");
    EXPECT_FALSE(isItemEnabled(panel, pickButton));
    ASSERT_TRUE(clickDialogItem(panel, selectRadio));
    pumpFor(30);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    clickCurve(axis);
    ASSERT_TRUE(isItemEnabled(panel, pickButton));
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(clickDialogItem(panel, pickButton));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
        pumpFor(100);
        EXPECT_TRUE(boxTexts(boxes).empty());
    }
    capture("revolve-surf-quarter-turn.png");
    EXPECT_EQ(itemText(panel, pickButton), "Set Curve");
    EXPECT_TRUE(isItemEnabled(panel, lastRadio));
    EXPECT_TRUE(isItemEnabled(panel, 17));

    // Three nodes along the line, four positions of 30 degrees each along the turn.
    auto checkTurn = [](double sign) {
        const SurfaceMesh* surface = onlySurface();
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->nodeCount, 12);
        ASSERT_EQ(surface->elementCount, 6);
        for (int32_t e = 0; e < surface->elementCount; ++e) EXPECT_EQ(surface->elements[e]->nodeCount, 4);
        int found = 0;
        for (double r : {1.0, 2.0, 3.0})
            for (int l = 0; l <= 3; ++l) {
                double t = sign * l * piValue / 6, want[3] = {r * std::cos(t), 0, r * std::sin(t)};
                for (int32_t n = 0; n < surface->nodeCount; ++n) {
                    const double* p = surface->nodes[n]->coordinates;
                    if (std::fabs(p[0] - want[0]) < 1e-12 && std::fabs(p[1]) < 1e-12 && std::fabs(p[2] - want[2]) < 1e-12) {
                        ++found;
                        break;
                    }
                }
            }
        EXPECT_EQ(found, 12);
    };
    checkTurn(1);
    // The new boundary: the arcs of the line's two ends and the line at its end position.
    auto checkBoundary = [](double sign) {
        ASSERT_EQ(modelTables.curveCount, 5);
        const SurfaceMesh* surface = onlySurface();
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->curveCount, 4);
        const double radii[3] = {3, 1, -1};   // the last: the end line, along z
        for (int c = 0; c < 3; ++c) {
            const Curve* curve = modelTables.curveTable[2 + c];
            EXPECT_EQ(curve->nodeCount, c < 2 ? 4 : 3) << c;
            EXPECT_EQ(surface->curves[1 + c], curve) << c;
            for (int32_t n = 0; n < curve->nodeCount; ++n) {
                const double* p = curve->nodes[n]->coordinates;
                if (radii[c] > 0) {
                    EXPECT_NEAR(std::hypot(p[0], p[2]), radii[c], 1e-12) << c;
                } else {
                    EXPECT_NEAR(p[0], 0, 1e-12);
                    EXPECT_GT(sign * p[2], 0.5);
                }
            }
        }
    };
    checkBoundary(1);

    ASSERT_TRUE(clickDialogItem(panel, 17));   // Reverse
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    pumpFor(100);
    EXPECT_EQ(itemText(panel, 13), "-90");
    checkTurn(-1);
    checkBoundary(-1);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 0; }, 3000));
    EXPECT_EQ(modelTables.curveCount, 2);
}

// Input: the line tool draws the axis for the panel, which stays open; the drawn line is
// removed once it is used, and a drawn axis that crosses the source is refused.
TEST_F(SweepPanels, AnAxisDrawnWithTheLineToolIsUsedAndRemovedAndACrossingOneIsRefused) {
    Curve* source = line(1, 0, 3, 0, 2);
    double ends[4][3] = {{0, -1, 0}, {0, 2, 0}, {2, -1, 0}, {2, 1, 0}};
    for (auto& p : ends) findOrAddPoint(p);
    frame();
    WindowRef panel = openPanel("Revolve (Surface)");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, inputRadio));
    ASSERT_TRUE(clickDialogItem(panel, 2));   // Tria 3
    typeInto(panel, 13, "60");
    typeInto(panel, 14, "2");
    clickCurve(source);
    ASSERT_TRUE(isItemEnabled(panel, pickButton));
    ASSERT_TRUE(clickDialogItem(panel, pickButton));
    pumpFor(50);
    EXPECT_EQ(toolState[wordCurrentTool], toolStraightLine);
    EXPECT_EQ(activeMeshPanel, panel);
    EXPECT_EQ(toolState[wordCurrentCommand], meshRevolvedSurface);

    // An axis across the middle of the line.
    clickPoint(2, -1);
    clickPoint(2, 1);
    ASSERT_EQ(modelTables.curveCount, 2);
    ASSERT_TRUE(isItemEnabled(panel, pickButton));
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(clickDialogItem(panel, pickButton));
        pumpFor(100);
        EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{"Invalid axis of revolution crossing the source curve(s)."});
    }
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    EXPECT_EQ(modelTables.curveCount, 1);   // the drawn axis is gone
    EXPECT_FALSE(isItemEnabled(panel, pickButton));
    EXPECT_EQ(itemText(panel, pickButton), "Set Axis");

    // A new axis along Y: used, then removed.
    clickPoint(0, -1);
    clickPoint(0, 2);
    ASSERT_EQ(modelTables.curveCount, 2);
    ASSERT_TRUE(isItemEnabled(panel, pickButton));
    ASSERT_TRUE(clickDialogItem(panel, pickButton));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    pumpFor(100);
    EXPECT_EQ(modelTables.curveCount, 4);   // the drawn axis gone, three boundary curves new
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    const SurfaceMesh* surface = onlySurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->elementCount, 2 * 2 * 2);   // two triangles a cell
    for (int32_t n = 0; n < surface->nodeCount; ++n) {
        const double* p = surface->nodes[n]->coordinates;
        double r = std::hypot(p[0], p[2]);
        EXPECT_NEAR(std::fabs(r - std::round(r)), 0.0, 1e-12);
        EXPECT_LE(std::atan2(p[2], p[0]), piValue / 3 + 1e-12);
        EXPECT_GE(std::atan2(p[2], p[0]), -1e-12);
    }
    const double* axis = extrusionDirectionPoints[1];
    EXPECT_NEAR(axis[1], 2, 1e-12);
}

// A twist of height 2 and 90 degrees in 4 layers: each layer turns 22.5 degrees and rises
// 0.5 toward the axis's second point; with "Last" the next line is swept at once.
TEST_F(SweepPanels, ATwistRisesAndTurnsEqualStepsAndLastSweepsAtOnce) {
    Curve* source = line(1, 0, 2, 0, 1);
    Curve* axis = line(0, 0, 0, 1, 1);
    Curve* second = line(4, 0, 5, 0, 1);
    frame();
    WindowRef panel = openPanel("Twist (Surface)");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(dialogLayoutFaults(panel), "");
    saveScreenshot(panel, "twist-surface-panel");
    typeInto(panel, 13, "2");
    typeInto(panel, 14, "90");
    typeInto(panel, 15, "4");
    ASSERT_TRUE(clickDialogItem(panel, quad4Radio));
    clickCurve(source);
    ASSERT_TRUE(clickDialogItem(panel, pickButton));
    pumpFor(50);
    ASSERT_TRUE(clickDialogItem(panel, selectRadio));
    clickCurve(axis);
    ASSERT_TRUE(clickDialogItem(panel, pickButton));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    pumpFor(100);
    const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    ASSERT_EQ(surface->elementCount, 4);
    // Axis along +Y: a point at radius r and layer l sits at height 0.5 l, turned by
    // 22.5 l degrees: (r cos t, 0.5 l, r sin t).
    int found = 0;
    for (int32_t n = 0; n < surface->nodeCount; ++n) {
        const double* p = surface->nodes[n]->coordinates;
        double l = p[1] / 0.5, t = l * piValue / 8, r = std::hypot(p[0], p[2]);
        EXPECT_NEAR(l, std::round(l), 1e-12);
        EXPECT_NEAR(p[0], r * std::cos(t), 1e-12);
        EXPECT_NEAR(p[2], r * std::sin(t), 1e-12);
        found += std::fabs(r - 1) < 1e-12 || std::fabs(r - 2) < 1e-12;
    }
    EXPECT_EQ(found, 10);

    ASSERT_TRUE(clickDialogItem(panel, lastRadio));
    pumpFor(30);
    // Near its first end: the panel stands over the view's right side.
    clickCurve(second, false, 0.15);
    ASSERT_TRUE(isItemEnabled(panel, pickButton));
    ASSERT_TRUE(clickDialogItem(panel, pickButton));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 2; }, 5000));
    pumpFor(100);
    const SurfaceMesh* next = modelTables.surfaceMeshTable[1];
    for (int32_t n = 0; n < next->nodeCount; ++n) {
        const double* p = next->nodes[n]->coordinates;
        double r = std::hypot(p[0], p[2]);
        EXPECT_GE(r, 4 - 1e-12);
        EXPECT_LE(r, 5 + 1e-12);
        EXPECT_NEAR(std::atan2(p[2], p[0]), p[1] / 0.5 * piValue / 8, 1e-12);
    }
    capture("twist-surf-last-axis.png");
}

// The angle must not vanish, nor the twist's height.
TEST_F(SweepPanels, AZeroAngleOrHeightIsRefusedWithItsNotice) {
    Curve* source = line(1, 0, 2, 0, 1);
    frame();
    struct Case {
        const char* item;
        int16_t edit;
        const char* notice;
    };
    const Case cases[] = {
        {"Revolve (Surface)", 13, "Wrong spin angle"},
        {"Twist (Surface)", 14, "Wrong twisting angle"},
        {"Twist (Surface)", 13, "Wrong extrusion height"},
    };
    for (const Case& c : cases) {
        WindowRef panel = openPanel(c.item);
        ASSERT_NE(panel, nullptr);
        if (c.edit == 14) typeInto(panel, 13, "1");
        typeInto(panel, c.edit, "0");
        clickCurve(source);
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(clickDialogItem(panel, pickButton));
        pumpFor(50);
        EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{c.notice}) << c.item;
        EXPECT_EQ(itemText(panel, pickButton), "Set Curve");
    }
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
}

// The axis over the view in blue: the line drawn in the axis step, and in Last mode the
// stored axis, also where no curve lies any more (the drawn one was removed after use).
TEST_F(SweepPanels, TheAxisIsShownInBlueWhileDrawnAndInLastMode) {
    Curve* source = line(1, 0, 3, 0, 2);
    double ends[2][3] = {{0, -1, 0}, {0, 2, 0}};
    for (auto& p : ends) findOrAddPoint(p);
    frame();
    auto blueNear = [](const Picture& picture, double x, double y) {
        PixelPoint p = pixelOf(x, y);
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                uint16_t r, g, b;
                splitColorRef(picture.at(p.x + dx, p.y + dy), &r, &g, &b);
                if (b > 150 && r + 60 < b && g + 60 < b) return true;
            }
        return false;
    };
    WindowRef panel = openPanel("Revolve (Surface)");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, inputRadio));
    typeInto(panel, 13, "90");
    clickCurve(source);
    ASSERT_TRUE(clickDialogItem(panel, pickButton));
    pumpFor(50);
    EXPECT_FALSE(blueNear(capture("sweep-axis-before-drawing.png"), 0, 1.2));
    clickPoint(0, -1);
    clickPoint(0, 2);
    ASSERT_TRUE(isItemEnabled(panel, pickButton));
    EXPECT_TRUE(blueNear(capture("sweep-axis-drawn.png"), 0, 1.2));
    ASSERT_TRUE(clickDialogItem(panel, pickButton));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    pumpFor(100);
    EXPECT_FALSE(blueNear(capture("sweep-axis-used.png"), 0, 1.2));
    ASSERT_TRUE(clickDialogItem(panel, lastRadio));
    pumpFor(50);
    EXPECT_TRUE(blueNear(capture("sweep-axis-last-mode.png"), 0, 1.2));
}

// "Translate Surf": the picked section, then the path picked with "Select": a divided path
// greys Division and shows its own count; the surface has a row at every path node. Undo
// takes it back and keeps the path. With Input the path is drawn with the line tool and
// divided by the panel; a drawn path away from the section is refused and removed, a
// used one stays in the model.
TEST_F(SweepPanels, TranslateSurfSweepsTheSectionAlongAPickedOrDrawnPath) {
    constexpr int16_t pathInput = 10, pathSelect = 11, pathLast = 12, division = 13, keepAngle = 16;
    Curve* section = line(0, 0, 0, 1, 2);
    Curve* path = line(0, 0, 3, 0, 3);
    frame();
    WindowRef panel = openPanel("Translate (Surface)");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], meshTranslatedSurface);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    EXPECT_EQ(itemText(panel, pickButton), "Set Curve");
    EXPECT_FALSE(isItemEnabled(panel, pickButton));
    EXPECT_FALSE(isItemEnabled(panel, pathLast));
    EXPECT_FALSE(isCheckBoxChecked(panel, keepAngle));
    ASSERT_TRUE(clickDialogItem(panel, quad4Radio));
    clickCurve(section);
    ASSERT_TRUE(isItemEnabled(panel, pickButton));
    ASSERT_TRUE(clickDialogItem(panel, pickButton));
    pumpFor(50);
    EXPECT_EQ(itemText(panel, pickButton), "Set Path");
    EXPECT_FALSE(isItemEnabled(panel, pickButton));
    ASSERT_TRUE(clickDialogItem(panel, pathSelect));
    pumpFor(30);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    clickCurve(path);
    ASSERT_TRUE(isItemEnabled(panel, pickButton));
    EXPECT_FALSE(isItemEnabled(panel, division));
    EXPECT_EQ(itemText(panel, division), "3");
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(clickDialogItem(panel, pickButton));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
        pumpFor(100);
        EXPECT_TRUE(boxTexts(boxes).empty());
    }
    capture("translate-surf-along-picked-path.png");
    EXPECT_EQ(itemText(panel, pickButton), "Set Curve");
    EXPECT_TRUE(isItemEnabled(panel, pathLast));
    EXPECT_TRUE(isItemEnabled(panel, division));
    auto expectGrid = [](const std::vector<double>& xs) {
        const SurfaceMesh* s = onlySurface();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->nodeCount, (int32_t)(3 * xs.size()));
        EXPECT_EQ(s->elementCount, (int32_t)(2 * (xs.size() - 1)));
        int found = 0;
        for (double x : xs)
            for (double y : {0.0, 0.5, 1.0})
                for (int32_t n = 0; n < s->nodeCount; ++n) {
                    const double* p = s->nodes[n]->coordinates;
                    if (std::fabs(p[0] - x) < 1e-12 && std::fabs(p[1] - y) < 1e-12 && std::fabs(p[2]) < 1e-12) {
                        ++found;
                        break;
                    }
                }
        EXPECT_EQ(found, (int)(3 * xs.size()));
    };
    expectGrid({0, 1, 2, 3});
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 0; }, 3000));
    EXPECT_EQ(modelTables.curveCount, 2);
    EXPECT_EQ(path->nodeCount, 4);

    // Input: a path drawn away from the section is refused and goes. The line tool draws
    // between points placed for it.
    auto placePoints = [](std::vector<std::array<double, 3>> points) {
        for (auto& p : points) findOrAddPoint(p.data());
        redrawGraphicView(0, true, true);
        pumpFor(30);
    };
    ASSERT_TRUE(clickDialogItem(panel, pathInput));
    typeInto(panel, division, "2");
    clickCurve(section);
    ASSERT_TRUE(clickDialogItem(panel, pickButton));
    pumpFor(50);
    EXPECT_EQ(toolState[wordCurrentTool], toolStraightLine);
    EXPECT_EQ(activeMeshPanel, panel);
    placePoints({{1, 0.5, 0}, {2, 0.8, 0}});
    clickPoint(1, 0.5);
    clickPoint(2, 0.8);
    ASSERT_EQ(modelTables.curveCount, 3);
    ASSERT_TRUE(isItemEnabled(panel, pickButton));
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(clickDialogItem(panel, pickButton));
        pumpFor(100);
        EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{"Invalid sweeping path!"});
    }
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    EXPECT_EQ(modelTables.curveCount, 2);
    EXPECT_EQ(itemText(panel, pickButton), "Set Curve");

    // Drawn from the section's top to (2, 1): divided in two by the panel, kept after use.
    clickCurve(section);
    ASSERT_TRUE(clickDialogItem(panel, pickButton));
    pumpFor(50);
    placePoints({{2, 1, 0}});
    clickPoint(0, 1);
    clickPoint(2, 1);
    ASSERT_EQ(modelTables.curveCount, 3);
    Curve* drawn = modelTables.curveTable[2];
    ASSERT_TRUE(clickDialogItem(panel, pickButton));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    pumpFor(100);
    expectGrid({0, 1, 2});
    ASSERT_GE(modelTables.curveCount, 3);
    EXPECT_EQ(modelTables.curveTable[2], drawn);
    EXPECT_EQ(drawn->nodeCount, 3);
}

// The picked path bounds the swept surface: the sweep makes its own nodes along it, and
// the path takes them, so every node of the path is a node of the surface, at the
// surface's place, and no node is left without a user.
TEST_F(SweepPanels, ThePickedPathEndsOnTheNodesOfTheSurfaceSweptAlongIt) {
    constexpr int16_t pathSelect = 11;
    Curve* section = line(0, 0, 0, 1, 2);
    Curve* path = line(0, 0, 3, 0, 3);
    frame();
    WindowRef panel = openPanel("Translate (Surface)");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, quad4Radio));
    clickCurve(section);
    ASSERT_TRUE(clickDialogItem(panel, pickButton));
    pumpFor(50);
    ASSERT_TRUE(clickDialogItem(panel, pathSelect));
    pumpFor(30);
    clickCurve(path);
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(clickDialogItem(panel, pickButton));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
        pumpFor(100);
        EXPECT_TRUE(boxTexts(boxes).empty());
    }
    capture("translate-surf-path-on-surface-nodes.png");
    const SurfaceMesh* s = onlySurface();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->nodeCount, 12);
    const std::set<const Node*> own(s->nodes, s->nodes + s->nodeCount);
    bool pathBounds = false;
    for (int16_t c = 0; c < s->curveCount; ++c) pathBounds |= s->curves[c] == path;
    EXPECT_TRUE(pathBounds);
    ASSERT_EQ(path->nodeCount, 4);
    for (int32_t i = 0; i < path->nodeCount; ++i) {
        EXPECT_TRUE(own.count(path->nodes[i])) << i;
        EXPECT_NEAR(path->nodes[i]->coordinates[0], i, 1e-12);
        EXPECT_EQ(path->nodes[i]->coordinates[1], 0.0);
    }
    for (int32_t e = 0; e < path->lineElementCount; ++e)
        for (int32_t k = 0; k < path->lineElements[e]->nodeCount; ++k) EXPECT_TRUE(own.count(path->lineElements[e]->nodes[k]));
    int32_t sectionNodes = 0;
    for (int32_t i = 0; i < section->nodeCount; ++i) sectionNodes += own.count(section->nodes[i]) ? 0 : 1;
    EXPECT_EQ(modelTables.nodeCount, s->nodeCount + sectionNodes) << "no node left without a user";
}

// "Extrude to Curve" along Y: every point of the source line goes to the point of the
// bounding line y = 1 + x / 2 with its x, so the surface fills the area under it, 3, with
// nodes at (x, t (1 + x / 2)); a bound that leaves part of the source uncovered is refused.
TEST_F(SweepPanels, ExtrudeToCurveCarriesTheLineUpToTheBoundingCurve) {
    constexpr int16_t yRadio = 11, division = 17;
    Curve* source = line(0, 0, 2, 0, 2);
    Curve* short_ = line(0.5, 1, 3, 1, 1);
    Curve* bound = line(-1, 0.5, 3, 2.5, 1);
    frame();
    WindowRef panel = openPanel("Extrude to Curve");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], -239);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    EXPECT_EQ(itemText(panel, pickButton), "Set Source Curve");
    ASSERT_TRUE(clickDialogItem(panel, quad4Radio));
    ASSERT_TRUE(clickDialogItem(panel, yRadio));
    typeInto(panel, division, "2");
    auto generateTo = [&](const Curve* target) {
        clickCurve(source);
        ASSERT_TRUE(isItemEnabled(panel, pickButton));
        ASSERT_TRUE(clickDialogItem(panel, pickButton));
        pumpFor(50);
        EXPECT_EQ(itemText(panel, pickButton), "Set Bounding Curve");
        EXPECT_FALSE(isItemEnabled(panel, pickButton));
        clickCurve(target);
        ASSERT_TRUE(isItemEnabled(panel, pickButton));
        ASSERT_TRUE(clickDialogItem(panel, pickButton));
        pumpFor(100);
    };
    {
        AnsweredMessageBoxes boxes;
        generateTo(short_);
        EXPECT_EQ(boxTexts(boxes), std::vector<std::string>{"Insufficient coverage of the bounding curve."});
    }
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    EXPECT_EQ(modelTables.curveCount, 3);
    EXPECT_EQ(itemText(panel, pickButton), "Set Source Curve");
    generateTo(bound);
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    capture("extrude-to-curve.png");
    const SurfaceMesh* s = onlySurface();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->nodeCount, 9);
    ASSERT_EQ(s->elementCount, 4);
    int found = 0;
    for (double x : {0.0, 1.0, 2.0})
        for (double t : {0.0, 0.5, 1.0})
            for (int32_t n = 0; n < s->nodeCount; ++n) {
                const double* p = s->nodes[n]->coordinates;
                if (std::fabs(p[0] - x) < 1e-12 && std::fabs(p[1] - t * (1 + x / 2)) < 1e-12 && std::fabs(p[2]) < 1e-12) {
                    ++found;
                    break;
                }
            }
    EXPECT_EQ(found, 9);
    double area = 0;
    for (int32_t e = 0; e < s->elementCount; ++e) {
        const Element* el = s->elements[e];
        double a = 0;
        for (int32_t k = 0; k < el->nodeCount; ++k) {
            const double* p = el->nodes[k]->coordinates;
            const double* q = el->nodes[(k + 1) % el->nodeCount]->coordinates;
            a += p[0] * q[1] - q[0] * p[1];
        }
        area += std::fabs(a) / 2;
    }
    EXPECT_NEAR(area, 3, 1e-12);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 0; }, 3000));
    EXPECT_EQ(modelTables.curveCount, 3);
}

}  // namespace
