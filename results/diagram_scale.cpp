// Display scale factors and the "Diagram Scale" panel.
// LEAST: the nodal reaction, section diagram, object list, buckling and traveling-load
// owners are not built, so only the panel, the Multi-step View and the views of display
// modes 10 and 19 and the member diagrams pick factors.
#include "results/diagram_scale.h"

#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "model/project_setup.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "results/deformed_shape.h"
#include "results/mode_shape_control.h"
#include "results/member_diagrams.h"
#include "results/result_windows.h"
#include "session/running_command.h"

#include <algorithm>
#include <cmath>

// The braces set all members to zero first, so the recompute flags start cleared; the factors are
// then raised to 1, as a zero factor would flatten its drawing.
DisplayScaleFactorsRecord DisplayScaleFactors = [] {
    DisplayScaleFactorsRecord r{};
    for (int i = 0; i < 5; ++i) r.fineFactor[i] = r.stepFactor[i] = 1.0;
    r.deformedFineFactor = r.deformedStepFactor = r.nodalForceStepFactor = 1.0;
    r.vectorFineFactor = r.vectorStepFactor = r.sectionStepFactor = r.objectListStepFactor = 1.0;
    r.automaticDeformationScale = r.automaticForceScale = r.automaticMomentScale = r.automaticBondStressScale = -1.0;
    r.animationSpeedFactor = 1.0;
    return r;
}();

const double scaleStepTable[scaleStepCount] = {1.0 / 128, 1.0 / 64, 1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1,
                                               2,         4,        8,        16,       32,      64,      128};
// A little below each step, so that a stored factor finds its own entry.
const double scaleStepThresholds[scaleStepCount] = {0.0078, 0.015, 0.031, 0.062, 0.12, 0.2,  0.4,  0.9,
                                                    1.9,    3.9,   7.9,   15.0,  31.0, 63.0, 127.0};

WindowRef diagramScalePanel = nullptr;
WindowRef scaleTrackbar = nullptr;
WindowRef scaleStepCombo = nullptr;
uint8_t showUndeformedShape = 1;

namespace {

constexpr uint16_t diagramScaleDialog = 541;
constexpr int16_t panelTrackbar = 1, panelRuler = 2, panelCombo = 3, panelExpander = 4, panelUndeformed = 5,
                  panelDisplayScale = 6, panelDisplayScaleLabel = 7, panelTrackbarPlace = 97;
constexpr int16_t notifyComboSelection = 1;
// In the order of scaleStepTable, because the index selected in the combo is used directly as the
// index into that table.
const char* const scaleStepTexts[scaleStepCount] = {"1 / 128", "1 / 64", "1 / 32", "1 / 16", "1 / 8",
                                                    "1 / 4",   "1 / 2",  "1",      "2",      "4",
                                                    "8",       "16",     "32",     "64",     "128"};

const DialogItemTemplate diagramScaleItems[] = {
    {panelTrackbarPlace, itemStaticText, "", 2, 2, 104, 14, itemStyleHidden},
    {panelTrackbar, itemTrackbar, "", 2, 2, 104, 14, 0},
    {panelRuler, itemPicture, "", 2, 16, 104, 4, 0},
    {panelCombo, itemComboBox, "", 108, 2, 25, 80, 0},
    {panelExpander, itemPushButton, "v", 108, 16, 12, 12, itemStyleHidden},
    // The rows below show only while the panel is expanded.
    {panelDisplayScaleLabel, itemStaticText, "Display scale", 2, 34, 50, 10, itemStyleHidden},
    {panelDisplayScale, itemEdit, "", 54, 32, 50, 12, itemStyleHidden},
    {panelUndeformed, itemCheckBox, "Display undeformed shape", 2, 48, 130, 10, itemStyleHidden},
};
const DialogTemplate diagramScaleTemplate[] = {
    {diagramScaleDialog, "Diagram Scale", 135, 30, diagramScaleItems,
     (int32_t)(sizeof diagramScaleItems / sizeof diagramScaleItems[0]), nullptr}};
DialogTemplateTable diagramScaleTemplates(diagramScaleTemplate, 1);

uint8_t scalePanelExpanded = 0;
// Measured once when the panel opens with an expander. Both states are sized from it, so repeated
// toggling does not let the panel creep larger.
int32_t scalePanelCollapsedSize[2] = {0, 0};   // outer width and height, pixels

// The expanded panel grows by at least this many pixels, and far enough to show its rows.
constexpr int32_t expandedExtraPixels = 50;

double distortionFactor();

// Brings the window and its rows in line with scalePanelExpanded. The rows are hidden before the
// panel shrinks and shown after it has grown.
void applyScalePanelExpansion() {
    WindowRef panel = diagramScalePanel;
    if (!panel) return;
    const int32_t rows[] = {panelDisplayScaleLabel, panelDisplayScale, panelUndeformed};
    if (!scalePanelExpanded) {
        setDialogItemText(panel, panelExpander, "v");
        for (int32_t item : rows) hideDialogItem(panel, item);
        setWindowSize(panel, scalePanelCollapsedSize[0], scalePanelCollapsedSize[1]);
        return;
    }
    setDialogItemText(panel, panelExpander, "^");
    PixelRect client, lowest;
    getClientRect(panel, &client);
    getDialogItemClientRect(panel, panelUndeformed, &lowest);
    // The client height must be that of the collapsed panel, so it is read before the resize. With
    // a client height of 60 and the last row ending at 116, the panel grows by 116 + 4 - 60 = 60
    // pixels; a smaller result is raised to 50.
    int32_t extra = std::max(expandedExtraPixels, lowest.bottom + 4 - (client.bottom - client.top));
    setWindowSize(panel, scalePanelCollapsedSize[0], scalePanelCollapsedSize[1] + extra);
    for (int32_t item : rows) showDialogItem(panel, item);
    // The controls are filled on each expansion, since the factors may have changed through the
    // trackbar or the combo while the rows were hidden and not updated.
    setButtonCheckState(getDialogItem(panel, panelUndeformed), showUndeformedShape);
    setDialogItemReal(panel, panelDisplayScale, distortionFactor());
}

// The fine and step factor slots of a diagram category; null for reactions.
int fineSlotOfCategory(int16_t category) {
    switch (category) {
    case diagramAxialValue: case diagramForce: case 7: return 2;
    case diagramMoment: case 8: return 3;
    case diagramBondStress: return 4;
    case diagramReaction: return -1;
    default: return -2;   // the deformed-shape factors
    }
}

// Points into DisplayScaleFactors at the fine factor the controls act on. The vector and
// deformed-shape modes come first; in other modes the category drawn latest decides. Reactions
// give null, which each caller has to test.
double* activeFine() {
    if (DisplayMode == displayVectors) return &DisplayScaleFactors.vectorFineFactor;
    if (DisplayMode == displayDeformedShape) return &DisplayScaleFactors.deformedFineFactor;
    int slot = fineSlotOfCategory(diagramDisplayOrder.latestCategory);
    if (slot == -1) return nullptr;
    return slot < 0 ? &DisplayScaleFactors.deformedFineFactor : &DisplayScaleFactors.fineFactor[slot];
}

// Chooses by the same rules as activeFine. The two must stay in step, or the trackbar and the
// combo would change factors of different drawings.
double* activeStep() {
    if (DisplayMode == displayVectors) return &DisplayScaleFactors.vectorStepFactor;
    if (DisplayMode == displayDeformedShape) return &DisplayScaleFactors.deformedStepFactor;
    int slot = fineSlotOfCategory(diagramDisplayOrder.latestCategory);
    if (slot == -1) return nullptr;
    return slot < 0 ? &DisplayScaleFactors.deformedStepFactor : &DisplayScaleFactors.stepFactor[slot];
}

double distortionFactor() {
    return DisplayScaleFactors.automaticDeformationScale * DisplayScaleFactors.deformedFineFactor *
           DisplayScaleFactors.deformedStepFactor;
}

intptr_t diagramScalePanelProc(WindowRef, uint32_t message, uintptr_t word, intptr_t lng) {
    // The flag is raised while selectScaleComboStep sets the combo from code, so a selection made
    // by the program is not handled as one by the user.
    if (messageSuppressionFlag) return 0;
    switch (message) {
    // For a scroll message the low half of the word is the scroll code, which the trackbar case
    // does not use: it reads the position from the control itself.
    case msgHorizontalScroll: handleDiagramScalePanelCommand(panelTrackbar, (int16_t)(word & 0xffff)); return 1;
    case msgCommand:
        // Escape and the close box send the cancel command with no control.
        if ((word & 0xffff) == itemCancel && lng == 0) {
            closeDiagramScalePanelWindow();
            return 1;
        }
        handleDiagramScalePanelCommand((int16_t)(word & 0xffff), (int16_t)((word >> 16) & 0xffff));
        return 1;
    case msgClose: closeDiagramScalePanelWindow(); return 1;
    default: return 0;
    }
}

}  // namespace

// The scale is logarithmic, so equal movements multiply the factor equally: 1000 positions double
// it. Position 0 gives 1/64, 6000 gives 1, 7000 gives 2 and 12000 gives 64.
double trackbarScaleFactor(int32_t position) { return std::pow(2.0, (position - 6000) / 1000.0); }
// The factor must be above zero, since the logarithm of 0 is minus infinity and has no integer
// value. A factor of 3 gives 7584.96 and so position 7584.
int32_t trackbarPositionOfFactor(double factor) { return (int32_t)(1000.0 * std::log2(factor) + 6000.0); }

bool getActiveFineScale(double* factor) {
    double* f = activeFine();
    if (f) *factor = *f;
    return f != nullptr;
}

void setActiveFineScale(double factor) {
    if (double* f = activeFine()) *f = factor;
}

// Searches from the largest step down for the first threshold below the stored factor. A step of 4
// passes 7.9 and stops at 3.9, index 9, where the table holds 4. The result 0 also stands for a
// view without a factor, so syncScalePanelControls checks activeStep before using it.
int16_t findScaleStepIndex() {
    double* step = activeStep();
    if (!step) return 0;
    for (int16_t k = scaleStepCount - 1; k >= 0; --k)
        if (scaleStepThresholds[k] < *step) return k;
    return 0;
}

void setActiveScaleStep(int16_t index) {
    // An index outside the table is ignored and leaves the step as it was.
    if (index < 0 || index >= scaleStepCount) return;
    if (double* step = activeStep()) *step = scaleStepTable[index];
}

// Depends on the category alone, not on the display mode, so diagrams of several categories can be
// drawn together, each with its own factors. A moment diagram with fine factor 2 and step factor 4
// gives 8; the automatic scale is not part of it.
double diagramScaleFactor(int16_t category) {
    int slot = fineSlotOfCategory(category);
    if (slot == -1) return 1.0;
    if (slot < 0) return DisplayScaleFactors.deformedFineFactor * DisplayScaleFactors.deformedStepFactor;
    return DisplayScaleFactors.fineFactor[slot] * DisplayScaleFactors.stepFactor[slot];
}

WindowRef fillScaleStepCombo(WindowRef dialog, int16_t item) {
    WindowRef combo = getDialogItem(dialog, item);
    if (!combo) return nullptr;
    // Emptied first, so that filling a combo again does not double its entries and shift the
    // indices.
    clearControlStrings(combo);
    for (const char* text : scaleStepTexts) addControlString(combo, text);
    return combo;
}

void selectScaleComboStep(int16_t index) {
    if (!scaleStepCombo) return;
    // The earlier value is put back instead of 0, so a caller that already suppresses messages
    // keeps doing so.
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setControlSelection(scaleStepCombo, index);
    messageSuppressionFlag = kept;
}

// Gives -1 for every notification but a changed selection, so that opening or closing the list
// does not set a factor.
int16_t getScaleComboSelection(int16_t notification) {
    if (notification != notifyComboSelection || !scaleStepCombo) return -1;
    return (int16_t)getControlSelection(scaleStepCombo);
}

// Moves the controls to the factors of the active view. Where the view has none, as with
// reactions, they stay where they are.
void syncScalePanelControls(WindowRef owner) {
    if (!owner) return;
    double fine;
    if (scaleTrackbar && getActiveFineScale(&fine)) setTrackbarPosition(scaleTrackbar, trackbarPositionOfFactor(fine));
    if (activeStep()) selectScaleComboStep(findScaleStepIndex());
}

void redrawScalePanelOwner(WindowRef owner) {
    // A closed panel's variable is null, so a null owner has to be refused before the comparison
    // or it would match one of them.
    if (!owner || (owner != diagramScalePanel && owner != multiStepViewWindow && owner != multiStepViewWindowB &&
                   owner != modeShapeWindow))
        return;
    // A deformed shape moves its nodes by the new factor.
    if (DisplayMode == displayDeformedShape && modelDeformed) drawDeformedShapeView();
    else redrawGraphicView(-1, false, true);
}

// The factor is stored before the controls, the edit field and the view are refreshed, because all
// three read it back from DisplayScaleFactors. Without a trackbar nothing happens, and the result
// is true as well.
bool applyScaleTrackbar(WindowRef owner) {
    if (!scaleTrackbar) return true;
    setActiveFineScale(trackbarScaleFactor(getTrackbarPosition(scaleTrackbar)));
    syncScalePanelControls(owner);
    if (owner == diagramScalePanel && scalePanelExpanded)
        setDialogItemReal(diagramScalePanel, panelDisplayScale, distortionFactor());
    redrawScalePanelOwner(owner);
    return true;
}

void openDiagramScalePanel(int16_t commandCode) {
    // Only one panel exists at a time: a second call brings up the open one and leaves the running
    // command alone.
    if (diagramScalePanel) {
        showWindow(diagramScalePanel, showNormal);
        return;
    }
    leaveCurrentCommand(commandCode);
    setRunningCommand(commandCode);
    diagramScalePanel = createPlacedDialog(diagramScaleDialog, "Diagram Scale", &anchorParentTopRight,
                                           diagramScalePanelProc);
    if (!diagramScalePanel) {
        // The command was already set as running, so a failed creation has to end it again.
        finishCommandExit();
        return;
    }
    scaleTrackbar = getDialogItem(diagramScalePanel, panelTrackbar);
    // The range matches trackbarScaleFactor, with factor 1 in the middle. The middle position
    // stays when the active view has no fine factor to sync from.
    setTrackbarRange(scaleTrackbar, 0, 12000);
    setTrackbarPosition(scaleTrackbar, 6000);
    scaleStepCombo = fillScaleStepCombo(diagramScalePanel, panelCombo);
    scalePanelExpanded = 0;
    // The displacement diagrams of trusses and frames offer their factor and the members
    // at rest below an expander.
    if (isLineElementModel() && diagramDisplayOrder.latestCategory == diagramDisplacement) {
        PixelRect outer;
        // The size is taken while the panel is still collapsed, ahead of applyScalePanelExpansion,
        // which sets the window to it.
        getWindowRect(diagramScalePanel, &outer);
        scalePanelCollapsedSize[0] = outer.right - outer.left, scalePanelCollapsedSize[1] = outer.bottom - outer.top;
        showDialogItem(diagramScalePanel, panelExpander);
        applyScalePanelExpansion();
    } else {
        hideDialogItem(diagramScalePanel, panelExpander);
    }
    syncScalePanelControls(diagramScalePanel);
}

void handleDiagramScalePanelCommand(int16_t control, int16_t notification) {
    switch (control) {
    case panelTrackbar: applyScaleTrackbar(diagramScalePanel); break;
    case panelCombo: {
        int16_t index = getScaleComboSelection(notification);
        // A negative index is a notification other than a selection, so neither the factor nor the
        // view is touched.
        if (index < 0) break;
        setActiveScaleStep(index);
        if (scalePanelExpanded) setDialogItemReal(diagramScalePanel, panelDisplayScale, distortionFactor());
        redrawScalePanelOwner(diagramScalePanel);
        break;
    }
    case panelExpander:
        scalePanelExpanded = scalePanelExpanded ? 0 : 1;
        applyScalePanelExpansion();
        break;
    case panelUndeformed:
        // The flag is the master and the check box is set from it, so the two agree whichever
        // state the box had.
        showUndeformedShape = !showUndeformedShape;
        setButtonCheckState(getDialogItem(diagramScalePanel, panelUndeformed), showUndeformedShape);
        redrawScalePanelOwner(diagramScalePanel);
        break;
    case panelDisplayScale: {
        double v;
        // Unreadable input, values up to 0.00001 and the factor already in force are ignored, so
        // no division yields a zero or negative scale and no needless redraw follows.
        if (!getDialogItemReal(diagramScalePanel, panelDisplayScale, &v) || v <= 1e-5 ||
            std::fabs(distortionFactor() - v) < 1e-15)
            break;
        // Solves for the automatic scale so that the product of the three becomes the typed value.
        // With 30 typed, a fine factor of 2 and a step of 4, it becomes 3.75. The trackbar and the
        // combo can stay as they are.
        DisplayScaleFactors.automaticDeformationScale =
            v / (DisplayScaleFactors.deformedFineFactor * DisplayScaleFactors.deformedStepFactor);
        redrawScalePanelOwner(diagramScalePanel);
        break;
    }
    default: break;
    }
}

// Drops only the reference; afterwards selectScaleComboStep does nothing and
// getScaleComboSelection returns -1.
void releaseScaleStepCombo() { scaleStepCombo = nullptr; }

// The references are cleared right after the window closes, so that later calls do not reach
// controls that are gone. Ending the command comes last and pairs with setRunningCommand in
// openDiagramScalePanel.
void closeDiagramScalePanelWindow() {
    closeWindowQuietly(diagramScalePanel);
    diagramScalePanel = nullptr;
    scaleTrackbar = nullptr;
    releaseScaleStepCombo();
    // Opened with a deformed shape, the panel takes it away when it goes.
    if (DisplayMode == displayDeformedShape) {
        leaveDeformedShapeDisplay();
        restoreUndeformedShape();
    }
    finishCommandExit();
}

// The vector, section and object list factors, the animation speed and the recompute flags keep
// their values.
void resetDisplayScaleFactors() {
    for (int i = 0; i < 5; ++i) DisplayScaleFactors.fineFactor[i] = DisplayScaleFactors.stepFactor[i] = 1.0;
    DisplayScaleFactors.deformedFineFactor = DisplayScaleFactors.deformedStepFactor = 1.0;
    DisplayScaleFactors.nodalForceStepFactor = 1.0;
    DisplayScaleFactors.automaticDeformationScale = DisplayScaleFactors.automaticForceScale = -1.0;
    DisplayScaleFactors.automaticMomentScale = DisplayScaleFactors.automaticBondStressScale = -1.0;
}
