// The open-head boundary of unconfined seepage (the seepage face grows where water
// would leave the domain) and the initial heads of a drawn water table.
#pragma once

#include <cstdint>

struct Curve;
struct SurfaceMesh;
struct Node;

extern int32_t openHeadNodesPrescribed;   // nodes the last update prescribed
// After a pass: free nodes of the open-head boundaries where the head rises above the
// elevation (or the pressure head above 0) become prescribed at their elevation.
void updateOpenHeadBoundary();
void updateOpenHeadByElevation();
void updateOpenHeadByPressure();
// Velocity head |v|^2 / 2g of a node, v the Darcy velocity averaged over the elements
// that hold it; 0 unless "Consider velocity head" is on.
double computeNodeVelocityHead(const Node* node);
// Lets the next velocity-head notice show; each field run calls it when it starts.
void beginOpenHeadRun();
// Initial heads from "Initial Water Table" curves (plane models) or surface meshes
// (volume models): true when a water table set them.
bool initializeWaterTableHeads();
bool curveHasWaterTableCondition(const Curve* curve);
bool surfaceHasWaterTableCondition(const SurfaceMesh* surface);
// -1 on or below the water table surface over the node's plan position, 1 above, 0 not covered.
int16_t locateNodeAgainstWaterTableSurface(const Node* node, const SurfaceMesh* surface);
// -1 on or below the water table curve, 1 above, 0 not covered.
int16_t locateNodeAgainstWaterTableCurve(const Node* node, const Curve* curve);
// marks (one per node of the node table): 1 where the node lies above the first
// "Initial Water Table" curve (plane models) or surface mesh (volume models) that covers
// it, else 0 (on or below one, or beyond every water table's extent).
void markNodesAboveWaterTable(int16_t* marks);
// The same marks in each node's nodeMark.
void markNodesAboveInitialWaterTable();
// Clears every node's nodeMark and sets it on the nodes of the open-head boundaries,
// the faces where seepage may leave the model.
void markSeepageBoundaryNodes();
// Every node with DOFs gets the pore pressure of its solved head as its seepage value.
void computeNodePorePressures();
