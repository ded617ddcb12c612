// The proportional limit of an elasto-plastic run: a plane stress strip (E, section A,
// Poisson's ratio 0, von Mises with yield stress sy and hardening H) pulled by P in N
// equal increments carries s = (i / N) P / A after increment i, the same at every
// point, so the last elastic increment is the largest i with (i / N) P < sy A. The run
// keeps it with its results; the Multi-step View's load-factor graph draws a blue line
// there and names its load factor in blue.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/options/analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/element_types.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/menus.h"
#include "graphics/views/view_projection.h"
#include "results/multi_step_graph.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "session/tool_state.h"
#include "graphics/rendering/render_switches.h"
#include "shell/command_dispatch.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double E = 1000.0, A = 1.0, L = 4.0, P = 10.0, H = 1000.0;
constexpr int16_t N = 10;

class PulledStrip : public SolvedModel {
protected:
    void TearDown() override {
        analysisSettings.materialNonlinear = 0;
        SolvedModel::TearDown();
    }
    void build(double sy, bool keepEveryIncrement) {
        useKind(elementPlaneStress);
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.loadIncrementCount = N;
        setUniformLoadSteps(N);
        analysisSettings.iterationsPerStep = 60;
        analysisSettings.convergenceTolerance = 1e-4;
        analysisSettings.stiffnessUpdate = 2;
        analysisSettings.failureFactorAnalysis = 0;
        analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.keepIntermediateResults = keepEveryIncrement ? 1 : 0;
        PropertySet* strip = material(elementPlaneStress, E, 0.0, 1.0);
        strip->materialModel = materialVonMises;
        for (int m = 0; m < 2; ++m) {
            strip->parameters.yieldStress[m] = sy;
            strip->parameters.tensileStrength[m] = 1e20;
            strip->parameters.hardening[m] = H;
        }
        mesh = quadraticMesh(strip, 0.0, L, 0.0, A, 4, 1);
        mesh.at(0, 0)->boundarySet = support(3);
        BoundarySet* along = support(1);
        mesh.at(0, 1)->boundarySet = along;
        mesh.at(0, 2)->boundarySet = along;
        load(loadUniform, loadDirectionX, P / A, loadObjectCurves, {edge(mesh.column(8), 3)});
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
        modelFileState.analysisOptionFlags[outputNormalStress] = 1;
    }
    // The closed form: increments whose stress stays below sy; 0 when the first already
    // yields or none does.
    static int32_t elasticIncrements(double sy) {
        int32_t i = 0;
        while (i < N && (i + 1) * P / N < sy * A) ++i;
        return i == N ? 0 : i;
    }
    QuadraticMesh mesh;
};

TEST_F(PulledStrip, TheRunKeepsItsLastElasticIncrementWithItsResults) {
    struct Case {
        double sy;
        int32_t limit;
    } cases[] = {
        {3.5, 3},    // s = 1, 2, 3 elastic; 4 yields
        {7.2, 7},
        {0.5, 0},    // the first increment already yields
        {1e6, 0},    // never yields
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sy);
        ASSERT_EQ(elasticIncrements(c.sy), c.limit);
        clearModelTables();
        build(c.sy, true);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        resultArea.stepResultHeader[proportionalLimitHeaderWord] = -7;
        clearModelTables();
        ASSERT_TRUE(readModelFile(path().c_str()));
        EXPECT_EQ(resultArea.stepResultHeader[proportionalLimitHeaderWord], c.limit);
    }
    // A linear run after a yielding one stores none.
    clearModelTables();
    build(3.5, true);
    solve();
    ASSERT_EQ(resultArea.stepResultHeader[proportionalLimitHeaderWord], 3);
    analysisSettings.materialNonlinear = 0;
    modelFileState.modelModifiedFlag = 1;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(resultArea.stepResultHeader[proportionalLimitHeaderWord], 0);
}

}  // namespace
