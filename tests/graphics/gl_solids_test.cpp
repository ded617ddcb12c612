// The OpenGL solid pieces (frames that are rotations in every direction, outward side
// normals, nothing for zero lengths), the planar shadow projection and its bounds, the
// fixed-size symbols, the light kinds and the depth-queuing factors.
#include <gtest/gtest.h>

#include "geometry/curve_display_points.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/surface_primitives.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/rendering/primitive_drawing.h"
#include "graphics/rendering/depth_cueing.h"
#include "graphics/rendering/gl_diagram_fill.h"
#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/gl_solids.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/greenhouse_covers.h"
#include "graphics/rendering/greenhouse_scene.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "tests/model/model_fixture.h"
#include "tests/support/test_support.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

double det3(const double r[3][3]) {
    return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
           r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
}

void expectRotation(const double r[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double d = 0;
            for (int k = 0; k < 3; ++k) d += r[i][k] * r[j][k];
            EXPECT_NEAR(d, i == j ? 1 : 0, 1e-12) << "rows " << i << ", " << j;
        }
    EXPECT_NEAR(det3(r), 1, 1e-12);
}

struct Segment {
    double first[3], second[3];
};
// Oblique, along +z and -z, horizontal, and within 1e-6 of vertical.
const Segment segments[] = {{{1, 2, 3}, {4, -2, 9}},   {{0, 0, 0}, {0, 0, 5}},     {{0, 0, 5}, {0, 0, 0}},
                            {{0, 0, 0}, {0, 3, 0}},    {{1, 1, 1}, {1 + 1e-8, 1, 4}}, {{0, 0, 0}, {-2, 0, -0.5}}};

void unit(const double a[3], const double b[3], double u[3]) {
    const double l = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
    for (int k = 0; k < 3; ++k) u[k] = (b[k] - a[k]) / l;
}

// Vertices OpenGL would draw, by feedback (x, y, z per vertex of each token).
class Feedback {
public:
    Feedback() : buffer(100000) {
        glFeedbackBuffer((GLsizei)buffer.size(), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
    }
    int finish() { return glRenderMode(GL_RENDER); }
    std::vector<GLfloat> buffer;
};

class GlSolids : public EmptyModel {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        EmptyModel::SetUp();
        ASSERT_TRUE(openViewGlContext(64, 48));
        openGlOn = 1;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) ViewState.orientation[i][j] = i == j ? 1.0 : 0.0;
        for (int i = 0; i < 16; ++i) glView.modelview[i] = i % 5 == 0 ? 1 : 0;
        keptScale = ViewState.mainScale;
    }
    void TearDown() override {
        ViewState.mainScale = keptScale;
        closeViewGlContext();
        setLightSourceDefaults();
        EmptyModel::TearDown();
    }
    double keptScale = 1;
};

}  // namespace

TEST_F(GlSolids, CylinderAndBarFramesAreRotationsAlongTheSegmentInEveryDirection) {
    for (const Segment& s : segments) {
        SCOPED_TRACE(testing::Message() << "to " << s.second[0] << ", " << s.second[1] << ", " << s.second[2]);
        double u[3], r[3][3];
        unit(s.first, s.second, u);
        ASSERT_TRUE(computeCylinderFrame(s.first, s.second, r));
        expectRotation(r);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(r[2][k], -u[k], 1e-6) << "the cylinder runs from the second point back";
        double quads[4][4][3];
        ASSERT_TRUE(computeBarSideQuads(s.first, s.second, 0.4, 0.2, quads));
        expectRotation(glSolids.axisRotation);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(glSolids.axisRotation[2][k], u[k], 1e-6) << "the bar's axes end along it";
    }
    // The vertical cylinder of (0, 0, 0) to (0, 0, 5): x turned back, z down from 5.
    double r[3][3];
    computeCylinderFrame(segments[1].first, segments[1].second, r);
    const double expected[3][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(r[i][k], expected[i][k]) << i << k;
}

TEST_F(GlSolids, TheCylinderStandsOnItsSecondPointAndTheBarsSidesFaceOutward) {
    GLUquadric* q = gluNewQuadric();
    const Segment& s = segments[1];
    ASSERT_TRUE(drawCylinderBetweenPoints(q, s.first, s.second, 1, 1, 8));
    double m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    EXPECT_DOUBLE_EQ(m[12], 0);
    EXPECT_DOUBLE_EQ(m[14], 5);
    EXPECT_DOUBLE_EQ(m[10], -1) << "its height runs down to the first point";
    gluDeleteQuadric(q);

    for (const Segment& seg : segments) {
        SCOPED_TRACE(testing::Message() << "to " << seg.second[0] << ", " << seg.second[1] << ", " << seg.second[2]);
        double quads[4][4][3], u[3];
        unit(seg.first, seg.second, u);
        ASSERT_TRUE(computeBarSideQuads(seg.first, seg.second, 0.4, 0.2, quads));
        for (int k = 0; k < 4; ++k) {
            // The normal of the first three corners and the face's middle off the axis.
            double ab[3], bc[3], n[3], mid[3];
            for (int i = 0; i < 3; ++i) {
                ab[i] = quads[k][1][i] - quads[k][0][i], bc[i] = quads[k][2][i] - quads[k][1][i];
                mid[i] = (quads[k][0][i] + quads[k][3][i]) / 2 - seg.first[i];
            }
            n[0] = ab[1] * bc[2] - ab[2] * bc[1], n[1] = ab[2] * bc[0] - ab[0] * bc[2], n[2] = ab[0] * bc[1] - ab[1] * bc[0];
            EXPECT_GT(n[0] * mid[0] + n[1] * mid[1] + n[2] * mid[2], 0) << "side " << k << " faces outward";
            const double along = mid[0] * u[0] + mid[1] * u[1] + mid[2] * u[2];
            EXPECT_NEAR(along, 0, 1e-9);
            const double off = std::sqrt(mid[0] * mid[0] + mid[1] * mid[1] + mid[2] * mid[2]);
            EXPECT_NEAR(off, k % 2 == 0 ? 0.2 : 0.1, 1e-9) << "half the width, then half the height";
        }
    }
}

TEST_F(GlSolids, ZeroLengthPiecesDrawNothingAndLeaveTheFrameAlone) {
    const double p[3] = {1, 2, 3}, normal[3] = {0, 0, 1};
    double quads[4][4][3], corners[4][3], r[3][3];
    computeBarSideQuads(segments[0].first, segments[0].second, 1, 1, quads);
    double kept[3][3];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) kept[i][k] = glSolids.axisRotation[i][k];
    EXPECT_FALSE(computeCylinderFrame(p, p, r));
    EXPECT_FALSE(computeBarSideQuads(p, p, 1, 1, quads));
    EXPECT_FALSE(computeStripQuad(p, p, 1, normal, corners));
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(glSolids.axisRotation[i][k], kept[i][k]);
    GLUquadric* q = gluNewQuadric();
    Feedback fb;
    EXPECT_FALSE(drawCylinderBetweenPoints(q, p, p, 1, 1, 8));
    drawBarSides(p, p, 1, 1);
    drawBarSidesWithShadowBounds(p, p, 1, 1);
    drawStripWithShadowBounds(p, p, 1, normal);
    EXPECT_EQ(fb.finish(), 0) << "nothing reached OpenGL";
    gluDeleteQuadric(q);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A cover strip of no length: no division by zero reaches the picture.
TEST_F(GlSolids, AStripOfNoLengthHasNoNormal) {
    const double a[3] = {0.3, 0.4, 0.7}, b[3] = {0, 0, 0.2};
    double n[3];
    computeStripNormal(a, b, n);
    EXPECT_NEAR(n[0], 0.8, 1e-12);
    EXPECT_NEAR(n[1], 0.6, 1e-12);
    EXPECT_EQ(n[2], 0);
    // The same point twice, or apart only along the house: no normal, and a finite vertex.
    const double along[3] = {0.3, 0.4, 0.9};
    for (const double* other : {a, along}) {
        computeStripNormal(a, other, n);
        for (double v : n) EXPECT_EQ(v, 0);
        Feedback fb;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBegin(GL_POINTS);
        const double centre[2] = {0, 0};
        emitCoverVertex(a, n, 0.5, centre);
        glEnd();
        ASSERT_EQ(fb.finish(), 4);
        EXPECT_EQ(fb.buffer[0], (GLfloat)GL_POINT_TOKEN);
        for (int k = 1; k < 4; ++k) EXPECT_TRUE(std::isfinite(fb.buffer[k])) << k;
        GLfloat normal[4] = {};
        glGetFloatv(GL_CURRENT_NORMAL, normal);
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(normal[k])) << k;
    }
}

TEST_F(GlSolids, AStripLiesAcrossItsNormalAndOneAlongTheNormalHasNoArea) {
    const double a[3] = {0, 0, 0}, b[3] = {4, 0, 0}, normal[3] = {0, 0, 2};
    double c[4][3];
    ASSERT_TRUE(computeStripQuad(a, b, 0.5, normal, c));
    // e x n = (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
    const double expected[4][3] = {{0, -0.5, 0}, {0, 0.5, 0}, {4, 0.5, 0}, {4, -0.5, 0}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[i][k], expected[i][k], 1e-15) << i << k;
    const double up[3] = {0, 0, 3}, along[3] = {1e-6, 0, 1};
    ASSERT_TRUE(computeStripQuad(a, up, 0.5, along, c));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(c[0][k], a[k]);
        EXPECT_EQ(c[1][k], a[k]);
        EXPECT_EQ(c[2][k], up[k]);
        EXPECT_EQ(c[3][k], up[k]);
    }
}

TEST_F(GlSolids, TheShadowMatrixFlattensAlongTheLightOntoThePlaneAndKeepsItsPoints) {
    struct Case {
        double light[3], plane[4];
    };
    const Case cases[] = {{{1, 1, 0}, {0, 1, 0, -0.5}}, {{0.3, 2, -0.7}, {0, 1, 0, 0}}, {{1, -2, 3}, {1, 1, 1, -2}}};
    const double points[][3] = {{1, 2, 3}, {-4, 7, 0.5}, {0, 0, 0}, {10, -3, 2}};
    for (const Case& c : cases) {
        buildPlanarShadowMatrix(c.light, c.plane, glSolids.shadowMatrix);
        const double* P = c.plane;
        for (const auto& p : points) {
            double q[3];
            ASSERT_TRUE(transformByShadowMatrix(p, q));
            EXPECT_NEAR(P[0] * q[0] + P[1] * q[1] + P[2] * q[2] + P[3], 0, 1e-12) << "on the plane";
            const double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
            const double* L = c.light;
            const double x[3] = {d[1] * L[2] - d[2] * L[1], d[2] * L[0] - d[0] * L[2], d[0] * L[1] - d[1] * L[0]};
            for (double v : x) EXPECT_NEAR(v, 0, 1e-12) << "moved along the light";
            // Its foot on the plane stays where it is.
            double again[3];
            transformByShadowMatrix(q, again);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(again[k], q[k], 1e-12);
        }
    }
    // A light within the plane has no shadow there.
    const double flat[3] = {1, 0, 0}, floor[4] = {0, 1, 0, 0}, p[3] = {1, 1, 1};
    buildPlanarShadowMatrix(flat, floor, glSolids.shadowMatrix);
    double q[3] = {7, 7, 7};
    EXPECT_FALSE(transformByShadowMatrix(p, q));
    EXPECT_EQ(q[0], 7);
}

// The ground box under a 6 x 10 floor: each side's normal points out of the box across
// its own side, in the floor's corner order (left, first), (left, last), (right, last),
// (right, first) and in the reverse one.
TEST_F(GlSolids, EachGroundBoxSideFacesOutOfTheBoxAcrossItsOwnSide) {
    struct Case {
        double corners[4][3];
        double normals[4][3];
    };
    const Case cases[] = {
        {{{-3, 0, 0}, {-3, 0, 10}, {3, 0, 10}, {3, 0, 0}}, {{-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}}},
        {{{3, 0, 0}, {3, 0, 10}, {-3, 0, 10}, {-3, 0, 0}}, {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}}},
    };
    for (const Case& c : cases)
        for (int k = 0; k < 4; ++k) {
            double n[3];
            groundBoxSideNormal(c.corners, k, n);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(n[i], c.normals[k][i], 1e-15) << "side " << k << " axis " << i;
        }
}

TEST_F(GlSolids, ShadowBoundsHoldEveryProjectedCorner) {
    const double light[3] = {0.5, 1, 0.25}, plane[4] = {0, 1, 0, 0};
    buildPlanarShadowMatrix(light, plane, glSolids.shadowMatrix);
    resetShadowBounds();
    const double a[3] = {0, 1, 0}, b[3] = {2, 3, 1}, c[3] = {-1, 2, 2}, d[3] = {-1, 2, 5}, n[3] = {0, 1, 0};
    drawBarSidesWithShadowBounds(a, b, 0.3, 0.2);
    drawStripWithShadowBounds(c, d, 0.4, n);
    std::vector<std::array<double, 3>> corners;
    double quads[4][4][3], strip[4][3];
    computeBarSideQuads(a, b, 0.3, 0.2, quads);
    for (auto& quad : quads)
        for (auto& p : quad) corners.push_back({p[0], p[1], p[2]});
    computeStripQuad(c, d, 0.4, n, strip);
    for (auto& p : strip) corners.push_back({p[0], p[1], p[2]});
    double lo[3] = {1e29, 1e29, 1e29}, hi[3] = {-1e29, -1e29, -1e29};
    for (auto& p : corners) {
        double q[3];
        transformByShadowMatrix(p.data(), q);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(q[k], glSolids.shadowBoundsMin[k] - 1e-12);
            EXPECT_LE(q[k], glSolids.shadowBoundsMax[k] + 1e-12);
            lo[k] = std::fmin(lo[k], q[k]), hi[k] = std::fmax(hi[k], q[k]);
        }
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(glSolids.shadowBoundsMin[k], lo[k], 1e-12) << "no wider than the corners";
        EXPECT_NEAR(glSolids.shadowBoundsMax[k], hi[k], 1e-12);
    }
    EXPECT_NEAR(hi[1], 0, 1e-12);
}

// With identity matrices and a 2 x 2 viewport, feedback window x, y are model x, y plus 1:
// model lengths times mainScale are the pixels the symbol covers in the view.
TEST_F(GlSolids, CirclesAndLineArrowsKeepTheirPixelSizeAtEveryZoom) {
    glViewport(0, 0, 2, 2);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double centre[3] = {0.01, -0.02, 0}, axis[3] = {0, 0, 1}, right[3] = {1, 0, 0};
    for (double zoom : {100.0, 400.0}) {
        SCOPED_TRACE(zoom);
        ViewState.mainScale = zoom;
        Feedback fb;
        drawAxisCircle(centre, 30, axis);
        const int n = fb.finish();
        int vertices = 0;
        for (int i = 0; i < n;) {
            const GLfloat token = fb.buffer[i++];
            const int count = token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN ? 2 : 0;
            ASSERT_EQ(count, 2);
            for (int v = 0; v < count; ++v, i += 3) {
                const double dx = fb.buffer[i] - 1 - centre[0], dy = fb.buffer[i + 1] - 1 - centre[1];
                EXPECT_NEAR(std::hypot(dx, dy) * zoom, 30, 1e-3);
                ++vertices;
            }
        }
        EXPECT_EQ(vertices, 40) << "20 sides";

        Feedback arrow;
        const double base[3] = {-0.2, 0, 0};
        drawLineArrow(base, right, 50, 0.2);
        const int m = arrow.finish();
        ASSERT_EQ(m, 3 * 7) << "the shaft and two barbs";
        EXPECT_NEAR((arrow.buffer[4] - arrow.buffer[1]) * zoom, 50, 1e-3);
    }
}

TEST_F(GlSolids, ArrowBarbsStandAtTheHeadPointAcrossTheArrowAndMeetAtTheTipWithoutAHead) {
    const double base[3] = {0, 0, 0}, tip[3] = {10, 0, 0};
    double barbs[2][3];
    computeArrowBarbs(base, tip, 22, 0.0, barbs);
    for (const auto& b : barbs)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(b[k], tip[k], 1e-12);
    computeArrowBarbs(base, tip, 22, 0.3, barbs);
    // Head point at 7, half width tan 22 degrees times 3, in the view plane (y) for a view along z.
    const double w = std::tan(22 * M_PI / 180) * 3;
    for (int b = 0; b < 2; ++b) {
        EXPECT_NEAR(barbs[b][0], 7, 1e-12);
        EXPECT_NEAR(std::hypot(barbs[b][1], barbs[b][2]), w, 1e-12);
        EXPECT_NEAR(barbs[b][2], 0, 1e-12) << "turned into the view plane";
    }
    EXPECT_NEAR(barbs[0][1], -barbs[1][1], 1e-12);
}

TEST_F(GlSolids, EachLightKindSetsItsColoursAndAnUnknownKindNone) {
    struct Expected {
        int16_t kind;
        float d0[4], a0[4], s0[4], d1[4], a1[4], s1[4];
    };
    const float* cv = coverMaterialColor;
    const Expected kinds[] = {
        {1, {0.9f, 0.9f, 0.9f, 0}, {0.35f, 0.35f, 0.35f, 1}, {0.9f, 0.9f, 0.9f, 0}, {0.72f, 0.72f, 0.72f, 0},
         {0.35f, 0.35f, 0.35f, 1}, {0.8f, 0.8f, 0.8f, 0}},
        {2, {cv[0], cv[1], cv[2], cv[3]}, {0.5f * cv[0], 0.5f * cv[1], 0.5f * cv[2], cv[3]}, {cv[0], cv[1], cv[2], cv[3]},
         {0.8f * cv[0], 0.8f * cv[1], 0.8f * cv[2], 0.8f * cv[3]}, {0.5f * cv[0], 0.5f * cv[1], 0.5f * cv[2], cv[3]},
         {0.8f * cv[0], 0.8f * cv[1], 0.8f * cv[2], 0.8f * cv[3]}},
        {3, {0.7f, 0.8f, 1, 1}, {0.1f, 0.1f, 0.1f, 0}, {0.7f, 0.8f, 1, 1}, {0.7f, 0.8f, 1, 1}, {0.1f, 0.1f, 0.1f, 0},
         {0.7f, 0.8f, 1, 1}},
        {4, {0.1f, 0.6f, 0.4f, 1}, {0.1f, 0.1f, 0.1f, 0}, {0.1f, 0.6f, 0.4f, 1}, {0.1f, 0.6f, 0.4f, 1},
         {0.1f, 0.1f, 0.1f, 0}, {0.1f, 0.6f, 0.4f, 1}},
        {5, {0.9f, 0.9f, 0, 0}, {0.35f, 0.35f, 0.35f, 1}, {0.9f, 0.9f, 0, 0}, {0.72f, 0.72f, 0, 0},
         {0.35f, 0.35f, 0.35f, 1}, {0.8f, 0.8f, 0.8f, 0}},
    };
    auto expectLight = [](GLenum light, GLenum what, const float* want, const char* name) {
        float got[4];
        glGetLightfv(light, what, got);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-6) << name << " " << k;
    };
    for (const Expected& e : kinds) {
        SCOPED_TRACE(e.kind);
        setUpLightKind(e.kind);
        expectLight(GL_LIGHT0, GL_DIFFUSE, e.d0, "light 0 diffuse");
        expectLight(GL_LIGHT0, GL_AMBIENT, e.a0, "light 0 ambient");
        expectLight(GL_LIGHT0, GL_SPECULAR, e.s0, "light 0 specular");
        expectLight(GL_LIGHT1, GL_DIFFUSE, e.d1, "light 1 diffuse");
        expectLight(GL_LIGHT1, GL_AMBIENT, e.a1, "light 1 ambient");
        expectLight(GL_LIGHT1, GL_SPECULAR, e.s1, "light 1 specular");
    }
    // Kind 6 after kind 4: the green stays, and the switches are on all the same.
    setUpLightKind(4);
    glDisable(GL_LIGHTING), glDisable(GL_LIGHT0), glDisable(GL_LIGHT1), glDisable(GL_COLOR_MATERIAL);
    setUpLightKind(6);
    expectLight(GL_LIGHT0, GL_DIFFUSE, kinds[3].d0, "kept diffuse");
    expectLight(GL_LIGHT1, GL_AMBIENT, kinds[3].a1, "kept ambient");
    for (GLenum cap : {GL_LIGHTING, GL_LIGHT0, GL_LIGHT1, GL_COLOR_MATERIAL}) EXPECT_TRUE(glIsEnabled(cap));
}

// The cover list lights the film with the cover light whatever lights came before it:
// light 0 in the cover colour, its ambient half of it, light 1 at 0.8 of it.
TEST_F(GlSolids, TheCoverListLightsTheFilmWithTheCoverLight) {
    setUpLightKind(1);
    buildCoverList();
    glCallList(coverDisplayList);
    const float* cv = coverMaterialColor;
    const float d0[4] = {cv[0], cv[1], cv[2], cv[3]}, a0[4] = {0.5f * cv[0], 0.5f * cv[1], 0.5f * cv[2], cv[3]};
    const float d1[4] = {0.8f * cv[0], 0.8f * cv[1], 0.8f * cv[2], 0.8f * cv[3]};
    float got[3][4];
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, got[0]);
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, got[1]);
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, got[2]);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(got[0][k], d0[k], 1e-6) << k;
        EXPECT_NEAR(got[1][k], a0[k], 1e-6) << k;
        EXPECT_NEAR(got[2][k], d1[k], 1e-6) << k;
    }
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

TEST_F(GlSolids, DepthQueuingRunsFromATenthFarthestToOneNearestAndOneDepthGivesOne) {
    analysisSetup.CoordinateCount = 3;
    Node* nodes[3] = {node(0, 0, -4), node(0, 0, 6), node(0, 0, 1)};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ViewState.scaledView[i][j] = i == j ? 2.0 : 0.0;
    depthCueRange.queuingColorOn = 0;
    nodes[0]->screenCoordinates[2] = 123;
    computeDepthQueuingFactors();
    EXPECT_EQ(nodes[0]->screenCoordinates[2], 123) << "off: nothing changes";
    depthCueRange.queuingColorOn = 1;
    computeDepthQueuingFactors();
    EXPECT_NEAR(nodes[0]->screenCoordinates[2], 0.1, 1e-15);
    EXPECT_NEAR(nodes[1]->screenCoordinates[2], 1.0, 1e-15);
    EXPECT_NEAR(nodes[2]->screenCoordinates[2], 0.1 + 0.9 * 0.5, 1e-15);
    for (Node* n : nodes) n->coordinates[2] = 2;
    computeDepthQueuingFactors();
    for (Node* n : nodes) EXPECT_EQ(n->screenCoordinates[2], 1.0);
    depthCueRange.queuingColorOn = 0;
}

namespace {

// Polygons and lines in the order OpenGL got them, in model x, y (identity matrices, a
// 2 x 2 viewport: window coordinates less 1).
struct FedBack {
    std::vector<std::vector<std::array<double, 2>>> polygons;
    std::vector<char> order;   // 'p' polygon, 'l' line
};

FedBack readFeedback(const std::vector<GLfloat>& buffer, int n) {
    FedBack out;
    for (int i = 0; i < n;) {
        const GLfloat token = buffer[(size_t)i++];
        int count = 0;
        if (token == GL_POLYGON_TOKEN) count = (int)buffer[(size_t)i++];
        else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) count = 2;
        else if (token == GL_PASS_THROUGH_TOKEN) { ++i; continue; }
        std::vector<std::array<double, 2>> vertices;
        for (int v = 0; v < count; ++v, i += 3) vertices.push_back({buffer[(size_t)i] - 1.0, buffer[(size_t)i + 1] - 1.0});
        if (token == GL_POLYGON_TOKEN) out.polygons.push_back(vertices);
        out.order.push_back(token == GL_POLYGON_TOKEN ? 'p' : 'l');
    }
    return out;
}

double areaOf(const std::vector<std::array<double, 2>>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto &u = p[i], &v = p[(i + 1) % p.size()];
        a += u[0] * v[1] - v[0] * u[1];
    }
    return std::fabs(a) / 2;
}

// A diagram of the values over the axis (-0.9, 0)-(0.9, 0), offset along y.
void fillDiagramBuffer(const std::vector<double>& t, const std::vector<double>& v) {
    CurvePointBuffer.pointCount = 0;
    growCurvePointBuffer();
    CurvePointBuffer.pointCount = (int32_t)t.size();
    growCurvePointBuffer();
    for (size_t i = 0; i < t.size(); ++i) {
        CurvePointBuffer.parameters[i] = t[i];
        CurvePointBuffer.values[i] = v[i];
        CurvePointBuffer.points[i][0] = -0.9 + 1.8 * t[i];
        CurvePointBuffer.points[i][1] = v[i];
        CurvePointBuffer.points[i][2] = 0;
    }
}

}  // namespace

// A linear diagram from 0.2 to -0.3 crosses zero at 0.2 / 0.5 = 0.4 of the member: two
// triangles meet there on the axis, and their areas add up to the integral of |v|,
// 1.8 (0.4 x 0.2 + 0.6 x 0.3) / 2 = 0.234. A sampled parabola crossing zero twice fills
// within 2 % of its closed-form integral. The fill is drawn before the outline and the
// axis and once more after them (for the depth buffer).
TEST_F(GlSolids, ADiagramCrossingZeroFillsTwoTrianglesMeetingAtTheCrossing) {
    glViewport(0, 0, 2, 2);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double a0[3] = {-0.9, 0, 0}, a1[3] = {0.9, 0, 0};
    glDiagramFill = GlDiagramFillRecord{1, 1, 1, 1};
    fillDiagramBuffer({0, 1}, {0.2, -0.3});
    {
        Feedback fb;
        fillMemberDiagramArea(a0, a1);
        const FedBack got = readFeedback(fb.buffer, fb.finish());
        ASSERT_EQ(got.polygons.size(), 2u);
        for (const auto& triangle : got.polygons) {
            ASSERT_EQ(triangle.size(), 3u);
            EXPECT_NEAR(triangle[2][0], -0.9 + 1.8 * 0.4, 1e-6) << "the crossing on the axis";
            EXPECT_NEAR(triangle[2][1], 0, 1e-6);
        }
        EXPECT_NEAR(areaOf(got.polygons[0]) + areaOf(got.polygons[1]), 0.234, 0.234 * 1e-5);
    }
    // Kind 4 never splits: one quad of the ends (fed back as OpenGL's two triangles),
    // no corner at the crossing.
    glDiagramFill.diagramKind = diagramKindFilledWhole;
    {
        Feedback fb;
        fillMemberDiagramArea(a0, a1);
        const FedBack got = readFeedback(fb.buffer, fb.finish());
        ASSERT_FALSE(got.polygons.empty());
        for (const auto& p : got.polygons)
            for (const auto& q : p) EXPECT_GT(std::fabs(q[0] - (-0.9 + 1.8 * 0.4)), 1e-3);
    }
    glDiagramFill.diagramKind = 1;
    // v = 0.5 (t - a)(t - b) sampled at 41 points, one of them repeated (no fill), with its
    // zeros between samples.
    const double za = 0.26, zb = 0.74;
    std::vector<double> t, v;
    for (int i = 0; i <= 40; ++i) {
        t.push_back(i / 40.0);
        if (i == 20) t.push_back(0.5);
    }
    for (double x : t) v.push_back(0.5 * (x - za) * (x - zb));
    fillDiagramBuffer(t, v);
    // With F(t) = t^3 / 3 - (a + b) t^2 / 2 + a b t, the integral of |(t - a)(t - b)| over
    // [0, 1] is 2 F(a) - 2 F(b) + F(1); times 0.5 and the member's 1.8.
    auto F = [&](double x) { return x * x * x / 3 - (za + zb) * x * x / 2 + za * zb * x; };
    const double exact = 0.5 * 1.8 * (2 * F(za) - 2 * F(zb) + F(1));
    Feedback fb;
    drawMemberDiagramGl(a0, a1);
    const FedBack got = readFeedback(fb.buffer, fb.finish());
    double area = 0;
    size_t fills = 0;
    for (const auto& p : got.polygons) area += areaOf(p);
    for (char c : got.order) fills += c == 'p';
    EXPECT_NEAR(area / 2, exact, 0.02 * exact) << "the fill is drawn twice";
    // 38 quads of one sign (two triangles each as fed back) and the two crossings' pairs, twice.
    EXPECT_EQ(fills, 2u * (38 * 2 + 4));
    // Fill, then the outline's 41 segments and the axis, then the fill again.
    const std::string order(got.order.begin(), got.order.end());
    const size_t firstLine = order.find('l'), lastLine = order.rfind('l');
    EXPECT_EQ(order.substr(firstLine, lastLine - firstLine + 1), std::string(42, 'l'));
    EXPECT_EQ(order.find('l'), fills / 2);
    glDiagramFill = GlDiagramFillRecord{0, 1, 1, 0};
}

// A lit sphere of 8 segments: 4 bands, the two at the poles of 8 triangles, the two between
// of 8 quads; every vertex on the sphere.
TEST_F(GlSolids, ALitSphereIsTrianglesAtThePolesAndQuadsBetweenOnItsRadius) {
    glViewport(0, 0, 2, 2);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Seen along z, the window x, y of a point on the sphere lie within its radius of the centre.
    const double centre[3] = {0.1, -0.2, 0};
    Feedback fb;
    drawLitSphere(centre, 0.5, 8);
    const FedBack got = readFeedback(fb.buffer, fb.finish());
    // OpenGL feeds each quad back as two triangles: 2 x 8 + 2 x 16.
    EXPECT_EQ(got.polygons.size(), 48u);
    double farthest = 0;
    for (const auto& p : got.polygons)
        for (const auto& q : p) farthest = std::fmax(farthest, std::hypot(q[0] - centre[0], q[1] - centre[1]));
    EXPECT_NEAR(farthest, 0.5, 1e-6) << "the equator's points";
}

namespace {

// Model points of the lines fed back through an orthographic box of half-size h.
std::vector<std::array<double, 3>> fedBackLineVertices(const std::vector<GLfloat>& buffer, int n, double h) {
    std::vector<std::array<double, 3>> out;
    for (int i = 0; i < n;) {
        const GLfloat token = buffer[(size_t)i++];
        if (token == GL_PASS_THROUGH_TOKEN) {
            ++i;
            continue;
        }
        int count = token == GL_POLYGON_TOKEN ? (int)buffer[(size_t)i++] : token == GL_POINT_TOKEN ? 1 : 2;
        for (int v = 0; v < count; ++v, i += 3)
            out.push_back({(buffer[(size_t)i] - 1.0) * h, (buffer[(size_t)i + 1] - 1.0) * h,
                           -(2.0 * buffer[(size_t)i + 2] - 1.0) * h});
    }
    return out;
}

}  // namespace

// A cylinder of radius 1 from (0, 0, 0) to (0, 4, 0) seen 10 degrees off its axis in an
// OpenGL frame: every line lies on a rim or a silhouette, and the far rim's back half
// shows only where the near opening shows it, inside the near rim's ellipse (the far
// centre lies 4 sin 10 = 0.69 off the near one, less than the two radii). Seen along its
// axis the rims are one circle, drawn as such.
TEST_F(GlSolids, ACylindersFarRimShowsInTheFrameOnlyThroughItsNearOpening) {
    const double pi = 3.141592653589793;
    primitiveSettings.cylinderRadius1 = primitiveSettings.cylinderRadius2 = 1;
    const double base[3] = {0, 0, 0}, top[3] = {0, 4, 0};
    ensurePickCapacity(2);
    DrawingTool.pickedPoints[0] = findOrAddPoint(base);
    DrawingTool.pickedPoints[1] = findOrAddPoint(top);
    DrawingTool.pickCount = 2;
    primitiveShapeKind = primitiveCylinder;
    createSurfacePrimitiveFromPicks();
    DrawingTool.pickCount = 0;
    ASSERT_GT(modelTables.surfacePrimitiveCount, 0);
    const SurfacePrimitive* cylinder = modelTables.surfacePrimitiveTable[modelTables.surfacePrimitiveCount - 1];
    ASSERT_EQ(cylinder->kind, primitiveCylinder);
    const double h = 5;
    ViewState.mainScale = 50;
    const uint8_t keptFlag = openGlViewFlag;
    const int16_t keptPass = polylinePass;
    openGlViewFlag = 1;
    polylinePass = passDraw;
    auto screen = [](const double p[3]) {
        std::array<double, 3> s;
        projectPointToScreen(p, s.data(), 3);
        return s;
    };
    for (double tip : {80.0, 90.0}) {
        SCOPED_TRACE(tip);
        const double angles[3] = {tip, 0, 0};
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
        makeRotationFromAngles(angles, ViewState.orientation);
        updateScaledViewMatrix();
        // The view's own matrices are loaded with it: model coordinates are wanted back.
        glViewport(0, 0, 2, 2);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-h, h, -h, h, -h, h);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        Feedback fb;
        drawCylinderPrimitive(cylinder);
        const auto vertices = fedBackLineVertices(fb.buffer, fb.finish(), h);
        ASSERT_FALSE(vertices.empty());
        const bool topIsNear = screen(top)[2] > screen(base)[2];
        const double nearY = topIsNear ? 4 : 0, farY = topIsNear ? 0 : 4;
        const double farCentre[3] = {0, farY, 0}, nearCentre[3] = {0, nearY, 0};
        const auto fc = screen(farCentre), nc = screen(nearCentre);
        // The near rim's ellipse on the screen, widened by a pixel.
        std::vector<std::array<double, 3>> nearRim;
        for (int i = 0; i < 720; ++i) {
            const double p[3] = {std::cos(i * pi / 360), nearY, std::sin(i * pi / 360)};
            auto q = screen(p);
            const double dx = q[0] - nc[0], dy = q[1] - nc[1], r = std::hypot(dx, dy);
            if (r > 0) q[0] += dx / r, q[1] += dy / r;
            nearRim.push_back(q);
        }
        auto insideNearRim = [&](const std::array<double, 3>& q) {
            bool inside = false;
            for (size_t a = 0, b = nearRim.size() - 1; a < nearRim.size(); b = a++) {
                const auto &u = nearRim[a], &v = nearRim[b];
                if ((u[1] > q[1]) != (v[1] > q[1]) && q[0] < u[0] + (q[1] - u[1]) * (v[0] - u[0]) / (v[1] - u[1]))
                    inside = !inside;
            }
            return inside;
        };
        int32_t backOfFarRim = 0, outside = 0, offTheRims = 0;
        for (const auto& v : vertices) {
            const double radial = std::hypot(v[0], v[2]);
            const bool onFarRim = std::fabs(v[1] - farY) < 1e-3 && std::fabs(radial - 1) < 1e-3;
            const bool onNearRim = std::fabs(v[1] - nearY) < 1e-3 && std::fabs(radial - 1) < 1e-3;
            // Silhouettes are generator lines, at unit distance from the axis.
            if (!onFarRim && !onNearRim && std::fabs(radial - 1) > 1e-3) ++offTheRims;
            if (!onFarRim) continue;
            const auto q = screen(v.data());
            if (q[2] - fc[2] > -0.1 * ViewState.mainScale) continue;
            ++backOfFarRim;
            outside += !insideNearRim(q);
        }
        EXPECT_EQ(offTheRims, 0);
        EXPECT_EQ(outside, 0) << "of " << backOfFarRim << " points of the far rim's back half";
        if (tip == 80.0) EXPECT_GT(backOfFarRim, 10) << "the lens shows the far rim's back";
    }
    openGlViewFlag = keptFlag;
    polylinePass = keptPass;
    ViewState.mainScale = keptScale;
}

// A cone from a rim of radius 2 to one of radius 1, 4 apart, looked into from its wide end
// at angles about the one where the narrow far rim's outline just fits inside the wide near
// one (4 tan a = 2 - 1: a = 14.04 degrees off the axis). On both sides of it and on it the
// whole narrow rim shows, through the opening or as a closed rim, with no point off the rims
// and their generators and none undefined. A cone whose ends meet draws its two rims about
// the one centre and nothing else.
TEST_F(GlSolids, AConesFarRimShowsWholeWhereItsOutlineFitsInsideTheNearOneAndACylinderOfNoLengthIsItsRim) {
    const double pi = 3.141592653589793;
    const double boundary = 90 - std::atan(0.25) * 180 / pi;
    struct Case {
        const char* name;
        double tip;
        bool noLength, wholeRimShows;
    };
    // Just short of the fit the lens's arc cosines are within 1e-5 of their ends.
    const Case cases[] = {{"outlines crossing", boundary - 0.5, false, false},
                          {"outlines all but touching", boundary - 1e-4, false, true},
                          {"outlines touching", boundary, false, true},
                          {"outline inside", boundary + 0.5, false, true},
                          {"no length", 80, true, true}};
    const double base[3] = {0, 0, 0}, top[3] = {0, 4, 0}, h = 5;
    const uint8_t keptFlag = openGlViewFlag;
    const int16_t keptPass = polylinePass;
    openGlViewFlag = 1;
    polylinePass = passDraw;
    ViewState.mainScale = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double angles[3] = {c.tip, 0, 0};
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
        makeRotationFromAngles(angles, ViewState.orientation);
        updateScaledViewMatrix();
        double sb[3], st[3];
        projectPointToScreen(base, sb, 3);
        projectPointToScreen(top, st, 3);
        const bool topIsNear = st[2] > sb[2];
        const double farY = topIsNear ? 0 : 4;
        // The far rim is the narrow one.
        primitiveSettings.cylinderRadius1 = topIsNear ? 1 : 2;
        primitiveSettings.cylinderRadius2 = topIsNear ? 2 : 1;
        ensurePickCapacity(2);
        DrawingTool.pickedPoints[0] = findOrAddPoint(base);
        DrawingTool.pickedPoints[1] = findOrAddPoint(top);
        DrawingTool.pickCount = 2;
        primitiveShapeKind = primitiveCylinder;
        createSurfacePrimitiveFromPicks();
        DrawingTool.pickCount = 0;
        ASSERT_GT(modelTables.surfacePrimitiveCount, 0);
        SurfacePrimitive* cone = modelTables.surfacePrimitiveTable[modelTables.surfacePrimitiveCount - 1];
        ASSERT_EQ(cone->kind, primitiveCylinder);
        ModelPoint* keptSecond = cone->secondPoint;
        if (c.noLength) cone->secondPoint = cone->firstPoint;
        glViewport(0, 0, 2, 2);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-h, h, -h, h, -h, h);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        Feedback fb;
        drawCylinderPrimitive(cone);
        const auto vertices = fedBackLineVertices(fb.buffer, fb.finish(), h);
        cone->secondPoint = keptSecond;
        ASSERT_FALSE(vertices.empty());
        // The radius of the cone's surface at height y.
        auto surfaceRadius = [&](double y) { return cone->radius1 + (cone->radius2 - cone->radius1) * y / 4; };
        int32_t undefined = 0, offTheSurface = 0;
        for (const auto& v : vertices) {
            if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) {
                ++undefined;
                continue;
            }
            const double radial = std::hypot(v[0], v[2]);
            // With no length both rims lie around the first point.
            const bool onSurface = c.noLength ? std::fabs(v[1]) < 1e-3 && (std::fabs(radial - cone->radius1) < 1e-3 ||
                                                                           std::fabs(radial - cone->radius2) < 1e-3)
                                              : std::fabs(radial - surfaceRadius(v[1])) < 1e-3;
            offTheSurface += !onSurface;
        }
        EXPECT_EQ(undefined, 0);
        EXPECT_EQ(offTheSurface, 0) << "of " << vertices.size();
        // Every 3 degrees of the narrow far rim (or of the narrow one of two rims around one
        // centre) lies near a drawn vertex: a rim tessellates into 160 points, 2.25 degrees
        // apart. Where the outlines cross, the near wall hides some of the far rim.
        if (!c.wholeRimShows) continue;
        const double rimY = c.noLength ? 0 : farY, rimRadius = 1;
        int32_t uncovered = 0;
        for (int i = 0; i < 360; i += 3) {
            const double p[3] = {rimRadius * std::cos(i * pi / 180), rimY, rimRadius * std::sin(i * pi / 180)};
            double nearest = 1e300;
            for (const auto& v : vertices)
                nearest = std::fmin(nearest, std::hypot(std::hypot(v[0] - p[0], v[1] - p[1]), v[2] - p[2]));
            uncovered += nearest > 0.03 * rimRadius;
        }
        EXPECT_EQ(uncovered, 0) << "of 120 points of the rim";
    }
    openGlViewFlag = keptFlag;
    polylinePass = keptPass;
}
