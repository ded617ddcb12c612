// The property item catalogue and the current item list. Only English names are
// carried; the other interface languages use them for the items their tables list.
#include "attributes/records/property_items.h"

#include "attributes/records/property_set_records.h"
#include "platform/interface_language.h"

// Keeps the catalogue that gives each item code its name and unit kind, and fills the one list of
// current items from it. The lookups scan the same constant table, so a code it lacks yields no
// name and no unit. The path of an item is setCurrentItem, which records the code first and then,
// depending on the interface language, copies the name and the resolved unit into the same slot.
// One unit in the table is not final: the spring constant's depends on the current property set at
// the moment of the call. The list starts zeroed, with count 0, null names and units that read as
// dimensionless.
CurrentItemList currentItemList;
uint8_t showItemSymbols = 1;
uint8_t showSecondParameterSet = 0;

namespace {

// The spring constant's unit follows the set being edited.
constexpr int16_t unitSpringBySet = 100;

// One row of the catalogue. Rows are grouped by unit kind and not sorted by code (1721 stands
// before 1719), so a search has to walk the table and cannot halve it. A new row can go into any
// group as long as its code is not yet in the table.
struct ItemEntry {
    // The search key. The first row with a matching code wins, so a second row with the same code
    // would never be reached.
    PropertyItemCode code;
    // An ItemUnitKind, or the marker unitSpringBySet. The marker is 100, above the last kind
    // (unitDiffusivity, 20), which is why the field is a plain int16_t and not the enum. Read it
    // through getPropertyItemUnit, which replaces the marker; the raw value of row 507 is no valid
    // kind.
    int16_t unit;
    // Points to a string literal, so it stays valid for the whole run. The list and the callers
    // keep this pointer without copying or freeing it.
    const char* name;
};

// The English table; spellings are the program's own.
const ItemEntry englishItems[] = {
    // dimensionless
    {404, unitDimensionless, "Duncan-Chang modulus constant"},
    {406, unitDimensionless, "Duncan-Chang exponent factor"},
    {409, unitDimensionless, "Posson's ratio"},
    {411, unitDimensionless, "Posson's ratio in XY plane"},
    {412, unitDimensionless, "Failure factor"},
    {413, unitDimensionless, "Posson's ratio in YZplane"},
    {415, unitDimensionless, "Posson's ratio in ZX plane"},
    {441, unitDimensionless, "Principal section angle"},
    {449, unitDimensionless, "Unloading factor"},
    {463, unitDimensionless, "Angle of internal friction"},
    {467, unitDimensionless, "Angle of orthotropy"},
    {469, unitDimensionless, "Angle of orthotropy about Z axis"},
    {471, unitDimensionless, "Angle of orthotropy about Y axis"},
    {473, unitDimensionless, "Friction coefficient"},
    {475, unitDimensionless, "Mass damping coefficient"},
    {477, unitDimensionless, "Stiffness damping coefficient"},
    {497, unitDimensionless, "Earth pressure coefficient at rest"},
    {501, unitDimensionless, "Excessive pore pressure factor A"},
    {503, unitDimensionless, "Excessive pore pressure factor B"},
    {510, unitDimensionless, "Fluidity parameter"},
    {512, unitDimensionless, "Viscoplastic power factor"},
    {516, unitDimensionless, "Maximum durable temperature"},
    {525, unitDimensionless, "Geological stress index"},
    {526, unitDimensionless, "Intact rock constant"},
    {527, unitDimensionless, "Rock disturbance factor"},
    {1603, unitDimensionless, "Failure factor"},
    {1605, unitDimensionless, "Janbu constant K"},
    {1607, unitDimensionless, "Janbu constant Kur"},
    {1609, unitDimensionless, "Janbu constant n"},
    {1611, unitDimensionless, "Tangent Poisson's ratio D"},
    {1613, unitDimensionless, "Tangent Poisson's ratio G"},
    {1615, unitDimensionless, "Tangent Poisson's ratio F"},
    {1621, unitDimensionless, "Upper bound of failure factor"},
    {1623, unitDimensionless, "Stabilized deformation factor"},
    {1625, unitDimensionless, "Stabilized Poisson's ratio"},
    {1627, unitDimensionless, "Deformation factor at failure"},
    {1629, unitDimensionless, "Poisson's ratio at failure"},
    {1631, unitDimensionless, "Failure parameter"},
    {1707, unitDimensionless, "Preconsolidation void ratio"},
    {1713, unitDimensionless, "Earth pressure coefficient at rest"},
    {1715, unitDimensionless, "Earth pressure coefficient at rest"},
    {1717, unitDimensionless, "Earth pressure coefficient at rest in X dir."},
    {1721, unitDimensionless, "Earth pressure coefficient at rest in X dir."},
    {1719, unitDimensionless, "Earth pressure coefficient at rest in Y dir."},
    {1723, unitDimensionless, "Earth pressure coefficient at rest in Y dir."},
    {1727, unitDimensionless, "Initial volume strain ratio"},
    {1729, unitDimensionless, "Compression index"},
    {1731, unitDimensionless, "Compression index"},
    {1733, unitDimensionless, "Lame's constant"},
    {1735, unitDimensionless, "Lame's constant"},
    {1747, unitDimensionless, "Compressive strain limit"},
    {1749, unitDimensionless, "Drucker-Prager parameter"},
    {1751, unitDimensionless, "Drucker-Prager parameter"},
    {1753, unitDimensionless, "Drucker-Prager parameter"},
    {1755, unitDimensionless, "Void ratio"},
    {1763, unitDimensionless, "Specific weight"},
    {1765, unitDimensionless, "Moisture content"},
    {1801, unitDimensionless, "Specific storage"},
    {1803, unitDimensionless, "Residual water content"},
    {1805, unitDimensionless, "Saturated water content"},
    {4012, unitDimensionless, "Slope of normal compression line"},
    {4013, unitDimensionless, "Critical state void ratio"},
    {4014, unitDimensionless, "Slope of Hvorslev's surface"},
    {4015, unitDimensionless, "Effective stress p' exponent"},
    {4019, unitDimensionless, "Poisson's ratio"},
    {4020, unitDimensionless, "Poisson's ratio"},
    {4021, unitDimensionless, "Poisson's ratio in vh plane"},
    {4023, unitDimensionless, "Critical state frictional constant"},
    {4024, unitDimensionless, "Angle of dilation"},
    {4053, unitDimensionless, "Angle of dilation"},
    {4025, unitDimensionless, "Angle of internal friction"},
    {4032, unitDimensionless, "Slope to tensile crack region"},
    {4033, unitDimensionless, "Angle rotated about axis"},
    {4041, unitDimensionless, "Slope of swelling line"},
    {4045, unitDimensionless, "Shear variation constant"},
    {4047, unitDimensionless, "Maximum Poisson's ratio"},
    {4048, unitDimensionless, "Minimum Poisson's ratio"},
    {4054, unitDimensionless, "User defined property"},
    {4055, unitDimensionless, "User defined property"},
    {4056, unitDimensionless, "User defined property"},
    {4057, unitDimensionless, "User defined property"},
    {4058, unitDimensionless, "User defined property"},
    {4059, unitDimensionless, "User defined property"},
    {4060, unitDimensionless, "User defined property"},
    {4061, unitDimensionless, "User defined property"},
    {4062, unitDimensionless, "User defined property"},
    {4063, unitDimensionless, "User defined property"},
    {4064, unitDimensionless, "User defined property"},
    {4065, unitDimensionless, "User defined property"},
    // modulus
    {401, unitModulus, "Modulus of elasticity"},
    {402, unitModulus, "Atmospheric pressure"},
    {403, unitModulus, "Modulus of elasticity in X dir."},
    {405, unitModulus, "Modulus of elasticity in Y dir."},
    {407, unitModulus, "Modulus of elasticity in Z dir."},
    {417, unitModulus, "Shear modulus of elasticity"},
    {419, unitModulus, "Shear modulus in YX plane"},
    {421, unitModulus, "Shear modulus in ZY plane"},
    {423, unitModulus, "Shear modulus in XZ plane"},
    {451, unitModulus, "Axial elasticity"},
    {459, unitModulus, "Hardening parameter"},
    {465, unitModulus, "Elastic modulus in normal direction"},
    {511, unitModulus, "Bonding shear modulus"},
    {1617, unitModulus, "Deformation modulus"},
    {4001, unitModulus, "Modulus of elasticity"},
    {4042, unitModulus, "Modulus of elasticity"},
    {4002, unitModulus, "Equivalent modulus of elasticity"},
    {4003, unitModulus, "Horizonal elastic modulus"},
    {4004, unitModulus, "Vertical elastic modulus"},
    {4005, unitModulus, "Elastic modulus at yo"},
    {4017, unitModulus, "Shear modulus in hv plane"},
    {4018, unitModulus, "Shear modulus"},
    {4039, unitModulus, "Shear modulus"},
    {4026, unitModulus, "Bulk modulus of water"},
    {4031, unitModulus, "Cohesion"},
    {4038, unitModulus, "Modulus in normal dir"},
    {4040, unitModulus, "Residual shear modulus"},
    // strength
    {410, unitStrength, "Asymptote compressive strength"},
    {445, unitStrength, "Maximum tensile strength"},
    {453, unitStrength, "Bond strength"},
    {457, unitStrength, "Uniaxial yield stress"},
    {461, unitStrength, "Cohesion"},
    {517, unitStrength, "Uniaxial compressive strength"},
    {1619, unitStrength, "Shear strength"},
    {1639, unitStrength, "Shear strength"},
    {1641, unitStrength, "Tensile strength"},
    {1711, unitStrength, "In-situ pressure"},
    {4016, unitStrength, "Deviator stress at failure"},
    // length and head
    {425, unitLength, "Thickness"},
    {443, unitLength, "Gap width"},
    {455, unitLength, "Bonding perimeter"},
    {509, unitLength, "Length"},
    {1637, unitLength, "Contact width"},
    {1645, unitLength, "Distance to neutral axis"},
    {4008, unitLength, "Depth"},
    {4044, unitLength, "Thickness or height"},
    {4046, unitLength, "Spacing"},
    {479, unitHead, "Maximum capillary head"},
    {1759, unitHead, "Suction head"},
    // area, second moment, plastic modulus
    {427, unitArea, "Section Area"},
    {4043, unitArea, "Cross sectional area"},
    {429, unitSecondMoment, "Area moment of inertia"},
    {431, unitSecondMoment, "Moment of inertia about Y axis"},
    {433, unitSecondMoment, "Moment of inertia about Z axis"},
    {435, unitSecondMoment, "Torsional constant"},
    {4022, unitSecondMoment, "Torsional constant"},
    {4034, unitSecondMoment, "Second moment of area"},
    {4035, unitSecondMoment, "Second moment of area about x"},
    {4036, unitSecondMoment, "Second moment of area about y"},
    {4037, unitSecondMoment, "Second moment of area about z"},
    {522, unitPlasticModulus, "Plastic modulus"},
    {523, unitPlasticModulus, "Plastic modulus about Y axis"},
    {524, unitPlasticModulus, "Plastic modulus about Z axis"},
    // unit weight (437 and 447 share one entry)
    {437, unitUnitWeight, "Unit weight"},
    {447, unitUnitWeight, "Unit weight"},
    {1601, unitUnitWeight, "Unit weight"},
    {1761, unitUnitWeight, "Unit dry weight"},
    {4006, unitUnitWeight, "Bulk unit weight of soil"},
    {4007, unitUnitWeight, "Unit weight of water"},
    {4009, unitUnitWeight, "Increment rate of E with depth"},
    {4011, unitUnitWeight, "Increment rate of E with depth"},
    {4010, unitUnitWeight, "Increment rate of C with depth"},
    // thermal, flow and time
    {439, unitExpansion, "Thermal expansion coefficient"},
    {481, unitConductivity, "Thermal conductivity"},
    {483, unitConductivity, "Thermal conductivity in X direction"},
    {485, unitConductivity, "Thermal conductivity in Y direction"},
    {487, unitConductivity, "Thermal conductivity in Z direction"},
    {489, unitPermeability, "Coefficient of permeability"},
    {491, unitPermeability, "Coefficient of permeability in X direction"},
    {1767, unitPermeability, "Coefficient of permeability in X direction"},
    {493, unitPermeability, "Coefficient of permeability in Y direction"},
    {1769, unitPermeability, "Coefficient of permeability in Y direction"},
    {495, unitPermeability, "Coefficient of permeability in Z direction"},
    {1771, unitPermeability, "Coefficient of permeability in Z direction"},
    {4027, unitPermeability, "Permeability in x dir."},
    {4028, unitPermeability, "Permeability in y dir."},
    {4029, unitPermeability, "Permeability x in tensile crack"},
    {4030, unitPermeability, "Permeability x in tensile crack"},
    {499, unitSpecificHeat, "Specific heat"},
    {505, unitCompressibility, "Coefficient of Volume compressibility"},
    {515, unitTime, "Maximum sustaining time"},
    {581, unitDiffusivity, "Viscosity"},
    // springs, forces and moments
    {563, unitSpring, "Joint spring constant in x"},
    {564, unitSpring, "Joint spring constant in y"},
    {565, unitSpring, "Joint spring constant in z"},
    {941, unitSpring, "BIE stiffness: sliding along beam 1"},
    {942, unitSpring, "BIE stiffness: sliding along beam 2"},
    {943, unitSpring, "BIE stiffness: gapping between 1 & 2"},
    {961, unitSpring, "BIE stiffness: gapping between 1 & 2"},
    {962, unitSpring, "BIE (plastic): gapping between 1 & 2"},
    {964, unitSpring, "BIE stiffness: sliding along beam 1"},
    {965, unitSpring, "BIE (plastic): sliding along beam 1"},
    {967, unitSpring, "BIE stiffness: sliding along beam 2"},
    {968, unitSpring, "BIE (plastic): sliding along beam 2"},
    {507, unitSpringBySet, "Spring constant"},
    {566, unitRotationalSpring, "Rotational spring constant about x-axis"},
    {567, unitRotationalSpring, "Rotational spring constant about y_axis"},
    {568, unitRotationalSpring, "Rotational spring constant about z-axis"},
    {944, unitRotationalSpring, "BIE stiffness: rotation about beam 1"},
    {945, unitRotationalSpring, "BIE stiffness: rotation about beam 2"},
    {946, unitRotationalSpring, "BIE stiffness:twisting between 1 & 2"},
    {970, unitRotationalSpring, "BIE stiffness: twisting between 1 & 2"},
    {971, unitRotationalSpring, "BIE (plastic): twisting between 1 & 2"},
    {973, unitRotationalSpring, "BIE stiffness: rotation about beam 1"},
    {974, unitRotationalSpring, "BIE (plastic): rotation about beam 1"},
    {976, unitRotationalSpring, "BIE stiffness: rotation about beam 2"},
    {977, unitRotationalSpring, "BIE (plastic): rotation about beam 2"},
    {963, unitForce, "BIE (yield limit): gapping between 1 & 2"},
    {966, unitForce, "BIE (yield limit): sliding along beam 1"},
    {969, unitForce, "BIE (yield limit): sliding along beam 2"},
    {1741, unitForce, "Yielding axial force"},
    {972, unitMoment, "BIE (yield limit): twisting between 1 & 2"},
    {975, unitMoment, "BIE (yield limit): rotation about beam 1"},
    {978, unitMoment, "BIE (yield limit): rotation about beam 2"},
    // items that name no unit
    {1633, unitUnspecified, "Shear stiffness coefficient"},
    {1635, unitUnspecified, "Normal shear stiffness coefficient"},
    {1745, unitUnspecified, "Normal shear stiffness coefficient"},
    {1643, unitUnspecified, "Slipping shear stiffness coefficient"},
    {1647, unitUnspecified, "Out of plane shear parameter"},
    {1649, unitUnspecified, "Bending stiffness parameter"},
    {1701, unitUnspecified, "Delatancy coefficient"},
    {1703, unitUnspecified, "Irreversibility ratio"},
    {1705, unitUnspecified, "Critical state parameter"},
    {1709, unitUnspecified, "Preconsolidation pressure"},
    {1725, unitUnspecified, "Coefficient of secondary compression"},
    {1737, unitUnspecified, "Creep factor alpha"},
    {1739, unitUnspecified, "Creep time factor beta"},
    {1743, unitUnspecified, "Total plastic moment"},
    {1757, unitUnspecified, "Specific storage coefficient"},
};

// Walks the table from the top and returns the address of the matching row, which remains valid
// because the table is static. The functions below get their name and unit here, so one row serves
// them all.
const ItemEntry* findEnglishItem(PropertyItemCode code) {
    // The loop variable has to be a reference: its address is returned, and the address of a copy
    // would dangle once the loop ends.
    for (const ItemEntry& entry : englishItems)
        if (entry.code == code) return &entry;
    // Reached for a code without a row, such as 408, which falls between 407 and 409. Callers have
    // to test for null before they read the row.
    return nullptr;
}

// Both ends belong to the range: with 941 and 946, the codes 941 and 946 themselves match. The
// ranges used below also span numbers without a row, such as 4049 to 4052, which does no harm
// because a catalogue search is made as well.
bool inRange(PropertyItemCode code, int16_t low, int16_t high) { return code >= low && code <= high; }

// Items the Japanese (2) and Chinese (3) tables leave out.
bool missingFromLanguage(int16_t language, PropertyItemCode code) {
    // These five codes (402, 404, 406, 410 and 581) lie apart from one another and are left out in
    // both languages, so they are tested one by one before the language matters.
    if (code == itemAtmosphericPressure || code == itemDuncanChangModulus || code == itemDuncanChangExponent ||
        code == itemAsymptoteStrength || code == itemViscosity)
        return true;
    // Both blocks of BIE items, stiffnesses 941 to 946 and the stiffness, plastic and yield limit
    // items 961 to 978, are also left out in both languages.
    if (inRange(code, 941, 946) || inRange(code, 961, 978)) return true;
    // Japanese drops the whole block up to 4053, but the user defined properties 4054 to 4065 lie
    // above it and stay. For example, 4024 is left out here and 4054 is kept.
    if (language == 2) return inRange(code, 4001, 4053);
    // Any language other than 2 ends here and is treated as Chinese, which loses only 4019 of the
    // 4001 to 4053 block; 4020, with the same English name, stays. The caller lets only 2 and 3
    // through to this function, so another language needs its own branch before it is admitted
    // there.
    return code == itemSoilPoisson;
}

// Items for which the Japanese and Chinese tables name no unit.
bool unitlessInLanguage(PropertyItemCode code) {
    // In the English table these four codes (1621, 1623, 1627 and 1631) are dimensionless. For
    // languages 2 and 3 setCurrentItem stores unitUnspecified (-1) in place of unitDimensionless
    // (0), so 1621 gets 0 in English and -1 in Chinese.
    return code == itemUpperFailureFactor || code == itemStabilizedDeformation || code == itemFailureDeformation ||
           code == itemFailureParameter;
}

}  // namespace

// Does not look at the interface language: an item that the Japanese or Chinese table leaves out
// still gets its English name here. The pointer belongs to the table and must not be freed.
const char* getPropertyItemName(PropertyItemCode code) {
    const ItemEntry* entry = findEnglishItem(code);
    return entry ? entry->name : nullptr;
}

// Turns the table's unit field into a real unit kind. For 507 the answer depends on
// currentPropertySet, so two calls can differ when another set becomes current or its drainage
// flag changes; for other codes it is fixed by the table.
ItemUnitKind getPropertyItemUnit(PropertyItemCode code) {
    const ItemEntry* entry = findEnglishItem(code);
    // An unknown code gives the same -1 as a known item that names no unit, such as 1633. A caller
    // that has to tell the two apart can ask getPropertyItemName, which returns null only for the
    // unknown one.
    if (!entry) return unitUnspecified;
    // The marker has to be caught before the cast below, since 100 names no ItemUnitKind. With a
    // current set whose drainageFlag is nonzero the spring constant is given per area; with a zero
    // flag, or with no current set at all, it gets the plain spring unit. The null test comes
    // first because the flag is read through the pointer.
    if (entry->unit == unitSpringBySet)
        return currentPropertySet && currentPropertySet->drainageFlag ? unitSpringPerArea : unitSpring;
    // Only real kinds get this far, so the cast from the stored int16_t keeps the value unchanged.
    return (ItemUnitKind)entry->unit;
}

// Works in two steps: the code and the count are always updated for a valid slot, the name and
// unit only if the language's table has the item. After an early return below, names and units of
// the slot keep what they held before, so the code is the entry to rely on when deciding what a
// slot contains.
void setCurrentItem(int16_t slot, PropertyItemCode code) {
    // Valid slots are 0 to 19. Slot 20 or a negative one would write outside the arrays, so such a
    // call changes nothing, not even the count.
    if (slot < 0 || slot >= currentItemSlotCount) return;
    // Stored ahead of the language and catalogue checks, so the slot holds the code even when the
    // item has no row or is missing from the language.
    currentItemList.codes[slot] = code;
    // The count only grows here. In an empty list, writing slot 4 makes it 5, and writing slot 2
    // afterwards leaves it at 5. Slots skipped on the way are counted but not filled, and a
    // shorter list needs the count to be reset elsewhere first.
    if (slot >= currentItemList.count) currentItemList.count = slot + 1;
    int16_t language = interfaceLanguage;
    // Only languages 0, 2 and 3 take names from this catalogue. For 1, or a value outside 0 to 3,
    // the call ends with just the code and count written.
    if (language < 0 || language > 3 || language == 1) return;
    const ItemEntry* entry = findEnglishItem(code);
    // Language 0 uses the full table, so the list of left-out items is consulted for 2 and 3 only.
    // An unknown code stops here in every language, which also protects the read of the row's name
    // below.
    if (!entry || (language != 0 && missingFromLanguage(language, code))) return;
    // The table's pointer is shared, not copied. The unit stored next to it is a snapshot: for 507
    // it reflects the current set at this moment, so after a change of the current set or its
    // drainage flag the slot has to be set again to show the matching unit.
    currentItemList.names[slot] = entry->name;
    // Items that name no unit show none, rather than the unit of the slot's previous item.
    if (language != 0 && unitlessInLanguage(code)) currentItemList.units[slot] = unitUnspecified;
    else currentItemList.units[slot] = getPropertyItemUnit(code);
}

// Answers by exclusion: codes without such a picture are sorted out first, and whatever is left
// qualifies if the catalogue knows it. A newly added catalogue item therefore counts as having a
// wet picture, with resource id code + 1000, until it is excluded here; 401 leads to 1401.
bool hasWetItemPicture(PropertyItemCode code) {
    // Single codes without a picture: 499, 517, 522, 523, 1763 and 1803. The plastic modulus about
    // the Z axis, 524, is not among them and passes.
    if (code == itemSpecificHeat || code == itemCompressiveStrength || code == itemPlasticModulus ||
        code == itemPlasticModulusY || code == itemSpecificWeight || code == itemResidualWaterContent)
        return false;
    // The second range starts at 4002 because 4001 is handled below for a reason of its own. The
    // items 941 to 946 and 4054 to 4065 lie outside both ranges and pass.
    if (inRange(code, 961, 978) || inRange(code, 4002, 4053)) return false;
    // 581 and 4001 have a picture of another feature at that id.
    if (code == itemViscosity || code == itemSoilModulus) return false;
    // A code without a row, such as 408, is refused here, so the caller does not form a resource
    // id for an item that does not exist.
    return findEnglishItem(code) != nullptr;
}
