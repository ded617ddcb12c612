// The sun of the sunshine study and the "Light Source" panel that sets it.
// LEAST: the panel's globe view, its region, curtain, crop and shadow sections and the
// sunshine lighting of the OpenGL views are not built yet; it holds the period, time
// and latitude controls.
#include "greenhouse/sunshine_panel.h"

#include "geometry/vector_math.h"
#include "graphics/light_sources.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

int16_t sunPeriod = 17, sunTimeStep = 36, sunMinute = 720;
double siteLatitude = 37.0;
bool latitudeFromRegion = true;
double modelDirection = 0;
int16_t analysisPeriod = 1, analysisArea = 1;
bool probePointSet = false;

double sunDirection[3] = {1, 0, 0};
double earthRotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
double cosHourAngle = 1, sinHourAngle = 0, cosDeclination = 1, sinDeclination = 0, cosLatitude = 1, sinLatitude = 0;

WindowRef lightSourcePanel = nullptr;
int16_t activeSunControl = 0;

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int32_t sliderEnd = 12000;
constexpr int16_t periodLabelItem = 10, timeLabelItem = 11, latitudeLabelItem = 12;

bool sunshineDataReady = false;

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
};
const DialogTemplate sunshineTemplates[] = {
    {sunshinePanelDialog, "Light Source", 248, 158, sunshineItems,
     (int32_t)(sizeof sunshineItems / sizeof sunshineItems[0]), nullptr},
};
DialogTemplateTable sunshineTemplateTable(sunshineTemplates, 1);

const char* const monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
const char* const thirdNames[] = {"First", "Mid", "Last"};
const char* const minuteNames[] = {"0", "20", "40"};

WindowRef item(int16_t number) { return getDialogItem(lightSourcePanel, number); }

void selectQuietly(int16_t number, int32_t index) {
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setControlSelection(item(number), index);
    messageSuppressionFlag = kept;
}

void showLatitude() {
    char text[32];
    std::snprintf(text, sizeof text, "%g", siteLatitude);
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setDialogItemText(lightSourcePanel, sunLatitudeEditItem, text);
    messageSuppressionFlag = kept;
}

void fillCombos() {
    for (const char* m : monthNames) addControlString(item(sunMonthComboItem), m);
    for (const char* t : thirdNames) addControlString(item(sunThirdComboItem), t);
    char text[16];
    for (int32_t h = 0; h <= 24; ++h) {
        if (h == 0) std::snprintf(text, sizeof text, "0 A.M.");
        else if (h == 12) std::snprintf(text, sizeof text, "12 P.M.");
        else if (h == 24) std::snprintf(text, sizeof text, "12 A.M.");
        else std::snprintf(text, sizeof text, "%d", h % 12);
        addControlString(item(sunHourComboItem), text);
    }
    for (const char* m : minuteNames) addControlString(item(sunMinuteComboItem), m);
}

// The latitude edit: a real clamped to the poles; other text changes nothing.
void takeLatitudeEdit() {
    // The fields' own reader takes text that is no number as 0; here it changes nothing.
    char text[dialogTextCapacity] = {};
    getDialogItemText(lightSourcePanel, sunLatitudeEditItem, text);
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '+') ++p;
    double value = 0;
    auto read = std::from_chars(p, p + std::strlen(p), value, std::chars_format::general);
    if (read.ec != std::errc() || read.ptr == p || !std::isfinite(value)) return;
    if (value > 90) value = 90;
    if (value < -90) value = -90;
    siteLatitude = value;
    setTrackbarPosition(item(sunLatitudeSliderItem), latitudeToSliderPosition(siteLatitude));
    activeSunControl = 3;
    latitudeFromRegion = false;
    computeSunDirection();
}

void takeComboSelection(int16_t number) {
    int32_t selected = getControlSelection(item(number));
    if (selected < 0) return;
    switch (number) {
    case sunMonthComboItem: sunPeriod = (int16_t)(sunPeriod % 3 + 3 * selected); break;
    case sunThirdComboItem: sunPeriod = (int16_t)(selected + 3 * (sunPeriod / 3)); break;
    case sunHourComboItem:
        sunTimeStep = (int16_t)(sunTimeStep % 3 + 3 * selected);
        if (sunTimeStep > 72) sunTimeStep = (int16_t)(sunTimeStep - 72);
        syncTimeCombos();
        break;
    case sunMinuteComboItem: {
        int32_t hour = getControlSelection(item(sunHourComboItem));
        if (hour < 0) hour = sunTimeStep / 3;
        sunTimeStep = (int16_t)(hour == 24 && selected > 0 ? selected : selected + 3 * hour);
        if (hour == 24 && selected > 0) syncTimeCombos();
        break;
    }
    default: return;
    }
    bool period = number == sunMonthComboItem || number == sunThirdComboItem;
    activeSunControl = period ? 1 : 2;
    if (period) setTrackbarPosition(item(sunPeriodSliderItem), periodToSliderPosition(sunPeriod));
    else setTrackbarPosition(item(sunTimeSliderItem), timeStepToSliderPosition(sunTimeStep));
    computeSunDirection();
}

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
        showLatitude();
        break;
    default: return;
    }
    computeSunDirection();
}

}  // namespace

void resetSunshineSettings() {
    sunPeriod = 17;
    sunTimeStep = 36;
    sunMinute = 720;
    latitudeFromRegion = true;
    modelDirection = 0;
}

bool minuteResolutionOn() { return analysisArea == 2 && probePointSet; }

double computeSunDirection() {
    const double phi = siteLatitude * pi / 180;
    const double hour = minuteResolutionOn() ? sunMinute * 2 * pi / 1440 : sunTimeStep * 2 * pi / 72;
    const float quotient = (float)(sunPeriod + 1) / 18.0f;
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
    if (std::fabs(cosLatitude) < 0.0001) {
        sunDirection[0] = 1, sunDirection[1] = 0, sunDirection[2] = 0;
        return delta;
    }
    const double site[3] = {-cosLatitude, -sinLatitude, 0};
    double u[3];
    for (int i = 0; i < 3; ++i) u[i] = earthRotation[i][0] * site[0] + earthRotation[i][1] * site[1];
    normalizeVector3(u);
    double v[3] = {u[2], 0, -u[0]};
    normalizeVector3(v);
    double c[3];
    computeCrossProduct(u, v, c);
    sunDirection[0] = v[0], sunDirection[1] = u[0], sunDirection[2] = c[0];
    normalizeVector3(sunDirection);
    return delta;
}

void sunToModel(const double site[3], double model[3]) {
    const double a = -modelDirection * pi / 180;
    const double x = site[0] * std::cos(a) + site[2] * std::sin(a);
    const double z = -site[0] * std::sin(a) + site[2] * std::cos(a);
    model[0] = x, model[1] = site[1], model[2] = z;
}

int32_t periodToSliderPosition(int16_t period) { return (int32_t)(period * 333.333); }
int16_t sliderPositionToPeriod(int32_t position) {
    // The thumb of a period sits a fraction below period x 333.333; one step up keeps
    // that position reading as its own period and not the one before.
    int32_t period = (int32_t)((position + 1) / 333.333);
    return (int16_t)(period < 0 ? 0 : period > 36 ? 36 : period);
}
int32_t timeStepToSliderPosition(int16_t step) { return (int32_t)(step * 166.666 + 0.5); }
int16_t sliderPositionToTimeStep(int32_t position) {
    int32_t step = (int32_t)(position / 166.666 + 0.5);
    return (int16_t)(step < 0 ? 0 : step > 72 ? 72 : step);
}
int32_t latitudeToSliderPosition(double latitude) {
    return (int32_t)((90 - std::trunc(latitude)) * sliderEnd / 180);
}
double sliderPositionToLatitude(int32_t position) {
    double latitude = -(position - 6000) / (double)sliderEnd * 180;
    latitude = std::trunc(latitude * 10) / 10;
    return std::fabs(latitude) < 0.9 ? 0 : latitude;
}

void initSunshineData() {
    if (sunshineDataReady) return;
    sunshineDataReady = true;
    resetSunshineSettings();
}

void syncPeriodCombos() {
    if (!lightSourcePanel) return;
    selectQuietly(sunMonthComboItem, sunPeriod >= 36 ? 11 : sunPeriod / 3);
    selectQuietly(sunThirdComboItem, sunPeriod >= 36 ? 2 : sunPeriod % 3);
}

void syncTimeCombos() {
    if (!lightSourcePanel) return;
    selectQuietly(sunHourComboItem, sunTimeStep / 3);
    selectQuietly(sunMinuteComboItem, sunTimeStep % 3);
}

void createSunshineWindow() {
    if (!lightSourcePanel) return;
    activeSunControl = 0;
    struct Slider {
        int16_t item;
        int32_t position;
    } sliders[] = {{sunPeriodSliderItem, periodToSliderPosition(sunPeriod)},
                   {sunTimeSliderItem, timeStepToSliderPosition(sunTimeStep)},
                   {sunLatitudeSliderItem, latitudeToSliderPosition(siteLatitude)}};
    for (const Slider& s : sliders) {
        setTrackbarRange(item(s.item), 0, sliderEnd);
        setTrackbarPosition(item(s.item), s.position);
    }
    fillCombos();
    // No site regions yet: the latitude is the program's own.
    latitudeFromRegion = false;
    siteLatitude = 37.0;
    setTrackbarPosition(item(sunLatitudeSliderItem), latitudeToSliderPosition(siteLatitude));
    syncPeriodCombos();
    syncTimeCombos();
    showLatitude();
    computeSunDirection();
}

void closeSunshineWindow() {
    WindowRef panel = lightSourcePanel;
    lightSourcePanel = nullptr;
    if (activePanel == panel) activePanel = nullptr;
    closeWindowQuietly(panel);
}

void handleSunshinePanelCommand(int16_t number, int16_t code) {
    if (!lightSourcePanel) return;
    if (number == sunLatitudeEditItem) {
        if (code == (int16_t)notifyEditChange) takeLatitudeEdit();
        return;
    }
    if (number >= sunMonthComboItem && number <= sunMinuteComboItem && code == (int16_t)notifySelectionChange)
        takeComboSelection(number);
}

intptr_t sunshinePanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgDestroy && window == lightSourcePanel) lightSourcePanel = nullptr;
    if (messageSuppressionFlag || !lightSourcePanel || window != lightSourcePanel) return 0;
    switch (message) {
    case msgHorizontalScroll:
    case msgVerticalScroll: takeSliderPosition((WindowRef)lng); return 1;
    case msgClose: closeLightWindow(); return 1;
    case msgCommand: {
        int16_t number = (int16_t)(word & 0xffff), code = (int16_t)(word >> 16);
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
