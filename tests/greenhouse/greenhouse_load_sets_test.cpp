// The greenhouse load sets made from the definition: frame groups by tributary width,
// dead weight, front and side wind, snow, and the wind cases of every generator covering
// each roof curve once.
#include <gtest/gtest.h>

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/loads.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/region_table.h"
#include "model/model_tables.h"
#include "shell/fresh_model.h"
#include "greenhouse/sunshine_panel.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// These inputs give a pressure term 0.604 * 30 * 30 = 543.6, a width of 1.25 for an inner frame
// and 0.625 for an end frame; the expected loads below follow from them.
constexpr double spacing = 1.25, speed = 30, depth = 20;
constexpr double pi = 3.14159265358979323846;

// The definition, the load switches and the load set table are globals, so this fixture sets them
// before each test and clears tables and inputs after it.
class GreenhouseLoadSets : public testing::Test {
protected:
    // The resets come first because the later lines override single fields of a default house.
    // Regeneration comes last: it reads all these values and also fills the load set table, so
    // tests can inspect the sets without computing them again.
    void SetUp() override {
        startFreshModel();
        resetGreenhouseDefinition();
        houseSetup.houseVariant = 0, houseSetup.spanCount = 1, houseSetup.lengthUnit = 0, houseSetup.sectionUnit = 2;
        simpleArchHouse = 1;
        GreenhouseDefinition& d = greenhouseDefinition;
        // Five frames stand at four intervals, so the house is 4 * 1.25 = 5 long.
        d.rafterCount = 5, d.rafterInterval = spacing;
        deadWeightOn = 1, windLoadOn = 1, snowLoadOn = 1;
        // A direction of 0 makes front wind sets only; a test wanting side sets changes the
        // direction and recomputes.
        windSpeed = speed, snowDepth = depth, windDirection = 0;
        groundSupportKind = groundFixed;
        regenerateGreenhouseModel(4);
    }
    void TearDown() override {
        deadWeightOn = 0, snowLoadOn = 0, windSpeed = snowDepth = windDirection = 0;
        clearModelTables();
        clearLoadSets();
    }
    // The vector is a snapshot of the table's pointers in table order. It owns nothing, and must
    // be taken again after a recompute.
    static std::vector<LoadSet*> sets() {
        return {attributeSetTables.loadSetTable, attributeSetTables.loadSetTable + attributeSetTables.loadSetCount};
    }
    // Returns the first set in table order with exactly this name, or null, which some tests use
    // to show that a set is absent.
    static const LoadSet* named(const char* name) {
        for (const LoadSet* s : sets())
            if (std::string(s->name) == name) return s;
        return nullptr;
    }
    // Roof slope from the definition's closed form: rise 1.8 over half the crest, 2.7.
    static double slope() { return std::atan(1.8 / 2.7) * 180 / pi; }
};

// Frames are grouped by the width they carry: the two end frames take half an interval, the three
// between them a full one. Each wind and snow case is then made once per group, with that group's
// width in its value.
TEST_F(GreenhouseLoadSets, FiveFramesFormTwoWidthGroupsAndOnePlusTwelvePlusTwoSets) {
    GreenhouseFrameGroups groups;
    int16_t frameGroup[8];
    // The 8 is the capacity of frameGroup, not the number of frames; entries 0 to 4 belong to the
    // five frames.
    ASSERT_TRUE(groupGreenhouseFrames(&groups, frameGroup, 8));
    ASSERT_EQ(groups.groupCount, 2);
    EXPECT_DOUBLE_EQ(groups.widths[0], 0.5 * spacing);
    EXPECT_EQ(groups.frameCounts[0], 2);
    EXPECT_DOUBLE_EQ(groups.widths[1], spacing);
    EXPECT_EQ(groups.frameCounts[1], 3);
    EXPECT_EQ(frameGroup[0], 0);
    EXPECT_EQ(frameGroup[4], 0);
    // The tributary widths sum to the house's length.
    EXPECT_NEAR(2 * groups.widths[0] + 3 * groups.widths[1], 4 * spacing, 1e-12);

    // One dead weight set for the whole house, six wind cases for each of two groups, and one snow
    // case for each group.
    ASSERT_EQ(attributeSetTables.loadSetCount, 1 + 12 + 2);
    // Dead weight comes first in the table and is not split by group: a single set holds every
    // curve, with the factor -1 in place of a load worked out from a width.
    EXPECT_EQ(sets()[0]->loadClass, loadClassDeadWeight);
    EXPECT_EQ(sets()[0]->objectCount, modelTables.curveCount);
    EXPECT_EQ(sets()[0]->values[0], -1.0);
    // The roof is steeper than the standard 22 degrees: the steeper factors apply.
    ASSERT_GT(slope(), 22);
    const double q = 0.604 * speed * speed;
    // Indexed from zero, and not in the order of the case letters: A takes f[0], C f[1], F f[4]
    // and B f[5].
    const double f[6] = {0.4, -0.2, -0.4, -0.6, -0.5, -0.8};
    struct Case {
        const char* name;
        double width, value;
        int16_t objects;
    } cases[] = {
        {"풍하중-1-A", 0.5 * spacing, q * 0.5 * spacing * f[0], 2}, {"풍하중-1-B", 0.5 * spacing, -q * 0.5 * spacing * f[5], 2},
        {"풍하중-2-C", spacing, -q * spacing * f[1], 3},            {"풍하중-2-F", spacing, -q * spacing * f[4], 3},
    };
    // The number in a name is the group index plus one, the letter is the case. 1-A gives 543.6 *
    // 0.625 * 0.4 = 135.9, and 2-C gives -543.6 * 1.25 * -0.2 = 135.9 too. The object count equals
    // the group's frame count, since each of these cases loads one curve per frame.
    for (const Case& c : cases) {
        const LoadSet* s = named(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_NEAR(s->values[0], c.value, 1e-9) << c.name;
        EXPECT_EQ(s->objectCount, c.objects) << c.name;
        EXPECT_EQ(s->loadClass, loadClassWind);
    }
    // This case covers only part of its curve: it starts at 0.5, a fraction of the curve's length
    // and not a distance.
    EXPECT_EQ(named("풍하중-2-D")->values[2], 0.5);
    EXPECT_EQ(named("풍하중-2-D")->locationMode, 1);
    // Snow: reduction between 30 and 40 degrees, linear.
    const double mu = 0.75 + (0.5 - 0.75) * (slope() - 30) / 10;
    // With a slope of about 33.69 degrees mu is about 0.6577, so the load is -10 * 20 * 0.6577 *
    // 1.25, about -164.44. Minus along Y is downward.
    const LoadSet* snow = named("설하중-2");
    ASSERT_NE(snow, nullptr);
    EXPECT_NEAR(snow->values[0], -10 * depth * mu * spacing, 1e-9);
    // Both roof halves of a frame go into the same snow set, hence two curves for each of the
    // group's three frames.
    EXPECT_EQ(snow->objectCount, 2 * 3);
    EXPECT_EQ(snow->direction, loadDirectionY);
}

TEST_F(GreenhouseLoadSets, WindAtThirtyDegreesGivesFrontAndSideSetsByCosineAndSine) {
    windDirection = 30;
    // Changing the direction alone leaves the old sets in place. The recompute replaces the
    // generated sets instead of adding to them, as the count below shows.
    computeGreenhouseLoadSets();
    ASSERT_EQ(attributeSetTables.loadSetCount, 1 + 24 + 2);
    const double q = 0.604 * speed * speed;
    // The direction is in degrees and splits the pressure into components: 543.6 * cos 30 is about
    // 470.8 to the front and 543.6 * sin 30 = 271.8 to the side.
    EXPECT_NEAR(computeFrontWindPressure(), q * std::cos(pi / 6), 1e-9);
    EXPECT_NEAR(computeSideWindPressure(), q * std::sin(pi / 6), 1e-9);
    EXPECT_NEAR(named("풍하중-2-A")->values[0], q * std::cos(pi / 6) * spacing * 0.4, 1e-9);
    EXPECT_NEAR(named("풍하중 측면-2-A")->values[0], q * std::sin(pi / 6) * spacing * 0.4, 1e-9);
    // Side wind acts along Z, the axis on which the frames are spaced, whatever curve it loads.
    EXPECT_EQ(named("풍하중 측면-2-A")->direction, loadDirectionZ);
    // At exactly 0.01 degrees the side sets are there, without load.
    windDirection = 0.01;
    computeGreenhouseLoadSets();
    ASSERT_EQ(attributeSetTables.loadSetCount, 1 + 24 + 2);
    // The sine of 0.01 degrees is small but not zero and would give a load of about 0.012 here, so
    // the exact 0.0 comes from a cutoff in the side pressure, not from rounding.
    EXPECT_EQ(named("풍하중 측면-1-C")->values[0], 0.0);
}

TEST_F(GreenhouseLoadSets, WindAndSnowTakeTheLengthUnitAlike) {
    // Both references are taken in length unit 0, set by the fixture, before the loop changes the
    // unit.
    const double wind = computeFrontWindPressure(), snow = computeSnowLoad();
    // A load per area shrinks with the square of the length scale: a unit 100 times smaller gives
    // 1e-4, one 1000 times smaller gives 1e-6.
    for (auto [unit, scale] : {std::pair<int16_t, double>{1, 1e-4}, {2, 1e-6}}) {
        houseSetup.lengthUnit = unit;
        EXPECT_NEAR(computeFrontWindPressure(), wind * scale, 1e-15 * wind);
        EXPECT_NEAR(computeSnowLoad(), snow * scale, 1e-15 * snow);
    }
}

TEST_F(GreenhouseLoadSets, SnowReductionIsPiecewiseLinearInTheSlope) {
    const double* r = greenhouseDefinition.loadFactors.snowReductionFactors;
    // Slopes of 5 and 70 lie on the flat ends and return a table entry unchanged, so they are
    // compared exactly. The three slopes between are midpoints of their bands, where interpolation
    // gives the mean: 35 lies halfway from 0.75 to 0.5 and yields 0.625.
    EXPECT_EQ(snowReductionFactor(5), r[0]);
    EXPECT_DOUBLE_EQ(snowReductionFactor(15), (r[0] + r[1]) / 2);
    EXPECT_DOUBLE_EQ(snowReductionFactor(35), (r[2] + r[3]) / 2);
    EXPECT_DOUBLE_EQ(snowReductionFactor(50), (r[3] + r[4]) / 2);
    EXPECT_EQ(snowReductionFactor(70), r[5]);
    EXPECT_NEAR(greenhouseRoofSlope(), slope(), 1e-12);
}

TEST_F(GreenhouseLoadSets, TheUsersSetsStayBehindTheGeneratedOnes) {
    LoadSet* own = appendLoadSet();
    std::snprintf(own->name, sizeof own->name, "%s", "my hanging crop");
    // Appending only puts the set in the table; keeping it registers the pointer, so that a
    // recompute puts the same object back after the generated sets.
    keepUserLoadSets(&own, 1);
    windDirection = 30;
    computeGreenhouseLoadSets();
    ASSERT_EQ(attributeSetTables.loadSetCount, 1 + 24 + 2 + 1);
    EXPECT_EQ(sets().back(), own);
    EXPECT_EQ(own->loadClass, loadClassExternal);
    // The kept list is separate from the load set table and outlives a recompute, so the test
    // empties it before the next one starts.
    clearUserLoadSets();
}

// The user's sets keep their members by number: a house made anew gives each set the
// curve and node at the numbers it carried, and one past the smaller house is dropped
// instead of left pointing at a member that is gone.
TEST_F(GreenhouseLoadSets, TheUsersSetsFindTheirMembersByNumberWhenTheHouseIsMadeAnew) {
    // More than six curves make index 5 and the last index different members, and the node check
    // makes index 3 valid.
    ASSERT_GT(modelTables.curveCount, 6);
    ASSERT_GT(modelTables.nodeCount, 3);
    LoadSet* onCurves = appendLoadSet();
    onCurves->objectKind = loadObjectCurves;
    // Saved now because the rebuild below shrinks the table, and this index must then lie past its
    // end.
    const int32_t last = modelTables.curveCount - 1;
    appendLoadSetObject(onCurves, modelTables.curveTable[5]);
    appendLoadSetObject(onCurves, modelTables.curveTable[last]);
    LoadSet* onNode = appendLoadSet();
    onNode->objectKind = loadObjectNodes;
    appendLoadSetObject(onNode, modelTables.nodeTable[3]);
    LoadSet* const own[] = {onCurves, onNode};
    // Keeping the sets writes down each member's table index. After a rebuild the old pointers are
    // useless, and these numbers are what the new members are looked up by.
    keepUserLoadSets(own, 2);
    EXPECT_EQ(onCurves->objectNumbers[0], 5);
    EXPECT_EQ(onCurves->objectNumbers[1], last);
    EXPECT_EQ(onNode->objectNumbers[0], 3);
    // One frame fewer: the same numbers reach the new members, the last one is gone.
    greenhouseDefinition.rafterCount = 4;
    regenerateGreenhouseModel(4);
    ASSERT_LT(modelTables.curveCount, last + 1);
    // A member that cannot be found is removed and the count drops, so no null entry is left in
    // the list.
    ASSERT_EQ(onCurves->objectCount, 1);
    EXPECT_EQ(onCurves->objects[0], modelTables.curveTable[5]);
    ASSERT_EQ(onNode->objectCount, 1);
    EXPECT_EQ(onNode->objects[0], modelTables.nodeTable[3]);
    EXPECT_EQ(sets().back(), onNode);
    clearUserLoadSets();
}

// Each member list's cases cover its curve from 0 to 1 once.
void expectCoverage(const GreenhouseWindCase* cases, int count, const char* generator) {
    // Parts are collected per member list, because only parts on the same curve can meet or
    // overlap.
    std::map<int16_t, std::vector<std::pair<double, double>>> parts;
    for (int k = 0; k < count; ++k) {
        const GreenhouseWindCase& c = cases[k];
        const bool whole = c.loadKind == loadUniform;
        // endRatio is measured back from the far end of the curve, so a start of 0.5 with an end
        // of 0 becomes the span 0.5 to 1.
        parts[c.list].push_back(whole ? std::pair{0.0, 1.0} : std::pair{c.startRatio, 1 - c.endRatio});
    }
    for (auto& [list, spans] : parts) {
        std::sort(spans.begin(), spans.end());
        double at = 0;
        // Walks the sorted spans, with at marking how far the curve is covered. A start beyond at
        // is a gap, one before it an overlap, and the second check refuses empty or reversed
        // spans. 0 to 0.5 followed by 0.5 to 1 passes.
        for (const auto& [from, to] : spans) {
            EXPECT_NEAR(from, at, 1e-12) << generator << " list " << list;
            EXPECT_GT(to, from) << generator << " list " << list;
            at = to;
        }
        EXPECT_NEAR(at, 1.0, 1e-12) << generator << " list " << list;
    }
}

TEST(GreenhouseWindCases, EveryGeneratorCoversEachRoofCurveWithoutGapOrOverlap) {
    expectCoverage(singleSpanWindCases, 6, "single span");
    expectCoverage(uniformWindCases, 14, "uniform");
    expectCoverage(nonUniformWindCases, 17, "non-uniform");
}


// Houses of two and three spans of five frames: the outer spans from the frame builder,
// the inner roof halves stand-in lines (one a frame) put into their lists the way the
// multi-span builder fills them.
class MultiSpanLoadSets : public testing::Test {
protected:
    void build(int16_t spans, bool nonUniform) {
        startFreshModel();
        resetGreenhouseDefinition();
        houseSetup.houseVariant = 0, houseSetup.spanCount = spans, houseSetup.multiSpanHouseType = 1;
        houseSetup.lengthUnit = 0, houseSetup.sectionUnit = 2;
        simpleArchHouse = 0;
        GreenhouseDefinition& d = greenhouseDefinition;
        d.rafterCount = 5, d.rafterInterval = spacing;
        d.baseWidth = 7, d.sideHeight = 3, d.crestHeight = 4.5, d.roofArcRadius = 5, d.windShieldWidth = 0.8;
        d.isAutomaticShieldWidth = 0, d.windLoadNonUniform = nonUniform;
        // Positions start at index 1 and are centred on zero: two spans give -7, 0, 7 and three
        // give -10.5, -3.5, 3.5, 10.5.
        for (int16_t i = 0; i <= spans; ++i) d.columnPositions[i + 1] = (i - spans / 2.0) * 7;
        deadWeightOn = 1, windLoadOn = 1, snowLoadOn = 1;
        windSpeed = speed, snowDepth = depth, windDirection = 0;
        groundSupportKind = groundFixed;
        regenerateGreenhouseModel(4);
        GreenhouseFrameLists& f = greenhouseFrames;
        // Runs after regeneration, which sets the list bounds and the frame count. Two spans have
        // the inner lists F and F + 1, three have F to F + 3, where F is firstInnerList.
        for (int16_t list = f.firstInnerList; list < f.rightRoofList; ++list) {
            for (int16_t k = 0; k < f.frameCount; ++k) {
                // The list number shifts each line in x and the frame number in z, so no two of
                // these lines coincide.
                const double a[3] = {(double)list, 3, k * spacing}, b[3] = {list + 0.5, 4.5, k * spacing};
                f.frameMembers[list][k] = appendStraightLine(a, b);
            }
            f.frameMemberCounts[list] = f.frameCount;
        }
        // The load sets must be made again here, since those from the regeneration were built
        // before the inner lists were filled.
        computeGreenhouseLoadSets();
    }
    // Besides clearing the tables this puts back a single-span arch house, so that later tests do
    // not inherit the multi-span setup.
    void TearDown() override {
        deadWeightOn = 0, snowLoadOn = 0, windSpeed = snowDepth = windDirection = 0;
        greenhouseDefinition.windLoadNonUniform = 0;
        clearModelTables();
        clearLoadSets();
        startFreshModel();
        resetGreenhouseDefinition();
        simpleArchHouse = 1, houseSetup.spanCount = 1;
    }
    static const LoadSet* named(const char* name) {
        for (int32_t i = 0; i < attributeSetTables.loadSetCount; ++i)
            if (std::string(attributeSetTables.loadSetTable[i]->name) == name) return attributeSetTables.loadSetTable[i];
        return nullptr;
    }
    // Every object of the set is a member of one of the lists, frame by frame.
    static void expectMembersOf(const LoadSet* set, const std::vector<int16_t>& lists, const std::vector<int16_t>& frames) {
        const GreenhouseFrameLists& f = greenhouseFrames;
        ASSERT_EQ(set->objectCount, (int32_t)(lists.size() * frames.size())) << set->name;
        size_t at = 0;
        // Order matters as well as membership: all lists of one frame come before the next frame.
        // Four lists over the three middle frames give 12 objects in that sequence.
        for (int16_t k : frames)
            for (int16_t list : lists) EXPECT_EQ(set->objects[at++], f.frameMembers[list][k]) << set->name;
    }
};

TEST_F(MultiSpanLoadSets, EachDivisionMakesItsCasesPerGroupWithTheHighHouseCoefficients) {
    const struct {
        const char* what;
        int16_t spans;
        bool nonUniform;
        int wind, snow;
    } cases[] = {{"two spans, quarters", 2, false, 10, 4},
                 {"three spans, quarters", 3, false, 14, 5},
                 {"two spans, non-uniform", 2, true, 12, 4},
                 {"three spans, non-uniform", 3, true, 17, 5}};
    const double q = 0.604 * speed * speed;
    // Entry 0 is f1, so f4 is high[3] and f14 is high[13].
    const double high[14] = {0.9, 0.6, -1.2, -1.4, -0.6, -0.4, -0.4, -1.1, -0.5, -0.32, -0.32, -0.72, -0.38, -0.5};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        build(c.spans, c.nonUniform);
        const GreenhouseFrameLists& f = greenhouseFrames;
        // Every case is made for both width groups. Two spans with quarters give 1 + 20 + 8 = 29
        // sets, three non-uniform spans 1 + 34 + 10 = 45.
        ASSERT_EQ(attributeSetTables.loadSetCount, 1 + 2 * c.wind + 2 * c.snow);
        const int16_t F = f.firstInnerList;
        const std::vector<int16_t> ends = {0, 4}, middle = {1, 2, 3};
        // A: the left wall at q x t x f1 toward the wall; B: the right wall at -q t f14.
        const LoadSet* a = named("풍하중-2-A");
        ASSERT_NE(a, nullptr);
        EXPECT_NEAR(a->values[0], q * spacing * 0.9, 1e-9);
        EXPECT_TRUE(a->arrowTowardObject);
        expectMembersOf(a, {leftWallList}, middle);
        const LoadSet* b = named("풍하중-1-B");
        ASSERT_NE(b, nullptr);
        EXPECT_NEAR(b->values[0], -q * spacing / 2 * -0.5, 1e-9);
        EXPECT_FALSE(b->arrowTowardObject);
        expectMembersOf(b, {f.rightWallList}, ends);
        // The first inner list: E of the quarters at f4 from half its length, G of the
        // non-uniform division at f5 over its first 0.722.
        const LoadSet* inner = named(c.nonUniform ? "풍하중-2-G" : "풍하중-2-E");
        ASSERT_NE(inner, nullptr);
        // The leading minus turns a negative coefficient into a positive value: 679.5 * 1.4 =
        // 951.3 for E and 679.5 * 0.6 = 407.7 for G.
        EXPECT_NEAR(inner->values[0], -q * spacing * high[c.nonUniform ? 4 : 3], 1e-9);
        EXPECT_EQ(inner->locationMode, 1);
        EXPECT_EQ(inner->direction, loadNormalToCurve);
        expectMembersOf(inner, {F}, middle);
        // The cases of every inner column line: list F + 2j + 1 for j = 1 .. spans - 2.
        const LoadSet* perLine = named(c.nonUniform ? "풍하중-2-M" : "풍하중-2-K");
        // With two spans the range of j is empty and the set must not exist; with three, j = 1
        // alone gives list F + 3.
        if (c.spans > 2) {
            ASSERT_NE(perLine, nullptr);
            expectMembersOf(perLine, {(int16_t)(F + 3)}, middle);
        } else {
            EXPECT_EQ(perLine, nullptr);
        }
        // Snow: S0 = -s1 t s rising to S1 = -(s1 + s2) t s over the left roof's first half.
        const double s = 10 * depth * snowReductionFactor(greenhouseRoofSlope());
        const LoadSet* snowA = named("설하중-2-A");
        ASSERT_NE(snowA, nullptr);
        EXPECT_EQ(snowA->loadKind, loadLinearPart);
        EXPECT_NEAR(snowA->values[0], -0.8 * spacing * s, 1e-9);
        EXPECT_NEAR(snowA->values[1], -(0.8 + 0.4) * spacing * s, 1e-9);
        EXPECT_EQ(snowA->values[2], 0);
        // Like endRatio, this is measured from the far end; with the start at 0 the load covers
        // the first half.
        EXPECT_EQ(snowA->values[3], 0.5);
        expectMembersOf(snowA, {leftRoofList}, middle);
        const LoadSet* snowD = named("설하중-1-D");
        ASSERT_NE(snowD, nullptr);
        EXPECT_NEAR(snowD->values[0], -(0.8 + 0.8) * spacing / 2 * s, 1e-9);
        expectMembersOf(snowD, {f.rightRoofList}, ends);
        const LoadSet* snowE = named("설하중-2-E");
        if (c.spans > 2) {
            ASSERT_NE(snowE, nullptr);
            EXPECT_EQ(snowE->loadKind, loadLinear);
            EXPECT_NEAR(snowE->values[0], -(0.8 + 1.6) * spacing * s, 1e-9);
            EXPECT_NEAR(snowE->values[1], -0.8 * spacing * s, 1e-9);
            // The one case E loads all four inner roof halves of each frame, falling from 2.4 to
            // 0.8 times width and s along every curve.
            expectMembersOf(snowE, {F, (int16_t)(F + 1), (int16_t)(F + 2), (int16_t)(F + 3)}, middle);
        } else {
            EXPECT_EQ(snowE, nullptr);
        }
    }
}

TEST(GreenhouseLoadSettings, ANewHouseTakesTheDefaultsAndTheFirstSubzonesLoads) {
    // Each setting is first moved off its default, so that the checks after the reset cannot pass
    // on values that were already there.
    deadWeightOn = snowLoadOn = suddenGustOn = 1, windLoadOn = 0, windDirection = 45;
    windSpeed = 50, snowDepth = 70, siteLongitude = 0;
    GreenhouseLoadFactors& lf = greenhouseDefinition.loadFactors;
    lf.windPressureConversionFactor = 2, lf.snowShapeFactors[3] = 9, lf.windForceCoefficientsHigh[13] = 4;
    lf.windForceCoefficientsLow[0] = 0.25;
    resetGreenhouseLoadSettings();
    EXPECT_EQ(deadWeightOn, 0);
    EXPECT_EQ(snowLoadOn, 0);
    EXPECT_EQ(suddenGustOn, 0);
    EXPECT_EQ(windLoadOn, 1);
    EXPECT_EQ(windDirection, 0);
    EXPECT_EQ(gustTimes[1], 2);
    EXPECT_EQ(lf.windPressureConversionFactor, 0.604);
    EXPECT_EQ(lf.snowShapeFactors[3], 0.8);
    EXPECT_EQ(lf.windForceCoefficientsHigh[13], -0.5);
    // The reset restores the high coefficients but leaves the low ones alone, so the marker 0.25
    // survives and has to be cleared by hand at the end.
    EXPECT_EQ(lf.windForceCoefficientsLow[0], 0.25);
    EXPECT_EQ(attributeSetTables.loadSetCount, 0);
    EXPECT_EQ(userLoadSetCount, 0);
    // The first subzone's speed, depth and place replace the ones of a new house.
    const RegionSubzone& first = regionTable[0].rows[0];
    EXPECT_EQ(windSpeed, first.windSpeed);
    EXPECT_EQ(snowDepth, first.snowDepth);
    EXPECT_NEAR(siteLongitude, first.longitude, 1e-6);
    EXPECT_EQ(regionIndex, 0);
    EXPECT_EQ(subzoneIndex, 0);
    lf.windForceCoefficientsLow[0] = 0;
    resetGreenhouseSite();
}

TEST_F(GreenhouseLoadSets, DeletingTheUsersSetsSaysSoOnlyWhenThereAreAny) {
    // Collects the message boxes raised during the test, so both their number and their text can
    // be checked.
    AnsweredMessageBoxes boxes;
    const int32_t generated = attributeSetTables.loadSetCount;
    deleteGreenhouseLoadSets();
    EXPECT_TRUE(boxes.boxes().empty());
    LoadSet* own = appendLoadSet();
    std::snprintf(own->name, sizeof own->name, "%s", "my hanging crop");
    keepUserLoadSets(&own, 1);
    // The recompute places the kept set behind the generated ones, so the count is one higher
    // before the deletion.
    computeGreenhouseLoadSets();
    ASSERT_EQ(attributeSetTables.loadSetCount, generated + 1);
    deleteGreenhouseLoadSets();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "External load sets are deleted.");
    EXPECT_EQ(userLoadSetCount, 0);
    // Only the user's set goes; the generated sets are still in the table after the deletion.
    EXPECT_EQ(attributeSetTables.loadSetCount, generated);
    EXPECT_EQ(named("my hanging crop"), nullptr);
}

}  // namespace
