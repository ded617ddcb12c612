// Steady and transient heat runs solved by the solve command and read back from the
// stored results, against closed-form temperatures and fluxes.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/field_elements.h"
#include "attributes/records/element_types.h"
#include "model/model_file_layout.h"
#include "tests/analysis/field_models.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// A value other than 1 keeps flux and gradient apart in the checks: a fall of 60 over a length of
// 2 has gradient -30 and flux 75.
constexpr double conductivity = 2.5;

class HeatAnalysis : public FieldModel {};

TEST_F(HeatAnalysis, PlaneWallIsLinearWithUniformFlux) {
    // Runs the same wall with four-node and then eight-node elements. Both models are built within
    // one test, so the tables are cleared before each, and useFieldKind is called again after the
    // clearing.
    for (int nodes : {4, 8}) {
        SCOPED_TRACE(nodes);
        clearModelTables();
        clearFieldConditionTables();
        useFieldKind(elementPlaneHeat);
        const double L = 2.0, T1 = 80.0, T2 = 20.0;
        Grid g = grid(fieldMaterial(elementPlaneHeat, conductivity), 5, 2, 0.0, L, 0.0, 1.0, nodes);
        // Nodes per edge element: a side of an eight-node element has a middle node as well as its
        // two ends, so the condition has to be laid on three nodes at a time.
        int per = nodes == 8 ? 3 : 2;
        // Side 3 of the grid is the face at x = 0 and side 1 the face at x = L. Sides 0 and 2 get
        // no condition here, which leaves them insulated and the heat flow one-dimensional.
        edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, T1), per);
        edgeWith(g.side(1), appendFieldConditionSet(0, heatTemperature, T2), per);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (Node* n : g.at) {
            // The grid's lattice has positions without a node, which hold null.
            if (!n) continue;
            EXPECT_NEAR(value(n), T1 + (T2 - T1) * n->coordinates[0] / L, 1e-10);
        }
        std::vector<double> qx = component(resultFluxes, 0), qy = component(resultFluxes, 1);
        // Without this the loop below would pass on an empty result block without having compared
        // anything.
        ASSERT_FALSE(qx.empty());
        for (size_t k = 0; k < qx.size(); ++k) {
            EXPECT_NEAR(qx[k], conductivity * (T1 - T2) / L, 1e-10);
            EXPECT_NEAR(qy[k], 0.0, 1e-10);
        }
        std::vector<double> direction = component(resultFluxDirections, 0);
        // The direction block holds two numbers for each flux slot, x then y, so the even entries
        // are the x parts. Heat runs from the hot face at x = 0 towards +x, which makes each of
        // them 1.
        ASSERT_EQ(direction.size(), 2 * qx.size());
        for (size_t k = 0; k < direction.size(); k += 2) EXPECT_NEAR(direction[k], 1.0, 1e-12);
        std::vector<double> norm = component(resultFluxNorm, 0), gradient = component(resultGradients, 0);
        ASSERT_EQ(norm.size(), qx.size());
        // The norm equals the flux of 75 because the y part is zero. The gradient is -30:
        // temperature falls along x while heat flows along it, so the two have opposite signs.
        EXPECT_NEAR(norm[0], conductivity * (T1 - T2) / L, 1e-10);
        EXPECT_NEAR(gradient[0], (T2 - T1) / L, 1e-10);
        // This block has one entry per element, unlike the fluxes, which have one per node of each
        // element.
        EXPECT_EQ(component(resultElementGradients, 0).size(), g.elements.size());
    }
}

// A wall of quadrilaterals and triangles side by side: each element's flux comes from
// its own shape derivatives, whichever kind of element was assembled last.
TEST_F(HeatAnalysis, AWallOfQuadrilateralsAndTrianglesCarriesTheUniformFluxInEach) {
    for (bool trianglesFirst : {false, true}) {
        SCOPED_TRACE(trianglesFirst);
        clearModelTables();
        clearFieldConditionTables();
        useFieldKind(elementPlaneHeat);
        const double L = 3.0, T1 = 80.0, T2 = 20.0;
        PropertySet* set = fieldMaterial(elementPlaneHeat, conductivity);
        std::vector<Node*> low, high;
        for (int i = 0; i <= 3; ++i) low.push_back(node(i, 0)), high.push_back(node(i, 1));
        std::vector<Element*> quads, triangles;
        // Quadrilaterals fill the first and last of the three unit cells. The middle cell is split
        // into two triangles along the diagonal from low[1] to high[2], so both kinds share the
        // nodes at x = 1 and x = 2.
        for (int i : {0, 2}) quads.push_back(elementOf({low[i], low[i + 1], high[i + 1], high[i]}, set, 2));
        triangles.push_back(elementOf({low[1], low[2], high[2]}, set, 2));
        triangles.push_back(elementOf({low[1], high[2], high[1]}, set, 2));
        // The kind appended second ends the list given to surfaceOf, so over the two passes each
        // kind has its turn at the end.
        std::vector<Element*> all = trianglesFirst ? triangles : quads;
        for (Element* e : trianglesFirst ? quads : triangles) all.push_back(e);
        surfaceOf(all);
        edgeWith({low[0], high[0]}, appendFieldConditionSet(0, heatTemperature, T1));
        edgeWith({low[3], high[3]}, appendFieldConditionSet(0, heatTemperature, T2));
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (Node* n : low) EXPECT_NEAR(value(n), T1 + (T2 - T1) * n->coordinates[0] / L, 1e-10);
        std::vector<double> qx = component(resultFluxes, 0), qy = component(resultFluxes, 1);
        // One slot per node of each element: two quadrilaterals with four and two triangles with
        // three make 14. A node shared by several elements has a slot in each of them.
        ASSERT_EQ(qx.size(), (size_t)(4 + 4 + 3 + 3));
        for (size_t k = 0; k < qx.size(); ++k) {
            // The expected flux is 2.5 x 60 / 3 = 50 in both kinds of element, with the slot
            // printed to show which element is off.
            EXPECT_NEAR(qx[k], conductivity * (T1 - T2) / L, 1e-10) << "slot " << k;
            EXPECT_NEAR(qy[k], 0.0, 1e-10) << "slot " << k;
        }
    }
}

TEST_F(HeatAnalysis, OnlyTheBlocksTheOutputItemsAskForAreWritten) {
    useFieldKind(elementPlaneHeat);
    Grid g = grid(fieldMaterial(elementPlaneHeat, conductivity), 2, 1, 0.0, 1.0, 0.0, 1.0);
    // One held side and no other condition give a uniform temperature of 1. That is enough here,
    // since the test looks at which blocks exist and not at their numbers.
    edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, 1.0));
    modelFileState.analysisOptionFlags[outputFieldGradientNorm] = 0;
    modelFileState.analysisOptionFlags[outputFieldFluxDirection] = 0;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    // A block derived from another can be left out on its own: the gradients stay without their
    // norm, and the fluxes and their norm stay without the directions.
    EXPECT_FALSE(component(resultGradients, 0).empty());
    EXPECT_TRUE(component(resultGradientNorm, 0).empty());
    EXPECT_FALSE(component(resultFluxes, 0).empty());
    EXPECT_FALSE(component(resultFluxNorm, 0).empty());
    EXPECT_TRUE(component(resultFluxDirections, 0).empty());
    EXPECT_FALSE(component(resultElementGradients, 0).empty());
}

TEST_F(HeatAnalysis, CylinderWallFollowsTheLogarithm) {
    useFieldKind(elementAxisymmetricHeat);
    const double a = 1.0, b = 2.0, T1 = 100.0, T2 = 0.0;
    // Twenty quadratic elements span the wall from r = 1 to r = 2. The top and bottom of the 0.1
    // high slice have no condition, so heat flows radially as in an endless cylinder.
    Grid g = grid(fieldMaterial(elementAxisymmetricHeat, conductivity), 20, 1, a, b, 0.0, 0.1, 8);
    edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, T1), 3);
    edgeWith(g.side(1), appendFieldConditionSet(0, heatTemperature, T2), 3);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (Node* n : g.at) {
        if (!n) continue;
        double r = n->coordinates[0];
        // At r = 1.5 the formula gives 100 - 100 ln 1.5 / ln 2, about 41.5, where a straight line
        // would give 50. The tolerance of 0.5 tells the two apart.
        EXPECT_NEAR(value(n), T1 + (T2 - T1) * std::log(r / a) / std::log(b / a), 0.005 * (T1 - T2));
    }
    // The radial flux at the element nodes, element by element.
    std::vector<double> qr = component(resultFluxes, 0);
    // The slot runs on through both loops and is not reset per element, because the fluxes are
    // stored element after element in the order of each element's nodes.
    int32_t slot = 0;
    for (Element* e : g.elements)
        for (int k = 0; k < e->nodeCount; ++k, ++slot) {
            // The same total heat crosses a larger circumference further out, so the flux falls as
            // 1 / r: about 361 at r = 1 and 180 at r = 2.
            double r = e->nodes[k]->coordinates[0];
            double expected = conductivity * (T1 - T2) / (r * std::log(b / a));
            EXPECT_NEAR(qr[slot], expected, 0.01 * expected) << "r = " << r;
        }
}

TEST_F(HeatAnalysis, FinWithInsulatedTipFollowsTheHyperbolicCosine) {
    useFieldKind(elementPlaneHeat);
    const double L = 1.0, t = 0.02, h = 10.0, k = 200.0, T0 = 100.0, Ta = 20.0;
    Grid g = grid(fieldMaterial(elementPlaneHeat, k), 40, 1, 0.0, L, 0.0, t);
    edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, T0));
    // One convection set serves both long faces. The tip, side 1, is given no condition, which is
    // what makes it insulated.
    FieldConditionSet* air = appendFieldConditionSet(0, heatConvection, h, Ta);
    edgeWith(g.side(0), air);
    edgeWith(g.side(2), air);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    // The factor 2 stands for the two faces losing heat. Here m = sqrt(20 / 4), about 2.236, so
    // the tip is 80 / cosh(2.236), about 17, above the ambient 20.
    double m = std::sqrt(2.0 * h / (k * t));
    for (Node* n : g.side(0)) {
        double x = n->coordinates[0];
        // The formula takes the temperature as uniform across the thickness, while the model is
        // two-dimensional with linear elements along x, hence a tolerance of 1 percent of the 80
        // degree difference.
        EXPECT_NEAR(value(n) - Ta, (T0 - Ta) * std::cosh(m * (L - x)) / std::cosh(m * L), 0.01 * (T0 - Ta)) << x;
    }
}

TEST_F(HeatAnalysis, BodyUnderConvectionOnlyStaysAtTheAmbientTemperature) {
    for (int nodes : {4, 8}) {
        SCOPED_TRACE(nodes);
        clearModelTables();
        clearFieldConditionTables();
        useFieldKind(elementPlaneHeat);
        const double Ta = 35.0;
        Grid g = grid(fieldMaterial(elementPlaneHeat, conductivity), 3, 2, 0.0, 3.0, 0.0, 2.0, nodes);
        FieldConditionSet* air = appendFieldConditionSet(0, heatConvection, 4.0, Ta);
        // No node is held, so convection alone fixes the temperature level. If its part
        // proportional to the temperature were missing from the equations, they would have no
        // unique solution.
        for (int side = 0; side < 4; ++side) edgeWith(g.side(side), air, nodes == 8 ? 3 : 2);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (Node* n : g.at) {
            if (!n) continue;
            EXPECT_NEAR(value(n), Ta, 1e-9);
        }
        // No flux, and so no direction: zeros rather than the quotient 0/0.
        for (double d : component(resultFluxDirections, 0)) EXPECT_EQ(d, 0.0);
    }
}

// A wall held at T0 on one face and under convection to Ta on the other: the flux is
// (T0 - Ta) / (L / k + 1 / h) and the temperature falls linearly. A quadratic side under
// convection takes its middle node along, or the far face runs off the line.
TEST_F(HeatAnalysis, WallUnderConvectionOnOneFaceFollowsTheSeriesResistance) {
    for (int nodes : {4, 8}) {
        SCOPED_TRACE(nodes);
        clearModelTables();
        clearFieldConditionTables();
        useFieldKind(elementPlaneHeat);
        const double L = 2.0, T0 = 90.0, Ta = 10.0, h = 3.0;
        Grid g = grid(fieldMaterial(elementPlaneHeat, conductivity), 4, 2, 0.0, L, 0.0, 1.0, nodes);
        int per = nodes == 8 ? 3 : 2;
        edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, T0), per);
        edgeWith(g.side(1), appendFieldConditionSet(0, heatConvection, h, Ta), per);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        // The resistances add: 2 / 2.5 + 1 / 3 = 1.1333, so q = 80 / 1.1333, about 70.6. The far
        // face then lies at 90 - 56.5 = 33.5, which is also Ta + q / h.
        const double q = (T0 - Ta) / (L / conductivity + 1.0 / h);
        // The element rules carry seven-digit abscissae: 1e-6 of T0, far below the
        // tenths a side loaded at its ends only is off by.
        for (Node* n : g.at) {
            if (!n) continue;
            // The message prints the y coordinate because an error in loading the convection side
            // would show as a difference between its corner and middle nodes, which share the same
            // x.
            EXPECT_NEAR(value(n), T0 - q * n->coordinates[0] / conductivity, 1e-6 * T0) << n->coordinates[1];
        }
    }
}

TEST_F(HeatAnalysis, StepSizesFollowTheIncrementFactorAndSquareTime) {
    struct Case {
        double factor;
        uint8_t square;
        double expected[3];   // in units of dt0, or of dt0 squared with square time
    } cases[] = {{1.0, 0, {1, 1, 1}}, {2.0, 0, {1, 2, 4}}, {1.0, 1, {1, 3, 5}}};
    const double dt0 = 0.3;
    for (const Case& c : cases) {
        timeIncrementFactor = c.factor;
        squareTimeOption = c.square;
        // With square time the times reached are the squares of k dt0, so the increments are their
        // differences: 0.09, 0.36 and 0.81 are reached by steps of 1, 3 and 5 times 0.09. With
        // factor 2 the steps are 0.3, 0.6 and 1.2.
        double unit = c.square ? dt0 * dt0 : dt0;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(computeTimeStepIncrement(dt0, k), c.expected[k] * unit, 1e-14);
    }
}

TEST_F(HeatAnalysis, BoundarySeriesIsZeroBeforeInterpolatedBetweenAndHeldAfter) {
    FieldConditionSet* set = appendFieldConditionSet(0, heatTemperature, 7.0);
    const double times[3] = {1.0, 2.0, 4.0};
    const double values[3][2] = {{10.0, 1.0}, {20.0, 2.0}, {40.0, 4.0}};
    setFieldConditionSeries(set, 3, times, values);
    struct Case {
        // The series counts as started slightly before its first time: 1.0 - 1e-7 already gives
        // the first values. At 1.5, halfway from 1 to 2, the first column gives 10 + 0.5 x 10 =
        // 15, and past 4 the last row is held.
        double t, first, second;
    } cases[] = {{0.5, 0.0, 0.0}, {1.0 - 1e-7, 10.0, 1.0}, {1.0, 10.0, 1.0}, {1.5, 15.0, 1.5},
                 {3.0, 30.0, 3.0}, {4.0, 40.0, 4.0}, {9.0, 40.0, 4.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        applyFieldConditionSeries(c.t);
        EXPECT_NEAR(set->values[0], c.first, 1e-12);
        EXPECT_NEAR(set->values[1], c.second, 1e-12);
    }
    resetFieldConditionSeries();
    // The last case left 40 in the set. The reset brings back the first row of the series, not the
    // 7.0 with which the set was created.
    EXPECT_EQ(set->values[0], 10.0);
}

// A long bar at 0 whose end is held at Ts from time 0: Ts erfc(x / (2 sqrt(alpha t))).
TEST_F(HeatAnalysis, LongBarHeatedAtItsEndFollowsTheErrorFunction) {
    useFieldKind(elementPlaneHeat);
    analysisSettings.transient = 1;
    const double Ts = 1.0, alpha = 1.0;   // k / (specific heat x unit weight)
    Grid g = grid(fieldMaterial(elementPlaneHeat, alpha, 1.0), 100, 1, 0.0, 2.0, 0.0, 0.02);
    edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, Ts));
    // The starting temperature is a set appended with 1 and hung on the mesh's fieldSetB, whereas
    // the boundary conditions are appended with 0.
    g.mesh->fieldSetB = appendFieldConditionSet(1, heatTemperature, 0.0);
    initialTimeStep = 0.0005;
    timeIncrementFactor = 1.0;
    // Output at every 40th step gives steps 0, 40, 80, 120, 160 and 200, hence the six entries
    // expected below. At step 200, t = 0.1 and the formula at the far end x = 2 is below 1e-5, so
    // the finite bar still behaves as an endless one.
    timeStepCount = 201;
    outputStepInterval = 40;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_GE(list.count, 6);
    // Step 0, the initial state at time 0, is stored whole like every later one.
    for (int32_t k = 0; k < list.count; ++k) {
        double t = list.stepValues[k];
        SCOPED_TRACE(t);
        EXPECT_NEAR(t, list.stepNumbers[k] * initialTimeStep, 1e-12);
        // The step has to be selected before value() is called, as value() reads the nodes from
        // the selected step.
        ASSERT_TRUE(selectTransientStep(k));
        for (double x : {0.02, 0.1, 0.2, 0.4}) {
            // Lattice indices advance by half an element, 0.01 here, so x = 0.4 is index 40, the
            // end of the twentieth element. These x all give even indices, where four-node
            // elements have nodes.
            Node* n = g.node((int)std::lround(x / 0.01), 0);
            // At step 0 the division by zero gives infinity and erfc of it is 0, which is the
            // initial temperature, so the first entry needs no special case.
            EXPECT_NEAR(value(n), Ts * std::erfc(x / (2 * std::sqrt(alpha * t))), 0.02 * Ts) << "x = " << x;
        }
    }
}

// The same bar whose end temperature follows a series that steps from 0 to Ts at t0:
// nothing moves before t0, and after it the bar follows Ts erfc(x / (2 sqrt(alpha (t - t0)))).
TEST_F(HeatAnalysis, AnEndTemperatureSeriesSteppingToTsStartsTheErrorFunctionAtItsStep) {
    useFieldKind(elementPlaneHeat);
    analysisSettings.transient = 1;
    const double Ts = 3.0, alpha = 1.0, t0 = 0.02;
    Grid g = grid(fieldMaterial(elementPlaneHeat, alpha, 1.0), 100, 1, 0.0, 2.0, 0.0, 0.02);
    FieldConditionSet* end = appendFieldConditionSet(0, heatTemperature, Ts);
    // A series counts as zero before its first time, so two equal rows starting at t0 make a jump
    // from 0 to Ts that is held for the rest of the run.
    const double times[2] = {t0, 10.0};
    const double values[2][2] = {{Ts, 0.0}, {Ts, 0.0}};
    setFieldConditionSeries(end, 2, times, values);
    edgeWith(g.side(3), end);
    g.mesh->fieldSetB = appendFieldConditionSet(1, heatTemperature, 0.0);
    initialTimeStep = 0.0005;
    timeIncrementFactor = 1.0;
    // Output at every 20th step stores the state at intervals of 0.01, which puts entries both
    // before t0 = 0.02 and well after it.
    timeStepCount = 241;
    outputStepInterval = 20;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_GE(list.count, 10);
    int32_t after = 0;
    for (int32_t k = 0; k < list.count; ++k) {
        const double t = list.stepValues[k];
        SCOPED_TRACE(t);
        ASSERT_TRUE(selectTransientStep(k));
        for (double x : {0.02, 0.1, 0.2, 0.4}) {
            Node* n = g.node((int)std::lround(x / 0.01), 0);
            // Stored times from t0 to about t0 + 0.01 are not compared. Just after the jump the
            // heated zone spans only a few of the 0.02 long elements, too few to follow the steep
            // profile closely.
            if (t < t0 - 1e-9) {
                EXPECT_NEAR(value(n), 0.0, 1e-12) << "x = " << x;
            } else if (t > t0 + 0.01) {
                EXPECT_NEAR(value(n), Ts * std::erfc(x / (2 * std::sqrt(alpha * (t - t0)))), 0.02 * Ts) << "x = " << x;
                ++after;
            }
        }
    }
    // Four points are compared per stored time, so this asks for at least four stored times after
    // the jump. Otherwise the test could pass on the zeros before t0 alone.
    EXPECT_GE(after, 16);
    resetFieldConditionSeries();
}

// The conductivity relation (layer 0, and layer 1 for the specific heat): factor 1 at
// 0, 3 at 100, so k = k0 (1 + T / 50) between.
void giveConductivityRelation(PropertySet* set) {
    set->materialModel = materialNonlinearConductivity;
    set->drainageFlag = 1;   // "Nonlinearity"
    set->relationKind = 1;
    set->relationCount = 2;
    set->relationCurves[0].pointCount = 2;
    set->relationCurves[0].points[0][0] = 0.0, set->relationCurves[0].points[0][1] = 1.0;
    set->relationCurves[0].points[1][0] = 100.0, set->relationCurves[0].points[1][1] = 3.0;
    // The specific heat layer gets the same curve, so both properties double at 50 and triple at
    // 100.
    set->relationCurves[1] = set->relationCurves[0];
}

TEST(TemperatureFactor, FollowsTheRelationOnlyWhereItApplies) {
    PropertySet set{};
    set.elementType = elementPlaneHeat;
    set.drainageFlag = 1;
    PropertyRelation& r = set.relationCurves[0];
    r.pointCount = 4;
    // The first point lies above zero, so that holding its factor below 10 can be told from the
    // factor 1 at or below zero. The two points 1e-9 apart would make interpolation divide by a
    // tiny interval.
    const double points[4][2] = {{10, 2.0}, {20, 4.0}, {20 + 1e-9, 8.0}, {40, 6.0}};
    for (int k = 0; k < 4; ++k) r.points[k][0] = points[k][0], r.points[k][1] = points[k][1];
    analysisSettings.analysisDimension = 2;
    // Between 10 and 20, T = 15 gives 2 + 0.5 x 2 = 3. The line heat case lies halfway between 20
    // and 40 and so gives 7, from the upper of the two close points. The curve's end factors are
    // held outside it, but from zero down the factor is 1.
    struct Case { const char* name; int16_t type; uint8_t flag; double T, factor; } cases[] = {
        {"between points", elementPlaneHeat, 1, 15.0, 3.0},
        {"below the first point", elementPlaneHeat, 1, 5.0, 2.0},
        {"above the last point", elementPlaneHeat, 1, 90.0, 6.0},
        {"points closer than 1e-6: the upper one", elementPlaneHeat, 1, 20.0 + 5e-10, 8.0},
        {"at or below zero", elementPlaneHeat, 1, 0.0, 1.0},
        {"below zero", elementPlaneHeat, 1, -15.0, 1.0},
        {"switch off", elementPlaneHeat, 0, 15.0, 1.0},
        {"line heat", elementLineHeat, 1, 30.0, 7.0},
        {"a type without temperature dependence", elementEmbeddedBar, 1, 15.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set.elementType = c.type;
        set.drainageFlag = c.flag;
        EXPECT_NEAR(getTemperatureFactor(&set, 0, c.T), c.factor, 1e-9);
    }
    EXPECT_EQ(getTemperatureFactor(nullptr, 0, 15.0), 1.0);
    // An isotropic set scales its one conductivity in every direction.
    set.elementType = elementPlaneHeat;
    // The last case left drainageFlag at 1, which the factor 3 at 15 degrees relies on, so just
    // the element type had to be put back.
    set.choiceFlag = 1;
    set.parameters.conductivityX[0] = 2.0;
    // The 99s must have no effect: the isotropic result is 2 x 3 = 6 in all three directions,
    // where reading them would give 297.
    set.parameters.conductivityY[0] = set.parameters.conductivityZ[0] = 99.0;
    double k[3];
    getTemperatureConductivities(&set, 15.0, k);
    for (double v : k) EXPECT_NEAR(v, 6.0, 1e-12);
}

// Steady conduction with k = k0 (1 + b T) between held ends: the Kirchhoff transform
// theta = T + b T^2 / 2 is linear in x, so T = (sqrt(1 + 2 b theta) - 1) / b. Linear
// elements whose conductivity is taken at their points' temperatures give it at the
// nodes once the iterations settle; without the nonlinear switch the profile is linear.
TEST_F(HeatAnalysis, ATemperatureDependentConductivityGivesTheKirchhoffProfile) {
    const double L = 2.0, T1 = 90.0, T2 = 10.0, b = 1.0 / 50.0;
    // This is the integral of the conductivity over temperature, divided by k0. Since the flux is
    // uniform in a steady strip, theta falls linearly even though T does not.
    auto theta = [&](double T) { return T + b * T * T / 2; };
    auto exact = [&](double x) {
        // Theta runs from 90 + 81 = 171 to 10 + 1 = 11. At the middle it is 91, which gives T = 50
        // (sqrt(4.64) - 1), about 57.7, against 50 for constant conductivity.
        double t = theta(T1) + (theta(T2) - theta(T1)) * x / L;
        return (std::sqrt(1 + 2 * b * t) - 1) / b;
    };
    struct Case { const char* name; bool line; int16_t nonlinear; } cases[] = {
        {"plane strip", false, 1}, {"line heat bar", true, 1}, {"plane strip, linear run", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        clearFieldConditionTables();
        useFieldKind(elementPlaneHeat);
        analysisSettings.heatNonlinear = c.nonlinear;
        heatIterationLimit = 100;
        convergenceTolerance = 1e-6;   // percent
        FieldConditionSet* hot = appendFieldConditionSet(0, heatTemperature, T1);
        FieldConditionSet* cold = appendFieldConditionSet(0, heatTemperature, T2);
        std::vector<Node*> nodes;
        if (c.line) {
            PropertySet* set = fieldMaterial(elementLineHeat, conductivity);
            // The area scales the heat flow along the bar but cancels from the steady
            // temperatures, so the bar is held to the same profile as the strip.
            set->parameters.sectionArea[0] = 0.5;
            giveConductivityRelation(set);
            for (int i = 0; i <= 10; ++i) nodes.push_back(node(L * i / 10, 0.0));
            Curve* bar = edge(nodes);
            // edge() is given nodes alone, so the material is put on each line element afterwards.
            // The end temperatures go straight onto the end nodes rather than onto edges.
            for (int16_t k = 0; k < bar->lineElementCount; ++k) bar->lineElements[k]->propertySet = set;
            nodes.front()->fieldSetA = hot;
            nodes.back()->fieldSetA = cold;
        } else {
            PropertySet* set = fieldMaterial(elementPlaneHeat, conductivity);
            giveConductivityRelation(set);
            Grid g = grid(set, 10, 1, 0.0, L, 0.0, 0.2);
            edgeWith(g.side(3), hot);
            edgeWith(g.side(1), cold);
            for (Node* n : g.at)
                if (n) nodes.push_back(n);
        }
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (Node* n : nodes) {
            double x = n->coordinates[0];
            // The property set carries the relation in all three cases. In the linear run the
            // heatNonlinear switch alone makes the solver leave it aside.
            double expected = c.nonlinear ? exact(x) : T1 + (T2 - T1) * x / L;
            EXPECT_NEAR(value(n), expected, 1e-4) << "x = " << x;
        }
    }
    // analysisSettings outlives the test body, so the switch is turned off again for the tests
    // that follow.
    analysisSettings.heatNonlinear = 0;
}

// The same strip with the passes of a step limited: two passes leave the iterate far from
// settled, which the run reports in the log rather than pass off as converged; with room
// for them the iterations settle and nothing is reported.
TEST_F(HeatAnalysis, ANonlinearHeatStepOutOfPassesIsReportedNotAcceptedSilently) {
    for (int16_t limit : {2, 100}) {
        SCOPED_TRACE(testing::Message() << limit << " passes");
        clearModelTables();
        clearFieldConditionTables();
        useFieldKind(elementPlaneHeat);
        analysisSettings.heatNonlinear = 1;
        heatIterationLimit = limit;
        convergenceTolerance = 1e-6;   // percent
        PropertySet* set = fieldMaterial(elementPlaneHeat, conductivity);
        giveConductivityRelation(set);
        Grid g = grid(set, 10, 1, 0.0, 2.0, 0.0, 0.2);
        edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, 90.0));
        edgeWith(g.side(1), appendFieldConditionSet(0, heatTemperature, 10.0));
        // The recorder has to exist before solve() to catch its messages, and a new one per pass
        // keeps the first run's report out of the second run's log.
        ReportRecorder recorder;
        solve();
        // Running out of passes does not change the final state: both runs end as solved, and the
        // log line is what tells them apart.
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        bool reported = recorder.logText().find("Heat iterations did not converge") != std::string::npos;
        EXPECT_EQ(reported, limit == 2);
    }
    analysisSettings.heatNonlinear = 0;
}

// A body at 0 heated by a uniform source Q with no way out stays uniform: with the
// specific heat c0 (1 + T / 50), T + T^2 / 100 = Q t / c0, against T = Q t / c0 when it
// does not follow the temperature.
TEST_F(HeatAnalysis, ASpecificHeatFollowingTheTemperatureSlowsAHeatedBody) {
    const double Q = 1.0, c0 = 2.0, dt = 0.5;
    for (int16_t nonlinear : {1, 0}) {
        SCOPED_TRACE(nonlinear);
        clearModelTables();
        clearFieldConditionTables();
        useFieldKind(elementPlaneHeat);
        analysisSettings.transient = 1;
        analysisSettings.heatNonlinear = nonlinear;
        heatIterationLimit = 100;
        convergenceTolerance = 1e-6;
        PropertySet* set = fieldMaterial(elementPlaneHeat, 1.0, c0);
        giveConductivityRelation(set);
        Grid g = grid(set, 2, 2, 0.0, 1.0, 0.0, 1.0);
        // The source is a region condition on the mesh itself. With no edge conditions no heat
        // leaves, so the temperature stays uniform and the conductivity, though it varies too, has
        // no influence.
        g.mesh->fieldSetA = appendFieldConditionSet(0, heatRegionSource, Q);
        g.mesh->fieldSetB = appendFieldConditionSet(1, heatTemperature, 0.0);
        initialTimeStep = dt;
        timeIncrementFactor = 1.0;
        timeStepCount = 201;
        outputStepInterval = 50;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        ASSERT_GE(list.count, 4);
        // Step 0 is skipped because its expected temperature is 0, which would make the relative
        // tolerance 0 as well.
        for (int32_t k = 1; k < list.count; ++k) {
            double t = list.stepValues[k], theta = Q * t / c0;
            // This is the positive root of T + T^2 / 100 = theta. At t = 100 theta is 50 and T =
            // 50 (sqrt(3) - 1), about 36.6, so the growing specific heat holds the body well below
            // the 50 of the linear run.
            double expected = nonlinear ? 50.0 * (std::sqrt(1.0 + theta / 25.0) - 1.0) : theta;
            ASSERT_TRUE(selectTransientStep(k));
            for (Node* n : g.at) {
                if (!n) continue;
                EXPECT_NEAR(value(n), expected, 0.01 * expected) << "t = " << t;
            }
        }
    }
    analysisSettings.heatNonlinear = 0;
}

TEST_F(HeatAnalysis, TransientRunWithoutStepsIsRefused) {
    useFieldKind(elementPlaneHeat);
    analysisSettings.transient = 1;
    Grid g = grid(fieldMaterial(elementPlaneHeat, 1.0, 1.0), 2, 1, 0.0, 1.0, 0.0, 1.0);
    edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, 1.0));
    // The model is otherwise complete, with material, mesh and a held side, so the refusal comes
    // from the step count.
    timeStepCount = 0;
    ReportRecorder recorder;
    solve();
    EXPECT_EQ(analysisSetup.solutionState, statusRunRefused);
    // The notice has to match as a whole string, unlike the search for part of the log text in the
    // test of limited passes.
    std::vector<std::string> notices = recorder.notices();
    EXPECT_NE(std::find(notices.begin(), notices.end(), "Number of transient steps should be greater than 1."),
              notices.end());
}

}  // namespace

namespace {

// A brick of n x 1 x 1 eight-node elements along x, with its faces at x = 0 and x = L as
// surface meshes of four-node faces; the nodes by (i, j, k).
class VolumeHeat : public FieldModel {
protected:
    std::vector<Node*> nodes;
    // build() and at() both use n, so it must not change once the nodes are made.
    int n = 4;
    const double L = 2.0;
    // The index i runs fastest, then j, then k, in rows of n + 1 nodes. With n = 4, at(1, 1, 0) is
    // 1 x 5 + 1 = 6. It is valid only after build() has filled the list.
    Node* at(int i, int j, int k) { return nodes[(size_t)(k * 2 + j) * (n + 1) + i]; }
    void build() {
        useFieldKind(elementVolumeHeat);
        PropertySet* set = fieldMaterial(elementVolumeHeat, conductivity);
        // The nesting of these loops must match the index formula in at(), or the bricks below
        // would join the wrong nodes.
        for (int k = 0; k <= 1; ++k)
            for (int j = 0; j <= 1; ++j)
                for (int i = 0; i <= n; ++i) nodes.push_back(node(L * i / n, 0.5 * j, 0.5 * k));
        std::vector<Element*> bricks;
        // Each brick lists the four nodes of its face at k = 0 in order around it, then the four
        // above them in the same order.
        for (int i = 0; i < n; ++i)
            bricks.push_back(elementOf({at(i, 0, 0), at(i + 1, 0, 0), at(i + 1, 1, 0), at(i, 1, 0), at(i, 0, 1),
                                        at(i + 1, 0, 1), at(i + 1, 1, 1), at(i, 1, 1)},
                                       set, 3));
        volumeWith(bricks);
    }
    // The face is made from nodes of the bricks, which is how its condition reaches the volume. It
    // has no property set, as it carries a condition and no material. Call it after build(), with
    // i = 0 or n for the end faces.
    SurfaceMesh* endFace(int i, FieldConditionSet* set) {
        SurfaceMesh* face = surfaceOf({elementOf({at(i, 0, 0), at(i, 1, 0), at(i, 1, 1), at(i, 0, 1)}, nullptr, 2)});
        face->fieldSetA = set;
        return face;
    }
};

TEST_F(VolumeHeat, WallBetweenTwoFacesIsLinear) {
    build();
    endFace(0, appendFieldConditionSet(0, heatTemperature, 60.0));
    endFace(n, appendFieldConditionSet(0, heatTemperature, 20.0));
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    // The long sides have no condition and are insulated, so the temperature varies along x alone:
    // 40 at x = 1, with a flux of 2.5 x 40 / 2 = 50.
    for (Node* p : nodes) EXPECT_NEAR(value(p), 60.0 - 40.0 * p->coordinates[0] / L, 1e-9);
    for (double q : component(resultFluxes, 0)) EXPECT_NEAR(q, conductivity * 40.0 / L, 1e-9);
}

TEST_F(VolumeHeat, ConvectionOnAFaceBringsTheWallToTheSeriesTemperature) {
    // A face held at T0 and the other under convection to Ta: the flux through the wall
    // is (T0 - Ta) / (L / k + 1 / h).
    build();
    const double T0 = 90.0, Ta = 10.0, h = 3.0;
    endFace(0, appendFieldConditionSet(0, heatTemperature, T0));
    endFace(n, appendFieldConditionSet(0, heatConvection, h, Ta));
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    // With the same lengths and coefficients as the plane wall under convection, the bricks must
    // reach the same flux of about 70.6 and the same far face temperature of about 33.5.
    double q = (T0 - Ta) / (L / conductivity + 1.0 / h);
    for (Node* p : nodes) EXPECT_NEAR(value(p), T0 - q * p->coordinates[0] / conductivity, 1e-9);
}

}  // namespace
