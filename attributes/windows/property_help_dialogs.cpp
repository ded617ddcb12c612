// The property window's picture dialogs and their sketches.
#include "attributes/windows/property_help_dialogs.h"

#include "attributes/windows/assignment_panels.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/modeless_dialogs.h"
#include "platform/product_variants.h"
#include "platform/program_hooks.h"
#include "platform/sketch_strokes.h"

#include <cmath>

namespace {

// The picture item's size, dialog units; the bitmap fills it.
constexpr int16_t pictureWidth = 200, pictureHeight = 112;

// Shows explanatory sketches in modal dialogs, drawn by code into bitmaps rather than loaded. A
// show function hides the property window and runs a dialog; its procedure picks a picture number,
// sketchOf turns that into a drawing function, and the resulting bitmap is handed to the picture
// item. One dialog has a list of element families, with its own entries in the geotechnical
// variant, and the others show a single picture under a headline. The bitmap on show is held in
// shownPicture, which is released when it is replaced or the dialog has ended.
#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))

const DialogItemTemplate familyItems[] = {
    {familyPictureList, itemComboBox, "", 6, 4, 140, 160, 0},
    {familyPicture, itemPicture, "", 6, 22, pictureWidth, pictureHeight, 0},
    {itemOk, itemDefaultButton, "Close", 80, (int16_t)(22 + pictureHeight + 6), 50, 14, 0},
};
// Shared by the five single-picture dialogs; the headline is empty here because pictureDialogProc
// sets it for the dialog that is opening.
const DialogItemTemplate parameterItems[] = {
    {itemHeadline, itemStaticText, "", 6, 4, pictureWidth, 12, 0},
    {parameterPicture, itemPicture, "", 6, 20, pictureWidth, pictureHeight, 0},
    {itemOk, itemDefaultButton, "Close", 80, (int16_t)(20 + pictureHeight + 6), 50, 14, 0},
};

intptr_t familyPicturesProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);
intptr_t pictureDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);

// Dialog 229 shares the hardening dialog's headline in its template; it is set over it.
const DialogTemplate propertyHelpTemplates[] = {
    {familyPicturesDialog, "Element Type", 212, pictureHeight + 48, familyItems, COUNT(familyItems), familyPicturesProc},
    {materialAxisPictureDialog, "Help", 212, pictureHeight + 46, parameterItems, COUNT(parameterItems), pictureDialogProc},
    {jointRigidityPictureDialog, "Help", 212, pictureHeight + 46, parameterItems, COUNT(parameterItems), pictureDialogProc},
    {beamRigidityPictureDialog, "Help", 212, pictureHeight + 46, parameterItems, COUNT(parameterItems), pictureDialogProc},
    {hardeningPictureDialog, "Help", 212, pictureHeight + 46, parameterItems, COUNT(parameterItems), pictureDialogProc},
    {unloadingPictureDialog, "Help", 212, pictureHeight + 46, parameterItems, COUNT(parameterItems), pictureDialogProc},
};
DialogTemplateTable propertyHelpTemplateTable(propertyHelpTemplates, COUNT(propertyHelpTemplates));

// The position in this table is the family entry: the list lines, the families table in sketchOf
// and the results of familyPictureEntryOfType use the same order, so a name cannot be moved alone.
const char* const familyNames[familyPictureEntryCount] = {
    "Plane / Surface", "Solid", "Truss", "Frame", "Line Interface", "Surface Interface", "Volume Interface",
    "Joint Interface", "Beam Interface", "Slip Bar", "Embedded Bar", "Anchor Rod", "Cutoff", "Spring"};

// ---- the sketches ----

void caption(int32_t h, const char* text) { drawTextAt(8, h - 8, text); }

// A support pin under a point.
void pin(int32_t x, int32_t y) {
    sketchLine(x, y, x - 6, y + 10);
    sketchLine(x, y, x + 6, y + 10);
    sketchLine(x - 9, y + 10, x + 9, y + 10);
}

// Draws 2 * turns corners, set 5 pixels to alternate sides of the straight line, and ends exactly
// on the end point. From (0, 0) to (0, 8) with one turn the corners are (-5, 3) and (5, 5).
void zigzag(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t turns) {
    double dx = x1 - x0, dy = y1 - y0, length = std::sqrt(dx * dx + dy * dy);
    // The direction is divided by the length below, so equal end points draw nothing.
    if (length <= 0.0) return;
    // The line's direction turned by a right angle and scaled to 5 pixels.
    double nx = -dy / length * 5, ny = dx / length * 5;
    int32_t px = x0, py = y0;
    for (int32_t k = 1; k <= 2 * turns; ++k) {
        double t = (double)k / (2 * turns + 1);
        double side = k % 2 ? 1.0 : -1.0;
        int32_t x = (int32_t)std::lround(x0 + dx * t + side * nx), y = (int32_t)std::lround(y0 + dy * t + side * ny);
        sketchLine(px, py, x, y);
        px = x, py = y;
    }
    sketchLine(px, py, x1, y1);
}

void dashed(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    double dx = x1 - x0, dy = y1 - y0, length = std::sqrt(dx * dx + dy * dy);
    // Dashes of 4 pixels start every 8, and the last is cut at the end: a length of 50 gives
    // seven, the last from 48 to 50. At length 0 the loop does not run, so the divisions by the
    // length are not reached.
    for (double s = 0.0; s < length; s += 8.0) {
        double e = std::fmin(s + 4.0, length);
        sketchLine((int32_t)std::lround(x0 + dx * s / length), (int32_t)std::lround(y0 + dy * s / length),
                   (int32_t)std::lround(x0 + dx * e / length), (int32_t)std::lround(y0 + dy * e / length));
    }
}

void grid(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t columns, int32_t rows) {
    sketchBox(left, top, right, bottom);
    for (int32_t c = 1; c < columns; ++c) {
        // Multiplying before dividing spreads the remainder over the columns: 102 pixels in 5
        // columns give 20, 40, 61 and 81, where a fixed width of 20 would leave the last column
        // wider.
        int32_t x = left + c * (right - left) / columns;
        sketchLine(x, top, x, bottom);
    }
    for (int32_t r = 1; r < rows; ++r) {
        int32_t y = top + r * (bottom - top) / rows;
        sketchLine(left, y, right, y);
    }
}

// Like the other sketches it is given the bitmap's size in pixels and places its lines from the
// edges, with the bottom strip left for the caption.
void drawPlane(int32_t w, int32_t h) {
    grid(40, 24, w - 40, h - 34, 5, 3);
    caption(h, "plane stress, plane strain, axisymmetric, plate, shell");
}

void drawSolid(int32_t w, int32_t h) {
    int32_t l = w / 2 - 60, t = 40, s = 80, d = 30;
    sketchBox(l, t, l + s, t + s);
    // The back face is the front face moved 30 pixels right and up.
    sketchBox(l + d, t - d, l + s + d, t + s - d);
    for (int32_t k = 0; k < 4; ++k) {
        // The remainder picks left or right and the quotient top or bottom, so k from 0 to 3
        // visits the four corners and joins them to the back face.
        int32_t x = l + (k % 2) * s, y = t + (k / 2) * s;
        sketchLine(x, y, x + d, y - d);
    }
    caption(h, "solid elements in a volume mesh");
}

void drawTruss(int32_t w, int32_t h) {
    int32_t y = h - 40, x0 = 40, x1 = w - 40, top = 30;
    sketchLine(x0, y, x1, y);
    for (int32_t k = 0; k < 4; ++k) {
        int32_t a = x0 + k * (x1 - x0) / 4, b = x0 + (k + 1) * (x1 - x0) / 4, m = (a + b) / 2;
        sketchLine(a, y, m, top);
        sketchLine(m, top, b, y);
        // The previous apex lies half a bay left of a. With 280 pixels between the supports a bay
        // is 70, so at a = 110 the chord runs from 75 to 145. The first bay has no apex before it.
        if (k > 0) sketchLine(a - (x1 - x0) / 8, top, m, top);
        sketchDot(a, y);
        sketchDot(m, top);
    }
    // The loop marks the left joint of a bay, so the last one on the right is still to be marked.
    sketchDot(x1, y);
    pin(x0, y);
    pin(x1, y);
    caption(h, "pin-jointed members: axial force only");
}

void drawFrame(int32_t w, int32_t h) {
    int32_t base = h - 30, top = 30, x0 = w / 2 - 70, x1 = w / 2 + 70;
    sketchLine(x0, base, x0, top);
    // A second line one pixel beside the first makes the members look thick, unlike the thin bars
    // of the truss.
    sketchLine(x0 + 1, base, x0 + 1, top);
    sketchLine(x1, base, x1, top);
    sketchLine(x1 + 1, base, x1 + 1, top);
    sketchLine(x0, top, x1, top);
    sketchLine(x0, top + 1, x1, top + 1);
    // Short slanted strokes under both columns stand for the ground.
    for (int32_t x = x0 - 12; x <= x1 + 12; x += 6) sketchLine(x, base + 6, x + 6, base);
    sketchLine(x0 - 14, base, x0 + 14, base);
    sketchLine(x1 - 14, base, x1 + 14, base);
    caption(h, "rigid-jointed members: force and moment");
}

void drawLineInterface(int32_t w, int32_t h) {
    int32_t y = h / 2 - 10;
    sketchBox(30, 20, w - 30, y - 4);
    sketchBox(30, y + 4, w - 30, h - 30);
    // The springs bridge the gap of 8 pixels between the two boxes.
    for (int32_t x = 50; x < w - 40; x += 30) zigzag(x, y - 4, x, y + 4, 1);
    caption(h, "interface along a curve between two meshes");
}

void drawSurfaceInterface(int32_t w, int32_t h) {
    int32_t y = h / 2 - 10;
    grid(30, 20, w - 30, y - 4, 4, 2);
    grid(30, y + 4, w - 30, h - 30, 4, 2);
    for (int32_t k = 0; k <= 4; ++k) {
        // The same division as in grid for four columns, so the springs sit on the mesh lines
        // above and below.
        int32_t x = 30 + k * (w - 60) / 4;
        zigzag(x, y - 4, x, y + 4, 1);
    }
    caption(h, "interface elements along element sides");
}

void drawVolumeInterface(int32_t w, int32_t h) {
    int32_t l = w / 2 - 70, t = 50, s = 60, d = 24;
    for (int32_t block = 0; block < 2; ++block) {
        int32_t x = l + block * (s + 10);
        // The front face is a full box; of the rest just the top and the right side are drawn, as
        // the hidden edges would clutter it.
        sketchBox(x, t, x + s, t + s);
        sketchLine(x, t, x + d, t - d);
        sketchLine(x + s, t, x + s + d, t - d);
        sketchLine(x + d, t - d, x + s + d, t - d);
        sketchLine(x + s + d, t - d, x + s + d, t + s - d);
    }
    // Spans the 10 pixels that the step s + 10 leaves between the two front faces.
    zigzag(l + s, t + s / 2, l + s + 10, t + s / 2, 1);
    caption(h, "interface on a surface between two volumes");
}

void drawJointInterface(int32_t w, int32_t h) {
    int32_t y = h / 2;
    sketchLine(30, y, w / 2 - 6, y);
    sketchLine(w / 2 + 6, y, w - 30, y);
    zigzag(w / 2 - 6, y, w / 2 + 6, y, 1);
    // Sweeps 300 degrees around the joint, from 120 to 420, to show that it also turns.
    sketchArcArrow(w / 2, y, 16, 120.0, 420.0);
    caption(h, "joint between two members");
}

void drawBeamInterface(int32_t w, int32_t h) {
    int32_t y = h / 2;
    sketchBox(30, y + 6, w - 30, h - 30);
    sketchLine(40, y - 6, w - 40, y - 6);
    sketchLine(40, y - 5, w - 40, y - 5);
    // From the beam's line down to the top of the mesh box, 10 pixels in all.
    for (int32_t x = 50; x < w - 40; x += 30) zigzag(x, y - 4, x, y + 6, 1);
    caption(h, "interface between a beam and a mesh");
}

void drawSlipBar(int32_t w, int32_t h) {
    int32_t y = h / 2;
    sketchLine(30, y, w - 30, y);
    sketchLine(30, y + 1, w - 30, y + 1);
    // The single line is the member along which the double-line bar slips; the springs tie the two
    // and the arrow shows the direction.
    sketchLine(30, y + 14, w - 30, y + 14);
    for (int32_t x = 40; x < w - 30; x += 24) zigzag(x, y + 2, x, y + 14, 1);
    sketchArrow(w - 30, y - 14, w - 6, y - 14);
    caption(h, "bar slipping along its annexed member");
}

void drawEmbeddedBar(int32_t w, int32_t h) {
    grid(30, 20, w - 30, h - 30, 4, 3);
    int32_t y = (h - 10) / 2;
    // Rises 16 pixels across the mesh, so the bar visibly cuts through elements instead of
    // following their sides.
    sketchLine(30, y + 8, w - 30, y - 8);
    sketchLine(30, y + 9, w - 30, y - 7);
    caption(h, "bar through the elements of a mesh");
}

void drawAnchor(int32_t w, int32_t h) {
    int32_t wall = 40;
    sketchLine(wall, 16, wall, h - 24);
    // Slanted strokes on the left side mark the line as a fixed wall.
    for (int32_t y = 20; y < h - 24; y += 8) sketchLine(wall - 8, y + 8, wall, y);
    int32_t y = h / 2;
    sketchLine(wall, y, w - 40, y);
    sketchLine(wall, y + 1, w - 40, y + 1);
    sketchBox(w - 70, y - 6, w - 40, y + 7);
    caption(h, "anchor rod fixed at its far end");
}

void drawCutoff(int32_t w, int32_t h) {
    grid(30, 20, w - 30, h - 30, 4, 3);
    int32_t x = w / 2;
    // The wall ends 20 pixels above the bottom of the mesh, which leaves a way for the flow
    // beneath it.
    sketchBox(x - 3, 20, x + 3, h - 50);
    caption(h, "cutoff wall inside a seepage mesh");
}

void drawSpring(int32_t w, int32_t h) {
    int32_t x = w / 2;
    sketchDot(x, 24);
    zigzag(x, 24, x, h - 40, 4);
    pin(x, h - 40);
    caption(h, "spring at a node, along a curve or over a surface");
}

// The width is not used: the sketch is placed from the left and bottom edges.
void drawMaterialAxis(int32_t, int32_t h) {
    int32_t ox = 50, oy = h - 36;
    sketchArrow(ox, oy, ox + 100, oy);
    sketchArrow(ox, oy, ox, oy - 70);
    drawTextAt(ox + 104, oy + 4, "X");
    drawTextAt(ox - 12, oy - 72, "Y");
    double a = 30.0 * 3.14159265358979 / 180.0;
    // Screen y grows downwards, so the sine is subtracted. At 30 degrees and length 90 the tip
    // lies 78 pixels right of the origin and 45 above it.
    int32_t ax = ox + (int32_t)std::lround(90 * std::cos(a)), ay = oy - (int32_t)std::lround(90 * std::sin(a));
    // Axis 2 is axis 1 turned by a further 90 degrees, hence minus sine and cosine: 30 pixels left
    // and 52 up at length 60.
    int32_t bx = ox - (int32_t)std::lround(60 * std::sin(a)), by = oy - (int32_t)std::lround(60 * std::cos(a));
    sketchArrow(ox, oy, ax, ay);
    sketchArrow(ox, oy, bx, by);
    drawTextAt(ax + 4, ay, "1");
    drawTextAt(bx - 10, by, "2");
    sketchArcArrow(ox, oy, 40, 0.0, 30.0);
    drawTextAt(ox + 44, oy - 14, "angle");
    caption(h, "material axes 1, 2 turned from X, Y");
}

void drawRigidity(int32_t w, int32_t h, const char* what) {
    int32_t y = h / 2;
    sketchLine(30, y, w / 2 - 10, y);
    sketchLine(w / 2 + 10, y, w - 30, y);
    // Two springs, 16 pixels above and below the member line, join the end plates drawn next; a
    // pair apart from the axis can resist turning as well as stretching.
    zigzag(w / 2 - 10, y - 16, w / 2 + 10, y - 16, 1);
    zigzag(w / 2 - 10, y + 16, w / 2 + 10, y + 16, 1);
    sketchLine(w / 2 - 10, y - 16, w / 2 - 10, y + 16);
    sketchLine(w / 2 + 10, y - 16, w / 2 + 10, y + 16);
    drawTextAt(w / 2 - 60, y - 30, "relative: factor x member rigidity");
    caption(h, what);
}

void drawJointRigidity(int32_t w, int32_t h) { drawRigidity(w, h, "absolute: the joint's own stiffness"); }
// A beam on springs over the mesh it rests on.
void drawBeamRigidity(int32_t w, int32_t h) {
    int32_t y = h / 2 - 10;
    sketchLine(30, y, w - 30, y);
    sketchLine(30, y + 1, w - 30, y + 1);
    sketchBox(30, y + 24, w - 30, h - 24);
    for (int32_t x = 40; x < w - 30; x += 20) zigzag(x, y + 2, x, y + 24, 1);
    drawTextAt(40, y - 8, "relative: factor x beam rigidity");
    caption(h, "absolute: the interface's own stiffness");
}

// Stress over strain: elastic up to yield, then the hardening slope.
void drawHardening(int32_t w, int32_t h) {
    int32_t ox = 30, oy = h - 30;
    sketchArrow(ox, oy, w - 20, oy);
    sketchArrow(ox, oy, ox, 14);
    // The elastic part climbs 60 pixels over 50; the line after it climbs 20 over the remaining
    // width and is therefore flatter.
    sketchLine(ox, oy, ox + 50, oy - 60);
    sketchLine(ox + 50, oy - 60, w - 40, oy - 80);
    drawTextAt(ox + 8, oy - 30, "E");
    drawTextAt(ox + 110, oy - 86, "H");
    // Carries the yield level back to the stress axis.
    dashed(ox, oy - 60, ox + 50, oy - 60);
    caption(h, "hardening parameter: slope after yield");
}

// Loading along the curve, unloading along the factor times the initial slope.
void drawUnloading(int32_t w, int32_t h) {
    int32_t ox = 30, oy = h - 30;
    sketchArrow(ox, oy, w - 20, oy);
    sketchArrow(ox, oy, ox, 14);
    int32_t px = ox, py = oy;
    // Eight chords of a square-root curve, steep at first and flattening: a quarter of the way, at
    // k = 2, it is 30 pixels right and 40 up, and it ends at 120 and 80.
    for (int32_t k = 1; k <= 8; ++k) {
        double t = k / 8.0;
        int32_t x = ox + (int32_t)(120 * t), y = oy - (int32_t)std::lround(80 * std::sqrt(t));
        sketchLine(px, py, x, y);
        px = x, py = y;
    }
    // Falls 80 pixels over 40, close to the first chord's 28 over 15, so the unloading line looks
    // parallel to the initial slope.
    sketchLine(px, py, px - 40, oy);
    drawTextAt(px - 34, oy - 40, "Eur");
    caption(h, "unloading factor x initial modulus = Eur");
}

// The geotechnical edition's continuum picture: a plane section, or a solid in 3-D.
void drawGeotechnicalContinuum(int32_t w, int32_t h) {
    (analysisSettings.activeAnalysisKind == elementSolid ? drawSolid : drawPlane)(w, h);
}

// Returns a pointer to the drawing function for a picture number, or null for an unknown one,
// which drawPropertyHelpPicture passes on as no bitmap.
void (*sketchOf(uint16_t picture))(int32_t, int32_t) {
    static void (*const families[familyPictureEntryCount])(int32_t, int32_t) = {
        drawPlane, drawSolid, drawTruss, drawFrame, drawLineInterface, drawSurfaceInterface, drawVolumeInterface,
        drawJointInterface, drawBeamInterface, drawSlipBar, drawEmbeddedBar, drawAnchor, drawCutoff, drawSpring};
    // Family pictures are numbered in one run from firstFamilyPictureNumber, so the offset is the
    // entry; the remaining numbers are looked up one by one.
    if (picture >= firstFamilyPictureNumber && picture < firstFamilyPictureNumber + familyPictureEntryCount)
        return families[picture - firstFamilyPictureNumber];
    switch (picture) {
    case materialAxisPictureNumber: return drawMaterialAxis;
    case hardeningPictureNumber: return drawHardening;
    case unloadingPictureNumber: return drawUnloading;
    case jointRigidityPictureNumber: return drawJointRigidity;
    case beamRigidityPictureNumber: return drawBeamRigidity;
    case geotechnicalContinuumPictureNumber: return drawGeotechnicalContinuum;
    case geotechnicalBarPictureNumber: return drawTruss;
    case geotechnicalBeamPictureNumber: return drawFrame;
    case geotechnicalInterfacePictureNumber: return drawLineInterface;
    default: return nullptr;
    }
}

// The picture on show; the item draws from it, so it lives until it is replaced.
BitmapRef shownPicture = nullptr;

// An unknown picture leaves the former one on show.
void showPicture(WindowRef dialog, int16_t item, uint16_t picture) {
    BitmapRef fresh = drawPropertyHelpPicture(picture);
    if (!fresh) return;
    // The item gets the new bitmap before the old one is deleted, as it would otherwise draw from
    // a deleted object.
    setDialogItemBitmap(dialog, item, fresh);
    if (shownPicture) deleteGdiObject(shownPicture);
    shownPicture = fresh;
}

// The same line number means a different family in the geotechnical variant, so the entry is
// translated by the table that belongs to the list. An entry out of range changes nothing.
void showFamilyPicture(WindowRef dialog, int16_t entry) {
    if (isGeotechnicalVariant()) {
        const uint16_t picture = geotechnicalElementTypePicture(entry);
        if (picture) showPicture(dialog, familyPicture, picture);
        return;
    }
    if (entry >= 0 && entry < familyPictureEntryCount)
        showPicture(dialog, familyPicture, (uint16_t)(firstFamilyPictureNumber + entry));
}

// Fills the list and opens it on the family of the current set. The picture is shown directly,
// without waiting for a selection notice from the list.
void fillFamilyPictureList(WindowRef dialog) {
    WindowRef list = getDialogItem(dialog, familyPictureList);
    if (isGeotechnicalVariant()) {
        for (int16_t entry = 0; entry < geotechnicalElementTypeEntryCount; ++entry)
            addControlString(list, geotechnicalElementTypeEntryName(entry));
        const PropertySet* set = currentPropertySet;
        // With no current set the entry is -1, and the dialog opens with neither a line nor a
        // picture chosen.
        const int16_t entry = set ? getGeotechnicalElementTypeHelpIndex(set->elementType) : -1;
        if (entry >= 0) {
            setControlSelection(list, entry);
            showFamilyPicture(dialog, entry);
        }
        return;
    }
    for (const char* name : familyNames) addControlString(list, name);
    int16_t entry = familyPictureEntryOfCurrentSet();
    // Types without an entry open on no line and no picture.
    if (entry >= 0 && entry < familyPictureEntryCount) {
        setControlSelection(list, entry);
        showFamilyPicture(dialog, entry);
    }
}

intptr_t familyPicturesProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    // Messages are ignored while other code has suppression on, the init message included.
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        raiseWindow(dialog);
        fillFamilyPictureList(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t item = (int16_t)(word & 0xffff);
    uint16_t notification = (uint16_t)(word >> 16);
    // The list shares its number with Escape's command: only its own notices show pictures.
    if (item == familyPictureList && notification == notifySelectionChange)
        showFamilyPicture(dialog, (int16_t)getControlSelection(getDialogItem(dialog, item)));
    else if ((item == itemOk || item == itemCancel) && notification == notifyClicked)
        endDialog(dialog, 1);
    return 1;
}

struct PictureOfDialog {
    uint16_t dialog, picture;
    const char* headline;
};
// One row per single-picture dialog; the number must also stand in propertyHelpTemplates, or the
// row is not reached.
const PictureOfDialog dialogPictures[] = {
    {materialAxisPictureDialog, materialAxisPictureNumber, "Property Coordinate Axis"},
    {jointRigidityPictureDialog, jointRigidityPictureNumber, "Rigidity of Joint Interface"},
    {beamRigidityPictureDialog, beamRigidityPictureNumber, "Rigidity of Beam Interface"},
    {hardeningPictureDialog, hardeningPictureNumber, "Hardening Parameter"},
    {unloadingPictureDialog, unloadingPictureNumber, "Unloading Factor"},
};

intptr_t pictureDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        raiseWindow(dialog);
        // One procedure serves all five dialogs, so the template number tells which picture and
        // headline belong to this one.
        uint16_t number = getDialogTemplateNumber(dialog);
        for (const PictureOfDialog& entry : dialogPictures) {
            if (entry.dialog != number) continue;
            setItemWindowText(getDialogItem(dialog, itemHeadline), entry.headline);
            setItemHeadlineFont(dialog, itemHeadline);
            showPicture(dialog, parameterPicture, entry.picture);
        }
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t item = (int16_t)(word & 0xffff);
    // No list is present to share a number with these buttons, so the notification need not be
    // tested as in familyPicturesProc.
    if (item == itemOk || item == itemCancel) endDialog(dialog, 1);
    return 1;
}

// The property window is taken off the screen while the dialog runs and shown again afterwards.
void runOverHiddenPropertyWindow(uint16_t dialog) {
    WindowRef window = elementPropertyWindow;
    if (window) withdrawWindow(window);
    runModalDialog(dialog, programFrameWindow(), nullptr);
    // Done after the modal dialog has returned, when its item no longer draws from the bitmap.
    // Clearing the pointer keeps the next dialog's showPicture from deleting it a second time.
    if (shownPicture) deleteGdiObject(shownPicture);
    shownPicture = nullptr;
    // The window may have been closed or replaced while the dialog ran, so it is shown again only
    // if it is still the current one.
    if (window && elementPropertyWindow == window) {
        showWindow(window, showNormal);
        // The set list's swatches are drawn again with it.
        invalidateWindow(window, true);
    }
}

}  // namespace

// Translates an element type code into a line of familyNames; several codes share a family, for
// example 8 and 9 both give 3, "Frame". An unlisted code gives -1, and callers must test the range
// before they use the result as an index.
int16_t familyPictureEntryOfType(int16_t type) {
    switch (type) {
    case 0: case 1: case 2: case 3: case 4: return 0;
    case 5: return 1;
    case 6: case 7: return 2;
    case 8: case 9: return 3;
    case 25: return 4;
    case 16: case 26: return 5;
    case 23: return 6;
    case 35: return 7;
    case 36: return 8;
    case 17: case 34: return 9;
    case 18: case 19: return 10;
    case 20: return 11;
    case 24: case 28: return 12;
    case 27: return 13;
    case 37: return 14;
    default: return -1;
    }
}

int16_t familyPictureEntryOfCurrentSet() {
    const PropertySet* set = currentPropertySet;
    if (!set) return -1;
    // A set may follow the analysis instead of naming a type of its own; the kind of the active
    // analysis then decides the family.
    return familyPictureEntryOfType(set->elementType == elementAnalysisType ? analysisSettings.activeAnalysisKind : set->elementType);
}

int16_t getGeotechnicalElementTypeHelpIndex(int16_t type) {
    switch (type) {
    case elementPlaneStrain: case elementShell: case elementSolid: return 0;
    case elementTruss3d: return 1;
    case elementFrame3d: return 2;
    case elementSurfaceInterface: case elementVolumeInterface: return 3;
    case elementCutoff: case elementCutoff3d: return 4;
    default: return -1;
    }
}

const char* geotechnicalElementTypeEntryName(int16_t entry) {
    switch (entry) {
    case 0:
        if (analysisSettings.activeAnalysisKind == elementPlaneStrain) return "Plane Strain";
        return analysisSettings.activeAnalysisKind == elementSolid ? "Solid" : "Axisymmetric";
    case 1: return "Bar";
    case 2: return "Beam";
    case 3: return "Interface";
    case 4: return "Cutoff";
    default: return nullptr;
    }
}

uint16_t geotechnicalElementTypePicture(int16_t entry) {
    static const uint16_t pictures[geotechnicalElementTypeEntryCount] = {
        geotechnicalContinuumPictureNumber, geotechnicalBarPictureNumber, geotechnicalBeamPictureNumber,
        geotechnicalInterfacePictureNumber, geotechnicalInterfacePictureNumber};
    // 0 stands for no picture, and showFamilyPicture tests for it.
    return entry >= 0 && entry < geotechnicalElementTypeEntryCount ? pictures[entry] : 0;
}

const char* familyPictureEntryName(int16_t entry) {
    return entry >= 0 && entry < familyPictureEntryCount ? familyNames[entry] : nullptr;
}

// The size is converted from the picture item's dialog units, so the bitmap fills the item at the
// current dialog font. The bitmap passes to the caller, which has to delete it.
BitmapRef drawPropertyHelpPicture(uint16_t picture) {
    void (*draw)(int32_t, int32_t) = sketchOf(picture);
    if (!draw) return nullptr;
    return drawSketchBitmap(dialogUnitsToPixelsX(pictureWidth), dialogUnitsToPixelsY(pictureHeight), draw);
}

void showElementFamilyPictures() { runOverHiddenPropertyWindow(familyPicturesDialog); }
void showMaterialAxisPicture() { runOverHiddenPropertyWindow(materialAxisPictureDialog); }
void showJointRigidityPicture() { runOverHiddenPropertyWindow(jointRigidityPictureDialog); }
void showBeamRigidityPicture() { runOverHiddenPropertyWindow(beamRigidityPictureDialog); }

// Mark 1 opens the hardening picture and 2 the unloading one; another value opens nothing and
// leaves the property window in place.
void showParameterPicture(int16_t helpMark) {
    if (helpMark == 1) runOverHiddenPropertyWindow(hardeningPictureDialog);
    else if (helpMark == 2) runOverHiddenPropertyWindow(unloadingPictureDialog);
}
