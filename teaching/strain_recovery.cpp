// The values of the strain recovery view: strains at natural points from the nodal
// displacements, the five recovery methods (pointwise, conjugate, conjugate with
// smoothing, nodal, nodal with smoothing) into the grid samples, the range, the
// height factor, the symmetric contour levels and the caption.
#include "teaching/strain_recovery.h"

#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/elements/integration_points.h"
#include "analysis/recovery/nodal_extrapolation.h"
#include "attributes/records/integration_scheme.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "platform/reporting.h"
#include "model/model_tables.h"
#include "teaching/shape_function_view.h"
#include "teaching/table_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

StrainRecoveryState strainRecovery = {};

namespace {

StrainRecoveryState& R = strainRecovery;

const PropertySet* setOfAnyStage(const Element* element) {
    return element->propertySet ? element->propertySet : getFirstStagePropertySet(element);
}

// Property types whose values are never averaged: line, spring, interface and special elements.
bool isSmoothedType(int16_t type) {
    return !((type >= 6 && type <= 9) || (type >= 16 && type <= 20) || (type >= 22 && type <= 29) ||
             (type >= 34 && type <= 37));
}

void smoothByPropertySet() {
    std::map<const PropertySet*, std::map<const Node*, std::pair<double, int>>> sums;
    for (size_t e = 0; e < R.elements.size(); ++e) {
        const Element* element = R.elements[e];
        const PropertySet* set = getPropertySetInCurrentStage(element);
        if (!set || !isSmoothedType(set->elementType)) continue;
        for (int32_t i = 0; i < element->nodeCount; ++i) {
            auto& entry = sums[set][element->nodes[i]];
            entry.first += R.nodalValues[e][i];
            entry.second += 1;
        }
    }
    for (size_t e = 0; e < R.elements.size(); ++e) {
        const Element* element = R.elements[e];
        const PropertySet* set = getPropertySetInCurrentStage(element);
        for (int32_t i = 0; i < element->nodeCount; ++i) {
            if (!set) {
                R.nodalValues[e][i] = 0.0;
                continue;
            }
            if (!isSmoothedType(set->elementType)) continue;
            const auto& entry = sums[set][element->nodes[i]];
            R.nodalValues[e][i] = entry.first / entry.second;
        }
    }
}

void interpolateNodalRecoveryValues(size_t g, int16_t slot) {
    const ElementSurfaceGrid* grid = R.grids[g];
    const Element* element = grid->element;
    for (size_t k = 0; k < grid->points.size(); ++k) {
        double value = 0.0;
        for (int32_t i = 0; i < element->nodeCount; ++i)
            value += planeShapeComponent(element->nodeCount, i, 0, grid->points[k].natural[0], grid->points[k].natural[1]) *
                     R.nodalValues[g][i];
        R.slots[slot][g][k] = value;
    }
}

double strainAt(const Element* element, double s, double t) {
    double value = 0.0;
    return evaluateStrainAtNaturalPoint(element, s, t, R.component, &value) ? value : 0.0;
}

// The element's nodal values from its integration points through its extrapolation weights;
// false for an element without a property set.
bool conjugateNodalValues(size_t e) {
    const Element* element = R.elements[e];
    const PropertySet* set = setOfAnyStage(element);
    std::fill(R.nodalValues[e].begin(), R.nodalValues[e].end(), 0.0);
    if (!set) return false;
    int16_t nodes = element->nodeCount;
    integrationPointTable.rulePointCount = getIntegrationPointCount(set, nodes);
    fillIntegrationPointShapeTable(nodes, set->elementType, fillRulePoints);
    int16_t points = std::min<int16_t>(integrationPointTable.rulePointCount, extrapolationPointColumns);
    double rows[extrapolationPointColumns][pointValueStride] = {};
    for (int16_t p = 0; p < points; ++p)
        rows[p][0] = strainAt(element, integrationPointTable.naturalCoordinates[p][0],
                              integrationPointTable.naturalCoordinates[p][1]);
    buildExtrapolationWeightsForSet(set, nodes);
    double out[extrapolationNodeRows] = {};
    extrapolatePointValuesToNodes(nodes, 0, &rows[0][0], out);
    for (int16_t i = 0; i < nodes && i < extrapolationNodeRows; ++i) R.nodalValues[e][i] = out[i];
    return true;
}

}  // namespace

bool evaluateStrainAtNaturalPoint(const Element* element, double s, double t, int16_t component, double* value) {
    const int32_t n = element->nodeCount;
    double shapes[8], gradientsX[8], gradientsY[8];
    if (!planeShapeGradients(element, s, t, shapes, gradientsX, gradientsY)) return false;
    double strain[3] = {0.0, 0.0, 0.0}, u[2] = {0.0, 0.0};
    for (int32_t i = 0; i < n; ++i) {
        const double gx = gradientsX[i], gy = gradientsY[i];
        int32_t k = element->nodes[i]->index;
        double ux = k >= 0 && k < (int32_t)R.displacementX.size() ? R.displacementX[k] : 0.0;
        double uy = k >= 0 && k < (int32_t)R.displacementY.size() ? R.displacementY[k] : 0.0;
        strain[0] += gx * ux;
        strain[1] += gy * uy;
        strain[2] += gy * ux + gx * uy;
        u[0] += shapes[i] * ux;
        u[1] += shapes[i] * uy;
    }
    switch (component) {
    case recoveryStrainX: *value = strain[0]; return true;
    case recoveryStrainY: *value = strain[1]; return true;
    case recoveryShearXY: *value = strain[2]; return true;
    case recoveryEnergyDensity: {
        SetElasticMatrices matrices;
        const PropertySet* set = setOfAnyStage(element);
        if (!set || !buildSetElasticMatrices(set, &matrices)) return false;
        double energy = 0.0;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) energy += strain[a] * matrices.valueSet[0][a][b] * strain[b];
        *value = 0.5 * energy;
        return true;
    }
    default: *value = std::hypot(u[0], u[1]); return true;   // no strain quantity: the displacement's length
    }
}

void freeRecoveryGrids() {
    for (ElementSurfaceGrid* grid : R.grids) freeElementGrid(grid);
    R.grids.clear();
    R.elements.clear();
    R.nodalValues.clear();
    for (auto& slot : R.slots) slot.clear();
}

void listRecoveryElements(const std::vector<const Element*>& elements) {
    freeRecoveryGrids();
    for (const Element* element : elements) {
        if (element->nodeCount != 3 && element->nodeCount != 4 && element->nodeCount != 6 && element->nodeCount != 8)
            continue;
        R.elements.push_back(element);
        R.grids.push_back(createElementGrid(element, R.lineCount));
        R.nodalValues.emplace_back(element->nodeCount, 0.0);
    }
    for (auto& slot : R.slots) {
        slot.clear();
        for (ElementSurfaceGrid* grid : R.grids) slot.emplace_back(grid->points.size(), 0.0);
    }
}

void computeRecoveryValues(int16_t method, int16_t slot) {
    if (method < methodPointwise || method > methodNodalSmoothed) return;
    if (method == methodPointwise) {
        for (size_t g = 0; g < R.grids.size(); ++g)
            for (size_t k = 0; k < R.grids[g]->points.size(); ++k)
                R.slots[slot][g][k] =
                    strainAt(R.grids[g]->element, R.grids[g]->points[k].natural[0], R.grids[g]->points[k].natural[1]);
        return;
    }
    if (method == methodNodal || method == methodNodalSmoothed) {
        for (size_t e = 0; e < R.elements.size(); ++e)
            for (int32_t i = 0; i < R.elements[e]->nodeCount; ++i) {
                double s, t;
                elementNodeNaturalPoint(R.elements[e]->nodeCount, i, &s, &t);
                R.nodalValues[e][i] = strainAt(R.elements[e], s, t);
            }
    } else {
        // An element without a property set is skipped with a notice and keeps no old values.
        int32_t skipped = 0;
        for (size_t e = 0; e < R.elements.size(); ++e)
            if (!conjugateNodalValues(e)) ++skipped;
        if (skipped > 0) reportNotice("Elements without property sets are left out of the conjugate recovery.");
    }
    if (method == methodNodalSmoothed || method == methodConjugateSmoothed) smoothByPropertySet();
    for (size_t g = 0; g < R.grids.size(); ++g) interpolateNodalRecoveryValues(g, slot);
}

void computeDisplayedRecoveryValues() {
    if (R.displayedMethod == 0) {
        computeRecoveryValues(R.method1, 0);
    } else if (R.displayedMethod == 1) {
        computeRecoveryValues(R.method2, 0);
    } else {
        computeRecoveryValues(R.method1, 1);
        computeRecoveryValues(R.method2, 2);
        for (size_t g = 0; g < R.grids.size(); ++g)
            for (size_t k = 0; k < R.slots[0][g].size(); ++k) R.slots[0][g][k] = R.slots[1][g][k] - R.slots[2][g][k];
    }
}

void computeRecoveryValueRange() {
    if (R.component == recoveryNone) return;
    R.minimum = 1e29;
    R.maximum = -1e29;
    for (auto& values : R.slots[0])
        for (double v : values) {
            R.minimum = std::min(R.minimum, v);
            R.maximum = std::max(R.maximum, v);
        }
    if (R.renderStyle != recoveryContour) {
        R.heightFactor = R.maximum - R.minimum >= 1e-6 ? R.halfLongestEdge / (R.maximum - R.minimum) : 0.0;
        return;
    }
    double a = std::fabs(R.maximum) > std::fabs(R.minimum) ? R.maximum : R.minimum, e = std::fabs(a);
    const int bands = 21;
    R.levels.assign(bands + 1, 0.0);
    double level = -e;
    for (int j = 0; j <= bands; ++j, level += 2 * e / bands) R.levels[j] = level;
}

void placeRecoverySurfacePoints() {
    for (size_t g = 0; g < R.grids.size(); ++g)
        for (size_t k = 0; k < R.grids[g]->points.size(); ++k) {
            GridPoint& p = R.grids[g]->points[k];
            for (int d = 0; d < 3; ++d) p.surface[d] = p.base[d];
            p.values[0] = R.slots[0][g][k];
            if (R.renderStyle != recoveryContour) p.surface[2] += R.heightFactor * p.values[0] * R.scale;
        }
}

void measureRecoveryElements() {
    if (R.grids.empty()) return;
    double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    R.halfLongestEdge = 0.0;
    for (const Element* element : R.elements)
        for (int32_t i = 0; i < element->nodeCount; ++i) {
            const double* a = element->nodes[i]->coordinates;
            const double* b = element->nodes[(i + 1) % element->nodeCount]->coordinates;
            for (int d = 0; d < 3; ++d) {
                low[d] = std::min(low[d], a[d]);
                high[d] = std::max(high[d], a[d]);
            }
            R.halfLongestEdge = std::max(R.halfLongestEdge, 0.5 * std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
        }
    for (int d = 0; d < 3; ++d) R.centre[d] = (low[d] + high[d]) / 2;
}

int32_t computeIntegrationPointMarks(const Element* element, std::vector<double>* plane, std::vector<double>* lifted) {
    const PropertySet* set = setOfAnyStage(element);
    plane->clear();
    lifted->clear();
    if (!set) return 0;
    int16_t nodes = element->nodeCount;
    integrationPointTable.rulePointCount = getIntegrationPointCount(set, nodes);
    fillIntegrationPointShapeTable(nodes, set->elementType, fillRulePoints);
    int32_t points = integrationPointTable.rulePointCount;
    // The pointwise methods evaluate at the point; the nodal ones and the difference interpolate the nodal values.
    int16_t method = getListingRecoveryMethod(false);
    bool direct = method >= methodPointwise && method <= methodConjugateSmoothed;
    size_t listed = 0;
    while (listed < R.elements.size() && R.elements[listed] != element) ++listed;
    for (int32_t p = 0; p < points; ++p) {
        double s = integrationPointTable.naturalCoordinates[p][0], t = integrationPointTable.naturalCoordinates[p][1];
        double x[3] = {0.0, 0.0, 0.0}, value = 0.0;
        for (int32_t i = 0; i < nodes; ++i) {
            double N = planeShapeComponent(nodes, i, 0, s, t);
            for (int d = 0; d < 3; ++d) x[d] += N * element->nodes[i]->coordinates[d];
            if (!direct && listed < R.nodalValues.size()) value += N * R.nodalValues[listed][i];
        }
        if (direct) value = strainAt(element, s, t);
        for (int d = 0; d < 3; ++d) {
            plane->push_back(x[d]);
            lifted->push_back(d == 2 ? x[d] + value * R.heightFactor * R.scale : x[d]);
        }
    }
    return points;
}

int16_t getListingRecoveryMethod(bool listing) {
    if (R.displayedMethod == 0) return R.method1;
    if (R.displayedMethod == 1) return R.method2;
    return listing ? R.method1 : -1;
}

void formatRecoveryCaption(char* text, int32_t capacity) {
    static const char* methods[6] = {"", "point-wisely computed", "conjugate recovery", "conjugate with smoothing",
                                     "nodal recovery", "nodal recovery with smoothing"};
    const char* start = R.component == recoveryStrainX   ? "Normal strain x ("
                        : R.component == recoveryStrainY ? "Normal strain y ("
                        : R.component == recoveryShearXY ? "Shear strain xy ("
                        : R.component == recoveryEnergyDensity ? "Strain energy ("
                                                               : nullptr;
    if (!start) {
        snprintf(text, capacity, "Strain component is not selected.");
        return;
    }
    auto name = [](int16_t m) { return m >= 1 && m <= 5 ? methods[m] : ""; };
    if (R.displayedMethod == 2) snprintf(text, capacity, "%s%s - %s)", start, name(R.method1), name(R.method2));
    else snprintf(text, capacity, "%s%s)", start, name(R.displayedMethod == 0 ? R.method1 : R.method2));
}

// ---- the recovery listing ----

namespace {

RecoveryListing& L = strainRecovery.listing;

double displacementOf(const Node* node, int c) {
    const std::vector<double>& v = c == 0 ? R.displacementX : R.displacementY;
    return node->index >= 0 && node->index < (int32_t)v.size() ? v[node->index] : 0.0;
}

// Shape functions, Jacobian and strain-displacement matrix at a natural point, and the strains there.
bool evaluatePlace(const Element* element, double xi, double eta, RecoveryPlace* place, double strains[3]) {
    MappingReadout r;
    if (!computeMappingReadout(element, xi, eta, &r) || !(r.determinant > 0.0)) return false;
    const int32_t n = element->nodeCount;
    place->natural[0] = xi, place->natural[1] = eta;
    place->cartesian[0] = r.point[0], place->cartesian[1] = r.point[1];
    place->shapes.assign(r.N, r.N + n);
    place->naturalDerivatives.assign(2 * n, 0.0);
    place->cartesianDerivatives.assign(2 * n, 0.0);
    place->strainMatrix.assign(3 * 2 * n, 0.0);
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) place->jacobian[a][b] = r.jacobian[a][b], place->inverse[a][b] = r.inverse[a][b];
    strains[0] = strains[1] = strains[2] = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        place->naturalDerivatives[i] = r.dNdxi[i];
        place->naturalDerivatives[n + i] = r.dNdeta[i];
        place->cartesianDerivatives[i] = r.dNdx[i];
        place->cartesianDerivatives[n + i] = r.dNdy[i];
        double* B = place->strainMatrix.data();
        B[2 * i] = r.dNdx[i];
        B[2 * n + 2 * i + 1] = r.dNdy[i];
        B[4 * n + 2 * i] = r.dNdy[i];
        B[4 * n + 2 * i + 1] = r.dNdx[i];
        const double u = displacementOf(element->nodes[i], 0), v = displacementOf(element->nodes[i], 1);
        strains[0] += r.dNdx[i] * u;
        strains[1] += r.dNdy[i] * v;
        strains[2] += r.dNdx[i] * v + r.dNdy[i] * u;
    }
    return true;
}

// The integration points of the element's rule (natural coordinates) and the weights that
// carry point values to the nodes (n x P).
int16_t prepareIntegrationPoints(const Element* element, const PropertySet* set, std::vector<double>* naturals,
                                 std::vector<double>* extrapolation) {
    const int16_t n = element->nodeCount;
    integrationPointTable.rulePointCount = getIntegrationPointCount(set, n);
    fillIntegrationPointShapeTable(n, set->elementType, fillRulePoints);
    const int16_t P = std::min<int16_t>(integrationPointTable.rulePointCount, extrapolationPointColumns);
    naturals->clear();
    for (int16_t p = 0; p < P; ++p)
        for (int c = 0; c < 2; ++c) naturals->push_back(integrationPointTable.naturalCoordinates[p][c]);
    buildExtrapolationWeightsForSet(set, n);
    extrapolation->assign((size_t)n * P, 0.0);
    for (int16_t i = 0; i < n && i < extrapolationNodeRows; ++i)
        for (int16_t p = 0; p < P; ++p) (*extrapolation)[(size_t)i * P + p] = nodalExtrapolationTable[i][p];
    return P;
}

// The element's strains at its nodes by a conjugate (2, 3) or nodal (4, 5) method, n x 3.
bool elementNodalStrains(const Element* element, int16_t method, std::vector<double>* out) {
    const PropertySet* set = setOfAnyStage(element);
    if (!set) return false;
    const int16_t n = element->nodeCount;
    out->assign((size_t)n * 3, 0.0);
    RecoveryPlace place;
    double strains[3];
    if (method == methodNodal || method == methodNodalSmoothed) {
        for (int16_t i = 0; i < n; ++i) {
            double s, t;
            elementNodeNaturalPoint(n, i, &s, &t);
            if (!evaluatePlace(element, s, t, &place, strains)) return false;
            for (int c = 0; c < 3; ++c) (*out)[(size_t)i * 3 + c] = strains[c];
        }
        return true;
    }
    std::vector<double> naturals, weights;
    const int16_t P = prepareIntegrationPoints(element, set, &naturals, &weights);
    for (int16_t p = 0; p < P; ++p) {
        if (!evaluatePlace(element, naturals[2 * p], naturals[2 * p + 1], &place, strains)) return false;
        for (int16_t i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c) (*out)[(size_t)i * 3 + c] += weights[(size_t)i * P + p] * strains[c];
    }
    return true;
}

// A node's smoothed strain: the mean over the elements at the node that share the picked
// element's property set, the rule of the picture, so that listing and picture agree at
// a material boundary.
void smoothListingNodalStrains() {
    const Element* element = L.element;
    const PropertySet* set = setOfAnyStage(element);
    L.smoothedNodeStrains.assign((size_t)L.nodeCount * 3, 0.0);
    std::vector<int32_t> counts(L.nodeCount, 0);
    std::vector<double> strains;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        for (int32_t e = 0; e < modelTables.surfaceMeshTable[s]->elementCount; ++e) {
            const Element* other = modelTables.surfaceMeshTable[s]->elements[e];
            if (setOfAnyStage(other) != set || !elementNodalStrains(other, L.method, &strains)) continue;
            for (int32_t a = 0; a < other->nodeCount; ++a)
                for (int16_t i = 0; i < L.nodeCount; ++i)
                    if (other->nodes[a] == element->nodes[i]) {
                        for (int c = 0; c < 3; ++c) L.smoothedNodeStrains[(size_t)i * 3 + c] += strains[(size_t)a * 3 + c];
                        ++counts[i];
                    }
        }
    for (int16_t i = 0; i < L.nodeCount; ++i)
        for (int c = 0; c < 3 && counts[i] > 0; ++c) L.smoothedNodeStrains[(size_t)i * 3 + c] /= counts[i];
}

}  // namespace

bool computeRecoveryListing(const Element* element, int16_t method, double xi, double eta) {
    L = RecoveryListing{};
    const PropertySet* set = element ? setOfAnyStage(element) : nullptr;
    const int32_t count = element ? element->nodeCount : 0;
    if (!set || !(count == 3 || count == 4 || count == 6 || count == 8) || method < methodPointwise || method > methodNodalSmoothed) return false;
    const int16_t n = element->nodeCount;
    L.element = element, L.method = method, L.nodeCount = n;
    L.clickedPoint[0] = xi, L.clickedPoint[1] = eta;
    SetElasticMatrices matrices;
    if (!buildSetElasticMatrices(set, &matrices)) return false;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) L.constitutive[a][b] = matrices.valueSet[0][a][b];
    L.modulus = set->parameters.modulusX[0];
    L.poissonRatio = set->parameters.poissonXY[0];
    std::vector<double> naturals;
    L.pointCount = prepareIntegrationPoints(element, set, &naturals, &L.extrapolation);
    for (int16_t i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) L.nodeCoordinates.push_back(element->nodes[i]->coordinates[c]);
        for (int c = 0; c < 3; ++c) L.nodeDisplacements.push_back(c < 2 ? displacementOf(element->nodes[i], c) : 0.0);
    }
    double strains[3];
    RecoveryPlace place;
    if (method == methodPointwise) {
        if (!evaluatePlace(element, xi, eta, &place, L.clickedStrains)) return false;
        L.places.push_back(place);
    } else if (method == methodConjugate || method == methodConjugateSmoothed) {
        L.nodeStrains.assign((size_t)n * 3, 0.0);
        for (int16_t p = 0; p < L.pointCount; ++p) {
            if (!evaluatePlace(element, naturals[2 * p], naturals[2 * p + 1], &place, strains)) return false;
            L.places.push_back(place);
            for (int c = 0; c < 3; ++c) L.pointStrains.push_back(strains[c]);
            for (int16_t i = 0; i < n; ++i)
                for (int c = 0; c < 3; ++c) L.nodeStrains[(size_t)i * 3 + c] += L.extrapolation[(size_t)i * L.pointCount + p] * strains[c];
        }
    } else {
        for (int16_t i = 0; i < n; ++i) {
            double s, t;
            elementNodeNaturalPoint(n, i, &s, &t);
            if (!evaluatePlace(element, s, t, &place, strains)) return false;
            L.places.push_back(place);
            for (int c = 0; c < 3; ++c) L.nodeStrains.push_back(strains[c]);
        }
    }
    RecoveryPlace clicked;
    if (!evaluatePlace(element, xi, eta, &clicked, strains)) return false;
    L.clickedShapes = clicked.shapes;
    if (method != methodPointwise) {
        if (method == methodConjugateSmoothed || method == methodNodalSmoothed) smoothListingNodalStrains();
        else L.smoothedNodeStrains = L.nodeStrains;
        for (int c = 0; c < 3; ++c) {
            L.clickedStrains[c] = 0.0;
            for (int16_t i = 0; i < n; ++i) L.clickedStrains[c] += L.clickedShapes[i] * L.smoothedNodeStrains[(size_t)i * 3 + c];
        }
    }
    for (int a = 0; a < 3; ++a) {
        L.clickedStresses[a] = 0.0;
        for (int b = 0; b < 3; ++b) L.clickedStresses[a] += L.constitutive[a][b] * L.clickedStrains[b];
    }
    return true;
}

// ---- the listing's outline ----

namespace {

void titledTable(TableNode* node, const char* title, int16_t rows, int16_t columns, int16_t parent, int16_t kind,
                 const char* label = nullptr) {
    initTableNode(node, title, 2, 0, rows, columns, parent, rows > 0 ? 1 : 0, kind, label);
}

void labelRow(TableNode* table, const char* const* labels, int16_t count, int16_t node) {
    for (int16_t c = 0; c < count && c < table->columns; ++c)
        snprintf(table->cells[0][c].labelText, sizeof table->cells[0][c].labelText, labels[c], node + 1);
}

void picturesInRow(TableNode* table, int16_t first, int16_t count) {
    for (int16_t c = 0; c < count && c < table->columns; ++c) setCellPicture(&table->cells[0][c], (int16_t)(first + c));
}

// The five or six tables of shape functions and Jacobians at one place.
void placeGroup(TableNode* group, const char* title, int16_t n, int16_t parent, bool withCartesian) {
    initTableNode(group, title, 1, withCartesian ? 6 : 5, 0, 0, parent, 0, 0);
    TableNode* t = group->children.data();
    int k = 0;
    titledTable(&t[k], "Natural(area) coordinates", 0, 2, parent, 0);
    picturesInRow(&t[k++], 1211, 2);
    if (withCartesian) {
        static const char* const axes[] = {"         X", "         Y"};
        titledTable(&t[k], "Cartesian coordinates    ", 0, 2, parent, 0);
        labelRow(&t[k++], axes, 2, 0);
    }
    titledTable(&t[k++], "Shape function derivative (natural)", 2, n, parent, 0);
    titledTable(&t[k++], "Shape function derivative (Cartesian)", 2, n, parent, 0);
    titledTable(&t[k++], "Jacobian matrix", 2, 2, parent, 0);
    titledTable(&t[k++], "Jacobian inverse", 2, 2, parent, 0);
    for (int16_t i = 0; i < n && i < 20; ++i) {
        setCellPicture(&t[withCartesian ? 2 : 1].cells[0][i], (int16_t)(1321 + i));
        setCellPicture(&t[withCartesian ? 2 : 1].cells[1][i], (int16_t)(1341 + i));
        setCellPicture(&t[withCartesian ? 3 : 2].cells[0][i], (int16_t)(1381 + i));
        setCellPicture(&t[withCartesian ? 3 : 2].cells[1][i], (int16_t)(1221 + i));
    }
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            setCellPicture(&t[k - 2].cells[i][j], (int16_t)(1183 + 3 * i + j));
            setCellPicture(&t[k - 1].cells[i][j], (int16_t)(1192 + 3 * i + j));
        }
}

void strainMatrixGroup(TableNode* group, const char* title, int16_t n, int16_t parent) {
    initTableNode(group, title, 1, 1, 0, 0, parent, 0, 0);
    titledTable(&group->children[0], "", 3, (int16_t)(2 * n), parent, 0, "   B(%d,%d)");
}

void strainTable(TableNode* table, const char* title, int16_t parent, bool stresses = false) {
    titledTable(table, title, 0, 3, parent, 0);
    picturesInRow(table, stresses ? 1204 : 1201, 3);
}

void nodeStrainSection(TableNode* section, const char* title, int16_t n) {
    initTableNode(section, title, 0, n, 0, 0, -1, 0, 0);
    for (int16_t i = 0; i < n; ++i) {
        char name[24];
        snprintf(name, sizeof name, "Node %d    ", i + 1);
        strainTable(&section->children[i], name, i);
    }
}

}  // namespace

int32_t buildRecoveryTables() {
    freeTableOutline();
    if (!L.element) return 0;
    const int16_t m = L.method, n = L.nodeCount, P = L.pointCount;
    const bool conjugate = m == methodConjugate || m == methodConjugateSmoothed;
    const bool nodal = m == methodNodal || m == methodNodalSmoothed;
    const bool smoothed = m == methodConjugateSmoothed || m == methodNodalSmoothed;
    tableSections.assign(m == methodPointwise ? 5 : nodal ? (smoothed ? 7 : 6) : (smoothed ? 9 : 8), TableNode{});
    size_t at = 0;
    TableNode* data = &tableSections[at++];
    initTableNode(data, "Node data", 0, 2, 0, 0, -1, 0, 0);
    static const char* const coordinates[] = {"         X(%d)", "         Y(%d)", "         Z(%d)"};
    static const char* const displacements[] = {"         u(%d)", "         v(%d)", "         w(%d)"};
    const char* const groupTitles[2] = {"Coordinates", "Displacements"};
    for (int g = 0; g < 2; ++g) {
        initTableNode(&data->children[g], groupTitles[g], 1, n, 0, 0, -1, 0, 0);
        for (int16_t i = 0; i < n; ++i) {
            char name[24];
            snprintf(name, sizeof name, "Node %d    ", i + 1);
            titledTable(&data->children[g].children[i], name, 0, 3, i, 0);
            labelRow(&data->children[g].children[i], g == 0 ? coordinates : displacements, 3, i);
        }
    }
    TableNode* property = &tableSections[at++];
    initTableNode(property, "Property", 0, 3, 0, 0, -1, 0, 0);
    titledTable(&property->children[0], "Elastic modulus", 0, 1, -1, 0, "         E");
    titledTable(&property->children[1], "Poisson's ratio", 0, 1, -1, 0);
    setCellPicture(&property->children[1].cells[0][0], 1168);
    initTableNode(&property->children[2], "Stress-strain matrix", 1, 1, 0, 0, -1, 0, 0);
    titledTable(&property->children[2].children[0], "", 3, 3, -1, 0, "  D(%d,%d)");
    setConstitutivePictures(&property->children[2].children[0], setOfAnyStage(L.element)->elementType);
    if (m == methodPointwise) {
        placeGroup(&tableSections[at++], "Shape function and Jacobian matrix at the clicked point", n, -1, true);
        TableNode* strain = &tableSections[at++];
        initTableNode(strain, "Strain-displacement matrix at the clicked point", 0, 1, 0, 0, -1, 0, 0);
        titledTable(&strain->children[0], "", 3, (int16_t)(2 * n), -1, 0, "   B(%d,%d)");
    } else {
        const int16_t places = conjugate ? P : n;
        TableNode* shapes = &tableSections[at++];
        initTableNode(shapes, "Shape function and Jacobian matrix", 0, places, 0, 0, -1, 0, 0);
        TableNode* strain = &tableSections[at++];
        initTableNode(strain, conjugate ? "Strain-displacement matrix at integration points" : "Strain-displacement matrix at nodes",
                      0, places, 0, 0, -1, 0, 0);
        for (int16_t k = 0; k < places; ++k) {
            char name[32];
            snprintf(name, sizeof name, conjugate ? "Integration point %d" : "Node  %d", k + 1);
            TableNode& group = shapes->children[k];
            placeGroup(&group, name, n, k, conjugate);
            snprintf(group.title, sizeof group.title, "%s", name);
            strainMatrixGroup(&strain->children[k], name, n, k);
        }
        if (conjugate) {
            TableNode* points = &tableSections[at++];
            initTableNode(points, "Strains at integration points", 0, P, 0, 0, -1, 0, 0);
            for (int16_t p = 0; p < P; ++p) {
                char name[24];
                snprintf(name, sizeof name, "Point %d   ", p + 1);
                strainTable(&points->children[p], name, p);
            }
            TableNode* weights = &tableSections[at++];
            initTableNode(weights, "Extrapolation matrix", 0, 1, 0, 0, -1, 0, 0);
            titledTable(&weights->children[0], "", n, P, -1, 0, "  g(%d,%d)");
        }
        nodeStrainSection(&tableSections[at++], "Strains at nodes", n);
        if (smoothed) nodeStrainSection(&tableSections[at++], "Smoothed strains at nodes", n);
    }
    TableNode* clicked = &tableSections[at++];
    initTableNode(clicked, "Strains and stresses at the clicked point", 0, 4, 0, 0, -1, 0, 0);
    titledTable(&clicked->children[0], "Natural coordinates   ", 0, 2, -1, 0);
    picturesInRow(&clicked->children[0], 1211, 2);
    titledTable(&clicked->children[1], "Shape functions       ", 0, n, -1, 0);
    picturesInRow(&clicked->children[1], 1301, n);
    strainTable(&clicked->children[2], "Strains   ", -1);
    strainTable(&clicked->children[3], "Stresses  ", -1, true);
    return (int32_t)tableSections.size();
}

void fillRecoveryTables() {
    if (!L.element || tableSections.empty()) return;
    const int16_t m = L.method, n = L.nodeCount, P = L.pointCount;
    const bool conjugate = m == methodConjugate || m == methodConjugateSmoothed;
    size_t at = 0;
    TableNode& data = tableSections[at++];
    for (int16_t i = 0; i < n; ++i) {
        writeVectorCells(&data.children[0].children[i], &L.nodeCoordinates[(size_t)i * 3]);
        writeVectorCells(&data.children[1].children[i], &L.nodeDisplacements[(size_t)i * 3]);
    }
    TableNode& property = tableSections[at++];
    writeScalarCell(&property.children[0], L.modulus);
    writeScalarCell(&property.children[1], L.poissonRatio);
    writeMatrixCells(&property.children[2].children[0], &L.constitutive[0][0]);
    auto writePlace = [](TableNode& group, const RecoveryPlace& place, bool withCartesian) {
        int k = 0;
        writeVectorCells(&group.children[k++], place.natural);
        if (withCartesian) writeVectorCells(&group.children[k++], place.cartesian);
        writeMatrixCells(&group.children[k++], place.naturalDerivatives.data());
        writeMatrixCells(&group.children[k++], place.cartesianDerivatives.data());
        writeMatrixCells(&group.children[k++], &place.jacobian[0][0]);
        writeMatrixCells(&group.children[k++], &place.inverse[0][0]);
    };
    if (m == methodPointwise) {
        writePlace(tableSections[at++], L.places[0], true);
        writeMatrixCells(&tableSections[at++].children[0], L.places[0].strainMatrix.data());
    } else {
        TableNode& shapes = tableSections[at++];
        TableNode& strain = tableSections[at++];
        for (size_t k = 0; k < L.places.size() && k < shapes.children.size(); ++k) {
            writePlace(shapes.children[k], L.places[k], conjugate);
            writeMatrixCells(&strain.children[k].children[0], L.places[k].strainMatrix.data());
        }
        if (conjugate) {
            TableNode& points = tableSections[at++];
            for (int16_t p = 0; p < P; ++p) writeVectorCells(&points.children[p], &L.pointStrains[(size_t)p * 3]);
            writeMatrixCells(&tableSections[at++].children[0], L.extrapolation.data());
        }
        TableNode& nodes = tableSections[at++];
        for (int16_t i = 0; i < n; ++i) writeVectorCells(&nodes.children[i], &L.nodeStrains[(size_t)i * 3]);
        if (m == methodConjugateSmoothed || m == methodNodalSmoothed) {
            TableNode& smoothedNodes = tableSections[at++];
            for (int16_t i = 0; i < n; ++i) writeVectorCells(&smoothedNodes.children[i], &L.smoothedNodeStrains[(size_t)i * 3]);
        }
    }
    TableNode& clicked = tableSections[at++];
    writeVectorCells(&clicked.children[0], L.clickedPoint);
    writeVectorCells(&clicked.children[1], L.clickedShapes.data());
    writeVectorCells(&clicked.children[2], L.clickedStrains);
    writeVectorCells(&clicked.children[3], L.clickedStresses);
}
