// The options of a staged model brought in by File > Import: dialog 162 "Model Stage
// Import" collects how the file's solved data is to be taken and into which stage.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// The import under way and the staged options chosen; kept between commands.
enum ImportKind : int16_t { importNone = 0, importModelPartKind = 1, importStagedModel = 2, importDxf = 4, importMeshText = 5 };
enum StagedImportOption : int16_t { adoptSolvedData = 1, appendModelAndSolvedData = 2, appendModelOnly = 3 };
struct StagedImportChoice {
    int16_t importKind = importNone;
    int16_t importStageIndex = 0;             // 0-based
    int16_t stagedImportOption = adoptSolvedData;
};
StagedImportChoice& stagedImportChoice();

enum StagedImportControl : int16_t {
    stagedAdoptRadio = 13, stagedAppendSolvedRadio = 14, stagedAppendModelRadio = 15, stagedStageEdit = 16
};
constexpr uint16_t stagedImportDialog = 162;

// What O.K. of dialog 162 does with the file at path, by the option chosen. "Adopt the
// solved data": the displacements and stresses of the file's stored step (dialog 166
// asks for it when the file keeps several) become the imported in-situ stresses, and
// the chosen stage starts from them. "Append the model only": the file's model merged
// where it lies. "Append the model and solved data": the merge, then the solved data
// paired with the merged mesh. False, after the notice, when nothing more was taken; a
// merged model stays merged when its solved data is refused.
bool importStagedModelFile(const char* path);

// Shows dialog 162 modally: 1 after O.K., -1 after Cancel.
int32_t showStagedModelImportDialog();
// The dialog's handler: item -1 sets it up; 1 closes with O.K., -1 with Cancel, 0 stays.
int32_t handleStagedModelImportDialog(WindowRef dialog, int16_t item);
