// The view box round a model of nodes: the edges hidden at the farthest corner in a
// general view, the end-on edges and the overlapped far edges when the view looks down
// an axis, and the padded box of a model flat in one axis.
#include <gtest/gtest.h>

#include "geometry/geometry_kernel.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_box.h"
#include "graphics/views/view_projection.h"
#include "tests/model/model_fixture.h"

#include <cmath>
#include <set>

namespace {

class ViewBoxOfModel : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        saved = ViewState;
        savedCount = analysisSetup.CoordinateCount;
        analysisSetup.CoordinateCount = 3;
        openGlOn = 0;
        ViewState.perspectiveOn = 0;
        coordinatesCentred = 0;
    }
    void TearDown() override {
        ViewState = saved;
        analysisSetup.CoordinateCount = savedCount;
        EmptyModel::TearDown();
    }
    // The corners of a box 2 x 1 x depth, turned by the angles at 100 px a unit.
    void boxOfNodes(double depth, double a, double b, double c) {
        for (double x : {0.0, 2.0})
            for (double y : {0.0, 1.0})
                for (double z : {0.0, depth}) node(x, y, z);
        const double angles[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
        makeRotationFromAngles(angles, ViewState.orientation);
        ViewState.mainScale = 100;
        ViewState.panOffset[0] = 400, ViewState.panOffset[1] = 300;
        updateScaledViewMatrix();
        buildViewBox(0);
        projectViewBoxCorners();
        classifyViewBoxEdges();
        markFrontFaces();
    }
    static std::set<int> visibleEdges() {
        std::set<int> out;
        for (int e = 0; e < 12; ++e)
            if (ViewBox.edges[e].visible) out.insert(e);
        return out;
    }
    ViewStateRecord saved;
    int16_t savedCount;
};

TEST_F(ViewBoxOfModel, InAGeneralViewTheThreeEdgesAtTheFarthestCornerAreHidden) {
    boxOfNodes(1.0, 30, 40, 0);
    // The farthest corner by the depth of the turned view, worked from the matrix.
    const ViewBoxCorner* far = nullptr;
    double least = 1e29;
    for (const ViewBoxCorner& c : ViewBox.cornerRecords) {
        double depth = 0;
        for (int j = 0; j < 3; ++j) depth += (c.point[j] - ViewBox.boxCentre[j]) * ViewState.orientation[j][2];
        if (depth < least) least = depth, far = &c;
    }
    ASSERT_EQ(ViewBox.corners[0], far);
    int hidden = 0, front = 0;
    for (const ViewBoxEdge& e : ViewBox.edges) {
        if (e.visible) continue;
        ++hidden;
        EXPECT_TRUE(e.a == far || e.b == far);
    }
    EXPECT_EQ(hidden, 3);
    for (const ViewBoxFace& f : ViewBox.faces) front += f.front;
    EXPECT_EQ(front, 3);
    EXPECT_NEAR(ViewBox.boxCentre[0], 1.0, 1e-12);
    EXPECT_NEAR(ViewBox.boxCentre[1], 0.5, 1e-12);
    EXPECT_NEAR(ViewBox.boxCentre[2], 0.5, 1e-12);
}

// Straight down the z axis the z edges are points and each side face overlays its near
// and far edge: only the four edges of the face at z = max, the near one, stay.
TEST_F(ViewBoxOfModel, LookingDownAnAxisHidesTheEndOnEdgesAndTheFarOnesOfEachSide) {
    boxOfNodes(1.0, 0, 0, 0);
    EXPECT_EQ(visibleEdges(), (std::set<int>{0, 3, 6, 7}));
}

// A model flat in z: the box is padded to 2e-6 thick, and the angles take the span 2e-10.
TEST_F(ViewBoxOfModel, AFlatModelGetsAThinBoxAndItsAnglesFromTheTinySpan) {
    boxOfNodes(0.0, 30, 40, 0);
    EXPECT_NEAR(ViewBox.cornerRecords[0].point[2] - ViewBox.cornerRecords[4].point[2], 2e-6, 1e-15);
    const ViewBoxEdge& alongZ = ViewBox.edges[11];
    EXPECT_EQ(alongZ.group, 2);
    EXPECT_NEAR(alongZ.radius, 0.5 * std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(alongZ.angle, std::atan(0.5), 1e-12);
    const ViewBoxEdge& alongX = ViewBox.edges[3];
    EXPECT_NEAR(alongX.angle, std::atan(2e-10), 1e-20);
    EXPECT_NEAR(alongX.radius, 0.5, 1e-12);
    EXPECT_NEAR(ViewBox.edges[0].angle, M_PI - std::atan(2e-10), 1e-12);
}

}  // namespace
