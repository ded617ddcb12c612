// The smooth surface a cut surface mesh stands for, where it can be told: a sphere,
// cylinder or cone primitive that every node of the mesh lies on, the plane of a flat
// mesh, or else the one quadric surface through all its nodes (a sphere, cylinder, cone
// or ellipsoid drawn without a primitive). The cut puts the nodes it makes onto that
// surface, and those of its cut lines where two such surfaces meet, so that a band
// meshed anew keeps the true surface and not the old facets.
#pragma once

struct SurfaceMesh;
struct SurfacePrimitive;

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
