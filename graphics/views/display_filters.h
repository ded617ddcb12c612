// Which model objects the views show: the display filters of curves, surface
// primitives, surface meshes and volume meshes.
#pragma once

#include <cstdint>

struct Curve;
struct SurfacePrimitive;
struct SurfaceMesh;
struct VolumeMesh;

// The hiding menu's switches: every curve, or every surface, hidden at once.
extern uint8_t curvesHiddenGlobally;
extern uint8_t surfacesHiddenGlobally;
extern uint8_t unmeshedCurvesHidden;   // "Unmeshed Curves"
extern uint8_t lineElementsHidden;     // "All Line Elements"; also set by result overlays while they draw
extern uint8_t primitiveSurfacesHidden;   // "Primitive Surfaces"
extern uint8_t surfaceElementsHidden;     // "All Surface Elements"

// The visible flag and the global switch (and, with layers filtered, the layer) pass it.
bool passesCurveDisplayFilter(const Curve* curve);
bool passesPrimitiveDisplayFilter(const SurfacePrimitive* primitive);
bool passesSurfaceDisplayFilter(const SurfaceMesh* surface);
bool passesVolumeDisplayFilter(const VolumeMesh* volume);
// The filter passes and the object's shown flag is set.
bool isCurveDisplayed(const Curve* curve);
bool isSurfaceMeshDisplayed(const SurfaceMesh* surface);
bool isVolumeMeshDisplayed(const VolumeMesh* volume);
