// Initial values of new property sets: defaults converted into the model's units, the
// template copy, the default material model and the initialisation by type.
#include "attributes/records/property_initial_values.h"

#include "attributes/records/parameter_item_lists.h"
#include "attributes/records/property_lists.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_set_references.h"
#include "attributes/records/property_values.h"
#include "attributes/records/soil_defaults.h"
#include "attributes/records/unit_factors.h"
#include "exchange/geotechnical_property_lists.h"
#include "exchange/outside_solvers.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "platform/memory_blocks.h"
#include "platform/product_variants.h"
#include "results/unit_system.h"

#include <cmath>
#include <cstring>

namespace {

// Defaults in kN and m.
constexpr double defaultModulus = 1e6;
// Fits the other two defaults of an isotropic material: modulus / (2 * (1 + Poisson's ratio)) =
// 1e6 / (2 * 1.25) = 400000. Change one of the three and the others have to follow.
constexpr double defaultShearModulus = 400000.0;
constexpr double defaultUnitWeight = 1.0;
constexpr double defaultTensileStrength = 100.0;
constexpr double defaultPoissonRatio = 0.25;
// This value and the conductivities below go into the set as they stand, whereas modulus, shear
// modulus, unit weight and tensile strength are converted to the model's units first.
constexpr double defaultThermalExpansion = 1e-5;
constexpr double heatConductivity = 1.0;
constexpr double seepagePermeability = 1e-9;
constexpr double defaultViscoplasticPower = 1.0;
constexpr double defaultFluidity = 0.01;
// A template value at or below this magnitude is not taken over.
constexpr double usableMagnitude = 1e-6;

// Names a field without a record, so that one table entry can address the same pair in both the
// template and the new set.
typedef ParameterPair PropertyParameters::*PairField;

// Every pair of the parameter area: the first values of a template of the same type
// are taken over where usable.
const PairField everyPair[] = {
    &PropertyParameters::modulusX, &PropertyParameters::modulusY, &PropertyParameters::modulusZ,
    &PropertyParameters::poissonXY, &PropertyParameters::poissonYZ, &PropertyParameters::poissonZX,
    &PropertyParameters::shearModulusXY, &PropertyParameters::shearModulusYZ, &PropertyParameters::shearModulusZX,
    &PropertyParameters::orthotropyAngle, &PropertyParameters::orthotropyAngle2, &PropertyParameters::unloadingFactor,
    &PropertyParameters::unitWeight, &PropertyParameters::thickness, &PropertyParameters::sectionArea,
    &PropertyParameters::inertiaY, &PropertyParameters::inertiaZ, &PropertyParameters::torsionalConstant,
    &PropertyParameters::thermalExpansion, &PropertyParameters::poreFactorA, &PropertyParameters::poreFactorB,
    &PropertyParameters::conductivityX, &PropertyParameters::conductivityY, &PropertyParameters::conductivityZ,
    &PropertyParameters::gapWidth, &PropertyParameters::specificHeat, &PropertyParameters::yieldStress,
    &PropertyParameters::tensileStrength, &PropertyParameters::compressiveStrength, &PropertyParameters::bondStrength,
    &PropertyParameters::bondingPerimeter, &PropertyParameters::hardening, &PropertyParameters::frictionAngle,
    &PropertyParameters::frictionCoefficient, &PropertyParameters::earthPressureAtRest,
    &PropertyParameters::stiffnessDamping, &PropertyParameters::massDamping, &PropertyParameters::maxCapillaryHead,
    &PropertyParameters::volumeCompressibility, &PropertyParameters::plasticModulus,
    &PropertyParameters::plasticModulusY, &PropertyParameters::failureFactor, &PropertyParameters::atmosphericPressure,
    &PropertyParameters::geologicalStrengthIndex, &PropertyParameters::rockCompressiveStrength,
    &PropertyParameters::intactRockConstant, &PropertyParameters::rockDisturbance, &PropertyParameters::duncanChangK,
    &PropertyParameters::duncanChangN, &PropertyParameters::janbuKur, &PropertyParameters::rotationalSpringX,
    &PropertyParameters::rotationalSpringY, &PropertyParameters::rotationalSpringZ,
    &PropertyParameters::upperFailureFactor, &PropertyParameters::failureParameter,
    &PropertyParameters::stabilizedDeformationFactor, &PropertyParameters::failureDeformationFactor,
    &PropertyParameters::stabilizedPoisson, &PropertyParameters::failurePoisson,
    &PropertyParameters::shearStiffnessCoefficient, &PropertyParameters::normalShearStiffnessCoefficient,
    &PropertyParameters::slippingShearStiffnessCoefficient, &PropertyParameters::neutralAxisDistance,
    &PropertyParameters::bendingStiffnessParameter, &PropertyParameters::outOfPlaneShearParameter,
    &PropertyParameters::creepFactorAlpha, &PropertyParameters::creepTimeFactorBeta,
    &PropertyParameters::yieldingAxialForce, &PropertyParameters::totalPlasticMoment,
    &PropertyParameters::normalShearStiffnessCoefficient2, &PropertyParameters::compressiveStrainLimit,
    &PropertyParameters::specificStorage, &PropertyParameters::voidRatio, &PropertyParameters::specificWeight,
    &PropertyParameters::moistureContent, &PropertyParameters::saturatedWaterContent,
    &PropertyParameters::residualWaterContent, &PropertyParameters::seepageAngle, &PropertyParameters::viscosity,
    &PropertyParameters::waterBulkModulus, &PropertyParameters::normalCompressionSlope,
    &PropertyParameters::criticalStateVoidRatio, &PropertyParameters::criticalStateFriction,
    &PropertyParameters::swellingSlope};

// The seepage values the pre- and post-processor variant takes over whatever the type.
const PairField outsideSeepagePairs[] = {
    &PropertyParameters::voidRatio, &PropertyParameters::specificStorage, &PropertyParameters::maxCapillaryHead,
    &PropertyParameters::unitWeight, &PropertyParameters::specificWeight, &PropertyParameters::moistureContent};
// The value pairs the distributor variant takes over whatever the type.
const PairField distributorPairs[] = {&PropertyParameters::specificStorage, &PropertyParameters::residualWaterContent,
                                      &PropertyParameters::saturatedWaterContent, &PropertyParameters::seepageAngle};

// The comparison is strict and by magnitude: -2.0 is usable, 0 and 1e-6 are not. A rejected value
// leaves the default already in the set, so a template modulus of 0 still gives a set with the
// default modulus.
bool isUsable(const PropertySet* templateSet, const PropertySet* set, double value) {
    return templateSet->elementType == set->elementType && std::fabs(value) > usableMagnitude;
}

// Needs elementType to be set beforehand, since tensile strength and the drainage flag depend on
// it. Material model, item count and value names are left alone here.
void setStandardDefaults(PropertySet* set) {
    PropertyParameters& p = set->parameters;
    // Has to come before the assignments. It also makes the second value of each pair 0, as the
    // lines below fill only index 0.
    std::memset(&p, 0, sizeof p);
    double modulus = toModelStress(defaultModulus), shear = toModelStress(defaultShearModulus);
    p.modulusX[0] = p.modulusY[0] = p.modulusZ[0] = modulus;
    p.poissonXY[0] = p.poissonYZ[0] = p.poissonZX[0] = defaultPoissonRatio;
    p.shearModulusXY[0] = p.shearModulusYZ[0] = p.shearModulusZX[0] = shear;
    p.unitWeight[0] = toModelUnitWeight(defaultUnitWeight);
    p.thickness[0] = 1.0;
    p.sectionArea[0] = 1.0;
    p.thermalExpansion[0] = defaultThermalExpansion;
    // Heat analyses of either kind start with 1.0, all others with 1e-9; the three directions get
    // the same value.
    double conductivity = isHeatFieldKind() || isHeatKind() ? heatConductivity : seepagePermeability;
    p.conductivityX[0] = p.conductivityY[0] = p.conductivityZ[0] = conductivity;
    // Interfaces start without tensile strength; the other types get 100 kN/m² in model units.
    p.tensileStrength[0] = isInterfaceType(set->elementType) ? 0.0 : toModelStress(defaultTensileStrength);
    p.atmosphericPressure[0] = getAtmosphericPressure(currentUnitSystem.unitsOn, currentUnitSystem.forceUnit,
                                                      currentUnitSystem.lengthUnit);
    // Power and fluidity are single numbers, not pairs, so the pair table cannot carry them and
    // the template copy handles them separately.
    p.viscoplasticPower = defaultViscoplasticPower;
    p.fluidity = defaultFluidity;
    deriveEarthPressureAtRest(set, 0);

    set->sectionShape = -1;
    set->sectionMode = 0;
    set->directionCode = 0;
    set->choiceFlag = 1;
    // The section keeps its own units beside the model's. They start equal, and a template later
    // replaces them together with its section values, so that numbers and units stay matched.
    set->sectionForceUnit = currentUnitSystem.forceUnit;
    set->sectionLengthUnit = currentUnitSystem.lengthUnit;
    set->optionFlagA = 0;
    int16_t type = set->elementType;
    // 1 needs both conditions: a geotechnical consolidation analysis and a continuum type without
    // thickness.
    set->drainageFlag = isGeotechnicalConsolidation() && isThicknessFreeContinuumType(type) ? 1 : 0;
    set->sectionPartsSwitch = 0;
    set->sectionPartCount = 0;
    set->outlineCount = 0;
    set->outlineSizes = nullptr, set->outlinePoints = nullptr, set->outlineFlags = nullptr;
    set->sectionParts = nullptr;
}

// Fills a record that must already exist, and does nothing when either side is null. The whole
// point storage is copied whatever pointCount says. The caller decides on inUse; the template's
// own flag is not taken over.
void copySoilFunction(const SoilFunctionRecord* from, SoilFunctionRecord* to, uint8_t inUse) {
    if (!from || !to) return;
    to->inUse = inUse;
    to->pointCount = from->pointCount;
    to->byEquation = from->byEquation;
    to->a = from->a;
    to->n = from->n;
    std::memcpy(to->points, from->points, sizeof to->points);
}

// Expects the defaults to be in place already, because values that are not usable are simply
// skipped. The template must be non-null and a different record; initialiseStandardValues checks
// both.
void takeOverFromTemplate(PropertySet* templateSet, PropertySet* set) {
    PropertyParameters& p = set->parameters;
    const PropertyParameters& t = templateSet->parameters;
    for (PairField field : everyPair)
        if (isUsable(templateSet, set, (t.*field)[0])) (p.*field)[0] = (t.*field)[0];
    // With differing types the loop above has taken nothing over, and an interface stays at zero
    // tensile strength.
    if (isInterfaceType(set->elementType) && templateSet->elementType != set->elementType) p.tensileStrength[0] = 0.0;
    // Taken over whatever the template's type.
    std::memcpy(p.springValues, t.springValues, sizeof p.springValues);
    // These pairs are in the table as well, but there they need the same type and a magnitude
    // above 1e-6. Here they are copied unconditionally, so a damping of 0 in the template also
    // replaces the set's value.
    p.massDamping[0] = t.massDamping[0];
    p.stiffnessDamping[0] = t.stiffnessDamping[0];
    p.poreFactorA[0] = t.poreFactorA[0];
    p.poreFactorB[0] = t.poreFactorB[0];
    p.maxCapillaryHead[0] = t.maxCapillaryHead[0];
    p.viscoplasticPower = t.viscoplasticPower;
    p.fluidity = t.fluidity;

    set->choiceFlag = templateSet->choiceFlag;
    set->sectionShape = templateSet->sectionShape;
    set->sectionMode = templateSet->sectionMode;
    set->sectionForceUnit = templateSet->sectionForceUnit;
    set->sectionLengthUnit = templateSet->sectionLengthUnit;
    set->directionCode = templateSet->directionCode;
    set->optionFlagA = templateSet->optionFlagA;
    set->drainageFlag = templateSet->drainageFlag;
    // Names matter in mode 1 only, while the values are copied for modes 0 and 1. Both tests read
    // the mode just taken from the template, so they must stay ahead of the reset of mode 2.
    if (set->sectionMode == 1) std::memcpy(set->sectionNames, templateSet->sectionNames, sizeof set->sectionNames);
    if (set->sectionMode == 0 || set->sectionMode == 1)
        std::memcpy(set->sectionValues, templateSet->sectionValues, sizeof set->sectionValues);
    if (set->sectionMode == 2) {   // a freeform section is not shared
        // Done after the copies above: with the mode already back at 0, the freeform template's
        // sectionValues would be copied too.
        set->sectionMode = 0;
        set->sectionShape = -1;
    }
    // Stricter than sectionValues, which come along for any type: this value needs the same type
    // and a magnitude above 1e-6.
    if (isUsable(templateSet, set, templateSet->seventhSectionValue))
        set->seventhSectionValue = templateSet->seventhSectionValue;
    // Parts and outlines hang on pointers. Copying these would leave two sets pointing to the same
    // blocks, so the new set starts with none, and the counts go to 0 with them.
    set->sectionPartsSwitch = 0;
    set->sectionPartCount = 0;
    set->sectionParts = nullptr;
    set->outlineCount = 0;
    set->outlineSizes = nullptr, set->outlinePoints = nullptr, set->outlineFlags = nullptr;
    set->linksInUse = templateSet->linksInUse;
    if (set->linksInUse) copyItemFunctionLinks(templateSet, set);
    std::memcpy(set->freeformSectionValues, templateSet->freeformSectionValues, sizeof set->freeformSectionValues);
    std::memcpy(set->taperingFactors, templateSet->taperingFactors, sizeof set->taperingFactors);

    // Seepage analyses add to what was copied above. The pairs in this block are taken over
    // without the usability test, zeros included; the distributor variant also copies the second
    // value of each pair.
    if (analysisSettings.analysisFamily == analysisSeepage) {
        if (isPreAndPostProcessingVariant())
            for (PairField field : outsideSeepagePairs) (p.*field)[0] = (t.*field)[0];
        // The conductivity function arrives switched on, the water content function switched off
        // but with its points and coefficients filled in.
        copySoilFunction(templateSet->conductivityFunction, set->conductivityFunction, 1);
        copySoilFunction(templateSet->waterContentFunction, set->waterContentFunction, 0);
        if (isDistributorVariant())
            for (PairField field : distributorPairs) {
                (p.*field)[0] = (t.*field)[0];
                (p.*field)[1] = (t.*field)[1];
            }
    }
}

// Material 30: the named values and their names come from a template of material 30.
void initialiseNamedValues(PropertySet* templateSet, PropertySet* set) {
    // The set owns its names. They are released before the loop below stores newly allocated ones,
    // which would otherwise overwrite the last pointers to the old blocks. The slots must
    // therefore not hold uninitialised pointers.
    for (char*& name : set->namedValueNames) name = static_cast<char*>(releaseBlock(name));
    std::memset(set->parameters.rawValues, 0, sizeof set->parameters.rawValues);
    // Both sets must be of material 30. In every other case, a missing template included, the set
    // ends with no names and a count of 0.
    if (!(set->materialModel == 30 && templateSet && templateSet->materialModel == 30)) {
        set->itemCount = 0;
        return;
    }
    set->itemCount = templateSet->itemCount;
    std::memcpy(set->parameters.rawValues, templateSet->parameters.rawValues, sizeof set->parameters.rawValues);
    // Walks all the slots instead of stopping at itemCount, so gaps between names are kept at
    // their positions.
    for (int32_t k = 0; k < namedValueLimit; ++k) {
        const char* name = templateSet->namedValueNames[k];
        if (!name) continue;
        // One more than the characters, for the terminating zero: a name of 3 letters takes 4
        // bytes. Each set gets its own copy, so releasing one set's names leaves the other's
        // intact.
        int32_t length = (int32_t)strlen(name) + 1;
        set->namedValueNames[k] = allocateArray<char>(length);
        std::memcpy(set->namedValueNames[k], name, (size_t)length);
    }
}

// The last set of the first table other than set with the type, or null.
PropertySet* lastSetOfType(const PropertySet* set, int16_t type) {
    // Searches backwards, so with matches at positions 2 and 5 the one at 5 is returned. The set
    // itself is passed over, since it may already be in the table. Slots below the count must be
    // filled.
    for (int32_t i = attributeSetTables.propertySetCount - 1; i >= 0; --i) {
        PropertySet* other = attributeSetTables.propertySetTable[i];
        if (other != set && other->elementType == type) return other;
    }
    return nullptr;
}

// The default material of a type when no other set of the type exists.
int16_t defaultMaterialOfType(int16_t type, int16_t current) {
    // The first matching test decides: the product variant comes before the analysis kind, and
    // that before the element type.
    if (isGeotechnicalVariant()) return 1;
    if (isPreAndPostProcessingVariant()) {
        if (isSeepageContinuumType(type) || isSeepageInterfaceType(type)) return 9;
        // The outside solvers' own model type is not kept here: their sets start linear.
        bool structural = isContinuumType(type) || isPlateOrShellType(type) || isTrussOrFrameType(type) ||
                          isContinuumInterfaceType(type) || isEmbeddedType(type) || type == elementAxisymmetricShell;
        // A range test on the solver kind, so it depends on the order of the enumerators between
        // these two.
        if (structural && outsideSolverKind >= outsidePlaneStress && outsideSolverKind <= outsideSolidConsolidation)
            return 1;
        return current;
    }
    // Model 1 is the start for every type unless the analysis is materially nonlinear static or
    // nonlinear heat; the choices by type below apply to those two alone.
    if (!isMaterialNonlinearStatic() && !isNonlinearHeat()) return 1;
    if (isContinuumType(type)) return isGeotechnicalSlopeStability() ? 5 : 3;
    if (isPlateOrShellType(type) || isTrussOrFrameType(type) || isSeepageContinuumType(type) || isEmbeddedType(type) ||
        type == elementAxisymmetricShell)
        return 1;
    if (isHeatType(type)) return 3;
    if (isContinuumInterfaceType(type)) return 2;
    if (isSlipType(type)) return 3;
    if (type == elementAnchor) return 4;
    if (isBarrierType(type) || isSpringType(type) || isSeepageInterfaceType(type) || type == elementJoint ||
        type == elementBeamInterface)
        return 1;
    // A type that none of the tests recognises keeps the model it came with.
    return current;
}

}  // namespace

// Stress is force per area, hence the length squared. With unit sizes of 0.001 for both mm and N,
// 1e6 kN/m² becomes 1e6 * 1e-6 / 1e-3 = 1000 N/mm².
double toModelStress(double value) {
    double length = getLengthUnitSize(currentUnitSystem.lengthUnit);
    return value * length * length / getRoundedForceUnitSize(currentUnitSystem.forceUnit);
}

// Force per volume needs the length cubed: 1 kN/m³ in N and mm becomes 1e-9 / 1e-3 = 1e-6 N/mm³.
double toModelUnitWeight(double value) {
    double length = getLengthUnitSize(currentUnitSystem.lengthUnit);
    return value * length * length * length / getRoundedForceUnitSize(currentUnitSystem.forceUnit);
}

// Picks one of three ways to fill a set: the geotechnical lists, the plain value list of an
// outside solver, or the standard record. A null template asks for defaults.
void initialisePropertyValues(PropertySet* templateSet, PropertySet* set) {
    if (!set) return;
    if (usesGeotechnicalLists()) {
        // The module's values stand in its own list; the record's other fields start as
        // the standard ones.
        initialiseStandardValues(nullptr, set);
        // Defaults first, then the template on top. The standard call before it gets no template,
        // so the template acts through the module's own function only.
        initGeotechnicalPropertyValues(nullptr, set);
        if (templateSet && templateSet != set) initGeotechnicalPropertyValues(templateSet, set);
        return;
    }
    // Four outside solver kinds, plane and solid stress and plane and volume seepage, use the
    // standard record even in the pre- and post-processor variant.
    int16_t kind = outsideSolverKind;
    if (isPreAndPostProcessingVariant() && kind != outsidePlaneStress && kind != outsideSolidStress &&
        kind != outsidePlaneSeepage && kind != outsideVolumeSeepage)
        initialiseOutsideSolverValues(templateSet, set);
    else
        initialiseStandardValues(templateSet, set);
}

// The order matters: the defaults clear the whole parameter area, so the template's values can
// only come after them, and the named values follow last.
void initialiseStandardValues(PropertySet* templateSet, PropertySet* set) {
    if (!set) return;
    setStandardDefaults(set);
    if (templateSet && templateSet != set) takeOverFromTemplate(templateSet, set);
    initialiseNamedValues(templateSet, set);
}

// Here the parameters are a plain list of numbers in rawValues, without named fields or unit
// conversion. The set's itemCount is read but not changed.
void initialiseOutsideSolverValues(PropertySet* templateSet, PropertySet* set) {
    if (!set) return;
    double* values = set->parameters.rawValues;
    if (!templateSet) {
        // Limits the count to 0 up to namedValueLimit, so that a negative or too large count
        // cannot lead outside the value array.
        int16_t count = set->itemCount < 0 ? 0 : set->itemCount > namedValueLimit ? namedValueLimit : set->itemCount;
        for (int16_t k = 0; k < count; ++k) values[k] = 0.0;
        set->sectionShape = -1;
        set->directionCode = 0;
        set->choiceFlag = 1;
        set->optionFlagA = set->drainageFlag = 0;
        return;
    }
    int16_t count = templateSet->itemCount < 0 ? 0 : templateSet->itemCount;
    if (count > namedValueLimit) count = namedValueLimit;
    for (int16_t k = 0; k < count; ++k) {
        double value = templateSet->parameters.rawValues[k];
        // Differs from isUsable: types are not compared, and a tiny value becomes 0 instead of
        // leaving the old one. 5e-7 gives 0, -2.0 stays.
        values[k] = std::fabs(value) > usableMagnitude ? value : 0.0;
    }
    set->choiceFlag = templateSet->choiceFlag;
    set->sectionShape = templateSet->sectionShape;
    set->directionCode = templateSet->directionCode;
    set->optionFlagA = templateSet->optionFlagA;
    set->drainageFlag = templateSet->drainageFlag;
    std::memcpy(set->sectionValues, templateSet->sectionValues, sizeof set->sectionValues);
    if (std::fabs(templateSet->seventhSectionValue) > usableMagnitude)
        set->seventhSectionValue = templateSet->seventhSectionValue;
}

// Another set of the same type takes precedence over the table of defaults, so a new set continues
// with the model last used for its type.
void chooseDefaultMaterialModel(PropertySet* set) {
    if (!set) return;
    if (const PropertySet* other = lastSetOfType(set, set->elementType)) {
        set->materialModel = other->materialModel;
        return;
    }
    // The search above goes by the stored type, the default by the effective one, which can
    // differ.
    int16_t type = getEffectiveElementType(set);
    set->materialModel = defaultMaterialOfType(type, set->materialModel);
}

// Soils and fluids bring their own values over the general ones.
void applyMaterialDefaults(PropertySet* set) {
    // Fluids are tested first, so a fluid set in the flow variant gets no soil defaults even in a
    // seepage analysis.
    if (isFlowVariant() && isFluidType((ElementTypeCode)set->elementType)) setFluidMaterialDefaults(set);
    else if (isSeepageKind()) setSoilDefaults(set);
}

// The template argument selects the case: another set or null means fresh values, the set itself
// means that its material model was changed in place.
void initialiseSetValuesForType(PropertySet* set, PropertySet* templateSet) {
    if (!set) return;
    if (set->materialModel == 30) {
        // Passes null on purpose of this branch even when the caller gave a template, so a set of
        // material 30 takes nothing over from it.
        initialisePropertyValues(nullptr, set);
        if (isSeepageKind()) setSoilDefaults(set);
        return;
    }
    if (templateSet != set) {
        // A template of another type is exchanged for the last set of the right type. If there is
        // none, the template becomes null and the set gets plain defaults.
        if (!templateSet || templateSet->elementType != set->elementType)
            templateSet = lastSetOfType(set, set->elementType);
        initialisePropertyValues(templateSet, set);
    } else if (usesGeotechnicalLists()) {
        // Another soil model lists other values at each position: the new model's
        // defaults, the set's section and reduced integration kept.
        int16_t section = set->sectionShape;
        uint8_t reduced = set->optionFlagA;
        initGeotechnicalPropertyValues(nullptr, set);
        set->sectionShape = section;
        set->optionFlagA = reduced;
    }
    // Comes last, as the calls above would otherwise overwrite the material's values. It also runs
    // when the set is its own template.
    applyMaterialDefaults(set);
}
