// Nodal forces from nodal stresses over the point matrices the element routines form,
// and the rotation of stress and strain vectors. The element's matrices are formed
// afresh (without writing a record) so that its point data and tables are current.
// Shell rotation forces are turned into the global axes as the stiffness turns them.
#include "analysis/elements/element_nodal_forces.h"

#include "analysis/elements/continuum_elements.h"
#include "analysis/elements/element_kernels.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/element_record_buffer.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/plate_elements.h"
#include "analysis/elements/surface_frames.h"
#include "attributes/records/property_set_records.h"
#include "geometry/vector_math.h"
#include "model/element_type_codes.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Integrates stresses or field gradients over an element's points into nodal forces or flows. The
// public stress functions come in pairs, one taking nodal values and one taking point values; both
// check the set's type, run computeElementMatricesWithoutRecord and hand over to one shared
// integration routine per family. That call fills elementRecordBuffer and integrationPointTable,
// which the integration reads directly, so no other element may be computed in between. Thin six-
// and eight-node plates and shells are integrated over four sub-elements. rotateStressStrainVector
// stands apart and uses none of this state.
constexpr int16_t rowWidth = 10;

void clearRows(double (*rows)[10], int16_t count) {
    for (int16_t a = 0; a < count; ++a)
        for (int16_t k = 0; k < rowWidth; ++k) rows[a][k] = 0.0;
}

// sigma_j at a point from the nodal values of the given nodes.
void interpolate(const ShapeFunctionRecord& record, const double (*values)[10], const int16_t* nodes, int16_t count,
                 int16_t components, double* sigma) {
    // Entry 0 of a shape record is the function's value at the point. The record counts nodes
    // locally, while nodes[] maps them to rows of the element's value table.
    for (int16_t j = 0; j < components; ++j) {
        sigma[j] = 0.0;
        for (int16_t o = 0; o < count; ++o) sigma[j] += record.entries[o][0] * values[nodes[o]][j];
    }
}

bool isThin(const LibraryElement* element) { return isThinPlateOrShellProperty(element->propertySet); }

// The sub-elements of a thin element: four of a composite, else the element itself.
struct SubElements {
    int16_t count, corners;
    int16_t nodes[4][4];
};

SubElements subElementsOf(const LibraryElement* element) {
    SubElements s{};
    int16_t n = element->nodeCount;
    // Six nodes split into four triangles and eight nodes into four quadrilaterals. The
    // quadrilaterals also use a centre node at index 8, so for an eight-node thin element the
    // nodal value table needs a ninth row.
    if (isThin(element) && (n == 6 || n == 8)) {
        s.count = 4, s.corners = n == 6 ? 3 : 4;
        for (int16_t e = 0; e < 4; ++e)
            for (int16_t k = 0; k < s.corners; ++k) s.nodes[e][k] = n == 6 ? sixNodeSubTriangles[e][k] : eightNodeSubQuadrilaterals[e][k];
        return s;
    }
    s.count = 1, s.corners = n;
    for (int16_t k = 0; k < n && k < 4; ++k) s.nodes[0][k] = k;
    return s;
}

// Takes the centre node's forces of an 8-node thin element back onto its nodes.
void condenseCentreForces(double (*forces)[10], int16_t dofs) {
    int32_t b, c;
    // This is the condensation left by the last element formed, so it must be read before another
    // element is computed. A is stored by rows, b outer DOFs by c centre DOFs.
    const double* A = getLastCondensation(&b, &c);
    // Anything but the expected size, 24 by 3 for a plate or 48 by 6 for a shell, leaves the
    // forces as they are.
    if (c != dofs || b != 8 * dofs) return;
    // Row i of A belongs to node i / dofs and component i % dofs: with 6 DOFs per node, i = 13 is
    // component 1 of node 2.
    for (int32_t i = 0; i < b; ++i)
        for (int32_t l = 0; l < c; ++l) forces[i / dofs][i % dofs] -= A[i * c + l] * forces[8][l];
    for (int16_t k = 0; k < rowWidth; ++k) forces[8][k] = 0.0;
}

}  // namespace

namespace {

// Bᵀσ over the continuum's points, σ interpolated from nodal values or, with points
// given, taken at each point of the rule.
bool formContinuumNodalForces(LibraryElement* element, const double (*values)[10], const double* points,
                              double (*forces)[10]) {
    const PropertySet* set = element->propertySet;
    int16_t type = set->elementType, n = element->nodeCount;
    bool axisymmetric = type == elementAxisymmetric, solid = type == elementSolid;
    // Stress components per point: 6 for a solid, 4 for an axisymmetric element and 3 for a plane
    // one.
    int16_t nS = solid ? 6 : axisymmetric ? 4 : 3, dim = solid ? 3 : 2;
    int32_t perPoint = continuumPointDataCount(nS, n, dim, axisymmetric, false, 1);
    int32_t columns = n * dim;
    clearRows(forces, n);
    // Sized for at most 20 nodes.
    int16_t all[20];
    for (int16_t k = 0; k < n; ++k) all[k] = k;
    // The plane element's thickness, in plane strain as well, as its stiffness takes it.
    double thickness = isPlaneContinuumType(type) && !axisymmetric ? set->parameters.thickness[0] : 1.0;
    for (int16_t p = 0; p < integrationPointTable.rulePointCount; ++p) {
        const double* data = elementRecordBuffer + p * perPoint;
        // A point's record holds the nS by columns B matrix by rows, then the weight and the
        // Jacobian determinant. A four-node plane element has 3 * 8 = 24 B entries, so the two sit
        // at 24 and 25.
        double w = data[nS * columns], J = data[nS * columns + 1];
        double factor = w * J * thickness;
        // An axisymmetric point stands for a full ring, so 2 pi times the radius stored after the
        // determinant takes the place of the thickness.
        if (axisymmetric) factor = w * J * data[nS * columns + 2] * twoPi;
        double interpolated[6];
        const double* sigma = interpolated;
        // Point stresses lie ten doubles apart, so point 2 starts at points[20]. With points
        // given, values is null and must not be read.
        if (points)
            sigma = points + p * rowWidth;
        else
            interpolate(integrationPointTable.shapeRecords[p], values, all, n, nS, interpolated);
        for (int16_t a = 0; a < n; ++a)
            for (int16_t m = 0; m < dim; ++m) {
                double sum = 0.0;
                // Component m of node a is column a * dim + m; in a plane element, the second
                // component of node 2 is column 5.
                for (int16_t j = 0; j < nS; ++j) sum += sigma[j] * data[j * columns + a * dim + m];
                forces[a][m] += sum * factor;
            }
    }
    return true;
}

}  // namespace

bool computeContinuumNodalForcesFromStresses(LibraryElement* element, const double (*values)[10], double (*forces)[10]) {
    const PropertySet* set = element->propertySet;
    // The type is tested before the matrices are formed, so a wrong type costs nothing. On false
    // the forces are not written.
    if (!set || !isContinuumType(set->elementType) || computeElementMatricesWithoutRecord(element) == 0) return false;
    return formContinuumNodalForces(element, values, nullptr, forces);
}

bool computeContinuumNodalForcesFromPointStresses(LibraryElement* element, const double* points, int16_t pointCount,
                                                  double (*forces)[10]) {
    const PropertySet* set = element->propertySet;
    if (!set || !isContinuumType(set->elementType) || computeElementMatricesWithoutRecord(element) == 0) return false;
    // The count can only be compared after the element has been formed, because that sets the rule
    // in the table. A mismatch returns before the forces are cleared.
    if (pointCount != integrationPointTable.rulePointCount) return false;
    return formContinuumNodalForces(element, nullptr, points, forces);
}

// Bᵀσ over the plate's points, σ interpolated from nodal values or, with points given,
// taken at each integration point.
static bool formPlateNodalForces(LibraryElement* element, const double (*values)[10], const double* points,
                                 double (*forces)[10]) {
    bool thin = isThin(element);
    SubElements sub = subElementsOf(element);
    int16_t n = element->nodeCount, rows = thin ? 3 : 5;
    // The table counts the points of all sub-elements together: 12 points over four triangles give
    // 3 for each.
    int16_t P = integrationPointTable.rulePointCount / sub.count;
    // One row more than the element has nodes is cleared, for the centre node, so the caller's
    // array must have n + 1 rows for any plate.
    clearRows(forces, (int16_t)(n + 1));
    // A bubble function widens the stored B rows and must count in the stride, though no force is
    // formed for it. With four nodes and a bubble, 5 rows of 15 columns plus 2 make 77 values per
    // point.
    int16_t functions = (int16_t)(n + (!thin && bubbleOption == 1 ? 1 : 0));
    int32_t columns = thin ? 3 * sub.corners : 3 * functions;
    int32_t perPoint = rows * columns + 2;
    for (int16_t e = 0; e < sub.count; ++e)
        for (int16_t q = 0; q < P; ++q) {
            // Records run on from one sub-element to the next, while the shape records below are
            // indexed by q alone because the sub-elements share one rule.
            const double* B = elementRecordBuffer + (int32_t)(e * P + q) * perPoint;
            double factor = B[rows * columns] * B[rows * columns + 1];
            double interpolated[5];
            const double* sigma = interpolated;
            if (points)
                sigma = points + (e * P + q) * rowWidth;
            else
                interpolate(integrationPointTable.shapeRecords[q], values, sub.nodes[e], sub.corners, rows, interpolated);
            for (int16_t o = 0; o < sub.corners; ++o)
                for (int16_t m = 0; m < 3; ++m) {
                    double sum = 0.0;
                    for (int16_t j = 0; j < rows; ++j) sum += sigma[j] * B[j * columns + 3 * o + m];
                    // Adding, not assigning, since neighbouring sub-elements share nodes.
                    forces[sub.nodes[e][o]][m] += sum * factor;
                }
        }
    // Must follow the loop over the sub-elements, when the centre node's row has its full sum.
    if (thin && n == 8) condenseCentreForces(forces, 3);
    return true;
}

bool computePlateNodalForcesFromStresses(LibraryElement* element, const double (*values)[10], double (*forces)[10]) {
    const PropertySet* set = element->propertySet;
    if (!set || set->elementType != elementPlate || computeElementMatricesWithoutRecord(element) == 0) return false;
    return formPlateNodalForces(element, values, nullptr, forces);
}

bool computePlateNodalForcesFromPointStresses(LibraryElement* element, const double* points, int16_t pointCount,
                                              double (*forces)[10]) {
    const PropertySet* set = element->propertySet;
    if (!set || set->elementType != elementPlate || computeElementMatricesWithoutRecord(element) == 0) return false;
    if (pointCount != integrationPointTable.rulePointCount) return false;
    return formPlateNodalForces(element, nullptr, points, forces);
}

// Bᵀσ over the shell's points, σ interpolated from nodal values or, with points given,
// taken at each integration point (sub-element by sub-element for the composite forms).
static bool formShellNodalForces(LibraryElement* element, const double (*values)[10], const double* points,
                                 double (*forces)[10]) {
    const PropertySet* set = element->propertySet;
    bool thin = isThin(element);
    SubElements sub = subElementsOf(element);
    int16_t n = element->nodeCount, P = integrationPointTable.rulePointCount / sub.count;
    // The rotation terms below divide by this thickness, so it must not be zero.
    double t = set->parameters.thickness[0];
    clearRows(forces, (int16_t)(n + 1));
    int16_t m = sub.corners;
    int16_t functions = (int16_t)(m + (!thin && bubbleOption == 1 ? 1 : 0));
    // Column counts of the three B blocks: B1 has 3 per function, B2 has 5 per corner when thin
    // and 2 per function otherwise, and B3, which only the thick form stores, has 5 per function.
    int32_t c1 = 3 * functions, c2 = thin ? 5 * m : 2 * functions, c3 = 5 * functions;
    // A thin triangle stores 3 * 9 + 3 * 15 + 2 = 74 values per point; a thick four-node shell
    // without bubble stores 36 + 40 + 40 + 2 = 118.
    int32_t perPoint = thin ? 3 * c1 + 3 * c2 + 2 : 3 * c1 + 5 * c2 + 2 * c3 + 2;
    double centre[3] = {0, 0, 0};
    if (sub.count == 4 && n == 8) computeQuad8CentrePoint(element, centre);
    // While the loop runs, the shared table describes the rule of one sub-element. The full count
    // is put back after it, so the loop must not be left early.
    integrationPointTable.rulePointCount = P;
    for (int16_t e = 0; e < sub.count; ++e) {
        WorkElement work;
        buildWorkElement(element, sub.nodes[e], m, centre, &work);
        // Frames are asked for by the corner's local number, so a composite needs the work
        // element, whose nodes are numbered that way.
        const LibraryElement* part = sub.count == 1 ? element : &work.element;
        // Five forces per corner: three along the global axes, then two rotational ones in the
        // corner's surface frame.
        std::vector<std::vector<double>> local(m, std::vector<double>(5, 0.0));
        for (int16_t q = 0; q < P; ++q) {
            const double* B1 = elementRecordBuffer + (int32_t)(e * P + q) * perPoint;
            const double* B2 = B1 + 3 * c1;
            // The thick form reserves five rows for B2 although only three are read below, so B3
            // starts after five rows, not three.
            const double* B3 = B2 + (thin ? 3 : 5) * c2;
            const double* tail = thin ? B2 + 3 * c2 : B3 + 2 * c3;
            double wJ = tail[0] * tail[1];
            double interpolated[8];
            const double* sigma = interpolated;
            if (points)
                sigma = points + (e * P + q) * rowWidth;
            else
                interpolate(integrationPointTable.shapeRecords[q], values, sub.nodes[e], m, 8, interpolated);
            for (int16_t o = 0; o < m; ++o) {
                // Sigma components 0 to 2 go with B1, 3 and 4 with B3, and 5 to 7 with B2.
                for (int k = 0; k < 3; ++k)
                    for (int j = 0; j < 3; ++j) local[o][k] += 2.0 * sigma[j] * B1[j * c1 + 3 * o + k] * wJ;
                // The thin B2 spans all five corner DOFs, so its terms act on translations as well
                // as rotations; the thick B2 has only the two rotation columns, stored from local
                // index 3 on.
                if (thin) {
                    for (int k = 0; k < 5; ++k)
                        for (int j = 0; j < 3; ++j) local[o][k] += 2.0 / t * sigma[j + 5] * B2[j * c2 + 5 * o + k] * wJ;
                } else {
                    for (int c = 0; c < 2; ++c)
                        for (int j = 0; j < 3; ++j) local[o][3 + c] += 4.0 * sigma[j + 5] * B2[j * c2 + 2 * o + c] * wJ / (t * t);
                    // Sigma starts at component 3 while B3 counts its rows from 0, hence j - 3.
                    for (int k = 0; k < 5; ++k)
                        for (int j = 3; j < 5; ++j) local[o][k] += 2.0 * sigma[j] * B3[(j - 3) * c3 + 5 * o + k] * wJ;
                }
            }
        }
        for (int16_t o = 0; o < m; ++o) {
            double frame[3][3];
            computeSurfaceFrameAtNode(part, o, frame);
            double* row = forces[sub.nodes[e][o]];
            for (int k = 0; k < 3; ++k) row[k] += local[o][k];
            // The two surface rotations are spread over three global components through the
            // frame's first two columns. Nothing acts about the third axis: with an identity
            // frame, row[5] receives zero.
            for (int i = 0; i < 3; ++i) row[3 + i] += frame[i][0] * local[o][3] + frame[i][1] * local[o][4];
        }
    }
    integrationPointTable.rulePointCount = (int16_t)(P * sub.count);
    // The condensation works on six DOFs per node, so it has to come after the rotations are in
    // global components.
    if (thin && n == 8) condenseCentreForces(forces, 6);
    return true;
}

bool computeShellNodalForcesFromStresses(LibraryElement* element, const double (*values)[10], double (*forces)[10]) {
    const PropertySet* set = element->propertySet;
    if (!set || set->elementType != elementShell || computeElementMatricesWithoutRecord(element) == 0) return false;
    return formShellNodalForces(element, values, nullptr, forces);
}

bool computeShellNodalForcesFromPointStresses(LibraryElement* element, const double* points, int16_t pointCount,
                                              double (*forces)[10]) {
    const PropertySet* set = element->propertySet;
    if (!set || set->elementType != elementShell || computeElementMatricesWithoutRecord(element) == 0) return false;
    // Compared with the full count over the sub-elements, which the matrix call has just set.
    if (pointCount != integrationPointTable.rulePointCount) return false;
    return formShellNodalForces(element, nullptr, points, forces);
}

bool computeFieldNodalFlowsFromGradients(LibraryElement* element, const double (*values)[10], double* flows) {
    const PropertySet* set = element->propertySet;
    if (!set || computeElementMatricesWithoutRecord(element) == 0) return false;
    int16_t type = set->elementType, n = element->nodeCount;
    // Tested after the matrices are formed, so a false return here has still replaced the packed
    // matrix and the point data.
    if (!isHeatType(type) && !isSeepageContinuumType(type)) return false;
    bool axisymmetric = type == elementAxisymmetricHeat || type == elementAxisymmetricSeepage;
    bool seepage = isSeepageContinuumType(type);
    int16_t dim = isVolumeElementType(type) ? 3 : 2;
    // The gradients take dim * n values, followed by weight, determinant, one more value for
    // seepage and the radius when axisymmetric. A four-node axisymmetric seepage element stores 12
    // values per point, with the radius last.
    int32_t perPoint = dim * n + 2 + (seepage ? 1 : 0) + (axisymmetric ? 1 : 0);
    int16_t all[20];
    for (int16_t k = 0; k < n; ++k) all[k] = k, flows[k] = 0.0;
    for (int16_t p = 0; p < integrationPointTable.rulePointCount; ++p) {
        const double* G = elementRecordBuffer + p * perPoint;
        const double* tail = G + dim * n;
        double factor = tail[0] * tail[1];
        if (axisymmetric) factor *= twoPi * tail[seepage ? 3 : 2];
        double q[3];
        interpolate(integrationPointTable.shapeRecords[p], values, all, n, dim, q);
        for (int16_t a = 0; a < n; ++a) {
            double sum = 0.0;
            // Gradients are stored by direction: the derivatives of all n functions along the
            // first axis come first, then those along the next.
            for (int16_t j = 0; j < dim; ++j) sum += q[j] * G[j * n + a];
            flows[a] += sum * factor;
        }
    }
    return true;
}

// Goes through the full tensor: v is unpacked into T, turned as R T R-transposed and packed again.
// The rows of R are the new axes. Since v is read completely before result is written, both may be
// the same array.
void rotateStressStrainVector(const double* v, const double R[3][3], double* result, bool isStress, bool normalOnly,
                              int16_t dimension) {
    double T[3][3] = {};
    // Strain vectors carry the engineering shear, twice the tensor component, so it is halved
    // going in and doubled coming out. A shear strain of 0.002 enters T as 0.001.
    double shear = isStress ? 1.0 : 0.5;
    if (dimension == 2) {
        T[0][0] = v[0], T[1][1] = v[1], T[0][1] = T[1][0] = v[2] * shear;
    } else {
        T[0][0] = v[0], T[1][1] = v[1], T[2][2] = v[2];
        // The shear order in three dimensions is xy, yz, zx, and the packing at the end must keep
        // it.
        T[0][1] = T[1][0] = v[3] * shear, T[1][2] = T[2][1] = v[4] * shear, T[2][0] = T[0][2] = v[5] * shear;
    }
    int d = dimension == 2 ? 2 : 3;
    // Gives only the normal component along the first row of R. result[0] alone is written, so one
    // element is enough here.
    if (normalOnly) {
        double sum = 0.0;
        for (int k = 0; k < d; ++k)
            for (int l = 0; l < d; ++l) sum += R[0][k] * R[0][l] * T[k][l];
        result[0] = sum;
        return;
    }
    // In two dimensions only the upper left 2 by 2 part of R takes part.
    double turned[3][3] = {};
    for (int i = 0; i < d; ++i)
        for (int j = 0; j < d; ++j)
            for (int k = 0; k < d; ++k)
                for (int l = 0; l < d; ++l) turned[i][j] += R[i][k] * T[k][l] * R[j][l];
    double back = isStress ? 1.0 : 2.0;
    if (dimension == 2) {
        result[0] = turned[0][0], result[1] = turned[1][1], result[2] = turned[0][1] * back;
    } else {
        result[0] = turned[0][0], result[1] = turned[1][1], result[2] = turned[2][2];
        result[3] = turned[0][1] * back, result[4] = turned[1][2] * back, result[5] = turned[2][0] * back;
    }
}
