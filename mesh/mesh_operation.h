// Mesh > "Operate Volume Mesh": two tetrahedral volume meshes A and B combined by "A or B",
// "A and B" or "A and not B". Their bounding surfaces are cut along the lines where they
// cross, each piece is sorted inside or outside the other volume, the tetrahedra touching
// the other volume or the cut are taken out and the cavities filled again, and the
// regions become the new volume meshes in place of A and B.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/device_contexts.h"
#include "platform/window_system.h"

struct Node;
struct SurfaceMesh;
struct VolumeMesh;

enum : int16_t { operationAOrB = 1, operationAAndB = 2, operationANotB = 3 };
enum : int16_t { splittingNone = 1, splittingA = 2, splittingB = 3, splittingAAndB = 4 };

// The state of the "Mesh Operation" panel that outlives one call.
struct MeshOperationState {
    VolumeMesh* operandA;
    VolumeMesh* operandB;
    int16_t booleanOperation;       // operationAOrB ...
    int16_t splittingBoundary;      // for "A or B": the operand boundaries kept between the results
    WindowRef panel;
    int16_t toolBeforePanel;
    BitmapRef pictures[3];          // the panel's three pictures while it is open
    // Seconds of the last run's phases: the cut, the sorting of the pieces and tetrahedra,
    // the refill of the cavities, the assembly of the results.
    double phaseSeconds[4];
    // Of the last run that kept every region apart ("A and B" splitting of "A or B"): the
    // volume-table positions of the results of A without B, B without A and both, the
    // results of region r from firstResultOfRegion[r] to before firstResultOfRegion[r + 1];
    // all -1 after other runs.
    int32_t firstResultOfRegion[4];
};
MeshOperationState& meshOperationState();

// The operation on the panel's A and B; false, with a notice, when refused or failed: the
// model is then as it was.
bool runMeshOperation();

// The panel (modeless): A and B are picked with the volume selection tool.
void openMeshOperationPanel();
void handleMeshOperationCommand(int16_t item);
// After every change of the volume selection while the panel is the active one.
void refreshMeshOperationPanel();
void closeMeshOperationPanel(int16_t newCode);
// "More Options": the cut's options, put back by Cancel.
void showMeshOperationOptions();

// The mid-side nodes of quadratic meshes set aside while they are worked on linear, by the
// two corners each joins.
using MidSideNodes = std::map<std::pair<const Node*, const Node*>, Node*>;
// Every element of the volumes and of their bounding surfaces in the other order, the
// element table following: lowered, each mid-side node goes into mids (the volumes keep
// listing them, so that no compaction frees them); raised, an edge takes its set-aside node,
// or a new one at its middle.
void changeVolumeElementOrder(const std::vector<VolumeMesh*>& volumes, MidSideNodes& mids, bool toQuadratic);
// The same for surface meshes of no volume. Lowered, nothing lists their set-aside nodes.
void changeSurfaceElementOrder(const std::vector<SurfaceMesh*>& surfaces, MidSideNodes& mids, bool toQuadratic);
