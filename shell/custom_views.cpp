// Custom and preset views.
// LEAST: custom and preset views are not built yet: their menus say so plainly and no
// slot holds a view; only the view saved with the model comes back ("Last Saved").
#include "shell/custom_views.h"

#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "shell/command_dispatch.h"
#include "shell/view_file_commands.h"

namespace {
constexpr int16_t lastSavedViewPosition = 2;
}

void handleSetCustomViewMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleGetCustomViewMenu(int16_t position) {
    if (position == lastSavedViewPosition && modelHasSavedView()) reloadViewFromModelFile();
    else reportChosenItemNotAvailable(position);
}
void handlePresetViewMenu(int16_t position) { reportChosenItemNotAvailable(position); }

uint8_t customViewDeleteMode = 0;
bool isCustomViewSlotUsed(int16_t) { return false; }
bool modelHasSavedView() { return modelFileState.modelSectionDirectory[slotViewState] > 0 && modelFilePath[0]; }
