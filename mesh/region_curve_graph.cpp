// The region curve graph and its loop search. Turns are compared through the joints'
// turning normals, so a loop is followed within one plane even when the graph lies in
// 3-D, as the edges of a box do.
#include "mesh/region_curve_graph.h"

#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "mesh/volume_meshing.h"
#include "model/model_records.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/reporting.h"
#include "session/view_requests.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

// Groups candidate curves into chains, links chains that meet into joints holding the angle and
// plane of the turn, and walks the joints to collect closed loops that bound a face.
// buildRegionChains has to run before buildChainJoints, which reads the chains' end points and
// tangents, and the search reads the partner and joint lists that buildChainJoints fills. Pruning
// and merging shrink the graph in between or afterwards by patching those lists. Chains refer to
// curves by position in the candidate list, so that list must not be reordered while chains exist.
// The search keeps its walk in shared stacks and marks joints visited or used, and it appends
// accepted loops to the shared list.
std::vector<RegionCandidate> regionCandidateCurves;
std::vector<RegionChain*> meshRegionChainList;
std::vector<ChainJoint*> chainJointList;
std::vector<std::vector<RegionChain*>> acceptedRegionLoops;

namespace {

constexpr double pi = 3.14159265358979323846;

// Ends of curves or chains met at each point: the points' work counter.
std::map<const void*, int32_t> pointCounter;
// Where each point lies, from the candidates' display points.
std::map<const void*, std::array<double, 3>> pointPlace;

// The walk of the loop search: chain and joint at each depth, and the frame of the
// first turn (reference tangent, bisector, turning normal).
std::vector<RegionChain*> chainStack;
std::vector<ChainJoint*> jointStack;
// Set by searchFromStart just before each walk begins and read when that walk comes back to its
// start chain, so two walks cannot be interleaved.
double regionJointFrame[3][3];

// All three components: plane models keep their turning normals along Z.
double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross3(const double* a, const double* b, double* out) {
    // The result is built in a temporary, so out may be the same array as a or b.
    double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::copy(r, r + 3, out);
}
// Left as computed when no longer than 1e-6.
void unitCross3(const double* a, const double* b, double* out) {
    cross3(a, b, out);
    double l = std::sqrt(dot3(out, out));
    if (l > 1e-6)
        for (int k = 0; k < 3; ++k) out[k] /= l;
}
void normalize3(double* v) {
    double l = std::sqrt(dot3(v, v));
    // A zero vector stays zero instead of turning into NaN, so two coinciding display points give
    // a zero tangent.
    if (l > 1e-300)
        for (int k = 0; k < 3; ++k) v[k] /= l;
}
void negate3(double* v) {
    for (int k = 0; k < 3; ++k) v[k] = -v[k];
}

const RegionCandidate& candidateOf(int32_t position) { return regionCandidateCurves[static_cast<size_t>(position)]; }

// A spline, polyline or rectangle side with fewer than two display points has no
// direction; other kinds leave the tangent as it was.
bool hasTwoDisplayPoints(const RegionCandidate& c) {
    if (c.points.size() >= 2) return true;
    if (isSplineFamilyKind(c.curve->kind)) reportNotice("Null curve exist!");
    return false;
}

// Only the end tangent tells of a null curve: each chain end is computed once.
void computeCurveStartTangent(const RegionCandidate& c, double* tangent) {
    if (c.points.size() < 2) return;
    for (int k = 0; k < 3; ++k) tangent[k] = c.points[1][k] - c.points[0][k];
    normalize3(tangent);
}

void computeCurveEndTangent(const RegionCandidate& c, double* tangent) {
    if (!hasTwoDisplayPoints(c)) return;
    size_t n = c.points.size();
    // Both end tangents point from the chain end into the curve. For points (0,0,0), (1,0,0),
    // (3,0,0) the start tangent is (1,0,0) and the end tangent (-1,0,0). Two curves that run
    // straight on therefore meet at an angle of pi, and a smaller angle is the corner between
    // them.
    for (int k = 0; k < 3; ++k) tangent[k] = c.points[n - 2][k] - c.points[n - 1][k];
    normalize3(tangent);
}

// A chain is built on from the current point through points where two curve ends meet;
// a ring scans once whatever the point's counter.
void extendChain(RegionChain* chain, std::vector<uint8_t>& inChain, const void* current, bool scanOnce) {
    bool force = scanOnce;
    while (force || pointCounter[current] == 2) {
        force = false;
        bool appended = false;
        // One pass keeps following the chain as long as the next curve stands later in the
        // candidate list; the outer loop scans again for a continuation that stands earlier. Only
        // curves not yet in a chain are taken, so the scanning ends.
        for (size_t i = 0; i < regionCandidateCurves.size(); ++i) {
            if (inChain[i]) continue;
            const RegionCandidate& c = regionCandidateCurves[i];
            if (c.from == current) {
                current = c.to;
                chain->lastCurveForward = 1;
            } else if (c.to == current) {
                current = c.from;
                chain->lastCurveForward = 0;
            } else {
                continue;
            }
            inChain[i] = 1;
            chain->curves.push_back(static_cast<int32_t>(i));
            appended = true;
            // Stops at an end or branch point at once, or the rest of this pass would pick one of
            // several branches by list order.
            if (pointCounter[current] != 2) break;
        }
        if (!appended) break;
    }
}

RegionChain* startChain(std::vector<uint8_t>& inChain, size_t first) {
    auto* chain = new RegionChain{};
    // The first curve is taken from its from point to its to point, which is why a chain of one
    // curve can be treated as forward everywhere. The list owns the chain from here on.
    inChain[first] = 1;
    chain->curves.push_back(static_cast<int32_t>(first));
    chain->lastCurveForward = 1;
    meshRegionChainList.push_back(chain);
    return chain;
}

void countOpenChainEnds() {
    // Everything is set to zero in a loop of its own, since chains share points and a later reset
    // would wipe a count already made. The counter held curve ends while the chains were built;
    // from here it holds ends of open chains.
    for (RegionChain* c : meshRegionChainList) pointCounter[c->startPoint] = 0, pointCounter[c->endPoint] = 0;
    for (RegionChain* c : meshRegionChainList)
        if (!c->closed) ++pointCounter[c->startPoint], ++pointCounter[c->endPoint];
}

bool touches(const RegionChain* c, const void* point) { return c->startPoint == point || c->endPoint == point; }

void removeFromList(RegionChain* chain) {
    // The chain must be in the list, as erasing at the end iterator is undefined. The chain itself
    // is not deleted.
    meshRegionChainList.erase(std::find(meshRegionChainList.begin(), meshRegionChainList.end(), chain));
}

// The partner entries of a chain end, with their joints, end flags and turn normals,
// as the search takes them at one chain end.
struct PartnerSide {
    // The five lists run in parallel: index k means the same partner in each of them. The normals
    // and angles are copies, so the search can flip them without changing the joint.
    std::vector<RegionChain*> partners;
    std::vector<ChainJoint*> joints;
    std::vector<uint8_t> flags;
    std::vector<std::array<double, 3>> normals;
    std::vector<double> angles;
    size_t size() const { return partners.size(); }
};

// A partner without a joint (after "Mismatching Curve Joint") is left out: the walk
// cannot turn without one.
PartnerSide sideOf(const RegionChain* chain, uint8_t leaveAtEnd) {
    PartnerSide side;
    const auto& partners = leaveAtEnd ? chain->rightPartners : chain->leftPartners;
    const auto& joints = leaveAtEnd ? chain->rightJoints : chain->leftJoints;
    const auto& flags = leaveAtEnd ? chain->rightEndFlags : chain->leftEndFlags;
    for (size_t k = 0; k < partners.size(); ++k) {
        ChainJoint* j = joints[k];
        if (!j) continue;
        std::array<double, 3> n{j->turningNormal[0], j->turningNormal[1], j->turningNormal[2]};
        // The joint's normal is the cross product of chainA's tangent with chainB's. Seen from
        // chainB the order of the product is reversed, so the sign is too.
        if (j->chainA != chain) negate3(n.data());
        side.partners.push_back(partners[k]);
        side.joints.push_back(j);
        side.flags.push_back(flags[k]);
        side.normals.push_back(n);
        side.angles.push_back(j->turningAngle);
    }
    return side;
}

void dropVisitedJoints(PartnerSide& side) {
    PartnerSide kept;
    for (size_t k = 0; k < side.size(); ++k) {
        if (side.joints[k]->visited) continue;
        kept.partners.push_back(side.partners[k]);
        kept.joints.push_back(side.joints[k]);
        kept.flags.push_back(side.flags[k]);
        kept.normals.push_back(side.normals[k]);
        kept.angles.push_back(side.angles[k]);
    }
    side = kept;
}

void setJointFrame(const RegionChain* chain, double angle, const double* normal, double frame[3][3]) {
    double t[3] = {chain->endTangent[0], chain->endTangent[1], chain->endTangent[2]};
    double n[3] = {normal[0], normal[1], normal[2]};
    double b[3], v[3], tv[3];
    // b lies in the plane of the turn, square to the tangent, on the side the normal turns toward.
    // With t = (1,0,0), n = (0,0,1) and an angle of pi/2, b is (0,1,0) and the bisector
    // (0.707,0.707,0). With n = (0,0,-1) and 3 pi/2, the same corner seen from outside, the
    // bisector is (-0.707,-0.707,0).
    unitCross3(n, t, b);
    for (int k = 0; k < 3; ++k) v[k] = std::cos(angle / 2) * t[k] + std::sin(angle / 2) * b[k];
    unitCross3(t, v, tv);
    if (dot3(tv, n) < 0) negate3(v), negate3(n);
    for (int k = 0; k < 3; ++k) frame[0][k] = t[k], frame[1][k] = v[k], frame[2][k] = n[k];
}

bool samePlace(const std::vector<double>& p, const std::array<double, 3>& q) {
    double d = 0, size = 1e-300;
    for (int k = 0; k < 3; ++k) d += std::fabs(p[k] - q[k]), size = std::max(size, std::fabs(q[k]));
    // The tolerance grows with the largest coordinate but never falls below 1e-12: at a coordinate
    // of 5000 it is 5e-9.
    return d <= 1e-12 * std::max(1.0, size);
}

// The ray a loop's test starts with, drawn in the view while the mesh diagnostics are on:
// blue from the start joint two model units along the bisector, with the start chain's
// number in red at its end.
void drawJointRayDiagnostic(const double* p, const double* v, const RegionChain* chain) {
    if (!currentViewWindow) return;
    double end[3];
    for (int k = 0; k < 3; ++k) end[k] = p[k] + 2 * v[k];
    int32_t from[2], to[2];
    projectPointToWindow(p, from);
    projectPointToWindow(end, to);
    auto at = std::find(meshRegionChainList.begin(), meshRegionChainList.end(), chain);
    char number[16];
    std::snprintf(number, sizeof number, "%d", (int)(at - meshRegionChainList.begin()) + 1);
    beginWindowDrawing(currentViewWindow, 0);
    selectBluePen();
    moveToPoint(from[0], from[1]);
    lineToPoint(to[0], to[1]);
    selectRedPenBrushAndText();
    setTransparentBackground(true);
    drawTextAt(to[0], to[1], number);
    // The next drawing, the view's triad too, finds the usual pen and text colour.
    selectForegroundPen();
    setForegroundTextColor();
    endWindowDrawing();
}

// A ray from the start joint along the bisector of the first turn crosses the loop an
// odd number of times when the loop is a face and not the outside of a group of faces.
bool acceptRegionLoop(const std::vector<RegionChain*>& chains, int32_t count, const double frame[3][3]) {
    // The ray starts at the end point of the first chain, and setJointFrame uses that chain's end
    // tangent, so both fit a walk that leaves its start chain at the end.
    const std::array<double, 3> p = pointPlace[chains[0]->endPoint];
    if (meshDiagnosticMode) drawJointRayDiagnostic(p.data(), frame[1], chains[0]);
    double first[3], second[3];
    std::copy(frame[1], frame[1] + 3, first);
    unitCross3(frame[2], first, second);
    int32_t crossings = 0;
    for (int32_t attempt = 0; attempt < 10; ++attempt) {
        // Points are reduced to two coordinates, along the ray and across it in the plane of the
        // turn, with the start joint as origin. testRayCrossing then needs no knowledge of the
        // plane.
        double origin[2] = {dot3(p.data(), first), dot3(p.data(), second)};
        crossings = 0;
        bool degenerate = false;
        for (int32_t c = 0; c < count && !degenerate; ++c) {
            for (int32_t position : chains[static_cast<size_t>(c)]->curves) {
                const auto& points = candidateOf(position).points;
                size_t from = 0, to = points.size();
                // The segments that touch the start joint are left out. They begin at the ray's
                // own origin and would be reported as degenerate on every attempt.
                if (to > 0 && samePlace(points.front(), p)) from = 1;
                if (to > from && samePlace(points.back(), p)) --to;
                for (size_t i = from; i + 1 < to && !degenerate; ++i) {
                    double a[2] = {dot3(points[i].data(), first) - origin[0], dot3(points[i].data(), second) - origin[1]};
                    double b[2] = {dot3(points[i + 1].data(), first) - origin[0],
                                   dot3(points[i + 1].data(), second) - origin[1]};
                    int32_t r = testRayCrossing(a, b);
                    if (r == 1) ++crossings;
                    if (r == -1) degenerate = true;
                }
                if (degenerate) break;
            }
        }
        if (!degenerate) break;
        // Tilted toward the start chain's tangent by tenths until the count is clean.
        double f = 0.1 * (attempt + 1);
        // Needed even for simple shapes: in a square the bisector from one corner runs into the
        // opposite corner, which counts as degenerate. The first retry has f = 0.1, nine parts
        // tangent to one part bisector, and later ones come back toward the bisector. Each
        // direction stays between the two, so the ray still starts inside the corner.
        for (int k = 0; k < 3; ++k) first[k] = (1 - f) * frame[0][k] + f * frame[1][k];
        normalize3(first);
        unitCross3(frame[2], first, second);
    }
    return crossings % 2 == 1;
}

void addLoopRegion(int32_t depth) {
    // The stacks may be longer than this walk, left so by a deeper one, so just the first depth
    // entries belong to the loop.
    std::vector<RegionChain*> loop(chainStack.begin(), chainStack.begin() + depth);
    acceptedRegionLoops.push_back(loop);
    // A used joint is refused as a first joint by searchFromStart, so the same loop is not
    // collected again from another of its chains.
    for (int32_t d = 0; d < depth; ++d)
        if (jointStack[static_cast<size_t>(d)]) jointStack[static_cast<size_t>(d)]->used = 1;
}

// Searches on into the partner with the joint at this depth; the frame of the first turn
// is set from the start chain.
bool searchFromStart(RegionChain* chain, PartnerSide& side, size_t k, double angle) {
    jointStack[0] = side.joints[k];
    if (side.joints[k]->used) return false;
    setJointFrame(chain, angle, side.normals[k].data(), regionJointFrame);
    return searchRegionLoop(side.partners[k], side.flags[k], 1, side.normals[k].data());
}

bool searchAtStart(RegionChain* chain, PartnerSide& side) {
    if (side.size() == 0) return false;
    chainStack[0] = chain;
    bool found = false;
    // A start end with fewer than two partners is not searched. With more than two, each round
    // handles the joints of one plane and drops them, so every further round has fewer left.
    while (side.size() >= 2) {
        size_t n = side.size();
        if (n == 2) {
            bool turning[2] = {isTurningJointAngle(side.angles[0]), isTurningJointAngle(side.angles[1])};
            // Both partners turn to the same side of the start chain. The wider one is then
            // measured the other way round, so that the two searches cover the two sides of the
            // chain. Partners at 60 and 150 degrees with equal normals become 60 degrees, and 210
            // degrees with the normal reversed.
            if (turning[0] && turning[1] && dot3(side.normals[0].data(), side.normals[1].data()) > 0.5) {
                size_t k = side.angles[0] > side.angles[1] ? 0 : 1;
                negate3(side.normals[k].data());
                side.angles[k] = 2 * pi - side.angles[k];
            } else if (!turning[0] || !turning[1]) {
                // A straight joint has a zero normal and so no plane of its own. It borrows the
                // other joint's normal, reversed, because its loop lies on the other side of the
                // start chain. The copies keep the first assignment from feeding the second.
                std::array<double, 3> original[2] = {side.normals[0], side.normals[1]};
                for (size_t k = 0; k < 2; ++k) {
                    if (!isStraightJointAngle(side.angles[k])) continue;
                    side.normals[k] = original[1 - k];
                    negate3(side.normals[k].data());
                }
            }
            // The search stands before the "or" so that it runs even when a loop was already
            // found; the other way round the second side would be skipped.
            for (size_t k = 0; k < 2; ++k) found = searchFromStart(chain, side, k, side.angles[k]) || found;
            return found;
        }
        // The pair of turning joints whose planes agree best.
        double best = -1, signedBest = 0;
        size_t pair[2] = {0, 0};
        for (size_t a = 0; a < n; ++a)
            for (size_t b = a + 1; b < n; ++b) {
                if (!isTurningJointAngle(side.angles[a]) || !isTurningJointAngle(side.angles[b])) continue;
                double d = dot3(side.normals[a].data(), side.normals[b].data());
                if (std::fabs(d) > best) best = std::fabs(d), signedBest = d, pair[0] = a, pair[1] = b;
            }
        // 0.866 is the cosine of 30 degrees. When no two turning joints lie that close to a common
        // plane, or there are fewer than two turning joints (best is still -1), there is no plane
        // to sort in and each partner is searched by itself.
        if (best < 0.866) {
            for (size_t k = 0; k < n; ++k) {
                side.joints[k]->visited = 1;
                found = searchFromStart(chain, side, k, side.angles[k]) || found;
            }
            return found;
        }
        double reference[3];
        const double* na = side.normals[pair[0]].data();
        // The reference averages the two planes unless they practically agree. Opposite normals
        // are subtracted so they do not cancel: (0,0,1) and (0,0.28,-0.96) have a product of -0.96
        // and give (0,-0.28,1.96) before scaling.
        const double* nb = side.normals[pair[1]].data();
        for (int k = 0; k < 3; ++k)
            reference[k] = best > 0.999 ? na[k] : signedBest < 0 ? na[k] - nb[k] : na[k] + nb[k];
        normalize3(reference);
        int64_t smallest = -1, largest = -1;
        std::vector<double> value(n, 0);
        for (size_t k = 0; k < n; ++k) {
            if (isStraightJointAngle(side.angles[k])) {
                value[k] = side.angles[k];
            } else {
                double e = dot3(reference, side.normals[k].data());
                // Joints more than about 15 degrees out of the plane wait for a later round,
                // unvisited.
                if (std::fabs(e) <= 0.966) continue;
                // Angles are put on one scale from 0 to 2 pi round the reference. Partners at 60
                // degrees, straight on, and 60 degrees with the opposite normal get 60, 180 and
                // 300. The smallest and the largest are the start chain's neighbours on its two
                // sides, and those two are searched.
                value[k] = e < 0 ? 2 * pi - side.angles[k] : side.angles[k];
            }
            // Marking the joint is what lets dropVisitedJoints remove it after the round. It also
            // keeps the walks below from turning through it.
            side.joints[k]->visited = 1;
            if (smallest < 0 || value[k] < value[static_cast<size_t>(smallest)]) smallest = static_cast<int64_t>(k);
            if (largest < 0 || value[k] > value[static_cast<size_t>(largest)]) largest = static_cast<int64_t>(k);
        }
        if (smallest < 0 || largest < 0) return found;
        size_t s = static_cast<size_t>(smallest), l = static_cast<size_t>(largest);
        double largestAngle = side.angles[l];
        // All partners of this plane lie on one side, so the largest is taken the long way round,
        // as in the case of two partners.
        if (value[l] < 3.14158 && dot3(side.normals[s].data(), side.normals[l].data()) > 0.5) {
            negate3(side.normals[l].data());
            largestAngle = 2 * pi - side.angles[l];
        }
        found = searchFromStart(chain, side, s, side.angles[s]) || found;
        if (!side.joints[l]->used && isStraightJointAngle(side.angles[l])) {
            // A straight joint takes its plane from the smallest one, reversed, since its loop
            // lies on the other side of the start chain.
            side.normals[l] = side.normals[s];
            negate3(side.normals[l].data());
        }
        found = searchFromStart(chain, side, l, largestAngle) || found;
        dropVisitedJoints(side);
    }
    return found;
}

}  // namespace

// The angles of joints come from acos and never exceed pi, so each is either straight or turning.
// The band reaches about 0.0000127 below pi. An angle turned into 2 pi minus itself is neither.
bool isStraightJointAngle(double angle) { return angle >= 3.14158 && angle <= 3.1416; }
bool isTurningJointAngle(double angle) { return angle < 3.14158; }

void freeRegionChains() {
    // Joints keep plain pointers to chains and are not touched here; freeChainJoints has to go
    // with this before the graph is built anew.
    for (RegionChain* c : meshRegionChainList) delete c;
    meshRegionChainList.clear();
}

void freeChainJoints() {
    for (ChainJoint* j : chainJointList) delete j;
    chainJointList.clear();
}

void computeChainStartTangent(const RegionChain* chain, double* tangent) {
    computeCurveStartTangent(candidateOf(chain->curves.front()), tangent);
}

void computeChainEndTangent(const RegionChain* chain, double* tangent) {
    const RegionCandidate& last = candidateOf(chain->curves.back());
    // When the last curve was run backward the chain ends at that curve's from point, so the
    // tangent wanted is the curve's start tangent.
    if (chain->curves.size() == 1 || chain->lastCurveForward) computeCurveEndTangent(last, tangent);
    else computeCurveStartTangent(last, tangent);
}

void buildRegionChains() {
    freeRegionChains();
    pointCounter.clear();
    pointPlace.clear();
    for (const RegionCandidate& c : regionCandidateCurves) {
        // A closed curve counts twice at its one point, so that point looks like any other point
        // where two ends meet.
        ++pointCounter[c.from], ++pointCounter[c.to];
        if (c.points.empty()) continue;
        pointPlace[c.from] = {c.points.front()[0], c.points.front()[1], c.points.front()[2]};
        pointPlace[c.to] = {c.points.back()[0], c.points.back()[1], c.points.back()[2]};
    }
    std::vector<uint8_t> inChain(regionCandidateCurves.size(), 0);
    // Chains from end and branch points first, then the rings left.
    for (bool rings : {false, true}) {
        for (;;) {
            // The first pass starts chains at curves whose from point is not a two-way point, and
            // the second takes whatever is left. Curves m to p and m to q, meeting nothing else,
            // both wait for the second pass and become two chains, which mergeChainsAtTwoWayPoints
            // can join.
            size_t first = 0;
            while (first < inChain.size() &&
                   (inChain[first] || (!rings && pointCounter[regionCandidateCurves[first].from] == 2)))
                ++first;
            if (first == inChain.size()) break;
            RegionChain* chain = startChain(inChain, first);
            extendChain(chain, inChain, regionCandidateCurves[first].to, rings);
        }
    }
    for (RegionChain* chain : meshRegionChainList) {
        const RegionCandidate& last = candidateOf(chain->curves.back());
        chain->startPoint = candidateOf(chain->curves.front()).from;
        // For curves p to q and r to q the second is run backward, so the chain ends at r, the
        // second curve's from point.
        chain->endPoint = chain->curves.size() > 1 && !chain->lastCurveForward ? last.from : last.to;
        computeChainStartTangent(chain, chain->startTangent);
        computeChainEndTangent(chain, chain->endTangent);
    }
}

bool isSameChainJoint(const ChainJoint* joint, const RegionChain* a, const RegionChain* b, uint8_t flagA, uint8_t flagB) {
    // A flag of 1 means the chain meets the joint with its start, 0 with its end. The pair matches
    // either way round, while two chains that meet at both ends keep two separate joints because
    // their flags differ.
    if (joint->point != (flagA ? a->startPoint : a->endPoint)) return false;
    if (joint->chainA == a && joint->chainB == b && joint->endFlagA == flagA && joint->endFlagB == flagB) return true;
    return joint->chainA == b && joint->chainB == a && joint->endFlagA == flagB && joint->endFlagB == flagA;
}

void addChainJoint(RegionChain* a, RegionChain* b, uint8_t flagA, uint8_t flagB) {
    // buildChainJoints comes to each meeting once from either chain; this check makes the two
    // share one joint, with the chain met first as chainA.
    for (const ChainJoint* j : chainJointList)
        if (isSameChainJoint(j, a, b, flagA, flagB)) return;
    auto* joint = new ChainJoint{};
    joint->chainA = a, joint->chainB = b, joint->endFlagA = flagA, joint->endFlagB = flagB;
    joint->point = flagA ? a->startPoint : a->endPoint;
    const double* ta = flagA ? a->startTangent : a->endTangent;
    const double* tb = flagB ? b->startTangent : b->endTangent;
    // The clamp keeps acos from returning NaN when rounding takes the product slightly past 1 or
    // -1. Tangents (-1,0,0) and (0,1,0) give an angle of pi/2 and the normal (0,0,-1). For a
    // straight joint the normal stays zero, as opposite tangents span no plane.
    joint->turningAngle = std::acos(std::max(-1.0, std::min(1.0, dot3(ta, tb))));
    if (joint->turningAngle < 3.14158) unitCross3(ta, tb, joint->turningNormal);
    chainJointList.push_back(joint);
}

void buildChainJoints() {
    for (RegionChain* chain : meshRegionChainList) {
        chain->leftPartners.clear(), chain->rightPartners.clear();
        chain->leftJoints.clear(), chain->rightJoints.clear();
        chain->leftEndFlags.clear(), chain->rightEndFlags.clear();
    }
    for (RegionChain* i : meshRegionChainList)
        for (RegionChain* l : meshRegionChainList) {
            if (l == i) continue;
            if (touches(l, i->startPoint)) {
                // The flag tells which end of the partner lies at the shared point, 1 for its
                // start. The search passes it on as leaveAtEnd: a partner entered at its start is
                // left at its end.
                uint8_t flag = i->startPoint == l->endPoint ? 0 : 1;
                i->leftPartners.push_back(l), i->leftEndFlags.push_back(flag);
                addChainJoint(i, l, 1, flag);
            }
            if (touches(l, i->endPoint)) {
                uint8_t flag = i->endPoint == l->startPoint ? 1 : 0;
                i->rightPartners.push_back(l), i->rightEndFlags.push_back(flag);
                addChainJoint(i, l, 0, flag);
            }
        }
    for (RegionChain* chain : meshRegionChainList)
        for (int side = 0; side < 2; ++side) {
            const auto& partners = side == 0 ? chain->leftPartners : chain->rightPartners;
            const auto& flags = side == 0 ? chain->leftEndFlags : chain->rightEndFlags;
            auto& joints = side == 0 ? chain->leftJoints : chain->rightJoints;
            for (size_t k = 0; k < partners.size(); ++k) {
                ChainJoint* found = nullptr;
                for (ChainJoint* j : chainJointList)
                    if (isSameChainJoint(j, chain, partners[k], side == 0 ? 1 : 0, flags[k])) {
                        found = j;
                        break;
                    }
                if (!found) reportNotice("Mismatching Curve Joint");
                // A missing joint is stored as null, not skipped, so that partners, flags and
                // joints keep the same index.
                joints.push_back(found);
            }
        }
}

bool pruneDanglingChains() {
    bool changed = false;
    for (bool removed = true; removed;) {
        removed = false;
        // Counts are taken once a round, so a twig goes link by link. With chains a-b and b-c
        // hanging from a loop at c, the first round removes a-b, after which b counts 1, and the
        // second removes b-c.
        countOpenChainEnds();
        // Running from the back keeps the positions still to be visited valid while
        // deleteRegionChain shortens the list.
        for (size_t i = meshRegionChainList.size(); i-- > 0;) {
            RegionChain* c = meshRegionChainList[i];
            if (c->closed || (pointCounter[c->startPoint] != 1 && pointCounter[c->endPoint] != 1)) continue;
            deleteRegionChain(c);
            removed = changed = true;
        }
    }
    return changed;
}

bool mergeChainsAtTwoWayPoints() {
    bool changed = false;
    for (bool merged = true; merged;) {
        merged = false;
        countOpenChainEnds();
        // Starts at the last chain but one, since partners are sought behind i; the min keeps an
        // empty list from wrapping the unsigned size. Removing a partner behind i leaves the
        // positions still to come unchanged. The counts also stay right, because the merged chain
        // takes over the partner's far end point.
        for (size_t i = meshRegionChainList.size() - std::min<size_t>(meshRegionChainList.size(), 1); i-- > 0;) {
            RegionChain* c = meshRegionChainList[i];
            if (c->closed) continue;
            RegionChain* other = nullptr;
            bool atEnd = pointCounter[c->endPoint] == 2;
            const void* point = atEnd ? c->endPoint : c->startPoint;
            if (atEnd || pointCounter[c->startPoint] == 2) {
                for (size_t j = meshRegionChainList.size() - 1; j > i && !other; --j)
                    if (!meshRegionChainList[j]->closed && touches(meshRegionChainList[j], point)) other = meshRegionChainList[j];
            }
            if (!other) continue;
            RegionChain* j = other;
            if (atEnd && j->startPoint == point) {
                c->endPoint = j->endPoint;
                c->rightPartners = j->rightPartners, c->rightEndFlags = j->rightEndFlags, c->rightJoints = j->rightJoints;
                std::copy(j->endTangent, j->endTangent + 3, c->endTangent);
                c->lastCurveForward = j->lastCurveForward;
                c->curves.insert(c->curves.end(), j->curves.begin(), j->curves.end());
            } else if (atEnd) {
                c->endPoint = j->startPoint;
                c->rightPartners = j->leftPartners, c->rightEndFlags = j->leftEndFlags, c->rightJoints = j->leftJoints;
                std::copy(j->startTangent, j->startTangent + 3, c->endTangent);
                // The partner is attached in reverse, so its first curve becomes the last. If that
                // curve ran forward from the partner's start it is now run backward, and the flag
                // becomes 0.
                c->lastCurveForward = candidateOf(j->curves.front()).from == j->startPoint ? 0 : 1;
                c->curves.insert(c->curves.end(), j->curves.rbegin(), j->curves.rend());
            } else if (j->endPoint == point) {
                c->startPoint = j->startPoint;
                c->leftPartners = j->leftPartners, c->leftEndFlags = j->leftEndFlags, c->leftJoints = j->leftJoints;
                std::copy(j->startTangent, j->startTangent + 3, c->startTangent);
                // Attached in front, the partner does not change which curve is last, so
                // lastCurveForward and the end tangent stay.
                c->curves.insert(c->curves.begin(), j->curves.begin(), j->curves.end());
            } else {
                c->startPoint = j->endPoint;
                c->leftPartners = j->rightPartners, c->leftEndFlags = j->rightEndFlags, c->leftJoints = j->rightJoints;
                std::copy(j->endTangent, j->endTangent + 3, c->startTangent);
                c->curves.insert(c->curves.begin(), j->curves.rbegin(), j->curves.rend());
            }
            // References in the other chains and in the joints are moved to the surviving chain
            // before the partner is deleted, or they would dangle.
            replaceRegionChain(j, c);
            removeFromList(j);
            delete j;
            merged = changed = true;
        }
    }
    return changed;
}

void deleteRegionChain(RegionChain* chain) {
    for (RegionChain* other : meshRegionChainList) {
        if (other == chain) continue;
        for (int side = 0; side < 2; ++side) {
            auto& partners = side == 0 ? other->leftPartners : other->rightPartners;
            auto& joints = side == 0 ? other->leftJoints : other->rightJoints;
            auto& flags = side == 0 ? other->leftEndFlags : other->rightEndFlags;
            for (size_t k = partners.size(); k-- > 0;) {
                if (partners[k] != chain) continue;
                partners.erase(partners.begin() + static_cast<std::ptrdiff_t>(k));
                // The joint and flag lists may be shorter than the partner list while the graph is
                // only partly built, hence the size checks.
                if (k < joints.size()) joints.erase(joints.begin() + static_cast<std::ptrdiff_t>(k));
                if (k < flags.size()) flags.erase(flags.begin() + static_cast<std::ptrdiff_t>(k));
            }
        }
    }
    for (size_t k = chainJointList.size(); k-- > 0;) {
        ChainJoint* j = chainJointList[k];
        if (j->chainA != chain && j->chainB != chain) continue;
        for (RegionChain* other : meshRegionChainList)
            for (auto* joints : {&other->leftJoints, &other->rightJoints})
                std::replace(joints->begin(), joints->end(), j, static_cast<ChainJoint*>(nullptr));
        // Surviving chains had this joint replaced by null just before, so none keeps a freed
        // pointer, and sideOf passes over the null.
        delete j;
        chainJointList.erase(chainJointList.begin() + static_cast<std::ptrdiff_t>(k));
    }
    removeFromList(chain);
    delete chain;
}

void replaceRegionChain(RegionChain* oldChain, RegionChain* newChain) {
    for (RegionChain* other : meshRegionChainList) {
        if (other == oldChain || other == newChain) continue;
        for (auto* partners : {&other->leftPartners, &other->rightPartners}) {
            auto at = std::find(partners->begin(), partners->end(), oldChain);
            if (at != partners->end()) *at = newChain;
        }
    }
    for (ChainJoint* j : chainJointList) {
        // Joints are kept and just pointed at the new chain; their angles and normals are not
        // computed again.
        if (j->chainA == oldChain) j->chainA = newChain;
        if (j->chainB == oldChain) j->chainB = newChain;
    }
}

int32_t testRayCrossing(const double* a, const double* b) {
    // The ray runs from the origin along the positive first axis. Segments wholly behind it or
    // wholly to one side are settled first, so a corner lying there does not force another
    // attempt.
    if (a[0] < 0 && b[0] < 0) return 0;
    if ((a[1] > 0 && b[1] > 0) || (a[1] < 0 && b[1] < 0)) return 0;
    if (std::fabs(b[1] - a[1]) <= 1e-9) return -1;
    double s = -a[1] / (b[1] - a[1]);
    // A crossing near an end could be counted for both segments that share the point, or for
    // neither, so it is reported as degenerate. From (2,-1) to (2,3) s is 0.25 and x is 2, a clean
    // crossing; from (2,-1) to (2,0) s is 1 and the result is -1.
    if (s < 0.0005 || s > 0.9995) return -1;
    double x = (1 - s) * a[0] + s * b[0];
    return x > 0 ? 1 : x < 0 ? 0 : -1;
}

bool searchRegionLoop(RegionChain* chain, uint8_t leaveAtEnd, int32_t depth, const double* incomingNormal) {
    if (chain->closed) return false;
    // The stacks grow with the walk and are not cut back, so their size says nothing about the
    // length of the current loop.
    if (chainStack.size() < static_cast<size_t>(depth) + 1) chainStack.resize(static_cast<size_t>(depth) + 1);
    if (jointStack.size() < static_cast<size_t>(depth) + 1) jointStack.resize(static_cast<size_t>(depth) + 1);
    PartnerSide side = sideOf(chain, leaveAtEnd);
    if (depth == 0) return searchAtStart(chain, side);
    // Back at the start chain the loop is closed. The chains at depths 0 to depth - 1 form it, and
    // it counts only if the ray test takes it for a face.
    if (chain == chainStack[0]) {
        if (!acceptRegionLoop(chainStack, depth, regionJointFrame)) return false;
        addLoopRegion(depth);
        return true;
    }
    const double* m = incomingNormal;
    bool noIncoming = std::sqrt(dot3(m, m)) < 0.1;
    int64_t chosen = -1;
    double chosenValue = 0;
    // Partners within about 15 degrees of the loop's plane are preferred; those up to 30 degrees
    // are considered when the first pass finds nothing. Straight joints pass both limits.
    for (double threshold : {0.966, 0.866}) {
        for (size_t k = 0; k < side.size(); ++k) {
            if (side.joints[k]->visited) continue;
            double value = side.angles[k];
            if (!isStraightJointAngle(value)) {
                double c = noIncoming ? 1.0 : dot3(m, side.normals[k].data());
                if (std::fabs(c) <= threshold) continue;
                // A turn against the loop's normal is measured the long way round. Two partners at
                // 90 degrees, one with the normal along the loop's and one against it, get 1.571
                // and 4.712. Taking the smallest value keeps the walk close round one face.
                if (c < 0) value = 2 * pi - value;
            }
            if (chosen < 0 || value < chosenValue) chosen = static_cast<int64_t>(k), chosenValue = value;
        }
        if (chosen >= 0) break;
    }
    if (chosen < 0) return false;
    size_t k = static_cast<size_t>(chosen);
    chainStack[static_cast<size_t>(depth)] = chain;
    jointStack[static_cast<size_t>(depth)] = side.joints[k];
    // The walk takes one partner at each step and does not come back to try another. As every step
    // uses up an unvisited joint, the recursion must end.
    side.joints[k]->visited = 1;
    double next[3] = {side.normals[k][0], side.normals[k][1], side.normals[k][2]};
    if (!side.joints[k]->used) {
        // A straight joint has a zero normal, which the next step would read as having no plane,
        // so the incoming one is carried through. A reversed normal is flipped to keep the same
        // sense of turning round the loop.
        if (isStraightJointAngle(side.angles[k])) std::copy(m, m + 3, next);
        else if (dot3(next, m) < 0) negate3(next);
    }
    return searchRegionLoop(side.partners[k], side.flags[k], depth + 1, next);
}
