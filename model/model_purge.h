// Removal of model objects: deletion of elements with what belongs only to them, the
// links of removed objects in boundary sets, load sets and water-table lists, the purge
// of parked records and of unused nodes and points, and degenerate curves.
#pragma once

#include <cstdint>

#include "model/analysis_kind.h"

struct Node;
struct Element;
struct Curve;
struct SurfaceMesh;
struct VolumeMesh;
struct LoadSet;

// True when any line element of any curve segment is an anchor.
bool recomputeAnchorsPresent();
bool isAnchorElement(const Element* element);
// An anchor's node list from its record: for each end the nodes of its host element in
// their order, or the end's own node (the anchor curve's first or last node) without one.
// Nothing without a record or curve.
void fillAnchorNodeList(Element* anchor);

// Points.
void purgeUnusedPoints();
void deletePointAt(int32_t index);

// Curves: the live curves close up without the listed ones, and the parked run behind
// them follows; the curves themselves are not freed.
void removeCurvesFromTable(Curve* const* gone, int32_t count);

// Nodes: the users are counted by countNodeUsers (geometry/usage_marks.h).
void compactNodeTable();
int32_t removeUnusedNodes();
void purgeUnusedModelEntities();

// Elements.
void deleteElement(Element* element);
// Frees the list; with onlySelected only its selected elements go.
void deleteElementList(Element** list, int32_t n, bool onlySelected);

// Attribute links.
void removeBoundarySetsOfCurve(Curve* curve);
void removeBoundarySetsOfSurfaceMesh(SurfaceMesh* surface);
void removeNodeFromLoadSets(const Node* node);
void removeCurveFromLoadSets(const Curve* curve);
void removeSurfaceFromLoadSets(const SurfaceMesh* surface);
void removeVolumeFromLoadSets(const VolumeMesh* volume);
void removeElementFromLoadSets(const Element* element);
void removeLoadSetTarget(LoadSet* set, const void* object);
// Entries of the load sets of the kind that name from name to instead (leave the set when
// to is null or in it already); while a model change is recorded, undoably.
void redirectLoadSetTargets(int16_t kind, const void* from, void* to);
void removeWaterTableCurve(const Curve* curve);
void removeWaterTableSurface(const SurfaceMesh* surface);

// Curves.
// Frees a chain for good: out of the stage lists (parked entries too), load sets,
// boundary sets, water table, surface-mesh and primitive boundary lists, partner and
// anchor links and the element table, then its segments with their line elements.
void destroyCurve(Curve* curve);
// The curve leaves the table and is freed, unless a recorded change keeps it for Undo.
void retireCurve(Curve* curve);
// The line elements of the chain leave the beam interfaces' lists of member elements
// beside them (the lists close up), before the chain's elements are freed.
void dropChainElementsFromBeamInterfaces(const Curve* chain);
// Whether anything but the tables and the chain itself names the chain or its line
// elements (primitive or mesh boundaries, partners, anchors, load, boundary and
// water-table sets, layers, stage lists, embedded members).
bool isCurveHeldOutsideTables(const Curve* curve);
// The line elements of the chain (or of the one segment) leave the element table; the
// records stay with their curve.
void takeLineElementsOutOfTable(const Curve* curve, bool wholeChain);
// Frees one segment (not the ones linked after it) with its line elements.
void destroyCurveSegment(Curve* segment);
// Removes and frees curves with one node, nodes without line elements or line elements
// without nodes, with their line elements and every link to them. With
// keepCurvesWithoutLineElements only curves whose line elements lack the nodes to stand on
// go: the edges of meshes whose analysis has no line elements (a heat model's edges, where
// its temperatures are set) hold nodes alone and are part of the model.
void removeDegenerateCurves(bool keepCurvesWithoutLineElements = false);

// A mesh record freed with its elements and every link to it; its table slot is the caller's.
void destroySurfaceMeshWithLinks(SurfaceMesh* surface);
void destroyVolumeMeshWithLinks(VolumeMesh* volume);
// Parked records behind the live counts: destroyed and their slots nulled.
bool purgeDiscardedCurves();
// The curves from the index on leave the table and are freed: those a tool drew for itself.
void dropCurvesFrom(int32_t count);
void purgeDiscardedSurfaceMeshes();
void purgeDiscardedVolumeMeshes();
// The parked primitives; their generated edges are parked in the curve table. True when
// any was destroyed.
bool purgeDiscardedSurfacePrimitives();
