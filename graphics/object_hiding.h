// The Hide Objects commands of the View menu: the selected objects, the unselected
// ones or the reverse of what is hidden now leave the picture, and None shows all
// again. Only objects made hideable by "Enable Hiding" are ever hidden.
#pragma once

#include <cstdint>

void showAllObjects();
void hideSelectedObjects();
void hideUnselectedObjects();
void reverseHiddenObjects();
// "Enable Hiding" (on) and "Disable Hiding" (off): the hideable mark of the selected
// objects of the highlighted kind (curves, surface meshes, volume meshes, primitives).
void setHideableOfSelection(bool on);
