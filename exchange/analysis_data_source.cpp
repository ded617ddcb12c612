// Dialog 166 over the stored stages and steps of another model file, and the step it
// leaves for the import that asked.
#include "exchange/analysis_data_source.h"

#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"

#include <algorithm>
#include <cstdio>

// Lets an import choose one stored stage and step of another model file. chooseAnalysisDataStep
// reads that file's step catalogue, fills the shared analysisDataSource with limits and first
// choices, and then runs the dialog. Each edit goes through handleAnalysisSourceDialog to a field
// reader that changes the same record, and O.K. lets the chooser copy the result into the caller's
// SourceStep. The record keeps 0-based indices while the fields show numbers from 1, and it has to
// be filled before the dialog opens because the set-up takes its numbers from it.
AnalysisDataSource analysisDataSource;

namespace {

constexpr uint16_t analysisSourceDialog = 166;

const DialogItemTemplate analysisSourceItems[] = {
    {itemHeadline, itemStaticText, "Source Stage of Importing Data", 8, 6, 180, 12, 0},
    {6, itemStaticText, "Stage", 8, 26, 40, 10, 0},
    {analysisSourceStageEdit, itemEdit, "", 50, 24, 40, 12, 0},
    {7, itemStaticText, "Step", 100, 26, 30, 10, 0},
    {analysisSourceStepEdit, itemEdit, "", 132, 24, 40, 12, 0},
    {analysisSourceFileLabel, itemStaticText, "", 8, 44, 180, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 40, 62, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 104, 62, 50, 14, 0},
};

intptr_t analysisSourceProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        setItemHeadlineFont(dialog, itemHeadline);
        handleAnalysisSourceDialog(dialog, -1);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t item = (int16_t)(word & 0xffff);
    uint16_t notification = (uint16_t)(word >> 16);
    bool edit = item == analysisSourceStageEdit || item == analysisSourceStepEdit;
    // An edit field also sends notices that change nothing; only a change of its text is worth
    // checking, otherwise the same range notice could appear again.
    if (edit && notification != notifyEditChange) return 1;
    int32_t result = handleAnalysisSourceDialog(dialog, item);
    if (result != 0) endDialog(dialog, result);
    return 1;
}

const DialogTemplate analysisSourceTemplates[] = {
    {analysisSourceDialog, "Source Stage of Importing Data", 196, 84, analysisSourceItems,
     (int32_t)(sizeof analysisSourceItems / sizeof analysisSourceItems[0]), analysisSourceProc},
};
DialogTemplateTable analysisSourceTemplateTable(analysisSourceTemplates, 1);

// The program's own change of a field sends no edit notice back.
void showQuietly(WindowRef dialog, int16_t item, int32_t value) {
    // The flag is put back to its former value rather than to 0, so a call made while messages are
    // already suppressed leaves them suppressed.
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setDialogItemInt(dialog, item, value);
    messageSuppressionFlag = kept;
}

void noticeWithCount(const char* format, int32_t count) {
    char text[160];
    snprintf(text, sizeof text, format, (int)count);
    showNotice(text);
}

const char* stageTooLow = "The applying stage No. should be greater than 0.";
const char* stageTooHigh = "The applying stage No. exceeds the number of model stages, %d.";
const char* stepTooLow = "The applying step No. should be greater than 0.";
const char* stepTooHigh = "The applying step No. exceeds the number of the last step, %d.";

// A stage of its own steps offers them, the last one first.
void takeStageSteps(WindowRef dialog) {
    AnalysisDataSource& s = analysisDataSource;
    // Only stages with steps of their own change the step limit. In other files the limit set by
    // chooseAnalysisDataStep stays as it is.
    if (!s.stagesKeepSteps || s.importStageIndex >= (int16_t)s.sourceStageSteps.size()) return;
    int32_t count = s.sourceStageSteps[(size_t)s.importStageIndex];
    // A stage of 5 steps gives index 4 for both the choice and the limit, and the field shows 5.
    // Stages of one step or none give index 0, which disables the step field below.
    s.sourceStepIndex = s.sourceLastStepIndex = count > 0 ? count - 1 : 0;
    showQuietly(dialog, analysisSourceStepEdit, count);
    (s.sourceLastStepIndex != 0 ? enableDialogItem : disableDialogItem)(dialog, analysisSourceStepEdit);
}

void readStageField(WindowRef dialog) {
    AnalysisDataSource& s = analysisDataSource;
    int32_t n = 0;
    // When no number can be got from the field, the last choice stands and no notice appears.
    if (!getDialogItemInt(dialog, analysisSourceStageEdit, &n)) return;
    if (n < 1) {
        showNotice(stageTooLow);
        s.importStageIndex = 0;
        showQuietly(dialog, analysisSourceStepEdit, s.sourceStepIndex + 1);
    } else if (n > s.sourceLastStageIndex + 1) {
        // With 4 stages the last index is 3, so typing 5 brings the notice with the number 4 and
        // sets the choice to index 3.
        noticeWithCount(stageTooHigh, s.sourceLastStageIndex + 1);
        s.importStageIndex = s.sourceLastStageIndex;
    } else {
        s.importStageIndex = (int16_t)(n - 1);
    }
    // Done after the stage has been brought into range, so that the step limit belongs to the
    // stage really chosen.
    takeStageSteps(dialog);
}

void readStepField(WindowRef dialog) {
    AnalysisDataSource& s = analysisDataSource;
    int32_t n = 0;
    if (!getDialogItemInt(dialog, analysisSourceStepEdit, &n)) return;
    if (n < 1) {
        showNotice(stepTooLow);
        s.sourceStepIndex = 0;
        showQuietly(dialog, analysisSourceStepEdit, 1);
    } else if (n > s.sourceLastStepIndex + 1) {
        noticeWithCount(stepTooHigh, s.sourceLastStepIndex + 1);
        // The choice falls back to the last step and the field is rewritten to match, so that O.K.
        // takes what is shown.
        s.sourceStepIndex = s.sourceLastStepIndex;
        showQuietly(dialog, analysisSourceStepEdit, s.sourceStepIndex + 1);
    } else {
        s.sourceStepIndex = n - 1;
    }
}

// The choice as it stands, told when out of range; true when it may be taken.
bool choiceInRange() {
    const AnalysisDataSource& s = analysisDataSource;
    // A file without stages needs no check here, since readStepField already keeps its step
    // between 0 and the last index.
    if (!s.staged) return true;
    const char* refusal = s.importStageIndex < 0         ? stageTooLow
                          : s.sourceStepIndex < 0      ? stepTooLow
                          : s.importStageIndex > s.sourceLastStageIndex ? stageTooHigh
                          : s.sourceStepIndex > s.sourceLastStepIndex ? stepTooHigh
                                                                       : nullptr;
    if (!refusal) return true;
    // The two "greater than 0" texts hold no %d, so the number passed along with them is simply
    // not printed.
    noticeWithCount(refusal, refusal == stageTooHigh ? s.sourceLastStageIndex + 1 : s.sourceLastStepIndex + 1);
    return false;
}

}  // namespace

int32_t handleAnalysisSourceDialog(WindowRef dialog, int16_t item) {
    AnalysisDataSource& s = analysisDataSource;
    switch (item) {
    case -1: {
        s.importStageIndex = 0;
        showQuietly(dialog, analysisSourceStageEdit, 1);
        showQuietly(dialog, analysisSourceStepEdit, s.sourceStepIndex + 1);
        // With one stage or one step there is nothing to choose, so the field is shown but locked.
        if (s.sourceLastStageIndex == 0) disableDialogItem(dialog, analysisSourceStageEdit);
        if (s.sourceLastStepIndex == 0) disableDialogItem(dialog, analysisSourceStepEdit);
        std::string label = "of " + s.analysisDataFileName;
        setDialogItemText(dialog, analysisSourceFileLabel, label.c_str());
        return 0;
    }
    case analysisSourceStageEdit: readStageField(dialog); return 0;
    case analysisSourceStepEdit: readStepField(dialog); return 0;
    // A refused choice returns 0, which keeps the dialog open after the notice.
    case itemOk: return choiceInRange() ? 1 : 0;
    case itemCancel: return -1;
    default: return 0;
    }
}

bool chooseAnalysisDataStep(const char* path, bool seepageOfSameMesh, SourceStep* step) {
    *step = SourceStep{};
    SourceStepCatalogue steps;
    bool solved = false;
    if (!readStepsOfModelFile(path, seepageOfSameMesh, &steps, &solved)) {
        // A file of this model without results has nothing to offer; another file is
        // left for the import to refuse.
        if (!steps.ofThisModel || solved) return true;
        showNotice(steps.unmarked     ? "Data cannot be imported."
                   : steps.unreadable ? "Failed to locate the analysis data."
                                      : "Unsolved data file.");
        return false;
    }
    if (steps.stepsMissing) {
        showNotice("Failed to locate the nonlinear analysis data.");
        return false;
    }
    AnalysisDataSource& s = analysisDataSource;
    // The whole record is reset first, so that no stage list or limit of an earlier file survives
    // into this choice.
    s = AnalysisDataSource{};
    s.analysisDataFileName = path;
    s.sourceComponentCount = (int16_t)std::clamp<int32_t>(steps.componentCount, 0, INT16_MAX);
    // Without a step list there is nothing to ask: the caller gets the default SourceStep set at
    // the top.
    if (steps.list < 0 || steps.stepCounts.empty()) return true;
    s.staged = steps.list == stageStepList;
    s.stagesKeepSteps = s.staged && steps.stagesKeepSteps;
    if (s.staged) {
        s.sourceLastStageIndex = (int16_t)(steps.stageCount > 0 ? steps.stageCount - 1 : 0);
        s.sourceStageSteps = steps.stepCounts;
        // Stages that keep no steps count as one step each, so both indices become 0 and the step
        // field opens locked at 1.
        int32_t first = s.stagesKeepSteps ? steps.stepCounts[0] : 1;
        s.sourceStepIndex = s.sourceLastStepIndex = first > 0 ? first - 1 : 0;
    } else {
        // An unstaged run has a single count: 12 steps give index 11, and the dialog opens at step
        // 12.
        int32_t count = steps.stepCounts[0];
        s.sourceStepIndex = s.sourceLastStepIndex = count > 0 ? count - 1 : 0;
    }
    s.importStageIndex = 0;
    // An ending other than O.K. counts as a cancel and leaves the caller's step at its default.
    if (runModalDialog(analysisSourceDialog, programFrameWindow(), analysisSourceProc) != 1) return false;
    step->list = steps.list;
    step->stage = s.staged ? s.importStageIndex : 0;
    // Where stages keep no steps of their own, the stage alone names the data and the step is 0.
    step->step = s.staged && !s.stagesKeepSteps ? 0 : s.sourceStepIndex;
    return true;
}
