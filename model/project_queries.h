// Project settings the property data model and the element library ask beyond the
// analysis kind: the pore-water items of a set and the model's dimension.
#pragma once

#include <cstdint>

struct PropertySet;

extern int16_t thinShellDofSetting;  // DOFs per node of thin shells: 6 or 7
extern int16_t thickShellDofSetting; // DOFs per node of thick shells: 5 or 6

// The set lists the pore-water items: its drainage flag is set and pore pressures take part.
bool usesPoreWaterItems(const PropertySet* set);
// The spatial dimension of the model, 2 or 3.
int16_t getModelDimension();
