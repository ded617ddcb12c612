// The ruler scale and its drag. The pad's picture is drawn by its owner, the tool
// bars, from rulerPositionFromZoom; the drag asks it to repaint.
#include "graphics/views/zoom_ruler.h"

#include "graphics/views/aerial_view.h"

#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/view_slots.h"
#include "graphics/rendering/render_switches.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/main_view_image.h"
#include "shell/pointer_polling.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"

#include <cmath>

// Converts a zoom factor to a pixel position on a ruler of unevenly spaced factors and back,
// interpolating linearly between neighbouring ticks. dragZoomRuler takes the position at the
// press, shifts it by the pointer's travel, writes the zoom found there to ViewState.zoom and has
// the views redrawn. Both conversions count from the tick of zoom 1 at index 18, so the table must
// stay ascending with 1.0 in its middle.
const double zoomRulerTable[zoomRulerTickCount] = {
    0.00097656, 0.00195313, 0.00390625, 0.0078125, 0.015625, 0.03125, 0.041667, 0.05,  0.0625, 0.083334,
    0.1,        0.125,      0.166667,   0.2,       0.25,     0.333334, 0.5,     0.666667, 1.0,  1.5,
    2.0,        3.0,        4.0,        5.0,       6.0,      8.0,      10.0,    12.0,  16.0,   20.0,
    24.0,       32.0,       64.0,       128.0,     256.0,    512.0,    1024.0};

namespace {

constexpr int16_t rulerEnd = (zoomRulerTickCount / 2) * zoomRulerTickSpacing;   // 306
uint8_t rulerDragActive = 0;

// The resolution a zoom between two ticks d apart is kept to: the next power of ten
// at or above 17/d.
double rulerResolution(double d) {
    // Between ticks 1.0 and 1.5, d is 0.5 and g is 34, so the result is 100 and zooms keep two
    // decimals. Between 512 and 1024 a pixel spans more than 1, so they are whole numbers.
    double g = zoomRulerTickSpacing / d;
    if (g == 1.0 || g > 1000000.0) return g;
    if (g < 1.0) return 1.0;
    double r = 10.0;
    while (r < g) r *= 10.0;
    return r;
}

bool isOverPad(PixelPoint p) {
    PixelRect r;
    getClientRect(zoomDialPad, &r);
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

int16_t rulerPositionFromZoom(double zoom) {
    // i ends as the number of ticks not above the zoom. Zoom 1.25 gives i = 19 and f = 0.5, and
    // 8.5 is cut to position 8.
    int16_t i = 0;
    while (i < zoomRulerTickCount && !(zoomRulerTable[i] > zoom)) ++i;
    double f = 0.0;
    if (i >= 1 && i <= zoomRulerTickCount - 1)
        f = (zoom - zoomRulerTable[i - 1]) / (zoomRulerTable[i] - zoomRulerTable[i - 1]);
    return (int16_t)std::trunc((i - 19) * zoomRulerTickSpacing + zoomRulerTickSpacing * f);
}

double zoomFromRulerPosition(int16_t p) {
    // Stopping at both ends keeps j and j - 1 inside the table below: position 305 gives j = 36,
    // the last index.
    if (p >= rulerEnd) return zoomRulerTable[zoomRulerTickCount - 1];
    if (p <= -rulerEnd) return zoomRulerTable[0];
    int16_t q, j, r;
    double d, z;
    if (p > 0) {
        q = (int16_t)(p / zoomRulerTickSpacing);
        j = (int16_t)(19 + q);
        r = (int16_t)(p - zoomRulerTickSpacing * q);
        d = zoomRulerTable[j] - zoomRulerTable[j - 1];
        z = zoomRulerTable[j - 1] + r * d / zoomRulerTickSpacing;
    } else {
        // Here r is zero or negative and counts back from tick j: position -8 gives j = 18, r = -8
        // and z near 0.843, kept as 0.84.
        q = (int16_t)(-p / zoomRulerTickSpacing);
        j = (int16_t)(18 - q);
        r = (int16_t)(p + zoomRulerTickSpacing * q);
        d = zoomRulerTable[j] - zoomRulerTable[j - 1];
        z = zoomRulerTable[j] + r * d / zoomRulerTickSpacing;
    }
    if (r != 0) {
        double g = rulerResolution(d);
        z = (int16_t)(int32_t)std::trunc(g * z) / g;
    }
    return z;
}

void dragZoomRuler() {
    if (rulerDragActive) return;
    rulerDragActive = 1;
    showToolInCoordinateBar(toolZoomDial);
    // Where the press was: polling first would take the drag's first move instead.
    PixelPoint start = lastPointerInWindow(zoomDialPad);
    bool inPad = isOverPad(start);
    PixelPoint anchor = start, last = start;
    int16_t p0 = rulerPositionFromZoom(ViewState.zoom);
    bool current = toolState[wordCurrentTool] == toolZoomDial;
    if (!current) setToolButtonImage(toolZoomDial, imageHeld);
    double pan[2] = {ViewState.panOffset[0], ViewState.panOffset[1]};
    if (!viewSnapshotImage.dc) snapshotMainViewImage(false);
    DisplayFlags[flagZoomDragActive] = 1;
    DisplayFlags[flagPaletteSetDuringZoom] = 0;
    bool moved = false;
    // Puts back the pan held before the drag, so that it changes only the zoom; a teaching view
    // keeps whatever pan it has.
    auto keepPan = [&] {
        if (isTeachingViewActive()) return;
        ViewState.panOffset[0] = pan[0];
        ViewState.panOffset[1] = pan[1];
    };
    while (isPointerButtonDown()) {
        PixelPoint p = pollPointerInWindow(zoomDialPad);
        bool over = isOverPad(p);
        // A press that began off the pad starts to count where the pointer first enters. The
        // anchor is then fixed, and each position is worked out from p0 and not from the last one,
        // so rounding does not add up.
        if (!inPad && over) {
            anchor = p;
            inPad = true;
        }
        // Moves off the pad, or up and down, leave the ruler where it is.
        if (!over || p.x == last.x) continue;
        last = p;
        // The ruler follows the pointer: dragging to the right lowers the zoom.
        int16_t position = (int16_t)(p0 + anchor.x - p.x);
        ViewState.zoom = zoomFromRulerPosition(position);
        applyZoomFactor();
        keepPan();
        redrawAfterViewChange(2, false);
        presentAerialView();
        refreshCoordinateValuesAndPads();
        moved = true;
    }
    if (!current) setToolButtonImage(toolZoomDial, imageNormal);
    if (moved) {
        // This closing redraw must come before flagZoomDragActive is cleared below.
        keepPan();
        redrawAfterViewChange(-1, false);
        presentAerialView();
        refreshCoordinateValuesAndPads();
    }
    DisplayFlags[flagZoomDragActive] = 0;
    rulerDragActive = 0;
}
