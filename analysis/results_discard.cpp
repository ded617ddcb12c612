// The pending discard of results asked for before an edit, with the question and the
// notice that precede it.
#include "analysis/results_discard.h"

#include "analysis/analysis_control.h"
#include "analysis/solution_storage.h"
#include "model/project_setup.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "shell/analysis_menus.h"
#include "shell/command_dispatch.h"
#include "shell/dialog_procedures.h"
#include "shell/document_commands.h"
#include "shell/view_windows.h"

#include <cstdio>

// Guards solved results against edits. An edit either asks first through confirmDiscardResults,
// which discards at once when the user agrees, or calls warnResultsDiscarded, which shows a notice
// and leaves the discard pending. Both set resultsDiscardPending, and discardPendingResults acts
// on that flag and clears it, so a request is carried out once.
uint8_t resultsDiscardPending = 0;
uint8_t confirmResultDiscardOnAttributes = 0;
uint8_t confirmResultDiscardOnGeometry = 1;
// Read only while silentSolveFlag is set: nonzero lets the solution survive an edit that would
// otherwise reset it.
uint8_t keepResultsWhileReshaping = 0;

namespace {

enum : uint16_t { resultsErasedNotice = 396, eraseResultsQuestion = 397, resultsWillBeErasedNotice = 398 };
enum : int16_t { actionLine = 4, questionLine = 5 };

const DialogItemTemplate eraseQuestionItems[] = {
    {10, itemPicture, "", 8, 8, 21, 20, itemStyleIconWarning},
    {itemHeadline, itemStaticText, "Proceeding with this action will erase the solved results!", 36, 6, 220, 12, 0},
    {actionLine, itemStaticText, "", 36, 22, 220, 12, 0},
    {questionLine, itemStaticText, "Do you want to proceed?", 36, 38, 220, 12, 0},
    {1, itemDefaultButton, "Yes", 142, 56, 50, 14, 0},
    {2, itemPushButton, "No", 202, 56, 50, 14, 0},
};
const DialogItemTemplate willBeErasedItems[] = {
    {10, itemPicture, "", 6, 6, 21, 20, itemStyleIconInformation},
    {itemHeadline, itemStaticText, "Proceeding with this action will erase the solved results!", 32, 6, 200, 12, 0},
    {actionLine, itemStaticText, "", 32, 22, 200, 12, 0},
    {questionLine, itemStaticText, "", 32, 36, 200, 12, 0},
};
const DialogTemplate discardTemplates[] = {
    {eraseResultsQuestion, "Confirmation", 262, 76, eraseQuestionItems, 6, sharedTextDialogProc},
    {resultsWillBeErasedNotice, "Notice", 240, 54, willBeErasedItems, 4, passingNoticeProcedure},
};
DialogTemplateTable discardTemplateTable(discardTemplates, 2);

// The side counts only in a coupled project; elsewhere a nonzero fieldSide is treated like 0.
bool isFieldSideOfCoupledProject(int16_t fieldSide) { return analysisSettings.coupled && fieldSide != 0; }

}  // namespace

bool needsAutoSolve() { return autoSolveSwitch && !isSolutionAvailable(); }

// False means the user refused and the caller must drop its edit. True also covers having nothing
// to discard.
bool confirmDiscardResults(uint8_t geometryChange, const char* action, int16_t fieldSide) {
    if (isFieldSideOfCoupledProject(fieldSide)) {
        if (!isCoupledFieldSolved()) return true;
    } else {
        if (!isSolutionAvailable()) return true;
        // A silent run returns before the pending flag is set, so it skips the dialogs and also
        // the menu and window refresh.
        if (silentSolveFlag) {
            if (!keepResultsWhileReshaping) resetSolutionState(1);
            return true;
        }
    }
    if (solutionState == 1) return true;
    beepWarning();
    char line[300];
    snprintf(line, sizeof line, "Action : %s", action ? action : "");
    // With the initial settings a geometry change asks, while an attribute change only shows a
    // notice and goes on to the discard.
    bool ask = geometryChange ? confirmResultDiscardOnGeometry : confirmResultDiscardOnAttributes;
    if (ask) {
        hideToolTipsForModal();
        snprintf(dialogTextLines[1], sizeof dialogTextLines[1], "%s", "Do you want to proceed?");
        intptr_t answer = runTextDialog(eraseResultsQuestion, line);
        restoreToolTipState();
        // 1 is the Yes button's id; any other answer, such as 2 for No, keeps the results.
        if (answer != 1) return false;
    } else {
        showPassingNoticeDialog(resultsErasedNotice, line,
                                geometryChange ? "The modeling geometries are to be modified."
                                               : "The attributes are to be modified.");
    }
    // Must come before the call, which returns at once when the flag is 0.
    resultsDiscardPending = 1;
    discardPendingResults(fieldSide);
    return true;
}

void warnResultsDiscarded(const char* action, int16_t fieldSide) {
    // Cleared first so that an early return below leaves no older request pending.
    resultsDiscardPending = 0;
    if ((!analysisSettings.coupled || fieldSide == 0) && (!isSolutionAvailable() || silentSolveFlag)) return;
    if (!isSolutionAvailable()) return;   // the field side of a coupled project without a solution
    beepWarning();
    char line[300];
    snprintf(line, sizeof line, "Action : %s", action ? action : "");
    showPassingNoticeDialog(resultsWillBeErasedNotice, line, "");
    // The results stay in place until discardPendingResults is called.
    resultsDiscardPending = 1;
}

void discardPendingResults(int16_t fieldSelector) {
    if (!resultsDiscardPending) return;
    resultsDiscardPending = 0;
    modelModifiedFlag = 1;
    if (!analysisSettings.coupled) resetSolutionState(0);
    else if (fieldSelector == 1) coupledSolutionState = 1;
    else resetSolutionState(0);
    reuseDecomposedMatrix = 0;
    if (!isLineElementModel()) updateMenuStates();
    if (currentViewWindow) invalidateWindow(currentViewWindow, false);
}
