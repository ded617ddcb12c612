// The performance of the rafter frame over a range of rafter counts and rafter sections:
// its two axes, kept sorted, with the current house's entry added to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int16_t performanceAxisCapacity = 200;
// The entries of each axis the design-variable dialog shows and edits.
constexpr int16_t designVariableRows = 20;

struct PerformanceCurveTable {
    int32_t performanceTableOffset;         // where the next write puts the table
    int32_t storedPerformanceTableOffset;   // the table in the model file, 0 for none
    int16_t rafterCountAxisLength;
    int16_t rafterCountAxis[performanceAxisCapacity];   // ascending
    int16_t sectionAxisLength;
    // Parallel over the section axis, ascending by the area key (size - wall) x pi x wall.
    double sectionAreaKeys[performanceAxisCapacity];
    double rafterSectionSizes[performanceAxisCapacity], rafterSectionWalls[performanceAxisCapacity];
    double purlinSectionSizes[performanceAxisCapacity], purlinSectionWalls[performanceAxisCapacity];
    int16_t purlinVariationMode;            // 1 ratio to the rafter, 2 variable, 3 constant
    double tableHouseLength;
    double purlinSectionRatio;
    std::vector<std::vector<double>> performanceValues;   // a row per rafter count
    // Each design method's stored sweep, a row per rafter count, NaN where a point has no
    // value (its solve failed or its members carry no stress); empty when not run.
    std::vector<std::vector<double>> methodValues[3];
    // The axes as the design-variable dialog found them (the lengths, the entries it
    // shows, the purlin variation and ratio), for its Cancel.
    struct AxesBackup {
        int16_t rafterCountAxisLength, sectionAxisLength, purlinVariationMode;
        double purlinSectionRatio;
        int16_t rafterCounts[designVariableRows];
        double rafterSizes[designVariableRows], rafterWalls[designVariableRows];
        double purlinSizes[designVariableRows], purlinWalls[designVariableRows];
    } backup;
};
PerformanceCurveTable& performanceCurveTable();

// The area of a pipe of the outer size and wall: the section axis's sort key.
double pipeSectionAreaKey(double size, double wall);
// A new table: the rafter counts of "No. of Main Frames", the sections of "Main Frame
// Section" with purlins in ratio 1, then sorted with the house's own entry added.
void startPerformanceCurveTable();
// Both axes ascending, the area keys worked afresh; entries of equal value keep their order.
void sortPerformanceCurveTable();
// A section added in order of its area key, before any entry of the same key. Nothing
// added (false) when an entry's size and wall both lie within 1e-5 of it, or when the
// axis is full.
bool addPerformanceCurveSection(double size, double wall);
// A rafter count added in order; false when it is there already or the axis is full.
bool addPerformanceCurveRafterCount(int16_t count);
// The house's rafter section and rafter count added to the axes.
void addPerformanceCurveEntry();
// True keeps the axes as they stand, false puts the kept ones back.
void backupDesignVariables(bool save);

// The table block as the model file holds it after its results: ten 16-bit words (the two
// axis lengths, the purlin mode, seven times -1), the rafter counts, the five section
// arrays, the house length and the purlin ratio; little-endian.
std::vector<uint8_t> encodePerformanceCurveTable();
// Reads a block into the table. A block cut short or with an axis longer than 200 (or
// negative) is refused, the table as it was.
bool decodePerformanceCurveTable(const uint8_t* bytes, size_t length);
