// Point Jacobians, their inverses by cofactors and their determinants. The routines
// return |det J| so that element orientation never changes the sign of an integral.
#include "analysis/elements/point_jacobians.h"

#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/surface_frames.h"
#include "attributes/records/element_pore_pressures.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"

#include <cmath>

namespace {

// Forms the Jacobian between natural and model coordinates at one point from a shape function
// record and the element's nodes, inverts it and returns the factor used for integration. The
// element type is first mapped to a block, which decides the size of J and how it is built; shells
// and surfaces in space complete a third row from a normal, so that a 3 x 3 inverse exists. The
// entry routines check the table index and pass on the stored record, while the natural-point
// routine fills a record first. The record must hold derivatives, not just values. A missing set
// or an unhandled type gives 0.
enum JacobianBlock { blockNone, block2, block3, blockShell, blockLineInterface, blockSeepageLineInterface, blockSeepageFace };

// Groups the element types by the way their Jacobian is formed. firstHalf is written on each call
// and is true just for the two types of blockSeepageFace, where the first nodeCount / 2 nodes
// describe the face. Types not listed get blockNone, which the callers turn into 0.
JacobianBlock blockOfType(int16_t type, bool* firstHalf) {
    *firstHalf = false;
    switch (type) {
    case elementPlaneStress: case elementPlaneStrain: case elementAxisymmetric: case elementPlate:
    case elementPlaneHeat: case elementAxisymmetricHeat: case elementPlaneSeepage: case elementAxisymmetricSeepage:
    case elementPlaneFluid:
        return block2;
    case elementSolid: case elementVolumeHeat: case elementVolumeSeepage: case elementVolumeFluid:
    case elementVolumeInterface: case elementSurfaceInterface3d:
        return block3;
    case elementSeepage3dInterface: case elementSeepageSurfaceInterface: *firstHalf = true; return blockSeepageFace;
    case elementShell: return blockShell;
    case elementSurfaceInterface: case elementLineInterface: return blockLineInterface;
    case elementSeepageInterface: case elementSeepageLineInterface: return blockSeepageLineInterface;
    default: return blockNone;
    }
}

// Entry 0 of a node's record is the function value, so the derivative along natural axis i sits at
// 1 + i. With size 2 the third row and column stay as the caller had them, so that only
// determinant2 and invert2 may follow.
void jacobianOverNodes(const LibraryElement* element, const ShapeFunctionRecord* record, int16_t size,
                       int16_t nodes, double J[3][3]) {
    for (int16_t i = 0; i < size; ++i)
        for (int16_t j = 0; j < size; ++j) {
            double sum = 0.0;
            for (int16_t k = 0; k < nodes; ++k) sum += record->entries[k][1 + i] * element->nodes[k].coordinates[j];
            J[i][j] = sum;
        }
}

double determinant2(const double J[3][3]) { return J[0][0] * J[1][1] - J[0][1] * J[1][0]; }

// Expansion along row 0. The sign follows the orientation of the three rows and so the node order,
// which is why the callers that need a measure take the absolute value.
double determinant3(const double J[3][3]) {
    return J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
           J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
}

// The inverse has no meaning for a zero determinant; it is then left zero.
void invert2(const double J[3][3], double det, double Jinv[3][3]) {
    // The signed determinant must come in here: with |det J| a mirrored element would get an
    // inverse of the wrong sign. For the rows (2, 0) and (0, -4) det is -8 and r is -0.125, which
    // puts 0.5 and -0.25 on the diagonal.
    double r = det != 0.0 ? 1.0 / det : 0.0;
    Jinv[0][0] = J[1][1] * r;
    Jinv[0][1] = -J[0][1] * r;
    Jinv[1][0] = -J[1][0] * r;
    Jinv[1][1] = J[0][0] * r;
}

// Transposed cofactors times 1 / det. Row i of Jinv belongs to model axis i and column j to
// natural axis j, so that Jinv times the natural derivatives is the model gradient. Just an exact
// zero is caught; a tiny determinant still gives very large entries.
void invert3(const double J[3][3], double det, double Jinv[3][3]) {
    double r = det != 0.0 ? 1.0 / det : 0.0;
    Jinv[0][0] = (J[1][1] * J[2][2] - J[1][2] * J[2][1]) * r;
    Jinv[0][1] = (J[0][2] * J[2][1] - J[0][1] * J[2][2]) * r;
    Jinv[0][2] = (J[0][1] * J[1][2] - J[0][2] * J[1][1]) * r;
    Jinv[1][0] = (J[1][2] * J[2][0] - J[1][0] * J[2][2]) * r;
    Jinv[1][1] = (J[0][0] * J[2][2] - J[0][2] * J[2][0]) * r;
    Jinv[1][2] = (J[0][2] * J[1][0] - J[0][0] * J[1][2]) * r;
    Jinv[2][0] = (J[1][0] * J[2][1] - J[1][1] * J[2][0]) * r;
    Jinv[2][1] = (J[0][1] * J[2][0] - J[0][0] * J[2][1]) * r;
    Jinv[2][2] = (J[0][0] * J[1][1] - J[0][1] * J[1][0]) * r;
}

double distance(const double a[3], const double b[3]) {
    double d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
    return std::sqrt(d0 * d0 + d1 * d1 + d2 * d2);
}

// Length of one face as the sum of straight distances between successive nodes of the first half.
// Six nodes add the distances 0-1 and 1-2, so a curved face is measured along its chords; with
// fewer than four nodes the loop does not run and the length is 0.
double faceLength(const LibraryElement* element) {
    double length = 0.0;
    for (int16_t k = 1; k < element->nodeCount / 2; ++k)
        length += distance(element->nodes[k - 1].coordinates, element->nodes[k].coordinates);
    return length;
}

// Rows 0 and 1 of J: the two surface tangents, the natural derivatives of the position.
void surfaceTangentRows(const LibraryElement* element, const ShapeFunctionRecord* record, double J[3][3],
                        int16_t nodes = -1) {
    // The default of -1 stands for all nodes; a face of an interface passes half the count
    // instead.
    if (nodes < 0) nodes = element->nodeCount;
    for (int16_t i = 0; i < 2; ++i)
        for (int16_t j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int16_t k = 0; k < nodes; ++k)
                sum += record->entries[k][1 + i] * element->nodes[k].coordinates[j];
            J[i][j] = sum;
        }
}

// Rows 0 and 1 the mid-surface tangents, row 2 the frame's normal times half the thickness.
void shellJacobian(const LibraryElement* element, const ShapeFunctionRecord* record, const double frame[3][3],
                   double halfThickness, double J[3][3]) {
    surfaceTangentRows(element, record, J);
    // The normal is column 2 of the frame, hence frame[j][2]. Half the thickness is the change of
    // position per unit of a third natural coordinate running from -1 to 1: a thickness of 0.2
    // scales the normal by 0.1, and the range of 2 restores 0.2.
    for (int16_t j = 0; j < 3; ++j) J[2][j] = frame[j][2] * halfThickness;
}

// A surface in space: rows 0 and 1 the tangents, row 2 the unit normal, so that the
// inverse turns the natural derivatives into the gradient along the surface; the
// determinant is the area factor.
double surfaceJacobian(const LibraryElement* element, const ShapeFunctionRecord* record, double J[3][3],
                       int16_t nodes = -1) {
    surfaceTangentRows(element, record, J, nodes);
    double n[3] = {J[0][1] * J[1][2] - J[0][2] * J[1][1], J[0][2] * J[1][0] - J[0][0] * J[1][2],
                   J[0][0] * J[1][1] - J[0][1] * J[1][0]};
    // The length of the cross product is the area per unit of s and t. Tangents (2, 0, 0) and (0,
    // 3, 0) give n = (0, 0, 6), so the factor is 6 and the unit normal (0, 0, 1).
    double area = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Parallel or vanishing tangents have no normal. Row 2 is then zero, and the returned 0 makes
    // invert3 clear the inverse instead of dividing by it.
    for (int16_t j = 0; j < 3; ++j) J[2][j] = area > 0.0 ? n[j] / area : 0.0;
    return area;
}

double shellThickness(const LibraryElement* element, const PropertySet* set) {
    double average;
    // The second thickness applies just when the set has dry values and the pore pressure routine
    // reports success; the average itself is not used. The order matters, as the pressure is not
    // computed for sets without dry values.
    int16_t index = set->dryValuesPresent && computeElementAveragePorePressure(element, &average) ? 1 : 0;
    return set->parameters.thickness[index];
}

}  // namespace

// The caller supplies the frame, so one frame can serve several points. The inverse is formed with
// the signed determinant and the sign is dropped just for the result. Without a set J and Jinv
// keep their old contents.
double computeShellPointJacobian(const LibraryElement* element, const ShapeFunctionRecord* record,
                                 const double frame[3][3], double J[3][3], double Jinv[3][3]) {
    const PropertySet* set = element->propertySet;
    if (!set) return 0.0;
    shellJacobian(element, record, frame, shellThickness(element, set) / 2.0, J);
    double det = determinant3(J);
    invert3(J, det, Jinv);
    return std::fabs(det);
}

bool isSurfaceHeatElement(const LibraryElement* element) {
    const PropertySet* set = element->propertySet;
    return set && set->elementType == elementPlaneHeat && analysisSettings.analysisDimension == 3;
}

double computePointJacobian(const LibraryElement* element, const ShapeFunctionRecord* record, double J[3][3],
                            double Jinv[3][3]) {
    const PropertySet* set = element->propertySet;
    if (!set) return 0.0;
    // This test has to come before the switch: blockOfType puts plane heat into block2, which
    // would measure a surface in space by its projection on the x-y plane.
    if (isSurfaceHeatElement(element)) {
        double area = surfaceJacobian(element, record, J);
        // The area factor can stand in for the determinant because row 2 is the unit vector along
        // the cross product of rows 0 and 1, which makes det J equal to that product's length.
        invert3(J, area, Jinv);
        return area;
    }
    bool firstHalf;
    switch (blockOfType(set->elementType, &firstHalf)) {
    case block2: {
        jacobianOverNodes(element, record, 2, firstHalf ? element->nodeCount / 2 : element->nodeCount, J);
        double det = determinant2(J);
        invert2(J, det, Jinv);
        return std::fabs(det);
    }
    case block3: {
        jacobianOverNodes(element, record, 3, element->nodeCount, J);
        double det = determinant3(J);
        invert3(J, det, Jinv);
        return std::fabs(det);
    }
    case blockShell: {
        double frame[3][3];
        // The frame comes from the same record as the tangents, so both belong to the same point.
        computeSurfaceFrameFromRecord(element, record, frame);
        return computeShellPointJacobian(element, record, frame, J, Jinv);
    }
    case blockLineInterface:
        // The whole face length times thickness and gap is returned, the same at each point:
        // length 2, thickness 1 and gap 0.1 give 0.2. J and Jinv are not written by the two line
        // blocks, so callers must not read them.
        return faceLength(element) * set->parameters.thickness[0] * set->parameters.gapWidth[0];
    case blockSeepageLineInterface: return faceLength(element);
    case blockSeepageFace: {
        // The face's area in space: measured in the x-y plane, a face standing upright
        // would have none, and its interface would pass no water.
        double area = surfaceJacobian(element, record, J, element->nodeCount / 2);
        invert3(J, area, Jinv);
        return area;
    }
    case blockNone: break;
    }
    return 0.0;
}

// Keeps the sign that computePointJacobian drops, so node order shows in it: a plane quadrilateral
// numbered counterclockwise in x-y gives a positive value, a clockwise one a negative value. The 0
// for shells and line interfaces means that no determinant is defined here, not that the element
// is degenerate.
double computeSignedJacobianDeterminant(const LibraryElement* element, const ShapeFunctionRecord* record) {
    const PropertySet* set = element->propertySet;
    if (!set) return 0.0;
    bool firstHalf;
    double J[3][3];
    switch (blockOfType(set->elementType, &firstHalf)) {
    case block2: case blockSeepageFace:
        jacobianOverNodes(element, record, 2, firstHalf ? element->nodeCount / 2 : element->nodeCount, J);
        return determinant2(J);
    case block3:
        jacobianOverNodes(element, record, 3, element->nodeCount, J);
        return determinant3(J);
    default: return 0.0;
    }
}

// An entry outside the table returns 0 before the record is addressed, and leaves J and Jinv
// unwritten.
double evaluateIntegrationPoint(const LibraryElement* element, int16_t entry, double J[3][3], double Jinv[3][3]) {
    if (entry < 0 || entry >= integrationTableEntries) return 0.0;
    return computePointJacobian(element, &integrationPointTable.shapeRecords[entry], J, Jinv);
}

double evaluateShellIntegrationPoint(const LibraryElement* element, int16_t entry, const double frame[3][3],
                                     double J[3][3], double Jinv[3][3]) {
    if (entry < 0 || entry >= integrationTableEntries) return 0.0;
    return computeShellPointJacobian(element, &integrationPointTable.shapeRecords[entry], frame, J, Jinv);
}

double evaluatePointJacobianAtNaturalPoint(const LibraryElement* element, const double natural[3],
                                           ShapeFunctionRecord* record, double Jinv[3][3]) {
    // The 0 asks for derivatives as well, which the Jacobian needs. The family follows
    // objectPropertySet while the block below follows propertySet, so both must be present and fit
    // the node count for the result to have a meaning.
    evaluateElementShapeFunctions(element, natural, 0, record);
    double J[3][3];
    return computePointJacobian(element, record, J, Jinv);
}

// Returns just the measure, so J stays local and no inverse is formed.
double computeEntryJacobianDeterminant(const LibraryElement* element, int16_t entry) {
    const PropertySet* set = element->propertySet;
    if (!set || entry < 0 || entry >= integrationTableEntries) return 0.0;
    const ShapeFunctionRecord* record = &integrationPointTable.shapeRecords[entry];
    int16_t type = set->elementType;
    double J[3][3];
    if (isSurfaceHeatElement(element)) return surfaceJacobian(element, record, J);
    switch (type) {
    case elementPlaneStress: case elementPlaneStrain: case elementAxisymmetric: case elementPlate:
    case elementPlaneHeat: case elementAxisymmetricHeat: case elementPlaneSeepage: case elementAxisymmetricSeepage:
        jacobianOverNodes(element, record, 2, element->nodeCount, J);
        return std::fabs(determinant2(J));
    case elementSolid: case elementVolumeHeat: case elementVolumeSeepage: case elementVolumeInterface:
    case elementSurfaceInterface3d: case elementSeepage3dInterface: case elementSeepageSurfaceInterface:
        jacobianOverNodes(element, record, 3, element->nodeCount, J);
        return std::fabs(determinant3(J));
    case elementShell: {
        double frame[3][3];
        // No frame comes from the caller here, so it is computed for the same table entry as the
        // record.
        computeSurfaceFrameAtPoint(element, frame, entry);
        shellJacobian(element, record, frame, set->parameters.thickness[0] / 2.0, J);
        return std::fabs(determinant3(J));
    }
    default: return 0.0;
    }
}
