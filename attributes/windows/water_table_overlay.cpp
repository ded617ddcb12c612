// The water-table overlay of the view, in window pixels over the projected model: the
// level line and label, the listed objects with the water-level mark at their right end,
// and the zero-pressure lines of imported pore pressures.
#include "attributes/windows/water_table_overlay.h"

#include "analysis/drivers/seepage_slope.h"
#include "analysis/recovery/pore_pressures.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/property_kinds.h"
#include "attributes/windows/water_table_window.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "session/view_requests.h"
#include "shell/view_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Turns the water table in force into blue strokes on the current drawing target. A redraw request
// either asks for the whole view again, draws straight into the present target, or draws into the
// view canvas and copies that to the window. Drawing then picks one record and branches on its
// kind: element zero lines, a level line or listed objects. Most shapes are built in model
// coordinates and projected last, while the element part reads screen coordinates the nodes must
// already hold. This flag records that the view image already contains the overlay, and stays set
// until taken.
uint8_t waterTableOverlayDrawn = 0;

namespace {

// Pixels beyond the right end of a listed water table that its tick reaches.
constexpr double tickPixels = 20.0;

// Falls back to 1 when the scale is zero or negative, because callers divide by the result to turn
// pixels into model lengths.
double pixelsPerLength() { return ViewState.mainScale > 0 ? ViewState.mainScale : 1.0; }
bool solidModel() { return analysisSettings.activeAnalysisKind == elementSolid; }
// A direction outside 0 to 2 counts as y, so the result can index a coordinate array.
int16_t gravityAxis() {
    int16_t g = analysisSettings.gravityDirection;
    return g >= 0 && g <= 2 ? g : 1;
}

void lineBetween(const double a[3], const double b[3]) {
    int32_t p[2], q[2];
    projectPointToWindow(a, p);
    projectPointToWindow(b, q);
    moveToPoint(p[0], p[1]);
    lineToPoint(q[0], q[1]);
}

// The elevation's line across the model's x range widened by 5 per cent (a 3-D model's
// rectangle at the level), its "%-10.4g" label at the right end and the mark above.
void drawElevation(double level) {
    // The range below is seeded from the first node, so an empty node table must leave here.
    if (modelTables.nodeCount <= 0) return;
    double low[3], high[3];
    for (int k = 0; k < 3; ++k) low[k] = high[k] = modelTables.nodeTable[0]->coordinates[k];
    for (int32_t i = 1; i < modelTables.nodeCount; ++i)
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], modelTables.nodeTable[i]->coordinates[k]);
            high[k] = std::max(high[k], modelTables.nodeTable[i]->coordinates[k]);
        }
    // The mark's anchor is taken before the range is widened. For x from 0 to 100 the line runs
    // from -5 to 105 and the mark sits at 103, just inside its right end.
    double anchor[3], label[3];
    for (int k = 0; k < 3; ++k) {
        double span = high[k] - low[k];
        anchor[k] = high[k] + 0.03 * span;
        label[k] = high[k];
        low[k] -= 0.05 * span;
        high[k] += 0.05 * span;
    }
    selectLabelFont();
    if (analysisSettings.analysisDimension == 3) {
        // The level lies on the gravity axis: z when gravity acts along z, else y.
        int16_t up = gravityAxis() == 2 ? 2 : 1, across = up == 2 ? 1 : 2;
        double corner[4][3];
        // The corners run round the rectangle: low-low, high-low, high-high, low-high. The modulo
        // in the drawing loop then closes it with a fourth side.
        for (int c = 0; c < 4; ++c) {
            corner[c][0] = c == 1 || c == 2 ? high[0] : low[0];
            corner[c][across] = c >= 2 ? high[across] : low[across];
            corner[c][up] = level;
        }
        for (int c = 0; c < 4; ++c) lineBetween(corner[c], corner[(c + 1) % 4]);
        label[0] = high[0], label[across] = high[across], label[up] = level;
        anchor[up] = level;
    } else {
        double from[3] = {low[0], level, 0.0}, to[3] = {high[0], level, 0.0};
        lineBetween(from, to);
        label[0] = high[0], label[1] = level, label[2] = 0.0;
        anchor[1] = level, anchor[2] = 0.0;
    }
    char text[32];
    snprintf(text, sizeof text, "%-10.4g", level);
    int32_t at[2];
    projectPointToWindow(label, at);
    drawTextAt(at[0], at[1], text);
    drawWaterLevelSymbol(anchor);
}

// The listed curves or surface meshes, a tick from their point of largest x and the mark on it.
void drawListedObjects(const WaterTableDefinition& r, bool surfaces) {
    // Points into the coordinates of the rightmost point met so far and stays null when no point
    // was found. The strict comparison keeps the first of several points with equal x.
    const double* right = nullptr;
    auto take = [&right](const double* p) {
        if (!right || p[0] > right[0]) right = p;
    };
    if (surfaces) {
        if (r.surfaceCount <= 0) return;
        for (int16_t i = 0; i < r.surfaceCount; ++i) {
            SurfaceMesh* s = r.surfaces[i];
            if (!s) continue;
            for (int32_t e = 0; e < s->elementCount; ++e) {
                Element* element = s->elements[e];
                // The modulo joins the last node back to the first. A null element is skipped by
                // the loop condition.
                for (int16_t k = 0; element && k < element->nodeCount; ++k)
                    drawNodeToNodeLine(element->nodes[k], element->nodes[(k + 1) % element->nodeCount]);
            }
            for (int32_t n = 0; n < s->nodeCount; ++n) take(s->nodes[n]->coordinates);
        }
    } else {
        if (r.curveCount <= 0) return;
        // Each entry is the head of a chain followed through next; a null entry simply draws
        // nothing.
        for (int16_t i = 0; i < r.curveCount; ++i)
            for (Curve* segment = r.curves[i]; segment; segment = segment->next) {
                drawCurveGeometry(segment);
                for (ModelPoint* end : segment->endPoints)
                    if (end) take(end->coordinates);
            }
    }
    if (!right) return;
    // Dividing by the scale keeps the tick 20 pixels long at any zoom. At 40 pixels per unit it is
    // 0.5 units long and the mark stands 0.25 units along it.
    double d = tickPixels / pixelsPerLength();
    double from[3] = {right[0], right[1], right[2]}, to[3] = {right[0] + d, right[1], right[2]};
    lineBetween(from, to);
    double mark[3] = {right[0] + 0.5 * d, right[1], right[2]};
    drawWaterLevelSymbol(mark);
}

// While the water-table window exists its live record takes precedence over the current stage's,
// so edits show at once. The result can be null, which the caller tests.
const WaterTableDefinition* recordInForce() {
    if (waterTableWindow) return &liveWaterTable;
    return currentStageWaterTableRecord();
}

}  // namespace

// Wraps the chain in a zeroed one-entry record so that it gets the same lines, tick and mark as a
// listed water table. The foreground pen is put back afterwards for later drawing.
void drawCurveAsWaterTable(Curve* chain) {
    if (!chain) return;
    WaterTableDefinition alone{};
    alone.curveCount = 1;
    alone.curves[0] = chain;
    selectBluePen();
    drawListedObjects(alone, false);
    selectForegroundPenAndBrush();
}

void drawSurfaceAsWaterTable(SurfaceMesh* surface) {
    if (!surface) return;
    WaterTableDefinition alone{};
    alone.surfaceCount = 1;
    alone.surfaces[0] = surface;
    selectBluePen();
    drawListedObjects(alone, true);
    selectForegroundPenAndBrush();
}

// With its own window active the overlay shows whatever the view's boundary switch says. Otherwise
// that switch must be on, and the analysis must be neither seepage nor heat and have a structural
// kind.
bool isWaterTableOverlayShown() {
    if (!currentViewWindow || !waterTable.waterTableDefined) return false;
    if (waterTableWindow && activeAttributeWindow == waterTableWindow) return true;
    return fieldBoundaryShown && analysisSettings.structuralKind != kindNone && !isSeepageKind() && !isHeatKind();
}

// Pixel offsets are divided by the scale and added in model space before projection, so the mark
// keeps its size when zooming and stands along the gravity axis. Its horizontal is x, or y when
// gravity acts along x.
void drawWaterLevelSymbol(const double anchor[3]) {
    // (horizontal, vertical) pixels: the tip, three strokes below it, the triangle above.
    static const int8_t offsets[9][2] = {{0, 0},  {-1, -9}, {1, -9}, {-3, -6}, {3, -6},
                                         {-6, -3}, {6, -3},  {-5, 8}, {5, 8}};
    // Pairs of indices into the offsets: three strokes 2, 6 and 12 pixels wide, narrowest at the
    // bottom, then the triangle's three sides starting from the tip.
    static const int8_t strokes[6][2] = {{1, 2}, {3, 4}, {5, 6}, {0, 7}, {0, 8}, {7, 8}};
    int16_t g = gravityAxis();
    int16_t horizontal = g == 0 ? 1 : 0, vertical = g;
    double scale = pixelsPerLength();
    int32_t at[9][2];
    for (int i = 0; i < 9; ++i) {
        double p[3] = {anchor[0], anchor[1], anchor[2]};
        p[horizontal] += offsets[i][0] / scale;
        p[vertical] += offsets[i][1] / scale;
        projectPointToWindow(p, at[i]);
    }
    for (const auto& s : strokes) {
        moveToPoint(at[s[0]][0], at[s[0]][1]);
        lineToPoint(at[s[1]][0], at[s[1]][1]);
    }
}

// Needs one value per element node, in node order; values above 0 are wet. With areaFill the wet
// part is filled, otherwise only the zero line is drawn.
void drawElementPhreaticPart(const Element* element, const double* values, bool areaFill) {
    int16_t n = element ? element->nodeCount : 0;
    if (n < 3 || !values || isBarrierOrUnassignedProperty(element, 1)) return;
    // A first value of 0 counts as positive, and a zero elsewhere is no crossing because the
    // product must be strictly negative. So -2, 0, 0 has no crossing, while 0, 0, -3 has one.
    double s = values[0] >= 0.0 ? 1.0 : -1.0;
    bool crossing = false;
    for (int16_t k = 0; k < n; ++k) crossing = crossing || values[k] * s < 0.0;
    // Without a crossing only a wholly saturated element is filled.
    if (!crossing && (!areaFill || s < 0.0)) return;
    struct Vertex {
        double x, y, w;
    };
    auto vertex = [&](int16_t k) {
        return Vertex{element->nodes[k]->screenCoordinates[0], element->nodes[k]->screenCoordinates[1], values[k]};
    };
    // The triangles: a fan from the first corner, or round the centre of an eight-node
    // element, whose value and place are the serendipity centre's.
    Vertex triangles[8][3];
    int count = 0;
    if (n == 8) {
        Vertex c{0, 0, 0};
        for (int16_t k = 0; k < 8; ++k) {
            // Even nodes are corners and odd ones midsides. The weights add up to 4 × -0.25 + 4 ×
            // 0.5 = 1, so corners of 4 with midsides of 6 give a centre value of -4 + 12 = 8.
            double weight = k % 2 == 0 ? -0.25 : 0.5;
            Vertex v = vertex(k);
            c.x += weight * v.x, c.y += weight * v.y, c.w += weight * v.w;
        }
        for (int16_t k = 0; k < 8; ++k) triangles[count][0] = c, triangles[count][1] = vertex(k), triangles[count++][2] = vertex((int16_t)((k + 1) % 8));
    } else {
        // A six-node element is drawn as the one triangle of nodes 0, 2 and 4; a four-node one
        // splits into 0, 1, 2 and 0, 2, 3.
        int16_t corners = n == 6 ? 3 : n == 4 ? 4 : 3;
        int16_t step = n == 6 ? 2 : 1;
        for (int16_t k = 1; k + 1 < corners; ++k)
            triangles[count][0] = vertex(0), triangles[count][1] = vertex((int16_t)(k * step)),
            triangles[count++][2] = vertex((int16_t)((k + 1) * step));
    }
    auto pixel = [](const Vertex& v) { return PixelPoint{(int32_t)v.x, (int32_t)v.y}; };
    for (int t = 0; t < count; ++t) {
        Vertex* p = triangles[t];
        // Ascending order puts the dry vertices first, so the dry count alone tells which edges
        // the zero line cuts.
        std::sort(p, p + 3, [](const Vertex& a, const Vertex& b) { return a.w < b.w; });
        int dry = 0;
        // A value of exactly 0 counts as dry, so a vertex called wet below is strictly positive.
        for (int k = 0; k < 3; ++k) dry += p[k].w <= 0.0;
        if (dry == 3) continue;
        if (dry == 0) {
            if (!areaFill) continue;
            PixelPoint all[3] = {pixel(p[0]), pixel(p[1]), pixel(p[2])};
            fillPolygonAlternate(all, 3);
            continue;
        }
        // Where the value is 0 on the edge from the dry vertex a to the wet vertex b.
        auto cross = [](const Vertex& a, const Vertex& b) {
            // The weight t belongs to the dry vertex. With -1 at a and 3 at b it is 3 / 4, and
            // 0.75 × -1 + 0.25 × 3 = 0. A vanishing difference puts the point on the dry vertex
            // instead of dividing by almost zero.
            double t = b.w - a.w < 1e-29 ? 1.0 : b.w / (b.w - a.w);
            return PixelPoint{(int32_t)(t * a.x + (1 - t) * b.x), (int32_t)(t * a.y + (1 - t) * b.y)};
        };
        PixelPoint a, b;
        if (dry == 1) a = cross(p[0], p[1]), b = cross(p[0], p[2]);
        else a = cross(p[0], p[2]), b = cross(p[1], p[2]);
        if (areaFill) {
            // The wet side: the two crossings with the two wet vertices, or with the one.
            PixelPoint wet[4] = {b, a, pixel(p[1]), pixel(p[2])};
            PixelPoint tip[3] = {a, b, pixel(p[2])};
            if (dry == 1) fillPolygonAlternate(wet, 4);
            else fillPolygonAlternate(tip, 3);
            continue;
        }
        moveToPoint(a.x, a.y);
        lineToPoint(b.x, b.y);
    }
}

void drawImportedPorePressureElements(const double* pressures, int32_t count) {
    // The values lie element after element, one per element node, so an array of any other length
    // cannot be matched to the mesh and nothing is drawn.
    if (!pressures || count != countElementNodeEntries()) return;
    if (analysisSettings.staged && stageTables.currentStageIndex < 0) return;
    struct Walk {
        const double* pressures;
        int32_t at;
    } walk{pressures, 0};
    visitMeshElements(
        [](Element* element, void* context) {
            auto* w = static_cast<Walk*>(context);
            if (analysisSettings.analysisDimension != 3) drawElementPhreaticPart(element, w->pressures + w->at, false);
            // The position advances even for elements that draw nothing, or all later ones would
            // read the wrong values. After an eight-node element the next one starts 8 entries on.
            w->at += element->nodeCount;
        },
        &walk);
}

void drawWaterTableOverlay() {
    const WaterTableDefinition* r = recordInForce();
    if (!waterTable.waterTableDefined || !r) return;
    selectBluePen();
    switch (r->kind) {
    case waterTableImported: drawImportedPorePressureElements(r->reals, r->realCount); break;
    case waterTableByLevel:
        if (r->flagB) drawElevation(r->level);
        break;
    // Solid models list surface meshes and all others list curves, so the analysis kind decides
    // which list is read.
    default: drawListedObjects(*r, solidModel()); break;
    }
    selectForegroundPenAndBrush();
}

void redrawWaterTableWindow(int16_t kind) {
    if (!currentViewWindow) return;
    if (kind == waterTableOverlayWithWholeView) {
        requestRedraw(viewRedrawModel);
        return;
    }
    // Neither direct drawing nor the canvas copy happens while the water-table window is the
    // active one.
    if (waterTableWindow && activeAttributeWindow == waterTableWindow) return;
    if (!isWaterTableOverlayShown()) return;
    if (kind == waterTableOverlayIntoPresentTarget) {
        drawWaterTableOverlay();
        // Only the view image keeps it for the overlay pass that follows the scene.
        if (OutputTarget == outputToCanvas) waterTableOverlayDrawn = 1;
        return;
    }
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    drawWaterTableOverlay();
    copyDcToMainViewWindow(ViewCanvas.dc);
}

// Reading clears the flag, so one drawing is reported once and a second call gives false until the
// overlay is drawn into the view image again.
bool takeWaterTableOverlayDrawn() {
    bool drawn = waterTableOverlayDrawn != 0;
    waterTableOverlayDrawn = 0;
    return drawn;
}
