// The energy-norm error estimate of a plane solution: zero on a patch the elements
// carry exactly, the size factor's two fixed points, and on a quarter of a thick
// cylinder under inner pressure (3-node triangles, plane strain) an estimate within
// 0.7 to 1.5 of the error measured against the Lame solution, falling as h does.
#include <gtest/gtest.h>

#include "analysis/recovery/energy_error_estimate.h"
#include "tests/analysis/solved_model_fixture.h"

#include <cmath>

namespace {

class EnergyError : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        analysisSettings.adaptiveAnalysis = 1;
    }
    void TearDown() override {
        analysisSettings.adaptiveAnalysis = 0;
        SolvedModel::TearDown();
    }
    struct TriangleMesh {
        std::vector<Node*> nodes;     // (nr + 1) x (nt + 1), ring by ring
        std::vector<Element*> elements;
        int nr, nt;
        Node* at(int i, int j) const { return nodes[(size_t)j * (nr + 1) + i]; }
    };
    // Each cell of an (nr x nt) grid of positions cut into two triangles along alternating diagonals.
    TriangleMesh triangles(PropertySet* set, int nr, int nt, const std::function<std::array<double, 2>(int, int)>& at) {
        TriangleMesh m;
        m.nr = nr, m.nt = nt;
        for (int j = 0; j <= nt; ++j)
            for (int i = 0; i <= nr; ++i) {
                std::array<double, 2> p = at(i, j);
                m.nodes.push_back(node(p[0], p[1]));
            }
        for (int j = 0; j < nt; ++j)
            for (int i = 0; i < nr; ++i) {
                Node *a = m.at(i, j), *b = m.at(i + 1, j), *c = m.at(i + 1, j + 1), *d = m.at(i, j + 1);
                if ((i + j) % 2 == 0) {
                    m.elements.push_back(elementOf({a, b, c}, set, 2));
                    m.elements.push_back(elementOf({a, c, d}, set, 2));
                } else {
                    m.elements.push_back(elementOf({a, b, d}, set, 2));
                    m.elements.push_back(elementOf({b, c, d}, set, 2));
                }
            }
        surfaceOf(m.elements);
        return m;
    }
};

// Plane-strain strain energy density e . D e of (exx, eyy, gxy).
double strainEnergy(double E, double nu, const double e[3]) {
    double lambda = E * nu / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));
    double trace = e[0] + e[1];
    return lambda * trace * trace + 2 * mu * (e[0] * e[0] + e[1] * e[1]) + mu * e[2] * e[2];
}

TEST_F(EnergyError, SizeFactorIsOneFifthAtTheMeanDensityAndOneWithoutError) {
    EXPECT_DOUBLE_EQ(computeSizeFactor(3.5, 3.5), 0.2);
    EXPECT_DOUBLE_EQ(computeSizeFactor(0.0, 3.5), 1.0);
    EXPECT_DOUBLE_EQ(computeSizeFactor(7.0, 3.5), 1.0 / 9.0);
}

TEST_F(EnergyError, PatchCarriedExactlyHasNoError) {
    useKind(elementPlaneStrain);
    PropertySet* set = material(elementPlaneStrain, 1000.0, 0.3);
    TriangleMesh m = triangles(set, 3, 2, [](int i, int j) {
        // A little distortion inside, so that the triangles differ.
        double x = 1.0 * i, y = 0.8 * j;
        if (i == 1 && j == 1) x += 0.17, y -= 0.09;
        if (i == 2 && j == 1) x -= 0.11, y += 0.13;
        return std::array<double, 2>{x, y};
    });
    const double pulled[2] = {0.003 * 3.0, 0.0};
    BoundarySet *left = support(1), *right = support(1, pulled), *pin = support(3);
    for (int j = 0; j <= 2; ++j) m.at(0, j)->boundarySet = left, m.at(3, j)->boundarySet = right;
    m.at(0, 0)->boundarySet = pin;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_NEAR(lastEnergyErrorEstimate().errorPercent, 0.0, 1e-6);
    for (Node* n : m.nodes) EXPECT_NEAR(n->sizeRatio, 1.0, 1e-6);
    // The stored block: the error value of every element node.
    std::vector<double> values = component(resultEnergyError, 0);
    ASSERT_EQ(values.size(), 36u);
    for (double v : values) EXPECT_NEAR(v, 0.0, 1e-9);
}

// Quarter cylinder a = 1, b = 2, plane strain, inner pressure p; Lame:
// sigma_r = A - B / r^2, sigma_t = A + B / r^2, A = p a^2 / (b^2 - a^2), B = A b^2,
// u_r = (1 + nu) / E r ((1 - 2 nu) A + B / r^2).
struct Lame {
    double E, nu, p, a, b;
    double A() const { return p * a * a / (b * b - a * a); }
    double B() const { return A() * b * b; }
    double ur(double r) const { return (1 + nu) / E * r * ((1 - 2 * nu) * A() + B() / (r * r)); }
    // Cartesian strains at (x, y).
    void strain(double x, double y, double e[3]) const {
        double r = std::hypot(x, y), c = x / r, s = y / r;
        double er = (1 + nu) / E * ((1 - 2 * nu) * A() - B() / (r * r)), et = ur(r) / r;
        e[0] = er * c * c + et * s * s;
        e[1] = er * s * s + et * c * c;
        e[2] = 2 * (er - et) * s * c;
    }
};

struct CylinderRun {
    double estimated, measured;
    int32_t equations;
};

TEST_F(EnergyError, ThickCylinderEstimateFollowsTheErrorAgainstTheLameSolution) {
    const Lame lame{1000.0, 0.3, 10.0, 1.0, 2.0};
    std::vector<CylinderRun> runs;
    for (int refinement : {2, 4, 8}) {
        SCOPED_TRACE(refinement);
        clearModelTables();
        useKind(elementPlaneStrain);
        PropertySet* set = material(elementPlaneStrain, lame.E, lame.nu);
        const int nr = 2 * refinement, nt = 4 * refinement;
        TriangleMesh m = triangles(set, nr, nt, [&](int i, int j) {
            double r = lame.a + (lame.b - lame.a) * i / nr, t = M_PI / 2 * j / nt;
            return std::array<double, 2>{r * std::cos(t), r * std::sin(t)};
        });
        BoundarySet *rollerY = support(2), *rollerX = support(1);
        for (int i = 0; i <= nr; ++i) m.at(i, 0)->boundarySet = rollerY, m.at(i, nt)->boundarySet = rollerX;
        // The pressure on each chord of the inner arc, half to each end.
        std::vector<std::array<double, 2>> force(nt + 1, {0.0, 0.0});
        for (int j = 0; j < nt; ++j) {
            const double* p0 = m.at(0, j)->coordinates;
            const double* p1 = m.at(0, j + 1)->coordinates;
            double dx = p1[0] - p0[0], dy = p1[1] - p0[1];
            // Outward from the bore: the chord's normal pointing away from the centre.
            double fx = lame.p * dy, fy = -lame.p * dx;
            if (fx * (p0[0] + p1[0]) + fy * (p0[1] + p1[1]) < 0) fx = -fx, fy = -fy;
            for (int k : {j, j + 1}) force[k][0] += 0.5 * fx, force[k][1] += 0.5 * fy;
        }
        for (int j = 0; j <= nt; ++j) {
            if (std::fabs(force[j][0]) > 0) load(loadNodalForce, loadDirectionX, force[j][0], loadObjectNodes, {m.at(0, j)});
            if (std::fabs(force[j][1]) > 0) load(loadNodalForce, loadDirectionY, force[j][1], loadObjectNodes, {m.at(0, j)});
        }
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        CylinderRun run{lastEnergyErrorEstimate().errorPercent, 0.0, 0};
        // The same measure with the Lame strains in place of the smoothed ones.
        double Etrue = 0.0, Strue = 0.0;
        for (const Element* el : m.elements) {
            double u[3][2], xy[3][2];
            for (int k = 0; k < 3; ++k) {
                std::vector<double> d = nodeValues(resultNodalValues, el->nodes[k], 2);
                u[k][0] = d[0], u[k][1] = d[1];
                xy[k][0] = el->nodes[k]->coordinates[0], xy[k][1] = el->nodes[k]->coordinates[1];
            }
            double twiceArea = (xy[1][0] - xy[0][0]) * (xy[2][1] - xy[0][1]) - (xy[2][0] - xy[0][0]) * (xy[1][1] - xy[0][1]);
            double bx[3], by[3];
            for (int k = 0; k < 3; ++k) {
                int i = (k + 1) % 3, j = (k + 2) % 3;
                bx[k] = (xy[i][1] - xy[j][1]) / twiceArea;
                by[k] = (xy[j][0] - xy[i][0]) / twiceArea;
            }
            double eh[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                eh[0] += bx[k] * u[k][0];
                eh[1] += by[k] * u[k][1];
                eh[2] += by[k] * u[k][0] + bx[k] * u[k][1];
            }
            double w = std::fabs(twiceArea) / 2 / 3;
            for (int k = 0; k < 3; ++k) {
                double ex[3], d[3];
                lame.strain(xy[k][0], xy[k][1], ex);
                for (int c = 0; c < 3; ++c) d[c] = eh[c] - ex[c];
                Etrue += std::sqrt(strainEnergy(lame.E, lame.nu, d)) * w;
                Strue += std::sqrt(strainEnergy(lame.E, lame.nu, ex)) * w;
            }
        }
        run.measured = 100 * Etrue / (Strue + Etrue);
        run.equations = 2 * (nr + 1) * (nt + 1) - (nr + 1) * 2;
        runs.push_back(run);
        EXPECT_GT(run.estimated / run.measured, 0.7) << run.estimated << " % against " << run.measured << " %";
        EXPECT_LT(run.estimated / run.measured, 1.5) << run.estimated << " % against " << run.measured << " %";
    }
    // Linear triangles: the error goes as h, as the equations to the power -1/2.
    for (size_t k = 1; k < runs.size(); ++k) {
        EXPECT_LT(runs[k].measured, runs[k - 1].measured);
        double slope = std::log(runs[k].measured / runs[k - 1].measured) /
                       std::log((double)runs[k].equations / runs[k - 1].equations);
        EXPECT_GT(slope, -0.7) << k;
        EXPECT_LT(slope, -0.4) << k;
    }
}

}  // namespace
