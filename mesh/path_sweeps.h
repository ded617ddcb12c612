// Translation along a path: picked curves (a section) swept along a path curve into one
// surface mesh, picked surface meshes swept along it into volumes of layers. The section
// touches the path at the base node; the layers are the path's own divisions. With
// "Keep angle to path" the section turns with the path's direction, else it only moves.
#pragma once

#include <cstdint>

struct Curve;

// The path of the last run, and how it was given: 0 drawn (Input), 1 picked (Select).
extern Curve* sweepPathCurve;
extern int16_t sweepPathPicked;
extern uint8_t keepAngleToPath;

// "Translate Surf": the picked curves along sweepPathCurve (meshGeneratorCode 5).
bool translateCurvesAlongPath();
// "Translate Vol": every picked surface mesh along sweepPathCurve (meshGeneratorCode 11).
bool translateSurfacesAlongPath();

// The placement the layered volume builder asks for while code 11 runs. Rows are the
// chain points of the path, 0 its start; a point given at row 0 goes to row r.
int32_t pathSweepRowCount();
void placeAlongPath(const double* atStart, int32_t row, double* out);
// A point of the seed (placed about the base node) at the path's start.
void placeSeedAtPathStart(const double* p, double* out);
// True when the base node is the path's first node (the seed is the first layer).
bool pathStartsAtBase();
// One curve swept along the whole path into a surface mesh (a side face of a volume).
bool sweepCurveAlongPath(Curve* curve);
