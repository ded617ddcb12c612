// The end faces of members of a freeform section in the shaded view: a square box
// section drawn with its hole, seen end-on through View > Get Preset View and Graphic >
// Shaded Image, in the software renderer (painted pixel by pixel through the member depth
// buffer) and in OpenGL (triangles).
#include <gtest/gtest.h>

#include "tests/graphics/view_fixture.h"
#include "tests/results/member_models.h"
#include "tests/support/user_input.h"

#include "attributes/records/boundary_sets.h"
#include "attributes/records/freeform_sections.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/section_constants.h"
#include "graphics/rendering/depth_cueing.h"
#include "graphics/rendering/face_rasteriser.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/member_section_faces.h"
#include "graphics/views/view_projection.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "results/member_rendering_dialog.h"
#include "results/member_section_faces.h"
#include "session/tool_state.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "session/view_requests.h"
#include "shell/command_dispatch.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double L = 3.0, outer = 0.4, hole = 0.2;

class FreeformMemberEnds : public ViewFixture {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setBackground(true);
    }
    void TearDown() override {
        toolState[wordPreviewOption] = 0;
        renderOversampling = supersamplingFactor = 1;
    }
    // A square box section (outer side w, hole side v; no hole when v is 0): the outer
    // square anticlockwise, the hole clockwise.
    static PropertySet* boxSection(PropertySet* set, double w, double v) {
        const double a = (w - v) / 2, b = a + v;
        const double points[16] = {0, 0, w, 0, w, w, 0, w, a, a, a, b, b, b, b, a};
        const int16_t sizes[2] = {4, 4};
        const uint8_t depths[2] = {0, 1};
        set->sectionMode = sectionModeFreeform;
        set->sectionShape = 0;
        setFreeformSectionLoops(set, v > 0 ? 2 : 1, sizes, points, depths);
        return set;
    }
    // A space frame member along X, fixed at the origin, of a square box section; with
    // second, a solid square member of side 0.3 beside it on the same axis from 2L to 3L.
    void openBoxMember(bool second = false) {
        path = testSettingsFolder() + "/box-member.mtr";
        PropertySet* set = boxSection(startMemberModel(elementFrame3d, 2.0e8, 0.3, 0.12, 0.002), outer, hole);
        double at[2][3] = {{0, 0, 0}, {L, 0, 0}};
        Node* root = addNodeAt(at[0]);
        Node* tip = addNodeAt(at[1]);
        addMember(root, tip, set);
        if (second) {
            PropertySet* solid = createPropertySet(elementFrame3d, 2);
            solid->materialModel = 1, solid->choiceFlag = 1;
            solid->parameters = set->parameters;
            boxSection(solid, 0.3, 0.0);
            const double p[3] = {2 * L, 0, 0}, q[3] = {3 * L, 0, 0};
            addMember(addNodeAt(p), addNodeAt(q), solid);
        }
        BoundarySet* fixed = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) fixed->dofFree[k] = 0, fixed->dofValue[k] = 0.0;
        root->boundarySet = fixed;
        snprintf(modelFileName, sizeof modelFileName, "%s", "box-member.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
    }
    std::string path;
};

// Looking along the member from beyond its tip, the tip's face fills the ring between the
// two squares in one colour; the hole and the ground beyond the outer square stay
// background. Without the face the tube's walls are seen edge-on and the ring is
// background too.
TEST_F(FreeformMemberEnds, TheTipFaceOfABoxSectionFillsItsRingAndLeavesItsHoleOpen) {
    openBoxMember();
    for (uint8_t gl : {0, 1}) {
        SCOPED_TRACE(gl ? "OpenGL" : "software");
        openGlOn = gl;
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Preset View", menuHandleById(menuPresetView),
                                              "Right"));
        pumpFor(100);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
        pumpFor(300);
        Picture picture = capture(gl ? "freeform-end-face-gl.png" : "freeform-end-face.png");
        auto pixel = [&](double y, double z) {
            const double point[3] = {L, y, z};
            int32_t window[2];
            projectPointToWindow(point, window);
            return picture.at(window[0], window[1]);
        };
        // The section's centre is the member's axis; the ring lies 0.1 to 0.2 from it.
        const ColorRef background = pixel(0.0, 0.0);
        int32_t side[2], centre[2];
        const double edge[3] = {L, outer / 2, 0}, axis[3] = {L, 0, 0};
        projectPointToWindow(edge, side);
        projectPointToWindow(axis, centre);
        ASSERT_GT(std::abs(side[0] - centre[0]) + std::abs(side[1] - centre[1]), 20) << "the section is drawn large";
        EXPECT_EQ(pixel(0.35, 0.0), background) << "beyond the outer square";
        EXPECT_EQ(pixel(0.0, -0.35), background);
        const double ring = (outer + hole) / 4;
        for (auto [y, z] : {std::pair{ring, 0.0}, std::pair{-ring, 0.0}, std::pair{0.0, ring}, std::pair{0.0, -ring},
                            std::pair{ring, ring}, std::pair{-ring, -ring}}) {
            SCOPED_TRACE(testing::Message() << "y " << y << " z " << z);
            EXPECT_NE(pixel(y, z), background) << "the ring of the tip's face";
        }
        // One face, one colour: no outline crosses the ring where the face is pieced
        // together (level with the hole's sides).
        const ColorRef face = pixel(ring, ring);
        for (auto [y, z] : {std::pair{ring, hole / 2}, std::pair{ring, -hole / 2}, std::pair{-ring, hole / 2},
                            std::pair{hole / 2, ring}, std::pair{-hole / 2, -ring}}) {
            SCOPED_TRACE(testing::Message() << "y " << y << " z " << z);
            const double point[3] = {L, y, z};
            int32_t window[2];
            projectPointToWindow(point, window);
            for (int32_t dy = -2; dy <= 2; ++dy)
                for (int32_t dx = -2; dx <= 2; ++dx) EXPECT_EQ(picture.at(window[0] + dx, window[1] + dy), face);
        }
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Wireframe"));
        pumpFor(100);
    }
}


// The painted face stands for the triangles the polygon pass still closes the tube with:
// the ring is one colour, the same in the quad tree's picture and the anti-aliased quad
// tree's (four times finer, then reduced), the polygons' within their whole shade step,
// never the background's.
TEST_F(FreeformMemberEnds, ThePaintedFaceTakesTheColourOfTheTrianglesItStandsFor) {
    openBoxMember();
    openGlOn = 0;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Preset View", menuHandleById(menuPresetView),
                                          "Right"));
    pumpFor(100);
    const double ring = (outer + hole) / 4;
    const struct {
        const char* name;
        int16_t algorithm, oversampling;
    } passes[] = {{"freeform-end-face-quad-tree.png", 0, 1},
                  {"freeform-end-face-polygons.png", 1, 1},
                  {"freeform-end-face-anti-aliased.png", 0, 4}};
    ColorRef first = invalidColor;
    for (const auto& pass : passes) {
        SCOPED_TRACE(pass.name);
        toolState[wordPreviewOption] = pass.algorithm;
        renderOversampling = supersamplingFactor = pass.oversampling;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
        pumpFor(300);
        Picture picture = capture(pass.name);
        auto pixel = [&](double y, double z) {
            const double point[3] = {L, y, z};
            int32_t window[2];
            projectPointToWindow(point, window);
            return picture.at(window[0], window[1]);
        };
        const ColorRef background = pixel(0.0, 0.0);
        const ColorRef face = pixel(ring, ring);
        EXPECT_NE(face, background);
        for (auto [y, z] : {std::pair{-ring, 0.0}, std::pair{0.0, ring}, std::pair{-ring, -ring}, std::pair{ring, -0.5 * ring}})
            EXPECT_EQ(pixel(y, z), face) << "y " << y << " z " << z;
        if (first == invalidColor) first = face;
        // The polygons' bands take the shade level's whole part: a step of one at most.
        const int32_t step = pass.algorithm == 1 ? 1 : 0;
        for (int shift : {0, 8, 16})
            EXPECT_NEAR((int32_t)(face >> shift & 255), (int32_t)(first >> shift & 255), step) << "channel at " << shift;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Wireframe"));
        pumpFor(100);
    }
}


// Seen askew from (1, 1, 1), the hole's inner walls run on behind the tip's face: every
// pixel of the face's ring (a pixel and a half off its edges) keeps the face's one colour,
// none the colour of a wall behind it; in the translucent picture too, which would
// otherwise let the walls behind through.
TEST_F(FreeformMemberEnds, AWallBehindTheFaceLeavesTheFacesPixels) {
    openBoxMember();
    openGlOn = 0;
    dispatchMenuCommand(menuPresetView, 11, 0);   // "(1,1,1)"
    pumpFor(100);
    const int16_t keptOverlay = toolState[wordRenderKind];
    toolState[wordRenderKind] = 0;   // no mesh lines over the faces
    const struct {
        const char *name, *item;
        int16_t algorithm;
    } passes[] = {{"freeform-end-face-askew.png", "Shaded Image", 0},
                  {"freeform-end-face-askew-z-buffer.png", "Shaded Image", 2},
                  {"freeform-end-face-askew-transparency.png", "Transparency", 0}};
    for (const auto& pass : passes) {
        SCOPED_TRACE(pass.name);
        toolState[wordPreviewOption] = pass.algorithm;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", pass.item));
        pumpFor(300);
        Picture picture = capture(pass.name);
        ASSERT_EQ(drawnMemberEndFaces().size(), 1u);
        EXPECT_EQ(drawnMemberEndFaces()[0].end, 1);
        // The projected square of half side a at the tip, corners in turn.
        auto square = [](double a) {
            std::array<std::array<double, 2>, 4> q;
            const double corners[4][2] = {{-a, -a}, {a, -a}, {a, a}, {-a, a}};
            for (int k = 0; k < 4; ++k) {
                const double p[3] = {L, corners[k][0], corners[k][1]};
                int32_t w[2];
                projectPointToWindow(p, w);
                q[(size_t)k] = {(double)w[0], (double)w[1]};
            }
            return q;
        };
        // Signed distance inside a convex quadrilateral (positive inside), either turning.
        auto inside = [](const std::array<std::array<double, 2>, 4>& q, double x, double y) {
            double area = 0;
            for (int k = 0; k < 4; ++k) {
                const auto& a = q[(size_t)k];
                const auto& b = q[(size_t)((k + 1) % 4)];
                area += a[0] * b[1] - b[0] * a[1];
            }
            double least = 1e29;
            for (int k = 0; k < 4; ++k) {
                const auto& a = q[(size_t)k];
                const auto& b = q[(size_t)((k + 1) % 4)];
                const double ex = b[0] - a[0], ey = b[1] - a[1], len = std::hypot(ex, ey);
                const double d = (ex * (y - a[1]) - ey * (x - a[0])) / len;
                least = std::min(least, area > 0 ? d : -d);
            }
            return least;
        };
        const auto outerSquare = square(outer / 2), holeSquare = square(hole / 2);
        const double ring = (outer + hole) / 4, mid[3] = {L, ring, ring};
        int32_t at[2];
        projectPointToWindow(mid, at);
        const ColorRef face = picture.at(at[0], at[1]);
        int32_t counted = 0, other = 0;
        for (int32_t y = 0; y < picture.height(); ++y)
            for (int32_t x = 0; x < picture.width(); ++x) {
                if (inside(outerSquare, x, y) < 1.5 || inside(holeSquare, x, y) > -1.5) continue;
                ++counted;
                other += picture.at(x, y) != face;
            }
        EXPECT_GT(counted, 300);
        EXPECT_EQ(other, 0) << "of " << counted << " ring pixels";
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Wireframe"));
        pumpFor(100);
    }
    toolState[wordRenderKind] = keptOverlay;
}

// The section faces drawn straight into the view image (the lights as the last shaded
// picture left them) on a raster factor times the window's; the depth buffer stays for
// the test, which frees it.
void drawSectionFacesAlone(int16_t factor) {
    PixelRect& r = ViewState.windowRect;
    const PixelRect kept = r;
    r.left *= factor, r.top *= factor, r.right *= factor, r.bottom *= factor;
    beginViewDrawing(&ViewCanvas, true);
    drawFreeformMemberSections(false, factor);
    endViewDrawing(&ViewCanvas);
    r = kept;
}

// The pixels the buffer holds a face's depth at.
std::vector<std::array<int32_t, 2>> drawnPixels() {
    const MemberSectionDepthBuffer& b = memberSectionDepthBuffer();
    std::vector<std::array<int32_t, 2>> pixels;
    for (int32_t c = 0; c < b.size[0]; ++c)
        for (int32_t r = 0; r < b.size[1]; ++r)
            if (b.depths[(size_t)c * b.size[1] + r] > -1e28f) pixels.push_back({b.origin[0] + c, b.origin[1] + r});
    return pixels;
}

float depthAt(int32_t x, int32_t y) {
    const MemberSectionDepthBuffer& b = memberSectionDepthBuffer();
    const int32_t c = x - b.origin[0], r = y - b.origin[1];
    if (c < 0 || r < 0 || c >= b.size[0] || r >= b.size[1]) return -1e29f;
    return b.depths[(size_t)c * b.size[1] + r];
}

// The screen point of the model point (L', y, z) and the distance in pixels of a pixel
// from the square of half side a about the axis at x = L' (negative inside), as projected.
struct EndOnView {
    double at(double x, double y, double z, int k) const {
        const double p[3] = {x, y, z};
        double s[3];
        projectPointToScreen(p, s, 3);
        return s[k];
    }
    // Signed distance of a pixel from the projected square of half side a at x: the view
    // is end-on, so the square stays a square on the screen.
    double fromSquare(double x, double a, int32_t px, int32_t py) const {
        const double cx = at(x, 0, 0, 0), cy = at(x, 0, 0, 1);
        const double half = std::fabs(at(x, a, 0, 0) - cx) + std::fabs(at(x, a, 0, 1) - cy);
        return std::max(std::fabs(px - cx), std::fabs(py - cy)) - half;
    }
};

// Looked at end-on, the tip face's pixels are those whose point lies in the projected ring
// between the outer square and the hole (a pixel's width off their edges left out), every
// one at the depth of the plane x = L; the root face, turned away, is not drawn.
TEST_F(FreeformMemberEnds, AFacesPixelsAreThoseOfItsProjectedSectionAtItsPlanesDepth) {
    openBoxMember();
    openGlOn = 0;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Preset View", menuHandleById(menuPresetView),
                                          "Right"));
    pumpFor(100);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(300);
    drawSectionFacesAlone(1);
    const EndOnView view;
    ASSERT_TRUE(memberSectionDepthBuffer().active);
    ASSERT_EQ(drawnMemberEndFaces().size(), 1u);
    EXPECT_EQ(drawnMemberEndFaces()[0].end, 1) << "the tip looks at the viewer";
    const double planeDepth = view.at(L, 0, 0, 2);
    int32_t inside = 0, checked = 0;
    const MemberSectionDepthBuffer& b = memberSectionDepthBuffer();
    for (int32_t x = b.origin[0]; x < b.origin[0] + b.size[0]; ++x)
        for (int32_t y = b.origin[1]; y < b.origin[1] + b.size[1]; ++y) {
            const double o = view.fromSquare(L, outer / 2, x, y), i = view.fromSquare(L, hole / 2, x, y);
            if (std::fabs(o) < 1.0 || std::fabs(i) < 1.0) continue;
            const bool inRing = o < 0 && i > 0;
            const float depth = depthAt(x, y);
            ++checked;
            inside += inRing;
            ASSERT_EQ(depth > -1e28f, inRing) << "pixel " << x << ", " << y;
            if (inRing) EXPECT_NEAR(depth, planeDepth, 1e-3 * (1 + std::fabs(planeDepth)));
        }
    EXPECT_GT(inside, 400) << "the ring is drawn large";
    EXPECT_GT(checked, inside);
    freeMemberSectionDepthBuffer();
    EXPECT_FALSE(memberSectionDepthBuffer().active);
    EXPECT_FALSE(isPixelBehindMemberSection((int32_t)view.at(L, 0.15, 0, 0), (int32_t)view.at(L, 0.15, 0, 1), -1e20));
}

// Two members on one axis seen end-on from beyond both: where the solid square of the nearer
// (2L to 3L) covers the far member's ring, the buffer holds the nearer face's depth, drawn
// first or last; beyond it the far ring's own. A face behind a buffered pixel is behind it.
TEST_F(FreeformMemberEnds, TheDepthTestKeepsTheNearerFaceInEitherOrder) {
    openBoxMember(true);
    openGlOn = 0;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Preset View", menuHandleById(menuPresetView),
                                          "Right"));
    pumpFor(100);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(300);
    const EndOnView view;
    const double nearDepth = view.at(3 * L, 0, 0, 2), farDepth = view.at(L, 0, 0, 2);
    ASSERT_GT(nearDepth, farDepth);
    ASSERT_EQ(modelTables.curveCount, 2);
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order ? "the near member first" : "the far member first");
        if (order) std::swap(modelTables.curveTable[0], modelTables.curveTable[1]);
        drawSectionFacesAlone(1);
        EXPECT_EQ(drawnMemberEndFaces().size(), 2u);
        int32_t overlap = 0, farOnly = 0;
        for (const auto& [x, y] : drawnPixels()) {
            const double far = view.fromSquare(L, outer / 2, x, y), hollow = view.fromSquare(L, hole / 2, x, y);
            const double solid = view.fromSquare(3 * L, 0.15, x, y);
            if (std::fabs(far) < 1.0 || std::fabs(hollow) < 1.0 || std::fabs(solid) < 1.0) continue;
            const float depth = depthAt(x, y);
            if (solid < 0) {
                overlap += hollow > 0;
                EXPECT_NEAR(depth, nearDepth, 1e-3 * (1 + std::fabs(nearDepth))) << x << ", " << y;
                EXPECT_TRUE(isPixelBehindMemberSection(x, y, farDepth));
            } else if (far < 0 && hollow > 0) {
                ++farOnly;
                EXPECT_NEAR(depth, farDepth, 1e-3 * (1 + std::fabs(farDepth))) << x << ", " << y;
            }
        }
        EXPECT_GT(overlap, 50);
        EXPECT_GT(farOnly, 50);
        freeMemberSectionDepthBuffer();
        if (order) std::swap(modelTables.curveTable[0], modelTables.curveTable[1]);
    }
}

// A translucent layer in front of a section face lets its light through onto the face, not
// onto white: at a transparency of one half, the pixel over the face differs from the one
// over the background by floor(F / 2) - floor(255 / 2) in each channel (F the face's).
// Behind the face the layer leaves the face's pixel as it was.
TEST_F(FreeformMemberEnds, ATranslucentLayerInFrontOfTheFaceLetsTheFaceThrough) {
    openBoxMember();
    openGlOn = 0;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Preset View", menuHandleById(menuPresetView),
                                          "Right"));
    pumpFor(100);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Transparency"));
    pumpFor(300);
    drawSectionFacesAlone(1);
    const EndOnView view;
    const double ring = (outer + hole) / 4;
    const int32_t fx = (int32_t)std::lround(view.at(L, ring, ring, 0)), fy = (int32_t)std::lround(view.at(L, ring, ring, 1));
    const int32_t bx = (int32_t)std::lround(view.at(L, 0.35, 0.35, 0)), by = (int32_t)std::lround(view.at(L, 0.35, 0.35, 1));
    const float planeDepth = depthAt(fx, fy);
    ASSERT_GT(planeDepth, -1e28f) << "the ring's pixel holds the face";
    ASSERT_LT(depthAt(bx, by), -1e28f) << "beyond the outer square no face";
    const ColorRef face = getPixelColor(ViewCanvas.dc, fx, fy);
    // One flat layer over both pixels, of a fixed transparency.
    Node corners[3] = {};
    const double spread = 4.0 * std::hypot(bx - fx, by - fy);
    const double at[3][2] = {{fx - spread, fy - spread}, {fx + 2 * spread, fy - spread}, {fx - spread, fy + 2 * spread}};
    SurfaceMesh surface = {};
    surface.shadingCode = 32761;
    RenderFace layer = {};
    for (int j = 0; j < 3; ++j) {
        corners[j].screenCoordinates[0] = at[j][0], corners[j].screenCoordinates[1] = at[j][1];
        layer.vertices[j] = &corners[j];
    }
    layer.surface = &surface;
    surface.styleWord = 1;   // the object colours' second entry, not the face's white
    layer.viewNormal[2] = layer.shadingNormal[2] = 1.0;
    layer.intensity = 1.0;
    const int16_t keptRange[2] = {transparencyRange[0], transparencyRange[1]};
    transparencyRange[0] = transparencyRange[1] = 50;
    translucentOn = 1;
    auto shadeAt = [&](double depth, int32_t x, int32_t y) {
        for (Node& c : corners) c.screenCoordinates[2] = depth;
        RenderFace* faces[1] = {&layer};
        beginViewDrawing(&ViewCanvas, false);
        shadeTransparentPixel((int16_t)x, (int16_t)y, faces, 1, 0);
        endViewDrawing(&ViewCanvas);
        return getPixelColor(ViewCanvas.dc, x, y);
    };
    EXPECT_EQ(shadeAt(planeDepth - 1.0, fx, fy), face) << "a layer behind the face";
    const ColorRef overFace = shadeAt(planeDepth + 1.0, fx, fy), overWhite = shadeAt(planeDepth + 1.0, bx, by);
    for (int shift : {0, 8, 16}) {
        SCOPED_TRACE(testing::Message() << "channel at " << shift);
        const int32_t f = (int32_t)(face >> shift & 255);
        EXPECT_EQ((int32_t)(overFace >> shift & 255) - (int32_t)(overWhite >> shift & 255), f / 2 - 127);
    }
    EXPECT_NE(overFace, face) << "the layer is seen";
    translucentOn = 0;
    transparencyRange[0] = keptRange[0], transparencyRange[1] = keptRange[1];
    freeMemberSectionDepthBuffer();
}

// Anti-aliased, the face is sampled four times finer along each axis and drawn on the raster
// four times the window's: sixteen times the pixels, to its edges' share.
TEST_F(FreeformMemberEnds, FourfoldOversamplingDrawsTheFaceFourTimesFinerPerAxis) {
    openBoxMember();
    openGlOn = 0;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Preset View", menuHandleById(menuPresetView),
                                          "Right"));
    pumpFor(100);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(300);
    drawSectionFacesAlone(1);
    const double plain = (double)drawnPixels().size();
    freeMemberSectionDepthBuffer();
    drawSectionFacesAlone(4);
    const double fine = (double)drawnPixels().size();
    freeMemberSectionDepthBuffer();
    // The ring's area in pixels: (outer^2 - hole^2) times the view's scale squared.
    const EndOnView view;
    const double side = 2 * (std::fabs(view.at(L, outer / 2, 0, 0) - view.at(L, 0, 0, 0)) +
                             std::fabs(view.at(L, outer / 2, 0, 1) - view.at(L, 0, 0, 1)));
    const double ring = side * side * (1 - (hole / outer) * (hole / outer));
    EXPECT_NEAR(plain, ring, 0.08 * ring);
    EXPECT_NEAR(fine, 16 * ring, 0.03 * 16 * ring);
}

// A member of a section with an outline of its own is closed by its caps' triangles: no
// face is sampled and no buffer is made, and no pixel is behind one.
TEST_F(FreeformMemberEnds, WithoutFreeformMembersNoDepthBufferIsMade) {
    openBoxMember();
    openGlOn = 0;
    PropertySet* set = modelTables.curveTable[0]->lineElements[0]->propertySet;
    releaseFreeformSectionLoops(set);
    set->sectionMode = 0, set->sectionShape = shapeRectangle, set->sectionValues[0] = set->sectionValues[1] = outer;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(300);
    drawSectionFacesAlone(1);
    EXPECT_FALSE(memberSectionDepthBuffer().active);
    EXPECT_TRUE(memberSectionDepthBuffer().depths.empty());
    EXPECT_TRUE(drawnMemberEndFaces().empty());
    EXPECT_FALSE(isPixelBehindMemberSection(ViewState.windowRect.right / 2, ViewState.windowRect.bottom / 2, -1e20));
}

}  // namespace
