// The model tables: arrays of record pointers with a live count and a capacity, grown
// and shrunk in fixed steps; the scratch node and point through which new records
// enter; merging of coincident nodes and points; the straight and three-point curves
// built between nodes; start-up, reset and clearing of the whole table set.
#pragma once

#include <cstdint>

#include "model/work_lists.h"

struct Node;
struct Element;
struct Curve;
struct ModelPoint;
struct SurfaceMesh;
struct VolumeMesh;
struct SurfacePrimitive;
struct NodeMergeLookup;

// Capacities and growth steps (record pointers).
constexpr int32_t nodeTableStart = 10000, nodeTableStep = 5000;
constexpr int32_t pointTableStart = 500, pointTableStep = 200;
constexpr int32_t curveTableStart = 500, curveTableStep = 200;
constexpr int32_t surfaceMeshTableStart = 500, surfaceMeshTableStep = 200;
constexpr int32_t volumeMeshTableStart = 1000, volumeMeshTableStep = 1000;
constexpr int32_t surfacePrimitiveTableStart = 200, surfacePrimitiveTableStep = 200;
constexpr int32_t sliceWorkListStart = 50;
constexpr int32_t mergeCandidateStep = 100;

// The record tables of the open model: set aside, reset and restored as one unit.
struct ModelTables {
    Node** nodeTable;
    int32_t nodeCount, nodeCapacity;
    ModelPoint** pointTable;
    int32_t pointCount, pointCapacity;
    Curve** curveTable;
    int32_t curveCount, curveCapacity;
    SurfaceMesh** surfaceMeshTable;
    int32_t surfaceMeshCount, surfaceMeshCapacity;
    VolumeMesh** volumeMeshTable;
    int32_t volumeMeshCount, volumeMeshCapacity;
    SurfacePrimitive** surfacePrimitiveTable;
    int16_t surfacePrimitiveCount;
    int32_t surfacePrimitiveCapacity;
    // The list of analysis elements; null when empty, sized to the exact count.
    Element** elementTable;
    int32_t elementCount;
    NodeMergeLookup* nodeMergeLookup;   // while a command places many nodes, else null
};
extern ModelTables modelTables;

extern void** sliceWorkList;
extern int32_t sliceWorkCount;

// The next node and point to be added; always present.
extern Node* scratchNode;
extern ModelPoint* scratchPoint;

// Merge settings.
extern uint8_t identifyExistingNodes;   // "Identify Existing Nodes": merge with any node of the model
extern int32_t meshCommandFirstNode;    // node count when the current mesh command began
extern Node** mergeCandidateList;
extern int32_t mergeCandidateCount, mergeCandidateCapacity;

// Growth: the table grows by whole steps until index + 1 fits. Node, curve and
// surface-mesh tables null the slots from the live count on.
void ensureNodeTableCapacity(int32_t index);
void ensurePointTableCapacity(int32_t index);
void ensureCurveTableCapacity(int32_t index);
void ensureSurfaceMeshTableCapacity(int32_t index);
void ensureVolumeMeshTableCapacity(int32_t index);
void ensureSurfacePrimitiveTableCapacity(int32_t index);
// The picked lists of the session's selection record (session/selection_state.h).
void ensurePickedCurveListCapacity(int32_t index);
void ensurePickedSurfaceListCapacity(int32_t index);
// The volume and primitive lists grow too, so no selection overruns them.
void ensurePickedVolumeListCapacity(int32_t index);
void ensurePickedPrimitiveListCapacity(int32_t index);
// Shrinking by one step, never below the initial capacity.
void shrinkNodeTable(int32_t count);
void shrinkPointTable(int32_t count);
void shrinkCurveTable(int32_t count);
void shrinkSurfaceMeshTable(int32_t count);

// Appending to the tables.
void appendCurve(Curve* curve);
void appendSurfaceMesh(SurfaceMesh* surface);
void appendVolumeMesh(VolumeMesh* volume);
void appendSurfacePrimitive(SurfacePrimitive* primitive);
// The curve leaves the table, the rest closing up in order; the vacated slot holds
// nothing (a slot past the live count may hold a parked curve). The record is the caller's.
void removeCurveFromTable(const Curve* curve);

// Whether any curve, or any surface mesh, is selected.
bool isAnyCurveSelected();
bool isAnySurfaceMeshSelected();
// Replaces the element table by a copy of the list (null and 0 empty it).
void setElementTable(Element* const* elements, int32_t count);

// Start-up and reset.
void resetModelTables();
void resetNodeTable();
void resetPointTable();
void initialiseModelObjects();

// Points.
void commitScratchPoint();
ModelPoint* findOrAddPoint(const double* coordinates);
// A straight line from a to b on found or added end points, appended to the curve table.
Curve* appendStraightLine(const double* a, const double* b);
void setCurveEndPointCoordinates(Curve* curve, const double* six);
// Coincidence searches: first position from the lowest upward, or the live count.
int32_t findCoincidentPoint(const ModelPoint* point);
int32_t findCoincidentNode(const Node* node);
int32_t findCoincidentNodeFrom(const Node* node);

// Nodes.
Node* commitScratchNode();
Node* addNodeAt(const double* coordinates);
Node* addNodeMergedAt(const double* coordinates);
Node* commitScratchNodeMerged();
Node* addNodeMergedInCommand(const double* coordinates);
// A faster way to the lowest coincident node from position first on, put in place by a
// command that places many nodes (geometry/node_merge_grid.h); without one the merged
// searches above scan the table.
struct NodeMergeLookup {
    int32_t (*findCoincident)(NodeMergeLookup* self, const Node* node, int32_t first);
};
void collectMergeCandidatesFromCurvesAndSurfaces(int32_t position);
// The same over the first n node lists of the mapped mesher.
void collectMergeCandidatesFromNodeLists(int32_t n);
Node* addNodeMergedWithCandidates(const double* coordinates);
Node* commitScratchNodeWithCandidates(bool search);
void freeMergeCandidateList();

// Curves between existing nodes; the caller enters them into the curve table.
Curve* createLineCurveBetween(Node* startNode, Node* endNode);
Curve* createQuadraticCurveThrough(Node* startNode, Node* middleNode, Node* endNode);

// Empties every table before a new model (see model_purge for the single removals).
void clearModelTables();

// Names of the start-up and reset sequence.
void allocateModelWorkArrays();     // initialiseModelObjects
void resetModelTableCounts();       // every model table's count to 0
void resetModelTableGrowth();       // merge state of the mesh commands
