// Mid-side nodes of the tetrahedra of a quadratic volume mesh.
#include "mesh/volume_mid_nodes.h"

#include <map>
#include <utility>

#include "model/element_shapes.h"
#include "model/model_records.h"
#include "model/model_tables.h"

// Gathers the mid-side nodes of the 6-node surface triangles in a map keyed by the unordered pair
// of edge ends, then builds a 10-node element for each 4-node tetrahedron and fills its edges from
// that map. An edge not found there gets a new node at its midpoint, which is stored, so the next
// tetrahedron on that edge reuses it. The old element is destroyed and its list entry replaced in
// place.
void addVolumeMidNodes(SurfaceMesh* const* surfaces, int32_t count, std::vector<Element*>& tetrahedra) {
    std::map<std::pair<const Node*, const Node*>, Node*> mid;
    auto key = [](const Node* a, const Node* b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); };
    for (int32_t s = 0; s < count; ++s)
        for (int32_t e = 0; e < surfaces[s]->elementCount; ++e) {
            const Element* t = surfaces[s]->elements[e];
            if (t->nodeCount != 6) continue;
            // For k = 5 the modulo pairs positions 4 and 0. An edge shared by two triangles keeps
            // the node found first.
            for (int k = 1; k < 6; k += 2) mid.emplace(key(t->nodes[k - 1], t->nodes[(k + 1) % 6]), t->nodes[k]);
        }
    static const int corner[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    static const int midPosition[6] = {1, 3, 5, 6, 7, 8};
    for (Element*& t : tetrahedra) {
        if (t->nodeCount != 4) continue;
        Element* q = createElementRecord(10, 3);
        q->shapeCode = shapeTetra10;
        Node* c[4] = {t->nodes[0], t->nodes[1], t->nodes[2], t->nodes[3]};
        q->nodes[0] = c[0], q->nodes[2] = c[1], q->nodes[4] = c[2], q->nodes[9] = c[3];
        for (int k = 0; k < 6; ++k) {
            Node* a = c[corner[k][0]];
            Node* b = c[corner[k][1]];
            Node*& m = mid[key(a, b)];
            if (!m) {
                double at[3];
                for (int i = 0; i < 3; ++i) at[i] = (a->coordinates[i] + b->coordinates[i]) / 2;
                m = addNodeAt(at);
            }
            q->nodes[midPosition[k]] = m;
        }
        destroyElementRecord(t);
        t = q;
    }
}
