// The zone masks of the contour picture: above the water level of a run with pore
// pressures, and the plastic zone of an elasto-plastic run, each rendered from its own
// result item into a view-sized image that the contour shading reads pixel by pixel.
#pragma once

#include <cstdint>

// The value the plastic-zone mask renders, at most 0 in the zone, from an element node's
// value by the zone's definition: 0 the yield factor (at least 1 in the zone), 1 the
// effective plastic strain (from 1e-15 on), 2 the yield factor's companion value itself.
double plasticZoneValue(int16_t definition, double v);

bool isWaterLevelMaskWanted();
bool isPlasticZoneMaskWanted();
// Builds the wanted masks and frees the others. A rebuild reads the items' values of the
// current step again; otherwise the values of the last build are drawn in the view as it
// now stands.
void refreshResultZoneMasks(bool rebuild);
void buildWaterLevelMaskForProject(bool rebuild);
void buildWaterLevelMask(bool rebuild);
void buildPlasticZoneMask(bool rebuild);
void releaseResultZoneMasks();
