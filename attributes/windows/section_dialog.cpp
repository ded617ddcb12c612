// The geometric form of the section dialog.
#include "attributes/windows/section_dialog.h"

#include "attributes/windows/freeform_section_page.h"
#include "attributes/records/freeform_sections.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/reinforcement_bars.h"
#include "attributes/windows/reinforcement_editor.h"
#include "attributes/windows/section_constant_units.h"
#include "attributes/records/section_constants.h"
#include "attributes/records/section_library.h"
#include "attributes/windows/standard_section_page.h"
#include "platform/device_contexts.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"
#include "platform/window_system.h"
#include "shell/dialog_procedures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// Label and field of dimension k, 16 units apart from row to row: DIMENSION(2) puts its label at
// 80 and its field at 78. Their numbers run on from the first, which lets the code address them as
// first + k.
#define DIMENSION(k)                                                                                        \
    {(int16_t)(sectionFirstDimensionLabel + (k)), itemStaticText, "", 120, (int16_t)(48 + 16 * (k)), 20, 10, 0}, \
    {(int16_t)(sectionFirstDimension + (k)), itemEdit, "", 142, (int16_t)(46 + 16 * (k)), 60, 12, 0}
// A constant's unit label starts hidden: it is placed past the value's text once shown.
#define CONSTANT(label, value, text, row)                                                              \
    {label, itemStaticText, text, 214, (int16_t)(48 + 14 * (row)), 20, 10, 0},                         \
    {value, itemStaticText, "", 236, (int16_t)(48 + 14 * (row)), 70, 10, 0},                           \
    {(int16_t)((value) + sectionUnitItemOffset), itemPicture, "", 236, (int16_t)(48 + 14 * (row)), 70, 10, itemStyleHidden}

// Several numbers here are used in arithmetic: the constants' value items must follow each other
// from sectionAreaValue in the order A, J, Iz, Iy, Zz, Zy, Sz, Sy, and the orientation buttons in
// the order of the orientation codes.
const DialogItemTemplate sectionItems[] = {
    {itemHeadline, itemStaticText, "Section Properties", 6, 4, 300, 12, itemStyleCentred},
    {sectionGeometricRadio, itemRadioButton, "Geometric shapes", 6, 20, 90, 10, itemStyleGroup},
    {sectionStandardRadio, itemRadioButton, "Standard sections", 100, 20, 90, 10, 0},
    {sectionFreeformRadio, itemRadioButton, "User-defined freeform section", 194, 20, 112, 10, 0},
    {40, itemStaticText, "Section Shapes", 6, 36, 100, 10, 0},
    {sectionShapeList, itemListBox, "", 6, 46, 100, 130, 0},
    {41, itemStaticText, "Section Parameters", 120, 36, 90, 10, 0},
    DIMENSION(0), DIMENSION(1), DIMENSION(2), DIMENSION(3), DIMENSION(4), DIMENSION(5),
    {sectionIncompleteNote, itemStaticText, "Incomplete dimensions", 120, 146, 90, 10, itemStyleHidden},
    {sectionUnreasonableNote, itemStaticText, "Unreasonable dimensions", 120, 158, 90, 10, itemStyleHidden},
    {37, itemStaticText, "Units", 120, 168, 24, 10, 0},
    {sectionUnitsList, itemComboBox, "", 146, 166, 56, 80, 0},
    {42, itemStaticText, "Section Constants", 214, 36, 90, 10, 0},
    CONSTANT(43, sectionAreaValue, "A", 0), CONSTANT(44, sectionTorsionValue, "J", 1),
    CONSTANT(45, sectionInertiaZValue, "Iz", 2), CONSTANT(46, sectionInertiaYValue, "Iy", 3),
    CONSTANT(47, sectionElasticZValue, "Zz", 4), CONSTANT(48, sectionElasticYValue, "Zy", 5),
    CONSTANT(49, sectionPlasticZValue, "Sz", 6), CONSTANT(50, sectionPlasticYValue, "Sy", 7),
    {54, itemGroupBox, "Section Orientation", 6, 180, 300, 40, 0},
    {sectionFirstOrientation, itemRadioButton, "Original", 12, 192, 90, 10, itemStyleGroup},
    {56, itemRadioButton, "Flip Vertical", 106, 192, 90, 10, 0},
    {57, itemRadioButton, "Flip Horizontal", 200, 192, 100, 10, 0},
    {58, itemRadioButton, "Rotate Left", 12, 205, 90, 10, 0},
    {59, itemRadioButton, "Rotate Right", 106, 205, 90, 10, 0},
    {sectionLastOrientation, itemRadioButton, "Rotate 180 Degree", 200, 205, 100, 10, 0},
    {sectionPreviewToggle, itemPushButton, "<", 312, 36, 10, 184, 0},
    {sectionPreviewPanel, itemCanvas, "", 326, 36, 150, 184, 0},
    {sectionReinforcementBox, itemCheckBox, "Reinforcement", 6, 230, 70, 10, 0},
    {sectionReinforcementEdit, itemPushButton, "Edit", 236, 228, 40, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 90, 228, 60, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 162, 228, 60, 14, 0},
};
const DialogTemplate sectionTemplate[] = {
    {sectionPropertiesDialog, "Section Properties", 482, 248, DIALOG_ITEMS(sectionItems), nullptr}};
DialogTemplateTable sectionTemplates(sectionTemplate, 1);

// The working copy behind the geometric form. editSection fills it from the set, the command
// handler changes it, refreshConstants derives constants and acceptable from the rest, and the set
// is written only after O.K. It holds one dialog's state at a time.
struct SectionEditor {
    int16_t shape, orientation;
    int16_t forceUnit, lengthUnit;   // the section's own; 10 without units
    double dimensions[6];
    SectionConstants constants;
    bool acceptable;
    WindowRef dialog;
    ReinforcementList bars;   // the set's, edited; given to it on O.K.
};
SectionEditor editor;
// The last geometric section accepted, offered again by editCurrentSection. It starts as a
// rectangle without units and without dimensions.
CurrentSection currentSectionRecord{shapeRectangle, 10, {0, 0, 0, 0}};
// Kept apart from editor.dialog, which is already null when the labels are freed.
WindowRef labelledDialog = nullptr;   // whose unit labels go when it has closed

// Holds messageSuppressionFlag at 1 for a scope and then restores the value it found, not 0. So
// guards nest: the one in refreshConstants ends without lifting the one showShape still holds.
struct FillingEditor {
    uint8_t kept = messageSuppressionFlag;
    FillingEditor() { messageSuppressionFlag = 1; }
    ~FillingEditor() { messageSuppressionFlag = kept; }
};

// The preview panel: folded or open from one use of the dialog to the next; its picture
// and the plot's mapping while the dialog is open.
struct SectionPreview {
    bool open = true;
    OffscreenImage image{};
    // A scale of 0 means that no outline has been mapped yet; sectionPreviewPixel then gives no
    // position.
    double scale = 0.0, centre[2] = {0, 0}, middle[2] = {0, 0};
};
SectionPreview preview;

// Section coordinates to panel pixels, with y turned over because pixels count downwards. With
// scale 2, centre 100 and middle 5 on both axes, the point (10, 10) lands at x 110 and y 90.
void previewToPixel(const double p[2], int32_t* x, int32_t* y) {
    *x = (int32_t)std::lround(preview.centre[0] + (p[0] - preview.middle[0]) * preview.scale);
    *y = (int32_t)std::lround(preview.centre[1] - (p[1] - preview.middle[1]) * preview.scale);
}

// The shape turned by its orientation, filled (holes white) and outlined, its centroidal
// axes in blue with the coordinates of the lower left corner and of the centroid, and
// its bars; an unacceptable section leaves the panel white in its frame.
void drawSectionPreview() {
    WindowRef d = editor.dialog;
    WindowRef panel = d ? getDialogItem(d, sectionPreviewPanel) : nullptr;
    // Nothing is drawn while the panel is folded; opening it draws the picture afresh.
    if (!panel || !preview.open) return;
    PixelRect content{0, 0, 0, 0};
    getClientRect(panel, &content);
    if (content.right <= 0 || content.bottom <= 0) return;
    // The image is made at the first drawing, at the panel's size, and reused until editSection
    // deletes it after the dialog closes.
    if (!isImageAllocated(&preview.image) &&
        !createOffscreenImage(&preview.image, panel, 0, 0, content.right - 1, content.bottom - 1))
        return;
    // The drawing context in use is remembered here and put back before the image is copied to the
    // panel.
    DcRef previous;
    getCurrentDrawingDc(&previous);
    beginOffscreenDrawing(&preview.image, nullptr, &content, true);
    eraseRectToWhite(0, 0, content.right, content.bottom);
    PenRef black = createSolidPen(1, rgbColor(0, 0, 0)), blue = createSolidPen(1, rgbColor(0, 0, 255));
    PenRef fillEdge = createSolidPen(1, rgbColor(sectionPreviewFillRed, sectionPreviewFillGreen, sectionPreviewFillBlue));
    BrushRef fill = createSolidBrush(rgbColor(sectionPreviewFillRed, sectionPreviewFillGreen, sectionPreviewFillBlue)), white = createSolidBrush(rgbColor(255, 255, 255)),
             grey = createSolidBrush(rgbColor(128, 128, 128));
    PenRef whiteEdge = createSolidPen(1, rgbColor(255, 255, 255));
    // The pen, brushes and font found here are selected again at the end, because the ones made
    // for this picture may not be deleted while still selected.
    PenRef keptPen = selectPen(black);
    BrushRef keptBrush = currentFillBrush;
    PenRef keptEdge = currentEdgePen;
    drawRectangleOutline(0, 0, content.right - 1, content.bottom - 1);
    FontRef font = createFontObject("arial", 13, 400, false);
    FontRef keptFont = selectFont(font);
    // No rings when the section is unacceptable: everything up to the copying is then skipped
    // except the frame.
    SectionRings rings = editor.acceptable ? geometricShapeRings(editor.shape, editor.dimensions) : SectionRings{};
    // The bounds start inside out so that the first point sets them. Points are turned in place
    // before they are measured, so the bounds and the drawing below both use the oriented shape.
    double low[2] = {1e29, 1e29}, high[2] = {-1e29, -1e29};
    for (auto& ring : rings)
        for (auto& p : ring) {
            orientSectionPointBy(editor.orientation, p.data());
            for (int a = 0; a < 2; ++a) low[a] = std::min(low[a], p[a]), high[a] = std::max(high[a], p[a]);
        }
    // An outline without width or height would divide by zero in the scale.
    if (!rings.empty() && high[0] > low[0] && high[1] > low[1]) {
        const double W = content.right, H = content.bottom;
        // The tighter direction decides, with a tenth left free at each end. A 10 by 20 shape in a
        // 300 by 368 panel gets 0.8 * min(30, 18.4) = 14.72 pixels per unit and stands about 294
        // pixels high.
        preview.scale = 0.8 * std::min(W / (high[0] - low[0]), H / (high[1] - low[1]));
        preview.centre[0] = W * 0.5, preview.centre[1] = H * 0.5;
        for (int a = 0; a < 2; ++a) preview.middle[a] = 0.5 * (low[a] + high[a]);
        // Later, smaller rings paint over earlier ones: the outer filled, a hole white.
        for (size_t k = 0; k < rings.size(); ++k) {
            std::vector<PixelPoint> pixels;
            for (const auto& p : rings[k]) {
                int32_t x, y;
                previewToPixel(p.data(), &x, &y);
                pixels.push_back(PixelPoint{x, y});
            }
            // Even rings are solid and odd ones are holes. The polygon's edge takes the fill's own
            // colour; the black outline is drawn over it afterwards.
            currentFillBrush = k % 2 == 0 ? fill : white;
            currentEdgePen = k % 2 == 0 ? fillEdge : whiteEdge;
            fillPolygon(pixels.data(), (int32_t)pixels.size());
            selectPen(black);
            // Starting from the last point closes the outline without a separate final line.
            moveToPoint(pixels.back().x, pixels.back().y);
            for (const PixelPoint& p : pixels) lineToPoint(p.x, p.y);
        }
        // Computed again instead of taken from editor.constants, which by now already include the
        // bars and the swap for rotation. The centroid is wanted in the unturned shape first and
        // is then turned like the rings.
        SectionConstants c = computeShapeConstants(editor.shape, editor.dimensions);
        const double bare[2] = {0.0, 0.0};
        const TransformedSection t = addReinforcementToConstants(c.area, bare, c.inertiaZ, c.inertiaY, editor.bars);
        double centroid[2] = {t.centroid[0], t.centroid[1]};
        orientSectionPointBy(editor.orientation, centroid);
        int32_t cx, cy, lx, ly;
        previewToPixel(centroid, &cx, &cy);
        previewToPixel(low, &lx, &ly);
        selectPen(blue);
        setTransparentBackground(true);
        // Each axis is drawn from the centroid one way only, to the right and upwards, and stops
        // short of the frame to leave room for its name.
        moveToPoint(cx, cy), lineToPoint(content.right - 20, cy);
        moveToPoint(cx, cy), lineToPoint(cx, 12);
        drawTextAt(content.right - 15, cy + 3, "zo");
        drawTextAt(cx + 4, 14, "yo");
        selectPen(black);
        char text[64];
        // The text's length in characters serves as a pixel offset: "(0,0)" has 5 characters and
        // is moved 5 pixels to the left of the corner.
        const int n = snprintf(text, sizeof text, "(%.4g,%.4g)", 0.0, 0.0);
        drawTextAt(lx - n, ly + 12, text);
        // The centroid is given from the lower left corner, not from the shape's own origin. With
        // low at (-5, -10) and the centroid at (0, 0) the text is "(5,10)", 6 characters, and
        // starts 18 pixels left of the centroid.
        const int m = snprintf(text, sizeof text, "(%.4g,%.4g)", centroid[0] - low[0], centroid[1] - low[1]);
        drawTextAt(cx - 3 * m, cy + 12, text);
        currentFillBrush = grey;
        selectBrush(grey);
        for (int32_t k = 0; k < editor.bars.count; ++k) {
            // A copy, since turning the bar must not change the list being edited; the bars are
            // stored as placed before the orientation.
            ReinforcementBar b = editor.bars.bars[k];
            orientSectionPointBy(editor.orientation, b.centre);
            // Orientations 3 and 4 are the quarter turns, which exchange a bar's width and height.
            // Flips and the half turn leave them alone, and a circle needs no exchange.
            if (b.shape != barCircle && (editor.orientation == 3 || editor.orientation == 4)) std::swap(b.size[0], b.size[1]);
            int32_t x, y;
            previewToPixel(b.centre, &x, &y);
            fillBarAtPixel(b, x, y, preview.scale);
        }
    }
    // Everything selected at the start comes back before the loop below deletes this picture's own
    // objects.
    selectFont(keptFont);
    selectPen(keptPen);
    currentFillBrush = keptBrush;
    currentEdgePen = keptEdge;
    selectBrush(keptBrush);
    for (GdiRef object : {(GdiRef)black, (GdiRef)blue, (GdiRef)fillEdge, (GdiRef)whiteEdge, (GdiRef)fill, (GdiRef)white,
                          (GdiRef)grey, (GdiRef)font})
        deleteGdiObject(object);
    setCurrentDrawingDc(previous);
    copyDcToWindow(preview.image.dc, panel);
}

void paintSectionPreview(WindowRef) {
    // Repainting copies the finished image; it is drawn again only when there is none yet.
    if (isImageAllocated(&preview.image) && editor.dialog)
        copyDcToWindow(preview.image.dc, getDialogItem(editor.dialog, sectionPreviewPanel));
    else drawSectionPreview();
}

// Open, the dialog ends 15 pixels past the panel; folded, 15 pixels past the toggle.
void layOutSectionPreview() {
    WindowRef d = editor.dialog;
    if (!d) return;
    PixelRect item, outer, client;
    getDialogItemClientRect(d, preview.open ? sectionPreviewPanel : sectionPreviewToggle, &item);
    getWindowRect(d, &outer);
    getClientRect(d, &client);
    // setWindowSize takes the outer width while the item's edge is in client pixels, so the
    // borders are added. With an outer width of 816, a client width of 800 and an item ending at
    // 700, the new width is 700 + 15 + 16 = 731.
    const int32_t frame = (outer.right - outer.left) - (client.right - client.left);
    setWindowSize(d, item.right + 15 + frame, outer.bottom - outer.top);
    FillingEditor filling;
    setDialogItemText(d, sectionPreviewToggle, preview.open ? "<" : ">");
}


// The constants of the dimensions typed so far; notes say what keeps them from counting.
void refreshConstants() {
    WindowRef d = editor.dialog;
    int16_t count = sectionDimensionCount(editor.shape);
    // A shape without dimensions can never be complete, so the empty product of the loop below
    // does not count as valid.
    bool complete = count > 0;
    for (int16_t k = 0; k < count; ++k) complete = complete && editor.dimensions[k] > 0.0;
    // The shape's own check runs only once all its dimensions are positive.
    bool reasonable = complete && areShapeDimensionsReasonable(editor.shape, editor.dimensions);
    editor.acceptable = reasonable;
    editor.constants = reasonable ? computeShapeConstants(editor.shape, editor.dimensions) : SectionConstants{};
    // The bars must be added before the swap for rotation, because their positions refer to the
    // unturned shape. Only the area and the two inertias take them in; the torsion constant and
    // the moduli stay those of the bare outline.
    if (reasonable && editor.bars.enabled) {
        // The bars stand about the bare centroid, before the orientation.
        const double bare[2] = {0.0, 0.0};
        const TransformedSection t = addReinforcementToConstants(editor.constants.area, bare, editor.constants.inertiaZ,
                                                                 editor.constants.inertiaY, editor.bars);
        editor.constants.area = t.area, editor.constants.inertiaZ = t.inertiaZ, editor.constants.inertiaY = t.inertiaY;
    }
    if (reasonable) swapConstantsForRotation(editor.orientation, &editor.constants);
    // Bars are placed inside an outline, so their controls are usable only while there is an
    // acceptable one.
    for (int16_t item : {(int16_t)sectionReinforcementBox, (int16_t)sectionReinforcementEdit}) {
        if (reasonable) enableDialogItem(d, item);
        else disableDialogItem(d, item);
    }
    // At most one note shows: missing dimensions take the first place, and only a complete set can
    // be called unreasonable.
    if (complete && !reasonable) showDialogItem(d, sectionUnreasonableNote);
    else hideDialogItem(d, sectionUnreasonableNote);
    if (!complete) showDialogItem(d, sectionIncompleteNote);
    else hideDialogItem(d, sectionIncompleteNote);
    const SectionConstants& c = editor.constants;
    const double values[8] = {c.area,           c.torsionConstant, c.inertiaZ,        c.inertiaY,
                              c.elasticModulusZ, c.elasticModulusY, c.plasticModulusZ, c.plasticModulusY};
    // Runs parallel to values, and both to the item numbers from sectionAreaValue on. Index 1, the
    // torsion constant, is therefore shown in the item after the area and labelled as a fourth
    // power.
    const SectionUnitRecord records[8] = {sectionAreaRecord,       sectionFourthPowerRecord, sectionFourthPowerRecord,
                                          sectionFourthPowerRecord, sectionThirdPowerRecord,  sectionThirdPowerRecord,
                                          sectionPlasticThirdPowerRecord, sectionPlasticThirdPowerRecord};
    const bool withUnits = sectionConstantsHaveUnits(editor.lengthUnit);
    // Filled again at each refresh, since the units list may have changed the length unit; the
    // labels below read these shared records.
    if (withUnits) initSectionConstantUnits(editor.forceUnit, editor.lengthUnit);
    FillingEditor filling;
    for (int16_t k = 0; k < 8; ++k) {
        const int16_t item = (int16_t)(sectionAreaValue + k);
        // Needed here for the branch that only blanks the text: showSectionConstant, which would
        // clear the label itself, is not called there.
        clearSectionConstantUnit(d, item);
        // Hidden rows (the plastic moduli of linear members) take no label.
        const bool labelled = withUnits && isWindowVisible(getDialogItem(d, item));
        if (reasonable) showSectionConstant(d, item, values[k], labelled ? sectionConstantUnit(records[k]) : nullptr);
        else setDialogItemText(d, item, "");
    }
    // Comes last because the picture depends on editor.acceptable as decided above.
    drawSectionPreview();
}

// Brings the whole form in line with editor.shape: the list, the labels and fields the shape uses,
// then the constants and the picture. The guard lasts to the end of the function, through
// refreshConstants as well.
void showShape() {
    WindowRef d = editor.dialog;
    int16_t count = sectionDimensionCount(editor.shape);
    FillingEditor filling;
    setControlSelection(getDialogItem(d, sectionShapeList), editor.shape);
    for (int16_t k = 0; k < 6; ++k) {
        bool shown = k < count;
        const char* label = sectionDimensionLabel(editor.shape, k);
        setDialogItemText(d, (int16_t)(sectionFirstDimensionLabel + k), label ? label : "");
        if (shown) {
            showDialogItem(d, (int16_t)(sectionFirstDimension + k));
            showDialogItem(d, (int16_t)(sectionFirstDimensionLabel + k));
            // A dimension of 0 stands for a missing one and is shown as an empty field, so a newly
            // chosen shape starts with blanks.
            if (editor.dimensions[k] > 0.0) setDialogItemReal(d, (int16_t)(sectionFirstDimension + k), editor.dimensions[k]);
            else setDialogItemText(d, (int16_t)(sectionFirstDimension + k), "");
        } else {
            hideDialogItem(d, (int16_t)(sectionFirstDimension + k));
            hideDialogItem(d, (int16_t)(sectionFirstDimensionLabel + k));
        }
    }
    refreshConstants();
}

void initSectionDialog(WindowRef dialog) {
    // Both handles are needed before anything below, as the layout and showShape reach the dialog
    // through editor.dialog.
    editor.dialog = labelledDialog = dialog;
    FillingEditor filling;
    setItemHeadlineFont(dialog, itemHeadline);
    WindowRef list = getDialogItem(dialog, sectionShapeList);
    for (int16_t s = 0; s < sectionShapeCount; ++s) addControlString(list, sectionShapeName(s));
    checkRadioButton(dialog, sectionGeometricRadio, sectionFreeformRadio, sectionGeometricRadio);
    fillSectionUnitsList(dialog, sectionUnitsList, editor.lengthUnit);
    for (int16_t k = 0; k < 8; ++k) hideDialogItem(dialog, (int16_t)(sectionAreaValue + k + sectionUnitItemOffset));
    // Linear members never reach their plastic moduli.
    if (currentPropertySet && currentPropertySet->materialModel == 1)
        for (int16_t item : {(int16_t)49, (int16_t)50, (int16_t)sectionPlasticZValue, (int16_t)sectionPlasticYValue}) hideDialogItem(dialog, item);
    checkRadioButton(dialog, sectionFirstOrientation, sectionLastOrientation,
                     (int16_t)(sectionFirstOrientation + editor.orientation));
    setButtonCheckState(getDialogItem(dialog, sectionReinforcementBox), editor.bars.enabled ? 1 : 0);
    // The panel's state carries over from the last use, so the width is set first; showShape then
    // draws the preview at its end.
    layOutSectionPreview();
    showShape();
}

// Returns 0 to keep the dialog open, 1 for O.K., -1 for Cancel and 2 when another form was chosen,
// whose number is left in requestedSectionType. Changes go into editor and are followed by
// refreshConstants, or by showShape, which calls it.
int16_t handleSectionPropertiesCommand(WindowRef dialog, int16_t item, int16_t notificationCode) {
    uint16_t notification = (uint16_t)notificationCode;
    if (item >= sectionFirstDimension && item < sectionFirstDimension + 6) {
        if (notification != notifyEditChange) return 0;
        double value = 0.0;
        // A field that holds no number counts as missing.
        if (!getDialogItemReal(dialog, item, &value) || !std::isfinite(value) || value >= 1e29) value = 0.0;
        // A 0 stored here makes the section incomplete, so half-typed input hides the constants
        // until the field holds a positive number again.
        editor.dimensions[item - sectionFirstDimension] = value;
        refreshConstants();
        return 0;
    }
    if (item >= sectionFirstOrientation && item <= sectionLastOrientation) {
        // The button's distance from the first one is the orientation code that is later stored in
        // the set.
        editor.orientation = (int16_t)(item - sectionFirstOrientation);
        checkRadioButton(dialog, sectionFirstOrientation, sectionLastOrientation, item);
        refreshConstants();
        return 0;
    }
    switch (item) {
    case sectionUnitsList:
        if (notification != notifySelectionChange) return 0;
        // Only the unit changes, the numbers typed are not converted: 30 under "cm" becomes 30
        // under "mm", and the constants are the same figures with another label.
        editor.lengthUnit = sectionUnitsListChoice(dialog, sectionUnitsList);
        refreshConstants();
        return 0;
    case sectionShapeList: {
        if (notification != notifySelectionChange) return 0;
        int32_t shape = getControlSelection(getDialogItem(dialog, sectionShapeList));
        // Choosing the current shape again must not reach the clearing below, which would lose the
        // dimensions and bars.
        if (shape < 0 || shape >= sectionShapeCount || shape == editor.shape) return 0;
        editor.shape = (int16_t)shape;
        for (double& v : editor.dimensions) v = 0.0;
        // Bars placed in one outline mean nothing in another.
        clearReinforcements(&editor.bars);
        {
            FillingEditor filling;
            setButtonCheckState(getDialogItem(dialog, sectionReinforcementBox), 0);
        }
        showShape();
        return 0;
    }
    case sectionPreviewToggle:
        // The width and the toggle's text follow the new state first. The drawing after it matters
        // when opening, because changes made while folded were not drawn.
        preview.open = !preview.open;
        layOutSectionPreview();
        drawSectionPreview();
        return 0;
    case sectionReinforcementEdit:
        // The editor needs an outline to place bars in. Only a positive result lets the box follow
        // the list, ticked exactly when bars are left.
        if (editor.acceptable && openReinforcementEditor(&editor.bars, editor.shape, editor.dimensions, editor.orientation) > 0) {
            editor.bars.enabled = editor.bars.count != 0;
            FillingEditor filling;
            setButtonCheckState(getDialogItem(dialog, sectionReinforcementBox), editor.bars.enabled ? 1 : 0);
        }
        // Runs after a cancelled edit too, so the constants and picture agree with whatever the
        // list now holds.
        refreshConstants();
        return 0;
    case sectionReinforcementBox: {
        // Read before the box changes: ticking it with no bars opens the bar editor at once.
        const bool hadBars = editor.bars.count > 0;
        editor.bars.enabled = !editor.bars.enabled;
        if (editor.bars.enabled && !hadBars && editor.acceptable) {
            openReinforcementEditor(&editor.bars, editor.shape, editor.dimensions, editor.orientation);
            // Leaving the editor without a bar takes the tick back, so the box is not left on for
            // an empty list opened this way.
            if (editor.bars.count == 0) editor.bars.enabled = 0;
        }
        // Unticking discards the bars instead of hiding them; ticking the box again starts from an
        // empty list.
        if (!editor.bars.enabled) clearReinforcements(&editor.bars);
        {
            FillingEditor filling;
            setButtonCheckState(getDialogItem(dialog, sectionReinforcementBox), editor.bars.enabled ? 1 : 0);
        }
        refreshConstants();
        return 0;
    }
    case itemOk:
        // O.K. is refused with a notice and the dialog stays open, so the user can correct the
        // dimensions.
        if (!editor.acceptable) {
            showNotice("Improperly defined section dimension(s)!");
            return 0;
        }
        return 1;
    case itemCancel: return -1;
    // The other forms are dialogs of their own: this one closes to open them.
    case sectionFreeformRadio: requestedSectionType = 2; return 2;
    case sectionStandardRadio:
        // The dialog closes for the standard form only if its library can be prepared; otherwise
        // the geometric button is marked again, as the click has already moved the mark.
        if (prepareStandardSectionLibrary(currentPropertySet)) {
            requestedSectionType = 1;
            return 2;
        }
        checkRadioButton(dialog, sectionGeometricRadio, sectionFreeformRadio, sectionGeometricRadio);
        return 0;
    default: return 0;
    }
}

// The section editor's procedure: guarded while it fills, the dialog kept for the editor.
ModalProcedureSpec sectionPropertiesDialogSpec = [] {
    ModalProcedureSpec spec{};
    spec.pattern = patternSectionEditor | patternStoresHandle | patternClearsHandle;
    spec.initialisers[0] = initSectionDialog;
    spec.handler = handleSectionPropertiesCommand;
    // The address of the global editor's field, which stays right because editSection gives editor
    // a new value rather than replacing the object.
    spec.dialogHandle = &editor.dialog;
    spec.paint = paintSectionPreview;
    return spec;
}();

void setPair(ParameterPair& pair, double value) {
    pair[0] = value;
    pair[1] = value;
}

}  // namespace

bool sectionPreviewPixel(const double point[2], int32_t* x, int32_t* y) {
    // Callers must test the result: x and y are left unwritten when the dialog is closed, the
    // panel folded or nothing mapped yet. Otherwise the mapping of the last outline drawn is used.
    if (!editor.dialog || !preview.open || preview.scale <= 0.0) return false;
    previewToPixel(point, x, y);
    return true;
}

namespace {

// The constants in the section's length unit, written in the model's.
void writeConstants(PropertySet* set, const SectionConstants& c, int16_t lengthUnit) {
    // Each power of length takes the factor to the same power. With a factor of 0.01, an area of
    // 600 becomes 0.06 and an inertia of 45000 becomes 0.00045. The elastic moduli are shown in
    // the dialog but not stored.
    const double f = sectionLengthFactor(lengthUnit), f2 = f * f, f3 = f2 * f, f4 = f3 * f;
    PropertyParameters& p = set->parameters;
    setPair(p.sectionArea, c.area * f2);
    setPair(p.inertiaY, c.inertiaY * f4);
    setPair(p.inertiaZ, c.inertiaZ * f4);
    setPair(p.torsionalConstant, c.torsionConstant * f4);
    setPair(p.plasticModulus, c.plasticModulusZ * f3);
    setPair(p.plasticModulusY, c.plasticModulusY * f3);
}

// The freeform form; its drawing's loops and constants go into the set on O.K.
intptr_t editFreeformSection(PropertySet* set) {
    // An orientation code is taken over only from a section of this same form and only in the
    // range 0 to 5; otherwise the form starts unturned.
    int16_t orientation = set->sectionMode == sectionModeFreeform && set->directionCode <= 5 ? (int16_t)set->directionCode : 0;
    // A scratch set for the page's loops. They are copied into the real set only after O.K. with
    // at least one loop.
    PropertySet drawn{};
    SectionConstants constants{};
    int16_t forceUnit, lengthUnit;
    sectionUnitsOf(set, &forceUnit, &lengthUnit);
    // A drawn section keeps its bars; another form's are not carried over.
    ReinforcementList bars = set->sectionMode == sectionModeFreeform ? copySetReinforcements(set) : ReinforcementList{};
    intptr_t result = runFreeformSectionPage(set, &orientation, &drawn, &constants, &forceUnit, &lengthUnit, &bars);
    // The bars pass to the set under the same condition as the loops. The list is cleared right
    // after on either path, so nothing of it outlives this function.
    if (result == 1 && drawn.outlineCount > 0) giveReinforcementsToSet(set, &bars);
    clearReinforcements(&bars);
    if (result == 1 && drawn.outlineCount > 0) {
        // The stored centroid is computed from the loops of a freeform set.
        set->sectionMode = sectionModeFreeform;
        if (!drawn.outlineWithoutCurves)
            setFreeformSectionLoops(set, drawn.outlineCount, drawn.outlineSizes,
                                    static_cast<const double*>(drawn.outlinePoints),
                                    static_cast<const uint8_t*>(drawn.outlineFlags));
        // A negative shape is read elsewhere as having no section, for example in sectionUnitsOf,
        // so a drawn section must carry at least code 0.
        if (set->sectionShape < 0) set->sectionShape = 0;
        set->directionCode = (uint16_t)orientation;
        set->sectionForceUnit = forceUnit;
        set->sectionLengthUnit = lengthUnit;
        writeConstants(set, constants, lengthUnit);
    }
    // Reached on O.K., Cancel and a change of form alike, so the scratch loops are released each
    // time.
    releaseFreeformSectionLoops(&drawn);
    return result;
}

// The standard form; the chosen row's constants, in the model's units, and the library's
// names go into the set on O.K.; a row without area is refused without a word.
intptr_t editStandardSection(PropertySet* set) {
    int16_t orientation = set->sectionMode == sectionModeStandard && set->directionCode <= 5 ? (int16_t)set->directionCode : 0;
    int16_t row = 0;
    // A standard section keeps its bars; another form's are not carried over.
    ReinforcementList bars = set->sectionMode == sectionModeStandard ? copySetReinforcements(set) : ReinforcementList{};
    intptr_t result = runStandardSectionPage(set, &orientation, &row, &bars);
    double values[libraryConstantCount];
    bool present[libraryConstantCount];
    if (result == 1) orientedLibraryConstantsWithBars(row, orientation, bars, values, present);
    // The order of the tests matters: values and present are filled only when result is 1, and the
    // first test keeps them from being read otherwise. The area check also protects the division
    // for the unit weight below.
    if (result != 1 || !present[libraryArea] || values[libraryArea] < 1e-15) {
        clearReinforcements(&bars);
        // A refused row counts as 0, not accepted; Cancel and the 2 for another form are passed on
        // as they came.
        return result == 1 ? 0 : result;
    }
    giveReinforcementsToSet(set, &bars);
    const SectionLibrary& l = sectionLibrary;
    const SectionTable& t = l.table;
    // The loops go before the mode changes, while the set still says that it owns a drawn outline.
    if (set->sectionMode == sectionModeFreeform) releaseFreeformSectionLoops(set);
    set->sectionMode = sectionModeStandard;
    // The row's dimensions, where they name a geometric shape, give its shear factors; a
    // row of no known shape keeps none (a shape code 0 with no dimensions).
    const int16_t shape = matchLibraryRowShape(t, row);
    // With no matching shape the count is 0, so all six stored dimensions below become 0.
    const int16_t count = shape >= 0 ? sectionDimensionCount(shape) : 0;
    set->sectionShape = shape >= 0 ? shape : 0;
    for (int16_t k = 0; k < 6; ++k) set->sectionValues[k] = k < count ? t.dimensionColumns[k][row] : 0.0;
    set->directionCode = (uint16_t)orientation;
    set->sectionLengthUnit = t.lengthUnit;
    set->sectionForceUnit = t.forceUnit;
    // The row's figures are in the table's units, so the factor comes from the table and not from
    // the units the set had before.
    const double f = sectionLengthFactor(t.lengthUnit), f3 = f * f * f, f4 = f3 * f;
    PropertyParameters& p = set->parameters;
    const std::pair<int16_t, ParameterPair*> written[] = {
        {libraryInertiaY, &p.inertiaY}, {libraryInertiaZ, &p.inertiaZ}, {libraryTorsion, &p.torsionalConstant}};
    setPair(p.sectionArea, values[libraryArea] * f * f);
    // A constant the row does not give is skipped, so the set keeps the value it had.
    for (auto [key, pair] : written)
        if (present[key]) setPair(*pair, values[key] * f4);
    if (present[libraryPlasticZ]) setPair(p.plasticModulus, values[libraryPlasticZ] * f3);
    if (present[libraryPlasticY]) setPair(p.plasticModulusY, values[libraryPlasticY] * f3);
    // Weight per length divided by area is weight per volume, hence the force factor over the cube
    // of the length factor. A weight of 0.5 with an area of 0.01 is 50 per volume; a length factor
    // of 0.5 makes it 50 / 0.125 = 400 times the force factor.
    if (present[libraryWeight])
        setPair(p.unitWeight, values[libraryWeight] / values[libraryArea] * sectionForceFactor(t.forceUnit) / f3);
    const std::string* names[3] = {&l.folderNames[l.folderIndex], &l.tableNames[l.tableIndex], &t.sectionNames[row]};
    // A name too long for its field is cut to sectionNameLength - 1 characters and still ends with
    // a zero.
    for (int k = 0; k < 3; ++k) snprintf(set->sectionNames[k], sectionNameLength, "%s", names[k]->c_str());
    return 1;
}

// The section dialog on the current set; the geometric form opens on currentSection when asked.
bool editSection(bool fromCurrentSection) {
    PropertySet* set = currentPropertySet;
    if (!set) return false;
    // Each form closes with 2 when the user chooses another, named by requestedSectionType.
    int16_t type = fromCurrentSection ? 0 : set->sectionMode == sectionModeFreeform || set->sectionMode == sectionModeStandard ? set->sectionMode : 0;
    sectionLibrary.folderNoticeShown = false;
    // A standard section whose library cannot be listed is edited as a geometric shape.
    if (type == sectionModeStandard && !prepareStandardSectionLibrary(set)) type = 0;
    // Each pass shows one form, and a result of 2 leads to the next. The limit ends the loop after
    // 16 forms, which counts as not accepted.
    for (int shown = 0; shown < 16; ++shown) {
        sectionLibrary.folderNoticeShown = false;
        if (type == sectionModeFreeform || type == sectionModeStandard) {
            // Both forms give the set their own bars on O.K.
            intptr_t result = type == sectionModeFreeform ? editFreeformSection(set) : editStandardSection(set);
            // Any result other than 2 ends the editing, and only 1 reports a changed section.
            if (result != 2) return result == 1;
            type = requestedSectionType;
            continue;
        }
        // Every pass starts from the set again, so dimensions typed before a change of form are
        // not brought back on return.
        editor = SectionEditor{};
        // Only a section last stored by the geometric form is loaded. A drawn or standard one
        // opens here as an unturned rectangle with empty dimensions and no bars, though still in
        // the set's units.
        bool sectioned = set->sectionShape >= 0 && set->sectionShape < sectionShapeCount && set->sectionMode == 0;
        sectionUnitsOf(set, &editor.forceUnit, &editor.lengthUnit);
        editor.shape = sectioned ? set->sectionShape : (int16_t)shapeRectangle;
        editor.orientation = sectioned && set->directionCode <= 5 ? (int16_t)set->directionCode : 0;
        if (sectioned)
            for (int16_t k = 0; k < 6; ++k) editor.dimensions[k] = set->sectionValues[k];
        const CurrentSection& start = currentSectionRecord;
        // The current section replaces the shape, the length unit and the dimensions, of which it
        // holds four. Orientation, force unit and bars stay as taken from the set.
        if (fromCurrentSection && start.shape >= 0 && start.shape < sectionShapeCount) {
            editor.shape = start.shape, editor.lengthUnit = start.lengthUnit;
            for (int16_t k = 0; k < 6; ++k) editor.dimensions[k] = k < 4 ? start.dimensions[k] : 0.0;
        }
        // The dialog works on its own copy, so Cancel leaves the set's bars as they were.
        if (sectioned) editor.bars = copySetReinforcements(set);
        intptr_t result = runPatternedDialog(&sectionPropertiesDialogSpec, sectionPropertiesDialog, programFrameWindow());
        // With the handle null, sectionPreviewPixel gives no more positions and the drawing finds
        // no panel. The image can then be deleted, to be made anew for the next dialog.
        editor.dialog = nullptr;
        if (isImageAllocated(&preview.image)) deleteOffscreenImage(&preview.image);
        // The dialog's items may be gone by now, so the bitmaps are freed through the map without
        // touching them.
        forgetSectionConstantUnits(labelledDialog);
        labelledDialog = nullptr;
        if (result == 2) {
            clearReinforcements(&editor.bars);
            type = requestedSectionType;
            continue;
        }
        // The area is checked besides acceptable, so a section with practically none is never
        // stored.
        if (result <= 0 || !editor.acceptable || editor.constants.area < 1e-15) {
            clearReinforcements(&editor.bars);
            return false;
        }
        // The bars go to the set only on this path; the other ways out of the dialog clear the
        // list instead.
        giveReinforcementsToSet(set, &editor.bars);
        int16_t count = sectionDimensionCount(editor.shape);
        // A geometric shape takes the place of a drawn section.
        if (set->sectionMode == sectionModeFreeform) releaseFreeformSectionLoops(set);
        set->sectionMode = 0;
        set->sectionShape = editor.shape;
        // Unused places are set to 0 so that no value of an earlier shape stays behind them.
        for (int16_t k = 0; k < 6; ++k) set->sectionValues[k] = k < count ? editor.dimensions[k] : 0.0;
        set->directionCode = (uint16_t)editor.orientation;
        set->sectionForceUnit = editor.forceUnit;
        set->sectionLengthUnit = editor.lengthUnit;
        // These constants already include the bars and the exchange of axes for the orientation,
        // so they are only converted to the model's units.
        writeConstants(set, editor.constants, editor.lengthUnit);
        // Remembered after either way of opening the dialog, so a section accepted through
        // editFrameSection is also the start for the next editCurrentSection.
        currentSectionRecord.shape = editor.shape, currentSectionRecord.lengthUnit = editor.lengthUnit;
        for (int16_t k = 0; k < 4; ++k) currentSectionRecord.dimensions[k] = set->sectionValues[k];
        return true;
    }
    return false;
}

}  // namespace

bool editFrameSection() { return editSection(false); }

// Edits the current set too; only the starting values of the geometric form come from the
// remembered section, and the other forms can still be chosen from there.
bool editCurrentSection() { return editSection(true); }

// Gives the record itself, not a copy: what a caller writes into it is what editCurrentSection
// opens with next.
CurrentSection& currentSection() { return currentSectionRecord; }
