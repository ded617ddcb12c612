// Shells with heat sets of their own in a 3-D heat run: four- and eight-node surface
// elements of "Plane heat" sets conduct in their own plane, whichever way the plane lies,
// share their nodes' temperatures with the bricks they touch, and give heat to the air
// from their face or along their edge lines.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/drivers/analysis_control.h"
#include "attributes/windows/field_condition_window.h"
#include "attributes/windows/attribute_windows.h"
#include "graphics/rendering/model_drawing.h"
#include "model/result_groups.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/menus.h"
#include "results/nodal_value_window.h"
#include "session/tool_state.h"
#include "shell/analysis_menus.h"
#include "shell/command_dispatch.h"
#include "shell/frame_window.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "tests/analysis/field_models.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double conductivity = 2.5, T1 = 80.0, T2 = 20.0;

using Vec = std::array<double, 3>;

template <typename Model>
class ShellHeatModels : public Model {
protected:
    // A strip of n x 1 shells of four or eight nodes from origin along run (length L) and
    // across (width w); its nodes by (i, j) on the grid of corner (and middle) positions.
    struct Strip {
        int n, order;
        std::vector<Node*> nodes;
        std::vector<Element*> elements;
        int columns() const { return order == 8 ? 2 * n + 1 : n + 1; }
        int rows() const { return order == 8 ? 3 : 2; }
        Node* at(int i, int j) const { return nodes[(size_t)j * columns() + i]; }
        // The nodes across at column i, and along at row j (null middles left out).
        std::vector<Node*> end(int i) const {
            std::vector<Node*> out;
            for (int j = 0; j < rows(); ++j) out.push_back(at(i, j));
            return out;
        }
        std::vector<Node*> side(int j) const {
            std::vector<Node*> out;
            for (int i = 0; i < columns(); ++i) out.push_back(at(i, j));
            return out;
        }
        int perSegment() const { return order == 8 ? 3 : 2; }
    };
    static Strip strip(PropertySet* set, const Vec& origin, const Vec& run, const Vec& across, int n,
                       const std::vector<Node*>& shared = {}, int order = 4) {
        Strip s{n, order, {}, {}};
        for (int j = 0; j < s.rows(); ++j)
            for (int i = 0; i < s.columns(); ++i) {
                if (order == 8 && i % 2 == 1 && j == 1) {
                    s.nodes.push_back(nullptr);
                    continue;
                }
                double a = (double)i / (s.columns() - 1), b = (double)j / (s.rows() - 1);
                Vec p;
                for (int d = 0; d < 3; ++d) p[d] = origin[d] + run[d] * a + across[d] * b;
                Node* found = nullptr;
                for (Node* m : shared)
                    if (std::fabs(m->coordinates[0] - p[0]) + std::fabs(m->coordinates[1] - p[1]) +
                            std::fabs(m->coordinates[2] - p[2]) < 1e-12)
                        found = m;
                s.nodes.push_back(found ? found : Model::node(p[0], p[1], p[2]));
            }
        for (int e = 0; e < n; ++e) {
            int i = order == 8 ? 2 * e : e, last = order == 8 ? 2 : 1;
            if (order == 8)
                s.elements.push_back(Model::elementOf({s.at(i, 0), s.at(i + 1, 0), s.at(i + 2, 0), s.at(i + 2, 1),
                                                       s.at(i + 2, 2), s.at(i + 1, 2), s.at(i, 2), s.at(i, 1)},
                                                      set, 2));
            else
                s.elements.push_back(
                    Model::elementOf({s.at(i, 0), s.at(i + 1, 0), s.at(i + 1, last), s.at(i, last)}, set, 2));
        }
        Model::surfaceOf(s.elements);
        return s;
    }

    // A block of n bricks 1 x 0.5 x 0.5 along x whose top face (z = 0.5) is held at T1,
    // and a fin of n shells standing on the block's edge y = 0, z = 0.5 up to z = 1.5,
    // whose top edge is held at T2. The block is at T1 throughout and the fin conducts
    // upward only: T = T1 + (T2 - T1)(z - 0.5), the flux k (T1 - T2) along z.
    std::vector<Node*> block;
    Strip fin{0, 4, {}, {}};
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
        edgeWith(st.end(st.columns() - 1), appendFieldConditionSet(0, heatTemperature, T2));
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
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
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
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
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    double m = std::sqrt(h / conductivity);
    for (Node* p : st.nodes) {
        double z = p->coordinates[2];
        EXPECT_NEAR(value(p) - Ta, (T0 - Ta) * std::cosh(m * (L - z)) / std::cosh(m * L), 0.005 * (T0 - Ta)) << z;
    }
}

// A fin of shells held at T0 along its root edge, insulated along its sides, giving heat
// to air at Ta from its tip edge alone: per unit thickness and width the heat conducted
// k (T0 - Tt) / L leaves the tip as h (Tt - Ta), and T runs linearly from T0 to
// Tt = (k T0 / L + h Ta) / (k / L + h), which both element orders hold to round-off
// (1e-8 of T0). Lying in the XY plane, upright with its tip edge along z, and leaning.
TEST_F(ShellHeat, AFinUnderConvectionAtItsTipEdgeLosesWhatItConducts) {
    const double L = 2.0, w = 0.5, h = 4.0, T0 = 100.0, Ta = 20.0, c = std::cos(0.5), s = std::sin(0.5),
                 cb = std::cos(0.7), sb = std::sin(0.7);
    const double tip = (conductivity * T0 / L + h * Ta) / (conductivity / L + h);
    struct Case {
        const char* name;
        Vec run, across;
    } cases[] = {
        {"in the XY plane", {L, 0, 0}, {0, w, 0}},
        {"upright, its tip edge along z", {L, 0, 0}, {0, 0, w}},
        {"leaning both ways", {L * c, 0, L * s}, {-w * s * sb, w * cb, w * c * sb}},
    };
    for (int order : {4, 8})
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << k.name << ", " << order << " nodes");
            clearModelTables();
            clearFieldConditionTables();
            useFieldKind(elementVolumeHeat);
            const Vec origin{0.5, -0.25, 1.0};
            Strip st = strip(fieldMaterial(elementPlaneHeat, conductivity), origin, k.run, k.across, 5, {}, order);
            edgeWith(st.end(0), appendFieldConditionSet(0, heatTemperature, T0), st.perSegment());
            edgeWith(st.end(st.columns() - 1), appendFieldConditionSet(0, heatConvection, h, Ta), st.perSegment());
            solve();
            ASSERT_EQ(analysisSetup.solutionState, statusSolved);
            Vec unit{k.run[0] / L, k.run[1] / L, k.run[2] / L};
            for (Node* p : st.nodes) {
                if (!p) continue;
                EXPECT_NEAR(value(p), T0 + (tip - T0) * along(p, origin, unit) / L, 1e-8 * T0);
            }
        }
}

// A long thin fin of shells held at T0 at its root, insulated at its tip, giving heat to
// air at Ta along both of its long edges: per unit thickness k w T'' = 2 h (T - Ta), so
// T - Ta = (T0 - Ta) cosh(m (L - x)) / cosh(m L) with m = sqrt(2 h / (k w)); the width is
// small enough (h w / 2k = 0.005) that T hardly varies across it.
TEST_F(ShellHeat, AThinFinUnderConvectionAlongItsEdgesFollowsTheFinEquation) {
    const double L = 1.0, w = 0.05, h = 0.5, T0 = 100.0, Ta = 20.0;
    const double m = std::sqrt(2 * h / (conductivity * w));
    for (int order : {4, 8}) {
        SCOPED_TRACE(testing::Message() << order << " nodes");
        clearModelTables();
        clearFieldConditionTables();
        useFieldKind(elementVolumeHeat);
        Strip st = strip(fieldMaterial(elementPlaneHeat, conductivity), {0, 0, 0}, {0, L, L}, {w, 0, 0}, 40, {}, order);
        edgeWith(st.end(0), appendFieldConditionSet(0, heatTemperature, T0), st.perSegment());
        FieldConditionSet* air = appendFieldConditionSet(0, heatConvection, h, Ta);
        edgeWith(st.side(0), air, st.perSegment());
        edgeWith(st.side(st.rows() - 1), air, st.perSegment());
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (Node* p : st.nodes) {
            if (!p) continue;
            double x = p->coordinates[2] * std::sqrt(2.0);
            EXPECT_NEAR(value(p) - Ta, (T0 - Ta) * std::cosh(m * (L * std::sqrt(2.0) - x)) / std::cosh(m * L * std::sqrt(2.0)),
                        0.002 * (T0 - Ta))
                << x;
        }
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
        pumpProgramUntil([] { return analysisSetup.solutionState == statusSolved; }, 30000);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    saveScreenshot(mainFrameWindow, "shell-heat-fin-solved");
    expectBlockAndFinSolved(4);
}

// The fin whose tip loses heat to the air, the convection given as a user gives it:
// Assign > "Boundary Condition (Heat)", the kind "Convection" with h and Ta typed, the tip
// edge picked in the view and assigned; then Solve > Solve, and the temperatures read
// from the Nodal Value window over the temperature contour, against the linear
// T = T0 + (Tt - T0) s / L of the tip's heat balance, s from the root. The model is of
// shells alone, so Solve > Solve is offered without any volume.
void acceptContourDialog(WindowRef dialog, uint16_t number) {
    if (number == 650) clickDialogButton(getDialogItem(dialog, itemOk));
}

TEST_F(ShellHeatMenu, ConvectionAssignedToTheTipEdgeInTheWindowCoolsTheFin) {
    useFieldKind(elementVolumeHeat);
    const double L = 2.0, w = 0.5, h = 4.0, T0 = 100.0, Ta = 20.0;
    const double tipTemperature = (conductivity * T0 / L + h * Ta) / (conductivity / L + h);
    // The root at x = L, the tip at x = 0, at the view's left, clear of the window.
    Strip st = strip(fieldMaterial(elementPlaneHeat, conductivity), {L, 0, 0}, {-L, 0, 0}, {0, w, 0}, 4);
    edgeWith(st.end(0), appendFieldConditionSet(0, heatTemperature, T0));
    // The tip as a drawn line, which the pick tool finds.
    appendCurve(createLineCurveBetween(st.at(st.columns() - 1, 0), st.at(st.columns() - 1, 1)));
    openSavedModelInView();
    // The tables are the reopened file's: the tip curve is the one at x = 0.
    static Curve* tip;
    tip = nullptr;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (curve->nodeCount == 2 && curve->nodes[0]->coordinates[0] == 0.0 && curve->nodes[1]->coordinates[0] == 0.0)
            tip = curve;
    }
    ASSERT_NE(tip, nullptr);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Boundary Condition (Heat)"));
    ASSERT_TRUE(pumpProgramUntil([] { return fieldWindow != nullptr; }, 3000));
    ASSERT_TRUE(chooseComboEntryByKeys(fieldWindow, fieldKindCombo, "Convection"));
    pumpFor(100);
    ASSERT_NE(currentFieldSet, nullptr);
    EXPECT_EQ(currentFieldSet->kind, heatConvection);
    ASSERT_TRUE(replaceDialogFieldText(fieldWindow, fieldFirstValue, "4"));
    ASSERT_TRUE(replaceDialogFieldText(fieldWindow, fieldSecondValue, "20"));
    // Surfaces are the window's pick in 3-D; the curve tool is the user's choice.
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
    clickToolBarButton(toolSelectCurve);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    redrawModelView();
    const double* a = tip->nodes[0]->screenCoordinates;
    const double* b = tip->nodes[1]->screenCoordinates;
    clickInView((int32_t)std::lround((a[0] + b[0]) / 2), (int32_t)std::lround((a[1] + b[1]) / 2));
    ASSERT_TRUE(pumpProgramUntil([] { return tip->selected != 0; }, 3000));
    ASSERT_TRUE(clickDialogItem(fieldWindow, attributeAssign));
    pumpFor(150);
    ASSERT_NE(tip->fieldSetA, nullptr);
    EXPECT_EQ(tip->fieldSetA->kind, heatConvection);
    EXPECT_EQ(tip->fieldSetA->values[0], h);
    EXPECT_EQ(tip->fieldSetA->values[1], Ta);
    saveScreenshot(mainFrameWindow, "shell-heat-tip-convection-assigned");
    activateWindowForInput(fieldWindow);
    simulateKey(vkEscape);
    ASSERT_TRUE(pumpProgramUntil([] { return fieldWindow == nullptr; }, 3000));

    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        pumpProgramUntil([] { return analysisSetup.solutionState == statusSolved; }, 30000);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);

    acceptRunOptionsAsTheyOpen(false);
    installAnalysisMenus();
    updateMenuStates();
    setModalDialogObserver(acceptContourDialog);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    pumpFor(50);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Nodal Values"));
    ASSERT_TRUE(pumpProgramUntil([] { return nodalValueWindow != nullptr; }, 3000));
    ASSERT_TRUE(chooseComboEntryByKeys(nodalValueWindow, nodalModeCombo, "Contour value"));
    pumpFor(30);
    EXPECT_EQ(nodalValueMode, 3);
    for (int32_t number = 1; number <= modelTables.nodeCount; ++number) {
        ASSERT_TRUE(replaceDialogFieldText(nodalValueWindow, nodalNumberField, std::to_string(number).c_str()));
        pumpFor(50);
        char text[128] = {};
        getDialogItemText(nodalValueWindow, nodalFirstValueLabel, text);
        std::string label = text;
        ASSERT_EQ(label.rfind("f = ", 0), 0u) << label;
        double x = modelTables.nodeTable[number - 1]->coordinates[0];
        EXPECT_NEAR(std::atof(label.c_str() + 4), T0 + (tipTemperature - T0) * (L - x) / L, 1e-3) << "node " << number;
    }
    saveScreenshot(mainFrameWindow, "shell-heat-tip-convection-solved");
    setModalDialogObserver(nullptr);
    closeNodalValueWindow(0);
}

}  // namespace
