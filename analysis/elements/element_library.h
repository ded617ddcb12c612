// Element library set-up at start-up.
#pragma once

#include <cstdint>

// Start-up state of the element library: no bubble functions, empty record
// buffer, no element seen yet, the run switches at their defaults.
void initElementStiffnessDispatch();
