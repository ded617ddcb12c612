// A 3-D geotechnical model without stages or in-situ field keeps the gravity direction
// chosen in Project Setup: Z chosen by clicks, Save As, Close and Open from the File
// menu, then the load window's body force takes Z, and the column of one brick,
// E = 1000, Poisson's ratio 0, unit weight 6 and height 2, fixed at its base and solved
// from the Solve menu, settles at the top by u = -g gamma H^2 / (2 E) along Z.
#include <gtest/gtest.h>

#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/running_frame.h"

#include "analysis/solvers/solver_status.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "analysis/options/analysis_options.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/windows/load_window.h"
#include "model/model_file_layout.h"
#include "model/project_setup_dialog.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "session/view_requests.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <filesystem>
#include <string>

namespace {

void answerProjectSetup(WindowRef dialog, uint16_t number) {
    if (number != projectSetupTemplate) return;
    EXPECT_TRUE(pressDialogItem(dialog, setupGravityZ));
    saveScreenshot(dialog, "kept-gravity-project-setup-z");
    EXPECT_TRUE(pressDialogItem(dialog, itemOk));
}

void answerStaticOptions(WindowRef dialog, uint16_t number) {
    if (number == staticOptions) clickDialogButton(getDialogItem(dialog, itemOk));
}

class KeptGravity : public InRunningFrame<SolvedModel> {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        InRunningFrame<SolvedModel>::TearDown();
    }
    void chooseWithTypedPath(const char* item, const std::string& file) {
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", item));
        pumpProgramUntil([] { return false; }, 300);
        EXPECT_TRUE(typing.typed());
    }
};

TEST_F(KeptGravity, GravityZChosenInProjectSetupActsAlongMinusZAfterReopening) {
    const double E = 1000.0, gamma = 6.0, H = 2.0;
    useKind(elementSolid);
    analysisSettings.geotechnical = 1;
    PropertySet* soil = material(elementSolid, E, 0.0, 1.0, gamma);
    Node* base[4] = {node(0, 0, 0), node(1, 0, 0), node(1, 1, 0), node(0, 1, 0)};
    Node* top[4] = {node(0, 0, H), node(1, 0, H), node(1, 1, H), node(0, 1, H)};
    Element* brick = elementOf({base[0], base[1], base[2], base[3], top[0], top[1], top[2], top[3]}, soil, 3);
    volumeWith({brick});
    BoundarySet* fixed = support(7);
    for (Node* n : base) n->boundarySet = fixed;
    ASSERT_EQ(analysisSettings.staged, 0);
    ASSERT_EQ(inSituStress.inSituStressDefined, 0);
    openSavedModelInView();
    ASSERT_EQ(analysisSettings.gravityDirection, 1);

    setModalDialogObserver(answerProjectSetup);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Project Setup..."));
    pumpFor(100);
    setModalDialogObserver(nullptr);
    ASSERT_EQ(analysisSettings.gravityDirection, 2);

    const std::string saved = folder + "/column-along-z.mtr";
    chooseWithTypedPath("Save As...", saved);
    ASSERT_TRUE(std::filesystem::exists(saved));
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
        pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
    }
    ASSERT_EQ(currentViewWindow, nullptr);
    // A new model would be along Y: the direction below comes from the file.
    analysisSettings.gravityDirection = inSituStress.inSituStressField.verticalDirection = 1;
    chooseWithTypedPath("Open...", saved);
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_EQ(analysisSettings.gravityDirection, 2);
    EXPECT_EQ(inSituStress.inSituStressField.verticalDirection, 2);

    // The body force of the load window takes the direction of gravity.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Load Condition"));
    pumpFor(100);
    ASSERT_NE(loadConditionPanel, nullptr);
    EXPECT_TRUE(pressDialogItem(loadConditionPanel, attributeNew));
    pumpFor(50);
    ASSERT_TRUE(chooseComboEntryByKeys(loadConditionPanel, loadKindList, "Body Force"));
    pumpFor(50);
    LoadSet* weight = attributeSetTables.currentLoadSet;
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(weight->loadKind, loadBodyForce);
    EXPECT_EQ(weight->direction, loadDirectionZ);
    const double g = modelFileState.gravityAcceleration;
    EXPECT_DOUBLE_EQ(weight->values[0], -g);
    saveScreenshot(mainFrameWindow, "kept-gravity-body-force-along-z");
    // The volume is given to the set as the Assign button would after a pick.
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    weight->objectKind = loadObjectVolumes;
    appendLoadSetObject(weight, modelTables.volumeMeshTable[0]);

    setModalDialogObserver(answerStaticOptions);
    {
        MessageBoxClick accept("Yes"), finished("OK");
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        pumpProgramUntil([] { return isSolutionAvailable(); }, 60000);
        pumpProgramFor(200);
    }
    setModalDialogObserver(nullptr);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    // The supports are held by a penalty: the closed form holds to about 1e-7 of it.
    const double u = -g * gamma * H * H / (2.0 * E);
    int32_t topNodes = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        if (n->coordinates[2] < H - 1e-9) continue;
        ++topNodes;
        std::vector<double> d = nodeValues(resultNodalValues, n, 3);
        EXPECT_NEAR(d[0], 0.0, 1e-9) << i;
        EXPECT_NEAR(d[1], 0.0, 1e-9) << i;
        EXPECT_NEAR(d[2], u, 1e-6 * std::fabs(u)) << i;
    }
    EXPECT_EQ(topNodes, 4);
    saveScreenshot(mainFrameWindow, "kept-gravity-solved");
}

}  // namespace
