// The selection tools of the tool palette (10 nodes, 11 and 91 curves, 12 surface
// primitives, 14 surfaces, 15 volumes, 16 to 18 elements): their start, mouse-down,
// Select All, Undo, Redo and leave handlers, and the highlight of the selection drawn
// over the view's picture.
#pragma once

#include <cstdint>

struct Element;
struct Node;
struct SurfaceMesh;
struct VolumeMesh;

// Routing by tool code for the shell's dispatchers; false when the tool is not a selection tool.
bool startSelectionTool(int16_t tool);
bool leaveSelectionTool(int16_t tool);
// The exit of the command tool (21) when its command has none of its own.
void leaveCommandTool();
bool pressSelectionTool(int16_t tool);
// The view's picture back over the highlight, then the marks of that kind cleared.
void clearNodeSelectionAndRestoreView();
void clearCurveSelectionAndRestoreView();
void clearPrimitiveSelectionAndRestoreView();
// The node, curve and primitive tools undo and redo their selection.
bool hasSelectionUndo(int16_t tool);
// Edit > Select All, Undo and Redo of the current tool.
void selectAllForCurrentTool();
bool undoSelectionOfCurrentTool();
bool redoSelectionOfCurrentTool();
// Element pick kind menu (520): positions 1 to 3 line, surface, volume elements.
void setElementPickKind(int16_t position);

void handleNodeSelectionClick();
void handleCurveSelectionClick();
// The selected curves grown by the curves continuing them (a whole greenhouse member).
void selectContinuingCurves();
// A window toggles the primitives it holds or crosses; else the front-most primitive under
// the pointer is toggled and becomes the current primitive.
void handlePrimitiveSelectionClick();
void handleSurfaceSelectionClick();
// The surface tool's pick of one click: with a surface filter on, a pass over the surfaces
// it takes first, then one over all; the surface of a single pick, null after a window.
SurfaceMesh* selectSurfacesAtClick();
void handleVolumeSelectionClick();
void handleElementSelectionClick();
// The coordinate bar's two values from the element marks of the pick kind's family: the
// running position and the own number (table position + 1) of the only selected element;
// 0 and -1 with none or several.
void updateSelectedElementNumber();
// Called after every pick of the element tools; the teaching views follow the selection through it.
extern void (*elementPickObserver)();
// Called after a click of the curve selection tool.
extern void (*curvePickObserver)();
// Called after a click of the surface selection tool.
extern void (*surfacePickObserver)();

// Highlights. With restore, the earlier highlight is taken off first by putting the
// view's picture back.
void redrawSelectedNodesHighlight(uint8_t restore);
void redrawSelectedCurvesHighlight(uint8_t restore);
void redrawSelectedPrimitivesHighlight(uint8_t restore);
void redrawSelectedSurfacesHighlight(uint8_t restore);
void redrawSelectedVolumesHighlight(uint8_t restore);
void redrawSelectedElementsHighlight(uint8_t restore);
// The marked (selected) elements of every kind in the highlight pen, whatever the tool:
// the elements around the Node Info window's node.
void redrawElementHighlight(uint8_t restore);
void highlightSingleNode(const Node* node, uint8_t restore);
// One object's highlight in the current pen and mode: a surface's edges (its outline
// where a software face picture hides the rest), a volume's surfaces, a line element.
void drawSurfaceHighlight(SurfaceMesh* surface);
void drawVolumeHighlight(const VolumeMesh* volume);
void drawLineElementHighlight(const Element* element);
// The 5 x 5 square around a model point in the current pen.
void drawPointHighlightMarker(const double point[3]);
