// The linear static road end to end: models built through the tables, saved, solved
// by the solve command and read back through the result area, against closed-form
// values (patch tests, a cantilever, a thick cylinder, equilibrium of reactions).
#include <gtest/gtest.h>

#include "mesh/mesh_refinement.h"

#include "model/element_type_codes.h"
#include "model/result_groups.h"
#include "tests/analysis/solution_window_presser.h"
#include "tests/analysis/solved_model_fixture.h"

#include "analysis/solvers/solver_status.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/sparse_direct_kit.h"
#include "analysis/solvers/sparse_solver.h"
#include "geometry/vector_math.h"

#include <cmath>

namespace {

// Gauss abscissae are stored to seven digits (0.5773502): on distorted elements the
// rules then integrate the constant-strain work to about 1e-8 of the stresses.
constexpr double storedRuleTolerance = 1e-7;

// The distorted patch of five quadrilaterals in a 0.24 x 0.12 rectangle.
struct PlanePatch {
    std::vector<Node*> corner;    // (0,0), (0.24,0), (0.24,0.12), (0,0.12)
    std::vector<Node*> inner;
    std::vector<Element*> elements;
    Curve* sides[4];              // bottom, right, top, left, along the outline
};

class LinearStatic : public SolvedModel {
protected:
    PlanePatch planePatch(PropertySet* set, double x0 = 0.0) {
        PlanePatch p;
        const double outer[4][2] = {{0, 0}, {0.24, 0}, {0.24, 0.12}, {0, 0.12}};
        const double inner[4][2] = {{0.04, 0.02}, {0.18, 0.03}, {0.16, 0.08}, {0.08, 0.08}};
        for (auto& c : outer) p.corner.push_back(node(x0 + c[0], c[1]));
        for (auto& c : inner) p.inner.push_back(node(x0 + c[0], c[1]));
        Node** o = p.corner.data();
        Node** i = p.inner.data();
        const std::vector<std::vector<Node*>> quads = {{o[0], o[1], i[1], i[0]}, {o[1], o[2], i[2], i[1]},
                                                       {o[2], o[3], i[3], i[2]}, {o[3], o[0], i[0], i[3]},
                                                       {i[0], i[1], i[2], i[3]}};
        for (const auto& q : quads) p.elements.push_back(elementOf(q, set, 2));
        surfaceOf(p.elements);
        for (int s = 0; s < 4; ++s) p.sides[s] = edge({o[s], o[(s + 1) % 4]});
        return p;
    }
};

// Expected strains of a constant plane stress state by element type.
void planeStrains(int16_t type, double E, double nu, const double s[3], double e[3]) {
    if (type == elementPlaneStress) {
        e[0] = (s[0] - nu * s[1]) / E;
        e[1] = (s[1] - nu * s[0]) / E;
    } else {
        e[0] = ((1 - nu * nu) * s[0] - nu * (1 + nu) * s[1]) / E;
        e[1] = ((1 - nu * nu) * s[1] - nu * (1 + nu) * s[0]) / E;
    }
    e[2] = 2 * (1 + nu) * s[2] / E;
}

// The same patch again after Mesh Refinement > "Subdivide": 20 elements with their edges
// halved still carry the constant stress.
TEST_F(LinearStatic, DistortedPlanePatchCarriesConstantStressExactly) {
    for (const bool subdivided : {false, true})
    for (int16_t type : {elementPlaneStress, elementPlaneStrain}) {
        SCOPED_TRACE(type == elementPlaneStress ? "plane stress" : "plane strain");
        SCOPED_TRACE(subdivided ? "subdivided" : "as made");
        clearModelTables();
        useKind(type);
        const double E = 1000.0, nu = 0.25, stress[3] = {20.0, -8.0, 5.0}, t = type == elementPlaneStress ? 0.5 : 1.0;
        PropertySet* set = material(type, E, nu, t);
        PlanePatch p = planePatch(set);
        // Edge loads are forces per unit length of edge: sigma n t on the four sides, in X and in Y.
        const double normals[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        for (int s = 0; s < 4; ++s) {
            double tx = (stress[0] * normals[s][0] + stress[2] * normals[s][1]) * t;
            double ty = (stress[2] * normals[s][0] + stress[1] * normals[s][1]) * t;
            if (std::fabs(tx) > 0) load(loadUniform, loadDirectionX, tx, loadObjectCurves, {p.sides[s]});
            if (std::fabs(ty) > 0) load(loadUniform, loadDirectionY, ty, loadObjectCurves, {p.sides[s]});
        }
        p.corner[0]->boundarySet = support(3);
        p.corner[1]->boundarySet = support(2);
        if (subdivided) {
            // Neighbours share the new nodes by the command's own means, not by merging places.
            identifyExistingNodes = 0;
            ASSERT_TRUE(subdivideAllElements());
            identifyExistingNodes = 1;
            ASSERT_EQ(modelTables.surfaceMeshTable[0]->elementCount, 20);
        }
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);

        double strain[3];
        planeStrains(type, E, nu, stress, strain);
        const size_t values = subdivided ? 80u : 20u;
        for (int c = 0; c < 3; ++c) {
            std::vector<double> nodal = component(resultStresses, c), points = component(resultPointStresses, c),
                                strains = component(resultStrains, c);
            ASSERT_EQ(nodal.size(), values);
            ASSERT_EQ(points.size(), values);
            for (double v : nodal) EXPECT_NEAR(v, stress[c], storedRuleTolerance * 20);
            for (double v : points) EXPECT_NEAR(v, stress[c], storedRuleTolerance * 20);
            for (double v : strains) EXPECT_NEAR(v, strain[c], storedRuleTolerance * std::fabs(strain[0]));
        }
    }
}

TEST_F(LinearStatic, DistortedAxisymmetricPatchCarriesConstantStressExactly) {
    useKind(elementAxisymmetric);
    const double E = 1000.0, nu = 0.3, p = 12.0, b = -0.004, height = 0.12;
    PropertySet* set = material(2, E, nu);
    PlanePatch patch = planePatch(set, 1.0);
    // Radial pressure p on the inner and outer cylinders; the axial strain b imposed
    // by the displacement of the top face over the fixed bottom face.
    load(loadUniform, loadDirectionX, -p, loadObjectCurves, {patch.sides[3]});
    load(loadUniform, loadDirectionX, p, loadObjectCurves, {patch.sides[1]});
    BoundarySet* bottom = support(2);
    const double lifted[2] = {0.0, b * height};
    BoundarySet* top = support(2, lifted);
    patch.corner[0]->boundarySet = patch.corner[1]->boundarySet = bottom;
    patch.corner[2]->boundarySet = patch.corner[3]->boundarySet = top;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);

    // u_r = a r, u_z = b z: equal radial and hoop stresses p, axial stress from both.
    double lambda = E * nu / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));
    double a = (p - lambda * b) / (2 * (lambda + mu));
    double axial = lambda * (2 * a + b) + 2 * mu * b;
    const double stress[4] = {p, axial, 0.0, p}, strain[4] = {a, b, 0.0, a};
    const double tolerance = storedRuleTolerance;
    for (int c = 0; c < 4; ++c) {
        std::vector<double> nodal = component(resultStresses, c), points = component(resultPointStresses, c),
                            strains = component(resultStrains, c);
        ASSERT_EQ(nodal.size(), 20u);
        for (double v : nodal) EXPECT_NEAR(v, stress[c], tolerance * p);
        for (double v : points) EXPECT_NEAR(v, stress[c], tolerance * p);
        for (double v : strains) EXPECT_NEAR(v, strain[c], tolerance * std::fabs(b));
    }
}

TEST_F(LinearStatic, DistortedSolidPatchCarriesConstantStressExactly) {
    useKind(elementSolid);
    const double E = 200.0, nu = 0.3, sx = 3.0, sy = -2.0, sz = 1.5, txy = 0.75;
    PropertySet* set = material(5, E, nu);
    // A unit cube of seven bricks around a distorted inner brick; every brick keeps one
    // sign of its Jacobian at its points and nodes.
    const double inner[8][3] = {{0.22, 0.28, 0.25}, {0.78, 0.24, 0.21}, {0.81, 0.73, 0.27}, {0.27, 0.76, 0.19},
                                {0.24, 0.23, 0.74}, {0.73, 0.27, 0.79}, {0.76, 0.79, 0.72}, {0.21, 0.72, 0.77}};
    std::vector<Node*> c, i;
    for (int k = 0; k < 8; ++k) {
        double x = (k == 1 || k == 2 || k == 5 || k == 6) ? 1 : 0, y = (k == 2 || k == 3 || k == 6 || k == 7) ? 1 : 0;
        c.push_back(node(x, y, k >= 4 ? 1 : 0));
    }
    for (auto& p : inner) i.push_back(node(p[0], p[1], p[2]));
    std::vector<Element*> bricks = {elementOf(i, set, 3)};
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
    for (const auto& f : faces)
        bricks.push_back(elementOf({c[f[0]], c[f[1]], c[f[2]], c[f[3]], i[f[0]], i[f[1]], i[f[2]], i[f[3]]}, set, 3));
    volumeWith(bricks);
    // Each cube face a surface mesh of one face element carrying the traction sigma n.
    const double normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    const double s[3][3] = {{sx, txy, 0}, {txy, sy, 0}, {0, 0, sz}};
    for (int f = 0; f < 6; ++f) {
        SurfaceMesh* face = surfaceOf({elementOf({c[faces[f][0]], c[faces[f][1]], c[faces[f][2]], c[faces[f][3]]}, nullptr, 2)});
        for (int d = 0; d < 3; ++d) {
            double t = s[d][0] * normals[f][0] + s[d][1] * normals[f][1] + s[d][2] * normals[f][2];
            if (t != 0.0) load(loadUniform, (int16_t)(loadDirectionX + d), t, loadObjectSurfaces, {face});
        }
    }
    c[0]->boundarySet = support(7);
    c[1]->boundarySet = support(6);
    c[3]->boundarySet = support(4);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);

    const double stress[6] = {sx, sy, sz, txy, 0, 0};
    for (int k = 0; k < 6; ++k) {
        std::vector<double> nodal = component(resultStresses, k), points = component(resultPointStresses, k);
        ASSERT_EQ(nodal.size(), 56u);
        ASSERT_EQ(points.size(), 56u);
        for (double v : nodal) EXPECT_NEAR(v, stress[k], storedRuleTolerance * 3);
        for (double v : points) EXPECT_NEAR(v, stress[k], storedRuleTolerance * 3);
    }
    // Principal stresses of the uniform state at every node, largest first.
    double centre = (sx + sy) / 2, radius = std::sqrt((sx - sy) * (sx - sy) / 4 + txy * txy);
    const double principal[3] = {centre + radius, sz, centre - radius};
    for (int k = 0; k < 3; ++k)
        for (double v : component(resultPrincipalStresses, k)) EXPECT_NEAR(v, principal[k], storedRuleTolerance * 3);
}

TEST_F(LinearStatic, QuadraticCantileverBendsAsABeamWithShear) {
    useKind(elementPlaneStress);
    const double E = 2.0e5, nu = 0.3, L = 10.0, h = 1.0, t = 1.0, P = 10.0;
    PropertySet* set = material(0, E, nu, t);
    QuadraticMesh beam = quadraticMesh(set, 0.0, L, -h / 2, h / 2, 20, 4);
    // The root cross-section stays plane (no axial displacement), held vertically at its centre.
    BoundarySet* plane = support(1);
    for (Node* n : beam.column(0)) n->boundarySet = plane;
    beam.at(0, 4)->boundarySet = support(3);
    // The end load as a uniform shear over the tip cross-section.
    load(loadUniform, loadDirectionY, -P / h, loadObjectCurves, {edge(beam.column(40), 3)});
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);

    // Timoshenko beam: bending plus shear deflection with the rectangle's factor 5/6.
    double I = t * h * h * h / 12, G = E / (2 * (1 + nu)), A = t * h;
    double tip = P * L * L * L / (3 * E * I) + P * L / (5.0 / 6.0 * G * A);
    double deflection = -nodeValues(1, beam.at(40, 4), 2)[1];
    EXPECT_NEAR(deflection, tip, 0.01 * tip);
    // Root bending stress M c / I at the top fibre.
    double bending = P * L * (h / 2) / I;
    std::vector<double> sx = component(resultStresses, 0);
    const Element* rootTop = beam.elements[3 * 20];
    double rootStress = sx[(size_t)(3 * 20) * 8 + 6];
    ASSERT_EQ(rootTop->nodes[6], beam.at(0, 8));
    EXPECT_NEAR(rootStress, bending, 0.02 * bending);
}

TEST_F(LinearStatic, ThickCylinderUnderInternalPressureFollowsLame) {
    useKind(elementAxisymmetric);
    const double E = 1000.0, nu = 0.3, a = 1.0, b = 2.0, p = 10.0, length = 0.5;
    PropertySet* set = material(2, E, nu);
    QuadraticMesh ring = quadraticMesh(set, a, b, 0.0, length, 16, 2);
    // Both ends held axially: the cylinder is in plane strain along its axis.
    BoundarySet* ends = support(2);
    for (Node* n : ring.row(0)) n->boundarySet = ends;
    for (Node* n : ring.row(4)) n->boundarySet = ends;
    // The pressure pushes the bore outwards: against the outward normal of the mesh.
    load(loadUniform, loadNormalToCurve, -p, loadObjectCurves, {edge(ring.column(0), 3)});
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);

    double A = p * a * a / (b * b - a * a), B = p * a * a * b * b / (b * b - a * a);
    std::vector<double> radial = component(resultStresses, 0), hoop = component(resultStresses, 3);
    int checked = 0;
    for (size_t e = 0; e < ring.elements.size(); ++e)
        for (int k = 0; k < 8; ++k) {
            const Node* n = ring.elements[e]->nodes[k];
            // Along the middle of the length, away from both ends.
            if (std::fabs(n->coordinates[1] - length / 2) > 1e-9) continue;
            double r = n->coordinates[0];
            double sr = A - B / (r * r), st = A + B / (r * r);
            EXPECT_NEAR(radial[e * 8 + k], sr, 0.01 * p) << "r " << r;
            EXPECT_NEAR(hoop[e * 8 + k], st, 0.01 * st) << "r " << r;
            ++checked;
        }
    EXPECT_GT(checked, 40);
}

// A block of 2 x 2 x 2 bricks over 2 x 1 x 3 standing on its base.
struct BrickBlock3 {
    std::vector<Node*> nodes;      // 3 x 3 x 3, x fastest
    VolumeMesh* volume;
    Node* at(int i, int j, int k) const { return nodes[(size_t)(k * 3 + j) * 3 + i]; }
};

class Equilibrium : public LinearStatic {
protected:
    BrickBlock3 brickBlock(PropertySet* set) {
        BrickBlock3 b;
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) b.nodes.push_back(node(1.0 * i, 0.5 * j, 1.5 * k));
        std::vector<Element*> bricks;
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i)
                    bricks.push_back(elementOf({b.at(i, j, k), b.at(i + 1, j, k), b.at(i + 1, j + 1, k), b.at(i, j + 1, k),
                                                b.at(i, j, k + 1), b.at(i + 1, j, k + 1), b.at(i + 1, j + 1, k + 1),
                                                b.at(i, j + 1, k + 1)},
                                               set, 3));
        b.volume = volumeWith(bricks);
        BoundarySet* fixed = support(7);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) b.at(i, j, 0)->boundarySet = fixed;
        return b;
    }
    // Sum of the reactions of the restrained nodes, per direction.
    static std::vector<double> reactionTotals(const std::vector<Node*>& nodes, int dimension) {
        std::vector<double> all = component(resultReactions, 0), total(dimension, 0.0);
        for (const Node* n : nodes) {
            const BoundarySet* set = n->boundarySet;
            if (!set) continue;
            for (int d = 0; d < dimension; ++d)
                if (!set->dofFree[d]) total[d] += all[n->firstDof + d];
        }
        return total;
    }
};

// The element forces at a node are its reaction: at a support they are the support's
// force only when no load acts on the supported node itself. The layer on the supports
// is therefore weightless, and the reactions must carry the weight of the rest.
TEST_F(Equilibrium, ReactionsBalanceTheLoadsAndGravityTotalsTheWeight) {
    struct Case {
        const char* name;
        int16_t kind;
    } cases[] = {{"plane stress", 0}, {"axisymmetric", 2}, {"solid", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        useKind(c.kind);
        const double gamma = 25.0, t = 0.4, fx = 7.0, fy = -3.0;
        PropertySet* heavy = material(c.kind, 3.0e4, 0.2, t, gamma);
        PropertySet* weightless = material(c.kind, 3.0e4, 0.2, t, 0.0);
        std::vector<Node*> all;
        Node* loaded;
        double weight;
        int dimension = c.kind == elementSolid ? 3 : 2;
        if (c.kind == elementSolid) {
            BrickBlock3 block = brickBlock(heavy);
            for (int e = 0; e < 4; ++e) block.volume->elements[e]->propertySet = weightless;
            load(loadBodyForce, loadDirectionZ, -1.0, loadObjectVolumes, {block.volume});
            all = block.nodes;
            loaded = block.at(2, 2, 2);
            weight = gamma * 2.0 * 1.0 * 1.5;
        } else {
            // A 1 x 2 rectangle from x (radius) 1 to 2 of 2 x 4 quadratic elements, the
            // lowest row weightless.
            QuadraticMesh m = quadraticMesh(heavy, 1.0, 2.0, 0.0, 2.0, 2, 4);
            for (int e = 0; e < 2; ++e) m.elements[e]->propertySet = weightless;
            load(loadBodyForce, loadDirectionY, -1.0, loadObjectSurfaces, {modelTables.surfaceMeshTable[0]});
            BoundarySet* fixed = support(3);
            for (Node* n : m.row(0)) n->boundarySet = fixed;
            for (Node* n : m.grid)
                if (n) all.push_back(n);
            loaded = m.at(4, 8);
            weight = c.kind == elementPlaneStress ? gamma * t * 1.0 * 1.5 : gamma * piValue * (4.0 - 1.0) * 1.5;
        }
        load(loadNodalForce, loadDirectionX, fx, loadObjectNodes, {loaded});
        load(loadNodalForce, loadDirectionY, fy, loadObjectNodes, {loaded});
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);

        // Axisymmetric nodal forces are given per unit length of the ring; radial forces
        // on a ring balance themselves, so only the axial direction is summed there.
        double ring = c.kind == elementAxisymmetric ? 2 * piValue * loaded->coordinates[0] : 1.0;
        std::vector<double> reaction = reactionTotals(all, dimension);
        double applied[3] = {fx * ring, fy * ring, 0.0};
        applied[dimension - 1] -= weight;
        double scale = weight + std::fabs(fx * ring);
        for (int d = c.kind == elementAxisymmetric ? 1 : 0; d < dimension; ++d)
            EXPECT_NEAR(reaction[d], -applied[d], 1e-10 * scale) << "direction " << d;
    }
}

TEST_F(Equilibrium, SkylineAndSparseSolversGiveTheSameResults) {
    useKind(elementSolid);
    PropertySet* set = material(5, 3.0e4, 0.2, 1.0, 25.0);
    BrickBlock3 block = brickBlock(set);
    load(loadBodyForce, loadDirectionZ, -1.0, loadObjectVolumes, {block.volume});
    load(loadNodalForce, loadDirectionX, 40.0, loadObjectNodes, {block.at(2, 2, 2)});
    std::vector<std::vector<double>> results[2];
    for (int32_t kind : {solverSkyline, solverSparse}) {
        sparseSolverParameters[kitOutputCholeskyFactor] = -1;
        solve(kind);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        // The stiffness is positive definite: the sparse road factorises it by Cholesky.
        if (kind == solverSparse) EXPECT_EQ(sparseSolverParameters[kitOutputCholeskyFactor], 1);
        auto& r = results[kind == solverSkyline ? 0 : 1];
        r.push_back(component(resultNodalValues, 0));
        for (int c = 0; c < 6; ++c) r.push_back(component(resultStresses, c));
        r.push_back(component(resultReactions, 0));
    }
    for (size_t b = 0; b < results[0].size(); ++b) {
        ASSERT_EQ(results[0][b].size(), results[1][b].size());
        ASSERT_FALSE(results[0][b].empty());
        double scale = 0.0;
        for (double v : results[0][b]) scale = std::fmax(scale, std::fabs(v));
        for (size_t i = 0; i < results[0][b].size(); ++i)
            EXPECT_NEAR(results[0][b][i], results[1][b][i], 1e-10 * scale) << "block " << b << " value " << i;
    }
}

TEST_F(LinearStatic, LoadCombinationsAreStoredAndReadBackStepByStep) {
    useKind(elementPlaneStress);
    const double E = 1000.0, nu = 0.25, q = 6.0;
    PropertySet* set = material(0, E, nu);
    PlanePatch p = planePatch(set);
    // A: tension q along x; B: tension q along y. Case 1 = A, case 2 = 2 A + B.
    load(loadUniform, loadDirectionX, q, loadObjectCurves, {p.sides[1]});
    load(loadUniform, loadDirectionX, -q, loadObjectCurves, {p.sides[3]});
    load(loadUniform, loadDirectionY, q, loadObjectCurves, {p.sides[2]});
    load(loadUniform, loadDirectionY, -q, loadObjectCurves, {p.sides[0]});
    p.corner[0]->boundarySet = support(3);
    p.corner[1]->boundarySet = support(2);
    clearLoadCombinations();
    LoadCombination* first = addLoadCombination();
    LoadCombination* second = addLoadCombination();
    const double factors[2][2] = {{1.0, 0.0}, {2.0, 1.0}};
    for (int s = 0; s < 4; ++s) {
        first->loadSetUsed[s] = factors[0][s / 2] != 0.0;
        first->loadSetFactors[s] = factors[0][s / 2];
        second->loadSetUsed[s] = 1;
        second->loadSetFactors[s] = factors[1][s / 2];
    }
    attributeSetTables.loadCombinationsOn = 1;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);

    // The model file read anew holds both steps behind the model.
    clearModelTables();
    for (ResultStepList& list : resultArea.resultStepCatalogue) resizeResultStepList(&list, 0);
    analysisSetup.solutionState = 1;
    ASSERT_TRUE(readModelFile(path().c_str()));
    EXPECT_EQ(analysisSetup.solutionState, 2);
    const ResultStepList& steps = resultArea.resultStepCatalogue[combinationStepList];
    ASSERT_EQ(steps.count, 2);
    EXPECT_LT(steps.offsets[0], steps.offsets[1]);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        FILE* file = fopen(path().c_str(), "rb");
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(readResultDirectory(file, steps.offsets[k]));
        fclose(file);
        std::vector<double> sx = component(resultStresses, 0), sy = component(resultStresses, 1),
                            shear = component(resultStresses, 2);
        ASSERT_EQ(sx.size(), 20u);
        for (size_t i = 0; i < sx.size(); ++i) {
            EXPECT_NEAR(sx[i], factors[k][0] * q, 1e-6 * q);
            EXPECT_NEAR(sy[i], factors[k][1] * q, 1e-6 * q);
            EXPECT_NEAR(shear[i], 0.0, 1e-6 * q);
        }
    }
}

TEST_F(LinearStatic, FreeThermalExpansionLeavesNoStress) {
    struct Case {
        int16_t type;
        double strainPerDegree;    // free in-plane strain per unit of alpha and temperature change
    };
    const double nu = 0.3, alpha = 1.2e-5, change = 40.0;
    // In plane strain the blocked expansion out of the plane adds nu times more in the plane.
    for (Case c : {Case{0, 1.0}, Case{1, 1.0 + nu}}) {
        SCOPED_TRACE(c.type);
        clearModelTables();
        useKind(c.type);
        PropertySet* set = material(c.type, 2.0e5, nu, c.type == elementPlaneStress ? 0.5 : 1.0);
        set->parameters.thermalExpansion[0] = set->parameters.thermalExpansion[1] = alpha;
        PlanePatch p = planePatch(set);
        load(loadThermal, loadNoDirection, change, loadObjectSurfaces, {modelTables.surfaceMeshTable[0]});
        p.corner[0]->boundarySet = support(3);
        p.corner[1]->boundarySet = support(2);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        double free = c.strainPerDegree * alpha * change;
        for (int k = 0; k < 2; ++k)
            for (double v : component(resultStrains, k)) EXPECT_NEAR(v, free, 1e-6 * free);
        for (double v : component(resultStrains, 2)) EXPECT_NEAR(v, 0.0, 1e-6 * free);
        for (int k = 0; k < 3; ++k)
            for (double v : component(resultStresses, k)) EXPECT_NEAR(v, 0.0, 1e-6 * 2.0e5 * free);
    }
}

// A failed step is never reported as solved: its results are not stored and the
// model file keeps what it held. The sparse road's Cholesky meets the free body's
// null pivots and hands the matrix to the pivoting factorisation, which refuses it too.
TEST_F(LinearStatic, AnIllConditionedModelIsNotSolvedAndStoresNothing) {
    for (int32_t kind : {solverSkyline, solverSparse}) {
        SCOPED_TRACE(kind);
        clearModelTables();
        useKind(elementPlaneStress);
        PropertySet* set = material(0, 1000.0, 0.25);
        PlanePatch p = planePatch(set);
        load(loadUniform, loadDirectionX, 5.0, loadObjectCurves, {p.sides[1]});
        AnsweredMessageBoxes boxes;
        sparseSolverParameters[kitOutputCholeskyFactor] = -1;
        solve(kind);   // nothing holds the patch
        EXPECT_EQ(analysisSetup.solutionState, statusIllConditioned);
        EXPECT_FALSE(isSolutionAvailable());
        if (kind == solverSparse) EXPECT_EQ(sparseSolverParameters[kitOutputCholeskyFactor], 0);
        clearModelTables();
        ASSERT_TRUE(readModelFile(path().c_str()));
        EXPECT_EQ(analysisSetup.solutionState, 1);
        EXPECT_EQ(resultArea.resultDirectorySize, 0);
    }
}

TEST_F(LinearStatic, StopAtTheDiskCheckOfTheResultWritersEndsWithStatusSix) {
    REQUIRE_WINDOW_SYSTEM();
    FreeDiskSpaceReader savedReader = freeDiskSpaceReader;
    useKind(elementPlaneStress);
    PropertySet* set = material(0, 2.0e5, 0.3);
    QuadraticMesh beam = quadraticMesh(set, 0.0, 10.0, -0.5, 0.5, 20, 4);
    BoundarySet* clamped = support(3);
    for (Node* n : beam.column(0)) n->boundarySet = clamped;
    load(loadUniform, loadDirectionY, -10.0, loadObjectCurves, {edge(beam.column(40), 3)});
    // Room for every element record of the solver, not for the first result block
    // (one value for each of the 578 DOFs).
    freeDiskSpaceReader = [] { return 2000.0; };
    solverPreferences.checkDiskSpace = 1;
    AnsweredMessageBoxes boxes;
    WindowRef helper = startPresser({{diskSpaceDialog, 2}});
    solve();
    destroyWindow(helper);
    freeDiskSpaceReader = savedReader;
    solverPreferences.checkDiskSpace = 0;
    EXPECT_EQ(presser.done, 1u);
    EXPECT_EQ(analysisSetup.solutionState, statusDiskFull);
    bool told = false;
    for (const RecordedBox& box : boxes.boxes()) told = told || box.text == "Insufficient disk space!";
    EXPECT_TRUE(told);
    clearModelTables();
    ASSERT_TRUE(readModelFile(path().c_str()));
    EXPECT_EQ(analysisSetup.solutionState, 1);
}

}  // namespace
