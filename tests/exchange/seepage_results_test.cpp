// The seepage solver's result file read against the model: the head skipped by the
// published sizes (1000 nodes and 800 elements: 240884 bytes), heads and velocities of
// every step in node and element order, a cutoff element taking no values; a file cut
// short anywhere is refused naming the file.
#include <gtest/gtest.h>

#include "exchange/seepage_results.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

void putDouble(std::string& bytes, double value) {
    char raw[8];
    std::memcpy(raw, &value, 8);
    bytes.append(raw, 8);
}

// The file of a model: the skipped head, the int32 and the double, then the steps.
std::string resultFile(int32_t nodes, int32_t elements, const std::vector<double>& values) {
    std::string bytes((size_t)seepageResultSkipBytes(nodes, elements) + 4, '\0');
    putDouble(bytes, 0.0);
    for (double v : values) putDouble(bytes, v);
    return bytes;
}

TEST(SeepageResults, TheHeadIsSkippedByThePublishedSizes) {
    EXPECT_EQ(seepageResultSkipBytes(1000, 800), 240884);
    EXPECT_EQ(seepageResultSkipBytes(0, 0), 203284);
}

TEST(SeepageResults, StepsGiveHeadsAndVelocitiesAndACutoffElementTakesNoValues) {
    SeepageResultLayout layout;
    layout.nodeCount = 2;
    layout.cutoff = {false, true, false};
    layout.stepCount = 2;
    // Per step: two heads, then the first and third elements' velocities.
    const std::vector<double> values = {10.0, 9.5, 1, 2, 3, 4, 5, 6, 8.0, 7.5, -1, -2, -3, -4, -5, -6};
    SeepageResultSteps steps;
    std::string refusal;
    ASSERT_TRUE(parseSeepageResults(resultFile(2, 3, values), layout, steps, refusal)) << refusal;
    EXPECT_EQ(steps.heads, (std::vector<double>{10.0, 9.5, 8.0, 7.5}));
    EXPECT_EQ(steps.velocities, (std::vector<double>{1, 2, 3, 0, 0, 0, 4, 5, 6, -1, -2, -3, 0, 0, 0, -4, -5, -6}));
}

TEST(SeepageResults, AFileCutShortOrHoldingNoNumberIsRefusedNamingTheFile) {
    SeepageResultLayout layout;
    layout.nodeCount = 3;
    layout.cutoff = {false};
    layout.dimension = 2;
    const std::string whole = resultFile(3, 1, {10.0, 10.0, 10.0, 0.5, 0.25});
    SeepageResultSteps steps;
    std::string refusal;
    ASSERT_TRUE(parseSeepageResults(whole, layout, steps, refusal));
    for (size_t cut : {whole.size() - 1, whole.size() - 8 * 5, (size_t)100}) {
        EXPECT_FALSE(parseSeepageResults(whole.substr(0, cut), layout, steps, refusal)) << cut;
        EXPECT_EQ(refusal, "percola3d.fil ends before the results of the model's last output time.");
    }
    std::string bad = whole;
    const double nan = std::nan("");
    std::memcpy(&bad[bad.size() - 8], &nan, 8);
    EXPECT_FALSE(parseSeepageResults(bad, layout, steps, refusal));
    EXPECT_EQ(refusal, "percola3d.fil holds a velocity that is not a number.");
}

}  // namespace
