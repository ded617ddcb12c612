// A cantilever reinforced by an embedded frame along its middle line, solved by the
// solve command. The 8-node host alone is exact under an end moment. With the frame,
// whose end rotations are the host's half curl, the tip deflection lies between the
// host's and that of the beam whose E I adds the frame's (E member - E host) I member.
// The host can relieve the frame's bending by local shear, so the embedded answer is
// bounded by the two but does not close in on the beam as the mesh is refined.
#include <gtest/gtest.h>

#include "tests/analysis/embedded_frame_models.h"

#include "analysis/solver_status.h"
#include "model/result_groups.h"

#include <cmath>

namespace {

class EmbeddedFrameSolve : public EmbeddedFrameModel {};

TEST_F(EmbeddedFrameSolve, TheHostAloneIsExactUnderAnEndMoment) {
    Node* tip = buildCantilever(4, false);
    solve();
    ASSERT_EQ(solutionState, statusSolved);
    double expected = beamTipDeflection(hostBendingStiffness());
    EXPECT_NEAR(nodeValues(resultNodalValues, tip, 2)[1], expected, 1e-6 * expected);
}

TEST_F(EmbeddedFrameSolve, AFrameAlongTheAxisStiffensTheCantileverTowardTheBeamValue) {
    Node* tip = buildCantilever(5, true);
    solve();
    ASSERT_EQ(solutionState, statusSolved);
    double w = nodeValues(resultNodalValues, tip, 2)[1];
    double beam = beamTipDeflection(hostBendingStiffness() + (frameModulus - cantileverModulus) * frameInertia);
    EXPECT_GT(w, beam);
    EXPECT_LT(w, beamTipDeflection(hostBendingStiffness()));
}

}  // namespace
