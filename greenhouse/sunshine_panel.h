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

// Outputs of computeSunDirection: the unit vector towards the sun in site coordinates
// (y up; at the equinoxes x east and z south), the earth's rotation (rows) and the
// trigonometric values of the hour angle, declination and latitude.
extern double sunDirection[3];
extern double earthRotation[3][3];
extern double cosHourAngle, sinHourAngle, cosDeclination, sinDeclination, cosLatitude, sinLatitude;

constexpr uint16_t sunshinePanelDialog = 499;
// The panel's items.
constexpr int16_t sunPeriodSliderItem = 1, sunTimeSliderItem = 3, sunLatitudeSliderItem = 5, sunMonthComboItem = 13,
                  sunThirdComboItem = 14, sunHourComboItem = 15, sunMinuteComboItem = 16, sunLatitudeEditItem = 17;

extern WindowRef lightSourcePanel;   // the panel, null while closed
extern int16_t activeSunControl;     // the value the arrow keys change: 0 none, 1 period, 2 time, 3 latitude

void resetSunshineSettings();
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
void syncTimeCombos();
