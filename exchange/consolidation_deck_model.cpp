#include "exchange/consolidation_deck_model.h"

#include "exchange/stress_deck_model.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/staged_construction.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/loads.h"
#include "attributes/records/nodal_loads.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace {

double value(const PropertySet* set, int k) { return k < 30 ? set->parameters.rawValues[k] : 0.0; }

std::vector<double> values(const PropertySet* set, int from, int to) {
    std::vector<double> line;
    for (int k = from; k <= to; ++k) line.push_back(value(set, k));
    return line;
}

// Material models of the consolidation sets.
constexpr int16_t consolidationElastic = 1, consolidationViscoplastic = 3, consolidationPlastic = 5;

// The set's record of the material table: its model code and values line by line.
ConsolidationMaterial materialOf(const PropertySet* set, bool plane) {
    const int16_t active = plane ? (modelFileState.modelSummarySettings.editionWords[editionWordAnalysisSpace] ? elementAxisymmetric : elementPlaneStrain) : elementSolid;
    const int16_t type = set->elementType == elementAnalysisType ? active : set->elementType;
    const int16_t code = set->materialModel;
    ConsolidationMaterial m;
    // The 2-D solver knows plane strain, axisymmetric, 2-D bars and frames and surface interfaces.
    const bool known = type == elementPlaneStrain || type == elementAxisymmetric || type == elementTruss2d ||
                       type == elementFrame2d || type == elementSurfaceInterface;
    if (plane && !known) return m;
    switch (type) {
    case elementPlaneStrain:
    case elementAxisymmetric:
        if (code == consolidationElastic) m = {"   1", {values(set, 0, 5), values(set, 6, 7)}};
        else m = {"   0", {values(set, 0, 5), values(set, 6, 11), values(set, 12, 14)}};
        break;
    case elementSolid:
        if (code == consolidationElastic) m = {"   1", {values(set, 0, 5), values(set, 6, 9)}};
        else if (code == consolidationViscoplastic) {
            std::vector<double> first = values(set, 0, 3);
            first.push_back(std::nan(""));
            first.push_back(value(set, 4));
            m = {"   0", {first, values(set, 5, 10), values(set, 11, 16)}};
        } else if (code == consolidationPlastic) m = {"   6", {values(set, 0, 4), values(set, 5, 7), values(set, 8, 10)}};
        break;
    case elementTruss2d:
        if (analysisSettings.activeAnalysisKind == elementPlaneStress) m = {"   3", {values(set, 0, 1)}};
        else m = {"   5", {values(set, 0, 2)}};
        break;
    case elementTruss3d: m = {"   3", {values(set, 0, 1)}}; break;
    case elementFrame2d: m = {"   2", {values(set, 0, 2)}}; break;
    case elementFrame3d: m = {"   2", {values(set, 0, 5)}}; break;
    case elementSurfaceInterface:
    case elementLineInterface: {
        // The friction angle is kept in radians: the solver takes its tangent.
        std::vector<double> line = values(set, 0, 4);
        line.push_back(std::tan(value(set, 5)));
        m = {"   4", {line}};
        break;
    }
    default: break;
    }
    return m;
}

// The faces of a hexahedron and a wedge, by node positions.
const std::vector<std::vector<int>>& facesOf(int32_t nodeCount) {
    static const std::vector<std::vector<int>> hexa = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6},
                                                       {3, 0, 4, 7}, {0, 3, 2, 1}, {4, 5, 6, 7}};
    static const std::vector<std::vector<int>> wedge = {{0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}, {0, 1, 2}, {3, 4, 5}};
    static const std::vector<std::vector<int>> none;
    return nodeCount == 8 ? hexa : nodeCount == 6 ? wedge : none;
}

bool sameNodes(const std::vector<const Node*>& face, const Element* element) {
    if ((int32_t)face.size() != element->nodeCount) return false;
    for (const Node* n : face)
        if (std::find(element->nodes, element->nodes + element->nodeCount, n) == element->nodes + element->nodeCount)
            return false;
    return true;
}

void centreOf(const std::vector<const Node*>& nodes, double centre[3]) {
    for (int k = 0; k < 3; ++k) centre[k] = 0.0;
    for (const Node* n : nodes)
        for (int k = 0; k < 3; ++k) centre[k] += n->coordinates[k] / (double)nodes.size();
}

// The unit normal of a surface element by its first three nodes.
void normalOf(const Element* element, double n[3]) {
    const double* a = element->nodes[0]->coordinates;
    const double* b = element->nodes[1]->coordinates;
    const double* c = element->nodes[element->nodeCount > 3 ? element->nodeCount - 1 : 2]->coordinates;
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    n[0] = u[1] * v[2] - u[2] * v[1], n[1] = u[2] * v[0] - u[0] * v[2], n[2] = u[0] * v[1] - u[1] * v[0];
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length > 0.0)
        for (int k = 0; k < 3; ++k) n[k] /= length;
}

// A surface whose drainage the stage takes off.
constexpr int16_t drainageRemoved = 5;

void clearLoadAppliedFlags() {
    for (int16_t l = 0; l < attributeSetTables.loadSetCount; ++l) {
        LoadSet* set = attributeSetTables.loadSetTable[l];
        if (set && set->objectAppliedFlags) std::memset(set->objectAppliedFlags, 0, (size_t)set->objectCount);
    }
}

// What stage s does to a curve's or surface's drainage: the kind and set it takes there, or
// the removal of the set it had; changed when the stage's set differs from the last one.
struct DrainageStep {
    int16_t kind = 0;
    const FieldConditionSet* set = nullptr;
    bool changed = false;
};
DrainageStep drainageStepOf(FieldConditionSet* const* stageSets, int32_t s) {
    const FieldConditionSet* now = stageSets[s];
    const FieldConditionSet* before = s > 0 ? stageSets[s - 1] : nullptr;
    DrainageStep step;
    step.changed = s == 0 ? now != nullptr : now != before;
    if (now && (s == 0 || now != before)) step.kind = now->kind, step.set = now;
    else if (!now && before) step.kind = drainageRemoved, step.set = before;
    return step;
}

}  // namespace

bool consolidationDeckOfModel(ConsolidationDeckInput& input, bool plane, std::string& refusal) {
    std::unordered_map<const Element*, int32_t> numbers;
    if (!numberDeckElements(plane, numbers, refusal)) return false;
    for (int32_t e = 0; !plane && e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        const PropertySet* set = element->propertySet ? element->propertySet : getPropertySetInCurrentStage(element);
        if (!set || (set->elementType != elementSolid && set->elementType != elementAnalysisType)) continue;
        const int32_t count = element->nodeCount;
        if (count == 4 || count == 10) refusal = "Tetrahedron elements cannot be used for MORVEN3D.";
        if (count == 15 || count == 20) refusal = "Higher order elements cannot be used for MORVEN3D.";
        if (!refusal.empty()) return false;
    }
    if (!analysisSettings.staged || stageTables.stageCount <= 0) {
        refusal = "No modelling sequences are defined.";
        return false;
    }
    const OutsideSolverOptionSet& options = modelFileState.outsideSolverOptions;
    const OutsideSolverOptions& o = options.options;
    const int16_t* words = modelFileState.modelSummarySettings.editionWords;
    input = ConsolidationDeckInput{};
    input.twoDimensional = plane;
    input.title = modelFileName;
    input.unitSystem = words[editionWordUnitSystem];
    input.analysisSpace = words[editionWordAnalysisSpace];
    input.solutionStage = o.solutionStage;
    input.newMaterialDataForReanalysis = o.newMaterialDataForReanalysis;
    input.lYieldingCriterion = o.lYieldingCriterion;
    input.reanalysisFileCount = o.reanalysisFileCount;
    input.outputFileCount = o.outputFileCount;
    input.consolidationOff = words[editionWordConsolidationOff];
    input.materialModel = words[editionWordMaterialModel];
    input.totalStressOff = o.totalStressOff;
    input.optimizeNodeNumbers = o.optimizeNodeNumbers;
    input.youngsModulusInput = words[editionWordYoungsModulusInput];
    input.creepingLengthCutoff = o.creepingLengthCutoff;
    for (int k = 0; k < 4; ++k) input.outputSwitchesOff[k] = o.outputSwitchesOff[k];
    input.waterUnitWeight = o.waterUnitWeight;
    input.initialWaterLevel = o.initialWaterLevel;
    std::unordered_map<const PropertySet*, int32_t> setNumbers;
    for (int16_t s = 0; s < attributeSetTables.propertySetCount; ++s) {
        const PropertySet* set = attributeSetTables.propertySetTable[s];
        setNumbers[set] = s + (plane ? 2 : 1);
        input.materials.push_back(materialOf(set, plane));
    }
    std::unordered_map<const Node*, int32_t> nodeNumbers;
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) {
        const Node* node = modelTables.nodeTable[n];
        nodeNumbers[node] = n + 1;
        if (plane) input.nodes.push_back({node->coordinates[0], node->coordinates[1]});
        else input.nodes.push_back({node->coordinates[0], node->coordinates[1], node->coordinates[2]});
    }
    // Each element's mesh set: its volume mesh's own set A (2-D: its surface's, the first
    // a stage gives it when the surface has them by stage).
    std::unordered_map<const Element*, const FieldConditionSet*> meshSets;
    for (int32_t v = 0; !plane && v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* mesh = modelTables.volumeMeshTable[v];
        for (int32_t k = 0; k < mesh->elementCount; ++k) meshSets[mesh->elements[k]] = mesh->fieldSetA;
    }
    for (int32_t m = 0; plane && m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
        const FieldConditionSet* set = mesh->fieldSetA;
        if (mesh->stageFieldSetsA) {
            set = nullptr;
            for (int16_t s = 0; s < stageTables.stageCount && !set; ++s) set = mesh->stageFieldSetsA[s];
        }
        for (int32_t k = 0; k < mesh->elementCount; ++k) meshSets[mesh->elements[k]] = set;
    }
    // 2-D: whether an element runs anticlockwise, which side a one-face drainage takes.
    std::vector<uint8_t> anticlockwise((size_t)modelTables.elementCount, 0);
    for (int32_t e = 0; plane && e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (element->nodeCount < 3) continue;
        const double* p0 = element->nodes[0]->coordinates;
        const double* p1 = element->nodes[1]->coordinates;
        const double* p2 = element->nodes[2]->coordinates;
        const double turn = (p1[0] - p0[0]) * (p2[1] - p1[1]) - (p1[1] - p0[1]) * (p2[0] - p1[0]);
        anticlockwise[(size_t)e] = turn > 0.0 ? 1 : 0;
    }
    auto headOf = [&](const Element* element) {
        const FieldConditionSet* head = element->fieldSetA;
        if (!head) {
            auto mesh = meshSets.find(element);
            if (mesh != meshSets.end()) head = mesh->second;
        }
        return head ? head->values[0] : 0.0;
    };
    const int32_t stages = stageTables.stageCount;
    const std::vector<std::vector<uint8_t>> held = deckElementsHeldByStage();
    const int16_t shownStage = stageTables.currentStageIndex;
    clearLoadAppliedFlags();
    // Per element, per face: drained since a record was written for it.
    std::vector<std::array<uint8_t, 8>> drained((size_t)modelTables.elementCount, std::array<uint8_t, 8>{});
    for (int32_t s = 0; s < stages; ++s) {
        makeStageCurrent((int16_t)s);
        const StageControlOptions& control = options.stages[s < outsideStageControlCount ? s : 0];
        ConsolidationStage stage;
        stage.listFlag = control.listFlag;
        stage.timeIncrement = control.timeIncrement;
        stage.timeDivision = control.timeDivision;
        stage.consolidationStageValue = 0;
        stage.stressField = stageTables.stageTable[s]->assumedInSituStress != 0;
        const std::vector<uint8_t>& cur = held[(size_t)s];
        std::vector<uint8_t> inStage((size_t)modelTables.nodeCount, 0), usedBefore((size_t)modelTables.nodeCount, 0);
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            for (int32_t k = 0; k < element->nodeCount; ++k) {
                const size_t n = (size_t)nodeNumbers[element->nodes[k]] - 1;
                if (cur[(size_t)e]) inStage[n] = 1;
                if (s > 0 && held[(size_t)s - 1][(size_t)e]) usedBefore[n] = 1;
            }
        }
        // Elements new to the stage or given another set; a removed one writes no record here.
        bool removed = false;
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            const bool before = s > 0 && held[(size_t)s - 1][(size_t)e];
            if (before && !cur[(size_t)e]) removed = true;
            if (!cur[(size_t)e]) continue;
            const bool changed = before && element->stagePropertySets && deckSetInStage(element, s) != deckSetInStage(element, s - 1);
            if (before && !changed) continue;
            ConsolidationElementRecord r;
            r.number = e + 1;
            const int32_t count = std::min<int32_t>(element->nodeCount, 8);
            for (int32_t k = 0; k < count; ++k) {
                const int32_t slot = count == 6 ? (k < 3 ? k : k + 1) : k;
                r.slots[slot] = nodeNumbers[element->nodes[k]];
            }
            const PropertySet* set = deckSetInStage(element, s);
            if (!set) set = element->propertySet;
            auto found = setNumbers.find(set);
            r.property = found == setNumbers.end() ? 0 : found->second;
            r.initialHead = headOf(element);
            const PropertySet* own = element->propertySet ? element->propertySet : set;
            r.unitWeight = own && own->itemCount > 0 ? value(own, own->itemCount - 1) : 0.0;
            stage.elements.push_back(r);
        }
        // 2-D: the elements the stage takes away or gives another set, negated, after them.
        for (int32_t e = 0; plane && s > 0 && e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            if (!held[(size_t)s - 1][(size_t)e]) continue;
            const bool changed = cur[(size_t)e] && element->stagePropertySets &&
                                 deckSetInStage(element, s) != deckSetInStage(element, s - 1);
            if (cur[(size_t)e] && !changed) continue;
            ConsolidationElementRecord r;
            r.number = -(e + 1);
            for (int32_t k = 0; k < std::min<int32_t>(element->nodeCount, 8); ++k) r.slots[k] = nodeNumbers[element->nodes[k]];
            auto found = setNumbers.find(getFirstStagePropertySet(element));
            r.property = found == setNumbers.end() ? 0 : found->second;
            r.initialHead = headOf(element);
            stage.elements.push_back(r);
        }
        stage.elementChange = !stage.elements.empty() || removed ? 1 : 0;
        // Boundary changes: a node given a set by the stage, or another one.
        for (int32_t n = 0; n < modelTables.nodeCount; ++n) {
            const Node* node = modelTables.nodeTable[n];
            if (!inStage[(size_t)n] || !node->stageBoundarySets) continue;
            const BoundarySet* set = node->stageBoundarySets[s];
            const bool isNew = !usedBefore[(size_t)n];
            const bool change = s == 0 ? set != nullptr
                                       : (isNew && set) || set != node->stageBoundarySets[s - 1];
            if (!change) continue;
            ConsolidationBoundaryRecord b;
            b.node = n + 1;
            for (int d = 0; d < 3 && set; ++d) {
                if (d >= node->dofCount) continue;
                b.restrained[d] = set->dofFree[d] ? 0 : 1;
                b.values[d] = set->dofValue[d];
            }
            stage.boundaries.push_back(b);
        }
        stage.boundaryChange = stage.boundaries.empty() ? 0 : 1;
        // 2-D drainage of the curves: the element edges whose ends lie on the curve's chain.
        for (int32_t c = 0; plane && c < modelTables.curveCount; ++c) {
            const Curve* curve = modelTables.curveTable[c];
            if (!curve->stageFieldSetsA) continue;
            const DrainageStep step = drainageStepOf(curve->stageFieldSetsA, s);
            if (step.changed) stage.drainageChange = 1;
            const int16_t kind = step.kind;
            const FieldConditionSet* set = step.set;
            if (kind < drainageOneFace || kind > drainageRemoved) continue;
            std::unordered_map<const Node*, int32_t> chain;
            int32_t next = 0;
            for (const Curve* piece = curve; piece; piece = piece->next)
                for (int32_t k = 0; piece->nodes && k < piece->nodeCount; ++k) chain[piece->nodes[k]] = ++next;
            for (int32_t e = 0; e < modelTables.elementCount; ++e) {
                if (!cur[(size_t)e]) continue;
                const Element* element = modelTables.elementTable[e];
                for (int32_t l = 1; l <= element->nodeCount && l <= 8; ++l) {
                    auto a = chain.find(element->nodes[l - 1]);
                    auto b = chain.find(element->nodes[l % element->nodeCount]);
                    if (a == chain.end() || b == chain.end()) continue;
                    uint8_t& mark = drained[(size_t)e][(size_t)l - 1];
                    if (kind == drainageRemoved) {
                        if (!mark) continue;
                        stage.drainage.push_back(ConsolidationDrainageRecord{e + 1, l + 10, set->values[0]});
                        mark = 0;
                        continue;
                    }
                    if (kind == drainageOneFace) {
                        const bool same = (anticlockwise[(size_t)e] != 0) == (set->headInPressure != 0);
                        if (same ? !(a->second > b->second) : !(a->second < b->second)) continue;
                    }
                    stage.drainage.push_back(
                        ConsolidationDrainageRecord{e + 1, kind == drainageCutOff ? -l : l, set->values[0]});
                    mark = 1;
                }
            }
        }
        // Drainage of the surfaces: the faces of the solids that their elements cover.
        for (int32_t m = 0; !plane && m < modelTables.surfaceMeshCount; ++m) {
            const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
            if (!mesh->stageFieldSetsA) continue;
            const DrainageStep step = drainageStepOf(mesh->stageFieldSetsA, s);
            if (step.changed) stage.drainageChange = 1;
            const int16_t kind = step.kind;
            const FieldConditionSet* set = step.set;
            if (kind < drainageOneFace || kind > drainageRemoved) continue;
            std::unordered_set<const Node*> marked(mesh->nodes, mesh->nodes + mesh->nodeCount);
            for (int32_t e = 0; e < modelTables.elementCount; ++e) {
                const Element* solid = modelTables.elementTable[e];
                const PropertySet* solidSet = solid->propertySet ? solid->propertySet : getPropertySetInCurrentStage(solid);
                if (!solidSet || (solidSet->elementType != elementSolid && solidSet->elementType != elementAnalysisType)) continue;
                const auto& faces = facesOf(solid->nodeCount);
                for (size_t f = 0; f < faces.size(); ++f) {
                    std::vector<const Node*> face;
                    for (int p : faces[f]) face.push_back(solid->nodes[p]);
                    if (!std::all_of(face.begin(), face.end(), [&](const Node* n) { return marked.count(n) > 0; }))
                        continue;
                    for (int32_t k = 0; k < mesh->elementCount; ++k) {
                        const Element* cover = mesh->elements[k];
                        if (!sameNodes(face, cover)) continue;
                        const int32_t number = (int32_t)f + 1;
                        uint8_t& mark = drained[(size_t)e][f];
                        if (kind == drainageRemoved) {
                            if (!mark) continue;
                            stage.drainage.push_back(ConsolidationDrainageRecord{e + 1, number + 10, set->values[0]});
                            mark = 0;
                            continue;
                        }
                        if (kind == drainageOneFace) {
                            double n[3], faceCentre[3], solidCentre[3];
                            normalOf(cover, n);
                            centreOf(face, faceCentre);
                            centreOf(std::vector<const Node*>(solid->nodes, solid->nodes + solid->nodeCount), solidCentre);
                            double dn = 0.0;
                            for (int c = 0; c < 3; ++c) dn += (faceCentre[c] - solidCentre[c]) * n[c];
                            if ((dn < 0.0) == (set->headInPressure != 0)) continue;
                        }
                        stage.drainage.push_back(
                            ConsolidationDrainageRecord{e + 1, kind == drainageCutOff ? -number : number, set->values[0]});
                        mark = 1;
                    }
                }
            }
        }
        // Loads: the body forces the stage's sets put on their elements, then the nodes'
        // forces from the other loads (the body forces are not counted twice).
        for (int16_t l = 0; l < attributeSetTables.loadSetCount; ++l) {
            const LoadSet* set = attributeSetTables.loadSetTable[l];
            if (set && set->objectCount > 0 && set->stageIndex == s) stage.loadFlag = 1;
            if (!set || set->loadKind != loadBodyForce || set->stageIndex != s) continue;
            if (set->direction < 0 || set->direction > 2) continue;
            auto addElement = [&](const Element* element) {
                auto found = numbers.find(element);
                if (found == numbers.end()) return;
                ConsolidationLoadRecord r;
                r.number = found->second;
                r.components[set->direction] = set->values[0];
                stage.loads.push_back(r);
            };
            for (int32_t k = 0; k < set->objectCount; ++k) {
                const void* object = set->objects[k];
                if (!object) continue;
                if (set->objectKind == loadObjectVolumes) {
                    const VolumeMesh* mesh = static_cast<const VolumeMesh*>(object);
                    for (int32_t q = 0; q < mesh->elementCount; ++q) addElement(mesh->elements[q]);
                } else if (set->objectKind == loadObjectSurfaces) {
                    const SurfaceMesh* mesh = static_cast<const SurfaceMesh*>(object);
                    for (int32_t q = 0; q < mesh->elementCount; ++q) addElement(mesh->elements[q]);
                } else if (set->objectKind >= loadObjectLineElements && set->objectKind <= loadObjectVolumeElements) {
                    addElement(static_cast<const Element*>(object));
                }
            }
        }
        if (attributeSetTables.loadSetCount > 0) {
            clearNodalLoads();
            computeNodalLoadsWithoutBodyForce(0);
            for (int32_t n = 0; n < modelTables.nodeCount; ++n) {
                const Node* node = modelTables.nodeTable[n];
                bool loaded = false;
                for (int d = 0; d < 3 && d < node->dofCount; ++d)
                    if (std::fabs(node->loadSlots[d]) > 0.001) loaded = true;
                if (!loaded) continue;
                ConsolidationLoadRecord r;
                r.nodal = true;
                r.number = n + 1;
                for (int d = 0; d < 3 && d < node->dofCount; ++d) r.components[d] = node->loadSlots[d];
                stage.loads.push_back(r);
            }
        }
        input.stages.push_back(std::move(stage));
    }
    clearLoadAppliedFlags();
    clearNodalLoads();
    makeStageCurrent(shownStage >= 0 && shownStage < stageTables.stageCount ? shownStage : 0);
    return true;
}
