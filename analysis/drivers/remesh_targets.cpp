// The sizes come from the old mesh before any of it is freed; the new curves and meshes are
// made from them afterwards.
#include "analysis/drivers/remesh_targets.h"

#include "geometry/vector_math.h"
#include "model/model_records.h"

#include <algorithm>
#include <array>
#include <cmath>

// Turns a finished mesh into what its replacement needs: edge lengths averaged at the nodes become
// wanted sizes, sizes along a curve become division points, and distances between centroids or
// nodes pair new objects with old ones. The size vector is indexed by node number, but the
// division function wants sizes in curve order, parallel to the arc lengths, so they have to be
// picked out in between. The functions hold no state of their own. The cycle catalogue is passed
// in, is started before cycles are recorded, and its kept end decides where the next model is
// written.
std::vector<double> computeNodeTargetSizes(SurfaceMesh* const* surfaces, int32_t surfaceCount, int32_t nodeCount) {
    std::vector<double> lengths(nodeCount, 0.0);
    std::vector<int32_t> samples(nodeCount, 0);
    std::vector<const Node*> nodes(nodeCount, nullptr);
    for (int32_t s = 0; s < surfaceCount; ++s) {
        const SurfaceMesh* surface = surfaces[s];
        if (!surface) continue;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Element* element = surface->elements[e];
            int32_t n = element->nodeCount;
            if (n < 2) continue;
            for (int32_t j = 0; j < n; ++j) {
                const Node* a = element->nodes[j];
                // The modulo closes the ring with the edge from the last node to the first. An
                // edge shared by two elements is added once from each, so it weighs double against
                // a boundary edge.
                const Node* b = element->nodes[(j + 1) % n];
                double d = computeDistance(a->coordinates, b->coordinates);
                for (const Node* at : {a, b})
                    if (at->index >= 0 && at->index < nodeCount) {
                        lengths[at->index] += d;
                        ++samples[at->index];
                        nodes[at->index] = at;
                    }
            }
        }
    }
    // Edges of 2 and 4 at a node with sizeRatio 0.5 give 6 / 2 * 0.5 = 1.5.
    std::vector<double> sizes(nodeCount, 0.0);
    for (int32_t i = 0; i < nodeCount; ++i)
        if (samples[i] > 0) sizes[i] = lengths[i] / samples[i] * nodes[i]->sizeRatio;
    return sizes;
}

std::vector<double> computeCurveDivisionsBySize(const std::vector<double>& arcs, const std::vector<double>& sizes,
                                                double length) {
    std::vector<double> points;
    // Elements counted so far, fractions included; carried across intervals so that one element
    // may span several nodes.
    double running = 0.0;
    for (size_t i = 0; i + 1 < arcs.size() && i + 1 < sizes.size(); ++i) {
        double s0 = arcs[i], ds = arcs[i + 1] - arcs[i];
        double h0 = sizes[i], h1 = sizes[i + 1];
        // Two positive sizes keep h0 + g s positive over the whole interval, so the logarithm
        // below is defined. A skipped interval adds nothing to the count.
        if (ds <= 0.0 || h0 <= 0.0 || h1 <= 0.0) continue;
        double g = (h1 - h0) / ds;
        // Integral of ds / (h0 + g s) and its inverse, closed form.
        auto integral = [&](double s) { return std::fabs(g) < 1e-12 * h0 ? s / h0 : std::log((h0 + g * s) / h0) / g; };
        auto inverse = [&](double v) { return std::fabs(g) < 1e-12 * h0 ? v * h0 : h0 * (std::exp(g * v) - 1.0) / g; };
        double total = integral(ds);
        // Starting strictly above running keeps a point at an interval's end from being repeated
        // by the next one. For arcs 0 and 10 with size 4 at both, total is 2.5 and the points fall
        // at 4 and 8; the stretch by 10 / 8 then moves them to 5 and 10.
        for (double whole = std::floor(running) + 1.0; whole <= running + total; whole += 1.0)
            points.push_back(s0 + inverse(whole - running));
        running += total;
    }
    if (points.empty()) return {length};
    double last = points.back();
    for (double& p : points) p *= length / last;
    // Set outright so that rounding in the stretch cannot leave the end point off the curve's end.
    points.back() = length;
    return points;
}

void computeElementCentroid(const Element* element, double centroid[3]) {
    centroid[0] = centroid[1] = centroid[2] = 0.0;
    if (element->nodeCount <= 0) return;
    for (int32_t k = 0; k < element->nodeCount; ++k)
        for (int c = 0; c < 3; ++c) centroid[c] += element->nodes[k]->coordinates[c];
    for (int c = 0; c < 3; ++c) centroid[c] /= element->nodeCount;
}

void transferSurfaceProperties(const SurfaceMesh* oldSurface, SurfaceMesh* newSurface) {
    if (!oldSurface || !newSurface || oldSurface->elementCount <= 0) return;
    PropertySet* shared = oldSurface->elements[0]->propertySet;
    bool uniform = std::all_of(oldSurface->elements, oldSurface->elements + oldSurface->elementCount,
                               [&](const Element* e) { return e->propertySet == shared; });
    if (uniform) {
        for (int32_t e = 0; e < newSurface->elementCount; ++e) newSurface->elements[e]->propertySet = shared;
        return;
    }
    // Computed once, because the search below visits every old element for each new one.
    std::vector<std::array<double, 3>> oldCentroids(oldSurface->elementCount);
    for (int32_t e = 0; e < oldSurface->elementCount; ++e) computeElementCentroid(oldSurface->elements[e], oldCentroids[e].data());
    for (int32_t e = 0; e < newSurface->elementCount; ++e) {
        double at[3];
        computeElementCentroid(newSurface->elements[e], at);
        double best = 1e29;
        PropertySet* chosen = nullptr;
        for (int32_t o = 0; o < oldSurface->elementCount; ++o) {
            double d = computeDistance(at, oldCentroids[o].data());
            if (d < best) best = d, chosen = oldSurface->elements[o]->propertySet;
        }
        newSurface->elements[e]->propertySet = chosen;
    }
}

Node* findNearestNode(const Node* node, Node* const* nodes, int32_t count) {
    double best = 1e29;
    Node* nearest = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        double d = computeDistance(node->coordinates, nodes[i]->coordinates);
        if (d < best) best = d, nearest = nodes[i];
    }
    return nearest;
}

void startAdaptiveCatalogue(AdaptiveCycleCatalogue* catalogue, int16_t cycleCount, uint8_t keepAll, int64_t dataEnd) {
    catalogue->offsets.assign(1, 0);
    catalogue->keptEnd = dataEnd;
    catalogue->keepAll = keepAll;
    catalogue->cycleCount = std::max<int16_t>(1, cycleCount);
}

int64_t adaptiveCycleWritePosition(const AdaptiveCycleCatalogue& catalogue) { return catalogue.keptEnd; }

bool recordAdaptiveCycle(AdaptiveCycleCatalogue* catalogue, int16_t cycle, int64_t offset, int64_t dataEnd,
                         bool lastCycle) {
    if (cycle < 1) return false;
    // Cycles passed over get -1, like those written over.
    if ((int32_t)catalogue->offsets.size() <= cycle) catalogue->offsets.resize(cycle + 1, -1);
    catalogue->offsets[cycle] = offset;
    // Cycles count from 0, so with cycleCount 4 the last planned one is 3.
    bool kept = catalogue->keepAll || lastCycle || cycle == catalogue->cycleCount - 1;
    // Left alone for a cycle that is not kept: with keptEnd 1000 and such a cycle ending at 1500,
    // the next is again written at 1000.
    if (kept) catalogue->keptEnd = dataEnd;
    else catalogue->offsets[cycle] = -1;
    return kept;
}

void cutAdaptiveCatalogue(AdaptiveCycleCatalogue* catalogue, int16_t cycleCount) {
    // A count below 1 is ignored, so the entry of the initial model survives; 3 leaves cycles 0 to
    // 2.
    if (cycleCount >= 1 && (int32_t)catalogue->offsets.size() > cycleCount) catalogue->offsets.resize(cycleCount);
}
