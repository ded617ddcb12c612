// The objects lying under one click, front first, and the small modal list (dialog 315)
// that Up and Down open after a curve, surface or volume pick to step the selection
// through them.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct Curve;
struct LoadSet;
struct Node;
struct SurfaceMesh;
struct VolumeMesh;

constexpr int16_t pickCandidateRoom = 50;
constexpr uint16_t candidateDialogTemplate = 315;

struct PickCandidateLists {
    Node* nodes[pickCandidateRoom];
    double nodeDepths[pickCandidateRoom];
    uint8_t nodeTags[pickCandidateRoom];   // 0 none, 1 on a curve, 2 on a surface mesh, 3 on a volume mesh
    Curve* curves[pickCandidateRoom];
    double curveDepths[pickCandidateRoom];
    SurfaceMesh* surfaces[pickCandidateRoom];
    double surfaceDepths[pickCandidateRoom];
    VolumeMesh* volumes[pickCandidateRoom];
    int16_t count;                 // of the current tool's list
    int16_t current;               // the dialog's current row
    WindowRef dialog;
    uint8_t dialogOpen;
};
extern PickCandidateLists PickCandidates;

// Fills the current tool's list at a window point (the node, curve, surface and volume
// tools; any other tool: none).
void gatherPickCandidates(int32_t x, int32_t y);
// The nearest displayed nodes, all of them when several lie equally near, front first.
void gatherNodeCandidates(PixelPoint point);
void gatherCurveCandidates(PixelPoint point);
// The displayed surface meshes with an element under the point, front first (with Alt
// held each surface is met by its farthest element it first hits).
void gatherSurfaceCandidates(PixelPoint point);
// The displayed volume meshes holding those surfaces, in the order of their front-most one.
void gatherVolumeCandidates(PixelPoint point);
// "N %d", with " (Line)", " (Surf)" or " (Vol)" when the nodes lie in different kinds
// of object; "C %d", "S %d" or "V %d", or with ":" and the object's name; numbered from 1.
void formatCandidateLabel(int16_t index, char text[256]);
// A right click without drag in the node, curve, surface or volume tool (the node tool
// while the boundary window is closed): a popup of the objects under the pointer, front
// first, commands pickPopupFirstCommand + row; true when it was shown.
constexpr int32_t pickPopupFirstCommand = 10000;
bool showPickPopupMenu();
// A row of that popup under the pointer: with "Mark Object Under Cursor" on, its object
// gets the hover highlight.
void hoverPickPopupItem(int32_t command);
// A row of that popup chosen: its object becomes the only one of its kind selected, and
// an open boundary or property window assigns its set to it. False for any other
// command or tool.
bool handlePickPopupCommand(int32_t command);
// A window of a floor above the views that takes picks as the attribute windows do: its
// owner registers it at start-up. window gives null while it is closed; assign gives its
// set to the selection after the results question, false when refused or not given.
struct PickHandOffHook {
    WindowRef (*window)() = nullptr;
    bool (*assign)() = nullptr;
};
void registerPickHandOff(const PickHandOffHook& hook);
// A double click of a selection tool (doubleClick: the flag the tool took) offered to the
// active attribute window, after the click has picked: its answer, 0 with no double click
// or no such window. After an answer of 1 with bucket mode on, returns only once the
// pointer has moved 3 pixels across or 2 up or down from where it was.
int16_t dispatchDoubleClickToAttributeWindow(bool doubleClick);
// Set while that wait runs.
bool isWaitingForPointerAfterDoubleClick();

// Up (previous) or Down after a curve, surface or volume pick: opens the list, or steps
// it while it is open.
void openCandidateDialog(bool previous);
// Makes a row current (-1: the next one, or the one before with previous) and selects its object.
void makeCandidateCurrent(WindowRef dialog, int16_t index, bool previous);

// The point force on a curve or line element whose arrow lies under the view point; null
// when none.
LoadSet* pickPointForceAt(PixelPoint p);
// Moves the force along its carrier while the button is held (from the press at start);
// on release its position snaps to the carrier's screen step. A set on two or more
// objects is not moved.
void dragPointLoadAlongCarrier(LoadSet* set, PixelPoint start);
// A press with the load window in front on a point force's arrow: the force becomes the
// window's current set and is dragged. False when the press is no such press.
bool dragPointForceAtPress();
