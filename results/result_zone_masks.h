// The zone masks of the contour picture: above the water level of a run with pore
// pressures, and the plastic zone of an elasto-plastic run, each rendered from its own
// result item into a view-sized image that the contour shading reads pixel by pixel.
#pragma once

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
