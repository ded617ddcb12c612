// The geometry tool over a house of one span: a press picks a whole rafter frame or one
// purlin, highlights it and labels its dimension; the members the tool may not move are
// refused with a notice.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window_system.h"

struct Curve;
struct Node;

// 0 a frame; else the purlin's place: 6, 7 on the left or right wall, 8, 9 on the left or
// right roof, 11, 12 underground on the left or right.
enum : int16_t { editedFrame = 0, editedLeftWallPurlin = 6, editedRightWallPurlin = 7, editedLeftRoofPurlin = 8,
                 editedRightRoofPurlin = 9, editedLeftUndergroundPurlin = 11, editedRightUndergroundPurlin = 12 };
struct GeometryEditState {
    std::vector<Curve*> members;   // the selection: a frame's 4 or 6 curves, or one purlin
    int16_t frame;                 // the selected frame; -1 none
    int16_t editedKind;
    int16_t labelCount;            // the dimension labels shown: the frame gaps, 1 for a purlin
    int16_t editedAxis;            // 0 x, 1 y, 2 z
    // The member's position when picked and the one being built: a frame's z, a purlin's x, y.
    double pickedVector[3], currentVector[3];
    double minimumSpacing;         // a hundredth of the rafter interval
    uint8_t dragging;              // the button is held on the selection
    uint8_t dragMoved;             // the drag has left its press point
    int32_t dragStart[2], dragLast[2];
    bool outOfRange;               // the panel's "Out of range" is shown
    WindowRef panel;               // the value panel, null when closed
    // The selected members' nodes and their coordinates (three each) as a drag found them.
    std::vector<Node*> savedNodes;
    std::vector<double> savedCoordinates;
};
GeometryEditState& geometryEditState();

void startGeometryTool();
void exitGeometryTool();
// The press of the tool in a house of one span.
void pressGeometryTool();
// The selection rules: fills the selection and returns the edited kind (0 for a frame or a
// refusal, when the selection stays empty).
int16_t selectMemberForEdit(Curve* curve);
void clearMemberEditSelection();
// The drag of the selection, from the view's mouse messages (view pixels): each move puts
// the members where the pointer is along their axis on fine steps, the release on coarse
// ones; each step refreshes the members' nodes and the load sets. A release where the
// press was opens the value panel.
// The edited member's dimension labels over the presented view while the tool holds a
// selection: every presentation of the view image draws them again.
void drawEditedMemberLabels();
bool isMemberDragActive();
// The edited member's dimension label under a point of the view (client pixels): the frame
// gap's index, 0 for a purlin's label; -1 when the point is on none of the labels shown.
int16_t editedMemberLabelAt(int32_t x, int32_t y);
void moveMemberDrag(int32_t x, int32_t y);
void endMemberDrag(int32_t x, int32_t y);
// One step of the drag from its press point to the pointer.
void dragMemberStep(const int32_t start[2], const int32_t current[2], bool rounding);
// A typed value of the panel: a purlin's coordinate along its axis, or the gap after the
// selected frame. Out of range: the panel says so and nothing changes.
void applyTypedMemberPosition(double value);
// A coordinate on the tool's steps: 0.1 m, or 0.01 m fine, in the house's frame unit.
double roundToDimensionStep(double value, bool fine);
// The selected member at that place keeps a hundredth of the rafter interval from its
// neighbours (a frame from the frames beside it, a purlin from the purlins beside it on its
// part); an underground purlin stays between the ground and the part's lower end.
bool isMemberPositionValid(const double v[3]);
void snapPositionToFrameCurve(double v[3]);
// The value panels of the tool: the gap after a frame, or a purlin's coordinate.
constexpr uint16_t frameGapPanelTemplate = 7003, purlinPositionPanelTemplate = 7006;
enum : int16_t { geometryPanelValue = 2, geometryPanelLabel = 3, geometryPanelUnit = 4, geometryPanelRange = 5,
                 geometryPanelIntervalList = 6 };
// The gap panel's list shows the standard interval the value is, else "Other".
void selectStandardRafterInterval(double value);
// The coordinates of every node of the selected members, kept when a drag starts.
void saveSelectedMemberNodes();
