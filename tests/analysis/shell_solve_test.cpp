// Shells solved by the solve command against published and closed-form values: the
// Scordelis-Lo roof under its weight (midside free-edge deflection 0.3024) with thick
// and thin shells, and an open-ended cylinder under internal pressure, whose radial
// displacement is p R^2 / (E t) away from the ends, as 3-D and axisymmetric shells.
// Clamped at one end, the cylinder's transverse shear there is the edge shear p / beta
// of the long cylinder (Timoshenko and Woinowsky-Krieger, built-in edge).
#include <gtest/gtest.h>

#include "model/element_type_codes.h"
#include "model/result_groups.h"
#include "tests/analysis/shell_models.h"

#include "analysis/elements/line_elements.h"
#include "analysis/options/analysis_options.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "model/model_file_commands.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <cstdio>
#include <utility>

namespace {

constexpr double scordelisLoDeflection = 0.3024;

class ShellSolve : public ShellModel {
protected:
    // The Scordelis-Lo roof: a quarter, symmetric about the midspan x = 0 and the crown.
    // Returns the vertical displacement at the midside of the free edge.
    double scordelisLo(int16_t model, int nodes, int divisions) {
        clearModelTables();
        useKind(elementShell);
        const double R = 25.0, t = 0.25, E = 4.32e8, weight = 90.0;
        PropertySet* set = material(elementShell, E, 0.0, t, weight / t);
        set->materialModel = model;
        Panel p = panel(set, nodes, divisions, divisions, 25.0, R, 40.0 * degree, true);
        int last = 2 * divisions;
        restrain(p, 1 | 16 | 32, [](int i, int) { return i == 0; });            // midspan symmetry
        restrain(p, 2 | 4, [last](int i, int) { return i == last; });           // rigid diaphragm
        restrain(p, 2 | 8 | 32, [](int, int j) { return j == 0; });             // crown symmetry
        load(loadBodyForce, loadDirectionZ, -1.0, loadObjectSurfaces, {modelTables.surfaceMeshTable[0]});
        solve();
        EXPECT_EQ(analysisSetup.solutionState, statusSolved);
        return -nodeValues(resultNodalValues, p.at(0, last), 3)[2];
    }

    // An open-ended cylinder (radius R, length 2 x 10) under internal pressure p: a quarter
    // of its upper half, symmetric about x = 0 and the planes y = 0 and z = 0. Returns the
    // radial displacements of the nodes away from the free end.
    std::vector<double> pressurisedCylinder(int16_t model, int nodes, int axial, int round) {
        clearModelTables();
        Panel p = buildPressurisedCylinder(model, nodes, axial, round);
        solve();
        EXPECT_EQ(analysisSetup.solutionState, statusSolved);
        // The membrane stresses in the element's own axes sum to the hoop stress p R / t:
        // the open ends carry no axial stress.
        std::vector<double> sx = component(resultStresses, 0), sy = component(resultStresses, 1);
        EXPECT_FALSE(sx.empty());
        const double hoop = cylinderPressure * cylinderRadius / cylinderThickness;
        for (size_t k = 0; k < sx.size() && k < sy.size(); ++k) EXPECT_NEAR(sx[k] + sy[k], hoop, 0.02 * hoop) << k;
        std::vector<double> radial;
        for (Node* n : p.grid) {
            if (!n || n->coordinates[0] > 7.5) continue;
            std::vector<double> u = nodeValues(resultNodalValues, n, 3);
            radial.push_back(radialDisplacement(u, n));
        }
        return radial;
    }

    // The clamped cylinder solved: the largest |Qx| of the stored shear block and the x of its node.
    std::pair<double, double> clampedCylinderEdgeShear(int16_t model, int nodes, int axial, int round, double L) {
        buildClampedCylinder(model, nodes, axial, round, L);
        solve();
        EXPECT_EQ(analysisSetup.solutionState, statusSolved);
        std::vector<double> qx = component(resultShellTransverseShear, 0);
        EXPECT_FALSE(qx.empty());
        return largestShearAndItsX(qx);
    }
};

TEST_F(ShellSolve, ScordelisLoRoofMatchesItsReferenceWithThickAndThinShells) {
    struct Case {
        const char* name;
        int16_t model;
        int nodes, divisions;
    } cases[] = {{"thick, 8 nodes", 2, 8, 8}, {"thin, 4 nodes", 1, 4, 16}, {"thin, 8 nodes", 1, 8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double w = scordelisLo(c.model, c.nodes, c.divisions);
        EXPECT_NEAR(w, scordelisLoDeflection, 0.03 * scordelisLoDeflection);
    }
}

TEST_F(ShellSolve, OpenCylinderUnderPressureExpandsByPRSquaredOverEt) {
    struct Case {
        const char* name;
        int16_t model;
        int nodes, axial, round;
    } cases[] = {{"thick, 8 nodes", 2, 8, 4, 6}, {"thin, 4 nodes", 1, 4, 6, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> radial = pressurisedCylinder(c.model, c.nodes, c.axial, c.round);
        ASSERT_GT(radial.size(), 10u);
        for (double u : radial) EXPECT_NEAR(u, membraneExpansion(), 0.01 * membraneExpansion());
    }
}

TEST_F(ShellSolve, AClampedEndOfAPressurisedCylinderCarriesTheEdgeShearPOverBeta) {
    const double expected = clampedEdgeShear(), L = 5.0;
    // Two meshes each, against the decay length 1 / beta = 0.78 along the half length 5.
    // Flat 4-node facets and thin 8-node forms are refined round the quarter as well as
    // along: held at a few elements round, their facets' error stays while the elements
    // grow long and thin, and the edge shear drifts away again.
    struct Case {
        const char* name;
        int16_t model;
        int nodes, axial[2], round[2];
    } cases[] = {
        {"thin, 4 nodes", 1, 4, {25, 50}, {8, 8}},
        {"thick, 8 nodes", 2, 8, {20, 40}, {6, 6}},
        {"thin, 8 nodes", 1, 8, {40, 80}, {12, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::pair<double, double> coarse = clampedCylinderEdgeShear(c.model, c.nodes, c.axial[0], c.round[0], L);
        std::pair<double, double> fine = clampedCylinderEdgeShear(c.model, c.nodes, c.axial[1], c.round[1], L);
        std::printf("%s: edge Qx beta / p %.4f (%d x %d), %.4f (%d x %d)\n", c.name, coarse.first / expected, c.axial[0],
                    c.round[0], fine.first / expected, c.axial[1], c.round[1]);
        EXPECT_NEAR(fine.second, L, 1e-9);
        EXPECT_NEAR(fine.first, expected, 0.03 * expected);
        EXPECT_LT(std::fabs(fine.first - expected), std::fabs(coarse.first - expected) + 1e-12);
    }
}

// The same cylinder as axisymmetric shells along its meridian: x is the radius, y the
// axis. The ring forces are p 2 pi R times each node's share of the length.
TEST_F(ShellSolve, AxisymmetricShellCylinderExpandsByPRSquaredOverEt) {
    useKind(elementAxisymmetricShell);
    PropertySet* set = material(elementAxisymmetricShell, cylinderModulus, 0.3, cylinderThickness);
    const int segments = 10;
    const double height = 20.0, h = height / segments;
    std::vector<Node*> meridian;
    for (int k = 0; k <= segments; ++k) meridian.push_back(node(cylinderRadius, k * h));
    Curve* curve = edge(meridian);
    for (int e = 0; e < curve->lineElementCount; ++e) curve->lineElements[e]->propertySet = set;
    for (int k = 0; k <= segments; ++k) {
        double share = (k == 0 || k == segments) ? 0.5 : 1.0;
        load(loadNodalForce, loadDirectionX, cylinderPressure * 2 * piValue * cylinderRadius * h * share,
             loadObjectNodes, {meridian[k]});
    }
    meridian[0]->boundarySet = support(2);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (int k = 2; k <= segments - 2; ++k)
        EXPECT_NEAR(nodeValues(resultNodalValues, meridian[k], 3)[0], membraneExpansion(), 0.01 * membraneExpansion())
            << "node " << k;

    // The ring force is p R and the open ends leave no meridional force; the uniform
    // expansion bends nothing. Stored with the step, read back bit for bit.
    ASSERT_EQ(axisymmetricShellResultCount, segments);
    const double hoop = cylinderPressure * cylinderRadius;
    for (int e = 2; e < segments - 2; ++e) {
        const double* r = axisymmetricShellResults + 8 * e;
        for (int end = 0; end < 2; ++end) {
            EXPECT_NEAR(r[2 + end], hoop, 0.01 * hoop) << "element " << e;
            EXPECT_NEAR(r[end], 0.0, 0.01 * hoop) << "element " << e;
            EXPECT_NEAR(r[4 + end], 0.0, 0.01 * hoop * cylinderThickness) << "element " << e;
        }
    }
    std::vector<double> run(axisymmetricShellResults, axisymmetricShellResults + 8 * segments);
    std::vector<double> moves(axisymmetricShellDisplacements, axisymmetricShellDisplacements + 6 * segments);
    ASSERT_TRUE(openModelFile(path().c_str()));
    EXPECT_EQ(axisymmetricShellResultCount, 0) << "a model opened starts without them";
    ASSERT_TRUE(isSolutionAvailable());
    ASSERT_TRUE(readAxisymmetricShellResults());
    ASSERT_EQ(axisymmetricShellResultCount, segments);
    for (int i = 0; i < 8 * segments; ++i) EXPECT_EQ(axisymmetricShellResults[i], run[(size_t)i]) << i;
    for (int i = 0; i < 6 * segments; ++i) EXPECT_EQ(axisymmetricShellDisplacements[i], moves[(size_t)i]) << i;
    EXPECT_NEAR(axisymmetricShellDisplacements[6 * 5], membraneExpansion(), 0.01 * membraneExpansion());
}

// The clamped cylinder solved from the Solve menu in the running program, the run's
// options accepted: the stored shear peaks at the clamped end at p / beta.
void acceptShellOptions(WindowRef dialog, uint16_t number) {
    if (number == staticOptions) clickDialogButton(getDialogItem(dialog, itemOk));
}

class ShellShearSolveMenu : public ShellModel {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setenv("QUADRIVEL_VARIANT", "0", 1);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        ShellModel::SetUp();
        enableMenusForModel(true);
        setModalDialogObserver(acceptShellOptions);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        if (mainFrameWindow) shutDownProgram();
        unsetenv("QUADRIVEL_VARIANT");
        ShellModel::TearDown();
    }
};

TEST_F(ShellShearSolveMenu, TheClampedEndOfAPressurisedCylinderShowsTheEdgeShear) {
    const double L = 5.0, expected = clampedEdgeShear();
    struct Case {
        const char* name;
        int16_t model;
        int nodes, axial, round;
        const char* image;
    } cases[] = {{"thin, 4 nodes", 1, 4, 50, 8, "shell-cylinder-edge-shear-solved.png"},
                 {"thick, 8 nodes", 2, 8, 40, 6, "shell-cylinder-edge-shear-thick-8-node.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildClampedCylinder(c.model, c.nodes, c.axial, c.round, L);
        saveModel();
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 0;
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 60000);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        std::pair<double, double> largest = largestShearAndItsX(component(resultShellTransverseShear, 0));
        EXPECT_NEAR(largest.second, L, 1e-9);
        EXPECT_NEAR(largest.first, expected, 0.03 * expected);
        EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath(c.image).c_str()));
    }
}

}  // namespace
