// The shape function view's own numbers: the logarithmic trackbar scale, and the surface
// of a unit value at one node raised over the element by the model image scale.
#include <gtest/gtest.h>

#include "tests/model/model_fixture.h"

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

}  // namespace
