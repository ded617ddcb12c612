// A member release kept by the model file: a clamped-clamped beam whose member is pinned
// at one end by a connectivity set solves as a propped cantilever before it is saved
// and again after it is reopened.
#include "tests/analysis/frame_models.h"

#include "analysis/solvers/solver_status.h"
#include "attributes/records/connectivity_sets.h"
#include "model/model_file_reader.h"

namespace {

class SavedMemberReleases : public FrameModel {
protected:
    void TearDown() override {
        clearAllConnectivitySets();
        FrameModel::TearDown();
    }
};

TEST_F(SavedMemberReleases, APinnedEndSolvesTheSameAfterReopening) {
    const double E = 2.0e5, A = 0.01, I = 3.0e-5, L = 8.0, P = 20.0;
    useKind(elementFrame2d);
    Node *a = node(0, 0), *b = node(L, 0);
    Curve* beam = members({a, b}, section(E, A, I));
    a->boundarySet = support(7);
    b->boundarySet = support(7);
    ConnectivitySet* pinned = appendConnectivitySet();
    std::snprintf(pinned->name, sizeof pinned->name, "Pinned end");
    pinned->endRelease[endReleased] = 1;
    memberOf(beam)->connectivitySet = pinned;
    pointLoad(-P, 0.5, loadObjectCurves, beam);
    // Propped cantilever under a mid-span load: M at the clamp 3PL/16, the prop 5P/16.
    auto expectProppedCantilever = [&](const Node* clamp, const Node* prop) {
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_NEAR(reaction(clamp)[2], 3 * P * L / 16, 1e-9 * P * L);
        EXPECT_NEAR(reaction(prop)[1], 5 * P / 16, 1e-9 * P);
        EXPECT_NEAR(reaction(prop)[2], 0.0, 1e-9 * P * L);
    };
    saveModel();
    solveLineElementModel();
    expectProppedCantilever(a, b);

    ASSERT_TRUE(readModelFile(path().c_str()));
    ASSERT_EQ(attributeSetTables.connectivitySetCount, 1);
    EXPECT_STREQ(attributeSetTables.connectivitySetTable[0]->name, "Pinned end");
    ASSERT_EQ(modelTables.curveCount, 1);
    EXPECT_EQ(modelTables.curveTable[0]->lineElements[0]->connectivitySet, attributeSetTables.connectivitySetTable[0]);
    solveLineElementModel();
    expectProppedCantilever(modelTables.nodeTable[0], modelTables.nodeTable[1]);
}

}  // namespace
