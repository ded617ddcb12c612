// Trusses and plane frames solved through the solve command and the quick run,
// checked against closed forms: beams under uniform and point loads, a propped
// cantilever, a continuous beam, a portal frame by slope-deflection, and a Pratt
// truss by the method of joints; a uniform temperature rise on a member.
#include <gtest/gtest.h>

#include "tests/analysis/frame_models.h"
#include "tests/support/running_frame.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"


#include "analysis/drivers/dynamic_settings.h"
#include "analysis/drivers/linear_static_driver.h"
#include "analysis/solvers/skyline_solver.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/property_values.h"
#include "model/element_type_codes.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double E = 2.0e5, A = 0.01, I = 3.0e-5;

class FrameSolve : public FrameModel {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        useKind(elementFrame2d);
    }
    static double near(double value) { return 1e-10 * std::max(1.0, std::fabs(value)); }

    // Two members of a pitched frame, clamped at a and pinned at c, under a downward w.
    static constexpr double pitchedSpan = 5.0, pitchedLoad = 2.0;
    Curve* pitchedFrame(Node*& a, Node*& c) {
        a = node(0, 0);
        Node* b = node(pitchedSpan, 1.0);
        c = node(2 * pitchedSpan, 0);
        Curve* frame = members({a, b, c}, section(E, A, I));
        a->boundarySet = support(7);
        c->boundarySet = support(3);
        load(loadUniform, loadDirectionY, -pitchedLoad, loadObjectCurves, {frame});
        return frame;
    }
};

TEST_F(FrameSolve, SimplySupportedBeamUnderUniformLoadMatchesTheClosedForms) {
    const double L = 6.0, w = 4.0;
    Node *a = node(0, 0), *m = node(L / 2, 0), *b = node(L, 0);
    Curve* beam = members({a, m, b}, section(E, A, I));
    a->boundarySet = support(3);
    b->boundarySet = support(2);
    load(loadUniform, loadDirectionY, -w, loadObjectCurves, {beam});
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_NEAR(nodeValues(resultNodalValues, m, 3)[1], -5 * w * L * L * L * L / (384 * E * I), 1e-10);
    EXPECT_NEAR(reaction(a)[1], w * L / 2, near(w * L));
    EXPECT_NEAR(reaction(b)[1], w * L / 2, near(w * L));
    // Sagging mid-span moment: counter-clockwise on the left member's far end.
    EXPECT_NEAR(ends(memberOf(beam, 0))[8], w * L * L / 8, near(w * L * L));
    EXPECT_NEAR(ends(memberOf(beam, 1))[2], -w * L * L / 8, near(w * L * L));
    EXPECT_NEAR(ends(memberOf(beam, 0))[1], w * L / 2, near(w * L));
    EXPECT_NEAR(reaction(m)[1], 0.0, near(w * L));
}

TEST_F(FrameSolve, MidSpanPointLoadGivesQuarterSpanMomentAndItsDeflection) {
    const double L = 5.0, P = 12.0;
    Node *a = node(0, 0), *m = node(L / 2, 0), *b = node(L, 0);
    Curve* beam = members({a, m, b}, section(E, A, I));
    a->boundarySet = support(3);
    b->boundarySet = support(2);
    pointLoad(-P, 0.5, loadObjectCurves, beam);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_NEAR(nodeValues(resultNodalValues, m, 3)[1], -P * L * L * L / (48 * E * I), 1e-10);
    EXPECT_NEAR(ends(memberOf(beam, 0))[8], P * L / 4, near(P * L));
    // The load lands on the second member at its start: its fixed-end forces carry it.
    EXPECT_NEAR(ends(memberOf(beam, 0))[7], -P / 2, near(P));
    EXPECT_NEAR(ends(memberOf(beam, 1))[1], P / 2, near(P));
    EXPECT_NEAR(fixedEndForcesOf(1)[1], P, near(P));
    EXPECT_NEAR(reaction(m)[1], 0.0, near(P));
}

TEST_F(FrameSolve, PointLoadInsideOneMemberEntersAsFixedEndForces) {
    const double L = 4.0, P = 10.0;
    Node *a = node(0, 0), *b = node(L, 0);
    Curve* beam = members({a, b}, section(E, A, I));
    a->boundarySet = support(3);
    b->boundarySet = support(2);
    pointLoad(-P, 0.5, loadObjectLineElements, memberOf(beam));
    solveLineElementModel();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_NEAR(fixedEndForcesOf(0)[1], P / 2, near(P));
    EXPECT_NEAR(fixedEndForcesOf(0)[2], P * L / 8, near(P * L));
    EXPECT_NEAR(fixedEndForcesOf(0)[8], -P * L / 8, near(P * L));
    EXPECT_NEAR(ends(memberOf(beam))[1], P / 2, near(P));
    EXPECT_NEAR(ends(memberOf(beam))[2], 0.0, near(P * L));
    EXPECT_NEAR(reaction(b)[1], P / 2, near(P));
}

TEST_F(FrameSolve, ProppedCantileverUnderUniformAndPointLoads) {
    const double L = 8.0, w = 3.0, P = 20.0;
    for (int point : {0, 1}) {
        SCOPED_TRACE(point);
        clearModelTables();
        useKind(elementFrame2d);
        Node *a = node(0, 0), *m = node(L / 2, 0), *b = node(L, 0);
        Curve* beam = members({a, m, b}, section(E, A, I));
        a->boundarySet = support(7);
        b->boundarySet = support(2);
        if (point) pointLoad(-P, 0.5, loadObjectCurves, beam);
        else load(loadUniform, loadDirectionY, -w, loadObjectCurves, {beam});
        solveLineElementModel();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        if (point) {
            EXPECT_NEAR(reaction(a)[2], 3 * P * L / 16, near(P * L));
            EXPECT_NEAR(reaction(b)[1], 5 * P / 16, near(P));
        } else {
            EXPECT_NEAR(reaction(b)[1], 3 * w * L / 8, near(w * L));
            EXPECT_NEAR(reaction(a)[2], w * L * L / 8, near(w * L * L));
            EXPECT_NEAR(reaction(a)[1], 5 * w * L / 8, near(w * L));
        }
    }
}

TEST_F(FrameSolve, ContinuousBeamMiddleMomentFollowsTheThreeMomentEquation) {
    const double L1 = 4.0, L2 = 6.0, w = 5.0;
    Node *a = node(0, 0), *b = node(L1, 0), *c = node(L1 + L2, 0);
    Curve* beam = members({a, b, c}, section(E, A, I));
    a->boundarySet = support(3);
    b->boundarySet = c->boundarySet = support(2);
    load(loadUniform, loadDirectionY, -w, loadObjectCurves, {beam});
    solveLineElementModel();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    double MB = w * (L1 * L1 * L1 + L2 * L2 * L2) / (8 * (L1 + L2));   // hogging
    EXPECT_NEAR(ends(memberOf(beam, 0))[8], -MB, near(MB));
    double RA = w * L1 / 2 - MB / L1, RC = w * L2 / 2 - MB / L2;
    EXPECT_NEAR(reaction(a)[1], RA, near(RA));
    EXPECT_NEAR(reaction(c)[1], RC, near(RC));
    EXPECT_NEAR(reaction(b)[1], w * (L1 + L2) - RA - RC, near(w * L2));
}

// Slope-deflection with counter-clockwise moments: M_ij = 2EI/L (2 theta_i + theta_j
// - 3 psi), psi the chord rotation; the columns' chords turn by -sway / h.
TEST_F(FrameSolve, PortalFrameEndMomentsFollowSlopeDeflection) {
    const double h = 4.0, span = 6.0, H = 10.0, EI = E * I;
    Node *a = node(0, 0), *b = node(0, h), *c = node(span, h), *d = node(span, 0);
    PropertySet* set = section(E, 1e6 * I / (h * h), I);
    Curve* left = members({a, b}, set);
    Curve* beam = members({b, c}, set);
    Curve* right = members({d, c}, set);
    a->boundarySet = d->boundarySet = support(7);
    load(loadNodalForce, loadDirectionX, H, loadObjectNodes, {b});
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    // Unknowns theta B, theta C, sway; rows: joint B, joint C, storey shear.
    double kc = 2 * EI / h, kb = 2 * EI / span, s = 3.0 / h;
    double K[3][4] = {{2 * kc + 2 * kb, kb, kc * s, 0.0},
                      {kb, 2 * kb + 2 * kc, kc * s, 0.0},
                      {3 * kc / h, 3 * kc / h, 2 * kc * 2 * s / h, H}};
    for (int p = 0; p < 3; ++p)
        for (int r = p + 1; r < 3; ++r) {
            double f = K[r][p] / K[p][p];
            for (int q = p; q < 4; ++q) K[r][q] -= f * K[p][q];
        }
    double x[3];
    for (int r = 2; r >= 0; --r) {
        x[r] = K[r][3];
        for (int q = r + 1; q < 3; ++q) x[r] -= K[r][q] * x[q];
        x[r] /= K[r][r];
    }
    double tB = x[0], tC = x[1], sway = x[2];
    double MAB = kc * (tB + s * sway), MBA = kc * (2 * tB + s * sway);
    double MBC = kb * (2 * tB + tC), MCB = kb * (2 * tC + tB);
    double MDC = kc * (tC + s * sway), MCD = kc * (2 * tC + s * sway);
    double tolerance = 1e-5 * std::fabs(MAB);
    EXPECT_NEAR(ends(memberOf(left))[2], MAB, tolerance);
    EXPECT_NEAR(ends(memberOf(left))[8], MBA, tolerance);
    EXPECT_NEAR(ends(memberOf(beam))[2], MBC, tolerance);
    EXPECT_NEAR(ends(memberOf(beam))[8], MCB, tolerance);
    EXPECT_NEAR(ends(memberOf(right))[2], MDC, tolerance);
    EXPECT_NEAR(ends(memberOf(right))[8], MCD, tolerance);
    EXPECT_NEAR(nodeValues(resultNodalValues, b, 3)[0], sway, 1e-5 * sway);
    EXPECT_NEAR(reaction(a)[0] + reaction(d)[0], -H, 1e-9 * H);
    EXPECT_NEAR(reaction(a)[1] + reaction(d)[1], 0.0, 1e-9 * H);
}

// Pratt truss of four panels: bottom chord L0-L4, top chord U1-U3, verticals, end
// posts L0-U1 and U3-L4, diagonals U1-L2 and U3-L2; joint loads on the bottom chord.
TEST_F(FrameSolve, PrattTrussMemberForcesMatchTheMethodOfJoints) {
    const double panel = 3.0, h = 4.0;
    const double P[3] = {10.0, 16.0, 7.0};
    for (double EA : {1.0, 3.7e6}) {
        SCOPED_TRACE(EA);
        clearModelTables();
        useKind(elementTruss2d);
        std::vector<Node*> low, high;
        for (int i = 0; i <= 4; ++i) low.push_back(node(panel * i, 0));
        for (int i = 1; i <= 3; ++i) high.push_back(node(panel * i, h));
        PropertySet* set = section(EA, 1.0, 0.0, elementTruss2d);
        std::vector<std::pair<Node*, Node*>> bars;
        for (int i = 0; i < 4; ++i) bars.push_back({low[i], low[i + 1]});
        bars.push_back({high[0], high[1]}), bars.push_back({high[1], high[2]});
        for (int i = 0; i < 3; ++i) bars.push_back({low[i + 1], high[i]});
        bars.push_back({low[0], high[0]}), bars.push_back({high[2], low[4]});
        bars.push_back({high[0], low[2]}), bars.push_back({high[2], low[2]});
        std::vector<Element*> elements;
        for (auto& bar : bars) elements.push_back(memberOf(members({bar.first, bar.second}, set)));
        low[0]->boundarySet = support(3);
        low[4]->boundarySet = support(2);
        for (int i = 0; i < 3; ++i) load(loadNodalForce, loadDirectionY, -P[i], loadObjectNodes, {low[i + 1]});
        solveLineElementModel();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);

        // The method of joints: at every joint the bar forces (tension positive) and the
        // reactions balance the loads; 16 equations, 13 bars and 3 reactions.
        std::vector<Node*> joints(low);
        joints.insert(joints.end(), high.begin(), high.end());
        const int n = 16;
        std::vector<std::vector<double>> K(n, std::vector<double>(n + 1, 0.0));
        auto row = [&](Node* j) { return 2 * (int)(std::find(joints.begin(), joints.end(), j) - joints.begin()); };
        for (size_t k = 0; k < bars.size(); ++k) {
            Node *p = bars[k].first, *q = bars[k].second;
            double dx = q->coordinates[0] - p->coordinates[0], dy = q->coordinates[1] - p->coordinates[1];
            double l = std::hypot(dx, dy);
            K[row(p)][k] += dx / l, K[row(p) + 1][k] += dy / l;
            K[row(q)][k] -= dx / l, K[row(q) + 1][k] -= dy / l;
        }
        K[row(low[0])][13] = 1, K[row(low[0]) + 1][14] = 1, K[row(low[4]) + 1][15] = 1;
        for (int i = 0; i < 3; ++i) K[row(low[i + 1]) + 1][n] = P[i];
        for (int p = 0; p < n; ++p) {
            int best = p;
            for (int r = p + 1; r < n; ++r)
                if (std::fabs(K[r][p]) > std::fabs(K[best][p])) best = r;
            std::swap(K[p], K[best]);
            for (int r = 0; r < n; ++r) {
                if (r == p) continue;
                double f = K[r][p] / K[p][p];
                for (int q = p; q <= n; ++q) K[r][q] -= f * K[p][q];
            }
        }
        for (size_t k = 0; k < bars.size(); ++k) {
            double force = K[k][n] / K[k][k];
            EXPECT_NEAR(ends(elements[k])[6], force, 1e-10 * 40) << k;
            EXPECT_NEAR(ends(elements[k])[0], -force, 1e-10 * 40) << k;
        }
        EXPECT_NEAR(reaction(low[0])[1] + reaction(low[4])[1], P[0] + P[1] + P[2], 1e-10 * 40);
        EXPECT_NEAR(reaction(low[0])[0], 0.0, 1e-10 * 40);
    }
}

TEST_F(FrameSolve, QuickRunAndSolveCommandGiveTheSameEndForces) {
    const double L = pitchedSpan, w = pitchedLoad;
    Node *a, *c;
    Curve* frame = pitchedFrame(a, c);
    load(loadLinear, loadDirectionX, 1.0, loadObjectCurves, {frame})->values[1] = 3.0;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<double> command(memberEndForcesOf(0), memberEndForcesOf(0) + 24);
    solveLineElementModel();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (int k = 0; k < 24; ++k) EXPECT_DOUBLE_EQ(memberEndForcesOf(0)[k], command[k]) << k;
    // Equilibrium: reactions balance the applied loads.
    double Lm = std::hypot(L, 1.0);
    double totalX = (1.0 + 3.0) / 2 * 2 * Lm, totalY = -w * 2 * Lm;
    EXPECT_NEAR(reaction(a)[0] + reaction(c)[0], -totalX, 1e-9 * totalX);
    EXPECT_NEAR(reaction(a)[1] + reaction(c)[1], -totalY, 1e-9 * std::fabs(totalY));
}

// The quick run keeps its factor; a run that takes it gives the same end forces.
TEST_F(FrameSolve, AReusedFactorisationGivesIdenticalEndForces) {
    Node *a, *c;
    pitchedFrame(a, c);
    solveLineElementModel();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(solveState.reuseDecomposedMatrix, 1);
    std::vector<double> first(memberEndForcesOf(0), memberEndForcesOf(0) + 24);
    std::fill(memberEndForcesOf(0), memberEndForcesOf(0) + 24, 0.0);
    uint8_t silent = solveState.silentSolveFlag;
    solveState.silentSolveFlag = 1;
    runSolveCommand();
    solveState.silentSolveFlag = silent;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (int k = 0; k < 24; ++k) EXPECT_EQ(memberEndForcesOf(0)[k], first[k]) << k;
}

// The quick run leaves its factor kept; a matrix assembled afresh after it (the sweep's row
// system, a modal run) still holds every element's part, as one assembled with no factor
// kept does, and the kept factor no longer stands for it.
TEST_F(FrameSolve, AMatrixAssembledAfterAQuickRunHoldsEveryElement) {
    Node *a, *c;
    pitchedFrame(a, c);
    solveLineElementModel();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(solveState.reuseDecomposedMatrix, 1);
    ASSERT_TRUE(beginRepeatedLinearSolves());
    ASSERT_EQ(assembleSkylineStiffness(1), statusSolved);
    EXPECT_EQ(solveState.reuseDecomposedMatrix, 0);
    const std::vector<double> afterQuickRun(solveState.matrixEntries, solveState.matrixEntries + solveState.matrixEntryCount);
    ASSERT_EQ(assembleSkylineStiffness(1), statusSolved);
    const std::vector<double> fresh(solveState.matrixEntries, solveState.matrixEntries + solveState.matrixEntryCount);
    endRepeatedLinearSolves();
    ASSERT_FALSE(fresh.empty());
    // Each free translation has the axial and bending stiffness of its members: no zero.
    EXPECT_GT(*std::max_element(fresh.begin(), fresh.end()), 0.0);
    EXPECT_EQ(afterQuickRun, fresh);
}

// A clamped-clamped member: its support reactions are the fixed-end forces of the load.
// Partial loads given over the whole member take the same path as over a part of it,
// and must give the full-length forms; the middle third is checked against the
// integral of the end-moment influence line, x (L - x)^2 / L^2.
TEST_F(FrameSolve, PartialLoadsOnAClampedMemberGiveTheFixedEndForces) {
    const double L = 6.0, w = 3.0;
    struct Row {
        const char* name;
        int16_t kind;
        double values[4];   // intensity at the start, at the end, start and end distance
        int16_t locationMode;
        double RA, MA, RB, MB;   // reactions for a downward load
    } rows[] = {
        {"uniform", loadUniform, {w, 0, 0, 0}, 0, w * L / 2, w * L * L / 12, w * L / 2, -w * L * L / 12},
        {"partial uniform over the whole length", loadUniformPart, {w, 0, 0, 0}, 0, w * L / 2, w * L * L / 12,
         w * L / 2, -w * L * L / 12},
        {"partial linear rising over the whole length", loadLinearPart, {0, w, 0, 0}, 1, 3 * w * L / 20,
         w * L * L / 30, 7 * w * L / 20, -w * L * L / 20},
        {"partial uniform over the middle third", loadUniformPart, {w, 0, 1.0 / 3, 1.0 / 3}, 1, w * L / 6,
         13 * w * L * L / 324, w * L / 6, -13 * w * L * L / 324},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        clearModelTables();
        useKind(elementFrame2d);
        Node *a = node(0, 0), *b = node(L, 0);
        Curve* beam = members({a, b}, section(E, A, I));
        a->boundarySet = b->boundarySet = support(7);
        LoadSet* set = load(r.kind, loadDirectionY, -r.values[0], loadObjectLineElements, {memberOf(beam)});
        set->values[1] = -r.values[1], set->values[2] = r.values[2], set->values[3] = r.values[3];
        set->locationMode = r.locationMode;
        solveLineElementModel();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_NEAR(reaction(a)[1], r.RA, near(w * L));
        EXPECT_NEAR(reaction(a)[2], r.MA, near(w * L * L));
        EXPECT_NEAR(reaction(b)[1], r.RB, near(w * L));
        EXPECT_NEAR(reaction(b)[2], r.MB, near(w * L * L));
        // The equivalent nodal loads carry the whole load.
        EXPECT_NEAR(fixedEndForcesOf(0)[1] + fixedEndForcesOf(0)[7], r.RA + r.RB, near(w * L));
    }
}

// A time history of a simply supported beam whose only load is a static uniform w: the
// static state is held at every step, so every stored step carries the static member
// forces, reactions wL/2 and the mid-span moment wL^2/8, the fixed-end forces of w included.
TEST_F(FrameSolve, EveryStepOfATimeHistoryCarriesTheStaticMemberLoad) {
    const double L = 6.0, w = 4.0;
    Node *a = node(0, 0), *m = node(L / 2, 0), *b = node(L, 0);
    Curve* beam = members({a, m, b}, section(E, A, I));
    a->boundarySet = support(3);
    b->boundarySet = support(2);
    load(loadUniform, loadDirectionY, -w, loadObjectCurves, {beam});
    analysisSettings.dynamic = 1;
    resetDynamicSettings();
    dynamicSettings.solutionMethod = solveByDirectIntegration;
    dynamicSettings.massKind = lumpedMass;
    dynamicSettings.timeStep = 0.01;
    dynamicSettings.lastStep = 9;
    dynamicSettings.saveEvery = 1;
    dynamicSettings.saveInterval = 5;
    storeDynamicSettingsInModel();
    for (Node* n : {a, m, b}) {
        DynamicMotionSet* mass = appendDynamicMotionSet();
        mass->motionType = motionNodalMass;
        mass->values[0] = 1.0;
        n->dynamicMotionSet = mass;
    }
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    ASSERT_GE(steps.count, 2);
    for (int32_t k = 0; k < steps.count; ++k) {
        SCOPED_TRACE(k);
        FILE* file = fopen(path().c_str(), "rb");
        ASSERT_TRUE(file && readResultDirectory(file, steps.offsets[k]));
        fclose(file);
        ASSERT_TRUE(readLineElementResults());
        EXPECT_NEAR(nodeValues(resultNodalValues, m, 3)[1], -5 * w * L * L * L * L / (384 * E * I), 1e-9);
        EXPECT_NEAR(reaction(a)[1], w * L / 2, 1e-9 * w * L);
        EXPECT_NEAR(ends(memberOf(beam, 0))[8], w * L * L / 8, 1e-9 * w * L * L);
        EXPECT_NEAR(ends(memberOf(beam, 0))[1], w * L / 2, 1e-9 * w * L);
    }
    resetDynamicSettings();
    analysisSettings.dynamic = 0;
    clearAllDynamicMotionAssignments();
}

TEST_F(FrameSolve, AModelWithoutSupportsIsNotSolved) {
    Node *a = node(0, 0), *b = node(3, 0);
    Curve* beam = members({a, b}, section(E, A, I));
    load(loadUniform, loadDirectionY, -1.0, loadObjectCurves, {beam});
    solveLineElementModel();
    EXPECT_NE(analysisSetup.solutionState, statusSolved);
}

// A thermal load of dT on a member's curve: held at both ends it carries -E A alpha dT
// with no reaction across it; held at one end only it lengthens by alpha dT L unstressed.
TEST_F(FrameSolve, AUniformRiseOnAMemberIsHeldByMinusEAAlphaDeltaTOrLengthensIt) {
    const double L = 3.0, alpha = 1.2e-5, rise = 40.0, held = -E * A * alpha * rise;
    struct Case {
        const char* name;
        int16_t type, fixedMask;
        bool bothEnds;
    };
    const Case cases[] = {{"truss held", elementTruss2d, 3, true},
                          {"frame held", elementFrame2d, 7, true},
                          {"truss free", elementTruss2d, 3, false},
                          {"frame free", elementFrame2d, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        useKind(c.type);
        PropertySet* set = section(E, A, I, c.type);
        set->parameters.thermalExpansion[0] = alpha;
        Node *a = node(0, 0), *b = node(L, 0);
        Curve* bar = members({a, b}, set);
        a->boundarySet = support(c.fixedMask);
        // The free end of the truss is held across the bar only.
        b->boundarySet = c.bothEnds ? support(c.fixedMask) : c.type == elementTruss2d ? support(2) : nullptr;
        load(loadThermal, loadNoDirection, rise, loadObjectCurves, {bar});
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const double* f = ends(memberOf(bar));
        double axial = c.bothEnds ? held : 0.0;
        EXPECT_NEAR(f[6], axial, 1e-10);
        EXPECT_NEAR(f[0], -axial, 1e-10);
        EXPECT_NEAR(reaction(a)[0], c.bothEnds ? -held : 0.0, 1e-10);
        EXPECT_NEAR(reaction(a)[1], 0.0, 1e-10);
        double u = nodeValues(resultNodalValues, b, c.type == elementTruss2d ? 2 : 3)[0];
        EXPECT_NEAR(u, c.bothEnds ? 0.0 : alpha * rise * L, 1e-12);
    }
}

// The user's road: a beam of two members clamped at both ends and heated by dT, Solve
// chosen from the menu: both members carry -E A alpha dT, the middle node stays put and
// each clamp takes the push.
class FrameSolveMenu : public InRunningFrame<FrameModel> {};

TEST_F(FrameSolveMenu, AHeatedClampedBeamCarriesMinusEAAlphaDeltaTFromTheSolveMenu) {
    const double L = 4.0, alpha = 1.2e-5, rise = 40.0, held = -E * A * alpha * rise;
    useKind(elementFrame2d);
    PropertySet* set = section(E, A, I);
    set->parameters.thermalExpansion[0] = alpha;
    Node *a = node(0, 0), *m = node(L / 2, 0), *b = node(L, 0);
    Curve* beam = members({a, m, b}, set);
    a->boundarySet = b->boundarySet = support(7);
    load(loadThermal, loadNoDirection, rise, loadObjectCurves, {beam});
    openSavedModelInView();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    for (int k = 0; k < 2; ++k) {
        const double* f = ends(memberOf(beam, k));
        EXPECT_NEAR(f[6], held, 1e-9 * -held) << k;
        EXPECT_NEAR(f[0], -held, 1e-9 * -held) << k;
    }
    EXPECT_NEAR(nodeValues(resultNodalValues, m, 3)[0], 0.0, 1e-15);
    EXPECT_NEAR(reaction(a)[0], -held, 1e-9 * -held);
    EXPECT_NEAR(reaction(b)[0], held, 1e-9 * -held);
    saveScreenshot(mainFrameWindow, "heated-clamped-beam");
}

}  // namespace

namespace {

// A cantilever standing along Y, clamped at its foot, whose tip reaches the loaded node
// only through a joint: the joint's springs act along the member's axes, so a push along
// X meets the member's bending and the joint's spring across the member in series, a pull
// along Y its stretch and the spring along it.
TEST_F(FrameSolve, AJointAtACantileversTipAddsItsSpringsAlongTheMemberInSeries) {
    const double L = 2.0, P = 3.0, along = 400.0, across = 250.0, turning = 90.0;
    struct Case {
        const char* name;
        int16_t direction;
        int component;
        double expected;
    } cases[] = {{"across", loadDirectionX, 0, P * L * L * L / (3 * E * I) + P / across},
                 {"along", loadDirectionY, 1, P * L / (E * A) + P / along}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        useKind(elementFrame2d);
        Node *foot = node(0, 0), *tip = node(0, L), *loaded = node(0, L);
        members({foot, tip}, section(E, A, I));
        PropertySet* joint = material(elementJoint, 0.0, 0.0);
        const double rows[3] = {along, across, turning};   // as the window's three rows store them
        storePropertyValues(joint, rows, 0, currentPropertyDataVersion);
        edge({tip, loaded})->lineElements[0]->propertySet = joint;
        foot->boundarySet = support(7);
        load(loadNodalForce, c.direction, P, loadObjectNodes, {loaded});
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_NEAR(nodeValues(resultNodalValues, loaded, 3)[c.component], c.expected, 1e-10);
        EXPECT_NEAR(nodeValues(resultNodalValues, loaded, 3)[1 - c.component], 0.0, 1e-10);
    }
}

}  // namespace

// Two bars in line between clamped ends, pushed at their joint: the ends share the
// push as their axial stiffnesses EA/L. The stored reactions are those of each run's
// own members, also after one member's area changes between runs.
TEST_F(FrameSolve, StoredReactionsShareAnAxialPushByTheMembersStiffnessesRunAfterRun) {
    const double L1 = 2.0, L2 = 3.0, P = 50.0;
    Node *a = node(0, 0), *m = node(L1, 0), *b = node(L1 + L2, 0);
    PropertySet* first = section(E, A, I);
    members({a, m}, first);
    members({m, b}, section(E, 2 * A, I));
    a->boundarySet = support(7);
    b->boundarySet = support(7);
    load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {m});
    for (double area : {A, 3 * A}) {
        SCOPED_TRACE(area);
        for (int s = 0; s < 2; ++s) first->parameters.sectionArea[s] = area;
        modelFileState.modelModifiedFlag = 1;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const double k1 = E * area / L1, k2 = E * 2 * A / L2;
        const std::vector<double> ra = nodeValues(resultReactions, a, 3), rb = nodeValues(resultReactions, b, 3);
        EXPECT_NEAR(ra[0], -P * k1 / (k1 + k2), near(P));
        EXPECT_NEAR(rb[0], -P * k2 / (k1 + k2), near(P));
        EXPECT_NEAR(ra[1], 0.0, near(P));
        EXPECT_NEAR(rb[2], 0.0, near(P));
    }
}
