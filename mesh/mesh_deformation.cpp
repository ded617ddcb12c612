// Mesh deformation by prescribed node motions: the conditions, their spreading by weighted
// neighbour averaging, and the "Mesh Deformation" panel.
#include "mesh/mesh_deformation.h"

#include "analysis/drivers/linear_static_driver.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "mesh/mesh_menus.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "platform/reporting.h"
#include "platform/settings_folder.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_set>

#include <unistd.h>

namespace {

MeshDeformationState deformationState = {{{0, 0, 0}, {0, 0, 0}, {}, 0, 0, 100}, nullptr, toolNone, 0, {}, {}, 0};

// The control numbers below are what handleMeshDeformationCommand switches on, and the template
// table places the same numbers. They must stay distinct from the numbers that modeItem,
// distanceItem and positionItem compute, and from the group boxes at 40 to 43.
constexpr uint16_t deformationDialog = 611;
constexpr int16_t itemDeform = 1, itemAssign = 2, itemCheck = 3, itemClear = 4, itemClearAll = 5;
// Per direction d: modes at firstMode + 6 d ... + 3, the distance and the position after them.
constexpr int16_t firstModeItem = 6, itemsPerDirection = 6;
// The three directions take the numbers 6 to 23 (6 + 6 * 3 = 24), so the method controls start at
// 24. A fourth control set or a larger itemsPerDirection would run into them.
constexpr int16_t itemByIteration = 24, itemByAnalysis = 25, itemIterationCount = 26;
// Marks a node that no chain of neighbours joins to a held one. It is also the upper bound of the
// levels, so it sizes the weight table in deformMeshByIteration and ends the rounds in
// computeConstraintLevels. It must fit the uint8_t the levels are stored in.
constexpr int16_t levelUnreached = 127;

// For Y (d = 1), "Move by" (mode 2) is 6 + 6 + 2 = 14, its distance field is 16 and its position
// field 17. The default branch of handleMeshDeformationCommand undoes this arithmetic to get the
// mode back from the number.
constexpr int16_t modeItem(int d, int mode) { return (int16_t)(firstModeItem + itemsPerDirection * d + mode); }
constexpr int16_t distanceItem(int d) { return (int16_t)(firstModeItem + itemsPerDirection * d + 4); }
constexpr int16_t positionItem(int d) { return (int16_t)(firstModeItem + itemsPerDirection * d + 5); }

// One direction's group box, its four mode buttons and its two fields, 58 units high. Callers step
// y by 62, which leaves a gap of 4 between boxes. The last entry has no trailing comma, so the use
// of the macro supplies it. The order of the button numbers has to agree with the deform mode
// values, because the command handler stores the button's offset as the mode.
#define DIRECTION_ITEMS(d, y, title)                                                                        \
    {(int16_t)(40 + (d)), itemGroupBox, title, 6, y, 188, 58, 0},                                           \
        {modeItem(d, 0), itemRadioButton, "Release", 12, (y) + 12, 60, 10, itemStyleGroup},                 \
        {modeItem(d, 1), itemRadioButton, "Fix", 76, (y) + 12, 40, 10, 0},                                  \
        {modeItem(d, 2), itemRadioButton, "Move by (distance)", 12, (y) + 27, 84, 10, 0},                    \
        {distanceItem(d), itemEdit, "", 110, (y) + 25, 76, 12, 0},                                          \
        {modeItem(d, 3), itemRadioButton, "Move to (position)", 12, (y) + 42, 84, 10, 0},                    \
        {positionItem(d), itemEdit, "", 110, (y) + 40, 76, 12, 0}

const DialogItemTemplate deformationItems[] = {
    DIRECTION_ITEMS(0, 4, "X Coordinate"),
    DIRECTION_ITEMS(1, 66, "Y Coordinate"),
    DIRECTION_ITEMS(2, 128, "Z Coordinate"),
    {43, itemGroupBox, "Method of Deforming Mesh", 6, 190, 188, 42, 0},
    {itemByIteration, itemRadioButton, "By iteration ", 12, 202, 70, 10, itemStyleGroup},
    {itemIterationCount, itemEdit, "", 110, 200, 76, 12, 0},
    {itemByAnalysis, itemRadioButton, "By FE analysis", 12, 217, 80, 10, 0},
    {itemClear, itemPushButton, "Clear", 6, 238, 44, 14, 0},
    {itemClearAll, itemPushButton, "Clear All", 54, 238, 44, 14, 0},
    {itemCheck, itemPushButton, "Check", 102, 238, 44, 14, 0},
    {itemAssign, itemPushButton, "Assign", 150, 238, 44, 14, 0},
    {itemDeform, itemDefaultButton, "Deform", 6, 256, 188, 14, 0},
};
const DialogTemplate deformationTemplates[] = {
    {deformationDialog, "Mesh Deformation", 200, 276, DIALOG_ITEMS(deformationItems), nullptr},
};
DialogTemplateTable deformationTemplateTable(deformationTemplates, 1);

// Declared ahead because checkDeformationConditions, which comes before the panel code, puts its
// summary on the panel through it.
void showDeformationSettings(const int16_t* modes, const double* values);

void redrawModel() { requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true); }

// Deletes the conditions made by createDeformationCondition and no others: the boundary sets taken
// over from the nodes are in conditionOf but not in this list, and stay the model's. Callers empty
// conditionOf and conditionBeforeAssign first, so that neither map is left pointing at a deleted
// condition.
void freeDeformationConditions() {
    for (BoundarySet* c : deformationState.settings.conditions) delete c;
    deformationState.settings.conditions.clear();
}

// The nodes of the model in table order with their positions.
std::unordered_map<const Node*, int32_t> nodePositions() {
    std::unordered_map<const Node*, int32_t> at;
    at.reserve((size_t)modelTables.nodeCount * 2);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) at.emplace(modelTables.nodeTable[i], i);
    return at;
}

// For every node of the table the nodes it shares an element with, in table order.
std::vector<std::vector<int32_t>> nodeNeighbourLists(const std::vector<Element*>& elements) {
    const auto at = nodePositions();
    std::vector<std::vector<int32_t>> neighbours((size_t)modelTables.nodeCount);
    std::vector<int32_t> members;
    for (const Element* e : elements) {
        members.clear();
        // Nodes of an element that are not in the node table are left out, since the lists have no
        // place for them.
        for (int k = 0; k < e->nodeCount; ++k)
            if (auto found = at.find(e->nodes[k]); found != at.end()) members.push_back(found->second);
        for (int32_t a : members)
            for (int32_t b : members)
                if (a != b) neighbours[(size_t)a].push_back(b);
    }
    // Elements that share an edge enter the same pair twice: triangles 4-7-9 and 4-9-12 give node
    // 4 the list 7, 9, 9, 12. Without removing repeats node 9 would weigh double in the average.
    // Sorting is needed because std::unique drops only adjacent equals, and it also fixes the
    // order of summation.
    for (auto& list : neighbours) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return neighbours;
}

}  // namespace

MeshDeformationState& meshDeformationState() { return deformationState; }

// Ten times the square root of the node count, with the root cut down to its leading digit. For
// 2500 nodes the root is 50, p goes 1, 10, 100 and back to 10, m becomes 5 and the result is 5 *
// 10 * 10 = 500. A root from 1 to 9 gives 100, and an empty or negative count gives 10.
int32_t computeDefaultDeformationIterations(int32_t nodeCount) {
    int32_t m = (int32_t)std::sqrt((double)std::max(nodeCount, 0));
    int32_t p = 1;
    for (int k = 0; k < 100 && m >= p; ++k) p *= 10;
    if (p > 10) p /= 10;
    m = std::max(m / p, 1);
    return m * p * 10;
}

// Falls slowly with the distance from a held node: 1 at level 0, about 0.92 at level 1 and about
// 0.55 at level 127. It never reaches zero, so a sum of weights over a non-empty neighbour list
// can be divided by.
double deformationWeight(int32_t level) {
    level = std::clamp(level, 0, (int32_t)levelUnreached);
    return 1.0 / std::pow((double)(level + 1), 0.125);
}

// The number of directions that can be held or moved. In a plane model the third coordinate takes
// no part, whatever its mode on the panel says.
int16_t deformationDimension() { return analysisSettings.modelClass == modelPlane ? 2 : 3; }

// Picks the elements through which the motion spreads, without counting a region twice: curves
// that bound a surface mesh and surface meshes that bound a volume are skipped, because the nodes
// they share with the larger body already move with it. If dimensions is given, it receives 1, 2
// or 3 for each element, in the same order as the result.
std::vector<Element*> collectDeformationElements(std::vector<int8_t>* dimensions) {
    // The bounding sets must be complete before any element is taken. Inserting each segment also
    // ends the walk along a closed chain: when a segment is already in the set, those after it
    // have been visited too.
    std::unordered_set<const Curve*> bounding;
    std::unordered_set<const SurfaceMesh*> boundingSurfaces;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
        if (const SurfaceMesh* s = modelTables.surfaceMeshTable[m])
            for (int16_t c = 0; c < s->curveCount; ++c)
                for (const Curve* seg = s->curves[c]; seg && bounding.insert(seg).second; seg = seg->next) {}
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        if (const VolumeMesh* volume = modelTables.volumeMeshTable[v])
            for (int16_t k = 0; k < volume->surfaceCount; ++k) boundingSurfaces.insert(volume->surfaces[k]);
    std::vector<Element*> elements;
    if (dimensions) dimensions->clear();
    // An empty slot is dropped from both lists together, which keeps dimensions[e] belonging to
    // elements[e].
    auto take = [&](Element* e, int8_t dimension) {
        if (!e) return;
        elements.push_back(e);
        if (dimensions) dimensions->push_back(dimension);
    };
    // Curves may be closed or reached from more than one table entry, so the set spans all of them
    // and gives each segment's line elements once.
    std::unordered_set<const Curve*> seen;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* seg = modelTables.curveTable[c]; seg && seen.insert(seg).second; seg = seg->next) {
            if (bounding.count(seg)) continue;
            for (int16_t e = 0; e < seg->lineElementCount; ++e) take(seg->lineElements[e], 1);
        }
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
        if (!s || boundingSurfaces.count(s)) continue;
        for (int32_t e = 0; e < s->elementCount; ++e) take(s->elements[e], 2);
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        if (const VolumeMesh* volume = modelTables.volumeMeshTable[v])
            for (int32_t e = 0; e < volume->elementCount; ++e) take(volume->elements[e], 3);
    return elements;
}

// Called with true when the panel opens and with false when it closes. Both start from nothing:
// the maps are emptied first and the conditions deleted after. On opening, the boundary sets the
// nodes already have become their starting conditions, so existing supports hold the mesh unless
// they are reassigned or cleared.
void prepareModelForDeformation(bool prepare) {
    MeshDeformationState& s = deformationState;
    s.conditionOf.clear();
    s.conditionBeforeAssign.clear();
    s.assignUndoable = 0;
    freeDeformationConditions();
    s.prepared = prepare ? 1 : 0;
    if (!prepare) return;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        // In a staged model the node's first per-stage set.
        if (Node* n = modelTables.nodeTable[i]; BoundarySet* own = getNodeBoundarySet(n)) s.conditionOf[n] = own;
}

BoundarySet* deformationConditionOf(Node* node) {
    auto found = deformationState.conditionOf.find(node);
    return found == deformationState.conditionOf.end() ? nullptr : found->second;
}

// Turns the panel's three modes into a boundary set. Release leaves the direction free, Fix holds
// it with value 0, Move by holds it with the distance, and Move to holds it with the target
// position and sets deformationDofFlag to tell the two apart. The settings' list owns the result,
// and the newest condition is always at its end.
BoundarySet* createDeformationCondition() {
    auto* c = new BoundarySet();
    std::memset(c, 0, sizeof *c);
    const DeformationSettings& s = deformationState.settings;
    for (int d = 0; d < 3; ++d) {
        c->dofFree[d] = s.modes[d] == deformRelease ? 1 : 0;
        c->dofValue[d] = s.modes[d] == deformMoveBy || s.modes[d] == deformMoveTo ? s.values[d] : 0.0;
        c->deformationDofFlag[d] = s.modes[d] == deformMoveTo ? 1 : 0;
    }
    deformationState.settings.conditions.push_back(c);
    return c;
}

// Lists each node once, in the order first met, since neighbouring segments and meshes share their
// end and edge nodes. A kind that matches none of the branches gives an empty list.
std::vector<Node*> nodesOfDeformationSelection(int16_t selectionKind) {
    std::vector<Node*> nodes;
    std::unordered_set<const Node*> taken;
    auto take = [&](Node* n) {
        if (n && taken.insert(n).second) nodes.push_back(n);
    };
    if (selectionKind == deformPickCurves) {
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            const Curve* curve = modelTables.curveTable[c];
            if (!curve || !curve->selected) continue;
            // For curves the selected flag is read from the first segment and stands for the whole
            // chain. The set stops the walk when a closed chain comes back to its start.
            std::unordered_set<const Curve*> seen;
            for (const Curve* seg = curve; seg && seen.insert(seg).second; seg = seg->next)
                for (int16_t k = 0; k < seg->nodeCount; ++k) take(seg->nodes[k]);
        }
    } else if (selectionKind == deformPickSurfaceMeshes) {
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
            if (SurfaceMesh* s = modelTables.surfaceMeshTable[m]; s && s->selected)
                for (int32_t k = 0; k < s->nodeCount; ++k) take(s->nodes[k]);
    } else if (selectionKind == deformPickNodes) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i]->selected) take(modelTables.nodeTable[i]);
    }
    return nodes;
}

// All selected nodes share one condition, replacing whatever they had. The replaced condition
// stays in the settings' list even if no node uses it any more, because undoing the assignment may
// bring it back into use.
void assignDeformationCondition(int16_t selectionKind) {
    MeshDeformationState& s = deformationState;
    // Copied before the new condition is entered, since this copy is what "Clear" restores. Only
    // the latest assignment can be undone.
    s.conditionBeforeAssign = s.conditionOf;
    BoundarySet* condition = createDeformationCondition();
    for (Node* n : nodesOfDeformationSelection(selectionKind)) s.conditionOf[n] = condition;
    s.assignUndoable = 1;
}

// The map goes back first and the condition is deleted after, so no node refers to it when it
// goes. It is the last in the list because the assignment appended it there. A second call in a
// row does nothing.
void undoLastDeformationAssignment() {
    MeshDeformationState& s = deformationState;
    if (!s.assignUndoable) return;
    s.conditionOf = s.conditionBeforeAssign;
    if (!s.settings.conditions.empty()) {
        delete s.settings.conditions.back();
        s.settings.conditions.pop_back();
    }
    s.assignUndoable = 0;
}

// Also drops the boundary sets taken over from the nodes when the panel opened. The model keeps
// those sets, but they no longer act as conditions here until the panel is opened again.
void clearAllDeformationConditions() {
    MeshDeformationState& s = deformationState;
    s.conditionOf.clear();
    s.conditionBeforeAssign.clear();
    s.assignUndoable = 0;
    freeDeformationConditions();
}

// Gives the motion of the node in direction i, whichever way it was prescribed: a Move to 5 on a
// node now at 3 yields 2, a Move by 5 yields 5 and Fix yields 0. A Move to therefore depends on
// the current coordinates, and callers must read all motions before changing any. On false, *value
// is left as it was.
bool prescribedDeformation(const BoundarySet* condition, const Node* node, int i, double* value) {
    if (!condition || condition->dofFree[i]) return false;
    *value = condition->deformationDofFlag[i] ? condition->dofValue[i] - node->coordinates[i] : condition->dofValue[i];
    return true;
}

// Sums up the conditions of the selected nodes per direction. A mode or value that all of them
// share is taken into the settings, ready for the next assignment. Where they differ or nothing is
// selected, the settings keep what they had and the panel shows the gap. A node without a
// condition counts as released with value 0.
void checkDeformationConditions(int16_t selectionKind) {
    DeformationSettings& s = deformationState.settings;
    int16_t modes[3] = {deformUnsetMode, deformUnsetMode, deformUnsetMode};
    double values[3] = {deformUnsetValue, deformUnsetValue, deformUnsetValue};
    for (Node* n : nodesOfDeformationSelection(selectionKind)) {
        const BoundarySet* c = deformationConditionOf(n);
        for (int d = 0; d < 3; ++d) {
            int16_t mode = deformRelease;
            double value = 0.0;
            if (c && !c->dofFree[d]) {
                // A held direction with a value up to 1e-6 reads as Fix and its value as 0, so a
                // smaller Move by is reported as Fix. A Move to stays a Move to, even when its
                // target is 0.
                if (c->deformationDofFlag[d]) mode = deformMoveTo, value = c->dofValue[d];
                else if (std::fabs(c->dofValue[d]) > 1e-6) mode = deformMoveBy, value = c->dofValue[d];
                else mode = deformFix;
            }
            // Once mixed, a mode stays mixed. Values are compared apart from modes: a fixed and a
            // released node have mixed modes but share the value 0.
            if (modes[d] == deformUnsetMode) modes[d] = mode;
            else if (modes[d] != mode) modes[d] = deformMixedMode;
            if (values[d] < -deformValueBound) values[d] = value;
            else if (std::fabs(values[d] - value) > 1e-15) values[d] = deformMixedValue;
        }
    }
    for (int d = 0; d < 3; ++d) {
        if (values[d] > -deformValueBound && values[d] < deformValueBound) s.values[d] = values[d];
        if (modes[d] != deformUnsetMode && modes[d] != deformMixedMode) s.modes[d] = modes[d];
    }
    // Tells handleMeshDeformationCommand that the panel shows the summary and not the settings, so
    // the next command other than Check puts the settings back.
    s.checkShown = 1;
    // The panel shows the summary itself, mixed and unset as they are.
    showDeformationSettings(modes, values);
}

// Gives, per direction and then per node, the number of element steps to the nearest node held in
// that direction. In a chain of four nodes with the first one held the levels are 0, 1, 2, 3. The
// directions are separate because a node may be held in one and free in another.
std::vector<std::vector<uint8_t>> computeConstraintLevels(const std::vector<std::vector<int32_t>>& neighbours) {
    const int16_t dimension = deformationDimension();
    const size_t count = (size_t)modelTables.nodeCount;
    std::vector<std::vector<uint8_t>> levels((size_t)dimension, std::vector<uint8_t>(count, (uint8_t)levelUnreached));
    for (int i = 0; i < dimension; ++i) {
        auto& level = levels[(size_t)i];
        for (size_t n = 0; n < count; ++n) {
            const BoundarySet* c = deformationConditionOf(modelTables.nodeTable[n]);
            if (c && !c->dofFree[i]) level[n] = 0;
        }
        // Round j gives level j to nodes next to one of a lower level. A neighbour that got its
        // level in this same round has j, which is not below j, so the result does not depend on
        // the order of the nodes. Nodes that no held node reaches, or that lie more than 126 steps
        // away, keep levelUnreached.
        for (int j = 1; j < levelUnreached; ++j) {
            bool anyLeft = false;
            for (size_t n = 0; n < count; ++n) {
                if (level[n] != levelUnreached) continue;
                for (int32_t b : neighbours[n])
                    if (level[(size_t)b] < j) {
                        level[n] = (uint8_t)j;
                        break;
                    }
                anyLeft = anyLeft || level[n] == levelUnreached;
            }
            if (!anyLeft) break;
        }
    }
    return levels;
}

// Spreads the prescribed motions by replacing the motion of each free node, pass after pass, with
// the weighted mean of its neighbours' motions. Held nodes keep theirs. With 0 iterations only the
// held nodes move.
void deformMeshByIteration(int32_t iterations) {
    const int16_t dimension = deformationDimension();
    const size_t count = (size_t)modelTables.nodeCount;
    std::vector<std::array<double, 3>> motion(count, {0.0, 0.0, 0.0});
    std::vector<std::array<uint8_t, 3>> held(count, {0, 0, 0});
    for (size_t n = 0; n < count; ++n) {
        const Node* node = modelTables.nodeTable[n];
        const BoundarySet* c = deformationConditionOf(modelTables.nodeTable[n]);
        // Leaves the motion at 0 where the direction is free, which is the starting value for the
        // averaging.
        for (int i = 0; i < dimension; ++i) held[n][(size_t)i] = prescribedDeformation(c, node, i, &motion[n][(size_t)i]);
    }
    const auto neighbours = nodeNeighbourLists(collectDeformationElements());
    const auto levels = computeConstraintLevels(neighbours);
    double weight[levelUnreached + 1];
    for (int k = 0; k <= levelUnreached; ++k) weight[k] = deformationWeight(k);
    // The directions do not mix: each is iterated on its own, over its own copy of the motion
    // laid out in one run. A direction in which no node is moved stays at rest.
    struct Average {
        uint32_t node, first, last;
        double divisor;
    };
    std::vector<Average> averages;
    std::vector<uint32_t> neighbour;
    std::vector<double> neighbourWeight, along(count, 0.0);
    for (int i = 0; i < dimension; ++i) {
        bool moved = false;
        for (size_t n = 0; n < count && !moved; ++n) moved = held[n][(size_t)i] && motion[n][(size_t)i] != 0.0;
        // If every prescribed motion is zero the averages would stay zero as well, so the passes
        // can be left out.
        if (!moved) continue;
        // The weights do not change from pass to pass: each free node gets its run of
        // neighbours with their weights and its divisor once, in one flat table.
        averages.clear(), neighbour.clear(), neighbourWeight.clear();
        for (size_t n = 0; n < count; ++n) {
            // Held nodes must not be averaged, or they would drift from their prescribed motion.
            // Nodes without neighbours have no weights to divide by, and stay at rest unless they
            // are held.
            if (neighbours[n].empty() || held[n][(size_t)i]) continue;
            Average a = {(uint32_t)n, (uint32_t)neighbour.size(), 0, 0.0};
            double weights = 0.0;
            for (int32_t b : neighbours[n]) {
                const double w = weight[levels[(size_t)i][(size_t)b]];
                neighbour.push_back((uint32_t)b);
                neighbourWeight.push_back(w);
                weights += w;
            }
            a.last = (uint32_t)neighbour.size();
            // The sum of the weights is rounded to single precision before it divides. Dropping
            // the cast would change the deformed coordinates in their last digits.
            a.divisor = (double)(float)weights;
            averages.push_back(a);
        }
        for (size_t n = 0; n < count; ++n) along[n] = motion[n][(size_t)i];
        for (int32_t pass = 0; pass < iterations; ++pass)
            for (const Average& a : averages) {
                double sum = 0.0;
                for (uint32_t k = a.first; k < a.last; ++k) sum += neighbourWeight[k] * along[neighbour[k]];
                // Written in place, so nodes later in the table already use this pass's value of
                // earlier ones. This makes the result depend on the node order, and the averages
                // cannot be computed in parallel without changing it. A free node between one held
                // at 1 and one held at 0 gets 0.5 in the first pass.
                along[a.node] = sum / a.divisor;
            }
        for (size_t n = 0; n < count; ++n) motion[n][(size_t)i] = along[n];
    }
    // The coordinates change only now, after all directions are done, because the motions of Move
    // to conditions were measured from the old ones. In a plane model the third motion is still 0.
    for (size_t n = 0; n < count; ++n)
        for (int i = 0; i < 3; ++i) modelTables.nodeTable[n]->coordinates[i] += motion[n][(size_t)i];
    modelFileState.modelModifiedFlag = 1;
    redrawModel();
}

// Gives one marker for each node held in at least one direction. A node that is only fixed gets no
// arrow, while a Move to always gets one, even when the node is already at its target. The motion
// is measured from the present coordinates, so markers have to be collected anew after the mesh
// has moved.
std::vector<DeformationMarker> deformationMarkers() {
    std::vector<DeformationMarker> markers;
    const int16_t dimension = deformationDimension();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        const BoundarySet* c = deformationConditionOf(n);
        if (!c) continue;
        DeformationMarker m = {n, {0.0, 0.0, 0.0}, false};
        bool held = false;
        for (int d = 0; d < dimension; ++d) {
            if (c->dofFree[d]) continue;
            held = true;
            if (c->deformationDofFlag[d]) {
                m.motion[d] = c->dofValue[d] - n->coordinates[d];
                m.arrow = true;
            } else {
                m.motion[d] = c->dofValue[d];
                if (std::fabs(c->dofValue[d]) >= 1e-15) m.arrow = true;
            }
        }
        if (held) markers.push_back(m);
    }
    return markers;
}

// ---- The panel -----------------------------------------------------------------------------

namespace {

intptr_t deformationPanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    return handleMeshToolPanelMessage(window, message, word, lng, &deformationState.panel, handleMeshDeformationCommand);
}

// The pick kind of the current tool: curves, surface meshes or nodes.
int16_t deformationSelectionKind() {
    switch (toolState[wordCurrentTool]) {
    case toolSelectCurve: return deformPickCurves;
    case toolSelectSurfaceMesh: return deformPickSurfaceMeshes;
    case toolSelectNode: return deformPickNodes;
    default: return 0;
    }
}

void setDeformEnabled(bool enabled) {
    if (!deformationState.panel) return;
    if (enabled) enableDialogItem(deformationState.panel, itemDeform);
    else disableDialogItem(deformationState.panel, itemDeform);
}

// Shows modes and values that need not be those of the settings, since the Check summary comes
// this way too. A mode outside 0 to 3 clears all four buttons and hides both fields, and a value
// outside the bound leaves the fields empty. Both fields get the same value although at most one
// is visible, so switching between distance and position keeps the number.
void showDeformationSettings(const int16_t* modes, const double* values) {
    WindowRef panel = deformationState.panel;
    if (!panel) return;
    for (int d = 0; d < 3; ++d) {
        if (modes[d] >= 0 && modes[d] <= 3) checkRadioButton(panel, modeItem(d, 0), modeItem(d, 3), modeItem(d, modes[d]));
        else for (int k = 0; k < 4; ++k) setButtonState(panel, modeItem(d, k), 0);
        if (modes[d] == deformMoveBy) showDialogItem(panel, distanceItem(d));
        else hideDialogItem(panel, distanceItem(d));
        if (modes[d] == deformMoveTo) showDialogItem(panel, positionItem(d));
        else hideDialogItem(panel, positionItem(d));
        for (int16_t item : {distanceItem(d), positionItem(d)}) {
            if (values[d] > -deformValueBound && values[d] < deformValueBound) setDialogItemReal(panel, item, values[d]);
            else setDialogItemText(panel, item, "");
        }
    }
}

// Puts the settings back to their defaults at every opening, so modes and values from an earlier
// session are not carried over. Deform stays disabled until the first assignment, even if the
// nodes bring boundary sets of their own.
void initMeshDeformationWindow() {
    DeformationSettings& s = deformationState.settings;
    selectTool(modelTables.volumeMeshCount > 0 ? toolSelectSurfaceMesh : toolSelectCurve);
    s.method = 0;
    s.iterationCount = computeDefaultDeformationIterations(modelTables.nodeCount);
    for (int d = 0; d < 3; ++d) s.modes[d] = deformRelease, s.values[d] = 0.0;
    s.checkShown = 0;
    WindowRef panel = deformationState.panel;
    if (!panel) return;
    showDeformationSettings(s.modes, s.values);
    setDeformEnabled(false);
    checkRadioButton(panel, itemByIteration, itemByAnalysis, itemByIteration);
    showDialogItem(panel, itemIterationCount);
    setDialogItemInt(panel, itemIterationCount, s.iterationCount);
}

}  // namespace

void openMeshDeformationWindow() {
    if (isRunningCommand(commandMeshDeformation) && deformationState.panel) {
        raiseWindow(deformationState.panel);
        return;
    }
    // Has to be read before the old command is left and before initMeshDeformationWindow selects a
    // picking tool. Closing the panel returns to this tool.
    deformationState.toolBefore = toolState[wordCurrentTool];
    leaveCurrentCommand(commandMeshDeformation);
    setRunningCommand(commandMeshDeformation);
    deformationState.panel =
        createPlacedDialog(deformationDialog, "Mesh Deformation", &anchorRightOfView, deformationPanelProc);
    activePanel = deformationState.panel;
    initMeshDeformationWindow();
    prepareModelForDeformation(true);
}

// Handles one control of the panel. The switch changes the settings first and the display is
// brought up to date after it, so a command given while a Check summary is shown already appears
// with its effect.
void handleMeshDeformationCommand(int16_t item) {
    MeshDeformationState& state = deformationState;
    DeformationSettings& s = state.settings;
    WindowRef panel = state.panel;
    if (!panel) return;
    switch (item) {
    case itemDeform:
        // A method that could not run keeps the conditions for another try.
        if (s.method == 1 && !deformMeshByAnalysis()) break;
        if (s.method != 1) deformMeshByIteration(s.iterationCount);
        // The motions have been carried out, so the conditions go. If they were kept, a second
        // Deform would move the Move by nodes by the same distance again.
        clearAllDeformationConditions();
        setDeformEnabled(false);
        redrawModel();
        break;
    case itemAssign:
        assignDeformationCondition(deformationSelectionKind());
        setDeformEnabled(true);
        redrawModel();
        break;
    case itemCheck: checkDeformationConditions(deformationSelectionKind()); break;
    case itemClear:
        undoLastDeformationAssignment();
        redrawModel();
        break;
    case itemClearAll:
        clearAllDeformationConditions();
        setDeformEnabled(false);
        redrawModel();
        break;
    case itemByIteration:
        s.method = 0;
        showDialogItem(panel, itemIterationCount);
        break;
    case itemByAnalysis:
        s.method = 1;
        hideDialogItem(panel, itemIterationCount);
        break;
    case itemIterationCount: {
        int32_t count;
        // Text that is not a number, or a negative count, leaves the last valid count in force.
        if (getDialogItemInt(panel, itemIterationCount, &count) && count >= 0) s.iterationCount = count;
        break;
    }
    default:
        // Finds the direction and the control from the number: 15 lies in 12 to 15, the Y buttons,
        // and 15 - 12 = 3 is Move to. The distance and position fields write the same values[d],
        // and the mode decides which of the two it means.
        for (int d = 0; d < 3; ++d) {
            if (item >= modeItem(d, 0) && item <= modeItem(d, 3)) {
                s.modes[d] = (int16_t)(item - modeItem(d, 0));
                if (s.modes[d] == deformMoveBy) showDialogItem(panel, distanceItem(d));
                else hideDialogItem(panel, distanceItem(d));
                if (s.modes[d] == deformMoveTo) showDialogItem(panel, positionItem(d));
                else hideDialogItem(panel, positionItem(d));
            } else if (item == distanceItem(d) || item == positionItem(d)) {
                double value;
                if (getDialogItemReal(panel, item, &value)) s.values[d] = value;
            }
        }
        break;
    }
    if (item != itemCheck && s.checkShown) {
        showDeformationSettings(s.modes, s.values);
        s.checkShown = 0;
    }
}

// Runs when another command takes over, with that command's code. The second test needs the codes
// of the selection tools to lie in one unbroken range from toolSelectNode to
// toolSelectVolumeElement.
void closeMeshDeformationWindow(int16_t newCode) {
    if (newCode == commandMeshDeformation) return;
    // The panel picks with the selection tools: choosing one keeps it.
    if (newCode >= toolSelectNode && newCode <= toolSelectVolumeElement) return;
    WindowRef window = deformationState.panel;
    // Cleared before the window is closed, so that a control message arriving during the closing
    // finds no panel and handleMeshDeformationCommand returns at once.
    deformationState.panel = nullptr;
    if (activePanel == window) activePanel = nullptr;
    if (window) closeWindowQuietly(window);
    prepareModelForDeformation(false);
    finishCommandExit();
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        if (VolumeMesh* volume = modelTables.volumeMeshTable[v]) volume->selected = 0;
    // Comes after the command has been left, since selecting the old tool any earlier would happen
    // while the panel's command was still running.
    if (deformationState.toolBefore != toolNone) selectTool(deformationState.toolBefore);
    redrawModel();
}

namespace {
// Loaded only by prescribed motions, the solution does not depend on the modulus: one a
// million times the unit leaves the weakest spring the solver counts (1e-6) a share of
// about 1e-12 in the members' rotations.
constexpr double rotationSpring = 1e-6, mediumModulus = 1e6;

// A run of members pinned (held, or joined to solids or plane elements) at one node only
// turns freely about it: its rotations are held there, so that it goes along with the pin.
// In space members pinned along one line still turn about it, a turn that moves no node of
// a straight run: a weak spring on every member node's rotations takes it out of the solve.
// A run of members pinned only at nodes on one line (and turned by no shell) may turn about
// that line: the weak springs on the rotations fix the turn only through a system a million
// million times stiffer elsewhere, so a bent run's nodes off the line are left to rounding.
// The springs' own balance says the run's rotations about the line add up to nothing; the
// part of the solved turn that breaks it is taken out after the solve.
struct PinLineRun {
    double origin[3], axis[3];
    std::vector<size_t> nodes;
};

// pins maps each run, named by its root, to its pinned nodes, and turned holds the runs a shell
// meets. Runs with fewer than two pins are passed over, because holdMemberRotations deals with a
// single pin itself. Each run found is appended with its line and all its member nodes, the pins
// included.
void findPinLineRuns(const std::unordered_map<size_t, std::vector<size_t>>& pins,
                     const std::unordered_map<size_t, bool>& turned, const std::unordered_set<size_t>& memberNode,
                     const std::function<size_t(size_t)>& root, std::vector<PinLineRun>& runs) {
    auto place = [](size_t i) { return modelTables.nodeTable[i]->coordinates; };
    std::unordered_map<size_t, size_t> runOf;
    for (const auto& [run, at] : pins) {
        if (at.size() < 2 || turned.count(run)) continue;
        // The line through the pin farthest from the first; every pin within a millionth of
        // its length of it.
        size_t far = at[0];
        // Holds a squared distance, hence the square root when the axis is made a unit vector and
        // the 1e-12 below, which is the square of a millionth. Pins that all lie at one point
        // define no line, and their run is skipped.
        double longest = 0;
        for (size_t i : at) {
            double d = 0;
            for (int k = 0; k < 3; ++k) d += (place(i)[k] - place(at[0])[k]) * (place(i)[k] - place(at[0])[k]);
            if (d > longest) longest = d, far = i;
        }
        if (longest <= 0) continue;
        PinLineRun line;
        for (int k = 0; k < 3; ++k)
            line.origin[k] = place(at[0])[k], line.axis[k] = (place(far)[k] - place(at[0])[k]) / std::sqrt(longest);
        bool collinear = true;
        for (size_t i : at) {
            double r[3], along = 0, off = 0;
            for (int k = 0; k < 3; ++k) r[k] = place(i)[k] - line.origin[k], along += r[k] * line.axis[k];
            for (int k = 0; k < 3; ++k) off += (r[k] - along * line.axis[k]) * (r[k] - along * line.axis[k]);
            collinear = collinear && off <= 1e-12 * longest;
        }
        if (!collinear) continue;
        runOf[run] = runs.size();
        runs.push_back(line);
    }
    if (runs.empty()) return;
    // Every run recorded here has at least two pinned member nodes, so its node list is never
    // empty when takeOutTurnsAboutPinLines divides by its size.
    for (size_t i : memberNode)
        if (auto found = runOf.find(root(i)); found != runOf.end()) runs[found->second].nodes.push_back(i);
}

// motions: per node its moves, then (where it has them) its rotations, perNode in all.
void takeOutTurnsAboutPinLines(const std::vector<PinLineRun>& runs, std::vector<double>& motions, size_t perNode) {
    for (const PinLineRun& run : runs) {
        double turn = 0;
        for (size_t i : run.nodes)
            for (int k = 0; k < 3; ++k) turn += motions[i * perNode + 3 + (size_t)k] * run.axis[k];
        turn /= (double)run.nodes.size();
        for (size_t i : run.nodes) {
            const double* x = modelTables.nodeTable[i]->coordinates;
            const double r[3] = {x[0] - run.origin[0], x[1] - run.origin[1], x[2] - run.origin[2]};
            const double* d = run.axis;
            const double moved[3] = {d[1] * r[2] - d[2] * r[1], d[2] * r[0] - d[0] * r[2], d[0] * r[1] - d[1] * r[0]};
            for (int k = 0; k < 3; ++k) {
                motions[i * perNode + (size_t)k] -= turn * moved[k];
                motions[i * perNode + 3 + (size_t)k] -= turn * d[k];
            }
        }
    }
}

// Settles the rotations of frame member nodes before the solve. supports runs parallel to the node
// table, and the nodes already point at their entries where a condition holds them. Runs are found
// by joining the nodes of each member, and what happens to a run depends on how many of its nodes
// are pinned and whether a shell turns it.
void holdMemberRotations(const std::vector<Element*>& elements, const std::vector<int8_t>& dimensions,
                         std::vector<BoundarySet>& supports, bool plane, std::vector<PinLineRun>& pinLineRuns) {
    const int16_t dimension = plane ? 2 : 3, rotations = plane ? 1 : 3;
    std::unordered_map<const Node*, size_t> positionOf;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) positionOf[modelTables.nodeTable[i]] = (size_t)i;
    // Per node: 1 pinned, 2 turned by a shell as well.
    std::vector<uint8_t> anchor(supports.size(), 0);
    // A node held in only some of its directions is no pin. This has to be read before the springs
    // are set, since that step gives every member node a boundary set, held or not.
    for (size_t i = 0; i < supports.size(); ++i) {
        bool all = true;
        for (int k = 0; k < dimension; ++k) all = all && !supports[i].dofFree[k];
        if (all && modelTables.nodeTable[i]->boundarySet == &supports[i]) anchor[i] = 1;
    }
    std::vector<size_t> parent(supports.size());
    for (size_t i = 0; i < parent.size(); ++i) parent[i] = i;
    // Finds the node that stands for the whole run, halving the path on the way to keep later
    // searches short. The roots are final only when all members have been joined, so pins and
    // turned are filled after that loop.
    auto root = [&](size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    std::vector<std::vector<size_t>> memberNodes;
    for (size_t e = 0; e < elements.size(); ++e) {
        std::vector<size_t> at;
        for (int32_t k = 0; k < elements[e]->nodeCount; ++k)
            if (auto found = positionOf.find(elements[e]->nodes[k]); found != positionOf.end()) at.push_back(found->second);
        if (dimensions[e] == 1) {
            for (size_t k = 1; k < at.size(); ++k) parent[root(at[k])] = root(at[0]);
            memberNodes.push_back(at);
        } else {
            // Plane elements and solids hold a member node in place but do not turn it, which
            // makes it a pin. A shell passes on rotations too, so its mark 2 wins over 1 and
            // exempts the run from both the held rotations and the pin line.
            const bool shell = !plane && dimensions[e] == 2;
            for (size_t i : at) anchor[i] = std::max<uint8_t>(anchor[i], shell ? 2 : 1);
        }
    }
    // Per run (its root): the pinned nodes, and whether a shell turns it.
    std::unordered_map<size_t, std::vector<size_t>> pins;
    std::unordered_map<size_t, bool> turned;
    std::unordered_set<size_t> memberNode;
    for (const auto& at : memberNodes)
        for (size_t i : at) memberNode.insert(i);
    for (size_t i : memberNode) {
        if (anchor[i] >= 1) pins[root(i)].push_back(i);
        if (anchor[i] == 2) turned[root(i)] = true;
    }
    for (size_t i : memberNode) {
        BoundarySet& s = supports[i];
        // The rotations follow the moves: slot 2 in the plane, slots 3 to 5 in space. On a free
        // direction the value acts as a spring, on a held one as the prescribed motion, which is
        // why the single pins below set both fields.
        for (int16_t r = 0; r < rotations; ++r) s.dofFree[dimension + r] = 1, s.dofValue[dimension + r] = rotationSpring;
        modelTables.nodeTable[i]->boundarySet = &s;
    }
    // Must follow the springs, which would otherwise free these rotations again. Holding them at
    // one node is enough, since the members carry that to the rest of the run.
    for (const auto& [run, at] : pins)
        if (at.size() == 1 && !turned.count(run))
            for (int16_t r = 0; r < rotations; ++r) supports[at[0]].dofFree[dimension + r] = 0, supports[at[0]].dofValue[dimension + r] = 0.0;
    if (!plane) findPinLineRuns(pins, turned, memberNode, root, pinLineRuns);
}

}  // namespace

// Solves the model as a uniform linear elastic body with the conditions as prescribed
// displacements, and adds the resulting moves to the coordinates. The global tables and settings
// are borrowed for the solve and put back before its status is looked at, so a false return leaves
// the model as it was. Each refusal is reported here, and the caller need not add a notice.
bool deformMeshByAnalysis() {
    // One solve of every kind the motion spreads through: free curves as frames, free
    // surface meshes as plane-strain or shell elements, volumes as solids.
    const bool plane = deformationDimension() == 2;
    std::vector<int8_t> dimensions;
    std::vector<Element*> elements = collectDeformationElements(&dimensions);
    if (elements.empty()) {
        reportNotice("The mesh could not be deformed: there are no elements to deform.");
        return false;
    }
    bool anyHeld = false;
    for (int32_t i = 0; i < modelTables.nodeCount && !anyHeld; ++i) {
        const BoundarySet* c = deformationConditionOf(modelTables.nodeTable[i]);
        for (int k = 0; c && k < deformationDimension(); ++k) anyHeld = anyHeld || !c->dofFree[k];
    }
    if (!anyHeld) {
        reportNotice("The mesh could not be deformed: no node is fixed or moved.");
        return false;
    }
    // Indexed by the dimension that collectDeformationElements reports, 1 to 3; entry 0 is not
    // used.
    const int16_t typeOf[4] = {0, (int16_t)(plane ? elementFrame2d : elementFrame3d),
                               (int16_t)(plane ? elementPlaneStrain : elementShell), (int16_t)elementSolid};
    // A mixed model runs under the kind of its highest dimension: free curves beside volumes are
    // solved as a solid analysis, while their elements keep the frame type through their own
    // medium.
    int8_t highest = 1;
    for (int8_t d : dimensions) highest = std::max(highest, d);
    const int16_t type = typeOf[highest];

    // Uniform media (a valid Poisson's ratio: 0) outside the property table, one a kind.
    PropertySet* media[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int8_t d = 1; d <= 3; ++d) {
        // Made for all three kinds even if the model lacks some, so that media can be indexed by
        // dimension and freed in one loop. The shear modulus is half of Young's modulus because E
        // / (2 (1 + v)) gives that for a Poisson's ratio of 0.
        PropertySet* medium = media[d] = allocatePropertySet();
        medium->elementType = typeOf[d];
        medium->materialModel = 1;
        medium->choiceFlag = 1;
        medium->unassignedFlag = 0;
        PropertyParameters& p = medium->parameters;
        for (int k = 0; k < 2; ++k) {
            p.modulusX[k] = p.modulusY[k] = p.modulusZ[k] = mediumModulus;
            p.shearModulusXY[k] = p.shearModulusYZ[k] = p.shearModulusZX[k] = mediumModulus / 2;
            p.poissonXY[k] = p.poissonYZ[k] = p.poissonZX[k] = 0.0;
            p.thickness[k] = p.sectionArea[k] = p.unloadingFactor[k] = 1.0;
            p.inertiaY[k] = p.inertiaZ[k] = p.torsionalConstant[k] = 1.0;
            p.unitWeight[k] = 0.0;
        }
    }

    // The model's own table, links, supports and kind come back whatever the solve does.
    const AnalysisSettings settings = analysisSettings;
    Element** table = modelTables.elementTable;
    const int32_t tableCount = modelTables.elementCount;
    std::vector<PropertySet*> ownSets;
    for (size_t e = 0; e < elements.size(); ++e)
        ownSets.push_back(elements[e]->propertySet), elements[e]->propertySet = media[dimensions[e]];
    std::vector<BoundarySet*> ownSupports((size_t)modelTables.nodeCount);
    // Has its full size from the start, since the nodes point into it during the solve and growing
    // it would leave those pointers behind.
    std::vector<BoundarySet> supports((size_t)modelTables.nodeCount);
    const int16_t dimension = deformationDimension();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        ownSupports[(size_t)i] = n->boundarySet;
        const BoundarySet* c = deformationConditionOf(n);
        BoundarySet& s = supports[(size_t)i];
        std::memset(&s, 0, sizeof s);
        bool held = false;
        // Everything starts free, the rotations included, and only prescribed directions are then
        // held. Nodes without a condition get no boundary set, so the model's own supports act
        // only where they are still conditions.
        for (int k = 0; k < boundaryDofLimit; ++k) s.dofFree[k] = 1;
        for (int k = 0; k < dimension; ++k)
            if (prescribedDeformation(c, n, k, &s.dofValue[k])) s.dofFree[k] = 0, held = true;
        n->boundarySet = held ? &s : nullptr;
    }
    std::vector<PinLineRun> pinLineRuns;
    // Needs the loop above to have finished, because it recognises pins by the boundary sets set
    // there.
    holdMemberRotations(elements, dimensions, supports, plane, pinLineRuns);
    modelTables.elementTable = elements.data();
    modelTables.elementCount = (int32_t)elements.size();
    analysisSettings.structuralKind = type;
    analysisSettings.fieldKind = kindNone;
    analysisSettings.coupledPass = structuralPass;
    analysisSettings.materialNonlinear = analysisSettings.geometricNonlinear = analysisSettings.heatNonlinear = 0;
    analysisSettings.dynamic = analysisSettings.staged = analysisSettings.consolidationSettlement = 0;
    analysisSettings.transient = analysisSettings.destructive = 0;
    // Run after the settings are changed and again after they are restored, so that what it works
    // out from them fits the solve first and the user's analysis afterwards.
    resolveAnalysisKind();

    // The solver's scratch files beside the model; an unsaved model's in the settings
    // folder, named for the process so that two programs do not share them.
    std::string base;
    if (modelFilePath[0]) {
        base = modelFilePath;
        // For "parts/beam" the base is "parts/deformMeshFile". A bare file name has no folder to
        // cut off and gives "./deformMeshFile".
        const size_t slash = base.find_last_of('/');
        base = (slash == std::string::npos ? std::string(".") : base.substr(0, slash)) + "/deformMeshFile";
    } else {
        base = settingsFilePath(("deformMeshFile-" + std::to_string((long)getpid())).c_str());
    }
    std::vector<double> motions;
    // In space the members' rotations come back too, for the turns about pin lines.
    const size_t perNode = plane ? (size_t)dimension : 6;
    const int16_t status = solvePrescribedMotions((int16_t)perNode, base.c_str(), motions);

    analysisSettings = settings;
    resolveAnalysisKind();
    modelTables.elementTable = table;
    modelTables.elementCount = tableCount;
    // The solve used a table in another order and possibly with fewer elements, so each index is
    // set back to the element's place in the model's own table.
    for (int32_t e = 0; e < tableCount; ++e) table[e]->index = e;
    for (size_t e = 0; e < elements.size(); ++e) elements[e]->propertySet = ownSets[e];
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->boundarySet = ownSupports[(size_t)i];
    // Only after the elements have their own property sets back, since until then they point at
    // these.
    for (int8_t d = 1; d <= 3; ++d) freePropertySet(media[d]);

    if (status != statusSolved) {
        reportNotice("The mesh could not be deformed: the analysis found no solution.");
        return false;
    }
    // Must come before the coordinates change, as the lever arms are measured from the positions
    // the pin lines were found in. In a plane model the list of runs is empty and nothing is read
    // at the rotation places.
    takeOutTurnsAboutPinLines(pinLineRuns, motions, perNode);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int k = 0; k < dimension; ++k)
            modelTables.nodeTable[i]->coordinates[k] += motions[(size_t)i * perNode + (size_t)k];
    modelFileState.modelModifiedFlag = 1;
    redrawModel();
    return true;
}
