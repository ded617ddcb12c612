/*
 * Checks the stiffness matrices of plane, axisymmetric and solid elements against facts known
 * without the library: rigid body modes, a closed-form matrix, constant strain patches, energy and
 * limiting cases. Meshes or single elements are built from corner points, wrapped in a TestElement
 * and passed to computeElementMatrices, which returns the number of degrees of freedom, or 0 for
 * an element it rejects. The result stays in shared library buffers, so each test unpacks the
 * matrix or reads the point records before it computes the next element. Settings, integration
 * scheme and constitutive cache are global as well; the fixture resets the library state and
 * selects full integration before each test.
 */
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/elements/continuum_elements.h"
#include "analysis/elements/element_axes.h"
#include "analysis/solvers/element_matrix_file.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/elements/element_record_buffer.h"
#include "analysis/recovery/point_recovery.h"
#include "geometry/vector_math.h"
#include "model/element_type_codes.h"
#include "tests/analysis/element_test_support.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// With nu = 0.25 the Lamé constants coincide: lambda = mu = 80000.
const double E = 2.0e5, nu = 0.25;

// Families by corner count, and the quadratic node lists built from the corners.
enum Family { tri3, quad4, tri6, quad8, tet4, wedge6, hexa8, tet10, wedge15, hexa20 };

Point3 mid(const Point3& a, const Point3& b) { return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}; }

// The element's nodes in the library's order from the corners of its linear form.
std::vector<Point3> familyNodes(Family f, const std::vector<Point3>& c) {
    // Corners and mid-side nodes alternate around a ring, so tri6 runs corner 0, middle of 0-1,
    // corner 1 and so on. Solids are numbered in layers: the bottom ring, the middles of the
    // rising edges, then the top ring, or the apex for tet10. For hexa20 that makes 8 + 4 + 8
    // nodes.
    switch (f) {
    case tri6: return {c[0], mid(c[0], c[1]), c[1], mid(c[1], c[2]), c[2], mid(c[2], c[0])};
    case quad8:
        return {c[0], mid(c[0], c[1]), c[1], mid(c[1], c[2]), c[2], mid(c[2], c[3]), c[3], mid(c[3], c[0])};
    case tet10:
        return {c[0], mid(c[0], c[1]), c[1], mid(c[1], c[2]), c[2], mid(c[2], c[0]),
                mid(c[0], c[3]), mid(c[1], c[3]), mid(c[2], c[3]), c[3]};
    case wedge15:
        return {c[0], mid(c[0], c[1]), c[1], mid(c[1], c[2]), c[2], mid(c[2], c[0]),
                mid(c[0], c[3]), mid(c[1], c[4]), mid(c[2], c[5]),
                c[3], mid(c[3], c[4]), c[4], mid(c[4], c[5]), c[5], mid(c[5], c[3])};
    case hexa20:
        return {c[0], mid(c[0], c[1]), c[1], mid(c[1], c[2]), c[2], mid(c[2], c[3]), c[3], mid(c[3], c[0]),
                mid(c[0], c[4]), mid(c[1], c[5]), mid(c[2], c[6]), mid(c[3], c[7]),
                c[4], mid(c[4], c[5]), c[5], mid(c[5], c[6]), c[6], mid(c[6], c[7]), c[7], mid(c[7], c[4])};
    default: return c;
    }
}

// Relies on the order of the enum: plane families come before tet4, solids from tet4 on.
bool isSolidFamily(Family f) { return f >= tet4; }

// Full integration of each family.
void useFullIntegration() {
    // The counts are high enough that integration adds no zero-energy modes. For tet10, 4 points
    // with 6 strains each give rank 24, exactly the 30 degrees of freedom less 6 rigid body modes.
    IntegrationScheme& s = integrationScheme;
    s.planarTriangle3 = 1, s.planarTriangle6 = 3, s.planarQuad4 = 4, s.planarQuad8 = 9;
    s.tetra4 = 1, s.tetra10 = 4, s.wedge6 = 6, s.wedge15 = 9, s.hexa8 = 8, s.hexa20 = 27;
}

// Elements refer to nodes by index into the shared list. They are connected only through these
// common indices, so equal positions must end up as one node.
struct Mesh {
    std::vector<Point3> nodes;
    std::vector<std::vector<int>> elements;
    // Returns the index of a node already at this position, within 1e-12 summed over the
    // coordinates, and appends a new one otherwise. This is how neighbours come to share mid-side
    // nodes, which each element computes afresh from its own corners.
    int node(const Point3& p) {
        for (size_t k = 0; k < nodes.size(); ++k)
            if (std::fabs(nodes[k][0] - p[0]) + std::fabs(nodes[k][1] - p[1]) + std::fabs(nodes[k][2] - p[2]) < 1e-12)
                return (int)k;
        nodes.push_back(p);
        return (int)nodes.size() - 1;
    }
    void add(Family f, const std::vector<Point3>& corners) {
        std::vector<int> element;
        for (const Point3& p : familyNodes(f, corners)) element.push_back(node(p));
        elements.push_back(element);
    }
};

// The distorted plane patch of five quadrilaterals on a 0.24 x 0.12 rectangle.
Mesh planePatch(Family f, double shift) {
    const Point3 p[8] = {{0, 0, 0},       {0.24, 0, 0},     {0.24, 0.12, 0},  {0, 0.12, 0},
                         {0.04, 0.02, 0}, {0.18, 0.03, 0},  {0.16, 0.08, 0},  {0.08, 0.08, 0}};
    // Points 0 to 3 are the outer corners and 4 to 7 the displaced inner ones. Four quadrilaterals
    // surround the inner one, all numbered counter-clockwise.
    const int quads[5][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};
    Mesh mesh;
    // The shift moves the patch along x only; the axisymmetric cases use it to keep clear of the
    // axis.
    auto at = [&](int k) { return Point3{p[k][0] + shift, p[k][1], 0}; };
    for (const auto& q : quads) {
        if (f == quad4 || f == quad8) {
            mesh.add(f, {at(q[0]), at(q[1]), at(q[2]), at(q[3])});
        } else {
            // Triangle families cut each quadrilateral along the diagonal from its first to its
            // third corner, so both halves keep the counter-clockwise sense.
            mesh.add(f, {at(q[0]), at(q[1]), at(q[2])});
            mesh.add(f, {at(q[0]), at(q[2]), at(q[3])});
        }
    }
    return mesh;
}

// A unit cube of 2 x 2 x 2 cells around a displaced centre node, cut into the family's elements.
Mesh solidPatch(Family f) {
    // Only the centre point leaves the regular lattice of spacing 0.5. Each of the eight cells
    // touches it, so all of them are distorted while the outer surface stays a unit cube.
    auto grid = [](int i, int j, int k) {
        if (i == 1 && j == 1 && k == 1) return Point3{0.55, 0.45, 0.53};
        return Point3{i / 2.0, j / 2.0, k / 2.0};
    };
    Mesh mesh;
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            for (int c = 0; c < 2; ++c) {
                // The cell's corners in hexahedron order: the bottom ring counter-clockwise, then
                // the top ring above it. The cuts below index into this order.
                Point3 h[8] = {grid(a, b, c),         grid(a + 1, b, c),         grid(a + 1, b + 1, c),
                               grid(a, b + 1, c),     grid(a, b, c + 1),         grid(a + 1, b, c + 1),
                               grid(a + 1, b + 1, c + 1), grid(a, b + 1, c + 1)};
                if (f == hexa8 || f == hexa20) {
                    mesh.add(f, {h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7]});
                } else if (f == wedge6 || f == wedge15) {
                    // Both wedges share the upright cut through corners 0, 2, 6 and 4. Cells
                    // stacked above each other are cut the same way, so their triangular faces
                    // match.
                    mesh.add(f, {h[0], h[1], h[2], h[4], h[5], h[6]});
                    mesh.add(f, {h[0], h[2], h[3], h[4], h[6], h[7]});
                } else {
                    // Six tetrahedra around the diagonal from corner 0 to corner 6. The cuts they
                    // leave on opposite cell faces are translations of each other, for example 0-7
                    // and 1-6, so neighbouring cells meet in the same triangles and the mesh has
                    // no mismatched faces.
                    const int tets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                            {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
                    for (const auto& t : tets) mesh.add(f, {h[t[0]], h[t[1]], h[t[2]], h[t[3]]});
                }
            }
    return mesh;
}

// A dense row-major matrix of dofs x dofs, with the dim displacement components of a node stored
// next to each other.
struct Assembly {
    int dofs;
    std::vector<double> K;
};

// Assembles the mesh; every element must give its matrix.
Assembly assemble(const Mesh& mesh, PropertySet* set, int dim) {
    // The full square is stored without any supports applied, which the patch test needs: it
    // multiplies K by a known displacement field and never solves.
    Assembly a{(int)mesh.nodes.size() * dim, {}};
    a.K.assign((size_t)a.dofs * a.dofs, 0.0);
    for (const auto& element : mesh.elements) {
        std::vector<Point3> points;
        for (int k : element) points.push_back(mesh.nodes[k]);
        TestElement e(set, points);
        int n = computeElementMatrices(&e.element, 0);
        // A gtest ASSERT can only be used in a function returning void, so a wrong size is
        // recorded here without ending the assembly.
        EXPECT_EQ(n, (int)element.size() * dim);
        // Must follow the computation directly, since the next element overwrites the packed
        // matrix.
        std::vector<double> Ke = unpackElementMatrix(n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // Local DOF i belongs to local node i / dim, component i % dim. In the plane,
                // local DOF 5 is component 1 of the third node and goes to row element[2] * 2 + 1.
                int gi = element[i / dim] * dim + i % dim, gj = element[j / dim] * dim + j % dim;
                a.K[(size_t)gi * a.dofs + gj] += Ke[i * n + j];
            }
    }
    return a;
}

// The z faces count only for solids: plane patches lie entirely at z = 0, and testing z there
// would put each node on the boundary and leave none to check. The lower y bound is fixed at 0
// because patches are shifted in x only.
bool onBoundary(const Point3& p, bool solid, double xLow, double xHigh, double yHigh) {
    auto at = [](double v, double w) { return std::fabs(v - w) < 1e-12; };
    if (at(p[0], xLow) || at(p[0], xHigh) || at(p[1], 0) || at(p[1], yHigh)) return true;
    return solid && (at(p[2], 0) || at(p[2], 1));
}

class ContinuumElements : public testing::Test {
protected:
    void SetUp() override {
        // The reset comes first so that the integration scheme set after it stays in force.
        resetElementLibraryState();
        useFullIntegration();
    }
};

// Single distorted elements of every family.
std::vector<Point3> distortedCorners(Family f) {
    // Both orders of a shape share the same corners; the quadratic one gets straight edges with
    // nodes in their middles. Angles and edge lengths are uneven so that an error hidden by
    // symmetry can show.
    switch (f) {
    case tri3: case tri6: return {{0.1, 0.0, 0}, {2.0, 0.3, 0}, {0.4, 1.7, 0}};
    case quad4: case quad8: return {{0.0, 0.0, 0}, {2.1, 0.2, 0}, {1.8, 1.6, 0}, {0.2, 1.3, 0}};
    case tet4: case tet10: return {{1.1, 0.1, 0}, {0.1, 1.2, 0.1}, {0.2, 0.1, 0.9}, {0, 0, 0}};
    case wedge6: case wedge15: return {{1.1, 0, 0}, {0.1, 1.2, 0}, {0, 0, 0.1}, {1.0, 0.1, 1.2}, {0.2, 1.1, 1.0}, {0.1, 0.1, 1.1}};
    case hexa8: case hexa20:
        return {{0, 0, 0}, {1.1, 0.1, 0}, {1.2, 1.0, 0.1}, {-0.1, 0.9, 0}, {0.1, 0, 1.0}, {1.0, 0.1, 1.1}, {1.1, 1.2, 0.9}, {0, 1.0, 1.0}};
    }
    return {};
}

// The eigenvalues of an unsupported element tell how many displacement patterns cost no energy.
// Plane elements must have 3 (two translations and a rotation) and solids 6. More zeros would mean
// spurious modes from too few integration points, fewer would mean that a rigid motion produces
// strain.
TEST_F(ContinuumElements, StiffnessIsPositiveSemiDefiniteWithExactlyTheRigidBodyModes) {
    struct Case {
        const char* what;
        int16_t type;
        Family family;
        int zeroModes;
    };
    const Case cases[] = {
        {"plane stress triangle3", 0, tri3, 3},  {"plane stress quad4", 0, quad4, 3},
        {"plane stress triangle6", 0, tri6, 3},  {"plane stress quad8", 0, quad8, 3},
        {"plane strain triangle3", 1, tri3, 3},  {"plane strain quad4", 1, quad4, 3},
        {"plane strain triangle6", 1, tri6, 3},  {"plane strain quad8", 1, quad8, 3},
        // Only the translation along the axis leaves an axisymmetric body unstrained.
        {"axisymmetric triangle3", 2, tri3, 1},  {"axisymmetric quad4", 2, quad4, 1},
        {"axisymmetric triangle6", 2, tri6, 1},  {"axisymmetric quad8", 2, quad8, 1},
        {"solid tetra4", 5, tet4, 6},            {"solid wedge6", 5, wedge6, 6},
        {"solid hexa8", 5, hexa8, 6},            {"solid tetra10", 5, tet10, 6},
        {"solid wedge15", 5, wedge15, 6},        {"solid hexa20", 5, hexa20, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearConstitutiveCache();   // as every driver does before a solve
        // The one-point triangle cannot hold the hoop strain: its axisymmetric form needs three.
        integrationScheme.planarTriangle3 = c.type == elementAxisymmetric ? 3 : 1;
        PropertySet set = elasticSet(c.type, E, nu, 0.7);
        std::vector<Point3> points = familyNodes(c.family, distortedCorners(c.family));
        if (c.type == elementAxisymmetric)
            for (Point3& p : points) p[0] += 0.5;   // off the axis
        TestElement e(&set, points);
        int n = computeElementMatrices(&e.element, 0);
        int dim = isSolidFamily(c.family) ? 3 : 2;
        ASSERT_EQ(n, (int)points.size() * dim);
        // The order of the eigenvalues does not matter, because the checks below look only at the
        // largest one and at how many are close to zero.
        std::vector<double> values = symmetricEigenvalues(unpackElementMatrix(n), n);
        double largest = *std::max_element(values.begin(), values.end());
        int zeros = 0;
        for (double v : values) {
            // Rounding can push a true zero slightly below 0, so the bound is relative to the
            // largest eigenvalue. The same limit decides what counts as a zero mode.
            EXPECT_GT(v, -1e-9 * largest);
            if (std::fabs(v) < 1e-9 * largest) ++zeros;
        }
        EXPECT_EQ(zeros, c.zeroModes);
    }
}

// Plane stress stiffness of the bilinear square, node order counter-clockwise from
// the lower left corner, DOFs u1 v1 u2 v2 ..., as E t / (1 - nu^2) times this pattern.
TEST_F(ContinuumElements, SquarePlaneStressQuadrilateralMatchesTheClosedForm) {
    const double t = 0.5;
    PropertySet set = elasticSet(elementPlaneStress, E, nu, t);
    // The side length 3 does not enter the expected values: in the plane, strains shrink with the
    // size as fast as the area grows with it, so only the thickness scales the matrix.
    TestElement e(&set, {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}});
    ASSERT_EQ(computeElementMatrices(&e.element, 0), 8);
    const double k[8] = {0.5 - nu / 6,  0.125 + nu / 8, -0.25 - nu / 12, -0.125 + 3 * nu / 8,
                         -0.25 + nu / 12, -0.125 - nu / 8, nu / 6,          0.125 - 3 * nu / 8};
    // Each entry names the coefficient of k that stands at that place, as the 64 entries take only
    // eight different values. Entry (0,0) is (0.5 - 0.25 / 6) * 106666.7 = 48888.9.
    const int pattern[8][8] = {{0, 1, 2, 3, 4, 5, 6, 7}, {1, 0, 7, 6, 5, 4, 3, 2}, {2, 7, 0, 5, 6, 3, 4, 1},
                               {3, 6, 5, 0, 7, 2, 1, 4}, {4, 5, 6, 7, 0, 1, 2, 3}, {5, 4, 3, 2, 1, 0, 7, 6},
                               {6, 3, 4, 1, 2, 7, 0, 5}, {7, 2, 1, 4, 3, 6, 5, 0}};
    std::vector<double> K = unpackElementMatrix(8);
    double scale = E * t / (1 - nu * nu);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) EXPECT_NEAR(K[i * 8 + j], scale * k[pattern[i][j]], 1e-6 * scale) << i << "," << j;
}

// A linear displacement field, whose strains are the same everywhere. Even the linear elements can
// represent it exactly, so no discretisation error enters the comparison.
struct Field {
    double a[3][4];   // u_i = a[i][0] + a[i][1] x + a[i][2] y + a[i][3] z
    double value(int i, const Point3& p) const { return a[i][0] + a[i][1] * p[0] + a[i][2] * p[1] + a[i][3] * p[2]; }
};

// Stresses of a constant strain, in the element's component order, from closed-form D.
std::vector<double> exactStress(int16_t type, const Field& f) {
    // Shear is the engineering strain, the sum of both cross derivatives, to match a matrix whose
    // shear term is G and not 2G.
    double ex = f.a[0][1], ey = f.a[1][2], gxy = f.a[0][2] + f.a[1][1];
    if (type == elementPlaneStress) {
        double c = E / (1 - nu * nu);
        return {c * (ex + nu * ey), c * (ey + nu * ex), E / (2 * (1 + nu)) * gxy};
    }
    double lambda = E * nu / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));
    if (type == elementPlaneStrain) {
        double trace = ex + ey;
        // The stress normal to the plane is not zero here but is left out, since the comparison
        // covers three components for this type.
        return {lambda * trace + 2 * mu * ex, lambda * trace + 2 * mu * ey, mu * gxy};
    }
    if (type == elementAxisymmetric) {   // u_r = a r, so the hoop strain equals the radial strain
        double eh = ex, trace = ex + ey + eh;
        return {lambda * trace + 2 * mu * ex, lambda * trace + 2 * mu * ey, mu * gxy, lambda * trace + 2 * mu * eh};
    }
    // Solid components run xx, yy, zz, xy, yz, zx, and the returned list keeps to that order.
    double ez = f.a[2][3], gyz = f.a[1][3] + f.a[2][2], gzx = f.a[2][1] + f.a[0][3];
    double trace = ex + ey + ez;
    return {lambda * trace + 2 * mu * ex, lambda * trace + 2 * mu * ey, lambda * trace + 2 * mu * ez,
            mu * gxy, mu * gyz, mu * gzx};
}

// Each case imposes a linear field on a distorted mesh and checks three things: no net force at
// interior nodes, boundary forces that sum to zero, and the exact stress at each integration
// point. The first needs neighbouring elements to agree along their common edges; the last also
// catches errors that cancel in the assembly.
TEST_F(ContinuumElements, PatchOfDistortedElementsPassesTheConstantStrainTest) {
    struct Case {
        const char* what;
        int16_t type;
        Family family;
    };
    const Case cases[] = {
        {"plane stress quad4", 0, quad4},   {"plane stress quad8", 0, quad8},   {"plane stress triangle3", 0, tri3},
        {"plane stress triangle6", 0, tri6}, {"plane strain quad4", 1, quad4},  {"plane strain triangle6", 1, tri6},
        {"axisymmetric quad4", 2, quad4},    {"axisymmetric quad8", 2, quad8},  {"axisymmetric triangle6", 2, tri6},
        {"solid hexa8", 5, hexa8},           {"solid hexa20", 5, hexa20},       {"solid tetra4", 5, tet4},
        {"solid tetra10", 5, tet10},         {"solid wedge6", 5, wedge6},       {"solid wedge15", 5, wedge15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool solid = c.type == elementSolid, axisymmetric = c.type == elementAxisymmetric;
        int dim = solid ? 3 : 2, nS = solid ? 6 : axisymmetric ? 4 : 3;
        // The axisymmetric field u_r = a r, u_z = b z + c is an exact elasticity
        // solution without body forces; the others are general linear fields.
        Field f = axisymmetric ? Field{{{0, 1.2e-3, 0, 0}, {3e-4, 0, -7e-4, 0}, {0, 0, 0, 0}}}
                               : Field{{{2e-4, 1e-3, 5e-4, -2e-4}, {1e-4, -4e-4, 2e-3, 3e-4}, {-3e-4, 4e-4, 2e-4, -1e-3}}};
        // Radii then run from 1 to 1.24, which keeps the hoop strain u_r / r well defined.
        double shift = axisymmetric ? 1.0 : 0.0;
        Mesh mesh = solid ? solidPatch(c.family) : planePatch(c.family, shift);
        clearConstitutiveCache();
        PropertySet set = elasticSet(c.type, E, nu, 0.3);
        Assembly a = assemble(mesh, &set, dim);
        std::vector<double> u(a.dofs);
        for (size_t k = 0; k < mesh.nodes.size(); ++k)
            for (int i = 0; i < dim; ++i) u[k * dim + i] = f.value(i, mesh.nodes[k]);
        // The exact field leaves every node off the boundary in equilibrium.
        double scale = 0.0;
        std::vector<double> force(a.dofs, 0.0);
        for (int i = 0; i < a.dofs; ++i) {
            for (int j = 0; j < a.dofs; ++j) force[i] += a.K[(size_t)i * a.dofs + j] * u[j];
            scale = std::max(scale, std::fabs(force[i]));
        }
        // The largest nodal force sets the tolerances below, so it must not be zero.
        ASSERT_GT(scale, 0.0);
        int interior = 0;
        for (size_t k = 0; k < mesh.nodes.size(); ++k) {
            if (onBoundary(mesh.nodes[k], solid, shift, shift + (solid ? 1.0 : 0.24), solid ? 1.0 : 0.12)) continue;
            ++interior;
            // Gauss abscissae and weights are stored to six or seven digits.
            for (int i = 0; i < dim; ++i) EXPECT_NEAR(force[k * dim + i], 0.0, 1e-6 * scale);
        }
        // Makes sure the loop above has checked something; with each node on the boundary it would
        // pass without testing anything.
        EXPECT_GT(interior, 0);
        // The boundary forces balance (in the radial direction the hoop stress carries them).
        for (int i = axisymmetric ? 1 : 0; i < dim; ++i) {
            double sum = 0.0;
            for (size_t k = 0; k < mesh.nodes.size(); ++k) sum += force[k * dim + i];
            EXPECT_NEAR(sum, 0.0, 1e-6 * scale);
        }
        // Every integration point of every element carries the exact stress.
        std::vector<double> expected = exactStress(c.type, f);
        for (const auto& element : mesh.elements) {
            std::vector<Point3> points;
            for (int k : element) points.push_back(mesh.nodes[k]);
            TestElement e(&set, points);
            // The assembly left the buffer holding its last element, so each element is computed
            // again to put its own point data there.
            ASSERT_GT(computeElementMatrices(&e.element, 0), 0);
            int nU = (int)points.size() * dim;
            // The number of doubles stored per integration point, used as the stride from one
            // point's record to the next.
            int perPoint = continuumPointDataCount(nS, (int16_t)points.size(), dim, axisymmetric, false, 1);
            for (int p = 0; p < integrationPointTable.rulePointCount; ++p) {
                // Each point's record starts with the strain-displacement matrix, nS rows of nU
                // columns stored row by row.
                const double* B = elementRecordBuffer + p * perPoint;
                double strain[6] = {0, 0, 0, 0, 0, 0};
                for (int r = 0; r < nS; ++r)
                    for (int col = 0; col < nU; ++col) strain[r] += B[r * nU + col] * f.value(col % dim, points[col / dim]);
                for (int r = 0; r < nS; ++r) {
                    double stress = 0.0;
                    // The elastic matrix is stored six wide for all element types, so the row
                    // stride is 6 even where only 3 or 4 strains are in use.
                    for (int m = 0; m < nS; ++m) stress += getElementElasticMatrix(&e.element)[r * 6 + m] * strain[m];
                    // The stresses are of the order of E * 1e-3 = 200, which makes this a relative
                    // tolerance of 1e-9, or 2e-7 in absolute terms.
                    EXPECT_NEAR(stress, expected[r], 1e-9 * E * 1e-3);
                }
            }
        }
    }
}

// An orthotropic box (E1, E2, E3 and shear moduli G12, G23, G31 in its material axes, no
// Poisson effect) strained as by a uniaxial stress S along the model x. With R the rows of
// the material axes, that stress is S R_i0 R_j0 in them; the compliance makes it strains,
// and laid back into the model axes (R' e R) they give the linear displacement field the
// element's nodes carry. The recovered stress is (S, 0, 0, 0, 0, 0), in the material axes
// the turned tensor, and 1/2 u'Ku is 1/2 S ex times the volume.
TEST_F(ContinuumElements, TurnedSolidMaterialAxesRecoverTheUniaxialStressOfTheirStrains) {
    // Six different moduli make any exchange of axes or shear planes visible in the results.
    const double E1 = 2000, E2 = 500, E3 = 800, G12 = 300, G23 = 150, G31 = 250, S = 3.0;
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    // The box measures 2 x 1 x 1.5, hence the volume 3.0 in the energy check.
    const std::vector<Point3> box = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0},
                                     {0, 0, 1.5}, {2, 0, 1.5}, {2, 1, 1.5}, {0, 1, 1.5}};
    // The first case gives only an angle, the others direction vectors that need not have unit
    // length. In the leaning case the second vector (0, 3, 0) is not perpendicular to X = (c, s,
    // 0); taking away its part along X leaves a multiple of (-s, c, 0), the expected second axis.
    // The last case turns the axes out of the model's x-y plane.
    struct Case {
        const char* name;
        double angle;
        double axes[6];   // Xx, Xy, Xz, XAx, XAy, XAz
        double R[3][3];
    } cases[] = {
        {"angle of orthotropy about Z", 30.0, {0, 0, 0, 0, 0, 0}, {{c, s, 0}, {-s, c, 0}, {0, 0, 1}}},
        {"X and a perpendicular direction", 0.0, {2 * c, 2 * s, 0, -s, c, 0}, {{c, s, 0}, {-s, c, 0}, {0, 0, 1}}},
        {"X and a leaning direction of the X-Y plane", 0.0, {c, s, 0, 0, 3, 0}, {{c, s, 0}, {-s, c, 0}, {0, 0, 1}}},
        {"turned about the model y", 0.0, {c, 0, -s, 0, 1, 0}, {{c, 0, -s}, {0, 1, 0}, {s, 0, c}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // At 30 degrees this gives 2.25 and 0.75 for the normal components and -1.30 for the shear
        // between them.
        double material[3][3], strain[3][3] = {};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) material[i][j] = S * k.R[i][0] * k.R[j][0];
        const double moduli[3] = {E1, E2, E3};
        double local[3][3];
        for (int i = 0; i < 3; ++i) local[i][i] = material[i][i] / moduli[i];
        // Stress over shear modulus is the engineering shear strain. Half of it is the tensor
        // component, and only the tensor form may be turned with R' e R.
        local[0][1] = local[1][0] = material[0][1] / G12 / 2;
        local[1][2] = local[2][1] = material[1][2] / G23 / 2;
        local[2][0] = local[0][2] = material[2][0] / G31 / 2;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) strain[a][b] += k.R[i][a] * local[i][j] * k.R[j][b];

        // E1 goes in as the basic modulus with a Poisson ratio of 0, so the normal directions do
        // not influence each other and the compliance above is a plain division.
        PropertySet set = elasticSet(elementSolid, E1, 0.0);
        // Clearing the flag goes with the separate Y, Z and shear moduli given below; the expected
        // strains are derived from all six.
        set.choiceFlag = 0;
        PropertyParameters& p = set.parameters;
        p.modulusY[0] = E2, p.modulusZ[0] = E3;
        p.shearModulusXY[0] = G12, p.shearModulusYZ[0] = G23, p.shearModulusZX[0] = G31;
        p.orthotropyAngle[0] = k.angle;
        for (int i = 0; i < 6; ++i) set.materialLocalAxes[i] = k.axes[i];
        clearConstitutiveCache();
        TestElement e(&set, box);

        double triad[3][3];
        // The axes are checked on their own first, so that a wrong triad shows up here and not
        // merely as wrong stresses further down.
        computeElementLocalAxes(&e.element, &set, triad);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(triad[i][j], k.R[i][j], 1e-12) << i << ", " << j;

        ASSERT_EQ(computeElementMatrices(&e.element, 0), 24);
        std::vector<double> K = unpackElementMatrix(24), u;
        // The displacement is the symmetric strain times the position, so the field contains no
        // rotation and leaves the origin in place.
        for (const Point3& x : box)
            for (int a = 0; a < 3; ++a) u.push_back(strain[a][0] * x[0] + strain[a][1] * x[1] + strain[a][2] * x[2]);
        double energy = 0.0;
        for (int i = 0; i < 24; ++i)
            for (int j = 0; j < 24; ++j) energy += 0.5 * u[i] * K[i * 24 + j] * u[j];
        // At 30 degrees ex is 0.00309375, so the energy is 0.5 * 3 * 0.00309375 * 3 = 0.01392.
        EXPECT_NEAR(energy, 0.5 * S * strain[0][0] * 3.0, 1e-9 * S * std::fabs(strain[0][0]));

        // Element order: ex, ey, ez, gxy, gyz, gzx.
        const double engineering[6] = {strain[0][0],     strain[1][1],     strain[2][2],
                                       2 * strain[0][1], 2 * strain[1][2], 2 * strain[2][0]};
        // Only the first six entries are compared; the array is larger than the stress vector.
        double stress[10] = {};
        computeElasticPointStress(&e.element, 0, engineering, stress);
        for (int r = 0; r < 6; ++r) EXPECT_NEAR(stress[r], r == 0 ? S : 0.0, 1e-9 * S) << "component " << r;

        double T[6][6];
        buildStressTransformMatrix(triad, T);
        // The transform's order: xx, yy, zz, yz, zx, xy.
        const double inModelOrder[6] = {stress[0], stress[1], stress[2], stress[4], stress[5], stress[3]};
        const double expected[6] = {material[0][0], material[1][1], material[2][2],
                                    material[1][2], material[2][0], material[0][1]};
        // Turning the recovered model stress into the material axes must give back the tensor the
        // strains were derived from, which closes the circle and checks T against the same triad.
        for (int r = 0; r < 6; ++r) {
            double sum = 0.0;
            for (int j = 0; j < 6; ++j) sum += T[r][j] * inModelOrder[j];
            EXPECT_NEAR(sum, expected[r], 1e-9 * S) << "material component " << r;
        }
    }
}

// The same distorted element at thickness 0.5 and 1.0 must give matrices in the ratio 1 to 2, in
// plane strain as well as in plane stress.
TEST_F(ContinuumElements, ThicknessScalesPlaneElementsOfBothKinds) {
    for (int16_t type : {elementPlaneStress, elementPlaneStrain}) {
        PropertySet thin = elasticSet(type, E, nu, 0.5), thick = elasticSet(type, E, nu, 1.0);
        std::vector<Point3> points = familyNodes(quad4, distortedCorners(quad4));
        TestElement a(&thin, points), b(&thick, points);
        ASSERT_EQ(computeElementMatrices(&a.element, 0), 8);
        // Copied out before the second element is computed, because both use the same packed
        // buffer.
        std::vector<double> Ka = unpackElementMatrix(8);
        ASSERT_EQ(computeElementMatrices(&b.element, 0), 8);
        std::vector<double> Kb = unpackElementMatrix(8);
        for (int i = 0; i < 64; ++i) EXPECT_NEAR(Ka[i], 0.5 * Kb[i], 1e-9 * std::fabs(Kb[0]));
    }
}

// At a radius of 10000 the hoop strain u_r / r is about 1e-4 of the in-plane strains, so the ring
// behaves like a plane strain slice as long as its circumference.
TEST_F(ContinuumElements, AxisymmetricElementFarFromTheAxisIsTwoPiRTimesPlaneStrain) {
    const double R = 1.0e4;
    PropertySet axisymmetric = elasticSet(elementAxisymmetric, E, nu),
                planeStrain = elasticSet(elementPlaneStrain, E, nu);
    TestElement ring(&axisymmetric, {{R, 0, 0}, {R + 1, 0, 0}, {R + 1, 1, 0}, {R, 1, 0}});
    TestElement slice(&planeStrain, {{R, 0, 0}, {R + 1, 0, 0}, {R + 1, 1, 0}, {R, 1, 0}});
    ASSERT_EQ(computeElementMatrices(&ring.element, 0), 8);
    std::vector<double> Ka = unpackElementMatrix(8);
    ASSERT_EQ(computeElementMatrices(&slice.element, 0), 8);
    std::vector<double> Kp = unpackElementMatrix(8);
    // The circumference at the element's middle radius, 2 pi * 10000.5 = 62835. The tolerance of
    // 1e-3 leaves room for the remaining hoop terms.
    double factor = twoPi * (R + 0.5);
    for (int i = 0; i < 64; ++i) EXPECT_NEAR(Ka[i] / factor, Kp[i], 1e-3 * std::fabs(Kp[0]));
}

// Only a ratio above zero brings in the factor 0.2; zero and negative ratios must leave the matrix
// as it is without any ratios.
TEST_F(ContinuumElements, UnloadingFactorScalesPointsWithAPositiveRatio) {
    PropertySet set = elasticSet(elementPlaneStress, E, nu);
    set.parameters.unloadingFactor[0] = 0.2;
    std::vector<Point3> points = familyNodes(quad4, distortedCorners(quad4));
    TestElement e(&set, points);
    ASSERT_EQ(computeElementMatrices(&e.element, 0), 8);
    std::vector<double> loading = unpackElementMatrix(8);
    struct Case {
        float ratio;
        double factor;
    };
    for (Case c : {Case{1.0f, 0.2}, Case{0.0f, 1.0}, Case{-1.0f, 1.0}}) {
        // One ratio for each of the four integration points. The element keeps only a pointer, so
        // the array has to live until the computation in the same pass is done.
        const float ratios[4] = {c.ratio, c.ratio, c.ratio, c.ratio};
        e.element.stageRatios = ratios;
        ASSERT_EQ(computeElementMatrices(&e.element, 0), 8);
        std::vector<double> K = unpackElementMatrix(8);
        for (int i = 0; i < 64; ++i) EXPECT_NEAR(K[i], c.factor * loading[i], 1e-9 * std::fabs(loading[0]));
    }
}

// Pore pressure adds a third unknown to each node, so the quadrilateral has 12 degrees of freedom
// in the order u, v, p. The flow, coupling and displacement blocks are checked separately at their
// interleaved places.
TEST_F(ContinuumElements, ConsolidationAddsTheFlowAndCouplingBlocks) {
    analysisSettings.geotechnical = 1;
    analysisSettings.geotechnicalMode = geotechnicalConsolidation;
    currentTimeIncrement = 2.0;
    unitWeightOfFluid = 10.0;
    const double k = 1e-3;
    PropertySet set = elasticSet(elementPlaneStrain, E, nu);
    // Only the X conductivity is given, while the expected flow block has equal shares from both
    // directions.
    set.parameters.conductivityX[0] = k;
    TestElement e(&set, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    for (LibraryNode& node : e.nodes) node.porePressure = 5.0;
    e.element.hasPorePressures = 1;
    ASSERT_EQ(computeElementMatrices(&e.element, 0), 12);
    std::vector<double> K = unpackElementMatrix(12);
    // Flow block: -k dt / gamma_w times the Laplacian matrix of the unit bilinear square.
    const double H[4][4] = {{4, -1, -2, -1}, {-1, 4, -1, -2}, {-2, -1, 4, -1}, {-1, -2, -1, 4}};
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            EXPECT_NEAR(K[(3 * a + 2) * 12 + 3 * b + 2], -k * 2.0 / 10.0 * H[a][b] / 6.0, 1e-6 * k * 2.0 / 10.0);
    // Coupling: the integral of dN_a/dx N_b; for node 0 with itself, -(1/2)(1/3).
    EXPECT_NEAR(K[0 * 12 + 2], -1.0 / 6.0, 1e-6);
    // The displacement block is the plane strain stiffness.
    analysisSettings.geotechnical = 0;
    TestElement plain(&set, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    ASSERT_EQ(computeElementMatrices(&plain.element, 0), 8);
    std::vector<double> Kd = unpackElementMatrix(8);
    // Skips each third row and column, where the pressures sit: displacement DOFs 0, 1, 2, 3, 4
    // are found at 0, 1, 3, 4, 6 of the larger matrix.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) EXPECT_NEAR(K[(i + i / 2) * 12 + j + j / 2], Kd[i * 8 + j], 1e-9 * E);
    // A point whose pore pressure is negative takes 1e9 times the permeability.
    analysisSettings.geotechnical = 1;
    for (LibraryNode& node : e.nodes) node.porePressure = -5.0;
    ASSERT_EQ(computeElementMatrices(&e.element, 0), 12);
    // Entry (2,2) is the first node's pressure term: 1e-3 * 1e9 * 0.2 * 4 / 6 = 133333, with a
    // negative sign.
    EXPECT_NEAR(unpackElementMatrix(12)[2 * 12 + 2], -k * 1e9 * 2.0 / 10.0 * 4.0 / 6.0, 1e-6 * k * 1e9);
}

// Shapes whose mapping collapses or changes sign inside the element must yield no matrix at all.
// The re-entrant quadrilateral has a positive Jacobian at its first corner and a negative one at
// the corner pushed inwards. The ring has a sound shape, but its radius runs from -1 to 1.
TEST_F(ContinuumElements, DegenerateAndFoldedElementsAreReportedNotIntegrated) {
    struct Case {
        const char* what;
        int16_t type;
        std::vector<Point3> nodes;
    };
    const Case cases[] = {
        {"collinear nodes", 0, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
        {"crossed (bow-tie) numbering", 0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}},
        {"re-entrant corner", 1, {{0, 0, 0}, {2, 0, 0}, {0.3, 0.3, 0}, {0, 2, 0}}},
        {"flat hexahedron", 5, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
        {"ring across the axis", 2, {{-1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportRecorder reports;
        // The notice is given only once per run, so without this reset the later cases would find
        // no report.
        resetDegenerateElementReport();
        PropertySet set = elasticSet(c.type, E, nu);
        TestElement e(&set, c.nodes);
        EXPECT_EQ(computeElementMatrices(&e.element, 0), 0);
        EXPECT_EQ(packedElementMatrixDofCount, 0);
        // The second call shows that a repeated failure is still counted, up to 2, while the
        // notice is not repeated.
        EXPECT_EQ(computeElementMatrices(&e.element, 0), 0);
        ASSERT_EQ(reports.reports().size(), 1u);   // one notice per run
        EXPECT_EQ(reports.notices(), std::vector<std::string>{"There is an bad element."});
        EXPECT_EQ(degenerateElementCount, 2);
    }
    // A clockwise element is sound and gives the matrix of its counter-clockwise twin.
    PropertySet set = elasticSet(elementPlaneStress, E, nu);
    // A clockwise element has a negative Jacobian throughout, unlike the folded shapes above,
    // where the sign changes.
    TestElement ccw(&set, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
    TestElement cw(&set, {{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}});
    ASSERT_EQ(computeElementMatrices(&ccw.element, 0), 8);
    std::vector<double> K1 = unpackElementMatrix(8);
    ASSERT_EQ(computeElementMatrices(&cw.element, 0), 8);
    std::vector<double> K2 = unpackElementMatrix(8);
    const int map[4] = {0, 3, 2, 1};   // cw node i is ccw node map[i]
    // Renumbering the nodes moves rows and columns but not values. DOF 3 of the clockwise element,
    // the v of its node 1, is DOF 3 * 2 + 1 = 7 of its twin.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            EXPECT_NEAR(K2[i * 8 + j], K1[(map[i / 2] * 2 + i % 2) * 8 + map[j / 2] * 2 + j % 2], 1e-9 * E);
}

// Runs one element three times: computing and storing its record, reading the record back, and
// recomputing after the files are closed. All three must give the same 3600 entries.
TEST_F(ContinuumElements, ReadModeRepeatsTheMatrixFromTheStoredRecord) {
    // Records follow the stamp of the solve's scratch file, so no record sits at position 0.
    scratchFilesInUse = 1;
    // Has to be set before the files are created.
    setSolverScratchFileBase((testSettingsFolder() + "/records").c_str());
    ASSERT_TRUE(createSolverScratchFiles());
    PropertySet set = elasticSet(elementSolid, E, nu);
    TestElement e(&set, familyNodes(hexa20, distortedCorners(hexa20)));
    ASSERT_EQ(computeElementMatrices(&e.element, 0), 60);
    std::vector<double> computed = unpackElementMatrix(60);
    // A positive position shows that the first computation stored a record that the read mode can
    // find.
    EXPECT_GT(e.element.pointDataPosition, 0);
    // From here on the element is expected to take its point data from the stored record.
    recomputeElementData = 0;
    elementRecordBuffer[0] = 1e30;   // the buffer must be read back, not reused
    ASSERT_EQ(computeElementMatrices(&e.element, 0), 60);
    std::vector<double> read = unpackElementMatrix(60);
    // The comparison is as tight as gtest's double equality, which is possible because the matrix
    // is formed again from the same stored numbers.
    for (int i = 0; i < 3600; ++i) ASSERT_DOUBLE_EQ(read[i], computed[i]);
    // A record that cannot be read is recomputed from the geometry.
    closeSolverScratchFiles();
    // The buffer is spoiled once more, so a correct result can come neither from the closed files
    // nor from what was left in memory.
    elementRecordBuffer[0] = 1e30;
    ASSERT_EQ(computeElementMatrices(&e.element, 0), 60);
    std::vector<double> again = unpackElementMatrix(60);
    for (int i = 0; i < 3600; ++i) ASSERT_DOUBLE_EQ(again[i], computed[i]);
    // The switch is global, so it goes back to computing for whatever runs next.
    recomputeElementData = 1;
}

}  // namespace
