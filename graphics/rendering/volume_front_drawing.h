// The drawing of the tetrahedral mesher's front in the main view.
#pragma once

// The whole front with hidden lines removed, over a cleared view: the edges of the face
// being built on in red, the others in blue, edges held by more than two faces in the
// marker pen, and the edges of a failed repair in red. Nothing when the front is empty.
void drawTetraMesherFront();
