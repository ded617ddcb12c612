// The "Diagram Display Options" dialog: a copy of the options taken at the opening
// serves Cancel.
// LEAST: the "?" illustrations are not built; the options of the value at the cursor
// and its square are kept for the view that will show them;
// the min/max-only labels, the scale from selected members, the continuity and
// linearization adjustments and the selected-members-only display are kept for the
// drawings that will read them.
#include "results/diagram_options.h"
#include "results/pointer_disc.h"

#include "analysis/solvers/solution_storage.h"
#include "graphics/rendering/model_drawing.h"
#include "platform/dialog_templates.h"
#include "results/member_diagrams.h"
#include "platform/program_hooks.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

namespace {

// Works only on a true array, since on a pointer the division gives a wrong count. extraItems has
// ten rows, so COUNT(extraItems) is 10.
#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))

// These ids tie each template row to its case in handleDiagramDisplayOptionsCommand. The group
// boxes take 20 to 24, clear of this run, and have no case there.
enum : int16_t {
    radioInstantUpdate = 3, radioUpdateAfterSolution = 4, radioLineDrawing = 5, radioAreaFilled = 6,
    checkShowValues = 7, radioAllValues = 8, radioMinMaxOnly = 9, radioScaleAllMembers = 10,
    radioScaleSelectedMembers = 11, checkContinuous = 12, checkSuppressLinearization = 13,
    checkIgnoreLocalVariation = 14, checkSelectedMembersOnly = 15
};

// The command handler never unchecks the partner of a clicked radio button, so the either-or
// behaviour rests on the grouping here: itemStyleGroup stands on the first button of each pair and
// must stay there when rows are moved.
const DialogItemTemplate optionItems[] = {
    {itemHeadline, itemStaticText, "Diagram Display Options", 6, 4, 280, 12, 0},
    {20, itemGroupBox, "Update of Diagram After Model Change", 6, 18, 280, 28, 0},
    {radioInstantUpdate, itemRadioButton, "Instant update", 12, 30, 120, 10, itemStyleGroup},
    {radioUpdateAfterSolution, itemRadioButton, "Update after new solution", 140, 30, 140, 10, 0},
    {21, itemGroupBox, "Diagram Display Style", 6, 50, 280, 28, 0},
    {radioLineDrawing, itemRadioButton, "Line drawing diagram", 12, 62, 120, 10, itemStyleGroup},
    {radioAreaFilled, itemRadioButton, "Area filled diagram", 140, 62, 140, 10, 0},
    {23, itemGroupBox, "Display of Diagram Value Texts", 6, 82, 280, 40, 0},
    {checkShowValues, itemCheckBox, "Show the diagram values   \t(On/off by NumLock key)", 12, 94, 268, 10, 0},
    {radioAllValues, itemRadioButton, "Show all values ", 12, 106, 120, 10, itemStyleGroup},
    {radioMinMaxOnly, itemRadioButton, "Show the min/max values only", 140, 106, 140, 10, 0},
    {24, itemGroupBox, "Initial Scaling of Diagram", 6, 126, 280, 40, 0},
    {radioScaleAllMembers, itemRadioButton, "Determine the optimum for all members", 12, 138, 268, 10, itemStyleGroup},
    {radioScaleSelectedMembers, itemRadioButton, "Determine the optimum for selected members only", 12, 150, 268, 10, 0},
    {22, itemGroupBox, "Adjustment for Elements of Densely Divided Curves", 6, 170, 280, 52, 0},
    {checkContinuous, itemCheckBox, "Make the diagram continuous across adjacent elements", 12, 182, 268, 10, 0},
    {checkSuppressLinearization, itemCheckBox, "Suppress effects due to linearization of the curve", 12, 194, 268, 10, 0},
    {checkIgnoreLocalVariation, itemCheckBox, "Ignore local variation due to forces between nodes", 12, 206, 268, 10, 0},
    {checkSelectedMembersOnly, itemCheckBox, "Show the diagrams on the selected members only", 12, 228, 268, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 176, 246, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 236, 246, 50, 14, 0},
};

// Returns 0 for messages it leaves alone and 1 for those it has handled. While
// messageSuppressionFlag is set, nothing is handled, not even the initialization.
intptr_t diagramOptionsProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        initDiagramDisplayOptionsDialog(dialog);
        setItemHeadlineFont(dialog, itemHeadline);
        return 1;
    }
    if (message != msgCommand) return 0;
    // Only the low 16 bits of the word are taken as the item id.
    int32_t result = handleDiagramDisplayOptionsCommand(dialog, (int16_t)(word & 0xffff));
    // The handler's 0 keeps the dialog open. Its 1 (O.K.) or -1 (Cancel) closes it and becomes the
    // dialog's result.
    if (result != 0) endDialog(dialog, result);
    return 1;
}

const DialogTemplate optionTemplates[] = {
    {diagramDisplayOptionsDialog, "Diagram Display Options", 292, 266, optionItems, COUNT(optionItems),
     diagramOptionsProc},
};
// The count is written by hand and must follow the number of rows in optionTemplates.
DialogTemplateTable optionTemplateTable(optionTemplates, 1);

// The dialog writes each click straight into diagramDisplayOptions, so this copy is the only
// record of the earlier state. O.K. compares against it and Cancel copies it back. There is one
// copy, overwritten at each initialization.
DiagramDisplayOptions kept;

const DialogItemTemplate extraItems[] = {
    {itemHeadline, itemStaticText, "Extra Diagram Options", 6, 4, 240, 12, 0},
    {extraAlignBox, itemCheckBox, "Automatic alignment of separately displayed diagrams", 8, 22, 236, 10, 0},
    {extraValueAtCursorBox, itemCheckBox, "Display the diagram value at the cursor position", 8, 36, 236, 10, 0},
    {extraForceSquareBox, itemCheckBox, "Display the square representing member forces", 8, 50, 236, 10, 0},
    {extraSizeGroup, itemGroupBox, "Size of the Square Representing Member Forces", 8, 64, 236, 28, 0},
    {extraSmallRadio, itemRadioButton, "Small", 16, 76, 60, 10, itemStyleGroup},
    {extraMediumRadio, itemRadioButton, "Medium", 90, 76, 60, 10, 0},
    {extraLargeRadio, itemRadioButton, "Large", 164, 76, 60, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 134, 100, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 194, 100, 50, 14, 0},
};

// Follows the same protocol as diagramOptionsProc, with the extra options' own init and command
// routines.
intptr_t extraOptionsProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        initExtraDiagramOptionsDialog(dialog);
        setItemHeadlineFont(dialog, itemHeadline);
        return 1;
    }
    if (message != msgCommand) return 0;
    int32_t result = handleExtraDiagramOptionsCommand(dialog, (int16_t)(word & 0xffff));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

const DialogTemplate extraTemplates[] = {
    {extraDiagramOptionsDialog, "Extra Diagram Options", 252, 122, extraItems, COUNT(extraItems), extraOptionsProc},
};
DialogTemplateTable extraTemplateTable(extraTemplates, 1);

// Holds just the extra part, so Cancel in this dialog cannot disturb the other display options.
ExtraDiagramOptions keptExtra;

// Reads the live showForceSquare, so it has to be called after that option changes. The group box
// is greyed together with its three radio buttons.
void enableSquareSizes(WindowRef dialog) {
    for (int16_t item : {extraSmallRadio, extraMediumRadio, extraLargeRadio, extraSizeGroup})
        if (WindowRef control = getDialogItem(dialog, item)) enableWindow(control, diagramDisplayOptions.extra.showForceSquare);
}

// Enables the control unless told otherwise, so it undoes an earlier greying. A control the dialog
// does not have is skipped.
void setItem(WindowRef dialog, int16_t item, bool checked, bool enabled = true) {
    WindowRef control = getDialogItem(dialog, item);
    if (!control) return;
    setButtonCheckState(control, checked ? 1 : 0);
    enableWindow(control, enabled);
}

// Greys the two radio buttons while values are off. The stored minMaxValuesOnly is not touched, so
// the choice returns when values are shown again.
void enableValueRadios(WindowRef dialog) {
    for (int16_t item : {radioAllValues, radioMinMaxOnly})
        if (WindowRef control = getDialogItem(dialog, item)) enableWindow(control, diagramDisplayOptions.showDiagramValues);
}

// Tells O.K. whether a redraw is needed. Switching only instantUpdate from 0 to 1 counts as the
// same display, while switching areaFilled does not. The comparison stops where extra begins, so
// an option declared after extra would go unnoticed.
bool sameDisplay(const DiagramDisplayOptions& a, const DiagramDisplayOptions& b) {
    DiagramDisplayOptions x = a, y = b;
    // Levels the field in the two local copies only; the live options and the kept ones stay as
    // they are.
    x.instantUpdate = y.instantUpdate = 0;
    // The byte options before the extra ones, which this dialog does not change.
    return std::memcmp(&x, &y, offsetof(DiagramDisplayOptions, extra)) == 0;
}

}  // namespace

void showDiagramDisplayOptions() { runModalDialog(diagramDisplayOptionsDialog, programMainView(), nullptr); }

void initDiagramDisplayOptionsDialog(WindowRef dialog) {
    // Has to run before any command is handled, or Cancel would restore the state of an earlier
    // opening.
    kept = diagramDisplayOptions;
    const DiagramDisplayOptions& o = diagramDisplayOptions;
    // Instant update re-solves after a change: only offered while solving is automatic.
    bool automatic = solveState.autoSolveSwitch != 0;
    // With autoSolveSwitch 0 and instantUpdate 1, the dialog shows "Update after new solution"
    // checked and both buttons greyed, yet the stored instantUpdate stays 1 and shows again once
    // solving is automatic.
    setItem(dialog, radioInstantUpdate, automatic && o.instantUpdate, automatic);
    setItem(dialog, radioUpdateAfterSolution, !automatic || !o.instantUpdate, automatic);
    setItem(dialog, radioLineDrawing, !o.areaFilled);
    setItem(dialog, radioAreaFilled, o.areaFilled);
    setItem(dialog, checkShowValues, o.showDiagramValues);
    setItem(dialog, radioAllValues, !o.minMaxValuesOnly);
    setItem(dialog, radioMinMaxOnly, o.minMaxValuesOnly);
    // Must follow the two setItem calls above, which enable these buttons whatever
    // showDiagramValues says.
    enableValueRadios(dialog);
    setItem(dialog, radioScaleAllMembers, !o.scaleFromSelectedMembers);
    setItem(dialog, radioScaleSelectedMembers, o.scaleFromSelectedMembers);
    setItem(dialog, checkContinuous, o.continuousAcrossElements);
    setItem(dialog, checkSuppressLinearization, o.suppressLinearizationEffects);
    setItem(dialog, checkIgnoreLocalVariation, o.ignoreLocalVariation);
    setItem(dialog, checkSelectedMembersOnly, o.selectedMembersOnly);
}

int32_t handleDiagramDisplayOptionsCommand(WindowRef dialog, int16_t item) {
    DiagramDisplayOptions& o = diagramDisplayOptions;
    // Stores strictly 0 or 1 and then sets the check mark from the stored value, so the box and
    // the option cannot drift apart. It acts on the clicked item's own control.
    auto toggle = [&](uint8_t& option) {
        option = option ? 0 : 1;
        if (WindowRef control = getDialogItem(dialog, item)) setButtonCheckState(control, option);
    };
    switch (item) {
    case itemOk:
        // The members the automatic scales look at have changed: the scales are found again.
        if (o.scaleFromSelectedMembers != kept.scaleFromSelectedMembers ||
            o.selectedMembersOnly != kept.selectedMembersOnly)
            DisplayScaleFactors.recomputeForceScale = DisplayScaleFactors.recomputeMomentScale =
                DisplayScaleFactors.recomputeDeformationScale = 1;
        // Comes after the recompute flags so that they are already set when the view is drawn. A
        // change of instantUpdate alone causes no redraw.
        if (!sameDisplay(o, kept)) redrawGraphicView(-1, false, true);
        return 1;
    // Copies the whole structure back. No redraw is needed, because the clicks before it changed
    // only the options and the dialog's controls.
    case itemCancel: o = kept; return -1;
    case radioInstantUpdate: o.instantUpdate = 1; break;
    case radioUpdateAfterSolution: o.instantUpdate = 0; break;
    case radioLineDrawing: o.areaFilled = 0; break;
    case radioAreaFilled: o.areaFilled = 1; break;
    case checkShowValues:
        toggle(o.showDiagramValues);
        // Must come after the toggle, since it reads the new showDiagramValues.
        enableValueRadios(dialog);
        break;
    case radioAllValues: o.minMaxValuesOnly = 0; break;
    case radioMinMaxOnly: o.minMaxValuesOnly = 1; break;
    case radioScaleAllMembers: o.scaleFromSelectedMembers = 0; break;
    case radioScaleSelectedMembers: o.scaleFromSelectedMembers = 1; break;
    case checkContinuous: toggle(o.continuousAcrossElements); break;
    case checkSuppressLinearization: toggle(o.suppressLinearizationEffects); break;
    case checkIgnoreLocalVariation: toggle(o.ignoreLocalVariation); break;
    case checkSelectedMembersOnly: toggle(o.selectedMembersOnly); break;
    default: break;
    }
    return 0;
}

void showExtraDiagramOptions() { runModalDialog(extraDiagramOptionsDialog, programMainView(), nullptr); }

void initExtraDiagramOptionsDialog(WindowRef dialog) {
    keptExtra = diagramDisplayOptions.extra;
    const ExtraDiagramOptions& o = diagramDisplayOptions.extra;
    setItem(dialog, extraAlignBox, o.autoAlignSeparatedDiagrams);
    setItem(dialog, extraValueAtCursorBox, o.showValueAtCursor);
    setItem(dialog, extraForceSquareBox, o.showForceSquare);
    // The stored size is 0, 1 or 2 for small, medium or large. With another value no button would
    // be checked.
    setItem(dialog, extraSmallRadio, o.forceSquareSize == 0);
    setItem(dialog, extraMediumRadio, o.forceSquareSize == 1);
    setItem(dialog, extraLargeRadio, o.forceSquareSize == 2);
    // Runs last because setItem has just enabled the three size buttons.
    enableSquareSizes(dialog);
}

int32_t handleExtraDiagramOptionsCommand(WindowRef dialog, int16_t item) {
    ExtraDiagramOptions& o = diagramDisplayOptions.extra;
    // Takes the box explicitly, unlike the toggle of the other dialog, because one click here can
    // change the other box as well.
    auto show = [&](int16_t box, uint8_t on) {
        if (WindowRef control = getDialogItem(dialog, box)) setButtonCheckState(control, on);
    };
    switch (item) {
    case itemOk:
        if (o.forceSquareSize != keptExtra.forceSquareSize) applyForceSquareSize(o.forceSquareSize);
        // The square of member forces at the pointer is the member probe.
        setMemberProbeSwitch(o.showForceSquare != 0);
        // Aligns only when the option goes from off to on. If it was already on, or is turned off,
        // the offsets stay as they are. The offsets are snapped before the redraw, which then
        // shows them.
        if (o.autoAlignSeparatedDiagrams && !keptExtra.autoAlignSeparatedDiagrams) {
            snapDiagramOffsets(-1);
            redrawGraphicView(-1, false, false);
        }
        return 1;
    case itemCancel: o = keptExtra; return -1;
    case extraAlignBox:
        o.autoAlignSeparatedDiagrams = o.autoAlignSeparatedDiagrams ? 0 : 1;
        show(extraAlignBox, o.autoAlignSeparatedDiagrams);
        break;
    case extraValueAtCursorBox:
        // Together with the square's case this keeps one rule: showForceSquare is never left on
        // while showValueAtCursor is off. With both on, a click here clears both and greys the
        // sizes.
        o.showValueAtCursor = o.showValueAtCursor ? 0 : 1;
        show(extraValueAtCursorBox, o.showValueAtCursor);
        // The square shows the value's member forces: no value, no square.
        if (!o.showValueAtCursor && o.showForceSquare) {
            o.showForceSquare = 0;
            show(extraForceSquareBox, 0);
        }
        enableSquareSizes(dialog);
        break;
    case extraForceSquareBox:
        o.showForceSquare = o.showForceSquare ? 0 : 1;
        show(extraForceSquareBox, o.showForceSquare);
        if (o.showForceSquare) {
            // Turning the square on forces the value on, but turning it off leaves the value as it
            // was.
            o.showValueAtCursor = 1;
            show(extraValueAtCursorBox, 1);
        }
        enableSquareSizes(dialog);
        break;
    case extraSmallRadio: case extraMediumRadio: case extraLargeRadio:
        // Relies on the three ids being consecutive and in order of size: extraLargeRadio 8 minus
        // extraSmallRadio 6 gives 2, the value initExtraDiagramOptionsDialog tests for large. The
        // new size is applied only at O.K.
        o.forceSquareSize = (int16_t)(item - extraSmallRadio);
        break;
    default: break;
    }
    return 0;
}
