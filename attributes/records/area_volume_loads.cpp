// Nodal, area and volume loads. Area loads use the surface rule (1 point for 3 and 4
// nodes, 3 for 6, 4 for 8), volume loads the solid rule (4, 6 or 8 points); the
// integration table is refilled only when the element's shape differs from the last.
#include "attributes/records/area_volume_loads.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/integration_points.h"
#include "analysis/drivers/seepage_slope.h"
#include "analysis/elements/shape_functions.h"
#include "attributes/records/load_condition_queries.h"
#include "attributes/records/load_value_laws.h"
#include "attributes/records/loads.h"
#include "attributes/records/nodal_loads.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/property_set_records.h"
#include "geometry/vector_math.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "results/unit_system.h"

#include <cmath>
#include <vector>

namespace {

// Turns nodal, area and volume loads into nodal forces. An element load first makes sure the
// shared integration table matches the element's shape, then at each point forms intensity,
// direction and measure and spreads the product over the nodes by their shape functions. Body
// forces take their unit weight from the element's set, which can depend on whether the point lies
// below the water level, and then add the weight of nodal masses. Those masses carry a mark on the
// node so that elements sharing it do not add them again.
int16_t areaPointCount(int32_t nodes) {
    switch (nodes) {
    case 3: case 4: return 1;
    case 6: return 3;
    case 8: return 4;
    default: return 0;
    }
}

// An unlisted node count gives 0, which makes fillShapeTable fail, so such an element receives no
// load.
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
    // Node count alone would not do as key: 4 nodes mean 1 point on a surface but 4 points in a
    // solid. The table is shared, so other code that refills it must also change the key, or a
    // stale table would be taken as current.
    if (shapeTableKey.shapeCode == element->shapeCode && shapeTableKey.nodeCount == element->nodeCount) return true;
    integrationPointTable.rulePointCount = points;
    fillIntegrationPointShapeTable(element->nodeCount, tableType, 0);
    shapeTableKey = LoadShapeTableKey{element->shapeCode, element->nodeCount};
    return true;
}

// Entry 0 of a node's row is its shape function value and the following entries are its
// derivatives in natural coordinates.
double pointCoordinate(const Element* element, const ShapeFunctionRecord& r, int axis) {
    double sum = 0.0;
    for (int32_t i = 0; i < element->nodeCount; ++i) sum += r.entries[i][0] * element->nodes[i]->coordinates[axis];
    return sum;
}

// The output must not be one of the inputs, since they are still read after out[0] is written.
void cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Pore pressures at or below this count as none.
constexpr double smallestPorePressure = 1e-5;
// Returned when no level surface covers a point. It is so far down that, with a positive fluid
// weight, the pressure is negative and the point counts as dry.
constexpr double noLevel = -1e29;

// The points of a level curve: its mesh nodes, else its end points.
std::vector<const double*> polylineOf(const Curve* curve) {
    // The list holds pointers into the nodes or points, not copies, so it is valid only as long as
    // they are.
    std::vector<const double*> points;
    for (int32_t i = 0; i < curve->nodeCount; ++i) points.push_back(curve->nodes[i]->coordinates);
    if (points.empty())
        for (const ModelPoint* p : curve->endPoints)
            if (p) points.push_back(p->coordinates);
    return points;
}

// The level of a surface element of a level surface above a point, when the point's
// horizontal coordinates (h1, h2) lie within the element's plan.
bool levelOfSurfaceElement(const Element* element, const double point[3], int h1, int h2, int v, double* level) {
    if (!element || element->nodeCount < 3 || element->nodeCount > 8) return false;
    int32_t n = element->nodeCount;
    bool triangle = n == 3 || n == 6;
    // The iteration starts at the element's middle: (1/3, 1/3) for a triangle, (0, 0) for a
    // quadrilateral.
    double xi[3] = {triangle ? 1.0 / 3 : 0.0, triangle ? 1.0 / 3 : 0.0, 0.0};
    ShapeFunctionRecord record;
    // Newton iteration for the natural coordinates whose plan position equals the point. On a
    // three-node triangle the mapping is linear, so the first step lands on the solution and the
    // second only confirms it.
    for (int iteration = 0; iteration < 30; ++iteration) {
        if (!evaluatePlaneShapeFunctionSet((int16_t)n, xi, 0, &record)) return false;
        double r[2] = {point[h1], point[h2]}, J[2][2] = {};
        for (int32_t k = 0; k < n; ++k) {
            const double* x = element->nodes[k]->coordinates;
            r[0] -= record.entries[k][0] * x[h1], r[1] -= record.entries[k][0] * x[h2];
            for (int j = 0; j < 2; ++j) J[0][j] += record.entries[k][1 + j] * x[h1], J[1][j] += record.entries[k][1 + j] * x[h2];
        }
        double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
        // A zero determinant means the element has no plan area here, as when it stands vertical,
        // so it gives no level.
        if (det == 0.0) return false;
        double d0 = (J[1][1] * r[0] - J[0][1] * r[1]) / det, d1 = (J[0][0] * r[1] - J[1][0] * r[0]) / det;
        xi[0] += d0, xi[1] += d1;
        if (std::fabs(d0) + std::fabs(d1) < 1e-13) break;
    }
    // The small margin keeps a point on an edge shared by two elements from being missed by both
    // through rounding.
    const double slack = 1e-5;
    bool inside = triangle ? xi[0] >= -slack && xi[1] >= -slack && 1 - xi[0] - xi[1] >= -slack
                           : std::fabs(xi[0]) <= 1 + slack && std::fabs(xi[1]) <= 1 + slack;
    if (!inside) return false;
    // The record still belongs to the position before the last correction, so it is evaluated
    // again before the level is interpolated.
    evaluatePlaneShapeFunctionSet((int16_t)n, xi, 1, &record);
    *level = 0.0;
    for (int32_t k = 0; k < n; ++k) *level += record.entries[k][0] * element->nodes[k]->coordinates[v];
    return true;
}

// A code outside 0 to 2 leaves the zero vector.
void unitAxis(int16_t direction, double out[3]) {
    out[0] = out[1] = out[2] = 0.0;
    if (direction >= 0 && direction < 3) out[direction] = 1.0;
}

// The mass of a node's motion set along a load direction: the mass the mass matrix
// puts on the translation along that axis (a plate's one translation is Z, DOF 0).
// A directional mass weighs only with its own component along the load; -1 when the
// node has no mass or the direction is no translation of the model.
double nodalMassAlong(const Node* node, int16_t direction) {
    const DynamicMotionSet* set = node->dynamicMotionSet;
    if (!set || (set->motionType != motionNodalMass && set->motionType != motionDirectionalMass)) return -1.0;
    bool plate = analysisSettings.activeAnalysisKind == elementPlate;
    // Bounds the direction before it is used as an index: in two dimensions direction 2 gives -1.
    // A mass of 0 is a valid result, so callers test the sign.
    if (plate ? direction != loadDirectionZ : direction < 0 || direction >= analysisSettings.analysisDimension) return -1.0;
    if (set->motionType == motionNodalMass) return set->values[0];
    return set->values[plate ? 0 : direction];
}

// The weight of mass m in the model's force unit: m g, g = 1 with the units switch off.
void addMassWeight(const LoadSet* set, Node* node, double m) {
    // The load value is a multiple of gravity: mass 2, unit factor 9.81, value -1 and load factor
    // 0.5 give -9.81.
    double f = m * getUnitSystemFactor(currentUnitSystem) * set->values[0] * currentLoadFactor;
    bool plate = analysisSettings.activeAnalysisKind == elementPlate;
    // The direction indexes the slots directly, so nodalMassAlong must have accepted it first.
    node->loadSlots[plate ? 0 : set->direction] += f;
}

}  // namespace

// Neither reads nor sets the node's mark, so two calls add the weight twice.
void applyNodalMassBodyForce(LoadSet* set, Node* node) {
    if (!nodalMassPresent || !node) return;
    double m = nodalMassAlong(node, set->direction);
    if (m >= 0.0) addMassWeight(set, node, m);
}

void applyElementMassBodyForce(LoadSet* set, Element* element) {
    if (!nodalMassPresent || !element) return;
    for (int32_t i = 0; i < element->nodeCount; ++i) {
        Node* node = element->nodes[i];
        // Where four elements meet at a node, the first one adds the weight and the other three
        // skip it. The mark is not cleared here; while it stands, later load sets skip the node as
        // well.
        if (!node || node->massForceDone) continue;
        double m = nodalMassAlong(node, set->direction);
        if (m < 0.0) continue;
        // Set only once a mass has been found, so a direction in which the node has none does not
        // use up the mark.
        node->massForceDone = 1;
        addMassWeight(set, node, m);
    }
}

void applyNodalLoad(LoadSet* set, Node* node) {
    if (isLoadConditionZero(set)) return;
    double direction[3] = {0, 0, 0};
    getLoadDirectionAtPoint(set, nullptr, node, direction);
    // In an axisymmetric model the value is multiplied by the circumference: 5 at radius 2 becomes
    // 5 * 2 * 2 pi, about 62.8, and a node on the axis gets 0.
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

double computeWaterLevelHeight(const double point[3]) {
    return computeLevelHeight(waterLevel, point);
}

// The result is the level's height above the point, negative when the point is higher: a constant
// level of 10 gives 6 at height 4. Without a defined level it is 0.
double computeLevelHeight(const WaterLevel& w, const double point[3]) {
    if (!w.defined) return 0.0;
    // An unusable gravity direction falls back to axis 1 as the vertical.
    int v = analysisSettings.gravityDirection >= 0 && analysisSettings.gravityDirection < 3 ? analysisSettings.gravityDirection : 1;
    if (w.kind == waterLevelConstant) return w.level - point[v];
    if (analysisSettings.activeAnalysisKind == elementSolid) {
        // The two axes other than the vertical: 1 and 2 for v = 0, 0 and 2 for v = 1, 0 and 1 for
        // v = 2.
        int h1 = v == 0 ? 1 : 0, h2 = v == 2 ? 1 : 2;
        // The first element whose plan covers the point decides; where surfaces overlap, their
        // order counts, not their height.
        for (int16_t s = 0; s < w.surfaceCount; ++s) {
            const SurfaceMesh* mesh = w.surfaces ? w.surfaces[s] : nullptr;
            for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) {
                double level;
                if (levelOfSurfaceElement(mesh->elements[e], point, h1, h2, v, &level)) return level - point[v];
            }
        }
        return noLevel;
    }
    // Two dimensions: the level lines as polylines through their points.
    int h = 1 - v < 0 ? 0 : 1 - v;
    // Remembers the vertex horizontally nearest to the point, for use when no segment of any line
    // spans it.
    double best = 1e29, fallback = 0.0;
    bool found = false;
    for (int16_t c = 0; c < w.curveCount; ++c)
        for (const Curve* curve = w.curves ? w.curves[c] : nullptr; curve; curve = curve->next) {
            std::vector<const double*> points = polylineOf(curve);
            for (size_t k = 0; k < points.size(); ++k) {
                const double* a = points[k];
                if (k + 1 < points.size()) {
                    const double* b = points[k + 1];
                    double lo = std::fmin(a[h], b[h]), hi = std::fmax(a[h], b[h]);
                    // The first spanning segment wins. From (0, 10) to (20, 14) with Y vertical, a
                    // point at (5, 3) has t = 0.25, so the level is 11 and the result 8.
                    if (point[h] >= lo && point[h] <= hi) {
                        // A nearly vertical segment takes its middle height, which avoids dividing
                        // by almost zero.
                        double t = std::fabs(b[h] - a[h]) < 1e-6 ? 0.5 : (point[h] - a[h]) / (b[h] - a[h]);
                        return (1 - t) * a[v] + t * b[v] - point[v];
                    }
                }
                if (std::fabs(a[h] - point[h]) < best) best = std::fabs(a[h] - point[h]), fallback = a[v], found = true;
            }
        }
    // Beyond the ends of the lines the nearest vertex's level is held constant; with no points at
    // all the height is 0.
    return found ? fallback - point[v] : 0.0;
}

// Without a set the weight is 1, so a volume body force then acts with the load value alone.
double computeUnitWeightAtPoint(const Element* element, int16_t point, const PropertySet* set) {
    if (!set) return 1.0;
    double g = set->parameters.unitWeight[0];
    if (!waterLevel.defined || !element) return g;
    // The point's pore pressure from the water level above it.
    double x[3] = {0, 0, 0};
    // Reads the shared table, so it must already be filled for this element's shape.
    const ShapeFunctionRecord& r = integrationPointTable.shapeRecords[point];
    for (int32_t i = 0; i < element->nodeCount; ++i)
        for (int k = 0; k < 3; ++k) x[k] += r.entries[i][0] * element->nodes[i]->coordinates[k];
    double pressure = unitWeightOfFluid * computeWaterLevelHeight(x);
    if (pressure <= smallestPorePressure) return g;
    // Below the water level the second unit weight applies, but only when the set has it;
    // otherwise the first serves on both sides.
    return set->dryValuesPresent ? set->parameters.unitWeight[1] : g;
}

void distributeElementAreaLoad(LoadSet* set, Element* element) {
    if (!element || isElementDestroyed(element) || isLoadConditionZero(set)) return;
    if (!fillShapeTable(element, areaPointCount(element->nodeCount), 4)) return;
    int16_t kind = set->loadKind;
    bool bodyForce = kind == loadBodyForce || kind == loadCentrifugal;
    const PropertySet* property = getPropertySetInCurrentStage(element);
    // A body force needs the set for its unit weight; other area loads go on without one.
    if (bodyForce && !property) return;
    bool axisymmetric = analysisSettings.activeAnalysisKind == elementAxisymmetric;
    // One factor for the whole element, worked out before the loop over the points.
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
        // Derivatives of position along the two natural directions, both tangent to the surface at
        // the point.
        double t1[3] = {0, 0, 0}, t2[3] = {0, 0, 0}, normal[3];
        for (int32_t i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k) {
                t1[k] += r.entries[i][1] * element->nodes[i]->coordinates[k];
                t2[k] += r.entries[i][2] * element->nodes[i]->coordinates[k];
            }
        cross(t1, t2, normal);
        // The length of the cross product is the surface area per unit of natural area: a flat 2
        // by 6 rectangle has tangents of length 1 and 3, giving 3. The vector itself becomes the
        // unit normal.
        double area = normalizeVector(normal);
        double w = table.weights[p] * area;
        double radius = point[0];
        double direction[3];
        if (!bodyForce) {
            int16_t code = set->direction;
            if (code == loadNormalToCurve || code == loadTangentToCurve || code == loadNormalToSurface) {
                direction[0] = normal[0], direction[1] = normal[1], direction[2] = normal[2];
            } else if (code >= loadSurfaceTangentX && code <= loadSurfaceTangentZ) {
                // The cross product is perpendicular to the normal, so the direction lies in the
                // surface, at right angles to the chosen axis.
                double axis[3];
                unitAxis((int16_t)(code - loadSurfaceTangentX), axis);
                computeUnitCrossProduct(axis, normal, direction);
            } else {
                unitAxis(code, direction);
            }
            // The shape functions sum to 1 at a point, so the nodes together receive exactly this
            // amount. In an axisymmetric model the point stands for a ring of length 2 pi r.
            double scale = q * w * (axisymmetric ? twoPi * radius : 1.0);
            for (int32_t i = 0; i < n; ++i) addLoadToNode(set, element->nodes[i], r.entries[i][0] * scale, direction);
            continue;
        }
        unitAxis(set->direction, direction);
        int16_t type = property->elementType;
        // Rests on the order of the type codes: types up to the axisymmetric one take the water
        // level into account, later ones use the first unit weight directly.
        double g = type <= elementAxisymmetric ? computeUnitWeightAtPoint(element, p, property)
                                               : property->parameters.unitWeight[0];
        // These types carry their thickness in the set; for the others the area counts with
        // thickness 1.
        double t = type == elementPlaneStress || isPlateOrShellType(type) ? property->parameters.thickness[0] : 1.0;
        double scale;
        if (!axisymmetric) scale = g * q * t * w;
        else if (kind == loadBodyForce) scale = g * q * w * twoPi * radius;
        else scale = q * q * g * w * twoPi * radius * radius;
        for (int32_t i = 0; i < n; ++i) addLoadToNode(set, element->nodes[i], r.entries[i][0] * scale, direction);
    }
    // Outside the point loop, because nodal masses belong to the element's nodes and not to its
    // integration points.
    if (bodyForce) applyElementMassBodyForce(set, element);
}

void distributeElementVolumeLoad(LoadSet* set, Element* element) {
    if (!element || isElementDestroyed(element) || isLoadConditionZero(set)) return;
    if (!fillShapeTable(element, volumePointCount(element->nodeCount), 5)) return;
    // Of the load kinds, only the body force acts on volumes; others leave without adding
    // anything.
    if (set->loadKind != loadBodyForce) return;
    const PropertySet* property = getPropertySetInCurrentStage(element);
    const IntegrationPointTable& table = integrationPointTable;
    int32_t n = element->nodeCount;
    double direction[3];
    unitAxis(set->direction, direction);
    for (int16_t p = 0; p < table.rulePointCount; ++p) {
        const ShapeFunctionRecord& r = table.shapeRecords[p];
        // Row a holds the derivatives of the three coordinates along natural direction a.
        double J[3][3] = {};
        for (int32_t i = 0; i < n; ++i)
            for (int a = 0; a < 3; ++a)
                for (int k = 0; k < 3; ++k) J[a][k] += r.entries[i][1 + a] * element->nodes[i]->coordinates[k];
        double det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
                     J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
        // The determinant turns natural volume into real volume: a unit cube mapped from -1 to 1
        // has 0.5 on the diagonal and 0.125 as determinant, so eight points of weight 1 add up to
        // 1. The absolute value keeps the load's sign when the node order makes the determinant
        // negative.
        double scale = computeUnitWeightAtPoint(element, p, property) * set->values[0] * std::fabs(det) * table.weights[p];
        for (int32_t i = 0; i < n; ++i) addLoadToNode(set, element->nodes[i], r.entries[i][0] * scale, direction);
    }
    applyElementMassBodyForce(set, element);
}
