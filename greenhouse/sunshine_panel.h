// The sun of the greenhouse sunshine study (period of the year, time of day, site
// latitude) and its "Light Source" panel, which the greenhouse edition opens in place
// of the general light window while views are drawn through OpenGL.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// Shared by every sunshine view.
extern int16_t sunPeriod;          // 0-36: month x 3 + third of the month (36 shows December, Last)
extern int16_t sunTimeStep;        // 0-72: time of day in 20-minute steps
extern int16_t sunMinute;          // 0-1440: time of day while the minute resolution is on
extern double siteLatitude;        // degrees, -90 to 90
extern bool latitudeFromRegion;    // the latitude follows the site region
extern double modelDirection;      // degrees about the vertical axis
extern int16_t analysisPeriod, analysisArea;
extern bool probePointSet;
extern double sunshineProbePoint[3];      // the picked floor point, model coordinates, while probePointSet

// Outputs of computeSunDirection: the unit vector towards the sun in site coordinates
// (x east, y up, z south), the earth's rotation (rows) and the
// trigonometric values of the hour angle, declination and latitude.
extern double sunDirection[3];
extern double earthRotation[3][3];
extern double cosHourAngle, sinHourAngle, cosDeclination, sinDeclination, cosLatitude, sinLatitude;

constexpr uint16_t sunshinePanelDialog = 499;
// The panel's items.
constexpr int16_t sunPeriodSliderItem = 1, sunTimeSliderItem = 3, sunLatitudeSliderItem = 5, sunMonthComboItem = 13,
                  sunThirdComboItem = 14, sunHourComboItem = 15, sunMinuteComboItem = 16, sunLatitudeEditItem = 17;

// The curtain, crop and shadow section below the sun controls, and its fold button.
constexpr int16_t sunGlobeItem = 28;
constexpr int16_t sunRegionBoxItem = 19, sunNoRegionTextItem = 20, sunSetRegionItem = 21, sunCurtainGroupItem = 29,
                  sunCurtainFirstItem = 30, sunCurtainWidthFirstItem = 34, sunCropItem = 42, sunCircularCropItem = 43,
                  sunRectangularCropItem = 44, sunRidgeCountItem = 46, sunCropCountItem = 48,
                  sunRadiusLabelItem = 49, sunThickLabelItem = 50, sunCropThicknessItem = 51, sunCropRadiusItem = 53,
                  sunCropWidthItem = 54, sunCropHeightItem = 55, sunFoldItem = 57, sunShadowGroupItem = 58,
                  sunGraphItem = 64, shadeRateItem = 60, incidenceItem = 62, shadowAcrossItem = 66,
                  shadowAlongItem = 68;

extern WindowRef lightSourcePanel;   // the panel, null while closed or while the analysis stands in its place
extern WindowRef savedLightSourcePanel;   // the hidden panel
extern int16_t activeSunControl;     // the value the arrow keys change: 0 none, 1 period, 2 time, 3 latitude
extern bool shadowSectionShown;      // the curtain, crop and shadow section is unfolded
extern int16_t panelWidth, panelFullHeight, panelFoldedHeight;

// The greenhouse's shade curtains and crops, which cast shadows on its floor.
enum CropSectionKind : int16_t { cropCircular = 0, cropRectangular = 1 };
struct ShadeCurtainsAndCrops {
    uint8_t curtainOn[4];      // top left, top right, bottom left, bottom right
    double curtainWidth[4];
    uint8_t cropOn;
    int16_t cropSection;       // CropSectionKind
    int16_t ridgeCount, cropCount;
    double cropThickness, cropRadius, cropWidth, cropBodyHeight;
};
extern ShadeCurtainsAndCrops shadeCurtainsAndCrops;
// The curtains and crops of a program just started: curtains off at 0.8 m, crops off,
// 4 ridges of 10 crops 0.1 m across, 0.3 m wide and 0.3 m high, 0.1 m thick.
void initShadeCurtainDefaults();

// The lights of the sunshine study (w 0: directional): the sun (light 0), the back
// light opposite it (light 1) and the fixed fill light (light 2).
extern float sunLightPosition[4], backLightPosition[4];
extern const float sunFillLightPosition[4];
// The brightness of the sun's lights for its height y above the horizon (sunDirection y).
double sunBrightness(double height);
// Lights the current OpenGL context from the sun, in model coordinates.
void applySunLighting();
// The sun computed again and the model view redrawn under it.
// The panel's globe of the earth turned for the period and time, with the declination.
void drawSunshineGlobe();
void refreshSunshineViews();
// The arrow, Home and End keys while the panel is open: they step the value of the
// control used last.
void handleSunshineKey(uint16_t virtualKey);
// The analysis takes the panel's place and gives it back.
void hideSunshinePanel();
void showSunshinePanel();

void resetSunshineSettings();
// The shadow section's readout: the shaded share of the floor in percent, the sun's
// altitude in degrees (on a probed point of the envelope, the angle its light arrow shows)
// and the shadows' reach past the house across and along it, in the
// house's length unit.
void showShadowReadout(double ratio, double angle, double across, double along);
// The declination of this computation's sign convention (the astronomical one negated), radians.
double computeSunDirection();
// A site vector into model coordinates (turned by -modelDirection about y).
void sunToModel(const double site[3], double model[3]);
bool minuteResolutionOn();

// The slider scales (0-12000).
int32_t periodToSliderPosition(int16_t period);
int16_t sliderPositionToPeriod(int32_t position);
int32_t timeStepToSliderPosition(int16_t step);
int16_t sliderPositionToTimeStep(int32_t position);
int32_t latitudeToSliderPosition(double latitude);
double sliderPositionToLatitude(int32_t position);

// Prepares the sunshine data the first time the panel opens after the program starts.
void initSunshineData();
// Sets up the panel the light command has just made from template 499.
void createSunshineWindow();
void closeSunshineWindow();
void handleSunshinePanelCommand(int16_t item, int16_t code);
// The panel's procedure; the light command creates the panel with it.
intptr_t sunshinePanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
void syncPeriodCombos();
// The sun's four combo boxes of a dialog (the panel's or the analysis'): filled with the
// months, thirds, hours and minutes, and set from the period and time (an item of 0
// leaves its pair alone).
void fillSunCombos(WindowRef dialog, int16_t month, int16_t third, int16_t hour, int16_t minute);
void setSunCombos(WindowRef dialog, int16_t month, int16_t third, int16_t hour, int16_t minute);
// The entry chosen in the month (kind 0), third (1), hour (2) or minute (3) combo into the
// period or time; hour is the hour combo's selection for a minute choice. True when the
// time combos must be set again (the hour past 24:00 wraps to the next day's start).
bool chooseSunComboEntry(int16_t kind, int32_t selected, int32_t hour);
void syncTimeCombos();
