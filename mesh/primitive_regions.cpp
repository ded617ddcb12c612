// Regions on a surface primitive. A region is one closed loop of curves: a closed curve
// by itself, curves joined end to end through points where exactly two curve ends meet,
// or a face of curves joined at points of three or more ends; a closed curve from a point
// of other curves is also a hole of the face it lies in. Tests run in the primitive's
// parameter square, the periodic parameters made continuous along each boundary.
#include "mesh/primitive_regions.h"

#include "geometry/chain_splitting.h"
#include "geometry/curve_chain_points.h"
#include "geometry/geometry_kinds.h"
#include "geometry/primitive_maps.h"
#include "geometry/surface_primitives.h"
#include "geometry/vector_math.h"
#include "mesh/curve_division.h"
#include "mesh/mesh_regions.h"
#include "mesh/primitive_region_mesher.h"
#include "mesh/sphere_region_meshing.h"
#include "model/model_change_record.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

std::vector<PrimitiveRegion*> primitiveRegionList;
PrimitiveRegion* pickedPrimitiveRegion = nullptr;
bool wrappingRegionFound = false;
int wrapDirection = 0;
std::vector<PrimitiveMeshLoop> primitiveMeshLoops;

namespace {

SurfacePrimitive* regionPrimitive = nullptr;
std::vector<Curve*> primitiveEdges;    // the primitive's own edge curves among them
std::vector<Curve*> outlineCurves;     // the set less the curves inside a graph of faces
PrimitiveRegion* sphereLoopPick = nullptr;   // the picked region of a sphere's loops, not in the list

bool periodicIn(int axis) {
    if (!regionPrimitive) return false;
    const int16_t kind = regionPrimitive->kind;
    if (kind == primitiveSphere || kind == primitiveTorus) return true;
    return axis == 0 && kind == primitiveCylinder;
}

const Curve* lastSegment(const Curve* curve) {
    while (curve->next) curve = curve->next;
    return curve;
}

bool isEdgeCurve(const Curve* curve) {
    return curve->primitiveEdgeMark == 255 ||
           std::find(primitiveEdges.begin(), primitiveEdges.end(), curve) != primitiveEdges.end();
}

// The display points of the loop's curves in loop order, and their parameters.
void collectRegionBoundaryPoints(PrimitiveRegion* region) {
    region->points.clear();
    region->parameters.clear();
    for (size_t c = 0; c < region->curves.size(); ++c) {
        std::vector<std::vector<double>> points = displayPoints(region->curves[c]);
        if (region->reversed[c]) std::reverse(points.begin(), points.end());
        for (const std::vector<double>& p : points) {
            if (!region->points.empty()) {
                const auto& q = region->points.back();
                if (std::fabs(q[0] - p[0]) + std::fabs(q[1] - p[1]) + std::fabs(q[2] - p[2]) < 1e-12) continue;
            }
            region->points.push_back({p[0], p[1], p[2]});
        }
    }
    // The closing point repeats the first.
    if (region->points.size() > 1) {
        const auto& a = region->points.front();
        const auto& b = region->points.back();
        if (std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) < 1e-12) region->points.pop_back();
    }
    for (const auto& p : region->points) {
        double uv[2];
        findSurfacePrimitiveParameters(regionPrimitive, p.data(), uv);
        region->parameters.push_back({uv[0], uv[1]});
    }
}

// A sphere's pole is a whole side of its parameter square: a boundary through it runs
// along that side from the longitude it comes in on to the one it leaves on, the way
// round that closes the polygon without a turn about the axis. Longitudes come back
// continuous from a point off the poles; empty when the boundary keeps off them.
std::vector<std::array<double, 2>> parametersAlongPoles(const PrimitiveRegion* region) {
    const std::vector<std::array<double, 2>>& p = region->parameters;
    if (!regionPrimitive || regionPrimitive->kind != primitiveSphere || p.size() < 3) return {};
    auto atPole = [](const std::array<double, 2>& q) { return q[0] < 1e-6 || q[0] > 1 - 1e-6; };
    const size_t n = p.size();
    size_t first = n;
    bool touches = false;
    for (size_t i = 0; i < n; ++i) {
        if (atPole(p[i])) touches = true;
        else if (first == n) first = i;
    }
    if (!touches || first == n) return {};
    std::vector<std::array<double, 2>> out{p[first]};
    size_t firstPoleEnd = 0;
    bool onPole = false;
    double poleU = 0, v = p[first][1];
    for (size_t k = 1; k <= n; ++k) {
        const std::array<double, 2>& q = p[(first + k) % n];
        if (atPole(q)) {
            if (!onPole) poleU = q[0] < 0.5 ? 0.0 : 1.0, out.push_back({poleU, v}), onPole = true;
            continue;
        }
        double w = q[1];
        while (w < v - 0.5) w += 1;
        while (w > v + 0.5) w -= 1;
        if (onPole) {
            out.push_back({poleU, w});
            if (!firstPoleEnd) firstPoleEnd = out.size() - 1;
            onPole = false;
        }
        v = w;
        if (k < n) out.push_back({q[0], w});
    }
    // Back at the first point a whole turn behind or ahead: the first pole run takes the
    // other way round.
    const double drift = std::round(v - p[first][1]);
    if (drift != 0 && firstPoleEnd)
        for (size_t i = firstPoleEnd; i < out.size(); ++i) out[i][1] -= drift;
    return out;
}

// A face of a graph on a sphere that goes once round the axis clear of the poles holds
// the pole on its left, the south one when it runs east: its polygon closes along that
// side of the parameter square. A loop of its own may run either way and stays open.
void closeFaceRoundPole(const PrimitiveRegion* region, std::vector<std::array<double, 2>>& out) {
    if (!region->branched || !regionPrimitive || regionPrimitive->kind != primitiveSphere || out.size() < 2) return;
    const std::array<double, 2> first = out.front();
    double back = first[1];
    while (back < out.back()[1] - 0.5) back += 1;
    while (back > out.back()[1] + 0.5) back -= 1;
    const double turn = std::round(back - first[1]);
    if (turn == 0) return;
    const double pole = turn > 0 ? 0.0 : 1.0;
    out.push_back({first[0], back});
    out.push_back({pole, back});
    out.push_back({pole, first[1]});
}

// Continuous along the boundary, then shifted by a period towards the test point.
std::vector<std::array<double, 2>> unwrapRegionParameters(const PrimitiveRegion* region, const double* point) {
    std::vector<std::array<double, 2>> out = parametersAlongPoles(region);
    const bool alongPoles = !out.empty();
    if (!alongPoles) out = region->parameters;
    for (int axis = 0; axis < 2; ++axis) {
        if (!periodicIn(axis) || out.empty()) continue;
        for (size_t i = 1; i < out.size() && !(alongPoles && axis == 1); ++i) {
            double& value = out[i][axis];
            const double before = out[i - 1][axis];
            while (value < before - 0.5) value += 1;
            while (value > before + 0.5) value -= 1;
        }
        if (axis == 1 && !alongPoles) closeFaceRoundPole(region, out);
        double low = out[0][axis], high = low;
        for (const auto& p : out) low = std::min(low, p[axis]), high = std::max(high, p[axis]);
        double shift = 0;
        if (high > 1 && low > point[axis]) shift = -1;
        else if (low < 0 && high < point[axis]) shift = 1;
        for (auto& p : out) p[axis] += shift;
    }
    return out;
}

// One ray from the origin along +axis (sign 1) or -axis (sign -1) against the edge a-b,
// both taken relative to the point: 1 crosses, 0 does not, -1 undecided; t the edge
// parameter of the crossing.
int countRayEdgeCrossing(const double* a, const double* b, int axis, int sign, double* t) {
    const double xa = sign * a[axis], xb = sign * b[axis];
    const double ya = a[1 - axis], yb = b[1 - axis];
    *t = -1;
    if (xa < 0 && xb < 0) return 0;
    if ((ya > 0 && yb > 0) || (ya < 0 && yb < 0)) return 0;
    if (std::fabs(yb - ya) <= 1e-9) return -1;
    *t = -ya / (yb - ya);
    const double x = xa + *t * (xb - xa);
    if (x > 0) return 1;
    if (x < 0) return 0;
    return axis == 0 ? -1 : 0;
}

double shoelaceArea(const std::vector<std::array<double, 2>>& polygon) {
    double twice = 0;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
        twice += polygon[j][0] * polygon[i][1] - polygon[i][0] * polygon[j][1];
    return 0.5 * twice;
}

void detectWrappingRegion(PrimitiveRegion* region) {
    region->state = 0;
    if (!regionPrimitive) return;
    const int16_t kind = regionPrimitive->kind;
    if (kind != primitiveCylinder && kind != primitiveTorus) return;
    if (region->curves.empty() || isEdgeCurve(region->curves.front()) || region->parameters.empty()) return;
    for (int axis = 0; axis < (kind == primitiveTorus ? 2 : 1); ++axis) {
        double gap = 0;
        for (int k = 0; k <= 8; ++k) {
            const double value = 0.125 * k;
            double nearest = 2.0;
            for (const auto& p : region->parameters) nearest = std::min(nearest, std::fabs(p[axis] - value));
            if (nearest > 0.9) reportNotice("Wrong");
            gap = std::max(gap, nearest);
        }
        if (gap < 0.125) {
            region->state = 1;
            region->wrapping = true;
            wrappingRegionFound = true;
            wrapDirection = axis;
            return;
        }
    }
}

// The other parameter where the closed boundary crosses x along the wrap parameter,
// the closing step first; 1e29 when nothing brackets.
double loopLevelAt(const PrimitiveRegion* region, double x) {
    const auto& p = region->parameters;
    const int d = wrapDirection, o = 1 - wrapDirection;
    const size_t n = p.size();
    for (size_t step = 0; step < n; ++step) {
        const auto& a = p[step == 0 ? n - 1 : step - 1];
        const auto& b = p[step];
        double ad = a[d];
        if (ad - b[d] > 0.5) ad -= 1;
        else if (b[d] - ad > 0.5) ad += 1;
        for (double target : {x, x - 1, x + 1}) {
            if ((ad - target) * (b[d] - target) > 0) continue;
            if (std::fabs(b[d] - ad) < 1e-15) return 0.5 * (a[o] + b[o]);
            const double m = (target - ad) / (b[d] - ad);
            return a[o] + m * (b[o] - a[o]);
        }
    }
    return 1e29;
}

}  // namespace

bool liesOnPrimitive(const Curve* curve, SurfacePrimitive* primitive) {
    std::vector<std::array<double, 3>> points;
    for (const Curve* segment = curve; segment; segment = segment->next) {
        for (const ModelPoint* end : segment->endPoints)
            if (end) points.push_back({end->coordinates[0], end->coordinates[1], end->coordinates[2]});
        for (int16_t k = 0; k < segment->nodeCount; ++k)
            if (segment->nodes && segment->nodes[k])
                points.push_back({segment->nodes[k]->coordinates[0], segment->nodes[k]->coordinates[1],
                                  segment->nodes[k]->coordinates[2]});
    }
    for (const std::vector<double>& p : displayPoints(curve)) points.push_back({p[0], p[1], p[2]});
    const double tolerance = 1e-6 * std::max(1.0, primitiveSize(primitive));
    SurfacePrimitive* kept = currentSurfacePrimitive;
    setCurrentSurfacePrimitive(primitive);
    bool on = true;
    for (const auto& p : points) {
        double uv[2], q[3];
        findSurfacePrimitiveParameters(primitive, p.data(), uv);
        mapCurrentPrimitivePoint(uv, q);
        if (std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]) > tolerance) {
            on = false;
            break;
        }
    }
    setCurrentSurfacePrimitive(kept);
    return on;
}

std::vector<Curve*> curvesOnPrimitive(SurfacePrimitive* primitive) {
    std::vector<Curve*> curves;
    if (!primitive) return curves;
    std::set<const Curve*> taken;
    for (int16_t b = 0; b < primitive->boundaryCurveCount; ++b)
        if (Curve* edge = primitive->boundaryCurves[b]; edge && taken.insert(edge).second) curves.push_back(edge);
    // Later segments of a chain go with their head.
    std::set<const Curve*> segments;
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        for (const Curve* s = modelTables.curveTable[i]->next; s; s = s->next) segments.insert(s);
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* curve = modelTables.curveTable[i];
        if (taken.count(curve) || segments.count(curve) || curve->kind == curvePoint ||
            curve->kind == curveConstructionPlane || !curve->endPoints[0])
            continue;
        if (liesOnPrimitive(curve, primitive)) {
            curves.push_back(curve);
            taken.insert(curve);
        }
    }
    return curves;
}

bool splitCurvesAtTouchingEnds(SurfacePrimitive* primitive, std::vector<Curve*>& curves) {
    std::set<const Curve*> edges;
    for (int32_t i = 0; i < modelTables.surfacePrimitiveCount; ++i) {
        const SurfacePrimitive* p = modelTables.surfacePrimitiveTable[i];
        for (int16_t b = 0; b < p->boundaryCurveCount; ++b) edges.insert(p->boundaryCurves[b]);
    }
    const double tolerance = GeometryTolerance.absolute;
    const double keptRelative = GeometryTolerance.relative;
    bool recording = false, any = false;
    for (bool again = true; again;) {
        again = false;
        std::vector<const ModelPoint*> ends;
        for (const Curve* c : curves)
            for (const ModelPoint* end : {c->endPoints[0], lastSegment(c)->endPoints[1]})
                if (end && std::find(ends.begin(), ends.end(), end) == ends.end()) ends.push_back(end);
        for (size_t e = 0; e < ends.size() && !again; ++e) {
            const double* at = ends[e]->coordinates;
            for (Curve* c : curves) {
                if (edges.count(c) || countCurveChainNodes(c) > 2) continue;
                const ModelPoint* first = c->endPoints[0];
                const ModelPoint* last = lastSegment(c)->endPoints[1];
                if (first == ends[e] || last == ends[e] || (first && isSamePoint(first->coordinates, at, tolerance)) ||
                    (last && isSamePoint(last->coordinates, at, tolerance)))
                    continue;
                const double length = computeCurveChainLength(c);
                GeometryTolerance.relative = length > 0 ? tolerance / length : tolerance;
                const bool on = hitTestCurveChain(c, at);
                if (!on) continue;
                if (!recording && !isRecordingModelChange()) beginModelChangeRecordKeepingLast(), recording = true;
                const double point[3] = {at[0], at[1], at[2]};
                if (splitCurveChainAtPoint(c, point, true) > 0) {
                    any = again = true;
                    break;
                }
            }
        }
        GeometryTolerance.relative = keptRelative;
        if (again) curves = curvesOnPrimitive(primitive);
    }
    if (recording) endModelChangeRecord();
    return any;
}

void freePrimitiveRegions() {
    delete sphereLoopPick;
    sphereLoopPick = nullptr;
    for (PrimitiveRegion* r : primitiveRegionList) delete r;
    primitiveRegionList.clear();
    pickedPrimitiveRegion = nullptr;
    wrappingRegionFound = false;
    primitiveMeshLoops.clear();
}

bool testPointByFourRays(const std::vector<std::array<double, 2>>& polygon, const double* point) {
    const size_t n = polygon.size();
    if (n < 2) return false;
    for (int ray = 0; ray < 4; ++ray) {
        const int axis = ray / 2, sign = ray % 2 == 0 ? 1 : -1;
        int count = 0, firstCrossing = 0, previousCrossing = 0;
        double firstT = -1, previousT = -1, firstAcross = 0, previousAcross = 0;
        bool decided = true;
        for (size_t i = 0; i < n && decided; ++i) {
            const auto& pa = polygon[i];
            const auto& pb = polygon[(i + 1) % n];
            const double a[2] = {pa[0] - point[0], pa[1] - point[1]};
            const double b[2] = {pb[0] - point[0], pb[1] - point[1]};
            double t = -1;
            const int crossing = countRayEdgeCrossing(a, b, axis, sign, &t);
            const double across = b[1 - axis] - a[1 - axis];
            if (crossing < 0) {
                decided = false;
                break;
            }
            if (crossing == 1) {
                // At a vertex the previous edge counted, the boundary passing through
                // counts once, turning back at it twice.
                const bool atVertex = i > 0 && previousCrossing == 1 && previousT > 0.999 && t < 0.001;
                if (!atVertex || previousAcross * across < 0) ++count;
            }
            if (i == 0) firstCrossing = crossing, firstT = t, firstAcross = across;
            previousCrossing = crossing, previousT = t, previousAcross = across;
        }
        if (!decided) continue;
        // The closing vertex between the last edge and the first.
        if (previousCrossing == 1 && firstCrossing == 1 && previousT > 0.999 && firstT < 0.001 &&
            previousAcross * firstAcross >= 0)
            --count;
        if (count % 2 == 0) return false;
    }
    return true;
}

namespace {

bool isOnSidesOfBounds(const PrimitiveRegion* region, const double* point) {
    for (size_t k = 0; k < region->bounds.size(); ++k)
        if (isLeftOfSphereLoop(region->bounds[k]->parameters, point) != (region->boundSides[k] != 0)) return false;
    return true;
}

}  // namespace

bool isParameterPointInRegion(const PrimitiveRegion* region, const double* point) {
    if (!region->bounds.empty()) {
        if (!isOnSidesOfBounds(region, point)) return false;
        for (double du : {-0.001, 0.001})
            for (double dv : {-0.001, 0.001}) {
                const double offset[2] = {point[0] + du, point[1] + dv};
                if (!isOnSidesOfBounds(region, offset)) return false;
            }
        return true;
    }
    if (region->parameters.size() < 3) return false;
    std::vector<std::array<double, 2>> polygon = unwrapRegionParameters(region, point);
    if (!testPointByFourRays(polygon, point)) return false;
    for (double du : {-0.001, 0.001})
        for (double dv : {-0.001, 0.001}) {
            const double offset[2] = {point[0] + du, point[1] + dv};
            if (!testPointByFourRays(polygon, offset)) return false;
        }
    return true;
}

double regionBoundaryLevelAt(const PrimitiveRegion* region, double x) {
    const auto& p = region->parameters;
    const int d = wrapDirection, o = 1 - wrapDirection;
    for (size_t i = 1; i < p.size(); ++i) {
        const auto& a = p[i - 1];
        const auto& b = p[i];
        double ad = a[d];
        if (ad - b[d] > 0.5) ad -= 1;
        else if (b[d] - ad > 0.5) ad += 1;
        for (double target : {x, x - 1, x + 1}) {
            if ((ad - target) * (b[d] - target) > 0) continue;
            if (std::fabs(b[d] - ad) < 1e-15) return b[o];
            double level = a[o] + (target - ad) / (b[d] - ad) * (b[o] - a[o]);
            if (periodicIn(o)) level -= std::floor(level);
            return level;
        }
    }
    return -1;
}

// The faces of the curves joined at points of three or more ends. Each curve is walked
// both ways; at its end the walk takes the curve leaving the point next clockwise from
// the way it came, so a bounded face comes round counter-clockwise in the parameter
// square and the outer outline clockwise. Curves walked both ways in one face (branches
// ending in open space) bound nothing and are left out of it.
std::vector<PrimitiveRegion*> findBranchedFaces(const std::vector<Curve*>& curves,
                                                const std::vector<size_t>& members) {
    constexpr double twoPi = 6.283185307179586;
    auto from = [](const Curve* c) -> const void* { return c->endPoints[0]; };
    auto to = [](const Curve* c) -> const void* { return lastSegment(c)->endPoints[1]; };
    // The direction in which each member leaves its start (0) and its end (1).
    std::map<size_t, std::array<double, 2>> leaving;
    for (size_t i : members) {
        std::vector<std::array<double, 2>> uv;
        for (const std::vector<double>& p : displayPoints(curves[i])) {
            double q[2];
            findSurfacePrimitiveParameters(regionPrimitive, p.data(), q);
            if (!uv.empty())
                for (int axis = 0; axis < 2; ++axis) {
                    if (!periodicIn(axis)) continue;
                    while (q[axis] < uv.back()[axis] - 0.5) q[axis] += 1;
                    while (q[axis] > uv.back()[axis] + 0.5) q[axis] -= 1;
                }
            uv.push_back({q[0], q[1]});
        }
        std::array<double, 2> angle{0, 0};
        for (int end = 0; end < 2 && uv.size() > 1; ++end) {
            const std::array<double, 2>& a = end == 0 ? uv.front() : uv.back();
            // From a sphere's pole every way out is a longitude: round the north pole the
            // turn runs against the longitude, round the south pole with it.
            const bool pole = regionPrimitive->kind == primitiveSphere && (a[0] < 1e-6 || a[0] > 1 - 1e-6);
            for (size_t k = 1; k < uv.size(); ++k) {
                const std::array<double, 2>& b = end == 0 ? uv[k] : uv[uv.size() - 1 - k];
                if (pole && std::fabs(b[0] - a[0]) > 1e-6) {
                    angle[end] = (a[0] > 0.5 ? -twoPi : twoPi) * (b[1] - std::floor(b[1]));
                    break;
                }
                if (!pole && std::fabs(b[0] - a[0]) + std::fabs(b[1] - a[1]) > 1e-12) {
                    angle[end] = std::atan2(b[1] - a[1], b[0] - a[0]);
                    break;
                }
            }
        }
        leaving[i] = angle;
    }
    // The ways out of each point: (curve, 0 forward from its start, 1 back from its end).
    std::map<const void*, std::vector<std::pair<size_t, int>>> out;
    for (size_t i : members) out[from(curves[i])].push_back({i, 0}), out[to(curves[i])].push_back({i, 1});
    std::set<std::pair<size_t, int>> walked;
    std::vector<PrimitiveRegion*> faces;
    for (size_t i : members)
        for (int way = 0; way < 2; ++way) {
            if (walked.count({i, way})) continue;
            std::vector<std::pair<size_t, int>> face;
            std::pair<size_t, int> h{i, way};
            while (!walked.count(h)) {
                walked.insert(h);
                face.push_back(h);
                const Curve* c = curves[h.first];
                const void* at = h.second == 0 ? to(c) : from(c);
                const double back = leaving[h.first][h.second == 0 ? 1 : 0];
                std::pair<size_t, int> best = {h.first, 1 - h.second};
                double bestTurn = twoPi + 1;
                for (const std::pair<size_t, int>& o : out[at]) {
                    if (o.first == h.first && o.second != h.second) continue;
                    double turn = std::fmod(back - leaving[o.first][o.second], twoPi);
                    if (turn <= 1e-12) turn += twoPi;
                    if (turn < bestTurn) bestTurn = turn, best = o;
                }
                h = best;
            }
            if (h != std::make_pair(i, way)) continue;
            std::map<size_t, int> uses;
            for (const auto& e : face) ++uses[e.first];
            auto* region = new PrimitiveRegion{};
            region->branched = true;
            for (const auto& e : face) {
                if (uses[e.first] > 1) continue;
                region->curves.push_back(curves[e.first]);
                region->reversed.push_back(static_cast<uint8_t>(e.second));
            }
            if (region->curves.empty()) {
                delete region;
                continue;
            }
            collectRegionBoundaryPoints(region);
            const double* first = region->parameters.empty() ? nullptr : region->parameters.front().data();
            if (!first || shoelaceArea(unwrapRegionParameters(region, first)) <= 0) {
                delete region;
                continue;
            }
            for (const Curve* c : region->curves) region->edge = region->edge || isEdgeCurve(c);
            faces.push_back(region);
        }
    return faces;
}

namespace {

// A closed curve from a point where other curves end bounds a region of its own and is a
// hole of the loop or face it lies in: it goes into that loop at the point, walked the
// other way round, so that the loop's polygon runs round it and the region meshes about it.
std::set<const Curve*> spliceTouchingLoops(const std::map<const void*, std::vector<size_t>>& ends) {
    auto from = [](const Curve* c) -> const void* { return c->endPoints[0]; };
    auto to = [](const Curve* c) -> const void* { return lastSegment(c)->endPoints[1]; };
    auto isLoneLoop = [&](const PrimitiveRegion* r) {
        return r->curves.size() == 1 && from(r->curves[0]) == to(r->curves[0]);
    };
    std::set<const Curve*> spliced;
    std::vector<PrimitiveRegion*> loops;
    for (PrimitiveRegion* r : primitiveRegionList)
        if (isLoneLoop(r) && ends.count(from(r->curves[0])) && r->parameters.size() >= 3) loops.push_back(r);
    for (PrimitiveRegion* loop : loops) {
        Curve* curve = loop->curves[0];
        const void* at = from(curve);
        // Halfway round, the loop stands off the point it shares.
        const std::array<double, 2> middle = loop->parameters[loop->parameters.size() / 2];
        PrimitiveRegion* host = nullptr;
        size_t after = 0;
        double smallest = 0;
        for (PrimitiveRegion* face : primitiveRegionList) {
            if (face == loop || isLoneLoop(face)) continue;
            size_t k = 0;
            while (k < face->curves.size() &&
                   (face->reversed[k] ? from(face->curves[k]) : to(face->curves[k])) != at)
                ++k;
            if (k == face->curves.size() || !isParameterPointInRegion(face, middle.data())) continue;
            const double area = std::fabs(shoelaceArea(unwrapRegionParameters(face, middle.data())));
            if (!host || area < smallest) host = face, after = k, smallest = area;
        }
        if (!host) continue;
        // Simple loops run either way round, faces counter-clockwise.
        const bool sameSense = (shoelaceArea(unwrapRegionParameters(loop, middle.data())) > 0) ==
                               (shoelaceArea(unwrapRegionParameters(host, middle.data())) > 0);
        host->curves.insert(host->curves.begin() + static_cast<std::ptrdiff_t>(after + 1), curve);
        host->reversed.insert(host->reversed.begin() + static_cast<std::ptrdiff_t>(after + 1),
                              static_cast<uint8_t>(sameSense ? 1 : 0));
        collectRegionBoundaryPoints(host);
        spliced.insert(curve);
    }
    return spliced;
}

// On a sphere every loop parts the surface in two, and a loop round the axis or through
// a pole has no closed parameter polygon: the region of the click is bounded by the
// loops that no other loop parts from it, and is the click's side of each of them.
bool pickAmongSphereLoops() {
    std::vector<const PrimitiveRegion*> loops;
    for (const PrimitiveRegion* r : primitiveRegionList)
        if (r->parameters.size() >= 3) loops.push_back(r);
    if (loops.empty()) return false;
    std::vector<uint8_t> clickSide;
    for (const PrimitiveRegion* r : loops) clickSide.push_back(isLeftOfSphereLoop(r->parameters, pickedPrimitiveParameter));
    auto pickedRegion = new PrimitiveRegion{};
    for (size_t i = 0; i < loops.size(); ++i) {
        bool facing = true;
        for (size_t m = 0; m < loops.size() && facing; ++m) {
            if (m == i) continue;
            // Where loops touch a few points stand on the other: most of them tell.
            size_t left = 0;
            for (const auto& p : loops[i]->parameters) left += isLeftOfSphereLoop(loops[m]->parameters, p.data());
            facing = (2 * left > loops[i]->parameters.size()) == (clickSide[m] != 0);
        }
        if (!facing) continue;
        pickedRegion->bounds.push_back(loops[i]);
        pickedRegion->boundSides.push_back(clickSide[i]);
        pickedRegion->curves.insert(pickedRegion->curves.end(), loops[i]->curves.begin(), loops[i]->curves.end());
        pickedRegion->reversed.insert(pickedRegion->reversed.end(), loops[i]->reversed.begin(), loops[i]->reversed.end());
        pickedRegion->edge = pickedRegion->edge || loops[i]->edge;
    }
    if (pickedRegion->bounds.empty()) {
        delete pickedRegion;
        return false;
    }
    pickedRegion->selected = 1;
    sphereLoopPick = pickedRegion;
    pickedPrimitiveRegion = pickedRegion;
    return true;
}

}  // namespace

void selectBandRegions() {
    const int d = wrapDirection;
    const double a = pickedPrimitiveParameter[d], b = pickedPrimitiveParameter[1 - d];
    PrimitiveRegion* lower = nullptr;
    PrimitiveRegion* upper = nullptr;
    double lowerLevel = -1.0, upperLevel = 2.0;
    for (PrimitiveRegion* region : primitiveRegionList) {
        if (!region->edge && region->state == 0) continue;
        const double e = regionBoundaryLevelAt(region, a);
        if (e > b && e < upperLevel) upperLevel = e, upper = region;
        if (e < b && e > lowerLevel) lowerLevel = e, lower = region;
        region->state = 3;
    }
    for (PrimitiveRegion* region : primitiveRegionList) region->state = 0;
    if (lower) lower->state = 1;
    if (upper) upper->state = 2;
    if (lower && upper && lower != upper)
        for (PrimitiveRegion* region : primitiveRegionList) {
            if (region->state != 0 || region->parameters.empty()) continue;
            const auto& first = region->parameters.front();
            const double low = loopLevelAt(lower, first[d]), high = loopLevelAt(upper, first[d]);
            if (first[1 - d] > low && first[1 - d] < high) region->state = 4;
        }
    for (PrimitiveRegion* region : primitiveRegionList)
        region->selected = region->state == 1 || region->state == 2 || region->state == 4;
}

std::vector<PrimitiveBand> primitiveBandsAboutThePick() {
    std::vector<PrimitiveBand> bands;
    const int d = wrapDirection;
    const double a = pickedPrimitiveParameter[d], b = pickedPrimitiveParameter[1 - d];
    std::vector<std::pair<double, const PrimitiveRegion*>> levels;
    for (const PrimitiveRegion* region : primitiveRegionList)
        if (region->edge || region->wrapping) {
            const double e = regionBoundaryLevelAt(region, a);
            if (e >= 0) levels.push_back({e, region});
        }
    std::stable_sort(levels.begin(), levels.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (size_t k = 0; k + 1 < levels.size(); ++k) {
        PrimitiveBand band{levels[k].second, levels[k + 1].second, {}, levels[k].first < b && b < levels[k + 1].first};
        if (band.lower == band.upper) continue;
        for (const PrimitiveRegion* region : primitiveRegionList) {
            if (region->edge || region->wrapping || region->parameters.empty()) continue;
            const auto& first = region->parameters.front();
            const double low = loopLevelAt(band.lower, first[d]), high = loopLevelAt(band.upper, first[d]);
            if (first[1 - d] > low && first[1 - d] < high) band.holes.push_back(region);
        }
        bands.push_back(band);
    }
    return bands;
}

void setUpPrimitiveRegions(SurfacePrimitive* primitive, const std::vector<Curve*>& curves, bool withPick) {
    freePrimitiveRegions();
    regionPrimitive = primitive;
    outlineCurves = curves;
    primitiveEdges.clear();
    if (!primitive) return;
    for (int16_t b = 0; b < primitive->boundaryCurveCount; ++b)
        if (primitive->boundaryCurves[b]) primitiveEdges.push_back(primitive->boundaryCurves[b]);
    // Loops: a closed curve alone, else curves joined at points of exactly two ends.
    std::map<const void*, std::vector<size_t>> ends;
    auto from = [](const Curve* c) -> const void* { return c->endPoints[0]; };
    auto to = [](const Curve* c) -> const void* { return lastSegment(c)->endPoints[1]; };
    for (size_t i = 0; i < curves.size(); ++i)
        if (from(curves[i]) != to(curves[i])) ends[from(curves[i])].push_back(i), ends[to(curves[i])].push_back(i);
    std::vector<uint8_t> used(curves.size(), 0);
    // Curves joined to a point of three or more ends bound the faces of their graph.
    std::vector<size_t> group(curves.size());
    for (size_t i = 0; i < curves.size(); ++i) group[i] = i;
    std::function<size_t(size_t)> root = [&](size_t i) { return group[i] == i ? i : group[i] = root(group[i]); };
    for (const auto& point : ends)
        for (size_t k = 1; k < point.second.size(); ++k) group[root(point.second[k])] = root(point.second[0]);
    std::set<size_t> branchedGroups;
    for (const auto& point : ends)
        if (point.second.size() > 2) branchedGroups.insert(root(point.second[0]));
    std::vector<size_t> branchedCurves;
    for (size_t i = 0; i < curves.size(); ++i)
        if (from(curves[i]) != to(curves[i]) && branchedGroups.count(root(i))) used[i] = 1, branchedCurves.push_back(i);
    if (!branchedCurves.empty())
        for (PrimitiveRegion* face : findBranchedFaces(curves, branchedCurves)) primitiveRegionList.push_back(face);
    for (size_t i = 0; i < curves.size(); ++i) {
        if (used[i]) continue;
        auto* region = new PrimitiveRegion{};
        region->curves.push_back(curves[i]);
        region->reversed.push_back(0);
        used[i] = 1;
        bool closed = from(curves[i]) == to(curves[i]);
        const void* at = to(curves[i]);
        while (!closed) {
            const std::vector<size_t>& here = ends[at];
            if (here.size() != 2) break;
            const size_t next = used[here[0]] ? here[1] : here[0];
            if (used[next]) {
                closed = at == from(curves[i]);
                break;
            }
            used[next] = 1;
            const bool back = to(curves[next]) == at;
            region->curves.push_back(curves[next]);
            region->reversed.push_back(back ? 1 : 0);
            at = back ? from(curves[next]) : to(curves[next]);
            closed = at == from(curves[i]);
        }
        if (!closed) {
            delete region;
            continue;
        }
        for (const Curve* c : region->curves) region->edge = region->edge || isEdgeCurve(c);
        collectRegionBoundaryPoints(region);
        primitiveRegionList.push_back(region);
    }
    // A sphere of loops alone is parted by its loops as they stand.
    const bool sphereLoopsAlone = primitive->kind == primitiveSphere && branchedCurves.empty();
    const std::set<const Curve*> holes = sphereLoopsAlone ? std::set<const Curve*>{} : spliceTouchingLoops(ends);
    // Of a graph of faces only the curves of one face are on its outline.
    std::map<const Curve*, int> faceUses;
    for (const PrimitiveRegion* region : primitiveRegionList)
        if (region->branched)
            for (const Curve* c : region->curves) ++faceUses[c];
    outlineCurves.clear();
    for (size_t i = 0; i < curves.size(); ++i)
        if ((!std::binary_search(branchedCurves.begin(), branchedCurves.end(), i) || faceUses[curves[i]] == 1) &&
            !holes.count(curves[i]))
            outlineCurves.push_back(curves[i]);
    for (PrimitiveRegion* region : primitiveRegionList) detectWrappingRegion(region);
    std::stable_partition(primitiveRegionList.begin(), primitiveRegionList.end(),
                          [](const PrimitiveRegion* r) { return r->edge; });
    if (!withPick) return;
    if (sphereLoopsAlone && pickAmongSphereLoops()) return;
    // The innermost loop round the click: loops on a primitive may nest.
    double smallest = 0;
    for (PrimitiveRegion* region : primitiveRegionList) {
        if (!isParameterPointInRegion(region, pickedPrimitiveParameter)) continue;
        const double area = std::fabs(shoelaceArea(unwrapRegionParameters(region, pickedPrimitiveParameter)));
        if (!pickedPrimitiveRegion || area < smallest) pickedPrimitiveRegion = region, smallest = area;
    }
    if (pickedPrimitiveRegion) pickedPrimitiveRegion->selected = 1;
    else if (wrappingRegionFound) selectBandRegions();
}

void collectPrimitiveMeshLoops(int16_t part) {
    primitiveMeshLoops.clear();
    if (!regionPrimitive || primitiveRegionList.empty()) return;
    size_t edgeRegions = 0;
    for (const PrimitiveRegion* r : primitiveRegionList) edgeRegions += r->edge ? 1 : 0;
    const int16_t s = edgeRegions == 0 ? 2 : 1;
    auto add = [](int16_t side, std::vector<Curve*> curves) { primitiveMeshLoops.push_back({side, std::move(curves)}); };
    // Loops round a primitive with edges part it into bands one above the other. The rest
    // or all of it is meshed band by band: the primitive's curves together, or a wrapping
    // loop alone, bound several bands at once, which the mesher refuses.
    if (!pickedPrimitiveRegion && wrappingRegionFound && edgeRegions > 0 && part != 1) {
        for (const PrimitiveBand& band : primitiveBandsAboutThePick()) {
            if (part == 2 && band.picked) continue;
            std::vector<Curve*> curves = band.lower->curves;
            curves.insert(curves.end(), band.upper->curves.begin(), band.upper->curves.end());
            for (const PrimitiveRegion* hole : band.holes) curves.insert(curves.end(), hole->curves.begin(), hole->curves.end());
            add(1, curves);
        }
        for (const PrimitiveBand& band : primitiveBandsAboutThePick())
            if (part == 3 || band.picked)
                for (const PrimitiveRegion* hole : band.holes) add(1, hole->curves);
        return;
    }
    auto eachNonEdge = [&](const PrimitiveRegion* except) {
        for (const PrimitiveRegion* r : primitiveRegionList)
            if (!r->edge && r != except &&
                (!except || std::find(except->bounds.begin(), except->bounds.end(), r) == except->bounds.end()))
                add(1, r->curves);
    };
    if (part == 1) {
        if (pickedPrimitiveRegion) {
            add(1, pickedPrimitiveRegion->curves);
        } else if (wrappingRegionFound) {
            std::vector<Curve*> band;
            for (const PrimitiveRegion* r : primitiveRegionList)
                if (r->selected) band.insert(band.end(), r->curves.begin(), r->curves.end());
            add(1, band);
        } else {
            add(s, outlineCurves);
        }
    } else if (part == 2) {
        if (pickedPrimitiveRegion) {
            add(s, outlineCurves);
            eachNonEdge(pickedPrimitiveRegion);
        } else if (edgeRegions == 0) {
            for (const PrimitiveRegion* r : primitiveRegionList) add(1, r->curves);
        } else {
            eachNonEdge(nullptr);
        }
    } else {
        add(s, outlineCurves);
        eachNonEdge(nullptr);
    }
}

bool collectPrimitiveMeshLoopsFromCurves(SurfacePrimitive* primitive, const std::vector<Curve*>& userCurves, int16_t part) {
    primitiveMeshLoops.clear();
    if (!primitive) return false;
    setUpPrimitiveRegions(primitive, curvesOnPrimitive(primitive), false);
    const std::set<const Curve*> marked(userCurves.begin(), userCurves.end());
    auto holdsMarked = [&](const PrimitiveRegion* r) {
        return std::any_of(r->curves.begin(), r->curves.end(), [&](const Curve* c) { return marked.count(c) > 0; });
    };
    bool anyUser = false;
    for (PrimitiveRegion* r : primitiveRegionList) {
        r->userCurve = !r->edge && holdsMarked(r);
        anyUser = anyUser || r->userCurve;
    }
    if (wrappingRegionFound) selectBandRegions();
    if (!anyUser) return false;
    size_t edgeRegions = 0;
    for (const PrimitiveRegion* r : primitiveRegionList) edgeRegions += r->edge ? 1 : 0;
    const int16_t s = edgeRegions == 0 ? 2 : 1;
    auto add = [](int16_t side, std::vector<Curve*> curves) { primitiveMeshLoops.push_back({side, std::move(curves)}); };
    auto wanted = [&](const PrimitiveRegion* r) { return part == 3 || (part == 1) == r->userCurve; };
    // Loops round a primitive with edges part it into bands, which the mesher takes one at a
    // time: inside are the bands the user's curves bound on both sides, else the band about
    // the click on the primitive when one of the user's curves bounds it.
    if (wrappingRegionFound && edgeRegions > 0) {
        const std::vector<PrimitiveBand> bands = primitiveBandsAboutThePick();
        std::vector<uint8_t> inside(bands.size(), 0);
        bool closedOnBothSides = false;
        for (size_t k = 0; k < bands.size(); ++k) {
            inside[k] = holdsMarked(bands[k].lower) && holdsMarked(bands[k].upper);
            closedOnBothSides = closedOnBothSides || inside[k];
        }
        if (!closedOnBothSides)
            for (size_t k = 0; k < bands.size(); ++k)
                inside[k] = bands[k].picked && (holdsMarked(bands[k].lower) || holdsMarked(bands[k].upper));
        for (size_t k = 0; k < bands.size(); ++k) {
            if (part != 3 && (part == 1) != (inside[k] != 0)) continue;
            std::vector<Curve*> curves = bands[k].lower->curves;
            curves.insert(curves.end(), bands[k].upper->curves.begin(), bands[k].upper->curves.end());
            for (const PrimitiveRegion* hole : bands[k].holes) curves.insert(curves.end(), hole->curves.begin(), hole->curves.end());
            add(1, curves);
        }
        for (const PrimitiveRegion* r : primitiveRegionList)
            if (!r->edge && !r->wrapping && wanted(r)) add(1, r->curves);
        return true;
    }
    if (part != 1) add(s, outlineCurves);
    for (const PrimitiveRegion* r : primitiveRegionList)
        if (!r->edge && wanted(r)) add(1, r->curves);
    return true;
}
