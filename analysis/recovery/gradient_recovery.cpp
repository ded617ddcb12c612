// Gradient recovery of heat and seepage solutions. The flux is -k times the gradient
// per model axis. A flux of zero length has no direction: its direction block holds
// zeros there rather than the quotient 0/0.
#include "analysis/recovery/gradient_recovery.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/elements/field_elements.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/recovery/nodal_extrapolation.h"
#include "analysis/recovery/nodal_smoothing.h"
#include "analysis/elements/point_jacobians.h"
#include "analysis/recovery/pore_pressures.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solve_model_view.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_groups.h"
#include "platform/reporting.h"

#include <cmath>
#include <vector>

namespace {

// Relative size of the round-off of a computed gradient.
constexpr double roundOffFactor = 1e-9;

// The shared state of one recovery pass. recoverAndSmoothGradients allocates and frees the two
// element-node tables, and the write functions fill derived just before each block and hand the
// struct to the block writer as its context. Since derived is reused, its layout is that of the
// block being written: component-major for tableValue, slot by slot for directionValue.
struct Tables {
    ElementNodeTable gradient, flux;
    std::vector<uint8_t> tookPart;
    // Maps an element-node slot back to its element, so that tableValue can look up tookPart from
    // a slot index alone.
    std::vector<int32_t> slotElement;
    std::vector<double> derived;       // norms or directions, component-major
    int16_t dimension;
    // Set by roundOffFlux only after all conductivities are known, and read by writeDirections
    // alone.
    double noiseFlux;                  // fluxes up to this are round-off of a uniform field
};

// Callback of the block writer for blocks with one value per slot and component. Component c of
// slot s sits at c * elementNodeSlotCount + s, so with 100 slots component 1 of slot 5 is entry
// 105. The flag is true only for slots whose element contributed to the recovery; the others hand
// over their value without it.
double tableValue(int32_t component, int32_t index, bool* widens, void* context) {
    const Tables& t = *static_cast<const Tables*>(context);
    *widens = t.tookPart[t.slotElement[index]] != 0;
    return t.derived.empty() ? 0.0 : t.derived[(size_t)component * elementNodeSlotCount + index];
}

// The component argument is ignored because the block is written as one component with dimension
// values per slot. The index therefore runs straight through derived: in 3D the second value of
// slot 2 is entry 2 * 3 + 1 = 7.
double directionValue(int32_t, int32_t index, bool* widens, void* context) {
    const Tables& t = *static_cast<const Tables*>(context);
    *widens = false;
    return t.derived[index];
}

bool writeTable(int16_t group, Tables& t, const ElementNodeTable& table) {
    // The table is copied into the component-major layout tableValue reads, because the callback
    // only sees derived.
    t.derived.assign((size_t)t.dimension * elementNodeSlotCount, 0.0);
    for (int16_t c = 0; c < t.dimension; ++c)
        for (int32_t s = 0; s < elementNodeSlotCount; ++s)
            t.derived[(size_t)c * elementNodeSlotCount + s] = table.components[c][s];
    return writeResultGroupBlock(group, t.dimension, elementNodeSlotCount, 1, resultAtElementNodes,
                                 resultPrecisionOption != 0, false, tableValue, &t);
}

// Euclidean length over the components in use: 3 and 4 in a plane model give 5.
double lengthAt(const ElementNodeTable& table, int16_t dimension, int32_t slot) {
    double sum = 0.0;
    for (int16_t c = 0; c < dimension; ++c) sum += table.components[c][slot] * table.components[c][slot];
    return std::sqrt(sum);
}

// The length is taken from the components as they stand when called, thus after the averaging
// between elements. Opposite contributions of neighbouring elements have already cancelled by
// then; this is not the mean of the elements' own lengths.
bool writeNorm(int16_t group, Tables& t, const ElementNodeTable& table) {
    t.derived.assign(elementNodeSlotCount, 0.0);
    for (int32_t s = 0; s < elementNodeSlotCount; ++s) t.derived[s] = lengthAt(table, t.dimension, s);
    return writeResultGroupBlock(group, 1, elementNodeSlotCount, 1, resultAtElementNodes, resultPrecisionOption != 0,
                                 false, tableValue, &t);
}

bool writeDirections(Tables& t) {
    // This layout keeps the components of a slot together, unlike writeTable and writeNorm, and
    // has to be read through directionValue.
    t.derived.assign((size_t)elementNodeSlotCount * t.dimension, 0.0);
    for (int32_t s = 0; s < elementNodeSlotCount; ++s) {
        double length = lengthAt(t.flux, t.dimension, s);
        // The comparison includes equality, so when noiseFlux is 0 a flux of exactly zero length
        // is still skipped before the division. Skipped slots keep the zeros assigned above, the
        // rest receive a unit vector.
        if (length <= t.noiseFlux) continue;
        for (int16_t c = 0; c < t.dimension; ++c)
            t.derived[(size_t)s * t.dimension + c] = t.flux.components[c][s] / length;
    }
    return writeResultGroupBlock(resultFluxDirections, 1, elementNodeSlotCount, t.dimension, resultAtElementNodes,
                                 resultPrecisionOption != 0, true, directionValue, &t);
}

// The round-off of the flux of a uniform field: the largest conductivity times the
// largest field value over the model's extent, times a small factor.
double roundOffFlux(double largestConductivity) {
    // The bounds start reversed, so the first node replaces both the low and the high value of
    // every axis.
    double largest = 0.0, low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    // At this stage loadVector holds the solved field values, the same ones computePointGradient
    // reads. Without it largest stays 0 and so does the result.
    for (int32_t i = 0; solveState.loadVector && i < solveState.systemVectorLength; ++i) largest = std::fmax(largest, std::fabs(solveState.loadVector[i]));
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int d = 0; d < 3; ++d) {
            low[d] = std::fmin(low[d], modelTables.nodeTable[i]->coordinates[d]);
            high[d] = std::fmax(high[d], modelTables.nodeTable[i]->coordinates[d]);
        }
    double extent = 0.0;
    // The extent is the diagonal of the bounding box. The node count is tested because without
    // nodes the reversed start bounds would give a huge false extent.
    for (int d = 0; d < 3 && modelTables.nodeCount > 0; ++d) extent += (high[d] - low[d]) * (high[d] - low[d]);
    extent = std::sqrt(extent);
    // Conductivity 2, largest value 100 and extent 10 give 1e-9 * 2 * 100 / 10 = 2e-8. A model of
    // no extent returns 0, which leaves only exactly zero fluxes without a direction.
    return extent > 0.0 ? roundOffFactor * largestConductivity * largest / extent : 0.0;
}

// Per element the mean of its nodes' own gradients, before the averaging between elements.
bool writeElementAverages(Tables& t) {
    // The rows of this block follow the order of the volume or surface meshes and their elements,
    // not the order of the element table, so each element has to be traced back to its table index
    // below.
    std::vector<const Element*> items;
    if (t.dimension == 3) {
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            for (int32_t e = 0; e < modelTables.volumeMeshTable[v]->elementCount; ++e)
                items.push_back(modelTables.volumeMeshTable[v]->elements[e]);
    } else {
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            for (int32_t e = 0; e < modelTables.surfaceMeshTable[s]->elementCount; ++e)
                items.push_back(modelTables.surfaceMeshTable[s]->elements[e]);
    }
    int32_t n = (int32_t)items.size();
    t.derived.assign((size_t)t.dimension * n, 0.0);
    for (int32_t k = 0; k < n; ++k) {
        const Element* element = items[k];
        int32_t e = element ? element->index : -1;
        // The index is only trusted when the table entry at that position is this very element. A
        // null element, or one whose index does not lead back to it, keeps a row of zeros, so the
        // later rows do not shift.
        if (e < 0 || e >= modelTables.elementCount || modelTables.elementTable[e] != element) continue;
        for (int16_t c = 0; c < t.dimension; ++c) {
            // These are still the element's own extrapolated values, because the caller runs this
            // function before averageNodalValuesByElementType overwrites the table. Node values 1,
            // 2, 3 and 6 give the mean 3.
            const double* values = elementNodeValues(t.gradient, c, e);
            double sum = 0.0;
            for (int32_t i = 0; i < element->nodeCount; ++i) sum += values[i];
            t.derived[(size_t)c * n + k] = sum / element->nodeCount;
        }
    }
    // Values component by component: index runs within the component, so offset it.
    std::vector<double> flat = t.derived;
    // tableValue cannot serve here since its stride is the slot count, while this block has one
    // row per mesh element. The stride n travels in the context.
    struct Source {
        const std::vector<double>* values;
        int32_t items;
    } source{&flat, n};
    // The lambda captures nothing, which lets it pass as a plain function pointer; all it needs
    // comes through the context.
    auto read = [](int32_t component, int32_t index, bool* widens, void* context) {
        const Source& s = *static_cast<const Source*>(context);
        *widens = true;
        return (*s.values)[(size_t)component * s.items + index];
    };
    return writeResultGroupBlock(resultElementGradients, t.dimension, n, 1, resultAtElements, resultPrecisionOption != 0,
                                 false, read, &source);
}

// Seepage runs: the pore pressure of each element node from its solved head.
bool writePorePressures(Tables& t) {
    t.derived.assign(elementNodeSlotCount, 0.0);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            const Node* node = element->nodes[k];
            // nodeFirstDofPositions is indexed by node->index, which recoverAndSmoothGradients has
            // set to the node's place in the table. Nodes without a DOF or without a position keep
            // pressure 0.
            int32_t position = node->index >= 0 && node->dofCount > 0 ? solveState.nodeFirstDofPositions[node->index] : -1;
            if (position >= 0 && solveState.loadVector)
                t.derived[elementNodeSlotStart[e] + k] = computePorePressureFromHead(node, solveState.loadVector[position]);
        }
    }
    return writeResultGroupBlock(resultSeepagePorePressures, 1, elementNodeSlotCount, 1, resultAtElementNodes,
                                 resultPrecisionOption != 0, false, tableValue, &t);
}

// A skipped element adds neither point values nor averaging weights, so it does not pull down the
// values of nodes it shares with active neighbours.
bool isSkipped(const Element* element) {
    if (isElementDestroyed(element)) return true;
    return isBarrierOrUnassignedProperty(element, 1);
}

}  // namespace

// Writes 2 or 3 values to out, by the model's dimension. They are zeroed first, so a point outside
// the table, a missing solution or a zero Jacobian leaves a zero gradient rather than old
// contents.
void computePointGradient(const LibraryElement* element, int16_t p, double* out) {
    int16_t dimension = analysisSettings.analysisDimension == 3 ? 3 : 2;
    for (int16_t d = 0; d < dimension; ++d) out[d] = 0.0;
    if (p < 0 || p >= integrationTableEntries || !solveState.loadVector) return;
    // A recovery pass fills its tables with shape values only, so the derivatives in the
    // table are those of whichever element evaluated them last: take them afresh here.
    ShapeFunctionRecord record;
    double Jinv[3][3];
    if (evaluatePointJacobianAtNaturalPoint(element, integrationPointTable.naturalCoordinates[p], &record, Jinv) == 0.0)
        return;
    // A surface heat element has two natural coordinates even in a 3D model, so the chain rule
    // sums two terms there while the result still has three spatial components.
    int16_t natural = isSurfaceHeatElement(element) ? 2 : dimension;
    for (int16_t i = 0; i < element->nodeCount; ++i) {
        int32_t position = element->nodes[i].firstDof;
        // A node without a DOF position adds nothing to the gradient.
        if (position < 0) continue;
        double value = solveState.loadVector[position];
        for (int16_t d = 0; d < dimension; ++d) {
            double derivative = 0.0;
            // Chain rule: the derivative along model axis d is the sum over natural directions of
            // Jinv[d][e] times the shape derivative. Column 0 of the record is the shape value
            // itself, hence the offset 1 + e.
            for (int16_t e = 0; e < natural; ++e) derivative += Jinv[d][e] * record.entries[i][1 + e];
            out[d] += derivative * value;
        }
    }
}

// Point gradients are formed per element, turned into fluxes and extrapolated to the element's own
// nodes. The element averages are written from these raw values, and only then are the tables
// averaged between elements and the requested blocks written.
void recoverAndSmoothGradients() {
    reportProgressText("Gradient recovery and smoothing.", currentStepIndex, currentIterationIndex);
    Tables t;
    t.dimension = analysisSettings.analysisDimension == 3 ? 3 : 2;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    // Slots must be numbered before any table is allocated or assigned, since elementNodeSlotCount
    // and elementNodeSlotStart size and address all of them.
    numberElementNodeSlots();
    t.gradient = allocateElementNodeTable(t.dimension);
    t.flux = allocateElementNodeTable(t.dimension);
    t.tookPart.assign(modelTables.elementCount + 1, 0);
    t.slotElement.assign(elementNodeSlotCount + 1, 0);
    clearConstitutiveCache();
    double largestConductivity = 0.0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        // The index is set before the skip tests, so writeElementAverages recognises skipped
        // elements as well.
        element->index = e;
        for (int32_t s = elementNodeSlotStart[e]; s < elementNodeSlotStart[e + 1]; ++s) t.slotElement[s] = e;
        LibraryElement* view = getSolveElementView(e);
        if (!view || !view->propertySet || isSkipped(element)) continue;
        int16_t type = view->propertySet->elementType;
        if (!isHeatType(type) && !isSeepageContinuumType(type)) continue;
        prepareElementConstitutiveData(view, 1, 1);
        int16_t points = integrationPointTable.rulePointCount;
        // Elements whose rule has more points than the extrapolation table has columns are left
        // out entirely; tookPart stays 0 for them.
        if (points <= 0 || points > extrapolationPointColumns) continue;
        double k[3];
        getFieldConductivities(view->propertySet, k);
        for (double v : k) largestConductivity = std::fmax(largestConductivity, std::fabs(v));
        // One row of pointValueStride values per point, the layout extrapolatePointValuesToNodes
        // expects, even though only the first two or three entries are used.
        std::vector<double> g((size_t)points * pointValueStride, 0.0), q((size_t)points * pointValueStride, 0.0);
        for (int16_t p = 0; p < points; ++p) {
            computePointGradient(view, p, &g[(size_t)p * pointValueStride]);
            // Only seepage scales the conductivity by a factor per point. With k = 2, factor 0.5
            // and gradient 3 the flux is -2 * 0.5 * 3 = -3.
            double factor = isSeepageContinuumType(type) ? getRelativePermeability(view, p) : 1.0;
            for (int16_t c = 0; c < t.dimension; ++c)
                q[(size_t)p * pointValueStride + c] = -k[c] * factor * g[(size_t)p * pointValueStride + c];
        }
        for (int16_t c = 0; c < t.dimension; ++c) {
            // The extrapolation table and point count are shared state describing the current
            // element, so the extrapolation has to happen inside this loop and before the next
            // element is prepared.
            extrapolatePointValuesToNodes(element->nodeCount, c, g.data(), elementNodeValues(t.gradient, c, e));
            extrapolatePointValuesToNodes(element->nodeCount, c, q.data(), elementNodeValues(t.flux, c, e));
        }
        accumulateNodalAveragingWeights(element);
        t.tookPart[e] = 1;
    }
    t.noiseFlux = roundOffFlux(largestConductivity);
    // This has to come before the next two calls, which replace the elements' own nodal values by
    // averaged ones.
    bool sound = writeElementAverages(t);
    averageNodalValuesByElementType(&t.gradient, t.dimension);
    smoothNodalValuesByGroup(&t.flux, t.dimension);
    // After the first failed write no further block is attempted, but control still reaches the
    // release of the tables and slots at the end.
    if (sound && isOutputItemOn(outputFieldGradient)) sound = writeTable(resultGradients, t, t.gradient);
    if (sound && isOutputItemOn(outputFieldGradientNorm)) sound = writeNorm(resultGradientNorm, t, t.gradient);
    if (sound && isOutputItemOn(outputFieldFlux)) sound = writeTable(resultFluxes, t, t.flux);
    if (sound && isOutputItemOn(outputFieldFluxNorm)) sound = writeNorm(resultFluxNorm, t, t.flux);
    if (sound && isOutputItemOn(outputFieldFluxDirection)) sound = writeDirections(t);
    if (sound && isSeepageKind()) sound = writePorePressures(t);
    freeElementNodeTable(&t.gradient);
    freeElementNodeTable(&t.flux);
    freeElementNodeSlots();
}
