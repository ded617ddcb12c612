// The diagram probe of the member diagrams: a click on a shown force, moment or
// deflection diagram picks a point of it, a second click on the same diagram a second
// point along the path of members. The diagram pass writes the picked value or the
// difference of the two on the picked diagram and relates the diagrams to each other:
// the area of the diagram a picked one derives from (shear under a moment, the moment
// over EI under a deflection) and the tangents of the one derived from it. Hovering a
// diagram writes its position and value beside the pointer.
#pragma once

#include <array>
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
// A text the last pass wrote for the probe, with the kind it stands on and the glyph
// drawn before it ("dS", "dM", "dM'", "dtheta", "A/EI"; empty for none).
struct ProbeAnnotation {
    int16_t kind;
    int32_t at[2];
    double value;
    std::string text;
    std::string glyph;
};
// A pick carried along the members by its connector line: the line is
// u.x * y - u.y * x = c in window pixels, moved with the pointer from the press.
struct ProbePickDrag {
    uint8_t dragging;
    uint8_t moved;
    int16_t pick;
    double u[2], c;
    PixelPoint press;
};
// A zero of the paired source diagram (a shear's or a moment's) joined to the target
// diagram at the same place: the element and the ratio along it, the window points.
struct ZeroCrossingRecord {
    int32_t element;
    double position;
    int32_t source[2], target[2];
};
constexpr int32_t zeroCrossingLimit = 50;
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
    std::vector<int8_t> rangeMarks;            // the picks' range, by line element number
    // Two separated diagrams paired (Shift and a click, or a window over both) for the
    // connectors of the shear's zeros to the moment, or the moment's to the deflection.
    uint8_t zeroConnectors;
    int16_t zeroSource, zeroTarget;
    ProbePickDrag drag;
    // The moment area over EI between deflection picks (their change of slope), written
    // on the moment diagram at the end of the pass.
    double areaOverEi;
    int32_t areaOverEiAt[2];
    int16_t areaOverEiKind;   // -1: not written this pass
    std::vector<std::array<int32_t, 4>> connectors;  // the green lines of the last pass
    std::vector<ZeroCrossingRecord> zeroCrossings;   // of the paired diagrams, the last pass's
    PixelRect squareRect;     // the force square's area under the tip; left below -900 none
    int16_t quadrant;         // the tip's side of the pointer: 0 below right, 1 below left, 2 above left, 3 above right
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
// A left click in the view while member diagrams of a frame or truss are shown: true
// when it picked a diagram (the view is drawn again) or pressed a pick's connector to
// drag it, false to leave the click to the selection. With Shift only a click on another
// diagram than the picked one is taken: it pairs the two.
bool handleDiagramPick(PixelPoint pointer, bool shift);
// After a window selection: the first two separated diagrams whose moved member axes
// the window holds (by its mode) are paired.
void pairDiagramsInWindow(const PixelRect& window, uint8_t mode);
// The drag of a pick by its connector, from the press handleDiagramPick took.
bool isProbePickDragActive();
void moveProbePickDrag(PixelPoint pointer);
void endProbePickDrag(PixelPoint pointer);
// The connector line under the pointer: the pick's index and the kind at the line's far
// end (100 the member axis); -1 when none.
int16_t findProbeConnectorUnderPointer(PixelPoint pointer, int16_t* otherKind);
// Whether the picks' range is shaded on the kind's diagram: the picked kind and the one
// it derives from.
bool isProbeRangeShown(int16_t kind);
// The part of the element in the range as ratios (below 0 and above 1 its ends); false
// outside.
bool probeRangeOfElement(int32_t element, double* lo, double* hi);
// After every kind is drawn: the green lines from each pick to the same place on the
// diagram it derives from (or the member axis) and on the one derived from it, with
// separated diagrams.
void drawProbeConnectorLines();
// With two separated diagrams paired: a green line from each zero of the source diagram
// (where its value changes sign along a member or at a joint of two members) to the
// target diagram at the same place; the first fifty.
void drawZeroCrossingConnectors();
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
