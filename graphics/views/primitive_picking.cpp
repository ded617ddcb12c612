// Picking surface primitives by recursive subdivision of their parameter squares.
#include "graphics/views/primitive_picking.h"

#include "geometry/geometry_kinds.h"
#include "geometry/primitive_maps.h"
#include "geometry/surface_primitives.h"
#include "graphics/views/display_filters.h"
#include "graphics/views/hover_feedback.h"
#include "graphics/views/picking.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "platform/rubber_bands.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <algorithm>
#include <cmath>

// The screen point and parameters of the last hit of pickPrimitiveAtPoint. A miss leaves the
// earlier values standing, so they go with a non-null result only.
PrimitivePickRecord primitivePick = {};

namespace {

// Stands for no value yet in the minimum, maximum and depth searches; it must exceed any real
// screen coordinate or depth.
constexpr double farAway = 1e29;

// The state of one primitive's search.
struct Search {
    double target[2];
    double origin[3];
    double frame[3][3];
    // The greatest screen depth hit so far; greater is nearer to the viewer.
    double bestDepth;
    double hitScreen[3];
    double hitParameters[2];
};
// Shared by all levels of the recursion and overwritten by the next primitive tested, so a caller
// copies out what it needs before testing another. The target is set by the picking functions, the
// rest by testPrimitiveAtTarget and the recursion.
Search search;

// Samples in u and v of the first level by kind; deeper levels take 3 by 3.
void firstGrid(int16_t kind, int* nu, int* nv) {
    // Only 3 and 5 are counts that spread can fill; 0 marks a kind that is not searched and so is
    // never hit.
    switch (kind) {
    case primitiveNurbsPatch: case 85: case 86: case 87: case primitiveFlatPlane: *nu = *nv = 3; return;
    case primitiveSphere: case primitiveTorus: *nu = *nv = 5; return;
    case primitiveCylinder: *nu = 3, *nv = 5; return;
    default: *nu = *nv = 0; return;
    }
}

// Any count other than 3 is taken as 5 and writes five values: from 0 to 1 they are 0, 0.25, 0.5,
// 0.75 and 1.
void spread(double a, double b, int count, double* out) {
    if (count == 3) {
        out[0] = a, out[1] = 0.5 * (a + b), out[2] = b;
        return;
    }
    out[0] = a, out[1] = 0.75 * a + 0.25 * b, out[2] = 0.5 * a + 0.5 * b, out[3] = 0.25 * a + 0.75 * b, out[4] = b;
}

}  // namespace

// Samples the parameter range as a grid, projects it and searches the cells near the target until
// the projected patch is under 2 pixels across. True means something was hit in this range, even
// if it lies behind the best hit already held in search.
bool refinePrimitivePick(const SurfacePrimitive* primitive, double uFrom, double uTo, double vFrom, double vTo,
                         int16_t level) {
    int nu = 3, nv = 3;
    if (level == 0) firstGrid(primitive->kind, &nu, &nv);
    if (nu == 0 || nv == 0) return false;
    double us[5], vs[5];
    spread(uFrom, uTo, nu, us);
    spread(vFrom, vTo, nv, vs);
    double screen[5][5][3], r[5][5];
    double lo[2] = {farAway, farAway}, hi[2] = {-farAway, -farAway};
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            double point[3];
            mapSurfacePrimitivePoint(primitive, us[i], vs[j], search.origin, search.frame, point);
            projectPointToScreen(point, screen[i][j], 3);
            for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], screen[i][j][k]), hi[k] = std::max(hi[k], screen[i][j][k]);
            r[i][j] = std::hypot(screen[i][j][0] - search.target[0], screen[i][j][1] - search.target[1]);
        }
    // The diagonal of the samples' screen box. A target inside the box is at most this far from
    // every sample: in a box of 30 by 40 no sample is over 50 away, so a larger distance proves
    // the target outside it.
    const double d = std::hypot(hi[0] - lo[0], hi[1] - lo[1]);
    // A patch 400 pixels across that halves at each level is down to about 1.6 at level 8. The
    // level limit ends the recursion where the picture does not shrink that way.
    if (d < 2.0 || level >= 16) {
        int bi = -1, bj = -1;
        double nearest = farAway;
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j)
                if (r[i][j] <= d && r[i][j] < nearest) nearest = r[i][j], bi = i, bj = j;
        if (bi < 0) return false;
        const double* s = screen[bi][bj];
        // A hit no nearer to the viewer still counts as a hit but leaves the stored one alone; at
        // equal depth the first found stays.
        if (search.bestDepth >= s[2]) return true;
        search.bestDepth = s[2];
        std::copy(s, s + 3, search.hitScreen);
        search.hitParameters[0] = us[bi];
        search.hitParameters[1] = vs[bj];
        return true;
    }
    bool hit = false;
    for (int i = 0; i + 1 < nu; ++i)
        for (int j = 0; j + 1 < nv; ++j) {
            // One corner farther away than the diagonal rules the cell out.
            if (r[i][j] > d || r[i + 1][j] > d || r[i][j + 1] > d || r[i + 1][j + 1] > d) continue;
            // Every near cell is searched: the front-most hit may lie in any of them.
            if (refinePrimitivePick(primitive, us[i], us[i + 1], vs[j], vs[j + 1], (int16_t)(level + 1))) hit = true;
        }
    return hit;
}

// Needs search.target set beforehand. Origin and frame are fetched once here for the whole
// recursion, and the depth is reset so that an earlier primitive cannot hide this one's hits.
// After false, the hit fields may still be those of another primitive.
bool testPrimitiveAtTarget(const SurfacePrimitive* primitive) {
    if (!passesPrimitiveDisplayFilter(primitive) || !primitive->shownFlags[1]) return false;
    getSurfacePrimitiveOrigin(primitive, search.origin);
    getSurfacePrimitiveFrame(primitive, search.frame);
    search.bestDepth = -farAway;
    return refinePrimitivePick(primitive, 0.0, 1.0, 0.0, 1.0, 0);
}

SurfacePrimitive* pickPrimitiveAtPoint(PixelPoint point) {
    pickState.bestPickDistance = pickState.pickTolerance;
    search.target[0] = point.x;
    search.target[1] = point.y;
    double best = -farAway;
    SurfacePrimitive* result = nullptr;
    // From the last to the first: of equal depths the later primitive wins.
    for (int32_t p = modelTables.surfacePrimitiveCount - 1; p >= 0; --p) {
        SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[p];
        // The test has to run before the comparison, since it is what sets search.bestDepth for
        // this primitive.
        if (!testPrimitiveAtTarget(primitive) || !(search.bestDepth > best)) continue;
        best = search.bestDepth;
        result = primitive;
        std::copy(search.hitScreen, search.hitScreen + 3, primitivePick.screen);
        std::copy(search.hitParameters, search.hitParameters + 2, primitivePick.parameters);
    }
    if (!result) {
        // Moves the marker far off the picture, so a miss leaves none at the previous hit.
        movePrimitivePickMarker(PixelPoint{-10000, -10000});
        return nullptr;
    }
    // The marker stands where the hit's model point projects.
    double model[3], screen[3];
    // The setting is forced to 1 for the unprojection alone and put back before the point is
    // projected again, so the projection runs under the caller's own setting.
    const uint8_t centred = coordinatesCentred;
    coordinatesCentred = 1;
    unprojectScreenPoint(primitivePick.screen, model);
    coordinatesCentred = centred;
    projectPointToScreen(model, screen, 3);
    movePrimitivePickMarker(PixelPoint{(int32_t)screen[0], (int32_t)screen[1]});
    return result;
}

// Answers for one given primitive without touching primitivePick or the marker. A primitive that
// is filtered out or not shown gives false, and parameters is written on true only.
bool findPrimitiveParametersAtPixel(const SurfacePrimitive* primitive, PixelPoint point, double parameters[2]) {
    pickState.bestPickDistance = pickState.pickTolerance;
    search.target[0] = point.x;
    search.target[1] = point.y;
    if (!testPrimitiveAtTarget(primitive)) return false;
    parameters[0] = search.hitParameters[0];
    parameters[1] = search.hitParameters[1];
    return true;
}

SurfacePrimitive* pickPrimitiveAtCursor() {
    pickState.bestPickDistance = pickState.pickTolerance;
    // The pointer of the press, as the node and curve picks read it.
    pickState.lastCursorPoint = cursorPointInView();
    return pickPrimitiveAtPoint(pickState.lastCursorPoint);
}

// Returns the first match in table order, not the front-most, and -1 when none fits. Each
// primitive is judged by 81 points, at parameter steps of 1/8.
int32_t pickPrimitiveInRectangle(const PixelRect& rect, uint8_t mode) {
    constexpr int samples = 9;
    const PixelRect kept = selectionRect;
    // segmentCrossesSelectionRect takes only the end points, so the rectangle reaches it through
    // this global. The loop ends by its condition rather than by a return, so that the kept value
    // is always put back.
    selectionRect = rect;
    int32_t found = -1;
    for (int32_t p = 0; p < modelTables.surfacePrimitiveCount && found < 0; ++p) {
        const SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[p];
        if (!passesPrimitiveDisplayFilter(primitive) || !primitive->shownFlags[1]) continue;
        double origin[3], frame[3][3], screen[samples][samples][3];
        getSurfacePrimitiveOrigin(primitive, origin);
        getSurfacePrimitiveFrame(primitive, frame);
        bool inside = true;
        for (int i = 0; i < samples; ++i)
            for (int j = 0; j < samples; ++j) {
                double point[3];
                mapSurfacePrimitivePoint(primitive, (double)i / (samples - 1), (double)j / (samples - 1), origin, frame, point);
                projectPointToScreen(point, screen[i][j], 3);
                const double x = screen[i][j][0], y = screen[i][j][1];
                // A sample on the border still counts as inside; a single one beyond it clears the
                // flag for the whole primitive.
                if (x < rect.left || x > rect.right || y < rect.top || y > rect.bottom) inside = false;
            }
        bool crosses = false;
        // The two calls swap the indices, so the one pass covers the grid lines in both
        // directions: 9 lines of 8 segments each way.
        for (int i = 0; i < samples && !crosses; ++i)
            for (int j = 0; j + 1 < samples && !crosses; ++j)
                crosses = segmentCrossesSelectionRect(screen[i][j][0], screen[i][j][1], screen[i][j + 1][0], screen[i][j + 1][1]) ||
                          segmentCrossesSelectionRect(screen[j][i][0], screen[j][i][1], screen[j + 1][i][0], screen[j + 1][i][1]);
        // Outside the inside mode, a primitive wholly within the rectangle is accepted as well,
        // even if none of its segments meets the border.
        if (mode == windowModeInside ? inside : (inside || crosses)) found = p;
    }
    selectionRect = kept;
    return found;
}
