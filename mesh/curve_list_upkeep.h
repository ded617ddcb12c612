// Upkeep of the model's curve lists after element removal and separation.
#pragma once

#include <cstdint>

struct Curve;

// Walking each list from its end, an entry met again earlier in the list takes the earlier
// entry out (later entries move up), so each curve keeps its last position: the curve
// table, every surface mesh's boundary list and, in a staged model, every stage's curves.
void removeDuplicateCurveReferences();
// The list's curves with repeats taken out as above; the new count.
int32_t removeRepeatedCurves(Curve** list, int32_t count, int32_t capacity);

struct SurfaceMesh;

// Appends to the mesh's boundary list every curve of the table it lacks whose first line
// element has both its end nodes among the mesh's nodes; the number appended.
int32_t attachCurvesLyingOnSurface(SurfaceMesh* surface);
