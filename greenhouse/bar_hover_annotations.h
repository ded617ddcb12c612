// What a definition bar item means, drawn over the presented model view while the pointer
// rests on the item: a dimension of the house or the members the item counts. Leaving the
// item presents the view image without it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window_system.h"

struct Curve;

// Hover codes of the single-span bar's items: 1 "Length" ... 13 "Purlin Section" (6 the
// crest angle, which has no item of its own).
constexpr int16_t barHoverLength = 1, barHoverBaseWidth = 2, barHoverCrestWidth = 3, barHoverSideHeight = 4,
                  barHoverCrestHeight = 5, barHoverRafterInterval = 7, barHoverArcRadius = 8, barHoverRafterCount = 9,
                  barHoverSidePurlins = 10, barHoverArchPurlins = 11, barHoverRafterSection = 12,
                  barHoverPurlinSection = 13;

// Hover codes of the multi-span bar's items: the truss configuration, buttress positions
// and shield width give dimensions (16 to 23), the section items their members (24 to 35).
constexpr int16_t barHoverTrussPanels = 16, barHoverTopSpace = 17, barHoverTrussHeight = 18, barHoverCropHeight = 19,
                  barHoverButtress1 = 20, barHoverButtress2 = 21, barHoverButtress3 = 22, barHoverShieldWidth = 23,
                  barHoverCrossBeam = 24, barHoverSideBeam = 25, barHoverColumnSection = 26,
                  barHoverSubsidiaryRafter = 27, barHoverEavePurlin = 28, barHoverUpperChord = 29,
                  barHoverLowerChord = 30, barHoverDiagonal = 31, barHoverVertical = 32, barHoverTrussPurlin = 33,
                  barHoverTrussColumn = 34, barHoverButtressSection = 35;

// The item the pointer rests on (0 none).
int16_t hoveredBarItem();

// The dimension a multi-span bar item draws: between two model points, standing off along
// an axis (as the dimension drawing takes it), its value and label mode.
struct BarItemDimension {
    double from[3], to[3];
    int16_t offsetCode;
    double value;
    int16_t labelMode;
};
// False for an item without a dimension or a house without the members it measures.
bool multiSpanItemDimension(int16_t code, BarItemDimension* out);
// False for a buttress item the house has no slant buttress of: the pointer on it changes
// nothing, not even the frame.
bool multiSpanItemTakesHover(int16_t code);
// The member-kind table entry whose members a section item highlights; -1 for others.
int16_t memberKindOfBarItem(int16_t code);
// The bar group's hover code (the groups in the bar's order), 0 for none.
int16_t barHoverCodeOfGroup(int16_t group);
// The item's annotation over the presented view image; nothing when it is already the one
// shown unless forced. The code becomes the hovered item.
void showBarItemAnnotation(int16_t code, bool force);
// Over the view just presented: the hovered item's annotation, nothing without one.
void drawHoveredBarAnnotation();
// The hovered item's annotation taken off (the view image presented again), none hovered.
void clearBarItemHover();
// False for "Roof Arc Radius" while an arc's radius lies under 30 pixels on the screen:
// the item then draws and frames nothing.
bool barItemAnnotationFits(int16_t code);
// The crest angle of the roof arc (degrees, truncated to two decimals): the arc's slope at
// its crest end, atan of the crest's distance from the centre over the radius.
double crestAngleOfArc(const Curve* leftRoof);
// The crest angle the "Roof Arc Radius" figure last showed.
double hoveredCrestAngle();
// After the house was rebuilt, the hovered item's annotation again.
void reshowHoveredBarAnnotation();

// What the geometry tool edits, labelled over the view: a side or underground purlin (its
// height over the foot of the last frame's wall on its side), a roof purlin (its distance
// across from the crest) or the rafter frames (their intervals, as "Rafter Interval").
enum EditedMemberKind : int16_t { editedSidePurlin = 0, editedArchPurlin = 1, editedRafterFrames = 2 };
// The edited member's label over the view: with refresh over the view image presented
// anew, else over what the view shows. The hovered item stays as it is. The purlins'
// dimension is handed back; false when nothing was drawn.
bool showEditedMemberLabel(EditedMemberKind kind, const Curve* member, bool leftSide, bool refresh,
                           BarItemDimension* drawn = nullptr);

// Where the last frame gaps' labels lie (entry f the gap after frame f), or an edited
// purlin's (entry 0), in view coordinates; one entry per rafter, unset ones at -1000.
const std::vector<PixelRect>& dimensionLabelRects();

// The multi-span bar's colour table: the members of an entry's kinds (entry 0 "Rafter" ...
// 11 "Truss Column"; 12 "Vinyl Cover" and 13 "Ground" have none) highlighted over the view
// while the pointer is on its swatch; -1 takes the highlight off.
void markMembersOfColourEntry(int16_t entry);
int16_t markedColourEntry();
