// The "Frame Section" panel (dialog 681).
#include "results/frame_section_panel.h"

#include "graphics/contour_rendering.h"
#include "model/model_records.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/window_system.h"
#include "results/contour_dialogs.h"
#include "results/contours_animation.h"
#include "results/member_diagrams.h"
#include "results/member_section_results.h"
#include "results/member_shading.h"
#include "shell/command_dispatch.h"
#include "shell/dialog_procedures.h"
#include "shell/tool_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

const Element* frameSectionElement = nullptr;
double frameSectionPosition = 0.0;
double frameSectionScale = 0.0;
double frameSectionMax = -1e29, frameSectionMin = 1e29;

namespace {

constexpr uint16_t frameSectionTemplate = 681;
constexpr int16_t frameSectionCommand = -329, maxText = 5, minText = 6;
OffscreenImage frameSectionImage = {nullptr, nullptr, nullptr};

const DialogItemTemplate frameSectionItems[] = {
    {maxText, itemStaticText, "", 4, 3, 122, 9, 0},
    {minText, itemStaticText, "", 4, 13, 122, 9, 0},
    {frameSectionCanvas, itemCanvas, "", 0, 25, 130, 125, 0},
};
const DialogTemplate frameSectionTemplates[] = {
    {frameSectionTemplate, "Frame Section", 130, 150, frameSectionItems,
     (int32_t)(sizeof frameSectionItems / sizeof frameSectionItems[0]), nullptr},
};
DialogTemplateTable frameSectionTemplateTable(frameSectionTemplates, 1);

bool insideTriangle(const double p[2], const double* a, const double* b, const double* c) {
    auto side = [&](const double* s, const double* t) {
        return (t[0] - s[0]) * (p[1] - s[1]) - (t[1] - s[1]) * (p[0] - s[0]);
    };
    const double d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

const double* outlinePoint(const SectionOutline& o, int16_t index) {
    static const double centre[2] = {0.0, 0.0};   // of the fans of round shapes
    if (index < 0) return centre;
    return index < o.pointCount ? o.outer[index] : o.inner[index - o.pointCount];
}

}  // namespace

void openFrameSectionPanel(const Element* element, double position) {
    if (!frameSectionPanel) {
        leaveCurrentCommand(frameSectionCommand);
        toolState[wordCurrentCommand] = frameSectionCommand;
        frameSectionPanel = createPlacedModelessDialog(frameSectionTemplate, "Frame Section", &anchorToolPanel);
        if (!frameSectionPanel) {
            toolState[wordCurrentCommand] = 0;
            return;
        }
    }
    raiseWindow(frameSectionPanel);
    frameSectionElement = element;
    frameSectionPosition = position;
    drawFrameSectionPanel();
}

void drawFrameSectionPanel() {
    if (!frameSectionPanel || !frameSectionElement) return;
    SectionOutline outline;
    if (buildSectionOutline(frameSectionElement->propertySet, &outline) == 0) return;
    double low[2] = {1e30, 1e30}, high[2] = {-1e30, -1e30};
    for (int16_t k = 0; k < outline.pointCount; ++k)
        for (int a = 0; a < 2; ++a) {
            low[a] = std::min(low[a], outline.outer[k][a]);
            high[a] = std::max(high[a], outline.outer[k][a]);
        }
    WindowRef canvas = getDialogItem(frameSectionPanel, frameSectionCanvas);
    if (!canvas) return;
    PixelRect area;
    getClientRect(canvas, &area);
    if (isImageAllocated(&frameSectionImage)) {
        PixelRect had;
        getBitmapRect(&had, frameSectionImage.bitmap);
        if (had.right - had.left != area.right || had.bottom - had.top != area.bottom) deleteOffscreenImage(&frameSectionImage);
    }
    if (!isImageAllocated(&frameSectionImage) &&
        !createOffscreenImage(&frameSectionImage, canvas, 0, 0, area.right - 1, area.bottom - 1))
        return;
    const int32_t width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return;
    const double side = std::min(width, height), larger = std::max(high[0] - low[0], high[1] - low[1]);
    if (larger <= 0) return;
    frameSectionScale = side / larger * 0.9;
    const double centre[2] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2};
    const double middle[2] = {(area.left + area.right) / 2.0, (area.top + area.bottom) / 2.0};
    frameSectionMax = -1e29, frameSectionMin = 1e29;
    const int16_t bands = ContourSettings.bandCount;
    DcRef previous = nullptr;
    getCurrentDrawingDc(&previous);
    beginOffscreenDrawing(&frameSectionImage, nullptr, &area, true);
    // Each pixel of the drawing takes the value at the section point under its centre.
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x) {
            const double p[2] = {centre[0] + (x + 0.5 - middle[0]) / frameSectionScale,
                                 centre[1] - (y + 0.5 - middle[1]) / frameSectionScale};
            bool inside = false;
            for (int16_t t = 0; t < outline.triangleCount && !inside; ++t) {
                const int16_t* c = outline.triangles[t];
                inside = insideTriangle(p, outlinePoint(outline, c[0]), outlinePoint(outline, c[1]),
                                        outlinePoint(outline, c[2]));
            }
            if (!inside) continue;
            const double point[3] = {p[0], p[1], frameSectionPosition};
            const double value = evaluateMemberSectionValue(frameSectionElement, point);
            frameSectionMax = std::max(frameSectionMax, value);
            frameSectionMin = std::min(frameSectionMin, value);
            uint8_t rgb[3];
            contourBandColour(contourBandOfValue(value, ContourLevels.levels, bands), bands, rgb);
            setPixelRgb(x, y, rgb[0], rgb[1], rgb[2]);
        }
    setCurrentDrawingDc(previous);
    presentFrameSectionPanel();
    char number[32], text[64];
    formatContourNumber(frameSectionMax, number, sizeof number);
    std::snprintf(text, sizeof text, "Max=%s", number);
    setDialogItemText(frameSectionPanel, maxText, text);
    formatContourNumber(frameSectionMin, number, sizeof number);
    std::snprintf(text, sizeof text, "Min=%s", number);
    setDialogItemText(frameSectionPanel, minText, text);
}

void presentFrameSectionPanel() {
    if (!frameSectionPanel || !isImageAllocated(&frameSectionImage)) return;
    if (WindowRef canvas = getDialogItem(frameSectionPanel, frameSectionCanvas))
        copyDcToWindow(frameSectionImage.dc, canvas);
}

void discardFrameSectionImage() {
    if (isImageAllocated(&frameSectionImage)) deleteOffscreenImage(&frameSectionImage);
}
