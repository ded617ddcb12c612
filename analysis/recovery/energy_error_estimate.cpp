// Energy-norm error estimate. At every element node the strain gap d = raw - smoothed
// gives the error norm sqrt(d . D d) and the smoothed strain s the norm sqrt(s . D s);
// both are weighted by the element's area over its node count. The node densities are
// smoothed once over their neighbours along the element node lists before they become
// size factors, so that one bad element does not shrink the mesh around a single node.
#include "analysis/recovery/energy_error_estimate.h"

#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/recovery/nodal_extrapolation.h"
#include "analysis/recovery/point_recovery.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/solve_model_view.h"
#include "attributes/records/element_pore_pressures.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_groups.h"
#include "platform/memory_blocks.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Result of the last successful estimate, or these starting values before one and after a reset.
EnergyErrorEstimate estimate = {100.0, 0.0, 0.0, 0.0, 0.0};

// Only continuum elements that still exist and have a usable property in the current model count;
// all others keep zero results.
bool takesPart(const Element* element, const PropertySet* set) {
    return set && isContinuumType(set->elementType) && !isElementDestroyed(element) &&
           !isUnassignedProperty(element, 1) && !isLineElementProperty(element, 1);
}

// sqrt(v . D v) with the element's elastic matrix of its wet or dry state.
double energyNorm(LibraryElement* view, int16_t valueSet, const double* v, int16_t count) {
    double strain[pointValueStride] = {}, stress[pointValueStride] = {};
    for (int16_t c = 0; c < count && c < pointValueStride; ++c) strain[c] = v[c];
    computeElasticPointStress(view, valueSet, strain, stress);
    double sum = 0.0;
    for (int16_t c = 0; c < count && c < pointValueStride; ++c) sum += strain[c] * stress[c];
    // Rounding can make the product of a near-zero strain slightly negative, which would turn the
    // root into NaN.
    return std::sqrt(std::max(0.0, sum));
}

double tableValue(int32_t component, int32_t index, bool* widens, void* context) {
    const auto* table = static_cast<const ElementNodeTable*>(context);
    *widens = true;
    return table->components[component][index];
}

}  // namespace

// The reference is to the shared record, so its values change with the next successful estimate or
// reset.
const EnergyErrorEstimate& lastEnergyErrorEstimate() { return estimate; }

void resetEnergyErrorEstimate() { estimate = {100.0, 0.0, 0.0, 0.0, 0.0}; }

// The factor is 1 for no error and shrinks as the density grows. With amplification A, a density
// equal to the mean gives 1 / (A + 1) and twice the mean 1 / (2A + 1). A mean of zero leaves the
// size unchanged.
double computeSizeFactor(double density, double meanDensity) {
    if (meanDensity <= 0.0) return 1.0;
    return 1.0 / (density / meanDensity * sizeFactorAmplification + 1.0);
}

// Smooths a copy of the strains, measures the gap at each element node, and gathers totals and
// nodal densities in one pass over the elements. It then turns the densities into the nodes' size
// ratios. Returns false when no element took part; the last estimate and the size ratios then stay
// as they were, though results has been zeroed.
bool estimateEnergyNormError(const ElementNodeTable& strains, int16_t componentCount, ElementNodeTable* results) {
    int16_t count = std::min<int16_t>(componentCount, strains.componentCount);
    ElementNodeTable smoothed = allocateElementNodeTable(count);
    for (int16_t c = 0; c < count; ++c)
        std::copy(strains.components[c], strains.components[c] + elementNodeSlotCount, smoothed.components[c]);
    smoothNodalValuesByGroup(&smoothed, count);
    int32_t nodes = modelTables.nodeCount;
    std::vector<double> density(nodes, 0.0), share(nodes, 0.0);
    double E = 0.0, S = 0.0, V = 0.0;
    bool any = false;
    clearConstitutiveCache();
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        LibraryElement* view = getSolveElementView(e);
        // Zeroed before the check below, so that elements left out do not keep values from an
        // earlier use of the table.
        for (int16_t c = 0; c < results->componentCount; ++c)
            std::fill_n(elementNodeValues(*results, c, e), element->nodeCount, 0.0);
        if (!view || !takesPart(element, view->propertySet)) continue;
        prepareElementConstitutiveData(view, 1, 1);
        double Ve = 0.0;
        for (int16_t p = 0; p < integrationPointTable.rulePointCount; ++p) {
            loadPointRecoveryMatrices(view, p);
            // The absolute value keeps the area positive whichever way round the element's nodes
            // are numbered.
            Ve += pointWeight * std::fabs(pointJacobianDeterminant);
        }
        if (element->nodeCount <= 0) continue;
        any = true;
        V += Ve;
        // Equal shares per node, so the weights of one element add up to its area again and the
        // sums E and S are integrals over the mesh.
        double w = Ve / element->nodeCount;
        double average;
        int16_t valueSet = computeElementAveragePorePressure(view, &average);
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            double d[pointValueStride] = {}, s[pointValueStride] = {};
            for (int16_t c = 0; c < count && c < pointValueStride; ++c) {
                s[c] = elementNodeValues(smoothed, c, e)[k];
                d[c] = elementNodeValues(strains, c, e)[k] - s[c];
            }
            double en = energyNorm(view, valueSet, d, count), sn = energyNorm(view, valueSet, s, count);
            if (results->componentCount > 0) elementNodeValues(*results, 0, e)[k] = en;
            // Relative error between 0 and 1: an error norm of 1 beside a smoothed norm of 3 gives
            // 0.25. The test avoids 0 / 0 in unstrained soil.
            if (results->componentCount > 1) elementNodeValues(*results, 1, e)[k] = sn + en > 0.0 ? en / (sn + en) : 0.0;
            E += en * w;
            S += sn * w;
            int32_t n = element->nodes[k]->index;
            // Collects the weighted error and the weight per node, to be divided once all elements
            // around the node have been seen.
            density[n] += en * w;
            share[n] += w;
        }
    }
    clearConstitutiveCache();
    freeElementNodeTable(&smoothed);
    if (!any) return false;
    estimate.errorSum = E;
    estimate.smoothedSum = S;
    estimate.area = V;
    estimate.errorPercent = S + E > 0.0 ? 100.0 * E / (S + E) : 0.0;
    // The mean covers the smoothed norm plus the error, while the nodal densities hold the error
    // alone; their ratio therefore measures a node's error against the average total.
    estimate.meanDensity = V > 0.0 ? (S + E) / V : 0.0;
    // Area-weighted mean of the elements at the node: errors 3 and 6 with weights 2 and 1 give (6
    // + 6) / 3 = 4.
    for (int32_t n = 0; n < nodes; ++n) density[n] = share[n] > 0.0 ? density[n] / share[n] : 0.0;
    // Each node takes the mean of its neighbours' densities along the element node lists.
    std::vector<double> sum(nodes, 0.0);
    // Counts the neighbour values added at each node, as nodes belong to different numbers of
    // elements.
    std::vector<int32_t> samples(nodes, 0);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        int32_t n = element->nodeCount;
        for (int32_t j = 0; j < n; ++j) {
            int32_t at = element->nodes[j]->index;
            // The node list is treated as a ring: in a four-node element, node 0 takes nodes 3 and
            // 1. The node's own density is not included, and a neighbour across a side shared by
            // two elements counts twice. All densities must be final before this loop, which is
            // why the sums go to a separate array.
            sum[at] += density[element->nodes[(j + n - 1) % n]->index] + density[element->nodes[(j + 1) % n]->index];
            samples[at] += 2;
        }
    }
    for (int32_t n = 0; n < nodes; ++n) {
        double smoothedDensity = samples[n] > 0 ? sum[n] / samples[n] : 0.0;
        // A node in no element gets density 0 and so a factor of 1.
        modelTables.nodeTable[n]->sizeRatio = computeSizeFactor(smoothedDensity, estimate.meanDensity);
    }
    return true;
}

bool writeEnergyErrorBlock(const ElementNodeTable& results) {
    // Having no open result file, or no table with both components, is not a failure: there is
    // simply nothing to write.
    if (!isResultFileOpen() || results.componentCount < 2) return true;
    // Component 0 is the error norm and component 1 the relative error, read through tableValue,
    // which does not change the table despite the cast.
    return writeResultGroupBlock(resultEnergyError, 2, elementNodeSlotCount, 1, resultAtElementNodes,
                                 resultPrecisionOption != 0, false, tableValue, const_cast<ElementNodeTable*>(&results));
}
