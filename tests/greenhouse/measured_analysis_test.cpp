// The measured-displacement analysis of a monitored house, the records it reads and the
// outside library the live inspection loads: the monitoring nodes held exactly at the
// readings, an unused point at zero, no readings no forces, nothing left of the
// analysis's records after it; the record's checks and its time arithmetic.
#include <gtest/gtest.h>

#include "analysis/options/analysis_options.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/loads.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/measured_analysis.h"
#include "greenhouse/performance_analysis.h"
#include "greenhouse/region_table.h"
#include "greenhouse/site_records.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/child_processes.h"
#include "platform/shared_libraries.h"
#include "shell/fresh_model.h"

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace {

class MeasuredAnalysisOfTheHouse : public testing::Test {
protected:
    void SetUp() override {
        startFreshModel();
        initAnalysisOptionDefaults();
        resetGreenhouseDefinition();
        houseSetup.houseVariant = 0, houseSetup.spanCount = 1, houseSetup.lengthUnit = 0, houseSetup.sectionUnit = 2;
        simpleArchHouse = 1;
        GreenhouseDefinition& d = greenhouseDefinition;
        d.rafterCount = 11, d.rafterInterval = d.inputRafterInterval = 2.0;
        d.rafterIntervals.assign(11, 2.0);
        deadWeightOn = 0, windLoadOn = 0, snowLoadOn = 1, snowDepth = 20, windSpeed = 0;
        groundSupportKind = groundFixed;
        regenerateGreenhouseModel(4);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) links.push_back(modelTables.nodeTable[i]->boundarySet);
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            const Curve* curve = modelTables.curveTable[c];
            for (int16_t k = 0; k < curve->lineElementCount; ++k)
                sets.emplace_back(curve->lineElements[k], curve->lineElements[k]->propertySet);
        }
        loadSets = attributeSetTables.loadSetCount;
    }
    void TearDown() override {
        undoMeasuredAnalysis();
        snowLoadOn = 0, snowDepth = 0;
        clearModelTables();
        clearLoadSets();
    }
    std::vector<BoundarySet*> links;
    std::vector<std::pair<Element*, PropertySet*>> sets;   // the members' own sets
    int16_t loadSets = 0;
};

// Readings of point i: (i + 1, -2 i, 0.5) millimetres.
void fillReadings(float values[][3], float scale) {
    for (int i = 0; i < monitoringPointLimit; ++i)
        values[i][0] = scale * (i + 1), values[i][1] = scale * -2.0f * i, values[i][2] = scale * 0.5f;
}

}  // namespace

// Three monitored rafters with the chosen one 0 are the first, the middle and the last;
// with five also the first and the last again after the mirror.
TEST(MonitoredRafters, TheChosenTheMiddleAndTheMirrorThenTheEnds) {
    EXPECT_EQ(monitoredRafters(0, 3, 11), (std::vector<int16_t>{0, 5, 10}));
    EXPECT_EQ(monitoredRafters(2, 5, 11), (std::vector<int16_t>{2, 5, 8, 0, 10}));
    EXPECT_EQ(monitoredRafters(1, 3, 6), (std::vector<int16_t>{1, 3, 4}));
}

// Each monitored rafter gives its two eaves and its ridge: 15 distinct nodes, the ridge
// on the house's centre line above both eaves, the eaves mirrored about it.
TEST_F(MeasuredAnalysisOfTheHouse, TheMonitoringNodesAreTheEavesAndTheRidgeOfEachRafter) {
    ASSERT_TRUE(prepareMeasuredAnalysis(2, 5));
    const MeasuredAnalysis& a = measuredAnalysis();
    ASSERT_EQ(a.pointCount, 15);
    std::set<const Node*> distinct(a.nodes, a.nodes + 15);
    EXPECT_EQ(distinct.size(), 15u);
    EXPECT_EQ(attributeSetTables.loadSetCount, 0) << "the solve carries no loads";
    for (int r = 0; r < 5; ++r) {
        const Node *eave = a.nodes[3 * r], *ridge = a.nodes[3 * r + 1], *other = a.nodes[3 * r + 2];
        ASSERT_TRUE(eave && ridge && other);
        // The frame stands in x and y (y up), the house runs along z.
        EXPECT_NEAR(eave->coordinates[2], other->coordinates[2], 1e-9) << "one frame";
        EXPECT_NEAR(ridge->coordinates[2], eave->coordinates[2], 1e-9) << r;
        EXPECT_NEAR(eave->coordinates[0] + other->coordinates[0], 2 * ridge->coordinates[0], 1e-9) << r;
        EXPECT_GT(ridge->coordinates[1], eave->coordinates[1]) << r;
        EXPECT_NEAR(eave->coordinates[1], other->coordinates[1], 1e-9) << r;
    }
    undoMeasuredAnalysis();
    EXPECT_EQ(attributeSetTables.loadSetCount, loadSets);
}

// The monitoring nodes end exactly at their readings x 0.001, an unticked point at zero
// (held, not freed); no readings, no member forces; a hundred records leave no record of
// the second solve, and the undo gives every node its link and every element its set.
TEST_F(MeasuredAnalysisOfTheHouse, TheMonitoredNodesEndAtTheReadingsAndNothingOfTheAnalysisStays) {
    ASSERT_TRUE(prepareMeasuredAnalysis(0, 3));
    MeasuredAnalysis& a = measuredAnalysis();
    ASSERT_EQ(a.pointCount, 9);
    float values[monitoringPointLimit][3];
    fillReadings(values, 0.0f);
    loadMeasuredValues(values);
    ASSERT_TRUE(solveMeasuredDisplacements());
    EXPECT_EQ(findMaxMemberStressRatio(), 0.0) << "no readings, no forces";

    fillReadings(values, 1.0f);
    a.pointUsed[4] = 0;
    loadMeasuredValues(values);
    ASSERT_TRUE(solveMeasuredDisplacements());
    for (int16_t i = 0; i < a.pointCount; ++i) {
        double u[3];
        ASSERT_TRUE(solvedNodeTranslations(a.nodes[i], u)) << i;
        for (int j = 0; j < 3; ++j) {
            const double expected = i == 4 ? 0.0 : (double)values[i][j] * 0.001;
            EXPECT_EQ(u[j], expected) << i << " " << j;
        }
    }
    EXPECT_GT(findMaxMemberStressRatio(), 0.0);
    EXPECT_TRUE(a.temporaryRecords.empty());

    for (int k = 0; k < 100; ++k) {
        fillReadings(values, 0.01f * (k % 7));
        loadMeasuredValues(values);
        solveMeasuredDisplacements();
    }
    EXPECT_TRUE(a.temporaryRecords.empty() && a.temporaryLinks.empty());
    undoMeasuredAnalysis();
    ASSERT_EQ((size_t)modelTables.nodeCount, links.size());
    ASSERT_FALSE(sets.empty());
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) EXPECT_EQ(modelTables.nodeTable[i]->boundarySet, links[i]) << i;
    for (const auto& [element, set] : sets) EXPECT_EQ(element->propertySet, set);
    EXPECT_EQ(attributeSetTables.loadSetCount, loadSets);
}

namespace {

std::vector<unsigned char> record(int32_t date, int32_t time, int32_t points, int32_t components) {
    std::vector<unsigned char> bytes(monitoringRecordSize, 0);
    const int32_t head[] = {date, time, 1, points, components};
    std::memcpy(bytes.data(), head, sizeof head);
    for (int32_t p = 0; p < 17; ++p) {
        const int32_t number = 100 + p;
        const float v[3] = {p + 0.5f, -p - 0.25f, 2.0f * p};
        std::memcpy(bytes.data() + 20 + 16 * p, &number, 4);
        std::memcpy(bytes.data() + 24 + 16 * p, v, 12);
    }
    return bytes;
}

}  // namespace

// A record of 11 or 17 points and at most three components is taken, the 17 in
// monitoring order; any other point count, or more than three components, is refused.
TEST(MonitoringRecord, OnlyElevenOrSeventeenPointsOfAtMostThreeComponentsAreTaken) {
    const struct {
        int32_t points, components;
        bool taken;
    } cases[] = {{11, 3, true}, {17, 2, true}, {12, 3, false}, {0, 3, false}, {17, 4, false}, {11, -1, false}};
    for (const auto& c : cases) {
        const std::vector<unsigned char> r = record(100101, 1000, c.points, c.components);
        EXPECT_EQ(parseMonitoringRecord(r.data(), (int32_t)r.size()), c.taken) << c.points << " " << c.components;
    }
    const std::vector<unsigned char> r = record(100101, 1000, 17, 3);
    ASSERT_TRUE(parseMonitoringRecord(r.data(), (int32_t)r.size()));
    const int32_t order[17] = {9, 10, 11, 3, 4, 5, 12, 13, 14, 0, 1, 2, 6, 7, 8, 15, 16};
    for (int32_t p = 0; p < 17; ++p) {
        EXPECT_EQ(measuredValues.pointNumbers[p], 100 + order[p]) << p;
        EXPECT_EQ(measuredValues.values[p][0], order[p] + 0.5f) << p;
    }
}

// The last millisecond of 2009 as the panel writes it; the interval from 23:59:59.900 to
// 00:00:00.500 over midnight is 0.600 s, and 1.250 s within a day.
TEST(MonitoringRecord, TheMomentAndTheIntervalOverMidnight) {
    EXPECT_EQ(formatRecordMoment(91231, 235959999), "2009.12.31,  23:59:59.999");
    EXPECT_EQ(formatRecordMoment(100102, 30405006), "2010. 1. 2,   3: 4: 5.  6");
    EXPECT_NEAR(recordIntervalSeconds(235959900, 500), 0.600, 1e-12);
    EXPECT_NEAR(recordIntervalSeconds(120000000, 120001250), 1.250, 1e-12);
}

// The stand-in of the data-acquisition library beside the test program: loaded by its whole
// path, its three entry points found by name; a bare name is never looked up along a path.
TEST(SharedLibraries, ALibraryIsLoadedByItsWholePathAndItsEntryPointsByName) {
    SharedLibrary library;
    EXPECT_FALSE(loadSharedLibrary(library, "KVAgent32.so"));
    EXPECT_EQ(library.handle, nullptr);
    ASSERT_TRUE(loadSharedLibrary(library, programFolder() + "/KVAgent32.so")) << programFolder();
    for (const char* name : {"KVAgentStartForPoll", "KVAgentReadData", "KVAgentStop"})
        EXPECT_NE(findLibraryEntry(library, name), nullptr) << name;
    EXPECT_EQ(findLibraryEntry(library, "KVAgentMissing"), nullptr);
    unloadSharedLibrary(library);
    EXPECT_EQ(findLibraryEntry(library, "KVAgentStop"), nullptr);
    EXPECT_FALSE(loadSharedLibrary(library, programFolder() + "/NoSuchAgent.so"));
}
