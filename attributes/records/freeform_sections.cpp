// Freeform section loops kept in a property set, the point-in-material test and the
// constants integrated over the loops' edges (each edge the trapezoid down to an axis).
#include "attributes/records/freeform_sections.h"

#include "attributes/records/property_set_records.h"
#include "geometry/vector_math.h"
#include "platform/memory_blocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The result counts points, not doubles, so callers double it. With loops of 4, 3 and 5 points,
// loop 2 starts at point 7, which is double 14 of outlinePoints.
int32_t firstPointOf(const PropertySet* set, int16_t loop) {
    int32_t first = 0;
    for (int16_t k = 0; k < loop; ++k) first += set->outlineSizes[k];
    return first;
}

// Odd crossings of the ray from p towards +z: p lies inside the closed ring.
bool insideRing(const double* ring, int16_t n, const double p[2]) {
    bool inside = false;
    for (int16_t i = 0, j = (int16_t)(n - 1); i < n; j = i++) {
        const double* a = ring + 2 * i;
        const double* b = ring + 2 * j;
        // An end exactly at the height of p counts as not above it, so a corner on the ray where
        // the ring passes through is counted once. The same test keeps level edges out, and with
        // them a division by zero. In the square from 0,0 to 2,2 the point 1,1 crosses only the
        // edge at 2: one crossing, inside.
        if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1]) + a[0]) inside = !inside;
    }
    return inside;
}

// Half the sum of the cross products of successive points: positive for a counter-clockwise ring,
// negative for a clockwise one. The unit square 0,0 1,0 1,1 0,1 gives 1. A ring without points
// gives 0.
double signedArea(const double* ring, int16_t n) {
    double sum = 0.0;
    for (int16_t i = 0, j = (int16_t)(n - 1); i < n; j = i++) sum += ring[2 * j] * ring[2 * i + 1] - ring[2 * i] * ring[2 * j + 1];
    return 0.5 * sum;
}

}  // namespace

// With outlineCount at zero hasFreeformSection turns false. The section mode and the stored
// centroid are not touched.
void releaseFreeformSectionLoops(PropertySet* set) {
    if (!set) return;
    set->outlineSizes = static_cast<int16_t*>(releaseBlock(set->outlineSizes));
    set->outlinePoints = releaseBlock(set->outlinePoints);
    set->outlineFlags = releaseBlock(set->outlineFlags);
    set->outlineCount = 0;
    set->outlineWithoutCurves = 0;
}

// Replaces the set's loops by copies of the given ones, laid end to end. The input must not be the
// set's own arrays, which are released first. A loopCount of zero just clears the set, and loops
// beyond freeformLoopLimit are dropped.
void setFreeformSectionLoops(PropertySet* set, int16_t loopCount, const int16_t* pointCounts, const double* points,
                             const uint8_t* depths) {
    releaseFreeformSectionLoops(set);
    loopCount = std::clamp<int16_t>(loopCount, 0, freeformLoopLimit);
    if (loopCount == 0) return;
    int32_t total = 0;
    for (int16_t k = 0; k < loopCount; ++k) total += std::max<int16_t>(pointCounts[k], 0);
    set->outlineSizes = allocateArray<int16_t>(loopCount);
    set->outlineFlags = allocateArray<uint8_t>(loopCount);
    auto* stored = allocateArray<double>(std::max(2 * total, 1));
    set->outlinePoints = stored;
    set->outlineCount = loopCount;
    std::memcpy(set->outlineSizes, pointCounts, sizeof(int16_t) * (size_t)loopCount);
    std::memcpy(stored, points, sizeof(double) * 2 * (size_t)total);
    auto* depth = static_cast<uint8_t*>(set->outlineFlags);
    for (int16_t k = 0; k < loopCount; ++k) {
        const double* ring = stored + 2 * firstPointOf(set, k);
        if (depths) {
            depth[k] = depths[k];
        } else {
            // A loop is as deep as the loops holding its first point.
            uint8_t d = 0;
            // For an outer ring, an opening in it and an island in the opening this gives 0, 1 and
            // 2. The test does not depend on a ring's sense, so depths can be found before the
            // loops are turned.
            for (int16_t o = 0; o < loopCount; ++o)
                if (o != k && insideRing(stored + 2 * firstPointOf(set, o), set->outlineSizes[o], ring)) ++d;
            depth[k] = d;
        }
    }
    // Material runs counter-clockwise and holes clockwise, so that the integrals subtract holes.
    // A loop of no area, or of an area that is no number (points of a damaged file), has no
    // sense to turn: it stays as given, or each reading would turn it again.
    for (int16_t k = 0; k < loopCount; ++k) {
        double* ring = stored + 2 * firstPointOf(set, k);
        const int16_t n = set->outlineSizes[k];
        const bool hole = depth[k] % 2 == 1;
        const double area = signedArea(ring, n);
        // A loop at depth 0 with area -6 is turned, while a hole with area -6 already runs
        // clockwise and stays. Swapping point i with point n - 1 - i leaves the middle one of an
        // odd count in place.
        if (area != 0 && !std::isnan(area) && (area < 0) != hole)
            for (int16_t i = 0; i < n / 2; ++i)
                for (int a = 0; a < 2; ++a) std::swap(ring[2 * i + a], ring[2 * (n - 1 - i) + a]);
    }
    // The section mode must already be freeform at this point: otherwise computeOutlineProperties
    // returns zeros and the stored centroid becomes 0,0.
    const FreeformSectionConstants c = computeOutlineProperties(set);
    set->freeformSectionValues[0] = c.centroid[0], set->freeformSectionValues[1] = c.centroid[1];
}

// The pointer leads into the set's own block and ends with the next release or replacement of the
// loops.
const double* freeformLoopPoints(const PropertySet* set, int16_t loop) {
    if (!set || !set->outlinePoints || loop < 0 || loop >= set->outlineCount) return nullptr;
    return static_cast<const double*>(set->outlinePoints) + 2 * firstPointOf(set, loop);
}

bool hasFreeformSection(const PropertySet* set) {
    return set && set->sectionMode == sectionModeFreeform && set->outlineCount > 0 && set->outlinePoints;
}

// In an island at depth 2 three loops hold the point and the deepest is even, hence material; in
// the opening around it the deepest is 1, hence none. A point outside every loop leaves deepest at
// -1 and is not in material.
bool isPointInFreeformSection(const PropertySet* set, const double point[2]) {
    if (!hasFreeformSection(set)) return false;
    const auto* depth = static_cast<const uint8_t*>(set->outlineFlags);
    // The deepest loop holding the point decides: material at even depths.
    int16_t deepest = -1;
    for (int16_t k = 0; k < set->outlineCount; ++k)
        if (insideRing(freeformLoopPoints(set, k), set->outlineSizes[k], point) && (deepest < 0 || depth[k] > depth[deepest]))
            deepest = k;
    return deepest >= 0 && depth[deepest] % 2 == 0;
}

// Chains curves end to end into loops, shifts them to a common origin, sorts them by size and
// hands them to setFreeformSectionLoops. The old loops go before the input is checked, so a false
// result leaves the set without any.
bool rebuildFreeformSection(PropertySet* set, const FreeformSectionCurve* curves, int16_t count, bool* tooManyLoops) {
    if (tooManyLoops) *tooManyLoops = false;
    releaseFreeformSectionLoops(set);
    if (!set || !curves || count <= 0) return false;
    auto startOf = [&](int16_t c) { return curves[c].points; };
    auto endOf = [&](int16_t c) { return curves[c].points + 2 * (curves[c].pointCount - 1); };
    auto same = [](const double* a, const double* b) { return isSamePoint2D(a, b, CoincidenceTolerance); };
    std::vector<uint8_t> chained((size_t)count, 0);
    std::vector<std::vector<double>> loops;
    double lowest[2] = {1e29, 1e29};
    for (int16_t first = 0; first < count && loops.size() < (size_t)freeformLoopLimit; ++first) {
        if (chained[first] || curves[first].pointCount < 1) continue;
        chained[first] = 1;
        // Members in loop order, each with its reversed mark.
        std::vector<std::pair<int16_t, bool>> members = {{first, false}};
        int16_t startNumber = curves[first].firstPoint, endNumber = curves[first].lastPoint;
        const double *start = startOf(first), *end = endOf(first);
        // A loop takes as many curves as chain into it.
        for (bool added = true; added;) {
            added = false;
            // Starting after first is enough: each earlier curve is in a loop already or has no
            // points. The outer loop repeats the pass because a curve added late may give a place
            // to one skipped before it.
            for (int16_t c = (int16_t)(first + 1); c < count; ++c) {
                if (chained[c] || curves[c].pointCount < 1) continue;
                if (same(startOf(c), end) || same(endOf(c), end)) {
                    // If the curve's start is not at the chain's end, its own end is, so it is
                    // walked backwards and its start becomes the new chain end.
                    const bool reversed = !same(startOf(c), end);
                    members.push_back({c, reversed});
                    endNumber = reversed ? curves[c].firstPoint : curves[c].lastPoint;
                    end = reversed ? startOf(c) : endOf(c);
                } else if (same(startOf(c), start) || same(endOf(c), start)) {
                    // In front of the chain the rule turns round: a curve must finish at the
                    // chain's start, so one that begins there is walked backwards.
                    const bool reversed = same(startOf(c), start);
                    members.insert(members.begin(), {c, reversed});
                    startNumber = reversed ? curves[c].lastPoint : curves[c].firstPoint;
                    start = reversed ? endOf(c) : startOf(c);
                } else {
                    continue;
                }
                chained[c] = 1;
                added = true;
            }
        }
        // Each member gives its display points but the last one, which the next begins with.
        std::vector<double> loop;
        for (const auto& [c, reversed] : members) {
            const int32_t n = curves[c].pointCount;
            for (int32_t i = 0; i + 1 < n; ++i) {
                // With four points a reversed curve gives points 3, 2 and 1, leaving point 0 to
                // the next member.
                const double* p = curves[c].points + 2 * (reversed ? n - 1 - i : i);
                loop.push_back(p[0]), loop.push_back(p[1]);
            }
        }
        // A chain that does not come back to its first point is closed by a straight edge.
        if (startNumber != endNumber) loop.push_back(end[0]), loop.push_back(end[1]);
        // A loop holds two doubles per point and its point count must fit an int16_t. A chain left
        // out here keeps its curves marked, so they do not count towards tooManyLoops.
        if (loop.size() < 2 || loop.size() > 2 * 32767) continue;
        // The closing point counts too: left out, the next reading would move the loop again.
        for (size_t i = 0; i < loop.size(); i += 2)
            lowest[0] = std::min(lowest[0], loop[i]), lowest[1] = std::min(lowest[1], loop[i + 1]);
        loops.push_back(std::move(loop));
    }
    // Every curve with points is chained unless the loop limit ended the search, so one left over
    // means there were too many loops.
    if (tooManyLoops)
        for (int16_t c = 0; c < count; ++c)
            if (!chained[c] && curves[c].pointCount >= 1) *tooManyLoops = true;
    if (loops.empty()) return false;
    // All loops move by the same amount, which keeps holes in place within their material. With a
    // lowest corner of 10,20 the point 12,25 becomes 2,5.
    for (auto& loop : loops)
        for (size_t i = 0; i < loop.size(); i += 2) loop[i] -= lowest[0], loop[i + 1] -= lowest[1];
    // Largest first, by the largest distance between two of a loop's points.
    std::vector<std::pair<double, size_t>> sizes;
    for (size_t k = 0; k < loops.size(); ++k) {
        // A loop of a single point has no pair to measure and keeps this value, so it sorts last.
        double size = -1e29;
        const std::vector<double>& loop = loops[k];
        for (size_t i = 0; i < loop.size(); i += 2)
            for (size_t j = i + 2; j < loop.size(); j += 2) size = std::max(size, std::hypot(loop[j] - loop[i], loop[j + 1] - loop[i + 1]));
        sizes.push_back({size, k});
    }
    // The stable sort keeps loops of equal size in the order they were found.
    std::stable_sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int16_t> pointCounts;
    std::vector<double> points;
    for (const auto& [size, k] : sizes) {
        pointCounts.push_back((int16_t)(loops[k].size() / 2));
        points.insert(points.end(), loops[k].begin(), loops[k].end());
    }
    // No depths are passed, so nesting is worked out from the geometry.
    setFreeformSectionLoops(set, (int16_t)pointCounts.size(), pointCounts.data(), points.data(), nullptr);
    return true;
}

namespace {

// The sign of the turn a, b, c, zero within the tolerance.
int turnSign(const double* a, const double* b, const double* c, double tolerance) {
    // The cross product is twice the area of triangle a, b, c, so the tolerance is an area and not
    // a length.
    const double t = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    return t > tolerance ? 1 : t < -tolerance ? -1 : 0;
}

// Says that p lies on segment ab only when p is already known to be on the line through it;
// segmentsMeet asks after a zero turn.
bool withinBox(const double* a, const double* b, const double* p, double slack) {
    return p[0] >= std::min(a[0], b[0]) - slack && p[0] <= std::max(a[0], b[0]) + slack &&
           p[1] >= std::min(a[1], b[1]) - slack && p[1] <= std::max(a[1], b[1]) + slack;
}

// Closed segments ab and cd meet: they cross, or one's end lies on the other.
bool segmentsMeet(const double* a, const double* b, const double* c, const double* d, double tolerance, double slack) {
    // Segments whose boxes are apart by more than the slack cannot meet, which spares most pairs
    // the turn tests.
    if (std::max(a[0], b[0]) < std::min(c[0], d[0]) - slack || std::max(c[0], d[0]) < std::min(a[0], b[0]) - slack ||
        std::max(a[1], b[1]) < std::min(c[1], d[1]) - slack || std::max(c[1], d[1]) < std::min(a[1], b[1]) - slack)
        return false;
    const int d1 = turnSign(c, d, a, tolerance), d2 = turnSign(c, d, b, tolerance);
    const int d3 = turnSign(a, b, c, tolerance), d4 = turnSign(a, b, d, tolerance);
    // Each segment has its ends on opposite sides of the other. For 0,0 to 2,2 against 0,2 to 2,0
    // the signs are -1, 1 and 1, -1: a crossing. A zero sign means an end on the other's line,
    // settled by the box tests below.
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    return (d1 == 0 && withinBox(c, d, a, slack)) || (d2 == 0 && withinBox(c, d, b, slack)) ||
           (d3 == 0 && withinBox(a, b, c, slack)) || (d4 == 0 && withinBox(a, b, d, slack));
}

}  // namespace

// Compares edges within each loop as well as between loops. Touching counts as crossing, while a
// loop lying clear inside another does not.
bool freeformLoopsCross(const PropertySet* set) {
    if (!hasFreeformSection(set)) return false;
    double low[2] = {1e29, 1e29}, high[2] = {-1e29, -1e29};
    for (int16_t k = 0; k < set->outlineCount; ++k) {
        const double* ring = freeformLoopPoints(set, k);
        for (int16_t i = 0; i < set->outlineSizes[k]; ++i)
            for (int a = 0; a < 2; ++a) low[a] = std::min(low[a], ring[2 * i + a]), high[a] = std::max(high[a], ring[2 * i + a]);
    }
    const double extent = std::max(high[0] - low[0], high[1] - low[1]);
    // Both limits follow the section's size, so the answer does not depend on the units. An extent
    // of 100 gives a slack of 1e-7 and an area tolerance of 1e-8.
    const double slack = extent * 1e-9, tolerance = extent * extent * 1e-12;
    for (int16_t k = 0; k < set->outlineCount; ++k) {
        const double* ring = freeformLoopPoints(set, k);
        const int32_t n = set->outlineSizes[k];
        for (int16_t l = k; l < set->outlineCount; ++l) {
            const double* other = freeformLoopPoints(set, l);
            const int32_t m = set->outlineSizes[l];
            for (int32_t i = 0; i < n; ++i) {
                const double *a = ring + 2 * i, *b = ring + 2 * ((i + 1) % n);
                // Within one loop j starts after i, so each pair of edges is tested once. In a
                // four-sided loop only the two pairs of opposite edges remain.
                for (int32_t j = l == k ? i + 1 : 0; j < m; ++j) {
                    // A loop's edge meets its neighbours at their shared corner.
                    if (l == k && (j == i + 1 || (i == 0 && j == n - 1))) continue;
                    if (segmentsMeet(a, b, other + 2 * j, other + 2 * ((j + 1) % m), tolerance, slack)) return true;
                }
            }
        }
    }
    return false;
}

// Sums signed edge terms, so it relies on the senses set by setFreeformSectionLoops: clockwise
// holes subtract. Without a freeform section all constants are zero.
FreeformSectionConstants computeOutlineProperties(const PropertySet* set) {
    FreeformSectionConstants c = {};
    if (!hasFreeformSection(set)) return c;
    constexpr double third = 0.33333333333333, twoThirds = 0.66666666666667;
    double Ay = 0, Az = 0, My = 0, Mz = 0, Iyy = 0, Izz = 0;
    for (int16_t k = 0; k < set->outlineCount; ++k) {
        const double* ring = freeformLoopPoints(set, k);
        const int16_t n = set->outlineSizes[k];
        for (int16_t i = 0; i < n; ++i) {
            const double* p0 = ring + 2 * (i == 0 ? n - 1 : i - 1);
            const double* p1 = ring + 2 * i;
            const double z0 = p0[0], y0 = p0[1], z1 = p1[0], y1 = p1[1], dz = z1 - z0, dy = y1 - y0;
            c.perimeter += std::sqrt(dz * dz + dy * dy);
            // Ay and Az are the same area taken against the two axes, with opposite signs: the
            // counter-clockwise unit square gives 1 and -1. The perimeter includes the edges of
            // holes.
            Ay += 0.5 * (z0 + z1) * dy;
            Az += 0.5 * (y0 + y1) * dz;
            // The trapezoid is split into two triangles, with centroids at one and two thirds of
            // the edge's rise. The unit square's right edge gives 1/6 + 1/3 = 0.5.
            My += 0.5 * z0 * dy * (y0 + third * dy) + 0.5 * z1 * dy * (y0 + twoThirds * dy);
            Mz += 0.5 * y0 * dz * (z0 + third * dz) + 0.5 * y1 * dz * (z0 + twoThirds * dz);
            const double a = y0 + third * dy, b = y0 + twoThirds * dy, e = z0 + third * dz, f = z0 + twoThirds * dz;
            // Each triangle adds its area times its squared distance, plus its own inertia, base
            // times height cubed over 36. The unit square sums to 1/3, and the shift to the
            // centroid below leaves 1/3 - 1/4 = 1/12.
            Iyy += 0.5 * z0 * dy * a * a + z0 * dy * dy * dy / 36 + 0.5 * z1 * dy * b * b + z1 * dy * dy * dy / 36;
            Izz += 0.5 * y0 * dz * e * e + y0 * dz * dz * dz / 36 + 0.5 * y1 * dz * f * f + y1 * dz * dz * dz / 36;
        }
    }
    // Without area the centroid would divide by zero; only the perimeter is filled in then.
    if (Ay == 0 || Az == 0) return c;
    c.centroid[0] = Mz / Az, c.centroid[1] = My / Ay;
    c.inertiaZ = std::fabs(Iyy) - c.centroid[1] * c.centroid[1] * std::fabs(Ay);
    c.inertiaY = std::fabs(Izz) - c.centroid[0] * c.centroid[0] * std::fabs(Az);
    c.area = (std::fabs(Az) + std::fabs(Ay)) * 0.5;
    // A thin-walled estimate from the mean thickness 2 A / P.
    const double t = c.perimeter > 0 ? 2 * c.area / c.perimeter : 0.0;
    // A strip of 10 by 1 has area 10 and perimeter 22, so t is about 0.909 and the constant about
    // 2.75.
    c.torsionConstant = c.area * t * t * 0.333333;
    double low[2] = {1e29, 1e29}, high[2] = {-1e29, -1e29};
    for (int16_t k = 0; k < set->outlineCount; ++k) {
        const double* ring = freeformLoopPoints(set, k);
        for (int16_t i = 0; i < set->outlineSizes[k]; ++i)
            for (int a = 0; a < 2; ++a) low[a] = std::min(low[a], ring[2 * i + a]), high[a] = std::max(high[a], ring[2 * i + a]);
    }
    // The elastic moduli divide by the distance to the farthest point on either side of the
    // centroid.
    const double dz = std::max(high[0] - c.centroid[0], c.centroid[0] - low[0]);
    const double dy = std::max(high[1] - c.centroid[1], c.centroid[1] - low[1]);
    c.elasticModulusZ = dy > 0 ? c.inertiaZ / dy : 0.0;
    c.elasticModulusY = dz > 0 ? c.inertiaY / dz : 0.0;
    // The plastic neutral axes halve the area: bisection between the extreme coordinates.
    for (int16_t axis = 0; axis < 2; ++axis) {
        double lower = low[axis], upper = high[axis], at = c.centroid[axis];
        const double tolerance = (upper - lower) * 1e-6;
        for (int round = 0; round < 100; ++round) {
            double next;
            // More than half the area beyond the line means it must move to higher coordinates,
            // otherwise lower. The step halves each round, so about 20 rounds reach the tolerance;
            // the limit of 100 guarantees an end.
            if (areaBeyondLine(set, axis, at) > c.area * 0.5) lower = at, next = (upper + at) * 0.5;
            else upper = at, next = (lower + at) * 0.5;
            const bool settled = std::fabs(at - next) < tolerance;
            at = next;
            if (settled) break;
        }
        (axis == 0 ? c.plasticModulusY : c.plasticModulusZ) = plasticMomentAboutLine(set, axis, at);
    }
    return c;
}

namespace {

// Walks every edge (previous point to point) with e and g the previous and the current
// point's distance beyond the line, and db the edge's rise along the other axis.
template <typename Edge> void walkEdgesAcross(const PropertySet* set, int16_t axis, double c, double sign, Edge edge) {
    const int16_t other = (int16_t)(1 - axis);
    for (int16_t k = 0; k < set->outlineCount; ++k) {
        const double* ring = freeformLoopPoints(set, k);
        const int16_t n = set->outlineSizes[k];
        for (int16_t i = 0; i < n; ++i) {
            const double* p = ring + 2 * (i == 0 ? n - 1 : i - 1);
            const double* q = ring + 2 * i;
            // A sign of -1 makes the lower side count as beyond the line, while the rise keeps its
            // sign.
            edge(sign * (p[axis] - c), sign * (q[axis] - c), q[other] - p[other]);
        }
    }
}

}  // namespace

// Area of the section at coordinates above c along the axis. The sum is negative for one axis and
// positive for the other, hence the absolute value.
double areaBeyondLine(const PropertySet* set, int16_t axis, double c) {
    if (!hasFreeformSection(set)) return 0.0;
    double sum = 0.0;
    walkEdgesAcross(set, axis, c, 1.0, [&](double e, double g, double db) {
        if (e >= 0 && g >= 0) sum += 0.5 * (e + g) * db;
        else if (e < 0 && g >= 0) { if (g > 1e-6) sum += 0.5 * g * db * g / (g - e); }
        else if (g < 0 && e >= 0) { if (e > 1e-6) sum += 0.5 * e * db * e / (e - g); }
    });
    return std::fabs(sum);
}

// Adds the first moments of area of both sides without their signs, which is the plastic modulus
// when the line halves the area. The unit square about 0.5 gives 0.125 twice, so 0.25.
double plasticMomentAboutLine(const PropertySet* set, int16_t axis, double c) {
    if (!hasFreeformSection(set)) return 0.0;
    double total = 0.0;
    for (double sign : {1.0, -1.0}) {
        double sum = 0.0;
        walkEdgesAcross(set, axis, c, sign, [&](double e, double g, double db) {
            // This is half the squared distance integrated along the edge; for e = g = h it
            // becomes h * h * db / 2, the moment of a plain strip. Crossing edges are cut as in
            // areaBeyondLine.
            if (e >= 0 && g >= 0) sum += (e * e + e * g + g * g) * db / 6;
            else if (e < 0 && g >= 0) { if (g > 1e-6) sum += g * g * db * (g / (g - e)) / 6; }
            else if (g < 0 && e >= 0) { if (e > 1e-6) sum += e * e * db * (e / (e - g)) / 6; }
        });
        total += std::fabs(sum);
    }
    return total;
}
