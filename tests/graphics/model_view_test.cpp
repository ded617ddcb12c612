// The model in its view, as the user sees it: the program opens the drawing fixture
// (plane elements, a straight curve of line elements, a spring, a truss) and draws it
// by the window system and through OpenGL, on white and on black. Every node's pixel is
// computed here from the view state by the plan projection.
#include <gtest/gtest.h>

#include "graphics/gl_view.h"
#include "graphics/model_drawing.h"
#include "platform/gl_context.h"
#include "graphics/render_switches.h"
#include "graphics/view_aids.h"
#include "graphics/view_projection.h"
#include "model/model_file_commands.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "shell/frame_window.h"
#include "shell/module_init.h"
#include "shell/program_entry.h"
#include "shell/screen_preferences.h"
#include "shell/view_windows.h"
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
                out.push_back({pixelOf(surface->edges[e].nodes[0]->coordinates),
                               pixelOf(surface->edges[e].nodes[1]->coordinates)});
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
