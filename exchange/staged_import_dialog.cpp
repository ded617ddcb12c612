// Dialog 162: the staged options of an imported model, checked against the open model's
// stages before it closes with O.K.
#include "exchange/staged_import_dialog.h"

#include "attributes/records/in_situ_from_stage.h"
#include "attributes/records/in_situ_stress.h"
#include "exchange/analysis_data_source.h"
#include "exchange/imported_tables.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"

namespace {

// The one choice shared by the dialog and the import. The dialog handler writes into it as the
// user edits, not at O.K., so a cancelled dialog leaves its edits here until the next opening sets
// the starting values again.
StagedImportChoice choice;

const DialogItemTemplate stagedImportItems[] = {
    {itemHeadline, itemStaticText, "Model Stage Import", 8, 6, 200, 12, 0},
    {stagedAdoptRadio, itemRadioButton, "Adopt the solved data", 8, 26, 100, 12, 0},
    {17, itemStaticText, "into stage", 112, 28, 36, 10, 0},
    {stagedStageEdit, itemEdit, "", 150, 26, 24, 12, 0},
    {18, itemStaticText, "of current model", 178, 28, 60, 10, 0},
    {stagedAppendSolvedRadio, itemRadioButton, "Append the model and solved data", 8, 44, 150, 12, 0},
    {stagedAppendModelRadio, itemRadioButton, "Append the model only", 8, 60, 150, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 60, 80, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 130, 80, 50, 14, 0},
};

intptr_t stagedImportDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    // Messages caused by the handler's own changes to the items are dropped while the flag is set.
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        setItemHeadlineFont(dialog, itemHeadline);
        handleStagedModelImportDialog(dialog, -1);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t item = (int16_t)(word & 0xffff);
    uint16_t notification = (uint16_t)(word >> 16);
    // An edit box also notifies about focus and redraw; only a changed text needs the stage number
    // read again.
    if (item == stagedStageEdit && notification != notifyEditChange) return 1;
    int32_t result = handleStagedModelImportDialog(dialog, item);
    // Zero keeps the dialog open, so a refused O.K. lets the user correct the stage; 1 and -1
    // close it as accepted and cancelled.
    if (result != 0) endDialog(dialog, result);
    return 1;
}

const DialogTemplate stagedImportTemplates[] = {
    {stagedImportDialog, "Model Stage Import", 244, 102, stagedImportItems,
     (int32_t)(sizeof stagedImportItems / sizeof stagedImportItems[0]), stagedImportDialogProc},
};
DialogTemplateTable stagedImportTemplateTable(stagedImportTemplates, 1);

// The solved state of the file's chosen step as the state the stage starts from.
bool adoptSolvedState(const char* path, int16_t stageIndex) {
    if (stageIndex < 0 || stageIndex >= stageTables.stageCount || !stageTables.stageTable[stageIndex]) return false;
    SourceStep step;
    if (!chooseAnalysisDataStep(path, false, &step)) return false;
    // A negative list means no particular step was picked, and the import then gets a null step.
    if (!importInSituStressesFromFile(path, step.list >= 0 ? &step : nullptr)) return false;
    inSituStress.inSituStressField.method = importedStresses;
    stageTables.stageTable[stageIndex]->assumedInSituStress = 1;
    modelFileState.modelModifiedFlag = 1;
    return true;
}

}  // namespace

bool importStagedModelFile(const char* path) {
    const StagedImportChoice& c = choice;
    // The two append options bring in the model part first. Appending the model only ends there
    // and does not use the stage index; the other two options go on to the solved state.
    if (c.stagedImportOption != adoptSolvedData && !importModelPartFile(path)) return false;
    if (c.stagedImportOption == appendModelOnly) return true;
    return adoptSolvedState(path, c.importStageIndex);
}

StagedImportChoice& stagedImportChoice() { return choice; }

// Handles one item of the dialog, with -1 standing for its opening. Returns 0 to stay open, 1 for
// an accepted choice and -1 for Cancel.
int32_t handleStagedModelImportDialog(WindowRef dialog, int16_t item) {
    StagedImportChoice& c = choice;
    switch (item) {
    case -1: {
        const StageTables& t = stageTables;
        c.importStageIndex = analysisSettings.staged && t.currentStage ? findStageIndex(t.currentStage) : 0;
        // findStageIndex can give a negative index; the first stage is then proposed.
        if (c.importStageIndex < 0) c.importStageIndex = 0;
        c.importKind = importStagedModel;
        c.stagedImportOption = adoptSolvedData;
        checkRadioButton(dialog, stagedAdoptRadio, stagedAppendModelRadio, stagedAdoptRadio);
        // Filling the edit box sends a change notification back to the dialog procedure, which the
        // flag makes it ignore. The earlier value is restored rather than cleared, in case a
        // caller had already set it.
        uint8_t kept = messageSuppressionFlag;
        messageSuppressionFlag = 1;
        setDialogItemInt(dialog, stagedStageEdit, c.importStageIndex + 1);
        messageSuppressionFlag = kept;
        return 0;
    }
    case stagedAdoptRadio:
    case stagedAppendSolvedRadio:
    case stagedAppendModelRadio:
        // The option follows from the button's distance to the first one, so the third button
        // gives adoptSolvedData + 2. The three button numbers and the three option values must
        // each stay consecutive and in the same order.
        c.stagedImportOption = (int16_t)(adoptSolvedData + (item - stagedAdoptRadio));
        checkRadioButton(dialog, stagedAdoptRadio, stagedAppendModelRadio, item);
        return 0;
    case stagedStageEdit: {
        int32_t n = 0;
        // The box shows stages from 1 while the index counts from 0, so 3 is stored as 2. Text
        // that is not a number keeps the last index; an entry of 0 becomes -1, which O.K. refuses.
        if (getDialogItemInt(dialog, stagedStageEdit, &n)) c.importStageIndex = (int16_t)(n - 1);
        return 0;
    }
    case itemOk:
        // Checked whatever option is chosen.
        if (c.importStageIndex < 0) {
            showNotice("The applying stage No. should be greater than 0.");
            return 0;
        }
        // With four stages, an entry of 4 gives index 3 and passes, while 5 gives index 4 and is
        // refused.
        if (c.importStageIndex >= stageTables.stageCount) {
            showNoticeFormat("The applying stage No. exceeds the number of model stages, %d.", stageTables.stageCount);
            return 0;
        }
        return 1;
    case itemCancel: return -1;
    default: return 0;
    }
}

int32_t showStagedModelImportDialog() {
    return runModalDialog(stagedImportDialog, programFrameWindow(), stagedImportDialogProc);
}
