// The legend pictures of the "Clamp Status" window, drawn into bitmaps once a run in the
// colours the view's clamp state symbols take.
#include "greenhouse/clamp_legend_pictures.h"

#include "graphics/rendering/stock_pens.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/sketch_strokes.h"

namespace {

using SketchDrawer = void (*)(int32_t, int32_t);
// Sixteen pictures: two arrow pictures, then a flat and a 3-D one for each of seven states. The
// drawer table below must keep this length and order.
constexpr int16_t legendPictureCount = lastStateLegendPicture - compressionLegendPicture + 1;
// The legend items' size in dialog units.
constexpr int32_t legendWidthUnits = 18, legendHeightUnits = 11;

// Starts with null entries, and null means not drawn yet. Nothing here releases a picture once it
// is stored.
struct ClampLegendPictures {
    BitmapRef pictures[legendPictureCount];
};
ClampLegendPictures& legendPictures() {
    static ClampLegendPictures record{};
    return record;
}

enum Hue : int16_t { green, red, blue };

// The flat style's line colour and the 3-D style's plate colour of a hue.
void selectLine(int16_t hue) {
    if (hue == green) selectGreenPen();
    else if (hue == red) selectRedPen();
    else selectBluePen();
}
void selectPlate(int16_t hue) {
    if (hue == green) selectGreenPenBrushAndText();
    else if (hue == red) selectPinkPenAndBrush();
    else selectPaleBluePenAndBrush();
}

// The fill comes first and the line colour is selected after it, so that the outline lies over the
// plate in its own colour.
void plate(int32_t left, int32_t top, int32_t right, int32_t bottom, int16_t hue) {
    selectPlate(hue);
    const PixelPoint corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    fillPolygon(corners, 4);
    selectLine(hue);
    drawClosedPolyline(corners, 4);
}

// Doubles the stroke with a second one beside it: one pixel to the right for an upright line, one
// pixel down for any other.
void thickLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    sketchLine(x0, y0, x1, y1);
    if (x0 == x1) sketchLine(x0 + 1, y0, x1 + 1, y1);
    else sketchLine(x0, y0 + 1, x1, y1 + 1);
}

// A drawer receives only the width and height, so style and state are template arguments and each
// table entry is a function of its own. Tension strokes run from the middle outwards, compression
// strokes from the ends inwards.
template <bool tension>
void drawArrows(int32_t w, int32_t h) {
    const int32_t cy = h / 2, cx = w / 2;
    if (tension) {
        selectRedPen();
        sketchArrow(cx - 2, cy, 1, cy);
        sketchArrow(cx + 2, cy, w - 2, cy);
    } else {
        selectBluePen();
        sketchArrow(1, cy, cx - 2, cy);
        sketchArrow(w - 2, cy, cx + 2, cy);
    }
}

// States from gapping (0) to the plastic hinge (6).
template <int16_t state, bool solid>
void drawState(int32_t w, int32_t h) {
    const int32_t cx = w / 2, cy = h / 2;
    // States 0 to 5 repeat green, red, blue, as the view's symbols do: gapping and twisting share
    // green, the rafter states red, the purlin states blue.
    constexpr int16_t hues[7] = {green, red, blue, green, red, blue, red};
    const int16_t hue = hues[state];
    switch (state) {
    case 0:   // gapping: across the members
        if (solid) plate(cx - 9, cy - 4, cx + 9, cy + 4, hue);
        else {
            selectLine(hue);
            thickLine(cx - 8, cy, cx + 8, cy);
        }
        break;
    case 1:   // sliding along the rafter: upright
        if (solid) plate(cx - 3, cy - 7, cx + 3, cy + 7, hue);
        else {
            selectLine(hue);
            thickLine(cx, cy - 7, cx, cy + 7);
        }
        break;
    case 2:   // sliding along the purlin: lying
        if (solid) plate(cx - 10, cy - 3, cx + 10, cy + 3, hue);
        else {
            selectLine(hue);
            thickLine(cx - 10, cy, cx + 10, cy);
        }
        break;
    case 3: case 4: case 5:   // a turn about its axis
        // The three turns differ only in hue. The arc runs from 30 to 330 degrees and so stays
        // open by 60; over a plate its radius is 6 instead of 5.
        if (solid) plate(cx - 8, cy - 4, cx + 8, cy + 4, hue);
        selectLine(hue);
        sketchArcArrow(cx, cy, solid ? 6 : 5, 30, 330);
        break;
    default:   // the plastic hinge
        selectLine(hue);
        if (solid) {
            selectRedPenBrushAndText();
            // An octagon ten pixels across stands in for the ball at this size.
            const PixelPoint ball[8] = {{cx - 2, cy - 5}, {cx + 2, cy - 5}, {cx + 5, cy - 2}, {cx + 5, cy + 2},
                                        {cx + 2, cy + 5}, {cx - 2, cy + 5}, {cx - 5, cy + 2}, {cx - 5, cy - 2}};
            fillPolygon(ball, 8);
        } else {
            sketchArcArrow(cx, cy, 6, 0, 359);
            sketchArcArrow(cx, cy, 3, 0, 359);
        }
        break;
    }
}

// Flat, then 3-D, for each state: 3656 + 2i flat, 3657 + 2i 3-D.
const SketchDrawer drawers[legendPictureCount] = {
    drawArrows<false>,      drawArrows<true>,       drawState<0, false>, drawState<0, true>,
    drawState<1, false>,    drawState<1, true>,     drawState<2, false>, drawState<2, true>,
    drawState<3, false>,    drawState<3, true>,     drawState<4, false>, drawState<4, true>,
    drawState<5, false>,    drawState<5, true>,     drawState<6, false>, drawState<6, true>};

}  // namespace

// Slot 5 in the 3-D style gives 3656 + 2 * 3 + 1 = 3663. The arrow slots ignore the style, and a
// negative slot counts as compression. There is no upper limit: slot 9 gives at least 3670, for
// which clampLegendPicture returns null.
int16_t clampLegendPictureNumber(int16_t slot, bool solid) {
    if (slot <= 0) return compressionLegendPicture;
    if (slot == 1) return tensionLegendPicture;
    return (int16_t)(firstStateLegendPicture + 2 * (slot - 2) + (solid ? 1 : 0));
}

void clampLegendPictureSize(int32_t* width, int32_t* height) {
    *width = dialogUnitsToPixelsX(legendWidthUnits), *height = dialogUnitsToPixelsY(legendHeightUnits);
}

BitmapRef clampLegendPicture(int16_t number) {
    // The offset from the first number indexes both the stored pictures and the drawers: 3663
    // gives 9, the 3-D drawer of state 3.
    const int16_t slot = (int16_t)(number - compressionLegendPicture);
    if (slot < 0 || slot >= legendPictureCount) return nullptr;
    // Taken by reference, so the assignment below fills the stored entry. An entry that is still
    // null after drawing is tried again at the next call.
    BitmapRef& picture = legendPictures().pictures[slot];
    if (!picture) {
        int32_t w, h;
        // The size is measured when the picture is first drawn; the stored bitmap keeps it for the
        // rest of the run.
        clampLegendPictureSize(&w, &h);
        picture = drawSketchBitmap(w, h, drawers[slot]);
    }
    return picture;
}
