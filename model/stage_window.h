// The "Sequential Stage" window: stages created, deleted, visited and named, objects
// included and excluded, the view choice and each stage's processing options.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct Stage;

constexpr uint16_t stageWindowTemplate = 545, geotechnicalStageWindowTemplate = 1201;
constexpr uint16_t incrementRatioTemplate = 1204, startingTimeHelpTemplate = 204;
constexpr int16_t startingTimeHelpPicture = 10;  // the picture item of the starting-time help

extern WindowRef stageWindow;           // null while closed
extern uint8_t stageListPanelShown;     // the object list panel on the right

// Opens the window, or raises it when open; a staged model without stages gets its first.
void openStageWindow();
// Closes the stage window unless the new command is one that works inside it.
void closeStageWindowUnlessKept(int16_t newCode);
void handleStageWindowCommand(int16_t control, int16_t notification);
void initialiseStageWindow();
// All controls from the current stage; nothing while the window is closed.
void refreshStageWindow();
void updateIncludeExcludeButtons();
// The geotechnical template's processing status controls from the current stage.
void refreshProcessingStatus();
// A new number of increments: the ratios become equal shares.
void setIncrementCount(Stage* stage, int16_t count);
// Dialog 1204 over the current stage's ratios; Cancel gives the ratios back.
bool showIncrementRatioDialog();
void showStartingTimeHelp();
void goToStage(int16_t index);
// -1 the previous stage, 1 the next; nothing at either end.
void stepStage(int16_t direction);
void updateStageWindowLayout(bool mayMove);
// The separate object list window takes the list: the panel and its button stand aside
// while it is open.
void hideStageListPanelButton();
void showStageListPanelButton();
// Edit > Undo (redo false) and Redo of the last Include or Exclude; false when the last
// action was none of them or there is no such step to take.
bool stepStageListChange(bool redo);
// Registers the stage window's exit routine with the session, and the closing of the
// stage window and stage list that follows every leave of the running command; run at
// start-up.
void registerStageCommandExits();

// While one lives the program fills the stage dialogs' controls itself: the
// notifications that causes are not the user's.
struct StageControlsFilling {
    uint8_t saved;
    StageControlsFilling() : saved(messageSuppressionFlag) { messageSuppressionFlag = 1; }
    ~StageControlsFilling() { messageSuppressionFlag = saved; }
    StageControlsFilling(const StageControlsFilling&) = delete;
    StageControlsFilling& operator=(const StageControlsFilling&) = delete;
};
