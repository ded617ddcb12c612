// The freeform page of the section dialog: straight lines, circles, arcs, ellipses,
// curves and rectangles drawn on the canvas (snapped to the grid) or typed, chained into
// the section's loops; curves selected and deleted, points dragged; the canvas pans,
// zooms, fits the drawing and dimensions it; the drawing exchanged as a text file.
#include "attributes/windows/freeform_section_page.h"

#include "attributes/records/drawn_section_text.h"
#include "attributes/records/freeform_sections.h"
#include "attributes/records/reinforcement_bars.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/section_constant_units.h"
#include "attributes/records/section_constants.h"
#include "attributes/windows/reinforcement_editor.h"
#include "attributes/windows/section_dialog.h"
#include "attributes/windows/standard_section_page.h"
#include "geometry/curve_construction.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "platform/device_contexts.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/file_references.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Turns clicks and typed coordinates into points and curves, and derives from them a section
// outline, its constants and two pictures, all held in one page state. An edit goes through
// afterEdit, which rebuilds the loops, then the shown constants, then the images, since each step
// reads what the one before left. Scale and pan tie canvas pixels to drawing coordinates. The
// loops stand in their own frame, moved by the drawing's lowest corner, so code passing between
// loops and drawing adds or subtracts that corner. runFreeformSectionPage fills the state, runs
// the dialog modally and hands the results back on O.K.
WindowRef freeformPageDialog = nullptr;

namespace {

// One row makes three items: the label, the value as text and, in the same place, a hidden picture
// whose id is the value's id plus sectionUnitItemOffset. Rows lie 14 units apart, so row 3 stands
// at 48 + 42 = 90.
#define CONSTANT(label, value, text, row)                                                              \
    {label, itemStaticText, text, 300, (int16_t)(48 + 14 * (row)), 20, 10, 0},                         \
    {value, itemStaticText, "", 322, (int16_t)(48 + 14 * (row)), 70, 10, 0},                           \
    {(int16_t)((value) + sectionUnitItemOffset), itemPicture, "", 322, (int16_t)(48 + 14 * (row)), 70, 10, itemStyleHidden}

// Several ids here are reached by arithmetic. The orientation is the item id less 55, so 55 to 60
// must keep their order. showConstants finds the ten values as freeformCentroidZValue + k, so
// these ids must run on in the order of the rows. The tool buttons are checked as a range from
// freeformArcTool to freeformPanTool and must have their ids inside it.
const DialogItemTemplate freeformItems[] = {
    {itemHeadline, itemStaticText, "Section Properties", 6, 4, 390, 12, itemStyleCentred},
    {6, itemRadioButton, "Geometric shapes", 6, 20, 90, 10, itemStyleGroup},
    {7, itemRadioButton, "Standard sections", 100, 20, 90, 10, 0},
    {8, itemRadioButton, "User-defined freeform section", 194, 20, 112, 10, 0},
    {freeformLineTool, itemRadioButton, "Create a straight line", 6, 36, 100, 10, itemStyleGroup},
    {freeformCircleTool, itemRadioButton, "Create a circle", 6, 46, 100, 10, 0},
    {freeformArcTool, itemRadioButton, "Create an arc", 6, 56, 100, 10, 0},
    {freeformEllipseTool, itemRadioButton, "Create an ellipse", 6, 66, 100, 10, 0},
    {freeformCurveTool, itemRadioButton, "Create a curve", 6, 76, 100, 10, 0},
    {freeformRectangleTool, itemRadioButton, "Create a rectangle", 6, 86, 100, 10, 0},
    {freeformSelectTool, itemRadioButton, "Select curve", 6, 96, 100, 10, 0},
    {freeformReshapeTool, itemRadioButton, "Reshape curve", 6, 106, 100, 10, 0},
    {freeformPanTool, itemRadioButton, "Pan image", 6, 116, 100, 10, 0},
    {freeformXLabel, itemStaticText, "X", 6, 130, 12, 10, 0},
    {freeformXEdit, itemEdit, "", 20, 128, 80, 12, 0},
    {freeformYLabel, itemStaticText, "Y", 6, 144, 12, 10, 0},
    {freeformYEdit, itemEdit, "", 20, 142, 80, 12, 0},
    {freeformEnterButton, itemPushButton, "Enter", 6, 158, 46, 14, 0},
    {freeformUndoButton, itemPushButton, "Undo", 56, 158, 46, 14, 0},
    {91, itemStaticText, "Grid Scale", 6, 178, 50, 10, 0},
    {freeformGridEdit, itemEdit, "", 56, 176, 46, 12, 0},
    {freeformZoomOutButton, itemPushButton, "Zoom out", 6, 192, 46, 14, 0},
    {freeformZoomInButton, itemPushButton, "Zoom in", 56, 192, 46, 14, 0},
    {freeformFitButton, itemPushButton, "Fit", 6, 208, 96, 14, 0},
    {freeformImportButton, itemPushButton, "Import", 6, 224, 46, 14, 0},
    {freeformExportButton, itemPushButton, "Export", 56, 224, 46, 14, 0},
    {freeformHelpButton, itemPushButton, "?", 110, 222, 14, 14, 0},
    {freeformCanvasItem, itemCanvas, "", 110, 36, 180, 180, 0},
    {42, itemStaticText, "Section Constants", 300, 36, 90, 10, 0},
    CONSTANT(43, freeformCentroidZValue, "z\xcc\x84 =", 0), CONSTANT(44, freeformCentroidYValue, "y\xcc\x84 =", 1),
    CONSTANT(45, freeformAreaValue, "A =", 2), CONSTANT(46, freeformTorsionValue, "J =", 3),
    CONSTANT(47, freeformInertiaZValue, "Iz =", 4), CONSTANT(48, freeformInertiaYValue, "Iy =", 5),
    CONSTANT(49, freeformElasticZValue, "Zz =", 6), CONSTANT(50, freeformElasticYValue, "Zy =", 7),
    CONSTANT(51, freeformPlasticZValue, "Sz =", 8), CONSTANT(52, freeformPlasticYValue, "Sy =", 9),
    {37, itemStaticText, "Units", 300, 198, 24, 10, 0},
    {freeformUnitsList, itemComboBox, "", 326, 196, 56, 80, 0},
    {freeformReinforcementBox, itemCheckBox, "Reinforcement", 300, 214, 64, 10, 0},
    {freeformReinforcementEdit, itemPushButton, "Edit", 366, 212, 26, 14, 0},
    {freeformPreviewToggle, itemPushButton, "<", 396, 36, 10, 200, 0},
    {freeformPreviewPanel, itemCanvas, "", 410, 36, 150, 200, 0},
    {54, itemGroupBox, "Section Orientation", 6, 242, 390, 40, 0},
    {55, itemRadioButton, "Original", 12, 254, 90, 10, itemStyleGroup},
    {56, itemRadioButton, "Flip Vertical", 130, 254, 90, 10, 0},
    {57, itemRadioButton, "Flip Horizontal", 250, 254, 100, 10, 0},
    {58, itemRadioButton, "Rotate Left", 12, 267, 90, 10, 0},
    {59, itemRadioButton, "Rotate Right", 130, 267, 90, 10, 0},
    {60, itemRadioButton, "Rotate 180 Degree", 250, 267, 100, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 130, 288, 60, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 210, 288, 60, 14, 0},
};
const DialogItemTemplate importHelpItems[] = {
    {itemHeadline, itemStaticText, "Preparing a freeform section as a text file", 6, 4, 288, 12, 0},
    {freeformHelpText, itemStaticText,
     "1. In a model, draw the section's outline and its holes as closed curves in the plane z = 0, "
     "x across and y up, in the section's length unit: lines, arcs, circles, rectangles, polylines "
     "or cubic splines.\n\n"
     "2. Select those curves only and save them with File > \"Save As Text\" > \"Mesh Data\": "
     "\"Curve (outline)\" checked, \"Property\" unchecked, \"Save the selected objects only\" checked.\n\n"
     "3. Here, press \"Import\" and choose the file. Loops that cross or touch are not valid, and a "
     "section keeps at most 20 loops.\n\n"
     "\"Export\" writes the drawing in the same form, with the section's bars after the curves.",
     6, 20, 288, 124, 0},
    {itemOk, itemDefaultButton, "O.K.", 120, 150, 60, 14, 0},
};
// Declared ahead because the template table below names it before its definition.
intptr_t importHelpProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);
// The section dialog has no procedure here since runFreeformSectionPage passes one when it opens
// it; the help dialog is opened with a null procedure and relies on the one in its template.
const DialogTemplate freeformTemplate[] = {
    {freeformSectionDialog, "Section Properties", 566, 308, DIALOG_ITEMS(freeformItems), nullptr},
    {freeformImportHelpDialog, "Help", 300, 170, DIALOG_ITEMS(importHelpItems), importHelpProc}};
// The count must follow the length of the array above.
DialogTemplateTable freeformTemplates(freeformTemplate, 2);

// While the suppression flag is set nothing is handled here, the opening message included.
// Otherwise O.K. closes the dialog, and other commands are reported as handled without effect.
intptr_t importHelpProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        raiseWindow(dialog);
        setItemHeadlineFont(dialog, itemHeadline);
        return 1;
    }
    if (message == msgCommand && (int16_t)(word & 0xffff) == itemOk) endDialog(dialog, 1);
    return message == msgCommand;
}

// The codes held in page.tool are separate from the ids of the radio buttons, so chooseTool is
// given both. Code that sets the tool directly must check the matching button as well, as
// restartDrawing does.
constexpr int16_t toolLine = 1, toolCircle = 2, toolEllipse = 3, toolCurve = 4, toolRectangle = 5, toolArc = 6,
                  toolSelect = 11, toolReshape = 19, toolPan = 99;
// The square root of two: two presses of a zoom button double or halve the scale, and zooming out
// by the reciprocal undoes one step in.
constexpr double zoomStep = 1.41421356237;
constexpr double gridPixels = 20.0;     // pixels per grid step on an empty canvas
constexpr int32_t pickPixels = 5;       // how near a curve or point a click must land
// Indexed by the length unit, 0 to 4; other values, such as the page's default of 10, have no text
// and must be tested for before the lookup.
const char* const lengthUnitTexts[] = {"m", "cm", "mm", "ft", "in"};

// Curves and pending entries refer to points by their index in drawing.points. Points are
// therefore added or moved but not removed one by one; where the whole drawing is replaced, the
// marks and the pending points must be replaced or cleared with it.
struct FreeformPage {
    const PropertySet* set;
    // Lent by the caller: rebuildOutline writes the loops into it after each edit, so its contents
    // change even if the dialog is then cancelled.
    PropertySet* drawn;
    DrawnSection drawing;
    // Must stay as long as drawing.curves, because drawing and picking use one index for both.
    std::vector<uint8_t> selected;   // one mark per curve
    std::vector<int32_t> pending;    // points entered for the curve being drawn
    int32_t chainStart = -1;         // the first point of the line chain being drawn
    int32_t reshaped = -1;           // the point the reshape tool is dragging
    int16_t tool = toolLine, orientation = 0;
    int16_t forceUnit = 10, lengthUnit = 10;   // the section's own
    // The scale is in pixels per drawing unit and pan is the canvas pixel of the drawing's origin.
    // The starting scale is 20 / 0.05 = 400, which puts the grid points 20 pixels apart.
    double spacing = 0.05, scale = gridPixels / 0.05, pan[2] = {0, 0};
    bool valid = false;
    bool readOnly = false;   // the set's loops came without curves: shown, not drawn on
    bool panning = false;    // a drag of the canvas is under way
    bool tooManyLoops = false;   // the drawing has more loops than a section may keep
    int32_t dragStart[2] = {0, 0};
    double panStart[2] = {0, 0};
    FreeformSectionConstants constants{};
    // A copy of its own, released through clearReinforcements unless it is handed to the caller,
    // so a cancelled dialog leaves the caller's bars as they were.
    ReinforcementList bars;   // the section's, edited; handed back on O.K.
    OffscreenImage image{};
    bool previewOpen = true;
    OffscreenImage previewImage{};
    // A scale of zero means that the preview shows no outline; freeformPreviewPixel then refuses
    // to give a pixel.
    double previewScale = 0.0, previewCentre[2] = {0, 0}, previewMiddle[2] = {0, 0};
};
FreeformPage page;

// Holds back command handling while the code itself fills fields; otherwise writing the grid step,
// for example, would come back as an edit and reach changeGridScale. The old flag is read before
// the constructor sets it to 1 and is put back at the end of the scope, so nested uses leave it
// set until the outermost one ends.
struct FillingPage {
    uint8_t kept = messageSuppressionFlag;
    FillingPage() { messageSuppressionFlag = 1; }
    ~FillingPage() { messageSuppressionFlag = kept; }
};

// An absent canvas gives an empty rectangle, which the callers that divide by its size or create
// an image from it test for.
PixelRect canvasRect() {
    PixelRect r{0, 0, 0, 0};
    if (WindowRef canvas = getDialogItem(freeformPageDialog, freeformCanvasItem)) getClientRect(canvas, &r);
    return r;
}

// The same place twice is one point, so that chains join and close.
int32_t pointAt(const double p[2]) {
    std::vector<std::array<double, 2>>& points = page.drawing.points;
    for (size_t k = 0; k < points.size(); ++k)
        if (isSamePoint2D(points[k].data(), p, CoincidenceTolerance)) return (int32_t)k;
    // Earlier indexes stay good after the append, but the storage may move, so a reference to a
    // single point must not be held across a call.
    points.push_back({p[0], p[1]});
    return (int32_t)(points.size() - 1);
}

int32_t firstPointOf(const DrawnCurve& c) { return c.points.front(); }
// An arc stores its start, end and centre in that order, so its last entry is not where it ends. A
// circle stored as 7, 7, 3 begins and ends at point 7 around centre 3, and so closes on itself.
int32_t lastPointOf(const DrawnCurve& c) {
    return c.kind == curveClockwiseArc || c.kind == curveCounterClockwiseArc ? c.points[1] : c.points.back();
}

// The curve and its selection mark are added together; adding to one list alone would shift or
// overrun the marks.
void addCurve(int16_t kind, std::vector<int32_t> points) {
    page.drawing.curves.push_back(DrawnCurve{kind, std::move(points)});
    page.selected.push_back(0);
}

// The loops of the drawn curves, into the scratch set, and their constants; loops that
// cross or touch make no sound section.
void rebuildOutline() {
    const DrawnSection& d = page.drawing;
    // Sized once before the loop, because the curve records below keep pointers into these arrays
    // until the section has been rebuilt.
    std::vector<std::vector<double>> shapes(d.curves.size());
    std::vector<FreeformSectionCurve> curves;
    for (size_t c = 0; c < d.curves.size(); ++c) {
        shapes[c] = drawnCurveDisplayPoints(d, d.curves[c]);
        if (shapes[c].empty()) continue;
        // The ends are given as point indexes, so two curves meet where they share a point. The
        // shape holds two numbers for a point: 12 numbers make 6 points. The record borrows the
        // shape's storage and does not own it.
        curves.push_back({(int16_t)firstPointOf(d.curves[c]), (int16_t)lastPointOf(d.curves[c]),
                          (int32_t)(shapes[c].size() / 2), shapes[c].data()});
    }
    PropertySet* drawn = page.drawn;
    drawn->sectionMode = sectionModeFreeform;
    bool tooMany = false;
    const bool built = rebuildFreeformSection(drawn, curves.data(), (int16_t)curves.size(), &tooMany);
    // Said once as the outline goes past the limit, not after every edit beyond it.
    if (tooMany && !page.tooManyLoops)
        showNoticeFormat("A frame section can have at most %d loops. The drawing has more and is not valid.",
                         (int)freeformLoopLimit);
    // Stored after each rebuild, so going back under the limit rearms the notice for the next time
    // the drawing exceeds it.
    page.tooManyLoops = tooMany;
    // The crossing test comes last and is skipped when no loops were built or there are too many.
    // An unsound outline gets zero constants, which keeps figures of an earlier outline from
    // staying behind in the page.
    const bool sound = built && !tooMany && !freeformLoopsCross(drawn);
    page.constants = sound ? computeOutlineProperties(drawn) : FreeformSectionConstants{};
    // The lower bound on the area also rules out outlines that build without crossing but enclose
    // practically nothing.
    page.valid = sound && page.constants.area >= 1e-15;
}

// The box of every display point; false with nothing drawn.
bool drawingExtent(double low[2], double high[2]) {
    // The limits start inverted, so with no display point the final test compares 1e29 with -1e29
    // and gives false. A drawing with a single display point gives true and a box of no size, so
    // callers that divide by the size need a check of their own.
    low[0] = low[1] = 1e29, high[0] = high[1] = -1e29;
    for (const DrawnCurve& c : page.drawing.curves) {
        const std::vector<double> shape = drawnCurveDisplayPoints(page.drawing, c);
        for (size_t i = 0; i < shape.size(); i += 2)
            for (int a = 0; a < 2; ++a) low[a] = std::min(low[a], shape[i + a]), high[a] = std::max(high[a], shape[i + a]);
    }
    return low[0] <= high[0];
}

// The drawing's lowest corner, which the loops were moved by.
void drawingCorner(double corner[2]) {
    double high[2];
    // An empty drawing counts as not moved at all.
    if (!drawingExtent(corner, high)) corner[0] = corner[1] = 0.0;
}

SectionConstants shownConstants() {
    const FreeformSectionConstants& f = page.constants;
    // The bare outline's values come first. Bars then change the area and the two inertias alone;
    // the torsion constant and the elastic and plastic moduli stay those of the bare outline.
    SectionConstants c = {f.area, f.torsionConstant, f.inertiaZ, f.inertiaY,
                          f.elasticModulusZ, f.elasticModulusY, f.plasticModulusZ, f.plasticModulusY};
    if (page.bars.enabled) {
        // The bars stand about the bare centroid, before the orientation.
        const double bare[2] = {0.0, 0.0};
        const TransformedSection t = addReinforcementToConstants(c.area, bare, c.inertiaZ, c.inertiaY, page.bars);
        c.area = t.area, c.inertiaZ = t.inertiaZ, c.inertiaY = t.inertiaY;
    }
    // This must follow the bars: their places are given in the unturned axes, so exchanging the z
    // and y values before adding them would put each bar's share on the wrong axis.
    swapConstantsForRotation(page.orientation, &c);
    return c;
}

void showConstants() {
    WindowRef d = freeformPageDialog;
    FillingPage filling;
    // The fields keep their text while the outline is not valid.
    if (!page.valid) return;
    const SectionConstants c = shownConstants();
    double corner[2];
    drawingCorner(corner);
    // The loop frame's centroid is taken back to drawing coordinates. A rectangle 0.3 wide and 0.5
    // high with its lowest corner at (2, 1) has its centroid at (0.15, 0.25) in the loop frame and
    // is shown with 2.15 and 1.25. This pair follows neither the bars nor the orientation.
    double centroid[2] = {page.constants.centroid[0] + corner[0], page.constants.centroid[1] + corner[1]};
    const double values[10] = {centroid[0], centroid[1], c.area, c.torsionConstant, c.inertiaZ,
                               c.inertiaY, c.elasticModulusZ, c.elasticModulusY, c.plasticModulusZ, c.plasticModulusY};
    // Entry k gives the kind of unit of values[k] above, and both follow the order of the value
    // items' ids; a new row has to go into all three at the same place.
    const SectionUnitRecord records[10] = {
        sectionLengthRecord,      sectionLengthRecord,     sectionAreaRecord,       sectionFourthPowerRecord,
        sectionFourthPowerRecord, sectionFourthPowerRecord, sectionThirdPowerRecord, sectionThirdPowerRecord,
        sectionPlasticThirdPowerRecord, sectionPlasticThirdPowerRecord};
    const bool withUnits = sectionConstantsHaveUnits(page.lengthUnit);
    // Has to come before the loop, which asks for a unit label for each visible row.
    if (withUnits) initSectionConstantUnits(page.forceUnit, page.lengthUnit);
    for (int16_t k = 0; k < 10; ++k) {
        // Hidden rows (the plastic moduli of linear members) take no label.
        const int16_t item = (int16_t)(freeformCentroidZValue + k);
        const bool labelled = withUnits && isWindowVisible(getDialogItem(d, item));
        showSectionConstant(d, item, values[k], labelled ? sectionConstantUnit(records[k]) : nullptr);
    }
}

// Drawing y runs up and pixel y runs down, hence the minus sign. With pan (100, 200) and scale
// 400, the point (0.1, 0.05) lands on pixel (140, 180). gridPointAt holds the inverse, so the two
// must change together.
PixelPoint toPixel(const double* p) {
    return PixelPoint{(int32_t)std::lround(page.pan[0] + p[0] * page.scale), (int32_t)std::lround(page.pan[1] - p[1] * page.scale)};
}

// The outline filling 80 per cent of the canvas, centred; an empty canvas has its origin
// in the middle.
void fitCanvasToOutline() {
    const PixelRect r = canvasRect();
    const double W = r.right - r.left, H = r.bottom - r.top;
    double low[2], high[2];
    // With nothing to fit, the grid step is set to 20 pixels whatever its value, so an empty
    // canvas has usable grid points from the start.
    if (!drawingExtent(low, high) || W <= 0 || H <= 0) {
        page.scale = gridPixels / page.spacing;
        page.pan[0] = W * 0.5, page.pan[1] = H * 0.5;
        return;
    }
    // The drawing units that one pixel must cover in the tighter direction. On a canvas of 300 by
    // 300 an outline 0.3 wide and 0.6 high gives e = 0.6 / 300 = 0.002 and a scale of 0.8 / 0.002
    // = 400, so its height takes 240 pixels.
    const double e = std::max((high[0] - low[0]) / W, (high[1] - low[1]) / H);
    // An extent this small leaves the view unchanged; it also keeps the division below from
    // running into zero.
    if (e < 1e-6) return;
    page.scale = 0.8 / e;
    page.pan[0] = W * 0.5 - (low[0] + high[0]) * 0.5 * page.scale;
    // The sign differs from the line above because pixel y grows downward: the middle of the
    // outline has to land on the middle of the canvas in both directions.
    page.pan[1] = H * 0.5 + (low[1] + high[1]) * 0.5 * page.scale;
}

// The grid step nearest the outline's mantissa among 1, 2, 5 and 10, a tenth of its size.
void chooseGridSpacing() {
    double low[2], high[2];
    if (!drawingExtent(low, high)) return;
    // Works on the power of ten of a tenth of the larger side. A side of 0.6 gives 0.06, whose
    // logarithm is about -1.22; k becomes -2, the mantissa is 6, the nearest candidate is 5 and
    // the step is 0.05.
    const double s = std::max(high[0] - low[0], high[1] - low[1]), b = std::log10(s / 10.0);
    double k = std::trunc(b);
    // Truncation goes toward zero, so a negative logarithm needs one more step down. An exact
    // power is still right: side 1 gives b = -1, k = -2 and mantissa 10, and 10 times 0.01 is 0.1.
    if (b < 0) k -= 1;
    const double mantissa = std::pow(10.0, b - k);
    double step = 1.0;
    // The comparison is strict, so a tie keeps the smaller step: a mantissa of 1.5 stays with 1.
    for (double candidate : {2.0, 5.0, 10.0})
        if (std::fabs(mantissa - candidate) < std::fabs(mantissa - step)) step = candidate;
    // A drawing of no size has no usable logarithm, and the step is then left as it was.
    if (s > 0) page.spacing = step * std::pow(10.0, k);
}

// Zooms by the factor about the canvas centre, which stays where it is.
void zoomCanvas(double factor) {
    const PixelRect r = canvasRect();
    const double centre[2] = {(r.right - r.left) * 0.5, (r.bottom - r.top) * 0.5};
    // The distance from the centre to the origin's pixel grows with the scale. With the centre at
    // 100, pan 60 and factor 2, pan becomes 20; the point that was 40 pixels from the origin is
    // now 80 away and still sits at 100.
    for (int a = 0; a < 2; ++a) page.pan[a] = centre[a] + (page.pan[a] - centre[a]) * factor;
    page.scale *= factor;
}

void showSpacing() {
    // Without this the new text would be taken for a typed grid step, and changeGridScale would
    // scale the drawing.
    FillingPage filling;
    setDialogItemReal(freeformPageDialog, freeformGridEdit, page.spacing);
}

// The width and height of the outermost loop, drawn below and right of it with their
// values (and the section's length unit).
void drawDimensionLines(PenRef dimensionPen) {
    // Loop 0 is measured as the outermost one, so the figures depend on the order in which the
    // loops were built. An invalid section shows no dimensions.
    if (!page.valid || !page.drawn->outlineCount) return;
    const double* ring = freeformLoopPoints(page.drawn, 0);
    double low[2] = {1e29, 1e29}, high[2] = {-1e29, -1e29};
    for (int16_t i = 0; i < page.drawn->outlineSizes[0]; ++i)
        for (int a = 0; a < 2; ++a) low[a] = std::min(low[a], ring[2 * i + a]), high[a] = std::max(high[a], ring[2 * i + a]);
    // The loops stand moved to the drawing's lowest corner.
    double corner[2];
    drawingCorner(corner);
    const double minimum[2] = {low[0] + corner[0], low[1] + corner[1]}, maximum[2] = {high[0] + corner[0], high[1] + corner[1]};
    const PixelPoint lb = toPixel(minimum), rt = toPixel(maximum);
    const int32_t left = lb.x, bottom = lb.y, right = rt.x, top = rt.y;
    const bool units = page.lengthUnit >= 0 && page.lengthUnit < 5;
    const char* unit = units ? lengthUnitTexts[page.lengthUnit] : "";
    char width[64], height[64];
    // The returned character count is used for layout: about 10 pixels are allowed for a
    // character. The text "0.3 m" has 5, so g is 20, the line breaks 20 pixels either side of its
    // middle and the text starts 15 pixels left of it.
    const int32_t c = snprintf(width, sizeof width, "%g %s", high[0] - low[0], unit);
    const int32_t h = snprintf(height, sizeof height, "%g", high[1] - low[1]);
    // The gap in the vertical line is larger with a unit, because the value and the unit are then
    // written one below the other.
    const int32_t g = 5 * c - 5, mx = (left + right) / 2, my = (top + bottom) / 2, gap = units ? 15 : 10;
    PenRef kept = selectPen(dimensionPen);
    const int32_t yb = bottom + 15, xr = right + 15;
    moveToPoint(left, yb), lineToPoint(mx - g, yb);
    moveToPoint(mx + g, yb), lineToPoint(right, yb);
    moveToPoint(xr, top), lineToPoint(xr, my - gap);
    moveToPoint(xr, my + gap), lineToPoint(xr, bottom);
    moveToPoint(left, bottom + 5), lineToPoint(left, bottom + 20);
    moveToPoint(right, bottom + 5), lineToPoint(right, bottom + 20);
    moveToPoint(right + 5, bottom), lineToPoint(right + 20, bottom);
    moveToPoint(right + 5, top), lineToPoint(right + 20, top);
    FontRef font = createFontObject("arial", 14, 400, false);
    FontRef keptFont = selectFont(font);
    setTextColor(rgbColor(0, 0, 0));
    setTransparentBackground(true);
    drawTextAt(mx - g + 5, bottom + 20, width);
    if (units) {
        drawTextAt(right + 20 - 4 * h, my - 2, height);
        drawTextAt(right + 15, my + 8, unit);
    } else {
        drawTextAt(right + 20 - 4 * h, my + 3, height);
    }
    // The earlier font is selected again before this one is deleted, since GDI does not allow a
    // selected object to be deleted.
    selectFont(keptFont);
    deleteGdiObject(font);
    selectPen(kept);
}

// Draws the canvas image; drawCanvas also shows it.
bool renderCanvas() {
    WindowRef canvas = getDialogItem(freeformPageDialog, freeformCanvasItem);
    if (!canvas) return false;
    PixelRect content = canvasRect();
    if (content.right <= 0 || content.bottom <= 0) return false;
    // The image is created at the first drawing and kept for the rest of the dialog, so later
    // calls paint over it and a paint message can copy it without drawing again.
    if (!isImageAllocated(&page.image) && !createOffscreenImage(&page.image, canvas, 0, 0, content.right - 1, content.bottom - 1))
        return false;
    // Drawing is redirected into the image, so the context that was current is kept and put back
    // before returning; the drawing calls in between rely on the redirection.
    DcRef previous;
    getCurrentDrawingDc(&previous);
    beginOffscreenDrawing(&page.image, nullptr, &content, true);
    eraseRectToWhite(0, 0, content.right, content.bottom);
    // Grid dots, a step apart about the origin.
    const double step = page.spacing * page.scale;
    // Dots closer than 4 pixels are left out, which also bounds the work of the double loop when
    // the view is zoomed far out.
    if (step >= 4) {
        // The index of the first dot at or inside the left and top edges. With pan 50 and step 20,
        // the ceiling of -2.5 is -2, which puts the first dot at pixel 10.
        const double firstZ = std::ceil(-page.pan[0] / step), firstY = std::ceil(-page.pan[1] / step);
        for (double i = firstZ; page.pan[0] + i * step < content.right; ++i)
            for (double j = firstY; page.pan[1] + j * step < content.bottom; ++j)
                setPixelRgb((int32_t)std::lround(page.pan[0] + i * step), (int32_t)std::lround(page.pan[1] + j * step), 160, 160, 160);
    }
    PenRef black = createSolidPen(1, rgbColor(0, 0, 0)), blue = createSolidPen(2, rgbColor(0, 0, 255));
    PenRef chosen = createSolidPen(2, rgbColor(255, 0, 0));
    PenRef dimension = createSolidPen(1, rgbColor(freeformDimensionRed, freeformDimensionGreen, freeformDimensionBlue));
    PenRef kept = selectPen(black);
    drawRectangleOutline(0, 0, content.right - 1, content.bottom - 1);
    for (size_t k = 0; k < page.drawing.curves.size(); ++k) {
        selectPen(page.selected[k] ? chosen : blue);
        const std::vector<double> shape = drawnCurveDisplayPoints(page.drawing, page.drawing.curves[k]);
        for (size_t i = 0; i < shape.size(); i += 2) {
            const PixelPoint p = toPixel(&shape[i]);
            if (i == 0) moveToPoint(p.x, p.y);
            else lineToPoint(p.x, p.y);
        }
    }
    drawDimensionLines(dimension);
    BrushRef red = createSolidBrush(rgbColor(255, 0, 0));
    BrushRef keptBrush = currentFillBrush;
    currentFillBrush = red;
    // Points of an unfinished curve are not yet part of a curve, so they are marked here to show
    // what has been entered. With the reshape tool the curves' points join them, an arc's centre
    // included.
    std::vector<int32_t> marked = page.pending;
    // The reshape tool shows the points it can move.
    if (page.tool == toolReshape)
        for (const DrawnCurve& c : page.drawing.curves) marked.insert(marked.end(), c.points.begin(), c.points.end());
    for (int32_t id : marked) {
        PixelPoint p = toPixel(page.drawing.points[(size_t)id].data());
        PixelRect mark;
        setPixelRect(&mark, p.x - 2, p.y - 2, p.x + 3, p.y + 3);
        fillRectWithCurrentBrush(mark);
    }
    currentFillBrush = keptBrush;
    // An empty canvas is not valid either, but it gets no message, since nothing has been drawn
    // wrongly yet.
    if (!page.drawing.curves.empty() && !page.valid) {
        FontRef font = createFontObject("arial", 18, 400, false);
        FontRef keptFont = selectFont(font);
        setTextColor(rgbColor(255, 0, 0));
        setTransparentBackground(true);
        drawTextAt(20, 20, "The frame section is not valid.");
        selectFont(keptFont);
        deleteGdiObject(font);
    }
    // The created pens must be out of the drawing context before the next line deletes them.
    selectPen(kept);
    for (GdiRef object : {(GdiRef)black, (GdiRef)blue, (GdiRef)chosen, (GdiRef)dimension, (GdiRef)red}) deleteGdiObject(object);
    setCurrentDrawingDc(previous);
    return true;
}

// The preview's pixel of a point of the loops' frame, turned by the orientation.
void previewPixelOf(const double loopPoint[2], int32_t* x, int32_t* y) {
    // Works on a copy, and turns before it scales: previewMiddle is the middle of the already
    // turned outline. The result has meaning only while previewScale is above zero.
    double p[2] = {loopPoint[0], loopPoint[1]};
    orientSectionPointBy(page.orientation, p);
    *x = (int32_t)std::lround(page.previewCentre[0] + (p[0] - page.previewMiddle[0]) * page.previewScale);
    *y = (int32_t)std::lround(page.previewCentre[1] - (p[1] - page.previewMiddle[1]) * page.previewScale);
}

// The loops turned by the orientation, filled by depth (material at even depths, holes
// white, the smaller painting over the larger), outlined, with the centroidal axes and
// the bars; a section that is not valid leaves the panel white in its frame.
void drawPreview() {
    WindowRef panel = freeformPageDialog ? getDialogItem(freeformPageDialog, freeformPreviewPanel) : nullptr;
    if (!panel || !page.previewOpen) return;
    PixelRect content{0, 0, 0, 0};
    getClientRect(panel, &content);
    if (content.right <= 0 || content.bottom <= 0) return;
    if (!isImageAllocated(&page.previewImage) &&
        !createOffscreenImage(&page.previewImage, panel, 0, 0, content.right - 1, content.bottom - 1))
        return;
    DcRef previous;
    getCurrentDrawingDc(&previous);
    beginOffscreenDrawing(&page.previewImage, nullptr, &content, true);
    eraseRectToWhite(0, 0, content.right, content.bottom);
    PenRef black = createSolidPen(1, rgbColor(0, 0, 0)), blue = createSolidPen(1, rgbColor(0, 0, 255));
    const uint32_t fillColour = rgbColor(sectionPreviewFillRed, sectionPreviewFillGreen, sectionPreviewFillBlue);
    PenRef fillEdge = createSolidPen(1, fillColour), whiteEdge = createSolidPen(1, rgbColor(255, 255, 255));
    BrushRef fill = createSolidBrush(fillColour), white = createSolidBrush(rgbColor(255, 255, 255)),
             grey = createSolidBrush(rgbColor(128, 128, 128));
    PenRef keptPen = selectPen(black);
    BrushRef keptBrush = currentFillBrush;
    PenRef keptEdge = currentEdgePen;
    drawRectangleOutline(0, 0, content.right - 1, content.bottom - 1);
    FontRef font = createFontObject("arial", 13, 400, false);
    FontRef keptFont = selectFont(font);
    const PropertySet* d = page.drawn;
    // Cleared first, so that a section which is not valid or has no width or height leaves the
    // mark that no preview is shown.
    page.previewScale = 0.0;
    double low[2] = {1e29, 1e29}, high[2] = {-1e29, -1e29};
    if (page.valid)
        for (int16_t k = 0; k < d->outlineCount; ++k)
            for (int16_t i = 0; i < d->outlineSizes[k]; ++i) {
                double p[2] = {freeformLoopPoints(d, k)[2 * i], freeformLoopPoints(d, k)[2 * i + 1]};
                // The box is taken from the turned points, because a quarter turn exchanges width
                // and height and with them the side that limits the scale.
                orientSectionPointBy(page.orientation, p);
                for (int a = 0; a < 2; ++a) low[a] = std::min(low[a], p[a]), high[a] = std::max(high[a], p[a]);
            }
    if (page.valid && high[0] > low[0] && high[1] > low[1]) {
        const double W = content.right, H = content.bottom;
        page.previewScale = 0.8 * std::min(W / (high[0] - low[0]), H / (high[1] - low[1]));
        page.previewCentre[0] = W * 0.5, page.previewCentre[1] = H * 0.5;
        for (int a = 0; a < 2; ++a) page.previewMiddle[a] = 0.5 * (low[a] + high[a]);
        const auto* depth = static_cast<const uint8_t*>(d->outlineFlags);
        for (int16_t k = 0; k < d->outlineCount; ++k) {
            std::vector<PixelPoint> pixels;
            for (int16_t i = 0; i < d->outlineSizes[k]; ++i) {
                int32_t x, y;
                previewPixelOf(freeformLoopPoints(d, k) + 2 * i, &x, &y);
                pixels.push_back(PixelPoint{x, y});
            }
            // Depth counts how many loops lie around this one: 0 is the outline, 1 a hole in it
            // and 2 material inside that hole.
            const bool material = depth[k] % 2 == 0;
            currentFillBrush = material ? fill : white;
            currentEdgePen = material ? fillEdge : whiteEdge;
            fillPolygon(pixels.data(), (int32_t)pixels.size());
            selectPen(black);
            // Starting at the last point makes the loop below draw the closing side too, as the
            // stored loop does not repeat its first point.
            moveToPoint(pixels.back().x, pixels.back().y);
            for (const PixelPoint& p : pixels) lineToPoint(p.x, p.y);
        }
        // The bars stand about the bare centroid; the axes go through the transformed one.
        const FreeformSectionConstants& f = page.constants;
        const double bare[2] = {0.0, 0.0};
        const TransformedSection t = addReinforcementToConstants(f.area, bare, f.inertiaZ, f.inertiaY, page.bars);
        // The transformed centroid comes back as an offset from the bare one, since the bare
        // centroid was passed as (0, 0). Adding the two gives a point in the loop frame, which
        // previewPixelOf expects.
        const double centroid[2] = {f.centroid[0] + t.centroid[0], f.centroid[1] + t.centroid[1]};
        int32_t cx, cy;
        previewPixelOf(centroid, &cx, &cy);
        selectPen(blue);
        setTransparentBackground(true);
        moveToPoint(cx, cy), lineToPoint(content.right - 20, cy);
        moveToPoint(cx, cy), lineToPoint(cx, 12);
        drawTextAt(content.right - 15, cy + 3, "zo");
        drawTextAt(cx + 4, 14, "yo");
        selectPen(black);
        double turned[2] = {centroid[0], centroid[1]};
        orientSectionPointBy(page.orientation, turned);
        char text[64];
        const int32_t lx = (int32_t)std::lround(page.previewCentre[0] + (low[0] - page.previewMiddle[0]) * page.previewScale);
        const int32_t ly = (int32_t)std::lround(page.previewCentre[1] - (low[1] - page.previewMiddle[1]) * page.previewScale);
        const int n = snprintf(text, sizeof text, "(%.4g,%.4g)", 0.0, 0.0);
        drawTextAt(lx - n, ly + 12, text);
        // Coordinates are written relative to the lowest corner of the turned outline, labelled
        // (0,0). Without bars, a rectangle of 0.3 by 0.5 shows (0.15,0.25), and after a quarter
        // turn (0.25,0.15).
        const int m = snprintf(text, sizeof text, "(%.4g,%.4g)", turned[0] - low[0], turned[1] - low[1]);
        drawTextAt(cx - 3 * m, cy + 12, text);
        currentFillBrush = grey;
        selectBrush(grey);
        for (int32_t k = 0; k < page.bars.count; ++k) {
            // A copy is moved from the centroid's frame into the loop frame, so the list being
            // edited stays untouched.
            ReinforcementBar b = page.bars.bars[k];
            b.centre[0] += f.centroid[0], b.centre[1] += f.centroid[1];
            // Orientations 3 and 4 are Rotate Left and Rotate Right. previewPixelOf turns the
            // bar's centre but not its shape, so width and height are exchanged here; a circle
            // looks the same either way.
            if (b.shape != barCircle && (page.orientation == 3 || page.orientation == 4)) std::swap(b.size[0], b.size[1]);
            int32_t x, y;
            previewPixelOf(b.centre, &x, &y);
            fillBarAtPixel(b, x, y, page.previewScale);
        }
    }
    // Everything selected or made current is put back before the loop below deletes the objects
    // created here.
    selectFont(keptFont);
    selectPen(keptPen);
    currentFillBrush = keptBrush;
    currentEdgePen = keptEdge;
    selectBrush(keptBrush);
    for (GdiRef object : {(GdiRef)black, (GdiRef)blue, (GdiRef)fillEdge, (GdiRef)whiteEdge, (GdiRef)fill, (GdiRef)white,
                          (GdiRef)grey, (GdiRef)font})
        deleteGdiObject(object);
    setCurrentDrawingDc(previous);
    copyDcToWindow(page.previewImage.dc, panel);
}

// Open, the dialog ends 15 pixels past the panel; folded, 15 pixels past the toggle.
void layOutPreview() {
    WindowRef d = freeformPageDialog;
    PixelRect item, outer, client;
    getDialogItemClientRect(d, page.previewOpen ? freeformPreviewPanel : freeformPreviewToggle, &item);
    getWindowRect(d, &outer);
    getClientRect(d, &client);
    // The window is sized by its outer width, while the item's edge is in client coordinates. The
    // difference is the frame: an outer width of 600 around a client width of 584 adds 16.
    const int32_t frame = (outer.right - outer.left) - (client.right - client.left);
    setWindowSize(d, item.right + 15 + frame, outer.bottom - outer.top);
    FillingPage filling;
    setDialogItemText(d, freeformPreviewToggle, page.previewOpen ? "<" : ">");
}

void drawCanvas() {
    if (renderCanvas()) copyDcToWindow(page.image.dc, getDialogItem(freeformPageDialog, freeformCanvasItem));
    drawPreview();
}

void afterEdit() {
    rebuildOutline();
    showConstants();
    drawCanvas();
}

// A whole ellipse of semi-axes a along z and b along y about the centre, sampled as the
// curve tools sample a full turn, starting on the z axis and closing on its first point.
void addEllipse(const std::array<double, 2>& centre, double a, double b) {
    // One less than the count for a full turn, because the closing point is the first one again.
    // With a count of 36 the samples would stand 10 degrees apart, the last at 350.
    const int32_t count = roundPointCount(2 * piValue) - 1;
    std::vector<int32_t> points;
    for (int32_t i = 0; i < count; ++i) {
        const double t = 2 * piValue * i / count;
        const double p[2] = {centre[0] + a * std::cos(t), centre[1] + b * std::sin(t)};
        points.push_back(pointAt(p));
    }
    // Repeats the index and not the coordinates, so the ellipse closes exactly whatever the
    // rounding of sine and cosine.
    points.push_back(points.front());
    addCurve(curvePolyline, std::move(points));
}

// A chain start has no meaning without pending points, so the two are cleared together.
void clearPending() {
    page.pending.clear();
    page.chainStart = -1;
}

// The curve nearest the pixel within the pick distance; -1 none.
int32_t curveNearPixel(int32_t x, int32_t y) {
    int32_t nearest = -1;
    // The half pixel and the strict comparison below let a distance of exactly 5 count, while 5.5
    // does not.
    double best = pickPixels + 0.5;
    for (size_t k = 0; k < page.drawing.curves.size(); ++k) {
        const std::vector<double> shape = drawnCurveDisplayPoints(page.drawing, page.drawing.curves[k]);
        for (size_t i = 0; i + 3 < shape.size(); i += 2) {
            const PixelPoint a = toPixel(&shape[i]), b = toPixel(&shape[i + 2]);
            const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
            // The pixel's foot on the segment, held between its ends. For a segment from (0, 0) to
            // (10, 0) and a pixel at (13, 4), 1.3 is cut to 1 and the distance to the end is 5, so
            // the curve is picked. A segment of no length is measured from its first point.
            const double t = length2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
            const double d = std::hypot(a.x + t * dx - x, a.y + t * dy - y);
            // At equal distance the curve drawn earlier stays chosen.
            if (d < best) best = d, nearest = (int32_t)k;
        }
    }
    return nearest;
}

// The point of a curve nearest the pixel within the pick distance; -1 none.
int32_t pointNearPixel(int32_t x, int32_t y) {
    int32_t nearest = -1;
    // An arc's centre is among its points and can be picked like its ends, which lets the reshape
    // tool move it.
    double best = pickPixels + 0.5;
    for (const DrawnCurve& c : page.drawing.curves)
        for (int32_t id : c.points) {
            const PixelPoint p = toPixel(page.drawing.points[(size_t)id].data());
            const double d = std::hypot(p.x - x, p.y - y);
            if (d < best) best = d, nearest = id;
        }
    return nearest;
}

// The next point of the current tool: lines chain from point to point until the chain
// comes back to its start; a rectangle takes two opposite corners; a circle its centre
// and a point on it; an arc its centre, start and end, turning counter-clockwise; an
// ellipse its centre and a corner of its box; a curve runs through its points until one
// lands on its first point or on a point of another curve.
void enterPoint(const double p[2]) {
    if (!(std::isfinite(p[0]) && std::isfinite(p[1]))) return;
    if (page.tool == toolPan || page.tool == toolSelect || page.tool == toolReshape) return;
    // Taken before the point is looked up: an index below this count then tells that the point
    // existed before this entry.
    const size_t known = page.drawing.points.size();
    const int32_t id = pointAt(p);
    // A reference, so points added by later calls of pointAt are seen through it.
    const std::vector<std::array<double, 2>>& points = page.drawing.points;
    if (page.tool == toolCircle || page.tool == toolEllipse) {
        if (page.pending.empty()) {
            page.pending.push_back(id);
            afterEdit();
            return;
        }
        // The centre's coordinates are copied out because addEllipse adds points, which may move
        // the storage.
        const std::array<double, 2> c = points[(size_t)page.pending[0]];
        const double dz = p[0] - c[0], dy = p[1] - c[1];
        const int32_t centre = page.pending[0];
        // Cleared whether or not a curve results, so after a refused second point the next one is
        // a new centre.
        page.pending.clear();
        if (page.tool == toolCircle && id != centre) {
            // The same start and end index stands for the full turn; lastPointOf and the outline
            // then see a curve closed on itself.
            addCurve(curveCounterClockwiseArc, {id, id, centre});
        } else if (page.tool == toolEllipse && dz != 0 && dy != 0) {
            // The entered corner gives the semi-axes: centre (0, 0) and corner (0.3, -0.2) make
            // 0.3 along z and 0.2 along y. A corner level with the centre, or straight above it,
            // would give no width or height and is refused.
            addEllipse(c, std::fabs(dz), std::fabs(dy));
        } else {
            beepWarning();
        }
        afterEdit();
        return;
    }
    if (page.tool == toolArc) {
        // A repeated point would give an arc of no radius or one whose ends coincide. It is
        // refused, and the points already entered are kept.
        if (std::find(page.pending.begin(), page.pending.end(), id) != page.pending.end()) {
            beepWarning();
            return;
        }
        page.pending.push_back(id);
        if (page.pending.size() == 3) {
            // Points are entered as centre, start, end but stored as start, end, centre, the order
            // that firstPointOf and lastPointOf read.
            addCurve(curveCounterClockwiseArc, {page.pending[1], page.pending[2], page.pending[0]});
            page.pending.clear();
        }
        afterEdit();
        return;
    }
    if (page.tool == toolRectangle) {
        if (page.pending.empty()) {
            page.pending.push_back(id);
        } else {
            // Both corners are copied, because the calls of pointAt below may move the points'
            // storage.
            const std::array<double, 2> a = points[(size_t)page.pending[0]];
            const std::array<double, 2> b = points[(size_t)id];
            page.pending.clear();
            if (a[0] == b[0] || a[1] == b[1]) {
                afterEdit();
                return;
            }
            // From (0, 0) and (3, 2) the corners run (0, 0), (3, 0), (3, 2), (0, 2). pointAt finds
            // the two entered corners again, so two points are new at most, and the repeated first
            // index closes the polyline.
            const double corners[4][2] = {{a[0], a[1]}, {b[0], a[1]}, {b[0], b[1]}, {a[0], b[1]}};
            std::vector<int32_t> ids;
            for (const auto& c : corners) ids.push_back(pointAt(c));
            ids.push_back(ids.front());
            addCurve(curvePolyline, std::move(ids));
        }
        afterEdit();
        return;
    }
    if (page.tool == toolCurve) {
        if (!page.pending.empty() && id == page.pending.back()) return;
        // Tests whether the point was there before this entry and is not part of the curve being
        // drawn; such a point can end the curve.
        const bool onOther = id < (int32_t)known && std::find(page.pending.begin(), page.pending.end(), id) == page.pending.end();
        page.pending.push_back(id);
        // The count includes the return to the first point, so a closed curve needs at least three
        // different points.
        const bool closed = page.pending.size() > 3 && id == page.pending.front();
        // A curve may begin on an existing point, since one point alone does not finish it.
        // Entering old point 5, new point 8 and old point 9 ends the curve as 5, 8, 9.
        if (page.pending.size() >= 2 && (closed || (onOther && page.pending.size() > 1 && id != page.pending.front()))) {
            addCurve(curveCubicSpline, page.pending);
            page.pending.clear();
        }
        afterEdit();
        return;
    }
    if (page.pending.empty()) {
        page.pending.push_back(id);
        page.chainStart = id;
    } else if (id != page.pending.back()) {
        addCurve(curveStraightLine, {page.pending.back(), id});
        // The end of this line becomes the start of the next, so one pending point is all a chain
        // carries, besides its own start.
        page.pending.assign(1, id);
        // Back at its start the chain is closed and the next point starts another.
        if (id == page.chainStart) clearPending();
    }
    afterEdit();
}

// The points of the curve stay in the drawing: other curves may use them, and removing one would
// shift the indexes that the remaining curves hold.
void removeCurve(size_t k) {
    page.drawing.curves.erase(page.drawing.curves.begin() + (std::ptrdiff_t)k);
    page.selected.erase(page.selected.begin() + (std::ptrdiff_t)k);
}

// The last point entered for the curve being drawn, else the last curve; with the select
// tool, the selected curves.
void undoLast() {
    if (page.tool == toolSelect) {
        bool removed = false;
        // Runs from the last curve down, so that erasing one does not shift those still to be
        // looked at.
        for (size_t k = page.drawing.curves.size(); k-- > 0;)
            if (page.selected[k]) removeCurve(k), removed = true;
        if (!removed) {
            beepWarning();
            return;
        }
    } else if (!page.pending.empty()) {
        // For a chain of lines this drops the open end but no line. After points A, B and C the
        // first undo ends the chain at C and the second removes the line from B to C.
        page.pending.pop_back();
        if (page.pending.empty()) page.chainStart = -1;
    } else if (!page.drawing.curves.empty()) {
        removeCurve(page.drawing.curves.size() - 1);
    } else {
        beepWarning();
        return;
    }
    afterEdit();
}

// The pointer in the canvas's pixels; false outside the canvas.
bool canvasPixel(intptr_t position, int32_t* x, int32_t* y) {
    PixelRect canvas;
    // Mouse positions come in the dialog's coordinates and are made relative to the canvas. Both
    // outputs are written even when the result is false.
    getDialogItemClientRect(freeformPageDialog, freeformCanvasItem, &canvas);
    *x = lowWordSigned(position) - canvas.left, *y = highWordSigned(position) - canvas.top;
    return *x >= 0 && *y >= 0 && *x < canvas.right - canvas.left && *y < canvas.bottom - canvas.top;
}

// The grid point under the pixel.
void gridPointAt(int32_t x, int32_t y, double p[2]) {
    // The inverse of toPixel, then rounded to whole grid steps. With pan (100, 200), scale 400 and
    // spacing 0.05, pixel (143, 178) is (0.1075, 0.055) and becomes (0.1, 0.05).
    const double z = (x - page.pan[0]) / page.scale, v = (page.pan[1] - y) / page.scale;
    p[0] = std::round(z / page.spacing) * page.spacing, p[1] = std::round(v / page.spacing) * page.spacing;
}

// The pan tool's drag, or a drag with the right button whatever the tool: the drawing
// follows the pointer until the button is released.
void startPanning(int32_t x, int32_t y) {
    // The starting pan is kept so that each move is worked out from the start of the drag and not
    // from the move before it.
    page.panning = true;
    page.dragStart[0] = x, page.dragStart[1] = y;
    page.panStart[0] = page.pan[0], page.panStart[1] = page.pan[1];
}

void dragCanvas(intptr_t position, uintptr_t buttons) {
    if (!page.panning && page.reshaped < 0) return;
    // A move with neither button down means the release was not seen here, for instance outside
    // the window, so the canvas stops following the pointer.
    if (!(buttons & (mouseKeyLeft | mouseKeyRight))) {
        page.panning = false;
        return;
    }
    PixelRect canvas;
    getDialogItemClientRect(freeformPageDialog, freeformCanvasItem, &canvas);
    const int32_t x = lowWordSigned(position) - canvas.left, y = highWordSigned(position) - canvas.top;
    if (page.reshaped >= 0) {
        // The dragged point follows the pointer on the grid; the curves through it follow.
        double p[2];
        gridPointAt(x, y, p);
        // The point is moved in place, so curves sharing its index change together. The loops and
        // constants are left alone during the drag and are rebuilt on release, so until then the
        // preview shows the outline from before the drag.
        page.drawing.points[(size_t)page.reshaped] = {p[0], p[1]};
        drawCanvas();
        return;
    }
    page.pan[0] = page.panStart[0] + (x - page.dragStart[0]);
    page.pan[1] = page.panStart[1] + (y - page.dragStart[1]);
    drawCanvas();
}

void releaseCanvas() {
    page.panning = false;
    if (page.reshaped < 0) return;
    page.reshaped = -1;
    // Runs after the dragged point has been let go, and brings the loops and constants up to the
    // drawing again.
    afterEdit();
}

void pressCanvas(intptr_t position) {
    int32_t x, y;
    // A read-only outline ignores the left button, whatever the tool; dragging with the right
    // button does not pass through here and still moves the view.
    if (page.readOnly || !canvasPixel(position, &x, &y)) return;
    if (page.tool == toolPan) {
        startPanning(x, y);
        return;
    }
    if (page.tool == toolSelect) {
        const int32_t k = curveNearPixel(x, y);
        // A click on a selected curve takes its mark away again, and marks on other curves stay,
        // so several can be selected one after another.
        if (k >= 0) page.selected[(size_t)k] = !page.selected[(size_t)k];
        drawCanvas();
        return;
    }
    if (page.tool == toolReshape) {
        // With no point near enough this is -1, and the moves that follow drag nothing.
        page.reshaped = pointNearPixel(x, y);
        return;
    }
    // Points land on the grid.
    double p[2];
    gridPointAt(x, y, p);
    enterPoint(p);
}

// A new grid step scales the whole drawing by new / old, which keeps it on screen.
void changeGridScale() {
    double value = 0;
    // The field is read at each change of its text, so an empty, zero, negative or unreadable
    // entry on the way to a number is passed over.
    if (!getDialogItemReal(freeformPageDialog, freeformGridEdit, &value) || !(value > 0 && value < 1e29)) return;
    const double r = value / page.spacing;
    if (r == 1.0) return;
    for (auto& p : page.drawing.points) p[0] *= r, p[1] *= r;
    // Going from step 0.05 to 0.1 gives r = 2: coordinates double and the scale halves, so each
    // point keeps its pixel with pan unchanged, and the grid dots stay 20 pixels apart if they
    // were so before.
    page.scale /= r;
    page.spacing = value;
    afterEdit();
}

// With the select tool the first field takes a curve's number and the second is hidden.
void showToolFields() {
    FillingPage filling;
    WindowRef d = freeformPageDialog;
    const bool selecting = page.tool == toolSelect;
    setDialogItemText(d, freeformXLabel, selecting ? "No" : "X");
    if (selecting) hideDialogItem(d, freeformYLabel), hideDialogItem(d, freeformYEdit);
    else showDialogItem(d, freeformYLabel), showDialogItem(d, freeformYEdit);
    // A read-only outline keeps the "Delete" label that setDrawingItemsEnabled gave this button.
    if (!page.readOnly) setDialogItemText(d, freeformUndoButton, selecting ? "Del" : "Undo");
}

// Pending points and a dragged point mean something to the tool that took them alone, so both are
// dropped on a change of tool. Selection marks are kept.
void chooseTool(int16_t tool, int16_t radio) {
    page.tool = tool;
    clearPending();
    page.reshaped = -1;
    checkRadioButton(freeformPageDialog, freeformArcTool, freeformPanTool, radio);
    showToolFields();
    drawCanvas();
}

// The set's stored loops come back as closed polylines to edit.
void loadStoredLoops(const PropertySet* set) {
    if (!hasFreeformSection(set)) return;
    for (int16_t k = 0; k < set->outlineCount; ++k) {
        const double* ring = freeformLoopPoints(set, k);
        std::vector<int32_t> loop;
        // Passing each corner through pointAt joins corners that coincide, so stored loops follow
        // the same rule as drawn ones.
        for (int16_t i = 0; i < set->outlineSizes[k]; ++i) loop.push_back(pointAt(ring + 2 * i));
        loop.push_back(loop.front());
        addCurve(curvePolyline, std::move(loop));
    }
}

// The items that draw; held while the outline is read-only.
constexpr int16_t drawingItems[] = {freeformLineTool,   freeformCircleTool,  freeformArcTool,       freeformEllipseTool,
                                    freeformCurveTool,  freeformRectangleTool, freeformSelectTool, freeformReshapeTool,
                                    freeformPanTool,    freeformXEdit,       freeformYEdit,         freeformEnterButton,
                                    freeformGridEdit,   freeformExportButton};

// The undo button is not in the list: it stays usable for a read-only outline, where it deletes
// the whole of it.
void setDrawingItemsEnabled(bool enabled) {
    for (int16_t item : drawingItems) {
        if (enabled) enableDialogItem(freeformPageDialog, item);
        else disableDialogItem(freeformPageDialog, item);
    }
    setDialogItemText(freeformPageDialog, freeformUndoButton, enabled ? "Undo" : "Delete");
}

void restartDrawing() {
    // Has to be cleared before showToolFields, which leaves the button's label alone while the
    // page is read-only.
    page.readOnly = false;
    setDrawingItemsEnabled(true);
    page.tool = toolLine;
    checkRadioButton(freeformPageDialog, freeformArcTool, freeformPanTool, freeformLineTool);
    showToolFields();
}

// "Delete" of a read-only outline: the loops go, and drawing starts anew with the line tool.
void deleteReadOnlyOutline() {
    // The marks and pending points refer to the old drawing and must go with it before anything is
    // drawn again.
    page.drawing = DrawnSection{};
    page.selected.clear();
    clearPending();
    restartDrawing();
    afterEdit();
}

void showReinforcementSwitch() {
    FillingPage filling;
    setButtonCheckState(getDialogItem(freeformPageDialog, freeformReinforcementBox), page.bars.enabled ? 1 : 0);
}

// Reads an outline file: its curves take the drawing's place when they make a sound
// section, with the file's bars and the original orientation; otherwise the drawing
// stays as it was.
void importOutline(WindowRef dialog) {
    const std::string path = chooseFilePath(false, dialog, "Mesh Data in Text {*.txt}\0*.txt\0", "txt", "", 0);
    if (path.empty()) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        showNotice("The file cannot be opened.");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    DrawnSection read;
    // The reader works on a copy, so a file that is refused leaves the page's bars alone; each
    // early return below has to release this copy.
    ReinforcementList bars = copyReinforcements(page.bars);
    std::string refusal;
    if (!readDrawnSectionText(text.str(), &read, &bars, &refusal) || read.curves.empty()) {
        if (!refusal.empty()) showNotice(refusal.c_str());
        clearReinforcements(&bars);
        return;
    }
    // The old drawing and its marks are moved aside because rebuildOutline judges page.drawing
    // itself: the file's curves have to be put in place to be tested.
    DrawnSection kept = std::move(page.drawing);
    std::vector<uint8_t> keptSelection = std::move(page.selected);
    page.drawing = std::move(read);
    page.selected.assign(page.drawing.curves.size(), 0);
    rebuildOutline();
    if (!page.valid) {
        page.drawing = std::move(kept);
        page.selected = std::move(keptSelection);
        clearReinforcements(&bars);
        // The test has overwritten the scratch set and the constants with the refused outline, so
        // they are made again from the restored drawing.
        afterEdit();
        return;
    }
    // The page's old bars are released before the structure is copied over them. The page then
    // owns the new ones, which is why the local list is not released here.
    clearReinforcements(&page.bars);
    page.bars = bars;
    // Pending points are indexes into the drawing that was replaced.
    clearPending();
    if (page.readOnly) restartDrawing();
    page.orientation = 0;
    checkRadioButton(dialog, 55, 60, 55);
    showReinforcementSwitch();
    fitCanvasToOutline();
    chooseGridSpacing();
    showSpacing();
    afterEdit();
}

// The bar editor over the drawn loops, about their bare centroid.
void editBars() {
    // The editor needs loops and a centroid to place bars against, so an outline that is not valid
    // is turned away.
    if (!page.valid) {
        beepWarning();
        return;
    }
    const PropertySet* d = page.drawn;
    SectionRings rings;
    for (int16_t k = 0; k < d->outlineCount; ++k) {
        // Bars are placed from the bare centroid, so the loops are moved to put it at the origin:
        // for a rectangle of 0.3 by 0.5 the lowest corner becomes (-0.15, -0.25).
        std::vector<std::array<double, 2>> ring;
        for (int16_t i = 0; i < d->outlineSizes[k]; ++i)
            ring.push_back({freeformLoopPoints(d, k)[2 * i] - page.constants.centroid[0],
                            freeformLoopPoints(d, k)[2 * i + 1] - page.constants.centroid[1]});
        rings.push_back(std::move(ring));
    }
    const FreeformSectionConstants& f = page.constants;
    const SectionConstants bare = {f.area, f.torsionConstant, f.inertiaZ, f.inertiaY,
                                   f.elasticModulusZ, f.elasticModulusY, f.plasticModulusZ, f.plasticModulusY};
    // The editor changes page.bars directly, so the check box, the constants and the preview are
    // brought up to date after it returns.
    openReinforcementEditorOverOutline(&page.bars, rings, bare, page.orientation);
    showReinforcementSwitch();
    showConstants();
    drawPreview();
}

void exportOutline(WindowRef dialog) {
    // Needs curves but not a valid section, so an unfinished outline can be written too.
    if (page.drawing.curves.empty()) {
        showNotice("There is no curve to export.");
        return;
    }
    const std::string path = chooseFilePath(true, dialog, "Mesh Data in Text {*.txt}\0*.txt\0", "txt", "untitled.txt", 0);
    if (path.empty()) return;
    if (!saveDrawnSectionFile(path, page.drawing, page.bars)) showNotice("The file cannot be written.");
}

void initFreeformPage(WindowRef dialog) {
    freeformPageDialog = dialog;
    // Held for the whole setup, so filling the fields and lists is not answered as if the user had
    // edited them.
    FillingPage filling;
    setItemHeadlineFont(dialog, itemHeadline);
    checkRadioButton(dialog, 6, 8, 8);
    checkRadioButton(dialog, freeformArcTool, freeformPanTool, freeformLineTool);
    checkRadioButton(dialog, 55, 60, (int16_t)(55 + page.orientation));
    fillSectionUnitsList(dialog, freeformUnitsList, page.lengthUnit);
    for (int16_t k = 0; k < 10; ++k) hideDialogItem(dialog, (int16_t)(freeformCentroidZValue + k + sectionUnitItemOffset));
    // Linear members never reach their plastic moduli.
    if (page.set && (page.set->materialModel == 1 || page.set->materialModel == 25))
        for (int16_t item : {(int16_t)51, (int16_t)52, (int16_t)freeformPlasticZValue, (int16_t)freeformPlasticYValue})
            hideDialogItem(dialog, item);
    // Comes first because the fit, the grid step and the outline below are all taken from the
    // loaded curves.
    loadStoredLoops(page.set);
    page.readOnly = hasFreeformSection(page.set) && page.set->outlineWithoutCurves;
    if (page.readOnly) setDrawingItemsEnabled(false);
    showToolFields();
    showReinforcementSwitch();
    fitCanvasToOutline();
    chooseGridSpacing();
    showSpacing();
    // The constants are shown for a valid outline, so it has to be built before them. The pictures
    // are left to the first paint messages.
    rebuildOutline();
    showConstants();
    layOutPreview();
}

bool acceptOutline() {
    // The last test before O.K. takes effect; it also holds for a read-only outline, since its
    // loops were loaded as curves.
    if (page.drawing.curves.empty() || !page.drawn->outlineCount || !page.valid) {
        showNotice("Improperly defined section dimension(s)!");
        return false;
    }
    return true;
}

intptr_t freeformPageProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgInitDialog) {
        initFreeformPage(dialog);
        return 1;
    }
    if (message == msgPaint) {
        const int16_t painted = (int16_t)(word & 0xffff);
        // An existing image is copied without drawing it again, so whatever changes the drawing or
        // the view must call drawCanvas itself.
        if (painted == freeformCanvasItem && (isImageAllocated(&page.image) || renderCanvas()))
            copyDcToWindow(page.image.dc, (WindowRef)lng);
        if (painted == freeformPreviewPanel) {
            if (isImageAllocated(&page.previewImage)) copyDcToWindow(page.previewImage.dc, (WindowRef)lng);
            else drawPreview();
        }
        return 0;
    }
    if (message == msgLeftButtonDown) {
        pressCanvas(lng);
        return 0;
    }
    if (message == msgRightButtonDown) {
        int32_t x, y;
        if (canvasPixel(lng, &x, &y)) startPanning(x, y);
        return 0;
    }
    if (message == msgMouseMove) {
        dragCanvas(lng, word);
        return 0;
    }
    if (message == msgLeftButtonUp || message == msgRightButtonUp) {
        releaseCanvas();
        return 0;
    }
    // Commands caused by the code's own filling of fields stop here and are reported as handled.
    if (message != msgCommand || messageSuppressionFlag) return message == msgCommand;
    const int16_t item = (int16_t)(word & 0xffff);
    const uint16_t notification = (uint16_t)(word >> 16);
    if (item >= 55 && item <= 60) {
        page.orientation = (int16_t)(item - 55);
        checkRadioButton(dialog, 55, 60, item);
        showConstants();
        drawPreview();
        return 1;
    }
    switch (item) {
    case freeformUnitsList:
        if (notification != notifySelectionChange) return 1;
        // Changes the unit and its labels alone; the coordinates are not converted.
        page.lengthUnit = sectionUnitsListChoice(dialog, freeformUnitsList);
        showConstants();
        drawCanvas();
        return 1;
    case freeformReinforcementBox:
        // Switched on without bars, the editor opens; switched off, the bars go.
        if (getButtonCheckState(getDialogItem(dialog, freeformReinforcementBox)) == 1) {
            page.bars.enabled = 1;
            if (page.bars.count == 0) editBars();
        } else {
            clearReinforcements(&page.bars);
        }
        // Sets the box from page.bars, so it shows the state the editor left and not merely the
        // click.
        showReinforcementSwitch();
        showConstants();
        drawPreview();
        return 1;
    case freeformReinforcementEdit: editBars(); return 1;
    case freeformPreviewToggle:
        page.previewOpen = !page.previewOpen;
        layOutPreview();
        drawPreview();
        return 1;
    case itemOk:
        if (acceptOutline()) endDialog(dialog, 1);
        return 1;
    case itemCancel: endDialog(dialog, -1); return 1;
    case 6:
        // Result 2 asks the caller for another section page, and requestedSectionType tells which:
        // 0 for the geometric shapes, 1 for the standard sections.
        requestedSectionType = 0;
        endDialog(dialog, 2);
        return 1;
    case 7:
        if (prepareStandardSectionLibrary(page.set)) {
            requestedSectionType = 1;
            endDialog(dialog, 2);
        } else {
            // Without the library this page stays open, so its own button has to be checked again.
            checkRadioButton(dialog, 6, 8, 8);
        }
        return 1;
    case freeformLineTool: chooseTool(toolLine, item); return 1;
    case freeformCircleTool: chooseTool(toolCircle, item); return 1;
    case freeformArcTool: chooseTool(toolArc, item); return 1;
    case freeformEllipseTool: chooseTool(toolEllipse, item); return 1;
    case freeformCurveTool: chooseTool(toolCurve, item); return 1;
    case freeformRectangleTool: chooseTool(toolRectangle, item); return 1;
    case freeformSelectTool: chooseTool(toolSelect, item); return 1;
    case freeformReshapeTool: chooseTool(toolReshape, item); return 1;
    case freeformPanTool: chooseTool(toolPan, item); return 1;
    case freeformZoomInButton: zoomCanvas(zoomStep); drawCanvas(); return 1;
    case freeformZoomOutButton: zoomCanvas(1 / zoomStep); drawCanvas(); return 1;
    case freeformFitButton: fitCanvasToOutline(); drawCanvas(); return 1;
    case freeformImportButton: importOutline(dialog); return 1;
    case freeformExportButton: exportOutline(dialog); return 1;
    case freeformHelpButton:
        // The form stands aside while its help is read, then comes back as it was.
        withdrawWindow(dialog);
        runModalDialog(freeformImportHelpDialog, programFrameWindow(), nullptr);
        showWindow(dialog, showNormal);
        invalidateWindow(dialog, true);
        drawCanvas();
        return 1;
    case freeformEnterButton: {
        double p[2];
        if (page.tool == toolSelect) {
            // The typed number picks that curve.
            if (!getDialogItemReal(dialog, freeformXEdit, &p[0]) || p[0] < 1 || p[0] > (double)page.drawing.curves.size()) {
                beepWarning();
                return 1;
            }
            // Curves are numbered from 1 and a fraction is cut off: 2.7 marks curve 2, at index 1.
            // Unlike a click, this sets the mark and does not take it away.
            page.selected[(size_t)p[0] - 1] = 1;
            drawCanvas();
            return 1;
        }
        if (!getDialogItemReal(dialog, freeformXEdit, &p[0]) || !getDialogItemReal(dialog, freeformYEdit, &p[1]) ||
            !(std::fabs(p[0]) < 1e29 && std::fabs(p[1]) < 1e29)) {
            beepWarning();
            return 1;
        }
        // Typed coordinates are taken as they are, without the rounding to the grid that clicks
        // get, so points off the grid can be entered here.
        enterPoint(p);
        return 1;
    }
    case freeformUndoButton:
        if (page.readOnly) deleteReadOnlyOutline();
        else undoLast();
        return 1;
    case freeformGridEdit:
        if (notification == notifyEditChange) changeGridScale();
        return 1;
    default: return 1;
    }
}

}  // namespace

FreeformCanvasView freeformCanvasView() { return FreeformCanvasView{page.scale, {page.pan[0], page.pan[1]}}; }

bool freeformPreviewPixel(const double point[2], int32_t* x, int32_t* y) {
    // The scale test covers a preview that has no valid outline in it, as drawPreview leaves the
    // scale at zero then.
    if (!freeformPageDialog || !page.previewOpen || page.previewScale <= 0.0) return false;
    double corner[2];
    drawingCorner(corner);
    // The point comes in drawing coordinates and the preview works in the loops' frame, so the
    // lowest corner is taken off first.
    const double loopPoint[2] = {point[0] - corner[0], point[1] - corner[1]};
    previewPixelOf(loopPoint, x, y);
    return true;
}

bool freeformCanvasPixel(const double point[2], int32_t* x, int32_t* y) {
    if (!freeformPageDialog) return false;
    const PixelPoint p = toPixel(point);
    *x = p.x, *y = p.y;
    return true;
}

intptr_t runFreeformSectionPage(const PropertySet* set, int16_t* orientation, PropertySet* drawn,
                                SectionConstants* constants, int16_t* forceUnit, int16_t* lengthUnit,
                                ReinforcementList* bars) {
    // Drops all state of an earlier run. That run released its images and gave away or cleared its
    // bars at its end, so nothing owned is lost by overwriting.
    page = FreeformPage{};
    page.set = set;
    page.drawn = drawn;
    page.orientation = *orientation;
    page.forceUnit = *forceUnit, page.lengthUnit = *lengthUnit;
    page.bars = copyReinforcements(*bars);
    intptr_t result = runModalDialog(freeformSectionDialog, programFrameWindow(), freeformPageProc);
    // Needs the window reference, so it comes before the reference is cleared; from then on the
    // pixel functions above answer false.
    forgetSectionConstantUnits(freeformPageDialog);
    freeformPageDialog = nullptr;
    if (isImageAllocated(&page.image)) deleteOffscreenImage(&page.image);
    if (isImageAllocated(&page.previewImage)) deleteOffscreenImage(&page.previewImage);
    if (result == 1) {
        *orientation = page.orientation;
        *constants = shownConstants();
        *lengthUnit = page.lengthUnit;
        // Kept read-only, the set's own loops stay as they came.
        drawn->outlineWithoutCurves = page.readOnly ? 1 : 0;
        // The caller's old bars are released, then the page's list is handed over as it stands,
        // without another copy.
        clearReinforcements(bars);
        *bars = page.bars;
    } else {
        // Cancelling or changing to another page gives up the edited copy and leaves the caller's
        // bars, orientation, constants and length unit untouched.
        clearReinforcements(&page.bars);
    }
    // After O.K. the caller owns what this list points to, so the page must forget it.
    page.bars = ReinforcementList{};
    return result;
}
