// OpenGL frames of the graphic view: begin (clear, centre the coordinates, load the
// matrices) and end (read the framebuffer back into the view image and present it),
// the read-back of colour and depth, and the OpenGL redraw by display mode.
#pragma once

#include <cstdint>

struct OffscreenImage;
struct RenderFace;

// A non-zero byte per shadowed viewport pixel, bottom row first; null outside greenhouse shadow frames.
extern uint8_t* shadowMaskBuffer;

constexpr int16_t glFrameSwap = 0, glFrameCopy = 1, glFrameCopyAndPresent = 2;

// Opens a frame unless OpenGL is off or has no context. A begin inside an open frame
// only counts, so that the matching end leaves the outer frame open.
void beginGlFrame(uint8_t clearDepth, uint8_t paintBackground);
// Ends the frame: the image (a block of RGB floats from readBackColourBuffer, or null
// to read it now) goes into the view image by mode. The block is always freed, also
// when no frame was open.
void endGlFrame(float* image, int16_t mode);
// The same with the frame's bytes from readBackColourBytes (null: read them now).
void endGlFrameWithBytes(uint8_t* pixels, int16_t mode);
bool isGlFrameOpen();
// A begin inside the open frame is not yet ended: what the outer frame drew must stay.
bool isInnerGlFrame();

// The clip planes in force, taken into the coordinates the faces are drawn in, so that a
// face wholly on the removed side of one of them can be left out before it costs a draw.
struct GlClipPlanesInForce {
    int count;
    double planes[6][4];   // unit normal and offset: kept where n . x + d >= 0
};
GlClipPlanesInForce readGlClipPlanesInForce();
// True only where OpenGL would draw nothing of the face, with room for its float rounding.
bool isFaceClippedAwayGl(const GlClipPlanesInForce& clip, const RenderFace* face);
// Paints the viewport in the view background for later clears.
void drawViewBackgroundQuad();
// (viewportHeight + 1) x (viewportWidth + 1) x 3 floats, bottom row first; the caller frees it.
float* readBackColourBuffer();
float* readBackDepthBuffer();
// (viewportHeight + 1) x (viewportWidth + 1) x 4 bytes (blue, green, red, alpha, as the
// view image holds them), bottom row first; the caller frees it.
uint8_t* readBackColourBytes();
// The float the colour read-back gives for a framebuffer byte.
float readBackByteAsFloat(uint8_t b);
// The view image's byte for a read-back float, a shadowed pixel weighted 0.7.
uint8_t viewImageByte(float v, double weight = 1.0);
void copyGlImageToCanvas(OffscreenImage* canvas, const float* image, uint8_t overwriteAll);
// Pixels of the canvas still in the view background (all of them with overwriteAll)
// take the frame's colour; what the window system drew there stays on top.
void writeGlPixelsIntoBitmap(OffscreenImage* canvas, const float* image, uint8_t overwriteAll);
// The same for bytes from readBackColourBytes: each pixel as the float path writes it.
void writeGlBytesIntoBitmap(OffscreenImage* canvas, const uint8_t* pixels, uint8_t overwriteAll);
void reprojectDisplayedPoints();
bool isFaceResultDisplayMode();
bool hasViewCentreMoved();
void renderViewWithOpenGl();
void doNothingGlHook(int32_t ignored);
