// The current drawing target, the drawing brackets of windows, the off-screen
// images, and the save-under images of the tips.
#include "platform/drawing_targets.h"

#include "platform/drawing_primitives.h"
#include "platform/program_hooks.h"

#include <initializer_list>

// The dc field is often changed on its own (off-screen images, sketches, setCurrentDrawingDc)
// while window keeps its earlier value, so the two may name different places.
CurrentDrawingTarget currentDrawingDc = {nullptr, nullptr};
// Follows the window or rectangle handled last, not strictly the current target: acquiring a DC,
// opening a bracket, copying a whole image to a window, restoring a saved area and fitting an
// image without a rectangle all overwrite it.
PixelRect drawingBounds = {0, 0, 0, 0};
int16_t OutputTarget = outputToWindow;

OffscreenImage ViewCanvas = {nullptr, nullptr, nullptr};
OffscreenImage saveUnderImage = {nullptr, nullptr, nullptr};
OffscreenImage secondSaveUnderImage = {nullptr, nullptr, nullptr};
// Becomes 1 once secondSaveUnderImage really exists; until then a restore from it does nothing and
// the next save tries to make it.
uint8_t secondSaveUnderReady = 0;
// Shared by both save-under images: a save through either one replaces it, and a restore for a
// window other than this one is ignored.
WindowRef saveUnderWindow = nullptr;

namespace {

// One slot per bracket: the DC it took and the clip region saved on entry.
struct DrawingBracket {
    DcRef dc;
    // Owned by the bracket until it closes, or until releaseWindowDc takes its DC away.
    RegionRef savedClip;
};
DrawingBracket outerBracket = {nullptr, nullptr};
DrawingBracket nestedBracket = {nullptr, nullptr};

// Both edges count: 0 to 300 gives 301 pixels, and 10 to 10 gives 1.
int32_t inclusiveExtent(int32_t low, int32_t high) { return high - low + 1; }

void closeBracket(DrawingBracket& bracket) {
    if (!bracket.dc) return;
    // The clip and raster mode calls act on the current target, so they are used only while that
    // is still this bracket's DC. If another target has been selected since, its clip must stay as
    // it is and the saved region is merely freed.
    if (currentDrawingDc.dc == bracket.dc) {
        setCopyPenMode();
        restoreClipRegion(bracket.savedClip);
    } else {
        deleteGdiObject(bracket.savedClip);
    }
    bracket.savedClip = nullptr;
    DcRef dc = bracket.dc;
    bracket.dc = nullptr;
    releaseDc(dc);
}

void openBracket(DrawingBracket& bracket, WindowRef window, int16_t mode, bool white) {
    // Nothing is opened while printing or while copies are suspended, so the current target and
    // drawingBounds stay as they were.
    if (skipsGdiCopies()) return;
    closeBracket(bracket);   // a bracket left open gives its DC back first
    DcRef dc = white ? getWindowDc(window) : acquireWindowDcForDrawing(window);
    if (!dc) return;
    // Must come before saveClipRegion, setClipRect and the fills, which all work on the current
    // target.
    currentDrawingDc = CurrentDrawingTarget{dc, window};
    bracket.dc = dc;
    bracket.savedClip = saveClipRegion();
    getWindowContentRect(&drawingBounds, window);
    setClipRect(drawingBounds);
    const PixelRect& b = drawingBounds;
    // Mode 1 clears the content area: the main view gets the view background unless white was
    // asked for, and other windows get white. Mode 2 leaves the pixels and switches to XOR
    // drawing. Other values only set the target and clip.
    if (mode == 1) {
        if (window == programMainView() && !white) fillRectWithBackground(b.left, b.top, b.right, b.bottom);
        else eraseRectToWhite(b.left, b.top, b.right, b.bottom);
    } else if (mode == 2) {
        setXorPenMode();
    }
}

// Makes a memory DC with a white bitmap of the size; false when no bitmap can be made.
bool makeImage(OffscreenImage* image, WindowRef owner, int32_t width, int32_t height) {
    DcRef dc = createCompatibleDc(nullptr);
    BitmapRef bitmap = createCompatibleBitmap(dc, width, height);
    // On failure the image is left untouched, and the DC made for it is deleted here.
    if (!bitmap) {
        deleteDc(dc);
        return false;
    }
    selectBitmap(dc, bitmap);
    *image = OffscreenImage{dc, bitmap, owner};
    return true;
}

// Copies the source's area to the window through a DC of its own, not made current.
void copyToWindow(DcRef source, WindowRef window, int32_t x, int32_t y, int32_t width, int32_t height,
                  int32_t sourceX, int32_t sourceY) {
    DcRef dc = getWindowDc(window);
    if (!dc) return;
    bitBlt(dc, x, y, width, height, source, sourceX, sourceY, ropSourceCopy);
    releaseDc(dc);
}

void saveAreaInto(OffscreenImage& image, WindowRef window, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The area lands at 0,0 of the image, so the matching restore has to be given the same
    // rectangle. Parts beyond the image's size are not kept.
    if (!isImageAllocated(&image)) return;
    DcRef dc = getWindowDc(window);
    if (!dc) return;
    bitBlt(image.dc, 0, 0, inclusiveExtent(left, right), inclusiveExtent(top, bottom), dc, left, top, ropSourceCopy);
    deleteDc(dc);
    saveUnderWindow = window;
}

void restoreAreaFrom(OffscreenImage& image, WindowRef window, int32_t left, int32_t top, int32_t right,
                     int32_t bottom) {
    // Without a matching save the image holds pixels of another window or none, so nothing is
    // copied back.
    if (isPrinting() || window != saveUnderWindow || !isImageAllocated(&image)) return;
    getWindowContentRect(&drawingBounds, window);
    copyToWindow(image.dc, window, left, top, inclusiveExtent(left, right), inclusiveExtent(top, bottom), 0, 0);
}

}  // namespace

bool isPrinting() { return OutputTarget == outputToPrinter; }
bool skipsGdiCopies() { return isPrinting() || areGdiCopiesSuspended(); }

// ---------------------------------------------------------------------------
// The current target

DcRef acquireWindowDc(WindowRef window) {
    // While printing, the current target is left alone and the caller gets null. The same holds
    // when the window yields no DC, and drawingBounds is then unchanged too.
    if (isPrinting()) return nullptr;
    DcRef dc = getWindowDc(window);
    if (!dc) return nullptr;
    currentDrawingDc = CurrentDrawingTarget{dc, window};
    getWindowContentRect(&drawingBounds, window);
    return dc;
}

DcRef acquireWindowDcForDrawing(WindowRef window) { return acquireWindowDc(window); }
DcRef acquireWindowDcSecond(WindowRef window) { return acquireWindowDc(window); }
DcRef acquireWindowDcThird(WindowRef window) { return acquireWindowDc(window); }

void releaseWindowDc() {
    DcRef dc = currentDrawingDc.dc;
    // An off-screen image may be current here; its DC belongs to the image and is not released.
    if (!isWindowDc(dc)) return;
    // A bracket that still holds this DC is emptied first, otherwise its later end call would
    // release the same DC a second time.
    for (DrawingBracket* bracket : {&outerBracket, &nestedBracket})
        if (bracket->dc == dc) {
            deleteGdiObject(bracket->savedClip);
            *bracket = DrawingBracket{nullptr, nullptr};
        }
    // The window stays named until the next target is set; the DC itself is gone.
    releaseDc(dc);
}

WindowRef getWindowOfCurrentDc(WindowRef* window) {
    // The window is asked from the DC itself, because currentDrawingDc.window can be out of date
    // after a change of dc alone. The window argument may be null.
    WindowRef owner = getDcWindow(currentDrawingDc.dc);
    if (window) *window = owner;
    return owner;
}

void setCurrentDrawingDc(DcRef dc) {
    if (!isPrinting()) currentDrawingDc.dc = dc;
}

void getCurrentDrawingDc(DcRef* dc) { *dc = currentDrawingDc.dc; }

void beginWindowDrawing(WindowRef window, int16_t mode) { openBracket(outerBracket, window, mode, false); }
void beginWindowDrawingWhite(WindowRef window, int16_t mode) { openBracket(outerBracket, window, mode, true); }

void endWindowDrawing() {
    // If printing or suspension began after the bracket was opened, it stays open here; the next
    // begin on the same slot closes it.
    if (skipsGdiCopies()) return;
    closeBracket(outerBracket);
}

void beginNestedWindowDrawing(WindowRef window, int16_t mode) { openBracket(nestedBracket, window, mode, false); }

void endNestedWindowDrawing() {
    if (skipsGdiCopies()) return;
    closeBracket(nestedBracket);
}

// ---------------------------------------------------------------------------
// Off-screen images

bool createOffscreenImage(OffscreenImage* image, WindowRef owner, int32_t left, int32_t top, int32_t right,
                          int32_t bottom) {
    // Reports success while printing although no image is made, so callers that need the pixels
    // must also check isImageAllocated.
    if (isPrinting()) return true;
    deleteOffscreenImage(image);   // remaking an image frees the old one
    int32_t width = inclusiveExtent(left, right), height = inclusiveExtent(top, bottom);
    if (!makeImage(image, owner, width, height)) {
        // The owner is recorded even on failure; dc and bitmap remain null.
        image->owner = owner;
        return false;
    }
    // The new image becomes the current target. A caller in the middle of drawing elsewhere must
    // save and put back the DC, as ensureSecondSaveUnderImage does.
    currentDrawingDc.dc = image->dc;
    patBlt(image->dc, 0, 0, width, height, ropWhiteness);
    return true;
}

void fitImageToRect(OffscreenImage* image, const PixelRect* rect) {
    if (!isImageAllocated(image)) return;
    PixelRect target;
    if (rect) {
        target = *rect;
    } else {
        // Without a rectangle the image takes the size of its owner's content area.
        getWindowContentRect(&target, image->owner);
        drawingBounds = target;
    }
    // Right and bottom are exclusive here, unlike in createOffscreenImage: a rectangle 0 to 300
    // gives 300 pixels, not 301.
    int32_t width = target.right - target.left, height = target.bottom - target.top;
    if (getBitmapWidth(image->bitmap) == width && getBitmapHeight(image->bitmap) == height) return;
    BitmapRef bitmap = createCompatibleBitmap(image->dc, width, height);
    // The replacement is made before the old bitmap is given up, so a failure keeps the old image
    // usable at its old size.
    if (!bitmap) return;
    // The old bitmap is taken out of the DC before it is deleted. Its pixels are not carried over
    // to the new one.
    selectBitmap(image->dc, nullptr);
    deleteGdiObject(image->bitmap);
    selectBitmap(image->dc, bitmap);
    image->bitmap = bitmap;
}

void fitAndSelectImage(OffscreenImage* image, const PixelRect* rect) {
    if (isPrinting()) return;
    fitImageToRect(image, rect);
    if (isImageAllocated(image)) currentDrawingDc.dc = image->dc;
}

void beginOffscreenDrawing(OffscreenImage* image, PaletteRef palette, const PixelRect* rect, bool clear) {
    if (skipsGdiCopies() || !isImageAllocated(image)) return;
    selectPaletteIntoDc(image->dc, palette);
    realizePaletteInDc(image->dc);
    fitImageToRect(image, rect);
    currentDrawingDc.dc = image->dc;
    // Read after the fitting, which may have replaced the bitmap, so that the clip and the
    // clearing cover its actual size.
    int32_t width = getBitmapWidth(image->bitmap), height = getBitmapHeight(image->bitmap);
    setClipRect(PixelRect{0, 0, width, height});
    if (!clear) return;
    if (image == &ViewCanvas) {
        fillRectWithBackground(0, 0, width, height);
        if (programHooks.drawViewBanner) programHooks.drawViewBanner();
    } else {
        eraseRectToWhite(0, 0, width, height);
    }
}

void copyDcToWindow(DcRef source, WindowRef window) {
    if (isPrinting()) return;
    getWindowContentRect(&drawingBounds, window);
    const PixelRect& b = drawingBounds;
    copyToWindow(source, window, b.left, b.top, b.right - b.left, b.bottom - b.top, 0, 0);
}

void copyDcToWindowRect(DcRef source, WindowRef window, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    copyDcAreaToWindowRect(source, window, 0, 0, left, top, right, bottom);
}

void copyDcAreaToWindowRect(DcRef source, WindowRef window, int32_t sourceX, int32_t sourceY, int32_t left,
                            int32_t top, int32_t right, int32_t bottom) {
    if (isPrinting()) return;
    // The edges are inclusive: left 10 and right 19 copy 10 columns.
    copyToWindow(source, window, left, top, inclusiveExtent(left, right), inclusiveExtent(top, bottom), sourceX,
                 sourceY);
}

void copyBitmapToDc(DcRef source, BitmapRef bitmap, DcRef target) {
    if (isPrinting() || !bitmap) return;
    // The bitmap supplies only the size; the pixels come from whatever the source DC holds.
    bitBlt(target, 0, 0, getBitmapWidth(bitmap), getBitmapHeight(bitmap), source, 0, 0, ropSourceCopy);
}

void discardOffscreenImage(OffscreenImage* image) {
    if (!isPrinting()) deleteOffscreenImage(image);
}

void deleteOffscreenImage(OffscreenImage* image) {
    if (!isImageAllocated(image)) return;
    // The DC goes first, so the bitmap is no longer selected anywhere when it is deleted. The
    // owner field is kept.
    deleteDc(image->dc);
    deleteGdiObject(image->bitmap);
    image->dc = nullptr;
    image->bitmap = nullptr;
}

void releaseImageBitmap(OffscreenImage* image) {
    if (image->dc) selectBitmap(image->dc, nullptr);
    deleteGdiObject(image->bitmap);
    image->dc = nullptr;
    image->bitmap = nullptr;
}

bool isImageAllocated(const OffscreenImage* image) { return image && image->dc; }

void saveWindowAreaUnder(WindowRef window, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    saveAreaInto(saveUnderImage, window, left, top, right, bottom);
}

void restoreWindowAreaUnder(WindowRef window, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    restoreAreaFrom(saveUnderImage, window, left, top, right, bottom);
}

void saveWindowAreaUnderSecond(WindowRef window, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    ensureSecondSaveUnderImage();
    saveAreaInto(secondSaveUnderImage, window, left, top, right, bottom);
}

void restoreWindowAreaUnderSecond(WindowRef window, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!secondSaveUnderReady) return;
    restoreAreaFrom(secondSaveUnderImage, window, left, top, right, bottom);
}

void ensureSecondSaveUnderImage() {
    if (secondSaveUnderReady) return;
    // Made on first use in the middle of drawing a tip: the target being drawn stays current.
    DcRef current = currentDrawingDc.dc;
    // Inclusive edges make this 301 by 301 pixels. The second test catches printing, where
    // creation returns true without an image; the flag then stays 0 and a later save tries again.
    if (createOffscreenImage(&secondSaveUnderImage, programMainView(), 0, 0, 300, 300) &&
        isImageAllocated(&secondSaveUnderImage))
        secondSaveUnderReady = 1;
    currentDrawingDc.dc = current;
}

void getBitmapRect(PixelRect* rect, BitmapRef bitmap) {
    *rect = PixelRect{0, 0, getBitmapWidth(bitmap), getBitmapHeight(bitmap)};
}

BitmapRef drawSketchBitmap(int32_t width, int32_t height, void (*draw)(int32_t, int32_t)) {
    BitmapRef bitmap = createCompatibleBitmap(nullptr, width, height);
    DcRef dc = createCompatibleDc(nullptr);
    // Either half may fail, so whichever was made is freed before null is returned.
    if (!bitmap || !dc) {
        if (dc) deleteDc(dc);
        if (bitmap) deleteGdiObject(bitmap);
        return nullptr;
    }
    selectBitmap(dc, bitmap);
    DcRef previous = currentDrawingDc.dc;
    // The callback draws through the current target, so the sketch's DC takes its place for the
    // duration and the previous one is put back afterwards. setTextColor also relies on this.
    currentDrawingDc.dc = dc;
    selectPenInto(dc, (PenRef)getStockObject(stockBlackPen));
    FontRef font = createFontObject("Sans", 12, 400, false);
    selectFontInto(dc, font ? font : (FontRef)getStockObject(stockSystemFont));
    setTextColor(rgbColor(0, 0, 0));
    draw(width, height);
    currentDrawingDc.dc = previous;
    // Taking the bitmap out lets it outlive the DC; the caller receives it and has to delete it.
    selectBitmap(dc, nullptr);
    deleteDc(dc);
    // Deleted only after the DC that had it selected is gone. The stock font used as a fallback is
    // not deleted.
    if (font) deleteGdiObject(font);
    return bitmap;
}
