// The constrained modes of the Line tool: the end point of a line from its start point
// (and a second pick) by angles to the axes, or parallel, normal, tangent or angled to
// a base curve.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct Curve;

enum RelativeLineMode : int16_t {
    relativeNone = 0, relativeAxisAngles = 1, relativeParallel = 2, relativeNormal = 3, relativeTangent = 4,
    relativeBaseAngle = 5
};
enum LengthMethod : int16_t { lengthGiven = 0, lengthToBase = 1, lengthBySecondPoint = 2 };

struct RelativeLineState {
    int16_t mode = relativeNone;
    double angles[3] = {45, 45, 90};   // degrees: with X, Y and Z (mode 1); [0] with the base (mode 5)
    double candidateA[3] = {0, 0, 0};
    double candidateB[3] = {0, 0, 0};
    Curve* baseCurve = nullptr;
    Curve* pendingBaseCurve = nullptr;
    uint8_t showingA = 0;
    uint8_t twoCandidates = 0;
    int16_t lengthMethod = lengthGiven;
    double length = 1.0;
    uint8_t away = 0;                  // mode 5: away from the base, else toward it
};
extern RelativeLineState relativeLine;

void resetRelativeLineSettings();
// The base curve in force; one no longer in the curve table is dropped first.
Curve* currentBaseCurve();
// The end point from the start point p; false, after its notice, when the construction fails.
bool computeRelativeLineFromStart(const double* p);
// The end point from the start point p and the second pick q (modes 1 to 3).
bool computeRelativeLineToSecondPoint(const double* p, const double* q);
// The direction cosine of the third axis from the other two angles (degrees); 90 when
// the two leave no room for it.
double completeDirectionAngle(double first, double second);

// The panel of the current mode (1 to 5); null when closed.
extern WindowRef relativeLineDialog;
// Opens the panel of the current mode; the modes with a base curve wait for one.
void openRelativeLineDialog();
// Closes the panel: the mode goes back to none and the Line tool takes points again.
void closeRelativeLineDialog();
void handleRelativeLineDialogItem(int16_t item);
// After the selection changed while the panel waits: one accepted curve may be set as the base.
void checkBaseCurveSelection();
void updateRelativeLineFlipButton();
// The start point alone makes the line.
bool isRelativeLineSinglePick();
// The second pick sets the length.
bool isRelativeLineSecondPick();
// The newest line ends at the other candidate.
void flipRelativeLineEnd();
