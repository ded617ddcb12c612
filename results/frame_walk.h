// The arrow keys walk a highlight through the members while member diagrams are shown in
// the greenhouse views: left and right step back and forth over the frames (the same
// place on frame lines L1 to L4) and then the other members, up draws once without the
// highlight and down brings back what was stepped last. With the diagram of members with
// supports the walk goes over the supported members only.
#pragma once

#include <cstdint>

struct Curve;

constexpr int16_t diagramKindSupportedMembers = 3;

struct FrameWalkRecord {
    // Curves of frame lines L1 to L6, which stand in this order at the head of the curve table.
    int32_t frameLineCounts[6];
    int32_t steppedFrame, steppedMember;   // -1 for none
    uint8_t highlightOn;                   // the member views draw the selected curves highlighted
    int32_t redrawsAsked;                  // redraws the walk has asked for
};
extern FrameWalkRecord frameWalk;

void resetFrameWalk();
// Keys are virtual key codes (left, up, right, down); false, doing nothing, for any other
// key, without a shown diagram or with the highlight off.
bool stepHighlightedFrame(uint16_t key);
bool stepMemberWithSupport(uint16_t key);
// The one the keyboard hook calls: by the shown diagram item.
bool stepHighlightedMembers(uint16_t key);
// Marks the curve selected; true when one of its nodes carries a boundary set.
bool markIfSupported(Curve* curve);
