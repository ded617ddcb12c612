// The model's choice of units: unit texts of results and the physical constants in
// the chosen units. One table of exact unit sizes and one standard gravity serve
// every conversion.
#include "results/unit_system.h"

#include "attributes/records/unit_factors.h"
#include "graphics/rendering/stock_pens.h"
#include "model/analysis_kind.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"
#include "results/result_windows.h"

#include <cstring>
#include <initializer_list>

namespace {

// Held in newtons and metres; getAtmosphericPressure rescales it by the sizes of the chosen force
// and length units.
constexpr double atmosphereInPascal = 101325.0;
// Indexed by the time code in the order of timeNames, so a new code needs an entry in both arrays
// and wider bounds tests in timeUnitInSeconds, unitName and getUnitSystemFactor.
const double timeSeconds[3] = {1.0, 3600.0, 86400.0};
const char* const forceNames[9] = {"MN", "kN", "N", "tonf", "kgf", "gf", "kip", "lb", "mN"};
const char* const lengthNames[5] = {"m", "cm", "mm", "ft", "in"};
const char* const timeNames[3] = {"sec", "hour", "day"};
const char* const temperatureNames[3] = {"C", "F", "K"};

// These values are stored in ResultUnit::kind and are also the kinds that callers pass to
// unitCodeName, so they cannot be renumbered here alone.
enum : int32_t { F = 0, L = 1, T = 2, C = 3, RAD = 4, DEG = 5 };

struct PartSpec {
    int32_t kind;
    int16_t exponent;
    char leading, trailing;
};

// Fills one record from its parts in reading order. The loop writes without a bound, so a list may
// hold at most the ten parts of ResultUnit; the longest one in buildTable has five.
void setRecord(int16_t index, std::initializer_list<PartSpec> parts) {
    ResultUnit& r = resultUnitTable[index];
    initResultUnitRecord(&r, (int16_t)parts.size());
    int16_t k = 0;
    for (const PartSpec& p : parts) {
        r.kind[k] = p.kind;
        r.exponent[k] = p.exponent;
        r.leading[k] = (uint16_t)p.leading;
        r.trailing[k] = (uint16_t)p.trailing;
        // A placeholder until refreshResultUnitIndices puts in the model's code. Radian and degree
        // parts keep the 0, which unitName ignores for them.
        r.unitIndex[k] = 0;
        ++k;
    }
}

// The index is a record's identity: findResultItemUnit and ResultUnitRecord refer to records by
// number, so entries with equal formulas, such as 2 and 13, stay separate and new ones go at the
// end together with a larger resultUnitCount. Slashes and brackets come only from the join
// characters, not from the sign of an exponent. With kN, m, sec and C, record 25 reads
// "m-kN/(sec-m-@C)".
void buildTable() {
    resultUnitTable[0] = ResultUnit{};
    setRecord(1, {{F, 1, 0, 0}});
    setRecord(2, {{L, 1, 0, 0}});
    setRecord(3, {{T, 1, 0, 0}});
    setRecord(4, {{L, 2, 0, 0}});
    setRecord(5, {{F, 1, 0, '-'}, {L, 1, 0, 0}});
    setRecord(6, {{F, 1, 0, 0}, {L, 1, '-', '/'}, {L, -1, 0, 0}});
    setRecord(7, {{L, 4, 0, 0}});
    setRecord(8, {{L, 3, 0, 0}});
    setRecord(9, {{F, 1, 0, '/'}, {L, -1, 0, 0}});
    setRecord(10, {{F, 1, 0, '/'}, {L, -2, 0, 0}});
    setRecord(11, {{F, 1, 0, '/'}, {L, -3, 0, 0}});
    setRecord(12, {{F, 1, 0, '/'}, {L, -2, 0, 0}});
    setRecord(13, {{L, 1, 0, 0}});
    setRecord(14, {{F, 1, 0, '/'}, {L, -2, 0, 0}});
    setRecord(15, {{F, 1, 0, '/'}, {L, -1, 0, 0}});
    setRecord(16, {{F, 1, '(', '/'}, {L, -1, 0, ')'}, {L, -1, '/', 0}});
    setRecord(17, {{F, 1, '(', '/'}, {L, -1, 0, ')'}, {L, -2, '/', 0}});
    setRecord(18, {{F, 1, 0, '-'}, {L, 1, 0, '/'}, {RAD, 1, 0, 0}});
    setRecord(19, {{F, 1, '(', '-'}, {L, 1, 0, '/'}, {RAD, -1, 0, ')'}, {L, -1, '/', 0}});
    setRecord(20, {{L, 1, 0, '/'}, {T, -1, 0, 0}});
    setRecord(21, {{L, 1, 0, '/'}, {T, -2, 0, 0}});
    setRecord(22, {{L, 3, 0, '/'}, {T, -1, 0, 0}});
    setRecord(23, {{L, 3, '(', '/'}, {T, -1, 0, ')'}, {L, -2, '/', 0}});
    setRecord(24, {{L, 1, 0, '-'}, {F, 1, 0, 0}});
    setRecord(25, {{L, 1, 0, '-'}, {F, 1, 0, '/'}, {T, -1, '(', '-'}, {L, -1, 0, '-'}, {C, -1, '@', ')'}});
    setRecord(26, {{L, 1, 0, '-'}, {F, 1, 0, '/'}, {T, -1, '(', '-'}, {L, -2, 0, '-'}, {C, -1, '@', ')'}});
    setRecord(27, {{L, 1, 0, '-'}, {F, 1, 0, '/'}, {T, -1, 0, 0}});
    setRecord(28, {{L, 1, '(', '-'}, {F, 1, 0, '/'}, {T, -1, 0, ')'}, {L, -3, '/', 0}});
    setRecord(29, {{L, 1, '(', '-'}, {F, 1, 0, '/'}, {T, -1, 0, ')'}, {L, -2, '/', 0}});
    setRecord(30, {{L, 2, 0, '/'}, {T, -2, '(', '-'}, {C, -1, '@', ')'}});
    setRecord(31, {{C, 1, '@', 0}});
    setRecord(32, {{C, 1, '@', '/'}, {L, -1, 0, 0}});
    setRecord(33, {{L, 1, 0, '/'}, {T, -1, 0, 0}});
    setRecord(34, {{L, 1, 0, 0}});
    // The join '^' stands for the two characters "/@", so with m and C this reads "(m/m)/@C".
    setRecord(35, {{L, 1, '(', '/'}, {L, -1, 0, ')'}, {C, -1, '^', 0}});
    setRecord(36, {{L, 2, 0, '/'}, {F, -1, 0, 0}});
    setRecord(37, {{DEG, 1, 0, 0}});
    setRecord(38, {{RAD, 1, 0, 0}});
    setRecord(39, {{RAD, 1, 0, '/'}, {T, -1, 0, 0}});
    setRecord(40, {{RAD, 1, 0, '/'}, {T, -2, 0, 0}});
    setRecord(41, {{L, 1, 0, '/'}, {L, -1, 0, 0}});
    setRecord(42, {{L, -1, '/', 0}});
    setRecord(43, {{F, 1, 0, 0}, {T, 1, '-', 0}, {L, -1, '/', 0}});
    setRecord(44, {{F, 1, '(', 0}, {T, 1, '-', 0}, {L, -1, '/', ')'}, {L, -2, '/', 0}});
    setRecord(45, {{L, 2, 0, '/'}, {T, -1, 0, 0}});
    // With kN, m and sec this reads "kN-sec2/m".
    setRecord(unitRecordMass, {{F, 1, 0, 0}, {T, 2, '-', 0}, {L, -1, '/', 0}});
}

// Appends as much of more as fits and cuts the rest silently; text must already be terminated.
// With a capacity of 8 and 5 characters used, 2 more go in, and strncat adds the terminator.
void appendText(char* text, size_t capacity, const char* more) {
    size_t used = std::strlen(text);
    // Besides stopping at a full buffer, this keeps the unsigned subtraction below from wrapping
    // round.
    if (used + 1 >= capacity) return;
    std::strncat(text, more, capacity - used - 1);
}

const char* joinText(uint16_t c) {
    switch (c) {
    case '(': return "(";
    case ')': return ")";
    case '-': return "-";
    case '/': return "/";
    case '@': return "@";
    case '^': return "/@";
    default: return "";
    }
}

// A code outside its list gives an empty name instead of a read past the array; composeUnitText
// still writes the joins and the power of such a part.
const char* unitName(int32_t kind, int16_t index) {
    switch (kind) {
    case F: return index >= 0 && index < 9 ? forceNames[index] : "";
    case L: return index >= 0 && index < 5 ? lengthNames[index] : "";
    case T: return index >= 0 && index < 3 ? timeNames[index] : "";
    case C: return index >= 0 && index < 3 ? temperatureNames[index] : "";
    case RAD: return "radian";
    case DEG: return "degree";
    default: return "";
    }
}

// Lets a first initResultUnits(false) build the table although no rebuild was asked for.
bool builtOnce = false;

}  // namespace

const char* unitCodeName(int32_t kind, int16_t index) { return unitName(kind, index); }

// Units off, "kN", "m", "sec", "C".
UnitSystem currentUnitSystem = {0, 1, 0, 0, 0};
UnitSystem preferredUnitSystem = {0, 1, 0, 0, 0};
ResultUnit resultUnitTable[resultUnitCount] = {};
const ResultUnit* displayItemUnit = nullptr;
const ResultUnit* secondDisplayItemUnit = nullptr;
// A cached getUnitSystemFactor for the model's units. It stays 1 until
// updateUnitWeightToMassFactor runs and does not follow later unit changes by itself.
double unitWeightToMassFactor = 1.0;

// Sets the exponents to 1 and clears the joins; kind and unitIndex are left as they were, so the
// caller has to fill in the kinds before the record is refreshed or composed.
void initResultUnitRecord(ResultUnit* record, int16_t partCount) {
    record->partCount = partCount;
    for (int16_t k = 0; k < partCount && k < 10; ++k) {
        record->exponent[k] = 1;
        record->leading[k] = record->trailing[k] = 0;
    }
}

// Copies the model's unit codes into the parts without checking them; an unknown code only shows
// later, as an empty name. Texts name the units of the last refresh, so this has to run again
// after currentUnitSystem changes.
void refreshResultUnitIndices(ResultUnit* record) {
    for (int16_t k = 0; k < record->partCount && k < 10; ++k) {
        switch (record->kind[k]) {
        case F: record->unitIndex[k] = currentUnitSystem.forceUnit; break;
        case L: record->unitIndex[k] = currentUnitSystem.lengthUnit; break;
        case T: record->unitIndex[k] = currentUnitSystem.timeUnit; break;
        case C: record->unitIndex[k] = currentUnitSystem.temperatureUnit; break;
        default: break;
        }
        record->refreshedIndex[k] = record->unitIndex[k];
    }
}

void initResultUnits(bool rebuild) {
    if (rebuild || !builtOnce) {
        // Only a rebuild replaces the model's units. A first call with false builds the table but
        // keeps currentUnitSystem, and the refresh below then reads whichever choice is in force.
        if (rebuild) currentUnitSystem = preferredUnitSystem;
        buildTable();
        builtOnce = true;
    }
    // Record 0 has no parts and so nothing to refresh.
    for (int16_t i = 1; i < resultUnitCount; ++i) refreshResultUnitIndices(&resultUnitTable[i]);
}

// Works on text that already holds a terminated string, which lets writeReportUnitColumn start
// with "(" and formatUnitLabelText with "unit=". Each part adds its leading join, name, power and
// trailing join: record 17 in kN and m grows from "(kN/" over "(kN/m)" to "(kN/m)/m2".
void composeUnitText(ResultUnit r, char* text, size_t capacity) {
    for (int16_t k = 0; k < r.partCount && k < 10; ++k) {
        appendText(text, capacity, joinText(r.leading[k]));
        appendText(text, capacity, unitName(r.kind[k], r.unitIndex[k]));
        // The sign is dropped because the joins already show the division: -2 prints as "2". A
        // power of 1 prints nothing, and neither does one outside 2 to 4.
        int16_t e = r.exponent[k] < 0 ? (int16_t)-r.exponent[k] : r.exponent[k];
        if (e >= 2 && e <= 4) {
            char digit[2] = {(char)('0' + e), 0};
            appendText(text, capacity, digit);
        }
        appendText(text, capacity, joinText(r.trailing[k]));
    }
}

void getUnitText(ResultUnit record, char* text, size_t capacity) {
    // Without room for even the terminator, text is left untouched.
    if (capacity == 0) return;
    text[0] = 0;
    composeUnitText(record, text, capacity);
}

void writeReportUnitColumn(FILE* file, ResultUnit record, int32_t width) {
    char unit[128] = "(";
    composeUnitText(record, unit, sizeof unit);
    appendText(unit, sizeof unit, ")");
    // A width below 1 writes nothing, and it would also make the index width - 1 negative.
    if (width < 1) return;
    // A text too long for the column is cut to one character less than its width.
    if ((int32_t)std::strlen(unit) >= width) {
        // An exact fit is cut too: "(kN/m2)" has 7 characters, so a width of 7 gives "(kN/m2",
        // while a width of 10 gives the whole text and 3 blanks. The cut text is not padded, so it
        // takes up one column less than the width.
        unit[width - 1] = 0;
        std::fprintf(file, "%s", unit);
        return;
    }
    std::fprintf(file, "%-*s", (int)width, unit);
}

void formatUnitLabelText(ResultUnit record, bool prefix, char* text, size_t capacity) {
    if (capacity == 0) return;
    text[0] = 0;
    // Tested before the prefix is added, so a record without parts never gets "unit=".
    if (record.partCount == 0) {
        appendText(text, capacity, "dimensionless");
        return;
    }
    if (prefix) appendText(text, capacity, "unit=");
    composeUnitText(record, text, capacity);
}

// Looks for an exact, case-sensitive match and returns a pointer into resultUnitTable, so the
// caller sees later refreshes of that record. Null means the name is unknown or empty; the
// gradients instead give record 0, which is dimensionless but not null.
const ResultUnit* findResultItemUnit(const char* name) {
    if (!name || !name[0]) return nullptr;
    struct Group {
        // -1 marks the flux names, whose record depends on the analysis kind and is chosen at
        // lookup.
        int16_t record;
        const char* names[26];
    };
    static const Group groups[] = {
        {12, {"Normal Stress X", "Normal Stress Y", "Normal Stress Z", "Circumf. Stress", "Shear Stress XY",
              "Shear Stress YZ", "Shear Stress ZX", "Princ Stress 1", "Princ Stress 2", "Princ Stress 3",
              "Max Shear Stress", "Bending Stress X", "Bending Stress Y", "Bending Stress XY", "Membrane Stress X",
              "Membrane Stress Y", "Membrane Stress XY", "Membrane Stress YZ", "Membrane Stress ZX", "Skin Stress X",
              "Skin Stress Y", "Skin Stress XY", "Equivalent Stress", "Pore Pressure", "Excess Pore Press"}},
        {13, {"Displacement X", "Displacement Y", "Displacement Z", "Displacement Norm", "Settlement", "Displacement"}},
        {5, {"Torsional Moment", "Bending Moment", "Bending Moment Z", "Bending Moment Y"}},
        {6, {"Bending Moment X", "Bending Moment XY", "Princ Moment 1", "Princ Moment 2"}},
        {1, {"Axial Force", "Shear Force", "Shear Y", "Shear Z", "Reaction"}},
        {20, {"Velocity X", "Velocity Y", "Velocity Z", "Velocity Norm", "Velocity in X Dir", "Velocity in Y Dir",
              "Velocity in Z Dir"}},
        {39, {"Angular Veloc. X", "Angular Veloc. Y"}},
        {21, {"Acceleration X", "Acceleration Y", "Acceleration Z", "Acceleration Norm"}},
        {40, {"Angular Acceler. X", "Angular Acceler. Y"}},
        {38, {"Rotation X", "Rotation Y", "Rotation XY", "Princ Rotation 1", "Princ Rotation 2"}},
        {31, {"Temperature"}},
        {2, {"Hydraulic Head"}},
        {0, {"Gradient Norm", "Gradient in X Dir", "Gradient in Y Dir", "Gradient in Z Dir"}},
        {-1, {"Heat Flux Norm", "Flux in X Dir", "Flux in Y Dir", "Flux in Z Dir"}},
        {24, {"Energy Error Value"}},
        {42, {"Curvature X", "Curvature Y", "Curvature XY", "Princ Curvature 1", "Princ Curvature 2"}},
        {9, {"Membrane Force X", "Membrane Force Y", "Membrane Force XY", "Membrane Force YZ", "Membrane Force ZX",
             "Transverse Shear Force Sy", "Transverse Shear Force Sx"}},
    };
    for (const Group& g : groups)
        for (const char* n : g.names) {
            // Unfilled entries of names are null, so the first null ends this group and the search
            // goes on with the next.
            if (!n) break;
            if (std::strcmp(n, name) != 0) continue;
            // In m, kN and sec a flux reads "(m3/sec)/m2" for a seepage kind and "(m-kN/sec)/m2"
            // otherwise.
            int16_t record = g.record >= 0 ? g.record : isSeepageKind() ? 23 : 29;
            return &resultUnitTable[record];
        }
    return nullptr;
}

// The text comes out empty both for an unknown name and for a dimensionless item;
// findResultItemUnit tells the two apart.
void findResultUnitText(const char* itemName, char* text, size_t capacity) {
    if (capacity == 0) return;
    text[0] = 0;
    if (const ResultUnit* unit = findResultItemUnit(itemName)) getUnitText(*unit, text, capacity);
}

double lengthUnitInMetres(int16_t code) { return getLengthUnitSize(code); }
double timeUnitInSeconds(int16_t code) { return code >= 0 && code < 3 ? timeSeconds[code] : 1.0; }
// The factor 1000 turns the kilonewton sizes of getForceUnitSize into newtons. A code outside the
// list counts as one newton.
double forceUnitInNewtons(int16_t code) { return code >= 0 && code < 9 ? 1000.0 * getForceUnitSize(code) : 1.0; }

double getAtmosphericPressure(int16_t unitsOn, int16_t forceUnit, int16_t lengthUnit) {
    if (!unitsOn) return atmosphereInPascal;
    double length = lengthUnitInMetres(lengthUnit);
    // Pressure is force per area, so the length size enters squared and the force size divides: in
    // kN and m the result is 101325 * 1 * 1 / 1000 = 101.325.
    return atmosphereInPascal * length * length / forceUnitInNewtons(forceUnit);
}

double getUnitSystemFactor(const UnitSystem& units) {
    if (!units.unitsOn) return 1.0;
    // Guards the timeSeconds index as well as the length code; the neutral 1 makes
    // convertByUnitSystem return its value unchanged.
    if (units.lengthUnit < 0 || units.lengthUnit > 4 || units.timeUnit < 0 || units.timeUnit > 2) return 1.0;
    // An acceleration carries the time unit squared.
    double s = timeSeconds[units.timeUnit];
    // With m and sec this is standardGravity itself; with m and hour it is multiplied by 3600 *
    // 3600 = 12960000, and a smaller length unit raises it further.
    return standardGravity / getLengthUnitSize(units.lengthUnit) * s * s;
}

// Divides by the factor, since weight is mass times gravity, and works it out afresh on each call
// instead of reading unitWeightToMassFactor.
double convertByUnitSystem(double value) { return value / getUnitSystemFactor(currentUnitSystem); }
void updateUnitWeightToMassFactor() { unitWeightToMassFactor = getUnitSystemFactor(currentUnitSystem); }
double keepUnitValue(double value) { return value; }
// This and the time and force conversions below go by the unit codes alone and do not look at
// unitsOn.
double convertLengthToMetres(double value) { return value * lengthUnitInMetres(currentUnitSystem.lengthUnit); }
double convertTimeToSeconds(double value) { return value * timeUnitInSeconds(currentUnitSystem.timeUnit); }
// The result is in kilonewtons, not newtons: 5000 with the unit N gives 5.
double convertForceByUnitFactor(double value) { return value * forceUnitInNewtons(currentUnitSystem.forceUnit) / 1000.0; }

// In a seepage analysis the value is a length per time and comes out in metres per second, so 36
// m/hour gives 0.01. In the others it is a force per time in kilonewtons per second, so 7200
// kN/hour gives 2.
double convertRateToBaseUnits(double value) {
    if (analysisSettings.analysisFamily == analysisSeepage) return value * convertLengthToMetres(1.0) / convertTimeToSeconds(1.0);
    return value * convertForceByUnitFactor(1.0) / convertTimeToSeconds(1.0);
}

// Goes a character at a time because raised characters need another font. Measuring takes the same
// path without the draw call, so both modes give the same advance.
int32_t drawUnitText(const char* text, int32_t x, int32_t y, int16_t sizeCode, bool bold, bool measureOnly) {
    int32_t start = x;
    for (const char* c = text; *c; ++c) {
        // Powers and the degree mark are raised.
        bool raised = (*c >= '2' && *c <= '8') || *c == '@';
        // The font has to be selected before measureTextExtent, as the extent depends on it, and
        // the previous one is put back after each character.
        FontRef before = selectFontBySizeClass(sizeCode, bold, raised);
        char one = *c == '@' ? 'o' : *c;
        char cell[2] = {one, 0};
        int32_t w = 0, h = 0;
        measureTextExtent(cell, &w, &h);
        if (!measureOnly) drawCharAt(x, y, one);
        if (before) selectFont(before);
        // The degree mark advances by a fixed 5 pixels, not by its measured width.
        x += *c == '@' ? 5 : w;
    }
    return x - start;
}

int32_t formatUnitLabel(int32_t x, int32_t y, ResultUnit record, int16_t sizeCode, bool bold, bool prefix,
                        bool measureOnly) {
    char text[128];
    formatUnitLabelText(record, prefix, text, sizeof text);
    int32_t width = drawUnitText(text, x, y, sizeCode, bold, measureOnly);
    return measureOnly ? width : 0;
}

// Odd classes are regular and even ones bold, so class 5 gives size 11 regular and class 6 size 11
// bold.
void getLegendFontStyle(int16_t sizeClass, int16_t* sizeCode, bool* bold) {
    static const int16_t codes[8] = {10, 10, 10, 10, 11, 11, 12, 12};
    if (sizeClass < 1 || sizeClass > 8) return;
    *sizeCode = codes[sizeClass - 1];
    *bold = sizeClass % 2 == 0;
}

namespace {

// "unit=" and the unit, outlined in the halo colour.
void drawHaloedUnitLabel(int32_t x, int32_t y, const ResultUnit& unit, int16_t sizeCode, bool bold) {
    // The four copies shifted by one pixel go first, so that the label drawn last lies on top of
    // them. The text colour is left at the foreground colour.
    setInverseForegroundTextColor();
    static const int32_t halo[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& d : halo) formatUnitLabel(x + d[0], y + d[1], unit, sizeCode, bold, true, false);
    setForegroundTextColor();
    formatUnitLabel(x, y, unit, sizeCode, bold, true, false);
}

}  // namespace

int32_t drawLegendUnitLabels(int32_t x, int32_t y) {
    if (!currentUnitSystem.unitsOn) return y;
    int16_t sizeCode = 10;
    bool bold = false;
    getLegendFontStyle(updateLabelCharSize(), &sizeCode, &bold);
    // One and a half character heights in whole pixels: a height of 13 gives 39 / 2 = 19.
    int32_t step = (3 * labelCharHeight) / 2;
    for (const ResultUnit* unit : {displayItemUnit, secondDisplayItemUnit}) {
        // An unset item takes no space, so the second label moves up into the place of a missing
        // first one.
        if (!unit) continue;
        y += step;
        drawHaloedUnitLabel(x, y, *unit, sizeCode, bold);
    }
    return y;
}

// Moves down by one character height, not the one and a half of the legend, and returns y
// unchanged when units are off.
int32_t drawMemberDiagramUnitLabel(int32_t x, int32_t y, const ResultUnit& unit) {
    if (!currentUnitSystem.unitsOn) return y;
    int16_t sizeCode = 10;
    bool bold = false;
    getLegendFontStyle(updateLabelCharSize(), &sizeCode, &bold);
    y += labelCharHeight;
    drawHaloedUnitLabel(x, y, unit, sizeCode, bold);
    return y;
}
