// The pore pressures a structural step stores at the element nodes: the steady part
// of the water level (unit weight of fluid times the height of the level above the
// node), the excess part of a consolidation run or of undrained loading, and their sum.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/recovery/pore_pressures.h"
#include "analysis/drivers/seepage_slope.h"
#include "model/result_groups.h"
#include "tests/analysis/field_models.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double gammaW = 10.0, level = -0.5;

class PorePressureRecovery : public FieldModel {
protected:
    void TearDown() override {
        waterLevel = WaterLevel{};
        analysisSettings.geotechnical = 0;
        analysisSettings.geotechnicalMode = geotechnicalNormal;
        unitWeightOfFluid = 9.8;
        FieldModel::TearDown();
    }
    static void constantWaterLevel(double y) {
        analysisSettings.gravityDirection = 1;
        waterLevel.defined = 1;
        waterLevel.kind = waterLevelConstant;
        waterLevel.level = y;
    }
    // Per element-node slot of the stored blocks, in element order.
    template <typename Check>
    static void forEachSlot(const Grid& g, Check check) {
        int32_t slot = 0;
        for (Element* e : g.elements)
            for (int k = 0; k < e->nodeCount; ++k, ++slot) check(slot, e->nodes[k]->coordinates[1]);
    }
};

// A drained block under a water table, loaded by its own weight: the total pore pressure
// is gamma_w times the height of the level above each node (negative above it), no excess.
TEST_F(PorePressureRecovery, DrainedBlockUnderAWaterTableCarriesTheHydrostaticPressure) {
    useKind(elementPlaneStrain);
    unitWeightOfFluid = gammaW;
    waterTable.waterTableDefined = 1;
    constantWaterLevel(level);
    PropertySet* soil = material(elementPlaneStrain, 1000.0, 0.3);
    Grid g = grid(soil, 2, 4, 0.0, 1.0, -1.0, 0.0);
    for (Node* n : g.at)
        if (n) n->boundarySet = support(n->coordinates[1] < -1.0 + 1e-9 ? 3 : 1);
    SolvedModel::load(loadUniform, loadDirectionY, -5.0, loadObjectCurves, {edge(g.side(2))});
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<double> total = component(resultPorePressures, 0), excess = component(resultPorePressures, 1);
    ASSERT_FALSE(total.empty());
    forEachSlot(g, [&](int32_t slot, double y) {
        EXPECT_NEAR(total[(size_t)slot], gammaW * (level - y), 1e-9) << "y = " << y;
        EXPECT_EQ(excess[(size_t)slot], 0.0);
    });
    EXPECT_EQ(component(resultMeshPorePressures, 0), total);
}

// A laterally confined plane-strain block (nu = 0.25) under a sudden surcharge q, in a
// drained/undrained run: sy = -q, sx = sz = -q nu / (1 - nu) = -q / 3, so the major
// principal change is q and the minor q / 3 (compression positive). Skempton's
// du = ds3 + A (ds1 - ds3) for undrained sets; A = 1/3 is the elastic response, the
// mean total stress 5q/9, and an A below 1/3 is taken as 1/3. A drained set stores none;
// a block pulled up (q < 0) would take a suction, which is stored as 0.
TEST_F(PorePressureRecovery, UndrainedBlockUnderASurchargeFollowsSkempton) {
    const double q = 9.0;
    struct Case {
        double A;
        uint8_t undrained;
        double load;     // surcharge over q
        double excess;   // over q
    } cases[] = {{1.0 / 3.0, 1, 1.0, 5.0 / 9.0},
                 {1.0, 1, 1.0, 1.0},
                 {0.0, 1, 1.0, 5.0 / 9.0},
                 {1.0, 0, 1.0, 0.0},
                 {1.0 / 3.0, 1, -1.0, 0.0}};
    useKind(elementPlaneStrain);
    unitWeightOfFluid = gammaW;
    waterTable.waterTableDefined = 1;
    constantWaterLevel(1.0);
    // One block per case, side by side, each with its own set.
    std::vector<Grid> blocks;
    for (const Case& c : cases) {
        PropertySet* soil = undrainedSoil(c.A, 0.0);
        soil->drainageFlag = c.undrained;
        blocks.push_back(confinedBlock(soil, c.load * q, 2.0 * (double)blocks.size()));
    }
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<double> total = component(resultPorePressures, 0), excess = component(resultPorePressures, 1);
    ASSERT_FALSE(total.empty());
    int32_t first = 0;
    for (size_t b = 0; b < blocks.size(); ++b) {
        const Case& c = cases[b];
        SCOPED_TRACE("A = " + std::to_string(c.A) + (c.undrained ? " undrained" : " drained") +
                     ", load " + std::to_string(c.load));
        forEachSlot(blocks[b], [&](int32_t slot, double y) {
            EXPECT_NEAR(excess[(size_t)(first + slot)], c.excess * q, 1e-4 * q) << "y = " << y;
            EXPECT_NEAR(total[(size_t)(first + slot)], gammaW * (1.0 - y) + c.excess * q, 1e-4 * q) << "y = " << y;
        });
        for (Element* e : blocks[b].elements) first += e->nodeCount;
    }
}

// The same block with the water level at y = -0.5 and a capillary head of 0.25: the
// excess pressure is whole below the level, falls linearly to 0 at the capillary limit
// L = -gamma_w 0.25 and is 0 above it, where the total pressure is held at L.
TEST_F(PorePressureRecovery, UndrainedExcessFadesThroughTheCapillaryZone) {
    const double q = 9.0, capillaryHead = 0.25, limit = -gammaW * capillaryHead;
    useKind(elementPlaneStrain);
    unitWeightOfFluid = gammaW;
    waterTable.waterTableDefined = 1;
    constantWaterLevel(level);
    Grid g = confinedBlock(undrainedSoil(1.0 / 3.0, capillaryHead), q);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<double> total = component(resultPorePressures, 0), excess = component(resultPorePressures, 1);
    ASSERT_FALSE(total.empty());
    forEachSlot(g, [&](int32_t slot, double y) {
        double steady = gammaW * (level - y);
        double share = steady >= 0.0 ? 1.0 : std::clamp((limit - steady) / limit, 0.0, 1.0);
        EXPECT_NEAR(excess[(size_t)slot], share * 5.0 / 9.0 * q, 1e-4 * q) << "y = " << y;
        EXPECT_NEAR(total[(size_t)slot], std::max(steady + share * 5.0 / 9.0 * q, limit), 1e-4 * q) << "y = " << y;
    });
}

// Terzaghi's column with the water level halfway down: below it the total is the steady
// pressure plus the excess of the pressure unknowns; above it the soil is dry and carries
// no excess, whatever its pressure unknowns hold.
TEST_F(PorePressureRecovery, ConsolidatingColumnCarriesNoExcessAboveTheWaterLevel) {
    const double q = 10.0;
    Grid g = consolidationColumn(8, 0.1, 1.0, 1000.0, 0.01, gammaW, q);
    constantWaterLevel(level);
    initialTimeStep = 0.001;
    timeIncrementFactor = 1.0;
    timeStepCount = 2;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_TRUE(selectTransientStep(1));
    std::vector<double> total = component(resultPorePressures, 0), excess = component(resultPorePressures, 1);
    ASSERT_FALSE(total.empty());
    int below = 0;
    forEachSlot(g, [&](int32_t slot, double y) {
        double steady = gammaW * (level - y);
        EXPECT_NEAR(total[(size_t)slot] - excess[(size_t)slot], steady, 1e-9) << "y = " << y;
        if (steady <= 0.0) {
            EXPECT_EQ(excess[(size_t)slot], 0.0) << "y = " << y;
        } else if (y < level - 0.2) {
            // Just after the sudden load the deep soil has hardly drained.
            EXPECT_GT(excess[(size_t)slot], 0.9 * q) << "y = " << y;
            ++below;
        }
    });
    EXPECT_GT(below, 0);
}

}  // namespace

namespace {

double importedPressure(const double* x) { return 100.0 + 7.0 * x[0] - 11.0 * x[1]; }

}  // namespace

// Imported pore pressures are stored as they were given, and the record's gradients of
// total head load the skeleton: a vertical gradient i is a body force gamma_w i down,
// which settles the top of a confined column by gamma_w i H^2 / (2 E_oed).
TEST_F(PorePressureRecovery, ImportedPressuresAreStoredAndTheirGradientsSettleAConfinedColumn) {
    Grid g = confinedColumn(gammaW);
    const int32_t elements = (int32_t)g.elements.size();
    WaterTableDefinition& w = waterTableRecord(waterTableImported, elements * 8, elements);
    int32_t at = 0;
    for (Element* e : g.elements)
        for (int k = 0; k < e->nodeCount; ++k) w.reals[at++] = importedPressure(e->nodes[k]->coordinates);
    const double i = 0.3;
    for (int32_t e = 0; e < elements; ++e) w.points[0][e] = 0.0, w.points[1][e] = i;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const double oedometric = columnModulus * (1 - columnPoisson) / ((1 + columnPoisson) * (1 - 2 * columnPoisson));
    for (int c = 0; c <= 4; ++c) {
        std::vector<double> u = nodeValues(resultNodalValues, g.node(c, 8), 2);
        EXPECT_NEAR(u[1], -gammaW * i / (2 * oedometric), 1e-9) << "top node " << c;
        EXPECT_NEAR(u[0], 0.0, 1e-12);
    }
    std::vector<double> total = component(resultPorePressures, 0);
    ASSERT_EQ(total.size(), (size_t)(elements * 8));
    int32_t slot = 0;
    for (Element* e : g.elements)
        for (int k = 0; k < e->nodeCount; ++k, ++slot)
            EXPECT_NEAR(total[(size_t)slot], importedPressure(e->nodes[k]->coordinates), 1e-9);
}

// Imported values that do not fit the mesh end the run before it solves: it would
// otherwise solve on whatever pressures the elements held.
TEST_F(PorePressureRecovery, ImportedPressuresMissingOrOfTheWrongCountEndTheRun) {
    struct Case {
        int32_t values;
        const char* notice;
    };
    const Case cases[] = {{5, "Miss matching imported porepressure data"},
                          {0, "Improperly defined imported porepressure data"}};
    confinedColumn(gammaW);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        waterTableRecord(waterTableImported, c.values);
        ReportRecorder recorder;
        solve();
        EXPECT_EQ(analysisSetup.solutionState, statusRunRefused);
        std::vector<std::string> notices = recorder.notices();
        EXPECT_EQ(std::count(notices.begin(), notices.end(), std::string(c.notice)), 1);
        freeWaterTableData();
    }
}

// A record drawing its water table as a level, with no water level of the model: every
// element node carries gamma_w times the height of the level above it. In consolidation
// without any water table the soil is saturated up to the top of the model.
TEST_F(PorePressureRecovery, TheRecordsLevelOrTheDepthBelowTheTopGivesTheElementPressures) {
    Grid g = confinedColumn(gammaW);
    waterTableRecord(waterTableByLevel).level = level;
    collectAnalysisElements();
    ASSERT_TRUE(transferPorePressuresToElements());
    forEachSlot(g, [&](int32_t slot, double y) {
        const Element* e = g.elements[(size_t)slot / 8];
        EXPECT_NEAR(e->nodalPorePressures[slot % 8], gammaW * (level - y), 1e-12) << "y = " << y;
    });
    freeWaterTableData();
    analysisSettings.geotechnical = 1;
    analysisSettings.geotechnicalMode = geotechnicalConsolidation;
    edge(g.side(2));   // the top of the model is its boundary curve
    ASSERT_TRUE(transferPorePressuresToElements());
    forEachSlot(g, [&](int32_t slot, double y) {
        EXPECT_NEAR(g.elements[(size_t)slot / 8]->nodalPorePressures[slot % 8], -gammaW * y, 1e-12) << "y = " << y;
    });
    // Neither source: an ordinary run keeps no pressures of an earlier one.
    analysisSettings.geotechnical = 0;
    analysisSettings.geotechnicalMode = geotechnicalNormal;
    ASSERT_TRUE(transferPorePressuresToElements());
    for (const Element* e : g.elements) EXPECT_EQ(e->nodalPorePressures, nullptr);
}

// With water tables on, the stored steady pressures are the record's, not those of the
// water level the loads use for their unit weights.
TEST_F(PorePressureRecovery, TheStoredPressuresFollowTheRecordsLevelOverTheModelsWaterLevel) {
    Grid g = confinedColumn(gammaW);
    constantWaterLevel(5.0);
    waterTableRecord(waterTableByLevel).level = level;
    SolvedModel::load(loadUniform, loadDirectionY, -5.0, loadObjectCurves, {edge(g.side(2))});
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<double> total = component(resultPorePressures, 0);
    ASSERT_FALSE(total.empty());
    forEachSlot(g, [&](int32_t slot, double y) { EXPECT_NEAR(total[(size_t)slot], gammaW * (level - y), 1e-9) << "y = " << y; });
}
