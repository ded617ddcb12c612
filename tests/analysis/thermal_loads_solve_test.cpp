// Uniform temperature changes solved by the solve command: an unrestrained body
// expands freely (u = a dT x, no stress; in plane strain (1 + nu) a dT x with the
// axial stress -E a dT), also in an elasto-plastic run, and a bar held at both ends
// carries -E a dT. An element with
// pore pressures expands by the coefficient of its wet or dry state.
#include <gtest/gtest.h>

#include "model/element_type_codes.h"
#include "model/result_groups.h"
#include "tests/analysis/solved_model_fixture.h"

#include "analysis/options/analysis_options.h"
#include "analysis/constitutive/plastic_points.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/element_types.h"
#include "attributes/records/thermal_loads.h"
#include "platform/memory_blocks.h"

#include <cmath>

namespace {

constexpr double modulus = 2.0e5, poisson = 0.3, expansion = 1.2e-5, rise = 40.0;

class ThermalSolve : public SolvedModel {
protected:
    PropertySet* heated(int16_t type) {
        PropertySet* set = material(type, modulus, poisson, 0.5);
        set->parameters.thermalExpansion[0] = set->parameters.thermalExpansion[1] = expansion;
        return set;
    }
    // A 2 x 1 rectangle of 2 x 2 quadrilaterals from x0; the nodes row by row.
    std::vector<Node*> rectangle(PropertySet* set, double x0) {
        std::vector<Node*> nodes;
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 2; ++i) nodes.push_back(node(x0 + i, 0.5 * j));
        std::vector<Element*> quads;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                quads.push_back(elementOf({nodes[j * 3 + i], nodes[j * 3 + i + 1], nodes[j * 3 + i + 4], nodes[j * 3 + i + 3]},
                                          set, 2));
        SurfaceMesh* mesh = surfaceOf(quads);
        load(loadThermal, loadNoDirection, rise, loadObjectSurfaces, {mesh});
        return nodes;
    }
};

TEST_F(ThermalSolve, AnUnrestrainedBodyExpandsFreelyWithoutStress) {
    struct Case {
        const char* name;
        int16_t kind;
        double factor;    // of a dT x in the displacement
    } cases[] = {{"plane stress", elementPlaneStress, 1.0},
                 {"plane strain", elementPlaneStrain, 1.0 + poisson},
                 {"axisymmetric", elementAxisymmetric, 1.0},
                 {"solid", elementSolid, 1.0}};
    for (const Case& c : cases)
        for (bool plastic : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.name << (plastic ? ", von Mises" : ""));
        clearModelTables();
        useKind(c.kind);
        PropertySet* set = heated(c.kind);
        // A stress the expansion left would yield far below E a dT = 96; in plane strain
        // the axial stress -E a dT is the body's own, so there the steel stays elastic.
        analysisSettings.materialNonlinear = plastic ? 1 : 0;
        if (plastic) {
            initAnalysisOptionDefaults();
            analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
            analysisSettings.stiffnessUpdate = stiffnessEachIteration;
            analysisSettings.loadIncrementCount = 4;
            setUniformLoadSteps(4);
            set->materialModel = materialVonMises;
            for (int v = 0; v < 2; ++v) {
                set->parameters.yieldStress[v] = c.kind == elementPlaneStrain ? 1e6 : 10.0;
                set->parameters.tensileStrength[v] = 1e20;
            }
        }
        std::vector<Node*> nodes;
        int dimension = c.kind == elementSolid ? 3 : 2;
        if (c.kind == elementSolid) {
            for (int k = 0; k <= 1; ++k)
                for (int j = 0; j <= 1; ++j)
                    for (int i = 0; i <= 1; ++i) nodes.push_back(node(2.0 * i, 1.0 * j, 1.5 * k));
            volumeWith({elementOf({nodes[0], nodes[1], nodes[3], nodes[2], nodes[4], nodes[5], nodes[7], nodes[6]}, set, 3)});
            load(loadThermal, loadNoDirection, rise, loadObjectVolumes, {modelTables.volumeMeshTable[0]});
            nodes[0]->boundarySet = support(7);
            nodes[1]->boundarySet = support(6);
            nodes[2]->boundarySet = support(4);
        } else {
            nodes = rectangle(set, c.kind == elementAxisymmetric ? 1.0 : 0.0);
            // The axisymmetric ring needs only its axial position held.
            nodes[0]->boundarySet = support(c.kind == elementAxisymmetric ? 2 : 3);
            if (c.kind != elementAxisymmetric) nodes[2]->boundarySet = support(2);
        }
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        double strain = c.factor * expansion * rise;
        for (Node* n : nodes) {
            std::vector<double> u = nodeValues(resultNodalValues, n, dimension);
            for (int d = 0; d < dimension; ++d) EXPECT_NEAR(u[d], strain * n->coordinates[d], 1e-9 * strain);
        }
        for (int k = 0; k < 3; ++k)
            for (double s : component(resultStresses, k)) EXPECT_NEAR(s, 0.0, 1e-6 * modulus * expansion * rise);
        if (c.kind == elementPlaneStrain) {
            // Linear runs store the in-plane stresses; the axial stress -E a dT is the whole of
            // the equivalent stress.
            std::vector<double> equivalent = component(resultEquivalentStress, 0);
            ASSERT_FALSE(equivalent.empty());
            for (double s : equivalent) EXPECT_NEAR(s, modulus * expansion * rise, 1e-6 * modulus * expansion * rise);
        }
        analysisSettings.materialNonlinear = 0;
        }
}

TEST_F(ThermalSolve, ABarHeldAtBothEndsCarriesMinusEAlphaDeltaT) {
    useKind(elementPlaneStress);
    PropertySet* set = heated(elementPlaneStress);
    std::vector<Node*> nodes = rectangle(set, 0.0);
    BoundarySet* ends = support(1);
    for (int j = 0; j <= 2; ++j) nodes[j * 3]->boundarySet = nodes[j * 3 + 2]->boundarySet = ends;
    nodes[0]->boundarySet = support(3);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (double s : component(resultStresses, 0)) EXPECT_NEAR(s, -modulus * expansion * rise, 1e-6 * modulus * expansion * rise);
    for (double s : component(resultStresses, 1)) EXPECT_NEAR(s, 0.0, 1e-6 * modulus * expansion * rise);
}

// A unit square of plane stress under a uniform rise: the edge at x = 0 is pushed out by
// E t a dT / (1 - nu) over its length, half at each corner. Negative pore pressures make
// the element dry, and with dry values entered it takes the dry coefficient; the thickness
// stays the one its stiffness takes.
TEST_F(ThermalSolve, AnElementWithPorePressuresExpandsByTheCoefficientOfItsState) {
    struct Case {
        const char* name;
        double pressure;
        bool dryValues;
        double alpha;
    };
    const double wet = 1.0e-5, dry = 3.0e-5;
    const Case cases[] = {{"wet", 5.0, true, wet}, {"dry", -5.0, true, dry}, {"dry without dry values", -5.0, false, wet},
                          {"no pore pressures", 0.0, true, wet}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        useKind(elementPlaneStress);
        PropertySet* set = material(elementPlaneStress, modulus, poisson, 0.5);
        set->parameters.thickness[1] = 2.0;
        set->parameters.thermalExpansion[0] = wet;
        set->parameters.thermalExpansion[1] = dry;
        set->dryValuesPresent = c.dryValues ? 1 : 0;
        std::vector<Node*> n = {node(0, 0), node(1, 0), node(1, 1), node(0, 1)};
        Element* square = elementOf(n, set, 2);
        if (c.pressure != 0.0) {
            square->nodalPorePressures = allocateArray<double>(4);
            for (int k = 0; k < 4; ++k) square->nodalPorePressures[k] = c.pressure;
        }
        for (Node* node : n) {
            node->fieldValueSum = rise;
            for (double& slot : node->loadSlots) slot = 0.0;
        }
        computeElementThermalLoads(square);
        const double corner = modulus * 0.5 * c.alpha * rise / (1.0 - poisson) * 0.5;
        EXPECT_NEAR(n[0]->loadSlots[0], -corner, 1e-9 * corner);
        EXPECT_NEAR(n[0]->loadSlots[1], -corner, 1e-9 * corner);
        EXPECT_NEAR(n[2]->loadSlots[0], corner, 1e-9 * corner);
        EXPECT_NEAR(n[2]->loadSlots[1], corner, 1e-9 * corner);
        freeElementRecord(square);   // in no table
    }
}

}  // namespace
