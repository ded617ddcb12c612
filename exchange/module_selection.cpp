// Dialog 178 and its pictures.
#include "exchange/module_selection.h"

#include "platform/device_contexts.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/sketch_strokes.h"
#include "shell/frame_window.h"

#include <initializer_list>

namespace {

constexpr int16_t headlineItem = 9999;
constexpr int32_t buttonWidth = 120, buttonHeight = 96;   // dialog units

const DialogItemTemplate selectionItems[] = {
    {headlineItem, itemStaticText, "Please select one of the following two modules:", 10, 8, 250, 12, 0},
    {moduleGeotechnicalButton, itemPushButton, "", 10, 28, buttonWidth, buttonHeight, 0},
    {moduleStructuralButton, itemPushButton, "", 144, 28, buttonWidth, buttonHeight, 0},
};
const DialogTemplate selectionTemplates[] = {
    {moduleSelectionDialog, "Module Selection", 274, 146, DIALOG_ITEMS(selectionItems), nullptr},
};
DialogTemplateTable selectionTemplateTable(selectionTemplates, 1);

// Soil layers under a footing, the geotechnical module.
void drawGeotechnicalModule(int32_t w, int32_t h) {
    const int32_t ground = h / 3;
    sketchLine(6, ground, w - 6, ground);
    for (int32_t k = 1; k <= 3; ++k) {
        const int32_t y = ground + k * (h - ground - 24) / 4;
        for (int32_t x = 6; x < w - 6; x += 8) sketchLine(x, y, x + 4, y + (k % 2 ? 2 : -2));
    }
    sketchBox(w / 2 - 20, ground - 12, w / 2 + 20, ground + 4);
    sketchArrow(w / 2, 6, w / 2, ground - 14);
    drawTextAt(w / 2 - 26, h - 8, "Talmuro");
}

// A portal frame on its supports, the structural module.
void drawStructuralModule(int32_t w, int32_t h) {
    const int32_t base = h - 24, top = h / 3, left = w / 4, right = w - w / 4;
    sketchLine(left, base, left, top);
    sketchLine(right, base, right, top);
    sketchLine(left, top, right, top);
    sketchLine(left, top + 14, left + 14, top);
    sketchLine(right, top + 14, right - 14, top);
    for (int32_t x : {left, right}) {
        sketchLine(x - 6, base + 6, x + 6, base + 6);
        sketchLine(x, base, x - 6, base + 6);
        sketchLine(x, base, x + 6, base + 6);
    }
    sketchArrow(w / 2, 6, w / 2, top - 2);
    drawTextAt(w / 2 - 28, h - 8, "Trelvane");
}

// The hover pictures carry a frame of three lines round the plain one.
void frameAround(int32_t w, int32_t h) {
    for (int32_t k = 1; k <= 3; ++k) sketchBox(k, k, w - 1 - k, h - 1 - k);
}
void drawGeotechnicalModuleHover(int32_t w, int32_t h) {
    drawGeotechnicalModule(w, h);
    frameAround(w, h);
}
void drawStructuralModuleHover(int32_t w, int32_t h) {
    drawStructuralModule(w, h);
    frameAround(w, h);
}

struct ButtonState {
    int16_t plain, hover, shown;
    BitmapRef plainImage, hoverImage;
};
ButtonState buttons[2]{};
int16_t hovered = 0;   // the button the pointer is over, 0 for none

void showButtonImage(WindowRef dialog, int16_t button, bool hover) {
    ButtonState& b = buttons[button - 1];
    setDialogItemBitmap(dialog, button, hover ? b.hoverImage : b.plainImage);
    refreshDialogItemBitmap(dialog, button);
    b.shown = hover ? b.hover : b.plain;
}

void initSelectionDialog(WindowRef dialog) {
    applyHeadlineFont(dialog);
    const int32_t w = dialogUnitsToPixelsX(buttonWidth) - 8, h = dialogUnitsToPixelsY(buttonHeight) - 8;
    buttons[0] = {pictureGeotechnicalModule, pictureGeotechnicalModuleHover, 0,
                  drawSketchBitmap(w, h, drawGeotechnicalModule), drawSketchBitmap(w, h, drawGeotechnicalModuleHover)};
    buttons[1] = {pictureStructuralModule, pictureStructuralModuleHover, 0,
                  drawSketchBitmap(w, h, drawStructuralModule), drawSketchBitmap(w, h, drawStructuralModuleHover)};
    hovered = 0;
    for (int16_t button = 1; button <= 2; ++button) showButtonImage(dialog, button, false);
}

// The button's rectangle in the dialog's client pixels, reaching a little beyond the
// button, most below it, where a caption would stand.
bool inHoverArea(WindowRef dialog, int16_t button, int32_t x, int32_t y) {
    PixelRect client, r;
    getClientRectOnScreen(dialog, &client);
    getWindowRect(getDialogItem(dialog, button), &r);
    return x >= r.left - client.left - 10 && x < r.right - client.left + 10 && y >= r.top - client.top - 10 &&
           y < r.bottom - client.top + 20;
}

void pointerMoved(WindowRef dialog, int32_t x, int32_t y) {
    int16_t now = 0;
    for (int16_t button = 1; button <= 2 && !now; ++button)
        if (inHoverArea(dialog, button, x, y)) now = button;
    if (now == hovered) return;
    if (hovered) showButtonImage(dialog, hovered, false);
    if (now) showButtonImage(dialog, now, true);
    hovered = now;
}

intptr_t selectionDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgInitDialog: initSelectionDialog(dialog); return 1;
    case msgMouseMove: pointerMoved(dialog, lowWordSigned(lng), highWordSigned(lng)); return 1;
    case msgCommand: {
        // Button 1 is the geotechnical module; anything else, Escape too, the structural one.
        const int16_t item = lowWordSigned((intptr_t)word);
        endDialog(dialog, item == moduleGeotechnicalButton ? variantGeotechnical : variantStandard);
        return 1;
    }
    default: return 0;
    }
}

}  // namespace

ProductVariant showModuleSelectionDialog() {
    const intptr_t answer = runModalDialog(moduleSelectionDialog, mainFrameWindow, selectionDialogProc);
    for (ButtonState& b : buttons) {
        // The buttons keep their own copies of the images.
        if (b.plainImage) deleteGdiObject(b.plainImage);
        if (b.hoverImage) deleteGdiObject(b.hoverImage);
        b = ButtonState{};
    }
    hovered = 0;
    if (answer == -1) return productVariant;   // never shown: nothing chosen
    return answer == variantGeotechnical ? variantGeotechnical : variantStandard;
}

int16_t moduleButtonPicture(int16_t button) {
    return button >= 1 && button <= 2 ? buttons[button - 1].shown : 0;
}
