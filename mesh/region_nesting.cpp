// Region nesting. A chain or free curve lies inside a region when its first end point
// off the region's boundary does; a region lies in another when one of its chains does.
// Regions first listed in every region around them are then pruned so that each lists
// only the regions directly inside it.
#include "mesh/region_nesting.h"

#include "mesh/mesh_regions.h"
#include "mesh/region_curve_graph.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

// Works out which chains, free curves and regions lie inside each region, then thins the region
// and chain lists level by level. nestMeshRegions resets the scratch maps and the tolerance, has
// findRegionContents fill the lists of each region, and only then prunes downwards from the
// regions that no other one lists. Underneath, an outline is turned into a plane frame and ray
// crossings are counted in locatePointInOutline. The steps hand results on through the maps and
// through closed and selected, flags that are rewritten at several steps and mean something only
// until the next reset.
double regionTolerance = 0;

namespace {

// Scratch marks of the nesting: curves (free when set), points (0 on the boundary of
// the region being filled).
std::map<const Curve*, uint8_t> curveMark;
// Keyed by the address a candidate holds as from or to. nestMeshRegions enters both with 1; an
// unknown key read through operator[] would appear with 0 and pass for a boundary point.
std::map<const void*, int32_t> pointCounter;
std::map<const void*, std::array<double, 3>> pointPlace;

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void unitCross3(const double* a, const double* b, double* out) {
    double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    double l = std::sqrt(dot3(r, r));
    for (int k = 0; k < 3; ++k) out[k] = l > 1e-300 ? r[k] / l : r[k];
}
void unit3(double* v) {
    double l = std::sqrt(dot3(v, v));
    if (l > 1e-300)
        for (int k = 0; k < 3; ++k) v[k] /= l;
}

const RegionCandidate& candidateOf(int32_t position) { return regionCandidateCurves[static_cast<size_t>(position)]; }

OutlinePoints outlineOf(const MeshRegion* region) {
    OutlinePoints outline;
    for (const auto& p : region->outline) outline.push_back({p[0], p[1], p[2]});
    return outline;
}

// One ray's test of an outline edge from a to b, as differences from the point:
// 1 crossing, 0 none, -1 degenerate; s is where along the edge it crosses. Rays 0 and 1
// run along the first axis forwards and backwards, 2 and 3 along the second.
int32_t testOutlineEdgeCrossing(const double* d1, const double* d2, int32_t ray, double* s, bool planeTest) {
    // Both ends must be off the point's plane by more than the tolerance for the edge to drop out,
    // so a slightly warped outline still counts.
    if (planeTest && std::fabs(d1[2]) > regionTolerance && std::fabs(d2[2]) > regionTolerance) return 0;
    int along = ray < 2 ? 0 : 1, across = 1 - along;
    bool forwards = ray % 2 == 0;
    if (forwards && d1[along] < 0 && d2[along] < 0) return 0;
    if (!forwards && d1[along] > 0 && d2[along] > 0) return 0;
    // An end exactly on the ray's line passes this test, so a crossing at an outline point is
    // reported by both edges that meet there.
    if ((d1[across] > 0 && d2[across] > 0) || (d1[across] < 0 && d2[across] < 0)) return 0;
    if (std::fabs(d2[across] - d1[across]) <= 1e-9) return -1;
    *s = -d1[across] / (d2[across] - d1[across]);
    // With d1 = (2, -1), d2 = (4, 3) and ray 0, s is 1 / 4 and x is 0.75 * 2 + 0.25 * 4 = 2.5,
    // ahead of the point: a crossing.
    double x = (1 - *s) * d1[along] + *s * d2[along];
    if (ray < 2) {
        if (x == 0) return -1;
        return (forwards ? x > 0 : x < 0) ? 1 : 0;
    }
    return (forwards ? x > 0 : x < 0) ? 1 : 0;
}

// Whether the point, in the outline's frame, lies on one of its edges: a slit or free
// curve may end on a side without meeting it at a point of the graph.
bool isOnOutline(const OutlinePoints& mapped, const double* q) {
    double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};
    for (const auto& p : mapped)
        for (int k = 0; k < 2; ++k) low[k] = std::min(low[k], p[k]), high[k] = std::max(high[k], p[k]);
    double tolerance = 1e-3 * std::max(high[0] - low[0], high[1] - low[1]);
    for (size_t i = 0; i < mapped.size(); ++i) {
        const auto& a = mapped[i];
        const auto& b = mapped[(i + 1) % mapped.size()];
        double ex = b[0] - a[0], ey = b[1] - a[1], length = ex * ex + ey * ey;
        // Clamping t measures to the segment, not to its line; length holds the squared length.
        // For the edge (0, 0) to (10, 0) and q = (4, 0.005), t is 40 / 100 = 0.4 and the distance
        // 0.005, within the tolerance 0.01 of an outline 10 across.
        double t = length > 0 ? std::max(0.0, std::min(1.0, ((q[0] - a[0]) * ex + (q[1] - a[1]) * ey) / length)) : 0;
        double dx = a[0] + t * ex - q[0], dy = a[1] + t * ey - q[1];
        if (std::sqrt(dx * dx + dy * dy) <= tolerance) return true;
    }
    return false;
}

// The curve ends, start points first; points on the region's boundary are skipped and
// the first other one decides. A point on an outline edge decides nothing either; when
// no end decides, the middle display point of the first curve does.
bool areEndsInsideRegion(const std::vector<const void*>& ends, const std::vector<std::vector<double>>& middleOf,
                         const OutlinePoints& mapped, const double frame[3][3]) {
    // A point over an edge is undecided only while it is also near the outline's plane, because
    // isOnOutline ignores depth. For an empty outline isOnOutline is false, so mapped[0] is not
    // read and the answer is outside.
    auto locate = [&](const double* p, bool* decided) {
        double q[3];
        for (int r = 0; r < 3; ++r) q[r] = dot3(frame[r], p);
        *decided = !isOnOutline(mapped, q) || std::fabs(q[2] - mapped[0][2]) > regionTolerance;
        return locatePointInOutline(mapped, q, true) == 1;
    };
    bool skipped = false;
    for (const void* point : ends) {
        if (pointCounter[point] == 0) continue;
        auto at = pointPlace.find(point);
        if (at == pointPlace.end()) continue;
        bool decided = false;
        bool inside = locate(at->second.data(), &decided);
        if (decided) return inside;
        skipped = true;
    }
    // With nothing undecided, the ends were all on the region's boundary or without a place, which
    // counts as outside. This keeps a region's own boundary chains out of its contents.
    if (!skipped || middleOf.size() < 2) return false;
    std::vector<double> middle = middleOf[middleOf.size() / 2];
    if (middleOf.size() == 2)
        for (int k = 0; k < 3; ++k) middle[k] = 0.5 * (middleOf[0][k] + middleOf[1][k]);
    bool decided = false;
    // The call has to stand first, since it sets decided. A midpoint that falls on an edge again
    // counts as outside.
    return locate(middle.data(), &decided) && decided;
}

std::vector<const void*> endsOf(const RegionChain* chain) {
    std::vector<const void*> ends;
    for (int32_t position : chain->curves) ends.push_back(candidateOf(position).from), ends.push_back(candidateOf(position).to);
    return ends;
}

// The whole list gets the mark first and the curves used by chains are cleared afterwards, which
// leaves the mark on free curves only.
void markChainCurves(uint8_t freeMark) {
    for (const RegionCandidate& c : regionCandidateCurves) curveMark[c.curve] = freeMark;
    for (const RegionChain* chain : meshRegionChainList)
        for (int32_t position : chain->curves) curveMark[candidateOf(position).curve] = 0;
}

void countRegionUses() {
    for (RegionChain* chain : meshRegionChainList) chain->regionUses = 0;
    for (MeshRegion* r : meshRegionList)
        for (RegionChain* chain : r->boundaryChains) ++chain->regionUses;
}

void computeRegionBox(MeshRegion* region) {
    for (int k = 0; k < 3; ++k) region->boxMinimum[k] = 1e29, region->boxMaximum[k] = -1e29;
    auto extend = [&](const std::vector<std::vector<double>>& points) {
        for (const auto& p : points)
            for (int k = 0; k < 3; ++k)
                region->boxMinimum[k] = std::min(region->boxMinimum[k], p[k]),
                region->boxMaximum[k] = std::max(region->boxMaximum[k], p[k]);
    };
    for (const RegionChain* chain : region->boundaryChains)
        for (int32_t position : chain->curves) extend(candidateOf(position).points);
}

// Appends to innerCurves and innerRegions, so nestMeshRegions must have emptied them, and
// regionUses and the boxes of all regions must be ready.
void findRegionContents(MeshRegion* region) {
    OutlinePoints outline = outlineOf(region);
    double frame[3][3];
    computeRegionFrame(outline, frame);
    OutlinePoints mapped = transformRegionOutline(outline, frame);
    // closed is a scratch flag here: 1 remains on chains that bound fewer than two regions and do
    // not bound this one. Only those can become innerChains.
    for (RegionChain* chain : meshRegionChainList) chain->closed = 1;
    for (RegionChain* chain : meshRegionChainList)
        if (chain->regionUses >= 2) chain->closed = 0;
    for (RegionChain* chain : region->boundaryChains) chain->closed = 0;
    markChainCurves(1);
    // Undoes the zeros left by the region handled before, then zeroes the ends on this region's
    // boundary.
    for (auto& [point, count] : pointCounter) count = 1;
    for (const RegionChain* chain : region->boundaryChains)
        for (const void* end : endsOf(chain)) pointCounter[end] = 0;
    std::vector<RegionChain*> faced, shared;
    for (RegionChain* chain : meshRegionChainList) {
        if (!areEndsInsideRegion(endsOf(chain), candidateOf(chain->curves.front()).points, mapped, frame)) continue;
        (chain->closed == 1 ? faced : shared).push_back(chain);
    }
    region->innerChains = faced;
    for (const RegionCandidate& c : regionCandidateCurves)
        if (curveMark[c.curve] && areEndsInsideRegion({c.from, c.to}, c.points, mapped, frame))
            region->innerCurves.push_back(c.curve);
    // From here closed means inside this region, shared chains included, so a region bounded only
    // by shared chains is still found.
    for (RegionChain* chain : meshRegionChainList) chain->closed = 0;
    for (RegionChain* chain : faced) chain->closed = 1;
    for (RegionChain* chain : shared) chain->closed = 1;
    for (MeshRegion* q : meshRegionList) {
        if (q == region) continue;
        bool inside = false;
        for (const RegionChain* chain : q->boundaryChains) inside = inside || chain->closed == 1;
        // A region already claimed by another is taken again only if both are flat across the same
        // axis. Otherwise the first claimant in the order of meshRegionList keeps it.
        if (!inside || !(areRegionsFlatAlongSameAxis(region, q) || !q->insideAnother)) continue;
        q->insideAnother = 1;
        region->innerRegions.push_back(q);
    }
}

// Depths are bounded by the region count, in case two regions were found inside each other.
void unmarkNestedContents(MeshRegion* region, size_t depth) {
    if (depth > meshRegionList.size()) return;
    // Clears the regions listed by this one, not this one itself. If A lists B and C, and B lists
    // C, the call for B clears selected on C, and A keeps only B.
    for (MeshRegion* inner : region->innerRegions) {
        inner->selected = 0;
        for (const Curve* c : inner->innerCurves) curveMark[c] = 0;
        unmarkNestedContents(inner, depth + 1);
    }
}

// Takes the mark off chains that belong to deeper levels, so they drop out of the outer region's
// innerChains. seen lets each region in once, which also ends the recursion when two regions list
// each other.
void clearNestedChainMarks(MeshRegion* region, std::set<MeshRegion*>& seen) {
    for (MeshRegion* c : region->innerRegions) {
        if (!seen.insert(c).second) continue;
        for (RegionChain* chain : c->boundaryChains)
            if (!c->selected || chain->regionUses != 1) chain->closed = 0;
        for (RegionChain* chain : c->innerChains) chain->closed = 0;
        clearNestedChainMarks(c, seen);
    }
}

// The inner regions are thinned first. Their calls use the same flags as this one, so selected,
// curveMark and closed are set only after the recursion has returned.
void pruneRegionNesting(MeshRegion* region, size_t depth) {
    if (depth > meshRegionList.size()) return;
    for (MeshRegion* inner : region->innerRegions) pruneRegionNesting(inner, depth + 1);
    for (const Curve* c : region->innerCurves) curveMark[c] = 1;
    // All inner regions must be selected before the first unmarking; in a single loop, a region
    // ruled out by an earlier one would be selected again.
    for (MeshRegion* inner : region->innerRegions) inner->selected = 1;
    for (MeshRegion* inner : region->innerRegions) unmarkNestedContents(inner, depth + 1);
    std::vector<Curve*> curves;
    for (Curve* c : region->innerCurves)
        if (curveMark[c]) curves.push_back(c);
    region->innerCurves = curves;
    std::vector<MeshRegion*> regions;
    for (MeshRegion* inner : region->innerRegions)
        if (inner->selected) regions.push_back(inner);
    region->innerRegions = regions;
    countRegionUses();
    // Chains start as kept and lose the mark when they belong to something deeper. Of those
    // bounding a direct inner region, the ones with a single use stay: they edge the holes of this
    // region.
    for (RegionChain* chain : region->innerChains) chain->closed = 1;
    std::set<MeshRegion*> seen;
    for (MeshRegion* inner : region->innerRegions) clearNestedChainMarks(inner, seen);
    for (MeshRegion* c : region->innerRegions) {
        for (RegionChain* chain : c->boundaryChains)
            if (!c->selected || chain->regionUses != 1) chain->closed = 0;
        for (RegionChain* chain : c->innerChains) chain->closed = 0;
    }
    std::vector<RegionChain*> chains;
    for (RegionChain* chain : region->innerChains)
        if (chain->closed == 1) chains.push_back(chain);
    region->innerChains = chains;
}

}  // namespace

// Measures the outline in the frame found so far and improves it, for up to four passes or until
// the outline is flat across one axis. An empty outline gives the identity.
void computeRegionFrame(const OutlinePoints& outline, double frame[3][3]) {
    double current[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int pass = 0; pass < 4 && !outline.empty(); ++pass) {
        OutlinePoints mapped = transformRegionOutline(outline, current);
        double low[3], high[3];
        size_t lowAt[3] = {0, 0, 0}, highAt[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) low[k] = high[k] = mapped[0][k];
        for (size_t i = 1; i < mapped.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                if (mapped[i][k] < low[k]) low[k] = mapped[i][k], lowAt[k] = i;
                if (mapped[i][k] > high[k]) high[k] = mapped[i][k], highAt[k] = i;
            }
        int big = 0, small = 0;
        for (int k = 1; k < 3; ++k) {
            if (high[k] - low[k] > high[big] - low[big]) big = k;
            if (high[k] - low[k] < high[small] - low[small]) small = k;
        }
        // Both searches end on the same axis only when all extents are equal; the three roles
        // still need different axes.
        if (small == big) small = (big + 2) % 3;
        int other = 0;
        while (other == big || other == small) ++other;
        double rows[3][3] = {};
        // For an outline in the plane x = 5, 10 long in y and 4 in z, big is 1 and small is 0: row
        // 0 becomes y, row 2 x, and row 1, their cross product, z.
        bool flat = high[small] - low[small] < 0.001 * (high[big] - low[big]);
        if (flat) {
            rows[0][big] = 1, rows[2][small] = 1;
            unitCross3(rows[2], rows[0], rows[1]);
        } else {
            for (int k = 0; k < 3; ++k) {
                // Chords between the extreme points along the two larger axes run close to the
                // outline's plane, so their cross product gives a better normal for the next pass.
                rows[0][k] = mapped[lowAt[big]][k] - mapped[highAt[big]][k];
                rows[1][k] = mapped[lowAt[other]][k] - mapped[highAt[other]][k];
            }
            unit3(rows[0]), unit3(rows[1]);
            // Chords within about 26 degrees of parallel give a poor normal. Row 1 is rebuilt at
            // right angles to row 0, with its smallest component o left at zero: (0.8, 0.6, 0)
            // leads to (-0.6, 0.8, 0).
            if (std::fabs(dot3(rows[0], rows[1])) > 0.9) {
                int o = 0;
                for (int k = 1; k < 3; ++k)
                    if (std::fabs(rows[0][k]) < std::fabs(rows[0][o])) o = k;
                int u = (o + 1) % 3, w = (o + 2) % 3;
                double a = -rows[0][w], b = rows[0][u], l = std::sqrt(a * a + b * b);
                rows[1][o] = 0, rows[1][u] = l > 0 ? a / l : 0, rows[1][w] = l > 0 ? b / l : 0;
            }
            unitCross3(rows[0], rows[1], rows[2]);
            unitCross3(rows[2], rows[0], rows[1]);
        }
        // The rows were found inside the current frame, so they are multiplied onto it to be
        // expressed in the original axes.
        double next[3][3];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) next[r][k] = rows[r][0] * current[0][k] + rows[r][1] * current[1][k] + rows[r][2] * current[2][k];
        std::copy(&next[0][0], &next[0][0] + 9, &current[0][0]);
        if (flat) break;
    }
    std::copy(&current[0][0], &current[0][0] + 9, &frame[0][0]);
}

// Turns the points without shifting them: the third coordinate is measured from the origin, so
// distances from the plane need the outline's own third coordinate as reference.
OutlinePoints transformRegionOutline(const OutlinePoints& outline, const double frame[3][3]) {
    OutlinePoints mapped;
    for (const auto& p : outline) mapped.push_back({dot3(frame[0], p.data()), dot3(frame[1], p.data()), dot3(frame[2], p.data())});
    return mapped;
}

namespace {

// Where the outline's crossings nearest the point along the four rays lie, at their
// interpolated depths; one nearer than 1e-6 gives its own depth.
double interpolateOutlineDepth(const OutlinePoints& outline, const double* q) {
    size_t n = outline.size();
    double weighted = 0, weights = 0;
    for (int32_t ray = 0; ray < 4; ++ray) {
        int along = ray < 2 ? 0 : 1;
        double nearest = 1e300, nearestDepth = 0;
        for (size_t i = 0; i < n; ++i) {
            const auto& a = outline[i];
            const auto& b = outline[(i + 1) % n];
            double d1[3] = {a[0] - q[0], a[1] - q[1], a[2] - q[2]}, d2[3] = {b[0] - q[0], b[1] - q[1], b[2] - q[2]};
            double s = 0.5;
            if (testOutlineEdgeCrossing(d1, d2, ray, &s, false) != 1) continue;
            double distance = std::fabs((1 - s) * d1[along] + s * d2[along]);
            if (distance < nearest) nearest = distance, nearestDepth = (1 - s) * a[2] + s * b[2];
        }
        if (nearest == 1e300) continue;
        if (nearest < 1e-6) return nearestDepth;
        // Crossings 1 and 3 away with depths 10 and 20 give (10 / 1 + 20 / 3) / (1 + 1 / 3) =
        // 12.5, closer to the nearer one.
        weighted += nearestDepth / nearest;
        weights += 1 / nearest;
    }
    return weights > 0 ? weighted / weights : 0;
}

}  // namespace

// The first usable ray with an even count settles the point as outside; to be inside, it must get
// an odd count from each usable ray. Degenerate rays have no say. An empty outline contains
// nothing.
int32_t locatePointInOutline(const OutlinePoints& outline, const double* q, bool planeTest, double* depth) {
    size_t n = outline.size();
    if (n == 0) return 0;
    for (int32_t ray = 0; ray < 4; ++ray) {
        int across = ray < 2 ? 1 : 0;
        int32_t crossings = 0;
        bool degenerate = false, firstAtStart = false, lastAtEnd = false;
        bool previousAtEnd = false;
        for (size_t i = 0; i < n && !degenerate; ++i) {
            const auto& a = outline[i];
            const auto& b = outline[(i + 1) % n];
            double d1[3] = {a[0] - q[0], a[1] - q[1], a[2] - q[2]}, d2[3] = {b[0] - q[0], b[1] - q[1], b[2] - q[2]};
            double s = 0.5;
            int32_t r = testOutlineEdgeCrossing(d1, d2, ray, &s, planeTest);
            if (r < 0) degenerate = true;
            if (r != 1) {
                previousAtEnd = false;
                continue;
            }
            bool atStart = s < 0.001, atEnd = s > 0.999;
            if (i == 0) firstAtStart = atStart;
            if (i == n - 1) lastAtEnd = atEnd;
            // Through an outline point: once when the outline passes, twice when it turns back.
            if (previousAtEnd && atStart) {
                const auto& before = outline[(i + n - 1) % n];
                if ((a[across] - before[across]) * (b[across] - a[across]) < 0) ++crossings;
            } else {
                ++crossings;
            }
            previousAtEnd = atEnd;
        }
        if (degenerate) continue;
        // The first and last edges meet at outline[0], but the loop counted each without regard to
        // the other. Where the outline passes through the ray, one count is taken back; where it
        // turns back, both stand.
        if (firstAtStart && lastAtEnd) {
            const auto& before = outline[n - 1];
            const auto& a = outline[0];
            const auto& b = outline[1 % n];
            if ((a[across] - before[across]) * (b[across] - a[across]) >= 0) --crossings;
        }
        if (crossings % 2 == 0) return 0;
    }
    // The same for every ray that finds the point inside, so taken once.
    if (!planeTest && depth) *depth = interpolateOutlineDepth(outline, q);
    return 1;
}

// Uses none of the scratch maps, so it leaves a nesting undisturbed, but its plane test reads
// regionTolerance, which nestMeshRegions sets.
bool isCurveMidpointInsideRegion(const MeshRegion* region, const Curve* curve) {
    OutlinePoints outline = outlineOf(region);
    double frame[3][3];
    computeRegionFrame(outline, frame);
    OutlinePoints mapped = transformRegionOutline(outline, frame);
    std::vector<std::vector<double>> points = displayPoints(curve);
    if (points.size() < 2 || mapped.size() < 3) return false;
    std::vector<double> p = points[(points.size() + 1) / 2 - 1];
    if (points.size() == 2)
        for (int k = 0; k < 3; ++k) p[k] = 0.5 * (points[0][k] + points[1][k]);
    double q[3];
    for (int r = 0; r < 3; ++r) q[r] = dot3(frame[r], p.data());
    return locatePointInOutline(mapped, q, true) != 0;
}

// Compares extents, not positions, so regions in parallel planes match too. With a largest extent
// of 100, thicknesses of 0.05 and 0.02 along one axis are both below 0.1 and match.
bool areRegionsFlatAlongSameAxis(const MeshRegion* r, const MeshRegion* q) {
    double e = 0;
    for (int k = 0; k < 3; ++k)
        e = std::max({e, r->boxMaximum[k] - r->boxMinimum[k], q->boxMaximum[k] - q->boxMinimum[k]});
    for (int k = 0; k < 3; ++k) {
        double a = r->boxMaximum[k] - r->boxMinimum[k], b = q->boxMaximum[k] - q->boxMinimum[k];
        if (a < 0.001 * e && b < 0.001 * e && std::fabs(a - b) < 0.001 * e) return true;
    }
    return false;
}

void nestMeshRegions() {
    pointPlace.clear();
    pointCounter.clear();
    curveMark.clear();
    double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    for (const RegionCandidate& c : regionCandidateCurves) {
        for (const auto& p : c.points)
            for (int k = 0; k < 3; ++k) low[k] = std::min(low[k], p[k]), high[k] = std::max(high[k], p[k]);
        pointCounter[c.from] = pointCounter[c.to] = 1;
        if (c.points.empty()) continue;
        pointPlace[c.from] = {c.points.front()[0], c.points.front()[1], c.points.front()[2]};
        pointPlace[c.to] = {c.points.back()[0], c.points.back()[1], c.points.back()[2]};
    }
    double extent = 0;
    for (int k = 0; k < 3 && !regionCandidateCurves.empty(); ++k) extent = std::max(extent, high[k] - low[k]);
    // Curves spanning 200 at most along an axis give a tolerance of 10.
    regionTolerance = 0.05 * extent;
    markChainCurves(1);
    countRegionUses();
    for (MeshRegion* r : meshRegionList) {
        computeRegionBox(r);
        r->innerRegions.clear(), r->innerChains.clear(), r->innerCurves.clear();
        r->insideAnother = 0;
    }
    // Needs the loop above finished for all regions: it reads the boxes of other regions and sets
    // insideAnother on them, which a later reset would erase.
    for (MeshRegion* r : meshRegionList) findRegionContents(r);
    for (MeshRegion* r : meshRegionList) r->selected = 1;
    for (MeshRegion* r : meshRegionList)
        for (MeshRegion* inner : r->innerRegions) inner->selected = 0;
    // Collected before pruning starts, because pruneRegionNesting rewrites selected.
    std::vector<MeshRegion*> outermost;
    for (MeshRegion* r : meshRegionList)
        if (r->selected) outermost.push_back(r);
    for (MeshRegion* r : outermost) pruneRegionNesting(r, 0);
}
