// OpenGL drawing: the colour of every pen code, the lights of the user's light sources,
// frames that always end in order, and a shaded square lit as the fixed-function
// lighting equation says.
#include <gtest/gtest.h>

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/band_polygons.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/gl_contour_bands.h"
#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/gl_hidden_lines.h"
#include "graphics/rendering/gl_shaded_faces.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/section_caps.h"
#include "graphics/rendering/shading_options.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/memory_blocks.h"
#include "results/clipping_plane.h"
#include "results/contours_animation.h"
#include "session/tool_state.h"
#include "shell/frame_window.h"
#include "tests/graphics/model_builders.h"
#include "tests/graphics/view_fixture.h"
#include "tests/model/model_fixture.h"

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <set>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator interface (GCC installs no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// The view context without a view window, as the frames of these tests need it.
class GlContext : public EmptyModel {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        EmptyModel::SetUp();
        ASSERT_TRUE(openViewGlContext(64, 48));
        openGlOn = 1;
        translucentOn = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) ViewState.orientation[i][j] = i == j ? 1.0 : 0.0;
    }
    void TearDown() override {
        while (isGlFrameOpen()) endGlFrame(nullptr, glFrameCopy);
        closeViewGlContext();
        translucentOn = 0;
        setLightSourceDefaults();
        ViewState.viewOrigin[0] = ViewState.viewOrigin[1] = ViewState.viewOrigin[2] = 0;
        EmptyModel::TearDown();
    }
    static std::vector<float> currentColour() {
        std::vector<float> c(4);
        glGetFloatv(GL_CURRENT_COLOR, c.data());
        return c;
    }
};

TEST_F(GlContext, EveryPenCodeHasItsColour) {
    const struct {
        int16_t code;
        float r, g, b;
    } rows[] = {{10, 1, 1, 1},          {11, 0.75f, 0.75f, 0.75f}, {12, 0.5f, 0.5f, 0.5f}, {13, 0.875f, 0.875f, 0.875f},
                {14, 0.25f, 0.25f, 0.25f}, {15, 0, 0, 0},         {18, 0.9f, 0.9f, 0.86f}, {20, 1, 0, 0},
                {21, 1, 0.2f, 0.2f},    {22, 1, 0.625f, 0.625f},   {23, 1, 0.35f, 0.35f},  {24, 1, 0.875f, 0.875f},
                {25, 1, 0.75f, 0.875f}, {30, 0, 0, 1},             {31, 0.625f, 0.625f, 1}, {32, 0.25f, 0.25f, 1},
                {33, 0.875f, 0.875f, 1}, {34, 0.5f, 0.5f, 1},      {35, 0.25f, 1, 1},      {36, 0.75f, 0.875f, 0.875f},
                {37, 0.4286f, 0.75f, 0.75f}, {40, 0, 1, 0},        {41, 0.5625f, 1, 0.5625f}, {42, 0, 0.7f, 0.7f},
                {51, 0.625f, 0.625f, 0.25f}, {52, 1, 1, 0},        {53, 1, 1, 0.75f},      {54, 0.75f, 0, 0.75f},
                {55, 1, 0, 1},          {100, 1, 0, 1}};
    for (const auto& r : rows) {
        float rgb[3];
        ASSERT_TRUE(penCodeToGlColour(r.code, rgb)) << r.code;
        EXPECT_FLOAT_EQ(rgb[0], r.r) << r.code;
        EXPECT_FLOAT_EQ(rgb[1], r.g) << r.code;
        EXPECT_FLOAT_EQ(rgb[2], r.b) << r.code;
    }
    float a[3], b[3];
    ASSERT_TRUE(penCodeToGlColour(16, a) && penCodeToGlColour(11, b));
    EXPECT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]);
    ASSERT_TRUE(penCodeToGlColour(17, a) && penCodeToGlColour(14, b));
    EXPECT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]);
    EXPECT_FALSE(penCodeToGlColour(19, a));
}

TEST_F(GlContext, PenColoursReachOpenGlOnlyInAFrameAndUnknownCodesChangeNothing) {
    PropertySet* set = propertySet(0);
    set->colour[0] = 51;
    set->colour[1] = 102;
    set->colour[2] = 255;
    beginGlFrame(1, 1);
    ASSERT_TRUE(isGlFrameOpen());
    currentPenColor = penCodeRed;
    applyPenColorToGl();
    EXPECT_EQ(currentColour(), (std::vector<float>{1, 0, 0, 1}));
    currentPenColor = 19;
    applyPenColorToGl();
    EXPECT_EQ(currentColour(), (std::vector<float>{1, 0, 0, 1}));
    currentPenColor = (int16_t)(penCodePropertySetBase + set->number + 50);   // no such set
    applyPenColorToGl();
    EXPECT_EQ(currentColour(), (std::vector<float>{1, 0, 0, 1}));
    translucentOn = 1;
    currentPenColor = (int16_t)(penCodePropertySetBase + set->number);
    applyPenColorToGl();
    std::vector<float> c = currentColour();
    EXPECT_NEAR(c[0], 0.2, 1e-6);
    EXPECT_NEAR(c[1], 0.4, 1e-6);
    EXPECT_NEAR(c[2], 1.0, 1e-6);
    EXPECT_NEAR(c[3], 0.6, 1e-6);
    endGlFrame(nullptr, glFrameCopy);
}

TEST_F(GlContext, LightsTakeTheIntensityInTenthsAndAFillLightOppositeTheirSum) {
    LightSourceTable = LightSourceTableRecord{{1, 0, 0}, 1, {10, 5, 5}, {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}}};
    setUpGlLights();
    GLfloat diffuse[4];
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(diffuse[0], 1.0f);
    EXPECT_FLOAT_EQ(fillLightDiffuse[0], 0.5f);
    EXPECT_FLOAT_EQ(fillLightPosition[2], -1.0f);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT4));
    // Two equal lights in opposite directions cancel: the fill light is dark.
    LightSourceTable = LightSourceTableRecord{{1, 1, 0}, 1, {10, 10, 5}, {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}}};
    setUpGlLights();
    EXPECT_FLOAT_EQ(fillLightDiffuse[0], 0.0f);
    // All off: lights 0 to 3 are off and the fill light has neither direction nor light.
    LightSourceTable.on[0] = LightSourceTable.on[1] = 0;
    setUpGlLights();
    for (GLenum light : {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3}) EXPECT_FALSE(glIsEnabled(light));
    EXPECT_FLOAT_EQ(fillLightDiffuse[0], 0.0f);
    EXPECT_FLOAT_EQ(fillLightPosition[0], 0.0f);
}

TEST_F(GlContext, DirectionsRelativeToTheViewTurnWithIt) {
    double angles[3] = {0, 0, 90};
    makeRotationFromAngles(angles, ViewState.orientation);
    const double direction[3] = {1, 0, 0};
    float fixed[3], relative[3];
    transformLightDirection(0, direction, fixed);
    transformLightDirection(1, direction, relative);
    EXPECT_FLOAT_EQ(fixed[0], 1.0f);
    EXPECT_NEAR(relative[0], ViewState.orientation[0][0], 1e-6);
    EXPECT_NEAR(relative[1], ViewState.orientation[1][0], 1e-6);
}

TEST_F(GlContext, AFrameBegunWithOpenGlOffStillFreesTheCallersBlock) {
    openGlOn = 0;
    beginGlFrame(1, 1);
    EXPECT_FALSE(isGlFrameOpen());
    constexpr int32_t bytes = 8 << 20;
    // AddressSanitizer serves the allocations itself and keeps its own count.
    auto inUse = []() -> size_t {
#if defined(__SANITIZE_ADDRESS__)
        return __sanitizer_get_current_allocated_bytes();
#else
        struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;   // small blocks and mapped ones
#endif
    };
    size_t before = inUse();
    float* block = allocateArray<float>(bytes / 4);
    ASSERT_GE(inUse(), before + bytes);
    endGlFrame(block, glFrameCopy);
    EXPECT_LT(inUse(), before + bytes);
}

TEST_F(GlContext, AnInnerFrameNeverClosesTheOuterOne) {
    beginGlFrame(1, 1);
    beginGlFrame(1, 1);
    endGlFrame(nullptr, glFrameCopy);
    EXPECT_TRUE(isGlFrameOpen());
    endGlFrame(nullptr, glFrameCopy);
    EXPECT_FALSE(isGlFrameOpen());
}

TEST_F(GlContext, CoordinatesAreBitIdenticalAfterAFrame) {
    std::vector<Node*> nodes;
    for (int k = 1; k <= 20; ++k) nodes.push_back(node(0.1 * k, 0.7 / k, 1.0 / 3 * k));
    ViewState.viewOrigin[0] = 0.3;
    ViewState.viewOrigin[1] = 1e-3 / 7;
    ViewState.viewOrigin[2] = 12345.678;
    std::vector<double> before;
    for (Node* n : nodes) before.insert(before.end(), n->coordinates, n->coordinates + 3);
    beginGlFrame(1, 1);
    EXPECT_EQ(coordinatesCentred, 1);
    EXPECT_NE(nodes[3]->coordinates[0], before[9]);
    endGlFrame(nullptr, glFrameCopy);
    std::vector<double> after;
    for (Node* n : nodes) after.insert(after.end(), n->coordinates, n->coordinates + 3);
    EXPECT_EQ(std::memcmp(before.data(), after.data(), before.size() * sizeof(double)), 0);
}

// The parallel slab reaches the nodes' depths z - z0 (the view square, scale 1) with a
// margin of 16 + 5 % of the span. A frame takes the span from its centring of the
// coordinates: it must follow a change of scale inside the frame, and once the frame has
// ended (one without the closing reload too) a node moved afterwards.
TEST_F(GlContext, TheDepthSlabFollowsTheNodesInAFrameAndAfterIt) {
    analysisSetup.CoordinateCount = 3;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) gridBox[r][k] = 0;
    Node* low = node(1, 2, -10000);
    Node* high = node(3, 4, 10000);
    (void)low;
    ViewState.viewOrigin[2] = 0;
    ViewState.mainScale = 1;
    updateScaledViewMatrix();
    const uint8_t keptFast = DisplayFlags[flagFastRedraw];
    DisplayFlags[flagFastRedraw] = 1;
    auto expectSlab = [](double lowest, double highest, const char* when) {
        const double margin = 16 + 0.05 * (highest - lowest);
        double nearDepth = 0, farDepth = 0;
        computeParallelDepthRange(&nearDepth, &farDepth);
        EXPECT_DOUBLE_EQ(nearDepth, highest + margin) << when;
        EXPECT_DOUBLE_EQ(farDepth, lowest - margin) << when;
    };
    expectSlab(-10000, 10000, "before the frame");
    ViewState.viewOrigin[2] = 5000;
    beginGlFrame(1, 1);
    expectSlab(-15000, 5000, "in the frame");
    ViewState.mainScale = 2;
    updateScaledViewMatrix();
    expectSlab(-30000, 10000, "in the frame at twice the scale");
    ViewState.mainScale = 1;
    updateScaledViewMatrix();
    endGlFrame(nullptr, glFrameCopy);
    high->coordinates[2] = 20000;
    expectSlab(-15000, 15000, "a node moved after the frame");
    DisplayFlags[flagFastRedraw] = keptFast;
}

TEST_F(GlContext, AModelFlatInTheVerticalStillHasAPerspective) {
    Node* a = node(0, 0);
    Node* b = node(10, 0);
    appendCurve(createLineCurveBetween(a, b));
    ViewState.mainScale = 1;
    updateScaledViewMatrix();
    computePerspectiveParameters();
    EXPECT_GT(perspective.eyeDistance, 0);
    EXPECT_TRUE(std::isfinite(perspective.fovY));
    EXPECT_TRUE(std::isfinite(perspective.farDistance));
}

// The perspective extents of models the tables alone do not measure: a boundary curve
// without nodes alone, then beside a Bezier patch at z = 0 whose control points no table
// holds. The extents are the parallel places of the patch's corners (or the
// viewport), the eye stands (height / 2) / tan 27 degrees before them and the far plane
// lies beyond the near one even though the flat model has no depth.
TEST_F(GlContext, PerspectiveExtentsTakePrimitivesAndFallBackOnTheViewport) {
    ViewState.mainScale = 1;
    updateScaledViewMatrix();
    appendCurve(createCurveRecord());
    const double corners[4][3] = {{0, 0, 0}, {40, 0, 0}, {40, 30, 0}, {0, 30, 0}};
    for (bool withPatch : {false, true}) {
        SCOPED_TRACE(withPatch ? "patch" : "bare curve");
        double low[3] = {0, 0, 0}, high[3] = {64, 48, 64};
        if (withPatch) {
            SurfacePrimitive* patch = createSurfacePrimitiveRecord();
            patch->controlPointCount = 4;
            patch->controlPoints = allocateArray<double[3]>(4);
            std::memcpy(patch->controlPoints, corners, sizeof corners);
            appendSurfacePrimitive(patch);
            for (int k = 0; k < 3; ++k) low[k] = 1e300, high[k] = -1e300;
            for (const auto& c : corners) {
                double s[3];
                projectPointToScreen(c, s, 3);
                for (int k = 0; k < 3; ++k) low[k] = std::min(low[k], s[k]), high[k] = std::max(high[k], s[k]);
            }
        }
        computePerspectiveParameters();
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(perspective.viewMin[k], low[k], 1e-9) << k;
            EXPECT_NEAR(perspective.viewMax[k], high[k], 1e-9) << k;
        }
        const double eye = (high[1] - low[1]) / 2 / std::tan(54 * M_PI / 360);
        EXPECT_NEAR(perspective.eyeDistance, eye, 1e-9);
        EXPECT_NEAR(perspective.depthShift, -high[2] - eye, 1e-9);
        EXPECT_NEAR(perspective.fovY, 2 * std::atan(24 / eye) * 180 / M_PI, 1e-9);
        EXPECT_GT(perspective.farDistance, perspective.eyeDistance + 1);
    }
}

// A face whose element has the model colour's shading code has no result: it is drawn in
// the face pen (dark grey), the face beside it in the colour of its band. Clearing first
// leaves the background around them; without it what the frame drew before stays.
TEST_F(GlContext, FacesWithoutResultsTakeTheFacePenAndClearingFirstLeavesOnlyTheFaces) {
    shadingGray = 0;
    resultBandCount = 10;
    Node corners[6]{};
    const double at[6][3] = {{-0.9, -0.9, 0}, {-0.1, -0.9, 0}, {-0.5, 0.9, 0}, {0.1, -0.9, 0}, {0.9, -0.9, 0}, {0.5, 0.9, 0}};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k) corners[i].coordinates[k] = at[i][k];
    Element noResult{}, banded{};
    noResult.shadingCode = shadingModelColour;
    banded.shadingCode = 32763;
    RenderFace faces[2]{};
    for (int f = 0; f < 2; ++f) {
        faces[f].element = f == 0 ? &noResult : &banded;
        for (int j = 0; j < 3; ++j) {
            faces[f].vertices[j] = &corners[3 * f + j];
            faces[f].vertexLevels[j] = 2.5;
        }
    }
    RenderFace* list[2] = {&faces[0], &faces[1]};
    auto pixel = [](int x, int y) {
        uint8_t rgb[3];
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return std::vector<int>{rgb[0], rgb[1], rgb[2]};
    };
    auto near = [](const std::vector<int>& a, const std::vector<int>& b) {
        for (int k = 0; k < 3; ++k)
            if (std::abs(a[(size_t)k] - b[(size_t)k]) > 1) return false;
        return true;
    };
    float pen[3];
    ASSERT_TRUE(penCodeToGlColour(12, pen));
    const std::vector<int> grey{(int)std::lround(pen[0] * 255), (int)std::lround(pen[1] * 255), (int)std::lround(pen[2] * 255)};
    uint8_t band[3];
    resultBandRgb(2, band);
    const std::vector<int> bandTwo{band[0], band[1], band[2]}, red{255, 0, 0};
    ASSERT_FALSE(near(grey, bandTwo));
    for (bool clearFirst : {false, true}) {
        SCOPED_TRACE(clearFirst);
        beginGlFrame(1, 1);
        const std::vector<int> background = pixel(2, 46);
        ASSERT_FALSE(near(background, red));
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // What the frame drew before the faces: red all over, no depth.
        glDisable(GL_LIGHTING);
        glDepthMask(GL_FALSE);
        glColor3f(1, 0, 0);
        glBegin(GL_QUADS);
        glVertex3d(-1, -1, 0);
        glVertex3d(1, -1, 0);
        glVertex3d(1, 1, 0);
        glVertex3d(-1, 1, 0);
        glEnd();
        glDepthMask(GL_TRUE);
        drawRenderFacesGl(list, 2, false, 0, 0, clearFirst);
        // The faces' middles at (-0.5, -0.3) and (0.5, -0.3) of the 64 x 48 viewport.
        EXPECT_TRUE(near(pixel(16, 16), grey)) << "no result: the face pen";
        EXPECT_TRUE(near(pixel(48, 16), bandTwo)) << "colour position 2.5: band 2";
        EXPECT_TRUE(near(pixel(2, 46), clearFirst ? background : red)) << "outside the faces";
        endGlFrame(nullptr, glFrameCopy);
    }
    shadingGray = 1;
}

// Two-tone faces in a 64 x 48 frame with unit matrices: white where the key is at most 0,
// grey (0.5) above, the line between at the key's zero. The triangle (-0.9, -0.9),
// (0.9, -0.9), (-0.9, 0.9) with keys k0, k1, k2 has k = k0 + (k1 - k0) s + (k2 - k0) t,
// s = (x + 0.9) / 1.8, t = (y + 0.9) / 1.8, by which each sample point's tone is told.
// Overlapping faces show the nearer one's tone whichever is drawn first.
TEST_F(GlContext, FacesSplitAtZeroAreWhiteWhereTheirKeyIsAtMostZeroAndGreyAbove) {
    auto pixel = [](int x, int y) {
        uint8_t rgb[3];
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return (int)rgb[0] * 1000000 + rgb[1] * 1000 + rgb[2];
    };
    const int white = 255255255;
    auto isGrey = [](int c) { return c == 127127127 || c == 128128128; };
    auto toneAt = [&](double x, double y) { return pixel((int)((x + 1) * 32), (int)((y + 1) * 24)); };
    auto keyAt = [](const double k[3], double x, double y) {
        return k[0] + (k[1] - k[0]) * (x + 0.9) / 1.8 + (k[2] - k[0]) * (y + 0.9) / 1.8;
    };
    auto frame = [] {
        beginGlFrame(1, 0);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    };
    Node corners[6]{};
    const double at[6][3] = {{-0.9, -0.9, 0}, {0.9, -0.9, 0}, {-0.9, 0.9, 0},
                             {-0.2, -0.95, -0.5}, {0.95, -0.95, -0.5}, {0.95, 0.2, -0.5}};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k) corners[i].coordinates[k] = at[i][k];
    const struct {
        const char* name;
        double keys[3];
    } cases[] = {{"all below zero", {-3, -1, -2}},  {"all above zero", {0.5, 2, 1}},  {"all at zero", {0, 0, 0}},
                 {"one corner below", {-1, 3, 3}},   {"two corners below", {-2, -1, 3}}, {"one corner at zero", {0, 2, 2}},
                 {"two corners at zero", {0, 0, 4}}};
    const double samples[][2] = {{-0.8, -0.8}, {-0.6, -0.55}, {-0.3, -0.7}, {-0.7, -0.3}, {0.3, -0.7}, {-0.7, 0.3},
                                 {-0.1, -0.1}, {0.5, -0.8},   {-0.8, 0.5},  {-0.45, -0.6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFace face{};
        for (int j = 0; j < 3; ++j) {
            face.vertices[j] = &corners[j];
            face.vertexLevels[j] = c.keys[j];
        }
        RenderFace* list[1] = {&face};
        frame();
        drawFacesSplitAtZero(list, 1);
        EXPECT_EQ(toneAt(0.95, 0.95), white) << "outside the face: the clear";
        for (const auto& p : samples) {
            double k = keyAt(c.keys, p[0], p[1]);
            // Within 3 pixels of the zero line the sample says nothing.
            double gx = (c.keys[1] - c.keys[0]) / 1.8 / 32, gy = (c.keys[2] - c.keys[0]) / 1.8 / 24;
            double perPixel = std::hypot(gx, gy);
            if (perPixel > 0 && std::fabs(k) / perPixel < 3.0) continue;
            int tone = toneAt(p[0], p[1]);
            if (k > 0) {
                EXPECT_TRUE(isGrey(tone)) << p[0] << ", " << p[1] << ": " << tone;
            }
            else EXPECT_EQ(tone, white) << p[0] << ", " << p[1];
        }
        endGlFrame(nullptr, glFrameCopy);
    }
    // A face nearer the viewer (z = -0.5) over the corner of the first, in both orders and tones.
    for (double nearKey : {-1.0, 1.0})
        for (bool nearFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << "near key " << nearKey << (nearFirst ? ", near first" : ", far first"));
            RenderFace far{}, nearer{};
            for (int j = 0; j < 3; ++j) {
                far.vertices[j] = &corners[j];
                far.vertexLevels[j] = -nearKey;
                nearer.vertices[j] = &corners[3 + j];
                nearer.vertexLevels[j] = nearKey;
            }
            RenderFace* list[2] = {nearFirst ? &nearer : &far, nearFirst ? &far : &nearer};
            frame();
            drawFacesSplitAtZero(list, 2);
            int overlap = toneAt(0.1, -0.75), farOnly = toneAt(-0.7, -0.7);
            if (nearKey > 0) {
                EXPECT_TRUE(isGrey(overlap)) << overlap;
                EXPECT_EQ(farOnly, white);
            } else {
                EXPECT_EQ(overlap, white);
                EXPECT_TRUE(isGrey(farOnly)) << farOnly;
            }
            endGlFrame(nullptr, glFrameCopy);
        }
}

// Faces kept as arrays draw the very pixels they drew one by one: a square of four fan
// triangles across six bands (each band polygon a triangle or a quadrilateral) under a
// nearer triangle that passes through it, and the same faces split at zero. Lit faces,
// band lines and faces without results are never kept.
TEST_F(GlContext, KeptFacesDrawThePixelsTheyDrewOneByOne) {
    resultBandCount = 10;
    Node corners[8]{};
    const double at[8][3] = {{-0.9, -0.9, 0}, {0.9, -0.9, 0},  {0.9, 0.9, 0},    {-0.9, 0.9, 0},
                             {0, 0, 0},       {-0.6, -0.8, -0.4}, {0.8, -0.3, 0.4}, {-0.2, 0.85, -0.2}};
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k) corners[i].coordinates[k] = at[i][k];
    const double levels[8] = {0.2, 6.7, 3.1, 4.9, 3.6, 1.5, 8.2, 0.4};
    const int triangles[5][3] = {{4, 0, 1}, {4, 1, 2}, {4, 2, 3}, {4, 3, 0}, {5, 6, 7}};
    RenderFace faces[5]{};
    RenderFace* list[5];
    for (int f = 0; f < 5; ++f) {
        for (int j = 0; j < 3; ++j) {
            faces[f].vertices[j] = &corners[triangles[f][j]];
            faces[f].vertexLevels[j] = levels[triangles[f][j]];
        }
        list[f] = &faces[f];
    }
    auto frame = [](const std::function<void()>& draw) {
        beginGlFrame(1, 1);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        draw();
        std::vector<uint8_t> pixels(64 * 48 * 3);
        glReadPixels(0, 0, 64, 48, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        endGlFrame(nullptr, glFrameCopy);
        return pixels;
    };
    auto colourCount = [](const std::vector<uint8_t>& pixels) {
        std::set<uint32_t> seen;
        for (size_t i = 0; i + 2 < pixels.size(); i += 3)
            seen.insert((uint32_t)pixels[i] << 16 | (uint32_t)pixels[i + 1] << 8 | pixels[i + 2]);
        return seen.size();
    };
    auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int32_t n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
        return n + (int32_t)(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
    };
    const std::vector<uint8_t> oneByOne = frame([&] { drawRenderFacesGl(list, 5, false, 0, 0, true); });
    EXPECT_GE(colourCount(oneByOne), 7u) << "six bands and the background at least";
    KeptBandedFaces kept;
    EXPECT_EQ(differing(frame([&] { drawRenderFacesGl(list, 5, false, 0, 0, true, &kept, 7); }), oneByOne), 0);
    ASSERT_TRUE(kept.held);
    EXPECT_TRUE(keptBandedFacesHold(kept, 7));
    EXPECT_FALSE(keptBandedFacesHold(kept, 8));
    EXPECT_EQ(differing(frame([&] { drawKeptBandedFaces(kept, true); }), oneByOne), 0) << "drawn again from the arrays";
    frame([&] { drawRenderFacesGl(list, 5, true, 0, 0, true, &kept, 7); });
    EXPECT_FALSE(kept.held) << "lit";
    frame([&] { drawRenderFacesGl(list, 5, false, 1, 0, true, &kept, 7); });
    EXPECT_FALSE(kept.held) << "band lines";
    Element noResult{};
    noResult.shadingCode = shadingModelColour;
    faces[4].element = &noResult;
    frame([&] { drawRenderFacesGl(list, 5, false, 0, 0, true, &kept, 7); });
    EXPECT_FALSE(kept.held) << "a face in the face pen";
    faces[4].element = nullptr;

    for (int f = 0; f < 5; ++f)
        for (int j = 0; j < 3; ++j) faces[f].vertexLevels[j] = levels[triangles[f][j]] - 3.5;
    const std::vector<uint8_t> split = frame([&] { drawFacesSplitAtZero(list, 5); });
    EXPECT_EQ(colourCount(split), 2u) << "white and grey";
    KeptSplitFaces keptSplit;
    keepFacesSplitAtZero(list, 5, keptSplit, 3);
    EXPECT_TRUE(keptSplitFacesHold(keptSplit, 3));
    EXPECT_FALSE(keptSplitFacesHold(keptSplit, 4));
    EXPECT_EQ(differing(frame([&] { drawKeptFacesSplitAtZero(keptSplit); }), split), 0);
}

// Against the plane x = c through three unit bricks along x, an element's clip state counts
// its nodes strictly on the kept side (x < c when the plane's normal has a depth component
// of 0 or more, x > c otherwise): 1 for none, -1 for all, 0 between; a brick with a face on
// the plane is cut from the kept side only. Each node counts the bricks of states 1 and 0
// it belongs to; every node of the block lies on one of its sides.
TEST_F(GlContext, TheClippedVolumeClassifiesEachElementByItsNodesOnTheKeptSide) {
    const double corner[3] = {0, 0, 0};
    VolumeMesh* block = brickBlock(corner, 3, nullptr, nullptr);
    const struct {
        double c, depthOfNormal;
        int16_t states[3];
        int16_t uses[4];   // of the nodes at x = 0, 1, 2, 3
    } rows[] = {
        {1.5, 0.6, {-1, 0, 1}, {0, 1, 2, 1}},
        {1.5, 0.0, {-1, 0, 1}, {0, 1, 2, 1}},
        {1.5, -0.6, {1, 0, -1}, {1, 2, 1, 0}},
        {1.0, 0.6, {0, 1, 1}, {1, 2, 2, 1}},
        {1.0, -0.6, {1, 0, -1}, {1, 2, 1, 0}},
    };
    int16_t keptMode = clipDisplayMode;
    clipDisplayMode = 1;
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "x = " << r.c << ", depth " << r.depthOfNormal);
        // The view turned about y: the normal (1, 0, 0) has the depth component s.
        double s = r.depthOfNormal, c = std::sqrt(1 - s * s);
        const double turned[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) ViewState.orientation[i][j] = turned[i][j];
        ClippingPlane.normal[0] = 1, ClippingPlane.normal[1] = 0, ClippingPlane.normal[2] = 0;
        ClippingPlane.point[0] = r.c, ClippingPlane.point[1] = 0.5, ClippingPlane.point[2] = 0.5;
        beginGlFrame(1, 1);
        drawClippedVolume();
        endGlFrame(nullptr, glFrameCopy);
        for (int e = 0; e < 3; ++e) EXPECT_EQ(clippedElementState(block->elements[e]), r.states[e]) << "brick " << e;
        for (int32_t i = 0; i < block->nodeCount; ++i) {
            const Node* n = block->nodes[i];
            EXPECT_EQ(clippedNodeUseCount(n), r.uses[(int)std::lround(n->coordinates[0])]) << "node at x " << n->coordinates[0];
            EXPECT_TRUE(isClippedNodeOnSurface(n));
        }
    }
    clipDisplayMode = keptMode;
}

// ---- Through the program

class ShadedView : public ViewFixture {
protected:
    const char* startedModel() const override { return "drawing.mtr"; }
};

TEST_F(ShadedView, AFaceTowardTheViewerUnderOneLightShowsTheLightingEquation) {
    // One light of intensity 10 along the view, toward the viewer; no overlay; dark grey faces.
    LightSourceTable = LightSourceTableRecord{{1, 0, 0}, 1, {10, 5, 5}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}};
    toolState[wordRenderKind] = 0;
    shadingGray = 0;
    sendMessage(mainFrameWindow, msgCommand, 405, 0);   // Render > Shaded Image
    EXPECT_EQ(DisplayMode, displayShaded);
    EXPECT_EQ(renderStyle, styleShaded);
    Picture picture = capture("shaded-square-one-light.png");
    // Fixed-function lighting: the model ambient (0.3) times the colour-material ambient
    // (the face colour), plus the light's diffuse (1.0) times the colour times N.L (1);
    // the fill light shines from behind (N.L below 0) and the material has no specular.
    const double grey = 0.5;
    int expected = (int)std::lround(std::min(1.0, 0.3 * grey + 1.0 * grey * 1.0) * 255);
    double centre[3] = {2, 1.5, 0};
    int32_t at[2];
    projectPointToWindow(centre, at);
    ColorRef c = picture.at(at[0], at[1]);
    for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR((int)((c >> (8 * channel)) & 255), expected, 2);
    setLightSourceDefaults();
    toolState[wordRenderKind] = 5;
    shadingGray = 1;
}

TEST_F(ShadedView, ShadedAndTranslucentImagesCoverTheFacesWithTheirOutline) {
    // Dark grey: the default lights turn the bright grey white.
    shadingGray = 0;
    sendMessage(mainFrameWindow, msgCommand, 405, 0);   // Render > Shaded Image
    Picture shaded = capture("shaded-outline-black.png");
    double inside[3] = {6, 1.5, 0}, outside[3] = {6, 4, 0}, corner[3] = {4, 3, 0};
    int32_t in[2], out[2], edge[2];
    projectPointToWindow(inside, in);
    projectPointToWindow(outside, out);
    projectPointToWindow(corner, edge);
    EXPECT_NE(shaded.at(in[0], in[1]), rgbColor(255, 255, 255));
    EXPECT_EQ(shaded.at(out[0], out[1]), rgbColor(255, 255, 255));
    // The outline overlay in black: the surface's boundary, not the edge between its elements.
    double boundary[3] = {6, 3, 0}, between[3] = {4, 1.5, 0};
    int32_t b[2], m[2];
    projectPointToWindow(boundary, b);
    projectPointToWindow(between, m);
    EXPECT_TRUE(shaded.near(b[0], b[1], 1, rgbColor(0, 0, 0)));
    EXPECT_FALSE(shaded.near(m[0], m[1], 1, rgbColor(0, 0, 0)));
    (void)edge;

    sendMessage(mainFrameWindow, msgCommand, 407, 0);   // Render > Transparency
    EXPECT_EQ(DisplayMode, displayTranslucent);
    EXPECT_EQ(renderStyle, styleTranslucent);
    Picture translucent = capture("translucent-outline-black.png");
    // Blended with the white background: lighter than the opaque face.
    ColorRef opaque = shaded.at(in[0], in[1]), blended = translucent.at(in[0], in[1]);
    EXPECT_GT(blended & 255, opaque & 255);
    translucentOn = 0;
    shadingGray = 1;
}

// The read-back picture tinted against a reference image, on a 2 x 2 picture (bottom row
// first; the view image's rows run from the top, so row 0 is view row 1):
//   (0,0) black over white   (0,1) (0.5, 0.2, 0.8) over white
//   (1,0) (0.5, 0.2, 0.8) over grey   (1,1) white over white.
// Water level 30 %, plastic zone 50 %: a fade by c gives v (1 - c) + c, a darkening v p.
TEST(ResultFrameTint, OnlyPicturePixelsOverAWhiteReferenceAreTintedByTheirVariantsFormula) {
    const ContourSettingsRecord keptSettings = ContourSettings;
    const int16_t keptTarget = OutputTarget;
    using Pixel = std::array<float, 3>;
    const Pixel black = {0, 0, 0}, colour = {0.5f, 0.2f, 0.8f}, white = {1, 1, 1};
    const Pixel faded30 = {0.3f, 0.3f, 0.3f}, colourFaded30 = {0.65f, 0.44f, 0.86f}, colourHalved = {0.25f, 0.1f, 0.4f};
    struct Case {
        const char* what;
        int16_t variant, brightness, dithering, target;
        Pixel expected[4];
    } cases[] = {
        {"water level: faded by 30 %", 0, 0, 0, outputToBitmap, {faded30, colourFaded30, colour, white}},
        {"plastic zone darker: halved", 1, 0, 0, outputToBitmap, {black, colourHalved, colour, white}},
        {"plastic zone brighter: faded by 0.6 x 50 %", 1, 1, 0, outputToBitmap, {faded30, colourFaded30, colour, white}},
        // Fine dithering marks x + y odd of the view image: (x 0, y 1) yes, (x 1, y 1) no.
        {"plastic zone brighter, fine dithering", 1, 1, 1, outputToBitmap, {faded30, colour, colour, white}},
        {"the water level is not dithered", 0, 0, 1, outputToBitmap, {faded30, colourFaded30, colour, white}},
        {"printer: nothing", 0, 0, 0, outputToPrinter, {black, colour, colour, white}},
    };
    const Pixel grey = {0.5f, 0.5f, 0.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContourSettings.waterDimPercent = 30;
        ContourSettings.plasticZoneDimPercent = 50;
        ContourSettings.plasticZoneBrightness = c.brightness;
        ContourSettings.plasticZoneDithering = c.dithering;
        OutputTarget = c.target;
        std::vector<float> image, reference;
        for (const Pixel& p : {black, colour, colour, white}) image.insert(image.end(), p.begin(), p.end());
        for (const Pixel& p : {white, white, grey, white}) reference.insert(reference.end(), p.begin(), p.end());
        tintImageAgainstReference(c.variant, image.data(), reference.data(), 2, 2, 2);
        for (int k = 0; k < 4; ++k)
            for (int m = 0; m < 3; ++m) EXPECT_NEAR(image[(size_t)(3 * k + m)], c.expected[k][(size_t)m], 1e-6) << k << " " << m;
    }
    // A percent of 0 and a missing reference leave the picture; so does a reference just short of white.
    OutputTarget = outputToBitmap;
    ContourSettings.plasticZoneDithering = 0;
    std::vector<float> image = {0, 0, 0}, nearWhite = {1, 0.9999f, 1};
    tintImageAgainstReference(0, image.data(), nullptr, 1, 1, 1);
    tintImageAgainstReference(0, image.data(), nearWhite.data(), 1, 1, 1);
    ContourSettings.waterDimPercent = 0;
    const std::vector<float> whiteReference = {1, 1, 1};
    tintImageAgainstReference(0, image.data(), whiteReference.data(), 1, 1, 1);
    EXPECT_EQ(image, (std::vector<float>{0, 0, 0}));
    // A fade never passes white.
    ContourSettings.waterDimPercent = 30;
    image = {1, 1, 0.5f};
    tintImageAgainstReference(0, image.data(), whiteReference.data(), 1, 1, 1);
    EXPECT_LE(image[0], 1.0f);
    EXPECT_NEAR(image[0], 1.0f, 1e-6);
    EXPECT_NEAR(image[2], 0.65f, 1e-6);
    ContourSettings = keptSettings;
    OutputTarget = keptTarget;
}

// The frames read their pixels back as bytes: each byte is the one drawn, in the view
// image's order (blue, green, red), and stands for the very float the float read-back
// gives for it, so that a tint worked on it comes out as on the floats.
TEST_F(GlContext, TheByteReadBackHoldsTheDrawnBytesAndTheFloatsTheyStandFor) {
    beginGlFrame(1, 0);
    ASSERT_TRUE(isGlFrameOpen());
    // Every byte in every channel, the channels running differently: 64 x 4 pixels.
    std::vector<uint8_t> drawn(64 * 4 * 4);
    for (int v = 0; v < 256; ++v) {
        uint8_t* p = &drawn[(size_t)(4 * v)];
        p[0] = (uint8_t)v, p[1] = (uint8_t)(255 - v), p[2] = (uint8_t)((v * 7) & 255), p[3] = 255;
    }
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);
    glRasterPos2f(-1, -1);
    glDrawPixels(64, 4, GL_BGRA, GL_UNSIGNED_BYTE, drawn.data());
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glFinish();
    uint8_t* bytes = readBackColourBytes();
    float* floats = readBackColourBuffer();
    int32_t wrongBytes = 0, wrongFloats = 0, wrongImageBytes = 0;
    for (int v = 0; v < 256; ++v)
        for (int c = 0; c < 3; ++c) {
            const uint8_t b = drawn[(size_t)(4 * v + c)];
            const float f = floats[3 * v + 2 - c];
            wrongBytes += bytes[4 * v + c] != b;
            wrongFloats += f != readBackByteAsFloat(b);
            wrongImageBytes += viewImageByte(f) != b;
        }
    EXPECT_EQ(wrongBytes, 0);
    EXPECT_EQ(wrongFloats, 0);
    EXPECT_EQ(wrongImageBytes, 0);
    freeBlock(bytes);
    freeBlock(floats);
    endGlFrame(nullptr, glFrameCopy);
}

// A cover panel over a black line farther away: the panel's edges are black in every mode,
// the rungs only between two marked nodes; inside the panel the far line stays black with
// the edges alone, turns white (255) under the opaque fill and 0.7 white over black
// (178.5) under the translucent one; beside the panel it stays black. Without stencil bits
// the edges are two pixels wide.
TEST_F(GlContext, ACoverPanelHidesWhatLiesBehindItByItsModeAndDrawsOnlyMarkedRungs) {
    // Pixel centres of the 64 x 48 viewport in the identity projection.
    auto ndcX = [](int column) { return (column + 0.5) / 32.0 - 1.0; };
    auto ndcY = [](int row) { return (row + 0.5) / 24.0 - 1.0; };
    Node p[4]{};
    const int columns[4] = {16, 48, 48, 16}, rows[4] = {12, 12, 36, 36};
    for (int i = 0; i < 4; ++i) {
        p[i].coordinates[0] = ndcX(columns[i]);
        p[i].coordinates[1] = ndcY(rows[i]);
    }
    const int32_t bits = stencilBitCount;
    ASSERT_GT(bits, 0);
    struct Case {
        int16_t mode;
        uint8_t marked;
        int32_t stencil;
        int inside;     // the far line's pixel inside the panel
        int rung;       // the rung p0-p1
        int railInk;    // dark pixels across the rail p1-p2
    };
    const Case cases[] = {{coverPanelEdges, 1, bits, 0, 0, 1},        {coverPanelOpaque, 1, bits, 255, 0, 1},
                          {coverPanelTranslucent, 1, bits, 178, 0, 1}, {coverPanelOpaque, 0, bits, 255, 255, 1},
                          {coverPanelEdges, 0, bits, 0, 255, 1},       {coverPanelOpaque, 1, 0, 255, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " marked " << (int)c.marked << " stencil " << c.stencil);
        stencilBitCount = c.stencil;
        p[0].coverEdgeMark = p[1].coverEdgeMark = c.marked;
        p[2].coverEdgeMark = p[3].coverEdgeMark = 1;
        beginGlFrame(1, 1);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        selectBlackPen();
        applyPenColorToGl();
        glLineWidth(1);
        glBegin(GL_LINES);
        glVertex3d(ndcX(2), ndcY(24), 0.5);
        glVertex3d(ndcX(62), ndcY(24), 0.5);
        glEnd();
        setCoverPanelStencil(c.mode);
        drawCoverPanel(&p[0], &p[1], &p[2], &p[3], c.mode);
        setCoverPanelStencil(coverPanelEdges);
        std::vector<uint8_t> pixels(64 * 48 * 3);
        glReadPixels(0, 0, 64, 48, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        endGlFrame(nullptr, glFrameCopy);
        auto at = [&pixels](int x, int y) { return (int)pixels[(size_t)(y * 64 + x) * 3]; };
        EXPECT_NEAR(at(32, 24), c.inside, 1) << "the far line inside the panel";
        EXPECT_EQ(at(58, 24), 0) << "the far line beside the panel";
        EXPECT_EQ(at(16, 30), 0) << "the rail p0-p3";
        EXPECT_EQ(at(40, 36), 0) << "the rung p3-p2, both ends marked";
        EXPECT_EQ(at(40, 12), c.rung) << "the rung p0-p1";
        int ink = 0;
        for (int x = 44; x <= 52; ++x) ink += at(x, 30) < 128;
        EXPECT_EQ(ink, c.railInk) << "across the rail p1-p2";
    }
    stencilBitCount = bits;
}

}  // namespace
