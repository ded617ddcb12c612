// Surfaces standing for the house's cover while a view needs faces: one over the rafters of
// each outer wall and roof half, the two gable ends and the floor, made of quadrilaterals
// (a triangle closes each gable at the ridge) on the frame's own nodes. They fill the
// model's surface table until discarded.
#pragma once

#include <cstdint>

struct Curve;
struct PropertySet;
struct SurfaceMesh;

struct HouseCoverSurfaces {
    int16_t coverSurfaceCount = 0;      // walls, roofs and gables; the floor follows
    SurfaceMesh* floorSurface = nullptr;
};
HouseCoverSurfaces& houseCoverSurfaces();
// The set every cover element refers to; it carries no values.
const PropertySet* coverPropertySet();

// Left wall, right wall, left roof, right roof, the gables at the first and last rafter,
// then the floor; nothing while the surface table holds any surface.
void buildHouseCoverSurfaces(int16_t flag = 0);
// Every surface of the table with its elements; the table empty.
void discardHouseCoverSurfaces();
// One surface over a line of rafters (one curve a rafter, rafterCount of them).
void buildGroupCoverSurface(Curve* const* curves, int16_t rafterCount);
void buildGableSurface(bool atLastRafter);
void buildFloorSurface();
// The floor while it is in the surface table, else null.
const SurfaceMesh* houseFloorSurface();
