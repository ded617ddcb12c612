// The driver of the load conversion: which load sets and objects take part, the
// dispatch to the distributors by object and load kind, the nodal temperature
// averaging, and the moves of node slots into global vectors.
#include "attributes/records/nodal_loads.h"

#include "analysis/elements/element_preparation.h"
#include "analysis/elements/line_elements.h"
#include "analysis/drivers/load_vector.h"
#include "analysis/elements/member_loads.h"
#include "analysis/elements/skew_supports.h"
#include "attributes/records/area_volume_loads.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/edge_loads.h"
#include "attributes/records/line_element_loads.h"
#include "attributes/records/load_combinations.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/thermal_loads.h"
#include "geometry/geometry_kernel.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"

// Shared state: each conversion sets it before it hands a set to the distributors, and the
// combination conversion puts it back to 1 when its sets are done.
double currentLoadFactor = 1.0;
LoadShapeTableKey shapeTableKey = {-1, -1};
bool nodalMassPresent = false;

namespace {

// Nodal temperatures are averaged only where some weight reached the node.
constexpr double smallestTemperatureWeight = 1e-6;

// The setting alone is not enough. A model marked as staged whose stage table is empty is treated
// as unstaged, so its loads enter without any stage test.
bool isStagedModel() { return analysisSettings.staged != 0 && stageTables.stageCount > 0; }

// Compares addresses, not contents, in a linear search. A null list counts as empty and gives
// false.
template <typename T>
bool stageHolds(T* const* list, int32_t count, const void* object) {
    for (int32_t k = 0; list && k < count; ++k)
        if (list[k] == object) return true;
    return false;
}

// A curve object is an edge of a continuum mesh when a line element on its first
// segment is neither a member, an anchor nor an axisymmetric shell.
bool isContinuumEdge(const Curve* curve) {
    for (int32_t k = 0; k < curve->lineElementCount; ++k) {
        const Element* element = curve->lineElements[k];
        // Empty slots are passed over, so a curve whose slots are all empty is not an edge.
        if (!element) continue;
        if (!isLineElementProperty(element, 1) && !testAnchorProperty(element, 1) &&
            !isAxisymmetricShellProperty(element, 1))
            return true;
    }
    return false;
}

// A slip curve's own elements are the bonds; the bars it keeps in its linked curve take
// the temperatures and prescribed strains of the members.
Curve* barCurveOfSlipCurve(const LoadSet* set, const Curve* curve) {
    // For other load kinds the null result lets the caller go on with the slip curve itself.
    if (set->loadKind != loadSelfStraining && set->loadKind != loadThermal) return nullptr;
    // The first line element decides for the whole curve, so it has to exist before its property
    // set is looked up.
    if (curve->lineElementCount <= 0 || !curve->linkedCurve || !curve->lineElements[0]) return nullptr;
    return isSlipBarPropertySet(getPropertySetInCurrentStage(curve->lineElements[0])) ? curve->linkedCurve : nullptr;
}

// The order of the tests is the rule here: a slip curve's bars come first, then held strains, then
// member loads, and what is left is treated as a continuum edge. Each step returns, so a load
// enters by one route and is not added twice.
void distributeCurveObject(LoadSet* set, Curve* curve) {
    if (!curve || curve->nodeCount <= 0) return;
    if (Curve* bars = barCurveOfSlipCurve(set, curve)) {
        if (carriesMemberLoads(bars)) distributeCurveMemberLoads(set, bars);
        // Returns even when the bars carry no member loads; the load must not fall through to the
        // slip curve's own elements.
        return;
    }
    // A true result means the load has been dealt with, and nothing further is added for this
    // curve.
    if (distributeHeldMemberStrain(set, curve)) return;
    // Used by the default case below. A curve without line elements gives false, so a distributed
    // load on it adds nothing.
    bool edge = curve->lineElementCount > 0 && isContinuumEdge(curve);
    if (carriesMemberLoads(curve)) {
        if (set->loadKind == loadPointForce || set->loadKind == loadPointMoment) distributePointLoadOnCurve(set, curve);
        else distributeCurveMemberLoads(set, curve);
        return;
    }
    switch (set->loadKind) {
    case loadPointForce: case loadPointMoment:
    case loadBodyForce: case loadCentrifugal: case loadSelfStraining: case loadThermal:
        // On continuum edges and empty curves these kinds add nothing.
        return;
    default:
        if (edge) distributeEdgeLoadAlongCurve(set, curve);
        return;
    }
}

// Sets and the temperature pass shared by the three conversions.
void beginConversion() {
    // No element has the key -1, -1, so shapes left in the integration table by an earlier
    // conversion are not taken for current ones.
    shapeTableKey = LoadShapeTableKey{-1, -1};
    // Only the temperature sums start from zero here. The load slots are left alone, and the
    // distributors add to what they hold, so a caller that wants fresh loads runs clearNodalLoads
    // first.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        modelTables.nodeTable[i]->fieldValueSum = modelTables.nodeTable[i]->fieldWeightSum = 0.0;
    clearConstitutiveCache();
}

// Turns the sums of accumulateNodalTemperatures and addCoupledNodeTemperatures into one mean per
// node, then derives the element loads from the means. It must run once, after all sums are
// complete.
void averageNodalTemperatures() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        // A node that no thermal load reached has weight 0; skipping it avoids a division by zero.
        if (node->fieldWeightSum <= smallestTemperatureWeight) continue;
        node->fieldValueSum /= node->fieldWeightSum;
        // From here on the weight field holds the temperature too, and the member loop below reads
        // it from there. With sum 50 and weight 2 both fields become 25; a second run would divide
        // 25 by 25 and leave 1.
        node->fieldWeightSum = node->fieldValueSum;
    }
    clearConstitutiveCache();
    // This needs a loop of its own after the nodes: elements share nodes, so each node must have
    // its mean before the first element is visited.
    for (int32_t e = 0; e < modelTables.elementCount; ++e) computeElementThermalLoads(modelTables.elementTable[e]);
    addHeatedHostMemberLoads();
    // The heat pass's temperatures reach trusses and frames too, each by the mean of its nodes.
    if (!coupledNodeTemperatures) return;
    // A temporary load set that belongs to no table. One record serves all members, with its first
    // value rewritten for each element.
    LoadSet mean{};
    mean.loadKind = loadThermal;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        // The tests run from left to right, so the null check must stay in front of the field
        // reads. The node count test also keeps the division below away from zero.
        if (!element || element->destroyed || element->nodeCount < 2 || !isLineElementProperty(element, 1)) continue;
        double sum = 0.0;
        for (int32_t k = 0; k < element->nodeCount; ++k) sum += element->nodes[k]->fieldWeightSum;
        // A member between nodes at 10 and 30 gets 20. A node that received no temperature enters
        // the sum with its weight of 0.
        mean.values[0] = sum / element->nodeCount;
        addMemberThermalLoad(&mean, element);
    }
}

void convertLoadSet(LoadSet* set, bool* temperatureMet) {
    if (isNodalTemperatureLoad(set)) {
        // Nothing reaches the load slots yet. The flag tells the conversion to run
        // averageNodalTemperatures after its last set, and it is raised even if no object of the
        // set was taken.
        accumulateNodalTemperatures(set);
        *temperatureMet = true;
    } else {
        distributeLoadSet(set);
    }
}

// The staged rule: an object's load enters once, in the first stage where it is active.
bool takesObject(LoadSet* set, int32_t k) {
    // An empty slot (a target kept by number alone) carries no load.
    if (!set->objects[k]) return false;
    // Without stages each filled slot is taken in each conversion, and the applied flags are
    // neither read nor written.
    if (!isStagedModel()) return true;
    if (set->objectAppliedFlags && set->objectAppliedFlags[k]) return false;
    // An inactive object stays unmarked, so a later stage can still take it. A curve that becomes
    // active in stage 3 is refused in stages 1 and 2, taken and marked in stage 3, and refused in
    // stage 4.
    if (!isLoadObjectActiveInStage(set->objectKind, set->objects[k])) return false;
    // The test has a side effect: asked twice about the same slot in one stage, it answers true
    // and then false. Callers therefore ask once per slot and distribute at once. In the in-situ
    // stress mode no mark is set, so the load can still enter in a later conversion.
    if (set->objectAppliedFlags && currentLoadMode != loadModeInSituStress) set->objectAppliedFlags[k] = 1;
    return true;
}

}  // namespace

bool isMemberLoadObject(const LoadSet* set, const void* object) {
    if (set->objectKind == loadObjectLineElements) return true;
    if (set->objectKind != loadObjectCurves || !object) return false;
    auto* curve = static_cast<const Curve*>(object);
    // A curve without line elements is not a member object, although isContinuumEdge is false for
    // it as well.
    return curve->lineElementCount > 0 && !isContinuumEdge(curve);
}

void clearNodeLoadSlots() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        // The index follows the table order, so it goes stale as soon as the node table is
        // reordered.
        node->index = i;
        node->queryFlag = 0;
        for (double& slot : node->loadSlots) slot = 0.0;
    }
}

// Conversions add to all three stores, so they are cleared together; leaving one out would count
// its old loads again.
void clearNodalLoads() {
    clearNodeLoadSlots();
    clearFixedEndForces();
    clearMemberLoadPieces();
}

bool isProjectedLoad(const LoadSet* set) { return set && set->projectedArea; }

// Thermal sets on curves and line elements answer false and go through distributeLoadSet as member
// loads. A null set also gives false.
bool isNodalTemperatureLoad(const LoadSet* set) {
    return set && set->loadKind == loadThermal && set->objectKind != loadObjectCurves &&
           set->objectKind != loadObjectLineElements;
}

bool isLoadObjectActiveInStage(int16_t objectKind, const void* object) {
    switch (objectKind) {
    case loadObjectNodes: return true;
    // Nodes and elements are not looked up in the stage's lists, so a staged model treats them as
    // active here in each stage.
    case loadObjectLineElements: case loadObjectSurfaceElements: case loadObjectVolumeElements: return true;
    case loadObjectCurves: case loadObjectSurfaces: case loadObjectVolumes: break;
    default: return false;
    }
    // Without a current stage there is no list to search, and the object counts as active.
    if (!isStagedModel() || !stageTables.currentStage) return true;
    const Stage* stage = stageTables.currentStage;
    if (objectKind == loadObjectCurves) return stageHolds(stage->curves, stage->curveCount, object);
    if (objectKind == loadObjectSurfaces) return stageHolds(stage->surfaceMeshes, stage->surfaceMeshCount, object);
    return stageHolds(stage->volumeMeshes, stage->volumeMeshCount, object);
}

void resetNodalMassMarks() {
    nodalMassPresent = false;
    if (!analysisSettings.dynamic) return;
    // The search stops at the first node with a mass, since one is enough to set the mark.
    for (int32_t i = 0; i < modelTables.nodeCount && !nodalMassPresent; ++i) {
        const DynamicMotionSet* set = modelTables.nodeTable[i]->dynamicMotionSet;
        nodalMassPresent = set && (set->motionType == motionNodalMass || set->motionType == motionDirectionalMass);
    }
    if (!nodalMassPresent) return;
    // Reached only when some node carries a mass; otherwise the marks keep their old values.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->massForceDone = 0;
}

void addLoadToNode(const LoadSet* set, Node* node, double magnitude, const double direction[3]) {
    // Magnitude 10, factor 1.5 and direction (0, -1, 0) add -15 to slot 1 outside plate analyses.
    double f = magnitude * currentLoadFactor;
    int16_t kind = set->loadKind;
    bool moment = kind == loadNodalMoment || kind == loadPointMoment || kind == loadUniformMoment;
    bool plate = analysisSettings.activeAnalysisKind == elementPlate;
    if (!moment) {
        // A plate keeps just the component normal to its plane, in slot 0; the in-plane components
        // of the direction are dropped.
        if (plate) node->loadSlots[0] += f * direction[2];
        else
            for (int i = 0; i < 3; ++i) node->loadSlots[i] += f * direction[i];
    } else if (plate) {
        node->loadSlots[1] += f * direction[0];
        node->loadSlots[2] += f * direction[1];
    } else if (analysisSettings.analysisDimension == 2) {
        node->loadSlots[2] += f;
    } else {
        for (int i = 0; i < 3; ++i) node->loadSlots[3 + i] += f * direction[i];
    }
    // Raised even when the added amount is zero; clearNodeLoadSlots lowers it again.
    node->queryFlag = 1;
}

// Collects sums and weights without forming a mean, because later sets may still add to the same
// nodes.
void accumulateNodalTemperatures(LoadSet* set) {
    double value = set->values[0] * currentLoadFactor;
    auto add = [&](Node* node) {
        node->fieldValueSum += value;
        // The factor is the weight. At factor 1, a node shared by two loaded surfaces at 20 and 30
        // ends with sum 50 and weight 2, so its mean is 25 and not 50.
        node->fieldWeightSum += currentLoadFactor;
    };
    for (int32_t k = 0; k < set->objectCount; ++k) {
        if (!takesObject(set, k)) continue;
        void* object = set->objects[k];
        switch (set->objectKind) {
        case loadObjectSurfaces: {
            auto* mesh = static_cast<SurfaceMesh*>(object);
            for (int32_t i = 0; i < mesh->nodeCount; ++i) add(mesh->nodes[i]);
            break;
        }
        case loadObjectVolumes: {
            auto* mesh = static_cast<VolumeMesh*>(object);
            for (int32_t i = 0; i < mesh->nodeCount; ++i) add(mesh->nodes[i]);
            break;
        }
        case loadObjectNodes: add(static_cast<Node*>(object)); break;
        case loadObjectSurfaceElements: case loadObjectVolumeElements: {
            auto* element = static_cast<Element*>(object);
            for (int32_t i = 0; i < element->nodeCount; ++i) add(element->nodes[i]);
            break;
        }
        // Curves and line elements do not come this way: isNodalTemperatureLoad sends them to
        // distributeLoadSet.
        default: break;
        }
    }
}

// The casts rely on objectKind, which holds for all objects of a set, so a set must not mix kinds.
void distributeLoadSet(LoadSet* set) {
    for (int32_t k = 0; k < set->objectCount; ++k) {
        if (!takesObject(set, k)) continue;
        void* object = set->objects[k];
        switch (set->objectKind) {
        case loadObjectCurves: distributeCurveObject(set, static_cast<Curve*>(object)); break;
        case loadObjectSurfaces: distributeSurfaceLoad(set, static_cast<SurfaceMesh*>(object)); break;
        case loadObjectVolumes: distributeVolumeLoad(set, static_cast<VolumeMesh*>(object)); break;
        case loadObjectNodes:
            // A body force acts on a node through the mass placed there, so it has its own
            // routine; other kinds are applied to the node directly.
            if (set->loadKind == loadBodyForce) applyNodalMassBodyForce(set, static_cast<Node*>(object));
            else applyNodalLoad(set, static_cast<Node*>(object));
            break;
        case loadObjectSurfaceElements: distributeElementAreaLoad(set, static_cast<Element*>(object)); break;
        case loadObjectVolumeElements: distributeElementVolumeLoad(set, static_cast<Element*>(object)); break;
        case loadObjectLineElements: {
            auto* element = static_cast<Element*>(object);
            if (set->loadKind == loadPointForce || set->loadKind == loadPointMoment)
                distributePointLoadOnLineElement(set, element);
            else distributeLineElementLoad(set, element);
            break;
        }
        default: break;
        }
    }
}

const double* coupledNodeTemperatures = nullptr;
int32_t coupledTemperatureCount = 0;
double coupledReferenceTemperature = 0.0;

bool addCoupledNodeTemperatures() {
    if (!coupledNodeTemperatures) return false;
    // The array is read by position in the node table, so it must be in that order. Nodes past its
    // end get nothing.
    for (int32_t i = 0; i < modelTables.nodeCount && i < coupledTemperatureCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        // A node at 80 over a reference of 20 adds a rise of 60 with weight 1.
        node->fieldValueSum += coupledNodeTemperatures[i] - coupledReferenceTemperature;
        node->fieldWeightSum += 1.0;
    }
    return true;
}

void computeNodalLoads(uint8_t activeOnly) {
    beginConversion();
    resetNodalMassMarks();
    currentLoadFactor = 1.0;
    bool temperatureMet = false;
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        LoadSet* set = attributeSetTables.loadSetTable[s];
        // The activeOnly test comes into play only when the caller asks for it; with 0 the
        // inLoadPass marks are ignored.
        if (!set || set->objectCount <= 0 || (activeOnly && !set->inLoadPass)) continue;
        // Sets of later stages wait. Those of earlier stages are still visited, because some of
        // their objects may become active only now; takesObject refuses the ones already applied.
        if (isStagedModel() && set->stageIndex > stageTables.currentStageIndex) continue;
        convertLoadSet(set, &temperatureMet);
    }
    // The heat pass's temperatures must join the sums before the averaging, and they call for it
    // even when no load set brought a temperature.
    if (addCoupledNodeTemperatures()) temperatureMet = true;
    if (temperatureMet) averageNodalTemperatures();
    clearConstitutiveCache();
}

void computeNodalLoadsWithoutBodyForce(uint8_t activeOnly) {
    beginConversion();
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        LoadSet* set = attributeSetTables.loadSetTable[s];
        if (!set || set->loadKind == loadBodyForce || set->objectCount <= 0 || (activeOnly && !set->inLoadPass)) continue;
        if (isStagedModel() && set->stageIndex > stageTables.currentStageIndex) continue;
        currentLoadFactor = 1.0;
        // Thermal loads on curves and line elements still pass here; the ones skipped are those
        // that would need the nodal averaging, which this conversion does not run.
        if (!isNodalTemperatureLoad(set)) distributeLoadSet(set);
    }
    clearConstitutiveCache();
}

void computeCombinationNodalLoads(const LoadCombination* combination) {
    beginConversion();
    // The masses' weights count once per conversion here too, not once per run.
    resetNodalMassMarks();
    bool temperatureMet = false;
    // A null combination leaves the loop at once. The bound by columnCount keeps sets beyond the
    // combination's columns from reading past its arrays.
    for (int16_t s = 0; combination && s < attributeSetTables.loadSetCount && s < combination->columnCount; ++s) {
        LoadSet* set = attributeSetTables.loadSetTable[s];
        if (!set || !combination->loadSetUsed[s]) continue;
        currentLoadFactor = combination->loadSetFactors[s];
        convertLoadSet(set, &temperatureMet);
    }
    // The distributors read this shared factor, so the last set's value must not stay behind for
    // the next conversion.
    currentLoadFactor = 1.0;
    if (temperatureMet) averageNodalTemperatures();
    clearConstitutiveCache();
}

void addNodeLoadsToVector(const Node* node, double* vector, int32_t firstEquation, int16_t dofCount) {
    // Forces fill the first CoordinateCount DOFs, moments the rest.
    int16_t coordinates = analysisSetup.CoordinateCount;
    auto slotOf = [&](int16_t k) {
        // With three coordinates DOF 4 reads slot 4, the second moment, and DOF 6 would need slot
        // 6, which does not exist and gives 0.
        int16_t slot = k < coordinates ? k : 3 + k - coordinates;
        return slot < 6 ? node->loadSlots[slot] : 0.0;
    };
    double triad[3][3];
    if (!computeNodeSkewTriad(node, 1, triad)) {
        for (int16_t k = 0; k < dofCount; ++k) vector[firstEquation + k] += slotOf(k);
        return;
    }
    // The vector part of a load has no more components than the node has DOFs or the model has
    // coordinates.
    int16_t m = dofCount < coordinates ? dofCount : coordinates;
    for (int16_t k = 0; k < dofCount; ++k) {
        double sum = 0.0;
        if (k < coordinates) {
            // The rows of the triad are the skew axes, so row k times the force is its component
            // along axis k. With row 0 equal to (0, 1, 0) a force of (0, 5, 0) gives 5 in the
            // first equation.
            for (int16_t j = 0; j < m; ++j) sum += triad[k][j] * node->loadSlots[j];
        } else if (k - coordinates < 3) {
            // Moments turn with the same triad, its rows counted from 0 again. DOFs beyond the
            // third moment keep the sum 0.
            for (int16_t j = 0; j < m; ++j) sum += triad[k - coordinates][j] * node->loadSlots[3 + j];
        }
        vector[firstEquation + k] += sum;
    }
}

void addNodeVerticalLoadToVector(const Node* node, double* vector, int32_t firstEquation) {
    int16_t v = analysisSettings.gravityDirection;
    double f = node->loadSlots[0];
    double triad[3][3];
    if (!computeNodeSkewTriad(node, 1, triad)) {
        vector[firstEquation + v] += f;
        return;
    }
    // The force has one component, along axis v, so the product with each row shrinks to a single
    // term. With rows (0.6, 0.8) and (-0.8, 0.6), v = 1 and f = 10, the two equations receive 8
    // and 6.
    for (int16_t i = 0; i < analysisSettings.analysisDimension; ++i) vector[firstEquation + i] += triad[i][v] * f;
}
