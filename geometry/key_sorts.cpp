// Shell sorts by key and the orientation walk over section faces.
#include "geometry/key_sorts.h"

#include "model/model_records.h"
#include "model/section_faces.h"

#include <cmath>
#include <utility>

namespace {

// The one Shell sort: gap halved from count / 2; the inner step exchanges while
// outOfOrder(earlier key, later key).
template <typename Exchange, typename Key, typename OutOfOrder>
void shellSort(int32_t count, Key key, Exchange exchange, OutOfOrder outOfOrder) {
    for (int32_t gap = count / 2; gap > 0; gap /= 2)
        for (int32_t i = gap; i < count; ++i)
            for (int32_t j = i - gap; j >= 0; j -= gap) {
                if (!outOfOrder(key(j), key(j + gap))) break;
                exchange(j, j + gap);
            }
}

// Ascending: out of order when the earlier key is greater or either is not a number.
template <typename Exchange, typename Key>
void shellSort(int32_t count, Key key, Exchange exchange) {
    shellSort(count, key, exchange, [](double a, double b) { return a > b || std::isnan(a) || std::isnan(b); });
}

}  // namespace

void shellSortByKey(void** items, double* keys, int32_t count) {
    shellSort(
        count, [&](int32_t i) { return keys[i]; },
        [&](int32_t i, int32_t j) {
            std::swap(keys[i], keys[j]);
            std::swap(items[i], items[j]);
        });
}

void shellSortIndicesByKey(double* keys, int16_t* indices, int32_t count) {
    for (int32_t i = 0; i < count; ++i) indices[i] = (int16_t)i;
    shellSort(
        count, [&](int32_t i) { return keys[i]; },
        [&](int32_t i, int32_t j) {
            std::swap(keys[i], keys[j]);
            std::swap(indices[i], indices[j]);
        });
}

void sortNodesByCoordinate(Node** nodes, int32_t count, int16_t component) {
    shellSort(
        count, [&](int32_t i) { return nodes[i]->coordinates[component]; },
        [&](int32_t i, int32_t j) { std::swap(nodes[i], nodes[j]); });
}

void sortNodesByPlaneHeight(Node** nodes, int32_t count) {
    shellSort(
        count, [&](int32_t i) { return nodes[i]->screenCoordinates[2]; },
        [&](int32_t i, int32_t j) { std::swap(nodes[i], nodes[j]); }, [](double a, double b) { return a <= b; });
}

void flipTriangleFace(SectionFace* face) { std::swap(face->vertices[0], face->vertices[2]); }

namespace {

// Whether the face holds the edge a -> b: +1 in that direction, -1 reversed, 0 not at all.
int edgeSense(const SectionFace* face, const Node* a, const Node* b) {
    for (int k = 0; k < 3; ++k) {
        const Node* here = face->vertices[k];
        const Node* next = face->vertices[(k + 1) % 3];
        if (here == a && next == b) return 1;
        if (here == b && next == a) return -1;
    }
    return 0;
}

}  // namespace

void propagateFaceOrientation(int32_t first, int32_t end, SectionFace* face) {
    for (SectionFace* current = face; current;) {
        SectionFace* reached = nullptr;
        for (int k = 0; k < 3 && !reached; ++k) {
            const Node* a = current->vertices[k];
            const Node* b = current->vertices[(k + 1) % 3];
            for (int32_t i = first; i < end; ++i) {
                SectionFace* other = sectionFaceTable[i];
                if (other == current || other->orientationState != faceUnvisited) continue;
                int sense = edgeSense(other, a, b);
                if (sense == 0) continue;
                if (sense > 0) flipTriangleFace(other);
                other->orientationState = faceOriented;
                reached = other;
                break;
            }
        }
        current = reached;
    }
}

void orientTriangleFacesConsistently(int32_t first, int32_t end) {
    for (int32_t i = first; i < end; ++i) {
        SectionFace* face = sectionFaceTable[i];
        Node* const* v = face->vertices;
        bool degenerate = v[0] == v[1] || v[1] == v[2] || v[2] == v[0];
        face->orientationState = degenerate ? faceDegenerate : faceUnvisited;
    }
    for (bool seeded = true; seeded;) {
        seeded = false;
        for (int32_t i = first; i < end; ++i) {
            SectionFace* face = sectionFaceTable[i];
            if (face->orientationState != faceUnvisited) continue;
            face->orientationState = faceOriented;
            seeded = true;
            propagateFaceOrientation(i + 1, end, face);
        }
    }
}
