// The pore pressures a structural step stores at the element nodes: the steady part
// of the water level (unit weight of fluid times the height of the level above the
// node), the excess part of a consolidation run, and their sum.
#include <gtest/gtest.h>

#include "analysis/analysis_control.h"
#include "analysis/seepage_slope.h"
#include "model/result_groups.h"
#include "tests/analysis/field_models.h"

#include <cmath>

namespace {

constexpr double gammaW = 10.0, level = -0.5;

class PorePressureRecovery : public FieldModel {
protected:
    void TearDown() override {
        waterLevel = WaterLevel{};
        waterTableDefined = 0;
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
    waterTableDefined = 1;
    constantWaterLevel(level);
    PropertySet* soil = material(elementPlaneStrain, 1000.0, 0.3);
    Grid g = grid(soil, 2, 4, 0.0, 1.0, -1.0, 0.0);
    for (Node* n : g.at)
        if (n) n->boundarySet = support(n->coordinates[1] < -1.0 + 1e-9 ? 3 : 1);
    SolvedModel::load(loadUniform, loadDirectionY, -5.0, loadObjectCurves, {edge(g.side(2))});
    solve();
    ASSERT_EQ(solutionState, statusSolved);
    std::vector<double> total = component(resultPorePressures, 0), excess = component(resultPorePressures, 1);
    ASSERT_FALSE(total.empty());
    forEachSlot(g, [&](int32_t slot, double y) {
        EXPECT_NEAR(total[(size_t)slot], gammaW * (level - y), 1e-9) << "y = " << y;
        EXPECT_EQ(excess[(size_t)slot], 0.0);
    });
    EXPECT_EQ(component(resultMeshPorePressures, 0), total);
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
    ASSERT_EQ(solutionState, statusSolved);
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
