// A node of the opened boundary takes its value from the nearest segment of the old
// boundary whose two ends both hold one (a field condition or a value carried before);
// a segment that ends at the node itself gives it nothing, so the value of a fire
// condition moves inwards step by step with the burnt elements.
#include "analysis/drivers/burnt_boundary.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/burnt_elements.h"
#include "analysis/drivers/burnt_front_motion.h"
#include "analysis/drivers/field_loads.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/isotherm_tracing.h"
#include "geometry/segment_intersections.h"
#include "model/analysis_kind.h"
#include "model/destruction_settings_dialog.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/file_primitives.h"

#include <array>
#include <vector>

namespace {

// Per node of the table (by index) while a run eliminates burnt elements.
struct EliminationState {
    std::vector<uint8_t> conditioned;   // held by a field condition in the last step
    std::vector<double> conditionValue;
    std::vector<uint8_t> carried;       // a value carried to it by the last destruction
    std::vector<double> carriedValue;
    // The convection sides of the last step solved, by their first two nodes.
    std::vector<std::array<const Node*, 2>> convectionSides;
};
EliminationState elimination;

void sizeTo(int32_t nodes) {
    EliminationState& s = elimination;
    if ((int32_t)s.conditioned.size() == nodes) return;
    s.conditioned.assign(nodes, 0);
    s.conditionValue.assign(nodes, 0.0);
    s.carried.assign(nodes, 0);
    s.carriedValue.assign(nodes, 0.0);
}

bool valueOf(const Node* node, double* value) {
    const EliminationState& s = elimination;
    int32_t i = node->index;
    if (i < 0 || i >= (int32_t)s.conditioned.size()) return false;
    if (s.conditioned[i]) *value = s.conditionValue[i];
    else if (s.carried[i]) *value = s.carriedValue[i];
    else return false;
    return true;
}

// The opened boundary: nodes of destroyed elements that a standing element still uses.
std::vector<uint8_t> openedBoundaryNodes() {
    std::vector<int8_t> mark(modelTables.nodeCount, 0);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!element->destroyed) continue;
        for (int32_t k = 0; k < element->nodeCount; ++k) mark[element->nodes[k]->index] = 1;
    }
    std::vector<uint8_t> opened(modelTables.nodeCount, 0);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (element->destroyed) continue;
        for (int32_t k = 0; k < element->nodeCount; ++k)
            if (mark[element->nodes[k]->index]) opened[element->nodes[k]->index] = 1;
    }
    return opened;
}

void carryValuesToOpenedBoundary(const DestructionPictures& old) {
    std::vector<uint8_t> opened = openedBoundaryNodes();
    std::vector<uint8_t> carried(modelTables.nodeCount, 0);
    std::vector<double> values(modelTables.nodeCount, 0.0);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        if (!opened[i]) continue;
        const Node* node = modelTables.nodeTable[i];
        double best = 1e29;
        for (const BoundaryLoop& loop : old.loops)
            for (size_t k = 0; k + 1 < loop.nodes.size(); ++k) {
                const Node *a = loop.nodes[k], *b = loop.nodes[k + 1];
                double va, vb, s;
                if (a == node || b == node || !valueOf(a, &va) || !valueOf(b, &vb)) continue;
                double d = computeDistanceToSegmentWithParameter(node->coordinates, a->coordinates, b->coordinates, &s);
                if (d < best) {
                    best = d;
                    carried[i] = 1;
                    values[i] = (1.0 - s) * va + s * vb;
                }
            }
    }
    elimination.carried = std::move(carried);
    elimination.carriedValue = std::move(values);
}

}  // namespace

bool isEliminatingHeatRun() {
    const ModelSummarySettings& m = modelFileState.modelSummarySettings;
    return analysisSettings.destructive && analysisSettings.analysisFamily == analysisHeat &&
           m.destructiveMode == destructionByElimination;
}

void beginEliminatingHeatRun() {
    clearDestructionFlags();
    elimination = EliminationState{};
    sizeTo(modelTables.nodeCount);
    if (storesNodeCoordinates()) keepReshapingRunStart();
}

bool eliminateBurntElements(double time, double dt) {
    if (!isEliminatingHeatRun()) return false;
    sizeTo(modelTables.nodeCount);
    const std::vector<double> values = numberNodesAndReadFieldValues();
    // The boundary that held the fire is the one standing before this step's destruction.
    DestructionPictures old;
    collectBoundaryLoops(&old);
    bool any = applyDestructionCriterion(time, values.data());
    if (any) carryValuesToOpenedBoundary(old);
    freeDestructionPictures(&old);
    // With "Boundary reshaping" the standing boundary then moves toward the isotherm: only
    // its own nodes, and those of the elements the front enters.
    if (storesNodeCoordinates()) {
        DestructionPictures now;
        collectBoundaryLoops(&now);
        traceDestructionIsotherm(&now, values.data());
        reshapeMeshToIsotherm(&now, values.data(), dt, moveLoopNodesOnly, true);
        // The picture of the moved boundary stays until the next redraw.
        if (const DestructionDrawingHooks* views = destructionDrawingHooks(); views && views->frontProgress)
            views->frontProgress(now);
        freeDestructionPictures(&now);
    }
    return any;
}

void prescribeCarriedFieldValues() {
    if (!isEliminatingHeatRun()) return;
    sizeTo(modelTables.nodeCount);
    EliminationState& s = elimination;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        s.conditioned[i] = isNodeValuePrescribed(node) ? 1 : 0;
        s.conditionValue[i] = s.conditioned[i] && i < prescribedValueCount ? prescribedValueVector[i] : 0.0;
    }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (!s.carried[i] || s.conditioned[i] || node->dofCount <= 0 || node->boundarySet == orphanNodeBoundarySet)
            continue;
        prescribeNodeFieldValue(node, s.carriedValue[i]);
    }
}

bool carriedFieldValue(const Node* node, double* value) {
    const EliminationState& s = elimination;
    int32_t i = node->index;
    if (i < 0 || i >= (int32_t)s.carried.size() || !s.carried[i]) return false;
    *value = s.carriedValue[i];
    return true;
}

bool writeElementSurvivalBlock(FILE* file) {
    long at = ftell(file);
    if (at < 0) return false;
    resultArea.resultDirectory[survivalDirectoryEntry] = at;
    std::vector<uint8_t> standing(modelTables.elementCount > 0 ? modelTables.elementCount : 1, 1);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) standing[e] = modelTables.elementTable[e]->destroyed ? 0 : 1;
    return modelTables.elementCount == 0 ||
           fwrite(standing.data(), 1, (size_t)modelTables.elementCount, file) == (size_t)modelTables.elementCount;
}

bool readElementSurvivalBlock(const char* path) {
    int64_t at = resultArea.resultDirectory[survivalDirectoryEntry];
    if (at <= 0 || modelTables.elementCount <= 0 || !path || !path[0]) return false;
    FILE* file = openFileStream(path, "rb");
    if (!file) return false;
    std::vector<uint8_t> standing(modelTables.elementCount, 1);
    bool sound = fseek(file, at, SEEK_SET) == 0 &&
                 fread(standing.data(), 1, standing.size(), file) == standing.size();
    fclose(file);
    if (!sound) return false;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) modelTables.elementTable[e]->destroyed = standing[e] ? 0 : 1;
    assignNodeDofCounts();
    return true;
}

void keepConvectionSidesOfStep() {
    std::vector<std::array<const Node*, 2>>& kept = elimination.convectionSides;
    kept.clear();
    for (int32_t i = 0; convectionSides && i < convectionSideCount; ++i) {
        const ConvectionSide& side = convectionSides[i];
        if (side.count < 2 || !side.element) continue;
        kept.push_back({side.element->nodes[side.positions[0]], side.element->nodes[side.positions[1]]});
    }
}

void drawExposedEdgesOfLastStep() {
    const DestructionDrawingHooks* views = destructionDrawingHooks();
    if (!views || !views->exposedEdges) return;
    // A node is orphaned when every element that uses it is burnt.
    std::vector<uint8_t> standing(modelTables.nodeCount, 0), used(modelTables.nodeCount, 0);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            int32_t i = element->nodes[k]->index;
            if (i < 0 || i >= modelTables.nodeCount) continue;
            used[i] = 1;
            if (!element->destroyed) standing[i] = 1;
        }
    }
    std::vector<const Node*> orphans;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (used[i] && !standing[i]) orphans.push_back(modelTables.nodeTable[i]);
    views->exposedEdges(elimination.convectionSides, orphans);
}

void endEliminatingHeatRun() {
    // The flags of the last step stay: the view shows the mesh that survived.
    elimination = EliminationState{};
    if (storesNodeCoordinates()) restoreReshapingRunStart();
}
