// Load sets as functions of time: a harmonic scales the magnitudes inside its window
// and keeps the last values outside it; a table interpolates, is zero before its first
// time and holds its last row after it. Positions (a point load's ratio, the ends of a
// part load) are never scaled, and next to a zero row they are the loaded row's.
#include <gtest/gtest.h>

#include "analysis/drivers/dynamic_loads.h"
#include "attributes/records/loads.h"
#include "tests/analysis/solved_model_fixture.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

using Values = std::array<double, 4>;

class LoadTimeFunctions : public SolvedModel {
protected:
    static LoadSet* harmonic(int16_t kind, Values amplitudes) {
        LoadSet* set = load(kind, loadDirectionY, 0.0, loadObjectNodes, {});
        set->dynamicState = loadHarmonic;
        std::copy(amplitudes.begin(), amplitudes.end(), set->harmonicAmplitudes);
        set->harmonicStart = 0.5, set->harmonicEnd = 2.0, set->harmonicDelay = 0.25, set->harmonicFrequency = 2.0;
        return set;
    }
    static LoadSet* table(int16_t kind, const std::vector<double>& times, const std::vector<Values>& rows, double scale) {
        LoadSet* set = load(kind, loadDirectionY, 0.0, loadObjectNodes, {});
        set->dynamicState = loadTransient;
        allocateStepTable(set);
        LoadStepTable* t = set->stepTable;
        freeBlock(t->times);
        freeBlock(t->rows);
        t->stepCount = (int16_t)times.size();
        t->times = allocateArray<double>((int32_t)times.size());
        t->rows = static_cast<double(*)[4]>(allocateZeroedBlock((int32_t)rows.size(), (int32_t)sizeof(double[4])));
        for (size_t r = 0; r < rows.size(); ++r) {
            t->times[r] = times[r];
            std::copy(rows[r].begin(), rows[r].end(), t->rows[r]);
        }
        set->timeSeriesScale = scale;
        return set;
    }
    static void expectValues(const LoadSet* set, Values expected, const char* what) {
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(set->values[k], expected[k], 1e-12) << what << ", value " << k;
    }
};

TEST_F(LoadTimeFunctions, HarmonicsScaleMagnitudesInsideTheirWindowOnly) {
    LoadSet* point = harmonic(loadPointForce, {10.0, 0.4, 0.0, 0.0});
    LoadSet* part = harmonic(loadLinearPart, {3.0, 5.0, 0.1, 0.9});
    double f = std::sin(2.0 * (1.0 - 0.25));
    applyLoadTimeFunctions(1.0);
    expectValues(point, {10 * f, 0.4, 0, 0}, "point force at t = 1");
    expectValues(part, {3 * f, 5 * f, 0.1, 0.9}, "linear part load at t = 1");
    // Outside the window the set acts with nothing; the positions stay.
    applyLoadTimeFunctions(3.0);
    expectValues(point, {0, 0.4, 0, 0}, "point force at t = 3");
    expectValues(part, {0, 0, 0.1, 0.9}, "linear part load at t = 3");
    applyLoadTimeFunctions(1.0);
    applyLoadTimeFunctions(0.1);
    expectValues(point, {0, 0.4, 0, 0}, "point force at t = 0.1");
}

TEST_F(LoadTimeFunctions, TablesInterpolateMagnitudesAndKeepPositions) {
    // A point force that starts from nothing at t = 1, reaches 10 at 0.6 of its member
    // at t = 2, moves to 0.8 with 20 at t = 3.
    LoadSet* point = table(loadPointForce, {1.0, 2.0, 3.0}, {{0, 0, 0, 0}, {10, 0.6, 0, 0}, {20, 0.8, 0, 0}}, 2.0);
    struct Case {
        double t;
        Values expected;
    };
    const Case cases[] = {
        {0.5, {0, 0, 0, 0}},          // before the first time
        {1.5, {10, 0.6, 0, 0}},       // from the zero row: half of 10, scaled by 2, at 0.6
        {2.5, {30, 0.7, 0, 0}},       // between two loaded rows everything interpolates
        {4.0, {40, 0.8, 0, 0}},       // after the last time: the last row
    };
    for (const Case& c : cases) {
        applyLoadTimeFunctions(c.t);
        expectValues(point, c.expected, ("t = " + std::to_string(c.t)).c_str());
    }
}

}  // namespace
