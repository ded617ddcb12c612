// Mesh editing, intersection and carving: smoothing of surface and volume meshes, pulling
// a surface mesh onto a sphere or cone (the "Mesh Reshaping" panel) and quarter-point
// elements around a crack tip, with their start-up and reset.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct Node;
struct Curve;
struct SurfaceMesh;
struct VolumeMesh;
struct SurfacePrimitive;

void initMeshReshaping();
void initMeshCarving();
void resetMeshOperation();

// The state of the editing commands that outlives one call.
struct MeshEditingState {
    // The reshaping panel: the chosen surface mesh and primitive and the smoothing passes.
    SurfaceMesh* reshapingSurface;
    SurfacePrimitive* reshapingPrimitive;
    int32_t reshapingIterations;
    WindowRef reshapingPanel;
    int16_t toolBeforeReshaping;
    // Set by the crack-tip command, toggled by its Undo and Redo: the tip nodes are marked.
    uint8_t crackTipMarksShown;
    // A side of an element's sub-triangles that no chain could leave was reported once.
    uint8_t sideChainNoticeShown;
};
MeshEditingState& meshEditingState();

// Laplacian smoothing: every free node moves to the mean of the nodes it shares an
// element with, max(5, floor(sqrt(node count))) sweeps, each using positions moved
// earlier in the same sweep. The boundary-curve nodes of a surface mesh and the nodes
// of a volume's bounding surfaces stay.
int32_t smoothingSweepCount(int32_t nodeCount);
void smoothSurfaceMesh(SurfaceMesh* surface);
void smoothVolumeMesh(VolumeMesh* volume);
// The selection kinds the commands tell apart (the views' highlight kinds).
constexpr int16_t selectingCurves = 1, selectingSurfaceMeshes = 2, selectingVolumeMeshes = 3, selectingSurfacePrimitives = 7;
// "Smooth": the selected surface meshes or volume meshes by the selection kind, then a redraw.
void smoothSelectedMeshes(int16_t selectionKind);
// After points were dragged: the surface meshes bounded by any of the curves, then the
// volume meshes bounded by those; false when none.
bool smoothMeshesBoundedByCurves(Curve* const* curves, int32_t count);

// Reshaping onto a primitive.
void projectNodeOntoPrimitive(Node* node, const SurfacePrimitive* primitive);
// The same for a point, in place.
void projectPointOntoPrimitive(double* point, const SurfacePrimitive* primitive);
void stickSurfaceMeshToPrimitive(SurfaceMesh* surface, const SurfacePrimitive* primitive);
void smoothVolumeInteriorAlongEdges(VolumeMesh* volume);
void openMeshReshapingWindow();
void handleMeshReshapingCommand(int16_t item);
// After a pick while the reshaping panel is the active one: its pick buttons follow the selection.
void updateMeshReshapingSelection(int16_t selectionKind);
void closeMeshReshapingWindow(int16_t newCode);
void resetMeshReshaping();

// "Crack Tip": the mid-side nodes of the sides leaving the tip (or the front, in solid
// analyses) move to the quarter point next to it; true when nodes moved (the caller
// draws the marks). Undo and Redo exchange the two positions and turn the tip mark.
bool placeCrackTipQuarterPoints();
bool placeCrackTipQuarterPointsPlanar();
bool placeCrackTipQuarterPointsSolid();
void toggleCrackTipQuarterPoints();
bool isCrackTipLastStep();

// "Mesh Refinement": 1 "Subdivide", 2 "Make Quadratic", 3 "Split into Linear", 4 "Tetra to
// Hexa" (the geotechnical edition's reduced menu: 1 "Subdivide", 2 "Tetra to Hexa"): the
// checks and questions, then the reworking of every mesh (mesh/mesh_refinement.h).
void runMeshRefinementCommand(int16_t item);
void runMeshRefinementCommandReduced(int16_t item);
bool areAllElementsLinear();
bool areAllElementsQuadratic();
// The element kind "Tetra to Hexa" works on: 4 linear, 10 quadratic, 0 no elements; -1
// after the notice of a mesh it cannot convert.
int16_t checkTetraToHexaMesh();
