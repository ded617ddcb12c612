// Plate stiffness. Point-data blocks, point after point: the curvature (and for
// the thick plate the shear) rows of the point by the element's DOFs, the rule
// weight and the Jacobian value (twice the area for the triangle). Composite thin
// elements keep their four sub-elements' blocks one after the other in one record;
// the 8-node one condenses its centre node.
#include "analysis/elements/plate_elements.h"

#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/elements/element_kernels.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/element_record_buffer.h"
#include "analysis/elements/element_teaching_record.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/plate_hermite_functions.h"
#include "analysis/elements/point_jacobians.h"
#include "analysis/elements/surface_frames.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"

#include <cmath>
#include <cstring>
#include <vector>

// Forms plate stiffness matrices by summing weighted products of strain rows and material matrix
// over the integration points. The property set and the node count select the formulation, which
// obtains room for its point data, computes that data only when told to, and otherwise reuses what
// the record buffer holds. Assembly then runs in either case, taking the material matrix afresh at
// each point. The routines share global state: the integration table, the record buffer, the
// packed element matrix, the point's tangent matrix and the optional teaching record. The matrix
// must therefore be zeroed before assembly and extra DOFs condensed before the record is finished.
const int16_t sixNodeSubTriangles[4][3] = {{0, 1, 5}, {1, 2, 3}, {1, 3, 5}, {3, 4, 5}};
// Corners sit at even positions and midside nodes at odd ones, so each sub-quadrilateral joins one
// parent corner, its two neighbouring midside nodes and the centre. Each row keeps the parent's
// sense of rotation, which keeps the sign of the sub-element's area.
const int16_t eightNodeSubQuadrilaterals[4][4] = {{0, 1, 8, 7}, {1, 2, 3, 8}, {3, 4, 5, 8}, {5, 6, 7, 8}};

namespace {

constexpr int16_t plateDofs = 3;   // w, thetaX, thetaY
// Three rows of nine give entries 0 to 26, with the weight at 27 and the area factor at 28. The
// Hermite block has 36 row entries, so its two factors sit at 36 and 37. The fill, assembly and
// recording code index by these positions and must change together.
constexpr int32_t dktPointValues = 3 * 9 + 2;
constexpr int32_t hermitePointValues = 3 * 12 + 2;

// Five strain rows plus the weight and the determinant. Here dofs includes a bubble's three: a
// 4-node plate takes 5 * 12 + 2 = 62 values per point, or 77 with the bubble.
int32_t thickPointValues(int16_t dofs) { return 5 * dofs + 2; }

// Rows of D of the point's plate matrix, 5 x 5 at most, stride 6.
const double* pointMatrix() { return &pointTangentMatrix[0][0]; }

void planeCoordinates(const LibraryElement* element, double xy[][2]) {
    for (int16_t k = 0; k < element->nodeCount; ++k) {
        xy[k][0] = element->nodes[k].coordinates[0];
        xy[k][1] = element->nodes[k].coordinates[1];
    }
}

// ---- the discrete Kirchhoff triangle ----

// Fills the point data of a triangle at the rule points (xi, eta from the table's area
// coordinates of its second and third corner).
bool fillDktPoints(const double xy[3][2], int16_t P, double* data) {
    for (int16_t p = 0; p < P; ++p) {
        const double* natural = integrationPointTable.naturalCoordinates[p];
        double* B = data + p * dktPointValues;
        // The table stores the area coordinates of the first two corners, while the curvature
        // routine wants those of the second and third. A point stored as (0.5, 0.2) is therefore
        // passed as xi = 0.2 and eta = 0.3.
        double twiceArea = computeDktCurvatureMatrix(xy, natural[1], 1.0 - natural[0] - natural[1],
                                                    reinterpret_cast<double(*)[9]>(B));
        if (twiceArea == 0.0) return false;
        B[27] = integrationPointTable.weights[p];
        // The rows were already divided by the signed area, so they hold for either corner order.
        // The integration factor needs the magnitude, or a clockwise triangle would subtract its
        // stiffness.
        B[28] = std::fabs(twiceArea);
    }
    return true;
}

void assembleDktPoints(const LibraryElement* element, const double* data, int16_t P, const int32_t* dof,
                       int16_t firstPoint) {
    for (int16_t p = 0; p < P; ++p) {
        const double* B = data + p * dktPointValues;
        // The tangent matrix is one shared buffer holding a single point's values, so it has to be
        // set before pointMatrix() is read in the next statement. Composite plates pass firstPoint
        // 0, so each sub-element asks for its own points 0 to P - 1.
        updatePointConstitutiveMatrix(element, (int16_t)(firstPoint + p));
        addCongruenceProduct(B, 3, 9, pointMatrix(), B[27] * B[28], dof);
    }
}

// ---- the Hermite quadrilateral ----

bool fillHermitePoints(const LibraryElement* element, const double xy[4][2], int16_t P, double* data) {
    for (int16_t p = 0; p < P; ++p) {
        double* B = data + p * hermitePointValues;
        const double* natural = integrationPointTable.naturalCoordinates[p];
        double J[3][3], Jinv[3][3];
        double det = evaluateIntegrationPoint(element, p, J, Jinv);
        // The determinant is tested first, so the curvature rows are not attempted at a point
        // where the map has collapsed. On failure the block is left partly filled and the caller
        // must not assemble from it.
        if (det == 0.0 || !computeHermiteCurvatureMatrix(xy, natural[0], natural[1], reinterpret_cast<double(*)[12]>(B)))
            return false;
        B[36] = integrationPointTable.weights[p];
        B[37] = det;
    }
    return true;
}

void assembleHermitePoints(const LibraryElement* element, const double* data, int16_t P, const int32_t* dof,
                           int16_t firstPoint) {
    for (int16_t p = 0; p < P; ++p) {
        const double* B = data + p * hermitePointValues;
        updatePointConstitutiveMatrix(element, (int16_t)(firstPoint + p));
        addCongruenceProduct(B, 3, 12, pointMatrix(), B[36] * B[37], dof);
    }
}

// ---- teaching records of the thin plates ----

// The record of this thin plate of d DOFs, when a teaching view holds one for it.
ElementTeachingRecord* thinPlateRecord(const LibraryElement* element, int16_t d, int16_t P) {
    ElementTeachingRecord* r = teachingRecord;
    // The record is used only if it belongs to this element and has exactly this layout, because
    // the writers below index its arrays without further checks. Composite plates ask with the
    // parent element, its full DOF count (18 or 27) and the points of all four sub-elements.
    if (!r || !r->active || r->element != element->links || r->elementType != elementPlate ||
        r->nodeCount != element->nodeCount || r->elementDof != d || r->strainRows != 3 || P > r->pointCount)
        return nullptr;
    return r;
}

// Per point: the shape tables of the corner functions, the curvature rows B (3 by d) and
// w |J| B^T D B with the point's bending rigidity; `values` values per point, the weight
// and the area factor last. A sub-element of a composite plate writes its points from
// `firstPoint` of the record, its nodes at `positions` and its DOFs at `dof` of the
// element (both null for the element itself).
void recordThinPlatePoints(ElementTeachingRecord* r, const LibraryElement* element, const double* data, int32_t values,
                           int16_t P, int16_t firstPoint, const int16_t* positions, const int32_t* dof) {
    int32_t d = r->elementDof, n = element->nodeCount, k = values - 2;
    // Recovers the column count from the block size: 29 values give 27 / 3 = 9 and 38 give 12.
    // This is the row stride inside B, while d is the stride inside the record; they differ for a
    // sub-element, for example 12 against 27.
    int32_t own = k / 3;   // the element's own DOFs
    std::vector<double> cartesian((size_t)n * 2);
    for (int16_t p = 0; p < P; ++p) {
        const double* B = data + (size_t)p * values;
        int16_t g = (int16_t)(firstPoint + p);
        double J[3][3], Jinv[3][3];
        double det = evaluateIntegrationPoint(element, p, J, Jinv);
        const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
        for (int32_t a = 0; a < n; ++a) {
            double Ns = record.entries[a][1], Nt = record.entries[a][2];
            cartesian[(size_t)a * 2] = Jinv[0][0] * Ns + Jinv[0][1] * Nt;
            cartesian[(size_t)a * 2 + 1] = Jinv[1][0] * Ns + Jinv[1][1] * Nt;
        }
        recordTeachingSubElementPoint(r, element, p, g, positions, J, Jinv, det, integrationPointTable.weights[p],
                                      cartesian.data(), 2);
        // Sub-element columns are scattered to the parent's DOFs through the map. Only the mapped
        // columns are written, so the parent DOFs the sub-element does not touch keep what the
        // record already held.
        for (int row = 0; row < 3; ++row)
            for (int32_t c = 0; c < own; ++c)
                r->strainMatrices[((size_t)g * 3 + row) * d + (dof ? dof[c] : c)] = B[row * own + c];
        updatePointConstitutiveMatrix(element, p);
        // The material data shown for the whole element comes from the first recorded point only,
        // which for a composite plate is point 0 of its first sub-element. It has to follow the
        // update above, which sets the matrix being copied.
        if (g == 0) {
            const PropertySet* set = element->propertySet;
            r->modulus = set->parameters.modulusX[0];
            r->poissonRatio = set->parameters.poissonXY[0];
            r->thickness = set->parameters.thickness[0];
            for (int i = 0; i < 3; ++i)
                for (int m = 0; m < 3; ++m) r->constitutiveMatrix[(size_t)i * 3 + m] = pointTangentMatrix[i][m];
        }
        double W = B[values - 2] * B[values - 1];
        for (int32_t i = 0; i < own; ++i)
            for (int32_t j = 0; j < own; ++j) {
                double sum = 0.0;
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b) sum += B[a * own + i] * pointTangentMatrix[a][b] * B[b * own + j];
                int32_t I = dof ? dof[i] : i, J2 = dof ? dof[j] : j;
                r->pointIntegrands[((size_t)g * d + I) * d + J2] = sum * W;
            }
    }
}

// ---- the thick plate ----

// The teaching record of this thick plate, when a teaching view holds one for it.
ElementTeachingRecord* thickPlateRecord(const LibraryElement* element, int16_t dofs, int16_t P) {
    ElementTeachingRecord* r = teachingRecord;
    if (!r || !r->active || r->element != element->links || r->elementType != elementPlate ||
        r->nodeCount != element->nodeCount || r->elementDof != dofs || P > r->pointCount)
        return nullptr;
    return r;
}

void recordThickPoint(ElementTeachingRecord* r, const LibraryElement* element, int16_t p, const double J[3][3],
                      const double Jinv[3][3], double det, const double* B) {
    const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
    int32_t n = r->nodeCount, d = r->elementDof;
    std::vector<double> cartesian((size_t)n * 2);
    // Runs over the element's nodes only, so a bubble function gets no Cartesian derivatives here,
    // although its columns are included in the strain rows copied below.
    for (int32_t a = 0; a < n; ++a) {
        double Ns = record.entries[a][1], Nt = record.entries[a][2];
        cartesian[(size_t)a * 2] = Jinv[0][0] * Ns + Jinv[0][1] * Nt;
        cartesian[(size_t)a * 2 + 1] = Jinv[1][0] * Ns + Jinv[1][1] * Nt;
    }
    recordTeachingPointShape(r, element, p, J, Jinv, det, integrationPointTable.weights[p], cartesian.data(), 2);
    // Copies the five strain rows and leaves out the weight and determinant that follow them in
    // the block.
    std::memcpy(&r->strainMatrices[(size_t)p * 5 * d], B, sizeof(double) * 5 * d);
}

// The point's constitutive matrix and w det J B^T D B, once the matrix is set for the point.
void recordThickIntegrand(ElementTeachingRecord* r, const LibraryElement* element, int16_t p, const double* B) {
    int32_t d = r->elementDof;
    if (p == 0) {
        const PropertySet* set = element->propertySet;
        r->modulus = set->parameters.modulusX[0];
        r->poissonRatio = set->parameters.poissonXY[0];
        r->thickness = set->parameters.thickness[0];
        for (int i = 0; i < 5; ++i)
            for (int k = 0; k < 5; ++k) r->constitutiveMatrix[(size_t)i * 5 + k] = pointTangentMatrix[i][k];
    }
    // The factors are found by the record's DOF count, which thickPlateRecord has matched to the
    // block's own count, bubble included.
    double W = B[5 * d] * B[5 * d + 1];
    for (int32_t i = 0; i < d; ++i)
        for (int32_t j = 0; j < d; ++j) {
            double sum = 0.0;
            for (int a = 0; a < 5; ++a)
                for (int b = 0; b < 5; ++b) sum += B[a * d + i] * pointTangentMatrix[a][b] * B[b * d + j];
            r->pointIntegrands[((size_t)p * d + i) * d + j] = sum * W;
        }
}

bool fillThickPoints(const LibraryElement* element, int16_t functions, int16_t dofs, int16_t P, double* data) {
    ElementTeachingRecord* teaching = thickPlateRecord(element, dofs, P);
    int32_t perPoint = thickPointValues(dofs);
    for (int16_t p = 0; p < P; ++p) {
        double* B = data + p * perPoint;
        // The loop below sets only the nonzero entries of each row, so the block must start from
        // zero; the buffer may hold other values.
        std::memset(B, 0, sizeof(double) * perPoint);
        double J[3][3], Jinv[3][3];
        double det = evaluateIntegrationPoint(element, p, J, Jinv);
        if (det == 0.0) return false;
        const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
        // With the bubble, functions is one more than the node count and the extra function takes
        // the last three columns. That position is what lets its DOFs be condensed as a trailing
        // group.
        for (int16_t a = 0; a < functions; ++a) {
            double N = record.entries[a][0], Ns = record.entries[a][1], Nt = record.entries[a][2];
            double Nx = Jinv[0][0] * Ns + Jinv[0][1] * Nt, Ny = Jinv[1][0] * Ns + Jinv[1][1] * Nt;
            int16_t w = 3 * a, tx = w + 1, ty = w + 2;
            // Curvatures (thetaY,x, -thetaX,y, thetaY,y - thetaX,x); shears (w,y - thetaX, w,x + thetaY).
            B[0 * dofs + ty] = Nx;
            B[1 * dofs + tx] = -Ny;
            B[2 * dofs + tx] = -Nx, B[2 * dofs + ty] = Ny;
            // Both shear rows vanish when thetaX = w,y and thetaY = -w,x, the thin plate limit.
            // The y shear comes before the x shear, so the fourth and fifth rows of the material
            // matrix must follow the same order.
            B[3 * dofs + w] = Ny, B[3 * dofs + tx] = -N;
            B[4 * dofs + w] = Nx, B[4 * dofs + ty] = N;
        }
        B[5 * dofs] = integrationPointTable.weights[p];
        B[5 * dofs + 1] = det;
        if (teaching) recordThickPoint(teaching, element, p, J, Jinv, det, B);
    }
    return true;
}

// DOF map of a sub-element's nodes into the parent's DOFs.
void subElementDofs(const int16_t* nodes, int16_t count, int32_t* dof) {
    // For nodes {1, 2, 3, 8} the map is 3 to 11 followed by 24 to 26, the last three being the
    // centre node's DOFs.
    for (int16_t i = 0; i < count; ++i)
        for (int16_t k = 0; k < plateDofs; ++k) dof[plateDofs * i + k] = plateDofs * nodes[i] + k;
}

// The four sub-elements of a composite thin plate over one record.
int16_t computeCompositeThinPlate(LibraryElement* element, bool quadrilaterals) {
    int16_t total = integrationPointTable.rulePointCount;
    // The table must hold the points of four equal rules: 12 points give 3 per sub-element. Fewer
    // than four give zero and no matrix is formed.
    int16_t P = total / 4;
    if (P <= 0) return 0;
    int16_t corners = quadrilaterals ? 4 : 3;
    int32_t perPoint = quadrilaterals ? hermitePointValues : dktPointValues;
    // With 3 points per sub-triangle, each sub-element takes 3 * 29 = 87 values and the record
    // 348, so sub-element 2 starts at 174. The same offsets are used when the data is reused, so
    // the layout must not depend on compute.
    int32_t perElement = perPoint * P, count = 4 * perElement;
    bool compute;
    if (!obtainElementPointData(element, count, &compute)) return 0;
    double centre[3] = {0, 0, 0};
    if (quadrilaterals) computeQuad8CentrePoint(element, centre);
    int16_t nodes = quadrilaterals ? 9 : 6;
    // The quadrilateral case is assembled with 27 DOFs, including the added centre node, and is
    // reduced to 24 only after the four sub-elements have been summed.
    zeroPackedElementMatrix((int16_t)(plateDofs * nodes));
    // Each sub-element integrates over the first quarter of the table.
    integrationPointTable.rulePointCount = P;
    bool sound = true;
    ElementTeachingRecord* teaching =
        compute ? thinPlateRecord(element, (int16_t)(plateDofs * nodes), (int16_t)(4 * P)) : nullptr;
    for (int16_t sub = 0; sub < 4 && sound; ++sub) {
        const int16_t* positions = quadrilaterals ? eightNodeSubQuadrilaterals[sub] : sixNodeSubTriangles[sub];
        WorkElement work;
        buildWorkElement(element, positions, corners, centre, &work);
        double xy[4][2];
        planeCoordinates(&work.element, xy);
        double* data = elementRecordBuffer + sub * perElement;
        if (compute)
            sound = quadrilaterals ? fillHermitePoints(&work.element, xy, P, data) : fillDktPoints(xy, P, data);
        int32_t dof[12];
        subElementDofs(positions, corners, dof);
        // Leaves the loop instead of returning, so that the shared point count is still restored
        // below.
        if (!sound) break;
        if (quadrilaterals) assembleHermitePoints(&work.element, data, P, dof, 0);
        else assembleDktPoints(&work.element, data, P, dof, 0);
        if (teaching)
            recordThinPlatePoints(teaching, &work.element, data, perPoint, P, (int16_t)(sub * P), positions, dof);
    }
    // Has to come before the condensation, so that the recorded sum still has the centre node's
    // rows, in keeping with the 27-DOF point integrands.
    if (teaching && sound) recordAssembledStiffness(teaching);
    // The point count is global, and leaving the quarter value in place would make the next
    // element using this table integrate with too few points. Success and failure of the loop both
    // pass through here.
    integrationPointTable.rulePointCount = total;
    if (!sound) {
        reportDegenerateElement();
        return 0;
    }
    int16_t n = (int16_t)(plateDofs * element->nodeCount);
    // The centre node is numbered last, so its DOFs 24 to 26 follow the 24 that are kept. If they
    // cannot be eliminated, no matrix is reported.
    if (quadrilaterals && !condenseInternalDofs(n, plateDofs, nullptr)) return 0;
    finishElementRecord(element, count, n);
    return n;
}

// The column layouts and DOF maps here assume three DOFs per node, so elements with any other
// count are turned away before data is written.
bool hasPlateDofs(const LibraryElement* element) { return element->dofPerNode == plateDofs; }

}  // namespace

bool computeHermiteCurvatureMatrix(const double xy[4][2], double s, double t, double B[3][12]) {
    double T[5][5], Tinv[5][5], H[5][32];
    if (!computeCurvatureChainMatrix(xy, s, t, T, Tinv)) return false;
    computeHermitePlateStrainTerms(xy, s, t, plateDofs, H);
    // Cartesian second derivatives (xx, yy, xy) are rows 3, 4 and 2 of the inverse chain.
    const int16_t cartesian[3] = {3, 4, 2};
    const double scale[3] = {-1.0, -1.0, -2.0};
    for (int16_t r = 0; r < 3; ++r)
        for (int16_t k = 0; k < 4; ++k) {
            double f[3] = {0, 0, 0};   // the node's w, w,x and w,y columns
            // Applies the chain rule: row m of H holds a derivative in the element's natural
            // coordinates, and the chosen row of the inverse turns the five of them into one
            // Cartesian second derivative.
            for (int16_t c = 0; c < 3; ++c)
                for (int16_t m = 0; m < 5; ++m) f[c] += Tinv[cartesian[r]][m] * H[m][3 * k + c];
            // thetaX = w,y and thetaY = -w,x.
            B[r][3 * k] = scale[r] * f[0];
            // The rotation columns swap places: thetaX takes the w,y column and thetaY the negated
            // w,x column. In the first row, where the scale is -1, the thetaY entry becomes +f[1];
            // in the twist row it becomes +2 f[1].
            B[r][3 * k + 1] = scale[r] * f[2];
            B[r][3 * k + 2] = -scale[r] * f[1];
        }
    return true;
}

double computeDktCurvatureMatrix(const double xy[3][2], double xi, double eta, double B[3][9]) {
    double x[3] = {xy[0][0], xy[1][0], xy[2][0]}, y[3] = {xy[0][1], xy[1][1], xy[2][1]};
    // Sides 4, 5, 6 are 23, 31, 12.
    const int i[3] = {1, 2, 0}, j[3] = {2, 0, 1};
    // Indexed directly by side number, so only entries 4 to 6 are set and read.
    double P[7], t[7], q[7], r[7];
    for (int k = 0; k < 3; ++k) {
        double xij = x[i[k]] - x[j[k]], yij = y[i[k]] - y[j[k]];
        double l2 = xij * xij + yij * yij;
        // Two coinciding corners would divide by zero below. The zero return doubles as the
        // degenerate signal, and B is left unwritten.
        if (l2 == 0.0) return 0.0;
        P[4 + k] = -6.0 * xij / l2, t[4 + k] = -6.0 * yij / l2;
        q[4 + k] = 3.0 * xij * yij / l2, r[4 + k] = 3.0 * yij * yij / l2;
    }
    double a = 1.0 - 2.0 * xi, b = 1.0 - 2.0 * eta;
    // Hxx and Hxe are the xi and eta derivatives of one set of nine functions, Hyx and Hye those
    // of a second set. Columns run w, thetaX, thetaY for each corner in turn.
    const double Hxx[9] = {P[6] * a + (P[5] - P[6]) * eta,
                           q[6] * a - (q[5] + q[6]) * eta,
                           -4 + 6 * (xi + eta) + r[6] * a - (r[5] + r[6]) * eta,
                           -P[6] * a + (P[4] + P[6]) * eta,
                           q[6] * a - (q[6] - q[4]) * eta,
                           -2 + 6 * xi + r[6] * a + (r[4] - r[6]) * eta,
                           -(P[4] + P[5]) * eta,
                           (q[4] - q[5]) * eta,
                           -(r[5] - r[4]) * eta};
    const double Hyx[9] = {t[6] * a + (t[5] - t[6]) * eta,
                           1 + r[6] * a - (r[5] + r[6]) * eta,
                           -q[6] * a + (q[5] + q[6]) * eta,
                           -t[6] * a + (t[4] + t[6]) * eta,
                           -1 + r[6] * a + (r[4] - r[6]) * eta,
                           -q[6] * a - (q[4] - q[6]) * eta,
                           -(t[4] + t[5]) * eta,
                           (r[4] - r[5]) * eta,
                           -(q[4] - q[5]) * eta};
    const double Hxe[9] = {-P[5] * b - (P[6] - P[5]) * xi,
                           q[5] * b - (q[5] + q[6]) * xi,
                           -4 + 6 * (xi + eta) + r[5] * b - (r[5] + r[6]) * xi,
                           (P[4] + P[6]) * xi,
                           (q[4] - q[6]) * xi,
                           -(r[6] - r[4]) * xi,
                           P[5] * b - (P[4] + P[5]) * xi,
                           q[5] * b + (q[4] - q[5]) * xi,
                           -2 + 6 * eta + r[5] * b + (r[4] - r[5]) * xi};
    const double Hye[9] = {-t[5] * b - (t[6] - t[5]) * xi,
                           1 + r[5] * b - (r[5] + r[6]) * xi,
                           -q[5] * b + (q[5] + q[6]) * xi,
                           (t[4] + t[6]) * xi,
                           (r[4] - r[6]) * xi,
                           -(q[4] - q[6]) * xi,
                           t[5] * b - (t[4] + t[5]) * xi,
                           -1 + r[5] * b + (r[4] - r[5]) * xi,
                           -q[5] * b - (q[4] - q[5]) * xi};
    double x31 = x[2] - x[0], y31 = y[2] - y[0], x12 = x[0] - x[1], y12 = y[0] - y[1];
    // Positive for counterclockwise corners, negative for clockwise ones, and zero when distinct
    // corners lie on one line, which the side length test does not catch.
    double twiceArea = x31 * y12 - x12 * y31;
    if (twiceArea == 0.0) return 0.0;
    for (int k = 0; k < 9; ++k) {
        // For corners (0,0), (1,0), (0,1) and w = -x²/2, only the second corner has nonzero DOFs:
        // w = -0.5 and thetaY = 1. This row then gives 3(1 - 2 xi) - 1.5 eta - 2 + 6 xi + 1.5 eta
        // = 1 at any point, which is -w,xx.
        B[0][k] = (y31 * Hxx[k] + y12 * Hxe[k]) / twiceArea;
        B[1][k] = (-x31 * Hyx[k] - x12 * Hye[k]) / twiceArea;
        B[2][k] = (-x31 * Hxx[k] - x12 * Hxe[k] + y31 * Hyx[k] + y12 * Hye[k]) / twiceArea;
    }
    return twiceArea;
}

int16_t computeThickPlateStiffness(LibraryElement* element, int16_t) {
    if (!hasPlateDofs(element)) return 0;
    int16_t n = element->nodeCount;
    // The bubble adds one function and three DOFs: a 4-node plate is assembled with 15 and
    // returned with 12. The record's size follows the larger count, the returned matrix the
    // smaller one.
    int16_t functions = (int16_t)(n + (bubbleOption == 1 ? 1 : 0));
    int16_t dofs = (int16_t)(plateDofs * functions), d = (int16_t)(plateDofs * n);
    int16_t P = integrationPointTable.rulePointCount;
    if (P <= 0 || P > integrationRuleRoom || n > 9) return 0;
    int32_t count = thickPointValues(dofs) * P;
    bool compute;
    if (!obtainElementPointData(element, count, &compute)) return 0;
    if (compute && !fillThickPoints(element, functions, dofs, P, elementRecordBuffer)) {
        reportDegenerateElement();
        return 0;
    }
    zeroPackedElementMatrix(dofs);
    int32_t perPoint = thickPointValues(dofs);
    ElementTeachingRecord* teaching = thickPlateRecord(element, dofs, P);
    for (int16_t p = 0; p < P; ++p) {
        const double* B = elementRecordBuffer + p * perPoint;
        updatePointConstitutiveMatrix(element, p);
        addCongruenceProduct(B, 5, dofs, pointMatrix(), B[5 * dofs] * B[5 * dofs + 1], nullptr);
        if (teaching) recordThickIntegrand(teaching, element, p, B);
    }
    // The tables show the sum over the points, before the bubble's DOFs are condensed out.
    if (teaching) recordAssembledStiffness(teaching);
    // Without a bubble the two counts are equal and this step is skipped.
    if (dofs > d && !condenseInternalDofs(d, (int32_t)(dofs - d), nullptr)) return 0;
    finishElementRecord(element, count, d);
    return d;
}

int16_t computeThinTriangularPlateStiffness(LibraryElement* element, int16_t) {
    int16_t P = integrationPointTable.rulePointCount;
    if (!hasPlateDofs(element) || element->nodeCount != 3 || P <= 0) return 0;
    int32_t count = dktPointValues * P;
    bool compute;
    if (!obtainElementPointData(element, count, &compute)) return 0;
    double xy[3][2];
    planeCoordinates(element, xy);
    if (compute && !fillDktPoints(xy, P, elementRecordBuffer)) {
        reportDegenerateElement();
        return 0;
    }
    zeroPackedElementMatrix(9);
    assembleDktPoints(element, elementRecordBuffer, P, nullptr, 0);
    // Recorded only when the point data was computed in this call. It runs after assembly because
    // it sets the shared tangent matrix again for each point.
    if (ElementTeachingRecord* r = compute ? thinPlateRecord(element, 9, P) : nullptr)
    {
        recordThinPlatePoints(r, element, elementRecordBuffer, dktPointValues, P, 0, nullptr, nullptr);
        recordAssembledStiffness(r);
    }
    finishElementRecord(element, count, 9);
    return 9;
}

int16_t computeThinQuadPlateStiffness(LibraryElement* element, int16_t) {
    int16_t P = integrationPointTable.rulePointCount;
    if (!hasPlateDofs(element) || element->nodeCount != 4 || P <= 0) return 0;
    int32_t count = hermitePointValues * P;
    bool compute;
    if (!obtainElementPointData(element, count, &compute)) return 0;
    double xy[4][2];
    planeCoordinates(element, xy);
    if (compute && !fillHermitePoints(element, xy, P, elementRecordBuffer)) {
        reportDegenerateElement();
        return 0;
    }
    zeroPackedElementMatrix(12);
    assembleHermitePoints(element, elementRecordBuffer, P, nullptr, 0);
    if (ElementTeachingRecord* r = compute ? thinPlateRecord(element, 12, P) : nullptr)
    {
        recordThinPlatePoints(r, element, elementRecordBuffer, hermitePointValues, P, 0, nullptr, nullptr);
        recordAssembledStiffness(r);
    }
    finishElementRecord(element, count, 12);
    return 12;
}

int16_t computeThinSixNodePlateStiffness(LibraryElement* element, int16_t) {
    if (!hasPlateDofs(element) || element->nodeCount != 6) return 0;
    return computeCompositeThinPlate(element, false);
}

int16_t computeThinEightNodePlateStiffness(LibraryElement* element, int16_t) {
    if (!hasPlateDofs(element) || element->nodeCount != 8) return 0;
    return computeCompositeThinPlate(element, true);
}

int16_t computePlateElementMatrices(LibraryElement* element, int16_t mode) {
    // The thick formulation takes any node count up to nine. A thin plate needs one of the four
    // counts below, so a 9-node thin plate yields 0 and no matrix.
    if (!isThinPlateOrShellProperty(element->propertySet)) return computeThickPlateStiffness(element, mode);
    switch (element->nodeCount) {
    case 3: return computeThinTriangularPlateStiffness(element, mode);
    case 4: return computeThinQuadPlateStiffness(element, mode);
    case 6: return computeThinSixNodePlateStiffness(element, mode);
    case 8: return computeThinEightNodePlateStiffness(element, mode);
    default: return 0;
    }
}
