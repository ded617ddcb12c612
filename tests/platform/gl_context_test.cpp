// The views' OpenGL context: compatibility profile, drawing off screen into a
// framebuffer with depth and stencil that follows the view image's size.
#include <gtest/gtest.h>

#include "platform/gl_context.h"
#include "tests/support/test_support.h"

#include <GL/gl.h>

#include <vector>

namespace {

class ViewGlContext : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        ASSERT_TRUE(createViewGlContext(32, 16));
    }
    void TearDown() override { deleteViewGlContext(); }
};

TEST_F(ViewGlContext, DrawsOffScreenWithDepthAndStencilAndReadsBack) {
    int32_t width, height;
    getViewGlFramebufferSize(&width, &height);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 16);
    GLint depth = 0, stencil = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_EQ(depth, 24);
    EXPECT_EQ(stencil, 8);
    // The fixed-function pipeline of the compatibility profile.
    glViewport(0, 0, 32, 16);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 32, 0, 16, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(16, 0);
    glVertex2f(16, 16);
    glVertex2f(0, 16);
    glEnd();
    glFinish();
    std::vector<unsigned char> pixels(32 * 16 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 32, 16, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(pixels[(8 * 32 + 4) * 3 + 0], 255);     // left half red
    EXPECT_EQ(pixels[(8 * 32 + 4) * 3 + 1], 0);
    EXPECT_EQ(pixels[(8 * 32 + 28) * 3 + 1], 255);    // right half white
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(ViewGlContext, TheFramebufferFollowsTheSizeAndGoesWithTheContext) {
    ASSERT_TRUE(resizeViewGlFramebuffer(50, 40));
    int32_t width, height;
    getViewGlFramebufferSize(&width, &height);
    EXPECT_EQ(width, 50);
    EXPECT_EQ(height, 40);
    // A second creation only resizes.
    ASSERT_TRUE(createViewGlContext(20, 10));
    getViewGlFramebufferSize(&width, &height);
    EXPECT_EQ(width, 20);
    EXPECT_TRUE(makeViewGlContextCurrent());
    deleteViewGlContext();
    EXPECT_FALSE(isViewGlContextMade());
    EXPECT_FALSE(makeViewGlContextCurrent());
    EXPECT_FALSE(resizeViewGlFramebuffer(10, 10));
    getViewGlFramebufferSize(&width, &height);
    EXPECT_EQ(width, 0);
}

// A framebuffer the display cannot make fails the creation: nothing is left made or
// current, and a later creation starts afresh.
TEST(ViewGlContextFailure, AFramebufferBeyondTheDisplaysLimitLeavesNothingMade) {
    REQUIRE_WINDOW_SYSTEM();
    EXPECT_FALSE(createViewGlContext(1 << 20, 1 << 20));
    EXPECT_FALSE(isViewGlContextMade());
    EXPECT_FALSE(makeViewGlContextCurrent());
    int32_t width, height;
    getViewGlFramebufferSize(&width, &height);
    EXPECT_EQ(width, 0);
    ASSERT_TRUE(createViewGlContext(8, 8));
    EXPECT_TRUE(isViewGlContextMade());
    deleteViewGlContext();
}

}  // namespace
