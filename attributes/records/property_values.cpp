// Storage of parameter values: item list slots to parameter fields and back, by
// product variant, with the derived and constant values of the standard rule and
// the layouts of old model files.
#include "attributes/records/property_values.h"

#include "attributes/records/parameter_item_lists.h"
#include "attributes/records/property_items.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window_rows.h"
#include "exchange/geotechnical_property_lists.h"
#include "exchange/outside_solvers.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/project_queries.h"
#include "model/project_setup.h"
#include "platform/product_variants.h"

#include <cmath>
#include <initializer_list>

namespace {

// A yield stress that is never reached, for linear trusses and embedded bars.
constexpr double unreachedYieldStress = 1000000.0;
// No tension limit in sets of old model files.
constexpr double noTensionLimit = 1e29;
// Largest maximum capillary head kept; beyond it (or below 0) the head is 0.
constexpr double capillaryHeadLimit = 10000.0;
// Data versions at which value lists changed.
constexpr int16_t versionWithUnloadingFactor = 122;
// Lists of material models 11 and 12 written before this version have no item 497. The comparison
// is strict: a list of version 219 itself has the item.
constexpr int16_t versionWithHoekBrownK0 = 219;
// From this version on, the values follow the set's item list. Versions 35 to 49 use the fixed
// layouts of storeOldItemList.
constexpr int16_t versionWithItemLists = 50;
// Up to and including this version the layout depends on the element type alone, not on the
// material model.
constexpr int16_t lastPositionalVersion = 34;

// The product rule in force. It moves a few items to other fields, and only standardRule runs the
// derivations at the end of storeWithItemList.
enum Variant { standardRule, preAndPostRule, distributorRule };

// Where one item's value lives. At most one pointer is set; with both null, reading gives 0 and
// writing does nothing. The pointers lead into the set's own parameters, so a slot must not be
// kept longer than the set.
struct Slot {
    double* pair;     // a pair field, or null
    double* single;   // a single value used by both sets, or null
};

// Index of a joint or beam-interface spring item in the eighteen spring values.
int16_t springIndex(PropertyItemCode code, int16_t base) {
    // The offset counts from the first code of the group. In a 2-D model code 566 with base 563
    // has offset 3 and goes to index 5, while 563 and 564 stay at 0 and 1.
    int16_t offset = code - base;
    if (getModelDimension() == 2 && offset == 3) return 5;  // 2-D: the rotation goes sixth
    return offset;
}

// The field an item is stored in, for the set's type; position is the slot in the list.
Slot fieldOfItem(PropertySet* set, int16_t type, PropertyItemCode code, int16_t position, Variant variant) {
    // For a joint, choiceFlag decides where items 563 to 568 go: set, into the spring values
    // shared by both value sets; clear, into pair fields with a wet and a dry value.
    PropertyParameters& p = set->parameters;
    bool jointSprings = type == elementJoint && set->choiceFlag;
    bool jointModuli = type == elementJoint && !set->choiceFlag;
    switch (code) {
    case 401: case 403: case 451: case 465: case 507: case 1617: return {p.modulusX, nullptr};
    case 405: case 511: return {p.modulusY, nullptr};
    // The same item is a shear modulus in the pre- and post-processing variant and the second
    // modulus elsewhere, so reading and writing must use the same variant.
    case 417: return {variant == preAndPostRule ? p.shearModulusXY : p.modulusY, nullptr};
    case 407: return {p.modulusZ, nullptr};
    case 563: case 564: case 565: case 566: case 567: case 568:
        if (jointSprings) return {nullptr, &p.springValues[springIndex(code, 563)]};
        if (jointModuli) {
            double* fields[6] = {p.modulusX, p.modulusY, p.modulusZ, p.rotationalSpringX, p.rotationalSpringY,
                                 p.rotationalSpringZ};
            // Indexed by the plain offset: the 2-D reordering of springIndex applies to the spring
            // values only.
            return {fields[code - 563], nullptr};
        }
        // For a type other than a joint these items have no place. Returning here keeps them from
        // falling through to the raw values at the end of the function.
        return {nullptr, nullptr};
    case 941: case 942: case 943: case 944: case 945: case 946:
        // Unlike 563 to 568, these codes go to the spring values for every element type.
        return {nullptr, &p.springValues[springIndex(code, 941)]};
    case 409: case 411: return {p.poissonXY, nullptr};
    case 413: return {p.poissonYZ, nullptr};
    case 415: return {p.poissonZX, nullptr};
    case 419: return {p.shearModulusXY, nullptr};
    case 421: return {p.shearModulusYZ, nullptr};
    case 423: return {p.shearModulusZX, nullptr};
    // The distributor variant keeps this angle in a field of its own, which leaves the orthotropy
    // angle untouched.
    case 469: return {variant == distributorRule ? p.seepageAngle : p.orthotropyAngle, nullptr};
    case 471: return {p.orthotropyAngle2, nullptr};
    case 449: return {p.unloadingFactor, nullptr};
    case 447: case 1601: case 1761: return {p.unitWeight, nullptr};
    case 425: case 1637: return {p.thickness, nullptr};
    // A line interface has its thickness under this item; other types have the bonding perimeter.
    case 455: return {type == elementLineInterface ? p.thickness : p.bondingPerimeter, nullptr};
    case 427: case 509: return {p.sectionArea, nullptr};
    case 431: return {p.inertiaY, nullptr};
    case 429: case 433: return {p.inertiaZ, nullptr};
    case 435: return {p.torsionalConstant, nullptr};
    case 439: return {p.thermalExpansion, nullptr};
    case 501: return {p.poreFactorA, nullptr};
    case 503: return {p.poreFactorB, nullptr};
    case 481: case 483: case 489: case 491: case 4027: return {p.conductivityX, nullptr};
    case 485: case 493: case 4028: return {p.conductivityY, nullptr};
    case 487: case 495: return {p.conductivityZ, nullptr};
    case 443: return {p.gapWidth, nullptr};
    case 499: return {p.specificHeat, nullptr};
    case 516: return {p.durableTemperature, nullptr};
    case 515: return {p.sustainingTime, nullptr};
    case 457: case 461: case 1619: return {p.yieldStress, nullptr};
    case 445: case 1641: return {p.tensileStrength, nullptr};
    case 410: return {p.compressiveStrength, nullptr};
    case 453: case 1639: return {p.bondStrength, nullptr};
    case 459: return {p.hardening, nullptr};
    case 463: return {p.frictionAngle, nullptr};
    case 473: return {p.frictionCoefficient, nullptr};
    case 497: return {p.earthPressureAtRest, nullptr};
    case 477: return {p.stiffnessDamping, nullptr};
    case 475: return {p.massDamping, nullptr};
    case 479: case 1759: return {p.maxCapillaryHead, nullptr};
    case 505: return {p.volumeCompressibility, nullptr};
    case 522: case 524: return {p.plasticModulus, nullptr};
    case 523: return {p.plasticModulusY, nullptr};
    case 412: case 1603: return {p.failureFactor, nullptr};
    case 402:
        // The Duncan-Chang lists lead with the atmospheric pressure; plates and shells take it as E.
        return {isPlateOrShellType(type) ? p.modulusX : p.atmosphericPressure, nullptr};
    case 525: return {p.geologicalStrengthIndex, nullptr};
    case 517: return {p.rockCompressiveStrength, nullptr};
    case 526: return {p.intactRockConstant, nullptr};
    case 527: return {p.rockDisturbance, nullptr};
    case 404: case 1605: return {p.duncanChangK, nullptr};
    case 406: case 1609: return {p.duncanChangN, nullptr};
    case 1607: return {p.janbuKur, nullptr};
    case 1611: return {p.rotationalSpringX, nullptr};
    case 1613: return {p.rotationalSpringY, nullptr};
    case 1615: return {p.rotationalSpringZ, nullptr};
    case 1621: return {p.upperFailureFactor, nullptr};
    case 1631: return {p.failureParameter, nullptr};
    case 1623: return {p.stabilizedDeformationFactor, nullptr};
    case 1627: return {p.failureDeformationFactor, nullptr};
    case 1625: return {p.stabilizedPoisson, nullptr};
    case 1629: return {p.failurePoisson, nullptr};
    case 1633: return {p.shearStiffnessCoefficient, nullptr};
    case 1635: return {p.normalShearStiffnessCoefficient, nullptr};
    case 1643: return {p.slippingShearStiffnessCoefficient, nullptr};
    case 1645: return {p.neutralAxisDistance, nullptr};
    case 1649: return {p.bendingStiffnessParameter, nullptr};
    case 1647: return {p.outOfPlaneShearParameter, nullptr};
    case 1737: return {p.creepFactorAlpha, nullptr};
    case 1739: return {p.creepTimeFactorBeta, nullptr};
    case 1741: return {p.yieldingAxialForce, nullptr};
    case 1743: return {p.totalPlasticMoment, nullptr};
    case 1745: return {p.normalShearStiffnessCoefficient2, nullptr};
    case 1747: return {p.compressiveStrainLimit, nullptr};
    case 1757: case 1801: return {p.specificStorage, nullptr};
    case 1755: return {p.voidRatio, nullptr};
    case 1763: return {p.specificWeight, nullptr};
    case 1765: return {p.moistureContent, nullptr};
    case 1805: return {p.saturatedWaterContent, nullptr};
    case 1803: return {p.residualWaterContent, nullptr};
    case 581: return {p.viscosity, nullptr};
    case 4026: return {p.waterBulkModulus, nullptr};
    case 4012: return {p.normalCompressionSlope, nullptr};
    case 4013: return {p.criticalStateVoidRatio, nullptr};
    case 4023: return {p.criticalStateFriction, nullptr};
    case 4041: return {p.swellingSlope, nullptr};
    // These two have no wet and dry pair: the one value serves both value sets.
    case 512: return {nullptr, &p.viscoplasticPower};
    case 510: return {nullptr, &p.fluidity};
    default: break;
    }
    // Eighteen codes for eighteen spring values, placed by their position in the list and not by
    // their code. Code 961 in the third row is stored at index 2.
    if (code >= 961 && code <= 978 && position < 18) return {nullptr, &p.springValues[position]};
    // Items without a field of their own (the destruction limits of heat sets) keep
    // their value at their slot, so that no entered value is lost.
    if (position < storedValueListLength) return {nullptr, &p.rawValues[position]};
    return {nullptr, nullptr};
}

// setIndex must be 0 or 1, which the public functions check. A single value is the same for both
// sets.
double readSlot(const Slot& slot, int16_t setIndex) {
    if (slot.pair) return slot.pair[setIndex];
    if (slot.single) return *slot.single;
    return 0.0;
}

// A single value has no second copy, so storing the dry list overwrites what the wet list put
// there.
void writeSlot(const Slot& slot, int16_t setIndex, double value) {
    if (slot.pair) slot.pair[setIndex] = value;
    else if (slot.single) *slot.single = value;
}

// The pre- and post-processing test comes first and wins should both tests hold.
Variant variantRule() {
    if (isPreAndPostProcessingVariant()) return preAndPostRule;
    if (isDistributorVariant()) return distributorRule;
    return standardRule;
}

// True when the values are a bare list in rawValues, with no item codes behind them. Storing and
// extracting both ask this, so a set must give the same answer at both times or its values are
// looked for in the wrong place.
bool usesPlainList(const PropertySet* set) {
    if (set->materialModel == 30) return true;
    bool consolidation =
        outsideSolverKind == outsidePlaneConsolidation || outsideSolverKind == outsideSolidConsolidation;
    if (isPreAndPostProcessingVariant() && consolidation) return true;
    // The geotechnical variant's element family keeps its values as the plain list here.
    return isGeotechnicalVariant();
}

// Limits the set's own count to the room of the list: a negative count gives 0, and one above
// storedValueListLength gives that length.
int16_t plainListLength(const PropertySet* set) {
    int16_t count = set->itemCount;
    if (count < 0) return 0;
    return count > storedValueListLength ? storedValueListLength : count;
}

// The set's item list as it was written with the given data version.
int16_t buildItemListForVersion(const PropertySet* set, int16_t dataVersion, PropertyItemCode* codes) {
    // The list is built in its present form and then cut back to what the old version had. A count
    // above the room is returned as it is, and the caller must give up then, because the codes do
    // not fit.
    int16_t count = buildPropertyItemList(set, codes, propertyValueListRoom);
    if (count > propertyValueListRoom) return count;
    int16_t material = set->materialModel;
    bool mohrCoulomb = material == 5 || material == 6 || material == 9 || material == 10;
    bool hoekBrown = material == 11 || material == 12;
    PropertyItemCode dropped = 0;
    // A list of version 121 for material 5 was written without item 449. If the item stayed in,
    // each value after it would be stored one field too early in the list.
    if (dataVersion < versionWithUnloadingFactor && mohrCoulomb) dropped = 449;
    else if (dataVersion < versionWithHoekBrownK0 && hoekBrown) dropped = 497;
    if (!dropped) return count;
    // Closes the gap in place. kept never runs ahead of k, so no code is overwritten before it has
    // been read.
    int16_t kept = 0;
    for (int16_t k = 0; k < count; ++k)
        if (codes[k] != dropped) codes[kept++] = codes[k];
    return kept;
}

bool listHas(const PropertyItemCode* codes, int16_t count, PropertyItemCode code) {
    for (int16_t k = 0; k < count; ++k)
        if (codes[k] == code) return true;
    return false;
}

// Material models for which a continuum type without a thickness of its own gets thickness 1 in
// storeWithItemList.
bool hasMaterialBlock(int16_t material) {
    switch (material) {
    case 1: case 3: case 5: case 7: case 9: case 11: case 12: case 13: case 14: case 15: case 16:
    case 19: case 21: case 23: return true;
    default: return false;
    }
}

// Sets the at-rest coefficient from the element type: from Poisson's ratio for continuum, plate
// and shell types, 1 for members and interfaces. For other types the field keeps its value.
void deriveEarthPressureAtRest(PropertySet* set, int16_t type, int16_t setIndex) {
    PropertyParameters& p = set->parameters;
    bool continuum = isContinuumType(type) || isPlateOrShellType(type) || type == elementAxisymmetricShell;
    bool member =
        isTrussOrFrameType(type) || isSlipType(type) || isEmbeddedType(type) || isContinuumInterfaceType(type);
    if (continuum) {
        double nu = p.poissonXY[setIndex];
        // A ratio of 0.3 gives 0.3 / 0.7, about 0.4286. At a ratio of 1 the divisor would be 0, so
        // 1 is used instead.
        p.earthPressureAtRest[setIndex] = std::fabs(1.0 - nu) > 1e-12 ? nu / (1.0 - nu) : 1.0;
    } else if (member) {
        p.earthPressureAtRest[setIndex] = 1.0;
    }
}

// Stores a list written with item codes. The loop puts each value into its field and copies it to
// the directions it stands for; afterwards the standard rule fills in what the list did not carry.
void storeWithItemList(PropertySet* set, const double* values, int16_t setIndex, int16_t dataVersion) {
    PropertyItemCode codes[propertyValueListRoom];
    int16_t count = buildItemListForVersion(set, dataVersion, codes);
    // Nothing has been written yet at this point, so a list that is too long leaves the set as it
    // was.
    if (count > propertyValueListRoom) return;
    Variant variant = variantRule();
    // Fields are chosen by the effective type, the same one that extractWithItemList uses, so that
    // a value is read from where it was stored.
    int16_t type = getEffectiveElementType(set);
    PropertyParameters& p = set->parameters;
    for (int16_t k = 0; k < count; ++k) {
        PropertyItemCode code = codes[k];
        double value = values[k];
        Slot slot = fieldOfItem(set, type, code, k, variant);
        writeSlot(slot, setIndex, value);
        // A single modulus stands for all three directions. The atmospheric pressure counts as one
        // only where fieldOfItem put it into the X modulus, as it does for plates and shells. An
        // item further down the list with a direction of its own replaces the copy.
        if (code == itemModulus || (code == itemAtmosphericPressure && slot.pair == p.modulusX)) {
            p.modulusY[setIndex] = p.modulusZ[setIndex] = value;
        } else if (code == itemConductivity || code == itemPermeability) {
            // One conductivity or permeability serves all directions until a later item gives Y or
            // Z its own value.
            p.conductivityY[setIndex] = p.conductivityZ[setIndex] = value;
        } else if ((code == itemConductivityY || code == itemPermeabilityY) && variant != preAndPostRule &&
                   isTwoDimensionalFieldType(type)) {
            // A two-dimensional field type has no separate Z value, so Z follows Y. The pre- and
            // post-processing variant leaves Z alone.
            p.conductivityZ[setIndex] = value;
        } else if (code == itemOrthotropyAngleZ && variant == distributorRule) {
            p.seepageAngle[setIndex] = 0.0;   // the angle is not kept: the page always shows 0
        } else if (code == itemPorePressureFactorB && variant == standardRule && !(value > -1.0 && value < 1.0)) {
            // Only values strictly between -1 and 1 are kept: 0.5 stays, 1.5 and -1 become 1. The
            // test is written as a negation so that NaN becomes 1 as well.
            p.poreFactorB[setIndex] = 1.0;
        }
    }
    // The other two variants take the list as it stands, without derived or constant values.
    if (variant != standardRule) return;
    int16_t material = set->materialModel;
    bool mohrCoulomb = material == 5 || material == 6 || material == 9 || material == 10;
    // These lists had no unloading factor, and buildItemListForVersion removed its item, so the
    // field would otherwise keep whatever it held before.
    if (dataVersion < versionWithUnloadingFactor && mohrCoulomb) p.unloadingFactor[setIndex] = 1.0;
    // Plane strain and similar types show no thickness to the user; the field is set to 1 in place
    // of an entered value.
    if (isThicknessFreeContinuumType(type) && hasMaterialBlock(material)) p.thickness[setIndex] = 1.0;
    // A coefficient given in the list is kept. Otherwise it is derived here, after the loop,
    // because it needs the Poisson's ratio just stored. Material 11 from a file before version 219
    // takes this way, since item 497 was dropped from its list.
    if (!listHas(codes, count, 497)) deriveEarthPressureAtRest(set, type, setIndex);
    // Comes after the derivation on purpose: 1 replaces both a listed and a derived coefficient.
    if (type == elementEmbeddedFrame) p.earthPressureAtRest[setIndex] = 1.0;
    if ((isTrussType(type) || type == elementEmbeddedBar) && (material == 1 || material == 25))
        p.yieldStress[setIndex] = unreachedYieldStress;
    // Models 11 and 12 always end with hardening 0, even when the list brought another value.
    if (material == 11 || material == 12) p.hardening[setIndex] = 0.0;
    // Only the wet value is brought into range. A head of 10000 is kept, 10001 or -1 becomes 0.
    if (setIndex == 0 && (p.maxCapillaryHead[0] < 0.0 || p.maxCapillaryHead[0] > capillaryHeadLimit))
        p.maxCapillaryHead[0] = 0.0;
}

// Fields of the value lists of model files older than the item lists.
enum OldField : int16_t {
    // Some entries fill more than one field: oldE all three moduli, oldConductivity all three
    // conductivities, oldConductivityYZ the Y and Z ones. The entries with a single direction fill
    // just that one.
    oldE, oldModulusX, oldModulusY, oldModulusZ, oldPoissonXY, oldPoissonYZ, oldPoissonZX,
    oldShearXY, oldShearYZ, oldShearZX, oldAngle, oldAngle2, oldThickness, oldUnitWeight,
    oldExpansion, oldYield, oldHardening, oldFriction, oldK0, oldArea, oldInertiaY, oldInertiaZ,
    oldTorsion, oldConductivity, oldConductivityX, oldConductivityY, oldConductivityYZ,
    oldConductivityZ, oldSpecificHeat, oldGap, oldFrictionCoefficient, oldBondingPerimeter,
    oldBondStrength
};

// Walks through an old list value by value. position is the next value to read and also the number
// read so far, which the callers use as a result. The list's length is not known here, so the
// caller must supply enough values for the layout.
struct OldListReader {
    PropertySet* set;
    const double* values;
    int16_t setIndex;
    int16_t position;

    // The order inside the braces is the order in the file, so entries must not be rearranged.
    // Successive calls continue where the last one stopped.
    void take(std::initializer_list<OldField> fields) {
        for (OldField field : fields) store(field, values[position++]);
    }
    // Writes to the chosen value set only; the other set keeps its values.
    void store(OldField field, double v) {
        PropertyParameters& p = set->parameters;
        int16_t s = setIndex;
        switch (field) {
        case oldE: p.modulusX[s] = p.modulusY[s] = p.modulusZ[s] = v; break;
        case oldModulusX: p.modulusX[s] = v; break;
        case oldModulusY: p.modulusY[s] = v; break;
        case oldModulusZ: p.modulusZ[s] = v; break;
        case oldPoissonXY: p.poissonXY[s] = v; break;
        case oldPoissonYZ: p.poissonYZ[s] = v; break;
        case oldPoissonZX: p.poissonZX[s] = v; break;
        case oldShearXY: p.shearModulusXY[s] = v; break;
        case oldShearYZ: p.shearModulusYZ[s] = v; break;
        case oldShearZX: p.shearModulusZX[s] = v; break;
        case oldAngle: p.orthotropyAngle[s] = v; break;
        case oldAngle2: p.orthotropyAngle2[s] = v; break;
        case oldThickness: p.thickness[s] = v; break;
        case oldUnitWeight: p.unitWeight[s] = v; break;
        case oldExpansion: p.thermalExpansion[s] = v; break;
        case oldYield: p.yieldStress[s] = v; break;
        case oldHardening: p.hardening[s] = v; break;
        case oldFriction: p.frictionAngle[s] = v; break;
        case oldK0: p.earthPressureAtRest[s] = v; break;
        case oldArea: p.sectionArea[s] = v; break;
        case oldInertiaY: p.inertiaY[s] = v; break;
        case oldInertiaZ: p.inertiaZ[s] = v; break;
        case oldTorsion: p.torsionalConstant[s] = v; break;
        case oldConductivity: p.conductivityX[s] = p.conductivityY[s] = p.conductivityZ[s] = v; break;
        case oldConductivityX: p.conductivityX[s] = v; break;
        case oldConductivityY: p.conductivityY[s] = v; break;
        case oldConductivityYZ: p.conductivityY[s] = p.conductivityZ[s] = v; break;
        case oldConductivityZ: p.conductivityZ[s] = v; break;
        case oldSpecificHeat: p.specificHeat[s] = v; break;
        case oldGap: p.gapWidth[s] = v; break;
        case oldFrictionCoefficient: p.frictionCoefficient[s] = v; break;
        case oldBondingPerimeter: p.bondingPerimeter[s] = v; break;
        case oldBondStrength: p.bondStrength[s] = v; break;
        }
    }
};

// Material part of the old continuum lists; true when it carries K0.
bool takeOldContinuumMaterial(OldListReader& reader, int16_t material) {
    // Reads two, four or six values depending on the material. Models not named here read nothing,
    // and position stays where it was.
    if (material == 1 || material == 19 || material == 21) {
        reader.take({oldUnitWeight, oldExpansion});
    } else if (material == 3 || material == 7) {
        reader.take({oldYield, oldHardening, oldUnitWeight, oldExpansion});
    } else if (material == 5 || material == 9) {
        reader.take({oldYield, oldHardening, oldFriction, oldK0, oldUnitWeight, oldExpansion});
        // Only models 5 and 9 bring a K0. True tells storeOldItemList not to replace it with 1.
        return true;
    }
    return false;
}

// Members differ from the continuum layout in models 5 and 9: there is no K0, so they have five
// values and not six.
void takeOldMemberMaterial(OldListReader& reader, int16_t material) {
    if (material == 1 || material == 19 || material == 21) reader.take({oldUnitWeight, oldExpansion});
    else if (material == 3 || material == 7) reader.take({oldYield, oldHardening, oldUnitWeight, oldExpansion});
    else if (material == 5 || material == 9)
        reader.take({oldYield, oldHardening, oldFriction, oldUnitWeight, oldExpansion});
}

// The same models that takeOldContinuumMaterial reads values for; the two lists have to agree.
bool hasOldMaterialPart(int16_t material) {
    return material == 1 || material == 3 || material == 5 || material == 7 || material == 9 ||
           material == 19 || material == 21;
}

// Layouts of versions 35 to 49: first the part that depends on the element type and on isotropy,
// then the part of the material model. The material part starts right where the type part ended.
void storeOldItemList(PropertySet* set, const double* values, int16_t setIndex) {
    OldListReader reader{set, values, setIndex, 0};
    PropertyParameters& p = set->parameters;
    int16_t type = set->elementType;
    // An embedded frame was written like an ordinary frame, so its layout depends on the dimension
    // of the model.
    if (type == elementEmbeddedFrame) type = frameTypeOfDimension(getModelDimension());
    int16_t material = set->materialModel;
    bool iso = set->choiceFlag;
    bool carriesK0 = false;
    switch (type) {
    case elementPlaneStress: case elementPlate: case elementShell:
        // An isotropic set with material 5 reads nine values: E, ratio and thickness at 0 to 2,
        // then yield, hardening, friction, K0, unit weight and expansion at 3 to 8.
        if (iso) reader.take({oldE, oldPoissonXY, oldThickness});
        else reader.take({oldModulusX, oldModulusY, oldPoissonXY, oldShearXY, oldAngle, oldThickness});
        carriesK0 = takeOldContinuumMaterial(reader, material);
        break;
    case elementPlaneStrain: case elementAxisymmetric:
        if (iso) reader.take({oldE, oldPoissonXY});
        else reader.take({oldModulusX, oldModulusY, oldPoissonXY, oldShearXY, oldAngle});
        // These types have no thickness in the file. It becomes 1, but only for models with a
        // material part.
        if (hasOldMaterialPart(material)) p.thickness[setIndex] = 1.0;
        carriesK0 = takeOldContinuumMaterial(reader, material);
        break;
    case elementSolid:
        if (iso) reader.take({oldE, oldPoissonXY});
        else reader.take({oldModulusX, oldModulusY, oldModulusZ, oldPoissonXY, oldPoissonYZ, oldPoissonZX,
                          oldShearXY, oldShearYZ, oldShearZX, oldAngle, oldAngle2});
        // Narrower than for plane strain: models 1, 19 and 21 leave the thickness of a solid as it
        // is.
        if (material == 3 || material == 5 || material == 7 || material == 9) p.thickness[setIndex] = 1.0;
        carriesK0 = takeOldContinuumMaterial(reader, material);
        break;
    case elementTruss2d: case elementTruss3d: case elementEmbeddedBar:
        reader.take({oldE, oldArea});
        takeOldMemberMaterial(reader, material);
        break;
    case elementFrame2d: case elementAxisymmetricShell:
        reader.take({oldE, oldArea, oldInertiaZ});
        takeOldMemberMaterial(reader, material);
        break;
    case elementFrame3d:
        reader.take({oldE, oldPoissonXY, oldArea, oldInertiaY, oldInertiaZ, oldTorsion});
        takeOldMemberMaterial(reader, material);
        break;
    case elementPlaneHeat: case elementAxisymmetricHeat:
        if (iso) reader.take({oldConductivity});
        else reader.take({oldConductivityX, oldConductivityYZ});
        break;
    case elementVolumeHeat:
        if (iso) reader.take({oldConductivity});
        else reader.take({oldConductivityX, oldConductivityY, oldConductivityZ, oldAngle, oldAngle2,
                          oldUnitWeight, oldSpecificHeat});
        break;
    case elementPlaneSeepage: case elementAxisymmetricSeepage:
        if (iso) reader.take({oldConductivity});
        else reader.take({oldConductivityX});
        break;
    case elementVolumeSeepage:
        if (iso) reader.take({oldConductivity});
        else reader.take({oldConductivityX, oldConductivityY, oldConductivityZ, oldAngle, oldAngle2});
        break;
    case elementLineHeat: reader.take({oldConductivity}); break;
    case elementSurfaceInterface: case elementVolumeInterface: case elementLineInterface:
    case elementSurfaceInterface3d:
        // The material model alone decides the layout of an interface. With a model other than 1
        // to 4 nothing is read, and position stays 0.
        if (material == 1) reader.take({oldModulusX, oldModulusY, oldGap, oldThickness});
        else if (material == 2 || material == 3) reader.take({oldFrictionCoefficient, oldThickness});
        else if (material == 4) reader.take({oldGap, oldThickness});
        break;
    case elementSlipBar:
        if (material == 1) reader.take({oldModulusX, oldModulusY, oldArea, oldBondingPerimeter});
        else if (material == 2)
            reader.take({oldModulusX, oldModulusY, oldArea, oldBondingPerimeter, oldYield, oldBondStrength});
        break;
    default: break;
    }
    // K0 becomes 1 when values were read and none of them was K0. If nothing was read, the field
    // keeps its value.
    if (reader.position > 0 && !carriesK0) p.earthPressureAtRest[setIndex] = 1.0;
    // Old files carry no tension limit, so it is set for every type, including those for which no
    // value was read.
    p.tensileStrength[setIndex] = noTensionLimit;
}

// The oldest layouts. Neither the material model nor choiceFlag is consulted, so each element type
// has one fixed length, which is the result.
int16_t storePositionalList(PropertySet* set, const double* values, int16_t setIndex) {
    OldListReader reader{set, values, setIndex, 0};
    PropertyParameters& p = set->parameters;
    int16_t type = set->elementType;
    if (type == elementEmbeddedFrame) type = frameTypeOfDimension(getModelDimension());
    switch (type) {
    case elementPlaneStress: case elementPlate: case elementShell:
        // Both moduli are always in the file, even for an isotropic set, so neither is copied from
        // the other.
        reader.take({oldModulusX, oldModulusY, oldPoissonXY, oldThickness, oldUnitWeight, oldExpansion});
        break;
    case elementPlaneStrain: case elementAxisymmetric:
        reader.take({oldModulusX, oldModulusY, oldPoissonXY, oldUnitWeight, oldExpansion});
        p.thickness[setIndex] = 1.0;
        break;
    case elementSolid:
        reader.take({oldModulusX, oldModulusY, oldModulusZ, oldPoissonXY, oldPoissonYZ, oldPoissonZX,
                     oldUnitWeight, oldExpansion});
        break;
    case elementTruss2d: case elementTruss3d: case elementEmbeddedBar:
        reader.take({oldE, oldArea, oldUnitWeight, oldExpansion}); break;
    case elementFrame2d: case elementAxisymmetricShell:
        reader.take({oldE, oldArea, oldInertiaZ, oldUnitWeight, oldExpansion}); break;
    case elementFrame3d:
        reader.take({oldE, oldPoissonXY, oldArea, oldInertiaY, oldInertiaZ, oldTorsion, oldUnitWeight,
                     oldExpansion});
        break;
    case elementPlaneHeat: case elementAxisymmetricHeat: case elementVolumeHeat: case elementPlaneSeepage:
    case elementAxisymmetricSeepage: case elementVolumeSeepage: case elementLineHeat:
        // All heat and seepage types share one layout of three conductivities, the two-dimensional
        // ones included.
        reader.take({oldConductivityX, oldConductivityY, oldConductivityZ});
        break;
    case elementSurfaceInterface: case elementVolumeInterface: case elementLineInterface:
    case elementSurfaceInterface3d: {
        reader.take({oldModulusX, oldModulusY, oldGap, oldThickness});
        int16_t analysisType = analysisSettings.activeAnalysisKind;
        // The thickness in the file is still read, so the count stays four, and is then replaced
        // by 1 for plane strain and axisymmetric analyses.
        if (analysisType == elementPlaneStrain || analysisType == elementAxisymmetric) p.thickness[setIndex] = 1.0;
        break;
    }
    case elementSlipBar: reader.take({oldModulusX, oldModulusY, oldArea}); break;
    default: break;
    }
    p.tensileStrength[setIndex] = noTensionLimit;
    // The number of values consumed, 0 for a type without a layout. positionalListLength relies on
    // it.
    return reader.position;
}

// The counterpart of storeWithItemList for the present list: the same effective type, variant and
// positions lead each item back to its field. Under the standard rule it also prepares the marks
// of the property window's rows.
void extractWithItemList(PropertySet* set, double* values, int16_t setIndex) {
    PropertyItemCode codes[propertyValueListRoom];
    int16_t count = buildPropertyItemList(set, codes, propertyValueListRoom);
    // The caller's array stays as it was, so callers that cannot accept leftovers must clear it
    // first, as formatPropertySetText does.
    if (count > propertyValueListRoom) return;
    Variant variant = variantRule();
    int16_t type = getEffectiveElementType(set);
    for (int16_t k = 0; k < count; ++k)
        values[k] = readSlot(fieldOfItem(set, type, codes[k], k, variant), setIndex);
    if (variant != standardRule) return;

    // Row marks belong to the list shown before. They are cleared first because the loop sets
    // marks only where an item calls for one and would leave old ones standing.
    clearPropertyRowMarks();
    bool continuum = isContinuumType(type);
    // Plates, shells and embedded types get the help marks too, but variations are bound for
    // continuum types only.
    bool helped = continuum || isPlateOrShellType(type) || isEmbeddedType(type);
    bool camClay = set->materialModel == 15 || set->materialModel == 16;
    for (int16_t k = 0; k < count; ++k) {
        PropertyItemCode code = codes[k];
        if (helped && code == itemHardening) setRowHelpMark(k, 1);
        if (helped && code == itemUnloadingFactor) setRowHelpMark(k, 2);
        if (!continuum) continue;
        // Models 15 and 16 bind their first three rows to three consecutive codes starting at
        // variationModulus, whatever items stand there. Those codes must therefore stay next to
        // each other.
        if (camClay && k < 3) bindRowVariation(k, variationModulus + k);
        else if (k == 0 && (code == itemModulus || code == itemAtmosphericPressure || code == itemModulusX))
            bindRowVariation(k, variationModulus);
        else if (code == itemModulusY) bindRowVariation(k, variationSecondModulus);
        else if (code == itemModulusZ && type == elementSolid) bindRowVariation(k, variationThirdModulus);
        else if (code == itemYieldStress || code == itemCohesion || code == itemCompressiveStrength)
            bindRowVariation(k, variationStrength);
        else if (code == itemFrictionAngle) bindRowVariation(k, variationFrictionAngle);
        else if (code == itemUnitWeight) bindRowVariation(k, variationUnitWeight);
    }
}

}  // namespace

// The one way in for a value list. The storage form is chosen in a fixed order: geotechnical
// catalogue, plain list, then one of three layouts by data version. extractPropertyValues makes
// the first two choices in the same order, so the two must be changed together.
void storePropertyValues(PropertySet* set, const double* values, int16_t setIndex, int16_t dataVersion) {
    if (!set || setIndex < 0 || setIndex > 1) return;
    // The geotechnical catalogue's sets keep their values in their items' places; a set
    // of a type outside it keeps the list as it came.
    if (set->materialModel != 30 && isGeotechnicalVariant() && listGeotechnicalPropertyItems(set, nullptr, 0) >= 0) {
        // Reached only when the catalogue lists the set. The call above passes no array and no
        // room and uses just the sign of the answer: a negative one means the type is outside the
        // catalogue.
        storeGeotechnicalPropertyValues(set, values, setIndex);
        return;
    }
    if (usesPlainList(set)) {
        int16_t count = plainListLength(set);
        // setIndex plays no part here: a plain list exists once and serves both value sets. The
        // data version is ignored too.
        for (int16_t k = 0; k < count; ++k) set->parameters.rawValues[k] = values[k];
        return;
    }
    // Version 34 goes to the positional layout, 35 to 49 to the old item lists, 50 and above to
    // the item codes.
    if (dataVersion <= lastPositionalVersion) storePositionalList(set, values, setIndex);
    else if (dataVersion < versionWithItemLists) storeOldItemList(set, values, setIndex);
    else storeWithItemList(set, values, setIndex, dataVersion);
}

void upgradeOldPropertySet(PropertySet* set) {
    // A plain list keeps its values by position: its count is what the file gave.
    if (!set || usesPlainList(set)) return;
    setPropertyValueCount(set);
}

// Finds the length by storing a list of zeros into a scratch set and counting what was read, so it
// cannot drift from the layouts themselves. A solid gives 8, a truss 4, a type without a layout 0.
// For an embedded frame the answer depends on the model's dimension.
int16_t positionalListLength(int16_t type) {
    PropertySet scratch{};
    scratch.elementType = type;
    const double values[storedValueListLength] = {};
    return storePositionalList(&scratch, values, 0);
}

void deriveEarthPressureAtRest(PropertySet* set, int16_t setIndex) {
    // The guard keeps the index within the wet and dry pair before the overload with the type
    // writes to it.
    if (!set || setIndex < 0 || setIndex > 1) return;
    deriveEarthPressureAtRest(set, getEffectiveElementType(set), setIndex);
}

// Gives the values in the order in which storePropertyValues takes them at the present data
// version. With no set, or an index other than 0 and 1, the array is left unchanged.
void extractPropertyValues(PropertySet* set, double* values, int16_t setIndex) {
    if (!set || setIndex < 0 || setIndex > 1) return;
    if (set->materialModel != 30 && isGeotechnicalVariant() && listGeotechnicalPropertyItems(set, nullptr, 0) >= 0) {
        extractGeotechnicalPropertyValues(set, values, setIndex);
        return;
    }
    if (usesPlainList(set)) {
        // Only as many values as the set counts are written; the rest of the array keeps its
        // contents.
        int16_t count = plainListLength(set);
        for (int16_t k = 0; k < count; ++k) values[k] = set->parameters.rawValues[k];
        return;
    }
    extractWithItemList(set, values, setIndex);
}
