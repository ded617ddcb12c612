// What the element library reads and writes of one model element and its nodes.
// The caller gathers it from the model's records; the library never looks past it.
#pragma once

#include <cstdint>

struct Element;
struct LocalAxisSet;

struct LibraryNode {
    double coordinates[3];         // model coordinates; the first is the radius in axisymmetric runs
    // Rows of the node's skew axes when its support acts in local directions under
    // static condensation; null otherwise.
    const double (*skewTriad)[3];
    uint8_t penaltySupport;        // its support is enforced by the penalty method
    uint8_t restrainedMask;        // bit k: DOF k restrained
    int32_t firstDof;              // first DOF index in the global numbering, -1 for none
    double porePressure;           // nodal pore pressure of consolidation runs
};

struct LibraryElement {
    int16_t nodeCount;
    const LibraryNode* nodes;      // in the element's node order
    const Element* links;          // the model element whose property links it reads
    const LocalAxisSet* localAxisSet;
    int8_t axisTurns;              // quarter turns of a surface element's in-plane axes
    uint8_t embedded;              // the element's embedded flag (option byte)
    uint8_t hasPorePressures;      // the nodes carry pore pressures
    const float* stageRatios;      // unloading ratio per integration point; null when none
    int64_t pointDataPosition;     // positions of the element's record in the ".mtx" file; 0 until written
    int64_t matrixPosition;
};
