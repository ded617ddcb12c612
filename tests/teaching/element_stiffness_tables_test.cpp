// The tables of the element stiffness view for a plane-stress 4-node element: the
// constitutive matrix against its closed form, four integration-point groups, and the
// stiffness against the sum of w det J t B^T D B computed here from the closed-form
// derivatives of the bilinear functions; the number format of a table by its scale.
// A thick plate: the bending and shear rigidities and the sum of w det J B^T D B.
// Trusses and plane frames: the textbook member stiffness in local axes, turned by the
// member's rotation into global axes, and the fixed-end forces of a uniform load.
// Heat and seepage elements on rectangles and boxes: the conduction matrix as the
// closed-form product of the one-dimensional matrices of each axis.
#include <gtest/gtest.h>

#include "tests/analysis/field_models.h"
#include "tests/analysis/frame_models.h"
#include "tests/analysis/solved_model_fixture.h"

#include "analysis/elements/element_matrices.h"
#include "analysis/elements/element_teaching_record.h"
#include "analysis/elements/shape_functions.h"
#include "analysis/solvers/solver_status.h"
#include "model/element_type_codes.h"
#include "teaching/element_stiffness_view.h"
#include "teaching/table_outline.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The surface element tests share these values. They give E/(1 - nu^2) = 230769 and, for a plate,
// E t^3 / 12(1 - nu^2) = 153.85; the tolerances below are scaled by such numbers because the
// matrices are far from unit size.
constexpr double E = 2.1e5, nu = 0.3, thickness = 0.2;

// The element's record, its tables built and filled as the view does it.
void showTables(Element* e) {
    // The record goes into a global that the build and fill steps and the tests all read. A failed
    // ASSERT here returns from this helper alone, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop before they dereference a null record.
    teachingRecord = createTeachingRecord(e);
    ASSERT_NE(teachingRecord, nullptr);
    ASSERT_TRUE(teachingRecord->active);
    // The tree of tables has to exist before the fill step can write numbers into its cells.
    buildElementStiffnessTables();
    fillElementStiffnessTables(e);
}

// Fixture for the surface elements. The teaching record and the table outline are globals that
// outlive a test, so both are released here, ahead of the model the record was made from.
class ElementStiffnessTables : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        // Plane stress is the default kind; the plate and shell tests call useKind again before
        // they create a material or an element.
        useKind(elementPlaneStress);
    }
    void TearDown() override {
        freeTeachingRecord();
        freeTableOutline();
        SolvedModel::TearDown();
    }
    // Appends the four nodes to the corners member and passes the whole vector on as the element's
    // nodes. The vector is not emptied here, so a test that calls this more than once must clear
    // it first, or the second element would receive eight nodes.
    Element* quadOf(PropertySet* set, const double xy[4][2]) {
        for (int a = 0; a < 4; ++a) corners.push_back(node(xy[a][0], xy[a][1]));
        Element* e = elementOf(corners, set, 2);
        surfaceOf({e});
        return e;
    }
    Element* quad() {
        // Opposite sides are not parallel, so the Jacobian changes from point to point: det J =
        // 0.59375 + 0.125 s - 0.03125 t. A rectangle would not show a mix-up between the points'
        // values.
        const double xy[4][2] = {{0, 0}, {2, 0}, {2.5, 1.5}, {0.5, 1}};
        return quadOf(material(elementPlaneStress, E, nu, thickness), xy);
    }
    std::vector<Node*> corners;
};

TEST_F(ElementStiffnessTables, FourNodePlaneStressTablesMatchTheirClosedForms) {
    ASSERT_NO_FATAL_FAILURE(showTables(quad()));
    const ElementTeachingRecord& r = *teachingRecord;

    // The count is an ASSERT because the lines below index the sections directly.
    ASSERT_EQ(tableSections.size(), 8u);
    const char* titles[8] = {"Geometry", "Property", "Integration scheme", "Shape function", "Jacobian matrix",
                             "Strain displacement matrix", "Stiffness integration", "Stiffness matrix"};
    for (int s = 0; s < 8; ++s) EXPECT_STREQ(tableSections[s].title, titles[s]);
    ASSERT_EQ(tableSections[0].children.size(), 2u);
    // Titles are compared with their padding, so the trailing blank is part of what is expected.
    EXPECT_STREQ(tableSections[0].children[1].children[0].title, "Thickness ");
    // Sections 2 to 6, from the integration scheme to the stiffness integration, hold one group
    // per integration point, numbered from 1. Geometry, property and the final matrix have no such
    // groups.
    for (int s = 2; s <= 6; ++s) {
        ASSERT_EQ(tableSections[s].children.size(), 4u) << titles[s];
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(std::string(tableSections[s].children[p].title), "Integration point " + std::to_string(p + 1));
    }

    // D = E/(1 - nu^2) [[1, nu, 0], [nu, 1, 0], [0, 0, (1 - nu)/2]]
    double f = E / (1 - nu * nu);
    // The last diagonal entry, (1 - nu)/2, goes with the engineering shear strain u,y + v,x, which
    // is what row 2 of B below forms. Using half that strain in B would need a different entry
    // here.
    const double D[3][3] = {{f, f * nu, 0}, {f * nu, f, 0}, {0, 0, f * (1 - nu) / 2}};
    TableNode& constitutive = tableSections[1].children[2].children[0];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            // The record stores the matrix row by row, three entries to a row. The tolerance is
            // relative to f, about 2.3e-4 in absolute terms.
            EXPECT_NEAR(r.constitutiveMatrix[i * 3 + k], D[i][k], 1e-9 * f);
            char text[15];
            // The expected text is made by the formatter itself with f as the scale, the largest
            // entry of this matrix. So this checks that the table uses its largest entry as scale;
            // the formats proper are checked in the TableOutline test.
            formatNumberByScale(D[i][k], text, f);
            EXPECT_STREQ(constitutive.cells[i][k].numberText, text);
        }

    // K = sum over the points of w |J| t B^T D B, with the bilinear derivatives in closed form.
    ASSERT_EQ(r.pointCount, 4);
    // Accumulates the 8 x 8 matrix over the points, row by row, with the DOFs in the order u1, v1,
    // u2, v2 and so on.
    std::vector<double> K(64, 0.0);
    const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int p = 0; p < 4; ++p) {
        // The points are read from the record, so the comparison does not depend on the order in
        // which the rule lists them. Both sides then use the same coordinates, and rounding in the
        // stored points cancels out.
        double s = r.naturalCoordinates[p * 2], t = r.naturalCoordinates[p * 2 + 1];
        // The 2 x 2 Gauss rule has its points at 1/sqrt(3) = 0.57735 from the centre; 1e-6 leaves
        // room for coordinates stored with few digits.
        EXPECT_NEAR(std::fabs(s), 1 / std::sqrt(3.0), 1e-6);
        // J has to start at zero, as the loop over the nodes adds into it.
        double dNds[4], dNdt[4], J[2][2] = {};
        for (int a = 0; a < 4; ++a) {
            // Derivatives of N = (1 + sa s)(1 + ta t)/4, where (sa, ta) is the corner in natural
            // coordinates. For corner 0 at s = t = -0.57735, dN/ds = -(1.57735)/4 = -0.394.
            dNds[a] = signs[a][0] * (1 + signs[a][1] * t) / 4;
            dNdt[a] = signs[a][1] * (1 + signs[a][0] * s) / 4;
            for (int d = 0; d < 2; ++d) {
                // Row 0 of J holds the derivatives of x and y along s, row 1 those along t. The
                // inverse below relies on this layout.
                J[0][d] += dNds[a] * corners[a]->coordinates[d];
                J[1][d] += dNdt[a] * corners[a]->coordinates[d];
            }
        }
        double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
        // At s = t = -0.57735 on this quadrilateral the determinant is 0.59375 - 0.07217 + 0.01804
        // = 0.5396.
        EXPECT_NEAR(r.jacobianDeterminants[p], det, 1e-12);
        double B[3][8] = {};
        for (int a = 0; a < 4; ++a) {
            // Solves J (gx, gy) = (dN/ds, dN/dt) with the 2 x 2 inverse. The off-diagonal terms
            // come with a minus sign and J[0][1] belongs to gx, J[1][0] to gy; swapping them would
            // go unnoticed on a rectangle, where both are zero.
            double gx = (J[1][1] * dNds[a] - J[0][1] * dNdt[a]) / det;
            double gy = (-J[1][0] * dNds[a] + J[0][0] * dNdt[a]) / det;
            // Column 2a is the node's u and column 2a + 1 its v. Rows 0 and 1 are the direct
            // strains; row 2 takes both derivatives crosswise for the shear strain.
            B[0][2 * a] = gx;
            B[1][2 * a + 1] = gy;
            B[2][2 * a] = gy;
            B[2][2 * a + 1] = gx;
        }
        for (int i = 0; i < 8; ++i)
            for (int k = 0; k < 8; ++k) {
                double sum = 0.0;
                for (int m = 0; m < 3; ++m)
                    for (int n = 0; n < 3; ++n) sum += B[m][i] * D[m][n] * B[n][k];
                // The thickness multiplies here because D is in units of stress; the plate test
                // has no such factor, as its rigidities already contain it.
                K[i * 8 + k] += r.weights[p] * det * thickness * sum;
                // The integrands are stored as one 8 x 8 block per point, so entry (i, k) of point
                // p is at 64 p + 8 i + k. Each block already contains the weight, det J and the
                // thickness, and their plain sum is the stiffness.
                EXPECT_NEAR(r.pointIntegrands[(p * 8 + i) * 8 + k], r.weights[p] * det * thickness * sum, 1e-9 * f);
            }
    }
    TableNode& stiffness = tableSections[7].children[0];
    // The scale needs the finished matrix, which is why the cells are checked in a second pass
    // after the sum over all points.
    double scale = 0.0;
    for (double k : K) scale = std::max(scale, std::fabs(k));
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 8; ++k) {
            // The bound is relative to the largest entry, so entries that are zero in theory but
            // hold rounding residue still pass.
            EXPECT_NEAR(r.stiffnessMatrix[i * 8 + k], K[i * 8 + k], 1e-10 * scale) << i << "," << k;
            char text[15];
            formatNumberByScale(K[i * 8 + k], text, scale);
            EXPECT_STREQ(stiffness.cells[i][k].numberText, text);
        }
}

// With the bubble function (1 - s^2)(1 - t^2) the element has three DOFs more, after the
// nodes' ones: its tables show them, and the stiffness before they are condensed out.
TEST_F(ElementStiffnessTables, ThickPlateShowsItsRigiditiesAndTheSumOverItsPoints) {
    useKind(elementPlate);
    PropertySet* set = material(elementPlate, E, nu, thickness);
    set->materialModel = 2;   // thick (shear-deformable) plate
    const double xy[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    Element* e = quadOf(set, xy);
    // bubbleOption is a global switch that the loop overwrites, so its value on entry is kept for
    // the line after the loop.
    const int16_t keptBubble = bubbleOption;
    for (int16_t bubble : {0, 1}) {
        SCOPED_TRACE(bubble);
        bubbleOption = bubble;
        // Each pass builds a new record and a new outline, so those of the pass before are
        // released first.
        freeTeachingRecord();
        freeTableOutline();
        ASSERT_NO_FATAL_FAILURE(showTables(e));
        const ElementTeachingRecord& r = *teachingRecord;
        // Without the bubble there are 4 functions and 12 DOFs, with it 5 and 15.
        const int functions = 4 + bubble, dofs = 3 * functions;
        ASSERT_EQ(tableSections.size(), 8u);
        ASSERT_EQ(r.elementDof, dofs);
        // The bubble's three DOFs are counted as internal ones, yet elementDof above includes
        // them: the record keeps the matrix from before condensation.
        EXPECT_EQ(r.internalDof, 3 * bubble);
        EXPECT_EQ(r.strainColumns, dofs);
        EXPECT_STREQ(tableSections[0].children[1].children[0].title, "Thickness ");

        // Bending E t^3 / 12(1 - nu^2) [[1, nu, 0], [nu, 1, 0], [0, 0, (1 - nu)/2]]; shear 5/6 G t.
        const double b = E * thickness * thickness * thickness / (12 * (1 - nu * nu)),
                     g = 5.0 / 6 * E / (2 * (1 + nu)) * thickness;
        const double D[5][5] = {{b, nu * b, 0, 0, 0}, {nu * b, b, 0, 0, 0}, {0, 0, (1 - nu) / 2 * b, 0, 0},
                                {0, 0, 0, g, 0}, {0, 0, 0, 0, g}};
        for (int i = 0; i < 5; ++i)
            for (int k = 0; k < 5; ++k) EXPECT_NEAR(r.constitutiveMatrix[i * 5 + k], D[i][k], 1e-12 * g) << i << "," << k;

        // DOFs w, thetaX, thetaY per function; curvatures (thetaY,x, -thetaX,y, thetaY,y - thetaX,x), shears
        // (w,y - thetaX, w,x + thetaY). On the 2 x 1 rectangle x = 1 + s, y = (1 + t) / 2 and det J = 1/2.
        std::vector<double> K((size_t)dofs * dofs, 0.0);
        const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        // The rule has four points in both passes; the bubble does not change it.
        ASSERT_EQ(r.pointCount, 4);
        EXPECT_EQ(tableSections[2].children.size(), 4u);
        for (int p = 0; p < r.pointCount; ++p) {
            double s = r.naturalCoordinates[p * 2], t = r.naturalCoordinates[p * 2 + 1];
            EXPECT_NEAR(std::fabs(s), 1 / std::sqrt(3.0), 1e-6);
            // x = 1 + s gives a factor 1 and y = (1 + t)/2 a factor 1/2, so det J is the same at
            // every point of this rectangle.
            EXPECT_NEAR(r.jacobianDeterminants[p], 0.5, 1e-14);
            // Entries that the loop does not set must stay zero: rows 0 to 2 have no w term, for
            // example.
            std::vector<double> B((size_t)5 * dofs, 0.0);
            for (int a = 0; a < functions; ++a) {
                double N, Ns, Nt;
                if (a < 4) {
                    N = (1 + signs[a][0] * s) * (1 + signs[a][1] * t) / 4;
                    Ns = signs[a][0] * (1 + signs[a][1] * t) / 4, Nt = signs[a][1] * (1 + signs[a][0] * s) / 4;
                } else {
                    // The bubble vanishes for s = +-1 and for t = +-1, so it leaves the values at
                    // corners and edges untouched. At the Gauss points it is (2/3)^2 = 0.444.
                    N = (1 - s * s) * (1 - t * t);
                    Ns = -2 * s * (1 - t * t), Nt = -2 * t * (1 - s * s);
                }
                // Chain rule for this rectangle: dx/ds = 1, so N,x = N,s, and dy/dt = 1/2, so N,y
                // = 2 N,t.
                double Nx = Ns, Ny = 2 * Nt;
                // The three DOFs of function a stand together, so the bubble, a = 4, takes columns
                // 12 to 14.
                int w = 3 * a, tx = w + 1, ty = w + 2;
                B[0 * dofs + ty] = Nx;
                B[1 * dofs + tx] = -Ny;
                B[2 * dofs + tx] = -Nx, B[2 * dofs + ty] = Ny;
                // The shear rows mix derivatives of w with the rotations themselves, so they need
                // N as well as its derivatives.
                B[3 * dofs + w] = Ny, B[3 * dofs + tx] = -N;
                B[4 * dofs + w] = Nx, B[4 * dofs + ty] = N;
            }
            // The factor 0.5 is det J. No thickness appears, as D already carries t^3 in the
            // bending part and t in the shear part.
            for (int i = 0; i < dofs; ++i)
                for (int k = 0; k < dofs; ++k)
                    for (int m = 0; m < 5; ++m)
                        for (int n = 0; n < 5; ++n)
                            K[(size_t)i * dofs + k] += r.weights[p] * 0.5 * B[m * dofs + i] * D[m][n] * B[n * dofs + k];
        }
        double scale = 0.0;
        for (double k : K) scale = std::max(scale, std::fabs(k));
        for (int i = 0; i < dofs * dofs; ++i) EXPECT_NEAR(r.stiffnessMatrix[i], K[i], 1e-10 * scale) << i;
        // A rigid lift of the corners (the bubble at rest) strains nothing.
        for (int i = 0; i < dofs; ++i) {
            // Adds the columns of the corner w DOFs 0, 3, 6 and 9. The corner functions alone sum
            // to one, so the loop stops at 4 and leaves out column 12: a bubble added to w = 1
            // would no longer be a rigid lift.
            double force = 0.0;
            for (int a = 0; a < 4; ++a) force += r.stiffnessMatrix[(size_t)i * dofs + 3 * a];
            EXPECT_NEAR(force, 0.0, 1e-10 * scale) << i;
        }
        TableNode& stiffness = tableSections[7].children[0];
        ASSERT_EQ(stiffness.cells.size(), (size_t)dofs);
        char text[15];
        // Index dofs + 1 is entry (1, 1), the rotation thetaX of the first corner; the scale still
        // comes from the whole matrix.
        formatNumberByScale(K[(size_t)dofs + 1], text, scale);
        EXPECT_STREQ(stiffness.cells[1][1].numberText, text);
    }
    bubbleOption = keptBubble;
}

// The d x d matrix with its last m DOFs condensed out: K11 - K12 K22^-1 K21.
std::vector<double> condenseLast(std::vector<double> K, int d, int m) {
    // Eliminates the last DOFs one by one, from the end backwards, by Gauss steps on the remaining
    // rows. K is a copy, so the caller's matrix stays as it was. For [[4, 2], [2, 4]] with m = 1
    // the result is 4 - 2 * 2 / 4 = 3; with m = 0 the matrix comes back unchanged.
    for (int p = d - 1; p >= d - m; --p)
        for (int i = 0; i < p; ++i) {
            // The pivot K(p, p) has to be nonzero when its turn comes. Rows that will be
            // eliminated later are updated too, so the next pivot already includes the effect of
            // this one.
            double f = K[(size_t)i * d + p] / K[(size_t)p * d + p];
            // Column p itself is left as it is, since no later step reads a column beyond its own
            // pivot.
            for (int k = 0; k < p; ++k) K[(size_t)i * d + k] -= f * K[(size_t)p * d + k];
        }
    int kept = d - m;
    // Copies the leading block into a matrix with its own row length; the index step changes from
    // d to kept.
    std::vector<double> C((size_t)kept * kept);
    for (int i = 0; i < kept; ++i)
        for (int k = 0; k < kept; ++k) C[(size_t)i * kept + k] = K[(size_t)i * d + k];
    return C;
}

TEST_F(ElementStiffnessTables, ThinPlatesShowTheirCurvatureRowsAndTheBendingEnergyOfPureBending) {
    useKind(elementPlate);
    // The bending rigidity as a single number, 153.85 here; it is the scale of the curvature
    // matrix and of the expected energies.
    const double D = E * thickness * thickness * thickness / (12 * (1 - nu * nu));
    // DOFs w, thetaX = w,y, thetaY = -w,x per node; fields with their nodal values.
    struct Field {
        const char* name;
        // The field and its two slopes, as plain function pointers; the lambdas in the list below
        // convert to them because they capture nothing.
        double (*w)(double, double), (*wx)(double, double), (*wy)(double, double);
        double energyPerArea;   // kappa^T D kappa with the curvatures of the field
    };
    // The first two fields are rigid motions, with zero energy. For w = x^2/2 one curvature is 1
    // and the energy per area is D = 153.85. For w = xy the twist term is 2 in size, so the energy
    // is 2^2 * D (1 - nu)/2 = 215.4. The sign of a curvature drops out of the square.
    const Field fields[] = {
        {"w = 1", [](double, double) { return 1.0; }, [](double, double) { return 0.0; },
         [](double, double) { return 0.0; }, 0.0},
        {"w = x - 2y", [](double x, double y) { return x - 2 * y; }, [](double, double) { return 1.0; },
         [](double, double) { return -2.0; }, 0.0},
        {"w = x^2/2", [](double x, double) { return x * x / 2; }, [](double x, double) { return x; },
         [](double, double) { return 0.0; }, D},
        {"w = y^2/2", [](double, double y) { return y * y / 2; }, [](double, double) { return 0.0; },
         [](double, double y) { return y; }, D},
        {"w = xy", [](double x, double y) { return x * y; }, [](double, double y) { return y; },
         [](double x, double) { return x; }, 4 * D * (1 - nu) / 2},
    };
    // The composite plates: four sub-elements between corner and midside nodes (nodes in
    // order round the sides), the 8-node one about a centre node whose DOFs come last.
    struct Shape {
        const char* name;
        // All nodes of the element in order, midside nodes included; it hides the fixture's member
        // of the same name.
        std::vector<std::array<double, 2>> corners;
        double area;
        // Number of DOFs at the centre node, which come after those of the nodes listed. The
        // centre below is read only when this is not zero.
        int internal;
        std::array<double, 2> centre;
    } shapes[] = {{"4-node rectangle", {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 2.0, 0, {}},
                  {"3-node triangle", {{0, 0}, {2, 0}, {0, 1}}, 1.0, 0, {}},
                  {"6-node triangle", {{0, 0}, {1, 0}, {2, 0}, {1, 0.5}, {0, 1}, {0, 0.5}}, 1.0, 0, {}},
                  {"8-node rectangle", {{0, 0}, {1, 0}, {2, 0}, {2, 0.5}, {2, 1}, {1, 1}, {0, 1}, {0, 0.5}}, 2.0, 3, {1, 0.5}}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        freeTeachingRecord();
        freeTableOutline();
        PropertySet* set = material(elementPlate, E, nu, thickness);   // thin (Kirchhoff) plate
        std::vector<Node*> nodes;
        for (auto& c : shape.corners) nodes.push_back(node(c[0], c[1]));
        Element* e = elementOf(nodes, set, 2);
        surfaceOf({e});
        ASSERT_NO_FATAL_FAILURE(showTables(e));
        const ElementTeachingRecord& r = *teachingRecord;
        // d is 12, 9, 18 and 27 for the four shapes; the last is 3 * 8 + 3.
        int n = (int)nodes.size(), d = 3 * n + shape.internal;
        ASSERT_EQ(r.elementDof, d);
        ASSERT_EQ(r.internalDof, shape.internal);
        // The sum over the points is the matrix shown; condensed, the one the solver takes.
        std::vector<double> sum((size_t)d * d, 0.0);
        // Weight, determinant and thickness are already inside each point's block, so adding the
        // blocks is enough, also where the points belong to different sub-elements.
        for (int p = 0; p < r.pointCount; ++p)
            for (int i = 0; i < d * d; ++i) sum[i] += r.pointIntegrands[(size_t)p * d * d + i];
        for (int i = 0; i < d * d; ++i) EXPECT_NEAR(r.stiffnessMatrix[i], sum[i], 1e-9 * D) << "entry " << i;
        // For the shapes without internal DOFs this is a plain copy, so one comparison serves all
        // four shapes.
        std::vector<double> condensed = condenseLast(r.stiffnessMatrix, d, shape.internal);
        for (int i = 0; i < 3 * n; ++i)
            for (int k = 0; k < 3 * n; ++k)
                EXPECT_NEAR(packedElementMatrix[packedSymmetricIndex(i, k)], condensed[(size_t)i * 3 * n + k], 1e-9 * D)
                    << i << "," << k;
        ASSERT_EQ(tableSections.size(), 8u);
        EXPECT_STREQ(tableSections[0].children[1].children[0].title, "Thickness ");
        // D t^3 / 12(1 - nu^2) [[1, nu, 0], [nu, 1, 0], [0, 0, (1 - nu)/2]]
        const double bending[3][3] = {{D, nu * D, 0}, {nu * D, D, 0}, {0, 0, (1 - nu) / 2 * D}};
        ASSERT_EQ(r.constitutiveSize, 3);
        // Unlike the plane stress matrix, this one contains the thickness, since it relates
        // moments to curvatures.
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.constitutiveMatrix[i * 3 + k], bending[i][k], 1e-12 * D);
        ASSERT_EQ(r.strainRows, 3);
        ASSERT_EQ(tableSections[5].children.size(), (size_t)r.pointCount);
        for (const Field& f : fields) {
            SCOPED_TRACE(f.name);
            std::vector<double> u(d);
            for (int a = 0; a < n; ++a) {
                double x = nodes[a]->coordinates[0], y = nodes[a]->coordinates[1];
                // Sets the rotations from the slopes, thetaX = w,y and thetaY = -w,x. A wrong sign
                // here would turn even the tilt w = x - 2y into a bent shape.
                u[3 * a] = f.w(x, y), u[3 * a + 1] = f.wy(x, y), u[3 * a + 2] = -f.wx(x, y);
            }
            if (shape.internal) {
                double x = shape.centre[0], y = shape.centre[1];
                // The record's matrix is the uncondensed one, so the centre needs the field's
                // values too; left at zero it would act as a dent in the middle.
                u[3 * n] = f.w(x, y), u[3 * n + 1] = f.wy(x, y), u[3 * n + 2] = -f.wx(x, y);
            }
            // A rigid motion bends nothing at any point; the energy u^T K u / 2 of a pure
            // bending field is A kappa^T D kappa / 2.
            if (f.energyPerArea == 0.0)
                for (int p = 0; p < r.pointCount; ++p)
                    for (int row = 0; row < 3; ++row) {
                        double kappa = 0.0;
                        // Strain matrices are stored point after point, three rows of d entries
                        // each, so row r of point p begins at (3p + r) d.
                        for (int k = 0; k < d; ++k) kappa += r.strainMatrices[((size_t)p * 3 + row) * d + k] * u[k];
                        EXPECT_NEAR(kappa, 0.0, 1e-9) << "point " << p << " row " << row;
                    }
            double energy = 0.0;
            // This is u^T K u, twice the strain energy; the expected value leaves out the same
            // half. For w = x^2/2 on a rectangle of area 2 it is 2 * 153.85 = 307.7.
            for (int i = 0; i < d; ++i)
                for (int k = 0; k < d; ++k) energy += u[i] * r.stiffnessMatrix[(size_t)i * d + k] * u[k];
            EXPECT_NEAR(energy, shape.area * f.energyPerArea, 1e-6 * D * shape.area);
        }
    }
}

// Flat shells: five DOFs per node in the element's own axes; the membrane rows and, thick,
// the rotations' strains and the shears, or, thin, the curvatures, per point. The sum over
// the points is the matrix the library turns into global axes (the flat element's axes are
// the global ones), and rigid motions in its plane and across it strain nothing.
TEST_F(ElementStiffnessTables, ShellsShowTheirStrainBlocksAndTheLibrarysMatrix) {
    struct Case {
        const char* name;
        int16_t materialModel;
        // Expected sizes of the strain blocks beside the membrane one. With four nodes, 20 columns
        // are five per node and 8 columns two per node; the thin shell has no shear block, hence
        // its zeros.
        int16_t shearRows, shearColumns, bendingRows, bendingColumns, constitutiveSize;
        // Number of groups shown per point: three for the thick shell and two for the thin one,
        // whose empty block gets no group.
        size_t blocks;
        const char* secondBlock;
    } cases[] = {{"thick", 2, 5, 8, 2, 20, 5, 3, "Shear"}, {"thin", 1, 0, 0, 3, 20, 6, 2, "Bending"}};
    useKind(elementShell);
    const int16_t keptBubble = bubbleOption;
    // The sizes expected below, 20 DOFs in all, are those with the bubble switched off.
    bubbleOption = 0;
    const double xy[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freeTeachingRecord();
        freeTableOutline();
        PropertySet* set = material(elementShell, E, nu, thickness);
        set->materialModel = c.materialModel;   // 1 thin (Kirchhoff), 2 thick (shear-deformable)
        // quadOf appends to this vector, so the second case would otherwise build its element from
        // eight nodes.
        corners.clear();
        Element* e = quadOf(set, xy);
        ASSERT_NO_FATAL_FAILURE(showTables(e));
        const ElementTeachingRecord& r = *teachingRecord;
        const int d = 20;
        ASSERT_EQ(r.elementDof, d);
        EXPECT_EQ(r.strainRows, 3);
        // The membrane rows work on the three translations of the four nodes only, hence 12
        // columns and not 20.
        EXPECT_EQ(r.strainColumns, 12);
        EXPECT_EQ(r.shearRows, c.shearRows);
        EXPECT_EQ(r.shearColumns, c.shearColumns);
        EXPECT_EQ(r.bendingRows, c.bendingRows);
        EXPECT_EQ(r.bendingColumns, c.bendingColumns);
        ASSERT_EQ(r.pointCount, 4);
        ASSERT_EQ(tableSections[5].children[0].children.size(), c.blocks);
        EXPECT_STREQ(tableSections[5].children[0].children[1].title, c.secondBlock);
        // The matrix is 5 x 5 or 6 x 6 depending on the model, so m is the step from row to row;
        // the membrane part is its upper left 3 x 3 block.
        const int m = c.constitutiveSize;
        ASSERT_EQ(r.constitutiveSize, m);
        // The membrane entries are in units of stress, with no thickness factor, unlike the
        // rigidities of the plates.
        const double f = E / (1 - nu * nu);
        const double membrane[3][3] = {{f, f * nu, 0}, {f * nu, f, 0}, {0, 0, f * (1 - nu) / 2}};
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.constitutiveMatrix[i * m + k], membrane[i][k], 1e-9 * f);
        std::vector<double> sum((size_t)d * d, 0.0);
        for (int p = 0; p < r.pointCount; ++p)
            for (int i = 0; i < d * d; ++i) sum[i] += r.pointIntegrands[(size_t)p * d * d + i];
        double scale = 0.0;
        for (double k : sum) scale = std::max(scale, std::fabs(k));
        for (int i = 0; i < d * d; ++i) EXPECT_NEAR(r.stiffnessMatrix[i], sum[i], 1e-12 * scale) << "entry " << i;
        // The record has five DOFs per node and the library's matrix six, so the fifth DOF of the
        // second node is number 9 in one and 10 in the other. The sixth DOF of each node is not
        // compared.
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                for (int k = 0; k < 5; ++k)
                    for (int l = 0; l < 5; ++l)
                        EXPECT_NEAR(r.stiffnessMatrix[(size_t)(5 * a + k) * d + 5 * b + l],
                                    packedElementMatrix[packedSymmetricIndex(6 * a + k, 6 * b + l)], 1e-9 * scale)
                            << a << "," << k << " " << b << "," << l;
        // Rigid motions: the three translations and the turn about the normal.
        struct Motion {
            const char* name;
            double u[3];
            bool turn;
        };
        for (const Motion& mo : {Motion{"x", {1, 0, 0}, false}, Motion{"y", {0, 1, 0}, false},
                                 Motion{"z", {0, 0, 1}, false}, Motion{"turn about z", {0, 0, 0}, true}}) {
            SCOPED_TRACE(mo.name);
            std::vector<double> u(d, 0.0);
            for (int a = 0; a < 4; ++a) {
                for (int k = 0; k < 3; ++k) u[5 * a + k] = mo.u[k];
                // A small turn about z moves a point by (-y, x): the corner (2, 1) goes by (-1,
                // 2). Its size does not matter, as the check is linear in u.
                if (mo.turn) u[5 * a] = -xy[a][1], u[5 * a + 1] = xy[a][0];
            }
            // Each row of K u is a nodal force; for a rigid motion every one must vanish, which is
            // stricter than a vanishing energy.
            for (int i = 0; i < d; ++i) {
                double force = 0.0;
                for (int k = 0; k < d; ++k) force += r.stiffnessMatrix[(size_t)i * d + k] * u[k];
                EXPECT_NEAR(force, 0.0, 1e-10 * scale) << "row " << i;
            }
        }
        // Stretching along x: the membrane rows give (1, 0, 0) at every point.
        for (int p = 0; p < r.pointCount; ++p)
            for (int row = 0; row < 3; ++row) {
                double strain = 0.0;
                // Entry 3a is the x translation of node a in the twelve membrane columns. Setting
                // it to the node's x gives the displacement u = x, whose only strain is 1 along x.
                for (int a = 0; a < 4; ++a) strain += r.strainMatrices[((size_t)p * 3 + row) * 12 + 3 * a] * xy[a][0];
                EXPECT_NEAR(strain, row == 0 ? 1.0 : 0.0, 1e-12) << "point " << p << " row " << row;
            }
    }
    bubbleOption = keptBubble;
}

// Flat composite thin shells of 6 and 8 nodes: the points of their four sub-elements one
// after the other, five DOFs a node in the element's own axes (the 8-node one's centre
// after its nodes). Condensed, the sum over the points is the library's matrix; rigid
// motions strain nothing; a stretch gives (1, 0, 0) at every point; pure bending fields
// take the energy A kappa^T D kappa with the bending rigidity D = E t^3 / 12(1 - nu^2).
TEST_F(ElementStiffnessTables, CompositeThinShellsShowTheirSubElementPointsAndTheLibrarysMatrix) {
    struct Shape {
        const char* name;
        std::vector<std::array<double, 2>> at;
        double area;
        // The centre's DOFs, five for the 8-node shape: three translations and two rotations.
        // Dividing by 5 below turns this into a count of extra functions.
        int internal;
        std::array<double, 2> centre;
    } shapes[] = {{"6-node triangle", {{0, 0}, {1, 0}, {2, 0}, {1, 0.5}, {0, 1}, {0, 0.5}}, 1.0, 0, {}},
                  {"8-node rectangle", {{0, 0}, {1, 0}, {2, 0}, {2, 0.5}, {2, 1}, {1, 1}, {0, 1}, {0, 0.5}}, 2.0, 5, {1, 0.5}}};
    useKind(elementShell);
    const double D = E * thickness * thickness * thickness / (12 * (1 - nu * nu));
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        freeTeachingRecord();
        freeTableOutline();
        PropertySet* set = material(elementShell, E, nu, thickness);
        set->materialModel = 1;   // thin (Kirchhoff)
        std::vector<Node*> nodes;
        for (auto& c : shape.at) nodes.push_back(node(c[0], c[1]));
        Element* e = elementOf(nodes, set, 2);
        surfaceOf({e});
        ASSERT_NO_FATAL_FAILURE(showTables(e));
        const ElementTeachingRecord& r = *teachingRecord;
        // The triangle has 6 functions and 30 DOFs, the rectangle 8 + 1 functions and 45 DOFs.
        const int n = (int)nodes.size(), functions = n + shape.internal / 5, d = 5 * functions;
        ASSERT_EQ(r.elementDof, d);
        ASSERT_EQ(r.internalDof, shape.internal);
        EXPECT_EQ(r.strainColumns, 3 * functions);
        EXPECT_EQ(r.bendingColumns, d);
        // The four sub-elements use the same rule, so the number of points must divide by four.
        ASSERT_EQ(r.pointCount % 4, 0);
        ASSERT_EQ(tableSections[5].children.size(), (size_t)r.pointCount);
        EXPECT_STREQ(tableSections[5].children[0].children[1].title, "Bending");
        std::vector<double> sum((size_t)d * d, 0.0);
        for (int p = 0; p < r.pointCount; ++p)
            for (int i = 0; i < d * d; ++i) sum[i] += r.pointIntegrands[(size_t)p * d * d + i];
        double scale = 0.0;
        for (double k : sum) scale = std::max(scale, std::fabs(k));
        for (int i = 0; i < d * d; ++i) EXPECT_NEAR(r.stiffnessMatrix[i], sum[i], 1e-12 * scale) << "entry " << i;
        // Removes the centre's five DOFs, which leaves 40 for the rectangle; for the triangle
        // nothing is removed and 30 stay.
        std::vector<double> condensed = condenseLast(r.stiffnessMatrix, d, shape.internal);
        const int kept = 5 * n;
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                for (int k = 0; k < 5; ++k)
                    for (int l = 0; l < 5; ++l)
                        EXPECT_NEAR(condensed[(size_t)(5 * a + k) * kept + 5 * b + l],
                                    packedElementMatrix[packedSymmetricIndex(6 * a + k, 6 * b + l)], 1e-9 * scale)
                            << a << "," << k << " " << b << "," << l;
        // Nodal values of a field at the nodes and the centre.
        auto values = [&](auto field) {
            // Starts from zero, so a field needs to set only the DOFs that it moves.
            std::vector<double> u(d, 0.0);
            for (int a = 0; a < functions; ++a) {
                // Indices from n on mean the centre, which has no entry in nodes; its position
                // comes from the shape.
                double x = a < n ? nodes[a]->coordinates[0] : shape.centre[0];
                double y = a < n ? nodes[a]->coordinates[1] : shape.centre[1];
                // The field writes up to five values from here on: u, v, w, thetaX, thetaY.
                field(x, y, &u[5 * a]);
            }
            return u;
        };
        auto energy = [&](const std::vector<double>& u) {
            // A local number that hides the matrix named sum outside. The result is u^T K u
            // without the half, as are the energies it is compared with.
            double sum = 0.0;
            for (int i = 0; i < d; ++i)
                for (int k = 0; k < d; ++k) sum += u[i] * r.stiffnessMatrix[(size_t)i * d + k] * u[k];
            return sum;
        };
        // Translations, the turn about the normal, and rigid tilts (w = x - 2y, its slopes).
        const std::vector<std::vector<double>> rigid = {
            values([](double, double, double* u) { u[0] = 1; }), values([](double, double, double* u) { u[1] = 1; }),
            values([](double, double, double* u) { u[2] = 1; }),
            values([](double x, double y, double* u) { u[0] = -y, u[1] = x; }),
            values([](double x, double y, double* u) { u[2] = x - 2 * y, u[3] = -2, u[4] = -1; })};
        for (size_t m = 0; m < rigid.size(); ++m)
            for (int i = 0; i < d; ++i) {
                // The tilt tests the rotations' signs: with w = x - 2y, thetaX = w,y = -2 and
                // thetaY = -w,x = -1. With either sign reversed the forces would not vanish.
                double force = 0.0;
                for (int k = 0; k < d; ++k) force += r.stiffnessMatrix[(size_t)i * d + k] * rigid[m][k];
                EXPECT_NEAR(force, 0.0, 1e-9 * scale) << "motion " << m << " row " << i;
            }
        std::vector<double> stretch = values([](double x, double, double* u) { u[0] = x; });
        for (int p = 0; p < r.pointCount; ++p)
            for (int row = 0; row < 3; ++row) {
                double strain = 0.0;
                // Two row lengths meet here: the membrane strains have three columns per function,
                // the displacement vector five entries.
                for (int a = 0; a < functions; ++a)
                    strain += r.strainMatrices[((size_t)p * 3 + row) * 3 * functions + 3 * a] * stretch[5 * a];
                EXPECT_NEAR(strain, row == 0 ? 1.0 : 0.0, 1e-12) << "point " << p << " row " << row;
            }
        // theta_x = w,y and theta_y = -w,x, as in the plates.
        EXPECT_NEAR(energy(values([](double x, double, double* u) { u[2] = x * x / 2, u[4] = -x; })), shape.area * D,
                    1e-6 * D * shape.area);
        EXPECT_NEAR(energy(values([](double x, double y, double* u) { u[2] = x * y, u[3] = x, u[4] = -y; })),
                    shape.area * 4 * D * (1 - nu) / 2, 1e-6 * D * shape.area);
    }
}

// Every cell of a table shows the wanted value in the format of the table's scale.
void expectCells(const TableNode& table, const std::vector<double>& want, int rows, int columns) {
    // Stays zero when all wanted values are zero; the formatter has a case for that scale.
    double scale = 0.0;
    for (double v : want) scale = std::max(scale, std::fabs(v));
    // rows = 0 stands for a table with a single unnumbered line of cells, such as the length or
    // the direction cosines; such a table still has one row. These ASSERTs leave only this helper,
    // so a wrong size here does not end the calling test.
    ASSERT_EQ((int)table.cells.size(), std::max(rows, 1));
    for (int i = 0; i < std::max(rows, 1); ++i) {
        ASSERT_EQ((int)table.cells[i].size(), columns);
        for (int k = 0; k < columns; ++k) {
            char text[15];
            // want is read row by row, so its order must be that of the cells on screen.
            formatNumberByScale(want[(size_t)i * columns + k], text, scale);
            EXPECT_STREQ(table.cells[i][k].numberText, text) << "cell " << i << "," << k;
        }
    }
}

std::vector<double> transposeTimes(const std::vector<double>& T, const std::vector<double>& k, int rows, int columns) {
    // Forms T^T k T. T has one row per local DOF and one column per global DOF, so k is rows x
    // rows and the result columns x columns, also where T is not square.
    std::vector<double> K((size_t)columns * columns, 0.0);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < columns; ++j)
            for (int a = 0; a < rows; ++a)
                for (int b = 0; b < rows; ++b)
                    K[(size_t)i * columns + j] += T[(size_t)a * columns + i] * k[(size_t)a * rows + b] * T[(size_t)b * columns + j];
    return K;
}

// Chosen for round numbers: for a member of length 5, EA/L is 400, and EI is 6.
constexpr double memberE = 2.0e5, memberA = 0.01, memberI = 3.0e-5;

// Fixture for trusses and frames; like the surface one it releases the global record and outline
// before the model is taken down.
class LineElementTables : public FrameModel {
protected:
    void TearDown() override {
        freeTeachingRecord();
        freeTableOutline();
        FrameModel::TearDown();
    }
    // Collects the section titles in order, so that one comparison checks their number, names and
    // sequence.
    static std::vector<std::string> titles() {
        std::vector<std::string> t;
        for (const TableNode& s : tableSections) t.push_back(s.title);
        return t;
    }
};

TEST_F(LineElementTables, PlaneFrameMemberShowsTextbookLocalStiffnessTurnedByItsRotation) {
    useKind(elementFrame2d);
    // A member from (1, 2) to (4, 6): length 5, cos 0.6, sin 0.8.
    Element* member = memberOf(members({node(1, 2), node(4, 6)}, section(memberE, memberA, memberI)));
    ASSERT_NO_FATAL_FAILURE(showTables(member));
    EXPECT_EQ(titles(), (std::vector<std::string>{"Geometry", "Property", "Coordinate transformation",
                                                  "Stiffness matrix", "Equivalent nodal forces"}));
    const TableNode& values = tableSections[0].children[1];
    ASSERT_EQ(values.children.size(), 3u);
    EXPECT_STREQ(values.children[0].title, "Area      ");
    EXPECT_STREQ(values.children[1].title, "Iz        ");
    EXPECT_STREQ(values.children[2].title, "Length    ");
    // The length is sqrt(3^2 + 4^2) = 5; 0 rows and 1 column describe a single value.
    expectCells(values.children[2], {5.0}, 0, 1);
    EXPECT_EQ(tableSections[1].children.size(), 1u);   // no Poisson's ratio, no constitutive matrix

    // EA is already divided by the length: 2.0e5 * 0.01 / 5 = 400, while EI = 6 is not.
    const double c = 0.6, s = 0.8, L = 5.0, EA = memberE * memberA / L, EI = memberE * memberI;
    const TableNode* transformation = tableSections[2].children.data();
    // Three groups follow one another here: the direction cosines, the rotation at one node and
    // the transformation of the whole element.
    expectCells(transformation[0].children[0], {c, s}, 0, 2);
    // R takes global components to member ones: the member's direction (0.6, 0.8) becomes (1, 0).
    // The rotation theta is the same in both systems, hence the 1.
    const std::vector<double> R = {c, s, 0, -s, c, 0, 0, 0, 1};
    expectCells(transformation[1].children[0], R, 3, 3);
    std::vector<double> T(36, 0.0);
    // The same R stands once per node on the diagonal; the blocks between the two nodes stay zero.
    for (int b = 0; b < 2; ++b)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) T[(size_t)(3 * b + i) * 6 + 3 * b + j] = R[(size_t)i * 3 + j];
    expectCells(transformation[2].children[0], T, 6, 6);

    // u1, v1, theta1, u2, v2, theta2 in member axes.
    const double a = 12 * EI / (L * L * L), b = 6 * EI / (L * L), f = 4 * EI / L, h = 2 * EI / L;
    const std::vector<double> k = {EA, 0, 0, -EA, 0, 0,  0, a, b, 0, -a, b,  0, b, f, 0, -b, h,
                                   -EA, 0, 0, EA, 0, 0,  0, -a, -b, 0, a, -b,  0, b, h, 0, -b, f};
    expectCells(tableSections[3].children[0].children[0], k, 6, 6);
    // With global displacements u the local ones are T u, so the global matrix is T^T k T. Its
    // first entry is 0.36 * 400 + 0.64 * 0.576 = 144.37.
    std::vector<double> K = transposeTimes(T, k, 6, 6);
    expectCells(tableSections[3].children[1].children[0], K, 6, 6);
    for (int i = 0; i < 36; ++i) EXPECT_NEAR(teachingRecord->stiffnessMatrix[i], K[i], 1e-9 * EA) << i;
}

TEST_F(LineElementTables, PlaneTrussTransformationIsTwoByFourWithTheCosinesInBothBlocks) {
    useKind(elementTruss2d);
    // From (0, 0) to (-3, 4): cos -0.6, sin 0.8, length 5.
    Element* member = memberOf(members({node(0, 0), node(-3, 4)}, section(memberE, memberA, 0.0, elementTruss2d)));
    ASSERT_NO_FATAL_FAILURE(showTables(member));
    EXPECT_EQ(titles(), (std::vector<std::string>{"Geometry", "Property", "Coordinate transformation",
                                                  "Stiffness matrix"}));
    // The cosine is negative because the member runs towards smaller x; this makes the mixed
    // products negative and shows a lost sign.
    const double c = -0.6, s = 0.8, EA = memberE * memberA / 5.0;
    const TableNode* transformation = tableSections[2].children.data();
    expectCells(transformation[1].children[0], {c, s}, 1, 2);
    // Two rows for the axial displacement at each end, four columns for u and v of both nodes.
    const std::vector<double> T = {c, s, 0, 0, 0, 0, c, s};
    expectCells(transformation[2].children[0], T, 2, 4);
    // In member axes a truss has one DOF per node, so the local matrix is 2 x 2 and grows to 4 x 4
    // only through T.
    expectCells(tableSections[3].children[0].children[0], {EA, -EA, -EA, EA}, 2, 2);
    // EA/L [[cc, cs, -cc, -cs], [cs, ss, -cs, -ss], ...]
    const double cc = EA * c * c, cs = EA * c * s, ss = EA * s * s;
    expectCells(tableSections[3].children[1].children[0],
                {cc, cs, -cc, -cs, cs, ss, -cs, -ss, -cc, -cs, cc, cs, -cs, -ss, cs, ss}, 4, 4);
}

TEST_F(LineElementTables, EachMemberTypeHasItsSectionsAndMatrixSizes) {
    struct Case {
        int16_t type;
        // Expected counts: the sections (five for frames, which have the nodal forces as well),
        // the values listed under the geometry, and the groups under the property.
        size_t sections, shownValues, propertyGroups;
        // The transformation has as many rows as the local matrix and as many columns as the
        // global one. For frames both are equal; a truss gains DOFs from local to global.
        int transformRows, transformColumns, localDof, globalDof;
    };
    const Case cases[] = {
        {elementTruss2d, 4, 2, 1, 2, 4, 2, 4},
        {elementTruss3d, 4, 2, 1, 2, 6, 2, 6},
        {elementFrame2d, 5, 3, 1, 6, 6, 6, 6},
        {elementFrame3d, 5, 6, 2, 12, 12, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Each case starts from an empty model before the kind is chosen, so nothing of the
        // previous member type stays in the tables.
        clearModelTables();
        useKind(c.type);
        bool space = c.type == elementTruss3d || c.type == elementFrame3d;
        Element* member = memberOf(members({node(0, 0, 0), node(3, 4, space ? 12 : 0)},
                                           section(memberE, memberA, memberI, c.type)));
        ASSERT_NO_FATAL_FAILURE(showTables(member));
        ASSERT_EQ(tableSections.size(), c.sections);
        EXPECT_EQ(tableSections[0].children[1].children.size(), c.shownValues);
        EXPECT_EQ(tableSections[1].children.size(), c.propertyGroups);
        const TableNode& T = tableSections[2].children[2].children[0];
        EXPECT_EQ((int)T.cells.size(), c.transformRows);
        EXPECT_EQ((int)T.cells[0].size(), c.transformColumns);
        EXPECT_EQ((int)tableSections[3].children[0].children[0].cells.size(), c.localDof);
        EXPECT_EQ((int)tableSections[3].children[1].children[0].cells.size(), c.globalDof);
        // "Length" is the last row: 13 for (3, 4, 12), 5 for (3, 4).
        expectCells(tableSections[0].children[1].children[c.shownValues - 1], {space ? 13.0 : 5.0}, 0, 1);
        freeTeachingRecord();
        freeTableOutline();
    }
}

TEST_F(LineElementTables, UniformLoadOnAColumnGivesItsFixedEndForcesInMemberAndGlobalAxes) {
    useKind(elementFrame2d);
    const double L = 4.0, w = 3.0;
    Node *base = node(0, 0), *top = node(0, L);
    Curve* column = members({base, top}, section(memberE, memberA, memberI));
    base->boundarySet = support(7);
    top->boundarySet = support(1);
    load(loadUniform, loadDirectionX, w, loadObjectCurves, {column});
    // The fixed-end forces come from the load, so the model is solved before the tables are shown,
    // and the fifth section is checked only after a solved state.
    solveLineElementModel();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_NO_FATAL_FAILURE(showTables(memberOf(column)));
    ASSERT_EQ(tableSections.size(), 5u);
    const TableNode& local = tableSections[4].children[0];
    const TableNode& global = tableSections[4].children[1];
    EXPECT_STREQ(local.title, "In local coordinates");
    EXPECT_STREQ(local.children[0].title, "Node 1    ");
    // The prime in the label marks the member's own axes; the global group has the same label
    // without it.
    EXPECT_STREQ(local.children[1].cells[0][0].labelText, "         Fx'");
    EXPECT_STREQ(global.children[1].cells[0][0].labelText, "         Fx");
    // The member's y axis is global -x: the push across the column is wL/2 at each end,
    // and the end moments are wL^2/12.
    expectCells(local.children[0], {0.0, w * L / 2, w * L * L / 12}, 0, 3);
    expectCells(local.children[1], {0.0, w * L / 2, -w * L * L / 12}, 0, 3);
    expectCells(global.children[0], {-w * L / 2, 0.0, w * L * L / 12}, 0, 3);
    expectCells(global.children[1], {-w * L / 2, 0.0, -w * L * L / 12}, 0, 3);
}

TEST(TableOutline, ScaleChoosesTheFormatOfItsDecade) {
    struct Case {
        double value, scale;
        const char* text;
    };
    // The scale picks the number of decimals: two at 12345, three at 1000, six at 1 and seven at
    // 0.5. A scale of zero, a negative one or one just above 100000 gives the exponent form, while
    // 100000 itself still gives two decimals. Every text is ten characters long, and a tiny value
    // in a table of large numbers shows as 0.00.
    const Case cases[] = {
        {0.0, 0.0, " 0.000E+00"},     {12345.0, 100000.0, "  12345.00"}, {1.0, 100000.5, " 1.000E+00"},
        {0.25, 12345.0, "      0.25"}, {1e-9, 12345.0, "      0.00"},    {0.5, 1000.0, "     0.500"},
        {0.5, 100.0, "    0.5000"},    {0.5, 10.0, "   0.50000"},      {0.5, 1.0, "  0.500000"},
        {0.005, 0.01, " 0.0050000"},   {0.5, 0.5, " 0.5000000"},       {-0.5, -0.5, "-5.000E-01"},
    };
    for (const Case& c : cases) {
        // Room for the ten characters of a number and the closing zero, with some to spare.
        char text[15];
        formatNumberByScale(c.value, text, c.scale);
        EXPECT_STREQ(text, c.text) << c.value << " at scale " << c.scale;
    }
}

// Fixture for heat and seepage elements; it follows the same order of release as the two above.
class FieldElementTables : public FieldModel {
protected:
    void TearDown() override {
        freeTeachingRecord();
        freeTableOutline();
        FieldModel::TearDown();
    }
};

// An axis-aligned rectangle or box of bilinear (trilinear) functions: along each axis the
// one-dimensional stiffness +-1/L and mass L/6 (2 or 1); with a radial weight (axisymmetric)
// the stiffness +-(r0 + r1)/2L and the mass (3 ri + rj) L/12 or (r0 + r1) L/12, and 2 pi over all.
double boxConduction(const double* xi, const double* xj, const double lo[3], const double hi[3], const double k[3],
                     int dim, bool radial) {
    // Sums one term per direction d: the conductivity times the one-dimensional stiffness along d
    // and the mass along each other axis. For a corner of the 2 x 1 rectangle with k = (3, 5) this
    // is 3 * 1/2 * 1/3 + 5 * 1 * 2/3 = 3.833.
    double sum = 0.0;
    for (int d = 0; d < dim; ++d) {
        double term = k[d];
        for (int e = 0; e < dim; ++e) {
            double L = hi[e] - lo[e];
            // Two nodes with the same coordinate on an axis share the one-dimensional function
            // there; otherwise they have its two different functions, and the entry is the
            // off-diagonal one.
            bool same = std::fabs(xi[e] - xj[e]) < 1e-12;
            // Only the first axis is the radius, so the weight r enters the factors of that axis
            // alone.
            bool weighted = radial && e == 0;
            // For radii 1 to 3 the weighted stiffness is (1 + 3)/(2 * 2) = 1. The weighted mass is
            // 1 at the inner node, 10 * 2 / 12 = 1.667 at the outer one and 0.667 between them;
            // all four entries add up to 4, the integral of r from 1 to 3.
            if (e == d) term *= (same ? 1.0 : -1.0) * (weighted ? (lo[e] + hi[e]) / (2 * L) : 1.0 / L);
            else if (!weighted) term *= L / 6 * (same ? 2.0 : 1.0);
            else term *= same ? (3 * xi[e] + (xi[e] == lo[e] ? hi[e] : lo[e])) * L / 12 : (lo[e] + hi[e]) * L / 12;
        }
        sum += term;
    }
    // The factor 2 pi stands for the full turn about the axis.
    return radial ? 2 * M_PI * sum : sum;
}

TEST_F(FieldElementTables, ConductionTablesOfHeatAndSeepageElementsMatchTheirClosedForms) {
    struct Case {
        const char* name;
        int16_t type;
        int dim;
        // Opposite corners of the box and the conductivity along each axis; for the plane cases
        // the third entries are not read.
        double lo[3], hi[3], k[3];
        const char* modulusTitle;
    } cases[] = {
        {"plane heat, orthotropic", elementPlaneHeat, 2, {0, 0, 0}, {2, 1, 0}, {3, 5, 0}, "Conductivity"},
        {"axisymmetric seepage", elementAxisymmetricSeepage, 2, {1, 0, 0}, {3, 2, 0}, {0.5, 0.5, 0}, "Permeability"},
        {"volume heat", elementVolumeHeat, 3, {0, 0, 0}, {2, 1, 3}, {4, 4, 4}, "Conductivity"},
    };
    // Corners of the bilinear and trilinear elements, counterclockwise from below.
    const int corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freeTeachingRecord();
        freeTableOutline();
        useFieldKind(c.type);
        PropertySet* set = fieldMaterial(c.type, c.k[0]);
        // True for the first case only, with 3 along x and 5 along y; the other two keep the
        // single value given to fieldMaterial.
        if (c.k[1] != c.k[0]) {
            set->choiceFlag = 0;
            set->parameters.conductivityY[0] = c.k[1];
        }
        int n = c.dim == 3 ? 8 : 4;
        std::vector<Node*> nodes;
        for (int a = 0; a < n; ++a) {
            double at[3] = {};
            // The corner table holds 0 or 1 per axis, which selects the low or the high side; z
            // stays zero for plane elements.
            for (int d = 0; d < c.dim; ++d) at[d] = corners[a][d] ? c.hi[d] : c.lo[d];
            nodes.push_back(node(at[0], at[1], at[2]));
        }
        Element* e = elementOf(nodes, set, c.dim);
        if (c.dim == 3) volumeWith({e});
        else surfaceOf({e});
        ASSERT_NO_FATAL_FAILURE(showTables(e));
        const ElementTeachingRecord& r = *teachingRecord;

        ASSERT_EQ(tableSections.size(), 8u);
        EXPECT_STREQ(tableSections[1].children[0].title, c.modulusTitle);
        EXPECT_STREQ(tableSections[1].children[0].cells[0][0].labelText, "         K");
        EXPECT_EQ(tableSections[1].children.size(), 2u);   // no Poisson's ratio
        EXPECT_STREQ(tableSections[5].title, "Gradient matrix");
        // These elements have one unknown per node, so matrix sizes equal the number of nodes.
        ASSERT_EQ(r.elementDof, n);
        ASSERT_EQ(r.jacobianSize, c.dim);
        std::vector<double> D((size_t)c.dim * c.dim, 0.0);
        // The expected matrix is diagonal: no flow along one axis from a gradient along another.
        for (int d = 0; d < c.dim; ++d) D[(size_t)d * c.dim + d] = c.k[d];
        expectCells(tableSections[1].children[1].children[0], D, c.dim, c.dim);

        // Per point the rule's |J| is the volume over 2^dim, and G the closed-form derivatives.
        double volume = 1.0;
        for (int d = 0; d < c.dim; ++d) volume *= c.hi[d] - c.lo[d];
        ASSERT_EQ(r.pointCount, c.dim == 3 ? 8 : 4);
        ASSERT_EQ(tableSections[5].children.size(), (size_t)r.pointCount);
        for (int p = 0; p < r.pointCount; ++p) {
            // The reference cell runs from -1 to 1 on each axis and has volume 2^dim: 2/4 = 0.5
            // for the first case, 4/4 = 1 for the second and 6/8 = 0.75 for the box. The radius is
            // not part of this number.
            EXPECT_NEAR(r.jacobianDeterminants[p], volume / (1 << c.dim), 1e-12);
            std::vector<double> G((size_t)c.dim * n);
            for (int d = 0; d < c.dim; ++d)
                for (int a = 0; a < n; ++a) {
                    // The derivative along d is +-1/L, positive for the node on the high side; it
                    // is then multiplied by the linear functions of the other axes at this point.
                    double g = (corners[a][d] ? 1.0 : -1.0) / (c.hi[d] - c.lo[d]);
                    for (int f = 0; f < c.dim; ++f)
                        if (f != d) g *= (1 + (corners[a][f] ? 1 : -1) * r.naturalCoordinates[(size_t)p * c.dim + f]) / 2;
                    G[(size_t)d * n + a] = g;
                }
            // Row d of the gradient table is the direction and column a the node, the same order
            // as in G.
            TableNode& gradient = tableSections[5].children[p].children[0];
            EXPECT_STREQ(gradient.cells[0][0].labelText, "  g(1,1)");
            ASSERT_EQ((int)gradient.cells.size(), c.dim);
            ASSERT_EQ((int)gradient.cells[0].size(), n);
            for (size_t k = 0; k < G.size(); ++k)
                EXPECT_NEAR(r.strainMatrices[(size_t)p * c.dim * n + k], G[k], 1e-12) << "point " << p << " entry " << k;
        }

        std::vector<double> K((size_t)n * n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                K[(size_t)i * n + j] = boxConduction(nodes[i]->coordinates, nodes[j]->coordinates, c.lo, c.hi, c.k,
                                                     c.dim, c.type == elementAxisymmetricSeepage);
        // The rule's points are stored to seven digits (0.5773502): the sums agree to about 1e-7.
        for (int i = 0; i < n * n; ++i) EXPECT_NEAR(r.stiffnessMatrix[i], K[i], 1e-6 * std::fabs(K[0])) << i;
        TableNode& stiffness = tableSections[7].children[0];
        ASSERT_EQ((int)stiffness.cells.size(), n);
        // Labels count from 1, so the last cell reads K(4,4) or K(8,8).
        EXPECT_STREQ(stiffness.cells[n - 1][n - 1].labelText, ("  K(" + std::to_string(n) + "," + std::to_string(n) + ")").c_str());
    }
}

TEST(TableOutline, CollapsingClearsDescendantsAndASymbolClickTurnsTheWholeTable) {
    // Starts from an empty outline, whatever the tests before left in the globals.
    freeTableOutline();
    tableSections.assign(1, TableNode{});
    // Each node is set up before the next line addresses its child, since children[0] is there
    // only once the parent has been given one.
    initTableNode(&tableSections[0], "Section", 0, 1, 0, 0, -1, 0, 1);
    initTableNode(&tableSections[0].children[0], "Group", 1, 1, 0, 0, -1, 0, 1);
    // The pattern is filled with row and column counted from 1, so cell [1][0] reads K(2,1).
    initTableNode(&tableSections[0].children[0].children[0], "Table", 2, 0, 2, 2, -1, 1, 1, "  K(%d,%d)");
    // Both levels above the table have to be open for its cells to be found by position.
    tableSections[0].expanded = tableSections[0].children[0].expanded = 1;
    // Positions are assigned here; the hit tests below read x and y and depend on this call.
    layoutTableOutline();
    TableNode& table = tableSections[0].children[0].children[0];
    EXPECT_STREQ(table.cells[1][0].labelText, "  K(2,1)");
    // A few units inside the cell's corner, to stay clear of its border.
    TableCell* cell = findTableCellAtPoint(table.cells[1][1].x + 3, table.cells[1][1].y + 3);
    ASSERT_EQ(cell, &table.cells[1][1]);
    // Called for a single cell, yet the loop below expects the mode on all four cells of its
    // table.
    setTableSymbolMode(cell, 1);
    for (auto& row : table.cells)
        for (TableCell& c : row) EXPECT_EQ(c.symbolMode, 1);
    ASSERT_EQ(findToggleAtPoint(tableSections[0].x + 2, tableSections[0].y + 2), &tableSections[0]);
    collapseTableNode(&tableSections[0]);
    EXPECT_FALSE(tableSections[0].children[0].expanded);
    // Only the section is opened again. The group below it was closed by the collapse and stays
    // so, which keeps the table out of sight.
    tableSections[0].expanded = 1;
    layoutTableOutline();
    // The old position of the cell must no longer find it, even though the cell object still
    // exists.
    EXPECT_EQ(findTableCellAtPoint(table.cells[1][1].x + 3, table.cells[1][1].y + 3), nullptr);
    freeTableOutline();
}

}  // namespace

namespace {

// The formula of each cell's picture, by (row, column), for the end releases of a plane
// frame member and the constitutive matrix of plane stress and plane strain.
TEST(FormulaPictures, CellsTakeTheFormulasOfTheirEntries) {
    struct Entry {
        int row, column;
        const char* formula;
    };
    // Turns the picture's text into a string, so that the comparison is by content and not by
    // address.
    auto formulaAt = [](const TableNode& table, int row, int column) {
        return std::string(formulaPictureText(table.cells[row][column].picture));
    };
    const struct {
        const char* name;
        // Whether the first and the second end of the member are pinned.
        bool first, second;
        std::vector<Entry> entries;
    } releases[] = {
        {"fixed ends", false, false,
         {{1, 1, "12EI/L\u00b3"}, {1, 4, "\u221212EI/L\u00b3"}, {2, 4, "\u22126EI/L\u00b2"}, {5, 5, "4EI/L"}, {3, 0, "\u2212EA/L"}}},
        {"second end pinned", false, true,
         {{1, 1, "3EI/L\u00b3"}, {2, 2, "3EI/L"}, {1, 2, "3EI/L\u00b2"}, {2, 4, "\u22123EI/L\u00b2"}, {5, 5, "0"}, {3, 3, "EA/L"}}},
        {"first end pinned", true, false,
         {{5, 5, "3EI/L"}, {1, 5, "3EI/L\u00b2"}, {4, 5, "\u22123EI/L\u00b2"}, {2, 2, "0"}, {5, 4, "\u22123EI/L\u00b2"}}},
        {"both pinned", true, true, {{0, 0, "EA/L"}, {1, 1, "0"}, {2, 2, "0"}}},
    };
    for (const auto& c : releases) {
        SCOPED_TRACE(c.name);
        TableNode table;
        initTableNode(&table, "", 2, 0, 6, 6, -1, 1, kindLocalStiffness);
        // The pinned formulas follow from condensing out the released rotation: with theta2 free,
        // 12 - 6 * 6 / 4 = 3 for the shear entry, 4 - 2 * 2 / 4 = 3 for theta1 and 6 - 6 * 2 / 4 =
        // 3 between them. The row of the released rotation becomes 0.
        setLocalStiffnessPictures(&table, elementFrame2d, c.first, c.second);
        for (const Entry& e : c.entries) EXPECT_EQ(formulaAt(table, e.row, e.column), e.formula) << e.row << "," << e.column;
        // Checked in every case, also with both ends pinned, where the entry itself is 0.
        EXPECT_EQ(table.cells[1][1].pictureHeight, pictureTallHeight);
    }
    const struct {
        const char* name;
        // The element type decides the formulas, and order is the size of the matrix: 3 for plane
        // problems, 6 for solids.
        int16_t type, order;
        std::vector<Entry> entries;
    } materials[] = {
        {"plane stress", elementPlaneStress, 3,
         {{0, 0, "E/(1\u2212\u03bd\u00b2)"}, {1, 0, "E\u03bd/(1\u2212\u03bd\u00b2)"}, {2, 2, "E/(2(1+\u03bd))"}, {0, 2, "0"}}},
        {"plane strain", elementPlaneStrain, 3,
         {{1, 1, "E(1\u2212\u03bd)/((1+\u03bd)(1\u22122\u03bd))"}, {0, 1, "E\u03bd/((1+\u03bd)(1\u22122\u03bd))"}, {2, 2, "E/(2(1+\u03bd))"}}},
        {"solid", elementSolid, 6, {{2, 2, "E(1\u2212\u03bd)/((1+\u03bd)(1\u22122\u03bd))"}, {0, 2, "E\u03bd/((1+\u03bd)(1\u22122\u03bd))"}, {5, 5, "E/(2(1+\u03bd))"}, {3, 4, "0"}}},
    };
    for (const auto& c : materials) {
        SCOPED_TRACE(c.name);
        TableNode table;
        initTableNode(&table, "", 2, 0, c.order, c.order, -1, 1, kindProperty);
        setConstitutivePictures(&table, c.type);
        // The shear formula E/(2(1 + nu)) is the same number as f (1 - nu)/2 in the first test:
        // 2.1e5 / 2.6 = 80769 = 230769 * 0.35.
        for (const Entry& e : c.entries) EXPECT_EQ(formulaAt(table, e.row, e.column), e.formula) << e.row << "," << e.column;
    }
}

}  // namespace
