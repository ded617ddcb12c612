// The "Local Axis" window of the Assign menu: local axis sets created, named, chosen and
// deleted; their kind, arrangement and axes defined from drawn or picked lines, circles
// and nodes; assigned to and removed from the picked objects with Undo; and the view
// overlay of the objects that carry them, the definition and the element triads.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/window_system.h"

struct Curve;
struct Element;
struct LocalAxisSet;
struct SurfaceMesh;
struct VolumeMesh;

enum LocalAxisPanelControl : int16_t {
    axisKindList = 8, axisSetFirst = 9, axisSetSecond = 10, axisReverse = 11, axisClear = 12, axisRectangular = 13,
    axisRadial = 14, axisSpherical = 15, axisMethodInput = 17, axisMethodSelect = 18, axisMethodComputed = 19,
    axisSelectorGroup = 20, axisSelectorFirst = 21, axisSelectorSecond = 22, axisStatusLine = 23, axisShowX = 24,
    axisShowY = 25, axisShowZ = 26, axisSettingHelp = 27, axisArrangementHelp = 28, axisMethodHelp = 29
};
// How the window takes an axis: a line drawn with the line tool, a picked curve, or
// computed (radial sets: from the circumferential curve).
enum LocalAxisMethod : int16_t { axisMethodDrawn = 1, axisMethodPicked = 2, axisMethodFromFrame = 3 };
constexpr uint16_t localAxisPanelDialog = 497, localAxisSettingHelpDialog = 196, localAxisArrangementHelpDialog = 197,
                   localAxisMethodHelpDialog = 198;

// The window's unit; nothing of it is stored with the model. The handle is localAxisPanel.
struct LocalAxisWindowState {
    int16_t definitionMethod = axisMethodPicked;
    uint8_t showElementAxis[3] = {0, 0, 0};   // boxes 24 to 26
    int32_t curveCountAtOpen = 0;              // curves beyond it are temporary axis lines
    uint8_t redrawOnClose = 0;
    // Every link before the last assignment, removal or deletion, for Undo.
    std::vector<std::pair<Curve*, LocalAxisSet*>> savedCurveLinks;
    std::vector<std::pair<SurfaceMesh*, LocalAxisSet*>> savedSurfaceLinks;
    std::vector<std::pair<VolumeMesh*, LocalAxisSet*>> savedVolumeLinks;
    std::vector<std::pair<Element*, LocalAxisSet*>> savedElementLinks;
};
LocalAxisWindowState& localAxisWindowState();

void openLocalAxisWindow();
void closeLocalAxisWindow(int16_t newCode);
void handleLocalAxisPanelCommand(int16_t control, uint16_t notification);
// After a pick or a drawn line: the panel's captions, enabling and status again.
void refreshLocalAxisPanel();
bool isLocalAxisWindowActive();

void createLocalAxisSet();
void selectLocalAxisSet(int32_t index);
void changeLocalAxisSetKind(int16_t entry);

// Axis definition (which: 0 the first axis, 1 the second); false when nothing changed.
bool setLocalAxisFromLine(int16_t which);
void setSphereCenter();
void clearSphereCenter();
void clearLocalAxis();
void reverseLocalAxisDirection();

// Assignment and removal.
void confirmAndAssignLocalAxisSet();
void assignLocalAxisSetToSelection();
void pickLocalAxisSetOfSelection();
void removeLocalAxisSetFromSelection();
// Unlinks the current set everywhere; true when some link went.
bool unlinkCurrentLocalAxisSet();
void deleteCurrentLocalAxisSet();
void purgeUnusedLocalAxisSets();
void undoLocalAxisAssignment();
void undoLocalAxisDeletion();
// A double click in the view: 1 the set of the object was taken over, 0 nothing hit, -1
// otherwise (an object without a set is offered the current one).
int16_t handleLocalAxisDoubleClick();

// The overlay of the open window, drawn into the view image.
void drawLocalAxisOverlay();
