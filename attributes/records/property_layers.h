// Property layers: sets of type 80 that no element carries, attached to one side of a
// curve (plane models) or a surface mesh (models in space). Each object has two slots,
// one per side; a side byte of 1 turns the slot's layer to the other side.
#pragma once

#include <cstdint>

struct Curve;
struct SurfaceMesh;
struct PropertySet;

// The set goes to slot 0 when it is free or holds it (side 0), else to slot 1 when that
// is free or holds it (the side opposite slot 0), else it replaces slot 0 (the side
// opposite slot 1). Curves: every selected curve; surfaces: every selected surface mesh.
void attachPropertyLayer(PropertySet* set, PropertySet** slots, uint8_t* sides);
void attachPropertyLayerToSelectedCurves(PropertySet* set);
void attachPropertyLayerToSelectedSurfaces(PropertySet* set);

bool curveHasPropertyLayer(const Curve* curve);
bool surfaceHasPropertyLayer(const SurfaceMesh* surface);
// True when some curve or surface mesh holds the set in either slot.
bool isPropertyLayerInUse(const PropertySet* set);

// Every slot holding the set is emptied; a layer left alone in slot 1 moves to slot 0.
void removePropertyLayerEverywhere(const PropertySet* set);
// Both sides of every selected curve (or surface mesh) with a layer are turned; true when
// anything turned.
bool reversePropertyLayerSides(bool curves);
