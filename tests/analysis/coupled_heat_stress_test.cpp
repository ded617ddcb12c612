// The heat-stress coupled runs: the heat pass solves the temperatures with the field
// property sets, the structural pass loads the body by their rise over the reference
// temperature. An unrestrained body expands freely without stress, a bar held at both
// ends carries -E a dT, a heat pass that fails ends the run with its status; a transient
// run stores a structural step at every output step of the heat steps.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/coupled_drivers.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/elements/line_elements.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/constitutive/plastic_points.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/coupled_property_tables.h"
#include "attributes/windows/property_relation_editor.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/assignment_panels.h"
#include "model/buffered_file_stream.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "model/stage_run_table.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "results/result_windows.h"
#include "session/view_requests.h"
#include "shell/menu_ids.h"
#include "tests/analysis/field_models.h"
#include "tests/support/user_input.h"
#include "analysis/options/field_analysis_options.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/options/analysis_options.h"
#include "tests/analysis/options_dialog_script.h"
#include "tests/support/report_recorder.h"
#include "tests/support/running_frame.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cmath>
#include <string>
#include <tuple>

namespace {

constexpr double modulus = 2.0e5, poisson = 0.3, expansion = 1.2e-5, reference = 20.0, rise = 40.0;
// Conductivity over specific heat times unit weight: the diffusivity is the conductivity.
constexpr double conductivity = 1.0;
// The strip with its ends at T0 (x = 0) and T1 (x = L), held in x at x = 0 and in y at
// its corner: the heat pass gives T = T0 + (T1 - T0) x / L, and over the reference 0 the
// strip stretches freely, u(L) = alpha L (T0 + T1) / 2.
constexpr double T0 = 10.0, T1 = 50.0, stripLength = 2.0;

// The integral of erfc(s / a) for s from 0 to x.
double erfcIntegral(double x, double a) {
    return x * std::erfc(x / a) + a / std::sqrt(M_PI) * (1.0 - std::exp(-x * x / (a * a)));
}

class CoupledHeatStress : public FieldModel {
protected:
    void TearDown() override {
        coupledRun = 0;
        referenceTemperature = 0.0;
        FieldModel::TearDown();
    }
    // A strip (2 x 0.5 of 4 x 1 quadrilaterals unless told) with both sets, its ends (or
    // its end x = 0) held at the temperature; the nodes row by row.
    Grid strip(double endTemperature, int cells = 4, double length = 2.0, double height = 0.5, bool bothEnds = true) {
        analysisSettings.structuralKind = elementPlaneStress;
        analysisSettings.fieldKind = elementPlaneHeat;
        analysisSettings.coupledPass = structuralPass;
        resolveAnalysisKind();
        PropertySet* steel = material(elementPlaneStress, modulus, poisson, 0.5);
        steel->parameters.thermalExpansion[0] = steel->parameters.thermalExpansion[1] = expansion;
        PropertySet* heat = createSecondFieldPropertySet(elementPlaneHeat, 1);
        heat->choiceFlag = 1;
        for (int v = 0; v < 2; ++v) {
            heat->parameters.conductivityX[v] = heat->parameters.conductivityY[v] = conductivity;
            heat->parameters.specificHeat[v] = heat->parameters.unitWeight[v] = 1.0;
        }
        Grid g = grid(steel, cells, 1, 0.0, length, 0.0, height);
        for (Element* e : g.elements) e->secondFieldPropertySet = heat;
        FieldConditionSet* held = appendFieldConditionSet(0, heatTemperature, endTemperature);
        edgeWith(g.side(3), held);
        if (bothEnds) edgeWith(g.side(1), held);
        referenceTemperature = reference;
        coupledRun = 1;
        return g;
    }
    Grid twoTemperatureStrip() {
        Grid g = strip(T0, 4, stripLength, 0.5, false);
        edgeWith(g.side(1), appendFieldConditionSet(0, heatTemperature, T1));
        referenceTemperature = 0.0;
        BoundarySet* heldInX = support(1);
        for (Node* n : g.side(3)) n->boundarySet = heldInX;
        g.node(0, 0)->boundarySet = support(3);
        return g;
    }
    // The strip held along its length at both ends: it carries -E a dT.
    Grid heldBar() {
        Grid g = strip(reference + rise);
        BoundarySet* ends = support(1);
        for (Node* n : g.side(3)) n->boundarySet = ends;
        for (Node* n : g.side(1)) n->boundarySet = ends;
        g.node(0, 0)->boundarySet = support(3);
        return g;
    }
    // Relations of the steel: modulus factor 1 at 0 to 0.5 at a rise of 100 (0.8 at the
    // rise of 40), expansion factor 1 to 2 (1.4 at 40).
    static constexpr double modulusFactor = 0.8, expansionFactor = 1.4;
    static void giveRelations(PropertySet* steel) {
        steel->relationKind = 1;
        steel->relationCount = 2;
        for (int layer = 0; layer < 2; ++layer) {
            PropertyRelation& r = steel->relationCurves[layer];
            r.pointCount = 2;
            r.points[0][0] = 0.0, r.points[0][1] = 1.0;
            r.points[1][0] = 100.0, r.points[1][1] = layer == 0 ? 0.5 : 2.0;
        }
    }
public:
    // The stored values of a node in the current session, for the free helpers below.
    static std::vector<double> storedValues(int32_t group, const Node* node, int count) {
        return nodeValues(group, node, count);
    }

protected:
    static void expectHeldBarStress() {
        std::vector<double> sx = component(resultStresses, 0);
        ASSERT_FALSE(sx.empty());
        for (double s : sx) EXPECT_NEAR(s, -modulus * expansion * rise, 1e-6 * modulus * expansion * rise);
    }
};

TEST_F(CoupledHeatStress, UnrestrainedBodyExpandsWithoutStress) {
    Grid g = strip(reference + rise);
    g.node(0, 0)->boundarySet = support(3);
    g.node(0, 2)->boundarySet = support(1);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSetup.coupledSolutionState, statusSolved);
    for (Node* n : g.at) {
        if (!n) continue;
        std::vector<double> u = nodeValues(resultNodalValues, n, 2);
        for (int d = 0; d < 2; ++d) EXPECT_NEAR(u[d], expansion * rise * n->coordinates[d], 1e-9 * expansion * rise);
    }
    for (int k = 0; k < 3; ++k)
        for (double s : component(resultStresses, k)) EXPECT_NEAR(s, 0.0, 1e-6 * modulus * expansion * rise);
}

TEST_F(CoupledHeatStress, BarHeldAtBothEndsCarriesMinusEAlphaDeltaT) {
    Grid g = strip(reference + rise);
    BoundarySet* ends = support(1);
    for (Node* n : g.side(3)) n->boundarySet = ends;
    for (Node* n : g.side(1)) n->boundarySet = ends;
    g.node(0, 0)->boundarySet = support(3);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<double> sx = component(resultStresses, 0);
    ASSERT_FALSE(sx.empty());
    for (double s : sx) EXPECT_NEAR(s, -modulus * expansion * rise, 1e-6 * modulus * expansion * rise);
    // The run leaves the structural pass and its sets in place.
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStress);
    EXPECT_EQ(g.elements[0]->propertySet->elementType, elementPlaneStress);
}

// A square plate of shells (2 x 2, t = 0.1) in a 3-D model whose plane heat sets take
// the rise from its outline (held there, or by convection from air at the rise along
// it, when free): left free in its plane it stretches by a dT without stress,
// u = a dT x, v = a dT y; held at its edges along their normals it carries the biaxial
// -E a dT / (1 - nu) with no shear. Rotations and the deflection are held throughout.
TEST_F(CoupledHeatStress, AShellPlateExpandsFreelyOrCarriesTheBiaxialStressWhenHeld) {
    const double a = 2.0, biaxial = -modulus * expansion * rise / (1.0 - poisson);
    constexpr int cells = 2, outOfPlane = 4 | 8 | 16 | 32;
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "free");
        clearModelTables();
        clearFieldConditionTables();
        analysisSettings.structuralKind = elementShell;
        analysisSettings.fieldKind = elementVolumeHeat;
        analysisSettings.coupledPass = structuralPass;
        resolveAnalysisKind();
        PropertySet* steel = material(elementShell, modulus, poisson, 0.1);
        steel->parameters.thermalExpansion[0] = steel->parameters.thermalExpansion[1] = expansion;
        PropertySet* heat = createSecondFieldPropertySet(elementPlaneHeat, 1);
        heat->choiceFlag = 1;
        for (int v = 0; v < 2; ++v) {
            heat->parameters.conductivityX[v] = heat->parameters.conductivityY[v] = conductivity;
            heat->parameters.conductivityZ[v] = conductivity;
            heat->parameters.specificHeat[v] = heat->parameters.unitWeight[v] = 1.0;
            heat->parameters.thickness[v] = 0.1;
        }
        std::vector<Node*> grid;
        for (int j = 0; j <= cells; ++j)
            for (int i = 0; i <= cells; ++i) grid.push_back(node(a * i / cells, a * j / cells, 0.0));
        auto at = [&](int i, int j) { return grid[(size_t)j * (cells + 1) + i]; };
        std::vector<Element*> shells;
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                shells.push_back(elementOf({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, steel, 2));
                shells.back()->secondFieldPropertySet = heat;
            }
        surfaceOf(shells);
        std::vector<Node*> outline;
        for (int i = 0; i < cells; ++i) outline.push_back(at(i, 0));
        for (int j = 0; j < cells; ++j) outline.push_back(at(cells, j));
        for (int i = cells; i > 0; --i) outline.push_back(at(i, cells));
        for (int j = cells; j >= 0; --j) outline.push_back(at(0, j));
        // The free plate's outline gives heat to air at the rise instead: the same uniform rise.
        edgeWith(outline, held ? appendFieldConditionSet(0, heatTemperature, reference + rise)
                               : appendFieldConditionSet(0, heatConvection, 5.0, reference + rise));
        for (int j = 0; j <= cells; ++j)
            for (int i = 0; i <= cells; ++i) {
                int mask = outOfPlane;
                if (held) {
                    if (i == 0 || i == cells) mask |= 1;
                    if (j == 0 || j == cells) mask |= 2;
                } else {
                    if (i == 0 && j == 0) mask |= 1 | 2;
                    if (i == cells && j == 0) mask |= 2;
                }
                at(i, j)->boundarySet = support(mask);
            }
        referenceTemperature = reference;
        coupledRun = 1;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(analysisSetup.coupledSolutionState, statusSolved);
        for (Node* n : grid) {
            std::vector<double> u = nodeValues(resultNodalValues, n, 3);
            for (int d = 0; d < 2; ++d)
                EXPECT_NEAR(u[d], held ? 0.0 : expansion * rise * n->coordinates[d], 1e-9 * expansion * rise);
            EXPECT_NEAR(u[2], 0.0, 1e-12);
        }
        std::vector<double> sx = component(resultStresses, 0), sy = component(resultStresses, 1),
                            txy = component(resultStresses, 2);
        ASSERT_FALSE(sx.empty());
        const double tolerance = 1e-6 * modulus * expansion * rise;
        for (size_t k = 0; k < sx.size(); ++k) {
            EXPECT_NEAR(sx[k], held ? biaxial : 0.0, tolerance) << k;
            EXPECT_NEAR(sy[k], held ? biaxial : 0.0, tolerance) << k;
            EXPECT_NEAR(txy[k], 0.0, tolerance) << k;
        }
    }
}

// A von Mises steel in load increments: the points take the free expansion of each
// increment's share of the rise from their strain. The free strip still expands without
// stress; the held bar carries -E a dT while that stays below the yield stress, and the
// yield stress once the rise asks more (E a dT = 96).
TEST_F(CoupledHeatStress, PlasticSteelHeldAtBothEndsCarriesItsYieldStressPastYield) {
    struct Case {
        const char* name;
        bool held;
        double yield, stress;
    } cases[] = {
        {"free strip", false, 60.0, 0.0},
        {"held bar below yield", true, 200.0, -modulus * expansion * rise},
        {"held bar past yield", true, 60.0, -60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Grid g = c.held ? heldBar() : strip(reference + rise);
        if (!c.held) {
            g.node(0, 0)->boundarySet = support(3);
            g.node(0, 2)->boundarySet = support(1);
        }
        makeSkeletonVonMises(g, c.yield);
        analysisSettings.stiffnessUpdate = stiffnessEachIteration;
        // Converged to the 1e-6 checked: the default 0.1 % leaves the yielded points that
        // much off their yield stress.
        analysisSettings.convergenceTolerance = 1e-5;
        analysisSettings.loadIncrementCount = 8;
        setUniformLoadSteps(8);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(analysisSetup.coupledSolutionState, statusSolved);
        EXPECT_EQ(incrementFailed, 0);
        EXPECT_GT(resultArea.resultStepCatalogue[nonlinearStepList].count, 0) << "solved in increments";
        std::vector<double> sx = component(resultStresses, 0), sy = component(resultStresses, 1);
        ASSERT_FALSE(sx.empty());
        const double scale = modulus * expansion * rise;
        for (double s : sx) EXPECT_NEAR(s, c.stress, 1e-6 * scale);
        for (double s : sy) EXPECT_NEAR(s, 0.0, 1e-6 * scale);
        for (Node* n : g.at) {
            if (!n || c.held) continue;
            EXPECT_NEAR(nodeValues(resultNodalValues, n, 2)[0], expansion * rise * n->coordinates[0], 1e-9);
        }
    }
    analysisSettings.materialNonlinear = 0;
}

// A steel whose modulus and expansion follow the temperature is a nonlinear-elastic law:
// the elasto-plastic road does not take it, and the run is refused rather than solved
// without the relations.
TEST_F(CoupledHeatStress, PlasticSteelFollowingTheTemperatureIsRefused) {
    Grid g = heldBar();
    makeSkeletonVonMises(g, 60.0);
    PropertySet* steel = g.elements[0]->propertySet;
    giveRelations(steel);
    steel->drainageFlag = 1;
    analysisSettings.heatNonlinear = 1;
    ReportRecorder recorder;
    solve();
    analysisSettings.heatNonlinear = 0;
    analysisSettings.materialNonlinear = 0;
    EXPECT_NE(analysisSetup.solutionState, statusSolved);
    std::vector<std::string> notices = recorder.notices();
    EXPECT_NE(std::find(notices.begin(), notices.end(), "This analysis is not available in this version of the program yet."),
              notices.end());
}

// The held plastic bar in time, from the reference temperature, its ends at the rise from
// time 0 (times 0, 0.1, 1.1, 11.1): free of stress at the start, at the yield stress once
// the rise has spread through it (within 0.2 %: the last step's temperatures are uniform
// to about 0.1 % of the rise), every output step solved in the increments.
TEST_F(CoupledHeatStress, PlasticSteelHeldAtBothEndsReachesItsYieldStressInTime) {
    Grid g = heldBar();
    analysisSettings.transient = 1;
    g.mesh->fieldSetB = appendFieldConditionSet(1, heatTemperature, reference);
    initialTimeStep = 0.01;
    timeIncrementFactor = 10.0;
    timeStepCount = 4;
    makeSkeletonVonMises(g, 60.0);
    analysisSettings.stiffnessUpdate = stiffnessEachIteration;
    // Converged to within the 0.2 % checked: the default 1 % may stop an increment with
    // its yielded points that much off their yield stress.
    analysisSettings.convergenceTolerance = 0.1;
    analysisSettings.loadIncrementCount = 8;
    setUniformLoadSteps(8);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSetup.coupledSolutionState, statusSolved);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, 4);
    EXPECT_NEAR(list.stepValues[3], 11.1, 1e-12);
    ASSERT_TRUE(selectTransientStep(0));
    for (double s : component(resultStresses, 0)) EXPECT_NEAR(s, 0.0, 1e-9);
    ASSERT_TRUE(selectTransientStep(3));
    for (double s : component(resultStresses, 0)) EXPECT_NEAR(s, -60.0, 2e-3 * 60.0);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStress);
    analysisSettings.materialNonlinear = 0;
}

// A steel set whose "Thermal nonlinearity" is on, in a run whose heat part is nonlinear,
// takes its modulus and expansion by its relations at the rise: the free strip expands
// by a(40) alpha dT x without stress, the held bar carries -E f(40) alpha a(40) dT, and
// the strip held at x = 0 and pulled by p per length (stress p / t, t = 0.5) at x = L
// stretches by p L / (t E f) + alpha a dT L.
// With either switch off both factors are 1.
TEST_F(CoupledHeatStress, ASetFollowingTheTemperatureTakesItsModulusAndExpansionAtTheRise) {
    struct Case {
        const char* name;
        uint8_t setSwitch, heatNonlinear;
        double f, a;
    } cases[] = {
        {"both on", 1, 1, modulusFactor, expansionFactor},
        {"set switch off", 0, 1, 1.0, 1.0},
        {"linear heat part", 1, 0, 1.0, 1.0},
    };
    enum Layout { freeStrip, heldStrip, pulledStrip };
    const double p = 50.0, length = 2.0, thickness = 0.5, sigma = p / thickness;
    for (const Case& c : cases) {
        for (Layout layout : {freeStrip, heldStrip, pulledStrip}) {
            SCOPED_TRACE(std::string(c.name) + ", layout " + std::to_string((int)layout));
            TearDown();
            SetUp();
            Grid g = layout == heldStrip ? heldBar() : strip(reference + rise);
            if (layout == freeStrip) {
                g.node(0, 0)->boundarySet = support(3);
                g.node(0, 2)->boundarySet = support(1);
            } else if (layout == pulledStrip) {
                for (Node* n : g.side(3)) n->boundarySet = support(1);
                g.node(0, 0)->boundarySet = support(3);
                load(loadUniform, loadDirectionX, p, loadObjectCurves, {edge(g.side(1))});
            }
            PropertySet* steel = g.elements[0]->propertySet;
            giveRelations(steel);
            steel->drainageFlag = c.setSwitch;
            analysisSettings.heatNonlinear = c.heatNonlinear;
            solve();
            analysisSettings.heatNonlinear = 0;
            ASSERT_EQ(analysisSetup.solutionState, statusSolved);
            const double free = expansion * c.a * rise;
            if (layout == heldStrip) {
                for (double sx : component(resultStresses, 0))
                    EXPECT_NEAR(sx, -modulus * c.f * free, 1e-6 * modulus * free);
            } else if (layout == pulledStrip) {
                const double stretch = sigma * length / (modulus * c.f) + free * length;
                for (Node* n : g.side(1)) EXPECT_NEAR(nodeValues(resultNodalValues, n, 2)[0], stretch, 1e-9 * stretch);
                for (double sx : component(resultStresses, 0)) EXPECT_NEAR(sx, sigma, 1e-6 * sigma);
            } else {
                for (Node* n : g.at) {
                    if (!n) continue;
                    std::vector<double> u = nodeValues(resultNodalValues, n, 2);
                    for (int d = 0; d < 2; ++d) EXPECT_NEAR(u[d], free * n->coordinates[d], 1e-9 * free);
                }
                for (int k = 0; k < 3; ++k)
                    for (double s : component(resultStresses, k)) EXPECT_NEAR(s, 0.0, 1e-6 * modulus * free);
            }
        }
    }
}

// The free strip (E t h = 5e4 along x) between two truss bars on its edges (E A = 2000
// each) that expand twice as much: the heat pass heats the bars too, and the composite
// stretches by e = (5e4 f a alpha + 2 x 2000 x 2 alpha) dT / (5e4 f + 2 x 2000), each bar
// held by N = E A (e - 2 alpha dT). With "Thermal nonlinearity" the strip takes f and a at
// the rise; trusses have no temperature-dependent values, so the bars keep theirs even
// with relations and the switch set.
TEST_F(CoupledHeatStress, TrussBarsOnTheStripAreHeatedByTheHeatPassAndKeepTheirValues) {
    const double barStiffness = 2000.0, stripStiffness = modulus * 0.5 * 0.5, length = 2.0, freeStrain = expansion * rise;
    struct Case {
        const char* name;
        uint8_t follow;
        double f, a;
    } cases[] = {{"linear", 0, 1.0, 1.0}, {"strip following the temperature", 1, modulusFactor, expansionFactor}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Grid g = strip(reference + rise);
        g.node(0, 0)->boundarySet = support(3);
        g.node(0, 2)->boundarySet = support(1);
        PropertySet* steel = g.elements[0]->propertySet;
        PropertySet* bar = material(elementTruss2d, modulus, poisson);
        bar->parameters.sectionArea[0] = barStiffness / modulus;
        bar->parameters.thermalExpansion[0] = 2 * expansion;
        // The bars conduct heat too in the heat pass.
        PropertySet* barHeat = createSecondFieldPropertySet(elementLineHeat, 1);
        barHeat->choiceFlag = 1;
        for (int v = 0; v < 2; ++v) {
            barHeat->parameters.conductivityX[v] = conductivity;
            barHeat->parameters.sectionArea[v] = barHeat->parameters.thickness[v] = 1.0;
        }
        std::vector<Element*> bars;
        for (int side : {0, 2}) {
            Curve* curve = edge(g.side(side));
            for (int16_t k = 0; k < curve->lineElementCount; ++k) {
                curve->lineElements[k]->propertySet = bar;
                curve->lineElements[k]->secondFieldPropertySet = barHeat;
                bars.push_back(curve->lineElements[k]);
            }
        }
        for (PropertySet* set : {steel, bar}) {
            giveRelations(set);
            set->drainageFlag = c.follow;
        }
        analysisSettings.heatNonlinear = c.follow;
        ReportRecorder reports;
        solve();
        analysisSettings.heatNonlinear = 0;
        for (const std::string& text : reports.notices()) ADD_FAILURE() << text;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const double strain = (stripStiffness * c.f * c.a * freeStrain + 2 * barStiffness * 2 * freeStrain) /
                              (stripStiffness * c.f + 2 * barStiffness);
        const double force = barStiffness * (strain - 2 * freeStrain);
        for (Node* n : g.side(1))
            EXPECT_NEAR(nodeValues(resultNodalValues, n, 2)[0], strain * length, 1e-9 * strain * length);
        for (const Element* e : bars) EXPECT_NEAR(memberEndForcesOf(e->lineElementNumber)[6], force, 1e-9 * std::fabs(force));
    }
}

// From the heat session, where the main table holds the heat sets, the heat pass still
// solves with them and the structural pass with the steel; the run ends in the
// structural session, whose results it stores.
TEST_F(CoupledHeatStress, HeldBarSolvedFromTheHeatSession) {
    Grid g = strip(reference + rise);
    BoundarySet* ends = support(1);
    for (Node* n : g.side(3)) n->boundarySet = ends;
    for (Node* n : g.side(1)) n->boundarySet = ends;
    g.node(0, 0)->boundarySet = support(3);
    PropertySet* steel = g.elements[0]->propertySet;
    // The heat session as Project Setup and the property window leave it: the heat sets
    // in the main table.
    swapCoupledPropertyTables();
    analysisSettings.coupledPass = fieldPass;
    resolveAnalysisKind();
    ASSERT_EQ(g.elements[0]->propertySet->elementType, elementPlaneHeat);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSetup.coupledSolutionState, statusSolved);
    std::vector<double> sx = component(resultStresses, 0);
    ASSERT_FALSE(sx.empty());
    for (double s : sx) EXPECT_NEAR(s, -modulus * expansion * rise, 1e-6 * modulus * expansion * rise);
    EXPECT_EQ(analysisSettings.coupledPass, structuralPass);
    EXPECT_EQ(g.elements[0]->propertySet, steel);
}

// Saved in the heat session and opened again, the model comes back in that session with
// each part's sets in their place, and solves the held bar to the same closed form.
TEST_F(CoupledHeatStress, ModelSavedInTheHeatSessionReopensInIt) {
    Grid g = strip(reference + rise);
    BoundarySet* ends = support(1);
    for (Node* n : g.side(3)) n->boundarySet = ends;
    for (Node* n : g.side(1)) n->boundarySet = ends;
    g.node(0, 0)->boundarySet = support(3);
    ASSERT_TRUE(switchSession(fieldPass));
    saveModel();
    ASSERT_TRUE(openModelFile(path().c_str()));
    EXPECT_EQ(analysisSettings.coupled, 1);
    EXPECT_EQ(analysisSettings.coupledPass, fieldPass);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneHeat);
    ASSERT_EQ(attributeSetTables.propertySetCount, 1);
    ASSERT_EQ(attributeSetTables.secondFieldPropertySetCount, 1);
    EXPECT_EQ(attributeSetTables.propertySetTable[0]->elementType, elementPlaneHeat);
    EXPECT_EQ(attributeSetTables.secondFieldPropertySetTable[0]->elementType, elementPlaneStress);
    EXPECT_EQ(attributeSetTables.secondFieldPropertySetTable[0]->parameters.thermalExpansion[0], expansion);
    referenceTemperature = reference;
    coupledRun = 1;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<double> sx = component(resultStresses, 0);
    ASSERT_FALSE(sx.empty());
    for (double s : sx) EXPECT_NEAR(s, -modulus * expansion * rise, 1e-6 * modulus * expansion * rise);
}

// A session switch exchanges the two parts wholesale: sets, links, kind and states;
// the current session or a model of one part changes nothing.
TEST_F(CoupledHeatStress, SwitchSessionExchangesTheTwoParts) {
    Grid g = strip(reference + rise);
    Element* e = g.elements[0];
    PropertySet* steel = e->propertySet;
    PropertySet* heat = e->secondFieldPropertySet;
    analysisSetup.solutionState = statusSolved;
    analysisSetup.coupledSolutionState = 1;
    EXPECT_FALSE(switchSession(structuralPass));
    EXPECT_EQ(e->propertySet, steel);

    ASSERT_TRUE(switchSession(fieldPass));
    EXPECT_EQ(analysisSettings.coupledPass, fieldPass);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneHeat);
    EXPECT_EQ(e->propertySet, heat);
    EXPECT_EQ(e->secondFieldPropertySet, steel);
    EXPECT_EQ(attributeSetTables.propertySetTable[0], heat);
    EXPECT_EQ(attributeSetTables.secondFieldPropertySetTable[0], steel);
    EXPECT_EQ(analysisSetup.solutionState, 1);
    EXPECT_EQ(analysisSetup.coupledSolutionState, statusSolved);

    ASSERT_TRUE(switchSession(structuralPass));
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStress);
    EXPECT_EQ(e->propertySet, steel);
    EXPECT_EQ(analysisSetup.solutionState, statusSolved);

    analysisSettings.fieldKind = kindNone;
    resolveAnalysisKind();
    EXPECT_FALSE(switchSession(fieldPass));
    EXPECT_EQ(e->propertySet, steel);
}


// Every node's temperature and displacements as the current session's stored results give them.
std::vector<double> storedNodeValues(int32_t group, int count) {
    std::vector<double> all;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        std::vector<double> v = CoupledHeatStress::storedValues(group, modelTables.nodeTable[i], count);
        all.insert(all.end(), v.begin(), v.end());
    }
    return all;
}

void expectLinearTemperatures() {
    ASSERT_TRUE(isSolutionAvailable());
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        std::vector<double> t = CoupledHeatStress::storedValues(resultFieldValues, n, 1);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_NEAR(t[0], T0 + (T1 - T0) * n->coordinates[0] / stripLength, 1e-9 * T1) << i;
    }
}

void expectFreeStretch() {
    ASSERT_TRUE(isSolutionAvailable());
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        if (std::fabs(n->coordinates[0] - stripLength) > 1e-12 || std::fabs(n->coordinates[1]) > 1e-12) continue;
        std::vector<double> u = CoupledHeatStress::storedValues(resultNodalValues, n, 2);
        EXPECT_NEAR(u[0], expansion * stripLength * (T0 + T1) / 2, 1e-6 * expansion * stripLength * T1);
    }
}


// A steady joint run stores both parts, each session reading its own area: the heat
// session its temperatures, the structural one its displacements. Saved in either session
// and opened again, each session shows the same values from the file, in either order of
// switching.
TEST_F(CoupledHeatStress, ASteadyRunStoresBothPartsAndTheFileKeepsThem) {
    twoTemperatureStrip();
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(analysisSetup.coupledSolutionState, statusSolved);
    EXPECT_GT(resultArea.fieldStepStructuralOffset, 0);
    expectFreeStretch();
    const std::vector<double> displacements = storedNodeValues(resultNodalValues, 2);
    {
        ReportRecorder recorder;
        ASSERT_TRUE(switchSession(fieldPass));
        EXPECT_TRUE(recorder.notices().empty());
    }
    expectLinearTemperatures();
    const std::vector<double> temperatures = storedNodeValues(resultFieldValues, 1);

    for (int16_t savedIn : {fieldPass, structuralPass}) {
        SCOPED_TRACE(savedIn);
        if (analysisSettings.coupledPass != savedIn) ASSERT_TRUE(switchSession(savedIn));
        saveModel();
        ASSERT_TRUE(openModelFile(path().c_str()));
        EXPECT_EQ(analysisSettings.coupledPass, savedIn);
        EXPECT_TRUE(isSolutionAvailable());
        EXPECT_TRUE(isCoupledFieldSolved() || savedIn == fieldPass);
        for (int turn = 0; turn < 3; ++turn) {
            if (analysisSettings.coupledPass == fieldPass) {
                EXPECT_EQ(storedNodeValues(resultFieldValues, 1), temperatures) << turn;
            } else {
                EXPECT_EQ(storedNodeValues(resultNodalValues, 2), displacements) << turn;
            }
            ASSERT_TRUE(switchSession(analysisSettings.coupledPass == fieldPass ? structuralPass : fieldPass));
        }
    }
}

// The saved model open, its file copied with the field area's word 28 pointing outside
// the file or at bytes that hold no result header: each copy is refused with the reader's
// notice, the open model and the copy unchanged.
void expectStructuralPointersIntoNothingRefused(const std::string& saved, const std::string& folder) {
    const int64_t areaStart = modelFileState.modelSectionDirectory[modelFileState.sectionEndSlot];
    const int64_t second = resultArea.fieldStepStructuralOffset;
    ASSERT_GT(second, areaStart);
    const int32_t nodes = modelTables.nodeCount;
    const std::vector<double> displacements = storedNodeValues(resultNodalValues, 2);
    std::string bytes;
    {
        std::ifstream in(saved, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (int32_t pointer : {(int32_t)bytes.size() + 400, (int32_t)areaStart + 400, (int32_t)areaStart - 8}) {
        SCOPED_TRACE(pointer);
        std::string damaged = bytes;
        int32_t word = pointer;
        if (modelFileState.modelFileByteSwap) word = (int32_t)__builtin_bswap32((uint32_t)word);
        std::memcpy(&damaged[(size_t)areaStart + 28 * 4], &word, 4);
        const std::string other = folder + "/damaged.mtr";
        {
            std::ofstream out(other, std::ios::binary);
            out << damaged;
        }
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_FALSE(openModelFile(other.c_str()));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, damagedHeaderMessage);
        EXPECT_EQ(modelTables.nodeCount, nodes);
        EXPECT_EQ(resultArea.fieldStepStructuralOffset, second);
        EXPECT_EQ(storedNodeValues(resultNodalValues, 2), displacements);
        std::ifstream in(other, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
    }
}

TEST_F(CoupledHeatStress, AStructuralAreaPointerIntoNothingIsRefused) {
    twoTemperatureStrip();
    solve();
    ASSERT_EQ(analysisSetup.coupledSolutionState, statusSolved);
    saveModel();
    ASSERT_TRUE(openModelFile(path().c_str()));
    expectStructuralPointersIntoNothingRefused(path(), folder);
}

// The open model's file with its structural area copied whole to far, past 4 GiB: the
// field area's header marks word 28 (which earlier readers then refuse) and holds the
// place in its wide words, and the area's first place no longer holds one, so that only
// the far copy can be read. The gap is a hole in a sparse file.
void moveStructuralAreaFar(const std::string& file, int64_t far) {
    const int64_t areaStart = modelFileState.modelSectionDirectory[modelFileState.sectionEndSlot];
    const int64_t second = resultArea.fieldStepStructuralOffset;
    ASSERT_GT(second, areaStart);
    FILE* source = fopen(file.c_str(), "rb");
    FILE* target = fopen(file.c_str(), "r+b");
    ASSERT_TRUE(source && target);
    int64_t size = 0;
    ASSERT_FALSE(getFileSize(source, &size));
    // Its lists still name the step blocks behind the field step.
    ASSERT_TRUE(copyFileRange(source, target, second, far, size - second));
    fclose(source);
    int32_t header[resultHeaderWordCount];
    ASSERT_EQ(fseeko(target, areaStart, SEEK_SET), 0);
    ASSERT_EQ(fread(header, 4, resultHeaderWordCount, target), (size_t)resultHeaderWordCount);
    setSecondAreaOfHeader(header, far);
    EXPECT_EQ(header[28], -1);
    EXPECT_EQ((uint32_t)header[wideSecondAreaLowWord], (uint32_t)(far & 0xffffffff));
    EXPECT_EQ(header[wideSecondAreaHighWord], (int32_t)(far >> 32));
    ASSERT_EQ(fseeko(target, areaStart, SEEK_SET), 0);
    ASSERT_EQ(fwrite(header, 4, resultHeaderWordCount, target), (size_t)resultHeaderWordCount);
    const int32_t zeros[resultHeaderWordCount] = {};
    ASSERT_EQ(fseeko(target, second, SEEK_SET), 0);
    ASSERT_EQ(fwrite(zeros, 4, 30, target), 30u);
    fclose(target);
}

// 4 GiB and a page and a word: both halves of the place are taken.
constexpr int64_t farStructuralArea = (int64_t{1} << 32) + 4096 + 8;

// A steady joint run's structural area past 4 GiB: opened, the structural session reads
// its area there and shows the displacements it stored; the file is deleted after.
TEST_F(CoupledHeatStress, AStructuralAreaPastFourGigabytesIsFoundThroughTheWideWords) {
    twoTemperatureStrip();
    solve();
    ASSERT_EQ(analysisSetup.coupledSolutionState, statusSolved);
    ASSERT_EQ(analysisSettings.coupledPass, structuralPass);
    saveModel();
    ASSERT_TRUE(openModelFile(path().c_str()));
    ASSERT_FALSE(modelFileState.modelFileByteSwap);
    const std::vector<double> displacements = storedNodeValues(resultNodalValues, 2);
    const std::string file = path();
    const int64_t far = farStructuralArea;
    moveStructuralAreaFar(file, far);
    clearModelTables();
    ASSERT_TRUE(openModelFile(file.c_str()));
    EXPECT_EQ(resultArea.fieldStepStructuralOffset, far);
    EXPECT_EQ(resultArea.resultAreaStart, far);
    EXPECT_TRUE(isCoupledFieldSolved());
    EXPECT_EQ(storedNodeValues(resultNodalValues, 2), displacements);
    ASSERT_TRUE(switchSession(fieldPass));
    expectLinearTemperatures();
    ASSERT_TRUE(switchSession(structuralPass));
    EXPECT_EQ(resultArea.resultAreaStart, far);
    EXPECT_EQ(storedNodeValues(resultNodalValues, 2), displacements);
    std::remove(file.c_str());
}

// Lines added after the solve, in an edit that keeps the results, make the sections
// longer than the room before the stored results: 20 lines and their 40 end points.
void lengthenSectionsByLines() {
    for (int i = 0; i < 20; ++i) {
        const double a[3] = {10.0 + i, 5.0, 0.0}, b[3] = {10.0 + i, 6.0, 0.0};
        appendStraightLine(a, b);
    }
}

std::string fileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The solved strip of two end temperatures, its sections then made longer than the room
// before its results: a save in either session is refused with the notice, the file on
// disk and both sessions' results unchanged; opened again, each session gives its closed
// form and its values from before. A save without the added points keeps both parts.
TEST_F(CoupledHeatStress, SectionsLengthenedAfterTheSolveLeaveTheStoredResultsInTheFile) {
    twoTemperatureStrip();
    solve();
    ASSERT_EQ(analysisSetup.coupledSolutionState, statusSolved);
    ASSERT_GT(resultArea.fieldStepStructuralOffset, 0);
    const std::vector<double> displacements = storedNodeValues(resultNodalValues, 2);
    ASSERT_TRUE(switchSession(fieldPass));
    const std::vector<double> temperatures = storedNodeValues(resultFieldValues, 1);
    const int32_t points = modelTables.pointCount;
    auto expectBothSessionsAsBefore = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int turn = 0; turn < 3; ++turn) {
            ASSERT_TRUE(isSolutionAvailable()) << turn;
            if (analysisSettings.coupledPass == fieldPass) {
                expectLinearTemperatures();
                EXPECT_EQ(storedNodeValues(resultFieldValues, 1), temperatures) << turn;
            } else {
                expectFreeStretch();
                EXPECT_EQ(storedNodeValues(resultNodalValues, 2), displacements) << turn;
            }
            ASSERT_TRUE(switchSession(analysisSettings.coupledPass == fieldPass ? structuralPass : fieldPass));
        }
    };
    lengthenSectionsByLines();
    const std::string before = fileBytes(path());
    for (int16_t savedIn : {fieldPass, structuralPass}) {
        SCOPED_TRACE(savedIn);
        if (analysisSettings.coupledPass != savedIn) ASSERT_TRUE(switchSession(savedIn));
        {
            AnsweredMessageBoxes boxes(answerOk);
            EXPECT_FALSE(saveModelToPath(path().c_str()));
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, resultsCrowdedOutMessage);
        }
        EXPECT_EQ(fileBytes(path()), before);
        EXPECT_EQ(modelTables.pointCount, points + 40);
        expectBothSessionsAsBefore("refused");
    }
    ASSERT_TRUE(openModelFile(path().c_str()));
    EXPECT_EQ(modelTables.pointCount, points);
    expectBothSessionsAsBefore("opened again");
    saveModel();
    ASSERT_TRUE(openModelFile(path().c_str()));
    expectBothSessionsAsBefore("saved as it was and opened");
}

TEST_F(CoupledHeatStress, FailedHeatPassEndsTheRunWithItsStatus) {
    Grid g = strip(reference + rise);
    g.node(0, 0)->boundarySet = support(3);
    g.node(0, 2)->boundarySet = support(1);
    // Without conductivity the heat matrix is singular.
    for (int v = 0; v < 2; ++v) {
        attributeSetTables.secondFieldPropertySetTable[0]->parameters.conductivityX[v] = 0.0;
        attributeSetTables.secondFieldPropertySetTable[0]->parameters.conductivityY[v] = 0.0;
    }
    AnsweredMessageBoxes boxes(answerOk);
    solve();
    EXPECT_NE(analysisSetup.coupledSolutionState, statusSolved);
    EXPECT_EQ(analysisSetup.solutionState, analysisSetup.coupledSolutionState);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStress);
}

// A long strip at the reference temperature whose end x = 0 is held at reference + rise
// from time 0; the strip is held sideways everywhere and along its length at both ends.
// Its temperature rise is rise erfc(x / a), a = 2 sqrt(alpha t); with no lateral strain,
// equilibrium keeps sx uniform and the fixed length makes it -E alpha mean(dT) / (1 - nu);
// the axial strain (1 + nu) alpha (dT - mean dT) moves the nodes by its integral.
TEST_F(CoupledHeatStress, TransientRunStoresTheRestrainedStripsStressAtEveryOutputStep) {
    const double L = 2.0;
    Grid g = strip(reference + rise, 100, L, 0.02, false);
    analysisSettings.transient = 1;
    g.mesh->fieldSetB = appendFieldConditionSet(1, heatTemperature, reference);
    initialTimeStep = 0.0005;
    timeIncrementFactor = 1.0;
    timeStepCount = 201;
    outputStepInterval = 50;
    BoundarySet* ends = support(3);
    BoundarySet* sideways = support(2);
    for (Node* n : g.at)
        if (n) n->boundarySet = n->coordinates[0] < 1e-9 || n->coordinates[0] > L - 1e-9 ? ends : sideways;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSetup.coupledSolutionState, statusSolved);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    // Steps 0, 50, 100, 150 and the last, 200.
    ASSERT_EQ(list.count, 5);
    EXPECT_EQ(list.stepNumbers[4], 200);
    EXPECT_NEAR(list.stepValues[4], 200 * initialTimeStep, 1e-12);
    // Step 0 is the initial state, at the reference: free of stress.
    ASSERT_TRUE(selectTransientStep(0));
    {
        ReportRecorder recorder;
        std::vector<double> sx = component(resultStresses, 0);
        EXPECT_TRUE(recorder.notices().empty());
        ASSERT_FALSE(sx.empty());
        for (double s : sx) EXPECT_NEAR(s, 0.0, 1e-9 * modulus * expansion * rise);
    }
    double previous = 0.0;
    for (int32_t k = 1; k < list.count; ++k) {
        double t = list.stepValues[k], a = 2.0 * std::sqrt(conductivity * t);
        SCOPED_TRACE(t);
        ASSERT_TRUE(selectTransientStep(k));
        double meanRise = rise * erfcIntegral(L, a) / L;
        std::vector<double> sx = component(resultStresses, 0);
        ASSERT_FALSE(sx.empty());
        double average = 0.0;
        for (double s : sx) average += s / sx.size();
        double scale = modulus * expansion * rise / (1.0 - poisson);
        EXPECT_NEAR(average, -modulus * expansion * meanRise / (1.0 - poisson), 0.005 * scale);
        // The strip heats up: each step is more compressed than the one before.
        EXPECT_LT(average, previous);
        previous = average;
        for (double x : {0.1, 0.2, 0.4, 1.0}) {
            Node* n = g.node((int)std::lround(x / 0.01), 0);
            double u = (1.0 + poisson) * expansion * (rise * erfcIntegral(x, a) - x * meanRise);
            EXPECT_NEAR(nodeValues(resultNodalValues, n, 2)[0], u, 0.01 * expansion * rise * a) << "x = " << x;
        }
    }
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStress);
}

// The strip of two end temperatures, transient from 0 everywhere: 21 steps from 0.05 s
// growing by 1.5 reach t = 332 s, far past its time constant L^2 / pi^2 (0.4 s), so the
// last step is the steady limit: T linear in x, u(L) = alpha L (T0 + T1) / 2. A joint run stores both parts at every output step; the file, written in
// either byte order, gives each session the same steps again without a solve, in either
// order of switching, also after a save in the other session.
class CoupledHeatStressSteps : public CoupledHeatStress {
protected:
    void TearDown() override {
        writeOtherByteOrder = false;
        analysisSetup.sequentialProcessing = SequentialProcessing{};
        CoupledHeatStress::TearDown();
    }
    // Every output step's values of the current session, step by step.
    std::vector<std::vector<double>> storedSteps(int32_t group, int count) {
        std::vector<std::vector<double>> steps;
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        for (int32_t k = 0; k < std::clamp(list.position, 0, list.count); ++k) {
            // Read the way the result windows read a step: from the stage result file holding it.
            EXPECT_TRUE(loadResultStep(transientStepList, k)) << k;
            steps.push_back(storedNodeValues(group, count));
        }
        return steps;
    }
    static std::vector<int32_t> stepNumbers() {
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        return std::vector<int32_t>(list.stepNumbers, list.stepNumbers + std::max(list.count, 0));
    }
    // The strip of two end temperatures stepped from 0 as described above.
    Grid steppedStrip() {
        Grid g = twoTemperatureStrip();
        g.mesh->fieldSetB = appendFieldConditionSet(1, heatTemperature, 0.0);
        analysisSettings.transient = 1;
        initialTimeStep = 0.05;
        timeIncrementFactor = 1.5;
        timeStepCount = 21;
        outputStepInterval = 5;
        return g;
    }
    // One session of a run processed in several, over steps first to last, its results
    // written as the output mode says.
    static void runSession(int16_t first, int16_t last, int16_t mode) {
        SequentialProcessing& q = analysisSetup.sequentialProcessing;
        q.continuation = 1;
        q.startStage = first;
        q.endStage = last;
        q.outputMode = mode;
        timeStepCount = (int16_t)(last + 1);
        // Solve > Coupled Solve: a model opened again runs both passes only when asked.
        coupledRun = 1;
        runSolveCommand();
    }
};

class CoupledHeatStressFile : public CoupledHeatStressSteps, public testing::WithParamInterface<bool> {};

TEST_P(CoupledHeatStressFile, BothPartsComeBackStepByStep) {
    const bool otherOrder = GetParam();
    Grid g = twoTemperatureStrip();
    g.mesh->fieldSetB = appendFieldConditionSet(1, heatTemperature, 0.0);
    analysisSettings.transient = 1;
    initialTimeStep = 0.05;
    timeIncrementFactor = 1.5;
    timeStepCount = 21;
    outputStepInterval = 5;
    // The file, its sections and every result block, in the order asked for.
    modelFileState.modelFileByteSwap = otherOrder;
    writeOtherByteOrder = otherOrder;
    solve();
    writeOtherByteOrder = false;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(analysisSetup.coupledSolutionState, statusSolved);
    ASSERT_TRUE(openModelFile(path().c_str()));
    EXPECT_EQ(modelFileState.modelFileByteSwap, otherOrder);
    ASSERT_EQ(analysisSettings.coupledPass, structuralPass);
    EXPECT_GT(resultArea.fieldStepStructuralOffset, 0);
    // Steps 0, 5, 10, 15 and 20 in each part.
    const std::vector<int32_t> outputs = {0, 5, 10, 15, 20};
    EXPECT_EQ(stepNumbers(), outputs);
    ASSERT_TRUE(selectTransientStep(4));
    expectFreeStretch();
    const std::vector<std::vector<double>> displacements = storedSteps(resultNodalValues, 2);
    {
        ReportRecorder recorder;
        ASSERT_TRUE(switchSession(fieldPass));
        EXPECT_TRUE(recorder.notices().empty());
    }
    EXPECT_EQ(stepNumbers(), outputs);
    ASSERT_TRUE(selectTransientStep(4));
    expectLinearTemperatures();
    // Step 0 is the initial state: the inside nodes at 0.
    ASSERT_TRUE(selectTransientStep(0));
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        if (n->coordinates[0] > 1e-9 && n->coordinates[0] < stripLength - 1e-9)
            EXPECT_EQ(storedValues(resultFieldValues, n, 1)[0], 0.0) << i;
    }
    const std::vector<std::vector<double>> temperatures = storedSteps(resultFieldValues, 1);

    for (int16_t savedIn : {fieldPass, structuralPass}) {
        SCOPED_TRACE(savedIn);
        if (analysisSettings.coupledPass != savedIn) ASSERT_TRUE(switchSession(savedIn));
        saveModel();
        ASSERT_TRUE(openModelFile(path().c_str()));
        EXPECT_EQ(modelFileState.modelFileByteSwap, otherOrder);
        EXPECT_EQ(analysisSettings.coupledPass, savedIn);
        for (int turn = 0; turn < 3; ++turn) {
            EXPECT_TRUE(isSolutionAvailable()) << turn;
            EXPECT_EQ(stepNumbers(), outputs) << turn;
            if (analysisSettings.coupledPass == fieldPass) {
                EXPECT_EQ(storedSteps(resultFieldValues, 1), temperatures) << turn;
            } else {
                EXPECT_EQ(storedSteps(resultNodalValues, 2), displacements) << turn;
            }
            ASSERT_TRUE(switchSession(analysisSettings.coupledPass == fieldPass ? structuralPass : fieldPass));
        }
    }
    if (analysisSettings.coupledPass != structuralPass) ASSERT_TRUE(switchSession(structuralPass));
    expectStructuralPointersIntoNothingRefused(path(), folder);
}

// The steady strip written in either byte order: each session gives its closed form
// from the file, in either order of switching.
TEST_P(CoupledHeatStressFile, ASteadyRunComesBackInEitherOrderOfSwitching) {
    const bool otherOrder = GetParam();
    twoTemperatureStrip();
    modelFileState.modelFileByteSwap = otherOrder;
    writeOtherByteOrder = otherOrder;
    solve();
    writeOtherByteOrder = false;
    ASSERT_EQ(analysisSetup.coupledSolutionState, statusSolved);
    for (int16_t first : {fieldPass, structuralPass}) {
        SCOPED_TRACE(first);
        ASSERT_TRUE(openModelFile(path().c_str()));
        EXPECT_EQ(modelFileState.modelFileByteSwap, otherOrder);
        if (analysisSettings.coupledPass != first) ASSERT_TRUE(switchSession(first));
        for (int turn = 0; turn < 2; ++turn) {
            if (analysisSettings.coupledPass == fieldPass) expectLinearTemperatures();
            else expectFreeStretch();
            ASSERT_TRUE(switchSession(analysisSettings.coupledPass == fieldPass ? structuralPass : fieldPass));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, CoupledHeatStressFile, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "OtherOrder" : "MachineOrder"; });

// The stepped strip run in sessions whose steps go to stage result files: kept in a file
// of its own from the start, continued from step 11 in the model's stored run (whose
// steps then move to a stage file), or continued into a file of its own. Each time both
// sessions list the whole run's steps with its values (the last one the steady limit),
// and after a save in the heat session, Close and Open each session shows them again
// without a solve, in either order of switching; a copy whose pointer to the structural
// area leads nowhere is refused.
struct SessionRun {
    const char* what;
    int16_t firstMode;   // the session from step 0 (to 20, or to 10 when continued)
    int16_t secondMode;  // the session from step 11; 0: none
    const char* stageFile;
};

void PrintTo(const SessionRun& run, std::ostream* out) { *out << run.what; }

class CoupledHeatStressSessions : public CoupledHeatStressSteps, public testing::WithParamInterface<SessionRun> {};

TEST_P(CoupledHeatStressSessions, BothPartsAreStoredAndComeBackFromTheFile) {
    const SessionRun& c = GetParam();
    steppedStrip();
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const std::vector<int32_t> outputs = {0, 5, 10, 15, 20};
    ASSERT_EQ(stepNumbers(), outputs);
    const std::vector<std::vector<double>> wholeDisplacements = storedSteps(resultNodalValues, 2);
    ASSERT_TRUE(switchSession(fieldPass));
    const std::vector<std::vector<double>> wholeTemperatures = storedSteps(resultFieldValues, 1);
    ASSERT_TRUE(switchSession(structuralPass));
    auto expectWhole = [&](const std::vector<std::vector<double>>& steps, const std::vector<std::vector<double>>& whole,
                           double scale) {
        ASSERT_EQ(steps.size(), whole.size());
        for (size_t k = 0; k < steps.size(); ++k) {
            ASSERT_EQ(steps[k].size(), whole[k].size()) << k;
            for (size_t i = 0; i < steps[k].size(); ++i) EXPECT_NEAR(steps[k][i], whole[k][i], 1e-9 * scale) << k << " " << i;
        }
    };
    // The steps stored so far, as the step list's stored count has them.
    auto storedNumbers = [] {
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        return std::vector<int32_t>(list.stepNumbers, list.stepNumbers + std::clamp(list.position, 0, list.count));
    };

    runSession(0, c.secondMode ? 10 : 20, c.firstMode);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_GT(resultArea.fieldStepStructuralOffset, 0);
    if (c.secondMode) {
        // The first session's steps lie in the model file, until the second moves them out.
        EXPECT_EQ(stageTables.stageRunTable.entries[0].ownFile, 0);
        EXPECT_FALSE(std::filesystem::exists(folder + "/model.f0"));
        runSession(11, 20, c.secondMode);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    }
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + c.stageFile));
    EXPECT_GT(resultArea.fieldStepStructuralOffset, 0);
    EXPECT_EQ(storedNumbers(), outputs);
    ASSERT_TRUE(loadResultStep(transientStepList, 4));
    expectFreeStretch();
    const std::vector<std::vector<double>> displacements = storedSteps(resultNodalValues, 2);
    expectWhole(displacements, wholeDisplacements, expansion * stripLength * T1);
    {
        ReportRecorder recorder;
        ASSERT_TRUE(switchSession(fieldPass));
        EXPECT_TRUE(recorder.notices().empty());
    }
    EXPECT_EQ(storedNumbers(), outputs);
    ASSERT_TRUE(loadResultStep(transientStepList, 4));
    expectLinearTemperatures();
    const std::vector<std::vector<double>> temperatures = storedSteps(resultFieldValues, 1);
    expectWhole(temperatures, wholeTemperatures, T1);

    saveModel();
    ASSERT_TRUE(openModelFile(path().c_str()));
    EXPECT_EQ(analysisSettings.coupledPass, fieldPass);
    for (int turn = 0; turn < 4; ++turn) {
        ReportRecorder recorder;
        EXPECT_TRUE(isSolutionAvailable()) << turn;
        EXPECT_EQ(storedNumbers(), outputs) << turn;
        if (analysisSettings.coupledPass == fieldPass) EXPECT_EQ(storedSteps(resultFieldValues, 1), temperatures) << turn;
        else EXPECT_EQ(storedSteps(resultNodalValues, 2), displacements) << turn;
        ASSERT_TRUE(switchSession(analysisSettings.coupledPass == fieldPass ? structuralPass : fieldPass));
        EXPECT_TRUE(recorder.notices().empty()) << turn;
    }
    // The structural area in the model file, its steps in the stage file: a damaged pointer to it is refused too.
    if (analysisSettings.coupledPass != structuralPass) ASSERT_TRUE(switchSession(structuralPass));
    ASSERT_TRUE(loadResultStep(transientStepList, 4));
    expectStructuralPointersIntoNothingRefused(path(), folder);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, CoupledHeatStressSessions,
    testing::Values(SessionRun{"KeptInAStageFile", outputNewFile, 0, "model.f0"},
                    SessionRun{"ContinuedInTheStoredRun", outputAppend, outputAppend, "model.f0"},
                    SessionRun{"ContinuedIntoAFileOfItsOwn", outputAppend, outputNewFile, "model.f1"}),
    [](const testing::TestParamInfo<SessionRun>& info) { return std::string(info.param.what); });

TEST_F(CoupledHeatStress, TransientRunWithoutStepsIsRefusedForBothPasses) {
    Grid g = strip(reference + rise);
    analysisSettings.transient = 1;
    timeStepCount = 0;
    g.node(0, 0)->boundarySet = support(3);
    ReportRecorder recorder;
    solve();
    EXPECT_EQ(analysisSetup.solutionState, statusRunRefused);
    EXPECT_EQ(analysisSetup.coupledSolutionState, statusRunRefused);
    std::vector<std::string> notices = recorder.notices();
    EXPECT_NE(std::find(notices.begin(), notices.end(), "Number of transient steps should be greater than 1."),
              notices.end());
}

// A heat step that fails ends the run: the field's status is the run's, and no
// structural step is stored for it.
TEST_F(CoupledHeatStress, FailedHeatStepEndsTheTransientRunWithItsStatus) {
    Grid g = strip(reference + rise);
    analysisSettings.transient = 1;
    timeStepCount = 3;
    initialTimeStep = 1.0;
    g.node(0, 0)->boundarySet = support(3);
    g.node(0, 2)->boundarySet = support(1);
    for (int v = 0; v < 2; ++v) {
        attributeSetTables.secondFieldPropertySetTable[0]->parameters.conductivityX[v] = 0.0;
        attributeSetTables.secondFieldPropertySetTable[0]->parameters.conductivityY[v] = 0.0;
        attributeSetTables.secondFieldPropertySetTable[0]->parameters.specificHeat[v] = 0.0;
    }
    AnsweredMessageBoxes boxes(answerOk);
    solve();
    EXPECT_NE(analysisSetup.coupledSolutionState, statusSolved);
    EXPECT_EQ(analysisSetup.solutionState, analysisSetup.coupledSolutionState);
    EXPECT_EQ(resultArea.resultStepCatalogue[transientStepList].count, 0);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStress);
}

class CoupledSessionsInFrame : public InRunningFrame<CoupledHeatStress> {
protected:
    void TearDown() override {
        analysisSettings.heatNonlinear = 0;
        InRunningFrame<CoupledHeatStress>::TearDown();
    }
    // The held bar over a nonlinear heat part, opened in the view, its steel in the
    // property window opened from the Assign menu.
    PropertySet* steelInPropertyWindow() {
        heldBar();
        analysisSettings.heatNonlinear = 1;
        openSavedModelInView();
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
        pumpFor(200);
        EXPECT_NE(elementPropertyWindow, nullptr);
        return elementPropertyWindow ? currentPropertySet : nullptr;
    }
    // File > Switch Session > the item, by clicks; the boxes it shows answered O.K.
    static std::vector<std::string> chooseSession(const char* item) {
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_NE(openMenuByClick(mainFrameWindow, "File"), nullptr);
        MenuRef sessions = getBoundSubmenu(menuSwitchSession);
        EXPECT_TRUE(clickMenuItem(menuUnderBarEntry(mainFrameWindow, "File"), "Switch Session"));
        EXPECT_TRUE(waitForShownPopup(sessions));
        EXPECT_TRUE(clickMenuItem(sessions, item));
        pumpProgramFor(100);
        std::vector<std::string> texts;
        for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
        return texts;
    }
    // File > Save As into the path, File > Close and File > Open of the saved file, by clicks.
    static void saveAsCloseAndOpen(const std::string& path) {
        static std::string saved;
        saved = path;
        {
            FileDialogTyping typing(saved);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
            pumpProgramUntil([] { return std::filesystem::exists(saved); }, 20000);
            ASSERT_TRUE(typing.typed());
        }
        ASSERT_TRUE(std::filesystem::exists(saved));
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
        pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
        ASSERT_EQ(currentViewWindow, nullptr);
        FileDialogTyping typing(saved);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        pumpProgramUntil([] { return currentViewWindow != nullptr; }, 20000);
        ASSERT_TRUE(typing.typed());
    }
    // Solve > Coupled Solve, by clicks, with its boxes answered O.K.
    static void coupledSolveFromMenu() {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Coupled Solve"));
        pumpProgramUntil([] { return analysisSetup.solutionState == statusSolved; }, 20000);
    }
};

// Solved by Coupled Solve, the strip of two end temperatures keeps both parts: the heat
// session shows T linear in x, Structure the free stretch, each read from the file. Saved
// by Save As in the heat session, closed and opened again, both sessions show the same
// values without a solve, in either order of switching, also after File > Update File
// Status. A copy whose structural area
// pointer runs past its end is refused by File > Open with the reader's notice, and the
// open model stays.
TEST_F(CoupledSessionsInFrame, EachSessionShowsItsOwnResultsFromTheFile) {
    twoTemperatureStrip();
    openSavedModelInView();
    coupledSolveFromMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    expectFreeStretch();
    const std::vector<double> displacements = storedNodeValues(resultNodalValues, 2);

    EXPECT_TRUE(chooseSession("Heat Conduction").empty());
    EXPECT_EQ(analysisSettings.coupledPass, fieldPass);
    expectLinearTemperatures();
    const std::vector<double> temperatures = storedNodeValues(resultFieldValues, 1);
    saveScreenshot(mainFrameWindow, "switch-session-heat-results");
    EXPECT_TRUE(chooseSession("Structure").empty());
    EXPECT_EQ(storedNodeValues(resultNodalValues, 2), displacements);

    chooseSession("Heat Conduction");
    const std::string saved = folder + "/heat-session.mtr";
    saveAsCloseAndOpen(saved);
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_EQ(analysisSettings.coupledPass, fieldPass);
    EXPECT_EQ(storedNodeValues(resultFieldValues, 1), temperatures);
    EXPECT_TRUE(chooseSession("Structure").empty());
    EXPECT_EQ(storedNodeValues(resultNodalValues, 2), displacements);
    EXPECT_TRUE(chooseSession("Heat Conduction").empty());
    EXPECT_EQ(storedNodeValues(resultFieldValues, 1), temperatures);
    saveScreenshot(mainFrameWindow, "switch-session-both-results-after-reopen");
    // File > Update File Status reads the file again: each session keeps its own results.
    EXPECT_TRUE(chooseSession("Structure").empty());
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Update File Status"));
        pumpProgramFor(200);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    EXPECT_EQ(analysisSettings.coupledPass, structuralPass);
    EXPECT_TRUE(isSolutionAvailable());
    EXPECT_EQ(storedNodeValues(resultNodalValues, 2), displacements);
    EXPECT_TRUE(chooseSession("Heat Conduction").empty());
    EXPECT_EQ(storedNodeValues(resultFieldValues, 1), temperatures);

    std::string bytes;
    {
        std::ifstream in(saved, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const int64_t areaStart = modelFileState.modelSectionDirectory[modelFileState.sectionEndSlot];
    int32_t pointer = (int32_t)bytes.size() + 100;
    if (modelFileState.modelFileByteSwap) pointer = (int32_t)__builtin_bswap32((uint32_t)pointer);
    std::memcpy(&bytes[(size_t)areaStart + 28 * 4], &pointer, 4);
    static std::string damaged;
    damaged = folder + "/damaged.mtr";
    {
        std::ofstream out(damaged, std::ios::binary);
        out << bytes;
    }
    {
        AnsweredMessageBoxes boxes(answerOk);
        static AnsweredMessageBoxes* answered;
        answered = &boxes;
        FileDialogTyping typing(damaged);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        pumpProgramUntil([] { return !answered->boxes().empty(); }, 20000);
        EXPECT_TRUE(typing.typed());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, damagedHeaderMessage);
    }
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_EQ(storedNodeValues(resultFieldValues, 1), temperatures);
}

// The strip of two end temperatures pulled at its far end, solved by Coupled Solve from
// the heat session: Structure writes the load's nodal forces, so its sections are the
// longer. Saved by Save As in Structure, closed and opened, both sessions show the values
// they showed before: T linear in x, and u(L) the stretch of the temperatures plus
// sigma L / E.
TEST_F(CoupledSessionsInFrame, SolvedFromTheHeatSessionAndSavedInStructureKeepsBothParts) {
    Grid g = strip(T0, 4, stripLength, 0.5, false);
    Curve* farEnd = edgeWith(g.side(1), appendFieldConditionSet(0, heatTemperature, T1));
    referenceTemperature = 0.0;
    BoundarySet* heldInX = support(1);
    for (Node* n : g.side(3)) n->boundarySet = heldInX;
    g.node(0, 0)->boundarySet = support(3);
    const double pull = 10.0;
    load(loadUniform, loadDirectionX, pull, loadObjectCurves, {farEnd});
    openSavedModelInView();
    EXPECT_TRUE(chooseSession("Heat Conduction").empty());
    coupledSolveFromMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(analysisSettings.coupledPass, structuralPass);
    // The pull per length over the strip's thickness of 0.5.
    const double sigma = pull / 0.5;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        if (std::fabs(n->coordinates[0] - stripLength) > 1e-12 || std::fabs(n->coordinates[1]) > 1e-12) continue;
        EXPECT_NEAR(storedValues(resultNodalValues, n, 2)[0],
                    expansion * stripLength * (T0 + T1) / 2 + sigma * stripLength / modulus,
                    1e-6 * expansion * stripLength * T1);
    }
    const std::vector<double> displacements = storedNodeValues(resultNodalValues, 2);
    EXPECT_TRUE(chooseSession("Heat Conduction").empty());
    expectLinearTemperatures();
    const std::vector<double> temperatures = storedNodeValues(resultFieldValues, 1);
    EXPECT_TRUE(chooseSession("Structure").empty());

    saveAsCloseAndOpen(folder + "/saved-in-structure.mtr");
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_EQ(analysisSettings.coupledPass, structuralPass);
    EXPECT_TRUE(isSolutionAvailable());
    EXPECT_EQ(storedNodeValues(resultNodalValues, 2), displacements);
    EXPECT_TRUE(chooseSession("Heat Conduction").empty());
    EXPECT_EQ(storedNodeValues(resultFieldValues, 1), temperatures);
    saveScreenshot(mainFrameWindow, "heat-solved-structure-saved-after-reopen");
    EXPECT_TRUE(chooseSession("Structure").empty());
    EXPECT_EQ(storedNodeValues(resultNodalValues, 2), displacements);
}

// The solved strip of two end temperatures in a file of the other byte order, as another
// machine leaves it: File > Open shows each session's closed form from it, switched either
// way; Save As in the heat session keeps that order, and Close and Open give each session
// the same values again without a solve.
TEST_F(CoupledSessionsInFrame, AFileOfTheOtherByteOrderShowsBothSessionsAndKeepsItsOrder) {
    twoTemperatureStrip();
    modelFileState.modelFileByteSwap = true;
    writeOtherByteOrder = true;
    solve();
    writeOtherByteOrder = false;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(analysisSetup.coupledSolutionState, statusSolved);
    static std::string file;
    file = path();
    {
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        pumpProgramUntil([] { return currentViewWindow != nullptr; }, 20000);
        ASSERT_TRUE(typing.typed());
    }
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_TRUE(modelFileState.modelFileByteSwap);
    ASSERT_EQ(analysisSettings.coupledPass, structuralPass);
    expectFreeStretch();
    const std::vector<double> displacements = storedNodeValues(resultNodalValues, 2);
    EXPECT_TRUE(chooseSession("Heat Conduction").empty());
    expectLinearTemperatures();
    const std::vector<double> temperatures = storedNodeValues(resultFieldValues, 1);
    EXPECT_TRUE(chooseSession("Structure").empty());
    EXPECT_EQ(storedNodeValues(resultNodalValues, 2), displacements);
    EXPECT_TRUE(chooseSession("Heat Conduction").empty());

    saveAsCloseAndOpen(folder + "/other-order.mtr");
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_TRUE(modelFileState.modelFileByteSwap);
    EXPECT_EQ(analysisSettings.coupledPass, fieldPass);
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        if (analysisSettings.coupledPass == fieldPass) {
            expectLinearTemperatures();
            EXPECT_EQ(storedNodeValues(resultFieldValues, 1), temperatures);
        } else {
            expectFreeStretch();
            EXPECT_EQ(storedNodeValues(resultNodalValues, 2), displacements);
        }
        EXPECT_TRUE(chooseSession(analysisSettings.coupledPass == fieldPass ? "Structure" : "Heat Conduction").empty());
    }
    saveScreenshot(mainFrameWindow, "coupled-other-byte-order-after-reopen");
}

// The solved strip of two end temperatures in a file whose structural area lies past
// 4 GiB (a sparse file, deleted after): File > Open shows the free stretch from the far
// area, and the heat session T linear in x from the near one, switched either way.
TEST_F(CoupledSessionsInFrame, AStructuralAreaPastFourGigabytesOpensFromTheFileMenu) {
    twoTemperatureStrip();
    solve();
    ASSERT_EQ(analysisSetup.coupledSolutionState, statusSolved);
    saveModel();
    ASSERT_TRUE(openModelFile(path().c_str()));
    static std::string file;
    file = folder + "/far-structure.mtr";
    std::filesystem::copy_file(path(), file, std::filesystem::copy_options::overwrite_existing);
    moveStructuralAreaFar(file, farStructuralArea);
    clearModelTables();
    {
        AnsweredMessageBoxes boxes(answerOk);
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        pumpProgramUntil([] { return currentViewWindow != nullptr && std::string(modelFilePath) == file; }, 20000);
        ASSERT_TRUE(typing.typed());
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_EQ(std::string(modelFilePath), file);
    ASSERT_EQ(analysisSettings.coupledPass, structuralPass);
    EXPECT_EQ(resultArea.fieldStepStructuralOffset, farStructuralArea);
    EXPECT_EQ(resultArea.resultAreaStart, farStructuralArea);
    expectFreeStretch();
    saveScreenshot(mainFrameWindow, "coupled-structure-past-four-gigabytes");
    EXPECT_TRUE(chooseSession("Heat Conduction").empty());
    expectLinearTemperatures();
    saveScreenshot(mainFrameWindow, "coupled-heat-beside-far-structure");
    EXPECT_TRUE(chooseSession("Structure").empty());
    EXPECT_EQ(resultArea.resultAreaStart, farStructuralArea);
    expectFreeStretch();
    std::remove(file.c_str());
}

// Solved by Solve > Coupled Solve, the strip then gets 20 lines in an edit that keeps the
// results. File > Save As is refused with the notice: no file is made and the model's own
// stays as it was; File > Close and File > Open of it give each session its closed form
// and its values from before.
TEST_F(CoupledSessionsInFrame, ASaveThatWouldCrowdOutTheStoredResultsIsRefused) {
    twoTemperatureStrip();
    openSavedModelInView();
    coupledSolveFromMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const std::vector<double> displacements = storedNodeValues(resultNodalValues, 2);
    EXPECT_TRUE(chooseSession("Heat Conduction").empty());
    const std::vector<double> temperatures = storedNodeValues(resultFieldValues, 1);
    EXPECT_TRUE(chooseSession("Structure").empty());
    static std::string file;
    file = modelFilePath;
    const std::string before = fileBytes(file);
    lengthenSectionsByLines();
    const std::string other = folder + "/with-lines.mtr";
    {
        AnsweredMessageBoxes boxes(answerOk);
        static AnsweredMessageBoxes* answered;
        answered = &boxes;
        FileDialogTyping typing(other);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
        pumpProgramUntil([] { return !answered->boxes().empty(); }, 20000);
        EXPECT_TRUE(typing.typed());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, resultsCrowdedOutMessage);
    }
    saveScreenshot(mainFrameWindow, "crowded-out-results-save-refused");
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_EQ(std::string(modelFilePath), file);
    EXPECT_EQ(fileBytes(file), before);
    EXPECT_TRUE(isSolutionAvailable());
    EXPECT_EQ(storedNodeValues(resultNodalValues, 2), displacements);
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
        pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
        ASSERT_EQ(currentViewWindow, nullptr);
    }
    {
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        pumpProgramUntil([] { return currentViewWindow != nullptr; }, 20000);
        ASSERT_TRUE(typing.typed());
    }
    ASSERT_NE(currentViewWindow, nullptr);
    ASSERT_EQ(analysisSettings.coupledPass, structuralPass);
    expectFreeStretch();
    EXPECT_EQ(storedNodeValues(resultNodalValues, 2), displacements);
    EXPECT_TRUE(chooseSession("Heat Conduction").empty());
    expectLinearTemperatures();
    EXPECT_EQ(storedNodeValues(resultFieldValues, 1), temperatures);
    saveScreenshot(mainFrameWindow, "crowded-out-results-reopened-heat-session");
    EXPECT_TRUE(chooseSession("Structure").empty());
    EXPECT_EQ(storedNodeValues(resultNodalValues, 2), displacements);
}

// The transient strip of two end temperatures solved by Solve > Coupled Solve: the heat
// session lists the same output steps as Structure, its last one T linear in x, the
// structural one the free stretch; saved by Save As in the heat session, closed and
// opened, both sessions show the same last step without a solve, also after File >
// Update File Status.
TEST_F(CoupledSessionsInFrame, ATransientRunShowsEachSessionsStepsFromTheFile) {
    Grid g = twoTemperatureStrip();
    g.mesh->fieldSetB = appendFieldConditionSet(1, heatTemperature, 0.0);
    analysisSettings.transient = 1;
    initialTimeStep = 0.05;
    timeIncrementFactor = 1.5;
    timeStepCount = 21;
    outputStepInterval = 5;
    openSavedModelInView();
    coupledSolveFromMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, 5);
    const std::string file = modelFilePath;
    auto lastStep = [&file](int32_t group, int count) {
        const ResultStepList& steps = resultArea.resultStepCatalogue[transientStepList];
        FILE* f = fopen(file.c_str(), "rb");
        EXPECT_TRUE(f && steps.count == 5 && readResultDirectory(f, steps.offsets[steps.count - 1]));
        if (f) fclose(f);
        return storedNodeValues(group, count);
    };
    const std::vector<double> displacements = lastStep(resultNodalValues, 2);
    expectFreeStretch();

    EXPECT_TRUE(chooseSession("Heat Conduction").empty());
    EXPECT_EQ(analysisSettings.coupledPass, fieldPass);
    const std::vector<double> temperatures = lastStep(resultFieldValues, 1);
    expectLinearTemperatures();
    saveScreenshot(mainFrameWindow, "transient-coupled-heat-session");

    saveAsCloseAndOpen(folder + "/transient-heat-session.mtr");
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_EQ(analysisSettings.coupledPass, fieldPass);
    EXPECT_EQ(lastStep(resultFieldValues, 1), temperatures);
    EXPECT_TRUE(chooseSession("Structure").empty());
    EXPECT_EQ(lastStep(resultNodalValues, 2), displacements);
    EXPECT_TRUE(chooseSession("Heat Conduction").empty());
    EXPECT_EQ(lastStep(resultFieldValues, 1), temperatures);
    saveScreenshot(mainFrameWindow, "transient-coupled-both-sessions-after-reopen");
    // File > Update File Status reads the file again: each session keeps its own steps.
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Update File Status"));
        pumpProgramFor(200);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    EXPECT_EQ(analysisSettings.coupledPass, fieldPass);
    EXPECT_TRUE(isSolutionAvailable());
    EXPECT_EQ(lastStep(resultFieldValues, 1), temperatures);
    EXPECT_TRUE(chooseSession("Structure").empty());
    EXPECT_EQ(lastStep(resultNodalValues, 2), displacements);
}

// The transient strip of two end temperatures solved by Solve > Coupled Solve in two
// sessions chosen in its options dialog: steps 1 to 11 saved in a new file, then from 12
// to 21 appended to it. Both sessions list the whole run's output steps from the stage
// result file, the last one T linear in x and the free stretch; after Save As in the heat
// session, Close and Open, each session shows every step as before without a solve, in
// either order of switching.
TEST_F(CoupledSessionsInFrame, ARunContinuedFromTheOptionsDialogKeepsBothSessionsSteps) {
    Grid g = twoTemperatureStrip();
    g.mesh->fieldSetB = appendFieldConditionSet(1, heatTemperature, 0.0);
    analysisSettings.transient = 1;
    initialTimeStep = 0.05;
    timeIncrementFactor = 1.5;
    timeStepCount = 21;
    outputStepInterval = 5;
    openSavedModelInView();
    auto session = [](const char* from, const char* to, int16_t output) {
        openedDialogs.clear();
        dialogScript = [=](WindowRef dialog, uint16_t number) {
            if (number != heatStressOptions) return;
            clickDialogButton(getDialogItem(dialog, fieldMultipleSessions));
            pumpOneMessage();
            if (from) {
                EXPECT_TRUE(chooseComboEntryByKeys(dialog, fieldStartStep, from));
            }
            setItemWindowText(getDialogItem(dialog, fieldEndStep), to);
            clickDialogButton(getDialogItem(dialog, output));
            pumpOneMessage();
            if (from) saveScreenshot(dialog, "coupled-continued-session-options");
            clickDialogButton(getDialogItem(dialog, itemOk));
        };
        setModalDialogObserver(answerDialog);
        analysisSetup.solutionState = 1;
        coupledSolveFromMenu();
        setModalDialogObserver(nullptr);
        dialogScript = nullptr;
        EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{heatStressOptions}));
    };
    session(nullptr, "11", sequentialNewFile);

    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSetup.sequentialProcessing.outputMode, outputNewFile);
    session("12", "21", sequentialAppendOutput);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSetup.sequentialProcessing.startStage, 11);
    EXPECT_TRUE(std::filesystem::exists(folder + "/model.f0"));

    const std::vector<int32_t> outputs = {0, 5, 10, 15, 20};
    // Every stored step of the session, read as the result windows read it.
    auto steps = [](int32_t group, int count) {
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        std::vector<int32_t> numbers;
        std::vector<std::vector<double>> values;
        for (int32_t k = 0; k < std::clamp(list.position, 0, list.count); ++k) {
            numbers.push_back(list.stepNumbers[k]);
            EXPECT_TRUE(loadResultStep(transientStepList, k)) << k;
            values.push_back(storedNodeValues(group, count));
        }
        return std::make_pair(numbers, values);
    };
    const auto displacements = steps(resultNodalValues, 2);
    EXPECT_EQ(displacements.first, outputs);
    expectFreeStretch();
    EXPECT_TRUE(chooseSession("Heat Conduction").empty());
    ASSERT_EQ(analysisSettings.coupledPass, fieldPass);
    const auto temperatures = steps(resultFieldValues, 1);
    EXPECT_EQ(temperatures.first, outputs);
    expectLinearTemperatures();
    saveScreenshot(mainFrameWindow, "coupled-continued-heat-session");

    saveAsCloseAndOpen(folder + "/continued.mtr");
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder + "/continued.f0"));
    EXPECT_EQ(analysisSettings.coupledPass, fieldPass);
    EXPECT_EQ(steps(resultFieldValues, 1), temperatures);
    EXPECT_TRUE(chooseSession("Structure").empty());
    EXPECT_EQ(steps(resultNodalValues, 2), displacements);
    EXPECT_TRUE(chooseSession("Heat Conduction").empty());
    EXPECT_EQ(steps(resultFieldValues, 1), temperatures);
    saveScreenshot(mainFrameWindow, "coupled-continued-both-sessions-after-reopen");
}

// What the relation editor showed and asked while the test worked in it.
struct EditorSeen {
    std::string material, title, materialAfterTyping, question;
    bool propertyWindowHidden = false, openAfterCancel = false;
    int32_t expansionRows = 0;
} editorSeen;
// The program's O.K./Cancel question.
constexpr uint16_t okCancelQuestion = 401;
int16_t questionAnswer = itemCancel;

std::string relationCell(WindowRef dialog, int32_t row, int32_t column) {
    char text[64] = {};
    getListViewCell(getDialogItem(dialog, relationPointList), row, column, text, sizeof text);
    return text;
}
std::string chosenEntry(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity + 1] = {};
    WindowRef box = getDialogItem(dialog, item);
    getControlString(box, getControlSelection(box), text, (int32_t)sizeof text);
    return text;
}
// A row clicked and its x and factor typed, as a person does; the row then shows them.
void typeRelationPoint(WindowRef dialog, int32_t row, const char* x, const char* factor) {
    std::string number = std::to_string(row + 1);
    char shown[dialogTextCapacity + 1] = {};
    for (int attempt = 0; attempt < 3 && number != shown; ++attempt) {
        ASSERT_TRUE(clickListViewRow(dialog, relationPointList, row));
        for (int waited = 0; waited < 2000 && number != shown; waited += 50) {
            pumpFor(50);
            getDialogItemText(dialog, relationPointNumber, shown);
        }
    }
    ASSERT_EQ(std::string(shown), number);
    for (auto [item, text, column] : {std::tuple{relationXEdit, x, 1}, std::tuple{relationFactorEdit, factor, 2}}) {
        if (!text) continue;
        ASSERT_TRUE(replaceDialogFieldText(dialog, item, text));
        for (int waited = 0; waited < 3000 && relationCell(dialog, row, column) != text; waited += 50) pumpFor(50);
        EXPECT_EQ(relationCell(dialog, row, column), text);
    }
}

// The user's own relations typed over the steel tables: modulus point 2 (100: 0.98)
// becomes 100: 0.5, expansion point 3 (1000: 1.3) becomes 100: 2, out of order. O.K.
// asks to rearrange; Cancel keeps the editor open, O.K. sorts and closes it.
void typeOwnRelations(WindowRef dialog, uint16_t number) {
    if (number == okCancelQuestion) {
        editorSeen.question = dialogTextLines[0];
        clickDialogButton(getDialogItem(dialog, questionAnswer));
        return;
    }
    if (number != propertyRelationDialog) return;
    pumpFor(100);
    editorSeen.propertyWindowHidden = !isWindowVisible(elementPropertyWindow);
    editorSeen.material = chosenEntry(dialog, relationMaterialBox);
    char text[dialogTextCapacity + 1] = {};
    getDialogItemText(dialog, itemHeadline, text);
    editorSeen.title = text;
    typeRelationPoint(dialog, 1, nullptr, "0.5");
    editorSeen.materialAfterTyping = chosenEntry(dialog, relationMaterialBox);
    ASSERT_TRUE(chooseComboEntryByKeys(dialog, relationItemBox, "Thermal Expansion Coefficient"));
    for (int waited = 0; waited < 3000 && relationCell(dialog, 2, 1) != "1000"; waited += 50) pumpFor(50);
    editorSeen.expansionRows = getListViewRowCount(getDialogItem(dialog, relationPointList));
    typeRelationPoint(dialog, 2, "100", "2");
    saveWindowImage(dialog, testArtifactPath("relation-editor-typed.png").c_str());
    questionAnswer = itemCancel;
    ASSERT_TRUE(pressDialogItem(dialog, itemOk));
    editorSeen.openAfterCancel = isWindowVisible(dialog);
    questionAnswer = itemOk;
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// The user checks "Thermal nonlinearity" of the steel in the property window of a
// coupled model whose heat part is nonlinear: the relation editor opens on the set never
// edited with the steel tables; the user types relations of his own (modulus factor 1 at
// 0 to 0.5 at 100, expansion 1 to 2), and solves by Coupled Solve: the held bar carries
// -E f alpha a dT with the typed relations at the rise of 40 (f 0.8, a 1.4).
TEST_F(CoupledSessionsInFrame, RelationsTypedInTheEditorMakeTheSteelFollowTheTemperature) {
    PropertySet* steel = steelInPropertyWindow();
    ASSERT_NE(steel, nullptr);
    ASSERT_EQ(steel->elementType, elementPlaneStress);
    char caption[64] = {};
    ASSERT_TRUE(getDialogItemText(elementPropertyWindow, 18, caption));
    EXPECT_STREQ(caption, "Thermal nonlinearity");
    EXPECT_EQ(steel->drainageFlag, 0);
    editorSeen = EditorSeen{};
    setModalDialogObserver(typeOwnRelations);
    ASSERT_TRUE(clickDialogItem(elementPropertyWindow, 18));
    // The editor's O.K. stores the relations once its modal loop has ended.
    for (int waited = 0; waited < 20000 && steel->drainageFlag != 1; waited += 50) pumpFor(50);
    pumpFor(150);
    acceptRunOptionsAsTheyOpen(true);
    EXPECT_EQ(editorSeen.material, "Steel");
    EXPECT_EQ(editorSeen.title, "Temperature-Elasticity Relation");
    EXPECT_TRUE(editorSeen.propertyWindowHidden);
    EXPECT_EQ(editorSeen.materialAfterTyping, "User Defined");
    EXPECT_EQ(editorSeen.expansionRows, 3);
    EXPECT_EQ(editorSeen.question, "Data will be rearranged in ascending order.");
    EXPECT_TRUE(editorSeen.openAfterCancel);
    EXPECT_TRUE(isWindowVisible(elementPropertyWindow));
    EXPECT_EQ(steel->drainageFlag, 1);
    EXPECT_EQ(steel->relationKind, 1);
    ASSERT_EQ(steel->relationCurves[0].pointCount, 10);
    EXPECT_EQ(steel->relationCurves[0].points[1][1], 0.5);
    ASSERT_EQ(steel->relationCurves[1].pointCount, 3);
    const double sorted[3][2] = {{0, 1.0}, {100, 2.0}, {500, 1.1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(steel->relationCurves[1].points[i][0], sorted[i][0]) << i;
        EXPECT_EQ(steel->relationCurves[1].points[i][1], sorted[i][1]) << i;
    }
    EXPECT_TRUE(isCheckBoxChecked(elementPropertyWindow, 18));
    saveScreenshot(elementPropertyWindow, "property-window-thermal-nonlinearity");
    const double stress = -modulus * modulusFactor * expansion * expansionFactor * rise;
    coupledSolveFromMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<double> sx = component(resultStresses, 0);
    ASSERT_FALSE(sx.empty());
    for (double s : sx) EXPECT_NEAR(s, stress, 1e-6 * std::fabs(stress));

    // The typed relations travel with the model: reopened, it solves to the same stress.
    saveAsCloseAndOpen(folder + "/typed-relations.mtr");
    ASSERT_NE(currentViewWindow, nullptr);
    const PropertySet* reopened = nullptr;
    for (int32_t i = 0; i < attributeSetTables.propertySetCount; ++i)
        if (attributeSetTables.propertySetTable[i]->elementType == elementPlaneStress) reopened = attributeSetTables.propertySetTable[i];
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->drainageFlag, 1);
    EXPECT_EQ(reopened->relationCurves[0].points[1][1], 0.5);
    EXPECT_EQ(reopened->relationCurves[1].points[1][1], 2.0);
    coupledSolveFromMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    sx = component(resultStresses, 0);
    ASSERT_FALSE(sx.empty());
    for (double s : sx) EXPECT_NEAR(s, stress, 1e-6 * std::fabs(stress));
}

// Another reserved material chosen in the editor puts its tables in place of the shown
// ones; the editor opened by the window's "Factor" button stores them as box 18 does.
void chooseAluminum(WindowRef dialog, uint16_t number) {
    if (number != propertyRelationDialog) return;
    pumpFor(50);
    ASSERT_TRUE(chooseComboEntryByKeys(dialog, relationMaterialBox, "Aluminum"));
    for (int waited = 0; waited < 3000 && relationCell(dialog, 1, 2) != "0.95"; waited += 50) pumpFor(50);
    EXPECT_EQ(getListViewRowCount(getDialogItem(dialog, relationPointList)), 4);
    clickDialogButton(getDialogItem(dialog, itemOk));
}

TEST_F(CoupledSessionsInFrame, AReservedMaterialChosenInTheRelationEditorGivesItsTables) {
    PropertySet* steel = steelInPropertyWindow();
    ASSERT_NE(steel, nullptr);
    constexpr int16_t factorButton = 108;
    char caption[64] = {};
    ASSERT_TRUE(getDialogItemText(elementPropertyWindow, factorButton, caption));
    EXPECT_STREQ(caption, "Factor");
    EXPECT_TRUE(isWindowVisible(getDialogItem(elementPropertyWindow, factorButton)));
    setModalDialogObserver(chooseAluminum);
    ASSERT_TRUE(clickDialogItem(elementPropertyWindow, factorButton));
    for (int waited = 0; waited < 10000 && steel->drainageFlag != 1; waited += 50) pumpFor(50);
    pumpFor(100);
    acceptRunOptionsAsTheyOpen(true);
    EXPECT_EQ(steel->relationKind, 4);
    ASSERT_EQ(steel->relationCurves[0].pointCount, 4);
    EXPECT_EQ(steel->relationCurves[0].points[1][0], 300.0);
    EXPECT_EQ(steel->relationCurves[0].points[1][1], 0.95);
    ASSERT_EQ(steel->relationCurves[1].pointCount, 4);
    EXPECT_EQ(steel->relationCurves[1].points[3][1], 1.1);
    EXPECT_TRUE(isCheckBoxChecked(elementPropertyWindow, 18));
}

// Cancel leaves the set as it was: no relations, box 18 clear.
void cancelEditor(WindowRef dialog, uint16_t number) {
    if (number == propertyRelationDialog) clickDialogButton(getDialogItem(dialog, itemCancel));
}

TEST_F(CoupledSessionsInFrame, CancellingTheRelationEditorLeavesTheSetAsItWas) {
    PropertySet* steel = steelInPropertyWindow();
    ASSERT_NE(steel, nullptr);
    setModalDialogObserver(cancelEditor);
    ASSERT_TRUE(clickDialogItem(elementPropertyWindow, 18));
    pumpFor(150);
    acceptRunOptionsAsTheyOpen(true);
    EXPECT_EQ(steel->drainageFlag, 0);
    EXPECT_EQ(steel->relationKind, 0);
    EXPECT_EQ(steel->relationCurves[0].pointCount, 0);
    EXPECT_FALSE(isCheckBoxChecked(elementPropertyWindow, 18));
    EXPECT_TRUE(isWindowVisible(elementPropertyWindow));
}

// Export writes the shown relation as a property curve file; Import puts a file's points
// in its place, and refuses a count out of range, a file cut short and another kind of
// file, each with its notice, leaving the relation as it was.
struct CurveFiles {
    std::string exported, written, tooMany, cutShort, otherKind;
    std::string exportedText;
    std::vector<int32_t> rowsAfterImports;
} curveFiles;

void exportAndImportRelations(WindowRef dialog, uint16_t number) {
    if (number != propertyRelationDialog) return;
    pumpFor(50);
    {
        FileDialogTyping typing(curveFiles.exported);
        ASSERT_TRUE(pressDialogItem(dialog, relationExportButton));
        for (int waited = 0; waited < 10000 && !std::filesystem::exists(curveFiles.exported); waited += 50) pumpFor(50);
        EXPECT_TRUE(typing.typed());
    }
    curveFiles.exportedText = readWholeFile(curveFiles.exported);
    for (const std::string* file :
         {&curveFiles.written, &curveFiles.tooMany, &curveFiles.cutShort, &curveFiles.otherKind}) {
        FileDialogTyping typing(*file);
        ASSERT_TRUE(pressDialogItem(dialog, relationImportButton));
        for (int waited = 0; waited < 10000 && !typing.typed(); waited += 50) pumpFor(50);
        pumpFor(100);
        curveFiles.rowsAfterImports.push_back(getListViewRowCount(getDialogItem(dialog, relationPointList)));
    }
    clickDialogButton(getDialogItem(dialog, itemOk));
}

TEST_F(CoupledSessionsInFrame, ARelationGoesOutToAPropertyCurveFileAndComesBackFromOne) {
    PropertySet* steel = steelInPropertyWindow();
    ASSERT_NE(steel, nullptr);
    curveFiles = CurveFiles{};
    curveFiles.exported = folder + "/steel-modulus.txt";
    auto write = [this](const char* name, const char* text) {
        std::string path = folder + "/" + name;
        FILE* file = fopen(path.c_str(), "w");
        fputs(text, file);
        fclose(file);
        return path;
    };
    curveFiles.written = write("own.txt", "43\n3\n0 1\n50 0.9 150\n0.6\n");
    curveFiles.tooMany = write("too-many.txt", "43\n21\n0 1\n");
    curveFiles.cutShort = write("cut-short.txt", "43\n4\n0 1\n10 0.5\n");
    curveFiles.otherKind = write("other-kind.txt", "24\n3\n0 1\n");
    setModalDialogObserver(exportAndImportRelations);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(clickDialogItem(elementPropertyWindow, 18));
        for (int waited = 0; waited < 30000 && steel->drainageFlag != 1; waited += 50) pumpFor(50);
        pumpFor(100);
        acceptRunOptionsAsTheyOpen(true);
        std::vector<std::string> texts;
        for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
        EXPECT_EQ(texts, (std::vector<std::string>{
                             "The number of data (21) is out of range.",
                             "The property curve file holds fewer points than its count.",
                             "Not a property curve file. The file type code should be 43 instead of 24."}));
    }
    const std::string head = "43\n10\n0.000000 1.000000 \n100.000000 0.980000 \n";
    EXPECT_EQ(curveFiles.exportedText.substr(0, head.size()), head);
    EXPECT_NE(curveFiles.exportedText.find("900.000000 0.196000 \n"), std::string::npos);
    EXPECT_EQ(curveFiles.rowsAfterImports, (std::vector<int32_t>{3, 3, 3, 3}));
    EXPECT_EQ(steel->relationKind, 1);
    ASSERT_EQ(steel->relationCurves[0].pointCount, 3);
    const double read[3][2] = {{0, 1.0}, {50, 0.9}, {150, 0.6}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(steel->relationCurves[0].points[i][0], read[i][0]) << i;
        EXPECT_EQ(steel->relationCurves[0].points[i][1], read[i][1]) << i;
    }
    // The other relation keeps the steel table.
    EXPECT_EQ(steel->relationCurves[1].pointCount, 3);
}

}  // namespace
