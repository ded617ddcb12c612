// The geometry tool over a house of one span: a press picks a whole rafter frame or one
// purlin, highlights it and labels its dimension; the members the tool may not move are
// refused with a notice.
#pragma once

#include <cstdint>
#include <vector>

struct Curve;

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
    double picked[3], current[3];  // the member's place when picked, and as the drag puts it
    double minimumSpacing;         // a hundredth of the rafter interval
    uint8_t dragging;              // the button held in a drag
};
GeometryEditState& geometryEditState();

void startGeometryTool();
// The press of the tool in a house of one span.
void pressGeometryTool();
// The selection rules: fills the selection and returns the edited kind (0 for a frame or a
// refusal, when the selection stays empty).
int16_t selectMemberForEdit(Curve* curve);
void clearMemberEditSelection();
// 2 (z) for a frame, 1 (y) for a side or underground purlin, 0 (x) for a roof purlin.
int16_t editAxisOfMemberKind(int16_t kind);
// The value on the dimension step: 0.1 m, 0.01 m when fine (cm and mm alike in their units).
double roundToDimensionStep(double value, bool fine);
// The selected member at that place keeps a hundredth of the rafter interval from its
// neighbours (a frame from the frames beside it, a purlin from the purlins beside it on its
// part); an underground purlin stays between the ground and the part's lower end.
bool isMemberPositionValid(const double position[3]);
// One drag step from the press to the pointer (view pixels): the move along the edited
// axis as the view shows it, rounded when asked, checked, put on the frame, given to the
// selected members and the rafter intervals beside a frame, then the members refreshed.
void dragMemberStep(int32_t startX, int32_t startY, int32_t x, int32_t y, bool rounding);
