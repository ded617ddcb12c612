// The ordered parameter item list of a property set: the rows of its parameter
// page and their count, the order of its value list and of its values in the model file.
#pragma once

#include <cstdint>

#include "attributes/records/property_items.h"

struct PropertySet;

// Room of the value list: the page and the current item list have 20 rows.
constexpr int16_t propertyValueListRoom = 20;

// Writes at most capacity item codes of the set's list into codes and returns the
// full length of the list (which can exceed the capacity). A null set and a set
// of material 30 (whose list is its own) give 0.
int16_t buildPropertyItemList(const PropertySet* set, PropertyItemCode* codes, int16_t capacity);
// False when the set's list has more items than the value list has room for;
// the property window refuses such a combination.
bool propertyItemListFits(const PropertySet* set);
// Empties the current item list and fills it with the set's items (at most 20).
void fillCurrentItemList(const PropertySet* set);
// Sets the set's itemCount to the length of its item list (at most 20); sets of
// material 30 keep theirs.
void setPropertyValueCount(PropertySet* set);
// The parameter rows of a set are the items of its list, so their count is the list's
// length. Sets of material 30 keep their count (their named values); the geotechnical
// module's structural sets count by its own lists.
void countPropertyItems(PropertySet* set);
void countAllPropertyItems();
void countStandardPropertyItems(PropertySet* set);
