// An adaptive run as the user starts it: the quarter thick cylinder opened in the running
// program and solved from the Solve menu by clicks, the options dialog answered with
// "Adaptive Analysis", four cycles and "Keep the original and the final models.". The final cycle's mesh is the model shown, with results whose
// error against the Lame solution lies below the initial mesh's; the stored initial model
// reads back from the saved file.
#include <gtest/gtest.h>

#include "analysis/drivers/adaptive_solution.h"
#include "analysis/options/analysis_options.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"
#include "tests/analysis/quarter_ring.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"

#include <vector>

namespace {

// The static options turned to the adaptive ones, which are answered.
void answerAdaptiveOptions(WindowRef dialog, uint16_t number) {
    if (number == staticOptions) {
        clickDialogButton(getDialogItem(dialog, optionAdaptive));
    } else if (number == adaptiveOptions) {
        typeIntoDialogItem(dialog, 26, "4");
        clickDialogButton(getDialogItem(dialog, 30));
        clickDialogButton(getDialogItem(dialog, itemOk));
    }
}

class AdaptiveRunInFrame : public InRunningFrame<QuarterRing> {
protected:
    void TearDown() override {
        analysisSettings.adaptiveAnalysis = 0;
        analysisSettings.adaptiveCycles = 0;
        InRunningFrame<QuarterRing>::TearDown();
    }
};

TEST_F(AdaptiveRunInFrame, SolveRunsFourCyclesAndKeepsTheOriginalAndTheFinalModels) {
    buildRing();
    const int32_t initialNodes = modelTables.nodeCount;
    analysisSettings.intermediateModels = 1;
    openSavedModelInView();
    ReportRecorder reports;
    setModalDialogObserver(answerAdaptiveOptions);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        EXPECT_TRUE(pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 20000));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    setModalDialogObserver(nullptr);
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    EXPECT_EQ(analysisSettings.intermediateModels, 2);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& cycles = resultArea.resultStepCatalogue[adaptiveStepList];
    ASSERT_EQ(cycles.count, 4);
    EXPECT_EQ(std::vector<int32_t>(cycles.offsets, cycles.offsets + 4)[0], 0);
    EXPECT_EQ(cycles.offsets[1], -1);
    EXPECT_EQ(cycles.offsets[2], -1);
    EXPECT_GT(cycles.offsets[3], 0);
    EXPECT_EQ(currentAdaptiveCycle(), 3);
    ASSERT_GT(modelTables.nodeCount, initialNodes);
    const double finalError = measuredError();
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "adaptive-run-final-cycle");

    ASSERT_TRUE(showAdaptiveCycleModel(0));
    EXPECT_EQ(modelTables.nodeCount, initialNodes);
    EXPECT_GT(measuredError(), finalError);
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "adaptive-run-initial-cycle");
}

}  // namespace
