// The traveling load's pattern and path, and the small queries the analysis, the
// envelopes and the drawing share.
#include "analysis/elements/traveling_loads.h"

#include "analysis/elements/line_elements.h"
#include "attributes/records/property_set_records.h"
#include "geometry/curve_chains.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>

// Shared state of all functions here and of the load file code: the pattern, the path and the
// library.
TravelingLoad travelingLoad{};

namespace {

// A failed geometry computation counts as length 0, and locateOnTravelingPath passes over such
// elements.
double elementLength(const Element* element) {
    double axes[3][3], L = 0.0;
    return computeLineElementGeometry(element, axes, &L) ? L : 0.0;
}

// Calling this with the negated direction gives the node at the far end, as
// appendTravelingPathElement does.
Node* firstNodeAlong(const Element* element, int32_t direction) {
    return direction > 0 ? element->nodes[0] : element->nodes[1];
}

// Every line element of the curve's chain, segment by segment.
std::vector<Element*> chainElements(const Curve* curve) {
    std::vector<Element*> out;
    for (const Curve* segment = curve; segment; segment = segment->next)
        for (int16_t k = 0; k < segment->lineElementCount; ++k) out.push_back(segment->lineElements[k]);
    return out;
}

bool onPath(const Curve* curve) {
    // The tables may be longer than the path, for example after an Unassign, so the search stops
    // at elementCount.
    const TravelingPath& p = travelingLoad.path;
    for (Element* e : chainElements(curve))
        if (std::find(p.element.begin(), p.element.begin() + p.elementCount, e) != p.element.begin() + p.elementCount)
            return true;
    return false;
}

// The curve whose elements the load runs on: springs none, a slip curve its linked curve
// (none when that one is picked itself).
Curve* candidateOf(Curve* curve) {
    if (curve->lineElementCount <= 0 || !curve->lineElements[0]) return nullptr;
    const PropertySet* set = getPropertySetInCurrentStage(curve->lineElements[0]);
    // A missing property set gives a code of -1, so that the curve is treated as neither spring
    // nor slip and stays usable.
    ElementTypeCode type = set ? (ElementTypeCode)set->elementType : (ElementTypeCode)-1;
    if (isSpringType(type)) return nullptr;
    if (isSlipType(type)) {
        Curve* linked = curve->linkedCurve;
        // A linked curve that is selected too becomes a candidate on its own.
        return linked && !linked->selected ? linked : nullptr;
    }
    return curve;
}

Node* firstNodeOfChain(const Curve* curve) { return curve->nodeCount > 0 ? curve->nodes[0] : nullptr; }

}  // namespace

// Works in two passes: the first only follows the end nodes to see whether all curves connect, the
// second changes the path. A selection that does not connect is thus refused without leaving a
// half-extended path.
bool assignTravelingPath() {
    TravelingPath& p = travelingLoad.path;
    // Frees the tables left behind by an Unassign; restoreTravelingPath can no longer bring that
    // path back afterwards.
    releaseEmptyTravelingPath();
    std::vector<Curve*> candidates;
    bool alreadyOn = false;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* curve = modelTables.curveTable[i];
        if (!curve || !curve->selected) continue;
        // Curves already on the path are passed over with one notice at the end, while the other
        // selected curves are still added.
        if (p.elementCount > 0 && onPath(curve)) {
            alreadyOn = true;
            continue;
        }
        Curve* candidate = candidateOf(curve);
        // A curve can be reached twice, for example through two slip curves linked to it, and must
        // enter the list only once.
        if (candidate && (p.elementCount == 0 || !onPath(candidate)) &&
            std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
            candidates.push_back(candidate);
    }
    if (alreadyOn) reportNotice("The traveling load is already assigned to the selected curve.");
    if (candidates.empty()) return false;
    // The curves must chain into one open path through shared end nodes.
    Node *a = p.elementCount > 0 ? p.startNode : firstNodeOfChain(candidates[0]);
    Node *b = p.elementCount > 0 ? p.endNode : getCurveChainLastNode(candidates[0]);
    std::vector<uint8_t> attached(candidates.size(), 0);
    if (p.elementCount == 0) attached[0] = 1;
    // Repeats until a pass attaches nothing, since the curves come in table order, not path order.
    // With ends 1-2, 3-4 and 2-3, the first pass skips 3-4, attaches 2-3 and moves b to 3; the
    // second pass attaches 3-4.
    for (bool progress = true; progress;) {
        progress = false;
        for (size_t k = 0; k < candidates.size(); ++k) {
            if (attached[k]) continue;
            Node *f = firstNodeOfChain(candidates[k]), *l = getCurveChainLastNode(candidates[k]);
            if (f == a) a = l;
            else if (l == a) a = f;
            else if (f == b) b = l;
            else if (l == b) b = f;
            else continue;
            attached[k] = 1, progress = true;
        }
    }
    if (std::find(attached.begin(), attached.end(), 0) != attached.end()) {
        reportNotice("A continuous traveling path cannot be formed by the selected curve(s).");
        return false;
    }
    // Insertion: each curve forward or reversed at the end it meets.
    std::fill(attached.begin(), attached.end(), 0);
    // Tests the ends in the same order as the trial pass and starts with the same curve, so both
    // passes make the same choices and every candidate finds its place.
    for (bool progress = true; progress;) {
        progress = false;
        for (size_t k = 0; k < candidates.size(); ++k) {
            if (attached[k]) continue;
            Node *f = firstNodeOfChain(candidates[k]), *l = getCurveChainLastNode(candidates[k]);
            std::vector<Element*> elements = chainElements(candidates[k]);
            bool empty = p.elementCount == 0, prepend = false, forward = true;
            if (empty) {}
            else if (f == p.startNode) prepend = true, forward = false;
            else if (l == p.startNode) prepend = true;
            else if (f == p.endNode) {}
            else if (l == p.endNode) forward = false;
            else continue;
            // A curve is reversed when it would otherwise run against the path. For a path
            // starting at node 2, a curve from 2 to 5 is put in front reversed, and node 5 becomes
            // the new start.
            if (!forward) std::reverse(elements.begin(), elements.end());
            Node *start = p.startNode, *end = p.endNode;
            int32_t n = p.elementCount, m = (int32_t)elements.size();
            // Makes room before any entry moves. For a positive size this leaves elementCount
            // alone, so the new count is set only after the entries are filled.
            resizeTravelingPath(n + m);
            if (prepend) {
                // The old and new ranges may overlap, so the entries are moved from the back,
                // which keeps them from being overwritten before they are read.
                auto shift = [&](auto& table) { std::move_backward(table.begin(), table.begin() + n, table.begin() + n + m); };
                shift(p.element), shift(p.direction), shift(p.length);
            }
            int32_t at = prepend ? 0 : n;
            for (int32_t j = 0; j < m; ++j) {
                size_t q = (size_t)(at + j);
                p.element[q] = elements[(size_t)j];
                // A value of -1 marks an element that the load passes from its second node to its
                // first.
                p.direction[q] = forward ? 1 : -1;
                p.length[q] = elementLength(elements[(size_t)j]);
            }
            p.elementCount = n + m;
            // Only the end where the curve was attached moves; the other end keeps its node. The
            // first curve sets both.
            p.startNode = empty ? f : prepend ? (forward ? f : l) : start;
            p.endNode = empty ? l : prepend ? end : (forward ? l : f);
            attached[k] = 1, progress = true;
        }
    }
    ++p.revision;
    return true;
}

void initTravelingLoads() {
    travelingLoad.library = TravelingLoadLibrary{};
    setNewModelTravelingLoad();
}

void setNewModelTravelingLoad() {
    TravelingLoadPattern& p = travelingLoad.pattern;
    // Resets the whole pattern first, so the lines below name only the values that differ from the
    // default.
    p = TravelingLoadPattern{};
    p.pointLoadCount = 2;
    p.position[0] = 0.0, p.position[1] = 1.0;
    p.magnitude[0] = p.magnitude[1] = -1.0;
    p.loadDirection = 1;
    p.speed = 1.0;
    p.loadDisplayFactor = 1.0;
    p.symbolScaleRatio = 1.0;
    resizeTravelingPath(-1);
    // Resizing does not touch the saved path, so it is cleared here; its node pointers would
    // otherwise outlive the model they belong to.
    travelingLoad.path.savedCount = 0;
    travelingLoad.path.savedStart = travelingLoad.path.savedEnd = nullptr;
}

// A positive n sizes the tables and keeps their existing entries, without changing the count, the
// end nodes or the revision. Zero empties the path but keeps the tables; a negative n frees them
// as well.
void resizeTravelingPath(int32_t n) {
    TravelingPath& p = travelingLoad.path;
    if (n > 0) {
        p.element.resize((size_t)n, nullptr);
        p.direction.resize((size_t)n, 1);
        p.length.resize((size_t)n, 0.0);
        p.covered.resize((size_t)n, 0);
        p.startFraction.resize((size_t)n, 0.0);
        p.endFraction.resize((size_t)n, 0.0);
        return;
    }
    if (n < 0) {
        // Swapping with an empty vector gives the memory back, whereas clear() would keep the
        // capacity.
        std::vector<Element*>().swap(p.element);
        std::vector<int32_t>().swap(p.direction);
        std::vector<double>().swap(p.length);
        std::vector<uint8_t>().swap(p.covered);
        std::vector<double>().swap(p.startFraction);
        std::vector<double>().swap(p.endFraction);
    }
    p.elementCount = 0;
    p.startNode = p.endNode = nullptr;
    ++p.revision;
}

void releaseEmptyTravelingPath() {
    if (travelingLoad.path.elementCount == 0) resizeTravelingPath(-1);
}

void appendTravelingPathElement(Element* element, int32_t direction) {
    TravelingPath& p = travelingLoad.path;
    // An element without two nodes has no ends to chain and is ignored.
    if (!element || element->nodeCount < 2) return;
    int32_t i = p.elementCount;
    // The tables must grow before index i is written. Whether the element touches the present end
    // of the path is not checked, so callers must append in path order.
    resizeTravelingPath(i + 1);
    p.elementCount = i + 1;
    p.element[(size_t)i] = element;
    p.direction[(size_t)i] = direction < 0 ? -1 : 1;
    p.length[(size_t)i] = elementLength(element);
    if (i == 0) p.startNode = firstNodeAlong(element, p.direction[0]);
    // The end node follows each appended element, while the start node is set by the first one
    // only.
    p.endNode = firstNodeAlong(element, -p.direction[(size_t)i]);
    ++p.revision;
}

// Only the count and the end nodes are cleared. The tables keep their entries, so restoring needs
// no copy of them, as long as nothing resizes or rewrites the tables in between.
void unassignTravelingPath() {
    TravelingPath& p = travelingLoad.path;
    p.savedCount = p.elementCount;
    p.savedStart = p.startNode;
    p.savedEnd = p.endNode;
    p.elementCount = 0;
    p.startNode = p.endNode = nullptr;
    ++p.revision;
}

void restoreTravelingPath() {
    TravelingPath& p = travelingLoad.path;
    // Restores nothing when no path was saved or when the tables have since become shorter than
    // the saved count.
    if (p.savedCount <= 0 || (size_t)p.savedCount > p.element.size()) return;
    p.elementCount = p.savedCount;
    p.startNode = p.savedStart;
    p.endNode = p.savedEnd;
    ++p.revision;
}

void dropTravelingPathOfElement(const Element* element) {
    TravelingPath& p = travelingLoad.path;
    // The saved path of an Unassign holds the element too: its undo must not bring it back.
    int32_t held = std::max(p.elementCount, p.savedCount);
    // The table size bounds the search as well, because the saved count may exceed it once the
    // tables have been freed.
    for (int32_t i = 0; i < held && (size_t)i < p.element.size(); i++) {
        if (p.element[(size_t)i] != element) continue;
        resizeTravelingPath(-1);
        p.savedCount = 0;
        p.savedStart = p.savedEnd = nullptr;
        // One lost element breaks the path, so the whole path goes and the load is switched off
        // with it.
        travelingLoad.pattern.applyTravelingLoad = 0;
        return;
    }
}

// Path length from the start to the beginning of element i. Lengths of 2, 3 and 4 give 5 for i =
// 2, and 9 for i = 3 or more.
double travelingPathDistanceBefore(int32_t i) {
    double c = 0.0;
    for (int32_t k = 0; k < i && k < travelingLoad.path.elementCount; ++k) c += travelingLoad.path.length[(size_t)k];
    return c;
}

int32_t locateOnTravelingPath(double offset, double shift, double* fraction) {
    const TravelingPath& p = travelingLoad.path;
    double d = shift + offset, c = 0.0;
    for (int32_t i = 0; i < p.elementCount; ++i) {
        double l = elementLength(p.element[(size_t)i]);
        // Both ends are included, so a point exactly on a joint belongs to the earlier element:
        // with lengths 2 and 3, a distance of 2 gives element 0 at its end. Elements of length 0
        // are passed over, which also avoids dividing by zero.
        if (c <= d && d <= c + l && l > 0.0) {
            // The fraction is measured from the element's own first node, so it is mirrored on a
            // reversed element. With lengths 2 and 3, a distance of 3 gives t = 1/3 on element 1,
            // or 2/3 when that element is reversed.
            double t = (d - c) / l;
            *fraction = p.direction[(size_t)i] < 0 ? 1.0 - t : t;
            return i;
        }
        c += l;
    }
    // Off the path, before its start or beyond its end, the fraction is left unset.
    return -1;
}

double getTravelingReferenceOffset() {
    const TravelingLoadPattern& p = travelingLoad.pattern;
    // Takes the first point load, not the smallest position. The uniform load replaces it when it
    // starts earlier: a first load at 2 and a uniform start at 0.5 give 0.5.
    double f = p.pointLoadCount > 0 ? p.position[0] : 0.0;
    if (p.uniformLoadOn && (p.pointLoadCount == 0 || p.uniformStart < f)) f = p.uniformStart;
    return f;
}

TravelingResultant computeTravelingLoadResultant() {
    const TravelingLoadPattern& p = travelingLoad.pattern;
    double largest = 0.0, R = 0.0, moment = 0.0;
    for (int16_t i = 0; i < p.pointLoadCount; ++i) {
        largest = std::max(largest, std::fabs(p.magnitude[i]));
        R += p.magnitude[i];
        moment += p.magnitude[i] * p.position[i];
    }
    if (p.uniformLoadOn) {
        double w = p.uniformIntensity, L = p.uniformLength;
        largest = std::max(largest, std::fabs(w * p.symbolScaleRatio));
        R += w * L;
        // The uniform load acts at its middle: with a start of 1 and a length of 4 its arm is 3.
        moment += w * L * (L * 0.5 + p.uniformStart);
    }
    TravelingResultant r{R, moment / R, R};
    // Limits the drawn value to 1.5 times the largest single load and keeps its sign; the
    // resultant itself is unchanged. Three loads of -1 at 0, 1 and 2 give a resultant of -3 at
    // position 1, drawn as -1.5.
    if (std::fabs(R) >= 1.5 * largest) r.symbolValue = std::copysign(1.5 * largest, R);
    return r;
}

bool hasTravelingLoads() { return travelingLoad.pattern.pointLoadCount > 0 || travelingLoad.pattern.uniformLoadOn > 0; }

void mirrorTravelingPointLoads() {
    TravelingLoadPattern& p = travelingLoad.pattern;
    if (p.pointLoadCount <= 0) return;
    // The last position has to be saved before the arrays are reversed. Positions 0, 1, 4 become
    // 4, 1, 0 and then, subtracted from 4, the ascending 0, 3, 4. The magnitudes move along with
    // their loads, while the uniform load is not mirrored.
    double a = p.position[p.pointLoadCount - 1];
    std::reverse(p.position, p.position + p.pointLoadCount);
    std::reverse(p.magnitude, p.magnitude + p.pointLoadCount);
    for (int16_t i = 0; i < p.pointLoadCount; ++i) p.position[i] = a - p.position[i];
}

void negateTravelingPointLoads() {
    TravelingLoadPattern& p = travelingLoad.pattern;
    for (int16_t i = 0; i < p.pointLoadCount; ++i) p.magnitude[i] = -p.magnitude[i];
}

int16_t insertTravelingPointLoad(int16_t row) {
    TravelingLoadPattern& p = travelingLoad.pattern;
    if (p.pointLoadCount >= travelingPointLoadLimit) return -1;
    // An empty list takes a default load whatever row is given, since there is no row to copy.
    if (p.pointLoadCount == 0) {
        p.position[0] = 0.0, p.magnitude[0] = -1.0;
        p.pointLoadCount = 1;
        return 0;
    }
    if (row < 0 || row >= p.pointLoadCount) return -1;
    // Runs from the back so that no load is overwritten before it has moved. With 3 loads and row
    // 0, the loads at 1 and 2 move to 2 and 3, row 1 becomes a copy of row 0, and 1 is returned.
    for (int16_t i = p.pointLoadCount; i > row + 1; --i) p.position[i] = p.position[i - 1], p.magnitude[i] = p.magnitude[i - 1];
    p.position[row + 1] = p.position[row];
    p.magnitude[row + 1] = p.magnitude[row];
    ++p.pointLoadCount;
    return (int16_t)(row + 1);
}

int16_t deleteTravelingPointLoad(int16_t row) {
    TravelingLoadPattern& p = travelingLoad.pattern;
    if (row < 0 || row >= p.pointLoadCount) return row;
    for (int16_t i = row; i + 1 < p.pointLoadCount; ++i) p.position[i] = p.position[i + 1], p.magnitude[i] = p.magnitude[i + 1];
    --p.pointLoadCount;
    // Gives the row to select next: the load that moved up, or the new last one when the last was
    // deleted. Deleting the only load gives -1.
    return row < p.pointLoadCount ? row : (int16_t)(p.pointLoadCount - 1);
}

bool isTravelingLoadAnalysis() { return travelingLoad.pattern.applyTravelingLoad && !isDynamicStructural(); }

double travelingPositionAtTime(double t) { return t * travelingLoad.pattern.speed; }
