// A model opened through a symbolic link to a private file and solved from the Solve
// menu: the run's work file is made beside the link's target and takes its place with
// the results, the link stays a link and the file stays private.
#include "model/element_type_codes.h"
#include "tests/analysis/solved_model_fixture.h"

#include "analysis/options/solve_menu_commands.h"
#include "analysis/solvers/solver_status.h"
#include "platform/menu_primitives.h"
#include "platform/menus.h"
#include "shell/frame_window.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "tests/support/user_input.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SolvedModelFile : public SolvedModel {
protected:
    void TearDown() override {
        acceptRunOptionsAsTheyOpen(false);
        if (mainFrameWindow) shutDownProgram();
        unsetenv("QUADRIVEL_VARIANT");
        SolvedModel::TearDown();
    }
};

TEST_F(SolvedModelFile, SolvingThroughALinkKeepsTheLinkAndThePermissions) {
    REQUIRE_WINDOW_SYSTEM();
    // A plane strain square of one element, held at two corners.
    useKind(elementPlaneStrain);
    Node* corner[4] = {node(0, 0), node(1, 0), node(1, 1), node(0, 1)};
    surfaceOf({elementOf({corner[0], corner[1], corner[2], corner[3]}, material(elementPlaneStrain, 1000, 0.25), 2)});
    corner[0]->boundarySet = support(3);
    corner[1]->boundarySet = support(2);
    std::string models = folder + "/models", target = models + "/square.mtr", link = folder + "/square.mtr";
    ASSERT_EQ(mkdir(models.c_str(), 0755), 0);
    ASSERT_TRUE(saveModelToPath(target.c_str()));
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    int64_t modelEnd = resultArea.resultAreaStart;

    startFreshModel();
    setenv("QUADRIVEL_VARIANT", "0", 1);
    AnsweredMessageBoxes boxes(answerYes);
    ASSERT_EQ(startProgram(nullptr, ("\"" + link + "\"").c_str(), showNormal), 0);
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    enableMenusForModel(true);
    acceptRunOptionsAsTheyOpen(true);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), solveSolve - 1));
    pumpFor(100);
    EXPECT_EQ(analysisSetup.solutionState, statusSolved);
    std::string picture = testArtifactPath("frame-after-solving-through-a-link.png");
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, picture.c_str()));

    struct stat status;
    ASSERT_EQ(lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_GT(status.st_size, modelEnd);   // the results stand behind the model sections
    EXPECT_NE(access((folder + "/Quadrivel_Analysis.mtr").c_str(), F_OK), 0);
    EXPECT_NE(access((models + "/Quadrivel_Analysis.mtr").c_str(), F_OK), 0);
}

}  // namespace
