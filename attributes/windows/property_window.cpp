// The property tool window: opening and closing, its templates and pages (structural,
// seepage, fluid and geotechnical editions, the Wet and Dry pages), assignment to the
// selection, Check, Clear, deletion and condensing with Undo, files and the library.
// LEAST: the row help editor, the soil function editors, sections, tapering, and
// interfaces, cut-offs and line interfaces along the curves of models in
// space are not built (the other special elements and springs are made by their own
// generators; the relation editor opens from box 18 and button 108): their buttons and
// assignments say so plainly.
#include "attributes/windows/property_window.h"

#include "analysis/options/results_discard.h"
#include "attributes/windows/plastic_hinge_dialog.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_menus.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/parameter_item_lists.h"
#include "attributes/records/property_initial_values.h"
#include "attributes/records/property_items.h"
#include "attributes/records/property_layers.h"
#include "attributes/records/property_kinds.h"
#include "attributes/windows/property_help_dialogs.h"
#include "attributes/windows/property_library.h"
#include "attributes/records/property_lists.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_text_file.h"
#include "attributes/records/property_value_checks.h"
#include "attributes/records/property_values.h"
#include "attributes/windows/property_variation_dialog.h"
#include "attributes/windows/property_window_rows.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/element_types.h"
#include "attributes/records/embedded_bars.h"
#include "attributes/records/interface_volumes.h"
#include "attributes/windows/property_relation_editor.h"
#include "attributes/windows/section_dialog.h"
#include "attributes/records/anchor_generation.h"
#include "attributes/records/curve_interfaces.h"
#include "attributes/records/joint_generation.h"
#include "attributes/records/volume_interfaces.h"
#include "attributes/records/slip_bar_companions.h"
#include "attributes/records/slip_bar_generation.h"
#include "attributes/records/soil_defaults.h"
#include "attributes/windows/material_local_axes.h"
#include "attributes/windows/soil_function_editor.h"
#include "attributes/records/spring_generation.h"
#include "exchange/geotechnical_property_lists.h"
#include "geometry/tapered_members.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/colour_tables.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/selection.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/stage_object_lists.h"
#include "model/element_type_codes.h"
#include "model/project_queries.h"
#include "model/stage_table.h"
#include "platform/colour_dialog.h"
#include "platform/dialog_item_tips.h"
#include "platform/dialog_items.h"
#include "platform/dialog_validators.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/dialog_templates.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "platform/window_wrappers.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/command_dispatch.h"
#include "shell/tool_button_states.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

uint8_t propertyColourSwitch = 0;
uint8_t propertySetListShown = 0;
uint8_t dryValuesShown = 0;

namespace {

// ---------------------------------------------------------------------------
// Templates

enum PropertyControl : int16_t {
    colourBox = 8, swatch = 9, paletteButton = 10, familyList = 11, materialList = 12, isotropicRadio = 13,
    orthotropicRadio = 14, editButtonA = 15, editButtonB = 16, optionA = 17, optionB = 18, readButton = 19,
    saveButton = 20, readLibraryButton = 21, makeLibraryButton = 22, currentOnlyBox = 24,
    setListToggle = 23, intraSurfacesBox = 25, checkButton = 26, selectObjectButton = 27, clearButton = 28, condenseButton = 29,
    exportAllButton = 30,
    setList = 91, bucketBox = 106, valueSetButton = 108, firstDirectionRadio = 101, lastDirectionRadio = 105,
    firstRowEdit = 31, firstRowLabel = 71, firstFunctionButton = 111, firstHelpButton = 211, yieldGroup = 201,
    firstYieldRadio = 202, lastYieldRadio = 206, familyHelpButton = 107, rigidityHelpButton = 110,
    hingeCriterionButton = 109,
    taperingGroup = 131, firstTaperingText = 132, firstTaperingEdit = 136, lastTaperingEdit = 139
};
constexpr int16_t rowCount = 20;
// The set list and the file buttons under it, shown and hidden together.
constexpr int16_t setListItems[] = {setList, readButton, saveButton, readLibraryButton, makeLibraryButton,
                                    exportAllButton};
// The width the set list adds to the window: the list and a margin.
constexpr int32_t setListColumnUnits = 100;
constexpr int16_t solidTemplate = 524, planeTemplate = 525, seepageTemplate = 526, outsideSeepageTemplate = 690,
                  distributorSeepageTemplate = 534, flowTemplate = 560, geotechnicalTemplate = 1200;
// The geotechnical page has the yield criterion group above its rows.
constexpr int16_t rowTop = 142, geotechnicalRowTop = 192;

// A row: label and edit, with its "f" and "?" buttons where the template has them.
#define ROW_FIELDS(r, top)                                                                              \
    {(int16_t)(firstRowLabel + (r)), itemStaticText, "", 4, (int16_t)((top) + 2 + 14 * (r)), 104, 10, 0},  \
    {(int16_t)(firstRowEdit + (r)), itemEdit, "", 110, (int16_t)((top) + 14 * (r)), 60, 12, 0}
#define ROW_F(r, top) \
    {(int16_t)(firstFunctionButton + (r)), itemPushButton, "f", 172, (int16_t)((top) + 14 * (r)), 10, 12, itemStyleHidden}
#define ROW_HELP(r, top) \
    {(int16_t)(firstHelpButton + (r)), itemPushButton, "?", 184, (int16_t)((top) + 14 * (r)), 10, 12, itemStyleHidden}
#define ROW(r) ROW_FIELDS(r, rowTop), ROW_F(r, rowTop), ROW_HELP(r, rowTop)
#define ROW_WITH_F(r) ROW_FIELDS(r, rowTop), ROW_F(r, rowTop)
#define ROW_BARE(r) ROW_FIELDS(r, rowTop)
#define ROW_GEOTECHNICAL(r) ROW_FIELDS(r, geotechnicalRowTop)
#define TWENTY(M) M(0), M(1), M(2), M(3), M(4), M(5), M(6), M(7), M(8), M(9), M(10), M(11), M(12), M(13), M(14), \
                  M(15), M(16), M(17), M(18), M(19)
#define HEAD                                                                                       \
    ATTRIBUTE_WINDOW_HEAD(128),                                        \
    {setListToggle, itemPushButton, ">>", 170, 4, 24, 14, 0},                                      \
    {colourBox, itemCheckBox, "Property color", 4, 38, 70, 10, 0},                                 \
    {swatch, itemCanvas, "", 78, 38, 14, 10, 0},                                                   \
    {paletteButton, itemPushButton, "Palette", 96, 36, 40, 13, itemStyleHidden},                   \
    {familyList, itemComboBox, "", 4, 54, 92, 160, 0},                                             \
    {materialList, itemComboBox, "", 100, 54, 94, 160, 0}
#define CHOICE(editA, editB)                                                                       \
    {isotropicRadio, itemRadioButton, "Isotropic", 4, 72, 60, 10, itemStyleGroup},                 \
    {orthotropicRadio, itemRadioButton, "Orthotropic", 66, 72, 60, 10, 0},                         \
    {editButtonA, itemPushButton, editA, 130, 70, 30, 13, itemStyleHidden},                        \
    {editButtonB, itemPushButton, editB, 164, 70, 30, 13, itemStyleHidden}
// The structural pages, whose members name the choice "Section unspecified" and "Section specified".
#define WIDE_CHOICE(editA, editB)                                                                  \
    {isotropicRadio, itemRadioButton, "Isotropic", 4, 72, 77, 10, itemStyleGroup},                \
    {orthotropicRadio, itemRadioButton, "Orthotropic", 82, 72, 69, 10, 0},                         \
    {editButtonA, itemPushButton, editA, 152, 70, 23, 13, itemStyleHidden},                        \
    {editButtonB, itemPushButton, editB, 176, 70, 22, 13, itemStyleHidden}
#define DIRECTIONS                                                                                 \
    {firstDirectionRadio, itemRadioButton, "Normal", 4, 72, 40, 10, itemStyleGroup | itemStyleHidden}, \
    {102, itemRadioButton, "Tangent", 46, 72, 42, 10, itemStyleHidden},                            \
    {103, itemRadioButton, "X", 92, 72, 28, 10, itemStyleHidden},                                  \
    {104, itemRadioButton, "Y", 122, 72, 28, 10, itemStyleHidden},                                 \
    {lastDirectionRadio, itemRadioButton, "Z", 152, 72, 28, 10, itemStyleHidden}
#define FAMILY_HELP {familyHelpButton, itemPushButton, "?", 153, 4, 14, 14, 0}
#define RIGIDITY_HELP {rigidityHelpButton, itemPushButton, "?", 176, 70, 14, 13, itemStyleHidden}
// The tapering factors of tapered frames: placed under the last row when shown.
#define TAPERING                                                                                   \
    {taperingGroup, itemGroupBox, "Tapering section factors", 4, 0, 192, 50, itemStyleHidden},     \
    {firstTaperingText, itemStaticText, "Left end", 10, 22, 50, 10, itemStyleHidden},              \
    {133, itemStaticText, "Right end", 10, 36, 50, 10, itemStyleHidden},                           \
    {134, itemStaticText, "Height", 132, 10, 50, 10, itemStyleHidden},                             \
    {135, itemStaticText, "Width", 64, 10, 50, 10, itemStyleHidden},                               \
    {firstTaperingEdit, itemEdit, "", 64, 20, 60, 12, itemStyleHidden},                            \
    {137, itemEdit, "", 132, 20, 60, 12, itemStyleHidden},                                         \
    {138, itemEdit, "", 64, 34, 60, 12, itemStyleHidden},                                          \
    {lastTaperingEdit, itemEdit, "", 132, 34, 60, 12, itemStyleHidden}
// The plastic-hinge criterion of frames, where the structural pages keep button 15.
#define HINGE_BUTTON {hingeCriterionButton, itemPushButton, "Equat.", 152, 70, 23, 13, itemStyleHidden}
#define VALUE_SET_BUTTON {valueSetButton, itemPushButton, "Wet", 172, 96, 24, 13, itemStyleHidden}
#define TAIL                                                                                       \
    {bucketBox, itemCheckBox, "Bucket mode", 4, 98, 70, 10, 0},                                    \
    {currentOnlyBox, itemCheckBox, "Show current set only", 78, 98, 100, 10, 0},                   \
    {checkButton, itemPushButton, "Check", 4, 112, 30, 14, 0},                                     \
    {clearButton, itemPushButton, "Clear", 36, 112, 30, 14, 0},                                    \
    {selectObjectButton, itemPushButton, "Select Object", 68, 112, 62, 14, 0},                     \
    {condenseButton, itemPushButton, "Condense Set", 132, 112, 64, 14, 0},                         \
    {readButton, itemPushButton, "Read", 200, 128, 43, 13, itemStyleHidden},                       \
    {saveButton, itemPushButton, "Save", 247, 128, 43, 13, itemStyleHidden},                       \
    {readLibraryButton, itemPushButton, "Read Library", 200, 144, 43, 13, itemStyleHidden},        \
    {makeLibraryButton, itemPushButton, "Make Library", 247, 144, 43, 13, itemStyleHidden},        \
    {exportAllButton, itemPushButton, "Export All", 200, 160, 90, 13, itemStyleHidden},            \
    {setList, itemListBox, "", 200, 4, 90, 120, itemStyleHidden}

const DialogItemTemplate solidItems[] = {
    HEAD, WIDE_CHOICE("Edit", "Edit"), DIRECTIONS,
    {optionA, itemCheckBox, "No bending stiffness", 4, 86, 90, 10, 0},
    {optionB, itemCheckBox, "No membrane stiffness", 98, 86, 96, 10, 0},
    {intraSurfacesBox, itemCheckBox, "Select intra surfaces", 4, 128, 120, 10, 0},
    VALUE_SET_BUTTON, FAMILY_HELP, RIGIDITY_HELP, HINGE_BUTTON, TAIL, TWENTY(ROW), TAPERING};
const DialogItemTemplate planeItems[] = {
    HEAD, WIDE_CHOICE("Edit", "Edit"), DIRECTIONS,
    {optionB, itemCheckBox, "Undrained", 4, 86, 90, 10, 0},
    {intraSurfacesBox, itemCheckBox, "Select intra surfaces only", 4, 128, 120, 10, 0},
    VALUE_SET_BUTTON, FAMILY_HELP, RIGIDITY_HELP, HINGE_BUTTON, TAIL, TWENTY(ROW), TAPERING};
const DialogItemTemplate seepageItems[] = {
    HEAD, CHOICE("Edit", "Edit"),
    {optionA, itemCheckBox, "Conductivity func.", 4, 86, 90, 10, 0},
    {optionB, itemCheckBox, "Water content func.", 98, 86, 96, 10, 0},
    {intraSurfacesBox, itemCheckBox, "Select intra surfaces only", 4, 128, 120, 10, 0},
    VALUE_SET_BUTTON, TAIL, TWENTY(ROW_WITH_F)};
const DialogItemTemplate outsideSeepageItems[] = {
    HEAD, CHOICE("Edit", "Edit"),
    {optionA, itemCheckBox, "Relative Conductivity", 4, 86, 90, 10, 0},
    {optionB, itemCheckBox, "Suction head", 98, 86, 96, 10, 0},
    {intraSurfacesBox, itemCheckBox, "Select intra surfaces only", 4, 128, 120, 10, 0},
    TAIL, TWENTY(ROW_BARE)};
const DialogItemTemplate distributorSeepageItems[] = {
    HEAD, CHOICE("Edit Eq.", "Edit Table"),
    {optionA, itemRadioButton, "By Equation", 4, 86, 90, 10, itemStyleGroup},
    {optionB, itemRadioButton, "By Table", 98, 86, 96, 10, 0},
    {intraSurfacesBox, itemCheckBox, "Select intra surfaces only", 4, 128, 120, 10, 0},
    TAIL, TWENTY(ROW_WITH_F)};
const DialogItemTemplate flowItems[] = {
    HEAD, FAMILY_HELP,
    {intraSurfacesBox, itemCheckBox, "Select intra surfaces only", 4, 128, 120, 10, 0},
    TAIL, TWENTY(ROW_WITH_F)};
const DialogItemTemplate geotechnicalItems[] = {
    HEAD, FAMILY_HELP,
    {editButtonB, itemPushButton, "Edit", 164, 70, 30, 13, itemStyleHidden},
    {optionA, itemCheckBox, "Undrained material", 4, 86, 90, 10, 0},
    {optionB, itemCheckBox, "Reduced integration", 98, 86, 96, 10, 0},
    {intraSurfacesBox, itemCheckBox, "Select intra surfaces only", 4, 128, 120, 10, 0},
    TAIL,
    {yieldGroup, itemGroupBox, "Yield Criterion", 4, 140, 190, 48, 0},
    {firstYieldRadio, itemRadioButton, "von Mises", 10, 150, 88, 10, itemStyleGroup},
    {203, itemRadioButton, "Tresca", 100, 150, 88, 10, 0},
    {204, itemRadioButton, "Drucker-Prager (Outscribing)", 10, 162, 120, 10, 0},
    {205, itemRadioButton, "Mohr-Coulomb", 132, 162, 62, 10, 0},
    {lastYieldRadio, itemRadioButton, "Drucker-Prager (Inscribing)", 10, 174, 120, 10, 0},
    TWENTY(ROW_GEOTECHNICAL)};

#define COUNT_OF(items) (int32_t)(sizeof(items) / sizeof(items[0]))
const DialogTemplate propertyTemplates[] = {
    {solidTemplate, "", 200, 426, solidItems, COUNT_OF(solidItems), attributeWindowProc},
    {planeTemplate, "", 200, 426, planeItems, COUNT_OF(planeItems), attributeWindowProc},
    {seepageTemplate, "", 200, 426, seepageItems, COUNT_OF(seepageItems), attributeWindowProc},
    {outsideSeepageTemplate, "", 200, 426, outsideSeepageItems, COUNT_OF(outsideSeepageItems), attributeWindowProc},
    {distributorSeepageTemplate, "", 200, 426, distributorSeepageItems, COUNT_OF(distributorSeepageItems),
     attributeWindowProc},
    {flowTemplate, "", 200, 426, flowItems, COUNT_OF(flowItems), attributeWindowProc},
    {geotechnicalTemplate, "", 200, 476, geotechnicalItems, COUNT_OF(geotechnicalItems), attributeWindowProc},
};
DialogTemplateTable propertyTemplateTable(propertyTemplates, COUNT_OF(propertyTemplates));

// The template of the analysis and edition; 0 where the edition has no property window.
uint16_t chooseWindowTemplate() {
    if (analysisSettings.analysisFamily == analysisSeepage) {
        if (isStandardVariant() || isGeotechnicalVariant()) return seepageTemplate;
        if (isPreAndPostProcessingVariant()) return outsideSeepageTemplate;
        if (isDistributorVariant()) return distributorSeepageTemplate;
        return 0;
    }
    if (isFlowVariant()) return flowTemplate;
    if (isGeotechnicalVariant()) return geotechnicalTemplate;
    return analysisSettings.activeAnalysisKind == elementSolid ? solidTemplate : planeTemplate;
}

constexpr int16_t keptCodes[] = {10, 11, 12, 14, 15, 16, 17, 18, commandPropertySetWindow, -259, -274, -279};

// ---------------------------------------------------------------------------
// Undo state: every element's links, the per-stage and second-field ones too.

struct ElementLinks {
    Element* element;
    PropertySet* own;
    PropertySet* second;
    std::vector<PropertySet*> stages, secondStages;
};
std::vector<ElementLinks> savedLinks;
// The live sets in their order when the links were saved: a deletion or condensing
// is taken back by this order, whatever the sets' numbers became meanwhile.
std::vector<PropertySet*> savedTableOrder;
int16_t countBeforeAssignment = 0;

void saveLinks() {
    savedLinks.clear();
    savedTableOrder.assign(attributeSetTables.propertySetTable,
                           attributeSetTables.propertySetTable + attributeSetTables.propertySetCount);
    int16_t stages = isStagedModel() ? stageTables.stageCount : 0;
    forEachAttributeElement([stages](Element* e) {
        ElementLinks links{e, e->propertySet, e->secondFieldPropertySet, {}, {}};
        if (e->stagePropertySets) links.stages.assign(e->stagePropertySets, e->stagePropertySets + stages);
        if (e->stageSecondFieldPropertySets)
            links.secondStages.assign(e->stageSecondFieldPropertySets, e->stageSecondFieldPropertySets + stages);
        savedLinks.push_back(std::move(links));
    });
}

void restoreSlots(PropertySet**& slots, const std::vector<PropertySet*>& saved) {
    if (saved.empty()) {
        if (slots) freeBlock(slots);
        slots = nullptr;
        return;
    }
    if (!slots) slots = allocateArray<PropertySet*>((int32_t)saved.size());
    for (size_t s = 0; s < saved.size(); ++s) slots[s] = saved[s];
}

// Puts the saved live sets back in their order, the other records parked behind them;
// true when the live count changed.
bool restoreTableOrder() {
    AttributeSetTables& t = attributeSetTables;
    std::vector<PropertySet*> records(savedTableOrder);
    for (int32_t i = 0; i < t.propertySetCapacity && t.propertySetTable[i]; ++i) {
        bool saved = false;
        for (PropertySet* set : savedTableOrder) saved = saved || set == t.propertySetTable[i];
        if (!saved) records.push_back(t.propertySetTable[i]);
    }
    if ((int32_t)records.size() > t.propertySetCapacity) return false;
    for (size_t i = 0; i < records.size(); ++i) t.propertySetTable[i] = records[i];
    bool changed = t.propertySetCount != (int16_t)savedTableOrder.size();
    t.propertySetCount = (int16_t)savedTableOrder.size();
    return changed;
}

void restoreLinks() {
    for (ElementLinks& links : savedLinks) {
        Element* e = links.element;
        e->propertySet = links.own;
        e->secondFieldPropertySet = links.second;
        restoreSlots(e->stagePropertySets, links.stages);
        restoreSlots(e->stageSecondFieldPropertySets, links.secondStages);
    }
}

// ---------------------------------------------------------------------------
// Helpers

WindowRef window() { return elementPropertyWindow; }

int16_t effectiveType(const PropertySet* set) {
    return set->elementType == elementAnalysisType ? analysisSettings.activeAnalysisKind : set->elementType;
}

void setCheck(int16_t item, bool on) {
    FillingControls filling;
    setCheckBox(window(), item, on);
}

void showItem(int16_t item, bool shown) {
    if (shown) showDialogItem(window(), item);
    else hideDialogItem(window(), item);
}

bool modelHasEmbeddedElements() {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount; ++e) {
                const PropertySet* set = segment->lineElements[e]->propertySet;
                if (set && isEmbeddedType(set->elementType)) return true;
            }
    return false;
}

// "Rebuild Embedded Bars" is offered while the model has embedded members.
void updatePropertyMenuItems() {
    if (!activeAttributeWindow || activeAttributeWindow != window()) return;
    enableAttributeMenuItem(propertyRebuildEmbeddedItem, modelHasEmbeddedElements());
    // Layers turn on the selected curves or surface meshes of the tool that picks them.
    bool layered = false;
    int16_t tool = toolState[wordCurrentTool];
    if (tool == toolSelectCurve)
        for (int32_t c = 0; c < modelTables.curveCount && !layered; ++c)
            layered = modelTables.curveTable[c]->selected && curveHasPropertyLayer(modelTables.curveTable[c]);
    else if (tool == toolSelectSurfaceMesh)
        for (int32_t k = 0; k < modelTables.surfaceMeshCount && !layered; ++k)
            layered = modelTables.surfaceMeshTable[k]->selected && surfaceHasPropertyLayer(modelTables.surfaceMeshTable[k]);
    enableAttributeMenuItem(propertyReverseLayerItem, layered);
}

// Shells and interfaces inside a solid model lie on the surfaces between volumes.
bool isIntraSurfaceSelectionAvailable() {
    const PropertySet* set = currentPropertySet;
    if (!set) return false;
    int16_t kind = analysisSettings.activeAnalysisKind;
    int16_t type = effectiveType(set);
    return (kind == elementSolid || kind == elementVolumeHeat || kind == elementVolumeSeepage) &&
           (type == elementShell || isFacedInterfaceType(type) || type == elementCutoff3d);
}

// The surface tool's filter: on, a click takes only a surface that two volumes share.
void setIntraSurfaceSelection(bool on) {
    intraSurfacesOnly = on ? 1 : 0;
    if (on) outerSurfacesOnly = 0;
    refreshSurfacePickMenu();
    if (!window()) return;
    setCheck(intraSurfacesBox, on);
    checkAttributeMenuItem(propertyIntraSurfacesItem, on);
}

void offerIntraSurfaceSelection() {
    bool available = isIntraSurfaceSelectionAvailable();
    if (available) enableDialogItem(window(), intraSurfacesBox);
    else disableDialogItem(window(), intraSurfacesBox);
    enableAttributeMenuItem(propertyIntraSurfacesItem, available);
}

// Every change of assignments comes here: the view and the items that depend on them.
void redrawAssignments() {
    updatePropertyMenuItems();
    if (!currentViewWindow) return;
    requestRedraw(viewRedrawModel);
}

ColorRef colourOfSet(const PropertySet* set) { return rgbColor(set->colour[0], set->colour[1], set->colour[2]); }

// The swatch (item 9) shows the current set's colour while sets are drawn in their colours.
void showColourSwatch() {
    showItem(swatch, propertyColourSwitch);
    if (WindowRef item = getDialogItem(window(), swatch)) invalidateWindow(item, false);
}

// The lines of the set list that show a swatch: at most 11 from its first shown line.
constexpr int32_t swatchedSetLines = 11;

// While sets are drawn in their colours, the shown lines carry their sets' colours; the
// list asks again after each scroll.
void drawPropertySetSwatches() {
    WindowRef list = getDialogItem(window(), setList);
    if (!list || !propertySetListShown) return;
    int32_t top = getControlTopIndex(list);
    for (int32_t i = 0; i < getControlStringCount(list) && i < attributeSetTables.propertySetCount; ++i) {
        if (propertyColourSwitch && i >= top && i < top + swatchedSetLines)
            setControlStringSwatch(list, i, colourOfSet(attributeSetTables.propertySetTable[i]));
        else
            clearControlStringSwatch(list, i);
    }
}

// The set list (list box 91): "%2d : %s" a set, with four blanks before it for the swatch
// while sets are drawn in their colours; the current set's line selected.
void fillPropertySetList() {
    WindowRef list = getDialogItem(window(), setList);
    if (!list || !propertySetListShown) return;
    FillingControls filling;
    watchControlScrolls(list);
    clearControlStrings(list);
    char line[propertySetNameLength + 16];
    for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i) {
        const PropertySet* set = attributeSetTables.propertySetTable[i];
        snprintf(line, sizeof line, propertyColourSwitch ? "    %2d : %s" : "%2d : %s", i + 1, set->name);
        addControlString(list, line);
    }
    setControlSelection(list, indexOfPropertySet(currentPropertySet));
    drawPropertySetSwatches();
}

// The window narrow, or widened by the set list's column with the list and the file
// buttons shown.
void layOutForSetList(bool wasShown) {
    WindowRef w = window();
    bool shown = propertySetListShown != 0;
    setDialogItemText(w, setListToggle, shown ? "<<" : ">>");
    for (int16_t item : setListItems) showItem(item, shown);
    if (shown != wasShown) {
        PixelRect outer;
        getWindowRect(w, &outer);
        int32_t column = dialogUnitsToPixelsX(setListColumnUnits);
        setWindowSize(w, outer.right - outer.left + (shown ? column : -column), outer.bottom - outer.top);
    }
    fillPropertySetList();
}

// "Palette": the colour dialog starts on the set's colour with the 16 palette colours
// as its custom colours; the chosen colour becomes the set's, the palette stays.
void choosePropertySetColour() {
    PropertySet* set = currentPropertySet;
    if (!set) return;
    ColorRef custom[customColourCount];
    for (int32_t i = 0; i < customColourCount; ++i)
        custom[i] = rgbColor(propertySetPalette[i][0] & 0xFF, propertySetPalette[i][1] & 0xFF,
                             propertySetPalette[i][2] & 0xFF);
    ColorRef chosen = 0;
    if (!chooseColourWithDialog(window(), colourOfSet(set), custom, &chosen)) return;
    set->colour[0] = (uint8_t)(chosen & 255);
    set->colour[1] = (uint8_t)((chosen >> 8) & 255);
    set->colour[2] = (uint8_t)((chosen >> 16) & 255);
    modelFileState.modelModifiedFlag = 1;
}

void fillComboList(int16_t item, const ListEntry* entries, int32_t count, int16_t selectedCode) {
    WindowRef combo = getDialogItem(window(), item);
    if (!combo) return;
    FillingControls filling;
    clearControlStrings(combo);
    int32_t selected = -1;
    for (int32_t i = 0; i < count; ++i) {
        addControlString(combo, entries[i].text);
        if (entries[i].code == selectedCode) selected = i;
    }
    setControlSelection(combo, selected);
}

// The code of the chosen entry; -1 when none.
int16_t chosenListCode(int16_t item, bool family) {
    ListEntry entries[40];
    int32_t count = family ? buildElementFamilyList(analysisSettings.activeAnalysisKind, entries, 40)
                           : buildMaterialModelList(currentPropertySet->elementType, entries, 40);
    int32_t position = getControlSelection(getDialogItem(window(), item));
    return position >= 0 && position < count ? entries[position].code : (int16_t)-1;
}

// The Wet value of the value pair at a 0-based position of the record.
double& wetValueOfPair(PropertySet* set, int32_t pair) {
    return reinterpret_cast<ParameterPair*>(&set->parameters)[pair][0];
}

// ---------------------------------------------------------------------------
// The page

// The value set the page shows: the Dry values once the set has them and the Dry page is shown.
int16_t displayedValueSet(const PropertySet* set) { return dryValuesShown && set->dryValuesPresent ? 1 : 0; }

void showPageValues() {
    PropertySet* set = currentPropertySet;
    double values[storedValueListLength] = {};
    extractPropertyValues(set, values, displayedValueSet(set));
    FillingControls filling;
    char text[32];
    for (int16_t r = 0; r < rowCount && r < set->itemCount; ++r) {
        formatRealField(values[r], text);
        setDialogItemText(window(), firstRowEdit + r, text);
    }
}

void fillPageRows(PropertySet* set, int16_t type);

bool activeKindIsSolid() { return analysisSettings.activeAnalysisKind == elementSolid; }

void enableItem(int16_t item, bool enabled);

void fillMaterialList(const PropertySet* set) {
    ListEntry entries[40];
    int32_t count = buildMaterialModelList(set->elementType, entries, 40);
    fillComboList(materialList, entries, count,
                  usesGeotechnicalLists() ? selectGeotechnicalMaterialModelEntry(set) : set->materialModel);
    int8_t enabled = materialListEnabledState(set->elementType);
    if (enabled >= 0) enableItem(materialList, enabled == 1);
}

void enableItem(int16_t item, bool enabled) {
    if (enabled) enableDialogItem(window(), item);
    else disableDialogItem(window(), item);
}

// The seepage page: the choice pair, the two soil functions and their editors by edition.
void fillSeepageOptions(const PropertySet* set) {
    WindowRef w = window();
    const SoilFunctionRecord* k = set->conductivityFunction;
    const SoilFunctionRecord* theta = set->waterContentFunction;
    bool transient = analysisSettings.transient != 0;
    showItem(valueSetButton, false);
    for (int16_t id = firstDirectionRadio; id <= lastDirectionRadio; ++id) showItem(id, false);
    {
        FillingControls filling;
        setDialogItemText(w, isotropicRadio, "Isotropic");
        setDialogItemText(w, orthotropicRadio, "Orthotropic");
        checkRadioButton(w, isotropicRadio, orthotropicRadio, set->choiceFlag ? isotropicRadio : orthotropicRadio);
    }
    showItem(isotropicRadio, true);
    showItem(orthotropicRadio, true);
    showItem(editButtonA, true);
    showItem(editButtonB, true);
    if (isDistributorVariant()) {
        bool byTable = set->optionFlagA != 0;
        enableItem(editButtonA, !byTable);
        enableItem(editButtonB, byTable);
        FillingControls filling;
        checkRadioButton(w, optionA, optionB, byTable ? optionB : optionA);
        enableItem(optionA, true);
        enableItem(optionB, true);
    } else if (isPreAndPostProcessingVariant()) {
        for (int16_t item : {editButtonA, editButtonB, optionA, optionB}) enableItem(item, true);
        setCheck(optionA, k && k->inUse);
        setCheck(optionB, theta && theta->inUse);
        if (!transient) {
            enableItem(firstRowEdit + 2, !set->choiceFlag);
            enableItem(firstRowEdit + 4, set->choiceFlag);
        }
    } else {
        enableItem(editButtonA, true);
        enableItem(optionA, true);
        setCheck(optionA, k && k->inUse);
        enableItem(optionB, transient);
        enableItem(editButtonB, transient);
        setCheck(optionB, transient && theta && theta->inUse);
    }
    enableItem(isotropicRadio, true);
    enableItem(orthotropicRadio, true);
}

// The geotechnical page: box 17 says what it means for the type (an undrained soil, a
// member's section, an interface always drained), box 18 reduced integration of soils;
// the yield criterion.
void fillGeotechnicalOptions(const PropertySet* set, int16_t type) {
    bool continuum = type == elementPlaneStrain || type == elementSolid;
    bool member = type == elementTruss3d || type == elementFrame3d;
    bool interface = type == elementSurfaceInterface || type == elementVolumeInterface;
    {
        FillingControls filling;
        setDialogItemText(window(), optionA,
                          member ? "Section specified" : interface ? "Drained material" : "Undrained material");
    }
    setCheck(optionA, (continuum && set->drainageFlag) || (member && set->sectionShape >= 0));
    enableItem(optionA, continuum || member);
    setCheck(optionB, set->optionFlagA);
    enableItem(optionB, continuum);
    showItem(optionA, type != elementShell);
    showItem(optionB, type != elementShell);
    showItem(editButtonB, member);
    FillingControls filling;
    int16_t criterion = set->relationKind >= 1 && set->relationKind <= 5 ? set->relationKind : 1;
    checkRadioButton(window(), firstYieldRadio, lastYieldRadio, (int16_t)(firstYieldRadio + criterion - 1));
}

// The structural sets of a coupled run over a nonlinear heat part: box 18 makes their
// modulus and expansion follow the temperature by their relations.
bool isCoupledThermalNonlinearityType(int16_t type) {
    return analysisSettings.coupled && isHeatFieldKind() && analysisSettings.heatNonlinear &&
           (type <= elementAxisymmetric || type == elementSolid);
}

bool isWetDryPageType(int16_t type) {
    return (type <= elementAxisymmetric || type == elementSolid) && hasPorePressureCoupling();
}

// Button 108 switches the page between the Wet and the Dry values where pore pressures
// apply, and opens the relation editor wherever the set's items can follow the temperature.
void showValueSetButton(const PropertySet* set, int16_t type) {
    bool heat = isHeatKind(), relationsShown = heat || isCoupledThermalNonlinearityType(type);
    showItem(valueSetButton, relationsShown || isWetDryPageType(type));
    if (isWetDryPageType(type)) {
        setDialogItemText(window(), valueSetButton, dryValuesShown ? "Dry" : "Wet");
        enableDialogItem(window(), valueSetButton);
    } else if (relationsShown) {
        setDialogItemText(window(), valueSetButton, heat ? "Edit" : "Factor");
        if (!heat || set->materialModel == materialNonlinearConductivity) enableDialogItem(window(), valueSetButton);
        else disableDialogItem(window(), valueSetButton);
    }
}

// Items 131-139 stand in the template relative to the group's top; for tapered sets
// they move under the last row and show the four factors. Returns the height they take.
uint8_t taperingGroupHidden = 0;
int32_t layOutTaperingGroup(int16_t rows) {
    WindowRef w = window();
    if (!getDialogItem(w, taperingGroup)) return 0;
    const PropertySet* set = currentPropertySet;
    if (rows < 0 || !set || !isTaperedPropertySet(set)) {
        if (!taperingGroupHidden || rows < 0)
            for (int16_t item = taperingGroup; item <= lastTaperingEdit; ++item) showItem(item, false);
        taperingGroupHidden = 1;
        return 0;
    }
    const DialogTemplate* page = findDialogTemplate(getDialogTemplateNumber(w));
    if (!page) return 0;
    int32_t top = rowTop + 14 * rows + 8, height = 0;
    for (int32_t i = 0; i < page->itemCount; ++i) {
        const DialogItemTemplate& item = page->items[i];
        if (item.number < taperingGroup || item.number > lastTaperingEdit) continue;
        // Edges converted, as the dialog places its items: the group holds its fields whole.
        int32_t left = dialogUnitsToPixelsX(item.x), upper = dialogUnitsToPixelsY(top + item.y);
        int32_t right = dialogUnitsToPixelsX(item.x + item.width), lower = dialogUnitsToPixelsY(top + item.y + item.height);
        moveWindow(getDialogItem(w, item.number), left, upper, right - left, lower - upper, true);
        if (item.number == taperingGroup) height = lower - upper;
    }
    {
        FillingControls filling;
        for (int16_t k = 0; k < 4; ++k) setDialogItemReal(w, firstTaperingEdit + k, set->taperingFactors[k]);
    }
    for (int16_t item = taperingGroup; item <= lastTaperingEdit; ++item) showItem(item, true);
    taperingGroupHidden = 0;
    return height;
}

bool mayChangeCurrentSet();

// Edits 136-139: width left, height left, width right, height right; never negative.
void editTaperingFactor(int16_t item) {
    PropertySet* set = currentPropertySet;
    if (isEnterKeyDown() || !set || !isTaperedPropertySet(set)) return;
    double value = 0.0;
    int16_t k = (int16_t)(item - firstTaperingEdit);
    if (readTypedReal(window(), item, "Tapering section factor", set->taperingFactors[k], &value) != TypedNumber::read)
        return;
    if (value == set->taperingFactors[k]) return;
    if (!mayChangeCurrentSet()) {
        FillingControls filling;
        setDialogItemReal(window(), item, set->taperingFactors[k]);
        return;
    }
    set = currentPropertySet;
    if (value < 0.0) {
        showNotice("Invalid negative value.");
        FillingControls filling;
        setDialogItemReal(window(), item, set->taperingFactors[k]);
        return;
    }
    set->taperingFactors[k] = value;
    noteAttributeChange();
    selectionState.undoAvailable = 0;
}

void refreshPropertyPage() {
    PropertySet* set = currentPropertySet;
    if (!window() || indexOfPropertySet(set) < 0) return;
    rescaleConductivityTable(set, true);
    int16_t type = effectiveType(set);
    {
        FillingControls filling;
        setDialogItemText(window(), attributeName, set->name);
        bool member = type >= 6 && type <= 9;
        bool rigidity = type == elementJoint || type == elementBeamInterface;
        setDialogItemText(window(), isotropicRadio,
                          member ? "Section unspecified" : rigidity ? "Relative rigidity" : "Isotropic");
        setDialogItemText(window(), orthotropicRadio,
                          member ? "Section specified" : rigidity ? "Absolute rigidity" : "Orthotropic");
        checkRadioButton(window(), isotropicRadio, orthotropicRadio,
                         member ? (set->sectionShape < 0 ? isotropicRadio : orthotropicRadio)
                                : (set->choiceFlag ? isotropicRadio : orthotropicRadio));
        if (set->materialModel == materialPlainList) disableDialogItem(window(), orthotropicRadio);
        else enableDialogItem(window(), orthotropicRadio);
    }
    if (isSeepageContinuumType((ElementTypeCode)type) || isSeepageInterfaceType((ElementTypeCode)type)) {
        fillSeepageOptions(set);
        fillPageRows(set, type);
        return;
    }
    showValueSetButton(set, type);
    if (isGeotechnicalVariant()) {
        fillGeotechnicalOptions(set, type);
        fillPageRows(set, type);
        return;
    }
    // The option boxes: plates and shells in a solid model, continua when undrained applies.
    bool plateOptions = analysisSettings.activeAnalysisKind == elementSolid && isPlateOrShellType(type);
    if (getDialogItem(window(), optionA)) {
        setCheck(optionA, plateOptions && set->optionFlagA);
        if (plateOptions) enableDialogItem(window(), optionA);
        else disableDialogItem(window(), optionA);
    }
    bool undrained = (type <= elementAxisymmetric || type == elementSolid) && analysisSettings.geotechnical;
    bool optionBOn = plateOptions || undrained;
    // Heat analyses: box 18 switches the temperature relation of nonlinear conductivities.
    if (isHeatKind()) {
        setDialogItemText(window(), optionB, "Nonlinearity");
        optionBOn = set->materialModel == materialNonlinearConductivity;
    } else if (isCoupledThermalNonlinearityType(type)) {
        // The structural sets of a coupled run over a nonlinear heat part: the modulus
        // and expansion follow the temperature by the set's relations.
        setDialogItemText(window(), optionB, "Thermal nonlinearity");
        optionBOn = true;
    } else {
        setDialogItemText(window(), optionB, plateOptions ? "No membrane stiffness" : "Undrained");
    }
    // Springs: box 18 spreads the constant over the length or area each spring stands
    // for, which a spring at a single node lacks; the radios give the direction. A Hertz
    // spring keeps its constant as it is.
    bool spring = isSpringType((ElementTypeCode)type);
    if (type == elementSpring) {
        setDialogItemText(window(), optionB, "Spring const. per area");
        optionBOn = pickState.highlightKind != highlightNodes;
    } else if (spring) {
        setDialogItemText(window(), optionB, "Reserved");
        optionBOn = false;
    }
    setCheck(optionB, optionBOn && set->drainageFlag);
    if (optionBOn) enableDialogItem(window(), optionB);
    else disableDialogItem(window(), optionB);
    showItem(isotropicRadio, !spring);
    showItem(orthotropicRadio, !spring);
    // The section of members and the axis of orthotropic continua, plates and shells.
    // Dynamic runs: button 15 edits the strain relations of the nonlinear models.
    bool reductionFactors = isDynamicStructural() && !analysisSettings.materialNonlinear;
    showItem(editButtonA, reductionFactors);
    // Material-nonlinear frames: how their end moments are limited.
    showItem(hingeCriterionButton, analysisSettings.materialNonlinear && isFrameType((ElementTypeCode)type));
    if (reductionFactors) {
        FillingControls filling;
        setDialogItemText(window(), editButtonA, "Factor");
        enableItem(editButtonA, set->materialModel == 23 || set->materialModel == 26);
    }
    bool rigidity = type == elementJoint || type == elementBeamInterface;
    showItem(editButtonB, !rigidity && (isTrussOrFrameType(type) || (type <= elementSolid && !set->choiceFlag) ||
                                        (type == elementShell && activeKindIsSolid())));
    {
        FillingControls filling;
        setDialogItemText(window(), editButtonB,
                          type >= 6 ? "Edit" : isPreAndPostProcessingVariant() ? "Dir." : "Axis");
    }
    showItem(rigidityHelpButton, rigidity);
    if (rigidity) showItem(optionB, false);
    else if (getDialogItem(window(), optionB)) showItem(optionB, true);
    for (int16_t id = firstDirectionRadio; id <= lastDirectionRadio; ++id) showItem(id, spring);
    if (spring) {
        FillingControls filling;
        checkRadioButton(window(), firstDirectionRadio, lastDirectionRadio,
                         (int16_t)(firstDirectionRadio + std::min<uint16_t>(set->directionCode, 4)));
    }

    fillPageRows(set, type);
}

// The lists, the rows and the controls every page shares.
void fillPageRows(PropertySet* set, int16_t type) {
    ListEntry entries[40];
    int32_t count = buildElementFamilyList(analysisSettings.activeAnalysisKind, entries, 40);
    fillComboList(familyList, entries, count,
                  usesGeotechnicalLists() ? selectGeotechnicalElementTypeEntry(set->elementType)
                                          : getElementFamilyNumber(set->elementType));
    fillMaterialList(set);
    selectSetNumberComboItem(indexOfPropertySet(set));
    updateCurrentSetUnassignedFlag();

    setPropertyValueCount(set);
    fillCurrentItemList(set);
    for (int16_t r = 0; r < rowCount; ++r) {
        bool shown = r < set->itemCount;
        {
            FillingControls filling;
            const char* name = shown && currentItemList.names[r] ? currentItemList.names[r] : "";
            setDialogItemText(window(), firstRowLabel + r, name);
            // The name whole, where the label is too narrow for it.
            setDialogItemTip(window(), firstRowLabel + r, name);
        }
        showItem(firstRowLabel + r, shown);
        showItem(firstRowEdit + r, shown);
    }
    showPageValues();
    for (int16_t r = 0; r < rowCount; ++r) {
        showItem(firstFunctionButton + r, r < set->itemCount && propertyRowVariation[r] != variationNone);
        showItem(firstHelpButton + r, r < set->itemCount && propertyRowHelpMark[r] != 0);
    }
    layOutTaperingGroup(set->itemCount);
    setCheck(colourBox, propertyColourSwitch);
    showItem(paletteButton, propertyColourSwitch);
    showColourSwatch();
    fillPropertySetList();
    setCheck(bucketBox, bucketMode);
    setCheck(currentOnlyBox, DisplayFlags[flagCurrentSetOnlyShown]);
    // Interfaces and cutoffs between volumes are only ever given to inner surfaces.
    setIntraSurfaceSelection(isFacedInterfaceType(type) || type == elementCutoff3d);
    offerIntraSurfaceSelection();
}

// Asks before the values of a set that objects carry change; "New" moves the edit to a copy.
bool mayChangeCurrentSet() {
    if (solveState.autoSolveSwitch) return true;
    PropertySet* set = currentPropertySet;
    if (!set) return false;
    if (set->unassignedFlag) return true;
    switch (askBeforeChangingAssignedSet("This property set has been assigned.", "The assigned values are changed.")) {
    case 1: set->unassignedFlag = 1; return true;
    case 2: {
        PropertySet* copy = createPropertySet(set->elementType, set->materialModel);
        currentPropertySet = copy;
        fillSetNumberCombo(attributeSetTables.propertySetCount, indexOfPropertySet(copy));
        refreshPropertyPage();
        // Nothing holds the copy asked for: the next keys go to it without asking again,
        // also where the refresh counts it as held (a staged model's layer set).
        copy->unassignedFlag = 1;
        return true;
    }
    default: return false;
    }
}

void syncAnnexedSet(PropertySet* set);

void editRow(int16_t row) {
    PropertySet* set = currentPropertySet;
    if (isEnterKeyDown() || !set || row >= set->itemCount) return;
    double value = 0.0;
    char text[dialogTextCapacity] = "";
    getDialogItemText(window(), firstRowEdit + row, text);
    if (!parseRealField(text, &value)) {
        // Letters are refused as they are typed, the stored value shown again.
        if (isNumberBeingTyped(text)) return;
        const char* name = currentItemList.names[row] && *currentItemList.names[row] ? currentItemList.names[row] : "Value";
        showPageValues();
        reportRefusedNumber(name, text);
        return;
    }
    if (!mayChangeCurrentSet()) {
        showPageValues();
        return;
    }
    set = currentPropertySet;
    double values[storedValueListLength] = {};
    // The Dry values start as a copy of the page shown, the Wet values until then.
    extractPropertyValues(set, values, displayedValueSet(set));
    values[row] = value;
    int16_t valueSet = dryValuesShown ? 1 : 0;
    if (valueSet == 1) set->dryValuesPresent = 1;
    const double permeability = set->parameters.conductivityX[0];
    storePropertyValues(set, values, valueSet, currentPropertyDataVersion);
    // The conductivity table follows a changed permeability; other values renew its reference.
    rescaleConductivityTable(set, set->parameters.conductivityX[0] == permeability);
    syncAnnexedSet(set);
    noteAttributeChange();
    // A soil or fluid the user has edited is the user's own: "User Defined" from now on.
    if (set->materialModel != materialPlainList && markPropertySetUserDefined(set)) fillMaterialList(set);
    // A spring's far node lies at its length from its node.
    if (row == 1 && isSpringType((ElementTypeCode)set->elementType)) {
        reorientSpringsOfCurrentSet();
        redrawAssignments();
    }
    selectionState.undoAvailable = 0;
}

// The "f" button of a row: its variation record of the current set, and its value.
void editRowVariation(int16_t row) {
    PropertySet* set = currentPropertySet;
    if (!set || row >= set->itemCount) return;
    int16_t record = propertyRowVariation[row];
    if (record < 0 || record >= itemFunctionLinkCount) return;
    double values[storedValueListLength] = {};
    extractPropertyValues(set, values, 0);
    double base = values[row];
    if (!editPropertyVariation(window(), currentItemList.names[row], &set->itemFunctionLinks[record], &base)) return;
    if (std::fabs(base - values[row]) > 1e-6) {
        values[row] = base;
        storePropertyValues(set, values, 0, currentPropertyDataVersion);
    }
    set->linksInUse = 0;
    for (const ItemFunctionLink& link : set->itemFunctionLinks)
        if (link.words[0]) set->linksInUse = 1;
    noteAttributeChange();
    selectionState.undoAvailable = 0;
    refreshPropertyPage();
}

void showHintUnderWindow(const char* first, const char* second) {
    PixelRect r{0, 0, 0, 0};
    getWindowRect(window(), &r);
    PixelPoint below{r.left, r.bottom + 2};
    showPassingNotice(first, second, &below);
}

void syncAnnexedSet(PropertySet* set) {
    PropertySet* annexed = set ? set->annexedSet : nullptr;
    if (!annexed) return;
    wetValueOfPair(annexed, 0) = wetValueOfPair(set, 0);
    wetValueOfPair(annexed, 16) = wetValueOfPair(set, 16);
    wetValueOfPair(annexed, 14) = 1.0;
    bool truss = isTrussType(set->elementType);
    if (truss && isSlipType(annexed->elementType)) {
        switch (set->materialModel) {
        case 1: case 25: annexed->materialModel = 1; break;
        case 3: case 23: case 26: annexed->materialModel = 2; break;
        case 5: case 7: case 9: case 11: case 12: case 13: case 14: case 19: case 21: annexed->materialModel = 3; break;
        default: break;
        }
    } else {
        annexed->materialModel = truss ? set->materialModel : 1;
    }
}

void createAnnexedLineSet(PropertySet* slip) {
    bool plane = getModelDimension() < 3;
    ElementTypeCode type = slip->elementType == elementSlipBar ? (plane ? elementTruss2d : elementTruss3d)
                                                              : (plane ? elementFrame2d : elementFrame3d);
    PropertySet* annexed = createPropertySet(type, 1);
    slip->annexedSet = annexed;
    annexed->annexedSet = slip;
    syncAnnexedSet(slip);
    setPropertyValueCount(annexed);
}

// The line-element set of a slip set leaves the table with the link.
void dropAnnexedSet(PropertySet* slip) {
    PropertySet* annexed = slip->annexedSet;
    if (!annexed) return;
    for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i) attributeSetTables.propertySetTable[i]->keepFlag = 1;
    annexed->keepFlag = 0;
    slip->annexedSet = nullptr;
    annexed->annexedSet = nullptr;
    condensePropertySetTable();
}

void newPropertySet() {
    PropertySet* set = currentPropertySet;
    int16_t type = set ? (set->elementType == elementAnalysisType ? analysisSettings.activeAnalysisKind : set->elementType)
                       : analysisSettings.activeAnalysisKind;
    currentPropertySet = createPropertySet(type, set ? set->materialModel : 0);
    if (set && set->elementType == elementAnalysisType) currentPropertySet->elementType = elementAnalysisType;
    if (isSlipType(currentPropertySet->elementType)) createAnnexedLineSet(currentPropertySet);
    checkAttributeMenuForActiveWindow(false);
    selectionState.undoAvailable = 0;
    fillSetNumberCombo(attributeSetTables.propertySetCount, indexOfPropertySet(currentPropertySet));
    refreshPropertyPage();
    redrawAssignments();
}

// Reads a set from a property text file into the current set, or into a new set when
// the current one is assigned; a slip set's annexed line set follows the type read.
void readPropertySetFromText() {
    PropertySet* set = currentPropertySet;
    if (!set) return;
    bool made = false;
    if (isCurrentPropertySetAssigned()) {
        if (!askGenerateNewSet("The element type of an assigned set cannot be altered!", "A new property set is created.", 0))
            return;
        set = currentPropertySet = createPropertySet(set->elementType, 0);
        made = true;
    }
    int16_t previousType = made ? (int16_t)-1 : set->elementType;
    if (readPropertySetTextInto(set)) {
        if (isSlipType(previousType)) dropAnnexedSet(set);
        if (isSlipType(set->elementType) && !set->annexedSet) createAnnexedLineSet(set);
        syncAnnexedSet(set);
        noteAttributeChange();
    }
    selectionState.undoAvailable = 0;
    fillSetNumberCombo(attributeSetTables.propertySetCount, indexOfPropertySet(currentPropertySet));
    refreshPropertyPage();
    redrawAssignments();
}

// "Read Library": the window stands aside while the library dialog shows.
void readFromLibrary() {
    showWindow(window(), showHide);
    int32_t appended = importPropertyLibrary();
    showWindow(window(), showNormal);
    if (appended > 0) {
        noteAttributeChange();
        fillSetNumberCombo(attributeSetTables.propertySetCount, indexOfPropertySet(currentPropertySet));
    }
    fillPropertySetList();
}

void changeFamily(int16_t family) {
    PropertySet* set = currentPropertySet;
    if (!set || family <= 0) return;
    int16_t type = elementTypeForFamily(analysisSettings.activeAnalysisKind, family);
    if (usesGeotechnicalLists()) {
        // The module's entries are its own: the 3-D interface and cut-off go on the
        // surfaces between volumes.
        bool intraSurfaces = false;
        type = geotechnicalElementTypeOfEntry(family, &intraSurfaces);
        if (type < 0) return;
        setIntraSurfaceSelection(intraSurfaces);
    }
    bool changed = type != set->elementType;
    if (changed) {
        bool annexedMade = false;
        if (isCurrentPropertySetAssigned()) {
            if (askGenerateNewSet("The element type of an assigned set cannot be altered!", "A new property set is created.", 0)) {
                currentPropertySet = createPropertySet(type, 0);
                if (isSlipType(type)) {
                    createAnnexedLineSet(currentPropertySet);
                    annexedMade = true;
                }
            }
        } else {
            int16_t old = set->elementType;
            set->elementType = type;
            initialiseSetValuesForType(set, nullptr);
            if (isInterfaceType(type)) wetValueOfPair(set, 30) = 0.0;
            if (isSlipType(old)) dropAnnexedSet(set);
            if (isSlipType(type)) {
                createAnnexedLineSet(set);
                annexedMade = true;
            }
        }
        chooseDefaultMaterialModel(currentPropertySet);
        if (!annexedMade) syncAnnexedSet(currentPropertySet);
        fillSetNumberCombo(attributeSetTables.propertySetCount, indexOfPropertySet(currentPropertySet));
        if (currentPropertySet->elementType == elementJoint)
            showHintUnderWindow("1. Select curves with a joint node.", "2. Click \"Assign\" button.");
        else if (currentPropertySet->elementType == elementBeamInterface)
            showHintUnderWindow("1. Select the first curve (beam) with a joint node.", "2. Click \"Assign\" button.");
    }
    refreshPropertyPage();
    // A new family picks other objects: its tool is ready for the next click.
    if (changed) selectToolForCurrentSetType();
    redrawAssignments();
}

void changeMaterial(int16_t code) {
    PropertySet* set = currentPropertySet;
    if (!set || code <= 0 || code == set->materialModel) return;
    bool change = true;
    if (isCurrentPropertySetAssigned()) {
        switch (askBeforeChangingAssignedSet("This property set has been assigned.!", "The elasty type is changed.")) {
        case 1: break;
        case 2:
            currentPropertySet = createPropertySet(set->elementType, code);
            fillSetNumberCombo(attributeSetTables.propertySetCount, indexOfPropertySet(currentPropertySet));
            change = false;
            break;
        default: change = false; break;
        }
    }
    if (change) {
        set->materialModel = code;
        initialiseSetValuesForType(set, set);
        if (startsWithWideBondingPerimeter(code)) wetValueOfPair(set, 30) = 1.0e6;
        // A set turned tapered tapers along the members that carry it.
        updateTaperedMemberPositions(set, code);
    }
    refreshPropertyPage();
    redrawAssignments();
}

// The window stands aside while the section dialog runs; a section written back makes
// "Section specified" the choice and its constants the rows.
void editSectionOfCurrentSet() {
    if (!currentPropertySet || !mayChangeCurrentSet()) return;
    hideWindow(window());
    bool written = editFrameSection();
    showWindow(window(), showNormal);
    if (written) {
        syncAnnexedSet(currentPropertySet);
        noteAttributeChange();
        selectionState.undoAvailable = 0;
    }
}

void changeChoice(bool isotropic) {
    PropertySet* set = currentPropertySet;
    if (!set) return;
    if (!confirmDiscardResults(0, "Changing an element property", 0)) {
        FillingControls filling;
        checkRadioButton(window(), isotropicRadio, orthotropicRadio, set->choiceFlag ? isotropicRadio : orthotropicRadio);
        return;
    }
    int16_t type = effectiveType(set);
    if (type >= 6 && type <= 9) {
        if (isotropic) set->sectionShape = -1;
        else editSectionOfCurrentSet();
    } else {
        if (set->choiceFlag != (isotropic ? 1 : 0) && set->materialModel != materialPlainList)
            markPropertySetUserDefined(set);
        set->choiceFlag = isotropic ? 1 : 0;
    }
    refreshPropertyPage();
}

void notBuilt(const char* what);

// The soil function editors open with the window aside; a changed table makes the set's
// soil the user's own. The function's box shows whether it is in use.
void editSoilFunction(SoilEditorKind kind) {
    PropertySet* set = currentPropertySet;
    if (!set) return;
    if (!isStandardVariant() && !isGeotechnicalVariant() && !isPreAndPostProcessingVariant()) {
        notBuilt("The soil function editor of this edition");
        return;
    }
    hideWindow(window());
    bool changed = false;
    if (openSoilFunctionEditor(kind, &changed)) {
        modelFileState.modelModifiedFlag = 1;
        if (changed && set->materialModel != materialPlainList && markPropertySetUserDefined(set)) fillMaterialList(set);
    }
    showWindow(window(), showNormal);
    const SoilFunctionRecord* f = kind == soilConductivityFunction ? set->conductivityFunction : set->waterContentFunction;
    setCheck(kind == soilConductivityFunction ? optionA : optionB, f && f->inUse);
}

// The distributor edition's "Edit Eq.": the van Genuchten coefficients, the window aside.
void editVanGenuchtenOfCurrentSet() {
    hideWindow(window());
    if (editVanGenuchtenParameters()) modelFileState.modelModifiedFlag = 1;
    showWindow(window(), showNormal);
}

// The soil function boxes of the seepage page: a function that is off opens its editor,
// one in use is switched off; the distributor edition's pair chooses the equation or the
// table.
void toggleSoilOption(PropertySet* set, int16_t item) {
    if (isDistributorVariant()) {
        set->optionFlagA = item == optionB ? 1 : 0;
        return;
    }
    SoilFunctionRecord* f = item == optionA ? set->conductivityFunction : set->waterContentFunction;
    if (!f) return;
    if (f->inUse) f->inUse = 0;
    else editSoilFunction(item == optionA ? soilConductivityFunction : soilWaterContentFunction);
}

// The window stands aside while the editor runs; its O.K. stores the relations and
// sets option flag B.
void editRelationsOfCurrentSet() {
    hideWindow(window());
    if (editPropertyRelations()) modelFileState.modelModifiedFlag = 1;
    showWindow(window(), showNormal);
}

void toggleOption(int16_t item) {
    PropertySet* set = currentPropertySet;
    if (!set || !confirmDiscardResults(0, "Modifying an element property", 1)) return;
    int16_t type = effectiveType(set);
    if (isSeepageContinuumType((ElementTypeCode)type) || isSeepageInterfaceType((ElementTypeCode)type)) {
        toggleSoilOption(set, item);
    } else if (isGeotechnicalVariant()) {
        // "Undrained material" is box 17 there, "Reduced integration" box 18; the water
        // items an undrained set adds stand among the others.
        bool continuum = type == elementPlaneStrain || type == elementSolid;
        if (item == optionA && continuum) toggleGeotechnicalUndrained(set);
        else if (item == optionB && continuum) set->optionFlagA = set->optionFlagA ? 0 : 1;
    } else if (item == optionA) {
        set->optionFlagA = set->optionFlagA ? 0 : 1;
    } else if (((isHeatKind() && set->materialModel == materialNonlinearConductivity) ||
                isCoupledThermalNonlinearityType(set->elementType)) && !set->drainageFlag) {
        // The set follows its temperature relations once the editor's O.K. has stored them.
        editRelationsOfCurrentSet();
    } else {
        set->drainageFlag = set->drainageFlag ? 0 : 1;
    }
    noteAttributeChange();
    refreshPropertyPage();
}

// Button 108: "Wet"/"Dry" shows and edits the other value set of the current set; in heat
// and coupled heat-stress runs it opens the relation editor instead.
void switchValueSet() {
    PropertySet* set = currentPropertySet;
    if (!set) return;
    if (isWetDryPageType(effectiveType(set))) {
        dryValuesShown = dryValuesShown ? 0 : 1;
        refreshPropertyPage();
        return;
    }
    if (!confirmDiscardResults(0, "Modifying an element property", 1)) return;
    editRelationsOfCurrentSet();
    refreshPropertyPage();
}

void selectObjectsOfCurrentSet() {
    PropertySet* set = currentPropertySet;
    if (!set) return;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; e < surface->elementCount; ++e)
            if (getPropertySetInCurrentStage(surface->elements[e]) == set) surface->selected = 1;
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; e < volume->elementCount; ++e)
            if (getPropertySetInCurrentStage(volume->elements[e]) == set) volume->selected = 1;
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount; ++e)
                if (getPropertySetInCurrentStage(segment->lineElements[e]) == set) modelTables.curveTable[c]->selected = 1;
    redrawSelectionHighlight();
}

void notBuilt(const char* what) {
    char text[300];
    snprintf(text, sizeof text, "%s is not available in this version of the program yet.", what);
    showNotice(text);
}

bool isSpecialGeneratedType(int16_t type) {
    switch (type) {
    case 16: case 17: case 20: case 23: case 24: case 25: case 26: case 27: case 28: case 34: case 35: case 36:
    case 37: case 80: return true;
    default: return false;
    }
}

// The question before a set of generated elements goes with them; null when none is asked.
const char* generatedSetQuestion(int16_t type) {
    switch (type) {
    case 16: case 23: case 25: case 26: case 35: case 36:
        return "All the interface elements with the same property will be deleted.  This action cannot be undone.";
    case 17: return "All the slip bars with the same property will be deleted.  This action cannot be undone.";
    case 24: case 28: return "All the cutoff with the same property will be deleted.  This action cannot be undone.";
    case 27: return "All the spring elements with the same property will be deleted.  This action cannot be undone.";
    case 34: return "All the slip frames with the same property will be deleted.  This action cannot be undone.";
    case 37: return "All the Hertz spring elements with the same property will be deleted.  This action cannot be undone.";
    default: return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Assignment by selection kind

void assignToElements(Element* const* elements, int32_t count, bool selectedOnly) {
    for (int32_t e = 0; e < count; ++e)
        if (!selectedOnly || elements[e]->selected) assignCurrentPropertySet(elements[e]);
}

bool curveElementsCarry(bool (*test)(int16_t type)) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount; ++e) {
                Element* element = segment->lineElements[e];
                if (element->selected && element->propertySet && test(element->propertySet->elementType)) return true;
            }
    return false;
}

bool isInterfaceOrSlipType(int16_t type) { return isCurveInterfaceType(type) || isSlipType(type); }

bool refusedAsAnnexed() {
    if (!currentPropertySet->annexedSet) return false;
    showNotice("This property set is annexed to slip bar, and cannot be assigned independently!");
    return true;
}

bool assignToCurves(int16_t type) {
    if (isTrussOrFrameType(type) || type == elementAxisymmetricShell || isEmbeddedType(type)) {
        if (refusedAsAnnexed()) return false;
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            Curve* curve = modelTables.curveTable[c];
            if (!curve->selected) continue;
            for (Curve* segment = curve; segment; segment = segment->next)
                for (int16_t e = 0; e < segment->lineElementCount; ++e)
                    if (segment->lineElements[e]->propertySet &&
                        isInterfaceOrSlipType(segment->lineElements[e]->propertySet->elementType)) {
                        showNotice("Selected curves are assigned with non-frame elements.");
                        return false;
                    }
        }
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            Curve* curve = modelTables.curveTable[c];
            if (!curve->selected) continue;
            for (Curve* segment = curve; segment; segment = segment->next)
                assignToElements(segment->lineElements, segment->lineElementCount, false);
        }
        return true;
    }
    if (isSpringType(type)) return createSpringsAlongSelectedCurves();
    if (isSlipType(type)) return assignSlipPropertyToSelectedCurves(currentPropertySet);
    if (type == elementAnchor) return assignAnchorProperty();
    if (type == elementJoint) {
        // The first of two steps: the members are marked, their joint nodes picked next.
        if (markJointCurves() > 0) {
            clearCurveMarks();
            selectTool(toolSelectNode);
            showHintUnderWindow("1. Select nodes with joint properties.", "2. Click \"Assign\" button.");
            requestRedraw(viewRedrawModel);
        }
        return false;
    }
    if (type == elementBeamInterface) {
        // The second step makes the interfaces, and the model changed as after any assignment.
        if (beamInterfacePending) {
            bool made = createBeamInterfacesAtSharedNodes() > 0;
            if (!made) requestRedraw(viewRedrawModel);
            return made;
        }
        if (markBeamInterfaceCurves() > 0) {
            clearCurveMarks();
            showHintUnderWindow("1. Select the 2nd curve sharing the joint node with the 1st curve.",
                                "2. Click \"Assign\" button.");
            requestRedraw(viewRedrawModel);
        }
        return false;
    }
    // Plane models split their mesh along the curves for interfaces and cut-offs.
    if ((type == elementSurfaceInterface || type == elementCutoff) && getModelDimension() == 2)
        return createCurveInterfaces();
    if (type == elementLineInterface && getModelDimension() == 2) return createLineInterfaces();
    if (type == elementAnalysisType) {
        // Plane models take layers on curves, models in space on surface meshes.
        if (getModelDimension() != 2) {
            showNotice("This type of element property cannot be assigned to curves.");
            return false;
        }
        if (!collectSelectedDividedCurves(true, true)) return false;
        attachPropertyLayerToSelectedCurves(currentPropertySet);
        return true;
    }
    // Interfaces and cut-offs along curves belong to plane models only; models in space
    // split their meshes at surfaces, so they meet the notice below.
    showNotice("This type of element property cannot be assigned to curves.");
    return false;
}

bool assignToSurfaces(int16_t type) {
    bool plane = type <= elementShell || type == elementPlaneHeat || type == elementAxisymmetricHeat ||
                 type == elementPlaneSeepage || type == elementAxisymmetricSeepage || type == elementImpermeable ||
                 type == elementPlaneFluid;
    if (!plane && isSpringType(type)) return createSpringsOnSelectedSurfaces();
    if (type == elementAnalysisType && getModelDimension() == 3) {
        attachPropertyLayerToSelectedSurfaces(currentPropertySet);
        return true;
    }
    // Models in space split their mesh at the surfaces for interfaces and cut-offs.
    if (type == elementVolumeInterface || type == elementCutoff3d) return createVolumeInterfaces();
    if (type == elementSurfaceInterface3d) return createSurfaceInterfaces();
    if (!plane) {
        // Layers of plane models go to curves, as the curve types do.
        showNotice("This type of element property cannot be assigned to surface meshes.");
        return false;
    }
    if (type != elementPlaneFluid) redirectInterfaceFaceSelection();
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (surface->selected) assignToElements(surface->elements, surface->elementCount, false);
    }
    return true;
}

bool assignToVolumes(int16_t type) {
    if (type == elementVolumeInterface || type == elementSurfaceInterface3d) return assignInterfaceSetToSelectedVolumes();
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (volume->selected && volume->kindCode == interfaceVolumeCode) {
            showNotice("This property set cannot be assigned to interface elements.");
            return false;
        }
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (volume->selected) assignToElements(volume->elements, volume->elementCount, false);
    }
    return true;
}

bool isCurveInterfaceSetType(int16_t type) { return isCurveInterfaceType(type); }
bool isEmbeddedSetType(int16_t type) { return isEmbeddedType(type); }
bool isAnchorSetType(int16_t type) { return type == elementAnchor; }
bool isSlipTypeOfSet(int16_t type) { return isSlipType(type); }

// The picked curve elements take the set again only when each carries a set the test
// accepts: these elements were made by a generator, and others cannot become them.
// Whether some curve element is picked and every picked one carries a set the test accepts
// (else the refusal is shown).
bool pickedCurveElementsCarry(bool (*carries)(int16_t type), const char* refusal) {
    bool any = false;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount; ++e) {
                const Element* element = segment->lineElements[e];
                if (!element->selected) continue;
                if (!element->propertySet || !carries(element->propertySet->elementType)) {
                    showNotice(refusal);
                    return false;
                }
                any = true;
            }
    return any;
}

bool reassignSelectedCurveElements(bool (*carries)(int16_t type), const char* refusal) {
    if (!pickedCurveElementsCarry(carries, refusal)) return false;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            assignToElements(segment->lineElements, segment->lineElementCount, true);
    return true;
}

// Picked slip elements take the set, the picked elements of their bar curve its annexed set.
bool reassignSelectedSlipElements() {
    if (!pickedCurveElementsCarry(isSlipTypeOfSet, "Non-slip-bars are selected.")) return false;
    PropertySet* set = currentPropertySet;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        bool slip = false;
        for (Curve* segment = curve; segment; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount; ++e) {
                Element* element = segment->lineElements[e];
                if (!element->selected || !isSlipType(element->propertySet->elementType)) continue;
                assignCurrentPropertySet(element);
                slip = true;
            }
        if (!slip || !curve->linkedCurve || !set->annexedSet) continue;
        currentPropertySet = set->annexedSet;
        for (Curve* segment = curve->linkedCurve; segment; segment = segment->next)
            assignToElements(segment->lineElements, segment->lineElementCount, true);
        currentPropertySet = set;
    }
    return true;
}

bool assignToSelectedElements(int16_t type) {
    if (isVolumeElementType(type)) {
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            assignToElements(modelTables.volumeMeshTable[v]->elements, modelTables.volumeMeshTable[v]->elementCount, true);
        return true;
    }
    if (isTrussOrFrameType(type) || type == elementAxisymmetricShell) {
        if (refusedAsAnnexed()) return false;
        if (curveElementsCarry(isInterfaceOrSlipType)) {
            showNotice(analysisSettings.activeAnalysisKind == elementAxisymmetric ? "Non-axisymmetric elements are selected."
                                                                : "Non-frame elements are selected.");
            return false;
        }
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
                assignToElements(segment->lineElements, segment->lineElementCount, true);
        return true;
    }
    if (isCurveInterfaceType(type))
        return reassignSelectedCurveElements(isCurveInterfaceSetType, "Non-interface elements are selected.");
    if (isSlipType(type)) return reassignSelectedSlipElements();
    if (isEmbeddedType(type))
        return reassignSelectedCurveElements(isEmbeddedSetType, "Non-embedded-elements are selected.");
    if (type == elementAnchor)
        return reassignSelectedCurveElements(isAnchorSetType, "Non-anchor elements are selected.");
    // These are made on surfaces, volumes or nodes only.
    if (isFacedInterfaceType(type) || type == elementCutoff3d || type == elementJoint || type == elementBeamInterface)
        return false;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        assignToElements(modelTables.surfaceMeshTable[s]->elements, modelTables.surfaceMeshTable[s]->elementCount, true);
    return true;
}

// ---------------------------------------------------------------------------
// Removal

// Clears the element's own link and, staged, the current stage's slot (every slot without one).
void clearElementProperty(Element* element, const PropertySet* only, bool everyStage) {
    if (!only || element->propertySet == only) {
        // The field that held an anchor's record would otherwise be read as a connectivity set.
        releaseAnchorAttachment(element);
        element->propertySet = nullptr;
    }
    if (!isStagedModel() || !element->stagePropertySets) return;
    for (int16_t s = 0; s < stageTables.stageCount; ++s) {
        bool stageMatches = everyStage || !stageTables.currentStage || s == stageTables.currentStageIndex;
        if (stageMatches && (!only || element->stagePropertySets[s] == only)) element->stagePropertySets[s] = nullptr;
    }
}

void makeSetCurrentAt(int32_t position) {
    int16_t count = attributeSetTables.propertySetCount;
    if (count <= 0) {
        currentPropertySet = nullptr;
        return;
    }
    if (position >= count) position = count - 1;
    if (position < 0) position = 0;
    currentPropertySet = attributeSetTables.propertySetTable[position];
}

}  // namespace

// The selection tool of the objects the current set's type is given to; 0 when the
// type names none.
int16_t selectionToolForSetType(int16_t type, int16_t dimension) {
    switch (type) {
    case 0: case 1: case 2: case 3: case 4: case 10: case 11: case 13: case 14: case 30: case 31:
    case 23: case 26: case 28: case 51:
        return toolSelectSurfaceMesh;
    case 6: case 7: case 8: case 9: case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 24:
    case 25: case 34: case 35: case 36:
        return toolSelectCurve;
    case 27: case 37: return dimension == 2 ? toolSelectCurve : toolSelectSurfaceMesh;
    case 29: return dimension == 2 ? toolSelectSurfaceMesh : toolSelectVolumeMesh;
    case 5: case 12: case 15: case 32: case 33: case 52: return toolSelectVolumeMesh;
    case 80: return dimension == 2 ? toolSelectCurve : toolSelectSurfaceMesh;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Opening and closing

void openPropertyWindow() {
    if (elementPropertyWindow) {
        raiseWindow(elementPropertyWindow);
        finishWindowRaise(elementPropertyWindow);
        return;
    }
    uint16_t number = chooseWindowTemplate();
    if (number == 0) return;
    leaveCurrentCommand(commandPropertySetWindow);
    setRunningCommand(commandPropertySetWindow);
    selectionState.undoAvailable = 0;
    freeUserDefinedSoilSet();
    dryValuesShown = 0;
    if (attributeSetTables.propertySetCount == 0) {
        currentPropertySet = nullptr;
        int16_t type = analysisSettings.activeAnalysisKind;
        if (isGeotechnicalVariant() && analysisSettings.analysisFamily != analysisSeepage)
            type = getModelDimension() == 2 ? elementPlaneStrain : elementSolid;
        currentPropertySet = createPropertySet(type, 0);
    }
    // The soil "User Defined" gives is the last such soil of the model.
    if (isSeepageKind()) restoreUserDefinedTemplate();
    if (indexOfPropertySet(currentPropertySet) < 0) {
        makeSetCurrentAt(attributeSetTables.propertySetCount - 1);
        // The line-element set of a slip set is reached through its slip set.
        PropertySet* annexed = currentPropertySet;
        if (annexed && annexed->annexedSet && !isSlipType(annexed->elementType)) currentPropertySet = annexed->annexedSet;
    }
    setShowCurrentSetOnly(false);
    WindowRef dialog = createAttributeWindow(number, "Property");
    if (!dialog) return;
    elementPropertyWindow = activeAttributeWindow = dialog;
    setNumberCombo = getDialogItem(dialog, attributeSetNumber);
    fillSetNumberCombo(attributeSetTables.propertySetCount, indexOfPropertySet(currentPropertySet));
    static const char* const items[] = {"Select intra surfaces", "Rebuild Embedded Bars", "Renumber Surface Joint Node",
                                        "-", "Bucket Mode", "Reverse Prop. Layer Direct."};
    appendAttributeMenuItems(items, 6);
    enableAttributeMenuForOpenWindow();
    if (propertySetListShown) layOutForSetList(false);
    else
        for (int16_t item : setListItems) showItem(item, false);
    refreshPropertyPage();
    selectToolForCurrentSetType();
    redrawAssignments();
}

void selectToolForCurrentSetType() {
    if (!currentPropertySet) return;
    int16_t type = currentPropertySet->elementType;
    setIntraSurfaceSelection(isFacedInterfaceType(type) || type == elementCutoff3d);
    int16_t tool = selectionToolForSetType(type, getModelDimension());
    if (tool && toolState[wordCurrentTool] != tool) selectTool(tool);
    updateToolButtonStates();
}

void closePropertySetWindow(int16_t newCode) {
    for (int16_t code : keptCodes)
        if (code == newCode) return;
    savedLinks.clear();
    closeAttributeWindow(elementPropertyWindow, commandPropertySetWindow);
    if (analysisSettings.analysisFamily == analysisStructural && joinSlipBarCompanionNodes())
        modelFileState.modelModifiedFlag = 1;
    setIntraSurfaceSelection(false);
    freeUserDefinedSoilSet();
    dryValuesShown = 0;
}

bool drawPropertyColourSwatch(WindowRef item, int16_t number) {
    if (number != swatch || !item || !window() || indexOfPropertySet(currentPropertySet) < 0) return false;
    DcRef previous;
    getCurrentDrawingDc(&previous);
    if (!acquireWindowDc(item)) return false;
    PixelRect r;
    getClientRect(item, &r);
    BrushRef brush = createSolidBrush(colourOfSet(currentPropertySet));
    BrushRef kept = currentFillBrush;
    currentFillBrush = brush;
    fillRectWithCurrentBrush(r);
    currentFillBrush = kept;
    releaseWindowDc();
    deleteGdiObject(brush);
    setCurrentDrawingDc(previous);
    return true;
}

void updatePropertyWindowMenuItems() { updatePropertyMenuItems(); }

void syncPropertyWindowCurrentOnlyBox() {
    if (elementPropertyWindow) setCheck(currentOnlyBox, DisplayFlags[flagCurrentSetOnlyShown]);
}

void syncPropertyWindowBucketBox() {
    if (elementPropertyWindow) setCheck(bucketBox, bucketMode);
}

void selectPropertySet(int32_t position) {
    if (position < 0 || position >= attributeSetTables.propertySetCount) return;
    currentPropertySet = attributeSetTables.propertySetTable[position];
    refreshPropertyPage();
    redrawAssignments();
    redrawSelectionHighlight();
    selectionState.undoAvailable = 0;
}

namespace {

// Button 15: the conductivity function of seepage sets.
void editWithButtonA() {
    PropertySet* set = currentPropertySet;
    if (!set || !confirmDiscardResults(0, "Modifying an element property", 1)) return;
    int16_t type = effectiveType(set);
    if ((isSeepageContinuumType((ElementTypeCode)type) || isSeepageInterfaceType((ElementTypeCode)type)) &&
        !isDistributorVariant())
        editSoilFunction(soilConductivityFunction);
    else if (isSeepageContinuumType((ElementTypeCode)type) || isSeepageInterfaceType((ElementTypeCode)type))
        editVanGenuchtenOfCurrentSet();
    else if (isDynamicStructural() && (set->materialModel == 23 || set->materialModel == 26))
        editRelationsOfCurrentSet();
    else
        notBuilt("This editor");
}

// Button 16 beside the choice pair: the material axis of orthotropic continua, plates and
// shells; the section of members.
void editWithButtonB() {
    PropertySet* set = currentPropertySet;
    if (!set || !confirmDiscardResults(0, "Modifying an element property", 0)) return;
    int16_t type = effectiveType(set);
    if (isSeepageContinuumType((ElementTypeCode)type) || isSeepageInterfaceType((ElementTypeCode)type)) {
        if (isDistributorVariant()) {
            if (editUnsaturatedSoilFunctions()) noteAttributeChange();
        } else {
            editSoilFunction(soilWaterContentFunction);
        }
    } else if (type >= 3 && type <= 5 && isPreAndPostProcessingVariant()) {
        if (editMaterialLocalCoordinates() > 0) noteAttributeChange();
    } else if (type <= 5 && isPreAndPostProcessingVariant()) {
        notBuilt("The material direction dialog");
    } else if (type <= 5) {
        if (confirmDiscardResults(0, "Changing the material axis", 0)) showMaterialAxisPicture();
    } else if (type >= 6 && type <= 9) {
        editSectionOfCurrentSet();
        refreshPropertyPage();
    } else {
        notBuilt("The section dialog");
    }
}

}  // namespace

void handlePropertyMenuItem(int16_t position) {
    if (position == propertyBucketItem) {
        checkAttributeMenuForActiveWindow(!bucketMode);
    } else if (position == propertyRebuildEmbeddedItem) {
        if (!modelHasEmbeddedElements()) return;
        rebuildAllEmbeddedBars();
        redrawAssignments();
    } else if (position == propertyIntraSurfacesItem) {
        if (isIntraSurfaceSelectionAvailable()) setIntraSurfaceSelection(!intraSurfacesOnly);
    } else if (position == propertyReverseLayerItem) {
        int16_t tool = toolState[wordCurrentTool];
        if ((tool == toolSelectCurve || tool == toolSelectSurfaceMesh) &&
            reversePropertyLayerSides(tool == toolSelectCurve)) {
            modelFileState.modelModifiedFlag = 1;
            redrawAssignments();
        }
    } else if (position == propertyRenumberJointItem) {
        if (orientInterfaceVolumes() > 0) {
            modelFileState.modelModifiedFlag = 1;
            redrawAssignments();
        }
    } else if (position >= 18) {
        notBuilt("This command");
    }
}

void handlePropertyWindowCommand(int16_t control, uint16_t notification) {
    if (!elementPropertyWindow) return;
    if (control >= firstRowEdit && control < firstRowEdit + rowCount) {
        if (notification == notifyEditChange) editRow((int16_t)(control - firstRowEdit));
        return;
    }
    if (control >= firstTaperingEdit && control <= lastTaperingEdit) {
        if (notification == notifyEditChange) editTaperingFactor(control);
        return;
    }
    if (notification != notifyClicked && control != attributeSetNumber && control != attributeName &&
        control != familyList && control != materialList && control != setList)
        return;
    switch (control) {
    case attributeNew: newPropertySet(); break;
    case attributeDelete:
        if (confirmDiscardResults(0, "Deleting an element property set", 0)) {
            deleteCurrentPropertySet();
            checkAttributeMenuForActiveWindow(false);
        }
        break;
    case attributeAssign:
        if (confirmDiscardResults(0, "Assigning an element property", 0) && validatePropertySet(currentPropertySet)) {
            assignPropertyToSelection();
            toolState[wordLastAction] = actionAttributeAssigned;
        }
        break;
    case attributeSetNumber: {
        int32_t index = getSetNumberComboSelection(notification);
        if (index < 0) break;
        checkAttributeMenuForActiveWindow(false);
        selectPropertySet(index);
        break;
    }
    case attributeName:
        if (notification == notifyEditChange && currentPropertySet) {
            readSetNameField(elementPropertyWindow, currentPropertySet->name, propertySetNameLength);
            fillPropertySetList();
        }
        break;
    case setListToggle: {
        bool wasShown = propertySetListShown != 0;
        propertySetListShown = wasShown ? 0 : 1;
        layOutForSetList(wasShown);
        break;
    }
    case setList:
        if (notification == notifyListScroll) drawPropertySetSwatches();
        if (notification == notifySelectionChange) {
            int32_t line = getControlSelection(getDialogItem(window(), setList));
            if (line < 0 || line >= attributeSetTables.propertySetCount) break;
            checkAttributeMenuForActiveWindow(false);
            selectPropertySet(line);
        }
        break;
    case attributePrevious: case attributeNext: {
        int32_t at = indexOfPropertySet(currentPropertySet) + (control == attributeNext ? 1 : -1);
        if (at < 0 || at >= attributeSetTables.propertySetCount) break;
        checkAttributeMenuForActiveWindow(false);
        selectPropertySet(at);
        break;
    }
    case colourBox:
        propertyColourSwitch = propertyColourSwitch ? 0 : 1;
        setCheck(colourBox, propertyColourSwitch);
        showItem(paletteButton, propertyColourSwitch);
        showColourSwatch();
        fillPropertySetList();
        redrawAssignments();
        break;
    case paletteButton:
        choosePropertySetColour();
        showColourSwatch();
        fillPropertySetList();
        redrawAssignments();
        break;
    case familyList:
        if (notification == notifySelectionChange) changeFamily(chosenListCode(familyList, true));
        break;
    case materialList:
        if (notification == notifySelectionChange) changeMaterial(chosenListCode(materialList, false));
        break;
    case isotropicRadio: changeChoice(true); break;
    case orthotropicRadio: changeChoice(false); break;
    case optionA: case optionB: toggleOption(control); break;
    case firstDirectionRadio: case 102: case 103: case 104: case lastDirectionRadio:
        if (!currentPropertySet) break;
        currentPropertySet->directionCode = (uint16_t)(control - firstDirectionRadio);
        checkRadioButton(window(), firstDirectionRadio, lastDirectionRadio, control);
        reorientSpringsOfCurrentSet();
        noteAttributeChange();
        redrawAssignments();
        break;
    case editButtonA: editWithButtonA(); break;
    case editButtonB: editWithButtonB(); break;
    case familyHelpButton: showElementFamilyPictures(); break;
    case hingeCriterionButton:
        if (confirmDiscardResults(0, "Modifying an element property", 0)) {
            // Only a criterion taken changes what the results stand for.
            if (showPlasticHingeCriterionDialog()) discardPendingResults(0);
            else resultsDiscardPending = 0;
        }
        break;
    case rigidityHelpButton:
        if (!currentPropertySet) break;
        if (currentPropertySet->elementType == elementJoint) showJointRigidityPicture();
        else if (currentPropertySet->elementType == elementBeamInterface) showBeamRigidityPicture();
        break;
    case valueSetButton: switchValueSet(); break;
    case firstYieldRadio: case 203: case 204: case 205: case lastYieldRadio:
        if (!currentPropertySet) break;
        currentPropertySet->relationKind = (int16_t)(control - firstYieldRadio + 1);
        checkRadioButton(window(), firstYieldRadio, lastYieldRadio, control);
        noteAttributeChange();
        break;
    case readButton:
        if (confirmDiscardResults(0, "Reading an element property set", 0)) readPropertySetFromText();
        break;
    case saveButton: writePropertySetToText(); break;
    case readLibraryButton: readFromLibrary(); break;
    case makeLibraryButton: addCurrentSetToLibrary(); break;
    case exportAllButton: exportPropertyDataText(); break;
    case currentOnlyBox: toggleShowCurrentSetOnly(); break;
    case intraSurfacesBox:
        if (isIntraSurfaceSelectionAvailable()) setIntraSurfaceSelection(!intraSurfacesOnly);
        break;
    case checkButton:
        if (toolState[wordLastAction] != actionAttributeChecked) checkMarking = 1;
        pickUpPropertyOfSelection();
        toolState[wordLastAction] = actionAttributeChecked;
        break;
    case selectObjectButton: selectObjectsOfCurrentSet(); break;
    case clearButton:
        removePropertiesFromSelection();
        toolState[wordLastAction] = actionAttributeCleared;
        break;
    case condenseButton: condenseAttributeSets(); break;
    case bucketBox: checkAttributeMenuForActiveWindow(!bucketMode); break;
    default:
        if (control >= firstFunctionButton && control < firstFunctionButton + rowCount)
            editRowVariation((int16_t)(control - firstFunctionButton));
        else if (control >= firstHelpButton && control < firstHelpButton + rowCount)
            showParameterPicture(propertyRowHelpMark[control - firstHelpButton]);
        break;
    }
}

// ---------------------------------------------------------------------------
// Assignment

namespace {

// The built-in seepage set that carries the water across an interface of this type; none
// for joints and beam interfaces.
PropertySet* seepageInterfaceSetFor(int16_t type) {
    switch (type) {
    case elementSurfaceInterface: return seepageInterfaceSets[0];
    case elementLineInterface: return seepageInterfaceSets[1];
    case elementVolumeInterface: return seepageInterfaceSets[2];
    case elementSurfaceInterface3d: return seepageInterfaceSets[3];
    default: return nullptr;
    }
}

// The structural interface set behind a cut-off: the first of its type in the other
// table, or a new one with the default material.
PropertySet* interfaceSetBehindCutoff(int16_t cutoffType) {
    int16_t type = cutoffType == elementCutoff ? elementSurfaceInterface : elementVolumeInterface;
    for (int16_t i = 0; i < attributeSetTables.secondFieldPropertySetCount; ++i) {
        PropertySet* set = attributeSetTables.secondFieldPropertySetTable[i];
        if (set && set->elementType == type) return set;
    }
    return createSecondFieldPropertySet(type, 0);
}

void setSecondFieldLink(Element* element, PropertySet* set) {
    element->secondFieldPropertySet = set;
    if (!isStagedModel()) return;
    if (!element->stageSecondFieldPropertySets)
        element->stageSecondFieldPropertySets = allocateArray<PropertySet*>((size_t)stageTables.stageCount);
    for (int16_t s = 0; s < stageTables.stageCount; ++s) element->stageSecondFieldPropertySets[s] = set;
}

// In a coupled model the other pass must see the same element: members and shells have no
// seepage part, an interface passes the water through a seepage interface (a cut-off on the
// seepage side stays), and a cut-off stands on a structural interface.
void linkSecondFieldOf(Element* element, const PropertySet* set) {
    if (!analysisSettings.coupled) return;
    int16_t type = set->elementType;
    PropertySet* other = element->secondFieldPropertySet;
    if (isCurveMemberPropertySet(set) || type == elementAxisymmetricShell || type == elementShell) {
        setSecondFieldLink(element, nullptr);
    } else if (isInterfaceType(type)) {
        // Heat passes have no seepage interfaces.
        if (isSeepageFieldKind() && !isCutoffPropertySet(other)) setSecondFieldLink(element, seepageInterfaceSetFor(type));
    } else if (isCutoffType(type)) {
        if (!isInterfacePropertySet(other)) setSecondFieldLink(element, interfaceSetBehindCutoff(type));
    }
}

}  // namespace

void assignCurrentPropertySet(Element* element) {
    PropertySet* set = currentPropertySet;
    if (!element || !set) return;
    element->propertySet = set;
    applyStageRuleTo(element->stagePropertySets, set);
    linkSecondFieldOf(element, set);
    // A piece on its own tapers over its own length; whole members are measured after.
    resetTaperedElementPositions(element, set->materialModel);
}

bool shouldAssignPropertyToNewLineElements() { return shouldAssignCurrentSetToGeneratedMesh(modelLineElements); }

void assignPropertyToSelection() {
    PropertySet* set = currentPropertySet;
    if (!set) return;
    saveLinks();
    countBeforeAssignment = attributeSetTables.propertySetCount;
    int16_t type = set->elementType;
    bool done = false, jointsMade = false;
    switch (pickState.highlightKind) {
    case highlightCurves: done = assignToCurves(type); break;
    case highlightSurfaceMeshes: done = assignToSurfaces(type); break;
    case highlightVolumeMeshes: done = assignToVolumes(type); break;
    case highlightNodes:
        if (isSpringType(type)) {
            done = createSpringsAtSelectedNodes();
        } else if (createJointsAtSelectedNodes() > 0) {
            done = true;
            jointsMade = true;
            selectTool(toolSelectCurve);
            showHintUnderWindow("1. Select curves with joint nodes.", "2. Click \"Assign\" button.");
        }
        break;
    case highlightLineElements: case highlightPlanarElements: case highlightSolidElements:
        done = assignToSelectedElements(type);
        break;
    default: break;
    }
    if (!done) return;
    warnReducedIntegrationIgnored();
    updateTaperedMemberPositions(set, set->materialModel);
    // Made springs, like the other generated elements, do not come back out by Undo.
    selectionState.undoAvailable =
        jointsMade || isSpringType(type) || isSlipType(type) || isSpecialGeneratedType(type) ? 0 : 1;
    clearAllSelectionFlags();
    noteAttributeChange();
    redrawAssignments();
    updateCurrentSetUnassignedFlag();
}

void warnReducedIntegrationIgnored() {
    const PropertySet* set = currentPropertySet;
    if (!isGeotechnicalVariant() || !set || !set->optionFlagA) return;
    const int16_t type = set->elementType, kind = pickState.highlightKind;
    // Whether a chosen element of the meshes lacks a reduced rule (neither of the two
    // node counts); a whole mesh is chosen under the mesh kind, single elements otherwise.
    auto anyChosenWithout = [kind](auto* const* meshes, int32_t count, int16_t meshKind, int first, int second) {
        for (int32_t m = 0; m < count; ++m) {
            if (kind == meshKind && !meshes[m]->selected) continue;
            for (int32_t e = 0; e < meshes[m]->elementCount; ++e) {
                const Element* element = meshes[m]->elements[e];
                if ((kind == meshKind || element->selected) && element->nodeCount != first &&
                    element->nodeCount != second)
                    return true;
            }
        }
        return false;
    };
    if ((type == elementPlaneStrain || type == elementShell) &&
        (kind == highlightSurfaceMeshes || kind == highlightPlanarElements) &&
        anyChosenWithout(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, highlightSurfaceMeshes, 4, 8))
        showNotice("Reduced integration option is ignored for triangular elements.");
    else if (type == elementSolid && (kind == highlightVolumeMeshes || kind == highlightSolidElements) &&
             anyChosenWithout(modelTables.volumeMeshTable, modelTables.volumeMeshCount, highlightVolumeMeshes, 8, 20))
        showNotice("Reduced integration option is ignored for tetrahedral elements.");
}

void pickUpPropertyOfSelection() {
    PropertySet* shown = currentPropertySet;
    PropertySet* candidate = nullptr;
    bool first = true, uniform = true;
    auto visit = [&](const Element* e) {
        if (!uniform) return;
        PropertySet* set = e->propertySet;
        if (first) {
            candidate = set;
            first = false;
        } else if (set != candidate) {
            uniform = false;
        }
    };
    int16_t kind = pickState.highlightKind;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; e < surface->elementCount; ++e)
            if ((kind == highlightSurfaceMeshes && surface->selected) ||
                (kind == highlightPlanarElements && surface->elements[e]->selected))
                visit(surface->elements[e]);
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; e < volume->elementCount; ++e)
            if ((kind == highlightVolumeMeshes && volume->selected) ||
                (kind == highlightSolidElements && volume->elements[e]->selected))
                visit(volume->elements[e]);
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        for (Curve* segment = curve; segment; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount; ++e)
                if ((kind == highlightCurves && curve->selected) ||
                    (kind == highlightLineElements && segment->lineElements[e]->selected))
                    visit(segment->lineElements[e]);
    }
    selectionState.undoAvailable = 0;
    if (!uniform) {
        currentPropertySet = shown;
        showNotice("Properties of the selected objects are not uniform!");
        return;
    }
    if (!candidate) {
        currentPropertySet = shown;
        showNotice("Properties are not assigned to the selected objects!");
        return;
    }
    currentPropertySet = candidate;
    refreshPropertyPage();
    redrawAssignments();
}

void undoPropertyAssignment() {
    restoreLinks();
    if (attributeSetTables.propertySetCount > countBeforeAssignment) {
        attributeSetTables.propertySetCount = countBeforeAssignment;
        freeParkedPropertySets();
        if (indexOfPropertySet(currentPropertySet) < 0) makeSetCurrentAt(countBeforeAssignment - 1);
        fillSetNumberCombo(attributeSetTables.propertySetCount, indexOfPropertySet(currentPropertySet));
    }
    noteAttributeChange();
    refreshPropertyPage();
    redrawAssignments();
}

// ---------------------------------------------------------------------------
// Removal, deletion, condensing

bool isCurveCarrierType(int16_t type) {
    return isCurveInterfaceType(type) || isSlipType(type) || type == elementCutoff || isPlaneSeepageInterfaceType(type);
}

// Clear on curves whose elements were made by splitting or doubling the mesh takes every
// element of their set away, so that no split is left without its elements; true when
// the selection was such.
bool deleteSpecialElementsOfSelectedCurves() {
    std::vector<Curve*> picked;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (!curve->selected) continue;
        // A side curve stands for the partner that carries the elements.
        const Element* first = curve->lineElementCount > 0 ? curve->lineElements[0] : nullptr;
        if (curve->linkedCurve && first && !(first->propertySet && isCurveCarrierType(first->propertySet->elementType)))
            curve = curve->linkedCurve;
        if (std::find(picked.begin(), picked.end(), curve) == picked.end()) picked.push_back(curve);
    }
    PropertySet* special = nullptr;
    for (Curve* curve : picked)
        for (Curve* segment = curve; segment && !special; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount && !special; ++e) {
                PropertySet* set = segment->lineElements[e]->propertySet;
                if (set && (isInterfaceOrSlipType(set->elementType) || set->elementType == elementCutoff ||
                            set->elementType == elementJoint || set->elementType == elementBeamInterface))
                    special = set;
            }
    if (!special) return false;
    for (Curve* curve : picked)
        for (Curve* segment = curve; segment; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount; ++e)
                if (segment->lineElements[e]->propertySet != special) {
                    showNotice("The selected curves cannot be deleted due to mixed type of elements.");
                    return true;
                }
    const char* question = nullptr;
    switch (special->elementType) {
    case 16: case 25: question = "All the interface elements with this property will be deleted.  This action cannot be undone."; break;
    case 17: question = "All the slip bars with their property will be deleted.  This action cannot be undone."; break;
    case 34: question = "All the slip frames with their property will be deleted.  This action cannot be undone."; break;
    case 35: question = "All the joint elements with this property will be deleted.  This action cannot be undone."; break;
    case 36:
        question = "All the beam interface elements with this property will be deleted.  This action cannot be undone.";
        break;
    default: return true;
    }
    if (!askYesNo(question)) return true;
    savedLinks.clear();
    selectionState.undoAvailable = 0;
    PropertySet* annexed = isSlipType(special->elementType) ? special->annexedSet : nullptr;
    if (isSlipType(special->elementType)) deleteSlipBarsOfSet(special);
    else if (special->elementType == elementJoint) deleteJointsOfSet(special);
    else if (special->elementType == elementBeamInterface) deleteBeamInterfacesOfSet(special);
    else deleteCurveInterfacesOfSet(special);
    forEachAttributeElement([special, annexed](Element* e) {
        clearElementProperty(e, special, true);
        if (annexed) clearElementProperty(e, annexed, true);
    });
    clearAllSelectionFlags();
    noteAttributeChange();
    redrawAssignments();
    updateCurrentSetUnassignedFlag();
    return true;
}

void removePropertiesFromSelection() {
    if (!confirmDiscardResults(0, "Deleting an element property", 0)) return;
    int16_t kind = pickState.highlightKind;
    if (kind == highlightLineElements && curveElementsCarry(isInterfaceOrSlipType)) {
        showNotice("Interface elements cannot be deleted Individually.");
        return;
    }
    if (kind == highlightCurves && deleteSpecialElementsOfSelectedCurves()) return;
    // The interface volumes among the picked volumes go first, joining the mesh they split;
    // the links saved for Undo would name their elements, so there is no Undo then.
    bool dissolved = false;
    if (kind == highlightVolumeMeshes)
        for (int32_t v = modelTables.volumeMeshCount - 1; v >= 0; --v) {
            VolumeMesh* volume = modelTables.volumeMeshTable[v];
            const PropertySet* set = volume->selected && volume->elementCount > 0 ? volume->elements[0]->propertySet : nullptr;
            int16_t type = set ? set->elementType : (int16_t)-1;
            if (type == elementVolumeInterface || type == elementSurfaceInterface3d ||
                (type == elementCutoff3d && !isCoupledStructuralAnalysis())) {
                dissolveInterfaceVolume(volume);
                dissolved = true;
            }
        }
    if (dissolved) purgeDissolvedInterfacesFromStages();
    // A picked joint or beam-interface element goes with its curve, the members joined back.
    if (kind == highlightLineElements)
        for (int32_t c = modelTables.curveCount - 1; c >= 0; --c) {
            Curve* curve = modelTables.curveTable[c];
            if (curve->lineElementCount == 1 && curve->lineElements[0]->selected &&
                (deleteJointsOfElement(curve->lineElements[0]) ||
                 deleteBeamInterfacesOfElement(curve->lineElements[0])))
                dissolved = true;
        }
    saveLinks();
    selectionState.undoAvailable = dissolved ? 0 : 1;
    auto clear = [](Element* e) { clearElementProperty(e, nullptr, false); };
    for (int32_t c = modelTables.curveCount - 1; c >= 0; --c) {
        Curve* curve = modelTables.curveTable[c];
        for (Curve* segment = curve; segment; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount; ++e)
                if ((kind == highlightCurves && curve->selected) ||
                    (kind == highlightLineElements && segment->lineElements[e]->selected))
                    clear(segment->lineElements[e]);
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; e < surface->elementCount; ++e)
            if ((kind == highlightSurfaceMeshes && surface->selected) ||
                (kind == highlightPlanarElements && surface->elements[e]->selected))
                clear(surface->elements[e]);
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; e < volume->elementCount; ++e)
            if ((kind == highlightVolumeMeshes && volume->selected) ||
                (kind == highlightSolidElements && volume->elements[e]->selected))
                clear(volume->elements[e]);
    }
    clearAllSelectionFlags();
    noteAttributeChange();
    checkAttributeMenuForActiveWindow(false);
    redrawAssignments();
    updateCurrentSetUnassignedFlag();
}

void deleteCurrentPropertySet() {
    PropertySet* set = currentPropertySet;
    if (!set) return;
    // A slip set takes its annexed line-element set along.
    PropertySet* annexed = isSlipType(set->elementType) ? set->annexedSet : nullptr;
    if (isSpecialGeneratedType(set->elementType)) {
        // The elements of these sets go with them, and do not come back.
        selectionState.undoAvailable = 0;
        const char* question = generatedSetQuestion(set->elementType);
        if (question && !askYesNo(question)) return;
        if (isSpringType(set->elementType)) {
            // The saved links may name the spring elements that go now.
            savedLinks.clear();
            deleteSpringsOfSet(set);
        } else if (isSlipType(set->elementType)) {
            savedLinks.clear();
            deleteSlipBarsOfSet(set);
        } else if (set->elementType == elementSurfaceInterface || set->elementType == elementCutoff ||
                   set->elementType == elementLineInterface) {
            savedLinks.clear();
            deleteCurveInterfacesOfSet(set);
        } else if (set->elementType == elementJoint) {
            savedLinks.clear();
            deleteJointsOfSet(set);
        } else if (set->elementType == elementBeamInterface) {
            savedLinks.clear();
            deleteBeamInterfacesOfSet(set);
        } else if (set->elementType == elementVolumeInterface || set->elementType == elementSurfaceInterface3d ||
                   set->elementType == elementCutoff3d) {
            // The saved links may name the elements of the interface volumes that go now.
            savedLinks.clear();
            deleteInterfaceVolumesOfProperty(set);
        }
        // Every stage lets go of the set and its annexed set, so that no link names a
        // parked record.
        forEachAttributeElement([set, annexed](Element* e) {
            clearElementProperty(e, set, true);
            if (annexed) clearElementProperty(e, annexed, true);
        });
    } else {
        if (set->annexedSet) {
            showNotice("This property set is annexed to slip bar, and cannot be deleted!");
            return;
        }
        saveLinks();
        selectionState.undoAvailable = 1;
        // Every stage lets go of the set, so that no slot names a parked record.
        forEachAttributeElement([set](Element* e) { clearElementProperty(e, set, true); });
    }
    int16_t position = indexOfPropertySet(set);
    if (set->elementType == elementAnalysisType) removePropertyLayerEverywhere(set);
    if (attributeSetTables.propertySetCount > (annexed ? 2 : 1)) {
        for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i) attributeSetTables.propertySetTable[i]->keepFlag = 1;
        set->keepFlag = 0;
        if (annexed) annexed->keepFlag = 0;
        condensePropertySetTable();
        makeSetCurrentAt(position);
    }
    fillSetNumberCombo(attributeSetTables.propertySetCount, indexOfPropertySet(currentPropertySet));
    refreshPropertyPage();
    toolState[wordLastAction] = actionAttributeSetDeleted;
    noteAttributeChange();
    redrawAssignments();
}

void condensePropertySets() {
    int16_t count = attributeSetTables.propertySetCount;
    if (count <= 1) return;
    PropertySet* current = currentPropertySet;
    int16_t position = indexOfPropertySet(current);
    for (int16_t i = 0; i < count; ++i) attributeSetTables.propertySetTable[i]->keepFlag = 0;
    forEachAttributeElement([](Element* e) {
        if (e->propertySet) e->propertySet->keepFlag = 1;
    });
    // Layers are carried by curves and surface meshes, not by elements.
    for (int16_t i = 0; i < count; ++i)
        if (isPropertyLayerInUse(attributeSetTables.propertySetTable[i])) attributeSetTables.propertySetTable[i]->keepFlag = 1;
    if (current && position == count - 1) current->keepFlag = 1;
    saveLinks();
    condensePropertySetTable();
    if (indexOfPropertySet(current) < 0) makeSetCurrentAt(position);
    fillSetNumberCombo(attributeSetTables.propertySetCount, indexOfPropertySet(currentPropertySet));
    refreshPropertyPage();
    redrawAssignments();
}

void undoPropertyRemoval() {
    restoreLinks();
    if (restoreTableOrder()) {
        if (indexOfPropertySet(currentPropertySet) < 0) makeSetCurrentAt(attributeSetTables.propertySetCount - 1);
        fillSetNumberCombo(attributeSetTables.propertySetCount, indexOfPropertySet(currentPropertySet));
    }
    noteAttributeChange();
    refreshPropertyPage();
    redrawAssignments();
}

// ---------------------------------------------------------------------------
// Drawing

namespace {

bool passesFilter(const PropertySet* set, bool current) {
    return current ? set && set == currentPropertySet : set && set != currentPropertySet;
}

void selectSetPen(const PropertySet* set, bool current) {
    if (propertyColourSwitch) selectPropertySetPen(set);
    else if (current && !DisplayFlags[flagCurrentSetOnlyShown]) selectWidePurplePen();
    else if (current) selectPurplePen();
    else selectPinkPen();
}

void drawSurfacesByProperty(bool current) {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!isSurfaceMeshDisplayed(surface)) continue;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            Element* element = surface->elements[e];
            const PropertySet* set = getPropertySetInCurrentStage(element);
            if (!passesFilter(set, current)) continue;
            selectSetPen(set, current);
            drawElementOutlineOnScreen(element);
        }
    }
}

void drawLineElementsByProperty(bool current) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (!isCurveDisplayed(curve)) continue;
        for (Curve* segment = curve; segment; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount; ++e) {
                Element* element = segment->lineElements[e];
                const PropertySet* set = getPropertySetInCurrentStage(element);
                if (!passesFilter(set, current)) continue;
                selectSetPen(set, current);
                drawElementOutlineOnScreen(element);
            }
    }
}

// A layer is drawn as ticks from the nodes of its curve to its side, 10 pixels long,
// joined at their tips. The side is the mean normal of the node's sides turned to the
// upper side, or the lower one when the slot's side byte is set.
struct LayerTick {
    double normal[3];
    int32_t count;
};

void drawLayerTicks(const std::vector<Node*>& nodes, std::unordered_map<const Node*, LayerTick>& ticks, uint8_t side) {
    double offset = ViewState.mainScale > 0 ? 10.0 / ViewState.mainScale : 0.0;
    int32_t previous[2] = {0, 0};
    const Node* last = nullptr;
    for (const Node* node : nodes) {
        if (node == last) continue;
        LayerTick& t = ticks[node];
        double at[3];
        for (int k = 0; k < 3; ++k) {
            double n = t.count > 0 ? t.normal[k] / t.count : 0.0;
            at[k] = node->coordinates[k] + offset * (side ? -n : n);
        }
        int32_t base[2], tip[2];
        projectPointToWindow(node->coordinates, base);
        projectPointToWindow(at, tip);
        moveToPoint(base[0], base[1]);
        lineToPoint(tip[0], tip[1]);
        if (last) {
            moveToPoint(previous[0], previous[1]);
            lineToPoint(tip[0], tip[1]);
        }
        previous[0] = tip[0], previous[1] = tip[1];
        last = node;
    }
}

void addLayerNormal(std::unordered_map<const Node*, LayerTick>& ticks, const Node* node, const double* n) {
    LayerTick& t = ticks[node];
    for (int k = 0; k < 3; ++k) t.normal[k] += n[k];
    ++t.count;
}

// The upper side of a line piece in the plane: its direction turned a quarter back,
// pointing along the vertical axis.
void addPieceNormal(std::unordered_map<const Node*, LayerTick>& ticks, const Node* a, const Node* b) {
    double d[3] = {b->coordinates[0] - a->coordinates[0], b->coordinates[1] - a->coordinates[1], 0.0};
    double length = std::hypot(d[0], d[1]);
    if (length <= 0.0) return;
    double n[3] = {d[1] / length, -d[0] / length, 0.0};
    if (n[VerticalAxis] < 0) n[0] = -n[0], n[1] = -n[1];
    addLayerNormal(ticks, a, n);
    addLayerNormal(ticks, b, n);
}

void drawCurvePropertyLayer(const Curve* curve, int slot) {
    std::unordered_map<const Node*, LayerTick> ticks;
    std::vector<Node*> nodes;
    for (const Curve* s = curve; s; s = s->next) {
        if (s->lineElementCount > 0)
            for (int16_t e = 0; e < s->lineElementCount; ++e)
                addPieceNormal(ticks, s->lineElements[e]->nodes[0], s->lineElements[e]->nodes[1]);
        else
            for (int16_t i = 0; i + 1 < s->nodeCount; ++i) addPieceNormal(ticks, s->nodes[i], s->nodes[i + 1]);
        for (int16_t i = 0; i < s->nodeCount; ++i) nodes.push_back(s->nodes[i]);
    }
    drawLayerTicks(nodes, ticks, curve->propertyFlags[slot]);
}

// Surface meshes in space: along each boundary curve, the normals of the mesh elements
// that hold its pieces.
void drawSurfacePropertyLayer(const SurfaceMesh* surface, int slot) {
    for (int16_t b = 0; b < surface->curveCount; ++b) {
        std::unordered_map<const Node*, LayerTick> ticks;
        std::vector<Node*> nodes;
        for (const Curve* s = surface->curves[b]; s; s = s->next) {
            for (int16_t i = 0; i + 1 < s->nodeCount; ++i) {
                const Node *p = s->nodes[i], *q = s->nodes[i + 1];
                for (int32_t e = 0; e < surface->elementCount; ++e) {
                    const Element* element = surface->elements[e];
                    int32_t corners = element->nodeCount > 4 ? element->nodeCount / 2 : element->nodeCount;
                    bool holds = false;
                    for (int32_t k = 0; k < corners && !holds; ++k) {
                        const Node *u = element->nodes[k], *v = element->nodes[(k + 1) % corners];
                        holds = (u == p && v == q) || (u == q && v == p);
                    }
                    if (!holds || corners < 3) continue;
                    const double *x0 = element->nodes[0]->coordinates, *x1 = element->nodes[1]->coordinates,
                                 *x2 = element->nodes[2]->coordinates;
                    double u[3], v[3], n[3];
                    for (int k = 0; k < 3; ++k) u[k] = x1[k] - x0[k], v[k] = x2[k] - x1[k];
                    n[0] = u[1] * v[2] - u[2] * v[1], n[1] = u[2] * v[0] - u[0] * v[2], n[2] = u[0] * v[1] - u[1] * v[0];
                    double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                    if (length <= 0.0) continue;
                    for (double& c : n) c /= length;
                    addLayerNormal(ticks, p, n);
                    addLayerNormal(ticks, q, n);
                    break;
                }
            }
            for (int16_t i = 0; i < s->nodeCount; ++i) nodes.push_back(s->nodes[i]);
        }
        for (auto& [node, t] : ticks)
            if (t.normal[VerticalAxis] < 0)
                for (double& c : t.normal) c = -c;
        drawLayerTicks(nodes, ticks, surface->propertyFlags[slot]);
    }
}

// The current set's layers with the flag on, otherwise the first slot holding another set.
void drawPropertyLayers(bool current) {
    auto slotOf = [current](PropertySet* const* slots) {
        for (int k = 0; k < 2; ++k)
            if (slots[k] && (current ? slots[k] == currentPropertySet : slots[k] != currentPropertySet)) return k;
        return -1;
    };
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        int slot = slotOf(curve->propertySets);
        if (slot < 0 || !isCurveDisplayed(curve)) continue;
        selectSetPen(curve->propertySets[slot], current);
        drawCurvePropertyLayer(curve, slot);
    }
    if (getModelDimension() != 3) return;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        int slot = slotOf(surface->propertySets);
        if (slot < 0) continue;
        selectSetPen(surface->propertySets[slot], current);
        drawSurfacePropertyLayer(surface, slot);
    }
}

void drawScreenLine(const Node* a, const Node* b) {
    moveToPoint((int32_t)std::lround(a->screenCoordinates[0]), (int32_t)std::lround(a->screenCoordinates[1]));
    lineToPoint((int32_t)std::lround(b->screenCoordinates[0]), (int32_t)std::lround(b->screenCoordinates[1]));
}

// A volume whose elements carry one set shows the elements of its bounding surfaces;
// otherwise each bounding-surface edge shows the set that holds both its nodes, the later
// set in the table where two do.
void drawVolumeByProperty(const VolumeMesh* volume, bool current) {
    if (volume->elementCount <= 0) return;
    const PropertySet* first = getPropertySetInCurrentStage(volume->elements[0]);
    bool uniform = true;
    for (int32_t e = 1; e < volume->elementCount && uniform; ++e)
        uniform = getPropertySetInCurrentStage(volume->elements[e]) == first;
    if (uniform) {
        if (!passesFilter(first, current)) return;
        selectSetPen(first, current);
        for (int16_t s = 0; s < volume->surfaceCount; ++s)
            for (int32_t e = 0; e < volume->surfaces[s]->elementCount; ++e)
                drawElementOutlineOnScreen(volume->surfaces[s]->elements[e]);
        return;
    }
    std::map<std::pair<const Node*, const Node*>, int16_t> edgeSets;
    for (int16_t s = 0; s < volume->surfaceCount; ++s)
        for (int32_t e = 0; e < volume->surfaces[s]->elementCount; ++e) {
            const Element* element = volume->surfaces[s]->elements[e];
            for (int i = 0; i < element->nodeCount; ++i) {
                const Node* a = element->nodes[i];
                const Node* b = element->nodes[(i + 1) % element->nodeCount];
                edgeSets[a < b ? std::make_pair(a, b) : std::make_pair(b, a)] = -1;
            }
        }
    std::unordered_map<const Node*, int16_t> nodeSets;
    for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i) {
        const PropertySet* set = attributeSetTables.propertySetTable[i];
        if (!passesFilter(set, current)) continue;
        for (int32_t e = 0; e < volume->elementCount; ++e)
            if (getPropertySetInCurrentStage(volume->elements[e]) == set)
                for (int k = 0; k < volume->elements[e]->nodeCount; ++k) nodeSets[volume->elements[e]->nodes[k]] = i;
        for (auto& [edge, index] : edgeSets) {
            auto a = nodeSets.find(edge.first), b = nodeSets.find(edge.second);
            if (a != nodeSets.end() && b != nodeSets.end() && a->second == i && b->second == i) index = i;
        }
    }
    for (const auto& [edge, index] : edgeSets) {
        if (index < 0) continue;
        selectSetPen(attributeSetTables.propertySetTable[index], current);
        drawScreenLine(edge.first, edge.second);
    }
}

void drawVolumesByProperty(bool current) {
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (isVolumeMeshDisplayed(volume)) drawVolumeByProperty(volume, current);
    }
}

}  // namespace

void drawPropertyAssignments() {
    for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i) attributeSetTables.propertySetTable[i]->number = i;
    if (propertyColourSwitch) createPropertySetPens();
    if (!DisplayFlags[flagCurrentSetOnlyShown]) {
        drawVolumesByProperty(false);
        drawLineElementsByProperty(false);
        drawSurfacesByProperty(false);
        drawPropertyLayers(false);
    }
    if (currentPropertySet) {
        drawVolumesByProperty(true);
        drawLineElementsByProperty(true);
        drawSurfacesByProperty(true);
        drawPropertyLayers(true);
    }
    if (propertyColourSwitch) deletePropertySetPens();
    selectForegroundPen();
}

void highlightUnassignedElements(Element* const* elements, int32_t count) {
    if (!currentViewWindow || count <= 0) return;
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    selectPinkPen();
    for (int32_t i = 0; i < count; ++i) drawElementOutlineOnScreen(elements[i]);
    selectForegroundPen();
    copyDcToMainViewWindow(ViewCanvas.dc);
}

int16_t handlePropertyDoubleClick() {
    if (!elementPropertyWindow || activeAttributeWindow != elementPropertyWindow) return 0;
    int32_t selected = 0;
    Element* element = nullptr;
    bool curveFound = false;
    switch (selectionObjectKind()) {
    case PickedObjects::curves: {
        Curve* curve = firstSelectedOf(modelTables.curveTable, modelTables.curveCount, &selected);
        curveFound = curve != nullptr;
        element = curve && curve->lineElementCount > 0 ? curve->lineElements[0] : nullptr;
        break;
    }
    case PickedObjects::surfaceMeshes: {
        SurfaceMesh* surface = firstSelectedOf(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, &selected);
        element = surface && surface->elementCount > 0 ? surface->elements[0] : nullptr;
        break;
    }
    case PickedObjects::volumeMeshes: {
        VolumeMesh* volume = firstSelectedOf(modelTables.volumeMeshTable, modelTables.volumeMeshCount, &selected);
        element = volume && volume->elementCount > 0 ? volume->elements[0] : nullptr;
        break;
    }
    case PickedObjects::lineElements: case PickedObjects::planarElements: case PickedObjects::solidElements:
        element = firstSelectedAttributeElement(&selected);
        break;
    default: return 0;
    }
    if (selected != 1) return 0;
    // An embedded set goes to curves that may have no elements yet.
    const bool embedded = currentPropertySet && isEmbeddedType((ElementTypeCode)currentPropertySet->elementType);
    if (!element && !(embedded && curveFound)) return 0;
    beepWarning();
    PropertySet* carried = element ? getPropertySetInCurrentStage(element) : nullptr;
    if (carried && indexOfPropertySet(carried) >= 0) {
        checkAttributeMenuForActiveWindow(true);
        clearPickedObjectsOfHighlightKind();
        if (carried != currentPropertySet) selectPropertySet(indexOfPropertySet(carried));
        else redrawPickHighlight();
        return 1;
    }
    if (confirmDiscardResults(0, "Assigning an element property", 0) && validatePropertySet(currentPropertySet)) {
        assignPropertyToSelection();
        toolState[wordLastAction] = actionAttributeAssigned;
    }
    clearPickedObjectsOfHighlightKind();
    checkAttributeMenuForActiveWindow(false);
    redrawPickHighlight();
    return -1;
}
