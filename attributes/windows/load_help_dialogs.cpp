// The load window's help dialogs and their sketches.
#include "attributes/windows/load_help_dialogs.h"

#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/load_window.h"
#include "attributes/records/loads.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "platform/sketch_strokes.h"

#include <cmath>
#include <initializer_list>

namespace {

// The picture item's size, dialog units; the bitmap fills it.
constexpr int16_t pictureWidth = 200, pictureHeight = 112;

// Works on real arrays only; a pointer would give its own size divided by that of one element.
#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))

// The button's position follows from the picture height: 22 + 112 + 6 = 140. Changing
// pictureHeight moves the button and, through the template, the dialog's lower edge with it.
const DialogItemTemplate kindItems[] = {
    {loadHelpKindList, itemComboBox, "", 6, 4, 140, 160, 0},
    {loadHelpPicture, itemPicture, "", 6, 22, pictureWidth, pictureHeight, 0},
    {itemOk, itemDefaultButton, "Close", 80, (int16_t)(22 + pictureHeight + 6), 50, 14, 0},
};
// Shared by the projected-area and arrow-direction dialogs. The headline is empty here because
// headlineHelpProc writes it once it knows which of the two is opening.
const DialogItemTemplate headlineItems[] = {
    {itemHeadline, itemStaticText, "", 6, 4, pictureWidth, 12, 0},
    {loadHelpPicture, itemPicture, "", 6, 20, pictureWidth, pictureHeight, 0},
    {itemOk, itemDefaultButton, "Close", 80, (int16_t)(20 + pictureHeight + 6), 50, 14, 0},
};

// Declared ahead because the template table below needs the addresses of both procedures.
intptr_t kindPicturesProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);
intptr_t headlineHelpProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);

const DialogTemplate loadHelpTemplates[] = {
    {loadKindPicturesDialog, "Load Type", 212, pictureHeight + 48, kindItems, COUNT(kindItems), kindPicturesProc},
    {projectedAreaHelpDialog, "Help", 212, pictureHeight + 46, headlineItems, COUNT(headlineItems), headlineHelpProc},
    {arrowDirectionHelpDialog, "Help", 212, pictureHeight + 46, headlineItems, COUNT(headlineItems), headlineHelpProc},
};
DialogTemplateTable loadHelpTemplateTable(loadHelpTemplates, COUNT(loadHelpTemplates));

// Kinds in list order: forces, moments, then the field loads.
const int16_t kindOfEntry[loadHelpEntryCount] = {loadNodalForce, loadPointForce, loadUniform, loadUniformPart,
                                                 loadLinear, loadLinearPart, loadParabolic, loadBilinear,
                                                 loadNodalMoment, loadPointMoment, loadUniformMoment, loadBodyForce,
                                                 loadHydrostaticX, loadHydrostaticY, loadHydrostaticZ,
                                                 loadSelfStraining, loadThermal, loadCentrifugal};

// ---- the sketches ----

// The member most pictures load: from x0 to x1 at height y, pinned at both ends.
struct Beam {
    int32_t x0, x1, y;
    // Ratio 0 gives x0 and 1 gives x1; nothing is clamped. With x0 = 30 and x1 = 270, ratio 0.35
    // gives 30 + 84 = 114.
    int32_t at(double ratio) const { return x0 + (int32_t)std::lround(ratio * (x1 - x0)); }
};

// Draws the member with a small triangle under each end and returns its position, so that the
// caller can place loads, labels and dimensions by ratio. The member lies at five eighths of the
// height, which leaves the larger part above it for arrows.
Beam drawBeam(int32_t w, int32_t h) {
    Beam beam{30, w - 30, h * 5 / 8};
    sketchLine(beam.x0, beam.y, beam.x1, beam.y);
    // A second line one pixel lower thickens the member.
    sketchLine(beam.x0, beam.y + 1, beam.x1, beam.y + 1);
    for (int32_t x : {beam.x0, beam.x1}) {
        sketchLine(x, beam.y, x - 6, beam.y + 10);
        sketchLine(x, beam.y, x + 6, beam.y + 10);
        sketchLine(x - 9, beam.y + 10, x + 9, beam.y + 10);
    }
    return beam;
}

void caption(int32_t h, const char* text) { drawTextAt(8, h - 8, text); }

// A distance along the member below it, from its start to a ratio, named.
void dimension(const Beam& beam, double from, double to, const char* name) {
    // Twenty pixels below the member clears the supports, which reach down ten.
    int32_t y = beam.y + 20, a = beam.at(from), b = beam.at(to);
    sketchLine(a, y - 4, a, y + 4);
    sketchLine(b, y - 4, b, y + 4);
    // Two arrows run outward from the middle, so each end of the dimension gets a head.
    sketchArrow((a + b) / 2, y, b, y);
    sketchArrow((a + b) / 2, y, a, y);
    drawTextAt((a + b) / 2 - 4, y + 16, name);
}

// Downward arrows over the member from one ratio to another, their lengths given by
// the intensity at each, with the line through their tails.
void loadOver(const Beam& beam, double from, double to, double (*intensity)(double)) {
    // Eight steps give nine arrows, as both ends are included.
    const int32_t arrows = 8;
    int32_t px = 0, py = 0;
    for (int32_t k = 0; k <= arrows; ++k) {
        // The ratio is one of the whole member, not of the loaded stretch. With rising from 0.3 to
        // 0.75 the intensity runs from 21 to 34.5, not from 12 to 42.
        double r = from + (to - from) * k / arrows;
        int32_t x = beam.at(r), tail = beam.y - 4 - (int32_t)std::lround(intensity(r));
        sketchArrow(x, tail, x, beam.y - 3);
        // The first arrow has no predecessor, so the line through the tails starts with the
        // second.
        if (k > 0) sketchLine(px, py, x, tail);
        px = x, py = tail;
    }
}

double flat(double) { return 30.0; }
double rising(double r) { return 12.0 + 30.0 * r; }
// Through 15 at the start, 40 at the centre and 20 at the end.
double parabolic(double r) { return 15.0 * (1 - r) * (1 - 2 * r) + 40.0 * 4 * r * (1 - r) + 20.0 * r * (2 * r - 1); }

// Dots mark the nodes, which tells this picture from the point force: here the arrow stands on a
// dot and needs no distance.
void drawNodalForce(int32_t w, int32_t h) {
    Beam beam = drawBeam(w, h);
    for (double r : {0.0, 0.5, 1.0}) sketchDot(beam.at(r), beam.y);
    sketchArrow(beam.at(0.5), beam.y - 44, beam.at(0.5), beam.y - 4);
    drawTextAt(beam.at(0.5) + 6, beam.y - 30, "F");
    caption(h, "a force at a node");
}

// The arrow and the dimension use the same ratio, 0.35; changing one alone would make "a" end away
// from the force.
void drawPointForce(int32_t w, int32_t h) {
    Beam beam = drawBeam(w, h);
    sketchArrow(beam.at(0.35), beam.y - 44, beam.at(0.35), beam.y - 4);
    drawTextAt(beam.at(0.35) + 6, beam.y - 30, "P");
    dimension(beam, 0.0, 0.35, "a");
    caption(h, "a force on a member at a");
}

void drawUniform(int32_t w, int32_t h) {
    Beam beam = drawBeam(w, h);
    loadOver(beam, 0.0, 1.0, flat);
    drawTextAt(beam.at(0.5) - 4, beam.y - 40, "w");
    caption(h, "w per length over the whole member");
}

// Only x1 gets a dimension line. The end of the load is marked by a bare x2 under ratio 0.75, the
// ratio at which loadOver stops.
void drawUniformPart(int32_t w, int32_t h) {
    Beam beam = drawBeam(w, h);
    loadOver(beam, 0.3, 0.75, flat);
    drawTextAt(beam.at(0.5) - 4, beam.y - 40, "w");
    dimension(beam, 0.0, 0.3, "x1");
    caption(h, "w per length from x1 to x2");
    drawTextAt(beam.at(0.75) - 4, beam.y + 18, "x2");
}

// The label heights follow the rising function. At the start it gives 12, so the tail is 16 above
// the member and w1 is placed at 24; at the end it gives 42, the tail is at 46 and w2 at 52.
void drawLinear(int32_t w, int32_t h) {
    Beam beam = drawBeam(w, h);
    loadOver(beam, 0.0, 1.0, rising);
    drawTextAt(beam.x0 - 4, beam.y - 24, "w1");
    drawTextAt(beam.x1 - 10, beam.y - 52, "w2");
    caption(h, "w1 at the start to w2 at the end");
}

void drawLinearPart(int32_t w, int32_t h) {
    Beam beam = drawBeam(w, h);
    loadOver(beam, 0.3, 0.75, rising);
    drawTextAt(beam.at(0.3) - 16, beam.y - 30, "w1");
    drawTextAt(beam.at(0.75) + 4, beam.y - 44, "w2");
    dimension(beam, 0.0, 0.3, "x1");
    drawTextAt(beam.at(0.75) - 4, beam.y + 18, "x2");
    caption(h, "w1 at x1 to w2 at x2");
}

// The labels depend on the values built into the parabola: tails at 19, 44 and 24 above the
// member, labels at 26, 52 and 30. A change to the function needs new label offsets.
void drawParabolic(int32_t w, int32_t h) {
    Beam beam = drawBeam(w, h);
    loadOver(beam, 0.0, 1.0, parabolic);
    drawTextAt(beam.x0 - 4, beam.y - 26, "w1");
    drawTextAt(beam.at(0.5) - 6, beam.y - 52, "w2");
    drawTextAt(beam.x1 - 4, beam.y - 30, "w3");
    caption(h, "a parabola through w1, w2 and w3");
}

void drawBilinear(int32_t w, int32_t h) {
    // A plate seen from above at a slant, with the intensity at its four load points.
    const int32_t corners[4][2] = {{40, h - 40}, {w - 80, h - 40}, {w - 40, h - 80}, {80, h - 80}};
    // Unequal lengths show that each corner has its own intensity.
    const int32_t lengths[4] = {18, 34, 26, 42};
    const char* names[4] = {"q1", "q2", "q3", "q4"};
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t* a = corners[k];
        // The corners are listed in order round the plate, and the remainder joins the fourth back
        // to the first.
        const int32_t* b = corners[(k + 1) % 4];
        sketchLine(a[0], a[1], b[0], b[1]);
        sketchArrow(a[0], a[1] - lengths[k], a[0], a[1] - 2);
        drawTextAt(a[0] + 4, a[1] - lengths[k], names[k]);
    }
    caption(h, "q from its four load points");
}

void drawNodalMoment(int32_t w, int32_t h) {
    Beam beam = drawBeam(w, h);
    for (double r : {0.0, 0.5, 1.0}) sketchDot(beam.at(r), beam.y);
    sketchArcArrow(beam.at(0.5), beam.y, 18, -60.0, 210.0);
    drawTextAt(beam.at(0.5) + 20, beam.y - 22, "M");
    caption(h, "a moment at a node");
}

void drawPointMoment(int32_t w, int32_t h) {
    Beam beam = drawBeam(w, h);
    sketchArcArrow(beam.at(0.35), beam.y, 18, -60.0, 210.0);
    drawTextAt(beam.at(0.35) + 20, beam.y - 22, "M");
    dimension(beam, 0.0, 0.35, "a");
    caption(h, "a moment on a member at a");
}

// Four separate arcs stand for a moment spread along the member, where the point moment has one
// larger arc and a distance.
void drawUniformMoment(int32_t w, int32_t h) {
    Beam beam = drawBeam(w, h);
    for (double r : {0.15, 0.38, 0.62, 0.85}) sketchArcArrow(beam.at(r), beam.y, 10, -30.0, 210.0);
    drawTextAt(beam.at(0.5) - 4, beam.y - 24, "m");
    caption(h, "m per length along the member");
}

void drawBodyForce(int32_t w, int32_t h) {
    int32_t left = w / 4, right = w * 3 / 4, top = 22, bottom = h - 40;
    sketchBox(left, top, right, bottom);
    for (int32_t i = 1; i <= 3; ++i)
        for (int32_t j = 1; j <= 2; ++j) {
            // Three columns stand at the quarters of the width and two rows near the thirds of the
            // height. Starting 12 above the row lets the 20 pixel arrow straddle it.
            int32_t x = left + i * (right - left) / 4, y = top + j * (bottom - top) / 3 - 12;
            sketchArrow(x, y, x, y + 20);
        }
    drawTextAt(right + 8, (top + bottom) / 2, "a");
    caption(h, "unit weight x acceleration a");
}

// Pressure growing from the level down the given axis, acting across it.
void drawHydrostatic(int32_t w, int32_t h, const char* axis) {
    int32_t wall = 60, top = 24, bottom = h - 34;
    sketchLine(wall, top - 10, wall, bottom);
    sketchLine(wall - 30, top, wall + 80, top);
    drawTextAt(wall + 84, top + 4, "water level");
    const int32_t arrows = 6;
    int32_t px = wall, py = top;
    for (int32_t k = 1; k <= arrows; ++k) {
        // The length grows in proportion to k, from 10 to 60 pixels, just as the depth does; that
        // makes the outline a straight slope starting at the water level.
        int32_t y = top + k * (bottom - top) / arrows, length = 10 * k;
        sketchArrow(wall + 4 + length, y, wall + 4, y);
        // The first piece starts 4 pixels off the wall, where the arrow heads end; later pieces
        // start at the previous tail, which already includes that gap.
        sketchLine(px + (k == 1 ? 4 : 0), py, wall + 4 + length, y);
        px = wall + 4 + length, py = y;
    }
    sketchArrow(w - 30, top, w - 30, bottom);
    drawTextAt(w - 125, (top + bottom) / 2, axis);
    caption(h, "pressure = unit weight x depth");
}

// The three axes share one sketch and differ only in the wording beside the depth arrow.
void drawHydrostaticX(int32_t w, int32_t h) { drawHydrostatic(w, h, "depth along X"); }
void drawHydrostaticY(int32_t w, int32_t h) { drawHydrostatic(w, h, "depth along Y"); }
void drawHydrostaticZ(int32_t w, int32_t h) { drawHydrostatic(w, h, "depth along Z"); }

void drawSelfStraining(int32_t w, int32_t h) {
    // Builds its own member instead of calling drawBeam, so this one has no supports and its ends
    // are free for the outward arrows.
    Beam beam{40, w - 40, h / 2};
    sketchLine(beam.x0, beam.y, beam.x1, beam.y);
    sketchLine(beam.x0, beam.y + 1, beam.x1, beam.y + 1);
    sketchArrow(beam.x0, beam.y - 12, beam.x0 - 24, beam.y - 12);
    sketchArrow(beam.x1, beam.y - 12, beam.x1 + 24, beam.y - 12);
    drawTextAt(beam.at(0.5) - 40, beam.y - 16, "initial strain");
    caption(h, "a strain, stress or force the member takes");
}

void drawThermal(int32_t w, int32_t h) {
    Beam beam = drawBeam(w, h);
    for (double r : {0.0, 0.5, 1.0}) sketchDot(beam.at(r), beam.y);
    drawTextAt(beam.at(0.0) + 4, beam.y - 12, "T1");
    drawTextAt(beam.at(0.5) + 4, beam.y - 12, "T2");
    drawTextAt(beam.at(1.0) - 20, beam.y - 12, "T3");
    caption(h, "temperatures at the nodes");
}

void drawCentrifugal(int32_t w, int32_t h) {
    int32_t axis = 50, top = 20, bottom = h - 30;
    // Five pixels drawn and five left out make the dashed axis of rotation.
    for (int32_t y = top; y < bottom; y += 10) sketchLine(axis, y, axis, y + 5);
    sketchArcArrow(axis, top + 10, 14, 200.0, 340.0);
    drawTextAt(axis + 18, top + 10, "omega");
    int32_t left = axis + 30, right = w - 40, middle = (top + bottom) / 2 + 10;
    sketchBox(left, middle - 20, right, middle + 20);
    for (int32_t k = 1; k <= 4; ++k) {
        int32_t x = left + k * (right - left) / 5;
        // The arrows grow with their distance from the axis, 10, 14, 18 and 22 pixels, in keeping
        // with the factor r in the caption.
        sketchArrow(x, middle, x + 6 + 4 * k, middle);
    }
    // A temporary Beam that starts at the axis lets dimension measure r from there. Its height is
    // chosen so that the line falls below the box: middle + 22 + 20.
    dimension(Beam{axis, right, middle + 22}, 0.0, 0.8, "r");
    caption(h, "unit weight x omega^2 x r");
}

void drawProjectedArea(int32_t w, int32_t h) {
    // A sloping member under a vertical load that acts on its plan length.
    int32_t x0 = 40, y0 = h - 50, x1 = w - 60, y1 = 50;
    sketchLine(x0, y0, x1, y1);
    const int32_t arrows = 7;
    for (int32_t k = 0; k <= arrows; ++k) {
        // Both coordinates are stepped together, so the arrow heads stay just above the slope
        // while the arrows are evenly spaced in plan.
        int32_t x = x0 + k * (x1 - x0) / arrows, y = y0 + k * (y1 - y0) / arrows;
        sketchArrow(x, y - 26, x, y - 3);
    }
    sketchLine(x0 + 0, y0 - 26, x1, y1 - 26);
    int32_t plan = h - 30;
    // The line with two end ticks is the member's plan length, the length that the caption's w
    // refers to.
    sketchLine(x0, plan - 4, x0, plan + 4);
    sketchLine(x1, plan - 4, x1, plan + 4);
    sketchLine(x0, plan, x1, plan);
    drawTextAt(x0 + 10, plan + 16, "w per projected length");
}

void drawArrowDirection(int32_t w, int32_t h) {
    int32_t half = w / 2, y = h / 2;
    // Left: the heads touch the member; right: the tails do.
    sketchLine(14, y, half - 14, y);
    for (int32_t k = 0; k < 4; ++k) {
        // Leaves 24 pixels free at each side of the half. For a half of 150 the arrows stand at
        // 24, 58, 92 and 126.
        int32_t x = 24 + k * (half - 48) / 3;
        sketchArrow(x, y - 30, x, y - 2);
    }
    drawTextAt(14, y + 30, "toward object");
    sketchLine(half + 14, y, w - 14, y);
    for (int32_t k = 0; k < 4; ++k) {
        int32_t x = half + 24 + k * (half - 48) / 3;
        sketchArrow(x, y + 2, x, y + 30);
    }
    drawTextAt(half + 14, y - 16, "from object");
}

// Given a picture number, returns the function that draws it into a given width and height, or
// null for a number without a sketch, such as 3007. A new picture needs a case here as well as a
// number from loadKindPictureNumber or a constant.
void (*sketchOf(uint16_t picture))(int32_t, int32_t) {
    switch (picture) {
    case 3001: return drawNodalForce;
    case 3002: return drawPointForce;
    case 3003: return drawUniform;
    case 3004: return drawLinear;
    case 3005: return drawParabolic;
    case 3006: return drawBilinear;
    case 3009: return drawNodalMoment;
    case 3010: return drawPointMoment;
    case 3011: return drawUniformMoment;
    case 3012: return drawBodyForce;
    case 3013: return drawHydrostaticX;
    case 3014: return drawHydrostaticY;
    case 3015: return drawHydrostaticZ;
    case 3016: return drawSelfStraining;
    case 3017: return drawThermal;
    case 3018: return drawCentrifugal;
    case projectedAreaPicture: return drawProjectedArea;
    case 3022: return drawUniformPart;
    case 3023: return drawLinearPart;
    case arrowDirectionPicture: return drawArrowDirection;
    default: return nullptr;
    }
}

// The picture on show; the item draws from it, so it lives until it is replaced.
BitmapRef shownPicture = nullptr;

// The new bitmap is made first, then handed to the item, and only then is the old one deleted. So
// the item never refers to a deleted bitmap, and when no sketch can be made the former picture
// stays.
void showPicture(WindowRef dialog, uint16_t picture) {
    BitmapRef fresh = drawLoadHelpPicture(picture);
    if (!fresh) return;
    setDialogItemBitmap(dialog, loadHelpPicture, fresh);
    if (shownPicture) deleteGdiObject(shownPicture);
    shownPicture = fresh;
}

void showLoadKindPicture(WindowRef dialog, int16_t kind) { showPicture(dialog, loadKindPictureNumber(kind)); }

// Fills the list in the order of kindOfEntry, so that a list position plus 1 is an entry number.
// The dialog opens on the kind of the current load set, or on the nodal force when there is none;
// a kind without an entry leaves the list unselected and the picture empty.
void initLoadKindPictures(WindowRef dialog) {
    raiseWindow(dialog);
    WindowRef list = getDialogItem(dialog, loadHelpKindList);
    for (int16_t entry = 1; entry <= loadHelpEntryCount; ++entry)
        addControlString(list, loadKindDisplayName(loadKindOfPictureEntry(entry)));
    int16_t kind =
        attributeSetTables.currentLoadSet ? attributeSetTables.currentLoadSet->loadKind : (int16_t)loadNodalForce;
    int16_t entry = pictureEntryOfLoadKind(kind);
    if (entry > 0) {
        // Selecting from code raises no selection-change notification in Windows, so the picture
        // has to be shown separately.
        setControlSelection(list, entry - 1);
        showLoadKindPicture(dialog, kind);
    }
}

void handleLoadKindPicturesCommand(WindowRef dialog, int16_t item, uint16_t notification) {
    if (item == itemOk) {
        endDialog(dialog, 1);
    } else if (item == loadHelpKindList && notification == notifySelectionChange) {
        // List positions count from 0 and entries from 1. A position of -1, meaning no selection,
        // becomes entry 0 and then kind -1, which the next test drops.
        int16_t kind = loadKindOfPictureEntry((int16_t)(getControlSelection(getDialogItem(dialog, item)) + 1));
        if (kind >= 0) showLoadKindPicture(dialog, kind);
    }
}

// Takes the item from the low 16 bits of word and the notification from the high 16. Each command
// is answered as handled, even when the handler had nothing to do for it.
intptr_t kindPicturesProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        initLoadKindPictures(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    handleLoadKindPicturesCommand(dialog, (int16_t)(word & 0xffff), (uint16_t)(word >> 16));
    return 1;
}

// Serves two dialogs; the template number decides both the headline and the picture.
intptr_t headlineHelpProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        raiseWindow(dialog);
        bool area = getDialogTemplateNumber(dialog) == projectedAreaHelpDialog;
        setItemWindowText(getDialogItem(dialog, itemHeadline),
                          area ? "Concept of Applying Projected Area to Load" : "Load Arrow Direction");
        setItemHeadlineFont(dialog, itemHeadline);
        showPicture(dialog, area ? projectedAreaPicture : arrowDirectionPicture);
        return 1;
    }
    if (message == msgCommand && (int16_t)(word & 0xffff) == itemOk) endDialog(dialog, 1);
    return message == msgCommand;
}

// Runs one help dialog with the load window out of the way. The modal call returns only after the
// dialog has ended, so everything below it is cleanup.
void runOverHiddenLoadWindow(uint16_t dialog) {
    WindowRef window = loadConditionPanel;
    if (window) withdrawWindow(window);
    runModalDialog(dialog, programFrameWindow(), nullptr);
    // No item draws from the bitmap any longer, so it can go. Clearing the pointer keeps the next
    // dialog's showPicture from deleting it a second time.
    if (shownPicture) deleteGdiObject(shownPicture);
    shownPicture = nullptr;
    // The load window is shown again only if it is still the one that was hidden; it may have been
    // closed or replaced while the dialog ran.
    if (window && loadConditionPanel == window) {
        showWindow(window, showNormal);
        invalidateWindow(window, true);
    }
}

}  // namespace

int16_t loadKindOfPictureEntry(int16_t entry) {
    return entry >= 1 && entry <= loadHelpEntryCount ? kindOfEntry[entry - 1] : (int16_t)-1;
}

// The inverse of loadKindOfPictureEntry, found by searching the table. Entry 0 means that the kind
// has no place in the list.
int16_t pictureEntryOfLoadKind(int16_t kind) {
    for (int16_t entry = 1; entry <= loadHelpEntryCount; ++entry)
        if (kindOfEntry[entry - 1] == kind) return entry;
    return 0;
}

// Most kinds are numbered in a row from 3001, so kind 0 gives 3001. The two partial loads have
// numbers of their own and are tested before the general rule can claim them. An invalid kind
// gives 0, for which sketchOf has no sketch.
uint16_t loadKindPictureNumber(int16_t kind) {
    if (kind == loadUniformPart) return 3022;
    if (kind == loadLinearPart) return 3023;
    return kind >= 0 && kind < loadKindCount ? (uint16_t)(3001 + kind) : 0;
}

BitmapRef drawLoadHelpPicture(uint16_t picture) {
    void (*draw)(int32_t, int32_t) = sketchOf(picture);
    if (!draw) return nullptr;
    // The size is converted from dialog units, so the bitmap matches the picture item at the
    // current dialog font.
    return drawSketchBitmap(dialogUnitsToPixelsX(pictureWidth), dialogUnitsToPixelsY(pictureHeight), draw);
}

void showLoadKindPictures() { runOverHiddenLoadWindow(loadKindPicturesDialog); }
void showProjectedAreaHelp() { runOverHiddenLoadWindow(projectedAreaHelpDialog); }
void showArrowDirectionHelp() { runOverHiddenLoadWindow(arrowDirectionHelpDialog); }
