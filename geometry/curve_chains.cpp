// Curve chain walks and line element axes. The in-plane normal is found from the
// element whose edge lies along the chain: its orientation (counter-clockwise or
// not) tells which side the material is on, so the normal always points out of it.
#include "geometry/curve_chains.h"

#include "geometry/vector_math.h"
#include "graphics/views/curve_selection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "session/selection_state.h"

#include <algorithm>
#include <cmath>
#include <vector>

Node* getNextNodeOnCurveChain(const Curve* segment, int32_t index) {
    if (!segment) return nullptr;
    if (index + 1 < segment->nodeCount) return segment->nodes[index + 1];
    const Node* last = index >= 0 && index < segment->nodeCount ? segment->nodes[index] : nullptr;
    for (const Curve* next = segment->next; next; next = next->next) {
        if (next->nodeCount <= 0) continue;
        if (next->nodes[0] != last) return next->nodes[0];
        if (next->nodeCount > 1) return next->nodes[1];
    }
    return nullptr;
}

double computeCurveChainNodeLength(const Curve* chain) {
    double length = 0.0;
    const Node* previous = nullptr;
    for (const Curve* segment = chain; segment; segment = segment->next)
        for (int32_t i = 0; i < segment->nodeCount; ++i) {
            const Node* node = segment->nodes[i];
            if (previous && node != previous) length += computeDistance(previous->coordinates, node->coordinates);
            previous = node;
        }
    return length;
}

ModelPoint* getCurveChainEndPoint(const Curve* curve) {
    if (!curve) return nullptr;
    while (curve->next) curve = curve->next;
    return curve->endPoints[1];
}

Node* getCurveChainLastNode(const Curve* curve) {
    Node* last = nullptr;
    for (const Curve* s = curve; s; s = s->next)
        if (s->nodeCount > 0) last = s->nodes[s->nodeCount - 1];
    return last;
}

Node* getCurveChainSecondNode(const Curve* curve) {
    if (!curve) return nullptr;
    if (curve->nodeCount > 1) return curve->nodes[1];
    for (const Curve* s = curve->next; s; s = s->next)
        if (s->nodeCount > 0) return s->nodes[0];
    return nullptr;
}

Node* getCurveChainPenultimateNode(const Curve* curve) {
    Node *last = nullptr, *before = nullptr;
    for (const Curve* s = curve; s; s = s->next)
        for (int32_t i = 0; i < s->nodeCount; ++i) {
            if (s->nodes[i] == last) continue;
            before = last;
            last = s->nodes[i];
        }
    return before;
}

Element* getCurveChainLastElement(const Curve* curve) {
    Element* last = nullptr;
    for (const Curve* s = curve; s; s = s->next)
        if (s->lineElementCount > 0) last = s->lineElements[s->lineElementCount - 1];
    return last;
}

std::vector<Node*> collectCurveChainNodes(const Curve* curve) {
    std::vector<Node*> nodes;
    for (const Curve* s = curve; s; s = s->next)
        for (int32_t i = 0; i < s->nodeCount; ++i)
            if (nodes.empty() || nodes.back() != s->nodes[i]) nodes.push_back(s->nodes[i]);
    return nodes;
}

Curve* findCurveOfLineElement(const Element* element, bool wantSegment) {
    if (!element) return nullptr;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t e = 0; e < s->lineElementCount; ++e)
                if (s->lineElements[e] == element) return wantSegment ? s : modelTables.curveTable[c];
    return nullptr;
}

void markCurveChainEndPoints(Curve* curve) {
    for (Curve* s = curve; s; s = s->next)
        for (ModelPoint* p : s->endPoints)
            if (p) p->inUse = 0;
    if (!curve || curve->inUse || (isLineElementModel() && curve->nodeCount > 0)) return;
    if (curve->endPoints[0]) curve->endPoints[0]->inUse = 1;
    if (ModelPoint* end = getCurveChainEndPoint(curve)) end->inUse = 1;
}

void setCurveChainNodeMark(Curve* curve, uint8_t value) {
    for (Curve* s = curve; s; s = s->next)
        for (int32_t i = 0; i < s->nodeCount; ++i)
            if (value == 0 || s->nodes[i]->boundaryMark != 0) s->nodes[i]->nodeMark = value;
}

void setCurveChainEndPointMarks(Curve* curve, int32_t value) {
    for (Curve* s = curve; s; s = s->next)
        for (ModelPoint* p : s->endPoints)
            if (p) p->inUse = value;
}

void setCurveChainNodeUseCounts(Curve* curve, int16_t value) {
    for (Curve* s = curve; s; s = s->next)
        for (int32_t i = 0; i < s->nodeCount; ++i) s->nodes[i]->useCount = value;
}

namespace {

// Applies the change to the use counts of the chain's first and last node.
template <typename Change>
void changeEndNodeUseCounts(Curve* curve, Change change) {
    if (!curve || curve->nodeCount <= 0) return;
    change(curve->nodes[0]);
    change(getCurveChainLastNode(curve));
}

}  // namespace

void setCurveChainEndNodeUseCounts(Curve* curve, int16_t value) {
    changeEndNodeUseCounts(curve, [&](Node* n) { n->useCount = value; });
}
void incrementCurveChainEndNodeUseCounts(Curve* curve) {
    changeEndNodeUseCounts(curve, [](Node* n) { n->useCount++; });
}
void decrementCurveChainEndNodeUseCounts(Curve* curve) {
    changeEndNodeUseCounts(curve, [](Node* n) { n->useCount--; });
}

namespace {

// The picked curves moved within the list with their reversal flags.
struct ChainingList {
    Curve** curves;
    std::vector<uint8_t> reversed;
    // Moves the curve at from to position to (from > to), the ones between one place on.
    void moveBack(int32_t from, int32_t to) {
        Curve* curve = curves[from];
        uint8_t flag = reversed[(size_t)from];
        for (int32_t k = from; k > to; --k) {
            curves[k] = curves[k - 1];
            reversed[(size_t)k] = reversed[(size_t)k - 1];
        }
        curves[to] = curve;
        reversed[(size_t)to] = flag;
    }
    // Moves the curve at i to the end, the following ones one place up.
    void moveToEnd(int32_t i, int32_t count) {
        Curve* curve = curves[i];
        uint8_t flag = reversed[(size_t)i];
        for (int32_t k = i; k + 1 < count; ++k) {
            curves[k] = curves[k + 1];
            reversed[(size_t)k] = reversed[(size_t)k + 1];
        }
        curves[count - 1] = curve;
        reversed[(size_t)count - 1] = flag;
    }
};

}  // namespace

bool chainSelectedCurves(int16_t extraChains) {
    int32_t count = selectionState.pickedCurveCount;
    if (count <= 0) return false;
    for (int32_t i = 0; i < count; ++i)
        if (!selectionState.pickedCurveList[i] || selectionState.pickedCurveList[i]->nodeCount <= 0) return false;
    ChainingList list{selectionState.pickedCurveList, std::vector<uint8_t>((size_t)count, 0)};
    Node* start = list.curves[0]->nodes[0];
    Node* end = getCurveChainLastNode(list.curves[0]);
    int32_t head = 0, tried = 0;
    for (int32_t i = 1; i < count;) {
        Node* s = list.curves[i]->nodes[0];
        Node* e = getCurveChainLastNode(list.curves[i]);
        bool placed = true;
        if (s == start) {
            list.moveBack(i, head);
            list.reversed[(size_t)head] = 1;
            start = e;
        } else if (e == start) {
            list.moveBack(i, head);
            list.reversed[(size_t)head] = 0;
            start = s;
        } else if (s == end) {
            end = e;
        } else if (e == end) {
            list.reversed[(size_t)i] = 1;
            end = s;
        } else if (tried < count - i - 1) {
            list.moveToEnd(i, count);
            ++tried;
            continue;
        } else if (extraChains > 0) {
            --extraChains;
            head = i;
            start = s, end = e;
        } else {
            placed = false;
        }
        if (!placed) return false;
        ++i;
        tried = 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!list.reversed[(size_t)i]) continue;
        Curve* old = list.curves[i];
        Curve* reversed = reverseCurveChain(old);
        list.curves[i] = reversed;
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            if (modelTables.curveTable[c] == old) modelTables.curveTable[c] = reversed;
    }
    return true;
}

namespace {

// Twice the signed area of the element's outline in the x-y plane.
double signedOutlineArea(const Element* element) {
    double sum = 0.0;
    for (int32_t k = 0; k < element->nodeCount; ++k) {
        const double* a = element->nodes[k]->coordinates;
        const double* b = element->nodes[(k + 1) % element->nodeCount]->coordinates;
        sum += a[0] * b[1] - b[0] * a[1];
    }
    return sum;
}

// An element of the surface mesh with a and b next to each other on its outline;
// sense +1 when a comes before b, -1 when after.
const Element* findEdgeElement(const SurfaceMesh* mesh, const Node* a, const Node* b, int16_t* sense) {
    for (int32_t e = 0; e < mesh->elementCount; ++e) {
        const Element* element = mesh->elements[e];
        if (!element) continue;
        int32_t n = element->nodeCount;
        for (int32_t k = 0; k < n; ++k) {
            const Node* here = element->nodes[k];
            const Node* following = element->nodes[(k + 1) % n];
            if (here == a && following == b) *sense = 1;
            else if (here == b && following == a) *sense = -1;
            else continue;
            return element;
        }
    }
    return nullptr;
}

bool meshBoundedBy(const SurfaceMesh* mesh, const Curve* segment) {
    for (int16_t c = 0; c < mesh->curveCount; ++c)
        for (const Curve* chain = mesh->curves[c]; chain; chain = chain->next)
            if (chain == segment) return true;
    return false;
}

// Outward normal of the edge a-b of the first element found along it; false when none.
bool outwardNormalOfEdge(const Curve* segment, const Node* a, const Node* b, double out[3]) {
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
            const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
            if (!mesh || meshBoundedBy(mesh, segment) != (pass == 0)) continue;
            int16_t sense = 0;
            const Element* element = findEdgeElement(mesh, a, b, &sense);
            if (!element) continue;
            double d[3];
            computeUnitDirection(a->coordinates, b->coordinates, d);
            // Along the element's own order the material lies left of a counter-clockwise outline.
            double side = (signedOutlineArea(element) >= 0.0 ? 1.0 : -1.0) * sense;
            out[0] = side * d[1];
            out[1] = -side * d[0];
            out[2] = 0.0;
            return true;
        }
    return false;
}

}  // namespace

void computeLineElementAxis(const Curve* segment, const Node* previous, const Node* next, const Node* node,
                            int16_t axisKind, double out[3]) {
    if (!node) return;
    if (!previous) previous = node;
    if (!next) next = node;
    if (axisKind >= lineAxisX && axisKind <= lineAxisZ) {
        out[0] = out[1] = out[2] = 0.0;
        out[axisKind] = 1.0;
        return;
    }
    if (axisKind != lineAxisTangent && axisKind != lineAxisInPlaneNormal) return;
    double t[3];
    computeUnitDirection(previous->coordinates, next->coordinates, t);
    if (axisKind == lineAxisTangent) {
        out[0] = t[0], out[1] = t[1], out[2] = t[2];
        return;
    }
    if (next != node && outwardNormalOfEdge(segment, node, next, out)) return;
    if (previous != node && outwardNormalOfEdge(segment, previous, node, out)) return;
    out[0] = -t[1];
    out[1] = t[0];
    out[2] = 0.0;
}

namespace {

bool liesAlongQuadraticEdge(const Element* line) {
    if (!line || line->nodeCount < 2) return false;
    const Node* a = line->nodes[0];
    const Node* b = line->nodes[1];
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Element* element = surface->elements[e];
            const int32_t n = element ? element->nodeCount : 0;
            if (n != 6 && n != 8) continue;
            for (int32_t k = 0; k < n; ++k) {
                const Node* p = element->nodes[k];
                const Node* q = element->nodes[(k + 1) % n];
                if ((p == a && q == b) || (p == b && q == a)) return true;
            }
        }
    }
    return false;
}

}  // namespace

Element* findNextLineElement(const Element* element) {
    if (!liesAlongQuadraticEdge(element)) return nullptr;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        std::vector<Element*> along;
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t e = 0; e < s->lineElementCount; ++e) along.push_back(s->lineElements[e]);
        auto found = std::find(along.begin(), along.end(), element);
        if (found == along.end()) continue;
        const long place = found - along.begin();
        const long partner = place % 2 == 0 ? place + 1 : place - 1;
        return partner >= 0 && partner < (long)along.size() ? along[(size_t)partner] : nullptr;
    }
    return nullptr;
}
