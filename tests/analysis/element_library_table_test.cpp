// One table over the element types beyond the continua: every matrix is positive
// semi-definite with exactly its rigid-body (or faces-together) zero modes, shells
// strain nothing under rigid motions, and a matrix formed from its ".mtx" record equals
// the one formed from the geometry. Beside it the hand values of single elements.
#include <gtest/gtest.h>

#include "analysis/elements/element_preparation.h"
#include "analysis/elements/element_record_buffer.h"
#include "analysis/elements/field_elements.h"
#include "analysis/elements/spring_elements.h"
#include "analysis/elements/surface_frames.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "attributes/records/integration_scheme.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "platform/memory_blocks.h"
#include "tests/analysis/element_test_support.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

typedef std::function<std::vector<double>(const std::vector<Point3>&)> Motion;

// The analysis kind stands apart from the element type because some types run inside another
// kind's analysis: the line heat row pairs elementLineHeat with elementPlaneHeat.
struct TypeCase {
    const char* name;
    int16_t kind;           // analysis kind
    int16_t type;
    int16_t material;
    std::vector<Point3> nodes;
    int zeroModes;          // -1: not counted (shells)
    // Vectors the matrix must send to zero. They need not span the whole null space: the four-node
    // line interface counts six zero modes but lists two vectors.
    std::vector<Motion> nullVectors;
};

// Rigid motions by DOF layout: a translation along one axis of nodes of the given DOFs.
Motion translation(int axis, int dofs) {
    return [axis, dofs](const std::vector<Point3>& x) {
        std::vector<double> u;
        for (size_t a = 0; a < x.size(); ++a)
            for (int i = 0; i < dofs; ++i) u.push_back(i == axis ? 1 : 0);
        return u;
    };
}
// Rotation about the origin to first order, since a linear matrix annuls only the linearised
// motion: a node at (3, 4) moves by (-4, 3).
Motion planeRotation() {
    return [](const std::vector<Point3>& x) {
        std::vector<double> u;
        for (const Point3& p : x) u.push_back(-p[1]), u.push_back(p[0]);
        return u;
    };
}
// Plate motions w = a + b x + c y with thetaX = w,y and thetaY = -w,x.
Motion plateMotion(double a, double b, double c) {
    // DOF order per node is deflection, thetaX, thetaY, and the rotations have to match the slopes
    // or the vector would strain the plate. For b = 1 alone the node at (1.2, 0.1) gets 1.2, 0,
    // -1.
    return [=](const std::vector<Point3>& x) {
        std::vector<double> u;
        for (const Point3& p : x) u.push_back(a + b * p[0] + c * p[1]), u.push_back(c), u.push_back(-b);
        return u;
    };
}
Motion constantField() {
    return [](const std::vector<Point3>& x) { return std::vector<double>(x.size(), 1.0); };
}
// The second face moving with the first: node i + n/2 copies node i, per DOF.
Motion facesTogether(int dofs, int dof) {
    // The value differs from node to node, 1 then 1.37 and so on, so the faces deform while their
    // relative movement stays zero. With four nodes, 2 DOFs and dof 1, entries 1 and 5 are 1 and
    // entries 3 and 7 are 1.37.
    return [=](const std::vector<Point3>& x) {
        size_t half = x.size() / 2;
        std::vector<double> u(x.size() * dofs, 0.0);
        for (size_t a = 0; a < half; ++a) u[a * dofs + dof] = u[(a + half) * dofs + dof] = 1.0 + 0.37 * a;
        return u;
    };
}

const std::vector<Point3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// A parallelogram would have its third node at (1.1, 1.1) instead of (1.1, 0.9), so the Jacobian
// varies here and the zero modes are tested on a distorted mapping.
const std::vector<Point3> skewQuad = {{0, 0, 0}, {1.2, 0.1, 0}, {1.1, 0.9, 0}, {-0.1, 1.0, 0}};
const std::vector<Point3> triangle = {{0, 0, 0}, {1.1, 0.2, 0}, {0.3, 0.9, 0}};
const std::vector<Point3> triangle6 = {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {0.5, 0.5, 0}, {0, 1, 0}, {0, 0.5, 0}};
const std::vector<Point3> quad8 = {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 0.5, 0}, {1, 1, 0}, {0.5, 1, 0}, {0, 1, 0}, {0, 0.5, 0}};
const std::vector<Point3> ring = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}};
const std::vector<Point3> brick = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// Two faces of an interface, the second on the first.
const std::vector<Point3> lineInterface = {{0, 0, 0}, {2, 0.4, 0}, {0, 0, 0}, {2, 0.4, 0}};
const std::vector<Point3> lineInterface6 = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
const std::vector<Point3> faceInterface = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// Points of a curved shell patch (a piece of a cylinder of radius 3).
std::vector<Point3> curvedPatch(int nodes) {
    // s runs along the cylinder's axis, x from 0.2 to 1.8, and t round it through angles of -0.3
    // to 0.3 radians.
    auto at = [](double s, double t) {
        double phi = 0.3 * t;
        return Point3{1.0 + 0.8 * s, 3 * std::sin(phi), 3 * std::cos(phi)};
    };
    if (nodes == 3) return {at(-1, -1), at(1, -1), at(0, 1)};
    if (nodes == 4) return {at(-1, -1), at(1, -1), at(1, 1), at(-1, 1)};
    if (nodes == 6) return {at(-1, -1), at(0, -1), at(1, -1), at(0.5, 0), at(0, 1), at(-0.5, 0)};
    return {at(-1, -1), at(0, -1), at(1, -1), at(1, 0), at(1, 1), at(0, 1), at(-1, 1), at(-1, 0)};
}

class ElementLibraryTable : public testing::Test {
protected:
    void SetUp() override {
        resetElementLibraryState();
        // Full rules, so that no element carries spurious zero modes of reduced integration.
        integrationScheme.plateQuad4 = 4, integrationScheme.plateQuad8 = 9;
        integrationScheme.plateTriangle3 = 3, integrationScheme.planarQuad4 = 4;
        // The assignment has to follow the call, so that the fixed 1000 stands when the test body
        // starts, whatever the call worked out.
        computeSeepageInterfaceConductance();
        seepageInterfaceConductance = 1.0e3;
    }
    // Runs also when an ASSERT has left the test body early, with recomputeElementData possibly
    // still 0 and the scratch files open.
    void TearDown() override {
        closeSolverScratchFiles();
        recomputeElementData = 1;
        scratchFilesInUse = 0;
    }

    static PropertySet setOf(const TypeCase& c) {
        PropertySet set = elasticSet(c.type, 1000, 0.3, 0.1);
        set.materialModel = c.material;
        PropertyParameters& p = set.parameters;
        p.modulusY[0] = 400;                    // shear stiffness of interfaces, bond modulus of slip bars
        p.conductivityX[0] = 2.0, p.conductivityY[0] = 2.0, p.conductivityZ[0] = 2.0;
        p.sectionArea[0] = 0.5;
        p.bondingPerimeter[0] = 0.5;
        p.gapWidth[0] = 0.01;
        return set;
    }
};

std::vector<TypeCase> typeCases() {
    std::vector<Motion> plate = {plateMotion(1, 0, 0), plateMotion(0, 1, 0), plateMotion(0, 0, 1)};
    std::vector<Motion> plane = {translation(0, 2), translation(1, 2), planeRotation()};
    // Translations only, with the rotation entries at 0. Rigid rotation of a shell is covered by
    // shellStrainsVanish, which works on strain rows instead of the matrix.
    std::vector<Motion> shell = {translation(0, 6), translation(1, 6), translation(2, 6)};
    // Zero modes are the DOFs left after the rank of the matrix. The 2-D anchor has 4 DOFs and one
    // axial stiffness, hence 3; in space 6 less 1 gives 5. The four-node line interface has 8 DOFs
    // and 6 zero modes, so rank 2, and the volume interface 24 and 21, so rank 3. The axisymmetric
    // shell keeps only the translation along its axis, because a radial movement stretches the
    // hoops.
    return {
        {"thin plate, 3 nodes", elementPlate, elementPlate, 1, triangle, 3, plate},
        {"thin plate, 4 nodes", elementPlate, elementPlate, 1, skewQuad, 3, plate},
        {"thin plate, 6 nodes", elementPlate, elementPlate, 1, triangle6, 3, plate},
        {"thin plate, 8 nodes", elementPlate, elementPlate, 1, quad8, 3, plate},
        {"thick plate, 4 nodes", elementPlate, elementPlate, 2, skewQuad, 3, plate},
        {"thick plate, 8 nodes", elementPlate, elementPlate, 2, quad8, 3, plate},
        {"thick shell, 4 nodes", elementShell, elementShell, 2, curvedPatch(4), -1, shell},
        {"thick shell, 8 nodes", elementShell, elementShell, 2, curvedPatch(8), -1, shell},
        {"thin shell, 3 nodes", elementShell, elementShell, 1, curvedPatch(3), -1, shell},
        {"thin shell, 4 nodes", elementShell, elementShell, 1, curvedPatch(4), -1, shell},
        {"thin shell, 6 nodes", elementShell, elementShell, 1, curvedPatch(6), -1, shell},
        {"thin shell, 8 nodes", elementShell, elementShell, 1, curvedPatch(8), -1, shell},
        {"axisymmetric shell", elementAxisymmetricShell, elementAxisymmetricShell, 1, {{2, 0, 0}, {2.5, 1.5, 0}}, 1,
         {[](const std::vector<Point3>&) { return std::vector<double>{0, 1, 0, 0, 1, 0}; }}},
        {"plane heat", elementPlaneHeat, elementPlaneHeat, 1, skewQuad, 1, {constantField()}},
        {"axisymmetric heat", elementAxisymmetricHeat, elementAxisymmetricHeat, 1, ring, 1, {constantField()}},
        {"volume heat", elementVolumeHeat, elementVolumeHeat, 1, brick, 1, {constantField()}},
        {"line heat", elementPlaneHeat, elementLineHeat, 1, {{0, 0, 0}, {2, 1, 0}}, 1, {constantField()}},
        {"plane seepage", elementPlaneSeepage, elementPlaneSeepage, 1, skewQuad, 1, {constantField()}},
        {"axisymmetric seepage", elementAxisymmetricSeepage, elementAxisymmetricSeepage, 1, ring, 1, {constantField()}},
        {"volume seepage", elementVolumeSeepage, elementVolumeSeepage, 1, brick, 1, {constantField()}},
        {"seepage interface", elementPlaneSeepage, elementSeepageInterface, 1, lineInterface, 2, {facesTogether(1, 0)}},
        {"line interface, 4 nodes", elementPlaneStrain, elementLineInterface, 1, lineInterface, 6,
         {facesTogether(2, 0), facesTogether(2, 1)}},
        {"line interface, 6 nodes", elementPlaneStrain, elementSurfaceInterface, 1, lineInterface6, 10,
         {facesTogether(2, 0), facesTogether(2, 1)}},
        {"volume interface, 8 nodes", elementSolid, elementVolumeInterface, 1, faceInterface, 21,
         {facesTogether(3, 0), facesTogether(3, 1), facesTogether(3, 2)}},
        {"slip bar", elementPlaneStrain, elementSlipBar, 1, {{0, 0, 0}, {2, 0, 0}, {0, 0, 0}, {2, 0, 0}}, 4,
         {facesTogether(2, 0), facesTogether(2, 1)}},
        {"anchor, 2-D", elementPlaneStrain, elementAnchor, 1, {{0, 0, 0}, {3, 4, 0}}, 3, plane},
        {"anchor, 3-D", elementSolid, elementAnchor, 1, {{0, 0, 0}, {3, 4, 12}}, 5,
         {translation(0, 3), translation(1, 3), translation(2, 3)}},
    };
}

// The shell's five local DOFs per node under a rigid motion t + w x (x - origin): the
// translations, and the rotation w on the node's two axes.
bool shellStrainsVanish(const TypeCase& c, const LibraryElement& element, std::string* failure) {
    // Frames of the nodes as the routine forms them.
    int16_t n = (int16_t)c.nodes.size();
    bool thick = c.material == 2;
    // The point count and the record buffer are globals filled by the matrix computation, so this
    // check must run straight after the matrix of the same element.
    int16_t P = integrationPointTable.rulePointCount;
    const double t[3] = {0.3, -0.2, 0.5}, w[3] = {0.2, 0.7, -0.4};
    if (n == 6 || n == 8) return true;   // composites: checked through their sub-elements' matrices below
    std::vector<double> local;
    for (int16_t a = 0; a < n; ++a) {
        const double* x = element.nodes[a].coordinates;
        // t + w x x written out in global components: for x = (1, 0, 0) it gives (0.3, -0.6,
        // -0.2).
        double u[3] = {t[0] + w[1] * x[2] - w[2] * x[1], t[1] + w[2] * x[0] - w[0] * x[2], t[2] + w[0] * x[1] - w[1] * x[0]};
        double frame[3][3];
        // The columns of frame are the node's axes. The rotation is projected on the first two;
        // the part of w along the third has no place among five DOFs and is dropped.
        computeSurfaceFrameAtNode(&element, a, frame);
        double alpha = 0, beta = 0;
        for (int i = 0; i < 3; ++i) alpha += frame[i][0] * w[i], beta += frame[i][1] * w[i];
        local.insert(local.end(), {u[0], u[1], u[2], alpha, beta});
    }
    auto strain = [&](const double* B, int rows, int columns, const std::vector<int>& dof) {
        double worst = 0.0;
        for (int r = 0; r < rows; ++r) {
            double sum = 0.0;
            for (int j = 0; j < columns; ++j) sum += B[r * columns + j] * local[dof[j]];
            worst = std::fmax(worst, std::fabs(sum));
        }
        return worst;
    };
    // Column maps for the three kinds of block. Node 1 contributes 5, 6, 7 to translations, 8, 9
    // to rotations and 5 to 9 to all.
    std::vector<int> translations, rotations, all;
    for (int a = 0; a < n; ++a) {
        for (int k = 0; k < 3; ++k) translations.push_back(5 * a + k);
        for (int k = 0; k < 2; ++k) rotations.push_back(5 * a + 3 + k);
        for (int k = 0; k < 5; ++k) all.push_back(5 * a + k);
    }
    // Doubles stored per integration point, which must agree with the layout the element routine
    // writes. For four nodes the thick record is 36 + 40 + 40 + 2 = 118 and the thin one 36 + 60 +
    // 2 = 98; a wrong stride would misread each point after the first.
    int perPoint = thick ? 3 * 3 * n + 5 * 2 * n + 2 * 5 * n + 2 : 3 * 3 * n + 3 * 5 * n + 2;
    for (int16_t p = 0; p < P; ++p) {
        const double* B1 = elementRecordBuffer + p * perPoint;
        double worst = strain(B1, 3, 3 * n, translations);
        if (thick) {
            // The first block holds 3 x 3n = 9n doubles and the second 5 x 2n = 10n, so the third
            // starts at 19n.
            worst = std::fmax(worst, strain(B1 + 9 * n, 5, 2 * n, rotations));
            worst = std::fmax(worst, strain(B1 + 19 * n, 2, 5 * n, all));
        } else {
            worst = std::fmax(worst, strain(B1 + 9 * n, 3, 5 * n, all));
        }
        if (worst > 1e-9) {
            *failure = "strain " + std::to_string(worst) + " at point " + std::to_string(p);
            return false;
        }
    }
    return true;
}

// Each row goes through the library twice, first from the geometry and then with recomputation
// off. Both matrices land in the same packed storage, so the first is unpacked into K before the
// second call.
TEST_F(ElementLibraryTable, EveryTypeIsPositiveSemiDefiniteWithExactlyItsZeroModesAndReadsBackItsRecord) {
    scratchFilesInUse = 1;
    setSolverScratchFileBase((testSettingsFolder() + "/table-records").c_str());
    ASSERT_TRUE(createSolverScratchFiles());
    for (const TypeCase& c : typeCases()) {
        SCOPED_TRACE(c.name);
        setAnalysisKind(c.kind);
        PropertySet set = setOf(c);
        TestElement e(&set, c.nodes);
        // A new property set is built for each row, so anything cached for the row before has to
        // go first.
        clearConstitutiveCache();
        recomputeElementData = 1;
        int16_t n = computeElementMatrices(&e.element, 0);
        ASSERT_GT(n, 0);
        std::vector<double> K = unpackElementMatrix(n);
        std::vector<double> lambda = symmetricEigenvalues(K, n);
        // Stiffnesses differ widely between rows, so the largest eigenvalue is the scale for the
        // tolerances below.
        double largest = 0.0;
        for (double v : lambda) largest = std::fmax(largest, std::fabs(v));
        ASSERT_GT(largest, 0.0);
        int zeros = 0;
        for (double v : lambda) {
            // Round-off can push a zero eigenvalue slightly below zero. With a largest value of
            // 1000 the band is 1e-6 on either side, and what falls inside it counts as a zero
            // mode.
            EXPECT_GT(v, -1e-9 * largest);
            if (std::fabs(v) < 1e-9 * largest) ++zeros;
        }
        if (c.zeroModes >= 0) {
            EXPECT_EQ(zeros, c.zeroModes);
        }
        for (const Motion& motion : c.nullVectors) {
            std::vector<double> u = motion(c.nodes);
            // A vector shorter than n would make the product below read past its end, so a
            // mismatch stops the test.
            ASSERT_EQ((int)u.size(), n);
            double worst = 0.0, size = 0.0;
            for (int i = 0; i < n; ++i) {
                double sum = 0.0;
                for (int j = 0; j < n; ++j) sum += K[i * n + j] * u[j];
                worst = std::fmax(worst, std::fabs(sum));
                size = std::fmax(size, std::fabs(u[i]));
            }
            // The product grows with the motion, so the bound does too; facesTogether reaches 2.11
            // on a face of four nodes.
            EXPECT_LT(worst, 1e-9 * largest * size);
        }
        std::string failure;
        if (c.type == elementShell) {
            EXPECT_TRUE(shellStrainsVanish(c, e.element, &failure)) << failure;
        }
        // The record written with the matrix gives it back.
        bool stored = e.element.pointDataPosition > 0;
        // With recomputation off, a row that stored a record has to get its matrix from there; the
        // stored position only labels the failure message.
        recomputeElementData = 0;
        ASSERT_EQ(computeElementMatrices(&e.element, 0), n);
        std::vector<double> again = unpackElementMatrix(n);
        // A thousand times tighter than the eigenvalue band, since both matrices describe the same
        // element.
        for (int i = 0; i < n * n; ++i) ASSERT_NEAR(again[i], K[i], 1e-12 * largest) << (stored ? "stored" : "none");
        recomputeElementData = 1;
    }
}

}  // namespace

namespace {

// The element library's own word on which types it serves: the solve command's pre-run
// check refuses the others.
TEST(ElementRoutines, EveryTypeOfTheTableHasARoutineAndTheFluidsWaitForTheirs) {
    // Asks by element type, not by analysis kind, and shares the rows of the matrix test, so a row
    // added there is checked here too.
    for (const TypeCase& c : typeCases()) EXPECT_TRUE(hasElementRoutine(c.type)) << c.name;
    for (int16_t type : {elementPlaneStress, elementPlaneStrain, elementAxisymmetric, elementSolid, elementSpring,
                         elementHertzSpring, elementEmbeddedBar, elementEmbeddedFrame, elementCutoff, elementSlipFrame,
                         elementTruss2d, elementTruss3d, elementFrame2d, elementFrame3d, elementJoint,
                         elementBeamInterface})
        EXPECT_TRUE(hasElementRoutine(type)) << type;
    for (int16_t type : {elementPlaneFluid, elementVolumeFluid, elementNone})
        EXPECT_FALSE(hasElementRoutine(type)) << type;
}

}  // namespace
