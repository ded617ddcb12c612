// Mesh regions and the region tool. Regions are the bounded faces of the graph of curves
// joined at their end points, traced with the interior on the left; a closed curve is a
// region of its own. A region nested in another is a hole of it; curves that bound no
// region (slits, dangling and free curves) are inner curves of the region around them.
// LEAST: regions are found in the model's XY plane.
#include "mesh/mesh_regions.h"

#include "geometry/curve_display_points.h"
#include "geometry/usage_marks.h"
#include "geometry/vector_math.h"
#include "graphics/drawing_grid.h"
#include "graphics/model_drawing.h"
#include "graphics/selection.h"
#include "graphics/view_projection.h"
#include "mesh/auto_meshing.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_menus.h"
#include "mesh/region_mesh_records.h"
#include "mesh/volume_meshing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/keys_and_time.h"
#include "platform/reporting.h"
#include "platform/rubber_bands.h"
#include "shell/coordinate_bar.h"
#include "shell/document_commands.h"
#include "shell/main_loop.h"
#include "shell/main_view_image.h"
#include "shell/pointer_polling.h"
#include "shell/tool_state.h"
#include "shell/view_windows.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

std::vector<MeshRegion*> meshRegionList;

namespace {

ColorRef selectedRegionColour() { return rgbColor(95, 95, 0); }
ColorRef hoverRegionColour() { return rgbColor(63, 0, 63); }

// The region whose hover fill is on the view, and the pointer place it was found at.
MeshRegion* hoveredRegion = nullptr;
PixelPoint hoverPointer{-1, -1};

// One way along a curve: its display points from the start vertex to the end vertex.
struct HalfEdge {
    Curve* curve;
    ModelPoint* from;
    ModelPoint* to;
    std::vector<std::vector<double>> points;
    double angle;    // direction leaving from, in the XY plane
    bool used;
};

ModelPoint* chainEndPoint(const Curve* curve) {
    const Curve* last = curve;
    while (last->next) last = last->next;
    return last->endPoints[1];
}

std::vector<std::vector<double>> displayPoints(const Curve* curve) {
    std::vector<std::vector<double>> points;
    for (const Curve* s = curve; s; s = s->next) {
        tessellateCurve(s);
        for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i) {
            const double* p = CurvePointBuffer.points[i];
            if (!points.empty() && std::fabs(points.back()[0] - p[0]) + std::fabs(points.back()[1] - p[1]) < 1e-12) continue;
            points.push_back({p[0], p[1], p[2]});
        }
    }
    return points;
}

double signedArea(const std::vector<std::vector<double>>& outline) {
    double area = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const auto& a = outline[i];
        const auto& b = outline[(i + 1) % outline.size()];
        area += a[0] * b[1] - b[0] * a[1];
    }
    return area / 2;
}

bool isInsideOutline(const std::vector<std::vector<double>>& outline, double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const auto& a = outline[i];
        const auto& b = outline[j];
        if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0]) inside = !inside;
    }
    return inside;
}

MeshRegion* newRegion(std::vector<Curve*> curves, std::vector<std::vector<double>> outline) {
    auto* region = new MeshRegion{};
    region->boundaryCurves = std::move(curves);
    region->outline = std::move(outline);
    region->area = std::fabs(signedArea(region->outline));
    meshRegionList.push_back(region);
    return region;
}

// Curves a face runs along on both sides (slits, dangling curves) bound nothing: they
// are left out of the region's boundary and outline and kept apart as free curves.
void traceFaces(std::vector<HalfEdge>& halves) {
    std::map<ModelPoint*, std::vector<size_t>> leaving;
    for (size_t h = 0; h < halves.size(); ++h) leaving[halves[h].from].push_back(h);
    for (auto& [point, list] : leaving)
        std::sort(list.begin(), list.end(), [&](size_t a, size_t b) { return halves[a].angle < halves[b].angle; });
    for (size_t start = 0; start < halves.size(); ++start) {
        if (halves[start].used) continue;
        std::vector<size_t> sides;
        size_t h = start;
        bool closed = false;
        for (size_t steps = 0; steps <= halves.size(); ++steps) {
            HalfEdge& edge = halves[h];
            edge.used = true;
            sides.push_back(h);
            // The next side leaves the end vertex just clockwise of the way back.
            const std::vector<size_t>& out = leaving[edge.to];
            size_t twin = h ^ 1;
            auto at = std::find(out.begin(), out.end(), twin);
            size_t position = static_cast<size_t>(at - out.begin());
            h = out[(position + out.size() - 1) % out.size()];
            if (h == start) {
                closed = true;
                break;
            }
            if (halves[h].used) break;
        }
        if (!closed) continue;
        std::map<Curve*, int32_t> runs;
        for (size_t s : sides) ++runs[halves[s].curve];
        std::vector<Curve*> curves;
        std::vector<std::vector<double>> outline;
        for (size_t s : sides) {
            if (runs[halves[s].curve] > 1) continue;
            curves.push_back(halves[s].curve);
            outline.insert(outline.end(), halves[s].points.begin(), halves[s].points.end() - 1);
        }
        if (outline.size() >= 3 && signedArea(outline) > 1e-12) newRegion(curves, outline);
    }
}

// A point of the curve away from its ends: its middle display point.
std::vector<double> curveMiddlePoint(const Curve* curve) {
    std::vector<std::vector<double>> points = displayPoints(curve);
    if (points.size() > 2) return points[points.size() / 2];
    return {0.5 * (points[0][0] + points[1][0]), 0.5 * (points[0][1] + points[1][1]), 0.5 * (points[0][2] + points[1][2])};
}

// Every candidate curve that bounds no region goes to the smallest region around it.
void placeFreeCurves(const std::vector<Curve*>& candidates) {
    std::map<Curve*, bool> bounding;
    for (MeshRegion* r : meshRegionList)
        for (Curve* c : r->boundaryCurves) bounding[c] = true;
    for (Curve* curve : candidates) {
        if (!curve || curve->kind == 0 || bounding.count(curve)) continue;
        if (displayPoints(curve).size() < 2) continue;
        std::vector<double> p = curveMiddlePoint(curve);
        MeshRegion* smallest = nullptr;
        for (MeshRegion* r : meshRegionList)
            if (isInsideOutline(r->outline, p[0], p[1]) && (!smallest || r->area < smallest->area)) smallest = r;
        if (smallest) smallest->innerCurves.push_back(curve);
    }
}

void nestRegions() {
    for (MeshRegion* inner : meshRegionList) {
        for (MeshRegion* outer : meshRegionList) {
            if (outer == inner || outer->area <= inner->area) continue;
            bool inside = true;
            for (size_t i = 0; i < inner->outline.size() && inside; i += std::max<size_t>(1, inner->outline.size() / 8))
                inside = isInsideOutline(outer->outline, inner->outline[i][0], inner->outline[i][1]);
            bool sharesCurve = false;
            for (Curve* c : inner->boundaryCurves)
                sharesCurve = sharesCurve || std::find(outer->boundaryCurves.begin(), outer->boundaryCurves.end(), c) !=
                                                 outer->boundaryCurves.end();
            if (inside && !sharesCurve && (!inner->parent || outer->area < inner->parent->area)) inner->parent = outer;
        }
    }
    for (MeshRegion* r : meshRegionList)
        if (r->parent) r->parent->innerRegions.push_back(r);
}

std::vector<PixelPoint> screenOutline(const MeshRegion* region) {
    std::vector<PixelPoint> pixels;
    for (const auto& p : region->outline) {
        int32_t w[2];
        projectPointToWindow(p.data(), w);
        pixels.push_back(PixelPoint{w[0], w[1]});
    }
    return pixels;
}

bool isPixelInOutline(const std::vector<PixelPoint>& outline, double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        double ax = outline[i].x, ay = outline[i].y, bx = outline[j].x, by = outline[j].y;
        if ((ay > y) != (by > y) && x < (bx - ax) * (y - ay) / (by - ay) + ax) inside = !inside;
    }
    return inside;
}

// The point and its four diagonal neighbours must all lie inside.
bool isPointInRegionOutline(const MeshRegion* region, PixelPoint point) {
    std::vector<PixelPoint> outline = screenOutline(region);
    const int offsets[5][2] = {{0, 0}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    for (const auto& o : offsets)
        if (!isPixelInOutline(outline, point.x + o[0] + 0.5, point.y + o[1] + 0.5)) return false;
    return true;
}

bool isPointInRegion(const MeshRegion* region, PixelPoint point) {
    if (!isPointInRegionOutline(region, point)) return false;
    for (const MeshRegion* inner : region->innerRegions)
        if (isPointInRegionOutline(inner, point)) return false;
    return true;
}

void toggleRegionSelection(MeshRegion* region) {
    region->selected = isKeyDown(keyShift) ? !region->selected : 1;
}

// Every outline point of the region and its holes, in window pixels.
std::vector<PixelPoint> regionPixels(const MeshRegion* region) {
    std::vector<PixelPoint> pixels = screenOutline(region);
    for (const MeshRegion* inner : region->innerRegions) {
        std::vector<PixelPoint> hole = screenOutline(inner);
        pixels.insert(pixels.end(), hole.begin(), hole.end());
    }
    return pixels;
}

bool isRegionInsideWindow(const MeshRegion* region) {
    const PixelRect& r = rubberBandWindow.rect;
    for (PixelPoint p : regionPixels(region))
        if (p.x < r.left || p.x > r.right || p.y < r.top || p.y > r.bottom) return false;
    return true;
}

bool isRegionTouchingWindow(const MeshRegion* region) {
    const PixelRect& r = rubberBandWindow.rect;
    for (PixelPoint p : regionPixels(region))
        if (p.x > r.left && p.x < r.right && p.y > r.top && p.y < r.bottom) return true;
    return false;
}

void drawRegion(const MeshRegion* region) {
    std::vector<PixelPoint> outline = screenOutline(region);
    fillPolygon(outline.data(), static_cast<int32_t>(outline.size()));
    for (const MeshRegion* inner : region->innerRegions) {
        std::vector<PixelPoint> hole = screenOutline(inner);
        fillPolygon(hole.data(), static_cast<int32_t>(hole.size()));
    }
}

// Fills the regions by XOR over the view window with the colour.
void fillRegionsByXor(const std::vector<const MeshRegion*>& regions, ColorRef colour) {
    beginWindowDrawing(currentViewWindow, 2);
    BrushRef brush = createSolidBrush(colour);
    BrushRef savedBrush = currentFillBrush;
    PenRef savedPen = currentEdgePen;
    currentFillBrush = brush;
    currentEdgePen = nullptr;
    for (const MeshRegion* region : regions) drawRegion(region);
    currentFillBrush = savedBrush;
    currentEdgePen = savedPen;
    endWindowDrawing();
    deleteGdiObject(brush);
}

}  // namespace

void freeMeshRegions() {
    hoveredRegion = nullptr;
    hoverPointer = PixelPoint{-1, -1};
    for (MeshRegion* r : meshRegionList) delete r;
    meshRegionList.clear();
}

void buildMeshRegions(bool fromPicked) {
    freeMeshRegions();
    std::vector<Curve*> candidates;
    if (fromPicked) candidates.assign(pickedCurveList, pickedCurveList + pickedCurveCount);
    else candidates.assign(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount);
    std::vector<HalfEdge> halves;
    for (Curve* curve : candidates) {
        if (!curve || curve->kind == 0) continue;
        std::vector<std::vector<double>> points = displayPoints(curve);
        if (points.size() < 2) continue;
        ModelPoint* from = curve->endPoints[0];
        ModelPoint* to = chainEndPoint(curve);
        if (from == to) {
            points.pop_back();
            if (signedArea(points) < 0) std::reverse(points.begin(), points.end());
            newRegion({curve}, points);
            continue;
        }
        HalfEdge forward{curve, from, to, points, 0, false};
        forward.angle = std::atan2(points[1][1] - points[0][1], points[1][0] - points[0][0]);
        std::reverse(points.begin(), points.end());
        HalfEdge backward{curve, to, from, points, 0, false};
        backward.angle = std::atan2(points[1][1] - points[0][1], points[1][0] - points[0][0]);
        halves.push_back(forward);
        halves.push_back(backward);
    }
    traceFaces(halves);
    nestRegions();
    placeFreeCurves(candidates);
    clearRegionSelection();
}

int32_t clearRegionSelection() {
    for (MeshRegion* r : meshRegionList) r->selected = 0;
    return static_cast<int32_t>(meshRegionList.size());
}

std::vector<Curve*> regionMeshCurves(const MeshRegion* region) {
    std::vector<Curve*> curves = region->boundaryCurves;
    for (const MeshRegion* inner : region->innerRegions)
        curves.insert(curves.end(), inner->boundaryCurves.begin(), inner->boundaryCurves.end());
    curves.insert(curves.end(), region->innerCurves.begin(), region->innerCurves.end());
    return curves;
}

MeshRegion* findRegionAtModelPoint(const double* point) {
    MeshRegion* found = nullptr;
    for (MeshRegion* region : meshRegionList) {
        if (!isInsideOutline(region->outline, point[0], point[1])) continue;
        bool inHole = false;
        for (MeshRegion* inner : region->innerRegions) inHole = inHole || isInsideOutline(inner->outline, point[0], point[1]);
        if (!inHole) found = region;
    }
    return found;
}

void startRegionTool() {
    meshDiagnosticMode = 0;
    explodeUndividedRectangles();
    // Curves that should meet at a point but hold two coincident points, and a line drawn
    // twice or a curve of no extent, would bound no region or a false one: the model
    // clean-up merges and removes them first, saying what it removed.
    if (checkCurveConsistency(false)) modelModifiedFlag = 1;
    // The tool picks regions only: no other pick stays lit, and no grid under the fills.
    setGridHiddenAndRedraw(1);
    clearAllSelectionFlags();
    buildMeshRegions(false);
    redrawGraphicView(0, false, true);
}

void leaveRegionTool() {
    hoverRegion(nullptr);
    clearRegionSelection();
    freeMeshRegions();
}

MeshRegion* pickRegionAtPointer() {
    if (!currentViewWindow) return nullptr;
    for (MeshRegion* region : meshRegionList)
        if (isPointInRegion(region, pointerState.position)) return region;
    return nullptr;
}

void drawSelectedRegions(bool present) {
    if (!currentViewWindow) {
        hoveredRegion = nullptr;
        return;
    }
    // The view's picture goes back on the window first: the fills are drawn by XOR over
    // it, the hover fill too, so that the next hover change takes it off again.
    if (present && OutputTarget == outputToCanvas) presentMainViewImage();
    std::vector<const MeshRegion*> selected;
    for (MeshRegion* region : meshRegionList)
        if (region->selected) selected.push_back(region);
    fillRegionsByXor(selected, selectedRegionColour());
    if (hoveredRegion && hoveredRegion->selected) hoveredRegion = nullptr;
    if (hoveredRegion) fillRegionsByXor({hoveredRegion}, hoverRegionColour());
}

void hoverRegion(MeshRegion* region) {
    if (!currentViewWindow) {
        hoveredRegion = nullptr;
        return;
    }
    if (region == hoveredRegion) return;
    if (hoveredRegion) fillRegionsByXor({hoveredRegion}, hoverRegionColour());
    hoveredRegion = region && !region->selected ? region : nullptr;
    if (hoveredRegion) fillRegionsByXor({hoveredRegion}, hoverRegionColour());
}

MeshRegion* regionUnderHover() { return hoveredRegion; }

void trackRegionHover() {
    if (!currentViewWindow) return;
    PixelPoint at = pointerState.position;
    if (at.x == hoverPointer.x && at.y == hoverPointer.y) return;
    hoverPointer = at;
    hoverRegion(pickRegionAtPointer());
}

void updateSelectedRegionNumber() {
    double* values = coordinateBar.coordinateSingleValue;
    values[0] = values[1] = 0;
    bool one = false;
    for (size_t i = 0; i < meshRegionList.size(); ++i) {
        if (!meshRegionList[i]->selected) continue;
        if (one) {
            values[0] = 0;
            break;
        }
        values[0] = static_cast<double>(i + 1);
        one = true;
    }
    refreshCoordinateValues();
}

void clickRegionTool() {
    if (!isKeyDown(keyShift)) clearRegionSelection();
    // A dragged window picks the regions inside it (dragged down) or touching it (dragged up).
    if (trackRubberBandRectangle()) {
        bool inside = rubberBandWindow.mode == windowModeInside;
        for (MeshRegion* region : meshRegionList)
            if (inside ? isRegionInsideWindow(region) : isRegionTouchingWindow(region)) toggleRegionSelection(region);
    } else if (MeshRegion* region = pickRegionAtPointer()) {
        toggleRegionSelection(region);
    }
    checkSelectedRegionsForCommand();
    drawSelectedRegions(true);
    updateSelectedRegionNumber();
    if (takeDoubleClickFlag()) meshRegionAtPointer();
}

void selectAllRegions() {
    for (MeshRegion* region : meshRegionList) region->selected = 1;
    checkSelectedRegionsForCommand();
    drawSelectedRegions(true);
    updateSelectedRegionNumber();
}

void selectRegionByNumber(int32_t number) {
    if (!isKeyDown(keyShift)) clearRegionSelection();
    if (number < 1 || number > static_cast<int32_t>(meshRegionList.size())) reportNotice("Invalid curve boundary number!");
    else toggleRegionSelection(meshRegionList[number - 1]);
    checkSelectedRegionsForCommand();
    drawSelectedRegions(true);
    updateSelectedRegionNumber();
}

bool meshRegionAtPointer() {
    MeshRegion* region = pickRegionAtPointer();
    if (!region) return false;
    region->selected = 1;
    switch (toolState[wordCurrentCommand]) {
    case meshFourEdgeSurface: return runTransfiniteMappingGenerate();
    case meshThreeEdgeSurface: return runTriangularMappingGenerate();
    default: return runAutoMeshGenerate();
    }
}

bool isRegionMeshCommand() {
    int16_t code = toolState[wordCurrentCommand];
    return code == meshFourEdgeSurface || code == meshThreeEdgeSurface || code == meshAutoSurface || code == meshAutoTerrain;
}

namespace {

bool isChainDivided(const Curve* curve) {
    for (const Curve* s = curve; s; s = s->next)
        if (s->nodeCount == 0) return false;
    return true;
}

bool isMappedCommand() {
    int16_t code = toolState[wordCurrentCommand];
    return code == meshFourEdgeSurface || code == meshThreeEdgeSurface;
}

// The mapped commands always need divided curves; the automatic ones only while
// "Automatic curve division" is off.
bool isDivisionRequired() { return isMappedCommand() || autoCurveDivisionOff; }

// Whether the region's curves form the one end-to-end chain a mapping needs.
bool suitsMapping(const MeshRegion* region) {
    std::vector<Curve*> curves = regionMeshCurves(region);
    int32_t count = static_cast<int32_t>(curves.size());
    int32_t least = toolState[wordCurrentCommand] == meshFourEdgeSurface ? 4 : 3;
    return count >= least && curvesFormChains(curves.data(), count, 0);
}

const char* mappingName() { return toolState[wordCurrentCommand] == meshFourEdgeSurface ? "4" : "3"; }

bool isRegionDivided(const MeshRegion* region) {
    for (const Curve* c : regionMeshCurves(region))
        if (!isChainDivided(c)) return false;
    return true;
}

// The surface mesh whose boundary curves are exactly the region's, or none.
SurfaceMesh* surfaceMeshFillingRegion(const MeshRegion* region) {
    std::vector<Curve*> curves = regionMeshCurves(region);
    std::sort(curves.begin(), curves.end());
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!surface || surface->curveCount != static_cast<int32_t>(curves.size())) continue;
        std::vector<Curve*> bounds(surface->curves, surface->curves + surface->curveCount);
        std::sort(bounds.begin(), bounds.end());
        if (bounds == curves) return surface;
    }
    return nullptr;
}

std::vector<MeshRegion*> selectedRegions() {
    std::vector<MeshRegion*> chosen;
    for (MeshRegion* r : meshRegionList)
        if (r->selected) chosen.push_back(r);
    return chosen;
}

// The mapped meshers take the region's curves, in loop order, as the picked curves.
bool mapRegionCurves(std::vector<Curve*>& curves, bool silent) {
    std::vector<Curve*> picked(pickedCurveList, pickedCurveList + pickedCurveCount);
    ensurePickedCurveListCapacity(static_cast<int32_t>(curves.size()));
    std::copy(curves.begin(), curves.end(), pickedCurveList);
    pickedCurveCount = static_cast<int16_t>(curves.size());
    bool meshed = toolState[wordCurrentCommand] == meshFourEdgeSurface ? mapFourEdgeRegion(silent) : mapThreeEdgeRegion(silent);
    ensurePickedCurveListCapacity(static_cast<int32_t>(picked.size()));
    std::copy(picked.begin(), picked.end(), pickedCurveList);
    pickedCurveCount = static_cast<int16_t>(picked.size());
    return meshed;
}

bool meshRegionCurves(const MeshRegion* region, bool silent) {
    std::vector<Curve*> curves = regionMeshCurves(region);
    if (isMappedCommand()) return mapRegionCurves(curves, silent);
    return autoMeshCurves(curves.data(), static_cast<int32_t>(curves.size()), silent);
}

int16_t meshOneRegion(MeshRegion* region) {
    int16_t usable = checkRegionForCommand(region);
    if (usable == -1) reportNotice("The region is already meshed.");
    if (usable <= 0) return -1;
    if (!meshRegionCurves(region, false)) return 0;
    region->selected = 0;
    redrawGraphicView(0, false, true);
    return 1;
}

int16_t meshSeveralRegions(const std::vector<MeshRegion*>& chosen) {
    bool meshed = false, toldMeshed = false;
    int16_t last = 0;
    for (MeshRegion* region : chosen) {
        last = checkRegionForCommand(region);
        if (last == -1 && !toldMeshed) {
            reportNotice("One or more regions are already meshed.");
            toldMeshed = true;
        }
        if (last > 0) meshed = meshRegionCurves(region, true) || meshed;
        region->selected = 0;
    }
    if (!meshed) return last == -1 ? -1 : 0;
    clearRegionSelection();
    redrawGraphicView(0, false, true);
    return 1;
}

}  // namespace

int16_t checkRegionForCommand(const MeshRegion* region) {
    if (surfaceMeshFillingRegion(region)) return -1;
    if (isDivisionRequired() && !isRegionDivided(region)) {
        reportNotice("This region boundary consists of undivided curve(s).");
        return 0;
    }
    if (isMappedCommand() && !suitsMapping(region)) {
        reportNotice((std::string("This region boundary is not compatible for ") + mappingName() + " edge mapping.").c_str());
        return 0;
    }
    return 1;
}

bool checkSeveralRegionsForCommand() {
    int32_t dropped = 0;
    for (MeshRegion* region : selectedRegions())
        if (isDivisionRequired() && !isRegionDivided(region)) region->selected = 0, ++dropped;
    if (dropped == 1) reportNotice("One of the selected region bounds consists of undivided curve(s).");
    else if (dropped > 1) reportNotice("Some of the selected region bounds consist of undivided curve(s).");
    if (!isMappedCommand()) return true;
    int32_t unsuited = 0;
    for (MeshRegion* region : selectedRegions())
        if (!suitsMapping(region)) region->selected = 0, ++unsuited;
    std::string mapping = std::string(" compatible for  ") + mappingName() + " edge mapping.";
    if (unsuited == 1) reportNotice(("One of the selected region bounds is not" + mapping).c_str());
    else if (unsuited > 1) reportNotice(("Some of the selected region bounds are not" + mapping).c_str());
    return true;
}

int16_t meshSelectedRegions() {
    std::vector<MeshRegion*> chosen = selectedRegions();
    if (chosen.empty()) {
        autoMeshErrorCode = 6;
        return 0;
    }
    return chosen.size() == 1 ? meshOneRegion(chosen[0]) : meshSeveralRegions(chosen);
}

bool selectSurfaceMeshesOfSelectedRegions() {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) modelTables.surfaceMeshTable[s]->selected = 0;
    bool any = false;
    for (MeshRegion* region : selectedRegions())
        if (SurfaceMesh* surface = surfaceMeshFillingRegion(region)) surface->selected = 1, any = true;
    return any;
}
