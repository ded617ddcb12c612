// Hover feedback of the views: the highlight of the object under the pointer and the
// drawing tools' cursor marker, drawn by XOR over the window and remembered so that only
// a change draws, and the object and coordinate tips, which save the pixels under them
// and restore them.
#include "graphics/views/hover_feedback.h"

#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/boundary_window.h"
#include "attributes/windows/load_window.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/loads.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/primitive_drawing.h"
#include "graphics/views/selection_tools.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "mesh/auto_meshing.h"
#include "model/model_records.h"
#include "model/project_queries.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "results/contour_probe.h"
#include "results/contours_animation.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <cmath>
#include <cstdio>
#include <cstring>

Node* hoveredNode = nullptr;
Curve* hoveredCurve = nullptr;
Element* hoveredElement = nullptr;
SurfaceMesh* hoveredSurface = nullptr;
VolumeMesh* hoveredVolume = nullptr;
uint8_t curveHoverActive = 0;
PixelRect objectTipRect = {-1000, -1000, -1000, -1000};
PixelPoint cursorMarkerAt = {-10000, -10000};
PixelPoint primitivePickMarkerAt = {-10000, -10000};
namespace {
// Whether the window shows the pick marker now (an XOR draw there takes it off).
bool primitivePickMarkerOnWindow = false;
// The remembered objects of the kinds that draw in their own pens.
struct HoverMarks {
    SurfacePrimitive* primitive = nullptr;
    LoadSymbolRef loadSymbol = {nullptr, nullptr};
    PixelRect rectangle = {-1000, -1000, -1000, -1000};   // left below -900: none
    const Element* member = nullptr;           // whose box follows the pointer
    PixelPoint memberPointer = {-1000, -1000};
    bool memberShown = false;                  // the box is on the window now
    int32_t memberDraws = 0;
};
HoverMarks hoverMarks;
}  // namespace

// The member's box drawn again after the image has been shown again.
void redrawMemberHoverMarker();

namespace {

constexpr PixelRect noTip = {-1000, -1000, -1000, -1000};
constexpr int32_t saveUnderSide = 250;

// The shown tip's text and anchor, to draw it again after a paint.
char tipText[2][64];
int32_t tipLineCount = 0;
PixelPoint tipAnchor = {0, 0};
// The shown tip is a coordinate tip, of this point at this window point.
bool coordinateTipShown = false;
PixelPoint coordinateTipAt = {0, 0};
double coordinateTipPoint[3] = {0, 0, 0};

constexpr PixelPoint noMarker = {-10000, -10000};

template <typename T>
bool inTable(T* object, T** table, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (table[i] == object) return true;
    return false;
}

bool isCurveInModel(const Curve* curve) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            if (segment == curve) return true;
    return false;
}

// Members are the curves' line elements, not entries of the element table.
bool isLineElementInModel(const Element* element) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int16_t k = 0; k < segment->lineElementCount; ++k)
                if (segment->lineElements[k] == element) return true;
    return false;
}

bool previewObjectInModel(int16_t tool, void* object) {
    if (tool == toolSelectNode) return inTable((Node*)object, modelTables.nodeTable, modelTables.nodeCount);
    if (isCurveSelectionTool(tool)) return isCurveInModel((Curve*)object);
    if (tool == toolSelectSurfaceMesh)
        return inTable((SurfaceMesh*)object, modelTables.surfaceMeshTable, modelTables.surfaceMeshCount);
    if (isElementSelectionTool(tool))
        return inTable((Element*)object, modelTables.elementTable, modelTables.elementCount);
    return false;
}

bool hasTip() { return objectTipRect.left > -900; }

void removeObjectTip() {
    if (hasTip() && currentViewWindow)
        restoreWindowAreaUnder(currentViewWindow, objectTipRect.left, objectTipRect.top, objectTipRect.right,
                               objectTipRect.bottom);
    objectTipRect = noTip;
}

void drawNodeHover(const void* object) { drawPointHighlightMarker(((const Node*)object)->coordinates); }

void drawCurveHover(const void* object) {
    curveHoverActive = 1;
    drawCurveObject((Curve*)object, false);
    curveHoverActive = 0;
}

void drawElementHover(const void* object) {
    auto* element = (Element*)object;
    for (int16_t n = 0; n < element->nodeCount; ++n)
        projectPointToScreen(element->nodes[n]->coordinates, element->nodes[n]->screenCoordinates, 3);
    switch (pickState.highlightKind) {
    case highlightSolidElements: drawSolidElementEdges(element, true); break;
    case highlightPlanarElements: drawPlanarElementOutline(element); break;
    default: drawLineElementHighlight(element); break;
    }
}

void drawSurfaceHover(const void* object) { drawSurfaceHighlight((SurfaceMesh*)object); }
void drawVolumeHover(const void* object) { drawVolumeHighlight((const VolumeMesh*)object); }

// A primitive's area alone: the highlight brush and no edge pen, kept for the draw.
void drawPrimitiveHover(const void* object) {
    PenRef edge = currentEdgePen;
    BrushRef brush = currentFillBrush;
    selectHighlightPenAndBrush();
    currentEdgePen = nullptr;
    fillSurfacePrimitive((const SurfacePrimitive*)object);
    currentEdgePen = edge;
    currentFillBrush = brush;
}

// Draws a remembered object once more, by XOR, without changing what is remembered.
void drawAgain(const void* object, void (*draw)(const void*)) {
    if (!object) return;
    beginWindowDrawing(currentViewWindow, 2);
    selectHoverPen();
    draw(object);
    selectForegroundPenAndBrush();
    endWindowDrawing();
}

// The steps every kind shares: the old object drawn off, the new one on unless selected.
template <typename T>
void updateHover(T*& remembered, T* object, void (*draw)(const void*), bool clearTip = true) {
    if (!currentViewWindow) {
        remembered = nullptr;
        return;
    }
    if (object == remembered) return;
    if (clearTip) removeObjectTip();
    beginWindowDrawing(currentViewWindow, 2);
    selectHoverPen();
    if (remembered) draw(remembered);
    remembered = object && !object->selected ? object : nullptr;
    if (remembered) draw(remembered);
    selectForegroundPenAndBrush();
    endWindowDrawing();
}

}  // namespace

void selectHoverPen() {
    if (elementPropertyWindow) selectGreyPen();
    else selectThickDarkMagentaPen();
}

void updateNodeHoverHighlight(Node* node) { updateHover(hoveredNode, node, drawNodeHover); }
void updateCurveHoverHighlight(Curve* curve) { updateHover(hoveredCurve, curve, drawCurveHover); }
void updateElementHoverHighlight(Element* element) { updateHover(hoveredElement, element, drawElementHover); }
void updateSurfaceHoverHighlight(SurfaceMesh* surface) { updateHover(hoveredSurface, surface, drawSurfaceHover); }
void updateVolumeHoverHighlight(VolumeMesh* volume) { updateHover(hoveredVolume, volume, drawVolumeHover); }
void updatePointHoverHighlight(SurfacePrimitive* primitive) {
    updateHover(hoverMarks.primitive, primitive, drawPrimitiveHover);
}
const SurfacePrimitive* hoveredPrimitive() { return hoverMarks.primitive; }

namespace {

void drawLoadSymbolHover(const LoadSymbolRef& symbol) {
    beginWindowDrawing(currentViewWindow, 2);
    drawLoadSymbolForHover(symbol.set, symbol.object);
    selectForegroundPenAndBrush();
    endWindowDrawing();
}

bool isLoadSymbolInModel(const LoadSymbolRef& symbol) {
    if (!symbol.set || !symbol.object ||
        !inTable(symbol.set, attributeSetTables.loadSetTable, (int32_t)attributeSetTables.loadSetCount))
        return false;
    for (int32_t i = 0; i < symbol.set->objectCount; ++i)
        if (symbol.set->objects[i] == symbol.object) return true;
    // The preview of the load window's current set on an object it does not hold yet.
    if (symbol.set != attributeSetTables.currentLoadSet || !loadConditionPanel || activeAttributeWindow != loadConditionPanel)
        return false;
    return inTable(static_cast<Node*>(symbol.object), modelTables.nodeTable, modelTables.nodeCount) ||
           inTable(static_cast<Curve*>(symbol.object), modelTables.curveTable, modelTables.curveCount) ||
           inTable(static_cast<SurfaceMesh*>(symbol.object), modelTables.surfaceMeshTable, modelTables.surfaceMeshCount) ||
           inTable(static_cast<VolumeMesh*>(symbol.object), modelTables.volumeMeshTable, modelTables.volumeMeshCount);
}

}  // namespace

void updateLoadSymbolHoverHighlight(LoadSymbolRef symbol) {
    LoadSymbolRef& remembered = hoverMarks.loadSymbol;
    if (!symbol.set || !symbol.object) symbol = LoadSymbolRef{nullptr, nullptr};
    if (!currentViewWindow) {
        remembered = LoadSymbolRef{nullptr, nullptr};
        return;
    }
    if (symbol.set == remembered.set && symbol.object == remembered.object) return;
    removeObjectTip();
    if (remembered.set) drawLoadSymbolHover(remembered);
    remembered = symbol;
    if (remembered.set) drawLoadSymbolHover(remembered);
}

LoadSymbolRef hoveredLoadSymbol() { return hoverMarks.loadSymbol; }

namespace {

bool isNoRectangle(const PixelRect& r) { return r.left <= -900; }

void drawRectangleHover(const PixelRect& r) {
    beginWindowDrawing(currentViewWindow, 2);
    selectRedPen();
    drawRectangleOutline(r.left, r.top, r.right, r.bottom);
    selectForegroundPenAndBrush();
    endWindowDrawing();
}

}  // namespace

void updateRectangleHoverHighlight(const PixelRect* rectangle) {
    PixelRect& remembered = hoverMarks.rectangle;
    const PixelRect wanted = rectangle && !isNoRectangle(*rectangle) ? *rectangle : noTip;
    if (!currentViewWindow) {
        remembered = noTip;
        return;
    }
    if (wanted.left == remembered.left && wanted.top == remembered.top && wanted.right == remembered.right &&
        wanted.bottom == remembered.bottom)
        return;
    removeObjectTip();
    if (!isNoRectangle(remembered)) drawRectangleHover(remembered);
    remembered = wanted;
    if (!isNoRectangle(remembered)) drawRectangleHover(remembered);
}

PixelRect hoveredRectangle() { return hoverMarks.rectangle; }

void clearHoverHighlights() {
    trackMemberHoverMarker(-1000, -1000, nullptr);
    updateNodeHoverHighlight(nullptr);
    updateCurveHoverHighlight(nullptr);
    updateElementHoverHighlight(nullptr);
    updateSurfaceHoverHighlight(nullptr);
    updateVolumeHoverHighlight(nullptr);
    updatePointHoverHighlight(nullptr);
    updateLoadSymbolHoverHighlight(LoadSymbolRef{nullptr, nullptr});
    updateRectangleHoverHighlight(nullptr);
    moveCursorMarker(noMarker);
    removeObjectTip();
}

HoverState takeHoverState() {
    // The paint that takes the state shows the image again.
    hoverMarks.memberShown = false;
    HoverState state{hoveredNode,   hoveredCurve,      hoveredElement,          hoveredSurface,
                     hoveredVolume, hoverMarks.primitive, hoverMarks.loadSymbol, hoverMarks.rectangle, hasTip(), boundaryPreviewObject(),
                     boundaryPreviewTool(), cursorMarkerAt};
    return state;
}

namespace {

void drawCursorMarkerAt(PixelPoint point) {
    beginWindowDrawing(currentViewWindow, 2);
    selectGreenPen();
    drawPointMarker(point, markerTinyCircle);
    selectForegroundPenAndBrush();
    endWindowDrawing();
}

// The tip's box: the text in blue and the cursor marker, and the subdivision lines of the
// grid cell around the point when they fit in the pixels the box saves.
PixelRect drawCoordinateTipBox(PixelPoint at, const char* text, const double* point) {
    if (!isImageAllocated(&saveUnderImage) &&
        !createOffscreenImage(&saveUnderImage, currentViewWindow, 0, 0, saveUnderSide, saveUnderSide))
        return noTip;
    beginWindowDrawing(currentViewWindow, 0);
    FontRef previous = selectFontArial14();
    int32_t width = 0, height = 0;
    measureTextExtent(text, &width, &height);
    PixelRect box{at.x - 3, at.y - 3, at.x - 3 + width + 13, at.y - 3 + 18};
    if (box.right - box.left >= saveUnderSide) box.right = box.left + saveUnderSide - 1;
    int16_t face = findGridFaceUnderCursor(at.x, at.y);
    if (face < 0) face = defaultGridFace;
    PixelRect withLines = box;
    bool lines = boundSubdivisionAroundPoint(point, face, &withLines) &&
                 withLines.right - withLines.left < saveUnderSide && withLines.bottom - withLines.top < saveUnderSide;
    if (lines) box = withLines;
    saveWindowAreaUnder(currentViewWindow, box.left, box.top, box.right, box.bottom);
    if (lines) drawSubdivisionAroundPoint(point, face);
    selectBluePenBrushAndText();
    drawPointMarker(at, markerTinyCircle);
    drawTextAt(at.x + 5, at.y + 10, text);
    selectForegroundPenAndBrush();
    if (previous) selectFont(previous);
    endWindowDrawing();
    return box;
}

void drawPrimitivePickMarkerAt(PixelPoint point) {
    beginWindowDrawing(currentViewWindow, 2);
    selectGreenPen();
    drawPointMarker(point, markerTinyCircle);
    drawPointMarker(point, markerLargeCross);
    selectForegroundPenAndBrush();
    endWindowDrawing();
}

}  // namespace

void moveCursorMarker(PixelPoint point) {
    if (!currentViewWindow) {
        cursorMarkerAt = noMarker;
        return;
    }
    if (point.x < -999) point = noMarker;
    if (point.x == cursorMarkerAt.x && point.y == cursorMarkerAt.y) return;
    // XOR: drawn again at the old place, the old marker goes.
    if (cursorMarkerAt.x > -999) drawCursorMarkerAt(cursorMarkerAt);
    cursorMarkerAt = point;
    if (point.x > -999) drawCursorMarkerAt(point);
}

void movePrimitivePickMarker(PixelPoint point) {
    if (!currentViewWindow) {
        forgetPrimitivePickMarker();
        return;
    }
    if (!isPrimitiveMeshPanelOpen()) return;
    if (point.x < -999) point = noMarker;
    if (point.x == primitivePickMarkerAt.x && point.y == primitivePickMarkerAt.y &&
        (primitivePickMarkerOnWindow || point.x < -999))
        return;
    if (primitivePickMarkerOnWindow) drawPrimitivePickMarkerAt(primitivePickMarkerAt);
    primitivePickMarkerAt = point;
    primitivePickMarkerOnWindow = point.x > -999;
    if (primitivePickMarkerOnWindow) drawPrimitivePickMarkerAt(point);
}

void showPrimitivePickMarkerAgain() {
    redrawMemberHoverMarker();
    if (primitivePickMarkerOnWindow || primitivePickMarkerAt.x < -999 || !currentViewWindow ||
        !isPrimitiveMeshPanelOpen())
        return;
    drawPrimitivePickMarkerAt(primitivePickMarkerAt);
    primitivePickMarkerOnWindow = true;
}

void hidePrimitivePickMarker() {
    if (!primitivePickMarkerOnWindow || !currentViewWindow) return;
    drawPrimitivePickMarkerAt(primitivePickMarkerAt);
    primitivePickMarkerOnWindow = false;
}

void forgetPrimitivePickMarker() {
    primitivePickMarkerAt = noMarker;
    primitivePickMarkerOnWindow = false;
}

bool formatCoordinateTipText(char text[64], const double* coordinates, int16_t dimension, const double* viewAngles) {
    const int16_t dims = dimension == 2 ? 2 : 3;
    for (int16_t k = 0; k < dims; ++k)
        if (!(std::fabs(coordinates[k]) <= 1e10)) return false;
    // A flat model seen square on has no depth to show.
    auto small = [](double degrees) {
        double a = std::fabs(std::fmod(degrees, 360.0));
        return a <= 1 || 360 - a <= 1;
    };
    const bool square = small(viewAngles[0]) && small(viewAngles[1]);
    if (dims == 2 && square) snprintf(text, 64, "%g,%g", coordinates[0], coordinates[1]);
    else snprintf(text, 64, "%g,%g,%g", coordinates[0], coordinates[1], coordinates[2]);
    return true;
}

void showCoordinateTip(int32_t x, int32_t y, const double* coordinates) {
    removeObjectTip();
    coordinateTipShown = false;
    if (x < -900 || !currentViewWindow || !coordinates) {
        updateRulerMarks(true, nullptr);
        return;
    }
    if (!formatCoordinateTipText(tipText[0], coordinates, getModelDimension() == 2 ? 2 : 3, ViewState.viewAngles))
        return;
    tipLineCount = 1;
    coordinateTipAt = PixelPoint{x, y};
    for (int k = 0; k < 3; ++k) coordinateTipPoint[k] = coordinates[k];
    objectTipRect = drawCoordinateTipBox(coordinateTipAt, tipText[0], coordinateTipPoint);
    coordinateTipShown = hasTip();
    if (coordinateTipShown) updateRulerMarks(true, coordinateTipPoint);
}

void redrawHoverState(const HoverState& state) {
    if (!currentViewWindow) return;
    // Only what the model still holds is drawn: a paint may follow an edit.
    if (state.boundaryPreview && previewObjectInModel(state.boundaryPreviewTool, state.boundaryPreview))
        updateBoundaryPreview(state.boundaryPreviewTool, state.boundaryPreview);
    if (state.node && inTable(state.node, modelTables.nodeTable, modelTables.nodeCount)) {
        hoveredNode = state.node;
        drawAgain(hoveredNode, drawNodeHover);
    }
    if (state.curve && isCurveInModel(state.curve)) {
        hoveredCurve = state.curve;
        drawAgain(hoveredCurve, drawCurveHover);
    }
    if (state.element && inTable(state.element, modelTables.elementTable, modelTables.elementCount)) {
        hoveredElement = state.element;
        drawAgain(hoveredElement, drawElementHover);
    }
    if (state.surface && inTable(state.surface, modelTables.surfaceMeshTable, modelTables.surfaceMeshCount)) {
        hoveredSurface = state.surface;
        drawAgain(hoveredSurface, drawSurfaceHover);
    }
    if (state.volume && inTable(state.volume, modelTables.volumeMeshTable, modelTables.volumeMeshCount)) {
        hoveredVolume = state.volume;
        drawAgain(hoveredVolume, drawVolumeHover);
    }
    if (state.primitive && inTable(state.primitive, modelTables.surfacePrimitiveTable,
                                   (int32_t)modelTables.surfacePrimitiveCount)) {
        hoverMarks.primitive = state.primitive;
        drawAgain(hoverMarks.primitive, drawPrimitiveHover);
    }
    if (isLoadSymbolInModel(state.loadSymbol)) {
        hoverMarks.loadSymbol = state.loadSymbol;
        drawLoadSymbolHover(hoverMarks.loadSymbol);
    }
    if (!isNoRectangle(state.rectangle)) {
        hoverMarks.rectangle = state.rectangle;
        drawRectangleHover(hoverMarks.rectangle);
    }
    if (state.tipShown && coordinateTipShown) {
        objectTipRect = drawCoordinateTipBox(coordinateTipAt, tipText[0], coordinateTipPoint);
    } else if (state.tipShown && tipLineCount > 0) {
        const char* lines[2] = {tipText[0], tipText[1]};
        objectTipRect = drawTipBox(currentViewWindow, tipAnchor, lines, tipLineCount);
    }
    if (state.cursorMarker.x > -999) {
        cursorMarkerAt = state.cursorMarker;
        drawCursorMarkerAt(cursorMarkerAt);
    }
    redrawMemberHoverMarker();
}

namespace {

void drawMemberMarker(PixelPoint pointer, const Element* element) {
    MemberHoverMarker m;
    if (!element || !computeMemberHoverMarker(pointer.x, pointer.y, element, &m)) return;
    moveToPoint((int32_t)m.corners[0][0], (int32_t)m.corners[0][1]);
    for (int k = 1; k <= 4; ++k) lineToPoint((int32_t)m.corners[k % 4][0], (int32_t)m.corners[k % 4][1]);
    ++hoverMarks.memberDraws;
}

}  // namespace

void redrawMemberHoverMarker() {
    if (!hoverMarks.member || hoverMarks.memberShown || !currentViewWindow) return;
    // A model opened or elements deleted since the box was drawn may have freed its member.
    if (!isLineElementInModel(hoverMarks.member)) {
        hoverMarks.member = nullptr;
        return;
    }
    beginWindowDrawing(currentViewWindow, 2);
    selectGreenPen();
    drawMemberMarker(hoverMarks.memberPointer, hoverMarks.member);
    hoverMarks.memberShown = true;
    selectForegroundPenAndBrush();
    endWindowDrawing();
}

bool computeMemberHoverMarker(int32_t x, int32_t y, const Element* element, MemberHoverMarker* marker) {
    if (!element || element->nodeCount < 2) return false;
    const double* p0 = element->nodes[0]->screenCoordinates;
    const double* p1 = element->nodes[1]->screenCoordinates;
    const double d[2] = {p1[0] - p0[0], p1[1] - p0[1]}, length = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    if (!(length > 0.0)) return false;
    const double u[2] = {d[0] / length, d[1] / length}, n[2] = {-u[1], u[0]};
    const double s = ((x * u[0] + y * u[1]) - (p0[0] * u[0] + p0[1] * u[1])) / length;
    // From the first end along the member: exact across a horizontal or upright one, so a
    // side 20 pixels off it is not truncated onto the row before.
    const double c[2] = {p0[0] + s * d[0], p0[1] + s * d[1]};
    const double a[2] = {c[0] + 40 * u[0], c[1] + 40 * u[1]}, b[2] = {c[0] - 40 * u[0], c[1] - 40 * u[1]};
    const double corners[4][2] = {{b[0] + 20 * n[0], b[1] + 20 * n[1]}, {b[0] - 20 * n[0], b[1] - 20 * n[1]},
                                  {a[0] - 20 * n[0], a[1] - 20 * n[1]}, {a[0] + 20 * n[0], a[1] + 20 * n[1]}};
    std::memcpy(marker->corners, corners, sizeof corners);
    marker->position = s;
    return true;
}

void trackMemberHoverMarker(int32_t x, int32_t y, const Element* element) {
    if (!currentViewWindow) {
        hoverMarks.member = nullptr;
        hoverMarks.memberShown = false;
        return;
    }
    const PixelPoint pointer{x, y};
    if (element == hoverMarks.member && (!element || (pointer.x == hoverMarks.memberPointer.x && pointer.y == hoverMarks.memberPointer.y)))
        return;
    if (!element && !hoverMarks.memberShown) {
        hoverMarks.member = nullptr;
        return;
    }
    beginWindowDrawing(currentViewWindow, 2);
    selectGreenPen();
    if (hoverMarks.memberShown) drawMemberMarker(hoverMarks.memberPointer, hoverMarks.member);
    drawMemberMarker(pointer, element);
    hoverMarks.member = element;
    hoverMarks.memberPointer = pointer;
    hoverMarks.memberShown = element != nullptr;
    selectForegroundPenAndBrush();
    endWindowDrawing();
}

const Element* memberUnderHoverMarker() { return hoverMarks.member; }
int32_t memberHoverMarkerDrawCount() { return hoverMarks.memberDraws; }

void refreshHoverAfterRedraw() {
    forgetBoundaryPreview();
    // The image shown again wipes the member's box; it is put back after it.
    hoverMarks.memberShown = false;
    hoveredNode = nullptr;
    hoveredCurve = nullptr;
    hoveredElement = nullptr;
    hoveredSurface = nullptr;
    hoveredVolume = nullptr;
    hoverMarks.primitive = nullptr;
    hoverMarks.loadSymbol = LoadSymbolRef{nullptr, nullptr};
    // Forgotten with the others: remembered across a presentation, the next change would
    // draw the old outline back on instead of off.
    hoverMarks.rectangle = noTip;
    objectTipRect = noTip;
    cursorMarkerAt = noMarker;
    primitivePickMarkerOnWindow = false;
    updateRulerMarks(false, nullptr);
}

namespace {

// The contour probe's tip: above 99999 a running number of the probed value (none while
// no value is found), else a level index whose boundary value it shows.
int32_t contourTipLine(int32_t index, char line[64]) {
    if (index > 99999) {
        if (probeValue >= 1e98) return 0;
        formatContourNumber(probeValue, line, 64);
        return 1;
    }
    if (index > ContourSettings.bandCount || index >= contourLevelRoom) return 0;
    snprintf(line, 64, "%g", ContourLevels.levels[index]);
    return 1;
}

}  // namespace

int32_t objectTipLines(int16_t tool, int32_t index, int32_t number, const char* name, char lines[2][64]) {
    const int32_t n = index + 1;
    const char* prefix = nullptr;
    switch (tool) {
    case toolSelectNode: snprintf(lines[0], 64, "N %d", n); return 1;
    case toolSelectSurface: snprintf(lines[0], 64, "P %d", n); return 1;
    case toolSelectRegionBoundary:
        snprintf(lines[0], 64, "Right-button click");
        snprintf(lines[1], 64, "to generate mesh");
        return 2;
    case toolSelectCurve: case toolBaseCurvePick: prefix = "C"; break;
    case toolSelectSurfaceMesh: prefix = "S"; break;
    case toolSelectVolumeMesh: prefix = "V"; break;
    case toolSelectLineElement: prefix = "CE"; break;
    case toolSelectSurfaceElement: prefix = "SE"; break;
    case toolSelectVolumeElement: prefix = "VE"; break;
    case toolMarkContour: return contourTipLine(index, lines[0]);
    default: return 0;
    }
    if (isElementSelectionTool(tool)) {
        snprintf(lines[0], 64, "%s %d", prefix, n);
        if (number < 0) snprintf(lines[1], 64, "Unassigned");
        else snprintf(lines[1], 64, "(%d)", number + 1);
        return 2;
    }
    // The name follows the colon directly.
    if (name && *name) snprintf(lines[0], 64, "%s %d:%.40s", prefix, n, name);
    else snprintf(lines[0], 64, "%s %d", prefix, n);
    return 1;
}

void showCursorInfoTip(int32_t x, int32_t y, int32_t index, int32_t number, const char* name) {
    removeObjectTip();
    coordinateTipShown = false;
    if (x < -900 || index < 0 || !currentViewWindow) return;
    char text[2][64] = {};
    int32_t count = objectTipLines(toolState[wordCurrentTool], index, number, name, text);
    if (count == 0) return;
    memcpy(tipText, text, sizeof tipText);
    tipLineCount = count;
    tipAnchor = PixelPoint{x + 5, y + 10};
    const char* lines[2] = {tipText[0], tipText[1]};
    objectTipRect = drawTipBox(currentViewWindow, tipAnchor, lines, count);
}

void showTextTip(int32_t x, int32_t y, const char* text) {
    removeObjectTip();
    coordinateTipShown = false;
    if (x < -900 || !text || !*text || !currentViewWindow) return;
    snprintf(tipText[0], sizeof tipText[0], "%s", text);
    tipLineCount = 1;
    tipAnchor = PixelPoint{x + 5, y + 10};
    const char* lines[1] = {tipText[0]};
    objectTipRect = drawTipBox(currentViewWindow, tipAnchor, lines, 1);
}

PixelRect drawTipBox(WindowRef window, PixelPoint anchor, const char* const* lines, int32_t count) {
    if (!window || count <= 0) return noTip;
    if (!isImageAllocated(&saveUnderImage) &&
        !createOffscreenImage(&saveUnderImage, window, 0, 0, saveUnderSide, saveUnderSide))
        return noTip;
    beginWindowDrawing(window, 0);
    FontRef previous = selectFontArial14();
    int32_t width = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t w = 0, h = 0;
        measureTextExtent(lines[i], &w, &h);
        if (w > width) width = w;
    }
    PixelRect box = noTip;
    if (anchor.x + width >= -10 && anchor.y >= 0) {
        box = PixelRect{anchor.x, anchor.y, anchor.x + width + 10, anchor.y + count * 12 + 3};
        // The save-under image holds what fits in it: the box is cut to its size.
        if (box.right - box.left >= saveUnderSide) box.right = box.left + saveUnderSide - 1;
        if (box.bottom - box.top >= saveUnderSide) box.bottom = box.top + saveUnderSide - 1;
        saveWindowAreaUnder(window, box.left, box.top, box.right, box.bottom);
        BrushRef savedBrush = currentFillBrush;
        selectLightYellowBrush();
        fillRectWithCurrentBrush(PixelRect{box.left, box.top, box.right + 1, box.bottom + 1});
        currentFillBrush = savedBrush;
        setTextColorBlack();
        for (int32_t i = 0; i < count; ++i) drawTextAt(box.left + 5, box.top + 10 + 12 * i, lines[i]);
        selectGreyPen();
        drawRectangleOutline(box.left, box.top, box.right, box.bottom);
        selectForegroundPenAndBrush();
    }
    if (previous) selectFont(previous);
    endWindowDrawing();
    return box;
}
