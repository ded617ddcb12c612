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
#include "session/view_requests.h"

#include <cmath>

namespace {

struct BarHover {
    int16_t item = 0;
    int16_t colourEntry = -1;
};

BarHover& barHover() {
    static BarHover unit;
    return unit;
}

const double* foot(const Curve* c) { return c->endPoints[0]->coordinates; }
const double* top(const Curve* c) { return c->endPoints[1]->coordinates; }

// The side parts and roof arcs of the last rafter frame; false when the house has none.
struct LastFrame {
    const Curve *leftSide, *rightSide, *leftRoof, *rightRoof;
};

bool lastFrame(LastFrame* out) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (f.frameCount < 1 || f.memberListCount < 4) return false;
    const int16_t last = (int16_t)(f.frameCount - 1);
    auto at = [&](int16_t list) -> const Curve* {
        if (list < 0 || !f.frameMembers[list] || f.frameMemberCounts[list] <= last) return nullptr;
        const Curve* c = f.frameMembers[list][last];
        return c && c->endPoints[0] && c->endPoints[1] ? c : nullptr;
    };
    *out = {at(leftWallList), at(f.rightWallList), at(leftRoofList), at(f.rightRoofList)};
    return out->leftSide && out->rightSide && out->leftRoof && out->rightRoof;
}

void dimension(const double* a, const double* b, int16_t offset, double value, bool labelled) {
    PixelRect label{};
    drawDimensionAnnotation(a, b, offset, value, labelled ? &label : nullptr, dimensionLabelValue);
}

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
    const bool endOn = std::fabs(std::fabs(ViewState.orientation[2][2]) - 1.0) <= 1e-5;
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
        for (int16_t k = 0; frames && k + 1 < f.frameCount && k + 1 < f.frameMemberCounts[leftWallList]; ++k) {
            if (!frames[k] || !frames[k + 1] || !frames[k]->endPoints[0] || !frames[k + 1]->endPoints[0]) continue;
            dimension(foot(frames[k]), foot(frames[k + 1]), -2, foot(frames[k + 1])[2] - foot(frames[k])[2], true);
        }
        break;
    }
    case barHoverRafterCount:
        selectRedPenBrushAndText();
        for (int16_t list = 0; list < f.memberListCount; ++list)
            for (int16_t k = 0; f.frameMembers[list] && k < f.frameMemberCounts[list]; ++k) drawCurveLines(f.frameMembers[list][k]);
        break;
    case barHoverSidePurlins:
        selectRedPenBrushAndText();
        for (int16_t list : {(int16_t)leftWallList, f.rightWallList}) drawPurlins(list, 0, f.longitudinalMemberCounts[list] - 1);
        break;
    case barHoverArchPurlins:
        selectRedPenBrushAndText();
        for (int16_t list : {(int16_t)leftRoofList, f.rightRoofList}) drawPurlins(list, 1, f.longitudinalMemberCounts[list] - 1);
        break;
    default: break;   // the sections and the arc radius: the item's frame alone
    }
}

// Each colour entry's member-kind sets (entries of the member-kind table), -1 ending the list.
constexpr int16_t colourEntryKinds[14][4] = {
    {0, -1}, {1, -1}, {2, -1}, {3, -1}, {10, 11, 12, -1}, {14, -1}, {9, -1}, {5, 4, -1}, {17, -1}, {18, -1},
    {15, -1}, {16, -1}, {-1}, {-1}};

bool ofColourEntry(const Curve* c, int16_t entry) {
    if (!c || c->lineElementCount <= 0 || !c->lineElements[0]) return false;
    const PropertySet* set = c->lineElements[0]->propertySet;
    for (int16_t k = 0; k < 4 && colourEntryKinds[entry][k] >= 0; ++k)
        if (set && set == memberKindSets[colourEntryKinds[entry][k]]) return true;
    return false;
}

// Each line element of the entry's members as a line through its nodes.
void drawColourEntryMembers(int16_t entry) {
    selectWideHighlightPen();
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* c = modelTables.curveTable[i];
        if (!ofColourEntry(c, entry)) continue;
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

}  // namespace

int16_t hoveredBarItem() { return barHover().item; }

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
    if (!force && code == barHover().item) return;
    if (!currentViewWindow || modelTables.curveCount == 0) return;
    barHover().item = code;
    presentMainViewImage();
}

void drawHoveredBarAnnotation() {
    const int16_t code = barHover().item, entry = barHover().colourEntry;
    if ((code == 0 && entry < 0) || !currentViewWindow || modelTables.curveCount == 0) return;
    if (!acquireWindowDc(currentViewWindow)) return;
    if (code) drawAnnotation(code);
    if (entry >= 0) drawColourEntryMembers(entry);
    releaseWindowDc();
}

void markMembersOfColourEntry(int16_t entry) {
    if (entry > 13) entry = -1;
    if (entry == barHover().colourEntry) return;
    barHover().colourEntry = entry;
    if (currentViewWindow) presentMainViewImage();
}

int16_t markedColourEntry() { return barHover().colourEntry; }

void clearBarItemHover() {
    if (barHover().item == 0) return;
    barHover().item = 0;
    if (currentViewWindow) presentMainViewImage();
}

void reshowHoveredBarAnnotation() {
    const int16_t code = barHover().item;
    if (code >= 1 && code <= 13 && modelTables.curveCount > 0) showBarItemAnnotation(code, true);
}
