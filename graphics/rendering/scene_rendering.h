// The shaded views of the model: the full render, the re-render from the kept faces,
// each with or without a line overlay, into the view image.
#pragma once

#include <cstdint>

struct OffscreenImage;

// The captured line overlay: the model's mesh (kinds 1 to 4) or outline (5 to 8) drawn
// with hidden lines removed into the view image and kept as a pixel copy, which the
// quad-tree pass paints over its faces in the overlay's colour rule; null when none.
extern uint8_t* lineOverlayPixels;
void captureLineOverlay(int16_t kind);
void releaseLineOverlay();
// The lines just drawn into the cleared view image become the overlay, painted by the
// rule of kind; returns the rendering kind it replaced, which endLineOverlay puts back.
int16_t takeViewImageAsLineOverlay(int16_t kind);
void endLineOverlay(int16_t keptKind);
// Whether the captured overlay has a line at the pixel.
bool isLineOverlayPixelSet(int32_t x, int32_t y);
// Black lines on plane models are not painted through the pixel colours:
// paintLineOverlayPixels paints them over the finished faces, in the window rectangle
// left <= x < right, top <= y < bottom.
bool isBlackLineOverlayOnPlanarModel();
void paintLineOverlayPixels(int32_t left, int32_t right, int32_t top, int32_t bottom);

// The software-shaded view image kept as a pixel copy for a pass drawn over it: while thin
// section drawing is on, contour bands leave a kept pixel that is darker than their colour,
// so that the outlines of members a few pixels wide stay.
void keepShadedViewPixels();
void setThinSectionDrawing(bool on);
void releaseKeptShadedView();
// Byte offset of the window pixel in the kept copy, -1 outside it.
int32_t capturedPixelOffset(int32_t x, int32_t y);
// True when the kept pixel is darker (a smaller sum of red, green and blue) than colour,
// rgb in its low three bytes, red first; false unless thinSectionDrawing and a copy.
bool keepDarkerPixel(int32_t x, int32_t y, uint32_t colour);
// A pass that drew into a cleared image puts the kept pixel back where it stays.
void paintKeptPixel(int32_t x, int32_t y);
// The same for a pass that filled polygons into a cleared image: every pixel it painted.
void keepDarkerPixelsOfView(OffscreenImage* canvas);

void initRenderFaceList();
void renderShadedView();
void renderShadedViewWithLineOverlay();
void rerenderShadedView();
void rerenderShadedViewWithLineOverlay();
// One render of the scene into a canvas.
void renderShadedScene(OffscreenImage* canvas);
void rerenderShadedScene(OffscreenImage* canvas);
// The software pipeline: exterior faces, the list, lights and the chosen algorithm.
void buildAndRenderShadedScene(OffscreenImage* canvas);
// The shown surfaces and volumes shaded in software, in the model colours and without the
// line overlay, into an image of another window (the object list's preview), as the view
// state stands. The faces built for it are freed again: the main view's kept faces, its
// image, colour map and the current drawing target are as they were.
void renderShadedSceneApart(OffscreenImage* image);
