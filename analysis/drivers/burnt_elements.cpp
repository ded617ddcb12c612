// The destruction criterion of destructive heat runs. The stored criterion is honoured:
// "Temperature" destroys an element at the first step it is hotter than its durable
// temperature, the duration criteria once it has stayed hotter for the sustaining time
// (a start time, once recorded, stays when the element cools again).
#include "analysis/drivers/burnt_elements.h"

#include "analysis/drivers/field_time_stepping.h"

#include "analysis/solvers/sparse_solver.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/destruction_settings_dialog.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "session/view_requests.h"

#include <algorithm>

namespace {

// Times below this count as none (a start time of 0 is no start time).
constexpr double timeTolerance = 1e-6;

// Null for an element without a property set or with one that is not a heat type; the criterion
// then never destroys it.
const PropertySet* heatSetOf(const Element* element) {
    const PropertySet* set = element->propertySet;
    return set && isHeatType((ElementTypeCode)set->elementType) ? set : nullptr;
}

}  // namespace

// Reduces the nodal values to one temperature. Nodes at 400, 500 and 900 give 900 at the hottest,
// 400 at the coolest and 600 as the mean. Values are looked up by node index, so
// numberNodesAndReadFieldValues must have numbered the nodes first.
double computeElementBurnTemperature(const Element* element, const double* nodeValues, int16_t point) {
    int32_t n = element->nodeCount;
    if (n <= 0) return 0.0;
    double value = point == burnAtHottestNode ? -1e29 : point == burnAtCoolestNode ? 1e29 : 0.0;
    for (int32_t k = 0; k < n; ++k) {
        double t = nodeValues[element->nodes[k]->index];
        if (point == burnAtHottestNode) value = std::max(value, t);
        else if (point == burnAtCoolestNode) value = std::min(value, t);
        else value += t;
    }
    return point == burnAtHottestNode || point == burnAtCoolestNode ? value : value / n;
}

// The destructive mode can force the point; otherwise the stored step option decides, and a value
// outside the known range falls back to the centroid.
int16_t chooseBurnTemperaturePoint() {
    const ModelSummarySettings& m = modelFileState.modelSummarySettings;
    if (m.destructiveMode == destructionByReshaping) return burnAtHottestNode;
    if (m.destructiveMode == destructionByElimination && m.destructiveThirdOption) return burnAtCoolestNode;
    if (m.destructiveMode == destructionByRegeneration && isRegenerationWithReshaping(m.destructiveChoice))
        return burnAtHottestNode;
    return m.destructiveStepOption >= burnAtCentroid && m.destructiveStepOption <= burnAtCoolestNode
               ? m.destructiveStepOption
               : burnAtCentroid;
}

// Also renumbers every node's index to its table position, which the criterion relies on. An unset
// field value reads as 0, and the result has at least one entry even without nodes.
std::vector<double> numberNodesAndReadFieldValues() {
    const int32_t nodes = modelTables.nodeCount;
    std::vector<double> values(nodes > 0 ? nodes : 1, 0.0);
    for (int32_t i = 0; i < nodes; ++i) {
        Node* node = modelTables.nodeTable[i];
        node->index = i;
        const NodeFieldHistory* h = getNodeFieldHistory(node);
        values[i] = h && !isUnsetFieldValue(h->current) ? h->current : 0.0;
    }
    return values;
}

// With a sustaining time of 60, an element first found too hot at time 120 only records that
// start. At 170 it has 50 behind it and stays; at 180 it is destroyed.
bool applyDestructionCriterion(double time, const double* nodeValues) {
    int16_t point = chooseBurnTemperaturePoint();
    bool withDuration = modelFileState.modelSummarySettings.destructiveCriterion != burnByTemperature;
    bool any = false;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        const PropertySet* set = heatSetOf(element);
        if (element->destroyed || !set) continue;
        double T = computeElementBurnTemperature(element, nodeValues, point);
        // Equality does not burn, and the negated test also skips a temperature that is not a
        // number.
        if (!(T > set->parameters.durableTemperature[0])) continue;
        double D = withDuration ? set->parameters.sustainingTime[0] : 0.0;
        if (D > timeTolerance) {
            // A start recorded at time 0 or at the initial state's -1 still counts as none, so the
            // next hot step records it anew.
            if (element->exceedanceStartTime < timeTolerance) {
                element->exceedanceStartTime = time;
                continue;
            }
            // The tolerance keeps rounding in the summed step times from delaying destruction by a
            // step.
            if (time - element->exceedanceStartTime + timeTolerance < D) continue;
        }
        element->destroyed = 1;
        any = true;
    }
    // The next sparse solve maps the reduced mesh.
    if (any) freeSparseSolverIndexArrays();
    return any;
}

// Needed before a new run, since the criterion skips elements already destroyed and would count
// from old start times.
void clearDestructionFlags() {
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        modelTables.elementTable[e]->destroyed = 0;
        modelTables.elementTable[e]->exceedanceStartTime = 0.0;
    }
}

void redrawAfterDestructionStep() { requestRedraw(viewRedrawGraphic, redrawKindCurrentDisplay, true, false); }
