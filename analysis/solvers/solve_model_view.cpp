// Adapter from the model tables to the solvers' plain arrays and to the element
// library's views. Nodes keep their table order (node i of the equation model is
// nodeTable[i]); elements their list order. Each view carries its element's property
// set, integration rule and DOFs resolved once, and the elastic matrices of its set,
// built once per set. The element stiffness of the solvers comes from the element
// library through the element's view.
#include "analysis/solvers/solve_model_view.h"

#include "analysis/drivers/field_loads.h"

#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/solvers/element_matrix_file.h"
#include "analysis/elements/embedded_members.h"
#include "analysis/elements/element_teaching_record.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/elements/library_element.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/elements/skew_supports.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/elements/spring_elements.h"
#include "analysis/elements/tributary_measures.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/embedded_bars.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "platform/memory_blocks.h"
#include "platform/product_variants.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct SolveModelView {
    int32_t nodeCount, elementCount, elementNodeTotal;
    int16_t* nodeDofCounts;
    int16_t* nodeDofWords;
    NodeSupport* supports;
    const NodeSupport** supportOfNode;
    double (*triads)[3][3];
    int32_t* elementNodeStart;
    int32_t* elementNodes;
    int16_t* elementDofPerNode;
    int16_t* elementDofPerNodeExtra;
    uint8_t* elementSkipped;
    uint8_t* nodeThirdFieldSets;
    uint8_t* elementDestroyed;             // a staged run's elements outside the stage
    uint8_t* nodeOrphaned;                 // and the nodes only they use
    int16_t* nodeLiveDofs;                 // the DOFs per node the stage's elements use
    LibraryElement* elements;
    LibraryNode* libraryNodes;
    SetElasticMatrices* elasticMatrices;   // one entry per distinct property set of the elements
    std::vector<Curve*> springCurves;      // curves whose first line element is a spring of the stage
    std::vector<int32_t> springNodes;      // their nodes' positions in the node table
};
SolveModelView view;

bool curveSpringStiffness(int32_t curve, double block[9]) {
    if (curve < 0 || curve >= (int32_t)view.springCurves.size()) return false;
    double S[3][3], u[3];
    // A one-sided spring of a nonlinear run is judged on its node's displacement so far.
    bool moving = getNonlinearNodeDisplacement(view.springNodes[curve], u);
    if (!computeSpringCurveStiffness(view.springCurves[curve], S, true, moving ? u : nullptr)) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) block[i * 3 + j] = S[i][j];
    return true;
}

// The spring curves whose node takes part in the analysis.
void collectSpringCurves(SolveModelView& v) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        const Node* node = getSpringNode(curve);
        if (!node || node->index < 0 || node->index >= v.nodeCount || v.nodeDofCounts[node->index] <= 0) continue;
        v.springCurves.push_back(curve);
        v.springNodes.push_back(node->index);
    }
}

void fillSupport(const Node* node, const BoundarySet* set, NodeSupport* support) {
    for (int k = 0; k < boundaryDofLimit; ++k) {
        support->freeFlags[k] = set->dofFree[k];
        support->values[k] = set->dofValue[k];
        support->valueNotImposed[k] = 0;
    }
    // Field nodes share one prescribed mark; their values are kept per node.
    if (set == prescribedValueNodeBoundarySet) support->values[0] = getPrescribedNodeValue(node);
    support->distributedSpring = set->springPerUnitArea;
    support->skewAxes = computeNodeSkewTriad(node, constraintPenalty, support->axes) ? 1 : 0;
}

// The element's packed stiffness for the solvers: read back from its record when the
// assembly wrote one, else computed; zeros when the library forms no matrix.
void elementStiffness(int32_t e, uint8_t withPrescribed, double* packed) {
    int32_t local = getElementLocalDofCount(e);
    int32_t count = local * (local + 1) / 2;
    LibraryElement* element = getSolveElementView(e);
    int16_t n = 0;
    if (element) {
        // A nonlinear run forms its tangent from its points' state (and a geometric one on
        // the moved geometry): never the stored elastic matrix.
        if (element->matrixPosition > 0 && elementMatrixFile && !solveState.reuseDecomposedMatrix && !isTangentStiffnessAssembly())
            n = loadElementMatrix(element);
        else n = computeElementMatricesForAssembly(element, withPrescribed, solveState.displacementVector);
    }
    if ((int32_t)n * (n + 1) / 2 != count) {
        std::fill(packed, packed + count, 0.0);
        return;
    }
    std::memcpy(packed, packedElementMatrix, (size_t)count * sizeof(double));
}

}  // namespace

// The element matrices of this run may be formed on worker threads: only the state of
// the stored records and of a reused factor is left to the assembly to check.
bool elementsFormedOnThreads() {
    if (!elementWorkOnThreads || memoryMode != 0) return false;
    if (!isStructuralAnalysis() || isMaterialNonlinearStatic() || isTangentStiffnessAssembly() ||
        embeddedBarCount > 0 || isStageExclusionOn())
        return false;
    if (teachingRecord && teachingRecord->active) return false;
    for (int32_t e = 0; e < view.elementCount; ++e) {
        const LibraryElement& element = view.elements[e];
        if (element.embedded || element.stageRatios) return false;
        const PropertySet* set = element.propertySet;
        if (!set) continue;
        int16_t type = set->elementType;
        if (!isContinuumType(type) && !isPlateOrShellType(type) && !isTrussOrFrameType(type)) return false;
    }
    return true;
}

namespace {

// The element routines of linear continua, plates, shells, trusses and frames keep
// their work in per-thread buffers, so their matrices may be formed on worker threads.
// The structural pass of a coupled run and a consolidating skeleton read only their
// element's own pore pressures and temperatures, and scale a copy of the set's elastic
// matrices per element. Runs whose elements read other state (tangents, stored records,
// teaching views, embedded members) form them on the calling thread.
bool elementStiffnessOnThreads() {
    if (!recomputeElementData || solveState.reuseDecomposedMatrix) return false;
    for (int32_t e = 0; e < view.elementCount; ++e)
        if (view.elements[e].matrixPosition > 0) return false;
    return elementsFormedOnThreads();
}

// Gives the elements of one property set the one copy of its elastic matrices.
void shareElasticMatrices(SolveModelView& v) {
    std::vector<const PropertySet*> sets;
    std::vector<int32_t> setOf(v.elementCount, -1);
    for (int32_t e = 0; e < v.elementCount; ++e) {
        const PropertySet* set = v.elements[e].propertySet;
        if (!set) continue;
        // Consecutive elements mostly share their set.
        int32_t k = e > 0 && setOf[e - 1] >= 0 && sets[setOf[e - 1]] == set ? setOf[e - 1] : -1;
        for (int32_t i = 0; k < 0 && i < (int32_t)sets.size(); ++i)
            if (sets[i] == set) k = i;
        if (k < 0) {
            k = (int32_t)sets.size();
            sets.push_back(set);
        }
        setOf[e] = k;
    }
    v.elasticMatrices = allocateArray<SetElasticMatrices>((int32_t)sets.size() + 1);
    std::vector<uint8_t> built(sets.size(), 0);
    for (size_t k = 0; k < sets.size(); ++k) built[k] = buildSetElasticMatrices(sets[k], &v.elasticMatrices[k]);
    for (int32_t e = 0; e < v.elementCount; ++e)
        if (setOf[e] >= 0 && built[setOf[e]]) v.elements[e].elasticMatrices = &v.elasticMatrices[setOf[e]];
}

// The pore-pressure window gives its sets to curves and meshes: their nodes drain as a
// node that carries one does.
void markNodesOfWaterLevelObjects(uint8_t* marks) {
    auto mark = [marks](const Node* node) {
        if (node && node->index >= 0 && node->index < modelTables.nodeCount) marks[node->index] = 1;
    };
    auto markElements = [&](Element* const* elements, int32_t count) {
        for (int32_t e = 0; elements && e < count; ++e)
            for (int32_t k = 0; elements[e] && k < elements[e]->nodeCount; ++k) mark(elements[e]->nodes[k]);
    };
    for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[i];
        if (isEmptyFieldConditionSet(volume->fieldSetC)) continue;
        for (int32_t n = 0; volume->nodes && n < volume->nodeCount; ++n) mark(volume->nodes[n]);
        markElements(volume->elements, volume->elementCount);
    }
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[i];
        if (isEmptyFieldConditionSet(surface->fieldSetC)) continue;
        for (int32_t n = 0; surface->nodes && n < surface->nodeCount; ++n) mark(surface->nodes[n]);
        markElements(surface->elements, surface->elementCount);
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            if (!isEmptyFieldConditionSet(segment->fieldSetC))
                for (int16_t n = 0; segment->nodes && n < segment->nodeCount; ++n) mark(segment->nodes[n]);
}

}  // namespace

void releaseSolveModelView() {
    freeBlock(view.nodeDofCounts);
    freeBlock(view.nodeDofWords);
    freeBlock(view.supports);
    freeBlock(view.supportOfNode);
    freeBlock(view.triads);
    freeBlock(view.elementNodeStart);
    freeBlock(view.elementNodes);
    freeBlock(view.elementDofPerNode);
    freeBlock(view.elementDofPerNodeExtra);
    freeBlock(view.elementSkipped);
    freeBlock(view.nodeThirdFieldSets);
    freeBlock(view.elementDestroyed);
    freeBlock(view.nodeOrphaned);
    freeBlock(view.nodeLiveDofs);
    freeBlock(view.elements);
    freeBlock(view.libraryNodes);
    freeBlock(view.elasticMatrices);
    view = SolveModelView{};
    equationModel = EquationModel{};
}

void buildSolveModelView() {
    releaseSolveModelView();
    SolveModelView& v = view;
    v.nodeCount = modelTables.nodeCount;
    v.elementCount = modelTables.elementCount;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) v.elementNodeTotal += modelTables.elementTable[e]->nodeCount;

    v.nodeDofCounts = allocateArray<int16_t>(modelTables.nodeCount);
    v.nodeDofWords = allocateArray<int16_t>(modelTables.nodeCount);
    v.supports = allocateArray<NodeSupport>(modelTables.nodeCount);
    v.supportOfNode = allocateArray<const NodeSupport*>(modelTables.nodeCount);
    v.triads = static_cast<double(*)[3][3]>(allocateZeroedBlock(modelTables.nodeCount, (int32_t)sizeof(double[3][3])));
    std::vector<uint8_t> skewed(modelTables.nodeCount, 0);
    // The pore pressure of a node with a water-level set is held (a drained boundary).
    v.nodeThirdFieldSets = allocateArray<uint8_t>(modelTables.nodeCount);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        node->index = i;
        v.nodeDofCounts[i] = getNodeDofCount(node);
        v.nodeDofWords[i] = node->dofCount;
        const BoundarySet* set = getNodeBoundarySet(node);
        if (set) {
            fillSupport(node, set, &v.supports[i]);
            v.supportOfNode[i] = &v.supports[i];
        }
        v.nodeThirdFieldSets[i] = isEmptyFieldConditionSet(node->fieldSetC) ? 0 : 1;
        skewed[i] = computeNodeSkewTriad(node, constraintStaticCondensation, v.triads[i]) ? 1 : 0;
    }
    markNodesOfWaterLevelObjects(v.nodeThirdFieldSets);

    v.elementNodeStart = allocateArray<int32_t>(modelTables.elementCount + 1);
    v.elementNodes = allocateArray<int32_t>(v.elementNodeTotal);
    v.elementDofPerNode = allocateArray<int16_t>(modelTables.elementCount);
    v.elementDofPerNodeExtra = allocateArray<int16_t>(modelTables.elementCount);
    v.elementSkipped = allocateArray<uint8_t>(modelTables.elementCount);
    v.elements = allocateArray<LibraryElement>(modelTables.elementCount);
    v.libraryNodes = allocateArray<LibraryNode>(v.elementNodeTotal);

    EquationModel m = {};
    m.nodeCount = modelTables.nodeCount;
    m.nodeDofCounts = v.nodeDofCounts;
    m.nodeDofWords = v.nodeDofWords;
    m.nodeSupports = v.supportOfNode;
    m.elementCount = modelTables.elementCount;
    m.elementNodeStart = v.elementNodeStart;
    m.elementNodes = v.elementNodes;
    m.elementDofPerNode = v.elementDofPerNode;
    m.elementDofPerNodeExtra = v.elementDofPerNodeExtra;
    m.elementSkipped = v.elementSkipped;
    m.nodeThirdFieldSet = v.nodeThirdFieldSets;
    if (isStageExclusionOn()) {
        v.elementDestroyed = allocateArray<uint8_t>(modelTables.elementCount);
        v.nodeOrphaned = allocateArray<uint8_t>(modelTables.nodeCount);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) v.nodeOrphaned[i] = 1;
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            v.elementDestroyed[e] = element->destroyed ? 1 : 0;
            if (element->destroyed) continue;
            for (int32_t k = 0; k < element->nodeCount; ++k) v.nodeOrphaned[element->nodes[k]->index] = 0;
        }
        m.elementDestroyed = v.elementDestroyed;
        m.nodeOrphaned = v.nodeOrphaned;
    }
    // Distributed springs and dashpots of structural runs stand for the length or area of
    // their nodes.
    if (coupledRun || fieldAnalysis == 0) {
        computeNodeTributaryMeasures();
        if (nodeTributaryMeasureCount == modelTables.nodeCount) m.nodeTributaryMeasures = nodeTributaryMeasures;
    }
    m.computeElementStiffness = elementStiffness;
    m.elementStiffnessOnThreads = elementStiffnessOnThreads;
    m.spatialDimension = analysisSettings.analysisDimension;
    m.analysisFamily = analysisSettings.analysisFamily;
    m.flowVariant = isFlowVariant() ? 1 : 0;
    m.geotechnicalConsolidation = isGeotechnicalConsolidation() ? 1 : 0;
    m.lineElementModel = isLineElementModel() ? 1 : 0;
    m.narrowProfileOrder = 1;
    collectSpringCurves(v);
    if (embeddedBarsStale) buildAllEmbeddedBars();
    resetEmbeddedMemberStates();
    m.springCurveCount = (int32_t)v.springCurves.size();
    m.springCurveFirstNodes = v.springNodes.data();
    m.buildCurveSpringStiffness = curveSpringStiffness;
    equationModel = m;
    assignNodeDofPositions();

    int32_t at = 0;
    bool consolidation = isGeotechnicalConsolidation();
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        element->index = e;
        v.elementNodeStart[e] = at;
        LibraryElement& library = v.elements[e];
        library.nodeCount = element->nodeCount;
        library.nodes = &v.libraryNodes[at];
        library.links = element;
        library.localAxisSet = element->localAxisSet;
        library.embedded = element->embedded;
        resolveLibraryElement(&library);
        // Elements under water tables or seepage take the values of their wet or dry state.
        library.hasPorePressures = consolidation || element->nodalPorePressures ? 1 : 0;
        v.elementDofPerNode[e] = library.dofPerNode;
        v.elementDofPerNodeExtra[e] = library.dofPerNodeExtra;
        v.elementSkipped[e] = isBarrierOrUnassignedProperty(element, 1) ? 1 : 0;
        for (int32_t k = 0; k < element->nodeCount; ++k, ++at) {
            const Node* node = element->nodes[k];
            int32_t i = node->index;
            v.elementNodes[at] = i;
            LibraryNode& ln = v.libraryNodes[at];
            std::memcpy(ln.coordinates, node->coordinates, sizeof ln.coordinates);
            ln.firstDof = node->dofCount > 0 ? solveState.nodeFirstDofPositions[i] : -1;
            ln.skewTriad = skewed[i] ? v.triads[i] : nullptr;
            // The nodes' steady pore pressures (0 unless given).
            ln.porePressure = element->nodalPorePressures ? element->nodalPorePressures[k] : 0.0;
            const NodeSupport* support = v.supportOfNode[i];
            ln.penaltySupport = support && support->skewAxes ? 1 : 0;
            for (int16_t c = 0; support && c < v.nodeDofCounts[i] && c < 8; ++c)
                if (!support->freeFlags[c]) ln.restrainedMask |= (uint8_t)(1u << c);
        }
    }
    v.elementNodeStart[modelTables.elementCount] = at;
    // A node that a stage's removed shells leave among bricks keeps its rotations in the
    // run's numbering, but nothing of the stage holds them: they are not solved for.
    if (v.elementDestroyed && fieldAnalysis == 0) {
        v.nodeLiveDofs = allocateArray<int16_t>(modelTables.nodeCount);
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            if (v.elementDestroyed[e]) continue;
            for (int32_t k = v.elementNodeStart[e]; k < v.elementNodeStart[e + 1]; ++k) {
                int16_t& live = v.nodeLiveDofs[v.elementNodes[k]];
                live = std::max(live, v.elementDofPerNode[e]);
            }
        }
        for (int32_t node : v.springNodes) v.nodeLiveDofs[node] = v.nodeDofCounts[node];
        equationModel.nodeLiveDofs = v.nodeLiveDofs;
    }
    shareElasticMatrices(v);
}

LibraryElement* getSolveElementView(int32_t element) {
    return element >= 0 && element < view.elementCount ? &view.elements[element] : nullptr;
}

int32_t getSolveElementViewCount() { return view.elementCount; }

void refreshSolveViewCoordinates() {
    if (!view.libraryNodes) return;
    for (int32_t at = 0; at < view.elementNodeStart[view.elementCount]; ++at)
        std::memcpy(view.libraryNodes[at].coordinates, modelTables.nodeTable[view.elementNodes[at]]->coordinates,
                    sizeof view.libraryNodes[at].coordinates);
}

void offsetSolveViewElementCoordinates(int32_t element, const double* offsets, double sign) {
    if (!view.libraryNodes || element < 0 || element >= view.elementCount) return;
    for (int32_t at = view.elementNodeStart[element], a = 0; at < view.elementNodeStart[element + 1]; ++at, ++a)
        for (int16_t c = 0; c < 3; ++c) view.libraryNodes[at].coordinates[c] += sign * offsets[a * 3 + c];
}
