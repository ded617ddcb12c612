// The geotechnical module's own lists of the property window: its six element types,
// the material models each type offers, and the ordered value items of a set, whose
// order is the order of the set's values and of the page's rows.
#pragma once

#include "attributes/records/property_items.h"

#include <cstdint>

struct ListEntry;
struct PropertySet;

// "Plane Strain", "Axisymmetric" or "3D Solid" by the analysis, "Bar", "Beam", "Shell",
// "Interface", "Cutoff"; each entry's code is its number in the list, 1 to 6.
int32_t fillGeotechnicalElementTypeList(ListEntry* entries, int32_t capacity);
// The nine soil models (codes 1 to 9) of a continuum set, "Mohr Coulomb" of an interface,
// "No Property" of a cut-off and "Linear Elastic" of the rest (code 1 each).
int32_t fillGeotechnicalMaterialModelList(int16_t type, ListEntry* entries, int32_t capacity);
// The entry (1 to 6) of the set's element type; 0 for a type the list does not name.
int16_t selectGeotechnicalElementTypeEntry(int16_t type);
// The code of the set's material entry: the model of a continuum set, 1 of the others.
int16_t selectGeotechnicalMaterialModelEntry(const PropertySet* set);
// The element type an entry gives in the active analysis, -1 for none; intraSurfaces
// says whether the type lies on the surfaces between volumes (the 3-D interface and
// cut-off), so that their picks take those surfaces.
int16_t geotechnicalElementTypeOfEntry(int16_t entry, bool* intraSurfaces);

// The value items of the set in order: the continuum models carry the water group (the
// water's weight or bulk modulus of an undrained set, the soil's unit weight, and an
// undrained set's permeabilities in a consolidation analysis). Writes at most capacity
// codes and returns the length; -1 for a set that has no list (a type the module does
// not know, a continuum model outside 1 to 9).
int16_t listGeotechnicalPropertyItems(const PropertySet* set, PropertyItemCode* codes, int16_t capacity);
// The set's value count becomes the length of its list; a set without a list keeps its count.
void countGeotechnicalPropertyValues(PropertySet* set);

// The longest value list a set can have (a model-9 undrained set in a consolidation analysis).
constexpr int16_t storedGeotechnicalValues = 30;
// Each value of the array, in the order of the set's list, goes to its item's place for
// the value set (0 or 1; the user-defined values have one place for both). The list
// depends on the undrained flag and the analysis type: an array is stored under the ones
// it was extracted under. A set without a list is left as it is. Returns the set.
PropertySet* storeGeotechnicalPropertyValues(PropertySet* set, const double* values, int16_t valueSet);
// The mirror: the array in list order from the places; positions behind the list are
// not touched.
void extractGeotechnicalPropertyValues(const PropertySet* set, double* values, int16_t valueSet);

// The value of one item of the set for the value set, whether or not its list shows it
// now; 0 for a code outside the catalogue.
double geotechnicalItemValue(const PropertySet* set, PropertyItemCode code, int16_t valueSet);

// A new set's places (value set 0): the module's defaults for every item, or with a
// source (the last other set of the type) the source's values of every place, the
// maximum Poisson's ratio, the shear constant and the user values keeping their
// defaults; the yield criterion, section and the two flags follow it.
void initGeotechnicalPropertyValues(const PropertySet* source, PropertySet* target);
// Turns the set's undrained flag over: the water items come and go around the unit
// weight, and every value keeps its item.
void toggleGeotechnicalUndrained(PropertySet* set);
