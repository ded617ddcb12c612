// A fixture of the cavity tests: tetrahedra and triangles on nodes of the model (10-node
// and 6-node ones with shared mid-side nodes), and the unit cube of 4 x 4 x 4 cells of six
// tetrahedra each (every cell face split along its diagonal from the lowest corner) cut
// by the plane x = 0.37: the bounding surfaces of x < 0.37 share their nodes with the
// cube's grid and with the plane; the first layer of cells is kept, the second removed.
#pragma once

#include "mesh/volume_meshing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "tests/mesh/closed_surfaces.h"

#include <map>
#include <utility>
#include <vector>

struct TetraBuilder {
    static Node* point(double x, double y, double z) {
        double at[3] = {x, y, z};
        return addNodeAt(at);
    }
    Node* midNode(Node* a, Node* b) {
        auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
        Node*& m = mids[key];
        if (!m) m = point((a->coordinates[0] + b->coordinates[0]) / 2, (a->coordinates[1] + b->coordinates[1]) / 2,
                         (a->coordinates[2] + b->coordinates[2]) / 2);
        return m;
    }
    // Positively oriented by the triple product: the corners are swapped when it is negative.
    Element* tetra(Node* a, Node* b, Node* c, Node* d) {
        double probe[4][3];
        Node* n[4] = {a, b, c, d};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i) probe[k][i] = n[k]->coordinates[i];
        double u[3], v[3], w[3];
        for (int i = 0; i < 3; ++i) u[i] = probe[1][i] - probe[0][i], v[i] = probe[2][i] - probe[0][i], w[i] = probe[3][i] - probe[0][i];
        double vol = w[0] * (u[1] * v[2] - u[2] * v[1]) - w[1] * (u[0] * v[2] - u[2] * v[0]) + w[2] * (u[0] * v[1] - u[1] * v[0]);
        if (vol < 0) std::swap(n[1], n[2]);
        if (!quadratic) {
            Element* t = createElementRecord(4, 3);
            for (int k = 0; k < 4; ++k) t->nodes[k] = n[k];
            return t;
        }
        Element* t = createElementRecord(10, 3);
        t->nodes[0] = n[0], t->nodes[2] = n[1], t->nodes[4] = n[2], t->nodes[9] = n[3];
        t->nodes[1] = midNode(n[0], n[1]), t->nodes[3] = midNode(n[1], n[2]), t->nodes[5] = midNode(n[2], n[0]);
        t->nodes[6] = midNode(n[0], n[3]), t->nodes[7] = midNode(n[1], n[3]), t->nodes[8] = midNode(n[2], n[3]);
        return t;
    }
    Element* triangle(Node* a, Node* b, Node* c) {
        Element* e = createElementRecord(quadratic ? 6 : 3, 2);
        if (!quadratic) e->nodes[0] = a, e->nodes[1] = b, e->nodes[2] = c;
        else e->nodes[0] = a, e->nodes[1] = midNode(a, b), e->nodes[2] = b, e->nodes[3] = midNode(b, c), e->nodes[4] = c, e->nodes[5] = midNode(c, a);
        return e;
    }
    bool quadratic = false;
    std::map<std::pair<Node*, Node*>, Node*> mids;
};

struct CutCubeBuilder : TetraBuilder {
    static constexpr double cut = 0.37;
    static constexpr int n = 4;
    Node* grid[n + 1][n + 1][n + 1] = {};
    Node* plane[n + 1][n + 1] = {};
    std::vector<Element*> kept, removed;
    std::vector<SurfaceMesh*> surfaces;

    Node* at(int i, int j, int k) {
        Node*& p = grid[i][j][k];
        if (!p) p = point((double)i / n, (double)j / n, (double)k / n);
        return p;
    }
    // The six tetrahedra of cell (i, j, k) around its diagonal from the lowest corner.
    void cell(int i, int j, int k, std::vector<Element*>& into) {
        static const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (const auto& order : orders) {
            int c[3] = {i, j, k};
            Node* path[4];
            path[0] = at(c[0], c[1], c[2]);
            for (int s = 0; s < 3; ++s) {
                ++c[order[s]];
                path[s + 1] = at(c[0], c[1], c[2]);
            }
            into.push_back(tetra(path[0], path[1], path[2], path[3]));
        }
    }
    // A grid of squares, each split along the diagonal from its lowest corner.
    SurfaceMesh* squares(const std::vector<std::vector<Node*>>& rows) {
        std::vector<Element*> elements;
        for (size_t a = 0; a + 1 < rows.size(); ++a)
            for (size_t b = 0; b + 1 < rows[a].size(); ++b) {
                elements.push_back(triangle(rows[a][b], rows[a + 1][b], rows[a + 1][b + 1]));
                elements.push_back(triangle(rows[a][b], rows[a + 1][b + 1], rows[a][b + 1]));
            }
        return triangulatedSurface(elements);
    }
    void build() {
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) cell(0, j, k, kept), cell(1, j, k, removed);
        for (int j = 0; j <= n; ++j)
            for (int k = 0; k <= n; ++k) plane[j][k] = point(cut, (double)j / n, (double)k / n);
        std::vector<std::vector<Node*>> x0(n + 1), xCut(n + 1);
        for (int j = 0; j <= n; ++j)
            for (int k = 0; k <= n; ++k) x0[j].push_back(at(0, j, k)), xCut[j].push_back(plane[j][k]);
        surfaces.push_back(squares(x0));
        // The four sides: columns x = 0, 0.25 and the cut, along the side's other axis.
        for (int side = 0; side < 4; ++side) {
            std::vector<std::vector<Node*>> rows(3);
            for (int s = 0; s <= n; ++s) {
                int j = side < 2 ? (side == 0 ? 0 : n) : s, k = side < 2 ? s : (side == 2 ? 0 : n);
                rows[0].push_back(at(0, j, k));
                rows[1].push_back(at(1, j, k));
                rows[2].push_back(plane[j][k]);
            }
            surfaces.push_back(squares(rows));
        }
        surfaces.push_back(squares(xCut));
    }
    // Region 0 of the remeshing run with the cube's lists.
    RemeshRegion& region() {
        RemeshRegion& r = remeshingRun().remeshRegions[0];
        r.isActive = 1;
        r.keptTetrahedra = allocateArray<Element*>((int32_t)kept.size());
        std::copy(kept.begin(), kept.end(), r.keptTetrahedra);
        r.keptCount = (int32_t)kept.size();
        r.removedTetrahedra = allocateArray<Element*>((int32_t)removed.size());
        std::copy(removed.begin(), removed.end(), r.removedTetrahedra);
        r.removedCount = (int32_t)removed.size();
        r.regionSurfaces = allocateArray<SurfaceMesh*>((int32_t)surfaces.size());
        std::copy(surfaces.begin(), surfaces.end(), r.regionSurfaces);
        r.regionSurfaceCount = (int16_t)surfaces.size();
        return r;
    }
};
