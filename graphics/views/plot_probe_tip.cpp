/*
 * Draws the tip's box straight into the window, so hiding it means putting back the pixels saved
 * from under it. A show first hides the record's earlier tip, copies the texts in, measures them,
 * places the box, saves the area below and only then paints. The record's window field tells the
 * two states apart: it is set near the end of a show and cleared by a hide. After the window has
 * repainted itself, that field is cleared first and the stored contents are shown anew.
 */
#include "graphics/views/plot_probe_tip.h"

#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/stock_pens.h"
#include "platform/cursors.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"

#include <algorithm>
#include <cstdio>

namespace {

// The save-under image the tip uses holds 300 x 300 pixels.
constexpr int32_t largestSide = 299;

int32_t textWidth(const char* text) {
    int32_t w = 0, h = 0;
    measureTextExtent(text, &w, &h);
    return w;
}

}  // namespace

// Positive angles count as above the centre: 2.0 gives tipLeftAbove and -0.5 gives tipRightBelow.
// The bounds 1.5708 and -1.5708 themselves fall on the left side.
int16_t probeTipPlacementOfAngle(double radians) {
    if (radians >= 0.0 && radians < 1.5708) return tipRightAbove;
    if (radians >= 1.5708) return tipLeftAbove;
    if (radians > -1.5708) return tipRightBelow;
    return tipLeftBelow;
}

PixelRect showPlotProbeTip(PlotProbeTip* tip, WindowRef window, PixelPoint anchor, int16_t placement,
                           PixelRect content, const char* title, const char* const* lines, int32_t count) {
    // The old tip must go before the new area is saved, or its pixels would be stored as
    // background. The hide reads the window field, so a new record needs it null before its first
    // show.
    hidePlotProbeTip(tip);
    if (!window || count <= 0) return PixelRect{-1000, -1000, -1000, -1000};
    count = std::min(count, probeTipLineLimit);
    // Copied first: the lines may be the record's own.
    char kept[probeTipLineLimit][probeTipTextLength];
    for (int32_t i = 0; i < count; ++i) std::snprintf(kept[i], probeTipTextLength, "%s", lines[i]);
    char keptTitle[probeTipTextLength];
    std::snprintf(keptTitle, probeTipTextLength, "%s", title ? title : "");
    std::snprintf(tip->title, probeTipTextLength, "%s", keptTitle);
    for (int32_t i = 0; i < count; ++i) std::snprintf(tip->lines[i], probeTipTextLength, "%s", kept[i]);
    tip->lineCount = count;
    tip->anchor = anchor;
    tip->content = content;
    title = tip->title[0] ? tip->title : nullptr;
    beginWindowDrawing(window, 0);
    FontRef previous = selectFontArial14();
    int32_t width = 0;
    // Leaves 35 pixels before the text for a picture and 5 after it, on lines without a picture
    // too: a text 60 wide asks for 100.
    for (int32_t i = 0; i < count; ++i) width = std::max(width, textWidth(tip->lines[i]) + 40);
    int32_t lineHeight = 0;
    {
        int32_t w = 0;
        measureTextExtent("0", &w, &lineHeight);
    }
    if (title) width = std::max(width, textWidth(title) + 4);
    // A title and two lines give 14 + 24 + 3 = 41 pixels.
    const int32_t height = std::min(largestSide, (title ? 14 : 0) + 12 * count + 3);
    width = std::min(width, largestSide);
    const bool left = placement == tipLeftAbove || placement == tipLeftBelow;
    const bool above = placement == tipRightAbove || placement == tipLeftAbove;
    PixelRect box;
    box.left = left ? anchor.x - 12 - width : anchor.x + 12;
    box.top = above ? anchor.y - 10 - height : anchor.y + 10;
    // Kept inside the content on the side it would leave.
    if (left && box.left < content.left) box.left = content.left + 1;
    // With anchor.x 100 and width 80 the box starts at 112 and would end at 192; if content.right
    // is 180 it moves to 99 and ends at 179, now covering the anchor's column.
    if (!left && box.left + width > content.right) box.left = content.right - 1 - width;
    if (above && box.top < content.top) box.top = content.top + 1;
    if (!above && box.top + height > content.bottom) box.top = content.bottom - 1 - height;
    box.right = box.left + width;
    box.bottom = box.top + height;
    saveWindowAreaUnderSecond(window, box.left, box.top, box.right, box.bottom);
    BrushRef savedBrush = currentFillBrush;
    float palette[3];
    // A colour index that penCodeToGlColour rejects falls back to light yellow, as 0 does.
    if (tip->fillColour > 0 && penCodeToGlColour(tip->fillColour, palette)) {
        const ColorRef fill = rgbColor((uint8_t)(palette[0] * 255), (uint8_t)(palette[1] * 255), (uint8_t)(palette[2] * 255));
        setCustomPenAndBrushColor(&fill);
    } else {
        selectLightYellowBrush();
    }
    fillRectWithCurrentBrush(PixelRect{box.left, box.top, box.right + 1, box.bottom + 1});
    currentFillBrush = savedBrush;
    setTextColorBlack();
    int32_t y = box.top + 10;
    if (title) {
        drawTextAt(box.left + 2, y, title);
        selectGreyPen();
        moveToPoint(box.left, box.top + 15);
        lineToPoint(box.right, box.top + 15);
        y += 14;
    }
    for (int32_t i = 0; i < count; ++i, y += 12) {
        // drawTextAt puts the text's top 10 pixels above y: the pictures centre on its middle.
        const int32_t middle = y - 10 + lineHeight / 2;
        // A line without a leading picture is finished here, so its end picture is not drawn
        // either.
        if (!tip->linePictures[i]) {
            drawTextAt(box.left + 5, y, tip->lines[i]);
            continue;
        }
        drawBitmapAndCentred(tip->linePictures[i], box.left + 15, middle);
        drawTextAt(box.left + 35, y, tip->lines[i]);
        if (tip->lineEndPictures[i])
            drawBitmapAndCentred(tip->lineEndPictures[i], box.left + 15 + textWidth(tip->lines[i]) + 21, middle - 3);
    }
    selectGreyPen();
    drawRectangleOutline(box.left, box.top, box.right, box.bottom);
    selectForegroundPenAndBrush();
    if (previous) selectFont(previous);
    endWindowDrawing();
    // From here on the record counts as shown, and box must stay as it was saved, because the hide
    // restores exactly that rectangle. The fill colour and the pictures are not written by a show
    // and carry over to the next one.
    tip->window = window;
    tip->box = box;
    tip->placement = placement;
    switch (placement) {
    case tipRightBelow: showYieldSurfRightCursor(); break;
    case tipLeftBelow: showYieldSurfLeftCursor(); break;
    case tipRightAbove: showYieldSurfRightDownCursor(); break;
    default: showYieldSurfLeftDownCursor(); break;
    }
    return box;
}

void hidePlotProbeTip(PlotProbeTip* tip) {
    // A null window makes a second hide do nothing. The texts stay in the record.
    if (!tip->window) return;
    restoreWindowAreaUnderSecond(tip->window, tip->box.left, tip->box.top, tip->box.right, tip->box.bottom);
    tip->window = nullptr;
}

void repaintPlotProbeTip(PlotProbeTip* tip) {
    if (!tip->window) return;
    WindowRef window = tip->window;
    // What lay under it is gone with the repaint: nothing to put back first.
    tip->window = nullptr;
    // These point into the record itself, which the show allows for by copying before it writes.
    // lineCount fits the array because the show limits it to probeTipLineLimit.
    const char* lines[probeTipLineLimit];
    for (int32_t i = 0; i < tip->lineCount; ++i) lines[i] = tip->lines[i];
    showPlotProbeTip(tip, window, tip->anchor, tip->placement, tip->content, tip->title[0] ? tip->title : nullptr, lines,
                     tip->lineCount);
}
