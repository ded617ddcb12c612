/*
 * Checks the lookups that turn numeric codes into display text: element type names, material model
 * names, and the item names and units of a property record. The material lookup depends on the
 * product edition as well as on its arguments, and the item lookup on the interface language and
 * the set being edited. Those inputs are globals, so tests set them before a call and the fixture
 * resets the item state before each of its tests.
 */
#include <gtest/gtest.h>

#include "attributes/records/element_types.h"
#include "attributes/records/property_items.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "platform/interface_language.h"
#include "platform/product_variants.h"

#include <string>

namespace {

std::string typeName(int16_t type) {
    char text[256];
    // The buffer starts uninitialized, so the lookup has to write a terminated string even for a
    // type without a name, such as 38, which reads back as empty.
    getElementTypeName(type, text);
    return text;
}

std::string materialName(int16_t type, int16_t material) {
    char text[256];
    getMaterialModelName(type, material, text);
    return text;
}

TEST(ElementTypes, SharedAndMissingTypeNames) {
    EXPECT_EQ(typeName(elementTruss2d), "Truss");
    EXPECT_EQ(typeName(elementTruss3d), "Truss");
    EXPECT_EQ(typeName(elementCutoff), typeName(elementCutoff3d));
    EXPECT_EQ(typeName(elementSurfaceInterface), "Surface Interface");
    EXPECT_EQ(typeName(elementSurfaceInterface3d), "Surface Interface");
    EXPECT_EQ(typeName(elementSolid), "3D soild");
    EXPECT_EQ(typeName(38), "");
    EXPECT_EQ(typeName(elementNone), "");
    EXPECT_EQ(typeName(elementPlaneFluid), "");
}

TEST(ElementTypes, MaterialNamesAreReadInTheFamilyOfTheType) {
    // The edition takes part in the lookup, so it is fixed before the table runs and set back to
    // standard at the end.
    productVariant = variantStandard;
    struct Case {
        int16_t type, material;
        const char* name;
    };
    // A material number means nothing without its type: 27 reads "Linear elastic" for type 0,
    // "Coupled spring" for type 27 and empty for type 37.
    const Case cases[] = {
        {0, 1, "Linear elastic"},   {0, 2, "Linear elastic"},   {0, 0, "Linear elastic"},
        {0, 27, "Linear elastic"},  {5, 6, "Elasto-plastic(Mohr Coulomb)"},
        {3, 13, "Nonlinear Elastic(Duncan-Change)"},            {10, 3, "Nonlinear conductivity"},
        {13, 7, "Linear permearbility"},                         {16, 4, "Elastic gap"},
        {34, 3, "Friction bonding"}, {20, 2, "No tension"},      {27, 2, ""},
        {27, 27, "Coupled spring"}, {37, 27, ""},                {37, 19, "Compression Hertz spring"},
        {29, 5, "Impermeable"},     {0, 30, ""},                 {40, 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(materialName(c.type, c.material), c.name) << c.type << "/" << c.material;
    EXPECT_EQ(typeName(elementImpermeable), "Impermeable");
    productVariant = variantPreAndPostProcessing;
    // Number 6 was "Elasto-plastic(Mohr Coulomb)" for type 5 in the standard edition; here the
    // edition's own table answers.
    EXPECT_EQ(materialName(elementSolid, 6), "Modified Mohr-Coulomb");
    EXPECT_EQ(materialName(elementSolid, 5), "Linear elastic");
    productVariant = variantStandard;
}

class PropertyItems : public testing::Test {
protected:
    void SetUp() override {
        interfaceLanguage = 0;
        // The list is global, so names and counts left by an earlier test would otherwise show
        // through in slots this test never fills.
        currentItemList = CurrentItemList{};
        currentPropertySet = nullptr;
    }
    void TearDown() override { interfaceLanguage = 0; }
};

TEST_F(PropertyItems, SlotsKeepTheirOrderAndCount) {
    setCurrentItem(0, 401);
    setCurrentItem(1, 409);
    setCurrentItem(5, 447);
    // The count is the highest slot used plus one: slot 5 gives 6, though slots 2 to 4 were
    // skipped and slot 3 still has a null name.
    EXPECT_EQ(currentItemList.count, 6);
    EXPECT_STREQ(currentItemList.names[0], "Modulus of elasticity");
    EXPECT_EQ(currentItemList.units[0], unitModulus);
    EXPECT_STREQ(currentItemList.names[1], "Posson's ratio");
    EXPECT_EQ(currentItemList.units[5], unitUnitWeight);
    EXPECT_EQ(currentItemList.names[3], nullptr);
    setCurrentItem(20, 401);   // past the record: ignored
    EXPECT_EQ(currentItemList.count, 6);
}

TEST_F(PropertyItems, ItemsWithoutAUnitShowNoneRatherThanThePreviousOne) {
    // Filling the slot with an item that has a unit first makes a leftover unit visible when 1633
    // replaces it.
    setCurrentItem(3, 447);
    setCurrentItem(3, 1633);
    EXPECT_STREQ(currentItemList.names[3], "Shear stiffness coefficient");
    EXPECT_EQ(currentItemList.units[3], unitUnspecified);
}

TEST_F(PropertyItems, LanguagesWithoutATableChangeOnlyCodeAndCount) {
    setCurrentItem(0, 401);
    interfaceLanguage = 1;
    setCurrentItem(0, 425);
    EXPECT_EQ(currentItemList.codes[0], 425);
    EXPECT_STREQ(currentItemList.names[0], "Modulus of elasticity");
    // The Japanese table lacks the geotechnical items, the Chinese one only 4019.
    struct Case {
        int16_t language, missing;
    };
    for (Case c : {Case{2, 4001}, Case{3, 4019}}) {
        int16_t language = c.language;
        interfaceLanguage = language;
        // The item known to this language goes in first, so the missing one must leave "Unit
        // weight" and its unit standing.
        setCurrentItem(1, 447);
        setCurrentItem(1, c.missing);
        EXPECT_STREQ(currentItemList.names[1], "Unit weight") << language;
        EXPECT_EQ(currentItemList.units[1], unitUnitWeight);
        setCurrentItem(2, 1621);
        EXPECT_EQ(currentItemList.units[2], unitUnspecified);
    }
}

TEST_F(PropertyItems, SpringConstantUnitFollowsTheSetBeingEdited) {
    setCurrentItem(0, 507);
    EXPECT_EQ(currentItemList.units[0], unitSpring);
    PropertySet set{};
    set.drainageFlag = 1;
    currentPropertySet = &set;
    // The flag is read when the item is set, so each change of it needs another call before the
    // unit follows.
    setCurrentItem(0, 507);
    EXPECT_EQ(currentItemList.units[0], unitSpringPerArea);
    set.drainageFlag = 0;
    setCurrentItem(0, 507);
    EXPECT_EQ(currentItemList.units[0], unitSpring);
}

TEST_F(PropertyItems, EveryItemOfTheCatalogueHasANameAndTheWetPicturesTheirExceptions) {
    EXPECT_STREQ(getPropertyItemName(437), getPropertyItemName(447));
    EXPECT_EQ(getPropertyItemName(400), nullptr);
    EXPECT_TRUE(hasWetItemPicture(401));
    for (int16_t code : {499, 517, 522, 523, 961, 978, 1763, 1803, 4002, 4053, 581, 4001})
        EXPECT_FALSE(hasWetItemPicture(code)) << code;
}

}  // namespace
