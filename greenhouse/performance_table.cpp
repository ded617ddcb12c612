// The performance-curve table's axes.
#include "greenhouse/performance_table.h"

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/menu_item_lists.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

// Builds, sorts, extends and serializes the two axes of one static table. A new table is filled
// from the menu lists, sorted, and only then given the current house's values, because the insert
// functions search for their place and rely on ascending order. Every section insert goes through
// placeSection, which keeps the five section arrays in step. Encoding and decoding work on the
// same table, and decoding replaces it only after the whole block has been read.
constexpr double sameSectionTolerance = 1e-5;

PerformanceCurveTable tableState{};

// Opens a gap at the given place by moving later entries up one, last first so that none is
// overwritten. With three entries and place 1, entry 2 moves to 3, entry 1 to 2, and the length
// becomes 4. The caller must make sure that the axis has room and that the place is not beyond the
// length. Purlin dimensions are the rafter's times the current ratio, whatever the variation mode.
void placeSection(PerformanceCurveTable& t, int16_t at, double size, double wall) {
    for (int16_t i = t.sectionAxisLength; i > at; --i) {
        t.sectionAreaKeys[i] = t.sectionAreaKeys[i - 1];
        t.rafterSectionSizes[i] = t.rafterSectionSizes[i - 1], t.rafterSectionWalls[i] = t.rafterSectionWalls[i - 1];
        t.purlinSectionSizes[i] = t.purlinSectionSizes[i - 1], t.purlinSectionWalls[i] = t.purlinSectionWalls[i - 1];
    }
    t.sectionAreaKeys[at] = pipeSectionAreaKey(size, wall);
    t.rafterSectionSizes[at] = size, t.rafterSectionWalls[at] = wall;
    t.purlinSectionSizes[at] = t.purlinSectionRatio * size, t.purlinSectionWalls[at] = t.purlinSectionRatio * wall;
    ++t.sectionAxisLength;
}

}  // namespace

PerformanceCurveTable& performanceCurveTable() { return tableState; }

// This is the mean diameter times pi times the wall: 50 x 2 gives 48 x pi x 2, about 301.6.
// Different sections can share a key, so it orders the axis but does not identify a section.
double pipeSectionAreaKey(double size, double wall) { return (size - wall) * M_PI * wall; }

void startPerformanceCurveTable() {
    PerformanceCurveTable& t = tableState;
    // The place of the table in the model file has to outlive the reset below, which zeroes every
    // other field and empties the stored sweeps.
    const int32_t kept = t.storedPerformanceTableOffset;
    t = PerformanceCurveTable{};
    t.storedPerformanceTableOffset = kept;
    t.purlinVariationMode = 1;
    // The ratio must be set before any section is placed: placeSection multiplies by it, and the
    // zero left by the reset would give purlins without size.
    t.purlinSectionRatio = 1.0;
    const MenuItemList& counts = greenhouseMenuItems().lists[rafterCountListCode - 1];
    for (int16_t i = 0; i < counts.count && i < menuItemSlots; ++i) t.rafterCountAxis[t.rafterCountAxisLength++] = counts.counts[i];
    const MenuItemList& sections = greenhouseMenuItems().lists[rafterSectionListCode - 1];
    // Sections are appended in menu order without a duplicate check, so the area keys may be out
    // of order until the sort below.
    for (int16_t i = 0; i < sections.count && i < menuItemSlots; ++i)
        placeSection(t, t.sectionAxisLength, sections.values[i], sections.secondValues[i]);
    sortPerformanceCurveTable();
    addPerformanceCurveEntry();
}

void sortPerformanceCurveTable() {
    PerformanceCurveTable& t = tableState;
    std::stable_sort(t.rafterCountAxis, t.rafterCountAxis + t.rafterCountAxisLength);
    const int16_t n = t.sectionAxisLength;
    // A size or wall changed in place leaves its key stale, so the keys are derived again before
    // anything is compared.
    for (int16_t i = 0; i < n; ++i) t.sectionAreaKeys[i] = pipeSectionAreaKey(t.rafterSectionSizes[i], t.rafterSectionWalls[i]);
    std::vector<int16_t> order((size_t)n);
    std::iota(order.begin(), order.end(), (int16_t)0);
    // Sorting an index list rather than one array lets the same permutation be applied to all five
    // section arrays.
    std::stable_sort(order.begin(), order.end(), [&](int16_t a, int16_t b) { return t.sectionAreaKeys[a] < t.sectionAreaKeys[b]; });
    // The rows are read from this copy, since writing row i in place could destroy a row that a
    // later i still needs.
    const PerformanceCurveTable before = t;
    for (int16_t i = 0; i < n; ++i) {
        const int16_t k = order[(size_t)i];
        t.sectionAreaKeys[i] = before.sectionAreaKeys[k];
        t.rafterSectionSizes[i] = before.rafterSectionSizes[k], t.rafterSectionWalls[i] = before.rafterSectionWalls[k];
        t.purlinSectionSizes[i] = before.purlinSectionSizes[k], t.purlinSectionWalls[i] = before.purlinSectionWalls[k];
    }
}

void backupDesignVariables(bool save) {
    PerformanceCurveTable& t = tableState;
    PerformanceCurveTable::AxesBackup& b = t.backup;
    if (save) {
        b.rafterCountAxisLength = t.rafterCountAxisLength, b.sectionAxisLength = t.sectionAxisLength;
        b.purlinVariationMode = t.purlinVariationMode, b.purlinSectionRatio = t.purlinSectionRatio;
    } else {
        t.rafterCountAxisLength = b.rafterCountAxisLength, t.sectionAxisLength = b.sectionAxisLength;
        t.purlinVariationMode = b.purlinVariationMode, t.purlinSectionRatio = b.purlinSectionRatio;
    }
    // All 20 rows are copied in either direction, whatever the axis length. Entries from the 21st
    // on are not part of the backup, and neither are the area keys, which
    // sortPerformanceCurveTable derives from the sizes and walls.
    for (int16_t i = 0; i < designVariableRows; ++i) {
        if (save) {
            b.rafterCounts[i] = t.rafterCountAxis[i];
            b.rafterSizes[i] = t.rafterSectionSizes[i], b.rafterWalls[i] = t.rafterSectionWalls[i];
            b.purlinSizes[i] = t.purlinSectionSizes[i], b.purlinWalls[i] = t.purlinSectionWalls[i];
        } else {
            t.rafterCountAxis[i] = b.rafterCounts[i];
            t.rafterSectionSizes[i] = b.rafterSizes[i], t.rafterSectionWalls[i] = b.rafterWalls[i];
            t.purlinSectionSizes[i] = b.purlinSizes[i], t.purlinSectionWalls[i] = b.purlinWalls[i];
        }
    }
}

bool addPerformanceCurveSection(double size, double wall) {
    PerformanceCurveTable& t = tableState;
    for (int16_t i = 0; i < t.sectionAxisLength; ++i)
        if (std::fabs(t.rafterSectionSizes[i] - size) < sameSectionTolerance &&
            std::fabs(t.rafterSectionWalls[i] - wall) < sameSectionTolerance)
            return false;
    // The axes hold 200 entries each: a further one is refused rather than written past them.
    if (t.sectionAxisLength >= performanceAxisCapacity) return false;
    const double key = pipeSectionAreaKey(size, wall);
    int16_t at = 0;
    while (at < t.sectionAxisLength && t.sectionAreaKeys[at] < key) ++at;
    placeSection(t, at, size, wall);
    return true;
}

bool addPerformanceCurveRafterCount(int16_t count) {
    PerformanceCurveTable& t = tableState;
    int16_t at = 0;
    while (at < t.rafterCountAxisLength && t.rafterCountAxis[at] < count) ++at;
    // In an ascending axis an equal count can only stand where the search stopped. For 10, 12, 16
    // and a new 14 the search stops at 16, which then moves up.
    if (at < t.rafterCountAxisLength && t.rafterCountAxis[at] == count) return false;
    if (t.rafterCountAxisLength >= performanceAxisCapacity) return false;
    for (int16_t i = t.rafterCountAxisLength; i > at; --i) t.rafterCountAxis[i] = t.rafterCountAxis[i - 1];
    t.rafterCountAxis[at] = count;
    ++t.rafterCountAxisLength;
    return true;
}

void addPerformanceCurveEntry() {
    const GreenhouseDefinition& d = greenhouseDefinition;
    // The results are ignored on purpose of the call: a section or count already on its axis
    // simply leaves that axis as it is.
    addPerformanceCurveSection(d.rafterSection.dimensions[0], d.rafterSection.dimensions[2]);
    addPerformanceCurveRafterCount(d.rafterCount);
}

namespace {

void put16(std::vector<uint8_t>& b, int32_t v) {
    b.push_back((uint8_t)v), b.push_back((uint8_t)((uint32_t)v >> 8));
}
void putReal(std::vector<uint8_t>& b, double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int k = 0; k < 8; ++k) b.push_back((uint8_t)(u >> (8 * k)));
}

// Failure is sticky: after one read past the end, each later read returns 0 and does not advance,
// so callers can read a whole run and test the flag once.
struct BlockReader {
    const uint8_t* bytes;
    size_t length, at;
    bool failed;
    bool take(size_t n) {
        // Comparing with the bytes left, rather than adding n to the position, cannot overflow,
        // and the position never passes the length.
        if (failed || n > length - at) failed = true;
        return !failed;
    }
    int16_t s16() {
        if (!take(2)) return 0;
        const int16_t v = (int16_t)(uint16_t)(bytes[at] | bytes[at + 1] << 8);
        at += 2;
        return v;
    }
    double real() {
        if (!take(8)) return 0;
        uint64_t u = 0;
        for (int k = 0; k < 8; ++k) u |= (uint64_t)bytes[at + (size_t)k] << (8 * k);
        at += 8;
        double v;
        std::memcpy(&v, &u, 8);
        return v;
    }
};

}  // namespace

// The size follows from the axis lengths: 20 bytes of header, 2 per rafter count, 40 per section
// and 16 at the end. Three counts and two sections make 20 + 6 + 80 + 16 = 122 bytes.
std::vector<uint8_t> encodePerformanceCurveTable() {
    const PerformanceCurveTable& t = tableState;
    std::vector<uint8_t> b;
    put16(b, t.rafterCountAxisLength), put16(b, t.sectionAxisLength), put16(b, t.purlinVariationMode);
    for (int k = 0; k < 7; ++k) put16(b, -1);
    for (int16_t i = 0; i < t.rafterCountAxisLength; ++i) put16(b, t.rafterCountAxis[i]);
    for (const double* a : {t.sectionAreaKeys, t.rafterSectionSizes, t.rafterSectionWalls, t.purlinSectionSizes,
                            t.purlinSectionWalls})
        for (int16_t i = 0; i < t.sectionAxisLength; ++i) putReal(b, a[i]);
    putReal(b, t.tableHouseLength), putReal(b, t.purlinSectionRatio);
    return b;
}

bool decodePerformanceCurveTable(const uint8_t* bytes, size_t length) {
    BlockReader r{bytes, bytes ? length : 0, 0, false};
    // Reading goes into a copy, so a refused block leaves the live table untouched, and fields
    // that the block does not carry, such as the file offsets, keep their values.
    PerformanceCurveTable t = tableState;
    t.rafterCountAxisLength = r.s16(), t.sectionAxisLength = r.s16(), t.purlinVariationMode = r.s16();
    for (int k = 0; k < 7; ++k) r.s16();
    // Axes past their room would be read over the table's end.
    if (r.failed || t.rafterCountAxisLength < 0 || t.rafterCountAxisLength > performanceAxisCapacity ||
        t.sectionAxisLength < 0 || t.sectionAxisLength > performanceAxisCapacity)
        return false;
    for (int16_t i = 0; i < t.rafterCountAxisLength; ++i) t.rafterCountAxis[i] = r.s16();
    for (double* a : {t.sectionAreaKeys, t.rafterSectionSizes, t.rafterSectionWalls, t.purlinSectionSizes,
                      t.purlinSectionWalls})
        for (int16_t i = 0; i < t.sectionAxisLength; ++i) a[i] = r.real();
    t.tableHouseLength = r.real(), t.purlinSectionRatio = r.real();
    if (r.failed) return false;
    // These values were laid out by the previous axes and would no longer match the rows and
    // columns just read.
    t.performanceValues.clear();
    tableState = t;
    return true;
}
