// A change of the analysis subject or switches, and what the model keeps through it.
// LEAST: the slope-stability records have no state to reset.
#include "model/analysis_settings_change.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/line_elements.h"
#include "analysis/drivers/seepage_slope.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/connectivity_sets.h"
#include "attributes/records/coupled_property_tables.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/load_combinations.h"
#include "attributes/records/loads.h"
#include "attributes/records/local_axis_sets.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_set_records.h"
#include "exchange/geotechnical_project_setting.h"
#include "geometry/geometry_editing.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup_dialog.h"
#include "model/result_area_writer.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "results/result_menus.h"
#include "shell/analysis_menus.h"
#include "shell/tool_button_states.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// The sets go with every link to them: nodes, curves and meshes keep none dangling.
void clearFieldBoundaryConditions() {
    // The bound has to stay equal to the number of fieldConditionTables that anyFieldConditionSet
    // walks; otherwise the user is asked about other sets than the ones that go.
    for (int16_t table = 0; table < 3; table++) emptyFieldConditionTable(table);
}

void clearWaterTableRecords() { freeWaterTableData(); }

// Every result of the model goes, in both passes.
void resetEverything() {
    // Takes the structural, field and shared data in one sweep. applyProjectSetupChanges may still
    // run the narrower clears afterwards, so each of those has to cope with tables that are
    // already empty.
    resetAllSolutionStates();
    clearStructuralAttributeSets();
    clearFieldBoundaryConditions();
    clearAllPropertySets();
    clearLocalAxisSetsAndLinks();
    clearWaterTableRecords();
    clearStageTable();
}

// Calls visit for the elements held by surface and volume meshes, skipping empty mesh and element
// slots. Elements of elementTable are not walked through that table, so a caller that needs them
// loops over it itself, as clearLocalAxisSetsAndLinks does. The visitor must not add or remove
// meshes or elements, because the counts and pointers are read during the walk.
template <class Visit>
void forEachMeshElement(Visit visit) {
    ModelTables& t = modelTables;
    for (int32_t i = 0; i < t.surfaceMeshCount; i++)
        if (SurfaceMesh* s = t.surfaceMeshTable[i])
            for (int32_t e = 0; e < s->elementCount; e++)
                if (s->elements[e]) visit(s->elements[e]);
    for (int32_t i = 0; i < t.volumeMeshCount; i++)
        if (VolumeMesh* v = t.volumeMeshTable[i])
            for (int32_t e = 0; e < v->elementCount; e++)
                if (v->elements[e]) visit(v->elements[e]);
}

// Cuts the links from mesh elements to second-field sets, the current one and the one of each
// stage. The stage arrays are indexed up to the present stageCount, so that count must match their
// length when this runs. The set records themselves are not touched here.
void clearSecondFieldProperties() {
    forEachMeshElement([](Element* e) {
        e->secondFieldPropertySet = nullptr;
        if (e->stageSecondFieldPropertySets)
            for (int32_t s = 0; s < stageTables.stageCount; s++) e->stageSecondFieldPropertySets[s] = nullptr;
    });
}

// The range test needs the codes from elementTruss2d to elementFrame3d to stay contiguous; the
// axisymmetric shell lies apart and is tested by itself.
bool isLineKind(int16_t kind) {
    return (kind >= elementTruss2d && kind <= elementFrame3d) || kind == elementAxisymmetricShell;
}

void emptyStepList(int16_t list) { resizeResultStepList(&resultArea.resultStepCatalogue[list], 0); }

}  // namespace

// Local axis sets are linked from elements, curves, the meshes themselves and the elements inside
// meshes. A new kind of record with such a link must be added here, or its pointer outlives the
// set.
void clearLocalAxisSetsAndLinks() {
    ModelTables& t = modelTables;
    for (int32_t i = 0; i < t.elementCount; i++)
        if (t.elementTable[i]) t.elementTable[i]->localAxisSet = nullptr;
    for (int32_t i = 0; i < t.curveCount; i++)
        if (t.curveTable[i]) t.curveTable[i]->localAxisSet = nullptr;
    for (int32_t i = 0; i < t.surfaceMeshCount; i++)
        if (t.surfaceMeshTable[i]) t.surfaceMeshTable[i]->localAxisSet = nullptr;
    for (int32_t i = 0; i < t.volumeMeshCount; i++)
        if (t.volumeMeshTable[i]) t.volumeMeshTable[i]->localAxisSet = nullptr;
    forEachMeshElement([](Element* e) { e->localAxisSet = nullptr; });
    // Last on purpose: the sets go only once no record points at them.
    clearAllLocalAxisSets();
}

// Drops what belongs to a structural analysis alone, so it can also run when a coupled model loses
// its structural side. Property sets and local axes are left out, since the remaining field
// analysis may use them; resetEverything clears those separately.
void clearStructuralAttributeSets() {
    clearAllConnectivitySets();
    clearAllBoundaryAssignments();
    clearAllLoadSets();
    freeLineElementResultArrays();
    clearAllDynamicMotionAssignments();
    clearLoadCombinations();
}

// A stored mode counts only while the geotechnical switch is on: geotechnical 0 with
// geotechnicalMode 3 gives before = false. The settings must already be edited, and
// projectSetup.before still hold the state from before the edit.
bool slopeStabilityModeChanged() {
    const AnalysisSettings& b = projectSetup.before;
    bool before = b.geotechnical && b.geotechnicalMode == geotechnicalSlopeStability;
    return before != isGeotechnicalSlopeStability();
}

// What O.K. with a change clears, decided before anything goes so that the user can be
// asked first.
struct SetupClearing {
    // The flags are not exclusive. applyProjectSetupChanges tests them one after another, so
    // everything may be set together with narrower ones.
    bool everything = false, secondField = false, structuralSets = false, fieldConditions = false;
    bool loadSets = false, motionSets = false, propertySets = false, localAxes = false;
    bool waterTables = false, stages = false, linearMaterials = false, combinations = false;
    // allResults covers both passes. structuralResults resets slot 0 and spares the field, while
    // fieldResults marks only coupledSolutionState as unsolved.
    bool structuralResults = false, allResults = false, fieldResults = false;
    bool takeRemainingPart = false;   // the current pass's part is dropped: the other one comes in
};

// Compares the edited settings with projectSetup.before and changes nothing. It runs once for the
// question and again for the clearing, so it must stay free of side effects or the two would
// disagree. It reads coupledPass as the pass that was current before the change, so it has to run
// before step 9 rewrites that word.
static SetupClearing planProjectSetupChanges() {
    SetupClearing c;
    const AnalysisSettings& s = analysisSettings;
    const AnalysisSettings& b = projectSetup.before;
    // 3. Coupling switched on or off; staged counts as before for this step.
    bool coupled = s.structuralKind != kindNone && s.fieldKind != kindNone;
    // Coupling is derived from the two kinds, not from s.coupled, which applyProjectSetupChanges
    // updates only after the plan is made.
    if (coupled != (b.coupled != 0)) {
        if (coupled) {
            // The data survive only if the analysis that was there alone is unchanged and still
            // the current pass. For example, plane strain that gains a heat kind keeps its sets;
            // if plane strain also becomes axisymmetric, neither test holds and everything goes.
            bool keepStructural = s.coupledPass == structuralPass && s.structuralKind == b.structuralKind;
            bool keepField = s.coupledPass == fieldPass && s.fieldKind == b.fieldKind;
            if (keepStructural || keepField) {
                c.secondField = true;
                // With the field as current pass its own solutionState stays valid, and only the
                // other slot is marked unsolved.
                if (s.coupledPass == structuralPass) c.allResults = true;
                else c.fieldResults = true;
            } else {
                c.everything = true;
            }
        } else {
            // Whichever side remains must have kept its kind; otherwise its sets no longer fit and
            // the whole model is cleared.
            bool sameKind = s.structuralKind != kindNone ? s.structuralKind == b.structuralKind
                                                         : s.fieldKind == b.fieldKind;
            if (!sameKind) c.everything = true;
            // True when the current pass is the one being dropped. Step 9 leaves coupled models in
            // fieldPass, so removing the field kind gives fieldPass == fieldPass and the
            // structural part must be brought back. Removing the structural kind compares
            // fieldPass with structuralPass, and the main table already holds the right sets.
            c.takeRemainingPart = s.coupledPass == (s.structuralKind == kindNone ? structuralPass : fieldPass);
            c.waterTables = c.secondField = true;
            if (s.structuralKind == kindNone) c.structuralSets = true;
            else c.fieldConditions = true;
        }
    }
    // 4. The structural side.
    if ((!coupled || s.coupledPass == structuralPass) && s.structuralKind != kindNone) {
        // Load sets go whichever way the dynamic switch moves, but motion sets go only when it is
        // turned off.
        if (s.dynamic != b.dynamic) {
            c.loadSets = true;
            if (!s.dynamic) c.motionSets = true;
        }
        // A new kind invalidates the property sets altogether. With the same kind, switching off
        // material or heat nonlinearity keeps the sets and only returns their material models to
        // linear.
        if (s.structuralKind != b.structuralKind) c.propertySets = c.localAxes = c.waterTables = true;
        else if ((b.materialNonlinear && !s.materialNonlinear) || (b.heatNonlinear && !s.heatNonlinear))
            c.linearMaterials = true;
        if (b.staged && !s.staged) c.stages = true;
        // The geotechnical mode is compared only while its switch is on, so a leftover mode value
        // costs no results.
        bool resultsGo = s.dynamic != b.dynamic || s.geometricNonlinear != b.geometricNonlinear ||
                         s.geotechnical != b.geotechnical ||
                         (s.geotechnical && s.geotechnicalMode != b.geotechnicalMode) ||
                         s.consolidationSettlement != b.consolidationSettlement ||
                         s.materialNonlinear != b.materialNonlinear || s.viscoPlastic != b.viscoPlastic ||
                         s.heatNonlinear != b.heatNonlinear || s.staged != b.staged;
        // Without a field kind there is no second solution to spare; with one, only the structural
        // results are dropped.
        if (resultsGo) {
            if (s.fieldKind == kindNone) c.allResults = true;
            else c.structuralResults = true;
        }
    }
    // 5. The field side.
    if ((!coupled || s.coupledPass == fieldPass) && s.fieldKind != kindNone)
        if (s.transient != b.transient || s.destructive != b.destructive || s.fieldKind != b.fieldKind)
            c.allResults = c.localAxes = c.propertySets = c.waterTables = true;
    // 6.
    if (s.transient != b.transient || s.destructive != b.destructive) c.fieldConditions = true;
    // 7. The slope-stability records are the water table and rainfall of the model.
    if (slopeStabilityModeChanged()) c.waterTables = true;
    // 11. Combinations belong to linear static runs.
    if (s.dynamic || s.transient || s.staged) c.combinations = true;
    return c;
}

static bool anyFieldConditionSet() {
    for (const FieldConditionTable& t : attributeSetTables.fieldConditionTables)
        if (t.count > 0) return true;
    return false;
}

// A set in the second-field table or a link from a mesh element is enough. The walk cannot stop
// early, but once any is true the remaining elements are no longer read.
static bool anySecondFieldProperty() {
    bool any = attributeSetTables.secondFieldPropertySetCount > 0;
    forEachMeshElement([&any](Element* e) { any = any || e->secondFieldPropertySet; });
    return any;
}

// The kinds of data the change would take from the model, as the question names them;
// empty when it takes nothing the user made.
static std::string describeClearedData(const SetupClearing& c) {
    // Each name needs both a planned clearing and a non-empty table, so nobody is asked about sets
    // that do not exist. Results are not named: a change that costs only solved results gives an
    // empty string and goes on without a question.
    const AttributeSetTables& a = attributeSetTables;
    bool structural = c.everything || c.structuralSets;
    std::vector<const char*> names;
    if ((c.everything || c.propertySets) && a.propertySetCount > 0) names.push_back("property sets");
    // Coupling off drops a part: its sets are in the main table while it is the current pass.
    bool couplingOff = analysisSettings.structuralKind == kindNone || analysisSettings.fieldKind == kindNone;
    // When the dropped part is the current pass its sets still lie in the main table, because the
    // swap has not happened yet; otherwise they are the second-field ones.
    bool droppedSets = c.takeRemainingPart ? a.propertySetCount > 0 : anySecondFieldProperty();
    // Left out when everything goes.
    if (c.secondField && !c.everything && droppedSets)
        names.push_back(couplingOff ? "property sets of the dropped analysis" : "second-field property sets");
    if ((structural || c.loadSets) && attributeSetTables.loadSetCount > 0) names.push_back("load sets");
    if ((structural || c.combinations) && attributeSetTables.loadCombinationCount > 0)
        names.push_back("load combinations");
    if (structural && a.boundarySetCount > 0) names.push_back("boundary sets");
    if (structural && attributeSetTables.connectivitySetCount > 0) names.push_back("connectivity sets");
    if ((structural || c.motionSets) && attributeSetTables.dynamicMotionSetCount > 0)
        names.push_back("dynamic motion sets");
    if ((c.everything || c.fieldConditions) && anyFieldConditionSet()) names.push_back("field condition sets");
    if ((c.everything || c.localAxes) && attributeSetTables.localAxisSetCount > 0) names.push_back("local axis sets");
    if ((c.everything || c.stages) && stageTables.stageCount > 0) names.push_back("construction stages");
    std::string text;
    // Joins the names as a sentence: two give "load sets and boundary sets", three give "property
    // sets, load sets and boundary sets", since the last separator is the one where i + 1 equals
    // the size.
    for (size_t i = 0; i < names.size(); i++) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

// To be called before applyProjectSetupChanges, while the tables are still full. False means the
// user declined, and nothing has been changed here. A new model is not asked about.
bool confirmProjectSetupChanges() {
    if (projectSetup.newModelMode) return true;
    std::string cleared = describeClearedData(planProjectSetupChanges());
    if (cleared.empty()) return true;
    std::string text = "The new analysis settings clear the model's " + cleared + ". Go on?";
    return askYesNo(text.c_str());
}

// Carries the edited settings through to the model's data: the planned clearing first, then the
// choice of pass, then the stored steps. Clearing is skipped for a new model, but the later steps
// run for it too.
void applyProjectSetupChanges() {
    AnalysisSettings& s = analysisSettings;
    // 1. Line models keep their solution in memory; others let it go.
    if (isLineKind(s.structuralKind)) {
        solveState.silentSolveFlag = solveState.savedSilentSolveFlag = 1;
        solveState.autoSolveSwitch = 1;
    } else {
        releaseKeptSolution();
    }
    if (!projectSetup.newModelMode) {
        // Taken once, before any step below alters the pass or the data.
        SetupClearing c = planProjectSetupChanges();
        s.coupled = s.structuralKind != kindNone && s.fieldKind != kindNone ? 1 : 0;
        if (c.everything) resetEverything();
        // Brings the remaining analysis into the main table before the second-field links are cut,
        // so that the dropped part is what gets lost. The solution states follow: solutionState 2
        // with coupledSolutionState 3 becomes 3 and 1, where 1 means none.
        if (c.takeRemainingPart) {
            swapCoupledPropertyTables();
            analysisSetup.solutionState = analysisSetup.coupledSolutionState;
            analysisSetup.coupledSolutionState = 1;
        }
        if (c.secondField) clearSecondFieldProperties();
        // Comes after the takeover above, so a state just brought across is reset as well when all
        // results have to go.
        if (c.allResults) resetAllSolutionStates();
        if (c.fieldResults) analysisSetup.coupledSolutionState = 1;
        if (c.structuralResults) resetSolutionState(0);
        if (c.structuralSets) clearStructuralAttributeSets();
        if (c.fieldConditions) clearFieldBoundaryConditions();
        if (c.loadSets) clearAllLoadSets();
        if (c.motionSets) clearAllDynamicMotionAssignments();
        if (c.propertySets) clearAllPropertySets();
        if (c.localAxes) clearLocalAxisSetsAndLinks();
        if (c.waterTables) clearWaterTableRecords();
        if (c.linearMaterials) resetAllMaterialModelsToLinear();
        if (c.stages) clearStageTable();
        // Runs whatever the plan said, and after the water tables and stages are cleared, so that
        // it works on what is left.
        initStageWaterTableRecords();
    }
    // 9. The pass to run. The main property table holds the current pass's sets: a
    // coupled model entering its field pass takes the field sets in, and the structural
    // ones wait in the other table with their solution state.
    if (!s.coupled) {
        // A single analysis has only one possible pass, given by the kind that is set.
        s.coupledPass = s.fieldKind != kindNone ? fieldPass : structuralPass;
    } else if (s.coupledPass != fieldPass) {
        // Property tables and solution states must be exchanged together, or a solved state would
        // be paired with the other pass's sets. Setting coupledPass afterwards keeps a second call
        // from swapping them back.
        swapCoupledPropertyTables();
        std::swap(analysisSetup.solutionState, analysisSetup.coupledSolutionState);
        s.coupledPass = fieldPass;
    }
    // 10. Stored steps of kinds that no longer apply.
    if (!s.adaptiveAnalysis) emptyStepList(adaptiveStepList);
    if (!s.staged) emptyStepList(stageStepList);
    if (!isTransientFieldAnalysis()) emptyStepList(transientStepList);
    if (!s.materialNonlinear && !s.geometricNonlinear) emptyStepList(nonlinearStepList);
    // The flow variant keeps its dynamic steps even though the dynamic switch is off.
    if (!s.dynamic && !isFlowVariant()) emptyStepList(dynamicStepList);
    if (!isLinearLoadCombinationMode()) emptyStepList(combinationStepList);
    // 11. Combinations belong to linear static runs.
    if (s.dynamic || s.transient || s.staged) {
        // The condition repeats the one that sets combinations in planProjectSetupChanges; keep
        // the two alike, since the question to the user rests on that one. Here it also covers new
        // models.
        attributeSetTables.loadCombinationsOn = 0;
        clearLoadCombinations();
    }
}

// Settles the kind from the edited settings and brings menus, node DOF counts, gravity and the
// instant update into line. Switches of an absent side are zeroed before resolveAnalysisKind, and
// whatever depends on the kind follows it.
void applyAnalysisSettings() {
    AnalysisSettings& s = analysisSettings;
    // Kept because resolveAnalysisKind may change the class, and step 6 needs to know whether the
    // model was a line model.
    int16_t classBefore = s.modelClass;
    shellsInSolidModel = 0;
    // 2. Combinations belong to linear static runs.
    if (s.materialNonlinear || s.geometricNonlinear || s.dynamic || s.staged || s.transient)
        attributeSetTables.loadCombinationCount = 0;
    // 7. Switches of a side the analysis no longer has.
    if (s.structuralKind == kindNone) s.geometricNonlinear = s.materialNonlinear = s.dynamic = 0;
    else if (s.fieldKind == kindNone) s.heatNonlinear = s.transient = 0;
    // 3.
    resolveAnalysisKind();
    installAnalysisMenus();
    updateResultMenus();
    // The per-node counts come first; the maxima are taken afterwards.
    assignNodeDofCounts();
    computeMaxDofCounts();
    // 4. Plane kinds have gravity along Y.
    if (s.activeAnalysisKind >= elementPlaneStress && s.activeAnalysisKind <= elementAxisymmetric) s.gravityDirection = 1;
    // The in-situ stresses act along the model's gravity: one direction, two names.
    inSituStress.inSituStressField.verticalDirection = s.gravityDirection;
    // 5. The Project command projects what the dimension's models are made of.
    resetProjectionSettings();
    // 6. Instant update: line models without nonlinear, dynamic, transient or staged runs.
    bool lineNow = s.modelClass == modelLineElements;
    bool heavyRun = s.materialNonlinear || s.geometricNonlinear || s.dynamic || s.transient || s.staged;
    // A line model gets the switch set either way. Leaving the line class turns it on for a
    // coupled model and off otherwise, and a model that was not a line model before keeps the
    // switch as it was.
    if (lineNow) {
        if (heavyRun) switchAutoSolveOff();
        else switchAutoSolveOn();
    } else if (classBefore == modelLineElements) {
        if (s.coupled) switchAutoSolveOn();
        else switchAutoSolveOff();
    }
    // 8.
    if (!isFlowVariant()) relabelAttributeMenuItems();
    updateBubbleItems();
    modelFileState.modelModifiedFlag = 1;
}

// Takes back the edited settings, units and auto-solve switch, but not attribute sets that were
// already cleared, so it belongs before applyProjectSetupChanges. The kind is resolved again
// because words such as the DOF layout lie outside the copied record.
void restoreAnalysisSettings() {
    analysisSettings = projectSetup.before;
    currentUnitSystem = projectSetup.unitsBefore;
    solveState.autoSolveSwitch = projectSetup.autoSolveBefore;
    inSituStress.inSituStressField.verticalDirection = analysisSettings.gravityDirection;
    resolveAnalysisKind();
}

// Turns the present kinds into their volume counterparts. Outside the geotechnical variant, only a
// model that was two-dimensional loses its attribute sets; a 3-D shell model keeps them. asked
// suppresses the notice when the caller has already told the user.
void transformModelTo3dSolid(bool asked) {
    AnalysisSettings& s = analysisSettings;
    const int16_t dimensionBefore = s.analysisDimension, classBefore = s.modelClass;
    // analysisFamily still describes the old kind here, since the kind is resolved only further
    // down; that is how a fluid model becomes a volume fluid and not a solid.
    if (s.structuralKind != kindNone) s.structuralKind = s.analysisFamily == analysisFluid ? elementVolumeFluid : elementSolid;
    if (s.fieldKind == elementPlaneHeat || s.fieldKind == elementAxisymmetricHeat || s.fieldKind == elementLineHeat)
        s.fieldKind = elementVolumeHeat;
    else if (s.fieldKind == elementPlaneSeepage || s.fieldKind == elementAxisymmetricSeepage)
        s.fieldKind = elementVolumeSeepage;
    if (isGeotechnicalVariant()) {
        transformGeotechnicalModelTo3d();
    } else if (dimensionBefore == 2) {
        const AttributeSetTables& a = attributeSetTables;
        // Decides only whether the notice is worth showing. The notice offers no choice, and the
        // clearing below runs in either case.
        bool anySets = a.propertySetCount > 0 || a.secondFieldPropertySetCount > 0 || a.boundarySetCount > 0 ||
                       attributeSetTables.connectivitySetCount > 0 || attributeSetTables.loadSetCount > 0 ||
                       attributeSetTables.dynamicMotionSetCount > 0;
        if (anySets && !asked) showNotice("Model is to be transformed to 3D solid.  All attribute assignments will be cleared!!");
        clearAllPropertySets();
        clearLocalAxisSetsAndLinks();
        clearWaterTableRecords();
        clearAllConnectivitySets();
        clearAllBoundaryAssignments();
        clearAllLoadSets();
        clearLoadCombinations();
        clearStageTable();
    }
    if (!isGeotechnicalVariant()) resolveAnalysisKind();
    // Compares with the values saved at the top, so the buttons are refreshed only if the class or
    // dimension really changed.
    if (s.modelClass != classBefore || s.analysisDimension != dimensionBefore) updateToolButtonStates();
}

// Maps a kind to plane strain, axisymmetric or solid: plane heat gives plane strain, a shell gives
// solid. Kinds not listed, kindNone among them, come back unchanged, so callers must be ready for
// other results. Mapping a result again gives the same kind.
int16_t geotechnicalKindFor(int16_t kind) {
    switch (kind) {
    case elementPlaneStress: case elementPlaneStrain: case elementPlate: case elementTruss2d: case elementFrame2d:
    case elementPlaneHeat: case elementPlaneSeepage:
        return elementPlaneStrain;
    case elementAxisymmetric: case elementAxisymmetricHeat: case elementAxisymmetricSeepage: return elementAxisymmetric;
    case elementShell: case elementSolid: case elementVolumeHeat: case elementVolumeSeepage: return elementSolid;
    default: return kind;
    }
}

// Lists what a full clearing would take, without clearing anything, by passing a plan with only
// everything set; empty if the model has no such sets.
std::string describeModelAttributeSets() {
    SetupClearing everything;
    everything.everything = true;
    return describeClearedData(everything);
}

// Results go in any case, while the attribute sets go only with clearSets. The caller can get the
// list of those sets beforehand from describeModelAttributeSets.
void switchToGeotechnicalEdition(bool clearSets) {
    AnalysisSettings& s = analysisSettings;
    resetAllSolutionStates();
    if (clearSets) resetEverything();
    initStageWaterTableRecords();
    // Read before activeAnalysisKind is overwritten below. In a coupled model this is the kind of
    // the current pass, so a plane heat pass leads to plane strain.
    const int16_t kind = geotechnicalKindFor(s.activeAnalysisKind);
    // Kept plane stress sets are retyped to match the new kind; sets of other element types stay
    // as they are.
    if (!clearSets && kind == elementPlaneStrain)
        for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i)
            if (PropertySet* set = attributeSetTables.propertySetTable[i])
                if (set->elementType == elementPlaneStress) set->elementType = elementPlaneStrain;
    // Must precede the copy into verticalDirection below. A solid model keeps the gravity
    // direction it had.
    if (kind == elementPlaneStrain || kind == elementAxisymmetric) s.gravityDirection = 1;
    // The edition has no heat or seepage analysis of its own: the mapped kind is its structural one.
    s.structuralKind = kind;
    s.fieldKind = kindNone;
    s.coupled = 0;
    s.coupledPass = structuralPass;
    s.activeAnalysisKind = kind;
    // Needs the kinds, coupling and pass set above, because it settles the derived settings from
    // them.
    resolveAnalysisKind();
    inSituStress.inSituStressField.verticalDirection = s.gravityDirection;
    if (kind == elementPlaneStrain || kind == elementAxisymmetric || kind == elementSolid) {
        // Solid models use 10 values per row and a capacity of 11 columns, the two plane kinds 8
        // and 9. The two words must change together so that the capacity stays one above the row
        // length; for other kinds both are left alone.
        inSituStress.inSituStressField.tableColumnCapacity = kind == elementSolid ? 11 : 9;
        inSituStress.inSituStressField.valuesPerRow = kind == elementSolid ? 10 : 8;
    }
}
