// Mesh regions and the region tool. Regions are the minimal loops of the graph of curves
// joined at their end points (mesh/region_curve_graph); a closed chain is a region of its
// own. Each region's outline is kept in the frame of its own plane, so regions are found
// on any plane of a model. A region nested in another is a hole of it; curves in no chain
// (slits, dangling and free curves) are inner curves of the region around them
// (mesh/region_nesting).
#include "mesh/mesh_regions.h"

#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "geometry/usage_marks.h"
#include "geometry/vector_math.h"
#include "graphics/views/display_filters.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/views/selection.h"
#include "graphics/views/view_projection.h"
#include "mesh/auto_meshing.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_menus.h"
#include "mesh/region_curve_graph.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_nesting.h"
#include "mesh/volume_meshing.h"
#include "model/model_change_record.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/keys_and_time.h"
#include "platform/reporting.h"
#include "platform/rubber_bands.h"
#include "session/command_codes.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/main_loop.h"
#include "shell/program_entry.h"
#include "shell/pointer_polling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

std::vector<MeshRegion*> meshRegionList;

namespace {

ColorRef selectedRegionColour() { return rgbColor(95, 95, 0); }
ColorRef hoverRegionColour() { return rgbColor(63, 0, 63); }

// The region whose hover fill is on the view, and the pointer place it was found at.
MeshRegion* hoveredRegion = nullptr;
PixelPoint hoverPointer{-1, -1};

// How far a point may lie off a plane and still be in it; set by each build from the
// extent of its curves.
double planeTolerance = 1e-9;

// Where the curve's chain starts and ends: its end points, or for a curve read from
// nodes without point records, its first and last nodes.
const void* chainStart(const Curve* curve) {
    if (curve->endPoints[0] || curve->nodeCount < 1 || !curve->nodes) return curve->endPoints[0];
    return curve->nodes[0];
}
const void* chainEnd(const Curve* curve) {
    const Curve* last = curve;
    while (last->next) last = last->next;
    if (last->endPoints[1] || last->nodeCount < 1 || !last->nodes) return last->endPoints[1];
    return last->nodes[last->nodeCount - 1];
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

// The plane's frame: a normal along Z keeps the model's X and Y, so that plane models
// find their regions in their own coordinates.
void setPlaneFrame(const double normal[3], double frame[3][3]) {
    for (int k = 0; k < 3; ++k) frame[2][k] = normal[k];
    if (std::fabs(normal[2]) > 1 - 1e-12) {
        const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 3; ++k) frame[r][k] = identity[r][k];
        frame[1][1] = normal[2] > 0 ? 1 : -1;
        return;
    }
    const double up[3] = {0, 0, 1};
    computeUnitCrossProduct(up, normal, frame[0]);
    computeUnitCrossProduct(normal, frame[0], frame[1]);
}

std::vector<double> toPlane(const double frame[3][3], const std::vector<double>& p) {
    return {computeDotProduct(frame[0], p.data()), computeDotProduct(frame[1], p.data()), computeDotProduct(frame[2], p.data())};
}

std::vector<double> difference(const std::vector<double>& a, const std::vector<double>& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

bool hasSameCurves(const MeshRegion* region, std::vector<Curve*> curves) {
    std::vector<Curve*> own = region->boundaryCurves;
    std::sort(own.begin(), own.end());
    std::sort(curves.begin(), curves.end());
    return own == curves;
}

MeshRegion* newRegion(std::vector<Curve*> curves, std::vector<std::vector<double>> outline,
                      std::vector<std::vector<double>> planeOutline, const double frame[3][3]) {
    for (const MeshRegion* r : meshRegionList)
        if (hasSameCurves(r, curves)) return nullptr;
    auto* region = new MeshRegion{};
    region->boundaryCurves = std::move(curves);
    region->outline = std::move(outline);
    region->planeOutline = std::move(planeOutline);
    std::copy(&frame[0][0], &frame[0][0] + 9, &region->frame[0][0]);
    region->area = std::fabs(signedArea(region->planeOutline));
    meshRegionList.push_back(region);
    return region;
}

// The points of a loop of chains, walked from the first chain's start point: each curve
// forwards when it starts where the walk has reached, else backwards, without its last
// point.
std::vector<std::vector<double>> buildRegionOutline(const std::vector<RegionChain*>& chains, std::vector<Curve*>& curves) {
    std::vector<std::vector<double>> outline;
    const void* current = chains.front()->startPoint;
    for (const RegionChain* chain : chains) {
        // A ring is walked forwards; each curve from the point the walk has reached.
        bool backwards = current == chain->endPoint && current != chain->startPoint;
        const void* running = backwards ? chain->endPoint : chain->startPoint;
        current = backwards ? chain->startPoint : chain->endPoint;
        std::vector<int32_t> order = chain->curves;
        if (backwards) std::reverse(order.begin(), order.end());
        for (int32_t position : order) {
            const RegionCandidate& c = regionCandidateCurves[static_cast<size_t>(position)];
            curves.push_back(c.curve);
            std::vector<std::vector<double>> points = c.points;
            bool forwards = c.from == running;
            if (!forwards) std::reverse(points.begin(), points.end());
            running = forwards ? c.to : c.from;
            if (!points.empty()) outline.insert(outline.end(), points.begin(), points.end() - 1);
        }
    }
    return outline;
}

// A loop becomes a region in the plane of its outline (Newell's normal), the normal's
// largest component positive so that one plane gets one frame whichever way its loops
// run, and the outline turned to run counter-clockwise in that frame.
void addLoopRegion(const std::vector<RegionChain*>& chains) {
    std::vector<Curve*> curves;
    std::vector<std::vector<double>> outline = buildRegionOutline(chains, curves);
    if (outline.size() < 3) return;
    double normal[3] = {0, 0, 0};
    for (size_t i = 0; i < outline.size(); ++i) {
        const auto& a = outline[i];
        const auto& b = outline[(i + 1) % outline.size()];
        normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
        normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
        normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    if (length < 1e-12) return;
    int big = 0;
    for (int k = 0; k < 3; ++k) normal[k] /= length;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(normal[k]) > std::fabs(normal[big]) + 1e-12) big = k;
    if (normal[big] < 0)
        for (int k = 0; k < 3; ++k) normal[k] = -normal[k];
    double frame[3][3];
    setPlaneFrame(normal, frame);
    std::vector<std::vector<double>> plane;
    for (const auto& p : outline) plane.push_back(toPlane(frame, p));
    double area = signedArea(plane);
    if (std::fabs(area) <= 1e-12) return;
    if (area < 0) {
        std::reverse(outline.begin(), outline.end());
        std::reverse(plane.begin(), plane.end());
        std::reverse(curves.begin(), curves.end());
    }
    if (MeshRegion* region = newRegion(curves, outline, plane, frame)) region->boundaryChains = chains;
}

// The model point lies in the region's plane and inside its outline there.
bool isInRegionPlaneOutline(const MeshRegion* region, const std::vector<double>& p) {
    std::vector<double> q = toPlane(region->frame, p);
    if (std::fabs(q[2] - region->planeOutline[0][2]) > planeTolerance) return false;
    return isInsideOutline(region->planeOutline, q[0], q[1]);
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

// The region's outline in screen x, y and depth (depth grows toward the viewer).
OutlinePoints projectRegionOutlineToScreen(const MeshRegion* region) {
    OutlinePoints screen;
    for (const auto& p : region->outline) {
        std::array<double, 3> s{};
        projectPointToScreen(p.data(), s.data(), 3);
        screen.push_back(s);
    }
    return screen;
}

// The point and its four diagonal neighbours must all lie inside, by the four-ray test
// of the outline on the screen; the depth is that of the last one tested.
bool isPointInRegionOutline(const MeshRegion* region, PixelPoint point, double* depth) {
    OutlinePoints outline = projectRegionOutlineToScreen(region);
    const int offsets[5][2] = {{0, 0}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    for (const auto& o : offsets) {
        double q[3] = {point.x + o[0] + 0.5, point.y + o[1] + 0.5, 0};
        if (locatePointInOutline(outline, q, false, depth) != 1) return false;
    }
    return true;
}

bool isPointInRegion(const MeshRegion* region, PixelPoint point, double* depth) {
    if (!isPointInRegionOutline(region, point, depth)) return false;
    double ignored = 0;
    for (const MeshRegion* inner : region->innerRegions)
        if (isPointInRegionOutline(inner, point, &ignored)) return false;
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

std::vector<std::vector<double>> displayPoints(const Curve* curve) {
    std::vector<std::vector<double>> points;
    for (const Curve* s = curve; s; s = s->next) {
        tessellateCurve(s);
        for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i) {
            const double* p = CurvePointBuffer.points[i];
            if (!points.empty() &&
                std::fabs(points.back()[0] - p[0]) + std::fabs(points.back()[1] - p[1]) + std::fabs(points.back()[2] - p[2]) <
                    1e-12)
                continue;
            points.push_back({p[0], p[1], p[2]});
        }
    }
    return points;
}

void freeMeshRegions() {
    hoveredRegion = nullptr;
    hoverPointer = PixelPoint{-1, -1};
    for (MeshRegion* r : meshRegionList) delete r;
    meshRegionList.clear();
    freeChainJoints();
    freeRegionChains();
    regionCandidateCurves.clear();
}

void buildMeshRegions(bool fromPicked) {
    freeMeshRegions();
    std::vector<Curve*> curves;
    if (fromPicked)
        curves.assign(selectionState.pickedCurveList, selectionState.pickedCurveList + selectionState.pickedCurveCount);
    else curves.assign(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount);
    regionCandidateCurves.clear();
    double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    for (Curve* curve : curves) {
        // A hidden curve bounds nothing: the tool offers the regions the view shows.
        if (!curve || curve->kind == 0 || !passesCurveDisplayFilter(curve)) continue;
        // A rectangle the tool's start had to leave whole is offered as no region: meshing
        // it would need the sides that a full list could not take.
        if (curve->kind == curveRectangle && curve->nodeCount == 0 && fullFixedListNamingCurve(curve, 3)) continue;
        RegionCandidate c{curve, chainStart(curve), chainEnd(curve), displayPoints(curve)};
        // A spline side with no extent stays, so that the graph can say so.
        if (c.points.size() < 2 && (c.points.empty() || !isSplineFamilyKind(curve->kind))) continue;
        if (!c.from || !c.to) {
            // Nothing to meet other curves at: a region of its own when it closes, else
            // an end that joins nothing.
            auto d = difference(c.points.front(), c.points.back());
            bool closed = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < 1e-24;
            c.from = curve;
            c.to = closed ? static_cast<const void*>(curve) : static_cast<const void*>(&curve->nodeCount);
        }
        for (const auto& p : c.points)
            for (int k = 0; k < 3; ++k) low[k] = std::min(low[k], p[k]), high[k] = std::max(high[k], p[k]);
        regionCandidateCurves.push_back(std::move(c));
    }
    double extent = 0;
    for (int k = 0; k < 3 && !regionCandidateCurves.empty(); ++k) extent = std::max(extent, high[k] - low[k]);
    // Loose enough for curves drawn by hand on a plane, tight enough to tell a box's
    // faces apart.
    planeTolerance = std::max(1e-3 * extent, 1e-12);
    buildRegionChains();
    freeChainJoints();
    buildChainJoints();
    size_t chainCount = meshRegionChainList.size();
    for (RegionChain* chain : meshRegionChainList) chain->closed = 0;
    for (bool changed = true; changed;) {
        changed = false;
        for (RegionChain* chain : meshRegionChainList) {
            if (chain->closed || chain->startPoint != chain->endPoint) continue;
            chain->closed = 1;
            addLoopRegion({chain});
            changed = true;
        }
        if (pruneDanglingChains()) changed = true;
        if (mergeChainsAtTwoWayPoints()) changed = true;
    }
    if (chainCount != meshRegionChainList.size()) {
        freeChainJoints();
        buildChainJoints();
    }
    acceptedRegionLoops.clear();
    const double none[3] = {0, 0, 0};
    for (RegionChain* chain : meshRegionChainList) {
        for (ChainJoint* joint : chainJointList) joint->visited = 0;
        searchRegionLoop(chain, 1, 0, none);
    }
    for (const auto& loop : acceptedRegionLoops) addLoopRegion(loop);
    acceptedRegionLoops.clear();
    nestMeshRegions();
    writeRegionDiagnostics();
    clearRegionSelection();
}

void writeRegionDiagnostics() {
    if (!meshDiagnosticMode || !logFile) return;
    std::map<const void*, int32_t> curveNumber, pointNumber;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) curveNumber[modelTables.curveTable[i]] = i + 1;
    for (int32_t i = 0; i < modelTables.pointCount; ++i) pointNumber[modelTables.pointTable[i]] = i + 1;
    auto numberOf = [](const std::map<const void*, int32_t>& numbers, const void* p) {
        auto at = numbers.find(p);
        return at == numbers.end() ? 0 : at->second;
    };
    for (size_t i = 0; i < meshRegionChainList.size(); ++i) meshRegionChainList[i]->number = static_cast<int16_t>(i + 1);
    for (const RegionChain* chain : meshRegionChainList) {
        std::fprintf(logFile, "curve join %d: ", chain->number);
        for (int32_t position : chain->curves)
            std::fprintf(logFile, "%d  ", numberOf(curveNumber, regionCandidateCurves[static_cast<size_t>(position)].curve));
        std::fprintf(logFile, ":dot  %d  %d", numberOf(pointNumber, chain->startPoint), numberOf(pointNumber, chain->endPoint));
        std::fprintf(logFile, "\n");
    }
    for (const RegionChain* chain : meshRegionChainList) {
        std::fprintf(logFile, "curve join %d: %d %d:  left=", chain->number, static_cast<int>(chain->leftPartners.size()),
                     static_cast<int>(chain->rightPartners.size()));
        for (const RegionChain* p : chain->leftPartners) std::fprintf(logFile, "%d  ", p->number);
        std::fprintf(logFile, ": right=  ");
        for (const RegionChain* p : chain->rightPartners) std::fprintf(logFile, "%d  ", p->number);
        std::fprintf(logFile, "\n");
    }
    for (const RegionChain* chain : meshRegionChainList) {
        std::fprintf(logFile, "curve join(vectL vectR): %d\n", chain->number);
        for (int k = 0; k < 3; ++k) std::fprintf(logFile, "%10.3f   %10.3f\n", chain->startTangent[k], chain->endTangent[k]);
    }
    for (size_t r = 0; r < meshRegionList.size(); ++r) {
        const MeshRegion* region = meshRegionList[r];
        std::fprintf(logFile, "Region bound %d: insideRegion %d, insideCurve %d : ", static_cast<int>(r + 1),
                     static_cast<int>(region->innerRegions.size()), static_cast<int>(region->innerCurves.size()));
        for (const RegionChain* chain : region->boundaryChains) std::fprintf(logFile, "%d  ", chain->number);
        std::fprintf(logFile, "insideJoin ");
        for (const RegionChain* chain : region->innerChains) std::fprintf(logFile, "%d  ", chain->number);
        for (const Curve* curve : region->innerCurves) std::fprintf(logFile, "%d  ", numberOf(curveNumber, curve));
        std::fprintf(logFile, "\n");
    }
    std::fflush(logFile);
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
    std::vector<double> p(point, point + 3);
    MeshRegion* found = nullptr;
    for (MeshRegion* region : meshRegionList) {
        if (!isInRegionPlaneOutline(region, p)) continue;
        bool inHole = false;
        for (MeshRegion* inner : region->innerRegions) inHole = inHole || isInRegionPlaneOutline(inner, p);
        if (!inHole) found = region;
    }
    return found;
}

void startRegionTool() {
    meshDiagnosticMode = 0;
    // Exploding a rectangle purges the parked curves; done before the record starts, the
    // record never holds a freed one.
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c]->kind == curveRectangle && modelTables.curveTable[c]->nodeCount == 0) {
            purgeDiscardedCurves();
            break;
        }
    // The lists naming a rectangle gain its other sides; grown now, none moves while the
    // change is recorded.
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        if (curve->kind == curveRectangle && (!curve->inUse || isInUseOnlyAsPartner(curve)) && curve->nodeCount == 0)
            reserveCurveReferenceRoom(curve, 3);
    }
    // The clean-up changes the user's drawing: one Edit > Undo takes all of it back. When
    // it finds nothing to do, Undo still takes back the step before (a Divide).
    beginModelChangeRecordKeepingLast();
    explodeUndividedRectangles();
    // Curves that should meet at a point but hold two coincident points, and a line drawn
    // twice or a curve of no extent, would bound no region or a false one: the model
    // clean-up merges and removes them first, saying what it removed.
    if (checkCurveConsistency(false)) modelFileState.modelModifiedFlag = 1;
    endModelChangeRecord();
    releaseCurveReferenceRoom();
    // The tool picks regions only: no other pick stays lit, and no grid under the fills.
    setGridHiddenAndRedraw(1);
    clearAllSelectionFlags();
    buildMeshRegions(false);
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
}

void leaveRegionTool() {
    hoverRegion(nullptr);
    clearRegionSelection();
    freeMeshRegions();
}

MeshRegion* pickRegionAtPointer() {
    if (!currentViewWindow) return nullptr;
    // Of regions on several planes under the pointer, the one nearest the viewer.
    MeshRegion* nearest = nullptr;
    double best = -1e29;
    for (MeshRegion* region : meshRegionList) {
        double depth = 0;
        if (!isPointInRegion(region, pointerState.position, &depth)) continue;
        if (depth > best) best = depth, nearest = region;
    }
    return nearest;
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
    std::vector<Curve*> picked(selectionState.pickedCurveList,
                               selectionState.pickedCurveList + selectionState.pickedCurveCount);
    ensurePickedCurveListCapacity(static_cast<int32_t>(curves.size()));
    std::copy(curves.begin(), curves.end(), selectionState.pickedCurveList);
    selectionState.pickedCurveCount = static_cast<int16_t>(curves.size());
    bool meshed = toolState[wordCurrentCommand] == meshFourEdgeSurface ? mapFourEdgeRegion(silent) : mapThreeEdgeRegion(silent);
    ensurePickedCurveListCapacity(static_cast<int32_t>(picked.size()));
    std::copy(picked.begin(), picked.end(), selectionState.pickedCurveList);
    selectionState.pickedCurveCount = static_cast<int16_t>(picked.size());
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
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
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
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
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
