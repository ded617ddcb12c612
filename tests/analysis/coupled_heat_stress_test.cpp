// The steady heat-stress coupled run: the heat pass solves the temperatures with the
// field property sets, the structural pass loads the body by their rise over the
// reference temperature. An unrestrained body expands freely without stress, a bar held
// at both ends carries -E a dT, and a heat pass that fails ends the run with its status.
#include <gtest/gtest.h>

#include "analysis/analysis_control.h"
#include "analysis/coupled_drivers.h"
#include "attributes/coupled_property_tables.h"
#include "model/model_file_commands.h"
#include "tests/analysis/field_models.h"

namespace {

constexpr double modulus = 2.0e5, poisson = 0.3, expansion = 1.2e-5, reference = 20.0, rise = 40.0;

class CoupledHeatStress : public FieldModel {
protected:
    void TearDown() override {
        coupledRun = 0;
        referenceTemperature = 0.0;
        FieldModel::TearDown();
    }
    // A 2 x 0.5 strip of 4 x 1 quadrilaterals with both sets, its ends held at the
    // temperature; the nodes row by row.
    Grid strip(double endTemperature) {
        analysisSettings.structuralKind = elementPlaneStress;
        analysisSettings.fieldKind = elementPlaneHeat;
        analysisSettings.coupledPass = structuralPass;
        resolveAnalysisKind();
        PropertySet* steel = material(elementPlaneStress, modulus, poisson, 0.5);
        steel->parameters.thermalExpansion[0] = steel->parameters.thermalExpansion[1] = expansion;
        PropertySet* heat = createSecondFieldPropertySet(elementPlaneHeat, 1);
        heat->choiceFlag = 1;
        heat->parameters.conductivityX[0] = heat->parameters.conductivityX[1] = 50.0;
        Grid g = grid(steel, 4, 1, 0.0, 2.0, 0.0, 0.5);
        for (Element* e : g.elements) e->secondFieldPropertySet = heat;
        FieldConditionSet* held = appendFieldConditionSet(0, heatTemperature, endTemperature);
        edgeWith(g.side(3), held);
        edgeWith(g.side(1), held);
        referenceTemperature = reference;
        coupledRun = 1;
        return g;
    }
};

TEST_F(CoupledHeatStress, UnrestrainedBodyExpandsWithoutStress) {
    Grid g = strip(reference + rise);
    g.node(0, 0)->boundarySet = support(3);
    g.node(0, 2)->boundarySet = support(1);
    solve();
    ASSERT_EQ(solutionState, statusSolved);
    EXPECT_EQ(coupledSolutionState, statusSolved);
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
    ASSERT_EQ(solutionState, statusSolved);
    std::vector<double> sx = component(resultStresses, 0);
    ASSERT_FALSE(sx.empty());
    for (double s : sx) EXPECT_NEAR(s, -modulus * expansion * rise, 1e-6 * modulus * expansion * rise);
    // The run leaves the structural pass and its sets in place.
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStress);
    EXPECT_EQ(g.elements[0]->propertySet->elementType, elementPlaneStress);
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
    ASSERT_EQ(solutionState, statusSolved);
    EXPECT_EQ(coupledSolutionState, statusSolved);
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
    ASSERT_EQ(solutionState, statusSolved);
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
    solutionState = statusSolved;
    coupledSolutionState = 1;
    EXPECT_FALSE(switchSession(structuralPass));
    EXPECT_EQ(e->propertySet, steel);

    ASSERT_TRUE(switchSession(fieldPass));
    EXPECT_EQ(analysisSettings.coupledPass, fieldPass);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneHeat);
    EXPECT_EQ(e->propertySet, heat);
    EXPECT_EQ(e->secondFieldPropertySet, steel);
    EXPECT_EQ(attributeSetTables.propertySetTable[0], heat);
    EXPECT_EQ(attributeSetTables.secondFieldPropertySetTable[0], steel);
    EXPECT_EQ(solutionState, 1);
    EXPECT_EQ(coupledSolutionState, statusSolved);

    ASSERT_TRUE(switchSession(structuralPass));
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStress);
    EXPECT_EQ(e->propertySet, steel);
    EXPECT_EQ(solutionState, statusSolved);

    analysisSettings.fieldKind = kindNone;
    resolveAnalysisKind();
    EXPECT_FALSE(switchSession(fieldPass));
    EXPECT_EQ(e->propertySet, steel);
}

TEST_F(CoupledHeatStress, FailedHeatPassEndsTheRunWithItsStatus) {
    Grid g = strip(reference + rise);
    g.node(0, 0)->boundarySet = support(3);
    g.node(0, 2)->boundarySet = support(1);
    // Without conductivity the heat matrix is singular.
    attributeSetTables.secondFieldPropertySetTable[0]->parameters.conductivityX[0] = 0.0;
    AnsweredMessageBoxes boxes(answerOk);
    solve();
    EXPECT_NE(coupledSolutionState, statusSolved);
    EXPECT_EQ(solutionState, coupledSolutionState);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStress);
}

}  // namespace
