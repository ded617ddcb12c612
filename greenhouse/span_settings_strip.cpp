// The bar of a house of spans. Its controls are filled from the definition on every
// creation; what they do when operated belongs to the bar's command handler, which this
// build does not have yet.
#include "greenhouse/span_settings_strip.h"

#include "greenhouse/definition_bar.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/greenhouse_setup_dialog.h"

#include "model/model_records.h"

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr DialogItemTemplate stripItems[] = {
    {spansHouseTypeGroup, itemGroupBox, "Type of House", 2, 2, 86, 94, 0},
    {spansCountLabel, itemStaticText, "Sets", 8, 16, 30, 9, 0},
    {spansCountList, itemComboBox, "", 40, 14, 40, 90, 0},
    {spansTenMultiRadio, itemRadioButton, "10-Multi-1", 8, 34, 76, 10, 0},
    {spansTwelveMultiRadio, itemRadioButton, "12-Multi-1", 8, 48, 76, 10, 0},
    {spansRoofGroup, itemGroupBox, "Roof style", 92, 2, 76, 94, 0},
    {spansSingleRoofRadio, itemRadioButton, "Single Roof", 98, 16, 66, 10, 0},
    {spansDoubleRoofRadio, itemRadioButton, "Double Roof", 98, 30, 66, 10, 0},
    {spansShieldGroup, itemGroupBox, "Wind Shield", 172, 2, 130, 94, 0},
    {spansWidthLabel, itemStaticText, "Width Determination", 178, 14, 110, 9, 0},
    {spansAutomaticRadio, itemRadioButton, "Automatic", 178, 28, 58, 10, 0},
    {spansAutomaticWidthText, itemStaticText, "(0.000 m)", 238, 29, 60, 9, 0},
    {spansSpecifiedRadio, itemRadioButton, "Specified", 178, 42, 58, 10, 0},
    {spansSpecifiedWidthText, itemStaticText, "(0.000 m)", 238, 43, 60, 9, 0},
};
const DialogTemplate stripTemplates[] = {
    {spanSettingsTemplate, "", 306, 100, stripItems, (int32_t)(sizeof stripItems / sizeof stripItems[0]), nullptr},
};
DialogTemplateTable stripTemplateTable(stripTemplates, 1);

const struct {
    int16_t item;
    const char* english;
    const char* korean;
} stripTexts[] = {
    {spansHouseTypeGroup, "Type of House", "연동 하우스 형식"}, {spansCountLabel, "Sets", "연동수"},
    {spansTenMultiRadio, "10-Multi-1", "10-연동-1형"},         {spansTwelveMultiRadio, "12-Multi-1", "12-연동-1형"},
    {spansRoofGroup, "Roof style", "지붕 형식"},               {spansSingleRoofRadio, "Single Roof", "단식 지붕"},
    {spansDoubleRoofRadio, "Double Roof", "복식 지붕"},         {spansShieldGroup, "Wind Shield", "방풍벽 구성"},
    {spansWidthLabel, "Width Determination", "방풍벽 폭 결정"}, {spansAutomaticRadio, "Automatic", "자동 결정"},
    {spansSpecifiedRadio, "Specified", "값 지정"},
};

SpanSettingsStripState stripState;

// The pointer over the bar's face or a label: the width item framed while it is under it.
void stripPointerMoved(int32_t x, int32_t y) {
    if (isMouseButtonDown()) return;
    const PixelRect& r = stripState.shieldHoverRect;
    const bool over = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
    if (over == (stripState.shieldFramed != 0)) return;
    frameMultiSpanBarItem(over ? &r : nullptr);
}

intptr_t stripProc(WindowRef window, uint32_t message, uintptr_t, intptr_t lng) {
    if (message == msgMouseMove && window == multiSpanBar) {
        stripPointerMoved(lowWordSigned(lng), highWordSigned(lng));
        return 1;
    }
    return message == msgInitDialog ? 1 : 0;
}

void setWidthText(int16_t item, double width) {
    char text[48];
    std::snprintf(text, sizeof text, "%g m", width);
    setDialogItemText(multiSpanBar, item, text);
}

// The crest-width group of the single-span bar edits the shield width of a house of
// spans: open to typing only while the width is specified.
void followShieldChoiceOnDefinitionBar(bool automatic) {
    if (!definitionBar) return;
    for (int16_t item : {int16_t(42), int16_t(barCrestWidthItem), int16_t(barCrestWidthList)}) {
        if (automatic) disableDialogItem(definitionBar, item);
        else enableDialogItem(definitionBar, item);
    }
}

void fillSpanCountList() {
    WindowRef combo = getDialogItem(multiSpanBar, spansCountList);
    if (!combo) return;
    clearControlStrings(combo);
    char text[8];
    for (int n = 1; n <= 20; ++n) {
        std::snprintf(text, sizeof text, "%d", n);
        addControlString(combo, text);
    }
    const int16_t shown = houseSetup.isDoubleRoof ? (int16_t)(houseSetup.spanCount / 2) : houseSetup.spanCount;
    selectComboItem(combo, shown);
}

}  // namespace

SpanSettingsStripState& spanSettingsStripState() { return stripState; }

PixelRect shieldWidthHoverRect(const PixelRect& label, const PixelRect& width) {
    return PixelRect{label.left - 2, label.top - 2, width.right, width.bottom + 1};
}

void frameMultiSpanBarItem(const PixelRect* rect) {
    if (!multiSpanBar || !isWindow(multiSpanBar)) return;
    if (!rect) {
        if (stripState.shieldFramed) invalidateWindow(multiSpanBar, true);
        stripState.shieldFramed = 0;
        return;
    }
    if (stripState.shieldFramed) toggleBarHoverFrame(multiSpanBar, stripState.shieldHoverRect);
    stripState.shieldHoverRect = *rect;
    toggleBarHoverFrame(multiSpanBar, *rect);
    stripState.shieldFramed = 1;
}

double builtWindShieldWidth() {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (!greenhouseFramesInModel() || f.memberListCount < 1) return 0;
    const int16_t n = f.frameMemberCounts[leftWallList];
    const Curve* wall = n > 0 ? f.frameMembers[leftWallList][n - 1] : nullptr;
    if (!wall || !wall->endPoints[0]) return 0;
    return std::fabs(f.spanCount * f.halfCrestWidth + wall->endPoints[0]->coordinates[0]);
}

void showWindShieldWidths() {
    if (!multiSpanBar) return;
    setWidthText(spansAutomaticWidthText, builtWindShieldWidth());
    setWidthText(spansSpecifiedWidthText, greenhouseDefinition.windShieldWidth);
}

void placeMultiSpanBar() {
    if (!multiSpanBar) return;
    WindowRef frame = programFrameWindow();
    if (!frame) return;
    PixelRect client, single = {0, 0, 0, 0}, own;
    getClientRectOnScreen(frame, &client);
    if (definitionBar) getWindowRect(definitionBar, &single);
    setWindowPosition(multiSpanBar, client.left + (single.right - single.left), client.bottom - stripState.fullHeight);
    getWindowRect(multiSpanBar, &own);
    if (own.bottom - own.top < stripState.fullHeight - 2) {
        setWindowSize(multiSpanBar, stripState.fullWidth, stripState.fullHeight);
        showWindow(multiSpanBar, showNoActivate);
    }
}

void closeMultiSpanBar() {
    if (!multiSpanBar) return;
    if (isWindow(multiSpanBar)) destroyWindow(multiSpanBar);
    if (activePanel == multiSpanBar) activePanel = nullptr;
    multiSpanBar = nullptr;
    stripState.shieldFramed = 0;
    // The crest width is the single span's own again.
    followShieldChoiceOnDefinitionBar(false);
}

void createMultiSpanBar() {
    if (!multiSpanBar) multiSpanBar = createDialogFromTemplate(spanSettingsTemplate, programFrameWindow(), stripProc);
    if (!multiSpanBar) return;
    PixelRect outer;
    getWindowRect(multiSpanBar, &outer);
    stripState.fullWidth = outer.right - outer.left, stripState.fullHeight = outer.bottom - outer.top;
    PixelRect label, width;
    getDialogItemClientRect(multiSpanBar, spansWidthLabel, &label);
    getDialogItemClientRect(multiSpanBar, spansSpecifiedWidthText, &width);
    frameMultiSpanBarItem(nullptr);
    stripState.shieldHoverRect = shieldWidthHoverRect(label, width);
    placeMultiSpanBar();
    showWindow(multiSpanBar, showNoActivate);
    const GreenhouseDefinition& d = greenhouseDefinition;
    checkRadioButton(multiSpanBar, spansSingleRoofRadio, spansDoubleRoofRadio,
                     houseSetup.isDoubleRoof ? spansDoubleRoofRadio : spansSingleRoofRadio);
    checkRadioButton(multiSpanBar, spansAutomaticRadio, spansSpecifiedRadio,
                     d.isAutomaticShieldWidth ? spansAutomaticRadio : spansSpecifiedRadio);
    followShieldChoiceOnDefinitionBar(d.isAutomaticShieldWidth != 0);
    // A refresh after the language switch shows the other language.
    for (const auto& t : stripTexts) setDialogItemText(multiSpanBar, t.item, greenhouseKoreanTexts ? t.korean : t.english);
    fillSpanCountList();
    showWindShieldWidths();
    checkRadioButton(multiSpanBar, spansTenMultiRadio, spansTwelveMultiRadio,
                     houseSetup.multiSpanHouseType == multiSpanTenMultiOne ? spansTenMultiRadio : spansTwelveMultiRadio);
}
