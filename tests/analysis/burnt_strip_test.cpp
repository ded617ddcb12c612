// A destructive transient heat run under mesh elimination on a strip of five square
// 4-node elements at 0, its left end held at 1000 by a fire condition; the durable
// temperature 499 lies just below the mean of an element with one side at 1000, and the
// strip conducts so slowly that an element's far side stays cool. So the fire eats one
// element each time the rule allows: with "Temperature" at every step, with the sustaining
// time 10 and steps of 4 at t = 16, 32, ... (the start is recorded at the step the element
// is exposed, t - start + 1e-6 >= 10 holds first 12 later). The fire's value moves to every
// exposed edge, the nodes that only burnt elements used leave the equations, and every
// stored step is read back on the mesh it was solved on.
#include <gtest/gtest.h>

#include "analysis/drivers/burnt_boundary.h"
#include "analysis/drivers/burnt_elements.h"
#include "analysis/drivers/field_time_stepping.h"
#include "model/destruction_settings_dialog.h"
#include "model/model_file_layout.h"
#include "results/result_steps.h"
#include "tests/analysis/field_models.h"

#include <cmath>

namespace {

class BurntStrip : public FieldModel {
protected:
    void TearDown() override {
        analysisSettings.destructive = 0;
        FieldModel::TearDown();
    }
    // Solves steps 0 .. steps of dt; the left end at 1000 from the first step.
    Grid burn(int16_t criterion, double duration, double dt, int16_t steps) {
        useFieldKind(elementPlaneHeat);
        analysisSettings.transient = 1;
        analysisSettings.destructive = 1;
        ModelSummarySettings& m = modelFileState.modelSummarySettings;
        m.destructiveMode = destructionByElimination;
        m.destructiveThirdOption = 0;
        m.destructiveCriterion = criterion;
        m.destructiveStepOption = burnAtCentroid;
        PropertySet* set = fieldMaterial(elementPlaneHeat, 1e-4, 1.0);
        set->parameters.durableTemperature[0] = 499.0;
        set->parameters.sustainingTime[0] = duration;
        Grid g = grid(set, 5, 1, 0.0, 5.0, 0.0, 1.0);
        edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, 1000.0));
        g.mesh->fieldSetB = appendFieldConditionSet(1, heatTemperature, 0.0);
        initialTimeStep = dt;
        timeIncrementFactor = 1.0;
        timeStepCount = (int16_t)(steps + 1);
        outputStepInterval = 1;
        solve();
        EXPECT_EQ(analysisSetup.solutionState, statusSolved);
        return g;
    }
    static int burnt(const Grid& g) {
        int count = 0;
        for (const Element* e : g.elements) count += e->destroyed ? 1 : 0;
        return count;
    }
};

TEST_F(BurntStrip, ElementsBurnOneByOneAtTheStepsTheCriterionGives) {
    struct Case {
        int16_t criterion;
        double duration, dt;
        int16_t steps;
        int burnt;
    } cases[] = {
        {burnByTemperature, 0.0, 1.0, 1, 1}, {burnByTemperature, 0.0, 1.0, 3, 3},
        {burnByTemperature, 10.0, 1.0, 2, 2},   // the temperature criterion has no duration
        {burnByDuration, 0.0, 1.0, 4, 4},       // nor has a material without one
        {burnByDuration, 10.0, 4.0, 3, 0},      // t = 12: 12 - 4 < 10
        {burnByDuration, 10.0, 4.0, 4, 1},      // t = 16
        {burnByDuration, 10.0, 4.0, 7, 1},      // the second exposed at t = 20
        {burnByDuration, 10.0, 4.0, 8, 2},      // t = 32
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "criterion " << c.criterion << ", D " << c.duration << ", dt " << c.dt
                                          << ", " << c.steps << " steps");
        Grid g = burn(c.criterion, c.duration, c.dt, c.steps);
        EXPECT_EQ(burnt(g), c.burnt);
        // The fire eats from the left: the burnt ones are the first.
        for (int e = 0; e < 5; ++e) EXPECT_EQ(g.elements[e]->destroyed != 0, e < c.burnt) << "element " << e;
        startFreshModel();
    }
}

TEST_F(BurntStrip, TheExposedEdgeIsHeldAtTheFireValueAndTheBurntNodesLeaveTheEquations) {
    // Three steps of "Temperature": element k burns after step k, having been solved in
    // that step with its left side, exposed by the step before, at the fire's 1000.
    Grid g = burn(burnByTemperature, 0.0, 1.0, 3);
    ASSERT_EQ(burnt(g), 3);
    const ResultStepList& steps = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(steps.count, 4);
    for (int step = 1; step <= 3; ++step) {
        ASSERT_TRUE(loadTransientStepResults(step));
        for (int j : {0, 2}) {
            EXPECT_NEAR(value(g.node(2 * (step - 1), j)), 1000.0, 1e-9) << "step " << step << ", " << j;
            // Its right side, not yet exposed, stays cool.
            EXPECT_LT(value(g.node(2 * step, j)), 499.0) << "step " << step << ", " << j;
        }
    }
    // Each stored step is read on the mesh it was solved on: at step k the elements before
    // the k-th are burnt, and the nodes only they use have no equations.
    for (int step = 1; step <= 3; ++step) {
        ASSERT_TRUE(loadTransientStepResults(step));
        for (int e = 0; e < 5; ++e) EXPECT_EQ(g.elements[e]->destroyed != 0, e < step - 1) << step << ": " << e;
        for (int i = 0; i <= 10; i += 2)
            EXPECT_EQ(g.node(i, 0)->dofCount, i < 2 * (step - 1) ? 0 : 1) << step << ": x = " << i / 2;
    }
}

}  // namespace
