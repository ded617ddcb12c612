/*
 * Reads the global model tables into a StressDeckInput. stressDeckOfModel first has the elements
 * collected and numbered, copies materials, nodes and elements in table order, and for a staged
 * model then makes each stage current in turn and records how it differs from the one before. The
 * numbers are table positions plus one, so the tables must not be reordered during the run. The
 * stage walk works on shared state, namely the current stage, the nodal loads and the applied
 * flags of the load sets, and at its end clears the last two and returns to the stage that was
 * shown.
 */
#include "exchange/stress_deck_model.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/staged_construction.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/connectivity_sets.h"
#include "attributes/records/local_axis_sets.h"
#include "attributes/records/loads.h"
#include "attributes/records/nodal_loads.h"
#include "attributes/records/property_set_records.h"
#include "exchange/stress_stage_file.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

// Staging must be switched on and at least one stage must exist; otherwise the model is exported
// without stages.
bool staged() { return analysisSettings.staged && stageTables.stageCount > 0; }

// A node with a list of its own is looked up by stage; without one its single set holds for every
// stage. The index is not checked, so callers that look back a stage must start at the second.
const BoundarySet* boundaryInStage(const Node* node, int32_t stage) {
    return node->stageBoundarySets ? node->stageBoundarySets[stage] : node->boundarySet;
}

// Compares what the sets fix and not the sets themselves: two sets with the same digits count as
// the same, and a missing set equals one that fixes nothing.
bool sameFixity(const BoundarySet* a, const BoundarySet* b) {
    uint8_t x[6], y[6];
    boundarySetFixityDigits(a, x);
    boundarySetFixityDigits(b, y);
    return std::memcmp(x, y, 6) == 0;
}

// The flags mark loads that have already entered. They are cleared before the stage walk so that
// marks from an earlier run hold nothing back, and after it so that none are left behind.
void clearLoadAppliedFlags() {
    for (int16_t l = 0; l < attributeSetTables.loadSetCount; ++l) {
        LoadSet* set = attributeSetTables.loadSetTable[l];
        if (set && set->objectAppliedFlags) std::memset(set->objectAppliedFlags, 0, (size_t)set->objectCount);
    }
}

// Takes the first value of each parameter, whatever the class, and leaves it to the deck writer to
// pick the fields its card needs. The set must not be null.
StressDeckMaterial materialOf(const PropertySet* set) {
    const PropertyParameters& p = set->parameters;
    StressDeckMaterial m;
    m.name = set->name;
    m.materialClass = stressMaterialClassOf(set);
    m.code = set->materialModel;
    m.isotropic = set->choiceFlag != 0;
    m.modulus = p.modulusX[0];
    m.poisson = p.poissonXY[0];
    m.cohesion = p.yieldStress[0];
    m.friction = p.frictionAngle[0];
    m.unitWeight = p.unitWeight[0];
    m.earthPressure = p.earthPressureAtRest[0];
    m.failureFactor = p.failureFactor[0];
    m.hardening = p.hardening[0];
    m.tensileStrength = p.tensileStrength[0];
    m.janbuK = p.duncanChangK[0], m.janbuN = p.duncanChangN[0], m.janbuKur = p.janbuKur[0];
    // These three come from the rotational spring slots. In the same way the cohesion and the
    // shear strength share the yield stress slot, so both fields get one number.
    m.tangentD = p.rotationalSpringX[0], m.tangentG = p.rotationalSpringY[0], m.tangentF = p.rotationalSpringZ[0];
    m.upperFailureFactor = p.upperFailureFactor[0];
    m.failureParameter = p.failureParameter[0];
    m.stabilizedDeformation = p.stabilizedDeformationFactor[0];
    m.stabilizedPoisson = p.stabilizedPoisson[0];
    m.failureDeformation = p.failureDeformationFactor[0];
    m.failurePoisson = p.failurePoisson[0];
    m.modulusX = p.modulusX[0], m.modulusY = p.modulusY[0], m.modulusZ = p.modulusZ[0];
    m.poissonXY = p.poissonXY[0], m.poissonYZ = p.poissonYZ[0], m.poissonZX = p.poissonZX[0];
    m.shearModulusYX = p.shearModulusXY[0];
    for (int k = 0; k < 6; ++k) m.localAxes[k] = set->materialLocalAxes[k];
    m.sectionArea = p.sectionArea[0];
    // The frame's shear modulus shares the slot of the shear modulus in the YX plane.
    m.shearModulus = p.shearModulusXY[0];
    m.inertiaZ = p.inertiaZ[0], m.inertiaY = p.inertiaY[0], m.torsionalConstant = p.torsionalConstant[0];
    m.thickness = p.thickness[0];
    m.bendingStiffness = p.bendingStiffnessParameter[0];
    m.neutralAxisDistance = p.neutralAxisDistance[0];
    m.outOfPlaneShear = p.outOfPlaneShearParameter[0];
    m.shearStiffness = p.shearStiffnessCoefficient[0];
    m.normalShearStiffness = p.normalShearStiffnessCoefficient[0];
    m.shearStrength = p.yieldStress[0];
    m.slippingShearStiffness = p.slippingShearStiffnessCoefficient[0];
    return m;
}

}  // namespace

// Gives one row per stage and one byte per element, in element table order; without stages the
// result is empty. The queries stand between the opening and closing of the stage models, so an
// early return added in between would leave them open.
std::vector<std::vector<uint8_t>> deckElementsHeldByStage() {
    std::vector<std::vector<uint8_t>> held;
    openStageModels(false);
    for (int32_t s = 0; s < stageTables.stageCount; ++s) {
        std::vector<uint8_t> in((size_t)modelTables.elementCount, 0);
        for (int32_t e = 0; e < modelTables.elementCount; ++e)
            in[(size_t)e] = stageHoldsElement((int16_t)s, modelTables.elementTable[e]) ? 1 : 0;
        held.push_back(std::move(in));
    }
    closeStageModels();
    return held;
}

// A removed element carries a marker set in its list. Turning it into null lets callers treat
// removed and unassigned alike.
const PropertySet* deckSetInStage(const Element* element, int32_t stage) {
    const PropertySet* set = element->stagePropertySets ? element->stagePropertySets[stage] : element->propertySet;
    return set == stageRemovedMarkerSet ? nullptr : set;
}

// The set must not be null. The choice flag splits the solid types into isotropic and anisotropic;
// types without a case count as solid, so their model code is checked before a deck is written.
int16_t stressMaterialClassOf(const PropertySet* set) {
    switch (set->elementType) {
    case elementPlaneStress: case elementPlaneStrain: case elementAxisymmetric: case elementSolid:
        return set->choiceFlag ? stressMaterialSolid : stressMaterialAnisotropic;
    case elementTruss2d: case elementTruss3d: return stressMaterialRod;
    case elementFrame2d: case elementFrame3d: return stressMaterialBar;
    case elementPlate: case elementShell: return stressMaterialPlate;
    case elementSurfaceInterface: case elementLineInterface: return stressMaterialJoint1;
    case elementVolumeInterface: case elementSurfaceInterface3d: return stressMaterialJoint2;
    default: return stressMaterialSolid;
    }
}

// A digit is 1 only for a degree of freedom held at zero, within 1e-6. One held at 0.01 gets 0
// here and reaches the deck as a prescribed value among the stage's loads instead. A null set
// gives six zeros.
void boundarySetFixityDigits(const BoundarySet* set, uint8_t digits[6]) {
    for (int d = 0; d < 6; ++d) digits[d] = set && !set->dofFree[d] && std::fabs(set->dofValue[d]) < 1e-6 ? 1 : 0;
}

// The element needs two nodes, which the caller checks. The result is a unit vector across the
// member, unless a drawn axis sets another direction.
void barOrientationVector(const Element* element, double vector[3]) {
    // A local axis set with its second axis drawn gives the vector along that axis.
    if (const LocalAxisSet* set = element->localAxisSet; set && set->axisBDefined) {
        double d[3];
        for (int k = 0; k < 3; ++k) d[k] = set->axisB[1][k] - set->axisB[0][k];
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (length > 0.0) {
            // Adding 0.0 turns a negative zero into a plain one, so the deck does not show
            // "-0.000" for it. A drawn axis of no length falls through to the computed vector.
            for (int k = 0; k < 3; ++k) vector[k] = d[k] / length + 0.0;
            return;
        }
    }
    const double* a = element->nodes[0]->coordinates;
    const double* b = element->nodes[1]->coordinates;
    double x[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double length = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    if (length > 0.0)
        for (double& c : x) c /= length;
    // Off the vertical (y) the helper lies in the x-z plane, across the member; along it, z.
    double w[3] = {0.0, 0.0, 1.0};
    // For a vertical member the x and z parts vanish and the division below would fail, so the z
    // axis set above stays in use.
    if (1.0 - std::fabs(x[1]) > 1e-5) {
        const double across = std::sqrt(x[0] * x[0] + x[2] * x[2]);
        w[0] = -x[2] / across, w[1] = 0.0, w[2] = x[0] / across;
    }
    // The cross product of helper and member axis. A member along x has the helper (0, 0, 1) and
    // gets (0, 1, 0), pointing up; a vertical one along y gets (-1, 0, 0).
    double v[3] = {w[1] * x[2] - w[2] * x[1], w[2] * x[0] - w[0] * x[2], w[0] * x[1] - w[1] * x[0]};
    const double size = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int k = 0; k < 3; ++k) vector[k] = (size > 1e-6 ? v[k] / size : v[k]) + 0.0;
}

// The collection has to come first, as the numbers are positions in the table it leaves. The
// degree of freedom counts set here are used later for the supports and prescribed values.
bool numberDeckElements(bool twoDimensional, std::unordered_map<const Element*, int32_t>& numbers,
                        std::string& refusal) {
    collectAnalysisElements();
    assignNodeDofCountsAllStages();
    numbers.clear();
    for (int32_t e = 0; e < modelTables.elementCount; ++e) numbers[modelTables.elementTable[e]] = e + 1;
    // In 3-D every element of a volume mesh must have a number, or the export is refused. The loop
    // does not run at all for the 2-D deck.
    for (int32_t v = 0; !twoDimensional && v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* mesh = modelTables.volumeMeshTable[v];
        for (int32_t k = 0; k < mesh->elementCount; ++k)
            if (!numbers.count(mesh->elements[k])) {
                refusal = "Incomplete Stage Model";
                return false;
            }
    }
    return true;
}

// A refusal comes before the input is reset, so the caller's data is then unchanged.
bool stressDeckOfModel(StressDeckInput& input, bool twoDimensional, std::string& refusal) {
    std::unordered_map<const Element*, int32_t> numbers;
    if (!numberDeckElements(twoDimensional, numbers, refusal)) return false;
    const OutsideSolverOptionSet& options = modelFileState.outsideSolverOptions;
    const OutsideSolverOptions& o = options.options;
    input = StressDeckInput{};
    input.title = modelFileName;
    input.listOutputFlag = o.listOutputFlag;
    input.solutionStage = o.solutionStage;
    input.automaticConstraintOff = o.automaticConstraintOff;
    input.stiffnessCutoff = o.stiffnessCutoff;
    input.modelType = modelFileState.modelSummarySettings.editionWords[editionWordModelType];
    input.unitSystem = modelFileState.modelSummarySettings.editionWords[editionWordUnitSystem];
    input.initialWaterLevel = o.initialWaterLevel;
    input.waterUnitWeight = o.waterUnitWeight;
    input.safetyFactorFormula = o.safetyFactorFormula;
    input.nonlinearSolution = o.nonlinearSolution;
    input.atmosphericPressure = o.atmosphericPressure;
    std::unordered_map<const PropertySet*, int32_t> setNumbers;
    for (int16_t s = 0; s < attributeSetTables.propertySetCount; ++s) {
        const PropertySet* set = attributeSetTables.propertySetTable[s];
        // The number and the place in the materials list grow together, which the deck writer
        // relies on when it numbers the sets by place.
        setNumbers[set] = s + 1;
        input.materials.push_back(materialOf(set));
    }
    // Kept because the calls to makeStageCurrent below move away from it.
    const int16_t shownStage = stageTables.currentStageIndex;
    const int32_t stages = staged() ? stageTables.stageCount : 0;
    // The 3-D deck's supports are the first stage's; the 2-D deck's the shown stage's.
    if (stages > 0 && !twoDimensional) makeStageCurrent(0);
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) {
        Node* node = modelTables.nodeTable[n];
        node->index = n;
        StressDeckNode written;
        for (int k = 0; k < 3; ++k) written.coordinates[k] = node->coordinates[k];
        boundarySetFixityDigits(node->boundarySet, written.fixity);
        // Digits past the node's own degrees of freedom are cleared: with three of them, a set
        // that also fixes rotations still writes 0 for the last three.
        for (int d = node->dofCount; d < 6; ++d) written.fixity[d] = 0;
        input.nodes.push_back(written);
    }
    std::unordered_map<const Node*, int32_t> nodeNumbers;
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) nodeNumbers[modelTables.nodeTable[n]] = n + 1;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        element->index = e;
        // The 3-D deck starts from the set an element has in its first stage, and later sets
        // follow as changes. If there is none, or for the 2-D deck, the set in use now is taken.
        const PropertySet* set = stages > 0 && !twoDimensional ? getFirstStagePropertySet(element) : nullptr;
        if (!set) set = element->propertySet ? element->propertySet : getPropertySetInCurrentStage(element);
        StressDeckElement written;
        written.elementClass = stressElementClassOf(set ? set->elementType : elementNone, element->nodeCount, set);
        for (int32_t k = 0; k < element->nodeCount; ++k) written.nodes.push_back(nodeNumbers[element->nodes[k]]);
        auto found = setNumbers.find(set);
        // An element whose set is not in the table gets material 0, which is no set's number.
        written.material = found == setNumbers.end() ? 0 : found->second;
        if (written.elementClass == stressClassBar && element->nodeCount >= 2) {
            barOrientationVector(element, written.orientation);
            // Being assigned a set counts as having releases even if neither end is pinned, and
            // the deck then shows zeros in place of blanks.
            if (const ConnectivitySet* joints = element->connectivitySet) {
                written.hasReleases = true;
                written.released[0] = joints->endRelease[startReleased] != 0;
                written.released[1] = joints->endRelease[endReleased] != 0;
            }
        }
        input.elements.push_back(written);
    }
    // No stage has been made current on this path, so there is nothing to restore.
    if (stages == 0) return true;
    // Each stage's elements, then its cards.
    const std::vector<std::vector<uint8_t>> held = deckElementsHeldByStage();
    clearLoadAppliedFlags();
    for (int32_t s = 0; s < stages; ++s) {
        makeStageCurrent((int16_t)s);
        // Stages beyond the stored controls take those of the first stage.
        const StageControlOptions& control = options.stages[s < outsideStageControlCount ? s : 0];
        StressDeckStage stage;
        stage.loadSteps = control.loadSteps;
        stage.stressField = stageTables.stageTable[s]->assumedInSituStress != 0;
        stage.listOption = control.listOption;
        stage.relaxationRate = control.relaxationRate;
        stage.stageFactorA = control.stageFactorA;
        stage.stageFactorB = control.stageFactorB;
        stage.stageFactorC = control.stageFactorC;
        stage.stageCountD = control.stageCountD;
        const std::vector<uint8_t>& cur = held[(size_t)s];
        // Marks the nodes that an element of this stage uses, so that supports of nodes outside
        // the stage are not listed below.
        std::vector<uint8_t> nodeInStage((size_t)modelTables.nodeCount, 0);
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            if (cur[(size_t)e])
                for (int32_t k = 0; k < element->nodeCount; ++k)
                    nodeInStage[(size_t)nodeNumbers[element->nodes[k]] - 1] = 1;
            if (s == 0) {
                if (cur[(size_t)e]) stage.added.push_back(e + 1);
                continue;
            }
            const bool before = held[(size_t)s - 1][(size_t)e] != 0;
            const bool listed = element->stagePropertySets != nullptr;
            // An element can be held in both stages and still come or go through its list of sets:
            // from none or removed to a real set it counts as added, the other way as excavated.
            // Without a list the held table alone decides.
            const bool gains = listed && deckSetInStage(element, s) && !deckSetInStage(element, s - 1);
            const bool loses = listed && deckSetInStage(element, s - 1) && !deckSetInStage(element, s);
            if (cur[(size_t)e] && (!before || gains)) stage.added.push_back(e + 1);
            if (before && (!cur[(size_t)e] || loses)) stage.excavated.push_back(e + 1);
        }
        // The loads the stage brings (each enters once, in the first stage it is active in)
        // and the supports held at a prescribed value.
        clearNodalLoads();
        // The loads were cleared just before, so a node's slots hold what this stage brings and
        // not a running sum.
        if (attributeSetTables.loadSetCount > 0) computeNodalLoads(0);
        for (int32_t n = 0; n < modelTables.nodeCount; ++n) {
            const Node* node = modelTables.nodeTable[n];
            const BoundarySet* bound = boundaryInStage(node, s);
            StressDeckLoadedNode load;
            load.node = n + 1;
            load.hasBoundary = bound != nullptr;
            if (bound)
                for (int d = 0; d < 2; ++d) load.values[d] = bound->dofValue[d];
            bool marked = false;
            for (int d = 0; d < 6; ++d) {
                load.forces[d] = node->loadSlots[d];
                if (node->loadSlots[d] != 0.0) marked = true;
                // Only a value other than zero is prescribed; a plain support is left to the node
                // card and the bounds. The node's own count of degrees of freedom limits the test
                // here too.
                if (bound && d < node->dofCount && !bound->dofFree[d] && std::fabs(bound->dofValue[d]) > 1e-10) {
                    load.prescribed[d] = 1;
                    load.values[d] = bound->dofValue[d];
                    marked = true;
                }
            }
            // A node with neither a load nor a prescribed value gets no line, even if it has a
            // boundary set.
            if (marked) stage.loads.push_back(load);
        }
        if (s >= 1) {
            for (int16_t q = 0; q < attributeSetTables.propertySetCount; ++q) {
                const PropertySet* set = attributeSetTables.propertySetTable[q];
                StressDeckGroup group;
                group.setNumber = q + 1;
                for (int32_t e = 0; e < modelTables.elementCount; ++e) {
                    const Element* element = modelTables.elementTable[e];
                    // In 3-D an element without a set before is new and belongs to the added list,
                    // so it is not a change. One that goes from set 2 to set 5 is listed in the
                    // group of set 5.
                    const PropertySet* before = deckSetInStage(element, s - 1);
                    // The 2-D solver takes a set given anew as a change too.
                    if (cur[(size_t)e] && deckSetInStage(element, s) == set && (before || twoDimensional) && before != set)
                        group.members.push_back(e + 1);
                }
                if (!group.members.empty()) stage.changes.push_back(group);
            }
            // A node is listed under the set it takes in this stage, with that set's digits.
            for (int16_t q = 0; q < attributeSetTables.boundarySetCount; ++q) {
                const BoundarySet* set = attributeSetTables.boundarySetTable[q];
                StressDeckGroup group;
                uint8_t digits[6];
                boundarySetFixityDigits(set, digits);
                for (int32_t n = 0; n < modelTables.nodeCount; ++n) {
                    const Node* node = modelTables.nodeTable[n];
                    // In 3-D, moving to another set with the same fixed directions is no change,
                    // while the 2-D deck lists the node whenever the set itself is another one.
                    const BoundarySet* before = boundaryInStage(node, s - 1);
                    if (!nodeInStage[(size_t)n] || boundaryInStage(node, s) != set ||
                        (twoDimensional ? before == set : sameFixity(before, set)))
                        continue;
                    group.members.push_back(n + 1);
                    // The digits are repeated for each node because the deck writer reads them at
                    // the member that opens a block, which may be far into the list.
                    group.digits.insert(group.digits.end(), digits, digits + 6);
                }
                if (!group.members.empty()) stage.bounds.push_back(group);
            }
        }
        input.stages.push_back(std::move(stage));
    }
    // Leaves no loads or marks from the last stage in the model, then shows the earlier stage
    // again, or the first if the remembered index is out of range.
    clearLoadAppliedFlags();
    clearNodalLoads();
    makeStageCurrent(shownStage >= 0 && shownStage < stageTables.stageCount ? shownStage : 0);
    return true;
}
