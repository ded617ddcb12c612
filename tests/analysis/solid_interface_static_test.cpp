// Interfaces of volume models in material-nonlinear static runs. A stiff brick (a unit
// cube, E = 1e11, nu = 0: kb = 1e11 between its foot and its top) rests on an 8-node
// interface (face area A = 1, gap h = 0.01, normal and shear moduli E = G = 10) over held
// nodes; its nodes are held in y, and each top node is tied by a linear anchor of
// E A / L = ka along z and another along x to held nodes. The interface's point takes the
// mean opening of its faces over h and the mean slip over h, so K = E A / h = 1000 in
// series with the block, and a pull P on the top lifts it by P / (4 ka + K kb / (K + kb)).
// Capped at its tensile strength T, the interface carries T A and the anchors the rest.
// Pushed down by N and sheared by S, the resultant shear is held to mu |sn| + c and the x
// anchors carry the rest: the top moves by (S - (mu |sn| + c) A) / (4 ka).
// Sheared within that limit, the block (rigid beside the layer) slides by U and tilts by
// theta about y: the layer sees the mean slip U of the foot only (K U = G A U / h) and
// none of the tilt, which the z anchors alone resist. Balance along x and of moments about
// the foot gives K U = ka J theta and U = S / (m ka + K (1 + m / J)), J = sum (x_k - xm)^2
// over the corners; the shear stress is G U / h and the top moves U + theta.
#include <gtest/gtest.h>

#include "tests/analysis/nonlinear_dynamic_models.h"
#include "tests/support/running_frame.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include "analysis/elements/interface_elements.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/elements/embedded_members.h"
#include "platform/menus.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"

#include <cmath>

namespace {

constexpr double modulus = 10.0, gap = 0.01, ka = 1000.0, kb = 1e11;
constexpr int16_t linear = 1, noTension = 2;

// A face of m corners: the unit square (A = 1) or the right triangle of unit legs
// (A = 1/2, a wedge for the block); m anchors along z and m along x.
struct Face {
    int m;
    double A;
    double K() const { return modulus * A / gap; }
    double block() const { return kb * A; }
    double inSeries() const { return K() * block() / (K() + block()); }
    double elasticLift(double P) const { return P / (m * ka + inSeries()); }
    double elasticNormal(double P) const { return modulus / gap * elasticLift(P) * block() / (K() + block()); }
    double spread() const { return m == 4 ? 1.0 : 2.0 / 3.0; }   // J: x of 0, 1, 1, 0 or 0, 1, 0
    double slide(double S) const { return S / (m * ka + K() * (1.0 + m / spread())); }
    double elasticShear(double S) const { return modulus / gap * slide(S); }
    double shearedTopMove(double S) const { return slide(S) * (1.0 + K() / (ka * spread())); }
};
constexpr Face square{4, 1.0}, triangle{3, 0.5};

template <class Base>
class SolidInterfaceBlock : public Base {
protected:
    void buildBlock(double P, double S, int16_t type, int16_t model, double strength, double friction = 0.0,
                    double cohesion = 0.0, int m = 4) {
        this->useKind(elementSolid);
        analysisSettings.dynamic = 0;
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.loadIncrementCount = 1;
        setUniformLoadSteps(1);
        analysisSettings.iterationsPerStep = 200;
        analysisSettings.convergenceTolerance = 1e-8;
        analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.keepIntermediateResults = 0;
        PropertySet* blockSet = this->material(elementSolid, kb, 0.0);
        PropertySet* layer = interfaceSet = this->material(type, modulus, 0.0);
        layer->materialModel = model;
        for (int s = 0; s < 2; ++s) {
            layer->parameters.gapWidth[s] = gap;
            layer->parameters.tensileStrength[s] = strength;
            layer->parameters.frictionCoefficient[s] = friction;
            layer->parameters.yieldStress[s] = cohesion;
        }
        PropertySet* tie = this->material(elementAnchor, ka, 0.0);
        tie->parameters.sectionArea[0] = 1.0;
        const double squareCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const double triangleCorners[4][2] = {{0, 0}, {1, 0}, {0, 1}};
        const double(*corner)[2] = m == 4 ? squareCorners : triangleCorners;
        corners = m;
        std::vector<Node*> held, foot, brick, pair;
        for (int k = 0; k < m; ++k) held.push_back(this->node(corner[k][0], corner[k][1], 0));
        for (int k = 0; k < m; ++k) foot.push_back(this->node(corner[k][0], corner[k][1], 0));
        for (int k = 0; k < m; ++k) top[k] = this->node(corner[k][0], corner[k][1], 1);
        brick = foot, pair = held;
        brick.insert(brick.end(), top, top + m);
        pair.insert(pair.end(), foot.begin(), foot.end());
        this->volumeWith({this->elementOf(brick, blockSet, 3), this->elementOf(pair, layer, 3)});
        BoundarySet* fixed = this->support(7);
        for (Node* n : held) n->boundarySet = fixed;
        BoundarySet* sideways = this->support(2);
        for (Node* n : foot) n->boundarySet = sideways;
        for (int k = 0; k < m; ++k) {
            top[k]->boundarySet = sideways;
            Node* ends[2] = {this->node(corner[k][0], corner[k][1], 2), this->node(corner[k][0] + 1, corner[k][1], 1)};
            for (Node* end : ends) {
                this->edge({top[k], end})->lineElements[0]->propertySet = tie;
                end->boundarySet = fixed;
            }
        }
        std::vector<void*> tops(top, top + m);
        if (P != 0.0) this->load(loadNodalForce, loadDirectionZ, P / m, loadObjectNodes, tops);
        if (S != 0.0) this->load(loadNodalForce, loadDirectionX, S / m, loadObjectNodes, tops);
    }
    // The mean of the top nodes' displacement along a direction.
    double topMove(int direction) const {
        double sum = 0.0;
        for (int k = 0; k < corners; ++k) sum += this->nodeValues(resultNodalValues, top[k], 3)[direction] / corners;
        return sum;
    }
    void findTops() {
        int found = 0;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            if (std::fabs(n->coordinates[2] - 1.0) < 1e-12 && n->coordinates[0] < 1.5 && found < 4) top[found++] = n;
        }
        ASSERT_EQ(found, 4);
    }
    Node* top[4] = {};
    int corners = 4;
    PropertySet* interfaceSet = nullptr;
};

using SolidInterfaceInStaticRun = SolidInterfaceBlock<YieldingBarModel>;

TEST_F(SolidInterfaceInStaticRun, ThePointKeepsToItsMaterialAndTheAnchorsCarryTheRest) {
    struct Case {
        const char* name;
        int16_t type, model;
        double P, S, strength, friction, cohesion;
        bool viscoplastic;
        Face face = square;
    };
    const Case cases[] = {
        {"linear, pulled", elementVolumeInterface, linear, 1.0, 0.0, 0.0, 0.0, 0.0, false},
        {"no tension, pulled past its strength", elementVolumeInterface, noTension, 1.0, 0.0, 0.05, 0.0, 0.0, false},
        {"the same, surface interface", elementSurfaceInterface3d, noTension, 1.0, 0.0, 0.05, 0.0, 0.0, false},
        {"the same, visco-plastic", elementVolumeInterface, noTension, 1.0, 0.0, 0.05, 0.0, 0.0, true},
        {"no tension, pushed", elementVolumeInterface, noTension, -1.0, 0.0, 0.05, 0.0, 0.0, false},
        {"no tension, pushed and sheared past its friction", elementVolumeInterface, noTension, -1.0, 1.0, 0.05, 0.3,
         0.02, false},
        {"the same, surface interface", elementSurfaceInterface3d, noTension, -1.0, 1.0, 0.05, 0.3, 0.02, false},
        // Triangular faces: the same laws over three corners.
        {"linear, pulled, triangle", elementVolumeInterface, linear, 1.0, 0.0, 0.0, 0.0, 0.0, false, triangle},
        {"no tension, pulled past its strength, triangle", elementVolumeInterface, noTension, 1.0, 0.0, 0.05, 0.0,
         0.0, false, triangle},
        {"no tension, pushed and sheared, triangle", elementVolumeInterface, noTension, -1.0, 1.0, 0.05, 0.3, 0.02,
         false, triangle},
        // Sheared within the friction (or with no limit at all): the elastic share.
        {"linear, sheared", elementVolumeInterface, linear, 0.0, 1.0, 0.0, 0.0, 0.0, false},
        {"the same, surface interface", elementSurfaceInterface3d, linear, 0.0, 1.0, 0.0, 0.0, 0.0, false},
        {"no tension, pushed and sheared within its friction", elementVolumeInterface, noTension, -1.0, 0.5, 0.05,
         0.3, 0.02, false},
        {"linear, sheared, triangle", elementVolumeInterface, linear, 0.0, 1.0, 0.0, 0.0, 0.0, false, triangle},
        {"no tension, pushed and sheared within its friction, triangle", elementVolumeInterface, noTension, -1.0, 0.3,
         0.05, 0.3, 0.02, false, triangle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        const Face& f = c.face;
        buildBlock(c.P, c.S, c.type, c.model, c.strength, c.friction, c.cohesion, f.m);
        analysisSettings.viscoPlastic = c.viscoplastic ? 1 : 0;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        bool capped = c.model == noTension && f.elasticNormal(c.P) > c.strength;
        double normal = capped ? c.strength : f.elasticNormal(c.P);
        double lift = capped ? (c.P - c.strength * f.A) / (f.m * ka) : f.elasticLift(c.P);
        EXPECT_NEAR(topMove(2), lift, 1e-7 * std::fabs(lift) + 1e-12);
        int32_t layer = -1;
        for (int32_t e = 0; e < modelTables.elementCount; ++e)
            if (modelTables.elementTable[e]->propertySet == interfaceSet) layer = e;
        double stress[3];
        bool open = false;
        ASSERT_TRUE(getInterfaceRunStress(layer, stress, &open));
        EXPECT_NEAR(stress[0], normal, 1e-7 * std::fabs(normal) + 1e-9);
        EXPECT_EQ(open, capped);
        double shear = std::hypot(stress[1], stress[2]);
        if (c.S == 0.0) {
            EXPECT_NEAR(shear, 0.0, 1e-9);
            continue;
        }
        // Sheared: the resultant at most the friction of the compression plus the cohesion,
        // whatever the face's axes; the x anchors take the rest.
        double most = c.friction * std::fabs(normal) + c.cohesion;
        if (c.model == linear || f.elasticShear(c.S) < most) {
            double share = f.elasticShear(c.S);
            EXPECT_NEAR(shear, share, 1e-7 * share);
            EXPECT_NEAR(topMove(0), f.shearedTopMove(c.S), 1e-7 * f.shearedTopMove(c.S));
            continue;
        }
        EXPECT_NEAR(shear, most, 1e-7 * most);
        EXPECT_NEAR(topMove(0), (c.S - most * f.A) / (f.m * ka), 1e-6 * c.S / (f.m * ka));
    }
    analysisSettings.viscoPlastic = 0;
}

// The same block pulled past the strength of its "No tension slip" interface, solved
// from the Solve menu with its options answered O.K.
using SolidInterfaceMenu = SolidInterfaceBlock<InRunningFrame<YieldingBarModel>>;

TEST_F(SolidInterfaceMenu, ABlockPulledPastItsInterfaceStrengthHangsOnItsAnchorsFromTheSolveMenu) {
    buildBlock(1.0, 0.0, elementVolumeInterface, noTension, 0.05);
    openSavedModelInView();
    {
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        for (int turn = 0; turn < 200 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        for (const auto& box : boxes.boxes())
            EXPECT_EQ(box.text, "Processing completed successfully.") << "unexpected box";
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    findTops();
    const double expected = (1.0 - 0.05 * square.A) / (4 * ka);
    EXPECT_NEAR(topMove(2), expected, 1e-7 * expected);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("solid-interface-static-from-menu.png").c_str()));
}

}  // namespace
