// Surface meshes draped on a surface given by scattered points read from a text file: each
// point is located in a triangle of the meshes, every node near located points takes a
// height interpolated from them, the rest are smoothed in between. The points serve one
// draping and are then discarded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SurfaceMesh;

struct ScatteredPoint {
    double coordinates[3];
};
struct ScatteredPointList {
    std::vector<ScatteredPoint> points;
};
ScatteredPointList& scatteredPoints();

// Largest point count a file may announce.
constexpr int32_t scatteredPointLimit = 10000000;
// The file: a point count N, then N groups of `coordinateCount` reals (x, y and, with three,
// z), separated by white space. Every value is checked: a count outside 1..limit, a value
// that is not a number (NaN and infinities among them) or a file ending before the last
// value refuse the file with the reason in `refusal`, and the list is left as it was.
bool readScatteredPointFile(const char* path, int16_t coordinateCount, std::string* refusal);

// Drapes the meshes on the points: the axis along which their nodes spread least is the
// height; located nodes take the heights the points give, the others the mean of their
// neighbours over 1000 sweeps. False (nothing moved) with "No point data" when no points
// were read, or when the meshes have no triangle. The points are discarded either way.
bool drapeSurfaceMeshesOnPoints(SurfaceMesh* const* meshes, int32_t count);

// Before the nodes move: each point of an element's groups that has no node keeps, in its
// work values, the natural coordinates (s, t) of its place in the element.
void assignFacetPointNaturalCoordinates(SurfaceMesh* mesh);
// After a draping: the meshes' shared point records that stand on a node take its place,
// those without one the place their element's shape functions give at their natural
// coordinates, and each boundary curve segment with division points becomes the polyline
// of them: its division points on their nodes, the seeds between two nodes (the mid-side
// runs of quadratic elements) where the element side between the nodes puts them, its end
// points on the first and last. A segment whose last run the chain cannot complete keeps
// its definition, with "Proper curve edge snd cannot be determined.".
void followDrapedNodes(SurfaceMesh* const* meshes, int32_t count);
