// The field conditions in the view, while the field window is open or the display switch
// is on: objects of other sets in pink, those of the window's current set in purple,
// chosen by the set's family and kind.
#pragma once

#include <cstdint>

struct Curve;
struct FieldConditionSet;
struct FluxArrowSettings;
struct SurfaceMesh;

void drawFieldSymbols();
// The distributor edition's seepage sets while the window is open, or View > Show
// Assignment's field item is on.
void drawUnsaturatedFieldConditions();

// The size factor of the pore-pressure symbols and flux arrows is the model's
// (modelFileState.fluxArrows.scale): 1 at the trackbar's centre (6000); each 1000 of the
// trackbar's 0 to 12000 doubles or halves it.
// Takes the factor from a trackbar position and redraws the view.
void applyPorePressureScaleTrackbar(int32_t position);
// The trackbar position of the current factor (the integer part).
int32_t porePressureScaleTrackbarPosition();
// The pore-pressure window's sets: a square around each node held on its own or on a
// held curve, half as wide as 3 pixels times the factor, with the held curves and surface
// meshes; the current set purple, the others pink.
void drawPorePressureSymbols();

// Flux arrows of the pore-pressure sets on curves and surface meshes: the value at a node
// from its vertical coordinate (uniform: F; linear: F at level L to S at level M, 0 where
// the line has passed its zero on the side of the smaller end), and the arrow length, 15
// pixels for the reference magnitude times the trackbar's factor; the first arrow after a
// reset sets the reference.
FluxArrowSettings& fluxArrowSettings();
double fluxValueAtLevel(const FieldConditionSet* set, double level);
double fluxArrowLength(double value);
// The set whose arrows an object shows: its own, or in a staged model seen with no stage
// current the window's current set when a stage holds it, else the last a stage holds.
const FieldConditionSet* findCurveFieldConditionSet(const Curve* segment);
const FieldConditionSet* findSurfaceFieldConditionSet(const SurfaceMesh* surface);
