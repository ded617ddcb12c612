// Property value checks run before an assignment and before an analysis.
#include "attributes/records/property_value_checks.h"

#include "attributes/records/property_set_records.h"
#include "exchange/outside_solvers.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "platform/notices.h"
#include "platform/product_variants.h"

#include <cmath>

namespace {

// A ratio from this value up is refused: 0.5 itself makes the elastic matrix singular.
constexpr double poissonLimit = 0.4999999999;

// Each text goes to the user through refuse. One text can serve several tests: the modulus text
// covers all three directions, so it does not say which of them failed.
const char* const modulusMessage = "Modulus of elasticity should be greater than 0.";
const char* const poissonLowMessage = "Poisson's ratio should be greater than or equal to 0.";
const char* const poissonHighMessage = "Poisson's ratio should be less than 0.5.";
const char* const thicknessMessage = "Thickness should be greater than 0.";
const char* const shearMessage = "Shear modulus should be greater than or equal to 0.";
const char* const areaMessage = "Section area should be greater than 0.";
const char* const conductivityMessage = "Conductivity should be greater than 0.";
const char* const springMessage = "Spring constant should be greater than 0.";
const char* const dummyLengthMessage = "Zero is not acceptable for dummy length of spring.";

// Each test is false for a value that is not finite, so NaN and infinities never pass.
bool positive(double v) { return std::isfinite(v) && v > 0.0; }
// Zero passes here, unlike in positive, so a Poisson's ratio or shear modulus of 0 is accepted.
bool notNegative(double v) { return std::isfinite(v) && v >= 0.0; }
// Tests the upper end only, and a negative ratio passes it, so callers pair it with notNegative.
// 0.4999999998 passes, 0.4999999999 and 0.5 do not.
bool belowPoissonLimit(double v) { return std::isfinite(v) && v < poissonLimit; }

// The result is false in every case, which lets a check show its message and fail in one return
// statement.
bool refuse(const char* message) {
    showNotice(message);
    return false;
}

// A view of one value set. It holds a reference to the set's parameters, so it must not outlive
// the set.
struct Values {
    const PropertyParameters& p;
    int16_t s;   // value set
    double modulus(int k) const { return k == 0 ? p.modulusX[s] : k == 1 ? p.modulusY[s] : p.modulusZ[s]; }
    // The index follows the order XY, YZ, ZX, and every k other than 0 and 1 gives the last. The
    // shear moduli below use the same order.
    double poisson(int k) const { return k == 0 ? p.poissonXY[s] : k == 1 ? p.poissonYZ[s] : p.poissonZX[s]; }
    double shear(int k) const {
        return k == 0 ? p.shearModulusXY[s] : k == 1 ? p.shearModulusYZ[s] : p.shearModulusZX[s];
    }
};

// E and nu of the first direction, common to the continuum, plate and shell types.
bool checkModulusAndPoisson(const Values& v) {
    if (!positive(v.modulus(0))) return refuse(modulusMessage);
    // The two ends of the range are tested apart because each has its own message. A ratio of NaN
    // fails already here and is reported as too low.
    if (!notNegative(v.poisson(0))) return refuse(poissonLowMessage);
    if (!belowPoissonLimit(v.poisson(0))) return refuse(poissonHighMessage);
    return true;
}

// choiceFlag set means an isotropic material: the second modulus and the shear modulus are then
// not tested, since only one E and one ratio count.
bool checkPlaneOrShell(const PropertySet* set, const Values& v, bool withThickness) {
    if (!checkModulusAndPoisson(v)) return false;
    // Thickness is tested before the isotropic return, so that it is checked for both kinds of
    // material.
    if (withThickness && !positive(v.p.thickness[v.s])) return refuse(thicknessMessage);
    if (set->choiceFlag) return true;
    if (!positive(v.modulus(1))) return refuse(modulusMessage);
    if (!notNegative(v.shear(0))) return refuse(shearMessage);
    return true;
}

// An orthotropic solid needs three positive moduli, three ratios from 0 to below the limit and
// three shear moduli of at least 0. The order of the tests decides which message appears when
// several values are wrong.
bool checkSolid(const PropertySet* set, const Values& v) {
    if (!checkModulusAndPoisson(v)) return false;
    // In the geotechnical variant the first direction is enough, whatever choiceFlag says.
    if (isGeotechnicalVariant() || set->choiceFlag) return true;
    if (!positive(v.modulus(1)) || !positive(v.modulus(2))) return refuse(modulusMessage);
    if (!notNegative(v.poisson(1)) || !notNegative(v.poisson(2))) return refuse(poissonLowMessage);
    if (!notNegative(v.shear(0)) || !notNegative(v.shear(1)) || !notNegative(v.shear(2))) return refuse(shearMessage);
    if (!belowPoissonLimit(v.poisson(1)) || !belowPoissonLimit(v.poisson(2))) return refuse(poissonHighMessage);
    return true;
}

}  // namespace

bool checkPropertySetValues(PropertySet* set, int16_t valueSet) {
    if (!set) return false;
    int16_t type = set->elementType;
    // An embedded frame has no case of its own below. It is judged as the 2-D or 3-D frame of the
    // analysis, and only the 3-D frame has its Poisson's ratio tested.
    if (type == elementEmbeddedFrame) type = frameTypeOfDimension(analysisSettings.analysisDimension);
    const PropertyParameters& p = set->parameters;
    // Any valueSet other than 1 selects the wet values, so the index stays within the pair fields.
    Values v{p, valueSet == 1 ? (int16_t)1 : (int16_t)0};
    Values wet{p, 0};   // line elements and springs always read their first values
    switch (type) {
    case elementPlaneStress: case elementPlate: case elementShell: return checkPlaneOrShell(set, v, true);
    case elementPlaneStrain: case elementAxisymmetric: return checkPlaneOrShell(set, v, false);
    case elementAxisymmetricShell: return checkModulusAndPoisson(v);
    case elementSolid: return checkSolid(set, v);
    case elementTruss2d: case elementTruss3d: case elementFrame2d: case elementEmbeddedBar:
        if (!positive(wet.modulus(0))) return refuse(modulusMessage);
        if (!positive(p.sectionArea[0])) return refuse(areaMessage);
        return true;
    case elementFrame3d:
        if (!positive(wet.modulus(0))) return refuse(modulusMessage);
        if (!positive(p.sectionArea[0])) return refuse(areaMessage);
        if (!notNegative(wet.poisson(0))) return refuse(poissonLowMessage);
        if (!belowPoissonLimit(wet.poisson(0))) return refuse(poissonHighMessage);
        return true;
    case elementPlaneHeat: case elementAxisymmetricHeat: case elementVolumeHeat: case elementPlaneSeepage:
    case elementAxisymmetricSeepage: case elementVolumeSeepage: case elementLineHeat: case elementSeepageInterface:
    case elementSeepageLineInterface: case elementSeepage3dInterface: case elementSeepageSurfaceInterface:
        // Only the X conductivity of the chosen value set is tested; the other directions are not
        // looked at.
        if (!positive(p.conductivityX[v.s])) return refuse(conductivityMessage);
        return true;
    case elementSpring: case elementHertzSpring:
        // Springs keep their constant in the modulus field and their dummy length in the section
        // area field.
        if (!positive(wet.modulus(0))) return refuse(springMessage);
        // The sign of the dummy length does not matter: -2 passes as 2 does, and only 0 or a value
        // that is not finite is refused.
        if (!positive(std::fabs(p.sectionArea[0]))) return refuse(dummyLengthMessage);
        return true;
    // Types without a rule here, such as joints and interfaces of continuum meshes, pass
    // unchecked.
    default:
        return true;
    }
}

bool validatePropertySet(PropertySet* set) {
    if (!set) return false;
    // For these outside solvers nothing is tested. With the two consolidation solvers,
    // storePropertyValues keeps the values as a plain list and not in the named fields that the
    // checks read.
    if (isPreAndPostProcessingVariant() &&
        (outsideSolverKind == outsidePlaneConsolidation || outsideSolverKind == outsideSolidConsolidation ||
         outsideSolverKind == outsideVolumeSeepage))
        return true;
    // The wet values come first and a failure ends the check, so one call shows at most one
    // message even when the dry values are wrong too.
    if (!checkPropertySetValues(set, 0)) return false;
    return !set->dryValuesPresent || checkPropertySetValues(set, 1);
}

bool validateAllPropertySets() {
    // An empty table passes. The loop ends at the first failing set, so later sets are not
    // examined until that one is corrected.
    for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i)
        if (!validatePropertySet(attributeSetTables.propertySetTable[i])) return false;
    return true;
}
