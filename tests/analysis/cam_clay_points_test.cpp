// The critical-state point: triaxial paths of the Cam-clay models integrated with the
// point's tangent and state, against their closed-form ends on q = M p'.
#include <gtest/gtest.h>

#include "analysis/constitutive/cam_clay_points.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "tests/support/report_recorder.h"

#include <cmath>
#include <memory>

namespace {

constexpr double M = 1.2, lambda = 0.2, kappa = 0.05, nu = 0.3, N = 2.5, p0 = 100.0;

std::unique_ptr<PropertySet> clay(int16_t model) {
    auto set = std::make_unique<PropertySet>();
    set->elementType = elementSolid;
    set->materialModel = model;
    PropertyParameters& p = set->parameters;
    for (int k = 0; k < 2; ++k) {
        p.criticalStateFriction[k] = M;
        p.normalCompressionSlope[k] = lambda;
        p.swellingSlope[k] = kappa;
        p.poissonXY[k] = nu;
        p.voidRatio[k] = N - lambda * std::log(p0);
        // The critical-state line beside the normal line N: pc / 2 (modified) or pc / e.
        p.criticalStateVoidRatio[k] = N - (lambda - kappa) * (model == materialCamClay ? 1.0 : std::log(2.0));
        p.waterBulkModulus[k] = 100.0;
    }
    return set;
}

// A normally consolidated sample at p0 sheared in axial compression (x) in small
// strain steps: drained at constant cell pressure, or undrained at constant volume.
struct TriaxialEnd {
    double p, q;
};
TriaxialEnd shear(const PropertySet* set, bool drained) {
    CamClayPointState point{};
    point.voidRatio = set->parameters.voidRatio[0];
    point.preconsolidation = p0;
    double stress[6] = {-p0, -p0, -p0, 0, 0, 0}, D[36];
    const double step = -1e-4;
    for (int k = 0; k < 8000; ++k) {
        computeCamClayTangentMatrix(set, 0, 6, stress, false, &point, D);
        // Drained: the cell pressure stays, so the lateral stress change is zero.
        double lateral = drained ? -D[6 + 0] * step / (D[6 + 1] + D[6 + 2]) : -0.5 * step;
        double strain[6] = {step, lateral, lateral, 0, 0, 0};
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) stress[i] += D[i * 6 + j] * strain[j];
        updateCamClayPointState(set, 0, 6, step + 2 * lateral, stress, &point);
    }
    return {point.values[0], point.values[1]};
}

TEST(CamClayPoint, TriaxialPathsEndOnTheCriticalStateLine) {
    const double drainedEnd = 3.0 * p0 / (3.0 - M);   // the drained path rises at 3 in p'-q
    const double exponent = (lambda - kappa) / lambda;
    struct Case {
        const char* name;
        int16_t model;
        bool drained;
        double p;
    } cases[] = {
        {"modified, drained", materialModifiedCamClay, true, drainedEnd},
        {"modified, undrained", materialModifiedCamClay, false, p0 * std::pow(0.5, exponent)},
        {"original, drained", materialCamClay, true, drainedEnd},
        {"original, undrained", materialCamClay, false, p0 * std::exp(-exponent)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto set = clay(c.model);
        TriaxialEnd end = shear(set.get(), c.drained);
        EXPECT_NEAR(end.q / end.p, M, 0.01 * M);
        EXPECT_NEAR(end.p, c.p, 0.01 * c.p);
    }
}

// Inside its surface a point is elastic with K = (1 + e) p' / kappa; undrained runs add
// K beta over the normal block; no compressive mean stress is guarded, told once.
TEST(CamClayPoint, ElasticUndrainedAndTensilePoints) {
    auto set = clay(materialModifiedCamClay);
    const double e = 1.2, p = 50.0, K = (1 + e) * p / kappa, G = 1.5 * K * (1 - 2 * nu) / (1 + nu);
    double stress[6] = {-p, -p, -p, 0, 0, 0}, D[36];
    for (bool undrained : {false, true}) {
        SCOPED_TRACE(undrained);
        CamClayPointState point{};
        point.voidRatio = e;
        point.preconsolidation = 2.0 * p0;
        computeCamClayTangentMatrix(set.get(), 0, 6, stress, undrained, &point, D);
        double water = undrained ? 100.0 * K : 0.0;
        EXPECT_NEAR(D[0], K + 4 * G / 3 + water, 1e-9 * K);
        EXPECT_NEAR(D[1], K - 2 * G / 3 + water, 1e-9 * K);
        EXPECT_NEAR(D[3 * 6 + 3], G, 1e-9 * K);
        EXPECT_NEAR(D[3 * 6 + 0], 0.0, 1e-9 * K);
        EXPECT_GT(point.preconsolidation, 0.0);   // not marked yielding
    }
    ReportRecorder recorder;
    double tension[6] = {10, 10, 10, 0, 0, 0};
    for (int k = 0; k < 2; ++k) {
        CamClayPointState point{};
        point.voidRatio = e;
        point.preconsolidation = p0;
        computeCamClayTangentMatrix(set.get(), 0, 6, tension, false, &point, D);
        for (int i = 0; i < 36; ++i) EXPECT_TRUE(std::isfinite(D[i]));
        EXPECT_GT(D[0], 0.0);
    }
    int told = 0;
    for (const std::string& text : recorder.notices()) told += text == "Zero mean stress of camclay detected!";
    EXPECT_LE(told, 1);
    EXPECT_EQ(computeDeviatoricPlaneAngle(elementSolid, stress), 1e29);
}

}  // namespace
