// The view-direction hint of the greenhouse view: a mouse with its wheel drawn beside three
// lines of text. Their Korean twins are not among this build's texts: the lines are English
// in both languages.
#include "greenhouse/view_hint.h"

#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"
#include "platform/product_variants.h"
#include "session/view_requests.h"

#include <cmath>

namespace {

int32_t bracerTotal() { return (int32_t)greenhouseFrames.secondary.bracers.size(); }

// The hint's picture, 60 x 60 from its top left corner: a mouse, its wheel and the
// arrow of the drag.
void drawHintPicture(int32_t x, int32_t y) {
    selectBlackPen();
    drawRectangleOutline(x + 18, y + 8, x + 46, y + 52);
    moveToPoint(x + 18, y + 24);
    lineToPoint(x + 46, y + 24);
    moveToPoint(x + 32, y + 8);
    lineToPoint(x + 32, y + 24);
    drawRectangleOutline(x + 29, y + 12, x + 35, y + 21);
    moveToPoint(x + 4, y + 30);
    lineToPoint(x + 12, y + 30);
    moveToPoint(x + 4, y + 30);
    lineToPoint(x + 8, y + 26);
    moveToPoint(x + 4, y + 30);
    lineToPoint(x + 8, y + 34);
}

}  // namespace

bool isViewTurned() {
    for (double a : ViewState.viewAngles) {
        const double fromZero = std::remainder(a, 360.0);
        if (std::fabs(fromZero) > 2.0) return true;
    }
    return false;
}

void drawGreenhouseViewHint() {
    if (!isGreenhouseVariant() || !currentViewWindow || isViewTurned()) return;
    if (!acquireWindowDc(currentViewWindow)) return;
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    const int32_t x0 = client.right - 400, y0 = client.bottom - 80;
    drawHintPicture(x0, y0);
    FontRef previous = selectFontArial14();
    setTextColor(rgbColor(0, 0, 255));
    const char* lines[3] = {"In order to change the view direction,", "drag the mouse with the wheel pressed,",
                            "or use the virtual trackball on the right."};
    for (int k = 0; k < 3; ++k) drawTextAt(x0 + 80, y0 + 10 + 15 * k, lines[k]);
    if (greenhouseDefinition.sideBracerOn && bracerTotal() == 0) {
        selectFontArial18();
        setTextColor(rgbColor(255, 0, 0));
        drawTextAt(30, 30, "Bracers are not displayed due to unacceptable setting.");
    }
    setTextColor(rgbColor(0, 0, 0));
    selectFont(previous);
    releaseWindowDc();
}
