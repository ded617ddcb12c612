// The current drawing target with real windows: brackets, the view canvas
// and its snapshot, presenting in the paint event, the save-under images, and
// the printer's target staying untouched while printing.
#include <gtest/gtest.h>

#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "platform/drawing_primitives.h"
#include "results/result_windows.h"
#include "session/view_requests.h"
#include "shell/main_view_image.h"
#include "shell/object_list_window.h"
#include "shell/screen_preferences.h"
#include "shell/view_windows.h"
#include "tests/support/test_support.h"

#include <vector>

namespace {

// windowBackground = 1 makes cleared canvases come out white in these tests and 0 makes the main
// canvas black, so these two colours are enough to tell cleared, drawn and untouched pixels apart.
const ColorRef white = rgbColor(255, 255, 255), black = 0;

// Every pixel of what the DC draws on, as bytes.
std::vector<uint8_t> pixelsOf(DcRef dc) {
    // The DC's content is copied into a fresh memory bitmap of the same size, because only a
    // bitmap's bits can be read as a block. The result holds stride times height bytes, so two
    // results are equal only if the sizes match as well as the pictures.
    int32_t width, height;
    getDcSize(dc, &width, &height);
    DcRef copy = createCompatibleDc(nullptr);
    BitmapRef bitmap = createCompatibleBitmap(copy, width, height);
    selectBitmap(copy, bitmap);
    bitBlt(copy, 0, 0, width, height, dc, 0, 0, ropSourceCopy);
    uint8_t* block = copyBitmapBits(bitmap);
    std::vector<uint8_t> bytes(block, block + (size_t)getBitmapStride(bitmap) * height);
    freeBitmapBits(block);
    // The DC goes before the bitmap, which is still selected into it.
    deleteDc(copy);
    deleteGdiObject(bitmap);
    return bytes;
}

std::vector<uint8_t> windowPixels(WindowRef window) {
    // Takes a DC of its own instead of calling acquireWindowDc(), which would make its DC the
    // current drawing target. That lets the tests look at a window in the middle of a bracket.
    DcRef dc = getWindowDc(window);
    std::vector<uint8_t> bytes = pixelsOf(dc);
    releaseDc(dc);
    return bytes;
}

// Gives a window a known content first, so that white or a picture found later must come from the
// call under test.
void paintWindowBlack(WindowRef window) {
    DcRef dc = getWindowDc(window);
    int32_t width, height;
    getDcSize(dc, &width, &height);
    patBlt(dc, 0, 0, width, height, ropBlackness);
    releaseDc(dc);
}

ColorRef windowPixel(WindowRef window, int x, int y) {
    DcRef dc = getWindowDc(window);
    ColorRef color = getPixelColor(dc, x, y);
    releaseDc(dc);
    return color;
}

// A picture that shows any shift: diagonal stripes and a block.
void drawPattern(int width, int height) {
    // Takes no DC: everything lands in whatever target is current, so the caller has to set that
    // first. The stripes repeat every 9 pixels across. A shift by (5, 3) changes x - y by 2, which
    // is no multiple of 9, so the stripes cannot fall onto themselves.
    BrushRef brush = createSolidBrush(rgbColor(30, 140, 60));
    BrushRef saved = currentFillBrush;
    currentFillBrush = brush;
    fillRectWithCurrentBrush(PixelRect{20, 15, 50, 40});
    // The previous brush returns before this one is deleted, so the global never names a deleted
    // brush.
    currentFillBrush = saved;
    deleteGdiObject(brush);
    selectPen(getStockObject(stockBlackPen));
    // Starting at -height covers the lower left corner too: for a height of 120 the first stripe
    // runs from (-120, 0) to (0, 120).
    for (int k = -height; k < width; k += 9) {
        moveToPoint(k, 0);
        lineToPoint(k + height, height);
    }
}

intptr_t plainProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // Leaves every message to the default procedure, so no view code repaints this window behind a
    // test's back.
    return defaultWindowProc(window, message, word, lng);
}

// Gives each test a view window, a plain window and a canvas of the view's size that already holds
// the pattern. The pattern is only in the canvas at that point; a test that needs it on screen
// presents it first.
class WindowDrawing : public testing::Test {
protected:
    WindowRef view = nullptr;      // a view window with the program's view procedure
    WindowRef other = nullptr;     // a plain window
    static constexpr int viewWidth = 160, viewHeight = 120;

    // A plan view: the model origin at the window centre plus the pan, zoom pixels a unit.
    static void setPlanView(double zoom, double panX, double panY) {
        // With baseScale 1 and an identity orientation, zoom alone sets the scale, and pan (0, 0)
        // puts the model origin at pixel (80, 60). The scaled matrix is refreshed last, when all
        // the fields it follows from are set.
        ViewState.zoom = ViewState.mainScale = zoom;
        ViewState.baseScale = 1.0;
        ViewState.panOffset[0] = viewWidth / 2 + panX;
        ViewState.panOffset[1] = viewHeight / 2 + panY;
        for (int i = 0; i < 3; ++i) {
            ViewState.viewOrigin[i] = 0;
            for (int j = 0; j < 3; ++j) ViewState.orientation[i][j] = i == j ? 1.0 : 0.0;
        }
        updateScaledViewMatrix();
    }

    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        OutputTarget = outputToCanvas;
        openGlViewFlag = 0;
        screenPreferences.windowBackground = 1;
        setPlanView(1.0, 0, 0);
        registerWindowClass(WindowClassSpec{"DrawingTestView", 0, viewWindowProc, stockBrushWhite, nullptr, nullptr});
        registerWindowClass(WindowClassSpec{"DrawingTestPlain", 0, plainProc, stockBrushGrey, nullptr, nullptr});
        view = createWindow("DrawingTestView", "view", windowStylePopup | windowStyleVisible, 40, 40, viewWidth,
                            viewHeight, nullptr, nullptr);
        other = createWindow("DrawingTestPlain", "other", windowStylePopup | windowStyleVisible, 260, 40, 120, 90,
                             nullptr, nullptr);
        // The fixture never assigns currentViewWindow: creating the window with viewWindowProc
        // must have done it. Calls such as presentMainViewImage() take no window argument.
        ASSERT_EQ(currentViewWindow, view);
        updateWindow(view);     // the first paint, which erases, is over before the tests draw
        updateWindow(other);
        pumpFor(20);
        // The corners are inclusive: 0 to 159 makes 160 columns, the window's own width, so canvas
        // and window bytes can be compared directly. Creating the image also makes it the current
        // target, which is why drawPattern() can follow at once.
        ASSERT_TRUE(createOffscreenImage(&ViewCanvas, view, 0, 0, viewWidth - 1, viewHeight - 1));
        drawPattern(viewWidth, viewHeight);
    }
    void TearDown() override {
        // The globals reset here outlive the fixture and would otherwise hand the next test
        // handles of destroyed windows and images. googletest runs TearDown even when an assertion
        // ends SetUp early, so view and other can still be null.
        OutputTarget = outputToWindow;
        deleteOffscreenImage(&ViewCanvas);
        deleteOffscreenImage(&viewSnapshotImage);
        dynamicResponseWindow = nullptr;
        destroyWindow(view);
        destroyWindow(other);
        currentViewWindow = nullptr;
        currentDrawingDc = CurrentDrawingTarget{nullptr, nullptr};
    }
};

TEST_F(WindowDrawing, ViewPresentsItsCanvasInItsPaintEvent) {
    std::vector<uint8_t> canvas = pixelsOf(ViewCanvas.dc);
    // The two differ beforehand, so the equality after the paint event cannot be there by
    // accident.
    EXPECT_NE(windowPixels(view), canvas);
    invalidateWindow(view, true);
    updateWindow(view);     // the paint event: the view's procedure presents the canvas
    EXPECT_EQ(windowPixels(view), canvas);

    // Presenting directly gives the same picture, and names the view's DC until the next target.
    paintWindowBlack(view);
    EXPECT_TRUE(presentMainViewImage());
    EXPECT_EQ(windowPixels(view), canvas);
    EXPECT_EQ(currentDrawingDc.window, view);
    EXPECT_EQ(currentDrawingDc.dc, nullptr);
}

TEST_F(WindowDrawing, SnapshotRebuildsTheCanvasExactlyWhenTheViewIsUnchanged) {
    std::vector<uint8_t> original = pixelsOf(ViewCanvas.dc);
    ASSERT_TRUE(snapshotMainViewImage(false));
    // The snapshot is one pixel larger than the canvas each way, 161 by 121.
    EXPECT_EQ(getBitmapWidth(viewSnapshotImage.bitmap), viewWidth + 1);
    EXPECT_EQ(getBitmapHeight(viewSnapshotImage.bitmap), viewHeight + 1);

    // Names the canvas explicitly, so the overlay goes there whatever target the snapshot left
    // behind.
    setCurrentDrawingDc(ViewCanvas.dc);
    moveToPoint(0, 60);
    lineToPoint(159, 61);     // an overlay drawn over the view
    ASSERT_NE(pixelsOf(ViewCanvas.dc), original);
    drawMainViewFromSnapshot();
    EXPECT_EQ(pixelsOf(ViewCanvas.dc), original);
    EXPECT_EQ(windowPixels(view), original);   // and presented

    // A zoom back to within 0.001 of the snapshot's scale moves without stretching.
    ViewState.zoom = 1.0005;
    drawMainViewFromSnapshot();
    EXPECT_EQ(pixelsOf(ViewCanvas.dc), original);
}

TEST_F(WindowDrawing, SnapshotFollowsPanAndZoom) {
    ASSERT_TRUE(snapshotMainViewImage(false));
    DcRef canvas = ViewCanvas.dc;
    // Redrawing from the snapshot overwrites the canvas, so its colours are kept here row by row:
    // pixel (x, y) is at y * viewWidth + x.
    std::vector<ColorRef> before;
    for (int y = 0; y < viewHeight; ++y)
        for (int x = 0; x < viewWidth; ++x) before.push_back(getPixelColor(canvas, x, y));

    // The pan is in pixels: what was at (x, y) must reappear at (x + 5, y + 3). The loops stop
    // where the moved pixel would leave the canvas. Pixel (2, 1) would have come from (-3, -2),
    // outside the old picture.
    setPlanView(1.0, 5, 3);
    drawMainViewFromSnapshot();
    for (int y = 0; y + 3 < viewHeight; y += 7)
        for (int x = 0; x + 5 < viewWidth; x += 5)
            ASSERT_EQ(getPixelColor(canvas, x + 5, y + 3), before[y * viewWidth + x]) << x << "," << y;
    EXPECT_EQ(getPixelColor(canvas, 2, 1), white);   // the uncovered strip shows the background

    // Zoom 2 about the model origin (the window centre): a snapshot pixel p lands at 2p - centre.
    setPlanView(2.0, 0, 0);
    drawMainViewFromSnapshot();
    const int cx = viewWidth / 2, cy = viewHeight / 2;
    // The ranges keep the enlarged positions inside the canvas: x from 45 to 111 lands at 10 to
    // 142, and y from 35 to 83 lands at 10 to 106.
    for (int y = 35; y < 85; y += 6)
        for (int x = 45; x < 115; x += 6)
            ASSERT_EQ(getPixelColor(canvas, 2 * x - cx, 2 * y - cy), before[y * viewWidth + x]) << x << "," << y;
}

TEST_F(WindowDrawing, SaveUnderRestoresTheWindowAreaExactly) {
    // This image is made up front and is larger than the view; the second save-under image further
    // down is made by its own save call.
    ASSERT_TRUE(createOffscreenImage(&saveUnderImage, view, 0, 0, 250, 250));
    presentMainViewImage();
    std::vector<uint8_t> shown = windowPixels(view);

    // The save takes inclusive corners, while the fill below takes an exclusive right and bottom
    // edge: 30 to 99 and {30, 100} are the same 70 columns. A fill one pixel wider would leave a
    // rim that the restore does not cover.
    saveWindowAreaUnder(view, 30, 20, 99, 59);
    EXPECT_EQ(saveUnderWindow, view);
    acquireWindowDc(view);
    BrushRef tip = createSolidBrush(rgbColor(255, 255, 200));
    currentFillBrush = tip;
    fillRectWithCurrentBrush(PixelRect{30, 20, 100, 60});
    drawTextAt(34, 40, "Node 12");
    releaseWindowDc();
    ASSERT_NE(windowPixels(view), shown);

    restoreWindowAreaUnder(other, 30, 20, 99, 59);    // not the window saved: ignored
    EXPECT_NE(windowPixels(view), shown);
    restoreWindowAreaUnder(view, 30, 20, 99, 59);
    EXPECT_EQ(windowPixels(view), shown);

    // The second image is made at its first use without taking the target being drawn.
    DcRef target = acquireWindowDc(view);
    // Creating an image normally makes it the current target, as SetUp relies on. Here a window DC
    // is in use, so the save has to leave that DC current for the fill that follows.
    saveWindowAreaUnderSecond(view, 10, 10, 110, 90);
    EXPECT_TRUE(secondSaveUnderReady);
    EXPECT_EQ(currentDrawingDc.dc, target);
    fillRectWithCurrentBrush(PixelRect{10, 10, 111, 91});
    releaseWindowDc();
    restoreWindowAreaUnderSecond(view, 10, 10, 110, 90);
    EXPECT_EQ(windowPixels(view), shown);
    // The tip brush served both fills; the global lets go of it before it is deleted.
    currentFillBrush = nullptr;
    deleteGdiObject(tip);
    deleteOffscreenImage(&saveUnderImage);
}

TEST_F(WindowDrawing, BracketClearsAndClipsToTheContentRectangle) {
    paintWindowBlack(other);
    // Mode 1 clears the content rectangle; mode 2, used for rubber bands, draws in XOR and leaves
    // the picture in place.
    beginWindowDrawing(other, 1);
    EXPECT_EQ(currentDrawingDc.window, other);
    EXPECT_EQ(windowPixel(other, 60, 45), white);
    endWindowDrawing();
    EXPECT_EQ(currentDrawingDc.dc, nullptr);

    dynamicResponseWindow = other;     // its picture starts 90 pixels down
    // At its first height of 90 the window would have no content below the 90 pixel offset. With
    // 140 there are 50 rows to clear and draw in.
    setWindowSize(other, 120, 140);
    pumpFor(30);
    paintWindowBlack(other);
    beginWindowDrawing(other, 1);
    EXPECT_EQ(drawingBounds.top, 90);
    EXPECT_EQ(drawingBounds.bottom, 140);
    moveToPoint(60, 0);
    lineToPoint(60, 139);
    endWindowDrawing();
    EXPECT_EQ(windowPixel(other, 60, 45), black);    // above the content: neither cleared nor drawn
    // One column beside the line, so this pixel shows the clearing alone.
    EXPECT_EQ(windowPixel(other, 61, 100), white);   // cleared
    EXPECT_EQ(windowPixel(other, 60, 100), black);   // drawn
}

TEST_F(WindowDrawing, XorBracketErasesItsRubberBandWhenDrawnTwice) {
    presentMainViewImage();
    std::vector<uint8_t> shown = windowPixels(view);
    for (int pass = 0; pass < 2; ++pass) {
        beginWindowDrawing(view, 2);
        // With white, XOR inverts: a block pixel (30, 140, 60) becomes (225, 115, 195), and the
        // second pass turns it back.
        selectPen(getStockObject(stockWhitePen));     // XOR with black would change nothing
        drawRectangleOutline(12, 9, 140, 100);
        moveToPoint(12, 9);
        lineToPoint(139, 99);
        endWindowDrawing();
        // The band must be visible after one pass, or the final equality would hold for a bracket
        // that drew nothing.
        if (pass == 0) {
            EXPECT_NE(windowPixels(view), shown);
        }
    }
    EXPECT_EQ(windowPixels(view), shown);
    // The bracket put the copy mode back: a line now stays.
    acquireWindowDc(view);
    moveToPoint(0, 5);
    lineToPoint(50, 5);
    lineToPoint(0, 5);
    releaseWindowDc();
    EXPECT_EQ(windowPixel(view, 20, 5), black);
}

TEST_F(WindowDrawing, WhilePrintingThePrinterTargetStaysAndTheScreenIsUntouched) {
    presentMainViewImage();
    ASSERT_TRUE(createOffscreenImage(&saveUnderImage, view, 0, 0, 250, 250));
    // Saved before printing starts, so the restore attempted below has a matching window and a
    // real image, and only the printing state can hold it back.
    saveWindowAreaUnder(view, 0, 0, 50, 50);
    // The printer page: a memory DC over a page-sized bitmap.
    DcRef page = createCompatibleDc(nullptr);
    BitmapRef sheet = createCompatibleBitmap(page, 300, 200);
    selectBitmap(page, sheet);
    // The page has to become the target before OutputTarget changes: once that says printer,
    // setCurrentDrawingDc() leaves the target alone, as the first attempt checks.
    setCurrentDrawingDc(page);
    drawingBounds = PixelRect{0, 0, 299, 199};
    OutputTarget = outputToPrinter;
    std::vector<uint8_t> pageBefore = pixelsOf(page), viewBefore = windowPixels(view),
                         otherBefore = windowPixels(other);

    // The unary plus turns each captureless lambda into a plain function pointer. Without it every
    // lambda has its own type and the list could not be deduced.
    auto attempts = {
        +[](DcRef) { setCurrentDrawingDc(ViewCanvas.dc); },
        +[](DcRef) {
            OffscreenImage made = {nullptr, nullptr, nullptr};
            // While printing, creation reports success but makes nothing, so a true result does
            // not mean there is an image to draw into.
            EXPECT_TRUE(createOffscreenImage(&made, currentViewWindow, 0, 0, 99, 99));
            EXPECT_FALSE(isImageAllocated(&made));
        },
        +[](DcRef) { EXPECT_EQ(acquireWindowDc(currentViewWindow), nullptr); },
        +[](DcRef) { beginWindowDrawing(currentViewWindow, 1); endWindowDrawing(); },
        +[](DcRef) { beginWindowDrawingWhite(currentViewWindow, 1); endWindowDrawing(); },
        +[](DcRef) { beginNestedWindowDrawing(currentViewWindow, 1); endNestedWindowDrawing(); },
        +[](DcRef) { beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, true); },
        +[](DcRef) { fitAndSelectImage(&ViewCanvas, nullptr); },
        +[](DcRef page) { copyDcToWindow(page, currentViewWindow); },
        +[](DcRef page) { copyDcToWindowRect(page, currentViewWindow, 0, 0, 50, 50); },
        +[](DcRef page) { copyDcToMainViewWindow(page); },
        +[](DcRef) { presentMainViewImage(); },
        +[](DcRef) { refreshMainView(); },
        +[](DcRef) { snapshotMainViewImage(true); drawMainViewFromSnapshot(); },
        +[](DcRef) { restoreWindowAreaUnder(currentViewWindow, 0, 0, 50, 50); },
    };
    int step = 0;
    for (auto attempt : attempts) {
        attempt(page);
        // Checked after each attempt, so a failure names the call that took the target; steps
        // count from 0, so step 4 is beginWindowDrawingWhite().
        EXPECT_EQ(currentDrawingDc.dc, page) << "step " << step;
        ++step;
    }
    EXPECT_FALSE(isImageAllocated(&viewSnapshotImage));
    EXPECT_EQ(pixelsOf(page), pageBefore);
    EXPECT_EQ(windowPixels(view), viewBefore);
    EXPECT_EQ(windowPixels(other), otherBefore);

    // The printer's target is still the one drawn into.
    moveToPoint(10, 10);
    lineToPoint(40, 10);
    EXPECT_EQ(getPixelColor(page, 20, 10), black);

    OutputTarget = outputToCanvas;
    deleteDc(page);
    deleteGdiObject(sheet);
    deleteOffscreenImage(&saveUnderImage);
}

TEST_F(WindowDrawing, ImagesAreRemadeOnlyWhenTheirExtentChanges) {
    // An unchanged handle shows that the image was kept, not remade at the same size.
    BitmapRef first = ViewCanvas.bitmap;
    // These rectangles have exclusive edges: a right edge of 160 means 160 columns, the size SetUp
    // made with the inclusive corner 159.
    PixelRect same = {0, 0, viewWidth, viewHeight};
    fitImageToRect(&ViewCanvas, &same);
    EXPECT_EQ(ViewCanvas.bitmap, first);
    EXPECT_NE(getPixelColor(ViewCanvas.dc, 30, 20), white);   // the picture kept

    PixelRect wider = {0, 0, viewWidth + 40, viewHeight};
    beginOffscreenDrawing(&ViewCanvas, nullptr, &wider, true);
    EXPECT_EQ(getBitmapWidth(ViewCanvas.bitmap), viewWidth + 40);
    EXPECT_EQ(currentDrawingDc.dc, ViewCanvas.dc);
    EXPECT_EQ(getPixelColor(ViewCanvas.dc, 30, 20), white);

    // On a dark background the canvas clears to black, any other image to white.
    screenPreferences.windowBackground = 0;
    // With no rectangle given, the canvas goes back from 200 to the window's 160 columns.
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, true);
    EXPECT_EQ(getBitmapWidth(ViewCanvas.bitmap), viewWidth);
    EXPECT_EQ(drawingBounds.right, viewWidth);
    EXPECT_EQ(getPixelColor(ViewCanvas.dc, 30, 20), black);
    OffscreenImage other = {nullptr, nullptr, nullptr};
    ASSERT_TRUE(createOffscreenImage(&other, view, 0, 0, 9, 9));
    // Blackened first, so the white found below must come from the clearing. This local image
    // hides the fixture's window of the same name.
    patBlt(other.dc, 0, 0, 10, 10, ropBlackness);
    beginOffscreenDrawing(&other, nullptr, nullptr, true);
    EXPECT_EQ(getPixelColor(other.dc, 5, 5), white);
    deleteOffscreenImage(&other);
    EXPECT_FALSE(isImageAllocated(&other));
}

TEST_F(WindowDrawing, ContentRectangleDependsOnTheWindow) {
    // Each case names the global that identifies the window, the width to give it and the
    // rectangle expected at height 200. The multi-step view 120 wide gets a right edge of 300,
    // beyond the window itself, but at 180 wide it gets 180. The frame animation window stops at
    // 104, 16 short of its width.
    struct Case {
        WindowRef* global;
        int width;
        PixelRect expected;
    } cases[] = {
        {&dynamicResponseWindow, 120, {0, 90, 120, 200}},
        {&mohrCircleWindow, 120, {0, 110, 120, 200}},
        {&yieldSurfaceWindow, 120, {0, 130, 120, 200}},
        {&multiStepViewWindow, 120, {0, 105, 300, 200}},
        {&multiStepViewWindow, 180, {0, 105, 180, 200}},
        {&frameAnimationWindow, 120, {0, 0, 104, 200}},
        {&objectListWindow, 120, {8, 30, 100, 150}},
    };
    // The object list's rectangle is not worked out from the window size: it is this preview
    // canvas, returned as it stands.
    objectListPreview.canvas = PixelRect{8, 30, 100, 150};
    // One global at a time points at the window and is cleared again before the next case, so two
    // kinds never match at once.
    for (const Case& c : cases) {
        setWindowSize(other, c.width, 200);
        *c.global = other;
        PixelRect r;
        getWindowContentRect(&r, other);
        *c.global = nullptr;
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
    // Starts at ones, so a call that wrote nothing for the null window would be noticed.
    PixelRect none = {1, 1, 1, 1};
    getWindowContentRect(&none, nullptr);
    EXPECT_EQ(none.right, 0);
}

}  // namespace
