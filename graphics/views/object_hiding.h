// The Hide Objects commands of the View menu: the selected objects, the unselected
// ones or the reverse of what is hidden now leave the picture, and None shows all
// again. Only objects made hideable by "Enable Hiding" are ever hidden.
#pragma once

#include <cstdint>

void showAllObjects();
void hideSelectedObjects();
void hideUnselectedObjects();
void reverseHiddenObjects();
// "Except Line Elements": on, every volume and surface mesh and every curve whose
// elements carry no property set leave the picture; off, all are shown again.
void showOnlyLineElements(bool on);
// "Except Surface Elements": on, every volume mesh and curve and the surface meshes
// without a property set leave the picture; off, all are shown again.
void showOnlySurfaceElements(bool on);
// "All Surface Elements": the hideable surface meshes of no volume leave the picture.
void hideFreeSurfaceMeshes();
// "Enable Hiding" (on) and "Disable Hiding" (off): the hideable mark of the selected
// objects of the highlighted kind (curves, surface meshes, volume meshes, primitives).
void setHideableOfSelection(bool on);
// Solid models: exactly the faces of the visible volumes are visible. The tools that
// show faces for their own pictures call it when they end.
void syncSurfaceVisibilityWithVolumes();
