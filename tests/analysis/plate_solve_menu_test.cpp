// The user's road to the plate elements: in the running frame, a plate model built in
// the tables and saved is solved by choosing Solve from the Solve menu; the centre
// deflection read back from the stored results is the Kirchhoff value, and so are the
// stored moments: the centre's bending moment and the corner's twisting moment.
#include <gtest/gtest.h>

#include "analysis/options/analysis_options.h"
#include "model/result_groups.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "tests/analysis/plate_models.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The options dialog of the run is accepted as it opens.
void acceptOptions(WindowRef dialog, uint16_t number) {
    if (number == staticOptions) clickDialogButton(getDialogItem(dialog, itemOk));
}

class PlateSolveMenu : public PlateModel {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setenv("QUADRIVEL_VARIANT", "0", 1);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        PlateModel::SetUp();
        enableMenusForModel(true);
        setModalDialogObserver(acceptOptions);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        if (mainFrameWindow) shutDownProgram();
        unsetenv("QUADRIVEL_VARIANT");
        PlateModel::TearDown();
    }
};

TEST_F(PlateSolveMenu, ChoosingSolveSolvesAPlateModel) {
    PlateSpec spec{4, 6, false, false, 0.1};
    Node* centre = buildPlate(spec);
    saveModel();
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
    for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    double expected = 0.00406 * loadTimesSpanToFourth(spec) / bendingRigidity(spec);
    EXPECT_NEAR(nodeValues(resultNodalValues, centre, 3)[0], expected, 0.01 * expected);
    // Simply supported square plate, nu = 0.3: Mx = My = 0.0479 q a^2 at the centre and
    // a twisting moment of 0.0325 q a^2 at the corner; values carried to the nodes of a
    // coarse quarter mesh, so within a few per cent.
    const double qa2 = plateLoad * plateSpan * plateSpan;
    std::vector<double> mx = component(resultStresses, 0), my = component(resultStresses, 1),
                        mxy = component(resultStresses, 2);
    ASSERT_FALSE(mx.empty());
    EXPECT_NEAR(*std::max_element(mx.begin(), mx.end()), 0.0479 * qa2, 0.03 * 0.0479 * qa2);
    EXPECT_NEAR(*std::max_element(my.begin(), my.end()), 0.0479 * qa2, 0.03 * 0.0479 * qa2);
    double twist = 0.0;
    for (double v : mxy) twist = std::max(twist, std::fabs(v));
    EXPECT_NEAR(twist, 0.0325 * qa2, 0.05 * 0.0325 * qa2);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("plate-solved-from-menu.png").c_str()));
}

}  // namespace
