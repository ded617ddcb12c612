// Site record files of a monitored greenhouse (".kvb": fixed 292-byte records of the
// sensors' readings, one after the other) and their listing "DataDump.txt", written
// by Solve > "Site Records List" through the "On-site Data Check" dialog.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t monitoringRecordSize = 292;
constexpr int32_t monitoringPointCapacity = 17;
constexpr uint16_t siteDataCheckTemplate = 7055;

// The dialog's items: the print modes 0 to 2, the range radios and their two fields.
enum SiteDataCheckItem : int16_t {
    printItemsGroup = 3, printAllItemsRadio = 4, printHeadersRadio = 5, printWrongHeadersRadio = 6,
    printRangeGroup = 7, allRecordsRadio = 8, selectedRecordsRadio = 9, firstRecordField = 10,
    lastRecordField = 11, firstRecordLabel = 12, lastRecordLabel = 13
};

// The values of the last record read, the points in monitoring order.
struct MeasuredValues {
    int32_t date, time, valueClass, pointCount, componentCount;
    int32_t pointNumbers[monitoringPointCapacity];
    float values[monitoringPointCapacity][3];
};
extern MeasuredValues measuredValues;

// The dialog's choices, kept for the next listing of the run: print mode 0 all measured
// items, 1 headers only, 2 wrong headers only; the range of all records or the selected.
extern int16_t sitePrintMode;
extern uint8_t siteAllRecords;
// A program start begins with headers only over the selected records.
void resetSiteRecordChoices();

// The "Site Records List" command.
void listSiteRecords();

// The site record file of a replay: asked for with the open dialog and opened; false when
// cancelled or refused ("The file length is incompatible.": not whole records).
bool openSiteRecordFile();
void closeSiteRecordFile();
int32_t siteRecordCount();
// Record k's head into measuredValues, and its points, in monitoring order, when asked and
// the head names 11 or 17; false when it could not be read.
bool readSiteRecord(int32_t k, bool withPoints);
// A record as the data-acquisition library hands it: false when its point count is neither
// 11 nor 17, its component count is above three, or it is shorter than its points.
bool parseMonitoringRecord(const unsigned char* buffer, int32_t size);

// The monitoring number in "setting.ini" of the working folder; false when it is missing.
bool readMonitoringNumber(int32_t* number);
void writeMonitoringNumber(int32_t number);

// A record's date and time as the panel shows them, "yyyy.mm.dd,  hh:mm:ss.mmm" with
// blank-padded widths; the seconds from one record's time to the next, over midnight.
std::string formatRecordMoment(int32_t date, int32_t time);
double recordIntervalSeconds(int32_t previousTime, int32_t time);
