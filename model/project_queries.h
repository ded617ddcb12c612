// Queries of the project settings that the property data model and the element
// library ask: geotechnical modes and the pore-water state of structural runs.
#pragma once

#include <cstdint>

struct PropertySet;

extern uint8_t porePressureOption;   // structural runs carry pore pressures
extern int16_t thinShellDofSetting;  // DOFs per node of thin shells: 6 or 7
extern int16_t thickShellDofSetting; // DOFs per node of thick shells: 5 or 6

// "Geotechnical" on in mode 1 (drained/undrained), 2 (consolidation), 3 (slope stability).
bool isGeotechnicalDrainedUndrained();
bool isGeotechnicalConsolidation();
bool isGeotechnicalSlopeStability();
// A coupled analysis whose field part is seepage, while its structural pass runs.
bool isCoupledSeepageStructuralPass();
bool hasPorePressureCoupling();
// The set lists the pore-water items: its drainage flag is set and pore pressures take part.
bool usesPoreWaterItems(const PropertySet* set);
// Slope-stability mode adds cohesion, friction angle and K0 to sets other than Mohr-Coulomb.
bool addsSlopeStabilityItems(const PropertySet* set);
// The spatial dimension of the model, 2 or 3.
int16_t getModelDimension();

// Displacement DOFs per node of the set's element type (rotations included, no
// pore pressure); 0 for the types that have none described.
int16_t getElementDofPerNode(const PropertySet* set);
// The same; extra receives one more when the run gives the element a pore-pressure DOF.
int16_t getElementDofPerNodeExtra(const PropertySet* set, int16_t* extra);
// Stress components of the set's element type; 0 for trusses and frames.
int16_t getStressComponentCount(const PropertySet* set);
