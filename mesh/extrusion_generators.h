// Extrusion along a straight direction or the normals: picked curves into one surface
// mesh, picked surface meshes into volumes of layers. The direction settings are shared
// with the extrusion panels.
#pragma once

#include <cstdint>

struct Node;
struct SeedPoint;

enum ExtrusionDirectionKind : int16_t {
    extrudeAlongX = 4, extrudeAlongY = 5, extrudeAlongZ = 6, extrudeAlongNormal = 7, extrudeAlongLine = 8
};
extern int16_t extrusionDirectionKind;
// The unit direction of the axis and line kinds, set by setExtrusionDirections.
extern double extrusionDirection[3];

// The direction of every kind; for Normal the normals of the picked surfaces (volumes),
// oriented alike over them, or the in-plane normals of the picked curves.
void setExtrusionDirections(bool forVolume);
// The direction at a facet point (or, without one, a node) of a picked surface.
void extrusionDirectionAt(const SeedPoint* point, const Node* node, double out[3]);

bool extrudeCurvesIntoSurface();
bool extrudeSurfacesIntoVolumes();
