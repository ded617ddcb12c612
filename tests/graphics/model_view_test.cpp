// The model in its view, as the user sees it: the program opens the drawing fixture
// (plane elements, a straight curve of line elements, a spring, a truss) and draws it
// by the window system and through OpenGL, on white and on black. Every node's pixel is
// computed here from the view state by the plan projection.
#include <gtest/gtest.h>

#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/shading_options.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "graphics/rendering/line_element_symbols.h"
#include "graphics/rendering/render_menu.h"
#include "graphics/rendering/model_drawing.h"
#include "platform/gl_context.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_projection.h"
#include "model/model_file_commands.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"
#include "shell/menu_states.h"
#include "platform/menus.h"
#include "shell/module_init.h"
#include "shell/program_entry.h"
#include "shell/screen_preferences.h"
#include "tests/graphics/view_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Pixel {
    int32_t x, y;
};

// The plan projection of a model point, truncated as window positions are.
Pixel pixelOf(const double* p) {
    double x = (p[0] - ViewState.viewOrigin[0]) * ViewState.mainScale + ViewState.panOffset[0];
    double y = -(p[1] - ViewState.viewOrigin[1]) * ViewState.mainScale + ViewState.panOffset[1];
    return Pixel{(int32_t)x, (int32_t)y};
}

class ModelView : public ViewFixture {
protected:
    const char* startedModel() const override { return "drawing.mtr"; }

    // Every segment the picture must show: surface edges, line elements, members.
    std::vector<std::pair<Pixel, Pixel>> segments() {
        std::vector<std::pair<Pixel, Pixel>> out;
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
            for (int32_t e = 0; e < surface->edgeCount; ++e)
                out.push_back({pixelOf(surface->edges[e]->nodes[0]->coordinates),
                               pixelOf(surface->edges[e]->nodes[1]->coordinates)});
        }
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            const Curve* curve = modelTables.curveTable[c];
            for (int16_t i = 0; i < curve->lineElementCount; ++i) {
                const Element* e = curve->lineElements[i];
                out.push_back({pixelOf(e->nodes[0]->coordinates), pixelOf(e->nodes[1]->coordinates)});
            }
        }
        return out;
    }

    // The foreground within one pixel of each sample along each segment (the ends, where
    // division marks and markers sit, are left out).
    void expectSegmentsDrawn(const Picture& picture, ColorRef foreground) {
        for (auto [a, b] : segments())
            for (double t = 0.2; t <= 0.81; t += 0.05) {
                int32_t x = (int32_t)(a.x + t * (b.x - a.x)), y = (int32_t)(a.y + t * (b.y - a.y));
                EXPECT_TRUE(picture.near(x, y, 1, foreground))
                    << "segment (" << a.x << "," << a.y << ")-(" << b.x << "," << b.y << ") at " << t;
            }
    }

    // The truss's hollow markers: the ring of eight pixels around each node, its centre empty.
    void expectHollowTrussMarkers(const Picture& picture, ColorRef foreground, ColorRef background) {
        const Curve* truss = modelTables.curveTable[2];
        for (int16_t n = 0; n < truss->nodeCount; ++n) {
            Pixel p = pixelOf(truss->nodes[n]->coordinates);
            EXPECT_EQ(picture.at(p.x, p.y), background) << "centre of the marker at node " << n;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    if (dx == 0 && dy == 0) continue;
                    EXPECT_EQ(picture.at(p.x + dx, p.y + dy), foreground) << n << ": " << dx << "," << dy;
                }
        }
    }

    // Empty places of the model: inside the elements, between the curves, beyond the model.
    void expectBackgroundAway(const Picture& picture, ColorRef background) {
        const double empty[][2] = {{2, 1.5}, {6, 1.5}, {8.6, 0.5}, {2, 6.5}, {7, 6.5}, {9, 7}, {5, 4}, {-1, -1}, {11, 9}};
        for (const auto& e : empty) {
            double p[3] = {e[0], e[1], 0};
            Pixel px = pixelOf(p);
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy)
                    EXPECT_EQ(picture.at(px.x + dx, px.y + dy), background) << e[0] << "," << e[1];
        }
    }

    // The spring's zigzag in the view: the four outer corners, a symbol size either side of
    // the line halfway between its nodes, and nothing just beyond them.
    void expectSpringZigzag(const Picture& picture, ColorRef foreground, ColorRef background) {
        const Curve* spring = modelTables.curveTable[1];
        Pixel a = pixelOf(spring->nodes[0]->coordinates), b = pixelOf(spring->nodes[1]->coordinates);
        double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy, length = std::sqrt(length2);
        double t = std::max(0.5 - 16 / length2, 0.0), ux = dx / length, uy = dy / length;
        double bx = (1 - t) * a.x + t * b.x, by = (1 - t) * a.y + t * b.y;
        double size = springSymbolSize, h = std::max(size / 4, 1.0);
        const double corners[4][2] = {{-size, h}, {size, 3 * h}, {-size, 5 * h}, {size, 7 * h}};
        for (const auto& c : corners) {
            int32_t x = (int32_t)(bx + c[0] * uy + c[1] * ux), y = (int32_t)(by - c[0] * ux + c[1] * uy);
            EXPECT_TRUE(picture.near(x, y, 1, foreground)) << "zigzag corner " << c[0] << "," << c[1];
            int32_t beyondX = (int32_t)(bx + 1.5 * c[0] * uy + c[1] * ux), beyondY = (int32_t)(by - 1.5 * c[0] * ux + c[1] * uy);
            EXPECT_EQ(picture.at(beyondX, beyondY), background) << "beyond corner " << c[0] << "," << c[1];
        }
    }

    void checkPicture(const char* name, bool light) {
        ColorRef foreground = light ? rgbColor(0, 0, 0) : rgbColor(255, 255, 255);
        ColorRef background = light ? rgbColor(255, 255, 255) : rgbColor(0, 0, 0);
        setBackground(light);
        openGlOn = 0;
        redrawGraphicView(0, true, true);
        Picture windowSystem = capture(std::string(name) + "-window-system.png");
        openGlOn = 1;
        redrawGraphicView(0, true, true);
        Picture openGl = capture(std::string(name) + "-opengl.png");

        for (const Picture* picture : {&windowSystem, &openGl}) {
            SCOPED_TRACE(picture == &openGl ? "OpenGL" : "window system");
            expectSegmentsDrawn(*picture, foreground);
            expectBackgroundAway(*picture, background);
        }
        expectHollowTrussMarkers(windowSystem, foreground, background);
        expectSpringZigzag(windowSystem, foreground, background);
        expectSpringZigzag(openGl, foreground, background);
        // Each picture's drawn pixels lie within a pixel of the other's.
        EXPECT_EQ(windowSystem.pixelsFarFrom(openGl, background), 0);
        EXPECT_EQ(openGl.pixelsFarFrom(windowSystem, background), 0);
    }
};

TEST_F(ModelView, OpensTheModelFramedInItsView) {
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.curveCount, 3);
    EXPECT_EQ(renderStyle, styleWireframe);
    EXPECT_EQ(DisplayMode, displayWireframe);
    // The model's box fills four fifths of the view along its longer side, centred.
    double low[3] = {0, 0, 0}, high[3] = {10, 8, 0};
    Pixel a = pixelOf(low), b = pixelOf(high);
    PixelRect content;
    getWindowContentRect(&content, currentViewWindow);
    EXPECT_NEAR(std::max((b.x - a.x) / (double)content.right, (a.y - b.y) / (double)content.bottom), 0.8, 0.01);
    EXPECT_NEAR((a.x + b.x) / 2.0, content.right / 2.0, 1.5);
    EXPECT_NEAR((a.y + b.y) / 2.0, content.bottom / 2.0, 1.5);
}

TEST_F(ModelView, WindowSystemAndOpenGlDrawTheModelOnWhite) { checkPicture("model-on-white", true); }

TEST_F(ModelView, WindowSystemAndOpenGlDrawTheModelOnBlack) { checkPicture("model-on-black", false); }

TEST_F(ModelView, TheViewShowsWhatItsImageHolds) {
    redrawGraphicView(0, true, true);
    pumpFor(50);
    Picture image = capture("model-view-window.png");
    Picture shown = windowPicture(currentViewWindow);
    ASSERT_GT(image.width(), 0);
    int32_t differing = 0;
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x) differing += image.at(x, y) != shown.at(x, y);
    EXPECT_EQ(differing, 0);
}

}  // namespace

namespace {

TEST_F(ModelView, TheViewsImageAndOpenGlFollowItsSizeAndCloseWithIt) {
    setWindowSize(mainFrameWindow, 900, 700);
    pumpFor(200);
    PixelRect content;
    getWindowContentRect(&content, currentViewWindow);
    redrawGraphicView(0, true, true);
    Picture picture = capture("model-after-resize.png");
    EXPECT_EQ(picture.width(), content.right - content.left);
    EXPECT_EQ(picture.height(), content.bottom - content.top);
    EXPECT_EQ(glView.viewportWidth, picture.width());
    EXPECT_EQ(glView.viewportHeight, picture.height());
    // The OpenGL picture lands where the model is, at the new size too.
    double corner[3] = {4, 3, 0};
    Pixel p = pixelOf(corner);
    EXPECT_TRUE(picture.near(p.x + 20, p.y, 1, rgbColor(0, 0, 0)));
    EXPECT_EQ(glContextReady, 1);
    closeViewWindow();
    EXPECT_EQ(glContextReady, 0);
    EXPECT_FALSE(isViewGlContextMade());
}

}  // namespace

namespace {

// The Graphic menu as the user reaches it: the bar entry opened, an item clicked.
class GraphicMenu : public ModelView {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        translucentOn = depthCuedOn = 0;
        shadingGray = 1;
        renderStyle = styleWireframe;
        ModelView::TearDown();
    }
    // Clicks the item (0-based) of the open Graphic menu, leaving a picture of the open menu.
    static void choose(int32_t index, const char* screenshot) {
        ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, 3));
        pumpFor(150);
        if (screenshot) saveWindowImageWithMenus(mainFrameWindow, testArtifactPath(screenshot).c_str());
        ASSERT_TRUE(chooseMenuEntry(menuHandles.render, index));
        pumpFor(150);
    }
    static bool isChecked(int32_t index) {
        return (getMenuEntryState(menuHandles.render, index) & menuEntryChecked) != 0;
    }
    static ColorRef shownAt(const Picture& picture, double x, double y) {
        double p[3] = {x, y, 0};
        Pixel px = pixelOf(p);
        return picture.at(px.x, px.y);
    }
};

TEST_F(GraphicMenu, TheOpenedModelShowsAndTheMenuDrawsItAsChosen) {
    const ColorRef white = rgbColor(255, 255, 255), black = rgbColor(0, 0, 0);
    // As the program opened it: the wireframe on white, in the window itself.
    Picture opened = windowPicture(currentViewWindow);
    saveWindowImage(currentViewWindow, testArtifactPath("menu-opened-model.png").c_str());
    expectSegmentsDrawn(opened, black);
    expectBackgroundAway(opened, white);
    expectSpringZigzag(opened, black, white);

    // Shaded Image Options: dark grey faces (the default lights turn bright grey white), O.K.
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != shadingOptionsDialog) return;
        saveWindowImage(dialog, testArtifactPath("menu-shading-options.png").c_str());
        clickDialogButton(getDialogItem(dialog, 12));   // Dark gray
        clickDialogButton(getDialogItem(dialog, 1));    // O.K.
    });
    choose(5, "menu-graphic-open.png");
    setModalDialogObserver(nullptr);
    EXPECT_EQ(renderStyle, styleShaded);
    EXPECT_TRUE(isChecked(4));
    EXPECT_FALSE(isChecked(0));
    Picture shaded = windowPicture(currentViewWindow);
    saveWindowImage(currentViewWindow, testArtifactPath("menu-shaded.png").c_str());
    ColorRef face = shownAt(shaded, 6, 1.5);
    EXPECT_NE(face, white);
    EXPECT_NE(face, black);
    EXPECT_EQ(shownAt(shaded, 6, 4), white);

    choose(6, nullptr);                                        // Transparency
    EXPECT_EQ(renderStyle, styleTranslucent);
    Picture translucent = windowPicture(currentViewWindow);
    saveWindowImage(currentViewWindow, testArtifactPath("menu-translucent.png").c_str());
    EXPECT_GT(shownAt(translucent, 6, 1.5) & 255, face & 255);

    choose(0, nullptr);                                        // Wireframe
    EXPECT_EQ(renderStyle, styleWireframe);
    EXPECT_TRUE(isChecked(0));
    Picture wireframe = windowPicture(currentViewWindow);
    saveWindowImage(currentViewWindow, testArtifactPath("menu-wireframe-again.png").c_str());
    expectSegmentsDrawn(wireframe, black);
    expectBackgroundAway(wireframe, white);

    choose(22, nullptr);                                       // Use OpenGL: off
    EXPECT_EQ(openGlOn, 0);
    EXPECT_FALSE(isChecked(22));
    choose(11, "menu-graphic-without-opengl.png");             // Depth Cued
    EXPECT_EQ(depthCuedOn, 1);
    EXPECT_TRUE(isChecked(11));
    Picture cued = windowPicture(currentViewWindow);
    saveWindowImage(currentViewWindow, testArtifactPath("menu-depth-cued.png").c_str());
    // The depth-cued wireframe is the surface edges; a flat model lies at one depth, the
    // farthest, whose shade is the map's first level.
    uint8_t far = convertChannel16To8(61439);
    const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    for (int32_t e = 0; e < surface->edgeCount; ++e) {
        Pixel a = pixelOf(surface->edges[e]->nodes[0]->coordinates), b = pixelOf(surface->edges[e]->nodes[1]->coordinates);
        Pixel middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
        EXPECT_TRUE(cued.near(middle.x, middle.y, 1, rgbColor(far, far, far))) << "edge " << e;
    }
    expectBackgroundAway(cued, white);
    choose(11, nullptr);
    choose(22, nullptr);                                       // Use OpenGL: on again
    EXPECT_EQ(openGlOn, 1);
    EXPECT_TRUE(isChecked(22));
    EXPECT_EQ(depthCuedOn, 0);
}

}  // namespace
