// Terrain meshing through the plane-region mesher. The contours are split where they
// cross the boundary, the pieces outside dropped and the rest cut back from the boundary,
// then divided at the boundary's size into free lines of nodes inside the region; the
// crossings give the boundary nodes their elevations.
#include "mesh/relief_mesh.h"

#include "mesh/auto_meshing.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_mesher.h"
#include "mesh/relief_heights.h"
#include "model/model_records.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

// Carries one terrain run through two hooks of the curve mesher. generateTerrainMesh resets
// theRun, copies and adjusts the contours, then hands over prepareTerrainRegion for after loading
// and giveTerrainElevations for before the commit. The first flattens the region nodes, appends
// the contour curves to regionCurves and records known elevations in fixedLevels; the second finds
// those nodes again by pointer and spreads their values to the rest. Both hooks work on the one
// theRun, so a run has to end before the next begins.
TerrainMeshRun theRun;

using Point = std::array<double, 2>;

// Proper or touching crossing of p-q and r-s; t along p-q, u along r-s.
bool crossAt(const Point& p, const Point& q, const Point& r, const Point& s, double* t, double* u) {
    // Cross product of the two directions. Near zero means parallel, which counts as no crossing
    // even when the segments lie on one line. With p (0,0), q (4,0), r (1,-1), s (1,1) it is 8,
    // giving t = 0.25 and u = 0.5.
    double d = (q[0] - p[0]) * (s[1] - r[1]) - (q[1] - p[1]) * (s[0] - r[0]);
    if (std::fabs(d) < 1e-15) return false;
    double a = ((r[0] - p[0]) * (s[1] - r[1]) - (r[1] - p[1]) * (s[0] - r[0])) / d;
    double b = ((r[0] - p[0]) * (q[1] - p[1]) - (r[1] - p[1]) * (q[0] - p[0])) / d;
    // Both ends are included, so a contour that just touches a boundary node counts. On false, t
    // and u are left unwritten.
    if (a < 0 || a > 1 || b < 0 || b > 1) return false;
    *t = a, *u = b;
    return true;
}

Point planOf(const RegionNode* n) { return {n->coordinates[0], n->coordinates[1]}; }

struct Segment {
    Point a, b;
};

// Reads the first boundaryCurveCount curves, so contour curves appended later do not become
// boundary.
std::vector<Segment> boundarySegments() {
    std::vector<Segment> segments;
    for (size_t c = 0; c < theRun.boundaryCurveCount; ++c) {
        const auto& nodes = regionCurves[c].nodes;
        for (size_t i = 1; i < nodes.size(); ++i) segments.push_back({planOf(nodes[i - 1]), planOf(nodes[i])});
    }
    return segments;
}

// Even-odd test with a ray towards larger x, so holes come out as outside. An edge counts when its
// ends lie on different sides of the ray's height; this takes a shared vertex once and skips level
// edges, which would divide by zero.
bool insideBoundary(const Point& p, const std::vector<Segment>& segments) {
    bool inside = false;
    for (const Segment& s : segments)
        if ((s.a[1] > p[1]) != (s.b[1] > p[1]) && p[0] < (s.b[0] - s.a[0]) * (p[1] - s.a[1]) / (s.b[1] - s.a[1]) + s.a[0]) inside = !inside;
    return inside;
}

double distanceToBoundary(const Point& p, const std::vector<Segment>& segments) {
    double best = 1e300;
    for (const Segment& s : segments) {
        double dx = s.b[0] - s.a[0], dy = s.b[1] - s.a[1], l2 = dx * dx + dy * dy;
        // The clamp holds the foot of the perpendicular on the segment; a segment of zero length
        // is treated as its first point.
        double t = l2 > 0 ? std::clamp(((p[0] - s.a[0]) * dx + (p[1] - s.a[1]) * dy) / l2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(p[0] - s.a[0] - t * dx, p[1] - s.a[1] - t * dy));
    }
    return best;
}

double polylineLength(const std::vector<Point>& points) {
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i) length += std::hypot(points[i][0] - points[i - 1][0], points[i][1] - points[i - 1][1]);
    return length;
}

// Compares different contours pairwise, not a contour with itself, and stops at the first crossing
// or touch.
bool contoursOverlap(const std::vector<TerrainContour>& contours) {
    double t, u;
    for (size_t i = 0; i < contours.size(); ++i)
        for (size_t j = i + 1; j < contours.size(); ++j)
            for (size_t a = 1; a < contours[i].points.size(); ++a)
                for (size_t b = 1; b < contours[j].points.size(); ++b)
                    if (crossAt(contours[i].points[a - 1], contours[i].points[a], contours[j].points[b - 1], contours[j].points[b], &t, &u))
                        return true;
    return false;
}

// Every boundary node with a crossing on both sides along its curve takes the level between.
void measureCrossings() {
    for (size_t c = 0; c < theRun.boundaryCurveCount; ++c) {
        const auto& nodes = regionCurves[c].nodes;
        // Distance along the curve at each node, the common scale on which nodes and crossings are
        // compared.
        std::vector<double> position{0};
        for (size_t i = 1; i < nodes.size(); ++i)
            position.push_back(position.back() + std::hypot(nodes[i]->coordinates[0] - nodes[i - 1]->coordinates[0],
                                                            nodes[i]->coordinates[1] - nodes[i - 1]->coordinates[1]));
        std::vector<BoundaryCrossing> crossings;
        // Uses the whole contours, since the pieces are cut back from the boundary and would not
        // reach it.
        for (const TerrainContour& contour : theRun.contours)
            for (size_t k = 1; k < contour.points.size(); ++k)
                for (size_t i = 1; i < nodes.size(); ++i) {
                    double t, u;
                    // With nodes at 0, 2 and 5, a crossing at t = 0.5 on the second side lies at 2
                    // + 0.5 * 3 = 3.5.
                    if (crossAt(planOf(nodes[i - 1]), planOf(nodes[i]), contour.points[k - 1], contour.points[k], &t, &u))
                        crossings.push_back({position[i - 1] + t * (position[i] - position[i - 1]), contour.level});
                }
        theRun.crossingCount += static_cast<int32_t>(crossings.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            double elevation;
            // A node without an interpolated level stays out of fixedLevels and is left for the
            // spreading to fill.
            if (interpolateBoundaryElevation(measureBoundaryCrossings(position[i], crossings), &elevation))
                theRun.fixedLevels[nodes[i]] = elevation;
        }
    }
}

// The point on a-b (a kept, b too near) at the clearance from the boundary.
Point cutPoint(const Point& a, const Point& b, double clearance, const std::vector<Segment>& segments) {
    // Bisection: lo stays on a point that has the clearance and hi on one that lacks it. Returning
    // lo keeps the result on the permitted side.
    double lo = 0, hi = 1;
    for (int k = 0; k < 50; ++k) {
        double m = 0.5 * (lo + hi);
        Point p{a[0] + m * (b[0] - a[0]), a[1] + m * (b[1] - a[1])};
        (distanceToBoundary(p, segments) >= clearance ? lo : hi) = m;
    }
    return {a[0] + lo * (b[0] - a[0]), a[1] + lo * (b[1] - a[1])};
}

// The contour with points at most the step apart (its own points kept).
std::vector<Point> resample(const std::vector<Point>& points, double step) {
    std::vector<Point> dense{points.front()};
    for (size_t i = 1; i < points.size(); ++i) {
        double length = std::hypot(points[i][0] - points[i - 1][0], points[i][1] - points[i - 1][1]);
        // At least one part, so repeated points survive and the division below is defined. A side
        // of 2.5 at step 1 gives 3 parts.
        int parts = std::max(1, static_cast<int>(std::ceil(length / step)));
        for (int k = 1; k <= parts; ++k) {
            double t = static_cast<double>(k) / parts;
            dense.push_back({points[i - 1][0] + t * (points[i][0] - points[i - 1][0]), points[i - 1][1] + t * (points[i][1] - points[i - 1][1])});
        }
    }
    return dense;
}

// The parts of each contour inside the region, clear of the boundary by the clearance;
// those shorter than the size go.
void cutContoursToRegion(const std::vector<Segment>& segments) {
    double clearance = contourClearanceRatio * theRun.size;
    for (const TerrainContour& contour : theRun.contours) {
        // The step is well below the clearance of 0.7 sizes. A neighbour of a kept point is thus
        // still at least 0.6 sizes from the boundary and on the same side, which lets cutPoint
        // test distance alone.
        std::vector<Point> p = resample(contour.points, 0.1 * theRun.size);
        std::vector<uint8_t> keep(p.size());
        for (size_t i = 0; i < p.size(); ++i) keep[i] = insideBoundary(p[i], segments) && distanceToBoundary(p[i], segments) >= clearance;
        // A closed contour that is clear throughout goes in whole, with its own points and closed
        // flag and without the length test.
        if (contour.closed && std::all_of(keep.begin(), keep.end(), [](uint8_t k) { return k != 0; })) {
            theRun.pieces.push_back(contour);
            continue;
        }
        std::vector<Point> run;
        // Stores the run as an open piece if it is long enough, and empties it in either case so
        // that the next run starts afresh.
        auto finish = [&]() {
            if (run.size() >= 2 && polylineLength(run) >= theRun.size) theRun.pieces.push_back({contour.level, run, 0});
            run.clear();
        };
        for (size_t i = 0; i < p.size(); ++i) {
            if (!keep[i]) continue;
            // An empty run past the first point means the previous point was dropped, so the piece
            // begins at the cut between them. A contour that starts inside needs no cut there.
            if (run.empty() && i > 0) run.push_back(cutPoint(p[i], p[i - 1], clearance, segments));
            run.push_back(p[i]);
            if (i + 1 < p.size() && !keep[i + 1]) {
                run.push_back(cutPoint(p[i], p[i + 1], clearance, segments));
                finish();
            }
        }
        // Closes a run that reaches the contour's last point; an empty run adds nothing.
        finish();
    }
}

// Size callback for placeContourStations: the same size wherever it is asked.
double contourSize(const double*) { return theRun.size; }

// Hook run after the region is loaded. The order matters: flatten the nodes, derive the size, then
// measure and cut, because the later steps work on plan coordinates and scale with the size.
bool prepareTerrainRegion() {
    int16_t axis = terrainContourSet().elevationAxis;
    theRun.boundaryCurveCount = regionCurves.size();
    // Curves share nodes at their ends; the set makes the axis change happen once per node, as a
    // second one would scramble the coordinates.
    std::unordered_set<RegionNode*> moved;
    double lengths = 0;
    int32_t sides = 0;
    for (RegionCurve& curve : regionCurves)
        for (size_t i = 0; i < curve.nodes.size(); ++i) {
            RegionNode* n = curve.nodes[i];
            if (moved.insert(n).second) {
                dropElevationAxis(n->coordinates, axis);
                n->coordinates[2] = 0;
            }
        }
    // A separate loop, so that lengths are taken after all nodes are in the plan frame.
    for (RegionCurve& curve : regionCurves)
        for (size_t i = 1; i < curve.nodes.size(); ++i)
            lengths += std::hypot(curve.nodes[i]->coordinates[0] - curve.nodes[i - 1]->coordinates[0],
                                  curve.nodes[i]->coordinates[1] - curve.nodes[i - 1]->coordinates[1]),
                ++sides;
    // The mean side length: a perimeter of 12 in 24 sides gives 0.5. Without sides it falls back
    // to 1.
    theRun.size = sides > 0 ? lengths / sides : 1;
    if (contoursOverlap(theRun.contours)) {
        reportNotice("Overlapping contour lines");
        return false;
    }
    measureCrossings();
    std::vector<Segment> segments = boundarySegments();
    cutContoursToRegion(segments);
    for (size_t k = 0; k < theRun.pieces.size(); ++k) {
        const auto& piece = theRun.pieces[k].points;
        bool tooMany = false;
        std::vector<double> stations = placeContourStations(piece, contourSize, autoMeshElementOrder,
                                                            autoMeshElementShape == autoShapeQuadrilaterals, &tooMany);
        // A notice alone; the stations returned are still used.
        if (tooMany) reportNotice("Too many contour nodes.");
        std::vector<double> cumulative{0};
        for (size_t i = 1; i < piece.size(); ++i)
            cumulative.push_back(cumulative.back() + std::hypot(piece[i][0] - piece[i - 1][0], piece[i][1] - piece[i - 1][1]));
        // Closure is judged by the end points, so it does not depend on the piece's flag.
        bool closed = std::fabs(piece.front()[0] - piece.back()[0]) <= 1e-6 && std::fabs(piece.front()[1] - piece.back()[1]) <= 1e-6;
        double level = theRun.pieces[k].level;
        RegionCurve curve{};
        // Moves forward only, which relies on the stations coming in ascending order.
        size_t segment = 1;
        for (size_t j = 0; j < stations.size(); ++j) {
            if (closed && j + 1 == stations.size()) {
                // The last station of a loop is its first point again; reusing that node joins the
                // ends instead of leaving two nodes in one place.
                curve.nodes.push_back(curve.nodes.front());
                break;
            }
            while (segment + 1 < piece.size() && cumulative[segment] < stations[j]) ++segment;
            double span = cumulative[segment] - cumulative[segment - 1];
            // With cumulative lengths 0, 3, 5 and a station at 4, segment is 2 and t = (4 - 3) / 2
            // = 0.5. The clamp absorbs rounding at the ends.
            double t = span > 0 ? std::clamp((stations[j] - cumulative[segment - 1]) / span, 0.0, 1.0) : 0.0;
            double xyz[3] = {(1 - t) * piece[segment - 1][0] + t * piece[segment][0], (1 - t) * piece[segment - 1][1] + t * piece[segment][1], 0};
            RegionNode* node = createRegionNode(xyz);
            theRun.fixedLevels[node] = level;
            curve.nodes.push_back(node);
            ++theRun.contourNodeCount;
        }
        regionCurves.push_back(curve);
    }
    return true;
}

// Hook run before the commit. Elevations are set and spread while coordinate 2 is still the
// height, and the axes are restored afterwards.
void giveTerrainElevations() {
    std::vector<RegionNode*> nodes;
    // Elements share nodes; listing a node once keeps restoreElevationAxis from being applied to
    // it twice.
    std::unordered_set<RegionNode*> seen;
    for (RegionElement* e : regionMeshLists.elements)
        for (int32_t k = 0; k < e->nodeCount; ++k)
            if (seen.insert(e->nodes[k]).second) nodes.push_back(e->nodes[k]);
    std::vector<uint8_t> fixed(nodes.size(), 0);
    for (size_t i = 0; i < nodes.size(); ++i) {
        auto found = theRun.fixedLevels.find(nodes[i]);
        if (found != theRun.fixedLevels.end()) fixed[i] = 1, nodes[i]->coordinates[2] = found->second;
    }
    spreadTerrainElevations(regionMeshLists.elements.data(), static_cast<int32_t>(regionMeshLists.elements.size()), nodes, fixed);
    int16_t axis = terrainContourSet().elevationAxis;
    for (RegionNode* n : nodes) {
        restoreElevationAxis(n->coordinates, axis);
        // A region node tied to a model node passes its coordinates on, so that model node takes
        // the elevation too.
        if (n->modelNode)
            for (int k = 0; k < 3; ++k) n->modelNode->coordinates[k] = n->coordinates[k];
    }
}

}  // namespace

TerrainMeshRun& terrainMeshRun() { return theRun; }

bool generateTerrainMesh(Curve* const* curves, int32_t count) {
    // The boundary curves outlive the reset. Moving the vector also keeps its storage, so a curves
    // argument pointing into it remains valid.
    std::vector<Curve*> kept = std::move(theRun.boundaryCurves);
    theRun = TerrainMeshRun{};
    theRun.boundaryCurves = std::move(kept);
    // A copy, so the placement adjustment does not build up in the loaded contour set from run to
    // run.
    theRun.contours = terrainContourSet().contours;
    if (theRun.contours.empty()) return false;
    applyPlacementAdjustment(theRun.contours);
    // Paving is switched off for this run and the earlier choice put back afterwards, whether or
    // not a mesh was made.
    uint8_t keptPaving = autoMeshChoice().paveThisRun;
    autoMeshChoice().paveThisRun = 0;
    RegionMeshSteps steps;
    steps.afterLoad = prepareTerrainRegion;
    steps.beforeCommit = giveTerrainElevations;
    bool meshed = autoMeshCurvesWithSteps(curves, count, false, steps);
    autoMeshChoice().paveThisRun = keptPaving;
    return meshed;
}
