// What lies inside each region of a build: the regions nested directly in it, the chains
// that bound its holes and the free curves inside it, by ray-crossing tests in a plane
// frame fitted to each outline.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct MeshRegion;

using OutlinePoints = std::vector<std::array<double, 3>>;

extern double regionTolerance;

void nestMeshRegions();
// Rows of an orthonormal frame whose third row is normal to the outline.
void computeRegionFrame(const OutlinePoints& outline, double frame[3][3]);
OutlinePoints transformRegionOutline(const OutlinePoints& outline, const double frame[3][3]);
// 1 inside, 0 outside, for a point already in the outline's frame; with the plane test
// a point farther off the outline's plane than the tolerance is outside. Without it, on
// a screen outline (x, y, depth), depth receives the outline's depth at an inside point:
// the depths of the nearest crossing along each of the four rays, weighted by the
// inverse of their distances.
int32_t locatePointInOutline(const OutlinePoints& outline, const double* q, bool planeTest,
                             double* depth = nullptr);
// Whether the two regions are both flat across one axis, with extents that agree.
bool areRegionsFlatAlongSameAxis(const MeshRegion* r, const MeshRegion* q);
