// Picking on the projected picture. Distances are whole pixels from the screen
// positions of the last redraw; depth grows toward the viewer, so the nearest hit is
// the largest depth (the smallest with Alt held).
// LEAST: the pick popup's candidate gathering, the attribute windows' double-click
// hooks and the load-set pick are not built; curves are measured without the
// working-plane frame.
#include "graphics/views/picking.h"

#include "attributes/records/property_set_records.h"
#include "geometry/curve_display_points.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/geometry_kernel.h"
#include "geometry/screen_picking.h"
#include "geometry/usage_marks.h"
#include "geometry/vector_math.h"
#include "graphics/views/display_filters.h"
#include "graphics/views/element_picking.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "mesh/closure_aid.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/rubber_bands.h"
#include "platform/keys_and_time.h"
#include "session/tool_state.h"
#include "shell/pointer_polling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// Written by findSurfaceElementAtPoint on a hit, and only while one of the five tools it lists is
// current. After a miss, or with another tool, it still holds the earlier point, so read it only
// after a successful pick with such a tool.
double pickedModelPoint[3] = {0, 0, 0};

namespace {

// Pixels, and an exclusive limit: offsets of 4 and 2 give 4.47 and are accepted, offsets of 3 and
// 4 give exactly 5 and are not. pickLineElementAtPoint uses it as the whole number 5, so 4 is the
// largest distance that passes there.
constexpr double nearestNodeTolerance = 5.0;

// A screen position cut to whole pixels, as the distances are measured.
void wholePixels(const double screen[3], int32_t out[2]) {
    // The cast drops the fraction toward zero, so 12.9 becomes 12 and -0.5 becomes 0.
    out[0] = (int32_t)screen[0];
    out[1] = (int32_t)screen[1];
}

double pixelDistance(const Node* node, PixelPoint point) {
    int32_t p[2];
    wholePixels(node->screenCoordinates, p);
    double dx = p[0] - point.x, dy = p[1] - point.y;
    return computeGuardedSquareRoot(dx * dx + dy * dy);
}

bool isCurvePickable(const Curve* curve) { return curve && isCurveDisplayed(curve) && curve->pickable; }

// Measured along mesh nodes, else along the tessellated geometry.
bool measuresAlongNodes(const Curve* segment) {
    // A segment without nodes has to use its geometry. One with nodes follows them when it is in
    // use, and in a line element model even when it is not.
    return segment->nodeCount > 0 &&
           (segment->inUse || analysisSettings.modelClass == modelLineElements);
}

// The screen polyline of a curve and its linked segments, depth in the third component.
std::vector<std::array<double, 3>> curveScreenPolyline(const Curve* curve) {
    // All linked segments go into one list, so the end of one segment and the start of the next
    // are also joined by a piece. Where both are the same point that piece has zero length, which
    // measureCurveDistance allows for.
    std::vector<std::array<double, 3>> out;
    for (const Curve* segment = curve; segment; segment = segment->next) {
        if (measuresAlongNodes(segment)) {
            for (int16_t i = 0; i < segment->nodeCount; ++i) {
                const Node* node = segment->nodes[i];
                // A node repeated directly after itself would only add a zero-length piece.
                if (i > 0 && node == segment->nodes[i - 1]) continue;
                out.push_back({node->screenCoordinates[0], node->screenCoordinates[1], node->screenCoordinates[2]});
            }
            continue;
        }
        // The points are read from the shared CurvePointBuffer, so they are projected and copied
        // out before the next segment is tessellated.
        tessellateCurve(segment);
        for (int16_t i = 0; i < CurvePointBuffer.pointCount; ++i) {
            double s[3] = {0, 0, 0};
            projectPointToScreen(CurvePointBuffer.points[i], s, 3);
            out.push_back({s[0], s[1], s[2]});
        }
    }
    return out;
}

// Lowers bestPickDistance to the curve's distance from the point; true when it did.
bool measureCurveDistance(const Curve* curve, PixelPoint point) {
    // Also rejects a null curve. A polyline of fewer than two points has no piece to measure, so
    // such a curve is never hit here.
    if (!isCurvePickable(curve)) return false;
    auto polyline = curveScreenPolyline(curve);
    const int32_t p[2] = {point.x, point.y};
    bool closer = false;
    for (size_t i = 1; i < polyline.size(); ++i) {
        int32_t a[2], b[2];
        wholePixels(polyline[i - 1].data(), a);
        wholePixels(polyline[i].data(), b);
        int32_t d = measurePixelDistanceToSegment(p, a, b, pickState.bestPickDistance);
        // A negative distance counts as no hit. An equal distance is refused too, so the first
        // piece found at a given distance keeps the pick.
        if (d < 0 || d >= pickState.bestPickDistance) continue;
        pickState.bestPickDistance = d;
        double dx = b[0] - a[0], dy = b[1] - a[1], length2 = dx * dx + dy * dy;
        // t is the foot of the perpendicular from the point onto the piece, held between its ends,
        // and it interpolates the depth. With a = (100,100), b = (110,100) and the point
        // (104,103), t is 40 / 100 = 0.4; end depths of 2 and 7 then give 4. A zero-length piece
        // has no direction, so t stays 0 and the depth of its first end is taken.
        double t = length2 > 0 ? std::clamp(((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length2, 0.0, 1.0) : 0.0;
        pickState.pickedCurveDepth = polyline[i - 1][2] + t * (polyline[i][2] - polyline[i - 1][2]);
        closer = true;
    }
    return closer;
}

bool isAltHeld() { return isKeyDown(keyAlt); }

// With intraSurfacesOnly on, only a surface whose volumeUseCount is 2 or more can be hit; with it
// off, every surface passes.
bool passesSurfaceFilter(const SurfaceMesh* surface) {
    return !intraSurfacesOnly || surface->volumeUseCount >= 2;
}

bool volumeListsSurface(const VolumeMesh* volume, const SurfaceMesh* surface) {
    for (int16_t s = 0; s < volume->surfaceCount; ++s)
        if (volume->surfaces[s] == surface) return true;
    return false;
}

// The box is stored as largest x, largest y, smallest x, smallest y, so the smallest values are
// compared with left and top and the largest with right and bottom. Touching the rectangle's
// border still counts as inside.
bool isBoxInside(const int32_t box[4], const PixelRect& r) {
    return box[2] >= r.left && box[0] <= r.right && box[3] >= r.top && box[1] <= r.bottom;
}

}  // namespace

PixelPoint cursorPointInView() { return pointerState.position; }

// While flagShutInvisibleNodes is off, every node counts as displayed, whatever its own shown mark
// says.
bool isObjectDisplayed(const Node* node) { return !DisplayFlags[flagShutInvisibleNodes] || node->shown; }

// Rebuilds pickUsable from scratch: a node ends up usable when at least one displayed curve,
// surface mesh or volume mesh contains it. The result goes stale as soon as the display of an
// object changes.
void markPickableNodes() {
    // All marks are cleared before any are set, because objects share nodes; clearing per object
    // would wipe marks just set by a neighbour.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->pickUsable = 0;
    auto markElements = [](Element** elements, int32_t count) {
        for (int32_t e = 0; e < count; ++e)
            for (int n = 0; n < elements[e]->nodeCount; ++n) elements[e]->nodes[n]->pickUsable = 1;
    };
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (!isCurveDisplayed(curve)) continue;
        // Display is tested on the first segment only, and the linked segments follow it.
        for (Curve* segment = curve; segment; segment = segment->next)
            for (int16_t n = 0; n < segment->nodeCount; ++n) segment->nodes[n]->pickUsable = 1;
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (isSurfaceMeshDisplayed(surface)) markElements(surface->elements, surface->elementCount);
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (isVolumeMeshDisplayed(volume)) markElements(volume->elements, volume->elementCount);
    }
}

// Each curve that measures closer lowers pickState.bestPickDistance, so the last one to succeed is
// the nearest. The distance must be below pickTolerance. The loop runs backwards and equal
// distances do not replace, so of two curves equally near the one with the higher index wins. Null
// when none is close enough.
Curve* pickCurveAtPoint(PixelPoint point) {
    // measuresAlongNodes reads the inUse mark, so the marks are brought up to date before the
    // first curve is measured.
    markCurvesInUse();
    pickState.bestPickDistance = pickState.pickTolerance;
    Curve* result = nullptr;
    for (int32_t c = modelTables.curveCount - 1; c >= 0; --c)
        if (measureCurveDistance(modelTables.curveTable[c], point)) result = modelTables.curveTable[c];
    return result;
}

// The limit is whatever pickState.bestPickDistance holds on entry, so the caller sets it before
// the first of a series of calls. Within the series, true means closer than every curve before.
// Unlike pickCurveAtPoint, it does not refresh the in-use marks.
bool measureCurveDistanceToPoint(const Curve* curve, PixelPoint point) { return measureCurveDistance(curve, point); }

Curve* pickCurveAtCursor() {
    pickState.lastCursorPoint = cursorPointInView();
    return pickCurveAtPoint(pickState.lastCursorPoint);
}

// Works like the curve measuring: the caller sets pickState.bestPickDistance first, and each
// success lowers it and records the node's depth.
bool testNodeNearCursor(Node* node, PixelPoint cursor) {
    if (!isObjectDisplayed(node)) return false;
    int16_t dx = (int16_t)(node->screenCoordinates[0] - cursor.x), dy = (int16_t)(node->screenCoordinates[1] - cursor.y);
    // The distance is cut to a whole number before the comparison: offsets of 4 and 4 give 5.66,
    // which counts as 5 and passes a limit of 6. A second node with the same whole distance is
    // refused, so the first one tested stays.
    int16_t d = (int16_t)computeGuardedSquareRoot((double)dx * dx + (double)dy * dy);
    if (d >= pickState.bestPickDistance) return false;
    pickState.bestPickDistance = d;
    pickState.pickedNodeDepth = node->screenCoordinates[2];
    return true;
}

// Depth plays no part; of nodes equally near, the first in the element's order wins. Null for a
// null element or when no node is within the tolerance.
Node* findNearestElementNodeToPoint(PixelPoint point, const Element* element) {
    Node* best = nullptr;
    double bestDistance = nearestNodeTolerance;
    for (int n = 0; element && n < element->nodeCount; ++n) {
        double d = pixelDistance(element->nodes[n], point);
        if (d < bestDistance) {
            bestDistance = d;
            best = element->nodes[n];
        }
    }
    return best;
}

// Walks the linked segments as well, so a node of any of them can be returned. A null curve gives
// null.
Node* findNearestCurveNodeToPoint(PixelPoint point, const Curve* curve) {
    Node* best = nullptr;
    double bestDistance = nearestNodeTolerance;
    for (const Curve* segment = curve; segment; segment = segment->next)
        for (int16_t n = 0; n < segment->nodeCount; ++n) {
            double d = pixelDistance(segment->nodes[n], point);
            if (d < bestDistance) {
                bestDistance = d;
                best = segment->nodes[n];
            }
        }
    return best;
}

// Surfaces come first: a node of the element hit under the point wins over any curve node, even a
// nearer one. Curves are tried when there is no element there or none of its nodes is near enough.
// A curve can lie within pickTolerance while its nodes are too far away, and then the result is
// null. The curve step also overwrites pickState.bestPickDistance and may overwrite
// pickedCurveDepth.
Node* pickNodeAtPoint(PixelPoint point) {
    int32_t surfaceIndex, elementIndex;
    if (findSurfaceElementAtPoint(point, &surfaceIndex, &elementIndex)) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[surfaceIndex];
        if (Node* node = findNearestElementNodeToPoint(point, surface->elements[elementIndex])) return node;
    }
    if (Curve* curve = pickCurveAtPoint(point)) return findNearestCurveNodeToPoint(point, curve);
    return nullptr;
}

Node* pickNodeAtCursor() {
    pickState.lastCursorPoint = cursorPointInView();
    return pickNodeAtPoint(pickState.lastCursorPoint);
}

Node* findNearestElementNodeToCursor(const Element* element) {
    return findNearestElementNodeToPoint(cursorPointInView(), element);
}

Node* findNearestCurveNodeToCursor(const Curve* curve) { return findNearestCurveNodeToPoint(cursorPointInView(), curve); }

Element* pickLineElementAtCursor() { return pickLineElementAtPoint(cursorPointInView()); }

Element* pickLineElementAtPoint(PixelPoint point) {
    const int32_t p[2] = {point.x, point.y};
    // The first pass takes only elements that have a property set in the current stage, the second
    // takes all. An element with a set 4 pixels away therefore wins over one without a set
    // directly under the point.
    for (int pass = 0; pass < 2; ++pass) {
        // Reset for each pass. Within a pass it shrinks to the best distance so far, so on a tie
        // the earlier element stays.
        int32_t tolerance = (int32_t)nearestNodeTolerance;
        Element* candidate = nullptr;
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            const Curve* curve = modelTables.curveTable[c];
            if (!isCurveDisplayed(curve)) continue;
            for (const Curve* segment = curve; segment; segment = segment->next)
                for (int16_t e = 0; e < segment->lineElementCount; ++e) {
                    Element* element = segment->lineElements[e];
                    if (pass == 0 && !getPropertySetInCurrentStage(element)) continue;
                    for (int n = 1; n < element->nodeCount; ++n) {
                        int32_t a[2], b[2];
                        wholePixels(element->nodes[n - 1]->screenCoordinates, a);
                        wholePixels(element->nodes[n]->screenCoordinates, b);
                        int32_t d = measurePixelDistanceToSegment(p, a, b, tolerance);
                        if (d >= 0 && d < tolerance) {
                            tolerance = d;
                            candidate = element;
                        }
                    }
                }
        }
        if (candidate) return candidate;
    }
    return nullptr;
}

namespace {

// The nearest hit (with Alt the farthest) over the displayed surface meshes, those the
// surface filter takes when filtered; indices and hit point are written only on a hit.
bool searchSurfaceElements(PixelPoint point, bool filtered, int32_t* surfaceIndex, int32_t* elementIndex,
                           double hitPoint[3]) {
    // Starts at the worst possible depth for the direction of search, so the first hit is always
    // an improvement: very small when the largest depth wins, very large with Alt, when the
    // smallest wins.
    double bestDepth = isAltHeld() ? 1e29 : -1e29;
    bool any = false;
    double hit[3] = {0, 0, 0};
    const int32_t pixel[2] = {point.x, point.y};
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!isSurfaceMeshDisplayed(surface) || (filtered && !passesSurfaceFilter(surface))) continue;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            int32_t triangle;
            // bestDepth is passed in by address and carried over all surfaces, so every later
            // success replaces the result of an earlier one.
            if (!hitTestElementAtScreenPoint(pixel, surface->elements[e], &bestDepth, &triangle, hit)) continue;
            *surfaceIndex = s;
            *elementIndex = e;
            std::copy(hit, hit + 3, hitPoint);
            any = true;
        }
    }
    return any;
}

}  // namespace

// Both indices are -1 after a miss, and no index may be used for a table lookup before the result
// is checked. Surfaces refused by passesSurfaceFilter are passed over, so an accepted one behind
// them can be hit.
bool findSurfaceElementAtPoint(PixelPoint point, int32_t* surfaceIndex, int32_t* elementIndex) {
    *surfaceIndex = *elementIndex = -1;
    double best[3] = {0, 0, 0};
    if (!searchSurfaceElements(point, true, surfaceIndex, elementIndex, best)) return false;
    int16_t tool = toolState[wordCurrentTool];
    if (tool == toolSelectSurfaceMesh || tool == toolSelectVolumeMesh || tool == toolSelectSurfaceElement ||
        tool == toolSelectVolumeElement || tool == toolMarkContour)
        std::copy(best, best + 3, pickedModelPoint);
    return true;
}

// Same search as the ordinary surface pick, but isSurfacePickableForAid decides which displayed
// surfaces take part, not intraSurfacesOnly, and the hit point is not kept.
bool hitTestAidSurfaces(PixelPoint point, int32_t* surfaceIndex, int32_t* elementIndex) {
    *surfaceIndex = *elementIndex = -1;
    double bestDepth = -1e29, hit[3];
    const int32_t pixel[2] = {point.x, point.y};
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!isSurfaceMeshDisplayed(surface) || !isSurfacePickableForAid(surface)) continue;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            int32_t triangle;
            if (!hitTestElementAtScreenPoint(pixel, surface->elements[e], &bestDepth, &triangle, hit)) continue;
            *surfaceIndex = s;
            *elementIndex = e;
        }
    }
    return *surfaceIndex >= 0;
}

// Does nothing while the aid is off. While it is on, a click on empty space is still passed on, as
// a null surface, and the function returns false.
bool pickSurfaceForSelectionAid() {
    if (!selectionAid().aidOn) return false;
    pickState.lastCursorPoint = cursorPointInView();
    int32_t s, e;
    const bool hit = hitTestAidSurfaces(pickState.lastCursorPoint, &s, &e);
    applySelectionAidClick(hit ? modelTables.surfaceMeshTable[s] : nullptr, isKeyDown(keyShift));
    return hit;
}

// Leaves intraSurfacesOnly out of account and does not touch pickedModelPoint. On a miss nothing
// is written, not even -1, so the caller must go by the return value or set the indices
// beforehand.
bool findAnySurfaceElementAtPoint(PixelPoint point, double hitPoint[3], int32_t* surfaceIndex, int32_t* elementIndex) {
    return searchSurfaceElements(point, false, surfaceIndex, elementIndex, hitPoint);
}

bool findSurfaceElementAtCursor(int32_t* surfaceIndex, int32_t* elementIndex) {
    pickState.lastCursorPoint = cursorPointInView();
    return findSurfaceElementAtPoint(pickState.lastCursorPoint, surfaceIndex, elementIndex);
}

// pickState.pickKind decides what is sought: a line element, the solid behind the surface face
// that was hit, or in any other case the face itself. number may be null; when nothing is found it
// is left unwritten.
Element* pickEntityAtPoint(PixelPoint point, int32_t* number) {
    Element* found = nullptr;
    int16_t kind = pickState.pickKind;
    if (kind == modelLineElements) {
        found = pickLineElementAtPoint(point);
    } else {
        int32_t s, e;
        if (!findSurfaceElementAtPoint(point, &s, &e)) return nullptr;
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        Element* face = surface->elements[e];
        found = face;
        if (kind == modelVolume) {
            // The face mark is the solid pick's own scratch, apart from the Undo marks.
            for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->faceMark = 0;
            // The face's nodes are marked 1 and all others 0, so the sum of the marks over a
            // solid's nodes counts how many of them belong to the face. An eight-node solid behind
            // a four-node face sums to 4 and matches; a neighbour sharing only an edge with that
            // face sums to 2.
            for (int n = 0; n < face->nodeCount; ++n) face->nodes[n]->faceMark = 1;
            found = nullptr;
            for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
                const VolumeMesh* volume = modelTables.volumeMeshTable[v];
                if (!isVolumeMeshDisplayed(volume) || !volumeListsSurface(volume, surface)) continue;
                // Cleared for each volume that lists the surface, so where two displayed volumes
                // share it the later one decides.
                found = nullptr;
                for (int32_t k = 0; k < volume->elementCount && !found; ++k) {
                    Element* solid = volume->elements[k];
                    int marked = 0;
                    for (int n = 0; n < solid->nodeCount; ++n) marked += solid->nodes[n]->faceMark;
                    if (marked == face->nodeCount) found = solid;
                }
            }
        }
    }
    if (!found || !number) return found;
    *number = -1;
    // The number is the element's place, from 1, counted through all objects of its kind in table
    // order, hidden ones included. It therefore does not change when objects are hidden or shown.
    int32_t running = 0;
    if (kind == modelLineElements) {
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (const Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
                for (int16_t e = 0; e < segment->lineElementCount; ++e) {
                    ++running;
                    // The comma stores the number first and then returns the element. With
                    // segments of 3 and 4 elements, the second element of the second segment gets
                    // number 5.
                    if (segment->lineElements[e] == found) return *number = running, found;
                }
    } else if (kind == modelVolume) {
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            for (int32_t e = 0; e < modelTables.volumeMeshTable[v]->elementCount; ++e) {
                ++running;
                if (modelTables.volumeMeshTable[v]->elements[e] == found) return *number = running, found;
            }
    } else {
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            for (int32_t e = 0; e < modelTables.surfaceMeshTable[s]->elementCount; ++e) {
                ++running;
                if (modelTables.surfaceMeshTable[s]->elements[e] == found) return *number = running, found;
            }
    }
    return found;
}

Element* pickEntityUnderCursor() {
    pickState.lastCursorPoint = cursorPointInView();
    return pickEntityAtPoint(pickState.lastCursorPoint, nullptr);
}

// Volumes are found through their surfaces: the surface under the point is looked up in each
// displayed volume, and the first one listing it is returned. A surface shared by volumes 2 and 5
// gives 2. The result is null when the surface belongs to no displayed volume, and volumeIndex,
// which may be null, is then not written.
VolumeMesh* pickVolumeAtPoint(PixelPoint point, int32_t* volumeIndex) {
    int32_t s, e;
    if (!findSurfaceElementAtPoint(point, &s, &e)) return nullptr;
    const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!isVolumeMeshDisplayed(volume) || !volumeListsSurface(volume, surface)) continue;
        if (volumeIndex) *volumeIndex = v;
        return volume;
    }
    return nullptr;
}

VolumeMesh* pickVolumeAtCursor() {
    pickState.lastCursorPoint = cursorPointInView();
    return pickVolumeAtPoint(pickState.lastCursorPoint, nullptr);
}

// Compares the uncut screen position, and the borders belong to the window.
bool isNodeInWindow(const Node* node, const PixelRect& r) {
    double x = node->screenCoordinates[0], y = node->screenCoordinates[1];
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// Mode 1 asks for the whole curve inside the rectangle; every other mode is content with one piece
// crossing it. Hidden, unpickable and pointless curves never qualify.
bool doesCurvePassWindow(const Curve* curve, const PixelRect& rect, uint8_t mode) {
    if (!isCurvePickable(curve)) return false;
    auto polyline = curveScreenPolyline(curve);
    if (polyline.empty()) return false;
    if (mode == 1) {
        // Testing the points is enough: a rectangle is convex, so a straight piece between two
        // points inside it cannot leave it.
        for (const auto& p : polyline)
            if (p[0] < rect.left || p[0] > rect.right || p[1] < rect.top || p[1] > rect.bottom) return false;
        return true;
    }
    // A single point has no piece to test, so it is passed as a segment that starts and ends at
    // the same place.
    if (polyline.size() == 1) return segmentCrossesRect(polyline[0][0], polyline[0][1], polyline[0][0], polyline[0][1], rect);
    for (size_t i = 1; i < polyline.size(); ++i)
        if (segmentCrossesRect(polyline[i - 1][0], polyline[i - 1][1], polyline[i][0], polyline[i][1], rect)) return true;
    return false;
}

// Returns the lowest table index that qualifies, not the nearest or front-most curve, and -1 when
// there is none.
int32_t pickCurveInRectangle(const PixelRect& rect, uint8_t mode) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (doesCurvePassWindow(modelTables.curveTable[c], rect, mode)) return c;
    return -1;
}

// Must run again after the screen positions change and before the inside tests, which read only
// the stored boxes. Hidden surfaces get a box too.
void computeSurfaceScreenBounds() {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        int32_t* box = surface->screenBox;
        // The largest values start very low and the smallest very high, so the first node replaces
        // all four. Nodes at (10,40) and (30,20) give 30, 40, 10, 20. A surface without elements
        // keeps the start values.
        box[0] = box[1] = -2147483647;
        box[2] = box[3] = 2147483647;
        for (int32_t e = 0; e < surface->elementCount; ++e)
            for (int n = 0; n < surface->elements[e]->nodeCount; ++n) {
                const double* p = surface->elements[e]->nodes[n]->screenCoordinates;
                box[0] = std::max(box[0], (int32_t)p[0]);
                box[1] = std::max(box[1], (int32_t)p[1]);
                box[2] = std::min(box[2], (int32_t)p[0]);
                box[3] = std::min(box[3], (int32_t)p[1]);
            }
    }
}

void computeVolumeScreenBounds() {
    // The volume boxes are merged from the surface boxes, so those have to be current first.
    computeSurfaceScreenBounds();
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        int32_t* box = volume->screenBox;
        box[0] = box[1] = -2147483647;
        box[2] = box[3] = 2147483647;
        for (int16_t s = 0; s < volume->surfaceCount; ++s) {
            const int32_t* b = volume->surfaces[s]->screenBox;
            // A surface without elements still has its start values here, and these change neither
            // the largest nor the smallest.
            box[0] = std::max(box[0], b[0]);
            box[1] = std::max(box[1], b[1]);
            box[2] = std::min(box[2], b[2]);
            box[3] = std::min(box[3], b[3]);
        }
    }
}

bool isSurfaceInsideRubberBand(const SurfaceMesh* surface, const PixelRect& rect) {
    // The element count is checked because the start values of an empty surface's box would pass
    // all four comparisons.
    return surface->elementCount > 0 && isBoxInside(surface->screenBox, rect);
}

// Reads the screen positions of the edge ends directly, so it does not depend on the stored boxes.
// Positions are cut to whole pixels, as they are for the boxes.
bool doesSurfaceCrossRubberBand(const SurfaceMesh* surface, const PixelRect& rect) {
    for (int32_t e = 0; e < surface->edgeCount; ++e) {
        double a[2] = {(double)(int32_t)surface->edges[e]->nodes[0]->screenCoordinates[0],
                       (double)(int32_t)surface->edges[e]->nodes[0]->screenCoordinates[1]};
        double b[2] = {(double)(int32_t)surface->edges[e]->nodes[1]->screenCoordinates[0],
                       (double)(int32_t)surface->edges[e]->nodes[1]->screenCoordinates[1]};
        if (segmentCrossesRect(a[0], a[1], b[0], b[1], rect)) return true;
    }
    return false;
}

bool isVolumeInsideRubberBand(const VolumeMesh* volume, const PixelRect& rect) {
    // Reads the box merged by computeVolumeScreenBounds, so that has to run first; computing the
    // surface boxes alone leaves this one unchanged.
    return volume->surfaceCount > 0 && isBoxInside(volume->screenBox, rect);
}

// One crossing surface is enough, and the display state of the surfaces is not considered.
bool doesVolumeCrossRubberBand(const VolumeMesh* volume, const PixelRect& rect) {
    for (int16_t s = 0; s < volume->surfaceCount; ++s)
        if (doesSurfaceCrossRubberBand(volume->surfaces[s], rect)) return true;
    return false;
}
