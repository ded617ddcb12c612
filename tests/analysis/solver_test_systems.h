// Small systems for the solver tests, given to the solvers as their model view, and an
// independent dense reference: the full matrix over DOF positions, restrained positions
// fixed at their imposed values, the rest solved by Gaussian elimination with pivoting.
#pragma once

#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/solution_storage.h"
#include "model/analysis_kind.h"

#include <cmath>
#include <cstdint>
#include <vector>

// Collects nodes, supports and elements in flat arrays, hands them to the solvers as the global
// equation model, and solves the same system densely as a check on their answers. Tests first add
// nodes, then the elements and supports that refer to them, and call install() last, because the
// model points into these arrays. The dense path reads the arrays directly: fullMatrix() and
// restrainedPositions() feed denseSolution(), which reduces the system to its free positions and
// calls gaussianElimination().
struct TestSystem {
    // The word count sets how many DOF positions a node occupies, while the DOF count limits which
    // components its support can act on.
    std::vector<int16_t> dofCounts, dofWords;
    std::vector<NodeSupport> supportStore;
    // Index into supportStore for each node, -1 for a node without a support.
    std::vector<int32_t> supportOf;
    std::vector<const NodeSupport*> supports;
    // The nodes of element e are elementNodes[elementStart[e]] up to, but not including,
    // elementNodes[elementStart[e + 1]]; the leading 0 makes this hold for the first element too.
    std::vector<int32_t> elementStart{0}, elementNodes;
    std::vector<int16_t> perNode, perNodeExtra;
    std::vector<std::vector<double>> packed;       // element matrices, packed upper triangle
    std::vector<uint8_t> destroyed, orphaned;
    int16_t family = analysisStructural, dimension = 2;
    uint8_t consolidation = 0;

    // A negative word means as many positions as DOFs.
    int32_t addNode(int16_t dofs, int16_t word = -1) {
        dofCounts.push_back(dofs);
        dofWords.push_back(word < 0 ? dofs : word);
        supportOf.push_back(-1);
        orphaned.push_back(0);
        return (int32_t)dofCounts.size() - 1;
    }
    // Element over nodes with a full symmetric matrix (row-major, local DOF order).
    int32_t addElement(const std::vector<int32_t>& nodes, int16_t dofs, int16_t dofsExtra, const std::vector<double>& full) {
        for (int32_t n : nodes) elementNodes.push_back(n);
        elementStart.push_back((int32_t)elementNodes.size());
        perNode.push_back(dofs);
        perNodeExtra.push_back(dofsExtra);
        // The matrix is sized by dofsExtra, so full must hold n * n values even where dofs is
        // smaller.
        size_t n = (size_t)nodes.size() * dofsExtra;
        std::vector<double> p(n * (n + 1) / 2);
        // Column j starts at j(j+1)/2, so (0,1) goes to 1, (1,1) to 2 and (0,2) to 3. Only the
        // upper triangle of full is read.
        for (size_t j = 0; j < n; ++j)
            for (size_t i = 0; i <= j; ++i) p[i + j * (j + 1) / 2] = full[i * n + j];
        packed.push_back(p);
        destroyed.push_back(0);
        return (int32_t)packed.size() - 1;
    }
    // Plane bar between two points with axial stiffness EA.
    int32_t addBar(int32_t a, int32_t b, const double* pa, const double* pb, double EA) {
        // The end points must differ, as L is a divisor.
        double dx = pb[0] - pa[0], dy = pb[1] - pa[1], L = std::sqrt(dx * dx + dy * dy);
        double c = dx / L, s = dy / L, k = EA / L;
        // The stiffness is k times the outer product of t with itself. From (0,0) to (1,1) with EA
        // 5, k is 3.536 and c = s = 0.707, so each entry is 1.768 in size, negative between
        // opposite ends.
        double t[4] = {c, s, -c, -s};
        std::vector<double> full(16);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) full[i * 4 + j] = k * t[i] * t[j];
        return addElement({a, b}, 2, 2, full);
    }
    // Creates the support on first use with its components free. The reference lasts only until
    // another node gets its first support, since supportStore may then reallocate.
    NodeSupport& support(int32_t node) {
        if (supportOf[node] < 0) {
            supportOf[node] = (int32_t)supportStore.size();
            NodeSupport s = {};
            for (int c = 0; c < 7; ++c) s.freeFlags[c] = 1;
            supportStore.push_back(s);
        }
        return supportStore[supportOf[node]];
    }
    // The flag decides how the value is read: an imposed displacement when 0, a spring stiffness
    // when 1. Both share one slot, so the later of restrain() and spring() on a component wins.
    void restrain(int32_t node, int c, double value = 0.0) {
        support(node).freeFlags[c] = 0;
        support(node).values[c] = value;
    }
    void spring(int32_t node, int c, double k) {
        support(node).freeFlags[c] = 1;
        support(node).values[c] = k;
    }

    void install() {
        // Support addresses are taken only now, when supportStore has stopped growing. The system
        // must stay in place and keep its array sizes while the model is in use.
        supports.assign(dofCounts.size(), nullptr);
        for (size_t n = 0; n < dofCounts.size(); ++n)
            if (supportOf[n] >= 0) supports[n] = &supportStore[supportOf[n]];
        current() = this;
        EquationModel m = {};
        m.nodeCount = (int32_t)dofCounts.size();
        m.nodeDofCounts = dofCounts.data();
        m.nodeDofWords = dofWords.data();
        m.nodeSupports = supports.data();
        m.nodeOrphaned = orphaned.data();
        m.elementCount = (int32_t)packed.size();
        m.elementNodeStart = elementStart.data();
        m.elementNodes = elementNodes.data();
        m.elementDofPerNode = perNode.data();
        m.elementDofPerNodeExtra = perNodeExtra.data();
        m.elementDestroyed = destroyed.data();
        // The lambda captures nothing and finds its system through current(), so the most recently
        // installed system answers. The buffer must hold the element's whole packed triangle.
        m.computeElementStiffness = [](int32_t e, uint8_t, double* out) {
            const std::vector<double>& p = current()->packed[e];
            for (size_t i = 0; i < p.size(); ++i) out[i] = p[i];
        };
        // These three are copied, so a change to them needs another install().
        m.spatialDimension = dimension;
        m.analysisFamily = family;
        m.geotechnicalConsolidation = consolidation;
        equationModel = m;
        assignNodeDofPositions();
    }
    static TestSystem*& current() {
        static TestSystem* system = nullptr;
        return system;
    }

    int32_t positionCount() const {
        int32_t total = 0;
        for (int16_t w : dofWords) total += w;
        return total;
    }
    // Positions run node by node: with words 2, 2 and 3, node 2 starts at 4.
    int32_t firstPosition(int32_t node) const {
        int32_t total = 0;
        for (int32_t n = 0; n < node; ++n) total += dofWords[n];
        return total;
    }
    // Full matrix over DOF positions: elements and support springs.
    std::vector<double> fullMatrix() const {
        int32_t n = positionCount();
        std::vector<double> K((size_t)n * n, 0.0);
        for (size_t e = 0; e < packed.size(); ++e) {
            if (destroyed[e]) continue;
            std::vector<int32_t> pos;
            for (int32_t k = elementStart[e]; k < elementStart[e + 1]; ++k) {
                int32_t node = elementNodes[k];
                // Components from perNode onwards go to the node's last position. With perNode 2,
                // perNodeExtra 3 and a word of 4, the local components land on 0, 1 and 3.
                for (int16_t a = 0; a < perNodeExtra[e]; ++a)
                    pos.push_back(firstPosition(node) + (a < perNode[e] ? a : dofWords[node] - 1));
            }
            for (size_t i = 0; i < pos.size(); ++i)
                for (size_t j = 0; j < pos.size(); ++j) {
                    // Ordering the pair lets (i,j) and (j,i) read the same packed value, which
                    // fills both halves of K.
                    size_t lo = i < j ? i : j, hi = i < j ? j : i;
                    K[(size_t)pos[i] * n + pos[j]] += packed[e][lo + hi * (hi + 1) / 2];
                }
        }
        for (size_t node = 0; node < dofCounts.size(); ++node) {
            if (supportOf[node] < 0) continue;
            const NodeSupport& s = supportStore[supportOf[node]];
            // A spring adds its magnitude to the diagonal; one below 1e-6 counts as none, which
            // also covers the zero of an untouched free component.
            for (int c = 0; c < dofCounts[node]; ++c)
                if (s.freeFlags[c] && std::fabs(s.values[c]) >= 1e-6) {
                    int32_t p = firstPosition((int32_t)node) + c;
                    K[(size_t)p * n + p] += std::fabs(s.values[c]);
                }
        }
        return K;
    }
    // Restrained positions and their imposed values.
    std::vector<int8_t> restrainedPositions(std::vector<double>& imposed) const {
        int32_t n = positionCount();
        std::vector<int8_t> fixed(n, 0);
        imposed.assign(n, 0.0);
        for (size_t node = 0; node < dofCounts.size(); ++node) {
            if (supportOf[node] < 0) continue;
            const NodeSupport& s = supportStore[supportOf[node]];
            // Values of free components are spring stiffnesses and stay out of the imposed vector.
            for (int c = 0; c < dofCounts[node]; ++c)
                if (!s.freeFlags[c]) {
                    int32_t p = firstPosition((int32_t)node) + c;
                    fixed[p] = 1;
                    imposed[p] = s.values[c];
                }
        }
        return fixed;
    }
    // Takes one load per position; loads on restrained positions have no effect. Every free
    // position needs stiffness, or the elimination meets a zero pivot.
    std::vector<double> denseSolution(const std::vector<double>& loads) const {
        int32_t n = positionCount();
        std::vector<double> K = fullMatrix(), imposed;
        std::vector<int8_t> fixed = restrainedPositions(imposed);
        std::vector<int32_t> freePositions;
        for (int32_t p = 0; p < n; ++p)
            if (!fixed[p]) freePositions.push_back(p);
        int32_t m = (int32_t)freePositions.size();
        std::vector<double> A((size_t)m * m), b(m);
        for (int32_t i = 0; i < m; ++i) {
            int32_t pi = freePositions[i];
            b[i] = loads[pi];
            // Known displacements move to the right-hand side: load 1, coupling -2 and an imposed
            // 0.5 give 1 + 1 = 2.
            for (int32_t q = 0; q < n; ++q)
                if (fixed[q]) b[i] -= K[(size_t)pi * n + q] * imposed[q];
            for (int32_t j = 0; j < m; ++j) A[(size_t)i * m + j] = K[(size_t)pi * n + freePositions[j]];
        }
        std::vector<double> x = gaussianElimination(A, b, m);
        // Starting from the imposed values leaves the restrained positions right, and only the
        // free ones are overwritten.
        std::vector<double> u = imposed;
        for (int32_t i = 0; i < m; ++i) u[freePositions[i]] = x[i];
        return u;
    }
    // Works on copies, so the caller's matrix and right-hand side survive, and does not rely on
    // symmetry. [4 1; 1 3] with (1, 2) has factor 0.25, leaving 2.75 and 1.75 in the second row,
    // hence x = (1/11, 7/11).
    static std::vector<double> gaussianElimination(std::vector<double> A, std::vector<double> b, int32_t m) {
        for (int32_t k = 0; k < m; ++k) {
            int32_t pivot = k;
            for (int32_t i = k + 1; i < m; ++i)
                if (std::fabs(A[(size_t)i * m + k]) > std::fabs(A[(size_t)pivot * m + k])) pivot = i;
            for (int32_t j = 0; j < m; ++j) std::swap(A[(size_t)k * m + j], A[(size_t)pivot * m + j]);
            std::swap(b[k], b[pivot]);
            for (int32_t i = k + 1; i < m; ++i) {
                // Kept in a variable because the loop below zeroes the entry it comes from.
                double f = A[(size_t)i * m + k] / A[(size_t)k * m + k];
                for (int32_t j = k; j < m; ++j) A[(size_t)i * m + j] -= f * A[(size_t)k * m + j];
                b[i] -= f * b[k];
            }
        }
        std::vector<double> x(m);
        // Runs upwards from the last row, as each unknown needs those after it.
        for (int32_t i = m - 1; i >= 0; --i) {
            double s = b[i];
            for (int32_t j = i + 1; j < m; ++j) s -= A[(size_t)i * m + j] * x[j];
            x[i] = s / A[(size_t)i * m + i];
        }
        return x;
    }
};

// Largest difference over the largest reference magnitude.
inline double relativeDifference(const double* values, const std::vector<double>& reference) {
    // The reference needs a nonzero entry, as its largest magnitude is the divisor. Values (2,
    // -3.9) against (2, -4) give 0.1 / 4 = 0.025.
    double difference = 0.0, scale = 0.0;
    for (size_t i = 0; i < reference.size(); ++i) {
        difference = std::fmax(difference, std::fabs(values[i] - reference[i]));
        scale = std::fmax(scale, std::fabs(reference[i]));
    }
    return difference / scale;
}
