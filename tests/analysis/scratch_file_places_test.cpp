// Where a run keeps its solver scratch and kept-matrix files: beside the model being
// solved under its name, or, while the model is untitled, in the settings folder, never
// beside a model closed before.
#include <gtest/gtest.h>

#include "tests/analysis/frame_models.h"
#include "tests/support/test_support.h"

#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/solver_status.h"
#include "platform/settings_folder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr double E = 2.0e5, A = 0.01, I = 3.0e-5;

class ScratchFilePlaces : public FrameModel {
protected:
    void TearDown() override {
        keepMatrixForReanalysis = 0;
        solveState.silentSolveFlag = 0;
        FrameModel::TearDown();
    }
    void beam() {
        useKind(elementFrame2d);
        Node *a = node(0, 0), *b = node(4, 0);
        Curve* member = members({a, b}, section(E, A, I));
        a->boundarySet = support(3);
        b->boundarySet = support(2);
        load(loadUniform, loadDirectionY, -2.0, loadObjectCurves, {member});
    }
    static std::string bytesOf(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
};

TEST_F(ScratchFilePlaces, AnUntitledModelNeverWritesBesideAModelClosedBefore) {
    keepMatrixForReanalysis = 1;
    beam();
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const std::string kept = folder + "/model.fro", keptRecords = folder + "/model.mtx";
    ASSERT_TRUE(std::filesystem::exists(kept));
    const std::string keptBytes = bytesOf(kept), keptRecordBytes = bytesOf(keptRecords);

    // The model is closed; a new one, untitled, is solved.
    startFreshModel();
    modelFilePath[0] = modelFileName[0] = 0;
    beam();
    solveState.silentSolveFlag = 1;
    runSolveCommand();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(bytesOf(kept), keptBytes) << "the closed model's kept matrix is its own";
    EXPECT_EQ(bytesOf(keptRecords), keptRecordBytes);
    const std::string scratch = getSolverScratchFilePath(".fro");
    EXPECT_EQ(scratch.rfind(settingsFolderPath() + "/untitled", 0), 0u) << scratch;
    EXPECT_TRUE(std::filesystem::exists(scratch));
    deleteSolverScratchFiles();
}

}  // namespace
