// A destructive transient heat run that moves its burning boundary instead of removing
// elements: after each solved step the boundary next to the burnt elements is pulled
// toward the destruction isotherm by the step's share of the material's sustaining time,
// the interior follows by relaxation, and the temperatures are carried to the moved
// nodes. The run keeps the coordinates of its start and gives them back at its end.
#pragma once

#include <cstdint>
#include <cstdio>

struct Element;
struct Node;
struct DestructionPictures;

// Which nodes may move in a call: every node, or (under elimination) only the nodes of
// the loops that follow a polyline.
// Under regeneration with reshaping, every node the regeneration does not hold fixed.
constexpr int16_t moveEveryNode = 1, moveLoopNodesOnly = 2, moveUnfixedNodes = 3;

// The point of the polyline nearest to the node (the first segment wins ties); false when
// the polyline has no segment.
bool projectNodeOntoPolyline(const Node* node, const DestructionPictures& pictures, int16_t polyline,
                             double target[3]);
// The weights of the element's corners (midside nodes left out) at the point; false when
// the element does not hold it. The corners are given either way.
bool computeElementWeightsAt(const Element* element, const double* point, const Node* corners[4], double w[4],
                             int32_t* count);
// The current field value and the one of the previous step at a point of the mesh,
// interpolated in the first standing element that holds it; false (both 0) when the
// point lies in none.
bool interpolateFieldAtPoint(const double point[3], double values[2]);
// Moves the boundary of the burnt elements toward the isotherm of the pictures (loops and
// polylines traced on the node values, indexed by node->index) for a step of dt. Nodes
// move by the share dt / sustaining time, all the way when the step is longer.
// With advanceFront the front then enters the standing elements it touches: their nodes
// that are not moving and at least as hot as the element's durable temperature go onto
// the polyline as well.
void reshapeMeshToIsotherm(DestructionPictures* pictures, const double* nodeValues, double dt, int16_t movable,
                           bool advanceFront = false);

// The "Destructive" switch of a transient heat run with mesh reshaping.
bool isReshapingHeatRun();
// A run's start: no element destroyed, the coordinates kept.
void beginReshapingHeatRun();
// The runs whose steps move nodes and so store where they stood: mesh reshaping, and
// mesh elimination with "Boundary reshaping".
bool storesNodeCoordinates();
// The coordinates of the run's start kept, to come back after the run.
void keepReshapingRunStart();
// After the step solved at analysis time t with step dt: the isotherm, the criterion, the
// move; no element stays destroyed. True when anything moved.
bool reshapeBurntFront(double time, double dt);
// The run's end: the coordinates of its start come back.
void endReshapingHeatRun();
// The coordinates of the run's start again after stored steps were shown; nothing when
// none are kept or the node table changed since.
void restoreReshapingRunStart();
// A new model: the kept coordinates belong to the old one.
void forgetReshapingRunStart();

// The step's node coordinates, written at the file's position (directory entry 49 of
// the step records it): the node count, then three doubles per node, in the file's byte
// order.
constexpr int32_t nodeCoordinateDirectoryEntry = 49;
bool writeNodeCoordinateBlock(FILE* file);
// A stored step shown: the nodes stand where they stood when it was solved. False, the
// nodes unmoved, when the step holds no such block, its count is not the node table's or
// a value is no number.
bool readNodeCoordinateBlock(const char* path);

// Adaptive mesh regeneration: after each step that burns, the mesh is made again on what is
// left, its side on the destruction isotherm. The meshers do it; the program installs them.
struct MeshRegenerationHooks {
    void (*begin)();                           // the run's start kept
    bool (*regenerate)(const double* values);  // node values by node->index
    void (*end)();                             // the start's mesh back
    bool (*write)(FILE* file);                 // the step's mesh, at the file's position
    bool (*read)(const char* path);            // a stored step shown on its mesh
    void (*restore)();                         // the stored steps closed
    void (*forget)();                          // a new model
    bool (*fixesNode)(const Node* node);        // a reshaping turn leaves the node where it is
};
const MeshRegenerationHooks* installMeshRegenerationHooks(const MeshRegenerationHooks* hooks);
// The step's mesh is stored at the position directory entry 45 of the step records.
constexpr int32_t regeneratedMeshDirectoryEntry = 45;
// The "Destructive" switch of a transient heat run with adaptive mesh regeneration.
bool isRegeneratingHeatRun();
void beginRegeneratingHeatRun();
// After the step solved at analysis time t: the criterion and, when it destroyed an
// element, the new mesh. True when the mesh was made again.
// With "... and reshaping" the odd steps of the run are reshaping turns instead: the
// criterion marks which boundary parts burn, the boundary moves toward the isotherm as
// under mesh reshaping (dt over the sustaining time), the nodes the regeneration holds
// fixed stay, and no element stays destroyed; the even steps test and regenerate.
bool regenerateBurntRegion(double time, double dt = 0.0);
void endRegeneratingHeatRun();
bool writeRegeneratedMeshOfStep(FILE* file);
bool readRegeneratedMeshOfStep(const char* path);
void restoreRegenerationRunStart();
void forgetRegenerationRunStart();
