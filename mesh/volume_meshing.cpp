// Volume meshing. The step-by-step display of the advancing-front volume
// mesher is off until that mesher runs with its trace switched on.
#include "mesh/volume_meshing.h"

uint8_t stepVolumeMesherDisplay = 0;
