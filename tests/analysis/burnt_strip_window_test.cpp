// A destructive transient heat run as the user starts it: the strip of five elements at 0
// with its left end held at 1000, "Destructive" on with mesh elimination and the
// "Temperature" criterion, opened in the running program and solved from the Solve menu
// by clicks over steps 0 to 3. One element burns at each of the three steps, from the
// fire's end, and the last stored step holds the fourth element's exposed side at 1000.
#include <gtest/gtest.h>

#include "analysis/drivers/burnt_elements.h"
#include "analysis/drivers/field_time_stepping.h"
#include "model/destruction_settings_dialog.h"
#include "model/model_file_layout.h"
#include "tests/analysis/field_models.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"

namespace {

class BurntStripInFrame : public InRunningFrame<FieldModel> {
protected:
    void TearDown() override {
        analysisSettings.destructive = 0;
        InRunningFrame<FieldModel>::TearDown();
    }
};

TEST_F(BurntStripInFrame, SolveBurnsOneElementAtEachStepFromTheFiresEnd) {
    useFieldKind(elementPlaneHeat);
    analysisSettings.transient = 1;
    analysisSettings.destructive = 1;
    ModelSummarySettings& m = modelFileState.modelSummarySettings;
    m.destructiveMode = destructionByElimination;
    m.destructiveThirdOption = 0;
    m.destructiveCriterion = burnByTemperature;
    m.destructiveStepOption = burnAtCentroid;
    PropertySet* set = fieldMaterial(elementPlaneHeat, 1e-4, 1.0);
    set->parameters.durableTemperature[0] = 499.0;
    Grid g = grid(set, 5, 1, 0.0, 5.0, 0.0, 1.0);
    edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, 1000.0));
    g.mesh->fieldSetB = appendFieldConditionSet(1, heatTemperature, 0.0);
    initialTimeStep = 1.0;
    timeIncrementFactor = 1.0;
    timeStepCount = 4;
    outputStepInterval = 1;
    openSavedModelInView();
    solveFromTheSolveMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (int e = 0; e < 5; ++e) EXPECT_EQ(g.elements[e]->destroyed != 0, e < 3) << "element " << e;
    ASSERT_TRUE(selectTransientStep(3));
    for (int j : {0, 2}) EXPECT_NEAR(value(g.node(4, j)), 1000.0, 1e-9);
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "burnt-strip-after-three-steps");
}

}  // namespace
