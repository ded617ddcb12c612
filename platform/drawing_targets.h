// The one current drawing target (currentDrawingDc: a window, an off-screen image
// or the printer) and the off-screen images. While printing nothing here replaces
// the printer's DC or copies to the screen; in OpenGL views the GDI copies are skipped.
// The main view's own use of its image is in shell/main_view_image.h.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"
#include "platform/window_system.h"

struct CurrentDrawingTarget {
    DcRef dc;              // null when the last DC taken has been given back
    WindowRef window;      // the window a DC was last taken from
};

extern CurrentDrawingTarget currentDrawingDc;
extern PixelRect drawingBounds;        // content rectangle of the target, client coordinates

// Where views draw: 0 the window, 1 ViewCanvas then the window, 3 the printer, 4 an off-screen bitmap.
extern int16_t OutputTarget;
constexpr int16_t outputToWindow = 0, outputToCanvas = 1, outputToPrinter = 3, outputToBitmap = 4;

// An image is allocated when its DC is not null; one not yet made is all null.
struct OffscreenImage {
    DcRef dc;
    BitmapRef bitmap;
    WindowRef owner;       // the window it is compatible with and copied to
};

extern OffscreenImage ViewCanvas;            // the main view's image
extern OffscreenImage saveUnderImage;        // 251 x 251, made by the label initialisation
extern OffscreenImage secondSaveUnderImage;  // 301 x 301, made at its first use
extern uint8_t secondSaveUnderReady;
extern WindowRef saveUnderWindow;            // the window whose area was saved last

bool isPrinting();
// Printing, or the views draw through OpenGL: no GDI copies reach the screen.
bool skipsGdiCopies();

// Taking a window's DC. While printing the printer's DC stays current and null is returned.
DcRef acquireWindowDc(WindowRef window);
DcRef acquireWindowDcForDrawing(WindowRef window);
DcRef acquireWindowDcSecond(WindowRef window);
DcRef acquireWindowDcThird(WindowRef window);
// Gives the current DC back to its window, which then shows what was drawn.
void releaseWindowDc();
WindowRef getWindowOfCurrentDc(WindowRef* window);
void setCurrentDrawingDc(DcRef dc);
void getCurrentDrawingDc(DcRef* dc);

// Drawing brackets. Mode 1 clears the content rectangle, mode 2 draws lines by XOR.
void beginWindowDrawing(WindowRef window, int16_t mode);
void beginWindowDrawingWhite(WindowRef window, int16_t mode);
void endWindowDrawing();
void beginNestedWindowDrawing(WindowRef window, int16_t mode);
void endNestedWindowDrawing();

// Off-screen images. Rectangles given as four integers are inclusive.
bool createOffscreenImage(OffscreenImage* image, WindowRef owner, int32_t left, int32_t top, int32_t right,
                          int32_t bottom);
// Fits the image to the rectangle (or its owner's content), makes it current and clips to it;
// with the clear flag paints it with the background and the view banner (ViewCanvas) or white.
void beginOffscreenDrawing(OffscreenImage* image, PaletteRef palette, const PixelRect* rect, bool clear);
void fitAndSelectImage(OffscreenImage* image, const PixelRect* rect);
void fitImageToRect(OffscreenImage* image, const PixelRect* rect);
void copyDcToWindow(DcRef source, WindowRef window);
void copyDcToWindowRect(DcRef source, WindowRef window, int32_t left, int32_t top, int32_t right, int32_t bottom);
void copyDcAreaToWindowRect(DcRef source, WindowRef window, int32_t sourceX, int32_t sourceY, int32_t left,
                            int32_t top, int32_t right, int32_t bottom);
void copyBitmapToDc(DcRef source, BitmapRef bitmap, DcRef target);
void discardOffscreenImage(OffscreenImage* image);
void deleteOffscreenImage(OffscreenImage* image);
// Forgets the DC without deleting it and deletes the bitmap.
void releaseImageBitmap(OffscreenImage* image);
bool isImageAllocated(const OffscreenImage* image);
void saveWindowAreaUnder(WindowRef window, int32_t left, int32_t top, int32_t right, int32_t bottom);
void restoreWindowAreaUnder(WindowRef window, int32_t left, int32_t top, int32_t right, int32_t bottom);
void saveWindowAreaUnderSecond(WindowRef window, int32_t left, int32_t top, int32_t right, int32_t bottom);
void restoreWindowAreaUnderSecond(WindowRef window, int32_t left, int32_t top, int32_t right, int32_t bottom);
void ensureSecondSaveUnderImage();
void getBitmapRect(PixelRect* rect, BitmapRef bitmap);

// A new white bitmap of the given size with a sketch drawn on it: the bitmap is the current
// target while `draw` runs, with the black pen and a plain 12-pixel font selected; the
// previous target is current again afterwards. Null when the bitmap cannot be made. The
// caller deletes it.
BitmapRef drawSketchBitmap(int32_t width, int32_t height, void (*draw)(int32_t width, int32_t height));
