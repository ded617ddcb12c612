// Member-section results as the user reaches them: a solved beam or bar opened in the
// program, "Contour..." of its result menu chosen, the component picked from the
// "Mark contour" button's menu and read by a click on the member. The values are the
// closed forms of statics: a simply supported beam under w has M = w x (L - x) / 2 and
// V = w (L/2 - x); a bar pulled by P carries N = P.
#include <gtest/gtest.h>

#include "platform/cursors.h"

#include <filesystem>
#include <tuple>

#include "tests/analysis/frame_models.h"
#include "tests/graphics/view_fixture.h"
#include "tests/results/member_models.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/line_elements.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/element_types.h"
#include "attributes/records/freeform_sections.h"
#include "attributes/records/loads.h"
#include "attributes/records/load_combinations.h"
#include "attributes/windows/multi_load_view.h"
#include "attributes/records/section_constants.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "model/stage_table.h"
#include "model/stage_view_marks.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/memory_blocks.h"
#include "platform/menus.h"
#include "platform/modeless_dialogs.h"
#include "platform/product_variants.h"
#include "platform/property_sheets.h"
#include "platform/tool_bar_controls.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/views/data_info_window.h"
#include "graphics/views/display_filters.h"
#include "graphics/views/element_picking.h"
#include "graphics/rendering/face_rasteriser.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_menu.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "results/contour_option_file.h"
#include "results/contour_dialogs.h"
#include "results/contour_probe.h"
#include "results/contours_animation.h"
#include "graphics/rendering/gl_view.h"
#include "results/frame_section_panel.h"
#include "results/member_diagrams.h"
#include "results/member_rendering_dialog.h"
#include "results/member_section_results.h"
#include "results/member_value_curves.h"
#include "results/member_shading.h"
#include "results/multi_step_view.h"
#include "results/result_menus.h"
#include "results/result_windows.h"
#include "results/surface_plot.h"
#include "results/unit_system.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/command_dispatch.h"
#include "shell/coordinate_bar.h"
#include "shell/main_loop.h"
#include "shell/program_entry.h"
#include "shell/menu_states.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/preference_file.h"
#include "shell/screen_preferences.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The lists of components by analysis kind, and the code each position gives.
TEST(MemberComponents, EachAnalysisKindListsItsComponentsInOrder) {
    const std::vector<std::pair<const char*, int16_t>> plane = {
        {"Axial Force", 0},     {"Axial Stress", 7},    {"Shear Force", 1},           {"Shear Stress", 8},
        {"Bending Moment", 3},  {"Bending Stress", 10}, {"Combined Normal Stress", 14}, {"Displacement X", 16},
        {"Displacement Y", 17}, {"Displacement Norm", 19}};
    const std::vector<std::pair<const char*, int16_t>> space = {
        {"Axial Force", 0},       {"Axial Stress", 7},      {"Shear Y Force", 1},    {"Shear XY Stress", 8},
        {"Shear Z Force", 2},     {"Shear XZ Stress", 9},   {"Torsion Moment", 4},   {"Torsion Stress", 11},
        {"Bending Moment Y", 5},  {"Bending Stress Y", 12}, {"Bending Moment Z", 6}, {"Bending Stress Z", 13},
        {"Combined Normal Stress", 15}, {"Displacement X", 16}, {"Displacement Y", 17}, {"Displacement Z", 18},
        {"Displacement Norm", 19}};
    const std::vector<std::pair<const char*, int16_t>> truss = {{"Axial Force", 0}, {"Axial Stress", 7}};
    const struct {
        int16_t kind;
        const std::vector<std::pair<const char*, int16_t>>* list;
    } cases[] = {{0, &plane}, {3, &plane}, {4, &plane}, {8, &plane}, {5, &space},
                 {9, &space}, {6, &truss}, {7, &truss}, {10, nullptr}, {12, nullptr}};
    const int16_t savedKind = analysisSettings.activeAnalysisKind;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        analysisSettings.activeAnalysisKind = c.kind;
        const char* names[memberComponentListRoom] = {"kept"};
        int16_t count = -1;
        currentMemberComponent = componentDisplacementNorm;
        listMemberComponentNames(names, &count);
        if (!c.list) {
            // Heat and seepage: list, count and component stay as they were.
            EXPECT_EQ(count, -1);
            EXPECT_STREQ(names[0], "kept");
            memberComponentChoice = 1;
            setMemberComponentFromChoice();
            EXPECT_EQ(currentMemberComponent, componentDisplacementNorm);
            continue;
        }
        ASSERT_EQ(count, (int16_t)c.list->size());
        for (int16_t k = 0; k < count; ++k) {
            EXPECT_STREQ(names[k], (*c.list)[k].first);
            memberComponentChoice = (int16_t)(k + 1);
            setMemberComponentFromChoice();
            EXPECT_EQ(currentMemberComponent, (*c.list)[k].second) << names[k];
        }
        // Past the list the component stays, except for trusses, where it is the stress.
        currentMemberComponent = componentAxialForce;
        memberComponentChoice = (int16_t)(count + 1);
        setMemberComponentFromChoice();
        EXPECT_EQ(currentMemberComponent, c.list == &truss ? componentAxialStress : componentAxialForce);
    }
    analysisSettings.activeAnalysisKind = savedKind;
    memberComponentChoice = 1;
    currentMemberComponent = componentAxialForce;
}

constexpr double E = 2.0e5, A = 0.02, I = 4.0e-4, L = 6.0, w = 4.0, P = 7.0;

// Section points of a solved simply supported beam under w and an end pull P, and of a
// bar beside it: Navier's N/A - v M/I, the force and moment the same at any point of
// the section, and the mid-span deflection 5 w L^4 / (384 E I).
class SectionPoints : public FrameModel {
protected:
    // The curves sample every four pixels of the member on screen: a view of 40 pixels a
    // metre, a sample every 0.1 m.
    void SetUp() override {
        FrameModel::SetUp();
        keptScale = ViewState.mainScale;
        ViewState.mainScale = 40.0;
    }
    void TearDown() override {
        ViewState.mainScale = keptScale;
        FrameModel::TearDown();
    }
    double keptScale = 0.0;
    Curve* beam = nullptr;
    Curve* bar = nullptr;
    // The simply supported beam under w and the end pull P, the bar beside it under P.
    void solveBeamAndBar() {
        useKind(elementFrame2d);
        Node *a = node(0, 0), *b = node(L, 0), *c = node(0, 1), *d = node(L, 1);
        beam = members({a, b}, section(E, A, I));
        bar = members({c, d}, section(E, A, I, elementTruss2d));
        a->boundarySet = c->boundarySet = support(3);
        b->boundarySet = d->boundarySet = support(2);
        load(loadUniform, loadDirectionY, -w, loadObjectLineElements, {memberOf(beam)});
        load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {b});
        load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {d});
        solveLineElementModel();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    }
};

TEST_F(SectionPoints, StressesFollowNavierAndTheBarCarriesNoMoment) {
    ASSERT_NO_FATAL_FAILURE(solveBeamAndBar());
    const double fibre = 0.15;
    auto moment = [](double s) { return w * s * L * (L - s * L) / 2; };
    // Between its samples the moment curve is the parabola's chord: w h^2 / 8 off at most.
    const double chord = w * std::pow(memberCurveSampleStep(L), 2) / 8;
    const struct {
        const char* what;
        const Curve* member;
        int16_t code;
        double u, v, s, expected;
        double perMoment;   // how much of the chord's error the value carries
    } cases[] = {
        {"moment anywhere in the section", beam, componentBendingMoment, 0.1, fibre, 0.3, moment(0.3), 1.0},
        {"shear at the quarter", beam, componentShearY, 0.0, 0.0, 0.25, w * (L / 2 - L / 4), 0.0},
        {"axial stress", beam, componentAxialStress, 0.0, fibre, 0.7, P / A, 0.0},
        {"bending stress above the centroid is compressive", beam, componentBendingStress, 0.0, fibre, 0.5,
         -fibre * moment(0.5) / I, 0.0},
        {"bending stress below it", beam, componentBendingStress, 0.0, -fibre, 0.5, fibre * moment(0.5) / I, 0.0},
        {"combined at the lower fibre", beam, componentCombinedStress, 0.0, -fibre, 0.4,
         P / A + fibre * moment(0.4) / I, fibre / I},
        {"mid-span deflection", beam, componentDisplacementY, 0.0, 0.0, 0.5, -5 * w * L * L * L * L / (384 * E * I), 0.0},
        // The section turns with the member: at the pinned end by the slope w L^3 / (24 E I),
        // so a fibre moves along the axis by -v sin(theta); at mid-span it does not turn.
        {"a fibre at the end moves with the turn of its section", beam, componentDisplacementX, 0.05, fibre, 0.0,
         fibre * std::sin(w * L * L * L / (24 * E * I)), 0.0},
        {"the fibre below moves the other way", beam, componentDisplacementX, 0.0, -fibre, 0.0,
         -fibre * std::sin(w * L * L * L / (24 * E * I)), 0.0},
        {"at mid-span only the pull moves it", beam, componentDisplacementX, 0.0, fibre, 0.5, P * L / (2 * E * A), 0.0},
        {"the norm is read on the axis", beam, componentDisplacementNorm, 0.0, fibre, 0.0, 0.0, 0.0},
        {"a bar's section does not turn", bar, componentDisplacementX, 0.0, fibre, 0.0, 0.0, 0.0},
        {"bar axial force", bar, componentAxialForce, 0.0, 0.0, 0.6, P, 0.0},
        {"a bar has no moment", bar, componentBendingMoment, 0.0, fibre, 0.5, 0.0, 0.0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        currentMemberComponent = k.code;
        computeMemberComponentValues();
        const double point[3] = {k.u, k.v, k.s};
        double value = evaluateMemberSectionValue(memberOf(const_cast<Curve*>(k.member)), point);
        EXPECT_NEAR(value, k.expected, 1e-9 * std::max(1.0, std::fabs(k.expected)) + k.perMoment * chord);
    }
    currentMemberComponent = componentAxialForce;
}

// A cantilever of a space frame skewed in space, fixed at its root: its sections turn as
// rigid bodies, so a fibre at g (its offset in global axes) moves past the axis by R g - g,
// R the turn of the section. A tip force P across the member turns the tip by
// P L^2 / (2 E I) about e x q (e along the member, q along P; Iy = Iz = I) and moves the
// axis by P L^3 / (3 E I) q; a tip torque T turns every section about e by T x / (G J).
// The displacements are read from curves sampled every four pixels of the member on
// screen: the beam's curve holds a point at
// every sample, where it reads the elastic line v = -w x (L^3 - 2 L x^2 + x^3) / 24 E I,
// and between them the chord, within h^2 max|v''| / 8 = h^2 (w L^2 / 8 E I) / 8 of it;
// the bar's curve holds its two ends, the pull P x / E A read anywhere between.
TEST_F(SectionPoints, DisplacementsAreReadFromCurvesSampledEveryFourPixels) {
    ASSERT_NO_FATAL_FAILURE(solveBeamAndBar());
    const double h = 4.0 / ViewState.mainScale;
    currentMemberComponent = componentDisplacementY;
    computeMemberComponentValues();
    const Element* beamElement = memberOf(beam);
    const MemberDisplacementCurve* curve = memberDisplacementCurveOf(beamElement);
    ASSERT_NE(curve, nullptr);
    const int samples = (int)std::lround(L / h);
    ASSERT_EQ(curve->size(), (size_t)samples + 1);
    auto line = [](double x) { return -w * x * (L * L * L - 2 * L * x * x + x * x * x) / (24 * E * I); };
    const double peak = std::fabs(line(L / 2)), chord = h * h * (w * L * L / (8 * E * I)) / 8;
    for (int k = 0; k <= samples; ++k) EXPECT_NEAR((*curve)[(size_t)k].ratio, k * h / L, 1e-12) << k;
    for (int k = 0; k <= 997; ++k) {
        const double s = k / 997.0, point[3] = {0.0, 0.0, s};
        const double value = evaluateMemberSectionValue(beamElement, point);
        EXPECT_NEAR(value, line(s * L), chord + 1e-9 * peak) << "s = " << s;
    }
    for (int k = 0; k <= samples; ++k) {
        const double s = k * h / L, point[3] = {0.0, 0.0, s};
        EXPECT_NEAR(evaluateMemberSectionValue(beamElement, point), line(s * L), 1e-9 * peak) << "sample " << k;
    }
    currentMemberComponent = componentDisplacementX;
    computeMemberComponentValues();
    const MemberDisplacementCurve* bars = memberDisplacementCurveOf(memberOf(bar));
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->size(), 2u);
    const double point[3] = {0.0, 0.0, 0.6};
    EXPECT_NEAR(evaluateMemberSectionValue(memberOf(bar), point), 0.6 * P * L / (E * A), 1e-9 * P * L / (E * A));
}

TEST_F(SectionPoints, AFibreOfASkewedSpaceMemberMovesWithTheTurnOfItsSection) {
    const double nu = 0.3, J = 5.0e-5, G = E / (2 * (1 + nu)), force = 5.0e-3, torque = 6.0e-4;
    const double r2 = std::sqrt(0.5), r3 = std::sqrt(1.0 / 3.0), r6 = std::sqrt(1.0 / 6.0);
    auto cross = [](const double a[3], const double b[3], double out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1], out[1] = a[2] * b[0] - a[0] * b[2], out[2] = a[0] * b[1] - a[1] * b[0];
    };
    const struct {
        const char* what;
        double e[3];   // along the member
        double q[3];   // the unit direction of the tip force or torque
        bool torsion;
        double s;
    } cases[] = {
        {"along (1, 1, 0) under a force along Z", {r2, r2, 0}, {0, 0, 1}, false, 1.0},
        {"along (1, 1, 1) under a force along (1, -1, 0)", {r3, r3, r3}, {r2, -r2, 0}, false, 1.0},
        {"along (1, 1, 1) under a force along (1, 1, -2)", {r3, r3, r3}, {r6, r6, -2 * r6}, false, 1.0},
        {"along (1, 1, 1) twisted, at the tip", {r3, r3, r3}, {r3, r3, r3}, true, 1.0},
        {"along (1, 1, 1) twisted, at mid-span", {r3, r3, r3}, {r3, r3, r3}, true, 0.5},
        {"along (1, 1, 0) twisted, at the tip", {r2, r2, 0}, {r2, r2, 0}, true, 1.0},
    };
    const double fibres[][2] = {{0.0, 0.15}, {0.1, 0.0}, {0.1, -0.15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearModelTables();
        useKind(elementFrame3d);
        Node *a = node(0, 0, 0), *b = node(L * c.e[0], L * c.e[1], L * c.e[2]);
        PropertySet* set = section(E, A, I, elementFrame3d);
        for (int k = 0; k < 2; ++k) {
            set->parameters.poissonXY[k] = nu;
            set->parameters.inertiaY[k] = I;
            set->parameters.torsionalConstant[k] = J;
        }
        Curve* member = members({a, b}, set);
        a->boundarySet = support(63);
        const int16_t directions[3] = {loadDirectionX, loadDirectionY, loadDirectionZ};
        for (int k = 0; k < 3; ++k)
            if (c.q[k] != 0.0)
                load(c.torsion ? loadNodalMoment : loadNodalForce, directions[k], (c.torsion ? torque : force) * c.q[k],
                     loadObjectNodes, {b});
        solveLineElementModel();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);

        // The turn of the section at s and the axis's move there, by the closed forms.
        double n[3], theta, axis[3] = {0, 0, 0};
        if (c.torsion) {
            for (int k = 0; k < 3; ++k) n[k] = c.e[k];
            theta = torque * c.s * L / (G * J);
        } else {
            cross(c.e, c.q, n);
            theta = force * L * L / (2 * E * I);
            for (int k = 0; k < 3; ++k) axis[k] = force * L * L * L / (3 * E * I) * c.q[k];
        }
        double axes[3][3], length = 0;
        ASSERT_TRUE(computeLineElementGeometry(memberOf(member), axes, &length));
        for (const auto& f : fibres) {
            SCOPED_TRACE(testing::Message() << "fibre (" << f[0] << ", " << f[1] << ")");
            double g[3], ng[3];
            for (int k = 0; k < 3; ++k) g[k] = f[1] * axes[1][k] + f[0] * axes[2][k];
            cross(n, g, ng);
            const double along = n[0] * g[0] + n[1] * g[1] + n[2] * g[2];
            const double gNorm = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
            for (int k = 0; k < 3; ++k) {
                // Rodrigues' turn; the section's turns taken one global axis after another
                // part from it by second-order terms only.
                const double expected =
                    (std::cos(theta) - 1) * g[k] + std::sin(theta) * ng[k] + (1 - std::cos(theta)) * along * n[k];
                currentMemberComponent = (int16_t)(componentDisplacementX + k);
                computeMemberComponentValues();
                const double onAxis[3] = {0.0, 0.0, c.s}, atFibre[3] = {f[0], f[1], c.s};
                const double d0 = evaluateMemberSectionValue(memberOf(member), onAxis);
                const double d1 = evaluateMemberSectionValue(memberOf(member), atFibre);
                EXPECT_NEAR(d0, axis[k], 1e-9 * force * L * L * L / (E * I)) << "axis, component " << k;
                EXPECT_NEAR(d1 - d0, expected, theta * theta * gNorm) << "component " << k;
            }
        }
    }
    currentMemberComponent = componentAxialForce;
}

// The running extremes of the member section values: after a reset they are those of the
// points evaluated since, N/A - v M/I by hand; the last value and its section point are
// kept; a member without a property set and the range search over the members leave them
// alone; a bar asked for a moment enters its 0. A drawing that evaluated nothing shows 0.
TEST_F(SectionPoints, TheRunningExtremesAreThoseOfThePointsEvaluatedSinceTheReset) {
    ASSERT_NO_FATAL_FAILURE(solveBeamAndBar());
    auto stress = [](double v, double s) { return P / A - v * (w * s * L * (L - s * L) / 2) / I; };
    currentMemberComponent = componentCombinedStress;
    computeMemberComponentValues();
    const double chord = w * std::pow(memberCurveSampleStep(L), 2) / 8;
    resetSectionExtremes();
    EXPECT_EQ(sectionReadings.sectionExtremesValid, 0);
    const struct {
        double u, v, s;
    } points[] = {{0.0, 0.1, 0.5}, {0.05, -0.15, 0.3}, {0.0, 0.02, 0.9}};
    double hi = -1e300, lo = 1e300;
    for (const auto& p : points) {
        const double point[3] = {p.u, p.v, p.s};
        const double value = evaluateMemberSectionValue(memberOf(beam), point);
        EXPECT_NEAR(value, stress(p.v, p.s), 1e-9 * std::fabs(stress(p.v, p.s)) + std::fabs(p.v) * chord / I);
        hi = std::max(hi, value), lo = std::min(lo, value);
        SCOPED_TRACE(testing::Message() << "after (" << p.u << ", " << p.v << ", " << p.s << ")");
        EXPECT_EQ(sectionReadings.sectionExtremesValid, 1);
        EXPECT_NEAR(sectionReadings.sectionValueMax, hi, 1e-9 * std::fabs(hi));
        EXPECT_NEAR(sectionReadings.sectionValueMin, lo, 1e-9 * std::fabs(lo));
        EXPECT_EQ(sectionReadings.lastSectionValue, value);
        EXPECT_EQ(sectionReadings.lastSectionPoint[0], p.u);
        EXPECT_EQ(sectionReadings.lastSectionPoint[1], p.v);
    }
    const double outside[3] = {0.0, 0.1, 0.5};
    EXPECT_EQ(evaluateMemberSectionValue(nullptr, outside), 0.0);
    EXPECT_NEAR(sectionReadings.sectionValueMax, hi, 1e-9 * std::fabs(hi));
    EXPECT_NEAR(sectionReadings.sectionValueMin, lo, 1e-9 * std::fabs(lo));
    EXPECT_NEAR(sectionReadings.lastSectionValue, stress(0.02, 0.9), 1e-9 * std::fabs(stress(0.02, 0.9)) + 0.02 * chord / I);
    // The range of the moment runs up to w L^2 / 8 at mid-span, past the one point read.
    currentMemberComponent = componentBendingMoment;
    computeMemberComponentValues();
    resetSectionExtremes();
    const double nearEnd[3] = {0.0, 0.0, 0.1};
    const double m = evaluateMemberSectionValue(memberOf(beam), nearEnd);
    EXPECT_NEAR(m, w * 0.1 * L * 0.9 * L / 2, 1e-9 * w * L * L + chord);
    double rangeMax = 0, rangeMin = 0;
    computeMemberComponentRange(&rangeMax, &rangeMin);
    EXPECT_NEAR(rangeMax, w * L * L / 8, 1e-9 * w * L * L);
    EXPECT_NEAR(sectionReadings.sectionValueMax, m, 1e-9 * m);
    EXPECT_NEAR(sectionReadings.sectionValueMin, m, 1e-9 * m);
    // Both values of the beam are positive here: the bar's 0 becomes the minimum.
    resetSectionExtremes();
    const double inTension[3] = {0.0, -0.1, 0.5};
    currentMemberComponent = componentCombinedStress;
    computeMemberComponentValues();
    evaluateMemberSectionValue(memberOf(beam), inTension);
    currentMemberComponent = componentBendingMoment;
    computeMemberComponentValues();
    EXPECT_EQ(evaluateMemberSectionValue(memberOf(bar), inTension), 0.0);
    EXPECT_NEAR(sectionReadings.sectionValueMax, stress(-0.1, 0.5), 1e-9 * stress(-0.1, 0.5));
    EXPECT_EQ(sectionReadings.sectionValueMin, 0.0);
    resetSectionExtremes();
    keepSectionExtremesOfDrawing();
    EXPECT_EQ(sectionReadings.sectionValueMax, 0.0);
    EXPECT_EQ(sectionReadings.sectionValueMin, 0.0);
    currentMemberComponent = componentAxialForce;
}

// The shear factors Q / b of freeform outlines about their centroidal axes against the
// closed forms: a rectangle w x h gives h^2 / 8 and w^2 / 8 and its corners as extremes;
// a box with a concentric hole the difference of the two rectangles' Q over the walls'
// width; a T (flange 0.4 x 0.1 on a web 0.1 x 0.5) Q above the centroid over the web.
// A quarter turn exchanges the two factors; a flip keeps them.
TEST(FreeformShearFactors, FirstMomentsOverWidthAreThoseOfTheClosedForms) {
    const double ybar = (0.05 * 0.25 + 0.04 * 0.55) / 0.09;
    const double teeQ = 0.04 * (0.55 - ybar) + 0.1 * (0.5 - ybar) * (0.5 - ybar) / 2;
    const struct {
        const char* name;
        std::vector<std::vector<double>> loops;
        uint16_t orientation;
        double factors[2];
    } cases[] = {
        {"rectangle", {{0, 0, 0.3, 0, 0.3, 0.5, 0, 0.5}}, 0, {0.25 / 8, 0.09 / 8}},
        {"rectangle turned left", {{0, 0, 0.3, 0, 0.3, 0.5, 0, 0.5}}, 3, {0.09 / 8, 0.25 / 8}},
        {"rectangle flipped", {{0, 0, 0.3, 0, 0.3, 0.5, 0, 0.5}}, 1, {0.25 / 8, 0.09 / 8}},
        {"box", {{0, 0, 0.4, 0, 0.4, 0.6, 0, 0.6}, {0.1, 0.1, 0.3, 0.1, 0.3, 0.5, 0.1, 0.5}}, 0,
         {(0.4 * 0.36 - 0.2 * 0.16) / 8 / 0.2, (0.6 * 0.16 - 0.4 * 0.04) / 8 / 0.2}},
        {"tee", {{0.15, 0, 0.25, 0, 0.25, 0.5, 0.4, 0.5, 0.4, 0.6, 0, 0.6, 0, 0.5, 0.15, 0.5}}, 0,
         {teeQ / 0.1, (0.1 * 0.16 / 8 + 0.5 * 0.01 / 8) / 0.6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PropertySet set{};
        set.sectionMode = sectionModeFreeform;
        set.directionCode = c.orientation;
        std::vector<int16_t> counts;
        std::vector<double> points;
        for (const auto& loop : c.loops) counts.push_back((int16_t)(loop.size() / 2)), points.insert(points.end(), loop.begin(), loop.end());
        setFreeformSectionLoops(&set, (int16_t)counts.size(), counts.data(), points.data(), nullptr);
        double f[6] = {};
        ASSERT_TRUE(computeFreeformSectionFactors(&set, f));
        EXPECT_NEAR(f[0], c.factors[0], 1e-12);
        EXPECT_NEAR(f[1], c.factors[1], 1e-12);
        if (c.orientation == 0 && counts.size() == 1 && counts[0] == 4) {
            const double corners[4] = {-0.15, -0.25, 0.15, 0.25};
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(f[2 + k], corners[k], 1e-15);
        }
        releaseFreeformSectionLoops(&set);
    }
    PropertySet none{};
    double f[6];
    EXPECT_FALSE(computeFreeformSectionFactors(&none, f));
}

// A simple beam under w whose section is a freeform rectangle b x h: the shear stress at
// the centroid is 1.5 V / A with V of statics, the bending stress at the top fibre
// -M (h / 2) / I; the range of the shear stress over the beam peaks at 1.5 (w L / 2) / A.
TEST_F(SectionPoints, AFreeformRectangleCarriesOneAndAHalfTimesTheMeanShear) {
    useKind(elementFrame2d);
    const double b = 0.1, h = 0.2, area = b * h, inertia = b * h * h * h / 12;
    Node *a = node(0, 0), *e = node(L, 0);
    PropertySet* set = section(E, area, inertia);
    set->sectionMode = sectionModeFreeform;
    const int16_t count = 4;
    const double ring[8] = {0, 0, b, 0, b, h, 0, h};
    setFreeformSectionLoops(set, 1, &count, ring, nullptr);
    Curve* beam = members({a, e}, set);
    a->boundarySet = support(3);
    e->boundarySet = support(2);
    load(loadUniform, loadDirectionY, -w, loadObjectLineElements, {memberOf(beam)});
    solveLineElementModel();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const double V = w * L / 4, M = w * L * L / 8;
    currentMemberComponent = componentShearStressXY;
    computeMemberComponentValues();
    const double centre[3] = {0.0, 0.0, 0.25};
    EXPECT_NEAR(std::fabs(evaluateMemberSectionValue(memberOf(beam), centre)), 1.5 * V / area, 1e-9 * V / area);
    // Linear to nothing at the top and bottom.
    for (double v : {h / 2, -h / 2, -h / 4}) {
        const double point[3] = {0.0, v, 0.25};
        EXPECT_NEAR(std::fabs(evaluateMemberSectionValue(memberOf(beam), point)), 1.5 * V / area * (1 - 2 * std::fabs(v) / h),
                    1e-9 * V / area) << "v = " << v;
    }
    double top = 0, bottom = 0;
    computeMemberComponentRange(&top, &bottom);
    EXPECT_NEAR(std::max(std::fabs(top), std::fabs(bottom)), 1.5 * (w * L / 2) / area, 1e-6 * w * L / area);
    currentMemberComponent = componentBendingStress;
    computeMemberComponentValues();
    const double fibre[3] = {0.0, h / 2, 0.5};
    EXPECT_NEAR(evaluateMemberSectionValue(memberOf(beam), fibre), -M * (h / 2) / inertia, 1e-9 * M * h / inertia);
    currentMemberComponent = componentAxialForce;
}

// Simple beams under w with geometric sections, each carrying its textbook shear stress at
// the centroid of the quarter point (V = w L / 4): a rectangle 1.5 V / A, a solid circle
// 4 V / 3A, a pipe V Q / (I 2t) with Q = 2 (r^3 - ri^3) / 3 (2 V / A as the wall thins),
// an I shape V Q / (I tw) with Q of the flange and the half web above the axis.
TEST_F(SectionPoints, GeometricSectionsCarryTheirTextbookShearStressesAtTheCentroid) {
    useKind(elementFrame2d);
    const double pi = 3.14159265358979323846;
    const double r = 0.1, t = 0.002, ri = r - t;
    const double B = 0.2, H = 0.3, tw = 0.01, tf = 0.015;
    const double pipeArea = pi * (r * r - ri * ri), pipeInertia = pi * (r * r * r * r - ri * ri * ri * ri) / 4;
    const double iArea = B * H - (B - tw) * (H - 2 * tf);
    const double iInertia = (B * H * H * H - (B - tw) * (H - 2 * tf) * (H - 2 * tf) * (H - 2 * tf)) / 12;
    const double iFirstMoment = B * tf * (H - tf) / 2 + tw * (H / 2 - tf) * (H / 2 - tf) / 2;
    const double V = w * L / 4;
    struct Case {
        const char* what;
        int16_t shape;
        std::vector<double> dimensions;
        double area, inertia, tau;
    };
    const Case cases[] = {
        {"rectangle 0.1 x 0.2", shapeRectangle, {0.1, 0.2}, 0.02, 0.1 * 0.008 / 12, 1.5 * V / 0.02},
        {"solid circle r 0.1", shapeCircle, {r}, pi * r * r, pi * r * r * r * r / 4, 4 * V / (3 * pi * r * r)},
        {"pipe r 0.1, wall 0.002", shapeHollowCircle, {r, t}, pipeArea, pipeInertia,
         V * (2 * (r * r * r - ri * ri * ri) / 3) / (pipeInertia * 2 * t)},
        {"I 0.2 x 0.3, web 0.01, flanges 0.015", shapeIBeam, {B, H, tw, tf}, iArea, iInertia,
         V * iFirstMoment / (iInertia * tw)},
    };
    std::vector<Curve*> beams;
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        PropertySet* set = section(E, c.area, c.inertia);
        set->sectionMode = 0;
        set->sectionShape = c.shape;
        for (size_t d = 0; d < c.dimensions.size(); ++d) set->sectionValues[d] = c.dimensions[d];
        Node *a = node(0, 2.0 * (double)k), *e = node(L, 2.0 * (double)k);
        beams.push_back(members({a, e}, set));
        a->boundarySet = support(3);
        e->boundarySet = support(2);
        load(loadUniform, loadDirectionY, -w, loadObjectLineElements, {memberOf(beams.back())});
    }
    solveLineElementModel();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    currentMemberComponent = componentShearStressXY;
    computeMemberComponentValues();
    const double centre[3] = {0.0, 0.0, 0.25};
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        // The section's own rounded two thirds (0.666667) is 5e-7 off.
        EXPECT_NEAR(std::fabs(evaluateMemberSectionValue(memberOf(beams[k]), centre)), c.tau, 1e-6 * c.tau) << c.what;
    }
    EXPECT_NEAR(cases[2].tau, 2 * V / pipeArea, 0.01 * cases[2].tau) << "a thin pipe carries twice the mean shear";
    double top = 0, bottom = 0;
    computeMemberComponentRange(&top, &bottom);
    // The range over all beams peaks at the pipe's supports, where V = w L / 2.
    const double pipePeak = cases[2].tau * 2;
    EXPECT_NEAR(std::max(std::fabs(top), std::fabs(bottom)), pipePeak, 1e-5 * pipePeak);
    currentMemberComponent = componentAxialForce;
}

// A section's bars: the first bar that holds the point is found, a round bar within half its
// diameter, a rectangular one within half its width and half its height (the rims outside);
// the centres are taken from the reference point and turned by the section's orientation.
TEST(ReinforcementBars, TheFirstBarHoldingThePointIsFound) {
    ReinforcementBar bars[3] = {
        {1, {0.04, 0.0}, 8.0, {0.0, 0.2}},     // round, 0.04 across
        {2, {0.06, 0.02}, 6.0, {0.1, -0.2}},   // 0.06 wide, 0.02 high
        {1, {0.10, 0.0}, 4.0, {0.0, 0.2}},     // round, around the first
    };
    PropertySet set{};
    set.sectionParts = bars;
    set.sectionPartCount = 3;
    struct Case {
        const char* what;
        double p[2], reference[2];
        uint16_t orientation;
        int16_t bar;
    };
    const Case cases[] = {
        {"the first bar's centre, inside the third too", {0.0, 0.2}, {0, 0}, 0, 0},
        {"just inside the first's rim", {0.0199, 0.2}, {0, 0}, 0, 0},
        {"beyond the first, inside the third", {0.025, 0.2}, {0, 0}, 0, 2},
        {"just past the third's rim", {0.0, 0.2501}, {0, 0}, 0, -1},
        {"inside the rectangle's corner", {0.1299, -0.2099}, {0, 0}, 0, 1},
        {"past the rectangle's half height", {0.1, -0.2101}, {0, 0}, 0, -1},
        {"past the rectangle's half width", {0.1301, -0.2}, {0, 0}, 0, -1},
        {"between the bars", {0.0, 0.0}, {0, 0}, 0, -1},
        {"the reference moves the bars down", {0.0, 0.1}, {0.0, 0.1}, 0, 0},
        {"flipped up-down the first stands below", {0.0, -0.2}, {0, 0}, 1, 0},
        {"flipped left-right the rectangle stands left", {-0.1, -0.2}, {0, 0}, 2, 1},
        {"a quarter turn left takes (0, 0.2) to (-0.2, 0)", {-0.2, 0.0}, {0, 0}, 3, 0},
        {"unturned there is nothing", {-0.2, 0.0}, {0, 0}, 0, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        set.directionCode = k.orientation;
        EXPECT_EQ(findReinforcementAt(&set, k.p, k.reference), k.bar);
    }
    const double centre[2] = {0.0, 0.2}, origin[2] = {0.0, 0.0};
    set.directionCode = 0;
    set.sectionPartCount = 0;
    EXPECT_EQ(findReinforcementAt(&set, centre, origin), -1) << "no bars";
    EXPECT_EQ(findReinforcementAt(nullptr, centre, origin), -1);
    set.sectionParts = nullptr;
}

// A member from (0, 0) to (L, 0), pinned at its start and on a roller at its end, opened
// in the program; in the beam w acts down the span and P pulls the roller end along x,
// in the bar only P.
// A reinforced 0.2 x 0.5 rectangle bends about the centroid of its bars and concrete: each
// bar adds its area a times (n - 1) at its centre, so the centroid moves by
// sum a (n - 1) c / (A + sum a (n - 1)) and the outline is drawn that much the other way.
TEST(ReinforcementBars, TheOutlineIsShiftedToTheCentroidOfTheSectionWithItsBars) {
    const double round = M_PI * 0.04 * 0.04 / 4, square = 0.05 * 0.02, bare = 0.2 * 0.5;
    const struct {
        const char* name;
        uint8_t switchOn;
        std::vector<ReinforcementBar> bars;
        double offset[2];
    } cases[] = {
        {"one round bar above", 1, {{1, {0.04, 0.0}, 8.0, {0.0, 0.2}}}, {0.0, 0.2 * 7 * round / (bare + 7 * round)}},
        {"a rectangular bar low right", 1, {{0, {0.05, 0.02}, 11.0, {0.06, -0.2}}},
         {0.06 * 10 * square / (bare + 10 * square), -0.2 * 10 * square / (bare + 10 * square)}},
        {"two bars, one of ratio 1", 1, {{1, {0.04, 0.0}, 1.0, {0.0, 0.2}}, {1, {0.04, 0.0}, 6.0, {0.0, -0.2}}},
         {0.0, -0.2 * 5 * round / (bare + 5 * round)}},
        {"symmetric bars", 1, {{1, {0.04, 0.0}, 8.0, {0.0, 0.2}}, {1, {0.04, 0.0}, 8.0, {0.0, -0.2}}}, {0.0, 0.0}},
        {"switch off", 0, {{1, {0.04, 0.0}, 8.0, {0.0, 0.2}}}, {0.0, 0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PropertySet set{};
        set.sectionMode = 0, set.sectionShape = shapeRectangle;
        set.sectionValues[0] = 0.2, set.sectionValues[1] = 0.5;
        std::vector<ReinforcementBar> bars = c.bars;
        set.sectionParts = bars.data(), set.sectionPartCount = (int16_t)bars.size(), set.sectionPartsSwitch = c.switchOn;
        double offset[2];
        computeSectionReferenceOffset(&set, offset);
        EXPECT_NEAR(offset[0], c.offset[0], 1e-15);
        EXPECT_NEAR(offset[1], c.offset[1], 1e-15);
        SectionOutline outline;
        ASSERT_EQ(buildSectionOutline(&set, &outline), 1);
        EXPECT_NEAR(outline.outer[0][0], -0.1 - c.offset[0], 1e-15);
        EXPECT_NEAR(outline.outer[0][1], -0.25 - c.offset[1], 1e-15);
        EXPECT_NEAR(outline.outer[2][0], 0.1 - c.offset[0], 1e-15);
        EXPECT_NEAR(outline.outer[2][1], 0.25 - c.offset[1], 1e-15);
    }
    double none[2] = {1.0, 1.0};
    computeSectionReferenceOffset(nullptr, none);
    EXPECT_EQ(none[0], 0.0);
    EXPECT_EQ(none[1], 0.0);
}

class MemberSectionView : public ViewFixture {
protected:
    // A cantilever instead: fixed at its start, its free end pushed down by P.
    // pieces: the member as that many curves of equal length. With sectionDepth above 0 the
    // section is a rectangle sectionWidth wide and sectionDepth deep (along local y), so
    // that the members are drawn as solids.
    void openMember(int16_t type, bool cantilever = false, int16_t pieces = 1) {
        REQUIRE_WINDOW_SYSTEM();
        setBackground(true);
        openGlOn = 0;
        path = testSettingsFolder() + "/member-section.mtr";
        PropertySet* set = startMemberModel(type, E, 0.3, A, I);
        if (sectionDepth > 0) {
            set->sectionMode = 0;
            set->sectionShape = shapeRectangle;
            set->sectionValues[0] = sectionWidth, set->sectionValues[1] = sectionDepth;
        }
        if (shapeSet) shapeSet(set);
        double at[3] = {0, 0, 0};
        Node* a = addNodeAt(at);
        Node* from = a;
        for (int16_t k = 1; k <= pieces; ++k) {
            at[0] = k == pieces ? L : k * L / pieces;
            Node* to = addNodeAt(at);
            addMember(from, to, set);
            from = to;
        }
        Node* b = from;
        BoundarySet* pin = appendBoundarySet();
        BoundarySet* roller = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) {
            pin->dofFree[k] = k < 2 ? 0 : 1, pin->dofValue[k] = 0.0;
            roller->dofFree[k] = k == 1 ? 0 : 1, roller->dofValue[k] = 0.0;
        }
        if (cantilever)
            for (int k = 0; k < boundaryDofLimit; ++k) pin->dofFree[k] = 0;
        a->boundarySet = pin;
        b->boundarySet = cantilever ? nullptr : roller;
        snprintf(modelFileName, sizeof modelFileName, "%s", "member-section.mtr");
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_EQ(startProgram(nullptr, path.c_str(), showNormal), 0);
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
        ASSERT_EQ(modelTables.curveCount, pieces);
        Curve* member = modelTables.curveTable[0];
        Node* end = nullptr;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i]->coordinates[0] == L) end = modelTables.nodeTable[i];
        ASSERT_NE(end, nullptr);
        if (cantilever) {
            addLoad(loadNodalForce, loadDirectionY, -P, loadObjectNodes, end);
            return;
        }
        addLoad(loadNodalForce, loadDirectionX, P, loadObjectNodes, end);
        if (type == elementFrame2d) addLoad(loadUniform, loadDirectionY, -w, loadObjectCurves, member);
    }
    // Gives the member's set more (bars, a taper) before the model is saved and opened.
    void (*shapeSet)(PropertySet*) = nullptr;
    static void addLoad(int16_t kind, int16_t direction, double value, int16_t objectKind, void* object) {
        LoadSet* load = appendLoadSet();
        load->loadKind = kind;
        load->direction = direction;
        for (double& v : load->values) v = 0.0;
        load->values[0] = value;
        load->objectKind = objectKind;
        load->dynamicState = loadStatic;
        appendLoadSetObject(load, object);
    }
    // How the test answers the Contour Display dialog that "Contour..." opens: the
    // component chosen in its item combo (0 as it stands) and O.K. or Cancel; what the
    // dialog offered is kept.
    struct DisplayAnswer {
        const char* component = nullptr;
        bool cancel = false;
        std::vector<int16_t> clicks;   // buttons clicked before O.K., in turn
        std::vector<int16_t> checked;  // of the items looked at, those checked on opening
        const char* fixedMax = nullptr;  // typed as the "Max. Value" of the Contour Scale dialog
        std::vector<int16_t> scaleClicks;  // items of the Contour Scale dialog clicked before O.K.
        std::vector<double> scaleRange;  // the top and bottom of the scale that dialog offered
        std::vector<std::string> items, objects;
        std::vector<int16_t> disabled;   // of the items looked at
        bool opened = false;
        std::vector<std::string> hints;  // the double-click hints answered, "first / second line"
        int16_t stageViewAtHint = -1;
    };
    static DisplayAnswer& answer() {
        static DisplayAnswer a;
        return a;
    }
    static std::vector<std::string> comboTexts(WindowRef combo) {
        std::vector<std::string> texts;
        char text[128];
        for (int32_t i = 0; i < getControlStringCount(combo); ++i) {
            getControlString(combo, i, text, sizeof text);
            texts.push_back(text);
        }
        return texts;
    }
    // The Contour Scale dialog: the maximum typed into its field, then O.K.
    static void answerScaleDialog(WindowRef dialog) {
        DisplayAnswer& a = answer();
        a.scaleRange = {scaleList[0], scaleList[scaleListCount - 1]};
        if (a.fixedMax) {
            activateWindowForInput(dialog);
            clickDialogItem(dialog, 44);
            pumpFor(30);
            simulateKey(vkEnd);
            for (int i = 0; i < 16; ++i) simulateKey(vkBackspace);
            simulateTypedText(a.fixedMax);
            pumpUntil([] { return ContourSettings.fixedMaxOn != 0; }, 3000);
            pumpFor(30);
        }
        for (int16_t item : a.scaleClicks) clickDialogButton(getDialogItem(dialog, item));
        clickDialogButton(getDialogItem(dialog, itemOk));
    }
    static void answerDisplayDialog(WindowRef dialog, uint16_t number) {
        if (number == 660) return answerScaleDialog(dialog);
        if (number != 650) return;
        DisplayAnswer& a = answer();
        a.opened = true;
        WindowRef items = getDialogItem(dialog, 4);
        a.items = comboTexts(items);
        a.objects = comboTexts(getDialogItem(dialog, 5));
        a.disabled.clear();
        for (int16_t item : {3, 20, 21, 22, 23, 28, 30, 31, 32, 33})
            if (!isWindowEnabled(getDialogItem(dialog, item))) a.disabled.push_back(item);
        a.checked.clear();
        for (int16_t item : {15, 16, 17, 18, 19, 29, 34, 39})
            if (isCheckBoxChecked(dialog, item)) a.checked.push_back(item);
        for (int16_t item : a.clicks) clickDialogButton(getDialogItem(dialog, item));
        for (size_t k = 0; a.component && k < a.items.size(); ++k) {
            if (a.items[k] != a.component) continue;
            setControlSelection(items, (int32_t)k);
            sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
        }
        clickDialogButton(getDialogItem(dialog, a.cancel ? itemCancel : itemOk));
    }
    // The double-click hint after a member contour waits for a mouse button: the test
    // presses it on the hint, as a user would, and keeps its lines.
    static int& hintPolls() {
        static int polls = 0;
        return polls;
    }
    static WindowRef& pressedHint() {
        static WindowRef hint = nullptr;
        return hint;
    }
    static void releaseOnHint(void*) {
        WindowRef target = isWindow(pressedHint()) ? pressedHint() : mainFrameWindow;
        simulateMouseRelease(target, 10, 10);
        pressedHint() = nullptr;
    }
    static void watchForHint(void*) {
        WindowRef hint = passingNoticeWindow;
        if (hint && pressedHint() != hint && getDialogTemplateNumber(hint) == 395) {
            char first[dialogTextCapacity] = "", second[dialogTextCapacity] = "";
            getDialogItemText(hint, 4, first);
            getDialogItemText(hint, 5, second);
            answer().hints.push_back(std::string(first) + " / " + second);
            answer().stageViewAtHint = stageViewMode;
            pressedHint() = hint;
            simulateMousePress(hint, 10, 10);
            scheduleSimulatedInput(30, releaseOnHint, nullptr);
            return;
        }
        if (--hintPolls() > 0) scheduleSimulatedInput(20, watchForHint, nullptr);
    }
    // "Contour..." of the result menu in the bar (0-based entry index), its dialog answered.
    static void chooseContour(int16_t menuId, int32_t index, bool waitForSections = true) {
        answer().opened = false;
        hintPolls() = 250;
        scheduleSimulatedInput(20, watchForHint, nullptr);
        setModalDialogObserver(answerDisplayDialog);
        MenuRef menu = getMenuById(menuId);
        ASSERT_NE(menu, nullptr);
        int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), menu);
        ASSERT_GE(bar, 0) << "the result menu stands in the bar";
        ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
        pumpFor(150);
        char text[64] = "";
        getMenuEntryText(menu, index, text, sizeof text);
        ASSERT_STREQ(text, "Contour...");
        ASSERT_TRUE(chooseMenuEntry(menu, index));
        ASSERT_TRUE(pumpUntil([] { return answer().opened; }, 5000)) << "the Contour Display dialog opens";
        if (waitForSections) { ASSERT_TRUE(pumpUntil([] { return memberSectionMode != 0; }, 5000)); }
        pumpFor(50);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        hintPolls() = 0;
        answer() = DisplayAnswer{};
        ViewFixture::TearDown();
    }
    // The button of "Mark contour" clicked: its menu's texts, in order.
    static std::vector<std::string> openMarkContourMenu() {
        PixelRect button = toolButtonRect(toolMarkContour);
        std::vector<std::string> texts;
        if (!simulateClick(toolBarWindowOfButton(toolMarkContour), (button.left + button.right) / 2,
                           (button.top + button.bottom) / 2) ||
            !pumpUntil([] { return getShownPopupMenu() != nullptr; }, 5000))
            return texts;
        MenuRef menu = getShownPopupMenu();
        for (int32_t k = 0; k < getMenuEntryCount(menu); ++k) {
            char text[64] = "";
            getMenuEntryText(menu, k, text, sizeof text);
            texts.push_back(text);
        }
        return texts;
    }
    static void chooseComponent(const char* name) {
        std::vector<std::string> texts = openMarkContourMenu();
        ASSERT_FALSE(texts.empty());
        ASSERT_TRUE(clickMenuItem(getShownPopupMenu(), name));
        ASSERT_TRUE(pumpUntil([] { return getShownPopupMenu() == nullptr; }, 5000));
        pumpFor(100);
    }
    // The view pixel at x along the drawn member, h pixels off it.
    static PixelPoint pixelAlong(double x, int32_t h = 0) {
        const Element* e = modelTables.curveTable[0]->lineElements[0];
        const double* a = e->nodes[0]->screenCoordinates;
        const double* b = e->nodes[e->nodeCount - 1]->screenCoordinates;
        double t = x / L;
        return PixelPoint{(int32_t)std::lround(a[0] + t * (b[0] - a[0])), (int32_t)std::lround(a[1] + t * (b[1] - a[1])) + h};
    }
    // A click at x along the member: the probe's section, which lies within two pixels of x.
    static void probeAt(double x) {
        memberSectionProbe = {nullptr, -1.0, 0.0};
        PixelPoint p = pixelAlong(x);
        ASSERT_TRUE(simulateClick(currentViewWindow, p.x, p.y));
        ASSERT_TRUE(pumpUntil([] { return memberSectionProbe.element != nullptr; }, 5000)) << "x = " << x;
        pumpFor(50);
        const Element* e = modelTables.curveTable[0]->lineElements[0];
        double pixelsPerLength = std::fabs(e->nodes[e->nodeCount - 1]->screenCoordinates[0] - e->nodes[0]->screenCoordinates[0]) / L;
        ASSERT_GT(pixelsPerLength, 10.0);
        EXPECT_NEAR(memberSectionProbe.position * L, x, 2.0 / pixelsPerLength);
    }
    std::string path;
    double sectionWidth = 0.0, sectionDepth = 0.0;
};

TEST_F(MemberSectionView, ClickedSectionsOfTheBeamReadTheMomentShearAndAxialForceOfStatics) {
    openMember(elementFrame2d);
    chooseContour(614, 11);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(toolState[wordCurrentTool], toolMarkContour);
    EXPECT_EQ(coordinateBar.coordinateCaption, captionContourLevel);

    // The button's menu lists the plane frame's components, in their order.
    const std::vector<std::string> expected = {"Axial Force",    "Axial Stress",   "Shear Force",
                                               "Shear Stress",   "Bending Moment", "Bending Stress",
                                               "Combined Normal Stress", "Displacement X", "Displacement Y",
                                               "Displacement Norm"};
    EXPECT_EQ(openMarkContourMenu(), expected);
    saveWindowImageWithMenus(mainFrameWindow, testArtifactPath("member-section-items.png").c_str());
    ASSERT_TRUE(clickMenuItem(getShownPopupMenu(), "Bending Moment"));
    ASSERT_TRUE(pumpUntil([] { return getShownPopupMenu() == nullptr; }, 5000));
    EXPECT_EQ(toolState[wordCurrentTool], toolMarkContour);

    const struct {
        const char* item;
        int16_t code;
        double (*closedForm)(double x);
    } components[] = {
        {"Bending Moment", componentBendingMoment, [](double x) { return w * x * (L - x) / 2; }},
        {"Shear Force", componentShearY, [](double x) { return w * (L / 2 - x); }},
        {"Axial Force", componentAxialForce, [](double) { return P; }},
        {"Axial Stress", componentAxialStress, [](double) { return P / A; }},
    };
    for (const auto& c : components) {
        SCOPED_TRACE(c.item);
        chooseComponent(c.item);
        EXPECT_EQ(currentMemberComponent, c.code);
        EXPECT_STREQ(getMemberComponentName(), c.code == componentShearY ? "Shear Y Force"
                                                : c.code == componentAxialStress ? "Axial Stress (Averaged)"
                                                                                 : c.item);
        for (double x : {0.25 * L, 0.5 * L, 0.8 * L}) {
            SCOPED_TRACE(testing::Message() << "x = " << x);
            probeAt(x);
            double X = memberSectionProbe.position * L, expectedValue = c.closedForm(X);
            // The moment curve is the parabola's chord between its samples.
            const double chord = c.code == componentBendingMoment ? w * std::pow(memberCurveSampleStep(L), 2) / 8 : 0.0;
            EXPECT_NEAR(memberSectionProbe.value, expectedValue, 1e-9 * std::max(1.0, w * L * L) + chord);
            EXPECT_EQ(contourLevelValue, memberSectionProbe.value);
            char text[64] = "";
            ASSERT_GE(getBarItemText(coordinateBarWindow(), firstValueField, text, sizeof text), 0);
            EXPECT_NEAR(std::atof(text), expectedValue, 1e-3 * std::max(1.0, std::fabs(expectedValue))) << text;
        }
    }
    saveScreenshot(mainFrameWindow, "member-section-probe");

    // Shear stresses are not computed: the item is refused and the component stays.
    {
        ReportRecorder recorder;
        chooseComponent("Shear Stress");
        EXPECT_EQ(recorder.notices(),
                  std::vector<std::string>{"This item is not available in this version of the program yet."});
        EXPECT_EQ(currentMemberComponent, componentAxialStress);
    }

    // Well off the member nothing is read and the bar keeps the last value.
    const double last = contourLevelValue;
    memberSectionProbe = {modelTables.curveTable[0]->lineElements[0], 0.5, 1.0};
    PixelPoint off = pixelAlong(0.5 * L, -60);
    ASSERT_TRUE(simulateClick(currentViewWindow, off.x, off.y));
    ASSERT_TRUE(pumpUntil([] { return memberSectionProbe.element == nullptr; }, 5000));
    EXPECT_EQ(probeValueShown, 0);
    EXPECT_EQ(probeValue, noProbeValue);
    EXPECT_EQ(contourLevelValue, last);
}

TEST_F(MemberSectionView, ABarListsItsAxialItemsAndReadsTheForceThatPullsIt) {
    openMember(elementTruss2d);
    chooseContour(613, 8);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const std::vector<std::string> expected = {"Axial Force", "Axial Stress"};
    EXPECT_EQ(openMarkContourMenu(), expected);
    ASSERT_TRUE(clickMenuItem(getShownPopupMenu(), "Axial Force"));
    ASSERT_TRUE(pumpUntil([] { return getShownPopupMenu() == nullptr; }, 5000));
    pumpFor(100);
    for (double x : {0.1 * L, 0.6 * L}) {
        probeAt(x);
        EXPECT_NEAR(memberSectionProbe.value, P, 1e-9 * P);
    }
}

// The dialog of "Contour..." offers the member components and the two member objects,
// with the quad tree only and no boundary or plane controls (a "Polygon" set before,
// as the preferences may set it, gives way to the quad tree); the component chosen
// there is the one a click reads, and Cancel leaves the view as it was.
TEST_F(MemberSectionView, TheContourDialogChoosesTheComponentTheClickReadsAndCancelKeepsTheLastOne) {
    openMember(elementFrame2d);
    memberComponentChoice = 1;
    toolState[wordPreviewOption] = 1;
    ContourSettings.contourAlgorithm = 1;
    answer().component = "Bending Moment";
    chooseContour(614, 11);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const std::vector<std::string> components = {"Axial Force",    "Axial Stress",   "Shear Force",
                                                 "Shear Stress",   "Bending Moment", "Bending Stress",
                                                 "Combined Normal Stress", "Displacement X", "Displacement Y",
                                                 "Displacement Norm"};
    EXPECT_EQ(answer().items, components);
    EXPECT_EQ(answer().objects, (std::vector<std::string>{"Frame Members", "Selected Members"}));
    EXPECT_EQ(answer().disabled, (std::vector<int16_t>{20, 22, 23, 28, 30, 31, 32, 33}));
    EXPECT_EQ(ContourSettings.contourAlgorithm, 0);
    EXPECT_EQ(toolState[wordPreviewOption], 0) << "the contour is painted by the quad tree";
    EXPECT_EQ(ContourSettings.elementTypeFilter, 90);
    EXPECT_EQ(currentMemberComponent, componentBendingMoment);
    EXPECT_EQ(toolState[wordCurrentTool], toolMarkContour);
    // The moment curve is the parabola's chord between its samples.
    const double chord = w * std::pow(memberCurveSampleStep(L), 2) / 8;
    for (double x : {0.3 * L, 0.5 * L}) {
        probeAt(x);
        double X = memberSectionProbe.position * L;
        EXPECT_NEAR(memberSectionProbe.value, w * X * (L - X) / 2, 1e-9 * w * L * L + chord);
    }

    // Cancel with another component chosen: the moment stays and so does the view.
    answer().component = "Axial Force";
    answer().cancel = true;
    chooseContour(614, 11, false);
    EXPECT_EQ(currentMemberComponent, componentBendingMoment);
    EXPECT_EQ(memberComponentChoice, 5);
    EXPECT_EQ(memberSectionMode, 1);
    probeAt(0.5 * L);
    double X = memberSectionProbe.position * L;
    EXPECT_NEAR(memberSectionProbe.value, w * X * (L - X) / 2, 1e-9 * w * L * L + chord);

    // A shear stress chosen in the dialog is refused as from the button's menu.
    answer().component = "Shear Stress";
    answer().cancel = false;
    {
        ReportRecorder recorder;
        chooseContour(614, 11);
        EXPECT_EQ(recorder.notices(),
                  std::vector<std::string>{"This item is not available in this version of the program yet."});
    }
    EXPECT_EQ(currentMemberComponent, componentBendingMoment);
    saveScreenshot(mainFrameWindow, "member-section-dialog");
}

// The legend of the member component: "Contour: <item>" with the component's range over
// the members beside it, "Max.=" on the caption's line and "Min.=" one line lower.
// The hint to double click comes after the first member contour of a model of fewer than
// 100 elements and holds the program until a mouse button is pressed; a second contour
// comes without it, and with 100 elements it never comes. The member contour shows the
// stage view "Current", whatever view was chosen before.
class MemberSectionHint : public MemberSectionView {
protected:
    void checkHint(int16_t members, bool hinted) {
        openMember(elementFrame2d, true, members);
        int32_t elements = 0;
        for (int32_t c = 0; c < modelTables.curveCount; ++c) elements += modelTables.curveTable[c]->lineElementCount;
        ASSERT_EQ(elements, members);
        stageViewMode = stageViewAll;
        answer().component = "Bending Moment";
        chooseContour(614, 11);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_TRUE(pumpUntil([] { return toolState[wordLastCommand] == -311; }, 5000));
        pumpFor(100);
        saveScreenshot(mainFrameWindow, hinted ? "member-section-hint-99" : "member-section-hint-100");
        EXPECT_EQ(stageViewMode, stageViewCurrent);
        std::vector<std::string> expected;
        if (hinted) {
            expected = {"Double click the contour image / to obtain the contour image of the cross section."};
            EXPECT_EQ(answer().stageViewAtHint, stageViewCurrent);
        }
        EXPECT_EQ(answer().hints, expected);
        EXPECT_TRUE(pumpUntil([] { return passingNoticeWindow == nullptr; }, 3000)) << "the press closes the hint";
        // The root moment of the tip load, to the round-off of a hundred elements.
        EXPECT_NEAR(memberComponentRangeMin, -P * L, 1e-6 * P * L);

        answer().hints.clear();
        stageViewMode = stageViewAll;
        chooseContour(614, 11);
        pumpFor(150);
        EXPECT_TRUE(answer().hints.empty());
        EXPECT_EQ(stageViewMode, stageViewCurrent);
    }
};

TEST_F(MemberSectionHint, NinetyNineMembersGetTheHintOnceAndTheCurrentStageView) { checkHint(99, true); }
TEST_F(MemberSectionHint, AHundredMembersNeverGetTheHint) { checkHint(100, false); }

class MemberSectionLegend : public MemberSectionView {
protected:
    struct Range {
        const char* item;
        const char* caption;
        double max, min;
    };
    static const LegendText* legendText(const char* start) {
        for (int16_t k = 0; k < legendTextCount; ++k)
            if (std::strncmp(legendTexts[k].text, start, std::strlen(start)) == 0) return &legendTexts[k];
        return nullptr;
    }
    // The model solved from the menu, the first component chosen in the dialog and the
    // others from the button's menu; each range read back from the legend.
    // adjust: the ranges made final once the model stands.
    void checkRanges(bool cantilever, std::vector<Range> ranges, const char* screenshot,
                     void (*adjust)(std::vector<Range>&) = nullptr) {
        openMember(elementFrame2d, cantilever);
        if (adjust) adjust(ranges);
        answer().component = ranges[0].item;
        chooseContour(614, 11);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (const Range& r : ranges) {
            SCOPED_TRACE(r.item);
            if (&r != &ranges[0]) chooseComponent(r.item);
            static std::string caption;
            caption = std::string("Contour: ") + r.caption;
            ASSERT_TRUE(pumpUntil([] {
                const LegendText* t = legendText("Contour: ");
                return t && caption == t->text;
            }, 5000)) << "the legend names the component";
            EXPECT_EQ(contourScaleShown, 1);
            const LegendText* max = legendText("Max.=");
            const LegendText* min = legendText("Min.=");
            ASSERT_NE(max, nullptr);
            ASSERT_NE(min, nullptr);
            // Four significant digits in a field of twelve.
            EXPECT_GE(std::strlen(max->text), std::strlen("Max.=") + 12) << max->text;
            const double scale = std::max(std::fabs(r.max), std::fabs(r.min));
            EXPECT_NEAR(std::atof(max->text + 5), r.max, 1e-3 * scale) << max->text;
            EXPECT_NEAR(std::atof(min->text + 5), r.min, 1e-3 * scale) << min->text;
            EXPECT_NEAR(memberComponentRangeMax, r.max, 1e-9 * scale);
            EXPECT_NEAR(memberComponentRangeMin, r.min, 1e-9 * scale);
            const ContourScaleFrameRecord& f = ContourScaleFrame;
            EXPECT_EQ(max->x, f.captionX + labelCharWidth * (int32_t)caption.size() + 10);
            EXPECT_EQ(min->x, max->x);
            EXPECT_EQ(max->y, f.captionY);
            EXPECT_EQ(min->y, f.captionY + labelCharHeight);
            // The legend's levels span the same range.
            if (r.max - r.min > 1e-6 * scale) {
                EXPECT_NEAR(ContourLevels.levels[0], r.min, 1e-6 * scale);
                EXPECT_NEAR(ContourLevels.levels[ContourSettings.bandCount], r.max, 1e-6 * scale);
            }
        }
        saveScreenshot(mainFrameWindow, screenshot);
    }
};

// Under w on a simple span M runs from 0 to w L^2 / 8 and V from -w L / 2 to w L / 2;
// the end pull P is the axial force everywhere.
TEST_F(MemberSectionLegend, ASimpleSpanShowsTheMomentAndShearOfStatics) {
    checkRanges(false,
                {{"Bending Moment", "Bending Moment", w * L * L / 8, 0.0},
                 {"Shear Force", "Shear Y Force", w * L / 2, -w * L / 2},
                 {"Axial Force", "Axial Force", P, P}},
                "member-section-legend-span");
}

// A cantilever under its tip load P: M from -P L at the root to 0, V = P, and the tip
// deflection -P L^3 / (3 E I), to which the tip section's turn by P L^2 / (2 E I) adds
// v (cos(theta) - 1) at the outline's highest point v.
TEST_F(MemberSectionLegend, ACantileverShowsTheRootMomentAndTheTipDeflection) {
    checkRanges(true,
                {{"Bending Moment", "Bending Moment", 0.0, -P * L},
                 {"Displacement Y", "Displacement Y", 0.0, -P * L * L * L / (3 * E * I)},
                 {"Shear Force", "Shear Y Force", P, P}},
                "member-section-legend-cantilever", [](std::vector<Range>& ranges) {
                    SectionOutline outline;
                    const Element* member = modelTables.curveTable[0]->lineElements[0];
                    ASSERT_NE(buildSectionOutline(getPropertySetInCurrentStage(member), &outline), 0);
                    double top = 0.0;
                    for (int16_t k = 0; k < outline.pointCount; ++k) top = std::max(top, outline.outer[k][1]);
                    ranges[1].min += top * (std::cos(P * L * L / (2 * E * I)) - 1);
                });
}

// The colour field on the members' solids: each pixel of a member takes the band of the
// component at its section point. A cantilever under its tip load P has M = -P (L - x)
// and, at the fibre v above the axis, the bending stress -v M / I.
class MemberColourField : public MemberSectionLegend {
protected:
    void SetUp() override {
        MemberSectionLegend::SetUp();
        sectionWidth = 0.2, sectionDepth = 0.5;
    }
    static ColorRef bandColour(int16_t band, int16_t n) {
        uint8_t rgb[3];
        contourBandColour(band, n, rgb);
        return (ColorRef)(rgb[0] | (uint32_t)rgb[1] << 8 | (uint32_t)rgb[2] << 16);
    }
    // The band's colour as the "Frame Section" panel draws a point outside any bar: each
    // channel at 0.8 of its own, cut to an integer.
    static ColorRef sectionBandColour(int16_t band, int16_t n, double shade = 0.8) {
        uint8_t rgb[3];
        contourBandColour(band, n, rgb);
        auto dim = [shade](uint8_t c) { return (uint32_t)(c * shade); };
        return (ColorRef)(dim(rgb[0]) | dim(rgb[1]) << 8 | dim(rgb[2]) << 16);
    }
    // The pixel under the model point (x, y) has the colour of the band of the closed-form
    // value there; the point is chosen a fifth of a band or more from the band's ends.
    static void expectBand(const Picture& picture, double x, double y, double value) {
        SCOPED_TRACE(testing::Message() << "at (" << x << ", " << y << "), value " << value);
        const int16_t n = ContourSettings.bandCount;
        const double* levels = ContourLevels.levels;
        const int16_t band = contourBandOfValue(value, levels, n);
        const double width = levels[band + 1] - levels[band];
        ASSERT_GT(std::min(value - levels[band], levels[band + 1] - value), 0.2 * width) << "too near a band's end";
        const double p[3] = {x, y, 0.0};
        int32_t w[2];
        projectPointToWindow(p, w);
        EXPECT_EQ(picture.at(w[0], w[1]), bandColour(band, n)) << "band " << band;
    }
    static double moment(double x) { return -P * (L - x); }
    // The simple span with its end pull P and uniform w in two cases, the first taking both
    // loads once and the second twice, solved through Diagram > "Contour..." of "Combined
    // Normal Stress" with the second case shown.
    void contourTwoCaseSpan() {
        openMember(elementFrame2d);
        casesMade = true;
        clearLoadCombinations();
        LoadCombination* once = addLoadCombination();
        LoadCombination* twice = addLoadCombination();
        ASSERT_NE(twice, nullptr);
        ASSERT_GE(twice->columnCount, 2);
        for (int s = 0; s < 2; ++s) {
            once->loadSetUsed[s] = twice->loadSetUsed[s] = 1;
            once->loadSetFactors[s] = 1.0, twice->loadSetFactors[s] = 2.0;
        }
        once->shownInView = 0, twice->shownInView = 1;
        once->viewFactor = twice->viewFactor = 1.0;
        attributeSetTables.loadCombinationsOn = 1;
        answer().component = "Combined Normal Stress";
        chooseContour(614, 11);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_TRUE(isLinearLoadCombinationMode());
        const double peak = (w * L * L / 8) * (sectionDepth / 2) / I;
        EXPECT_NEAR(memberComponentRangeMax, 2 * (P / A + peak), 1e-9 * peak) << "the contour of the second case";
    }
    // The cases and their chooser go with the test, however it ends.
    void TearDown() override {
        if (casesMade) {
            closeMultiLoadView(0);
            attributeSetTables.loadCombinationsOn = 0;
            clearLoadCombinations();
        }
        MemberSectionLegend::TearDown();
    }
    bool casesMade = false;
};

// Ten bands of the moment from -P L at the root to 0 at the tip, unlit: each tenth of the
// span in its own band; the bending stress on the same member puts the root's top fibre in
// the top band and its bottom fibre in the lowest. The ContourOption file written on O.K.
// brings the choices back when the dialog opens again, with the last scale offered.
TEST_F(MemberColourField, ACantileverIsBandedByItsMomentAndItsFibreStressAndTheChoicesComeBack) {
    openMember(elementFrame2d, true);
    answer().component = "Bending Moment";
    answer().clicks = {29};   // "With Shading" off: the bands in their own colours
    chooseContour(614, 11);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayContours; }, 5000));
    pumpFor(100);
    ASSERT_EQ(ContourSettings.bandCount, 10);
    ASSERT_EQ(ContourSettings.withShading, 0);
    EXPECT_NEAR(ContourLevels.levels[0], -P * L, 1e-9 * P * L);
    EXPECT_NEAR(ContourLevels.levels[10], 0.0, 1e-9 * P * L);
    {
        std::string shot = saveScreenshot(mainFrameWindow, "member-colour-field-moment");
        Picture picture = Picture::of(ViewCanvas.dc);
        for (int k = 0; k < 10; ++k) {
            const double x = (k + 0.5) * L / 10;
            expectBand(picture, x, 0.0, moment(x));
            expectBand(picture, x, 0.4 * sectionDepth, moment(x));
        }
        // Beside the member the view keeps its background.
        const double off[3] = {L / 2, 2 * sectionDepth, 0.0};
        int32_t w[2];
        projectPointToWindow(off, w);
        for (int16_t k = 0; k < 10; ++k) EXPECT_NE(picture.at(w[0], w[1]), bandColour(k, 10)) << shot;
    }

    chooseComponent("Bending Stress");
    ASSERT_TRUE(pumpUntil([] { return currentMemberComponent == componentBendingStress; }, 5000));
    pumpFor(100);
    const double c = sectionDepth / 2, peak = P * L * c / I;
    EXPECT_NEAR(memberComponentRangeMax, peak, 1e-9 * peak);
    EXPECT_NEAR(memberComponentRangeMin, -peak, 1e-9 * peak);
    {
        saveScreenshot(mainFrameWindow, "member-colour-field-stress");
        Picture picture = Picture::of(ViewCanvas.dc);
        const double x = 0.05, v = c - 0.03;
        expectBand(picture, x, v, -v * moment(x) / I);
        expectBand(picture, x, -v, v * moment(x) / I);
        EXPECT_EQ(contourBandOfValue(-v * moment(x) / I, ContourLevels.levels, 10), 9);
        EXPECT_EQ(contourBandOfValue(v * moment(x) / I, ContourLevels.levels, 10), 0);
    }

    // The file of the confirmed contour: signature, version 1, the model's name, 38 shorts,
    // 11 doubles, then the eleven boundaries of the scale.
    FILE* file = std::fopen(contourOptionFilePath().c_str(), "rb");
    ASSERT_NE(file, nullptr) << contourOptionFilePath();
    std::vector<uint8_t> bytes(4096);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    const size_t name = std::strlen("member-section.mtr");
    ASSERT_EQ(bytes.size(), 12 + 2 * 38 + 8 * 11 + name + 8 * 11);
    auto shortAt = [&](size_t at) { return (int16_t)(bytes[at] | bytes[at + 1] << 8); };
    EXPECT_EQ(shortAt(4), 1);
    EXPECT_EQ(shortAt(6), (int16_t)name);
    EXPECT_EQ(shortAt(8), 38);
    EXPECT_EQ(shortAt(10), 11);
    EXPECT_EQ(shortAt(12), elementFrame2d) << "the subject";
    EXPECT_EQ(shortAt(12 + 2 * 3), 1) << "member sections";
    EXPECT_EQ(shortAt(12 + 2 * 4), 10) << "bands";
    EXPECT_EQ(shortAt(12 + 2 * 8), 0) << "shading";
    EXPECT_EQ(std::string(bytes.begin() + 12 + 76 + 88, bytes.begin() + 12 + 76 + 88 + (long)name), "member-section.mtr");
    // The moment's scale, shown when the dialog was confirmed.
    for (int i = 0; i <= 10; ++i) {
        double level;
        std::memcpy(&level, bytes.data() + 12 + 76 + 88 + name + 8 * i, 8);
        EXPECT_NEAR(level, -P * L + i * P * L / 10, 1e-12 * P * L) << i;
    }

    // Changed in memory since, the choices come back as the dialog opens, and the last
    // scale is offered for the same model and member sections.
    ContourSettings.bandCount = 20;
    ContourSettings.withShading = 1;
    answer().component = nullptr;
    answer().clicks.clear();
    answer().cancel = true;
    chooseContour(614, 11, false);
    EXPECT_EQ(answer().checked, (std::vector<int16_t>{16, 39}));
    EXPECT_EQ(ContourSettings.bandCount, 10);
}

// The bending stress of the cantilever drawn with OpenGL ("Use OpenGL" of the rendering
// menu) as in software: the root's top fibre, at -v M / I = 0.88 of the peak P L c / I, in
// the legend's top band, its bottom fibre in the lowest, read from the screen.
TEST_F(MemberColourField, TheRootsExtremeFibresTakeTheLegendsEndBandsInSoftwareAndOpenGl) {
    openMember(elementFrame2d, true);
    for (const bool gl : {false, true}) {
        SCOPED_TRACE(gl ? "OpenGL" : "software");
        if (gl) {
            MenuRef render = menuHandles.render;
            const int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), render);
            ASSERT_GE(bar, 0);
            ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
            pumpFor(150);
            ASSERT_TRUE(clickMenuItem(render, "Use OpenGL"));
            pumpFor(100);
            ASSERT_TRUE(isOpenGlDrawing());
        }
        // "With Shading" turned off once; the dialog brings the choice back the second time.
        answer().component = "Bending Stress";
        answer().clicks = gl ? std::vector<int16_t>{} : std::vector<int16_t>{29};
        chooseContour(614, 11);
        ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayContours; }, 5000));
        pumpFor(100);
        ASSERT_EQ(ContourSettings.withShading, 0);
        ASSERT_EQ(ContourSettings.bandCount, 10);
        const double c = sectionDepth / 2, peak = P * L * c / I;
        EXPECT_NEAR(ContourLevels.levels[10], peak, 1e-9 * peak);
        EXPECT_NEAR(ContourLevels.levels[0], -peak, 1e-9 * peak);
        const Picture picture = capture(gl ? "member-extreme-bands-opengl.png" : "member-extreme-bands-software.png");
        const double x = 0.05, v = c - 0.03;
        for (const double fibre : {v, -v}) {
            const int16_t band = fibre > 0 ? 9 : 0;
            ASSERT_EQ(contourBandOfValue(-fibre * moment(x) / I, ContourLevels.levels, 10), band);
            const double p[3] = {x, fibre, 0.0};
            int32_t w[2];
            projectPointToWindow(p, w);
            EXPECT_EQ(picture.at(w[0], w[1]), bandColour(band, 10)) << "band " << band;
        }
    }
}

// "Displacement X" of the cantilever under its tip force: the axis does not move along
// itself, but each section turns with the member, by theta = s P L^2 / (2 E I) taken
// linearly from the root's 0 to the tip's, so the fibre v moves by v sin(theta). The range
// is +/- c sin(P L^2 / (2 E I)) at the tip's outer fibres, and near the tip the top fibre is
// drawn in the legend's top band, the bottom fibre in the lowest.
TEST_F(MemberColourField, DisplacementsAlongTheMemberBandTheFibresByTheTurnOfTheirSection) {
    openMember(elementFrame2d, true);
    answer().component = "Displacement X";
    answer().clicks = {29};
    chooseContour(614, 11);
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayContours; }, 5000));
    pumpFor(100);
    ASSERT_EQ(currentMemberComponent, componentDisplacementX);
    ASSERT_EQ(ContourSettings.withShading, 0);
    ASSERT_EQ(ContourSettings.bandCount, 10);
    const double c = sectionDepth / 2, tip = P * L * L / (2 * E * I);
    EXPECT_NEAR(memberComponentRangeMax, c * std::sin(tip), 1e-9 * c * tip);
    EXPECT_NEAR(memberComponentRangeMin, -c * std::sin(tip), 1e-9 * c * tip);
    const Picture picture = capture("member-displacement-x.png");
    const double s = 0.98, v = c - 0.02;
    for (const double fibre : {v, -v}) {
        const double value = fibre * std::sin(s * tip);
        const int16_t band = fibre > 0 ? 9 : 0;
        ASSERT_EQ(contourBandOfValue(value, ContourLevels.levels, 10), band);
        const double p[3] = {s * L, fibre, 0.0};
        int32_t w[2];
        projectPointToWindow(p, w);
        EXPECT_EQ(picture.at(w[0], w[1]), bandColour(band, 10)) << "band " << band;
    }
}

// A section 2 cm square on the 6 m cantilever is drawn under 5 pixels wide: the contour of
// the moment (shading off, the scale with its white middle band) is drawn over the members'
// shaded picture, and each member pixel keeps the darker (by its sum of red, green and blue)
// of the shaded pixel and the band's colour: the black axis line and, in the white band,
// the grey of the shading stay. So it is with the bands painted by the quad tree, as
// polygons (the painting kept in the preferences, made live by "Preferences..." O.K.) and
// four times finer ("Anti-aliasing" ticked in the members' rendering options and in the
// dialog): there sub-row i of pixel row Y samples y = Y + i/4, each sub-pixel takes the
// darker of the shaded pixel it lies in and the band, and a row is (j D + (4 - j) W) / 4
// per channel, D that darker colour, W the background and j the sub-rows inside the
// solid's span. The thicker section of the fixture is banded alone (the other tests).
TEST_F(MemberColourField, MembersUnderFivePixelsWideKeepTheDarkerPixelsOfTheirShadedPicture) {
    sectionWidth = sectionDepth = 0.02;
    const int16_t keptAlgorithm = toolState[wordPreviewOption];
    toolState[wordPreviewOption] = 0;
    openMember(elementFrame2d, true);
    ASSERT_LT(sectionDepth * ViewState.mainScale, 5.0);
    ASSERT_TRUE(hasThinMemberSections());
    auto sum = [](ColorRef c) { return (int32_t)(c & 255) + (int32_t)(c >> 8 & 255) + (int32_t)(c >> 16 & 255); };
    const double half = frameSectionMagnification * sectionDepth / 2;
    // The menu of the bar opened, then its item clicked.
    auto chooseItem = [](MenuRef menu, const char* item) {
        const int32_t bar = menu ? findSubmenuPosition(getWindowMenu(mainFrameWindow), menu) : -1;
        if (bar < 0 || !openMenuBarEntry(mainFrameWindow, bar)) return false;
        pumpFor(150);
        return clickMenuItem(menu, item);
    };
    // The painting choice kept in the preferences (0 the quad tree, 1 the polygons) is made
    // live, and the view redrawn, when Edit > "Preferences..." is confirmed. The Contour
    // Display dialog bands member sections by the quad tree, so the polygons are made live
    // again once it has drawn.
    auto choosePainting = [&chooseItem](int16_t painting) {
        static bool done;
        done = false;
        preferenceBlocks.rendering.previewOption = painting;
        setModalDialogObserver([](WindowRef dialog, uint16_t number) {
            if (number != propertySheetTemplate) return;
            done = true;
            clickDialogItem(dialog, itemOk);
        });
        EXPECT_TRUE(chooseItem(menuHandles.edit, "Preferences..."));
        EXPECT_TRUE(pumpUntil([] { return done; }, 5000));
        setModalDialogObserver(nullptr);
        pumpFor(200);
    };
    const struct {
        const char* name;
        int16_t painting;              // kept in the preferences
        std::vector<int16_t> clicks;   // in the Contour Display dialog
        int16_t algorithm, factor;
    } passes[] = {{"quad-tree", 0, {29, 3}, 0, 1}, {"polygons", 1, {}, 1, 1}, {"anti-aliased", 0, {44}, 0, 4}};
    for (const auto& c : passes) {
        SCOPED_TRACE(c.name);
        choosePainting(c.painting);
        ASSERT_EQ(toolState[wordPreviewOption], c.algorithm);
        if (c.factor > 1) {
            static bool done;
            done = false;
            setModalDialogObserver([](WindowRef dialog, uint16_t number) {
                if (number != 612) return;
                activateWindowForInput(dialog);
                clickDialogButton(getDialogItem(dialog, 4));
                pumpFor(30);
                clickDialogButton(getDialogItem(dialog, itemOk));
                done = true;
            });
            ASSERT_TRUE(chooseItem(menuHandles.render, "Truss-Frame Rendering..."));
            ASSERT_TRUE(pumpUntil([] { return done; }, 5000));
            setModalDialogObserver(nullptr);
            ASSERT_EQ(renderOversampling, c.factor);
        }
        ASSERT_TRUE(chooseItem(menuHandles.render, "Shaded Image"));
        ASSERT_TRUE(pumpUntil([] { return renderStyle == styleShaded && DisplayMode == displayShaded; }, 5000));
        pumpFor(300);
        const Picture shaded = capture(std::string("member-thin-shaded-") + c.name + ".png");
        answer().component = "Bending Moment";
        answer().clicks = c.clicks;
        answer().scaleClicks = {46};
        chooseContour(614, 11);
        ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayContours; }, 5000));
        pumpFor(100);
        ASSERT_EQ(ContourSettings.whiteMiddle, 1);
        ASSERT_EQ(ContourSettings.bandCount, 11);
        if (c.algorithm != 0) choosePainting(c.painting);
        ASSERT_EQ(DisplayMode, displayContours);
        ASSERT_NE(memberSectionMode, 0);
        ASSERT_EQ(ContourSettings.withShading, 0);
        ASSERT_EQ(toolState[wordPreviewOption], c.algorithm);
        ASSERT_EQ(supersamplingFactor, c.factor);
        const Picture banded = capture(std::string("member-thin-banded-") + c.name + ".png");
        const ColorRef background = shaded.at(2, shaded.height() - 2);
        int32_t kept = 0, bandShown = 0;
        for (int k = 0; k < 20; ++k) {
            const double x = (k + 0.5) * L / 20;
            SCOPED_TRACE(x);
            const int16_t n = ContourSettings.bandCount;
            const ColorRef band = bandColour(contourBandOfValue(moment(x), ContourLevels.levels, n), n);
            const double top[3] = {x, half, 0}, bottom[3] = {x, -half, 0};
            double t[3], u[3];
            projectPointToScreen(top, t, 3);
            projectPointToScreen(bottom, u, 3);
            const double lo = std::min(t[1], u[1]), hi = std::max(t[1], u[1]);
            const int32_t column = (int32_t)t[0];
            for (int32_t row = (int32_t)std::floor(lo) - 2; row <= (int32_t)std::ceil(hi) + 2; ++row) {
                const ColorRef under = shaded.at(column, row), seen = banded.at(column, row);
                const ColorRef darker = sum(under) < sum(band) ? under : band;
                if (c.factor == 1) {
                    if (under == background) continue;
                    if (darker == band) {
                        EXPECT_EQ(seen, band) << "row " << row;
                        bandShown += seen == band;
                        continue;
                    }
                    // The grey kept is the members' shading, which may differ from the plain
                    // picture's by a few levels beside the axis line.
                    const bool grey = (seen & 255) == (seen >> 8 & 255) && (seen & 255) == (seen >> 16 & 255);
                    EXPECT_TRUE(grey && sum(seen) < sum(band) && std::abs(sum(seen) - sum(under)) <= 30)
                        << "row " << row << std::hex << ": seen " << seen << ", shaded " << under << ", band " << band;
                    kept += grey && sum(seen) < sum(band);
                    continue;
                }
                int32_t j = 0;
                bool onEdge = false;
                for (int i = 0; i < c.factor; ++i) {
                    const double y = row + (double)i / c.factor;
                    onEdge = onEdge || std::min(std::fabs(y - lo), std::fabs(y - hi)) < 1e-6;
                    j += y > lo && y < hi;
                }
                if (onEdge) continue;
                for (int shift : {0, 8, 16}) {
                    const double expected =
                        (j * ((darker >> shift) & 255) + (c.factor - j) * ((background >> shift) & 255)) / (double)c.factor;
                    EXPECT_NEAR((double)((seen >> shift) & 255), expected, 1.0)
                        << "row " << row << ", " << j << " sub-rows inside, channel " << shift / 8;
                }
                kept += j == c.factor && seen == under && sum(under) < sum(band);
                bandShown += j == c.factor && seen == band;
            }
        }
        EXPECT_GT(kept, 0) << "darker shaded pixels stay";
        EXPECT_GT(bandShown, 0) << "the bands show where they are darker";
    }
    supersamplingFactor = 1, renderOversampling = 1;
    toolState[wordPreviewOption] = keptAlgorithm;
    preferenceBlocks.rendering.previewOption = keptAlgorithm;

    // The size compared is the shape's larger side, or without a shape twice the diameter
    // of the circle of the section's area.
    PropertySet* set = modelTables.curveTable[0]->lineElements[0]->propertySet;
    ASSERT_NE(set, nullptr);
    const double scale = ViewState.mainScale;
    const struct {
        const char* name;
        int16_t shape;
        double width, depth, area, size;
    } cases[] = {{"a square of 2 cm", shapeRectangle, 0.02, 0.02, A, 0.02},
                 {"a rectangle under 5 pixels deep", shapeRectangle, 0.01, 4.5 / scale, A, 4.5 / scale},
                 {"a rectangle 5.5 pixels wide", shapeRectangle, 5.5 / scale, 0.01, A, 5.5 / scale},
                 {"no shape, the area of the fixture", -1, 0, 0, A, 2 * std::sqrt(4 * A / M_PI)},
                 {"no shape, 1 cm2", -1, 0, 0, 1e-4, 2 * std::sqrt(4e-4 / M_PI)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set->sectionShape = c.shape;
        set->sectionValues[0] = c.width, set->sectionValues[1] = c.depth;
        set->parameters.sectionArea[0] = c.area;
        EXPECT_EQ(hasThinMemberSections(), c.size * scale < 5.0) << c.size * scale << " pixels";
    }

}

// "Anti-aliasing for improved rendering" ticked in the member contour's own dialog: the
// bands of the bending moment (constant over the depth, shading off) are drawn four times
// finer and reduced. Down the column at (k + 1/2) L / 10, sub-row i of pixel row Y samples
// y = Y + i/4, so each row is (j C + (4 - j) W) / 4 per channel, C the band's colour, W the
// background and j the sub-rows inside the solid's screen span. Cancel puts the switch and
// the factor back as they were.
TEST_F(MemberColourField, TheContourDialogsAntiAliasingDrawsTheBandsFinerAndReducesThem) {
    const int16_t keptAlgorithm = toolState[wordPreviewOption];
    toolState[wordPreviewOption] = 0;
    openMember(elementFrame2d, true);
    ASSERT_EQ(supersamplingFactor, 1);
    answer().component = "Bending Moment";
    answer().clicks = {29, 44};
    chooseContour(614, 11);
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayContours; }, 5000));
    pumpFor(100);
    ASSERT_EQ(ContourSettings.withShading, 0);
    ASSERT_EQ(ContourSettings.antiAliasing, 4);
    ASSERT_EQ(supersamplingFactor, 4);
    saveScreenshot(mainFrameWindow, "member-colour-field-anti-aliased");
    const Picture picture = Picture::of(ViewCanvas.dc);
    const ColorRef background = picture.at(2, picture.height() - 2);
    const double half = frameSectionMagnification * sectionDepth / 2;
    int32_t mixed = 0;
    for (int k : {2, 5, 8}) {
        const double x = (k + 0.5) * L / 10;
        SCOPED_TRACE(x);
        const ColorRef band = bandColour(contourBandOfValue(moment(x), ContourLevels.levels, 10), 10);
        const double top[3] = {x, half, 0}, bottom[3] = {x, -half, 0};
        double t[3], u[3];
        projectPointToScreen(top, t, 3);
        projectPointToScreen(bottom, u, 3);
        const double lo = std::min(t[1], u[1]), hi = std::max(t[1], u[1]);
        ASSERT_GT(hi - lo, 6.0);
        const int32_t column = (int32_t)t[0];
        for (int32_t row = (int32_t)std::floor(lo) - 2; row <= (int32_t)std::ceil(hi) + 2; ++row) {
            int32_t j = 0;
            bool onEdge = false;
            for (int i = 0; i < 4; ++i) {
                const double y = row + i / 4.0;
                onEdge = onEdge || std::min(std::fabs(y - lo), std::fabs(y - hi)) < 1e-6;
                j += y > lo && y < hi;
            }
            if (onEdge) continue;
            mixed += j > 0 && j < 4;
            const ColorRef seen = picture.at(column, row);
            for (int shift : {0, 8, 16}) {
                const double expected = (j * ((band >> shift) & 255) + (4 - j) * ((background >> shift) & 255)) / 4.0;
                EXPECT_NEAR((double)((seen >> shift) & 255), expected, 1.0)
                    << "row " << row << ", " << j << " sub-rows inside, channel " << shift / 8;
            }
        }
    }
    EXPECT_GE(mixed, 2) << "edge rows between whole sub-rows";

    answer().component = nullptr;
    answer().clicks = {44};
    answer().cancel = true;
    chooseContour(614, 11, false);
    pumpFor(300);
    EXPECT_EQ(ContourSettings.antiAliasing, 4);
    EXPECT_EQ(supersamplingFactor, 4);

    supersamplingFactor = 1;
    toolState[wordPreviewOption] = keptAlgorithm;
}

// A cantilever whose depth factor grows from 1 at the root to 2 at the tip: at x its
// section is h = 1 + x / L times as deep, so the view draws the fibres out to c = 0.25 h and
// bands the fibre v by -v M / (I h^3), I h^3 being the grown section's moment of inertia.
// The range runs from the root's -/+ 0.25 P L / I.
TEST_F(MemberColourField, ATaperedCantileverIsBandedByTheStressOfItsGrownSection) {
    shapeSet = [](PropertySet* set) {
        set->materialModel = materialTaperedElastic;
        const double factors[4] = {1.0, 1.0, 1.0, 2.0};
        std::copy(factors, factors + 4, set->taperingFactors);
    };
    openMember(elementFrame2d, true);
    answer().component = "Bending Stress";
    answer().clicks = {29};
    chooseContour(614, 11);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    pumpFor(100);
    const double peak = sectionDepth / 2 * P * L / I;
    EXPECT_NEAR(memberComponentRangeMax, peak, 1e-9 * peak);
    EXPECT_NEAR(memberComponentRangeMin, -peak, 1e-9 * peak);
    saveScreenshot(mainFrameWindow, "member-colour-field-tapered");
    Picture picture = Picture::of(ViewCanvas.dc);
    const double x = 0.75 * L, h = 1.75;
    ASSERT_GT(0.4, sectionDepth / 2) << "beyond the root's fibres";
    for (double v : {0.4, 0.3, -0.3, -0.4}) expectBand(picture, x, v, -v * moment(x) / (I * h * h * h));
    // Beyond the grown section's fibres the view keeps its background.
    const double off[3] = {x, 0.5 * h * sectionDepth + 0.06, 0.0};
    int32_t w[2];
    projectPointToWindow(off, w);
    for (int16_t b = 0; b < 10; ++b) EXPECT_NE(picture.at(w[0], w[1]), bandColour(b, 10));
}

// A freeform T (flange 0.4 x 0.1 on a web 0.1 x 0.4, centroid 0.325 above its foot) is drawn
// in the view as its loop swept along the member: the fibres from 0.175 above the centroid
// to 0.325 below it are banded by -v M / I with the loop's I, and beyond them the view keeps
// its background; the range runs to -/+ 0.325 P L / I.
TEST_F(MemberColourField, AFreeformSectionIsBandedOverItsOwnDepth) {
    openMember(elementFrame2d, true);
    static const double tee[] = {0.15, 0, 0.25, 0, 0.25, 0.4, 0.4, 0.4, 0.4, 0.5, 0, 0.5, 0, 0.4, 0.15, 0.4};
    PropertySet* set = modelTables.curveTable[0]->lineElements[0]->propertySet;
    set->sectionMode = sectionModeFreeform;
    const int16_t count = 8;
    setFreeformSectionLoops(set, 1, &count, tee, nullptr);
    const double inertia = computeOutlineProperties(set).inertiaZ;
    set->parameters.inertiaZ[0] = set->parameters.inertiaZ[1] = inertia;
    answer().component = "Bending Stress";
    answer().clicks = {29};
    chooseContour(614, 11);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    pumpFor(100);
    const double peak = 0.325 * P * L / inertia;
    EXPECT_NEAR(memberComponentRangeMax, peak, 1e-9 * peak);
    EXPECT_NEAR(memberComponentRangeMin, -peak, 1e-9 * peak);
    saveScreenshot(mainFrameWindow, "member-colour-field-freeform");
    Picture picture = Picture::of(ViewCanvas.dc);
    const double x = 0.25 * L;
    for (double v : {0.15, 0.12, -0.2, -0.3}) expectBand(picture, x, v, -v * moment(x) / inertia);
    for (double v : {0.21, -0.36}) {
        const double off[3] = {x, v, 0.0};
        int32_t w[2];
        projectPointToWindow(off, w);
        for (int16_t b = 0; b < 10; ++b) EXPECT_NE(picture.at(w[0], w[1]), bandColour(b, 10)) << "v = " << v;
    }
}

// A space cantilever of a freeform rectangle b x h under its tip load P, seen end-on from
// beyond its root: the root's face is painted by pixels, each fibre v in the band of the
// bending stress there, v P L / I of the root moment P L, over the range -/+ P L (h / 2) / I
// of the extreme fibres.
TEST_F(MemberColourField, AFreeformRootFaceIsBandedByTheFibreStressAtEachOfItsPixels) {
    static constexpr double b = 0.2, h = 0.5;
    shapeSet = [](PropertySet* set) {
        static const double ring[8] = {0, 0, b, 0, b, h, 0, h};
        const int16_t count = 4;
        set->sectionMode = sectionModeFreeform;
        setFreeformSectionLoops(set, 1, &count, ring, nullptr);
        for (int k = 0; k < 2; ++k) {
            set->parameters.sectionArea[k] = b * h;
            set->parameters.inertiaZ[k] = b * h * h * h / 12, set->parameters.inertiaY[k] = h * b * b * b / 12;
            set->parameters.torsionalConstant[k] = 0.23 * b * b * b * h;   // a space member twists too
        }
    };
    openMember(elementFrame3d, true);
    dispatchMenuCommand(menuPresetView, 6, 0);   // "Left"
    pumpFor(100);
    answer().component = "Bending Stress Z";
    answer().clicks = {29};   // unlit: the bands in their own colours
    chooseContour(menuSpaceFrameDiagram, 13);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "member-colour-field-freeform-root-face");
    Picture picture = Picture::of(ViewCanvas.dc);
    const Element* member = modelTables.curveTable[0]->lineElements[0];
    const double inertia = b * h * h * h / 12, peak = P * L * (h / 2) / inertia;
    const double quarter[3] = {0.0, h / 4, 0.0};
    const double sign = evaluateMemberSectionValue(member, quarter) < 0 ? -1.0 : 1.0;
    ASSERT_NEAR(sign * evaluateMemberSectionValue(member, quarter), peak / 2, 1e-9 * peak);
    EXPECT_NEAR(memberComponentRangeMax, peak, 1e-9 * peak);
    EXPECT_NEAR(memberComponentRangeMin, -peak, 1e-9 * peak);
    const int16_t n = ContourSettings.bandCount;
    const double* levels = ContourLevels.levels;
    int32_t centreAt[2], edgeAt[2];
    const double axis[3] = {0, 0, 0}, edge[3] = {0, h / 2, 0};
    projectPointToWindow(axis, centreAt);
    projectPointToWindow(edge, edgeAt);
    ASSERT_GE(std::abs(edgeAt[0] - centreAt[0]) + std::abs(edgeAt[1] - centreAt[1]), 30) << "the face is drawn large";
    std::set<int16_t> bandsSeen;
    for (double f : {0.7, 0.3, -0.5, -0.9}) {
        const double v = f * h / 2, value = sign * f * peak;
        const int16_t band = contourBandOfValue(value, levels, n);
        const double width = levels[band + 1] - levels[band];
        ASSERT_GT(std::min(value - levels[band], levels[band + 1] - value), 0.2 * width) << "v = " << v;
        const double point[3] = {0.0, v, 0.04};
        int32_t at[2];
        projectPointToWindow(point, at);
        EXPECT_EQ(picture.at(at[0], at[1]), bandColour(band, n)) << "v = " << v << ", band " << band;
        bandsSeen.insert(band);
    }
    EXPECT_EQ(bandsSeen.size(), 4u);
}

// Falling to half its depth at the tip, the cantilever's fibre stress c0 h P (L - x) / (I h^3)
// = 0.25 P L (1 - s) / (I (1 - s / 2)^2) is largest at the root: the range is -/+ 0.25 P L / I.
TEST_F(MemberColourField, ATaperedCantileverFallingTowardsItsTipPeaksAtItsRoot) {
    shapeSet = [](PropertySet* set) {
        set->materialModel = materialTaperedElastic;
        const double factors[4] = {1.0, 1.0, 1.0, 0.5};
        std::copy(factors, factors + 4, set->taperingFactors);
    };
    openMember(elementFrame2d, true);
    answer().component = "Bending Stress";
    chooseContour(614, 11);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const double peak = sectionDepth / 2 * P * L / I;
    EXPECT_NEAR(memberComponentRangeMax, peak, 1e-9 * peak);
    EXPECT_NEAR(memberComponentRangeMin, -peak, 1e-9 * peak);
}

// A member whose set has no shape is drawn as a circle of half its area, radius
// sqrt(A / (2 pi)), and banded as the rectangle is: inside 0.8 of the radius the band of the
// moment, beyond 1.3 of it the background.
TEST_F(MemberColourField, AMemberWithoutAShapeIsBandedAsACircleOfHalfItsArea) {
    sectionDepth = 0.0;
    openMember(elementFrame2d, true);
    answer().component = "Bending Moment";
    answer().clicks = {29};
    chooseContour(614, 11);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    pumpFor(100);
    const double r = std::sqrt(A / (2 * M_PI));
    Picture picture = Picture::of(ViewCanvas.dc);
    saveScreenshot(mainFrameWindow, "member-colour-field-circle");
    for (int k = 0; k < 10; ++k) {
        const double x = (k + 0.5) * L / 10;
        for (double y : {0.0, 0.8 * r, -0.8 * r}) expectBand(picture, x, y, moment(x));
        for (double y : {1.3 * r, -1.3 * r}) {
            const double p[3] = {x, y, 0.0};
            int32_t w[2];
            projectPointToWindow(p, w);
            for (int16_t b = 0; b < 10; ++b) EXPECT_NE(picture.at(w[0], w[1]), bandColour(b, 10)) << x << ", " << y;
        }
    }
}

// "Truss-Frame Rendering..." of the Render menu: on opening the circle for sections without
// a shape is chosen; fields left at 0 are refused on O.K. with their notices and show the
// values in force again; shading the members makes the rendering shaded and checks the
// item; "Render all sections as rectangular shape" then draws the
// 0.2 x 0.5 rectangle as the square of its area, sqrt(A) a side, at the magnification m
// typed, and the contour of the moment bands that square: within 0.35 m sqrt(A) of the
// axis the band of the moment, at 1.05 m sqrt(A) the background.
TEST_F(MemberColourField, TheRenderingOptionsDrawEverySectionAsASquareOfItsAreaAndRefuseZeros) {
    openMember(elementFrame2d, true);
    answer().component = "Bending Moment";
    answer().clicks = {29};
    chooseContour(614, 11);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(sectionShapeMode, 2);
    struct Seen {
        bool opened = false, antiAliasingEnabled = false;
        std::vector<int16_t> checked;
        std::vector<std::string> fields, afterRefusal;
    };
    static Seen seen;
    seen = Seen{};
    ReportRecorder recorder;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 612) return;
        seen.opened = true;
        for (int16_t k = 2; k <= 8; ++k)
            if (isCheckBoxChecked(dialog, k)) seen.checked.push_back(k);
        seen.antiAliasingEnabled = isWindowEnabled(getDialogItem(dialog, 4));
        char text[dialogTextCapacity];
        for (int16_t item : {9, 10, 11}) {
            getDialogItemText(dialog, item, text);
            seen.fields.push_back(text);
        }
        activateWindowForInput(dialog);
        for (int16_t item : {9, 10, 11}) replaceDialogFieldText(dialog, item, "0");
        pumpFor(30);
        clickDialogButton(getDialogItem(dialog, itemOk));
        pumpFor(30);
        for (int16_t item : {9, 10, 11}) {
            getDialogItemText(dialog, item, text);
            seen.afterRefusal.push_back(text);
        }
        clickDialogButton(getDialogItem(dialog, 2));
        clickDialogButton(getDialogItem(dialog, 7));
        clickDialogButton(getDialogItem(dialog, 4));
        replaceDialogFieldText(dialog, 9, "2.5");
        replaceDialogFieldText(dialog, 11, "12");
        pumpFor(30);
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    MenuRef render = menuHandles.render;
    ASSERT_NE(render, nullptr);
    int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), render);
    ASSERT_GE(bar, 0);
    ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
    pumpFor(150);
    char text[64] = "";
    getMenuEntryText(render, renderTrussFrameItem - 1, text, sizeof text);
    ASSERT_STREQ(text, "Truss-Frame Rendering...");
    ASSERT_TRUE(chooseMenuEntry(render, renderTrussFrameItem - 1));
    ASSERT_TRUE(pumpUntil([] { return seen.opened && sectionShapeMode == 3; }, 5000));
    ASSERT_TRUE(pumpUntil([] { return memberSectionMode == 0; }, 5000)) << "the member contour ends";
    setModalDialogObserver(nullptr);
    EXPECT_EQ(seen.checked, (std::vector<int16_t>{3, 6})) << "joints, circles";
    EXPECT_TRUE(seen.antiAliasingEnabled) << "a line model";
    EXPECT_EQ(seen.fields, (std::vector<std::string>{"1", "1", "10"}));
    EXPECT_EQ(seen.afterRefusal, seen.fields);
    EXPECT_EQ(recorder.notices(), (std::vector<std::string>{"The thickness rendering factor should be greater than 0.",
                                                            "The number of rendering segment should be greater than 0.",
                                                            "The number of rendering segment should be greater than 0."}));
    // Shading turned on makes the line model's rendering the shaded one, checked in the menu.
    EXPECT_EQ(DisplayFlags[flagFrameMembersShaded], 1);
    EXPECT_EQ(renderStyle, styleShaded);
    EXPECT_NE(getMenuEntryState(render, renderTrussFrameItem - 1) & menuEntryChecked, 0);
    EXPECT_EQ(renderOversampling, 4);
    EXPECT_DOUBLE_EQ(frameSectionMagnification, 2.5);
    EXPECT_DOUBLE_EQ(deformedRenderSegments, 12.0);
    EXPECT_DOUBLE_EQ(minRenderSegments, 1.0);

    answer().clicks.clear();   // shading stays off
    chooseContour(614, 11);
    pumpFor(100);
    // The square drawn at the magnification typed, 2.5.
    const double side = std::sqrt(A) * frameSectionMagnification;
    Picture picture = Picture::of(ViewCanvas.dc);
    saveScreenshot(mainFrameWindow, "member-colour-field-square");
    for (int k = 0; k < 10; ++k) {
        const double x = (k + 0.5) * L / 10;
        for (double y : {0.0, 0.35 * side, -0.35 * side}) expectBand(picture, x, y, moment(x));
        for (double y : {1.05 * side, -1.05 * side}) {
            const double p[3] = {x, y, 0.0};
            int32_t at[2];
            projectPointToWindow(p, at);
            for (int16_t b = 0; b < 10; ++b) EXPECT_NE(picture.at(at[0], at[1]), bandColour(b, 10)) << x << ", " << y;
        }
    }
    sectionShapeMode = 2, renderOversampling = 1, frameSectionMagnification = 1.0, deformedRenderSegments = 10.0;
    supersamplingFactor = 1;
}

// A double click on the cantilever at mid-span while its bending stress is shown opens
// the "Frame Section" panel on that section: the 0.2 x 0.5 rectangle fills 90% of the
// drawing's height, and its extremes are the fibre stresses -/+ c M / I with M = -P L / 2,
// to the half pixel the sampling leaves at each fibre. A click at the tip moves the panel
// there, where M = 0; closing the panel ends its command. The section's pixels have their
// band's colour at the panel's shade.
// The surface plot while member-section results are shown: the simple span under its end
// pull P and its load w plotted by the "Surface Plot..." command with the combined normal
// stress; a click on the member's face reads N / A - y M / I of statics at the clicked
// point, M = w x (L - x) / 2; a double click opens the "Frame Section" panel there and
// the clicks after it move the panel to their sections; off
// the member nothing is read.
TEST_F(MemberColourField, TheSurfacePlotOfTheMembersReadsTheCombinedStressOfStaticsAtAClick) {
    openMember(elementFrame2d);
    answer().component = "Combined Normal Stress";
    answer().clicks = {29};
    chooseContour(614, 11);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(currentMemberComponent, componentCombinedStress);
    pumpFor(100);
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number == 654) answer().opened = true;
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    answer().opened = false;
    // A frame model's bar holds its diagram menu in place of Postpro: the Postpro command
    // itself, as its "Surface Plot..." sends it.
    dispatchMenuCommand(menuPostprocessing, 5, 0);
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displaySurfacePlot; }, 5000));
    pumpFor(100);
    EXPECT_TRUE(answer().opened) << "the Surface Plotting dialog opens";
    EXPECT_EQ(memberSectionMode, 1);
    ASSERT_GT(surfacePlotFaceList.faceCount, 0);
    saveScreenshot(mainFrameWindow, "surface-plot-member-section");
    // The drawing's extremes are the outer fibres at mid-span, P/A -/+ (w L^2 / 8)(h / 2) / I,
    // and the caption shows them beside the item.
    const double peak = (w * L * L / 8) * (sectionDepth / 2) / I;
    EXPECT_EQ(sectionReadings.sectionExtremesValid, 1);
    EXPECT_NEAR(sectionReadings.sectionValueMax, P / A + peak, 1e-9 * peak);
    EXPECT_NEAR(sectionReadings.sectionValueMin, P / A - peak, 1e-9 * peak);
    const LegendText* maxText = legendText("Max.=");
    const LegendText* minText = legendText("Min.=");
    ASSERT_NE(maxText, nullptr);
    ASSERT_NE(minText, nullptr);
    EXPECT_NEAR(std::atof(maxText->text + 5), P / A + peak, 1e-3 * peak) << maxText->text;
    EXPECT_NEAR(std::atof(minText->text + 5), P / A - peak, 1e-3 * peak) << minText->text;
    const double drawnMax = sectionReadings.sectionValueMax, drawnMin = sectionReadings.sectionValueMin;

    const Element* e = modelTables.curveTable[0]->lineElements[0];
    const double pixelsPerLength =
        std::fabs(e->nodes[e->nodeCount - 1]->screenCoordinates[0] - e->nodes[0]->screenCoordinates[0]) / L;
    ASSERT_GT(pixelsPerLength, 10.0);
    auto stress = [](double x, double y) { return P / A - y * (w * x * (L - x) / 2) / I; };
    // Before the panel opens a click's value is the last one evaluated.
    {
        const double at[3] = {0.25 * L, -0.2, 0.0};
        int32_t pixel[2];
        projectPointToWindow(at, pixel);
        contourLevelValue = 1e30;
        ASSERT_TRUE(simulateClick(currentViewWindow, pixel[0], pixel[1]));
        ASSERT_TRUE(pumpUntil([] { return contourLevelValue != 1e30; }, 5000));
        pumpFor(200);
        EXPECT_EQ(sectionReadings.lastSectionValue, contourLevelValue);
        const double slope = std::fabs(0.2 * w * (L - 0.5 * L) / 2 / I) + w * 0.25 * L * 0.75 * L / 2 / I;
        EXPECT_NEAR(sectionReadings.lastSectionValue, stress(0.25 * L, -0.2), 1.5 * slope / pixelsPerLength);
        EXPECT_EQ(sectionReadings.sectionValueMax, drawnMax);
        EXPECT_EQ(sectionReadings.sectionValueMin, drawnMin);
    }
    // A double click on the member shows its section there; later clicks move it.
    const double mid[3] = {L / 2, 0.1, 0.0};
    int32_t centre[2];
    projectPointToWindow(mid, centre);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, centre[0], centre[1]));
    ASSERT_TRUE(pumpUntil([] { return frameSectionPanel != nullptr && frameSectionElement != nullptr; }, 5000));
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "surface-plot-member-section-panel");
    EXPECT_EQ(DisplayMode, displaySurfacePlot);
    EXPECT_NEAR(frameSectionPosition * L, L / 2, 1.5 / pixelsPerLength);
    EXPECT_EQ(dataInfoWindow, nullptr);
    struct Case {
        double x, y;
    };
    for (const Case& c : {Case{0.3 * L, 0.2}, Case{0.5 * L, -0.15}, Case{0.8 * L, 0.05}}) {
        SCOPED_TRACE(testing::Message() << "at (" << c.x << ", " << c.y << ")");
        const double at[3] = {c.x, c.y, 0.0};
        int32_t pixel[2];
        projectPointToWindow(at, pixel);
        contourLevelValue = 1e30;
        ASSERT_TRUE(simulateClick(currentViewWindow, pixel[0], pixel[1]));
        // The pointer's hover reads the plot too: the press is waited for as a whole.
        ASSERT_TRUE(pumpUntil([] { return contourLevelValue != 1e30; }, 5000));
        pumpFor(200);
        // Within a pixel of the point, either way along and across the member.
        const double slopeX = std::fabs(c.y * w * (L - 2 * c.x) / 2 / I), slopeY = w * c.x * (L - c.x) / 2 / I;
        EXPECT_NEAR(contourLevelValue, stress(c.x, c.y), 1.5 * (slopeX + slopeY) / pixelsPerLength);
        ASSERT_NE(frameSectionPanel, nullptr);
        EXPECT_EQ(frameSectionElement, e);
        EXPECT_NEAR(frameSectionPosition * L, c.x, 1.5 / pixelsPerLength);
        const int16_t p16[2] = {(int16_t)pixel[0], (int16_t)pixel[1]};
        double value = 0.0;
        ASSERT_TRUE(evaluatePlotValueAtPoint(p16, &value));
        EXPECT_EQ(value, contourLevelValue);
        // The click and the panel's section lie inside the drawn extremes, which stay.
        EXPECT_EQ(sectionReadings.sectionValueMax, drawnMax);
        EXPECT_EQ(sectionReadings.sectionValueMin, drawnMin);
    }
    // Beside the member the plot has no face.
    const double off[3] = {L / 2, 2 * sectionDepth, 0.0};
    int32_t beside[2];
    projectPointToWindow(off, beside);
    const int16_t b16[2] = {(int16_t)beside[0], (int16_t)beside[1]};
    double value = 0.0;
    EXPECT_FALSE(evaluatePlotValueAtPoint(b16, &value));

    setModalDialogObserver(nullptr);
}

// The member surface plot of a load-combination run draws the case the "Multi-Load View"
// shows: the simple span's first case takes its loads once, the second twice, and the
// second is shown when "Surface Plot..." is chosen. The view opens on the first case
// alone and the plot is drawn with its mid-span fibres, P/A -/+ (w L^2 / 8)(h / 2) / I;
// each entry chosen there afterwards (the second case alone, the first again, the two
// marked with the weights 1.5 and 0.5 typed in) draws it again with that case's values.
TEST_F(MemberColourField, TheMemberSurfacePlotShowsTheCaseTheMultiLoadViewChooses) {
    ASSERT_NO_FATAL_FAILURE(contourTwoCaseSpan());
    LoadCombination *once = attributeSetTables.loadCombinations[0], *twice = attributeSetTables.loadCombinations[1];
    const double peak = (w * L * L / 8) * (sectionDepth / 2) / I, high = P / A + peak, low = P / A - peak;

    setModalDialogObserver([](WindowRef dialog, uint16_t) { clickDialogButton(getDialogItem(dialog, itemOk)); });
    dispatchMenuCommand(menuPostprocessing, 5, 0);
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displaySurfacePlot; }, 5000));
    pumpFor(100);
    ASSERT_EQ(memberSectionMode, 1);
    WindowRef view = multiLoadViewWindow;
    ASSERT_NE(view, nullptr) << "the plot opens the load-case chooser";
    EXPECT_EQ(once->shownInView, 1);
    EXPECT_EQ(twice->shownInView, 0);
    // The drawing's extremes and the range its levels span, for the loads times f.
    auto expectPlotOf = [&](double f, const char* shot) {
        std::string taken = saveScreenshot(mainFrameWindow, shot);
        ASSERT_GT(surfacePlotFaceList.faceCount, 0);
        const double top = f * high, bottom = f * low;
        EXPECT_EQ(sectionReadings.sectionExtremesValid, 1);
        EXPECT_NEAR(sectionReadings.sectionValueMax, top, 1e-9 * peak) << taken;
        EXPECT_NEAR(sectionReadings.sectionValueMin, bottom, 1e-9 * peak) << taken;
        EXPECT_NEAR(memberComponentRangeMax, top, 1e-9 * peak);
        EXPECT_NEAR(memberComponentRangeMin, bottom, 1e-9 * peak);
    };
    {
        SCOPED_TRACE("on opening");
        expectPlotOf(1.0, "member-surface-plot-case-1");
    }
    auto update = [&view] {
        if (!multiLoadView.instantUpdate) {
            ASSERT_TRUE(clickDialogItem(view, 63));
        }
        pumpFor(150);
        ASSERT_EQ(DisplayMode, displaySurfacePlot);
    };
    struct Alone {
        int16_t c;
        double f;
    };
    for (const Alone& a : {Alone{1, 2.0}, Alone{0, 1.0}}) {
        char text[96];
        std::snprintf(text, sizeof text, "%3d. %s", a.c + 1, attributeSetTables.loadCombinations[a.c]->name);
        SCOPED_TRACE(text);
        ASSERT_TRUE(chooseComboEntryByKeys(view, 65, text));
        pumpFor(100);
        ASSERT_NO_FATAL_FAILURE(update());
        expectPlotOf(a.f, a.c == 1 ? "member-surface-plot-case-2" : "member-surface-plot-case-1-again");
    }

    // Both cases marked and weighted: with "Instant update" each typed weight redraws the
    // plot; without it the plot waits for "Update". Every keystroke's redraw of the plot
    // takes a while, so the test waits until the last weight is taken.
    struct Weighted {
        bool instant;
        const char* weights[2];
        double f;
        const char* shot;
    };
    const Weighted weighted[] = {
        {true, {"1.5", "0.5"}, 1.5 + 0.5 * 2.0, "member-surface-plot-combined-instant"},
        {false, {"3", "0.5"}, 3.0 + 0.5 * 2.0, "member-surface-plot-combined"},
    };
    ASSERT_TRUE(chooseComboEntryByKeys(view, 65, "Combined Load Case"));
    pumpFor(100);
    for (int16_t row = 0; row < 2; ++row)
        if (!getButtonCheckState(getDialogItem(view, 41 + row))) {
            ASSERT_TRUE(clickDialogItem(view, 41 + row));
            pumpFor(50);
        }
    double shownFactor = 2.0;   // the combined display restored: case 2 alone marked
    for (const Weighted& c : weighted) {
        SCOPED_TRACE(c.instant ? "weights typed with instant update" : "weights typed, then Update");
        if (multiLoadView.instantUpdate != (c.instant ? 1 : 0)) {
            ASSERT_TRUE(clickDialogItem(view, 64));
            static uint8_t wanted;
            wanted = c.instant ? 1 : 0;
            pumpUntil([] { return multiLoadView.instantUpdate == wanted; }, 5000);
        }
        ASSERT_EQ(multiLoadView.instantUpdate, c.instant ? 1 : 0);
        static double expected[2];
        for (int16_t row = 0; row < 2; ++row) {
            expected[row] = std::atof(c.weights[row]);
            PixelRect field;
            getDialogItemScreenRect(view, 1 + row, &field);
            pressKeyInField(field, vkEnd);
            for (int i = 0; i < 16; ++i) pressKeyInField(field, vkBackspace);
            typeTextInField(field, c.weights[row]);
        }
        ASSERT_TRUE(pumpUntil(
            [] {
                return attributeSetTables.loadCombinations[0]->viewFactor == expected[0] &&
                       attributeSetTables.loadCombinations[1]->viewFactor == expected[1];
            },
            5000));
        pumpFor(100);
        if (!c.instant) {
            SCOPED_TRACE("before Update");
            expectPlotOf(shownFactor, "member-surface-plot-before-update");
        }
        ASSERT_NO_FATAL_FAILURE(update());
        expectPlotOf(c.f, c.shot);
        shownFactor = c.f;
    }
}

// The member contour of the same run follows the "Multi-Load View" as well: Diagram >
// "Multi-step View" opens it on the first case alone and the contour is drawn again
// with that case's forces; each case or weighting chosen there afterwards redraws it.
TEST_F(MemberColourField, TheMemberContourShowsTheCaseTheMultiLoadViewChooses) {
    ASSERT_NO_FATAL_FAILURE(contourTwoCaseSpan());
    ASSERT_EQ(DisplayMode, displayContours);
    const double peak = (w * L * L / 8) * (sectionDepth / 2) / I, high = P / A + peak, low = P / A - peak;
    // The drawn extremes and the range of the levels, for the loads times f.
    auto expectContourOf = [&](double f, const char* shot) {
        std::string taken = saveScreenshot(mainFrameWindow, shot);
        ASSERT_EQ(DisplayMode, displayContours) << taken;
        EXPECT_EQ(sectionReadings.sectionExtremesValid, 1);
        EXPECT_NEAR(sectionReadings.sectionValueMax, f * high, 1e-9 * peak) << taken;
        EXPECT_NEAR(sectionReadings.sectionValueMin, f * low, 1e-9 * peak) << taken;
        EXPECT_NEAR(memberComponentRangeMax, f * high, 1e-9 * peak);
        EXPECT_NEAR(memberComponentRangeMin, f * low, 1e-9 * peak);
        EXPECT_NEAR(ContourLevels.levels[0], f * low, 1e-9 * peak);
        EXPECT_NEAR(ContourLevels.levels[ContourSettings.bandCount], f * high, 1e-9 * peak);
    };
    MenuRef diagram = getMenuById(614);
    ASSERT_NE(diagram, nullptr);
    const int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram);
    ASSERT_GE(bar, 0);
    ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
    pumpFor(150);
    char entry[64] = "";
    getMenuEntryText(diagram, 7, entry, sizeof entry);
    ASSERT_STREQ(entry, "Multi-step View");
    ASSERT_TRUE(chooseMenuEntry(diagram, 7));
    ASSERT_TRUE(pumpUntil([] { return multiLoadViewWindow != nullptr; }, 5000));
    pumpFor(100);
    WindowRef view = multiLoadViewWindow;
    EXPECT_EQ(attributeSetTables.loadCombinations[0]->shownInView, 1);
    EXPECT_EQ(attributeSetTables.loadCombinations[1]->shownInView, 0);
    {
        SCOPED_TRACE("on opening");
        expectContourOf(1.0, "member-contour-case-1");
    }
    auto update = [&view] {
        if (!multiLoadView.instantUpdate) {
            ASSERT_TRUE(clickDialogItem(view, 63));
        }
        pumpFor(150);
    };
    {
        SCOPED_TRACE("the second case alone");
        char text[96];
        std::snprintf(text, sizeof text, "%3d. %s", 2, attributeSetTables.loadCombinations[1]->name);
        ASSERT_TRUE(chooseComboEntryByKeys(view, 65, text));
        pumpFor(100);
        ASSERT_NO_FATAL_FAILURE(update());
        expectContourOf(2.0, "member-contour-case-2");
    }
    SCOPED_TRACE("both cases marked, weighted 1.5 and 0.5");
    ASSERT_TRUE(chooseComboEntryByKeys(view, 65, "Combined Load Case"));
    pumpFor(100);
    for (int16_t row = 0; row < 2; ++row)
        if (!getButtonCheckState(getDialogItem(view, 41 + row))) {
            ASSERT_TRUE(clickDialogItem(view, 41 + row));
            pumpFor(50);
        }
    for (auto [box, weight] : {std::pair<int16_t, const char*>{1, "1.5"}, {2, "0.5"}}) {
        ASSERT_TRUE(replaceDialogFieldText(view, box, weight));
        pumpFor(50);
    }
    ASSERT_TRUE(pumpUntil(
        [] {
            return attributeSetTables.loadCombinations[0]->viewFactor == 1.5 &&
                   attributeSetTables.loadCombinations[1]->viewFactor == 0.5;
        },
        5000));
    ASSERT_NO_FATAL_FAILURE(update());
    expectContourOf(1.5 + 0.5 * 2.0, "member-contour-combined");
}

// The surface plot of the members with the bending moment diagram shown: the cantilever
// solved from Solve > "Solve", "Bending Moment" of the Diagram menu, "Contour..." and the
// plot. The diagram stands over the plotted solids at its automatic scale, 0.15 L for the
// largest moment P L, so that M = -P (L - x) puts its line at y = 0.15 (L - x), with the
// root's label -P L; the solids stay under it.
TEST_F(MemberColourField, TheMembersSurfacePlotCarriesTheMomentDiagramOfStatics) {
    openMember(elementFrame2d, true);
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    pumpFor(50);
    MenuRef diagram = getMenuById(614);
    ASSERT_NE(diagram, nullptr);
    const int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram);
    ASSERT_GE(bar, 0);
    ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
    pumpFor(150);
    char text[64] = "";
    getMenuEntryText(diagram, 2, text, sizeof text);
    ASSERT_STREQ(text, "Bending Moment");
    ASSERT_TRUE(chooseMenuEntry(diagram, 2));
    pumpFor(150);
    ASSERT_GE(findLatestDiagramKind(), 0);

    answer().component = "Bending Moment";
    answer().clicks = {29};   // unlit bands
    chooseContour(614, 11);
    pumpFor(100);
    setModalDialogObserver([](WindowRef dialog, uint16_t) { clickDialogButton(getDialogItem(dialog, itemOk)); });
    dispatchMenuCommand(menuPostprocessing, 5, 0);
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displaySurfacePlot; }, 5000));
    pumpFor(100);
    ASSERT_GE(findLatestDiagramKind(), 0) << "the diagram is still shown";
    const std::string shot = saveScreenshot(mainFrameWindow, "surface-plot-members-with-moment-diagram");
    DcRef dc = getWindowDc(currentViewWindow);
    const Picture shown = Picture::of(dc);
    releaseDc(dc);

    const ColorRef red = rgbColor(255, 0, 0);
    // Mid-band sections whose ordinates stand clear of the solid's half depth.
    for (double x : {0.15 * L, 0.35 * L, 0.55 * L}) {
        SCOPED_TRACE(testing::Message() << "x = " << x);
        const double on[3] = {x, 0.15 * (L - x), 0.0}, mirrored[3] = {x, -0.15 * (L - x), 0.0};
        int32_t p[2], q[2];
        projectPointToWindow(on, p);
        projectPointToWindow(mirrored, q);
        EXPECT_TRUE(shown.near(p[0], p[1], 1, red)) << shot;
        EXPECT_FALSE(shown.near(q[0], q[1], 1, red)) << "the moment's side";
        // The plotted solid is still there under it, at the member's axis.
        const double axis[3] = {x, 0.0, 0.0};
        int32_t a[2];
        projectPointToWindow(axis, a);
        EXPECT_NE(shown.at(a[0], a[1]), rgbColor(255, 255, 255));
    }
    // The root's ordinate ends at 0.15 L above the fixed end.
    const double root[3] = {0.0, 0.15 * L, 0.0};
    int32_t r[2];
    projectPointToWindow(root, r);
    EXPECT_NEAR(lastDiagramEndPixel(0, 2, 0, 0), r[0], 1);
    EXPECT_NEAR(lastDiagramEndPixel(0, 2, 0, 1), r[1], 1);
    bool rootLabel = false;
    for (int32_t k = 0; k < diagramValueLabelCount; ++k)
        rootLabel = rootLabel || std::fabs(diagramValueLabels[k].value + P * L) <= 1e-6 * P * L;
    EXPECT_TRUE(rootLabel) << "a label of -P L";
    setModalDialogObserver(nullptr);
}

TEST_F(MemberColourField, ADoubleClickShowsTheSectionWithItsFibreStresses) {
    openMember(elementFrame2d, true);
    answer().component = "Bending Stress";
    answer().clicks = {29};
    chooseContour(614, 11);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(currentMemberComponent, componentBendingStress);
    pumpFor(100);
    PixelPoint mid = pixelAlong(L / 2);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, mid.x, mid.y));
    ASSERT_TRUE(pumpUntil([] { return frameSectionPanel != nullptr && frameSectionElement != nullptr; }, 5000));
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "frame-section-panel");
    char title[64] = "";
    getWindowTitle(frameSectionPanel, title, sizeof title);
    EXPECT_STREQ(title, "Frame Section");
    EXPECT_EQ(toolState[wordCurrentCommand], -329);
    WindowRef canvas = getDialogItem(frameSectionPanel, frameSectionCanvas);
    ASSERT_NE(canvas, nullptr);
    PixelRect client;
    getClientRect(canvas, &client);
    const double side = std::min(client.right - client.left, client.bottom - client.top);
    EXPECT_NEAR(frameSectionScale * sectionDepth, 0.9 * side, 1e-9);
    const double c = sectionDepth / 2, s = frameSectionPosition, m = moment(s * L);
    EXPECT_NEAR(s, 0.5, 2.0 / (pixelAlong(L).x - pixelAlong(0).x));
    const double peak = c * std::fabs(m) / I, halfPixel = std::fabs(m) / I / frameSectionScale;
    EXPECT_NEAR(frameSectionMax, peak, halfPixel);
    EXPECT_NEAR(frameSectionMin, -peak, halfPixel);
    // The fibres a little inside the top and bottom edges and halfway up, in their bands.
    {
        saveWindowImage(frameSectionPanel, testArtifactPath("frame-section-panel-mid-span.png").c_str());
        Picture picture = windowPicture(canvas);
        const int16_t n = ContourSettings.bandCount;
        const int32_t x = (client.left + client.right) / 2;
        const double middle = (client.top + client.bottom) / 2.0;
        for (double v : {c - 2.0 / frameSectionScale, c / 2, -c / 2, -(c - 2.0 / frameSectionScale)}) {
            SCOPED_TRACE(testing::Message() << "v = " << v);
            const int32_t y = (int32_t)std::floor(middle - v * frameSectionScale);
            const int16_t band = contourBandOfValue(-v * m / I, ContourLevels.levels, n);
            EXPECT_EQ(picture.at(x, y), sectionBandColour(band, n)) << "band " << band;
        }
    }
    char text[dialogTextCapacity];
    getDialogItemText(frameSectionPanel, 5, text);
    EXPECT_EQ(std::strncmp(text, "Max=", 4), 0) << text;
    EXPECT_NEAR(std::atof(text + 4), frameSectionMax, 1e-3 * peak) << text;
    getDialogItemText(frameSectionPanel, 6, text);
    EXPECT_EQ(std::strncmp(text, "Min=", 4), 0) << text;
    EXPECT_NEAR(std::atof(text + 4), frameSectionMin, 1e-3 * peak) << text;

    WindowRef panel = frameSectionPanel;
    PixelPoint tip = pixelAlong(0.98 * L);
    ASSERT_TRUE(simulateClick(currentViewWindow, tip.x, tip.y));
    ASSERT_TRUE(pumpUntil([] { return frameSectionPosition > 0.9; }, 5000));
    EXPECT_EQ(frameSectionPanel, panel);
    const double tipPeak = c * std::fabs(moment(frameSectionPosition * L)) / I;
    EXPECT_NEAR(frameSectionMax, tipPeak, tipPeak / (c * frameSectionScale) + 1e-9);

    sendMessage(frameSectionPanel, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return frameSectionPanel == nullptr; }, 5000));
    EXPECT_FALSE(isWindow(panel));
    EXPECT_NE(toolState[wordCurrentCommand], -329);
}

// The "Frame Section" panel's section marked in the model view of the simple span under
// its end pull P and its load w: the combined normal stress of statics at the fibre v
// above the axis is N / A - v M / I, with N = P and M = w x (L - x) / 2.
class SectionCutInView : public MemberColourField {
protected:
    void SetUp() override {
        MemberColourField::SetUp();
        savedPosition = screenPreferences.modelessDialogPosition;
    }
    void TearDown() override {
        screenPreferences.modelessDialogPosition = savedPosition;
        frameSectionMagnification = 1.0;
        MemberColourField::TearDown();
    }
    int16_t savedPosition = 0;
    // View > Get Preset View > (1,1,1) as the submenu sends it (position 11, after the
    // separator): popups lose their grab while other programs share the display.
    // Graphic > Outline as the menu sends it (position 4).
    static void outlineByMenu() { dispatchMenuCommand(menuGraphic, renderOutlineItem, 0); }
    static bool viewFromOneOneOne() {
        dispatchMenuCommand(menuPresetView, 11, 0);
        pumpFor(100);
        const double* o = ViewState.viewAngles;
        return o[0] != 0.0 || o[1] != 0.0 || o[2] != 0.0;
    }
    static double stress(double x, double v) { return P / A - v * (w * x * (L - x) / 2) / I; }
    // The span's contour of the combined stress, the panel opened by a double click at x.
    // beforeContour runs once the model is open, beforeDoubleClick once the contour is shown.
    void openPanelAt(double x, void (*beforeContour)() = nullptr, void (*beforeDoubleClick)() = nullptr) {
        // Tool panels outside the main window (the Screen preference), clear of its menus.
        screenPreferences.modelessDialogPosition = 0;
        openMember(elementFrame2d);
        if (beforeContour) beforeContour();
        answer().component = "Combined Normal Stress";
        answer().clicks = {29};
        chooseContour(614, 11);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ(currentMemberComponent, componentCombinedStress);
        pumpFor(100);
        if (beforeDoubleClick) beforeDoubleClick();
        PixelPoint at = pixelAlong(x);
        ASSERT_TRUE(simulateDoubleClick(currentViewWindow, at.x, at.y));
        ASSERT_TRUE(pumpUntil([] { return frameSectionPanel != nullptr && frameSectionElement != nullptr; }, 5000));
        pumpFor(100);
    }
    static double pixelsPerLength() { return pixelAlong(L).x - pixelAlong(0).x; }
    // The view's paint comes when the display gets to it: wait for the cut's middle to show.
    static bool waitForCutAt(double x, double front) {
        static double at[2];
        at[0] = x;
        at[1] = front;
        return pumpUntil([] { return whiteAt(windowPicture(currentViewWindow), at[0], 0.0, at[1]); }, 5000);
    }
    // The view window's pixel under the model point is white, to a pixel either way.
    static bool whiteAt(const Picture& picture, double x, double y, double z) {
        const double p[3] = {x, y, z};
        int32_t at[2];
        projectPointToWindow(p, at);
        return picture.near(at[0], at[1], 1, rgbColor(255, 255, 255));
    }
    // The view image's pixel under the model point has the panel's colour of the band of
    // the value; the value lies a fifth of a band or more from the band's ends.
    static void expectSliceBand(const Picture& picture, const double point[3], double value) {
        SCOPED_TRACE(testing::Message() << "at (" << point[0] << ", " << point[1] << ", " << point[2] << "), value "
                                        << value);
        const int16_t n = ContourSettings.bandCount;
        const double* levels = ContourLevels.levels;
        const int16_t band = contourBandOfValue(value, levels, n);
        const double width = levels[band + 1] - levels[band];
        ASSERT_GT(std::min(value - levels[band], levels[band + 1] - value), 0.2 * width) << "too near a band's end";
        int32_t at[2];
        projectPointToWindow(point, at);
        EXPECT_EQ(picture.at(at[0], at[1]), sectionBandColour(band, n)) << "band " << band;
    }
};

// A double click at 0.3 L draws a white line across the member's face at the panel's
// position, whose extremes are the fibre stresses of statics there; a click at 0.7 L
// moves the panel and the line with it, and the old place keeps the member's colours.
TEST_F(SectionCutInView, TheWhiteCutLineStandsAtThePanelsSectionAndFollowsIt) {
    openPanelAt(0.3 * L);
    const double c = sectionDepth / 2, front = sectionWidth / 2, pixel = 1.0 / pixelsPerLength();
    ASSERT_GT(pixelsPerLength(), 50.0);
    double x = frameSectionPosition * L;
    EXPECT_NEAR(x, 0.3 * L, 2 * L * pixel);
    // The panel's extremes: the bottom fibre pulls, the top one presses.
    const double m = w * x * (L - x) / 2, halfPixel = m / I / frameSectionScale;
    EXPECT_NEAR(frameSectionMax, stress(x, -c), halfPixel);
    EXPECT_NEAR(frameSectionMin, stress(x, c), halfPixel);
    {
        EXPECT_TRUE(waitForCutAt(x, front));
        saveScreenshot(mainFrameWindow, "section-cut-in-view");
        const Picture picture = windowPicture(currentViewWindow);
        for (double v : {-0.8 * c, -0.4 * c, 0.0, 0.4 * c, 0.8 * c}) {
            EXPECT_TRUE(whiteAt(picture, x, v, front)) << "on the cut, v = " << v;
            EXPECT_FALSE(whiteAt(picture, x + 0.1 * L, v, front)) << "beside it, v = " << v;
        }
    }
    const double before = x;
    PixelPoint at = pixelAlong(0.7 * L);
    ASSERT_TRUE(simulateClick(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return frameSectionPosition > 0.6; }, 5000));
    pumpFor(100);
    x = frameSectionPosition * L;
    EXPECT_NEAR(x, 0.7 * L, 2 * L * pixel);
    EXPECT_TRUE(waitForCutAt(x, front));
    saveScreenshot(mainFrameWindow, "section-cut-in-view-moved");
    const Picture picture = windowPicture(currentViewWindow);
    for (double v : {-0.5 * c, 0.0, 0.5 * c}) {
        EXPECT_TRUE(whiteAt(picture, x, v, front)) << "on the cut, v = " << v;
        EXPECT_FALSE(whiteAt(picture, before, v, front)) << "where it stood, v = " << v;
    }
}

// Graphic > Outline with the panel open draws the section in place: seen from (1,1,1),
// the slice's pixel at a section point (u, v) takes the band of N / A - v M / I at the
// panel's position, dimmed as the panel draws it; beyond the section nothing of it. With
// the section drawn twice its size the point (u, v) of the section lies at twice its
// offset from the axis.
TEST_F(SectionCutInView, TheOutlineViewSlicesTheMemberWithTheSectionsStresses) {
    openPanelAt(0.3 * L, [] {
        ASSERT_TRUE(viewFromOneOneOne());
        pumpFor(100);
        outlineByMenu();
        pumpFor(200);
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(renderStyle, styleOutline);
    ASSERT_EQ(DisplayMode, displayContours);
    const double x = frameSectionPosition * L, c = sectionDepth / 2, half = sectionWidth / 2;
    EXPECT_NEAR(x, 0.3 * L, 0.02 * L);
    const Element* member = frameSectionElement;
    double axes[3][3], length;
    ASSERT_TRUE(computeLineElementGeometry(member, axes, &length));
    // The model point of the section point (u, v) at the panel's position, the section
    // drawn k times its size.
    auto place = [&](double u, double v, double k, double out[3]) {
        for (int i = 0; i < 3; ++i) out[i] = (i == 0 ? x : 0.0) + k * (-u * axes[2][i] + v * axes[1][i]);
    };
    const struct Sample {
        double u, v;
    } inside[] = {{0.5, 0.8}, {-0.5, 0.35}, {0.0, -0.15}, {0.6, -0.85}};
    for (double k : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "magnification " << k);
        if (k == 2.0) {
            // The next pick draws the slice again, twice the section's size.
            frameSectionMagnification = 2.0;
            PixelPoint at = pixelAlong(x);
            ASSERT_TRUE(simulateClick(currentViewWindow, at.x, at.y));
            pumpFor(300);
            EXPECT_NEAR(frameSectionPosition * L, x, 0.01 * L);
        }
        const Picture picture = capture(k == 1.0 ? "section-slice-in-view.png" : "section-slice-in-view-twice.png");
        for (const Sample& s : inside) {
            double point[3];
            place(s.u * half, s.v * c, k, point);
            expectSliceBand(picture, point, stress(x, s.v * c));
        }
        // Past the section's top fibre no band colour of the panel's.
        double beyond[3];
        place(0.0, 1.3 * c, k, beyond);
        int32_t at[2];
        projectPointToWindow(beyond, at);
        for (int16_t b = 0; b < ContourSettings.bandCount; ++b)
            EXPECT_NE(picture.at(at[0], at[1]), sectionBandColour(b, ContourSettings.bandCount)) << b;
    }
}

// Graphic > Outline in the solved span seen from (1,1,1) draws the member as the wire
// outline of its rectangle: the section's corners (u, v) = (+-b/2, +-h/2) at both ends, the
// model points (x, v, -u), are drawn (a pixel either way), and so is the middle of each
// line along the member between them; the middle of the member's side faces is not.
class MemberWireOutline : public SectionCutInView {
protected:
    void checkWireOutline(const char* screenshot);
};

void MemberWireOutline::checkWireOutline(const char* screenshot) {
    openMember(elementFrame2d);
    ASSERT_FALSE(HasFatalFailure());
    answer().component = "Axial Force";
    answer().clicks = {29};
    chooseContour(614, 11);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_TRUE(viewFromOneOneOne());
    outlineByMenu();
    pumpFor(200);
    ASSERT_EQ(renderStyle, styleOutline);
    const Picture picture = capture(screenshot);
    const ColorRef background = picture.at(2, picture.height() - 2);
    auto drawnAt = [&](double x, double y, double z) {
        const double p[3] = {x, y, z};
        int32_t at[2];
        projectPointToWindow(p, at);
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                if (picture.at(at[0] + dx, at[1] + dy) != background) return true;
        return false;
    };
    const double b = sectionWidth / 2, h = sectionDepth / 2;
    for (double u : {-b, b})
        for (double v : {-h, h}) {
            SCOPED_TRACE(testing::Message() << "u = " << u << ", v = " << v);
            EXPECT_TRUE(drawnAt(0.0, v, -u)) << "start corner";
            EXPECT_TRUE(drawnAt(L, v, -u)) << "end corner";
            EXPECT_TRUE(drawnAt(L / 2, v, -u)) << "along the member";
        }
    // The middle of the ring's sides at the start.
    EXPECT_TRUE(drawnAt(0.0, h, 0.0));
    EXPECT_TRUE(drawnAt(0.0, 0.0, b));
    // The faces' middles between the lines.
    EXPECT_FALSE(drawnAt(L / 2, 0.0, b)) << "front face";
    EXPECT_FALSE(drawnAt(L / 2, h, 0.0)) << "top face";
}

TEST_F(MemberWireOutline, ARectangleIsDrawnAsItsRingsAndFourLinesAlong) { checkWireOutline("member-section-outlines.png"); }

// The same rectangle drawn as a freeform loop with a point halfway along its top edge: the
// loop runs straight through it, so no line along the member passes there.
TEST_F(MemberWireOutline, AFreeformLoopTakesLinesAlongOnlyWhereItTurns) {
    shapeSet = [](PropertySet* set) {
        static const double loop[] = {0, 0, 0.2, 0, 0.2, 0.5, 0.1, 0.5, 0, 0.5};
        const int16_t count = 5;
        set->sectionMode = sectionModeFreeform;
        setFreeformSectionLoops(set, 1, &count, loop, nullptr);
    };
    checkWireOutline("member-section-outlines-freeform.png");
}

// A freeform T (flange 0.4 x 0.1 on a web 0.1 x 0.4, centroid 0.325 above its foot) turned a
// quarter left by its orientation code is sliced as the member's solid and the panel turn
// it: a point (u, v) of the loops about the centroid lies at (-v, u) and carries -u M / J
// of the cantilever, J being the set's moment of inertia. The web's foot unturned, 0.3
// below the axis, lies outside the turned section and takes no colour.
TEST_F(SectionCutInView, AQuarterTurnedFreeformSectionIsSlicedAsItIsTurned) {
    shapeSet = [](PropertySet* set) {
        static const double tee[] = {0.15, 0, 0.25, 0, 0.25, 0.4, 0.4, 0.4, 0.4, 0.5, 0, 0.5, 0, 0.4, 0.15, 0.4};
        const int16_t count = 8;
        set->sectionMode = sectionModeFreeform;
        set->directionCode = 3;
        setFreeformSectionLoops(set, 1, &count, tee, nullptr);
    };
    openMember(elementFrame2d, true);
    screenPreferences.modelessDialogPosition = 0;
    ASSERT_TRUE(viewFromOneOneOne());
    pumpFor(100);
    outlineByMenu();
    pumpFor(200);
    answer().component = "Bending Stress";
    answer().clicks = {29};
    chooseContour(614, 11);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    pumpFor(100);
    PixelPoint at = pixelAlong(0.4 * L);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return frameSectionPanel != nullptr && frameSectionElement != nullptr; }, 5000));
    pumpFor(200);
    const Element* member = frameSectionElement;
    const double x = frameSectionPosition * L, J = member->propertySet->parameters.inertiaZ[0];
    double axes[3][3], length;
    ASSERT_TRUE(computeLineElementGeometry(member, axes, &length));
    auto place = [&](double u, double v, double out[3]) {
        for (int i = 0; i < 3; ++i) out[i] = (i == 0 ? x : 0.0) + (-u * axes[2][i] + v * axes[1][i]);
    };
    const Picture picture = capture("section-slice-freeform-turned.png");
    // Points of the flange and the web about the centroid, turned by hand: (u, v) to (-v, u).
    const double loopPoints[][2] = {{0.15, 0.12}, {-0.1, 0.1}, {0.03, -0.2}};
    for (const auto& q : loopPoints) {
        const double u = -q[1], v = q[0];
        double point[3];
        place(u, v, point);
        expectSliceBand(picture, point, -v * moment(x) / J);
    }
    double unturned[3];
    place(0.0, -0.3, unturned);
    int32_t pixel[2];
    projectPointToWindow(unturned, pixel);
    for (int16_t b = 0; b < ContourSettings.bandCount; ++b)
        EXPECT_NE(picture.at(pixel[0], pixel[1]), sectionBandColour(b, ContourSettings.bandCount)) << b;
}

// The "Frame Section" panel opened on the cantilever's mid-span section, where M = -P L / 2
// and the bending stress at the fibre v above the axis is sigma = -v M / I. Offsets are in
// pixels from the middle of the drawing, screen y down.
class FrameSectionPanelView : public MemberColourField {
protected:
    void SetUp() override {
        MemberColourField::SetUp();
        savedPosition = screenPreferences.modelessDialogPosition;
    }
    void TearDown() override {
        screenPreferences.modelessDialogPosition = savedPosition;
        MemberColourField::TearDown();
    }
    // beforeDoubleClick runs once the contour is shown.
    void openAtMidSpan(void (*beforeDoubleClick)() = nullptr) {
        openMember(elementFrame2d, true);
        if (!HasFatalFailure()) showPanelAtMidSpan(beforeDoubleClick);
    }
    // The contour of the model open in the program, and the panel of its mid-span section.
    void showPanelAtMidSpan(void (*beforeDoubleClick)()) {
        // Tool panels outside the main window (the Screen preference), clear of its bars.
        screenPreferences.modelessDialogPosition = 0;
        answer().component = panelComponent;
        answer().clicks = {29};
        chooseContour(614, 11);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        pumpFor(100);
        if (beforeDoubleClick) beforeDoubleClick();
        PixelPoint mid = pixelAlong(L / 2);
        ASSERT_TRUE(simulateDoubleClick(currentViewWindow, mid.x, mid.y));
        ASSERT_TRUE(pumpUntil([] { return frameSectionPanel != nullptr && frameSectionElement != nullptr; }, 5000));
        pumpFor(100);
        canvas = getDialogItem(frameSectionPanel, frameSectionCanvas);
        ASSERT_NE(canvas, nullptr);
        getClientRect(canvas, &area);
        m = moment(frameSectionPosition * L);
    }
    // The drawing's pixel at an offset (the pixel whose centre lies there).
    PixelPoint pixelAt(double du, double dv) const {
        return PixelPoint{(int32_t)std::floor(area.right / 2.0 + du), (int32_t)std::floor(area.bottom / 2.0 + dv)};
    }
    // The bending stress at the section point whose unturned offset from the middle is dv.
    double stressAtOffset(double dv) const { return -(-dv / frameSectionScale) * m / I; }
    // A press at the drawing's pixel; what the panel wrote beside its mark.
    std::string pressInDrawing(PixelPoint p) {
        PixelRect panel, drawing;
        getClientRectOnScreen(frameSectionPanel, &panel);
        getClientRectOnScreen(canvas, &drawing);
        std::strcpy(frameSectionProbeText, "?");
        EXPECT_TRUE(simulateClick(frameSectionPanel, p.x + drawing.left - panel.left, p.y + drawing.top - panel.top));
        EXPECT_TRUE(pumpUntil([] { return std::strcmp(frameSectionProbeText, "?") != 0; }, 5000));
        return frameSectionProbeText;
    }
    void hoverInDrawing(PixelPoint p) {
        PixelRect panel, drawing;
        getClientRectOnScreen(frameSectionPanel, &panel);
        getClientRectOnScreen(canvas, &drawing);
        frameSectionTipTexts[3][0] = '?';
        EXPECT_TRUE(simulateMouseMove(frameSectionPanel, p.x + drawing.left - panel.left, p.y + drawing.top - panel.top));
        EXPECT_TRUE(pumpUntil([] { return frameSectionTipTexts[3][0] != '?'; }, 5000));
    }
    void clickToolBar(int16_t command) {
        WindowRef bar = frameSectionToolbar();
        ASSERT_NE(bar, nullptr);
        PixelRect r;
        ASSERT_TRUE(getToolBarButtonRect(bar, command, &r));
        static int32_t before;
        before = orientation();
        ASSERT_TRUE(simulateClick(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
        ASSERT_TRUE(pumpUntil([] { return orientation() != before; }, 5000));
        pumpFor(50);
    }
    static int32_t orientation() { return frameSectionQuarterTurns * 4 + frameSectionFlipX * 2 + frameSectionFlipY; }
    const char* panelComponent = "Bending Stress";
    WindowRef canvas = nullptr;
    PixelRect area{};
    double m = 0.0;
    int16_t savedPosition = 0;
};

// A press at a pixel of the section reads the bending stress -v M / I of the section point
// at the pixel's centre (five digits, written beside the mark), and nothing off the section;
// hovering shows the point's coordinates, the ratio 1 of a point in no bar and the value.
// The tip stands 10 pixels below and 5 right of the pointer, above it near the drawing's
// bottom and against its right edge when it would pass it.
TEST_F(FrameSectionPanelView, APressReadsTheFibreStressOfThePixelAndTheTipShowsThePoint) {
    openAtMidSpan();
    const double c = sectionDepth / 2, half = sectionWidth / 2;
    ASSERT_GT(c * frameSectionScale, 40.0);
    for (double fraction : {0.9, 0.5, -0.3, -0.9}) {
        SCOPED_TRACE(testing::Message() << "v = " << fraction << " c");
        const PixelPoint p = pixelAt(0.5, -fraction * c * frameSectionScale);
        const double dv = p.y + 0.5 - area.bottom / 2.0, expected = stressAtOffset(dv);
        EXPECT_NEAR(-dv / frameSectionScale, fraction * c, 1.0 / frameSectionScale);
        const std::string text = pressInDrawing(p);
        EXPECT_NEAR(std::atof(text.c_str()), expected, 1e-4 * std::fabs(expected)) << text;
    }
    saveWindowImage(frameSectionPanel, testArtifactPath("frame-section-panel-probe.png").c_str());
    // Beside the section (a pixel 3 beyond its side) nothing is read.
    EXPECT_EQ(pressInDrawing(pixelAt(half * frameSectionScale + 3, 0.5)), "");

    // The pointer's arrow shows which way the tip lies: right of the pointer's place while
    // the tip's middle less 5 is (also when the tip is pushed back from the right edge),
    // below or above it.
    struct Hover {
        double u, v;          // section point, as fractions of the half width and half depth
        bool below, leftOfPointer;
        int16_t state, cursor;
    };
    const Hover hovers[] = {{-0.8, 0.6, true, true, 0, cursorYieldSurfRight},
                            {0.8, 0.6, true, false, 0, cursorYieldSurfRight},
                            {-0.8, -0.9, false, true, 2, cursorYieldSurfRightDown},
                            {0.8, -0.9, false, false, 2, cursorYieldSurfRightDown}};
    for (const Hover& h : hovers) {
        SCOPED_TRACE(testing::Message() << "u = " << h.u << ", v = " << h.v);
        const PixelPoint p = pixelAt(h.u * half * frameSectionScale, -h.v * c * frameSectionScale);
        hoverInDrawing(p);
        const double u = (p.x + 0.5 - area.right / 2.0) / frameSectionScale;
        const double dv = p.y + 0.5 - area.bottom / 2.0;
        char expected[64];
        std::snprintf(expected, sizeof expected, "x =%-10.3f", u);
        EXPECT_STREQ(frameSectionTipTexts[0], expected);
        std::snprintf(expected, sizeof expected, "y =%-10.3f", dv / frameSectionScale);
        EXPECT_STREQ(frameSectionTipTexts[1], expected);
        EXPECT_STREQ(frameSectionTipTexts[2], "n =1");
        ASSERT_EQ(frameSectionTipTexts[3][0], '=');
        const double value = stressAtOffset(dv);
        EXPECT_NEAR(std::atof(frameSectionTipTexts[3] + 1), value, 5e-3 * std::fabs(value)) << frameSectionTipTexts[3];
        const PixelRect& r = frameSectionTipRect;
        EXPECT_EQ(r.bottom - r.top, 44);
        if (h.below) {
            EXPECT_EQ(r.top, p.y + 10);
        }
        else EXPECT_EQ(r.bottom, p.y - 10);
        if (h.leftOfPointer) {
            EXPECT_EQ(r.left, p.x + 5);
        }
        else EXPECT_EQ(r.right, area.right);
        EXPECT_GT(r.right - r.left, 10);
        EXPECT_EQ(frameSectionTipState, h.state);
        EXPECT_EQ(getShownCursor(), CursorSet[h.cursor]);
    }
    // Off the section the tip goes.
    hoverInDrawing(pixelAt(0.5, -(c * frameSectionScale + 4)));
    EXPECT_STREQ(frameSectionTipTexts[3], "");
    EXPECT_EQ(frameSectionTipRect.left, -1000);
    EXPECT_EQ(frameSectionTipState, -1);
    sendMessage(frameSectionPanel, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return frameSectionPanel == nullptr; }, 5000));
}

// The shear stress of the cantilever's rectangle, picked from the frame result contour and
// read by presses in the panel: V Q / (I b) with Q / b = h^2 / 8 of the rectangle and
// V = P all along on the centroidal axis, falling linearly to 0 at the top and bottom.
TEST_F(FrameSectionPanelView, ARectangleReadsItsShearStressFromTheFirstMomentOfItsHalf) {
    panelComponent = "Shear Stress";
    openAtMidSpan();
    const double expected = P * (sectionDepth * sectionDepth / 8) / I;
    const double c = sectionDepth / 2;
    for (double fraction : {0.0, 0.6, -0.8}) {
        SCOPED_TRACE(testing::Message() << "v = " << fraction << " c");
        const std::string text = pressInDrawing(pixelAt(0.5, -fraction * c * frameSectionScale));
        // The pressed pixel's own point, as the tip names it.
        const double here = expected * (1 - std::fabs(sectionReadings.lastSectionPoint[1]) / c);
        EXPECT_NEAR(std::fabs(sectionReadings.lastSectionPoint[1]), std::fabs(fraction) * c, 0.05 * c);
        EXPECT_NEAR(std::fabs(std::atof(text.c_str())), here, 1e-4 * expected) << text;
    }
    saveWindowImage(frameSectionPanel, testArtifactPath("frame-section-panel-shear.png").c_str());
    sendMessage(frameSectionPanel, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return frameSectionPanel == nullptr; }, 5000));
}

// A rectangle 40 x 500 in millimetres (its set made while the model was in millimetres),
// the model now in metres and the set's A and I in metres: the simple span's combined
// stress at mid-span is N / A - y M / I with N = P, M = w L^2 / 8 and y in metres, the
// fibres 0.25 m from the axis; the tip names the point in metres (its y measured down, as
// the panel's); the member's solid is
// half a metre deep.
TEST_F(FrameSectionPanelView, AMillimetreSectionInAMetreModelBendsWithItsFibresInMetres) {
    const UnitSystem keptUnits = currentUnitSystem;
    struct Restore {
        UnitSystem units;
        ~Restore() { currentUnitSystem = units; }
    } restore{keptUnits};
    shapeSet = [](PropertySet* set) {
        currentUnitSystem = {1, 1, 0, 0, 0};
        set->sectionMode = 0;
        set->sectionShape = shapeRectangle;
        set->sectionValues[0] = 40.0, set->sectionValues[1] = 500.0;
        set->sectionLengthUnit = 2;
    };
    panelComponent = "Combined Normal Stress";
    openMember(elementFrame2d);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(currentUnitSystem.lengthUnit, 0);
    showPanelAtMidSpan(nullptr);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(currentMemberComponent, componentCombinedStress);
    const double x = frameSectionPosition * L, M = w * x * (L - x) / 2, c = 0.25;
    EXPECT_NEAR(x, L / 2, 0.01 * L);
    // A pixel of the drawing is 1 / scale millimetres.
    const double pixel = 1e-3 / frameSectionScale;
    EXPECT_NEAR(frameSectionMax, P / A + c * M / I, M / I * pixel);
    EXPECT_NEAR(frameSectionMin, P / A - c * M / I, M / I * pixel);
    saveWindowImage(frameSectionPanel, testArtifactPath("frame-section-panel-millimetres.png").c_str());
    // The tip at a pixel 0.6 c above the axis names it in metres.
    const PixelPoint p = pixelAt(0.5, -0.6 * 500.0 / 2 * frameSectionScale);
    hoverInDrawing(p);
    const double dv = p.y + 0.5 - area.bottom / 2.0, y = -dv / frameSectionScale * 1e-3;
    EXPECT_NEAR(y, 0.6 * c, 2 * pixel);
    char expected[64];
    std::snprintf(expected, sizeof expected, "y =%-10.3f", -y);
    EXPECT_STREQ(frameSectionTipTexts[1], expected);
    EXPECT_NEAR(std::atof(frameSectionTipTexts[3] + 1), P / A - y * M / I, 5e-3 * (P / A + c * M / I))
        << frameSectionTipTexts[3];
    // The solid stands 0.25 m above and below the axis.
    const MemberSolidFace* faces = nullptr;
    const int32_t count = shownMemberSolidFaces(&faces);
    ASSERT_GT(count, 0);
    double top = -1e30, bottom = 1e30;
    for (int32_t f = 0; f < count; ++f)
        for (const Node* corner : faces[f].face->vertices)
            top = std::max(top, corner->coordinates[1]), bottom = std::min(bottom, corner->coordinates[1]);
    EXPECT_NEAR(top, c, 1e-12);
    EXPECT_NEAR(bottom, -c, 1e-12);
    sendMessage(frameSectionPanel, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return frameSectionPanel == nullptr; }, 5000));
}

// The tool bar's buttons turn the drawing a quarter clockwise (6) or back (5) and mirror it
// left-right (3) or up-down (4): every pixel of the section moves where the turn or mirror
// puts it with its colour, and a press at the moved top-fibre pixel still reads the top
// fibre's stress. The orientation stays when the panel is closed and opened again.
TEST_F(FrameSectionPanelView, TheToolBarTurnsAndMirrorsTheSectionAndThePressFollowsIt) {
    openAtMidSpan();
    Picture straight = windowPicture(canvas);
    const ColorRef background = straight.at(2, 2);
    ASSERT_EQ(straight.width(), area.right);
    // Odd sides: offsets of pixel centres from the middle are whole numbers.
    ASSERT_EQ(area.right % 2, 1);
    ASSERT_EQ(area.bottom % 2, 1);
    struct Step {
        int16_t button;
        int16_t turns;
        bool flipX, flipY;
        int32_t matrix[2][2];   // moved offset = matrix x straight offset
    };
    const Step steps[] = {
        {frameSectionTurnRight, 1, false, false, {{0, -1}, {1, 0}}},
        {frameSectionTurnRight, 2, false, false, {{-1, 0}, {0, -1}}},
        {frameSectionTurnLeft, 1, false, false, {{0, -1}, {1, 0}}},
        {frameSectionMirrorLeftRight, 1, true, false, {{0, 1}, {1, 0}}},
        {frameSectionMirrorUpDown, 1, true, true, {{0, 1}, {-1, 0}}},
        {frameSectionTurnLeft, 0, true, true, {{-1, 0}, {0, -1}}},
        {frameSectionMirrorUpDown, 0, true, false, {{-1, 0}, {0, 1}}},
    };
    const int32_t mx = area.right / 2, my = area.bottom / 2;   // the middle pixel
    const PixelPoint top = pixelAt(0.5, -(sectionDepth / 2 - 1.5 / frameSectionScale) * frameSectionScale);
    const double topStress = stressAtOffset(top.y - my);
    ASSERT_GT(topStress, 0.0);
    Picture last = straight;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "button " << step.button << " to " << step.turns << " turns");
        clickToolBar(step.button);
        EXPECT_EQ(frameSectionQuarterTurns, step.turns);
        EXPECT_EQ(frameSectionFlipX != 0, step.flipX);
        EXPECT_EQ(frameSectionFlipY != 0, step.flipY);
        Picture moved = windowPicture(canvas);
        int32_t section = 0, wrong = 0;
        for (int32_t y = 0; y < area.bottom; ++y)
            for (int32_t x = 0; x < area.right; ++x) {
                const ColorRef colour = straight.at(x, y);
                if (colour == background) continue;
                ++section;
                const int32_t u = x - mx, v = y - my;
                const int32_t tx = mx + step.matrix[0][0] * u + step.matrix[0][1] * v;
                const int32_t ty = my + step.matrix[1][0] * u + step.matrix[1][1] * v;
                if (moved.at(tx, ty) != colour) ++wrong;
            }
        EXPECT_GT(section, 1000);
        EXPECT_EQ(wrong, 0) << "of " << section << " section pixels";
        const int32_t u = top.x - mx, v = top.y - my;
        const PixelPoint movedTop = {mx + step.matrix[0][0] * u + step.matrix[0][1] * v,
                                     my + step.matrix[1][0] * u + step.matrix[1][1] * v};
        const std::string text = pressInDrawing(movedTop);
        EXPECT_NEAR(std::atof(text.c_str()), topStress, 1e-4 * topStress) << text;
        // The offset turned as the drawing was, and back.
        double offset[2] = {(double)u, (double)v};
        orientPanelOffset(offset);
        EXPECT_EQ(offset[0], movedTop.x - mx);
        EXPECT_EQ(offset[1], movedTop.y - my);
        unorientPanelOffset(offset);
        EXPECT_EQ(offset[0], u);
        EXPECT_EQ(offset[1], v);
        last = moved;
    }
    saveWindowImage(frameSectionPanel, testArtifactPath("frame-section-panel-turned.png").c_str());

    sendMessage(frameSectionPanel, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return frameSectionPanel == nullptr; }, 5000));
    PixelPoint mid = pixelAlong(L / 2);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, mid.x, mid.y));
    ASSERT_TRUE(pumpUntil([] { return frameSectionPanel != nullptr && frameSectionElement != nullptr; }, 5000));
    pumpFor(100);
    EXPECT_EQ(frameSectionQuarterTurns, 0);
    EXPECT_TRUE(frameSectionFlipX && !frameSectionFlipY);
    canvas = getDialogItem(frameSectionPanel, frameSectionCanvas);
    Picture again = windowPicture(canvas);
    int32_t differ = 0;
    for (int32_t y = 0; y < area.bottom; ++y)
        for (int32_t x = 0; x < area.right; ++x) differ += again.at(x, y) != last.at(x, y);
    EXPECT_EQ(differ, 0);
    sendMessage(frameSectionPanel, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return frameSectionPanel == nullptr; }, 5000));
}

// With the Multi-step View open the panel opens under it: its right edge on the step
// window's right edge, its top 2 pixels below the step window's bottom; the step window stays.
TEST_F(FrameSectionPanelView, UnderTheStepWindowThePanelStandsRightAlignedTwoPixelsBelowIt) {
    openAtMidSpan([] {
        openMultiStepView(true);
        pumpFor(100);
    });
    ASSERT_NE(multiStepViewWindow, nullptr);
    EXPECT_TRUE(isWindow(multiStepViewWindow));
    PixelRect steps, panel;
    getWindowRect(multiStepViewWindow, &steps);
    getWindowRect(frameSectionPanel, &panel);
    EXPECT_EQ(panel.right, steps.right);
    EXPECT_EQ(panel.top, steps.bottom + 2);
    EXPECT_EQ(anchorRightOfViewAtPoint.x, panel.left);
    EXPECT_EQ(anchorRightOfViewAtPoint.y, panel.top);
    saveScreenshot(mainFrameWindow, "frame-section-panel-under-steps");
    // The load-combination window and the dynamic step view open beside it; others close it.
    for (int16_t code : {-260, 620}) {
        leaveCurrentCommand(code);
        EXPECT_NE(frameSectionPanel, nullptr) << code;
        EXPECT_EQ(toolState[wordCurrentCommand], -329) << code;
    }
    sendMessage(frameSectionPanel, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return frameSectionPanel == nullptr; }, 5000));
    EXPECT_NE(multiStepViewWindow, nullptr);
}

// Two round bars 0.04 across at v = +/-0.2 with stress ratio n = 8 (the set's I being the
// transformed section's): the bars are drawn at 0.4 of their band's colour, the band of the
// concrete's -v M / I; the extremes list the bars' n (-v M / I) at their outer fibres,
// v = +/-0.22, in brackets; a press in a bar reads n times the value in brackets and the tip
// names the ratio beside the section's value; a press beside the bars reads the plain value.
TEST_F(FrameSectionPanelView, BarsAreDrawnDarkerAndReadTheirStressRatioTimesTheSections) {
    static constexpr double n = 8.0, d = 0.04, at = 0.2;
    shapeSet = [](PropertySet* set) {
        set->sectionParts = allocateZeroedBlock(2, sizeof(ReinforcementBar));
        set->sectionPartCount = 2, set->sectionPartsSwitch = 1;
        auto* bars = static_cast<ReinforcementBar*>(set->sectionParts);
        for (int k = 0; k < 2; ++k) bars[k] = ReinforcementBar{1, {d, 0.0}, n, {0.0, k == 0 ? at : -at}};
    };
    openAtMidSpan();
    saveWindowImage(frameSectionPanel, testArtifactPath("frame-section-panel-bars.png").c_str());
    const double pixel = std::fabs(m) / I / frameSectionScale;
    ASSERT_GT(d / 2 * frameSectionScale, 4.0) << "a bar spans pixels";
    for (auto [item, name, sign] : {std::tuple{5, "Max=", 1.0}, std::tuple{6, "Min=", -1.0}}) {
        SCOPED_TRACE(name);
        char text[dialogTextCapacity];
        getDialogItemText(frameSectionPanel, (int16_t)item, text);
        ASSERT_EQ(std::strncmp(text, name, 4), 0) << text;
        const char* open = std::strchr(text, '(');
        ASSERT_NE(open, nullptr) << text;
        EXPECT_EQ(text[std::strlen(text) - 1], ')') << text;
        EXPECT_NEAR(std::atof(text + 4), sign * sectionDepth / 2 * std::fabs(m) / I, 1e-3 * sectionDepth / 2 * std::fabs(m) / I + pixel) << text;
        EXPECT_NEAR(std::atof(open + 1), sign * n * (at + d / 2) * std::fabs(m) / I, n * pixel) << text;
    }
    // The upper bar's centre pixel and one between the bars.
    const double middle = area.bottom / 2.0;
    const PixelPoint bar = pixelAt(0.0, -at * frameSectionScale), beside = pixelAt(0.0, -0.1 * frameSectionScale);
    auto valueAt = [&](PixelPoint q) { return stressAtOffset(q.y + 0.5 - middle); };
    Picture picture = windowPicture(canvas);
    const int16_t bands = ContourSettings.bandCount;
    EXPECT_EQ(picture.at(bar.x, bar.y), sectionBandColour(contourBandOfValue(valueAt(bar), ContourLevels.levels, bands), bands, 0.4));
    EXPECT_EQ(picture.at(beside.x, beside.y),
              sectionBandColour(contourBandOfValue(valueAt(beside), ContourLevels.levels, bands), bands));
    std::string read = pressInDrawing(bar);
    ASSERT_GE(read.size(), 3u);
    EXPECT_EQ(read.front(), '(') << read;
    EXPECT_EQ(read.back(), ')') << read;
    EXPECT_NEAR(std::atof(read.c_str() + 1), n * valueAt(bar), 1e-4 * n * std::fabs(valueAt(bar))) << read;
    hoverInDrawing(PixelPoint{bar.x + 1, bar.y});   // the pointer is on the bar already
    EXPECT_STREQ(frameSectionTipTexts[2], "n =8");
    EXPECT_DOUBLE_EQ(lastReinforcementRatio, n);
    // Beside the ratio the tip gives the section's own value there, not the bar's n times it.
    ASSERT_EQ(frameSectionTipTexts[3][0], '=');
    EXPECT_NEAR(std::atof(frameSectionTipTexts[3] + 1), valueAt(bar), 5e-3 * std::fabs(valueAt(bar)))
        << frameSectionTipTexts[3];
    read = pressInDrawing(beside);
    EXPECT_NEAR(std::atof(read.c_str()), valueAt(beside), 1e-4 * std::fabs(valueAt(beside))) << read;
    EXPECT_EQ(read.find('('), std::string::npos) << read;
    sendMessage(frameSectionPanel, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return frameSectionPanel == nullptr; }, 5000));
}

// One bar of ratio 8 and diameter 0.04 at v = 0.2 moves the centroid up by
// e = 0.2 a 7 / (0.1 + a 7), a = pi 0.04^2 / 4: the section bends about it, its fibres at
// 0.25 - e and -(0.25 + e) reading -v M / I, and the bar, 0.2 - e above it, reads 8 times that.
TEST_F(FrameSectionPanelView, AnEccentricBarMovesTheAxisTheSectionBendsAbout) {
    static constexpr double n = 8.0, d = 0.04, at = 0.2;
    shapeSet = [](PropertySet* set) {
        set->sectionParts = allocateZeroedBlock(1, sizeof(ReinforcementBar));
        set->sectionPartCount = 1, set->sectionPartsSwitch = 1;
        *static_cast<ReinforcementBar*>(set->sectionParts) = ReinforcementBar{1, {d, 0.0}, n, {0.0, at}};
    };
    openAtMidSpan();
    saveWindowImage(frameSectionPanel, testArtifactPath("frame-section-panel-eccentric-bar.png").c_str());
    const double a = M_PI * d * d / 4, e = at * a * (n - 1) / (sectionWidth * sectionDepth + a * (n - 1));
    const double M = std::fabs(m), pixel = M / I / frameSectionScale;
    // The bars are placed from the shifted centroid; the shifted outline's box is about -e.
    EXPECT_NEAR(frameSectionReference[0], 0.0, 1e-15);
    EXPECT_NEAR(frameSectionReference[1], e, 1e-15);
    EXPECT_NEAR(frameSectionCentre[0], 0.0, 1e-15);
    EXPECT_NEAR(frameSectionCentre[1], -e, 1e-15);
    EXPECT_NEAR(frameSectionMax, (sectionDepth / 2 - e) * M / I, pixel);
    EXPECT_NEAR(frameSectionMin, -(sectionDepth / 2 + e) * M / I, pixel);
    char text[dialogTextCapacity];
    getDialogItemText(frameSectionPanel, 5, text);
    const char* open = std::strchr(text, '(');
    ASSERT_NE(open, nullptr) << text;
    EXPECT_NEAR(std::atof(open + 1), n * (at + d / 2 - e) * M / I, n * pixel) << text;
    // The outline's box has its middle at v = -e, drawn in the middle of the panel; the bar's
    // centre (v = at - e) lies `at` above it and is read in brackets.
    const double middle = area.bottom / 2.0, boxMiddle = -e;
    const PixelPoint bar = pixelAt(0.0, -(at - e - boxMiddle) * frameSectionScale);
    const double v = -(bar.y + 0.5 - middle) / frameSectionScale + boxMiddle;
    const std::string read = pressInDrawing(bar);
    ASSERT_GE(read.size(), 3u);
    EXPECT_EQ(read.front(), '(') << read;
    EXPECT_NEAR(std::atof(read.c_str() + 1), n * v * M / I, 1e-4 * n * v * M / I) << read;
    sendMessage(frameSectionPanel, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return frameSectionPanel == nullptr; }, 5000));
}

// A cantilever whose depth factor grows linearly from root to tip (width kept), the set's
// section being that of factor 1: at the pick s the section is h times as deep, drawn at 90 %
// of the panel's height; its fibre stress is M c / I there, c = h 0.25 and I = I0 h^3, with
// M = -P L (1 - s) by statics, whatever the stiffness.
class TaperedSectionPanel : public FrameSectionPanelView {
protected:
    void checkAtMidSpan(double rootDepth, double tipDepth) {
        static double factors[4];
        factors[0] = 1.0, factors[1] = rootDepth, factors[2] = 1.0, factors[3] = tipDepth;
        shapeSet = [](PropertySet* set) {
            set->materialModel = materialTaperedElastic;
            std::copy(factors, factors + 4, set->taperingFactors);
        };
        openAtMidSpan();
        saveWindowImage(frameSectionPanel, testArtifactPath("frame-section-panel-tapered.png").c_str());
        const double s = frameSectionPosition, h = rootDepth + s * (tipDepth - rootDepth);
        ASSERT_NEAR(s, 0.5, 0.05);
        const double side = std::min(area.right, area.bottom);
        EXPECT_NEAR(frameSectionScale * sectionDepth * h, 0.9 * side, 1e-9);
        const double c = sectionDepth / 2 * h, inertia = I * h * h * h, M = moment(s * L);
        const double peak = c * std::fabs(M) / inertia, pixel = std::fabs(M) / inertia / frameSectionScale;
        EXPECT_NEAR(frameSectionMax, peak, pixel);
        EXPECT_NEAR(frameSectionMin, -peak, pixel);
        // A press halfway up the drawn section reads the stress of the fibre v = c / 2 there.
        const double middle = area.bottom / 2.0;
        const PixelPoint q = pixelAt(0.0, -c / 2 * frameSectionScale);
        const double v = -(q.y + 0.5 - middle) / frameSectionScale;
        const std::string read = pressInDrawing(q);
        EXPECT_NEAR(std::atof(read.c_str()), -v * M / inertia, 1e-4 * peak) << read;
        sendMessage(frameSectionPanel, msgClose, 0, 0);
        ASSERT_TRUE(pumpUntil([] { return frameSectionPanel == nullptr; }, 5000));
    }
};

TEST_F(TaperedSectionPanel, ASectionGrowingFromTheRootShowsTheSectionAtThePickedPoint) { checkAtMidSpan(1.0, 2.0); }

// Twice as deep at the root already: the section at the pick is h = 2 + s deep, not (2 + s) / 2.
TEST_F(TaperedSectionPanel, ASectionDeeperAtTheRootShowsTheSectionAtThePickedPoint) { checkAtMidSpan(2.0, 3.0); }

// A freeform T section (flange 0.4 x 0.1 on a web 0.1 x 0.4) given to the solved
// cantilever's set: the panel fills exactly its loop's pixels, whose area, centroid and
// second moment about the centroidal axis are the shoelace integrals of the loop to the
// pixels' rounding; the section bends about that centroid, so the fibre stresses -v M / I
// reach 0.175 |M| / I at the flange and -0.325 |M| / I at the web's foot (turned over by
// "Flip Vertical", the other way round).
TEST_F(FrameSectionPanelView, AFreeformSectionIsDrawnFromItsLoopAndBendsAboutItsCentroid) {
    static const double tee[] = {0.15, 0, 0.25, 0, 0.25, 0.4, 0.4, 0.4, 0.4, 0.5, 0, 0.5, 0, 0.4, 0.15, 0.4};
    static FreeformSectionConstants shoelace;
    openAtMidSpan([] {
        PropertySet* set = modelTables.curveTable[0]->lineElements[0]->propertySet;
        set->sectionMode = sectionModeFreeform;
        const int16_t count = 8;
        setFreeformSectionLoops(set, 1, &count, tee, nullptr);
        shoelace = computeOutlineProperties(set);
        set->parameters.sectionArea[0] = shoelace.area, set->parameters.inertiaZ[0] = shoelace.inertiaZ;
    });
    // The shoelace sums of the loop, by hand: A = sum (z_i y_i+1 - z_i+1 y_i) / 2 and so on.
    double loopArea = 0, qy = 0, iz = 0;
    for (int i = 0; i < 8; ++i) {
        const double z0 = tee[2 * i], y0 = tee[2 * i + 1], z1 = tee[2 * ((i + 1) % 8)], y1 = tee[2 * ((i + 1) % 8) + 1];
        const double cross = z0 * y1 - z1 * y0;
        loopArea += cross / 2, qy += (y0 + y1) * cross / 6, iz += (y0 * y0 + y0 * y1 + y1 * y1) * cross / 12;
    }
    const double ybar = qy / loopArea, inertia = iz - ybar * ybar * loopArea;
    ASSERT_NEAR(loopArea, 0.08, 1e-12);
    ASSERT_NEAR(ybar, 0.325, 1e-12);
    EXPECT_NEAR(shoelace.area, loopArea, 1e-12);
    EXPECT_NEAR(shoelace.centroid[1], ybar, 1e-12);
    EXPECT_NEAR(shoelace.inertiaZ, inertia, 1e-12 * inertia);
    saveWindowImage(frameSectionPanel, testArtifactPath("frame-section-panel-freeform.png").c_str());
    saveScreenshot(mainFrameWindow, "frame-section-panel-freeform-view");
    struct Row {
        int16_t orientation;
        double top, bottom;   // the fibres' v about the centroid
    };
    for (const Row& row : {Row{0, 0.5 - 0.325, -0.325}, Row{1, 0.325, -(0.5 - 0.325)}}) {
        SCOPED_TRACE(testing::Message() << "orientation " << row.orientation);
        modelTables.curveTable[0]->lineElements[0]->propertySet->directionCode = (uint16_t)row.orientation;
        drawFrameSectionPanel();
        pumpFor(50);
        EXPECT_NEAR(frameSectionScale * 0.5, 0.9 * std::min(area.right, area.bottom), 1e-9) << "0.5 high, 0.4 wide";
        // The drawn pixels: those in a band's colour at the panel's shade.
        Picture picture = windowPicture(canvas);
        const int16_t n = ContourSettings.bandCount;
        std::vector<ColorRef> shaded;
        for (int16_t b = 0; b < n; ++b) shaded.push_back(sectionBandColour(b, n));
        double count = 0, sumV = 0, sumV2 = 0;
        for (int32_t y = 0; y < area.bottom; ++y)
            for (int32_t x = 0; x < area.right; ++x)
                if (std::find(shaded.begin(), shaded.end(), picture.at(x, y)) != shaded.end()) {
                    const double v = -(y + 0.5 - area.bottom / 2.0) / frameSectionScale;
                    count += 1, sumV += v, sumV2 += v * v;
                }
        const double k = frameSectionScale, drawnArea = count / (k * k), drawnV = sumV / count;
        const double drawnI = sumV2 / (k * k) - drawnV * drawnV * drawnArea;
        const double perimeter = 1.8;   // a rim of half a pixel all round
        EXPECT_NEAR(drawnArea, loopArea, perimeter / k);
        // The box's middle is the drawing's: the centroid stands (0.25 - 0.325) below it, or above.
        EXPECT_NEAR(drawnV, row.orientation == 0 ? ybar - 0.25 : 0.25 - ybar, 1.0 / k);
        EXPECT_NEAR(drawnI, inertia, 0.03 * inertia);
        const double M = std::fabs(m), pixel = M / inertia / k;
        EXPECT_NEAR(frameSectionMax, row.top * M / inertia, pixel);
        EXPECT_NEAR(frameSectionMin, row.bottom * M / inertia, pixel);
    }
    // A press in the flange's overhang reads its fibre; one in the notch beside the web nothing.
    modelTables.curveTable[0]->lineElements[0]->propertySet->directionCode = 0;
    drawFrameSectionPanel();
    const double k = frameSectionScale, middleV = 0.25;   // the box's middle, loop frame
    const PixelPoint flange = pixelAt(-0.17 * k, -(0.45 - middleV) * k), notch = pixelAt(-0.15 * k, -(0.2 - middleV) * k);
    const double v = -(flange.y + 0.5 - area.bottom / 2.0) / k + middleV - ybar;
    std::string read = pressInDrawing(flange);
    EXPECT_NEAR(std::atof(read.c_str()), -v * m / inertia, 1e-4 * std::fabs(v * m / inertia)) << read;
    read = pressInDrawing(notch);
    EXPECT_EQ(read, "");
    sendMessage(frameSectionPanel, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return frameSectionPanel == nullptr; }, 5000));
}

// The T given to the cantilever's set with its lowest corner at (1, 2), saved and opened by
// the program, then saved by File > "Save As...", closed and opened by File > "Open...":
// the reopened set keeps the loop, moved to (0, 0), with the constants of the flange and the
// web put together (A = 0.08, centroid (0.2, 0.325), Iz and Iy by b h^3 / 12 + A d^2), and
// the Frame Section panel fills the loop's area.
TEST_F(FrameSectionPanelView, AFreeformSectionSavedAndOpenedFromTheFileMenuKeepsItsLoop) {
    static const double tee[] = {1.15, 2, 1.25, 2, 1.25, 2.4, 1.4, 2.4, 1.4, 2.5, 1, 2.5, 1, 2.4, 1.15, 2.4};
    shapeSet = [](PropertySet* set) {
        const int16_t count = 8;
        set->sectionMode = sectionModeFreeform;
        setFreeformSectionLoops(set, 1, &count, tee, nullptr);
    };
    openMember(elementFrame2d, true);
    if (HasFatalFailure()) return;
    const double flangeI = 0.4 * 0.001 / 12, webI = 0.1 * 0.064 / 12, shift = 0.04 * 0.125 * 0.125;
    const double Iz = flangeI + webI + 2 * shift, Iy = 0.1 * 0.064 / 12 + 0.4 * 0.001 / 12;
    auto expectTee = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_GT(modelTables.curveCount, 0);
        PropertySet* set = modelTables.curveTable[0]->lineElements[0]->propertySet;
        ASSERT_EQ(set->sectionMode, sectionModeFreeform);
        ASSERT_EQ(set->outlineCount, 1);
        const FreeformSectionConstants c = computeOutlineProperties(set);
        EXPECT_NEAR(c.area, 0.08, 1e-12);
        EXPECT_NEAR(c.centroid[0], 0.2, 1e-12);
        EXPECT_NEAR(c.centroid[1], 0.325, 1e-12);
        EXPECT_NEAR(c.inertiaZ, Iz, 1e-12 * Iz);
        EXPECT_NEAR(c.inertiaY, Iy, 1e-12 * Iy);
    };
    expectTee("opened by the program");
    // The File menu opened from the bar as the result menus are, the entry chosen by its text.
    auto chooseInFileMenu = [](const char* item) {
        MenuRef file = getMenuEntrySubmenu(getWindowMenu(mainFrameWindow), 0);
        if (!file || !openMenuBarEntry(mainFrameWindow, 0)) return false;
        pumpFor(150);
        for (int32_t k = 0; k < getMenuEntryCount(file); ++k) {
            char text[64] = "";
            getMenuEntryText(file, k, text, sizeof text);
            std::string shown(text);
            shown.erase(std::remove(shown.begin(), shown.end(), '&'), shown.end());
            if (shown == item) return chooseMenuEntry(file, k);
        }
        closeOpenMenus();
        return false;
    };
    const std::string saved = testSettingsFolder() + "/freeform-tee.mtr";
    {
        FileDialogTyping typing(saved);
        ASSERT_TRUE(chooseInFileMenu("Save As..."));
        pumpProgramUntil([] { return false; }, 300);
        EXPECT_TRUE(typing.typed());
    }
    ASSERT_TRUE(std::filesystem::exists(saved));
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(chooseInFileMenu("Close"));
        pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
    }
    ASSERT_EQ(currentViewWindow, nullptr);
    {
        FileDialogTyping typing(saved);
        ASSERT_TRUE(chooseInFileMenu("Open..."));
        EXPECT_TRUE(pumpProgramUntil([] { return std::string(currentModelName) == "freeform-tee.mtr"; }, 10000));
        EXPECT_TRUE(typing.typed());
    }
    pumpFor(100);
    expectTee("saved and opened from the File menu");
    showPanelAtMidSpan(nullptr);
    if (HasFatalFailure()) return;
    saveWindowImage(frameSectionPanel, testArtifactPath("frame-section-panel-freeform-reopened.png").c_str());
    Picture picture = windowPicture(canvas);
    const int16_t n = ContourSettings.bandCount;
    std::vector<ColorRef> shaded;
    for (int16_t b = 0; b < n; ++b) shaded.push_back(sectionBandColour(b, n));
    double count = 0;
    for (int32_t y = 0; y < area.bottom; ++y)
        for (int32_t x = 0; x < area.right; ++x)
            if (std::find(shaded.begin(), shaded.end(), picture.at(x, y)) != shaded.end()) count += 1;
    const double k = frameSectionScale;
    EXPECT_NEAR(frameSectionScale * 0.5, 0.9 * std::min(area.right, area.bottom), 1e-9) << "0.5 high, 0.4 wide";
    EXPECT_NEAR(count / (k * k), 0.08, 1.8 / k) << "a rim of half a pixel all round";
    sendMessage(frameSectionPanel, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return frameSectionPanel == nullptr; }, 5000));
}

// With tool panels inside the main window (the Screen preference) a panel is placed 50
// pixels above the view's top; it is kept wholly on the screen's available area.
TEST_F(FrameSectionPanelView, InsideTheMainWindowThePanelStaysWhollyOnTheScreen) {
    openAtMidSpan([] { screenPreferences.modelessDialogPosition = 1; });
    PixelRect panel, available;
    getWindowRect(frameSectionPanel, &panel);
    getDisplayWorkArea(&available);
    saveScreenshot(mainFrameWindow, "frame-section-panel-inside");
    EXPECT_GE(panel.top, available.top);
    EXPECT_GE(panel.left, available.left);
    EXPECT_LE(panel.bottom, available.bottom);
    EXPECT_LE(panel.right, available.right);
    PixelRect view;
    getClientRectOnScreen(currentViewWindow, &view);
    EXPECT_LE(panel.right, view.right) << "still at the view's right";
    sendMessage(frameSectionPanel, msgClose, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return frameSectionPanel == nullptr; }, 5000));
}

// The same dialog over a continuum model: the anti-aliasing box is disabled and a click
// on it changes nothing; shading the members there leaves the rendering as it was.
class ContinuumMemberRendering : public ViewFixture {
protected:
    const char* startedModel() const override { return "drawing.mtr"; }
};

TEST_F(ContinuumMemberRendering, TheAntiAliasingBoxIsDisabledAndTheRenderingStays) {
    ASSERT_FALSE(isLineElementModel());
    static bool opened, enabled;
    opened = false, enabled = true;
    const int16_t style = renderStyle;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 612) return;
        opened = true;
        enabled = isWindowEnabled(getDialogItem(dialog, 4));
        clickDialogButton(getDialogItem(dialog, 4));
        clickDialogButton(getDialogItem(dialog, 2));
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    MenuRef render = menuHandles.render;
    ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, findSubmenuPosition(getWindowMenu(mainFrameWindow), render)));
    pumpFor(150);
    ASSERT_TRUE(chooseMenuEntry(render, renderTrussFrameItem - 1));
    ASSERT_TRUE(pumpUntil([] { return opened && DisplayFlags[flagFrameMembersShaded] != 0; }, 5000));
    pumpFor(50);
    setModalDialogObserver(nullptr);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(renderOversampling, 1);
    EXPECT_EQ(renderStyle, style);
    DisplayFlags[flagFrameMembersShaded] = 0;
}

// "Range Scale Based On Visible Parts" on the cantilever made of two members: with the tip
// member hidden the range is the root member's, -P L to -P L / 2, and its half of the span
// takes all ten bands; off, the range stays -P L to 0 with the tip hidden. A hidden member
// is not drawn.
TEST_F(MemberColourField, TheRangeOfTheVisibleMembersFollowsTheHiddenOnes) {
    openMember(elementFrame2d, true, 2);
    answer().component = "Bending Moment";
    answer().clicks = {29, 34};
    chooseContour(614, 11);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(ContourSettings.rangeOnVisibleParts, 1);
    EXPECT_NEAR(memberComponentRangeMin, -P * L, 1e-9 * P * L);
    EXPECT_NEAR(memberComponentRangeMax, 0.0, 1e-9 * P * L);

    // The tip member picked for hiding, as the curve tool and Enable Hiding leave it.
    static Curve* tip;
    tip = nullptr;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        const Element* e = curve->lineElements[0];
        if (std::min(e->nodes[0]->coordinates[0], e->nodes[e->nodeCount - 1]->coordinates[0]) > L / 4) tip = curve;
    }
    ASSERT_NE(tip, nullptr);
    tip->hideable = 1;
    tip->selected = 1;
    // View > Hide Objects > Selected Objects.
    MenuRef bar = getWindowMenu(mainFrameWindow), hide = getBoundSubmenu(menuHideObjects);
    const int32_t view = 2;
    char text[64] = "";
    getMenuEntryText(bar, view, text, sizeof text);
    ASSERT_STREQ(text, "&View");
    ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, view));
    pumpFor(150);
    int32_t selectedObjects = -1;
    for (int32_t k = 0; k < getMenuEntryCount(hide); ++k) {
        getMenuEntryText(hide, k, text, sizeof text);
        if (std::strcmp(text, "Selected Objects") == 0) selectedObjects = k;
    }
    ASSERT_GE(selectedObjects, 0);
    ASSERT_TRUE(chooseMenuEntry(hide, selectedObjects));
    ASSERT_TRUE(pumpUntil([] { return !isCurveDisplayed(tip); }, 5000));

    const struct {
        bool visibleRange;
        double max;
        double span;   // the length over which the ten bands run from the root
        const char* shot;
    } cases[] = {{true, -P * L / 2, L / 2, "member-colour-field-visible-range"},
                 {false, 0.0, L, "member-colour-field-whole-range"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.visibleRange ? "visible parts" : "every member");
        if (!k.visibleRange) {
            // The box toggled off in the dialog again.
            answer().clicks = {34};
            chooseContour(614, 11);
            ASSERT_EQ(ContourSettings.rangeOnVisibleParts, 0);
        }
        static double expectedMax;
        expectedMax = k.max;
        ASSERT_TRUE(pumpUntil([] { return std::fabs(memberComponentRangeMax - expectedMax) < 1e-9 * P * L; }, 5000))
            << memberComponentRangeMax;
        EXPECT_NEAR(memberComponentRangeMin, -P * L, 1e-9 * P * L);
        pumpFor(100);
        std::string shot = saveScreenshot(mainFrameWindow, k.shot);
        Picture picture = Picture::of(ViewCanvas.dc);
        for (int b = 0; b < 10; ++b) {
            const double x = (b + 0.5) * k.span / 10;
            if (x < L / 2) expectBand(picture, x, 0.0, moment(x));
        }
        const double hidden[3] = {0.75 * L, 0.0, 0.0};
        int32_t w[2];
        projectPointToWindow(hidden, w);
        for (int16_t b = 0; b < 10; ++b) EXPECT_NE(picture.at(w[0], w[1]), bandColour(b, 10)) << shot;
    }
}

// "Set Contour Scale" in the dialog of the member sections: the scale dialog offers the
// moment's range, -P L to 0; its maximum typed as P L makes the ten levels run from -P L to
// P L, so that the members' half-fifths of the span take the five lower bands, and a redraw
// of the view keeps the scale.
TEST_F(MemberColourField, TheScaleSetInTheDialogBandsTheMembersAndAViewRedrawKeepsIt) {
    openMember(elementFrame2d, true);
    answer().component = "Bending Moment";
    answer().clicks = {29, 3};
    static char typed[32];
    std::snprintf(typed, sizeof typed, "%g", P * L);
    answer().fixedMax = typed;
    chooseContour(614, 11);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(answer().scaleRange.size(), 2u) << "the scale dialog opened";
    EXPECT_NEAR(answer().scaleRange[0], 0.0, 1e-9 * P * L);
    EXPECT_NEAR(answer().scaleRange[1], -P * L, 1e-9 * P * L);
    EXPECT_EQ(currentMemberComponent, componentBendingMoment);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "after O.K." : "after a redraw");
        if (pass == 1) {
            redrawGraphicView(-1, true, true);
            pumpFor(100);
        }
        for (int i = 0; i <= 10; ++i) EXPECT_NEAR(ContourLevels.levels[i], -P * L + i * P * L / 5, 1e-9 * P * L) << i;
        Picture picture = Picture::of(ViewCanvas.dc);
        for (int b = 0; b < 5; ++b) {
            const double x = (b + 0.5) * L / 5;
            expectBand(picture, x, 0.0, moment(x));
        }
    }
    saveScreenshot(mainFrameWindow, "member-colour-field-scale");
}

// The ContourOption file read back, case by case: what is restored always, what only with
// the last scale, and files that are refused and change nothing.
class ContourOptionFile : public testing::Test {
protected:
    void SetUp() override {
        keptSettings = ContourSettings;
        keptLevels = ContourLevels;
        keptKind = analysisSettings.activeAnalysisKind;
        std::snprintf(keptName, sizeof keptName, "%s", modelFileName);
        keptSection = memberSectionMode;
        keptChoice = memberComponentChoice;
        std::remove(contourOptionFilePath().c_str());
    }
    void TearDown() override {
        ContourSettings = keptSettings;
        ContourLevels = keptLevels;
        analysisSettings.activeAnalysisKind = keptKind;
        std::snprintf(modelFileName, sizeof modelFileName, "%s", keptName);
        memberSectionMode = keptSection;
        memberComponentChoice = keptChoice;
        std::remove(contourOptionFilePath().c_str());
    }
    // The saved state: 20 bands of a scale over -3 to 5 with alignment, item 4.
    static void saveState(const char* name) {
        std::snprintf(modelFileName, sizeof modelFileName, "%s", name);
        analysisSettings.activeAnalysisKind = elementPlaneStress;
        memberSectionMode = 0;
        ContourSettingsRecord& s = ContourSettings;
        s.bandCount = 20, s.colorScheme = 3, s.withShading = 0, s.rangeOnVisibleParts = 1, s.contourItem = 4;
        s.alignmentOn = 1, s.alignmentValue = 0.5, s.numberFormat = 7, s.waterDimPercent = 35.0;
        ContourLevels.valueMin = -3, ContourLevels.valueMax = 5;
        for (int i = 0; i <= 20; ++i) ContourLevels.levels[i] = -3 + 8.0 * i / 20;
        s.useLastScale = 1;
        saveContourOptions();
        EXPECT_EQ(s.useLastScale, 0) << "writing turns the last scale off";
    }
    // Everything else in memory before the read.
    static void changeState() {
        ContourSettingsRecord& s = ContourSettings;
        s.bandCount = 10, s.colorScheme = 0, s.withShading = 1, s.rangeOnVisibleParts = 0, s.contourItem = 1;
        s.alignmentOn = 0, s.alignmentValue = 0.0, s.numberFormat = 3, s.waterDimPercent = 60.0;
        s.lastScaleMax = s.lastScaleMin = 0.0;
    }
    static std::vector<uint8_t> fileBytes() {
        std::vector<uint8_t> bytes(8192);
        FILE* file = std::fopen(contourOptionFilePath().c_str(), "rb");
        if (!file) return {};
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
        return bytes;
    }
    static void writeBytes(const std::vector<uint8_t>& bytes) {
        FILE* file = std::fopen(contourOptionFilePath().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    static void setShort(std::vector<uint8_t>& bytes, size_t at, int16_t value) {
        bytes[at] = (uint8_t)value, bytes[at + 1] = (uint8_t)((uint16_t)value >> 8);
    }
    ContourSettingsRecord keptSettings;
    ContourLevelsRecord keptLevels;
    int16_t keptKind, keptChoice;
    char keptName[256];
    uint8_t keptSection;
};

TEST_F(ContourOptionFile, TheSameModelGetsItsScaleBackAndAnotherOnlyTheDisplayChoices) {
    const struct {
        const char* what;
        const char* savedName;
        const char* readName;
        int16_t readKind;
        uint8_t readSection;
        bool lastScale;
        const char* log;
    } cases[] = {
        {"same model", "beam.mtr", "beam.mtr", elementPlaneStress, 0, true, ""},
        {"untitled, read untitled", "", "", elementPlaneStress, 0, true, ""},
        {"another model, no log", "beam.mtr", "plate.mtr", elementPlaneStress, 0, false, ""},
        {"member sections now", "beam.mtr", "beam.mtr", elementPlaneStress, 1, false, ""},
        {"another subject", "beam.mtr", "beam.mtr", elementPlaneStrain, 0, false,
         "The contour subject does not match the contour subject of the last setting.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        saveState(c.savedName);
        if (!*c.savedName) {
            EXPECT_EQ(fileBytes()[6] | fileBytes()[7] << 8, 0) << "no name";
        }
        changeState();
        std::snprintf(modelFileName, sizeof modelFileName, "%s", c.readName);
        analysisSettings.activeAnalysisKind = c.readKind;
        memberSectionMode = c.readSection;
        ReportRecorder recorder;
        ASSERT_TRUE(loadContourOptions());
        EXPECT_EQ(recorder.logText(), c.log);
        const ContourSettingsRecord& s = ContourSettings;
        // Restored always.
        EXPECT_EQ(s.bandCount, 20);
        EXPECT_EQ(s.colorScheme, 3);
        EXPECT_EQ(s.withShading, 0);
        EXPECT_EQ(s.rangeOnVisibleParts, 1);
        EXPECT_EQ(s.waterDimPercent, 35.0);
        // With the last scale only.
        EXPECT_EQ(s.useLastScale, c.lastScale ? 1 : 0);
        EXPECT_EQ(s.contourItem, c.lastScale ? 4 : 1);
        EXPECT_EQ(s.alignmentOn, c.lastScale ? 1 : 0);
        EXPECT_EQ(s.alignmentValue, c.lastScale ? 0.5 : 0.0);
        EXPECT_EQ(s.numberFormat, c.lastScale ? 7 : 3);
        EXPECT_EQ(s.lastScaleMax, c.lastScale ? 5.0 : 0.0);
        EXPECT_EQ(s.lastScaleMin, c.lastScale ? -3.0 : 0.0);
        for (int i = 0; c.lastScale && i <= 20; ++i) EXPECT_EQ(s.lastScaleLevels[i], -3 + 8.0 * i / 20) << i;
    }
}

// The greenhouse variant keeps its own file, "KVContourOption", with the member filter as a
// 39th short after the fourth; it reads the display choices back but never the last scale.
TEST_F(ContourOptionFile, TheGreenhouseVariantWritesItsOwnFileAndTakesNoLastScale) {
    const ProductVariant keptVariant = productVariant;
    productVariant = variantGreenhouse;
    const std::string own = contourOptionFilePath();
    EXPECT_EQ(own.substr(own.size() - std::strlen("/KVContourOption")), "/KVContourOption");
    std::remove(own.c_str());
    saveState("house.mtr");
    std::vector<uint8_t> bytes = fileBytes();
    productVariant = keptVariant;
    std::remove(own.c_str());
    ASSERT_EQ(bytes.size(), 12 + 2 * 39 + 8 * 11 + std::strlen("house.mtr") + 8 * 21);
    EXPECT_EQ(bytes[8], 39);
    EXPECT_EQ(bytes[12 + 2 * 5], 20) << "the band count one place later";
    // Read back by the same variant: the choices, no scale.
    productVariant = variantGreenhouse;
    writeBytes(bytes);
    changeState();
    EXPECT_TRUE(loadContourOptions());
    EXPECT_EQ(ContourSettings.bandCount, 20);
    EXPECT_EQ(ContourSettings.colorScheme, 3);
    EXPECT_EQ(ContourSettings.useLastScale, 0);
    EXPECT_EQ(ContourSettings.alignmentOn, 0);
    std::remove(own.c_str());
    productVariant = keptVariant;
    // The other variant finds no file of its own.
    EXPECT_FALSE(loadContourOptions());
}

// A file of another signature or version is refused with its log line; one whose counts,
// band count or length do not agree is refused in silence; none changes the settings.
TEST_F(ContourOptionFile, AFileThatIsNotWholeOrOfAnotherVersionChangesNothing) {
    const size_t bandsAt = 12 + 2 * 4, itemAt = 12 + 2;
    const struct {
        const char* what;
        void (*edit)(std::vector<uint8_t>& bytes);
        const char* log;
    } cases[] = {
        {"version 2", [](std::vector<uint8_t>& b) { setShort(b, 4, 2); },
         "Contour file version does not match the version number of the last setting.\n"},
        {"another signature", [](std::vector<uint8_t>& b) { b[0] ^= 0xff; },
         "Contour option file signature does not match.\n"},
        {"cut short", [](std::vector<uint8_t>& b) { b.pop_back(); }, ""},
        {"a byte too many", [](std::vector<uint8_t>& b) { b.push_back(0); }, ""},
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, ""},
        {"37 shorts", [](std::vector<uint8_t>& b) { setShort(b, 8, 37); }, ""},
        {"12 doubles", [](std::vector<uint8_t>& b) { setShort(b, 10, 12); }, ""},
        {"a name of 300 bytes", [](std::vector<uint8_t>& b) { setShort(b, 6, 300); }, ""},
        {"a negative name length", [](std::vector<uint8_t>& b) { setShort(b, 6, -4); }, ""},
        {"7 bands", [](std::vector<uint8_t>& b) { setShort(b, 12 + 2 * 4, 7); }, ""},
        {"1000 bands", [](std::vector<uint8_t>& b) { setShort(b, 12 + 2 * 4, 1000); }, ""},
        {"colour scheme 40", [](std::vector<uint8_t>& b) { setShort(b, 12 + 2 * 6, 40); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        saveState("beam.mtr");
        std::vector<uint8_t> bytes = fileBytes();
        ASSERT_EQ(bytes.size(), 12 + 2 * 38 + 8 * 11 + std::strlen("beam.mtr") + 8 * 21);
        ASSERT_EQ(bytes[bandsAt], 20);
        ASSERT_EQ(bytes[itemAt], 4);
        c.edit(bytes);
        writeBytes(bytes);
        changeState();
        const ContourSettingsRecord before = ContourSettings;
        ReportRecorder recorder;
        EXPECT_FALSE(loadContourOptions());
        EXPECT_EQ(recorder.logText(), c.log);
        EXPECT_EQ(std::memcmp(&before, &ContourSettings, sizeof before), 0) << "the settings in memory stay";
    }
    // An item of 100 or more: the display choices without the scale, and the item's line.
    saveState("beam.mtr");
    std::vector<uint8_t> bytes = fileBytes();
    setShort(bytes, itemAt, 100);
    writeBytes(bytes);
    changeState();
    ReportRecorder recorder;
    EXPECT_TRUE(loadContourOptions());
    EXPECT_EQ(recorder.logText(), "The contour item does not match the contour item of the last setting.\n");
    EXPECT_EQ(ContourSettings.bandCount, 20);
    EXPECT_EQ(ContourSettings.useLastScale, 0);
    // No file at all.
    std::remove(contourOptionFilePath().c_str());
    EXPECT_FALSE(loadContourOptions());
}

}  // namespace
