// The diagram probe of the member diagrams: a click on a shown force or moment diagram
// picks a point of it, a second click on the same diagram a second point along the
// members. The diagram pass writes the picked value or the difference of the two on the
// picked diagram and, on the shear diagram under a picked moment, the shear area between
// the picks. Hovering a diagram writes its position and value beside the pointer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_system.h"

// A drawn point of one member's diagram: its ratio along the member, the value drawn
// there and its window pixel.
struct ProbeStation {
    double ratio;
    double value;
    int32_t pixel[2];
};
// One member's diagram of one kind as the last pass drew it.
struct ProbePolyline {
    int16_t kind;
    int16_t category;
    int32_t element;   // line element number
    std::vector<ProbeStation> stations;
};
struct DiagramPick {
    int32_t element;   // line element number, -1 none
    double position;   // along it, 0..1
    double value;      // the picked diagram's value there
    int16_t line;      // which of the kind's diagrams on the element (an envelope, a position's), in drawing order
};
// A text the last pass wrote for the probe, with the kind it stands on.
struct ProbeAnnotation {
    int16_t kind;
    int32_t at[2];
    double value;
    std::string text;
};
struct DiagramProbe {
    int16_t pickedKind;       // -1 none
    int16_t pickedCategory;
    int16_t parentKind;       // the kind the picked one derives from; 100 the member axis; negative none
    int16_t lastPickedKind;   // kept from one click to the next
    int16_t pickCount;        // 0, 1 or 2
    DiagramPick picks[2];
    PixelPoint pointer;       // of the last pick test
    // Hover: the pointer of the last tip, the kind and point under it and the tip's area.
    PixelPoint hoverPointer;  // (-900, -900) before the first
    int16_t hoveredKind;
    DiagramPick hovered;
    PixelRect tipRect;        // left below -900: no tip shown
    std::string tipLines[2];
    std::vector<ProbePolyline> drawn;          // of the last diagram pass
    std::vector<ProbeAnnotation> annotations;  // written by the last pass
};

void resetDiagramProbe();
// The kind a diagram derives from: in plane frames shear -> the member axis (100),
// moment -> shear, deflection -> moment; in space frames the two shears -> 100, My -> Sy,
// Mz -> Sz, deflection -> My; -2 for other kinds, -1 outside frames.
int16_t getParentDiagramKind(int16_t kind);
// The fraction along window segment a-b of the pointer's foot on it, clamped to 0..1;
// 0.5 for a segment shorter than 1e-6 pixels.
double computeSegmentFraction(PixelPoint p, const int32_t a[2], const int32_t b[2]);

// The diagram pass: forgets the last pass's points, then takes each drawn point.
void beginDiagramProbePass();
void recordDiagramProbeStation(int16_t kind, int16_t category, int32_t element, double ratio, double value,
                               const int32_t pixel[2]);
// The nearest drawn diagram within tolerance pixels of the pointer (the first drawn wins
// a tie) and the point on it; -1 when none.
int16_t pickDiagramKind(PixelPoint pointer, int16_t tolerance, DiagramPick* hit);
// A plain left click in the view while member diagrams of a frame or truss are shown:
// true when it picked a diagram (the view is drawn again), false to leave the click to
// the selection.
bool handleDiagramPick(PixelPoint pointer);
// After the diagrams are drawn: the picks' marks and texts.
void drawDiagramProbeAnnotations();
// The pointer over the view: the position and value of the diagram under it written in
// a tip beside it; the tip of the last move taken away first. True while a tip is shown.
bool handleDiagramHover(PixelPoint pointer);
// The diagrams were drawn anew: the tip is gone, drawn again at the next hover.
void forgetDiagramProbeTip();
// The view was painted again from its picture: the tip drawn again where it stood.
void redrawDiagramProbeTip();
const DiagramProbe& diagramProbe();
