// Shells with heat sets of their own in a 3-D heat run: four-node surface elements of
// "Plane heat" sets conduct in their own plane, whichever way the plane lies, and share
// their nodes' temperatures with the bricks they touch.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/analysis_control.h"
#include "model/result_groups.h"
#include "platform/menus.h"
#include "shell/frame_window.h"
#include "tests/analysis/field_models.h"
#include "tests/support/user_input.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double conductivity = 2.5, T1 = 80.0, T2 = 20.0;

using Vec = std::array<double, 3>;

template <typename Model>
class ShellHeatModels : public Model {
protected:
    // A strip of n x 1 four-node shells from origin along run (length L) and across
    // (width w); its nodes by (i, j).
    struct Strip {
        int n;
        std::vector<Node*> nodes;
        std::vector<Element*> elements;
        Node* at(int i, int j) const { return nodes[(size_t)j * (n + 1) + i]; }
        std::vector<Node*> end(int i) const { return {at(i, 0), at(i, 1)}; }
    };
    static Strip strip(PropertySet* set, const Vec& origin, const Vec& run, const Vec& across, int n,
                       const std::vector<Node*>& shared = {}) {
        Strip s{n, {}, {}};
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= n; ++i) {
                Vec p;
                for (int d = 0; d < 3; ++d) p[d] = origin[d] + run[d] * i / n + across[d] * j;
                Node* found = nullptr;
                for (Node* m : shared)
                    if (std::fabs(m->coordinates[0] - p[0]) + std::fabs(m->coordinates[1] - p[1]) +
                            std::fabs(m->coordinates[2] - p[2]) < 1e-12)
                        found = m;
                s.nodes.push_back(found ? found : Model::node(p[0], p[1], p[2]));
            }
        for (int i = 0; i < n; ++i)
            s.elements.push_back(Model::elementOf({s.at(i, 0), s.at(i + 1, 0), s.at(i + 1, 1), s.at(i, 1)}, set, 2));
        Model::surfaceOf(s.elements);
        return s;
    }

    // A block of n bricks 1 x 0.5 x 0.5 along x whose top face (z = 0.5) is held at T1,
    // and a fin of n shells standing on the block's edge y = 0, z = 0.5 up to z = 1.5,
    // whose top edge is held at T2. The block is at T1 throughout and the fin conducts
    // upward only: T = T1 + (T2 - T1)(z - 0.5), the flux k (T1 - T2) along z.
    std::vector<Node*> block;
    Strip fin{0, {}, {}};
    void buildBlockWithFin(int n) {
        useFieldKind(elementVolumeHeat);
        PropertySet* brick = Model::fieldMaterial(elementVolumeHeat, conductivity);
        for (int k = 0; k <= 1; ++k)
            for (int j = 0; j <= 1; ++j)
                for (int i = 0; i <= n; ++i) block.push_back(Model::node(i, 0.5 * j, 0.5 * k));
        auto at = [&](int i, int j, int k) { return block[(size_t)(k * 2 + j) * (n + 1) + i]; };
        std::vector<Element*> bricks, top;
        for (int i = 0; i < n; ++i) {
            bricks.push_back(Model::elementOf({at(i, 0, 0), at(i + 1, 0, 0), at(i + 1, 1, 0), at(i, 1, 0), at(i, 0, 1),
                                               at(i + 1, 0, 1), at(i + 1, 1, 1), at(i, 1, 1)},
                                              brick, 3));
            top.push_back(Model::elementOf({at(i, 0, 1), at(i + 1, 0, 1), at(i + 1, 1, 1), at(i, 1, 1)}, nullptr, 2));
        }
        Model::volumeWith(bricks);
        Model::surfaceOf(top)->fieldSetA = appendFieldConditionSet(0, heatTemperature, T1);
        fin = strip(Model::fieldMaterial(elementPlaneHeat, conductivity), {0, 0, 0.5}, {(double)n, 0, 0}, {0, 0, 1}, n,
                    block);
        std::vector<Node*> edge;
        for (int i = 0; i <= n; ++i) edge.push_back(fin.at(i, 1));
        Model::edgeWith(edge, appendFieldConditionSet(0, heatTemperature, T2));
    }
    // The solved block and fin against the closed form; the fluxes' element-node slots
    // list the bricks first (no flux in the block at one temperature), then the fin's.
    void expectBlockAndFinSolved(int n) {
        for (Node* p : block) EXPECT_NEAR(Model::value(p), T1, 1e-9);
        for (Node* p : fin.nodes) EXPECT_NEAR(Model::value(p), T1 + (T2 - T1) * (p->coordinates[2] - 0.5), 1e-9);
        for (int d = 0; d < 3; ++d) {
            std::vector<double> q = Model::component(resultFluxes, d);
            ASSERT_EQ(q.size(), (size_t)(8 * n + 4 * n));
            for (size_t s = 0; s < q.size(); ++s)
                EXPECT_NEAR(q[s], d == 2 && s >= (size_t)(8 * n) ? conductivity * (T1 - T2) : 0.0, 1e-9)
                    << "component " << d << " slot " << s;
        }
    }
    static double along(const Node* p, const Vec& origin, const Vec& unit) {
        double s = 0.0;
        for (int d = 0; d < 3; ++d) s += (p->coordinates[d] - origin[d]) * unit[d];
        return s;
    }
    static void useFieldKind(int16_t kind) { Model::useFieldKind(kind); }
};

using ShellHeat = ShellHeatModels<FieldModel>;

// A strip held at T1 at one end and T2 at the other conducts linearly along its run,
// T = T1 + (T2 - T1) s / L, with the flux k (T1 - T2) / L along the run, in the XY
// plane, upright in the XZ and YZ planes and leaning.
TEST_F(ShellHeat, AStripBetweenTwoTemperaturesConductsLinearlyWhicheverWayItLies) {
    const double L = 3.0, c = std::cos(0.5), s = std::sin(0.5), cb = std::cos(0.7), sb = std::sin(0.7);
    struct Case {
        const char* name;
        Vec run, across;
    } cases[] = {
        {"in the XY plane", {L, 0, 0}, {0, 1, 0}},
        {"upright in the XZ plane", {L, 0, 0}, {0, 0, 1}},
        {"upright in the YZ plane", {0, 0, L}, {0, 1, 0}},
        {"leaning both ways", {L * c, 0, L * s}, {-s * sb, cb, c * sb}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clearModelTables();
        clearFieldConditionTables();
        useFieldKind(elementVolumeHeat);
        const Vec origin{0.5, -0.25, 1.0};
        Strip st = strip(fieldMaterial(elementPlaneHeat, conductivity), origin, k.run, k.across, 6);
        edgeWith(st.end(0), appendFieldConditionSet(0, heatTemperature, T1));
        edgeWith(st.end(st.n), appendFieldConditionSet(0, heatTemperature, T2));
        solve();
        ASSERT_EQ(solutionState, statusSolved);
        Vec unit{k.run[0] / L, k.run[1] / L, k.run[2] / L};
        for (Node* p : st.nodes) EXPECT_NEAR(value(p), T1 + (T2 - T1) * along(p, origin, unit) / L, 1e-9);
        for (int d = 0; d < 3; ++d) {
            std::vector<double> q = component(resultFluxes, d);
            ASSERT_EQ(q.size(), 4 * st.elements.size());
            for (double v : q) EXPECT_NEAR(v, conductivity * (T1 - T2) / L * unit[(size_t)d], 1e-9) << "component " << d;
        }
    }
}

TEST_F(ShellHeat, AFinOnAHeldBlockSharesItsTemperatureAndConductsAcrossItsHeight) {
    buildBlockWithFin(4);
    solve();
    ASSERT_EQ(solutionState, statusSolved);
    expectBlockAndFinSolved(4);
}

// An upright fin of shells held at T0 along its base, insulated at its tip, giving heat
// to air at Ta from its face: per unit thickness k T'' = h (T - Ta), so
// T - Ta = (T0 - Ta) cosh(m (L - z)) / cosh(m L) with m = sqrt(h / k).
TEST_F(ShellHeat, AnUprightFinUnderConvectionFromItsFaceFollowsTheHyperbolicCosine) {
    useFieldKind(elementVolumeHeat);
    const double L = 1.0, h = 50.0, T0 = 100.0, Ta = 20.0;
    const int n = 40;
    Strip st = strip(fieldMaterial(elementPlaneHeat, conductivity), {0, 0, 0}, {0, 0, L}, {0.5, 0, 0}, n);
    edgeWith(st.end(0), appendFieldConditionSet(0, heatTemperature, T0));
    modelTables.surfaceMeshTable[0]->fieldSetA = appendFieldConditionSet(0, heatConvection, h, Ta);
    solve();
    ASSERT_EQ(solutionState, statusSolved);
    double m = std::sqrt(h / conductivity);
    for (Node* p : st.nodes) {
        double z = p->coordinates[2];
        EXPECT_NEAR(value(p) - Ta, (T0 - Ta) * std::cosh(m * (L - z)) / std::cosh(m * L), 0.005 * (T0 - Ta)) << z;
    }
}

// The same block and fin solved from the Solve menu of the running program.
class ShellHeatMenu : public ShellHeatModels<InRunningFrame<FieldModel>> {};

TEST_F(ShellHeatMenu, SolveFromTheMenuHeatsTheFinFromTheBlock) {
    buildBlockWithFin(4);
    saveModel();
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        pumpProgramUntil([] { return solutionState == statusSolved; }, 30000);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_EQ(solutionState, statusSolved);
    saveScreenshot(mainFrameWindow, "shell-heat-fin-solved");
    expectBlockAndFinSolved(4);
}

}  // namespace
