// The family and material lists of the property window. The geotechnical module's
// structural sets take its own fixed lists.
#include "attributes/records/property_lists.h"

#include "attributes/records/soil_defaults.h"
#include "exchange/geotechnical_property_lists.h"
#include "exchange/outside_solvers.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "platform/product_variants.h"

#include <cstddef>
#include <initializer_list>

// Builds the element family and material lists for an analysis and converts between element types
// and family numbers. Each list is made in two steps: a bool array indexed by family or material
// code is filled from the analysis settings, the edition and the outside solver, then the entries
// switched on are copied in a fixed display order up to the caller's capacity. Entries carry their
// own code, so a choice does not depend on its position in the list. The geotechnical edition
// takes its lists from elsewhere, except for seepage. This option lets dynamic structural analyses
// offer family 21.
uint8_t hertzSpringOption = 1;

namespace {

// Families by number; a family's text may depend on the analysis.
const char* familyText(int16_t family) {
    switch (family) {
    case 1: return "Plane / Surface";
    case 2: return "Solid";
    case 3: return "Truss";
    // The same test in elementTypeForFamily decides which element type this family stands for, so
    // text and type change together.
    case 4: return analysisSettings.activeAnalysisKind == elementAxisymmetric ? "Axisymmetric Shell" : "Frame";
    case 5: return "Line Interface";
    case 6: return "Surface Interface";
    case 7: return "Volume Interface";
    case 8: return "Joint Interface";
    case 9: return "Beam Interface";
    case 10: return "Slip Bar";
    case 11: return "Slip Frame";
    case 12: return "Embedded Bar";
    case 13: return "Embedded Frame";
    case 14: return "Anchor Rod";
    case 15: return "Plane Heat";
    case 16: return "Volume Heat";
    case 17: return "Line Heat";
    case 18: return "Seepage";
    case 19: return "Cutoff";
    case 20: return "Spring";
    case 21: return "Hertz Spring";
    case 22: return analysisSettings.analysisFamily == analysisHeat ? "Insulation" : "Impermeable";
    case 23: return "Plane Fluid";
    case 24: return "Volume Fluid";
    case 25: return "Property Layer";
    // Families 26 to 29, which getElementFamilyNumber returns for types 30 to 33, have no text and
    // get the empty one.
    default: return "";
    }
}

// Covers exactly the families in solverOrder of buildElementFamilyList; one added there needs a
// text here too, or it shows as a blank entry.
const char* outsideSolverFamilyText(int16_t family) {
    switch (family) {
    case 1: return analysisSettings.analysisDimension == 3 ? "Plate" : "Plane";
    case 2: return "3D Solid";
    case 3: return "rod";
    case 4: return analysisSettings.activeAnalysisKind == elementAxisymmetric ? "Axisymmetric Shell" : "Bar";
    case 5: return "Curve Joint";
    case 6: return "Surface Joint";
    case 7: return "Volume Joint";
    case 18: return "Seepage";
    case 19: return "Cutoff";
    default: return "";
    }
}

// The numbers index the array directly, so each must stay within the limit the array was sized
// with.
void switchOff(bool* offered, std::initializer_list<int> families) {
    for (int f : families) offered[f] = false;
}

// Works in two passes, first by analysis family and then by analysis kind, and the second pass
// mostly removes. Entry 0 is never written, so callers must not read it.
void computeOfferedElementFamilies(int16_t kind, bool* offered) {
    for (int f = 1; f <= elementFamilyLimit; ++f) offered[f] = true;
    switch (analysisSettings.analysisFamily) {
    case analysisStructural:
        switchOff(offered, {15, 16, 17, 13, 18, 22, 23, 24});
        offered[9] = true;
        // Family 21 needs both the option and a dynamic structural analysis; the kind switch below
        // can still remove it.
        offered[21] = hertzSpringOption && isDynamicStructural();
        break;
    case analysisHeat:
        for (int f = 1; f <= elementFamilyLimit; ++f) offered[f] = f == 15 || f == 16 || f == 17 || f == 19 || f == 22;
        break;
    case analysisSeepage:
        // Seepage keeps 18 and 22, and also 19 outside the pre- and post-processing edition.
        for (int f = 1; f <= elementFamilyLimit; ++f)
            offered[f] = f == 18 || (f == 19 && !isPreAndPostProcessingVariant()) || f == 22;
        break;
    case analysisFluid:
        for (int f = 1; f <= elementFamilyLimit; ++f) offered[f] = f == 23 || f == 24;
        break;
    default: break;
    }
    // The heat, seepage and fluid loops above have cleared family 25, so it is switched on again
    // here, before the kind switch removes it for the kinds that cannot take it.
    offered[25] = true;
    switch (kind) {
    // For a structural analysis of kind 0, what remains is 1, 3 to 6, 8 to 12, 14, 19, 20 and 25,
    // plus 21 when its condition above holds.
    case 0: case 1: switchOff(offered, {2, 7}); break;
    case 2: switchOff(offered, {2, 3, 5, 6, 7, 10, 11, 12, 13, 14}); break;
    case 3: switchOff(offered, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 25}); break;
    case 4: switchOff(offered, {2, 7, 25}); break;
    case 5:
        if (!isPreAndPostProcessingVariant()) {
            offered[6] = true;
        } else {
            switchOff(offered, {10, 11, 12, 13, 14});
            if (outsideSolverKind == outsideSolidConsolidation) {
                // Together with the line that drops 10 to 14, a structural analysis is left with
                // 2, 3 and 19 of the families in solverOrder.
                switchOff(offered, {1, 4, 5, 6, 7, 8, 9});
            } else {
                // These are set outright, so they are offered even if the first pass had removed
                // them.
                offered[5] = offered[6] = offered[7] = true;
                offered[8] = offered[9] = false;
            }
        }
        break;
    case 6: case 7: switchOff(offered, {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 19, 25}); break;
    case 8: case 9: switchOff(offered, {1, 2, 5, 6, 7, 10, 11, 12, 13, 14, 19, 25}); break;
    case 10: switchOff(offered, {16}); break;
    case 11: switchOff(offered, {16, 17}); break;
    case 21: switchOff(offered, {15, 16, 25}); break;
    case 24: switchOff(offered, {15, 25}); break;
    case 28: switchOff(offered, {16, 25}); break;
    case 30: case 31: case 32: case 33: switchOff(offered, {25}); break;
    // Of the two families the fluid pass leaves on, each fluid kind keeps its own: 51 keeps 23 and
    // 52 keeps 24.
    case 51: switchOff(offered, {24, 25}); break;
    case 52: switchOff(offered, {23, 25}); break;
    default: break;
    }
}

// The code is also the index into the offered array, so it must lie between 0 and
// materialModelLimit.
struct MaterialEntry {
    int16_t code;
    const char* text;
};

// Row order is display order in these tables. A row appears only when its code is switched on, and
// a code switched on without a row is silently left out.
const MaterialEntry continuumMaterials[] = {
    {1, "Linear"}, {3, "Elasto-plastic(Von Mises)"}, {5, "Elasto-plastic(Mohr Coulomb)"},
    {7, "Elasto-plastic(Tresca)"}, {9, "Elasto-plastic(Drucker Prager)"}, {11, "Elasto-plastic(Hoek-Brown)"},
    {12, "Elasto-plastic(Hoek-Brown Extended)"}, {13, "Nonlinear Elastic(Duncan-Chang)"},
    {14, "Nonlinear Elastic(Hyperelastic)"}, {15, "CamClay"}, {16, "Modified CamClay"}, {19, "Compression Only"},
    {21, "Tension Only"}, {23, "Nonlinear"}, {30, "External Libary"}};
// Up to 24, an even code is the thick form of the odd code just before it.
const MaterialEntry plateMaterials[] = {
    {1, "Linear"}, {2, "Linear:Thick"}, {3, "Elasto-plastic(Von Mises)"}, {4, "Elasto-plastic(Von Mises):Thick"},
    {5, "Elasto-plastic(Mohr Coulomb)"}, {6, "Elasto-plastic(Mohr Coulomb):Thick"}, {7, "Elasto-plastic(Tresca)"},
    {8, "Elasto-plastic(Tresca):Thick"}, {9, "Elasto-plastic(Drucker Prager)"},
    {10, "Elasto-plastic(Drucker Prager):Thick"}, {19, "Compression Only"}, {20, "Compression Only:Thick"},
    {21, "Tension Only"}, {22, "Tension Only:Thick"}, {23, "Nonlinear"}, {24, "Nonlinear:Thick"},
    {30, "External Libary"}};
const MaterialEntry memberMaterials[] = {{1, "Linear"}, {19, "Compression Only"}, {21, "Tension Only"},
                                         {23, "Elasto-plastic"}, {25, "Linear(Tapered)"},
                                         {26, "Elasto-plastic(Tapered)"}};
const MaterialEntry heatMaterials[] = {{1, "Linear"}, {3, "Nonlinear"}, {30, "External Library"}};
const MaterialEntry interfaceMaterials[] = {{1, "Linear interface"}, {2, "No tension slip"},
                                            {3, "No compression slip"}, {4, "Gap"}, {30, "External Library"}};
const MaterialEntry slipMaterials[] = {{1, "Linear bonding"}, {2, "Nonlinear bonding"}, {3, "Friction bonding"},
                                       {30, "External Library"}};
const MaterialEntry embeddedMaterials[] = {{1, "Linear"}, {2, "Nonlinear Bond"}, {3, "Elasto-plastic"}};
const MaterialEntry anchorMaterials[] = {{1, "Linear Elastic"}, {2, "Compression Only"}, {3, "Tension Only"},
                                         {4, "Elasto-plastic"}, {30, "External Library"}};
// A code has a meaning only together with its table: 3 is Duncan-Chang here but Von Mises in
// continuumMaterials. The rows are also not in code order, so 6 follows 9.
const MaterialEntry stressSolverMaterials[] = {
    {1, "Linear"}, {3, "Duncan-Chang"}, {5, "Mohr-Coulomb(Linear)"}, {7, "Mohr-Coulomb(Hyperbolic)"},
    {9, "Drucker-Prager"}, {6, "Elasto-plastic(Mohr-Coulomb)"}, {10, "Visco-elastic"}, {19, "No Tension"}};
const MaterialEntry planeConsolidationMaterials[] = {{1, "Linear"}, {3, "Elasto-(visco)plastic"}};
const MaterialEntry solidConsolidationMaterials[] = {{1, "Linear"}, {3, "Elasto-(visco)plastic"},
                                                     {5, "Elasto-plastic"}};
const MaterialEntry thickOrThinMaterials[] = {{1, "Thick or thin"}};
const MaterialEntry surfaceJointMaterials[] = {{1, "Surface Interface"}};
const MaterialEntry volumeJointMaterials[] = {{1, "Volume Interface"}};
const MaterialEntry noFlowMaterials[] = {{1, "No flow"}};
const MaterialEntry springMaterials[] = {{1, "Linear Spring"}, {19, "Compression Spring"}, {21, "Tension Spring"},
                                         {27, "Coupled Spring"}};
const MaterialEntry jointMaterials[] = {{1, "Linear interface"}, {23, "Nonlinear interface"}};
const MaterialEntry hertzMaterials[] = {{1, "Linear Hertz Spring"}};
// Lists shown whole, whatever the offered codes; their entries are codes 1, 2, 3 ...
const char* const soilMaterials[] = {"Uniform Sand", "Sand", "Fine Sand", "Silt", "Silt Loam", "Sandy Clayey",
                                     "Clayey Silt"};
// The position gives the code, so inserting or reordering texts changes the codes of the entries
// after them.
const char* const distributorSoilMaterials[] = {"Sand",        "Toyoura Sand", "Fine Sand", "Sandy Soil",
                                                "Kanto Loam",  "AlluvialSoil", "Clayey Soil", "Shirasu",
                                                "Masado 1",    "Masado 2"};
const char* const fluidMaterials[] = {"Water", "Air", "Steel", "Aluminum", "Plastic", "Wood", "User defined"};

void switchOn(bool* offered, std::initializer_list<int> codes) {
    for (int c : codes) offered[c] = true;
}

// Continuum sets of the pre- and post-processing edition take what the outside solver
// runs: the 3-D stress solver the materials of the model type of its project setup.
void offerOutsideSolverMaterials(bool* offered, bool nonlinear) {
    switch (outsideSolverKind) {
    case outsidePlaneStress:
        if (nonlinear) switchOn(offered, {6, 10, 19});
        break;
    case outsideSolidStress:
        // Model type 4 is the only one that offers two materials, 5 and 7; the others offer one at
        // most.
        switch (outsideSolverModelType) {
        case 0: case 1: offered[1] = true; break;
        case 2: offered[3] = true; break;
        case 3: offered[9] = true; break;
        case 4: switchOn(offered, {5, 7}); break;
        case 5: offered[6] = true; break;
        case 6: offered[10] = true; break;
        case 7: offered[19] = true; break;
        default: break;
        }
        break;
    // Code 5 is switched on for both solvers, but planeConsolidationMaterials has no row for it,
    // so the plane solver's list shows only 1 and 3.
    case outsidePlaneConsolidation: case outsideSolidConsolidation: switchOn(offered, {1, 3, 5}); break;
    default: break;
    }
}

// Marks the codes a type may use; which of them appear then depends on the table
// buildMaterialModelList picks. Soil and fluid types need no case here, because their lists are
// copied whole.
void computeOfferedMaterialModels(int16_t type, bool* offered) {
    for (int c = 0; c <= materialModelLimit; ++c) offered[c] = false;
    // Code 30 is on for every type, yet it shows only where the table has a row for it:
    // plateMaterials does, memberMaterials does not.
    offered[30] = true;
    bool nonlinear = isMaterialNonlinearStatic();
    bool prePost = isPreAndPostProcessingVariant();
    switch (type) {
    case 0: case 1: case 2: case 5:
        if (prePost) {
            offerOutsideSolverMaterials(offered, nonlinear);
            break;
        }
        offered[1] = true;
        // Continuum types read the setting itself rather than the local nonlinear, and code 23
        // joins only when the setting is off and the analysis is dynamic.
        if (analysisSettings.materialNonlinear) {
            switchOn(offered, {3, 5, 7, 9, 19, 21});
            // The two CamClay materials depend on the geotechnical setting as well as on material
            // nonlinearity.
            if (analysisSettings.geotechnical) switchOn(offered, {15, 16});
            switchOn(offered, {11, 13, 14});
            offered[12] = false;
        } else if (isDynamicStructural()) {
            offered[23] = true;
        }
        break;
    case 3: case 4:
        if (prePost) {
            offered[1] = true;
            break;
        }
        switchOn(offered, {1, 2});
        if (nonlinear) {
            // Codes 13 and 14 have no row in plateMaterials, so they do not reach the list.
            switchOn(offered, {3, 4, 5, 6, 7, 8, 9, 10, 19, 20, 21, 22, 13, 14});
            offered[11] = offered[12] = false;
        }
        break;
    case 22: offered[1] = true; break;
    case 18: case 19: offered[1] = true; if (nonlinear && !prePost) offered[2] = true; break;
    case 6: case 7:
        offered[1] = true;
        // Code 25, the linear tapered member, does not need a nonlinear analysis; its
        // elasto-plastic counterpart 26 does.
        if (!prePost) offered[25] = true;
        if (!prePost && nonlinear) switchOn(offered, {19, 21, 23, 26});
        break;
    case 8: case 9:
        offered[1] = true;
        if (!prePost) offered[25] = true;
        // Unlike types 6 and 7, these get neither 19 nor 21, so compression-only and tension-only
        // materials are not offered for them.
        if (!prePost && nonlinear) switchOn(offered, {23, 26});
        break;
    case 27: offered[1] = true; if (nonlinear) switchOn(offered, {19, 21, 27}); break;
    case 37: case 24: case 28: case 29: offered[1] = true; break;
    // Heat types follow their own heatNonlinear setting, not the structural one.
    case 10: case 11: case 12: case 21: offered[1] = true; if (analysisSettings.heatNonlinear) offered[3] = true; break;
    // Outside the pre- and post-processing edition, interfaces offer all four behaviours even in a
    // linear analysis.
    case 16: case 23: case 25: case 26:
        if (prePost) offered[1] = true;
        else switchOn(offered, {1, 2, 3, 4});
        break;
    case 35: case 36: offered[1] = true; if (nonlinear) offered[23] = true; break;
    case 20: offered[1] = true; if (nonlinear) switchOn(offered, {2, 3, 4}); break;
    case 17: case 34: offered[1] = true; if (nonlinear) switchOn(offered, {2, 3}); break;
    default: break;
    }
}

// Keeps the table's order and stops without notice when the capacity is reached. The result is the
// number of entries written, and 0 is a normal result when nothing is on.
int32_t copyOffered(const MaterialEntry* table, int32_t tableSize, const bool* offered, ListEntry* entries,
                    int32_t capacity) {
    int32_t count = 0;
    for (int32_t i = 0; i < tableSize && count < capacity; ++i)
        if (offered[table[i].code]) entries[count++] = ListEntry{table[i].code, table[i].text};
    return count;
}

// Takes the row count from the array type, so a table can gain rows without a count to keep in
// step.
template <size_t N>
int32_t copyOffered(const MaterialEntry (&table)[N], const bool* offered, ListEntry* entries, int32_t capacity) {
    return copyOffered(table, (int32_t)N, offered, entries, capacity);
}

// Numbers the entries from 1, so the third text gets code 3.
template <size_t N>
int32_t copyWhole(const char* const (&texts)[N], ListEntry* entries, int32_t capacity) {
    int32_t count = 0;
    for (size_t i = 0; i < N && count < capacity; ++i) entries[count++] = ListEntry{(int16_t)(i + 1), texts[i]};
    return count;
}

// The soils of the edition, then "User Defined" while the user-defined soil set exists.
int32_t buildSoilList(ListEntry* entries, int32_t capacity) {
    // With the ordinary soils, a user-defined set and enough capacity, the list has 7 + 1 = 8
    // entries.
    int32_t count = 0;
    if (isPreAndPostProcessingVariant()) {
        if (capacity > 0) entries[count++] = ListEntry{9, "User Defined"};
    } else if (isDistributorVariant()) {
        count = copyWhole(distributorSoilMaterials, entries, capacity);
    } else {
        count = copyWhole(soilMaterials, entries, capacity);
    }
    // The extra entry takes its code from userDefinedSoilMaterial(), not from its position, and is
    // dropped when the soils have already filled the list.
    if (userDefinedSoilSet && count < capacity) entries[count++] = ListEntry{userDefinedSoilMaterial(), "User Defined"};
    return count;
}

}  // namespace

// Both list builders ask this first, so families and materials always come from the same source.
// Seepage in the geotechnical edition uses the ordinary lists.
bool usesGeotechnicalLists() {
    return isGeotechnicalVariant() && analysisSettings.analysisFamily != analysisSeepage;
}

int32_t buildElementFamilyList(int16_t analysisKind, ListEntry* entries, int32_t capacity) {
    if (usesGeotechnicalLists()) return fillGeotechnicalElementTypeList(entries, capacity);
    // One more than the limit, because family numbers start at 1 and index the array directly.
    bool offered[elementFamilyLimit + 1];
    computeOfferedElementFamilies(analysisKind, offered);
    int32_t count = 0;
    if (isPreAndPostProcessingVariant()) {
        // The outside solvers take a few families only, under their own names; each entry
        // keeps its family number, so the families left out shift no choice.
        static const int16_t solverOrder[] = {1, 2, 3, 4, 5, 6, 7, 18, 19};
        for (int16_t family : solverOrder)
            if (offered[family] && count < capacity) entries[count++] = ListEntry{family, outsideSolverFamilyText(family)};
        return count;
    }
    // Display order, with the fluid families 23 and 24 placed after the plane and volume heat
    // ones. Each family from 1 to 25 stands here once; a new one stays invisible until it is added
    // here, and it needs a text in familyText as well.
    static const int16_t order[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 23, 24, 17, 18, 19, 20, 21, 22, 25};
    for (int16_t family : order)
        if (offered[family] && count < capacity) entries[count++] = ListEntry{family, familyText(family)};
    return count;
}

int32_t buildMaterialModelList(int16_t type, ListEntry* entries, int32_t capacity) {
    if (usesGeotechnicalLists()) return fillGeotechnicalMaterialModelList(type, entries, capacity);
    // The placeholder type must become the running analysis kind before the switches below, which
    // know only concrete types. The geotechnical list above receives it unresolved.
    if (type == elementAnalysisType) type = analysisSettings.activeAnalysisKind;
    bool offered[materialModelLimit + 1];
    computeOfferedMaterialModels(type, offered);
    // This edition replaces the tables of some types only. The rest go on to the ordinary switch
    // with the reduced codes: type 6 has just code 1 on from memberMaterials and shows a single
    // "Linear".
    if (isPreAndPostProcessingVariant()) {
        switch (type) {
        case 0: case 1: case 2: case 5: case 22: case 38: case 39: case 40: case 41: case 42: case 43: case 44:
        case 45: case 46: case 47: case 48: case 49: case 50:
            if (outsideSolverKind == outsidePlaneStress || outsideSolverKind == outsideSolidStress)
                return copyOffered(stressSolverMaterials, offered, entries, capacity);
            if (outsideSolverKind == outsidePlaneConsolidation)
                return copyOffered(planeConsolidationMaterials, offered, entries, capacity);
            if (outsideSolverKind == outsideSolidConsolidation)
                return copyOffered(solidConsolidationMaterials, offered, entries, capacity);
            // A continuum type gets no materials while none of these solvers is selected.
            return 0;
        case 3: case 4: return copyOffered(thickOrThinMaterials, offered, entries, capacity);
        case 16: case 25: return copyOffered(surfaceJointMaterials, offered, entries, capacity);
        case 23: case 26: return copyOffered(volumeJointMaterials, offered, entries, capacity);
        default: break;
        }
    }
    switch (type) {
    case 3: case 4: return copyOffered(plateMaterials, offered, entries, capacity);
    case 6: case 7: case 8: case 9: return copyOffered(memberMaterials, offered, entries, capacity);
    case 10: case 11: case 12: case 21: return copyOffered(heatMaterials, offered, entries, capacity);
    // Soil and fluid lists ignore the offered array, so switching codes on or off has no effect on
    // them.
    case 13: case 14: case 15: case 30: case 31: case 32: case 33: return buildSoilList(entries, capacity);
    case 16: case 23: case 25: case 26: return copyOffered(interfaceMaterials, offered, entries, capacity);
    case 17: case 34: return copyOffered(slipMaterials, offered, entries, capacity);
    case 18: case 19: return copyOffered(embeddedMaterials, offered, entries, capacity);
    case 20: return copyOffered(anchorMaterials, offered, entries, capacity);
    case 24: case 28: case 29: return copyOffered(noFlowMaterials, offered, entries, capacity);
    case 27: return copyOffered(springMaterials, offered, entries, capacity);
    case 35: case 36: return copyOffered(jointMaterials, offered, entries, capacity);
    case 37: return copyOffered(hertzMaterials, offered, entries, capacity);
    case 51: case 52: return copyWhole(fluidMaterials, entries, capacity);
    // A type that has no case in computeOfferedMaterialModels arrives here with only code 30 on,
    // so its list holds that one entry.
    default: return copyOffered(continuumMaterials, offered, entries, capacity);
    }
}

// Several types share one family, so the type cannot be recovered from the number alone;
// elementTypeForFamily needs the analysis kind as well. A result of 0 means no family, since the
// families start at 1.
int16_t getElementFamilyNumber(int16_t type) {
    switch (type) {
    case 0: case 1: case 2: case 3: case 4: return 1;
    case 5: return 2;
    case 6: case 7: return 3;
    case 8: case 9: case 22: return 4;
    case 25: return 5;
    case 16: case 26: return 6;
    case 23: return 7;
    case 35: return 8;
    case 36: return 9;
    case 17: return 10;
    case 34: return 11;
    case 18: return 12;
    case 19: return 13;
    case 20: return 14;
    case 10: case 11: return 15;
    case 12: return 16;
    case 21: return 17;
    case 13: case 14: case 15: return 18;
    case 24: case 28: return 19;
    case 27: return 20;
    case 37: return 21;
    case 29: return 22;
    case 51: return 23;
    case 52: return 24;
    case 80: return 25;
    // Types 30 to 33 become families 26 to 29, which elementTypeForFamily turns back into the same
    // types for kinds 13 to 15.
    case 30: case 31: case 32: case 33: return (int16_t)(type - 4);
    default: return 0;
    }
}

// Picks the element type a family stands for in the given analysis kind. The same family can
// differ between kinds: 6 gives type 16 for kinds 0 to 2 but 26 for kinds 3 to 5.
int16_t elementTypeForFamily(int16_t kind, int16_t family) {
    struct Pair {
        int16_t family, type;
    };
    auto lookUp = [&](std::initializer_list<Pair> pairs) -> int16_t {
        for (const Pair& p : pairs)
            if (p.family == family) return p.type;
        // A family without a pair falls back to the kind itself, so the caller gets a type even
        // for a family that the kind does not offer.
        return kind;
    };
    switch (kind) {
    case 0: case 1: case 2:
        return lookUp({{1, kind}, {3, 6}, {4, (int16_t)(kind == elementAxisymmetric ? elementAxisymmetricShell : elementFrame2d)},
                       {5, 25}, {6, 16}, {7, 23}, {8, 35}, {9, 36}, {10, 17}, {11, 34}, {12, 18}, {13, 19}, {14, 20},
                       {19, 24}, {20, 27}, {21, 37}, {22, 29}, {25, 80}});
    case 3: case 4: case 5:
        // Family 1 keeps a plate analysis on plates and gives shells otherwise, so a surface
        // element in a model of kind 5 becomes a shell.
        return lookUp({{1, (int16_t)(kind == elementPlate ? elementPlate : elementShell)}, {2, 5}, {3, 7}, {4, 9}, {5, 25},
                       {6, 26}, {7, 23}, {8, 35}, {9, 36}, {10, 17}, {11, 34}, {12, 18}, {13, 19}, {14, 20}, {19, 28},
                       {20, 27}, {21, 37}, {25, 80}});
    case 6: case 7: return lookUp({{3, kind}, {20, 27}, {21, 37}});
    case 8: case 22: return lookUp({{3, 6}, {4, 8}, {8, 35}, {9, 36}, {20, 27}, {21, 37}});
    case 9: return lookUp({{3, 7}, {4, 9}, {8, 35}, {9, 36}, {20, 27}, {21, 37}});
    case 10: case 11: case 12: case 21:
        // Family 15 stays axisymmetric only in an axisymmetric heat analysis, and family 19 takes
        // the 3-D cutoff only in volume heat.
        return lookUp({{15, (int16_t)(kind == elementAxisymmetricHeat ? elementAxisymmetricHeat : elementPlaneHeat)},
                       {16, 12}, {17, 21}, {19, (int16_t)(kind == elementVolumeHeat ? elementCutoff3d : elementCutoff)},
                       {22, 29}, {25, 80}});
    // Family 18 has no pair here on purpose of the fallback: kind 13 with family 18 simply returns
    // 13.
    case 13: case 14: return lookUp({{19, 24}, {22, 29}, {25, 80}, {26, 30}, {27, 31}});
    case 15: return lookUp({{19, 28}, {22, 29}, {25, 80}, {28, 32}, {29, 33}});
    default: return kind;
    }
}

// Gives 1 or 0 where the edition and its solver decide the state, and -1 where they do not: in
// other editions, or with a solver not named here.
int8_t materialListEnabledState(int16_t type) {
    if (!isPreAndPostProcessingVariant()) return -1;
    if (type == elementAnalysisType) type = analysisSettings.activeAnalysisKind;
    // For the two stress solvers the result is 1 only when a solid type meets the one model type
    // named here; the consolidation solvers below give 1 for any type.
    if (outsideSolverKind == outsidePlaneStress || outsideSolverKind == outsideSolidStress)
        return type == elementSolid && outsideSolverModelType == outsideModelMohrCoulombOrTresca ? 1 : 0;
    if (outsideSolverKind == outsidePlaneConsolidation || outsideSolverKind == outsideSolidConsolidation) return 1;
    return -1;
}
