// The boundary-condition window: templates, opening and closing, the per-DOF rows,
// the assignment of the current set (Replace or Add), removal, deletion, pick-up,
// condensing and Undo.
// Local directions: the tangent object of a set, copies where another one is needed, the
// tangent step when a node or curve lies on more than one.
// LEAST: the tips show where Qt puts them, by the pointer, not at anchors of their own;
// only the English tip texts are written.
#include "attributes/windows/boundary_window.h"

#include "analysis/options/results_discard.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_menus.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/connectivity_sets.h"
#include "graphics/views/selection.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/object_kinds.h"
#include "model/project_queries.h"
#include "model/stage_table.h"
#include "platform/dialog_item_tips.h"
#include "platform/dialog_items.h"
#include "platform/device_contexts.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/interface_language.h"
#include "platform/keys_and_time.h"
#include "platform/memory_blocks.h"
#include "platform/menu_primitives.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

// One when an assignment adds to what a node already carries, zero when it replaces it;
// assignBoundarySetToNode reads it for each node. The radio buttons write it together with
// lastAddModeChoice, and refreshBoundaryConditionWindow rewrites it for the current set, so a
// value put here alone lasts only until the next refresh.
uint8_t addModeSwitch = 0;
// How many DOF rows are in use. Opening the window sets it, capped at the rows of the chosen
// template, and the loops over dofFree and dofValue stop at it. Rows past it stay hidden, and
// comparing or merging sets leaves them out.
int16_t nodalDofCount = 2;
// Stage of the tangent step: 0 when none is running, 1 while the user has still to pick one curve
// or surface mesh, 2 when exactly one is picked and the button may finish the step.
// setTangentPrompt writes it together with the controls that belong to the stage; closing the
// window puts it back to 0.
int16_t tangentStepState = 0;

namespace {

// Control ids of the boundary windows. The per-row controls take consecutive ids from a base:
// restraint boxes 13 to 18, value boxes 19 to 24, labels 41 to 46. handleBoundaryConditionCommand
// turns an id back into a row by subtracting the base, so no other control may sit inside these
// runs.
enum BoundaryControl : int16_t {
    replaceRadio = 8, addRadio = 9, localBox = 10, directionalBox = 11, firstRestraintBox = 13, firstValueBox = 19,
    modeCaptionA = 25, modeCaptionB = 26, perAreaBox = 27, tangentButton = 30, firstPrompt = 31, secondPrompt = 32,
    firstDofLabel = 41
};
// Six rows fill the id runs exactly: the value box of row 5 is 19 + 5 = 24 and the first mode
// caption is 25. A seventh row would share its id with that caption, so a higher limit needs new
// ids as well.
constexpr int16_t dofRowLimit = 6;
// The user's own choice between Replace and Add. A set with local directions forces addModeSwitch
// to 0; this copy survives that, and the next refresh on a set without local directions brings the
// choice back.
uint8_t lastAddModeChoice = 0;
int16_t naturalDofCount = 2;
// Number of sets in the table when the last assignment began. Merging and the copies for tangent
// objects append sets at the end, so undoBoundaryAssignment removes what the assignment made by
// cutting the table back to this count.
int16_t boundarySetCountBeforeAssign = 0;

// ---------------------------------------------------------------------------
// Templates

#define DOF_ROW(i, label)                                                                                     \
    {(int16_t)(firstDofLabel + (i)), itemStaticText, label, 4, (int16_t)(106 + 14 * (i)), 30, 10, 0},          \
    {(int16_t)(firstRestraintBox + (i)), itemCheckBox, "", 46, (int16_t)(106 + 14 * (i)), 12, 10, 0},          \
    {(int16_t)(firstValueBox + (i)), itemEdit, "", 80, (int16_t)(104 + 14 * (i)), 70, 12, 0}
// Common top of the full windows. The prompts and the tangent button start hidden and overlap the
// mode controls, for instance both secondPrompt and localBox at y 54, so only one group may show
// at a time; setTangentPrompt swaps them. The two captions are push buttons one above the other
// that read as one heading, and a click on either changes the input mode.
#define BOUNDARY_HEAD(tangentText)                                                                            \
    ATTRIBUTE_WINDOW_HEAD(84),                                        \
    {replaceRadio, itemRadioButton, "Replace", 4, 40, 50, 10, itemStyleGroup},                                \
    {addRadio, itemRadioButton, "Add", 60, 40, 40, 10, 0},                                                    \
    {localBox, itemCheckBox, "Local directions", 4, 54, 80, 10, 0},                                           \
    {directionalBox, itemCheckBox, "Directional spring", 84, 54, 80, 10, 0},                                  \
    {perAreaBox, itemCheckBox, "Spring constant per unit area", 4, 66, 140, 10, 0},                           \
    {tangentButton, itemPushButton, tangentText, 4, 78, 90, 13, itemStyleHidden},                             \
    {firstPrompt, itemStaticText, "", 4, 42, 150, 10, itemStyleHidden},                                       \
    {secondPrompt, itemStaticText, "", 4, 54, 150, 10, itemStyleHidden},                                      \
    {39, itemStaticText, "Check Restraint", 4, 94, 74, 10, itemStyleCentred},                                 \
    {modeCaptionA, itemPushButton, "Prescribed", 80, 84, 70, 10, 0},                                         \
    {modeCaptionB, itemPushButton, "Displace.", 80, 94, 70, 10, 0}

// Row i edits dofFree[i] and dofValue[i] of the set, so the order of the rows is the order of the
// stored degrees of freedom, not just a matter of layout.
const DialogItemTemplate items510[] = {BOUNDARY_HEAD("Set Tangent Curve"), DOF_ROW(0, "\u0394x"), DOF_ROW(1, "\u0394y")};
const DialogItemTemplate items511[] = {BOUNDARY_HEAD("Set Tangent Curve"), DOF_ROW(0, "\u0394x"), DOF_ROW(1, "\u0394y"),
                                       DOF_ROW(2, "\u03b8z")};
// Plate rows: row 0 is the displacement in Z, so dofFree[0] means Z here where it means X in the
// other windows. rowQuantity makes the same shift for the tips.
const DialogItemTemplate items512[] = {BOUNDARY_HEAD("Set Tangent Curve"), DOF_ROW(0, "\u0394z"), DOF_ROW(1, "\u03b8x"),
                                       DOF_ROW(2, "\u03b8y")};
// The button text names a surface mesh here and in the next two tables. The kind of object the
// user really picks is decided by analysis kind in beginTangentSelection, and the two have to
// agree.
const DialogItemTemplate items513[] = {BOUNDARY_HEAD("Set Tangent Surface Mesh"), DOF_ROW(0, "\u0394x"),
                                       DOF_ROW(1, "\u0394y"), DOF_ROW(2, "\u0394z"), DOF_ROW(3, "\u03b8x"),
                                       DOF_ROW(4, "\u03b8y")};
const DialogItemTemplate items514[] = {BOUNDARY_HEAD("Set Tangent Surface Mesh"), DOF_ROW(0, "\u0394x"),
                                       DOF_ROW(1, "\u0394y"), DOF_ROW(2, "\u0394z")};
const DialogItemTemplate items515[] = {BOUNDARY_HEAD("Set Tangent Surface Mesh"), DOF_ROW(0, "\u0394x"),
                                       DOF_ROW(1, "\u0394y"), DOF_ROW(2, "\u0394z"), DOF_ROW(3, "\u03b8x"),
                                       DOF_ROW(4, "\u03b8y"), DOF_ROW(5, "\u03b8z")};

// The geotechnical edition's windows: the head and the DOF rows only.
#define GEOTECHNICAL_DOF_ROW(i, label)                                                                        \
    {(int16_t)(firstDofLabel + (i)), itemStaticText, label, 4, (int16_t)(62 + 14 * (i)), 30, 10, 0},           \
    {(int16_t)(firstRestraintBox + (i)), itemCheckBox, "", 46, (int16_t)(62 + 14 * (i)), 12, 10, 0},           \
    {(int16_t)(firstValueBox + (i)), itemEdit, "", 80, (int16_t)(60 + 14 * (i)), 70, 12, 0}
// Head without the Replace and Add buttons, the local box, the spring boxes and the tangent
// controls. Code that works on those controls also runs for these windows, so it meets ids that
// the template does not have.
#define GEOTECHNICAL_HEAD                                                                                     \
    ATTRIBUTE_WINDOW_HEAD(84),                                                                                \
    {39, itemStaticText, "Check Restraint", 30, 40, 50, 20, itemStyleCentred},                                \
    {modeCaptionA, itemPushButton, "Prescribed", 80, 40, 70, 10, 0},                                         \
    {modeCaptionB, itemPushButton, "Displace.", 80, 50, 70, 10, 0}

const DialogItemTemplate items1205[] = {GEOTECHNICAL_HEAD, GEOTECHNICAL_DOF_ROW(0, "\u0394x"),
                                        GEOTECHNICAL_DOF_ROW(1, "\u0394y")};
const DialogItemTemplate items1206[] = {GEOTECHNICAL_HEAD, GEOTECHNICAL_DOF_ROW(0, "\u0394x"),
                                        GEOTECHNICAL_DOF_ROW(1, "\u0394y"), GEOTECHNICAL_DOF_ROW(2, "\u0394z")};
const DialogItemTemplate items1207[] = {GEOTECHNICAL_HEAD, GEOTECHNICAL_DOF_ROW(0, "\u0394x"),
                                        GEOTECHNICAL_DOF_ROW(1, "\u0394y"), GEOTECHNICAL_DOF_ROW(2, "\u03b8z")};
const DialogItemTemplate items1208[] = {GEOTECHNICAL_HEAD,
                                        GEOTECHNICAL_DOF_ROW(0, "\u0394x"),
                                        GEOTECHNICAL_DOF_ROW(1, "\u0394y"),
                                        GEOTECHNICAL_DOF_ROW(2, "\u0394z"),
                                        GEOTECHNICAL_DOF_ROW(3, "\u03b8x"),
                                        GEOTECHNICAL_DOF_ROW(4, "\u03b8y"),
                                        GEOTECHNICAL_DOF_ROW(5, "\u03b8z")};

#define COUNT_OF(items) (int32_t)(sizeof(items) / sizeof(items[0]))
// The height follows the rows: they start at y 106 and lie 14 apart, so two rows give 110 + 28 =
// 138 with the last row running from 120 to 130. The row count passed here has to match the
// DOF_ROW entries of the item list and the answer of templateRows.
#define BOUNDARY_TEMPLATE(number, items, rows) \
    {number, "", 156, (int16_t)(110 + 14 * (rows)), items, COUNT_OF(items), attributeWindowProc}
// The same sum for the shorter head, whose rows start at y 62: two rows give 66 + 28 = 94, with
// the second row at 76.
#define GEOTECHNICAL_TEMPLATE(number, items, rows) \
    {number, "", 156, (int16_t)(66 + 14 * (rows)), items, COUNT_OF(items), attributeWindowProc}
// Every number chooseTemplate can return, other than 0, needs its entry here, and beside it a row
// count in templateRows and labels in dofLabelTable.
const DialogTemplate boundaryTemplates[] = {
    BOUNDARY_TEMPLATE(510, items510, 2), BOUNDARY_TEMPLATE(511, items511, 3), BOUNDARY_TEMPLATE(512, items512, 3),
    BOUNDARY_TEMPLATE(513, items513, 5), BOUNDARY_TEMPLATE(514, items514, 3), BOUNDARY_TEMPLATE(515, items515, 6),
    GEOTECHNICAL_TEMPLATE(1205, items1205, 2), GEOTECHNICAL_TEMPLATE(1206, items1206, 3),
    GEOTECHNICAL_TEMPLATE(1207, items1207, 3), GEOTECHNICAL_TEMPLATE(1208, items1208, 6),
};
DialogTemplateTable boundaryTemplateTable(boundaryTemplates, COUNT_OF(boundaryTemplates));

// The template and the natural DOF count of the analysis kind; 0 when the kind has none.
uint16_t chooseTemplate(int16_t kind, int16_t dofs, int16_t* natural) {
    // This variant has windows for the plane kinds 0 to 2 and for kind 5 only; any other kind ends
    // in the default and gets no window. The switch returns on each path, so the general table
    // below is not reached.
    if (isGeotechnicalVariant()) {
        switch (kind) {
        case 0: case 1: case 2: *natural = 2; return dofs == 2 ? 1205 : 1207;
        case 5: *natural = 3; return dofs == 3 ? 1206 : 1208;
        default: return 0;
        }
    }
    // A DOF count that matches no smaller template falls to the larger one. Kind 0 with a count of
    // 0, as before any element exists, takes 511 with its three rows while the natural count stays
    // 2; the opening code then uses two rows and the refresh hides the third.
    switch (kind) {
    case 0: case 1: case 2: case 6: *natural = 2; return dofs == 2 ? 510 : 511;
    case 3: *natural = 3; return 512;
    case 4: *natural = getNaturalDofCount(); return dofs == 5 ? 513 : 515;
    case 5: *natural = 3; return dofs == 3 ? 514 : dofs == 4 ? 515 : dofs == 5 ? 513 : 515;
    case 7: *natural = 3; return dofs == 3 ? 514 : 515;
    case 8: case 22: *natural = 3; return 511;
    case 9: *natural = 6; return 515;
    // Fluid nodes carry a pressure beside the velocities in the velocity-pressure form.
    case elementPlaneFluid: *natural = (int16_t)(2 + (analysisSetup.fluidPressureDofMode == 1)); return 510;
    case elementVolumeFluid: *natural = (int16_t)(3 + (analysisSetup.fluidPressureDofMode == 1)); return 514;
    default: return 0;
    }
}

// The row labels of each template in global and in local directions: along (\u2225) and
// across (\u22a5) the tangent, primes for the other local axes.
struct DofLabels {
    // Template number the labels belong to, the key dofLabelsOf searches by.
    uint16_t number;
    // Label of each row in global directions. A template with fewer than six rows leaves the
    // remaining entries null, and the label loop of the refresh stops at the first null.
    const char* global[dofRowLimit];
    // The same rows when the set has local directions. Both lists of an entry need the same
    // length, or some rows would keep the label of the other mode after a switch.
    const char* local[dofRowLimit];
};
// The geotechnical numbers repeat the labels of their counterparts, since the search goes by
// number alone: 1205 matches 510, 1206 matches 514, 1207 matches 511 and 1208 matches 515.
const DofLabels dofLabelTable[] = {
    {510, {"\u0394x", "\u0394y"}, {"\u0394\u2225", "\u0394\u22a5"}},
    {1205, {"\u0394x", "\u0394y"}, {"\u0394\u2225", "\u0394\u22a5"}},
    {511, {"\u0394x", "\u0394y", "\u03b8z"}, {"\u0394\u2225", "\u0394\u22a5", "\u03b8"}},
    {1207, {"\u0394x", "\u0394y", "\u03b8z"}, {"\u0394\u2225", "\u0394\u22a5", "\u03b8"}},
    {512, {"\u0394z", "\u03b8x", "\u03b8y"}, {"\u0394z", "\u03b8x", "\u03b8y"}},
    {513, {"\u0394x", "\u0394y", "\u0394z", "\u03b8x", "\u03b8y"},
     {"\u0394x'", "\u0394y'", "\u0394\u22a5", "\u03b8x'", "\u03b8y'"}},
    {514, {"\u0394x", "\u0394y", "\u0394z"}, {"\u0394\u2225", "\u0394y'", "\u0394z'"}},
    {1206, {"\u0394x", "\u0394y", "\u0394z"}, {"\u0394\u2225", "\u0394y'", "\u0394z'"}},
    {515, {"\u0394x", "\u0394y", "\u0394z", "\u03b8x", "\u03b8y", "\u03b8z"},
     {"\u0394\u2225", "\u0394y'", "\u0394z'", "\u03b8\u2225", "\u03b8y'", "\u03b8z'"}},
    {1208, {"\u0394x", "\u0394y", "\u0394z", "\u03b8x", "\u03b8y", "\u03b8z"},
     {"\u0394\u2225", "\u0394y'", "\u0394z'", "\u03b8\u2225", "\u03b8y'", "\u03b8z'"}},
};

// Fluid models restrain velocities: their rows take their own labels in the same templates.
const DofLabels fluidDofLabels[] = {
    {510, {"Vx", "Vy"}, {"V\u2225", "V\u22a5"}},
    {514, {"Vx", "Vy", "Vz"}, {"V\u22a5", "Vy'", "Vz'"}},
};

// Finds the labels for a template under the active analysis kind. Fluid kinds search their own
// table and never fall back on the displacement labels. Null means no entry, and the caller then
// leaves the texts the template came with.
const DofLabels* dofLabelsOf(uint16_t number) {
    if (isFluidType(analysisSettings.activeAnalysisKind)) {
        for (const DofLabels& labels : fluidDofLabels)
            if (labels.number == number) return &labels;
        return nullptr;
    }
    for (const DofLabels& labels : dofLabelTable)
        if (labels.number == number) return &labels;
    return nullptr;
}

// Rows built into each template. The default of 3 covers 511, 512, 514, 1206 and 1207, so a new
// template with another number of rows needs its own case; otherwise the cap on nodalDofCount
// comes out wrong.
int16_t templateRows(uint16_t number) {
    switch (number) {
    case 510: case 1205: return 2;
    case 513: return 5;
    case 515: case 1208: return 6;
    default: return 3;
    }
}

// ---------------------------------------------------------------------------
// Undo state: own links and per-stage entries of nodes, curve segments and surface meshes.

struct HolderLinks {
    // The link that holds outside the stages.
    BoundarySet* own;
    // Copy of the per-stage entries. Empty stands for a holder that had no stage array, and
    // restoreLinks then releases any array the holder has been given since.
    std::vector<BoundarySet*> stages;
};
// One entry for each holder, in the order in which forEachBoundaryHolder visits them. There is a
// single level: every saveLinks throws away the previous state, and closing the window empties the
// list.
std::vector<HolderLinks> savedLinks;

// Records every holder's links before an assignment, removal or deletion. It must run before the
// first link changes, because Undo can bring back only what is stored here. Outside staged models
// the stage count is 0, so no stage entries are copied.
void saveLinks() {
    savedLinks.clear();
    int16_t stages = isStagedModel() ? stageTables.stageCount : 0;
    forEachBoundaryHolder([stages](BoundarySet*& own, BoundarySet**& array, BoundarySet*& undo) {
        undo = own;
        HolderLinks links{own, {}};
        if (array) links.stages.assign(array, array + stages);
        savedLinks.push_back(std::move(links));
    });
}

// Puts the saved links back by position: entry n goes to the nth holder visited. That is right
// only while the model has the same holders in the same order as at the save. Holders beyond the
// saved list keep their links, so after the list has been emptied the call changes nothing.
void restoreLinks() {
    size_t at = 0;
    forEachBoundaryHolder([&at](BoundarySet*& own, BoundarySet**& array, BoundarySet*&) {
        if (at >= savedLinks.size()) return;
        const HolderLinks& links = savedLinks[at++];
        own = links.own;
        if (links.stages.empty()) {
            array = static_cast<BoundarySet**>(releaseBlock(array));
            return;
        }
        // The change being undone may have released an array that had become empty, as
        // clearStagedLink does, so it is allocated again before the entries are copied back.
        if (!array) array = allocateArray<BoundarySet*>((int32_t)links.stages.size());
        for (size_t s = 0; s < links.stages.size(); ++s) array[s] = links.stages[s];
    });
}

// ---------------------------------------------------------------------------
// Helpers

WindowRef window() { return boundaryConditionPanel; }

// Asks for a redraw of the model, and does nothing while there is no current view.
void redrawSymbols() {
    if (currentViewWindow) requestRedraw(viewRedrawModel);
}

// Makes the set at a position current, pulling the position into the table first. After a deletion
// this chooses the neighbour: with three sets, deleting position 2 leaves two, and position 2
// becomes 1. Deleting position 0 selects the set that has moved up into it. An empty table gives a
// null current set.
void makeCurrentAt(int32_t position) {
    int16_t count = attributeSetTables.boundarySetCount;
    if (count <= 0) {
        currentBoundarySet = nullptr;
        return;
    }
    if (position >= count) position = count - 1;
    if (position < 0) position = 0;
    currentBoundarySet = attributeSetTables.boundarySetTable[position];
}

// True for a set that neither restrains nor holds anything: each row in use is free and its value
// is at most 1e-6 in size. A spring constant below that limit counts as none.
// applyBoundarySetToSelection refuses to assign such a set.
bool imposesNothing(const BoundarySet* set) {
    for (int16_t i = 0; i < nodalDofCount; ++i)
        if (!set->dofFree[i] || std::fabs(set->dofValue[i]) > 1e-6) return false;
    return true;
}

// Starts with Add for curves and surface meshes and with Replace for other selections.
// Neighbouring curves share their end nodes: with Add, a corner node keeps the restraint it got
// from the first curve when the second is assigned, where Replace would drop it.
void applyDefaultCombineMode() {
    int16_t kind = pickState.highlightKind;
    addModeSwitch = kind == highlightCurves || kind == highlightSurfaceMeshes ? 1 : 0;
    if (window()) {
        FillingControls filling;
        checkRadioButton(window(), replaceRadio, addRadio, addModeSwitch ? addRadio : replaceRadio);
    }
}

// Shows the value boxes that the input mode calls for: mode 0 those of restrained rows, mode 1
// those of free rows, mode 2 both. With X restrained and Y free, mode 0 shows the box of X only
// and mode 1 that of Y only. It reads the current set without a check, so there has to be one.
void showValueBoxes() {
    const BoundarySet* set = currentBoundarySet;
    for (int16_t i = 0; i < dofRowLimit; ++i) {
        // The loop runs over all six possible rows, and a template with fewer has no box for the
        // rest.
        if (!getDialogItem(window(), firstValueBox + i)) continue;
        bool restrained = i < nodalDofCount && !set->dofFree[i];
        bool shown = i < nodalDofCount &&
                     (set->inputMode == 2 || (set->inputMode == 0 && restrained) || (set->inputMode == 1 && !restrained));
        if (shown) showDialogItem(window(), firstValueBox + i);
        else hideDialogItem(window(), firstValueBox + i);
    }
}

// The tip texts of one interface language.
struct BoundaryTipTexts {
    const char* caption;
    // Indexed by what rowQuantity returns, not by the row: 0 to 2 are displacements along X, Y and
    // Z, 3 to 5 the rotations about them. The spring texts follow the same order.
    const char* prescribed[6];
    const char* spring[6];
};
const BoundaryTipTexts englishBoundaryTips = {
    "Click to change the input mode",
    {"Prescribed displacement in X", "Prescribed displacement in Y", "Prescribed displacement in Z",
     "Prescribed rotation in X", "Prescribed rotation in Y", "Prescribed rotation in Z"},
    {"Spring constant in X", "Spring constant in Y", "Spring constant in Z", "Spring moment about X",
     "Spring moment about Y", "Spring moment about Z"}};
// By interface language: 2 has a second English table and 3 Chinese texts of their own,
// neither written yet, so they and every other code read the English table.
const BoundaryTipTexts* const boundaryTipTables[4] = {&englishBoundaryTips, nullptr, nullptr, nullptr};

const BoundaryTipTexts& boundaryTipTexts() {
    int16_t language = interfaceLanguage;
    // The range test comes before the table is read, so an unexpected language code cannot index
    // past the four entries. A null entry falls back on English one line further on.
    const BoundaryTipTexts* table = language >= 0 && language < 4 ? boundaryTipTables[language] : nullptr;
    return table ? *table : englishBoundaryTips;
}

// The quantity a row's box takes: plane and frame rows end with the rotation about Z,
// plate rows are Z and the two rotations.
int16_t rowQuantity(int16_t row) {
    int16_t kind = analysisSettings.activeAnalysisKind;
    // Row 2 of these kinds is the rotation about Z, quantity 5. Without this step it would be
    // taken for a displacement in Z. The first comparison relies on the plane kinds and the
    // axisymmetric kind having the lowest codes.
    if ((kind <= elementAxisymmetric || kind == elementFrame2d || kind == elementAxisymmetricShell) && row == 2) return 5;
    // Plate rows 0, 1 and 2 become quantities 2, 3 and 4: displacement in Z, rotation about X,
    // rotation about Y.
    if (kind == elementPlate && row < 3) return (int16_t)(row + 2);
    return row;
}

// The six tip pictures, 16 pixels square, drawn once: dark blue strokes on white.
constexpr int32_t tipPictureSize = 16;
// A small black-and-white raster on which the tip pictures are drawn before they are turned into
// bitmap pixels. Coordinates are x to the right and y down, while the array is indexed by row
// first, ink[y][x].
struct TipStrokes {
    bool ink[tipPictureSize][tipPictureSize] = {};
    // Points outside the square are dropped here, so the other drawing methods need no clipping of
    // their own.
    void dot(int32_t x, int32_t y) {
        if (x >= 0 && y >= 0 && x < tipPictureSize && y < tipPictureSize) ink[y][x] = true;
    }
    // Bresenham's line in integers, with both end points drawn. dy is kept negative so that one
    // error term serves all directions; a step may move in x, in y or in both. When both ends
    // coincide it sets one dot and returns.
    void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        for (int32_t error = dx + dy;;) {
            dot(x0, y0);
            if (x0 == x1 && y0 == y1) return;
            int32_t twice = 2 * error;
            if (twice >= dy) error += dy, x0 += sx;
            if (twice <= dx) error += dx, y0 += sy;
        }
    }
    // Joins successive points given as a flat list x, y, x, y. A list of fewer than two points
    // draws nothing, and an odd number left at the end is ignored.
    void polyline(std::initializer_list<int32_t> xy) {
        const int32_t* p = xy.begin();
        for (size_t i = 2; i + 1 < xy.size(); i += 2) line(p[i - 2], p[i - 1], p[i], p[i + 1]);
    }
    // A curve through angles (degrees) at radii that run from r0 to r1 about (8, 8).
    void sweep(double from, double to, double r0, double r1) {
        // The curve is drawn as 64 short chords between rounded points. The sine is subtracted
        // because y runs downwards, so growing angles turn anticlockwise on the screen. With equal
        // radii the result is an arc, with different ones a spiral.
        int32_t steps = 64, lastX = 0, lastY = 0;
        for (int32_t i = 0; i <= steps; ++i) {
            double t = (double)i / steps, a = (from + (to - from) * t) * 3.14159265358979 / 180.0;
            double r = r0 + (r1 - r0) * t;
            int32_t x = (int32_t)std::lround(8 + r * std::cos(a)), y = (int32_t)std::lround(8 - r * std::sin(a));
            if (i > 0) line(lastX, lastY, x, y);
            lastX = x, lastY = y;
        }
    }
    // The strip under a spring per unit area: the area it stands for.
    void base() {
        for (int32_t y = 13; y <= 14; ++y) line(1, y, 14, y);
    }
};

// Draws one picture. A displacement and a rotation have strokes of their own, while the two spring
// kinds share theirs with their per-area forms, which get the strip underneath added after the
// switch. An unknown number gives a blank square.
TipStrokes strokesOf(int16_t picture) {
    TipStrokes s;
    switch (picture) {
    case boundaryTipTranslation:   // an arrow pushed against a wall
        s.line(1, 3, 1, 13);
        s.polyline({2, 8, 13, 8});
        s.polyline({10, 5, 13, 8, 10, 11});
        break;
    case boundaryTipRotation:      // a turning arrow
        // From 40 to 320 degrees at radius 5: an arc left open on the right by 80 degrees, with
        // the arrow head set at its lower end.
        s.sweep(40, 320, 5, 5);
        s.polyline({9, 11, 12, 12, 11, 15});
        break;
    case boundaryTipSpring:
    case boundaryTipSpringPerArea:
        s.polyline({1, 7, 3, 7, 4, 4, 6, 10, 8, 4, 10, 10, 11, 7, 14, 7});
        break;
    case boundaryTipRotationalSpring:
    case boundaryTipRotationalSpringPerArea:
        // Two full turns while the radius grows from 1 to 6, which gives a coil.
        s.sweep(0, 720, 1, 6);
        break;
    default: break;
    }
    if (picture == boundaryTipSpringPerArea || picture == boundaryTipRotationalSpringPerArea) s.base();
    return s;
}

// Returns the bitmap of a tip picture, built at first use and kept for the rest of the run;
// callers share it and must not release it. A number outside 0 to 5 gives null, which is how a row
// without a tip gets no picture. A failed creation is not remembered, so the next call tries
// again.
BitmapRef tipPicture(int16_t picture) {
    static BitmapRef pictures[6] = {};
    if (picture < 0 || picture >= 6) return nullptr;
    if (!pictures[picture]) {
        BitmapRef bitmap = createCompatibleBitmap(nullptr, tipPictureSize, tipPictureSize);
        if (!bitmap) return nullptr;
        int32_t stride = getBitmapStride(bitmap);
        // Filled with 255 throughout, so the background is white and only inked points have to be
        // written. Rows are addressed by the stride of the bitmap, which may be wider than 16
        // pixels of 4 bytes.
        std::vector<uint8_t> pixels((size_t)stride * tipPictureSize, 255);
        TipStrokes strokes = strokesOf(picture);
        for (int32_t y = 0; y < tipPictureSize; ++y)
            for (int32_t x = 0; x < tipPictureSize; ++x)
                if (strokes.ink[y][x]) {
                    uint8_t* px = &pixels[(size_t)y * stride + (size_t)x * 4];
                    px[0] = boundaryTipInkBlue, px[1] = 0, px[2] = 0;   // blue, green, red
                }
        writeBitmapPixels(bitmap, pixels.data(), (int32_t)pixels.size());
        pictures[picture] = bitmap;
    }
    return pictures[picture];
}

// The tips show at fixed points beside their controls, clear of the boxes the user types in.
void registerBoundaryTipAnchors() {
    setDialogItemTipAnchor(window(), modeCaptionA, -50, 20);
    setDialogItemTipAnchor(window(), modeCaptionB, -50, 20);
    for (int16_t i = 0; i < dofRowLimit; ++i) setDialogItemTipAnchor(window(), firstValueBox + i, 0, 25);
}

// The tips of the mode captions and of the value boxes: what the box of each row takes,
// with the picture of that kind of condition.
void updateBoundaryTips() {
    const BoundarySet* set = currentBoundarySet;
    if (!window() || !set) return;
    const BoundaryTipTexts& texts = boundaryTipTexts();
    setDialogItemTip(window(), modeCaptionA, texts.caption);
    setDialogItemTip(window(), modeCaptionB, texts.caption);
    for (int16_t i = 0; i < nodalDofCount && i < dofRowLimit; ++i) {
        // A negative number means the row has no value box in this input mode; its tip is then set
        // to an empty text, which clears what an earlier mode left there.
        int16_t picture = boundaryTipPictureOfRow(i);
        const char* text = picture < 0                      ? ""
                           : !currentBoundarySet->dofFree[i] ? texts.prescribed[rowQuantity(i)]
                                                             : texts.spring[rowQuantity(i)];
        setDialogItemTipWithPicture(window(), firstValueBox + i, text, tipPicture(picture));
    }
}

// Asks before the conditions of a set that objects carry change; "New" moves the edit to a copy.
bool confirmAssignedSetChange() {
    // With this switch on, changes go through without a question, even when the set is in use.
    if (solveState.autoSolveSwitch) return true;
    BoundarySet* set = currentBoundarySet;
    if (!set) return false;
    // The flag is brought up to date before it is read, since links may have changed since the
    // last refresh.
    updateUnassignedFlag();
    if (set->unassignedFlag) return true;
    switch (askBeforeChangingAssignedSet("This boundary set has been assigned.", "The assigned conditions are changed.")) {
    case 1: set->unassignedFlag = 1; return true;
    case 2:
        // From here on currentBoundarySet is another set than the one the caller started with.
        // Callers therefore have to read the global again after a true answer; a pointer taken
        // before the call would still change the assigned set.
        addNewBoundarySet();
        fillSetNumberCombo(attributeSetTables.boundarySetCount, indexOfBoundarySet(currentBoundarySet));
        refreshBoundaryConditionWindow();
        return true;
    default: return false;
    }
}

// Follows a click on a restraint box into the set. The new state is read from the box first, then
// the user may be asked about an assigned set, and only then is the set written. A refusal puts
// the box back to what the set holds.
void toggleRestraint(int16_t row) {
    if (row >= nodalDofCount) return;
    // Read before the question: the answer New refreshes the window, and the box would then show
    // the state of the new set and no longer the click.
    bool restrained = isCheckBoxChecked(window(), firstRestraintBox + row);
    if (!confirmAssignedSetChange()) {
        FillingControls filling;
        setCheckBox(window(), firstRestraintBox + row, !currentBoundarySet->dofFree[row]);
        return;
    }
    // Fetched after the question, because the answer may have made another set current.
    BoundarySet* set = currentBoundarySet;
    set->dofFree[row] = restrained ? 0 : 1;
    // The same number means a prescribed displacement on a restrained row and a spring constant on
    // a free one. It is cleared on each change so that, say, a displacement of 0.01 does not turn
    // into a spring of 0.01.
    set->dofValue[row] = 0.0;
    {
        FillingControls filling;
        setDialogItemText(window(), firstValueBox + row, "0");
        // Writes the clicked state once more, as a refresh during the question may have
        // overwritten the box.
        setCheckBox(window(), firstRestraintBox + row, restrained);
    }
    showValueBoxes();
    updateBoundaryTips();
    noteAttributeChange();
    redrawSymbols();
}

// Stores a typed value on each change of the text. Text that is not a finite number, such as an
// empty box or a lone minus sign, leaves the stored value as it was, so half-typed input does no
// harm. The question about an assigned set comes last, so it is asked only for a usable number.
void editValue(int16_t row) {
    if (!isEnterKeyDown() && row < nodalDofCount) {
        double value = 0.0;
        if (getDialogItemReal(window(), firstValueBox + row, &value) && std::isfinite(value) && confirmAssignedSetChange()) {
            currentBoundarySet->dofValue[row] = value;
            noteAttributeChange();
        }
    }
    selectionState.undoAvailable = 0;
}

// Moves to an input mode that suits the rows of the set. When classifyInputMode gives -1, the
// modes run round 0, 1, 2, 0. When it gives 0 or 1, the click switches between that mode and 2:
// with a result of 1, mode 2 becomes 1 and any other becomes 2. Any further result leads to mode
// 2.
void cycleInputMode() {
    BoundarySet* set = currentBoundarySet;
    if (!set) return;
    int16_t c = classifyInputMode(set);
    if (c == -1) set->inputMode = (int16_t)((set->inputMode + 1) % 3);
    else if (c == 0 || c == 1) set->inputMode = set->inputMode == 2 ? c : 2;
    else set->inputMode = 2;
    refreshBoundaryConditionWindow();
    noteAttributeChange();
}

// Steps to the neighbouring set. At either end of the table the current set stays, without
// wrapping round; Undo is withdrawn in both cases.
void stepBoundarySet(bool previous) {
    int32_t at = indexOfBoundarySet(currentBoundarySet) + (previous ? -1 : 1);
    checkAttributeMenuForActiveWindow(false);
    if (at >= 0 && at < attributeSetTables.boundarySetCount) selectBoundarySet(at);
    selectionState.undoAvailable = 0;
}

// A set with exactly these conditions on the rows in use; null when none.
BoundarySet* findSetWith(const uint8_t* free, const double* values) {
    for (int16_t s = 0; s < attributeSetTables.boundarySetCount; ++s) {
        BoundarySet* set = attributeSetTables.boundarySetTable[s];
        // Sets with local directions are passed over: the same numbers would act along other axes
        // there.
        bool same = !set->localDirections;
        // Values are compared exactly. That works because a merged row takes its value unchanged
        // from one of two existing sets, so merging the same pair again finds the set made the
        // first time, and the table does not grow with each node.
        for (int16_t i = 0; same && i < nodalDofCount; ++i)
            same = set->dofFree[i] == free[i] && set->dofValue[i] == values[i];
        if (same) return set;
    }
    return nullptr;
}

// Every node of a chain once: visit marks kept in nodeMark.
template <typename Visit>
void forEachChainNode(Curve* chain, Visit visit) {
    // Segments of a chain share the node where they meet, and the mark stops a second visit. The
    // marks stay set on return: callers clear them before the first chain and after the last,
    // which also lets several curves share one round of marks.
    for (Curve* segment = chain; segment; segment = segment->next)
        for (int16_t n = 0; n < segment->nodeCount; ++n) {
            Node* node = segment->nodes[n];
            if (!node || node->nodeMark) continue;
            node->nodeMark = 1;
            visit(node);
        }
}

// Resets the mark of every node. Because removeBoundarySetsFromSelection uses the same mark for
// nodes that must keep their conditions, each user has to start from a clean state and leave one
// behind.
void clearNodeMarks() {
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) modelTables.nodeTable[n]->nodeMark = 0;
}

// Removes a holder's link. The link outside the stages always goes; in a staged model the entries
// of all stages go too, or just that of the current stage when one is set. With three stages and
// stage 1 current, entries 0 and 2 remain and the array stays.
template <typename T>
void clearStagedLink(T*& own, T**& stages) {
    own = nullptr;
    if (!isStagedModel() || !stages) return;
    for (int16_t s = 0; s < stageTables.stageCount; ++s)
        if (!stageTables.currentStage || s == stageTables.currentStageIndex) stages[s] = nullptr;
    // An array without any entry left is released, so a null array keeps meaning that no stage has
    // a set.
    bool empty = true;
    for (int16_t s = 0; s < stageTables.stageCount; ++s) empty = empty && !stages[s];
    if (empty) stages = static_cast<T**>(releaseBlock(stages));
}

// ---------------------------------------------------------------------------
// Local directions: the set's tangent curve or surface mesh gives each node its frame.

int16_t tangentPickKind = 1;       // 1 curve, 2 surface mesh
// The node waiting for its tangent object while a tangent step runs. Of this and the pending curve
// at most one is set, and both are null outside the step.
Node* pendingTangentNode = nullptr;
Curve* pendingTangentCurve = nullptr;
// The pick tool to go back to when the step is done, since the step itself switches to picking
// curves or surface meshes.
int16_t tangentReturnTool = 0;

// Tells whether any segment of the chain lists this very node. Nodes are compared by pointer, so
// two nodes at the same place count as different.
bool chainHoldsNode(const Curve* chain, const Node* node) {
    for (const Curve* segment = chain; segment; segment = segment->next)
        for (int16_t n = 0; n < segment->nodeCount; ++n)
            if (segment->nodes[n] == node) return true;
    return false;
}

bool surfaceHoldsNode(const SurfaceMesh* surface, const Node* node) {
    for (int32_t n = 0; n < surface->nodeCount; ++n)
        if (surface->nodes[n] == node) return true;
    return false;
}

bool surfaceBoundedBy(const SurfaceMesh* surface, const Curve* curve) {
    for (int16_t c = 0; c < surface->curveCount; ++c)
        if (surface->curves[c] == curve) return true;
    return false;
}

// The curve or surface mesh becomes the current set's tangent object; a set that already
// has another one is copied first and the copy made current. True when copied.
bool takeTangentObject(Curve* curve, SurfaceMesh* surface) {
    BoundarySet* set = currentBoundarySet;
    // Which kind counts is decided by the curve argument: with a curve given, the surface mesh is
    // not looked at. A set without any tangent object simply takes the new one and needs no copy.
    bool same = curve ? set->tangentCurve == curve : set->tangentSurface == surface;
    bool copied = false;
    if (!same && (set->tangentCurve || set->tangentSurface)) {
        // One set describes one frame. Changing the tangent object in place would turn the
        // directions of the nodes that carry the set already, so another set is used and made
        // current.
        currentBoundarySet = appendBoundarySet();
        copied = true;
    }
    currentBoundarySet->tangentCurve = curve;
    // A set has a curve or a surface mesh, never both; isLocalConversionAllowed looks at the curve
    // first and relies on this.
    currentBoundarySet->tangentSurface = curve ? nullptr : surface;
    return copied;
}

// Links every segment of the chain (by the stage rule when asked) and gives its nodes the set once.
void assignLocalSetAlongChain(Curve* curve, bool stageRule) {
    clearNodeMarks();
    for (Curve* segment = curve; segment; segment = segment->next) {
        // The links use currentBoundarySet, which takeTangentObject may just have replaced; that
        // call has to come before this one.
        segment->boundarySet = currentBoundarySet;
        if (stageRule) applyStageRuleTo(segment->stageBoundarySets, currentBoundarySet);
    }
    forEachChainNode(curve, [](Node* node) { assignBoundarySetToNode(node); });
    clearNodeMarks();
}

// Makes a curve its own tangent and links it. A curve that already is the tangent object of the
// current set is left alone. True tells the caller that a further set was made, so that the set
// list gets refilled.
bool assignLocalSetToCurve(Curve* curve) {
    curve->selected = 0;
    if (currentBoundarySet->tangentCurve == curve) return false;
    bool copied = takeTangentObject(curve, nullptr);
    assignLocalSetAlongChain(curve, true);
    return copied;
}

// Switches the window between its normal controls and the tangent step. State 0 shows the modes
// and enables Assign, state 1 asks for a pick with the button disabled, state 2 asks for the click
// and enables it. The state is stored even without a window.
void setTangentPrompt(int16_t state) {
    tangentStepState = state;
    WindowRef w = window();
    if (!w) return;
    bool prompting = state != 0;
    // These controls and the prompts lie on the same spot, so each group is hidden while the other
    // shows.
    for (int16_t item : {replaceRadio, addRadio, localBox, directionalBox, perAreaBox}) {
        if (prompting) hideDialogItem(w, item);
        else showDialogItem(w, item);
    }
    for (int16_t item : {firstPrompt, secondPrompt, tangentButton}) {
        if (prompting) showDialogItem(w, item);
        else hideDialogItem(w, item);
    }
    if (prompting) disableDialogItem(w, attributeAssign);
    else enableDialogItem(w, attributeAssign);
    if (!prompting) return;
    FillingControls filling;
    if (state == 1) {
        setDialogItemText(w, firstPrompt, tangentPickKind == objectSurfaceMesh ? "Select a surface mesh" : "Select a curve");
        setDialogItemText(w, secondPrompt, "defining the tangent direction.");
        disableDialogItem(w, tangentButton);
    } else {
        setDialogItemText(w, firstPrompt, "Click the button");
        setDialogItemText(w, secondPrompt, "to complete the assignment.");
        enableDialogItem(w, tangentButton);
    }
}

// The user picks the tangent object of the pending node or curve.
void beginTangentSelection(Node* node, Curve* curve) {
    pendingTangentNode = node;
    pendingTangentCurve = curve;
    int16_t kind = analysisSettings.activeAnalysisKind;
    // Shells and solids take their frame from a surface mesh, the other kinds from a curve.
    tangentPickKind = kind == elementShell || kind == elementSolid ? 2 : 1;
    tangentReturnTool = toolSelectNode;
    if (curve) tangentReturnTool = toolSelectCurve;
    // The flags go before the tool changes: routePickToBoundaryWindow counts selected objects, and
    // one left from before would be taken for the user's pick.
    clearAllSelectionFlags();
    selectTool(tangentPickKind == objectSurfaceMesh ? toolSelectSurfaceMesh : toolSelectCurve);
    selectionState.undoAvailable = 0;
    beepWarning();
    setTangentPrompt(1);
    redrawSymbols();
}


// Assigns the current local set to the selection; true when a copy of the set was made.
bool assignLocalSetToSelection() {
    int32_t selected = 0;
    int16_t kind = analysisSettings.activeAnalysisKind;
    bool copied = false;
    switch (pickState.highlightKind) {
    case highlightNodes: {
        Node* node = firstSelectedOf(modelTables.nodeTable, modelTables.nodeCount, &selected);
        // The selection is dropped before the number is judged, so a refused assignment leaves
        // nothing selected either. The node itself was fetched one line earlier.
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->selected = 0;
        if (selected > 1) {
            showNotice("Boundary conditions with local direction can not be assigned to multiple nodes at once.");
            return false;
        }
        if (!node) return false;
        // A node takes its frame from the one curve chain that holds it. With two or more, as at a
        // corner, the direction is ambiguous and the user has to pick; with none, the surface
        // meshes are searched in the same way.
        Curve* chain = nullptr;
        int32_t chains = 0;
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            if (chainHoldsNode(modelTables.curveTable[c], node)) {
                chain = modelTables.curveTable[c];
                ++chains;
            }
        if (chains > 1) {
            beginTangentSelection(node, nullptr);
            return false;
        }
        if (chains == 1) {
            copied = takeTangentObject(chain, nullptr);
            assignBoundarySetToNode(node);
            return copied;
        }
        SurfaceMesh* surface = nullptr;
        int32_t surfaces = 0;
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            if (surfaceHoldsNode(modelTables.surfaceMeshTable[s], node)) {
                surface = modelTables.surfaceMeshTable[s];
                ++surfaces;
            }
        // More than one surface mesh leaves the choice to the user. With none there is no frame to
        // be had, and the node stays as it is.
        if (surfaces > 1) beginTangentSelection(node, nullptr);
        if (surfaces != 1) return false;
        copied = takeTangentObject(nullptr, surface);
        assignBoundarySetToNode(node);
        return copied;
    }
    case highlightCurves: {
        // Outside shells and solids each curve is its own tangent, so several may be assigned in
        // one go. For the other two kinds the surface mesh beside the curve gives the frame, which
        // is settled for one curve at a time.
        if (kind != elementShell && kind != elementSolid) {
            // The call stands before the stored result in the test, so it runs for every selected
            // curve even after a copy was made. With a set that has no tangent yet and curves A
            // and B selected, A takes the set and B gets a second one.
            for (int32_t c = 0; c < modelTables.curveCount; ++c)
                if (modelTables.curveTable[c]->selected) copied = assignLocalSetToCurve(modelTables.curveTable[c]) || copied;
            return copied;
        }
        Curve* curve = firstSelectedOf(modelTables.curveTable, modelTables.curveCount, &selected);
        for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->selected = 0;
        if (selected > 1) {
            showNotice("Boundary conditions with local direction can not be assigned to multiple curves at once.");
            return false;
        }
        if (!curve) return false;
        SurfaceMesh* surface = nullptr;
        int32_t surfaces = 0;
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            if (surfaceBoundedBy(modelTables.surfaceMeshTable[s], curve)) {
                surface = modelTables.surfaceMeshTable[s];
                ++surfaces;
            }
        // A curve that bounds no surface mesh falls back on being its own tangent.
        if (surfaces == 0) return assignLocalSetToCurve(curve);
        if (surfaces > 1) {
            beginTangentSelection(nullptr, curve);
            return false;
        }
        copied = takeTangentObject(nullptr, surface);
        assignLocalSetAlongChain(curve, true);
        return copied;
    }
    case highlightSurfaceMeshes:
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
            if (!surface->selected || currentBoundarySet->tangentSurface == surface) continue;
            // The call has to stay to the left of the stored result; the other way round, the
            // first copy would stop all later meshes from becoming tangent objects.
            copied = takeTangentObject(nullptr, surface) || copied;
            surface->boundarySet = currentBoundarySet;
            applyStageRuleTo(surface->stageBoundarySets, currentBoundarySet);
            for (int32_t n = 0; n < surface->nodeCount; ++n) assignBoundarySetToNode(surface->nodes[n]);
            surface->selected = 0;
        }
        return copied;
    default: return false;
    }
}

// Switching local directions on or off must not turn a node away from the object its
// frame comes from: every node carrying the set must lie on the set's tangent object.
bool isLocalConversionAllowed() {
    const BoundarySet* set = currentBoundarySet;
    std::vector<Node*> carriers;
    for (int32_t n = 0; n < modelTables.nodeCount; ++n)
        if (nodeCarriesBoundarySet(modelTables.nodeTable[n], set)) carriers.push_back(modelTables.nodeTable[n]);
    // A set that no node carries can be switched freely.
    if (carriers.empty()) return true;
    // Turning a carried set to local directions needs a tangent object; without one its nodes
    // would have no frame.
    if (!set->localDirections && !set->tangentCurve && !set->tangentSurface) return false;
    for (const Node* node : carriers) {
        // Each node is tested against the curve when there is one, otherwise against the surface
        // mesh. A single node off the object is enough to refuse.
        if (set->tangentCurve && !chainHoldsNode(set->tangentCurve, node)) return false;
        if (!set->tangentCurve && set->tangentSurface && !surfaceHoldsNode(set->tangentSurface, node)) return false;
    }
    return true;
}

// Button 30: the picked curve or surface mesh gives the pending node or curve its frame.
void completeTangentStep() {
    if (tangentStepState != 2) return;
    int32_t selected = 0;
    Curve* curve = tangentPickKind == objectCurve
                       ? firstSelectedOf(modelTables.curveTable, modelTables.curveCount, &selected)
                       : nullptr;
    SurfaceMesh* surface = tangentPickKind == objectSurfaceMesh
                               ? firstSelectedOf(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, &selected)
                               : nullptr;
    // The pick may have been undone since the button was enabled; the step then simply goes on
    // waiting.
    if (!curve && !surface) return;
    // Saved before takeTangentObject and the new links, so that Undo returns to the state before
    // the step was completed.
    saveLinks();
    bool copied = takeTangentObject(curve, surface);
    if (pendingTangentNode) assignBoundarySetToNode(pendingTangentNode);
    else if (pendingTangentCurve) assignLocalSetAlongChain(pendingTangentCurve, true);
    pendingTangentNode = nullptr;
    pendingTangentCurve = nullptr;
    // The picked object is only the tangent. Its selection is cleared so that a later Assign does
    // not take it for an object to be restrained.
    clearAllSelectionFlags();
    selectTool(tangentReturnTool);
    selectionState.undoAvailable = 1;
    noteAttributeChange();
    if (copied) fillSetNumberCombo(attributeSetTables.boundarySetCount, indexOfBoundarySet(currentBoundarySet));
    setTangentPrompt(0);
    refreshBoundaryConditionWindow();
    redrawSymbols();
    updateUnassignedFlag();
}

}  // namespace

// Chooses the tip picture of a row from three things: whether its value box is in use under the
// input mode, whether the row is restrained, and whether its quantity is a rotation. A free row
// further depends on the per-area switch. In a plate window row 1 is quantity 3, so restrained it
// gets the rotation picture.
int16_t boundaryTipPictureOfRow(int16_t row) {
    const BoundarySet* set = currentBoundarySet;
    if (!set || row < 0 || row >= nodalDofCount || row >= dofRowLimit) return boundaryTipNone;
    bool restrained = !set->dofFree[row];
    if ((set->inputMode == 0 && !restrained) || (set->inputMode == 1 && restrained)) return boundaryTipNone;
    bool rotation = rowQuantity(row) >= 3;
    if (restrained) return rotation ? boundaryTipRotation : boundaryTipTranslation;
    if (rotation) return set->springPerUnitArea ? boundaryTipRotationalSpringPerArea : boundaryTipRotationalSpring;
    return set->springPerUnitArea ? boundaryTipSpringPerArea : boundaryTipSpring;
}

// ---------------------------------------------------------------------------
// Opening and closing

void openBoundaryConditionWindow() {
    // If the window is open already, it is brought to the front and nothing is set up again, so
    // the current set and a running tangent step survive.
    if (toolState[wordCurrentCommand] == commandBoundaryWindow || (boundaryConditionPanel && boundaryConditionPanel == activeAttributeWindow)) {
        raiseWindow(boundaryConditionPanel);
        finishWindowRaise(boundaryConditionPanel);
        return;
    }
    // Brings the DOF counts up to date first, since both the template and the number of rows
    // depend on them.
    computeMaxDofCounts();
    int16_t natural = 2;
    uint16_t number = chooseTemplate(analysisSettings.activeAnalysisKind, analysisSetup.maxNodeDofCount, &natural);
    // Refused before leaveCurrentCommand runs, so whatever the user was doing goes on.
    if (number == 0) {
        reportCommandNotAvailable("The boundary-condition window of this analysis");
        return;
    }
    leaveCurrentCommand(commandBoundaryWindow);
    setRunningCommand(commandBoundaryWindow);
    naturalDofCount = natural;
    // Before any element carries a set the nodes have no count: the analysis kind's rows serve.
    nodalDofCount = analysisSetup.maxNodeDofCount > 0 ? analysisSetup.maxNodeDofCount : natural;
    // Not every degree of freedom has a row: plane fluid nodes with a pressure count 3, but
    // template 510 has two rows, so two are used.
    if (nodalDofCount > templateRows(number)) nodalDofCount = templateRows(number);
    static const char* const items[] = {"Mark by Constrained DOF", "Mark by Number", "Mark by Symbol", "-",
                                        "Enlarge", "Reduce", "Bucket Mode", "Gravity Boundary Condition"};
    appendAttributeMenuItems(items, analysisSettings.geotechnical ? 8 : 7);
    setShowCurrentSetOnly(false);
    selectionState.undoAvailable = 0;
    // The window always works on a set, so the first opening makes one.
    if (attributeSetTables.boundarySetCount == 0) currentBoundarySet = appendBoundarySet();
    // The current set may no longer be in the table, for example after a change made elsewhere;
    // the last set then takes its place.
    if (indexOfBoundarySet(currentBoundarySet) < 0) makeCurrentAt(attributeSetTables.boundarySetCount - 1);
    WindowRef dialog = createAttributeWindow(number, "Boundary");
    if (!dialog) return;
    // Set before anything else touches the controls, because the helpers below reach the window
    // through this variable.
    boundaryConditionPanel = activeAttributeWindow = dialog;
    setNumberCombo = getDialogItem(dialog, attributeSetNumber);
    fillSetNumberCombo(attributeSetTables.boundarySetCount, indexOfBoundarySet(currentBoundarySet));
    reverseNodeSymbolDirection(nullptr);
    setTangentPrompt(0);
    registerBoundaryTipAnchors();
    refreshBoundaryConditionWindow();
    enableAttributeMenuForOpenWindow();
    handleMarkingCommand(0);
    // Must follow the refresh, which overwrites addModeSwitch with the previous choice. The
    // default is then stored as the choice, so that later refreshes keep it.
    applyDefaultCombineMode();
    lastAddModeChoice = addModeSwitch;
    redrawSymbols();
}

// Marks what the tangent step is waiting for: a square of 12 pixels round the pending node, or the
// pending curve drawn node to node along its chain. Outside the step it draws nothing.
void drawPendingTangentObject() {
    if (tangentStepState == 0 || (!pendingTangentNode && !pendingTangentCurve)) return;
    selectWidePurplePen();
    auto at = [](const Node* n, int32_t* x, int32_t* y) {
        *x = (int32_t)std::lround(n->screenCoordinates[0]);
        *y = (int32_t)std::lround(n->screenCoordinates[1]);
    };
    int32_t x, y;
    if (pendingTangentNode) {
        at(pendingTangentNode, &x, &y);
        const int32_t r = 6;
        moveToPoint(x - r, y - r);
        lineToPoint(x + r, y - r);
        lineToPoint(x + r, y + r);
        lineToPoint(x - r, y + r);
        lineToPoint(x - r, y - r);
    }
    for (const Curve* segment = pendingTangentCurve; segment; segment = segment->next)
        for (int16_t n = 0; n + 1 < segment->nodeCount; ++n) {
            at(segment->nodes[n], &x, &y);
            moveToPoint(x, y);
            at(segment->nodes[n + 1], &x, &y);
            lineToPoint(x, y);
        }
}

// Called when picks change; it counts the selected objects of the wanted kind. Exactly one enables
// the button, while none or several take the prompt back to asking, so the user can correct a
// pick.
void routePickToBoundaryWindow() {
    if (tangentStepState == 0 || !window() || activeAttributeWindow != window()) return;
    int32_t selected = 0;
    if (tangentPickKind == objectSurfaceMesh) firstSelectedOf(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, &selected);
    else firstSelectedOf(modelTables.curveTable, modelTables.curveCount, &selected);
    setTangentPrompt(selected == 1 ? 2 : 1);
}

void closeBoundaryConditionWindow(int16_t newCode) {
    // The pick tools run beside the window.
    if (newCode == commandBoundaryWindow || (newCode >= toolSelectNode && newCode <= toolSelectVolumeElement) ||
        newCode == commandStageWindow || newCode == commandSystemEquationsView)
        return;
    // Without the saved links restoreLinks has nothing to put back, so an assignment cannot be
    // undone from here once the window is closed.
    savedLinks.clear();
    tangentStepState = 0;
    pendingTangentNode = nullptr;
    pendingTangentCurve = nullptr;
    closeAttributeWindow(boundaryConditionPanel, commandBoundaryWindow);
}

// Writes the whole window from the current set and is the one place that does so; after changing a
// set or the current one, call this rather than setting controls singly. It returns early when the
// current set is not in the table. It also corrects addModeSwitch, so it has an effect beyond the
// display.
void refreshBoundaryConditionWindow() {
    BoundarySet* set = currentBoundarySet;
    if (!window() || indexOfBoundarySet(set) < 0) return;
    updateUnassignedFlag();
    FillingControls filling;
    setDialogItemText(window(), attributeName, set->name);
    selectSetNumberComboItem(indexOfBoundarySet(set));
    static const char* const captions[3][2] = {{"Prescribed", "Displace."}, {"Spring", "Constant"}, {"Mixed", "Values"}};
    // Modes other than 0 and 1 read the mixed caption, which keeps the index inside the table.
    int16_t mode = set->inputMode >= 0 && set->inputMode <= 1 ? set->inputMode : 2;
    setDialogItemText(window(), modeCaptionA, captions[mode][0]);
    setDialogItemText(window(), modeCaptionB, captions[mode][1]);
    if (isPreAndPostProcessingVariant()) disableDialogItem(window(), localBox);
    else setCheckBox(window(), localBox, set->localDirections != 0);
    // Merging combines rows number by number, which has no meaning between different axes, so sets
    // with local directions can only replace. The user's choice itself is left untouched.
    if (set->localDirections) {
        addModeSwitch = 0;
        disableDialogItem(window(), addRadio);
    } else {
        addModeSwitch = lastAddModeChoice;
        enableDialogItem(window(), addRadio);
    }
    checkRadioButton(window(), replaceRadio, addRadio, addModeSwitch ? addRadio : replaceRadio);
    // Spring options only where the set can hold spring constants.
    bool springs = set->inputMode == 1 || set->inputMode == 2;
    // A directional spring needs a nonlinear static analysis besides a mode with springs. Where it
    // does not apply the box shows unchecked and disabled, but the flag in the set is not changed
    // and reappears with a suitable mode.
    bool directional = springs && isMaterialNonlinearStatic();
    setCheckBox(window(), directionalBox, directional && set->directionalSpring != 0);
    if (directional) enableDialogItem(window(), directionalBox);
    else disableDialogItem(window(), directionalBox);
    if (isStandardVariant()) {
        setCheckBox(window(), perAreaBox, springs && set->springPerUnitArea != 0);
        if (springs) enableDialogItem(window(), perAreaBox);
        else disableDialogItem(window(), perAreaBox);
    } else {
        setCheckBox(window(), perAreaBox, set->springPerUnitArea != 0);
    }
    char text[32];
    for (int16_t i = 0; i < nodalDofCount && i < dofRowLimit; ++i) {
        setCheckBox(window(), firstRestraintBox + i, !set->dofFree[i]);
        formatRealField(set->dofValue[i], text);
        setDialogItemText(window(), firstValueBox + i, text);
    }
    // A template may have more rows than are in use; the restraint boxes and labels of the rest
    // are hidden here, their value boxes in showValueBoxes.
    for (int16_t i = nodalDofCount; i < dofRowLimit; ++i) {
        hideDialogItem(window(), firstRestraintBox + i);
        hideDialogItem(window(), firstDofLabel + i);
    }
    if (const DofLabels* labels = dofLabelsOf(getDialogTemplateNumber(window()))) {
        const char* const* texts = set->localDirections ? labels->local : labels->global;
        for (int16_t i = 0; i < nodalDofCount && i < dofRowLimit && texts[i]; ++i)
            setDialogItemText(window(), firstDofLabel + i, texts[i]);
    }
    showValueBoxes();
    updateBoundaryTips();
}

// Makes the set at a position current and shows it. A position outside the table is ignored,
// unlike in makeCurrentAt, which would take the nearest one. Undo is withdrawn, as it belongs to
// the action before the change of set.
void selectBoundarySet(int32_t position) {
    if (position < 0 || position >= attributeSetTables.boundarySetCount) return;
    currentBoundarySet = attributeSetTables.boundarySetTable[position];
    refreshBoundaryConditionWindow();
    redrawSymbols();
    redrawSelectionHighlight();
    selectionState.undoAvailable = 0;
}

// Sends each control of the window to its action. The row controls are recognised by their id runs
// before the switch, so they need no cases there. Nothing happens without a window or a current
// set.
void handleBoundaryConditionCommand(int16_t control, uint16_t notification) {
    if (!boundaryConditionPanel || !currentBoundarySet) return;
    if (control >= firstValueBox && control < firstValueBox + dofRowLimit) {
        // Other notifications of the value boxes, which do not report a change of text, are
        // dropped.
        if (notification == notifyEditChange) editValue((int16_t)(control - firstValueBox));
        return;
    }
    if (control >= firstRestraintBox && control < firstRestraintBox + dofRowLimit) {
        toggleRestraint((int16_t)(control - firstRestraintBox));
        return;
    }
    switch (control) {
    case attributeNew:
        addNewBoundarySet();
        fillSetNumberCombo(attributeSetTables.boundarySetCount, indexOfBoundarySet(currentBoundarySet));
        refreshBoundaryConditionWindow();
        checkAttributeMenuForActiveWindow(false);
        selectionState.undoAvailable = 0;
        redrawSymbols();
        break;
    case attributeDelete:
        if (confirmDiscardResults(0, "Deleting a boundary condition", 0)) deleteCurrentBoundarySet();
        checkAttributeMenuForActiveWindow(false);
        break;
    case attributeAssign:
        // Assign is ignored while a tangent step runs, since a second assignment would replace the
        // pending node or curve.
        if (tangentStepState == 0) assignBoundarySetToSelection();
        break;
    case symbolDirectionCommand: handleSymbolDirectionCommand(); break;
    case attributeSetNumber: {
        int32_t index = getSetNumberComboSelection(notification);
        if (index < 0) break;
        selectBoundarySet(index);
        checkAttributeMenuForActiveWindow(false);
        break;
    }
    case attributeName:
        if (notification == notifyEditChange) readSetNameField(window(), currentBoundarySet->name, 64);
        break;
    case attributePrevious: stepBoundarySet(true); break;
    case attributeNext: stepBoundarySet(false); break;
    case replaceRadio: addModeSwitch = lastAddModeChoice = 0; break;
    case addRadio: addModeSwitch = lastAddModeChoice = 1; break;
    case localBox:
        if (confirmDiscardResults(0, "Changing the local direction mode", 0)) {
            if (isLocalConversionAllowed()) {
                currentBoundarySet->localDirections = currentBoundarySet->localDirections ? 0 : 1;
                noteAttributeChange();
                redrawSymbols();
            } else {
                showNotice("Assigned boundary condition cannot be converted into local direction mode.");
            }
        }
        // Runs whether the change was made or refused, so the box shows what the set holds and not
        // what the click left.
        refreshBoundaryConditionWindow();
        break;
    case tangentButton: completeTangentStep(); break;
    case directionalBox:
        currentBoundarySet->directionalSpring = currentBoundarySet->directionalSpring ? 0 : 1;
        refreshBoundaryConditionWindow();
        break;
    case modeCaptionA: case modeCaptionB: cycleInputMode(); break;
    case perAreaBox:
        currentBoundarySet->springPerUnitArea = currentBoundarySet->springPerUnitArea ? 0 : 1;
        refreshBoundaryConditionWindow();
        noteAttributeChange();
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Assignment

void assignBoundarySetToNode(Node* node) {
    // Kept in a local variable: sets may be appended below, while the comparison and the list at
    // the end refer to the set being assigned.
    BoundarySet* current = currentBoundarySet;
    if (!node || !current) return;
    BoundarySet* carried = node->boundarySet;
    // The set is linked as it stands when replacing, when the node has none, or when it has this
    // one already. Otherwise the two are merged into a third set and neither of them is changed,
    // because other objects may carry them.
    if (!addModeSwitch || !carried || carried == current) {
        node->boundarySet = current;
    } else {
        uint8_t free[boundaryDofLimit];
        double values[boundaryDofLimit];
        for (int16_t i = 0; i < boundaryDofLimit; ++i) {
            free[i] = carried->dofFree[i];
            values[i] = carried->dofValue[i];
        }
        for (int16_t i = 0; i < nodalDofCount; ++i) {
            bool mineFree = current->dofFree[i], theirsFree = carried->dofFree[i];
            // A restraint wins: the row stays free only if both sets leave it free. If X is
            // restrained at 0 with a Y spring of 100 on the node, and the current set has springs
            // of 50 and 200, the merged set restrains X at 0 and has a Y spring of 200.
            free[i] = mineFree && theirsFree ? 1 : 0;
            // When both sets treat the row alike, the value of larger size is taken with its sign,
            // and the current set's when they are equal. When they differ, the value comes from
            // the set that restrains the row, since the other's is a spring constant.
            if (mineFree == theirsFree)
                values[i] = std::fabs(carried->dofValue[i]) > std::fabs(current->dofValue[i]) ? carried->dofValue[i]
                                                                                            : current->dofValue[i];
            else
                values[i] = mineFree ? carried->dofValue[i] : current->dofValue[i];
        }
        // Nodes along a curve mostly lead to the same merged set, and the search lets them share
        // it.
        BoundarySet* merged = findSetWith(free, values);
        if (!merged) {
            merged = appendBoundarySet();
            for (int16_t i = 0; i < nodalDofCount; ++i) {
                merged->dofFree[i] = free[i];
                merged->dofValue[i] = values[i];
            }
            int16_t mode = classifyInputMode(merged);
            // Where the rows do not settle an input mode, that of the set being assigned is used.
            merged->inputMode = mode >= 0 ? mode : current->inputMode;
            fillSetNumberCombo(attributeSetTables.boundarySetCount, indexOfBoundarySet(current));
        }
        node->boundarySet = merged;
    }
    // The stage entries get the final set, merged or not, so they agree with the link outside the
    // stages.
    if (node->boundarySet) applyStageRuleTo(node->stageBoundarySets, node->boundarySet);
    releaseEmptyNodeStageSets(node);
}

namespace {

// Acts on each selected object of a table and takes it out of the selection.
template <typename T, typename Act>
void takeSelected(T** table, int32_t count, Act act) {
    for (int32_t i = 0; i < count; ++i) {
        if (!table[i]->selected) continue;
        act(table[i]);
        table[i]->selected = 0;
    }
}

}  // namespace

// Assigns the current set to the selected nodes, curves or surface meshes, without any question to
// the user. Links and table size are recorded first for Undo. A curve or mesh passes the set on to
// its nodes, and the selection is used up on the way. A set that imposes nothing is refused before
// anything is saved.
void applyBoundarySetToSelection() {
    BoundarySet* set = currentBoundarySet;
    if (!set || imposesNothing(set)) return;
    saveLinks();
    boundarySetCountBeforeAssign = attributeSetTables.boundarySetCount;
    if (set->localDirections) {
        // Local sets go their own way, since each object may need a tangent object and with it a
        // set of its own. The list is refilled only if that made another set current.
        if (assignLocalSetToSelection()) {
            fillSetNumberCombo(attributeSetTables.boundarySetCount, indexOfBoundarySet(currentBoundarySet));
            refreshBoundaryConditionWindow();
        }
        selectionState.undoAvailable = 1;
        noteAttributeChange();
        redrawSymbols();
        updateUnassignedFlag();
        return;
    }
    switch (pickState.highlightKind) {
    case highlightNodes:
        takeSelected(modelTables.nodeTable, modelTables.nodeCount, [](Node* node) { assignBoundarySetToNode(node); });
        break;
    case highlightCurves:
        // One round of marks serves all selected curves, so a corner node shared by two of them is
        // handled once.
        clearNodeMarks();
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            Curve* curve = modelTables.curveTable[c];
            if (!curve->selected) continue;
            for (Curve* segment = curve; segment; segment = segment->next) {
                // The curve takes the set itself even in Add mode; merging happens only at the
                // nodes. A curve's link can therefore differ from those of its nodes.
                segment->boundarySet = set;
                applyStageRuleTo(segment->stageBoundarySets, set);
            }
            forEachChainNode(curve, [](Node* node) { assignBoundarySetToNode(node); });
            curve->selected = 0;
        }
        clearNodeMarks();
        break;
    case highlightSurfaceMeshes:
        takeSelected(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, [set](SurfaceMesh* surface) {
            surface->boundarySet = set;
            applyStageRuleTo(surface->stageBoundarySets, set);
            for (int32_t n = 0; n < surface->nodeCount; ++n) assignBoundarySetToNode(surface->nodes[n]);
        });
        break;
    default: break;
    }
    selectionState.undoAvailable = 1;
    noteAttributeChange();
    redrawSymbols();
    updateUnassignedFlag();
}

// The assignment as a user command: asks about existing results when told to, assigns, and records
// the action and the changed model. A refusal returns before anything is touched.
void assignBoundarySetToSelection(bool confirm) {
    if (confirm && !confirmDiscardResults(0, "Assigning a boundary condition", 0)) return;
    applyBoundarySetToSelection();
    selectionState.undoAvailable = 1;
    modelFileState.modelModifiedFlag = 1;
    toolState[wordLastAction] = actionAttributeAssigned;
}

// A double click in the view: the object it picked takes the current set, or, when it
// carries one already, that set becomes current and the object stays as it is.
int16_t handleBoundaryDoubleClick() {
    // The result tells the caller what happened: 0 when the click does not concern this window, 1
    // when the object's set became current, -1 when the click went on to the assignment.
    if (tangentStepState != 0 || !boundaryConditionPanel || activeAttributeWindow != boundaryConditionPanel) return 0;
    int32_t selected = 0;
    BoundarySet* carried = nullptr;
    bool found = false;
    switch (pickState.highlightKind) {
    case highlightNodes: {
        Node* node = firstSelectedOf(modelTables.nodeTable, modelTables.nodeCount, &selected);
        found = node != nullptr;
        carried = getNodeBoundarySet(node);
        break;
    }
    case highlightCurves: {
        Curve* curve = firstSelectedOf(modelTables.curveTable, modelTables.curveCount, &selected);
        found = curve && curve->nodeCount > 0;
        carried = found ? getCurveBoundarySet(curve) : nullptr;
        break;
    }
    case highlightSurfaceMeshes: {
        SurfaceMesh* surface = firstSelectedOf(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, &selected);
        found = surface != nullptr;
        carried = getSurfaceBoundarySet(surface);
        break;
    }
    default: break;
    }
    // Only a single picked object counts, so with several selected it would not be clear whose set
    // is meant.
    if (!found || selected != 1) return 0;
    beepWarning();
    if (carried && indexOfBoundarySet(carried) >= 0) {
        checkAttributeMenuForActiveWindow(true);
        // Clears the selection so that the object whose set was just picked up does not take part
        // in the next assignment.
        clearSelectionOfHighlightKind();
        selectBoundarySet(indexOfBoundarySet(carried));
        return 1;
    }
    checkAttributeMenuForActiveWindow(false);
    assignBoundarySetToSelection();
    clearSelectionOfHighlightKind();
    redrawSymbols();
    redrawSelectionHighlight();
    return -1;
}

void clearNodeBoundarySet(Node* node) {
    if (node) clearStagedLink(node->boundarySet, node->stageBoundarySets);
}

void clearCurveBoundarySet(Curve* segment) {
    if (segment) clearStagedLink(segment->boundarySet, segment->stageBoundarySets);
}

void clearSurfaceBoundarySet(SurfaceMesh* surface) {
    if (surface) clearStagedLink(surface->boundarySet, surface->stageBoundarySets);
}

// Takes the conditions off the selected objects, after the question about results. For curves and
// surface meshes the nodes are cleared along with the object; the sets themselves stay in the
// table. Links are saved once for the whole selection, so one Undo brings everything back.
void removeBoundarySetsFromSelection() {
    if (!confirmDiscardResults(0, "Deleting a boundary condition", 0)) return;
    saveLinks();
    switch (pickState.highlightKind) {
    case highlightCurves:
        // Nodes of curves that keep their conditions stay restrained.
        clearNodeMarks();
        // First pass over the curves that are not selected: it marks the nodes of each segment
        // that has a set. The second pass leaves marked nodes alone, so if two restrained curves
        // meet at a corner and one is cleared, the corner node keeps its link.
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            Curve* curve = modelTables.curveTable[c];
            if (curve->selected) continue;
            for (Curve* segment = curve; segment; segment = segment->next)
                if (getCurveBoundarySet(segment))
                    for (int16_t n = 0; n < segment->nodeCount; ++n)
                        if (segment->nodes[n]) segment->nodes[n]->nodeMark = 1;
        }
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            Curve* curve = modelTables.curveTable[c];
            if (!curve->selected) continue;
            for (Curve* segment = curve; segment; segment = segment->next) {
                for (int16_t n = 0; n < segment->nodeCount; ++n)
                    if (segment->nodes[n] && !segment->nodes[n]->nodeMark) clearNodeBoundarySet(segment->nodes[n]);
                clearCurveBoundarySet(segment);
            }
            curve->selected = 0;
        }
        clearNodeMarks();
        break;
    case highlightSurfaceMeshes:
        // Here the nodes are cleared without looking at neighbouring meshes, unlike in the curve
        // case.
        takeSelected(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, [](SurfaceMesh* surface) {
            for (int32_t n = 0; n < surface->nodeCount; ++n) clearNodeBoundarySet(surface->nodes[n]);
            clearSurfaceBoundarySet(surface);
        });
        break;
    case highlightNodes:
        takeSelected(modelTables.nodeTable, modelTables.nodeCount, clearNodeBoundarySet);
        break;
    default: break;
    }
    selectionState.undoAvailable = 1;
    noteAttributeChange();
    checkAttributeMenuForActiveWindow(false);
    redrawSymbols();
    updateUnassignedFlag();
    redrawSelectionHighlight();
}

// Removes the current set from the objects and then from the table. The last remaining set is not
// taken out: its links and tangent object go, but it stays, so the window still has a set to show.
void deleteCurrentBoundarySet() {
    saveLinks();
    BoundarySet* set = currentBoundarySet;
    if (!set) return;
    set->tangentSurface = nullptr;
    set->tangentCurve = nullptr;
    // Goes through the links outside the stages and every stage entry, whatever the current stage,
    // because none may go on pointing to a set that leaves the table.
    forEachBoundaryHolder([set](BoundarySet*& own, BoundarySet**& stages, BoundarySet*&) {
        if (own == set) own = nullptr;
        if (!stages) return;
        bool empty = true;
        for (int16_t s = 0; s < stageTables.stageCount; ++s) {
            if (stages[s] == set) stages[s] = nullptr;
            empty = empty && !stages[s];
        }
        if (empty) stages = static_cast<BoundarySet**>(releaseBlock(stages));
    });
    // Read while the set is still in the table; afterwards its position could not be found, and
    // the neighbour to select depends on it.
    int16_t position = indexOfBoundarySet(set);
    if (attributeSetTables.boundarySetCount > 1) {
        // All sets are flagged to stay and then the one is not, as condenseBoundarySetTable works
        // on the whole table. Flags from an earlier condensing must not decide here, so each is
        // written anew.
        for (int16_t i = 0; i < attributeSetTables.boundarySetCount; ++i) attributeSetTables.boundarySetTable[i]->keepFlag = 1;
        set->keepFlag = 0;
        savedCurrentBoundarySet = set;
        condenseBoundarySetTable();
        makeCurrentAt(position);
    }
    fillSetNumberCombo(attributeSetTables.boundarySetCount, indexOfBoundarySet(currentBoundarySet));
    refreshBoundaryConditionWindow();
    noteAttributeChange();
    toolState[wordLastAction] = actionAttributeSetDeleted;
    selectionState.undoAvailable = 1;
    redrawSymbols();
}

// Makes the set carried by the selected objects current, if they agree on one. The set of a curve
// or mesh and those of its nodes are compared together. When they differ, or none is found, the
// set shown before stays and a notice says why. No link is changed.
void pickUpBoundarySetFromSelection() {
    BoundarySet* shown = currentBoundarySet;
    BoundarySet* candidate = nullptr;
    bool uniform = true, started = false;
    // Looks for the first set found and then compares the rest with it. Once one is found, an
    // object without a set counts as a difference too.
    auto visit = [&](BoundarySet* set) {
        if (!uniform) return;
        if (!started) {
            if (set) {
                candidate = set;
                started = true;
            }
            return;
        }
        if (set != candidate) uniform = false;
    };
    switch (pickState.highlightKind) {
    case highlightCurves:
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            Curve* curve = modelTables.curveTable[c];
            if (!curve->selected) continue;
            for (Curve* segment = curve; segment; segment = segment->next) visit(getCurveBoundarySet(segment));
            for (int16_t n = 0; n < curve->nodeCount; ++n) visit(getNodeBoundarySet(curve->nodes[n]));
        }
        break;
    case highlightSurfaceMeshes:
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
            if (!surface->selected) continue;
            visit(getSurfaceBoundarySet(surface));
            for (int32_t n = 0; n < surface->nodeCount; ++n) visit(getNodeBoundarySet(surface->nodes[n]));
        }
        break;
    case highlightNodes:
        for (int32_t n = 0; n < modelTables.nodeCount; ++n)
            if (modelTables.nodeTable[n]->selected) visit(getNodeBoundarySet(modelTables.nodeTable[n]));
        break;
    default: break;
    }
    selectionState.undoAvailable = 0;
    if (!uniform) {
        currentBoundarySet = shown;
        showInformationNotice("Boundary conditions of the selected objects are not uniform!");
    } else if (!candidate) {
        currentBoundarySet = shown;
        showInformationNotice("Boundary conditions are not assigned to the selected objects!");
    } else {
        currentBoundarySet = candidate;
        refreshBoundaryConditionWindow();
        redrawSymbols();
    }
}

// Drops the unused sets and shows the result again, since positions and the current set may have
// changed with the table.
void condenseBoundarySets() {
    purgeUnusedBoundarySets();
    fillSetNumberCombo(attributeSetTables.boundarySetCount, indexOfBoundarySet(currentBoundarySet));
    refreshBoundaryConditionWindow();
    redrawSymbols();
}

// Takes back the last assignment. The links go back first, so that no object still points to a set
// the assignment appended; only then is the table cut to its former length and the surplus freed.
// The reverse order would leave links to freed sets.
void undoBoundaryAssignment() {
    restoreLinks();
    if (attributeSetTables.boundarySetCount > boundarySetCountBeforeAssign) {
        BoundarySet* current = currentBoundarySet;
        attributeSetTables.boundarySetCount = boundarySetCountBeforeAssign;
        freeParkedBoundarySets();
        // The current set may have been one of those the assignment made.
        if (indexOfBoundarySet(current) < 0) makeCurrentAt(boundarySetCountBeforeAssign - 1);
        fillSetNumberCombo(attributeSetTables.boundarySetCount, indexOfBoundarySet(currentBoundarySet));
        refreshBoundaryConditionWindow();
    }
    noteAttributeChange();
    redrawSymbols();
    updateUnassignedFlag();
}

// Takes back a deletion: the links return first, then the order of the table. The set that was
// current before the call is kept if the table has it, otherwise the last one is used.
void undoBoundarySetDeletion() {
    BoundarySet* current = currentBoundarySet;
    restoreLinks();
    if (restoreBoundarySetTableOrder()) {
        if (indexOfBoundarySet(current) >= 0) currentBoundarySet = current;
        else if (indexOfBoundarySet(currentBoundarySet) < 0) makeCurrentAt(attributeSetTables.boundarySetCount - 1);
        fillSetNumberCombo(attributeSetTables.boundarySetCount, indexOfBoundarySet(currentBoundarySet));
    }
    refreshBoundaryConditionWindow();
    noteAttributeChange();
    redrawSymbols();
}

// Restrains the outer faces of a box-shaped model against movement normal to them: both sides in
// the directions across gravity, but only the low side along gravity, so the top can settle. It
// first finds or makes one set for each combination of faces, then links each boundary node to the
// matching one, replacing what it carried.
void applyGravityBoundaryConditions() {
    int16_t dimension = getModelDimension() >= 3 ? 3 : 2;
    // Each line names the directions to restrain, 1 for restrained. The lists hold every
    // combination but the empty one, 3 in the plane and 7 in space, so a node on any face, edge or
    // corner finds exactly one match.
    static const int8_t patterns2[3][3] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    static const int8_t patterns3[7][3] = {{1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}};
    int16_t patternCount = dimension == 2 ? 3 : 7;
    const int8_t(*patterns)[3] = dimension == 2 ? patterns2 : patterns3;
    BoundarySet* sets[7] = {};
    bool appended = false;
    for (int16_t p = 0; p < patternCount; ++p) {
        for (int16_t s = 0; s < attributeSetTables.boundarySetCount && !sets[p]; ++s) {
            BoundarySet* set = attributeSetTables.boundarySetTable[s];
            bool fits = true;
            // An existing set serves only if it moves and springs nothing: a prescribed
            // displacement or a spring constant above 1e-6 rules it out.
            for (int16_t i = 0; i < nodalDofCount; ++i) fits = fits && std::fabs(set->dofValue[i]) <= 1e-6;
            for (int16_t k = 0; k < dimension; ++k) fits = fits && (set->dofFree[k] == 0) == (patterns[p][k] == 1);
            if (fits) sets[p] = set;
        }
        if (sets[p]) continue;
        BoundarySet* set = appendBoundarySet();
        for (int16_t i = 0; i < nodalDofCount; ++i) {
            set->dofFree[i] = 1;
            set->dofValue[i] = 0.0;
        }
        // Starting from free rows, the directions of the pattern are restrained; rotations stay
        // free.
        for (int16_t k = 0; k < dimension; ++k) set->dofFree[k] = patterns[p][k] ? 0 : 1;
        sets[p] = set;
        appended = true;
    }
    // Started beyond any real coordinate so that the first node sets both ends.
    double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    for (int32_t n = 0; n < modelTables.nodeCount; ++n)
        for (int16_t k = 0; k < dimension; ++k) {
            low[k] = std::fmin(low[k], modelTables.nodeTable[n]->coordinates[k]);
            high[k] = std::fmax(high[k], modelTables.nodeTable[n]->coordinates[k]);
        }
    int16_t gravity = analysisSettings.gravityDirection;
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) {
        Node* node = modelTables.nodeTable[n];
        int8_t flags[3] = {0, 0, 0};
        bool any = false;
        for (int16_t k = 0; k < dimension; ++k) {
            // Nodes within a thousandth of the model's extent count as lying on the face: for a
            // width of 50 that is 0.05. If the model has no extent in a direction, the tolerance
            // is 0 and the strict comparison flags no node there.
            double tolerance = 0.001 * (high[k] - low[k]);
            double x = node->coordinates[k];
            // The high side is left out along gravity. In a plane model with gravity along Y, a
            // top corner is flagged in X only, and a bottom corner in both X and Y.
            flags[k] = std::fabs(x - low[k]) < tolerance || (k != gravity && std::fabs(x - high[k]) < tolerance);
            any = any || flags[k];
        }
        if (!any) continue;
        for (int16_t p = 0; p < patternCount; ++p) {
            bool same = true;
            for (int16_t k = 0; k < dimension; ++k) same = same && flags[k] == patterns[p][k];
            if (!same) continue;
            node->boundarySet = sets[p];
            if (analysisSettings.staged && stageTables.stageCount > 0) {
                if (!node->stageBoundarySets)
                    node->stageBoundarySets = allocateArray<BoundarySet*>(stageTables.stageCount);
                // Written for all stages, not by the stage rule, so the condition holds from first
                // to last.
                for (int16_t s = 0; s < stageTables.stageCount; ++s) node->stageBoundarySets[s] = sets[p];
            }
        }
    }
    if (!appended) makeCurrentAt(attributeSetTables.boundarySetCount - 1);
    fillSetNumberCombo(attributeSetTables.boundarySetCount, indexOfBoundarySet(currentBoundarySet));
    refreshBoundaryConditionWindow();
    noteAttributeChange();
}

// ---------------------------------------------------------------------------
// The "Member Joint" window (530): connectivity sets whose releases pin the chosen ends
// of the line elements that carry them.

namespace {

// These ids equal those of the Replace and Add buttons in the boundary windows. That is harmless,
// as each window's commands go to a handler of its own.
enum : int16_t { jointLeftEndBox = 8, jointRightEndBox = 9 };

const DialogItemTemplate items530[] = {
    ATTRIBUTE_WINDOW_HEAD(84),
    {10, itemGroupBox, "Pin-ended node(s)", 4, 40, 146, 40, 0},
    {jointLeftEndBox, itemCheckBox, " Left end node", 12, 52, 120, 10, 0},
    {jointRightEndBox, itemCheckBox, " Right end node", 12, 66, 120, 10, 0},
};
const DialogTemplate memberJointTemplates[] = {
    {530, "Member Joint", 156, 86, items530, COUNT_OF(items530), attributeWindowProc}};
DialogTemplateTable memberJointTemplateTable(memberJointTemplates, 1);

// The window's unit: its handle and every member's link before the last change.
struct MemberJointWindow {
    // Null while the window is closed; the window functions test it before touching a control.
    WindowRef window = nullptr;
    // Each link is stored with its element, so restoring does not depend on the order of a second
    // walk, but the elements must still exist. One level is kept, and closing the window empties
    // it.
    std::vector<std::pair<Element*, ConnectivitySet*>> savedLinks;
};
MemberJointWindow joints;

AttributeSetTables& sets() { return attributeSetTables; }
// Returns a reference, so the shared current set can be assigned through the call as well as read.
ConnectivitySet*& current() { return attributeSetTables.currentConnectivitySet; }

// Visits the line elements of every segment of every curve, passing the segment along, and skips
// empty slots. Saving, deleting, purging and drawing all go through it, so they agree on what a
// member is.
template <typename Visit>
void forEachMemberElement(Visit visit) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount; ++e)
                if (segment->lineElements[e]) visit(segment, segment->lineElements[e]);
}

// The members the selection names: every element of a selected curve chain, or the
// selected line elements.
template <typename Visit>
void forEachSelectedMember(Visit visit) {
    if (pickState.highlightKind == highlightCurves) {
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            Curve* curve = modelTables.curveTable[c];
            if (!curve->selected) continue;
            for (Curve* segment = curve; segment; segment = segment->next)
                for (int16_t e = 0; e < segment->lineElementCount; ++e)
                    if (segment->lineElements[e]) visit(segment->lineElements[e]);
        }
    } else if (pickState.highlightKind == highlightLineElements) {
        forEachMemberElement([&](Curve*, Element* e) {
            if (e->selected) visit(e);
        });
    }
}

// Stores the links of all members, selected or not, and has to be called before any of them
// changes.
void saveJointLinks() {
    joints.savedLinks.clear();
    forEachMemberElement([](Curve*, Element* e) { joints.savedLinks.push_back({e, e->connectivitySet}); });
}

void restoreJointLinks() {
    for (auto& [element, set] : joints.savedLinks) element->connectivitySet = set;
}

// Position is pulled into the table, as in the boundary window: after deleting the last of three
// sets, position 2 becomes 1. An empty table gives null.
void makeJointCurrentAt(int32_t position) {
    const int16_t count = sets().connectivitySetCount;
    if (count == 0) current() = nullptr;
    else current() = connectivitySetAt(position < 0 ? 0 : position >= count ? count - 1 : position);
}

void redrawJoints() {
    if (currentViewWindow) requestRedraw(viewRedrawModel);
}

// Decides whether the current set may be edited. A set in use leads to a question: the first
// answer changes it in place, the second makes a new set current and lets the edit go there, any
// other refuses.
bool confirmJointChange() {
    if (solveState.autoSolveSwitch) return true;
    ConnectivitySet* set = current();
    if (indexOfConnectivitySet(set) < 0) return false;
    if (set->unassignedFlag) return true;
    switch (askBeforeChangingAssignedSet("This connectivity set has been assigned.", "The assigned connectivities are altered.")) {
    case 1: set->unassignedFlag = 1; return true;
    case 2: addNewMemberJoint(); return true;
    default: return false;
    }
}

// Moves to the previous or next set and stops at the ends of the table.
void stepMemberJoint(bool up) {
    const int16_t at = indexOfConnectivitySet(current());
    const int16_t next = (int16_t)(at + (up ? -1 : 1));
    if (at >= 0 && next >= 0 && next < sets().connectivitySetCount) selectMemberJoint(next);
    selectionState.undoAvailable = 0;
}

void toggleRelease(int16_t box) {
    ConnectivitySet* before = current();
    const bool changing = confirmJointChange();
    // Read again, because the question may have ended with a new set; the click then changes that
    // one and leaves the assigned set as it was.
    ConnectivitySet* set = current();
    if (changing && set) {
        uint8_t& flag = set->endRelease[box == jointLeftEndBox ? startReleased : endReleased];
        flag = flag ? 0 : 1;
        noteAttributeChange();
    }
    // The box shows the set's flag whatever was answered.
    if (set || before) refreshMemberJointWindow();
    selectionState.undoAvailable = 0;
}

// True when at least one curve has a line element. The window does not open otherwise, as there
// would be nothing to carry a set.
bool hasLineMembers() {
    bool any = false;
    forEachMemberElement([&](Curve*, Element*) { any = true; });
    return any;
}

}  // namespace

WindowRef memberJointWindow() { return joints.window; }

void openMemberJointWindow() {
    // Tested first, so the refusal leaves the running command alone.
    if (!hasLineMembers()) {
        showNotice("No frame member exist.");
        return;
    }
    if (joints.window && toolState[wordCurrentCommand] == commandMemberJointWindow) {
        raiseWindow(joints.window);
        return;
    }
    if (joints.window) {
        raiseWindow(joints.window);
        return;
    }
    leaveCurrentCommand(commandMemberJointWindow);
    setRunningCommand(commandMemberJointWindow);
    selectionState.undoAvailable = 0;
    if (sets().connectivitySetCount == 0) {
        current() = nullptr;
        current() = appendNamedConnectivitySet();
    }
    // Replaces a current set that is not in the table by the last one.
    if (indexOfConnectivitySet(current()) < 0) makeJointCurrentAt(sets().connectivitySetCount - 1);
    setShowCurrentSetOnly(false);
    WindowRef dialog = createAttributeWindow(530, "Member Joint");
    if (!dialog) return;
    joints.window = activeAttributeWindow = dialog;
    setNumberCombo = getDialogItem(dialog, attributeSetNumber);
    fillSetNumberCombo(sets().connectivitySetCount, indexOfConnectivitySet(current()));
    refreshMemberJointWindow();
    enableAttributeMenuForOpenWindow();
    // Members are what this window works on, so the tool for picking line elements is selected on
    // opening.
    selectTool(toolSelectLineElement);
    redrawJoints();
}

void closeMemberJointWindow(int16_t newCode) {
    // The pick tools run beside the window.
    if (newCode == commandMemberJointWindow || newCode == toolSelectNode || newCode == toolSelectCurve ||
        newCode == toolSelectSurface || (newCode >= toolSelectSurfaceMesh && newCode <= toolSelectVolumeElement)) {
        return;
    }
    // With no window to close, the command still has to be ended.
    if (!joints.window) {
        finishCommandExit();
        return;
    }
    joints.savedLinks.clear();
    closeAttributeWindow(joints.window, commandMemberJointWindow);
}

// Shows the current set: its name, number and the two release boxes. It does nothing without a
// window or when the set is not in the table, so callers need not test for either.
void refreshMemberJointWindow() {
    ConnectivitySet* set = current();
    if (!joints.window || indexOfConnectivitySet(set) < 0) return;
    updateConnectivityUnassignedFlag();
    FillingControls filling;
    setDialogItemText(joints.window, attributeName, set->name);
    selectSetNumberComboItem(indexOfConnectivitySet(set));
    setCheckBox(joints.window, jointLeftEndBox, set->endRelease[startReleased] != 0);
    setCheckBox(joints.window, jointRightEndBox, set->endRelease[endReleased] != 0);
}

// A position outside the table leads to the nearest set here, where selectBoundarySet would ignore
// it.
void selectMemberJoint(int32_t position) {
    makeJointCurrentAt(position);
    refreshMemberJointWindow();
    redrawJoints();
    redrawSelectionHighlight();
    selectionState.undoAvailable = 0;
}

// The appended set stands at the end of the table. The list is refilled before that position is
// selected, as the entry would not exist in it otherwise.
void addNewMemberJoint() {
    appendNamedConnectivitySet();
    const int16_t last = (int16_t)(sets().connectivitySetCount - 1);
    fillSetNumberCombo(sets().connectivitySetCount, last);
    selectMemberJoint(last);
}

void handleMemberJointCommand(int16_t control, uint16_t notification) {
    switch (control) {
    case attributeNew: addNewMemberJoint(); break;
    case attributeDelete:
        if (confirmDiscardResults(0, "Deleting an element connectivity", 0)) deleteCurrentMemberJoint();
        break;
    case attributeAssign:
        // The question about results belongs to the command and not to the assignment, so
        // applyMemberJointToSelection runs without one when called directly.
        if (confirmDiscardResults(0, "Assigning an element connectivity", 0)) {
            applyMemberJointToSelection();
            toolState[wordLastAction] = actionAttributeAssigned;
        }
        break;
    case attributeSetNumber: {
        const int32_t entry = getSetNumberComboSelection(notification);
        if (entry >= 0) selectMemberJoint(entry);
        break;
    }
    case attributeName:
        if (notification == notifyEditChange && current()) readSetNameField(joints.window, current()->name, connectivitySetNameLength);
        break;
    case attributePrevious: stepMemberJoint(true); break;
    case attributeNext: stepMemberJoint(false); break;
    case jointLeftEndBox:
    case jointRightEndBox: toggleRelease(control); break;
    default: break;
    }
}

// Gives the current set to the members in the selection. Links and number of sets are recorded
// beforehand, and undoMemberJointAssignment needs both. Unlike boundary conditions, a member's
// former set is always replaced; there is no merging.
void applyMemberJointToSelection() {
    saveJointLinks();
    sets().connectivityCountBeforeAssign = sets().connectivitySetCount;
    ConnectivitySet* set = current();
    if (set) forEachSelectedMember([set](Element* e) { e->connectivitySet = set; });
    selectionState.undoAvailable = 1;
    noteAttributeChange();
    redrawJoints();
    updateConnectivityUnassignedFlag();
}

// Makes the set of the selected members current if they all have the same one. The first member
// sets the measure, even with no set: none followed by set A is reported as not uniform. Members
// without a set throughout, and an empty selection, lead to the second notice.
void pickUpMemberJointFromSelection() {
    ConnectivitySet* shown = current();
    ConnectivitySet* candidate = nullptr;
    bool started = false, uniform = true;
    forEachSelectedMember([&](Element* e) {
        if (!uniform) return;
        if (!started) {
            candidate = e->connectivitySet;
            started = true;
        } else if (e->connectivitySet != candidate) {
            uniform = false;
        }
    });
    selectionState.undoAvailable = 0;
    if (!uniform) {
        current() = shown;
        showNotice("Connectivities of the selected elements are not uniform!");
        return;
    }
    // A set that is not in the table is treated like none, since the window could not show it.
    if (!candidate || indexOfConnectivitySet(candidate) < 0) {
        current() = shown;
        showNotice("Connectivities are not assigned to the selected objects!");
        return;
    }
    current() = candidate;
    refreshMemberJointWindow();
    redrawJoints();
}

void removeMemberJointsFromSelection() {
    if (!confirmDiscardResults(0, "Deleting an element connectivity", 0)) return;
    saveJointLinks();
    forEachSelectedMember([](Element* e) { e->connectivitySet = nullptr; });
    selectionState.undoAvailable = 1;
    noteAttributeChange();
    updateConnectivityUnassignedFlag();
    redrawJoints();
    redrawSelectionHighlight();
}

// Takes the current set off all members and out of the table. A single remaining set stays in the
// table, without members. Saving comes before the links are cleared, so the deletion can be
// undone.
void deleteCurrentMemberJoint() {
    saveJointLinks();
    ConnectivitySet* set = current();
    if (indexOfConnectivitySet(set) < 0) return;
    forEachMemberElement([set](Curve*, Element* e) {
        if (e->connectivitySet == set) e->connectivitySet = nullptr;
    });
    if (sets().connectivitySetCount > 1) {
        // The position has to be known before the table is condensed, because it tells which
        // neighbour becomes current.
        const int16_t position = indexOfConnectivitySet(set);
        for (int16_t i = 0; i < sets().connectivitySetCount; ++i) sets().connectivitySetTable[i]->keepFlag = 1;
        set->keepFlag = 0;
        sets().savedCurrentConnectivitySet = set;
        condenseConnectivitySetTable();
        makeJointCurrentAt(position);
    }
    fillSetNumberCombo(sets().connectivitySetCount, indexOfConnectivitySet(current()));
    refreshMemberJointWindow();
    toolState[wordLastAction] = actionAttributeSetDeleted;
    selectionState.undoAvailable = 1;
    noteAttributeChange();
    redrawJoints();
    redrawSelectionHighlight();
}

// Drops the sets no member carries. All are first flagged for removal, then those found on a
// member are flagged to stay. With one set or none there is nothing to do, so the table does not
// become empty that way.
void purgeUnusedMemberJoints() {
    if (sets().connectivitySetCount <= 1) return;
    for (int16_t i = 0; i < sets().connectivitySetCount; ++i) sets().connectivitySetTable[i]->keepFlag = 0;
    forEachMemberElement([](Curve*, Element* e) {
        if (indexOfConnectivitySet(e->connectivitySet) >= 0) e->connectivitySet->keepFlag = 1;
    });
    ConnectivitySet* set = current();
    const int16_t position = indexOfConnectivitySet(set);
    sets().savedCurrentConnectivitySet = set;
    // A current set in last place is kept even when unused, so a set just appended and not yet
    // assigned is not lost.
    if (set && position == sets().connectivitySetCount - 1) set->keepFlag = 1;
    condenseConnectivitySetTable();
    // If the current set was dropped, the one now at its former position is taken, or the last.
    if (indexOfConnectivitySet(set) < 0) makeJointCurrentAt(position);
    fillSetNumberCombo(sets().connectivitySetCount, indexOfConnectivitySet(current()));
    selectMemberJoint(indexOfConnectivitySet(current()));
}

// Links go back before the table is cut to its earlier length, so no member points to a set that
// is about to be freed.
void undoMemberJointAssignment() {
    restoreJointLinks();
    noteAttributeChange();
    sets().connectivitySetCount = sets().connectivityCountBeforeAssign;
    freeParkedConnectivitySets();
    updateConnectivityUnassignedFlag();
    refreshMemberJointWindow();
    redrawJoints();
}

// Restores the links and, when the table could be put back in order, refills the list of numbers
// before the current one is selected in it.
void undoMemberJointDeletion() {
    restoreJointLinks();
    if (restoreConnectivitySetTableOrder()) fillSetNumberCombo(sets().connectivitySetCount, indexOfConnectivitySet(current()));
    selectSetNumberComboItem(indexOfConnectivitySet(current()));
    refreshMemberJointWindow();
    noteAttributeChange();
    redrawJoints();
}

// Draws the members that carry a set: those of other sets with the pink pen, then those of the
// current set with the wide purple one, so the current set lies on top. With currentOnly the first
// group is left out.
void drawMemberJointOverlay(bool currentOnly) {
    auto drawMember = [](const Element* e) {
        // A member is drawn as one straight line from its first to its last node, with any nodes
        // between left out; fewer than two nodes give no line.
        if (e->nodeCount < 2) return;
        const double* a = e->nodes[0]->screenCoordinates;
        const double* b = e->nodes[e->nodeCount - 1]->screenCoordinates;
        moveToPoint((int32_t)std::lround(a[0]), (int32_t)std::lround(a[1]));
        lineToPoint((int32_t)std::lround(b[0]), (int32_t)std::lround(b[1]));
    };
    ConnectivitySet* set = current();
    if (!currentOnly) {
        applyPinkPen();
        forEachMemberElement([&](Curve*, Element* e) {
            if (e->connectivitySet && e->connectivitySet != set && indexOfConnectivitySet(e->connectivitySet) >= 0) drawMember(e);
        });
    }
    if (!set) return;
    selectWidePurplePen();
    forEachMemberElement([&](Curve*, Element* e) {
        if (e->connectivitySet == set) drawMember(e);
    });
}
