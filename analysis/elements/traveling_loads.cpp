// The traveling load's pattern and path, and the small queries the analysis, the
// envelopes and the drawing share.
#include "analysis/elements/traveling_loads.h"

#include "analysis/elements/line_elements.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"

#include <algorithm>
#include <cmath>

TravelingLoadPattern travelingLoadPattern{};
TravelingPath travelingPath{};

namespace {

double elementLength(const Element* element) {
    double axes[3][3], L = 0.0;
    return computeLineElementGeometry(element, axes, &L) ? L : 0.0;
}

Node* firstNodeAlong(const Element* element, int32_t direction) {
    return direction > 0 ? element->nodes[0] : element->nodes[1];
}

}  // namespace

void initTravelingLoads() {
    TravelingLoadPattern& p = travelingLoadPattern;
    p = TravelingLoadPattern{};
    p.pointLoadCount = 2;
    p.position[0] = 0.0, p.position[1] = 1.0;
    p.magnitude[0] = p.magnitude[1] = -1.0;
    p.loadDirection = 1;
    p.speed = 1.0;
    p.loadDisplayFactor = 1.0;
    p.symbolScaleRatio = 1.0;
    resizeTravelingPath(-1);
    travelingPath.savedCount = 0;
    travelingPath.savedStart = travelingPath.savedEnd = nullptr;
}

void resizeTravelingPath(int32_t n) {
    TravelingPath& p = travelingPath;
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
        std::vector<Element*>().swap(p.element);
        std::vector<int32_t>().swap(p.direction);
        std::vector<double>().swap(p.length);
        std::vector<uint8_t>().swap(p.covered);
        std::vector<double>().swap(p.startFraction);
        std::vector<double>().swap(p.endFraction);
    }
    p.elementCount = 0;
    p.startNode = p.endNode = nullptr;
}

void releaseEmptyTravelingPath() {
    if (travelingPath.elementCount == 0) resizeTravelingPath(-1);
}

void appendTravelingPathElement(Element* element, int32_t direction) {
    TravelingPath& p = travelingPath;
    if (!element || element->nodeCount < 2) return;
    int32_t i = p.elementCount;
    resizeTravelingPath(i + 1);
    p.elementCount = i + 1;
    p.element[(size_t)i] = element;
    p.direction[(size_t)i] = direction < 0 ? -1 : 1;
    p.length[(size_t)i] = elementLength(element);
    if (i == 0) p.startNode = firstNodeAlong(element, p.direction[0]);
    p.endNode = firstNodeAlong(element, -p.direction[(size_t)i]);
}

void unassignTravelingPath() {
    TravelingPath& p = travelingPath;
    p.savedCount = p.elementCount;
    p.savedStart = p.startNode;
    p.savedEnd = p.endNode;
    p.elementCount = 0;
    p.startNode = p.endNode = nullptr;
}

void restoreTravelingPath() {
    TravelingPath& p = travelingPath;
    if (p.savedCount <= 0 || (size_t)p.savedCount > p.element.size()) return;
    p.elementCount = p.savedCount;
    p.startNode = p.savedStart;
    p.endNode = p.savedEnd;
}

void dropTravelingPathOfElement(const Element* element) {
    TravelingPath& p = travelingPath;
    // The saved path of an Unassign holds the element too: its undo must not bring it back.
    int32_t held = std::max(p.elementCount, p.savedCount);
    for (int32_t i = 0; i < held && (size_t)i < p.element.size(); i++) {
        if (p.element[(size_t)i] != element) continue;
        resizeTravelingPath(-1);
        p.savedCount = 0;
        p.savedStart = p.savedEnd = nullptr;
        travelingLoadPattern.applyTravelingLoad = 0;
        return;
    }
}

double travelingPathDistanceBefore(int32_t i) {
    double c = 0.0;
    for (int32_t k = 0; k < i && k < travelingPath.elementCount; ++k) c += travelingPath.length[(size_t)k];
    return c;
}

int32_t locateOnTravelingPath(double offset, double shift, double* fraction) {
    const TravelingPath& p = travelingPath;
    double d = shift + offset, c = 0.0;
    for (int32_t i = 0; i < p.elementCount; ++i) {
        double l = elementLength(p.element[(size_t)i]);
        if (c <= d && d <= c + l && l > 0.0) {
            double t = (d - c) / l;
            *fraction = p.direction[(size_t)i] < 0 ? 1.0 - t : t;
            return i;
        }
        c += l;
    }
    return -1;
}

double getTravelingReferenceOffset() {
    const TravelingLoadPattern& p = travelingLoadPattern;
    double f = p.pointLoadCount > 0 ? p.position[0] : 0.0;
    if (p.uniformLoadOn && (p.pointLoadCount == 0 || p.uniformStart < f)) f = p.uniformStart;
    return f;
}

TravelingResultant computeTravelingLoadResultant() {
    const TravelingLoadPattern& p = travelingLoadPattern;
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
        moment += w * L * (L * 0.5 + p.uniformStart);
    }
    TravelingResultant r{R, moment / R, R};
    if (std::fabs(R) >= 1.5 * largest) r.symbolValue = std::copysign(1.5 * largest, R);
    return r;
}

bool hasTravelingLoads() { return travelingLoadPattern.pointLoadCount > 0 || travelingLoadPattern.uniformLoadOn > 0; }

bool isTravelingLoadAnalysis() { return travelingLoadPattern.applyTravelingLoad && !isDynamicStructural(); }

double travelingPositionAtTime(double t) { return t * travelingLoadPattern.speed; }
