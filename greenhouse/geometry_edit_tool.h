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
};
GeometryEditState& geometryEditState();

void startGeometryTool();
// The press of the tool in a house of one span.
void pressGeometryTool();
// The selection rules: fills the selection and returns the edited kind (0 for a frame or a
// refusal, when the selection stays empty).
int16_t selectMemberForEdit(Curve* curve);
void clearMemberEditSelection();
