// The surface spanning a closed loop of points in space, for the cuts of the recursive
// subdivision mesher: the loop's polygon in its mean plane clipped into triangles, then
// (with inner nodes) refined until no inner side is much longer than the spacing the loop
// sets at its ends (half the sum of a loop point's two segments), and smoothed as the
// "Level of Smoothing" asks: level 2 one sweep more, level 3 and 4 also the diagonal
// swaps, and always ten sweeps. Smoothing moves each inner node to the mean of its
// neighbours in space, so a plane loop keeps its span in its plane.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct LoopSpan {
    // Nodes after the loop's: index n + i is inner[i] for a loop of n points.
    std::vector<std::array<double, 3>> inner;
    // Each turning with the loop about its mean normal.
    std::vector<std::array<int32_t, 3>> triangles;
};

// False when the loop folds over in its mean plane (no triangles then).
bool meshLoopSpan(const std::vector<const double*>& loop, bool withInnerNodes, int16_t smoothingLevel, LoopSpan* span);
