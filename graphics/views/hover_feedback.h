// Hover feedback of the views: the highlight of the object under the pointer and the
// object tip beside it, and for the drawing tools the cursor marker and the coordinate
// tip of the point a click would pick. All live on the window only, never in the view's
// image: the highlight and the marker are drawn by XOR (a second draw takes them off) and
// the tips restore the pixels they saved, so presenting the image again forgets them.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct Node;
struct Curve;
struct Element;
struct SurfaceMesh;
struct VolumeMesh;
struct SurfacePrimitive;
struct LoadSet;

// The remembered object of each kind; null when none is highlighted.
extern Node* hoveredNode;
extern Curve* hoveredCurve;
extern Element* hoveredElement;
extern SurfaceMesh* hoveredSurface;
extern VolumeMesh* hoveredVolume;
extern uint8_t curveHoverActive;   // set while the curve hover draws
// The box of the shown object tip; left below -900 when none.
extern PixelRect objectTipRect;

// Each takes the object under the pointer (null for none): the old highlight is taken
// off and the new one drawn, unless the object is selected. The same object draws nothing.
void updateNodeHoverHighlight(Node* node);
void updateCurveHoverHighlight(Curve* curve);
void updateElementHoverHighlight(Element* element);
void updateSurfaceHoverHighlight(SurfaceMesh* surface);
void updateVolumeHoverHighlight(VolumeMesh* volume);
// A surface primitive is filled by XOR with the highlight brush, no outline.
void updatePointHoverHighlight(SurfacePrimitive* primitive);
const SurfacePrimitive* hoveredPrimitive();
// A load symbol: one set's symbol on one of its objects. Drawn by XOR in the white pen
// for the current set, the dimmed pen for another; a null set or object takes it off.
struct LoadSymbolRef {
    LoadSet* set;
    void* object;
};
void updateLoadSymbolHoverHighlight(LoadSymbolRef symbol);
LoadSymbolRef hoveredLoadSymbol();
// A screen rectangle of the view (window pixels, right and bottom outside): its outline
// drawn by XOR in the red pen; a null rectangle takes it off. Never excluded.
void updateRectangleHoverHighlight(const PixelRect* rectangle);
// The remembered rectangle; left below -900 when none.
PixelRect hoveredRectangle();
// Takes off the highlight of every kind.
void clearHoverHighlights();
// The grey pen while the element property window is open, else the 3-pixel purple.
void selectHoverPen();

// After a redraw: the window shows the view's image again, so the highlight and the
// tip are forgotten, not drawn off.
void refreshHoverAfterRedraw();
// A paint of the view presents its image again: what was remembered before it is
// drawn again after it, for the objects the model still holds.
struct HoverState {
    Node* node;
    Curve* curve;
    Element* element;
    SurfaceMesh* surface;
    VolumeMesh* volume;
    SurfacePrimitive* primitive;
    LoadSymbolRef loadSymbol;
    PixelRect rectangle;
    bool tipShown;
    void* boundaryPreview;  // the object whose boundary preview is shown, with its tool
    int16_t boundaryPreviewTool;
    PixelPoint cursorMarker;
};
HoverState takeHoverState();
void redrawHoverState(const HoverState& state);

// The marker that follows the pointer along a two-node member while the line elements
// are picked: 80 pixels along the member about the pointer's foot on it, 40 across, drawn
// by XOR in the green pen. The corners from the end nodes' screen positions (the foot's
// side away from the second node first), and the pointer's place along the member, 0 at
// its first node and 1 at its second, not clamped; false for a member of no length.
struct MemberHoverMarker {
    double corners[4][2];
    double position;
};
bool computeMemberHoverMarker(int32_t x, int32_t y, const Element* element, MemberHoverMarker* marker);
// The old marker is drawn off and the new one on, unless element and pointer are those of
// the last call; a null element takes it off.
void trackMemberHoverMarker(int32_t x, int32_t y, const Element* element);
const Element* memberUnderHoverMarker();
// How many times a marker has been drawn on or off since the program started.
int32_t memberHoverMarkerDrawCount();

// The lines of the object tip of a tool for the object of index (from 0); number is an
// element's property set index (negative: none). The count of lines, 0 for no tip.
int32_t objectTipLines(int16_t tool, int32_t index, int32_t number, const char* name, char lines[2][64]);
// Removes the shown object tip, then shows the tip of the object at a view point
// (client coordinates); x below -900 only removes it.
void showCursorInfoTip(int32_t x, int32_t y, int32_t index, int32_t number, const char* name);
// The cursor marker of the drawing tools (a small green circle drawn by XOR) moved to the
// window point where a click would land; a point with x below -999 takes it off.
extern PixelPoint cursorMarkerAt;
void moveCursorMarker(PixelPoint point);
// The pick marker of the "Auto Mesh(Primitive)" panel (a tiny circle and a large cross,
// green, by XOR) at the window point of the last primitive pick; it acts only while that
// panel is open, and a point with x below -999 takes it off. Unlike the hover marks it
// stays until the next pick: each presentation of the view image shows it again.
extern PixelPoint primitivePickMarkerAt;
void movePrimitivePickMarker(PixelPoint point);
void showPrimitivePickMarkerAgain();
// Takes it off the window before an opaque drawing there, keeping its place.
void hidePrimitivePickMarker();
// A panel opened afresh has no marker.
void forgetPrimitivePickMarker();
// The coordinate tip: the model point's coordinates in blue beside the cursor marker at
// the window point ("%g,%g,%g", or the first two in a flat model seen square on), with the
// subdivision lines of the grid cell around the point; x below -900, or a coordinate
// beyond 1e10, only removes the shown tip.
void showCoordinateTip(int32_t x, int32_t y, const double* coordinates);
// The coordinate tip's text: "%g,%g" for a 2-D model whose first two view angles are
// within 1 degree of square, else "%g,%g,%g"; false (no tip) when a coordinate the model
// has lies beyond 1e10 in magnitude, the mark of a missing value.
bool formatCoordinateTipText(char text[64], const double* coordinates, int16_t dimension, const double* viewAngles);
// The same with a text of the caller's: one line, its box 5 pixels right of and 10 below
// the point.
void showTextTip(int32_t x, int32_t y, const char* text);
// A light-yellow box of text lines anchored at the point, with the window pixels under
// it saved first; the box, or left -1000 when it does not fit.
PixelRect drawTipBox(WindowRef window, PixelPoint anchor, const char* const* lines, int32_t count);
