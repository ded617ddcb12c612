// The smooth surface a cut surface mesh stands for, where it can be told: a sphere,
// cylinder or cone primitive that every node of the mesh lies on, the plane of a flat
// mesh, or else the one quadric surface through all its nodes (a sphere, cylinder, cone
// or ellipsoid drawn without a primitive). The cut puts the nodes it makes onto that
// surface, and those of its cut lines where two such surfaces meet, so that a band
// meshed anew keeps the true surface and not the old facets.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

struct Node;
struct SurfaceMesh;
struct SurfacePrimitive;
struct VolumeMesh;

struct SurfaceUnderMesh {
    const SurfacePrimitive* primitive = nullptr;
    bool isPlane = false;
    double origin[3] = {};
    double normal[3] = {};      // unit, for a plane
    double size = 0;            // the mesh's box diagonal
    // The quadric's ten coefficients of x^2, y^2, z^2, xy, yz, zx, x, y, z, 1 in the
    // coordinates (point - centre) / scale, scale the largest such offset of a node.
    bool isQuadric = false;
    double quadric[10] = {};
    double centre[3] = {};
    double scale = 0;
    bool known() const { return primitive != nullptr || isPlane || isQuadric; }
    bool isCurved() const { return primitive != nullptr || isQuadric; }
};

// A primitive of the model (spheres first, in table order), the mesh's plane, or the one
// quadric through its nodes, taken in that order, that every node lies within 1e-7 of
// the mesh's size of; none known when no such surface is. No quadric is taken when the
// nodes lie on more than one (two rings of a cylinder lie on the pair of their planes as
// well) or when neighbouring elements turn by 30 degrees or more (a prism of few sides).
SurfaceUnderMesh findSurfaceUnderMesh(const SurfaceMesh* mesh);

// The point onto the surface, in place; nothing when it is not known.
void placeOnSurfaceUnderMesh(double* point, const SurfaceUnderMesh& surface);

// The point onto the line where the two surfaces meet, by putting it onto each in turn,
// a plane last; false, the point as it was, for two planes, or when that does not settle
// to 1e-13 of the larger size or would move it farther than limit.
bool placeWhereSurfacesMeet(double* point, const SurfaceUnderMesh& a, const SurfaceUnderMesh& b, double limit);

// An edge by its two corners, the lower address first.
using CornerPair = std::pair<const Node*, const Node*>;
inline CornerPair cornerPair(const Node* p, const Node* q) { return p < q ? CornerPair{p, q} : CornerPair{q, p}; }

// The quadratic boundary triangles of two sides (a Boolean operation's operands, a carving's
// targets and tools) as they stood before the work lowered them: the surface the results'
// new boundary edges take their mid-side nodes on.
struct CurvedTriangle {
    double x[6][3];        // corners 0, 2, 4 and the mid-side nodes between them
    double low[3], high[3];
    int operand;
};

struct CurvedSurface {
    std::vector<CurvedTriangle> triangles;
    std::vector<SurfaceUnderMesh> under[2];    // the curved surfaces of each side's boundary, where known
    std::vector<SurfaceUnderMesh> planes[2];   // and its flat ones
    double cell = 0;
    std::map<std::array<int64_t, 3>, std::vector<size_t>> cells;

    std::array<int64_t, 3> cellOf(const double* x) const {
        return {(int64_t)std::floor(x[0] / cell), (int64_t)std::floor(x[1] / cell), (int64_t)std::floor(x[2] / cell)};
    }
};

// Of the two sides' surface meshes, taken before they are lowered.
CurvedSurface curvedSurfaceOf(const std::vector<SurfaceMesh*>& first, const std::vector<SurfaceMesh*>& second);

// Each mid-side node the results' boundary triangles were given anew (on an edge not in
// own) goes from the straight middle of its edge onto the curved surface of the side the
// triangles came from (ofFirst: the first side's result surfaces): the smooth surface under
// its boundary where that is known, else its quadratic triangle over the point of its facets
// nearest the middle. An edge between pieces of the two sides (along the cut line) takes its
// middle onto where their surfaces meet, a flat one standing in for a side with no curved
// one, or keeps its straight middle.
void putNewMidSideNodesOnSurface(const CurvedSurface& surface, const std::vector<VolumeMesh*>& results, const std::set<CornerPair>& own,
                                 const std::set<const SurfaceMesh*>& ofFirst);
