// The field-condition window: opening per mode (the initial sets swapped into the first
// place while it is open in the initial mode), the kind list, the value fields with the
// assigned-set question, the assignment to the selection with the initial water
// table's refusals, Clear and Delete.
// "Imported Pore Pressure" takes another solved model's pore pressures (button 23) and
// lists them (24); the distributor edition's "Initial Suction" opens the initial seepage
// condition (22).
// While it is open the view shows its sets (`drawFieldSymbols`, field_symbols).
// Structural consolidation models, and the geotechnical edition's structural models, take
// it on their pore pressures (mode 2, template 1212): the third table stands in the first place while it is open, and the
// trackbar scales the pore-pressure symbols.
// Transient runs take the window with the series row: its step and time fields, the row
// buttons and "Edit", which opens the whole series as a table (`editFieldConditionSeries`).
// The pre- and post-processing edition's consolidation models take it as their
// "Hydraulic Boundary": the drainage kinds, "Reverse direction" for a one-face drainage,
// and with the 3-D solver "Select intra-surfaces only" on for the selection tools.
// Beside the value fields a picture shows the kind; the step field's arrows step the rows.
// LEAST: the window's current row is its own, not kept with the set.
// In staged models Assign and Clear work from the current stage on (every stage while none
// is current); the initial sets have no stages and touch only their own links. Edit > Undo
// takes back the last Assign, Clear or Delete: every link, per-stage entries included, and
// the deleted set at its place.
#include "attributes/windows/field_condition_window.h"

#include "analysis/recovery/pore_pressures.h"
#include "analysis/options/results_discard.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/windows/attribute_menus.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/field_kind_pictures.h"
#include "attributes/windows/field_symbols.h"
#include "attributes/records/imported_pore_pressures.h"
#include "attributes/windows/series_dialogs.h"
#include "attributes/windows/soil_function_editor.h"
#include "attributes/windows/water_table_overlay.h"
#include "graphics/views/selection.h"
#include "graphics/views/views.h"
#include "exchange/outside_solvers.h"
#include "geometry/drawing_tool_modes.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/dialog_item_tips.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/keys_and_time.h"
#include "platform/memory_blocks.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "platform/window_wrappers.h"
#include "results/unit_system.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <unordered_set>
#include <vector>

// Edits one table of field condition sets and links its sets to nodes, curves, meshes and
// elements, through a link on the object and an optional list with one entry per stage. Opening
// may first swap the sets of another mode into the first table, so the same code serves each mode,
// and closing swaps them back. Commands arrive in `handleFieldConditionCommand`, change the
// current set or its links, and end in `refreshFieldWindow`, which lays the fields out again for
// the kind. Assign, Clear and Delete save the links before they change them, and the undo
// functions put that one saved state back.
WindowRef fieldWindow = nullptr;
int16_t fieldWindowMode = fieldModeBoundary;
// Points into the first table. It can be left over from another table, so opening looks it up
// again with `indexOfFieldSet` and takes the last set when it is not found.
FieldConditionSet* currentFieldSet = nullptr;
// In the order of the value fields: pressure at h1, pressure at h2, elevation 1, elevation 2.
// `editValue` writes each typed value here, and the next pore pressure set is created with these
// four.
double rememberedPorePressures[4] = {1.0, 1.0, 0.0, 0.0};
// The last value typed per kind: positions 0 to 5 serve kinds 1 to 6, and position 6 holds a
// second value. `slotOfKind` turns a kind into its position.
double fieldKindDefaults[7] = {};

namespace {

// The mode the open window was made for. `fieldWindowMode` is visible outside this code, so
// closing reads this copy to know which command it ends.
int16_t modeAtOpening = fieldModeBoundary;
// These two flags say which swap is outstanding. Closing calls the same swap function once more
// for the flag that is set, so a swap without its flag would leave the wrong sets in the first
// place.
bool initialSetsSwappedIn = false;
bool porePressureSetsSwappedIn = false;
// The set the user chose to modify although objects carry it.
const FieldConditionSet* modifyChosenSet = nullptr;
// The default kind of each mode; "Confined Head" in seepage models.
int16_t defaultKinds[3] = {0, 0, 0};

// Controls that only some kinds need start with `itemStyleHidden`, and the layout functions show
// them. A hidden control added here also needs a line there, or it never appears.
const DialogItemTemplate items516[] = {
    ATTRIBUTE_WINDOW_HEAD(84),
    {fieldKindCombo, itemComboBox, "", 4, 40, 146, 90, 0},
    {fieldKindPicture, itemPicture, "", 4, 56, 40, 40, 0},
    {fieldFirstValue, itemEdit, "", 50, 58, 100, 12, 0},
    {fieldSecondValue, itemEdit, "", 50, 74, 100, 12, 0},
    {fieldOptionBox, itemCheckBox, "Head prescribed in pressure.", 4, 98, 146, 10, itemStyleHidden},
    {fieldIntraSurfacesBox, itemCheckBox, "Select intra-surfaces only", 4, 110, 146, 10, itemStyleHidden},
    // In place of the value fields, which the kinds that show them hide.
    {fieldInitialStateButton, itemPushButton, "Set Init Seepage State", 4, 58, 146, 14, itemStyleHidden},
    {fieldSelectFileButton, itemPushButton, "Select A Quadrivel File", 4, 58, 146, 14, itemStyleHidden},
    {fieldImportedTextButton, itemPushButton, "Imported Data Text", 4, 76, 146, 14, itemStyleHidden},
};
// The template with the series row. It is used in the boundary mode only, so the initial-state and
// import buttons of template 516 have no place here.
const DialogItemTemplate items517[] = {
    ATTRIBUTE_WINDOW_HEAD(84),
    {fieldKindCombo, itemComboBox, "", 4, 40, 146, 90, 0},
    {fieldKindPicture, itemPicture, "", 4, 56, 40, 40, 0},
    {fieldFirstValue, itemEdit, "", 50, 58, 100, 12, 0},
    {fieldSecondValue, itemEdit, "", 50, 74, 100, 12, 0},
    {fieldOptionBox, itemCheckBox, "Head prescribed in pressure.", 4, 98, 146, 10, itemStyleHidden},
    {fieldIntraSurfacesBox, itemCheckBox, "Select intra-surfaces only", 4, 110, 146, 10, itemStyleHidden},
    {fieldSeriesEdit, itemPushButton, "Edit", 4, 124, 30, 12, 0},
    {17, itemStaticText, "Step", 38, 126, 20, 10, 0},
    // Its arrows (`fieldStepSpin`) take the field's right end.
    {fieldSeriesStep, itemEdit, "", 60, 124, 44, 12, 0},
    {18, itemStaticText, "Time", 4, 142, 30, 10, 0},
    {fieldSeriesTime, itemEdit, "", 38, 140, 80, 12, 0},
};
// The pore pressure template, with four value fields because a linear variation reads two
// pressures and two elevations. `itemStyleGroup` on the first radio button starts the group that
// the second one belongs to.
const DialogItemTemplate items1212[] = {
    ATTRIBUTE_WINDOW_HEAD(84),
    {fieldKindCombo, itemComboBox, "", 4, 40, 146, 90, 0},
    {fieldKindPicture, itemPicture, "", 4, 56, 40, 40, 0},
    {fieldFirstValue, itemEdit, "", 50, 58, 100, 12, 0},
    {fieldSecondValue, itemEdit, "", 50, 74, 100, 12, 0},
    {fieldThirdValue, itemEdit, "", 50, 90, 100, 12, 0},
    {fieldFourthValue, itemEdit, "", 50, 106, 100, 12, 0},
    {31, itemGroupBox, "Value Mode", 4, 122, 146, 36, 0},
    {fieldIncrementalRadio, itemRadioButton, "Incremental value", 10, 132, 130, 10, itemStyleGroup},
    {fieldAbsoluteRadio, itemRadioButton, "Absolute value", 10, 144, 130, 10, 0},
    {fieldScalePicture, itemPicture, "", 4, 162, 20, 20, 0},
    {fieldTrackbarAnchor, itemStaticText, "", 26, 164, 124, 14, itemStyleHidden},
    {fieldScaleTrackbar, itemTrackbar, "", 27, 164, 122, 14, 0},
};
// Item counts come from `sizeof`, so a control added to a list needs no change here. The ids are
// the numbers `openFieldConditionWindow` chooses from.
const DialogTemplate fieldTemplates[] = {
    {516, "", 156, 124, items516, (int32_t)(sizeof items516 / sizeof items516[0]), attributeWindowProc},
    {517, "", 156, 158, items517, (int32_t)(sizeof items517 / sizeof items517[0]), attributeWindowProc},
    {1212, "", 156, 184, items1212, (int32_t)(sizeof items1212 / sizeof items1212[0]), attributeWindowProc},
};
// The 3 must equal the number of rows in `fieldTemplates`.
DialogTemplateTable fieldTemplateTable(fieldTemplates, 3);
// The series row the window shows, and whether it has the series controls.
int16_t seriesRow = 0;
bool seriesShown = false;

// Every link of the first place with its per-stage list: nodes, curve segments and their
// line elements, surface and volume meshes and their elements.
template <typename Visit>
void forEachFieldHolder(Visit visit) {
    // The visiting order matters: `saveFieldSetLinks` stores the links by position and
    // `restoreFieldSetLinks` reads them back by position. A holder type added here is at once
    // covered by save, restore, Delete and the purge.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        visit(modelTables.nodeTable[i]->fieldSetA, modelTables.nodeTable[i]->stageFieldSetsA);
    // A table entry is only the first segment of a curve. The others hang on `next`, and each has
    // its own link and its own line elements, so the whole chain is walked.
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) {
            visit(segment->fieldSetA, segment->stageFieldSetsA);
            for (int16_t e = 0; e < segment->lineElementCount; ++e)
                visit(segment->lineElements[e]->fieldSetA, segment->lineElements[e]->stageFieldSetsA);
        }
    // A mesh and its elements hold separate links: a set can stand on the mesh, on single
    // elements, or on both, so both levels are visited.
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
        visit(mesh->fieldSetA, mesh->stageFieldSetsA);
        for (int32_t e = 0; e < mesh->elementCount; ++e) visit(mesh->elements[e]->fieldSetA, mesh->elements[e]->stageFieldSetsA);
    }
    for (int32_t m = 0; m < modelTables.volumeMeshCount; ++m) {
        VolumeMesh* mesh = modelTables.volumeMeshTable[m];
        visit(mesh->fieldSetA, mesh->stageFieldSetsA);
        for (int32_t e = 0; e < mesh->elementCount; ++e) visit(mesh->elements[e]->fieldSetA, mesh->elements[e]->stageFieldSetsA);
    }
}

// What the last Assign, Clear or Delete found: every link in holder order, each per-stage
// list whole (empty: none), and a deleted set kept out of the table until the next change.
struct FieldUndoRecord {
    // Runs parallel to `stages`: `own[i]` and `stages[i]` describe the same holder, the i-th one
    // that `forEachFieldHolder` visits.
    std::vector<FieldConditionSet*> own;
    std::vector<std::vector<FieldConditionSet*>> stages;
    // The number of stages at the time of saving. A restore refuses when the stage table has since
    // grown or shrunk, because the saved lists would no longer match in length.
    int16_t stageCount = 0;
    // Owned by this record while it is not null, since the table no longer holds it. It goes back
    // into the table in `undoFieldSetDeletion` or is freed in `dropDeletedSet`.
    FieldConditionSet* deletedSet = nullptr;
    int32_t deletedIndex = -1;
};
FieldUndoRecord fieldUndo;

// Frees the set kept for Undo. Whoever puts that set back into the table must null `deletedSet`
// first, otherwise the next call here frees a set that is in use.
void dropDeletedSet() {
    if (fieldUndo.deletedSet) freeFieldConditionSet(fieldUndo.deletedSet);
    fieldUndo.deletedSet = nullptr;
    fieldUndo.deletedIndex = -1;
}

// Once the lists are empty, a later restore finds a different number of holders and changes
// nothing, so an undo cannot be applied twice.
void forgetFieldUndo() {
    dropDeletedSet();
    fieldUndo.own.clear();
    fieldUndo.stages.clear();
}

// Forgetting comes first, so there is one level of undo: each new Assign, Clear or Delete frees
// the set that an earlier Delete had kept aside.
void saveFieldSetLinks() {
    forgetFieldUndo();
    // Every list there is, whatever the staged switch: one entry per stage of the table.
    int16_t stages = stageTables.stageCount;
    fieldUndo.stageCount = stages;
    forEachFieldHolder([stages](FieldConditionSet*& own, FieldConditionSet**& array) {
        fieldUndo.own.push_back(own);
        fieldUndo.stages.emplace_back();
        // The list is copied, not pointed to, because the change that follows may overwrite or
        // free the array. A holder without an array keeps an empty vector here, which tells the
        // restore to remove any list made since.
        if (array && stages > 0) fieldUndo.stages.back().assign(array, array + stages);
    });
}

// The links as saved; false (nothing changed) when the model no longer has the same holders
// or stages.
bool restoreFieldSetLinks() {
    // The holders are counted in a pass of their own, so a refusal happens before any link is
    // written. With 10 holders saved and a node added since, 11 is not 10 and the model stays as
    // it is.
    size_t holders = 0;
    forEachFieldHolder([&holders](FieldConditionSet*&, FieldConditionSet**&) { ++holders; });
    if (holders != fieldUndo.own.size() || fieldUndo.stageCount != stageTables.stageCount) return false;
    size_t at = 0;
    forEachFieldHolder([&at](FieldConditionSet*& own, FieldConditionSet**& array) {
        own = fieldUndo.own[at];
        const std::vector<FieldConditionSet*>& stages = fieldUndo.stages[at++];
        // The holder had no stage list when the links were saved, so one that the assignment
        // created is released again.
        if (stages.empty()) {
            array = static_cast<FieldConditionSet**>(releaseBlock(array));
            return;
        }
        // Clear and Delete free a list that has become empty, so it may have to be allocated
        // again. Every entry is then written, since the saved vector holds one per stage.
        if (!array) array = allocateArray<FieldConditionSet*>((int32_t)stages.size());
        for (size_t k = 0; k < stages.size(); ++k) array[k] = stages[k];
    });
    return true;
}

// The per-stage lists are the boundary sets' even while the initial sets stand in the
// first place: those touch only their own links.
bool perStageLinks() { return isStagedModel() && !initialSetsSwappedIn; }
// The index in the per-stage lists at which Assign and Clear start. With stage index 2 current out
// of 5, entries 2, 3 and 4 change and 0 and 1 keep their sets; without a current stage the result
// is 0 and all five change.
int16_t firstEditedStage() {
    return stageTables.currentStage && stageTables.currentStageIndex > 0 ? stageTables.currentStageIndex : 0;
}

// Creates the list at the first staged assignment, at full length because the other code indexes
// it by stage without asking for its size. Does nothing in unstaged models or while the initial
// sets are swapped in.
void linkInStages(FieldConditionSet**& array, FieldConditionSet* set) {
    if (!perStageLinks()) return;
    if (!array) array = allocateArray<FieldConditionSet*>(stageTables.stageCount);
    for (int16_t s = firstEditedStage(); s < stageTables.stageCount; ++s) array[s] = set;
}

// From the current stage on (from the first with only set: every entry holding it); a
// list left empty is freed.
void clearInStages(FieldConditionSet**& array, const FieldConditionSet* only) {
    if (!perStageLinks() || !array) return;
    bool any = false;
    // Clear passes null and works from the edited stage on. Delete passes the set and must search
    // from stage 0, because an entry left in an earlier stage would point to a set that is no
    // longer in the table.
    for (int16_t s = only ? 0 : firstEditedStage(); s < stageTables.stageCount; ++s)
        if (!only || array[s] == only) array[s] = nullptr;
    // The whole list is looked at, not just the part changed. With A, A, B, B and stage index 2
    // current, Clear leaves A, A in front, so the list must stay.
    for (int16_t s = 0; s < stageTables.stageCount; ++s) any = any || array[s];
    if (!any) array = static_cast<FieldConditionSet**>(releaseBlock(array));
}

bool seepageFamily() { return analysisSettings.analysisFamily == analysisSeepage; }
// Which sets this gives depends on the swap made at opening: the boundary sets normally, the
// initial or pore pressure sets while those are swapped in.
FieldConditionTable& firstTable() { return attributeSetTables.fieldConditionTables[0]; }

// Compares addresses and never reads through the pointer, so it can be asked about a set that may
// belong to another table. Null gives -1, as does a set that is not in the first table.
int32_t indexOfFieldSet(const FieldConditionSet* set) {
    for (int32_t i = 0; set && i < firstTable().count; ++i)
        if (firstTable().sets[i] == set) return i;
    return -1;
}

// `modeAtOpening` keeps its value after closing, so the window test is needed to make this false
// then. It is also false during opening until the window exists, which is why set creation tests
// `fieldWindowMode` instead.
bool porePressures() { return modeAtOpening == fieldModePorePressure && fieldWindow; }

bool drainage() { return isDrainageWindowModel(); }

// Returns a reference so that `applyKindDefaults` can store the user's choice through it. A mode
// outside 0 to 2 falls back to the boundary entry and keeps the index inside the array.
int16_t& defaultKindOfMode() {
    int16_t mode = fieldWindowMode >= 0 && fieldWindowMode <= 2 ? fieldWindowMode : fieldModeBoundary;
    return defaultKinds[mode];
}

// Zero means that no kind was chosen yet in this mode, and the first call fills it in. The order
// of the tests counts: drainage models are structural, so without their own test they would end at
// the heat kind.
int16_t defaultKind() {
    int16_t& kind = defaultKindOfMode();
    if (kind <= 0)
        kind = fieldWindowMode == fieldModePorePressure ? (int16_t)porePressureUniformKind
               : drainage()                             ? (int16_t)drainageInitialTotalHead
               : seepageFamily()                        ? (int16_t)seepageConfinedHead
                                                        : (int16_t)heatTemperature;
    return kind;
}

// Position in fieldKindDefaults of the kind's first value; slot 2b is position 6.
int16_t slotOfKind(int16_t kind) {
    // With the outside seepage solvers only flux and open flux have a position of their own, 2 and
    // 3. Every other kind shares position 0, as do all kinds of the remaining outside solvers.
    if (isPreAndPostProcessingVariant()) {
        bool seepage = outsideSolverKind == outsidePlaneSeepage || outsideSolverKind == outsideVolumeSeepage;
        return !seepage ? 0 : kind == seepageFlux ? 2 : kind == seepageOpenFlux ? 3 : 0;
    }
    // Kind 4 gives position 3, for example. A kind outside 1 to 6 gives 0, so the index always
    // fits the array.
    return kind >= 1 && kind <= 6 ? (int16_t)(kind - 1) : 0;
}
// The last of the seven positions: the ambient temperature of a convection set, and in the
// distributor edition the value a fluctuating water level starts from.
constexpr int16_t secondSlot = 6;

// A new set's values: the remembered pore pressures, else its kind's slot; a seepage set
// of kind 5 starts empty.
void takeCreationDefaults(FieldConditionSet* set) {
    // Tested on `fieldWindowMode` and not with `porePressures()`, because the first set of an
    // empty table is created before the window exists.
    if (fieldWindowMode == fieldModePorePressure) {
        for (int k = 0; k < 4; ++k) set->values[k] = rememberedPorePressures[k];
        return;
    }
    if (!isPreAndPostProcessingVariant() && seepageFamily() && set->kind == seepageWaterTable) return;
    set->values[0] = fieldKindDefaults[slotOfKind(set->kind)];
    if (!isPreAndPostProcessingVariant() && !seepageFamily() && set->kind == heatConvection) set->values[1] = fieldKindDefaults[secondSlot];
}

// The set is appended before it is named, so the count already includes it and the third set tries
// H3 first. The current set is not changed here; the callers make the new one current themselves.
FieldConditionSet* createFieldConditionSet() {
    FieldConditionSet* set = appendFieldConditionSet(0, defaultKind(), 0.0);
    nameFieldConditionSet(set, firstTable().count);
    takeCreationDefaults(set);
    return set;
}

void selectFieldSetByIndex(int32_t index) {
    if (index < 0 || index >= firstTable().count) return;
    // Choosing the same set again keeps the series row. A caller that has already made its new set
    // current also skips this reset, and `showSeriesRow` then brings the row into range.
    if (firstTable().sets[index] != currentFieldSet) seriesRow = 0;
    currentFieldSet = firstTable().sets[index];
    fillSetNumberCombo(firstTable().count, index);
    refreshFieldWindow();
    redrawSelectionHighlight();
    // Withdraws the undo offer after a change of set. The saved links themselves stay until the
    // next change or until the window closes.
    selectionState.undoAvailable = 0;
}

// The pick tool that suits the current kind; curves in plane models, surfaces otherwise.
void selectFieldAssignTool() {
    if (!currentFieldSet) return;
    // Any dimension other than 3 counts as plane here. Boundaries are then curves and regions are
    // surface meshes; with 3 they are surface meshes and volume meshes.
    bool plane = analysisSettings.analysisDimension != 3;
    int16_t carriers = plane ? toolSelectCurve : toolSelectSurfaceMesh;
    int16_t areas = plane ? toolSelectSurfaceMesh : toolSelectVolumeMesh;
    // Every drainage kind lies on boundaries.
    if (drainage()) {
        selectTool(carriers);
        return;
    }
    // The same number means different things per family. Kind 5 lies on boundaries in seepage
    // models but on single elements in heat models, and kind 6 is a region source in heat models.
    // In seepage models kind 6 chooses a tool in the initial mode only; otherwise the tool in use
    // stays.
    switch (currentFieldSet->kind) {
    case 1: case 2: case 3: selectTool(carriers); break;
    case 4: selectTool(toolSelectNode); break;
    case 5: selectTool(seepageFamily() ? carriers : toolSelectSurfaceElement); break;
    case 6:
        if (!seepageFamily()) selectTool(areas);
        else if (fieldWindowMode == fieldModeInitial) selectTool(toolSelectNode);
        break;
    default: break;
    }
}

}  // namespace

// Overwrites the values of the current set with the defaults of `kind` and makes that kind the
// default for new sets of this mode. It does not set the set's own kind; `changeKind` does that
// before it calls here.
void applyKindDefaults(int16_t kind) {
    FieldConditionSet* set = currentFieldSet;
    if (!set) return;
    defaultKindOfMode() = kind;
    if (porePressures()) {
        for (int k = 0; k < 4; ++k) set->values[k] = rememberedPorePressures[k];
    } else if (isPreAndPostProcessingVariant()) {
        set->values[0] = fieldKindDefaults[slotOfKind(kind)];
    } else {
        set->values[0] = fieldKindDefaults[slotOfKind(kind)];
        if (kind == heatConvection && !seepageFamily()) set->values[1] = fieldKindDefaults[secondSlot];
        // Must follow the general assignment above, since it replaces that value: the fluctuating
        // water level takes its start from position 6, not from the position of its kind.
        if (kind == distributorFluctuatingWaterLevel && isDistributorVariant()) set->values[0] = fieldKindDefaults[secondSlot];
    }
    // A set of another kind starts its series again: one row at time 0 of its values.
    if (seriesShown) {
        const double time = 0.0;
        const double values[1][2] = {{set->values[0], set->values[1]}};
        setFieldConditionSeries(set, 1, &time, values);
        seriesRow = 0;
    }
}

namespace {

void showItem(int16_t item, bool shown) {
    if (shown) showDialogItem(fieldWindow, item);
    else hideDialogItem(fieldWindow, item);
}

bool confirmFieldSetEdit();

// Gives 0 for a null set, a missing series and an empty one alike, so callers have a single test
// for a set that has only its own values.
int16_t seriesRowCount(const FieldConditionSet* set) {
    return set && set->series && set->series->pointCount > 0 ? set->series->pointCount : 0;
}

// The row's number and time, and its values as the set's; a set without a series shows
// row 1 at time 0 with its own values.
void showSeriesRow() {
    if (!seriesShown) return;
    FieldConditionSet* set = currentFieldSet;
    int16_t rows = seriesRowCount(set);
    // The set may have fewer rows than the one shown before: row 4 becomes row 2 when the new
    // series has 3 rows. Without a series the row is 0.
    if (seriesRow >= rows) seriesRow = rows > 0 ? (int16_t)(rows - 1) : 0;
    if (seriesRow < 0) seriesRow = 0;
    FillingControls filling;
    // `seriesRow` counts from 0 and the step field from 1, so reading the field back subtracts 1.
    setDialogItemInt(fieldWindow, fieldSeriesStep, seriesRow + 1);
    setDialogItemReal(fieldWindow, fieldSeriesTime, rows > 0 ? set->series->times[seriesRow] : 0.0);
    if (rows > 0) {
        // The row is copied into the set's own values because the value fields are filled from
        // those. Callers must therefore run this before they write the value fields, or the fields
        // show the previous row.
        set->values[0] = set->series->values[seriesRow][0];
        set->values[1] = set->series->values[seriesRow][1];
    }
}

// A set typed into before it has a series starts one: its values at time 0.
FieldConditionSeries* currentSeries() {
    // Needs a current set. When it has to start a series it also puts `seriesRow` back to 0, so
    // the caller can index the result with `seriesRow` straight away.
    FieldConditionSet* set = currentFieldSet;
    if (seriesRowCount(set) == 0) {
        const double time = 0.0;
        const double values[1][2] = {{set->values[0], set->values[1]}};
        setFieldConditionSeries(set, 1, &time, values);
        seriesRow = 0;
    }
    return set->series;
}

void stepSeriesStep(bool back) {
    int16_t rows = seriesRowCount(currentFieldSet);
    // Stops at both ends without wrapping. A set without a series has 0 rows, so the forward test
    // reads 0 >= -1 and nothing moves.
    if (back ? seriesRow <= 0 : seriesRow >= rows - 1) return;
    seriesRow = (int16_t)(seriesRow + (back ? -1 : 1));
    refreshFieldWindow();
}

void setSeriesStepFromField() {
    int32_t n = 0;
    if (isEnterKeyDown() || !getDialogItemInt(fieldWindow, fieldSeriesStep, &n)) return;
    int16_t rows = seriesRowCount(currentFieldSet);
    // Brings the typed number into range: with 5 rows, 3 gives row 2, while 9 gives row 4 and 0
    // gives row 0. Without a series the result is always row 0.
    int32_t row = n - 1 < 0 ? 0 : rows > 0 && n - 1 >= rows ? rows - 1 : rows == 0 ? 0 : n - 1;
    seriesRow = (int16_t)row;
    // Only a corrected number is written back, so a valid one stays as it was typed. In the
    // example of 9 typed for 5 rows the field then reads 5.
    if (row != n - 1) {
        FillingControls filling;
        setDialogItemInt(fieldWindow, fieldSeriesStep, row + 1);
    }
}

void editSeriesTime() {
    double value = 0.0;
    if (isEnterKeyDown() || !getDialogItemReal(fieldWindow, fieldSeriesTime, &value) || !std::isfinite(value)) return;
    // The question comes before `currentSeries` on purpose: the answer may put a new set in place
    // of the current one, and the time must go into the set that is current afterwards.
    if (!confirmFieldSetEdit()) return;
    currentSeries()->times[seriesRow] = value;
    noteAttributeChange();
}

void editFieldSeries() {
    // The editor works on a copy of the row number and may return another one to show. When it
    // reports no change, neither the row nor the change state is touched.
    int16_t row = seriesRow;
    if (!editFieldConditionSeries(currentFieldSet, &row)) return;
    seriesRow = row;
    noteAttributeChange();
    refreshFieldWindow();
}

// The distributor edition's kinds: only its "Initial Suction" offers the initial seepage
// condition; boundary kinds read one value.
void layoutDistributorValueFields() { updateUnsaturatedFieldConditionPanel(currentFieldSet->kind); }

// What a value field holds, for its tip's unit.
enum FieldValueQuantity : int16_t {
    quantityNoUnit, quantityTemperature, quantityConvection, quantityHeatFlux, quantityHeatSource,
    quantityElementHeatSource, quantityLength, quantitySeepageFlow, quantityFlowSource, quantityPressure
};

// "label (unit)" in the model's units; the label alone with the units off.
void setFieldValueTip(int16_t item, const char* label, int16_t quantity) {
    const UnitSystem& u = currentUnitSystem;
    const char* f = unitCodeName(0, u.forceUnit);
    const char* l = unitCodeName(1, u.lengthUnit);
    const char* t = unitCodeName(2, u.timeUnit);
    const char* c = unitCodeName(3, u.temperatureUnit);
    char unit[64] = "";
    // The units are put together from their names. With m, kN, s and C, a convection coefficient
    // reads m-kN/s/m^2/C, a seepage flow m^3/s/m^2 and a pressure kN/m^2. A quantity without a
    // case leaves the unit empty.
    switch (quantity) {
    case quantityTemperature: snprintf(unit, sizeof unit, "%s", c); break;
    case quantityConvection: snprintf(unit, sizeof unit, "%s-%s/%s/%s^2/%s", l, f, t, l, c); break;
    case quantityHeatFlux: snprintf(unit, sizeof unit, "%s-%s/%s/%s^2", l, f, t, l); break;
    case quantityHeatSource: snprintf(unit, sizeof unit, "%s-%s/%s", l, f, t); break;
    case quantityElementHeatSource: snprintf(unit, sizeof unit, "%s-%s/%s/%s^3", l, f, t, l); break;
    case quantityLength: snprintf(unit, sizeof unit, "%s", l); break;
    case quantitySeepageFlow: snprintf(unit, sizeof unit, "%s^3/%s/%s^2", l, t, l); break;
    case quantityFlowSource: snprintf(unit, sizeof unit, "%s^3/%s", l, t); break;
    case quantityPressure: snprintf(unit, sizeof unit, "%s/%s^2", f, l); break;
    default: break;
    }
    char text[160];
    // Brackets appear only when units are on, the quantity has a unit and there is a label. An
    // empty label sends an empty tip, so a hidden or unused field does not keep the tip of an
    // earlier kind.
    if (u.unitsOn && unit[0] && label[0]) snprintf(text, sizeof text, "%s (%s)", label, unit);
    else snprintf(text, sizeof text, "%s", label);
    setDialogItemTip(fieldWindow, item, text);
}

// A uniform pore pressure reads one value, a linear variation the pressures at two
// elevations and the elevations.
void layoutPorePressureFields() {
    const FieldConditionSet* set = currentFieldSet;
    bool linear = set->kind == porePressureLinearKind;
    showDialogItem(fieldWindow, fieldFirstValue);
    // Fields two to four belong to the linear variation only, and are hidden again when the kind
    // goes back to uniform.
    for (int16_t item : {fieldSecondValue, fieldThirdValue, fieldFourthValue}) showItem(item, linear);
    checkRadioButton(fieldWindow, fieldIncrementalRadio, fieldAbsoluteRadio,
                     set->subKind == porePressureIncremental ? fieldIncrementalRadio : fieldAbsoluteRadio);
    setFieldValueTip(fieldFirstValue, linear ? "Pore pressure at h1" : "Pore Pressure", quantityPressure);
    setFieldValueTip(fieldSecondValue, linear ? "Pore pressure at h2" : "", quantityPressure);
    setFieldValueTip(fieldThirdValue, linear ? "Elevation 1" : "", quantityLength);
    setFieldValueTip(fieldFourthValue, linear ? "Elevation 2" : "", quantityLength);
    const int16_t items[4] = {fieldFirstValue, fieldSecondValue, fieldThirdValue, fieldFourthValue};
    // All four values are written, the hidden ones too, so the fields already agree with the set
    // when the kind changes to linear.
    for (int k = 0; k < 4; ++k) setDialogItemReal(fieldWindow, items[k], set->values[k]);
}

// A drainage set reads one value; "Reverse direction" turns a one-face drainage only,
// and the intra-surfaces box acts with the 3-D solver only.
void layoutDrainageValueFields() {
    const FieldConditionSet* set = currentFieldSet;
    showDialogItem(fieldWindow, fieldFirstValue);
    for (int16_t item : {fieldSecondValue, fieldInitialStateButton, fieldSelectFileButton, fieldImportedTextButton})
        hideDialogItem(fieldWindow, item);
    showDialogItem(fieldWindow, fieldOptionBox);
    showDialogItem(fieldWindow, fieldIntraSurfacesBox);
    setDialogItemText(fieldWindow, fieldOptionBox, "Reverse direction");
    if (set->kind == drainageOneFace) enableDialogItem(fieldWindow, fieldOptionBox);
    else disableDialogItem(fieldWindow, fieldOptionBox);
    // Drainage sets have no head given in pressure, so the same member holds their "Reverse
    // direction" state. The command handler toggles it without regard to which meaning applies.
    setCheckBox(fieldWindow, fieldOptionBox, set->headInPressure != 0);
    if (outsideSolverKind == outsideSolidConsolidation) enableDialogItem(fieldWindow, fieldIntraSurfacesBox);
    else disableDialogItem(fieldWindow, fieldIntraSurfacesBox);
    setCheckBox(fieldWindow, fieldIntraSurfacesBox, intraSurfacesOnly != 0);
    setDialogItemTip(fieldWindow, fieldFirstValue, "");
    setDialogItemReal(fieldWindow, fieldFirstValue, set->values[0]);
}

// The value fields the kind reads; tips name the values.
void layoutValueFields() {
    // The order decides. Drainage, pore pressure and the distributor's seepage models each lay out
    // the whole panel and return; what follows is only for the ordinary heat and seepage kinds.
    if (drainage()) {
        layoutDrainageValueFields();
        return;
    }
    if (porePressures()) {
        layoutPorePressureFields();
        return;
    }
    if (isDistributorVariant() && seepageFamily()) {
        layoutDistributorValueFields();
        return;
    }
    const FieldConditionSet* set = currentFieldSet;
    bool second = !seepageFamily() && set->kind == heatConvection;
    // In the initial mode seepage kinds 5 and 6, the water table and the imported pore pressures,
    // have no number to type, so the value field is hidden and its tip emptied.
    bool none = seepageFamily() && fieldWindowMode == fieldModeInitial && set->kind >= 5;
    if (none) hideDialogItem(fieldWindow, fieldFirstValue);
    else showDialogItem(fieldWindow, fieldFirstValue);
    if (second) showDialogItem(fieldWindow, fieldSecondValue);
    else hideDialogItem(fieldWindow, fieldSecondValue);
    for (int16_t item : {fieldIntraSurfacesBox, fieldInitialStateButton}) hideDialogItem(fieldWindow, item);
    // Another model's pore pressures as the initial state.
    bool imported = seepageFamily() && fieldWindowMode == fieldModeInitial && set->kind == seepageImportedPorePressure;
    showItem(fieldSelectFileButton, imported);
    showItem(fieldImportedTextButton, imported);
    // The listing can be saved only once pressures have been read in.
    // `importPorePressuresFromModel` is followed by a refresh in the handler, and that is what
    // enables this button.
    if (imported && importedPorePressures && importedPorePressureCount > 0)
        enableDialogItem(fieldWindow, fieldImportedTextButton);
    else
        disableDialogItem(fieldWindow, fieldImportedTextButton);
    if (seepageFamily() && set->kind == seepageConfinedHead) {
        showDialogItem(fieldWindow, fieldOptionBox);
        setCheckBox(fieldWindow, fieldOptionBox, set->headInPressure != 0);
    } else {
        hideDialogItem(fieldWindow, fieldOptionBox);
    }
    static const char* const heat[6] = {"Temperature", "Convection coefficient", "Heat flux",
                                        "Heat source", "Element heat source", "Region heat source"};
    static const char* const seepage[6] = {"Undetermined free surface head", "Prescribed head", "Seepage flow",
                                           "Flow source", "Open flow", "Open flow source"};
    // Kind 3 reads entry 2 of the label and unit tables, for example. A kind outside 1 to 6 reads
    // entry 0, so the lookups stay inside the tables.
    int16_t k = set->kind >= 1 && set->kind <= 6 ? (int16_t)(set->kind - 1) : 0;
    static const int16_t heatUnits[6] = {quantityTemperature, quantityConvection, quantityHeatFlux,
                                         quantityHeatSource, quantityElementHeatSource, quantityElementHeatSource};
    static const int16_t seepageUnits[6] = {quantityLength, quantityLength, quantitySeepageFlow,
                                            quantityFlowSource, quantityFlowSource, quantityFlowSource};
    setFieldValueTip(fieldFirstValue, none ? "" : seepageFamily() ? seepage[k] : heat[k],
                     seepageFamily() ? seepageUnits[k] : heatUnits[k]);
    setFieldValueTip(fieldSecondValue, second ? "Ambient temperature" : "", quantityTemperature);
    // Must come before the two value fields are filled: it loads the values of the series row into
    // the set, and the fields are read from there.
    showSeriesRow();
    setDialogItemReal(fieldWindow, fieldFirstValue, set->values[0]);
    setDialogItemReal(fieldWindow, fieldSecondValue, set->values[1]);
}

void fillKindList() {
    WindowRef combo = getDialogItem(fieldWindow, fieldKindCombo);
    FillingControls filling;
    clearControlStrings(combo);
    const char* names[6];
    // The names are added in the order of the kinds, so list position 0 is kind 1.
    // `refreshFieldWindow` and `changeKind` both convert with this offset of 1, which a sorted
    // list would break.
    int16_t count = fieldKindNames(fieldWindowMode, names);
    for (int16_t i = 0; i < count; ++i) addControlString(combo, names[i]);
}

// Asks before the values of a set that objects carry change; "New" moves the edit to a new set.
bool confirmFieldSetEdit() {
    if (!currentFieldSet) return false;
    // No question is asked while the automatic solve switch is on, after the user has already
    // chosen to modify this set, or while nothing carries it.
    if (solveState.autoSolveSwitch || modifyChosenSet == currentFieldSet || !isFieldSetUsed(currentFieldSet)) return true;
    const char* text = porePressures()  ? "This pore pressure set has been assigned."
                       : seepageFamily() ? "This seepage boundary set has been assigned."
                                         : "This heat boundary set has been assigned.";
    const char* second = porePressures()  ? "The assigned pore pressure fixities are changed."
                         : seepageFamily() ? "The assigned seepage boundary conditions are changed."
                                           : "The assigned heat boundary conditions are changed.";
    switch (askBeforeChangingAssignedSet(text, second)) {
    case 1: modifyChosenSet = currentFieldSet; return true;
    // The edit moves to a new set of the same kind and the assigned one keeps its values.
    // `currentFieldSet` is then a different set, so a caller must read it again after a true
    // result and not use a pointer taken before.
    case 2: {
        int16_t kind = currentFieldSet->kind;
        currentFieldSet = createFieldConditionSet();
        currentFieldSet->kind = kind;
        selectFieldSetByIndex(firstTable().count - 1);
        return true;
    }
    default: return false;
    }
}

// Value `which` (0 to 3) of the current set from its field. A pore pressure is also
// remembered for the next set; another value becomes the default of its kind's slot.
void editValue(int16_t which) {
    if (isEnterKeyDown() || !currentFieldSet) return;
    static const int16_t items[4] = {fieldFirstValue, fieldSecondValue, fieldThirdValue, fieldFourthValue};
    double value = 0.0;
    if (which < 0 || which > 3 || !getDialogItemReal(fieldWindow, items[which], &value) || !std::isfinite(value))
        return;
    // An unchanged value returns before the question, so a field that is merely filled again with
    // the set's own value does not bring up the notice.
    if (currentFieldSet->values[which] == value || !confirmFieldSetEdit()) return;
    currentFieldSet->values[which] = value;
    if (porePressures()) {
        rememberedPorePressures[which] = value;
        noteAttributeChange();
        requestRedraw(viewRedrawModel);
        return;
    }
    // The first value becomes the default of its kind. The second goes to the shared last
    // position, except in the pre- and post-processing edition.
    if (which == 0) fieldKindDefaults[slotOfKind(currentFieldSet->kind)] = value;
    else if (!isPreAndPostProcessingVariant()) fieldKindDefaults[secondSlot] = value;
    // Series rows have two columns. The template with the series controls has only the first two
    // value fields, so `which` is 0 or 1 here.
    if (seriesShown) currentSeries()->values[seriesRow][which] = value;
    noteAttributeChange();
}

void changeKind(uint16_t notification) {
    if (notification != notifySelectionChange || !currentFieldSet) return;
    int32_t index = getControlSelection(getDialogItem(fieldWindow, fieldKindCombo));
    if (index < 0) return;
    if ((int16_t)(index + 1) != currentFieldSet->kind) {
        // The kind of a set in use is never altered. The user is offered a new set with the chosen
        // kind instead, and the objects keep the old one.
        if (isFieldSetUsed(currentFieldSet)) {
            if (askGenerateNewSet("The type of an assigned set cannot be altered!", "A new set is created.", 0)) {
                currentFieldSet = createFieldConditionSet();
                currentFieldSet->kind = (int16_t)(index + 1);
                fillSetNumberCombo(firstTable().count, firstTable().count - 1);
            }
        } else {
            currentFieldSet->kind = (int16_t)(index + 1);
            noteAttributeChange();
        }
        // The comparison tells whether the kind really was taken over. If the user declined the
        // new set it still differs, no defaults are written, and the refresh below puts the list
        // back to the old kind.
        if (currentFieldSet->kind == (int16_t)(index + 1)) applyKindDefaults(currentFieldSet->kind);
    }
    refreshFieldWindow();
    selectFieldAssignTool();
    redrawSelectionHighlight();
}

void stepFieldSet(bool back) {
    // Stops at the first and last set instead of wrapping round, since an index outside the table
    // selects nothing.
    int32_t index = indexOfFieldSet(currentFieldSet) + (back ? -1 : 1);
    if (index >= 0 && index < firstTable().count) selectFieldSetByIndex(index);
}

// The initial water table is a line in plane models and a surface in solid ones.
bool refusesInitialWaterTable(int16_t highlight) {
    // Only kind 5 of the seepage family is checked. That number is the water table in the initial
    // mode and the open flux in the boundary mode, so both share the rule.
    if (!seepageFamily() || currentFieldSet->kind != seepageWaterTable) return false;
    bool initial = fieldWindowMode == fieldModeInitial;
    const char* notice = nullptr;
    bool refused = true;
    switch (highlight) {
    case highlightNodes:
        notice = initial ? "Nodes cannot be designated as initial water table!" : "Nodes cannot be designated as open flux!";
        break;
    case highlightCurves:
        // A plane model takes curves and refuses surface meshes; a 3-D model does the reverse.
        // Nodes, volume meshes and elements are refused in either.
        refused = analysisSettings.analysisDimension == 3;
        if (initial) notice = "Curves cannot be designated as initial water table!";
        break;
    case highlightSurfaceMeshes:
        refused = analysisSettings.analysisDimension != 3;
        if (initial) notice = "Surface mesh cannot be designated as initial water table!";
        break;
    case highlightVolumeMeshes:
        if (initial) notice = "Volume mesh cannot be designated as initial water table!";
        break;
    default:
        if (initial) notice = "Elements cannot be designated as initial water table!";
        break;
    }
    // A refusal can be silent: in the boundary mode only nodes have a notice. The caller must go
    // by the result and not by whether a notice appeared.
    if (refused && notice) showNotice(notice);
    return refused;
}

}  // namespace

// Writes the kind names into `names` and returns how many there are; entries beyond that count are
// left untouched. The position plus 1 is the kind number stored in a set, so a name put in between
// would change the meaning of the sets that exist.
int16_t fieldKindNames(int16_t mode, const char* names[6]) {
    if (isDrainageWindowModel()) {
        static const char* const kinds[4] = {"Inital Total Head", "One Face Drainage", "Two Face Drainage", "CutOff"};
        for (int16_t i = 0; i < 4; ++i) names[i] = kinds[i];
        return 4;
    }
    if (mode == fieldModePorePressure) {
        names[0] = "Uniform";
        names[1] = "Linear Variation";
        return 2;
    }
    if (seepageFamily() && isDistributorVariant()) {
        static const char* const initial[2] = {"Initial Water Table", "Initial Suction"};
        static const char* const boundary[6] = {"Known Hydraulic Head", "Potential Seepage Face", "Flux",
                                                "Point Source", "Outflow Forbidden", "Fluctuating Water Level"};
        // The outflow and fluctuating level kinds are offered in transient runs only, which makes
        // 6 boundary names instead of 4. The initial mode always has 2.
        int16_t count = mode == fieldModeInitial ? 2 : analysisSettings.transient ? 6 : 4;
        for (int16_t i = 0; i < count; ++i) names[i] = mode == fieldModeInitial ? initial[i] : boundary[i];
        return count;
    }
    if (!seepageFamily()) {
        static const char* const heat[6] = {"Temperature", "Convection", "Heat Flux", "Point Source", "Element Source",
                                            "Region Source"};
        for (int16_t i = 0; i < 6; ++i) names[i] = heat[i];
        return 6;
    }
    static const char* const seepage[4] = {"Open Head", "Confined Head", "Flux", "Point Source"};
    for (int16_t i = 0; i < 4; ++i) names[i] = seepage[i];
    // The first four names are common to both modes. Kinds 5 and 6 stand for different things in
    // the initial mode and in a transient boundary mode, so a kind number must be read together
    // with the mode.
    if (mode == fieldModeInitial) {
        names[4] = "Initial Water Table";
        names[5] = "Imported Pore Pressure";
        return 6;
    }
    if (analysisSettings.transient) {
        names[4] = "Open Flux";
        names[5] = "Open Source";
        return 6;
    }
    return 4;
}

void nameFieldConditionSet(FieldConditionSet* set, int32_t n) {
    // Up to 27 names are tried: the bare number first, then the letters A to Z. If H3 is taken the
    // next candidate is H3A, since letter 1 gives 'A' + 1 - 1.
    for (int32_t letter = 0; letter <= 26; ++letter) {
        char candidate[fieldConditionNameLength];
        if (letter == 0) snprintf(candidate, sizeof candidate, "H%d", (int)n);
        else snprintf(candidate, sizeof candidate, "H%d%c", (int)n, 'A' + letter - 1);
        size_t length = strlen(candidate);
        bool taken = false;
        for (int32_t i = 0; i < firstTable().count && !taken; ++i) {
            const FieldConditionSet* other = firstTable().sets[i];
            // The set itself is left out of the comparison, because it already stands in the table
            // when it is named. Only the length of the candidate is compared, so H1 also counts as
            // taken when there is an H12.
            taken = other != set && strncmp(other->name, candidate, length) == 0;
        }
        if (!taken) {
            snprintf(set->name, sizeof set->name, "%s", candidate);
            return;
        }
    }
    snprintf(set->name, sizeof set->name, "NoName");
}

bool isPorePressureWindowMode() { return porePressures(); }

void drawImportedPorePressuresOfWindow() {
    if (!importedPorePressures || importedPorePressureCount <= 0) return;
    drawImportedPorePressureElements(importedPorePressures, importedPorePressureCount);
}

bool isDrainageWindowModel() {
    // The analysis family of these models is structural, so `seepageFamily()` is false for them.
    // Code that splits into seepage and heat must test this first, or it would treat them as heat
    // models.
    return isPreAndPostProcessingVariant() && analysisSettings.analysisFamily == analysisStructural &&
           (outsideSolverKind == outsidePlaneConsolidation || outsideSolverKind == outsideSolidConsolidation);
}

bool isFieldSetUsed(const FieldConditionSet* set) {
    if (!set) return false;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->fieldSetA == set) return true;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            if (segment->fieldSetA == set) return true;
    bool found = false;
    forEachAttributeElement([&](Element* element) { found = found || element->fieldSetA == set; });
    if (found) return true;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        if (modelTables.surfaceMeshTable[s]->fieldSetA == set) return true;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        if (modelTables.volumeMeshTable[v]->fieldSetA == set) return true;
    return false;
}

uint16_t fieldKindPictureOfCurrentSet() {
    const FieldConditionSet* set = currentFieldSet;
    // Zero means no picture, and `showKindPicture` hides the item for it. The branches below
    // follow the editions, because the same kind number has a different meaning in each.
    if (!set) return 0;
    int16_t kind = set->kind;
    if (isDistributorVariant() && seepageFamily()) {
        if (fieldWindowMode == fieldModeInitial) return 0;
        switch (kind) {
        case distributorFlux: return pictureHeatFlux;
        case distributorPointSource: return pictureSeepageFlux;
        default: return pictureHead;
        }
    }
    if (porePressures())
        return (uint16_t)((kind == porePressureLinearKind ? pictureLinearPorePressure : pictureUniformPorePressure) +
                          (set->subKind == porePressureIncremental ? 1 : 0));
    if (drainage()) return pictureHead;
    if (isPreAndPostProcessingVariant() &&
        (outsideSolverKind == outsidePlaneSeepage || outsideSolverKind == outsideVolumeSeepage)) {
        switch (kind) {
        case 1: case 4: return set->headInPressure ? pictureHeadInPressure : pictureHead;
        case 3: return pictureSeepageFlux;
        case 5: return pictureSource;
        default: return 0;   // the seepage face
        }
    }
    bool initial = fieldWindowMode == fieldModeInitial;
    if (!seepageFamily()) {
        static const uint16_t heat[6] = {pictureTemperature, pictureConvection, pictureHeatFlux,
                                         pictureSource, pictureSource, pictureSource};
        return kind >= 1 && kind <= 6 ? heat[kind - 1] : 0;
    }
    switch (kind) {
    case 1: case 2: return pictureHead;
    case 3: return pictureSeepageFlux;
    case 4: return pictureSource;
    // Kinds 5 and 6 are the two whose meaning depends on the mode: open flux and open source on a
    // boundary, water table and imported pressures as an initial state.
    case 5: return initial ? pictureNone : pictureHeatFlux;
    case 6: return initial ? 0 : pictureSource;
    default: return 0;
    }
}

namespace {

// The pictures on show (their items draw from them, so they live until replaced) and
// the step field's arrows.
struct FieldWindowPictures {
    BitmapRef kind = nullptr, scale = nullptr;
    // The number `kind` was drawn for, compared before drawing so that an unchanged kind does not
    // build its bitmap again.
    uint16_t kindNumber = 0;
    WindowRef stepSpin = nullptr;
};
FieldWindowPictures fieldPictures;

// Takes over `fresh`, which is deleted when the next picture replaces it or by `forgetPictures`.
// The item gets the new bitmap before the old one is deleted, so that it never refers to a deleted
// bitmap.
void replacePicture(int16_t item, BitmapRef& shown, BitmapRef fresh) {
    setDialogItemBitmap(fieldWindow, item, fresh);
    if (shown) deleteGdiObject(shown);
    shown = fresh;
}

void showKindPicture() {
    uint16_t number = fieldKindPictureOfCurrentSet();
    showItem(fieldKindPicture, number != 0);
    // For a kind without a picture the old bitmap is kept behind the hidden item. Going back to
    // its kind then only shows the item again.
    if (number == 0 || (number == fieldPictures.kindNumber && fieldPictures.kind)) return;
    if (BitmapRef fresh = drawFieldKindPicture(number)) {
        replacePicture(fieldKindPicture, fieldPictures.kind, fresh);
        fieldPictures.kindNumber = number;
    }
}

void forgetPictures() {
    for (BitmapRef* shown : {&fieldPictures.kind, &fieldPictures.scale})
        if (*shown) deleteGdiObject(*shown), *shown = nullptr;
    // Reset with the bitmaps, so that a newly opened window draws its picture even when the kind
    // is the same as before.
    fieldPictures.kindNumber = 0;
}

}  // namespace

void openFieldConditionWindow() {
    // The pore pressure mode runs under the boundary command, so there are two codes for three
    // modes.
    int16_t code = fieldWindowMode == fieldModeInitial ? commandFieldInitialWindow : commandFieldBoundaryWindow;
    if (fieldWindow && toolState[wordCurrentCommand] == code) {
        raiseWindow(fieldWindow);
        finishWindowRaise(fieldWindow);
        return;
    }
    // The running command is left before `modeAtOpening` changes, because
    // `closeFieldConditionWindow` works out its own command from the old value.
    leaveCurrentCommand(code);
    setRunningCommand(code);
    modeAtOpening = fieldWindowMode;
    if (modeAtOpening == fieldModeInitial) {
        // From here on `firstTable()` gives the sets of this mode. The swap must come before the
        // checks below, which would otherwise create or choose a set in the wrong table.
        swapFieldConditionTables();
        initialSetsSwappedIn = true;
    } else if (modeAtOpening == fieldModePorePressure) {
        swapPorePressureSets();
        porePressureSetsSwappedIn = true;
        currentFieldSet = nullptr;
    }
    selectionState.undoAvailable = 0;
    modifyChosenSet = nullptr;
    // The rest of the window relies on a current set that is in the table. An empty table gets its
    // first set, and a current set from elsewhere is replaced by the last one.
    if (firstTable().count == 0) currentFieldSet = createFieldConditionSet();
    if (indexOfFieldSet(currentFieldSet) < 0) currentFieldSet = firstTable().sets[firstTable().count - 1];
    static const char* const items[] = {"Bucket Mode"};
    appendAttributeMenuItems(items, 1);
    setShowCurrentSetOnly(false);
    const char* title = seepageFamily() ? (modeAtOpening == fieldModeInitial ? "Seepage Initial" : "Seepage Boundary")
                                        : (modeAtOpening == fieldModeInitial ? "Heat Initial" : "Heat Boundary");
    if (modeAtOpening == fieldModePorePressure) title = "Pore Pressure";
    if (drainage()) {
        title = "Hydraulic Boundary";
        // The 3-D solver's drained faces lie between its solids.
        intraSurfacesOnly = outsideSolverKind == outsideSolidConsolidation ? 1 : 0;
    }
    // Only boundary sets can vary in time, so the initial and pore pressure modes never get the
    // series controls, even in a transient run.
    seriesShown = modeAtOpening == fieldModeBoundary && isTransientFieldAnalysis();
    seriesRow = 0;
    WindowRef dialog = createAttributeWindow(seriesShown                                 ? 517
                                             : modeAtOpening == fieldModePorePressure ? 1212
                                                                                      : 516,
                                             title);
    if (!dialog) {
        // Opening has already entered the command and may have swapped tables. Closing undoes
        // both, and with no window it goes to `finishCommandExit`.
        closeFieldConditionWindow(commandNone);
        return;
    }
    fieldWindow = activeAttributeWindow = dialog;
    setNumberCombo = getDialogItem(dialog, attributeSetNumber);
    forgetPictures();
    fieldPictures.stepSpin = seriesShown ? attachAttributeSpin(dialog, fieldSeriesStep) : nullptr;
    if (modeAtOpening == fieldModePorePressure) {
        WindowRef bar = getDialogItem(dialog, fieldScaleTrackbar);
        setTrackbarRange(bar, 0, 12000);
        setTrackbarPosition(bar, porePressureScaleTrackbarPosition());
        replacePicture(fieldScalePicture, fieldPictures.scale, drawFieldKindPicture(pictureSymbolScale));
    }
    // The kind list must be filled before the refresh, which selects the current kind in it by
    // position.
    fillKindList();
    fillSetNumberCombo(firstTable().count, indexOfFieldSet(currentFieldSet));
    refreshFieldWindow();
    selectFieldAssignTool();
    enableAttributeMenuForOpenWindow();
    checkAttributeMenuItem(modeAtOpening == fieldModeBoundary && !drainage() ? 2 : 3, true);
    redrawSelectionHighlight();
}

void closeFieldConditionWindow(int16_t newCode) {
    // The pick tools run beside the window, and its own command only raises it.
    int16_t own = modeAtOpening == fieldModeInitial ? commandFieldInitialWindow : commandFieldBoundaryWindow;
    // These commands leave the window open: its own, the pick tools and the stage window. The
    // range test relies on the pick tool numbers being consecutive from `toolSelectNode` to
    // `toolSelectVolumeElement`.
    if (fieldWindow && (newCode == own || (newCode >= toolSelectNode && newCode <= toolSelectVolumeElement) ||
                        newCode == commandStageWindow))
        return;
    if (fieldWindow) closeAttributeWindow(fieldWindow, own);
    else finishCommandExit();
    fieldPictures.stepSpin = nullptr;
    forgetPictures();
    seriesShown = false;
    if (drainage()) intraSurfacesOnly = 0;
    // The deleted set waits no longer, and the links saved belong to this mode's table.
    forgetFieldUndo();
    // Not more than one swap can be outstanding, since opening makes at most one. In the boundary
    // mode nothing was swapped, and the current set is kept for the next opening.
    if (initialSetsSwappedIn || porePressureSetsSwappedIn) {
        if (initialSetsSwappedIn) swapFieldConditionTables();
        else swapPorePressureSets();
        initialSetsSwappedIn = porePressureSetsSwappedIn = false;
        // The current set of the other table means nothing here.
        currentFieldSet = nullptr;
    }
    modifyChosenSet = nullptr;
}

WindowRef fieldStepArrows() { return fieldWindow ? fieldPictures.stepSpin : nullptr; }

void refreshFieldWindow() {
    FieldConditionSet* set = currentFieldSet;
    // Does nothing without a window or with a set that is not in the table, so callers need not
    // check either before they ask for a refresh.
    if (!fieldWindow || indexOfFieldSet(set) < 0) return;
    FillingControls filling;
    setDialogItemText(fieldWindow, attributeName, set->name);
    selectSetNumberComboItem(indexOfFieldSet(set));
    setControlSelection(getDialogItem(fieldWindow, fieldKindCombo), set->kind - 1);
    layoutValueFields();
    showKindPicture();
}

void handleFieldConditionCommand(int16_t control, uint16_t notification) {
    // The cases below use the window and the current set without testing them again.
    if (!fieldWindow || !currentFieldSet) return;
    switch (control) {
    case attributeNew:
        currentFieldSet = createFieldConditionSet();
        selectFieldSetByIndex(firstTable().count - 1);
        selectFieldAssignTool();
        break;
    case attributeDelete:
        // Stored results would no longer fit the changed model, so the user is asked before
        // anything is touched. A refusal leaves links, sets and undo state as they were.
        if (confirmDiscardResults(0, "Deleting a field boundary condition", 0)) deleteCurrentFieldSet();
        break;
    case attributeAssign:
        if (confirmDiscardResults(0, "Assigning a field boundary condition", 0)) assignFieldSetToSelection();
        break;
    case attributeSetNumber: {
        int32_t index = getSetNumberComboSelection(notification);
        if (index >= 0) selectFieldSetByIndex(index);
        break;
    }
    case attributeName:
        if (notification == notifyEditChange) readSetNameField(fieldWindow, currentFieldSet->name, fieldConditionNameLength);
        break;
    case attributePrevious: stepFieldSet(true); break;
    case attributeNext: stepFieldSet(false); break;
    case fieldKindCombo: changeKind(notification); break;
    case fieldFirstValue: case fieldSecondValue: case fieldThirdValue: case fieldFourthValue:
        if (notification == notifyEditChange)
            editValue(control == fieldFirstValue ? 0 : control == fieldSecondValue ? 1 : control == fieldThirdValue ? 2 : 3);
        break;
    case fieldScaleTrackbar:
        applyPorePressureScaleTrackbar(getTrackbarPosition(getDialogItem(fieldWindow, fieldScaleTrackbar)));
        break;
    case fieldIncrementalRadio: case fieldAbsoluteRadio:
        if (!porePressures()) break;
        currentFieldSet->subKind = control == fieldIncrementalRadio ? 1 : 0;
        checkRadioButton(fieldWindow, fieldIncrementalRadio, fieldAbsoluteRadio, control);
        noteAttributeChange();
        showKindPicture();
        break;
    case fieldInitialStateButton:
        if (!confirmDiscardResults(0, "Editing a seepage condition", 0)) break;
        hideWindow(fieldWindow);
        if (openSoilFunctionEditor(soilInitialSeepageCondition, nullptr)) noteAttributeChange();
        // The window is hidden while the editor runs. It is tested again afterwards because it may
        // have been closed in the meantime.
        if (fieldWindow) showWindow(fieldWindow, showNormal);
        break;
    case fieldSelectFileButton:
        // The stored results stay: they were not solved from any initial state it held.
        if (importPorePressuresFromModel()) {
            modelFileState.modelModifiedFlag = 1;
            refreshFieldWindow();
            requestRedraw(viewRedrawModel);
        }
        break;
    case fieldImportedTextButton: savePorePressureListing(); break;
    case fieldSeriesEdit:
        if (confirmDiscardResults(0, "Editing a field boundary condition", 0)) editFieldSeries();
        break;
    case fieldSeriesBack: stepSeriesStep(true); break;
    case fieldSeriesForward: stepSeriesStep(false); break;
    case fieldSeriesStep:
        if (notification == notifyEditChange) setSeriesStepFromField();
        break;
    case fieldSeriesTime:
        if (notification == notifyEditChange) editSeriesTime();
        break;
    case fieldOptionBox:
        if (confirmFieldSetEdit()) {
            currentFieldSet->headInPressure = currentFieldSet->headInPressure ? 0 : 1;
            noteAttributeChange();
            requestRedraw(viewRedrawModel);
        }
        // Set after either answer: a refusal puts the box back to the stored state, and after
        // "New" it shows the state of the new set.
        setCheckBox(fieldWindow, fieldOptionBox, currentFieldSet->headInPressure != 0);
        showKindPicture();
        break;
    case fieldIntraSurfacesBox:
        // A setting of the selection tools, not a property of the set, so there is no question
        // about assigned sets and no change to note.
        intraSurfacesOnly = intraSurfacesOnly ? 0 : 1;
        setCheckBox(fieldWindow, fieldIntraSurfacesBox, intraSurfacesOnly != 0);
        break;
    default: break;
    }
}

void assignFieldSetToSelection() {
    FieldConditionSet* set = currentFieldSet;
    if (!set) return;
    int16_t highlight = pickState.highlightKind;
    // Refused before the links are saved, so a refused attempt does not cost the user the previous
    // undo.
    if (refusesInitialWaterTable(highlight)) return;
    // Must come before the first link changes, since this snapshot is what Undo restores. Saving
    // afterwards would make Undo restore the assignment itself.
    saveFieldSetLinks();
    bool linked = false;
    // The object's own link is always set, the stage list only in staged models. `linked` records
    // whether any object was reached and decides below whether there is something to undo.
    auto link = [set, &linked](FieldConditionSet*& own, FieldConditionSet**& stages) {
        own = set;
        linkInStages(stages, set);
        linked = true;
    };
    switch (highlight) {
    case highlightNodes:
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* node = modelTables.nodeTable[i];
            if (!node->selected) continue;
            link(node->fieldSetA, node->stageFieldSetsA);
            node->selected = 0;
        }
        break;
    case highlightCurves:
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            Curve* curve = modelTables.curveTable[c];
            if (!curve->selected) continue;
            // The selection mark is read and reset on the first segment, but each segment needs
            // the link, because each is a holder of its own.
            for (Curve* segment = curve; segment; segment = segment->next) link(segment->fieldSetA, segment->stageFieldSetsA);
            curve->selected = 0;
        }
        break;
    case highlightSurfaceMeshes:
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
            SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
            if (!mesh->selected) continue;
            link(mesh->fieldSetA, mesh->stageFieldSetsA);
            mesh->selected = 0;
        }
        break;
    case highlightVolumeMeshes:
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            VolumeMesh* mesh = modelTables.volumeMeshTable[v];
            if (!mesh->selected) continue;
            link(mesh->fieldSetA, mesh->stageFieldSetsA);
            mesh->selected = 0;
        }
        break;
    case highlightLineElements: case highlightPlanarElements: case highlightSolidElements: {
        // Pore pressures go to nodes, curves and meshes; elements are not swapped in.
        if (porePressures()) break;
        bool anySelected = false;
        forEachAttributeElement([&](Element* element) {
            if (!element->selected) return;
            anySelected = true;
            // An element without a property set cannot take a condition and stays selected. The
            // notice appears only if not one of the selected elements could be linked.
            if (!element->propertySet) return;
            link(element->fieldSetA, element->stageFieldSetsA);
            element->selected = 0;
        });
        if (anySelected && !linked) showNotice("Heat boundary can be applied only to elements with property assignment.");
        break;
    }
    default: break;
    }
    // Nothing was linked, so the snapshot equals the model and is dropped, and no change is noted.
    if (!linked) {
        forgetFieldUndo();
        return;
    }
    noteAttributeChange();
    toolState[wordLastAction] = actionAttributeAssigned;
    selectionState.undoAvailable = 1;
    // After an assignment more objects depend on the set, so the next edit of its values asks
    // again.
    if (modifyChosenSet == set) modifyChosenSet = nullptr;
    requestRedraw(viewRedrawModel);
}

void removeFieldSetFromSelection() {
    // Asks about the results itself, while `assignFieldSetToSelection` leaves that question to its
    // callers. It also differs in reach: every kind of object that is selected is cleared, not
    // just the highlighted kind.
    if (!confirmDiscardResults(0, "Deleting a field boundary condition", 0)) return;
    saveFieldSetLinks();
    auto clear = [](FieldConditionSet*& own, FieldConditionSet**& stages) {
        own = nullptr;
        clearInStages(stages, nullptr);
    };
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->selected) clear(modelTables.nodeTable[i]->fieldSetA, modelTables.nodeTable[i]->stageFieldSetsA);
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (!curve->selected) continue;
        for (Curve* segment = curve; segment; segment = segment->next) clear(segment->fieldSetA, segment->stageFieldSetsA);
    }
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
        if (SurfaceMesh* mesh = modelTables.surfaceMeshTable[m]; mesh->selected) clear(mesh->fieldSetA, mesh->stageFieldSetsA);
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        if (VolumeMesh* mesh = modelTables.volumeMeshTable[v]; mesh->selected) clear(mesh->fieldSetA, mesh->stageFieldSetsA);
    // In the pore pressure mode elements are not swapped in, so their links would still be those
    // of the boundary sets and must not be touched.
    if (!porePressures())
        forEachAttributeElement([&clear](Element* element) {
            if (element->selected) clear(element->fieldSetA, element->stageFieldSetsA);
        });
    clearSelectionOfHighlightKind();
    noteAttributeChange();
    toolState[wordLastAction] = actionAttributeCleared;
    selectionState.undoAvailable = 1;
    requestRedraw(viewRedrawModel);
}

void deleteCurrentFieldSet() {
    FieldConditionSet* set = currentFieldSet;
    int32_t index = indexOfFieldSet(set);
    if (index < 0) return;
    saveFieldSetLinks();
    forEachFieldHolder([set](FieldConditionSet*& own, FieldConditionSet**& stages) {
        // Only holders of this very set are unlinked. `clearInStages` gets the set as its filter,
        // so other sets in the same stage list survive.
        if (own == set) own = nullptr;
        clearInStages(stages, set);
    });
    FieldConditionTable& t = firstTable();
    // A lone set stays, only unlinked; another waits outside the table for Undo.
    if (t.count > 1) {
        // Closes the gap so that the table stays without holes. Deleting index 1 of 4 moves 2 to 1
        // and 3 to 2, empties slot 3 and leaves a count of 3.
        for (int32_t i = index; i + 1 < t.count; ++i) t.sets[i] = t.sets[i + 1];
        --t.count;
        t.sets[t.count] = nullptr;
        fieldUndo.deletedSet = set;
        fieldUndo.deletedIndex = index;
        if (modifyChosenSet == set) modifyChosenSet = nullptr;
        // After the last set is deleted the new last one becomes current: index 3 of 4 gives 2.
        // Otherwise the set that moved into the gap is taken.
        if (index >= t.count) index = t.count - 1;
    }
    currentFieldSet = t.sets[index];
    fillSetNumberCombo(t.count, index);
    refreshFieldWindow();
    noteAttributeChange();
    toolState[wordLastAction] = actionAttributeSetDeleted;
    selectionState.undoAvailable = 1;
    requestRedraw(viewRedrawModel);
}

bool purgeUnusedFieldSets() {
    FieldConditionTable& t = firstTable();
    if (!fieldWindow || t.count <= 1) return false;
    std::unordered_set<const FieldConditionSet*> used;
    const int16_t stages = stageTables.stageCount;
    // A set counts as used when it is an object's own link or stands in any stage, not only the
    // current one. Missing the stage lists would free sets that earlier or later stages still
    // point to.
    forEachFieldHolder([&used, stages](FieldConditionSet*& own, FieldConditionSet**& array) {
        if (own) used.insert(own);
        for (int16_t s = 0; array && s < stages; ++s)
            if (array[s]) used.insert(array[s]);
    });
    const FieldConditionSet* current = currentFieldSet;
    const int32_t oldIndex = indexOfFieldSet(currentFieldSet);
    // The last set stays while it is current: it is the one just made.
    if (oldIndex == t.count - 1) used.insert(current);
    // A purge is not undone: the set a Delete kept aside goes with it.
    forgetFieldUndo();
    int32_t kept = 0;
    for (int32_t i = 0; i < t.count; ++i) {
        FieldConditionSet* set = t.sets[i];
        // Compacts in place, which works because `kept` never runs ahead of `i`. With A, B, C, D
        // and B unused, C moves to 1 and D to 2, and a current C makes the result true because its
        // index changed from 2 to 1.
        if (used.count(set)) {
            t.sets[kept++] = set;
            continue;
        }
        if (modifyChosenSet == set) modifyChosenSet = nullptr;
        freeFieldConditionSet(set);
    }
    for (int32_t i = kept; i < t.count; ++i) t.sets[i] = nullptr;
    t.count = kept;
    if (!used.count(current)) {
        int32_t index = oldIndex < 0 ? 0 : oldIndex >= kept ? kept - 1 : oldIndex;
        currentFieldSet = t.sets[index];
    }
    const int32_t newIndex = indexOfFieldSet(currentFieldSet);
    fillSetNumberCombo(t.count, newIndex);
    refreshFieldWindow();
    selectFieldAssignTool();
    requestRedraw(viewRedrawModel);
    return newIndex != oldIndex;
}

void undoFieldSetAssignment() {
    // Serves Assign and Clear alike, since both save the same snapshot. If the model has changed
    // its holders or stages since, nothing is restored and no change is noted.
    if (!restoreFieldSetLinks()) return;
    forgetFieldUndo();
    noteAttributeChange();
    requestRedraw(viewRedrawModel);
}

void undoFieldSetDeletion() {
    FieldConditionTable& t = firstTable();
    FieldConditionSet* set = fieldUndo.deletedSet;
    if (set && t.count < t.capacity) {
        // The old index is used if the table is still long enough, otherwise the end. The loop
        // below runs from the top down, so that no set is overwritten before it has moved.
        int32_t at = fieldUndo.deletedIndex < t.count ? fieldUndo.deletedIndex : t.count;
        for (int32_t i = t.count; i > at; --i) t.sets[i] = t.sets[i - 1];
        t.sets[at] = set;
        ++t.count;
        // The table owns the set again. Without this, `forgetFieldUndo` below would free it.
        fieldUndo.deletedSet = nullptr;
        currentFieldSet = set;
        fillSetNumberCombo(t.count, at);
        refreshFieldWindow();
    }
    // Runs also when no set was kept aside: deleting a lone set only unlinks it, and then the
    // links are all there is to bring back.
    restoreFieldSetLinks();
    forgetFieldUndo();
    noteAttributeChange();
    requestRedraw(viewRedrawModel);
}

void updateUnsaturatedFieldConditionPanel(int16_t kind) {
    FieldConditionSet* set = currentFieldSet;
    const bool initial = fieldWindowMode == fieldModeInitial;
    // In the initial mode the panel has no value to type; only the button of "Initial Suction" can
    // appear. That is also why the function returns below before it fills any field.
    showItem(fieldFirstValue, !initial);
    showItem(fieldInitialStateButton, initial && kind == distributorInitialSuction);
    for (int16_t item : {fieldSecondValue, fieldOptionBox, fieldIntraSurfacesBox, fieldSelectFileButton,
                         fieldImportedTextButton})
        hideDialogItem(fieldWindow, item);
    if (initial || !set) return;
    setDialogItemTip(fieldWindow, fieldFirstValue, "");
    // The kinds that change with time step through their series; the others hold one value.
    if (seriesShown) {
        const bool timed = kind == distributorFlux || kind == distributorPointSource ||
                           kind == distributorFluctuatingWaterLevel;
        for (int16_t item : {fieldSeriesEdit, fieldSeriesStep, fieldSeriesTime}) {
            if (timed) enableDialogItem(fieldWindow, item);
            else disableDialogItem(fieldWindow, item);
        }
        // Loads the values of the series row into the set before the fields below are filled from
        // it. The kinds that hold one value skip this and show the set's own.
        if (timed) showSeriesRow();
    }
    FillingControls filling;
    setDialogItemReal(fieldWindow, fieldFirstValue, set->values[0]);
    setDialogItemReal(fieldWindow, fieldSecondValue, set->values[1]);
}

namespace {

// An object's set of the first place as the current stage sees it.
FieldConditionSet* fieldSetSeen(FieldConditionSet* own, FieldConditionSet* const* perStage) {
    // Where there is a stage list its entry decides, even when it is empty, so an object cleared
    // in this stage counts as carrying nothing although its own link may still be set.
    if (perStageLinks() && perStage) return perStage[firstEditedStage()];
    return own;
}

}  // namespace

int16_t pickFieldSetUnderCursor() {
    // Acts only while this window is the active attribute window, so a double click meant for
    // another one is left alone.
    if (!fieldWindow || activeAttributeWindow != fieldWindow || !currentFieldSet) return 0;
    int32_t selected = 0;
    bool found = false;
    FieldConditionSet* carried = nullptr;
    switch (selectionObjectKind()) {
    case PickedObjects::nodes: {
        Node* node = firstSelectedOf(modelTables.nodeTable, modelTables.nodeCount, &selected);
        found = node != nullptr;
        if (node) carried = fieldSetSeen(node->fieldSetA, node->stageFieldSetsA);
        break;
    }
    case PickedObjects::curves: {
        Curve* curve = firstSelectedOf(modelTables.curveTable, modelTables.curveCount, &selected);
        // An undivided curve carries no condition.
        found = curve && curve->nodeCount > 0;
        if (found) carried = fieldSetSeen(curve->fieldSetA, curve->stageFieldSetsA);
        break;
    }
    case PickedObjects::surfaceMeshes: {
        SurfaceMesh* surface = firstSelectedOf(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, &selected);
        found = surface != nullptr;
        if (surface) carried = fieldSetSeen(surface->fieldSetA, surface->stageFieldSetsA);
        break;
    }
    case PickedObjects::volumeMeshes: {
        VolumeMesh* volume = firstSelectedOf(modelTables.volumeMeshTable, modelTables.volumeMeshCount, &selected);
        found = volume != nullptr;
        if (volume) carried = fieldSetSeen(volume->fieldSetA, volume->stageFieldSetsA);
        break;
    }
    case PickedObjects::lineElements: case PickedObjects::planarElements: case PickedObjects::solidElements: {
        Element* element = firstSelectedAttributeElement(&selected);
        found = element != nullptr;
        if (element) carried = fieldSetSeen(element->fieldSetA, element->stageFieldSetsA);
        break;
    }
    default: return 0;
    }
    // Exactly one object must be picked. With none or several it would be unclear whose set to
    // take, so 0 is returned and the pick is left as it is.
    if (!found || selected != 1) return 0;
    beepWarning();
    // The object carries a set of the table in use, so the click makes that set current. A set
    // that is not in the first table cannot be chosen here, and the click falls through to the
    // assignment.
    if (carried && indexOfFieldSet(carried) >= 0) {
        checkAttributeMenuForActiveWindow(true);
        clearPickedObjectsOfHighlightKind();
        if (carried != currentFieldSet) selectFieldSetByIndex(indexOfFieldSet(carried));
        else redrawPickHighlight();
        return 1;
    }
    if (confirmDiscardResults(0, "Assigning a field boundary condition", 1)) assignFieldSetToSelection();
    clearPickedObjectsOfHighlightKind();
    checkAttributeMenuForActiveWindow(false);
    redrawPickHighlight();
    // Also returned when the user declined to discard the results: the click was handled and its
    // pick cleared either way.
    return -1;
}
