// Recursive subdivision of a closed cell: corners peeled, small cells finished.
#include "mesh/recursive_subdivision.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>

#include "geometry/vector_math.h"
#include "model/model_records.h"

namespace {

using EdgeKey = std::pair<const Node*, const Node*>;
EdgeKey keyOf(const Node* a, const Node* b) { return a < b ? EdgeKey{a, b} : EdgeKey{b, a}; }

void difference(const Node* a, const Node* b, double* out) {
    for (int i = 0; i < 3; ++i) out[i] = a->coordinates[i] - b->coordinates[i];
}
double length(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void normalOf(const CellTriangle& t, double* n) {
    double u[3], v[3];
    difference(t.nodes[1], t.nodes[0], u);
    difference(t.nodes[2], t.nodes[0], v);
    n[0] = u[1] * v[2] - u[2] * v[1], n[1] = u[2] * v[0] - u[0] * v[2], n[2] = u[0] * v[1] - u[1] * v[0];
    double l = length(n);
    if (l > 0)
        for (int i = 0; i < 3; ++i) n[i] /= l;
}

Element* tetrahedron(Node* a, Node* b, Node* c, Node* d) {
    Element* e = createElementRecord(4, 3);
    e->nodes[0] = a, e->nodes[1] = b, e->nodes[2] = c, e->nodes[3] = d;
    return e;
}

// Each edge of the cell met by exactly two of its faces.
bool isCellClosed(const std::vector<CellTriangle>& cell) {
    std::map<EdgeKey, int> uses;
    for (const CellTriangle& t : cell)
        for (int k = 0; k < 3; ++k) ++uses[keyOf(t.nodes[k], t.nodes[(k + 1) % 3])];
    for (const auto& [edge, count] : uses)
        if (count != 2) return false;
    return true;
}

}  // namespace

bool subdivideCell(std::vector<CellTriangle> cell, const std::vector<Node*>& vertexOrder, std::vector<Element*>* out) {
    std::unordered_map<const Node*, size_t> rank;
    for (size_t i = 0; i < vertexOrder.size(); ++i) rank.emplace(vertexOrder[i], i);
    const size_t made = out->size();
    auto fail = [&] {
        for (size_t i = made; i < out->size(); ++i) destroyElementRecord((*out)[i]);
        out->resize(made);
        return false;
    };
    for (;;) {
        if (!isCellClosed(cell)) return fail();
        // The active vertices in model order, with their neighbours in the cell.
        std::map<size_t, Node*> ordered;
        std::unordered_map<const Node*, std::vector<Node*>> around;
        for (const CellTriangle& t : cell)
            for (int k = 0; k < 3; ++k) {
                Node* a = t.nodes[k];
                Node* b = t.nodes[(k + 1) % 3];
                ordered.emplace(rank.count(a) ? rank[a] : vertexOrder.size() + ordered.size(), a);
                for (auto [p, q] : {std::pair{a, b}, std::pair{b, a}}) {
                    auto& ring = around[p];
                    if (std::find(ring.begin(), ring.end(), q) == ring.end()) ring.push_back(q);
                }
            }
        std::vector<Node*> vertices;
        for (const auto& [r, n] : ordered) vertices.push_back(n);
        if (cell.size() <= 4) {
            if (vertices.size() != 4) return fail();
            out->push_back(tetrahedron(vertices[0], vertices[1], vertices[2], vertices[3]));
            return true;
        }
        if (cell.size() == 6 && vertices.size() == 5) {
            std::vector<Node*> apexes, equator;
            for (Node* v : vertices) (around[v].size() == 3 ? apexes : equator).push_back(v);
            if (apexes.size() == 2 && equator.size() == 3) {
                for (Node* apex : apexes) out->push_back(tetrahedron(apex, equator[0], equator[1], equator[2]));
                return true;
            }
        }
        // A corner of three faces that bulges out of the cell, its face angles below 3/2 pi.
        Node* corner = nullptr;
        for (size_t i = vertices.size(); i-- > 0 && !corner;) {
            Node* v = vertices[i];
            const std::vector<Node*>& ring = around[v];
            if (ring.size() != 3) continue;
            double c[3] = {}, u[3], normal[3] = {};
            for (const Node* n : ring)
                for (int k = 0; k < 3; ++k) c[k] += n->coordinates[k] / 3;
            for (int k = 0; k < 3; ++k) u[k] = c[k] - v->coordinates[k];
            double ul = length(u);
            for (const CellTriangle& t : cell)
                if (t.nodes[0] == v || t.nodes[1] == v || t.nodes[2] == v) {
                    normalOf(t, normal);
                    break;
                }
            if (ul <= 0 || (u[0] * normal[0] + u[1] * normal[1] + u[2] * normal[2]) / ul > 0) continue;
            double angles = 0;
            for (int k = 0; k < 3; ++k) {
                double a[3], b[3];
                difference(ring[(size_t)k], v, a);
                difference(ring[(size_t)(k + 1) % 3], v, b);
                angles += computeGuardedArcCosine((a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (length(a) * length(b)));
            }
            if (angles < 1.5 * piValue) corner = v;
        }
        if (!corner) return fail();
        const std::vector<Node*> ring = around[corner];
        out->push_back(tetrahedron(ring[0], ring[1], ring[2], corner));
        std::vector<CellTriangle> rest;
        for (const CellTriangle& t : cell)
            if (t.nodes[0] != corner && t.nodes[1] != corner && t.nodes[2] != corner) rest.push_back(t);
        if (rest.size() <= 1) return true;
        // The new face closes the cell where the corner was; its normal points at the corner.
        CellTriangle cap{{ring[0], ring[1], ring[2]}};
        double n[3], toCorner[3];
        normalOf(cap, n);
        for (int k = 0; k < 3; ++k)
            toCorner[k] = corner->coordinates[k] - (ring[0]->coordinates[k] + ring[1]->coordinates[k] + ring[2]->coordinates[k]) / 3;
        if (n[0] * toCorner[0] + n[1] * toCorner[1] + n[2] * toCorner[2] < 0) std::swap(cap.nodes[1], cap.nodes[2]);
        rest.push_back(cap);
        cell.swap(rest);
    }
}
