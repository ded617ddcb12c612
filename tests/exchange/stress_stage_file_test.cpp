// The 3-D stress and consolidation solvers' stage files read against the model: the
// element classes and their record layouts, the order of the records (solids' first
// values, solids' second values, then the other classes in class order, each in model
// order), a file of the wrong size or holding no number refused naming the file; and the
// element-node averages, each averaging group by itself.
#include <gtest/gtest.h>

#include "exchange/stress_stage_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

struct ClassCase {
    int16_t elementType;
    int32_t nodeCount;
    bool hasSet;
    int16_t expected;
};

TEST(StressStageFile, ElementsTakeTheClassOfTheirTypeAndNodeCount) {
    const ClassCase cases[] = {
        {5, 8, true, stressClassHexa},        {5, 20, true, stressClassHexa},
        {5, 6, true, stressClassPenta},       {5, 4, true, stressClassTetra},
        {6, 2, true, stressClassRod},         {7, 2, true, stressClassRod},
        {8, 2, true, stressClassBar},         {9, 2, true, stressClassBar},
        {4, 4, true, stressClassPlateQuad},   {3, 3, true, stressClassPlateTria},
        {0, 8, true, stressClassPlateQuad},   {16, 4, true, stressClassJoint1},
        {25, 4, true, stressClassJoint1},     {23, 6, true, stressClassJoint3},
        {26, 8, true, stressClassJoint4},     {27, 2, true, stressClassHexa},
        {5, 8, false, stressClassNone},
    };
    for (const ClassCase& c : cases)
        EXPECT_EQ(stressElementClassOf(c.elementType, c.nodeCount, c.hasSet), c.expected)
            << "type " << c.elementType << ", " << c.nodeCount << " nodes";
}

TEST(StressStageFile, TheFiftyStageFilesOfEachSolverAreNamedByStageNumber) {
    EXPECT_EQ(stageResultFileName3d(false, 0), "zeph3d_stage001.fil");
    EXPECT_EQ(stageResultFileName3d(false, 49), "zeph3d_stage050.fil");
    EXPECT_EQ(stageResultFileName3d(true, 11), "morven3d_stage012.fil");
    EXPECT_EQ(stageResultFileName3d(false, 50), "");
    EXPECT_EQ(stageResultFileName3d(true, -1), "");
}

void putDouble(std::string& bytes, double value) {
    char raw[8];
    std::memcpy(raw, &value, 8);
    bytes.append(raw, 8);
}

void putInt(std::string& bytes, int32_t value) {
    char raw[4];
    std::memcpy(raw, &value, 4);
    bytes.append(raw, 4);
}

// Two nodes, elements in model order: a bar, a hexahedron, a rod, a tetrahedron, one
// without a set and a line joint. Values are 100 * element + position so that a record
// read into the wrong element shows.
struct MixedModel {
    StageFile3dLayout layout;
    std::string bytes;
    MixedModel() {
        layout.nodeCount = 2;
        layout.elementClasses = {stressClassBar, stressClassHexa, stressClassRod, stressClassTetra, stressClassNone,
                                 stressClassJoint1};
        putInt(bytes, 7);
        putInt(bytes, 8);
        for (int i = 0; i < 12; ++i) putDouble(bytes, 1.0 + i);    // displacements
        for (int i = 0; i < 12; ++i) putDouble(bytes, -1.0 - i);   // reactions
        auto first = [this](int element, int count, bool trailing) {
            for (int k = 0; k < count; ++k) putDouble(bytes, 100.0 * element + k);
            if (trailing) putInt(bytes, 99);
        };
        first(1, 8, true);   // hexahedron
        first(3, 8, true);   // tetrahedron
        for (int element : {1, 3})
            for (int k = 0; k < 6; ++k) putDouble(bytes, 1000.0 * element + k);
        first(2, 2, false);   // rod
        first(0, 12, false);  // bar
        first(5, 1, true);    // joint
    }
};

TEST(StressStageFile, RecordsComeSolidsFirstThenTheirStrainsThenTheOtherClasses) {
    MixedModel m;
    EXPECT_EQ(stageResultFileSize3d(m.layout), (int64_t)m.bytes.size());
    StageFile3dValues values;
    std::string refusal;
    ASSERT_TRUE(parseStageResultFile3d(m.bytes, m.layout, "zeph3d_stage001.fil", values, refusal)) << refusal;
    EXPECT_EQ(values.displacements[7], 8.0);
    EXPECT_EQ(values.reactions[11], -12.0);
    auto first = [&](size_t e, int k) { return values.first[e * stressFirstValueLimit + (size_t)k]; };
    auto second = [&](size_t e, int k) { return values.second[e * stressSecondValueLimit + (size_t)k]; };
    EXPECT_EQ(first(0, 11), 11.0);
    EXPECT_EQ(first(1, 7), 107.0);
    EXPECT_EQ(first(2, 1), 201.0);
    EXPECT_EQ(first(2, 2), 0.0);
    EXPECT_EQ(first(3, 0), 300.0);
    EXPECT_EQ(first(4, 0), 0.0);
    EXPECT_EQ(first(5, 0), 500.0);
    EXPECT_EQ(second(1, 5), 1005.0);
    EXPECT_EQ(second(3, 0), 3000.0);
    EXPECT_EQ(second(0, 0), 0.0);
    // Room kept from an earlier file: what no record gives is zero again, not left over.
    for (std::vector<double>* room : {&values.displacements, &values.reactions, &values.first, &values.second})
        std::fill(room->begin(), room->end(), 7.0);
    ASSERT_TRUE(parseStageResultFile3d(m.bytes, m.layout, "zeph3d_stage002.fil", values, refusal)) << refusal;
    EXPECT_EQ(first(2, 2), 0.0);
    EXPECT_EQ(first(1, 8), 0.0);
    EXPECT_EQ(first(4, 0), 0.0);
    EXPECT_EQ(first(4, 11), 0.0);
    EXPECT_EQ(first(5, 1), 0.0);
    EXPECT_EQ(second(0, 0), 0.0);
    EXPECT_EQ(second(2, 5), 0.0);
    EXPECT_EQ(first(0, 11), 11.0);
    EXPECT_EQ(second(1, 5), 1005.0);
}

TEST(StressStageFile, AHexahedronModelHoldsNodesThenPerHexahedronEightValuesAnIntAndSixValues) {
    StageFile3dLayout layout;
    layout.nodeCount = 12;
    layout.elementClasses.assign(2, stressClassHexa);
    EXPECT_EQ(stageResultFileSize3d(layout), 8 + 12 * 96 + 2 * (64 + 4 + 48));
}

TEST(StressStageFile, AFileOfTheWrongSizeOrHoldingNoNumberIsRefusedNamingTheFile) {
    MixedModel m;
    StageFile3dValues values;
    std::string refusal;
    const std::string name = "morven3d_stage003.fil";
    for (size_t cut : {(size_t)0, (size_t)7, m.bytes.size() - 1}) {
        EXPECT_FALSE(parseStageResultFile3d(m.bytes.substr(0, cut), m.layout, name, values, refusal)) << cut;
        EXPECT_EQ(refusal, name + " ends before the results of the model's last element.");
    }
    EXPECT_FALSE(parseStageResultFile3d(m.bytes + "x", m.layout, name, values, refusal));
    EXPECT_EQ(refusal, name + " holds more than the results of this model.");
    std::string damaged = m.bytes;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::memcpy(&damaged[8 + 8 * 3], &nan, 8);
    EXPECT_FALSE(parseStageResultFile3d(damaged, m.layout, name, values, refusal));
    EXPECT_EQ(refusal, name + " holds a value that is no number.");
}

// Three elements on a row of nodes 0-1-2-3: a hexahedron-like solid on 0, 1 (slots 0-1),
// a second solid on 1, 2 and a plate on 1, 3: node 1 is shared by both groups.
struct SharedNode {
    ElementNodeSlots slots;
    SharedNode() {
        slots.nodeCount = 4;
        slots.slotStart = {0, 2, 4, 6};
        slots.slotNodes = {0, 1, 1, 2, 1, 3};
    }
};

TEST(StressStageFile, AveragesKeepTheirGroupsApartAndAConstantFieldStaysConstant) {
    SharedNode s;
    const std::vector<double> values = {2.0, 20.0, 4.0, 40.0, 9.0, 90.0};   // two components each
    const std::vector<double> result = averageAtElementNodes(s.slots, {0, 0, 1}, {2, 2, 2}, values.data(), 2, 2);
    // Component 0: node 1 averages the two solids to 3; the plate keeps its own 9.
    EXPECT_EQ(std::vector<double>(result.begin(), result.begin() + 6),
              (std::vector<double>{2.0, 3.0, 3.0, 4.0, 9.0, 9.0}));
    EXPECT_EQ(result[6 + 1], 30.0);
    const std::vector<double> constant(6, 5.0);
    for (double v : averageAtElementNodes(s.slots, {0, 0, 0}, {2, 2, 2}, constant.data(), 2, 2)) EXPECT_EQ(v, 5.0);
}

TEST(StressStageFile, ElementsOfNoGroupAndComponentsPastAnElementsCountStayZero) {
    SharedNode s;
    const std::vector<double> values = {2.0, 20.0, 4.0, 40.0, 9.0, 90.0};
    // The first solid out of every group (a bar); the plate has one component only.
    const std::vector<double> result = averageAtElementNodes(s.slots, {-1, 0, 1}, {2, 2, 1}, values.data(), 2, 2);
    EXPECT_EQ(result, (std::vector<double>{0.0, 0.0, 4.0, 4.0, 9.0, 9.0, 0.0, 0.0, 40.0, 40.0, 0.0, 0.0}));
}

TEST(StressStageFile, AComponentAveragesOnlyTheElementsCarryingItAndRunsOfNodesThenElementsWriteEverySlot) {
    SharedNode s;
    // One group; the second solid carries one component only (its second value is not taken).
    const std::vector<double> values = {2.0, 20.0, 4.0, 99.0, 9.0, 90.0};
    const std::vector<int16_t> groups = {0, 0, 0};
    const std::vector<int32_t> counts = {2, 1, 2};
    // Node 1: component 0 is (2 + 4 + 9) / 3 = 5, component 1 (20 + 90) / 2 = 55.
    const std::vector<double> expected = {2.0, 5.0, 5.0, 4.0, 5.0, 9.0, 20.0, 55.0, 0.0, 0.0, 55.0, 90.0};
    EXPECT_EQ(averageAtElementNodes(s.slots, groups, counts, values.data(), 2, 2), expected);
    // By runs of nodes, then runs of elements, into room that holds no zeros first, as
    // threads take them; room for a second group that no element is in.
    indexSlotsByNode(s.slots);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> averages(4 * 2 * 2, nan), result(expected.size(), nan);
    for (auto [first, end] : {std::pair{0, 1}, std::pair{1, 3}, std::pair{3, 4}})
        averageGroupsAtNodes(s.slots, groups, counts, values.data(), 2, 2, 2, first, end, averages.data());
    EXPECT_EQ(averages[(1 * 2 + 0) * 2 + 1], 55.0);
    EXPECT_EQ(averages[(1 * 2 + 1) * 2 + 0], 0.0);
    for (auto [first, end] : {std::pair{0, 2}, std::pair{2, 3}})
        spreadGroupAveragesToSlots(s.slots, groups, counts, 2, 2, averages.data(), first, end, result.data());
    EXPECT_EQ(result, expected);
}

// The range pairs a spread takes of the values it writes: each component's highest and
// lowest as one loop over the run's slots finds them (a NaN on neither side, of equal
// zeros the first slot's), for the eight components of the stage blocks and for any other
// count.
TEST(StressStageFile, TheSpreadTakesEachComponentsRangeAsOneLoopOverItsSlots) {
    SharedNode s;
    indexSlotsByNode(s.slots);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double tiny = std::numeric_limits<double>::denorm_min();
    for (int32_t components : {8, 3}) {
        SCOPED_TRACE(components);
        // Solids 0 and 1 together, the plate (element 2) alone with one component fewer.
        // Component 0: node 1 averages -tiny and 0 to -0.0 (the half rounds to zero), so
        // the first zero element 1 meets is -0.0 and the plate's later ones +0.0.
        std::vector<double> values((size_t)3 * components);
        for (int32_t p = 0; p < components; ++p) {
            values[(size_t)p] = p == 0 ? -tiny : p == 1 ? nan : 1.0 + p;
            values[(size_t)components + p] = p == 0 ? 0.0 : p == 1 ? -4.0 : -1.0 - p;
            values[(size_t)2 * components + p] = p == 0 ? 0.0 : 50.0;
        }
        const std::vector<int16_t> groups = {0, 0, 1};
        const std::vector<int32_t> counts = {components, components, components - 1};
        std::vector<double> averages((size_t)4 * 2 * components);
        averageGroupsAtNodes(s.slots, groups, counts, values.data(), components, components, 2, 0, 4,
                             averages.data());
        std::vector<double> result((size_t)components * 6, nan);
        // Run 0 is element 0 (slots 0, 1), run 1 elements 1 and 2 (slots 2 to 5).
        const int32_t firstSlot[] = {0, 2, 6};
        std::vector<double> runs[2];
        for (int32_t run = 0; run < 2; ++run) {
            runs[run].assign(2 * (size_t)components, 0.0);
            for (int32_t p = 0; p < components; ++p)
                runs[run][2 * (size_t)p] = -1e29, runs[run][2 * (size_t)p + 1] = 1e29;
            spreadGroupAveragesToSlots(s.slots, groups, counts, components, 2, averages.data(), run == 0 ? 0 : 1,
                                       run == 0 ? 1 : 3, result.data(), runs[run].data());
        }
        for (int32_t run = 0; run < 2; ++run)
            for (int32_t p = 0; p < components; ++p) {
                SCOPED_TRACE(testing::Message() << "run " << run << ", component " << p);
                double highest = -1e29, lowest = 1e29;
                for (int32_t k = firstSlot[run]; k < firstSlot[run + 1]; ++k) {
                    const double v = result[(size_t)p * 6 + k];
                    highest = v > highest ? v : highest;
                    lowest = v < lowest ? v : lowest;
                }
                const double high = runs[run][2 * (size_t)p], low = runs[run][2 * (size_t)p + 1];
                EXPECT_EQ(high, highest);
                EXPECT_EQ(low, lowest);
                EXPECT_EQ(std::signbit(high), std::signbit(highest));
                EXPECT_EQ(std::signbit(low), std::signbit(lowest));
            }
        EXPECT_EQ(runs[0][1], -tiny);
        EXPECT_TRUE(runs[0][0] == 0.0 && std::signbit(runs[0][0]));
        EXPECT_TRUE(runs[1][0] == 0.0 && std::signbit(runs[1][0]));
        // The plate's last component is past its count: 0.0 at its slots, 50 nowhere.
        EXPECT_EQ(runs[1][2 * (size_t)(components - 1)], 0.0);
        // Component 1: the NaN is left out, node 1 averages the solids' NaN and -4 to a NaN.
        EXPECT_EQ(runs[0][2], -1e29);
        EXPECT_EQ(runs[1][2], 50.0);
        EXPECT_EQ(runs[1][3], -4.0);
    }
}

}  // namespace
