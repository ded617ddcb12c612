// A fixture of the mesh operation tests: a box of n x n x n cells of six tetrahedra each
// (every cell face split along its diagonal from the lowest corner) committed as a volume
// mesh bounded by its six faces, and the checks of a closed tetrahedral volume.
#pragma once

#include "mesh/volume_meshing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "tests/mesh/closed_surfaces.h"
#include "tests/mesh/cut_cube.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <vector>

struct TetraBox : TetraBuilder {
    // Corner at origin, side length, n cells along each side.
    VolumeMesh* build(const std::array<double, 3>& origin, double side, int n) {
        std::vector<Node*> grid((size_t)(n + 1) * (n + 1) * (n + 1), nullptr);
        auto at = [&](int i, int j, int k) {
            Node*& p = grid[((size_t)i * (n + 1) + j) * (n + 1) + k];
            if (!p) p = point(origin[0] + side * i / n, origin[1] + side * j / n, origin[2] + side * k / n);
            return p;
        };
        std::vector<Element*> tetrahedra;
        static const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k)
                    for (const auto& order : orders) {
                        int c[3] = {i, j, k};
                        Node* path[4];
                        path[0] = at(c[0], c[1], c[2]);
                        for (int s = 0; s < 3; ++s) {
                            ++c[order[s]];
                            path[s + 1] = at(c[0], c[1], c[2]);
                        }
                        tetrahedra.push_back(tetra(path[0], path[1], path[2], path[3]));
                    }
        std::vector<SurfaceMesh*> faces;
        for (int axis = 0; axis < 3; ++axis)
            for (int end : {0, n}) {
                std::vector<Element*> triangles;
                auto node = [&](int a, int b) {
                    int c[3];
                    c[axis] = end, c[(axis + 1) % 3] = a, c[(axis + 2) % 3] = b;
                    return at(c[0], c[1], c[2]);
                };
                for (int a = 0; a < n; ++a)
                    for (int b = 0; b < n; ++b) {
                        triangles.push_back(triangle(node(a, b), node(a + 1, b), node(a + 1, b + 1)));
                        triangles.push_back(triangle(node(a, b), node(a + 1, b + 1), node(a, b + 1)));
                    }
                faces.push_back(triangulatedSurface(triangles));
            }
        RemeshRegion& r = remeshingRun().remeshRegions[0];
        releaseRemeshRegion(&r);
        r.isActive = 1;
        r.keptTetrahedra = allocateArray<Element*>((int32_t)tetrahedra.size());
        std::copy(tetrahedra.begin(), tetrahedra.end(), r.keptTetrahedra);
        r.keptCount = (int32_t)tetrahedra.size();
        r.allTetrahedra = allocateArray<Element*>((int32_t)tetrahedra.size());
        std::copy(tetrahedra.begin(), tetrahedra.end(), r.allTetrahedra);
        r.allTetrahedronCount = (int32_t)tetrahedra.size();
        r.regionSurfaces = allocateArray<SurfaceMesh*>((int32_t)faces.size());
        std::copy(faces.begin(), faces.end(), r.regionSurfaces);
        r.regionSurfaceCount = (int16_t)faces.size();
        const int32_t first = modelTables.volumeMeshCount;
        assembleRegionVolumes(&r, nullptr, nullptr);
        orientResultSurfaces(first, first);
        return modelTables.volumeMeshTable[first];
    }
};

// The volume of a tetrahedral mesh by its corners, every tetrahedron counted positive.
inline double tetrahedraVolume(const VolumeMesh* v) {
    double sum = 0;
    for (int32_t e = 0; e < v->elementCount; ++e) sum += std::fabs(signedTetraVolume(v->elements[e]));
    return sum;
}

// Closed and sound: no face of more than two tetrahedra, none flat, and the faces of one
// exactly the triangles of the bounding surfaces, which enclose the same volume.
inline void expectClosedVolume(const VolumeMesh* v, double volume, double tolerance) {
    std::map<FaceKey, int> uses;
    for (int32_t e = 0; e < v->elementCount; ++e) {
        const Element* t = v->elements[e];
        ASSERT_EQ(t->nodeCount, 4);
        EXPECT_GT(std::fabs(signedTetraVolume(t)), 1e-14);
        for (const auto& f : {std::array<int, 3>{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}})
            ++uses[faceKey(t->nodes[f[0]], t->nodes[f[1]], t->nodes[f[2]])];
    }
    std::set<FaceKey> open, triangles;
    for (const auto& [face, count] : uses) {
        EXPECT_LE(count, 2);
        if (count == 1) open.insert(face);
    }
    std::vector<SurfaceMesh*> surfaces(v->surfaces, v->surfaces + v->surfaceCount);
    for (const SurfaceMesh* s : surfaces)
        for (int32_t e = 0; e < s->elementCount; ++e)
            triangles.insert(faceKey(s->elements[e]->nodes[0], s->elements[e]->nodes[1], s->elements[e]->nodes[2]));
    EXPECT_EQ(open, triangles);
    EXPECT_NEAR(tetrahedraVolume(v), volume, tolerance);
    // A surface between two results faces out of one of them: each is taken turned out of
    // this one, by the tetrahedron under its first triangle.
    std::map<FaceKey, const Element*> holder;
    for (int32_t e = 0; e < v->elementCount; ++e)
        for (const auto& f : {std::array<int, 3>{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}})
            holder[faceKey(v->elements[e]->nodes[f[0]], v->elements[e]->nodes[f[1]], v->elements[e]->nodes[f[2]])] = v->elements[e];
    double enclosed = 0;
    for (SurfaceMesh* s : surfaces) {
        ASSERT_GT(s->elementCount, 0);
        const Element* tri = s->elements[0];
        const Element* under = holder[faceKey(tri->nodes[0], tri->nodes[1], tri->nodes[2])];
        ASSERT_NE(under, nullptr);
        const double *a = tri->nodes[0]->coordinates, *b = tri->nodes[1]->coordinates, *c = tri->nodes[2]->coordinates;
        double u[3], w[3], into = 0;
        for (int k = 0; k < 3; ++k) u[k] = b[k] - a[k], w[k] = c[k] - a[k];
        const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i) into += n[i] * (under->nodes[k]->coordinates[i] - a[i]) / 4;
        enclosed += (into > 0 ? -1 : 1) * enclosedVolume({s});
    }
    EXPECT_NEAR(enclosed, volume, tolerance);
}
