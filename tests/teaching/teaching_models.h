// Small teaching models built through the tables: two plane-stress triangles in a
// 2 x 1 rectangle, held at the left and pulled at the right, with the textbook
// constant-strain triangle stiffness to assemble them by hand.
#pragma once

#include <gtest/gtest.h>

#include "tests/analysis/solved_model_fixture.h"

#include "analysis/solvers/equation_model.h"
#include "model/element_type_codes.h"
#include "teaching/system_equations.h"

#include <vector>

namespace teaching_models {

constexpr double E = 1000.0, nu = 0.25, thickness = 0.1;

// Constant-strain triangle k = t A B^T D B (plane stress), the textbook closed form.
inline std::vector<double> triangleStiffness(const double xy[3][2]) {
    double b[3], c[3];
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3, k = (i + 2) % 3;
        b[i] = xy[j][1] - xy[k][1];
        c[i] = xy[k][0] - xy[j][0];
    }
    double area = 0.5 * (xy[1][0] * xy[2][1] - xy[2][0] * xy[1][1] - xy[0][0] * xy[2][1] + xy[2][0] * xy[0][1] +
                         xy[0][0] * xy[1][1] - xy[1][0] * xy[0][1]);
    double B[3][6] = {};
    for (int i = 0; i < 3; ++i) {
        B[0][2 * i] = b[i] / (2 * area);
        B[1][2 * i + 1] = c[i] / (2 * area);
        B[2][2 * i] = c[i] / (2 * area);
        B[2][2 * i + 1] = b[i] / (2 * area);
    }
    double f = E / (1 - nu * nu);
    double D[3][3] = {{f, f * nu, 0}, {f * nu, f, 0}, {0, 0, f * (1 - nu) / 2}};
    std::vector<double> k(36, 0.0);
    for (int p = 0; p < 6; ++p)
        for (int q = 0; q < 6; ++q)
            for (int r = 0; r < 3; ++r)
                for (int s = 0; s < 3; ++s) k[p * 6 + q] += thickness * area * B[r][p] * D[r][s] * B[s][q];
    return k;
}

class TwoTriangleModel : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementPlaneStress);
    }
    void TearDown() override {
        releaseSystemEquations();
        SolvedModel::TearDown();
    }

    // A 2 x 1 rectangle of two triangles, held at the left, pulled at the right.
    void twoTriangles(double modulus = E) {
        PropertySet* set = material(elementPlaneStress, modulus, nu, thickness);
        nodes = {node(0, 0), node(2, 0), node(2, 1), node(0, 1)};
        triangles = {{0, 1, 2}, {0, 2, 3}};
        std::vector<Element*> elements;
        for (auto& t : triangles) elements.push_back(elementOf({nodes[t[0]], nodes[t[1]], nodes[t[2]]}, set, 2));
        surfaceOf(elements);
        nodes[0]->boundarySet = support(3);
        nodes[3]->boundarySet = support(1);
        load(loadNodalForce, loadDirectionX, 5.0, loadObjectNodes, {nodes[1]});
        load(loadNodalForce, loadDirectionY, -3.0, loadObjectNodes, {nodes[2]});
    }

    // A strip of unit squares, each split into two triangles, held at the left edge and
    // pulled at its right end; bottom nodes first, then the top ones.
    void triangleStrip(int squares) {
        PropertySet* set = material(elementPlaneStress, E, nu, thickness);
        nodes.clear();
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i <= squares; ++i) nodes.push_back(node(i, row));
        const int top = squares + 1;
        triangles.clear();
        for (int i = 0; i < squares; ++i) {
            triangles.push_back({i, i + 1, top + i + 1});
            triangles.push_back({i, top + i + 1, top + i});
        }
        std::vector<Element*> elements;
        for (auto& t : triangles) elements.push_back(elementOf({nodes[t[0]], nodes[t[1]], nodes[t[2]]}, set, 2));
        surfaceOf(elements);
        nodes[0]->boundarySet = support(3);
        nodes[top]->boundarySet = support(3);
        load(loadNodalForce, loadDirectionX, 5.0, loadObjectNodes, {nodes[squares]});
        load(loadNodalForce, loadDirectionY, -3.0, loadObjectNodes, {nodes[2 * squares + 1]});
    }

    // One 4-node element on a 2 x 1 rectangle.
    void oneQuad() {
        PropertySet* set = material(elementPlaneStress, E, nu, thickness);
        nodes = {node(0, 0), node(2, 0), node(2, 1), node(0, 1)};
        surfaceOf({elementOf(nodes, set, 2)});
    }

    int equationOf(int node, int dof) const { return getNodeFirstDofPosition(nodes[node]->index) + dof; }

    std::vector<double> handMatrix() const {
        int n = systemEquations.n;
        std::vector<double> K((size_t)n * n, 0.0);
        for (auto& t : triangles) {
            double xy[3][2];
            for (int i = 0; i < 3; ++i)
                for (int d = 0; d < 2; ++d) xy[i][d] = nodes[t[i]]->coordinates[d];
            std::vector<double> k = triangleStiffness(xy);
            for (int i = 0; i < 3; ++i)
                for (int a = 0; a < 2; ++a)
                    for (int j = 0; j < 3; ++j)
                        for (int b = 0; b < 2; ++b)
                            K[(size_t)equationOf(t[i], a) * n + equationOf(t[j], b)] += k[(i * 2 + a) * 6 + j * 2 + b];
        }
        return K;
    }

    static void expectMatrix(const std::vector<double>& want, const std::vector<double>& got, double tolerance) {
        ASSERT_EQ(want.size(), got.size());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "entry " << i;
    }

    std::vector<Node*> nodes;
    std::vector<std::vector<int>> triangles;
};

}  // namespace teaching_models
