// The views' OpenGL context: QOpenGLContext on a QOffscreenSurface with a
// framebuffer object, so that every frame is drawn off screen and read back.
#include "platform/gl_context.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>

#include <algorithm>

namespace {

QOpenGLContext* context = nullptr;
QOffscreenSurface* surface = nullptr;
QOpenGLFramebufferObject* framebuffer = nullptr;
QOpenGLFramebufferObject* sideFramebuffer = nullptr;

QSurfaceFormat viewSurfaceFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    // The drawing code uses the fixed-function pipeline and display lists.
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    return format;
}

bool makeFramebuffer(int32_t width, int32_t height) {
    delete framebuffer;
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    format.setSamples(0);
    framebuffer = new QOpenGLFramebufferObject(std::max(1, width), std::max(1, height), format);
    if (!framebuffer->isValid()) {
        delete framebuffer;
        framebuffer = nullptr;
        return false;
    }
    return framebuffer->bind();
}

}  // namespace

bool createViewGlContext(int32_t width, int32_t height) {
    if (context) return resizeViewGlFramebuffer(width, height);
    if (!QGuiApplication::instance()) return false;
    surface = new QOffscreenSurface;
    surface->setFormat(viewSurfaceFormat());
    surface->create();
    context = new QOpenGLContext;
    context->setFormat(viewSurfaceFormat());
    if (!surface->isValid() || !context->create() || !context->makeCurrent(surface) ||
        !makeFramebuffer(width, height)) {
        deleteViewGlContext();
        return false;
    }
    return true;
}

bool makeViewGlContextCurrent() {
    if (!context || !framebuffer) return false;
    if (QOpenGLContext::currentContext() != context && !context->makeCurrent(surface)) return false;
    return framebuffer->bind();
}

bool resizeViewGlFramebuffer(int32_t width, int32_t height) {
    if (!context || !context->makeCurrent(surface)) return false;
    if (framebuffer && framebuffer->width() == std::max(1, width) && framebuffer->height() == std::max(1, height))
        return framebuffer->bind();
    return makeFramebuffer(width, height);
}

void getViewGlFramebufferSize(int32_t* width, int32_t* height) {
    *width = framebuffer ? framebuffer->width() : 0;
    *height = framebuffer ? framebuffer->height() : 0;
}

void deleteViewGlContext() {
    endSideGlFramebuffer();
    if (context && surface && context->makeCurrent(surface)) {
        delete framebuffer;
        context->doneCurrent();
    } else {
        delete framebuffer;
    }
    framebuffer = nullptr;
    delete context;
    context = nullptr;
    delete surface;
    surface = nullptr;
}

bool isViewGlContextMade() { return context != nullptr && framebuffer != nullptr; }

bool beginSideGlFramebuffer(int32_t width, int32_t height) {
    if (!context || !context->makeCurrent(surface)) return false;
    delete sideFramebuffer;
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    format.setSamples(0);
    sideFramebuffer = new QOpenGLFramebufferObject(std::max(1, width), std::max(1, height), format);
    if (sideFramebuffer->isValid() && sideFramebuffer->bind()) return true;
    endSideGlFramebuffer();
    return false;
}

void endSideGlFramebuffer() {
    if (context && context->makeCurrent(surface)) {
        delete sideFramebuffer;
        if (framebuffer) framebuffer->bind();
    } else {
        delete sideFramebuffer;
    }
    sideFramebuffer = nullptr;
}
