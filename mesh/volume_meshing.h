// Volume meshing: what the window layer and the shell read of it.
#pragma once

#include <cstdint>

// While set, a press in the view window draws the advancing-front volume
// mesher's next state instead of acting as a tool.
extern uint8_t stepVolumeMesherDisplay;
