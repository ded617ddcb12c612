// The checks of property values before an assignment or an analysis: positive moduli,
// admissible Poisson's ratios, positive thickness, section area, conductivity and
// spring constants. The first failing condition is shown and the operation refused.
#pragma once

#include <cstdint>

struct PropertySet;

// Every set of the table in order; stops at the first failure (already shown).
bool validateAllPropertySets();
// False for no set; the wet values, and the dry values when the set has them.
bool validatePropertySet(PropertySet* set);
// Value set 0 (wet) or 1 (dry). Shows the message of the first failing condition.
// A value that is not a finite number fails the condition it is tested in.
bool checkPropertySetValues(PropertySet* set, int16_t valueSet);
