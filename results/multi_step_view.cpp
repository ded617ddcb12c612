// The Multi-step View's stage-and-step form: the step number with its arrows, the step
// list, "Consistent Scale" and "Instant Update", the time of the shown step, the scale
// panel controls and the graph layout with its switches and listing.
// The dynamic form (843) plays the time steps of a dynamic run from its player bar.
// LEAST: its graph is the same nodal graph; the response history graph, the node trace and
// the recording of the animation are not built.
#include "results/multi_step_view.h"

#include "analysis/drivers/burnt_front_motion.h"
#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/dynamic_drivers.h"
#include "analysis/drivers/dynamic_settings.h"
#include "attributes/windows/attribute_windows.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "platform/dialog_items.h"
#include "platform/keys_and_time.h"
#include "platform/tool_bar_controls.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_targets.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "results/deformed_shape.h"
#include "results/diagram_scale.h"
#include "results/mode_shape_control.h"
#include "results/multi_step_graph.h"
#include "results/result_menus.h"
#include "results/result_views.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/tool_bars.h"

#include <algorithm>
#include <cstdio>

namespace {

// Holds for real arrays only; on a pointer it would divide the pointer's own size and give a wrong
// count.
#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))

// openMultiStepView picks between these two forms by stageStepsKept(); both are served by
// multiStepViewProc and share the item numbers below, so a number added to one must not clash with
// the other.
constexpr uint16_t stepViewDialog = 844, stageStepViewDialog = 845;
// The arrows of the two number fields send the commands that step back and on.
constexpr int16_t scaleTrackbarItem = 1, numberField = 3, stepCombo = 4, numberSpin = 5, consistentScaleBox = 7,
                  instantUpdateBox = 8, ofLabel = 9, graphToggle = 10, textButton = 11, listingNameField = 12,
                  stageStepField = 13, stageStepSpin = 14, stageStepOfLabel = 16, timeLabel = 17,
                  scaleStepComboItem = 18, resetScaleButton = 19, verticalScaleBox = 20, reversedScaleBox = 21,
                  timeScaleBox = 22, rootTimeScaleBox = 23, stepNumberAxisBox = 24, graphCanvas = 30;
// These share one number space with the items above, because handleMultiStepCommand switches over
// both. 5 and 14 are also the numbers of the two spin controls, which reach the handler through
// their notifications as a back or an on command; 6 and 15 belong to no item.
constexpr int16_t backCommand = 5, onCommand = 6, stageStepBackCommand = 14, stageStepOnCommand = 15;
// The graph layout is this much taller than the model layout, which ends 5 pixels below
// the graph toggle.
constexpr int32_t graphLayoutExtra = 320, belowToggle = 5;
// Commands that leave the window open: the result windows and views that work on the
// shown step, the node pick of the graph, and the window itself.
constexpr int16_t keptForCommands[] = {-329, -321, -319, -318, -316, -315, -311, -107, -106, -105,
                                       toolSelectNode, 317, 509, 510, 621};

// The items common to the stage and the step form. Each row gives number, kind, text, left, top,
// width, height and style, and everything here ends above 72, where the form's own rows begin.
#define STEP_VIEW_ITEMS                                                                  \
    {numberField, itemEdit, "", 6, 6, 30, 12, 0},                                        \
    {numberSpin, itemSpinControl, "", 36, 6, 10, 12, itemStyleSpinBuddy},                \
    {ofLabel, itemStaticText, "", 50, 8, 60, 10, 0},                                     \
    {timeLabel, itemStaticText, "", 112, 8, 80, 10, 0},                                  \
    {stepCombo, itemComboBox, "", 6, 22, 186, 120, 0},                                   \
    {consistentScaleBox, itemCheckBox, "Consistent Scale", 6, 40, 86, 10, 0},            \
    {instantUpdateBox, itemCheckBox, "Instant Update", 100, 40, 86, 10, 0},              \
    {scaleTrackbarItem, itemTrackbar, "", 6, 54, 104, 14, 0},                            \
    {scaleStepComboItem, itemComboBox, "", 114, 54, 30, 80, 0},                          \
    {resetScaleButton, itemPushButton, "Reset Scale", 148, 54, 44, 13, 0}

// The graph rows: the toggle with the listing under it, the graph switches and the graph.
#define GRAPH_ITEMS(y)                                                                   \
    {graphToggle, itemPushButton, "Graph", 6, y, 40, 13, 0},                             \
    {textButton, itemPushButton, "Text", 50, y, 30, 13, 0},                              \
    {listingNameField, itemEdit, "", 84, y, 108, 13, 0},                                 \
    {verticalScaleBox, itemCheckBox, "Vertical scale", 6, y + 18, 58, 10, 0},            \
    {reversedScaleBox, itemCheckBox, "Reversed scale", 64, y + 18, 64, 10, 0},           \
    {stepNumberAxisBox, itemCheckBox, "Use step No. axis", 128, y + 18, 71, 10, 0},      \
    {timeScaleBox, itemCheckBox, "Time scale", 6, y + 30, 58, 10, 0},                    \
    {rootTimeScaleBox, itemCheckBox, "Square root time scale", 64, y + 30, 100, 10, 0},  \
    {graphCanvas, itemCanvas, "", 4, y + 44, 190, 170, 0}

// The form's height in viewTemplates follows from the toggle row: 72 plus the toggle's 13 plus 5
// is 90. The stage form puts one more row at 72 and its toggle at 88, which gives 106. Moving a
// row means changing that height as well.
const DialogItemTemplate stepViewItems[] = {STEP_VIEW_ITEMS, GRAPH_ITEMS(72)};
const DialogItemTemplate stageStepViewItems[] = {
    STEP_VIEW_ITEMS,
    {stageStepField, itemEdit, "", 6, 72, 30, 12, 0},
    {stageStepSpin, itemSpinControl, "", 36, 72, 10, 12, itemStyleSpinBuddy},
    {stageStepOfLabel, itemStaticText, "", 50, 74, 60, 10, 0},
    GRAPH_ITEMS(88),
};

// The dynamic form: a player bar over the step number, the scale and speed trackbars.
constexpr uint16_t dynamicStepViewDialog = 843;
// The dynamic form has its own numbering: 3 is the speed trackbar here but the step number field
// in the other forms, and 5 and 6 are player buttons. The scale controls (1, 18, 19) and the
// canvas (30) keep the same numbers, so attachScalePanel, resetScalePanel and redrawGraph work on
// either form.
constexpr int16_t speedTrackbarItem = 3, dynamicConsistentBox = 13, dynamicInstantBox = 14, dynamicNumberField = 15,
                  dynamicRangeLabel = 16, dynamicGraphToggle = 17, dynamicTextButton = 26,
                  dynamicListingNameField = 27, offsetRigidBodyBox = 32;
// The buttons send these numbers through the same switch as the form's items, so no item of the
// dynamic form may use 5 to 12.
constexpr int16_t playerRewind = 5, playerPrevious = 6, playerNext = 7, playerPlay = 8, playerLoop = 9,
                  playerZoomIn = 10, playerZoomOut = 11, playerRecord = 12;
constexpr int32_t dynamicGraphLayoutExtra = 340;
// Tested by closeDynamicMultiStepView against the code of the command that is starting; a code
// listed here leaves the form open. The node tool must stay in the list, since opening the form
// ends by making that tool current.
constexpr int16_t keptForDynamicCommands[] = {toolSelectNode, 509, 510, 620};

// The labels numbered -1 are never addressed by the code. The toggle at 84 with height 13 and 5
// below it gives the form height of 102 used in viewTemplates.
const DialogItemTemplate dynamicStepViewItems[] = {
    {dynamicNumberField, itemEdit, "", 6, 22, 30, 12, 0},
    {dynamicRangeLabel, itemStaticText, "", 40, 24, 80, 10, 0},
    {dynamicConsistentBox, itemCheckBox, "Consistent Scale", 6, 38, 86, 10, 0},
    {dynamicInstantBox, itemCheckBox, "Instant Update", 100, 38, 86, 10, 0},
    {-1, itemStaticText, "Scale", 6, 52, 30, 10, 0},
    {scaleTrackbarItem, itemTrackbar, "", 36, 50, 80, 14, 0},
    {scaleStepComboItem, itemComboBox, "", 118, 50, 30, 80, 0},
    {resetScaleButton, itemPushButton, "Reset Scale", 150, 50, 44, 13, 0},
    {-1, itemStaticText, "Speed", 6, 68, 30, 10, 0},
    {speedTrackbarItem, itemTrackbar, "", 36, 66, 78, 14, 0},
    {offsetRigidBodyBox, itemCheckBox, "Offset rigid body disp.", 114, 68, 84, 10, 0},
    {dynamicGraphToggle, itemPushButton, "Graph", 6, 84, 40, 13, 0},
    {dynamicTextButton, itemPushButton, "Text", 50, 84, 30, 13, 0},
    {dynamicListingNameField, itemEdit, "", 84, 84, 108, 13, 0},
    {graphCanvas, itemCanvas, "", 4, 102, 190, 200, 0},
};
// The player bar's buttons; play stays down while the steps play, loop while it is on.
const ToolBarButtonSpec playerButtons[] = {
    {playerRewind, 0, "|<"}, {playerPrevious, 0, "<|"}, {playerNext, 0, "|>"}, {playerPlay, 1, ">"},
    {playerLoop, 1, "@"},    {playerZoomIn, 0, "+"},    {playerZoomOut, 0, "-"}, {playerRecord, 0, "Rec"},
};

// Declared ahead because viewTemplates names both procedures, while their bodies need the handlers
// that follow it.
intptr_t multiStepViewProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
intptr_t dynamicStepViewProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);

const DialogTemplate viewTemplates[] = {
    {stepViewDialog, "Multi-step View", 198, 90, stepViewItems, COUNT(stepViewItems), multiStepViewProc},
    {stageStepViewDialog, "Multi-step View", 198, 106, stageStepViewItems, COUNT(stageStepViewItems),
     multiStepViewProc},
    {dynamicStepViewDialog, "Multi-step View", 198, 102, dynamicStepViewItems, COUNT(dynamicStepViewItems),
     dynamicStepViewProc},
};
// The count must equal the number of rows in viewTemplates; a form added there needs it raised.
DialogTemplateTable viewTemplateTable(viewTemplates, 3);

// Null while the dynamic form is closed or when the bar could not be made; pressPlayerButton tests
// for that, so its callers need not.
WindowRef playerBar = nullptr;
// The tick at which animateDynamicSteps last took a step; set on opening too, so the first
// interval is measured from there.
int32_t lastStepTick = 0;
// Holds dynamicDisplayMode while the dynamic form is open and has its own value in place; the
// closing puts it back.
int16_t savedDynamicDisplayMode = 0;

// Needed by takeTypedStepNumber, which serves both kinds of form and stands before the dynamic
// part.
void showDynamicPosition();

// The number field that last reported a key, 0 for none. Return arrives as a command of its own
// without naming the field, so the procedures remember it here and clear it once Return has used
// it.
int16_t typedField = 0;

bool stageStepsKept() { return currentStepBrowseKind() == browseStageSteps; }

// The open form: the stage-and-step one or the dynamic one (never both).
WindowRef stepWindow() { return multiStepViewWindow ? multiStepViewWindow : multiStepViewWindowB; }
// False when no form is open, so the code that depends on it then falls back to the item numbers
// of the stage and step forms.
bool isDynamicForm() { return !multiStepViewWindow && multiStepViewWindowB; }

// The graph's controls of the open form.
struct GraphItems {
    // The toggle, text button and name field have different numbers in the two numberings, so
    // shared graph code asks graphItems() for them and never uses the constants directly.
    int16_t toggle, text, name;
};
GraphItems graphItems() {
    return isDynamicForm() ? GraphItems{dynamicGraphToggle, dynamicTextButton, dynamicListingNameField}
                           : GraphItems{graphToggle, textButton, listingNameField};
}

void writeNumber(int16_t item, int32_t number) {
    // Does nothing without an open form, unlike writeOfText, which needs one.
    if (stepWindow()) setDialogItemInt(stepWindow(), item, number);
}

// The format must take exactly one int. The result is cut to 47 characters.
void writeOfText(int16_t item, const char* format, int32_t number) {
    char text[48];
    std::snprintf(text, sizeof text, format, (int)number);
    setDialogItemText(stepWindow(), item, text);
}

// The entry is passed counting from 1 relative to the start of the range: with first 3 and
// position 5 it is entry 3. The dynamic form has no step list, hence the test for the other
// window.
void selectPositionEntry() {
    const StepBrowseRangeRecord& b = StepBrowseRange;
    if (multiStepViewWindow)
        selectComboItem(getDialogItem(multiStepViewWindow, stepCombo), (int16_t)(b.position - b.first + 1));
}

// The record of a typed step number: time-stepped runs look the number up among their
// stored step numbers, the others count their records.
int32_t recordOfNumber(int32_t number) {
    // Stored steps need not be consecutive in transient and dynamic runs, so there the number
    // cannot serve as a record index. A failed search gives record 0, which takeTypedStepNumber
    // then moves into the browse range. The offset is required by the call and not used.
    int16_t kind = currentStepBrowseKind();
    if (kind != browseTransientSteps && kind != browseDynamicSteps) return number;
    int32_t offset = 0;
    int32_t record = findResultStepRecord(number, &offset);
    return record < 0 ? 0 : record;
}

// A number typed into the step field, within the shown numbers of the range.
void takeTypedStepNumber() {
    // An empty or unreadable field leaves everything as it was. Otherwise the number is checked
    // against the limits, turned into a position, held within the range and shown; a refused
    // number still moves the view, to the nearer end of the range.
    StepBrowseRangeRecord& b = StepBrowseRange;
    int32_t number;
    bool dynamic = isDynamicForm();
    if (!getDialogItemInt(stepWindow(), dynamic ? dynamicNumberField : numberField, &number)) return;
    bool stages = stageStepsKept();
    bool geotechnical = isGeotechnicalVariant();
    // Geotechnical numbering starts at 0 and ends one below lastNumber, the other numbering runs
    // from 1 to lastNumber. With lastNumber 20, a geotechnical form takes 0 to 19 and the others
    // take 1 to 20.
    int32_t lowest = geotechnical ? 0 : 1;
    char text[96];
    if (number < lowest) {
        showNotice(dynamic ? (geotechnical ? "Time step no. should not be less than 0!" : "Time step should be greater than 0!")
                   : geotechnical ? (stages ? "Stage No. should not be less than 0!" : "Time step should not be less than 0!")
                                  : (stages ? "Stage No. should be greater than 0!" : "Time step should be greater than 0!"));
        b.position = 0;
    } else if (geotechnical ? number >= b.lastNumber : number > b.lastNumber) {
        std::snprintf(text, sizeof text,
                      dynamic  ? "Time step should not exceed the total number of time steps(%d)!"
                      : stages ? "The stage should not exceed the total number of stages(%d)!"
                               : "Time step should not exceed the total number of time steps(%d)!",
                      (int)b.lastNumber);
        showNotice(text);
        b.position = b.end - 1;
    } else {
        // Records count from 0. A typed 7 is looked up as 6 in the ordinary numbering and as 7 in
        // the geotechnical one, whose numbers already start at 0.
        b.position = recordOfNumber(geotechnical ? number : number - 1);
        leaveDiagramLabelsUnlessConsistent();
    }
    // The range may start after record 0, while a number that is too low and a failed lookup both
    // yield 0: with first 3, position 0 becomes 3 here.
    if (b.position < b.first) b.position = b.first;
    if (b.position > b.end - 1) b.position = b.end - 1;
    if (dynamic) {
        // The dynamic form rewrites its number field from the position, so after a refused number
        // the field shows the step actually displayed.
        showDynamicPosition();
        return;
    }
    // The list is moved by hand because the position was changed directly here and not through a
    // choice in the list.
    selectPositionEntry();
    showBrowsePosition();
}

// The shown stage's list of stored time steps, or none.
const ResultStepList* shownStageSteps() {
    // A list passes only with step numbers and at least one filled entry, which lets the caller
    // read entry 0 without a further test.
    const ResultStepList* steps = stageStepsOf(StepBrowseRange.position);
    return steps && steps->stepNumbers && steps->position > 0 ? steps : nullptr;
}

// A time-step number typed into the field of the step within the stage: the last stored
// step of the stage at or before it is shown, up to the stage's last stored step.
void takeTypedStageStepNumber() {
    // Works on r.stageStep, the index into the shown stage's stored steps, while the user types a
    // time-step number. Without a readable number or a list of stored steps nothing changes.
    CurrentResultStepRecord& r = CurrentResultStep;
    int32_t number;
    if (!getDialogItemInt(multiStepViewWindow, stageStepField, &number)) return;
    const ResultStepList* steps = shownStageSteps();
    if (!steps) return;
    // position is the number of entries filled so far and count the size of the list; the smaller
    // one bounds the search.
    const int32_t stored = std::min(steps->position, steps->count);
    // The list holds numbers from 0, the field shows them from 1: a last entry of 9 makes 10 the
    // highest number taken.
    const int32_t lastNumber = steps->stepNumbers[stored - 1] + 1;
    char text[96];
    if (number < 1) {
        showNotice("Time step should be greater than 0!");
        r.stageStep = 0;
        // The field gets the number of the first stored step, which need not be 1: a list that
        // starts with 4 puts 5 there.
        writeNumber(stageStepField, steps->stepNumbers[0] + 1);
    } else if (number > lastNumber) {
        std::snprintf(text, sizeof text, "Time step should not exceed the total number of time steps(%d)!",
                      (int)lastNumber);
        showNotice(text);
        // The index and the field go to the last stored step together, so both name the same step.
        r.stageStep = (int16_t)(stored - 1);
        writeNumber(stageStepField, lastNumber);
    } else {
        // The number typed stays: a step between two stored ones shows the earlier.
        int32_t step = 0;
        while (step + 1 < stored && steps->stepNumbers[step + 1] <= number - 1) ++step;
        // With stored numbers 0, 4 and 9, a typed 7 is compared as 6: 4 is not above it but 9 is,
        // so index 1 is shown and the field keeps 7. A number before the first stored step ends at
        // index 0.
        r.stageStep = (int16_t)step;
    }
    leaveDiagramLabelsUnlessConsistent();
    showStageSubStep(r.stageStep, true);
    // Times are optional in a list; without them the label keeps its former text.
    if (steps->stepValues) {
        std::snprintf(text, sizeof text, "Time=%g", steps->stepValues[r.stageStep]);
        setDialogItemText(multiStepViewWindow, timeLabel, text);
    }
}

void setOptionBox(int16_t item, uint8_t on) {
    // A form that lacks the item is passed over, so shared code can set a box without asking which
    // form is open.
    if (WindowRef box = getDialogItem(stepWindow(), item)) setButtonCheckState(box, on ? 1 : 0);
}

// One image serves both kinds of form, as only one is open at a time. It is filled by redrawGraph,
// copied on each paint message and deleted when a form closes or its canvas changes size.
OffscreenImage graphImage = {nullptr, nullptr, nullptr};
// The outcome of the last drawing. Presses on the graph and the "Text" button are ignored while it
// is false, because there are no plotted points to pick or values to list.
bool graphValid = false;

// The button and the name field go on and off together: a file name is of use only when there is
// something to write.
void setListingControls(bool on) {
    WindowRef window = stepWindow();
    GraphItems items = graphItems();
    on ? enableDialogItem(window, items.text) : disableDialogItem(window, items.text);
    on ? enableDialogItem(window, items.name) : disableDialogItem(window, items.name);
}

// "multiStep.txt" with no node picked, "multiSel.txt" with several, else the node's number.
void nameListingFile() {
    // The count is renewed first, so the name fits the nodes marked at this moment. Node indexes
    // start at 0 and the file shows the node number: index 11 gives "12.txt".
    collectHistoryRecords();
    if (historyRecordCount > 1) std::snprintf(historyFileName, sizeof historyFileName, "multiSel.txt");
    else if (historyRecordCount == 1)
        std::snprintf(historyFileName, sizeof historyFileName, "%d.txt", (int)(historyRecordNode(0) + 1));
    else std::snprintf(historyFileName, sizeof historyFileName, "multiStep.txt");
    // The field and historyFileName are kept equal, since writeMultiStepListing takes no argument
    // and writes to the name held there.
    setDialogItemText(stepWindow(), graphItems().name, historyFileName);
}

// The one place where the graph is drawn again. It returns at once with no form open or the graph
// hidden, so every change of step, option or zoom can call it without a test of its own.
void redrawGraph() {
    if (!stepWindow() || !MultiStepOptions.multiStepGraphShown) return;
    WindowRef canvas = getDialogItem(stepWindow(), graphCanvas);
    PixelRect r;
    getClientRect(canvas, &r);
    if (isImageAllocated(&graphImage)) {
        // A client rectangle starts at 0, 0, so its right and bottom are the canvas size. An image
        // of another size is dropped so that the drawing does not go on in it.
        PixelRect had;
        getBitmapRect(&had, graphImage.bitmap);
        if (had.right - had.left != r.right || had.bottom - had.top != r.bottom) deleteOffscreenImage(&graphImage);
    }
    // The result is kept for the later presses and for the listing; the image stays for painting,
    // which copies it without calculating the curves again.
    graphValid = drawMultiStepGraph(&graphImage, canvas);
    nameListingFile();
    // This comes after nameListingFile because that call has just recounted historyRecordCount.
    setListingControls(graphValid && historyRecordCount > 0);
}

// The model layout ends below the graph toggle; the graph layout is taller by the graph.
void layoutMultiStepView() {
    // Called when a form opens and whenever the graph is switched. The controls below the toggle
    // stay in place at all times; only the window's height decides whether they are seen.
    WindowRef window = stepWindow();
    GraphItems items = graphItems();
    PixelRect toggle, client, outer;
    getDialogItemClientRect(window, items.toggle, &toggle);
    getClientRect(window, &client);
    getWindowRect(window, &outer);
    int32_t extra = isDynamicForm() ? dynamicGraphLayoutExtra : graphLayoutExtra;
    int32_t height = toggle.bottom + belowToggle + (MultiStepOptions.multiStepGraphShown ? extra : 0);
    // The window size includes the frame, so the difference between outer and client height is
    // added to the wanted client height. With the toggle ending at 140 and 30 of frame, the stage
    // or step form is 175 high as a model layout and 495 with the graph.
    setWindowSize(window, outer.right - outer.left, outer.bottom - outer.top - (client.bottom - client.top) + height);
    setDialogItemText(window, items.toggle, MultiStepOptions.multiStepGraphShown ? "Model" : "Graph");
    if (MultiStepOptions.multiStepGraphShown) {
        // Drawn after the resize, when the canvas lies within the window.
        redrawGraph();
    } else {
        setListingControls(false);
    }
}

void toggleGraph() {
    // The flag is turned before the layout, which reads it for the height, the toggle's text and
    // the choice to draw. Turning the graph on makes the node tool current; its code is in the
    // kept lists of both forms, so they stay open through the change.
    MultiStepOptions.multiStepGraphShown = MultiStepOptions.multiStepGraphShown ? 0 : 1;
    // The graph's nodes are picked in the view.
    if (MultiStepOptions.multiStepGraphShown) startHistoryNodePicking();
    layoutMultiStepView();
}

void takeListingName() {
    char text[sizeof historyFileName] = {};
    getDialogItemText(stepWindow(), graphItems().name, text);
    // Copied through "%s" so that a percent sign in a typed name stays plain text.
    std::snprintf(historyFileName, sizeof historyFileName, "%s", text);
}

void setOptionBox(int16_t item, uint8_t on);

// The option in MultiStepOptions is the master and the box follows it: the value is flipped first
// and the check mark is then set from it, whatever state the box was in.
void toggleGraphOption(uint8_t* option, int16_t item) {
    *option = *option ? 0 : 1;
    setOptionBox(item, *option);
    redrawGraph();
}

// The time-axis boxes are exclusive: mode 1 the time, 2 its square root.
void chooseTimeAxis(int16_t mode) {
    int16_t& m = MultiStepOptions.timeAxisMode;
    // Choosing the active mode again turns it off. From mode 2, a press on the time box gives 1
    // and clears the other box; a second press gives 0 and leaves both boxes empty.
    m = m == mode ? 0 : mode;
    setOptionBox(timeScaleBox, m == 1);
    setOptionBox(rootTimeScaleBox, m == 2);
    redrawGraph();
}

// A press on the plotted point of a step makes that step current.
void pressGraph(int32_t x, int32_t y) {
    // With the graph hidden or its last drawing refused, the plotted points do not belong to
    // anything on the screen.
    if (!MultiStepOptions.multiStepGraphShown || !graphValid) return;
    PixelRect canvas;
    // The press comes in window coordinates and pickGraphPoint wants those of the canvas: a press
    // at 60, 200 on a canvas whose corner is at 10, 150 becomes 50, 50.
    getDialogItemClientRect(stepWindow(), graphCanvas, &canvas);
    int32_t marked = pickGraphPoint(x - canvas.left, y - canvas.top);
    StepBrowseRangeRecord& b = StepBrowseRange;
    if (marked > 0) {
        b.position = marked;
        if (isDynamicForm()) {
            showDynamicPosition();
        } else {
            selectPositionEntry();
            showBrowsePosition();
        }
    }
    // Also done when the shown step did not change, so the drawing follows the mark that the pick
    // may have moved.
    redrawGraph();
}

// The scale panel of the window: the fine factor, the step factor and their reset.
void resetScalePanel() {
    // Both factors are set before the controls are brought in line and the owner is redrawn, so
    // one redraw covers both. The neutral step is searched for by its value 1.0, which keeps this
    // working if the table is reordered; without such an entry the step factor stays.
    setActiveFineScale(1.0);
    for (int16_t k = 0; k < scaleStepCount; ++k)
        if (scaleStepTable[k] == 1.0) setActiveScaleStep(k);
    syncScalePanelControls(stepWindow());
    redrawScalePanelOwner(stepWindow());
}

void takeScaleStep(int16_t notification) {
    int16_t index = getScaleComboSelection(notification);
    // A negative index means there is no selection to act on, and the scale is left alone.
    if (index < 0) return;
    setActiveScaleStep(index);
    redrawScalePanelOwner(stepWindow());
}

// The scale panel controls of a form as the window opens.
void attachScalePanel(WindowRef window) {
    // scaleTrackbar and scaleStepCombo are shared by whatever window currently carries the scale
    // panel. The thumb starts in the middle of its range; syncScalePanelControls, called later in
    // the opening, brings it to the active factor.
    scaleTrackbar = getDialogItem(window, scaleTrackbarItem);
    setTrackbarRange(scaleTrackbar, 0, 12000);
    setTrackbarPosition(scaleTrackbar, 6000);
    scaleStepCombo = fillScaleStepCombo(window, scaleStepComboItem);
}

void detachScalePanel(WindowRef window) {
    // Each control is released only if it is still this window's, as another scale panel may have
    // taken over in the meantime. Must run before the window is closed, since it looks the items
    // up in it.
    if (scaleTrackbar == getDialogItem(window, scaleTrackbarItem)) scaleTrackbar = nullptr;
    if (scaleStepCombo == getDialogItem(window, scaleStepComboItem)) releaseScaleStepCombo();
}

// Answers 1 for what it has handled and 0 otherwise. Messages are ignored while suppressed and
// also during creation, because multiStepViewWindow is assigned only when createPlacedDialog
// returns.
intptr_t multiStepViewProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag || window != multiStepViewWindow) return 0;
    switch (message) {
    case msgHorizontalScroll: handleMultiStepCommand(scaleTrackbarItem, (int16_t)(word & 0xffff)); return 1;
    case msgPaint:
        // The finished image is copied to the control given in lng; nothing is calculated here, so
        // uncovering the window costs little.
        if ((int16_t)(word & 0xffff) == graphCanvas && isImageAllocated(&graphImage))
            copyDcToWindow(graphImage.dc, (WindowRef)lng);
        return 0;
    // Taken as signed words, since coordinates can be negative.
    case msgLeftButtonDown: pressGraph(lowWordSigned(lng), highWordSigned(lng)); return 0;
    case msgCommand: {
        // The low half of word is the control and the high half its notification.
        int16_t control = (int16_t)(word & 0xffff);
        // Escape and the close box send the cancel command with no control.
        if (control == itemCancel && lng == 0) {
            // Code 0 stands for no following command, so the list of kept commands is not
            // consulted and the form closes.
            closeStepBrowser(0);
            return 1;
        }
        // Return takes the number typed into a number field: the focused one, or the one
        // typed into last while the window was not yet active.
        if (control == itemOk) {
            // From here Return is turned into a command of the number field itself and runs on to
            // the handler below. If no number field has the focus, the remembered one is used;
            // with neither, Return does nothing, so it does not close the form.
            int16_t focused = getFocusedDialogItem(window);
            control = focused == numberField || focused == stageStepField ? focused : typedField;
            typedField = 0;
            if (control == 0) return 1;
        } else if (control == numberField || control == stageStepField) {
            // Setting the step on each key would jump to step 1 and then to 12 while the user
            // types 125.
            typedField = control;
            return 1;   // each key of the number waits for Return
        } else if (control == listingNameField && (word >> 16) != notifyEditChange) {
            return 1;
        }
        // The trackbar, the lists, the buttons and the fields all meet in this one call, so a new
        // control needs a case in handleMultiStepCommand rather than here.
        handleMultiStepCommand(control, (int16_t)((word >> 16) & 0xffff));
        return 1;
    }
    case msgNotify: {
        auto* header = (NotifyHeader*)lng;
        if (!header || header->code != notifyUpDownDelta) return 0;
        // The up-down notification begins with the common header, so the same pointer may be read
        // as the longer structure once the code has been checked.
        auto* step = (UpDownNotify*)lng;
        // Only the sign counts: a positive delta goes one step on, any other one step back,
        // however large it is.
        bool on = step->delta > 0;
        if (header->item == stageStepSpin) handleMultiStepCommand(on ? stageStepOnCommand : stageStepBackCommand, 0);
        else handleMultiStepCommand(on ? onCommand : backCommand, 0);
        return 1;   // the field shows the step's number, not the control's position
    }
    case msgClose: closeStepBrowser(0); return 1;
    default: return 0;
    }
}

// ---- The dynamic form ----------------------------------------------------------------

void pressPlayerButton(int16_t id, bool on) {
    if (playerBar) setToolBarButtonState(playerBar, id, true, on, false);
}

// Clears both flags and lifts the play button together. animateDynamicSteps tests
// multiStepAnimating, so no step is taken after this.
void stopStepping() {
    multiStepAnimating = 0;
    animationRunning = 0;
    pressPlayerButton(playerPlay, false);
}

// The step field and the shown step follow the position.
void showDynamicPosition() {
    // Used by the player, the typed number, a press on the graph and the animation. They change
    // b.position first and then call this, which brings the field, the model and the graph to it.
    const StepBrowseRangeRecord& b = StepBrowseRange;
    writeNumber(dynamicNumberField, shownStepNumber(currentStepBrowseKind(), b.position));
    showResultStep(b.position, true);
    redrawGraph();
}

// While playing, the first press of rewind only halts at the shown step and a second one goes to
// the start. Previous and next stop the playing and move by one; at either end the position stays
// and is shown again.
void movePlayer(int16_t button) {
    StepBrowseRangeRecord& b = StepBrowseRange;
    if (button == playerRewind && multiStepAnimating) {
        stopStepping();
        return;
    }
    stopStepping();
    if (button == playerRewind) b.position = b.first;
    else if (button == playerPrevious && b.position > b.first) --b.position;
    else if (button == playerNext && b.position < b.end - 1) ++b.position;
    showDynamicPosition();
}

// The factor goes 1, 2, 4 inwards and is halved outwards down to 1, where the zoomed flag is
// cleared. The flag and the factor must change together: unzoomed means exactly 1.0.
void changeHistoryZoom(bool in) {
    if (in) {
        historyZoomFactor *= 2.0;
        historyGraphZoomed = 1;
    } else {
        historyZoomFactor *= 0.5;
        if (historyZoomFactor <= 1.0) {
            historyZoomFactor = 1.0;
            historyGraphZoomed = 0;
        }
    }
    redrawGraph();
}

void applySpeedTrackbar() {
    WindowRef speed = getDialogItem(multiStepViewWindowB, speedTrackbarItem);
    // The position is turned into a factor and the thumb is then set from that factor, so it
    // stands where the value in use belongs.
    DisplayScaleFactors.animationSpeedFactor = trackbarScaleFactor(getTrackbarPosition(speed));
    setTrackbarPosition(speed, trackbarPositionOfFactor(DisplayScaleFactors.animationSpeedFactor));
}

// "Consistent Scale" of either form: the member diagrams' automatic scales are found
// again on the new footing, over all steps or for the shown one.
void toggleConsistentScale(int16_t box) {
    MultiStepOptions.consistentScale = MultiStepOptions.consistentScale ? 0 : 1;
    setOptionBox(box, MultiStepOptions.consistentScale);
    // The flags go up before the display is refreshed, so the refresh already finds them set.
    DisplayScaleFactors.recomputeForceScale = DisplayScaleFactors.recomputeMomentScale =
        DisplayScaleFactors.recomputeBondStressScale = 1;
    refreshResultDisplay();
    redrawGraph();
}

// Called by dynamicStepViewProc alone, which has checked the window, so there is no test for an
// open form here.
void handleDynamicMultiStepCommand(int16_t command, int16_t notification) {
    switch (command) {
    case scaleTrackbarItem: applyScaleTrackbar(multiStepViewWindowB); break;
    case speedTrackbarItem: applySpeedTrackbar(); break;
    case playerRewind: case playerPrevious: case playerNext: movePlayer(command); break;
    case playerPlay:
        // Nothing moves yet: play raises the flags and animateDynamicSteps takes the steps,
        // starting forward from the current position.
        multiStepAnimating = animationRunning = 1;
        animationDirection = 1;
        pressPlayerButton(playerPlay, true);
        break;
    case playerLoop:
        // repeatAnimation is not reset when the form closes; the next opening shows the button in
        // the state left here.
        repeatAnimation = repeatAnimation ? 0 : 1;
        pressPlayerButton(playerLoop, repeatAnimation);
        break;
    case playerZoomIn: case playerZoomOut: changeHistoryZoom(command == playerZoomIn); break;
    case playerRecord: reportCommandNotAvailable("Recording the dynamic animation"); break;
    case dynamicConsistentBox: toggleConsistentScale(dynamicConsistentBox); break;
    case dynamicInstantBox:
        MultiStepOptions.instantUpdate = MultiStepOptions.instantUpdate ? 0 : 1;
        setOptionBox(dynamicInstantBox, MultiStepOptions.instantUpdate);
        // Turning the box off needs no refresh, as the shown step is then already the current one.
        if (MultiStepOptions.instantUpdate) refreshResultDisplay();
        break;
    case dynamicNumberField: takeTypedStepNumber(); break;
    case dynamicGraphToggle: toggleGraph(); break;
    case scaleStepComboItem: takeScaleStep(notification); break;
    case resetScaleButton: resetScalePanel(); break;
    case dynamicTextButton:
        if (graphValid) writeMultiStepListing();
        break;
    case dynamicListingNameField: takeListingName(); break;
    case offsetRigidBodyBox:
        offsetRigidBody = offsetRigidBody ? 0 : 1;
        setOptionBox(offsetRigidBodyBox, offsetRigidBody);
        redrawGraph();
        break;
    default: break;
    }
}

// Follows the same pattern as multiStepViewProc, but has two trackbars to tell apart, a player bar
// that asks for its tool tips and a single number field.
intptr_t dynamicStepViewProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag || window != multiStepViewWindowB) return 0;
    switch (message) {
    case msgHorizontalScroll:
        // Both trackbars send the same message, and lng carries the one that moved. A scroll
        // without a control counts as the scale trackbar's.
        handleDynamicMultiStepCommand(lng && (WindowRef)lng == getDialogItem(window, speedTrackbarItem)
                                          ? speedTrackbarItem
                                          : scaleTrackbarItem,
                                      (int16_t)(word & 0xffff));
        return 1;
    case msgPaint:
        if ((int16_t)(word & 0xffff) == graphCanvas && isImageAllocated(&graphImage))
            copyDcToWindow(graphImage.dc, (WindowRef)lng);
        return 0;
    case msgLeftButtonDown: pressGraph(lowWordSigned(lng), highWordSigned(lng)); return 0;
    case msgNotify: {
        auto* header = (NotifyHeader*)lng;
        if (!header || header->code != notifyToolTipText) return 0;
        ((ToolTipRequest*)lng)->text = toolWindowToolTipText(window, header->item);
        return 1;
    }
    case msgCommand: {
        int16_t control = (int16_t)(word & 0xffff);
        if (control == itemCancel && lng == 0) {
            closeDynamicMultiStepView(0);
            return 1;
        }
        if (control == itemOk) {
            // With one number field there is no need to ask for the focus; Return without a number
            // typed before it does nothing.
            control = typedField;
            typedField = 0;
            if (control == 0) return 1;
        } else if (control == dynamicNumberField) {
            typedField = control;
            return 1;   // the number waits for Return
        } else if (control == dynamicListingNameField && (word >> 16) != notifyEditChange) {
            return 1;
        }
        // Player buttons arrive here as well, with their own numbers as the control.
        handleDynamicMultiStepCommand(control, (int16_t)((word >> 16) & 0xffff));
        return 1;
    }
    case msgClose: closeDynamicMultiStepView(0); return 1;
    default: return 0;
    }
}

}  // namespace

// True tells the caller that the analysis has a step browser, even when it was open already and
// nothing was done. The kinds are tested in order, so a staged analysis takes the stage and step
// view whatever its other settings are.
bool openStepBrowserForAnalysis() {
    if (analysisSettings.staged || isTransientFieldAnalysis() || isGeotechnicalConsolidation() ||
        isNonlinearLoadCombination()) {
        if (!multiStepViewWindow) openMultiStepView(true);
        return true;
    }
    if (isDynamicStructural()) {
        // An open mode shape window keeps the dynamic form from opening, yet the answer is still
        // true.
        if (!multiStepViewWindowB && !modeShapeWindow) openDynamicMultiStepView(true);
        return true;
    }
    if (isMaterialNonlinearStatic() || isGeometricNonlinear()) {
        // A nonlinear static run with one stored step has nothing to browse. Here false also
        // covers the form being open already, unlike the cases above.
        if (multiStepViewWindow || resultArea.resultStepCatalogue[nonlinearStepList].position <= 1) return false;
        openMultiStepView(true);
        return true;
    }
    return false;
}

void placeUnderStepBrowser(WindowRef panel) {
    WindowRef browser = multiStepViewWindow ? multiStepViewWindow : multiStepViewWindowB;
    // Without a browser the panel stays where it is.
    if (!panel || !browser) return;
    PixelRect above, own;
    getWindowRect(browser, &above);
    getWindowRect(panel, &own);
    // Right edges are aligned with 2 pixels between the windows: under a browser ending at 900,
    // 400, a panel 250 wide goes to 650, 402.
    setWindowPosition(panel, above.right - (own.right - own.left), above.bottom + 2);
}

// The order matters: the command is switched, the form created and laid out, the step range
// prepared and shown, the tables sized from it, and last the fields filled from the step that is
// then current.
void openMultiStepView(bool refresh) {
    if (!isSolutionAvailable()) {
        showNotice("Solve before selecting this item.");
        return;
    }
    // Choosing the running command again brings its window forward and keeps the browsed step and
    // the graph.
    if (toolState[wordCurrentCommand] == multiStepViewCommand && multiStepViewWindow) {
        raiseWindow(multiStepViewWindow);
        return;
    }
    leaveCurrentCommand(multiStepViewCommand);
    setRunningCommand(multiStepViewCommand);
    // The form opens in the model layout. This also keeps layoutMultiStepView below from drawing a
    // graph before the history tables exist.
    MultiStepOptions.multiStepGraphShown = 0;
    MultiStepOptions.reversedScale = MultiStepOptions.verticalScale = 0;
    bool stages = stageStepsKept();
    multiStepViewWindow = createPlacedDialog(stages ? stageStepViewDialog : stepViewDialog, "Multi-step View",
                                             &anchorParentTopRight, multiStepViewProc);
    if (!multiStepViewWindow) {
        // The command was made the running one above, so it has to be ended when there is no
        // window to carry it.
        finishCommandExit();
        return;
    }
    activeAttributeWindow = multiStepViewWindow;
    // The spin control is used for the direction of a press, so its range just has to leave room
    // both ways; the numbers shown come from the browse position.
    setSpinRange(getDialogItem(multiStepViewWindow, numberSpin), -10000, 10000);
    if (stages) setSpinRange(getDialogItem(multiStepViewWindow, stageStepSpin), -10000, 10000);
    attachScalePanel(multiStepViewWindow);
    // A reference, so the lines after prepareStepBrowsing read whatever range and position it has
    // left.
    StepBrowseRangeRecord& b = StepBrowseRange;
    MultiStepOptions.graphMarkedStep = b.position;
    MultiStepOptions.graphMarkedRecord = 0;
    layoutMultiStepView();
    prepareStepBrowsing();
    showResultStep(b.position, refresh);
    // Sized after the range is prepared, with one row more than there are positions.
    allocateHistoryTables(b.positionCount + 1);
    fillStepCombo(getDialogItem(multiStepViewWindow, stepCombo));

    int16_t kind = currentStepBrowseKind();
    writeOfText(ofLabel, stages ? "of %d stages" : "of %d steps", b.lastNumber);
    writeNumber(numberField, shownStepNumber(kind, b.position));
    char text[48];
    if (stages) {
        CurrentResultStepRecord& r = CurrentResultStep;
        writeOfText(stageStepOfLabel, "of %d steps", r.stageStepCount);
        const ResultStepList* steps = stageStepsOf(b.position);
        // The stage may have no list, or the index may lie outside it. Then the field shows the
        // index plus one, so index 2 gives 3, and the time is given as 0.
        bool known = steps && r.stageStep >= 0 && r.stageStep < steps->count;
        writeNumber(stageStepField, known && steps->stepNumbers ? steps->stepNumbers[r.stageStep] + 1 : r.stageStep + 1);
        std::snprintf(text, sizeof text, "Time=%g", known && steps->stepValues ? steps->stepValues[r.stageStep] : 0.0);
        setDialogItemText(multiStepViewWindow, timeLabel, text);
    } else if (kind == browseCombinations) {
        // Load combinations are not steps in time, so the label has nothing to show.
        hideDialogItem(multiStepViewWindow, timeLabel);
    } else {
        std::snprintf(text, sizeof text, "Time=%g", getResultStepValue(b.position));
        setDialogItemText(multiStepViewWindow, timeLabel, text);
    }
    // The boxes are set from options that are kept between openings; the vertical and reversed
    // scale were cleared above.
    setOptionBox(consistentScaleBox, MultiStepOptions.consistentScale);
    setOptionBox(instantUpdateBox, MultiStepOptions.instantUpdate);
    setOptionBox(verticalScaleBox, MultiStepOptions.verticalScale);
    setOptionBox(reversedScaleBox, MultiStepOptions.reversedScale);
    setOptionBox(timeScaleBox, MultiStepOptions.timeAxisMode == 1);
    setOptionBox(rootTimeScaleBox, MultiStepOptions.timeAxisMode == 2);
    setOptionBox(stepNumberAxisBox, MultiStepOptions.useStepNumberAxis);
    // The step-number axis is offered to nonlinear static runs only.
    if (analysisSettings.staged || !(isMaterialNonlinearStatic() || isGeometricNonlinear()))
        hideDialogItem(multiStepViewWindow, stepNumberAxisBox);
    nameListingFile();
    // Replaces the middle position given by attachScalePanel with that of the active scale.
    syncScalePanelControls(multiStepViewWindow);
}

// For changes made outside the form, such as newly marked nodes; does nothing when the graph is
// not shown.
void refreshMultiStepGraph() {
    if (stepWindow() && MultiStepOptions.multiStepGraphShown) redrawGraph();
}

void handleMultiStepCommand(int16_t command, int16_t notification) {
    // May be called from outside the procedure, so the form may be closed.
    if (!multiStepViewWindow) return;
    StepBrowseRangeRecord& b = StepBrowseRange;
    switch (command) {
    case numberField: takeTypedStepNumber(); break;
    case stepCombo: {
        int32_t entry = getControlSelection(getDialogItem(multiStepViewWindow, stepCombo));
        // A list also reports other events, such as opening, and these must not move the step. The
        // selection counts from 0: entry 4 of a range that starts at 3 is position 7.
        if (notification == notifySelectionChange && entry >= 0) {
            leaveDiagramLabelsUnlessConsistent();
            setBrowsePosition(b.first + entry);
        }
        break;
    }
    case backCommand: case onCommand:
        // The first argument is the direction, 1 for back and 0 for on; stepStageSubStep below
        // uses the same convention.
        stepBrowsePosition(command == backCommand ? 1 : 0, getDialogItem(multiStepViewWindow, stepCombo));
        break;
    case scaleTrackbarItem: applyScaleTrackbar(multiStepViewWindow); break;
    case scaleStepComboItem: takeScaleStep(notification); break;
    case resetScaleButton: resetScalePanel(); break;
    case consistentScaleBox: toggleConsistentScale(consistentScaleBox); break;
    case graphToggle: toggleGraph(); break;
    case textButton:
        if (graphValid) writeMultiStepListing();
        break;
    case listingNameField: takeListingName(); break;
    case verticalScaleBox: toggleGraphOption(&MultiStepOptions.verticalScale, verticalScaleBox); break;
    case reversedScaleBox: toggleGraphOption(&MultiStepOptions.reversedScale, reversedScaleBox); break;
    case stepNumberAxisBox: toggleGraphOption(&MultiStepOptions.useStepNumberAxis, stepNumberAxisBox); break;
    case timeScaleBox: chooseTimeAxis(1); break;
    case rootTimeScaleBox: chooseTimeAxis(2); break;
    case instantUpdateBox:
        MultiStepOptions.instantUpdate = MultiStepOptions.instantUpdate ? 0 : 1;
        setOptionBox(instantUpdateBox, MultiStepOptions.instantUpdate);
        // Turned on, the shown step catches up with the one the window stands on.
        if (MultiStepOptions.instantUpdate) refreshResultDisplay();
        break;
    case stageStepField: takeTypedStageStepNumber(); break;
    case stageStepBackCommand: case stageStepOnCommand:
        stepStageSubStep(command == stageStepBackCommand ? 1 : 0);
        break;
    default: break;
    }
}

// newCode is the command about to start, or 0 to close in any case. Without an open form the
// window part is skipped, but the model of the run's start is still restored and the command, if
// current, is still ended.
void closeStepBrowser(int16_t newCode) {
    if (multiStepViewWindow && newCode != 0)
        for (int16_t kept : keptForCommands)
            if (newCode == kept) return;
    if (multiStepViewWindow) {
        // The shape shown for the steps goes with them, and the view shows what it showed before.
        if (DisplayMode == displayDeformedShape && activeAttributeWindow == multiStepViewWindow) {
            // Done while the form is still the active attribute window, because that is how the
            // deformed shape is recognised as belonging to it.
            returnToModeBeforeDeformedShape();
            restoreUndeformedShape();
        }
        // The scale controls are looked up in the window, so they are let go before it closes; the
        // image and the history tables follow once nothing can ask to paint them.
        detachScalePanel(multiStepViewWindow);
        closeWindowQuietly(multiStepViewWindow);
        deleteOffscreenImage(&graphImage);
        freeHistoryTables();
        MultiStepOptions.multiStepGraphShown = 0;
    }
    // Compared before the handle is cleared, or the active window could not be recognised as this
    // one.
    if (activeAttributeWindow == multiStepViewWindow) activeAttributeWindow = nullptr;
    multiStepViewWindow = nullptr;
    // A run that moved its burning boundary shows the model of its start again.
    if (storesNodeCoordinates()) restoreReshapingRunStart();
    if (isRegeneratingHeatRun()) restoreRegenerationRunStart();
    // Another tool, such as the node pick, may have become current while the form was open; it is
    // then left running.
    if (toolState[wordCurrentCommand] == multiStepViewCommand) {
        finishCommandExit();
        setLastCommand(multiStepViewCommand);
    }
}

// Differs from openMultiStepView in setting the browse range to the dynamic steps itself, adding
// the player bar and the speed trackbar, and starting the node pick at once.
void openDynamicMultiStepView(bool refresh) {
    if (!isSolutionAvailable()) {
        showNotice("Solve before selecting this item.");
        return;
    }
    if (toolState[wordCurrentCommand] == dynamicStepViewCommand && multiStepViewWindowB) {
        raiseWindow(multiStepViewWindowB);
        redrawGraph();
        return;
    }
    leaveCurrentCommand(dynamicStepViewCommand);
    setRunningCommand(dynamicStepViewCommand);
    MultiStepOptions.multiStepGraphShown = 0;
    // Set before anything reads StepBrowseRange, as the marked step, the table size and the range
    // label are taken from it.
    setStepBrowseRange(browseDynamicSteps);
    multiStepViewWindowB = createPlacedDialog(dynamicStepViewDialog, "Multi-step View", &anchorParentTopRight,
                                              dynamicStepViewProc);
    if (!multiStepViewWindowB) {
        finishCommandExit();
        return;
    }
    WindowRef window = multiStepViewWindowB;
    activeAttributeWindow = window;
    WindowRef speed = getDialogItem(window, speedTrackbarItem);
    setTrackbarRange(speed, 0, 12000);
    attachScalePanel(window);
    // The width is for eight buttons, the number of rows in playerButtons, and has to grow with
    // them.
    playerBar = createToolBarWindow(window, 4, 3, 8 * toolButtonWidth + 2, toolButtonHeight + 2, toolBarLine);
    if (playerBar) {
        addToolBarButtons(playerBar, playerButtons, COUNT(playerButtons));
        for (const ToolBarButtonSpec& button : playerButtons) pressPlayerButton(button.command, false);
        showWindow(playerBar, showNormal);
    }
    // Saved before the next line overwrites it. This point is reached only with a window made, so
    // each saved value has its restoring close.
    savedDynamicDisplayMode = dynamicDisplayMode;
    dynamicDisplayMode = 4;
    StepBrowseRangeRecord& b = StepBrowseRange;
    MultiStepOptions.graphMarkedStep = b.position;
    MultiStepOptions.graphMarkedRecord = 0;
    layoutMultiStepView();
    prepareStepBrowsing();
    showResultStep(b.position, refresh);
    allocateHistoryTables(b.rangeCount + 1);

    int16_t kind = browseDynamicSteps;
    char text[48];
    std::snprintf(text, sizeof text, "(%d-%d)", (int)shownStepNumber(kind, b.first), (int)shownStepNumber(kind, b.end - 1));
    setDialogItemText(window, dynamicRangeLabel, text);
    writeNumber(dynamicNumberField, shownStepNumber(kind, b.position));
    pressPlayerButton(playerLoop, repeatAnimation);
    setOptionBox(dynamicConsistentBox, MultiStepOptions.consistentScale);
    setOptionBox(dynamicInstantBox, MultiStepOptions.instantUpdate);
    nameListingFile();
    syncScalePanelControls(window);
    // The speed factor outlives the form, so the thumb is placed from it rather than at a fixed
    // position.
    setTrackbarPosition(speed, trackbarPositionOfFactor(DisplayScaleFactors.animationSpeedFactor));
    // Rigid-body offsets belong to direct integration; the other methods hide the box.
    if (dynamicSettings.solutionMethod == solveByDirectIntegration) {
        // The offset starts switched off and its box disabled, whatever was chosen at an earlier
        // opening.
        offsetRigidBody = 0;
        setOptionBox(offsetRigidBodyBox, 0);
        disableDialogItem(window, offsetRigidBodyBox);
    } else {
        hideDialogItem(window, offsetRigidBodyBox);
    }
    // Zoom and playing start afresh with each opening, while loop, speed and the scale options
    // carry over.
    historyZoomFactor = 1.0;
    historyGraphZoomed = 0;
    multiStepAnimating = 0;
    lastStepTick = getTicks();
    // Left to the end because it changes the current tool while the form is open; the form stays,
    // as that tool is in its kept list.
    startHistoryNodePicking();
}

// Meant to be called again and again; each call takes at most one step and returns at once if the
// form is closed, nothing is playing or the interval has not passed.
void animateDynamicSteps() {
    if (!multiStepViewWindowB || !multiStepAnimating) return;
    double speed = DisplayScaleFactors.animationSpeedFactor;
    // The interval in ticks is the inverse of the speed, cut to a whole number: 0.25 gives 4
    // ticks, and anything above 1 gives 0, which means a step at every call. A factor of zero or
    // less would not divide sensibly and counts as 1 tick.
    int32_t interval = speed > 0 ? (int32_t)(1.0 / speed) : 1;
    int32_t now = getTicks(), since = now - lastStepTick;
    // A negative difference, as when the tick count has started over, does not hold the step back.
    if (since >= 0 && since < interval) return;
    lastStepTick = now;
    StepBrowseRangeRecord& b = StepBrowseRange;
    // The position is shown first and moved afterwards, so the step where play was pressed is seen
    // too.
    showDynamicPosition();
    // A looping run bounces between the ends; otherwise the last step ends it.
    if (b.position == b.first) {
        animationDirection = 1;
    } else if (b.position >= b.end - 1) {
        animationDirection = -1;
        if (!repeatAnimation) stopStepping();
    }
    // With a range of 0 to 2 and looping on, the steps shown are 0, 1, 2, 1, 0, 1: the direction
    // turns at an end before the move, so no end is shown twice in a row.
    b.position += animationDirection;
    // Keeps a range of a single step in place, where the move would leave it at once.
    if (b.position < b.first) b.position = b.first;
    if (b.position > b.end - 1) b.position = b.end - 1;
}

void closeDynamicMultiStepView(int16_t newCode) {
    if (multiStepViewWindowB && newCode != 0)
        for (int16_t kept : keptForDynamicCommands)
            if (newCode == kept) return;
    if (multiStepViewWindowB) {
        // Stopped while the bar still exists, since this also lifts the play button.
        stopStepping();
        if (DisplayMode == displayDeformedShape && activeAttributeWindow == multiStepViewWindowB) {
            returnToModeBeforeDeformedShape();
            restoreUndeformedShape();
        }
        detachScalePanel(multiStepViewWindowB);
        closeWindowQuietly(multiStepViewWindowB);
        deleteOffscreenImage(&graphImage);
        freeHistoryTables();
        MultiStepOptions.multiStepGraphShown = 0;
        // Inside the test for an open form, because without one the saved value belongs to no
        // opening and would overwrite the mode in use.
        dynamicDisplayMode = savedDynamicDisplayMode;
    }
    if (activeAttributeWindow == multiStepViewWindowB) activeAttributeWindow = nullptr;
    multiStepViewWindowB = nullptr;
    // Cleared with the window, so that pressPlayerButton and dynamicPlayerBar do not hand on a bar
    // that is gone.
    playerBar = nullptr;
    // The node tool started on opening is often the current one by now; in that case the command
    // state is not touched.
    if (toolState[wordCurrentCommand] == dynamicStepViewCommand) {
        finishCommandExit();
        setLastCommand(dynamicStepViewCommand);
    }
}

// Null whenever the dynamic form is closed; callers have to expect that.
WindowRef dynamicPlayerBar() { return multiStepViewWindowB ? playerBar : nullptr; }
