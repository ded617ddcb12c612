// Side tests between surface elements, and the patches of a selection.
#include "mesh/element_patches.h"

#include "model/model_records.h"

#include <cstddef>

namespace {

int positionIn(const Element* e, const Node* n) {
    for (int k = 0; k < e->nodeCount; ++k)
        if (e->nodes[k] == n) return k;
    return -1;
}

}  // namespace

bool elementHasEdge(const Node* a, const Node* b, const Element* element) {
    const int n = element->nodeCount;
    for (int k = 0; k < n; ++k) {
        const Node* p = element->nodes[k];
        const Node* q = element->nodes[(k + 1) % n];
        if ((p == a && q == b) || (p == b && q == a)) return true;
    }
    return false;
}

int32_t countElementsWithEdge(const Node* a, const Node* b, Element* const* elements, int32_t count) {
    int32_t found = 0;
    for (int32_t i = 0; i < count; ++i) found += elementHasEdge(a, b, elements[i]) ? 1 : 0;
    return found;
}

bool isEdgeOfSurfaceMesh(const Node* a, const Node* b, const SurfaceMesh* surface) {
    if (!a || !b || !surface) return false;
    for (int32_t e = 0; e < surface->elementCount; ++e)
        if (elementHasEdge(a, b, surface->elements[e])) return true;
    return false;
}

bool curveChainHasSegment(const Curve* chain, const Node* a, const Node* b) {
    const Node* previous = nullptr;
    for (const Curve* s = chain; s; s = s->next)
        for (int32_t k = 0; k < s->nodeCount; ++k) {
            const Node* n = s->nodes[k];
            if (n == previous) continue;
            if (previous && ((previous == a && n == b) || (previous == b && n == a))) return true;
            previous = n;
        }
    return false;
}

int32_t findBoundaryCurveOfSegment(const SurfaceMesh* surface, const Node* a, const Node* b) {
    if (!surface) return 0;
    for (int16_t c = 0; c < surface->curveCount; ++c)
        if (curveChainHasSegment(surface->curves[c], a, b)) return c + 1;
    return 0;
}

std::unordered_set<const Curve*> markCurvesInsideSelection(const SurfaceMesh* surface, Element* const* selected,
                                                          int32_t count) {
    std::unordered_set<const Curve*> marked;
    for (int16_t c = 0; c < surface->curveCount; ++c) {
        const Curve* chain = surface->curves[c];
        const Node* previous = nullptr;
        bool inside = false;
        for (const Curve* s = chain; s && !inside; s = s->next)
            for (int32_t k = 0; k < s->nodeCount && !inside; ++k) {
                const Node* n = s->nodes[k];
                if (n == previous) continue;
                inside = previous && countElementsWithEdge(previous, n, selected, count) >= 2;
                previous = n;
            }
        if (inside) marked.insert(chain);
    }
    return marked;
}

int compareSharedElementEdge(const SurfaceMesh* surface, const Element* a, const Element* b,
                             const std::unordered_set<const Curve*>* marked) {
    const int n = a->nodeCount;
    int first = -1;
    for (int k = 0; k < n && first < 0; ++k)
        if (positionIn(b, a->nodes[k]) >= 0) first = k;
    if (first < 0) return 0;
    const Node *q, *p;
    if (first == 0 && positionIn(b, a->nodes[n - 1]) >= 0) {
        q = a->nodes[n - 1], p = a->nodes[0];
    } else {
        if (positionIn(b, a->nodes[(first + 1) % n]) < 0) return 0;
        q = a->nodes[first], p = a->nodes[(first + 1) % n];
    }
    const int at = positionIn(b, p), m = b->nodeCount;
    int result = 0;
    if (b->nodes[(at + 1) % m] == q) result = 1;
    else if (b->nodes[(at + m - 1) % m] == q) result = -1;
    if (result && surface && marked && !marked->empty())
        for (int16_t c = 0; c < surface->curveCount; ++c)
            if (marked->count(surface->curves[c]) && curveChainHasSegment(surface->curves[c], q, p)) return 0;
    return result;
}

std::vector<std::vector<Element*>> groupElementsIntoPatches(const SurfaceMesh* surface, const std::vector<Element*>& selected) {
    const std::unordered_set<const Curve*> marked =
        surface ? markCurvesInsideSelection(surface, selected.data(), (int32_t)selected.size()) : std::unordered_set<const Curve*>{};
    std::vector<Element*> left = selected;
    std::vector<std::vector<Element*>> patches;
    while (!left.empty()) {
        std::vector<Element*> patch = {left.front()};
        std::vector<uint8_t> taken(left.size(), 0);
        taken[0] = 1;
        // Passes over what is left until one adds nothing; each patch element is expanded once.
        for (std::size_t expanded = 0; expanded < patch.size(); ++expanded)
            for (std::size_t i = 0; i < left.size(); ++i)
                if (!taken[i] && compareSharedElementEdge(surface, patch[expanded], left[i], &marked) != 0) {
                    taken[i] = 1;
                    patch.push_back(left[i]);
                }
        std::vector<Element*> rest;
        std::vector<Element*> ordered;
        for (std::size_t i = 0; i < left.size(); ++i) (taken[i] ? ordered : rest).push_back(left[i]);
        patches.push_back(std::move(ordered));
        left.swap(rest);
    }
    return patches;
}
