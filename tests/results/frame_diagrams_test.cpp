// Member diagrams as the user reaches them: a portal frame opened in the program,
// the "Diagram" menu of the plane frame clicked, the moment diagram drawn in the view
// (OpenGL off) at the automatic scale with its end values, a shear diagram added with
// Shift held and replacing it with a plain click. An unsupported frame is refused; a
// stored run is drawn from its file when the model is opened again. Values along
// members and the automatic scales are checked against closed forms first.
#include <gtest/gtest.h>

#include <set>

#include "analysis/elements/line_elements.h"

#include "graphics/views/view_navigation.h"
#include "tests/analysis/frame_models.h"
#include "tests/analysis/slip_bar_models.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/report_recorder.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/member_loads.h"
#include "analysis/elements/embedded_members.h"
#include "analysis/recovery/slip_bar_forces.h"
#include "greenhouse/frame_diagram_windows.h"
#include "platform/device_contexts.h"
#include "graphics/views/view_projection.h"
#include "attributes/records/embedded_bars.h"
#include "tests/support/test_support.h"
#include "geometry/vector_math.h"
#include "geometry/curve_reshape.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/connectivity_sets.h"
#include "attributes/records/load_combinations.h"
#include "attributes/records/loads.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "model/result_area_writer.h"
#include "platform/input_simulation.h"
#include "platform/tool_bar_controls.h"
#include "attributes/windows/assignment_panels.h"
#include "platform/printing.h"
#include "platform/menus.h"
#include "platform/modeless_dialogs.h"
#include "attributes/records/property_set_records.h"
#include "results/deformed_shape.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/lit_colours.h"
#include "results/diagram_menus.h"
#include "results/contours_animation.h"
#include "results/diagram_scale.h"
#include "results/diagram_tint.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "tests/results/member_models.h"
#include "analysis/elements/traveling_loads.h"
#include "analysis/drivers/traveling_load_run.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"
#include "tests/support/workbook_reader.h"
#include "exchange/excel_output_items.h"
#include "results/spreadsheet_reports.h"
#include "results/frame_walk.h"
#include "results/member_diagrams.h"
#include "results/pointer_disc.h"
#include "results/span_probe.h"
#include "results/yield_surface.h"
#include "platform/keys_and_time.h"
#include "results/diagram_options.h"
#include "graphics/views/picking.h"
#include "graphics/views/views.h"
#include "shell/main_loop.h"
#include <chrono>
#include "mesh/curve_division.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "graphics/rendering/render_menu.h"
#include "graphics/rendering/render_switches.h"
#include "results/member_rendering_dialog.h"
#include "results/member_section_results.h"
#include "results/member_shading.h"
#include "results/member_value_curves.h"
#include "results/result_windows.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/fresh_model.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "results/unit_system.h"
#include "shell/view_menu.h"
#include "attributes/windows/assignment_panels.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/drivers/dynamic_loads.h"
#include "results/diagram_probe.h"
#include "results/value_label_tools.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "model/result_area_reader.h"
#include "model/work_lists.h"
#include "results/multi_step_view.h"
#include "results/result_menus.h"
#include "results/result_reports.h"
#include "results/multi_step_graph.h"
#include "results/result_steps.h"

#include <algorithm>
#include <fstream>
#include <array>
#include <initializer_list>
#include <cmath>
#include <cstring>
#include <sstream>
#include <cctype>
#include <filesystem>

// The attribute window opened last (its header clashes with the test macros).
extern WindowRef activeAttributeWindow;

namespace {

// A click on a tool button of the frame diagram window, as the user gives it; false when
// the button is not on its bar.
bool clickFrameToolButton(int16_t button) {
    for (WindowRef bar : frameDiagram.toolBars) {
        PixelRect r;
        if (bar && hasToolBarButton(bar, button) && getToolBarButtonRect(bar, button, &r))
            return simulateClick(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    return false;
}

}  // namespace

namespace {

constexpr double E = 2.0e5, A = 0.01, I = 3.0e-5;

class DiagramValues : public FrameModel {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        useKind(elementFrame2d);
    }
};

TEST_F(DiagramValues, SimplySupportedBeamMomentPeaksAtMidSpanWithASample) {
    const double L = 6.0, w = 4.0;
    Node *a = node(0, 0), *b = node(L, 0);
    Curve* beam = members({a, b}, section(E, A, I));
    a->boundarySet = support(3);
    b->boundarySet = support(2);
    load(loadUniform, loadDirectionY, -w, loadObjectLineElements, {memberOf(beam)});
    solveLineElementModel();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    double xs[4200];
    int32_t n = sampleMemberPositions(0, L / 7, xs, 4200);
    ASSERT_TRUE(std::find_if(xs, xs + n, [&](double x) { return std::fabs(x - L / 2) < 1e-12; }) != xs + n);
    EXPECT_NEAR(computeMemberDiagramValue(0, 2, L / 2), w * L * L / 8, 1e-10 * w * L * L);
    EXPECT_NEAR(computeMemberDiagramValue(0, 1, 0.0), w * L / 2, 1e-10 * w * L);
    EXPECT_NEAR(computeMemberDiagramValue(0, 1, L, false), -w * L / 2, 1e-10 * w * L);
}

TEST_F(DiagramValues, PointLoadMakesAShearJumpAndTheQuarterSpanMoment) {
    const double L = 5.0, P = 12.0;
    Node *a = node(0, 0), *b = node(L, 0);
    Curve* beam = members({a, b}, section(E, A, I));
    a->boundarySet = support(3);
    b->boundarySet = support(2);
    pointLoad(-P, 0.5, loadObjectLineElements, memberOf(beam));
    solveLineElementModel();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_NEAR(computeMemberDiagramValue(0, 2, L / 2), P * L / 4, 1e-10 * P * L);
    double jump = computeMemberDiagramValue(0, 1, L / 2, false) - computeMemberDiagramValue(0, 1, L / 2, true);
    EXPECT_NEAR(jump, P, 1e-10 * P);
}

// More concentrated loads on one member than a fixed list of 30 would hold: every one
// still counts, with a sample of its own. Forty equal loads P at (k + 1/2) L / 40: each
// support carries 20 P, and statics gives the moment at any x.
TEST_F(DiagramValues, FortyPointLoadsOnOneMemberAllCount) {
    const double L = 8.0, P = 1.5;
    const int count = 40;
    Node *a = node(0, 0), *b = node(L, 0);
    Curve* beam = members({a, b}, section(E, A, I));
    a->boundarySet = support(3);
    b->boundarySet = support(2);
    for (int k = 0; k < count; ++k) pointLoad(-P, (k + 0.5) / count, loadObjectLineElements, memberOf(beam));
    solveLineElementModel();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    auto statics = [&](double x) {
        double m = count * P / 2 * x;
        for (int k = 0; k < count; ++k) m -= std::max(0.0, x - (k + 0.5) * L / count) * P;
        return m;
    };
    for (double x : {L / 4, L / 2, 0.9 * L})
        EXPECT_NEAR(computeMemberDiagramValue(0, 2, x), statics(x), 1e-10 * P * L * count) << x;
    EXPECT_NEAR(computeMemberDiagramValue(0, 1, L, false), -count * P / 2, 1e-10 * P * count);
    double xs[4200];
    int32_t n = sampleMemberPositions(0, L, xs, 4200);
    for (int k = 0; k < count; ++k) {
        double at = (k + 0.5) * L / count;
        EXPECT_TRUE(std::find_if(xs, xs + n, [&](double x) { return std::fabs(x - at) < 1e-9; }) != xs + n) << k;
    }
}

TEST_F(DiagramValues, ProppedCantileverSpanMomentPeaksAtFiveEighths) {
    const double L = 8.0, w = 3.0;
    Node *a = node(0, 0), *b = node(L, 0);
    Curve* beam = members({a, b}, section(E, A, I));
    a->boundarySet = support(7);
    b->boundarySet = support(2);
    load(loadUniform, loadDirectionY, -w, loadObjectCurves, {beam});
    solveLineElementModel();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    double xs[4200];
    int32_t n = sampleMemberPositions(0, L / 5, xs, 4200);
    double peak = -1e300, at = 0.0;
    for (int32_t k = 0; k < n; ++k)
        if (computeMemberDiagramValue(0, 2, xs[k]) > peak) peak = computeMemberDiagramValue(0, 2, xs[k]), at = xs[k];
    EXPECT_NEAR(at, 5 * L / 8, 1e-9 * L);
    EXPECT_NEAR(peak, 9 * w * L * L / 128, 1e-10 * w * L * L);
    EXPECT_NEAR(computeMemberDiagramValue(0, 2, 0.0), -w * L * L / 8, 1e-10 * w * L * L);
}

// A member pinned to a clamped support by its connectivity set carries no moment
// there: the propped cantilever's values, whatever the support holds.
TEST_F(DiagramValues, AReleasedMemberEndActsAsAPin) {
    const double L = 8.0, w = 3.0, P = 20.0;
    for (int point : {0, 1}) {
        SCOPED_TRACE(point);
        clearModelTables();
        useKind(elementFrame2d);
        Node *a = node(0, 0), *b = node(L, 0);
        Curve* beam = members({a, b}, section(E, A, I));
        a->boundarySet = support(7);
        b->boundarySet = support(7);
        ConnectivitySet pinnedEnd{};
        pinnedEnd.endRelease[endReleased] = 1;
        memberOf(beam)->connectivitySet = &pinnedEnd;
        if (point) pointLoad(-P, 0.5, loadObjectCurves, beam);
        else load(loadUniform, loadDirectionY, -w, loadObjectCurves, {beam});
        solveLineElementModel();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        if (point) {
            EXPECT_NEAR(reaction(a)[2], 3 * P * L / 16, 1e-9 * P * L);
            EXPECT_NEAR(reaction(b)[1], 5 * P / 16, 1e-9 * P);
        } else {
            EXPECT_NEAR(reaction(a)[2], w * L * L / 8, 1e-9 * w * L * L);
            EXPECT_NEAR(reaction(b)[1], 3 * w * L / 8, 1e-9 * w * L);
        }
        EXPECT_NEAR(reaction(b)[2], 0.0, 1e-9 * w * L * L);
        EXPECT_NEAR(computeMemberDiagramValue(0, 2, L, false), 0.0, 1e-9 * P * L);
        memberOf(beam)->connectivitySet = nullptr;
    }
}

// The Solve command stores the member results with its step: the model opened again
// gets them back without a run, with its member loads for the values along the member.
TEST_F(DiagramValues, TheStoredStepGivesBackTheMemberResultsOfTheProppedCantilever) {
    const double L = 8.0, w = 3.0, P = 20.0;
    Node *a = node(0, 0), *b = node(L, 0);
    Curve* beam = members({a, b}, section(E, A, I));
    a->boundarySet = support(7);
    b->boundarySet = support(2);
    load(loadUniform, loadDirectionY, -w, loadObjectCurves, {beam});
    pointLoad(-P, 0.5, loadObjectCurves, beam);
    EXPECT_FALSE(readLineElementResults()) << "a model without results has no block";
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_GT(storedLineElementBlockOffset(), 0);
    std::vector<double> run(memberEndForcesOf(0), memberEndForcesOf(0) + 12);
    std::vector<double> reactions(nodalReactionsOf(0), nodalReactionsOf(0) + 12);
    std::vector<double> moved(nodalDisplacementsOf(0), nodalDisplacementsOf(0) + 12);

    ASSERT_TRUE(openModelFile(path().c_str()));
    ASSERT_FALSE(lineElementResults.allocated);
    ASSERT_TRUE(isSolutionAvailable());
    ASSERT_TRUE(readLineElementResults());
    ASSERT_EQ(lineElementCount, 1);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(memberEndForcesOf(0)[k], run[k]) << k;
        EXPECT_EQ(nodalReactionsOf(0)[k], reactions[k]) << k;
        EXPECT_EQ(nodalDisplacementsOf(0)[k], moved[k]) << k;
    }
    // Superposed closed forms: R_B = 3wL/8 + 5P/16, M_A = wL^2/8 + 3PL/16.
    const Node* fixedEnd = numberedLineElements[0]->nodes[0];
    const Node* prop = numberedLineElements[0]->nodes[1];
    ASSERT_EQ(fixedEnd->coordinates[0], 0.0);
    double RB = 3 * w * L / 8 + 5 * P / 16;
    EXPECT_NEAR(nodalReactionsOf(prop->numberedNodeIndex)[1], RB, 1e-10 * RB);
    EXPECT_NEAR(nodalReactionsOf(fixedEnd->numberedNodeIndex)[2], w * L * L / 8 + 3 * P * L / 16, 1e-10 * P * L);
    // Values along the member need the loads: the point load's jump and the span moment.
    double jump = computeMemberDiagramValue(0, 1, L / 2, false) - computeMemberDiagramValue(0, 1, L / 2, true);
    EXPECT_NEAR(jump, P, 1e-10 * P);
    EXPECT_NEAR(computeMemberDiagramValue(0, 2, L / 2), RB * L / 2 - w * L * L / 8, 1e-10 * P * L);
}

// A run of two load combinations, a uniform w and a mid-span P on a simply supported
// beam, stores every case, final, in each combination step's block: opened again, the
// model gets each case back from whichever step is shown, bit for bit, with its member
// loads and displacements, and the single arrays hold the shown step's case.
TEST_F(DiagramValues, EachCombinationStepGivesBackEveryCaseOfTheStoredRun) {
    const double L = 6.0, w = 4.0, P = 12.0, EI = E * I;
    Node *a = nullptr, *b = nullptr;
    Curve* beam = nullptr;
    ASSERT_NO_FATAL_FAILURE(solveBeamOfTwoCombinations(E, A, I, L, w, P, &a, &b, &beam));
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(lineElementResults.caseCount, 2);
    auto caseTables = [] {
        const LineElementResults& r = lineElementResults;
        return std::array<double* const*, 3>{r.caseMemberEndForces, r.caseNodalReactions, r.caseNodalDisplacements};
    };
    std::vector<std::vector<double>> run;
    for (int c = 0; c < 2; ++c)
        for (double* const* table : caseTables()) run.emplace_back(table[c], table[c] + 12);

    ASSERT_TRUE(openModelFile(path().c_str()));
    ASSERT_FALSE(lineElementResults.allocated);
    ASSERT_TRUE(isLinearLoadCombinationMode());
    const double reactionB[2] = {w * L / 2, P / 2}, moment[2] = {w * L * L / 8, P * L / 4},
                 sag[2] = {5 * w * L * L * L * L / (384 * EI), P * L * L * L / (48 * EI)};
    for (int32_t step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(loadResultStep(combinationStepList, step));
        ASSERT_TRUE(readLineElementResults());
        ASSERT_EQ(lineElementResults.caseCount, 2);
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < 12; ++i)
                    EXPECT_EQ(caseTables()[k][c][i], run[(size_t)(c * 3 + k)][(size_t)i]) << c << " " << k << " " << i;
        const Element* member = numberedLineElements[0];
        int32_t nb = member->nodes[member->nodes[1]->coordinates[0] == L ? 1 : 0]->numberedNodeIndex;
        EXPECT_NEAR(nodalReactionsOf(nb)[1], reactionB[step], 1e-10 * reactionB[step]) << "the shown step's case";
        for (int16_t c = 0; c < 2; ++c) {
            attributeSetTables.currentLoadCombinationIndex = c;
            loadMemberForcesForStep();
            EXPECT_NEAR(lineElementResults.caseNodalReactions[c][nb * 6 + 1], reactionB[c], 1e-10 * reactionB[c]);
            EXPECT_NEAR(computeMemberDiagramValue(0, 2, L / 2), moment[c], 1e-10 * moment[c]) << c;
            double v[3];
            ASSERT_TRUE(computeMemberDeflection(0, L / 2, v, nullptr));
            EXPECT_NEAR(v[1], -sag[c], 1e-10 * sag[c]) << c;
        }
        double jump = computeMemberDiagramValue(0, 1, L / 2, false) - computeMemberDiagramValue(0, 1, L / 2, true);
        EXPECT_NEAR(jump, P, 1e-10 * P) << "the point load belongs to the case shown";
    }
    attributeSetTables.loadCombinationsOn = 0;
}

// A save computes the nodal loads of every load set for its nodal load section; the
// member loads the run left stay as they were, so the diagram shown after the save is
// still that of the combination shown (the last, the point load's: P L / 4 at mid-span),
// and each combination chosen again gives its own.
TEST_F(DiagramValues, ASaveLeavesTheMemberLoadsOfTheShownCombinationAsTheRunLeftThem) {
    const double L = 6.0, w = 4.0, P = 12.0;
    Node *a = nullptr, *b = nullptr;
    Curve* beam = nullptr;
    ASSERT_NO_FATAL_FAILURE(solveBeamOfTwoCombinations(E, A, I, L, w, P, &a, &b, &beam));
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(lineElementResults.caseCount, 2);
    ASSERT_EQ(attributeSetTables.currentLoadCombinationIndex, 1);
    const double moment[2] = {w * L * L / 8, P * L / 4};
    EXPECT_NEAR(computeMemberDiagramValue(0, 2, L / 2), moment[1], 1e-10 * moment[1]);
    ASSERT_TRUE(saveModelToPath(path().c_str()));
    EXPECT_NEAR(computeMemberDiagramValue(0, 2, L / 2), moment[1], 1e-10 * moment[1]) << "after the save";
    for (int16_t c = 0; c < 2; ++c) {
        attributeSetTables.currentLoadCombinationIndex = c;
        loadMemberForcesForStep();
        EXPECT_NEAR(computeMemberDiagramValue(0, 2, L / 2), moment[c], 1e-10 * moment[c]) << c;
    }
    attributeSetTables.loadCombinationsOn = 0;
}

// The automatic scale searches along every member up to 199 members and takes the end
// values above: a point load inside the middle member of an odd chain peaks between nodes.
TEST_F(DiagramValues, LargeModelsScaleByTheMemberEndValues) {
    const double L = 10.0, P = 6.0;
    for (int count : {199, 201}) {
        SCOPED_TRACE(count);
        clearModelTables();
        useKind(elementFrame2d);
        std::vector<Node*> nodes;
        for (int k = 0; k <= count; ++k) nodes.push_back(node(L * k / count, 0));
        Curve* beam = members(nodes, section(E, A, I));
        nodes.front()->boundarySet = support(3);
        nodes.back()->boundarySet = support(2);
        pointLoad(-P, 0.5, loadObjectLineElements, memberOf(beam, count / 2));
        solveLineElementModel();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ(lineElementCount, count);
        double largest = count <= 199 ? P * L / 4 : P / 2 * (L / 2 - L / (2.0 * count));
        EXPECT_EQ(hasFewLineMembers(), count <= 199);
        EXPECT_NEAR(computeAutomaticDiagramScale(diagramMoment), 0.15 * L / largest, 1e-9 * L / largest);
    }
}

// Every kind of a category stands at one scale: the largest force over axial force and
// shears, the largest moment over torsion and both bending moments. Cantilevers of
// length L with tip loads: the plane one pulled by 10 and pushed across by 1, the
// space one twisted by 20 and pushed along z by 3 (root moment 12).
TEST_F(DiagramValues, ForcesShareOneScaleAndMomentsAnother) {
    const double L = 4.0;
    struct Case {
        int16_t kind;
        double largestForce, largestMoment;
    } cases[] = {{elementFrame2d, 10.0, 1.0 * L}, {elementFrame3d, 3.0, 20.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        clearModelTables();
        useKind(c.kind);
        Node *a = node(0, 0, 0), *b = node(L, 0, 0);
        PropertySet* set = section(E, A, I, c.kind);
        set->parameters.torsionalConstant[0] = set->parameters.torsionalConstant[1] = 5.0e-5;
        set->parameters.inertiaY[0] = set->parameters.inertiaY[1] = 2.0e-5;
        members({a, b}, set);
        a->boundarySet = support(c.kind == elementFrame2d ? 7 : 63);
        LoadSet* pull = nullptr;
        if (c.kind == elementFrame2d) {
            pull = load(loadNodalForce, loadDirectionX, 10.0, loadObjectNodes, {b});
            load(loadNodalForce, loadDirectionY, -1.0, loadObjectNodes, {b});
        } else {
            load(loadNodalMoment, loadDirectionX, 20.0, loadObjectNodes, {b});
            load(loadNodalForce, loadDirectionZ, 3.0, loadObjectNodes, {b});
        }
        solveLineElementModel();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        resetDisplayScaleFactors();
        EXPECT_NEAR(updateAutomaticForceScale(), 0.15 * L / c.largestForce, 1e-9);
        EXPECT_NEAR(updateAutomaticMomentScale(), 0.15 * L / c.largestMoment, 1e-9);
        if (!pull) continue;
        // A found scale stays through a new solution until a diagram item makes it stale.
        pull->values[0] = 20.0;
        solveLineElementModel();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_NEAR(updateAutomaticForceScale(), 0.15 * L / 10.0, 1e-9);
        DisplayScaleFactors.recomputeForceScale = 1;
        EXPECT_NEAR(updateAutomaticForceScale(), 0.15 * L / 20.0, 1e-9);
    }
    resetDisplayScaleFactors();
}

TEST_F(DiagramValues, ADiagramOfAFrameWithoutSupportsIsRefused) {
    Node *a = node(0, 0), *b = node(3, 0);
    Curve* beam = members({a, b}, section(E, A, I));
    load(loadUniform, loadDirectionY, -1.0, loadObjectCurves, {beam});
    resetSolutionState(1);   // a model just built has no results
    ReportRecorder recorder;
    handleFrameDiagramMenu(3);
    std::vector<std::string> notices = recorder.notices();
    EXPECT_NE(std::find(notices.begin(), notices.end(), "Unstable structure! Check connectivities and attributes."),
              notices.end());
    EXPECT_LT(diagramDisplayOrder.order[2], 0);
}

TEST(DiagramScale, TrackbarPositionsGiveThePowersOfTwo) {
    const struct {
        int32_t position;
        double factor;
    } rows[] = {{0, 1.0 / 64}, {5000, 0.5}, {6000, 1.0}, {7000, 2.0}, {12000, 64.0}};
    for (auto r : rows) {
        EXPECT_DOUBLE_EQ(trackbarScaleFactor(r.position), r.factor) << r.position;
        EXPECT_EQ(trackbarPositionOfFactor(r.factor), r.position) << r.factor;
    }
}

TEST(DiagramKinds, EachResultMenuDescribesItsItemsAndFindsItsCategories) {
    const struct {
        int16_t menu, kind;
        const char* title;
        int16_t category;
    } rows[] = {{613, 1, "Axial Force Value", diagramAxialValue},   {616, 3, "Bond Stress Diagram", diagramBondStress},
                {616, 4, "Displacement Diagram", diagramDisplacement}, {617, 2, "Bending Moment Diagram", diagramMoment},
                {617, 4, "Bond Stress Diagram", diagramBondStress},   {618, 6, "Reaction Diagram", diagramReaction},
                {618, 8, "Displacement Diagram", diagramDisplacement}, {619, 1, "Circumferential Force Diagram", diagramShellForce},
                {619, 2, "Meridional Moment Diagram", diagramShellMoment}, {615, 5, "Bending Moment Mz Diagram", diagramMoment}};
    for (auto r : rows) {
        DiagramDescription d = describeDiagramKind(r.menu, r.kind);
        ASSERT_NE(d.title, nullptr) << r.menu << " " << r.kind;
        EXPECT_STREQ(d.title, r.title) << r.menu << " " << r.kind;
        EXPECT_EQ(d.category, r.category) << r.menu << " " << r.kind;
    }
    // Past the menu's items, or in no result menu, there is no diagram.
    for (auto [menu, kind] : {std::pair{616, 5}, std::pair{619, 5}, std::pair{614, 5}, std::pair{620, 0}, std::pair{613, -1}})
        EXPECT_EQ(describeDiagramKind((int16_t)menu, (int16_t)kind).category, diagramNone) << menu << " " << kind;
    EXPECT_EQ(findDiagramKindOfCategory(618, diagramBondStress), 7);
    EXPECT_EQ(findDiagramKindOfCategory(615, diagramBondStress), -1);
    EXPECT_EQ(findDiagramKindOfCategory(619, diagramDisplacement), 4);
}

// The search of displayed values against the value range -3 .. 2 (extreme -3) and the
// bounds 1 (at least), -1 (at most), -2 .. 0.5 (within), each within 1e-5.
TEST(DiagramValueSearch, EachModeMatchesItsValuesWithinItsTolerance) {
    DiagramExtremesRecord keptRange = DiagramExtremes;
    DiagramValueSearchBounds keptBounds = diagramValueSearchBounds;
    int16_t keptMode = toolState[wordValueSearchMode];
    DiagramExtremes.maxValue = -1e29, DiagramExtremes.minValue = 1e29;
    trackDiagramExtremes(0, 2.0);
    trackDiagramExtremes(1, -3.0);
    diagramValueSearchBounds = DiagramValueSearchBounds{1.0, -1.0, -2.0, 0.5};
    const struct {
        int16_t mode;
        double value;
        bool match;
    } rows[] = {{0, 2.0, false},      {1, 2.0, true},         {1, 2.0 - 2e-5, false}, {2, -3.0 + 5e-6, true},
                {2, 2.0, false},      {3, -3.0, true},        {3, 2.0, false},        {4, 1.0 - 5e-6, true},
                {4, 0.99, false},     {5, -1.0 + 5e-6, true}, {5, -0.99, false},      {6, -2.0 - 5e-6, true},
                {6, 0.5 + 5e-6, true}, {6, 0.51, false},      {6, -2.01, false},      {7, 2.0, false}};
    for (auto r : rows) {
        toolState[wordValueSearchMode] = r.mode;
        EXPECT_EQ(matchesDiagramValueSearch(r.value), r.match) << r.mode << " " << r.value;
    }
    toolState[wordValueSearchMode] = keptMode;
    diagramValueSearchBounds = keptBounds;
    DiagramExtremes = keptRange;
}

class ActiveScale : public testing::Test {
protected:
    void SetUp() override {
        kept = diagramDisplayOrder;
        resetDisplayScaleFactors();
    }
    void TearDown() override {
        diagramDisplayOrder = kept;
        resetDisplayScaleFactors();
    }
    DiagramDisplayOrder kept;
};

TEST_F(ActiveScale, AStoredStepFindsItsOwnComboEntry) {
    diagramDisplayOrder.latestCategory = diagramMoment;
    const struct {
        double step;
        int16_t entry;
    } rows[] = {{1.0, 7}, {0.25, 5}, {128.0, 14}, {1.0 / 128, 0}, {0.005, 0}, {2.0, 8}};
    for (auto r : rows) {
        DisplayScaleFactors.stepFactor[3] = r.step;
        EXPECT_EQ(findScaleStepIndex(), r.entry) << r.step;
    }
    setActiveScaleStep(10);
    EXPECT_EQ(DisplayScaleFactors.stepFactor[3], 8.0);
    EXPECT_EQ(DisplayScaleFactors.stepFactor[2], 1.0) << "forces keep their own step";
}

TEST_F(ActiveScale, EachCategoryScalesItsOwnSlotAndReactionsNone) {
    const struct {
        int16_t category;
        int slot;
    } rows[] = {{diagramForce, 2}, {diagramAxialValue, 2}, {diagramMoment, 3}, {diagramBondStress, 4}};
    for (auto r : rows) {
        resetDisplayScaleFactors();
        diagramDisplayOrder.latestCategory = r.category;
        setActiveFineScale(4.0);
        setActiveScaleStep(4);   // 1 / 8
        EXPECT_EQ(DisplayScaleFactors.fineFactor[r.slot], 4.0) << r.category;
        EXPECT_DOUBLE_EQ(diagramScaleFactor(r.category), 0.5) << r.category;
    }
    resetDisplayScaleFactors();
    diagramDisplayOrder.latestCategory = diagramReaction;
    double fine = 0.0;
    EXPECT_FALSE(getActiveFineScale(&fine));
    setActiveFineScale(4.0);
    setActiveScaleStep(14);
    for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(DisplayScaleFactors.fineFactor[slot] * DisplayScaleFactors.stepFactor[slot], 1.0);
    EXPECT_EQ(DisplayScaleFactors.deformedFineFactor * DisplayScaleFactors.deformedStepFactor, 1.0);
}

TEST(DiagramTint, CodesTintPixelsWithoutWrapping) {
    const struct {
        uint8_t code, before[3], after[3];   // blue, green, red
    } rows[] = {
        {1, {200, 100, 10}, {180, 80, 0}},     {2, {1, 2, 3}, {255, 65, 65}},      {3, {9, 9, 9}, {0, 0, 0}},
        {4, {100, 100, 50}, {100, 40, 0}},     {5, {50, 100, 100}, {0, 40, 100}},  {6, {1, 2, 3}, {65, 65, 255}},
        {7, {255, 230, 240}, {255, 250, 250}}, {7, {200, 100, 100}, {140, 40, 100}},
        {8, {240, 230, 255}, {250, 250, 255}}, {8, {100, 100, 200}, {100, 40, 140}},
        {9, {1, 2, 3}, {64, 64, 64}},          {10, {30, 50, 255}, {0, 10, 215}},  {11, {1, 2, 3}, {1, 2, 3}},
    };
    for (auto r : rows) {
        uint8_t p[3] = {r.before[0], r.before[1], r.before[2]};
        applyDiagramTintCode(r.code, p);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(p[c], r.after[c]) << int(r.code) << " channel " << c;
    }
}

TEST(DiagramState, LatestKindAndRunningExtremes) {
    DiagramDisplayOrder kept = diagramDisplayOrder;
    for (int16_t k = 0; k < diagramKindCount; ++k) diagramDisplayOrder.order[k] = -1;
    EXPECT_EQ(findLatestDiagramKind(), -1);
    EXPECT_FALSE(anyDiagramShown());
    diagramDisplayOrder.order[4] = 1, diagramDisplayOrder.order[2] = 1, diagramDisplayOrder.order[0] = 0;
    EXPECT_EQ(findLatestDiagramKind(), 2) << "a tie goes to the lower kind";
    diagramDisplayOrder = kept;

    const struct {
        double first, second, extreme;
    } rows[] = {{2.0, -3.0, -3.0}, {3.0, -3.0, -3.0}, {-1.0, 5.0, 5.0}};
    for (auto r : rows) {
        DiagramExtremes.maxValue = -1e29, DiagramExtremes.minValue = 1e29;
        trackDiagramExtremes(0, r.first);
        trackDiagramExtremes(1, r.second);
        EXPECT_EQ(DiagramExtremes.extremeValue, r.extreme) << r.first << " " << r.second;
    }
}

// The portal frame of the slope-deflection check: fixed bases A and D, columns of
// height 4, beam of span 6, a horizontal 10 at B.
constexpr double height = 4.0, span = 6.0, push = 10.0;

struct Pixel {
    int32_t x, y;
};
// The plan projection of a model point, truncated as window positions are.
Pixel pixelOf(const double* p) {
    double x = (p[0] - ViewState.viewOrigin[0]) * ViewState.mainScale + ViewState.panOffset[0];
    double y = -(p[1] - ViewState.viewOrigin[1]) * ViewState.mainScale + ViewState.panOffset[1];
    // The drawing truncates; a point a rounding error short of a whole pixel belongs to it.
    return Pixel{(int32_t)(x + 1e-6), (int32_t)(y + 1e-6)};
}

bool inside(const Picture& picture, Pixel p) {
    return p.x >= 1 && p.y >= 1 && p.x < picture.width() - 1 && p.y < picture.height() - 1;
}
// Something other than the white background within one pixel.
bool drawnNear(const Picture& picture, Pixel p) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            ColorRef c = picture.at(p.x + dx, p.y + dy);
            if (c != invalidColor && c != rgbColor(255, 255, 255)) return true;
        }
    return false;
}

class FrameDiagramView : public ViewFixture {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setBackground(true);
        openGlOn = 0;
        path = testSettingsFolder() + "/portal.mtr";
        writeModel();
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
        addLoads();
    }
    enum class Feet { fixed, rollers, none };
    virtual void writeModel() { writePortal(feet()); }
    virtual void addLoads() { addPush(); }
    // The horizontal load at B, assigned in the open model.
    static void addPush() {
        Node* b = nullptr;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i]->coordinates[0] == 0.0 && modelTables.nodeTable[i]->coordinates[1] == height)
                b = modelTables.nodeTable[i];
        ASSERT_NE(b, nullptr);
        LoadSet* load = appendLoadSet();
        load->loadKind = loadNodalForce;
        load->direction = loadDirectionX;
        for (double& v : load->values) v = 0.0;
        load->values[0] = push;
        load->objectKind = loadObjectNodes;
        load->dynamicState = loadStatic;
        appendLoadSetObject(load, b);
    }
    virtual Feet feet() const { return Feet::fixed; }

    // A fresh plane-frame model with its one section of E, the area and I.
    static PropertySet* startFrameModel(double area) {
        return startMemberModel(elementFrame2d, E, 0.3, area, I);
    }
    void writePortal(Feet kind) {
        PropertySet* set = startFrameModel(1e6 * I / (height * height));
        double at[4][3] = {{0, 0, 0}, {0, height, 0}, {span, height, 0}, {span, 0, 0}};
        Node* n[4];
        for (int k = 0; k < 4; ++k) n[k] = addNodeAt(at[k]);
        for (auto [p, q] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{3, 2}}) {
            addMember(n[p], n[q], set);
        }
        // On rollers the model has supports, so its diagrams may be chosen, but it sways
        // freely.
        if (kind != Feet::none) {
            BoundarySet* feet = appendBoundarySet();
            for (int k = 0; k < boundaryDofLimit; ++k)
                feet->dofFree[k] = kind == Feet::fixed ? (k < 3 ? 0 : 1) : (k == 1 ? 0 : 1), feet->dofValue[k] = 0.0;
            n[0]->boundarySet = n[3]->boundarySet = feet;
        }
        snprintf(modelFileName, sizeof modelFileName, "%s", "portal.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }

    // Clicks an item (0-based) of the "Diagram" menu in the bar, Shift held when asked.
    static void chooseDiagram(int32_t index, bool shift) {
        MenuRef diagram = getMenuById(614);
        ASSERT_NE(diagram, nullptr);
        int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram);
        ASSERT_GE(bar, 0) << "the plane frame's result menu stands in the bar";
        if (shift) postMessage(mainFrameWindow, msgKeyDown, vkShift, 0);
        pumpFor(50);
        ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
        pumpFor(150);
        ASSERT_TRUE(chooseMenuEntry(diagram, index));
        pumpFor(150);
        if (shift) postMessage(mainFrameWindow, msgKeyUp, vkShift, 0);
        pumpFor(50);
    }
    // Opens the Diagram menu and chooses an entry of the submenu at its position.
    static void chooseSubmenuEntry(int32_t position, int32_t index, int16_t menu = 614) {
        MenuRef diagram = getMenuById(menu);
        int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram);
        ASSERT_GE(bar, 0);
        ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
        pumpFor(150);
        MenuRef submenu = getMenuEntrySubmenu(diagram, position);
        ASSERT_NE(submenu, nullptr);
        ASSERT_TRUE(chooseMenuEntry(submenu, index));
        pumpFor(150);
    }
    // The scale trackbar's thumb let go at the position, as its control reports it.
    static void dragTrackbarTo(int32_t position) {
        setTrackbarPosition(scaleTrackbar, position);
        postMessage(diagramScalePanel, msgHorizontalScroll, scrollEndTrack | ((uintptr_t)position << 16),
                    (intptr_t)scaleTrackbar);
        pumpFor(200);
    }
    static bool isChecked(int32_t index) {
        return (getMenuEntryState(getMenuById(614), index) & menuEntryChecked) != 0;
    }
    // A member whose local y points into the portal (the right column, drawn upward) is
    // turned to the side the other two draw on: its forces stand outside the portal like
    // theirs, its moments where they stood, with the opposite sign shown.
    static bool facesInward(int32_t e) {
        double axes[3][3], L;
        computeLineElementGeometry(numberedLineElements[e], axes, &L);
        const double* a = numberedLineElements[e]->nodes[0]->coordinates;
        double middle[2] = {span / 2 - a[0], height / 2 - a[1]};
        return axes[1][0] * middle[0] + axes[1][1] * middle[1] > 0.0;
    }
    // The end moments as the diagram shows them.
    static std::array<double, 6> shownEndMoments(const std::array<double, 6>& moments) {
        std::array<double, 6> shown = moments;
        for (int32_t e = 0; e < 3; ++e)
            if (facesInward(e)) shown[(size_t)(2 * e)] *= -1, shown[(size_t)(2 * e + 1)] *= -1;
        return shown;
    }
    // The ordinate end of a member's diagram (values of the component, scale given).
    static Pixel ordinate(int32_t e, int16_t component, int end, double scale) {
        double axes[3][3], L;
        computeLineElementGeometry(numberedLineElements[e], axes, &L);
        double x = end ? L : 0.0, value = computeMemberDiagramValue(e, component, x, end == 0);
        if (component != 2 && facesInward(e)) value = -value;
        const double* a = numberedLineElements[e]->nodes[0]->coordinates;
        double p[3];
        for (int i = 0; i < 3; ++i) p[i] = a[i] + axes[0][i] * x + axes[1][i] * value * scale;
        return pixelOf(p);
    }
    // The diagram shown in the ordinary view, chosen again from "Diagram" with "Use OpenGL"
    // on: at every sample (model places of its outline) the ordinary picture is inked and
    // the OpenGL one holds the blue outline within 2 pixels. OpenGL is turned off after.
    void expectOutlineAlikeInOpenGl(const char* item, const std::vector<std::array<double, 3>>& samples,
                                    const std::string& name) {
        auto pixels = [&] {
            std::vector<Pixel> out;
            for (const auto& at : samples) out.push_back(pixelOf(at.data()));
            return out;
        };
        Picture ordinary = capture(name + "-ordinary.png");
        const std::vector<Pixel> onOrdinary = pixels();
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
        pumpFor(30);
        ASSERT_TRUE(isOpenGlDrawing()) << "OpenGL drawing is not available here";
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", item));
        pumpFor(150);
        Picture gl = capture(name + "-opengl.png");
        const std::vector<Pixel> onGl = pixels();
        size_t compared = 0;
        for (size_t i = 0; i < onGl.size(); ++i) {
            const Pixel o = onOrdinary[i], g = onGl[i];
            if (!inside(ordinary, o) || !inside(gl, g)) continue;
            EXPECT_TRUE(drawnNear(ordinary, o)) << i << " at " << o.x << ", " << o.y;
            EXPECT_TRUE(gl.near(g.x, g.y, 2, rgbColor(0, 0, 255))) << i << " at " << g.x << ", " << g.y;
            ++compared;
        }
        EXPECT_EQ(compared, samples.size()) << "every sample inside both pictures";
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    }
    std::string path;
};

int32_t labelAnchorX(int32_t k) {
    int16_t side;
    int32_t at[2];
    computeDiagramLabelAnchor(k, &side, at);
    return at[0];
}

bool labelsHold(double value) {
    for (int32_t k = 0; k < diagramValueLabelCount; ++k)
        if (std::fabs(diagramValueLabels[k].value - value) <= 1e-5 * std::max(1.0, std::fabs(value))) return true;
    return false;
}

// The portal's end moments by slope-deflection: columns AB, beam BC, column DC, each
// start then end, as the diagram labels them (counter-clockwise end moments; sagging
// positive: minus the start moment, plus the far-end moment). Solves for the rotations
// at B and C and the sway.
struct PortalMotion {
    double tB, tC, sway;
};
PortalMotion solvePortalBySlopeDeflection() {
    double EI = E * I, kc = 2 * EI / height, kb = 2 * EI / span, s = 3.0 / height;
    double K[3][4] = {{2 * kc + 2 * kb, kb, kc * s, 0.0},
                      {kb, 2 * kb + 2 * kc, kc * s, 0.0},
                      {3 * kc / height, 3 * kc / height, 4 * kc * s / height, push}};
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
    return PortalMotion{x[0], x[1], x[2]};
}
std::array<double, 6> portalEndMoments() {
    double EI = E * I, kc = 2 * EI / height, kb = 2 * EI / span, s = 3.0 / height;
    auto [tB, tC, sway] = solvePortalBySlopeDeflection();
    std::array<double, 6> moments = {-kc * (tB + s * sway), kc * (2 * tB + s * sway), -kb * (2 * tB + tC),
                                     kb * (2 * tC + tB),    -kc * (tC + s * sway),    kc * (2 * tC + s * sway)};
    return moments;
}

// Two wheel notches out and two in over the portal: every member stays drawn where the
// view projects it (two notches out once left the frame model's view blank).
TEST_F(FrameDiagramView, TheWheelOutAndInKeepsThePortalDrawn) {
    for (uint8_t gl : {0, 1}) {
        SCOPED_TRACE(gl ? "OpenGL" : "software");
        openGlOn = gl;
        fitViewToModel();
        redrawGraphicView(0, true, true);
        pumpFor(50);
        for (int16_t notch : {-120, -120, 120, 120}) {
            turnWheelInView(300, 300, notch);
            pumpFor(50);
            Picture picture = Picture::of(ViewCanvas.dc);
            saveScreenshot(mainFrameWindow, gl ? "portal-wheel-gl" : "portal-wheel");
            int32_t width = 0, height = 0;
            getDcSize(ViewCanvas.dc, &width, &height);
            const ColorRef background = picture.at(width - 3, height - 3);
            for (int32_t e = 0; e < modelTables.curveCount; ++e) {
                const Curve* c = modelTables.curveTable[e];
                double mid[3], s3[3];
                for (int k = 0; k < 3; ++k) mid[k] = 0.5 * (c->nodes[0]->coordinates[k] + c->nodes[c->nodeCount - 1]->coordinates[k]);
                projectPointToScreen(mid, s3, 3);
                bool drawn = false;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        ColorRef colour = picture.at((int32_t)s3[0] + dx, (int32_t)s3[1] + dy);
                        drawn = drawn || (colour != background && colour != invalidColor);
                    }
                EXPECT_TRUE(drawn) << "member " << e << " at " << s3[0] << ", " << s3[1] << " notch " << notch;
            }
        }
    }
    openGlOn = 0;
}

// Two notches out of a high-resolution wheel, each sent in eight parts between a start and
// an end that turn nothing, zoom two steps out as two plain notches do, and the portal stays
// drawn: taken one step each, the eighteen events shrank it 1.1^18 = 5.6 times.
TEST_F(FrameDiagramView, TwoNotchesOfAFineWheelZoomTwoStepsAndKeepThePortalDrawn) {
    fitViewToModel();
    redrawGraphicView(0, true, true);
    pumpFor(50);
    const double zoom = ViewState.zoom;
    const Curve* beam = modelTables.curveTable[1];
    auto beamWidth = [&] {
        double a[3], b[3];
        projectPointToScreen(beam->nodes[0]->coordinates, a, 3);
        projectPointToScreen(beam->nodes[beam->nodeCount - 1]->coordinates, b, 3);
        return std::hypot(b[0] - a[0], b[1] - a[1]);
    };
    const double width = beamWidth();
    turnWheelInPartsInView(300, 300, -120, 8);
    turnWheelInPartsInView(300, 300, -120, 8);
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "portal-fine-wheel-out");
    EXPECT_NEAR(ViewState.zoom, zoom / (1.1 * 1.1), 1e-12 * zoom);
    EXPECT_NEAR(beamWidth(), width / (1.1 * 1.1), 1.0);
    Picture picture = Picture::of(ViewCanvas.dc);
    for (int32_t e = 0; e < modelTables.curveCount; ++e) {
        const Curve* c = modelTables.curveTable[e];
        double mid[3], at[3];
        for (int k = 0; k < 3; ++k) mid[k] = 0.5 * (c->nodes[0]->coordinates[k] + c->nodes[c->nodeCount - 1]->coordinates[k]);
        projectPointToScreen(mid, at, 3);
        EXPECT_TRUE(drawnNear(picture, Pixel{(int32_t)std::lround(at[0]), (int32_t)std::lround(at[1])}))
            << "member " << e << " at " << at[0] << ", " << at[1];
    }
    // Half a notch in zooms nothing yet; the other half makes the notch.
    turnWheelInPartsInView(300, 300, 60, 1);
    EXPECT_NEAR(ViewState.zoom, zoom / (1.1 * 1.1), 1e-12 * zoom);
    turnWheelInPartsInView(300, 300, 60, 1);
    EXPECT_NEAR(ViewState.zoom, zoom / 1.1, 1e-12 * zoom);
}

// Two notches out with Ctrl held by the wheel's own report and no Ctrl key seen (a touch
// pad's pinch, or Ctrl let go of while another window had the keyboard) zoom as plain
// notches do and leave no key held once the queue is empty: Ctrl stayed held, and the idle
// step tracked the member probe at a whole core until Ctrl was pressed again.
TEST_F(FrameDiagramView, TwoNotchesWithCtrlFromTheWheelAloneLeaveTheIdleLoopWaiting) {
    fitViewToModel();
    redrawGraphicView(0, true, true);
    pumpFor(50);
    const double zoom = ViewState.zoom;
    for (int notch = 0; notch < 2; ++notch) ASSERT_TRUE(simulateWheel(currentViewWindow, 300, 300, -120, simulatedControl));
    pumpProgramFor(150);
    EXPECT_NEAR(ViewState.zoom, zoom / (1.1 * 1.1), 1e-12 * zoom);
    EXPECT_FALSE(isKeyDown(keyControl));
    EXPECT_FALSE(runIdleStep());
    saveScreenshot(mainFrameWindow, "portal-ctrl-wheel-out-idle");
}

// Two wheel notches out in the pictures a wheel zoom stretches (hidden lines, outline,
// shaded), fitted or zoomed in first: every member inside the view is drawn. The picture
// taken before was shrunk, so what lay beyond its edges stayed blank: the right column,
// and all of the frame when only the space between its members was in view.
TEST_F(FrameDiagramView, TheWheelOutDrawsTheWholePortalInEveryStretchedPicture) {
    struct Case { const char* name; int16_t style; int notchesInFirst; };
    const Case cases[] = {{"hidden", styleHiddenRemoved, 0}, {"outline", styleOutline, 0},
                          {"shaded", styleShaded, 0},        {"hidden-zoomed-in", styleHiddenRemoved, 3},
                          {"outline-zoomed-in", styleOutline, 3}};
    for (uint8_t gl : {0, 1})
        for (const Case& c : cases) {
            if (gl && c.style == styleShaded) continue;   // shaded tubes are white along their middles
            const std::string name = std::string(gl ? "portal-wheel-out-gl-" : "portal-wheel-out-") + c.name;
            SCOPED_TRACE(name);
            openGlOn = gl;
            renderStyle = c.style;
            fitViewToModel();
            redrawGraphicView(0, true, true);
            pumpFor(50);
            for (int k = 0; k < c.notchesInFirst; ++k) turnWheelInView(660, 520, 120);
            for (int k = 0; k < 2; ++k) turnWheelInView(660, 520, -120);
            pumpFor(80);
            Picture picture = Picture::of(ViewCanvas.dc);
            saveScreenshot(mainFrameWindow, name.c_str());
            int32_t width = 0, height = 0;
            getDcSize(ViewCanvas.dc, &width, &height);
            // Points a tenth of a member apart, those the view holds.
            int inView = 0, drawn = 0;
            for (int32_t e = 0; e < modelTables.curveCount; ++e) {
                const Curve* curve = modelTables.curveTable[e];
                for (int step = 1; step < 10; ++step) {
                    const double t = step / 10.0;
                    double point[3], at[3];
                    for (int k = 0; k < 3; ++k)
                        point[k] = (1 - t) * curve->nodes[0]->coordinates[k] +
                                   t * curve->nodes[curve->nodeCount - 1]->coordinates[k];
                    projectPointToScreen(point, at, 3);
                    if (at[0] < 2 || at[1] < 2 || at[0] > width - 3 || at[1] > height - 3) continue;
                    ++inView;
                    drawn += drawnNear(picture, Pixel{(int32_t)std::lround(at[0]), (int32_t)std::lround(at[1])});
                }
            }
            EXPECT_GT(inView, 0);
            EXPECT_EQ(drawn, inView) << "of the points of the members the view holds, drawn";
        }
    openGlOn = 0;
    renderStyle = styleWireframe;
}

TEST_F(FrameDiagramView, BendingMomentDiagramStandsAtItsScaleAndAddsAndReplacesKinds) {
    chooseDiagram(2, false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(lineElementCount, 3);
    EXPECT_TRUE(isChecked(2));
    Picture moment = capture("portal-moment-diagram.png");

    std::array<double, 6> moments = portalEndMoments();
    for (double m : shownEndMoments(moments)) EXPECT_TRUE(labelsHold(m)) << m;

    // Automatic scale: 15 % of the largest edge (the span) for the largest ordinate;
    // moments are drawn on the side opposite to forces.
    double largest = 0.0;
    for (double m : moments) largest = std::max(largest, std::fabs(m));
    double scale = -0.15 * span / largest;
    ColorRef red = rgbColor(255, 0, 0);
    for (int32_t e = 0; e < 3; ++e)
        for (int end = 0; end < 2; ++end) {
            Pixel p = ordinate(e, 2, end, scale);
            if (inside(moment, p)) {
                EXPECT_TRUE(moment.near(p.x, p.y, 1, red)) << e << " " << end << " at " << p.x << ", " << p.y;
            }
            EXPECT_NEAR(lastDiagramEndPixel(e, 2, end, 0), p.x, 1) << e;
            EXPECT_NEAR(lastDiagramEndPixel(e, 2, end, 1), p.y, 1) << e;
        }

    // Shift adds the shear diagram; a plain click then shows only the shear.
    chooseDiagram(1, true);
    EXPECT_TRUE(isChecked(1));
    EXPECT_TRUE(isChecked(2));
    EXPECT_GE(diagramDisplayOrder.order[1], 0);
    EXPECT_GE(diagramDisplayOrder.order[2], 0);
    Picture both = capture("portal-moment-and-shear.png");
    // Shears by the end moments; each column carries the beam's shear as its axial force,
    // and the beam the far column's shear: one scale for the largest of them.
    double shearAB = (moments[1] - moments[0]) / height, shearBC = (moments[3] - moments[2]) / span,
           shearDC = (moments[5] - moments[4]) / height;
    EXPECT_NEAR(std::fabs(shearAB) + std::fabs(shearDC), push, 1e-5 * push) << "the columns' shears balance H";
    double largestForce = std::max({std::fabs(shearAB), std::fabs(shearBC), std::fabs(shearDC)});
    double shearScale = 0.15 * span / largestForce;
    for (int32_t e = 0; e < 3; ++e) {
        Pixel shearEnd = ordinate(e, 1, 1, shearScale);
        if (inside(both, shearEnd)) {
            EXPECT_TRUE(drawnNear(both, shearEnd)) << e;
            }
        EXPECT_NEAR(lastDiagramEndPixel(e, 1, 1, 0), shearEnd.x, 1) << e;
        EXPECT_NEAR(lastDiagramEndPixel(e, 1, 1, 1), shearEnd.y, 1) << e;
    }
    ASSERT_TRUE(inside(both, ordinate(1, 1, 0, shearScale)));
    // The axial force added as well stands at the shear's scale.
    chooseDiagram(0, true);
    EXPECT_TRUE(isChecked(0));
    capture("portal-moment-shear-and-axial.png");
    EXPECT_NEAR(DisplayScaleFactors.automaticForceScale, shearScale, 1e-5 * shearScale);
    EXPECT_NEAR(std::fabs(computeMemberDiagramValue(0, 0, 0.0)), std::fabs(shearBC), 1e-5 * largestForce);
    for (int32_t e = 0; e < 3; ++e) {
        Pixel axialEnd = ordinate(e, 0, 1, shearScale);
        EXPECT_NEAR(lastDiagramEndPixel(e, 0, 1, 0), axialEnd.x, 1) << e;
        EXPECT_NEAR(lastDiagramEndPixel(e, 0, 1, 1), axialEnd.y, 1) << e;
    }
    chooseDiagram(1, false);
    EXPECT_TRUE(isChecked(1));
    EXPECT_FALSE(isChecked(2));
    Picture shear = capture("portal-shear-only.png");
    Pixel momentEnd = ordinate(0, 2, 0, scale);
    EXPECT_FALSE(shear.near(momentEnd.x, momentEnd.y, 1, red));

    // "Adjust Diagram Scale" opens the scale panel; its trackbar moved to 7000 doubles the
    // ordinates of the moment diagram.
    chooseDiagram(2, false);
    chooseDiagram(18, false);
    ASSERT_NE(diagramScalePanel, nullptr);
    EXPECT_EQ(getTrackbarPosition(scaleTrackbar), 6000);
    EXPECT_EQ(getControlSelection(scaleStepCombo), 7) << "the step 1";
    dragTrackbarTo(7000);
    Picture doubled = capture("portal-moment-doubled.png");
    EXPECT_DOUBLE_EQ(DisplayScaleFactors.fineFactor[3], 2.0);
    for (int32_t e = 0; e < 3; ++e) {
        Pixel p = ordinate(e, 2, 1, 2 * scale);
        if (inside(doubled, p)) {
            EXPECT_TRUE(doubled.near(p.x, p.y, 1, red)) << e;
            }
        EXPECT_NEAR(lastDiagramEndPixel(e, 2, 1, 0), p.x, 1) << e;
        EXPECT_NEAR(lastDiagramEndPixel(e, 2, 1, 1), p.y, 1) << e;
    }
    // The step "1 / 2" of the combo halves them back.
    setControlSelection(scaleStepCombo, 6);
    sendMessage(diagramScalePanel, msgCommand, 3 | (notifySelectionChange << 16), (intptr_t)scaleStepCombo);
    pumpFor(150);
    EXPECT_DOUBLE_EQ(DisplayScaleFactors.stepFactor[3], 0.5);
    for (int32_t e = 0; e < 3; ++e) EXPECT_NEAR(lastDiagramEndPixel(e, 2, 1, 1), ordinate(e, 2, 1, scale).y, 1) << e;
    // The close box.
    sendMessage(diagramScalePanel, msgCommand, itemCancel, 0);
    pumpFor(50);
    EXPECT_EQ(diagramScalePanel, nullptr);
}

// "Display undeformed shape" of the scale panel leaves the members at rest out under a
// displacement diagram shown alone; a moment diagram added brings them back.
// The moment diagram heads the view with its extremes: the largest and smallest of the
// slope-deflection end moments, each with the node that holds it.
TEST_F(FrameDiagramView, TheMomentDiagramListsItsExtremesAndTheirNodes) {
    chooseDiagram(2, false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(lineElementCount, 3);
    std::array<double, 6> moments = shownEndMoments(portalEndMoments());
    double hi = *std::max_element(moments.begin(), moments.end());
    double lo = *std::min_element(moments.begin(), moments.end());
    EXPECT_NEAR(DiagramExtremes.maxValue, hi, 1e-5 * std::fabs(hi));
    EXPECT_NEAR(DiagramExtremes.minValue, lo, 1e-5 * std::fabs(lo));
    EXPECT_STREQ(extremeCaptionLines[0], "Bending Moment Diagram");
    char value[32];
    formatContourNumber(DiagramExtremes.maxValue, value, sizeof value);
    EXPECT_EQ(std::string(extremeCaptionLines[1]), std::string("Max. Value=") + value);
    formatContourNumber(DiagramExtremes.minValue, value, sizeof value);
    EXPECT_EQ(std::string(extremeCaptionLines[2]), std::string("Min. Value=") + value);
    // Element e runs from its node 0 to its node 1; moments[2e + k] stands at node k.
    auto heldBy = [&](double extreme) {
        std::vector<std::string> nodes;
        for (int32_t e = 0; e < 3; ++e)
            for (int k = 0; k < 2; ++k)
                if (std::fabs(moments[(size_t)(2 * e + k)] - extreme) <= 1e-5 * std::fabs(extreme))
                    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
                        if (modelTables.nodeTable[i] == numberedLineElements[e]->nodes[k])
                            nodes.push_back("  (Node " + std::to_string(i + 1) + ")");
        return nodes;
    };
    std::vector<std::string> maxNodes = heldBy(hi), minNodes = heldBy(lo);
    EXPECT_NE(std::find(maxNodes.begin(), maxNodes.end(), extremeCaptionLines[3]), maxNodes.end()) << extremeCaptionLines[3];
    EXPECT_NE(std::find(minNodes.begin(), minNodes.end(), extremeCaptionLines[4]), minNodes.end()) << extremeCaptionLines[4];
    // The block's box counts label cells of the size class: the node texts start 16 cells in.
    size_t longest = 0;
    for (int k = 0; k < 3; ++k) longest = std::max(longest, std::strlen(extremeCaptionLines[k]));
    for (int k = 3; k < 5; ++k) longest = std::max(longest, 16 + std::strlen(extremeCaptionLines[k]));
    EXPECT_EQ(resultCaptionBox.right, ContourScaleFrame.captionX + labelCharWidth * (int32_t)longest);
    EXPECT_EQ(resultCaptionBox.bottom, ContourScaleFrame.captionY + 30);
    EXPECT_EQ(labelCharWidth, 6 + (DisplayOptions.fontSizeClass - 1) / 2);
    // The block is written at the caption origin.
    Picture picture = capture("portal-moment-extremes.png");
    ColorRef background = picture.at(picture.width() - 3, picture.height() - 3);
    int32_t ink = 0;
    for (int32_t y = ContourScaleFrame.captionY; y < ContourScaleFrame.captionY + 40; ++y)
        for (int32_t x = ContourScaleFrame.captionX; x < ContourScaleFrame.captionX + 120; ++x)
            ink += picture.at(x, y) != background;
    EXPECT_GT(ink, 100);

    // A right drag on the block moves it, and the diagram stays where it stands.
    const ContourScaleFrameRecord before = ContourScaleFrame;
    const int32_t endX = lastDiagramEndPixel(0, 2, 0, 0), endY = lastDiagramEndPixel(0, 2, 0, 1);
    const int32_t x0 = before.captionX + 5, y0 = before.captionY + 5;
    dragInView({{x0, y0}, {x0 + 30, y0 + 20}, {x0 + 60, y0 + 50}}, simulatedRight);
    EXPECT_EQ(ContourScaleFrame.captionX, before.captionX + 60);
    EXPECT_EQ(ContourScaleFrame.captionY, before.captionY + 50);
    EXPECT_EQ(lastDiagramEndPixel(0, 2, 0, 0), endX);
    EXPECT_EQ(lastDiagramEndPixel(0, 2, 0, 1), endY);
    Picture moved = capture("portal-moment-extremes-moved.png");
    int32_t left = 0, arrived = 0;
    for (int32_t y = before.captionY; y < before.captionY + 40; ++y)
        for (int32_t x = before.captionX; x < before.captionX + 120; ++x) {
            left += moved.at(x, y) != background && moved.at(x + 60, y + 50) == background;
            arrived += moved.at(x + 60, y + 50) != background;
        }
    EXPECT_GT(arrived, 100);
    EXPECT_LT(left, 10) << "the block left its old place";
}

TEST_F(FrameDiagramView, TheScalePanelLeavesTheMembersAtRestOutUnderTheDisplacementDiagram) {
    chooseDiagram(4, false);
    ASSERT_EQ(diagramDisplayOrder.latestCategory, diagramDisplacement);
    // A point of the left column at rest; its deflected twin stands clear of it.
    double restPoint[3] = {0.0, height / 4, 0.0}, v[3], deflected[3];
    Pixel rest = pixelOf(restPoint);
    ASSERT_TRUE(computeMemberDeflection(0, height / 4, v, nullptr));
    for (int i = 0; i < 3; ++i) deflected[i] = restPoint[i] + v[i] * deformedShapeScale();
    ASSERT_GT(std::abs(pixelOf(deflected).x - rest.x), 3);
    Picture withRest = capture("portal-displacement-over-the-model.png");
    ASSERT_TRUE(inside(withRest, rest));
    EXPECT_TRUE(drawnNear(withRest, rest));

    // The panel opens collapsed; its expander shows the factor and the check box.
    chooseDiagram(18, false);   // "Adjust Diagram Scale"
    ASSERT_NE(diagramScalePanel, nullptr);
    EXPECT_TRUE(isWindowVisible(getDialogItem(diagramScalePanel, 4)));
    EXPECT_FALSE(isWindowVisible(getDialogItem(diagramScalePanel, 5)));
    ASSERT_TRUE(pressDialogItem(diagramScalePanel, 4));
    pumpFor(100);
    ASSERT_TRUE(isWindowVisible(getDialogItem(diagramScalePanel, 5)));
    capture("portal-displacement-scale-panel-expanded.png");
    ASSERT_TRUE(pressDialogItem(diagramScalePanel, 5));   // "Display undeformed shape"
    pumpFor(150);
    EXPECT_EQ(showUndeformedShape, 0);
    Picture alone = capture("portal-displacement-alone.png");
    EXPECT_FALSE(drawnNear(alone, rest));
    Pixel top{lastDiagramEndPixel(0, 4, 1, 0), lastDiagramEndPixel(0, 4, 1, 1)};
    ASSERT_TRUE(inside(alone, top));
    EXPECT_TRUE(drawnNear(alone, top)) << "the deflected members stay";

    // A display scale typed into the panel: the beam's ends move by the sway times it.
    PixelRect field;
    getDialogItemScreenRect(diagramScalePanel, 6, &field);
    pressKeyInField(field, vkEnd);
    for (int i = 0; i < 16; ++i) pressKeyInField(field, vkBackspace);
    typeTextInField(field, "0.5");
    pumpFor(150);
    double sway = solvePortalBySlopeDeflection().sway;
    EXPECT_NEAR(deformedShapeScale(), 0.5, 1e-12);
    Pixel cornerB = pixelOf(numberedLineElements[1]->nodes[0]->coordinates);
    EXPECT_NEAR(std::abs(lastDiagramEndPixel(1, 4, 0, 0) - cornerB.x), std::fabs(sway) * 0.5 * ViewState.mainScale, 1.5);

    // The moment added: the view widens for the displacement at 0.5, so the rest point is
    // found where the view now projects it.
    chooseDiagram(2, true);
    EXPECT_TRUE(drawnNear(capture("portal-displacement-and-moment.png"), pixelOf(restPoint)));
    ASSERT_TRUE(pressDialogItem(diagramScalePanel, 5));
    pumpFor(50);
    EXPECT_EQ(showUndeformedShape, 1);
    sendMessage(diagramScalePanel, msgCommand, itemCancel, 0);
    pumpFor(50);
}

// The view is fitted to the members with a twentieth of its side left at each edge, while
// the moment ordinates stand out from them by 15 % of the span and the sway by 10 %: both
// are drawn whole inside the view at their automatic scales (they once ran past its edges).
TEST_F(FrameDiagramView, TheMomentDiagramAndTheDeformedShapeAtTheirAutomaticScaleLieInsideTheView) {
    fitViewToModel();
    redrawGraphicView(0, true, true);
    pumpFor(50);
    chooseDiagram(2, false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(lineElementCount, 3);
    Picture moment = capture("portal-moment-diagram-inside-the-view.png");
    std::array<double, 6> moments = portalEndMoments();
    double largest = 0.0;
    for (double m : moments) largest = std::max(largest, std::fabs(m));
    const double scale = -0.15 * span / largest;
    for (int32_t e = 0; e < 3; ++e)
        for (int end = 0; end < 2; ++end) {
            double axes[3][3], L;
            computeLineElementGeometry(numberedLineElements[e], axes, &L);
            double x = end ? L : 0.0, value = moments[2 * e + end], p[3];
            ASSERT_NEAR(computeMemberDiagramValue(e, 2, x, end == 0), value, 1e-5 * largest) << e << " " << end;
            const double* a = numberedLineElements[e]->nodes[0]->coordinates;
            for (int i = 0; i < 3; ++i) p[i] = a[i] + axes[0][i] * x + axes[1][i] * value * scale;
            Pixel tip = pixelOf(p);
            EXPECT_TRUE(inside(moment, tip)) << "member " << e << " end " << end << " at " << tip.x << ", " << tip.y;
            EXPECT_TRUE(moment.near(tip.x, tip.y, 1, rgbColor(255, 0, 0))) << e << " " << end;
        }
    for (int32_t n = 0; n < modelTables.nodeCount; ++n)
        EXPECT_TRUE(inside(moment, pixelOf(modelTables.nodeTable[n]->coordinates))) << "node " << n;

    // The deformed shape: the beam's ends carried by the sway at the automatic scale,
    // which draws the largest displacement at a tenth of the span.
    chooseDiagram(4, false);
    ASSERT_EQ(diagramDisplayOrder.latestCategory, diagramDisplacement);
    Picture shape = capture("portal-deformed-shape-inside-the-view.png");
    double sway = solvePortalBySlopeDeflection().sway, factor = deformedShapeScale();
    EXPECT_LE(factor * std::fabs(sway), 0.1 * span * (1 + 1e-9));
    EXPECT_GE(factor * std::fabs(sway), 0.09 * span);
    for (const Node* corner : {numberedLineElements[1]->nodes[0], numberedLineElements[1]->nodes[1]}) {
        double p[3] = {corner->coordinates[0] + sway * factor, corner->coordinates[1], 0.0};
        Pixel moved = pixelOf(p);
        EXPECT_TRUE(inside(shape, moved)) << moved.x << ", " << moved.y;
        EXPECT_TRUE(drawnNear(shape, moved)) << moved.x << ", " << moved.y;
    }
    for (int32_t e = 0; e < 3; ++e)
        for (int end = 0; end < 2; ++end) {
            Pixel drawn{lastDiagramEndPixel(e, 4, end, 0), lastDiagramEndPixel(e, 4, end, 1)};
            EXPECT_TRUE(inside(shape, drawn)) << e << " " << end << " at " << drawn.x << ", " << drawn.y;
        }
}

// "Redraw Diagram" after a change solves the model again and shows the diagrams it
// cleared: the push doubled, every end moment doubles, at the scale found before.
TEST_F(FrameDiagramView, RedrawDiagramSolvesTheChangedModelAgain) {
    chooseDiagram(2, false);
    std::array<double, 6> moments = portalEndMoments();
    double largest = 0.0;
    for (double m : moments) largest = std::max(largest, std::fabs(m));
    double scale = -0.15 * span / largest;
    chooseDiagram(13, false);   // Clear Diagram
    EXPECT_FALSE(isChecked(2));
    ASSERT_GT(attributeSetTables.loadSetCount, 0);
    attributeSetTables.loadSetTable[attributeSetTables.loadSetCount - 1]->values[0] = 2 * push;
    resetSolutionState(1);   // what a change of the loads does to the results
    ASSERT_FALSE(isSolutionAvailable());

    chooseDiagram(14, false);   // Redraw Diagram
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_TRUE(isChecked(2));
    for (double m : moments) EXPECT_TRUE(labelsHold(2 * m)) << m;
    for (int32_t e = 0; e < 3; ++e)
        for (int end = 0; end < 2; ++end) {
            Pixel p = ordinate(e, 2, end, scale);
            EXPECT_NEAR(lastDiagramEndPixel(e, 2, end, 0), p.x, 1) << e;
            EXPECT_NEAR(lastDiagramEndPixel(e, 2, end, 1), p.y, 1) << e;
        }
    capture("portal-moment-redrawn-after-a-change.png");
}

// With Auto Solve off, the Solve command stores the member results with the model:
// opened again, the moment diagram is drawn from them, and no run is made.
TEST_F(FrameDiagramView, AStoredRunShowsItsMomentDiagramWhenTheModelIsOpenedAgain) {
    ASSERT_TRUE(saveModelToPath(path.c_str()));
    modelFileState.modelModifiedFlag = 0;
    ASSERT_EQ(solveState.silentSolveFlag, 1) << "a linear line model solves itself in memory";
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    ASSERT_EQ(solveState.silentSolveFlag, 0);
    ASSERT_GT(storedLineElementBlockOffset(), 0);

    ASSERT_TRUE(openModelFile(path.c_str()));
    pumpFor(100);
    ASSERT_TRUE(isSolutionAvailable());
    ASSERT_FALSE(lineElementResults.allocated);
    ReportRecorder recorder;
    chooseDiagram(2, false);
    ASSERT_TRUE(lineElementResults.allocated);
    EXPECT_TRUE(recorder.texts(RecordedReport::progressText).empty()) << "a run was made";
    EXPECT_EQ(solveState.reuseDecomposedMatrix, 0) << "a quick run keeps its factor";
    ASSERT_EQ(lineElementCount, 3);
    for (double m : portalEndMoments()) EXPECT_TRUE(labelsHold(m)) << m;
    capture("portal-moment-from-stored-run.png");
}

TEST_F(FrameDiagramView, ReverseFlipsTheMomentSideAndTheTextFormatWritesDecimals) {
    chooseDiagram(2, false);
    int32_t y = lastDiagramEndPixel(1, 2, 0, 1);
    Pixel axis = pixelOf(numberedLineElements[1]->nodes[0]->coordinates);
    chooseSubmenuEntry(16, 0);   // Reverse, Diagram
    EXPECT_EQ(diagramSideSign.moment, 1);
    EXPECT_NEAR(lastDiagramEndPixel(1, 2, 0, 1) - axis.y, axis.y - y, 1) << "the beam's diagram on the other side";
    chooseSubmenuEntry(16, 0);
    EXPECT_EQ(diagramSideSign.moment, -1);

    chooseSubmenuEntry(17, 2);   // Diagram Text Format, 0.000
    EXPECT_EQ(contourNumberFormat, 3);
    char text[32];
    formatContourNumber(-1.23456, text);
    EXPECT_STREQ(text, "-1.235");
    contourNumberFormat = 7;
    formatContourNumber(1234.5, text);
    EXPECT_STREQ(text, "1.23E+03");
    contourNumberFormat = 0;

    // A model opened starts with the sides as they were, whatever the last one showed.
    chooseSubmenuEntry(16, 0);
    ASSERT_EQ(diagramSideSign.moment, 1);
    ASSERT_TRUE(saveModelToPath(path.c_str()));
    modelFileState.modelModifiedFlag = 0;
    ASSERT_TRUE(openModelFile(path.c_str()));
    pumpFor(100);
    EXPECT_EQ(diagramSideSign.moment, -1);
    chooseDiagram(2, false);
    EXPECT_NEAR(lastDiagramEndPixel(1, 2, 0, 1), y, 1);
}

TEST_F(FrameDiagramView, TheAreaFilledStyleDarkensTheBackgroundInsideTheDiagram) {
    chooseDiagram(2, false);
    Picture lines = capture("portal-moment-lines.png");
    diagramDisplayOptions.areaFilled = 1;
    chooseDiagram(2, false);
    Picture filled = capture("portal-moment-area-filled.png");
    diagramDisplayOptions.areaFilled = 0;
    // Inside each member's area near its end of largest moment: a third of the way
    // from the axis to the diagram tip.
    double largest = 0.0;
    for (int32_t e = 0; e < 3; ++e)
        for (int end = 0; end < 2; ++end) largest = std::max(largest, std::fabs(computeMemberDiagramValue(e, 2, end ? 3.0 : 0.0, end == 0)));
    double scale = -0.15 * span / largest;
    int32_t checked = 0;
    for (int32_t e = 0; e < 3; ++e) {
        double axes[3][3], L;
        computeLineElementGeometry(numberedLineElements[e], axes, &L);
        int end = std::fabs(computeMemberDiagramValue(e, 2, L, false)) > std::fabs(computeMemberDiagramValue(e, 2, 0.0, true));
        double x = end ? 0.9 * L : 0.1 * L, v = computeMemberDiagramValue(e, 2, x) / 3;
        const double* a = numberedLineElements[e]->nodes[0]->coordinates;
        double p[3];
        for (int i = 0; i < 3; ++i) p[i] = a[i] + axes[0][i] * x + axes[1][i] * v * scale;
        Pixel at = pixelOf(p);
        if (!inside(filled, at)) continue;
        ColorRef before = lines.at(at.x, at.y), after = filled.at(at.x, at.y);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ((int)((after >> (8 * c)) & 255), std::max(0, (int)((before >> (8 * c)) & 255) - 20))
                << e << " channel " << c << " at " << at.x << ", " << at.y;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// With Graphic > "Use OpenGL" on, the moment diagram is drawn into the OpenGL frame: its
// blue outline passes through the slope-deflection end moments at the automatic scale,
// and with the area filled a point a third of the way out from the axis is the grey fill
// at half cover over the white view (255 - 0.5 x 0.2 x 255), while the mirror point on the
// other side of the axis keeps the background.
TEST_F(FrameDiagramView, InTheOpenGlViewTheMomentDiagramIsDrawnAtItsOrdinatesAndFilled) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(isOpenGlDrawing()) << "OpenGL drawing is not available here";
    chooseDiagram(2, false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    Picture lines = capture("portal-moment-diagram-opengl.png");
    std::array<double, 6> moments = portalEndMoments();
    double largest = 0.0;
    for (double m : moments) largest = std::max(largest, std::fabs(m));
    const double scale = -0.15 * span / largest;
    const ColorRef blue = rgbColor(0, 0, 255);
    int32_t seen = 0;
    for (int32_t e = 0; e < 3; ++e)
        for (int end = 0; end < 2; ++end) {
            EXPECT_NEAR(computeMemberDiagramValue(e, 2, end ? (e == 1 ? span : height) : 0.0, end == 0),
                        moments[(size_t)(2 * e + end)], 1e-5 * largest) << "the columns shorten a little";
            Pixel p = ordinate(e, 2, end, scale);
            if (!inside(lines, p)) continue;
            EXPECT_TRUE(lines.near(p.x, p.y, 2, blue)) << e << " " << end << " at " << p.x << ", " << p.y;
            ++seen;
        }
    EXPECT_GT(seen, 0);

    diagramDisplayOptions.areaFilled = 1;
    chooseDiagram(2, false);
    Picture filled = capture("portal-moment-area-filled-opengl.png");
    diagramDisplayOptions.areaFilled = 0;
    int32_t width = 0, height = 0;
    getDcSize(ViewCanvas.dc, &width, &height);
    const ColorRef background = filled.at(width - 3, height - 3);
    EXPECT_EQ(background, rgbColor(255, 255, 255));
    int32_t checked = 0;
    for (int32_t e = 0; e < 3; ++e) {
        double axes[3][3], L;
        computeLineElementGeometry(numberedLineElements[e], axes, &L);
        const double m0 = moments[(size_t)(2 * e)], m1 = moments[(size_t)(2 * e + 1)];
        // Near the end of larger moment, where the moment (linear along the member) is away from zero.
        const bool far = std::fabs(m1) > std::fabs(m0);
        const double x = far ? 0.9 * L : 0.1 * L, v = m0 + (m1 - m0) * x / L;
        const double* a = numberedLineElements[e]->nodes[0]->coordinates;
        double in[3], out[3];
        for (int i = 0; i < 3; ++i) {
            in[i] = a[i] + axes[0][i] * x + axes[1][i] * v / 3 * scale;
            out[i] = a[i] + axes[0][i] * x - axes[1][i] * v / 3 * scale;
        }
        Pixel pin = pixelOf(in), pout = pixelOf(out);
        if (!inside(filled, pin) || !inside(filled, pout)) continue;
        const ColorRef c = filled.at(pin.x, pin.y);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR((int)((c >> (8 * k)) & 255), 230, 2) << e << " channel " << k;
        EXPECT_EQ(filled.at(pout.x, pout.y), background) << e;
        ++checked;
    }
    EXPECT_GT(checked, 0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
}

// The deformed shape drawn in the ordinary view and then in the OpenGL view: in both the
// beam's ends stand carried by the sway (slope-deflection) at the automatic scale, and at
// quarter points along every member the OpenGL line is blue within 2 pixels of where the
// ordinary one is (the OpenGL frame once covered the line drawn under it).
TEST_F(FrameDiagramView, InTheOpenGlViewTheDeformedShapeStandsWhereTheOrdinaryViewDrawsIt) {
    chooseDiagram(4, false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(diagramDisplayOrder.latestCategory, diagramDisplacement);
    const double sway = solvePortalBySlopeDeflection().sway, factor = deformedShapeScale();
    ASSERT_GT(factor, 0.0);
    // The beam's ends carried by the sway, then quarter points along every member.
    std::vector<std::array<double, 3>> samples;
    for (const Node* corner : {numberedLineElements[1]->nodes[0], numberedLineElements[1]->nodes[1]})
        samples.push_back({corner->coordinates[0] + sway * factor, corner->coordinates[1], 0.0});
    for (int32_t e = 0; e < 3; ++e) {
        double axes[3][3], L;
        ASSERT_TRUE(computeLineElementGeometry(numberedLineElements[e], axes, &L));
        for (double share : {0.25, 0.5, 0.75}) {
            double v[3], value;
            ASSERT_TRUE(computeMemberDeflection(e, share * L, v, &value));
            const double* a = numberedLineElements[e]->nodes[0]->coordinates;
            std::array<double, 3> p;
            for (int i = 0; i < 3; ++i) p[(size_t)i] = a[i] + axes[0][i] * share * L + v[i] * factor;
            samples.push_back(p);
        }
    }
    auto pixels = [&] {
        std::vector<Pixel> out;
        for (const auto& p : samples) out.push_back(pixelOf(p.data()));
        return out;
    };
    Picture ordinary = capture("portal-deformed-shape-ordinary.png");
    const std::vector<Pixel> onOrdinary = pixels();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(isOpenGlDrawing()) << "OpenGL drawing is not available here";
    chooseDiagram(4, false);
    ASSERT_EQ(diagramDisplayOrder.latestCategory, diagramDisplacement);
    EXPECT_EQ(deformedShapeScale(), factor);
    Picture gl = capture("portal-deformed-shape-opengl.png");
    const std::vector<Pixel> onGl = pixels();
    // The line's blue, as either picture draws it.
    auto blueNear = [](const Picture& picture, Pixel p) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                uint16_t r, g, b;
                splitColorRef(picture.at(p.x + dx, p.y + dy), &r, &g, &b);
                if (b >= 128 && r < 100 && g < 100) return true;
            }
        return false;
    };
    int32_t compared = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const Pixel o = onOrdinary[i], g = onGl[i];
        if (!inside(ordinary, o) || !inside(gl, g)) continue;
        EXPECT_TRUE(blueNear(ordinary, o)) << i << " at " << o.x << ", " << o.y;
        EXPECT_TRUE(blueNear(gl, g)) << i << " at " << g.x << ", " << g.y;
        ++compared;
    }
    EXPECT_GE(compared, 6);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
}

TEST_F(FrameDiagramView, TheReactionDiagramShowsArrowsWithTheSupportReactions) {
    chooseDiagram(3, false);
    EXPECT_TRUE(isChecked(3));
    Picture picture = capture("portal-reactions.png");
    // Fixed bases: two forces and a moment each, balancing the push.
    double horizontal = 0.0;
    int32_t reactionLabels = 0;
    for (int32_t k = 0; k < diagramValueLabelCount; ++k)
        if (diagramValueLabels[k].category == diagramReaction) ++reactionLabels;
    EXPECT_EQ(reactionLabels, 6);
    for (int32_t i = 0; i < numberedNodeCount; ++i) {
        const Node* n = numberedNodes[i];
        if (!n->boundarySet) continue;
        const double* r = nodalReactionsOf(i);
        horizontal += r[0];
        for (int c = 0; c < 3; ++c) EXPECT_TRUE(labelsHold(r[c])) << i << " " << c;
        // The vertical arrow stands below or above the node, ending at it.
        Pixel at = pixelOf(n->coordinates);
        Pixel tail{at.x, at.y + (r[1] >= 0 ? 40 : -40)};
        if (inside(picture, tail)) {
            EXPECT_TRUE(drawnNear(picture, Pixel{at.x, (at.y + tail.y) / 2})) << i;
        }
    }
    EXPECT_NEAR(horizontal, -push, 1e-9 * push);
}

// With "Use OpenGL" on, the reaction arrows stand at the fixed bases as in the ordinary view,
// not covered by the frame read back over the view.
TEST_F(FrameDiagramView, InTheOpenGlViewTheReactionArrowsStandAtTheSupports) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(30);
    ASSERT_TRUE(isOpenGlDrawing()) << "OpenGL drawing is not available here";
    chooseDiagram(3, false);
    ASSERT_TRUE(isChecked(3));
    Picture picture = capture("portal-reactions-opengl.png");
    int32_t arrows = 0;
    for (int32_t i = 0; i < numberedNodeCount; ++i) {
        const Node* n = numberedNodes[i];
        if (!n->boundarySet) continue;
        const double* r = nodalReactionsOf(i);
        Pixel at = pixelOf(n->coordinates);
        // The horizontal arrow: clear of the column, which the vertical one may run along.
        Pixel middle{at.x + (r[0] >= 0 ? -20 : 20), at.y};
        ASSERT_TRUE(inside(picture, middle));
        EXPECT_TRUE(drawnNear(picture, middle)) << i;
        ++arrows;
    }
    EXPECT_EQ(arrows, 2);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
}

// The "Diagram Display Options..." item: its dialog answered as it opens.
struct OptionsAnswer {
    std::vector<int16_t> clicks;   // items clicked in turn, the last ends the dialog
    uint16_t shown = 0;
    bool valueRadiosEnabled = true;   // as the dialog opened
};
OptionsAnswer optionsAnswer;

void answerDisplayOptions(WindowRef dialog, uint16_t number) {
    optionsAnswer.shown = number;
    optionsAnswer.valueRadiosEnabled = isWindowEnabled(getDialogItem(dialog, 9));
    for (int16_t item : optionsAnswer.clicks) clickDialogButton(getDialogItem(dialog, item));
}

TEST_F(FrameDiagramView, TheDisplayOptionsDialogSwitchesToTheAreaFilledStyleAndCancelKeepsTheOptions) {
    chooseDiagram(2, false);
    Picture lines = capture("portal-moment-before-options.png");
    DiagramDisplayOptions before = diagramDisplayOptions;
    ASSERT_EQ(before.areaFilled, 0);
    setModalDialogObserver(answerDisplayOptions);
    optionsAnswer = OptionsAnswer{{6, itemOk}};   // "Area filled diagram", O.K.
    chooseDiagram(24, false);
    EXPECT_EQ(optionsAnswer.shown, 316);
    EXPECT_EQ(diagramDisplayOptions.areaFilled, 1);
    pumpFor(150);
    Picture filled = capture("portal-moment-filled-by-options.png");
    // A third of the way out at the beam's first end lies inside the filled area.
    double axes[3][3], L;
    computeLineElementGeometry(numberedLineElements[1], axes, &L);
    double largest = 0.0;
    for (int32_t e = 0; e < 3; ++e)
        for (int end = 0; end < 2; ++end) largest = std::max(largest, std::fabs(computeMemberDiagramValue(e, 2, end ? 3.0 : 0.0, end == 0)));
    double scale = -0.15 * span / largest, x = 0.05 * L, v = computeMemberDiagramValue(1, 2, x) / 3;
    const double* a = numberedLineElements[1]->nodes[0]->coordinates;
    double p[3];
    for (int i = 0; i < 3; ++i) p[i] = a[i] + axes[0][i] * x + axes[1][i] * v * scale;
    Pixel inside = pixelOf(p);
    ColorRef was = lines.at(inside.x, inside.y), now = filled.at(inside.x, inside.y);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ((int)((now >> (8 * c)) & 255), std::max(0, (int)((was >> (8 * c)) & 255) - 20)) << c;

    EXPECT_TRUE(optionsAnswer.valueRadiosEnabled);
    // Without values the choice of values is greyed out; Cancel brings every option back.
    diagramDisplayOptions.showDiagramValues = 0;
    optionsAnswer = OptionsAnswer{{7, 14, 15, itemCancel}};
    chooseDiagram(24, false);
    EXPECT_FALSE(optionsAnswer.valueRadiosEnabled);
    EXPECT_EQ(diagramDisplayOptions.showDiagramValues, 0);
    EXPECT_EQ(diagramDisplayOptions.ignoreLocalVariation, before.ignoreLocalVariation);
    EXPECT_EQ(diagramDisplayOptions.areaFilled, 1);
    setModalDialogObserver(nullptr);
    diagramDisplayOptions = before;
}

TEST_F(FrameDiagramView, ShiftNumLockAndCapsLockShowAndHideTheDiagramValues) {
    chooseDiagram(2, false);
    ASSERT_TRUE(anyDiagramShown());
    diagramDisplayOptions.showDiagramValues = 1;
    redrawGraphicView(-1, true, true);
    pumpFor(50);
    Picture withValues = capture("portal-moment-values.png");
    activateWindowForInput(currentViewWindow);
    setFocusWindow(currentViewWindow);
    struct Step {
        uint16_t key;
        uint8_t shown;
    };
    // Shift and Num Lock turn the values over, Caps Lock turns them on.
    for (const Step& step : {Step{vkShift, 0}, Step{vkShift, 1}, Step{vkNumLock, 0}, Step{vkCapsLock, 1},
                             Step{vkCapsLock, 1}, Step{vkNumLock, 0}}) {
        simulateKey(step.key);
        pumpFor(60);
        EXPECT_EQ(diagramDisplayOptions.showDiagramValues, step.shown) << step.key;
    }
    // Without their values the diagrams are drawn as before, less the labels.
    Picture without = capture("portal-moment-no-values.png");
    EXPECT_GT(withValues.pixelsFarFrom(without, rgbColor(255, 255, 255)), 0);
    EXPECT_EQ(without.pixelsFarFrom(withValues, rgbColor(255, 255, 255)), 0);
}

TEST_F(FrameDiagramView, OnlyTheSelectedMemberShowsItsDiagramAndMayFixTheScale) {
    chooseDiagram(2, false);
    double middle[3] = {span / 2, height, 0.0};
    Pixel m = pixelOf(middle);
    clickInView(m.x, m.y);
    int32_t beamEnd = lastDiagramEndPixel(1, 2, 0, 1);
    DiagramDisplayOptions before = diagramDisplayOptions;
    setModalDialogObserver(answerDisplayOptions);
    optionsAnswer = OptionsAnswer{{15, itemOk}};   // "Show the diagrams on the selected members only"
    chooseDiagram(24, false);
    pumpFor(150);
    EXPECT_EQ(diagramDisplayOptions.selectedMembersOnly, 1);
    EXPECT_EQ(lastDiagramEndPixel(0, 2, 1, 1), -1) << "the columns show nothing";
    EXPECT_EQ(lastDiagramEndPixel(2, 2, 1, 1), -1);
    EXPECT_EQ(lastDiagramEndPixel(1, 2, 0, 1), beamEnd) << "the scale still fits every member";
    capture("portal-moment-selected-beam-only.png");

    // Scaled from the beam alone, its larger end moment stands 15 % of the span off.
    optionsAnswer = OptionsAnswer{{11, itemOk}};   // "Determine the optimum for selected members only"
    chooseDiagram(24, false);
    setModalDialogObserver(nullptr);
    pumpFor(150);
    double start = std::fabs(computeMemberDiagramValue(1, 2, 0.0)), end = std::fabs(computeMemberDiagramValue(1, 2, span, false));
    int larger = end > start ? 1 : 0;
    const double* corner = numberedLineElements[1]->nodes[larger]->coordinates;
    Pixel axis = pixelOf(corner);
    EXPECT_NEAR(std::abs(lastDiagramEndPixel(1, 2, larger, 1) - axis.y), 0.15 * span * ViewState.mainScale, 1.5);
    diagramDisplayOptions = before;
}

// With the diagrams on the selected members only, a pick in the view alone brings the
// picked member's diagram and takes the unpicked members' away: no redraw is asked for.
TEST_F(FrameDiagramView, APickOfAMemberRedrawsTheDiagramsOnTheSelectedMembers) {
    chooseDiagram(2, false);
    double beamMiddle[3] = {span / 2, height, 0.0}, columnMiddle[3] = {0.0, height / 2, 0.0};
    Pixel beam = pixelOf(beamMiddle), column = pixelOf(columnMiddle);
    clickInView(beam.x, beam.y);
    DiagramDisplayOptions before = diagramDisplayOptions;
    setModalDialogObserver(answerDisplayOptions);
    optionsAnswer = OptionsAnswer{{15, itemOk}};   // "Show the diagrams on the selected members only"
    chooseDiagram(24, false);
    setModalDialogObserver(nullptr);
    pumpFor(150);
    ASSERT_EQ(diagramDisplayOptions.selectedMembersOnly, 1);
    ASSERT_NE(lastDiagramEndPixel(1, 2, 0, 1), -1);
    struct Step {
        const char* name;
        Pixel click;
        uint32_t modifiers;
        bool leftColumn, beam;
    } steps[] = {{"the left column picked", column, 0, true, false},
                 {"the beam added with Shift", beam, simulatedShift, true, true},
                 {"the column taken off with Shift", column, simulatedShift, false, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        clickInView(step.click.x, step.click.y, step.modifiers);
        pumpFor(80);
        EXPECT_EQ(lastDiagramEndPixel(0, 2, 1, 1) != -1, step.leftColumn);
        EXPECT_EQ(lastDiagramEndPixel(1, 2, 0, 1) != -1, step.beam);
        EXPECT_EQ(lastDiagramEndPixel(2, 2, 1, 1), -1);
    }
    capture("portal-moment-picked-members-follow.png");
    diagramDisplayOptions = before;
}

// With "Show the diagrams on the selected members only" on and no member picked, the
// standard edition shows no diagram; the greenhouse edition shows every member's, until a
// member is picked again.
TEST_F(FrameDiagramView, InTheGreenhouseEditionNoSelectedMemberShowsEveryMembersDiagram) {
    constexpr int32_t redrawItem = 14;
    chooseDiagram(2, false);
    double middle[3] = {span / 2, height, 0.0}, away[3] = {span / 2, height / 2, 0.0};
    Pixel m = pixelOf(middle), empty = pixelOf(away);
    clickInView(m.x, m.y);
    DiagramDisplayOptions before = diagramDisplayOptions;
    setModalDialogObserver(answerDisplayOptions);
    optionsAnswer = OptionsAnswer{{15, itemOk}};   // "Show the diagrams on the selected members only"
    chooseDiagram(24, false);
    setModalDialogObserver(nullptr);
    pumpFor(150);
    ASSERT_EQ(diagramDisplayOptions.selectedMembersOnly, 1);
    struct Restore {
        ProductVariant variant = productVariant;
        ~Restore() { productVariant = variant, diagramDisplayOrder.noMemberSelected = 0; }
    } restore;
    struct Step {
        const char* name;
        ProductVariant variant;
        Pixel click;
        bool columns, beam;
    } steps[] = {{"standard, nothing picked", variantStandard, empty, false, false},
                 {"greenhouse, nothing picked", variantGreenhouse, empty, true, true},
                 {"greenhouse, the beam picked", variantGreenhouse, m, false, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        productVariant = step.variant;
        clickInView(step.click.x, step.click.y);
        chooseDiagram(redrawItem, false);
        EXPECT_EQ(diagramDisplayOrder.noMemberSelected, step.columns && step.beam ? 1 : 0);
        EXPECT_EQ(lastDiagramEndPixel(0, 2, 1, 1) != -1, step.columns);
        EXPECT_EQ(lastDiagramEndPixel(2, 2, 1, 1) != -1, step.columns);
        EXPECT_EQ(lastDiagramEndPixel(1, 2, 0, 1) != -1, step.beam);
    }
    capture("portal-moment-greenhouse-beam-picked.png");
    diagramDisplayOptions = before;
}

// In the greenhouse edition's frame diagram window, of two members' labels at one node
// only the larger is written when they lie within half of it. At B the column's top and
// the beam's start carry the same moment (the joint's end moments balance), so one of the
// two goes; at C too, where the right column, turned to the side of the others, shows
// its end moment with the opposite sign. Outside that window, or in the standard edition,
// every member keeps its label. The window itself is a stand-in here: only its being
// open counts.
TEST_F(FrameDiagramView, TheGreenhouseFrameDiagramWindowWritesOneLabelWhereTwoMembersAgreeAtANode) {
    const std::array<double, 6> moments = portalEndMoments();
    ASSERT_NEAR(moments[1], moments[2], 1e-9 * std::fabs(moments[1])) << "the moments balance at B";
    ASSERT_NEAR(moments[3], -moments[5], 1e-9 * std::fabs(moments[3])) << "and at C";
    // The shown labels with the value standing at the node at x.
    auto shownAt = [](double x, double value) {
        int found = 0;
        for (int32_t k = 0; k < diagramValueLabelCount; ++k) {
            const DiagramValueLabel& label = diagramValueLabels[k];
            if (!label.shown || label.element < 0) continue;
            const Element* member = numberedLineElements[label.element];
            const Node* node = label.position < 0.0001 ? member->nodes[0] : label.position > 0.999 ? member->nodes[1] : nullptr;
            if (node && node->coordinates[0] == x && node->coordinates[1] == height &&
                std::fabs(label.value - value) <= 1e-5 * std::fabs(value))
                ++found;
        }
        return found;
    };
    struct Restore {
        ProductVariant variant = productVariant;
        ~Restore() {
            productVariant = variant;
            if (frameDiagram.window) destroyWindow(frameDiagram.window);
            frameDiagram.window = nullptr;
        }
    } restore;
    struct Step {
        const char* name;
        ProductVariant variant;
        bool windowOpen;
        int atB;
    } steps[] = {{"standard edition", variantStandard, false, 2},
                 {"greenhouse, no frame diagram window", variantGreenhouse, false, 2},
                 {"greenhouse frame diagram window", variantGreenhouse, true, 1},
                 {"the standard edition with it open", variantStandard, true, 2}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        productVariant = step.variant;
        if (step.windowOpen && !frameDiagram.window)
            frameDiagram.window = createWindow("AuxWindow", "Frame Diagram", windowStyleOverlapped, 0, 0, 200, 200, nullptr, nullptr);
        if (step.windowOpen) {
            ASSERT_NE(frameDiagram.window, nullptr);
        }
        chooseDiagram(2, false);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(shownAt(0.0, moments[1]), step.atB);
        EXPECT_EQ(shownAt(span, moments[3]), step.atB);
        EXPECT_EQ(shownAt(span, moments[5]), 0);
    }
    capture("portal-moment-greenhouse-window-labels.png");
}

// "Diagram Window" opens the frame diagram window once: its own view turned by a drag
// while the main view stays, the deformed pass putting every node back bit for bit, and
// the display switches and the tool it overrides put back when it closes.
TEST_F(FrameDiagramView, TheDiagramWindowOpensOnceTurnsItsOwnViewAndPutsEverythingBack) {
    constexpr int32_t diagramWindowItem = 15;
    chooseDiagram(2, false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const DiagramDisplayOptions before = diagramDisplayOptions;
    const int16_t tool = toolState[wordCurrentTool];
    const ViewStateRecord mainView = ViewState;
    MultiStepOptions.instantUpdate = 0;
    modelTables.elementTable[1]->index = 7;
    chooseDiagram(diagramWindowItem, false);
    ASSERT_NE(frameDiagram.window, nullptr);
    WindowRef w = frameDiagram.window;
    EXPECT_EQ(MultiStepOptions.instantUpdate, 1) << "the step browser follows the window's diagrams";
    for (int32_t e = 0; e < modelTables.elementCount; ++e) EXPECT_EQ(modelTables.elementTable[e]->index, e);
    const auto picture = [] {
        std::vector<ColorRef> p;
        const PixelRect& r = frameDiagram.contentRect;
        for (int32_t y = 0; y < r.bottom - r.top; y += 2)
            for (int32_t x = 0; x < r.right - r.left; x += 2) p.push_back(getPixelColor(frameDiagram.image.dc, x, y));
        return p;
    };
    const auto inked = [](const std::vector<ColorRef>& p) {
        return std::count_if(p.begin(), p.end(), [](ColorRef c) { return c != rgbColor(255, 255, 255); });
    };
    const std::vector<ColorRef> straight = picture();
    EXPECT_GT(inked(straight), 20) << "the members and their diagram";
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    EXPECT_EQ(diagramDisplayOptions.showDiagramValues, 1);
    EXPECT_EQ(diagramDisplayOptions.minMaxValuesOnly, 1);
    EXPECT_EQ(diagramDisplayOptions.extra.showValueAtCursor, 0);
    saveScreenshot(w, "frame-diagram-window");
    chooseDiagram(diagramWindowItem, false);
    EXPECT_EQ(frameDiagram.window, w) << "a second choice raises the same window";

    // A left drag turns the window's view; the main view keeps its own.
    const PixelRect r = frameDiagram.contentRect;
    const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    ASSERT_TRUE(simulateMousePress(w, cx, cy));
    for (int32_t step = 1; step <= 6; ++step) {
        ASSERT_TRUE(simulateMouseMove(w, cx + 10 * step, cy, simulatedLeft));
        pumpFor(20);
    }
    ASSERT_TRUE(simulateMouseRelease(w, cx + 60, cy));
    ASSERT_TRUE(pumpUntil([] { return frameDiagram.orientation[0][0] < 0.999; }, 3000));
    EXPECT_NE(picture(), straight);
    EXPECT_EQ(std::memcmp(ViewState.orientation, mainView.orientation, sizeof mainView.orientation), 0);
    EXPECT_EQ(std::memcmp(ViewState.panOffset, mainView.panOffset, sizeof mainView.panOffset), 0);
    EXPECT_EQ(ViewState.mainScale, mainView.mainScale);
    saveScreenshot(w, "frame-diagram-window-turned");
    ASSERT_TRUE(clickFrameToolButton(fdResetButton));
    ASSERT_TRUE(pumpUntil([] { return frameDiagram.orientation[0][0] == 1.0; }, 3000));
    EXPECT_EQ(picture(), straight) << "the reset view draws as it opened";

    // The deformed pass draws the members' diagrams displaced and puts the nodes back.
    // Shown displacements of every node, as a mode shape gives them.
    std::vector<double> dofs((size_t)modelTables.nodeCount * 6, 0.05);
    takeDofVectorDisplacements(dofs.data(), (int32_t)dofs.size(), 1.0);
    double largest = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        double u[3];
        getNodeDisplacement(i, u);
        largest = std::max(largest, std::fabs(u[0]) + std::fabs(u[1]));
    }
    ASSERT_GT(largest, 0) << "the push moves the portal";
    std::vector<double> coordinates;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        coordinates.insert(coordinates.end(), modelTables.nodeTable[i]->coordinates,
                           modelTables.nodeTable[i]->coordinates + 3);
    redrawFrameDiagramWindow();
    const std::vector<ColorRef> undeformed = picture();
    const int16_t mode = DisplayMode;
    DisplayMode = displayDeformedShape;
    redrawFrameDiagramWindow();
    DisplayMode = mode;
    EXPECT_NE(picture(), undeformed) << "the diagrams drawn on the displaced members";
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        EXPECT_EQ(std::memcmp(modelTables.nodeTable[i]->coordinates, &coordinates[3 * (size_t)i], 3 * sizeof(double)), 0)
            << "node " << i;
    saveScreenshot(w, "frame-diagram-window-deformed");

    sendMessage(w, msgClose, 0, 0);
    pumpFor(50);
    EXPECT_EQ(frameDiagram.window, nullptr);
    EXPECT_EQ(toolState[wordCurrentTool], tool);
    const DiagramDisplayOptions& after = diagramDisplayOptions;
    EXPECT_EQ(after.showDiagramValues, before.showDiagramValues);
    EXPECT_EQ(after.minMaxValuesOnly, before.minMaxValuesOnly);
    EXPECT_EQ(after.selectedMembersOnly, before.selectedMembersOnly);
    EXPECT_EQ(after.areaFilled, before.areaFilled);
    EXPECT_EQ(after.extra.showValueAtCursor, before.extra.showValueAtCursor);
    EXPECT_EQ(after.extra.showForceSquare, before.extra.showForceSquare);
    EXPECT_EQ(MultiStepOptions.instantUpdate, 1) << "kept on after closing";
}

// The inked box of the window's picture, in image pixels; empty (left > right) when blank.
PixelRect inkedBoxOfFrameDiagram() {
    const PixelRect& r = frameDiagram.contentRect;
    PixelRect box{1 << 20, 1 << 20, -1, -1};
    for (int32_t y = 0; y < r.bottom - r.top; ++y)
        for (int32_t x = 0; x < r.right - r.left; ++x)
            if (getPixelColor(frameDiagram.image.dc, x, y) != rgbColor(255, 255, 255))
                box = PixelRect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    return box;
}

// The window's own projection of a model point as its unturned view shows it, in client pixels.
PixelPoint frameDiagramPixelOf(const double* p) {
    const FrameDiagramState& f = frameDiagram;
    const double s = f.baseScale * f.modelScale;
    return PixelPoint{(int32_t)((p[0] - f.modelCentre[0]) * s + f.screenCentre[0]) + f.contentRect.left,
                      (int32_t)(-(p[1] - f.modelCentre[1]) * s + f.screenCentre[1]) + f.contentRect.top};
}

// The window fits the portal and its moment diagram into its own picture: the main view's
// scale, meant for a larger picture, ran the frame out of it.
TEST_F(FrameDiagramView, TheDiagramWindowFitsThePortalAndItsDiagramIntoItsOwnPicture) {
    constexpr int32_t diagramWindowItem = 15;
    chooseDiagram(2, false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    // A main view zoomed in past the window's picture.
    for (int step = 0; step < 4; ++step) zoomInOneStep();
    pumpFor(50);
    chooseDiagram(diagramWindowItem, false);
    ASSERT_NE(frameDiagram.window, nullptr);
    saveScreenshot(frameDiagram.window, "frame-diagram-window-fitted");
    const PixelRect& r = frameDiagram.contentRect;
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    ASSERT_GT(w, 100);
    ASSERT_GT(h, 100);
    const PixelRect ink = inkedBoxOfFrameDiagram();
    ASSERT_LE(ink.left, ink.right) << "the window draws the portal";
    EXPECT_GT(ink.left, 0);
    EXPECT_GT(ink.top, 0);
    EXPECT_LT(ink.right, w - 1);
    EXPECT_LT(ink.bottom, h - 1) << "nothing runs out of the picture";
    EXPECT_TRUE(ink.right - ink.left >= w / 2 || ink.bottom - ink.top >= h / 2) << "the portal fills the picture";
    // The four corners of the portal stand inked where the window's view puts them, the
    // beam 1.5 times as long as a column.
    const double corners[4][3] = {{0, 0, 0}, {0, height, 0}, {span, height, 0}, {span, 0, 0}};
    PixelPoint at[4];
    for (int k = 0; k < 4; ++k) {
        at[k] = frameDiagramPixelOf(corners[k]);
        EXPECT_TRUE(at[k].x > r.left && at[k].x < r.right - 1 && at[k].y > r.top && at[k].y < r.bottom - 1) << k;
    }
    EXPECT_NEAR((double)(at[2].x - at[1].x) / (at[0].y - at[1].y), span / height, 0.02);
    sendMessage(frameDiagram.window, msgClose, 0, 0);
    pumpFor(50);
}

// With "Data probe" on, the pointer on a member of the window tips its number, the distance
// along it and the moment there (linear along the unloaded beam between its end moments by
// slope-deflection); off the members, or with the switch off, no tip, the window as it was.
TEST_F(FrameDiagramView, TheDiagramWindowTipsTheMomentOfTheMemberUnderThePointer) {
    constexpr int32_t diagramWindowItem = 15;
    chooseDiagram(2, false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    chooseDiagram(diagramWindowItem, false);
    ASSERT_NE(frameDiagram.window, nullptr);
    WindowRef w = frameDiagram.window;
    const auto surface = [w] {
        std::vector<ColorRef> pixels;
        DcRef dc = getWindowDc(w);
        const PixelRect& r = frameDiagram.contentRect;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) pixels.push_back(getPixelColor(dc, x, y));
        releaseDc(dc);
        return pixels;
    };
    pumpFor(50);
    const std::vector<ColorRef> before = surface();
    // The beam at a quarter of its span.
    const double quarter[3] = {span / 4, height, 0};
    const PixelPoint on = frameDiagramPixelOf(quarter);
    ASSERT_EQ(yieldSurfaceView().dataProbe, 0);
    EXPECT_FALSE(isCheckBoxChecked(w, fdDataProbe));
    ASSERT_TRUE(simulateMouseMove(w, on.x, on.y));
    pumpFor(100);
    EXPECT_EQ(frameDiagram.probeTip.window, nullptr) << "no tip while \"Data probe\" is off";
    EXPECT_TRUE(surface() == before);

    // The window's own check turns on the switch the plot windows share.
    ASSERT_TRUE(clickDialogItem(w, fdDataProbe));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 1; }, 3000));
    EXPECT_TRUE(isCheckBoxChecked(w, fdDataProbe));
    ASSERT_TRUE(simulateMouseMove(w, on.x + 1, on.y));
    ASSERT_TRUE(pumpUntil([] { return frameDiagram.probeTip.window != nullptr; }, 3000));
    const PlotProbeTip& tip = frameDiagram.probeTip;
    EXPECT_STREQ(tip.title, "Bending Moment Diagram");
    ASSERT_EQ(tip.lineCount, 3);
    EXPECT_STREQ(tip.lines[0], "Member 2") << "the beam, the second line element";
    double x = -1, value = 0;
    ASSERT_EQ(std::sscanf(tip.lines[1], "x = %lf", &x), 1) << tip.lines[1];
    ASSERT_EQ(std::sscanf(tip.lines[2], "Value = %lf", &value), 1) << tip.lines[2];
    const double pixel = 1.0 / (frameDiagram.baseScale * frameDiagram.modelScale);
    EXPECT_NEAR(x, span / 4, 2.5 * pixel);
    const std::array<double, 6> moments = portalEndMoments();
    const double expected = moments[2] + x / span * (moments[3] - moments[2]);
    EXPECT_NEAR(value, expected, 1e-4 * std::max(std::fabs(moments[2]), std::fabs(moments[3])));
    EXPECT_FALSE(surface() == before) << "the tip is drawn on the window";
    saveScreenshot(w, "frame-diagram-window-probe-tip");

    // Off the members the tip goes and the window is as it was, pixel for pixel.
    const double inside[3] = {span / 2, height / 2, 0};
    const PixelPoint off = frameDiagramPixelOf(inside);
    ASSERT_TRUE(simulateMouseMove(w, off.x, off.y));
    ASSERT_TRUE(pumpUntil([] { return frameDiagram.probeTip.window == nullptr; }, 3000));
    EXPECT_TRUE(surface() == before);

    // Back on the beam the tip shows again; the check clicked off takes it away at once.
    ASSERT_TRUE(simulateMouseMove(w, on.x, on.y));
    ASSERT_TRUE(pumpUntil([] { return frameDiagram.probeTip.window != nullptr; }, 3000));
    ASSERT_TRUE(clickDialogItem(w, fdDataProbe));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 0; }, 3000));
    EXPECT_EQ(frameDiagram.probeTip.window, nullptr);
    EXPECT_TRUE(surface() == before);
    EXPECT_FALSE(isCheckBoxChecked(w, fdDataProbe));
    ASSERT_TRUE(simulateMouseMove(w, on.x + 1, on.y));
    pumpFor(100);
    EXPECT_EQ(frameDiagram.probeTip.window, nullptr) << "the switch is off again";
    sendMessage(w, msgClose, 0, 0);
    pumpFor(50);
}

// The portal with its beam drawn as two curves meeting at mid-span, the beam's section a
// set of its own: curves AB, BM, MC and DC in that order.
class SplitBeamPortal : public FrameDiagramView {
protected:
    void writeModel() override {
        PropertySet* columns = startFrameModel(1e6 * I / (height * height));
        PropertySet* beam = createPropertySet(columns->elementType, 2);
        beam->materialModel = columns->materialModel;
        beam->choiceFlag = columns->choiceFlag;
        beam->parameters = columns->parameters;
        double at[5][3] = {{0, 0, 0}, {0, height, 0}, {span / 2, height, 0}, {span, height, 0}, {span, 0, 0}};
        Node* n[5];
        for (int k = 0; k < 5; ++k) n[k] = addNodeAt(at[k]);
        addMember(n[0], n[1], columns);
        addMember(n[1], n[2], beam);
        addMember(n[2], n[3], beam);
        addMember(n[4], n[3], columns);
        BoundarySet* feet = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) feet->dofFree[k] = k < 3 ? 0 : 1, feet->dofValue[k] = 0.0;
        n[0]->boundarySet = n[4]->boundarySet = feet;
        snprintf(modelFileName, sizeof modelFileName, "%s", "portal.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
    static std::string selectedCurves() {
        std::string out;
        for (int32_t c = 0; c < modelTables.curveCount; ++c) out += modelTables.curveTable[c]->selected ? '1' : '0';
        return out;
    }
};

// In the greenhouse edition the window opens on the first member alone, shown with the
// others dimmed; "<" and ">" step to the member before or after the selected run, a whole
// member at a time (both beam curves, one section), cyclically; hidden members leave no
// line; without "Extend selection" the steps are the plain number steps, one curve each.
TEST_F(SplitBeamPortal, TheGreenhouseDiagramWindowStepsWholeMembersAndShowsTheOthersDimmed) {
    constexpr int32_t diagramWindowItem = 15;
    struct Restore {
        ProductVariant variant = productVariant;
        ~Restore() { productVariant = variant; }
    } restore;
    productVariant = variantGreenhouse;
    chooseDiagram(2, false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(modelTables.curveCount, 4);
    for (int32_t c = 0; c < 4; ++c) modelTables.curveTable[c]->selected = 0;
    chooseDiagram(diagramWindowItem, false);
    ASSERT_NE(frameDiagram.window, nullptr);
    WindowRef w = frameDiagram.window;
    ASSERT_EQ(pickState.highlightKind, highlightCurves);
    EXPECT_EQ(frameDiagram.selectedMembersOnly, 1);
    EXPECT_EQ(frameDiagram.extendSelection, 1);
    EXPECT_EQ(frameDiagram.unselectedStyle, 2);
    EXPECT_EQ(selectedCurves(), "1000") << "the first member, the left column";
    // The right column, unselected, in the dimmed pen at its middle.
    const double rightColumn[3] = {span, height / 2, 0};
    const auto colourAt = [](const double* p) {
        const PixelPoint q = frameDiagramPixelOf(p);
        const PixelRect& r = frameDiagram.contentRect;
        return getPixelColor(frameDiagram.image.dc, q.x - r.left, q.y - r.top);
    };
    const ColorRef dimmed = colourAt(rightColumn);
    const int32_t red = (int32_t)(dimmed & 0xff), green = (int32_t)((dimmed >> 8) & 0xff), blue = (int32_t)((dimmed >> 16) & 0xff);
    EXPECT_TRUE(red == green && green == blue && red > 150 && red < 255) << std::hex << dimmed;
    // The picked column is no dimmed line: its filled diagram stands alone.
    const double leftColumn[3] = {0, height / 2, 0};
    EXPECT_NE(colourAt(leftColumn), dimmed);
    saveScreenshot(w, "frame-diagram-window-first-member");

    struct Press {
        int16_t button;
        const char* selected;
    } presses[] = {{fdNextButton, "0110"}, {fdNextButton, "0001"}, {fdNextButton, "1000"},
                   {fdPreviousButton, "0001"}, {fdPreviousButton, "0110"}};
    static std::string before;
    for (const Press& p : presses) {
        before = selectedCurves();
        ASSERT_TRUE(clickFrameToolButton(p.button));
        ASSERT_TRUE(pumpUntil([] { return selectedCurves() != before; }, 3000)) << p.selected;
        EXPECT_EQ(selectedCurves(), p.selected);
    }
    saveScreenshot(w, "frame-diagram-window-beam-selected");
    // "Hide": the unselected right column leaves no line.
    ASSERT_TRUE(clickDialogItem(w, fdHide));
    ASSERT_TRUE(pumpUntil([] { return frameDiagram.unselectedStyle == 0; }, 3000));
    EXPECT_EQ(colourAt(rightColumn), rgbColor(255, 255, 255));

    // The left column picked in the main view shows in the window at once: its filled
    // moment diagram, widest at the foot, beside it.
    const auto besideLeftFoot = [] {
        const double foot[3] = {0, height / 10, 0};
        const PixelPoint q = frameDiagramPixelOf(foot);
        const PixelRect& r = frameDiagram.contentRect;
        return getPixelColor(frameDiagram.image.dc, q.x - r.left - 5, q.y - r.top);
    };
    EXPECT_EQ(besideLeftFoot(), rgbColor(255, 255, 255)) << "the hidden column shows no diagram";
    const double leftColumnMiddle[3] = {0, height / 2, 0};
    const Pixel inView = pixelOf(leftColumnMiddle);
    clickInView(inView.x, inView.y);
    ASSERT_TRUE(pumpUntil([] { return selectedCurves() == "1000"; }, 3000)) << selectedCurves();
    EXPECT_NE(besideLeftFoot(), rgbColor(255, 255, 255)) << "its filled diagram stands in the window";
    saveScreenshot(w, "frame-diagram-window-picked-in-view");

    // Without "Extend selection" a step moves one curve: half the beam.
    ASSERT_TRUE(clickDialogItem(w, fdExtendSelection));
    ASSERT_TRUE(pumpUntil([] { return frameDiagram.extendSelection == 0; }, 3000));
    ASSERT_TRUE(clickFrameToolButton(fdNextButton));
    pumpFor(100);
    const std::string plain = selectedCurves();
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '1'), 1) << plain;
    sendMessage(w, msgClose, 0, 0);
    pumpFor(50);
}

// In the greenhouse edition a whole member is the run of curves of one property set,
// except over the load window, where a member is a straight run as in the other editions.
TEST_F(SplitBeamPortal, AMemberIsARunOfOnePropertySetExceptOverTheLoadWindow) {
    struct Restore {
        ProductVariant variant = productVariant;
        WindowRef panel = loadConditionPanel;
        uint8_t extend = frameDiagram.extendSelection;
        ~Restore() {
            productVariant = variant;
            if (loadConditionPanel && loadConditionPanel != panel) destroyWindow(loadConditionPanel);
            loadConditionPanel = panel;
            frameDiagram.extendSelection = extend;
        }
    } restore;
    productVariant = variantGreenhouse;
    chooseDiagram(2, false);
    ASSERT_EQ(modelTables.curveCount, 4);
    // The beam's right half takes the columns' set: it meets the right column squarely.
    Curve* rightHalf = modelTables.curveTable[2];
    PropertySet* columns = modelTables.curveTable[3]->lineElements[0]->propertySet;
    for (int32_t e = 0; e < rightHalf->lineElementCount; ++e) rightHalf->lineElements[e]->propertySet = columns;
    pickState.highlightKind = highlightCurves;
    frameDiagram.extendSelection = 1;
    struct Case {
        const char* name;
        bool loadWindow;
        const char* selected;
    } cases[] = {{"one set: the half and the right column", false, "0011"},
                 {"over the load window: the straight beam", true, "0110"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.loadWindow && !loadConditionPanel)
            loadConditionPanel = createWindow("AuxWindow", "Pressure State", windowStyleOverlapped, 0, 0, 100, 100, nullptr, nullptr);
        for (int32_t k = 0; k < 4; ++k) modelTables.curveTable[k]->selected = k == 2;
        keepFrameDiagramSelection();
        EXPECT_EQ(selectedCurves(), c.selected);
    }
}

// Over the greenhouse member diagrams a click in the view picks a whole member: the run
// of curves of one property set, except while the load window is open, where it is the
// straight run; a click beside every member picks nothing. "Clear Diagram" ends it: a
// click picks one curve again.
TEST_F(SplitBeamPortal, OverTheGreenhouseDiagramsAClickPicksAWholeMember) {
    constexpr int32_t clearDiagramItem = 13;
    struct Restore {
        ProductVariant variant = productVariant;
        WindowRef panel = loadConditionPanel;
        ~Restore() {
            productVariant = variant;
            if (loadConditionPanel && loadConditionPanel != panel) destroyWindow(loadConditionPanel);
            loadConditionPanel = panel;
        }
    } restore;
    productVariant = variantGreenhouse;
    chooseDiagram(2, false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(modelTables.curveCount, 4);
    const double leftHalf[3] = {span / 4, height, 0}, rightHalf[3] = {3 * span / 4, height, 0},
                 away[3] = {span / 2, height / 2, 0};
    const auto clickAt = [](const double* p) {
        const Pixel q = pixelOf(p);
        clickInView(q.x, q.y);
        pumpFor(80);
    };
    clickAt(leftHalf);
    EXPECT_EQ(selectedCurves(), "0110") << "both halves of the beam, one set";
    clickAt(away);
    EXPECT_EQ(selectedCurves(), "0000");
    // The beam's right half takes the columns' set: it meets the right column squarely.
    Curve* half = modelTables.curveTable[2];
    PropertySet* columns = modelTables.curveTable[3]->lineElements[0]->propertySet;
    for (int32_t e = 0; e < half->lineElementCount; ++e) half->lineElements[e]->propertySet = columns;
    clickAt(rightHalf);
    EXPECT_EQ(selectedCurves(), "0011") << "the half and the right column, one set";
    loadConditionPanel = createWindow("AuxWindow", "Load Condition", windowStyleOverlapped, 0, 0, 100, 100, nullptr, nullptr);
    clickAt(rightHalf);
    EXPECT_EQ(selectedCurves(), "0110") << "over the load window: the straight beam";
    capture("greenhouse-diagrams-whole-member-picked.png");
    destroyWindow(loadConditionPanel);
    loadConditionPanel = restore.panel;
    chooseDiagram(clearDiagramItem, false);
    clickAt(rightHalf);
    EXPECT_EQ(selectedCurves(), "0010") << "no diagrams: one curve";
}

// The window's two tool bars as the user meets them: it opens in rotate mode with the
// rotate button down; the pan button turns a left drag into a pan and says so; the view
// buttons take the main view's orientation and reset it; the member steps are greyed
// while "Selected members only" is off; every button names itself in a tip.
TEST_F(FrameDiagramView, TheDiagramWindowsToolBarsSwitchTheDragTurnTheViewAndGreyTheSteps) {
    constexpr int32_t diagramWindowItem = 15;
    chooseDiagram(2, false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    chooseDiagram(diagramWindowItem, false);
    ASSERT_NE(frameDiagram.window, nullptr);
    WindowRef w = frameDiagram.window;
    WindowRef viewBar = frameDiagram.toolBars[0], stepBar = frameDiagram.toolBars[1];
    ASSERT_NE(viewBar, nullptr);
    ASSERT_NE(stepBar, nullptr);
    EXPECT_TRUE(isWindowVisible(viewBar));
    EXPECT_TRUE(isWindowVisible(stepBar));
    EXPECT_EQ(getToolBarEntryCount(viewBar), 4);
    EXPECT_EQ(getToolBarEntryCount(stepBar), 2);
    std::set<std::string> tips;
    for (int16_t b = fdRotateButton; b <= fdNextButton; ++b) {
        char tip[128] = {};
        EXPECT_TRUE(requestToolTipText(b <= fdResetButton ? viewBar : stepBar, b, tip, sizeof tip)) << b;
        tips.insert(tip);
    }
    EXPECT_EQ(tips.size(), 6u) << "each button its own tip";
    const auto hint = [w] {
        char text[dialogTextCapacity] = {};
        getDialogItemText(w, fdMouseHint, text);
        return std::string(text);
    };
    EXPECT_TRUE(isToolBarButtonChecked(viewBar, fdRotateButton));
    EXPECT_FALSE(isToolBarButtonChecked(viewBar, fdPanButton));
    EXPECT_EQ(hint(), "Drag mouse to rotate the image");
    // The standard edition opens with "Selected members only" off: no steps.
    ASSERT_EQ(frameDiagram.selectedMembersOnly, 0);
    EXPECT_FALSE(isToolBarButtonEnabled(stepBar, fdPreviousButton));
    EXPECT_FALSE(isToolBarButtonEnabled(stepBar, fdNextButton));
    saveScreenshot(w, "frame-diagram-tool-bars");

    // Pan: a left drag moves the picture and leaves the orientation.
    ASSERT_TRUE(clickFrameToolButton(fdPanButton));
    ASSERT_TRUE(pumpUntil([] { return frameDiagram.rotateMode == 0; }, 3000));
    EXPECT_TRUE(isToolBarButtonChecked(viewBar, fdPanButton));
    EXPECT_FALSE(isToolBarButtonChecked(viewBar, fdRotateButton));
    EXPECT_EQ(hint(), "Drag mouse to pan the image");
    const PixelRect r = frameDiagram.contentRect;
    const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    static double centre[2];
    centre[0] = frameDiagram.screenCentre[0], centre[1] = frameDiagram.screenCentre[1];
    ASSERT_TRUE(simulateMousePress(w, cx, cy));
    for (int32_t step = 1; step <= 4; ++step) {
        ASSERT_TRUE(simulateMouseMove(w, cx + 5 * step, cy + 3 * step, simulatedLeft));
        pumpFor(20);
    }
    ASSERT_TRUE(simulateMouseRelease(w, cx + 20, cy + 12));
    ASSERT_TRUE(pumpUntil([] { return frameDiagram.screenCentre[1] == centre[1] + 12; }, 3000));
    EXPECT_EQ(frameDiagram.screenCentre[0], centre[0] + 20);
    EXPECT_EQ(frameDiagram.orientation[0][0], 1.0);
    EXPECT_EQ(frameDiagram.orientation[1][1], 1.0);

    // The main view's orientation, a quarter turn about y, taken over; then reset.
    const double turned[3][3] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
    std::memcpy(ViewState.orientation, turned, sizeof turned);
    ASSERT_TRUE(clickFrameToolButton(fdMainViewButton));
    ASSERT_TRUE(pumpUntil([] { return frameDiagram.orientation[0][0] == 0.0; }, 3000));
    EXPECT_EQ(std::memcmp(frameDiagram.orientation, turned, sizeof turned), 0);
    ASSERT_TRUE(clickFrameToolButton(fdResetButton));
    ASSERT_TRUE(pumpUntil([] { return frameDiagram.orientation[0][0] == 1.0; }, 3000));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(frameDiagram.orientation[i][j], i == j ? 1.0 : 0.0);

    // "Selected members only" brings the steps; off again greys them, the radio kept.
    ASSERT_TRUE(clickDialogItem(w, fdSelectedOnly));
    ASSERT_TRUE(pumpUntil([] { return frameDiagram.selectedMembersOnly == 1; }, 3000));
    EXPECT_TRUE(isToolBarButtonEnabled(stepBar, fdPreviousButton));
    EXPECT_TRUE(isToolBarButtonEnabled(stepBar, fdNextButton));
    ASSERT_TRUE(clickDialogItem(w, fdDimmedLines));
    ASSERT_TRUE(pumpUntil([] { return frameDiagram.unselectedStyle == 2; }, 3000));
    ASSERT_TRUE(clickDialogItem(w, fdSelectedOnly));
    ASSERT_TRUE(pumpUntil([] { return frameDiagram.selectedMembersOnly == 0; }, 3000));
    EXPECT_FALSE(isToolBarButtonEnabled(stepBar, fdNextButton));
    EXPECT_EQ(frameDiagram.unselectedStyle, 2);
    // A greyed step does nothing.
    std::string selection;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) selection += modelTables.curveTable[c]->selected ? '1' : '0';
    clickFrameToolButton(fdNextButton);
    pumpFor(100);
    std::string after;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) after += modelTables.curveTable[c]->selected ? '1' : '0';
    EXPECT_EQ(after, selection);

    // Closed in pan mode, it opens again turning.
    sendMessage(w, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return frameDiagram.window == nullptr; }, 3000));
    EXPECT_EQ(frameDiagram.toolBars[0], nullptr);
    frameDiagram.rotateMode = 0;
    chooseDiagram(diagramWindowItem, false);
    ASSERT_NE(frameDiagram.window, nullptr);
    EXPECT_EQ(frameDiagram.rotateMode, 1);
    EXPECT_TRUE(isToolBarButtonChecked(frameDiagram.toolBars[0], fdRotateButton));
    EXPECT_FALSE(isToolBarButtonChecked(frameDiagram.toolBars[0], fdPanButton));
    sendMessage(frameDiagram.window, msgClose, 0, 0);
    pumpFor(50);
}

// A command the Frame Diagram window gets while the pointer works in the main view (a key
// or a focus change there) is not acted on; the same choice clicked in the window is.
TEST_F(FrameDiagramView, TheDiagramWindowIgnoresACommandWhileThePointerIsOverTheMainView) {
    constexpr int32_t diagramWindowItem = 15;
    chooseDiagram(2, false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    chooseDiagram(diagramWindowItem, false);
    ASSERT_NE(frameDiagram.window, nullptr);
    WindowRef w = frameDiagram.window;
    ASSERT_EQ(frameDiagram.areaFilled, 0);
    PixelRect view;
    getClientRect(currentViewWindow, &view);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, view.right / 3, view.bottom / 2));
    ASSERT_TRUE(pumpUntil([] { return getQueuePointer(nullptr) == currentViewWindow; }, 3000));
    sendMessage(w, msgCommand, fdAreaFilled, 0);
    pumpFor(50);
    EXPECT_EQ(frameDiagram.areaFilled, 0) << "the pointer is over the main view";
    ASSERT_TRUE(clickDialogItem(w, fdAreaFilled));
    ASSERT_TRUE(pumpUntil([] { return frameDiagram.areaFilled == 1; }, 3000));
    sendMessage(w, msgClose, 0, 0);
    pumpFor(50);
}

TEST_F(FrameDiagramView, PlasticHingeTurnsTheHingeMarksOffAndOnWithItsCheckMark) {
    ASSERT_EQ(showPlasticHinges, 1);
    chooseDiagram(6, false);
    EXPECT_EQ(showPlasticHinges, 0);
    EXPECT_FALSE(isChecked(6));
    chooseDiagram(6, false);
    EXPECT_EQ(showPlasticHinges, 1);
    EXPECT_TRUE(isChecked(6));
}

std::string labelText(int32_t k) {
    char text[96];
    composeDiagramLabelText(k, text, sizeof text);
    return text;
}

TEST_F(FrameDiagramView, ElementDirectionAndSignMarksTurnTheDiagramOfThePickedMemberOnly) {
    chooseDiagram(2, false);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectCurve) << "members are picked while diagrams are shown";
    const double* b = numberedLineElements[1]->nodes[0]->coordinates;
    Pixel axis = pixelOf(b);
    int32_t beamEnd = lastDiagramEndPixel(1, 2, 0, 1), columnEnd = lastDiagramEndPixel(0, 2, 1, 0);
    double middle[3] = {span / 2, height, 0.0};
    Pixel m = pixelOf(middle);
    clickInView(m.x, m.y);
    Curve* beam = nullptr;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c]->lineElements[0] == numberedLineElements[1]) beam = modelTables.curveTable[c];
    ASSERT_NE(beam, nullptr);
    ASSERT_EQ(beam->selected, 1) << "the click picks the beam";

    chooseSubmenuEntry(16, 1);   // Reverse, Element Direction
    EXPECT_NEAR(lastDiagramEndPixel(1, 2, 0, 1) - axis.y, axis.y - beamEnd, 1) << "the beam's diagram on the other side";
    EXPECT_EQ(lastDiagramEndPixel(0, 2, 1, 0), columnEnd) << "the column keeps its side";
    capture("portal-moment-beam-reversed.png");

    // The sign mark writes the beam's values negated and leaves the columns' alone.
    int16_t format = contourNumberFormat;
    chooseSubmenuEntry(17, 2);   // Diagram Text Format, 0.000
    std::vector<std::pair<int32_t, std::string>> before;
    for (int32_t k = 0; k < diagramValueLabelCount; ++k) before.emplace_back(diagramValueLabels[k].element, labelText(k));
    chooseSubmenuEntry(16, 2);   // Reverse, Sign of Diagram Value
    ASSERT_EQ((size_t)diagramValueLabelCount, before.size());
    int32_t beamLabels = 0;
    for (int32_t k = 0; k < diagramValueLabelCount; ++k) {
        char negated[32];
        formatContourNumber(diagramValueLabels[k].element == 1 ? -diagramValueLabels[k].value : diagramValueLabels[k].value,
                            negated);
        EXPECT_EQ(labelText(k), negated) << k;
        if (diagramValueLabels[k].element == 1) {
            ++beamLabels;
            EXPECT_NE(labelText(k), before[k].second) << k;
        } else {
            EXPECT_EQ(labelText(k), before[k].second) << k;
        }
    }
    EXPECT_EQ(beamLabels, 2);
    contourNumberFormat = format;

    // A diagram chosen again starts without marks.
    chooseDiagram(2, false);
    EXPECT_EQ(lastDiagramEndPixel(1, 2, 0, 1), beamEnd);
    EXPECT_EQ(numberedLineElements[1]->diagramSignReversed, 0);
}

TEST_F(FrameDiagramView, ClearDiagramGivesBackTheSelectionToolOfTheOpenSupportWindow) {
    chooseDiagram(2, false);   // solved first: a solve run closes the tool windows
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Boundary Condition (Structure)"));
    pumpFor(100);
    ASSERT_NE(boundaryConditionPanel, nullptr);
    selectTool(toolSelectNode);
    pumpFor(50);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectNode);
    chooseDiagram(1, false);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    ASSERT_NE(boundaryConditionPanel, nullptr);
    ASSERT_EQ(activeAttributeWindow, boundaryConditionPanel);
    chooseDiagram(13, false);   // Clear Diagram
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
    EXPECT_FALSE(isChecked(1));
}

// The shaded picture of the portal leaves the selected node's highlight out while a
// member diagram is shown, so that it does not cover the diagram, and draws it again once
// the diagram is cleared: the 5 x 5 square in the highlight pen at the node's pixel.
TEST_F(FrameDiagramView, TheShadedPictureLeavesTheNodeHighlightOutWhileADiagramIsShown) {
    chooseDiagram(2, false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_GE(findLatestDiagramKind(), 0);
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pumpFor(50);
    const double corner[3] = {0.0, height, 0.0};
    const Pixel b = pixelOf(corner);
    auto highlightPixels = [&b] {
        DcRef dc = getWindowDc(currentViewWindow);
        const Picture shown = Picture::of(dc);
        releaseDc(dc);
        int32_t count = 0;
        for (int32_t y = b.y - 3; y <= b.y + 3; ++y)
            for (int32_t x = b.x - 3; x <= b.x + 3; ++x) {
                const ColorRef c = shown.at(x, y);
                count += c == rgbColor(127, 127, 255) || c == rgbColor(0, 0, 255);
            }
        return count;
    };
    clickInView(b.x, b.y);
    pumpFor(80);
    Node* picked = nullptr;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->selected) picked = modelTables.nodeTable[i];
    ASSERT_NE(picked, nullptr);
    ASSERT_EQ(picked->coordinates[0], 0.0);
    ASSERT_EQ(picked->coordinates[1], height);
    // The square's outline: 16 pixels.
    ASSERT_GE(highlightPixels(), 16) << "the pick draws its square";

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(150);
    ASSERT_EQ(DisplayMode, displayShaded);
    ASSERT_GE(findLatestDiagramKind(), 0);
    capture("portal-shaded-under-diagram.png");
    EXPECT_EQ(highlightPixels(), 0);
    EXPECT_TRUE(picked->selected);

    chooseDiagram(13, false);   // Clear Diagram
    ASSERT_LT(findLatestDiagramKind(), 0);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectNode);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(150);
    ASSERT_EQ(DisplayMode, displayShaded);
    capture("portal-shaded-no-diagram.png");
    EXPECT_GE(highlightPixels(), 16);
}

// "Separate Diagram" stacks the axial force, shear and moment diagrams below the
// portal, each 0.18 of the view's height lower than the one before, with the reactions
// drawn in place; choosing it again lays them back on the members and once more apart;
// a kind added while they are apart continues the stack, and a plain click on laid-back
// diagrams collects them.
TEST_F(FrameDiagramView, SeparateDiagramStacksTheDiagramsBelowTheMembersAndAPlainClickCollectsThem) {
    constexpr int32_t separateItem = 19;
    chooseDiagram(2, false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    chooseDiagram(1, true);
    chooseDiagram(0, true);
    ASSERT_TRUE(isChecked(0) && isChecked(1) && isChecked(2));
    PixelRect client{0, 0, 0, 0};
    getClientRect(currentViewWindow, &client);
    const double stepPixels = 0.18 * (client.bottom - client.top), step = stepPixels / ViewState.mainScale;

    std::array<double, 6> moments = portalEndMoments();
    double largest = 0.0;
    for (double m : moments) largest = std::max(largest, std::fabs(m));
    const double momentScale = -0.15 * span / largest, forceScale = DisplayScaleFactors.automaticForceScale;
    ASSERT_GT(forceScale, 0.0);
    // Each kind's member ends at the pixels of its ordinates moved down by its place.
    auto expectEndsAt = [&](int16_t kind, int16_t component, double scale, int places) {
        for (int32_t e = 0; e < 3; ++e)
            for (int end = 0; end < 2; ++end) {
                Pixel p = ordinate(e, component, end, scale);
                EXPECT_NEAR(lastDiagramEndPixel(e, kind, end, 0), p.x, 1) << kind << " " << e;
                EXPECT_NEAR(lastDiagramEndPixel(e, kind, end, 1), p.y + places * stepPixels, 1.5) << kind << " " << e;
            }
    };
    auto reactionLabels = [] {
        int32_t n = 0;
        for (int32_t k = 0; k < diagramValueLabelCount; ++k) n += diagramValueLabels[k].category == diagramReaction;
        return n;
    };

    chooseDiagram(separateItem, false);
    EXPECT_EQ(diagramDisplayOrder.separateDiagramsMode, 1);
    EXPECT_NEAR(diagramDisplayOrder.offsets[0][1], -step, 1e-9 * step);
    EXPECT_NEAR(diagramDisplayOrder.offsets[1][1], -2 * step, 1e-9 * step);
    EXPECT_NEAR(diagramDisplayOrder.offsets[2][1], -3 * step, 1e-9 * step);
    Picture apart = capture("portal-separated-diagrams.png");
    expectEndsAt(0, 0, forceScale, 1);
    expectEndsAt(1, 1, forceScale, 2);
    expectEndsAt(2, 2, momentScale, 3);
    // In the line style each diagram stands over the members' axes moved with it: the
    // middle of the beam under the moment diagram.
    double beamMiddle[3] = {span / 2, height - 3 * step, 0.0};
    Pixel middle = pixelOf(beamMiddle);
    if (inside(apart, middle)) {
        EXPECT_TRUE(drawnNear(apart, middle));
    }
    // The fixed feet show their two forces and moment though the reaction item is not ticked.
    EXPECT_FALSE(isChecked(3));
    EXPECT_EQ(reactionLabels(), 6);

    // Once more: on the members again, the offsets kept; then apart again.
    chooseDiagram(separateItem, false);
    EXPECT_EQ(diagramDisplayOrder.separateDiagramsMode, 2);
    expectEndsAt(2, 2, momentScale, 0);
    expectEndsAt(0, 0, forceScale, 0);
    EXPECT_EQ(reactionLabels(), 0);
    chooseDiagram(separateItem, false);
    EXPECT_EQ(diagramDisplayOrder.separateDiagramsMode, 1);
    expectEndsAt(2, 2, momentScale, 3);

    // Apart, a plain click adds: the displacement diagram continues the stack.
    chooseDiagram(4, false);
    EXPECT_TRUE(isChecked(4) && isChecked(2));
    EXPECT_NEAR(diagramDisplayOrder.offsets[4][1], -4 * step, 1e-9 * step);
    capture("portal-separated-with-deflection.png");

    // Laid back on the members, a plain click shows the one kind, collected.
    chooseDiagram(separateItem, false);
    ASSERT_EQ(diagramDisplayOrder.separateDiagramsMode, 2);
    chooseDiagram(2, false);
    EXPECT_EQ(diagramDisplayOrder.separateDiagramsMode, 0);
    EXPECT_TRUE(isChecked(2));
    EXPECT_FALSE(isChecked(0) || isChecked(1) || isChecked(4));
    for (int16_t k = 0; k < diagramKindCount; ++k) EXPECT_FALSE(isDiagramDisplaced(k)) << k;
    expectEndsAt(2, 2, momentScale, 0);

    // Clear Diagram ends a separation too.
    chooseDiagram(separateItem, false);
    ASSERT_EQ(diagramDisplayOrder.separateDiagramsMode, 1);
    chooseDiagram(13, false);
    EXPECT_EQ(diagramDisplayOrder.separateDiagramsMode, 0);
    EXPECT_FALSE(isDiagramDisplaced(2));
    EXPECT_FALSE(isChecked(2));
}

// An open cylinder of axisymmetric shells (radius 10, height 20, thickness 0.1) under an
// internal pressure of 1, held axially at its foot: after Solve its "Diagram" menu draws
// the hoop force, p R along the wall, and adds the meridional moment with Shift.
class ShellDiagramView : public FrameDiagramView {
protected:
    static constexpr double radius = 10.0, wall = 20.0, thickness = 0.1, pressure = 1.0;
    static constexpr int segments = 10;
    void writeModel() override {
        startFreshModel();
        analysisSettings.structuralKind = elementAxisymmetricShell;
        analysisSettings.fieldKind = kindNone;
        resolveAnalysisKind();
        PropertySet* set = createPropertySet(elementAxisymmetricShell, 1);
        set->materialModel = 1;
        set->choiceFlag = 1;
        for (int s = 0; s < 2; ++s)
            set->parameters.modulusX[s] = 1.0e6, set->parameters.poissonXY[s] = 0.3, set->parameters.thickness[s] = thickness;
        Node* previous = nullptr;
        for (int k = 0; k <= segments; ++k) {
            double at[3] = {radius, wall * k / segments, 0.0};
            Node* n = addNodeAt(at);
            if (previous) {
                addMember(previous, n, set);
            } else {
                BoundarySet* foot = appendBoundarySet();
                for (int d = 0; d < boundaryDofLimit; ++d) foot->dofFree[d] = d == 1 ? 0 : 1, foot->dofValue[d] = 0.0;
                n->boundarySet = foot;
            }
            previous = n;
        }
        snprintf(modelFileName, sizeof modelFileName, "%s", "cylinder.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
    // The ring loads: p 2 pi R times each node's share of the wall.
    void addLoads() override {
        const double h = wall / segments;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            bool end = n->coordinates[1] == 0.0 || n->coordinates[1] == wall;
            LoadSet* load = appendLoadSet();
            load->loadKind = loadNodalForce;
            load->direction = loadDirectionX;
            for (double& v : load->values) v = 0.0;
            load->values[0] = pressure * 2 * M_PI * radius * h * (end ? 0.5 : 1.0);
            load->objectKind = loadObjectNodes;
            load->dynamicState = loadStatic;
            appendLoadSetObject(load, n);
        }
    }
    static void chooseShellDiagram(const char* item, bool shift) {
        if (shift) postMessage(mainFrameWindow, msgKeyDown, vkShift, 0);
        pumpFor(50);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", item));
        pumpFor(150);
        if (shift) postMessage(mainFrameWindow, msgKeyUp, vkShift, 0);
        pumpFor(50);
    }
};

TEST_F(ShellDiagramView, SolvedCylinderShowsItsHoopForceAndAddsTheMeridionalMoment) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    MenuRef diagram = getMenuById(619);
    ASSERT_NE(diagram, nullptr);
    ASSERT_GE(findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram), 0) << "the shells' Diagram menu stands in the bar";

    chooseShellDiagram("Circumferential Force", false);
    EXPECT_TRUE((getMenuEntryState(diagram, 1) & menuEntryChecked) != 0);
    ASSERT_EQ(axisymmetricShellResultCount, segments);
    Picture hoop = capture("cylinder-hoop-force.png");
    const double ring = pressure * radius;
    double largest = 0.0;
    for (int i = 0; i < 8 * segments; ++i)
        if (i % 8 == 2 || i % 8 == 3) largest = std::max(largest, std::fabs(axisymmetricShellResults[i]));
    // 15 % of the wall for the largest ordinate, drawn normal to the meridian.
    double scale = 0.15 * wall / largest;
    int32_t hoopLabels = 0;
    for (int32_t k = 0; k < diagramValueLabelCount; ++k)
        hoopLabels += diagramValueLabels[k].category == diagramShellForce && std::fabs(diagramValueLabels[k].value - ring) < 0.01 * ring;
    EXPECT_GT(hoopLabels, 0) << "values p R written along the wall";
    for (int e = 2; e < segments - 2; ++e)
        for (int end = 0; end < 2; ++end) {
            double v = axisymmetricShellResults[8 * e + 2 + end];
            EXPECT_NEAR(v, ring, 0.01 * ring) << e;
            double tip[3] = {radius - v * scale, wall * (e + end) / segments, 0.0};
            Pixel p = pixelOf(tip);
            EXPECT_NEAR(lastShellDiagramEndPixel(e, 1, end, 0), p.x, 1) << e;
            EXPECT_NEAR(lastShellDiagramEndPixel(e, 1, end, 1), p.y, 1) << e;
            if (inside(hoop, p)) {
                EXPECT_TRUE(drawnNear(hoop, p)) << e;
            }
        }

    // Shift adds the meridional moment at the moments' own scale; a plain click replaces.
    chooseShellDiagram("Meridional Moment", true);
    EXPECT_TRUE((getMenuEntryState(diagram, 1) & menuEntryChecked) != 0);
    EXPECT_TRUE((getMenuEntryState(diagram, 2) & menuEntryChecked) != 0);
    EXPECT_EQ(diagramDisplayOrder.latestCategory, diagramShellMoment);
    EXPECT_GT(DisplayScaleFactors.automaticMomentScale, 0.0);
    EXPECT_NEAR(DisplayScaleFactors.automaticForceScale, scale, 1e-12 * scale);
    capture("cylinder-hoop-force-and-meridional-moment.png");
    chooseShellDiagram("Meridional Force", false);
    EXPECT_FALSE((getMenuEntryState(diagram, 1) & menuEntryChecked) != 0);
    EXPECT_TRUE((getMenuEntryState(diagram, 0) & menuEntryChecked) != 0);

    // The deformed shape: the wall moved out by p R^2 / (E t), the largest move drawn at
    // 0.1 of the wall's height.
    chooseShellDiagram("Deformed Shape", false);
    EXPECT_TRUE((getMenuEntryState(diagram, 4) & menuEntryChecked) != 0);
    Picture moved = capture("cylinder-deformed-shape.png");
    double largestMove = 0.0;
    for (int i = 0; i < segments; ++i)
        for (int n = 0; n < 2; ++n)
            largestMove = std::max(largestMove, std::hypot(axisymmetricShellDisplacements[6 * i + 3 * n],
                                                           axisymmetricShellDisplacements[6 * i + 3 * n + 1]));
    const double expansion = pressure * radius * radius / (1.0e6 * thickness), moveScale = 0.1 * wall / largestMove;
    for (int e = 2; e < segments - 2; ++e)
        for (int end = 0; end < 2; ++end) {
            const double* u = axisymmetricShellDisplacements + 6 * e + 3 * end;
            EXPECT_NEAR(u[0], expansion, 0.01 * expansion) << e;
            double tip[3] = {radius + u[0] * moveScale, wall * (e + end) / segments + u[1] * moveScale, 0.0};
            Pixel p = pixelOf(tip);
            EXPECT_NEAR(lastShellDiagramEndPixel(e, 4, end, 0), p.x, 1) << e;
            EXPECT_NEAR(lastShellDiagramEndPixel(e, 4, end, 1), p.y, 1) << e;
            if (inside(moved, p)) {
                EXPECT_TRUE(drawnNear(moved, p)) << e;
            }
        }
}

// The hoop force p R drawn again in the OpenGL view stands where the ordinary view draws it,
// at the middle of each element away from the wall's ends.
TEST_F(ShellDiagramView, InTheOpenGlViewTheHoopForceStandsWhereTheOrdinaryViewDrawsIt) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    chooseShellDiagram("Circumferential Force", false);
    const double ring = pressure * radius;
    double largest = 0.0;
    for (int i = 0; i < 8 * segments; ++i)
        if (i % 8 == 2 || i % 8 == 3) largest = std::max(largest, std::fabs(axisymmetricShellResults[i]));
    const double scale = 0.15 * wall / largest;
    std::vector<std::array<double, 3>> samples;
    for (int e = 2; e < segments - 2; ++e) {
        const double v = 0.5 * (axisymmetricShellResults[8 * e + 2] + axisymmetricShellResults[8 * e + 3]);
        EXPECT_NEAR(v, ring, 0.01 * ring) << e;
        samples.push_back({radius - v * scale, wall * (e + 0.5) / segments, 0.0});
    }
    expectOutlineAlikeInOpenGl("Circumferential Force", samples, "cylinder-hoop-force");
}

// Two anchors of a plane stress model meeting at (1, 1) above pins at (0, 0) and (2, 0),
// the joint pushed down by P: after Solve the truss "Diagram" menu stands in the bar and
// its axial force diagram draws each anchor's compression P / sqrt 2 beside it, at 15 %
// of the width for the largest.
class AnchorDiagramView : public FrameDiagramView {
protected:
    static constexpr double P = 50.0, EA = 2.0e5 * 0.02;
    void writeModel() override {
        startFreshModel();
        analysisSettings.structuralKind = elementPlaneStress;
        analysisSettings.fieldKind = kindNone;
        resolveAnalysisKind();
        PropertySet* set = createPropertySet(elementAnchor, 1);
        set->materialModel = 1;
        set->choiceFlag = 1;
        for (int s = 0; s < 2; ++s) set->parameters.modulusX[s] = 2.0e5, set->parameters.sectionArea[s] = 0.02;
        double at[3][3] = {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}};
        Node* n[3];
        for (int k = 0; k < 3; ++k) n[k] = addNodeAt(at[k]);
        for (int k = 0; k < 2; ++k) {
            addMember(n[k], n[2], set);
        }
        BoundarySet* pin = appendBoundarySet();
        for (int d = 0; d < boundaryDofLimit; ++d) pin->dofFree[d] = d < 2 ? 0 : 1, pin->dofValue[d] = 0.0;
        n[0]->boundarySet = n[1]->boundarySet = pin;
        snprintf(modelFileName, sizeof modelFileName, "%s", "anchors.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
    void addLoads() override {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            if (n->coordinates[1] != 1.0) continue;
            LoadSet* load = appendLoadSet();
            load->loadKind = loadNodalForce;
            load->direction = loadDirectionY;
            for (double& v : load->values) v = 0.0;
            load->values[0] = -P;
            load->objectKind = loadObjectNodes;
            load->dynamicState = loadStatic;
            appendLoadSetObject(load, n);
        }
    }
};

TEST_F(AnchorDiagramView, SolvedAnchorsShowTheirAxialForcesFromTheTrussMenu) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    MenuRef diagram = getMenuById(613);
    ASSERT_NE(diagram, nullptr);
    ASSERT_GE(findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram), 0) << "the truss Diagram menu stands in the bar";
    ReportRecorder recorder;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Axial Force Dia"));
    pumpFor(150);
    EXPECT_TRUE((getMenuEntryState(diagram, 0) & menuEntryChecked) != 0);
    EXPECT_TRUE(recorder.texts(RecordedReport::progressText).empty()) << "the stored run is drawn, not solved again";
    Picture picture = capture("anchors-axial-force.png");
    const double force = -P / std::sqrt(2.0), scale = 0.15 * 2.0 / std::fabs(force);
    EXPECT_NEAR(DisplayScaleFactors.automaticForceScale, scale, 1e-9 * scale);
    int32_t labels = 0;
    for (int32_t k = 0; k < diagramValueLabelCount; ++k)
        labels += diagramValueLabels[k].category == diagramForce && std::fabs(diagramValueLabels[k].value - force) < 1e-9 * P;
    EXPECT_GE(labels, 2) << "each anchor's compression written beside it";
    // Beside each anchor by force x scale along its normal (-dy, dx) / L: the band's
    // corners over both ends.
    const double ends[2][2][2] = {{{0, 0}, {1, 1}}, {{2, 0}, {1, 1}}};
    for (const auto& anchorEnds : ends) {
        double dx = anchorEnds[1][0] - anchorEnds[0][0], dy = anchorEnds[1][1] - anchorEnds[0][1], L = std::hypot(dx, dy);
        for (const auto& end : anchorEnds) {
            double tip[3] = {end[0] - dy / L * force * scale, end[1] + dx / L * force * scale, 0.0};
            Pixel p = pixelOf(tip);
            if (inside(picture, p)) {
                EXPECT_TRUE(drawnNear(picture, p)) << p.x << ", " << p.y;
            }
        }
    }
}

// The anchors' compression P / sqrt 2 drawn again in the OpenGL view stands where the
// ordinary view draws it, at a quarter, the half and three quarters of each anchor.
TEST_F(AnchorDiagramView, InTheOpenGlViewTheAnchorForcesStandWhereTheOrdinaryViewDrawsThem) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Axial Force Dia"));
    pumpFor(150);
    const double force = -P / std::sqrt(2.0), scale = 0.15 * 2.0 / std::fabs(force);
    ASSERT_NEAR(DisplayScaleFactors.automaticForceScale, scale, 1e-9 * scale);
    const double ends[2][2][2] = {{{0, 0}, {1, 1}}, {{2, 0}, {1, 1}}};
    std::vector<std::array<double, 3>> samples;
    for (const auto& e : ends) {
        double dx = e[1][0] - e[0][0], dy = e[1][1] - e[0][1], L = std::hypot(dx, dy);
        for (double t : {0.25, 0.5, 0.75})
            samples.push_back({e[0][0] + t * dx - dy / L * force * scale, e[0][1] + t * dy + dx / L * force * scale, 0.0});
    }
    expectOutlineAlikeInOpenGl("Axial Force Dia", samples, "anchors-axial-force");
}

// The anchors solved under P and their file kept aside; the load doubled and solved again:
// the kept file opened shows its own compression P / sqrt 2 at its own scale, not the
// forces of the model before it.
TEST_F(AnchorDiagramView, AnotherSolvedModelOpenedShowsItsOwnAnchorForces) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    const std::string kept = testSettingsFolder() + "/anchors-single-load.mtr";
    std::filesystem::copy_file(path, kept, std::filesystem::copy_options::overwrite_existing);
    addLoads();
    resetSolutionState(1);   // what a change of the loads does to the results
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    auto expectForces = [](double load) {
        const double force = -load / std::sqrt(2.0), scale = 0.15 * 2.0 / std::fabs(force);
        EXPECT_NEAR(DisplayScaleFactors.automaticForceScale, scale, 1e-9 * scale);
        int32_t labels = 0;
        for (int32_t k = 0; k < diagramValueLabelCount; ++k)
            labels += diagramValueLabels[k].category == diagramForce && std::fabs(diagramValueLabels[k].value - force) < 1e-9 * load;
        EXPECT_GE(labels, 2) << load;
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Axial Force Dia"));
    pumpFor(150);
    expectForces(2 * P);

    ASSERT_TRUE(openModelFile(kept.c_str()));
    pumpFor(100);
    ASSERT_TRUE(isSolutionAvailable());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Axial Force Dia"));
    pumpFor(150);
    expectForces(P);
    capture("anchors-opened-again.png");
}

// The two anchors made "No tension" with a yield force C = 10 and a linear anchor from
// (1, 0) up to the loaded node, solved as a material-nonlinear run: elastic, the diagonals
// would take 0.29 P = 14.6 each, so they stop at -C and the post carries P - sqrt 2 C.
class CappedAnchorDiagramView : public AnchorDiagramView {
protected:
    static constexpr double C = 10.0;
    void writeModel() override {
        startFreshModel();
        analysisSettings.structuralKind = elementPlaneStress;
        analysisSettings.fieldKind = kindNone;
        resolveAnalysisKind();
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 100;
        analysisSettings.convergenceTolerance = 1e-7;
        analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.keepIntermediateResults = 0;
        analysisSettings.loadIncrementCount = 1;
        setUniformLoadSteps(1);
        PropertySet* sets[2];
        for (int k = 0; k < 2; ++k) {
            sets[k] = createPropertySet(elementAnchor, k == 0 ? 2 : 1);
            sets[k]->materialModel = k == 0 ? 2 : 1;
            sets[k]->choiceFlag = 1;
            for (int s = 0; s < 2; ++s) {
                PropertyParameters& v = sets[k]->parameters;
                v.modulusX[s] = 2.0e5, v.sectionArea[s] = 0.02, v.yieldStress[s] = C / 0.02;
            }
        }
        double at[4][3] = {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 0, 0}};
        Node* n[4];
        for (int k = 0; k < 4; ++k) n[k] = addNodeAt(at[k]);
        addMember(n[0], n[2], sets[0]);
        addMember(n[1], n[2], sets[0]);
        addMember(n[3], n[2], sets[1]);
        BoundarySet* pin = appendBoundarySet();
        for (int d = 0; d < boundaryDofLimit; ++d) pin->dofFree[d] = d < 2 ? 0 : 1, pin->dofValue[d] = 0.0;
        n[0]->boundarySet = n[1]->boundarySet = n[3]->boundarySet = pin;
        snprintf(modelFileName, sizeof modelFileName, "%s", "capped-anchors.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
};

TEST_F(CappedAnchorDiagramView, NoTensionAnchorsPushedPastTheirYieldForceShowItAndThePostTheRest) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Axial Force Dia"));
    pumpFor(150);
    const double post = -(P - std::sqrt(2.0) * C), scale = 0.15 * 2.0 / std::fabs(post);
    ASSERT_EQ(anchorForceCount, 3);
    EXPECT_NEAR(anchorForces[0], -C, 1e-6 * P);
    EXPECT_NEAR(anchorForces[1], -C, 1e-6 * P);
    EXPECT_NEAR(anchorForces[2], post, 1e-6 * P);
    EXPECT_NEAR(DisplayScaleFactors.automaticForceScale, scale, 1e-6 * scale);
    int32_t capped = 0, carried = 0;
    for (int32_t k = 0; k < diagramValueLabelCount; ++k) {
        if (diagramValueLabels[k].category != diagramForce) continue;
        capped += std::fabs(diagramValueLabels[k].value + C) < 1e-6 * P;
        carried += std::fabs(diagramValueLabels[k].value - post) < 1e-6 * P;
    }
    EXPECT_GE(capped, 2) << "the diagonals at their yield force";
    EXPECT_GE(carried, 1) << "the post with the rest of the load";
    // The post's band stands off it by its force times the scale along (-1, 0).
    Picture picture = capture("anchors-capped.png");
    for (double y : {0.0, 1.0}) {
        double tip[3] = {1.0 - post * scale, y, 0.0};
        Pixel p = pixelOf(tip);
        if (inside(picture, p)) {
            EXPECT_TRUE(drawnNear(picture, p)) << p.x << ", " << p.y;
        }
    }
}

// A bar pulled out of a held block along two slip elements (its closed form in
// tests/analysis/slip_bar_models.h): after Solve of the material-nonlinear run the
// bonded truss "Diagram" menu stands in the bar, and its "Bond Stress Diagram" draws each
// slip element's bond stress, 0.25 and 0.75, as a band beside the bar, the larger at 15 %
// of the bar's length; Reverse puts the bands on the other side; opened again, the model
// draws them from the stored step.
class BondStressDiagramView : public FrameDiagramView {
protected:
    static constexpr int16_t bondKind = 3;   // "Bond Stress Diagram" in the bonded truss menu
    void writeModel() override {
        startFreshModel();
        SlipBarModel model;
        model.build(1, 0.0);
        snprintf(modelFileName, sizeof modelFileName, "%s", "bond.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
    void addLoads() override {
        // The bar's far end: the last node of the curve of truss elements.
        Node* end = nullptr;
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            const Curve* curve = modelTables.curveTable[c];
            if (curve->lineElementCount > 0 && curve->lineElements[0]->propertySet &&
                isTrussType(curve->lineElements[0]->propertySet->elementType) && curve->nodeCount == 3)
                end = curve->nodes[2];
        }
        ASSERT_NE(end, nullptr);
        SlipBarModel::addPull(end);
    }
    // Both ends of each band against tau x scale above (side +1) or below the bar.
    void expectBands(const Picture& picture, double scale, double side, int16_t kind = bondKind) {
        double tau[2];
        SlipBarModel::elasticBondStresses(tau);
        for (int e = 0; e < 2; ++e)
            for (int end = 0; end < 2; ++end) {
                double tip[3] = {(double)(e + end), side * tau[e] * scale, 0.0};
                Pixel p = pixelOf(tip);
                EXPECT_NEAR(lastBondDiagramEndPixel(e, kind, end, 0), p.x, 1) << e << ", " << end;
                EXPECT_NEAR(lastBondDiagramEndPixel(e, kind, end, 1), p.y, 1) << e << ", " << end;
                if (inside(picture, p)) {
                    EXPECT_TRUE(drawnNear(picture, p)) << p.x << ", " << p.y;
                }
            }
    }
    static bool bondLabelsHold(double value) {
        int32_t found = 0;
        for (int32_t k = 0; k < diagramValueLabelCount; ++k)
            found += diagramValueLabels[k].category == diagramBondStress &&
                     std::fabs(diagramValueLabels[k].value - value) < 1e-6 * value;
        return found >= 2;
    }
};

TEST_F(BondStressDiagramView, TheBondedTrussMenuDrawsEachSlipElementsBondStressBesideTheBar) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    ASSERT_EQ(countSlipBarElements(), 2) << "the slip elements came through the model file";
    MenuRef diagram = getMenuById(616);
    ASSERT_NE(diagram, nullptr);
    ASSERT_GE(findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram), 0)
        << "the bonded truss Diagram menu stands in the bar";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Bond Stress"));
    pumpFor(150);
    EXPECT_TRUE((getMenuEntryState(diagram, bondKind) & menuEntryChecked) != 0);
    double tau[2];
    SlipBarModel::elasticBondStresses(tau);
    const double scale = 0.15 * 2.0 / tau[1];
    EXPECT_NEAR(DisplayScaleFactors.automaticBondStressScale, scale, 1e-6 * scale);
    expectBands(capture("bond-stress.png"), scale, 1.0);
    for (double t : tau) EXPECT_TRUE(bondLabelsHold(t)) << t << " written at both ends of its element";
    EXPECT_STREQ(extremeCaptionText, "Bond Stress Diagram");

    chooseSubmenuEntry(14, 0, 616);   // Reverse, Diagram
    EXPECT_EQ(diagramSideSign.bondStress, 1);
    expectBands(capture("bond-stress-reversed.png"), scale, -1.0);
    chooseSubmenuEntry(14, 0, 616);

    // Opened again: the stresses come from the step's block.
    ASSERT_TRUE(openModelFile(path.c_str()));
    pumpFor(100);
    ASSERT_TRUE(isSolutionAvailable());
    EXPECT_EQ(elementScalarResultCount, 0) << "the open model keeps no stresses of the run";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Bond Stress"));
    pumpFor(150);
    ASSERT_EQ(elementScalarResultCount, 2);
    EXPECT_NEAR(elementScalarResults[0], tau[0], 1e-6 * tau[1]);
    EXPECT_NEAR(elementScalarResults[1], tau[1], 1e-6 * tau[1]);
    expectBands(capture("bond-stress-from-file.png"), scale, 1.0);
}

// Each slip element's bond stress drawn again in the OpenGL view stands where the ordinary
// view draws it, at a quarter, the half and three quarters of the element.
TEST_F(BondStressDiagramView, InTheOpenGlViewTheBondStressesStandWhereTheOrdinaryViewDrawsThem) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Bond Stress"));
    pumpFor(150);
    double tau[2];
    SlipBarModel::elasticBondStresses(tau);
    const double scale = 0.15 * 2.0 / tau[1];
    ASSERT_NEAR(DisplayScaleFactors.automaticBondStressScale, scale, 1e-6 * scale);
    std::vector<std::array<double, 3>> samples;
    for (int e = 0; e < 2; ++e)
        for (double t : {0.25, 0.5, 0.75}) samples.push_back({e + t, tau[e] * scale, 0.0});
    expectOutlineAlikeInOpenGl("Bond Stress", samples, "bond-stress");
}

// The same bar beside an unloaded plane-frame cantilever under it: the model's members
// are frames, so the bonded plane-frame menu stands in the bar, its fifth item the bond
// stresses, drawn as in the truss menu (the cantilever keeps the members' box).
class FrameBondStressView : public BondStressDiagramView {
protected:
    void writeModel() override {
        startFreshModel();
        SlipBarModel model;
        model.build(1, 0.0);
        PropertySet* frame = createPropertySet(elementFrame2d, 1);
        frame->materialModel = 1;
        frame->choiceFlag = 1;
        for (int s = 0; s < 2; ++s) {
            PropertyParameters& p = frame->parameters;
            p.modulusX[s] = 1000.0, p.poissonXY[s] = 0.3, p.sectionArea[s] = 1.0, p.inertiaZ[s] = 0.1;
        }
        double at[2][3] = {{0.0, -1.0, 0.0}, {2.0, -1.0, 0.0}};
        Node *a = addNodeAt(at[0]), *b = addNodeAt(at[1]);
        SlipBarModel::curveOn({a, b}, {SlipBarModel::elementOn({a, b}, frame, 1)});
        BoundarySet* clamp = appendBoundarySet();
        for (int d = 0; d < boundaryDofLimit; ++d) clamp->dofFree[d] = d < 3 ? 0 : 1, clamp->dofValue[d] = 0.0;
        a->boundarySet = clamp;
        snprintf(modelFileName, sizeof modelFileName, "%s", "bond-frame.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
};

TEST_F(FrameBondStressView, TheBondedPlaneFrameMenuDrawsTheBondStressesToo) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    MenuRef diagram = getMenuById(617);
    ASSERT_NE(diagram, nullptr);
    ASSERT_GE(findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram), 0)
        << "the bonded plane-frame Diagram menu stands in the bar";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Bond Stress"));
    pumpFor(150);
    constexpr int16_t frameBondKind = 4;
    EXPECT_TRUE((getMenuEntryState(diagram, frameBondKind) & menuEntryChecked) != 0);
    double tau[2];
    SlipBarModel::elasticBondStresses(tau);
    const double scale = 0.15 * 2.0 / tau[1];
    EXPECT_NEAR(DisplayScaleFactors.automaticBondStressScale, scale, 1e-6 * scale);
    for (int e = 0; e < 2; ++e)
        for (int end = 0; end < 2; ++end) {
            double tip[3] = {(double)(e + end), tau[e] * scale, 0.0};
            EXPECT_NEAR(lastBondDiagramEndPixel(e, frameBondKind, end, 1), pixelOf(tip).y, 1) << e << ", " << end;
        }
    capture("bond-stress-frame-menu.png");
}

// The same bar with a held anchor from (-1, -2) to (3, -2) below it: the anchor carries
// nothing, yet the automatic scale takes its ends into the box, 15 % of 4 for the larger
// bond stress rather than of the bar's 2.
class AnchoredBondStressView : public BondStressDiagramView {
protected:
    void writeModel() override {
        startFreshModel();
        SlipBarModel model;
        model.build(1, 0.0);
        PropertySet* anchor = createPropertySet(elementAnchor, 1);
        anchor->materialModel = 1;
        anchor->choiceFlag = 1;
        for (int s = 0; s < 2; ++s) anchor->parameters.modulusX[s] = 2.0e5, anchor->parameters.sectionArea[s] = 0.02;
        double at[2][3] = {{-1.0, -2.0, 0.0}, {3.0, -2.0, 0.0}};
        Node *a = addNodeAt(at[0]), *b = addNodeAt(at[1]);
        addMember(a, b, anchor);
        BoundarySet* pin = appendBoundarySet();
        for (int d = 0; d < boundaryDofLimit; ++d) pin->dofFree[d] = d < 2 ? 0 : 1, pin->dofValue[d] = 0.0;
        a->boundarySet = b->boundarySet = pin;
        snprintf(modelFileName, sizeof modelFileName, "%s", "bond-anchor.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
};

TEST_F(AnchoredBondStressView, TheBondStressScaleTakesTheAnchorIntoTheMembersBox) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Bond Stress"));
    pumpFor(150);
    double tau[2];
    SlipBarModel::elasticBondStresses(tau);
    const double scale = 0.15 * 4.0 / tau[1];
    EXPECT_NEAR(DisplayScaleFactors.automaticBondStressScale, scale, 1e-6 * scale);
    expectBands(capture("bond-stress-beside-anchor.png"), scale, 1.0);
}

// The same bar in a solid model, bonded to two bricks, beside an unloaded space-frame
// cantilever under it: the file opens with every set as it was written, the bonded
// space-frame menu stands in the bar, its eighth item the bond stresses (those of the
// plane bar), drawn across the bar's local y as in the truss menu; Reverse turns them to
// the other side.
class SpaceFrameBondStressView : public BondStressDiagramView {
protected:
    void writeModel() override {
        startFreshModel();
        SlipBarModel model;
        model.build(1, 0.0, true);
        PropertySet* frame = createPropertySet(elementFrame3d, 1);
        frame->materialModel = 1;
        frame->choiceFlag = 1;
        for (int s = 0; s < 2; ++s) {
            PropertyParameters& p = frame->parameters;
            p.modulusX[s] = 1000.0, p.poissonXY[s] = 0.3, p.sectionArea[s] = 1.0;
            p.inertiaZ[s] = p.inertiaY[s] = 0.1, p.torsionalConstant[s] = 0.2;
        }
        double at[2][3] = {{0.0, -1.0, 0.0}, {2.0, -1.0, 0.0}};
        Node *a = addNodeAt(at[0]), *b = addNodeAt(at[1]);
        SlipBarModel::curveOn({a, b}, {SlipBarModel::elementOn({a, b}, frame, 1)});
        BoundarySet* clamp = appendBoundarySet();
        for (int d = 0; d < boundaryDofLimit; ++d) clamp->dofFree[d] = 0, clamp->dofValue[d] = 0.0;
        a->boundarySet = clamp;
        snprintf(modelFileName, sizeof modelFileName, "%s", "bond-space-frame.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
};

TEST_F(SpaceFrameBondStressView, TheBondedSpaceFrameMenuDrawsTheBondStressesBesideTheBar) {
    ASSERT_EQ(analysisSettings.analysisDimension, 3);
    int32_t frames = 0, trusses = 0;
    for (int32_t i = 0; i < attributeSetTables.propertySetCount; ++i) {
        int16_t type = attributeSetTables.propertySetTable[i]->elementType;
        frames += type == elementFrame3d, trusses += type == elementTruss3d;
    }
    EXPECT_EQ(frames, 1) << "the cantilever opened as a space frame";
    EXPECT_EQ(trusses, 1) << "the bar opened as a 3-D truss";
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    ASSERT_EQ(countSlipBarElements(), 2);
    MenuRef diagram = getMenuById(618);
    ASSERT_NE(diagram, nullptr);
    ASSERT_GE(findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram), 0)
        << "the bonded space-frame Diagram menu stands in the bar";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Bond Stress"));
    pumpFor(150);
    constexpr int16_t spaceBondKind = 7;
    EXPECT_TRUE((getMenuEntryState(diagram, spaceBondKind) & menuEntryChecked) != 0);
    for (int16_t k = 0; k < spaceBondKind; ++k) EXPECT_FALSE((getMenuEntryState(diagram, k) & menuEntryChecked) != 0) << k;
    double tau[2];
    SlipBarModel::elasticBondStresses(tau);
    const double scale = 0.15 * 2.0 / tau[1];
    EXPECT_NEAR(DisplayScaleFactors.automaticBondStressScale, scale, 1e-6 * scale);
    EXPECT_STREQ(extremeCaptionText, "Bond Stress Diagram");
    for (double t : tau) EXPECT_TRUE(bondLabelsHold(t)) << t << " written at both ends of its element";
    expectBands(capture("bond-stress-space-frame-menu.png"), scale, 1.0, spaceBondKind);

    chooseSubmenuEntry(19, 0, 618);   // Reverse, Diagram
    EXPECT_EQ(diagramSideSign.bondStress, 1);
    expectBands(capture("bond-stress-space-frame-reversed.png"), scale, -1.0, spaceBondKind);
    chooseSubmenuEntry(19, 0, 618);
}

// The same bar pulled in four kept increments: the Multi-step View opens beside the bond
// stresses, and a step typed into it shows that increment's stresses, a quarter of the
// load's per increment, on the scale found when the diagram was chosen.
class SteppedBondStressView : public BondStressDiagramView {
protected:
    void writeModel() override {
        startFreshModel();
        SlipBarModel model;
        model.build(1, 0.0);
        analysisSettings.keepIntermediateResults = 1;
        analysisSettings.loadIncrementCount = 4;
        setUniformLoadSteps(4);
        snprintf(modelFileName, sizeof modelFileName, "%s", "bond.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
    void TearDown() override {
        if (multiStepViewWindow) closeStepBrowser(0);
        BondStressDiagramView::TearDown();
    }
};

TEST_F(SteppedBondStressView, AStepTypedInTheMultiStepViewShowsThatIncrementsBondStresses) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    ASSERT_EQ(resultArea.resultStepCatalogue[nonlinearStepList].count, 4);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Bond Stress"));
    pumpFor(150);
    ASSERT_NE(multiStepViewWindow, nullptr) << "the step browser opens beside the diagram";
    const double scale = DisplayScaleFactors.automaticBondStressScale;
    ASSERT_GT(scale, 0.0);
    double tau[2];
    SlipBarModel::elasticBondStresses(tau);
    PixelRect field;
    getDialogItemScreenRect(multiStepViewWindow, 3, &field);
    for (int step : {2, 1, 4}) {
        SCOPED_TRACE(step);
        pressKeyInField(field, vkEnd);
        for (int i = 0; i < 4; ++i) pressKeyInField(field, vkBackspace);
        typeTextInField(field, std::to_string(step).c_str());
        pressKeyInField(field, vkReturn);
        pumpFor(200);
        const double factor = step / 4.0;
        ASSERT_EQ(elementScalarResultCount, 2);
        EXPECT_NEAR(elementScalarResults[1], factor * tau[1], 1e-6 * tau[1]);
        EXPECT_TRUE(bondLabelsHold(factor * tau[1])) << factor * tau[1];
        EXPECT_EQ(DisplayScaleFactors.automaticBondStressScale, scale) << "the scale stays";
        double end[3] = {2.0, factor * tau[1] * scale, 0.0};
        EXPECT_NEAR(lastBondDiagramEndPixel(1, bondKind, 1, 1), pixelOf(end).y, 1);
    }
    capture("bond-stress-last-increment.png");
}

// The same bar with its bond capped at 0.6 and solved by the visco-plastic method: the
// pulled end's bond holds 1.000001 times the cap and the near one the rest of the pull,
// P E / (2 k L) less that, as by plastic return.
class ViscoplasticBondStressView : public BondStressDiagramView {
protected:
    static constexpr double cap = 0.6;
    void writeModel() override {
        startFreshModel();
        SlipBarModel model;
        model.build(2, cap);
        analysisSettings.viscoPlastic = 1;
        snprintf(modelFileName, sizeof modelFileName, "%s", "bond-creep.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
};

TEST_F(ViscoplasticBondStressView, TheCappedBondOfAViscoplasticRunStandsAtItsStrengthBesideTheBar) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    ASSERT_EQ(analysisSettings.viscoPlastic, 1) << "the run took the visco-plastic method";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Bond Stress"));
    pumpFor(150);
    const double far = 1.000001 * cap;
    const double tau[2] = {SlipBarModel::P * SlipBarModel::axialElasticity / (2 * SlipBarModel::k * SlipBarModel::L) - far,
                           far};
    ASSERT_EQ(elementScalarResultCount, 2);
    for (int e = 0; e < 2; ++e) EXPECT_NEAR(elementScalarResults[e], tau[e], 1e-6 * far) << e;
    const double scale = 0.15 * 2.0 / far;
    EXPECT_NEAR(DisplayScaleFactors.automaticBondStressScale, scale, 1e-5 * scale);
    for (double t : tau) EXPECT_TRUE(bondLabelsHold(t)) << t;
    Picture picture = capture("bond-stress-viscoplastic.png");
    for (int e = 0; e < 2; ++e)
        for (int end = 0; end < 2; ++end) {
            double tip[3] = {(double)(e + end), tau[e] * scale, 0.0};
            Pixel p = pixelOf(tip);
            EXPECT_NEAR(lastBondDiagramEndPixel(e, bondKind, end, 0), p.x, 1) << e << ", " << end;
            EXPECT_NEAR(lastBondDiagramEndPixel(e, bondKind, end, 1), p.y, 1) << e << ", " << end;
            if (inside(picture, p)) {
                EXPECT_TRUE(drawnNear(picture, p)) << p.x << ", " << p.y;
            }
        }
}

// The same capped bar solved on its displaced geometry (material-nonlinear switch off):
// the bar only stretches along its line, so the bonds are those of the small-displacement
// run, the pulled end's held at 1.000001 times the cap; the model opened again reads them
// back from the step's slot 19.
class GeometricBondStressView : public BondStressDiagramView {
protected:
    static constexpr double cap = 0.6;
    void writeModel() override {
        startFreshModel();
        SlipBarModel model;
        model.build(2, cap);
        analysisSettings.materialNonlinear = 0;
        analysisSettings.geometricNonlinear = 1;
        snprintf(modelFileName, sizeof modelFileName, "%s", "bond-displaced.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
};

TEST_F(GeometricBondStressView, TheCappedBondOfAGeometricRunStandsAtItsStrengthAndComesBackFromTheFile) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    ASSERT_EQ(analysisSettings.geometricNonlinear, 1) << "the run followed the displaced geometry";
    ASSERT_EQ(analysisSettings.materialNonlinear, 0);
    const double far = 1.000001 * cap;
    const double tau[2] = {SlipBarModel::P * SlipBarModel::axialElasticity / (2 * SlipBarModel::k * SlipBarModel::L) - far,
                           far};
    ASSERT_EQ(elementScalarResultCount, 2);
    for (int e = 0; e < 2; ++e) EXPECT_NEAR(elementScalarResults[e], tau[e], 1e-6 * far) << e;
    freeElementScalarResults();
    ASSERT_TRUE(openModelFile(path.c_str()));
    pumpFor(100);
    ASSERT_TRUE(isSolutionAvailable());
    ASSERT_TRUE(readElementScalarResults());
    ASSERT_EQ(elementScalarResultCount, 2);
    for (int e = 0; e < 2; ++e) EXPECT_NEAR(elementScalarResults[e], tau[e], 1e-6 * far) << e;
    capture("bond-displaced-geometry.png");
}

// A plane-stress block (E h = 1000, h = t = 1, L = 4, Poisson's ratio 0) held at x = 0
// and pulled by P = 10 at x = L, with a bar (E b = 21000, A b = 0.0125) embedded along its
// middle line, and apart from it a truss member pinned at (0, -1), on a roller at (L, -1)
// and pulled by Q = 2 N b. The block stretches by u = P L / (E h h t + (E b - E h) A b) and
// the bar carries N b = E b A b u / L at every point; the truss carries Q. The truss
// "Diagram" menu draws both axial forces, the larger at 15 % of the members' box; its
// "Separate Diagram" item steps through hiding the embedded bar's diagram, then the
// truss's, then neither, its text naming the next step.
class EmbeddedBarDiagramView : public FrameDiagramView {
protected:
    static constexpr double Eh = 1000.0, h = 1.0, Eb = 21000.0, Ab = 0.0125, L = 4.0, P = 10.0;
    // Graphic > "Embedded Bar Rendering...": shading, the bar's section magnified 4 times.
    static void shadeTheBar() {
        setModalDialogObserver([](WindowRef dialog, uint16_t number) {
            if (number != 615) return;
            activateWindowForInput(dialog);
            clickDialogButton(getDialogItem(dialog, 5));
            replaceDialogFieldText(dialog, 11, "4");
            pumpFor(30);
            clickDialogButton(getDialogItem(dialog, itemOk));
        });
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Embedded Bar Rendering..."));
        ASSERT_TRUE(pumpUntil([] { return embeddedBarRendering == 4; }, 5000));
        setModalDialogObserver(nullptr);
        pumpFor(100);
    }
    static constexpr int cells = 4;
    static double barForce() { return Eb * Ab * (P * L / (Eh * h + (Eb - Eh) * Ab)) / L; }
    void writeModel() override {
        startFreshModel();
        analysisSettings.structuralKind = elementPlaneStress;
        analysisSettings.fieldKind = kindNone;
        resolveAnalysisKind();
        PropertySet* host = createPropertySet(elementPlaneStress, 1);
        PropertySet* bar = createPropertySet(elementEmbeddedBar, 1);
        PropertySet* truss = createPropertySet(elementTruss2d, 1);
        for (PropertySet* set : {host, bar, truss}) set->materialModel = 1, set->choiceFlag = 1;
        for (int s = 0; s < 2; ++s) {
            PropertyParameters& p = host->parameters;
            p.modulusX[s] = p.modulusY[s] = p.modulusZ[s] = Eh;
            p.thickness[s] = 1.0, p.unloadingFactor[s] = 1.0;
            bar->parameters.modulusX[s] = Eb, bar->parameters.sectionArea[s] = Ab;
            truss->parameters.modulusX[s] = 1000.0, truss->parameters.sectionArea[s] = 1.0;
        }
        std::vector<Node*> bottom, top;
        for (int i = 0; i <= cells; ++i) {
            double b[3] = {L * i / cells, 0.0, 0.0}, t[3] = {L * i / cells, h, 0.0};
            bottom.push_back(addNodeAt(b));
            top.push_back(addNodeAt(t));
        }
        std::vector<Element*> quads;
        for (int i = 0; i < cells; ++i)
            quads.push_back(SlipBarModel::elementOn({bottom[i], bottom[i + 1], top[i + 1], top[i]}, host, 2));
        SurfaceMesh* surface = createSurfaceMeshRecord();
        surface->elementCount = cells;
        surface->elements = allocateArray<Element*>(cells);
        for (int i = 0; i < cells; ++i) surface->elements[i] = quads[(size_t)i];
        surface->nodeCount = 2 * (cells + 1);
        surface->nodes = allocateArray<Node*>(surface->nodeCount);
        for (int i = 0; i <= cells; ++i) surface->nodes[i] = bottom[(size_t)i], surface->nodes[cells + 1 + i] = top[(size_t)i];
        appendSurfaceMesh(surface);
        // The embedded bar's curve before the truss's: the truss menu with the embedded-bar cycle.
        double m0[3] = {0.0, h / 2, 0.0}, m1[3] = {L, h / 2, 0.0}, t0[3] = {0.0, -1.0, 0.0}, t1[3] = {L, -1.0, 0.0};
        Node *a = addNodeAt(m0), *b = addNodeAt(m1), *c = addNodeAt(t0), *d = addNodeAt(t1);
        SlipBarModel::curveOn({a, b}, {SlipBarModel::elementOn({a, b}, bar, 1)});
        SlipBarModel::curveOn({c, d}, {SlipBarModel::elementOn({c, d}, truss, 1)});
        BoundarySet* pin = appendBoundarySet();
        BoundarySet* slide = appendBoundarySet();
        BoundarySet* roller = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) {
            pin->dofFree[k] = k < 2 ? 0 : 1, slide->dofFree[k] = k == 0 ? 0 : 1, roller->dofFree[k] = k == 1 ? 0 : 1;
            pin->dofValue[k] = slide->dofValue[k] = roller->dofValue[k] = 0.0;
        }
        bottom[0]->boundarySet = pin;
        top[0]->boundarySet = slide;
        c->boundarySet = pin;
        d->boundarySet = roller;
        snprintf(modelFileName, sizeof modelFileName, "%s", "embedded.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
    static void pull(Node* node, double force) {
        LoadSet* load = appendLoadSet();
        load->loadKind = loadNodalForce;
        load->direction = loadDirectionX;
        for (double& v : load->values) v = 0.0;
        load->values[0] = force;
        load->objectKind = loadObjectNodes;
        load->dynamicState = loadStatic;
        appendLoadSetObject(load, node);
    }
    void addLoads() override {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            if (n->coordinates[0] != L) continue;
            if (n->coordinates[1] == 0.0 || n->coordinates[1] == h) pull(n, P / 2);
            if (n->coordinates[1] == -1.0) pull(n, 2 * barForce());
        }
    }
    // Where the bar's (e < 0) or the truss's diagram ends, at x = 0 or L.
    Pixel tipOf(bool embedded, int end, double scale) const {
        double at[3] = {end ? L : 0.0, embedded ? h / 2 + barForce() * scale : -1.0 + 2 * barForce() * scale, 0.0};
        return pixelOf(at);
    }
    void expectDrawn(bool embedded, bool truss, double scale, const char* picture) {
        Picture shot = capture(picture);
        for (int end = 0; end < 2; ++end) {
            int32_t bx = lastEmbeddedDiagramEndPixel(0, 0, end, 0), by = lastEmbeddedDiagramEndPixel(0, 0, end, 1);
            int32_t tx = lastDiagramEndPixel(0, 0, end, 0), ty = lastDiagramEndPixel(0, 0, end, 1);
            if (embedded) {
                Pixel p = tipOf(true, end, scale);
                EXPECT_NEAR(bx, p.x, 1) << end;
                EXPECT_NEAR(by, p.y, 1) << end;
                if (inside(shot, p)) {
                    EXPECT_TRUE(drawnNear(shot, p)) << p.x << ", " << p.y;
                }
            } else {
                EXPECT_EQ(bx, -1) << "the embedded bar's diagram is hidden";
            }
            if (truss) {
                Pixel p = tipOf(false, end, scale);
                EXPECT_NEAR(tx, p.x, 1) << end;
                EXPECT_NEAR(ty, p.y, 1) << end;
            } else {
                EXPECT_EQ(tx, -1) << "the truss's diagram is hidden";
            }
        }
    }
};

TEST_F(EmbeddedBarDiagramView, TheAxialForceOfAnEmbeddedBarStandsBesideItAndSeparateDiagramHidesItOrTheTruss) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    MenuRef diagram = getMenuById(613);
    ASSERT_NE(diagram, nullptr);
    ASSERT_GE(findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram), 0) << "the truss Diagram menu stands in the bar";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Axial Force Dia"));
    pumpFor(150);
    ASSERT_EQ(embeddedBarCount, 1);
    const double Nb = barForce();
    for (int16_t j = 0; j <= embeddedBars[0]->pieceCount; ++j)
        EXPECT_NEAR(embeddedBars[0]->resultArrays[0][j], Nb, 1e-6 * Nb) << j;
    const double scale = 0.15 * L / (2 * Nb);
    EXPECT_NEAR(DisplayScaleFactors.automaticForceScale, scale, 1e-6 * scale);
    expectDrawn(true, true, scale, "embedded-bar-axial-force.png");
    int32_t barLabels = 0;
    for (int32_t k = 0; k < diagramValueLabelCount; ++k)
        barLabels += std::fabs(diagramValueLabels[k].value - Nb) < 1e-6 * Nb;
    EXPECT_GE(barLabels, 2) << "the bar's force written along it";

    const struct Step {
        const char* item;   // the item's text before the click
        bool embedded, truss;
        const char* picture;
    } steps[] = {{"Suppress Embedded Bar Dia", false, true, "embedded-bar-suppressed.png"},
                 {"Suppress Frame Member Dia", true, false, "truss-member-suppressed.png"},
                 {"Suppress None", true, true, "embedded-bar-none-suppressed.png"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.item);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", step.item));
        pumpFor(150);
        expectDrawn(step.embedded, step.truss, scale, step.picture);
    }
}

// The embedded bar's axial force drawn in the ordinary view and then in the OpenGL view:
// in both its band stands at N_b times the automatic scale beside the bar (N_b the share
// of the pull by the bar's and the host's stiffnesses), at both ends and at the middle,
// where OpenGL draws it blue (the OpenGL frame once covered the band drawn under it).
TEST_F(EmbeddedBarDiagramView, InTheOpenGlViewTheEmbeddedBarsForceStandsWhereTheOrdinaryViewDrawsIt) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Axial Force Dia"));
    pumpFor(150);
    const double Nb = barForce(), scale = 0.15 * L / (2 * Nb);
    ASSERT_NEAR(DisplayScaleFactors.automaticForceScale, scale, 1e-6 * scale);
    std::vector<std::array<double, 3>> samples;
    for (double x : {0.02 * L, L / 2, 0.98 * L}) samples.push_back({x, h / 2 + Nb * scale, 0.0});
    expectOutlineAlikeInOpenGl("Axial Force Dia", samples, "embedded-bar-axial-force");
}

// The numbers of every line of a report section after its title, up to the next blank
// run of headings (the first line holding a letter).
static std::vector<std::vector<double>> reportSectionRows(const std::string& text, const std::string& title) {
    std::vector<std::vector<double>> rows;
    size_t at = text.find(title);
    if (at == std::string::npos) return rows;
    std::istringstream lines(text.substr(at + title.size()));
    bool started = false;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<double> numbers;
        for (double v; words >> v;) numbers.push_back(v);
        if (!numbers.empty() && words.eof()) {
            rows.push_back(numbers);
            started = true;
        } else if (started && std::any_of(line.begin(), line.end(), [](char c) { return std::isalpha((unsigned char)c); })) {
            break;
        }
    }
    return rows;
}

// "Member forces" and "Embedded member force" ticked, the other result boxes cleared.
static void acceptMemberForceItems(WindowRef dialog, uint16_t number) {
    constexpr int16_t memberForcesBox = 27, embeddedMemberForceBox = 28;
    if (number == 142) answerTextOutputItems(dialog, {memberForcesBox, embeddedMemberForceBox}, continuumResultItemBoxes);
}

// File > Save As Text with "Member forces" and "Embedded member force": the truss's row
// holds its end-2 axial force Q = 2 N b, the bar's row N b at both ends and as its least
// and largest value, numbered after the elements of the table.
TEST_F(EmbeddedBarDiagramView, TheReportListsTheTrussForceAndTheEmbeddedBarsAxialForces) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportStepSelection.interval = 1;
    std::vector<std::string> shown;
    const std::string text = saveAsTextFromMenu(testSettingsFolder() + "/embedded-bar-report.txt", acceptMemberForceItems, &shown);
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportDisplacements = ReportOptions.reportNormalStresses = 1;
    ReportOptions.reportStepSelection.interval = 1;
    for (const std::string& box : shown) ADD_FAILURE() << "unexpected box: " << box;
    ASSERT_FALSE(text.empty());
    capture("embedded-bar-report.png");
    const double Nb = barForce(), Q = 2 * Nb;
    int trussNumber = 0;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const PropertySet* set = getPropertySetOfObject(modelTables.elementTable[i]);
        if (set && set->elementType == elementTruss2d) trussNumber = i + 1;
    }
    ASSERT_GT(trussNumber, 0);
    EXPECT_NE(text.find(" TRUSS MEMBER FORCE (IN LOCAL COORDINATES)\n\n Elem   Axial Force\n             Nx    \n"),
              std::string::npos)
        << text;
    const std::vector<std::vector<double>> truss = reportSectionRows(text, " TRUSS MEMBER FORCE (IN LOCAL COORDINATES)");
    ASSERT_EQ(truss.size(), 1u) << "the truss alone: the embedded bar is no member" << text;
    ASSERT_EQ(truss[0].size(), 2u);
    EXPECT_EQ(truss[0][0], trussNumber);
    EXPECT_NEAR(truss[0][1], Q, 5e-4 * Q);
    EXPECT_EQ(text.find(" FRAME MEMBER FORCE"), std::string::npos);

    EXPECT_NE(text.find("EMBEDDED BAR FORCE\n\n Elem   *-------------- Axial Forces ----------------*\n"
                        "           End 1       End 2        Min.       Max.\n"),
              std::string::npos);
    const std::vector<std::vector<double>> bars = reportSectionRows(text, "EMBEDDED BAR FORCE");
    ASSERT_EQ(bars.size(), 1u) << text;
    ASSERT_EQ(bars[0].size(), 5u);
    EXPECT_EQ(bars[0][0], modelTables.elementCount + 1);
    for (int k = 1; k <= 4; ++k) EXPECT_NEAR(bars[0][(size_t)k], Nb, 5e-4 * Nb) << k;
    // Each printed as the stored value is with "%12.3e".
    const double* stored = embeddedBars[0]->resultArrays[0];
    char row[96];
    std::snprintf(row, sizeof row, " %4d %12.3e%12.3e", (int)modelTables.elementCount + 1, stored[0],
                  stored[embeddedBars[0]->pieceCount]);
    EXPECT_NE(text.find(row), std::string::npos) << row;
}

// "Excel Output Items" with "Embedded member force (EMF)" ticked by a click.
static bool embeddedExcelBoxTicked = false;
static void tickEmbeddedMemberForceSheet(WindowRef dialog, uint16_t number) {
    constexpr int16_t embeddedMemberForceBox = 31;
    if (number != continuumExcelItemsDialog) return;
    pumpProgramFor(20);
    if (!isCheckBoxChecked(dialog, embeddedMemberForceBox)) clickDialogItem(dialog, embeddedMemberForceBox);
    pumpProgramFor(20);
    embeddedExcelBoxTicked = isCheckBoxChecked(dialog, embeddedMemberForceBox);
    saveScreenshot(dialog, "excel-embedded-member-force");
    pressDialogItem(dialog, itemOk);
}

// File > "Save As Excel File..." with the embedded member forces ticked: EMBED holds the
// bar, numbered after the elements of the table, with N b at both ends and as its least
// and largest value.
TEST_F(EmbeddedBarDiagramView, SaveAsExcelFileWithEmbeddedMemberForcesGivesTheBarsAxialForces) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".xlsx") std::filesystem::remove(entry.path());
    embeddedExcelBoxTicked = false;
    setModalDialogObserver(tickEmbeddedMemberForceSheet);
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As Excel File..."));
        pumpFor(50);
    }
    setModalDialogObserver(nullptr);
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportDisplacements = ReportOptions.reportNormalStresses = 1;
    ReportOptions.reportStepSelection.interval = 1;
    spreadsheetExport() = SpreadsheetExportRecord{};
    EXPECT_TRUE(embeddedExcelBoxTicked);
    std::string book;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".xlsx") book = entry.path().string();
    ASSERT_FALSE(book.empty()) << "no workbook in " << folder;
    const WorkbookRead read = readWorkbook(book);
    ASSERT_TRUE(read.read) << read.error;
    ASSERT_FALSE(read.sheets.empty());
    EXPECT_EQ(read.sheets.back(), "EMBED");
    EXPECT_EQ(read.text("EMBED", 1, 0), "Axial Forces of Embedded Bars");
    EXPECT_EQ(read.text("EMBED", 3, 0), "Element No.");
    EXPECT_TRUE(read.merged("EMBED", 3, 0, 4, 0));
    EXPECT_TRUE(read.merged("EMBED", 3, 1, 3, 4));
    const char* const labels[] = {"Left Node", "Right Node", "Min. Value", "Max. Value"};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(read.text("EMBED", 4, c + 1), labels[c]);
    ASSERT_EQ(read.lastRow("EMBED"), 5) << "one bar, one row";
    EXPECT_EQ(read.number("EMBED", 5, 0), modelTables.elementCount + 1);
    const double Nb = barForce();
    for (int c = 1; c <= 4; ++c) EXPECT_NEAR(read.number("EMBED", 5, c), Nb, 5e-4 * Nb) << c;
}

static std::vector<std::string> dialogFieldTexts(WindowRef dialog, std::initializer_list<int16_t> items) {
    std::vector<std::string> texts;
    char text[dialogTextCapacity];
    for (int16_t item : items) {
        getDialogItemText(dialog, item, text);
        texts.push_back(text);
    }
    return texts;
}

// Graphic > "Embedded Bar Rendering...": at each opening the checked radio button is the
// rendering chosen at the last (1-4 by items 2-5, "Do not display embedded bars", 0, by
// item 6); zeros typed in the two fields are refused on O.K. with their notices and the
// values in force come back; the segment count and the section shape are the ones the
// members' dialog shows, its own magnification untouched; only shading the bars shades
// the picture and checks "Truss-Frame Rendering...".
TEST_F(EmbeddedBarDiagramView, TheBarRenderingOptionsFollowTheirButtonsAndShareTheMembersSegments) {
    struct Seen {
        int16_t click = 0;
        bool first = false, opened = false;
        std::vector<int16_t> checked;
        std::vector<std::string> fields, afterRefusal;
    };
    static Seen seen;
    ReportRecorder recorder;
    MenuRef render = menuHandles.render;
    ASSERT_NE(render, nullptr);
    auto trussFrameChecked = [&] { return (getMenuEntryState(render, renderTrussFrameItem - 1) & menuEntryChecked) != 0; };
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 615) return;
        seen.opened = true;
        seen.checked.clear();
        for (int16_t k = 2; k <= 10; ++k)
            if (isCheckBoxChecked(dialog, k)) seen.checked.push_back(k);
        seen.fields = dialogFieldTexts(dialog, {11, 12});
        activateWindowForInput(dialog);
        if (seen.first) {
            saveScreenshot(dialog, "embedded-bar-rendering-options");
            for (int16_t item : {11, 12}) replaceDialogFieldText(dialog, item, "0");
            pumpFor(30);
            clickDialogButton(getDialogItem(dialog, itemOk));
            pumpFor(30);
            seen.afterRefusal = dialogFieldTexts(dialog, {11, 12});
            replaceDialogFieldText(dialog, 11, "2.5");
            replaceDialogFieldText(dialog, 12, "3");
            clickDialogButton(getDialogItem(dialog, 9));   // all sections rectangular
        }
        clickDialogButton(getDialogItem(dialog, seen.click));
        pumpFor(30);
        clickDialogButton(getDialogItem(dialog, itemOk));
    });

    // The button clicked, the rendering it sets, the button checked when it opens.
    const struct Opening {
        int16_t click, rendering, checkedBefore;
    } openings[] = {{3, 2, 2}, {4, 3, 3}, {6, 0, 4}, {2, 1, 6}, {5, 4, 2}};
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.click);
        seen.first = &o == openings;
        seen.click = o.click;
        seen.opened = false;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Embedded Bar Rendering..."));
        static int16_t wanted;
        wanted = o.rendering;
        ASSERT_TRUE(pumpUntil([] { return seen.opened && embeddedBarRendering == wanted; }, 5000));
        pumpFor(30);
        const int16_t shape = seen.first ? 8 : 9;   // undefined sections as circles at first
        EXPECT_EQ(seen.checked, (std::vector<int16_t>{o.checkedBefore, shape}));
        EXPECT_EQ(seen.fields, seen.first ? (std::vector<std::string>{"1", "1"}) : (std::vector<std::string>{"2.5", "3"}));
        if (seen.first) {
            EXPECT_EQ(seen.afterRefusal, (std::vector<std::string>{"1", "1"}));
            EXPECT_EQ(recorder.notices(),
                      (std::vector<std::string>{"The thickness rendering factor should be greater than 0.",
                                                "The number of rendering segment should be greater than 0."}));
            EXPECT_DOUBLE_EQ(barSectionMagnification, 2.5);
            EXPECT_DOUBLE_EQ(minRenderSegments, 3.0);
            EXPECT_EQ(sectionShapeMode, 3);
        }
        const bool shading = o.rendering == 4;
        EXPECT_EQ(DisplayFlags[flagFrameMembersShaded], shading ? 1 : 0);
        EXPECT_EQ(renderStyle == styleShaded, shading);
        EXPECT_EQ(trussFrameChecked(), shading);
    }
    saveScreenshot(mainFrameWindow, "embedded-bar-shading-chosen");

    // The members' dialog shows the shared count and shape, and its own factor.
    static std::vector<std::string> members;
    static std::vector<int16_t> membersChecked;
    members.clear();
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 612) return;
        members = dialogFieldTexts(dialog, {9, 10});
        for (int16_t k = 5; k <= 8; ++k)
            if (isCheckBoxChecked(dialog, k)) membersChecked.push_back(k);
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Truss-Frame Rendering..."));
    ASSERT_TRUE(pumpUntil([] { return !members.empty(); }, 5000));
    setModalDialogObserver(nullptr);
    EXPECT_EQ(members, (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(membersChecked, (std::vector<int16_t>{7}));
    EXPECT_DOUBLE_EQ(frameSectionMagnification, 1.0);

    embeddedBarRendering = 1, sectionShapeMode = 2, minRenderSegments = 1.0, barSectionMagnification = 1.0;
}

// The embedded bar along y = h/2 through the four cells, drawn in the style chosen from
// Graphic > "Embedded Bar Rendering...". Its pieces end at the cells' sides x = 0, 1, 2,
// 3, 4: chained, each end carries a hollow square, its middle pixel cleared; one line; a
// double line a pixel above and below the bar's line; not displayed. The middle of each
// cell and the inner sides x = 1, 2, 3 are sampled on the bar's line and beside it.
TEST_F(EmbeddedBarDiagramView, TheBarIsDrawnInTheStyleTheRenderingOptionsChoose) {
    static int16_t click;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 615) return;
        clickDialogButton(getDialogItem(dialog, click));
        pumpFor(30);
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    const struct Style {
        const char* name;
        int16_t click, rendering;
        bool line, doubled, squares;
    } styles[] = {{"chained", 2, 1, true, false, true},
                  {"single line", 3, 2, true, false, false},
                  {"double line", 4, 3, false, true, false},
                  {"not displayed", 6, 0, false, false, false}};
    const ColorRef white = rgbColor(255, 255, 255);
    for (const Style& s : styles) {
        SCOPED_TRACE(s.name);
        click = s.click;
        static int16_t wanted;
        wanted = s.rendering;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Embedded Bar Rendering..."));
        ASSERT_TRUE(pumpUntil([] { return embeddedBarRendering == wanted; }, 5000));
        pumpFor(100);
        Picture shot = capture(std::string("embedded-bar-style-") + std::to_string(s.rendering) + ".png");
        auto drawn = [&](Pixel p) { return shot.at(p.x, p.y) != white; };
        for (int i = 0; i < cells; ++i) {
            const double mid[3] = {(i + 0.5) * L / cells, h / 2, 0.0};
            const Pixel p = pixelOf(mid);
            SCOPED_TRACE(testing::Message() << "cell " << i << " at " << p.x << ", " << p.y);
            EXPECT_EQ(drawn(p), s.line);
            EXPECT_EQ(drawn(Pixel{p.x, p.y - 1}), s.doubled);
            EXPECT_EQ(drawn(Pixel{p.x, p.y + 1}), s.doubled);
        }
        for (int i = 1; i < cells; ++i) {
            const double side[3] = {i * L / cells, h / 2, 0.0};
            const Pixel p = pixelOf(side);
            SCOPED_TRACE(testing::Message() << "side " << i << " at " << p.x << ", " << p.y);
            EXPECT_EQ(drawn(p), s.line && !s.squares);
            EXPECT_EQ(drawn(Pixel{p.x - 1, p.y - 1}), s.squares || s.doubled);
            EXPECT_EQ(drawn(Pixel{p.x + 1, p.y + 1}), s.squares || s.doubled);
        }
    }
    setModalDialogObserver(nullptr);
    embeddedBarRendering = 1;
}

// Graphic > "Embedded Bar Rendering..." set to shading with the bars' magnification 4:
// the shaded picture of the plane block shows the bar as a rod of its section, a circle of
// half its area, r = 4 sqrt(Ab / (2 pi)), along y = h/2: half a radius off its axis the rod
// is seen, two radii off only the block.
TEST_F(EmbeddedBarDiagramView, RenderedByShadingTheBarIsARodOfItsSectionInTheShadedPicture) {
    ASSERT_NO_FATAL_FAILURE(shadeTheBar());
    pumpFor(100);
    ASSERT_EQ(renderStyle, styleShaded);
    ASSERT_DOUBLE_EQ(barSectionMagnification, 4.0);
    const double r = 4.0 * std::sqrt(Ab / (2 * M_PI));
    Picture shot = capture("embedded-bar-shaded.png");
    for (int i = 0; i < cells; ++i) {
        const double x = (i + 0.5) * L / cells;
        const double onRod[3] = {x, h / 2 + r / 2, 0.0}, onBlock[3] = {x, h / 2 + 2 * r, 0.0};
        const Pixel rod = pixelOf(onRod), block = pixelOf(onBlock);
        SCOPED_TRACE(testing::Message() << "cell " << i << " at " << rod.x << ", " << rod.y);
        ASSERT_GT(rod.y - block.y, 10) << "the rod is drawn some pixels wide";
        EXPECT_NE(shot.at(rod.x, rod.y), shot.at(block.x, block.y));
    }
    embeddedBarRendering = 1, barSectionMagnification = 1.0;
}

// On the deformed shape the chained bar follows its hosts. Pulled by P at x = L, the
// block and the bar in it stretch by e = P / (Eh h + (Eb - Eh) Ab) everywhere and the
// block narrows by nu e, so with the shape's factor f the piece ends at the cells' sides
// x = 1, 2, 3 lie at x (1 + f e), h/2 (1 - f nu e): each carries its hollow square there,
// two of whose corners are sampled.
TEST_F(EmbeddedBarDiagramView, OnTheDeformedShapeTheChainedBarFollowsItsHosts) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    ASSERT_EQ(embeddedBarRendering, 1);
    setModalDialogObserver([](WindowRef dialog, uint16_t) { clickDialogButton(getDialogItem(dialog, itemOk)); });
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuDeformedShape), 0));   // Display
    pumpFor(100);
    setModalDialogObserver(nullptr);
    ASSERT_EQ(DisplayMode, displayDeformedShape);
    ASSERT_EQ(embeddedBarCount, 1);
    const Element* host = embeddedBars[0]->hosts[0];
    ASSERT_NE(host, nullptr);
    const double nu = getPropertySetInCurrentStage(host)->parameters.poissonXY[0];
    const double f = getDistortionFactor(), e = P / (Eh * h + (Eb - Eh) * Ab);
    ASSERT_GT(f * e * L / cells * ViewState.mainScale, 10.0) << "the sides move too little to tell";
    Picture shot = capture("embedded-bar-deformed.png");
    const ColorRef white = rgbColor(255, 255, 255);
    auto drawn = [&](Pixel p) { return shot.at(p.x, p.y) != white; };
    for (int i = 1; i < cells; ++i) {
        const double x = i * L / cells, moved[3] = {x * (1 + f * e), h / 2 * (1 - f * nu * e), 0.0};
        const Pixel p = pixelOf(moved);
        SCOPED_TRACE(testing::Message() << "side " << i << " at " << p.x << ", " << p.y);
        // Its middle lies under the side's deformed edge.
        EXPECT_TRUE(drawn(Pixel{p.x - 1, p.y - 1}));
        EXPECT_TRUE(drawn(Pixel{p.x + 1, p.y + 1}));
    }
}

// Over the contour of "Displacement X" the bar takes the colours of its hosts' values.
// The pulled block stretches evenly, u = e x, so the ten bands from 0 to e L are tenths
// of the length: at x = (k + 1/2) L / 10 the bar's pixel has band k's colour at the light
// factor 0.8, which the host's face beside it does not show. The same holds in an OpenGL
// frame (Graphic > "Use OpenGL"), drawn in full and again after a wheel zoom.
TEST_F(EmbeddedBarDiagramView, OverAContourOfNodeValuesTheBarTakesItsHostsColours) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    const double e = P / (Eh * h + (Eb - Eh) * Ab);
    auto expectBarInBands = [&](const char* file) {
        const int16_t n = ContourSettings.bandCount;
        ASSERT_EQ(n, 10);
        EXPECT_NEAR(ContourLevels.levels[0], 0.0, 1e-9 * e * L);
        EXPECT_NEAR(ContourLevels.levels[n], e * L, 1e-9 * e * L);
        Picture shot = capture(file);
        for (int k = 0; k < n; ++k) {
            const double at[3] = {(k + 0.5) * L / n, h / 2, 0.0};
            const Pixel p = pixelOf(at);
            SCOPED_TRACE(testing::Message() << "x = " << at[0] << " at " << p.x << ", " << p.y);
            uint8_t band[3], dim[4];
            contourBandColour((int16_t)k, n, band);
            shadeRgbColour(band, 0.8, dim);
            const ColorRef shaded = rgbColor(dim[0], dim[1], dim[2]);
            int32_t onBar = 0;
            for (int dy = -1; dy <= 1; ++dy) onBar += shot.at(p.x, p.y + dy) == shaded;
            EXPECT_EQ(onBar, 1) << "the bar's row";
            EXPECT_NE(shot.at(p.x, p.y - 4), shaded) << "the host beside it";
        }
    };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "software" : "OpenGL");
        if (pass == 1) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(30);
            ASSERT_TRUE(isOpenGlDrawing()) << "OpenGL drawing is not available here";
        }
        static bool answered;
        answered = false;
        setModalDialogObserver([](WindowRef dialog, uint16_t number) {
            if (number == 650) {
                answered = true;
                WindowRef items = getDialogItem(dialog, 4);
                for (int32_t i = 0; i < getControlStringCount(items); ++i) {
                    char text[128];
                    getControlString(items, i, text, sizeof text);
                    if (std::string(text) != "Displacement X") continue;
                    setControlSelection(items, i);
                    sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16),
                                (intptr_t)items);
                }
            }
            clickDialogButton(getDialogItem(dialog, itemOk));
        });
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
        ASSERT_TRUE(pumpUntil([] { return answered && DisplayMode == displayContours; }, 5000));
        pumpFor(100);
        setModalDialogObserver(nullptr);
        expectBarInBands(pass == 0 ? "embedded-bar-contour.png" : "embedded-bar-contour-opengl.png");
        if (pass == 1) {
            SCOPED_TRACE("after a wheel zoom");
            ASSERT_NE(zoomOutOneNotchAtViewCentre(), 0.0);
            pumpFor(50);
            expectBarInBands("embedded-bar-contour-opengl-zoomed.png");
        }
    }
    if (isOpenGlDrawing()) { ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL")); }
}

// Member-section results of the embedded bar. The pulled block stretches evenly by
// e = P / (Eh h + (Eb - Eh) Ab), so the bar carries N b = Eb Ab e and moves by u = e x at
// every station, the ends of its pieces at x = 0, 1, 2, 3, 4.
class EmbeddedBarSectionView : public EmbeddedBarDiagramView {
protected:
    static double strain() { return P / (Eh * h + (Eb - Eh) * Ab); }
    // The double-click hint after the first member contour waits for a press on it.
    static int& hintPolls() {
        static int polls = 0;
        return polls;
    }
    static void releaseOnHint(void* hint) {
        simulateMouseRelease(isWindow((WindowRef)hint) ? (WindowRef)hint : mainFrameWindow, 10, 10);
    }
    static void pressTheHint(void*) {
        WindowRef hint = passingNoticeWindow;
        if (hint && getDialogTemplateNumber(hint) == 395) {
            simulateMousePress(hint, 10, 10);
            scheduleSimulatedInput(30, releaseOnHint, hint);
            return;
        }
        if (--hintPolls() > 0) scheduleSimulatedInput(20, pressTheHint, nullptr);
    }
    // Diagram > "Contour..." with the component chosen and "With Shading" (item 29) off.
    static void chooseSectionContour(const char* component) {
        static std::string wanted;
        static bool answered;
        wanted = component, answered = false;
        hintPolls() = 250;
        scheduleSimulatedInput(20, pressTheHint, nullptr);
        setModalDialogObserver([](WindowRef dialog, uint16_t number) {
            if (number != 650) return clickDialogButton(getDialogItem(dialog, itemOk));
            WindowRef items = getDialogItem(dialog, 4);
            for (int32_t i = 0; i < getControlStringCount(items); ++i) {
                char text[128];
                getControlString(items, i, text, sizeof text);
                if (wanted != text) continue;
                answered = true;
                setControlSelection(items, i);
                sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
            }
            if (isCheckBoxChecked(dialog, 29)) clickDialogButton(getDialogItem(dialog, 29));
            clickDialogButton(getDialogItem(dialog, itemOk));
        });
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Contour..."));
        ASSERT_TRUE(pumpUntil([] { return answered && memberSectionMode && DisplayMode == displayContours; }, 5000));
        pumpFor(100);
        setModalDialogObserver(nullptr);
        hintPolls() = 0;
        pumpFor(50);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        hintPolls() = 0;
        memberSectionMode = 0;
        embeddedBarRendering = 1, barSectionMagnification = 1.0;
        EmbeddedBarDiagramView::TearDown();
    }
};

// The bar's curves hold its stations: the axial force N b at x / L = 0, 1/4, ... 1 (its
// stress N b / Ab = Eb e read from the same curve), and its hosts' displacements there,
// e x along it, -nu e h/2 across it, so that between stations a section reads e x, and the
// norm the length of the two. Another component leaves its curve as it was.
TEST_F(EmbeddedBarSectionView, TheBarsCurvesHoldItsForceAndItsHostsDisplacementsAtItsStations) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    ASSERT_TRUE(loadEmbeddedMemberForces());
    ASSERT_EQ(embeddedBarCount, 1);
    const Element* bar = embeddedBars[0]->barElement;
    const double e = strain(), Nb = Eb * Ab * e;
    const double nu = getPropertySetInCurrentStage(embeddedBars[0]->hosts[0])->parameters.poissonXY[0];
    currentMemberComponent = componentAxialForce;
    computeMemberComponentValues();
    const MemberValueCurve* forces = memberCurveOf(bar, 0);
    ASSERT_NE(forces, nullptr);
    ASSERT_EQ(forces->size(), (size_t)cells + 1);
    for (int j = 0; j <= cells; ++j) {
        EXPECT_NEAR((*forces)[(size_t)j].ratio, (double)j / cells, 1e-12) << j;
        EXPECT_NEAR((*forces)[(size_t)j].value, Nb, 1e-6 * Nb) << j;
    }
    EXPECT_EQ(memberCurveOf(bar, 1), nullptr);
    const struct Reading {
        int16_t code;
        double s, expected, scale;
    } readings[] = {{componentAxialForce, 0.3, Nb, Nb},
                    {componentAxialStress, 0.3, Eb * e, Eb * e},
                    {componentDisplacementX, 0.3, e * 0.3 * L, e * L},
                    {componentDisplacementX, 0.875, e * 0.875 * L, e * L},
                    {componentDisplacementY, 0.6, -nu * e * h / 2, e * L},
                    {componentDisplacementNorm, 0.6, std::hypot(e * 0.6 * L, nu * e * h / 2), e * L},
                    {componentBendingMoment, 0.6, 0.0, Nb}};
    for (const Reading& r : readings) {
        SCOPED_TRACE(testing::Message() << "code " << r.code << " at s = " << r.s);
        currentMemberComponent = r.code;
        computeMemberComponentValues();
        ASSERT_NE(memberCurveOf(bar, 0), nullptr);
        const double point[3] = {0.01, -0.02, r.s};
        EXPECT_NEAR(evaluateMemberSectionValue(bar, point), r.expected, 1e-6 * r.scale);
    }
    // The moment left the force curve as it stood.
    EXPECT_EQ(memberCurveOf(bar, 0)->size(), (size_t)cells + 1);
    currentMemberComponent = componentDisplacementX;
    computeMemberComponentValues();
    const MemberDisplacementCurve* moved = memberDisplacementCurveOf(bar);
    ASSERT_NE(moved, nullptr);
    ASSERT_EQ(moved->size(), (size_t)cells + 1);
    for (int j = 0; j <= cells; ++j) {
        EXPECT_NEAR((*moved)[(size_t)j].values[0], e * j * L / cells, 1e-6 * e * L) << j;
        for (int k = 3; k < 6; ++k) EXPECT_EQ((*moved)[(size_t)j].values[k], 0.0);
    }
    currentMemberComponent = componentAxialForce;
}

// The rod of the shaded bar under Diagram > "Contour...": "Axial Force" puts it in the
// lowest band, its N b the range's bottom below the truss's 2 N b, and the caption's
// extremes of what is drawn are N b; "Axial Stress" puts Eb e = N b / Ab at the top, over
// the truss's 2 N b / 1; "Displacement X" runs from 0 to e L along the bar, which the
// truss's 2 N b L / 1000 stays under, so that each tenth of the bar takes its own band.
TEST_F(EmbeddedBarSectionView, TheShadedBarIsBandedByItsForceItsStressAndItsDisplacement) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    shadeTheBar();
    const double e = strain(), Nb = Eb * Ab * e, trussForce = 2 * Nb;
    auto bandColour = [](int16_t band) {
        uint8_t rgb[3];
        contourBandColour(band, ContourSettings.bandCount, rgb);
        return rgbColor(rgb[0], rgb[1], rgb[2]);
    };
    auto expectBarBand = [&](const Picture& shot, double x, int16_t band) {
        const double at[3] = {x, h / 2, 0.0};
        const Pixel p = pixelOf(at);
        SCOPED_TRACE(testing::Message() << "x = " << x << " at " << p.x << ", " << p.y);
        EXPECT_EQ(shot.at(p.x, p.y), bandColour(band)) << "band " << band;
    };
    const struct Case {
        const char* component;
        double max, min, drawnMax, drawnMin, scale;
        int16_t band;   // at every sampled point of the bar; -1: the tenths
        const char* picture;
    } cases[] = {
        {"Axial Force", trussForce, Nb, Nb, Nb, Nb, 0, "embedded-bar-section-force.png"},
        {"Axial Stress", Eb * e, trussForce / 1.0, Eb * e, Eb * e, Eb * e, 9, "embedded-bar-section-stress.png"},
        {"Displacement X", e * L, 0.0, e * L, 0.0, e * L, -1, "embedded-bar-section-displacement.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        chooseSectionContour(c.component);
        ASSERT_EQ(ContourSettings.withShading, 0);
        ASSERT_EQ(ContourSettings.bandCount, 10);
        EXPECT_NEAR(memberComponentRangeMax, c.max, 1e-6 * c.scale);
        EXPECT_NEAR(memberComponentRangeMin, c.min, 1e-6 * c.scale);
        EXPECT_NEAR(sectionReadings.sectionValueMax, c.drawnMax, 1e-6 * c.scale);
        EXPECT_NEAR(sectionReadings.sectionValueMin, c.drawnMin, 1e-6 * c.scale);
        const Picture shot = capture(c.picture);
        for (int k = 0; k < 10; ++k) expectBarBand(shot, (k + 0.5) * L / 10, c.band >= 0 ? c.band : (int16_t)k);
    }
}

// Over a contour of element values ("Normal Stress X") the chained bar is drawn in its
// style, in black: a line along y = h/2 with the hollow square, its middle cleared, at
// each inner cell side.
TEST_F(EmbeddedBarDiagramView, OverAContourOfElementValuesTheBarIsDrawnInItsStyle) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    ASSERT_EQ(embeddedBarRendering, 1);
    static bool answered;
    answered = false;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number == 650) {
            WindowRef items = getDialogItem(dialog, 4);
            for (int32_t i = 0; i < getControlStringCount(items); ++i) {
                char text[128];
                getControlString(items, i, text, sizeof text);
                if (std::string(text) != "Normal Stress X") continue;
                answered = true;
                setControlSelection(items, i);
                sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
            }
        }
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    ASSERT_TRUE(pumpUntil([] { return answered && DisplayMode == displayContours; }, 5000));
    pumpFor(100);
    setModalDialogObserver(nullptr);
    ASSERT_NE(contourValueLocation, resultAtNodes);
    Picture shot = capture("embedded-bar-element-contour.png");
    const ColorRef white = rgbColor(255, 255, 255), black = rgbColor(0, 0, 0);
    for (int i = 0; i < cells; ++i) {
        const double mid[3] = {(i + 0.5) * L / cells, h / 2, 0.0};
        const Pixel p = pixelOf(mid);
        EXPECT_EQ(shot.at(p.x, p.y), black) << "cell " << i;
    }
    for (int i = 1; i < cells; ++i) {
        const double side[3] = {i * L / cells, h / 2, 0.0};
        const Pixel p = pixelOf(side);
        SCOPED_TRACE(testing::Message() << "side " << i << " at " << p.x << ", " << p.y);
        EXPECT_EQ(shot.at(p.x, p.y), white);
        EXPECT_EQ(shot.at(p.x - 1, p.y - 1), black);
        EXPECT_EQ(shot.at(p.x + 1, p.y + 1), black);
    }
}

// A plane-stress square (0..2, E h = 1000, Poisson's ratio 0) held in the simple shear
// u x = g y, u y = 0 at its nodes, with a frame (E I = 21, L = 2) embedded along y = 1
// across it, and apart from it a plane-frame cantilever pulled along its axis by 0.2. The
// host turns by half its curl, theta = -g / 2, at every point, and the frame's ends do
// not move across it: by slope-deflection its end moments are -+6 E I theta / L and its
// shear -12 E I theta / L^2 (0.315 each). The plane-frame "Diagram" menu draws them
// beside the frame at 15 % of the members' box, and the step's block gives them back
// after reopening.
class EmbeddedFrameDiagramView : public FrameDiagramView {
protected:
    static constexpr double gamma = 0.01, Ef = 21000.0, If = 1e-3, Lf = 2.0, y0 = 1.0;
    static constexpr double theta = -gamma / 2;
    static double endMoment(int end) { return (end ? 6.0 : -6.0) * Ef * If * theta / Lf; }
    static double shear() { return -12.0 * Ef * If * theta / (Lf * Lf); }
    void writeModel() override {
        startFreshModel();
        analysisSettings.structuralKind = elementPlaneStress;
        analysisSettings.fieldKind = kindNone;
        resolveAnalysisKind();
        PropertySet* host = createPropertySet(elementPlaneStress, 1);
        PropertySet* frame = createPropertySet(elementEmbeddedFrame, 1);
        PropertySet* beam = createPropertySet(elementFrame2d, 1);
        for (PropertySet* set : {host, frame, beam}) set->materialModel = 1, set->choiceFlag = 1;
        for (int s = 0; s < 2; ++s) {
            PropertyParameters& p = host->parameters;
            p.modulusX[s] = p.modulusY[s] = p.modulusZ[s] = 1000.0;
            p.thickness[s] = 1.0, p.unloadingFactor[s] = 1.0;
            for (PropertySet* member : {frame, beam}) {
                PropertyParameters& m = member->parameters;
                m.modulusX[s] = Ef, m.poissonXY[s] = 0.3, m.sectionArea[s] = 0.01, m.inertiaZ[s] = If;
            }
        }
        double corners[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
        Node* n[4];
        for (int k = 0; k < 4; ++k) {
            n[k] = addNodeAt(corners[k]);
            BoundarySet* shearing = appendBoundarySet();
            for (int d = 0; d < boundaryDofLimit; ++d) shearing->dofFree[d] = d < 2 ? 0 : 1, shearing->dofValue[d] = 0.0;
            shearing->dofValue[0] = gamma * corners[k][1];
            n[k]->boundarySet = shearing;
        }
        SurfaceMesh* surface = createSurfaceMeshRecord();
        surface->elementCount = 1;
        surface->elements = allocateArray<Element*>(1);
        surface->elements[0] = SlipBarModel::elementOn({n[0], n[1], n[2], n[3]}, host, 2);
        surface->nodeCount = 4;
        surface->nodes = allocateArray<Node*>(4);
        for (int k = 0; k < 4; ++k) surface->nodes[k] = n[k];
        appendSurfaceMesh(surface);
        double f0[3] = {0.0, y0, 0.0}, f1[3] = {Lf, y0, 0.0}, b0[3] = {0.0, -1.0, 0.0}, b1[3] = {Lf, -1.0, 0.0};
        Node *a = addNodeAt(f0), *b = addNodeAt(f1), *c = addNodeAt(b0), *d = addNodeAt(b1);
        SlipBarModel::curveOn({a, b}, {SlipBarModel::elementOn({a, b}, frame, 1)});
        SlipBarModel::curveOn({c, d}, {SlipBarModel::elementOn({c, d}, beam, 1)});
        BoundarySet* clamp = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) clamp->dofFree[k] = k < 3 ? 0 : 1, clamp->dofValue[k] = 0.0;
        c->boundarySet = clamp;
        snprintf(modelFileName, sizeof modelFileName, "%s", "embedded-frame.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
    // A small pull along the cantilever: a run needs a load, and it leaves its shear and
    // moment at zero.
    void addLoads() override {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            if (n->coordinates[1] != -1.0 || n->coordinates[0] != Lf) continue;
            LoadSet* load = appendLoadSet();
            load->loadKind = loadNodalForce;
            load->direction = loadDirectionX;
            for (double& v : load->values) v = 0.0;
            load->values[0] = 0.2;
            load->objectKind = loadObjectNodes;
            load->dynamicState = loadStatic;
            appendLoadSetObject(load, n);
        }
    }
    static bool labelled(double value, int16_t category) {
        for (int32_t k = 0; k < diagramValueLabelCount; ++k)
            if (diagramValueLabels[k].category == category && std::fabs(diagramValueLabels[k].value - value) < 1e-6 * std::fabs(value))
                return true;
        return false;
    }
    // The frame's diagram ends of the kind, value times scale across the frame (+y, the
    // kind's side sign taken).
    static void expectEnds(int16_t kind, double start, double end, double scale) {
        double side = kind == 2 ? diagramSideSign.moment : diagramSideSign.force;
        for (int e = 0; e < 2; ++e) {
            double tip[3] = {e * Lf, y0 + (e ? end : start) * scale * side, 0.0};
            Pixel p = pixelOf(tip);
            EXPECT_NEAR(lastEmbeddedDiagramEndPixel(0, kind, e, 0), p.x, 1) << kind << ", " << e;
            EXPECT_NEAR(lastEmbeddedDiagramEndPixel(0, kind, e, 1), p.y, 1) << kind << ", " << e;
        }
    }
};

TEST_F(EmbeddedFrameDiagramView, TheMomentAndShearOfAnEmbeddedFrameStandBesideItAndComeBackFromTheFile) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(100);
    constexpr int16_t shearKind = 1, momentKind = 2;
    chooseDiagram(momentKind, false);
    ASSERT_TRUE(isChecked(momentKind));
    for (int end = 0; end < 2; ++end) EXPECT_TRUE(labelled(endMoment(end), diagramMoment)) << endMoment(end);
    const double momentScale = DisplayScaleFactors.automaticMomentScale;
    EXPECT_NEAR(momentScale, 0.15 * 2.0 / std::fabs(endMoment(0)), 1e-6 * momentScale) << "15 % of the members' box";
    expectEnds(momentKind, endMoment(0), endMoment(1), momentScale);
    capture("embedded-frame-moment.png");

    chooseDiagram(shearKind, true);
    ASSERT_TRUE(isChecked(shearKind) && isChecked(momentKind));
    EXPECT_TRUE(labelled(shear(), diagramForce)) << shear();
    const double forceScale = DisplayScaleFactors.automaticForceScale;
    EXPECT_NEAR(forceScale, 0.15 * 2.0 / std::fabs(shear()), 1e-6 * forceScale);
    expectEnds(shearKind, shear(), shear(), forceScale);
    capture("embedded-frame-moment-and-shear.png");

    // Opened again: the frame's components come from the step's block.
    ASSERT_TRUE(openModelFile(path.c_str()));
    pumpFor(100);
    ASSERT_TRUE(isSolutionAvailable());
    chooseDiagram(momentKind, false);
    ASSERT_TRUE(isChecked(momentKind));
    for (int end = 0; end < 2; ++end) EXPECT_TRUE(labelled(endMoment(end), diagramMoment)) << endMoment(end);
    expectEnds(momentKind, endMoment(0), endMoment(1), DisplayScaleFactors.automaticMomentScale);
}

// A simply supported beam of span 6 with P = 9 at a third and 2P at two thirds: the
// moment is 4PL/9 under the first load and 5PL/9 under the second.
class LoadedBeamView : public FrameDiagramView {
protected:
    static constexpr double P = 9.0;
    UnitSystem kept = currentUnitSystem;
    void writeModel() override {
        PropertySet* set = startFrameModel(A);
        double at[2][3] = {{0, 0, 0}, {span, 0, 0}};
        Node* n[2] = {addNodeAt(at[0]), addNodeAt(at[1])};
        addMember(n[0], n[1], set);
        pinAndRoller(n[0], n[1]);
        snprintf(modelFileName, sizeof modelFileName, "%s", "beam.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
    void addLoads() override {
        ASSERT_EQ(modelTables.curveCount, 1);
        Element* member = modelTables.curveTable[0]->lineElements[0];
        for (auto [force, ratio] : {std::pair{P, 1.0 / 3}, std::pair{2 * P, 2.0 / 3}}) {
            LoadSet* load = appendLoadSet();
            load->loadKind = loadPointForce;
            load->direction = loadDirectionY;
            for (double& v : load->values) v = 0.0;
            load->values[0] = -force;
            load->values[1] = ratio;
            load->locationMode = 1;
            load->objectKind = loadObjectLineElements;
            load->dynamicState = loadStatic;
            appendLoadSetObject(load, member);
        }
    }
    void TearDown() override {
        currentUnitSystem = kept;
        initResultUnits(false);
        FrameDiagramView::TearDown();
    }
    static int32_t labelsOf(double value) {
        int32_t n = 0;
        for (int32_t k = 0; k < diagramValueLabelCount; ++k)
            n += diagramValueLabels[k].category == diagramMoment && std::fabs(diagramValueLabels[k].value - value) < 1e-9 * P * span;
        return n;
    }
};

TEST_F(LoadedBeamView, MinMaxOnlyKeepsTheTurningPointAndAllValuesKeepsEveryLoadPoint) {
    chooseDiagram(2, false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(diagramDisplayOptions.minMaxValuesOnly, 1);
    const double first = 4 * P * span / 9, second = 5 * P * span / 9;
    EXPECT_EQ(labelsOf(second), 1);
    EXPECT_EQ(labelsOf(first), 0) << "inside a rising run the value is no turning point";

    setModalDialogObserver(answerDisplayOptions);
    optionsAnswer = OptionsAnswer{{8, itemOk}};   // "Show all values", O.K.
    chooseDiagram(24, false);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(optionsAnswer.shown, 316);
    EXPECT_EQ(diagramDisplayOptions.minMaxValuesOnly, 0);
    pumpFor(150);
    EXPECT_EQ(labelsOf(first), 1);
    EXPECT_EQ(labelsOf(second), 1);

    // With units on, the label furthest right of the run carries the unit; none without.
    int16_t format = contourNumberFormat;
    chooseSubmenuEntry(17, 2);   // Diagram Text Format, 0.000
    for (int32_t k = 0; k < diagramValueLabelCount; ++k) EXPECT_EQ(labelText(k).find(' '), std::string::npos) << k;
    currentUnitSystem = UnitSystem{1, 2, 2, 0, 0};   // N, mm
    initResultUnits(false);
    chooseDiagram(14, false);   // Redraw Diagram
    capture("beam-moment-all-values-with-unit.png");
    int32_t withUnit = -1, furthest = -1;
    for (int32_t k = 0; k < diagramValueLabelCount; ++k) {
        if (std::fabs(diagramValueLabels[k].value) < 1e-6) continue;
        if (furthest < 0 || labelAnchorX(k) > labelAnchorX(furthest)) furthest = k;
        if (labelText(k).find(' ') != std::string::npos) {
            EXPECT_LT(withUnit, 0) << "one unit per run";
            withUnit = k;
        }
    }
    ASSERT_GE(withUnit, 0);
    EXPECT_EQ(withUnit, furthest);
    char number[32];
    formatContourNumber(diagramValueLabels[withUnit].value, number);
    EXPECT_EQ(labelText(withUnit), std::string(number) + " N-mm");
    contourNumberFormat = format;
}

class UnsupportedFrameView : public FrameDiagramView {
protected:
    Feet feet() const override { return Feet::rollers; }
};

TEST_F(UnsupportedFrameView, TheMomentDiagramOfAFrameThatSwaysOnRollersIsRefusedWithANotice) {
    // The solver's own notice of the singular system comes first.
    static MessageBoxClicks* boxes;
    MessageBoxClicks answers("OK", 2, 30000);
    boxes = &answers;
    chooseDiagram(2, false);
    pumpProgramUntil([] { return boxes->allAnswered(); }, 30000);
    ASSERT_EQ(answers.texts().size(), 2u);
    EXPECT_NE(answers.texts()[1].find("Unstable structure! Check connectivities and attributes."), std::string::npos)
        << answers.texts()[0] << " / " << answers.texts()[1];
    EXPECT_FALSE(isChecked(2));
    EXPECT_LT(diagramDisplayOrder.order[2], 0);
}

class FreeFrameView : public FrameDiagramView {
protected:
    Feet feet() const override { return Feet::none; }
};

// Without any support the model lacks what a solve needs, so the diagram items stand
// greyed and nothing is run or drawn; a frame that has supports but sways is refused with
// the notice (above).
TEST_F(FreeFrameView, TheDiagramItemsOfAFrameWithoutSupportsAreGreyed) {
    int16_t state = analysisSetup.solutionState;
    MenuRef diagram = getMenuById(614);
    ASSERT_NE(diagram, nullptr);
    int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram);
    ASSERT_GE(bar, 0);
    ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
    pumpFor(150);
    for (int32_t item : {1, 2, 3}) EXPECT_FALSE(chooseMenuEntry(diagram, item)) << item;
    closeOpenMenus();
    pumpFor(50);
    capture("portal-without-supports.png");
    EXPECT_EQ(analysisSetup.solutionState, state);
    EXPECT_FALSE(isChecked(2));
    EXPECT_EQ(diagramValueLabelCount, 0);
}

// Red text pixels in the view window's top left, where the note of a refused diagram
// stands.
int32_t redPixelsAtTopLeft(const Picture& picture) {
    int32_t count = 0;
    for (int32_t y = 0; y < 45 && y < picture.height(); ++y)
        for (int32_t x = 0; x < 320 && x < picture.width(); ++x) {
            ColorRef c = picture.at(x, y);
            if (c == invalidColor) continue;
            int r = (int)(c & 255), g = (int)((c >> 8) & 255), b = (int)((c >> 16) & 255);
            if (r > 160 && g < 100 && b < 100) ++count;
        }
    return count;
}

// With "Instant update" chosen in the options dialog no notice box interrupts: the view
// itself says in red that the structure is unstable, and the diagram stays unchecked.
TEST_F(UnsupportedFrameView, UnderInstantUpdateTheViewSaysInRedThatTheStructureIsUnstable) {
    ReportRecorder recorder;
    MessageBoxClick first("OK", 3000), second("OK", 3000);
    if (!solveState.autoSolveSwitch) {
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 12));   // Solve > "Auto Solve"
        pumpFor(50);
    }
    ASSERT_EQ(solveState.autoSolveSwitch, 1);
    DiagramDisplayOptions options = diagramDisplayOptions;
    setModalDialogObserver(answerDisplayOptions);
    optionsAnswer = OptionsAnswer{{3, itemOk}};   // "Instant update", O.K.
    chooseDiagram(24, false);
    setModalDialogObserver(nullptr);
    ASSERT_EQ(optionsAnswer.shown, 316);
    ASSERT_EQ(diagramDisplayOptions.instantUpdate, 1);
    EXPECT_EQ(redPixelsAtTopLeft(windowPicture(currentViewWindow)), 0);

    size_t before = recorder.notices().size();
    chooseDiagram(2, false);
    std::vector<std::string> shown = recorder.notices();
    shown.erase(shown.begin(), shown.begin() + (std::ptrdiff_t)before);
    shown.push_back(first.text()), shown.push_back(second.text());
    for (const std::string& notice : shown)
        EXPECT_EQ(notice.find("Unstable structure! Check connectivities"), std::string::npos) << notice;
    capture("portal-on-rollers-instant-update.png");
    EXPECT_GT(redPixelsAtTopLeft(windowPicture(currentViewWindow)), 20);
    EXPECT_FALSE(isChecked(2));
    EXPECT_LT(diagramDisplayOrder.order[2], 0);

    // "Update after new solution" brings the notice box back.
    diagramDisplayOptions.instantUpdate = 0;
    chooseDiagram(2, false);
    std::vector<std::string> notices = recorder.notices();
    EXPECT_NE(std::find(notices.begin(), notices.end(), "Unstable structure! Check connectivities and attributes."),
              notices.end());
    diagramDisplayOptions = options;
}

// The members carry no property: the quick run says so and changes nothing, and the
// diagram item is then refused.
class UnassignedFrameView : public FrameDiagramView {
protected:
    void addLoads() override {
        FrameDiagramView::addLoads();
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (int16_t k = 0; k < modelTables.curveTable[c]->lineElementCount; ++k)
                modelTables.curveTable[c]->lineElements[k]->propertySet = nullptr;
    }
};

TEST_F(UnassignedFrameView, TheQuickRunOfMembersWithoutPropertiesSaysSoAndTheDiagramIsRefused) {
    int16_t state = analysisSetup.solutionState;
    // Both boxes can be slow to come up on a loaded display: wait for the second one's answer.
    static MessageBoxClicks* boxes;
    MessageBoxClicks answers("OK", 2, 30000);
    boxes = &answers;
    chooseDiagram(2, false);
    pumpProgramUntil([] { return boxes->allAnswered(); }, 30000);
    ASSERT_EQ(answers.texts().size(), 2u);
    EXPECT_EQ(answers.texts()[0], "There are no elements assigned with material properties!");
    EXPECT_NE(answers.texts()[1].find("Unstable structure! Check connectivities and attributes."), std::string::npos)
        << answers.texts()[1];
    EXPECT_EQ(analysisSetup.solutionState, state);
    EXPECT_FALSE(lineElementResults.allocated);
    EXPECT_FALSE(isChecked(2));
}

// What the user does in the "Search Displayed Value" dialog: "Greater than or equal to"
// with a bound above every value is refused with a notice and the dialog stays; then a
// bound within the values, and O.K.
struct SearchAnswer {
    double refused = 0.0, bound = 0.0;
    uint16_t shown = 0;
};
SearchAnswer searchAnswer;
void answerValueSearch(WindowRef dialog, uint16_t number) {
    searchAnswer.shown = number;
    char text[32];
    clickDialogButton(getDialogItem(dialog, 6));
    pumpOneMessage();
    std::snprintf(text, sizeof text, "%g", searchAnswer.refused);
    setItemWindowText(getDialogItem(dialog, 9), text);
    clickDialogButton(getDialogItem(dialog, itemOk));
    pumpOneMessage();
    std::snprintf(text, sizeof text, "%g", searchAnswer.bound);
    setItemWindowText(getDialogItem(dialog, 9), text);
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// Red text pixels within the square of the radius around a point.
int32_t redPixelsNear(const Picture& picture, const int32_t at[2], int32_t radius) {
    int32_t n = 0;
    for (int32_t dy = -radius; dy <= radius; ++dy)
        for (int32_t dx = -radius; dx <= radius; ++dx) {
            ColorRef c = picture.at(at[0] + dx, at[1] + dy);
            if (c == invalidColor) continue;
            int r = (int)(c & 255), g = (int)((c >> 8) & 255), b = (int)((c >> 16) & 255);
            n += r > 160 && g < 100 && b < 100;
        }
    return n;
}

// The shear diagram of the portal: "Search Displayed Value..." for the values of at least
// 0.9 of the largest writes the columns' shears in red (each carries about H/2), not the
// beam's, and the next menu command ends the highlight. Drawn
// apart by "Separate Diagram", each label stands at its diagram's tip moved with it; a
// label the user moved keeps its offset and its side when the list is drawn again.
TEST_F(FrameDiagramView, ValueLabelsStandAtTheirTipsApartWhereMovedAndInRedWhenSearched) {
    constexpr int32_t searchItem = 21, separateItem = 19, redrawItem = 14;
    chooseDiagram(1, false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::array<double, 6> moments = portalEndMoments();
    const double shears[3] = {(moments[1] - moments[0]) / height, (moments[3] - moments[2]) / span,
                              (moments[5] - moments[4]) / height};
    // The largest shear written: one of the slope-deflection shears.
    double largest = -1e300;
    for (int32_t k = 0; k < diagramValueLabelCount; ++k)
        if (diagramValueLabels[k].category == diagramForce) largest = std::max(largest, diagramValueLabels[k].value);
    EXPECT_TRUE(std::any_of(shears, shears + 3, [&](double v) { return std::fabs(std::fabs(v) - std::fabs(largest)) < 1e-5 * push; }))
        << largest;
    auto anchorOf = [](int32_t k, int16_t* side, int32_t at[2]) { computeDiagramLabelAnchor(k, side, at); };
    auto isLargest = [&](int32_t k) { return diagramValueLabels[k].value >= 0.9 * largest; };
    Picture before = capture("portal-shear-before-search.png");

    searchAnswer = SearchAnswer{largest + 1.0, 0.9 * largest, 0};
    std::vector<std::string> notices;
    {
        AnsweredMessageBoxes boxes(answerOk);
        setModalDialogObserver(answerValueSearch);
        chooseDiagram(searchItem, false);
        setModalDialogObserver(nullptr);
        for (const RecordedBox& box : boxes.boxes()) notices.push_back(box.text);
    }
    ASSERT_EQ(searchAnswer.shown, 856);
    EXPECT_EQ(notices, std::vector<std::string>{"The search value is out of range"});
    EXPECT_EQ(toolState[wordValueSearchMode], 4);
    EXPECT_NEAR(diagramValueSearchBounds.lower, 0.9 * largest, 1e-5 * largest);
    Picture found = capture("portal-shear-largest-in-red.png");
    int32_t matched = 0, other = 0;
    for (int32_t k = 0; k < diagramValueLabelCount; ++k) {
        int16_t side;
        int32_t at[2];
        anchorOf(k, &side, at);
        if (!inside(found, Pixel{at[0], at[1]})) continue;
        if (isLargest(k)) {
            ++matched;
            EXPECT_GT(redPixelsNear(found, at, 25), 10) << "the largest shear " << diagramValueLabels[k].value;
            EXPECT_EQ(redPixelsNear(before, at, 25), 0);
        } else if (std::fabs(diagramValueLabels[k].value) > 1e-6) {
            ++other;
            EXPECT_EQ(redPixelsNear(found, at, 4), 0) << diagramValueLabels[k].value;
        }
    }
    EXPECT_GE(matched, 1);
    EXPECT_GE(other, 1);
    chooseDiagram(redrawItem, false);
    EXPECT_EQ(toolState[wordValueSearchMode], 0);

    // Apart, every member's label stands at the end of its moved diagram.
    chooseDiagram(separateItem, false);
    ASSERT_EQ(diagramDisplayOrder.separateDiagramsMode, 1);
    ASSERT_TRUE(isDiagramDisplaced(1));
    Picture apart = capture("portal-shear-apart-with-labels.png");
    // With the reactions drawn in place, the push at B and the feet's supports they answer
    // are drawn too, though their view switches are off; on the members, not.
    const ColorRef pink = stockPenColor(penPink1);
    auto pinkAround = [&](const Picture& picture, double x, double y) {
        double p[3] = {x, y, 0.0};
        Pixel w = pixelOf(p);
        int32_t n = 0;
        for (int32_t dy = -25; dy <= 25; ++dy)
            for (int32_t dx = -60; dx <= 25; ++dx) n += picture.at(w.x + dx, w.y + dy) == pink;
        return n;
    };
    ASSERT_EQ(viewSwitches[viewSwitchLoads], 0);
    ASSERT_EQ(viewSwitches[viewSwitchBoundaryConditions], 0);
    EXPECT_GT(pinkAround(apart, 0.0, height), 10) << "the push at B";
    EXPECT_GT(pinkAround(apart, span, 0.0), 0) << "the support at D";
    EXPECT_EQ(pinkAround(before, 0.0, height), 0);
    int32_t checked = 0, dragged = -1;
    for (int32_t k = 0; k < diagramValueLabelCount; ++k) {
        const DiagramValueLabel& label = diagramValueLabels[k];
        if (label.element < 0 || label.category != diagramForce) continue;
        int end = label.position > 0.5 ? 1 : 0;
        int16_t side;
        int32_t at[2];
        anchorOf(k, &side, at);
        EXPECT_NEAR(at[0], lastDiagramEndPixel(label.element, 1, end, 0), 1) << k;
        EXPECT_NEAR(at[1], lastDiagramEndPixel(label.element, 1, end, 1), 1) << k;
        ++checked;
        if (label.element == 1) dragged = k;
    }
    EXPECT_GE(checked, 3);
    ASSERT_GE(dragged, 0) << "the beam's label";

    // A label moved by the user: drawn again with the edits kept, it stands by its offset
    // and keeps its side even where the diagram now points the other way.
    int16_t keptSide;
    int32_t from[2];
    anchorOf(dragged, &keptSide, from);
    diagramValueLabels[dragged].dragOffset[0] = 25, diagramValueLabels[dragged].dragOffset[1] = -15;
    diagramLabelsFresh = 0;
    diagramSideSign.force = (int16_t)-diagramSideSign.force;
    chooseDiagram(redrawItem, false);
    int16_t side;
    int32_t at[2];
    anchorOf(dragged, &side, at);
    int32_t flipped[2] = {lastDiagramEndPixel(1, 1, diagramValueLabels[dragged].position > 0.5 ? 1 : 0, 0),
                          lastDiagramEndPixel(1, 1, diagramValueLabels[dragged].position > 0.5 ? 1 : 0, 1)};
    EXPECT_EQ(at[0], flipped[0] + 25);
    EXPECT_EQ(at[1], flipped[1] - 15);
    EXPECT_EQ(side, keptSide);
    EXPECT_NE(flipped[1], from[1]) << "the diagram stands on the other side";
    // Fresh labels again: the offset goes.
    diagramLabelsFresh = 1;
    chooseDiagram(redrawItem, false);
    anchorOf(dragged, &side, at);
    EXPECT_EQ(at[0], flipped[0]);
    EXPECT_EQ(at[1], flipped[1]);
    EXPECT_NE(side, keptSide);
    capture("portal-shear-apart-label-moved.png");
    diagramSideSign.force = (int16_t)-diagramSideSign.force;
}

// Printed while a value search holds the largest shears in red: File > Print writes the
// view drawn anew as one page, and its labels are those shown at the last drawing on the
// screen, in their own black: no red, and none of a label hidden since.
TEST_F(FrameDiagramView, PrintingTheShearDiagramWritesItsLabelsAsLastShownInTheirOwnColours) {
    constexpr int32_t searchItem = 21;
    chooseDiagram(1, false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    double largest = -1e300;
    for (int32_t k = 0; k < diagramValueLabelCount; ++k)
        if (diagramValueLabels[k].category == diagramForce) largest = std::max(largest, diagramValueLabels[k].value);
    searchAnswer = SearchAnswer{largest + 1.0, 0.9 * largest, 0};
    {
        AnsweredMessageBoxes boxes(answerOk);
        setModalDialogObserver(answerValueSearch);
        chooseDiagram(searchItem, false);
        setModalDialogObserver(nullptr);
    }
    ASSERT_EQ(toolState[wordValueSearchMode], 4);
    // One small label hidden, as the label tools do, and the view drawn again with the edits kept.
    int32_t hidden = -1;
    for (int32_t k = 0; k < diagramValueLabelCount && hidden < 0; ++k)
        if (diagramValueLabels[k].category == diagramForce && diagramValueLabels[k].value < 0.5 * largest &&
            std::fabs(diagramValueLabels[k].value) > 1e-6)
            hidden = k;
    ASSERT_GE(hidden, 0);
    diagramValueLabels[hidden].shown = 0;
    diagramLabelsFresh = 0;
    refreshDiagramView();
    diagramLabelsFresh = 1;
    Picture screen = capture("portal-shear-searched-before-print.png");

    ASSERT_FALSE(isPrinterAvailable()) << "this test prints to a PDF file, as a system without a printer does";
    const std::string pdf = testArtifactPath("portal-shear-print.pdf");
    std::remove(pdf.c_str());
    {
        FileDialogTyping typing(pdf);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Print"));
        pumpProgramUntil([] { return false; }, 500);
        EXPECT_TRUE(typing.typed());
    }
    EXPECT_EQ(lastPrintedPdfPath(), pdf);
    std::ifstream in(pdf, std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("%PDF-", 0), 0u);
    EXPECT_NE(text.find("/Width " + std::to_string(screen.width()) + "\n"), std::string::npos) << "the view's page";

    BitmapRef page = drawMemberDiagramPage();
    ASSERT_NE(page, nullptr);
    DcRef dc = createCompatibleDc(ViewCanvas.dc);
    BitmapRef kept = selectBitmap(dc, page);
    Picture printed = Picture::of(dc);
    selectBitmap(dc, kept);
    deleteDc(dc);
    deleteGdiObject(page);
    ASSERT_EQ(printed.width(), screen.width());
    auto darkNear = [](const Picture& picture, const int32_t at[2], int32_t radius) {
        int32_t n = 0;
        for (int32_t dy = -radius; dy <= radius; ++dy)
            for (int32_t dx = -radius; dx <= radius; ++dx) {
                ColorRef c = picture.at(at[0] + dx, at[1] + dy);
                n += c != invalidColor && (c & 255) < 80 && ((c >> 8) & 255) < 80 && ((c >> 16) & 255) < 80;
            }
        return n;
    };
    int32_t searched = 0;
    for (int32_t k = 0; k < diagramValueLabelCount; ++k) {
        int16_t side;
        int32_t at[2];
        computeDiagramLabelAnchor(k, &side, at);
        if (!inside(printed, Pixel{at[0], at[1]}) || diagramValueLabels[k].value < 0.9 * largest) continue;
        ++searched;
        EXPECT_GT(redPixelsNear(screen, at, 25), 10) << "red on the screen";
        EXPECT_EQ(redPixelsNear(printed, at, 25), 0) << "black on the page";
        EXPECT_GT(darkNear(printed, at, 25), 10) << "written on the page";
    }
    EXPECT_GE(searched, 1);
    // The hidden label's text is on neither; the diagram tip it stood at is on both.
    int16_t side;
    int32_t at[2];
    computeDiagramLabelAnchor(hidden, &side, at);
    const DiagramValueLabel& label = diagramValueLabels[hidden];
    int end = label.position > 0.5 ? 1 : 0;
    Pixel tip{lastDiagramEndPixel(label.element, 1, end, 0), lastDiagramEndPixel(label.element, 1, end, 1)};
    ASSERT_TRUE(inside(printed, tip));
    EXPECT_TRUE(drawnNear(printed, tip)) << "the diagram drawn on the page";
    int32_t differing = 0;
    for (int32_t dy = -15; dy <= 15; ++dy)
        for (int32_t dx = -40; dx <= 40; ++dx) differing += screen.at(at[0] + dx, at[1] + dy) != printed.at(at[0] + dx, at[1] + dy);
    EXPECT_EQ(differing, 0) << "around the hidden label the page is the screen";
    EXPECT_EQ(diagramValueLabels[hidden].shown, 0) << "printing keeps the label hidden";
}


// The time-history player walks to a kept step by its number typed in its field, as a user
// types it and presses Return.
void typeDynamicStep(const std::string& number) {
    PixelRect field;
    getDialogItemScreenRect(multiStepViewWindowB, 15, &field);
    pressKeyInField(field, vkEnd);
    for (int i = 0; i < 6; ++i) pressKeyInField(field, vkBackspace);
    typeTextInField(field, number.c_str());
    pressKeyInField(field, vkReturn);
    pumpFor(200);
}

// A simply supported beam of two members whose only load is a static uniform w, stepped
// in time: the static state holds at every step, so the moment diagram of any step
// chosen in the Multi-step View peaks at wL^2/8 at mid-span.
class SteppedStaticBeamView : public FrameDiagramView {
protected:
    static constexpr double L = 6.0, w = 4.0;
    void writeModel() override {
        PropertySet* set = startFrameModel(0.01);
        analysisSettings.dynamic = 1;
        resetDynamicSettings();
        dynamicSettings.solutionMethod = solveByDirectIntegration;
        dynamicSettings.massKind = lumpedMass;
        dynamicSettings.timeStep = 0.01;
        dynamicSettings.lastStep = 9;
        dynamicSettings.saveEvery = 1;
        dynamicSettings.saveInterval = 5;
        storeDynamicSettingsInModel();
        double at[3][3] = {{0, 0, 0}, {L / 2, 0, 0}, {L, 0, 0}};
        Node* n[3];
        for (int k = 0; k < 3; ++k) n[k] = addNodeAt(at[k]);
        LoadSet* load = appendLoadSet();
        load->loadKind = loadUniform;
        load->direction = loadDirectionY;
        for (double& v : load->values) v = 0.0;
        load->values[0] = -w;
        load->objectKind = loadObjectCurves;
        load->dynamicState = loadStatic;
        for (int k = 0; k < 2; ++k) {
            Curve* curve = createLineCurveBetween(n[k], n[k + 1]);
            for (int16_t e = 0; e < curve->lineElementCount; ++e) curve->lineElements[e]->propertySet = set;
            appendCurve(curve);
            appendLoadSetObject(load, curve);
        }
        pinAndRoller(n[0], n[2]);
        for (Node* node : n) {
            DynamicMotionSet* mass = appendDynamicMotionSet();
            mass->motionType = motionNodalMass;
            mass->values[0] = 1.0;
            node->dynamicMotionSet = mass;
        }
        snprintf(modelFileName, sizeof modelFileName, "%s", "stepped-beam.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
    void addLoads() override {}
    void TearDown() override {
        if (multiStepViewWindowB) closeDynamicMultiStepView(0);
        resetDynamicSettings();
        analysisSettings.dynamic = 0;
        clearAllDynamicMotionAssignments();
        FrameDiagramView::TearDown();
    }
};

TEST_F(SteppedStaticBeamView, EveryTimeStepShowsTheMomentOfTheStaticMemberLoad) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    ASSERT_GE(steps.count, 2);
    chooseDiagram(2, false);   // "Bending Moment Diagram"
    ASSERT_NE(multiStepViewWindowB, nullptr);
    for (int32_t k = steps.count - 1; k >= 0; --k) {
        SCOPED_TRACE(k);
        typeDynamicStep(std::to_string(shownStepNumber(browseDynamicSteps, k)));
        ASSERT_EQ(CurrentResultStep.dynamicStep, k);
        EXPECT_TRUE(labelsHold(w * L * L / 8)) << "the mid-span moment";
        EXPECT_NEAR(computeMemberDiagramValue(0, 1, 0.0), w * L / 2, 1e-9 * w * L) << "the end shear";
        EXPECT_NEAR(nodalReactionsOf(numberedLineElements[0]->nodes[0]->numberedNodeIndex)[1], w * L / 2,
                    1e-9 * w * L);
    }
    capture("stepped-static-beam-moment.png");
}

// A simply supported beam of one member, L = 10, its traveling load one force P down
// moving at v = 1, saved with the model and solved in time from the Solve menu, a mass at
// the roller. The member itself carries no mass: between its ends only the load acts, at
// a = vt in the step chosen in the Multi-step View. Its shear steps by P there, and the
// moment under the load is the end's moment plus its shear times a, with the peak's
// label there and the two straight lines drawn to it.
class TravelingDynamicBeamView : public FrameDiagramView {
protected:
    static constexpr double L = 10.0, P = 3.0, v = 1.0;
    void writeModel() override {
        initTravelingLoads();
        PropertySet* set = startFrameModel(0.01);
        analysisSettings.dynamic = 1;
        resetDynamicSettings();
        dynamicSettings.solutionMethod = solveByDirectIntegration;
        dynamicSettings.massKind = lumpedMass;
        dynamicSettings.timeStep = 0.5;
        dynamicSettings.lastStep = 19;
        dynamicSettings.saveEvery = 1;
        dynamicSettings.saveInterval = 1;
        storeDynamicSettingsInModel();
        const double at[2][3] = {{0, 0, 0}, {L, 0, 0}};
        Node* n[2] = {addNodeAt(at[0]), addNodeAt(at[1])};
        Curve* beam = addMember(n[0], n[1], set);
        pinAndRoller(n[0], n[1]);
        DynamicMotionSet* mass = appendDynamicMotionSet();
        mass->motionType = motionNodalMass;
        mass->values[0] = 1.0;
        n[1]->dynamicMotionSet = mass;
        TravelingLoadPattern& t = travelingLoad.pattern;
        t.pointLoadCount = 1, t.position[0] = 0.0, t.magnitude[0] = -P;
        t.speed = v;
        t.applyTravelingLoad = 1;
        appendTravelingPathElement(beam->lineElements[0], 1);
        snprintf(modelFileName, sizeof modelFileName, "%s", "traveling-dynamic-beam.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
    void addLoads() override {}
    void TearDown() override {
        if (multiStepViewWindowB) closeDynamicMultiStepView(0);
        resetDynamicSettings();
        analysisSettings.dynamic = 0;
        clearAllDynamicMotionAssignments();
        initTravelingLoads();
        FrameDiagramView::TearDown();
    }
};

TEST_F(TravelingDynamicBeamView, AChosenStepDrawsTheMomentUnderTheLoadWhereItStoodThen) {
    ASSERT_EQ(travelingLoad.path.elementCount, 1) << "the path read with the model";
    ASSERT_TRUE(isTravelingLoadInDynamicRun());
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    ASSERT_GE(steps.count, 10);
    chooseDiagram(2, false);   // "Bending Moment Diagram"
    ASSERT_NE(multiStepViewWindowB, nullptr);
    int32_t shown = 0;
    for (double a : {2.0, 6.5}) {
        SCOPED_TRACE(a);
        int32_t k = -1;
        for (int32_t i = 0; i < steps.count; ++i)
            if (std::fabs(steps.stepValues[i] * v - a) < 1e-9) k = i;
        ASSERT_GE(k, 0) << "a step at t = " << a / v;
        typeDynamicStep(std::to_string(shownStepNumber(browseDynamicSteps, k)));
        ASSERT_EQ(CurrentResultStep.dynamicStep, k);
        const double v0 = computeMemberDiagramValue(0, 1, 0.0), m0 = computeMemberDiagramValue(0, 2, 0.0);
        const double peak = m0 + v0 * a;
        EXPECT_GT(std::fabs(peak), 0.5 * P) << "the load bends the beam";
        EXPECT_NEAR(computeMemberDiagramValue(0, 2, a), peak, 1e-9 * std::fabs(peak));
        EXPECT_NEAR(computeMemberDiagramValue(0, 1, a, false) - computeMemberDiagramValue(0, 1, a, true), P, 1e-9)
            << "the shear steps by P under the load";
        EXPECT_NEAR(computeMemberDiagramValue(0, 1, 0.5 * a), v0, 1e-9) << "no load before it";
        EXPECT_NEAR(computeMemberDiagramValue(0, 1, 0.5 * (a + L)), v0 - P, 1e-9) << "nor after it";
        // The label of the peak stands under the load, its tip drawn in the moment pen.
        const DiagramValueLabel* label = nullptr;
        for (int32_t i = 0; i < diagramValueLabelCount; ++i)
            if (std::fabs(diagramValueLabels[i].value - peak) < 1e-6) label = &diagramValueLabels[i];
        ASSERT_NE(label, nullptr) << "a label of Pab/L";
        EXPECT_NEAR(label->position, a / L, 1e-9);
        Picture picture = capture(a < 5 ? "traveling-dynamic-step-moment-a.png" : "traveling-dynamic-step-moment-b.png");
        const double tip[3] = {a + label->ordinate[0] * label->scale, label->ordinate[1] * label->scale, 0.0};
        Pixel p = pixelOf(tip);
        EXPECT_TRUE(picture.near(p.x, p.y, 1, rgbColor(255, 0, 0))) << p.x << ", " << p.y;
        // Halfway from the load to the far end the line stands at the mean of the two values.
        const double end = computeMemberDiagramValue(0, 2, L), middle = 0.5 * (peak + end) / peak;
        const double far[3] = {0.5 * (a + L) + middle * label->ordinate[0] * label->scale,
                               middle * label->ordinate[1] * label->scale, 0.0};
        Pixel q = pixelOf(far);
        EXPECT_TRUE(picture.near(q.x, q.y, 1, rgbColor(255, 0, 0))) << "the straight line on to the far end";
        ++shown;
    }
    EXPECT_EQ(shown, 2);
}

// A simple beam L = 6 of one member under a harmonic uniform load w sin(0.5 t), w = 4
// downward, direct integration: a shown step's moment diagram bends under the load of
// its own time, M(0) - 2 M(L/2) + M(L) = -w sin(0.5 t) (L/2)^2, whatever its end forces.
class HarmonicBeamView : public FrameDiagramView {
protected:
    static constexpr double L = 6.0, w = 4.0, omega = 0.5;
    void writeModel() override {
        PropertySet* set = startFrameModel(0.01);
        analysisSettings.dynamic = 1;
        resetDynamicSettings();
        dynamicSettings.solutionMethod = solveByDirectIntegration;
        dynamicSettings.massKind = lumpedMass;
        dynamicSettings.timeStep = 0.5;
        dynamicSettings.lastStep = 19;
        dynamicSettings.saveEvery = 1;
        dynamicSettings.saveInterval = 1;
        storeDynamicSettingsInModel();
        const double at[2][3] = {{0, 0, 0}, {L, 0, 0}};
        Node* n[2] = {addNodeAt(at[0]), addNodeAt(at[1])};
        Curve* beam = addMember(n[0], n[1], set);
        pinAndRoller(n[0], n[1]);
        DynamicMotionSet* mass = appendDynamicMotionSet();
        mass->motionType = motionNodalMass;
        mass->values[0] = 1.0;
        n[1]->dynamicMotionSet = mass;
        LoadSet* load = appendLoadSet();
        load->loadKind = loadUniform;
        load->direction = loadDirectionY;
        for (double& v : load->values) v = 0.0;
        for (double& v : load->harmonicAmplitudes) v = 0.0;
        load->values[0] = load->harmonicAmplitudes[0] = -w;
        load->objectKind = loadObjectCurves;
        load->dynamicState = loadHarmonic;
        load->harmonicStart = 0.0, load->harmonicEnd = 1e6, load->harmonicDelay = 0.0, load->harmonicFrequency = omega;
        appendLoadSetObject(load, beam);
        snprintf(modelFileName, sizeof modelFileName, "%s", "harmonic-beam.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
    void addLoads() override {}
    void TearDown() override {
        if (multiStepViewWindowB) closeDynamicMultiStepView(0);
        resetDynamicSettings();
        analysisSettings.dynamic = 0;
        clearAllDynamicMotionAssignments();
        FrameDiagramView::TearDown();
    }
};

TEST_F(HarmonicBeamView, AShownStepsMomentBendsUnderTheLoadOfItsOwnTime) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    ASSERT_GE(steps.count, 10);
    chooseDiagram(2, false);   // "Bending Moment Diagram"
    ASSERT_NE(multiStepViewWindowB, nullptr);
    int32_t shown = 0;
    for (double t : {2.0, 8.0}) {
        SCOPED_TRACE(t);
        int32_t k = -1;
        for (int32_t i = 0; i < steps.count; ++i)
            if (std::fabs(steps.stepValues[i] - t) < 1e-9) k = i;
        ASSERT_GE(k, 0) << "a step at t = " << t;
        typeDynamicStep(std::to_string(shownStepNumber(browseDynamicSteps, k)));
        ASSERT_EQ(CurrentResultStep.dynamicStep, k);
        const double h = 0.5 * L, load = w * std::sin(omega * t);
        const double bend = computeMemberDiagramValue(0, 2, 0.0) - 2 * computeMemberDiagramValue(0, 2, h) +
                            computeMemberDiagramValue(0, 2, L);
        EXPECT_NEAR(bend, -load * h * h, 1e-9 * w * h * h);
        // The shear falls by the load of that time over the span.
        EXPECT_NEAR(computeMemberDiagramValue(0, 1, 0.0) - computeMemberDiagramValue(0, 1, L), load * L, 1e-9 * w * L);
        capture(t < 5 ? "harmonic-beam-moment-t2.png" : "harmonic-beam-moment-t8.png");
        ++shown;
    }
    EXPECT_EQ(shown, 2);
}

// The same beam under a static uniform load too, ws = 3 downward: Newmark steps hold it
// as a preload in their end forces, and the diagram between the ends carries it as well,
// M(0) - 2 M(L/2) + M(L) = -(ws + w sin(0.5 t)) (L/2)^2. Solved again with the static
// load at 0, the mid-span moment of each step is ws L^2/8 less (the harmonic part is the
// same), the pinned ends' moments the same.
class HarmonicOnStaticBeamView : public HarmonicBeamView {
protected:
    static constexpr double ws = 3.0;
    LoadSet* preload = nullptr;
    void addLoads() override {
        ASSERT_GT(modelTables.curveCount, 0);
        preload = appendLoadSet();
        preload->loadKind = loadUniform;
        preload->direction = loadDirectionY;
        for (double& v : preload->values) v = 0.0;
        preload->values[0] = -ws;
        preload->objectKind = loadObjectCurves;
        preload->dynamicState = loadStatic;
        appendLoadSetObject(preload, modelTables.curveTable[0]);
    }
    // The moments at 0, L/2 and L of the steps at t = 2 and 8, each shown in the
    // Multi-step View after a solve from the menu.
    std::vector<std::array<double, 3>> solveAndReadSteps() {
        std::vector<std::array<double, 3>> out;
        EXPECT_EQ(solveFromMenuStoringResults(), statusSolved);
        const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
        chooseDiagram(2, false);   // "Bending Moment Diagram"
        EXPECT_NE(multiStepViewWindowB, nullptr);
        for (double t : {2.0, 8.0}) {
            int32_t k = -1;
            for (int32_t i = 0; i < steps.count; ++i)
                if (std::fabs(steps.stepValues[i] - t) < 1e-9) k = i;
            EXPECT_GE(k, 0) << "a step at t = " << t;
            if (k < 0) return out;
            typeDynamicStep(std::to_string(shownStepNumber(browseDynamicSteps, k)));
            EXPECT_EQ(CurrentResultStep.dynamicStep, k);
            out.push_back({computeMemberDiagramValue(0, 2, 0.0), computeMemberDiagramValue(0, 2, 0.5 * L),
                           computeMemberDiagramValue(0, 2, L)});
        }
        return out;
    }
};

TEST_F(HarmonicOnStaticBeamView, AStepsDiagramHoldsTheStaticLoadItsEndForcesHold) {
    dynamicSettings.integrationMethod = integrateNewmark;
    storeDynamicSettingsInModel();
    ASSERT_TRUE(areStaticLoadsAsideDuringSteps()) << "the run sets the static load aside";
    const std::vector<std::array<double, 3>> both = solveAndReadSteps();
    ASSERT_EQ(both.size(), 2u);
    const double h = 0.5 * L, times[2] = {2.0, 8.0};
    for (size_t i = 0; i < 2; ++i) {
        const double load = ws + w * std::sin(omega * times[i]);
        EXPECT_NEAR(both[i][0] - 2 * both[i][1] + both[i][2], -load * h * h, 1e-9 * w * h * h) << times[i];
    }
    capture("harmonic-on-static-beam-moment-t8.png");
    preload->values[0] = 0.0;
    analysisSetup.solutionState = 1;   // unsolved again, as after an edit
    const std::vector<std::array<double, 3>> harmonic = solveAndReadSteps();
    ASSERT_EQ(harmonic.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(times[i]);
        EXPECT_NEAR(both[i][1] - harmonic[i][1], ws * L * L / 8, 1e-6 * ws * L * L);
        EXPECT_NEAR(both[i][0] - harmonic[i][0], 0.0, 1e-6 * ws * L * L);
        EXPECT_NEAR(both[i][2] - harmonic[i][2], 0.0, 1e-6 * ws * L * L);
    }
}

// A simply supported beam of one member, span 6, under a uniform w = 4 downward: the
// bending moment w x (L - x) / 2, wL^2/8 at mid-span and 3wL^2/32 at a quarter.
class SimpleBeamView : public FrameDiagramView {
protected:
    static constexpr double L = 6.0, w = 4.0;
    // Set before SetUp: the curve's line elements, equal; a post on the beam.
    static inline int32_t divisions = 1;
    static inline bool withPost = false;
    void writeModel() override {
        PropertySet* set = startFrameModel(0.01);
        const double at[2][3] = {{0, 0, 0}, {L, 0, 0}};
        Node* n[2] = {addNodeAt(at[0]), addNodeAt(at[1])};
        LoadSet* load = appendLoadSet();
        load->loadKind = loadUniform;
        load->direction = loadDirectionY;
        for (double& v : load->values) v = 0.0;
        load->values[0] = -w;
        load->objectKind = loadObjectCurves;
        load->dynamicState = loadStatic;
        Curve* curve = createLineCurveBetween(n[0], n[1]);
        appendCurve(curve);
        if (divisions > 1) ASSERT_TRUE(divideCurveChain(curve, divisions, 1.0));
        ASSERT_EQ(curve->lineElementCount, divisions);
        for (int16_t e = 0; e < curve->lineElementCount; ++e) curve->lineElements[e]->propertySet = set;
        appendLoadSetObject(load, curve);
        if (withPost) {
            // An unloaded post stands on the beam's node at x = 4: it carries nothing.
            Node* foot = nullptr;
            for (int16_t k = 0; k < curve->nodeCount; ++k)
                if (std::fabs(curve->nodes[k]->coordinates[0] - 4.0) < 1e-9) foot = curve->nodes[k];
            ASSERT_NE(foot, nullptr);
            const double top[3] = {4.0, 1.0, 0};
            Curve* post = createLineCurveBetween(foot, addNodeAt(top));
            appendCurve(post);
            for (int16_t e = 0; e < post->lineElementCount; ++e) post->lineElements[e]->propertySet = set;
        }
        pinAndRoller(n[0], n[1]);
        snprintf(modelFileName, sizeof modelFileName, "%s", "simple-beam.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
    void addLoads() override {}
    void TearDown() override {
        if (diagramInfoWindow()) leaveCurrentCommand(commandNone);
        FrameDiagramView::TearDown();
    }
    static std::string itemText(int16_t item) {
        char text[dialogTextCapacity] = "";
        getDialogItemText(diagramInfoWindow(), item, text);
        return text;
    }
    // Typed again until the field holds the text: on a loaded display the click's focus
    // can come late, and another program can take the focus meanwhile.
    static void typeInto(int16_t item, const char* text) {
        static std::string wanted;
        static int16_t field;
        wanted = text;
        field = item;
        bool typed = false;
        for (int attempt = 0; attempt < 5 && !typed; ++attempt) {
            activateWindowForInput(diagramInfoWindow());
            ASSERT_TRUE(clickDialogItem(diagramInfoWindow(), item));
            pumpFor(30 + 100 * attempt);
            simulateKey(vkEnd);
            for (int i = 0; i < 16; ++i) simulateKey(vkBackspace);
            simulateTypedText(text);
            typed = pumpUntil([] { return itemText(field) == wanted; }, 1000);
        }
        EXPECT_TRUE(typed) << "field " << item << " holds \"" << itemText(item) << "\", not \"" << text << "\"";
        pumpFor(50);
    }
    static double shownValue() {
        double values[3] = {0, 0, 0};
        EXPECT_EQ(diagramInfoValues(values), 1);
        return values[0];
    }
    static bool outOfRangeShown() { return isWindowVisible(getDialogItem(diagramInfoWindow(), 16)); }
};

// A double click of the line element tool on the member under the moment diagram opens
// "Diagram Info" at mid-span; by ratio 0.25 it reads 3wL^2/32; by length L is taken (the
// support's zero moment), L + 0.001 shows the out-of-range mark and changes nothing; the
// close box ends the window and its command.
// The mid-span label wL^2/8 = 18 of the moment diagram: a Ctrl click on it hides it
// and it stays hidden through redraws, a second one shows it again; an Alt drag of
// (15, -8) moves it by that much, and the offset stays through redraws.
TEST_F(SimpleBeamView, ControlClickHidesALabelAndAnAltDragMovesIt) {
    chooseDiagram(2, false);
    static int32_t label;
    label = -1;
    for (int32_t i = 0; i < diagramValueLabelCount; ++i)
        if (std::fabs(diagramValueLabels[i].value - w * L * L / 8) < 1e-6) label = i;
    ASSERT_GE(label, 0) << "a label of wL^2/8";
    int16_t side = 0;
    int32_t at[2];
    computeDiagramLabelAnchor(label, &side, at);
    WindowRef view = currentViewWindow;
    ASSERT_TRUE(simulateClick(view, at[0], at[1], simulatedLeft, simulatedControl));
    ASSERT_TRUE(pumpUntil([] { return label < diagramValueLabelCount && !diagramValueLabels[label].shown; }, 3000));
    redrawGraphicView(-1, false, false);
    redrawGraphicView(-1, false, false);
    ASSERT_LT(label, diagramValueLabelCount);
    EXPECT_EQ(diagramValueLabels[label].shown, 0) << "hidden through redraws";
    EXPECT_EQ(diagramValueLabels[label].shownLastTime, 0) << "not drawn";
    capture("label-hidden-by-control-click.png");
    ASSERT_TRUE(simulateClick(view, at[0], at[1], simulatedLeft, simulatedControl));
    ASSERT_TRUE(pumpUntil([] { return label < diagramValueLabelCount && diagramValueLabels[label].shown; }, 3000));

    ASSERT_TRUE(simulateMousePress(view, at[0], at[1], simulatedLeft, simulatedAlt));
    for (int32_t step = 1; step <= 3; ++step) {
        ASSERT_TRUE(simulateMouseMove(view, at[0] + 5 * step, at[1] - (8 * step) / 3, simulatedLeft, simulatedAlt));
        pumpFor(20);
    }
    ASSERT_TRUE(simulateMouseRelease(view, at[0] + 15, at[1] - 8, simulatedLeft, simulatedAlt));
    ASSERT_TRUE(pumpUntil([] { return !isDiagramLabelDragActive(); }, 3000));
    redrawGraphicView(-1, false, false);
    redrawGraphicView(-1, false, false);
    ASSERT_LT(label, diagramValueLabelCount);
    EXPECT_EQ(diagramValueLabels[label].dragOffset[0], 15);
    EXPECT_EQ(diagramValueLabels[label].dragOffset[1], -8);
    int32_t moved[2];
    int16_t movedSide = 0;
    computeDiagramLabelAnchor(label, &movedSide, moved);
    EXPECT_EQ(moved[0], at[0] + 15);
    EXPECT_EQ(moved[1], at[1] - 8);
    EXPECT_EQ(movedSide, side) << "the side kept";
    EXPECT_EQ(diagramValueLabels[label].shown, 1);
    capture("label-moved-by-alt-drag.png");
}

bool runProgramUntil(bool (*condition)(), int milliseconds);

// The label tools by their keys on the wL^2/8 = 18 label: Ctrl held over it draws it in
// red, let go it is drawn plain again; Ctrl and Shift hide every label, a click chooses
// it and, let go, it alone stays; the shear diagram chosen next offers its labels fresh,
// none hidden by the moment's edits; an Alt drag moves a frame with the label over the
// view without drawing the diagrams again until the release.
TEST_F(SimpleBeamView, LabelToolsHighlightInRedChooseByControlShiftAndDragAFrame) {
    chooseDiagram(2, false);
    static int32_t label;
    label = -1;
    for (int32_t i = 0; i < diagramValueLabelCount; ++i)
        if (std::fabs(diagramValueLabels[i].value - w * L * L / 8) < 1e-6) label = i;
    ASSERT_GE(label, 0) << "a label of wL^2/8";
    ASSERT_GT(diagramValueLabelCount, 1);
    int16_t side = 0;
    int32_t at[2];
    computeDiagramLabelAnchor(label, &side, at);
    WindowRef view = currentViewWindow;
    const LabelToolState& tools = diagramDisplayOrder.labelTools;
    // Pure red in the band of the label's text (above or below its anchor).
    auto redInText = [&](const Picture& picture) {
        int32_t n = 0;
        const int32_t top = side == 1 ? at[1] + 6 : at[1] - 12, bottom = side == 1 ? at[1] + 16 : at[1] - 3;
        for (int32_t y = top; y <= bottom; ++y)
            for (int32_t x = at[0] - 30; x <= at[0] + 45; ++x) n += picture.at(x, y) == rgbColor(255, 0, 0);
        return n;
    };
    ASSERT_TRUE(simulateMouseMove(view, at[0], at[1]));
    pumpFor(100);
    EXPECT_EQ(redInText(windowPicture(view)), 0) << "drawn in black";
    postMessage(mainFrameWindow, msgKeyDown, vkControl, 0);
    ASSERT_TRUE(runProgramUntil([] { return diagramDisplayOrder.labelTools.mode[1] && diagramDisplayOrder.labelTools.highlighted[1] == label; }, 3000));
    pumpFor(50);
    Picture red = windowPicture(view);
    saveScreenshot(mainFrameWindow, "label-red-under-control");
    EXPECT_GT(redInText(red), 5) << "the label under the pointer in red";
    postMessage(mainFrameWindow, msgKeyUp, vkControl, 0);
    ASSERT_TRUE(runProgramUntil([] { return !diagramDisplayOrder.labelTools.mode[1]; }, 3000));
    pumpFor(50);
    EXPECT_EQ(redInText(windowPicture(view)), 0) << "let go: drawn plain again";

    postMessage(mainFrameWindow, msgKeyDown, vkControl, 0);
    postMessage(mainFrameWindow, msgKeyDown, vkShift, 0);
    ASSERT_TRUE(runProgramUntil([] { return diagramDisplayOrder.labelTools.mode[0] != 0; }, 3000));
    pumpFor(50);
    int32_t shown = 0;
    for (int32_t i = 0; i < diagramValueLabelCount; ++i) shown += diagramValueLabels[i].shown;
    EXPECT_EQ(shown, 0) << "choosing starts with every label hidden";
    ASSERT_TRUE(simulateClick(view, at[0], at[1], simulatedLeft, simulatedControl | simulatedShift));
    ASSERT_TRUE(pumpUntil([] { return label < diagramValueLabelCount && diagramValueLabels[label].shown; }, 3000));
    postMessage(mainFrameWindow, msgKeyUp, vkShift, 0);
    postMessage(mainFrameWindow, msgKeyUp, vkControl, 0);
    ASSERT_TRUE(runProgramUntil([] { return !diagramDisplayOrder.labelTools.mode[0]; }, 3000));
    redrawGraphicView(-1, false, false);
    pumpFor(50);
    for (int32_t i = 0; i < diagramValueLabelCount; ++i) EXPECT_EQ(diagramValueLabels[i].shown, i == label ? 1 : 0) << i;
    capture("label-chosen-by-control-shift.png");

    // Another diagram's labels are its own: the moment's edits stay with the moment.
    chooseDiagram(1, false);
    ASSERT_GT(diagramValueLabelCount, 1);
    for (int32_t i = 0; i < diagramValueLabelCount; ++i) {
        EXPECT_EQ(diagramValueLabels[i].shown, 1) << "shear label " << i;
        EXPECT_EQ(diagramValueLabels[i].dragOffset[0], 0);
        EXPECT_EQ(diagramValueLabels[i].dragOffset[1], 0);
    }
    chooseDiagram(2, false);
    label = -1;
    for (int32_t i = 0; i < diagramValueLabelCount; ++i)
        if (std::fabs(diagramValueLabels[i].value - w * L * L / 8) < 1e-6) label = i;
    ASSERT_GE(label, 0);
    EXPECT_EQ(diagramValueLabels[label].shown, 1);
    computeDiagramLabelAnchor(label, &side, at);

    // The drag moves its frame over the view; the diagrams are drawn once it ends.
    ASSERT_TRUE(simulateMousePress(view, at[0], at[1], simulatedLeft, simulatedAlt));
    ASSERT_TRUE(pumpUntil([] { return isDiagramLabelDragActive(); }, 3000));
    pumpFor(50);
    const int32_t passes = tools.passes;
    const PixelRect start = tools.frame;
    ASSERT_GT(start.left, -900) << "the frame is drawn at the press";
    EXPECT_GT(start.right - start.left, 40) << "round the label's text";
    for (int32_t step = 1; step <= 3; ++step) {
        ASSERT_TRUE(simulateMouseMove(view, at[0] + 5 * step, at[1] - (8 * step) / 3, simulatedLeft, simulatedAlt));
        pumpFor(20);
    }
    ASSERT_TRUE(pumpUntil([] { return diagramValueLabels[label].dragOffset[0] == 15 && diagramValueLabels[label].dragOffset[1] == -8; }, 3000));
    EXPECT_EQ(tools.passes, passes) << "no diagram pass while the label moves";
    EXPECT_EQ(tools.frame.left, start.left + 15);
    EXPECT_EQ(tools.frame.top, start.top - 8);
    Picture dragging = windowPicture(view);
    saveScreenshot(mainFrameWindow, "label-drag-frame");
    EXPECT_TRUE(dragging.near(tools.frame.left, (tools.frame.top + tools.frame.bottom) / 2, 0, stockPenColor(penBlue1)))
        << "the frame's left edge in blue";
    EXPECT_FALSE(dragging.near(start.left, (start.top + start.bottom) / 2, 0, stockPenColor(penBlue1)))
        << "nothing of it left where it stood";
    ASSERT_TRUE(simulateMouseRelease(view, at[0] + 15, at[1] - 8, simulatedLeft, simulatedAlt));
    ASSERT_TRUE(pumpUntil([] { return !isDiagramLabelDragActive(); }, 3000));
    pumpFor(50);
    EXPECT_GT(tools.passes, passes) << "drawn again at the release";
    EXPECT_LT(tools.frame.left, -900);
    redrawGraphicView(-1, false, false);
    EXPECT_EQ(diagramValueLabels[label].dragOffset[0], 15);
    EXPECT_EQ(diagramValueLabels[label].dragOffset[1], -8);
}

// Two clicks on the moment diagram of the beam under w with the shear diagram shown too:
// the moment writes M(x2) - M(x1) with M = w x (L - x) / 2, and the shear diagram under
// it the same number as its area between the picks, the integral of w (L / 2 - x).
TEST_F(SimpleBeamView, TwoPicksOnTheMomentWriteItsChangeAndTheShearAreaBetween) {
    chooseDiagram(1, false);
    chooseDiagram(2, true);
    const DiagramValueLabel* peak = nullptr;
    for (int32_t i = 0; i < diagramValueLabelCount; ++i)
        if (diagramValueLabels[i].category == diagramMoment && std::fabs(diagramValueLabels[i].value - w * L * L / 8) < 1e-6)
            peak = &diagramValueLabels[i];
    ASSERT_NE(peak, nullptr);
    const double perValue = peak->ordinate[1] / peak->value * peak->scale;
    auto moment = [](double x) { return w * x * (L - x) / 2; };
    const double metresPerPixel = L / (pixelOfModelPoint(L, 0.0).x - pixelOfModelPoint(0.0, 0.0).x);
    const PixelPoint first = pixelOfModelPoint(1.0, perValue * moment(1.0));
    clickInView(first.x, first.y);
    pumpFor(200);
    const DiagramProbe& probe = diagramProbe();
    ASSERT_EQ(probe.pickCount, 1);
    EXPECT_EQ(probe.pickedKind, 2);
    const double x1 = probe.picks[0].position * L;
    EXPECT_NEAR(x1, 1.0, 1.5 * metresPerPixel);
    // The drawn diagram is straight between samples four pixels apart.
    EXPECT_NEAR(probe.picks[0].value, moment(x1), 2e-3 * moment(x1));
    const PixelPoint second = pixelOfModelPoint(4.0, perValue * moment(4.0));
    clickInView(second.x, second.y);
    pumpFor(200);
    ASSERT_EQ(probe.pickCount, 2);
    const double x2 = probe.picks[1].position * L;
    EXPECT_NEAR(x2, 4.0, 1.5 * metresPerPixel);
    const double area = w * (L / 2 * (x2 - x1) - (x2 * x2 - x1 * x1) / 2);
    ASSERT_EQ(probe.annotations.size(), 2u) << "the moment's change and the shear's area";
    EXPECT_EQ(probe.annotations[0].kind, 2);
    EXPECT_NEAR(probe.annotations[0].value, area, 2e-3 * std::fabs(area));
    EXPECT_EQ(probe.annotations[1].kind, 1);
    EXPECT_EQ(probe.annotations[1].text.substr(0, 4), "A = ");
    EXPECT_NEAR(probe.annotations[1].value, area, 2e-3 * std::fabs(area));
    capture("moment-two-picks-shear-area.png");
}

TEST_F(SimpleBeamView, DiagramInfoReadsTheMomentByRatioAndByLength) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    chooseDiagram(2, false);   // "Bending Moment Diagram"
    ASSERT_TRUE(isMemberDiagramActive());
    ASSERT_TRUE(chooseToolByClick(toolSelectLineElement));
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectLineElement);
    const double middle[3] = {L / 2, 0, 0};
    const Pixel p = pixelOf(middle);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, p.x, p.y));
    ASSERT_TRUE(pumpUntil([] { return diagramInfoWindow() != nullptr; }, 3000));
    pumpFor(50);
    EXPECT_EQ(toolState[wordCurrentCommand], commandOtherInfoWindow);
    const double scale = w * L * L;
    EXPECT_EQ(itemText(10), "L= 6");
    EXPECT_EQ(itemText(14), "0.5");
    EXPECT_NEAR(shownValue(), w * L * L / 8, 1e-10 * scale);
    EXPECT_FALSE(outOfRangeShown());
    // The member's two end nodes ringed in red on the window, over the view's image.
    {
        DcRef dc = getWindowDc(currentViewWindow);
        const Picture window = Picture::of(dc), image = Picture::of(ViewCanvas.dc);
        releaseDc(dc);
        auto ringed = [&](Pixel n) {
            int32_t count = 0;
            for (int32_t dy = -6; dy <= 6; ++dy)
                for (int32_t dx = -6; dx <= 6; ++dx)
                    count += window.at(n.x + dx, n.y + dy) == stockPenColor(penRed1) &&
                             image.at(n.x + dx, n.y + dy) != window.at(n.x + dx, n.y + dy);
            return count;
        };
        for (double x : {0.0, L}) {
            const double end[3] = {x, 0, 0};
            EXPECT_GT(ringed(pixelOf(end)), 4) << x;
        }
        EXPECT_EQ(ringed(p), 0);
    }

    ASSERT_TRUE(clickDialogItem(diagramInfoWindow(), 13));   // "By ratio"
    pumpFor(30);
    ASSERT_NO_FATAL_FAILURE(typeInto(14, "0.25"));
    EXPECT_NEAR(shownValue(), 3 * w * L * L / 32, 1e-10 * scale);
    char expected[32];
    std::snprintf(expected, sizeof expected, "Value = %g", 3 * w * L * L / 32);
    EXPECT_EQ(itemText(18), expected);
    EXPECT_EQ(itemText(12), "1.5");
    saveWindowImage(diagramInfoWindow(), testArtifactPath("diagram-info.png").c_str());

    ASSERT_TRUE(clickDialogItem(diagramInfoWindow(), 11));   // "By length"
    pumpFor(30);
    ASSERT_NO_FATAL_FAILURE(typeInto(12, "6"));
    EXPECT_FALSE(outOfRangeShown());
    EXPECT_EQ(itemText(14), "1");
    EXPECT_NEAR(shownValue(), 0.0, 1e-10 * scale);
    ASSERT_NO_FATAL_FAILURE(typeInto(12, "6.001"));
    EXPECT_TRUE(outOfRangeShown());
    EXPECT_EQ(itemText(14), "1");
    EXPECT_NEAR(shownValue(), 0.0, 1e-10 * scale);
    capture("diagram-info-out-of-range.png");

    // No member 9: one notice in the run, the number put back; later ones pass quietly.
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        AnsweredMessageBoxes boxes;
        ASSERT_NO_FATAL_FAILURE(typeInto(8, "9"));
        ASSERT_TRUE(clickDialogItem(diagramInfoWindow(), 42));   // "<<"
        pumpFor(80);
        ASSERT_EQ(boxes.boxes().size(), turn == 0 ? 1u : 0u);
        if (turn == 0) {
            EXPECT_EQ(boxes.boxes()[0].text, "Invalid element number!");
            EXPECT_EQ(itemText(8), "1");
        }
    }
    ASSERT_NO_FATAL_FAILURE(typeInto(8, "1"));
    ASSERT_TRUE(clickDialogItem(diagramInfoWindow(), 42));
    pumpFor(50);
    EXPECT_NEAR(shownValue(), 0.0, 1e-10 * scale) << "the same member, sampled where it was";

    sendMessage(diagramInfoWindow(), msgClose, 0, 0);
    pumpFor(50);
    EXPECT_EQ(diagramInfoWindow(), nullptr);
    EXPECT_NE(toolState[wordCurrentCommand], commandOtherInfoWindow);
}

// The same beam in three equal line elements, picked as a curve: "Diagram Info" walks the
// chain, the element holding the position sampled at its own distance; ratio 1 is the
// last element's end. A number past the curves is refused with its notice.
class DividedBeamView : public SimpleBeamView {
protected:
    void SetUp() override {
        divisions = 3;
        withPost = true;
        SimpleBeamView::SetUp();
    }
    void TearDown() override {
        SimpleBeamView::TearDown();
        divisions = 1;
        withPost = false;
    }
};

TEST_F(DividedBeamView, DiagramInfoOnACurveWalksItsElements) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    chooseDiagram(2, false);   // "Bending Moment Diagram"
    ASSERT_TRUE(chooseToolByClick(toolSelectCurve));
    const double at[3] = {0.4 * L, 0, 0};
    const Pixel p = pixelOf(at);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, p.x, p.y));
    ASSERT_TRUE(pumpUntil([] { return diagramInfoWindow() != nullptr; }, 3000));
    pumpFor(50);
    EXPECT_EQ(itemText(9), "Curve No.");
    EXPECT_EQ(itemText(8), "1");
    EXPECT_EQ(itemText(10), "L= 6");
    const double scale = w * L * L;
    auto moment = [](double x) { return w * x * (L - x) / 2; };
    EXPECT_NEAR(shownValue(), moment(L / 2), 1e-10 * scale);
    ASSERT_TRUE(clickDialogItem(diagramInfoWindow(), 13));   // "By ratio"
    pumpFor(30);
    for (const char* ratio : {"0.25", "0.6", "1"}) {
        SCOPED_TRACE(ratio);
        ASSERT_NO_FATAL_FAILURE(typeInto(14, ratio));
        EXPECT_NEAR(shownValue(), moment(std::atof(ratio) * L), 1e-10 * scale);
    }
    saveWindowImage(diagramInfoWindow(), testArtifactPath("diagram-info-curve.png").c_str());
    // Picked clear of the post: no other curve there.
    EXPECT_EQ(itemText(28), "None");
    EXPECT_EQ(itemText(21), "");
    AnsweredMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(typeInto(8, "3"));
    ASSERT_TRUE(clickDialogItem(diagramInfoWindow(), 42));   // "<<"
    pumpFor(80);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Invalid curve number!");
    EXPECT_EQ(itemText(8), "1");

    // Picked where the post stands on the beam: both listed, the current one in brackets;
    // Down and Up step between them, wrapping.
    static const Curve* beam;
    beam = modelTables.curveTable[0];
    const double foot[3] = {4.0, 0, 0};
    const Pixel q = pixelOf(foot);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, q.x + 1, q.y - 1));
    ASSERT_TRUE(pumpUntil([] { return diagramInfoCurve() != nullptr; }, 3000));
    pumpFor(80);
    const Curve* first = diagramInfoCurve();
    const Curve* other = first == beam ? modelTables.curveTable[1] : beam;
    auto label = [](const Curve* c, bool current) {
        const std::string n = std::to_string(c == beam ? 1 : 2);
        return current ? "(" + n + ")" : n;
    };
    const std::set<std::string> listed = {itemText(21), itemText(22)};
    EXPECT_EQ(listed, (std::set<std::string>{label(first, true), label(other, false)}));
    EXPECT_EQ(itemText(23), "");
    EXPECT_EQ(itemText(28), "");
    for (int turn = 0; turn < 2; ++turn) {
        activateWindowForInput(currentViewWindow);
        simulateKey(turn == 0 ? vkDown : vkUp);
        static const Curve* awaited;
        awaited = turn == 0 ? other : first;
        ASSERT_TRUE(pumpUntil([] { return diagramInfoCurve() == awaited; }, 3000)) << turn;
        EXPECT_EQ(awaited->selected, 1);
    }
    saveWindowImage(diagramInfoWindow(), testArtifactPath("diagram-info-overlapped.png").c_str());
}

// A member of axial stiffness k = EA/L = 800 from a fixed base to a tip mass of 2 (its
// other tip motions held), pulled along the member by F applied at once and stepped in
// time by Newmark's method: the member carries N(t) = F (1 - cos 20 t).
class SteppedBarView : public FrameDiagramView {
protected:
    static constexpr double pull = 10.0, omega = 20.0;
    static double period() { return 2 * M_PI / omega; }
    void writeModel() override {
        startFrameModel(800.0 / E);
        analysisSettings.dynamic = 1;
        resetDynamicSettings();
        dynamicSettings.solutionMethod = solveByDirectIntegration;
        dynamicSettings.integrationMethod = integrateNewmark;
        dynamicSettings.massKind = lumpedMass;
        dynamicSettings.timeStep = period() / 200;
        dynamicSettings.lastStep = 199;
        dynamicSettings.saveEvery = 1;
        dynamicSettings.saveInterval = 30;
        storeDynamicSettingsInModel();
        PropertySet* set = attributeSetTables.propertySetTable[0];
        double at[2][3] = {{0, 0, 0}, {1, 0, 0}};
        Node* base = addNodeAt(at[0]);
        Node* tip = addNodeAt(at[1]);
        Curve* curve = createLineCurveBetween(base, tip);
        for (int16_t k = 0; k < curve->lineElementCount; ++k) curve->lineElements[k]->propertySet = set;
        appendCurve(curve);
        BoundarySet* fixed = appendBoundarySet();
        BoundarySet* slide = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) {
            fixed->dofFree[k] = 0, slide->dofFree[k] = k == 0 ? 1 : 0;
            fixed->dofValue[k] = slide->dofValue[k] = 0.0;
        }
        base->boundarySet = fixed;
        tip->boundarySet = slide;
        DynamicMotionSet* mass = appendDynamicMotionSet();
        mass->motionType = motionNodalMass;
        mass->values[0] = 2.0;
        tip->dynamicMotionSet = mass;
        LoadSet* load = appendLoadSet();
        load->loadKind = loadNodalForce;
        load->direction = loadDirectionX;
        for (double& v : load->values) v = 0.0;
        load->values[0] = pull;
        load->objectKind = loadObjectNodes;
        load->dynamicState = loadTransient;
        allocateStepTable(load);
        load->stepTable->times[0] = 0.0;
        load->stepTable->rows[0][0] = pull;
        load->timeSeriesScale = 1.0;
        appendLoadSetObject(load, tip);
        snprintf(modelFileName, sizeof modelFileName, "%s", "stepped-bar.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
    void addLoads() override {}
    void TearDown() override {
        if (multiStepViewWindowB) closeDynamicMultiStepView(0);
        MultiStepOptions.consistentScale = 0;
        resetDynamicSettings();
        analysisSettings.dynamic = 0;
        clearAllDynamicMotionAssignments();
        FrameDiagramView::TearDown();
    }
    // The drawn end of the axial force ordinate at the tip, as the view shows the step.
    static Pixel drawnTip() { return Pixel{lastDiagramEndPixel(0, 0, 1, 0), lastDiagramEndPixel(0, 0, 1, 1)}; }
};

// The axial force diagram of a time history: each kept step on its own automatic scale,
// and with "Consistent Scale" ticked in the Multi-step View on the one scale of the
// largest force of all steps: a step's ordinate is its force over that largest force
// times 0.15 of the member's length.
TEST_F(SteppedBarView, ConsistentScaleDrawsEveryTimeStepAtTheScaleOfTheLargestForce) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    ASSERT_GE(steps.count, 6);
    chooseDiagram(0, false);   // "Axial Force Diagram"
    ASSERT_NE(multiStepViewWindowB, nullptr) << "the step player opens beside the diagram";
    WindowRef window = multiStepViewWindowB;
    auto force = [&](int32_t record) { return pull * (1 - std::cos(omega * steps.stepValues[record])); };
    double largest = 0.0;
    for (int32_t k = 0; k < steps.count; ++k) largest = std::max(largest, force(k));
    ASSERT_GT(largest, 1.9 * pull);
    const double tip[3] = {1.0, 0.0, 0.0};
    auto showStep = [&](int32_t record) {
        typeDynamicStep(std::to_string(shownStepNumber(browseDynamicSteps, record)));
        ASSERT_EQ(CurrentResultStep.dynamicStep, record);
    };
    for (bool consistent : {false, true}) {
        SCOPED_TRACE(consistent ? "consistent scale" : "own scale of each step");
        if (consistent) {
            ASSERT_TRUE(pressDialogItem(window, 13));   // "Consistent Scale"
            pumpFor(150);
            ASSERT_EQ(MultiStepOptions.consistentScale, 1);
        }
        for (int32_t k = 0; k < steps.count; ++k) {
            SCOPED_TRACE(k);
            ASSERT_NO_FATAL_FAILURE(showStep(k));
            double shown = computeMemberDiagramValue(0, 0, 1.0);
            EXPECT_NEAR(shown, force(k), 0.01 * largest) << "N = F (1 - cos wt) at t = " << steps.stepValues[k];
            if (force(k) < 0.05 * pull) continue;
            double length = 0.15 * (consistent ? force(k) / largest : 1.0);
            double end[3] = {1.0, length, 0.0};
            Pixel expected = pixelOf(end), axis = pixelOf(tip);
            EXPECT_EQ(drawnTip().x, axis.x);
            EXPECT_NEAR(drawnTip().y, expected.y, 1.5) << "drawn " << axis.y - drawnTip().y << " px of "
                                                       << axis.y - expected.y;
        }
    }
    int32_t peak = 0;
    for (int32_t k = 1; k < steps.count; ++k)
        if (force(k) > force(peak)) peak = k;
    ASSERT_NO_FATAL_FAILURE(showStep(peak));
    capture("stepped-bar-consistent-scale-at-the-peak.png");
    saveScreenshot(window, "stepped-bar-multi-step-view");
    // Turned off again, the step shown is on its own scale.
    ASSERT_TRUE(pressDialogItem(window, 13));
    pumpFor(150);
    EXPECT_NEAR(drawnTip().y, pixelOf(std::array<double, 3>{1.0, 0.15, 0.0}.data()).y, 1.5);
}

// With the axial force diagram shown, the graph of the Multi-step View is the history of
// the member at the node picked: each step's stored end force at that end, the member's
// N(t) = F (1 - cos 20 t); its listing names the node and the element.
TEST_F(SteppedBarView, TheGraphOfTheForceDiagramIsTheMembersHistoryAtThePickedNode) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    ASSERT_GE(steps.count, 6);
    chooseDiagram(0, false);   // "Axial Force Diagram"
    WindowRef window = multiStepViewWindowB;
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(pressDialogItem(window, 13));   // "Consistent Scale"
    pumpFor(100);
    // The tip picked in the view with the node tool, then the graph shown.
    const double tipPoint[3] = {1.0, 0.0, 0.0};
    Pixel at = pixelOf(tipPoint);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
    clickInView(at.x, at.y);
    pumpFor(200);
    ASSERT_TRUE(pressDialogItem(window, 17));   // "Graph"
    pumpFor(150);
    ASSERT_EQ(MultiStepOptions.multiStepGraphShown, 1);
    EXPECT_TRUE(isElementHistory());
    int32_t bar = -1, tipIndex = -1;
    for (int32_t i = 0; i < modelTables.elementCount; ++i)
        if (isNumberedLineElement(modelTables.elementTable[i])) bar = i;
    ASSERT_GE(bar, 0);
    const Element* member = modelTables.elementTable[bar];
    tipIndex = member->nodes[1]->index;
    ASSERT_EQ(historyRecordCount, 1);
    EXPECT_EQ(historyRecordElement(0), bar);
    EXPECT_EQ(pickedNode, member->nodes[1]);
    std::vector<double> history;
    for (int32_t k = 0; k < steps.count; ++k) history.push_back(historyValue(k, 0));
    for (int32_t k = 0; k < steps.count; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(loadDynamicStepResults(k));
        loadMemberForcesForStep();
        EXPECT_NEAR(history[(size_t)k], memberEndForcesOf(member->lineElementNumber)[6], 1e-12);
        EXPECT_NEAR(history[(size_t)k], pull * (1 - std::cos(omega * steps.stepValues[k])), 0.01 * 2 * pull);
    }
    loadDynamicStepResults(CurrentResultStep.dynamicStep);
    loadMemberForcesForStep();
    saveScreenshot(window, "stepped-bar-member-history-graph");

    // "Text" writes the member's rows under the node and the element.
    ASSERT_TRUE(pressDialogItem(window, 26));
    pumpFor(100);
    std::ifstream in(historyFileName);
    std::stringstream listing;
    listing << in.rdbuf();
    const std::string text = listing.str();
    EXPECT_NE(text.find("(Node " + std::to_string(tipIndex + 1) + ", Element " + std::to_string(bar + 1) + ")    ***\n"),
              std::string::npos)
        << text;
    std::istringstream lines(text);
    std::string line;
    int32_t rows = 0;
    while (std::getline(lines, line)) {
        int step = 0;
        double value = 0;
        if (std::sscanf(line.c_str(), "%d %lf", &step, &value) != 2) continue;
        ASSERT_GE(step, 1);
        ASSERT_LE(step, steps.count);
        EXPECT_NEAR(value, history[(size_t)(step - 1)], 1e-3 * pull) << line;
        ++rows;
    }
    EXPECT_EQ(rows, steps.count);
    std::remove(historyFileName);
}

// A member marked with the element tool loses its mark when the Multi-step View of the
// member force takes the node tool for its graph, unless "Diagram Info" is reading it,
// by the member or by its curve: then the member stays marked for the history.
TEST_F(SteppedBarView, TheMemberReadInDiagramInfoStaysMarkedWhenTheGraphPicksNodes) {
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    diagramDisplayOptions.diagramInfoOption = 0;
    chooseDiagram(0, false);   // "Axial Force Diagram"
    char entry[64] = "";
    getMenuEntryText(getMenuById(614), 7, entry, sizeof entry);
    ASSERT_STREQ(entry, "Multi-step View");
    Element* member = nullptr;
    for (int32_t i = 0; i < modelTables.elementCount; ++i)
        if (isNumberedLineElement(modelTables.elementTable[i])) member = modelTables.elementTable[i];
    ASSERT_NE(member, nullptr);
    const Curve* curve = modelTables.curveTable[0];
    const double middle[3] = {0.5, 0.0, 0.0};
    const Pixel at = pixelOf(middle);
    const struct {
        const char* name;
        int16_t tool;
        bool throughDiagramInfo;
    } cases[] = {{"member picked only", toolSelectLineElement, false},
                 {"member read in Diagram Info", toolSelectLineElement, true},
                 {"curve read in Diagram Info", toolSelectCurve, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The picking tool ends the time-history Multi-step View.
        ASSERT_TRUE(chooseToolByClick(c.tool));
        pumpFor(100);
        ASSERT_EQ(multiStepViewWindowB, nullptr);
        if (c.throughDiagramInfo) {
            ASSERT_TRUE(simulateDoubleClick(currentViewWindow, at.x, at.y));
            ASSERT_TRUE(pumpUntil([] { return diagramInfoWindow() != nullptr; }, 3000));
        } else {
            clickInView(at.x, at.y);
        }
        pumpFor(100);
        ASSERT_EQ(c.tool == toolSelectCurve ? curve->selected : member->selected, 1);
        chooseDiagram(7, false);   // "Multi-step View"
        ASSERT_NE(multiStepViewWindowB, nullptr);
        EXPECT_TRUE(isElementHistory());
        EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
        EXPECT_EQ(member->selected, c.throughDiagramInfo ? 1 : 0);
        if (c.tool == toolSelectCurve) saveScreenshot(multiStepViewWindowB, "stepped-bar-view-keeps-the-diagram-info-member");
        member->selected = 0;
    }
    diagramDisplayOptions.diagramInfoOption = 0;
}

// A cantilever of length 4 fixed at its root, P down at its free end (beside a post held
// at both ends), its moment diagram
// shown with Auto Solve and instant update on: the Reshape tool keeps the diagram, and the
// free end stretched to 6 re-solves it to the root moment P L of the new length.
class CantileverDiagramView : public FrameDiagramView {
protected:
    static constexpr double P = 5.0, length = 4.0;
    void writeModel() override {
        PropertySet* set = startFrameModel(A);
        double at[2][3] = {{0, 0, 0}, {length, 0, 0}};
        Node* root = addNodeAt(at[0]);
        Node* tip = addNodeAt(at[1]);
        addMember(root, tip, set);
        BoundarySet* fixed = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) fixed->dofFree[k] = k < 3 ? 0 : 1, fixed->dofValue[k] = 0.0;
        root->boundarySet = fixed;
        // A post held at both ends beyond the tip keeps the fitted view wide enough for
        // the stretch.
        double post[2][3] = {{9, 0, 0}, {9, 1, 0}};
        Node* foot = addNodeAt(post[0]);
        Node* head = addNodeAt(post[1]);
        addMember(foot, head, set);
        foot->boundarySet = head->boundarySet = fixed;
        snprintf(modelFileName, sizeof modelFileName, "%s", "cantilever.mtr");
        path = testSettingsFolder() + "/cantilever.mtr";
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
    void addLoads() override {
        Node* tip = nullptr;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i]->coordinates[0] == length) tip = modelTables.nodeTable[i];
        ASSERT_NE(tip, nullptr);
        LoadSet* load = appendLoadSet();
        load->loadKind = loadNodalForce;
        load->direction = loadDirectionY;
        for (double& v : load->values) v = 0.0;
        load->values[0] = -P;
        load->objectKind = loadObjectNodes;
        load->dynamicState = loadStatic;
        appendLoadSetObject(load, tip);
    }
    static double rootMoment() { return std::fabs(computeMemberDiagramValue(0, 2, 0.0)); }
    void TearDown() override {
        stickToGrid = 0;
        gridPlanes.gridShown = 0;
        for (int k = 0; k < 3; ++k) gridPlanes.planeShown[k] = 0, gridBox[2][k] = 0;
        setGridSettingDefaults();
        diagramDisplayOptions.instantUpdate = 0;
        FrameDiagramView::TearDown();
    }
};

TEST_F(CantileverDiagramView, AStretchedMemberReSolvesItsShownMomentToTheNewLength) {
    if (!solveState.autoSolveSwitch) {
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 12));   // Solve > "Auto Solve"
        pumpFor(50);
    }
    ASSERT_EQ(solveState.autoSolveSwitch, 1);
    setModalDialogObserver(answerDisplayOptions);
    optionsAnswer = OptionsAnswer{{3, itemOk}};   // "Instant update", O.K.
    chooseDiagram(24, false);
    setModalDialogObserver(nullptr);
    ASSERT_EQ(diagramDisplayOptions.instantUpdate, 1);
    chooseDiagram(2, false);   // bending moment
    ASSERT_TRUE(isChecked(2));
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_NEAR(rootMoment(), P * length, 1e-9 * P * length);

    PixelRect view{};
    getClientRect(currentViewWindow, &view);
    auto inView = [&](PixelPoint p) { return p.x > 10 && p.x < view.right - 10 && p.y > 10 && p.y < view.bottom - 10; };
    // The XY grid shown and Stick To Grid on: the dragged end lands on a grid point.
    clickToolBarButton(31);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Stick To Grid"));
    pumpFor(50);
    clickToolBarButton(toolReshapeCurve);
    ASSERT_EQ(frameWorkMode, 3) << "the diagram stays for the reshape";
    Curve* member = modelTables.curveTable[0];
    const PixelPoint middle = pixelOfModelPoint(length / 2, 0);
    clickInView(middle.x, middle.y);
    ASSERT_TRUE(pumpUntil([] { return curveReshape.target != nullptr; }, 3000));
    const PixelPoint from = pixelOfModelPoint(length, 0), to = pixelOfModelPoint(6, 0);
    ASSERT_TRUE(inView(to)) << "the drag ends inside the view";
    std::vector<PixelPoint> drag;
    for (int i = 0; i <= 6; ++i) drag.push_back(PixelPoint{from.x + (to.x - from.x) * i / 6, from.y + (to.y - from.y) * i / 6});
    dragInView(drag);
    static const Curve* moved;
    moved = member;
    ASSERT_TRUE(pumpUntil([] { return std::fabs(moved->nodes[moved->nodeCount - 1]->coordinates[0] - 6.0) < 1e-9; }, 3000));
    ASSERT_TRUE(pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 5000));
    const double* tip = member->nodes[member->nodeCount - 1]->coordinates;
    EXPECT_NEAR(tip[1], 0.0, 1e-9) << "stretched along its axis";
    // P down at the tip: the root moment is P times the new length.
    const double newLength = tip[0] - member->nodes[0]->coordinates[0];
    EXPECT_NEAR(newLength, 6.0, 1e-9);
    EXPECT_NEAR(rootMoment(), P * 6.0, 1e-9 * P * 6.0);
    EXPECT_TRUE(isChecked(2));
    EXPECT_TRUE(labelsHold(-P * newLength) || labelsHold(P * newLength));
    capture("cantilever-stretched-moment.png");
}

}  // namespace

// In the greenhouse edition with the moment diagram shown, the arrow keys walk the
// highlight: the frame lines are given here as L1 holding the portal's first column and
// its beam (frames 0 and 1), so the second column is the one other member. Right on the
// last frame goes to that member, left on frame 0 to the last member; up clears every mark
// with one redraw and down brings the member back.
TEST_F(FrameDiagramView, TheArrowKeysWalkTheHighlightFromFrameToMember) {
    chooseDiagram(2, false);
    ASSERT_TRUE(anyDiagramShown());
    ASSERT_EQ(modelTables.curveCount, 3);
    struct Restore {
        ProductVariant variant = productVariant;
        ~Restore() {
            productVariant = variant;
            resetFrameWalk();
        }
    } restore;
    productVariant = variantGreenhouse;
    resetFrameWalk();
    frameWalk.frameLineCounts[0] = 2;
    auto marks = [] {
        std::string s;
        for (int32_t i = 0; i < modelTables.curveCount; ++i) s += modelTables.curveTable[i]->selected ? '1' : '0';
        return s;
    };
    auto only = [](int32_t k) {
        for (int32_t i = 0; i < modelTables.curveCount; ++i) modelTables.curveTable[i]->selected = i == k;
    };
    static std::string wanted;
    static std::function<std::string()> markString;
    markString = marks;
    auto press = [&](uint16_t key, const char* shouldShow, const char* shot) {
        const int32_t redraws = frameWalk.redrawsAsked;
        wanted = shouldShow;
        ASSERT_TRUE(simulateKeyIn(currentViewWindow, key));
        ASSERT_TRUE(pumpUntil([] { return markString() == wanted; }, 3000)) << marks();
        pumpFor(30);
        EXPECT_EQ(frameWalk.redrawsAsked, redraws + 1) << "one redraw";
        capture(shot);
    };
    only(1);
    press(vkRight, "001", "frame-walk-right-to-member.png");
    EXPECT_EQ(frameWalk.steppedMember, 2);
    EXPECT_EQ(frameWalk.steppedFrame, -1);
    only(0);
    press(vkLeft, "001", "frame-walk-left-to-last-member.png");
    only(2);
    press(vkLeft, "010", "frame-walk-member-back-to-last-frame.png");
    EXPECT_EQ(frameWalk.steppedFrame, 1) << "below the first other member: the last frame";
    press(vkUp, "000", "frame-walk-up-clears.png");
    EXPECT_EQ(frameWalk.highlightOn, 1);
    press(vkDown, "010", "frame-walk-down-restores.png");
    // Without frame lines the walk goes round the members.
    frameWalk.frameLineCounts[0] = 0;
    only(2);
    press(vkRight, "100", "frame-walk-round-without-frames.png");
    press(vkLeft, "001", "frame-walk-back-round-without-frames.png");
    frameWalk.frameLineCounts[0] = 2;
    // Over the supported members only: the columns, never the beam between them; without
    // any support nothing is highlighted.
    only(0);
    ASSERT_TRUE(stepMemberWithSupport(vkRight));
    EXPECT_EQ(marks(), "001");
    ASSERT_TRUE(stepMemberWithSupport(vkRight));
    EXPECT_EQ(marks(), "100") << "round past the end";
    ASSERT_TRUE(stepMemberWithSupport(vkLeft));
    EXPECT_EQ(marks(), "001");
    ASSERT_TRUE(stepMemberWithSupport(vkDown));
    EXPECT_EQ(marks(), "100");
    std::vector<BoundarySet*> feet;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        feet.push_back(modelTables.nodeTable[i]->boundarySet);
        modelTables.nodeTable[i]->boundarySet = nullptr;
    }
    ASSERT_TRUE(stepMemberWithSupport(vkRight));
    EXPECT_EQ(marks(), "000");
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->boundarySet = feet[(size_t)i];
}

// The moment arc: 20 points on the circle of its radius, turn 1 from 112.5 degrees and
// turn 2 from 67.5 degrees, each 135 degrees long, mirror images about the second axis
// of their plane; an axis past the three draws nothing.
TEST(MemberProbe, MomentArcsLieOnTheirCircleAndMirrorEachOther) {
    const double axes[3][2] = {{1, 0}, {0, -1}, {0, 0}};   // local x right, local y up on screen
    const double centre[2] = {100, 50}, R = 20;
    MomentArcShape one = computeMomentArc(2, 1, 1, axes, centre, R), two = computeMomentArc(2, 2, -1, axes, centre, R);
    ASSERT_EQ(one.count, 20);
    ASSERT_EQ(two.count, 20);
    for (int k = 0; k < 20; ++k) {
        EXPECT_NEAR(std::hypot(one.points[k][0] - 100, one.points[k][1] - 50), R, 1e-12);
        // Mirrored about local y: x flips about the centre, y is the same.
        EXPECT_NEAR(one.points[k][0] - 100, -(two.points[k][0] - 100), 1e-12);
        EXPECT_NEAR(one.points[k][1], two.points[k][1], 1e-12);
    }
    const double a0 = 112.5 * M_PI / 180, a19 = (112.5 + 135) * M_PI / 180;
    EXPECT_NEAR(one.points[0][0], 100 + R * std::cos(a0), 1e-12);
    EXPECT_NEAR(one.points[0][1], 50 - R * std::sin(a0), 1e-12);
    EXPECT_NEAR(one.points[19][0], 100 + R * std::cos(a19), 1e-12);
    // Arrowhead at the first point: its barbs 7 along and 3.5 across, sqrt(61.25) from the tip.
    EXPECT_NEAR(one.tip[0], one.points[0][0], 1e-12);
    for (const auto& barb : one.barbs) EXPECT_NEAR(std::hypot(barb[0] - one.tip[0], barb[1] - one.tip[1]), std::sqrt(61.25), 1e-9);
    // At the last point for -1.
    EXPECT_NEAR(two.tip[0], two.points[19][0], 1e-12);
    EXPECT_EQ(computeMomentArc(3, 1, 1, axes, centre, R).count, 0);
}

TEST(MemberProbe, ScreenDirectionIsTheUnitVectorAndItsNormal) {
    Node a{}, b{};
    Node* nodes[2] = {&a, &b};
    Element element{};
    element.nodes = nodes;
    element.nodeCount = 2;
    a.screenCoordinates[0] = 10, a.screenCoordinates[1] = 20;
    b.screenCoordinates[0] = 13, b.screenCoordinates[1] = 24;   // 3-4-5
    double out[4] = {9, 9, 9, 9};
    ASSERT_TRUE(computeElementScreenDirection(&element, out));
    EXPECT_DOUBLE_EQ(out[0], 0.6);
    EXPECT_DOUBLE_EQ(out[1], 0.8);
    EXPECT_DOUBLE_EQ(out[2], -0.8);
    EXPECT_DOUBLE_EQ(out[3], 0.6);
    b.screenCoordinates[0] = 10.5, b.screenCoordinates[1] = 20.5;   // under a pixel: left as it was
    double kept[4] = {9, 9, 9, 9};
    EXPECT_FALSE(computeElementScreenDirection(&element, kept));
    EXPECT_EQ(kept[0], 9);
}

namespace {
bool probeDrawn() { return memberProbeState().tipRect.left >= -900; }
// "Extra Diagram Options" answered with the square of member forces checked, then O.K.
bool extraOptionsSeen = false;
void answerWithForceSquare(WindowRef dialog, uint16_t number) {
    if (number != extraDiagramOptionsDialog) {
        clickDialogButton(getDialogItem(dialog, itemCancel));
        return;
    }
    extraOptionsSeen = true;
    if (getButtonCheckState(getDialogItem(dialog, extraForceSquareBox)) != 1)
        clickDialogButton(getDialogItem(dialog, extraForceSquareBox));
    clickDialogButton(getDialogItem(dialog, itemOk));
}
bool probeGone() { return memberProbeState().tipRect.left < -900 && memberProbeState().lastElement == nullptr; }
// The program's own loop, idle step included, as it serves the user.
bool runProgramUntil(bool (*condition)(), int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition() && std::chrono::steady_clock::now() < end) pumpOneMessage();
    return condition();
}
void runProgramFor(int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do pumpOneMessage();
    while (std::chrono::steady_clock::now() < end);
}
}  // namespace

// The probe follows the pointer over the beam of the moment diagram: the disc stands 6
// pixels along the member from the pointer, white inside its black ring; a still pointer
// draws nothing new; moving off the members gives back the pixels under it.
TEST_F(FrameDiagramView, TheMemberProbeFollowsThePointerAndGivesBackTheAreaWhenItLeaves) {
    chooseDiagram(2, false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    fitViewToModel();
    redrawGraphicView(0, true, true);
    pumpFor(100);
    Picture before = windowPicture(currentViewWindow);
    ASSERT_GT(before.width(), 0);
    ASSERT_FALSE(isMemberProbeActive());
    setModalDialogObserver(answerWithForceSquare);
    chooseDiagram(25, false);   // "Extra Diagram Options..."
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(extraOptionsSeen);
    ASSERT_TRUE(isMemberProbeActive());
    // A quarter along the beam B (0, 4) to C (6, 4).
    const double at[3] = {1.5, height, 0};
    Pixel p = pixelOf(at);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, p.x, p.y));
    ASSERT_TRUE(runProgramUntil(probeDrawn, 3000)) << "the probe appears at " << p.x << ", " << p.y;
    PixelRect r = memberProbeState().tipRect;
    saveScreenshot(mainFrameWindow, "member-probe");
    // The beam runs to the right on screen: the disc centre 6 pixels right of the pointer.
    EXPECT_NEAR(0.5 * (r.left + r.right), p.x + 6, 1);
    EXPECT_NEAR(0.5 * (r.top + r.bottom), p.y, 1);
    EXPECT_EQ(r.right - r.left, 70);
    Picture with = windowPicture(currentViewWindow);
    auto colour = [](const Picture& picture, int32_t x, int32_t y) { return picture.at(x, y); };
    int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Inside the disc, away from its symbols: white; its ring black.
    EXPECT_EQ(colour(with, cx - 20, cy + 25), rgbColor(255, 255, 255));
    // Its ring at the top (the row of the beam may carry the member's own highlight).
    bool ring = false;
    for (int32_t y = r.top; y <= r.top + 3; ++y) ring = ring || colour(with, cx, y) == rgbColor(0, 0, 0);
    EXPECT_TRUE(ring);
    // A still pointer: nothing new is drawn.
    PixelPoint last = memberProbeState().lastPoint;
    runProgramFor(150);
    EXPECT_EQ(memberProbeState().lastPoint.x, last.x);
    Picture still = windowPicture(currentViewWindow);
    int32_t redrawn = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x) redrawn += colour(still, x, y) != colour(with, x, y);
    EXPECT_EQ(redrawn, 0);
    // Off every member: the area under the disc is given back.
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, p.x, p.y + 60));
    ASSERT_TRUE(runProgramUntil(probeGone, 3000));
    Picture after = windowPicture(currentViewWindow);
    saveScreenshot(mainFrameWindow, "member-probe-left");
    int32_t changed = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x) changed += colour(after, x, y) != colour(before, x, y);
    EXPECT_EQ(changed, 0);
    int32_t drawn = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x) drawn += colour(with, x, y) != colour(before, x, y);
    EXPECT_GT(drawn, 200) << "the disc and its symbols changed the pixels under it";
    resetMemberProbe();
}

namespace {
// A beam of span 6 on a pin and a roller under w down its whole length, the loads shown.
class UniformBeamView : public FrameDiagramView {
protected:
    static constexpr double w = 4.0;
    void writeModel() override {
        PropertySet* set = startFrameModel(A);
        double at[2][3] = {{0, 0, 0}, {span, 0, 0}};
        Node* n[2] = {addNodeAt(at[0]), addNodeAt(at[1])};
        addMember(n[0], n[1], set);
        pinAndRoller(n[0], n[1]);
        snprintf(modelFileName, sizeof modelFileName, "%s", "uniform-beam.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
    }
    void addLoads() override {
        ASSERT_EQ(modelTables.curveCount, 1);
        load = appendLoadSet();
        load->loadKind = loadUniform;
        load->direction = loadDirectionY;
        for (double& v : load->values) v = 0.0;
        load->values[0] = -w;
        load->objectKind = loadObjectLineElements;
        load->dynamicState = loadStatic;
        appendLoadSetObject(load, modelTables.curveTable[0]->lineElements[0]);
    }
    void TearDown() override {
        postMessage(mainFrameWindow, msgKeyUp, vkShift, 0);
        postMessage(mainFrameWindow, msgKeyUp, vkControl, 0);
        postMessage(mainFrameWindow, msgKeyUp, vkAlt, 0);
        runProgramUntil([] { return !memberProbeShownA && !memberProbeShownB && !memberProbeShownC; }, 1000);
        resetMemberDiagramProbe();
        FrameDiagramView::TearDown();
    }
    static Pixel beamPixel(double x) {
        double p[3] = {x, 0, 0};
        return pixelOf(p);
    }
    // The pixel carries the probe's tint: red and green 60 lower than before, blue kept.
    static bool tinted(const Picture& before, const Picture& after, Pixel p) {
        ColorRef b = before.at(p.x, p.y), a = after.at(p.x, p.y);
        if (a == invalidColor || a == b) return false;
        auto c = [](ColorRef v, int shift) { return (int)((v >> shift) & 255); };
        return c(a, 0) == std::max(0, c(b, 0) - 60) && c(a, 8) == std::max(0, c(b, 8) - 60) && c(a, 16) == c(b, 16);
    }
    // Which side of the beam, 12 pixels off it, is tinted at x: +1 below, -1 above, 0 none.
    static int tintedSide(const Picture& before, const Picture& after, double x) {
        Pixel on = beamPixel(x);
        bool above = tinted(before, after, Pixel{on.x, on.y - 12}), below = tinted(before, after, Pixel{on.x, on.y + 12});
        return above == below ? 0 : above ? -1 : 1;
    }
    static double writtenValue() {
        const char* text = memberDiagramProbe().text;
        if (std::strncmp(text, " = ", 3) != 0) return std::nan("");
        return std::atof(text + 3);
    }
    LoadSet* load = nullptr;
};
}  // namespace

// Ctrl held over the shear diagram reads the shear at the pointer and shades the load
// from the beam's left end to it; Shift as well holds that point and reads the second
// against it: the difference written is the load between them, w times their distance,
// and only the load between them is shaded. On the moment diagram nothing is shaded.
TEST_F(UniformBeamView, TheShearProbeWritesTheLoadBetweenTwoPointsAndShadesIt) {
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Show Assignment", getBoundSubmenu(menuShowAssignment),
                                          "Load Condition"));
    ASSERT_EQ(viewSwitches[viewSwitchLoads], 1);
    chooseDiagram(1, false);   // "Shear Force Diagram"
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    fitViewToModel();
    redrawGraphicView(0, true, true);
    pumpFor(100);
    Picture before = windowPicture(currentViewWindow);
    ASSERT_GT(before.width(), 0);
    const double L = span, shear0 = w * L / 2;   // V(x) = wL/2 - w x

    Pixel first = beamPixel(1.5);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, first.x, first.y));
    postMessage(mainFrameWindow, msgKeyDown, vkControl, 0);
    ASSERT_TRUE(runProgramUntil([] { return memberDiagramProbe().pointCount == 1 && memberProbeShownB != 0; }, 3000));
    pumpFor(100);
    const ProbedPoint p1 = memberDiagramProbe().points[0];
    const double x1 = p1.fraction * L;
    EXPECT_NEAR(x1, 1.5, 2.0 / ViewState.mainScale) << "the point under the pointer";
    EXPECT_NEAR(writtenValue(), shear0 - w * x1, 1e-3 * shear0);
    Picture one = windowPicture(currentViewWindow);
    saveScreenshot(mainFrameWindow, "shear-probe-one-point");
    const int side = tintedSide(before, one, 0.75);
    EXPECT_NE(side, 0) << "the load between the left end and the point is shaded";
    EXPECT_EQ(tintedSide(before, one, 3.0), 0) << "past the point nothing is";

    postMessage(mainFrameWindow, msgKeyDown, vkShift, 0);
    Pixel second = beamPixel(4.5);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, second.x, second.y, 0, simulatedControl | simulatedShift));
    ASSERT_TRUE(runProgramUntil([] { return memberDiagramProbe().pointCount == 2 && memberProbeShownA != 0; }, 3000))
        << memberDiagramProbe().pointCount << " " << int(memberProbeShownA) << " " << int(memberProbeShownB) << " "
        << isKeyDown(keyControl) << isKeyDown(keyShift) << " " << cursorPointInView().x << "," << cursorPointInView().y
        << " wanted " << second.x << "," << second.y;
    pumpFor(100);
    const ProbedPoint p2 = memberDiagramProbe().points[1];
    const double x2 = p2.fraction * L;
    EXPECT_NEAR(x2, 4.5, 2.0 / ViewState.mainScale);
    EXPECT_EQ(memberDiagramProbe().points[0].fraction, p1.fraction) << "the first point held";
    // The shear difference is the load between: -w (x2 - x1), about -12.
    EXPECT_NEAR(writtenValue(), -w * (x2 - x1), 1e-3 * w * L);
    Picture two = windowPicture(currentViewWindow);
    saveScreenshot(mainFrameWindow, "shear-probe-two-points");
    EXPECT_EQ(tintedSide(before, two, 3.0), side) << "between the points the load is shaded";
    EXPECT_EQ(tintedSide(before, two, 0.75), 0) << "before the first point it is not";
    EXPECT_EQ(tintedSide(before, two, 5.25), 0) << "after the second neither";
    // The sum sign's top row, black, left of the middle of the two points.
    Pixel middle{(beamPixel(x1).x + beamPixel(x2).x) / 2, (beamPixel(x1).y + beamPixel(x2).y) / 2};
    int32_t black = 0;
    for (int32_t dx = 0; dx < 13; ++dx) black += two.at(middle.x - 14 + dx, middle.y - 12) == rgbColor(0, 0, 0);
    EXPECT_GE(black, 9);

    // Keys let go: the values and the shading are gone.
    postMessage(mainFrameWindow, msgKeyUp, vkShift, 0);
    postMessage(mainFrameWindow, msgKeyUp, vkControl, 0);
    ASSERT_TRUE(runProgramUntil([] { return !memberDiagramProbe().active && !memberProbeShownA && !memberProbeShownB; }, 3000));
    pumpFor(100);
    Picture gone = windowPicture(currentViewWindow);
    EXPECT_EQ(tintedSide(before, gone, 3.0), 0);

    // Over the bending moment diagram the probe reads but shades and writes nothing.
    chooseDiagram(2, false);
    redrawGraphicView(0, true, true);
    pumpFor(100);
    Picture moment = windowPicture(currentViewWindow);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, first.x, first.y));
    postMessage(mainFrameWindow, msgKeyDown, vkControl, 0);
    ASSERT_TRUE(runProgramUntil([] { return memberDiagramProbe().pointCount == 1 && memberProbeShownB != 0; }, 3000));
    pumpFor(100);
    EXPECT_FALSE(isShearDiagramProbed());
    EXPECT_STREQ(memberDiagramProbe().text, "");
    Picture probedMoment = windowPicture(currentViewWindow);
    saveScreenshot(mainFrameWindow, "moment-probe-no-load-area");
    EXPECT_EQ(tintedSide(moment, probedMoment, 0.75), 0);
    postMessage(mainFrameWindow, msgKeyUp, vkControl, 0);
}

// Alt held over the shear diagram reads the shear at the pointer, V = wL/2 - w x, and
// shades the load up to it like Ctrl; letting Alt go keeps the value and the shading.
TEST_F(UniformBeamView, TheAltProbeReadsOnePointAndLeavesItsValueWhenAltIsLetGo) {
    // The item toggles the loads, which an earlier test in this program may have shown.
    if (viewSwitches[viewSwitchLoads] != 1)
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Show Assignment",
                                              getBoundSubmenu(menuShowAssignment), "Load Condition"));
    ASSERT_EQ(viewSwitches[viewSwitchLoads], 1);
    chooseDiagram(1, false);   // "Shear Force Diagram"
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    fitViewToModel();
    redrawGraphicView(0, true, true);
    pumpFor(100);
    Picture before = windowPicture(currentViewWindow);
    ASSERT_GT(before.width(), 0);
    const double L = span, shear0 = w * L / 2;

    Pixel at = beamPixel(2.0);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x, at.y));
    postMessage(mainFrameWindow, msgKeyDown, vkAlt, 0);
    ASSERT_TRUE(runProgramUntil([] { return memberDiagramProbe().pointCount == 1 && memberProbeShownC != 0; }, 3000));
    pumpFor(100);
    EXPECT_EQ(memberProbeShownA, 0);
    EXPECT_EQ(memberProbeShownB, 0);
    const double x = memberDiagramProbe().points[0].fraction * L;
    EXPECT_NEAR(x, 2.0, 2.0 / ViewState.mainScale) << "the point under the pointer";
    EXPECT_NEAR(writtenValue(), shear0 - w * x, 1e-3 * shear0);
    Picture held = windowPicture(currentViewWindow);
    saveScreenshot(mainFrameWindow, "alt-probe-held");
    const int side = tintedSide(before, held, 1.0);
    EXPECT_NE(side, 0) << "the load from the left end to the point is shaded";
    EXPECT_EQ(tintedSide(before, held, 4.0), 0) << "past the point nothing is";

    postMessage(mainFrameWindow, msgKeyUp, vkAlt, 0);
    ASSERT_TRUE(runProgramUntil([] { return memberProbeShownC == 0; }, 3000));
    pumpFor(100);
    EXPECT_TRUE(memberDiagramProbe().active) << "the values stay";
    EXPECT_NEAR(writtenValue(), shear0 - w * x, 1e-3 * shear0);
    Picture released = windowPicture(currentViewWindow);
    saveScreenshot(mainFrameWindow, "alt-probe-released");
    EXPECT_EQ(tintedSide(before, released, 1.0), side);
}

namespace {
// Pixels carrying the probe's tint in the second picture: red and green 60 below the
// first's, blue kept.
int32_t tintedPixels(const Picture& before, const Picture& after) {
    int32_t n = 0;
    auto c = [](ColorRef v, int shift) { return (int)((v >> shift) & 255); };
    for (int32_t y = 0; y < before.height(); ++y)
        for (int32_t x = 0; x < before.width(); ++x) {
            ColorRef b = before.at(x, y), a = after.at(x, y);
            if (a == b || a == invalidColor) continue;
            n += c(a, 0) == std::max(0, c(b, 0) - 60) && c(a, 8) == std::max(0, c(b, 8) - 60) && c(a, 16) == c(b, 16);
        }
    return n;
}
class ProbedPointForcesView : public LoadedBeamView {
protected:
    void TearDown() override {
        postMessage(mainFrameWindow, msgKeyUp, vkShift, 0);
        postMessage(mainFrameWindow, msgKeyUp, vkControl, 0);
        pumpFor(50);
        resetMemberDiagramProbe();
        LoadedBeamView::TearDown();
    }
};
}  // namespace

// Across the point force P at a third of the span the shear probe's two points write
// the force they hold between them, -P, and shade nothing: point forces have no area.
TEST_F(ProbedPointForcesView, TheShearProbeAcrossAPointForceWritesItAndShadesNothing) {
    if (viewSwitches[viewSwitchLoads] != 1)
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Show Assignment",
                                              getBoundSubmenu(menuShowAssignment), "Load Condition"));
    ASSERT_EQ(viewSwitches[viewSwitchLoads], 1);
    chooseDiagram(1, false);   // "Shear Force Diagram"
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    fitViewToModel();
    redrawGraphicView(0, true, true);
    pumpFor(100);
    Picture before = windowPicture(currentViewWindow);
    auto beamPixel = [](double x) {
        double p[3] = {x, 0, 0};
        return pixelOf(p);
    };
    Pixel first = beamPixel(1.0), second = beamPixel(3.0);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, first.x, first.y));
    postMessage(mainFrameWindow, msgKeyDown, vkControl, 0);
    ASSERT_TRUE(runProgramUntil([] { return memberDiagramProbe().pointCount == 1 && memberProbeShownB != 0; }, 3000));
    postMessage(mainFrameWindow, msgKeyDown, vkShift, 0);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, second.x, second.y, 0, simulatedControl | simulatedShift));
    ASSERT_TRUE(runProgramUntil([] { return memberDiagramProbe().pointCount == 2 && memberProbeShownA != 0; }, 3000));
    pumpFor(100);
    Picture probed = windowPicture(currentViewWindow);
    saveScreenshot(mainFrameWindow, "shear-probe-across-point-force");
    const char* text = memberDiagramProbe().text;
    ASSERT_EQ(std::strncmp(text, " = ", 3), 0) << text;
    // The first force (P down at span / 3 = 2) lies between x = 1 and x = 3.
    EXPECT_NEAR(std::atof(text + 3), -P, 1e-3 * P);
    EXPECT_EQ(tintedPixels(before, probed), 0);
}
