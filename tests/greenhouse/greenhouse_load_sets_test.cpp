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

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double spacing = 1.25, speed = 30, depth = 20;
constexpr double pi = 3.14159265358979323846;

class GreenhouseLoadSets : public testing::Test {
protected:
    void SetUp() override {
        startFreshModel();
        resetGreenhouseDefinition();
        houseSetup.houseVariant = 0, houseSetup.spanCount = 1, houseSetup.lengthUnit = 0, houseSetup.sectionUnit = 2;
        simpleArchHouse = 1;
        GreenhouseDefinition& d = greenhouseDefinition;
        d.rafterCount = 5, d.rafterInterval = spacing;
        deadWeightOn = 1, windLoadOn = 1, snowLoadOn = 1;
        windSpeed = speed, snowDepth = depth, windDirection = 0;
        groundSupportKind = groundFixed;
        regenerateGreenhouseModel(4);
    }
    void TearDown() override {
        deadWeightOn = 0, snowLoadOn = 0, windSpeed = snowDepth = windDirection = 0;
        clearModelTables();
        clearLoadSets();
    }
    static std::vector<LoadSet*> sets() {
        return {attributeSetTables.loadSetTable, attributeSetTables.loadSetTable + attributeSetTables.loadSetCount};
    }
    static const LoadSet* named(const char* name) {
        for (const LoadSet* s : sets())
            if (std::string(s->name) == name) return s;
        return nullptr;
    }
    // Roof slope from the definition's closed form: rise 1.8 over half the crest, 2.7.
    static double slope() { return std::atan(1.8 / 2.7) * 180 / pi; }
};

TEST_F(GreenhouseLoadSets, FiveFramesFormTwoWidthGroupsAndOnePlusTwelvePlusTwoSets) {
    GreenhouseFrameGroups groups;
    int16_t frameGroup[8];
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

    ASSERT_EQ(attributeSetTables.loadSetCount, 1 + 12 + 2);
    EXPECT_EQ(sets()[0]->loadClass, loadClassDeadWeight);
    EXPECT_EQ(sets()[0]->objectCount, modelTables.curveCount);
    EXPECT_EQ(sets()[0]->values[0], -1.0);
    // The roof is steeper than the standard 22 degrees: the steeper factors apply.
    ASSERT_GT(slope(), 22);
    const double q = 0.604 * speed * speed;
    const double f[6] = {0.4, -0.2, -0.4, -0.6, -0.5, -0.8};
    struct Case {
        const char* name;
        double width, value;
        int16_t objects;
    } cases[] = {
        {"풍하중-1-A", 0.5 * spacing, q * 0.5 * spacing * f[0], 2}, {"풍하중-1-B", 0.5 * spacing, -q * 0.5 * spacing * f[5], 2},
        {"풍하중-2-C", spacing, -q * spacing * f[1], 3},            {"풍하중-2-F", spacing, -q * spacing * f[4], 3},
    };
    for (const Case& c : cases) {
        const LoadSet* s = named(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_NEAR(s->values[0], c.value, 1e-9) << c.name;
        EXPECT_EQ(s->objectCount, c.objects) << c.name;
        EXPECT_EQ(s->loadClass, loadClassWind);
    }
    EXPECT_EQ(named("풍하중-2-D")->values[2], 0.5);
    EXPECT_EQ(named("풍하중-2-D")->locationMode, 1);
    // Snow: reduction between 30 and 40 degrees, linear.
    const double mu = 0.75 + (0.5 - 0.75) * (slope() - 30) / 10;
    const LoadSet* snow = named("설하중-2");
    ASSERT_NE(snow, nullptr);
    EXPECT_NEAR(snow->values[0], -10 * depth * mu * spacing, 1e-9);
    EXPECT_EQ(snow->objectCount, 2 * 3);
    EXPECT_EQ(snow->direction, loadDirectionY);
}

TEST_F(GreenhouseLoadSets, WindAtThirtyDegreesGivesFrontAndSideSetsByCosineAndSine) {
    windDirection = 30;
    computeGreenhouseLoadSets();
    ASSERT_EQ(attributeSetTables.loadSetCount, 1 + 24 + 2);
    const double q = 0.604 * speed * speed;
    EXPECT_NEAR(computeFrontWindPressure(), q * std::cos(pi / 6), 1e-9);
    EXPECT_NEAR(computeSideWindPressure(), q * std::sin(pi / 6), 1e-9);
    EXPECT_NEAR(named("풍하중-2-A")->values[0], q * std::cos(pi / 6) * spacing * 0.4, 1e-9);
    EXPECT_NEAR(named("풍하중 측면-2-A")->values[0], q * std::sin(pi / 6) * spacing * 0.4, 1e-9);
    EXPECT_EQ(named("풍하중 측면-2-A")->direction, loadDirectionZ);
    // At exactly 0.01 degrees the side sets are there, without load.
    windDirection = 0.01;
    computeGreenhouseLoadSets();
    ASSERT_EQ(attributeSetTables.loadSetCount, 1 + 24 + 2);
    EXPECT_EQ(named("풍하중 측면-1-C")->values[0], 0.0);
}

TEST_F(GreenhouseLoadSets, WindAndSnowTakeTheLengthUnitAlike) {
    const double wind = computeFrontWindPressure(), snow = computeSnowLoad();
    for (auto [unit, scale] : {std::pair<int16_t, double>{1, 1e-4}, {2, 1e-6}}) {
        houseSetup.lengthUnit = unit;
        EXPECT_NEAR(computeFrontWindPressure(), wind * scale, 1e-15 * wind);
        EXPECT_NEAR(computeSnowLoad(), snow * scale, 1e-15 * snow);
    }
}

TEST_F(GreenhouseLoadSets, SnowReductionIsPiecewiseLinearInTheSlope) {
    const double* r = greenhouseDefinition.loadFactors.snowReductionFactors;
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
    keepUserLoadSets(&own, 1);
    windDirection = 30;
    computeGreenhouseLoadSets();
    ASSERT_EQ(attributeSetTables.loadSetCount, 1 + 24 + 2 + 1);
    EXPECT_EQ(sets().back(), own);
    EXPECT_EQ(own->loadClass, loadClassExternal);
    clearUserLoadSets();
}

// Each member list's cases cover its curve from 0 to 1 once.
void expectCoverage(const GreenhouseWindCase* cases, int count, const char* generator) {
    std::map<int16_t, std::vector<std::pair<double, double>>> parts;
    for (int k = 0; k < count; ++k) {
        const GreenhouseWindCase& c = cases[k];
        const bool whole = c.loadKind == loadUniform;
        parts[c.list].push_back(whole ? std::pair{0.0, 1.0} : std::pair{c.startRatio, 1 - c.endRatio});
    }
    for (auto& [list, spans] : parts) {
        std::sort(spans.begin(), spans.end());
        double at = 0;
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

}  // namespace
