// The property item catalogue: every parameter item code with its name and unit
// kind, and the one current item list of the parameter page.
#pragma once

#include <cstdint>

typedef int16_t PropertyItemCode;

// Unit kinds of the items; the page turns a kind into the unit record of the
// model's current unit system.
enum ItemUnitKind : int16_t {
    unitUnspecified = -1,   // the item names no unit: nothing is shown
    unitDimensionless = 0, unitForce, unitLength, unitHead, unitTime, unitArea, unitSecondMoment,
    unitPlasticModulus, unitMoment, unitModulus, unitStrength, unitUnitWeight, unitSpring,
    unitSpringPerArea, unitRotationalSpring, unitConductivity, unitSpecificHeat,
    unitPermeability, unitExpansion, unitCompressibility, unitDiffusivity
};

constexpr int16_t currentItemSlotCount = 20;

struct CurrentItemList {
    PropertyItemCode codes[currentItemSlotCount];
    const char* names[currentItemSlotCount];    // name in the interface language; null before the first name
    int16_t units[currentItemSlotCount];        // ItemUnitKind
    int16_t count;    // one more than the highest slot written since the list was emptied
};

extern CurrentItemList currentItemList;
extern uint8_t showItemSymbols;          // 1 label pictures show symbols, 0 names
extern uint8_t showSecondParameterSet;   // the page shows the second parameter set

// Label picture offsets added to an item code to get its resource id.
constexpr int16_t itemSymbolPicture = 0, itemNamePicture = 1, itemWetSymbolPicture = 1000;

// Stores the code in the slot and, where the language's table has the item, its
// name and unit. Slots outside 0 to 19 are ignored.
void setCurrentItem(int16_t slot, PropertyItemCode code);
// The English name of an item, null for a code the catalogue does not know.
const char* getPropertyItemName(PropertyItemCode code);
// The unit kind of an item (507 by the current set), unitUnspecified for unknown codes.
ItemUnitKind getPropertyItemUnit(PropertyItemCode code);
// True when an item has a "wet" label picture (code + 1000).
bool hasWetItemPicture(PropertyItemCode code);
