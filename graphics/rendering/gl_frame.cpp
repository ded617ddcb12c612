// OpenGL frames: every OpenGL picture of the graphic view is drawn between
// beginGlFrame and endGlFrame and read back into the view image, where the
// window-system drawing (texts, legends) stays on top of it.
#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/model_drawing.h"

#include "geometry/geometry_kernel.h"
#include "graphics/rendering/clipped_views.h"
#include "graphics/rendering/gl_model_redraw.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/gl_context.h"
#include "platform/memory_blocks.h"
#include "session/view_requests.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

// Opens an OpenGL frame on the view, closes it and carries its pixels into the view canvas.
// beginGlFrame fits the viewport to the canvas, clears, loads the matrices and raises
// openGlViewFlag; endFrame lowers the flag, copies and presents as its mode asks, and renews the
// screen coordinates. Nested pairs are only counted in innerFrames, so the outermost end does this
// work. While the frame is open, shadowMaskBuffer may hold a byte per viewport pixel, which the
// bitmap writers use to darken the picture before endFrame frees it. The remaining functions test
// faces against the clip planes and choose the renderer for the display mode.
uint8_t* shadowMaskBuffer = nullptr;

namespace {

int32_t innerFrames = 0;                      // begins inside the open frame, not yet ended
// The start value lies far from ordinary view origins, so the first comparison normally reports a
// move.
double rememberedCentre[3] = {-100000, -100000, -100000};

// Pure white or pure black: the bitmap writers compare canvas pixels with the same 255 or 0 to
// find those still free.
void backgroundGl(float rgba[4]) {
    float v = isLightBackground() ? 1.0f : 0.0f;
    rgba[0] = rgba[1] = rgba[2] = v;
    rgba[3] = 1.0f;
}

// Rows come bottom first and tightly packed, so column j of row l starts at (w * l + j) *
// components. The block has room for one more row and column, which the read leaves unfilled. The
// caller owns it; endFrame releases the one it is given.
float* readBackBuffer(GLenum format, int32_t components) {
    int32_t w = glView.viewportWidth, h = glView.viewportHeight;
    float* block = allocateArray<float>((size_t)(h + 1) * (w + 1) * components);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, format, GL_FLOAT, block);
    return block;
}

void reprojectNode(Node* node) {
    projectPointToScreen(node->coordinates, node->screenCoordinates, analysisSetup.CoordinateCount);
}

}  // namespace

float readBackByteAsFloat(uint8_t b) { return (float)b * (1.0f / 255.0f); }

// Byte 200 at weight 0.7 gives 140; a value above 1, such as 1.2, is held at 255.
uint8_t viewImageByte(float v, double weight) {
    // A small allowance keeps a byte read back as a float from falling one level short.
    return (uint8_t)std::clamp((int32_t)std::floor(v * 255 * weight + 1e-3), 0, 255);
}

GlClipPlanesInForce readGlClipPlanesInForce() {
    GlClipPlanesInForce clip{};
    GLdouble modelview[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    for (int i = 0; i < 6; ++i) {
        if (!glIsEnabled((GLenum)(GL_CLIP_PLANE0 + i))) continue;
        // The stored plane is in eye coordinates; times the modelview it is the plane of the vertices.
        GLdouble eye[4];
        glGetClipPlane((GLenum)(GL_CLIP_PLANE0 + i), eye);
        double* plane = clip.planes[clip.count];
        // The matrix is stored by columns, so each coefficient is the eye plane times one column,
        // modelview[4c] to modelview[4c + 3].
        for (int c = 0; c < 4; ++c) plane[c] = eye[0] * modelview[4 * c] + eye[1] * modelview[4 * c + 1] +
                                                eye[2] * modelview[4 * c + 2] + eye[3] * modelview[4 * c + 3];
        double length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        // A plane without a direction is not counted, and the next enabled plane overwrites its
        // slot.
        if (!(length > 0)) continue;
        // Dividing all four terms makes the plane equation a distance in model units, which the
        // tolerance in isFaceClippedAwayGl relies on.
        for (int c = 0; c < 4; ++c) plane[c] /= length;
        ++clip.count;
    }
    return clip;
}

// True only when the three corners lie beyond one and the same plane. A face outside the kept
// region whose corners fail different planes still returns false and is left to OpenGL's own
// clipping.
bool isFaceClippedAwayGl(const GlClipPlanesInForce& clip, const RenderFace* face) {
    for (int i = 0; i < clip.count; ++i) {
        const double* plane = clip.planes[i];
        bool away = true;
        for (int k = 0; k < 3 && away; ++k) {
            const double* p = face->vertices[k]->coordinates;
            // The tolerance grows with the coordinates: a corner at x = 1000 against a plane with
            // offset -1000 has size 2001, so it must lie about 0.02 beyond the plane to count as
            // away.
            double size = 1.0 + std::fabs(p[0]) + std::fabs(p[1]) + std::fabs(p[2]) + std::fabs(plane[3]);
            away = plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3] < -1e-5 * size;
        }
        if (away) return true;
    }
    return false;
}

bool isInnerGlFrame() { return innerFrames > 0; }

void beginGlFrame(uint8_t clearDepth, uint8_t paintBackground) {
    if (!isOpenGlDrawing()) return;
    // An inner begin ignores its arguments: it clears nothing, and what the outer frame has drawn
    // stays.
    if (openGlViewFlag) {
        ++innerFrames;
        return;
    }
    // Without a context the flag stays down, so the matching end only frees the buffers it is
    // given.
    if (!makeViewGlContextCurrent()) return;
    // The framebuffer follows the view image, which follows the window.
    BitmapRef canvas = getOffscreenBitmap(&ViewCanvas);
    // A missing canvas counts as size 0 and leaves the viewport as it was.
    int32_t width = canvas ? getBitmapWidth(canvas) : 0, height = canvas ? getBitmapHeight(canvas) : 0;
    if (width > 0 && height > 0 && (width != glView.viewportWidth || height != glView.viewportHeight))
        resizeViewGl(width, height);
    glFrontFace(GL_CCW);
    float background[4];
    backgroundGl(background);
    glClearColor(background[0], background[1], background[2], background[3]);
    // Colour and stencil are cleared for each new outer frame; depth survives when clearDepth is
    // 0, so new drawing can be tested against what was there.
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | (clearDepth ? GL_DEPTH_BUFFER_BIT : 0));
    if (paintBackground) drawViewBackgroundQuad();
    setCentredCoordinates(1);
    loadGlViewMatrices();
    glEnable(GL_DEPTH_TEST);
    openGlViewFlag = 1;
    // A new picture: only what this frame draws into it is in it.
    highlightKindInViewImage = 0;
    shadowMaskBuffer = nullptr;
}

namespace {

// Takes ownership of both buffers and frees them on every path, the early return included. A mode
// other than the three tested below closes the frame without touching the view image.
void endFrame(float* image, uint8_t* pixels, int16_t mode) {
    // For begin, begin, end, end, the first end lowers innerFrames from 1 to 0 and returns; the
    // second closes the frame.
    if (!openGlViewFlag || innerFrames > 0) {
        // A frame that never opened, or an inner one: the outer frame stays open.
        if (innerFrames > 0) --innerFrames;
        freeBlock(image);
        freeBlock(pixels);
        return;
    }
    openGlViewFlag = 0;
    // The view window has no surface of its own: a swap presents the read-back image too.
    if (mode == glFrameSwap || mode == glFrameCopy || mode == glFrameCopyAndPresent) {
        glFinish();
        // Both writers get 0 for overwriteAll, so only canvas pixels still in the background
        // colour are filled. A float image takes precedence over bytes.
        if (image) {
            copyGlImageToCanvas(&ViewCanvas, image, 0);
        } else {
            // Bytes read back cost far less than floats and give the same picture.
            if (!pixels) pixels = readBackColourBytes();
            writeGlBytesIntoBitmap(&ViewCanvas, pixels, 0);
        }
        // After glFrameCopy the canvas holds the picture but presenting it is left to the caller.
        if (mode != glFrameCopy) presentMainViewImage();
    }
    freeBlock(image);
    freeBlock(pixels);
    // The mask must outlive the copy above, since both bitmap writers read it.
    freeBlock(shadowMaskBuffer);
    shadowMaskBuffer = nullptr;
    setCentredCoordinates(0);
    // With fast redraw on and the camera off, the nodes keep their earlier screen coordinates.
    // Otherwise the matrices are loaded again after centring is switched off, and before the
    // points are projected.
    if (!DisplayFlags[flagFastRedraw] || cameraOn) {
        loadGlViewMatrices();
        reprojectDisplayedPoints();
    }
    forgetCentredNodeDepths();
}

}  // namespace

// The image may be null: a mode that copies then reads the colour bytes back itself.
void endGlFrame(float* image, int16_t mode) { endFrame(image, nullptr, mode); }
void endGlFrameWithBytes(uint8_t* pixels, int16_t mode) { endFrame(nullptr, pixels, mode); }

bool isGlFrameOpen() { return openGlViewFlag != 0; }

// Saves and restores both matrices, but leaves lighting off and the modelview matrix current.
void drawViewBackgroundQuad() {
    float background[4];
    backgroundGl(background);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one pixel here, so the corners below span the viewport exactly.
    glOrtho(0, glView.viewportWidth, 0, glView.viewportHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glClearColor(background[0], background[1], background[2], background[3]);
    // The background must not enter the depth buffer, or it could hide the model drawn after it.
    glDepthMask(GL_FALSE);
    glColor4f(background[0], background[1], background[2], 0.0f);
    glBegin(GL_QUADS);
    glVertex2d(0, 0);
    glVertex2d(glView.viewportWidth, 0);
    glVertex2d(glView.viewportWidth, glView.viewportHeight);
    glVertex2d(0, glView.viewportHeight);
    glEnd();
    glDepthMask(GL_TRUE);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

float* readBackColourBuffer() { return readBackBuffer(GL_RGB, 3); }
float* readBackDepthBuffer() { return readBackBuffer(GL_DEPTH_COMPONENT, 1); }

uint8_t* readBackColourBytes() {
    int32_t w = glView.viewportWidth, h = glView.viewportHeight;
    uint8_t* block = allocateArray<uint8_t>((size_t)(h + 1) * (w + 1) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Blue, green, red, alpha is the order writeGlBytesIntoBitmap expects, so it copies channels
    // without swapping them.
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, block);
    return block;
}

void copyGlImageToCanvas(OffscreenImage* canvas, const float* image, uint8_t overwriteAll) {
    writeGlPixelsIntoBitmap(canvas, image, overwriteAll);
}

void writeGlPixelsIntoBitmap(OffscreenImage* canvas, const float* image, uint8_t overwriteAll) {
    BitmapRef bitmap = getOffscreenBitmap(canvas);
    if (!bitmap || !image) return;
    uint8_t* bits = copyBitmapBits(bitmap);
    int32_t bytesPerPixel = getBitmapBitsPerPixel(bitmap) / 8, rowBytes = getBitmapRowBytes(bitmap);
    int32_t width = getBitmapWidth(bitmap), height = getBitmapHeight(bitmap);
    int32_t vw = glView.viewportWidth;
    // If the sizes differ, only the part common to canvas and viewport is written.
    int32_t rows = std::min(height, glView.viewportHeight), columns = std::min(width, vw);
    uint8_t background = isLightBackground() ? 255 : 0;
    for (int32_t l = 0; l < rows; ++l) {
        // OpenGL counts rows from the bottom and the bitmap from the top: with height 600, row 0
        // goes to bitmap row 599.
        uint8_t* row = bits + (size_t)(height - l - 1) * rowBytes;
        for (int32_t j = 0; j < columns; ++j) {
            uint8_t* pixel = row + j * bytesPerPixel;
            // The test is by colour alone, so a pixel drawn in exactly the background colour
            // counts as free and is overwritten.
            if (!overwriteAll && !(pixel[0] == background && pixel[1] == background && pixel[2] == background))
                continue;
            // The mask is indexed by viewport width, which may differ from the bitmap's. A marked
            // pixel keeps 70 % of its brightness.
            double weight = shadowMaskBuffer && shadowMaskBuffer[vw * l + j] ? 0.7 : 1.0;
            const float* rgb = image + ((size_t)vw * l + j) * 3;
            // The image holds red, green, blue and the bitmap blue first, hence 2 - c.
            for (int c = 0; c < 3; ++c) pixel[2 - c] = viewImageByte(rgb[c], weight);
        }
    }
    writeBitmapBits(bitmap, rowBytes * height, bits);
    freeBitmapBits(bits);
}

// Works like the float writer but steps four bytes a pixel, so the canvas bitmap must have 32 bits
// per pixel.
void writeGlBytesIntoBitmap(OffscreenImage* canvas, const uint8_t* pixels, uint8_t overwriteAll) {
    BitmapRef bitmap = getOffscreenBitmap(canvas);
    if (!bitmap || !pixels) return;
    uint8_t* bits = copyBitmapBits(bitmap);
    int32_t rowBytes = getBitmapRowBytes(bitmap), width = getBitmapWidth(bitmap), height = getBitmapHeight(bitmap);
    int32_t vw = glView.viewportWidth;
    int32_t rows = std::min(height, glView.viewportHeight), columns = std::min(width, vw);
    uint8_t background = isLightBackground() ? 255 : 0;
    // The shadowed pixels take the float path's weight, worked once for each byte.
    uint8_t shadowed[256];
    for (int b = 0; b < 256; ++b) shadowed[b] = viewImageByte(readBackByteAsFloat((uint8_t)b), 0.7);
    for (int32_t l = 0; l < rows; ++l) {
        uint8_t* row = bits + (size_t)(height - l - 1) * rowBytes;
        const uint8_t* from = pixels + (size_t)vw * l * 4;
        const uint8_t* shadow = shadowMaskBuffer ? shadowMaskBuffer + (size_t)vw * l : nullptr;
        // The source pointer advances in the loop header so that it keeps pace when a pixel is
        // skipped by continue.
        for (int32_t j = 0; j < columns; ++j, from += 4) {
            uint8_t* pixel = row + j * 4;
            if (!overwriteAll && !(pixel[0] == background && pixel[1] == background && pixel[2] == background))
                continue;
            const bool dark = shadow && shadow[j];
            // Only three channels are written; the bitmap's fourth byte keeps its value.
            for (int c = 0; c < 3; ++c) pixel[c] = dark ? shadowed[from[c]] : from[c];
        }
    }
    writeBitmapBits(bitmap, rowBytes * height, bits);
    freeBitmapBits(bits);
}

// Each curve table entry heads a linked chain of segments, so the whole chain is walked. Face
// corners are included only while a face result is displayed.
void reprojectDisplayedPoints() {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t n = 0; n < surface->nodeCount; ++n) reprojectNode(surface->nodes[n]);
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int16_t n = 0; n < segment->nodeCount; ++n) reprojectNode(segment->nodes[n]);
    if (isFaceResultDisplayMode())
        for (int32_t f = 0; f < renderFaceList.faceCount; ++f)
            for (Node* corner : renderFaceList.faces[f]->vertices) reprojectNode(corner);
}

bool isFaceResultDisplayMode() {
    return renderFaceList.faceCount > 0 &&
           (DisplayMode == displayContours || DisplayMode == displayIsoSurfaces || DisplayMode == displaySurfacePlot);
}

// Asking also remembers: a move is reported once, and the next call compares with the new origin.
// Smaller shifts are not stored, so they add up: three steps of 4e-7 along one axis return true at
// the third. With no centre nodes nothing is compared or remembered.
bool hasViewCentreMoved() {
    if (renderFaceList.centreNodeCount == 0) return false;
    bool moved = false;
    for (int k = 0; k < 3; ++k) moved = moved || std::fabs(ViewState.viewOrigin[k] - rememberedCentre[k]) > 1e-6;
    if (moved)
        for (int k = 0; k < 3; ++k) rememberedCentre[k] = ViewState.viewOrigin[k];
    return moved;
}

void renderViewWithOpenGl() {
    // A view change of a cut model (a pan drag) redraws the cut, not the whole model.
    if (isSectionScopeViewMode(DisplayMode)) {
        renderSectionScopeView(false);
        return;
    }
    // A true result means the picture is already drawn; on false the ordinary renderer for the
    // mode runs below.
    if ((DisplayMode == displayHiddenLines || DisplayMode == displayHiddenWithBack) &&
        drawGreenhouseFramePictureGl(DisplayMode == displayHiddenWithBack))
        return;
    switch (DisplayMode) {
    case displayShaded: case displayShadedWithLines: case displayTranslucent:
        renderSceneWithOpenGl(&ViewCanvas, 0);
        break;
    case displayHiddenLines: renderModelWithOpenGl(1, 0); break;
    case displayOutline: renderModelWithOpenGl(4, 0); break;
    case displayHiddenWithBack: renderModelWithOpenGl(0, 0); break;
    // Other modes, contours among them, draw nothing from here.
    default: break;
    }
}

void doNothingGlHook(int32_t) {}
