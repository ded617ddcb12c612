// The greenhouse's model picture with OpenGL: the frame's members as black lines and the
// house's cover panels between its rafters, white where they hide what lies behind.
#pragma once

#include <cstdint>

// The whole picture in one OpenGL frame, then the overlays. twoPass outlines the panels
// first and then veils them in translucent white ("Hidden Removed(Translucent)"); without
// it one opaque white pass ("Hidden Removed"). displaceFlag is for the deformed shape.
// Nothing for a model without nodes or without the house's frames.
void renderGreenhouseFrameWithOpenGl(uint8_t displaceFlag, uint8_t twoPass);
