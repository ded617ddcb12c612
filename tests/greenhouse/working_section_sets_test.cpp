// The section tool's working sets: found or made for the members edited, compared field by
// field, dropped when no member carries them and merged into an earlier equal set.
#include <gtest/gtest.h>

#include "tests/greenhouse/fresh_house.h"

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_set_records.h"
#include "greenhouse/working_section_sets.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "shell/fresh_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

class WorkingSectionSets : public ::testing::Test {
protected:
    void SetUp() override {
        startFreshModel();
        startAfresh();
        simpleArchHouse = 1;
        regenerateGreenhouseModel(4);
    }
    void TearDown() override { startAfresh(); }
    static PropertySet* setOf(const Curve* c) { return c->lineElements[0]->propertySet; }
    static PropertySet* rafterSet() { return memberKindSets[rafterSetEntry]; }
    // Two rafter pieces of different frames: the left walls of frames 0 and 1.
    static Curve* wallOfFrame(int16_t frame) { return greenhouseFrames.frameMembers[leftWallList][frame]; }
    static void give(Curve* c, PropertySet* set) {
        for (int32_t k = 0; k < c->lineElementCount; ++k) c->lineElements[k]->propertySet = set;
    }
    static void setPipe(PropertySet* set, double d, double t) {
        set->sectionValues[0] = set->sectionValues[1] = d;
        set->sectionValues[2] = t;
    }
};

TEST_F(WorkingSectionSets, AFixedSetIsCopiedAndAWorkingSetOnlyTheSelectionCarriesIsTakenAsItIs) {
    Curve* a = wallOfFrame(0);
    Curve* b = wallOfFrame(1);
    ASSERT_EQ(setOf(a), rafterSet());
    const int16_t before = attributeSetTables.propertySetCount;
    PropertySet* w = findOrCreateWorkingSectionSet({a});
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w, rafterSet());
    EXPECT_EQ(indexOfPropertySet(w), before) << "appended behind the fixed sets";
    EXPECT_TRUE(propertySetsMatch(w, rafterSet())) << "a copy of the rafter's section and steel";
    give(a, w);
    EXPECT_EQ(findOrCreateWorkingSectionSet({a}), w);
    // Carried by b too, which is not selected: editing it would reach b, so a new one.
    give(b, w);
    PropertySet* w2 = findOrCreateWorkingSectionSet({a});
    EXPECT_NE(w2, w);
    EXPECT_TRUE(propertySetsMatch(w2, w));
    EXPECT_EQ(findOrCreateWorkingSectionSet({a, b}), w);
}

TEST_F(WorkingSectionSets, SetsDifferingInShapeTypeMaterialModelOrAnyDimensionNeverMatch) {
    PropertySet* base = findOrCreateWorkingSectionSet({wallOfFrame(0)});
    ASSERT_NE(base, nullptr);
    setPipe(base, 31.8, 1.5);
    struct Case {
        const char* what;
        std::function<void(PropertySet*)> change;
        bool match;
    } cases[] = {
        {"same", [](PropertySet*) {}, true},
        {"within 1e-6", [](PropertySet* s) { s->sectionValues[0] += 5e-7; }, true},
        {"name", [](PropertySet* s) { s->name[0] = 'X'; }, false},
        {"shape code", [](PropertySet* s) { s->sectionShape = 10; }, false},
        {"element type", [](PropertySet* s) { s->elementType = elementTruss3d; }, false},
        {"material model", [](PropertySet* s) { s->materialModel = 1; }, false},
        {"diameter", [](PropertySet* s) { s->sectionValues[0] += 2e-6; }, false},
        {"second dimension", [](PropertySet* s) { s->sectionValues[1] = 20; }, false},
        {"wall", [](PropertySet* s) { s->sectionValues[2] = 1.2; }, false},
        {"fourth dimension", [](PropertySet* s) { s->sectionValues[3] = 1; }, false},
        {"modulus", [](PropertySet* s) { s->parameters.modulusX[0] *= 1.01; }, false},
        {"yield", [](PropertySet* s) { s->parameters.tensileStrength[0] += 1; }, false},
    };
    for (const Case& c : cases) {
        PropertySet* other = findOrCreateWorkingSectionSet({wallOfFrame(1)});
        std::memcpy(other->name, base->name, sizeof other->name);
        other->elementType = base->elementType, other->materialModel = base->materialModel;
        other->sectionShape = base->sectionShape, other->sectionLengthUnit = base->sectionLengthUnit;
        std::copy(base->sectionValues, base->sectionValues + 6, other->sectionValues);
        other->parameters = base->parameters;
        c.change(other);
        EXPECT_EQ(propertySetsMatch(base, other), c.match) << c.what;
    }
    EXPECT_FALSE(propertySetsMatch(base, nullptr));
    EXPECT_FALSE(propertySetsMatch(nullptr, base));
}

// Frame 0's wall edited to 31.8 x 1.5 in one session, frame 1's in another: one set carries
// both after the merge. A working set edited back to the rafter's section goes into "Rafter";
// one no member carries leaves the table; another size stays.
TEST_F(WorkingSectionSets, EqualWorkingSetsMergeIntoTheFirstAndUnusedOnesLeave) {
    const int16_t fixedCount = attributeSetTables.propertySetCount;
    Curve* a = wallOfFrame(0);
    Curve* b = wallOfFrame(1);
    Curve* c = wallOfFrame(2);
    PropertySet* first = findOrCreateWorkingSectionSet({a});
    setPipe(first, 31.8, 1.5);
    give(a, first);
    mergeDuplicateSectionSets();
    ASSERT_EQ(attributeSetTables.propertySetCount, fixedCount + 1);
    PropertySet* second = findOrCreateWorkingSectionSet({b});
    ASSERT_NE(second, first);
    setPipe(second, 31.8, 1.5);
    give(b, second);
    PropertySet* back = findOrCreateWorkingSectionSet({c});
    give(c, back);   // the rafter's own section and steel
    findOrCreateWorkingSectionSet({c});   // made and never given
    PropertySet* other = findOrCreateWorkingSectionSet({wallOfFrame(3)});
    setPipe(other, 25.4, 1.5);
    give(wallOfFrame(3), other);
    mergeDuplicateSectionSets();
    EXPECT_EQ(attributeSetTables.propertySetCount, fixedCount + 2);
    EXPECT_EQ(setOf(a), first);
    EXPECT_EQ(setOf(b), first);
    EXPECT_EQ(setOf(c), rafterSet());
    EXPECT_EQ(setOf(wallOfFrame(3)), other);
    EXPECT_EQ(indexOfPropertySet(first), fixedCount);
    EXPECT_EQ(indexOfPropertySet(other), fixedCount + 1);
    EXPECT_TRUE(memberKindSetsInTable());
    // The merged set's pipe: area pi t (2R - t) of 31.8 x 1.5 mm, in m2.
    const double r = 31.8 / 2, t = 1.5, pi = std::acos(-1.0);
    EXPECT_NEAR(first->parameters.sectionArea[0], pi * t * (2 * r - t) * 1e-6, 1e-12);
}

TEST_F(WorkingSectionSets, APipesDimensionsComeInTheHousesSectionUnit) {
    PropertySet* set = findOrCreateWorkingSectionSet({wallOfFrame(0)});
    set->sectionLengthUnit = 0;   // metres
    setPipe(set, 0.048, 0.0015);
    double d = 0, t = 0;
    houseSetup.sectionUnit = 0;
    getPipeSectionDimensions(set, &d, &t);
    EXPECT_DOUBLE_EQ(d, 0.048);
    EXPECT_DOUBLE_EQ(t, 0.0015);
    houseSetup.sectionUnit = 2;   // millimetres
    getPipeSectionDimensions(set, &d, &t);
    EXPECT_NEAR(d, 48, 1e-9);
    EXPECT_NEAR(t, 1.5, 1e-9);
}

}  // namespace
