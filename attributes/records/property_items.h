// The property item catalogue: every parameter item code with its name and unit
// kind, and the one current item list of the parameter page.
#pragma once

#include <cstdint>

typedef int16_t PropertyItemCode;

// The item codes that code tests by name; the catalogue gives every code's name. The codes
// are stored in property files and in the item lists of model files: never renumber them.
constexpr PropertyItemCode itemModulus = 401, itemAtmosphericPressure = 402, itemModulusX = 403,
    itemDuncanChangModulus = 404, itemModulusY = 405, itemDuncanChangExponent = 406, itemModulusZ = 407,
    itemAsymptoteStrength = 410, itemUnitWeight = 447, itemUnloadingFactor = 449, itemYieldStress = 457,
    itemHardening = 459, itemCohesion = 461, itemFrictionAngle = 463, itemOrthotropyAngleZ = 469,
    itemConductivity = 481, itemConductivityY = 485, itemPermeability = 489, itemPermeabilityY = 493,
    itemSpecificHeat = 499, itemPorePressureFactorB = 503, itemCompressiveStrength = 517, itemPlasticModulus = 522,
    itemPlasticModulusY = 523, itemViscosity = 581;
constexpr PropertyItemCode itemUpperFailureFactor = 1621, itemStabilizedDeformation = 1623,
    itemFailureDeformation = 1627, itemFailureParameter = 1631, itemSpecificWeight = 1763,
    itemResidualWaterContent = 1803;
// The geotechnical edition's items.
constexpr PropertyItemCode itemSoilModulus = 4001, itemSoilPoisson = 4019, itemShearVariation = 4045,
    itemMaximumPoisson = 4047;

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
