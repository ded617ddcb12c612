// Edit > Intersect on surface meshes: the lines where the selected meshes cross become
// polyline curves, and each mesh is cut along them, its crossed facets split so that the
// lines run along element edges, into the separate meshes on either side.
#pragma once

#include <cstdint>
#include <utility>
#include <set>
#include <vector>

struct Curve;
struct Element;
struct Node;
struct SurfaceMesh;

// The plane of a flat surface mesh: planar when every node lies within 0.001 of the
// mesh's largest extent of the plane through its first node. The frame's rows are the
// direction of the largest extent, the direction to the node farthest from that line (not
// made square to it) and the unit normal.
struct SurfaceMeshPlane {
    bool isPlanar = false;
    double frame[3][3] = {};
    double origin[3] = {};
};
SurfaceMeshPlane testSurfaceMeshPlanarity(const SurfaceMesh* mesh);

// The tolerance that the cut of the two meshes works to: 0.001 times the least largest box
// side of their facets that come within 1e-5 of the other mesh's box, those lists filtered
// against each other in turn (the facets left out are never tested); 0 when no facet of
// one reaches the other.
double surfaceMeshCutTolerance(SurfaceMesh* a, SurfaceMesh* b);

// The cut of the meshes where they cross, each crossed mesh replaced by its parts; meshes
// of one nonzero group (groups beside meshes, empty for none) are never cut against each
// other; an exactCut works to 1e-9 of the usual tolerance, so that no point is moved
// measurably onto a corner, an earlier point or a plane. result: 1 cut, 0 no
// pair crosses (noticed unless told not to), -1 a cut band could not be meshed
// anew and the meshes are as before. While stepHeld, stepSurfaceMeshIntersection(false)
// puts the meshes before the cut back; the caller keeps or forgets the step.
struct SurfaceMeshCut {
    int32_t result = 0;
    bool stepHeld = false;
    std::vector<std::pair<SurfaceMesh*, SurfaceMesh*>> parts;  // each part in the table with the mesh it came from
};
// The cutters among the meshes cut the others and stay whole: their facets set no sizes
// of the new curves (the carving tools made for the cut). The splitOnly meshes are parted
// along the lines with their crossed facets split there as the cut makes them, not meshed
// anew: a curve along them keeps the cut's nodes.
SurfaceMeshCut cutSurfaceMeshGroups(const std::vector<SurfaceMesh*>& meshes, const std::vector<int16_t>& groups,
                                    bool noticeWhenApart = true, bool exactCut = false,
                                    const std::set<const SurfaceMesh*>& cutters = {},
                                    const std::set<const SurfaceMesh*>& splitOnly = {});
// The surfaces of `before` after the cut: each cut one by its parts, the others while
// still in the model.
std::vector<SurfaceMesh*> surfacesAfterCut(const std::vector<SurfaceMesh*>& before, const SurfaceMeshCut& cut);

// The command on the selected surface meshes; true when any was cut. Refusals and "do
// not intersect" are notices.
bool intersectSelectedSurfaceMeshes();

// The last intersection as Edit > Undo (redo false) and Redo take it: back to the meshes
// before the cut, or the cut again, while the tables stay as the other left them.
bool canStepSurfaceMeshIntersection(bool redo);
bool stepSurfaceMeshIntersection(bool redo);
// The step is dropped and the records of the state not in the model freed.
void forgetSurfaceMeshIntersection();

// Positions along a polyline (along: the running lengths at its points) where an element
// size varying linearly between the sizes at its points gives whole elements: from 0 to
// its length, the count the sizes ask for rounded, at least one.
std::vector<double> divideByLocalSizes(const std::vector<double>& along, const std::vector<double>& sizes);

// A new standalone surface mesh of the elements, each of elementSizes[i] (3 or 4) nodes
// listed one after the other in nodes; bounded by those of the curves whose nodes all lie
// on it. Each element takes the property sets of likeElements[i] when that is given.
SurfaceMesh* makeSurfaceMeshOfElements(Node* const* nodes, const int8_t* elementSizes, int32_t count,
                                       const Element* const* likeElements, Curve* const* curves, int32_t curveCount);
