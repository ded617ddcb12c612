/*
 * Checks what a newly created property set holds: its number of rows, its material and its default
 * values in the model's units. Most tests set the unit and analysis globals, call
 * createPropertySet with a type and a material, and read the set it returns. The globals, the
 * current set and the existing sets all influence the next creation, so the table-driven loops
 * that create sets release them before the next case. Where a test needs a template and a target
 * that creation would not pair, it calls initialiseStandardValues on a set from
 * allocatePropertySet.
 */
#include <gtest/gtest.h>

#include "attributes/records/parameter_item_lists.h"
#include "attributes/records/property_initial_values.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "tests/attributes/attribute_model.h"

#include <cmath>
#include <cstring>

namespace {

class NewPropertySets : public AttributeModel {};

// A new set of each element type gets the rows of its type and material and the
// default values converted into the model's units (here cm and MN).
TEST_F(NewPropertySets, ItemCountAndDefaultsByElementType) {
    // Each row uses one of the two kinds and gives -1 for the other. The type is separate from the
    // kind: a cutoff (24) or a joint (35) is created inside a plane strain or solid analysis.
    struct Case {
        const char* what;
        int16_t structuralKind, fieldKind;
        bool dynamic;
        int16_t type, material;
        int16_t itemCount;
    };
    // The counts depend on more than the type. Dynamic analysis adds two rows (plane stress 5 to
    // 7, cutoff 0 to 2), a joint has 3 rows in plane strain but 6 in a solid model, and an
    // interface has one more in plane stress than in plane strain.
    const Case cases[] = {
        {"plane stress", 0, -1, false, 0, 1, 5},
        {"plane stress, dynamic", 0, -1, true, 0, 1, 7},
        {"plane strain", 1, -1, false, 1, 1, 4},
        {"plane strain, Mohr-Coulomb", 1, -1, false, 1, 5, 10},
        {"solid", 5, -1, false, 5, 1, 4},
        {"plate, von Mises", 3, -1, false, 3, 3, 8},
        {"2-D truss", 6, -1, false, 6, 1, 4},
        {"2-D frame, dynamic", 8, -1, true, 8, 1, 7},
        {"3-D frame", 9, -1, false, 9, 1, 8},
        {"cutoff", 1, -1, false, 24, 1, 0},
        {"cutoff, dynamic", 1, -1, true, 24, 1, 2},
        {"joint, 2-D", 1, -1, false, 35, 1, 3},
        {"joint, 3-D", 5, -1, false, 35, 1, 6},
        {"interface, plane strain", 1, -1, false, 16, 1, 3},
        {"interface, plane stress", 0, -1, false, 16, 1, 4},
        {"spring with yield", 1, -1, false, 27, 27, 3},
        {"volume heat", -1, 12, false, 12, 1, 1},
        {"plane seepage", -1, 13, false, 13, 1, 1},
        {"axisymmetric shell", 22, -1, false, 22, 1, 5},
    };
    // Set before any set is created, because the defaults are converted at creation. Both units
    // differ from the m and kN in which the defaults are given, so a conversion left out would
    // show.
    currentUnitSystem.lengthUnit = 1;   // cm
    currentUnitSystem.forceUnit = 0;    // MN
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useAnalysis(c.structuralKind, c.fieldKind);
        analysisSettings.dynamic = c.dynamic;
        PropertySet* set = createPropertySet(c.type, c.material);
        EXPECT_EQ(set->itemCount, c.itemCount);
        EXPECT_EQ(set->materialModel, c.material);
        const PropertyParameters& p = set->parameters;
        EXPECT_DOUBLE_EQ(p.modulusX[0], 0.1);         // 1e6 x 0.01^2 / 1000
        // In kN and m this is 4e5, which equals 1e6 / (2 x (1 + 0.25)), the isotropic value for
        // the modulus and Poisson's ratio checked here; 4e5 x 0.01^2 / 1000 gives 0.04.
        EXPECT_DOUBLE_EQ(p.shearModulusXY[0], 0.04);
        EXPECT_DOUBLE_EQ(p.unitWeight[0], 1e-9);      // 1.0 x 0.01^3 / 1000
        EXPECT_EQ(p.poissonXY[0], 0.25);
        // Thickness and area stay at 1.0 although the length unit is cm: these defaults are plain
        // numbers that are not converted.
        EXPECT_EQ(p.thickness[0], 1.0);
        EXPECT_EQ(p.sectionArea[0], 1.0);
        EXPECT_EQ(p.thermalExpansion[0], 1e-5);
        // Conductivity, the permeability of the first soil ("Uniform Sand"), or the default.
        EXPECT_EQ(p.conductivityX[0], c.fieldKind == elementVolumeHeat ? 1.0 : c.fieldKind == elementPlaneSeepage ? 1e-4 : 1e-9);
        EXPECT_EQ(p.modulusX[1], 0.0);                // the second values wait until entered
        EXPECT_EQ(set->choiceFlag, 1);
        EXPECT_EQ(set->sectionShape, -1);
        EXPECT_EQ(set->sectionLengthUnit, 1);
        analysisSettings.dynamic = 0;
        // Neighbouring cases can share a type, as the two plane stress rows do. A set left over
        // from the first would become the template of the second and hide its defaults.
        releasePropertySets();
    }
}

// Counts of sets that are not isotropic, from the rows' own table.
TEST_F(NewPropertySets, OrthotropicAndOptionRows) {
    // The options are lambdas without captures, so they fit a plain function pointer; they change
    // the global settings when the loop calls them.
    struct Case {
        const char* what;
        int16_t structuralKind, fieldKind;
        int16_t type, material;
        uint8_t choiceFlag;
        void (*options)();
        int16_t itemCount;
    };
    // Compare with the isotropic counts above: orthotropic plane stress has 8 rows instead of 5,
    // and the two dynamic rows come on top to make 10. Plane strain grows from 4 to 7 with slope
    // stability and to 6 with visco-plasticity, seepage from 1 to 4.
    const Case cases[] = {
        {"plane stress, orthotropic", 0, -1, 0, 1, 0, [] {}, 8},
        {"plane stress, orthotropic, dynamic", 0, -1, 0, 1, 0, [] { analysisSettings.dynamic = 1; }, 10},
        {"solid, orthotropic, von Mises", 5, -1, 5, 3, 0, [] {}, 16},
        {"plane strain, slope stability", 1, -1, 1, 1, 1,
         [] { analysisSettings.geotechnical = 1, analysisSettings.geotechnicalMode = geotechnicalSlopeStability; }, 7},
        {"plane strain, visco-plastic", 1, -1, 1, 1, 1, [] { analysisSettings.viscoPlastic = 1; }, 6},
        {"volume heat, orthotropic, transient, destructive", -1, 12, 12, 1, 0,
         [] { analysisSettings.transient = 1, analysisSettings.destructive = 1; }, 9},
        {"seepage, orthotropic, settlement", -1, 13, 13, 1, 0,
         [] { analysisSettings.consolidationSettlement = 1; }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useAnalysis(c.structuralKind, c.fieldKind);
        c.options();
        PropertySet* set = createPropertySet(c.type, c.material);
        // Creation has already counted the rows with choiceFlag 1. Changing the flag does not
        // update itemCount, so the set has to be counted again.
        set->choiceFlag = c.choiceFlag;
        countPropertyItems(set);
        EXPECT_EQ(set->itemCount, c.itemCount);
        releasePropertySets();
        resetAnalysisSettings();
        analysisSettings.viscoPlastic = 0;
    }
    // A set of named values keeps its own count.
    PropertySet* named = createPropertySet(1, 30);
    // A new set of material 30 starts with no rows, so a recount that touched it would lose the
    // 12.
    named->itemCount = 12;
    countAllPropertyItems();
    EXPECT_EQ(named->itemCount, 12);
}

TEST_F(NewPropertySets, DefaultsFollowTheModelsUnits) {
    // Expected results for 1e6 kN/m2 and 1.0 kN/m3. Codes 2 and 2 mean N and mm, for example: 1e6
    // x 1000 x 0.001^2 = 1000, and 1.0 x 1000 x 0.001^3 = 1e-6.
    struct Case {
        int16_t force, length;
        double modulus, unitWeight;
    };
    // Forces in their rounded sizes: gravity taken as 10, so 1 tonf is 10 kN.
    const Case cases[] = {{1, 0, 1e6, 1.0},  {0, 1, 0.1, 1e-9},      {2, 2, 1000.0, 1e-6},
                          {3, 0, 1e5, 0.1},  {4, 1, 1e4, 1e-4},      {6, 3, 1e6 * 0.3048 * 0.3048 / 5.0,
                                                                       0.3048 * 0.3048 * 0.3048 / 5.0},
                          {9, 0, 1e6, 1.0}};   // an unknown code counts as kN
    for (const Case& c : cases) {
        currentUnitSystem.forceUnit = c.force;
        currentUnitSystem.lengthUnit = c.length;
        // The quotient is compared with 1 to get a relative tolerance. The expected values run
        // from 1e-9 to 1e6, and no single absolute tolerance would suit both ends.
        EXPECT_NEAR(toModelStress(1e6) / c.modulus, 1.0, 1e-12) << c.force << " " << c.length;
        EXPECT_NEAR(toModelUnitWeight(1.0) / c.unitWeight, 1.0, 1e-12) << c.force << " " << c.length;
    }
}

TEST_F(NewPropertySets, TheCurrentSetIsTheTemplateForUsableValues) {
    PropertySet* truss = createPropertySet(6, 1);
    truss->parameters.modulusX[0] = 2e-6;
    truss->parameters.sectionArea[0] = 1e-7;
    truss->parameters.springValues[4] = 55.0;
    truss->parameters.massDamping[0] = 0.3;
    truss->seventhSectionValue = 8.0;
    truss->sectionMode = 2;
    truss->sectionShape = 4;
    truss->linksInUse = 1;
    truss->itemFunctionLinks[2].words[2] = 1;
    truss->itemFunctionLinks[2].values[0] = 3.5;
    // Being current is not enough to be a template: the truss serves the next set of type 6, but
    // not the plane strain set created after it.
    currentPropertySet = truss;

    PropertySet* sameType = createPropertySet(6, 1);
    EXPECT_EQ(sameType->parameters.modulusX[0], 2e-6);   // above 1e-6: taken
    EXPECT_EQ(sameType->parameters.sectionArea[0], 1.0);   // 1e-7: the default stays
    EXPECT_EQ(sameType->seventhSectionValue, 8.0);
    EXPECT_EQ(sameType->sectionMode, 0);   // a freeform section is not shared
    EXPECT_EQ(sameType->sectionShape, -1);
    EXPECT_EQ(sameType->linksInUse, 1);
    EXPECT_EQ(sameType->itemFunctionLinks[2].values[0], 3.5);

    // A new set of another type takes its template among the sets of its own type: with
    // none, every value is a default.
    PropertySet* plane = createPropertySet(1, 1);
    EXPECT_EQ(plane->parameters.modulusX[0], toModelStress(1e6));
    EXPECT_EQ(plane->parameters.springValues[4], 0.0);
    // The default follows from Poisson's ratio as v / (1 - v), here 0.25 / 0.75 = 1/3.
    EXPECT_NEAR(plane->parameters.earthPressureAtRest[0], 0.25 / 0.75, 1e-15);
    // Given a template of another type, only what is taken over whatever the type comes.
    PropertySet* fromTruss = allocatePropertySet();
    // Type and material must be in place before the call, because the initialiser decides by them
    // what it takes from the template.
    fromTruss->elementType = elementPlaneStrain, fromTruss->materialModel = 1;
    initialiseStandardValues(truss, fromTruss);
    EXPECT_EQ(fromTruss->parameters.modulusX[0], toModelStress(1e6));
    EXPECT_EQ(fromTruss->parameters.sectionArea[0], 1.0);
    EXPECT_EQ(fromTruss->parameters.springValues[4], 55.0);
    EXPECT_EQ(fromTruss->parameters.massDamping[0], 0.3);
    EXPECT_EQ(fromTruss->seventhSectionValue, 0.0);
    freePropertySet(fromTruss);

    // Without a current set the last set of the type is the template.
    currentPropertySet = nullptr;
    // 0.3 differs from the default 0.25, so the new set can only have it from this one, the last
    // remaining set of type 1.
    plane->parameters.poissonXY[0] = 0.3;
    EXPECT_EQ(createPropertySet(1, 1)->parameters.poissonXY[0], 0.3);
}

TEST_F(NewPropertySets, InterfacesStartWithoutTensileStrength) {
    PropertySet* plane = createPropertySet(1, 1);
    EXPECT_DOUBLE_EQ(plane->parameters.tensileStrength[0], toModelStress(100.0));
    // With a current set whose strength is not zero, the loop also shows that an interface does
    // not pick the strength up from it.
    currentPropertySet = plane;
    // The sets are not released in between. Each type is listed once, so no earlier interface can
    // be the template of a later one.
    for (int16_t type : {elementSurfaceInterface, elementVolumeInterface, elementLineInterface,
                         elementSurfaceInterface3d, elementJoint, elementBeamInterface}) {
        PropertySet* interface = createPropertySet(type, 1);
        EXPECT_EQ(interface->parameters.tensileStrength[0], 0.0) << type;
    }
}

TEST_F(NewPropertySets, NamedValuesComeFromANamedValueTemplate) {
    // Material 30 marks a set of named values: its rows are rawValues with a name each, and
    // itemCount says how many are in use.
    PropertySet* named = createPropertySet(1, 30);
    EXPECT_EQ(named->itemCount, 0);
    named->itemCount = 2;
    named->parameters.rawValues[1] = 4.5;
    named->namedValueNames[1] = allocateArray<char>(8);
    std::strcpy(named->namedValueNames[1], "Alpha");
    PropertySet* copy = allocatePropertySet();
    copy->elementType = elementPlaneStrain, copy->materialModel = 30;
    initialiseStandardValues(named, copy);
    EXPECT_EQ(copy->itemCount, 2);
    EXPECT_EQ(copy->parameters.rawValues[1], 4.5);
    // With a shared pointer, renaming or releasing the name in one set would reach into the other.
    ASSERT_NE(copy->namedValueNames[1], nullptr);
    EXPECT_NE(copy->namedValueNames[1], named->namedValueNames[1]);   // its own copy
    EXPECT_STREQ(copy->namedValueNames[1], "Alpha");
    // The same target now becomes an ordinary material. The initialiser must also clear what the
    // earlier call left behind, or the set would keep a name for a row it no longer has.
    copy->materialModel = 1;
    initialiseStandardValues(named, copy);
    EXPECT_EQ(copy->namedValueNames[1], nullptr);
    freePropertySet(copy);
}

TEST_F(NewPropertySets, DefaultMaterials) {
    // Material 0 in the createPropertySet call below asks creation to choose; the material here is
    // the expected choice.
    struct Case {
        const char* what;
        void (*settings)();
        int16_t type;
        int16_t material;
    };
    const Case cases[] = {
        {"linear", [] {}, 1, 1},
        {"nonlinear plane strain", [] { analysisSettings.materialNonlinear = 1; }, 1, 3},
        {"nonlinear, slope stability", [] {
             analysisSettings.materialNonlinear = 1;
             analysisSettings.geotechnical = 1, analysisSettings.geotechnicalMode = geotechnicalSlopeStability;
         }, 5, 5},
        {"nonlinear interface", [] { analysisSettings.materialNonlinear = 1; }, 16, 2},
        {"nonlinear anchor", [] { analysisSettings.materialNonlinear = 1; }, 20, 4},
        {"nonlinear dynamic", [] { analysisSettings.materialNonlinear = 1, analysisSettings.dynamic = 1; }, 1, 1},
    };
    for (const Case& c : cases) {
        // The settings of a case add to what is there, so without the reset slope stability would
        // still be on for the interface and anchor cases.
        resetAnalysisSettings();
        c.settings();
        EXPECT_EQ(createPropertySet(c.type, 0)->materialModel, c.material) << c.what;
        // A remaining set of the same type would hand on its material, as checked below, and the
        // settings would no longer decide.
        releasePropertySets();
    }
    resetAnalysisSettings();
    // Another set of the type gives its material.
    PropertySet* first = createPropertySet(1, 1);
    // With linear settings the choice would be 1, so a 9 in the next set must come from this one.
    // Type 6 has no set to follow and gets 1.
    first->materialModel = 9;
    EXPECT_EQ(createPropertySet(1, 0)->materialModel, 9);
    EXPECT_EQ(createPropertySet(6, 0)->materialModel, 1);
}

}  // namespace
