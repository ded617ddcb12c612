// Element mass matrices: consistent (packed lower triangle, (i, j) with j <= i at
// i(i+1)/2 + j) or lumped (one value per local DOF), local DOF = node position times
// the element's DOFs per node plus the component.
#pragma once

#include <cstdint>

struct LibraryElement;
struct PropertySet;

// The current element's mass as the last call left it.
extern double* elementMassScratch;
extern int32_t elementMassScratchCapacity;

// Fills elementMassScratch for the mass kind (0 lumped, 1 consistent) and returns the
// element's local DOF count; 0 when the element has no set or its type carries no
// mass routine (nothing written). Interfaces, springs, anchors and bars give zeros.
int16_t computeElementMassMatrix(LibraryElement* element, int16_t massKind);

int16_t computeContinuumMassMatrix(LibraryElement* element, int16_t massKind, double thickness);
int16_t computePlateMassMatrix(LibraryElement* element, int16_t massKind, double thickness);
int16_t computeShellMassMatrix(LibraryElement* element, int16_t massKind, double thickness);
int16_t computeLineElementMassMatrix(LibraryElement* element, int16_t massKind);

// Mass density of the element's set: its unit weight over the unit system's gravity.
double elementMassDensity(const LibraryElement* element);
double propertyMassDensity(const PropertySet* set);
