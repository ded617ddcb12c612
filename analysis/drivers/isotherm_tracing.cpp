// Isotherm tracing and boundary loops of destructive heat runs. A six-node triangle is
// searched as its four sub-triangles, an eight-node quadrilateral as its four corner
// triangles and the quadrilateral of its midside nodes between them, so that the
// isotherm runs on through the element's centre; other elements as one polygon.
#include "analysis/drivers/isotherm_tracing.h"

#include "analysis/elements/destroyed_elements.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/destruction_settings_dialog.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>

namespace {

// State that outlives a single picture: freeDestructionPictures leaves it alone, so hooks and the
// progress switch hold until they are set again.
struct TracingViews {
    const DestructionDrawingHooks* hooks = nullptr;
    bool showRemeshingProgress = true;
};
TracingViews tracingViews;

// Applied to the line's length divided by its number of points, not of pieces: five points over a
// length of 4 give a limit of 0.3 * 4 / 5 = 0.24.
constexpr double pruneFraction = 0.3;

// A stored count outside 1 to 3 is taken as 3. Lengths and interpolated positions both go by this
// count, so coordinates beyond it affect neither.
int16_t coordinateCount() {
    int16_t n = analysisSetup.CoordinateCount;
    return n >= 1 && n <= 3 ? n : 3;
}

double distance(const double* a, const double* b) {
    double sum = 0.0;
    for (int16_t k = 0; k < coordinateCount(); ++k) sum += (a[k] - b[k]) * (a[k] - b[k]);
    return std::sqrt(sum);
}

// The comparison is exact, without tolerance: 0 means the node lies on the isotherm itself.
int sign(double t, double value) { return t == value ? 0 : t > value ? 1 : -1; }

// An edge has one point whichever way round its nodes are given, so neighbouring polygons get the
// same pointer, and chainSegments joins segments by that pointer. A point found again keeps its
// first position and mean edge length; only its value is overwritten.
IsothermPoint* findOrAddPoint(DestructionPictures* p, Node* a, Node* b, const double* at, double meanEdge,
                              double value) {
    for (IsothermPoint* q : p->points)
        if ((q->edgeNodes[0] == a && q->edgeNodes[1] == b) || (q->edgeNodes[0] == b && q->edgeNodes[1] == a)) {
            q->value = value;
            return q;
        }
    auto* q = new IsothermPoint{};
    for (int k = 0; k < 3; ++k) q->coordinates[k] = at[k];
    q->meanEdgeLength = meanEdge;
    q->edgeNodes[0] = a, q->edgeNodes[1] = b;
    q->value = value;
    p->points.push_back(q);
    return q;
}

// Segments chained end to end, the last remaining first, the others scanned from the last.
template <typename T>
std::vector<std::vector<T>> chainSegments(std::vector<std::array<T, 2>> remaining) {
    std::vector<std::vector<T>> chains;
    while (!remaining.empty()) {
        std::deque<T> chain = {remaining.back()[0], remaining.back()[1]};
        remaining.pop_back();
        // Ends when the chain closes on itself or a whole scan attaches nothing. With AB, BC, CA
        // the chain starts as C A, BC makes it B C A, and AB closes it as B C A B. Where more than
        // two segments meet, the one scanned first is taken and the others are left for the other
        // end or later chains.
        for (bool attached = true; attached && chain.front() != chain.back();) {
            attached = false;
            for (size_t i = remaining.size(); i-- > 0;) {
                const std::array<T, 2>& s = remaining[i];
                if (s[0] == chain.back()) chain.push_back(s[1]);
                else if (s[1] == chain.back()) chain.push_back(s[0]);
                else if (s[0] == chain.front()) chain.push_front(s[1]);
                else if (s[1] == chain.front()) chain.push_front(s[0]);
                else continue;
                // The erase invalidates s and the chain has a new end, so the scan starts over
                // from the last segment.
                remaining.erase(remaining.begin() + (std::ptrdiff_t)i);
                attached = true;
                break;
            }
        }
        chains.emplace_back(chain.begin(), chain.end());
    }
    return chains;
}

// Thins the line in place, down to two points at the least. Its first and last points stay, so a
// closed line remains closed. Dropped points leave only the polyline; DestructionPictures::points
// still owns them.
void prunePolyline(IsothermPolyline* line) {
    std::vector<IsothermPoint*>& p = line->points;
    size_t n = p.size();
    if (n < 3) return;
    double total = 0.0;
    for (size_t j = 0; j + 1 < n; ++j) total += distance(p[j]->coordinates, p[j + 1]->coordinates);
    double h = pruneFraction * total / (double)n;
    // The limit h is not recomputed as points go. Pieces of 1, 0.1, 1, 1 give h = 0.3 * 3.1 / 5 =
    // 0.186, so the second piece loses its starting point. After an erase j stays put, because the
    // next piece has moved into its place.
    for (size_t j = 0; j + 1 < p.size();) {
        if (distance(p[j]->coordinates, p[j + 1]->coordinates) >= h || p.size() <= 2) {
            ++j;
            continue;
        }
        // The first point stays: a short first piece loses its end.
        if (j == 0) p.erase(p.begin() + 1);
        else p.erase(p.begin() + (std::ptrdiff_t)j);
    }
}

// Under any other destructive mode a destroyed element still counts as standing, both for the
// isotherm and for the boundary.
bool isEliminated(const Element* element) {
    return isElementDestroyed(element) &&
           modelFileState.modelSummarySettings.destructiveMode == destructionByElimination;
}

// The polygons an element is searched by, as node positions.
std::vector<std::vector<int32_t>> polygonsOf(const Element* element) {
    // Each inner edge, such as 1-3, belongs to two of the polygons, so the point found on it links
    // their segments.
    if (element->nodeCount == 6) return {{5, 0, 1}, {1, 2, 3}, {3, 4, 5}, {1, 3, 5}};
    if (element->nodeCount == 8) return {{7, 0, 1}, {1, 2, 3}, {3, 4, 5}, {5, 6, 7}, {1, 3, 5, 7}};
    std::vector<int32_t> all(element->nodeCount);
    for (int32_t k = 0; k < element->nodeCount; ++k) all[k] = k;
    return {all};
}

// Only nodes adjacent in the element's own order form an edge, the last one wrapping to the first;
// direction does not matter.
bool sharesEdge(const Element* other, const Node* a, const Node* b) {
    int32_t n = other->nodeCount;
    for (int32_t k = 0; k < n; ++k) {
        const Node* p = other->nodes[k];
        const Node* q = other->nodes[(k + 1) % n];
        if ((p == a && q == b) || (p == b && q == a)) return true;
    }
    return false;
}

}  // namespace

bool addIsothermSegmentOfPolygon(DestructionPictures* p, Node* const* nodes, int32_t n, const double* values,
                                 double value) {
    if (n < 2) return false;
    double perimeter = 0.0;
    for (int32_t i = 0; i < n; ++i) perimeter += distance(nodes[i]->coordinates, nodes[(i + 1) % n]->coordinates);
    IsothermPoint* found[2] = {nullptr, nullptr};
    int crossings = 0;
    // At most two crossings are taken, in node order; further ones in the same polygon are not
    // looked for.
    for (int32_t i = 0; i < n && crossings < 2; ++i) {
        Node* a = nodes[i];
        Node* b = nodes[(i + 1) % n];
        double ta = values[a->index], tb = values[b->index];
        int sa = sign(ta, value), sb = sign(tb, value);
        // Skips edges with both ends on one side or both exactly on the isotherm. One end on it
        // counts as a crossing: for 300, 400, 200 at value 300, the first edge gives its first
        // node and the second edge its midpoint.
        if (sa * sb >= 1 || (sa == 0 && sb == 0)) continue;
        // The fraction of the way from a to b: 400 to 200 at value 250 gives 150 / 200 = 0.75.
        double s = ta == tb ? 0.0 : (ta - value) / (ta - tb);
        double at[3] = {0.0, 0.0, 0.0};
        for (int16_t k = 0; k < coordinateCount(); ++k) at[k] = (1 - s) * a->coordinates[k] + s * b->coordinates[k];
        found[crossings++] = findOrAddPoint(p, a, b, at, perimeter / n, value);
    }
    // A two-node polygon meets its single edge twice and finds the same point, so it never yields
    // a segment. Points already found stay in the table.
    if (crossings < 2 || found[0] == found[1]) return false;
    p->segments.push_back({found[0], found[1]});
    return true;
}

// Only elementCrossed is reset here. Points, segments and polylines are appended to, and all
// segments present are chained, so the pictures must come in empty.
void traceDestructionIsotherm(DestructionPictures* p, const double* values) {
    int32_t elements = modelTables.elementCount;
    p->elementCrossed.assign(elements, 0);
    for (int32_t e = 0; e < elements; ++e) {
        Element* element = modelTables.elementTable[e];
        const PropertySet* set = getPropertySetInCurrentStage(element);
        if (!set || isEliminated(element) || element->nodeCount < 2) continue;
        double Tc = set->parameters.durableTemperature[0];
        double high = -1e29, low = 1e29;
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            high = std::max(high, values[element->nodes[k]->index]);
            low = std::min(low, values[element->nodes[k]->index]);
        }
        // Equality at either end counts as reached. Written as a negation, the test also skips an
        // element whose Tc is not a number.
        if (!(low <= Tc && Tc <= high)) continue;
        for (const std::vector<int32_t>& polygon : polygonsOf(element)) {
            std::vector<Node*> nodes;
            for (int32_t k : polygon) nodes.push_back(element->nodes[k]);
            if (addIsothermSegmentOfPolygon(p, nodes.data(), (int32_t)nodes.size(), values, Tc))
                p->elementCrossed[e] = 1;
        }
    }
    // The chaining works on a copy, so p->segments keeps every segment, including those whose
    // points are pruned from the polylines.
    for (std::vector<IsothermPoint*>& chain : chainSegments(p->segments)) {
        IsothermPolyline line;
        line.points = std::move(chain);
        prunePolyline(&line);
        p->polylines.push_back(std::move(line));
    }
    if (tracingViews.hooks && tracingViews.hooks->isotherm) tracingViews.hooks->isotherm(*p);
}

// Two quadrilaterals side by side have eight edges; the common one drops out from both, and the
// other six make one loop of seven entries. Unlike the tracing, this also counts elements without
// a property set. Each edge is compared with all elements until a match, so the time grows with
// the square of their number.
void collectBoundaryLoops(DestructionPictures* p) {
    std::vector<std::array<Node*, 2>> edges;
    int32_t elements = modelTables.elementCount;
    for (int32_t e = 0; e < elements; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (isEliminated(element)) continue;
        int32_t n = element->nodeCount;
        for (int32_t k = 0; k < n; ++k) {
            Node* a = element->nodes[k];
            Node* b = element->nodes[(k + 1) % n];
            bool shared = false;
            for (int32_t o = 0; o < elements && !shared; ++o)
                shared = o != e && !isEliminated(modelTables.elementTable[o]) && sharesEdge(modelTables.elementTable[o], a, b);
            if (!shared) edges.push_back({a, b});
        }
    }
    for (std::vector<Node*>& chain : chainSegments(edges)) {
        BoundaryLoop loop;
        loop.nodes = std::move(chain);
        p->loops.push_back(std::move(loop));
    }
}

// Segments and polylines point to the same points, so everything is emptied together, leaving the
// pictures ready for reuse. The loops' nodes are not deleted.
void freeDestructionPictures(DestructionPictures* p) {
    for (IsothermPoint* q : p->points) delete q;
    *p = DestructionPictures{};
}

// Only the pointer is kept, so the hooks must live as long as they are installed. The returned
// pointer lets a caller put the former ones back.
const DestructionDrawingHooks* installDestructionDrawingHooks(const DestructionDrawingHooks* hooks) {
    const DestructionDrawingHooks* before = tracingViews.hooks;
    tracingViews.hooks = hooks;
    return before;
}

const DestructionDrawingHooks* destructionDrawingHooks() { return tracingViews.hooks; }

bool showsRemeshingProgress() { return tracingViews.showRemeshingProgress; }
void setShowsRemeshingProgress(bool on) { tracingViews.showRemeshingProgress = on; }
