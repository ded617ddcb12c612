// The "Mode Shape Control" (template 842) and the animated mode shape it shows.
// LEAST: the scale strips under the trackbars and the element eigen-mode view it would
// redraw are not built.
#include "results/mode_shape_control.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/recovery/eigen_result_blocks.h"
#include "attributes/windows/attribute_windows.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/model_file_reader.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/tool_bar_controls.h"
#include "results/deformed_shape.h"
#include "results/diagram_scale.h"
#include "results/modal_histories.h"
#include "results/result_views.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/coordinate_bar.h"
#include "shell/tool_bars.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// Runs a modeless window that selects an eigenmode, scales it and plays it as a swinging shape on
// the model. Buttons, trackbars and the mode field all lead to runModeShapeCommand, and
// stepModeShapeAnimation advances the frames by elapsed ticks. Both end in the same drawing path:
// the mode vector is read, an automatic scale is found from it, and the nodes' displacements are
// taken from the vector times a factor. That factor is the animation's when dynamicDisplayMode is
// 2 and the modal response when it is 1. Opening keeps the node coordinates and the deformed shape
// source, and closing puts them back.
WindowRef modeShapeWindow = nullptr;
// Counted from 0, while the number field shows it from 1.
int16_t currentMode = 0;
int16_t modeCount = 0;
// Circular frequency of the mode last loaded, in radians per unit of time; 0 after a failed read.
double modeOmega = 0.0;
// Playing uses frames 0 to 19, with the undeformed shape at frame 10. An index equal to the frame
// count, 20, is set after a mode is chosen and stands for the full shape.
int16_t modeShapeFrameCount = 20, modeShapeHalfFrames = 10, modeShapeFrameIndex = 10;
double modeShapeAnimationFactor = 0.0;
uint8_t modeShapePlaying = 0;
int32_t modeShapeLastTick = 0;

namespace {

// Takes a real array only; for a pointer the division would not give the number of elements.
#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))

constexpr uint16_t modeShapeDialog = 842;
constexpr int16_t scaleLabel = 98, speedLabel = 97, modeLabel = 96;

const DialogItemTemplate modeShapeItems[] = {
    {modeLabel, itemStaticText, "Mode No.", 6, 24, 34, 10, 0},
    {modeNumberField, itemEdit, "", 42, 22, 30, 12, 0},
    {modeNumberSpin, itemSpinControl, "", 72, 22, 10, 12, itemStyleSpinBuddy},
    {modeFrequencyText, itemStaticText, "", 86, 24, 70, 10, 0},
    {scaleLabel, itemStaticText, "Scale", 6, 42, 30, 10, 0},
    {modeScaleTrackbar, itemTrackbar, "", 36, 40, 80, 14, 0},
    {modeScaleStepCombo, itemComboBox, "", 120, 40, 36, 80, 0},
    {speedLabel, itemStaticText, "Speed", 6, 60, 30, 10, 0},
    {modeSpeedTrackbar, itemTrackbar, "", 36, 58, 80, 14, 0},
};

intptr_t modeShapeProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);

const DialogTemplate modeShapeTemplate[] = {
    {modeShapeDialog, "Mode Shape Control", 160, 76, modeShapeItems, COUNT(modeShapeItems), modeShapeProc}};
DialogTemplateTable modeShapeTemplates(modeShapeTemplate, 1);

// Pause, one step backward and forward are plain buttons; play and repeat stay down.
const ToolBarButtonSpec modeShapeButtons[] = {
    {modePause, 0, "||"}, {modeBack, 0, "<|"}, {modeForward, 0, "|>"}, {modePlay, 1, ">"}, {modeRepeat, 1, "@"}};

WindowRef toolbar = nullptr;
// The value deformedShapeSource had before the window set it to 2, for the failed opening and for
// closing.
int16_t sourceBeforeOpening = 0;
// Filled by loadDynamicModeShape and indexed by the nodes' DOF positions. Its length can be
// shorter than the model's when the file gives fewer values.
std::vector<double> modeVector;   // the current mode over the DOF positions

void writeModeNumber() { setDialogItemInt(modeShapeWindow, modeNumberField, currentMode + 1); }

void writeFrequency() {
    char text[48];
    formatModeFrequency(text, sizeof text);
    setDialogItemText(modeShapeWindow, modeFrequencyText, text);
}

// The view with the shape of the frame now current.
void showModeShapeFrame() {
    // The swing runs from -1 upward: frame 0 gives -1, frame 10 gives 0, frame 19 gives 0.9 and
    // the index 20 gives 1.
    modeShapeAnimationFactor = (double)(modeShapeFrameIndex - modeShapeHalfFrames) / modeShapeHalfFrames;
    applyAnimatedModeShape();
    drawDeformedShapeView();
}

// Clears both running flags and releases the play button. The frame index stays, so the picture
// holds where it stopped.
void stopAnimation() {
    modeShapePlaying = 0;
    animationRunning = 0;
    setModeShapeToolbarButton(modePlay, false);
}

void applySpeedTrackbar() {
    WindowRef speed = getDialogItem(modeShapeWindow, modeSpeedTrackbar);
    DisplayScaleFactors.animationSpeedFactor = trackbarScaleFactor(getTrackbarPosition(speed));
    // The position is written back from the stored factor, so the thumb stands where that factor
    // belongs.
    setTrackbarPosition(speed, trackbarPositionOfFactor(DisplayScaleFactors.animationSpeedFactor));
}

// A typed mode number: out of range it is set to the nearest mode with a notice.
void takeModeNumber() {
    int32_t n;
    // A field without a readable number, for example while it is being retyped, leaves the mode
    // and the picture alone.
    if (!getDialogItemInt(modeShapeWindow, modeNumberField, &n)) return;
    if (n < 1) {
        showNotice("Mode No. should be greater than 0!");
        // The mode is set before the field is rewritten, so a change message raised by the write
        // would read a number that already agrees with it.
        currentMode = 0;
        writeModeNumber();
    } else if (n > modeCount) {
        char text[96];
        std::snprintf(text, sizeof text, "Mode No. should not exceed the total number of computed modes(%d)!",
                      (int)modeCount);
        showNotice(text);
        currentMode = (int16_t)(modeCount - 1);
        writeModeNumber();
    } else {
        currentMode = (int16_t)(n - 1);
    }
    // Shows the newly chosen mode at its full shape, factor 1, before any further frame.
    modeShapeFrameIndex = modeShapeFrameCount;
    refreshDynamicShapeDisplay();
    writeFrequency();
}

void destroyModeShapeWindow() {
    // Comes first because releasing the play button needs the toolbar, whose handle is cleared at
    // the end.
    stopAnimation();
    // The scale trackbar and combo are globals that another window may have taken over, so they
    // are let go only when they still belong to this one. The comparison needs the window's items
    // and therefore precedes its closing.
    if (scaleTrackbar == getDialogItem(modeShapeWindow, modeScaleTrackbar)) scaleTrackbar = nullptr;
    if (scaleStepCombo == getDialogItem(modeShapeWindow, modeScaleStepCombo)) releaseScaleStepCombo();
    closeWindowQuietly(modeShapeWindow);
    if (activeAttributeWindow == modeShapeWindow) activeAttributeWindow = nullptr;
    modeShapeWindow = nullptr;
    toolbar = nullptr;
}

intptr_t modeShapeProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // modeShapeWindow is assigned only after the dialog has been created, so messages sent during
    // creation are passed over here.
    if (messageSuppressionFlag || window != modeShapeWindow) return 0;
    switch (message) {
    case msgHorizontalScroll:
        // The sender's handle tells the two trackbars apart; anything but the speed bar is taken
        // as the scale bar.
        runModeShapeCommand(lng && (WindowRef)lng == getDialogItem(window, modeSpeedTrackbar) ? modeSpeedTrackbar
                                                                                            : modeScaleTrackbar,
                            (int16_t)(word & 0xffff));
        return 1;
    case msgNotify: {
        auto* header = (NotifyHeader*)lng;
        if (!header) return 0;
        if (header->code == notifyToolTipText) {
            ((ToolTipRequest*)lng)->text = toolWindowToolTipText(window, header->item);
            return 1;
        }
        if (header->code != notifyUpDownDelta || header->item != modeNumberSpin) return 0;
        // The arrows are turned into mode steps, so the limits come from modeCount and not from
        // the spin control's fixed range of 1 to 1000.
        runModeShapeCommand(((UpDownNotify*)lng)->delta > 0 ? modeNextMode : modePreviousMode, 0);
        return 1;   // the field shows the mode's number, not the control's position
    }
    case msgCommand: {
        int16_t control = (int16_t)(word & 0xffff);
        int16_t notification = (int16_t)((word >> 16) & 0xffff);
        // Escape and the close box send the cancel command with no control.
        if (control == itemCancel && lng == 0) {
            closeModeShapeControl(0);
            return 1;
        }
        // Of the field's notifications only a change of its text counts; focus changes and the
        // like would otherwise load the mode again.
        if (control == modeNumberField && notification != notifyEditChange) return 1;
        runModeShapeCommand(control, notification);
        return 1;
    }
    case msgClose: closeModeShapeControl(0); return 1;
    default: return 0;
    }
}

}  // namespace

void formatFrequencyText(double hertz, char* text, size_t capacity) {
    // One decimal from 1 up to but not including 100 Hz, and the general format outside, which
    // keeps the digits of small values: 12.34 becomes 12.3, while 0.25 stays 0.25. The number is
    // left-aligned in seven characters before the unit.
    std::snprintf(text, capacity, hertz < 1.0 || hertz >= 100.0 ? "  %-7gHz" : "  %-7.1fHz", hertz);
}

// Circular to plain frequency, omega / (2 pi): 62.83 gives about 10 Hz.
void formatModeFrequency(char* text, size_t capacity) { formatFrequencyText(modeOmega * 0.5 / M_PI, text, capacity); }

void setModeShapeToolbarButton(int16_t command, bool on) {
    // Does nothing without a toolbar, so callers need not test whether its creation succeeded.
    if (toolbar) setToolBarButtonState(toolbar, command, true, on, false);
}

// The press is shown by the button itself while the pointer holds it; afterwards it is up.
void pressModeShapeToolbarButton(int16_t command) { setModeShapeToolbarButton(command, false); }

void createModeShapeToolbar() {
    toolbar = createToolBarWindow(modeShapeWindow, 4, 3, COUNT(modeShapeButtons) * toolButtonWidth + 2,
                                  toolButtonHeight + 2, toolBarLine);
    if (!toolbar) return;
    addToolBarButtons(toolbar, modeShapeButtons, COUNT(modeShapeButtons));
    for (const ToolBarButtonSpec& button : modeShapeButtons) setModeShapeToolbarButton(button.command, false);
    showWindow(toolbar, showNormal);
}

WindowRef modeShapeToolbar() { return modeShapeWindow ? toolbar : nullptr; }

// Drops the handles without closing any window and gives back the vector's memory; for an open
// window, closeModeShapeControl is the way out.
void resetModeShapeControlState() {
    modeShapeWindow = nullptr;
    toolbar = nullptr;
    modeShapePlaying = 0;
    modeVector.clear();
    modeVector.shrink_to_fit();
}

bool loadDynamicModeShape(int16_t mode) {
    int32_t length = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        // The vector must reach the highest DOF position in use: a node with first DOF 12 and 6
        // DOFs needs 18 entries. Nodes without DOFs have no say.
        if (node->dofCount > 0) length = std::max(length, node->firstDof + node->dofCount);
    }
    // At least one entry, so that the pointer passed on is valid even for a model without DOFs.
    modeVector.assign((size_t)std::max(length, 1), 0.0);
    int32_t count = 0;
    if (!modelFilePath[0] || !readModeShape(modelFilePath, mode, modeVector.data(), (int32_t)modeVector.size(), &count)) {
        // A failed read may have filled part of the vector. Zeroing it all makes the shape stand
        // still and not show a fragment.
        std::fill(modeVector.begin(), modeVector.end(), 0.0);
        modeOmega = 0.0;
        return false;
    }
    if (count < (int32_t)modeVector.size()) modeVector.resize((size_t)count);
    modeOmega = modeShapeFrequency;
    return true;
}

// Each frame member is searched for its largest motion at this many equal parts.
constexpr int32_t modeShapeMemberParts = 64;

// Finds the scale that draws the largest motion at a fifth of the model's largest extent. With an
// extent of 10, a vector maximum D of 0.5 and a response A of 4 the scale is 0.2 * 10 / (0.5 * 4)
// = 1, and the drawn motion 0.5 * 4 * 1 = 2. The nodes must be at their undeformed places, or the
// extent would include the last picture.
void computeModeShapeScale(int16_t) {
    computeNodeExtents();
    double extent = 0.0;
    for (int k = 0; k < 3; ++k) extent = std::max(extent, modelExtents[1][k] - modelExtents[0][k]);
    // Overwrites the displacements with the plain vector, so the caller has to apply its own
    // factor afterwards, as refreshDynamicShapeDisplay does.
    takeDofVectorDisplacements(modeVector.data(), (int32_t)modeVector.size(), 1.0);
    double largest = 0.0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        double d[3];
        getNodeDisplacement(i, d);
        // Squares are compared and the root is taken once, after the loop.
        largest = std::max(largest, d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
    // A frame's largest motion may lie inside a member, on its elastic line.
    double D = std::max(std::sqrt(largest), largestElasticLineMotion(modeShapeMemberParts));
    deformationMagnitude = D;
    // Mode shapes have no rigid-body offset; a mode without translations is shown unscaled.
    for (double& r : rigidBodyDisplacement) r = 0.0;
    // Scaled by its response, the shape's largest motion is D times the largest response;
    // a run whose modes never move keeps the plain vector's scale.
    double A = 1.0;
    if (deformedShapeSource == 1) {
        double lo = 0.0, hi = 0.0;
        getModeShapeScaleRange(&lo, &hi);
        A = std::max(std::fabs(lo), std::fabs(hi));
        // The negated comparison also catches a NaN, which a plain "A <= 1e-300" would let
        // through.
        if (!(A > 1e-300) || !std::isfinite(A)) A = 1.0;
    }
    // A vector without motion or a model without extent gets scale 1, which avoids a division by
    // zero.
    DisplayScaleFactors.automaticDeformationScale = D > 1e-300 && extent > 0.0 ? 0.2 * extent / (D * A) : 1.0;
}

void applyDynamicModeShape() {
    takeDofVectorDisplacements(modeVector.data(), (int32_t)modeVector.size(), modalShapeFactor());
    for (double& r : rigidBodyDisplacement) r = 0.0;
}

// Sets only the displacements. The vector must have been loaded and the rigid-body offset cleared
// by computeModeShapeScale before.
void applyAnimatedModeShape() {
    takeDofVectorDisplacements(modeVector.data(), (int32_t)modeVector.size(), modeShapeAnimationFactor);
}

void refreshDynamicShapeDisplay() {
    // The last picture may have moved the nodes, and the scale below measures the model from them.
    // For a display mode other than 1 or 2 this is all that happens.
    restoreNodeCoordinates();
    if (dynamicDisplayMode == 1) {
        loadDynamicModeShape(currentMode);
        computeModeShapeScale(currentMode);
        applyDynamicModeShape();
        drawDeformedShapeView();
        return;
    }
    if (dynamicDisplayMode != 2) return;
    loadDynamicModeShape(currentMode);
    computeModeShapeScale(currentMode);
    showModeShapeFrame();
}

void openModeShapeControl() {
    if (!isSolutionAvailable()) {
        showNotice("Solve before selecting this item.");
        return;
    }
    // A second call while the control is running only brings its window forward, so the saved
    // source is not overwritten with 2.
    if (toolState[wordCurrentCommand] == modeShapeCommand && modeShapeWindow) {
        raiseWindow(modeShapeWindow);
        return;
    }
    double frequencies[1000];
    int32_t computed = 0;
    // Only the number of eigenvalues is used here; each mode's frequency comes with its vector.
    // The limit of 1000 fits both the array and the cap on modeCount.
    if (!modelFilePath[0] || !readEigenValues(modelFilePath, frequencies, 1000, &computed) || computed <= 0) {
        showNotice("Solve before selecting this item.");
        return;
    }
    // The running command is left before any state is set here, so its own clean-up cannot undo
    // what follows.
    leaveCurrentCommand(modeShapeCommand);
    setRunningCommand(modeShapeCommand);
    sourceBeforeOpening = deformedShapeSource;
    deformedShapeSource = 2;
    modeShapeWindow = createPlacedDialog(modeShapeDialog, "Mode Shape Control", &anchorParentTopRight, modeShapeProc);
    if (!modeShapeWindow) {
        // Undoes the two changes made so far, the source and the running command.
        deformedShapeSource = sourceBeforeOpening;
        finishCommandExit();
        return;
    }
    activeAttributeWindow = modeShapeWindow;
    modeCount = (int16_t)std::min<int32_t>(computed, 1000);
    WindowRef scale = scaleTrackbar = getDialogItem(modeShapeWindow, modeScaleTrackbar);
    setTrackbarRange(scale, 0, 12000);
    setTrackbarRange(getDialogItem(modeShapeWindow, modeSpeedTrackbar), 0, 12000);
    setSpinRange(getDialogItem(modeShapeWindow, modeNumberSpin), 1, 1000);
    scaleStepCombo = fillScaleStepCombo(modeShapeWindow, modeScaleStepCombo);
    createModeShapeToolbar();

    // The control opens already playing and repeating, starting from frame 10, the undeformed
    // shape.
    repeatAnimation = modeShapePlaying = animationRunning = 1;
    dynamicDisplayMode = 2;
    currentMode = 0;
    modeShapeFrameCount = 20;
    modeShapeHalfFrames = 10;
    modeShapeFrameIndex = 10;
    animationDirection = 1;
    modeShapeLastTick = getTicks();
    writeModeNumber();
    setModeShapeToolbarButton(modeRepeat, repeatAnimation);
    setModeShapeToolbarButton(modePlay, modeShapePlaying);
    setTrackbarPosition(getDialogItem(modeShapeWindow, modeSpeedTrackbar),
                        trackbarPositionOfFactor(DisplayScaleFactors.animationSpeedFactor));
    // Coordinates that are already deformed must not be saved, or they would later be restored as
    // the undeformed ones.
    if (!modelDeformed) saveNodeCoordinates();
    refreshDynamicShapeDisplay();
    // The scale controls show the deformed shape's factors, which the shape just drawn made active.
    syncScalePanelControls(modeShapeWindow);
    writeFrequency();
    // closeModeShapeControl ignores the code of this tool, so nodes can be picked while the
    // control stays open.
    selectTool(toolSelectNode);
}

void runModeShapeCommand(int16_t control, int16_t notification) {
    if (!modeShapeWindow) return;
    switch (control) {
    case modeScaleTrackbar: applyScaleTrackbar(modeShapeWindow); break;
    case modeSpeedTrackbar: applySpeedTrackbar(); break;
    case modePause:
        pressModeShapeToolbarButton(modePause);
        // Pause while stopped goes back to the first frame.
        if (!modeShapePlaying) {
            modeShapeFrameIndex = 0;
            showModeShapeFrame();
        }
        stopAnimation();
        break;
    case modeBack:
        pressModeShapeToolbarButton(modeBack);
        // A single step ends the playing first, so the next tick does not move the frame on. The
        // index stops at frame 0 here and at the last frame in the forward step.
        stopAnimation();
        if (modeShapeFrameIndex > 0) --modeShapeFrameIndex;
        showModeShapeFrame();
        break;
    case modeForward:
        pressModeShapeToolbarButton(modeForward);
        stopAnimation();
        if (modeShapeFrameIndex < modeShapeFrameCount - 1) ++modeShapeFrameIndex;
        showModeShapeFrame();
        break;
    case modePlay:
        // Continues from the present frame and upward, whatever direction the swing had.
        modeShapePlaying = animationRunning = 1;
        setModeShapeToolbarButton(modePlay, true);
        animationDirection = 1;
        break;
    case modeRepeat:
        // Switching repeat off does not stop at once: a swing on its way down still turns at frame
        // 0 and ends at the last frame.
        repeatAnimation = repeatAnimation ? 0 : 1;
        setModeShapeToolbarButton(modeRepeat, repeatAnimation);
        break;
    case modeNumberField: takeModeNumber(); break;
    case modePreviousMode: case modeNextMode: stepModeShapeMode(control == modePreviousMode); break;
    case modeScaleStepCombo: {
        int16_t index = getScaleComboSelection(notification);
        // A negative index means the notification brought no choice, and the scale stays.
        if (index < 0) break;
        setActiveScaleStep(index);
        redrawScalePanelOwner(modeShapeWindow);
        break;
    }
    default: break;
    }
}

void stepModeShapeMode(bool back) {
    int16_t was = currentMode;
    // No wrap-around: at the first or last mode the number stays, yet the view and the frequency
    // are still refreshed below.
    if (back && currentMode > 0) --currentMode;
    if (!back && currentMode < modeCount - 1) ++currentMode;
    if (currentMode != was) {
        modeShapeFrameIndex = modeShapeFrameCount;
        writeModeNumber();
    }
    refreshDynamicShapeDisplay();
    writeFrequency();
}

// Draws the present frame and then moves the index on, turning at both ends: 18, 19, 18 and down
// to 1, 0, 1. A call that comes before the delay has passed returns without drawing.
void stepModeShapeAnimation() {
    if (!modeShapePlaying || !modeShapeWindow) return;
    double speed = DisplayScaleFactors.animationSpeedFactor;
    // The factor is frames per tick: 0.25 gives a delay of 4, and a frame is drawn once more than
    // 4 ticks have passed. Above 1 the delay is 0, and one tick is enough. A factor of 0 or less
    // is kept from the division.
    int32_t delay = speed > 0.0 ? (int32_t)(1.0 / speed) : 1;
    int32_t now = getTicks(), since = now - modeShapeLastTick;
    // A counter that wrapped gives a negative difference and lets the frame through.
    if (since >= 0 && since <= delay) return;
    // Brings the index 20, left by choosing a mode, back to 19, so the turning tests below can
    // match it.
    modeShapeFrameIndex = (int16_t)std::clamp<int32_t>(modeShapeFrameIndex, 0, modeShapeFrameCount - 1);
    modeShapeLastTick = now;
    showModeShapeFrame();
    // Without repeat the run ends only after the last frame has been drawn.
    if (!repeatAnimation && modeShapeFrameIndex == modeShapeFrameCount - 1) {
        stopAnimation();
        return;
    }
    if (modeShapeFrameIndex == 0) animationDirection = 1;
    else if (modeShapeFrameIndex == modeShapeFrameCount - 1) animationDirection = -1;
    modeShapeFrameIndex = (int16_t)(modeShapeFrameIndex + animationDirection);
}

// Takes the code of the command about to start. The control's own code and node selection leave it
// open; any other code closes it, as does 0 from the close box.
void closeModeShapeControl(int16_t newCode) {
    if (newCode == modeShapeCommand || newCode == toolSelectNode) return;
    bool current = toolState[wordCurrentCommand] == modeShapeCommand;
    if (!modeShapeWindow && !current) return;
    if (modeShapeWindow) {
        // The window goes first, which stops the animation, so no frame can deform the nodes again
        // after they are restored.
        destroyModeShapeWindow();
        restoreUndeformedShape();
        // The step's deformed shape finds its own scale again.
        displacementsStale = 1;
        deformedShapeSource = sourceBeforeOpening;
    }
    modeShapePlaying = animationRunning = 0;
    dynamicDisplayMode = 0;
    // The command is finished only if it is still the current one; otherwise another command's
    // state would be ended.
    if (current) finishCommandExit();
    setLastCommand(modeShapeCommand);
    resetCoordinateBar();
}
