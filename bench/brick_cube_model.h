// A structured block of 8-node elastic bricks as the solvers' model view: nodes in
// lexicographic order, three DOFs each, one stiffness shared by every (identical) brick.
// Used by the solver benchmark and by the solver tests.
#pragma once

#include "analysis/solvers/equation_model.h"

#include <cmath>
#include <cstdint>
#include <vector>

struct BrickBlock {
    int32_t nx = 1, ny = 1, nz = 1;   // bricks per direction
    double hx = 1.0, hy = 1.0, hz = 1.0;
    double youngsModulus = 1.0, poissonsRatio = 0.3;

    std::vector<int16_t> dofCounts;
    std::vector<NodeSupport> supportStore;
    std::vector<int32_t> supportOf;             // index into supportStore, -1 none
    std::vector<const NodeSupport*> supports;
    std::vector<int32_t> elementStart, elementNodes;
    std::vector<int16_t> dofPerNode;
    std::vector<double> stiffness;              // packed 24 x 24 of one brick

    int32_t nodeIndex(int32_t i, int32_t j, int32_t k) const { return (k * (ny + 1) + j) * (nx + 1) + i; }
    int32_t nodeCount() const { return (nx + 1) * (ny + 1) * (nz + 1); }
    int32_t elementCount() const { return nx * ny * nz; }

    void build() {
        dofCounts.assign(nodeCount(), 3);
        supportOf.assign(nodeCount(), -1);
        elementStart.assign(1, 0);
        elementNodes.clear();
        for (int32_t k = 0; k < nz; ++k)
            for (int32_t j = 0; j < ny; ++j)
                for (int32_t i = 0; i < nx; ++i) {
                    const int32_t corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                  {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
                    for (const auto& c : corner) elementNodes.push_back(nodeIndex(i + c[0], j + c[1], k + c[2]));
                    elementStart.push_back((int32_t)elementNodes.size());
                }
        dofPerNode.assign(elementCount(), 3);
        computeBrickStiffness();
    }

    // Restrains the listed components (flags: bit c) of a node, with an imposed value each.
    void restrain(int32_t node, int mask, const double* values = nullptr) {
        if (supportOf[node] < 0) {
            supportOf[node] = (int32_t)supportStore.size();
            NodeSupport s = {};
            for (int c = 0; c < 7; ++c) s.freeFlags[c] = 1;
            supportStore.push_back(s);
        }
        NodeSupport& s = supportStore[supportOf[node]];
        for (int c = 0; c < 3; ++c)
            if (mask & (1 << c)) {
                s.freeFlags[c] = 0;
                s.values[c] = values ? values[c] : 0.0;
            }
    }

    void install() {
        supports.assign(nodeCount(), nullptr);
        for (int32_t n = 0; n < nodeCount(); ++n)
            if (supportOf[n] >= 0) supports[n] = &supportStore[supportOf[n]];
        current() = this;
        EquationModel m = {};
        m.nodeCount = nodeCount();
        m.nodeDofCounts = dofCounts.data();
        m.nodeSupports = supports.data();
        m.elementCount = elementCount();
        m.elementNodeStart = elementStart.data();
        m.elementNodes = elementNodes.data();
        m.elementDofPerNode = dofPerNode.data();
        m.computeElementStiffness = [](int32_t, uint8_t, double* packed) {
            const std::vector<double>& k = current()->stiffness;
            for (size_t i = 0; i < k.size(); ++i) packed[i] = k[i];
        };
        m.spatialDimension = 3;
        equationModel = m;
    }

    static BrickBlock*& current() {
        static BrickBlock* block = nullptr;
        return block;
    }

    // Stiffness of one hx x hy x hz brick by 2 x 2 x 2 Gauss points (isotropic, strains
    // ordered xx, yy, zz, xy, yz, zx with engineering shear).
    void computeBrickStiffness() {
        const double E = youngsModulus, v = poissonsRatio;
        const double a = E * (1 - v) / ((1 + v) * (1 - 2 * v)), b = E * v / ((1 + v) * (1 - 2 * v)), g = E / (2 * (1 + v));
        const double D[6][6] = {{a, b, b, 0, 0, 0}, {b, a, b, 0, 0, 0}, {b, b, a, 0, 0, 0},
                                {0, 0, 0, g, 0, 0}, {0, 0, 0, 0, g, 0}, {0, 0, 0, 0, 0, g}};
        const double sign[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                   {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
        const double gauss = 1.0 / std::sqrt(3.0);
        double K[24][24] = {};
        const double half[3] = {hx / 2, hy / 2, hz / 2};
        const double volumeFactor = half[0] * half[1] * half[2];
        for (int gp = 0; gp < 8; ++gp) {
            double xi[3] = {sign[gp][0] * gauss, sign[gp][1] * gauss, sign[gp][2] * gauss};
            double dN[8][3];
            for (int n = 0; n < 8; ++n)
                for (int d = 0; d < 3; ++d) {
                    double value = sign[n][d] / 8.0;
                    for (int e = 0; e < 3; ++e)
                        if (e != d) value *= 1 + sign[n][e] * xi[e];
                    dN[n][d] = value / half[d];
                }
            double B[6][24] = {};
            for (int n = 0; n < 8; ++n) {
                B[0][3 * n] = dN[n][0];
                B[1][3 * n + 1] = dN[n][1];
                B[2][3 * n + 2] = dN[n][2];
                B[3][3 * n] = dN[n][1];
                B[3][3 * n + 1] = dN[n][0];
                B[4][3 * n + 1] = dN[n][2];
                B[4][3 * n + 2] = dN[n][1];
                B[5][3 * n] = dN[n][2];
                B[5][3 * n + 2] = dN[n][0];
            }
            for (int i = 0; i < 24; ++i)
                for (int j = 0; j < 24; ++j) {
                    double sum = 0;
                    for (int r = 0; r < 6; ++r)
                        for (int s = 0; s < 6; ++s) sum += B[r][i] * D[r][s] * B[s][j];
                    K[i][j] += sum * volumeFactor;
                }
        }
        stiffness.assign(24 * 25 / 2, 0.0);
        for (int j = 0; j < 24; ++j)
            for (int i = 0; i <= j; ++i) stiffness[i + j * (j + 1) / 2] = K[i][j];
    }
};
