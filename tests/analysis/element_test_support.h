// Small elements, materials and dense-matrix checks shared by the element library tests.
#pragma once

#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/elements/element_library.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/skew_supports.h"
#include "attributes/records/integration_scheme.h"
#include "model/model_records.h"
#include "attributes/records/property_set_records.h"
#include "model/project_queries.h"
#include "model/project_setup.h"
#include "model/stage_table.h"
#include "platform/product_variants.h"

#include <array>
#include <cmath>
#include <vector>

typedef std::array<double, 3> Point3;

// The element library state every test starts from: a plane strain project of the
// standard variant, default integration settings, no element seen yet.
inline void resetElementLibraryState() {
    productVariant = variantStandard;
    setStructuralProjectDefaults();
    analysisSettings.staged = 0;
    stageTables.stageCount = 0;
    stageTables.currentStageIndex = -1;
    setDefaultIntegrationScheme();
    initElementStiffnessDispatch();
    nodalConstraintMethod = constraintStaticCondensation;
    bubbleOption = 0;
}

inline void setAnalysisKind(int16_t kind) {
    analysisSettings.structuralKind = kind;
    analysisSettings.activeAnalysisKind = kind;
    setAnalysisKindParameters(kind, &analysisSettings.analysisFamily, &analysisSettings.modelClass);
}

// An isotropic elastic set of the given element type.
inline PropertySet elasticSet(int16_t type, double E, double nu, double thickness = 1.0) {
    PropertySet set{};
    set.elementType = type;
    set.materialModel = 1;
    set.choiceFlag = 1;
    set.sectionShape = -1;
    PropertyParameters& p = set.parameters;
    p.modulusX[0] = p.modulusY[0] = p.modulusZ[0] = E;
    p.poissonXY[0] = nu;
    p.thickness[0] = thickness;
    p.unloadingFactor[0] = 1.0;
    return set;
}

// An element over its own copy of the nodes and a set held by the caller, resolved as
// the solver's view resolves its elements. A test that changes the set, the scheme or
// the analysis afterwards resolves it again.
struct TestElement {
    Element links{};
    std::vector<LibraryNode> nodes;
    LibraryElement element{};
    SetElasticMatrices elastic{};

    TestElement(PropertySet* set, const std::vector<Point3>& points) {
        links.propertySet = set;
        for (const Point3& p : points) {
            LibraryNode node{};
            node.coordinates[0] = p[0], node.coordinates[1] = p[1], node.coordinates[2] = p[2];
            node.firstDof = -1;
            nodes.push_back(node);
        }
        element.nodeCount = (int16_t)nodes.size();
        element.nodes = nodes.data();
        element.links = &links;
        resolve();
    }
    void resolve() { resolveLibraryElement(&element, &elastic); }
};

// The full symmetric matrix of the packed element matrix.
inline std::vector<double> unpackElementMatrix(int n) {
    std::vector<double> K((size_t)n * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) K[i * n + j] = K[j * n + i] = packedElementMatrix[packedSymmetricIndex(i, j)];
    return K;
}

// Eigenvalues of a symmetric matrix by cyclic Jacobi rotations.
inline std::vector<double> symmetricEigenvalues(std::vector<double> A, int n) {
    for (int sweep = 0; sweep < 100; ++sweep) {
        double off = 0.0;
        for (int p = 0; p < n; ++p)
            for (int q = p + 1; q < n; ++q) off += A[p * n + q] * A[p * n + q];
        if (off < 1e-30) break;
        for (int p = 0; p < n; ++p)
            for (int q = p + 1; q < n; ++q) {
                double apq = A[p * n + q];
                if (std::fabs(apq) < 1e-300) continue;
                double theta = (A[q * n + q] - A[p * n + p]) / (2.0 * apq);
                double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                for (int k = 0; k < n; ++k) {
                    double akp = A[k * n + p], akq = A[k * n + q];
                    A[k * n + p] = c * akp - s * akq;
                    A[k * n + q] = s * akp + c * akq;
                }
                for (int k = 0; k < n; ++k) {
                    double apk = A[p * n + k], aqk = A[q * n + k];
                    A[p * n + k] = c * apk - s * aqk;
                    A[q * n + k] = s * apk + c * aqk;
                }
            }
    }
    std::vector<double> values(n);
    for (int i = 0; i < n; ++i) values[i] = A[i * n + i];
    return values;
}

// Solves A x = b by Gaussian elimination with partial pivoting (A is n x n, destroyed).
inline std::vector<double> solveDense(std::vector<double> A, std::vector<double> b, int n) {
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(A[r * n + c]) > std::fabs(A[pivot * n + c])) pivot = r;
        for (int k = 0; k < n; ++k) std::swap(A[c * n + k], A[pivot * n + k]);
        std::swap(b[c], b[pivot]);
        for (int r = c + 1; r < n; ++r) {
            double f = A[r * n + c] / A[c * n + c];
            for (int k = c; k < n; ++k) A[r * n + k] -= f * A[c * n + k];
            b[r] -= f * b[c];
        }
    }
    std::vector<double> x(n);
    for (int r = n - 1; r >= 0; --r) {
        double sum = b[r];
        for (int k = r + 1; k < n; ++k) sum -= A[r * n + k] * x[k];
        x[r] = sum / A[r * n + r];
    }
    return x;
}
