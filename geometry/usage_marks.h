// Usage marks of curves, geometric points and nodes, recomputed from scratch right
// before they are read, and the curve consistency check that merges coincident end
// points and nodes, removes degenerate segments and overlapping straight curves.
#pragma once

#include <cstdint>

struct Curve;
struct ModelPoint;

// Mark word 1 on the end points of every live curve segment and the two points of
// every surface primitive, 0 on the others.
void markUsedModelPoints();
// Use counter of every node: its appearances in volume, surface and live curve node lists.
void countNodeUsers();
// Users among the displayed surface meshes and, with withCurves, displayed curves and
// the line elements of slip bars and frames.
void countNodeUsage(bool withCurves);
// Visible mark: a node some displayed object uses and no displayed element hides.
void markVisibleNodes();
// In-use marks: curves bounding a surface mesh, and curves paired with a partner.
void markCurvesInUse();
void markPickedCurvesInUse();
void markCurvesInUseForCurrentStage();
// A curve paired with a partner where neither bounds a surface mesh: its in-use mark comes
// from the pairing alone, so splitting it into sides that keep the pairing loses nothing.
bool isInUseOnlyAsPartner(const Curve* curve);
void markSurfaceMeshesInVolumes();
// Display mark 1 of every live curve by the meshed-curve display switch.
void markCurvesShown();
void markAllCurvesKept();
// End points of live curve segments (and the points of surface primitives) that are
// oldPoint become newPoint.
void replacePointReferences(const ModelPoint* oldPoint, ModelPoint* newPoint);
bool areCurvesEquivalent(const Curve* a, const Curve* b);
bool isDegenerateCurveSegment(const Curve* segment);
// Repairs the curve geometry and reports what it removed; with reportWhenClean it
// also says when there was nothing to remove. True when it changed the model.
bool checkCurveConsistency(bool reportWhenClean);
// Merges the geometric points that coincide (curve and primitive references follow the
// kept point); returns how many went.
int32_t mergeCoincidentModelPoints();
// Before a change that replaces curve by several curves is recorded: room for extra more
// entries in the growable lists that name it, so that they do not move while recorded.
void reserveCurveReferenceRoom(const Curve* curve, int32_t extra);
void releaseCurveReferenceRoom();
// The kind of the first list of fixed length (the model file's) that names curve and has
// no room for extra more entries ("water table", "rainfall", "water-table object list",
// "property layer"), or null when every one has room.
const char* fullFixedListNamingCurve(const Curve* curve, int32_t extra);
// Every reference to from names the n curves that replace it: a list naming from names
// all of them, in order, where its room allows; a single reference takes sides[0].
void redirectCurveReferencesToSides(Curve* from, Curve* const* sides, int32_t n);
