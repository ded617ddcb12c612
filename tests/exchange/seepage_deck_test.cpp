// The seepage solver's input deck: a small transient model against a deck written by
// hand from the card layouts, the output times, the head card's groups of ten and the
// models the solver cannot take.
#include <gtest/gtest.h>

#include "exchange/seepage_deck.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Builds one small dam model in memory, turns it into deck text with formatSeepageDeck and
// compares that text with a reference file or with expected card lines. smallDam returns a new
// model by value, so a test can change its copy without touching another test. The formatter
// answers with a bool and fills either the deck or the refusal text, which is why the tests check
// the bool before they look at either string. writeDeckFile is a separate step that puts the
// finished text on disk.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

SeepageCondition condition(int16_t kind, double value, bool pressure, std::vector<int32_t> nodes,
                           std::vector<double> times = {}, std::vector<double> values = {}) {
    SeepageCondition set;
    set.kind = kind;
    set.value = value;
    set.prescribedAsPressure = pressure;
    set.nodes = std::move(nodes);
    set.seriesTimes = std::move(times);
    set.seriesValues = std::move(values);
    return set;
}

SeepageDeckInput smallDam() {
    SeepageDeckInput input;
    input.title = "dam.qvm";
    input.transient = true;
    input.nonlinearSolution = 1;
    input.maxIterations = 20;
    input.errorTolerance = 0.001;
    input.permeabilityUnit = 2;
    input.solutionStage = 1;
    input.outputDimensions = 3;
    // Output rows are an end time and a count: {10, 2} gives 5 and 10, {10, 0} gives nothing, {30,
    // 4} gives 15 to 30 in fives and {40, 1} gives 40.
    input.solutionSteps = {{10.0, 5}};
    input.outputSteps = {{10.0, 2}, {10.0, 0}, {30.0, 4}, {40.0, 1}};
    SeepageMaterial clay;
    // Longer than the ten characters the KXY card has for a name, so the deck shows "clay core "
    // and the rest is cut.
    clay.name = "clay core long";
    clay.permeability[0] = clay.permeability[1] = clay.permeability[2] = 1e-05;
    clay.voidRatio = 0.5;
    clay.specificStorage = 0.001;
    clay.suctionHead = 2;
    clay.unitDryWeight = 16;
    clay.specificWeight = 9.81;
    clay.moistureContent = 0.3;
    clay.curve1.present = true;
    clay.curve1.x = {1, 2, 3, 4, 5, 6, 7};
    clay.curve1.y = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
    SeepageMaterial sand;
    sand.name = "sand";
    sand.permeability[0] = 1;
    sand.permeability[1] = 2;
    sand.permeability[2] = 3;
    input.materials = {clay, sand};
    // Three coordinates per node, ten nodes: 1 to 8 are the corners of a unit cube, 9 and 10 lie
    // at x = 2.
    input.nodeCoordinates = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 2, 0, 0, 2, 0, 1};
    // NaN fills every entry first, as zero would itself be a flow value; index 3, which is node 4,
    // then gets a number.
    input.nodeFlows.assign(10, std::nan(""));
    input.nodeFlows[3] = 0.25;
    // The node count decides the shape: a hexahedron of 8, a wedge of 6 and a tetrahedron of 4.
    input.elements = {{{1, 2, 3, 4, 5, 6, 7, 8}, 1}, {{2, 9, 3, 6, 10, 7}, 2}, {{2, 9, 3, 6}, 2}};
    // The order matters to the refusal test, which reaches the first pumping set as conditions[4].
    input.conditions = {
        condition(seepageTotalHead, 10.0, false, {5, 6, 7, 8}),
        condition(seepageTotalHead, 12.5, true, {1, 2}),
        condition(seepageTotalHead, 99.0, false, {}),  // no nodes: not in use, not the largest head
        condition(seepageFluctuatingHead, 0.0, false, {9, 10}, {0.0, 5.0}, {1.0, 2.0}),
        condition(seepagePumping, 0.0, false, {3}, {0.0, 1.0}, {1.0, 2.0}),
        // 1.0005 is the time 1.0 again; node 3, in both sets, takes the later set's rates.
        condition(seepagePumping, 0.0, false, {4, 3}, {1.0005, 2.0}, {3.0, 4.0}),
        condition(seepageFace, 0.0, false, {1, 4}),
    };
    return input;
}

TEST(SeepageDeck, ASmallTransientModelWritesTheDeckByteForByte) {
    std::string deck, refusal;
    ASSERT_TRUE(formatSeepageDeck(smallDam(), deck, refusal)) << refusal;
    std::string path = testSettingsFolder() + "/percola3d.dat";
    ASSERT_TRUE(writeDeckFile(path, deck));
    // Both files are read in binary mode, so a difference in line endings fails the comparison
    // too.
    EXPECT_EQ(readAll(path), readAll(std::string(QUADRIVEL_TEST_DATA) + "/outside-decks/percola3d.dat"));
}

TEST(SeepageDeck, OutputTimesSpreadEachRowFromThePreviousEnd) {
    // The first row starts from time 0, a step of 10 / 2 = 5; the last from 10, a step of (30 -
    // 10) / 4 = 5.
    std::vector<double> times = expandOutputTimes({{10.0, 2}, {10.0, 0}, {30.0, 4}});
    std::vector<double> expected = {5.0, 10.0, 15.0, 20.0, 25.0, 30.0};
    ASSERT_EQ(times.size(), expected.size());
    for (size_t k = 0; k < times.size(); ++k) EXPECT_DOUBLE_EQ(times[k], expected[k]);
    EXPECT_TRUE(expandOutputTimes({{5.0, 0}, {5.0, -1}}).empty());
}

TEST(SeepageDeck, HeadLinesCarryTenNodesAndASteadyModelHasNoTimeCards) {
    SeepageDeckInput input = smallDam();
    input.transient = false;
    // Sets 0 and 2 get their nodes below; set 3 stays empty and must add no line between or after
    // the others.
    input.conditions = {condition(seepageTotalHead, 2.5, false, {}),
                        condition(seepageFace, 0.0, false, {1, 2, 3}),
                        condition(seepageFace, 0.0, false, {}), condition(seepageFace, 0.0, false, {})};
    std::vector<int32_t> nodes, faces;
    for (int32_t n = 1; n <= 23; ++n) nodes.push_back(n);
    for (int32_t n = 1; n <= 14; ++n) faces.push_back(n);
    input.conditions[0].nodes = nodes;
    input.conditions[2].nodes = faces;
    std::string deck, refusal;
    ASSERT_TRUE(formatSeepageDeck(input, deck, refusal));
    // 23 nodes make lines of 10, 10 and 3. The card name stands on the first line alone, while the
    // head value is repeated on each.
    EXPECT_NE(deck.find("HEAD     0     2.500    1    2    3    4    5    6    7    8    9   10\n"
                        "         0     2.500   11   12   13   14   15   16   17   18   19   20\n"
                        "         0     2.500   21   22   23\n"),
              std::string::npos);
    // Each set opens with its node count. 14 nodes fill one line with 12, and the remaining two
    // follow without count or name.
    EXPECT_NE(deck.find("SEEP     3    1    2    3\n"
                        "        14    1    2    3    4    5    6    7    8    9   10   11   12\n"
                        "             13   14\n"),
              std::string::npos);
    EXPECT_NE(deck.find("KXY      1clay core      1e-05     1e-05     1e-05       0.5       0.0\n"), std::string::npos);
    // The search covers the whole deck, title included, so a title holding one of these words
    // would fail the test.
    EXPECT_EQ(deck.find("TPICH"), std::string::npos);
    EXPECT_EQ(deck.find("PRINT"), std::string::npos);
    EXPECT_EQ(deck.find("INIT"), std::string::npos);
}

TEST(SeepageDeck, ModelsTheSolverCannotTakeAreRefusedWithAReason) {
    std::string deck, refusal;
    SeepageDeckInput fiveNodes = smallDam();
    // Appended after the three elements of the model, hence the one-based number 4 in the refusal.
    fiveNodes.elements.push_back({{1, 2, 3, 4, 5}, 1});
    EXPECT_FALSE(formatSeepageDeck(fiveNodes, deck, refusal));
    EXPECT_EQ(refusal, "Element 4 is no 4-node tetrahedron, 6-node wedge or 8-node hexahedron: the seepage solver cannot take it.");

    SeepageDeckInput manyTimes = smallDam();
    manyTimes.outputSteps = {{100.0, 1001}};
    EXPECT_FALSE(formatSeepageDeck(manyTimes, deck, refusal));
    EXPECT_EQ(refusal, "The output time steps give more than 1000 output times.");

    SeepageDeckInput manyPumpingTimes = smallDam();
    SeepageCondition& pump = manyPumpingTimes.conditions[4];
    pump.seriesTimes.clear();
    pump.seriesValues.clear();
    // Times 0 to 50 are 51 distinct values, one over the limit. The other pumping set adds none,
    // since its 1.0005 counts as 1 and its 2.0 is already there.
    for (int t = 0; t < 51; ++t) {
        pump.seriesTimes.push_back(t);
        pump.seriesValues.push_back(1.0);
    }
    EXPECT_FALSE(formatSeepageDeck(manyPumpingTimes, deck, refusal));
    EXPECT_EQ(refusal, "The pumping conditions have more than 50 distinct times.");
    // A folder that is not there takes no deck.
    EXPECT_FALSE(writeDeckFile(testSettingsFolder() + "/absent/percola3d.dat", "x\n"));
}

}  // namespace
