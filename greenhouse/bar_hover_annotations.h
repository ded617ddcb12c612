// What a definition bar item means, drawn over the presented model view while the pointer
// rests on the item: a dimension of the house or the members the item counts. Leaving the
// item presents the view image without it.
#pragma once

#include <cstdint>

// Hover codes of the single-span bar's items: 1 "Length" ... 13 "Purlin Section" (6 the
// crest angle, which has no item of its own).
constexpr int16_t barHoverLength = 1, barHoverBaseWidth = 2, barHoverCrestWidth = 3, barHoverSideHeight = 4,
                  barHoverCrestHeight = 5, barHoverRafterInterval = 7, barHoverArcRadius = 8, barHoverRafterCount = 9,
                  barHoverSidePurlins = 10, barHoverArchPurlins = 11, barHoverRafterSection = 12,
                  barHoverPurlinSection = 13;

// The item the pointer rests on (0 none); the multi-span bar's codes follow from 16.
int16_t hoveredBarItem();
// The bar group's hover code (the groups in the bar's order), 0 for none.
int16_t barHoverCodeOfGroup(int16_t group);
// The item's annotation over the presented view image; nothing when it is already the one
// shown unless forced. The code becomes the hovered item.
void showBarItemAnnotation(int16_t code, bool force);
// Over the view just presented: the hovered item's annotation, nothing without one.
void drawHoveredBarAnnotation();
// The hovered item's annotation taken off (the view image presented again), none hovered.
void clearBarItemHover();
// After the house was rebuilt, the hovered item's annotation again.
void reshowHoveredBarAnnotation();

// The multi-span bar's colour table: the members of an entry's kinds (entry 0 "Rafter" ...
// 11 "Truss Column"; 12 "Vinyl Cover" and 13 "Ground" have none) highlighted over the view
// while the pointer is on its swatch; -1 takes the highlight off.
void markMembersOfColourEntry(int16_t entry);
int16_t markedColourEntry();
