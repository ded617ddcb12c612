// What the Element Info window draws over the view: an element's node
// numbers and its in-plane axis arrows.
#pragma once

#include <cstdint>

struct Element;

// Each node's number + 1 in blue at its projected point, as the node numbers are drawn.
void drawElementNodeNumbers(const Element* element);
// The element's screen centre and the unit screen directions (y down) of its x and y
// arrows: kind 2 from the surface tangents at its centre, kinds 1 and 3 from its local
// axes. False when the element has none or an axis points at the viewer.
bool computeElementAxisArrows(const Element* element, int16_t kind, double centre[2], double directions[2][2]);
constexpr int32_t axisArrowLength = 40, axisArrowHead = 7, axisArrowLabelDistance = 46;
// Two red arrows from the centre with "x" and "y" in blue beyond their tips.
void drawElementAxisArrows(const Element* element, int16_t kind);
