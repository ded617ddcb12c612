// Moving a property set's value list into its parameter fields and back. The two
// directions walk the same item list, so every slot is stored into the field it
// is extracted from.
#pragma once

#include <cstdint>

struct PropertySet;

// The model-file data version of value lists made now (page, library).
constexpr int16_t currentPropertyDataVersion = 231;
// Room of a value list as the model file keeps it.
constexpr int16_t storedValueListLength = 30;

// Stores a value list (set index 0 or 1) written with the given data version.
// A null set, or a set whose item list does not fit the value list, is left alone.
void storePropertyValues(PropertySet* set, const double* values, int16_t setIndex, int16_t dataVersion);
// The number of values the positional lists of the oldest files give a set of the type.
int16_t positionalListLength(int16_t type);
// Writes the set's value list (room for 30) and refreshes the window's row marks.
void extractPropertyValues(PropertySet* set, double* values, int16_t setIndex);
// The earth pressure coefficient at rest that follows from the set's Poisson's ratio
// (continuum types) or is 1 (members), for value set 0 or 1.
void deriveEarthPressureAtRest(PropertySet* set, int16_t setIndex);
// Brings a set read from an older model file up to date once its record is in: its
// value count becomes the length of the list it now has, so that the rows shown and the
// count written again agree with the values it holds.
void upgradeOldPropertySet(PropertySet* set);
