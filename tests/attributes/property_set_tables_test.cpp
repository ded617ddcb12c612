#include <gtest/gtest.h>

#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "model/element_type_codes.h"
#include "tests/attributes/attribute_model.h"

#include <cstring>

namespace {

class PropertySetTable : public AttributeModel {};

void rename(PropertySet* set, const char* name) { snprintf(set->name, sizeof set->name, "%s", name); }

TEST_F(PropertySetTable, NewSetsAreNamedAgainstTheFirstTable) {
    PropertySet* a = createPropertySet(1, 1);
    PropertySet* b = createPropertySet(1, 1);
    PropertySet* c = createPropertySet(1, 1);
    EXPECT_STREQ(a->name, "P1");
    EXPECT_STREQ(b->name, "P2");
    EXPECT_STREQ(c->name, "P3");
    rename(c, "P10");
    EXPECT_STREQ(createPropertySet(1, 1)->name, "P4");
    // The first set of the second field is number 1, and P1 and P10 of the first table take "P1".
    PropertySet* second = createSecondFieldPropertySet(13, 1);
    EXPECT_STREQ(second->name, "P1A");
    EXPECT_EQ(attributeSetTables.secondFieldPropertySetCount, 1);
    EXPECT_EQ(attributeSetTables.propertySetCount, 4);
    EXPECT_EQ(attributeSetTables.propertySetTable[3]->elementType, elementPlaneStrain);
}

TEST_F(PropertySetTable, ColoursTakeTheFirstFreePaletteEntryThenCycle) {
    for (int i = 0; i < 17; ++i) {
        PropertySet* set = createPropertySet(1, 1);
        int entry = i < 16 ? i : 16 % 16;
        SCOPED_TRACE(i);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(set->colour[k], propertySetPalette[entry][k]);
    }
    // A set whose colour lies within 32 of entry 0 in every component takes it away.
    releasePropertySets();
    PropertySet* first = createPropertySet(1, 1);
    first->colour[0] = 63 + 32, first->colour[1] = 191 - 32, first->colour[2] = 255;
    PropertySet* next = createPropertySet(1, 1);
    EXPECT_EQ(next->colour[0], propertySetPalette[1][0]);
    first->colour[0] = 63 + 33;
    EXPECT_EQ(createPropertySet(1, 1)->colour[0], propertySetPalette[0][0]);
}

TEST_F(PropertySetTable, GrowsWhenTheCountReachesTheLastSlot) {
    attributeSetTables.propertySetTable = static_cast<PropertySet**>(releaseBlock(attributeSetTables.propertySetTable));
    attributeSetTables.propertySetCapacity = 0;
    for (int i = 0; i < 99; ++i) createPropertySet(1, 1);
    EXPECT_EQ(attributeSetTables.propertySetCapacity, 100);
    createPropertySet(1, 1);
    EXPECT_EQ(attributeSetTables.propertySetCapacity, 199);
    EXPECT_EQ(attributeSetTables.propertySetCount, 100);
    for (int32_t i = 100; i < attributeSetTables.propertySetCapacity; ++i)
        ASSERT_EQ(attributeSetTables.propertySetTable[i], nullptr) << i;
}

TEST_F(PropertySetTable, CondensingParksAndUndoRestoresTheNumberedOrder) {
    PropertySet* a = createPropertySet(1, 1);
    PropertySet* b = createPropertySet(1, 1);
    PropertySet* c = createPropertySet(1, 1);
    currentPropertySet = savedCurrentPropertySet = a;

    condensePropertySetTable();   // every keepFlag clear, nothing links the sets
    EXPECT_EQ(attributeSetTables.propertySetCount, 0);
    EXPECT_EQ(attributeSetTables.propertySetTable[0], a);
    EXPECT_EQ(attributeSetTables.propertySetTable[1], b);
    EXPECT_EQ(attributeSetTables.propertySetTable[2], c);
    EXPECT_TRUE(restorePropertySetTableOrder());
    ASSERT_EQ(attributeSetTables.propertySetCount, 3);
    EXPECT_EQ(attributeSetTables.propertySetTable[0], a);
    EXPECT_EQ(attributeSetTables.propertySetTable[2], c);
    EXPECT_EQ(currentPropertySet, a);
    EXPECT_EQ(a->unassignedFlag, 1);

    b->keepFlag = 1;
    condensePropertySetTable();
    ASSERT_EQ(attributeSetTables.propertySetCount, 1);
    EXPECT_EQ(attributeSetTables.propertySetTable[0], b);
    EXPECT_EQ(b->number, 1);   // numbers are the positions before the condensation
    EXPECT_TRUE(restorePropertySetTableOrder());
    EXPECT_EQ(attributeSetTables.propertySetTable[0], a);
    EXPECT_EQ(attributeSetTables.propertySetTable[1], b);
    EXPECT_EQ(attributeSetTables.propertySetTable[2], c);
    EXPECT_FALSE(restorePropertySetTableOrder());

    // A new set reuses the first parked record and frees the others.
    condensePropertySetTable();
    ASSERT_EQ(attributeSetTables.propertySetCount, 1);
    PropertySet* parkedFirst = attributeSetTables.propertySetTable[1];
    parkedFirst->materialLocalAxes[0] = 0.6;
    parkedFirst->materialLocalAxes[5] = -0.8;
    PropertySet* reused = createPropertySet(5, 1);
    EXPECT_EQ(reused, parkedFirst);
    EXPECT_EQ(reused->elementType, elementSolid);
    // The new set does not inherit the parked one's material axes, which a save would keep.
    for (double value : reused->materialLocalAxes) EXPECT_EQ(value, 0.0);
    EXPECT_EQ(attributeSetTables.propertySetCount, 2);
    EXPECT_EQ(attributeSetTables.propertySetTable[2], nullptr);
}

// A stage that still links a set keeps it in the table: parking it would leave the
// stage pointing at a record the next creation frees.
TEST_F(PropertySetTable, SetsLinkedFromAnyStageSurviveCondensation) {
    makeStages(2);
    PropertySet* earlier = createPropertySet(1, 1);
    PropertySet* later = createPropertySet(1, 1);
    PropertySet* unused = createPropertySet(1, 1);
    Element* e = element({node(0, 0), node(1, 0), node(0, 1)}, nullptr);
    surfaceWith({e});
    ASSERT_NE(e->stagePropertySets, nullptr);
    e->stagePropertySets[0] = earlier;
    e->stagePropertySets[1] = later;
    e->propertyUndoSlot = unused;

    condensePropertySetTable();
    ASSERT_EQ(attributeSetTables.propertySetCount, 2);
    EXPECT_EQ(attributeSetTables.propertySetTable[0], earlier);
    EXPECT_EQ(attributeSetTables.propertySetTable[1], later);
    EXPECT_EQ(attributeSetTables.propertySetTable[2], unused);

    createPropertySet(1, 1);   // takes over the parked record ...
    EXPECT_EQ(e->propertyUndoSlot, nullptr);   // ... and the link that still pointed at it
    EXPECT_EQ(e->stagePropertySets[0], earlier);
    EXPECT_EQ(e->stagePropertySets[1], later);
}

TEST_F(PropertySetTable, ClearingRemovesEverySetAndEveryLink) {
    makeStages(2);
    PropertySet* set = createPropertySet(1, 1);
    currentPropertySet = set;
    Element* e = element({node(0, 0), node(1, 0), node(0, 1)}, set);
    surfaceWith({e});
    e->stagePropertySets[1] = set;
    analyse({e});
    createPropertySet(1, 1);
    condensePropertySetTable();   // the unlinked set is parked; it goes as well
    clearAllPropertySets();
    EXPECT_EQ(attributeSetTables.propertySetCount, 0);
    EXPECT_EQ(attributeSetTables.propertySetTable[0], nullptr);
    EXPECT_EQ(attributeSetTables.propertySetTable[1], nullptr);
    EXPECT_EQ(e->propertySet, nullptr);
    EXPECT_EQ(e->stagePropertySets, nullptr);
    EXPECT_EQ(currentPropertySet, nullptr);
    EXPECT_EQ(modelTables.elementCount, 0);
}

// The objects searched follow the set's element type.
TEST_F(PropertySetTable, TheCurrentSetIsSoughtAmongTheObjectsOfItsType) {
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    Node* c = node(0, 1);
    PropertySet* surfaceSet = createPropertySet(1, 1);
    PropertySet* curveSet = createPropertySet(8, 1);
    PropertySet* volumeSet = createPropertySet(5, 1);
    PropertySet* impermeable = createPropertySet(29, 1);
    Element* face = element({a, b, c}, surfaceSet);
    surfaceWith({face});
    Curve* curve = createLineCurveBetween(a, b);
    appendCurve(curve);
    curve->lineElements[0]->propertySet = curveSet;

    struct Case {
        PropertySet* set;
        int16_t dimension;
        bool assigned;
    };
    const Case cases[] = {{surfaceSet, 2, true}, {curveSet, 2, true}, {volumeSet, 3, false},
                          {impermeable, 2, false}, {impermeable, 3, false}};
    for (const Case& k : cases) {
        analysisSettings.analysisDimension = k.dimension;
        currentPropertySet = k.set;
        EXPECT_EQ(isCurrentPropertySetAssigned(), k.assigned) << k.set->elementType;
    }
    // An impermeable set on a surface element counts in 2-D only.
    face->propertySet = impermeable;
    currentPropertySet = impermeable;
    analysisSettings.analysisDimension = 2;
    EXPECT_TRUE(isCurrentPropertySetAssigned());
    analysisSettings.analysisDimension = 3;
    EXPECT_FALSE(isCurrentPropertySetAssigned());
    // A truss set given to a surface element is not sought there.
    face->propertySet = curveSet;
    curve->lineElements[0]->propertySet = nullptr;
    currentPropertySet = curveSet;
    updateCurrentSetUnassignedFlag();
    EXPECT_EQ(curveSet->unassignedFlag, 1);
}

TEST_F(PropertySetTable, AStagedElementCarriesTheSetsOfAllItsStages) {
    makeStages(3);
    PropertySet* set = createPropertySet(1, 1);
    Element* e = element({node(0, 0), node(1, 0), node(0, 1)}, nullptr);
    surfaceWith({e});
    e->stagePropertySets[2] = set;
    currentPropertySet = set;
    EXPECT_TRUE(elementCarriesPropertySet(set, e));
    EXPECT_TRUE(isCurrentPropertySetAssigned());
    markPropertySetsInUse();
    EXPECT_EQ(set->inUseFlag, 0);   // only the own links count as in use
    analysisSettings.staged = 0;
    EXPECT_FALSE(elementCarriesPropertySet(set, e));
    EXPECT_FALSE(isCurrentPropertySetAssigned());
}

TEST_F(PropertySetTable, LinksAreSavedAndPutBack) {
    PropertySet* first = createPropertySet(1, 1);
    PropertySet* second = createPropertySet(1, 1);
    Element* e = element({node(0, 0), node(1, 0), node(0, 1)}, first);
    surfaceWith({e});
    saveElementPropertyLinks();
    e->propertySet = second;
    restoreElementPropertyLinks();
    EXPECT_EQ(e->propertySet, first);
    resetAllMaterialModelsToLinear();
    second->materialModel = 5;
    resetAllMaterialModelsToLinear();
    EXPECT_EQ(second->materialModel, 1);
}

TEST_F(PropertySetTable, CutoffAndSeepageInterfaceLinksAreProtectedInCoupledFieldPasses) {
    PropertySet* cutoff = createPropertySet(24, 1);
    PropertySet* plane = createPropertySet(1, 1);
    analysisSettings.coupled = 1;
    analysisSettings.analysisFamily = analysisSeepage;
    EXPECT_TRUE(isProtectedSeepageSet(&cutoff));
    EXPECT_TRUE(isProtectedSeepageSet(&seepageInterfaceSets[2]));
    EXPECT_FALSE(isProtectedSeepageSet(&plane));
    analysisSettings.analysisFamily = analysisStructural;
    EXPECT_FALSE(isProtectedSeepageSet(&cutoff));
    analysisSettings.coupled = 0;
}

// In a coupled model an assignment also sets what the other pass sees of the element:
// interfaces pass the water through the built-in seepage interface of their kind (a cut-off
// already there stays), members have no seepage part, and a cut-off assigned in the seepage
// pass stands on a structural interface, found or made. A staged model gives every stage the
// same; an uncoupled or heat-coupled model keeps the link as it was.
TEST_F(PropertySetTable, ACoupledAssignmentGivesTheOtherPassItsMatchingSet) {
    struct Case {
        const char* name;
        int16_t fieldKind;   // of the coupled model, kindNone for none
        int16_t type;        // of the assigned set
        int16_t before;      // type of the element's link to the other pass, -1 none
        int16_t after;       // type of the link afterwards, -1 none
    } cases[] = {
        {"volume interface", elementVolumeSeepage, elementVolumeInterface, elementVolumeSeepage, elementSeepage3dInterface},
        {"surface interface in space", elementVolumeSeepage, elementSurfaceInterface3d, -1, elementSeepageSurfaceInterface},
        {"plane interface", elementPlaneSeepage, elementSurfaceInterface, elementPlaneSeepage, elementSeepageInterface},
        {"line interface", elementPlaneSeepage, elementLineInterface, -1, elementSeepageLineInterface},
        {"joint", elementPlaneSeepage, elementJoint, -1, -1},
        {"interface over a cut-off", elementVolumeSeepage, elementVolumeInterface, elementCutoff3d, elementCutoff3d},
        {"truss", elementPlaneSeepage, elementTruss2d, elementPlaneSeepage, -1},
        {"shell", elementVolumeSeepage, elementShell, elementVolumeSeepage, -1},
        {"solid", elementVolumeSeepage, elementSolid, elementVolumeSeepage, elementVolumeSeepage},
        {"interface of a heat model", elementVolumeHeat, elementVolumeInterface, elementVolumeHeat, elementVolumeHeat},
        {"interface, uncoupled", kindNone, elementVolumeInterface, elementVolumeSeepage, elementVolumeSeepage},
    };
    for (bool staged : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (staged ? ", staged" : ""));
            TearDown();
            SetUp();
            if (staged) makeStages(2);
            useAnalysis(elementPlaneStrain, c.fieldKind);
            PropertySet* other = c.before < 0 ? nullptr : createSecondFieldPropertySet(c.before, 1);
            Element* e = element({node(0, 0), node(1, 0), node(0, 1)}, nullptr);
            surfaceWith({e});
            e->secondFieldPropertySet = other;
            currentPropertySet = createPropertySet(c.type, 1);
            assignCurrentPropertySet(e);
            EXPECT_EQ(e->propertySet, currentPropertySet);
            const PropertySet* link = e->secondFieldPropertySet;
            EXPECT_EQ(link ? link->elementType : -1, c.after);
            if (link && isSeepageInterfaceType(link->elementType)) {
                EXPECT_EQ(link, seepageInterfaceSets[link->elementType - elementSeepageInterface]); }
            if (staged && link != other) {
                ASSERT_NE(e->stageSecondFieldPropertySets, nullptr);
                for (int16_t s = 0; s < stageTables.stageCount; ++s)
                    EXPECT_EQ(e->stageSecondFieldPropertySets[s], link);
            }
        }
    }
}

TEST_F(PropertySetTable, ACutoffAssignedInTheSeepagePassStandsOnAStructuralInterfaceFoundOrMade) {
    // The seepage pass is current: its sets are in the first table, the structural ones in
    // the second.
    useAnalysis(elementSolid, elementVolumeSeepage);
    ASSERT_EQ(analysisSettings.coupled, 1);
    createSecondFieldPropertySet(elementSolid, 1);
    PropertySet* cutoff = createPropertySet(elementCutoff3d, 1);
    currentPropertySet = cutoff;
    Element* a = element({node(0, 0), node(1, 0), node(0, 1)}, nullptr);
    Element* b = element({node(1, 1), node(1, 0), node(0, 1)}, nullptr);
    surfaceWith({a, b});
    assignCurrentPropertySet(a);
    ASSERT_NE(a->secondFieldPropertySet, nullptr);
    EXPECT_EQ(a->secondFieldPropertySet->elementType, elementVolumeInterface);
    EXPECT_EQ(attributeSetTables.secondFieldPropertySetCount, 2);
    // The next element takes the interface made for the first.
    assignCurrentPropertySet(b);
    EXPECT_EQ(b->secondFieldPropertySet, a->secondFieldPropertySet);
    EXPECT_EQ(attributeSetTables.secondFieldPropertySetCount, 2);
    // An interface already behind the element stays.
    PropertySet* own = createSecondFieldPropertySet(elementVolumeInterface, 1);
    b->secondFieldPropertySet = own;
    assignCurrentPropertySet(b);
    EXPECT_EQ(b->secondFieldPropertySet, own);
}

}  // namespace
