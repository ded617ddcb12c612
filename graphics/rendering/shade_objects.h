// The greenhouse's shade curtains and crops, set in the sunshine panel, drawn lit in its
// OpenGL scene: curtains as strips hung two member radii inside the roof, crops as
// upright cylinders or boxes standing on the floor in rows along the house.
#pragma once

#include <cstdint>

// Set from the panel's values before each greenhouse redraw: some curtain or the crops are on.
extern uint8_t hasShadeObjects;
void updateShadeObjectsFlag();

// The curtains and crops inside the open OpenGL frame, lit in their own colours, or flat
// (unlit, in the current colour) as shadow casters; the model-view matrix and the
// lighting switch are as they were after.
void drawShadeObjects(bool flat);
void drawShadeObjectsLit();
