// The reinforcement editor of geometric frame sections and its two offset dialogs.
#include "attributes/windows/reinforcement_editor.h"

#include "attributes/records/property_set_records.h"
#include "attributes/records/reinforcement_bars.h"
#include "attributes/records/section_constants.h"
#include "platform/device_contexts.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/keys_and_time.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Runs a modal editor in which the bars of a section are placed, picked, moved, duplicated and
// deleted over a drawing of its outline. The openers at the end load the outline, then turn it and
// the caller's list into the display orientation before the dialog runs. Mouse and field messages
// change that list in place, and the picture is rebuilt in an offscreen image and copied to the
// plot item. O.K. turns the bars back, while any other ending restores a copy taken before the
// turn. Everything works on the single state object `bars`, so one editor can run at a time.
const DialogItemTemplate editorItems[] = {
    {itemHeadline, itemStaticText, "Section Reinforcement", 6, 4, 330, 12, itemStyleCentred},
    {barPlotItem, itemCanvas, "", 6, 20, 200, 190, 0},
    {23, itemGroupBox, "Origin", 212, 18, 124, 48, 0},
    {barOriginLeftBottom, itemRadioButton, "Left bottom", 218, 30, 56, 10, itemStyleGroup},
    {barOriginCentroid, itemRadioButton, "Centroid", 276, 30, 56, 10, 0},
    {barOriginMidPoint, itemRadioButton, "Mid point", 218, 42, 56, 10, 0},
    {barOriginCorners, itemRadioButton, "Corners", 276, 42, 56, 10, 0},
    {24, itemGroupBox, "Reinforcement", 212, 70, 124, 108, 0},
    {barCircleRadio, itemRadioButton, "Circle", 218, 82, 56, 10, itemStyleGroup},
    {barRectangleRadio, itemRadioButton, "Rectangle", 276, 82, 56, 10, 0},
    {barWidthLabel, itemStaticText, "D", 218, 98, 14, 10, 0},
    {barWidthField, itemEdit, "", 234, 96, 40, 12, 0},
    {barHeightLabel, itemStaticText, "H", 278, 98, 12, 10, 0},
    {barHeightField, itemEdit, "", 292, 96, 40, 12, 0},
    {25, itemStaticText, "n", 218, 114, 14, 10, 0},
    {barRatioField, itemEdit, "", 234, 112, 40, 12, 0},
    {26, itemStaticText, "z", 218, 130, 14, 10, 0},
    {barPositionZ, itemEdit, "", 234, 128, 40, 12, 0},
    {27, itemStaticText, "y", 278, 130, 12, 10, 0},
    {barPositionY, itemEdit, "", 292, 128, 40, 12, 0},
    {barAddButton, itemPushButton, "Add", 218, 146, 54, 12, 0},
    {barDeleteButton, itemPushButton, "Delete", 278, 146, 54, 12, 0},
    {barDuplicateButton, itemPushButton, "Duplicate", 218, 161, 54, 12, 0},
    {barMoveButton, itemPushButton, "Move", 278, 161, 54, 12, 0},
    {barHintLine, itemStaticText, "", 6, 214, 330, 10, itemStyleHidden},
    {barSummaryLine, itemStaticText, "", 6, 214, 330, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 100, 228, 60, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 180, 228, 60, 14, 0},
};
// The offset fields have the same item numbers here as in moveItems, which lets offsetDialogProc
// serve both dialogs. The sets field exists in this one alone and is touched just when
// duplicating.
const DialogItemTemplate duplicateItems[] = {
    {itemHeadline, itemStaticText, "Duplicate Reinforcement", 6, 4, 150, 12, itemStyleCentred},
    {6, itemStaticText, "Offset z", 10, 22, 50, 10, 0},
    {barOffsetZField, itemEdit, "", 64, 20, 80, 12, 0},
    {7, itemStaticText, "Offset y", 10, 38, 50, 10, 0},
    {barOffsetYField, itemEdit, "", 64, 36, 80, 12, 0},
    {8, itemStaticText, "# of Sets", 10, 54, 50, 10, 0},
    {barSetsField, itemEdit, "", 64, 52, 80, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 16, 72, 56, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 86, 72, 56, 14, 0},
};
const DialogItemTemplate moveItems[] = {
    {itemHeadline, itemStaticText, "Move Reinforcement", 6, 4, 150, 12, itemStyleCentred},
    {6, itemStaticText, "Offset z", 10, 22, 50, 10, 0},
    {barOffsetZField, itemEdit, "", 64, 20, 80, 12, 0},
    {7, itemStaticText, "Offset y", 10, 38, 50, 10, 0},
    {barOffsetYField, itemEdit, "", 64, 36, 80, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 16, 58, 56, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 86, 58, 56, 14, 0},
};
const DialogTemplate editorTemplates[] = {
    {reinforcementEditorDialog, "Section Reinforcement", 342, 248, DIALOG_ITEMS(editorItems), nullptr},
    {duplicateReinforcementDialog, "Duplicate Reinforcement", 162, 92, DIALOG_ITEMS(duplicateItems), nullptr},
    {moveReinforcementDialog, "Move Reinforcement", 162, 78, DIALOG_ITEMS(moveItems), nullptr},
};
// The 3 is the length of editorTemplates and has to change with it.
DialogTemplateTable reinforcementTemplates(editorTemplates, 3);

// The editor's unit: what one use works on, and the new-bar fields, offsets and origin
// option that carry over from one use to the next.
struct ReinforcementEditor {
    // Set by initEditor and cleared when the modal run ends. The public queries at the end of the
    // file use it as their test for an open editor.
    WindowRef dialog = nullptr;
    // Belongs to the caller and is edited in place, so changes are in it before O.K. is pressed.
    // Null between uses.
    ReinforcementList* list = nullptr;
    // The bars in the caller's orientation, copied before the turn so that a cancel can put them
    // back as they were.
    ReinforcementList backup;
    SectionRings rings;   // oriented
    bool outlineGiven = false;      // rings and bare constants given, not a shape's
    SectionConstants bareConstants{};
    int16_t shape = shapeRectangle, orientation = 0;
    double dimensions[6] = {0, 0, 0, 0, 0, 0};
    // The box around the oriented outline, computed by fitPlot. The origin options 1 and 3 are
    // derived from it.
    double low[2] = {0, 0}, high[2] = {0, 0};
    // In section coordinates. The position fields and the snapping count from this point, while
    // the bars themselves are stored in section coordinates.
    double displayOrigin[2] = {0, 0};
    // Pixels per unit of length, the pixel at the middle of the plot, and the section point drawn
    // there.
    double plotScale = 1.0, plotCentre[2] = {0, 0}, plotMiddle[2] = {0, 0};
    double snapStep = 0.01;
    // Makes editorProc swallow commands while initEditor fills the fields.
    bool initialising = false;
    // Carried over.
    int16_t barShape = barCircle, originOption = 1;
    // For a circle the width is the diameter and the height is unused. The ratio becomes the
    // stress ratio of the next bar added.
    double width = 0.0, height = 0.0, ratio = 10.0;
    // The same place twice: candidate in section coordinates, position relative to displayOrigin.
    // A change of origin keeps candidate and recomputes position from it.
    double candidate[2] = {0, 0}, position[2] = {0, 0};
    // Remembered from one offset dialog to the next while the editor is open; initEditor sets them
    // back to zero.
    double duplicateOffset[2] = {0, 0}, moveOffset[2] = {0, 0};
    int32_t sets = 1;
    // The rubber band of a drag on empty plot.
    bool banding = false, pickedOnPress = false;
    // A drag of the display axes: the pixel and the origin where they were grabbed.
    bool movingAxes = false;
    // A drag is measured from these starting values rather than from the previous mouse move, so
    // rounding does not add up.
    int32_t axesGrab[2] = {0, 0};
    double originAtGrab[2] = {0, 0};
    // Pixels relative to the plot item's top left corner, in the order the mouse gave them; users
    // of the band sort them with min and max.
    int32_t bandStart[2] = {0, 0}, bandEnd[2] = {0, 0};
    // Created by the first renderPlot of a session, reused by the later ones, and deleted when the
    // dialog has closed.
    OffscreenImage image{};
};
ReinforcementEditor bars;

// Has the shape of the callback that the duplicate and move functions expect. The context pointer
// is ignored because the outline comes from bars.
bool insideOutline(const void*, double z, double y) { return isInsideSectionRings(bars.rings, z, y); }

// Holds messageSuppressionFlag up for a scope. Writing a field from the program can send the same
// change notification as typing, and both dialog procedures drop commands while the flag is up.
// The destructor puts back the earlier value instead of zero, so a Quiet inside another does not
// end the outer one early.
struct Quiet {
    uint8_t kept = messageSuppressionFlag;
    Quiet() { messageSuppressionFlag = 1; }
    ~Quiet() { messageSuppressionFlag = kept; }
};

// Pixel rows grow downwards and y upwards, hence the minus in the second line. With a scale of 40,
// plotCentre 100 and plotMiddle 2 on both axes, the point (3, 3) lands on pixel (140, 60).
void toPixel(const double p[2], int32_t* x, int32_t* y) {
    *x = (int32_t)std::lround(bars.plotCentre[0] + (p[0] - bars.plotMiddle[0]) * bars.plotScale);
    *y = (int32_t)std::lround(bars.plotCentre[1] - (p[1] - bars.plotMiddle[1]) * bars.plotScale);
}
// The inverse of toPixel apart from its rounding: pixel (140, 60) in the same setting gives (3, 3)
// again.
void fromPixel(int32_t x, int32_t y, double p[2]) {
    p[0] = bars.plotMiddle[0] + (x - bars.plotCentre[0]) / bars.plotScale;
    p[1] = bars.plotMiddle[1] - (y - bars.plotCentre[1]) / bars.plotScale;
}

// The constants of the oriented shape with the bars as they stand in the editor.
TransformedSection shownSection() {
    // The constants describe the section before it is turned, whereas the bars in the list are
    // already turned. They therefore have to be swapped to the same orientation before the bars
    // are added.
    SectionConstants c = bars.outlineGiven ? bars.bareConstants : computeShapeConstants(bars.shape, bars.dimensions);
    swapConstantsForRotation(bars.orientation, &c);
    const double origin[2] = {0.0, 0.0};
    return addReinforcementToConstants(c.area, origin, c.inertiaZ, c.inertiaY, *bars.list);
}

// Has to run again after a change of the bars, since with option 2 the origin is the centroid of
// the section including them. Options 1 and 3 depend on the outline's box alone.
void placeDisplayOrigin() {
    switch (bars.originOption) {
    case 2: {
        const TransformedSection t = shownSection();
        bars.displayOrigin[0] = t.centroid[0], bars.displayOrigin[1] = t.centroid[1];
        break;
    }
    case 3:
        for (int a = 0; a < 2; ++a) bars.displayOrigin[a] = 0.5 * (bars.low[a] + bars.high[a]);
        break;
    case 1:
        // The corner of the box, which need not be a point of the outline, for instance with a
        // circular section.
        bars.displayOrigin[0] = bars.low[0], bars.displayOrigin[1] = bars.low[1];
        break;
    default: break;   // "Corners" keeps the origin where it is
    }
}

// The plot fits the outline's box into 80 per cent of the item; the snap step is the
// 1-2-5 step nearest a twentieth of the box.
void fitPlot() {
    // Starts inverted so that the first point replaces both limits. If the outline has no points
    // the size below comes out negative, which leaves the scale at 1 and the snap step as it was.
    bars.low[0] = bars.low[1] = 1e29, bars.high[0] = bars.high[1] = -1e29;
    for (const auto& ring : bars.rings)
        for (const auto& p : ring)
            for (int a = 0; a < 2; ++a) bars.low[a] = std::min(bars.low[a], p[a]), bars.high[a] = std::max(bars.high[a], p[a]);
    PixelRect r{0, 0, 0, 0};
    if (WindowRef plot = getDialogItem(bars.dialog, barPlotItem)) getClientRect(plot, &r);
    // At least one pixel, so that a missing or empty plot item still gives a positive scale.
    const double W = std::max(1, r.right - r.left), H = std::max(1, r.bottom - r.top);
    const double size = std::max(bars.high[0] - bars.low[0], bars.high[1] - bars.low[1]);
    // The tighter direction decides, which keeps the whole outline visible without distortion. A
    // plot of 200 by 190 pixels and a box of 4 by 2 give min(50, 95) * 0.8 = 40 pixels per unit.
    bars.plotScale = size > 0 ? 0.8 * std::min(W / (bars.high[0] - bars.low[0]), H / (bars.high[1] - bars.low[1])) : 1.0;
    bars.plotCentre[0] = W * 0.5, bars.plotCentre[1] = H * 0.5;
    for (int a = 0; a < 2; ++a) bars.plotMiddle[a] = 0.5 * (bars.low[a] + bars.high[a]);
    // A box 0.5 wide has the target 0.025 and the decade 0.01. Of 0.01, 0.02, 0.05 and 0.1 the
    // second is nearest, so places snap to multiples of 0.02.
    const double target = size / 20.0;
    if (target > 0) {
        const double decade = std::pow(10.0, std::floor(std::log10(target)));
        double step = decade;
        for (double m : {2.0, 5.0, 10.0})
            if (std::fabs(m * decade - target) < std::fabs(step - target)) step = m * decade;
        bars.snapStep = step;
    }
}

// The height field is hidden for a circle but bars.height keeps its value, so switching back to a
// rectangle finds it again.
void showShapeLabels() {
    Quiet quiet;
    checkRadioButton(bars.dialog, barCircleRadio, barRectangleRadio, bars.barShape == barCircle ? barCircleRadio : barRectangleRadio);
    setDialogItemText(bars.dialog, barWidthLabel, bars.barShape == barCircle ? "D" : "B");
    if (bars.barShape == barCircle) {
        hideDialogItem(bars.dialog, barHeightLabel);
        hideDialogItem(bars.dialog, barHeightField);
    } else {
        showDialogItem(bars.dialog, barHeightLabel);
        showDialogItem(bars.dialog, barHeightField);
    }
}

// Writes a number without editorProc reading it back as an edit, which would replace the value by
// its rounded text.
void setReal(int16_t item, double value) {
    Quiet quiet;
    setDialogItemReal(bars.dialog, item, value);
}

void showPosition() {
    setReal(barPositionZ, bars.position[0]);
    setReal(barPositionY, bars.position[1]);
}

// Duplicate, Move and Delete act on selected bars. The caller passes the state; the selection is
// not examined here.
void setPickButtons(bool enabled) {
    for (int16_t item : {barDuplicateButton, barMoveButton, barDeleteButton}) {
        if (enabled) enableDialogItem(bars.dialog, item);
        else disableDialogItem(bars.dialog, item);
    }
}

bool anySelected() {
    for (int32_t k = 0; k < bars.list->count; ++k)
        if (bars.list->selected[(size_t)k]) return true;
    return false;
}

// Draws the complete picture into the offscreen image and leaves copying it to the window to the
// caller. False means nothing was drawn, because the plot item is missing or empty or the image
// could not be created, and the caller then must not copy.
bool renderPlot() {
    WindowRef plot = getDialogItem(bars.dialog, barPlotItem);
    if (!plot) return false;
    PixelRect content{0, 0, 0, 0};
    getClientRect(plot, &content);
    if (content.right <= 0 || content.bottom <= 0) return false;
    if (!isImageAllocated(&bars.image) && !createOffscreenImage(&bars.image, plot, 0, 0, content.right - 1, content.bottom - 1))
        return false;
    // The drawing calls below go to the current device context, so the earlier one is remembered
    // here and put back at the end.
    DcRef previous;
    getCurrentDrawingDc(&previous);
    beginOffscreenDrawing(&bars.image, nullptr, &content, true);
    eraseRectToWhite(0, 0, content.right, content.bottom);
    PenRef black = createSolidPen(1, rgbColor(0, 0, 0)), grey = createSolidPen(1, rgbColor(128, 128, 128)),
           blue = createSolidPen(1, rgbColor(0, 0, 255));
    BrushRef greyFill = createSolidBrush(rgbColor(128, 128, 128)), blueFill = createSolidBrush(rgbColor(0, 0, 255));
    PenRef keptPen = selectPen(black);
    BrushRef keptBrush = currentFillBrush;
    drawRectangleOutline(0, 0, content.right - 1, content.bottom - 1);
    // One step more than there are points, with the index wrapping round, closes the ring: four
    // corners give k = 0 to 4, and k = 4 draws back to corner 0.
    for (const auto& ring : bars.rings)
        for (size_t k = 0; k <= ring.size(); ++k) {
            int32_t x, y;
            toPixel(ring[k % ring.size()].data(), &x, &y);
            if (k == 0) moveToPoint(x, y);
            else lineToPoint(x, y);
        }
    FontRef font = createFontObject("arial", 13, 400, false);
    FontRef keptFont = selectFont(font);
    setTransparentBackground(true);
    auto axes = [&](const double at[2], const char* zName, const char* yName) {
        int32_t x, y;
        toPixel(at, &x, &y);
        moveToPoint(4, y), lineToPoint(content.right - 4, y);
        moveToPoint(x, content.bottom - 4), lineToPoint(x, 4);
        drawTextAt(content.right - 20, y + 3, zName);
        drawTextAt(x + 4, 4, yName);
    };
    // With the Centroid option the display origin is the centroid, whose grey axes are drawn next,
    // so a second pair would lie on the same lines.
    if (bars.originOption != 2) axes(bars.displayOrigin, "z", "y");
    const TransformedSection t = shownSection();
    selectPen(grey);
    axes(t.centroid, "z0", "y0");
    for (int32_t k = 0; k < bars.list->count; ++k) {
        const ReinforcementBar& b = bars.list->bars[k];
        const bool picked = bars.list->selected[(size_t)k] != 0;
        selectPen(picked ? blue : grey);
        selectBrush(picked ? blueFill : greyFill);
        // Circles and rectangles are filled through different calls in fillBarAtPixel, so the
        // selected brush and currentFillBrush are kept on the same colour.
        currentFillBrush = picked ? blueFill : greyFill;
        int32_t x, y;
        toPixel(b.centre, &x, &y);
        fillBarAtPixel(b, x, y, bars.plotScale);
    }
    // The position marker: a cross at the place the fields name.
    selectPen(black);
    // The fields count from the display origin; adding it gives the section coordinates that
    // toPixel needs.
    double at[2] = {bars.position[0] + bars.displayOrigin[0], bars.position[1] + bars.displayOrigin[1]};
    int32_t mx, my;
    toPixel(at, &mx, &my);
    moveToPoint(mx - 4, my), lineToPoint(mx + 5, my);
    moveToPoint(mx, my - 4), lineToPoint(mx, my + 5);
    if (bars.banding) {
        drawRectangleOutline(std::min(bars.bandStart[0], bars.bandEnd[0]), std::min(bars.bandStart[1], bars.bandEnd[1]),
                             std::max(bars.bandStart[0], bars.bandEnd[0]), std::max(bars.bandStart[1], bars.bandEnd[1]));
    }
    // The earlier objects go back first because GDI does not allow a pen, brush or font to be
    // deleted while it is selected into a device context.
    selectFont(keptFont);
    selectPen(keptPen);
    currentFillBrush = keptBrush;
    selectBrush(keptBrush);
    for (GdiRef object : {(GdiRef)black, (GdiRef)grey, (GdiRef)blue, (GdiRef)greyFill, (GdiRef)blueFill, (GdiRef)font})
        deleteGdiObject(object);
    setCurrentDrawingDc(previous);
    return true;
}

// The full refresh after the bars, the origin or the position changed. The origin is placed first
// because the picture and the marker depend on it. It also replaces a visible hint by the summary,
// which occupies the same place in the dialog.
void redrawPlot() {
    placeDisplayOrigin();
    if (renderPlot()) copyDcToWindow(bars.image.dc, getDialogItem(bars.dialog, barPlotItem));
    const TransformedSection t = shownSection();
    char text[160];
    snprintf(text, sizeof text, "Ao=%.3g, Ar=%.3g, Iz=%.3g, Iy=%.3g", t.grossArea, t.barArea, t.inertiaZ, t.inertiaY);
    Quiet quiet;
    hideDialogItem(bars.dialog, barHintLine);
    showDialogItem(bars.dialog, barSummaryLine);
    setDialogItemText(bars.dialog, barSummaryLine, text);
}

void candidateFromPosition() {
    for (int a = 0; a < 2; ++a) bars.candidate[a] = bars.position[a] + bars.displayOrigin[a];
}

// Adds a bar at the typed position. The sizes are checked first, then the centre against the
// existing bars, and last against the outline, so a place failing both position tests is reported
// as an overlap.
void addFromFields() {
    if (bars.width < 1e-5) {
        showNotice(bars.barShape == barCircle ? "Invalid value for the diameter of circle"
                                              : "Invalid value for the width of rectangle");
        return;
    }
    if (bars.barShape != barCircle && bars.height < 1e-5) {
        showNotice("Invalid value for the height of rectangle");
        return;
    }
    candidateFromPosition();
    if (overlapsReinforcement(*bars.list, bars.candidate[0], bars.candidate[1]))
        showNotice("The point is overlapped with an existing reinforcement.");
    else if (insideOutline(nullptr, bars.candidate[0], bars.candidate[1])) {
        // A circle stores its diameter as the first size and 0 as the second.
        ReinforcementBar bar{bars.barShape, {bars.width, bars.barShape == barCircle ? 0.0 : bars.height}, bars.ratio,
                             {bars.candidate[0], bars.candidate[1]}};
        appendReinforcement(bars.list, bar);
        if (bars.list->count > 0) bars.list->enabled = 1;
        redrawPlot();
    } else {
        showNotice("The point is out of the section boundary.");
    }
    setPickButtons(false);
}

// Shows one notice at most; bars outside the section take precedence over overlapping ones.
void tellPlacement(const PlacementCounts& counts) {
    if (counts.outside) showNotice("The moved position is out of the section boundary.");
    else if (counts.overlapping) showNotice("The moved position is overlapped with other.");
}

// The two offset dialogs share their procedure: 521 duplicates, 520 moves.
intptr_t offsetDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    // This comes before the initialisation message too, so the dialog has to be opened with the
    // flag down or its fields stay unfilled. editorProc ensures that by dropping commands while
    // the flag is up.
    if (messageSuppressionFlag) return 0;
    const bool duplicating = getDialogTemplateNumber(dialog) == duplicateReinforcementDialog;
    double* offset = duplicating ? bars.duplicateOffset : bars.moveOffset;
    if (message == msgInitDialog) {
        Quiet quiet;
        setItemHeadlineFont(dialog, itemHeadline);
        for (int a = 0; a < 2; ++a) {
            setDialogItemReal(dialog, a == 0 ? barOffsetZField : barOffsetYField, offset[a]);
        }
        if (duplicating) setDialogItemInt(dialog, barSetsField, bars.sets);
        return 1;
    }
    if (message != msgCommand) return 0;
    const int16_t item = (int16_t)(word & 0xffff);
    if (item == itemCancel) {
        endDialog(dialog, -1);
        return 1;
    }
    if (item != itemOk) return 1;
    for (int a = 0; a < 2; ++a) {
        double value;
        // Text that is no number, or a value of 1e29 or more in size, leaves the offset from the
        // last use in force.
        if (getDialogItemReal(dialog, a == 0 ? barOffsetZField : barOffsetYField, &value) && std::fabs(value) < 1e29)
            offset[a] = value;
    }
    if (duplicating) {
        int32_t sets = 0;
        // An unreadable count becomes 0 and is refused by the check below, which keeps the dialog
        // open.
        if (!getDialogItemInt(dialog, barSetsField, &sets)) sets = 0;
        bars.sets = sets;
        if (sets < 1) {
            showNotice("Invalid number of duplication set.");
            return 1;
        }
        // Duplicating closes the dialog whatever the counts say, after the notice if there is one.
        tellPlacement(duplicateSelectedReinforcements(bars.list, offset[0], offset[1], sets, insideOutline, nullptr));
        endDialog(dialog, 1);
        return 1;
    }
    const PlacementCounts counts = moveSelectedReinforcements(bars.list, offset[0], offset[1], insideOutline, nullptr);
    tellPlacement(counts);
    // A move that placed no bar leaves the dialog open for another offset. Ending with 1 is what
    // makes editorProc redraw.
    if (counts.placed > 0) endDialog(dialog, 1);
    return 1;
}

// The bar nearest the pixel within its own size in pixels; -1 none.
int32_t barAtPixel(int32_t px, int32_t py) {
    int32_t best = -1;
    double bestDistance = 1e300;
    for (int32_t k = 0; k < bars.list->count; ++k) {
        const ReinforcementBar& b = bars.list->bars[k];
        int32_t x, y;
        toPixel(b.centre, &x, &y);
        const int32_t dx = std::abs(px - x), dy = std::abs(py - y);
        // The whole diameter serves as the reach, twice the drawn radius, which makes small bars
        // easier to hit: a diameter of 0.02 at 500 pixels per unit is drawn with radius 5 and
        // picked at less than 10 pixels. The minimum of 1 keeps a tiny bar pickable at its centre
        // pixel.
        const int32_t w = std::max(1, (int32_t)(b.size[0] * bars.plotScale));
        const bool within = b.shape == barCircle ? std::hypot(dx, dy) < w
                                                 : dx < w && dy < std::max(1, (int32_t)(b.size[1] * bars.plotScale));
        const double d = std::hypot(dx, dy);
        // The strict comparison lets the earlier bar win when two are equally near.
        if (within && d < bestDistance) best = k, bestDistance = d;
    }
    return best;
}

// Brings buttons, fields and picture in line with the selection. A pick by click copies a bar's
// size and place into the fields; a pick by band, which may hold many bars, leaves the fields
// alone.
void afterPick(bool windowed, bool doubleClick) {
    if (anySelected()) {
        setPickButtons(true);
        if (!windowed) {
            // Stops at the first selected bar in list order, so after a Shift click the fields can
            // show a bar other than the one clicked.
            for (int32_t k = 0; k < bars.list->count; ++k)
                if (bars.list->selected[(size_t)k]) {
                    const ReinforcementBar& b = bars.list->bars[k];
                    bars.width = b.size[0];
                    if (b.shape != barCircle) bars.height = b.size[1];
                    setReal(barWidthField, b.size[0]);
                    setReal(barHeightField, bars.height);
                    for (int a = 0; a < 2; ++a) bars.position[a] = b.centre[a] - bars.displayOrigin[a];
                    showPosition();
                    break;
                }
            // A double click asks for a new bar at that place, which is already taken.
            if (doubleClick) showNotice("The point is overlapped with an existing reinforcement.");
        }
    } else {
        setPickButtons(false);
    }
    redrawPlot();
}

// Turns the packed mouse position, relative to the dialog, into plot pixels. Both outputs are
// written even when the result is false; releasePlot depends on that when the button comes up
// outside the plot.
bool plotPixel(intptr_t position, int32_t* x, int32_t* y) {
    PixelRect plot;
    getDialogItemClientRect(bars.dialog, barPlotItem, &plot);
    *x = lowWordSigned(position) - plot.left, *y = highWordSigned(position) - plot.top;
    return *x >= 0 && *y >= 0 && *x < plot.right - plot.left && *y < plot.bottom - plot.top;
}

// A click on empty plot: the snapped place fills the fields; a double click adds a bar there.
void placeCandidateAt(int32_t x, int32_t y, bool doubleClick) {
    double p[2];
    fromPixel(x, y, p);
    // Snapping is relative to the display origin and goes towards it: with a step of 0.02, 0.057
    // becomes 0.04 and -0.057 becomes -0.04.
    for (int a = 0; a < 2; ++a) bars.position[a] = std::trunc((p[a] - bars.displayOrigin[a]) / bars.snapStep) * bars.snapStep;
    showPosition();
    candidateFromPosition();
    setPickButtons(false);
    if (doubleClick) {
        // Double clicks that hit a bar were already sent to afterPick by pressPlot, so the outline
        // is what remains to be tested.
        if (insideOutline(nullptr, bars.candidate[0], bars.candidate[1])) {
            ReinforcementBar bar{bars.barShape, {bars.width, bars.barShape == barCircle ? 0.0 : bars.height}, bars.ratio,
                                 {bars.candidate[0], bars.candidate[1]}};
            appendReinforcement(bars.list, bar);
            // Picks the bar just appended, so that Move or Duplicate can follow at once.
            bars.list->selected.back() = 1;
            bars.list->enabled = 1;
            setPickButtons(true);
        } else {
            showNotice("The point is out of the section boundary.");
        }
    }
    redrawPlot();
}

// A press within 3 pixels of a shown display axis grabs the axes.
bool grabAxes(int32_t x, int32_t y) {
    // With the Centroid option no display axes are drawn, and the origin follows the bars rather
    // than the mouse.
    if (bars.originOption == 2) return false;
    int32_t ox, oy;
    toPixel(bars.displayOrigin, &ox, &oy);
    // Nearness to one of the two lines is enough, anywhere along it, because the axes run across
    // the whole plot.
    if (std::abs(x - ox) >= 3 && std::abs(y - oy) >= 3) return false;
    bars.movingAxes = true;
    bars.axesGrab[0] = x, bars.axesGrab[1] = y;
    bars.originAtGrab[0] = bars.displayOrigin[0], bars.originAtGrab[1] = bars.displayOrigin[1];
    return true;
}

// Moving 20 pixels to the right at 40 pixels per unit shifts the origin by 0.5 in z. The sign is
// reversed for y because pixel rows grow downwards.
void followAxes(int32_t x, int32_t y) {
    bars.displayOrigin[0] = bars.originAtGrab[0] + (x - bars.axesGrab[0]) / bars.plotScale;
    bars.displayOrigin[1] = bars.originAtGrab[1] - (y - bars.axesGrab[1]) / bars.plotScale;
}

// Released, the origin lands on the outline point nearest to it; moved, it is a corner
// origin and the position fields count from it.
void dropAxes(int32_t x, int32_t y) {
    bars.movingAxes = false;
    followAxes(x, y);
    double best = 1e300;
    // Without outline points the origin simply stays where it was dropped.
    double nearest[2] = {bars.displayOrigin[0], bars.displayOrigin[1]};
    // The search covers the points of the rings, not the edges between them.
    for (const auto& ring : bars.rings)
        for (const auto& p : ring) {
            const double d = std::hypot(p[0] - bars.displayOrigin[0], p[1] - bars.displayOrigin[1]);
            if (d < best) best = d, nearest[0] = p[0], nearest[1] = p[1];
        }
    bars.displayOrigin[0] = nearest[0], bars.displayOrigin[1] = nearest[1];
    // An origin that falls back onto its starting point counts as not moved, and the chosen option
    // stays.
    if (std::hypot(nearest[0] - bars.originAtGrab[0], nearest[1] - bars.originAtGrab[1]) > 1e-5) {
        // This must precede redrawPlot: under option 1 or 3 placeDisplayOrigin would put the
        // origin back to the box.
        bars.originOption = 4;
        Quiet quiet;
        checkRadioButton(bars.dialog, barOriginLeftBottom, barOriginCorners, barOriginCorners);
        for (int a = 0; a < 2; ++a) {
            // The place itself stays fixed in the section and is expressed from the new origin.
            // Rounding residue is cleared so that the field shows 0 and not something like 1e-17.
            bars.position[a] = bars.candidate[a] - bars.displayOrigin[a];
            if (std::fabs(bars.position[a]) < 1e-12) bars.position[a] = 0.0;
        }
        showPosition();
    }
    redrawPlot();
}

void pressPlot(intptr_t position, uintptr_t keys, bool doubleClick) {
    int32_t x, y;
    if (!plotPixel(position, &x, &y)) return;
    // A bar lying on an axis takes the press before the axis does. Grabbing an axis returns before
    // the selection is cleared, and a double click does not grab, so a bar can be added on an
    // axis.
    if (!doubleClick && barAtPixel(x, y) < 0 && grabAxes(x, y)) return;
    // Holding Shift adds to the selection; otherwise each press starts a new one.
    if (!(keys & mouseKeyShift))
        for (uint8_t& s : bars.list->selected) s = 0;
    const int32_t picked = barAtPixel(x, y);
    bars.pickedOnPress = picked >= 0;
    if (picked >= 0) {
        bars.list->selected[(size_t)picked] = 1;
        afterPick(false, doubleClick);
        return;
    }
    if (doubleClick) {
        placeCandidateAt(x, y, true);
        return;
    }
    // Whether this becomes a click or a band is decided in releasePlot, from the distance
    // travelled.
    bars.banding = true;
    bars.bandStart[0] = bars.bandEnd[0] = x, bars.bandStart[1] = bars.bandEnd[1] = y;
}

void dragPlot(intptr_t position) {
    if (bars.movingAxes) {
        int32_t x, y;
        // While the mouse is outside the plot the axes stay at their last place inside it.
        if (plotPixel(position, &x, &y)) followAxes(x, y);
        // Calls renderPlot and not redrawPlot, whose placeDisplayOrigin would pull the axes back
        // to the chosen option in the middle of the drag.
        if (renderPlot()) copyDcToWindow(bars.image.dc, getDialogItem(bars.dialog, barPlotItem));
        return;
    }
    if (!bars.banding) return;
    PixelRect plot;
    getDialogItemClientRect(bars.dialog, barPlotItem, &plot);
    bars.bandEnd[0] = lowWordSigned(position) - plot.left, bars.bandEnd[1] = highWordSigned(position) - plot.top;
    if (renderPlot()) copyDcToWindow(bars.image.dc, getDialogItem(bars.dialog, barPlotItem));
}

void releasePlot(intptr_t position) {
    if (bars.movingAxes) {
        int32_t x, y;
        // The result is not needed: the coordinates are filled in outside the plot as well, and
        // dropAxes moves the origin to the nearest outline point anyway.
        plotPixel(position, &x, &y);
        dropAxes(x, y);
        return;
    }
    if (!bars.banding) return;
    bars.banding = false;
    const int32_t x0 = std::min(bars.bandStart[0], bars.bandEnd[0]), x1 = std::max(bars.bandStart[0], bars.bandEnd[0]);
    const int32_t y0 = std::min(bars.bandStart[1], bars.bandEnd[1]), y1 = std::max(bars.bandStart[1], bars.bandEnd[1]);
    // Less than 5 pixels of travel, both directions added, is a click: 2 + 2 is one, 3 + 2 is a
    // band. The click counts at the place of the press.
    if (x1 - x0 + y1 - y0 < 5) {
        placeCandidateAt(bars.bandStart[0], bars.bandStart[1], false);
        return;
    }
    for (int32_t k = 0; k < bars.list->count; ++k) {
        int32_t x, y;
        toPixel(bars.list->bars[k].centre, &x, &y);
        // The centre decides, with the band's edges included. Bars are added to the selection,
        // which the press has already cleared unless Shift was held.
        if (x >= x0 && x <= x1 && y >= y0 && y <= y1) bars.list->selected[(size_t)k] = 1;
    }
    afterPick(true, false);
}

void initEditor(WindowRef dialog) {
    bars.dialog = dialog;
    bars.initialising = true;
    Quiet quiet;
    setItemHeadlineFont(dialog, itemHeadline);
    // Comes first because the origin needs the box and the default bar size further down needs the
    // snap step.
    fitPlot();
    placeDisplayOrigin();
    if (bars.list->count > 0) {
        // The first bar supplies the starting values, so new bars match those present. A circle
        // has no height to offer, so the earlier one is kept.
        const ReinforcementBar& b = bars.list->bars[0];
        bars.barShape = b.shape == barCircle ? barCircle : barRectangle;
        bars.width = b.size[0], bars.height = b.shape == barCircle ? bars.height : b.size[1];
        bars.ratio = b.stressRatio;
        bars.candidate[0] = b.centre[0], bars.candidate[1] = b.centre[1];
    } else {
        bars.ratio = 10.0;
        // Without bars the size starts at the snap step, in proportion to the section: 0.02 for a
        // box of 0.5.
        bars.width = bars.height = bars.snapStep;
    }
    bars.duplicateOffset[0] = bars.duplicateOffset[1] = bars.moveOffset[0] = bars.moveOffset[1] = 0.0;
    bars.sets = 1;
    setReal(barWidthField, bars.width);
    setReal(barHeightField, bars.height);
    setReal(barRatioField, bars.ratio);
    showPosition();
    showShapeLabels();
    // The origin buttons must be numbered consecutively in the order of options 1 to 4; editorProc
    // turns a button into an option by the same arithmetic.
    checkRadioButton(dialog, barOriginLeftBottom, barOriginCorners, (int16_t)(barOriginLeftBottom + bars.originOption - 1));
    setPickButtons(false);
    bars.initialising = false;
}

intptr_t editorProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgInitDialog) {
        initEditor(dialog);
        return 1;
    }
    if (message == msgPaint) {
        // Repainting copies the existing image and draws just when there is none yet, so every
        // change of state has to render by itself.
        if ((int16_t)(word & 0xffff) == barPlotItem && (isImageAllocated(&bars.image) || renderPlot()))
            copyDcToWindow(bars.image.dc, (WindowRef)lng);
        return 0;
    }
    if (message == msgLeftButtonDown || message == msgLeftButtonDoubleClick) {
        pressPlot(lng, word, message == msgLeftButtonDoubleClick);
        return 0;
    }
    if (message == msgMouseMove) {
        dragPlot(lng);
        return 0;
    }
    if (message == msgLeftButtonUp) {
        releasePlot(lng);
        return 0;
    }
    // Commands caused by the program's own writing are reported as handled and go no further;
    // other messages return 0.
    if (message != msgCommand || messageSuppressionFlag || bars.initialising) return message == msgCommand;
    const int16_t item = (int16_t)(word & 0xffff);
    const uint16_t notification = (uint16_t)(word >> 16);
    auto readReal = [&](double* into) {
        double value;
        // Half-typed or out-of-range text leaves the stored value untouched, so the editor goes on
        // with the last usable number.
        if (notification == notifyEditChange && getDialogItemReal(dialog, item, &value) && value > -1e29 && value < 1e29) {
            *into = value;
            return true;
        }
        return false;
    };
    switch (item) {
    case itemOk: endDialog(dialog, 1); return 1;
    case itemCancel: endDialog(dialog, -1); return 1;
    case barAddButton: addFromFields(); return 1;
    case barDeleteButton:
        if (deleteSelectedReinforcements(bars.list) > 0) redrawPlot();
        else showNotice("Select the reinforcement(s) to delete.");
        setPickButtons(false);
        return 1;
    case barDuplicateButton:
    case barMoveButton:
        if (runModalDialog(item == barDuplicateButton ? duplicateReinforcementDialog : moveReinforcementDialog, dialog,
                           offsetDialogProc) == 1)
            redrawPlot();
        return 1;
    case barOriginLeftBottom:
    case barOriginCentroid:
    case barOriginMidPoint:
        bars.originOption = (int16_t)(item - barOriginLeftBottom + 1);
        placeDisplayOrigin();
        // The place stays where it is in the section; just its numbers change with the origin.
        for (int a = 0; a < 2; ++a) bars.position[a] = bars.candidate[a] - bars.displayOrigin[a];
        showPosition();
        redrawPlot();
        return 1;
    case barOriginCorners: {
        beepWarning();
        Quiet quiet;
        // There is no redrawPlot here, as it would hide the hint again. The origin stays put until
        // the axes are dragged, and option 4 is what lets grabAxes act after Centroid.
        hideDialogItem(dialog, barSummaryLine);
        showDialogItem(dialog, barHintLine);
        setDialogItemText(dialog, barHintLine, "Drag the coordinate axis and move the origin on to a corner point.");
        checkRadioButton(dialog, barOriginLeftBottom, barOriginCorners, barOriginCorners);
        bars.originOption = 4;
        return 1;
    }
    case barCircleRadio: bars.barShape = barCircle; showShapeLabels(); return 1;
    case barRectangleRadio: bars.barShape = barRectangle; showShapeLabels(); return 1;
    case barPositionZ:
    case barPositionY:
        // The index requires the y field's number to follow the z field's directly. The redraw
        // moves the marker; addFromFields derives the section coordinates when a bar is added.
        if (readReal(&bars.position[item - barPositionZ])) redrawPlot();
        return 1;
    // The sizes and the ratio affect the next bar alone, so the picture needs no redraw.
    case barWidthField: readReal(&bars.width); return 1;
    case barHeightField: readReal(&bars.height); return 1;
    case barRatioField: readReal(&bars.ratio); return 1;
    default: return 1;
    }
}

}  // namespace

// Uses nothing of the editor's state, so the caller supplies the scale and has the brush selected.
// Each extent is at least one pixel, which keeps very small bars visible.
void fillBarAtPixel(const ReinforcementBar& bar, int32_t x, int32_t y, double scale) {
    if (bar.shape == barCircle) {
        const int32_t r = std::max(1, (int32_t)(bar.size[0] * scale * 0.5));
        fillEllipse(x - r, y - r, x + r, y + r);
        return;
    }
    const int32_t w = std::max(1, (int32_t)(bar.size[0] * scale)), h = std::max(1, (int32_t)(bar.size[1] * scale));
    PixelRect rect;
    // Subtracting the half from the whole keeps odd sizes exact: a width of 5 runs from x - 2 to x
    // + 3.
    setPixelRect(&rect, x - w / 2, y - h / 2, x + w - w / 2, y + h - h / 2);
    fillRectWithCurrentBrush(rect);
}

namespace {

// Runs the editor over bars.rings (turned by the orientation here).
intptr_t runReinforcementEditor(ReinforcementList* list, int16_t orientation) {
    bars.list = list;
    bars.orientation = orientation;
    // Must precede the turn, as a cancel puts this copy back without turning it.
    bars.backup = copyReinforcements(*list);
    // Gives each bar a cleared flag, so that the list and the selection can be indexed together.
    list->selected.assign((size_t)list->count, 0);
    // The rings are turned in place, which is why both openers load them anew on every call.
    for (auto& ring : bars.rings)
        for (auto& p : ring) orientSectionPointBy(orientation, p.data());
    orientReinforcements(list, orientation, false);
    WindowRef owner = programFrameWindow();
    intptr_t result = runModalDialog(reinforcementEditorDialog, owner, editorProc);
    bars.dialog = nullptr;
    // The dialog may close in the middle of a drag, which must not continue in the next session.
    bars.banding = false;
    bars.movingAxes = false;
    if (isImageAllocated(&bars.image)) deleteOffscreenImage(&bars.image);
    if (result == 1) {
        orientReinforcements(list, orientation, true);
        clearReinforcements(&bars.backup);
        list->enabled = list->count > 0 ? 1 : 0;
    } else {
        result = -1;
        // The list takes over what the backup held. The backup is then emptied by plain assignment
        // and not by clearReinforcements, because its contents now belong to the list.
        clearReinforcements(list);
        *list = bars.backup;
        bars.backup = ReinforcementList{};
    }
    list->selected.assign((size_t)list->count, 0);
    bars.list = nullptr;
    bars.outlineGiven = false;
    return result;
}

}  // namespace

intptr_t openReinforcementEditor(ReinforcementList* list, int16_t shape, const double* dimensions, int16_t orientation) {
    bars.shape = shape;
    // Six values are read whatever the shape, so the caller's array must hold that many.
    for (int k = 0; k < 6; ++k) bars.dimensions[k] = dimensions[k];
    bars.outlineGiven = false;
    bars.rings = geometricShapeRings(shape, dimensions);
    return runReinforcementEditor(list, orientation);
}

intptr_t openReinforcementEditorOverOutline(ReinforcementList* list, const SectionRings& rings,
                                            const SectionConstants& bare, int16_t orientation) {
    // Makes shownSection use the constants given instead of computing them from a shape, which
    // this outline does not have. Both they and the rings are expected before the turn.
    bars.outlineGiven = true;
    bars.bareConstants = bare;
    bars.rings = rings;
    return runReinforcementEditor(list, orientation);
}

// Uses the scale of the open editor; with none open it returns false and leaves x and y unwritten.
bool reinforcementPlotPixel(const double point[2], int32_t* x, int32_t* y) {
    if (!bars.dialog) return false;
    toPixel(point, x, y);
    return true;
}

bool reinforcementDisplayOrigin(double origin[2]) {
    if (!bars.dialog) return false;
    origin[0] = bars.displayOrigin[0], origin[1] = bars.displayOrigin[1];
    return true;
}

// Tests the dialog and not the list, which is assigned slightly before the dialog exists. The bars
// returned are in the display orientation and may still be cancelled.
const ReinforcementList* reinforcementsInEditor() { return bars.dialog ? bars.list : nullptr; }
