// The "Stage List" window: for the selected curves, surface meshes or volume meshes, in
// which stages they are present and which property set their elements carry in each
// stage; edits stay in a copy until Apply writes them for all stages at once.
#pragma once

#include <cstdint>

#include "model/stage_table.h"
#include "platform/window_system.h"

struct Element;
struct PropertySet;

constexpr uint16_t stageListTemplate = 371;
// The help dialog of "?" and its picture item.
constexpr uint16_t stageListHelpTemplate = 201;
constexpr int16_t stageListHelpPicture = 2;
constexpr int16_t stageListRowLimit = 30;
// Inclusion states: all selected objects in the stage, none, some; nothing selected.
constexpr int16_t stageInclusionAll = 1, stageInclusionNone = 0, stageInclusionSome = -10, stageNoAnswer = -1;
// Property states besides a property-set index: no set, differing sets.
constexpr int16_t stagePropertyNone = 10000, stagePropertyDiffering = -10;

extern WindowRef stageListWindow;
extern int16_t stageListFirstRow;
extern int16_t stageListRowCount;
extern int16_t stageInclusionBefore[stageSlotCount], stageInclusionEdit[stageSlotCount];
extern int16_t stagePropertyBefore[stageSlotCount], stagePropertyEdit[stageSlotCount];

// Items of the window: row r has its marker, box, field and text at these bases + r.
enum StageListItem : int16_t {
    stageListApply = 1, stageListReset = 2, stageListScrollUp = 3, stageListScrollDown = 4, stageListHelp = 5,
    stageListFirstMarker = 11, stageListFirstBox = 41, stageListFirstField = 71, stageListFirstName = 101
};

void openStageListWindow();
void closeStageListUnlessKept(int16_t command);
void handleStageListCommand(int16_t id);
void refreshStageList();
void fillStageListRows();
void layoutStageList(bool keepCurrentVisible);
void scrollStageList(bool up);
void markCurrentStageRow(int16_t stageIndex);
int16_t computeStageInclusion(int16_t stage);
int16_t computeStageProperty(int16_t stage);
int16_t getCurvePropertyIndex(const Curve* curve, int16_t stage);
int16_t getSurfacePropertyIndex(const SurfaceMesh* surface, int16_t stage);
int16_t getVolumePropertyIndex(const VolumeMesh* volume, int16_t stage);
int16_t getElementStageProperty(PropertySet* const* slots, int16_t stage);
bool hasStageListSelection();
// 1 the set exists and suits the selection kind, 0 it belongs to another kind, -1 no such set.
int16_t propertySetFitsSelection(int32_t index);
void selectToolForStageList();
bool applyStageListChanges();
void assignElementStageProperty(Element* element, int32_t index, int16_t stage);
// Under the other tool window: top 2 pixels below its bottom, right edges aligned.
void placeWindowUnder(WindowRef window, WindowRef above);
