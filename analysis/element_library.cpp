// Element library set-up. Start-up, reset and display turns;
// the state they set arrives with the subsystem itself.
#include "analysis/element_library.h"

void initElementStiffnessDispatch() {}
