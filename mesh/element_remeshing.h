// "Remesh" of the mesh-editing menu: the selected elements of one surface mesh, patch by
// patch, replaced by a fresh automatic mesh of the region they cover, sharing the outline's
// nodes with the elements around.
#pragma once

#include <cstdint>

struct SurfaceMesh;

constexpr uint16_t remeshNoticeDialog = 606;

// "Don't show this message again." of dialog 606, for the program run.
struct ElementRemeshingState {
    uint8_t remeshNoticeSuppressed = 0;
};
ElementRemeshingState& elementRemeshingState();

// The command by the selection kind (the views' highlight kinds 11, 12, 13).
void remeshSelectedElements(int16_t selectionKind);
bool confirmRemeshWithoutUndo();
// The selected elements of the mesh, patch by patch: each patch is meshed first and
// replaced only when the mesher made its elements. The number of patches replaced.
int32_t remeshSurfaceMeshPatches(SurfaceMesh* surface);
