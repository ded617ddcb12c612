// What the element library reads and writes of one model element and its nodes.
// The caller gathers it from the model's records and resolves once what the kernels
// compute from (property set, integration rule, DOFs per node, elastic matrices), so
// that no kernel looks the element's property links up again.
#pragma once

#include <cstdint>

struct Element;
struct LocalAxisSet;
struct PropertySet;
struct SetElasticMatrices;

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
    uint8_t interfaceOpen;         // a "No tension slip" interface open in a dynamic run
    const float* stageRatios;      // unloading ratio per integration point; null when none
    int64_t pointDataPosition;     // positions of the element's record in the ".mtx" file; 0 until written
    int64_t matrixPosition;

    // Resolved from links by resolveLibraryElement. The set of the current stage, and the
    // set the element carries in any stage (its type fixes the shape functions and the
    // rule; the two differ only in staged models); null when it has none.
    const PropertySet* propertySet;
    const PropertySet* objectPropertySet;
    int16_t integrationPointCount; // points of the rule the integration scheme gives its shape
    uint8_t integrationSkipped;    // special, cut-off or impermeable property: no integration points
    int16_t dofPerNode;            // DOFs per node, and with the pore-pressure DOF
    int16_t dofPerNodeExtra;
    // The elastic matrices of its set, shared by every element of the set; null when
    // the set's type has none.
    const SetElasticMatrices* elasticMatrices;
};

// Resolves the fields above from the element's links (which must be set). The elastic
// matrices are left to the caller, who shares them between the elements of a set.
// Resolve again when the current stage changes.
void resolveLibraryElement(LibraryElement* element);
// The same, with the elastic matrices of the element's set built into the caller's own.
void resolveLibraryElement(LibraryElement* element, SetElasticMatrices* ownMatrices);
