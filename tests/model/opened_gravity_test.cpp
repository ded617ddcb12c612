// The gravity direction of a model opened by File > Open: a file without stages and
// without an in-situ field keeps none, so the model opens along Y as a new model does,
// not along the direction of the model that was open before it.
#include <gtest/gtest.h>

#include "attributes/records/boundary_conditions.h"
#include "attributes/records/in_situ_stress.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "shell/frame_window.h"
#include "shell/program_entry.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <string>

namespace {

class OpenedGravity : public ViewFixture {
protected:
    const char* startedModel() const override { return "two-surfaces.mtr"; }
};

TEST_F(OpenedGravity, AModelWithoutStagesOrInSituFieldOpensAlongY) {
    // The open model has gravity along Z, as a 3-D geotechnical model would.
    analysisSettings.gravityDirection = inSituStress.inSituStressField.verticalDirection = 2;
    modelFileState.modelModifiedFlag = 0;
    const std::string path = modelPath("strip.mtr");
    {
        AnsweredMessageBoxes boxes(answerNo);
        FileDialogTyping typing(path);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        ASSERT_TRUE(pumpProgramUntil([] { return std::string(currentModelName) == "strip.mtr"; }, 10000));
        EXPECT_TRUE(typing.typed());
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_GT(modelTables.nodeCount, 0);
    ASSERT_FALSE(analysisSettings.staged);
    ASSERT_EQ(inSituStress.inSituStressDefined, 0);
    EXPECT_EQ(analysisSettings.gravityDirection, 1);
    EXPECT_EQ(inSituStress.inSituStressField.verticalDirection, 1);
    saveScreenshot(mainFrameWindow, "opened-model-gravity-along-y");
}

}  // namespace
