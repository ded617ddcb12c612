// The "User-defined freeform section" page of the section dialog (1528): the section
// drawn on a canvas with straight lines, circles, arcs, ellipses, curves and rectangles,
// by clicks on the grid or typed points, its loops and constants rebuilt after every
// edit. Curves are picked with the select tool (or by number) and deleted with "Del";
// the reshape tool drags a curve's point. The canvas pans (the pan tool, or a
// right-button drag), zooms by steps of the square root of 2 about its centre, fits the
// drawing into 80 per cent of itself and dimensions the outer loop. "Export" and
// "Import" exchange the curves and the section's bars as the curve text file.
// Loops that cross or touch are "not valid" and O.K. refuses them. The preview beside
// the constants fills the turned section by depth, holes white, and folds away.
// Loops a set keeps without curves are shown read-only: the drawing items are disabled
// and "Undo" reads "Delete", which drops them so that a new section can be drawn.
// LEAST: the page draws with tools of its own rather than the main view's curve tools;
// bars are placed in the shared bar editor over the drawn loops.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct PropertySet;
struct ReinforcementList;
struct SectionConstants;

constexpr uint16_t freeformSectionDialog = 1528;
constexpr uint16_t freeformImportHelpDialog = 187;   // "?": how to prepare a section file
enum : int16_t {
    freeformCanvasItem = 19, freeformXEdit = 11, freeformYEdit = 12, freeformGridEdit = 13,
    freeformEnterButton = 94, freeformUndoButton = 95, freeformLineTool = 31, freeformCircleTool = 32,
    freeformEllipseTool = 33, freeformCurveTool = 34, freeformRectangleTool = 35, freeformSelectTool = 36,
    freeformReshapeTool = 37, freeformArcTool = 30, freeformPanTool = 38, freeformZoomOutButton = 39,
    freeformXLabel = 92, freeformYLabel = 93, freeformImportButton = 3, freeformExportButton = 4,
    freeformReinforcementBox = 86, freeformReinforcementEdit = 87, freeformPreviewToggle = 88, freeformPreviewPanel = 89,
    freeformZoomInButton = 40, freeformFitButton = 41, freeformHelpButton = 5, freeformHelpText = 2,
    freeformCentroidZValue = 20, freeformCentroidYValue = 21, freeformAreaValue = 22, freeformTorsionValue = 23,
    freeformInertiaZValue = 24, freeformInertiaYValue = 25, freeformElasticZValue = 26,
    freeformElasticYValue = 27, freeformPlasticZValue = 28, freeformPlasticYValue = 29, freeformUnitsList = 9
};

extern WindowRef freeformPageDialog;   // null while closed

// The pen of the dimension lines.
constexpr uint32_t freeformDimensionRed = 128, freeformDimensionGreen = 128, freeformDimensionBlue = 128;

// Runs the page for the set (its stored loops become the drawing's curves): 1 O.K., with
// the drawn loops in *drawn (a scratch set of section mode 2 the caller releases) and
// their constants, turned by the orientation; 2 the user chose another form; -1 Cancel.
// drawn->outlineWithoutCurves is set when the set's read-only loops were kept. The
// constants are in the section's length unit, which the page's "Units" list may change.
// The bars are edited on a copy, which replaces *bars on O.K.
intptr_t runFreeformSectionPage(const PropertySet* set, int16_t* orientation, PropertySet* drawn,
                                SectionConstants* constants, int16_t* forceUnit, int16_t* lengthUnit,
                                ReinforcementList* bars);

// The canvas's mapping, for whoever clicks on it: the pixel of a section point, in the
// canvas item's client coordinates.
struct FreeformCanvasView {
    double scale, pan[2];   // pixels per unit; the pixel of the origin
};
FreeformCanvasView freeformCanvasView();
// The preview panel's pixel of a drawing point (as typed), turned by the orientation;
// false while the page is closed, the panel folded or the section not valid.
bool freeformPreviewPixel(const double point[2], int32_t* x, int32_t* y);
// The canvas pixel of a drawing point; false while the page is closed.
bool freeformCanvasPixel(const double point[2], int32_t* x, int32_t* y);
