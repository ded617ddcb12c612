// Embedded frame pieces in their hosts: the added stiffness moves nothing under a
// rigid motion of the host, matches the bar's under a uniform strain along the member,
// and keeps the bar's least added modulus, 0.001 of the host's, for a frame as stiff as
// its host or softer.
#include <gtest/gtest.h>

#include "tests/analysis/element_test_support.h"

#include "analysis/elements/embedded_members.h"
#include "analysis/elements/point_jacobians.h"
#include "attributes/records/embedded_bars.h"
#include "model/element_type_codes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double hostModulus = 1000.0;

// A member set of the given type: area, the two moments of inertia, torsion constant.
PropertySet memberSet(int16_t type, double E) {
    PropertySet set = elasticSet(type, E, 0.3);
    PropertyParameters& p = set.parameters;
    p.sectionArea[0] = 0.02;
    p.inertiaZ[0] = 3.0e-4;
    p.inertiaY[0] = 2.0e-4;
    p.torsionalConstant[0] = 1.5e-4;
    return set;
}

// One piece through one host between two natural points; its length and direction
// are those of the model points of its ends.
struct Piece {
    EmbeddedBarRecord record{};
    double boundaries[2] = {0, 0};
    double naturals[1][2][3];
    Element* hosts[1];
    uint8_t flags[2] = {1, 1};
    Element member{};
    double ends[2][3] = {{0, 0, 0}, {0, 0, 0}};

    Piece(TestElement& host, PropertySet* set, const Point3& a, const Point3& b, int dim) {
        member.propertySet = set;
        hosts[0] = &host.links;
        for (int i = 0; i < 3; ++i) naturals[0][0][i] = a[i], naturals[0][1][i] = b[i];
        for (int e = 0; e < 2; ++e) {
            ShapeFunctionRecord shape;
            double Jinv[3][3];
            evaluatePointJacobianAtNaturalPoint(&host.element, naturals[0][e], &shape, Jinv);
            for (int k = 0; k < host.element.nodeCount; ++k)
                for (int i = 0; i < dim; ++i) ends[e][i] += shape.entries[k][0] * host.nodes[k].coordinates[i];
        }
        double x[3], L = 0.0;
        for (int i = 0; i < 3; ++i) x[i] = ends[1][i] - ends[0][i], L += x[i] * x[i];
        L = std::sqrt(L);
        boundaries[1] = L;
        double (*axes)[3] = record.frameAxes;
        for (int i = 0; i < 3; ++i) axes[0][i] = x[i] / L;
        // Second axis: the in-plane normal, or any normal in three dimensions; third: x cross y.
        double helper[3] = {0, 0, 1};
        if (std::fabs(axes[0][2]) > 0.9) helper[0] = 1, helper[2] = 0;
        double y[3] = {helper[1] * axes[0][2] - helper[2] * axes[0][1], helper[2] * axes[0][0] - helper[0] * axes[0][2],
                       helper[0] * axes[0][1] - helper[1] * axes[0][0]};
        double ny = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
        for (int i = 0; i < 3; ++i) axes[1][i] = y[i] / ny;
        axes[2][0] = axes[0][1] * axes[1][2] - axes[0][2] * axes[1][1];
        axes[2][1] = axes[0][2] * axes[1][0] - axes[0][0] * axes[1][2];
        axes[2][2] = axes[0][0] * axes[1][1] - axes[0][1] * axes[1][0];
        record.pieceCount = 1;
        record.boundaries = boundaries;
        record.pieceNaturalCoordinates = naturals;
        record.barElement = &member;
        record.hosts = hosts;
        record.boundaryFlags = flags;
    }
    double length() const { return boundaries[1]; }
};

// Host cases: a distorted quadrilateral and an 8-node one in plane stress, a distorted brick.
struct HostCase {
    const char* name;
    int16_t kind;
    int dim;
    std::vector<Point3> nodes;
    Point3 from, to;   // natural points of the piece ends
};

const HostCase hostCases[] = {
    {"4-node quadrilateral", elementPlaneStress, 2, {{0, 0, 0}, {2.2, 0.3, 0}, {2.0, 1.6, 0}, {-0.2, 1.2, 0}},
     {-1, -0.3, 0}, {1, 0.4, 0}},
    {"8-node quadrilateral", elementPlaneStress, 2,
     {{0, 0, 0}, {1.1, 0.05, 0}, {2.2, 0.2, 0}, {2.15, 0.9, 0}, {2.0, 1.6, 0}, {0.9, 1.5, 0}, {-0.2, 1.2, 0},
      {-0.1, 0.6, 0}},
     {-0.7, -1, 0}, {0.5, 1, 0}},
    {"8-node brick", elementSolid, 3,
     {{0, 0, 0}, {2.1, 0.1, 0}, {2.0, 1.7, 0.1}, {-0.1, 1.5, 0}, {0.1, 0, 1.3}, {2.0, 0.2, 1.4}, {2.2, 1.6, 1.2},
      {0, 1.4, 1.5}},
     {-1, -0.2, 0.3}, {1, 0.5, -0.4}},
};

class EmbeddedFramePiece : public ::testing::TestWithParam<HostCase> {
protected:
    void SetUp() override {
        resetElementLibraryState();
        setAnalysisKind(GetParam().kind);
        host = elasticSet(GetParam().kind, hostModulus, 0.25);
        element = new TestElement(&host, GetParam().nodes);
    }
    void TearDown() override { delete element; }

    int size() const { return element->element.nodeCount * element->element.dofPerNodeExtra; }
    // K d of the piece's packed matrix; empty when the piece was not computed.
    std::vector<double> forces(Piece& piece, const std::vector<double>& d, double* energy = nullptr) {
        int n = size();
        std::vector<double> packed((size_t)n * (n + 1) / 2), g(n), f;
        double L;
        bool done = isBarSet(piece) ? computeEmbeddedBarSegmentStiffness(&piece.record, 0, &element->element,
                                                                         element->element.dofPerNodeExtra,
                                                                         packed.data(), g.data(), &L)
                                    : computeEmbeddedFrameSegmentStiffness(&piece.record, 0, &element->element,
                                                                           element->element.dofPerNodeExtra,
                                                                           packed.data());
        if (!done) return f;
        f.assign(n, 0.0);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= i; ++j) {
                double k = packed[(size_t)i * (i + 1) / 2 + j];
                f[i] += k * d[j];
                if (i != j) f[j] += k * d[i];
            }
        if (energy) {
            *energy = 0.0;
            for (int i = 0; i < n; ++i) *energy += d[i] * f[i];
        }
        return f;
    }
    static bool isBarSet(const Piece& piece) { return piece.member.propertySet->elementType == elementEmbeddedBar; }
    // Host displacements of a motion given at a point.
    template <typename Motion>
    std::vector<double> motion(Motion at) const {
        int d = element->element.dofPerNodeExtra;
        std::vector<double> u(size(), 0.0);
        for (int a = 0; a < element->element.nodeCount; ++a) {
            double v[3] = {0, 0, 0};
            at(element->nodes[a].coordinates, v);
            for (int i = 0; i < GetParam().dim; ++i) u[a * d + i] = v[i];
        }
        return u;
    }
    static double largest(const std::vector<double>& v) {
        double m = 0.0;
        for (double x : v) m = std::max(m, std::fabs(x));
        return m;
    }

    PropertySet host;
    TestElement* element = nullptr;
};

TEST_P(EmbeddedFramePiece, IsPositiveSemidefiniteAndRestsUnderRigidMotionsOfItsHost) {
    PropertySet frame = memberSet(elementEmbeddedFrame, 30.0 * hostModulus);
    Piece piece(*element, &frame, GetParam().from, GetParam().to, GetParam().dim);
    int n = size();
    std::vector<double> packed((size_t)n * (n + 1) / 2);
    ASSERT_TRUE(computeEmbeddedFrameSegmentStiffness(&piece.record, 0, &element->element,
                                                     element->element.dofPerNodeExtra, packed.data()));
    std::vector<double> full((size_t)n * n);
    double scale = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            full[i * n + j] = full[j * n + i] = packed[(size_t)i * (i + 1) / 2 + j];
            scale = std::max(scale, std::fabs(packed[(size_t)i * (i + 1) / 2 + j]));
        }
    ASSERT_GT(scale, 0.0);
    for (double lambda : symmetricEigenvalues(full, n)) EXPECT_GT(lambda, -1e-10 * scale);

    const double omega[3] = {0.003, -0.002, 0.004}, centre[3] = {0.7, -0.4, 0.2};
    std::vector<std::vector<double>> rigid = {
        motion([](const double*, double* v) { v[0] = 0.01, v[1] = -0.02, v[2] = 0.015; }),
        // A rotation about Z in two dimensions, about a skew axis in three.
        motion([&](const double* x, double* v) {
            double r[3] = {x[0] - centre[0], x[1] - centre[1], x[2] - centre[2]};
            bool plane = GetParam().dim == 2;
            double w[3] = {plane ? 0.0 : omega[0], plane ? 0.0 : omega[1], omega[2]};
            v[0] = w[1] * r[2] - w[2] * r[1], v[1] = w[2] * r[0] - w[0] * r[2], v[2] = w[0] * r[1] - w[1] * r[0];
        })};
    for (size_t m = 0; m < rigid.size(); ++m) {
        SCOPED_TRACE(m == 0 ? "translation" : "rotation");
        std::vector<double> f = forces(piece, rigid[m]);
        ASSERT_EQ((int)f.size(), n);
        EXPECT_LT(largest(f), 1e-10 * scale * largest(rigid[m]));
    }
}

// Uniaxial strain along the member, u = eps (x . e) e, has no curl: the frame works
// as a bar of the same modulus, and both store (E member - E host) A L eps^2 / 2, the
// added modulus never below 0.001 E host.
TEST_P(EmbeddedFramePiece, UnderAxialStrainAddsWhatABarOfItsRatioAdds) {
    const double eps = 1e-3;
    for (double memberModulus : {30.0 * hostModulus, hostModulus, 0.4 * hostModulus}) {
        SCOPED_TRACE(memberModulus);
        PropertySet frame = memberSet(elementEmbeddedFrame, memberModulus);
        PropertySet bar = memberSet(elementEmbeddedBar, memberModulus);
        Piece framePiece(*element, &frame, GetParam().from, GetParam().to, GetParam().dim);
        Piece barPiece(*element, &bar, GetParam().from, GetParam().to, GetParam().dim);
        const double* e = framePiece.record.frameAxes[0];
        std::vector<double> u = motion([&](const double* x, double* v) {
            double along = eps * (x[0] * e[0] + x[1] * e[1] + x[2] * e[2]);
            for (int i = 0; i < 3; ++i) v[i] = along * e[i];
        });
        double energy = 0.0, barEnergy = 0.0;
        std::vector<double> f = forces(framePiece, u, &energy), fb = forces(barPiece, u, &barEnergy);
        ASSERT_EQ((int)f.size(), size());
        ASSERT_EQ((int)fb.size(), size());
        double added = std::max(memberModulus - hostModulus, 0.001 * hostModulus);
        double expected = added * frame.parameters.sectionArea[0] * framePiece.length() * eps * eps;
        EXPECT_NEAR(energy, expected, 1e-9 * expected);
        EXPECT_NEAR(barEnergy, expected, 1e-9 * expected);
        for (int i = 0; i < size(); ++i) EXPECT_NEAR(f[i], fb[i], 1e-9 * largest(fb)) << i;
    }
}

TEST_P(EmbeddedFramePiece, IsNotComputedWhenSwitchedOffOrTooShort) {
    PropertySet frame = memberSet(elementEmbeddedFrame, 30.0 * hostModulus);
    Piece piece(*element, &frame, GetParam().from, GetParam().to, GetParam().dim);
    std::vector<double> u(size(), 1.0);
    double L = piece.length();
    piece.flags[0] = 0;
    EXPECT_TRUE(forces(piece, u).empty());
    piece.flags[0] = 1;
    piece.boundaries[1] = 1e-16;
    EXPECT_TRUE(forces(piece, u).empty());
    piece.boundaries[1] = L;
    ASSERT_FALSE(forces(piece, u).empty());
    piece.hosts[0] = nullptr;
    EXPECT_TRUE(forces(piece, u).empty());
}

INSTANTIATE_TEST_SUITE_P(Hosts, EmbeddedFramePiece, ::testing::ValuesIn(hostCases),
                         [](const ::testing::TestParamInfo<HostCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum((unsigned char)c)) c = '_';
                             return name;
                         });

}  // namespace

namespace {

// Pure bending of an 8-node rectangle, u = -k x (y - c), v = k x^2 / 2, is exact in the
// host: a frame piece along y = c stores (E member - E host) I k^2 L.
TEST(EmbeddedFrameBending, APieceAlongTheNeutralLineStoresTheBeamEnergy) {
    resetElementLibraryState();
    setAnalysisKind(elementPlaneStress);
    PropertySet host = elasticSet(elementPlaneStress, hostModulus, 0.0);
    TestElement element(&host, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0.5, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.5, 0}});
    PropertySet frame = memberSet(elementEmbeddedFrame, 30.0 * hostModulus);
    Piece piece(element, &frame, {-0.8, 0, 0}, {0.6, 0, 0}, 2);
    const double k = 2e-3, c = 0.5;
    int n = 16;
    std::vector<double> u(n), packed((size_t)n * (n + 1) / 2);
    for (int a = 0; a < 8; ++a) {
        const double* x = element.nodes[a].coordinates;
        u[2 * a] = -k * x[0] * (x[1] - c), u[2 * a + 1] = k * x[0] * x[0] / 2;
    }
    ASSERT_TRUE(computeEmbeddedFrameSegmentStiffness(&piece.record, 0, &element.element, 2, packed.data()));
    double energy = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) energy += u[i] * packed[(size_t)std::max(i, j) * (std::max(i, j) + 1) / 2 + std::min(i, j)] * u[j];
    double expected = (30.0 - 1.0) * hostModulus * frame.parameters.inertiaZ[0] * k * k * piece.length();
    EXPECT_NEAR(energy, expected, 1e-9 * expected);
}

}  // namespace
