// The value probe of the member diagrams under the pointer: Ctrl held reads the shown
// diagram at one point of a member, Ctrl and Shift a second point against the first.
// On a shear diagram the load overlay shades the distributed loads between the points
// and writes the shear value or difference beside a sum sign.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window_system.h"

struct Element;
struct LoadSet;

struct ProbedPoint {
    Element* element;
    double fraction;   // along the element from its first node, 0..1
    double value;      // the diagram's value there
};
struct MemberDiagramProbe {
    uint8_t active;
    int16_t kind;            // the probed diagram kind, -1 none
    int16_t component;       // the member end component it shows (1 a shear force)
    int16_t pointCount;      // 0, 1 or 2
    ProbedPoint points[2];
    PixelPoint lastPointer;  // (-900, -900) before the first
    std::vector<const Element*> marked;   // the line elements the probed stretch crosses
    PixelPoint stretch[2];   // its window ends as the last drawing found them
    char text[32];           // what the last drawing wrote beside the sum sign, "" none
};

const MemberDiagramProbe& memberDiagramProbe();
void resetMemberDiagramProbe();
// The probe at a window point: the member within 5 pixels and the value of the latest
// shown diagram there, as the first (second false) or second point. False, the probe
// unchanged, when no member diagram is shown or no member is near.
bool probeMemberDiagramAt(PixelPoint point, bool second);
// The pointer the probe last followed.
void noteValueProbePointer(PixelPoint at);
// True when the probed diagram is a shear-force diagram.
bool isShearDiagramProbed();

// The load overlay's first pass: shades, on each probed member, the area between it and
// the outline of its distributed loads, and writes the probed value (one point) or the
// second value minus the first beside the sum sign. Nothing unless a shear diagram is probed.
void drawProbeLoadArea();
void drawProbeLoadAreaOfSet(LoadSet* set);
void drawProbeLoadAreaOnElement(LoadSet* set, const Element* element);
// The model point of the load outline at a point: the arrow length of the value in
// pixels (cut to 1000), as model length, against the direction.
void offsetLoadDiagramPoint(const LoadSet* set, double value, const double direction[3], const double point[3],
                            double out[3]);
// The window points between which the probe shades: the two points, or with one point
// the leftmost node of the loaded members and the point. False without a probe.
bool probedStretch(PixelPoint* from, PixelPoint* to);
