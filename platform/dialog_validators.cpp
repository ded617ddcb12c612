// Dialog value validators and the meshers' trace switches.
#include "platform/dialog_validators.h"

#include <cstring>

MeshTraceSwitches meshTraceSwitches;

void resetMeshTraceSwitches() {
    meshTraceSwitches.master = 0;
    memset(meshTraceSwitches.traces, 0, sizeof meshTraceSwitches.traces);
    meshTraceSwitches.stopRequested = 0;
    meshTraceSwitches.defaultOn = 1;
    meshTraceSwitches.stopStep = -1;
    meshTraceSwitches.stepLimit = 10000000;
}
