// Regions on a sphere: a region meshed in an azimuthal equidistant projection about a
// pole near its middle, the template mesh of the whole sphere (an octahedron's faces in
// the parameter plane, sized by the boundary), and the overlay meshing that keeps the
// template elements clear of the boundary on the chosen side and fills the gaps.
#pragma once

#include <cstdint>
#include <vector>

struct BoundaryChain;
struct RegionElement;
struct RegionNode;
struct SurfacePrimitive;

// A rotation that brings the pole to u' = 1, and the projection plane about it.
struct SphereProjection {
    double rotation[3][3];
};
void setUpSphereProjection(const double* pole, SphereProjection* projection);
// (u, v) to the plane point (rho cos phi, rho sin phi), rho = 1 - u', phi = 2 pi v'.
void projectSphereParameter(const SphereProjection& projection, const double* parameters, double* plane);
void unprojectSpherePoint(const SphereProjection& projection, const double* plane, double* parameters);
// Half way along the great circle between two parameter points.
void computeSphereParameterMidpoint(const double* p, const double* q, double* out);

// The region bounded by the chains, nodes at their parameter points: meshed in the plane
// of the pole chosen for the outer loop; the new nodes come back as parameters. The
// caller clears currentSurfacePrimitive while it runs.
void meshSphereRegion(std::vector<BoundaryChain*>& chains);
// The chord on the unit sphere across the loop's narrowest neck: the node pair whose
// distance along the loop (the shorter way) is largest against their chord; 0 for fewer
// than two nodes.
double measureLoopNeckChord(BoundaryChain* loop);

// The spacing at the boundary node nearest to the point: the side that leaves it along
// its chain (the last side at a chain's end); unchanged when no chain holds the node.
void computeBoundarySpacingAtPoint(const std::vector<BoundaryChain*>& chains, const double* point, double* spacing);
// The template of the whole sphere into the work lists: six vertices, twelve edges cut
// to the boundary spacing and eight faces meshed each as a region of its own.
void buildSphereTemplateMesh(const std::vector<BoundaryChain*>& chains);

// The overlay meshing on the current sphere: the template, its elements cut by the loops
// and the chains or on the wrong side (part code 1 keeps the components bounded by one
// loop, 2 the others) removed with a band of twice the boundary spacing, the gaps filled;
// committed as one batch. False when no gap was left to fill (nothing kept) or meshing
// aborted; true also when several regions were found on the way (nothing committed).
bool meshSphereRegionByOverlay(std::vector<BoundaryChain*>& chains, int16_t partCode);

// The classification, open for tests: the elements and nodes of the template, their
// labels (0 kept, n > 0 cut by loop or chain n, -1 discarded) and node labels in
// RegionNode::workIndex (0 inside, n cut, -n on the kept mesh's border with loop n).
struct TemplateClassification {
    std::vector<RegionElement*> elements;
    std::vector<RegionNode*> nodes;
    std::vector<int32_t> labels;
};
void classifyTemplateAgainstBoundary(TemplateClassification& work, std::vector<BoundaryChain*>& chains,
                                     std::vector<BoundaryChain*>& loops, int16_t partCode);
