// The sequential family of the analysis options. The processing range and the output
// saving are kept as the dialog opens and put back by Cancel; the nonlinear fields go
// through the static family's rules.
#include "analysis/options/sequential_analysis_options.h"

#include "analysis/options/analysis_options.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/options/static_analysis_options.h"
#include "analysis/options/step_table_dialogs.h"
#include "attributes/records/load_combinations.h"
#include "analysis/drivers/stage_result_files.h"
#include "model/analysis_kind.h"
#include "model/stage_run_table.h"
#include "model/stage_table.h"
#include "platform/dialog_templates.h"
#include "platform/notices.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace {

SequentialProcessing kept;

SequentialProcessing& seq() { return analysisSetup.sequentialProcessing; }

void showItem(WindowRef dialog, int16_t item, bool on) {
    if (WindowRef control = getDialogItem(dialog, item)) showWindow(control, on ? showNormal : showHide);
}

void showProcessing(WindowRef dialog) {
    setOptionCheck(dialog, sequentialSingleSession, !seq().continuation);
    setOptionCheck(dialog, sequentialMultipleSessions, seq().continuation);
    showOptionInteger(dialog, sequentialEndStage, seq().endStage + 1);
}


void chooseSingleSession(WindowRef dialog) {
    seq().continuation = 0;
    seq().startStage = seq().restartPoints[0];
    if (WindowRef from = getDialogItem(dialog, sequentialStartStage)) setControlSelection(from, 0);
    showProcessing(dialog);
}

void editEndStage(WindowRef dialog) {
    int32_t value;
    if (!readOptionInteger(dialog, sequentialEndStage, &value) || value < 1 || value > INT16_MAX) return;
    seq().endStage = (int16_t)(value - 1);
    // Stopping before the last stage leaves the rest to a later session.
    if (seq().endStage < countSequentialStages() - 1 && !seq().continuation) {
        seq().continuation = 1;
        setOptionCheck(dialog, sequentialSingleSession, false);
        setOptionCheck(dialog, sequentialMultipleSessions, true);
    }
}


int32_t confirm() {
    int32_t n = countSequentialStages();
    SequentialProcessing& p = seq();
    if (p.continuation && p.endStage < p.startStage) {
        showNotice("The ending stage number should be greater than or equal to the starting stage number!");
        return 0;
    }
    if (p.continuation && p.endStage > n - 1) {
        showNotice("The ending stage number is out of range!");
        return 0;
    }
    if (p.restartPointCount >= 99 && p.endStage < n) {
        showNotice("The processing has been splitted into too many files!");
        return 0;
    }
    if (p.stagesPerFile <= 0) {
        showNotice("The number of stages in a file should be greater than 0!");
        return 0;
    }
    int32_t first = p.continuation ? p.startStage : 0, last = p.continuation ? p.endStage : n - 1;
    int32_t files = (last - first + p.stagesPerFile) / p.stagesPerFile;
    if (p.outputMode == outputMultipleFiles && countStoredResultFiles() + files > 97) {
        showNotice("Too many files for output data!");
        return 0;
    }
    if (!p.continuation) {
        p.startStage = 0;
        p.endStage = (int16_t)(n - 1);
    }
    return 1;
}

}  // namespace

void fillRestartPointList(WindowRef dialog) {
    buildRestartPointList();
    SequentialProcessing& q = seq();
    q.startStage = q.restartPoints[0];
    WindowRef from = getDialogItem(dialog, sequentialStartStage);
    if (!from) return;
    clearControlStrings(from);
    char text[16];
    for (int16_t i = 0; i < q.restartPointCount; ++i) {
        snprintf(text, sizeof text, "%d", q.restartPoints[i] + 1);
        addControlString(from, text);
    }
    setControlSelection(from, 0);
}

void selectRestartPoint(WindowRef dialog) {
    WindowRef from = getDialogItem(dialog, sequentialStartStage);
    int32_t chosen = from ? getControlSelection(from) : -1;
    SequentialProcessing& q = seq();
    if (chosen < 0 || chosen >= q.restartPointCount) return;
    q.startStage = q.restartPoints[chosen];
    if (q.startStage == 0) return;
    q.continuation = 1;
    setOptionCheck(dialog, sequentialSingleSession, false);
    setOptionCheck(dialog, sequentialMultipleSessions, true);
    enableOption(dialog, sequentialAppendOutput, true);
}

bool checkSessionRange(int32_t start, int32_t last, bool roundUp) {
    const SequentialProcessing& q = seq();
    const char* notice = nullptr;
    if (last < start) notice = "The ending stage number should be greater than or equal to the starting stage number!";
    else if (q.restartPointCount >= 99) notice = "The processing has been splitted into too many files!";
    else if (q.stagesPerFile <= 0) notice = "The number of stages in a file should be greater than 0!";
    else if (q.outputMode == outputMultipleFiles &&
             countStoredResultFiles() + (last - start + 1 + (roundUp ? q.stagesPerFile - 1 : 0)) / q.stagesPerFile > 97)
        notice = "Too many files for output data!";
    if (notice) showNotice(notice);
    return !notice;
}

int32_t countStoredResultFiles() {
    int32_t n = 0;
    for (int16_t i = 0; i < stageTables.stageRunTable.stageRunCount && i < stageRunCapacity; ++i)
        if (stageTables.stageRunTable.entries[i].ownFile && stageTables.stageRunTable.entries[i].lastStage >= 0) ++n;
    return n;
}

void showOutputMode(WindowRef dialog) {
    for (int16_t mode = outputAppend; mode <= outputMultipleFiles; ++mode)
        setOptionCheck(dialog, (int16_t)(sequentialAppendOutput + mode - 1), seq().outputMode == mode);
    showOptionInteger(dialog, sequentialStagesPerFile, seq().stagesPerFile);
}

void editStagesPerFile(WindowRef dialog) {
    int32_t value;
    if (!readOptionInteger(dialog, sequentialStagesPerFile, &value) || value > INT16_MAX) return;
    seq().stagesPerFile = (int16_t)value;
    seq().outputMode = outputMultipleFiles;
    for (int16_t mode = outputAppend; mode <= outputMultipleFiles; ++mode)
        setOptionCheck(dialog, (int16_t)(sequentialAppendOutput + mode - 1), mode == outputMultipleFiles);
}

int32_t countSequentialStages() {
    int32_t n = analysisSettings.staged        ? stageTables.stageCount
                : isNonlinearLoadCombination() ? attributeSetTables.loadCombinationCount
                                               : timeStepCount;
    return std::max<int32_t>(n, 1);
}

int32_t countRemainingSteps() {
    const AnalysisSettings& s = analysisSettings;
    int32_t n = 1;
    if (s.staged) n = stageTables.stageCount;
    else if (isDynamicStructural()) n = dynamicSettings.lastStep + 1;
    else if (s.transient || isGeotechnicalConsolidation()) n = timeStepCount;
    else if (isNonlinearLoadCombination()) n = attributeSetTables.loadCombinationCount;
    if (seq().continuation) n -= seq().startStage;
    return std::max<int32_t>(n, 1);
}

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
    int16_t perFile = std::max<int16_t>(seq().stagesPerFile, 1);
    seq() = SequentialProcessing{};
    seq().endStage = (int16_t)(countSequentialStages() - 1);
    seq().stagesPerFile = perFile;
    // The structural pass of a transient coupled run starting at its first stage
    // cannot append to the field's results.
    bool coupledPass = isCoupledStructuralAnalysis() && isTransientFieldAnalysis();
    seq().outputMode = coupledPass ? outputNewFile : outputAppend;
    enableOption(dialog, sequentialAppendOutput, !coupledPass);
    fillRestartPointList(dialog);
    showProcessing(dialog);
    showOutputMode(dialog);
    if (nonlinear) showVariableIterationControls(dialog);
}

int32_t handleSequentialOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification) {
    bool edit = notification == notifyEditChange;
    switch (item) {
    case itemOk: return confirm();
    case itemCancel: seq() = kept; return handleSharedOptionsCommand(dialog, item, notification);
    case sequentialSingleSession: chooseSingleSession(dialog); return 0;
    case sequentialMultipleSessions:
        seq().continuation = 1;
        showProcessing(dialog);
        return 0;
    case sequentialEndStage: if (edit) editEndStage(dialog); return 0;
    case sequentialStartStage:
        if (notification == notifySelectionChange) selectRestartPoint(dialog);
        return 0;
    case sequentialAppendOutput:
    case sequentialNewFile:
    case sequentialMultipleFiles:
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
