// The shape function view's own numbers: the logarithmic trackbar scale, and the surface
// of a unit value at one node raised over the element by the model image scale; the
// surfaces drawn from above, where an upper surface hides the lines of a lower one.
#include <gtest/gtest.h>

#include "tests/model/model_fixture.h"

#include "tests/graphics/offscreen_canvas.h"
#include "tests/support/test_support.h"

#include "geometry/geometry_kernel.h"
#include "graphics/stock_pens.h"
#include "platform/device_contexts.h"
#include "teaching/shape_function_view.h"

#include <cmath>

namespace {

TEST(ShapeFunctionScale, TrackbarPositionIsThousandTimesLogTwoOfTheScalePlusSixThousand) {
    const struct {
        double scale;
        int16_t position;
    } cases[] = {{1.0, 6000}, {2.0, 7000}, {0.5, 5000}, {1.5, 6584}, {64.0, 12000}, {1.0 / 64, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(scaleToTrackbarPosition(c.scale), c.position) << c.scale;
        EXPECT_NEAR(trackbarPositionToScale(c.position), c.scale, c.scale * 1e-3) << c.position;
    }
}

class ShapeFunctionSurfaces : public EmptyModel {
protected:
    void TearDown() override {
        for (ElementSurfaceGrid* grid : shapeFunctions.grids) freeElementGrid(grid);
        shapeFunctions.grids.clear();
        EmptyModel::TearDown();
    }
};

TEST_F(ShapeFunctionSurfaces, UnitValueAtANodeRaisesItsShapeFunctionOverTheElement) {
    initShapeFunctionViewDefaults();
    Element* e = loose(createElementRecord(4, 2));
    const double corners[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) e->nodes[i] = node(corners[i][0], corners[i][1]);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    shapeFunctions.nodalDataKind = nodalVertical;
    shapeFunctions.displayedFunction = functionValue;
    shapeFunctions.renderStyle = shapeWireframe;
    shapeFunctions.modelImageScale[functionValue] = 0.5;
    for (auto& data : shapeFunctions.nodalData) data.assign(modelTables.nodeCount, 0.0);
    shapeFunctions.nodalData[0][e->nodes[2]->index] = 1.0;
    shapeFunctions.grids.push_back(createElementGrid(e, 10));
    ASSERT_TRUE(computeAllGridHeights());
    for (const GridPoint& p : shapeFunctions.grids[0]->points) {
        double s = p.natural[0], t = p.natural[1];
        EXPECT_NEAR(p.values[0], (1 + s) * (1 + t) / 4, 1e-14);
        EXPECT_NEAR(p.surface[2] - p.base[2], 0.5 * (1 + s) * (1 + t) / 4, 1e-14);
    }
}

// Surfaces drawn into an image, seen from straight above: x right, y up, z toward the viewer.
class ShapeFunctionDrawing : public ShapeFunctionSurfaces {
protected:
    static constexpr int size = 260;
    static constexpr double scale = 80.0;
    void SetUp() override {
        ShapeFunctionSurfaces::SetUp();
        REQUIRE_WINDOW_SYSTEM();
        ASSERT_TRUE(prepareOffscreenCanvas(&image, size));
        setCurrentDrawingDc(image.dc);
        createPenTable();
        keptView = ViewState;
        keptCount = CoordinateCount;
        CoordinateCount = 3;
        ViewState.perspectiveOn = 0;
        const double view[3][3] = {{scale, 0, 0}, {0, -scale, 0}, {0, 0, scale}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) ViewState.scaledView[i][j] = view[i][j];
        for (int k = 0; k < 3; ++k) ViewState.viewOrigin[k] = 0.0;
        ViewState.panOffset[0] = 50, ViewState.panOffset[1] = 210, ViewState.panOffset[2] = 0;
        ViewState.windowOffset[0] = ViewState.windowOffset[1] = 0;
    }
    void TearDown() override {
        ViewState = keptView;
        CoordinateCount = keptCount;
        deleteOffscreenImage(&image);
        ShapeFunctionSurfaces::TearDown();
    }
    Element* square(double x0, double y0, double x1, double y1, double z) {
        Element* e = loose(createElementRecord(4, 2));
        const double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int i = 0; i < 4; ++i) e->nodes[i] = node(corners[i][0], corners[i][1], z);
        return e;
    }
    bool drawnAt(const double p[3]) {
        int32_t w[2];
        projectPointToWindow(p, w);
        return getPixelColor(image.dc, w[0], w[1]) != rgbColor(255, 255, 255);
    }
    OffscreenImage image = {nullptr, nullptr, nullptr};
    ViewStateRecord keptView;
    int16_t keptCount = 2;
};

TEST_F(ShapeFunctionDrawing, UpperSurfaceHidesTheLinesBelowAndKeepsItsOwn) {
    initShapeFunctionViewDefaults();
    // A unit square at z = 0 under a larger square at z = 1; no values: flat surfaces.
    Element* lower = square(0, 0, 1, 1, 0);
    Element* upper = square(-0.5, -0.5, 1.5, 1.5, 1);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    shapeFunctions.nodalDataKind = nodalVertical;
    shapeFunctions.displayedFunction = functionValue;
    shapeFunctions.renderStyle = shapeWireframe;
    shapeFunctions.showElementEdges = 1;
    shapeFunctions.showNodeLegs = 0;
    for (auto& data : shapeFunctions.nodalData) data.assign(modelTables.nodeCount, 0.0);
    shapeFunctions.grids = {createElementGrid(lower, 8), createElementGrid(upper, 8)};
    ASSERT_TRUE(computeAllGridHeights());
    drawShapeFunctionSurfaces();
    // The upper square's lines lie at -0.5, 0, 0.5, 1, 1.5: a lower line point on one of them is skipped.
    auto onUpperLine = [](double v) { return std::fabs(v * 2 - std::round(v * 2)) < 1e-9; };
    for (int g = 0; g < 2; ++g) {
        const ElementSurfaceGrid* grid = shapeFunctions.grids[g];
        int checked = 0;
        for (const GridLine& line : grid->edges) {
            double middle[3];
            for (int k = 0; k < 3; ++k) middle[k] = (grid->points[line.a].surface[k] + grid->points[line.b].surface[k]) / 2;
            if (g == 0 && (onUpperLine(middle[0]) || onUpperLine(middle[1]))) continue;
            ++checked;
            EXPECT_EQ(drawnAt(middle), g == 1) << (g ? "upper" : "lower") << " line through " << middle[0] << ","
                                               << middle[1];
        }
        EXPECT_GT(checked, 10);
    }
}

}  // namespace
