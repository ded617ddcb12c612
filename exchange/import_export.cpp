// Import and export of meshes and drawings. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "exchange/import_export.h"

void initDxfReader() {}
