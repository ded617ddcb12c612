// The element hit test of the view picking on hand-set screen positions: the first face
// under the pixel decides, a hit lowers the best depth and gives the model point, and
// faces that cannot be triangulated or have no area are never hit.
#include <gtest/gtest.h>

#include "graphics/views/element_picking.h"
#include "graphics/rendering/render_faces.h"
#include "tests/model/model_fixture.h"

namespace {

class ElementPicking : public EmptyModel {
protected:
    // A node whose screen position is (x, y) at the depth, its model point (x, y, 0) / 10
    // (a flat model square keeps the diagonal from corner 0).
    static Node* at(double x, double y, double depth) {
        Node* n = node(x / 10, y / 10, 0);
        n->screenCoordinates[0] = x, n->screenCoordinates[1] = y, n->screenCoordinates[2] = depth;
        return n;
    }
};

TEST_F(ElementPicking, TheFirstFaceUnderThePixelDecides) {
    // A square tilted in depth: the first triangle (0, 1, 2) lies below the diagonal 0-2.
    Element* square = loose(element({at(0, 0, 0), at(100, 0, 10), at(100, 100, 20), at(0, 100, 10)}, nullptr));
    struct Case {
        const char* name;
        int32_t pixel[2];
        double best;
        bool hit;
        int32_t triangle;
        double depth;
    } cases[] = {
        {"inside the first triangle", {75, 25}, -1e29, true, 0, 10},
        {"inside the second triangle", {25, 75}, -1e29, true, 1, 10},
        {"on the shared diagonal: the first one", {50, 50}, -1e29, true, 0, 10},
        {"nearer than the best so far", {75, 25}, 9.5, true, 0, 10},
        {"behind the best so far", {75, 25}, 10.5, false, -1, 10.5},
        {"outside", {150, 50}, -1e29, false, -1, -1e29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double best = c.best, hit[3] = {0, 0, 0};
        int32_t triangle = -1;
        ASSERT_EQ(hitTestElementAtScreenPoint(c.pixel, square, &best, &triangle, hit), c.hit);
        EXPECT_EQ(triangle, c.triangle);
        EXPECT_NEAR(best, c.depth, 1e-12);
        if (!c.hit) continue;
        // The model point is the screen point scaled back.
        EXPECT_NEAR(hit[0], c.pixel[0] / 10.0, 1e-12);
        EXPECT_NEAR(hit[1], c.pixel[1] / 10.0, 1e-12);
    }
}

// The face is cut by its node count: a quadrilateral from its widest corner (here corner 2,
// about 157 degrees), six nodes into four, eight nodes into eight round the centre point
// -1/4 of the corners plus 1/2 of the mid-side nodes (the serendipity functions at the
// middle). The pixel names the triangle that holds it.
TEST_F(ElementPicking, TheFaceIsCutByItsNodeCountAndAQuadFromItsWidestCorner) {
    Element* kite = loose(element({at(0, 0, 0), at(100, 0, 0), at(60, 60, 0), at(0, 100, 0)}, nullptr));
    Element* six = loose(element(
        {at(0, 0, 0), at(50, 0, 0), at(100, 0, 0), at(50, 50, 0), at(0, 100, 0), at(0, 50, 0)}, nullptr));
    // Corners at depth 0, mid-side nodes at 10 with the first one bulged out to y = -20:
    // the centre stands at (50, 40) and depth -1/4 * 0 + 1/2 * 40 = 20.
    Element* eight = loose(element({at(0, 0, 0), at(50, -20, 10), at(100, 0, 0), at(100, 50, 10), at(100, 100, 0),
                                    at(50, 100, 10), at(0, 100, 0), at(0, 50, 10)},
                                   nullptr));
    struct Case {
        const char* name;
        Element* element;
        int32_t pixel[2];
        int32_t triangle;
        double depth;
    } cases[] = {
        {"quad: below the diagonal from corner 2", kite, {70, 20}, 1, 0},
        {"quad: above it", kite, {20, 70}, 0, 0},
        {"six: the corner triangle at node 0", six, {20, 20}, 0, 0},
        {"six: at node 2", six, {60, 20}, 1, 0},
        {"six: the middle one", six, {30, 40}, 2, 0},
        {"six: at node 4", six, {10, 70}, 3, 0},
        // On the edge from the bulged node (50, -20) to the centre (50, 40), 5/6 of the way.
        {"eight: the first triangle round the centre", eight, {50, 30}, 1, 10.0 / 6 + 20.0 * 5 / 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double best = -1e29, hit[3] = {0, 0, 0};
        int32_t triangle = -1;
        ASSERT_TRUE(hitTestElementAtScreenPoint(c.pixel, c.element, &best, &triangle, hit));
        EXPECT_EQ(triangle, c.triangle);
        EXPECT_NEAR(best, c.depth, 1e-9);
        EXPECT_NEAR(hit[0], c.pixel[0] / 10.0, 1e-9);
        EXPECT_NEAR(hit[1], c.pixel[1] / 10.0, 1e-9);
    }
}

TEST_F(ElementPicking, UntriangulatedAndFlatFacesAreNeverHit) {
    const int32_t pixel[2] = {20, 10};
    double best = -1e29, hit[3];
    int32_t triangle = -1;
    Element* five = loose(element({at(0, 0, 0), at(100, 0, 0), at(100, 100, 0), at(50, 120, 0), at(0, 100, 0)}, nullptr));
    EXPECT_FALSE(hitTestElementAtScreenPoint(pixel, five, &best, &triangle, hit));
    Element* edgeOn = loose(element({at(0, 10, 0), at(50, 10, 5), at(100, 10, 9)}, nullptr));   // all corners on one line
    EXPECT_FALSE(hitTestElementAtScreenPoint(pixel, edgeOn, &best, &triangle, hit));
    EXPECT_EQ(best, -1e29);
}

// Two copies of one triangle, the second nearer the viewer, as a render face list.
TEST_F(ElementPicking, RenderFaceSearchesTakeTheNearestFaceOnScreenAndTheFirstInTheModel) {
    RenderFace far{}, near{};
    Node* farCorners[3] = {at(0, 0, 5), at(100, 0, 5), at(0, 100, 5)};
    Node* nearCorners[3] = {at(0, 0, 20), at(100, 0, 20), at(0, 100, 20)};
    for (int k = 0; k < 3; ++k) {
        far.vertices[k] = farCorners[k];
        near.vertices[k] = nearCorners[k];
    }
    RenderFace* faces[2] = {&far, &near};
    RenderFaceListRecord kept = renderFaceList;
    renderFaceList.faces = faces;
    renderFaceList.faceCount = 2;
    computeFaceScreenBounds(faces, 2);
    double w[3];
    const int16_t inside[2] = {20, 20}, outside[2] = {60, 60};
    EXPECT_EQ(findFrontRenderFaceAtScreenPoint(inside, w), &near);
    // (20, 20) is a fifth of the way along each leg.
    EXPECT_NEAR(w[0], 0.6, 1e-12);
    EXPECT_NEAR(w[1], 0.2, 1e-12);
    EXPECT_NEAR(w[2], 0.2, 1e-12);
    EXPECT_EQ(findFrontRenderFaceAtScreenPoint(outside, w), nullptr);
    // A face whose bounds miss the point is not tested at all.
    near.screenMin[0] = 30;
    EXPECT_EQ(findFrontRenderFaceAtScreenPoint(inside, w), &far);

    // In model coordinates (a tenth of the pixels) the first face holding the point wins.
    computeFaceModelBounds(&far);
    computeFaceModelBounds(&near);
    const double model[2] = {2, 2}, beyond[2] = {6, 6};
    EXPECT_EQ(findRenderFaceAtModelPoint(model, w), &far);
    EXPECT_NEAR(w[1], 0.2, 1e-12);
    EXPECT_EQ(findRenderFaceAtModelPoint(beyond, w), nullptr);
    renderFaceList = kept;
}

}  // namespace
