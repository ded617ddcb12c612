// Heat conduction and seepage matrices. Point-data blocks, point after point: the
// gradient rows G (one row per model dimension, one entry per node), the rule weight,
// |J|, then the relative permeability (seepage) and the radius (axisymmetric).
// The line heat element ties its two nodes to each other: [c, -c; -c, c].
#include "analysis/elements/field_elements.h"

#include "analysis/elements/element_kernels.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/elements/element_record_buffer.h"
#include "analysis/elements/element_teaching_record.h"
#include "analysis/drivers/analysis_control.h"
#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/drivers/field_loads.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/point_jacobians.h"
#include "analysis/drivers/seepage_driver.h"
#include "analysis/elements/surface_frames.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_relations.h"
#include "attributes/records/property_set_records.h"
#include "geometry/vector_math.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"

#include <algorithm>

#include <cmath>
#include <cstddef>
#include <vector>

double seepageInterfaceConductance = 0.0;

namespace {

// The relative permeability of points above the phreatic line.
constexpr double unsaturatedPermeabilityFactor = 1e-6;

// Ties of a seepage interface against the largest permeability of the model.
constexpr double interfaceConductanceFactor = 1000.0;

int16_t dimensionOf(int16_t type) { return isVolumeElementType(type) ? 3 : 2; }

// Element types whose items never follow the temperature: plates, shells, members,
// interfaces, embedded members, springs and cutoffs of the model's dimension.
bool isTemperatureFreeType(int16_t t, bool threeD) {
    if (t >= elementSurfaceInterface && t <= elementAnchor) return true;
    if (t == elementSpring || t == elementImpermeable || t == elementSlipFrame || t == elementHertzSpring) return true;
    if (threeD)
        return t == elementShell || t == elementTruss3d || t == elementFrame3d || t == elementVolumeInterface ||
               t == elementSurfaceInterface3d || t == elementCutoff3d;
    return t == elementPlate || t == elementTruss2d || t == elementFrame2d || t == elementAxisymmetricShell ||
           t == elementCutoff || t == elementLineInterface || t == elementJoint || t == elementBeamInterface;
}

// The conductivities follow the temperature in nonlinear heat runs, for sets of
// nonlinear conductivity whose "Nonlinearity" box is checked (the box shows unchecked,
// and the set stays linear, once its material is linear again).
bool conductivityFollowsTemperature(const PropertySet* set) {
    return set && isNonlinearHeat() && set->drainageFlag && isHeatType(set->elementType) &&
           set->materialModel == materialNonlinearConductivity;
}

// The node's temperature of the last heat iteration (0 before the first).
double nodeTemperature(const LibraryElement* element, int16_t i) {
    if (!element->links || i >= element->links->nodeCount) return 0.0;
    const NodeFieldHistory* h = getNodeFieldHistory(element->links->nodes[i]);
    return h ? h->iterate : 0.0;
}

double pointTemperature(const LibraryElement* element, int16_t point) {
    const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[point];
    double T = 0.0;
    for (int16_t i = 0; i < element->nodeCount; ++i) T += record.entries[i][0] * nodeTemperature(element, i);
    return T;
}

// Heat capacity per unit volume (specific heat times the unit weight taken as the
// density) or the specific storage of seepage.
double capacityPerVolume(const PropertySet* set) {
    const PropertyParameters& p = set->parameters;
    return isHeatType(set->elementType) ? p.specificHeat[0] * p.unitWeight[0] : p.specificStorage[0];
}

// The element capacity over the current rule into packed: consistent, or lumped onto the
// diagonal by row sums, or by the scaled diagonal where a row sum is not positive.
void accumulateCapacity(const LibraryElement* element, double* packed) {
    const PropertySet* set = element->propertySet;
    int16_t n = element->nodeCount, P = integrationPointTable.rulePointCount;
    bool ring = set->elementType == elementAxisymmetricHeat || set->elementType == elementAxisymmetricSeepage;
    double c = capacityPerVolume(set);
    // The specific heat follows relation layer 1 where the conductivity follows layer 0.
    bool followsTemperature = conductivityFollowsTemperature(set);
    std::vector<double> full((size_t)n * n, 0.0);
    for (int16_t p = 0; p < P; ++p) {
        double J[3][3], Jinv[3][3];
        double dV = evaluateIntegrationPoint(element, p, J, Jinv) * integrationPointTable.weights[p] * c;
        if (followsTemperature) dV *= getTemperatureFactor(set, 1, pointTemperature(element, p));
        const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
        if (ring) {
            double r = 0.0;
            for (int16_t i = 0; i < n; ++i) r += record.entries[i][0] * element->nodes[i].coordinates[0];
            dV *= twoPi * r;
        }
        for (int16_t i = 0; i < n; ++i)
            for (int16_t j = 0; j < n; ++j) full[i * n + j] += record.entries[i][0] * record.entries[j][0] * dV;
    }
    if (consistentCapacity) {
        for (int16_t i = 0; i < n; ++i)
            for (int16_t j = 0; j <= i; ++j) packed[packedSymmetricIndex(i, j)] += full[i * n + j];
        return;
    }
    // Lumped: the element's whole capacity shared equally by its nodes (row sums would leave
    // quadratic cells' corners with none or less than none).
    double total = 0.0;
    for (int16_t i = 0; i < n * n; ++i) total += full[i];
    for (int16_t i = 0; i < n; ++i) packed[packedSymmetricIndex(i, i)] += total / n;
}

// The teaching record of this element, when a teaching view holds one for it.
ElementTeachingRecord* fieldTeachingRecord(const LibraryElement* element, int16_t dim, int16_t P) {
    ElementTeachingRecord* r = teachingRecord;
    if (!r || !r->active || !r->fieldElement || r->element != element->links || r->nodeCount != element->nodeCount ||
        r->strainRows != dim || P > r->pointCount)
        return nullptr;
    return r;
}

// The point's shape values, Jacobian and gradient matrix G (dim rows of n).
void recordFieldPoint(ElementTeachingRecord* r, const LibraryElement* element, int16_t p, const double J[3][3],
                      const double Jinv[3][3], double det, const double* G, int16_t dim) {
    int16_t n = element->nodeCount;
    std::vector<double> cartesian((size_t)n * dim);
    for (int16_t i = 0; i < n; ++i)
        for (int16_t d = 0; d < dim; ++d) cartesian[(size_t)i * dim + d] = G[d * n + i];
    recordTeachingPointShape(r, element, p, J, Jinv, det, integrationPointTable.weights[p], cartesian.data(), dim);
    std::copy(G, G + dim * n, r->strainMatrices.begin() + (std::ptrdiff_t)p * dim * n);
}

// The point's integrand dV G^T k G, added into the element's matrix; k on the
// diagonal of the constitutive matrix (the first point's).
void recordFieldIntegrand(ElementTeachingRecord* r, int16_t p, const double* G, const double k[3], double dV,
                          int16_t dim) {
    int32_t n = r->nodeCount;
    if (p == 0) {
        r->modulus = k[0];
        std::fill(r->constitutiveMatrix.begin(), r->constitutiveMatrix.end(), 0.0);
        for (int16_t d = 0; d < dim; ++d) r->constitutiveMatrix[(size_t)d * dim + d] = k[d];
        std::fill(r->stiffnessMatrix.begin(), r->stiffnessMatrix.end(), 0.0);
    }
    double* integrand = &r->pointIntegrands[(size_t)p * n * n];
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int16_t d = 0; d < dim; ++d) sum += G[d * n + i] * G[d * n + j] * k[d];
            integrand[i * n + j] = sum * dV;
            r->stiffnessMatrix[(size_t)i * n + j] += sum * dV;
        }
}

int16_t computeFieldMatrix(LibraryElement* element, bool axisymmetric, bool seepage) {
    const PropertySet* set = element->propertySet;
    int16_t n = element->nodeCount, P = integrationPointTable.rulePointCount;
    if (!set || P <= 0 || P > integrationRuleRoom || n > 20) return 0;
    // A surface element of a 3-D model has gradients of three components from its two
    // natural derivatives.
    int16_t natural = dimensionOf(set->elementType), dim = isSurfaceHeatElement(element) ? 3 : natural;
    int32_t perPoint = dim * n + 2 + (seepage ? 1 : 0) + (axisymmetric ? 1 : 0);
    int32_t count = perPoint * P;
    bool compute;
    if (!obtainElementPointData(element, count, &compute)) return 0;
    ElementTeachingRecord* teaching = compute ? fieldTeachingRecord(element, dim, P) : nullptr;
    for (int16_t p = 0; compute && p < P; ++p) {
        double* G = elementRecordBuffer + p * perPoint;
        double J[3][3], Jinv[3][3];
        double det = evaluateIntegrationPoint(element, p, J, Jinv);
        const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
        double r = 0.0;
        for (int16_t i = 0; i < n; ++i) r += record.entries[i][0] * element->nodes[i].coordinates[0];
        if (det == 0.0 || (axisymmetric && r <= 0.0)) {
            reportDegenerateElement();
            return 0;
        }
        for (int16_t d = 0; d < dim; ++d)
            for (int16_t i = 0; i < n; ++i) {
                double sum = 0.0;
                for (int16_t e = 0; e < natural; ++e) sum += Jinv[d][e] * record.entries[i][1 + e];
                G[d * n + i] = sum;
            }
        double* tail = G + dim * n;
        tail[0] = integrationPointTable.weights[p];
        tail[1] = det;
        int16_t at = 2;
        if (seepage) tail[at++] = getRelativePermeability(element, p);
        if (axisymmetric) tail[at] = r;
        if (teaching) recordFieldPoint(teaching, element, p, J, Jinv, det, G, dim);
    }
    double k[3];
    getFieldConductivities(set, k);
    bool followsTemperature = !seepage && conductivityFollowsTemperature(set);
    zeroPackedElementMatrix(n);
    for (int16_t p = 0; p < P; ++p) {
        const double* G = elementRecordBuffer + p * perPoint;
        const double* tail = G + dim * n;
        if (followsTemperature) getTemperatureConductivities(set, pointTemperature(element, p), k);
        double dV = tail[0] * tail[1];
        int16_t at = 2;
        if (seepage) dV *= tail[at++];
        if (axisymmetric) dV *= twoPi * tail[at];
        for (int16_t i = 0; i < n; ++i)
            for (int16_t j = 0; j <= i; ++j) {
                double sum = 0.0;
                for (int16_t d = 0; d < dim; ++d) sum += G[d * n + i] * G[d * n + j] * k[d];
                packedElementMatrix[packedSymmetricIndex(i, j)] += sum * dV;
            }
        if (teaching) recordFieldIntegrand(teaching, p, G, k, dV, dim);
    }
    if (isTransientFieldAnalysis() && currentTimeIncrement > 0.0) {
        std::vector<double> capacity((size_t)n * (n + 1) / 2, 0.0);
        accumulateCapacity(element, capacity.data());
        for (size_t k = 0; k < capacity.size(); ++k) packedElementMatrix[k] += capacity[k] / currentTimeIncrement;
    }
    addElementConvectionSides(element);
    finishElementRecord(element, count, n);
    return n;
}

}  // namespace

int16_t computeFieldCapacityMatrix(LibraryElement* element, double* packed) {
    const PropertySet* set = element->propertySet;
    if (!set || !(isHeatType(set->elementType) || isSeepageContinuumType(set->elementType))) return 0;
    if (set->elementType == elementLineHeat) return 0;
    prepareElementConstitutiveData(element, 0, 1);
    int16_t n = element->nodeCount;
    std::fill(packed, packed + (size_t)n * (n + 1) / 2, 0.0);
    accumulateCapacity(element, packed);
    return n;
}

void getFieldConductivities(const PropertySet* set, double k[3]) {
    const PropertyParameters& p = set->parameters;
    k[0] = p.conductivityX[0];
    k[1] = set->choiceFlag ? k[0] : p.conductivityY[0];
    k[2] = set->choiceFlag ? k[0] : p.conductivityZ[0];
}

double getTemperatureFactor(const PropertySet* set, int16_t layer, double x) {
    if (!set || x <= 0.0 || !set->drainageFlag) return 1.0;
    if (isTemperatureFreeType(set->elementType, analysisSettings.analysisDimension == 3)) return 1.0;
    return lookupRelationFactor(set, layer, x);
}

bool structuralSetFollowsTemperature(const PropertySet* set) {
    return set && set->drainageFlag && isContinuumType(set->elementType) && isCoupledHeatStructuralPass() &&
           analysisSettings.heatNonlinear;
}

double getElementMeanTemperature(const Element* element) {
    if (!element || element->nodeCount <= 0) return 0.0;
    double sum = 0.0;
    for (int32_t k = 0; k < element->nodeCount; ++k) sum += element->nodes[k]->fieldValueSum;
    return sum / element->nodeCount;
}

double scaleFieldConductivityMatrix(LibraryElement* element, const PropertySet* set, SetElasticMatrices* scaled) {
    if (!element->elasticMatrices || !element->links || !structuralSetFollowsTemperature(set)) return 1.0;
    double f = getTemperatureFactor(set, 0, getElementMeanTemperature(element->links));
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) scaled->valueSet[s][i][j] = f * element->elasticMatrices->valueSet[s][i][j];
    element->elasticMatrices = scaled;
    // The one-entry matrix cache belongs to the set's own values.
    clearConstitutiveCache();
    return f;
}

void getTemperatureConductivities(const PropertySet* set, double T, double k[3]) {
    // An isotropic set keeps its one conductivity in the X place only.
    getFieldConductivities(set, k);
    double f = getTemperatureFactor(set, 0, T);
    for (int d = 0; d < 3; ++d) k[d] *= f;
}

double getRelativePermeability(const LibraryElement* element, int16_t point) {
    // The first pass of a step knows no heads yet: every point is saturated.
    if (!fieldIterateAvailable || !element->links) return 1.0;
    const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[point];
    double psi = 0.0;
    for (int16_t i = 0; i < element->nodeCount; ++i)
        psi += record.entries[i][0] * computeNodePressureHead(element->links->nodes[i]);
    // Without a conductivity function the points above the phreatic line nearly stop
    // conducting, so that the flow keeps below it.
    return psi >= 0.0 ? 1.0 : unsaturatedPermeabilityFactor;
}

int16_t computeHeatConductionMatrix(LibraryElement* element) { return computeFieldMatrix(element, false, false); }
int16_t computeAxisymmetricHeatConductionMatrix(LibraryElement* element) {
    return computeFieldMatrix(element, true, false);
}
int16_t computeSeepageConductanceMatrix(LibraryElement* element) { return computeFieldMatrix(element, false, true); }
int16_t computeAxisymmetricSeepageConductanceMatrix(LibraryElement* element) {
    return computeFieldMatrix(element, true, true);
}

int16_t computeLineHeatConductionMatrix(LibraryElement* element) {
    const PropertySet* set = element->propertySet;
    if (!set || element->nodeCount != 2) return 0;
    const double* a = element->nodes[0].coordinates;
    const double* b = element->nodes[1].coordinates;
    double L = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
    if (L <= 0.0) return 0;
    double k = set->parameters.conductivityX[0];
    if (conductivityFollowsTemperature(set))
        k *= getTemperatureFactor(set, 0, 0.5 * (nodeTemperature(element, 0) + nodeTemperature(element, 1)));
    double c = k * set->parameters.sectionArea[0] / L;
    zeroPackedElementMatrix(2);
    packedElementMatrix[0] = c;
    packedElementMatrix[1] = -c;
    packedElementMatrix[2] = c;
    return 2;
}

int16_t computeSeepageInterfaceMatrix(LibraryElement* element) {
    int16_t n = element->nodeCount;
    if (n < 2 || n % 2 || !element->propertySet) return 0;
    // The 3-D ones measure their face with the rule's first point; the others by its length.
    if (isVolumeSeepageInterfaceType(element->propertySet->elementType) && integrationPointTable.rulePointCount <= 0)
        return 0;
    double J[3][3], Jinv[3][3];
    double c = seepageInterfaceConductance * evaluateIntegrationPoint(element, 0, J, Jinv);
    zeroPackedElementMatrix(n);
    for (int16_t i = 0; i < n; ++i) packedElementMatrix[packedSymmetricIndex(i, i)] = c;
    for (int16_t i = n / 2; i < n; ++i) packedElementMatrix[packedSymmetricIndex(i, i - n / 2)] = -c;
    return n;
}

void computeSeepageInterfaceConductance() {
    double largest = 0.0;
    for (int16_t s = 0; s < attributeSetTables.propertySetCount; ++s) {
        const PropertySet* set = attributeSetTables.propertySetTable[s];
        if (!set) continue;
        double k[3];
        getFieldConductivities(set, k);
        for (double v : k) largest = std::fmax(largest, v);
    }
    seepageInterfaceConductance = interfaceConductanceFactor * largest;
}

void orderQuadraticSide(const double* const points[3], int16_t order[3]) {
    auto gap = [&](int a, int b) {
        double dx = points[a][0] - points[b][0], dy = points[a][1] - points[b][1], dz = points[a][2] - points[b][2];
        return dx * dx + dy * dy + dz * dz;
    };
    // The two nodes farthest apart are the ends.
    double d01 = gap(0, 1), d02 = gap(0, 2), d12 = gap(1, 2);
    int16_t middle = d02 >= d01 && d02 >= d12 ? 1 : d01 >= d12 ? 2 : 0;
    order[0] = middle == 0 ? 1 : 0;
    order[1] = middle;
    order[2] = middle == 2 ? 1 : 2;
}

void integrateQuadraticSide(const double* const points[3], const int16_t order[3], bool axisymmetric,
                            double products[3][3], double integrals[3]) {
    // Three Gauss points integrate the products exactly on a straight side, r included.
    const double xi[3] = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)}, weight[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    for (int a = 0; a < 3; ++a) {
        integrals[a] = 0.0;
        for (int b = 0; b < 3; ++b) products[a][b] = 0.0;
    }
    for (int g = 0; g < 3; ++g) {
        double t = xi[g];
        // Along the side: end, middle, end.
        const double N[3] = {t * (t - 1) / 2, 1 - t * t, t * (t + 1) / 2};
        const double dN[3] = {t - 0.5, -2 * t, t + 0.5};
        double dx = 0.0, dy = 0.0, dz = 0.0, r = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double* p = points[order[k]];
            dx += dN[k] * p[0], dy += dN[k] * p[1], dz += dN[k] * p[2], r += N[k] * p[0];
        }
        double w = weight[g] * std::sqrt(dx * dx + dy * dy + dz * dz) * (axisymmetric ? twoPi * r : 1.0);
        for (int a = 0; a < 3; ++a) {
            integrals[order[a]] += N[a] * w;
            for (int b = 0; b < 3; ++b) products[order[a]][order[b]] += N[a] * N[b] * w;
        }
    }
}

void addConvectionMatrix(const LibraryElement* element, const int16_t* positions, int16_t count, double h,
                         bool alongEdge) {
    const PropertySet* set = element->propertySet;
    if (!set || count < 2) return;
    auto at = [&](int16_t k) { return element->nodes[positions[k]].coordinates; };
    // A shell of a 3-D model gives heat from its face, or along an edge line, as the
    // load side takes it.
    bool shell = isSurfaceHeatElement(element);
    bool overFace = set->elementType == elementVolumeHeat || (shell && !alongEdge);
    if (!overFace && (set->elementType == elementPlaneHeat || set->elementType == elementAxisymmetricHeat)) {
        bool ring = set->elementType == elementAxisymmetricHeat;
        if (count == 3) {
            // A quadratic side with its own shape functions, so that its middle node
            // takes the share the element's interpolation gives it.
            const double* points[3] = {at(0), at(1), at(2)};
            int16_t order[3];
            double products[3][3], integrals[3];
            orderQuadraticSide(points, order);
            integrateQuadraticSide(points, order, ring, products, integrals);
            for (int16_t a = 0; a < 3; ++a)
                for (int16_t b = 0; b <= a; ++b)
                    packedElementMatrix[packedSymmetricIndex(positions[a], positions[b])] += h * products[a][b];
            return;
        }
        for (int16_t k = 0; k + 1 < count; ++k) {
            const double* A = at(k);
            const double* B = at((int16_t)(k + 1));
            // A shell's edge may run along z.
            double dz = shell ? B[2] - A[2] : 0.0;
            double L = std::sqrt((B[0] - A[0]) * (B[0] - A[0]) + (B[1] - A[1]) * (B[1] - A[1]) + dz * dz);
            int16_t a = positions[k], b = positions[k + 1];
            double aa, bb, ab;
            if (ring) {
                double m = h * L * piValue / 6.0, ra = A[0], rb = B[0];
                aa = (3 * ra + rb) * m, bb = (3 * rb + ra) * m, ab = (ra + rb) * m;
            } else {
                aa = bb = h * L / 3.0, ab = h * L / 6.0;
            }
            packedElementMatrix[packedSymmetricIndex(a, a)] += aa;
            packedElementMatrix[packedSymmetricIndex(b, b)] += bb;
            packedElementMatrix[packedSymmetricIndex(a, b)] += ab;
        }
        return;
    }
    if (!overFace || count > 8) return;
    // The face with the plane rule of its node count; the element's own tables are
    // refilled by the next element.
    LibraryNode face[8];
    for (int16_t k = 0; k < count; ++k) face[k] = element->nodes[positions[k]];
    fillDefaultPlaneIntegrationTable(count);
    for (int16_t g = 0; g < integrationPointTable.rulePointCount; ++g) {
        double dA = 0.0;
        computeSurfaceAreaJacobian(count, face, g, &dA);
        dA *= integrationPointTable.weights[g];
        const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[g];
        for (int16_t a = 0; a < count; ++a)
            for (int16_t b = 0; b < count; ++b) {
                if (positions[a] < positions[b]) continue;
                packedElementMatrix[packedSymmetricIndex(positions[a], positions[b])] +=
                    h * record.entries[a][0] * record.entries[b][0] * dA;
            }
    }
    clearConstitutiveCache();
}
