// Initial values of a new property set: the defaults in the model's units, the values
// taken over from a template set, the default material of a type, and the entry that
// sets the values following from a new type or material.
#pragma once

#include <cstdint>

struct PropertySet;

// A stress and a unit weight given in kN and m, in the model's units.
double toModelStress(double value);
double toModelUnitWeight(double value);

// By product variant; templateSet may be null.
void initialisePropertyValues(PropertySet* templateSet, PropertySet* set);
void initialiseStandardValues(PropertySet* templateSet, PropertySet* set);
// The outside solvers keep their values in the named-value block.
void initialiseOutsideSolverValues(PropertySet* templateSet, PropertySet* set);

// The material of the last other set of the table with the set's type, else the
// default of the type, the analysis options and the variant.
void chooseDefaultMaterialModel(PropertySet* set);
// The values that follow from the set's type and material; the template is the set to
// take values from (itself: nothing changes; null or of another type: the last other
// set of the table with the set's type, if any).
void initialiseSetValuesForType(PropertySet* set, PropertySet* templateSet);
