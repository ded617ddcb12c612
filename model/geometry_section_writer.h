// Writers of the geometry and mesh sections of the model file: nodes, elements, model
// points, curves, surface primitives, surface meshes, volume meshes and anchor links.
// References are written as file indices set by the numbering pass, -1 for none.
#pragma once

#include <cstdint>

struct Curve;
struct SeedPoint;
struct Element;

bool writeNodeSection();
bool writeElementSection();
bool writePointSection();
bool writeCurveSection();
bool writeCurveSeedPoint(const SeedPoint* point);
bool writeSurfacePrimitiveSection();
bool writeSurfaceMeshSection();
bool writeVolumeMeshSection();
bool writeAnchorLinks();
// The elements whose in-plane axis code is not 0: a count, then each one's written
// position and its code.
bool anyInPlaneAxisCodeSet();
bool writeInPlaneAxisCodeSection();
// Clears -1 attached-element counts of curves that bound no surface primitive.
void prepareCurvesForWriting();
// The corrupt-triangle notice is shown once per run; tests reset it.
extern uint8_t corruptTrianglesReported;

// The number a record refers to a set or object by: its index, -1 for none.
int32_t fileIndexOfCurve(const Curve* curve);
int32_t fileIndexOfElement(const Element* element);

struct BoundarySet;
struct PropertySet;
// A set's number when it is in its table, else -1.
int32_t boundaryNumber(const BoundarySet* set);
int32_t propertyNumber(const PropertySet* set);
// In a staged model with stages an object's set as the geometry sections write it: the
// first non-empty entry of its per-stage list; otherwise its own link.
const void* stageAwareLink(const void* own, const void* const* perStage);
template <typename T>
T* stageAwareSet(T* own, T* const* perStage) {
    return static_cast<T*>(const_cast<void*>(
        stageAwareLink(own, reinterpret_cast<const void* const*>(perStage))));
}
