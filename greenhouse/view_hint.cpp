// The view-direction hint of the greenhouse view, drawn as its English text;
// its bitmap and Korean twin are not among this build's resources.
#include "greenhouse/view_hint.h"

#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"
#include "platform/product_variants.h"
#include "session/view_requests.h"

uint8_t viewDirectionHintOption = 0;

void drawGreenhouseViewHint() {
    if (!isGreenhouseVariant() || !viewDirectionHintOption || !currentViewWindow) return;
    if (!acquireWindowDc(currentViewWindow)) return;
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    FontRef previous = selectFontArial14();
    setTextColor(rgbColor(0, 0, 0));
    const char* text = "In order to change the view direction,";
    int32_t width, height;
    measureTextExtent(text, &width, &height);
    drawTextAt(client.right - width - 10, client.bottom - 20, text);
    selectFont(previous);
    releaseWindowDc();
}
