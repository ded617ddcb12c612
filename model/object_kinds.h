// Kinds of the model's objects that own elements: curves, surface meshes and volume
// meshes, as a selection tool picks them and the model file names an element's owner.
// The pick highlight kinds of the same objects carry the same numbers. Stored in model
// files: never renumber them.
#pragma once

#include <cstdint>

constexpr int16_t objectNone = 0, objectCurve = 1, objectSurfaceMesh = 2, objectVolumeMesh = 3;
