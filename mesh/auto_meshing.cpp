// Automatic 2-D meshing and mesh tools. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "mesh/auto_meshing.h"

void resetMappedRegions() {}
