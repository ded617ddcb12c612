// Shell stiffness. A rotation alpha about the node's e1 moves the fibre by
// -zeta t/2 e2, a rotation beta about its e2 by +zeta t/2 e1 (right-hand rotations).
// Point-data blocks, point after point: thick shell B1 (in-plane strains of the
// translations), B2 (thickness-linear strains of the rotations), B3 (transverse
// shears), weight, |J|; thin shell B1 (membrane) and B2 (curvatures of the five
// local DOFs per node), weight, |J|. Composite thin shells keep their four
// sub-elements' blocks in one record and condense the 8-node element's centre.
#include "analysis/elements/shell_elements.h"

#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/elements/element_kernels.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/element_record_buffer.h"
#include "analysis/elements/element_teaching_record.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/plate_elements.h"
#include "analysis/elements/point_jacobians.h"
#include "analysis/elements/skew_supports.h"
#include "analysis/elements/surface_frames.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int16_t localDofs = 5;     // u, v, w, alpha, beta
constexpr int16_t globalDofs = 6;    // u, v, w and the three rotations
// The drilling rotation's stiffness against the element's largest entry.
constexpr double drillingFactor = 1e-5;
constexpr int16_t nodeRoom = 9;

double column(const double frame[3][3], int c, int i) { return frame[i][c]; }

double thicknessOf(const LibraryElement* element) { return element->propertySet->parameters.thickness[0]; }

// T_ij = e_i . (row k of J^-1): the derivative of natural coordinate j along local axis i.
void localDerivativeMap(const double frame[3][3], const double Jinv[3][3], double T[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) sum += frame[k][i] * Jinv[k][j];
            T[i][j] = sum;
        }
}

// Rows (ex', ey', gxy', gyz', gxz') of one shape function against the global translations.
void strainRows(const double frame[3][3], double Nx, double Ny, double M[5][3]) {
    for (int k = 0; k < 3; ++k) {
        double e1 = column(frame, 0, k), e2 = column(frame, 1, k), e3 = column(frame, 2, k);
        M[0][k] = Nx * e1;
        M[1][k] = Ny * e2;
        M[2][k] = Ny * e1 + Nx * e2;
        M[3][k] = Ny * e3;
        M[4][k] = Nx * e3;
    }
}

// Fibre directions of a node's two rotations.
void rotationDirections(const double nodeFrame[3][3], double d[2][3]) {
    for (int k = 0; k < 3; ++k) {
        d[0][k] = -column(nodeFrame, 1, k);
        d[1][k] = column(nodeFrame, 0, k);
    }
}

// ---- thick shell ----

struct ThickLayout {
    int16_t functions;     // nodes plus the bubble
    int32_t b1, b2, b3;    // columns of the three blocks
    int32_t perPoint;
};

ThickLayout thickLayout(int16_t functions) {
    ThickLayout L;
    L.functions = functions;
    L.b1 = 3 * functions, L.b2 = 2 * functions, L.b3 = localDofs * functions;
    L.perPoint = 3 * L.b1 + 5 * L.b2 + 2 * L.b3 + 2;
    return L;
}

bool fillThickShellPoints(const LibraryElement* element, const ThickLayout& L, const double (*frames)[3][3],
                          int16_t P, double* data) {
    double halfThickness = thicknessOf(element) / 2.0;
    for (int16_t p = 0; p < P; ++p) {
        double* B1 = data + p * L.perPoint;
        double* B2 = B1 + 3 * L.b1;
        double* B3 = B2 + 5 * L.b2;
        std::memset(B1, 0, sizeof(double) * L.perPoint);
        double frame[3][3], J[3][3], Jinv[3][3], T[3][3];
        computeSurfaceFrameAtPoint(element, frame, p);
        double det = evaluateShellIntegrationPoint(element, p, frame, J, Jinv);
        if (det == 0.0) return false;
        localDerivativeMap(frame, Jinv, T);
        const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
        for (int16_t a = 0; a < L.functions; ++a) {
            double N = record.entries[a][0], Ns = record.entries[a][1], Nt = record.entries[a][2];
            double M[5][3];
            strainRows(frame, T[0][0] * Ns + T[0][1] * Nt, T[1][0] * Ns + T[1][1] * Nt, M);
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k) B1[r * L.b1 + 3 * a + k] = M[r][k];
            for (int r = 0; r < 2; ++r)
                for (int k = 0; k < 3; ++k) B3[r * L.b3 + localDofs * a + k] = M[3 + r][k];
            double d[2][3];
            rotationDirections(frames[a], d);
            for (int c = 0; c < 2; ++c) {
                for (int r = 0; r < 5; ++r)
                    B2[r * L.b2 + 2 * a + c] = halfThickness * (M[r][0] * d[c][0] + M[r][1] * d[c][1] + M[r][2] * d[c][2]);
                double e1d = 0.0, e2d = 0.0;
                for (int k = 0; k < 3; ++k) e1d += column(frame, 0, k) * d[c][k], e2d += column(frame, 1, k) * d[c][k];
                B3[0 * L.b3 + localDofs * a + 3 + c] = T[2][2] * N * halfThickness * e2d;
                B3[1 * L.b3 + localDofs * a + 3 + c] = T[2][2] * N * halfThickness * e1d;
            }
        }
        double* tail = B3 + 2 * L.b3;
        tail[0] = integrationPointTable.weights[p];
        tail[1] = det;
    }
    return true;
}

void assembleThickShellPoints(const LibraryElement* element, const ThickLayout& L, int16_t P, const double* data) {
    std::vector<int32_t> membraneDof(L.b1), bendingDof(L.b2);
    for (int32_t i = 0; i < L.b1; ++i) membraneDof[i] = localDofs * (i / 3) + i % 3;
    for (int32_t i = 0; i < L.b2; ++i) bendingDof[i] = localDofs * (i / 2) + i % 2 + 3;
    for (int16_t p = 0; p < P; ++p) {
        const double* B1 = data + p * L.perPoint;
        const double* B2 = B1 + 3 * L.b1;
        const double* B3 = B2 + 5 * L.b2;
        double w = B3[2 * L.b3], det = B3[2 * L.b3 + 1];
        double dV = w * det;
        updatePointConstitutiveMatrix(element, p);
        // The thickness integrals of 1 and zeta^2 are 2 and 2/3; membrane and bending do not couple.
        double D[6][6];
        std::memcpy(D, pointTangentMatrix, sizeof D);
        for (int i = 0; i < 3; ++i)
            for (int j = 3; j < 5; ++j) D[i][j] = D[j][i] = 0.0;
        addCongruenceProduct(B1, 3, L.b1, &D[0][0], 2.0 * dV, membraneDof.data());
        addCongruenceProduct(B2, 5, L.b2, &D[0][0], dV / 1.5, bendingDof.data());
        addCongruenceProduct(B3, 2, L.b3, &D[3][3], 2.0 * dV, nullptr);
    }
}

// The teaching record of this thick shell, when a teaching view holds one for it.
ElementTeachingRecord* thickShellRecord(const LibraryElement* element, const ThickLayout& L, int16_t P) {
    ElementTeachingRecord* r = teachingRecord;
    if (!r || !r->active || r->element != element->links || r->elementType != elementShell ||
        r->nodeCount != element->nodeCount || r->elementDof != localDofs * L.functions || r->shearRows != 5 ||
        r->shearColumns != L.b2 || P > r->pointCount)
        return nullptr;
    return r;
}

// w det J B^T D B of one block, its columns at `map` of the element's DOFs (null: in order).
void addPointIntegrand(double* out, int32_t d, const double* B, int rows, int32_t columns, const double* D,
                       double factor, const int32_t* map) {
    for (int32_t i = 0; i < columns; ++i)
        for (int32_t j = 0; j < columns; ++j) {
            double sum = 0.0;
            for (int a = 0; a < rows; ++a)
                for (int b = 0; b < rows; ++b) sum += B[a * columns + i] * D[a * 6 + b] * B[b * columns + j];
            out[(size_t)(map ? map[i] : i) * d + (map ? map[j] : j)] += sum * factor;
        }
}

// A point's shape tables, its derivatives along the point's local axes; the first point
// also gives the moduli and the constitutive matrix (`size` square). A sub-element of a
// composite shell writes its point p as the record's point g, its nodes at `positions`.
void recordShellPointShape(ElementTeachingRecord* r, const LibraryElement* element, int16_t p, int16_t size,
                           int16_t g = -1, const int16_t* positions = nullptr) {
    if (g < 0) g = p;
    int32_t n = element->nodeCount;
    std::vector<double> cartesian((size_t)n * 2);
    double frame[3][3], J[3][3], Jinv[3][3], T[3][3];
    computeSurfaceFrameAtPoint(element, frame, p);
    double det = evaluateShellIntegrationPoint(element, p, frame, J, Jinv);
    localDerivativeMap(frame, Jinv, T);
    const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
    for (int32_t a = 0; a < n; ++a) {
        double Ns = record.entries[a][1], Nt = record.entries[a][2];
        cartesian[(size_t)a * 2] = T[0][0] * Ns + T[0][1] * Nt;
        cartesian[(size_t)a * 2 + 1] = T[1][0] * Ns + T[1][1] * Nt;
    }
    recordTeachingSubElementPoint(r, element, p, g, positions, J, Jinv, det, integrationPointTable.weights[p],
                                  cartesian.data(), 2);
    updatePointConstitutiveMatrix(element, p);
    if (g != 0) return;
    const PropertySet* set = element->propertySet;
    r->modulus = set->parameters.modulusX[0];
    r->poissonRatio = set->parameters.poissonXY[0];
    r->thickness = set->parameters.thickness[0];
    for (int i = 0; i < size; ++i)
        for (int k = 0; k < size; ++k) r->constitutiveMatrix[(size_t)i * size + k] = pointTangentMatrix[i][k];
}

// Per point the shape tables, the three strain blocks and the point's share of the
// matrix; the sum before the bubble is condensed.
void recordThickShell(ElementTeachingRecord* r, const LibraryElement* element, const ThickLayout& L, int16_t P,
                      const double* data) {
    std::vector<int32_t> membraneDof(L.b1), bendingDof(L.b2);
    for (int32_t i = 0; i < L.b1; ++i) membraneDof[i] = localDofs * (i / 3) + i % 3;
    for (int32_t i = 0; i < L.b2; ++i) bendingDof[i] = localDofs * (i / 2) + i % 2 + 3;
    int32_t d = r->elementDof;
    for (int16_t p = 0; p < P; ++p) {
        recordShellPointShape(r, element, p, 5);
        const double* B1 = data + p * L.perPoint;
        const double* B2 = B1 + 3 * L.b1;
        const double* B3 = B2 + 5 * L.b2;
        std::memcpy(&r->strainMatrices[(size_t)p * 3 * L.b1], B1, sizeof(double) * 3 * L.b1);
        std::memcpy(&r->shearMatrices[(size_t)p * 5 * L.b2], B2, sizeof(double) * 5 * L.b2);
        std::memcpy(&r->bendingMatrices[(size_t)p * 2 * L.b3], B3, sizeof(double) * 2 * L.b3);
        // As assembled: membrane and bending uncoupled from the shears, through the thickness.
        double D[6][6];
        std::memcpy(D, pointTangentMatrix, sizeof D);
        for (int i = 0; i < 3; ++i)
            for (int j = 3; j < 5; ++j) D[i][j] = D[j][i] = 0.0;
        double dV = B3[2 * L.b3] * B3[2 * L.b3 + 1];
        double* out = &r->pointIntegrands[(size_t)p * d * d];
        addPointIntegrand(out, d, B1, 3, L.b1, &D[0][0], 2.0 * dV, membraneDof.data());
        addPointIntegrand(out, d, B2, 5, L.b2, &D[0][0], dV / 1.5, bendingDof.data());
        addPointIntegrand(out, d, B3, 2, L.b3, &D[3][3], 2.0 * dV, nullptr);
    }
    recordAssembledStiffness(r);
}

// ---- thin shells ----

int32_t thinPointValues(int16_t nodes) { return 3 * 3 * nodes + 3 * localDofs * nodes + 2; }

// Local rotations (thetaX', thetaY') of the point frame from the node's (alpha, beta):
// W[b][l] = e_b(point) . e_l(node).
void frameProducts(const double pointFrame[3][3], const double nodeFrame[3][3], double W[2][2]) {
    for (int b = 0; b < 2; ++b)
        for (int l = 0; l < 2; ++l) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) sum += column(pointFrame, b, k) * column(nodeFrame, l, k);
            W[b][l] = sum;
        }
}

// Fills one point's thin-shell rows from the plate curvature rows (w', thetaX', thetaY'
// per corner, in the point frame).
void thinShellRows(int16_t nodes, const double pointFrame[3][3], const double (*nodeFrames)[3][3],
                   const double* plateB, const ShapeFunctionRecord& record, const double T[3][3], double* B1,
                   double* B2) {
    int32_t c1 = 3 * nodes, c2 = localDofs * nodes;
    for (int16_t a = 0; a < nodes; ++a) {
        double Ns = record.entries[a][1], Nt = record.entries[a][2];
        double M[5][3];
        strainRows(pointFrame, T[0][0] * Ns + T[0][1] * Nt, T[1][0] * Ns + T[1][1] * Nt, M);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) B1[r * c1 + 3 * a + k] = M[r][k];
        double W[2][2];
        frameProducts(pointFrame, nodeFrames[a], W);
        for (int r = 0; r < 3; ++r) {
            const double* row = plateB + r * 3 * nodes;
            double w = row[3 * a], tx = row[3 * a + 1], ty = row[3 * a + 2];
            for (int k = 0; k < 3; ++k) B2[r * c2 + localDofs * a + k] = column(pointFrame, 2, k) * w;
            B2[r * c2 + localDofs * a + 3] = W[0][0] * tx + W[1][0] * ty;
            B2[r * c2 + localDofs * a + 4] = W[0][1] * tx + W[1][1] * ty;
        }
    }
}

// The teaching record of this thin shell of 3 or 4 nodes, when a teaching view holds one for it.
ElementTeachingRecord* thinShellRecord(const LibraryElement* element, int16_t P) {
    ElementTeachingRecord* r = teachingRecord;
    int16_t n = element->nodeCount;
    if (!r || !r->active || r->element != element->links || r->elementType != elementShell || r->nodeCount != n ||
        r->elementDof != localDofs * n || r->shearRows != 0 || r->bendingRows != 3 || P > r->pointCount)
        return nullptr;
    return r;
}

// Per point the membrane rows of the translations, the curvature rows of the five local
// DOFs and the point's share of the matrix, as assembled.
void recordThinShell(ElementTeachingRecord* r, const LibraryElement* element, int16_t P, const double* data) {
    int16_t n = element->nodeCount;
    int32_t perPoint = thinPointValues(n), d = r->elementDof;
    std::vector<int32_t> membraneDof(3 * n);
    for (int32_t i = 0; i < 3 * n; ++i) membraneDof[i] = localDofs * (i / 3) + i % 3;
    double t = thicknessOf(element);
    for (int16_t p = 0; p < P; ++p) {
        recordShellPointShape(r, element, p, 6);
        const double* B1 = data + p * perPoint;
        const double* B2 = B1 + 9 * n;
        const double* tail = B2 + 3 * localDofs * n;
        std::memcpy(&r->strainMatrices[(size_t)p * 9 * n], B1, sizeof(double) * 9 * n);
        std::memcpy(&r->bendingMatrices[(size_t)p * 3 * localDofs * n], B2, sizeof(double) * 3 * localDofs * n);
        double dV = tail[0] * tail[1];
        double* out = &r->pointIntegrands[(size_t)p * d * d];
        addPointIntegrand(out, d, B1, 3, 3 * n, &pointTangentMatrix[0][0], 2.0 * dV, membraneDof.data());
        addPointIntegrand(out, d, B2, 3, localDofs * n, &pointTangentMatrix[3][3], 2.0 / t * dV, nullptr);
    }
    recordAssembledStiffness(r);
}

// The record of this composite thin shell of 6 or 8 nodes (the 8-node one's centre after
// its nodes), when a teaching view holds one for it.
ElementTeachingRecord* compositeThinShellRecord(const LibraryElement* element, int16_t P) {
    ElementTeachingRecord* r = teachingRecord;
    int16_t n = element->nodeCount, functions = (int16_t)(n == 8 ? 9 : n);
    if (!r || !r->active || r->element != element->links || r->elementType != elementShell || r->nodeCount != n ||
        r->elementDof != localDofs * functions || r->shearRows != 0 || r->bendingRows != 3 || 4 * P > r->pointCount)
        return nullptr;
    return r;
}

// The points of one sub-element of a composite thin shell as the record's points from
// `firstPoint`: its membrane and curvature rows and its share of the matrix at the DOFs of
// the element's nodes at `positions`, five a node in the sub-element's node axes (the
// element's own where it is flat).
void recordCompositeThinShellPoints(ElementTeachingRecord* r, const LibraryElement* element, int16_t P,
                                    int16_t firstPoint, const int16_t* positions, const double* data) {
    int16_t c = element->nodeCount;
    int32_t perPoint = thinPointValues(c), d = r->elementDof, sub = localDofs * c;
    int32_t membraneColumns = r->strainColumns, bendingColumns = r->bendingColumns;
    std::vector<int32_t> membraneDof(3 * c), dof(sub);
    for (int32_t i = 0; i < 3 * c; ++i) membraneDof[i] = localDofs * (i / 3) + i % 3;
    for (int32_t i = 0; i < sub; ++i) dof[i] = localDofs * positions[i / localDofs] + i % localDofs;
    double t = thicknessOf(element);
    std::vector<double> own((size_t)sub * sub);
    for (int16_t p = 0; p < P; ++p) {
        int16_t g = (int16_t)(firstPoint + p);
        recordShellPointShape(r, element, p, 6, g, positions);
        const double* B1 = data + p * perPoint;
        const double* B2 = B1 + 9 * c;
        const double* tail = B2 + 3 * sub;
        for (int row = 0; row < 3; ++row) {
            for (int32_t k = 0; k < 3 * c; ++k)
                r->strainMatrices[((size_t)g * 3 + row) * membraneColumns + 3 * positions[k / 3] + k % 3] =
                    B1[row * 3 * c + k];
            for (int32_t k = 0; k < sub; ++k)
                r->bendingMatrices[((size_t)g * 3 + row) * bendingColumns + dof[k]] = B2[row * sub + k];
        }
        double dV = tail[0] * tail[1];
        std::fill(own.begin(), own.end(), 0.0);
        addPointIntegrand(own.data(), sub, B1, 3, 3 * c, &pointTangentMatrix[0][0], 2.0 * dV, membraneDof.data());
        addPointIntegrand(own.data(), sub, B2, 3, sub, &pointTangentMatrix[3][3], 2.0 / t * dV, nullptr);
        double* out = &r->pointIntegrands[(size_t)g * d * d];
        for (int32_t i = 0; i < sub; ++i)
            for (int32_t j = 0; j < sub; ++j) out[(size_t)dof[i] * d + dof[j]] = own[(size_t)i * sub + j];
    }
}

bool fillThinShellPoints(const LibraryElement* element, const double (*nodeFrames)[3][3], int16_t P, double* data) {
    int16_t n = element->nodeCount;
    int32_t perPoint = thinPointValues(n);
    for (int16_t p = 0; p < P; ++p) {
        double* B1 = data + p * perPoint;
        double* B2 = B1 + 9 * n;
        std::memset(B1, 0, sizeof(double) * perPoint);
        double frame[3][3], J[3][3], Jinv[3][3], T[3][3];
        computeSurfaceFrameAtPoint(element, frame, p);
        double det = evaluateShellIntegrationPoint(element, p, frame, J, Jinv);
        if (det == 0.0) return false;
        localDerivativeMap(frame, Jinv, T);
        double xy[4][2];
        for (int16_t a = 0; a < n; ++a)
            for (int b = 0; b < 2; ++b) {
                double sum = 0.0;
                for (int k = 0; k < 3; ++k) sum += element->nodes[a].coordinates[k] * column(frame, b, k);
                xy[a][b] = sum;
            }
        const double* natural = integrationPointTable.naturalCoordinates[p];
        double plateB[3][12];
        if (n == 3) {
            double tri[3][2] = {{xy[0][0], xy[0][1]}, {xy[1][0], xy[1][1]}, {xy[2][0], xy[2][1]}};
            double B[3][9];
            if (computeDktCurvatureMatrix(tri, natural[1], 1.0 - natural[0] - natural[1], B) == 0.0) return false;
            thinShellRows(n, frame, nodeFrames, &B[0][0], integrationPointTable.shapeRecords[p], T, B1, B2);
        } else {
            if (!computeHermiteCurvatureMatrix(xy, natural[0], natural[1], plateB)) return false;
            thinShellRows(n, frame, nodeFrames, &plateB[0][0], integrationPointTable.shapeRecords[p], T, B1, B2);
        }
        double* tail = B2 + 3 * localDofs * n;
        tail[0] = integrationPointTable.weights[p];
        tail[1] = det;
    }
    return true;
}

void assembleThinShellPoints(const LibraryElement* element, int16_t P, const double* data) {
    int16_t n = element->nodeCount;
    int32_t perPoint = thinPointValues(n);
    std::vector<int32_t> membraneDof(3 * n);
    for (int32_t i = 0; i < 3 * n; ++i) membraneDof[i] = localDofs * (i / 3) + i % 3;
    double t = thicknessOf(element);
    for (int16_t p = 0; p < P; ++p) {
        const double* B1 = data + p * perPoint;
        const double* B2 = B1 + 9 * n;
        const double* tail = B2 + 3 * localDofs * n;
        double dV = tail[0] * tail[1];
        updatePointConstitutiveMatrix(element, p);
        addCongruenceProduct(B1, 3, 3 * n, &pointTangentMatrix[0][0], 2.0 * dV, membraneDof.data());
        addCongruenceProduct(B2, 3, localDofs * n, &pointTangentMatrix[3][3], 2.0 / t * dV, nullptr);
    }
}

void nodeFramesOf(const LibraryElement* element, int16_t count, double (*frames)[3][3]) {
    for (int16_t a = 0; a < count; ++a) computeSurfaceFrameAtNode(element, a, frames[a]);
}

bool hasShellDofs(const LibraryElement* element) {
    return element->dofPerNode == globalDofs && element->propertySet && thicknessOf(element) > 0.0;
}

// One thin shell of 3 or 4 nodes over point data at the buffer offset: the stiffness
// in global DOFs is left in the packed matrix. The table's rule points are its own.
bool formThinShell(const LibraryElement* element, int16_t P, int32_t offset, bool compute) {
    int16_t n = element->nodeCount;
    double frames[nodeRoom][3][3];
    nodeFramesOf(element, n, frames);
    if (compute && !fillThinShellPoints(element, frames, P, elementRecordBuffer + offset)) return false;
    zeroPackedElementMatrix((int16_t)(localDofs * n));
    assembleThinShellPoints(element, P, elementRecordBuffer + offset);
    if (ElementTeachingRecord* r = compute ? thinShellRecord(element, P) : nullptr)
        recordThinShell(r, element, P, elementRecordBuffer + offset);
    expandShellRotationDofs(n, frames);
    return true;
}

int16_t computeThinShell(LibraryElement* element) {
    int16_t n = element->nodeCount, P = integrationPointTable.rulePointCount;
    if (P <= 0) return 0;
    int32_t count = thinPointValues(n) * P;
    bool compute;
    if (!obtainElementPointData(element, count, &compute)) return 0;
    if (!formThinShell(element, P, 0, compute)) {
        reportDegenerateElement();
        return 0;
    }
    applyNodeSkewAxesToElement(element);
    int16_t dofs = (int16_t)(globalDofs * n);
    finishElementRecord(element, count, dofs);
    return dofs;
}

int16_t computeCompositeThinShell(LibraryElement* element, bool quadrilaterals) {
    int16_t total = integrationPointTable.rulePointCount, P = total / 4;
    if (P <= 0) return 0;
    int16_t corners = quadrilaterals ? 4 : 3;
    int32_t perElement = thinPointValues(corners) * P, count = 4 * perElement;
    bool compute;
    if (!obtainElementPointData(element, count, &compute)) return 0;
    double centre[3] = {0, 0, 0};
    if (quadrilaterals) computeQuad8CentrePoint(element, centre);
    int16_t nodes = quadrilaterals ? 9 : 6;
    int32_t N = globalDofs * nodes, sub = globalDofs * corners;
    std::vector<double> K((size_t)N * (N + 1) / 2, 0.0);
    ElementTeachingRecord* teaching = compute ? compositeThinShellRecord(element, P) : nullptr;
    integrationPointTable.rulePointCount = P;
    bool sound = true;
    for (int16_t e = 0; e < 4 && sound; ++e) {
        const int16_t* positions = quadrilaterals ? eightNodeSubQuadrilaterals[e] : sixNodeSubTriangles[e];
        WorkElement work;
        buildWorkElement(element, positions, corners, centre, &work);
        sound = formThinShell(&work.element, P, e * perElement, compute);
        if (!sound) break;
        if (teaching)
            recordCompositeThinShellPoints(teaching, &work.element, P, (int16_t)(e * P), positions,
                                           elementRecordBuffer + e * perElement);
        for (int32_t i = 0; i < sub; ++i)
            for (int32_t j = 0; j <= i; ++j) {
                int32_t I = globalDofs * positions[i / globalDofs] + i % globalDofs;
                int32_t Jd = globalDofs * positions[j / globalDofs] + j % globalDofs;
                K[packedSymmetricIndex(I, Jd)] += packedElementMatrix[packedSymmetricIndex(i, j)];
            }
    }
    integrationPointTable.rulePointCount = total;
    if (!sound) {
        reportDegenerateElement();
        return 0;
    }
    // The matrix shown is the sum over the points of all four sub-elements, before the
    // 8-node element's centre is condensed out.
    if (teaching) {
        int32_t d = teaching->elementDof;
        std::fill(teaching->stiffnessMatrix.begin(), teaching->stiffnessMatrix.end(), 0.0);
        for (int16_t g = 0; g < 4 * P; ++g)
            for (int32_t i = 0; i < d * d; ++i) teaching->stiffnessMatrix[i] += teaching->pointIntegrands[(size_t)g * d * d + i];
    }
    zeroPackedElementMatrix((int16_t)N);
    std::memcpy(packedElementMatrix, K.data(), K.size() * sizeof(double));
    int16_t n = (int16_t)(globalDofs * element->nodeCount);
    if (quadrilaterals && !condenseInternalDofs(n, globalDofs, nullptr)) return 0;
    applyNodeSkewAxesToElement(element);
    finishElementRecord(element, count, n);
    return n;
}

}  // namespace

int16_t expandShellRotationDofs(int16_t nodes, const double (*frames)[3][3]) {
    int32_t nl = localDofs * nodes, ng = globalDofs * nodes;
    double drilling = drillingFactor * largestPackedEntry(nl);
    // The local matrix with the drilling rotation as the sixth DOF of every node.
    std::vector<double> E((size_t)ng * ng, 0.0);
    for (int32_t i = 0; i < nl; ++i)
        for (int32_t j = 0; j < nl; ++j) {
            int32_t I = globalDofs * (i / localDofs) + i % localDofs, J = globalDofs * (j / localDofs) + j % localDofs;
            E[(size_t)I * ng + J] = packedElementMatrix[packedSymmetricIndex(i, j)];
        }
    for (int16_t a = 0; a < nodes; ++a) E[(size_t)(globalDofs * a + 5) * ng + globalDofs * a + 5] = drilling;
    // Local rotations are the global rotation vector on the node's axes: K = T' E T node block by node block.
    std::vector<double> M((size_t)ng * ng, 0.0);
    // M = E T: columns of the rotations of node a combine the node's three local rotation columns.
    for (int32_t i = 0; i < ng; ++i)
        for (int32_t j = 0; j < ng; ++j) {
            int32_t node = j / globalDofs, c = j % globalDofs;
            if (c < 3) {
                M[(size_t)i * ng + j] = E[(size_t)i * ng + j];
                continue;
            }
            double sum = 0.0;
            for (int l = 0; l < 3; ++l) sum += E[(size_t)i * ng + globalDofs * node + 3 + l] * frames[node][c - 3][l];
            M[(size_t)i * ng + j] = sum;
        }
    zeroPackedElementMatrix((int16_t)ng);
    for (int32_t i = 0; i < ng; ++i) {
        int32_t node = i / globalDofs, c = i % globalDofs;
        for (int32_t j = 0; j <= i; ++j) {
            double sum;
            if (c < 3) {
                sum = M[(size_t)i * ng + j];
            } else {
                sum = 0.0;
                for (int l = 0; l < 3; ++l) sum += frames[node][c - 3][l] * M[(size_t)(globalDofs * node + 3 + l) * ng + j];
            }
            packedElementMatrix[packedSymmetricIndex(i, j)] = sum;
        }
    }
    return (int16_t)ng;
}

int16_t computeThickShellStiffness(LibraryElement* element, int16_t) {
    if (!hasShellDofs(element)) return 0;
    int16_t n = element->nodeCount, P = integrationPointTable.rulePointCount;
    if (P <= 0 || P > integrationRuleRoom || n > 8) return 0;
    ThickLayout L = thickLayout((int16_t)(n + (bubbleOption == 1 ? 1 : 0)));
    int32_t count = L.perPoint * P;
    bool compute;
    if (!obtainElementPointData(element, count, &compute)) return 0;
    // Node frames, the bubble's at the element centre entry behind the nodes.
    double frames[nodeRoom][3][3];
    nodeFramesOf(element, n, frames);
    if (L.functions > n) computeSurfaceFrameAtPoint(element, frames[n], (int16_t)(P + n));
    if (compute && !fillThickShellPoints(element, L, frames, P, elementRecordBuffer)) {
        reportDegenerateElement();
        return 0;
    }
    int16_t local = (int16_t)(localDofs * L.functions), kept = (int16_t)(localDofs * n);
    zeroPackedElementMatrix(local);
    assembleThickShellPoints(element, L, P, elementRecordBuffer);
    if (ElementTeachingRecord* r = compute ? thickShellRecord(element, L, P) : nullptr)
        recordThickShell(r, element, L, P, elementRecordBuffer);
    if (local > kept && !condenseInternalDofs(kept, local - kept, nullptr)) return 0;
    int16_t dofs = expandShellRotationDofs(n, frames);
    applyNodeSkewAxesToElement(element);
    finishElementRecord(element, count, dofs);
    return dofs;
}

int16_t computeThinTriangularShellStiffness(LibraryElement* element, int16_t) {
    if (!hasShellDofs(element) || element->nodeCount != 3) return 0;
    return computeThinShell(element);
}

int16_t computeThinQuadShellStiffness(LibraryElement* element, int16_t) {
    if (!hasShellDofs(element) || element->nodeCount != 4) return 0;
    return computeThinShell(element);
}

int16_t computeThinSixNodeShellStiffness(LibraryElement* element, int16_t) {
    if (!hasShellDofs(element) || element->nodeCount != 6) return 0;
    return computeCompositeThinShell(element, false);
}

int16_t computeThinEightNodeShellStiffness(LibraryElement* element, int16_t) {
    if (!hasShellDofs(element) || element->nodeCount != 8) return 0;
    return computeCompositeThinShell(element, true);
}

int16_t computeShellElementMatrices(LibraryElement* element, int16_t mode) {
    if (!isThinPlateOrShellProperty(element->propertySet)) return computeThickShellStiffness(element, mode);
    switch (element->nodeCount) {
    case 3: return computeThinTriangularShellStiffness(element, mode);
    case 4: return computeThinQuadShellStiffness(element, mode);
    case 6: return computeThinSixNodeShellStiffness(element, mode);
    case 8: return computeThinEightNodeShellStiffness(element, mode);
    default: return 0;
    }
}
