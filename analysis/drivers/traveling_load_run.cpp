// Traveling-load positions, the placement of the train as member loads, and the run
// that solves every position as a load case of one factorisation.
#include "analysis/drivers/traveling_load_run.h"

#include "analysis/elements/line_elements.h"
#include "analysis/elements/member_loads.h"
#include "analysis/elements/traveling_loads.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/nodal_loads.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <utility>

// Turns a load train on a path of line elements into sorted positions, and at a given shift into
// fixed-end loads and diagram pieces. A position less the reference offset is the shift s, and a
// point load then stands at path distance s plus its offset in the pattern. The load build and the
// diagrams both place point loads through placeOnPath, so they agree on the element. For a static
// run, solveTravelingLoadCases passes the visitor to the line-element solve through the shared run
// record; for a dynamic run, the train's pieces are replaced for each shown time.
TravelingLoadRun travelingLoadRun{};

void initTravelingPositions() {
    travelingLoadRun.ownPieceCount = -1;
    TravelingPositions& p = travelingLoadRun.positions;
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<double>().swap(p.value);
    p.valid = 0;
    p.segmentsPerElement = 100;
    p.lastCount = -1;
    p.currentPosition = 0;
}

void prepareTravelingLoadPositions() {
    TravelingPositions& p = travelingLoadRun.positions;
    // The list is kept while the path revision and the count match. A change to the pattern or to
    // segmentsPerElement alone does not rebuild it; valid has to be cleared for that.
    if (p.valid && p.lastCount == (int32_t)p.value.size() && p.pathRevision == travelingLoad.path.revision) return;
    const TravelingLoadPattern& t = travelingLoad.pattern;
    const TravelingPath& path = travelingLoad.path;
    p.valid = 1;
    p.pathRevision = path.revision;
    double f = getTravelingReferenceOffset();
    // Zero segments are allowed and count as one, which keeps the division below defined.
    int32_t o = std::max<int32_t>(1, p.segmentsPerElement);
    std::set<double> values;
    // The set is sorted, so only the two neighbours of v can lie within the tolerance. The value
    // entered first stays and the later one is dropped.
    auto enter = [&](double v, double tolerance) {
        auto next = values.lower_bound(v);
        if (next != values.end() && *next - v < tolerance) return;
        if (next != values.begin() && v - *std::prev(next) < tolerance) return;
        values.insert(next, v);
    };
    double start = 0.0;
    for (int32_t i = 0; i < path.elementCount; ++i) {
        double axes[3][3], h = 0.0;
        computeLineElementGeometry(path.element[(size_t)i], axes, &h);
        double step = h / o, tolerance = 0.1 * step;
        // A joint is entered as the first point of the next element, so only the last element adds
        // its end point. Two elements of 100 segments give 100 + 101 points.
        int32_t points = i + 1 == path.elementCount ? o + 1 : o;
        // Each point from its element's start: summed steps drift past the path's end.
        for (int32_t k = 0; k < points; ++k) {
            // The end point is taken as start + h, not as o * step, which could round to a
            // slightly different distance.
            double g = k == o ? start + h : start + k * step;
            if (t.uniformLoadOn) {
                // Puts the far end of the uniform load on g, the next line its near end. With g =
                // 10, uniformStart = 2 and uniformLength = 3 the shift is 5 and the load covers 7
                // to 10.
                enter(g + f - t.uniformStart - t.uniformLength, tolerance);
                enter(g + f - t.uniformStart, tolerance);
            }
            for (int16_t l = (int16_t)(t.pointLoadCount - 1); l >= 0; --l) enter(g + f - t.position[l], tolerance);
        }
        start += h;
    }
    p.value.assign(values.begin(), values.end());
    p.lastCount = (int32_t)p.value.size();
    // A shorter list could leave the shown case past its end, so it falls back to the first.
    if (p.currentPosition >= p.lastCount) p.currentPosition = 0;
}

double travelingShiftOfPosition(int32_t i) {
    const TravelingPositions& p = travelingLoadRun.positions;
    // An index out of range gives 0, which a caller cannot tell from a true shift of 0.
    if (i < 0 || (size_t)i >= p.value.size()) return 0.0;
    return p.value[(size_t)i] - getTravelingReferenceOffset();
}

namespace {

// The entry that path distance d stands on (a joint belongs to the earlier entry) and
// the distance from that element's first node, by the stored lengths; -1 off the path.
// A distance that rounding puts just past either end stands on that end: the positions
// place the loads on both.
int32_t placeOnPath(double d, double* local) {
    const TravelingPath& path = travelingLoad.path;
    double total = 0.0;
    for (int32_t j = 0; j < path.elementCount; ++j) total += path.length[(size_t)j];
    // The allowance grows with the path, as rounding errors do: a path of length 50 allows 5e-11
    // past either end.
    const double rounding = 1e-12 * total;
    if (d < -rounding || d > total + rounding) return -1;
    d = std::clamp(d, 0.0, total);
    double c = 0.0;
    for (int32_t j = 0; j < path.elementCount; ++j) {
        double l = path.length[(size_t)j];
        // The last entry takes whatever remains, so a distance that the sum of lengths misses by
        // rounding still finds a place.
        if (d <= c + l || j + 1 == path.elementCount) {
            // With lengths 4 and 6, d = 6 lies 2 into the second entry; if that entry runs against
            // its element, the distance from the first node is 6 - 2 = 4.
            double along = std::clamp(d - c, 0.0, l);
            *local = path.direction[(size_t)j] < 0 ? l - along : along;
            return j;
        }
        c += l;
    }
    return -1;
}

void globalDirection(double d[3]) {
    d[0] = d[1] = d[2] = 0.0;
    d[std::clamp<int16_t>(travelingLoad.pattern.loadDirection, 0, 2)] = 1.0;
}

}  // namespace

// Fractions are the free parts at the element's first and second node. With lengths 4 and 6 and a
// load from 2 to 7, the first entry gets 0.5 and 0, the second 0 and 0.5. Entries not covered keep
// their old fractions, so covered must be read first. The result is true even when the load lies
// wholly off the path.
bool computeUniformLoadCoverage(double s) {
    const TravelingLoadPattern& t = travelingLoad.pattern;
    TravelingPath& path = travelingLoad.path;
    double L = t.uniformLength;
    if (L <= 1e-15) return false;
    double u0 = s + t.uniformStart, u1 = u0 + L, e = 0.0;
    for (int32_t i = 0; i < path.elementCount; ++i) {
        double l = path.length[(size_t)i];
        size_t k = (size_t)i;
        // Merely touching an entry's end counts as covered; callers have to drop the resulting
        // stretch of zero length.
        path.covered[k] = u0 <= e + l && u1 >= e;
        if (path.covered[k]) {
            double a = e <= u0 && u0 <= e + l ? (u0 - e) / l : 0.0;
            double b = e <= u1 && u1 <= e + l ? (e + l - u1) / l : 0.0;
            // The fractions were found along the path, so they change places where the path runs
            // from the second node to the first.
            if (path.direction[k] < 0) std::swap(a, b);
            path.startFraction[k] = a, path.endFraction[k] = b;
        }
        e += l;
    }
    return true;
}

void applyTravelingLoadsAsMemberLoads(double s) {
    const TravelingLoadPattern& t = travelingLoad.pattern;
    const TravelingPath& path = travelingLoad.path;
    LoadSet& set = travelingLoadRun.loadSet;
    set.direction = (int16_t)(loadDirectionX + std::clamp<int16_t>(t.loadDirection, 0, 2));
    set.objectKind = loadObjectLineElements;
    double d[3];
    globalDirection(d);
    // The pattern's magnitudes are applied with a factor of 1. The caller's factor is put back at
    // the end, so no return may be added in between.
    double factor = currentLoadFactor;
    currentLoadFactor = 1.0;
    // Each load is placed by its own distance: a table out of order loses none.
    set.loadKind = loadPointForce;
    for (int16_t i = 0; i < t.pointLoadCount; ++i) {
        double local = 0.0;
        int32_t j = placeOnPath(s + t.position[i], &local);
        if (j < 0 || path.length[(size_t)j] <= 0.0) continue;
        computePointLoadFixedEndForces(&set, path.element[(size_t)j], t.magnitude[i], local / path.length[(size_t)j], d);
    }
    if (t.uniformLoadOn && computeUniformLoadCoverage(s)) {
        set.loadKind = loadUniform;
        for (int32_t i = 0; i < path.elementCount; ++i) {
            size_t k = (size_t)i;
            double l = path.length[k], a = path.startFraction[k] * l, b = l - path.endFraction[k] * l;
            // Skips entries that the load only touches, where a and b coincide.
            if (path.covered[k] && b > a) addPartialUniformMemberLoad(&set, path.element[k], t.uniformIntensity, a, b, nullptr, d);
        }
    }
    currentLoadFactor = factor;
}

void addTravelingLoadsToMemberLoadList(const Element* element, double s, std::vector<MemberLoadPiece>* list) {
    const TravelingLoadPattern& t = travelingLoad.pattern;
    const TravelingPath& path = travelingLoad.path;
    if (!element || !isNumberedLineElement(element) || !getPropertySetInCurrentStage(element)) return;
    double R[3][3], L = 0.0;
    if (!computeLineElementGeometry(element, R, &L) || L <= 0.0) return;
    double d[3], along[3];
    globalDirection(d);
    // The rows of R are the member axes, so this gives the load direction's components along them.
    for (int c = 0; c < 3; ++c) along[c] = R[c][0] * d[0] + R[c][1] * d[1] + R[c][2] * d[2];
    const int32_t member = element->lineElementNumber;
    // The same placement as the load build's, so that the diagram and the solve agree.
    for (int16_t i = 0; i < t.pointLoadCount; ++i) {
        double local = 0.0;
        int32_t j = placeOnPath(s + t.position[i], &local);
        if (j < 0 || path.element[(size_t)j] != element || path.length[(size_t)j] <= 0.0) continue;
        // The path's stored length only gives the ratio; the piece is measured on the length just
        // computed from the geometry.
        const double x = local / path.length[(size_t)j] * L;
        MemberLoadPiece piece{member, memberLoadPoint, x, x, {}, -1};
        for (int c = 0; c < 3; ++c) piece.q[c][0] = t.magnitude[i] * along[c];
        list->push_back(piece);
    }
    // Point loads have been added by now; an element that fails the bending test goes without the
    // distributed piece only.
    if (!t.uniformLoadOn || t.uniformLength <= 1e-15 || !bendsUnderPartialLoads(element)) return;
    const double u0 = s + t.uniformStart, u1 = u0 + t.uniformLength;
    double a = 0.0;
    for (int32_t i = 0; i < path.elementCount; ++i) {
        const size_t k = (size_t)i;
        const double l = path.length[k], b = a + l;
        if (path.element[k] == element && l > 0.0 && u0 < b && u1 > a) {
            double from = std::max(u0, a) - a, to = std::min(u1, b) - a;
            // On a reversed entry of length 6, the stretch 1 to 3 becomes 3 to 5. The pair is
            // built before either value is assigned, since each new end needs the other's old
            // value.
            if (path.direction[k] < 0) std::tie(from, to) = std::make_pair(l - to, l - from);
            MemberLoadPiece piece{member, memberLoadDistributed, from / l * L, to / l * L, {}, -1};
            for (int c = 0; c < 3; ++c)
                for (int m = 0; m < 3; ++m) piece.q[c][m] = t.uniformIntensity * along[c];
            if (piece.x1 > piece.x0) list->push_back(piece);
        }
        a = b;
    }
}

void placeTravelingLoadPiecesAtTime(double time) {
    TravelingLoadRun& run = travelingLoadRun;
    // Without a usable count, all pieces now in the list are taken as the model's own.
    if (run.ownPieceCount < 0 || run.ownPieceCount > memberLoadPieceCount) run.ownPieceCount = memberLoadPieceCount;
    // Cutting the list back to the model's own pieces first keeps repeated calls from piling up
    // trains.
    memberLoadPieceCount = run.ownPieceCount;
    const TravelingPath& path = travelingLoad.path;
    const double s = travelingPositionAtTime(time);
    std::vector<MemberLoadPiece> list;
    std::vector<const Element*> done;
    for (int32_t j = 0; j < path.elementCount; ++j) {
        const Element* element = path.element[(size_t)j];
        // A path may pass an element twice; its loads are gathered once.
        if (std::find(done.begin(), done.end(), element) != done.end()) continue;
        done.push_back(element);
        addTravelingLoadsToMemberLoadList(element, s, &list);
    }
    // The train's pieces are added with the load case set to -1, and the case in force is restored
    // afterwards.
    const int16_t kept = memberLoadCase;
    memberLoadCase = -1;
    for (const MemberLoadPiece& piece : list) addMemberLoadPiece(piece);
    memberLoadCase = kept;
}

bool isTravelingLoadInDynamicRun() {
    return isDynamicStructural() && travelingLoad.pattern.applyTravelingLoad && travelingLoad.path.elementCount > 0 &&
           hasTravelingLoads();
}

bool isTravelingLoadRunDue() {
    return isTravelingLoadAnalysis() && travelingLoad.path.elementCount > 0 && hasTravelingLoads();
}

// The visitor and the switch are set only for the length of the solve. Clearing solvedCaseCount
// first means that a solved state left from an earlier run cannot by itself give true.
bool solveTravelingLoadCases(const std::function<void(int32_t)>& eachCase) {
    TravelingLoadRun& run = travelingLoadRun;
    run.eachCase = eachCase;
    run.solvedCaseCount = 0;
    uint8_t on = travelingLoad.pattern.applyTravelingLoad;
    travelingLoad.pattern.applyTravelingLoad = 1;
    // The command that asked for the run stays.
    uint8_t keep = solveState.keepRunningCommand;
    solveState.keepRunningCommand = 1;
    solveLineElementModel();
    solveState.keepRunningCommand = keep;
    travelingLoad.pattern.applyTravelingLoad = on;
    // Dropping the visitor releases what it captured, so no later solve can call into a caller
    // that has returned.
    run.eachCase = nullptr;
    return analysisSetup.solutionState == statusSolved && run.solvedCaseCount > 0;
}
