// Reactions recomputed node by node from the element matrices and the loaded displacements.
#include "results/nodal_reaction_computation.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/spring_elements.h"
#include "analysis/elements/skew_supports.h"
#include "analysis/elements/tributary_measures.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/spring_generation.h"
#include "model/element_type_codes.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/project_queries.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/notices.h"
#include "results/result_items.h"
#include "results/result_windows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The stored DOF values of the current step, as the result reader leaves them.
struct LoadedDisplacements {
    int32_t count = 0;
    bool load() {
        int32_t item = currentResultItem, component = currentResultComponent, selector = currentResultSelector,
                location = currentResultLocation;
        // An imported step names its displacement block.
        const int16_t group = loadCurrentResultStep() ? nodalDisplacementGroup() : (int16_t)-1;
        bool sound = group >= 0 && resultArea.resultDirectory[group] != 0 &&
                     loadResultComponent(group, 0, 1, evaluateStoredComponent, &count);
        currentResultItem = item, currentResultComponent = component, currentResultSelector = selector,
        currentResultLocation = location;
        return sound;
    }
    // Component d in global axes: the element matrices here are global, and a node
    // solved in its support's axes stores its values in them.
    double at(const Node* node, int32_t d) const {
        // A block holds fewer values a node than its DOFs where a member's node carries
        // rotations the block does not: those read 0.
        const int16_t stored = storedNodeValueCount(node);
        if (d < 0 || d >= stored || d >= 16) return 0.0;
        double u[16];
        int16_t n = stored < 16 ? stored : (int16_t)16;
        getStoredNodeValuesInGlobalAxes(node, storedNodeValueStart(node, node->index), count, n, u);
        return u[d];
    }
};

}  // namespace

bool computeNodeSupportSpringForces(const Node* node, double result[6]) {
    for (int k = 0; k < 6; ++k) result[k] = 0.0;
    const BoundarySet* set = getNodeBoundarySet(node);
    if (!set) return false;
    LoadedDisplacements u;
    if (!u.load()) return true;
    int16_t n = node->dofCount < 6 ? node->dofCount : (int16_t)6;
    double scale = 1.0;
    if (set->springPerUnitArea) {
        computeNodeTributaryMeasures();
        scale = nodeTributaryMeasureOf(node);
    }
    auto spring = [set](int16_t p) {
        bool active = p < boundaryDofLimit && set->dofFree[p] && set->inputMode != 0 && std::fabs(set->dofValue[p]) >= 1e-30;
        return active ? std::fabs(set->dofValue[p]) : 0.0;
    };
    double axes[3][3];
    // Either method: the springs act along the support's axes.
    if (set->localDirections && computeNodeSkewTriad(node, 0, axes)) {
        // The springs act along the support's own axes (row i: local axis i in global terms).
        double S[6][6] = {};
        int16_t dimension = std::min<int16_t>(analysisSettings.analysisDimension, n);
        for (int16_t i = 0; i < dimension; ++i)
            for (int16_t a = 0; a < dimension; ++a)
                for (int16_t b = 0; b < dimension; ++b) S[a][b] += spring(i) * axes[i][a] * axes[i][b];
        for (int16_t c = dimension; c < n; ++c) S[c][c] = spring(c);
        for (int16_t d = 0; d < n; ++d)
            for (int16_t i = 0; i < n; ++i) result[d] += S[d][i] * u.at(node, i) * scale;
        return true;
    }
    for (int16_t p = 0; p < n && p < boundaryDofLimit; ++p) result[p] += spring(p) * u.at(node, p) * scale;
    return true;
}

bool computeNodeReactionFromElements(const Node* node, double result[6]) {
    for (int k = 0; k < 6; ++k) result[k] = 0.0;
    bool sound = true;
    int16_t n = node->dofCount < 6 ? node->dofCount : 6;
    if (analysisSettings.materialNonlinear) {
        showNotice("Reactions not available for nonlinear analysis");
        sound = false;
    } else {
        LoadedDisplacements u;
        if (!u.load()) return false;
        for (int32_t i = 0; i < modelTables.elementCount; ++i) {
            Element* element = modelTables.elementTable[i];
            int32_t at = -1;
            for (int32_t k = 0; k < element->nodeCount; ++k)
                if (element->nodes[k] == node) at = k;
            if (at < 0 || element->nodeCount > 20) continue;
            LibraryNode nodes[20] = {};
            for (int32_t k = 0; k < element->nodeCount; ++k) {
                std::memcpy(nodes[k].coordinates, element->nodes[k]->coordinates, sizeof nodes[k].coordinates);
                nodes[k].firstDof = -1;
            }
            LibraryElement view = {};
            view.nodeCount = element->nodeCount;
            view.nodes = nodes;
            view.links = element;
            view.localAxisSet = element->localAxisSet;
            SetElasticMatrices elastic;
            resolveLibraryElement(&view, &elastic);
            int16_t size = computeElementMatricesWithoutRecord(&view);
            if (size <= 0 || size % element->nodeCount != 0) continue;
            int16_t d = (int16_t)(size / element->nodeCount);
            double values[160] = {};
            for (int32_t k = 0; k < element->nodeCount; ++k)
                for (int16_t c = 0; c < d; ++c) values[k * d + c] = u.at(element->nodes[k], c);
            for (int16_t c = 0; c < n && c < d; ++c) {
                int32_t row = at * d + c;
                double sum = 0.0;
                for (int32_t m = 0; m < size; ++m) sum += packedElementMatrix[packedSymmetricIndex(row, m)] * values[m];
                result[c] += sum;
            }
        }
    }
    double springs[6];
    if (computeNodeSupportSpringForces(node, springs))
        for (int16_t c = 0; c < n; ++c) result[c] += springs[c];
    return sound;
}

bool computeCurveSpringForce(const Curve* curve, double* force) {
    *force = 0.0;
    const Node* node = getSpringNode(curve);
    double d[3];
    if (!node || !getSpringDirection(curve, d)) return false;
    LoadedDisplacements u;
    if (!u.load()) return false;
    const PropertySet* set = getPropertySetInCurrentStage(curve->lineElements[0]);
    int16_t dimension = std::min<int16_t>(getModelDimension(), 3);
    double f = 0.0;
    for (int16_t i = 0; i < dimension; ++i) f -= u.at(node, i) * d[i];
    // A one-sided spring moved the wrong way was switched off by the run.
    if (isMaterialNonlinearStatic() && ((set->materialModel == materialCompressionOnly && f > 0.0) ||
                                        (set->materialModel == materialTensionOnly && f < 0.0)))
        return false;
    double k = set->parameters.modulusX[0];
    // As the assembly: only the plain spring is given per length or area.
    if (set->elementType == elementSpring && set->drainageFlag) k *= getSpringTributaryMeasure(curve);
    *force = f * k;
    return true;
}
