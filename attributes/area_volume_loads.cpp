// Nodal, area and volume loads. Area loads use the surface rule (1 point for 3 and 4
// nodes, 3 for 6, 4 for 8), volume loads the solid rule (4, 6 or 8 points); the
// integration table is refilled only when the element's shape differs from the last.
#include "attributes/area_volume_loads.h"

#include "analysis/analysis_control.h"
#include "analysis/destroyed_elements.h"
#include "analysis/integration_points.h"
#include "attributes/load_condition_queries.h"
#include "attributes/load_value_laws.h"
#include "attributes/loads.h"
#include "attributes/nodal_loads.h"
#include "attributes/property_set_records.h"
#include "geometry/vector_math.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"

#include <cmath>

namespace {

// Turns loads into forces on nodes. The mesh functions pass each element to its area or volume
// function, which fetches the shape table, integrates the load point by point and hands each node
// its share through addLoadToNode. The elements share integrationPointTable, and shapeTableKey
// records which shape it was last filled for, so a run of equal elements fills it once. Elements
// that are destroyed, loads that are zero and shapes without a rule add nothing.
int16_t areaPointCount(int32_t nodes) {
    switch (nodes) {
    case 3: case 4: return 1;
    case 6: return 3;
    case 8: return 4;
    default: return 0;
    }
}

// A result of 0 marks a node count without a rule; fillShapeTable then refuses and the element
// gets no load.
int16_t volumePointCount(int32_t nodes) {
    switch (nodes) {
    case 4: case 10: return 4;
    case 6: case 15: return 6;
    case 8: case 20: return 8;
    default: return 0;
    }
}

// Refills the table for the element's shape unless it already holds it.
bool fillShapeTable(const Element* element, int16_t points, int16_t tableType) {
    if (points <= 0) return false;
    // The table holds values per shape, not per element: node coordinates enter only later, so
    // shape code and node count are enough to tell whether it fits.
    if (shapeTableKey.shapeCode == element->shapeCode && shapeTableKey.nodeCount == element->nodeCount) return true;
    // The fill call is not given the point count, so the count has to be in the table beforehand.
    integrationPointTable.rulePointCount = points;
    fillIntegrationPointShapeTable(element->nodeCount, tableType, 0);
    shapeTableKey = LoadShapeTableKey{element->shapeCode, element->nodeCount};
    return true;
}

// Column 0 of the entries holds the shape function values, which weight the node coordinates. With
// values of 1/3 at three nodes, x of 0, 3 and 6 gives 3.
double pointCoordinate(const Element* element, const ShapeFunctionRecord& r, int axis) {
    double sum = 0.0;
    for (int32_t i = 0; i < element->nodeCount; ++i) sum += r.entries[i][0] * element->nodes[i]->coordinates[axis];
    return sum;
}

// The result must not share storage with a or b, since out is written while both are still being
// read.
void cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Codes 0 to 2 give the x, y and z axes; another code leaves the zero vector.
void unitAxis(int16_t direction, double out[3]) {
    out[0] = out[1] = out[2] = 0.0;
    if (direction >= 0 && direction < 3) out[direction] = 1.0;
}

}  // namespace

void applyNodalLoad(LoadSet* set, Node* node) {
    if (isLoadConditionZero(set)) return;
    double direction[3] = {0, 0, 0};
    getLoadDirectionAtPoint(set, nullptr, node, direction);
    // In an axisymmetric model a value of 10 at radius 2 becomes 10 * 2 * 2 pi, about 125.7. On
    // the axis the radius, and with it the force, is 0.
    double magnitude = set->values[0];
    // A nodal force of an axisymmetric model is given per radian of the ring.
    if (analysisSettings.activeAnalysisKind == elementAxisymmetric) magnitude *= node->coordinates[0] * twoPi;
    addLoadToNode(set, node, magnitude, direction);
}

void distributeSurfaceLoad(LoadSet* set, SurfaceMesh* mesh) {
    for (int32_t e = 0; mesh && e < mesh->elementCount; ++e)
        if (mesh->elements[e]) distributeElementAreaLoad(set, mesh->elements[e]);
}

void distributeVolumeLoad(LoadSet* set, VolumeMesh* mesh) {
    for (int32_t e = 0; mesh && e < mesh->elementCount; ++e)
        if (mesh->elements[e]) distributeElementVolumeLoad(set, mesh->elements[e]);
}

// A null set gives 1, so in distributeElementVolumeLoad the load value then acts directly as force
// per volume.
double computeUnitWeightAtPoint(const Element*, int16_t, const PropertySet* set) {
    // Without a water level every point takes the set's own unit weight.
    return set ? set->parameters.unitWeight[0] : 1.0;
}

void distributeElementAreaLoad(LoadSet* set, Element* element) {
    if (!element || isElementDestroyed(element) || isLoadConditionZero(set)) return;
    if (!fillShapeTable(element, areaPointCount(element->nodeCount), 4)) return;
    int16_t kind = set->loadKind;
    // These two kinds take unit weight and thickness from the property set, so without one the
    // element is passed over. The other kinds need no property set.
    bool bodyForce = kind == loadBodyForce || kind == loadCentrifugal;
    const PropertySet* property = getPropertySetInCurrentStage(element);
    if (bodyForce && !property) return;
    bool axisymmetric = analysisSettings.activeAnalysisKind == elementAxisymmetric;
    double pf = isProjectedLoad(set) ? computeFaceProjectionFactor(element, set->direction) : 1.0;
    const IntegrationPointTable& table = integrationPointTable;
    int32_t n = element->nodeCount;
    for (int16_t p = 0; p < table.rulePointCount; ++p) {
        const ShapeFunctionRecord& r = table.shapeRecords[p];
        double point[3] = {pointCoordinate(element, r, 0), pointCoordinate(element, r, 1), pointCoordinate(element, r, 2)};
        double q;
        if (kind == loadBilinear) q = evaluateBilinearLoad(set, point) * pf;
        else if (kind >= loadHydrostaticX && kind <= loadHydrostaticZ)
            q = evaluateHydrostaticLoad(set, point[kind - loadHydrostaticX]) * pf;
        else q = set->values[0] * pf;
        // t1 and t2 are the tangents along the two natural coordinates of the face. The length of
        // their cross product is the area scale and its direction the normal: (2,0,0) and (0,3,0)
        // give area 6 and normal (0,0,1). Reversing the node order turns the normal round, and a
        // load along it changes sign.
        double t1[3] = {0, 0, 0}, t2[3] = {0, 0, 0}, normal[3];
        for (int32_t i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k) {
                t1[k] += r.entries[i][1] * element->nodes[i]->coordinates[k];
                t2[k] += r.entries[i][2] * element->nodes[i]->coordinates[k];
            }
        cross(t1, t2, normal);
        double area = normalizeVector(normal);
        double w = table.weights[p] * area;
        double radius = point[0];
        double direction[3];
        if (!bodyForce) {
            int16_t code = set->direction;
            if (code == loadNormalToCurve || code == loadTangentToCurve || code == loadNormalToSurface) {
                direction[0] = normal[0], direction[1] = normal[1], direction[2] = normal[2];
            } else if (code >= loadSurfaceTangentX && code <= loadSurfaceTangentZ) {
                double axis[3];
                // The cross product of axis and normal lies in the face, at right angles to the
                // axis: for the x axis and normal (0,0,1) it is (0,-1,0).
                unitAxis((int16_t)(code - loadSurfaceTangentX), axis);
                computeUnitCrossProduct(axis, normal, direction);
            } else {
                unitAxis(code, direction);
            }
            // In an axisymmetric model the point stands for a whole ring, hence its circumference
            // as a factor.
            double scale = q * w * (axisymmetric ? twoPi * radius : 1.0);
            for (int32_t i = 0; i < n; ++i) addLoadToNode(set, element->nodes[i], r.entries[i][0] * scale, direction);
            continue;
        }
        unitAxis(set->direction, direction);
        int16_t type = property->elementType;
        double g = type <= elementAxisymmetric ? computeUnitWeightAtPoint(element, p, property)
                                               : property->parameters.unitWeight[0];
        // Thickness counts for plane stress, plates and shells; other types are taken with a
        // thickness of 1.
        double t = type == elementPlaneStress || isPlateOrShellType(type) ? property->parameters.thickness[0] : 1.0;
        // In the ring formulas the thickness is left out. The centrifugal one has the radius
        // twice, once for the circumference and once because the force grows with the distance
        // from the axis. Its q is squared, so doubling the load value gives four times the force.
        double scale;
        if (!axisymmetric) scale = g * q * t * w;
        else if (kind == loadBodyForce) scale = g * q * w * twoPi * radius;
        else scale = q * q * g * w * twoPi * radius * radius;
        for (int32_t i = 0; i < n; ++i) addLoadToNode(set, element->nodes[i], r.entries[i][0] * scale, direction);
    }
}

void distributeElementVolumeLoad(LoadSet* set, Element* element) {
    if (!element || isElementDestroyed(element) || isLoadConditionZero(set)) return;
    if (!fillShapeTable(element, volumePointCount(element->nodeCount), 5)) return;
    if (set->loadKind != loadBodyForce) return;
    const PropertySet* property = getPropertySetInCurrentStage(element);
    const IntegrationPointTable& table = integrationPointTable;
    int32_t n = element->nodeCount;
    double direction[3];
    unitAxis(set->direction, direction);
    for (int16_t p = 0; p < table.rulePointCount; ++p) {
        const ShapeFunctionRecord& r = table.shapeRecords[p];
        // Row a holds the derivatives of x, y and z along natural coordinate a, so the determinant
        // is the volume scale at this point.
        double J[3][3] = {};
        for (int32_t i = 0; i < n; ++i)
            for (int a = 0; a < 3; ++a)
                for (int k = 0; k < 3; ++k) J[a][k] += r.entries[i][1 + a] * element->nodes[i]->coordinates[k];
        double det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
                     J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
        // The absolute value keeps the load's sign independent of the order in which the element's
        // nodes are numbered.
        double scale = computeUnitWeightAtPoint(element, p, property) * set->values[0] * std::fabs(det) * table.weights[p];
        for (int32_t i = 0; i < n; ++i) addLoadToNode(set, element->nodes[i], r.entries[i][0] * scale, direction);
    }
}
