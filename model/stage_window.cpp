// The "Sequential Stage" window: a modeless panel over the stage table. Its procedure
// turns control notifications into handleStageWindowCommand; every stage switch
// stores the live attributes into the old stage's slots and loads the new stage's.
#include "model/stage_window.h"

#include "analysis/options/results_discard.h"
#include "attributes/windows/attribute_windows.h"
#include "graphics/views/selection.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/views.h"
#include "model/model_file_layout.h"
#include "results/result_windows.h"
#include "exchange/sibling_solvers.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/object_list_panel.h"
#include "model/stage_files.h"
#include "model/stage_list_window.h"
#include "model/stage_object_lists.h"
#include "model/stage_pictures.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "model/stage_view_marks.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/keys_and_time.h"
#include "platform/memory_blocks.h"
#include "platform/menu_primitives.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"
#include "shell/menu_states.h"
#include "shell/object_list_window.h"

#include <cstdio>
#include <cstring>

// Null whenever the window is closed. openStageWindow sets it and closeStageWindowUnlessKept
// clears it before the window goes, so the other functions here test it to see whether the
// controls may be touched.
WindowRef stageWindow = nullptr;
// Outlives the window: closing leaves the flag as it is, and the next opening fills the list panel
// again if it is still 1. An open separate object list window resets it to 0.
uint8_t stageListPanelShown = 0;
// True after an undo of an include or exclude and false after its redo; stepStageListChange
// refuses a redo unless it is set.
static bool stageListRedoPending = false;
// The fold arrows of buttons 9 and 28 while the window is open: open, close.
static BitmapRef foldPictures[2];

namespace {

// Ids 12 to 18 are also the stageViewMode values, so a clicked radio's id is stored as the mode
// without translation. Ids 48 to 50 must stay consecutive because the list order is id - 48 + 1.
// Id 7 has no control: stageWindowProc sends it for the forward arrow of the spin control.
enum StageControl : int16_t {
    newButton = 1, deleteButton = 2, startLabel = 3, stageSelector = 4, nameField = 5, stageSpin = 6,
    nextStageCommand = 7, startingTimeField = 8, expandButton = 9, includeButton = 10, excludeButton = 11,
    firstViewRadio = 12, lastViewRadio = 18, inSituBox = 19, relaxationBox = 20, clearStressBox = 21,
    clearDisplacementBox = 22, inSituEdit = 23, relaxationEdit = 24, readButton = 26, writeButton = 27,
    listPanelButton = 28, listKindCombo = 29, objectListBox = 31, namedOnlyBox = 47, byNumberRadio = 48,
    descendingRadio = 49, ascendingRadio = 50, searchField = 51, daysLabel = 52, startingTimeHelp = 53
};

constexpr int16_t objectListViewItem = 24;

// Controls of the geotechnical template and of its increment ratio dialog.
enum GeotechnicalControl : int16_t {
    nonuniformBox = 201, incrementCountField = 203, incrementRatioEdit = 204, gravityBox = 206, gravityField = 207,
    timeIncrementLabel = 208, timeIncrementField = 209, newtonOffBox = 210, clearDisplacementBox2 = 211,
    applyToPreviousButton = 212
};
// Labels take ids 11 to 30 and fields 31 to 50, so row r, counted from 0, uses 11 + r and 31 + r.
// A limit above 20 would give the 21st label id 31, which is the first field.
constexpr int16_t firstRatioLabel = 11, firstRatioField = 31, ratioRowLimit = 20;

// The templates leave the list panel (x from 156) outside their width.
constexpr int16_t templateWidth = 154, panelWidth = 258, compactHeight = 66;
constexpr int16_t generalHeight = 262, geotechnicalHeight = 314;

int16_t templateHeight() { return isGeotechnicalVariant() ? geotechnicalHeight : generalHeight; }

// One list gives both forms the same ids, which lets one command handler serve them. Items from x
// 158 on belong to the list panel, and those below y 66 disappear when the window is folded.
// itemStyleGroup on 12 and 48 starts a new radio group.
#define STAGE_SHARED_ITEMS                                                                         \
    {newButton, itemPushButton, "New", 4, 4, 44, 14, 0},                                           \
    {deleteButton, itemPushButton, "Delete", 52, 4, 44, 14, 0},                                    \
    {stageSelector, itemComboBox, "", 4, 22, 30, 120, 0},                                          \
    {nameField, itemEdit, "", 38, 22, 98, 12, 0},                                                  \
    {stageSpin, itemSpinControl, "", 138, 22, 10, 14, 0},                                         \
    {includeButton, itemPushButton, "Include", 4, 52, 44, 14, 0},                                  \
    {excludeButton, itemPushButton, "Exclude", 52, 52, 44, 14, 0},                                 \
    {expandButton, itemPushButton, "v", 134, 52, 14, 14, 0},                                       \
    {-1, itemStaticText, "selected object(s).", 4, 68, 100, 10, 0},                               \
    {readButton, itemPushButton, "Read", 4, 80, 44, 14, 0},                                        \
    {writeButton, itemPushButton, "Write", 52, 80, 44, 14, 0},                                     \
    {listPanelButton, itemPushButton, ">>", 134, 80, 14, 14, 0},                                   \
    {-1, itemGroupBox, "Model Display", 4, 98, 146, 80, 0},                                        \
    {12, itemRadioButton, "Current", 8, 108, 42, 10, itemStyleGroup},                              \
    {13, itemRadioButton, "Reverse", 78, 108, 44, 10, 0},                                          \
    {14, itemRadioButton, "All", 8, 120, 24, 10, 0},                                               \
    {15, itemRadioButton, "Previous", 8, 132, 46, 10, 0},                                          \
    {16, itemRadioButton, "Next", 78, 132, 32, 10, 0},                                             \
    {17, itemRadioButton, "Included at this stage", 8, 146, 100, 10, 0},                           \
    {18, itemRadioButton, "Excluded at this stage", 8, 160, 100, 10, 0},                           \
    {inSituBox, itemCheckBox, "Assumed in-situ stress field", 4, 184, 112, 10, 0},                 \
    {inSituEdit, itemPushButton, "Edit", 118, 182, 30, 13, 0},                                     \
    {listKindCombo, itemComboBox, "", 158, 4, 96, 60, 0},                                          \
    {searchField, itemEdit, "", 158, 20, 96, 12, 0},                                               \
    {objectListBox, itemListBox, "", 158, 36, 96, 160, 0},                                         \
    {namedOnlyBox, itemCheckBox, "Named objects only", 158, 198, 96, 10, 0},                       \
    {-1, itemGroupBox, "List order", 158, 210, 96, 46, 0},                                         \
    {byNumberRadio, itemRadioButton, "By number", 162, 220, 88, 10, itemStyleGroup},               \
    {descendingRadio, itemRadioButton, "Alphabet decending", 162, 231, 88, 10, 0},                 \
    {ascendingRadio, itemRadioButton, "Alphabet ascending", 162, 242, 88, 10, 0}

const DialogItemTemplate stageItems[] = {
    STAGE_SHARED_ITEMS,
    {startLabel, itemStaticText, "Starting Time", 4, 40, 50, 10, 0},
    {startingTimeField, itemEdit, "", 56, 38, 50, 12, 0},
    {daysLabel, itemStaticText, "days", 108, 40, 20, 10, 0},
    {startingTimeHelp, itemPushButton, "?", 130, 38, 12, 12, 0},
    {relaxationBox, itemCheckBox, "Stepwise stress relaxation", 4, 200, 112, 10, 0},
    {relaxationEdit, itemPushButton, "Edit", 118, 198, 30, 13, 0},
    {clearStressBox, itemCheckBox, "Clear stress if property changed", 4, 216, 130, 10, 0},
    {clearDisplacementBox, itemCheckBox, "Clear displacements", 4, 232, 84, 10, 0},
};
// The ids from 201 up belong to this form alone. clearDisplacementBox2 edits the same
// clearDisplacements field as control 22 of the general form, and newtonOffBox shows applyByStage
// inverted.
const DialogItemTemplate geotechnicalStageItems[] = {
    STAGE_SHARED_ITEMS,
    {-1, itemGroupBox, "Processing Status", 4, 198, 146, 112, 0},
    {-1, itemStaticText, "Number of increments", 8, 210, 80, 10, 0},
    {incrementCountField, itemEdit, "", 106, 208, 40, 12, 0},
    {nonuniformBox, itemCheckBox, "Nonuniform increment ratio", 8, 224, 104, 10, 0},
    {incrementRatioEdit, itemPushButton, "Edit", 114, 222, 30, 13, 0},
    {gravityBox, itemCheckBox, "Incremental gravity factor", 8, 238, 96, 10, 0},
    {gravityField, itemEdit, "", 106, 236, 40, 12, 0},
    {timeIncrementLabel, itemStaticText, "Time increment", 8, 252, 80, 10, 0},
    {timeIncrementField, itemEdit, "", 106, 250, 40, 12, 0},
    {newtonOffBox, itemCheckBox, "Turn off iteration(Newton-Raphson)", 8, 266, 136, 10, 0},
    {clearDisplacementBox2, itemCheckBox, "Clear displacement", 8, 280, 84, 10, 0},
    {applyToPreviousButton, itemPushButton, "Apply to All Prev. Steps", 8, 294, 100, 12, 0},
};
#undef STAGE_SHARED_ITEMS

// Dialog 1204: a label and an edit a row; the buttons stand to the right so that the
// dialog can be shortened to the rows in use.
#define RATIO_ROW(i)                                                                                 \
    {firstRatioLabel + (i)-1, itemStaticText, "Increment " #i, 6, 8 + 14 * ((i)-1), 44, 10, 0},      \
    {firstRatioField + (i)-1, itemEdit, "", 52, 6 + 14 * ((i)-1), 50, 12, 0}
// Row i, counted from 1, has its label at y 8 + 14(i - 1) and its field 2 units higher: row 3 is
// label 13 at y 36 and field 33 at y 34. Rows stack from the top, so hiding the last ones lets
// incrementRatioProc cut the dialog at the bottom.
const DialogItemTemplate incrementRatioItems[] = {
    {itemOk, itemDefaultButton, "O.K.", 110, 6, 44, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 110, 24, 44, 14, 0},
    RATIO_ROW(1),  RATIO_ROW(2),  RATIO_ROW(3),  RATIO_ROW(4),  RATIO_ROW(5),  RATIO_ROW(6),  RATIO_ROW(7),
    RATIO_ROW(8),  RATIO_ROW(9),  RATIO_ROW(10), RATIO_ROW(11), RATIO_ROW(12), RATIO_ROW(13), RATIO_ROW(14),
    RATIO_ROW(15), RATIO_ROW(16), RATIO_ROW(17), RATIO_ROW(18), RATIO_ROW(19), RATIO_ROW(20),
};
#undef RATIO_ROW

const DialogItemTemplate startingTimeHelpItems[] = {
    {startingTimeHelpPicture, itemPicture, "", 6, 6, stageHelpPictureWidth, stageHelpPictureHeight, 0},
    {itemOk, itemDefaultButton, "Close", 91, stageHelpPictureHeight + 12, 50, 14, 0},
};

#define COUNT_OF(items) (int32_t)(sizeof items / sizeof items[0])
const DialogTemplate stageTemplates[] = {
    {stageWindowTemplate, "Sequential Stage", panelWidth, generalHeight, stageItems, COUNT_OF(stageItems), nullptr},
    {geotechnicalStageWindowTemplate, "Sequential Stage", panelWidth, geotechnicalHeight, geotechnicalStageItems,
     COUNT_OF(geotechnicalStageItems), nullptr},
    {incrementRatioTemplate, "Increment Ratio", 160, 6 + 14 * ratioRowLimit + 4, incrementRatioItems,
     COUNT_OF(incrementRatioItems), nullptr},
    {startingTimeHelpTemplate, "Starting Time", stageHelpPictureWidth + 12, stageHelpPictureHeight + 32,
     startingTimeHelpItems, COUNT_OF(startingTimeHelpItems), nullptr},
};
DialogTemplateTable stageTemplateTable(stageTemplates, COUNT_OF(stageTemplates));
#undef COUNT_OF

bool ask(const char* action) {
    return confirmDiscardResults(0, action, 0);
}

void setModified() { modelFileState.modelModifiedFlag = 1; }

// A coupled analysis shows the field whether transient or not; otherwise it takes a transient heat
// or seepage analysis. The geotechnical variant never shows it, and its form has no such field.
bool startingTimeShown() {
    const AnalysisSettings& s = analysisSettings;
    bool fieldKind = s.analysisFamily == analysisHeat || s.analysisFamily == analysisSeepage;
    return !isGeotechnicalVariant() && (s.coupled || (s.transient && fieldKind));
}

void fillStageSelector() {
    StageControlsFilling filling;
    WindowRef combo = getDialogItem(stageWindow, stageSelector);
    clearControlStrings(combo);
    // The first stage reads 0 in the geotechnical variant and 1 otherwise: three stages give 0, 1,
    // 2 or 1, 2, 3. The list position equals the table index in both cases, so selections need no
    // conversion.
    int first = isGeotechnicalVariant() ? 0 : 1;
    for (int16_t i = 0; i < stageTables.stageCount; i++) {
        char text[16];
        snprintf(text, sizeof text, "%d", i + first);
        addControlString(combo, text);
    }
    setControlSelection(combo, stageTables.currentStageIndex);
}

void fillListKindCombo() {
    StageControlsFilling filling;
    WindowRef combo = getDialogItem(stageWindow, listKindCombo);
    clearControlStrings(combo);
    addControlString(combo, "Curve List");
    addControlString(combo, "Surface List");
    if (analysisSettings.modelClass == modelVolume) addControlString(combo, "Volume List");
    setControlSelection(combo, objectListPanelKind() - 1);
}

// Answers whether a selected object of the kind shown in the list panel lies in the stage (inside
// true) or outside it (inside false). With one selected curve in the stage and another outside,
// both answers are true and both buttons are enabled. Selected objects of other kinds do not
// count. The caller checks that a stage is current.
bool isStageTouchedBySelection(bool inside) {
    const Stage* stage = stageTables.currentStage;
    switch (objectListPanelKind()) {
    case 1:
        for (int32_t i = 0; i < modelTables.curveCount; i++) {
            const Curve* c = modelTables.curveTable[i];
            if (c->selected && stageHoldsCurve(stage, c) == inside) return true;
        }
        return false;
    case 2:
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; i++) {
            const SurfaceMesh* s = modelTables.surfaceMeshTable[i];
            if (s->selected && stageHoldsSurfaceMesh(stage, s) == inside) return true;
        }
        return false;
    default:
        for (int32_t i = 0; i < modelTables.volumeMeshCount; i++) {
            const VolumeMesh* v = modelTables.volumeMeshTable[i];
            if (v->selected && stageHoldsVolumeMesh(stage, v) == inside) return true;
        }
        return false;
    }
}

void refreshListPanel() {
    if (stageListPanelShown) refreshObjectList();
    else if (objectListWindow) refreshObjectListRows();
}

void showListPanel() {
    fillListKindCombo();
    {
        StageControlsFilling filling;
        setCheckBox(stageWindow, namedOnlyBox, objectListPanel.namedOnly != 0);
        checkRadioButton(stageWindow, byNumberRadio, ascendingRadio, byNumberRadio + objectListPanel.order - 1);
    }
    initialiseObjectListPanel(stageWindow, objectListBox);
}

void redrawViews() { requestRedraw(viewRedrawGraphic, redrawKindCurrentDisplay, false, false); }

void setStageName() {
    char text[256] = {};
    getDialogItemText(stageWindow, nameField, text);
    // Cut to 63 characters before comparing, so typing beyond the limit matches the stored name
    // and does not mark the model as modified.
    text[stageNameLength - 1] = 0;
    if (strcmp(stageTables.currentStage->name, text) == 0) return;
    snprintf(stageTables.currentStage->name, stageNameLength, "%s", text);
    setModified();
}

// The byte in the stage is the reference: it is flipped and the box is then set from it, so the
// two agree whatever state the click left the box in. newtonOffBox shows the inverse and is
// corrected by its caller.
void toggleOption(uint8_t& option, int16_t box) {
    option = option ? 0 : 1;
    StageControlsFilling filling;
    setCheckBox(stageWindow, box, option != 0);
    setModified();
}

intptr_t stageWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // While the flag is set all messages are dropped, closing included, so controls filled under
    // it cannot write back into the stage.
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgCommand:
        handleStageWindowCommand(lowWordSigned((intptr_t)word), highWordSigned((intptr_t)word));
        return 1;
    case msgNotify: {
        auto* header = (NotifyHeader*)lng;
        if (header && header->code == notifyUpDownDelta) {
            auto* step = (UpDownNotify*)lng;
            // The arrows become two commands: a positive step is sent as nextStageCommand, any
            // other as stageSpin, which the handler reads as one stage back. The size of the step
            // is ignored.
            handleStageWindowCommand(step->delta > 0 ? nextStageCommand : stageSpin, 0);
            return 1;
        }
        return 0;
    }
    case msgClose:
        if (window == stageWindow) closeStageWindowUnlessKept(0);
        return 1;
    default:
        return 0;
    }
}

}  // namespace

// "Object List View" of the View menu stands aside while the panel shows the same list.
static void enableObjectListViewItem(bool enable) {
    if (!menuHandles.view) return;
    if (enable) enableMenuItemAt(menuHandles.view, objectListViewItem);
    else disableMenuItemAt(menuHandles.view, objectListViewItem);
}

// Derives the window's size from the two fold flags, stageWindowExpanded and stageListPanelShown;
// the panel widens the window only while it is expanded. With mayMove false the window stays put
// even if it grows past the main window's edge.
void updateStageWindowLayout(bool mayMove) {
    if (!stageWindow) return;
    enableObjectListViewItem(!(stageWindowExpanded && stageListPanelShown));
    StageControlsFilling filling;
    if (!foldPictures[0]) {
        foldPictures[0] = drawStagePicture(pictureFoldOpen);
        foldPictures[1] = drawStagePicture(pictureFoldClose);
    }
    setDialogItemBitmap(stageWindow, expandButton, foldPictures[stageWindowExpanded ? 1 : 0]);
    // The same two pictures serve both buttons in opposite senses: an expanded window shows
    // picture 1 on button 9, a shown panel picture 0 on button 28.
    setDialogItemBitmap(stageWindow, listPanelButton, foldPictures[stageListPanelShown ? 0 : 1]);
    int32_t width = dialogUnitsToPixelsX(stageWindowExpanded && stageListPanelShown ? panelWidth : templateWidth);
    int32_t height = dialogUnitsToPixelsY(stageWindowExpanded ? templateHeight() : compactHeight);
    PixelRect r;
    readWindowRect(&r, stageWindow);
    PixelRect client;
    getClientRect(stageWindow, &client);
    // Templates measure the client area but resizeWindow takes the outer size, so the thickness of
    // border and title is added back. With an outer width of 316 and a client width of 300, frameX
    // is 16.
    int32_t frameX = (r.right - r.left) - (client.right - client.left);
    int32_t frameY = (r.bottom - r.top) - (client.bottom - client.top);
    resizeWindow(stageWindow, (int16_t)(width + frameX), (int16_t)(height + frameY), 1);
    // The widened window stays inside the main window: right edges aligned.
    PixelRect frame;
    if (!mayMove || !(stageWindowExpanded && stageListPanelShown) || !mainFrameWindow) return;
    readWindowRect(&frame, mainFrameWindow);
    // r still holds the left edge from before the resize. With left 900, a new outer width of 400
    // and a main window ending at 1200, the sum 1300 is too far right and the window moves to 800.
    if (r.left + width + frameX > frame.right)
        moveWindowTo(stageWindow, (int16_t)(frame.right - width - frameX), (int16_t)r.top, 0);
}

// Copies the current stage into the controls and changes nothing in the stage itself. It has to
// run again after a switch of the current stage and after an option that enables other controls.
void refreshStageWindow() {
    if (!stageWindow || stageTables.currentStageIndex < 0 || !stageTables.currentStage) return;
    StageControlsFilling filling;
    WindowRef w = stageWindow;
    // 15 and 16 are the "Previous" and "Next" view radios; the first and last stage have no such
    // neighbour to show.
    if (stageTables.currentStageIndex > 0) enableDialogItem(w, 15);
    else disableDialogItem(w, 15);
    if (stageTables.currentStageIndex < stageTables.stageCount - 1) enableDialogItem(w, 16);
    else disableDialogItem(w, 16);
    setDialogItemText(w, nameField, stageTables.currentStage->name);
    setControlSelection(getDialogItem(w, stageSelector), stageTables.currentStageIndex);
    updateIncludeExcludeButtons();
    setDialogItemReal(w, startingTimeField, stageTables.currentStage->startTime);
    checkRadioButton(w, firstViewRadio, lastViewRadio, stageViewMode);
    setCheckBox(w, clearStressBox, stageTables.currentStage->clearStressIfPropertyChanged != 0);
    setCheckBox(w, clearDisplacementBox, stageTables.currentStage->clearDisplacements != 0);
    setCheckBox(w, inSituBox, stageTables.currentStage->assumedInSituStress != 0);
    setCheckBox(w, relaxationBox, stageTables.currentStage->stepwiseRelaxation != 0);
    if (!isPreAndPostProcessingVariant()) {
        if (stageTables.currentStage->assumedInSituStress) enableDialogItem(w, inSituEdit);
        else disableDialogItem(w, inSituEdit);
        if (stageTables.currentStage->stepwiseRelaxation) enableDialogItem(w, relaxationEdit);
        else disableDialogItem(w, relaxationEdit);
    }
    if (isGeotechnicalVariant()) refreshProcessingStatus();
}

namespace {

void enableItem(int16_t item, bool on) {
    if (on) enableDialogItem(stageWindow, item);
    else disableDialogItem(stageWindow, item);
}

// The gravity factor field shows the factor only while the switch is on.
void showGravityFactor(bool enabled) {
    bool on = enabled && stageTables.currentStage->gravityFactorOn;
    enableItem(gravityField, on);
    setDialogItemReal(stageWindow, gravityField, on ? stageTables.currentStage->gravityFactor : 0.0);
}

}  // namespace

// The first stage is treated apart: its increment count reads 0, the time increment and the three
// last controls are disabled, and the gravity box is renamed and enabled only with
// assumedInSituStress. Later stages return before that part.
void refreshProcessingStatus() {
    if (!stageWindow || !stageTables.currentStage || !isGeotechnicalVariant()) return;
    StageControlsFilling filling;
    WindowRef w = stageWindow;
    Stage* stage = stageTables.currentStage;
    bool first = stageTables.currentStageIndex == 0;
    setCheckBox(w, nonuniformBox, stage->nonuniformIncrements != 0);
    enableItem(incrementRatioEdit, stage->nonuniformIncrements != 0);
    setDialogItemInt(w, incrementCountField, first ? 0 : stage->stepCount);
    enableItem(incrementCountField, !first);
    // The time increment depends on solver setting 0 being 3 and on a stage after the first;
    // otherwise label and field are disabled and the field reads 0.
    bool timed = siblingSolverSettings[0] == 3 && !first;
    enableItem(timeIncrementLabel, timed);
    enableItem(timeIncrementField, timed);
    setDialogItemReal(w, timeIncrementField, timed ? stage->timeIncrement : 0.0);
    setCheckBox(w, gravityBox, stage->gravityFactorOn != 0);
    for (int16_t item : {newtonOffBox, clearDisplacementBox2, applyToPreviousButton}) enableItem(item, !first);
    if (!first) {
        setCheckBox(w, clearDisplacementBox2, stage->clearDisplacements != 0);
        setCheckBox(w, newtonOffBox, stage->applyByStage == 0);
        setDialogItemText(w, gravityBox, "Incremental gravity factor");
        enableItem(gravityBox, true);
        showGravityFactor(true);
        return;
    }
    setCheckBox(w, clearDisplacementBox2, false);
    setCheckBox(w, newtonOffBox, false);
    setDialogItemText(w, gravityBox, "In-situ gravity factor");
    enableItem(gravityBox, stage->assumedInSituStress != 0);
    showGravityFactor(stage->assumedInSituStress != 0);
}

// Gives each increment an equal share of 1: a count of 4 stores 0.25 four times. Ratios typed
// before are lost. The count must be above 0, which handleStageWindowCommand checks before
// calling. The new array is ready before the old one is freed, and pointer and count change
// together because readers take stepCount as the array's length.
void setIncrementCount(Stage* stage, int16_t count) {
    double* ratios = allocateArray<double>(count);
    for (int16_t i = 0; i < count; i++) ratios[i] = 1.0 / count;
    freeBlock(stage->incrementRatios);
    stage->incrementRatios = ratios;
    stage->stepCount = count;
}

namespace {

double* ratiosKept = nullptr;

// The dialog has 20 rows at most: with 25 increments it edits the first 20 ratios and leaves the
// other five as they are. Zero when the stage has no ratio array.
int16_t ratioRowsShown() {
    int16_t n =
        stageTables.currentStage && stageTables.currentStage->incrementRatios ? stageTables.currentStage->stepCount : 0;
    return n < ratioRowLimit ? n : ratioRowLimit;
}

intptr_t incrementRatioProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        StageControlsFilling filling;
        int16_t rows = ratioRowsShown();
        for (int16_t r = 0; r < ratioRowLimit; r++) {
            if (r < rows) {
                setDialogItemReal(dialog, firstRatioField + r, stageTables.currentStage->incrementRatios[r]);
                continue;
            }
            hideDialogItem(dialog, firstRatioLabel + r);
            hideDialogItem(dialog, firstRatioField + r);
        }
        PixelRect outer, client;
        readWindowRect(&outer, dialog);
        getClientRect(dialog, &client);
        int32_t frameY = (outer.bottom - outer.top) - (client.bottom - client.top);
        // At least three rows are allowed for, because the Cancel button ends at 24 + 14 = 38
        // units: one row would give 6 + 14 + 4 = 24 and cut it off, three give 52.
        int32_t height = dialogUnitsToPixelsY(6 + 14 * (rows > 3 ? rows : 3) + 4);
        resizeWindow(dialog, (int16_t)(outer.right - outer.left), (int16_t)(height + frameY), 1);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t id = lowWordSigned((intptr_t)word);
    // Ids beyond the rows shown fall through, so a hidden field cannot write past the end of the
    // ratio array.
    if (id >= firstRatioField && id < firstRatioField + ratioRowsShown()) {
        double value;
        // Each change is stored in the stage at once; text that does not read as a number leaves
        // the last good value.
        if (highWordSigned((intptr_t)word) == notifyEditChange && getDialogItemReal(dialog, id, &value))
            stageTables.currentStage->incrementRatios[id - firstRatioField] = value;
        return 1;
    }
    if (id == itemOk || id == itemCancel) {
        endDialog(dialog, id == itemOk ? 1 : -1);
        return 1;
    }
    return 0;
}

}  // namespace

// True after O.K. The stage is edited in place, so an answer other than 1 copies the kept ratios
// back. Both copies use n as read at the start, so stepCount and the array must not be replaced
// while the dialog is up.
bool showIncrementRatioDialog() {
    if (!stageTables.currentStage || !stageTables.currentStage->incrementRatios ||
        stageTables.currentStage->stepCount <= 0)
        return false;
    int16_t n = stageTables.currentStage->stepCount;
    ratiosKept = allocateArray<double>(n);
    memcpy(ratiosKept, stageTables.currentStage->incrementRatios, n * sizeof(double));
    intptr_t answer = runModalDialog(incrementRatioTemplate, mainFrameWindow, incrementRatioProc);
    if (answer != 1) memcpy(stageTables.currentStage->incrementRatios, ratiosKept, n * sizeof(double));
    else setModified();
    ratiosKept = static_cast<double*>(releaseBlock(ratiosKept));
    return answer == 1;
}

void showStartingTimeHelp() {
    if (stageWindow) withdrawWindow(stageWindow);
    runStageHelpDialog(startingTimeHelpTemplate, startingTimeHelpPicture, pictureStartingTimeHelp, mainFrameWindow);
    if (stageWindow) showWindow(stageWindow, showNoActivate);
}

void updateIncludeExcludeButtons() {
    if (!stageWindow || !analysisSettings.staged || !stageTables.currentStage) return;
    if (isStageTouchedBySelection(false)) enableDialogItem(stageWindow, includeButton);
    else disableDialogItem(stageWindow, includeButton);
    if (isStageTouchedBySelection(true)) enableDialogItem(stageWindow, excludeButton);
    else disableDialogItem(stageWindow, excludeButton);
}

// The order matters. The live attributes are stored with call 0 while currentStage still points to
// the old stage; moving the pointer first would store them into the wrong slots. An index outside
// the table leaves no current stage, in which case the window is not refreshed and all objects are
// shown.
void goToStage(int16_t index) {
    if (!analysisSettings.staged) return;
    applyStageActivation(0);
    stageTables.currentStageIndex = index;
    stageTables.currentStage = index >= 0 && index < stageTables.stageCount ? stageTables.stageTable[index] : nullptr;
    // The live attributes become the new stage's before anything else: the next switch
    // stores them into this stage's slots, results shown or not.
    applyStageActivation(1);
    refreshStageWindow();
    refreshAttributeWindowsForStage();
    markObjectsShownForStageView();
    // A solved model shows the results of the stage's end.
    if (stageTables.currentStage && (analysisSetup.solutionState == 2 || analysisSetup.solutionState == 3) &&
        loadStageStepResults(stageTables.currentStageIndex))
        requestRedraw(viewRedrawResults);
    else
        redrawViews();
    markCurrentStageRow(stageTables.currentStage ? stageTables.currentStageIndex : (int16_t)-1);
}

void stepStage(int16_t direction) {
    int16_t target = (int16_t)(stageTables.currentStageIndex + direction);
    // Stops at both ends instead of wrapping round: from index 0 a step back gives -1 and nothing
    // happens.
    if (target < 0 || target >= stageTables.stageCount) return;
    goToStage(target);
    refreshListPanel();
}

void initialiseStageWindow() {
    WindowRef w = stageWindow;
    // Both flags are cleared in the stage itself, not just greyed out, because the user can no
    // longer switch them off here.
    if (isPreAndPostProcessingVariant() && stageTables.currentStage) {
        stageTables.currentStage->clearDisplacements = 0;
        stageTables.currentStage->stepwiseRelaxation = 0;
        for (int16_t item : {clearDisplacementBox, relaxationBox, inSituEdit, relaxationEdit, startingTimeField,
                             clearStressBox})
            disableDialogItem(w, item);
    }
    setSpinRange(getDialogItem(w, stageSpin), -1000, 1000);
    fillStageSelector();
    if (activeAttributeWindow) stageWindowExpanded = 0;
    // The list appears in one place at a time: an open object list window takes the button and the
    // panel away.
    if (objectListWindow) {
        hideDialogItem(w, listPanelButton);
        stageListPanelShown = 0;
        refreshObjectListRows();
    }
    bool shown = startingTimeShown();
    for (int16_t item : {startLabel, startingTimeField, daysLabel, startingTimeHelp}) {
        if (shown) showDialogItem(w, item);
        else hideDialogItem(w, item);
    }
    updateStageWindowLayout(true);
}

// Opens on the stage that was current last time, since closing keeps currentStageIndex. The stage
// is chosen and its attributes are loaded before the dialog exists, so the controls are filled
// from a valid stage.
void openStageWindow() {
    if (stageWindow) {
        raiseWindow(stageWindow);
        return;
    }
    if (!analysisSettings.staged) {
        showNotice("The model is not a staged model.");
        return;
    }
    leaveCurrentCommand(commandStageWindow);
    setRunningCommand(commandStageWindow);
    // The drawing grid would lie over the objects picked for the stages.
    gridPlanes.gridShown = 0;
    if (stageTables.stageCount == 0) {
        stageTables.currentStageIndex = -1;
        stageTables.currentStage = nullptr;
        if (!createStage()) return;
    }
    // Brings an index outside the table back to the last stage: with 3 stages, both -1 and 5
    // become 2.
    if (stageTables.currentStageIndex < 0 || stageTables.currentStageIndex >= stageTables.stageCount)
        stageTables.currentStageIndex = (int16_t)(stageTables.stageCount - 1);
    stageTables.currentStage = stageTables.stageTable[stageTables.currentStageIndex];
    applyStageActivation(1);
    stageWindowPresent = 1;
    uint16_t form = isGeotechnicalVariant() ? geotechnicalStageWindowTemplate : stageWindowTemplate;
    // Until this returns stageWindow is null, so a command arriving during creation is ignored by
    // handleStageWindowCommand.
    stageWindow = createPlacedDialog(form, "Sequential Stage", &anchorRightOfView, stageWindowProc);
    if (!stageWindow) {
        stageWindowPresent = 0;
        return;
    }
    if (activeAttributeWindow) placeWindowUnder(stageWindow, activeAttributeWindow);
    stageViewMode = stageViewCurrent;
    clearAllSelections();
    selectionState.undoAvailable = 0;
    initialiseStageWindow();
    refreshStageWindow();
    markObjectsShownForStageView();
    redrawViews();
    if (!activeAttributeWindow) {
        int16_t modelClass = analysisSettings.modelClass;
        if (modelClass == modelPlane) selectTool(toolSelectSurfaceMesh);
        else if (modelClass == modelLineElements) selectTool(toolSelectCurve);
        else if (modelClass == modelVolume) selectTool(toolSelectVolumeMesh);
    }
    if (stageListPanelShown) showListPanel();
}

// Code 0 closes unconditionally; with another code keepsObjectListOpen may let the window stay.
void closeStageWindowUnlessKept(int16_t newCode) {
    if (!stageWindow) {
        // The command can be current without a window, for example after openStageWindow failed to
        // create a stage or the dialog; it is ended here.
        if (toolState[wordCurrentCommand] == commandStageWindow) finishCommandExit();
        return;
    }
    if (newCode != 0 && keepsObjectListOpen(newCode)) return;
    // The global goes null first, so calls back into this file during the closing find no window
    // and return.
    WindowRef closing = stageWindow;
    stageWindow = nullptr;
    stageWindowPresent = 0;
    closeWindowQuietly(closing);
    if (activeAttributeWindow) closeActiveAttributeWindow();
    // Deleted after the window that displays them; the null entries make updateStageWindowLayout
    // draw them again at the next opening.
    for (BitmapRef& picture : foldPictures) {
        deleteGdiObject(picture);
        picture = nullptr;
    }
    endRunningCommand(commandStageWindow);
    toolState[wordLastAction] = commandStageWindow;
    selectionState.undoAvailable = 0;
    clearAllSelections();
    // Stores the live attributes into the stage and therefore has to come before currentStage is
    // cleared. currentStageIndex stays for the next opening.
    applyStageActivation(0);
    stageTables.currentStage = nullptr;
    markAllObjectsShown();
    rebuildStageCurveLists();
    if (stageListPanelShown) {
        freeObjectListArrays();
        // The list box went with the window, so the panel record must not keep pointing to it.
        // stageListPanelShown stays 1 and brings the panel back at the next opening.
        objectListPanel.listBox = nullptr;
        enableObjectListViewItem(true);
    }
    if (objectListWindow) refreshObjectListRows();
    redrawViews();
}

void hideStageListPanelButton() {
    if (!stageWindow) return;
    hideDialogItem(stageWindow, listPanelButton);
    if (stageListPanelShown) {
        stageListPanelShown = 0;
        updateStageWindowLayout(true);
    }
}

// Brings back the button alone; a panel folded away by hideStageListPanelButton stays folded until
// the button is pressed.
void showStageListPanelButton() {
    if (stageWindow) showDialogItem(stageWindow, listPanelButton);
}

// One step of undo and redo, made by exchanging the stage lists with their backups; the same swap
// serves both ways. Undo needs undoAvailable; redo needs it clear and stageListRedoPending set, so
// undo, redo, undo works and two undos in a row do not. False tells the caller that nothing was
// changed, as when the last action was neither include nor exclude.
bool stepStageListChange(bool redo) {
    int16_t action = toolState[wordLastAction];
    if (action != objectsIncludedAction && action != objectsExcludedAction) return false;
    if (redo ? (selectionState.undoAvailable || !stageListRedoPending) : !selectionState.undoAvailable) return false;
    swapStageListBackups();
    stageListRedoPending = !redo;
    selectionState.undoAvailable = redo ? 1 : 0;
    if (redo) {
        if (selectionState.redoStepCount > 0) selectionState.redoStepCount--;
    } else {
        selectionState.redoStepCount++;
    }
    markObjectsShownForStageView();
    refreshStageWindow();
    refreshListPanel();
    redrawViews();
    return true;
}

void handleStageWindowCommand(int16_t control, int16_t notification) {
    if (!stageWindow || !stageTables.currentStage) return;
    WindowRef w = stageWindow;
    // Ids 12 to 24 span the view radios, the option boxes and their Edit buttons. A click on one
    // of them gives up the undo of the last include or exclude, even if the question that follows
    // is refused.
    if ((control == newButton || control == startingTimeField || (control >= 12 && control <= 24)) &&
        notification == notifyClicked)
        selectionState.undoAvailable = 0;
    switch (control) {
    case newButton:
        if (!ask("Creating a new sequetial stage")) return;
        if (!createStage()) return;
        fillStageSelector();
        refreshStageWindow();
        refreshStageList();
        redrawSelectionHighlight();
        setModified();
        return;
    case deleteButton:
        // The last remaining stage cannot be deleted, and the count is tested first so that no
        // question is asked for it.
        if (stageTables.stageCount < 2 || !ask("Deleting a sequential stage")) return;
        setModified();
        deleteCurrentStage();
        fillStageSelector();
        refreshStageWindow();
        refreshStageList();
        markObjectsShownForStageView();
        return;
    case stageSelector: {
        if (notification != notifySelectionChange) return;
        int32_t chosen = getControlSelection(getDialogItem(w, stageSelector));
        if (chosen >= 0 && chosen < stageTables.stageCount && chosen != stageTables.currentStageIndex)
            goToStage((int16_t)chosen);
        return;
    }
    case nameField:
        // The name is stored at each change of the text, without a separate confirmation; changes
        // arriving while Return is held are ignored.
        if (notification == notifyEditChange && !isKeyDown(keyReturn)) setStageName();
        return;
    case stageSpin: stepStage(-1); return;
    case nextStageCommand: stepStage(1); return;
    case startingTimeField: {
        if (notification != notifyEditChange || isKeyDown(keyReturn)) return;
        double value;
        if (getDialogItemReal(w, startingTimeField, &value) && value != stageTables.currentStage->startTime) {
            stageTables.currentStage->startTime = value;
            setModified();
        }
        return;
    }
    case expandButton:
        stageWindowExpanded = stageWindowExpanded ? 0 : 1;
        // The attribute window under it goes; its closing lays the window out.
        if (stageWindowExpanded && activeAttributeWindow) closeActiveAttributeWindow();
        else updateStageWindowLayout(false);
        return;
    case includeButton:
        if (!ask("Adding an object to the current stage")) return;
        includeSelectedObjects(stageTables.currentStage, true);
        disableDialogItem(w, includeButton);
        setModified();
        refreshListPanel();
        return;
    case excludeButton:
        if (!ask("Deleting an object from the current stage")) return;
        excludeSelectedObjects(stageTables.currentStage, true);
        disableDialogItem(w, excludeButton);
        setModified();
        refreshListPanel();
        return;
    case inSituBox:
        if (!ask("Defining stress field of the current stage")) return;
        toggleOption(stageTables.currentStage->assumedInSituStress, inSituBox);
        // The refresh enables or disables the matching Edit button, which depends on this flag.
        refreshStageWindow();
        return;
    case relaxationBox:
        if (!ask("Setting the stress release rates")) return;
        toggleOption(stageTables.currentStage->stepwiseRelaxation, relaxationBox);
        refreshStageWindow();
        return;
    case clearStressBox:
        if (!ask("Clearing stresses from the current stage")) return;
        toggleOption(stageTables.currentStage->clearStressIfPropertyChanged, clearStressBox);
        return;
    case clearDisplacementBox:
        if (!ask("Clearing displacements from the current stage")) return;
        toggleOption(stageTables.currentStage->clearDisplacements, clearDisplacementBox);
        return;
    case relaxationEdit:
        // Unlike the in-situ editor this path does not wait for an answer. The model is marked as
        // modified before the editor opens, and results are discarded only when the editor returns
        // true.
        warnResultsDiscarded("Editing the load relaxation rates", 0);
        setModified();
        withdrawWindow(w);
        if (editStressRelaxationRates()) discardPendingResults(0);
        showWindow(w, showNoActivate);
        return;
    case inSituEdit:
        if (!confirmDiscardResults(0, "Editing assumed in-situ stress field", 0)) return;
        withdrawWindow(w);
        if (editInSituStressField()) discardPendingResults(0);
        showWindow(w, showNoActivate);
        return;
    case readButton: readStageObjectFile(); return;
    case writeButton: writeStageObjectFile(); return;
    case listPanelButton:
        stageListPanelShown = stageListPanelShown ? 0 : 1;
        updateStageWindowLayout(true);
        if (stageListPanelShown) showListPanel();
        return;
    case listKindCombo: {
        if (notification != notifySelectionChange) return;
        int32_t kind = getControlSelection(getDialogItem(w, listKindCombo));
        if (kind < 0) return;
        selectObjectListKind((int16_t)(kind + 1));
        refreshObjectList();
        updateIncludeExcludeButtons();
        return;
    }
    case objectListBox: {
        if (notification == notifyEditTextChange) return;
        selectObjectFromList(getControlSelection(getDialogItem(w, objectListBox)));
        updateIncludeExcludeButtons();
        return;
    }
    case namedOnlyBox:
        objectListPanel.namedOnly = objectListPanel.namedOnly ? 0 : 1;
        refreshObjectList();
        return;
    case byNumberRadio:
    case descendingRadio:
    case ascendingRadio:
        objectListPanel.order = (int16_t)(control - byNumberRadio + 1);
        sortObjectLists();
        refreshObjectList();
        return;
    case startingTimeHelp: showStartingTimeHelp(); return;
    case nonuniformBox:
        // Switching this off disables the Edit button but leaves the ratios in the stage, so they
        // are still there when it is switched on again.
        toggleOption(stageTables.currentStage->nonuniformIncrements, nonuniformBox);
        enableItem(incrementRatioEdit, stageTables.currentStage->nonuniformIncrements != 0);
        return;
    case incrementCountField: {
        int32_t count;
        if (notification != notifyEditChange || !getDialogItemInt(w, incrementCountField, &count)) return;
        // stepCount is 16 bits wide, so a count above 32767 is refused along with 0 and negatives.
        // An unchanged count returns too, which saves typed ratios from being evened out. Typing
        // 12 digit by digit for a stage with 5 increments passes through 1: the ratios become one
        // entry of 1, then twelve of 1/12.
        if (count <= 0 || count > INT16_MAX || count == stageTables.currentStage->stepCount) return;
        setIncrementCount(stageTables.currentStage, (int16_t)count);
        setModified();
        return;
    }
    case incrementRatioEdit:
        withdrawWindow(w);
        showIncrementRatioDialog();
        showWindow(w, showNoActivate);
        return;
    case gravityBox:
        toggleOption(stageTables.currentStage->gravityFactorOn, gravityBox);
        // True is enough here: on the first stage refreshProcessingStatus enables the box only
        // while assumedInSituStress is set.
        showGravityFactor(true);
        return;
    case gravityField:
    case timeIncrementField: {
        double value;
        if (notification != notifyEditChange || !getDialogItemReal(w, control, &value)) return;
        (control == gravityField ? stageTables.currentStage->gravityFactor : stageTables.currentStage->timeIncrement) =
            value;
        setModified();
        return;
    }
    case newtonOffBox:
        // toggleOption sets the box to the new flag, but this box shows its inverse. When
        // applyByStage goes from 0 to 1 the box is first checked and then cleared by the second
        // call.
        toggleOption(stageTables.currentStage->applyByStage, newtonOffBox);
        {
            StageControlsFilling filling;
            setCheckBox(w, newtonOffBox, stageTables.currentStage->applyByStage == 0);
        }
        return;
    case clearDisplacementBox2:
        toggleOption(stageTables.currentStage->clearDisplacements, clearDisplacementBox2);
        return;
    case applyToPreviousButton:
        // Copies just the clearDisplacements switch to the stages before this one. At index 2
        // stages 0 and 1 receive it; at index 0 there is nothing to copy and the model is not
        // marked as modified.
        for (int16_t i = 0; i < stageTables.currentStageIndex; i++)
            stageTables.stageTable[i]->clearDisplacements = stageTables.currentStage->clearDisplacements;
        if (stageTables.currentStageIndex > 0) setModified();
        return;
    case searchField:
        if (notification != notifyEditChange) return;
        searchObjectListFromField(w, searchField);
        updateIncludeExcludeButtons();
        return;
    default:
        break;
    }
    if (control >= firstViewRadio && control <= lastViewRadio) {
        stageViewMode = control;
        {
            StageControlsFilling filling;
            checkRadioButton(w, firstViewRadio, lastViewRadio, control);
        }
        markObjectsShownForStageView();
        refreshListPanel();
        redrawViews();
        setModified();
    }
}

namespace {

void closeStageWindowsForCommand(int16_t newCode) {
    // The window test is needed: without a window closeStageWindowUnlessKept would end a stage
    // command that is still current.
    if (stageWindow) closeStageWindowUnlessKept(newCode);
    if (stageListWindow) closeStageListUnlessKept(newCode);
}

}  // namespace

void registerStageCommandExits() {
    registerCommandExit(commandStageWindow, commandStageWindow, closeStageWindowUnlessKept);
    registerCommandLeaveFollower(closeStageWindowsForCommand);
}
