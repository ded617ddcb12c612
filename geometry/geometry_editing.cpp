// Start-up settings of the geometry editing commands. Start-up, reset and display turns;
// the state they set arrives with the subsystem itself.
#include "geometry/geometry_editing.h"

void initCurveDivisionDefaults() {}
void buildDivideMenu() {}
void initAxisLineTools() {}
void initFilletSettings() {}
void initProjectionSettings() {}
void initCoordinateConversion() {}
