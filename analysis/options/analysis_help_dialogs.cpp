// The help dialogs of the analysis options and their pictures. The pictures are
// sketches drawn with the drawing layer into a bitmap each time a dialog opens, so
// no picture file ships with the program; the dialog tints the white to its face.
#include "analysis/options/analysis_help_dialogs.h"

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "platform/sketch_strokes.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// The picture item's size, dialog units; the bitmap fills it.
constexpr int16_t pictureWidth = 200, pictureHeight = 112;

// Works on true arrays only; a pointer would give a meaningless count.
#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))
// Expands to two items without a trailing comma. The button sits 6 units below the picture: top =
// 6 puts it at 6 + 112 + 6 = 124.
#define PICTURE_ITEMS(top)                                                                       \
    {helpPictureItem, itemPicture, "", 6, top, pictureWidth, pictureHeight, 0},                  \
    {itemOk, itemDefaultButton, "Close", 80, (int16_t)(top + pictureHeight + 6), 50, 14, 0}

const DialogItemTemplate plainItems[] = {PICTURE_ITEMS(6)};
const DialogItemTemplate headlineItems[] = {
    {itemHeadline, itemStaticText, "", 6, 4, pictureWidth, 12, 0},
    PICTURE_ITEMS(20),
};

// Declared early because the templates below store its address; the definition follows once the
// drawing functions exist.
intptr_t helpDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);

// Both heights leave 6 units under the button: plain 124 + 14 + 6 = 144, with headline 138 + 14 +
// 6 = 158. Changing an item position in the macro or the tops means changing these too.
constexpr int16_t plainHeight = pictureHeight + 32, headlineHeight = pictureHeight + 46;
const DialogTemplate helpTemplates[] = {
    {helpStagedTimeSteps, "Help", 212, plainHeight, plainItems, COUNT(plainItems), helpDialogProc},
    {helpCouplingInterval, "Help", 212, plainHeight, plainItems, COUNT(plainItems), helpDialogProc},
    {helpSquareTime, "Help", 212, plainHeight, plainItems, COUNT(plainItems), helpDialogProc},
    {helpKeepStresses, "Help", 212, headlineHeight, headlineItems, COUNT(headlineItems), helpDialogProc},
    {helpKeepIntermediateResults, "Help", 212, headlineHeight, headlineItems, COUNT(headlineItems), helpDialogProc},
    {helpSafetyFactors, "Help", 212, headlineHeight, headlineItems, COUNT(headlineItems), helpDialogProc},
};
DialogTemplateTable helpTemplateTable(helpTemplates, COUNT(helpTemplates));

// The headline is null for dialogs built from plainItems, which have no headline item to receive
// it.
struct HelpEntry {
    uint16_t dialog, picture;
    const char* headline;
};
// A new help dialog needs a row here, a template above and a case in drawAnalysisHelpPicture.
// Without a row here, showAnalysisHelpDialog returns without opening anything.
const HelpEntry helpEntries[] = {
    {helpStagedTimeSteps, pictureStagedTimeSteps, nullptr},
    {helpCouplingInterval, pictureCouplingInterval, nullptr},
    {helpSquareTime, pictureSquareTime, nullptr},
    {helpKeepStresses, pictureKeepStresses, "Keeping Stresses at Integration Points"},
    {helpKeepIntermediateResults, pictureKeepIntermediateResults, "Keeping Results of Intermediate Steps"},
    {helpSafetyFactors, pictureSafetyFactors, "Safety and Failure Factors"},
};

const HelpEntry* findEntry(uint16_t dialog) {
    for (const HelpEntry& e : helpEntries)
        if (e.dialog == dialog) return &e;
    return nullptr;
}

// ---- the sketches ----

// Axes from the origin, with their names at the ends.
void axes(int32_t x, int32_t y, int32_t width, int32_t height, const char* across, const char* up) {
    // Pixel y grows downwards, so the upward axis subtracts its height.
    sketchArrow(x, y, x + width, y);
    sketchArrow(x, y, x, y - height);
    // Allows about 6 pixels per character so that the name ends near the arrow tip; a one-letter
    // name starts 12 pixels before it.
    drawTextAt(x + width - 6 - 6 * (int32_t)strlen(across), y - 3, across);
    drawTextAt(x + 4, y - height + 10, up);
}

// Ticks along a time axis at the given times, with a label under each run of steps.
void timeTicks(int32_t x, int32_t y, const double* times, int32_t count, double scale) {
    for (int32_t k = 0; k < count; ++k) {
        int32_t tx = x + (int32_t)std::lround(times[k] * scale);
        sketchLine(tx, y - 4, tx, y + 4);
    }
}

void drawKeepStresses(int32_t w, int32_t h) {
    // One quadrilateral element with its 2 x 2 integration points.
    int32_t left = 20, top = 30, right = w / 2 - 10, bottom = h - 30;
    sketchLine(left, top, right, top + 8);
    sketchLine(right, top + 8, right - 6, bottom);
    sketchLine(right - 6, bottom, left + 6, bottom - 6);
    sketchLine(left + 6, bottom - 6, left, top);
    // Dots stand a fifth of the element's size from its centre. For a bitmap 400 wide, left = 20
    // and right = 190 give cx = 105 and dx = 34, so the dots are at x = 71 and 139.
    int32_t cx = (left + right) / 2, cy = (top + bottom) / 2, dx = (right - left) / 5, dy = (bottom - top) / 5;
    for (int32_t sx : {-1, 1})
        for (int32_t sy : {-1, 1}) sketchDot(cx + sx * dx, cy + sy * dy);
    sketchArrow(cx + dx + 8, cy - dy, w / 2 + 8, cy - dy);
    drawTextAt(w / 2 + 12, cy - dy - 4, "stresses kept at");
    drawTextAt(w / 2 + 12, cy - dy + 10, "each integration point");
    drawTextAt(w / 2 + 12, cy + dy, "the next run starts");
    drawTextAt(w / 2 + 12, cy + dy + 14, "from these stresses");
}

void drawLoadPath(int32_t x, int32_t y, int32_t width, int32_t height, int32_t steps, bool markEvery) {
    // A softening load path: load factor against displacement.
    int32_t px = x, py = y;
    for (int32_t k = 1; k <= steps; ++k) {
        double u = (double)k / steps;
        int32_t qx = x + (int32_t)std::lround(u * width);
        // Dividing by 1 - exp(-3) makes the path end exactly at the full height; at u = 0.5 it has
        // already reached about 82 percent of it. Steps must be at least 1.
        int32_t qy = y - (int32_t)std::lround(height * (1.0 - std::exp(-3.0 * u)) / (1.0 - std::exp(-3.0)));
        sketchLine(px, py, qx, qy);
        if (markEvery || k == steps) sketchDot(qx, qy);
        px = qx, py = qy;
    }
}

// Both halves draw the same path, so the dots are the only difference between them.
void drawKeepIntermediateResults(int32_t w, int32_t h) {
    int32_t half = w / 2;
    axes(14, h - 24, half - 30, h - 44, "u", "load");
    drawLoadPath(14, h - 24, half - 40, h - 60, 6, true);
    drawTextAt(20, h - 4, "kept: every step");
    axes(half + 10, h - 24, half - 30, h - 44, "u", "load");
    drawLoadPath(half + 10, h - 24, half - 40, h - 60, 6, false);
    drawTextAt(half + 16, h - 4, "not kept: last step");
}

void drawSafetyFactors(int32_t w, int32_t h) {
    int32_t half = w / 2;
    // Failure factor: the loads multiplied until the path levels off.
    axes(14, h - 24, half - 30, h - 44, "u", "F");
    drawLoadPath(14, h - 24, half - 40, h - 60, 12, false);
    // The level line uses the path's own height, h - 60, so it touches the path's last point; both
    // come out at y = 36 for any h.
    sketchLine(14, h - 24 - (h - 60), half - 26, h - 24 - (h - 60));
    drawTextAt(20, h - 4, "failure: load x F");
    // Safety factor: the strengths reduced until the same.
    axes(half + 10, h - 24, half - 30, h - 44, "u", "SRF");
    drawLoadPath(half + 10, h - 24, half - 40, h - 60, 12, false);
    sketchLine(half + 10, h - 24 - (h - 60), w - 16, h - 24 - (h - 60));
    drawTextAt(half + 16, h - 4, "safety: c, tan(phi) / F");
}

void drawSquareTime(int32_t w, int32_t h) {
    // Steps even in the square root of time: t = (k dt)^2.
    int32_t x = 14, y = h / 2, width = w - 30;
    sketchArrow(x, y, x + width, y);
    drawTextAt(x + width - 6, y + 16, "t");
    double times[8];
    for (int32_t k = 0; k < 8; ++k) times[k] = (double)(k * k);
    // Times run 0, 1, 4 up to 49, so dividing by 49 puts the last tick 10 pixels short of the
    // arrow tip.
    timeTicks(x, y, times, 8, (width - 10) / 49.0);
    drawTextAt(x, y - 14, "t = (k dt)^2");
    drawTextAt(x, y + 30, "equal steps in the square root of time");
}

void drawStagedTimeSteps(int32_t w, int32_t h) {
    // Two stages, each with its own number of steps, first size and growth.
    int32_t x = 14, y = h / 2, width = w - 30;
    sketchArrow(x, y, x + width, y);
    drawTextAt(x + width - 6, y + 16, "t");
    int32_t stageEnd = x + width / 2;
    sketchLine(stageEnd, y - 16, stageEnd, y + 16);
    double first[5], second[4], t = 0.0, dt = 1.0;
    // The time is stored before dt grows, giving 1, 2.5, 4.75, 8.125 and 13.1875.
    for (double& v : first) v = (t += dt), dt *= 1.5;
    t = 0.0, dt = 2.0;
    for (double& v : second) v = (t += dt), dt *= 1.3;
    // Scaling by the last time places the fifth tick on the stage boundary, whatever the growth
    // factor.
    timeTicks(x, y, first, 5, (width / 2.0) / first[4]);
    // Times restart from zero in the second stage and are measured from the boundary; the last
    // tick stays about 12 pixels clear of the arrow tip.
    timeTicks(stageEnd, y, second, 4, (width / 2.0 - 12) / second[3]);
    drawTextAt(x + 4, y - 16, "stage 1");
    drawTextAt(stageEnd + 4, y - 16, "stage 2");
    drawTextAt(x, y + 30, "steps, output interval, first step");
    drawTextAt(x, y + 44, "and increment factor for each stage");
}

void drawCouplingInterval(int32_t w, int32_t h) {
    // Seepage steps along time; the stresses are solved at every n-th of them.
    int32_t x = 14, y = h / 2, width = w - 30;
    sketchArrow(x, y, x + width, y);
    drawTextAt(x + width - 6, y + 16, "t");
    for (int32_t k = 1; k <= 12; ++k) {
        // Multiplying before dividing keeps the rounding from adding up over the steps. Dots fall
        // on steps 3, 6, 9 and 12.
        int32_t tx = x + k * (width - 10) / 12;
        sketchLine(tx, y - 4, tx, y + 4);
        if (k % 3 == 0) sketchDot(tx, y - 12);
    }
    drawTextAt(x, y - 22, "stress and output every 3 steps");
    drawTextAt(x, y + 30, "seepage solved at every step");
}

}  // namespace

// Returns 0 for a dialog that has no entry.
uint16_t getAnalysisHelpPicture(uint16_t helpDialog) {
    const HelpEntry* e = findEntry(helpDialog);
    return e ? e->picture : 0;
}

// The caller owns the returned bitmap and must delete it; an unknown picture number gives null.
BitmapRef drawAnalysisHelpPicture(uint16_t picture) {
    void (*draw)(int32_t, int32_t) = nullptr;
    switch (picture) {
    case pictureStagedTimeSteps: draw = drawStagedTimeSteps; break;
    case pictureCouplingInterval: draw = drawCouplingInterval; break;
    case pictureSquareTime: draw = drawSquareTime; break;
    case pictureSafetyFactors: draw = drawSafetyFactors; break;
    case pictureKeepIntermediateResults: draw = drawKeepIntermediateResults; break;
    case pictureKeepStresses: draw = drawKeepStresses; break;
    default: return nullptr;
    }
    // The size is converted from dialog units so that the bitmap matches the picture item in
    // pixels.
    return drawSketchBitmap(dialogUnitsToPixelsX(pictureWidth), dialogUnitsToPixelsY(pictureHeight), draw);
}

namespace {

// Set by the dialog procedure on opening and released by showAnalysisHelpDialog after closing. A
// single slot is enough as long as one help dialog is open at a time.
BitmapRef shownPicture = nullptr;

intptr_t helpDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        raiseWindow(dialog);
        // One procedure serves all the templates, so the template number tells which entry
        // applies.
        const HelpEntry* e = findEntry(getDialogTemplateNumber(dialog));
        if (e && e->headline) {
            setItemWindowText(getDialogItem(dialog, itemHeadline), e->headline);
            setItemHeadlineFont(dialog, itemHeadline);
        }
        // The assignment inside the condition is intended: a failed drawing leaves the slot null
        // and the item without a picture.
        if (e && (shownPicture = drawAnalysisHelpPicture(e->picture))) setDialogItemBitmap(dialog, helpPictureItem, shownPicture);
        return 1;
    }
    // The low 16 bits of word carry the item number. Close is ignored while messages are
    // suppressed.
    if (message == msgCommand && !messageSuppressionFlag && (int16_t)(word & 0xffff) == itemOk) endDialog(dialog, 1);
    return message == msgCommand;
}

}  // namespace

void showAnalysisHelpDialog(uint16_t helpDialog, WindowRef over, bool hideOver) {
    if (!findEntry(helpDialog)) return;
    // A hidden window can't serve as the owner, so the program frame takes its place below, and
    // the window is shown again at the end.
    if (hideOver && over) withdrawWindow(over);
    runModalDialog(helpDialog, hideOver || !over ? programFrameWindow() : over, nullptr);
    // The item keeps its own copy of the image.
    if (shownPicture) deleteGdiObject(shownPicture);
    // Cleared so that a later dialog whose drawing never runs can't delete the same bitmap twice.
    shownPicture = nullptr;
    if (hideOver && over) showWindow(over, showNormal);
}
