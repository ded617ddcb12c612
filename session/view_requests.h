// View requests: the main view window, and what the subsystems ask of the views (a
// redraw, the main view's image shown again, its snapshot). The owner of the views
// installs the handlers at start-up; model, geometry, attribute, analysis and mesh
// code asks through here and never calls a view. Until the handlers are installed a
// request draws nothing, as a program without views would.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"

extern WindowRef currentViewWindow;     // the main view window, null while no model is open

// What a redraw request asks the views to draw again.
enum ViewRedraw : int16_t {
    viewRedrawGraphic,      // the graphic view, by the request's kind and switches
    viewRedrawModel,        // the model's own picture, without the display mode's extras
    viewRedrawResults,      // the result display, after a step change
    viewRedrawLoadCases,    // the result display, after a load case change
};
// Kinds of a graphic view redraw.
constexpr int16_t redrawKindCurrentDisplay = -1;   // the current display mode
constexpr int16_t redrawKindRenderStyle = 0;       // the model by the render style
constexpr int16_t redrawKindViewChange = 2;        // after the view turned, moved or zoomed
constexpr int16_t redrawKindAsEntered = 10;        // a display mode as when it is entered

// updateScrollRange resets the projected bounds first and sets the scroll range after;
// rebuild asks the renderers to build their data again.
void requestRedraw(ViewRedraw what, int16_t kind = redrawKindRenderStyle, bool updateScrollRange = false,
                   bool rebuild = false);

// The main view's image: shown in the main view (false when there is no image), shown
// again or drawn again as its renderer needs, a drawing copied over it, and the
// snapshot that rebuilds it after a pan or zoom.
bool presentMainViewImage();
void refreshMainView();
void copyDcToMainViewWindow(DcRef source);
bool snapshotMainViewImage(bool discard);
void drawMainViewFromSnapshot();
void discardViewSnapshot();
bool isViewSnapshotHeld();

// The edges of the surface meshes drawn over the main view in a marking colour, until
// the view is drawn again.
struct SurfaceMesh;
enum class ViewMarking : int16_t { pink, lightGreen, red };
void markSurfaceMeshEdges(SurfaceMesh* const* surfaces, int32_t count, ViewMarking colour);
// Points of the model (count triples x, y, z in a row) marked over the main view as
// nodes are highlighted, until the view is drawn again.
void markViewPoints(const double* xyz, int32_t count, ViewMarking colour);

struct ViewRequestHandlers {
    void (*redraw)(ViewRedraw what, int16_t kind, bool updateScrollRange, bool rebuild);
    bool (*presentMainViewImage)();
    void (*refreshMainView)();
    void (*copyDcToMainViewWindow)(DcRef source);
    bool (*snapshotMainViewImage)(bool discard);
    void (*drawMainViewFromSnapshot)();
    void (*discardViewSnapshot)();
    void (*markSurfaceMeshEdges)(SurfaceMesh* const* surfaces, int32_t count, ViewMarking colour);
    void (*markViewPoints)(const double* xyz, int32_t count, ViewMarking colour);
    bool (*isViewSnapshotHeld)();
};
void installViewRequestHandlers(const ViewRequestHandlers& handlers);
