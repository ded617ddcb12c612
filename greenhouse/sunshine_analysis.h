// The "Sunshine Analysis" dialog: the daily or annual course of the greenhouse's shade
// rate, the sun's incidence angle, the direct radiation and the insolation energy of the
// cover, swept over the samples of the period and drawn as a graph.
#pragma once

#include <cstddef>
#include <cstdint>

#include "greenhouse/greenhouse_views.h"
#include "platform/drawing_targets.h"
#include "platform/window_system.h"

constexpr int32_t sunshineSampleCapacity = 1441;

// Samples 0 to sampleCount inclusive of the last sweep: 72 for a day (20-minute steps),
// 36 for a year (thirds of months), 1440 in minutes.
struct SunshineSeries {
    double shadeRate[sunshineSampleCapacity];            // percent of the floor in shadow
    double incidenceAngle[sunshineSampleCapacity];       // the sun's height, degrees
    double radiationIntensity[sunshineSampleCapacity];   // direct radiation, kW/m2
    double insolationEnergy[sunshineSampleCapacity];     // radiation times the sunlit area
    double maxShadeRate, maxRadiationIntensity, maxInsolationEnergy;
    int16_t sampleCount;
};
extern SunshineSeries sunshineSeries;

// The house's cross-section above its base level, which the sun sees at a gable end.
extern double endWallArea;
void computeEndWallArea();
// The area of the cover facing the sun s (model coordinates, y up, z along the ridge).
double computeSunlitArea(const float s[3]);
// Steps the sun through the period's samples and fills the series; the sample count.
int16_t computeSunshineSeries();

// The series in the order shade rate, incidence angle, radiation, insolation.
struct SunshineAnalysisState {
    bool seriesShown[4];
    bool seriesWithAxis[4];   // at most one: the series whose value axis is drawn
    bool dialogPlaceKept;
    PixelRect dialogPlace;
    OffscreenImage graphImage;
    PixelRect graphArea;      // the dialog's content area, client coordinates
    bool probeBarMode;
    // The axis titles, made at each opening: shade rate, incidence angle, insolation
    // energy, hours, months, a point's shading, radiation intensity.
    BitmapRef graphPictures[7];
};
extern SunshineAnalysisState sunshineAnalysis;
// Where each drawn sample of each series lies in the graph's image.
extern PixelPoint seriesScreenPoints[4][sunshineSampleCapacity];
extern int16_t xSampleCount;

// The dialog is sunshineAnalysisWindow, null while closed.
constexpr uint16_t sunshineAnalysisTemplate = 7051;
constexpr int16_t analysisAnnualItem = 2, analysisDailyItem = 3, analysisWholeAreaItem = 6,
                  analysisSelectedPointItem = 7, analysisSeriesFirstItem = 10, analysisMonthItem = 15,
                  analysisThirdItem = 16, analysisHourItem = 18, analysisMinuteItem = 19,
                  analysisLightSourceItem = 20;

// fromPanel: the panel's "Graph" button, the dialog takes the panel's place; else the
// Render menu's item, at the panels' default place with "Light Source" disabled.
void showSunshineAnalysisDialog(WindowRef owner, bool fromPanel);
void handleSunshineAnalysisCommand(int16_t item, int16_t code);
void closeSunshineAnalysisDialog();
void resetSunshineAnalysisState();
// After the model or its view changed: the whole floor's series again, a picked point
// to be picked again.
void refreshSunshineAnalysis();
void redrawSunshineGraph();
// Home, End and the arrow keys while the dialog is open: a picked point's shade as bars
// or as a curve.
void toggleProbeBarMode();
// The read-out box of the sample nearest the resting pointer: its value and time beside
// the pointer, the model view lit by that sample's sun. out: the box, or -1000s when no
// sample is near.
void drawSampleReadout(PixelRect* out, WindowRef window);
// The box's value of a series (0 shade, 1 incidence, 2 radiation, 3 insolation) and the
// time label of a sample of the graph shown.
void formatSampleValue(int16_t series, double value, char* out, size_t size);
void formatSampleTimeLabel(int32_t sample, char* out, size_t size);
void drawSunshineGraph();
// Box k's series shown or hidden; a shown one takes the axis, a hidden one hands it on.
void toggleSunshineSeries(int16_t k);
// The value axis' ticks for a maximum: 5 to 10 steps of 0.25, 0.5, 1 or 2 of its decade.
int32_t niceAxisTicks(double maximum, double ticks[12]);
constexpr int16_t shadeRatePicture = 0, incidencePicture = 1, insolationPicture = 2, hourAxisPicture = 3,
                  monthAxisPicture = 4, probeShadingPicture = 5, radiationPicture = 6;
// The title picture of series j's value axis (0 shade, 1 incidence, 2 radiation, 3 insolation).
int16_t seriesTitlePicture(int16_t j);
void loadGraphPictures();
void releaseGraphPictures();
