#include "results/contour_probe.h"

#include "graphics/contour_rendering.h"
#include "graphics/marker_drawing.h"
#include "graphics/stock_pens.h"
#include "shell/view_windows.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "results/contours_animation.h"
#include "results/result_menus.h"
#include "results/result_windows.h"
#include "shell/coordinate_bar.h"
#include "shell/main_view_image.h"
#include "shell/pointer_polling.h"

#include <cmath>

double probeValue = noProbeValue;
uint8_t probeValueShown = 0;
PixelPoint probePoint = {-10000, -10000};

namespace {

bool scaleShowsProbeValue() {
    int16_t n = ContourSettings.bandCount;
    if (!probeValueShown || !contourScaleShown || n < 1 || n >= contourLevelRoom) return false;
    const double* levels = ContourLevels.levels;
    return probeValue >= levels[0] && probeValue <= levels[n] && levels[n] - levels[0] > 1e-15;
}

// The scale row of a value: the inverse of the reading of a row, so that a probe on the
// bar marks the row pressed.
int32_t scaleRowOfValue(double value) {
    int16_t n = ContourSettings.bandCount;
    const double* levels = ContourLevels.levels;
    int16_t band = contourBandOfValue(value, levels, n);
    const ScaleBandRect& rows = scaleBandRects[n - 1 - band];
    double span = levels[band + 1] - levels[band];
    double t = span > 0 ? (levels[band + 1] - value) / span : 0.0;
    return (int32_t)std::lround(rows.top - 1 + t * (rows.bottom - rows.top + 1));
}

// One reading at a view pixel; the marks of the last reading go first.
void probeAt(PixelPoint p) {
    probeValue = noProbeValue;
    presentMainViewImage();
    double value;
    if (!findProbeValueAt(p.x, p.y, &value)) return;
    probeValue = value;
    probeValueShown = 1;
    probePoint = p;
    refreshProbeOverlays();
}

}  // namespace

bool findProbeValueAt(int32_t x, int32_t y, double* value) {
    if (contourScaleShown && isOnContourScale(x, y) && getContourScaleValueAt(x, y, value)) return true;
    return contourValueAtPixel(x, y, value);
}

void drawProbeValueOnScale() {
    if (!scaleShowsProbeValue()) return;
    const ContourScaleFrameRecord& f = ContourScaleFrame;
    int32_t y = scaleRowOfValue(probeValue);
    selectBlackPen();
    moveToPoint(f.barLeft, y);
    lineToPoint(f.barRight, y);
    fillRectWithBackground(f.barRight + 4, y - 3, f.barRight + 64, y + 6);
    drawContourLineAtValue(probeValue);
    char text[32];
    formatContourNumber(probeValue, text, sizeof text);
    setForegroundTextColor();
    drawTextAt(f.barRight + 4, y + 5, text);
    selectForegroundPenAndBrush();
}

void drawProbeMarker(PixelPoint point) {
    selectBlackPen();
    drawPointMarker(point, markerLargeCross);
    selectForegroundPenAndBrush();
}

void refreshProbeOverlays() {
    presentMainViewImage();
    drawProbeOverlays();
}

void drawProbeOverlays() {
    if (!currentViewWindow || !probeValueShown) return;
    beginWindowDrawing(currentViewWindow, 0);
    setCopyPenMode();
    drawProbeValueOnScale();
    if (probeValue != noProbeValue) drawProbeMarker(probePoint);
    endWindowDrawing();
}

void probeContourWithMouse() {
    if (!currentViewWindow) return;
    PixelPoint last = getPointerInViewWindow();
    probeAt(last);
    // The reading follows the pointer while the button is held.
    while (isPointerButtonDown()) {
        PixelPoint p = pollPointerInView();
        if (p.x == last.x && p.y == last.y) continue;
        probeAt(p);
        last = p;
    }
    if (probeValue != noProbeValue) {
        contourLevelValue = probeValue;
        refreshCoordinateBar();
    }
}

void leaveMarkContourTool() {
    bool shown = probeValueShown != 0;
    probeValueShown = 0;
    probeValue = noProbeValue;
    if (shown) presentMainViewImage();
}
