// The FLAC3D grid export.
#pragma once

// True when this installation offers the FLAC3D grid export.
bool isFlac3dExportAvailable();
