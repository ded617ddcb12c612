// Continuum element stiffness. Point-data block, per point: B (stress rows by
// displacement columns, row by row), the rule weight, |det J|, the radius
// (axisymmetric), and in consolidation runs G (Cartesian shape derivatives, node
// by node) and v (the volumetric operator). Stress recovery reads the same layout.
#include "analysis/elements/continuum_elements.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/solvers/element_matrix_file.h"
#include "analysis/elements/element_record_buffer.h"
#include "analysis/elements/element_teaching_record.h"
#include "analysis/elements/embedded_members.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/elements/point_jacobians.h"
#include "analysis/elements/skew_supports.h"
#include "attributes/records/element_pore_pressures.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "geometry/vector_math.h"
#include "model/analysis_kind.h"
#include "model/project_queries.h"
#include "model/project_setup.h"

#include <cmath>

namespace {

// A point whose |det J| is this small against the element's largest is degenerate.
constexpr double degenerateJacobianRatio = 1e-10;

enum ContinuumKind { plane, axisymmetric, solid };

// Sizes derived once per element. B has nS rows and nU = nodes * dim columns, while n = nodes * d
// counts the matrix DOFs, with a pressure per node in consolidation. An 8-node solid has nU = 24
// and n = 24, or n = 32 with pressures.
struct ContinuumLayout {
    int16_t nS, dim, d, nodes, nU, n, P;
    bool consolidation;
    int32_t perPoint;
};

// Also bounds the fixed arrays of this code: 20 nodes of 3 displacements make the 60 columns of B,
// columns, DB and dof. A larger element needs those arrays enlarged too.
bool supportedNodeCount(ContinuumKind kind, int16_t nodes) {
    if (kind == solid) return nodes == 4 || nodes == 6 || nodes == 8 || nodes == 10 || nodes == 15 || nodes == 20;
    return nodes == 3 || nodes == 4 || nodes == 6 || nodes == 8;
}

// Degenerate or folded: a rule point with (nearly) zero |det J|, or a determinant
// whose sign differs between the rule points and the nodes. A clockwise element
// has a negative determinant throughout and is sound.
bool isDegenerateElement(const LibraryElement* element, const PropertySet* set, int16_t P) {
    double largest = 0.0, smallest = 1e300;
    int16_t positive = 0, negative = 0;
    // An exact zero joins neither side; among the rule points it is caught by the size test
    // instead.
    auto count = [&](double det) {
        if (det > 0.0) ++positive;
        if (det < 0.0) ++negative;
    };
    for (int16_t p = 0; p < P; ++p) {
        double det = computeSignedJacobianDeterminant(element, &integrationPointTable.shapeRecords[p]);
        count(det);
        largest = std::fmax(largest, std::fabs(det));
        smallest = std::fmin(smallest, std::fabs(det));
    }
    // Determinants of 1e-12 and 4 fail here, as 1e-12 is below 4e-10. The ratio makes the test
    // independent of the element's size and units.
    if (largest == 0.0 || smallest <= degenerateJacobianRatio * largest) return true;
    double positions[20][3];
    int16_t nodes = getFamilyNodePositions(set->elementType, element->nodeCount, positions);
    // The rule points lie inside the element and can miss a fold at a corner. A quadrilateral with
    // a re-entrant corner may be positive at its points and negative at that corner node.
    for (int16_t k = 0; k < nodes; ++k) {
        ShapeFunctionRecord record;
        if (!evaluateShapeFunctionsByType(set->elementType, element->nodeCount, positions[k], 0, &record)) continue;
        // A node where the map merely flattens (a collapsed corner) does not count.
        double det = computeSignedJacobianDeterminant(element, &record);
        if (std::fabs(det) > degenerateJacobianRatio * largest) count(det);
    }
    return positive > 0 && negative > 0;
}

// Turns the natural derivatives into Cartesian ones through the inverse Jacobian and places them
// in B. Columns count displacements only; addPointStiffness makes room for the pressure DOFs when
// it adds to the matrix.
void computePointB(ContinuumKind kind, const double Jinv[3][3], int16_t p,
                   double radius, double* B, double* cartesian, const ContinuumLayout& L) {
    const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
    for (int32_t k = 0; k < L.nS * L.nU; ++k) B[k] = 0.0;
    for (int16_t a = 0; a < L.nodes; ++a) {
        double* g = cartesian + a * L.dim;
        for (int16_t i = 0; i < L.dim; ++i) {
            g[i] = 0.0;
            for (int16_t k = 0; k < L.dim; ++k) g[i] += Jinv[i][k] * record.entries[a][1 + k];
        }
        int32_t c = a * L.dim;
        auto at = [&](int16_t row, int32_t column) -> double& { return B[row * L.nU + column]; };
        if (kind == solid) {
            // Row order is xx, yy, zz, xy, yz, zx, with engineering shear strains. The tangent
            // matrix and the stress unpacked in computeContinuumStiffness follow the same order.
            at(0, c) = g[0];
            at(1, c + 1) = g[1];
            at(2, c + 2) = g[2];
            at(3, c) = g[1], at(3, c + 1) = g[0];
            at(4, c + 1) = g[2], at(4, c + 2) = g[1];
            at(5, c) = g[2], at(5, c + 2) = g[0];
        } else {
            at(0, c) = g[0];
            at(1, c + 1) = g[1];
            at(2, c) = g[1], at(2, c + 1) = g[0];
            // The hoop strain is the radial displacement over the radius, placed after the three
            // in-plane rows. Plane and solid elements pass a radius of 1 that is not used.
            if (kind == axisymmetric) at(3, c) = record.entries[a][0] / radius;
        }
    }
}

// The teaching record of this element, when a teaching view holds one.
ElementTeachingRecord* teachingRecordOf(const LibraryElement* element, const ContinuumLayout& L) {
    // The record's arrays are sized for one element, so node count, DOFs and points must fit
    // before anything is written. Consolidation elements are left out, as their d exceeds dim.
    ElementTeachingRecord* r = teachingRecord;
    if (!r || !r->active || r->element != element->links || r->nodeCount != L.nodes || r->dofPerNode != L.dim ||
        L.d != L.dim || L.P > r->pointCount)
        return nullptr;
    return r;
}

void recordTeachingPoint(ElementTeachingRecord* r, const LibraryElement* element, int16_t p, const double J[3][3],
                         const double Jinv[3][3], double detJ, double weight, const double* B, const double* cartesian,
                         double W, const ContinuumLayout& L) {
    int32_t d = r->elementDof;
    recordTeachingPointShape(r, element, p, J, Jinv, detJ, weight, cartesian, L.dim);
    for (int32_t k = 0; k < L.nS * L.nU; ++k) r->strainMatrices[(size_t)p * L.nS * L.nU + k] = B[k];
    // The constitutive matrix is kept from the first point alone. pointTangentMatrix must already
    // hold the values of the point being recorded, since the integrands below use it as well.
    if (p == 0)
        for (int16_t i = 0; i < r->constitutiveSize; ++i)
            for (int16_t k = 0; k < r->constitutiveSize; ++k)
                r->constitutiveMatrix[(size_t)i * r->constitutiveSize + k] = pointTangentMatrix[i][k];
    for (int32_t i = 0; i < d; ++i)
        for (int32_t j = 0; j < d; ++j) {
            double sum = 0.0;
            for (int16_t a = 0; a < L.nS; ++a)
                for (int16_t b = 0; b < L.nS; ++b) sum += B[a * L.nU + i] * pointTangentMatrix[a][b] * B[b * L.nU + j];
            r->pointIntegrands[((size_t)p * d + i) * d + j] = sum * W;
        }
}

// Runs after the point loop but before embedded members and skew axes are applied, so the matrix
// kept is the element's own in model axes.
void recordTeachingStiffness(ElementTeachingRecord* r, const LibraryElement* element, const ContinuumLayout& L) {
    const PropertySet* set = element->propertySet;
    r->modulus = set->parameters.modulusX[0];
    r->poissonRatio = set->parameters.poissonXY[0];
    r->thickness = set->parameters.thickness[0];
    for (int16_t a = 0; a < L.nodes; ++a)
        for (int16_t i = 0; i < 3; ++i) r->nodeCoordinates[(size_t)a * 3 + i] = element->nodes[a].coordinates[i];
    int32_t d = r->elementDof;
    // Expands the packed triangle to a full square, reading each off-diagonal entry twice.
    for (int32_t i = 0; i < d; ++i)
        for (int32_t j = 0; j < d; ++j) r->stiffnessMatrix[(size_t)i * d + j] = packedElementMatrix[packedSymmetricIndex(i, j)];
}

// The nonzero entries of one column of B, by ascending row.
struct SparseColumn {
    int8_t count;
    int8_t rows[6];
    double values[6];
};

// Row i of the point's B^T D B W added at or left of the diagonal; Fixed, when not 0,
// is the nonzero count of every column.
template <int Fixed>
void addPointStiffnessRows(const SparseColumn* columns, const double* DB, const int32_t* dof, double W,
                           const ContinuumLayout& L) {
    for (int32_t i = 0; i < L.nU; ++i) {
        // Element DOFs ascend with i, so row i's entries at or left of the diagonal sit after its start.
        double* row = packedElementMatrix + (int32_t)dof[i] * (dof[i] + 1) / 2;
        // DB holds one row of nS values per displacement, the product of that column of B with D,
        // so an entry of the stiffness needs only the nonzero rows of the other column.
        const double* DBi = DB + i * L.nS;
        auto entry = [&](int32_t j) {
            const SparseColumn& c = columns[j];
            int32_t count = Fixed ? Fixed : c.count;
            double sum = 0.0;
            for (int32_t t = 0; t < count; ++t) sum += DBi[c.rows[t]] * c.values[t];
            return sum;
        };
        int32_t j = 0;
        // Four entries side by side: each keeps its own order of sums.
        for (; j + 3 <= i; j += 4) {
            double s0 = entry(j), s1 = entry(j + 1), s2 = entry(j + 2), s3 = entry(j + 3);
            row[dof[j]] += s0 * W;
            row[dof[j + 1]] += s1 * W;
            row[dof[j + 2]] += s2 * W;
            row[dof[j + 3]] += s3 * W;
        }
        for (; j <= i; ++j) row[dof[j]] += entry(j) * W;
    }
}

// Adds B^T D B W of one point. Each column of B has few nonzero rows (three of six in a
// solid), and a product with a zero adds nothing to a sum that started at +0, so the
// sums leave the zeros out, keep their order and come out bit for bit as the full ones.
void addPointStiffness(const double* B, double W, const ContinuumLayout& L) {
    double D[6][6];
    for (int16_t m = 0; m < L.nS; ++m)
        for (int16_t k = 0; k < L.nS; ++k) D[m][k] = pointTangentMatrix[m][k];
    SparseColumn columns[60];
    // The fixed count may be used only if every column has exactly three nonzeros, or unset rows
    // and values would be read. A single zero derivative in a solid is enough to fall back, and
    // the columns of plane elements have at most two.
    bool allThree = true;
    for (int32_t i = 0; i < L.nU; ++i) {
        SparseColumn& c = columns[i];
        c.count = 0;
        for (int16_t m = 0; m < L.nS; ++m)
            if (B[m * L.nU + i] != 0.0) {
                c.rows[c.count] = (int8_t)m;
                c.values[c.count++] = B[m * L.nU + i];
            }
        allThree = allThree && c.count == 3;
    }
    double DB[60 * 6];
    for (int32_t i = 0; i < L.nU; ++i) {
        const SparseColumn& c = columns[i];
        for (int16_t k = 0; k < L.nS; ++k) {
            double sum = 0.0;
            for (int8_t t = 0; t < c.count; ++t) sum += c.values[t] * D[c.rows[t]][k];
            DB[i * L.nS + k] = sum;
        }
    }
    int32_t dof[60];
    // Skips the pressure DOF after each node's displacements. With dim = 3 and d = 4, displacement
    // 5 becomes DOF 6, the third of node 1; without pressures the map changes nothing.
    for (int32_t i = 0; i < L.nU; ++i) dof[i] = i + i / L.dim * (L.d - L.dim);
    if (allThree) addPointStiffnessRows<3>(columns, DB, dof, W, L);
    else addPointStiffnessRows<0>(columns, DB, dof, W, L);
}

double pointRadius(const LibraryElement* element, int16_t p) {
    const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
    double r = 0.0;
    for (int16_t a = 0; a < element->nodeCount; ++a) r += record.entries[a][0] * element->nodes[a].coordinates[0];
    return r;
}

// Shared by plane, axisymmetric and solid elements. Point data is computed or read back, each rule
// point adds its terms to packedElementMatrix, then embedded members and skew axes follow. Returns
// the DOF count, or 0 for no property set, an unsupported node count, an unusable rule or a
// degenerate element.
int16_t computeContinuumStiffness(LibraryElement* element, ContinuumKind kind) {
    const PropertySet* set = element->propertySet;
    if (!set) return 0;
    ContinuumLayout L;
    L.nodes = element->nodeCount;
    if (!supportedNodeCount(kind, L.nodes)) return 0;
    L.nS = kind == plane ? 3 : kind == axisymmetric ? 4 : 6;
    L.dim = kind == solid ? 3 : 2;
    L.consolidation = isGeotechnicalConsolidation() && isConsolidationContinuumPropertySet(set);
    L.d = L.dim + (L.consolidation ? 1 : 0);
    L.nU = L.nodes * L.dim;
    L.n = L.nodes * L.d;
    L.P = integrationPointTable.rulePointCount;
    if (L.P <= 0 || L.P > integrationRuleRoom) return 0;
    L.perPoint = continuumPointDataCount(L.nS, L.nodes, L.dim, kind == axisymmetric, L.consolidation, 1);
    int32_t blockSize = L.perPoint * L.P;

    // Read mode takes the point data back; a record that cannot be read, or does not
    // fit this element, is recomputed rather than trusted.
    bool compute = recomputeElementData != 0;
    if (!compute) {
        int32_t count = 0;
        compute = !readElementMatrixRecord(element, &count) || count != blockSize;
    }
    if (compute) {
        // These checks run only when point data is computed. They return before the packed matrix
        // is cleared, so after a 0 it must not be read as this element's.
        if (isDegenerateElement(element, set, L.P)) {
            reportDegenerateElement();
            return 0;
        }
        if (kind == axisymmetric)
            for (int16_t p = 0; p < L.P; ++p)
                if (pointRadius(element, p) <= 0.0) {
                    reportDegenerateElement();
                    return 0;
                }
        reserveElementRecordBuffer(blockSize);
    }
    zeroPackedElementMatrix(L.n);

    double thickness = kind == plane ? set->parameters.thickness[0] : 1.0;
    double unloading = set->parameters.unloadingFactor[0];
    if (unloading == 0.0) unloading = 1.0;   // never entered: the default
    double B[6 * 60], cartesian[20 * 3];
    for (int16_t p = 0; p < L.P; ++p) {
        // The pointers below follow the layout counted by continuumPointDataCount; the two must
        // change together.
        double* data = elementRecordBuffer + (int32_t)p * L.perPoint;
        double* storedB = data;
        double* weight = data + L.nS * L.nU;
        double* detJ = weight + 1;
        // Valid for axisymmetric elements only. For the other kinds this address is no radius but
        // whatever follows the determinant, so each use is guarded by the kind.
        double* radius = detJ + 1;
        double* G = detJ + (kind == axisymmetric ? 2 : 1);
        // G and v have room in the block only in consolidation runs; otherwise they point past
        // this point's data and stay unused.
        double* v = G + L.nodes * L.dim;
        double J[3][3] = {}, Jinv[3][3] = {};
        if (compute) {
            *detJ = evaluateIntegrationPoint(element, p, J, Jinv);
            *weight = integrationPointTable.weights[p];
            double r = kind == axisymmetric ? pointRadius(element, p) : 1.0;
            if (kind == axisymmetric) *radius = r;
            computePointB(kind, Jinv, p, r, B, cartesian, L);
            for (int32_t k = 0; k < L.nS * L.nU; ++k) storedB[k] = B[k];
            if (L.consolidation) {
                for (int32_t k = 0; k < L.nodes * L.dim; ++k) G[k] = cartesian[k];
                for (int16_t a = 0; a < L.nodes; ++a)
                    for (int16_t i = 0; i < L.dim; ++i) v[a * L.dim + i] = cartesian[a * L.dim + i];
            }
        } else {
            for (int32_t k = 0; k < L.nS * L.nU; ++k) B[k] = storedB[k];
            // The rule table is shared, so the weight from the record is put back for code that
            // reads the table instead of the block.
            integrationPointTable.weights[p] = *weight;
        }
        double W = *detJ * *weight * thickness;
        // Integrates round the full ring, so the matrix is for the whole circumference: weight 1,
        // determinant 0.25 and radius 2 give W = pi.
        if (kind == axisymmetric) W *= twoPi * *radius;
        double ratio = element->stageRatios ? element->stageRatios[p] : -1.0;
        // Scales linearly from 1 at ratio 0 to the unloading factor at ratio 1: a factor of 3 with
        // ratio 0.5 doubles W. Without stage ratios the -1 leaves W unchanged. The scaled W enters
        // every later term of the point.
        if (ratio > 0.0) W *= (unloading - 1.0) * ratio + 1.0;

        // Must come before addPointStiffness, which reads the tangent matrix of the current point
        // from the shared pointTangentMatrix.
        updatePointConstitutiveMatrix(element, p);
        addPointStiffness(B, W, L);
        auto elementDof = [&](int32_t i) { return i + i / L.dim * (L.d - L.dim); };
        // A geometric-nonlinear run adds the stiffness of the stress the point carries.
        double sigma[6];
        // Needs the Cartesian derivatives, which are filled only when the point is computed and
        // are not restored from a record.
        if (compute && getLargeDisplacementPointStress(element, p, sigma)) {
            double S[3][3] = {};
            if (kind == solid) {
                S[0][0] = sigma[0], S[1][1] = sigma[1], S[2][2] = sigma[2];
                S[0][1] = S[1][0] = sigma[3], S[1][2] = S[2][1] = sigma[4], S[2][0] = S[0][2] = sigma[5];
            } else {
                S[0][0] = sigma[0], S[1][1] = sigma[1], S[0][1] = S[1][0] = sigma[2];
            }
            const ShapeFunctionRecord& shape = integrationPointTable.shapeRecords[p];
            for (int16_t a = 0; a < L.nodes; ++a)
                for (int16_t b = 0; b <= a; ++b) {
                    // The gradient of one shape function times the stress times the gradient of
                    // the other. The same value goes to each direction and couples no two
                    // directions.
                    double g = 0.0;
                    for (int16_t i = 0; i < L.dim; ++i)
                        for (int16_t j = 0; j < L.dim; ++j)
                            g += cartesian[a * L.dim + i] * S[i][j] * cartesian[b * L.dim + j];
                    for (int16_t c = 0; c < L.dim; ++c) {
                        double value = g;
                        // The hoop stress acts through the radial displacement over the radius,
                        // hence only on c = 0 and with the radius squared.
                        if (kind == axisymmetric && c == 0)
                            value += sigma[3] * shape.entries[a][0] * shape.entries[b][0] / (*radius * *radius);
                        packedElementMatrix[packedSymmetricIndex(elementDof(a * L.dim + c), elementDof(b * L.dim + c))] +=
                            value * W;
                    }
                }
        }
        if (ElementTeachingRecord* r = compute ? teachingRecordOf(element, L) : nullptr)
            recordTeachingPoint(r, element, p, J, Jinv, *detJ, *weight, B, cartesian, W, L);
        if (!L.consolidation) continue;
        double pressure;
        // Only the returned wet state is used here, to choose the permeabilities; the pressure
        // itself is not.
        int16_t wet = computeIntegrationPointPorePressure(element, p, &pressure);
        double k[3];
        getDirectionalPermeabilities(set, wet, k);
        // A fluid without unit weight gives no flow term instead of a division by zero. W = 2, a
        // time increment of 10 and a unit weight of 10 give a factor of 2.
        double flowFactor = unitWeightOfFluid != 0.0 ? W * currentTimeIncrement / unitWeightOfFluid : 0.0;
        const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
        for (int16_t a = 0; a < L.nodes; ++a)
            for (int16_t b = 0; b <= a; ++b) {
                double sum = 0.0;
                for (int16_t i = 0; i < L.dim; ++i) sum += G[a * L.dim + i] * G[b * L.dim + i] * k[i];
                // Subtracted, so with positive permeabilities the pressure diagonal is negative or
                // zero. The matrix stays symmetric but is not positive definite, which the
                // equation solver has to cope with.
                packedElementMatrix[packedSymmetricIndex(a * L.d + L.dim, b * L.d + L.dim)] -= sum * flowFactor;
            }
        // Couples every displacement with every nodal pressure, once per pair. The pressure DOF
        // may come before or after the displacement, so the index is asked for in either order.
        for (int32_t i = 0; i < L.nU; ++i)
            for (int16_t b = 0; b < L.nodes; ++b)
                packedElementMatrix[packedSymmetricIndex(elementDof(i), b * L.d + L.dim)] +=
                    v[i] * record.entries[b][0] * W;
    }
    if (ElementTeachingRecord* r = compute ? teachingRecordOf(element, L) : nullptr)
        recordTeachingStiffness(r, element, L);
    // Members come before the skew axes so that their stiffness is turned together with the
    // element's.
    addEmbeddedMemberStiffness(element);
    applyNodeSkewAxesToElement(element);
    // Written only in a run that recomputes. When read mode had to fall back to computing, the
    // stored record is left as it was.
    if (compute && recomputeElementData && storeElementRecords)
        writeElementMatrixRecord(element, blockSize, (int32_t)L.n * (L.n + 1) / 2);
    return L.n;
}

}  // namespace

// Two extra values hold the weight and the determinant, and a third the radius. An 8-node solid
// needs 6 * 24 + 2 = 146 per point, and 194 in consolidation, where G and v add 24 each.
int32_t continuumPointDataCount(int16_t nS, int16_t nodes, int16_t dim, bool axisymmetricElement, bool consolidation,
                                int16_t points) {
    int32_t nU = (int32_t)nodes * dim;
    int32_t perPoint = nS * nU + (axisymmetricElement ? 3 : 2);
    if (consolidation) perPoint += nodes * dim * 2;
    return perPoint * points;
}

// The second argument is ignored here and in the two functions below; the kind alone decides the
// layout and the strain rows.
int16_t computePlaneElementStiffness(LibraryElement* element, int16_t) { return computeContinuumStiffness(element, plane); }

int16_t computeAxisymmetricElementStiffness(LibraryElement* element, int16_t) {
    return computeContinuumStiffness(element, axisymmetric);
}

int16_t computeSolidElementStiffness(LibraryElement* element, int16_t) { return computeContinuumStiffness(element, solid); }
