// The drawing grid in OpenGL frames: the quadrant faces filled with the plane
// transparency and blended in the order of their depths, ruled at the same multiples
// of the grid scale as the window-system grid, with the coordinate half-axes as lines or
// lit round bars.
#pragma once

#include <cstdint>

// The grid of the model view inside an open OpenGL frame; lighting is off afterwards.
void drawGridBoxGl();
// The view looks along neither the x nor the y axis of the model by more than 0.01.
bool isViewTilted();
