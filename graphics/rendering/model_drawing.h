// The one redraw entry point of the graphic window and the drawing pass: which
// renderer paints the window (model drawing, OpenGL, software renderer, result
// displays), the begin and end of a pass by output target, the model display with
// its fixed order of object passes, and the redraw wrappers of the commands.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"

struct OffscreenImage;
struct RenderFace;

// kind 0: the model by the render style; 2 and 3: after a view change; 10: a display mode
// as when it is entered; any other (-1 mostly): the current display mode. updateScrollRange
// resets the projected bounds first and sets the scroll range after; rebuild asks the
// renderers to build their data again. Returns 0.
int16_t redrawGraphicView(int16_t kind, bool updateScrollRange, bool rebuild);
// Tests follow the redraw through this: the name of each renderer it chooses.
extern void (*redrawRouteObserver)(const char* renderer);
// A view that draws the model its own way (a teaching view) takes every redraw while it is
// set; the redraws it makes inside go through as usual.
extern void (*redrawWrapper)(int16_t kind, bool updateScrollRange, bool rebuild);
// The greenhouse draws its model picture its own way: its module installs the routine at
// start-up (depthFlag false draws the pass from behind); with none the general model
// drawing serves it.
struct GreenhouseViewHooks {
    void (*modelView)(uint8_t depthFlag);
    void (*shadedModel)(OffscreenImage* canvas);   // the shaded picture, in every engine
    void (*loadIndicators)();                      // the wind and snow arrows, over any picture
    // The colour index the software renderer paints a face with in the edition's model
    // colour mode (0 for the entry every face gets).
    int16_t (*faceColour)(const RenderFace* face);
    // The picture with OpenGL: the frame's lines and cover panels (twoPass: outlined, then
    // veiled translucent; else one opaque pass).
    void (*openGlFrame)(uint8_t displaceFlag, uint8_t twoPass);
};
const GreenhouseViewHooks* greenhouseViewHooks();
// Installs the hooks (null for none); answers the ones installed before.
const GreenhouseViewHooks* installGreenhouseViewHooks(const GreenhouseViewHooks* hooks);
// The greenhouse's own line picture, for the displays that draw the model under their
// own marks (the deformed shape); false when it is not the greenhouse's to
// draw (another edition, OpenGL, stereo, no hooks).
bool drawGreenhouseLinePicture(uint8_t depthFlag);
// The same with OpenGL, for the hidden-line modes; false when it is not the greenhouse's.
// displaceFlag moves the nodes to the deformed shape for the picture.
bool drawGreenhouseFramePictureGl(uint8_t twoPass, uint8_t displaceFlag = 0);
void redrawPlainModel();
void redrawModelView();
void drawModelViewGdi();
void drawModelViewStereo();
void drawModelScene();
// The model drawn by the routine onto a white page of the view's size times the scale,
// as for a printer: the view is zoomed by the scale for the drawing and put back after.
// Null when the view has no area or no page can be made.
BitmapRef drawViewPage(WindowRef view, void (*draw)(), double scale = 1.0);
// The frame works on the model (not on results or the greenhouse): the grid box is drawn.
bool isModellingWorkMode();
void redrawVolumeMeshPreview();
void redrawAfterViewChange(int16_t kind, bool keepCentre);
// After a wheel notch: out of a model picture whose image is kept, drawn again at the new view.
void redrawAfterWheelZoom(bool out);
void refreshResultDisplay();
void refreshDeformedResultDisplay();
void refreshLoadCaseDisplay();
void redrawAfterAttributeChange(bool keepDiagramOption);
void redrawWithoutAttributeOverlays();
void redrawIfAttributeOverlayShown();

// A drawing pass on the view image by the output target.
void beginViewDrawing(OffscreenImage* image, bool clear);
void endViewDrawing(OffscreenImage* image);
void endViewDrawingKeepBuffer();
void doNothingViewHook();
void doNothingDrawHook(int32_t ignored);

// Start-up, reset and exit turns of the model drawing.
void createStockPensAndBrushes();
void deleteStockPensAndBrushes();
void resetMeshedCurveDisplay();
void resetColourMap();
void resetNodeSymbols();
void resetViewPalette();
