// The main view's drawing target switch: the view's image given back when it draws into its
// window, made anew at the view's size when it draws into the image again, and the item
// text naming the state a toggle leads to.
#include <gtest/gtest.h>

#include "tests/results/uniform_stress_patch.h"
#include "tests/support/user_input.h"

#include "graphics/views/view_projection.h"
#include "platform/drawing_targets.h"
#include "platform/drawing_primitives.h"
#include "results/result_views.h"
#include "session/view_requests.h"

#include <string>
#include <vector>

namespace {

using BackBufferSwitch = UniformStressPatchInView;

std::vector<ColorRef> imagePixels(const OffscreenImage& image) {
    std::vector<ColorRef> pixels;
    int32_t width = 0, height = 0;
    getDcSize(image.dc, &width, &height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) pixels.push_back(getPixelColor(image.dc, x, y));
    return pixels;
}

// From the image the view starts with: a toggle draws into the window with no image left, the
// next makes the image again at the view's size, and the view drawn into it is the picture it
// showed before; from the window two toggles leave no image behind.
TEST_F(BackBufferSwitch, TogglingGivesTheViewsImageBackAndMakesItAnewAtTheViewsSize) {
    ASSERT_TRUE(currentViewWindow != nullptr);
    ASSERT_EQ(OutputTarget, outputToCanvas);
    ASSERT_TRUE(isImageAllocated(&ViewCanvas));
    requestRedraw(viewRedrawGraphic, redrawKindCurrentDisplay);
    pumpFor(30);
    const std::vector<ColorRef> before = imagePixels(ViewCanvas);
    EXPECT_STREQ(backBufferMenuText(), "Onscreen");

    toggleBackBufferOutput();
    EXPECT_EQ(OutputTarget, outputToWindow);
    EXPECT_FALSE(isImageAllocated(&ViewCanvas));
    EXPECT_STREQ(backBufferMenuText(), "Offscreen");

    toggleBackBufferOutput();
    EXPECT_EQ(OutputTarget, outputToCanvas);
    ASSERT_TRUE(isImageAllocated(&ViewCanvas));
    EXPECT_STREQ(backBufferMenuText(), "Onscreen");
    int32_t width = 0, height = 0;
    getDcSize(ViewCanvas.dc, &width, &height);
    EXPECT_EQ(width, ViewState.windowRect.right - ViewState.windowRect.left);
    EXPECT_EQ(height, ViewState.windowRect.bottom - ViewState.windowRect.top);
    requestRedraw(viewRedrawGraphic, redrawKindCurrentDisplay);
    pumpFor(30);
    saveScreenshot(currentViewWindow, "back-buffer-switched-twice");
    EXPECT_TRUE(imagePixels(ViewCanvas) == before) << "the view draws into its new image as before";

    // Starting from the window: the image made by the first toggle goes with the second.
    toggleBackBufferOutput();
    ASSERT_EQ(OutputTarget, outputToWindow);
    toggleBackBufferOutput();
    EXPECT_TRUE(isImageAllocated(&ViewCanvas));
    toggleBackBufferOutput();
    EXPECT_EQ(OutputTarget, outputToWindow);
    EXPECT_FALSE(isImageAllocated(&ViewCanvas));
    // Back to the image for the rest of the session.
    toggleBackBufferOutput();
    EXPECT_TRUE(isImageAllocated(&ViewCanvas));
}

}  // namespace
