// The global load vector of a solve: the nodal forces of the load sets or of a load
// combination assembled at each node's DOF positions, by the load mode the caller asks.
#pragma once

#include <cstdint>

// Load modes of buildLoadVector.
enum LoadMode : int16_t {
    loadModeSilentStatic = 1,     // linear static solves (both), teaching views, line-element analyses
    loadModeStatic = 2,
    loadModeIncrement = 3,        // nonlinear increments: the nodes' applied-load arrays
    loadModeDynamic = 4,
    loadModeStaged = 5,
    loadModeLoadCases = 6,        // one load vector per load combination
    loadModeSafetyWindow = 7,
    loadModeInfluence = 8,
    loadModeMovingLoad = 10,
    loadModeCoupledTransient = 11,
    loadModeInSituStress = 12,    // must not consume the staged loads
    loadModeTimeHistory = 13
};

// The mode of the latest call.
extern int16_t currentLoadMode;

// Overwrites the load vector (or, in mode 6, every load-case vector) with the loads
// of the mode; time is read by mode 13 only. Heat and seepage models go elsewhere.
void buildLoadVector(int16_t mode, double time);
// The nodal loads and fixed-end forces of load combination c alone, kept as case c's,
// its member loads tagged with the case for the diagrams.
void convertLoadCombinationCase(int16_t c);
// The model's own loads and the traveling load at position c, as the nodes' load slots,
// fixed-end forces and member load pieces.
void convertTravelingLoadCase(int32_t c);
// Zeroes the load vector and adds every node's load slots at its DOF positions.
void assembleNodalLoadVector();
// The same without zeroing first.
void addNodalLoadsToLoadVector();
// Beam interface elements: the mean force over the element's nodes at each of them.
void equalizeBeamInterfaceNodalLoads();
