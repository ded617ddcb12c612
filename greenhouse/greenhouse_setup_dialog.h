// The house set-up of the greenhouse (type, spans and roof, the multi-span frame type and
// the units of frame and section dimensions) and the "Project Setup" dialog that edits it.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// The multi-span frame types: "10-Multi-1" and "12-Multi-1".
constexpr int16_t multiSpanTenMultiOne = 1, multiSpanTwelveMultiOne = 2;

struct GreenhouseHouseSetup {
    int16_t houseVariant;         // 0 "Simple Arch Type", 1 "Three Quarter Type", 2 "Propped Arch Type",
                                  // 3 to 5 types without a control; -1 none chosen yet
    int16_t spanCount;            // doubled for a double roof
    uint8_t isDoubleRoof;
    int16_t multiSpanHouseType;   // 1 "10-Multi-1", 2 "12-Multi-1"
    int16_t lengthUnit;           // frame dimensions: 0 m, 1 cm, 2 mm
    int16_t sectionUnit;          // section dimensions, the same codes
};
extern GreenhouseHouseSetup houseSetup;
// House type, frame unit, section unit and span count as the dialog found them.
extern int16_t savedHouseSetup[4];
// The single-span house: one span of the simple arch.
extern uint8_t simpleArchHouse;
// The explanatory picture the last choice or the group under the pointer called for.
extern int16_t projectSetupPicture;
// Which hover zone set it: 0 none, 1 "Single", 2 "Multiple", 3 "Types", 4 "Frame
// Dimension", 5 "Section Dimension".
extern int16_t projectSetupHoverZone;
extern WindowRef projectSetupDialog;

constexpr uint16_t greenhouseSetupTemplate = 7001, greenhouseNewProjectTemplate = 7002;
// The line of the recent projects last handled in "New Project"; -1 none, kept for the run.
extern int16_t recentListSelection;

void resetGreenhouseHouseSetup();
// Draws the house just read (or, when reading failed, "The file does not exist.") into the
// preview picture of "New Project": its members built and drawn as the view turns them,
// fitted to the area, with its length, base width and crest height, below a table of
// rafter and purlin counts and pipe sizes. The model is empty afterwards (discardPreviewModel).
void drawRecentProjectPreview(WindowRef dialog, bool read);
// Empties the model tables of the preview's curves, nodes, points and property sets.
void discardPreviewModel();
// Low byte 0 when cancelled, 1 when ended with the set-up unchanged, 0xFF when the house
// type, a unit or the span count changed.
int32_t showGreenhouseDefinitionDialog(bool newProject);
// "New Project": 1 when a project was opened or Start kept the set-up, -1 when Start
// changed it, 0 when the dialog was closed.
int32_t showNewProjectDialog();
// At launch when no model was named: "New Project", and a changed set-up starts a new project.
void runStartupProjectDialog();
void restoreSavedHouseSetup();
// File > "Project Setup..." of the greenhouse edition.
void runGreenhouseProjectSetup();
