// Dialog value validators, and the trace switches of the meshers.
#pragma once

#include <cstdint>

struct MeshTraceSwitches {
    uint8_t master;
    uint8_t traces[18];
    uint8_t stopRequested;
    uint8_t defaultOn;
    int32_t stopStep;      // -1: none
    int32_t stepLimit;
};
extern MeshTraceSwitches meshTraceSwitches;

void resetMeshTraceSwitches();
