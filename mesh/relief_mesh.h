// The meshing of "Auto Mesh(Terrain)": the region of the boundary curves meshed flat in
// the plan frame of the elevation axis, the contour lines inside it as lines of nodes the
// elements follow, then every node given its elevation. Works on copies until the commit:
// a refused or failed run leaves the model as it was.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "mesh/relief_data.h"

struct Curve;
struct RegionNode;

// The state of one terrain meshing, reset at its start.
struct TerrainMeshRun {
    std::vector<TerrainContour> contours;                 // the file's, adjusted
    std::vector<TerrainContour> pieces;                   // the parts inside, cut back from the boundary
    std::unordered_map<RegionNode*, double> fixedLevels;   // boundary nodes between crossings, contour nodes
    std::vector<Curve*> boundaryCurves;                    // the curves Generate meshes over
    size_t boundaryCurveCount = 0;                         // region curves of the boundary, before the contours'
    double size = 1;                                       // element size along the contours
    int32_t contourNodeCount = 0;
    int32_t crossingCount = 0;
};
TerrainMeshRun& terrainMeshRun();

// Meshes the region of the curves with the contours of terrainContourSet(); false, with a
// notice where the cause is the contours' ("Overlapping contour lines"), when no mesh was made.
bool generateTerrainMesh(Curve* const* curves, int32_t count);
// Contour pieces nearer the boundary than this share of the size are cut back to it.
constexpr double contourClearanceRatio = 0.7;
