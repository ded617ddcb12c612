// The node chains the meshers build along curves: the nodes in order, each joint once,
// with the chain's end tangents.
#pragma once

#include <cstdint>

struct Node;

struct CurveNodeChain {
    Node** nodes;
    int32_t count;
    double startTangent[3];
    double endTangent[3];
};
