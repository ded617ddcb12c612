// Default values of the built-in soils and fluids, and the user-defined set behind the
// "User Defined" entry of the property window's material list.
#include "attributes/records/soil_defaults.h"

#include "attributes/records/property_set_records.h"
#include "attributes/records/unit_factors.h"
#include "model/analysis_kind.h"
#include "platform/memory_blocks.h"
#include "platform/product_variants.h"
#include "results/unit_system.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

// Fills property sets with the built-in values for their material code and keeps one template
// record with the values of the user-defined material. setSoilDefaults chooses a filler by product
// edition; the filler copies from the template for the user-defined code and otherwise goes by its
// edition's built-in data. setFluidMaterialDefaults does the same for fluids, converting table
// values to the model's units. The template, userDefinedSoilSet, is shared by soils and fluids:
// the two save functions write it, it is made on first use, and a null pointer means that there is
// none yet.
PropertySet* userDefinedSoilSet = nullptr;

namespace {

typedef ParameterPair PropertyParameters::*PairField;

struct SoilPoint {
    double x, y;
};

// A soil of the standard and geotechnical editions: its permeability and its two
// functions of the pore pressure (conductivity, then water content).
struct SoilKind {
    double permeability;
    // An initializer_list only refers to its points. Here they live as long as the static tables;
    // a SoilKind returned from a local one would refer to points that are gone.
    std::initializer_list<SoilPoint> conductivity, waterContent;
};

// The material code less one is the index, so the order of the rows gives the codes 1 to 7 their
// meaning: code 4 is Silt. x is the pore pressure, rising from point to point. The conductivities
// are absolute: Silt has 2.5e-07 at pressure 0, which is its permeability.
const SoilKind standardSoils[] = {
    {0.0001,   // Uniform Sand
     {{-100, 1.0313e-09}, {-62.105, 2.3624e-09}, {-36.842, 6.7685e-09}, {-23.962, 3.1579e-08}, {-17.895, 1.659e-07},
      {-11.579, 2.2888e-06}, {-5.2632, 6.0164e-05}, {0, 0.0001}, {10, 0.000107}, {20, 0.00011}},
     {{-95, 0.069206}, {-70.24, 0.075173}, {-30, 0.093}, {-19.734, 0.10652}, {-13.68, 0.12655}, {-6, 0.247},
      {-3.1338, 0.33719}, {0, 0.347}, {9.8656, 0.3471}, {20, 0.3472}}},
    {5.4e-05,   // Sand
     {{-100, 5.5977e-10}, {-87.368, 5.5977e-10}, {-74.736, 5.8991e-10}, {-62.105, 8.2488e-10}, {-49.339, 1.4568e-09},
      {-36.842, 4.0615e-09}, {-24.211, 2.0673e-08}, {-17.895, 8.0075e-08}, {-11.579, 1.1072e-06},
      {-5.0273, 4.7674e-05}, {0, 5.4e-05}, {10, 5.47e-05}, {20, 5.5e-05}},
     {{-100, 0.032}, {-77.016, 0.033838}, {-51.269, 0.03644}, {-27, 0.051}, {-18.175, 0.068611}, {-11, 0.126},
      {-9.2, 0.22}, {-7.7, 0.315}, {-6.5, 0.371}, {0, 0.39}, {5, 0.3905}, {10, 0.391}, {20, 0.392}}},
    {4.3e-06,   // Fine Sand
     {{-100, 2.3331e-11}, {-74.737, 6.5889e-11}, {-55.081, 2.217e-10}, {-35.708, 9.2069e-10}, {-24.211, 3.1693e-09},
      {-11.579, 4.9902e-08}, {-5.2632, 2.376e-06}, {0, 4.3e-06}, {5, 4.33e-06}, {20, 4.5e-06}},
     {{-100, 0.184}, {-79.155, 0.18686}, {-60.509, 0.19023}, {-40.943, 0.19641}, {-21.137, 0.20705}, {-10.19, 0.2434},
      {-7.3054, 0.28454}, {-4, 0.34}, {0, 0.347}, {5, 0.34705}, {10, 0.3471}, {20, 0.3472}}},
    {2.5e-07,   // Silt
     {{-100, 1.5487e-11}, {-81.053, 4.4957e-11}, {-67.925, 1.3175e-10}, {-55.789, 4.6432e-10}, {-43.158, 2.404e-09},
      {-30.526, 4.1544e-08}, {-23.459, 1.6187e-07}, {-11.579, 2.3539e-07}, {0, 2.5e-07}, {7.3684, 2.5e-07},
      {13.684, 2.5e-07}, {20, 2.5e-07}},
     {{-100, 0.061326}, {-72.5, 0.073465}, {-50, 0.094}, {-36.8, 0.144}, {-29.2, 0.245}, {-26.5, 0.313},
      {-16.774, 0.36452}, {-9.031, 0.37424}, {0, 0.38}, {5, 0.3805}, {10, 0.381}, {20, 0.382}}},
    {5.8e-08,   // Silt Loam
     {{-100, 1.9921e-12}, {-74.737, 5.851e-12}, {-54.295, 3.0519e-11}, {-36.842, 2.9585e-10}, {-24.211, 4.2453e-09},
      {-17.895, 1.9198e-08}, {-11.579, 4.2397e-08}, {0, 5.8e-08}, {7.3684, 5.8e-08}, {13.684, 5.8e-08},
      {20, 5.8e-08}},
     {{-100, 0.061047}, {-62.974, 0.075189}, {-33.622, 0.12028}, {-26.2, 0.1663}, {-22.4, 0.2234}, {-18.6, 0.2806},
      {-14.3, 0.3377}, {-6.867, 0.38099}, {0, 0.39}, {5, 0.3905}, {10, 0.391}, {20, 0.392}}},
    {1.5e-08,   // Sandy Clayey
     {{-100, 8.7178e-13}, {-73.611, 1.1849e-11}, {-49.474, 2.1984e-10}, {-31.155, 2.0301e-09}, {-17.895, 9.0541e-09},
      {0, 1.5e-08}, {7.3684, 1.5e-08}, {13.684, 1.5e-08}, {20, 1.5e-08}},
     {{-100, 0.159}, {-70, 0.17905}, {-50, 0.20348}, {-30, 0.261}, {-20, 0.317}, {-10.726, 0.34348}, {0, 0.35},
      {5, 0.3505}, {10, 0.351}, {20, 0.352}}},
    {8.4e-09,   // Clayey Silt
     {{-100, 9.2588e-13}, {-87.368, 2.4578e-12}, {-74.737, 1.6183e-11}, {-62.105, 1.1719e-10}, {-49.474, 8.1438e-10},
      {-36.842, 2.8442e-09}, {-24.211, 5.5242e-09}, {-11.579, 7.5051e-09}, {0, 8.3608e-09}, {7.3684, 8.3608e-09},
      {13.684, 8.3608e-09}, {20, 8.3608e-09}},
     {{-100, 0.21209}, {-80, 0.22051}, {-60, 0.25209}, {-49.565, 0.29415}, {-40, 0.33672}, {-27.392, 0.37977},
      {-19.558, 0.3947}, {-6.0154, 0.40681}, {0, 0.409}, {5, 0.4095}, {10, 0.41}, {20, 0.411}}},
};

// A soil of the distributor edition: permeability, saturated and residual water content,
// the van Genuchten a and n of both functions, and the functions of the water content
// (conductivity, then suction).
struct DistributorSoil {
    double permeability, saturated, residual, a, n;
    // Unlike in SoilKind, x is the water content in both lists, so the second gives suction over
    // water content and not the other way round.
    std::initializer_list<SoilPoint> conductivity, suction;
};

// Codes 1 to 10, again the index plus one. The conductivity values are relative, none above 1, and
// their points do not share one direction: those of Sand run from high water content to low, those
// of Fine Sand from low to high.
const DistributorSoil distributorSoils[] = {
    {1.2e-05, 0.365, 0, 5.748, 1.629,   // Sand
     {{0.36, 1}, {0.313, 0.92}, {0.274, 0.651}, {0.24, 0.385}, {0.218, 0.275}, {0.217, 0.212}, {0.198, 0.0944},
      {0.16, 0.0101}, {0.101, 0.000997}},
     {{0.0045, 6.5629}, {0.0048, 5.0594}, {0.0467, 3.692}, {0.0935, 2.304}, {0.1173, 1.598}, {0.1427, 1.0845},
      {0.159, 0.6355}, {0.171, 0.443}, {0.2149, 0.2718}, {0.2865, 0.1657}, {0.3299, 0.1061}, {0.3554, 0.0101}}},
    {2.084e-4, 0.3, 0, 5.22, 5.678,   // Toyoura Sand
     {{0.296, 0.968}, {0.296, 0.637}, {0.286, 0.304}, {0.272, 0.252}, {0.247, 0.197}, {0.234, 0.197}, {0.207, 0.162},
      {0.201, 0.129}, {0.193, 0.107}, {0.167, 0.946}, {0.145, 0.849}, {0.068, 0.557}, {0.03, 0.324}},
     {{0.0048, 0.3752}, {0.0065, 0.4429}, {0.0275, 0.2701}, {0.0575, 0.2612}, {0.1012, 0.2418}, {0.1393, 0.2038},
      {0.1831, 0.1821}, {0.2429, 0.134}, {0.2786, 0.1013}, {0.3048, 0.0419}}},
    {4e-05, 0.41, 0, 6.32, 1.405,   // Fine Sand
     {{0.0693, 1}, {0.1464, 0.392}, {0.2368, 0.22}, {0.2915, 0.111}, {0.3006, 0.0351}, {0.3303, 0.0196},
      {0.3957, 0.0021}},
     {{0.0693, 6.8166}, {0.1464, 1.7326}, {0.2368, 0.8806}, {0.2915, 0.2925}, {0.3006, 0.1592}, {0.3303, 0.1636},
      {0.3957, 0.077}}},
    {2e-05, 0.565, 0.221, 1.47, 6.656,   // Sandy Soil
     {{0.565, 1}, {0.335, 0.038}, {0.283, 0.0021}},
     {{0.205, 2.2348}, {0.2198, 1.6678}, {0.2684, 1.1089}, {0.326, 0.7797}, {0.511, 0.5578}, {0.5572, 0.001}}},
    {4.5e-05, 0.76, 0.218, 1.15, 1.487,   // Kanto Loam
     {{0.737, 1}, {0.612, 0.254}, {0.536, 0.0525}, {0.497, 0.00492}},
     {{0.477, 3.464}, {0.5402, 2.37}, {0.6031, 1.259}, {0.7384, 0.2207}}},
    {1.81e-06, 0.697, 0.426, 1.65, 3.22,   // AlluvialSoil
     {{0.328, 0.0355}, {0.271, 0.0019}},
     {{0.4399, 2.2967}, {0.4892, 1.121}, {0.6079, 0.5614}, {0.6907, 0.001}}},
    {5e-05, 0.535, 0.078, 4.76, 1.248,   // Clayey Soil
     {{0.437, 0.00329}},
     {{0.334, 2.1924}, {0.3436, 1.6664}, {0.3663, 1.106}, {0.4305, 0.5448}, {0.4963, 0.105}, {0.5271, 0.001}}},
    {1e-06, 0.6, 0.128, 1.67, 3.116,   // Shirasu
     {{0.459, 1}, {0.397, 0.732}, {0.25, 0.0345}, {0.174, 0.00117}},
     {{0.1421, 3.2843}, {0.2482, 1.0863}, {0.4587, 0.5367}, {0.5814, 0.2146}, {0.589, 0.1057}, {0.5904, 0.001}}},
    {9e-05, 0.348, 0.075, 1.11, 2.08,   // Masado 1
     {{0.348, 1}, {0.302, 0.6859}, {0.258, 0.4011}, {0.25, 0.2633}, {0.226, 0.1831}, {0.213, 0.1593}, {0.19, 0.05446},
      {0.167, 0.03571}, {0.173, 0.01932}, {0.16, 0.01503}, {0.165, 0.004678}},
     {{0.348, 0.01}, {0.273, 0.07}, {0.257, 0.11}, {0.243, 0.12}, {0.213, 0.16}, {0.18, 0.19}, {0.165, 0.22},
      {0.14, 0.28}, {0.116, 0.52}, {0.106, 0.77}, {0.1, 1.12}}},
    {0.00031, 0.517, 0.199, 1.02, 2.13,   // Masado 2
     {{0.517, 1}, {0.436, 0.2851}, {0.361, 0.1091}, {0.326, 0.06893}, {0.317, 0.03786}, {0.313, 0.02595},
      {0.311, 0.01317}, {0.308, 0.008738}, {0.303, 0.005113}},
     {{0.46, 0.0594}, {0.436, 0.0874}, {0.406, 0.1154}, {0.368, 0.1469}, {0.345, 0.1678}, {0.296, 0.2517},
      {0.227, 0.8007}, {0.227, 0.9231}}},
};

// The one built-in soil of the pre- and post-processor edition (code 9): moisture content
// against relative conductivity, then against suction.
const SoilKind preAndPostSoil = {1e-7,
                                 {{0, 0}, {0.1, 0.05}, {0.2, 0.2}, {0.25, 0.4}, {0.3, 1}},
                                 {{0.2, -100}, {0.2, -10}, {0.22, -3}, {0.3, 0}}};
// Codes are read by edition: in the distributor table 9 is Masado 1.
constexpr int16_t preAndPostBuiltInSoil = 9;

// The extra soil values the template keeps by edition.
const PairField preAndPostSoilPairs[] = {
    &PropertyParameters::voidRatio, &PropertyParameters::specificStorage, &PropertyParameters::maxCapillaryHead,
    &PropertyParameters::unitWeight, &PropertyParameters::specificWeight, &PropertyParameters::moistureContent};
const PairField distributorSoilPairs[] = {&PropertyParameters::specificStorage,
                                          &PropertyParameters::residualWaterContent,
                                          &PropertyParameters::saturatedWaterContent, &PropertyParameters::seepageAngle};

// Fluids and solids of the flow edition in kN, m, s and degrees: viscosity (m²/s), unit
// weight (kN/m³), specific heat (m²/s² per degree) and thermal conductivity (kN/s per degree).
struct FluidKind {
    double viscosity, unitWeight, specificHeat, conductivity;
};
// Codes 1 to 6 by position. These are not yet model values: setFluidMaterialDefaults converts them
// when they are used.
const FluidKind fluids[] = {
    {1.3e-6, 9.8, 4182, 0.000591},       // Water
    {1.8e-5, 0.01268, 1460, 2.514e-5},   // Air
    {1e6, 76.54, 490, 0.036},            // Steel
    {1e6, 16.66, 910, 0.205},            // Aluminum
    {1e6, 13.33, 1000, 0.00023},         // Plastic
    {1e6, 6.37, 1800, 4e-5},             // Wood
};

bool hasSoilFunctions(const PropertySet* set) {
    return set && set->conductivityFunction && set->waterContentFunction;
}

// The record is copied byte for byte into storage the target already has. This is right only while
// SoilFunctionRecord is plain data; a pointer owned by it would end up shared between two sets.
void copyFunction(const SoilFunctionRecord* from, SoilFunctionRecord* to) {
    if (from && to) std::memcpy(to, from, sizeof *to);
}

void copyPairs(const PropertySet* from, PropertySet* to, std::initializer_list<PairField> fields) {
    for (PairField field : fields) {
        (to->parameters.*field)[0] = (from->parameters.*field)[0];
        (to->parameters.*field)[1] = (from->parameters.*field)[1];
    }
}

void copySoilValues(const PropertySet* from, PropertySet* to) {
    copyFunction(from->conductivityFunction, to->conductivityFunction);
    copyFunction(from->waterContentFunction, to->waterContentFunction);
    to->choiceFlag = from->choiceFlag;
    to->drainageFlag = from->drainageFlag;
    copyPairs(from, to, {&PropertyParameters::conductivityX, &PropertyParameters::conductivityY,
                         &PropertyParameters::conductivityZ});
}

// Both function records are made with the set, so copySoilValues does not skip a function for lack
// of a target. Calling this makes the pointer non-null, which the fillers read as a finished
// template, so a caller has to fill the record straight away.
PropertySet* templateRecord() {
    if (!userDefinedSoilSet) {
        userDefinedSoilSet = allocateArray<PropertySet>(1);
        userDefinedSoilSet->conductivityFunction = allocateArray<SoilFunctionRecord>(1);
        userDefinedSoilSet->waterContentFunction = allocateArray<SoilFunctionRecord>(1);
    }
    return userDefinedSoilSet;
}

// With keepPoints the stored points and their count stay, but the switches are still set and a and
// n go back to 1 and 2.
void fillFunction(SoilFunctionRecord* f, uint8_t inUse, std::initializer_list<SoilPoint> points, bool keepPoints) {
    f->inUse = inUse;
    f->byEquation = 0;
    f->a = 1.0;
    f->n = 2.0;
    if (keepPoints) return;
    int16_t count = 0;
    for (const SoilPoint& p : points) {
        // Points past the record's capacity are dropped without notice; pointCount then equals the
        // limit.
        if (count >= soilFunctionPointLimit) break;
        f->points[count][0] = p.x;
        f->points[count][1] = p.y;
        ++count;
    }
    f->pointCount = count;
}

void setPermeability(PropertySet* set, double k) {
    PropertyParameters& p = set->parameters;
    p.conductivityX[0] = p.conductivityY[0] = p.conductivityZ[0] = k;
}

// The template copy of "User Defined"; without a template the window's current set
// becomes one.
void takeUserDefinedSoil(PropertySet* set, bool preAndPost) {
    // With no template to copy from, the values of the set stay as they are. saveSoilTemplate does
    // nothing if the chosen set lacks a function record, so there may still be no template
    // afterwards.
    if (!userDefinedSoilSet) {
        saveSoilTemplate(currentPropertySet ? currentPropertySet : set);
        return;
    }
    copySoilValues(userDefinedSoilSet, set);
    if (preAndPost)
        for (PairField field : preAndPostSoilPairs) {
            (set->parameters.*field)[0] = (userDefinedSoilSet->parameters.*field)[0];
            (set->parameters.*field)[1] = (userDefinedSoilSet->parameters.*field)[1];
        }
}

// A code outside the table, other than the user-defined one, keeps its points and permeability and
// only has its switches, a and n reset. For code 2 the index is 1: Sand, with permeability 5.4e-05
// and 13 points per function, as far as the record has room.
void setStandardSoilDefaults(PropertySet* set) {
    int16_t code = set->materialModel;
    if (code == userDefinedSoil) {
        takeUserDefinedSoil(set, false);
        return;
    }
    set->choiceFlag = 1;
    bool known = code >= 1 && code <= (int16_t)(sizeof standardSoils / sizeof standardSoils[0]);
    const SoilKind* soil = known ? &standardSoils[code - 1] : nullptr;
    fillFunction(set->conductivityFunction, 1, soil ? soil->conductivity : std::initializer_list<SoilPoint>{}, !soil);
    fillFunction(set->waterContentFunction, 0, soil ? soil->waterContent : std::initializer_list<SoilPoint>{}, !soil);
    if (soil) setPermeability(set, soil->permeability);
}

// Only code 9 brings points and permeability; a different code, unless user-defined, keeps those
// it has, yet still receives the six values below. Both functions are switched off here, while the
// other two editions switch conductivity on.
void setPreAndPostSoilDefaults(PropertySet* set) {
    if (set->materialModel == userDefinedSoil) {
        takeUserDefinedSoil(set, true);
        return;
    }
    set->choiceFlag = 1;
    bool builtIn = set->materialModel == preAndPostBuiltInSoil;
    fillFunction(set->conductivityFunction, 0, preAndPostSoil.conductivity, !builtIn);
    fillFunction(set->waterContentFunction, 0, preAndPostSoil.waterContent, !builtIn);
    PropertyParameters& p = set->parameters;
    p.voidRatio[0] = 0.3;
    p.specificStorage[0] = 1.0;
    p.maxCapillaryHead[0] = 0.1;
    p.unitWeight[0] = 1.8;
    p.specificWeight[0] = 2.3;
    p.moistureContent[0] = 0.3;
    if (builtIn) setPermeability(set, preAndPostSoil.permeability);
}

// The switches are set before the range test, so an unknown code gets them too, while its points,
// permeability, a and n stay as they were.
void setDistributorSoilDefaults(PropertySet* set) {
    int16_t code = set->materialModel;
    if (code == userDefinedSoilDistributor) {
        takeUserDefinedSoil(set, false);
        return;
    }
    set->choiceFlag = 1;
    SoilFunctionRecord* k = set->conductivityFunction;
    SoilFunctionRecord* theta = set->waterContentFunction;
    k->inUse = 1;
    k->byEquation = 0;
    theta->inUse = 0;
    theta->byEquation = 0;
    if (code < 1 || code > (int16_t)(sizeof distributorSoils / sizeof distributorSoils[0])) return;
    const DistributorSoil& soil = distributorSoils[code - 1];
    setPermeability(set, soil.permeability);
    PropertyParameters& p = set->parameters;
    p.specificStorage[0] = 0.0;
    p.seepageAngle[0] = 0.0;
    p.saturatedWaterContent[0] = soil.saturated;
    p.residualWaterContent[0] = soil.residual;
    fillFunction(k, 1, soil.conductivity, false);
    fillFunction(theta, 0, soil.suction, false);
    // This must follow the two fillFunction calls, which set a to 1 and n to 2. For code 5, Kanto
    // Loam, both functions end with a at 1.15 and n at 1.487.
    k->a = theta->a = soil.a;
    k->n = theta->n = soil.n;
}

// The factor that turns a value of the given force and length exponents from kN and m
// into the model's units (the model keeps seconds and degrees as they are).
double modelUnitFactor(int forcePower, int lengthPower) {
    // The sizes are those of the model's units in kN and m. With centimetres the length size is
    // 0.01, so a value in m²/s is multiplied by 0.01 to the power -2, or 10000: the viscosity of
    // water, 1.3e-6, becomes 0.013. With kN and centimetres a unit weight is multiplied by 0.01
    // cubed, and 9.8 becomes 9.8e-6.
    double force = getRoundedForceUnitSize(currentUnitSystem.forceUnit);
    double length = getLengthUnitSize(currentUnitSystem.lengthUnit);
    return std::pow(force, -forcePower) * std::pow(length, -lengthPower);
}

}  // namespace

int16_t userDefinedSoilMaterial() { return isDistributorVariant() ? userDefinedSoilDistributor : userDefinedSoil; }

void freeUserDefinedSoilSet() {
    // The pointer is cleared because templateRecord and the fillers take non-null to mean a usable
    // template; a stale one would be used after it was freed.
    freePropertySet(userDefinedSoilSet);
    userDefinedSoilSet = nullptr;
}

// A set without both functions leaves the earlier template as it is. The extra fields of an
// edition are stored on top of the common values.
void saveSoilTemplate(const PropertySet* set) {
    if (!hasSoilFunctions(set)) return;
    PropertySet* t = templateRecord();
    copySoilValues(set, t);
    if (isPreAndPostProcessingVariant())
        for (PairField field : preAndPostSoilPairs) copyPairs(set, t, {field});
    if (isDistributorVariant())
        for (PairField field : distributorSoilPairs) copyPairs(set, t, {field});
}

// Only the first entry of each pair is kept. As the record is shared with soils, this overwrites
// the unit weight and the three conductivities that saveSoilTemplate may have stored there.
void saveFluidTemplate(const PropertySet* set) {
    if (!set) return;
    PropertySet* t = templateRecord();
    t->choiceFlag = set->choiceFlag;
    for (PairField field : {&PropertyParameters::viscosity, &PropertyParameters::unitWeight,
                            &PropertyParameters::specificHeat, &PropertyParameters::conductivityX,
                            &PropertyParameters::conductivityY, &PropertyParameters::conductivityZ})
        (t->parameters.*field)[0] = (set->parameters.*field)[0];
}

void restoreUserDefinedTemplate() {
    int16_t code = userDefinedSoilMaterial();
    // Searching from the end makes the last user-defined soil in the table win; if there is none,
    // the template stays as it is.
    for (int32_t i = attributeSetTables.propertySetCount - 1; i >= 0; --i) {
        const PropertySet* set = attributeSetTables.propertySetTable[i];
        if (set->materialModel == code && hasSoilFunctions(set)) {
            saveSoilTemplate(set);
            return;
        }
    }
}

// Sets without both function records are left untouched, which lets the fillers write through the
// two pointers without testing them. The pre- and post-processor edition is tested first and so
// prevails if both variants report true.
void setSoilDefaults(PropertySet* set) {
    if (!hasSoilFunctions(set)) return;
    if (isPreAndPostProcessingVariant()) setPreAndPostSoilDefaults(set);
    else if (isDistributorVariant()) setDistributorSoilDefaults(set);
    else setStandardSoilDefaults(set);
}

void setFluidMaterialDefaults(PropertySet* set) {
    if (!set) return;
    set->choiceFlag = 1;
    PropertyParameters& p = set->parameters;
    int16_t code = set->materialModel;
    if (code == userDefinedFluid) {
        // Unlike for soils, the set itself and not the window's current one becomes the first
        // template.
        if (!userDefinedSoilSet) {
            saveFluidTemplate(set);
            return;
        }
        // Template values come from a property set and not from the table, so they are copied
        // without a unit factor.
        const PropertyParameters& t = userDefinedSoilSet->parameters;
        p.viscosity[0] = t.viscosity[0];
        p.unitWeight[0] = t.unitWeight[0];
        p.specificHeat[0] = t.specificHeat[0];
        p.conductivityX[0] = t.conductivityX[0];
        p.conductivityY[0] = t.conductivityY[0];
        p.conductivityZ[0] = t.conductivityZ[0];
        return;
    }
    if (code < 1 || code > (int16_t)(sizeof fluids / sizeof fluids[0])) return;
    const FluidKind& f = fluids[code - 1];
    // The exponents are those of the units in the table: m²/s is (0, 2) and kN/m³ is (1, -3). In
    // kN/s per degree no length is left, so the conductivity depends on the force unit alone.
    // Codes outside the table have already returned with their values kept.
    p.viscosity[0] = f.viscosity * modelUnitFactor(0, 2);
    p.unitWeight[0] = f.unitWeight * modelUnitFactor(1, -3);
    p.specificHeat[0] = f.specificHeat * modelUnitFactor(0, 2);
    p.conductivityX[0] = p.conductivityY[0] = p.conductivityZ[0] = f.conductivity * modelUnitFactor(1, 0);
}

// Makes the values now in the set the template, replacing the earlier ones, so that the next set
// given the user-defined code is filled from them. False means that neither the set nor the
// template was changed.
bool markPropertySetUserDefined(PropertySet* set) {
    if (!set) return false;
    if (analysisSettings.analysisFamily == analysisFluid) {
        set->materialModel = userDefinedFluid;
        saveFluidTemplate(set);
        return true;
    }
    if (analysisSettings.analysisFamily != analysisSeepage || !hasSoilFunctions(set)) return false;
    set->materialModel = userDefinedSoilMaterial();
    saveSoilTemplate(set);
    return true;
}
