// The program started in this process with a model opened from tests/data, and the
// pictures of its view read back pixel by pixel.
#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "graphics/views/drawing_grid.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_projection.h"
#include "model/model_file_commands.h"
#include "platform/device_contexts.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/window_system.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"
#include "shell/module_init.h"
#include "shell/preferences.h"
#include "shell/program_entry.h"
#include "shell/screen_preferences.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cstdlib>
#include <string>
#include <vector>

// The pixels of a drawing surface at one moment.
class Picture {
public:
    static Picture of(DcRef dc) {
        Picture p;
        getDcSize(dc, &p.width_, &p.height_);
        for (int32_t y = 0; y < p.height_; ++y)
            for (int32_t x = 0; x < p.width_; ++x) p.pixels_.push_back(getPixelColor(dc, x, y));
        return p;
    }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    ColorRef at(int32_t x, int32_t y) const {
        return x < 0 || y < 0 || x >= width_ || y >= height_ ? invalidColor : pixels_[(size_t)y * width_ + x];
    }
    // The colour within the square of the radius around the point.
    bool near(int32_t x, int32_t y, int32_t radius, ColorRef color) const {
        for (int32_t dy = -radius; dy <= radius; ++dy)
            for (int32_t dx = -radius; dx <= radius; ++dx)
                if (at(x + dx, y + dy) == color) return true;
        return false;
    }
    // Pixels not in the background whose square of one pixel in the other picture is all background.
    int32_t pixelsFarFrom(const Picture& other, ColorRef background) const {
        int32_t far = 0;
        for (int32_t y = 0; y < height_; ++y)
            for (int32_t x = 0; x < width_; ++x) {
                if (at(x, y) == background) continue;
                bool close = false;
                for (int32_t dy = -1; dy <= 1 && !close; ++dy)
                    for (int32_t dx = -1; dx <= 1 && !close; ++dx) {
                        ColorRef c = other.at(x + dx, y + dy);
                        close = c != background && c != invalidColor;
                    }
                if (!close) ++far;
            }
        return far;
    }
    int32_t countOf(ColorRef color) const {
        int32_t n = 0;
        for (ColorRef c : pixels_) n += c == color;
        return n;
    }
    // Pixels of a clear red (channel 0), green (1) or blue (2), as number labels are drawn.
    int32_t countOfHue(int channel) const {
        int32_t n = 0;
        for (ColorRef c : pixels_) {
            uint16_t rgb[3];
            splitColorRef(c, &rgb[0], &rgb[1], &rgb[2]);
            int32_t own = rgb[channel], a = rgb[(channel + 1) % 3], b = rgb[(channel + 2) % 3];
            n += own > 150 && a + 60 < own && b + 60 < own;
        }
        return n;
    }
    const std::vector<ColorRef>& pixels() const { return pixels_; }

private:
    int32_t width_ = 0, height_ = 0;
    std::vector<ColorRef> pixels_;
};

class ViewFixture : public testing::Test {
protected:
    // The model of tests/data/model-files the program is started with, named on its command
    // line as a user starts it; none for the empty program.
    virtual const char* startedModel() const { return nullptr; }

    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setBackground(true);
        openGlOn = 1;
        std::string commandLine = startedModel() ? modelPath(startedModel()) : "";
        ASSERT_EQ(startProgram(nullptr, commandLine.c_str(), showNormal), 0);
        // As a user with the preferences' automatic assignment on for surface and volume
        // elements: a new mesh takes the current set.
        editPreferences.assignToSurfaces = editPreferences.assignToVolumes = 1;
        if (!startedModel()) return;
        ASSERT_NE(currentViewWindow, nullptr) << commandLine;
        pumpFor(100);
    }
    void TearDown() override {
        setBackground(true);
        openGlOn = 1;
        if (mainFrameWindow) shutDownProgram();
    }

    static void setBackground(bool light) { screenPreferences.windowBackground = light ? 1 : 0; }
    // A copy in this process's own folder: opening a model makes its folder the current
    // one, and a solve writes its logs and results there, never into the source tree.
    static std::string modelPath(const char* name) {
        const std::string copy = testSettingsFolder() + "/" + name;
        std::filesystem::copy_file(std::filesystem::path(QUADRIVEL_TEST_DATA) / "model-files" / name, copy,
                                   std::filesystem::copy_options::overwrite_existing);
        return copy;
    }

    // The view image now, also left in the artifacts folder for people to look at.
    static Picture capture(const std::string& name) {
        saveWindowImage(currentViewWindow, testArtifactPath(name.c_str()).c_str());
        return Picture::of(ViewCanvas.dc);
    }

    static Picture windowPicture(WindowRef window) {
        DcRef dc = getWindowDc(window);
        Picture p = Picture::of(dc);
        releaseDc(dc);
        return p;
    }
};

// The standard edition started empty and a new model made by File > New, drawn without
// OpenGL, as the drawing and meshing tests begin.
class NewModelView : public ViewFixture {
protected:
    void SetUp() override {
        setenv("QUADRIVEL_VARIANT", "0", 1);
        ViewFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        setModalDialogObserver(acceptProjectSetup);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "New..."));
        pumpProgramUntil([] { return currentViewWindow != nullptr; }, 5000);
        setModalDialogObserver(nullptr);
        ASSERT_NE(currentViewWindow, nullptr);
        openGlOn = 0;
    }
    void TearDown() override {
        ViewFixture::TearDown();
        unsetenv("QUADRIVEL_VARIANT");
    }
};

// A new model whose picks land on the points of the XY grid (Edit > Stick To Grid).
class GridPicksView : public NewModelView {
protected:
    void SetUp() override {
        NewModelView::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        stickToGrid = 0;
        redrawGraphicView(0, true, true);
        pumpFor(50);
        clickToolBarButton(31);  // the XY plane of the grid
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Stick To Grid"));
        pumpFor(50);
    }
    void TearDown() override {
        stickToGrid = 0;
        gridPlanes.gridShown = 0;
        for (int k = 0; k < 3; ++k) gridPlanes.planeShown[k] = 0, gridBox[2][k] = 0;
        setGridSettingDefaults();
        NewModelView::TearDown();
    }
};
