// An oblique embedded bar through 2 x 2 x 2 unit cubes of 20-node bricks and 10-node
// tetrahedra, the hosts stretched by u = eps x: the bar's axial strain is eps cos^2 theta
// (theta its angle to x), so every point of it carries E b A b eps cos^2 theta.
#include "tests/analysis/solved_model_fixture.h"
#include "tests/attributes/embedded_bar_blocks.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/embedded_members.h"
#include "analysis/solvers/solve_model_view.h"
#include "attributes/records/embedded_bars.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Checks the axial force recovered in an embedded bar against a closed form, without solving any
// equations. The test builds the host block and the bar, lets the library cut the bar into pieces,
// and then imposeStretch writes a known displacement field where the solver would leave its
// solution. The point forces are read from that field, so the host modulus does not enter the
// expected value. The solve view and the bar records are global and have to be taken down after
// use.
constexpr double Eh = 1000.0, Eb = 200000.0, Ab = 0.003, eps = 1e-3;
const double barStart[3] = {0.1, 0.2, 0.3}, barEnd[3] = {1.9, 1.7, 1.75};

class EmbeddedBarHostForces : public SolvedModel {
protected:
    std::vector<double> displacements;

    void TearDown() override {
        // The load vector only points into displacements, so it is cleared before anything else.
        // This repeats the cleanup at the end of the test's loop for the case where a failed
        // assertion leaves the loop early.
        solveState.loadVector = nullptr;
        releaseSolveModelView();
        detachSolveDefaultsFromNodes();
        discardAllEmbeddedBars();
        identifyExistingNodes = 0;
        SolvedModel::TearDown();
    }
    static Node* at(const double p[3]) { return node(p[0], p[1], p[2]); }
    // The hosts' displacements u = eps x, v = w = 0 as the solution in hand.
    void imposeStretch() {
        ASSERT_TRUE(collectAnalysisElements());
        attachSolveDefaultsToNodes();
        assignNodeDofCounts();
        buildSolveModelView();
        int32_t size = 0;
        // Positions are known only once the view is built. Each active node owns three consecutive
        // entries, so the highest first position plus 3 is the length needed.
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i]->dofCount > 0) size = std::max(size, solveState.nodeFirstDofPositions[i] + 3);
        displacements.assign(size, 0.0);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* n = modelTables.nodeTable[i];
            // Only the first entry of each node is written; the other two keep the zeros that
            // stand for v and w.
            if (n->dofCount > 0) displacements[solveState.nodeFirstDofPositions[i]] = eps * n->coordinates[0];
        }
        solveState.loadVector = displacements.data();
    }
};

TEST_F(EmbeddedBarHostForces, AStretchAlongXGivesEveryPointTheForceOfItsAxialShare) {
    double d[3], L2 = 0.0;
    for (int c = 0; c < 3; ++c) d[c] = barEnd[c] - barStart[c], L2 += d[c] * d[c];
    // The squared cosine is d[0]^2 / L2 = 3.24 / 7.5925, about 0.427, so the force is 0.6 * 0.427,
    // about 0.256.
    const double expected = Eb * Ab * eps * d[0] * d[0] / L2;
    for (int nodes : {20, 10}) {
        SCOPED_TRACE(testing::Message() << nodes << "-node hosts");
        startFreshModel();
        useKind(elementSolid);
        identifyExistingNodes = 1;
        PropertySet* host = material(elementSolid, Eh, 0.0);
        PropertySet* bar = material(elementEmbeddedBar, Eb, 0.0);
        bar->parameters.sectionArea[0] = Ab;
        std::vector<Element*> block =
            nodes == 10 ? embedded_bar_blocks::tetrahedra(at) : embedded_bar_blocks::bricks(nodes, at);
        for (Element* e : block) e->propertySet = host;
        volumeWith(block);
        Curve* curve = edge({at(barStart), at(barEnd)});
        // The bar's property set has to be on the line element before the bars are built from the
        // curves.
        curve->lineElements[0]->propertySet = bar;
        discardAllEmbeddedBars();
        buildAllEmbeddedBars();
        ASSERT_EQ(embeddedBarCount, 1);
        const EmbeddedBarRecord* record = embeddedBars[0];
        ASSERT_GT(record->pieceCount, 1);
        imposeStretch();
        std::vector<double> forces(record->pieceCount + 1);
        ASSERT_TRUE(computeEmbeddedMemberPointForces(record, 0, forces.data()));
        // A bar of n pieces has n + 1 points, both ends included. Quadratic hosts reproduce a
        // linear displacement exactly, which allows the tight relative tolerance.
        for (int j = 0; j <= record->pieceCount; ++j) EXPECT_NEAR(forces[j], expected, 1e-9 * expected) << j;
        solveState.loadVector = nullptr;
        releaseSolveModelView();
        detachSolveDefaultsFromNodes();
    }
}

}  // namespace
