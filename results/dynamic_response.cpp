// The Dynamic Response window (command 610): its controls and player bar, the response
// history graph of the picked nodes read from the stored displacement, velocity and
// acceleration blocks of every step, the step marker, the listing and the recording.
// Mode-superposition runs add the dynamic-mode view: one mode's response over the steps
// and its shape scaled by that response.
#include "results/dynamic_response.h"

#include "attributes/windows/time_history_scales.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/dynamic_drivers.h"
#include "analysis/drivers/dynamic_settings.h"
#include "attributes/windows/attribute_windows.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/companion_files.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/file_references.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"
#include "platform/tool_bar_controls.h"
#include "platform/window_wrappers.h"
#include "results/animation_files.h"
#include "results/deformed_shape.h"
#include "results/diagram_scale.h"
#include "results/member_diagrams.h"
#include "results/mode_shape_control.h"
#include "results/multi_step_graph.h"
#include "results/result_steps.h"
#include "results/result_views.h"
#include "results/result_windows.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/tool_bars.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// Plays back a dynamic run step by step: it loads a stored step, redraws the model view and marks
// the step on a time graph. Controls and player buttons end in handleDynamicResponseCommand, which
// leads mainly to showStep or drawResponseHistoryGraph. The graph has two stages: histories are
// read into a table of rows and records, then paintGraph draws them into an offscreen image, so
// showing another step needs just the second stage. CurrentResultStep.dynamicStep and
// StepBrowseRange link the stages, the range's end being exclusive. Closing the window frees the
// tables.
DynamicResponseStateRecord DynamicResponseState;

namespace {

#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))

constexpr uint16_t dynamicResponseDialog = 840, recordingOptionsDialog = 841;
constexpr int16_t scaleTrackbarItem = 1, speedTrackbarItem = 3, itemCombo = 5, stepField = 15, modeField = 16,
                  historyRadio = 19, modeRadio = 20, modeLabel = 24, textButton = 26, listingField = 27,
                  scaleStepComboItem = 28, offsetRigidBodyBox = 29, offsetLabel = 30, relativeScaleBox = 31,
                  modeSpin = 17, graphCanvas = 40;
// Player buttons and window items are handled by the same switch, so their numbers must not
// overlap.
constexpr int16_t pauseButton = 6, backButton = 7, onButton = 8, playButton = 9, repeatButton = 10, traceButton = 11,
                  zoomUpButton = 12, zoomDownButton = 13, recordButton = 14;
// These numbers repeat some of the window's, which does no harm because the recording dialog has
// its own handler.
constexpr int16_t allFramesRadio = 2, selectedFramesRadio = 3, fromField = 4, toField = 5, intervalField = 6;

// The canvas of the graph: the window's content below the controls.
const DialogItemTemplate windowItems[] = {
    {historyRadio, itemRadioButton, "Displacement history", 6, 4, 90, 10, itemStyleGroup | itemStyleHidden},
    {modeRadio, itemRadioButton, "Dynamic mode", 6, 16, 90, 10, itemStyleHidden},
    {relativeScaleBox, itemCheckBox, "Relative scale", 6, 28, 90, 10, itemStyleHidden},
    {offsetRigidBodyBox, itemCheckBox, "Offset rigid body", 6, 4, 80, 10, 0},
    {offsetLabel, itemStaticText, "displacements", 18, 15, 70, 10, 0},
    {-1, itemStaticText, "Step", 100, 32, 20, 10, 0},
    {stepField, itemEdit, "", 122, 30, 36, 12, 0},
    {modeLabel, itemStaticText, "Mode", 162, 32, 20, 10, itemStyleHidden},
    {modeField, itemEdit, "", 184, 30, 24, 12, itemStyleHidden},
    {modeSpin, itemSpinControl, "", 208, 30, 10, 12, itemStyleSpinBuddy | itemStyleHidden},
    {itemCombo, itemComboBox, "", 220, 30, 96, 120, 0},
    {-1, itemStaticText, "Speed", 6, 46, 30, 10, 0},
    {speedTrackbarItem, itemTrackbar, "", 36, 44, 90, 14, 0},
    {-1, itemStaticText, "Scale", 132, 46, 30, 10, 0},
    {scaleTrackbarItem, itemTrackbar, "", 162, 44, 90, 14, 0},
    {scaleStepComboItem, itemComboBox, "", 256, 44, 30, 80, 0},
    {textButton, itemPushButton, "Text", 320, 30, 30, 13, 0},
    {listingField, itemEdit, "", 320, 46, 80, 13, 0},
    {graphCanvas, itemCanvas, "", 2, 62, 401, 216, 0},
};

const DialogItemTemplate recordingItems[] = {
    {itemHeadline, itemStaticText, "Recording Options", 0, 4, 120, 10, itemStyleCentred},
    {allFramesRadio, itemRadioButton, "All frames", 10, 18, 90, 10, itemStyleGroup},
    {selectedFramesRadio, itemRadioButton, "Selected frames", 10, 30, 90, 10, 0},
    {-1, itemStaticText, "from", 20, 44, 20, 10, 0},
    {fromField, itemEdit, "", 42, 42, 30, 12, 0},
    {-1, itemStaticText, "to", 76, 44, 10, 10, 0},
    {toField, itemEdit, "", 86, 42, 30, 12, 0},
    {-1, itemStaticText, "with interval of", 10, 60, 60, 10, 0},
    {intervalField, itemEdit, "", 72, 58, 30, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 40, 80, 40, 14, 0},
};

intptr_t dynamicResponseProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
intptr_t recordingOptionsProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng);

const DialogTemplate templates[] = {
    {dynamicResponseDialog, "Dynamic Response", 405, 280, windowItems, COUNT(windowItems), dynamicResponseProc},
    {recordingOptionsDialog, "Recording Options", 120, 100, recordingItems, COUNT(recordingItems),
     recordingOptionsProc},
};
DialogTemplateTable templateTable(templates, 2);

const ToolBarButtonSpec playerButtons[] = {
    {pauseButton, 0, "||"}, {backButton, 0, "<|"}, {onButton, 0, "|>"}, {playButton, 1, ">"},
    {repeatButton, 1, "@"}, {traceButton, 1, "~"}, {zoomUpButton, 0, "+"}, {zoomDownButton, 0, "-"},
    {recordButton, 0, "Rec"},
};

struct HistoryEntry {
    const char *english, *chinese;
};
// The order carries meaning: three groups of four, each the norm followed by X, Y and Z. An item
// number is the index plus one, and readNodeHistories works out the result group and the component
// from it by arithmetic.
const HistoryEntry historyEntries[12] = {
    {"Displacement Norm", "位移范数"}, {"Displacement in X", "X向位移"}, {"Displacement in Y", "Y向位移"},
    {"Displacement in Z", "Z向位移"},  {"Velocity Norm", "速度范数"},    {"Velocity in X", "X向速度"},
    {"Velocity in Y", "Y向速度"},      {"Velocity in Z", "Z向速度"},     {"Acceleration Norm", "加速度范数"},
    {"Acceleration in X", "X向加速度"}, {"Acceleration in Y", "Y向加速度"}, {"Acceleration in Z", "Z向加速度"},
};

// The listing titles below use the same order, both indexed by modeItem - 1, so an entry moved
// here has to move there too.
const HistoryEntry modeEntries[5] = {
    {"Displacement", "位移"}, {"Velocity", "速度"}, {"Acceleration", "加速度"}, {"Modal Amplitude", "模态振幅"},
    {"Periodic Cycle", "周期循环"},
};
const char* const modeListingTitles[5] = {"Displacement Mode", "Velocity Mode", "Acceleration Mode", "Modal Amplitude",
                                          "Periodic Cycle"};

bool inModeView() { return dynamicDisplayMode == 1; }

WindowRef playerBar = nullptr;
// The step or mode field edited last. Return arrives as itemOk without naming a field, so the
// window procedure uses this to decide which number to take; 0 means nothing is waiting.
int16_t typedField = 0;

const ResultStepList& dynamicSteps() { return resultArea.resultStepCatalogue[dynamicStepList]; }
// Gives 0 for a record outside the list or when no step values are stored, so callers need no test
// of their own.
double stepTime(int32_t record) {
    const ResultStepList& list = dynamicSteps();
    return list.stepValues && record >= 0 && record < list.count ? list.stepValues[record] : 0.0;
}

bool isTwoDimensional() { return analysisSettings.analysisDimension == 2; }
// The Z entries of the three groups, as item numbers and not list indices.
bool isZItem(int16_t item) { return item == 4 || item == 8 || item == 12; }

void pressButton(int16_t command, bool on) {
    if (playerBar) setToolBarButtonState(playerBar, command, true, on, false);
}

// Clears both the window's own flag and the shared animation flag; the two are set together by the
// play button.
void stopPlaying() {
    DynamicResponseState.playing = 0;
    animationRunning = 0;
    pressButton(playButton, false);
}

void showStepNumber() {
    // The field counts from 1 while records count from 0, and the record is first mapped to the
    // step number it stands for.
    if (dynamicResponseWindow)
        setDialogItemInt(dynamicResponseWindow, stepField, mapResultStepIndex(CurrentResultStep.dynamicStep) + 1);
}

// The model view shows the deformed shape of the shown step: in a model of line members
// their displacement diagram alone, at a scale set anew.
void refreshStepShapeDisplay() {
    if (modelHasMemberElements()) {
        int16_t menu = currentFrameResultMenuId();
        // Without a frame result menu there is no kind to look up; the -1 then leaves the shown
        // diagrams as they are.
        int16_t kind = menu ? findDiagramKindOfCategory(menu, diagramDisplacement) : (int16_t)-1;
        if (kind >= 0) {
            // Clearing has to come first, or it would also remove the displacement diagram that
            // the next lines select.
            clearShownDiagrams();
            diagramDisplayOrder.order[kind] = 0;
            diagramDisplayOrder.previousOrder[kind] = 0;
            diagramDisplayOrder.latestCategory = diagramDisplacement;
            frameWorkMode = 3;
        }
    }
    // One scale for the whole run: the largest displacement of every stored step.
    displacementsStale = 1;
    prepareDeformedShape(6000);
    // The recompute flag is raised when prepareDeformedShape has left no positive automatic scale;
    // a positive one is kept for the whole run.
    DisplayScaleFactors.recomputeDeformationScale = DisplayScaleFactors.automaticDeformationScale > 0 ? 0 : 1;
}

// The step loaded and the model view redrawn for it; the dynamic-mode view shows the
// mode's shape at the step's response.
void loadShownStep(int32_t record) {
    // A step that fails to load leaves dynamicStep at the earlier value, so the step number and
    // the marker do not move to data that was not read.
    if (loadDynamicStepResults(record)) {
        CurrentResultStep.dynamicStep = (int16_t)record;
        if (!inModeView()) takeLoadedStepDisplacements();   // the shown shape and the trace are this step's
    }
    if (inModeView()) {
        // The coordinates go back to the saved ones before the mode's shape is applied, so the
        // shapes of successive steps do not add up.
        restoreNodeCoordinates();
        applyDynamicModeShape();
        drawDeformedShapeView();
    } else {
        refreshResultDisplay();
    }
    // Drawn last, because the path is laid over the finished view.
    drawNodeTrace();
}

void setListingName(const char* name) {
    // The name is kept in the shared historyFileName even without a window, since the Text button
    // writes to that name; a longer name is cut to the buffer.
    std::snprintf(historyFileName, sizeof historyFileName, "%s", name);
    if (dynamicResponseWindow) setDialogItemText(dynamicResponseWindow, listingField, historyFileName);
}

void setListingControls(bool on) {
    for (int16_t item : {textButton, listingField})
        on ? enableDialogItem(dynamicResponseWindow, item) : disableDialogItem(dynamicResponseWindow, item);
}

// The name of the listing by the picked nodes.
void nameListingByRecords() {
    char name[32];
    if (historyRecordCount > 1) setListingName("multiSel.txt");
    else if (historyRecordCount == 1 && pickedNode) {
        // Nodes are numbered from 0 inside and from 1 for the user: node index 11 gives "12.txt".
        std::snprintf(name, sizeof name, "%d.txt", (int)(historyRecordNode(historyRecordCount - 1) + 1));
        setListingName(name);
    }
}

void fillItemCombo() {
    WindowRef combo = getDialogItem(dynamicResponseWindow, itemCombo);
    clearControlStrings(combo);
    if (inModeView()) {
        for (const HistoryEntry& e : modeEntries) addControlString(combo, chooseLocalizedText(e.english, nullptr, e.chinese, nullptr));
        // The stored item counts from 1, whereas chooseItem gets an entry that counts from 0 and
        // adds one.
        selectComboItem(combo, DynamicResponseState.modeItem);
        return;
    }
    for (int16_t k = 0; k < 12; ++k) {
        const HistoryEntry& e = historyEntries[k];
        // The placeholder keeps the later entries in place. Leaving the Z lines out would shift
        // the list against the item numbers; chooseItem refuses the placeholder when it is picked.
        if (isTwoDimensional() && isZItem((int16_t)(k + 1))) addControlString(combo, "---");
        else addControlString(combo, chooseLocalizedText(e.english, nullptr, e.chinese, nullptr));
    }
    selectComboItem(combo, DynamicResponseState.historyItem);
}

void chooseItem(int16_t notification) {
    if (notification != notifySelectionChange) return;
    WindowRef combo = getDialogItem(dynamicResponseWindow, itemCombo);
    int32_t entry = getControlSelection(combo);
    if (entry < 0) return;
    int16_t item = (int16_t)(entry + 1);
    if (inModeView()) {
        // Picking the entry already shown ends here, which spares a reading of the response.
        if (item == DynamicResponseState.modeItem || item > modalItemPeriodicCycle) return;
        DynamicResponseState.modeItem = item;
        refreshDynamicShapeDisplay();
        drawResponseHistoryGraph(false);
        return;
    }
    // The Z items of a plane model have nothing to show.
    if (isTwoDimensional() && isZItem(item)) {
        // The list already shows the refused entry, so the previous item is selected again.
        selectComboItem(combo, DynamicResponseState.historyItem);
        return;
    }
    // A new item means reading the blocks of the whole step range, so an unchanged choice is left
    // alone.
    if (item == DynamicResponseState.historyItem) return;
    DynamicResponseState.historyItem = item;
    drawResponseHistoryGraph(false);
}

// The current mode read, scaled and shown, its listing named and its graph drawn.
void showModeOfView() {
    char name[32];
    std::snprintf(name, sizeof name, "mode%d.txt", (int)(currentMode + 1));
    setListingName(name);
    // The shape is refreshed before the graph is drawn, in the same order as after a change of
    // item or of relative scale.
    refreshDynamicShapeDisplay();
    drawResponseHistoryGraph(false);
}

void takeTypedMode() {
    int32_t n;
    // Text that is not a number changes nothing, neither the mode nor the graph.
    if (!getDialogItemInt(dynamicResponseWindow, modeField, &n)) return;
    if (n < 1) {
        showNotice("Mode No. should be greater than 0!");
        currentMode = 0;
        setDialogItemInt(dynamicResponseWindow, modeField, 1);
    } else if (n > modeCount) {
        char text[96];
        std::snprintf(text, sizeof text, "Mode No. should not exceed the total number of computed modes(%d)!",
                      (int)modeCount);
        showNotice(text);
        // With 12 modes a typed 15 gives index 11 and the field is set to 12. The lower limit of 0
        // covers a run with no modes, where the count minus one would be negative.
        currentMode = (int16_t)std::max(0, modeCount - 1);
        setDialogItemInt(dynamicResponseWindow, modeField, modeCount);
    } else {
        currentMode = (int16_t)(n - 1);
    }
    showModeOfView();
}

void drawText(int32_t x, int32_t y, const char* text) { drawTextAt(x, y, text); }

// The marker of the shown step and the time and value written above the plot.
void drawHistoryMarker() {
    DynamicResponseStateRecord& d = DynamicResponseState;
    const StepBrowseRangeRecord& b = StepBrowseRange;
    // The row in the history table is the step record less the start of the range: record 25 in a
    // range from 20 is row 5. A step outside the range has no row and gets no marker.
    int32_t row = CurrentResultStep.dynamicStep - b.first;
    if (row < 0 || row >= b.rangeCount || historyRecordCount < 1) return;
    // The point was stored by paintGraph while it drew the first record's curve, so the marker can
    // be drawn only after the curves. The values written above the plot belong to that first
    // record too.
    PixelPoint p = historyPoint(row, 0);
    PenRef blue = createSolidPen(1, rgbColor(63, 63, 255)), silver = createSolidPen(1, rgbColor(191, 191, 191));
    PenRef kept = selectPen(blue);
    if (p.x >= d.plotRect.left && p.x <= d.plotRect.right) {
        // The vertical line is shown while the pointer drags the marker; pressGraph repaints
        // without it on release.
        if (d.markerDragging) {
            selectPen(silver);
            moveToPoint(p.x, d.plotRect.top);
            lineToPoint(p.x, d.plotRect.bottom);
            selectPen(blue);
        }
        drawPointMarker(p, 1);
    }
    selectPen(kept);
    deleteGdiObject(blue);
    deleteGdiObject(silver);
    // The strip is whitened first so that digits of an earlier text do not show through.
    eraseRectToWhite(80, 0, 300, 8);
    char text[48];
    double t = getResultStepValue(CurrentResultStep.dynamicStep);
    // Values from 1 up to 100 get two fixed decimals, and the rest, negative ones included, the
    // general format.
    std::snprintf(text, sizeof text, t >= 1 && t < 100 ? "Time=%-7.2f" : "Time=%-7g", t);
    drawText(80, 10, text);
    double v = historyValue(row, 0);
    std::snprintf(text, sizeof text, v >= 1 && v < 100 ? "Value=%-7.2f" : "Value=%-7g", v);
    drawText(170, 10, text);
}

// Draws the curves of the rows as they are into the image and copies it to the canvas.
void paintGraph(bool recentre) {
    DynamicResponseStateRecord& d = DynamicResponseState;
    WindowRef area = dynamicResponseWindow ? getDialogItem(dynamicResponseWindow, graphCanvas) : nullptr;
    if (!area) {
        // With no canvas the graph is marked invalid, which keeps presentGraph and pressGraph from
        // using old plot geometry.
        d.graphValid = 0;
        return;
    }
    PixelRect r;
    getClientRect(area, &r);
    int32_t W = r.right - r.left, H = r.bottom - r.top;
    // The image is reused while the canvas keeps its size and made anew after a change. The test
    // for an allocated image is repeated below because the deletion leaves none.
    if (isImageAllocated(&d.image)) {
        PixelRect had;
        getBitmapRect(&had, d.image.bitmap);
        if (had.right - had.left != W || had.bottom - had.top != H) deleteOffscreenImage(&d.image);
    }
    if (!isImageAllocated(&d.image) && !createOffscreenImage(&d.image, area, 0, 0, W - 1, H - 1)) return;
    // The drawing DC in use is remembered and set again at the end, as the graph may be redrawn in
    // the middle of other drawing.
    DcRef previous;
    getCurrentDrawingDc(&previous);
    beginOffscreenDrawing(&d.image, nullptr, &r, true);
    FontRef small = createFontObject("arial", 13, 400, false), large = createFontObject("arial", 18, 400, false);
    PenRef grey = createSolidPen(1, rgbColor(127, 127, 127)), black = createSolidPen(1, rgbColor(0, 0, 0)),
           red = createSolidPen(1, rgbColor(255, 0, 0));
    FontRef keptFont = selectFont(large);
    PenRef keptPen = selectPen(black);
    setTextColor(rgbColor(0, 0, 0));
    setTransparentBackground(true);
    const StepBrowseRangeRecord& b = StepBrowseRange;
    // Stays 0 on the message paths and becomes 1 once curves and geometry are complete; the mouse
    // and step code rely on it.
    d.graphValid = 0;
    const char* message = nullptr;
    const char* second = nullptr;
    double lo = 1e29, hi = -1e29;
    const bool modes = inModeView();
    if (modes) {
        getModalResponseRange(&lo, &hi);
    } else {
        for (int32_t row = 0; row < b.rangeCount; ++row)
            for (int32_t k = 0; k < historyRecordCount; ++k) {
                lo = std::min(lo, historyValue(row, k));
                hi = std::max(hi, historyValue(row, k));
            }
    }
    // The plot is symmetric about zero, so the larger magnitude sets the scale: values from -3 to
    // 8 give R = 8.
    double R = std::max(std::fabs(lo), std::fabs(hi));
    if (historyRecordCount < 1) message = "Select a node (nodes) for dynamic response records.";
    else if (!(R >= 1e-35)) message = modes ? "No dynamic response for this mode." : "No dynamic response for this node.";
    else if (R > 1e35) {
        message = "Invalid dynamic response.";
        if (dynamicSettings.integrationMethod == integrateCentralDifference) second = "Time step size may be too large.";
    }
    if (message) {
        drawText(10, 20, message);
        if (second) drawText(10, 35, second);
    } else {
        const ValueAxis axis = chooseValueAxis(R);
        const int32_t N = axis.intervals;
        const double tickValue = axis.unit;
        // Everything vertical is derived from a whole number of pixels per interval, so the grid
        // lines fall evenly. With H = 250 and N = 4, y0 is 125, the pitch is 200 / 8 = 25, and the
        // frame runs from 25 to 225.
        int32_t y0 = (int32_t)(H * 0.5), pitch = (H - 50) / (2 * N);
        int32_t top = y0 - N * pitch, bottom = y0 + N * pitch, frameRight = 65 + (W - 80);
        // The plot lies two pixels inside the frame at both sides. Mouse tests, clipping and the
        // time scale use this rectangle and not the frame.
        d.plotRect = {65 + 2, top, frameRight - 2, bottom};
        int32_t Wp = d.plotRect.right - d.plotRect.left;
        double span = stepTime(b.end - 1) - stepTime(b.first);
        // The unzoomed scale fits the whole range into the plot; a zoom factor of 4 makes a pixel
        // stand for a quarter of that time.
        d.secondsPerPixel = span / (Wp > 0 ? Wp : 1);
        if (historyGraphZoomed) d.secondsPerPixel /= historyZoomFactor;
        // A range of one step has no length, which would give a scale of zero and a division by it
        // below; one second across the plot is used instead.
        if (!(d.secondsPerPixel > 0)) d.secondsPerPixel = 1.0 / (Wp > 0 ? Wp : 1);
        double tick = chooseTimeTick(d.secondsPerPixel);
        // A recentred graph puts the shown step in the middle where it can. With 4 s visible, the
        // step at 9 s and the run ending at 10 s, the left edge would be 7 s but is held to 6 s.
        // The limit at the first step is applied last, so it wins when the two conflict.
        if (recentre) {
            double tFirst = stepTime(b.first), latest = stepTime(b.end - 1) - Wp * d.secondsPerPixel;
            if (historyGraphZoomed) {
                d.leftEdgeTime = stepTime(CurrentResultStep.dynamicStep) - Wp * d.secondsPerPixel / 2;
                if (latest > tFirst) d.leftEdgeTime = std::min(d.leftEdgeTime, latest);
                d.leftEdgeTime = std::max(d.leftEdgeTime, tFirst);
            } else {
                d.leftEdgeTime = tFirst;
            }
        }
        // Ticks are numbered from time zero and not from the left edge, so they keep their places
        // on the time axis while the graph scrolls.
        int32_t k0 = std::max(0, (int32_t)(d.leftEdgeTime / tick));
        selectPen(grey);
        moveToPoint(65, y0);
        lineToPoint(frameRight, y0);
        for (int32_t i = 1; i < N; ++i)
            for (int32_t y : {y0 - i * pitch, y0 + i * pitch}) {
                moveToPoint(65, y), lineToPoint(70, y);
                moveToPoint(frameRight - 1, y), lineToPoint(frameRight - 6, y);
            }
        std::vector<std::pair<int32_t, int32_t>> ticks;   // k and x
        // The upper limit merely bounds the loop; it normally ends at the first tick to the right
        // of the plot.
        for (int32_t k = k0; k < k0 + 10000; ++k) {
            int32_t px = (int32_t)((k * tick - d.leftEdgeTime) / d.secondsPerPixel);
            if (px < 0) continue;
            if (px > Wp) break;
            int32_t x = d.plotRect.left + px;
            ticks.push_back({k, x});
            moveToPoint(x, top), lineToPoint(x, top + 5);
            moveToPoint(x, bottom), lineToPoint(x, bottom - 5);
        }
        selectPen(black);
        drawRectangleOutline(65, top, frameRight, bottom);
        selectFont(small);
        char text[32];
        bool labelled = false;
        for (size_t i = 0; i < ticks.size(); ++i) {
            int32_t k = ticks[i].first, x = ticks[i].second;
            // Even ticks are labelled. If the last tick comes and no label other than zero has
            // been written, it is labelled though odd, so ticks 0 and 1 alone still show a time.
            if (k % 2 != 0 && !(i + 1 == ticks.size() && !labelled)) continue;
            if (k == 0) {
                drawText(x, bottom + 10, "0");
                continue;
            }
            std::snprintf(text, sizeof text, "%g", k * tick);
            // Moves the text left by two pixels a character, which roughly centres it under the
            // tick.
            drawText(x - 2 * (int32_t)std::strlen(text), bottom + 10, text);
            labelled = true;
        }
        for (int32_t i = 1; i <= N; ++i) {
            std::snprintf(text, sizeof text, "%8.3g", i * tickValue);
            drawText(10, y0 - i * pitch + 3, text);
            std::snprintf(text, sizeof text, "%8.3g", -(i * tickValue));
            drawText(10, y0 + i * pitch + 3, text);
        }
        drawText(10, y0 + 3, "      0");
        drawText((int32_t)((65 + frameRight) * 0.5), bottom + 20, "Time");
        if (modes) {
            // modeOmega is in radians per second and the division by two pi gives hertz: 31.4 is
            // shown as about 5.
            double f = modeOmega * 0.5 / M_PI;
            std::snprintf(text, sizeof text, f >= 1 && f < 100 ? "Freq.=%-7.1fHz" : "Freq.=%-7gHz", f);
            drawText(frameRight - 150, top - 18, text);
        }
        RegionRef keptClip = saveClipRegion();
        // One pixel is added at the right and bottom so that the last column and row of the plot
        // are inside the clip.
        setClipRect(PixelRect{d.plotRect.left, d.plotRect.top, d.plotRect.right + 1, d.plotRect.bottom + 1});
        static const ColorRef curveColours[8] = {rgbColor(63, 63, 255), rgbColor(255, 0, 0),   rgbColor(0, 239, 0),
                                                 rgbColor(159, 159, 0), rgbColor(127, 127, 127), rgbColor(63, 255, 255),
                                                 rgbColor(255, 0, 255), rgbColor(0, 0, 0)};
        // The periodic cycle is the unit sine at the mode's frequency, drawn column by column.
        const bool cycle = modes && d.modeItem == modalItemPeriodicCycle;
        if (cycle) {
            selectPen(red);
            for (int32_t x = d.plotRect.left; x <= d.plotRect.right; ++x) {
                double t = (x - d.plotRect.left) * d.secondsPerPixel + d.leftEdgeTime;
                // Screen rows grow downwards, so a positive value is subtracted from the axis row.
                // With a tick value of 0.5 and a pitch of 25, a sine of 1 lies 50 pixels above the
                // axis.
                int32_t y = (int32_t)(y0 - std::sin(t * modeOmega) / tickValue * pitch);
                if (x == d.plotRect.left) moveToPoint(x, y);
                else lineToPoint(x, y);
            }
            selectPen(black);
        }
        for (int32_t k = 0; k < historyRecordCount; ++k) {
            // A single record borrows the red pen, which is freed with the common objects at the
            // end. Several records get pens of their own, freed in this loop, and the colours
            // repeat after eight.
            PenRef pen = historyRecordCount <= 1 ? red : createSolidPen(1, curveColours[k % 8]);
            selectPen(pen);
            bool first = true;
            for (int32_t s = b.first; s < b.end; ++s) {
                int32_t row = s - b.first;
                PixelPoint p = {(int32_t)(d.plotRect.left + (stepTime(s) - d.leftEdgeTime) / d.secondsPerPixel),
                                (int32_t)(y0 - historyValue(row, k) / tickValue * pitch)};
                // Stored even for points that are not drawn, since drawHistoryMarker looks up the
                // shown step here, also for the periodic cycle.
                setHistoryPoint(row, k, p);
                if (cycle || p.x < d.plotRect.left || p.x > d.plotRect.right) continue;
                // The first point inside the plot starts the line; points outside are passed over,
                // so the curve begins and ends at visible steps.
                if (first) moveToPoint(p.x, p.y);
                else lineToPoint(p.x, p.y);
                first = false;
            }
            // Another pen is selected before the deletion, because a pen still selected in a DC
            // must not be deleted.
            selectPen(black);
            if (pen != red) deleteGdiObject(pen);
        }
        // The clip is lifted before the marker is drawn, as its time and value texts stand outside
        // the plot.
        restoreClipRegion(keptClip);
        if (historyGraphZoomed) {
            setTextColor(rgbColor(255, 0, 0));
            drawText(70, top - 5, "Press \"control\" key and drag to scroll the diagram.");
            setTextColor(rgbColor(0, 0, 0));
        }
        drawHistoryMarker();
        d.graphValid = 1;
    }
    // The earlier font and pen go back into the DC before the objects made here are deleted.
    selectFont(keptFont);
    selectPen(keptPen);
    for (GdiRef object : {(GdiRef)small, (GdiRef)large, (GdiRef)grey, (GdiRef)black, (GdiRef)red})
        deleteGdiObject(object);
    // The finished image is copied in one go, so the user does not see the graph being built up.
    // The paint message later repeats this copy without drawing again.
    copyDcToWindow(d.image.dc, area);
    setCurrentDrawingDc(previous);
}

// A zoomed graph follows the shown step: true when its left edge moved.
bool scrollGraphToCurrentStep() {
    DynamicResponseStateRecord& d = DynamicResponseState;
    if (!historyGraphZoomed) return false;
    double span = (d.plotRect.right - d.plotRect.left) * d.secondsPerPixel;
    double t = stepTime(CurrentResultStep.dynamicStep), e = stepTime(StepBrowseRange.end - 1) - d.leftEdgeTime;
    // A step to the left of the view becomes the new left edge.
    if (t - d.leftEdgeTime < 0) d.leftEdgeTime = t;
    else if (t - d.leftEdgeTime > span) d.leftEdgeTime = t - span;
    else if (e < span) d.leftEdgeTime += span - e;
    else return false;
    return true;
}

// The graph shown again for a new step: the rows stay, the marker moves.
void presentGraph() {
    // The history table is not read again here; without a valid graph there is no geometry to move
    // the marker on, so nothing is painted.
    if (!dynamicResponseWindow || !DynamicResponseState.graphValid) return;
    scrollGraphToCurrentStep();
    paintGraph(false);
}

// The step shown, loaded and marked.
void showStep(int32_t record) {
    const StepBrowseRangeRecord& b = StepBrowseRange;
    // Clamped to the range, whose last record is end - 1. The load comes next because it sets
    // dynamicStep, which the step field and the marker read afterwards.
    record = std::max(b.first, std::min(b.end - 1, record));
    loadShownStep(record);
    showStepNumber();
    presentGraph();
}

void takeTypedStep() {
    int32_t n;
    if (!getDialogItemInt(dynamicResponseWindow, stepField, &n)) return;
    const StepBrowseRangeRecord& b = StepBrowseRange;
    int32_t record;
    // The typed number counts from 1, so a number equal to the mapped first index already lies
    // before the range. If the first index is 0, a typed 0 is refused and the first step is shown.
    if (n <= mapResultStepIndex(b.first)) {
        showNotice("Time step is out of range!");
        record = b.first;
    } else if (n - 1 > mapResultStepIndex(b.end - 1)) {
        // The refused number is replaced by the nearest end of the range, and showStep then writes
        // the step actually shown back into the field.
        char text[96];
        std::snprintf(text, sizeof text, "Time step should not exceed the max range (%d)!", (int)b.end);
        showNotice(text);
        record = b.end - 1;
    } else {
        int32_t offset = 0;
        // The typed step number is turned back into a record, held at or above the first one;
        // showStep limits it at the other end.
        record = std::max(b.first, (int32_t)findResultStepRecord(n - 1, &offset));
    }
    showStep(record);
}

void zoomGraph(bool up) {
    if (up) {
        historyGraphZoomed = 1;
        // The factor goes 1, 2, 4 and so on. Zooming down from 2 gives 1, which ends the zoomed
        // state, so the factor does not fall below 1.
        historyZoomFactor *= 2.0;
    } else {
        historyGraphZoomed = 1;
        historyZoomFactor /= 2.0;
        if (historyZoomFactor <= 1.0) {
            historyZoomFactor = 1.0;
            historyGraphZoomed = 0;
        }
    }
    // Recentred, because the new time scale would otherwise leave the shown step outside the plot.
    paintGraph(true);
}

// While a button is held, the pointer of the last mouse message taken, in the window's
// client coordinates (unchanged when none came); false once the button is up.
bool pointerWhileHeld(WindowRef window, PixelPoint* at) {
    if (!isMouseButtonDown()) return false;
    MessageRecord record;
    if (peekMessage(&record, true) && (record.message == msgMouseMove || record.message == msgLeftButtonUp)) {
        PixelPoint p = {lowWordSigned(record.lng), highWordSigned(record.lng)};
        // The message may belong to another window such as the canvas, so its point is taken to
        // screen coordinates and from there into the given window.
        clientToScreenPoint(record.window, &p);
        screenToClientPoint(window, &p);
        *at = p;
    }
    return true;
}

// Ctrl and drag: the time axis of a zoomed graph follows the pointer; the shown step stays
// inside the visible span.
void scrollGraphByDrag(PixelPoint press, const PixelRect& canvas) {
    DynamicResponseStateRecord& d = DynamicResponseState;
    const StepBrowseRangeRecord& b = StepBrowseRange;
    double span = (d.plotRect.right - d.plotRect.left) * d.secondsPerPixel;
    double latest = stepTime(b.end - 1) - span;
    if (!(latest > 0)) return;
    // The edge is computed from the position at the press and not from the last move, so rounding
    // does not build up during a long drag.
    double startEdge = d.leftEdgeTime;
    int32_t lastX = press.x;
    PixelPoint at;
    while (pointerWhileHeld(dynamicResponseWindow, &at)) {
        int32_t px = at.x - canvas.left, py = at.y - canvas.top;
        if (at.x == lastX || px < d.plotRect.left || px >= d.plotRect.right || py < d.plotRect.top ||
            py >= d.plotRect.bottom)
            continue;
        lastX = at.x;
        // Dragging to the right shows earlier times. From an edge of 5 s at 0.02 s a pixel, 50
        // pixels to the right give 4 s. The limits keep the view between the first step and the
        // end of the run.
        d.leftEdgeTime = std::max(stepTime(b.first), std::min(latest, startEdge - (at.x - press.x) * d.secondsPerPixel));
        double shown = stepTime(CurrentResultStep.dynamicStep) - d.leftEdgeTime;
        // When the shown step leaves the view, the step nearest to the edge it crossed takes its
        // place, so the marker stays visible.
        if (shown <= 0) CurrentResultStep.dynamicStep = (int16_t)findNearestTimeStep(d.leftEdgeTime);
        else if (shown >= span) CurrentResultStep.dynamicStep = (int16_t)findNearestTimeStep(d.leftEdgeTime + span);
        showStepNumber();
        drawResponseHistoryGraph(false);
    }
}

// A press in the plot picks the step nearest its time and, while the button is held, the
// step under the pointer; the release sets the direction of the next play.
void pressGraph(int32_t x, int32_t y) {
    DynamicResponseStateRecord& d = DynamicResponseState;
    if (!d.graphValid) return;
    PixelRect canvas;
    getDialogItemClientRect(dynamicResponseWindow, graphCanvas, &canvas);
    // Pointer positions are in the window's client coordinates and plotRect is in the canvas's, so
    // the canvas origin is taken off first.
    auto inPlot = [&](PixelPoint p) {
        int32_t px = p.x - canvas.left, py = p.y - canvas.top;
        return px >= d.plotRect.left && px < d.plotRect.right && py >= d.plotRect.top && py < d.plotRect.bottom;
    };
    PixelPoint press = {x, y};
    if (!inPlot(press)) return;
    if (isKeyDown(keyControl)) {
        scrollGraphByDrag(press, canvas);
        return;
    }
    const StepBrowseRangeRecord& b = StepBrowseRange;
    // A value that a pointer position does not take, so the first call of pickAt passes the
    // comparison.
    int32_t lastX = INT32_MIN;
    auto pickAt = [&](int32_t wx) {
        // A pointer that stays in its column picks the same step; skipping it spares loading the
        // step and redrawing both views.
        if (wx == lastX) return;
        lastX = wx;
        // The reverse of the mapping in paintGraph. With the plot at 67, an edge of 2 s and 0.01 s
        // a pixel, canvas column 167 stands for 3 s.
        int32_t step = findNearestTimeStep((wx - canvas.left - d.plotRect.left) * d.secondsPerPixel + d.leftEdgeTime);
        if (step < b.first || step >= b.end) return;
        // Set before showStep so that the repaint it causes already draws the vertical line.
        d.markerDragging = 1;
        showStep(step);
    };
    pickAt(x);
    PixelPoint at = press, end = press;
    while (pointerWhileHeld(dynamicResponseWindow, &at))
        if (inPlot(at)) {
            pickAt(at.x);
            end = at;
        }
    if (end.x > press.x) animationDirection = 1;
    else if (end.x < press.x) animationDirection = -1;
    // The repaint after the flag is cleared removes the vertical line. If no step was picked there
    // is nothing to remove.
    if (d.markerDragging) {
        d.markerDragging = 0;
        presentGraph();
    }
}

intptr_t dynamicResponseProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // dynamicResponseWindow is assigned when the creation returns, so messages sent during the
    // creation are ignored here. The opening function therefore sets the controls itself.
    if (messageSuppressionFlag || window != dynamicResponseWindow) return 0;
    switch (message) {
    case msgHorizontalScroll:
        // Both trackbars send the same message; the handle in lng tells them apart, and what is
        // not the speed bar counts as the scale bar.
        handleDynamicResponseCommand(lng && (WindowRef)lng == getDialogItem(window, speedTrackbarItem)
                                         ? speedTrackbarItem
                                         : scaleTrackbarItem,
                                     (int16_t)(word & 0xffff));
        return 1;
    case msgPaint:
        // The stored image is enough for a repaint of the canvas; histories and curves are not
        // worked out again.
        if ((int16_t)(word & 0xffff) == graphCanvas && isImageAllocated(&DynamicResponseState.image))
            copyDcToWindow(DynamicResponseState.image.dc, (WindowRef)lng);
        return 0;
    case msgLeftButtonDown: pressGraph(lowWordSigned(lng), highWordSigned(lng)); return 0;
    case msgNotify: {
        auto* header = (NotifyHeader*)lng;
        if (header && header->code == notifyUpDownDelta && header->item == modeSpin) {
            // The spin control reports a negative delta for one direction, which is taken as the
            // step back to the lower mode.
            stepDynamicMode(((UpDownNotify*)lng)->delta < 0);
            return 1;   // the field shows the mode's number, not the control's position
        }
        if (!header || header->code != notifyToolTipText) return 0;
        ((ToolTipRequest*)lng)->text = toolWindowToolTipText(window, header->item);
        return 1;
    }
    case msgCommand: {
        int16_t control = (int16_t)(word & 0xffff);
        // The command is left before the window closes, so the close function finds the command
        // state already settled. The zero lng separates this from a notification sent by a
        // control.
        if (control == itemCancel && lng == 0) {
            leaveCurrentCommand(commandNone);
            closeDynamicResponseWindow(0);
            return 1;
        }
        // A typed step number waits for Return.
        if (control == itemOk) {
            // Return is turned into a command of the field edited last and the note is cleared, so
            // a second Return without new typing does nothing.
            control = typedField;
            typedField = 0;
            if (control == 0) return 1;
        } else if (control == stepField || control == modeField) {
            typedField = control;
            return 1;
        } else if (control == listingField && (word >> 16) != notifyEditChange) {
            return 1;
        }
        handleDynamicResponseCommand(control, (int16_t)((word >> 16) & 0xffff));
        return 1;
    }
    case msgClose: closeDynamicResponseWindow(0); return 1;
    default: return 0;
    }
}

// ---- Recording options --------------------------------------------------------------

void initRecordingOptionsDialog(WindowRef dialog) {
    DynamicResponseStateRecord& d = DynamicResponseState;
    d.recordAllFrames = 1;
    // Steps are kept as records counting from 0 and shown counting from 1. A range with first 0
    // and end 100 shows 1 to 100 and is stored as 0 to 99.
    d.recordFrom = StepBrowseRange.first;
    d.recordTo = StepBrowseRange.end - 1;
    d.recordInterval = 1;
    checkRadioButton(dialog, allFramesRadio, selectedFramesRadio, allFramesRadio);
    setDialogItemInt(dialog, fromField, d.recordFrom + 1);
    setDialogItemInt(dialog, toField, d.recordTo + 1);
    setDialogItemInt(dialog, intervalField, d.recordInterval);
}

// 1 ends the dialog.
int handleRecordingOptionsCommand(WindowRef dialog, int16_t control) {
    DynamicResponseStateRecord& d = DynamicResponseState;
    const StepBrowseRangeRecord& b = StepBrowseRange;
    int32_t n = 0;
    switch (control) {
    case allFramesRadio: case selectedFramesRadio:
        d.recordAllFrames = control == allFramesRadio;
        checkRadioButton(dialog, allFramesRadio, selectedFramesRadio, control);
        return 0;
    case fromField: case toField: case intervalField:
        // An empty or unreadable field keeps the number stored before, so clearing a field in
        // order to retype it does no damage.
        if (!getDialogItemInt(dialog, control, &n)) return 0;
        if (control == fromField) d.recordFrom = n - 1;
        else if (control == toField) d.recordTo = n - 1;
        else d.recordInterval = n;
        // Typing a number selects the second radio button, so the user need not click it as well.
        d.recordAllFrames = 0;
        checkRadioButton(dialog, allFramesRadio, selectedFramesRadio, selectedFramesRadio);
        return 0;
    case itemOk:
        // The typed numbers are replaced by the whole range, so they need no checks in this case.
        if (d.recordAllFrames) {
            d.recordFrom = b.first;
            d.recordTo = b.end - 1;
            d.recordInterval = 1;
            return 1;
        }
        // The first failed test gives the notice and the dialog stays open. In a range of 100
        // steps, frames 5 to 120 pass the order and start tests and fail at the end.
        if (d.recordTo < d.recordFrom)
            showNotice("The starting frame number should not be greater than the ending frame number.");
        else if (d.recordFrom < b.first || d.recordFrom >= b.end) showNotice("The starting frame number is out of range.");
        else if (d.recordTo < b.first || d.recordTo >= b.end) showNotice("The ending frame number is out of range.");
        else if (d.recordInterval <= 0) showNotice("The interval should be greater than 0.");
        else return 1;
        return 0;
    default: return 0;
    }
}

uint8_t recordingInitialising = 0;

intptr_t recordingOptionsProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgInitDialog:
        // Writing the numbers into the fields raises edit changes. Without this flag they would be
        // taken as typing and would switch the choice from all frames to selected frames.
        recordingInitialising = 1;
        initRecordingOptionsDialog(dialog);
        recordingInitialising = 0;
        return 1;
    case msgCommand: {
        if (recordingInitialising) return 1;
        int16_t control = (int16_t)(word & 0xffff);
        uint16_t notification = (uint16_t)((word >> 16) & 0xffff);
        // The edits count when their text changes; the buttons when clicked.
        bool edit = control == fromField || control == toField || control == intervalField;
        if (edit && notification != notifyEditChange) return 1;
        if (handleRecordingOptionsCommand(dialog, control) == 1) endDialog(dialog, 1);
        return 1;
    }
    default: return 0;
    }
}

// The values of a record's node in a loaded block, in global axes.
void nodeBlockValues(const Node* node, int32_t loaded, double out[6]) {
    // Cleared first, so that components the model does not have read as zero; the count passed on
    // is limited to the six places of out.
    for (int k = 0; k < 6; ++k) out[k] = 0.0;
    getStoredNodeValuesInGlobalAxes(node, node->firstDof, loaded, analysisSetup.dofLayout.dofPerNode > 6 ? 6 : analysisSetup.dofLayout.dofPerNode, out);
}

}  // namespace

// ---- Shared functions -----------------------------------------------------------------

int32_t findNearestTimeStep(double time) {
    const ResultStepList& list = dynamicSteps();
    if (!list.stepValues || list.count < 1) return 0;
    int32_t lo = 0, hi = list.count - 1;
    // Halves the interval until two neighbours enclose the time, which needs ascending step
    // values. A time before the first or after the last step ends at that step.
    while (hi - lo > 1) {
        int32_t mid = (lo + hi) / 2;
        if (time >= list.stepValues[mid]) lo = mid;
        else hi = mid;
    }
    // With steps at 0, 1 and 2, a time of 1.7 gives record 2; at 1.5 the distances are equal and
    // the earlier record 1 is taken.
    return list.stepValues[hi] - time >= time - list.stepValues[lo] ? lo : hi;
}

bool readNodeHistories() {
    if (historyRecordCount < 1) return true;
    if (refuseFetchedHistoryNodes()) return false;
    const StepBrowseRangeRecord& b = StepBrowseRange;
    int16_t item = DynamicResponseState.historyItem;
    // Items 1 to 4 are displacements, 5 to 8 velocities and 9 to 12 accelerations. Item 7 gives
    // velocities with (7 - 1) % 4 = 2, the Y component.
    int32_t group = item <= 4 ? resultNodalValues : item <= 8 ? resultVelocities : resultAccelerations;
    int16_t within = (int16_t)((item - 1) % 4);   // 0 the norm, 1 to 3 X, Y, Z
    const DofLayout& dofs = analysisSetup.dofLayout;
    bool complete = true;
    for (int32_t s = b.first; s < b.end; ++s) {
        int32_t loaded = 0;
        // The first step that cannot be read ends the loop; rows filled before it stay in the
        // table and the notice comes after the shown step is loaded again.
        if (!loadDynamicStepResults(s) || !loadResultComponent(group, 0, 1, evaluateStoredComponent, &loaded)) {
            complete = false;
            break;
        }
        // The values of the picked nodes are copied out before the base motion is loaded, so that
        // second load cannot disturb them.
        std::vector<std::vector<double>> nodes((size_t)historyRecordCount, std::vector<double>(6, 0.0));
        for (int32_t k = 0; k < historyRecordCount; ++k)
            nodeBlockValues(modelTables.nodeTable[historyRecordNode(k)], loaded, nodes[(size_t)k].data());
        double g[3] = {0, 0, 0};
        int32_t baseCount = 0;
        // The base motion is read for displacements alone. If it is not available, g stays zero
        // and the values come out without an offset.
        if (offsetRigidBody && group == resultNodalValues &&
            loadResultComponent(resultBaseMotion, 0, 1, evaluateStoredComponent, &baseCount))
            for (int i = 0; i < baseCount && i < 3; ++i) g[i] = getResultValue(i);
        bool offset = offsetRigidBody && group == resultNodalValues;
        for (int32_t k = 0; k < historyRecordCount; ++k) {
            const std::vector<double>& v = nodes[(size_t)k];
            double value = 0.0;
            if (within == 0) {
                for (int16_t i = dofs.firstTranslation; i < dofs.translationEnd && i < 6; ++i) {
                    // The offset is taken off each component before squaring, so the norm is that
                    // of the relative motion: values 3 and 5 with a base motion of 0 and 1 give 3
                    // and 4, hence 5.
                    double c = v[(size_t)i] - (offset && i < 3 ? g[i] : 0.0);
                    value += c * c;
                }
                value = std::sqrt(value);
            } else {
                int16_t c = (int16_t)(within - 1);
                value = v[(size_t)c] - (offset ? g[c] : 0.0);
            }
            setHistoryValue(s - b.first, k, value);
        }
    }
    // The loop has left another step's results loaded, so the shown step is read again and its
    // displacements taken; the model view would otherwise belong to the wrong step.
    loadDynamicStepResults(CurrentResultStep.dynamicStep);
    takeLoadedStepDisplacements();
    if (!complete) showNotice("Error in reading time series data of dynamic analysis.");
    return complete;
}

void drawResponseHistoryGraph(bool recentre) {
    if (!dynamicResponseWindow) {
        DynamicResponseState.graphValid = 0;
        return;
    }
    if (inModeView()) {
        // The mode's own response is the one record, whatever nodes are picked.
        forceHistoryRecordCount(1);
        setListingControls(true);
        readModalHistory(DynamicResponseState.modeItem);
        paintGraph(recentre);
        return;
    }
    // The records are collected anew from the picked nodes, so this function is the one to call
    // after the selection changes.
    collectHistoryRecords();
    if (historyRecordCount < 1) {
        setListingName("history.txt");
        setListingControls(false);
    } else {
        setListingControls(true);
        nameListingByRecords();
        readNodeHistories();
    }
    // Also called with no records, when it shows the message asking for a node.
    paintGraph(recentre);
}

void redrawDynamicResponseGraph() {
    if (dynamicResponseWindow) drawResponseHistoryGraph(false);
}

bool writeResponseHistoryListing(const char* path) {
    FILE* file = std::fopen(path, "w");
    if (!file) {
        char text[320];
        std::snprintf(text, sizeof text, "Cannot create the file \"%s\".", path);
        showNotice(text);
        return false;
    }
    const StepBrowseRangeRecord& b = StepBrowseRange;
    if (inModeView()) {
        std::fprintf(file, "    ****    %s(Mode %d)", modeListingTitles[DynamicResponseState.modeItem - 1],
                     (int)(currentMode + 1));
    } else {
        const HistoryEntry& e = historyEntries[DynamicResponseState.historyItem - 1];
        // The listing uses the English name whatever language the combo shows.
        std::fprintf(file, "    ****    %s", e.english);
        if (pickedNode) std::fprintf(file, "(Node %d)", (int)(historyRecordNode(historyRecordCount - 1) + 1));
    }
    std::fprintf(file, "    ***\n");
    // One record, or none, gives the short form with a single value column; without a record the
    // values are written as zeros.
    if (historyRecordCount <= 1) {
        std::fprintf(file, "     step         time         value\n");
        std::fprintf(file, "  ----------   ----------   ----------\n\n");
        for (int32_t s = b.first; s < b.end; ++s)
            std::fprintf(file, "%10d   %10.4g   %10.4g\n", (int)(s + 1), stepTime(s),
                         historyRecordCount ? historyValue(s - b.first, 0) : 0.0);
    } else {
        std::fprintf(file, "\n");
        // The columns are split into blocks of ten, each listing the whole step range again: 23
        // nodes give blocks of 10, 10 and 3.
        for (int32_t group = 0; group < historyRecordCount; group += 10) {
            int32_t last = std::min(historyRecordCount, group + 10);
            std::fprintf(file, "\n     step         time      ");
            for (int32_t k = group; k < last; ++k) std::fprintf(file, "  Node %-6d", (int)(historyRecordNode(k) + 1));
            std::fprintf(file, "\n  ----------   ----------");
            for (int32_t k = group; k < last; ++k) std::fprintf(file, "   ----------");
            std::fprintf(file, "\n\n");
            for (int32_t s = b.first; s < b.end; ++s) {
                std::fprintf(file, "%10d   %10.4g", (int)(s + 1), stepTime(s));
                for (int32_t k = group; k < last; ++k) std::fprintf(file, "   %10.4g", historyValue(s - b.first, k));
                std::fprintf(file, "\n");
            }
        }
    }
    // Buffered text may reach the disk as late as the closing, so a full disk can show here first.
    bool ok = std::fclose(file) == 0;
    if (!ok) showNotice("The listing could not be written.");
    return ok;
}

WindowRef dynamicResponsePlayerBar() { return dynamicResponseWindow ? playerBar : nullptr; }

void openDynamicResponseWindow() {
    if (dynamicSettings.solutionMethod == solveModalAnalysis) {
        showNotice("No dynamic response for modal analysis!");
        return;
    }
    if (!isSolutionAvailable()) {
        showNotice("Solve before selecting this item.");
        return;
    }
    DynamicResponseStateRecord& d = DynamicResponseState;
    // A window that is already open is raised and its graph brought up to date, keeping the zoom
    // and the step.
    if (toolState[wordCurrentCommand] == commandDynamicResponseWindow && dynamicResponseWindow) {
        raiseWindow(dynamicResponseWindow);
        drawResponseHistoryGraph(false);
        return;
    }
    // The range must be set first, because the tables, the first step and the graph are all sized
    // and placed by it.
    setStepBrowseRange(browseDynamicSteps);
    leaveCurrentCommand(commandDynamicResponseWindow);
    setRunningCommand(commandDynamicResponseWindow);
    const StepBrowseRangeRecord& b = StepBrowseRange;
    // Tables of rows are made with one row more than the range has steps; the trace needs three
    // coordinates for each.
    allocateHistoryTables(b.rangeCount + 1);
    d.tracePositions.assign((size_t)(b.rangeCount + 1) * 3, 0.0);
    d.traceRecorded.assign((size_t)(b.rangeCount + 1), 0);
    d.traceNode = -1;
    dynamicResponseWindow = createPlacedDialog(dynamicResponseDialog, "Dynamic Response", &anchorParentTopRight,
                                               dynamicResponseProc);
    // The tables are released and the command is ended, or the program would remain in a command
    // that has no window.
    if (!dynamicResponseWindow) {
        freeHistoryTables();
        finishCommandExit();
        return;
    }
    WindowRef window = dynamicResponseWindow;
    activeAttributeWindow = window;
    scaleTrackbar = getDialogItem(window, scaleTrackbarItem);
    setTrackbarRange(scaleTrackbar, 0, 12000);
    setTrackbarPosition(scaleTrackbar, 6000);
    scaleStepCombo = fillScaleStepCombo(window, scaleStepComboItem);
    WindowRef speed = getDialogItem(window, speedTrackbarItem);
    setTrackbarRange(speed, 0, 12000);
    setTrackbarPosition(speed, trackbarPositionOfFactor(DisplayScaleFactors.animationSpeedFactor));
    playerBar = createToolBarWindow(window, 145, 5, 9 * toolButtonWidth + 2, toolButtonHeight + 2, toolBarLine);
    if (playerBar) {
        addToolBarButtons(playerBar, playerButtons, COUNT(playerButtons));
        for (const ToolBarButtonSpec& button : playerButtons) pressButton(button.command, false);
        showWindow(playerBar, showNormal);
    }
    // Direct integration offers the rigid-body offset; mode superposition the mode view.
    dynamicDisplayMode = 0;
    currentMode = 0;
    d.relativeScale = 0;
    if (dynamicSettings.solutionMethod == solveByDirectIntegration) {
        setCheckBox(window, offsetRigidBodyBox, offsetRigidBody != 0);
    } else {
        hideDialogItem(window, offsetRigidBodyBox);
        hideDialogItem(window, offsetLabel);
        for (int16_t item : {historyRadio, modeRadio, relativeScaleBox}) showDialogItem(window, item);
        setCheckBox(window, relativeScaleBox, false);
        // Read just for mode superposition, whose mode radio button has been shown above; direct
        // integration has no mode view to feed.
        readModalAmplitudeTables();
    }
    setDialogItemInt(window, modeField, 1);
    setSpinRange(getDialogItem(window, modeSpin), 1, 1000);
    setDynamicResponseView(0);
    // Set here as well as by the load below, so the shown step lies in the range even if that load
    // fails.
    CurrentResultStep.dynamicStep = (int16_t)b.first;
    pressButton(repeatButton, repeatAnimation);
    pressButton(traceButton, d.showTrace);
    syncScalePanelControls(window);
    fillItemCombo();
    historyZoomFactor = 1.0;
    historyGraphZoomed = 0;
    d.leftEdgeTime = stepTime(b.first);
    stopPlaying();
    d.lastFrameTick = getTicks();
    // The displacement scale of the whole run is prepared before the first step is drawn with it.
    refreshStepShapeDisplay();
    loadShownStep(b.first);
    showStepNumber();
    drawResponseHistoryGraph(true);
    // Nodes picked with this tool become the records of the graph. closeDynamicResponseWindow lets
    // the tool's code pass, so selecting it here does not close the window again.
    if (toolState[wordCurrentTool] != toolSelectNode) selectTool(toolSelectNode);
}

void closeDynamicResponseWindow(int16_t newCode) {
    if (dynamicResponseWindow && newCode == commandDynamicResponseWindow) return;
    // Saving, exporting and node picking go on beside this window, so their codes return before
    // anything is released.
    for (int16_t kept : {commandSaveModel, commandSaveModelAs, commandExportModel, (int16_t)toolSelectNode})
        if (dynamicResponseWindow && newCode == kept) return;
    DynamicResponseStateRecord& d = DynamicResponseState;
    if (dynamicResponseWindow) {
        stopPlaying();
        // The shared trackbar and combo are let go if they still belong to this window; another
        // panel's controls are left alone. The comparison needs the window, so it comes before the
        // closing.
        if (scaleTrackbar == getDialogItem(dynamicResponseWindow, scaleTrackbarItem)) scaleTrackbar = nullptr;
        if (scaleStepCombo == getDialogItem(dynamicResponseWindow, scaleStepComboItem)) releaseScaleStepCombo();
        closeWindowQuietly(dynamicResponseWindow);
        if (activeAttributeWindow == dynamicResponseWindow) activeAttributeWindow = nullptr;
        deleteOffscreenImage(&d.image);
        // Tested before dynamicDisplayMode is cleared, since inModeView reads that flag. Skipping
        // the restore would leave the model in the shape of the mode.
        if (inModeView()) {
            restoreNodeCoordinates();
            DisplayMode = d.displayBeforeModeView;
        }
        dynamicDisplayMode = 0;
        deformedShapeSource = 0;
        freeModalResponseTables();
        freeHistoryTables();
        d.tracePositions.clear();
        d.traceRecorded.clear();
        requestRedraw(viewRedrawResults);
    }
    dynamicResponseWindow = nullptr;
    playerBar = nullptr;
    d.graphValid = 0;
    // The command is ended here if it is still the current one; when another command has already
    // taken its place, that one stays untouched.
    if (toolState[wordCurrentCommand] == commandDynamicResponseWindow) {
        finishCommandExit();
        setLastCommand(commandDynamicResponseWindow);
    }
}

void handleDynamicResponseCommand(int16_t control, int16_t notification) {
    if (!dynamicResponseWindow) return;
    DynamicResponseStateRecord& d = DynamicResponseState;
    const StepBrowseRangeRecord& b = StepBrowseRange;
    int32_t step = CurrentResultStep.dynamicStep;
    switch (control) {
    case scaleTrackbarItem: applyScaleTrackbar(dynamicResponseWindow); break;
    case speedTrackbarItem: {
        WindowRef speed = getDialogItem(dynamicResponseWindow, speedTrackbarItem);
        DisplayScaleFactors.animationSpeedFactor = trackbarScaleFactor(getTrackbarPosition(speed));
        break;
    }
    case itemCombo: chooseItem(notification); break;
    case pauseButton:
        // With nothing playing, the pause button goes back to the first step; during play it stops
        // at the present one.
        if (!DynamicResponseState.playing) showStep(b.first);
        stopPlaying();
        break;
    case backButton: stopPlaying(); showStep(step > b.first ? step - 1 : step); break;
    case onButton: stopPlaying(); showStep(step < b.end - 1 ? step + 1 : step); break;
    case playButton:
        DynamicResponseState.playing = animationRunning = 1;
        pressButton(playButton, true);
        animationDirection = 1;
        break;
    case repeatButton:
        repeatAnimation = repeatAnimation ? 0 : 1;
        pressButton(repeatButton, repeatAnimation);
        break;
    case traceButton:
        d.showTrace = d.showTrace ? 0 : 1;
        pressButton(traceButton, d.showTrace);
        // A switch either way drops the recorded positions, so a path from an earlier time does
        // not come back.
        std::fill(d.traceRecorded.begin(), d.traceRecorded.end(), 0);
        requestRedraw(viewRedrawResults);
        drawNodeTrace();   // the shown step starts the path
        break;
    case zoomUpButton: case zoomDownButton: zoomGraph(control == zoomUpButton); break;
    case recordButton: recordDynamicAnimation(); break;
    case stepField: takeTypedStep(); break;
    case modeField: takeTypedMode(); break;
    case historyRadio:
        if (!inModeView()) break;
        setDynamicResponseView(0);
        refreshStepShapeDisplay();
        loadShownStep(step);
        drawResponseHistoryGraph(false);
        break;
    case modeRadio:
        // Direct integration has no modes, and a second click on the active view would repeat the
        // whole preparation.
        if (inModeView() || dynamicSettings.solutionMethod == solveByDirectIntegration) break;
        setDynamicResponseView(1);
        showModeOfView();
        break;
    case relativeScaleBox:
        d.relativeScale = d.relativeScale ? 0 : 1;
        setCheckBox(dynamicResponseWindow, relativeScaleBox, d.relativeScale != 0);
        refreshDynamicShapeDisplay();
        drawResponseHistoryGraph(false);
        break;
    case textButton: writeResponseHistoryListing(historyFileName); break;
    case listingField: {
        char text[dialogTextCapacity] = {};
        // If the text cannot be read, the name used so far is kept.
        if (getDialogItemText(dynamicResponseWindow, listingField, text))
            std::snprintf(historyFileName, sizeof historyFileName, "%s", text);
        break;
    }
    case scaleStepComboItem: {
        int16_t index = getScaleComboSelection(notification);
        if (index >= 0) {
            setActiveScaleStep(index);
            redrawScalePanelOwner(dynamicResponseWindow);
        }
        break;
    }
    case offsetRigidBodyBox:
        offsetRigidBody = offsetRigidBody ? 0 : 1;
        setCheckBox(dynamicResponseWindow, offsetRigidBodyBox, offsetRigidBody != 0);
        // The offset is subtracted while the histories are read, so a mere repaint would not show
        // the change.
        drawResponseHistoryGraph(false);
        break;
    default: break;
    }
}

void setDynamicResponseView(int16_t view) {
    WindowRef window = dynamicResponseWindow;
    if (!window) return;
    DynamicResponseStateRecord& d = DynamicResponseState;
    view = view ? 1 : 0;
    for (int16_t item : {modeLabel, modeField, modeSpin}) view ? showDialogItem(window, item) : hideDialogItem(window, item);
    checkRadioButton(window, historyRadio, modeRadio, historyRadio + view);
    // Entering the mode view saves the display mode and the coordinates, and leaving it puts both
    // back. Coordinates that are already deformed are not saved, as they would replace the
    // undeformed set. Calling with the view already active does neither.
    if (view == 1 && !inModeView()) {
        d.displayBeforeModeView = DisplayMode;
        if (!modelDeformed) saveNodeCoordinates();
    } else if (view == 0 && inModeView()) {
        restoreNodeCoordinates();
        DisplayMode = d.displayBeforeModeView;
    }
    // Set after the two transitions, which compare the new view with the old one, and before
    // fillItemCombo, which chooses its entries by this flag.
    dynamicDisplayMode = view;
    deformedShapeSource = view;
    view ? enableDialogItem(window, relativeScaleBox) : disableDialogItem(window, relativeScaleBox);
    fillItemCombo();
}

void stepDynamicMode(bool back) {
    if (!dynamicResponseWindow) return;
    int16_t was = currentMode;
    // The mode stops at both ends of the computed modes and does not wrap round; the view is shown
    // again even when the number has not changed.
    if (back && currentMode > 0) --currentMode;
    else if (!back && currentMode < modeCount - 1) ++currentMode;
    if (currentMode != was) setDialogItemInt(dynamicResponseWindow, modeField, currentMode + 1);
    showModeOfView();
}

void stepDynamicResponsePlayback() {
    DynamicResponseStateRecord& d = DynamicResponseState;
    if (!dynamicResponseWindow || !DynamicResponseState.playing) return;
    double speed = DisplayScaleFactors.animationSpeedFactor;
    // The wait in ticks is the reciprocal of the speed: 0.25 waits 4 ticks. A speed above 1 gives
    // 0, and the test below still lets at most one frame through per tick.
    int32_t delay = speed > 0 ? (int32_t)(1.0 / speed) : 1;
    int32_t now = getTicks(), elapsed = now - d.lastFrameTick;
    // A negative difference means the tick counter has gone back; the frame is then shown at once
    // and the clock restarts from the new value.
    if (elapsed >= 0 && elapsed <= delay) return;
    d.lastFrameTick = now;
    const StepBrowseRangeRecord& b = StepBrowseRange;
    // The step left by the last call may lie one outside the range, as with a range of a single
    // step played repeatedly, so it is clamped before use.
    int32_t step = std::max(b.first, std::min(b.end - 1, (int32_t)CurrentResultStep.dynamicStep));
    showStep(step);
    // Without repeat the play ends after the last step has been shown.
    if (!repeatAnimation && step >= b.end - 1) {
        stopPlaying();
        return;
    }
    // With repeat the play runs back and forth: the first step turns it forward and the last one
    // backward, so steps 0 to 3 run 0, 1, 2, 3, 2, 1, 0.
    if (step <= b.first) animationDirection = 1;
    else if (step >= b.end - 1) animationDirection = -1;
    // Stores the step for the next call; the view and the graph still show the present one until
    // then.
    CurrentResultStep.dynamicStep = (int16_t)(step + animationDirection);
}

void resetDynamicResponseState() {
    DynamicResponseStateRecord& d = DynamicResponseState;
    repeatAnimation = 0;
    DynamicResponseState.playing = 0;
    DisplayScaleFactors.animationSpeedFactor = 1.0;
    // The image is freed before the record is overwritten, since the new record no longer knows
    // its bitmap and DC.
    deleteOffscreenImage(&d.image);
    d = DynamicResponseStateRecord{};
    dynamicResponseWindow = nullptr;
    dynamicDisplayMode = 0;
}

std::vector<int32_t> recordedDynamicSteps() {
    const DynamicResponseStateRecord& d = DynamicResponseState;
    std::vector<int32_t> steps;
    // An interval of zero or less would keep the loop from reaching its end.
    if (d.recordInterval <= 0) return steps;
    // Both ends are included when the interval meets them: 0 to 10 by 4 gives 0, 4 and 8.
    for (int32_t s = d.recordFrom; s <= d.recordTo; s += d.recordInterval) steps.push_back(s);
    return steps;
}

void recordDynamicAnimation() {
    const char *filter = nullptr, *extension = nullptr;
    getDataFileFilter(5, &filter, &extension);
    std::string output = chooseFilePath(true, programFrameWindow(), filter, extension, "untitled.ani", 0);
    // A cancelled file choice, or a cancelled options dialog below, ends the recording before a
    // file is opened.
    if (output.empty()) return;
    if (runModalDialog(recordingOptionsDialog, programFrameWindow(), nullptr) != 1) return;
    std::vector<int32_t> steps = recordedDynamicSteps();
    BitmapRef canvas = ViewCanvas.bitmap;
    if (steps.empty() || !canvas || getBitmapWidth(canvas) < 1) return;
    // Every frame keeps all its rows: the reader takes the rectangle's full height.
    PixelRect rect = {0, 0, getBitmapWidth(canvas) - 1, getBitmapHeight(canvas) - 1};
    AnimationWriter writer;
    if (!writer.open(output.c_str(), (int32_t)steps.size(), rect)) return;
    std::vector<uint8_t> pixels((size_t)animationFrameBytes(rect));
    for (int32_t s : steps) {
        // The step is loaded and drawn first, because the frame is copied from the view's bitmap
        // afterwards.
        loadShownStep(s);
        showStepNumber();
        presentGraph();
        // Fetched again for each frame, as the redraw may have replaced the bitmap. A change of
        // size ends the recording, since the frames must fit the rectangle and the buffer fixed at
        // the start.
        canvas = ViewCanvas.bitmap;
        if (!canvas || getBitmapWidth(canvas) != rect.right + 1 || getBitmapHeight(canvas) != rect.bottom + 1) break;
        readBitmapPixels(canvas, pixels.data(), (int32_t)pixels.size());
        if (!writer.addFrame(pixels.data(), (int32_t)pixels.size(), 0)) break;
    }
    // Reached after an early end of the loop too, so the writer is finished in either case.
    writer.finish();
    showStepNumber();
}

void drawNodeTrace() {
    DynamicResponseStateRecord& d = DynamicResponseState;
    if (!dynamicResponseWindow || !d.showTrace) return;
    int32_t node = pickedNode ? historyRecordNode(historyRecordCount - 1) : -1;
    // Another node has another path, so the recorded flags are cleared; the positions need no
    // clearing, as they are read by flag.
    if (node != d.traceNode) {
        d.traceNode = node;
        std::fill(d.traceRecorded.begin(), d.traceRecorded.end(), 0);
    }
    if (node < 0) return;
    const StepBrowseRangeRecord& b = StepBrowseRange;
    int32_t row = CurrentResultStep.dynamicStep - b.first;
    // A step's position is recorded the first time it is shown, so playing the run again adds
    // nothing to the path.
    if (row >= 0 && (size_t)row < d.traceRecorded.size() && !d.traceRecorded[(size_t)row]) {
        d.traceRecorded[(size_t)row] = 1;
        const Node* n = modelTables.nodeTable[node];
        double u[3] = {0, 0, 0};
        // In a model of line elements the coordinates stay undeformed, so the scaled displacement
        // is added. With a coordinate of 10, a displacement of 0.02 and a factor of 50 the point
        // is at 11. Other models take the coordinates as they stand.
        if (isLineElementModel()) getNodeDisplacement(node, u);
        for (int c = 0; c < 3; ++c)
            d.tracePositions[(size_t)row * 3 + c] = n->coordinates[c] + (isLineElementModel() ? getDistortionFactor() * u[c] : 0.0);
    }
    beginWindowDrawing(currentViewWindow, 0);
    PenRef red = createSolidPen(1, rgbColor(255, 0, 0));
    PenRef kept = selectPen(red);
    for (int32_t r = 1; r < b.rangeCount && (size_t)r < d.traceRecorded.size(); ++r) {
        // A line is drawn between neighbouring steps that have both been recorded. After steps 3,
        // 4 and 7 there is a line from 3 to 4 and none to 7.
        if (!d.traceRecorded[(size_t)r] || !d.traceRecorded[(size_t)r - 1]) continue;
        int32_t p0[2], p1[2];
        projectPointToWindow(&d.tracePositions[(size_t)(r - 1) * 3], p0);
        projectPointToWindow(&d.tracePositions[(size_t)r * 3], p1);
        moveToPoint(p0[0], p0[1]);
        lineToPoint(p1[0], p1[1]);
    }
    selectPen(kept);
    deleteGdiObject(red);
    endWindowDrawing();
}
