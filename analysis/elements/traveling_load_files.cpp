// Reading and writing the traveling load's data file and reading its load library.
#include "analysis/elements/traveling_load_files.h"

#include "analysis/elements/traveling_loads.h"
#include "model/companion_files.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// The library's text: values separated by blanks, newlines and zero bytes; before a
// value one comment line (starting with '*') may stand.
struct LibraryText {
    // The read position moves forward through the text, so the calls must come in the order in
    // which the values are stored.
    std::string text;
    size_t at;
    void skipToValue() {
        auto separator = [&](char c) { return c == '\n' || c == '\r' || c == '\0' || c == ' ' || c == '\t'; };
        while (at < text.size() && separator(text[at])) ++at;
        if (at < text.size() && text[at] == '*') {
            // The comment ends at its newline, which the second loop then skips with the other
            // separators. Only one comment line is passed over: a second one stays in place and
            // makes a following number read fail.
            size_t end = text.find('\n', at);
            at = end == std::string::npos ? text.size() : end;
            while (at < text.size() && separator(text[at])) ++at;
        }
    }
    bool readInt(int16_t* value) {
        skipToValue();
        const char* start = text.c_str() + at;
        char* end = nullptr;
        long v = std::strtol(start, &end, 10);
        // Fails when no digits stand here or the number does not fit 16 bits, without moving past
        // the number. The range test comes before the cast, which would otherwise change the value
        // silently.
        if (end == start || v < -32768 || v > 32767) return false;
        // Continues right behind the last digit used. A text of "12.5" read as an integer gives
        // 12, and the next read starts at ".5".
        at += (size_t)(end - start);
        *value = (int16_t)v;
        return true;
    }
    bool readReal(double* value) {
        skipToValue();
        const char* start = text.c_str() + at;
        char* end = nullptr;
        double v = std::strtod(start, &end);
        if (end == start) return false;
        at += (size_t)(end - start);
        *value = v;
        return true;
    }
    bool readName(char name[256]) {
        skipToValue();
        if (at >= text.size()) return false;
        // A name runs to the end of its line and may contain blanks, unlike the numbers. One that
        // starts with '*' would be skipped as a comment.
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        at = end == std::string::npos ? text.size() : end;
        // Longer names are cut to 255 characters plus the terminating zero.
        std::snprintf(name, 256, "%s", line.c_str());
        return true;
    }
};

// One train; false when the text ends before it does.
bool readLibraryEntry(LibraryText& in, TravelingLoadLibraryEntry* e) {
    *e = TravelingLoadLibraryEntry{};
    int16_t n = 0, uniform = 0;
    // The header of a train is its name, the number of point loads and the uniform switch, in this
    // order. A negative count ends the reading of the library.
    if (!in.readName(e->name) || !in.readInt(&n) || !in.readInt(&uniform) || n < 0) return false;
    // Loads beyond the limit are read but not stored, so that the next train is found at the right
    // place. With a limit of 30 and a count of 32, all 32 pairs are consumed and the first 30
    // kept.
    for (int16_t i = 0; i < n; ++i) {
        double x, p;
        if (!in.readReal(&x) || !in.readReal(&p)) return false;
        if (i < travelingPointLoadLimit) e->position[i] = x, e->magnitude[i] = p;
    }
    e->count = std::min<int16_t>(n, travelingPointLoadLimit);
    // The two uniform values stand in the text only when the switch is not zero; without them the
    // entry keeps its zeros.
    if (uniform) {
        if (!in.readReal(&e->uniformValues[0]) || !in.readReal(&e->uniformValues[1])) return false;
        e->uniformOn = 1;
    }
    return true;
}

// Counterpart of takeEntryIntoPattern. Both must handle the same fields, otherwise loads would be
// lost when the selection leaves "User Defined" and comes back.
TravelingLoadLibraryEntry entryOfPattern(const char* name) {
    const TravelingLoadPattern& p = travelingLoad.pattern;
    TravelingLoadLibraryEntry e{};
    std::snprintf(e.name, sizeof e.name, "%s", name);
    e.count = p.pointLoadCount;
    e.uniformOn = p.uniformLoadOn;
    std::copy(p.position, p.position + travelingPointLoadLimit, e.position);
    std::copy(p.magnitude, p.magnitude + travelingPointLoadLimit, e.magnitude);
    e.uniformValues[0] = p.fileUniformValues[0], e.uniformValues[1] = p.fileUniformValues[1];
    return e;
}

// Replaces only the loads; the pattern's other settings, such as speed and direction, stay as they
// are.
void takeEntryIntoPattern(const TravelingLoadLibraryEntry& e) {
    TravelingLoadPattern& p = travelingLoad.pattern;
    p.pointLoadCount = e.count;
    std::copy(e.position, e.position + travelingPointLoadLimit, p.position);
    std::copy(e.magnitude, e.magnitude + travelingPointLoadLimit, p.magnitude);
    p.uniformLoadOn = (uint8_t)(e.uniformOn ? 1 : 0);
    p.fileUniformValues[0] = e.uniformValues[0], p.fileUniformValues[1] = e.uniformValues[1];
}

}  // namespace

bool writeTravelingLoadFile(FILE* file) {
    const TravelingLoadPattern& p = travelingLoad.pattern;
    if (!file) return false;
    // The order written here is the order readTravelingLoadFile expects. After the first failed
    // write, ok stops the remaining ones.
    bool ok = std::fprintf(file, "%d\n%d %d\n", travelingLoadFileCode, p.pointLoadCount, p.uniformLoadOn ? 1 : 0) > 0;
    for (int16_t i = 0; ok && i < p.pointLoadCount; ++i)
        ok = std::fprintf(file, "%.17g %.17g\n", p.position[i], p.magnitude[i]) > 0;
    if (ok && p.uniformLoadOn)
        ok = std::fprintf(file, "%.17g %.17g\n", p.fileUniformValues[0], p.fileUniformValues[1]) > 0;
    // Flushing brings an error of the buffered output into the result. The file stays open for the
    // caller to close.
    return ok && std::fflush(file) == 0;
}

bool readTravelingLoadFile(const std::string& path) {
    FILE* file = openCompanionFileAt(path, travelingLoadFileCode);
    if (!file) return false;
    int n = 0, uniform = 0;
    bool ok = std::fscanf(file, "%d %d", &n, &uniform) == 2;
    // The count is checked before the loop below, because it bounds the writes into the fixed
    // arrays.
    if (ok && (n < 0 || n > travelingPointLoadLimit)) {
        reportNoticeFormat("The number of traveling loads is between 0 and %d.", travelingPointLoadLimit);
        std::fclose(file);
        return false;
    }
    // Everything is read into local arrays first and copied only once complete, which keeps the
    // pattern intact when the file ends early.
    double position[travelingPointLoadLimit] = {}, magnitude[travelingPointLoadLimit] = {}, values[2] = {};
    for (int i = 0; ok && i < n; ++i) ok = std::fscanf(file, "%lf %lf", &position[i], &magnitude[i]) == 2;
    if (ok && uniform) ok = std::fscanf(file, "%lf %lf", &values[0], &values[1]) == 2;
    std::fclose(file);
    if (!ok) {
        reportNotice("The traveling load data file ends before its values do.");
        return false;
    }
    TravelingLoadPattern& p = travelingLoad.pattern;
    p.pointLoadCount = (int16_t)n;
    std::copy(position, position + travelingPointLoadLimit, p.position);
    std::copy(magnitude, magnitude + travelingPointLoadLimit, p.magnitude);
    p.uniformLoadOn = uniform ? 1 : 0;
    p.fileUniformValues[0] = values[0], p.fileUniformValues[1] = values[1];
    return true;
}

void readTravelingLoadLibrary(const std::string& path) {
    TravelingLoadLibrary& library = travelingLoad.library;
    // The old entries go first, so a file that cannot be opened still leads to a library with just
    // the user entry.
    library.entries.clear();
    std::ifstream file(path, std::ios::binary);
    if (file) {
        LibraryText in{std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), 0};
        int16_t sets = 0;
        if (in.readInt(&sets) && (sets < 0 || sets > travelingLibraryLimit)) {
            reportNotice("Invalid travel load library.");
            sets = 0;
        }
        for (int16_t s = 0; s < sets; ++s) {
            TravelingLoadLibraryEntry e;
            // Only complete trains are added; after a broken one the position in the text can no
            // longer be relied on.
            if (!readLibraryEntry(in, &e)) break;
            library.entries.push_back(e);
        }
    }
    // Taken before the user entry is appended, so it equals that entry's index: with 3 trains it
    // is 3.
    int16_t count = (int16_t)library.entries.size();
    library.entries.push_back(TravelingLoadLibraryEntry{});
    std::snprintf(library.entries.back().name, 256, "%s", "User Defined");
    // The search treats the last entry as the user's, so it may run only after that entry has been
    // appended.
    library.selected = findMatchingLibraryEntry();
    TravelingLoadLibraryEntry& user = library.entries.back();
    // A pattern that equals no train is kept as the user entry instead of being lost.
    if (library.selected == count && travelingLoad.pattern.pointLoadCount > 0) user = entryOfPattern("User Defined");
    // An empty user entry gets two loads of -1 at 0 and 5 to start from. Only the library changes
    // here, not the pattern.
    if (user.count == 0) {
        user.count = 2;
        user.position[0] = 0.0, user.position[1] = 5.0;
        user.magnitude[0] = user.magnitude[1] = -1.0;
        user.uniformOn = 0;
    }
}

int16_t findMatchingLibraryEntry() {
    const TravelingLoadLibrary& library = travelingLoad.library;
    const TravelingLoadPattern& p = travelingLoad.pattern;
    // The last entry is left out of the comparison. An empty library counts as size 1, which gives
    // 0 trains instead of -1.
    int16_t trains = (int16_t)std::max<size_t>(library.entries.size(), 1) - 1;
    for (int16_t k = 0; k < trains; ++k) {
        const TravelingLoadLibraryEntry& e = library.entries[(size_t)k];
        bool same = e.count == p.pointLoadCount && (e.uniformOn != 0) == (p.uniformLoadOn != 0);
        for (int16_t i = 0; same && i < e.count; ++i)
            same = std::fabs(e.position[i] - p.position[i]) <= 1e-6 && e.magnitude[i] == p.magnitude[i];
        // The uniform values must agree even when the switch is off. Positions and these values
        // may differ by 1e-6, while the magnitudes must be exactly equal.
        for (int v = 0; same && v < 2; ++v) same = std::fabs(e.uniformValues[v] - p.fileUniformValues[v]) <= 1e-6;
        if (same) return k;
    }
    return trains;
}

void selectTravelingLoadLibraryEntry(int16_t previous, int16_t chosen) {
    TravelingLoadLibrary& library = travelingLoad.library;
    int16_t last = (int16_t)library.entries.size() - 1;
    if (previous == chosen || chosen < 0 || chosen > last) return;
    // Must come before the chosen entry overwrites the pattern. With 3 trains, going from 3 to 0
    // stores the pattern in entry 3 first. When a train is left, changes made to the pattern are
    // not stored in it.
    if (previous == last) library.entries[(size_t)last] = entryOfPattern("User Defined");
    takeEntryIntoPattern(library.entries[(size_t)chosen]);
    library.selected = chosen;
}
