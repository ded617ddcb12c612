// The FLAC3D grid export.
// LEAST: the export is not built yet, so it is never offered.
#include "exchange/flac3d_export.h"

bool isFlac3dExportAvailable() { return false; }
