// The definition bar's hover annotations over the greenhouse model view.
#include "greenhouse/bar_hover_annotations.h"

#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/dimension_annotation.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "attributes/records/property_set_records.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "geometry/curve_display_points.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Draws dimensions, red outlines and wide highlights over the greenhouse view for the bar item or
// colour entry being pointed at. One static record keeps the item, the colour entry, the last
// crest angle and the label rectangles. Showing or clearing an item only changes that record and
// presents the view image; drawHoveredBarAnnotation then takes the window's device context and
// draws from the record. Positions come from the last rafter or truss frame, while many of the
// printed values come from the definition. showEditedMemberLabel instead draws at once and leaves
// the hovered item alone.
struct BarHover {
    int16_t item = 0;
    // Row of colourEntryKinds to highlight; a negative value means none.
    int16_t colourEntry = -1;
    // The crest angle the roof arc figure last worked out, degrees to two decimals.
    double crestAngle = 0;
    // Where the frame gaps' labels (entry f after frame f) or an edited purlin's (entry 0)
    // were drawn last, in view coordinates; unset entries hold -1000.
    std::vector<PixelRect> labelRects;
};

// The record is created on first use and lives until the program ends, so references into it stay
// valid.
BarHover& barHover() {
    static BarHover unit;
    return unit;
}

// Neither foot nor top checks for null; callers must first make sure that the curve and the end
// point exist.
const double* foot(const Curve* c) { return c->endPoints[0]->coordinates; }
const double* top(const Curve* c) { return c->endPoints[1]->coordinates; }

// The side parts and roof arcs of the last rafter frame; false when the house has none.
struct LastFrame {
    const Curve *leftSide, *rightSide, *leftRoof, *rightRoof;
};

// Fills all four pointers even when it returns false, leaving null for each part that could not be
// found. Callers therefore have to test the result before they use any of them.
bool lastFrame(LastFrame* out) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (f.frameCount < 1 || f.memberListCount < 4) return false;
    const int16_t last = (int16_t)(f.frameCount - 1);
    auto at = [&](int16_t list) -> const Curve* {
        // A list with fewer members than there are frames counts as missing, because its last
        // member would belong to an earlier frame.
        if (list < 0 || !f.frameMembers[list] || f.frameMemberCounts[list] <= last) return nullptr;
        const Curve* c = f.frameMembers[list][last];
        return c && c->endPoints[0] && c->endPoints[1] ? c : nullptr;
    };
    *out = {at(leftWallList), at(f.rightWallList), at(leftRoofList), at(f.rightRoofList)};
    return out->leftSide && out->rightSide && out->leftRoof && out->rightRoof;
}

// Wraps the drawing call so that callers can keep the label's rectangle. When labelled is false no
// rectangle is passed on, and kept receives an all-zero one.
void dimension(const double* a, const double* b, int16_t offset, double value, bool labelled,
               int16_t mode = dimensionLabelValue, PixelRect* kept = nullptr) {
    PixelRect label{};
    drawDimensionAnnotation(a, b, offset, value, labelled ? &label : nullptr, mode);
    if (kept) *kept = label;
}

// One label rectangle per rafter, every one unset.
std::vector<PixelRect>& freshLabelRects() {
    std::vector<PixelRect>& r = barHover().labelRects;
    // At least one entry is made even for a rafter count of zero, because an edited purlin's label
    // is stored in entry 0 without a size check.
    r.assign((size_t)std::max<int16_t>(greenhouseDefinition.rafterCount, 1), PixelRect{-1000, -1000, -1000, -1000});
    return r;
}

// The multi-span bar's items measure the truss of the first span at the last truss frame
// and the left wall of the last frame.
const Curve* lastLeftWall() {
    const GreenhouseFrameLists& f = greenhouseFrames;
    // Uses the wall list's own member count, so this works without the roof lists that lastFrame
    // insists on.
    const int16_t n = f.memberListCount > 0 ? f.frameMemberCounts[leftWallList] : 0;
    const Curve* c = n > 0 && f.frameMembers[leftWallList] ? f.frameMembers[leftWallList][n - 1] : nullptr;
    return c && c->endPoints[0] && c->endPoints[1] ? c : nullptr;
}

const Curve* lastTrussMember(const std::vector<Curve*>& members) {
    const int16_t t = (int16_t)(greenhouseFrames.framed.trussFrameCount - 1);
    if (t < 0 || (size_t)t >= members.size()) return nullptr;
    const Curve* c = members[(size_t)t];
    return c && c->endPoints[0] && c->endPoints[1] ? c : nullptr;
}

// The buttress of a level on the left wall at the last truss frame.
const Curve* lastButtress(int16_t level) {
    const FramedHouseMembers& m = greenhouseFrames.framed;
    // Buttresses are stored frame by frame, with one entry per level. With 4 truss frames and 3
    // levels, level 1 of the last frame is entry 3 * 3 + 1 = 10.
    const int32_t k = (int32_t)(m.trussFrameCount - 1) * m.windShieldPurlinCount + level;
    if (m.trussFrameCount < 1 || k < 0 || (size_t)k >= m.buttresses[0].size()) return nullptr;
    const Curve* c = m.buttresses[0][(size_t)k];
    return c && c->endPoints[0] && c->endPoints[1] ? c : nullptr;
}

void copyPoint(double* to, const double* from) {
    for (int k = 0; k < 3; ++k) to[k] = from[k];
}

// Joins the projected nodes by straight segments in the current pen, so the caller selects the pen
// first. Fewer than two nodes draw nothing.
void drawCurveLines(const Curve* c) {
    if (!c || c->nodeCount < 2) return;
    for (int32_t n = 0; n < c->nodeCount; ++n) {
        int32_t w[2];
        projectPointToWindow(c->nodes[n]->coordinates, w);
        if (n == 0) moveToPoint(w[0], w[1]);
        else lineToPoint(w[0], w[1]);
    }
}

// The purlins of a list from first to last (exclusive) in red, or, seen along the house,
// a marker at each one's start.
void drawPurlins(int16_t list, int32_t first, int32_t lastExclusive) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (list < 0 || !f.longitudinalMembers[list]) return;
    // The view looks along the z axis when this entry is 1 or -1, from either end of the house. A
    // purlin would then shrink to a point, hence the markers.
    const bool endOn = std::fabs(std::fabs(ViewState.orientation[2][2]) - 1.0) <= 1e-5;
    // The end is also limited by the list's own count, and an end of -1, which callers pass for an
    // empty list, draws nothing.
    for (int32_t k = first; k < lastExclusive && k < f.longitudinalMemberCounts[list]; ++k) {
        const Curve* c = f.longitudinalMembers[list][k];
        if (!c || c->nodeCount < 1) continue;
        if (!endOn) {
            drawCurveLines(c);
            continue;
        }
        int32_t w[2];
        projectPointToWindow(c->nodes[0]->coordinates, w);
        drawPointMarker(PixelPoint{w[0], w[1]}, markerFilledSquare);
    }
}

// Each colour entry's member-kind sets (entries of the member-kind table), -1 ending the list.
constexpr int16_t colourEntryKinds[14][4] = {
    {0, -1}, {1, -1}, {2, -1}, {3, -1}, {10, 11, 12, -1}, {14, -1}, {9, -1}, {5, 4, -1}, {17, -1}, {18, -1},
    {15, -1}, {16, -1}, {-1}, {-1}};

// A member is of a kind by its first line element's set; kinds ends at -1.
bool ofMemberKinds(const Curve* c, const int16_t* kinds) {
    // Only the first line element decides, so a curve without line elements belongs to no kind.
    if (!c || c->lineElementCount <= 0 || !c->lineElements[0]) return false;
    const PropertySet* set = c->lineElements[0]->propertySet;
    // The bound of 4 matches a full row of colourEntryKinds; shorter lists must end in -1 to stop
    // the loop in time. Testing set keeps an element without a set from matching a kind whose
    // table slot is null.
    for (int16_t k = 0; k < 4 && kinds[k] >= 0; ++k)
        if (set && set == memberKindSets[kinds[k]]) return true;
    return false;
}

// Each line element of the kinds' members as a line through its nodes, in the wide
// highlight pen.
void drawMembersOfKinds(const int16_t* kinds) {
    selectWideHighlightPen();
    // Searches the whole curve table rather than the frame lists, so members are found by their
    // property set wherever they stand in the house.
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* c = modelTables.curveTable[i];
        if (!ofMemberKinds(c, kinds)) continue;
        for (int32_t e = 0; e < c->lineElementCount; ++e) {
            const Element* element = c->lineElements[e];
            for (int32_t n = 0; element && n < element->nodeCount; ++n) {
                int32_t w[2];
                projectPointToWindow(element->nodes[n]->coordinates, w);
                if (n == 0) moveToPoint(w[0], w[1]);
                else lineToPoint(w[0], w[1]);
            }
        }
    }
}

// A roof arc's eave end and centre on the screen; false when they lie under 30 pixels
// apart, too close for the figure.
bool arcOnScreen(const Curve* arc, double a[2], double c[2]) {
    // The first control point is taken as the arc's centre. Both a and c are filled when the
    // points exist, even if the distance test then fails.
    if (!arc || !arc->controlPoints || !arc->endPoints[0]) return false;
    int32_t wa[2], wc[2];
    projectPointToWindow(arc->endPoints[0]->coordinates, wa);
    projectPointToWindow(arc->controlPoints[0], wc);
    a[0] = wa[0], a[1] = wa[1], c[0] = wc[0], c[1] = wc[1];
    return std::hypot(c[0] - a[0], c[1] - a[1]) >= 30.0;
}

// The radius from the eave end to the centre, gapped at its middle for the value.
void drawArcRadius(const Curve* arc, double radius) {
    double a[2], c[2];
    if (!arcOnScreen(arc, a, c)) return;
    // The gap reaches 10 pixels to each side of the middle, as a fraction of the radius line. For
    // 100 pixels g is 0.1, leaving 0.4 to 0.6 open; at the 30-pixel minimum, 5 pixels of line
    // remain at each end.
    const double g = 10.0 / std::hypot(c[0] - a[0], c[1] - a[1]);
    auto at = [&](double t) { return PixelPoint{(int32_t)(a[0] + t * (c[0] - a[0])), (int32_t)(a[1] + t * (c[1] - a[1]))}; };
    selectRedPen();
    const PixelPoint near = at(0.5 - g), far = at(0.5 + g);
    moveToPoint((int32_t)a[0], (int32_t)a[1]), lineToPoint(near.x, near.y);
    moveToPoint((int32_t)c[0], (int32_t)c[1]), lineToPoint(far.x, far.y);
    drawPointMarker(PixelPoint{(int32_t)c[0], (int32_t)c[1]}, markerLargeCross);
    char text[32];
    std::snprintf(text, sizeof text, "%g", radius);
    setTransparentBackground(true);
    setTextColorBlue();
    drawTextAt((int32_t)((a[0] + c[0]) / 2) - 5, (int32_t)((a[1] + c[1]) / 2) + 2, text);
    setTextColorBlack();
}

// The crest angle at the crest: the horizontal and the roof's slope there, an arc between
// them and the angle in degrees.
void drawCrestAngle(const Curve* leftRoof, double degrees) {
    int32_t w[2];
    projectPointToWindow(leftRoof->endPoints[1]->coordinates, w);
    const double px = w[0], py = w[1];
    // h and v are the screen directions of the model's x and y axes. Their second components are
    // negated because window coordinates grow downward.
    double h[2] = {ViewState.orientation[0][0], -ViewState.orientation[0][1]};
    double v[2] = {ViewState.orientation[1][0], -ViewState.orientation[1][1]};
    for (double* u : {h, v}) {
        const double n = std::hypot(u[0], u[1]);
        // An axis pointing straight at the viewer has no length on the screen and stays zero,
        // which avoids a division by zero.
        if (n > 0) u[0] /= n, u[1] /= n;
    }
    const double theta = degrees * std::acos(-1.0) / 180.0;
    // Gives the point at a distance in pixels from the crest, turned by phi from h towards v. The
    // figure thus follows the view's rotation but keeps its size at every zoom.
    auto along = [&](double phi, double length) {
        return PixelPoint{(int32_t)(px + length * (std::cos(phi) * h[0] + std::sin(phi) * v[0])),
                          (int32_t)(py + length * (std::cos(phi) * h[1] + std::sin(phi) * v[1]))};
    };
    selectRedPen();
    for (double phi : {0.0, theta}) {
        const PixelPoint e = along(phi, 50);
        moveToPoint((int32_t)px, (int32_t)py), lineToPoint(e.x, e.y);
    }
    const PixelPoint start = along(0, 20);
    moveToPoint(start.x, start.y);
    // Four chords stand in for the arc: a 20 degree angle is drawn in steps of 5 degrees, 20
    // pixels from the crest.
    for (int k = 1; k <= 4; ++k) {
        const PixelPoint e = along(k * theta / 4, 20);
        lineToPoint(e.x, e.y);
    }
    // The label sits at three quarters of the angle and 35 pixels out, beyond the arc at 20
    // pixels.
    const PixelPoint anchor = along(3 * theta / 4, 35);
    char text[32];
    std::snprintf(text, sizeof text, "%g", degrees);
    selectFontArialBold18();
    int32_t tw = 0, th = 0;
    measureTextExtent(text, &tw, &th);
    // When the model's x axis runs to the left on the screen, the text moves left by its own width
    // so that it stays outside the angle.
    const int32_t x = h[0] > 0 ? anchor.x + 5 : anchor.x - tw - 5;
    setTransparentBackground(true);
    setTextColorBlue();
    drawTextAt(x, anchor.y + 3, text);
    selectFontArial13();
    // A small letter o, 7 pixels higher, serves as the degree sign. Its offset grows with the
    // text: four characters put it 24 pixels past the measured width.
    drawTextAt(x + 4 * (int32_t)std::strlen(text) + tw + 8, anchor.y + 3 - 7, "o");
    setTextColorBlack();
    // Leaves the 14 font selected for whatever is drawn next in this device context.
    selectFontArial14();
}

// Needs the window's device context to be held by the caller. An item whose members are missing
// draws nothing and reports nothing.
void drawAnnotation(int16_t code) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    const GreenhouseFrameLists& f = greenhouseFrames;
    LastFrame l{};
    const bool frame = lastFrame(&l);
    switch (code) {
    case barHoverLength:
        if (f.crestPurlins[0] && f.crestPurlins[0]->endPoints[0] && f.crestPurlins[0]->endPoints[1])
            dimension(foot(f.crestPurlins[0]), top(f.crestPurlins[0]), 2, d.houseLength, true);
        break;
    case barHoverBaseWidth:
        if (!frame) break;
        if (simpleArchHouse) {
            dimension(foot(l.leftSide), foot(l.rightSide), -2, d.baseWidth, true);
        } else {
            // Outside the simple arch house the base width starts below the top of the left wall,
            // not at its foot, so the far point is set baseWidth further along x at floor level.
            const double a[3] = {top(l.leftSide)[0], foot(l.leftSide)[1], foot(l.leftSide)[2]};
            const double b[3] = {a[0] + d.baseWidth, a[1], a[2]};
            dimension(a, b, -2, d.baseWidth, true);
        }
        break;
    case barHoverCrestWidth:
        if (!frame) break;
        if (simpleArchHouse) {
            dimension(top(l.leftSide), top(l.rightSide), 2, d.crestWidth, true);
        } else {
            // Here the same item measures the wind shield: from the wall's foot to the point below
            // its top.
            const double b[3] = {top(l.leftSide)[0], foot(l.leftSide)[1], foot(l.leftSide)[2]};
            dimension(foot(l.leftSide), b, 2, d.windShieldWidth, true);
        }
        break;
    case barHoverSideHeight:
        if (frame) dimension(foot(l.rightSide), top(l.rightSide), 1, d.inputSideHeight, false);
        break;
    case barHoverCrestHeight:
        if (frame) dimension(foot(l.rightSide), top(l.rightRoof), 1, d.inputCrestHeight, false);
        break;
    case barHoverRafterInterval: {
        const Curve* const* frames = f.frameMembers[leftWallList];
        std::vector<PixelRect>& rects = freshLabelRects();
        // Gap k lies between frames k and k + 1, so 5 frames give 4 gaps. A gap with a missing
        // frame is skipped and its rectangle stays unset.
        for (int16_t k = 0; frames && k + 1 < f.frameCount && k + 1 < f.frameMemberCounts[leftWallList]; ++k) {
            if (!frames[k] || !frames[k + 1] || !frames[k]->endPoints[0] || !frames[k + 1]->endPoints[0]) continue;
            // The value is the distance along z between the actual frames, not the interval
            // entered in the definition.
            dimension(foot(frames[k]), foot(frames[k + 1]), -2, foot(frames[k + 1])[2] - foot(frames[k])[2], true,
                      dimensionLabelValue, (size_t)k < rects.size() ? &rects[(size_t)k] : nullptr);
        }
        break;
    }
    case barHoverArcRadius:
        // Both arcs must be large enough on the screen, otherwise the whole figure is left out
        // rather than half drawn.
        if (!frame || !barItemAnnotationFits(code)) break;
        drawArcRadius(l.leftRoof, d.roofArcRadius);
        drawArcRadius(l.rightRoof, d.roofArcRadius);
        // Stored so that hoveredCrestAngle can return the same number that the figure shows.
        barHover().crestAngle = crestAngleOfArc(l.leftRoof);
        drawCrestAngle(l.leftRoof, barHover().crestAngle);
        break;
    case barHoverRafterCount:
        selectRedPenBrushAndText();
        for (int16_t list = 0; list < f.memberListCount; ++list)
            for (int16_t k = 0; f.frameMembers[list] && k < f.frameMemberCounts[list]; ++k) drawCurveLines(f.frameMembers[list][k]);
        break;
    case barHoverSidePurlins:
        selectRedPenBrushAndText();
        // The last purlin of each wall list is left out: with 6 entries, 0 to 4 are drawn.
        for (int16_t list : {(int16_t)leftWallList, f.rightWallList}) drawPurlins(list, 0, f.longitudinalMemberCounts[list] - 1);
        break;
    case barHoverArchPurlins:
        selectRedPenBrushAndText();
        // Roof lists lose their first and last purlins: with 6 entries, 1 to 4 are drawn.
        for (int16_t list : {(int16_t)leftRoofList, f.rightRoofList}) drawPurlins(list, 1, f.longitudinalMemberCounts[list] - 1);
        break;
    default:
        if (code >= barHoverTrussPanels && code <= barHoverShieldWidth) {
            BarItemDimension m{};
            if (multiSpanItemDimension(code, &m)) dimension(m.from, m.to, m.offsetCode, m.value, true, m.labelMode);
        } else if (memberKindOfBarItem(code) >= 0) {
            // The closing -1 is required, since ofMemberKinds would otherwise read past this
            // two-entry list.
            const int16_t kinds[2] = {memberKindOfBarItem(code), -1};
            drawMembersOfKinds(kinds);
        }
        break;   // the single-span sections and the arc radius: the item's frame alone
    }
}

// The purlin's dimension in the last frame's plane: a side purlin's from its wall's foot,
// standing off outward, a roof purlin's from the crest, standing off upward.
bool editedPurlinDimension(EditedMemberKind kind, const Curve* member, bool leftSide, BarItemDimension* out) {
    LastFrame l{};
    if (!member || !member->endPoints[0] || !lastFrame(&l)) return false;
    double p[3];
    copyPoint(p, foot(member));
    if (kind == editedSidePurlin) {
        // The purlin's z is replaced by that of the last frame, so both ends of the dimension lie
        // in one plane across the house.
        p[2] = foot(l.leftSide)[2];
        copyPoint(out->from, foot(leftSide ? l.leftSide : l.rightSide));
        out->offsetCode = leftSide ? 1 : -1;
        // The printed height is the purlin's y coordinate itself, not its difference from the
        // wall's foot.
        out->value = p[1];
    } else {
        p[2] = foot(l.leftRoof)[2];
        copyPoint(out->from, top(l.leftRoof));
        out->offsetCode = 2;
        // Measured from x = 0, without sign, so both roof sides give a positive distance.
        out->value = std::fabs(p[0]);
    }
    copyPoint(out->to, p);
    out->labelMode = dimensionLabelValue;
    return true;
}

}  // namespace

bool showEditedMemberLabel(EditedMemberKind kind, const Curve* member, bool leftSide, bool refresh,
                           BarItemDimension* drawn) {
    if (!currentViewWindow || modelTables.curveCount == 0) return false;
    BarItemDimension d{};
    // Works out the purlin's dimension before anything is drawn, so a failure leaves the view
    // untouched. Rafter frames need none, as drawAnnotation finds their gaps itself.
    if (kind != editedRafterFrames && !editedPurlinDimension(kind, member, leftSide, &d)) return false;
    // Must come before the label is drawn, because presenting the image afterwards would paint
    // over it.
    if (refresh) presentMainViewImage();
    if (!acquireWindowDc(currentViewWindow)) return false;
    if (kind == editedRafterFrames) drawAnnotation(barHoverRafterInterval);
    else dimension(d.from, d.to, d.offsetCode, d.value, true, d.labelMode, &freshLabelRects()[0]);
    releaseWindowDc();
    // For rafter frames this hands back an all-zero dimension; their label places are in
    // dimensionLabelRects.
    if (drawn) *drawn = d;
    return true;
}

int16_t hoveredBarItem() { return barHover().item; }

// The contents change with the next rafter interval or edited purlin drawn; other annotations
// leave them as they were. Empty until the first such drawing.
const std::vector<PixelRect>& dimensionLabelRects() { return barHover().labelRects; }

// Groups count from 0 in the order of this table, so group 5 is the arc radius. A group outside it
// gives 0, the code for no item.
int16_t barHoverCodeOfGroup(int16_t group) {
    constexpr int16_t codes[] = {barHoverLength,       barHoverBaseWidth,      barHoverCrestWidth, barHoverSideHeight,
                                 barHoverCrestHeight,  barHoverArcRadius,      barHoverRafterInterval,
                                 barHoverRafterCount,  barHoverSidePurlins,    barHoverArchPurlins,
                                 barHoverRafterSection, barHoverPurlinSection};
    return group >= 0 && group < (int16_t)(sizeof codes / sizeof codes[0]) ? codes[group] : 0;
}

// The annotation is one of the presented view's overlays: whatever presents the view image
// again (a repaint of the window included) draws it anew until the item is left.
void showBarItemAnnotation(int16_t code, bool force) {
    // Pointing at the same item again does not repaint unless forced, for example after the model
    // has changed.
    if (!force && code == barHover().item) return;
    if (!currentViewWindow || modelTables.curveCount == 0) return;
    // The code is stored before presenting, because the overlay drawing reads it from the record.
    barHover().item = code;
    presentMainViewImage();
}

void drawHoveredBarAnnotation() {
    const int16_t code = barHover().item, entry = barHover().colourEntry;
    // An item and a colour entry can be active together, and both are then drawn under one device
    // context. Nothing is drawn when neither is set or the model has no curves.
    if ((code == 0 && entry < 0) || !currentViewWindow || modelTables.curveCount == 0) return;
    if (!acquireWindowDc(currentViewWindow)) return;
    if (code) drawAnnotation(code);
    if (entry >= 0) drawMembersOfKinds(colourEntryKinds[entry]);
    releaseWindowDc();
}

void markMembersOfColourEntry(int16_t entry) {
    // colourEntryKinds has rows 0 to 13, so a larger entry turns the highlight off. Rows 12 and 13
    // hold no kinds and highlight nothing.
    if (entry > 13) entry = -1;
    if (entry == barHover().colourEntry) return;
    barHover().colourEntry = entry;
    if (currentViewWindow) presentMainViewImage();
}

int16_t markedColourEntry() { return barHover().colourEntry; }

// Clears the item only; a marked colour entry stays and is drawn again with the presented image.
void clearBarItemHover() {
    if (barHover().item == 0) return;
    barHover().item = 0;
    if (currentViewWindow) presentMainViewImage();
}

void reshowHoveredBarAnnotation() {
    const int16_t code = barHover().item;
    // Force is needed because the code equals the stored item, which would otherwise end the call
    // early.
    if (code >= barHoverLength && code <= barHoverButtressSection && modelTables.curveCount > 0)
        showBarItemAnnotation(code, true);
}

double crestAngleOfArc(const Curve* leftRoof) {
    if (!leftRoof || !leftRoof->controlPoints || !leftRoof->endPoints[1]) return 0;
    const double r = leftRoof->geometryValues[curveFirstRadius];
    // Written as a negation so that a radius that is not a number also gives 0, along with zero
    // and negative ones.
    if (!(r > 0)) return 0;
    const double theta = std::atan((leftRoof->endPoints[1]->coordinates[0] - leftRoof->controlPoints[0][0]) / r);
    // Two decimals, truncated.
    return (int16_t)(theta * 180.0 / std::acos(-1.0) * 100.0) / 100.0;
}

// Keeps the angle of the last arc figure drawn, even after the item is left; 0 before the first
// one.
double hoveredCrestAngle() { return barHover().crestAngle; }

// Only the arc radius item depends on the zoom: both roof arcs need at least 30 pixels between
// eave end and centre. The other codes return true without looking at the model.
bool barItemAnnotationFits(int16_t code) {
    if (code != barHoverArcRadius) return true;
    LastFrame l{};
    double a[2], c[2];
    return lastFrame(&l) && arcOnScreen(l.leftRoof, a, c) && arcOnScreen(l.rightRoof, a, c);
}

bool multiSpanItemTakesHover(int16_t code) {
    if (code < barHoverButtress1 || code > barHoverButtress3) return true;
    // Horizontal buttresses switch off all three level items.
    if (greenhouseDefinition.isHorizontalButtress) return false;
    // The first two levels are shown from two buttresses on.
    const int16_t needed = code == barHoverButtress3 ? 3 : 2;
    // With a count of 2 the first two levels take the hover and the third does not; with a count
    // of 1 none does.
    return greenhouseFrames.framed.windShieldPurlinCount >= needed;
}

// Works in a local copy and writes out only on success, so a false result leaves the caller's
// structure unchanged. Single-span houses and frames not in the model give false.
bool multiSpanItemDimension(int16_t code, BarItemDimension* out) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    const FramedHouseMembers& m = greenhouseFrames.framed;
    if (greenhouseFrames.singleSpan || !greenhouseFramesInModel()) return false;
    const Curve* wall = lastLeftWall();
    const Curve* upper = lastTrussMember(m.upperChords[0]);
    const Curve* lower = lastTrussMember(m.lowerChords[0]);
    BarItemDimension r{};
    r.labelMode = dimensionLabelValue;
    r.offsetCode = -1;
    switch (code) {
    case barHoverTrussPanels: {
        if (!lower) return false;
        // A panel count of zero or less is treated as one, which keeps the division below valid.
        const int16_t panels = d.spanTrussPanelCounts[0] > 0 ? d.spanTrussPanelCounts[0] : (int16_t)1;
        copyPoint(r.from, foot(lower)), copyPoint(r.to, top(lower));
        // The whole lower chord is measured, but the value is that of one panel and the label mode
        // carries the count. A crest width of 8 with 4 panels gives value 2 and mode 4.
        r.offsetCode = -2, r.value = d.crestWidth / panels, r.labelMode = panels;
        break;
    }
    // The three vertical items add up to the side height. With side height 5, truss top 4.5 and
    // truss bottom 4, they show 0.5, 0.5 and 4.
    case barHoverTopSpace:
        if (!wall || !upper) return false;
        copyPoint(r.from, top(wall)), copyPoint(r.to, foot(upper));
        r.value = d.sideHeight - greenhouseFrames.trussTopLevel;   // the sizes the truss was built with
        break;
    case barHoverTrussHeight:
        if (!upper || !lower) return false;
        copyPoint(r.from, foot(upper)), copyPoint(r.to, foot(lower));
        r.value = greenhouseFrames.trussTopLevel - greenhouseFrames.trussBottomLevel;
        break;
    case barHoverCropHeight:
        if (!wall || !lower) return false;
        copyPoint(r.from, foot(wall)), copyPoint(r.to, foot(lower));
        r.value = greenhouseFrames.trussBottomLevel;
        break;
    case barHoverButtress1:
    case barHoverButtress2:
    case barHoverButtress3: {
        // The three buttress codes follow one another, so the difference is the level counted from
        // 0.
        const Curve* b = lastButtress((int16_t)(code - barHoverButtress1));
        if (!wall || !b || !multiSpanItemTakesHover(code)) return false;
        copyPoint(r.from, foot(wall)), copyPoint(r.to, foot(b));
        r.value = foot(b)[1];
        break;
    }
    case barHoverShieldWidth:
        if (!wall) return false;
        copyPoint(r.from, foot(wall));
        // The second point takes its x from the wall's top and the rest from its foot, so the
        // dimension runs level and shows how far the wall leans.
        r.to[0] = top(wall)[0], r.to[1] = foot(wall)[1], r.to[2] = foot(wall)[2];
        r.offsetCode = -2, r.value = top(wall)[0] - foot(wall)[0];
        break;
    default: return false;
    }
    *out = r;
    return true;
}

int16_t memberKindOfBarItem(int16_t code) {
    // "Cross beam" ... "Buttr Section": the member-kind table's "Truss Cross Bar", "Truss Side
    // Beam", "Truss Pillar", "Subsidiary Rafter", "Eave Purlin", the truss chords, webs and
    // verticals, "Truss Purline", "Truss Column" and "Buttress".
    constexpr int16_t kinds[] = {14, 18, 9, 1, 3, 10, 11, 12, 13, 15, 16, 17};
    // The table is indexed by the distance from barHoverCrossBeam, so its order must follow the
    // codes. A code outside the range gives -1, which drawAnnotation takes as nothing to
    // highlight.
    return code >= barHoverCrossBeam && code <= barHoverButtressSection ? kinds[code - barHoverCrossBeam] : (int16_t)-1;
}
