// The triangle faces that section planes and iso-surfaces cut out of a mesh: the
// face record and the table of face pointers the orientation pass works on.
#pragma once

#include <cstdint>

struct Node;

// Orientation states of a face.
constexpr int32_t faceUnvisited = 0, faceOriented = 1, faceDegenerate = -1;

struct SectionFace {
    Node* vertices[3];              // faces sharing an edge hold the same two vertices
    int32_t orientationState;
};

extern SectionFace** sectionFaceTable;
extern int32_t sectionFaceCount;
