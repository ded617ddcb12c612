// The performance sweep of the house: the member stress ratio of a pipe against its
// closed form, the sweep's rows at the held house length, the house put back after it,
// the gaps of points without an index, and the tables through the model file.
#include <gtest/gtest.h>

#include "analysis/elements/line_elements.h"
#include "analysis/options/analysis_options.h"
#include "analysis/options/solution_status_window.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/greenhouse_solve.h"
#include "greenhouse/performance_analysis.h"
#include "greenhouse/performance_curve_window.h"
#include "greenhouse/performance_table.h"
#include "greenhouse/region_table.h"
#include "model/model_file_commands.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "platform/product_variants.h"
#include "platform/progress_panel.h"
#include "platform/window_system.h"
#include "model/model_tables.h"
#include "shell/fresh_model.h"
#include "shell/preferences.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

class PerformanceSweep : public testing::Test {
protected:
    void SetUp() override {
        startFreshModel();
        // The run options as the program starts with them.
        initAnalysisOptionDefaults();
        resetGreenhouseDefinition();
        houseSetup.houseVariant = 0, houseSetup.spanCount = 1, houseSetup.lengthUnit = 0, houseSetup.sectionUnit = 2;
        simpleArchHouse = 1;
        GreenhouseDefinition& d = greenhouseDefinition;
        d.rafterCount = 11, d.rafterInterval = d.inputRafterInterval = 2.0;
        d.rafterIntervals.assign(11, 2.0);
        deadWeightOn = 0, windLoadOn = 0, snowLoadOn = 1;
        snowDepth = 20, windSpeed = 0;
        groundSupportKind = groundFixed;
        regenerateGreenhouseModel(4);
        PerformanceCurveTable& t = performanceCurveTable();
        t = PerformanceCurveTable{};
        t.purlinVariationMode = 1, t.purlinSectionRatio = 1.0;
        for (int16_t n : {6, 11, 21}) addPerformanceCurveRafterCount(n);
        addPerformanceCurveSection(22.2, 1.2);
        addPerformanceCurveSection(25.4, 1.5);
        performanceMethodSwitches()[allowableStressMethod] = 1;
    }
    void TearDown() override {
        deadWeightOn = 0, snowLoadOn = 0, windSpeed = snowDepth = 0;
        clearModelTables();
        clearLoadSets();
        forgetGreenhousePerformance();
        performanceMethodSwitches()[ultimateStrengthMethod] = 0;
    }
};

}  // namespace

// A 22.2 x 1.2 pipe under N = 1000 N and My = 10 N-m at 215 MPa: A = pi t (D - t),
// I = pi/64 (D^4 - d^4), c = D/2, so (N/A + M c/I)/sigma_a = 0.17667 and the index is
// its reciprocal, 5.6604. The same moment about z counts alike; a member with no force
// has ratio 0, and a ratio of 0 gives no index.
TEST_F(PerformanceSweep, APipesStressRatioIsItsAxialAndBendingStressOverTheAllowable) {
    PropertySet* rafter = memberKindSets[rafterSetEntry];
    ASSERT_NE(rafter, nullptr);
    Element member{};
    member.propertySet = rafter;
    const double D = 0.0222, t = 0.0012, d = D - 2 * t;
    const double A = pi * t * (D - t), I = pi / 64 * (std::pow(D, 4) - std::pow(d, 4));
    const double expected = (1000 / A + 10 * (D / 2) / I) / 215e6;
    EXPECT_NEAR(expected, 0.17667, 5e-6);
    EXPECT_NEAR(computeMemberStressRatio(&member, 1000, 10, 0), expected, 1e-9);
    EXPECT_NEAR(computeMemberStressRatio(&member, -1000, 0, -10), expected, 1e-9);
    EXPECT_NEAR(performanceIndexOfRatio(computeMemberStressRatio(&member, 1000, 10, 0)), 5.6604, 5e-5);
    EXPECT_EQ(computeMemberStressRatio(&member, 0, 0, 0), 0.0);
    EXPECT_TRUE(std::isnan(performanceIndexOfRatio(0.0)));
    EXPECT_EQ(computeMemberStressRatio(nullptr, 1000, 10, 0), 0.0);
}

TEST(PerformanceProgress, TheBarMovesAboutTwentyTimesAndAtLeastEveryPoint) {
    EXPECT_EQ(sweepProgressStep(3, 5), 1);
    EXPECT_EQ(sweepProgressStep(10, 10), 5);
}

namespace {

struct SeenPoint {
    int16_t rafters;
    double interval, rafterSize, rafterWall, setSize, setWall;
};
std::vector<SeenPoint> seenPoints;
double recordPoint() {
    const GreenhouseDefinition& d = greenhouseDefinition;
    const PropertySet* set = memberKindSets[rafterSetEntry];
    seenPoints.push_back({d.rafterCount, d.rafterInterval, d.rafterSection.dimensions[0], d.rafterSection.dimensions[2],
                          set->sectionValues[0], set->sectionValues[2]});
    // The second section fails at 21 rafters; the first has no stress at 6.
    if (d.rafterCount == 21 && d.rafterSection.dimensions[0] > 23) return std::nan("");
    if (d.rafterCount == 6 && d.rafterSection.dimensions[0] < 23) return 0.0;
    return d.rafterCount;
}

}  // namespace

// Eleven rafters at 2.0 hold a length of 20: the row of 6 rafters is built at 4.0 and
// the row of 21 at 1.0, each point with its section in the rafter set. A failed point and
// one without stress are no value. The house gets its own count, interval and sections
// back, and so does its rafter set.
TEST_F(PerformanceSweep, TheRowsHoldTheHouseLengthAndTheHouseComesBackAfterThem) {
    seenPoints.clear();
    GreenhouseDefinition& d = greenhouseDefinition;
    d.rafterSection.dimensions[0] = d.rafterSection.dimensions[1] = 31.8, d.rafterSection.dimensions[2] = 1.5;
    ASSERT_TRUE(runPerformanceSweeps(recordPoint));
    const PerformanceCurveTable& t = performanceCurveTable();
    EXPECT_DOUBLE_EQ(t.tableHouseLength, 20.0);
    ASSERT_EQ(seenPoints.size(), (size_t)(t.rafterCountAxisLength * t.sectionAxisLength));
    for (const SeenPoint& p : seenPoints) {
        SCOPED_TRACE(p.rafters);
        EXPECT_DOUBLE_EQ(p.interval, 20.0 / (p.rafters - 1));
        EXPECT_EQ(p.setSize, p.rafterSize);
        EXPECT_EQ(p.setWall, p.rafterWall);
    }
    EXPECT_DOUBLE_EQ(seenPoints[0].interval, 4.0);
    const auto& v = t.methodValues[allowableStressMethod];
    ASSERT_EQ(v.size(), 3u);
    EXPECT_TRUE(std::isnan(v[0][0])) << "no stress: no value";
    EXPECT_EQ(v[0][1], 6.0);
    EXPECT_EQ(v[2][0], 21.0);
    EXPECT_TRUE(std::isnan(v[2][1])) << "a failed point: no value";
    EXPECT_TRUE(t.methodValues[ultimateStrengthMethod].empty());
    EXPECT_EQ(d.rafterCount, 11);
    EXPECT_DOUBLE_EQ(d.rafterInterval, 2.0);
    EXPECT_EQ(d.rafterSection.dimensions[0], 31.8);
    EXPECT_EQ(memberKindSets[rafterSetEntry]->sectionValues[0], 31.8);
    EXPECT_EQ(memberKindSets[rafterSetEntry]->sectionValues[2], 1.5);
    EXPECT_EQ(greenhouseFrames.frameMemberCounts[0], 11) << "the house's own frames again";
}

// The house under its snow alone, solved point by point: every index is finite and a
// bigger pipe is stronger; twice the snow halves every index (the solve is linear).
TEST_F(PerformanceSweep, TwiceTheSnowHalvesEveryAllowableStressIndex) {
    ASSERT_TRUE(runPerformanceSweeps());
    const auto once = performanceCurveTable().methodValues[allowableStressMethod];
    ASSERT_EQ(once.size(), 3u);
    for (const auto& row : once) {
        ASSERT_EQ(row.size(), 2u);
        EXPECT_TRUE(std::isfinite(row[0]) && row[0] > 0);
        EXPECT_GT(row[1], row[0]) << "25.4 x 1.5 carries more than 22.2 x 1.2";
    }
    EXPECT_GT(once[0][0], 0);
    snowDepth = 40;
    regenerateGreenhouseModel(4);
    ASSERT_TRUE(runPerformanceSweeps());
    const auto twice = performanceCurveTable().methodValues[allowableStressMethod];
    for (size_t j = 0; j < once.size(); ++j)
        for (size_t k = 0; k < once[j].size(); ++k) EXPECT_NEAR(twice[j][k], once[j][k] / 2, 1e-9 * once[j][k]) << j << k;
}

// Entrances at both ends, three columns every second frame and bracers: every point of the
// sweep solves, each rafter count with its own added members, and the columns under the
// roof carry part of the snow, so every index is above the bare house's.
TEST_F(PerformanceSweep, AHouseWithItsAddedMembersSolvesAtEveryPointAndCarriesMore) {
    ASSERT_TRUE(runPerformanceSweeps());
    const auto bare = performanceCurveTable().methodValues[allowableStressMethod];
    GreenhouseDefinition& d = greenhouseDefinition;
    d.entranceKind = 2;
    for (int e = 0; e < 2; ++e) d.entranceWidth[e] = 2.0, d.entranceHeight[e] = 1.2;
    d.additionalColumnCount = 3, d.additionalColumnInterval = 2, d.additionalColumnL1 = 1.0;
    d.sideBracerOn = 1, d.bracerInterval = 1, d.bracerCrossBar = 1, d.bracerLength = 0.6, d.bracerMedianHeight = 0.5;
    regenerateGreenhouseModel(4);
    ASSERT_EQ(greenhouseFrames.secondary.additionalColumns.size(), 15u);
    ASSERT_TRUE(runPerformanceSweeps());
    const auto added = performanceCurveTable().methodValues[allowableStressMethod];
    ASSERT_EQ(added.size(), bare.size());
    for (size_t j = 0; j < added.size(); ++j)
        for (size_t k = 0; k < added[j].size(); ++k) {
            EXPECT_TRUE(std::isfinite(added[j][k])) << j << k;
            EXPECT_GT(added[j][k], bare[j][k]) << j << k;
        }
    EXPECT_EQ(greenhouseFrames.secondary.additionalColumns.size(), 15u) << "the house's own members again";
    d.entranceKind = 0, d.additionalColumnCount = 0, d.sideBracerOn = 0;
}

// The limit state sweep stores each point's collapse factor. It is no less than the
// factor of first yield of the elastic solution, 295/215 times the allowable stress
// index (the lower bound theorem: the elastic forces at that factor are nowhere past
// yield), and a bigger pipe carries more; twice the snow, a proportional load, halves it
// to within one load increment (1/20). Run alone, only its table is written; the
// analysis switches and load steps are the house's own again.
TEST_F(PerformanceSweep, TheLimitStateSweepStoresCollapseFactorsAboveFirstYield) {
    uint8_t* methods = performanceMethodSwitches();
    methods[ultimateStrengthMethod] = 1;
    analysisSettings.loadIncrementCount = 4;
    setUniformLoadSteps(4);
    ASSERT_TRUE(runPerformanceSweeps());
    const PerformanceCurveTable& t = performanceCurveTable();
    const auto allowable = t.methodValues[allowableStressMethod], once = t.methodValues[ultimateStrengthMethod];
    ASSERT_EQ(once.size(), 3u);
    for (size_t j = 0; j < once.size(); ++j) {
        ASSERT_EQ(once[j].size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            SCOPED_TRACE(testing::Message() << j << " " << k);
            ASSERT_TRUE(std::isfinite(once[j][k]));
            EXPECT_GE(once[j][k], 295.0 / 215.0 * allowable[j][k] * (1 - 1e-3));
        }
        EXPECT_GT(once[j][1], once[j][0]) << "25.4 x 1.5 carries more than 22.2 x 1.2";
    }
    EXPECT_EQ(analysisSettings.materialNonlinear, 0);
    EXPECT_EQ(analysisSettings.safetyFactorAnalysis, 0);
    EXPECT_EQ(analysisSettings.loadIncrementCount, 4);
    EXPECT_DOUBLE_EQ(loadStepFactors[0], 0.25);
    EXPECT_EQ(greenhouseDefinition.rafterCount, 11);
    snowDepth = 40;
    regenerateGreenhouseModel(4);
    methods[allowableStressMethod] = 0;
    ASSERT_TRUE(runPerformanceSweeps());
    EXPECT_TRUE(t.methodValues[allowableStressMethod].empty());
    EXPECT_TRUE(t.methodValues[loadResistanceFactorMethod].empty());
    const auto twice = t.methodValues[ultimateStrengthMethod];
    ASSERT_EQ(twice.size(), 3u);
    for (size_t j = 0; j < once.size(); ++j)
        for (size_t k = 0; k < once[j].size(); ++k) EXPECT_NEAR(twice[j][k], once[j][k] / 2, 0.05 + 1e-9) << j << k;
}

namespace {

struct HeardSweep {
    static std::vector<std::string> lines;
    static std::string stopAt;
    static void listen(WindowRef window, const char* line) {
        lines.push_back(line);
        if (!stopAt.empty() && stopAt == line) sendMessage(window, msgCommand, 2, 0);
    }
};
std::vector<std::string> HeardSweep::lines;
std::string HeardSweep::stopAt;

}  // namespace

// With the "Solution Status" window open the sweep writes its points into it, method by
// method: the allowable stress line first, then each point "M=row, N=column" (the points'
// own quiet solves write nothing there), the limit state design "in progress" before its
// points; its bar runs over the 3 x 2 points to its end. Stop there ends the sweep at the
// next point: false, the tables as they were before it and the house its own again.
TEST_F(PerformanceSweep, TheStatusWindowShowsEachPointAndItsStopEndsTheSweep) {
    REQUIRE_WINDOW_SYSTEM();
    const int16_t keptMessages = solverPreferences.progressMessages;
    solverPreferences.progressMessages = 1;
    statusLineListener = HeardSweep::listen;
    HeardSweep::lines.clear(), HeardSweep::stopAt.clear();
    performanceMethodSwitches()[ultimateStrengthMethod] = 1;
    openSolutionStatusWindow();
    ASSERT_NE(progressPanel.window, nullptr);
    ASSERT_TRUE(runPerformanceSweeps(recordPoint));
    EXPECT_EQ(progressPanel.maximum, 6);
    EXPECT_EQ(progressPanel.barPosition, 6);
    saveScreenshot(progressPanel.window, "performance-sweep-status");
    const std::string allowable = "Performance analysis for allowable stress design: ",
                      ultimate = "Performance analysis for ultimate strength design: ";
    std::vector<std::string> expected{"Allowable Stress Analysis"};
    for (const std::string& label : {allowable, ultimate}) {
        if (label == ultimate) expected.push_back(ultimate + " in progress");
        for (int j = 1; j <= 3; ++j)
            for (int k = 1; k <= 2; ++k) expected.push_back(label + " M=" + std::to_string(j) + ", N=" + std::to_string(k));
    }
    EXPECT_EQ(HeardSweep::lines, expected);
    const auto swept = performanceCurveTable().methodValues[allowableStressMethod];

    HeardSweep::lines.clear();
    HeardSweep::stopAt = allowable + " M=2, N=1";
    GreenhouseDefinition& d = greenhouseDefinition;
    EXPECT_FALSE(runPerformanceSweeps(recordPoint));
    closeSolutionStatusWindow();
    statusLineListener = nullptr;
    solverPreferences.progressMessages = keptMessages;
    EXPECT_EQ(HeardSweep::lines.back(), HeardSweep::stopAt) << "no point after Stop";
    EXPECT_EQ(performanceCurveTable().methodValues[allowableStressMethod].size(), swept.size());
    EXPECT_EQ(performanceCurveTable().methodValues[ultimateStrengthMethod].size(), 3u) << "the tables of before";
    EXPECT_EQ(d.rafterCount, 11);
    EXPECT_DOUBLE_EQ(d.rafterInterval, 2.0);
}

// The sweep's tables go with the model file: saved and opened again, the axes and the
// indices (gaps as gaps) are back and the results stand; a file saved without them (a
// new analysis dropped them) opens with none.
TEST_F(PerformanceSweep, TheSweptTablesSurviveSaveAndOpen) {
    const ProductVariant keptVariant = productVariant;
    productVariant = variantGreenhouse;
    seenPoints.clear();
    ASSERT_TRUE(runPerformanceSweeps(recordPoint));
    performanceResultsPresent = 1;
    const PerformanceCurveTable swept = performanceCurveTable();
    const std::string file = testing::TempDir() + "performance-sweep.mtr";
    ASSERT_TRUE(saveModelToPath(file.c_str()));
    forgetGreenhousePerformance();
    performanceCurveTable().rafterCountAxisLength = 0;
    ASSERT_TRUE(readModelFile(file.c_str()));
    const PerformanceCurveTable& t = performanceCurveTable();
    EXPECT_EQ(performanceResultsPresent, 1);
    ASSERT_EQ(t.rafterCountAxisLength, 3);
    EXPECT_EQ(t.rafterCountAxis[0], 6);
    EXPECT_DOUBLE_EQ(t.tableHouseLength, 20.0);
    const auto& v = t.methodValues[allowableStressMethod];
    ASSERT_EQ(v.size(), 3u);
    for (size_t j = 0; j < 3; ++j)
        for (size_t k = 0; k < 2; ++k) {
            const double was = swept.methodValues[allowableStressMethod][j][k];
            EXPECT_TRUE(v[j][k] == was || (std::isnan(v[j][k]) && std::isnan(was))) << j << " " << k;
        }
    EXPECT_TRUE(t.methodValues[loadResistanceFactorMethod].empty());

    performanceResultsPresent = 0;
    ASSERT_TRUE(saveModelToPath(file.c_str()));
    ASSERT_TRUE(readModelFile(file.c_str()));
    EXPECT_EQ(performanceResultsPresent, 0);
    EXPECT_TRUE(performanceCurveTable().methodValues[allowableStressMethod].empty());
    productVariant = keptVariant;
}

// The ordinate's top and ticks for the largest plotted value: the ladder's rungs, and
// above 3 whole steps, halved in number (the step doubled) from 14 on until below 10.
TEST(PerformanceGraph, TheOrdinateTopFollowsTheLadderOfTheLargestValue) {
    const struct {
        double y, top;
        std::vector<double> ticks;
    } cases[] = {
        {0.008, 0.01, {0.0025, 0.005, 0.0075, 0.01}},
        {0.5, 1.0, {0.25, 0.5, 0.75, 1.0}},
        {1.5, 2.0, {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0}},
        {12.3, 13, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {31.0, 31, {4, 8, 12, 16, 20, 24, 28}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        const OrdinateTicks t = choosePerformanceOrdinateTicks(c.y);
        EXPECT_DOUBLE_EQ(t.top, c.top);
        ASSERT_EQ(t.ticks.size(), c.ticks.size());
        for (size_t i = 0; i < c.ticks.size(); ++i) EXPECT_NEAR(t.ticks[i], c.ticks[i], 1e-12) << i;
    }
}

// The weight axis of range 37.5 (10^1, 3 of them) steps by 5; 11 rafters over 20 are
// labelled "2" by the interval.
TEST(PerformanceGraph, TheWeightAxisStepAndTheIntervalLabel) {
    EXPECT_DOUBLE_EQ(weightAxisStep(37.5), 5.0);
    EXPECT_DOUBLE_EQ(weightAxisStep(15.0), 2.0);
    EXPECT_DOUBLE_EQ(weightAxisStep(80.0), 10.0);
    char label[16];
    formatRafterIntervalLabel(20.0 / (11 - 1), label, sizeof label);
    EXPECT_STREQ(label, "2");
    formatRafterIntervalLabel(0.5, label, sizeof label);
    EXPECT_STREQ(label, "0.5");
}
