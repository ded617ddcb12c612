// What the mesh-editing commands draw over the view: the crack tip and its quarter-point
// nodes in red, the surface mesh and primitive chosen in the reshaping panel, and the
// conditions of the deformation panel.
#pragma once

// The model drawn again, then the marks over it.
void redrawCrackTipView();
// Large crosses at the moved mid-side nodes and, while the tip marks are shown, circles at
// the tip or front nodes.
void drawCrackTipMarks();
// The reshaping panel's chosen surface mesh (its edges in pink) and primitive.
void drawMeshReshapingSelection();
// While the deformation panel is open: each held node's prescribed motion as a purple arrow,
// or a marker where it is only fixed.
void drawDeformationConditions();
