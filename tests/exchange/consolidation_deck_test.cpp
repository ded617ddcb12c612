// The 3-D consolidation solver's input deck against a deck written by hand from the
// record layouts: a column of ten hexahedra in two stages. The first stage adds them all,
// holds the four nodes at x = 0, drains the first element's top face and loads all ten by
// their weight and three nodes by forces: thirteen load records, "E" on the last nodal
// one; the second stage only takes the drainage off again. The material table holds a
// record with a blank field and one left bare; the file ends without a line end.
#include <gtest/gtest.h>

#include "exchange/consolidation_deck.h"
#include "exchange/seepage_deck.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

int32_t nodeAt(int i, int j, int k) { return 1 + i + 11 * j + 22 * k; }

ConsolidationDeckInput column() {
    ConsolidationDeckInput input;
    input.title = "column.qdv";
    input.materialModel = 1;
    input.optimizeNodeNumbers = 1;
    input.creepingLengthCutoff = 0.0001;
    input.outputSwitchesOff[1] = input.outputSwitchesOff[3] = 1;
    input.waterUnitWeight = 9.81;
    input.initialWaterLevel = -2.0;
    ConsolidationMaterial elastic{"   1", {{1.2e4, 8e3, 50, 0.6, 0.5, 0.7}, {1e-7, 2e-7, 3e-7, 0.2}}};
    std::vector<double> v;
    for (int k = 1; k <= 17; ++k) v.push_back(k);
    ConsolidationMaterial viscoplastic{
        "   0", {{v[0], v[1], v[2], v[3], std::nan(""), v[4]}, {v.begin() + 5, v.begin() + 11}, {v.begin() + 11, v.end()}}};
    input.materials = {elastic, viscoplastic, ConsolidationMaterial{}};
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 11; ++i) input.nodes.push_back({double(i), double(j), double(k)});
    ConsolidationStage first;
    first.elementChange = first.boundaryChange = first.drainageChange = first.loadFlag = first.listFlag = 1;
    first.timeIncrement = 10.0;
    first.timeDivision = 5;
    first.stressField = 1;
    for (int e = 0; e < 10; ++e) {
        ConsolidationElementRecord r;
        r.number = e + 1;
        const int32_t slots[8] = {nodeAt(e, 0, 0), nodeAt(e + 1, 0, 0), nodeAt(e + 1, 1, 0), nodeAt(e, 1, 0),
                                  nodeAt(e, 0, 1), nodeAt(e + 1, 0, 1), nodeAt(e + 1, 1, 1), nodeAt(e, 1, 1)};
        for (int k = 0; k < 8; ++k) r.slots[k] = slots[k];
        r.property = 1;
        r.initialHead = 4.5;
        r.unitWeight = 18.0;
        first.elements.push_back(r);
        ConsolidationLoadRecord weight;
        weight.number = e + 1;
        weight.components[2] = -18.0;
        first.loads.push_back(weight);
    }
    for (int32_t n : {nodeAt(0, 0, 0), nodeAt(0, 1, 0), nodeAt(0, 0, 1), nodeAt(0, 1, 1)}) {
        ConsolidationBoundaryRecord b;
        b.node = n;
        b.restrained[0] = b.restrained[1] = b.restrained[2] = 1;
        first.boundaries.push_back(b);
    }
    first.drainage.push_back({1, 6, 0.0});
    const int32_t loaded[3] = {nodeAt(10, 0, 1), nodeAt(10, 1, 1), nodeAt(5, 0, 1)};
    for (int q = 0; q < 3; ++q) {
        ConsolidationLoadRecord force;
        force.nodal = true;
        force.number = loaded[q];
        force.components[1] = q < 2 ? -5.0 : 0.0;
        force.components[2] = -2.5 * (q + 1);
        first.loads.push_back(force);
    }
    ConsolidationStage second;
    second.drainageChange = 1;
    second.listFlag = 1;
    second.timeIncrement = 100.0;
    second.timeDivision = 10;
    second.drainage.push_back({1, 16, 0.0});
    input.stages = {first, second};
    return input;
}

TEST(Consolidation3dDeck, TheColumnIsWrittenAsTheDeckWrittenByHand) {
    const std::string path = testSettingsFolder() + "/morven3d.dat";
    ASSERT_TRUE(writeDeckFile(path, formatConsolidationDeck(column())));
    EXPECT_EQ(readAll(path), readAll(std::string(QUADRIVEL_TEST_DATA) + "/outside-decks/morven3d-column.dat"));
}

// The cut-off is written in five columns: three decimals below 10, two from 10 on.
TEST(Consolidation3dDeck, TheCreepingLengthCutOffKeepsItsFiveColumns) {
    struct Case {
        double cutoff;
        const char* line;
    };
    const Case cases[] = {{0.0001, "    0    1    0    1    0     0.000"}, {12.5, "    0    1    0    1    0     12.50"},
                          {9.5, "    0    1    0    1    0     9.500"}};
    for (const Case& c : cases) {
        ConsolidationDeckInput input = column();
        input.creepingLengthCutoff = c.cutoff;
        const std::string deck = formatConsolidationDeck(input);
        const size_t start = deck.find('\n') + 1;
        EXPECT_EQ(deck.substr(start, deck.find('\n', start) - start), c.line) << c.cutoff;
    }
}

// The 2-D deck of an embankment: two quadrilaterals and a triangle (three corners and a
// blank slot) under the fixed interface material 1 and the sets from 2; the second stage
// removes the triangle, whose record comes back negated, and takes a drained edge off.
ConsolidationDeckInput embankment() {
    ConsolidationDeckInput input;
    input.twoDimensional = true;
    input.title = "embankment.qdv";
    input.unitSystem = 1;
    input.analysisSpace = 1;
    input.materialModel = 2;
    input.newMaterialDataForReanalysis = 1;
    input.creepingLengthCutoff = 0.001;
    input.outputSwitchesOff[2] = 1;
    input.reanalysisFileCount = 10;
    input.outputFileCount = 20;
    input.waterUnitWeight = 9.81;
    input.materials = {{"   1", {{5000, 3000, 20, 0.5, 1e-8, 2e-8}, {1.2, 0.3}}}, {"   4", {{100, 200, 0, 0.5, 1.0, 0.0}}}};
    input.nodes = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}};
    ConsolidationStage first;
    first.elementChange = first.boundaryChange = first.drainageChange = first.loadFlag = first.listFlag = 1;
    first.timeIncrement = 1.0;
    first.timeDivision = 4;
    const int32_t slots[3][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 7, 0}};
    for (int e = 0; e < 3; ++e) {
        ConsolidationElementRecord r;
        r.number = e + 1;
        for (int k = 0; k < 4; ++k) r.slots[k] = slots[e][k];
        r.property = 2;
        r.initialHead = e < 2 ? 3.0 : 0.0;
        first.elements.push_back(r);
    }
    ConsolidationBoundaryRecord pinned{1, {1, 1, 0}, {}}, roller{3, {0, 1, 0}, {}};
    first.boundaries = {pinned, roller};
    first.drainage = {{1, 3, 0.0}, {2, -3, 0.0}};
    ConsolidationLoadRecord push;
    push.nodal = true;
    push.number = 7;
    push.components[1] = -12.5;
    first.loads = {push};
    ConsolidationStage second;
    second.elementChange = second.drainageChange = second.listFlag = 1;
    second.timeIncrement = 30.0;
    second.timeDivision = 6;
    ConsolidationElementRecord removed;
    removed.number = -3;
    removed.slots[0] = 4, removed.slots[1] = 5, removed.slots[2] = 7;
    removed.property = 2;
    second.elements = {removed};
    second.drainage = {{1, 13, 0.0}};
    input.stages = {first, second};
    return input;
}

TEST(Consolidation2dDeck, TheEmbankmentIsWrittenAsTheDeckWrittenByHand) {
    const std::string path = testSettingsFolder() + "/morven.dat";
    ASSERT_TRUE(writeDeckFile(path, formatConsolidationDeck(embankment())));
    EXPECT_EQ(readAll(path), readAll(std::string(QUADRIVEL_TEST_DATA) + "/outside-decks/morven-embankment.dat"));
}

}  // namespace
