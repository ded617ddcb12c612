// The model's choice of units: the units switch and the force, length, time and
// temperature codes, the unit texts of results and the physical constants in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct UnitSystem {
    int16_t unitsOn;            // 0 "No units"
    int16_t forceUnit;          // 0 "MN", 1 "kN", 2 "N", 3 "tonf", 4 "kgf", 5 "gf", 6 "kip", 7 "lb", 8 "mN"
    int16_t lengthUnit;         // 0 "m", 1 "cm", 2 "mm", 3 "ft", 4 "in"
    int16_t timeUnit;           // 0 "sec", 1 "hour", 2 "day"
    int16_t temperatureUnit;    // 0 "C", 1 "F", 2 "K"
};

// The units of the open model, and the choice kept in the preferences.
extern UnitSystem currentUnitSystem;
extern UnitSystem preferredUnitSystem;

// One unit formula of up to ten parts.
struct ResultUnit {
    int16_t partCount;          // 0: dimensionless
    int32_t kind[10];           // 0 force, 1 length, 2 time, 3 temperature, 4 radian, 5 degree
    int16_t exponent[10];
    int16_t unitIndex[10];
    int16_t refreshedIndex[10];
    uint16_t leading[10];       // 0 or one of ( ) - / @ ^
    uint16_t trailing[10];
};
constexpr int16_t resultUnitCount = 47;
// Records the attribute windows name.
enum ResultUnitRecord : int16_t {
    unitRecordLength = 2,
    unitRecordVelocity = 20,
    unitRecordAcceleration = 21,
    unitRecordDashpot = 43,         // force-time/length
    unitRecordAreaDashpot = 44,     // the dashpot coefficient per unit area
    unitRecordMass = 46             // force-time^2/length
};
extern ResultUnit resultUnitTable[resultUnitCount];
// The name of a unit code of a kind (0 force, 1 length, 2 time, 3 temperature); empty
// for a code outside its list.
const char* unitCodeName(int32_t kind, int16_t index);

// The records of the item shown and of a second shown item; null when not set.
extern const ResultUnit* displayItemUnit;
extern const ResultUnit* secondDisplayItemUnit;
extern double unitWeightToMassFactor;

// With rebuild the preferred units become the model's and the table is built anew;
// the records' unit indices are then refreshed from the model's units.
void initResultUnits(bool rebuild);
void initResultUnitRecord(ResultUnit* record, int16_t partCount);
void refreshResultUnitIndices(ResultUnit* record);
// Appends the record's text; getUnitText gives the text alone.
void composeUnitText(ResultUnit record, char* text, size_t capacity);
void getUnitText(ResultUnit record, char* text, size_t capacity);
// "(" text ")" padded with blanks to the width, or cut to one less than it.
void writeReportUnitColumn(FILE* file, ResultUnit record, int32_t width);
// "unit=" and the text with the prefix, else the text; "dimensionless" without parts.
void formatUnitLabelText(ResultUnit record, bool prefix, char* text, size_t capacity);
// Draws the text a character at a time from x (10 pixels above y), powers and the
// degree mark ("@", drawn as a raised "o") in the small face; the advance in pixels.
int32_t drawUnitText(const char* text, int32_t x, int32_t y, int16_t sizeCode, bool bold, bool measureOnly);
// The label of formatUnitLabelText drawn with drawUnitText; measuring gives its width, drawing 0.
int32_t formatUnitLabel(int32_t x, int32_t y, ResultUnit record, int16_t sizeCode, bool bold, bool prefix,
                        bool measureOnly);
// The font size code (10 to 12) and weight of the label size class 1 to 8; any other
// class leaves both as they were (callers start from 10, not bold).
void getLegendFontStyle(int16_t sizeClass, int16_t* sizeCode, bool* bold);
// Draws the unit labels of the shown items under the legend from x, y; the y after them.
int32_t drawLegendUnitLabels(int32_t x, int32_t y);
// The unit of a member diagram, one label line below x, y; the y it was written at.
int32_t drawMemberDiagramUnitLabel(int32_t x, int32_t y, const ResultUnit& unit);
const ResultUnit* findResultItemUnit(const char* itemName);
// The unit text of a result item name; empty when it has none.
void findResultUnitText(const char* itemName, char* text, size_t capacity);

// 101325 Pa in the given force and length units; with the units switch off in N and m.
double getAtmosphericPressure(int16_t unitsOn, int16_t forceUnit, int16_t lengthUnit);
// The gravitational acceleration in the model's length unit per time unit squared;
// 1 with the units switch off or an unknown code.
double getUnitSystemFactor(const UnitSystem& units);
// A unit weight turned into a mass density in the current units.
double convertByUnitSystem(double value);
void updateUnitWeightToMassFactor();
double keepUnitValue(double value);
double convertLengthToMetres(double value);
double convertTimeToSeconds(double value);
double convertForceByUnitFactor(double value);
double convertRateToBaseUnits(double value);
// The sizes of the unit codes in metres, seconds and newtons.
double lengthUnitInMetres(int16_t code);
double timeUnitInSeconds(int16_t code);
double forceUnitInNewtons(int16_t code);
