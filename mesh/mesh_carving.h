// Mesh > "Carve Mesh": the "Mesh Carving" panel, which keeps the meshes to carve (the
// targets) and the curves, surface meshes or primitives that carve them (the tools), and
// the carvings of flat surface meshes by curves in their plane and of surface meshes by
// surface primitives: each target is cut along where a tool passes through it and parted
// into new surface meshes there.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct Curve;
struct SurfaceMesh;
struct SurfacePrimitive;
struct VolumeMesh;

// The panel's modes, the entries of its list in this order.
enum : int16_t {
    carveSurfaceByCurve = 1,
    carveSurfaceByPrimitive = 2,
    carveVolumeBySurface = 3,
    carveVolumeByPrimitive = 4
};
constexpr int16_t maxCarvingObjects = 100;

// The targets and tools chosen on the panel and the carving's own options; the lists do
// not own their objects and are emptied after every carving, whose targets leave the model.
struct MeshCarvingState {
    int16_t carvingMode;
    int16_t targetCount, toolCount;
    VolumeMesh* carvingVolumes[maxCarvingObjects];          // targets of modes 3 and 4
    SurfaceMesh* carvingSurfaces[maxCarvingObjects];        // targets of modes 1 and 2, tools of mode 3
    Curve* carvingCurves[maxCarvingObjects];                // tools of mode 1
    SurfacePrimitive* carvingPrimitives[maxCarvingObjects]; // tools of modes 2 and 4
    uint8_t deleteCarvingSurface;                           // mode 3: the tool's parts outside the targets go
    WindowRef panel;
    int16_t toolBeforePanel;
    uint8_t extendBeforePanel;                              // "Extend Remesh Region" as a plane model had it
    int32_t fullHeight, collapsedHeight, width;             // the panel's sizes in pixels, measured when opened
};
MeshCarvingState& meshCarvingState();

// Start-up and model reset: mode 3, "Delete Carving Surface" on, both lists empty.
void resetMeshCarving();

// Mode 1: the targets, flat in one coordinate plane, cut along the parts of the tool
// curves (in that plane) that lie on them; false, with a notice where the carving says
// why, when refused or nothing is cut.
bool carveSurfaceMeshesByCurves();
// Mode 2: the targets cut where the tool primitives pass through them.
bool carveSurfaceMeshesByPrimitives();
// Mode 3: each tetrahedral target a tool surface (open or closed) crosses replaced by the
// volumes on either side of the tools, bounded by the tool pieces inside it; with "Delete
// Carving Surface" the tool pieces the cut made that bound no new volume go, without it
// every piece stays. Quadratic targets take closed tools only.
bool carveVolumeMeshesBySurfaces();
// Mode 4: each tetrahedral target split by the tool primitives likewise, the boundary between
// the pieces on the primitive; nothing of the primitives' own triangles stays outside.
bool carveVolumeMeshesByPrimitives();

void openMeshCarvingPanel();
// The panel's controls: the control number and its notification code.
void handleMeshCarvingCommand(int16_t item, int16_t code);
// After every change of the selection of the kind (the views' highlight kinds) while the
// panel is the active one: the pick buttons follow the selection.
void refreshMeshCarvingPanel(int16_t selectionKind);
void closeMeshCarvingPanel(int16_t newCode);
