// A cantilever reinforced by an embedded frame along its middle line, solved by the
// solve command. The 8-node host alone is exact under an end moment. With the frame,
// whose end rotations are the host's half curl, the tip deflection lies between the
// host's and that of the beam whose E I adds the frame's (E member - E host) I member.
// The host can relieve the frame's bending by local shear, so the embedded answer is
// bounded by the two but does not close in on the beam as the mesh is refined.
#include <gtest/gtest.h>

#include "tests/analysis/embedded_frame_models.h"

#include "analysis/elements/embedded_members.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/embedded_bars.h"
#include "model/analysis_kind.h"
#include "model/result_groups.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class EmbeddedFrameSolve : public EmbeddedFrameModel {};

TEST_F(EmbeddedFrameSolve, TheHostAloneIsExactUnderAnEndMoment) {
    Node* tip = buildCantilever(4, false);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    double expected = beamTipDeflection(hostBendingStiffness());
    EXPECT_NEAR(nodeValues(resultNodalValues, tip, 2)[1], expected, 1e-6 * expected);
}

TEST_F(EmbeddedFrameSolve, AFrameAlongTheAxisStiffensTheCantileverTowardTheBeamValue) {
    Node* tip = buildCantilever(5, true);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    double w = nodeValues(resultNodalValues, tip, 2)[1];
    double beam = beamTipDeflection(hostBendingStiffness() + (frameModulus - cantileverModulus) * frameInertia);
    EXPECT_GT(w, beam);
    EXPECT_LT(w, beamTipDeflection(hostBendingStiffness()));
}

// A frame as stiff as its host adds only the least modulus, 0.001 E host, so the host
// bends as alone within 2e-4: curvature k = M / (E I host), rotation k x, and at height
// e above the middle line the axial strain -k e. The frame then carries the forces of a
// beam bent to that curvature: axial -E A k e, no shear, moment E I k, at every point.
class BentFrame : public EmbeddedFrameSolve {
protected:
    static constexpr double e = 0.25 * cantileverDepth;
    static constexpr double k = cantileverMoment / (cantileverModulus / 12.0);
    static constexpr double axial = -cantileverModulus * frameArea * k * e;
    static constexpr double moment = cantileverModulus * frameInertia * k;
    std::vector<double> displacements;

    void TearDown() override {
        solveState.loadVector = nullptr;
        releaseSolveModelView();
        detachSolveDefaultsFromNodes();
        EmbeddedFrameSolve::TearDown();
    }
    // The exact bending field u = -k x (y - c), v = k x^2 / 2 as the solution in hand.
    void imposeBending() {
        ASSERT_TRUE(collectAnalysisElements());
        attachSolveDefaultsToNodes();
        assignNodeDofCounts();
        buildSolveModelView();
        int32_t size = 0;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i]->dofCount > 0) size = std::max(size, solveState.nodeFirstDofPositions[i] + 2);
        displacements.assign(size, 0.0);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* n = modelTables.nodeTable[i];
            if (n->dofCount <= 0) continue;
            double x = n->coordinates[0], y = n->coordinates[1];
            displacements[solveState.nodeFirstDofPositions[i]] = -k * x * (y - cantileverDepth / 2);
            displacements[solveState.nodeFirstDofPositions[i] + 1] = 0.5 * k * x * x;
        }
        solveState.loadVector = displacements.data();
    }
};

TEST_F(BentFrame, TheSolveStoresTheAxialForceOfItsCurvature) {
    buildCantilever(4, true, cantileverDepth / 2 + e, cantileverModulus);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_TRUE(readEmbeddedBarResults());
    ASSERT_EQ(embeddedBarCount, 1);
    for (int j = 0; j <= embeddedBars[0]->pieceCount; ++j)
        EXPECT_NEAR(embeddedBars[0]->resultArrays[embeddedCurrentForce][j], axial, 2e-4 * std::fabs(axial)) << j;
}

TEST_F(BentFrame, EveryComponentIsThatOfTheBeamAndKeepsItsOwnValueInARecovery) {
    buildCantilever(4, true, cantileverDepth / 2 + e, cantileverModulus);
    buildAllEmbeddedBars();
    ASSERT_EQ(embeddedBarCount, 1);
    imposeBending();
    EmbeddedBarRecord* record = embeddedBars[0];
    ASSERT_EQ(record->pieceCount, 4);
    struct Component { int16_t index; double expected, scale; } components[] = {
        {0, axial, std::fabs(axial)}, {1, 0.0, moment}, {2, moment, moment}};
    for (const Component& c : components) {
        double forces[5];
        ASSERT_TRUE(computeEmbeddedMemberPointForces(record, c.index, forces));
        for (int j = 0; j <= 4; ++j) EXPECT_NEAR(forces[j], c.expected, 1e-6 * c.scale) << c.index << " " << j;
    }
    double none[5];
    EXPECT_FALSE(computeEmbeddedMemberPointForces(record, 3, none));

    // The axial force is not added into the shear and moment, nor they into it.
    resetEmbeddedMemberStates();
    recoverEmbeddedMemberForces(0.0);
    for (int j = 0; j <= 4; ++j) {
        EXPECT_NEAR(record->resultArrays[embeddedCurrentForce][j], axial, 1e-6 * std::fabs(axial));
        EXPECT_NEAR(record->componentForces[j * embeddedFrameComponents + 1], 0.0, 1e-6 * moment);
        EXPECT_NEAR(record->componentForces[j * embeddedFrameComponents + 2], moment, 1e-6 * moment);
    }
}

}  // namespace
