// The square of a member cut at the point under the pointer, drawn beside the value tip
// of the diagram probe with the section forces of the hovered diagram on its faces: a
// flat grey square in a plane model seen straight on, a shaded box otherwise.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

constexpr int16_t forceSquareNone = 0, forceSquareFlat = 1, forceSquareBox = 2;
// None unless "Display the square representing member forces" is on; the box in space
// frames and in a plane model turned out of its plane.
int16_t getForceSquareMode();
// The tip's place about the pointer, by where the member's section point S lies: with a
// square the tip keeps clear of it (0 below right, 1 below left, 2 above left, 3 above
// right); without one below right, below left while Shift is held.
int16_t chooseTipQuadrant(PixelPoint pointer, const int32_t section[2], int16_t mode, bool shift);
// The square of the element cut at the ratio along it (moved by the diagram's offset),
// the arrows of the value of the category (1 forces, 2 moments) and component on its
// faces. The window area it covers, to be given back later.
PixelRect drawForceSquare(int32_t element, double ratio, const double offset[3], int16_t category, int16_t component,
                          double value, int16_t mode);
