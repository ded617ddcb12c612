// The sun of the sunshine study, the lights it gives the OpenGL views, and the
// "Light Source" panel that sets it: period, time and latitude, the site region, the
// globe of the earth, and a section that folds away with the shade curtains, the crops
// and the shadow values.
#include "greenhouse/sunshine_panel.h"

#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/region_table.h"
#include "greenhouse/sunshine_analysis.h"
#include "greenhouse/sunshine_probe.h"

#include "geometry/vector_math.h"
#include "graphics/views/camera_view.h"
#include "graphics/views/light_sources.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/shaded_floor_ratio.h"
#include "graphics/rendering/sunshine_globe.h"
#include "model/model_file_layout.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/interface_language.h"
#include "platform/modeless_dialogs.h"
#include "platform/sketch_strokes.h"
#include "session/running_command.h"
#include "session/tool_state.h"

#include <GL/gl.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <vector>
#include <cstdio>
#include <cstring>

// Holds the state of the sunshine study and turns it into a sun direction, OpenGL lights and the
// contents of the "Light Source" panel. Sliders, combos, edits and keys change the shared period
// (0 to 36), time step (0 to 72) and latitude, bring the matching controls into line, then end in
// refreshSunshineViews, which redraws the globe, computes sunDirection and redraws the model.
// applySunLighting reads that direction, so computeSunDirection has to run before it. Programmatic
// changes to edits and combos raise messageSuppressionFlag, which makes the panel procedure ignore
// the notifications they cause.
int16_t sunPeriod = 17, sunTimeStep = 36, sunMinute = 720;
double siteLatitude = 37.0;
bool latitudeFromRegion = true;
// Degrees by which the model is turned against the compass; sunToModel applies it with the
// opposite sign.
double modelDirection = 0;
// An area of 2 means a picked point. Together with probePointSet it switches the sun's clock from
// sunTimeStep to sunMinute.
int16_t analysisPeriod = 1, analysisArea = 1;
bool probePointSet = false;
double sunshineProbePoint[3] = {0, 0, 0};

// Unit vector from the site towards the sun in compass axes: x east, y up, z south. Its y is
// therefore the sine of the sun's altitude, which the brightness is taken from.
double sunDirection[3] = {1, 0, 0};
// Written by computeSunDirection along with the sines and cosines below, so these values belong to
// the last sun computed and not necessarily to the latest setting.
double earthRotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
double cosHourAngle = 1, sinHourAngle = 0, cosDeclination = 1, sinDeclination = 0, cosLatitude = 1, sinLatitude = 0;

// Hiding and showing move the handle from one variable to the other. A null lightSourcePanel is
// what makes drawing, keys, readouts and messages do nothing while the panel is hidden.
WindowRef lightSourcePanel = nullptr, savedLightSourcePanel = nullptr;
// The value the keys step: 0 none yet, 1 period, 2 time, 3 latitude. It follows the control last
// used.
int16_t activeSunControl = 0;
bool shadowSectionShown = false;
// Pixels, measured once while the new window still has its full template height.
int16_t panelWidth = 0, panelFullHeight = 0, panelFoldedHeight = 0;
ShadeCurtainsAndCrops shadeCurtainsAndCrops = {};

// The fourth component 0 makes these directional lights in OpenGL: the first three give a
// direction, not a place. applySunLighting overwrites both.
float sunLightPosition[4] = {1, 1, 1, 0}, backLightPosition[4] = {-1, 1, -1, 0};
const float sunFillLightPosition[4] = {0.5f, -0.7f, 0.8f, 0};

namespace {

constexpr double pi = 3.14159265358979323846;
// Shared range of the three sliders. It gives about 333.333 positions per period (36 intervals),
// 166.666 per time step (72 intervals) and 66.7 per degree of latitude (180 degrees).
constexpr int32_t sliderEnd = 12000;
constexpr int16_t periodLabelItem = 10, timeLabelItem = 11, latitudeLabelItem = 12;

// Guards initSunshineData, so later calls do not undo the user's settings.
bool sunshineDataReady = false;
int16_t savedTool = 0;
BitmapRef foldBitmaps[2] = {nullptr, nullptr};   // folded (points down), unfolded (points up)

constexpr int16_t regionLatitudeItem = 23, regionLongitudeItem = 26, curtainUnitFirstItem = 38, cropUnitItem = 56;

// Item number, kind, text, position, size and style, in dialog units. Numbers 22 to 27 must stay
// consecutive, because showSiteRegion shows and hides them as a range. The four curtain boxes and
// their four width edits are likewise reached by adding an index to the first number. Items that
// start hidden belong to a chosen region or to the rectangular crop section, and take the place of
// others at the same spot.
const DialogItemTemplate sunshineItems[] = {
    {periodLabelItem, itemStaticText, "Period", 6, 6, 60, 9, 0},
    {sunPeriodSliderItem, itemTrackbar, "", 6, 16, 140, 14, 0},
    {sunMonthComboItem, itemComboBox, "", 150, 16, 52, 120, 0},
    {sunThirdComboItem, itemComboBox, "", 206, 16, 36, 60, 0},
    {timeLabelItem, itemStaticText, "Time", 6, 36, 60, 9, 0},
    {sunTimeSliderItem, itemTrackbar, "", 6, 46, 140, 14, 0},
    {sunHourComboItem, itemComboBox, "", 150, 46, 52, 140, 0},
    {sunMinuteComboItem, itemComboBox, "", 206, 46, 36, 60, 0},
    {latitudeLabelItem, itemStaticText, "Latitude", 6, 66, 60, 9, 0},
    {sunLatitudeSliderItem, itemTrackbar, "", 6, 76, 14, 75, itemStyleVertical},
    {sunLatitudeEditItem, itemEdit, "", 26, 76, 40, 12, 0},
    {sunRegionBoxItem, itemCheckBox, "", 80, 76, 48, 10, itemStyleHidden},
    {sunNoRegionTextItem, itemStaticText, "No Region", 80, 78, 80, 9, 0},
    {sunSetRegionItem, itemPushButton, "Set Region", 192, 74, 50, 14, 0},
    {22, itemStaticText, "Lat.", 80, 92, 24, 9, itemStyleHidden},
    {regionLatitudeItem, itemStaticText, "", 106, 92, 40, 9, itemStyleHidden},
    {24, itemStaticText, "o", 146, 90, 6, 9, itemStyleHidden},
    {25, itemStaticText, "Long.", 80, 104, 24, 9, itemStyleHidden},
    {regionLongitudeItem, itemStaticText, "", 106, 104, 40, 9, itemStyleHidden},
    {27, itemStaticText, "o", 146, 102, 6, 9, itemStyleHidden},
    {sunGlobeItem, itemPicture, "", 6, 154, 227, 105, 0},
    {sunFoldItem, itemPushButton, "", 226, 260, 16, 14, 0},
    {sunCurtainGroupItem, itemGroupBox, "Shade Curtain", 6, 280, 236, 40, 0},
    {sunCurtainFirstItem, itemCheckBox, "Top Left", 12, 290, 48, 10, 0},
    {sunCurtainFirstItem + 1, itemCheckBox, "Top Right", 126, 290, 48, 10, 0},
    {sunCurtainFirstItem + 2, itemCheckBox, "Bot Left", 12, 304, 48, 10, 0},
    {sunCurtainFirstItem + 3, itemCheckBox, "Bot Right", 126, 304, 48, 10, 0},
    {sunCurtainWidthFirstItem, itemEdit, "", 62, 289, 36, 12, 0},
    {sunCurtainWidthFirstItem + 1, itemEdit, "", 176, 289, 36, 12, 0},
    {sunCurtainWidthFirstItem + 2, itemEdit, "", 62, 303, 36, 12, 0},
    {sunCurtainWidthFirstItem + 3, itemEdit, "", 176, 303, 36, 12, 0},
    {curtainUnitFirstItem, itemStaticText, "(m)", 100, 291, 22, 9, 0},
    {curtainUnitFirstItem + 1, itemStaticText, "(m)", 214, 291, 22, 9, 0},
    {curtainUnitFirstItem + 2, itemStaticText, "(m)", 100, 305, 22, 9, 0},
    {curtainUnitFirstItem + 3, itemStaticText, "(m)", 214, 305, 22, 9, 0},
    {sunCropItem, itemCheckBox, "Crop", 12, 326, 40, 10, 0},
    {sunCircularCropItem, itemRadioButton, "Circular Section", 56, 326, 84, 10, itemStyleGroup},
    {sunRectangularCropItem, itemRadioButton, "Rectrangular Section", 142, 326, 96, 10, 0},
    {45, itemStaticText, "Ridges", 12, 342, 30, 9, 0},
    {sunRidgeCountItem, itemEdit, "", 44, 340, 30, 12, 0},
    {47, itemStaticText, "Crops", 82, 342, 30, 9, 0},
    {sunCropCountItem, itemEdit, "", 114, 340, 30, 12, 0},
    {sunRadiusLabelItem, itemStaticText, "Radius x Height", 12, 358, 90, 9, 0},
    {sunThickLabelItem, itemStaticText, "Thick x Width x Height", 12, 358, 90, 9, itemStyleHidden},
    {sunCropThicknessItem, itemEdit, "", 104, 356, 30, 12, itemStyleHidden},
    {52, itemStaticText, "x", 136, 358, 6, 9, itemStyleHidden},
    {sunCropRadiusItem, itemEdit, "", 104, 356, 30, 12, 0},
    {sunCropWidthItem, itemEdit, "", 144, 356, 30, 12, itemStyleHidden},
    {sunCropHeightItem, itemEdit, "", 184, 356, 30, 12, 0},
    {cropUnitItem, itemStaticText, "(m)", 216, 358, 22, 9, 0},
    {sunShadowGroupItem, itemGroupBox, "Shadow", 6, 374, 236, 46, 0},
    {59, itemStaticText, "Shade Rate", 12, 386, 50, 9, 0},
    {shadeRateItem, itemStaticText, "", 64, 386, 44, 9, 0},
    {61, itemStaticText, "Incid. Angle", 112, 386, 54, 9, 0},
    {incidenceItem, itemStaticText, "", 168, 386, 30, 9, 0},
    {63, itemStaticText, "o", 198, 384, 6, 9, 0},
    {sunGraphItem, itemPushButton, "Graph", 206, 382, 32, 14, 0},
    {65, itemStaticText, "Across", 12, 402, 40, 9, 0},
    {shadowAcrossItem, itemStaticText, "", 54, 402, 56, 9, 0},
    {67, itemStaticText, "Along", 112, 402, 40, 9, 0},
    {shadowAlongItem, itemStaticText, "", 154, 402, 56, 9, 0},
};
// The item count comes from the array's size, so rows can be added without touching it. The height
// 422 is that of the unfolded panel; createSunshineWindow folds it afterwards.
const DialogTemplate sunshineTemplates[] = {
    {sunshinePanelDialog, "Light Source", 248, 422, sunshineItems,
     (int32_t)(sizeof sunshineItems / sizeof sunshineItems[0]), nullptr},
};
DialogTemplateTable sunshineTemplateTable(sunshineTemplates, 1);

// A name's index is the month number used in sunPeriod = 3 * month + third, so the order is part
// of the arithmetic.
const char* const monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
const char* const thirdNames[] = {"First", "Mid", "Last"};
const char* const minuteNames[] = {"0", "20", "40"};
const char* const koreanMonthNames[] = {"1월", "2월", "3월", "4월",  "5월",  "6월",
                                        "7월", "8월", "9월", "10월", "11월", "12월"};
const char* const koreanThirdNames[] = {"상순", "중순", "하순"};

// The region's absence reads in Korean in both text modes: the region feature is Korean only.
const char* const koreanNoRegion = "지역 없음";

struct KoreanItemText {
    int16_t item;
    const char* text;
};
// Items without a row keep their template text, such as the "(m)" units and the degree signs. The
// literal numbers must match those in sunshineItems.
const KoreanItemText koreanItemTexts[] = {
    {periodLabelItem, "기간"},
    {timeLabelItem, "시각"},
    {latitudeLabelItem, "위도"},
    {sunSetRegionItem, "지역 설정"},
    {22, "위도"},
    {25, "경도"},
    {sunCurtainGroupItem, "차광 커튼"},
    {sunCurtainFirstItem, "좌측 상부"},
    {sunCurtainFirstItem + 1, "우측 상부"},
    {sunCurtainFirstItem + 2, "좌측 하부"},
    {sunCurtainFirstItem + 3, "우측 하부"},
    {sunCropItem, "작물"},
    {sunCircularCropItem, "원형 단면"},
    {sunRectangularCropItem, "사각 단면"},
    {45, "이랑 수"},
    {47, "작물 수"},
    {sunRadiusLabelItem, "반경 x 높이"},
    {sunThickLabelItem, "두께 x 폭 x 높이"},
    {sunShadowGroupItem, "그림자"},
    {59, "차광률"},
    {61, "입사각"},
    {sunGraphItem, "그래프"},
    {65, "횡방향"},
    {67, "종방향"},
};

void setKoreanItemTexts() {
    for (const KoreanItemText& t : koreanItemTexts) setDialogItemText(lightSourcePanel, t.item, t.text);
}

WindowRef item(int16_t number) { return getDialogItem(lightSourcePanel, number); }

// Setting an edit's text sends a change notification as if the user had typed. Without the flag
// the latitude edit would come back through takeLatitudeEdit, which cuts the link to the region
// and makes latitude the active key control. The previous flag value is put back rather than 0, so
// calls may nest inside another suppressed stretch.
void showRealQuietly(int16_t number, double value) {
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setDialogItemReal(lightSourcePanel, number, value);
    messageSuppressionFlag = kept;
}

void showLatitude() { showRealQuietly(sunLatitudeEditItem, siteLatitude); }

void fillCombos() {
    fillSunCombos(lightSourcePanel, sunMonthComboItem, sunThirdComboItem, sunHourComboItem, sunMinuteComboItem);
}

// A real the whole text gives; the fields' own reader takes text that is no number as 0,
// which must change nothing here.
bool readItemReal(int16_t number, double* value) {
    char text[dialogTextCapacity] = {};
    getDialogItemText(lightSourcePanel, number, text);
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
    if (*p == '+') ++p;
    // Without a number at the start, from_chars leaves *value untouched, so a half-typed "-" keeps
    // the stored size. Text after the number is ignored: "0.5 m" reads as 0.5.
    auto read = std::from_chars(p, p + std::strlen(p), *value, std::chars_format::general);
    return read.ec == std::errc() && read.ptr != p && std::isfinite(*value);
}

// The latitude edit: a real clamped to the poles; other text changes nothing.
void takeLatitudeEdit() {
    double value = 0;
    if (!readItemReal(sunLatitudeEditItem, &value)) return;
    // The clamped value goes to the slider and the sun, but the edit's text is left alone so that
    // the user can go on typing.
    if (value > 90) value = 90;
    if (value < -90) value = -90;
    siteLatitude = value;
    setTrackbarPosition(item(sunLatitudeSliderItem), latitudeToSliderPosition(siteLatitude));
    activeSunControl = 3;
    // A latitude typed by hand no longer follows the region, so the box is cleared with the flag.
    latitudeFromRegion = false;
    setCheckBox(lightSourcePanel, sunRegionBoxItem, false);
    refreshSunshineViews();
}

// The chosen region's items, or "No Region" in their place.
void showSiteRegion() {
    const RegionSubzone* region = chosenRegion();
    if (!region) {
        latitudeFromRegion = false;
        setCheckBox(lightSourcePanel, sunRegionBoxItem, false);
        setDialogItemText(lightSourcePanel, sunNoRegionTextItem, koreanNoRegion);
        showDialogItem(lightSourcePanel, sunNoRegionTextItem);
        hideDialogItem(lightSourcePanel, sunRegionBoxItem);
        for (int16_t number = 22; number <= 27; ++number) hideDialogItem(lightSourcePanel, number);
        return;
    }
    setDialogItemText(lightSourcePanel, sunRegionBoxItem, region->name);
    setCheckBox(lightSourcePanel, sunRegionBoxItem, latitudeFromRegion);
    showRealQuietly(regionLatitudeItem, region->latitude);
    showRealQuietly(regionLongitudeItem, region->longitude);
    hideDialogItem(lightSourcePanel, sunNoRegionTextItem);
    showDialogItem(lightSourcePanel, sunRegionBoxItem);
    for (int16_t number = 22; number <= 27; ++number) showDialogItem(lightSourcePanel, number);
}

// The region's latitude becomes the sun's, with its slider and edit.
void takeRegionLatitude() {
    const RegionSubzone* region = chosenRegion();
    if (!region) return;
    siteLatitude = region->latitude;
    setTrackbarPosition(item(sunLatitudeSliderItem), latitudeToSliderPosition(siteLatitude));
    showLatitude();
}

void takeRegionCommand(int16_t number) {
    if (number == sunRegionBoxItem) {
        latitudeFromRegion = !latitudeFromRegion;
        setCheckBox(lightSourcePanel, sunRegionBoxItem, latitudeFromRegion);
        // Clearing the box merely cuts the link: the latitude stays at its present value, so
        // nothing needs redrawing.
        if (!latitudeFromRegion) return;
        takeRegionLatitude();
        refreshSunshineViews();
        return;
    }
    // A choice that is not completed leaves the region, the latitude and the model's modified flag
    // unchanged.
    if (!chooseRegion(lightSourcePanel)) return;
    // The site is kept with the model.
    modelFileState.modelModifiedFlag = 1;
    latitudeFromRegion = chosenRegion() != nullptr;
    showSiteRegion();
    takeRegionLatitude();
    refreshSunshineViews();
}

void takeComboSelection(int16_t number) {
    int32_t selected = getControlSelection(item(number));
    // A negative selection means that no entry is chosen, and it would give a negative period or
    // time step.
    if (selected < 0) return;
    // The item number becomes the kind 0 to 3, so month, third, hour and minute must have
    // consecutive numbers in this order. A true result means the combos may no longer match the
    // time step, and they are set again from it.
    if (chooseSunComboEntry((int16_t)(number - sunMonthComboItem), selected,
                            getControlSelection(item(sunHourComboItem))))
        syncTimeCombos();
    bool period = number == sunMonthComboItem || number == sunThirdComboItem;
    activeSunControl = period ? 1 : 2;
    if (period) setTrackbarPosition(item(sunPeriodSliderItem), periodToSliderPosition(sunPeriod));
    else setTrackbarPosition(item(sunTimeSliderItem), timeStepToSliderPosition(sunTimeStep));
    refreshSunshineViews();
}

// Period and time bring their combos into line, while latitude updates its edit and drops the link
// to the region. A scroll from another control leaves before the costly redraw.
void takeSliderPosition(WindowRef control) {
    int32_t position = getTrackbarPosition(control);
    switch (getDialogItemNumber(control)) {
    case sunPeriodSliderItem:
        sunPeriod = sliderPositionToPeriod(position);
        activeSunControl = 1;
        syncPeriodCombos();
        break;
    case sunTimeSliderItem:
        sunTimeStep = sliderPositionToTimeStep(position);
        activeSunControl = 2;
        syncTimeCombos();
        break;
    case sunLatitudeSliderItem:
        siteLatitude = sliderPositionToLatitude(position);
        activeSunControl = 3;
        latitudeFromRegion = false;
        setCheckBox(lightSourcePanel, sunRegionBoxItem, false);
        showLatitude();
        break;
    default: return;
    }
    refreshSunshineViews();
}

// Maps an edit to the field behind it, so that display and input share one table. Null marks a
// number that is no crop size, which takeShadeCommand uses as its last test.
double* cropSizeOf(int16_t number) {
    ShadeCurtainsAndCrops& d = shadeCurtainsAndCrops;
    switch (number) {
    case sunCropThicknessItem: return &d.cropThickness;
    case sunCropRadiusItem: return &d.cropRadius;
    case sunCropWidthItem: return &d.cropWidth;
    case sunCropHeightItem: return &d.cropBodyHeight;
    default: return nullptr;
    }
}

void showShadeDefinition() {
    const ShadeCurtainsAndCrops& d = shadeCurtainsAndCrops;
    for (int16_t i = 0; i < 4; ++i) {
        setCheckBox(lightSourcePanel, sunCurtainFirstItem + i, d.curtainOn[i] != 0);
        showRealQuietly((int16_t)(sunCurtainWidthFirstItem + i), d.curtainWidth[i]);
    }
    setCheckBox(lightSourcePanel, sunCropItem, d.cropOn != 0);
    showRealQuietly(sunRidgeCountItem, d.ridgeCount);
    showRealQuietly(sunCropCountItem, d.cropCount);
    for (int16_t number : {sunCropThicknessItem, sunCropRadiusItem, sunCropWidthItem, sunCropHeightItem})
        showRealQuietly(number, *cropSizeOf(number));
}

// The size items of the crop section kind; the height is always shown.
void showCropSizeItems() {
    const bool circular = shadeCurtainsAndCrops.cropSection == cropCircular;
    checkRadioButton(lightSourcePanel, sunCircularCropItem, sunRectangularCropItem,
                     circular ? sunCircularCropItem : sunRectangularCropItem);
    for (int16_t number : {sunRadiusLabelItem, sunCropRadiusItem})
        circular ? showDialogItem(lightSourcePanel, number) : hideDialogItem(lightSourcePanel, number);
    for (int16_t number : {sunThickLabelItem, sunCropThicknessItem, (int16_t)52, sunCropWidthItem})
        circular ? hideDialogItem(lightSourcePanel, number) : showDialogItem(lightSourcePanel, number);
    showDialogItem(lightSourcePanel, sunCropHeightItem);
}

void redrawGreenhouseView() { redrawGraphicView(0, false, true); }

// Boxes and radio buttons change the stored definition first and are then set from it. Edits act
// on a change notification with readable text and ignore others, such as a change of focus.
// Branches that changed nothing return early, so the model is redrawn only after an accepted
// command.
void takeShadeCommand(int16_t number, int16_t code) {
    ShadeCurtainsAndCrops& d = shadeCurtainsAndCrops;
    if (number >= sunCurtainFirstItem && number < sunCurtainFirstItem + 4) {
        uint8_t& on = d.curtainOn[number - sunCurtainFirstItem];
        on = (uint8_t)!on;
        setCheckBox(lightSourcePanel, number, on != 0);
    } else if (number >= sunCurtainWidthFirstItem && number < sunCurtainWidthFirstItem + 4) {
        if (code != (int16_t)notifyEditChange || !readItemReal(number, &d.curtainWidth[number - sunCurtainWidthFirstItem]))
            return;
    } else if (number == sunCropItem) {
        d.cropOn = (uint8_t)!d.cropOn;
        setCheckBox(lightSourcePanel, number, d.cropOn != 0);
    } else if (number == sunCircularCropItem || number == sunRectangularCropItem) {
        d.cropSection = number == sunCircularCropItem ? cropCircular : cropRectangular;
        showCropSizeItems();
    } else if (number == sunRidgeCountItem || number == sunCropCountItem) {
        char text[dialogTextCapacity] = {};
        getDialogItemText(lightSourcePanel, number, text);
        int32_t value = 0;
        // The range test comes before the cast to int16_t: 40000 is refused instead of wrapping to
        // a negative count.
        if (code != (int16_t)notifyEditChange || !parseIntField(text, &value) || value < INT16_MIN || value > INT16_MAX)
            return;
        (number == sunRidgeCountItem ? d.ridgeCount : d.cropCount) = (int16_t)value;
    } else if (double* size = cropSizeOf(number)) {
        if (code != (int16_t)notifyEditChange || !readItemReal(number, size)) return;
    } else {
        return;
    }
    redrawGreenhouseView();
}

void drawFoldArrow(int32_t width, int32_t height, bool up) {
    // A 12 by 12 picture gives cx 6, top 4, bottom 8 and half 3. The upward arrow then runs from
    // (3, 8) to its tip (6, 4) and on to (9, 8).
    const int32_t cx = width / 2, top = height / 3, bottom = height - height / 3, half = width / 4;
    const int32_t tip = up ? top : bottom, base = up ? bottom : top;
    sketchLine(cx - half, base, cx, tip);
    sketchLine(cx, tip, cx + half, base);
}
// drawSketchBitmap calls its painter with width and height alone, so the arrow's direction needs a
// function of its own.
void drawFoldArrowDown(int32_t width, int32_t height) { drawFoldArrow(width, height, false); }
void drawFoldArrowUp(int32_t width, int32_t height) { drawFoldArrow(width, height, true); }

void showFoldPicture() {
    PixelRect r;
    getDialogItemClientRect(lightSourcePanel, sunFoldItem, &r);
    // A reference into the cache: the bitmap drawn on first use is stored there and reused at
    // later folds and openings. Its size stays that of the first drawing, 4 pixels less than the
    // button each way.
    BitmapRef& picture = foldBitmaps[shadowSectionShown ? 1 : 0];
    if (!picture)
        picture = drawSketchBitmap(r.right - r.left - 4, r.bottom - r.top - 4,
                                   shadowSectionShown ? drawFoldArrowUp : drawFoldArrowDown);
    setDialogItemBitmap(lightSourcePanel, sunFoldItem, (GdiRef)picture);
}

void foldShadowSection() {
    // Flipped first, because the window height, the arrow and the readout below are chosen from
    // the new state.
    shadowSectionShown = !shadowSectionShown;
    setWindowSize(lightSourcePanel, panelWidth, shadowSectionShown ? panelFullHeight : panelFoldedHeight);
    showFoldPicture();
    // A Camera View panel below the panel's top follows its new bottom edge.
    if (cameraViewWindow) {
        PixelRect camera, own;
        getWindowRect(cameraViewWindow, &camera);
        // Read after setWindowSize, so own.bottom is already the new edge that the Camera View
        // panel is moved to.
        getWindowRect(lightSourcePanel, &own);
        if (camera.top > own.top) moveWindowTo(cameraViewWindow, (int16_t)camera.left, (int16_t)own.bottom, 0);
    }
    // The readout comes up with its section.
    if (shadowSectionShown) computeShadedFloorRatio(1, 1);
}

// The three values the keys step, each with its slider and its display.
void stepSunValue(int16_t control, uint16_t key) {
    switch (control) {
    case 1:
        if (key == vkHome) sunPeriod = 17;
        else if (key == vkEnd) sunPeriod = 35;
        else if (key == vkUp || key == vkRight) sunPeriod = (int16_t)std::min(sunPeriod + 1, 36);
        else sunPeriod = (int16_t)std::max(sunPeriod - 1, 0);
        setTrackbarPosition(item(sunPeriodSliderItem), periodToSliderPosition(sunPeriod));
        syncPeriodCombos();
        break;
    case 2:
        if (key == vkHome || key == vkEnd) sunTimeStep = 36;
        else if (key == vkUp || key == vkRight) sunTimeStep = (int16_t)std::min(sunTimeStep + 1, 72);
        else sunTimeStep = (int16_t)std::max(sunTimeStep - 1, 0);
        setTrackbarPosition(item(sunTimeSliderItem), timeStepToSliderPosition(sunTimeStep));
        syncTimeCombos();
        break;
    case 3:
        if (key == vkHome) siteLatitude = 90;
        else if (key == vkEnd) siteLatitude = -90;
        else if (key == vkUp || key == vkRight) siteLatitude = std::min(siteLatitude + 0.1, 90.0);
        else siteLatitude = std::max(siteLatitude - 0.1, -90.0);
        setTrackbarPosition(item(sunLatitudeSliderItem), latitudeToSliderPosition(siteLatitude));
        showLatitude();
        break;
    default: return;
    }
    refreshSunshineViews();
}

}  // namespace

// Appends the entries, so a dialog's combos should be filled once. The entry order carries
// meaning: an hour's index times 3 plus a minute's index is the time step, and a month's index
// times 3 plus a third's index is the period.
void fillSunCombos(WindowRef dialog, int16_t month, int16_t third, int16_t hour, int16_t minute) {
    const bool korean = greenhouseKoreanTexts != 0;
    for (const char* m : korean ? koreanMonthNames : monthNames) addControlString(getDialogItem(dialog, month), m);
    for (const char* t : korean ? koreanThirdNames : thirdNames) addControlString(getDialogItem(dialog, third), t);
    char text[16];
    // There are 25 hours, because midnight appears both as the start of the day (index 0) and as
    // its end (index 24, step 72). Hours without a suffix restart after noon: 13 is shown as "1".
    for (int32_t h = 0; h <= 24; ++h) {
        if (h == 0) std::snprintf(text, sizeof text, "0 A.M.");
        else if (h == 12) std::snprintf(text, sizeof text, "12 P.M.");
        else if (h == 24) std::snprintf(text, sizeof text, "12 A.M.");
        else std::snprintf(text, sizeof text, "%d", h % 12);
        addControlString(getDialogItem(dialog, hour), text);
    }
    for (const char* m : minuteNames) addControlString(getDialogItem(dialog, minute), m);
}

bool chooseSunComboEntry(int16_t kind, int32_t selected, int32_t hour) {
    switch (kind) {
    // Keeps the third and replaces the month. From 17, the last third of June, choosing March
    // (index 2) gives 17 % 3 + 6 = 8, the last third of March.
    case 0: sunPeriod = (int16_t)(sunPeriod % 3 + 3 * selected); return false;
    case 1: sunPeriod = (int16_t)(selected + 3 * (sunPeriod / 3)); return false;
    case 2:
        // Keeps the minutes and replaces the hour. At step 37 (12:20), choosing the closing
        // midnight gives 1 + 72 = 73, which lies past the day's end and wraps to step 1, 0:20.
        // Exactly 72 is allowed to stay.
        sunTimeStep = (int16_t)(sunTimeStep % 3 + 3 * selected);
        if (sunTimeStep > 72) sunTimeStep = (int16_t)(sunTimeStep - 72);
        return true;
    case 3:
        // With no hour selected, the hour is taken from the present time step.
        if (hour < 0) hour = sunTimeStep / 3;
        // The closing midnight has no minutes after it, so 24:20 becomes step 1 and 24:40 step 2
        // of the day's start. The result is then true, because the hour combo still shows 24 and
        // must be set again.
        sunTimeStep = (int16_t)(hour == 24 && selected > 0 ? selected : selected + 3 * hour);
        return hour == 24 && selected > 0;
    default: return false;
    }
}

// An item number of 0 for month or hour leaves that pair alone, which is how the period and time
// combos are updated separately. The flag keeps these selections from being taken as the user's.
void setSunCombos(WindowRef dialog, int16_t month, int16_t third, int16_t hour, int16_t minute) {
    if (!dialog) return;
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    if (month > 0) {
        // Period 36, the slider's far end, has no entry of its own: 36 / 3 would be a thirteenth
        // month. It is shown as the last third of December.
        setControlSelection(getDialogItem(dialog, month), sunPeriod >= 36 ? 11 : sunPeriod / 3);
        setControlSelection(getDialogItem(dialog, third), sunPeriod >= 36 ? 2 : sunPeriod % 3);
    }
    if (hour > 0) {
        setControlSelection(getDialogItem(dialog, hour), sunTimeStep / 3);
        setControlSelection(getDialogItem(dialog, minute), sunTimeStep % 3);
    }
    messageSuppressionFlag = kept;
}

// The four curtains are off but already have a width, so checking a box gives a visible curtain at
// once. The sizes are in metres, as the panel's unit labels say.
void initShadeCurtainDefaults() {
    ShadeCurtainsAndCrops& d = shadeCurtainsAndCrops;
    for (int k = 0; k < 4; ++k) d.curtainOn[k] = 0, d.curtainWidth[k] = 0.8;
    d.cropRadius = 0.1, d.cropWidth = 0.3, d.cropBodyHeight = 0.3;
    d.cropThickness = 0.1;
    d.ridgeCount = 4, d.cropCount = 10;
    d.cropOn = 0;
}

// The latitude is left out of this reset; createSunshineWindow sets it from the region or to 37.
void resetSunshineSettings() {
    sunPeriod = 17;
    sunTimeStep = 36;
    sunMinute = 720;
    latitudeFromRegion = true;
    modelDirection = 0;
}

// Both conditions are needed: until a point has been picked, the sun keeps to the 20-minute steps
// even with area 2 selected.
bool minuteResolutionOn() { return analysisArea == 2 && probePointSet; }

// Computes the sun from period, time and latitude, stores the direction and the globe's rotation
// in the shared variables, and returns delta in radians, the declination with its sign reversed.
double computeSunDirection() {
    const double phi = siteLatitude * pi / 180;
    // Both clocks map a whole day to a full turn counted from midnight, so minute 720 and step 36
    // each give pi at noon.
    const double hour = minuteResolutionOn() ? sunMinute * 2 * pi / 1440 : sunTimeStep * 2 * pi / 72;
    const float quotient = (float)(sunPeriod + 1) / 18.0f;
    // A cosine over the year's 36 thirds. Period 17 gives quotient 1 and delta -23.5 degrees,
    // period 35 gives quotient 2 and +23.5, and period 8 gives 0.5 and an equinox at 0.
    const double delta = std::atan(std::tan(23.5 * pi / 180) * std::cos(quotient * pi));
    cosHourAngle = std::cos(hour), sinHourAngle = std::sin(hour);
    cosDeclination = std::cos(delta), sinDeclination = std::sin(delta);
    cosLatitude = std::cos(phi), sinLatitude = std::sin(phi);
    // R = Rz(delta) Ry(hour).
    const double ry[3][3] = {{cosHourAngle, 0, sinHourAngle}, {0, 1, 0}, {-sinHourAngle, 0, cosHourAngle}};
    const double rz[3][3] = {{cosDeclination, sinDeclination, 0}, {-sinDeclination, cosDeclination, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            earthRotation[i][j] = 0;
            for (int k = 0; k < 3; ++k) earthRotation[i][j] += rz[i][k] * ry[k][j];
        }
    // Within about 0.006 degree of a pole a fixed level direction is returned. The rotation, sines
    // and cosines above have already been updated by then.
    if (std::fabs(cosLatitude) < 0.0001) {
        sunDirection[0] = 1, sunDirection[1] = 0, sunDirection[2] = 0;
        return delta;
    }
    // The altitude from the rotated site; the azimuth from the horizon's own frame,
    // tan Z = sin h / (sin phi cos h - cos phi tan d), with the astronomical declination
    // d = -delta and the hour angle from noon h, so mornings and afternoons are right
    // on every day, not only at the equinoxes.
    const double site[3] = {-cosLatitude, -sinLatitude, 0};
    double u[3];
    // The site's third component is 0, so the matrix's third column is left out of the product.
    for (int i = 0; i < 3; ++i) u[i] = earthRotation[i][0] * site[0] + earthRotation[i][1] * site[1];
    normalizeVector3(u);
    // u[0] is the sine of the altitude. At latitude 37, period 17 and noon it is cos(37 - 23.5
    // degrees) = 0.972, an altitude of 76.5 degrees. The clamp keeps rounding from pushing it past
    // 1 and the square root's argument below 0.
    const double height = std::clamp(u[0], -1.0, 1.0), level = std::sqrt(1 - height * height);
    const double fromNoon = hour - pi;
    const double azimuth = std::atan2(std::sin(fromNoon), sinLatitude * std::cos(fromNoon) + cosLatitude * std::tan(delta));
    // Z counts westward from south; x points east, z south.
    sunDirection[0] = -level * std::sin(azimuth), sunDirection[1] = height, sunDirection[2] = level * std::cos(azimuth);
    normalizeVector3(sunDirection);
    return delta;
}

// Turns the direction about the vertical axis and leaves the height unchanged. With modelDirection
// 90 the angle is -90 degrees, so a sun due south (0, 0, 1) becomes (-1, 0, 0) in the model. Input
// and output may be the same array, as x and z are computed before either is stored.
void sunToModel(const double site[3], double model[3]) {
    const double a = -modelDirection * pi / 180;
    const double x = site[0] * std::cos(a) + site[2] * std::sin(a);
    const double z = -site[0] * std::sin(a) + site[2] * std::cos(a);
    model[0] = x, model[1] = site[1], model[2] = z;
}

// Takes the sine of the altitude, not an angle. The pieces meet without a jump: 0 + 0.4 = 0.4 at
// the horizon and 0.6 + 0.4 = 1 at about 37 degrees. With the sun below the horizon the model
// stays dimly visible at 0.4.
double sunBrightness(double height) {
    if (height > 0.6) return 1.0;
    if (height > 0) return height + 0.4;
    return 0.4;
}

// OpenGL transforms a light's position by the modelview matrix current at the call, so that matrix
// must be right when this runs. The sun used is the last one computed.
void applySunLighting() {
    double model[3];
    sunToModel(sunDirection, model);
    for (int k = 0; k < 3; ++k) {
        sunLightPosition[k] = (float)model[k];
        // Exactly opposite the sun, height included, so that faces turned away from it still show
        // their shape.
        backLightPosition[k] = -(float)model[k];
    }
    sunLightPosition[3] = backLightPosition[3] = 0;
    glDepthFunc(GL_LEQUAL);
    const float k = (float)sunBrightness(sunDirection[1]);
    const GLfloat dimAmbient[4] = {0.3f * k, 0.3f * k, 0.3f * k, 1}, plainAmbient[4] = {0.3f, 0.3f, 0.3f, 1};
    const GLfloat sunDiffuse[4] = {k, k, k, 0}, sunAmbient[4] = {0.9f * k, 0.9f * k, 0.9f * k, 0};
    const GLfloat white[4] = {1, 1, 1, 1}, backDiffuse[4] = {0.8f * k, 0.8f * k, 0.8f * k, 0};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, dimAmbient);
    glLightfv(GL_LIGHT0, GL_POSITION, sunLightPosition);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, sunDiffuse);
    glLightfv(GL_LIGHT0, GL_AMBIENT, sunAmbient);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glEnable(GL_LIGHT0);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, plainAmbient);
    glLightfv(GL_LIGHT1, GL_POSITION, backLightPosition);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, backDiffuse);
    glEnable(GL_LIGHT1);
    glLightfv(GL_LIGHT2, GL_POSITION, sunFillLightPosition);
    glLightfv(GL_LIGHT2, GL_DIFFUSE, sunDiffuse);
    // Sets the scene's ambient light again, and as the last call it is the value that stands for
    // drawing.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, dimAmbient);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    // GL_NORMALIZE brings normals back to unit length after a scaled view, without which the
    // brightness would change with the zoom. GL_COLOR_MATERIAL lets the current drawing colour act
    // as the material.
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHT5);
}

// Renders the globe into a byte buffer, copies it into an offscreen image, writes the angle and
// captions over it and hands the bitmap to the panel's picture item. Both early returns after the
// rendering starts come before the drawing target is switched, so they have nothing to restore.
void drawSunshineGlobe() {
    if (!lightSourcePanel) return;
    PixelRect r;
    getDialogItemClientRect(lightSourcePanel, sunGlobeItem, &r);
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    // The sun is computed before the globe is rendered, and the returned angle is the one printed
    // on the picture.
    const double declination = computeSunDirection();
    std::vector<uint8_t> rgb;
    if (!renderSunshineGlobe(w, h, &rgb)) return;
    OffscreenImage picture{};
    if (!createOffscreenImage(&picture, lightSourcePanel, 0, 0, w - 1, h - 1)) return;
    DcRef previous;
    getCurrentDrawingDc(&previous);
    const PixelRect area{0, 0, w, h};
    beginOffscreenDrawing(&picture, nullptr, &area, false);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Three bytes per pixel, row by row. The cast to size_t makes the index arithmetic
            // wide before the multiplication.
            const uint8_t* p = &rgb[((size_t)y * w + x) * 3];
            setPixelRgb(x, y, p[0], p[1], p[2]);
        }
    // The declination and the two views' captions in yellow on black.
    BrushRef black = createSolidBrush(rgbColor(0, 0, 0));
    // The current brush is a shared global, so it is put back before the black brush is deleted;
    // otherwise later fills would use a deleted object.
    BrushRef keptBrush = currentFillBrush;
    currentFillBrush = black;
    // These boxes and the text below are at fixed pixel places, so they must be moved if the globe
    // item's size in the template changes.
    for (const PixelRect& box : {PixelRect{135, 1, 176, 16}, PixelRect{1, 144, 38, 169}, PixelRect{306, 144, 338, 169}})
        fillRectWithCurrentBrush(box);
    currentFillBrush = keptBrush;
    deleteGdiObject(black);
    FontRef keptFont = selectFontArial14();
    setTransparentBackground(true);
    setTextColor(rgbColor(255, 255, 0));
    char angle[16];
    std::snprintf(angle, sizeof angle, "%.1f", declination * 180 / pi);
    drawTextAt(140, 10, angle);
    drawTextAt(5, 155, "Side");
    drawTextAt(5, 165, "View");
    drawTextAt(310, 155, "Top");
    drawTextAt(307, 165, "View");
    selectFontArial10();
    // The degree sign is a small raised "o" placed about 5 pixels per character along: "-23.5" has
    // five characters, which puts it at x = 168, still inside the black box.
    drawTextAt(143 + 5 * (int32_t)std::strlen(angle), 9, "o");
    selectFont(keptFont);
    setCurrentDrawingDc(previous);
    setStaticItemBitmap(lightSourcePanel, sunGlobeItem, (GdiRef)getOffscreenBitmap(&picture));
    discardOffscreenImage(&picture);
    releaseImageBitmap(&picture);
}

void refreshSunshineViews() {
    drawSunshineGlobe();
    // drawSunshineGlobe returns before computing the sun when the panel is closed or hidden, so
    // the direction is computed here too and the model view gets the new sun either way.
    computeSunDirection();
    // The view's lighting set-up lights the greenhouse from this sun as it draws.
    redrawGreenhouseView();
}

void handleSunshineKey(uint16_t virtualKey) {
    // The Windows key codes from End to Down are consecutive: End, Home, Left, Up, Right, Down.
    // One range test therefore admits exactly these six.
    if (!lightSourcePanel || virtualKey < vkEnd || virtualKey > vkDown) return;
    stepSunValue(activeSunControl, virtualKey);
}

// The window is hidden, not destroyed, so its items keep their contents. The current tool is
// remembered for showSunshinePanel to bring back.
void hideSunshinePanel() {
    if (!lightSourcePanel) return;
    savedTool = toolState[wordCurrentTool];
    showWindow(lightSourcePanel, showHide);
    savedLightSourcePanel = lightSourcePanel;
    if (activePanel == lightSourcePanel) activePanel = nullptr;
    lightSourcePanel = nullptr;
}

void showSunshinePanel() {
    if (!savedLightSourcePanel) return;
    // Put back before the calls below, since the combos and the globe are reached through
    // lightSourcePanel and would be skipped while it is null.
    lightSourcePanel = savedLightSourcePanel;
    savedLightSourcePanel = nullptr;
    showWindow(lightSourcePanel, showNormal);
    activePanel = lightSourcePanel;
    syncPeriodCombos();
    syncTimeCombos();
    setRunningCommand(commandNone);
    if (savedTool != toolState[wordCurrentTool]) selectTool(savedTool);
    setRunningCommand(lightSourceCommand);
    refreshSunshineViews();
}

// Truncates, where the time slider rounds: period 17 gives 5666.661 and thus position 5666. The
// inverse reads 5667 / 333.333 = 17.001 as 17, while 5666 / 333.333 = 16.998 would give 16.
int32_t periodToSliderPosition(int16_t period) { return (int32_t)(period * 333.333); }
int16_t sliderPositionToPeriod(int32_t position) {
    // The thumb of a period sits a fraction below period x 333.333; one step up keeps
    // that position reading as its own period and not the one before.
    int32_t period = (int32_t)((position + 1) / 333.333);
    return (int16_t)(period < 0 ? 0 : period > 36 ? 36 : period);
}
// Rounds to the nearest position, and the inverse rounds to the nearest step: step 36 gives 6000,
// and 6000 / 166.666 + 0.5 = 36.5 is cut to 36.
int32_t timeStepToSliderPosition(int16_t step) { return (int32_t)(step * 166.666 + 0.5); }
int16_t sliderPositionToTimeStep(int32_t position) {
    int32_t step = (int32_t)(position / 166.666 + 0.5);
    return (int16_t)(step < 0 ? 0 : step > 72 ? 72 : step);
}
int32_t latitudeToSliderPosition(double latitude) {
    // North is at the slider's top, position 0. The latitude is cut to whole degrees first: 37.8
    // counts as 37 and gives 53 * 12000 / 180 = 3533.
    return (int32_t)((90 - std::trunc(latitude)) * sliderEnd / 180);
}
double sliderPositionToLatitude(int32_t position) {
    double latitude = -(position - 6000) / (double)sliderEnd * 180;
    // Cut to tenths of a degree: position 3533 gives 37.005, which becomes 37.0.
    latitude = std::trunc(latitude * 10) / 10;
    // The thumb snaps to the equator when it is less than 0.9 degree away. Smaller latitudes can
    // still be set with the edit or the keys.
    return std::fabs(latitude) < 0.9 ? 0 : latitude;
}

void initSunshineData() {
    if (sunshineDataReady) return;
    sunshineDataReady = true;
    resetSunshineSettings();
}

void syncPeriodCombos() { setSunCombos(lightSourcePanel, sunMonthComboItem, sunThirdComboItem, 0, 0); }

void syncTimeCombos() { setSunCombos(lightSourcePanel, 0, 0, sunHourComboItem, sunMinuteComboItem); }

// Prepares a panel whose handle the caller has already stored in lightSourcePanel. The order
// matters: ranges before positions, the region before the latitude controls, and the full height
// measured before the window is folded.
void createSunshineWindow() {
    if (!lightSourcePanel) return;
    // Over the Camera View panel it moves down below it.
    if (cameraViewWindow) {
        PixelRect camera, own;
        getWindowRect(cameraViewWindow, &camera);
        getWindowRect(lightSourcePanel, &own);
        // The panel still has its full height here, and an overlap of up to 50 pixels is accepted:
        // a bottom edge at 600 moves it for a camera top of 500, but not for one of 560.
        if (camera.top < own.bottom - 50) moveWindowTo(lightSourcePanel, (int16_t)own.left, (int16_t)camera.bottom, 0);
    }
    activeSunControl = 0;
    forgetSunshineEnvelopeProbe();
    struct Slider {
        int16_t item;
        int32_t position;
    } sliders[] = {{sunPeriodSliderItem, periodToSliderPosition(sunPeriod)},
                   {sunTimeSliderItem, timeStepToSliderPosition(sunTimeStep)},
                   {sunLatitudeSliderItem, latitudeToSliderPosition(siteLatitude)}};
    for (const Slider& s : sliders) {
        // A trackbar keeps its position within its range, so the range up to 12000 must be set
        // first.
        setTrackbarRange(item(s.item), 0, sliderEnd);
        setTrackbarPosition(item(s.item), s.position);
    }
    if (greenhouseKoreanTexts) setKoreanItemTexts();
    fillCombos();
    // Without a region the latitude is the program's own; with one it may follow it.
    if (!chosenRegion()) siteLatitude = 37.0;
    showSiteRegion();
    if (latitudeFromRegion) takeRegionLatitude();
    // The sliders were placed before the region was looked at, so the latitude slider is set again
    // from the final value.
    setTrackbarPosition(item(sunLatitudeSliderItem), latitudeToSliderPosition(siteLatitude));
    syncPeriodCombos();
    syncTimeCombos();
    showLatitude();
    // Only the greenhouse edition opens the panel, so its curtains and crops always show.
    showShadeDefinition();
    // The section from the curtains to the shadows folds away below the sun controls.
    PixelRect outer, curtains, shadows;
    getWindowRect(lightSourcePanel, &outer);
    getDialogItemClientRect(lightSourcePanel, sunCurtainGroupItem, &curtains);
    getDialogItemClientRect(lightSourcePanel, sunShadowGroupItem, &shadows);
    panelWidth = (int16_t)(outer.right - outer.left);
    panelFullHeight = (int16_t)(outer.bottom - outer.top);
    // Takes away the stretch from the top of the curtain group to the bottom of the shadow group,
    // and 3 pixels more. With a full height of 730, curtains at 500 and shadows ending at 700, the
    // folded height is 730 + 500 - 700 - 3 = 527.
    panelFoldedHeight = (int16_t)(panelFullHeight + curtains.top - shadows.bottom - 3);
    shadowSectionShown = false;
    setWindowSize(lightSourcePanel, panelWidth, panelFoldedHeight);
    showFoldPicture();
    showCropSizeItems();
    refreshSunshineViews();
}

void closeSunshineWindow() {
    WindowRef panel = lightSourcePanel ? lightSourcePanel : savedLightSourcePanel;
    // Cleared before the window is closed, so messages sent during its destruction find no panel
    // and are ignored. A hidden panel is closed as well as a visible one.
    lightSourcePanel = savedLightSourcePanel = nullptr;
    if (activePanel == panel) activePanel = nullptr;
    closeWindowQuietly(panel);
    shadowSectionShown = false;
    forgetSunshineEnvelopeProbe();
}

// Sends a command to the handler of its control. Edits and combos act on their change notification
// alone, and whatever is not claimed here goes to takeShadeCommand, which ignores unknown numbers.
void handleSunshinePanelCommand(int16_t number, int16_t code) {
    if (!lightSourcePanel) return;
    DisplayFlags[flagFastRedraw] = 0;
    if (number == sunLatitudeEditItem) {
        if (code == (int16_t)notifyEditChange) takeLatitudeEdit();
        return;
    }
    if (number >= sunMonthComboItem && number <= sunMinuteComboItem) {
        if (code == (int16_t)notifySelectionChange) takeComboSelection(number);
        return;
    }
    if (number == sunFoldItem) {
        foldShadowSection();
        return;
    }
    if (number == sunRegionBoxItem || number == sunSetRegionItem) {
        takeRegionCommand(number);
        return;
    }
    if (number == sunGraphItem) {
        showSunshineAnalysisDialog(lightSourcePanel, true);
        return;
    }
    takeShadeCommand(number, code);
}

intptr_t sunshinePanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // Comes before the suppression test, so the handle is dropped even when the window is
    // destroyed while messages are being suppressed.
    if (message == msgDestroy && window == lightSourcePanel) lightSourcePanel = nullptr;
    if (messageSuppressionFlag || !lightSourcePanel || window != lightSourcePanel) return 0;
    switch (message) {
    case msgHorizontalScroll:
    // For scroll messages the last parameter is the slider's window handle, from which
    // takeSliderPosition finds out which value moved.
    case msgVerticalScroll: takeSliderPosition((WindowRef)lng); return 1;
    case msgClose: closeLightWindow(); return 1;
    case msgCommand: {
        // The low word holds the item number and the high word the notification code.
        int16_t number = (int16_t)(word & 0xffff), code = (int16_t)(word >> 16);
        // A cancel command without a control handle comes from the Escape key and closes the panel
        // like its close box.
        if (number == itemCancel && lng == 0) {
            closeLightWindow();
            return 1;
        }
        handleSunshinePanelCommand(number, code);
        return 1;
    }
    default: return 0;
    }
}

// Expects a percentage, degrees, and lengths already in the house's unit: the switch picks the
// decimals and the label but converts nothing. In centimetres, 350 reads "350 (cm)" after padding,
// and unit values other than 1 and 2 are shown as metres.
void showShadowReadout(double ratio, double angle, double across, double along) {
    if (!lightSourcePanel) return;
    char text[40];
    std::snprintf(text, sizeof text, "%5.1f %%", ratio);
    setDialogItemText(lightSourcePanel, shadeRateItem, text);
    std::snprintf(text, sizeof text, "%4.1f", angle);
    setDialogItemText(lightSourcePanel, incidenceItem, text);
    for (auto [number, length] : {std::pair<int16_t, double>{shadowAcrossItem, across}, {shadowAlongItem, along}}) {
        switch (houseSetup.lengthUnit) {
        case 1: std::snprintf(text, sizeof text, "%6.0f (cm)", length); break;
        case 2: std::snprintf(text, sizeof text, "%7.0f (mm)", length); break;
        default: std::snprintf(text, sizeof text, "%6.2f (m)", length); break;
        }
        setDialogItemText(lightSourcePanel, number, text);
    }
}
