// The one OpenGL context of the views: a compatibility-profile context on an
// off-screen surface that draws into a framebuffer object (24 depth bits, 8
// stencil bits) of the view image's size. While it is current the framebuffer
// is bound, so gl* calls draw into it and glReadPixels reads it back; windows
// never get a GL surface of their own.
#pragma once

#include <cstdint>

// Makes the context and its framebuffer and leaves them current; false when the
// display gives no OpenGL (nothing is then made). A second call only resizes.
bool createViewGlContext(int32_t width, int32_t height);
// Makes the context current with its framebuffer bound; false when there is none.
bool makeViewGlContextCurrent();
// Replaces the framebuffer by one of the new size (at least 1 x 1); false without a context.
bool resizeViewGlFramebuffer(int32_t width, int32_t height);
// Size of the framebuffer; 0, 0 without a context.
void getViewGlFramebufferSize(int32_t* width, int32_t* height);
// Releases the framebuffer, the surface and the context; nothing when there is none.
void deleteViewGlContext();
bool isViewGlContextMade();
// A second framebuffer of the same context, of its own size, for drawing that is read
// back and never shown; while it is in use it is bound in the view framebuffer's place.
// The end deletes it and binds the view's framebuffer again.
bool beginSideGlFramebuffer(int32_t width, int32_t height);
void endSideGlFramebuffer();
