// Whether the result view's water-level and plastic-zone masks apply to the loaded
// results: the contour dialog offers its dimming and zone switches only then.
#pragma once

// Seepage kinds and analyses coupled to pore pressures, never plates, shells or a member
// section contour.
bool isWaterLevelMaskApplicable();
// Material-nonlinear static runs of a recent model file in the standard or flow edition
// whose stored results hold the plastic state; never plates, shells or a member section.
bool isPlasticZoneMaskApplicable();
// The loaded step's results hold yield factors or effective plastic strains.
bool storedResultsHavePlasticState();
