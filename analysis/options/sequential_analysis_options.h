// The sequential family of the analysis options: staged models (823, 826), nonlinear
// load combinations (833) and the structural pass of a coupled model whose field steps
// in time (827, 828). The stages (or combinations, or time steps) a run processes and
// how its results are saved; the nonlinear controls are the static family's.
#pragma once

#include <cstdint>

#include "model/analysis_kind.h"
#include "platform/window_system.h"

enum SequentialOptionItem : int16_t {
    sequentialSingleSession = 3, sequentialMultipleSessions = 4, sequentialEndStage = 5,
    sequentialAppendOutput = 12, sequentialNewFile = 13, sequentialMultipleFiles = 14, sequentialStagesPerFile = 15,
    sequentialStartStage = 16, sequentialIncrementsLabel = 27, sequentialIterationsLabel = 28
};

// The run's SequentialProcessing is analysisSetup.sequentialProcessing (model/analysis_kind.h).

// The output saving radios and the stages per file (items 12 to 15, the dynamic
// dialog's too); an entered count chooses "Save to multiple files".
void showOutputMode(WindowRef dialog);
void editStagesPerFile(WindowRef dialog);
// Stages of a staged model, else combinations of a nonlinear combination run, else time steps.
int32_t countSequentialStages();
// What a run has left to process: stages (staged), time steps (dynamic, transient or
// consolidation) or combinations, less the start when it continues; at least 1.
int32_t countRemainingSteps();
// "From" (item 16) lists the stored runs' start points, counted from 1; the first is chosen.
void fillRestartPointList(WindowRef dialog);
// A start point chosen in "From": a point after the first stage continues the stored runs.
void selectRestartPoint(WindowRef dialog);
// The checks of O.K. on a session from start to last (counted from 0) and the result
// files it makes (a part-filled last file counts when roundUp); a notice and false when
// one fails.
bool checkSessionRange(int32_t start, int32_t last, bool roundUp);
// Stored runs whose results lie in stage result files of their own.
int32_t countStoredResultFiles();
void initSequentialOptionsDialog(WindowRef dialog);
int32_t handleSequentialOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification);
// With variable step iteration the per-stage tables take the place of the increments
// and iterations fields.
void showVariableIterationControls(WindowRef dialog);
