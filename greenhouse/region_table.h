// The site of the greenhouse: the built-in table of Korean regions (groups of subzones
// with their design wind speed, snow depth, latitude and longitude), the region chosen
// for the site, and the "Region Selection" dialog that chooses it.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct RegionSubzone {
    const char* name;       // Korean
    int16_t windSpeed;      // m/s
    int16_t snowDepth;      // cm
    float latitude, longitude;   // degrees
};
struct RegionGroup {
    const char* name;
    int16_t rowCount;
    const RegionSubzone* rows;
};
constexpr int16_t regionGroupCount = 9;
constexpr int16_t regionSubzoneSlots = 35;   // radio buttons of the dialog
extern const RegionGroup regionTable[regionGroupCount];
// The list's last entry after the groups: the loads typed in directly.
extern const char* const directInputEntry;

// The site's design loads and place.
extern double windSpeed;        // m/s
extern double snowDepth;        // cm
extern double siteLongitude;    // degrees; the latitude is the sunshine study's siteLatitude
// The loads the house is designed for: its own weight, the wind (with a sudden gust of
// three times, s, from a direction in degrees) and the snow.
extern uint8_t deadWeightOn, windLoadOn, snowLoadOn, suddenGustOn;
extern double windDirection;
extern double gustTimes[3];
// A new house: the wind alone, no gust, gust times 1, 2 and 1 s.
void resetGreenhouseLoadSwitches();
// The chosen region: a group and a subzone of it, each -1 when none.
extern int16_t regionIndex, subzoneIndex;
// The subzone applied last and the loads it gave.
extern int16_t appliedRegionIndex, appliedSubzoneIndex;
extern double regionWindSpeed, regionSnowDepth;

// The row of a group and subzone; null when either is out of the table.
const RegionSubzone* findRegionSubzone(int16_t group, int16_t subzone);
// The chosen region's row, null when none is chosen.
const RegionSubzone* chosenRegion();
// Takes the subzone's loads and place; nothing for a negative group.
void applySubzone(int16_t group, int16_t subzone);

constexpr uint16_t regionSelectionDialog = 7070;
constexpr int16_t regionWindSpeedItem = 6, regionSnowDepthItem = 7, regionLatitudeTextItem = 16,
                  regionLongitudeTextItem = 19, regionGroupListItem = 40, regionFirstSubzoneItem = 41;
// The "Load Condition" page of the General Setting sheet, Korean and English; the same
// procedure runs it. Its load items:
constexpr uint16_t loadConditionPageKorean = 7012, loadConditionPageEnglish = 7013;
constexpr int16_t deadWeightItem = 3, windLoadItem = 4, snowLoadItem = 5, windDirectionLabelItem = 10,
                  windDirectionItem = 11, suddenGustItem = 22, gustTimesUnitItem = 31;
constexpr int16_t gustTimeItems[3] = {24, 27, 30};
// The wind arrow of the load page turned to a direction (degrees, 0 blowing to the
// right, 90 up the screen) about a centre: its seven corners in window pixels.
void windArrowPoints(double directionDegrees, int32_t cx, int32_t cy, PixelPoint out[7]);
// The arrow drawn into the page's direction picture; nothing while the wind is off.
void drawWindDirection(WindowRef page);
// Number of the last subzone radio the shown group uses (40 when none).
extern int16_t lastSubzoneButton;

// The dialog's procedure and its parts.
intptr_t loadConditionPageProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
int32_t handleLoadConditionCommand(WindowRef window, int16_t item, int16_t code);
void initRegionSelection(WindowRef window);
void showSubzoneButtons(WindowRef window);
void selectRegionGroup(WindowRef window, int16_t code);
void syncRegionSelection(WindowRef window);
// Runs "Region Selection" over the owner with the Korean texts on; true when O.K. changed
// the chosen region. Cancel keeps the region chosen before.
bool chooseRegion(WindowRef owner);
// Forgets the chosen region and its loads (start-up and tests).
void resetRegionChoice();
// A new model's site: no region, its loads and place cleared, the sun at latitude 37
// following a region once one is chosen.
void resetGreenhouseSite();
// The site's section of the model file: the region, whether the sun's latitude follows
// it, the latitude and longitude and the design loads. The reader takes a region the
// table does not hold as none and gives a chosen one its loads and place again.
// The house set-up and the definition's sizes, counts and pipes go with it.
bool writeGreenhouseSiteSection();
bool readGreenhouseSiteSection();
// The house of the section alone (the site left as it is); false when it holds none.
bool readGreenhouseHouseSection();
// The stored performance sweep, in a section beside the site's: the axes and each design
// method's table. Written while the sweep's results stand; the reader sets them standing,
// and forgetting them (a file without the section) empties the tables.
bool greenhousePerformanceSectionDue();
bool writeGreenhousePerformanceSection();
bool readGreenhousePerformanceSection();
void forgetGreenhousePerformance();
