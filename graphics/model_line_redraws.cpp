// Whole-model line redraws and the view logo.
// LEAST: the visible-edge passes of the software renderer and the broken mesh are not
// built: the hidden-line, outline and broken-mesh redraws show the wireframe model (and
// the display mode says so), and the Render menu tells the user these pictures are not
// available yet.
#include "graphics/model_line_redraws.h"

#include "graphics/model_drawing.h"
#include "graphics/render_switches.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "shell/main_view_image.h"
#include "shell/tool_state.h"
#include "shell/view_windows.h"

ViewLogoPlacement viewLogo = {10, 5, 10, 5, 0};

namespace {

constexpr int32_t logoWidth = 96, logoHeight = 22;
OffscreenImage logoImage = {nullptr, nullptr, nullptr};

// The logo: the program's name in black on white, made once.
BitmapRef logoBitmap() {
    if (isImageAllocated(&logoImage)) return logoImage.bitmap;
    CurrentDrawingTarget saved = currentDrawingDc;
    PixelRect savedBounds = drawingBounds;
    if (!createOffscreenImage(&logoImage, nullptr, 0, 0, logoWidth - 1, logoHeight - 1)) return nullptr;
    setCurrentDrawingDc(logoImage.dc);
    FontRef previous = selectFontArialBold16();
    setTransparentBackground(true);
    setTextColor(rgbColor(0, 0, 0));
    drawTextAt(4, 17, "Quadrivel");
    if (previous) selectFont(previous);
    currentDrawingDc = saved;
    drawingBounds = savedBounds;
    return logoImage.bitmap;
}

void placeLogo() {
    viewLogo.right = viewLogo.left + logoWidth;
    viewLogo.bottom = viewLogo.top + logoHeight;
    toolState[23] = logoWidth;
    toolState[22] = logoHeight;
}

}  // namespace

void redrawModelHiddenLine(bool) { redrawModelView(); }
void redrawModelHiddenLineDimmed(bool) { redrawModelView(); }
void redrawModelFacePass(bool) { redrawModelView(); }
void redrawModelOutlineWithBack() { redrawModelView(); }
void overlayModelOutlineInWhite() {}

void redrawBrokenMeshView() {
    uint8_t saved = translucentOn;
    translucentOn = 0;
    redrawModelView();
    translucentOn = saved;
}

void drawViewLogo(bool show) {
    if (!show) return;
    BitmapRef bitmap = logoBitmap();
    if (!bitmap) return;
    if (!viewLogo.placed) {
        viewLogo.left = 10;
        viewLogo.top = 5;
        viewLogo.placed = 1;
    }
    placeLogo();
    drawBitmapAnd(bitmap, viewLogo.left, viewLogo.top);
}

void moveViewLogo(int32_t x, int32_t y) {
    viewLogo.left = x;
    viewLogo.top = y;
    viewLogo.placed = 1;
    placeLogo();
    presentMainViewImage();
    if (!currentViewWindow) return;
    BitmapRef bitmap = logoBitmap();
    beginWindowDrawing(currentViewWindow, 0);
    if (bitmap) drawBitmapAnd(bitmap, viewLogo.left, viewLogo.top);
    endWindowDrawing();
}

void forgetViewLogoPlacement() {
    viewLogo = ViewLogoPlacement{10, 5, 10, 5, 0};
}
