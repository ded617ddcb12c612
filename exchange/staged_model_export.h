// File > Export...: a range of construction stages written as a staged model file, or
// the results report as text, through the save dialog of the export types and the
// "Staged Model Export" dialog (161).
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// The dialog's settings; the range itself (exportFromStage, exportToStage) is the
// model writer's (model/stage_sections.h).
extern bool exportAsStagedModel, exportIncludesSolvedData, exportSolvedDataAsInitial;

// True when a file was written.
bool exportStagedModel();
// -1 at the opening; 1 for an accepted O.K., -1 for Cancel, else 0.
int32_t handleStagedModelExportDialog(WindowRef dialog, int16_t item);
