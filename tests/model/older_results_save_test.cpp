// Results stored in a file of version 220 lie in the result layout of that version (no
// summary block behind the step lists). Opened and saved again from the File menu, the
// model goes into a current file: the results are left out and the solution state says
// none, rather than carried over raw and misread on the next opening. Results of later
// files follow only where the sections end as they ended in the old file.
#include <gtest/gtest.h>

#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/running_frame.h"

#include "analysis/solvers/solver_status.h"
#include "model/model_file_layout.h"
#include "session/view_requests.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Header word 1 of a file in this machine's byte order.
int32_t fileVersionOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int32_t version = 0;
    if (bytes.size() >= 8) std::memcpy(&version, bytes.data() + 4, 4);
    return version;
}


class OlderResultsSave : public InRunningFrame<SolvedModel> {
protected:
    static inline std::string expectedName;
    void TearDown() override {
        writtenModelFileVersion = currentModelFileVersion;
        InRunningFrame<SolvedModel>::TearDown();
    }
    void openByTypedPath(const std::string& file, const char* name) {
        AnsweredMessageBoxes boxes(answerNo);
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        expectedName = name;
        ASSERT_TRUE(pumpProgramUntil([] { return std::string(currentModelName) == expectedName; }, 10000));
        EXPECT_TRUE(typing.typed());
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    // The displacement along X of the node away from the origin.
    double pulledEndDisplacement() {
        const Node* a = modelTables.nodeTable[0];
        const Node* pulled = a->coordinates[0] > 0 ? a : modelTables.nodeTable[1];
        return nodeValues(resultNodalValues, pulled, 1)[0];
    }
    void closeModel() {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
        ASSERT_TRUE(pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000));
    }
};

// A bar fixed at one end and pulled at the other: u = P L / (E A).
TEST_F(OlderResultsSave, ResultsOfAVersion220FileAreNotCarriedRawIntoTheCurrentFile) {
    const double E = 2.0e5, A = 0.01, L = 2.0, P = 30.0, u = P * L / (E * A);
    useKind(elementPlaneStress);
    Node *fixed = node(0, 0), *end = node(L, 0);
    Curve* bar = edge({fixed, end});
    PropertySet* set = material(elementAnchor, E, 0.0);
    set->parameters.sectionArea[0] = A;
    bar->lineElements[0]->propertySet = set;
    fixed->boundarySet = support(3);
    end->boundarySet = support(2);
    load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {end});
    // The solve writes the model and its results in the layout of version 220.
    writtenModelFileVersion = 220;
    solve();
    writtenModelFileVersion = currentModelFileVersion;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(fileVersionOf(path()), 220);

    // The version-220 file opens with its results, read in their own layout.
    openByTypedPath(path(), "model.mtr");
    ASSERT_EQ(modelFileState.modelFileVersion, 220);
    ASSERT_TRUE(isSolutionAvailable());
    EXPECT_NEAR(pulledEndDisplacement(), u, 1e-12 * u);
    saveScreenshot(mainFrameWindow, "older-results-opened");

    // Unchanged, the model is saved under a new name: the results would follow it.
    const std::string saved = folder + "/model-again.mtr";
    {
        AnsweredMessageBoxes boxes;
        FileDialogTyping typing(saved);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
        ASSERT_TRUE(pumpProgramUntil([] { return std::string(currentModelName) == "model-again.mtr"; }, 10000));
        EXPECT_TRUE(typing.typed());
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    EXPECT_EQ(fileVersionOf(saved), currentModelFileVersion);
    // The model stays; its results are no longer stored (solution state 1, none).
    EXPECT_EQ(modelTables.nodeCount, 2);
    EXPECT_EQ(analysisSetup.solutionState, 1);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0);
    closeModel();

    openByTypedPath(saved, "model-again.mtr");
    EXPECT_EQ(modelFileState.modelFileVersion, currentModelFileVersion);
    EXPECT_EQ(modelTables.nodeCount, 2);
    EXPECT_EQ(attributeSetTables.loadSetCount, 1);
    EXPECT_EQ(analysisSetup.solutionState, 1);
    EXPECT_FALSE(hasStoredSolution());
    for (int32_t item = 0; item < resultDirectoryCapacity; item++) EXPECT_EQ(resultArea.resultDirectory[item], 0);
    saveScreenshot(mainFrameWindow, "older-results-saved-without-them");

    // Solved again, the current file holds the closed form.
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_NEAR(pulledEndDisplacement(), u, 1e-12 * u);
}

}  // namespace

namespace {

struct LaterFile {
    int16_t version;
    bool resultsCarried;
};

class ResultsOfLaterFilesSave : public OlderResultsSave, public ::testing::WithParamInterface<LaterFile> {};

// Files from version 224 on keep their results in today's layout, but files before 230
// kept a shorter light record: written again, the sections end later and the results,
// which name their own positions, cannot follow. Opened and saved under a new name from
// the File menu, a version-230 model keeps its results (the pulled bar's closed form,
// u = P L / (E A)); the others are saved as a changed model is, without them, and say
// so, instead of reading zeros from the new file. Solved again, they give u.
TEST_P(ResultsOfLaterFilesSave, FollowSaveAsOrAreLeftOutWithTheStateSayingSo) {
    const LaterFile c = GetParam();
    const double E = 2.0e5, A = 0.01, L = 2.0, P = 30.0, u = P * L / (E * A);
    useKind(elementPlaneStress);
    Node *fixed = node(0, 0), *end = node(L, 0);
    Curve* bar = edge({fixed, end});
    PropertySet* set = material(elementAnchor, E, 0.0);
    set->parameters.sectionArea[0] = A;
    bar->lineElements[0]->propertySet = set;
    fixed->boundarySet = support(3);
    end->boundarySet = support(2);
    load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {end});
    writtenModelFileVersion = c.version;
    solve();
    writtenModelFileVersion = currentModelFileVersion;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(fileVersionOf(path()), c.version);

    openByTypedPath(path(), "model.mtr");
    if (HasFatalFailure()) return;
    ASSERT_EQ(modelFileState.modelFileVersion, c.version);
    ASSERT_TRUE(isSolutionAvailable());
    EXPECT_NEAR(pulledEndDisplacement(), u, 1e-12 * u);

    const std::string saved = folder + "/model-again.mtr";
    {
        AnsweredMessageBoxes boxes;
        FileDialogTyping typing(saved);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
        ASSERT_TRUE(pumpProgramUntil([] { return std::string(currentModelName) == "model-again.mtr"; }, 10000));
        EXPECT_TRUE(typing.typed());
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    EXPECT_EQ(fileVersionOf(saved), currentModelFileVersion);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0);
    auto expectResults = [&](const char* when) {
        SCOPED_TRACE(when);
        if (c.resultsCarried) {
            ASSERT_TRUE(isSolutionAvailable());
            EXPECT_NEAR(pulledEndDisplacement(), u, 1e-12 * u);
        } else {
            EXPECT_EQ(analysisSetup.solutionState, 1);
            EXPECT_FALSE(hasStoredSolution());
            for (int32_t item = 0; item < resultDirectoryCapacity; item++) EXPECT_EQ(resultArea.resultDirectory[item], 0);
        }
    };
    expectResults("saved");
    saveScreenshot(mainFrameWindow, ("results-of-a-version-" + std::to_string(c.version) + "-file-after-save-as").c_str());
    closeModel();
    if (HasFatalFailure()) return;

    openByTypedPath(saved, "model-again.mtr");
    if (HasFatalFailure()) return;
    EXPECT_EQ(modelFileState.modelFileVersion, currentModelFileVersion);
    EXPECT_EQ(modelTables.nodeCount, 2);
    expectResults("opened again");
    if (c.resultsCarried) return;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_NEAR(pulledEndDisplacement(), u, 1e-12 * u);
}

INSTANTIATE_TEST_SUITE_P(Versions, ResultsOfLaterFilesSave,
                         ::testing::Values(LaterFile{224, false}, LaterFile{228, false}, LaterFile{229, false},
                                           LaterFile{230, true}),
                         [](const ::testing::TestParamInfo<LaterFile>& info) {
                             return "Version" + std::to_string(info.param.version);
                         });

}  // namespace
