// Per-node angle weights of elements, with the constant corner-neighbour tables
// of the solid families.
#include "analysis/elements/angle_weights.h"

#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "attributes/records/integration_scheme.h"
#include "analysis/drivers/analysis_control.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "geometry/vector_math.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "geometry/geometry_kernel.h"

#include <cmath>

// Gives element nodes a weight for averaging, measured from the shape of the element at the node.
// prepareAllElementsForSolution visits the meshes and the interface line elements,
// prepareElementAngleWeights builds a temporary library view of each, and
// computeElementNodeAngleWeights chooses the formula by type group. Planar elements use the corner
// angle, solids the volume or area spanned by unit edges, interfaces a constant. When
// recoveryMethod is 12, planar and solid weights are also divided by the distance to the nearest
// integration point, using a shape table that is shared between calls and keyed by
// constitutiveCache.
int16_t recoveryMethod = 0;

namespace {

// Weight of every interface node.
constexpr double interfaceNodeWeight = 0.001;

// Up to three nodes of the same element that span each node's corner; -1 ends a list.
const int8_t neighbours4[4][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
// Row k belongs to node k. The first two entries of a row must be valid, because a row ending in
// -1 is weighted by the area between exactly those two directions.
const int8_t neighbours6[6][3] = {{1, 2, 3}, {0, 2, 4}, {0, 1, 5}, {0, 4, 5}, {1, 3, 5}, {2, 3, 4}};
const int8_t neighbours8[8][3] = {{1, 3, 4}, {0, 2, 5}, {1, 3, 6}, {0, 2, 7},
                                  {0, 5, 7}, {1, 4, 6}, {2, 5, 7}, {3, 4, 6}};
// Rows 0, 2, 4 and 9 name three nodes and give a volume; the other six name two and give an area.
const int8_t neighbours10[10][3] = {{1, 5, 6}, {4, 9, -1}, {1, 3, 7}, {0, 9, -1}, {3, 5, 8},
                                    {2, 9, -1}, {2, 4, -1}, {0, 4, -1}, {0, 2, -1}, {6, 7, 8}};
const int8_t neighbours15[15][3] = {{1, 5, 6},  {4, 10, -1}, {1, 3, 7},  {0, 12, -1}, {3, 5, 8},
                                    {2, 14, -1}, {7, 8, -1},  {6, 8, -1}, {6, 7, -1},  {6, 10, 14},
                                    {1, 13, -1}, {7, 10, 12}, {3, 9, -1}, {8, 12, 14}, {5, 11, -1}};
const int8_t neighbours20[20][3] = {{1, 7, 8},   {5, 13, -1},  {1, 3, 9},   {7, 15, -1}, {3, 5, 10},
                                    {1, 17, -1}, {5, 7, 11},   {3, 19, -1}, {9, 11, -1}, {8, 10, -1},
                                    {9, 11, -1}, {8, 10, -1},  {8, 13, 19}, {1, 17, -1}, {9, 13, 15},
                                    {3, 19, -1}, {10, 15, 17}, {5, 13, -1}, {11, 17, 19}, {7, 15, -1}};

const int8_t (*neighbourTable(int16_t nodeCount))[3] {
    switch (nodeCount) {
    case 4: return neighbours4;
    case 6: return neighbours6;
    case 8: return neighbours8;
    case 10: return neighbours10;
    case 15: return neighbours15;
    case 20: return neighbours20;
    default: return nullptr;
    }
}

enum WeightGroup { groupPlanar, groupSolid, groupInterface, groupOther };

// An element type that is not listed falls into groupOther, for which no weights are written, so a
// new type must be added here to take part.
WeightGroup groupOf(int16_t type) {
    switch (type) {
    case elementPlaneStress: case elementPlaneStrain: case elementAxisymmetric: case elementPlate: case elementShell:
    case elementPlaneHeat: case elementAxisymmetricHeat: case elementPlaneSeepage: case elementAxisymmetricSeepage:
    case elementSeepageInterface: case elementSeepageLineInterface:
        return groupPlanar;
    case elementSolid: case elementVolumeHeat: case elementVolumeSeepage: case elementSeepage3dInterface:
    case elementSeepageSurfaceInterface:
        return groupSolid;
    case elementSurfaceInterface: case elementVolumeInterface: case elementLineInterface:
    case elementSurfaceInterface3d:
        return groupInterface;
    default: return groupOther;
    }
}

void unitDirection(const double from[3], const double to[3], double out[3]) {
    double length = 0.0;
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i) {
        out[i] = to[i] - from[i];
        length += out[i] * out[i];
    }
    length = std::sqrt(length);
    // Components beyond the model's coordinate count are zeroed, since the products below use all
    // three. Coinciding points give a zero vector instead of a division by zero.
    for (int i = 0; i < 3; ++i) out[i] = i < analysisSetup.CoordinateCount && length >= 1e-29 ? out[i] / length : 0.0;
}

double guardedArcCosine(double c) {
    // Round-off can push the product of two unit vectors just past 1 or -1, where acos would
    // return NaN.
    if (c >= 1.0) return 0.0;
    if (c <= -1.0) return piValue;
    return std::acos(c);
}

}  // namespace

// Half the length of the cross product, the area of the triangle between the two edges.
// Perpendicular unit edges give 0.5.
double computeEdgePairArea(const double u1[3], const double u2[3]) {
    double c[3] = {u1[1] * u2[2] - u1[2] * u2[1], u1[2] * u2[0] - u1[0] * u2[2], u1[0] * u2[1] - u1[1] * u2[0]};
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / 2.0;
}

// One sixth of the triple product, the volume of the tetrahedron on the three edges. Perpendicular
// unit edges give 1/6, and the absolute value makes the order of the edges irrelevant.
double computeEdgeTripleVolume(const double u1[3], const double u2[3], const double u3[3]) {
    double c[3] = {u2[1] * u3[2] - u2[2] * u3[1], u2[2] * u3[0] - u2[0] * u3[2], u2[0] * u3[1] - u2[1] * u3[0]};
    return std::fabs(u1[0] * c[0] + u1[1] * c[1] + u1[2] * c[2]) / 6.0;
}

void prepareAllElementsForSolution() {
    // No element has -1 as node count or type, so the first element that needs the shape table
    // refills it instead of using one left from earlier work.
    constitutiveCache.nodeCount = -1;
    constitutiveCache.elementType = -1;
    resetDegenerateElementReport();
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* mesh = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) prepareElementAngleWeights(mesh->elements[e]);
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) prepareElementAngleWeights(mesh->elements[e]);
    }
    // Of the line elements only interfaces take part in the averaging.
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int32_t e = 0; segment->lineElements && e < segment->lineElementCount; ++e)
                if (isInterfaceProperty(segment->lineElements[e], 1)) prepareElementAngleWeights(segment->lineElements[e]);
}

void prepareElementAngleWeights(Element* element) {
    // Elements skipped here keep the weights they already have, if any.
    if (!element || isElementDestroyed(element) || isUnassignedProperty(element, 1)) return;
    const PropertySet* set = getPropertySetOfObject(element);
    int32_t n = element->nodeCount;
    if (!set || n <= 0 || n > 27) return;
    // Has to be read before the reallocation sets the pointer. New memory is zeroed because the
    // computation may return without writing; existing weights are kept in that case.
    bool fresh = element->elementAngleWeights == nullptr;
    element->elementAngleWeights = static_cast<double*>(reallocateBlock(element->elementAngleWeights, n, sizeof(double)));
    if (fresh)
        for (int32_t k = 0; k < n; ++k) element->elementAngleWeights[k] = 0.0;
    // The view points at these local copies, so it is valid only during this call. The limit of 27
    // nodes above is the size of this array.
    LibraryNode nodes[27] = {};
    for (int32_t k = 0; k < n; ++k)
        for (int i = 0; i < 3; ++i) nodes[k].coordinates[i] = element->nodes[k]->coordinates[i];
    LibraryElement view = {};
    view.nodeCount = (int16_t)n;
    view.nodes = nodes;
    view.links = element;
    view.embedded = element->embedded;
    // The property sets of the view start as null, and the weight computation returns at once
    // while they are, so they must be resolved first.
    resolveLibraryElement(&view);
    computeElementNodeAngleWeights(&view, element->elementAngleWeights);
}

// Reads integrationPointTable as it stands, so the caller must have filled it for this node count
// and element type.
void computeNodeDistanceFactors(const LibraryElement* element, double* factors) {
    const IntegrationPointTable& table = integrationPointTable;
    int16_t points = table.rulePointCount;
    double positions[integrationRuleRoom][3];
    for (int16_t j = 0; j < points && j < integrationRuleRoom; ++j)
        for (int i = 0; i < 3; ++i) {
            positions[j][i] = 0.0;
            // The position of the integration point is the sum of the node coordinates weighted by
            // the shape function values, held in entry 0 of each node.
            for (int16_t c = 0; c < element->nodeCount; ++c)
                positions[j][i] += table.shapeRecords[j].entries[c][0] * element->nodes[c].coordinates[i];
        }
    for (int16_t k = 0; k < element->nodeCount; ++k) {
        double nearest = 1e29, farthest = -1e29;
        for (int16_t j = 0; j < points && j < integrationRuleRoom; ++j) {
            double sum = 0.0;
            for (int i = 0; i < analysisSetup.CoordinateCount; ++i) {
                double d = positions[j][i] - element->nodes[k].coordinates[i];
                sum += d * d;
            }
            double distance = std::sqrt(sum);
            nearest = std::fmin(nearest, distance);
            farthest = std::fmax(farthest, distance);
        }
        // A node on an integration point gets a large finite factor, not an infinite one.
        if (nearest < farthest * 1e-5) nearest = farthest * 1e-5;
        // If the farthest point is 2 away and a point lies on the node, the distance is raised to
        // 2e-5 and the factor is 50000. It is zero only if all points coincide with the node.
        factors[k] = nearest > 0.0 ? 1.0 / nearest : 0.0;
    }
}

void computeElementNodeAngleWeights(const LibraryElement* element, double* weights) {
    const PropertySet* stageSet = element->propertySet;
    // The stage's set is only checked for presence; the element type that picks the formula comes
    // from the object's own set.
    const PropertySet* set = element->objectPropertySet;
    if (!stageSet || !set) return;
    int16_t n = element->nodeCount;
    double factors[20];
    // A factor of 1 leaves the weight purely geometric for the other recovery methods and groups.
    for (int16_t k = 0; k < n && k < 20; ++k) factors[k] = 1.0;
    WeightGroup group = groupOf(set->elementType);
    if (recoveryMethod == 12 && (group == groupPlanar || group == groupSolid)) {
        // Consecutive elements with the same node count and type share one table, so it is filled
        // once for a run of them.
        if (constitutiveCache.nodeCount != n || constitutiveCache.elementType != set->elementType) {
            integrationPointTable.rulePointCount = element->integrationPointCount;
            fillIntegrationPointShapeTable(n, set->elementType, 1);
            // The keys follow the table only when it was refilled for this element, and
            // name the values-only fill, so that no stiffness call takes it for its own.
            constitutiveCache = ConstitutiveCache{1, n, set->elementType, element->embedded,
                                                  (uint8_t)(isThinPlateOrShellProperty(set) ? 1 : 0)};
        }
        computeNodeDistanceFactors(element, factors);
    }
    switch (group) {
    case groupPlanar:
        // The neighbours are the previous and next node in the list, wrapping at both ends, so the
        // nodes must run round the perimeter. A square corner gets pi / 2, a node in the middle of
        // a straight side gets pi.
        for (int16_t k = 0; k < n; ++k) {
            const double* x = element->nodes[k].coordinates;
            const double* previous = element->nodes[k == 0 ? n - 1 : k - 1].coordinates;
            const double* next = element->nodes[k == n - 1 ? 0 : k + 1].coordinates;
            double u[3], v[3];
            unitDirection(x, previous, u);
            unitDirection(x, next, v);
            weights[k] = guardedArcCosine(u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) * factors[k];
        }
        break;
    case groupSolid: {
        const int8_t (*table)[3] = neighbourTable(n);
        for (int16_t k = 0; k < n; ++k) {
            // Node counts without a table get a neutral weight.
            if (!table) {
                weights[k] = 0.0;
                continue;
            }
            double u[3][3];
            int16_t count = 0;
            for (int16_t j = 0; j < 3 && table[k][j] >= 0; ++j, ++count)
                unitDirection(element->nodes[k].coordinates, element->nodes[table[k][j]].coordinates, u[j]);
            // Only the first count directions are set, so with two neighbours the third must not
            // be read. The volume and the area are used as they are, without a common scale:
            // right-angled unit edges give 1/6 with three neighbours and 0.5 with two.
            double w = count == 3 ? computeEdgeTripleVolume(u[0], u[1], u[2]) : computeEdgePairArea(u[0], u[1]);
            weights[k] = w * factors[k];
        }
        break;
    }
    case groupInterface:
        for (int16_t k = 0; k < n; ++k) weights[k] = interfaceNodeWeight;
        break;
    case groupOther: break;
    }
}
