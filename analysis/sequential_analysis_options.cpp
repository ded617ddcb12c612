// The sequential family of the analysis options. The processing range and the output
// saving are kept as the dialog opens and put back by Cancel; the nonlinear fields go
// through the static family's rules.
#include "analysis/sequential_analysis_options.h"

#include "analysis/analysis_options.h"
#include "analysis/dynamic_settings.h"
#include "analysis/field_time_stepping.h"
#include "analysis/solve_command.h"
#include "analysis/static_analysis_options.h"
#include "analysis/step_table_dialogs.h"
#include "attributes/load_combinations.h"
#include "model/analysis_kind.h"
#include "model/stage_table.h"
#include "platform/dialog_templates.h"
#include "platform/notices.h"

#include <algorithm>
#include <initializer_list>

// Handles the options dialog of a sequential run, from opening through each edit to OK or Cancel.
// Edits go straight into sequentialProcessing, so opening first keeps a copy that Cancel writes
// back, and OK only checks the values and settles the range. Stages are stored counting from 0 and
// shown counting from 1. Commands that do not concern the range or the output saving pass on to
// the staged step, static or shared handlers. The two counting functions give a run's length from
// the kind of analysis and never return less than 1.
SequentialProcessing sequentialProcessing;

namespace {

SequentialProcessing kept;
// Restart points: this program keeps no stage result files to continue from yet, so
// a run can start only at its first stage.
constexpr int16_t restartPointCount = 1;
// With none stored, the file limit in confirm applies to the files of the coming run alone.
constexpr int16_t storedResultFiles = 0;

SequentialProcessing& seq() { return sequentialProcessing; }

void showItem(WindowRef dialog, int16_t item, bool on) {
    if (WindowRef control = getDialogItem(dialog, item)) showWindow(control, on ? showNormal : showHide);
}

// The stored last stage counts from 0, so a value of 4 appears as 5.
void showProcessing(WindowRef dialog) {
    setOptionCheck(dialog, sequentialSingleSession, !seq().continuation);
    setOptionCheck(dialog, sequentialMultipleSessions, seq().continuation);
    showOptionInteger(dialog, sequentialEndStage, seq().lastStage + 1);
}


// The last stage is left as it stands; confirm widens a single session to all stages anyway.
void chooseSingleSession(WindowRef dialog) {
    seq().continuation = 0;
    seq().firstStage = 0;
    if (WindowRef from = getDialogItem(dialog, sequentialStartStage)) setControlSelection(from, 0);
    showProcessing(dialog);
}

// Runs on each change of the text. Unreadable text and numbers outside 1 to INT16_MAX leave the
// former stage in place. With 10 stages, typing 4 stores 3, which is below 9 and so switches to
// multiple sessions; a later larger number does not switch back.
void editEndStage(WindowRef dialog) {
    int32_t value;
    if (!readOptionInteger(dialog, sequentialEndStage, &value) || value < 1 || value > INT16_MAX) return;
    seq().lastStage = (int16_t)(value - 1);
    // Stopping before the last stage leaves the rest to a later session.
    if (seq().lastStage < countSequentialStages() - 1 && !seq().continuation) {
        // The two checks are set directly because showProcessing would also rewrite the field the
        // user is typing in.
        seq().continuation = 1;
        setOptionCheck(dialog, sequentialSingleSession, false);
        setOptionCheck(dialog, sequentialMultipleSessions, true);
    }
}


// Returns 1 when the settings hold and 0 after a notice. The end stage is checked only for a
// continued run, since a single session gets its range overwritten below.
int32_t confirm() {
    int32_t n = countSequentialStages();
    SequentialProcessing& p = seq();
    if (p.continuation && p.lastStage < p.firstStage) {
        showNotice("The ending stage number should be greater than or equal to the starting stage number!");
        return 0;
    }
    if (p.continuation && p.lastStage > n - 1) {
        showNotice("The ending stage number is out of range!");
        return 0;
    }
    if (restartPointCount >= 99 && p.lastStage < n) {
        showNotice("The processing has been splitted into too many files!");
        return 0;
    }
    // Has to come before the file count, which divides by this number.
    if (p.stagesPerFile <= 0) {
        showNotice("The number of stages in a file should be greater than 0!");
        return 0;
    }
    int32_t first = p.continuation ? p.firstStage : 0, last = p.continuation ? p.lastStage : n - 1;
    // Rounds up so that a partly filled file counts too: stages 0 to 9 with 4 in a file give (9 -
    // 0 + 4) / 4 = 3 files.
    int32_t files = (last - first + p.stagesPerFile) / p.stagesPerFile;
    if (p.outputMode == outputMultipleFiles && storedResultFiles + files > 97) {
        showNotice("Too many files for output data!");
        return 0;
    }
    // Done only after the checks have passed, so a refused OK leaves the range as the user entered
    // it.
    if (!p.continuation) {
        p.firstStage = 0;
        p.lastStage = (int16_t)(n - 1);
    }
    return 1;
}

}  // namespace

// Relies on the three output items being numbered consecutively in the order of the modes, with
// mode 1 on the append item.
void showOutputMode(WindowRef dialog) {
    for (int16_t mode = outputAppend; mode <= outputMultipleFiles; ++mode)
        setOptionCheck(dialog, (int16_t)(sequentialAppendOutput + mode - 1), seq().outputMode == mode);
    showOptionInteger(dialog, sequentialStagesPerFile, seq().stagesPerFile);
}

// Zero and negative numbers are stored as typed and refused by confirm. Typing a number also
// selects the multiple files mode; the checks are set here without showOutputMode, which would
// rewrite the field being edited.
void editStagesPerFile(WindowRef dialog) {
    int32_t value;
    if (!readOptionInteger(dialog, sequentialStagesPerFile, &value) || value > INT16_MAX) return;
    seq().stagesPerFile = (int16_t)value;
    seq().outputMode = outputMultipleFiles;
    for (int16_t mode = outputAppend; mode <= outputMultipleFiles; ++mode)
        setOptionCheck(dialog, (int16_t)(sequentialAppendOutput + mode - 1), mode == outputMultipleFiles);
}

// At least 1, so that the last stage, taken as this count less one, cannot become negative.
int32_t countSequentialStages() {
    int32_t n = analysisSettings.staged ? stageCount : isNonlinearLoadCombination() ? loadCombinationCount : timeStepCount;
    return std::max<int32_t>(n, 1);
}

// The first matching kind decides, so a staged run counts stages even when it is transient as
// well. A continued run leaves out the stages before its first: 10 stages with firstStage 4 give
// 6. The chosen last stage does not shorten the count.
int32_t countRemainingSteps() {
    const AnalysisSettings& s = analysisSettings;
    int32_t n = 1;
    if (s.staged) n = stageCount;
    else if (isDynamicStructural()) n = dynamicSettings.lastStep + 1;
    else if (s.transient || isGeotechnicalConsolidation()) n = timeStepCount;
    else if (isNonlinearLoadCombination()) n = loadCombinationCount;
    if (seq().continuation) n -= seq().firstStage;
    return std::max<int32_t>(n, 1);
}

// Called again after each staged step command, because the choice between constant and variable
// iteration decides whether these four items show.
void showVariableIterationControls(WindowRef dialog) {
    bool constant = !isVariableStepIteration();
    for (int16_t item : {(int16_t)sequentialIncrementsLabel, (int16_t)sequentialIterationsLabel, (int16_t)17, (int16_t)18})
        showItem(dialog, item, constant);
}

void initSequentialOptionsDialog(WindowRef dialog) {
    uint16_t number = getOpenAnalysisOptionsTemplate();
    bool nonlinear = number == sequentialNonlinearOptions || number == nonlinearCombinationOptions ||
                     number == coupledNonlinearOptions;
    AnalysisSettings& s = analysisSettings;
    if (s.staged) s.factorMethod = 1;
    if (nonlinear) initStaticOptionsDialog(dialog);
    initStagedStepControls(dialog);
    // Intermediate results and kept point stresses are no options of a sequential run.
    s.keepIntermediateResults = 0;
    s.keepIntegrationPointStresses = 0;
    for (int16_t item : {(int16_t)24, (int16_t)33}) {
        setOptionCheck(dialog, item, false);
        enableOption(dialog, item, false);
    }
    // Cancel puts back the settings from before the opening, which resets the range.
    kept = seq();
    // The stages per file survive the reset below, raised to at least 1 so that the dialog opens
    // with a value confirm accepts.
    int16_t perFile = std::max<int16_t>(seq().stagesPerFile, 1);
    seq() = SequentialProcessing{};
    seq().lastStage = (int16_t)(countSequentialStages() - 1);
    seq().stagesPerFile = perFile;
    // The structural pass of a transient coupled run starting at its first stage
    // cannot append to the field's results.
    bool coupledPass = isCoupledStructuralAnalysis() && isTransientFieldAnalysis();
    seq().outputMode = coupledPass ? outputNewFile : outputAppend;
    enableOption(dialog, sequentialAppendOutput, !coupledPass);
    // The list gets the single entry 1, and its selection 0 matches the first stage of the reset
    // range.
    if (WindowRef from = getDialogItem(dialog, sequentialStartStage)) {
        clearControlStrings(from);
        addControlString(from, "1");
        setControlSelection(from, 0);
    }
    // LEAST: no stored stage results to continue from, so the start is always the first stage.
    enableOption(dialog, sequentialStartStage, false);
    showProcessing(dialog);
    showOutputMode(dialog);
    if (nonlinear) showVariableIterationControls(dialog);
}

int32_t handleSequentialOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification) {
    bool edit = notification == notifyEditChange;
    switch (item) {
    case itemOk: return confirm();
    // The range goes back before the shared handler deals with the rest of the cancelling.
    case itemCancel: seq() = kept; return handleSharedOptionsCommand(dialog, item, notification);
    case sequentialSingleSession: chooseSingleSession(dialog); return 0;
    case sequentialMultipleSessions:
        seq().continuation = 1;
        showProcessing(dialog);
        return 0;
    case sequentialEndStage: if (edit) editEndStage(dialog); return 0;
    case sequentialStartStage: return 0;
    case sequentialAppendOutput:
    case sequentialNewFile:
    case sequentialMultipleFiles:
        // The inverse of the numbering in showOutputMode: the append item gives mode 1, the next
        // one 2, the last one 3.
        seq().outputMode = (int16_t)(item - sequentialAppendOutput + 1);
        showOutputMode(dialog);
        return 0;
    case sequentialStagesPerFile: if (edit) editStagesPerFile(dialog); return 0;
    case variableIterationItem:
    case editIterationItem:
    case constantIterationItem:
        handleStagedStepCommand(dialog, item, notification);
        showVariableIterationControls(dialog);
        return 0;
    default: return handleStaticOptionsCommand(dialog, item, notification);
    }
}
