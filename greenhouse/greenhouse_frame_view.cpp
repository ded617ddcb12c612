// The greenhouse's model picture with OpenGL: every member as lines, then between
// consecutive rafters of each wall and roof half a cover panel whose white fill hides what
// lies behind it, so that the frame reads as a hidden-line picture of the house.
#include "greenhouse/greenhouse_frame_view.h"

#include "attributes/records/property_kinds.h"
#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/gl_hidden_lines.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/greenhouse_scene.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/rendering/tool_overlays.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/clamp_state_symbols.h"
#include "greenhouse/clamp_symbols.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_view_extents.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "results/buckling_panel.h"
#include "results/deformed_shape.h"
#include "results/member_diagrams.h"
#include "platform/drawing_targets.h"
#include "session/tool_state.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

namespace {

void lineStrip(const Curve* curve) {
    if (!curve || curve->nodeCount < 2) return;
    glBegin(GL_LINE_STRIP);
    for (int32_t n = 0; n < curve->nodeCount; ++n) glVertex3dv(curve->nodes[n]->coordinates);
    glEnd();
}

void segment(const double* a, const double* b) {
    glBegin(GL_LINES);
    glVertex3dv(a);
    glVertex3dv(b);
    glEnd();
}

// The segment between a curve's first two nodes.
void firstSegment(const Curve* curve) {
    if (curve && curve->nodeCount >= 2) segment(curve->nodes[0]->coordinates, curve->nodes[1]->coordinates);
}

// The segment between a curve's end points.
void chord(const Curve* curve) {
    if (!curve) return;
    if (curve->endPoints[0] && curve->endPoints[1]) segment(curve->endPoints[0]->coordinates, curve->endPoints[1]->coordinates);
    else if (curve->nodeCount >= 2) segment(curve->nodes[0]->coordinates, curve->nodes[curve->nodeCount - 1]->coordinates);
}

void lineElements(const Curve* curve) {
    if (!curve) return;
    for (int32_t e = 0; e < curve->lineElementCount; ++e) {
        const Element* element = curve->lineElements[e];
        if (element && element->nodeCount >= 2) segment(element->nodes[0]->coordinates, element->nodes[1]->coordinates);
    }
}

void stripsOf(const std::vector<Curve*>& curves) {
    for (const Curve* c : curves) lineStrip(c);
}

int16_t frameCountOf(int16_t list) {
    return list >= 0 && list < greenhouseFrames.memberListCount && greenhouseFrames.frameMembers[list]
               ? greenhouseFrames.frameMemberCounts[list]
               : 0;
}

int16_t purlinCountOf(int16_t list) {
    return list >= 0 && list < greenhouseFrames.memberListCount && greenhouseFrames.longitudinalMembers[list]
               ? greenhouseFrames.longitudinalMemberCounts[list]
               : 0;
}

void markCurveNodes(const Curve* curve) {
    if (!curve) return;
    for (int32_t n = 0; n < curve->nodeCount; ++n) curve->nodes[n]->coverEdgeMark = 1;
}

// The rungs along the house are drawn at the wall feet and along every purlin; the clamps'
// nodes are marked too, so that the panels show where they hold.
void markSpanEdges(const SpanFrameLines& lines) {
    for (int16_t list : {lines.leftColumn, lines.rightColumn})
        for (int16_t q = 0; q < frameCountOf(list); ++q) {
            const Curve* curve = greenhouseFrames.frameMembers[list][q];
            if (curve && curve->nodeCount > 0) curve->nodes[0]->coverEdgeMark = 1;
        }
    for (int16_t list : {lines.leftColumn, lines.rightColumn, lines.leftRoof, lines.rightRoof})
        for (int16_t p = 0; p < purlinCountOf(list); ++p) markCurveNodes(greenhouseFrames.longitudinalMembers[list][p]);
}

void markClampElement(const Element* element) {
    if (!element || element->nodeCount < 2 || !isBeamInterfacePropertySet(element->propertySet)) return;
    element->nodes[0]->coverEdgeMark = element->nodes[1]->coverEdgeMark = 1;
}

// A clamped purlin runs through nodes of its own beside the rafters': the clamps' ends
// mark the rafters' nodes it crosses.
void markClampNodes() {
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) modelTables.nodeTable[n]->coverEdgeMark = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) markClampElement(modelTables.elementTable[e]);
    for (int32_t c = std::max(greenhouseFrames.firstClampCurve, 0); c < modelTables.curveCount; ++c) {
        const Curve* clamp = modelTables.curveTable[c];
        for (int32_t e = 0; e < clamp->lineElementCount; ++e) markClampElement(clamp->lineElements[e]);
    }
}

void drawUndergroundRafters(int16_t span) {
    if (!isUndergroundRafterExtended()) return;
    const int16_t lists[2] = {span == 0 ? greenhouseFrames.leftUndergroundList : (int16_t)-1,
                              span == greenhouseFrames.spanCount - 1 ? greenhouseFrames.rightUndergroundList : (int16_t)-1};
    for (int16_t list : lists) {
        for (int16_t q = 0; q < frameCountOf(list); ++q) lineStrip(greenhouseFrames.frameMembers[list][q]);
        if (greenhouseDefinition.undergroundPurlinOn)
            for (int16_t p = 0; p < purlinCountOf(list); ++p) lineStrip(greenhouseFrames.longitudinalMembers[list][p]);
    }
}

// The trusses, columns, buttresses and underground columns under one span's roofs.
void drawFramedSpanMembers(int16_t span) {
    const FramedHouseMembers& f = greenhouseFrames.framed;
    stripsOf(f.upperChords[span]);
    stripsOf(f.lowerChords[span]);
    for (const Curve* web : f.webs[span]) firstSegment(web);
    stripsOf(f.verticals[span]);
    stripsOf(f.columns[span]);
    stripsOf(f.columns[span + 1]);
    for (const std::vector<Curve*>& wall : f.buttresses)
        for (const Curve* c : wall) lineElements(c);
    const int16_t last = greenhouseFrames.spanCount - 1;
    for (int16_t b = span; b <= (span == last ? span + 1 : span); ++b) {
        const std::vector<Curve*>& columns = f.undergroundColumns[b];
        for (size_t q = 0; q < columns.size(); ++q)
            if (!isDoubleRoofSecondUnit(b, (int16_t)q)) lineStrip(columns[q]);
        if (greenhouseDefinition.undergroundPurlinOn && !isDoubleRoofSecondUnit(b, 1)) lineStrip(f.undergroundPurlins[b]);
    }
}

// The members along the whole house: truss purlins, side beams and cross bars.
void drawFramedHouseMembers() {
    const FramedHouseMembers& f = greenhouseFrames.framed;
    for (int16_t k = 0; k < greenhouseFrames.spanCount; ++k) {
        chord(f.trussPurlins[k]);
        for (const Curve* c : f.crossBars[k]) chord(c);
    }
    for (int16_t k = 0; k <= greenhouseFrames.spanCount; ++k) {
        chord(f.upperSideBeams[k]);
        chord(f.lowerSideBeams[k]);
    }
}

void drawSpanMembers(int16_t span, const SpanFrameLines& lines) {
    for (int16_t list : {lines.leftColumn, lines.rightColumn, lines.leftRoof, lines.rightRoof}) {
        for (int16_t q = 0; q < frameCountOf(list); ++q) lineStrip(greenhouseFrames.frameMembers[list][q]);
        for (int16_t p = 0; p < purlinCountOf(list); ++p) lineStrip(greenhouseFrames.longitudinalMembers[list][p]);
    }
    drawUndergroundRafters(span);
    if (!greenhouseFrames.singleSpan) drawFramedSpanMembers(span);
}

void gatherPanelNodes(const Curve* curve, std::vector<const Node*>& out) {
    out.clear();
    if (!curve) return;
    for (int32_t n = 0; n < curve->nodeCount; ++n)
        if (!curve->nodes[n]->coverSkipMark) out.push_back(curve->nodes[n]);
}

void drawSpanPanels(const SpanFrameLines& lines, int16_t mode) {
    std::vector<const Node*> previous, current;
    for (int16_t list : {lines.leftColumn, lines.rightColumn, lines.leftRoof, lines.rightRoof})
        for (int16_t q = 0; q < frameCountOf(list); ++q) {
            std::swap(previous, current);
            gatherPanelNodes(greenhouseFrames.frameMembers[list][q], current);
            if (q == 0) continue;
            const size_t c = std::min(previous.size(), current.size());
            for (size_t n = 0; n + 1 < c; ++n) drawCoverPanel(previous[n], current[n], current[n + 1], previous[n + 1], mode);
        }
}

int16_t passMode(int16_t pass, uint8_t twoPass) {
    if (!twoPass) return coverPanelOpaque;
    return pass == 0 ? coverPanelEdges : coverPanelTranslucent;
}

// The ground under the house as panels with every edge drawn: the top of the ground box,
// and with the solid ground's box shown its bottom and its four sides too (side i from
// corner i to corner i + 1). Without a built box its depth is 0 and the top is the floor.
void drawGroundBoxPanels(uint8_t twoPass) {
    const double depth = greenhouseDefinition.groundBoxMargin;
    const bool box = greenhouseDefinition.groundModelDisplay != groundModelHidden && depth > 0;
    GreenhouseFloorOutline top{};
    if ((!groundPlaneShown && !box) || !setGroundBoxOutline(&top, depth)) return;
    double bottom[4][3];
    lowerGroundBoxCorners(top.corners, depth, bottom);
    Node nodes[8] = {};
    for (int c = 0; c < 4; ++c) {
        std::copy(top.corners[c], top.corners[c] + 3, nodes[c].coordinates);
        std::copy(bottom[c], bottom[c] + 3, nodes[c + 4].coordinates);
    }
    for (Node& node : nodes) node.coverEdgeMark = 1;
    for (int16_t pass = 0; pass < (twoPass ? 2 : 1); ++pass) {
        const int16_t mode = passMode(pass, twoPass);
        setCoverPanelStencil(mode);
        drawCoverPanel(&nodes[0], &nodes[1], &nodes[2], &nodes[3], mode);
        if (!box) continue;
        drawCoverPanel(&nodes[4], &nodes[5], &nodes[6], &nodes[7], mode);
        for (int i = 0; i < 4; ++i) {
            const int next = (i + 1) % 4;
            drawCoverPanel(&nodes[i], &nodes[i + 4], &nodes[next + 4], &nodes[next], mode);
        }
    }
}

// The member diagrams and influence lines of the results shown, drawn into the frame.
// Under the veil they go without their fill and values, which come over the finished
// picture; the panels' edge marks are kept across the pass.
void drawResultOverlaysUnderVeil() {
    std::vector<uint8_t> marks((size_t)modelTables.nodeCount);
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) marks[(size_t)n] = modelTables.nodeTable[n]->coverEdgeMark;
    const uint8_t filled = diagramDisplayOptions.areaFilled, values = diagramDisplayOptions.showDiagramValues;
    diagramDisplayOptions.areaFilled = diagramDisplayOptions.showDiagramValues = 0;
    drawMemberDiagramsInScene();
    diagramDisplayOptions.areaFilled = filled, diagramDisplayOptions.showDiagramValues = values;
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) modelTables.nodeTable[n]->coverEdgeMark = marks[(size_t)n];
}

void drawBlack() {
    selectBlackPen();
    applyPenColorToGl();
}

}  // namespace

void renderGreenhouseFrameWithOpenGl(uint8_t displaceFlag, uint8_t twoPass) {
    if (modelTables.nodeCount == 0 || !greenhouseFramesInModel()) return;
    beginViewDrawing(&ViewCanvas, true);
    beginGlFrame(1, !overlayPassActive);
    // The deformed display and the buckling modes draw the frame moved.
    const bool displaced = modelDeformed || bucklingPanel;
    if (displaced) applyDeformedShape(displaceFlag, true);
    glDisable(GL_LIGHTING);
    const float width = stencilBitCount == 0 ? 2.0f : 1.0f;
    glLineWidth(width);
    markClampNodes();
    for (int16_t span = 0; span < greenhouseFrames.spanCount; ++span) {
        const SpanFrameLines lines = selectSpanFrameLines(span);
        markSpanEdges(lines);
        drawBlack();
        glLineWidth(width);
        drawSpanMembers(span, lines);
        if (span == 0 && !greenhouseFrames.singleSpan) drawFramedHouseMembers();
        if (twoPass) {
            // What the translucent panels veil where it lies behind them.
            drawClampStateSymbols();
            if (toolState[wordCurrentTool] == toolGreenhouseJoints) drawClampCurves();
            if (!displaced) drawResultOverlaysUnderVeil();
        }
        drawBlack();
        for (int16_t pass = 0; pass < (twoPass ? 2 : 1); ++pass) {
            const int16_t mode = passMode(pass, twoPass);
            setCoverPanelStencil(mode);
            drawSpanPanels(lines, mode);
        }
    }
    drawGroundBoxPanels(twoPass);
    setCoverPanelStencil(coverPanelEdges);
    glLineWidth(1.0f);
    if (displaced) applyDeformedShape(displaceFlag, false);
    if (toolState[wordCurrentTool] == toolGreenhouseJoints) drawClampCurves();
    else drawShownAttributeOverlays();
    if (!displaced) drawMemberDiagramsInScene();
    drawClampStateSymbols();
    endGlFrame(nullptr, glFrameCopyAndPresent);
    endViewDrawingKeepBuffer();
    // The load arrows go over the finished picture with the other overlays.
    drawActiveToolOverlays();
}
