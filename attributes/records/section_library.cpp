// The standard section library's folders, tables and their reading, and the shape a
// catalogue row's dimensions describe.
#include "attributes/records/section_library.h"

#include "attributes/records/property_set_records.h"
#include "attributes/records/section_constants.h"
#include "attributes/records/unit_factors.h"
#include "model/model_file_commands.h"
#include "platform/folder_listing.h"
#include "platform/notices.h"
#include "platform/settings_folder.h"
#include "platform/text_compare.h"
#include "results/unit_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Finds section library folders and their tables, reads one table into memory and judges which
// geometric shape a row describes. The steps share sectionLibrary: listLibraryFolders fills the
// folder names and picks an index, listLibraryTables fills the table names, and readLibraryTable
// loads the chosen table and its picture. listLibraryTables takes its folder as an argument while
// readLibraryTable uses folderIndex, so the caller keeps the two equal. Listings and tables pass
// through locals where a failure could otherwise leave half a result. libraryConstantOf answers
// from the loaded table, matchLibraryRowShape from the table it is given.
SectionLibrary sectionLibrary;
char sectionLibraryDownloadSite[260] = "";

void readSectionLibraryDownloadSite() {
    // Emptied before opening, so without a settings file an earlier address does not linger.
    sectionLibraryDownloadSite[0] = 0;
    FILE* file = fopen(settingsFilePath("SectionLibrarySite").c_str(), "r");
    if (!file) return;
    size_t n = 0;
    // One place is kept for the terminator, so at most 259 characters are taken.
    for (int c = fgetc(file); c != EOF && n + 1 < sizeof sectionLibraryDownloadSite; c = fgetc(file)) {
        // A line end or another control character ends the address; only the first line counts.
        if (c < 0x20 || c == 0x7f) break;
        sectionLibraryDownloadSite[n++] = (char)c;
    }
    sectionLibraryDownloadSite[n] = 0;
    fclose(file);
}

namespace {

bool sameText(const std::string& a, const char* b) { return compareTextNoCase(a.c_str(), b) == 0; }

// The index is used unchecked, so it must lie within folderNames.
std::string folderPath(int16_t folder) {
    return std::string(startFolderPath) + "/" + sectionLibrary.folderNames[folder];
}

struct ConstantKey {
    const char* key;
    int16_t constant;
};
// Several headings may mean one constant, as IX and IZ do. If a table has both, the later column
// wins, because parseSectionTable overwrites the earlier entry.
const ConstantKey constantKeys[] = {
    {"A", libraryArea},       {"X", libraryCentroidZ},  {"Y", libraryCentroidY},  {"IX", libraryInertiaZ},
    {"IZ", libraryInertiaZ},  {"IY", libraryInertiaY},  {"J", libraryTorsion},    {"ZX", libraryElasticZ},
    {"ZZ", libraryElasticZ},  {"ZY", libraryElasticY},  {"SZ", libraryPlasticZ},  {"SY", libraryPlasticY},
    {"W", libraryWeight},
};

bool readCount(FILE* file, int16_t limit, int16_t* count) {
    char token[libraryTokenCapacity];
    char* end = nullptr;
    if (!readLibraryToken(file, token)) return false;
    long value = strtol(token, &end, 10);
    // The whole token must be a number within 0 and the limit: "12x", "-1" and values too long for
    // a long are refused. The limit is an int16_t, so the cast below cannot lose digits.
    if (end == token || *end || value < 0 || value > limit) return false;
    *count = (int16_t)value;
    return true;
}

bool readValue(FILE* file, double* value) {
    char token[libraryTokenCapacity];
    char* end = nullptr;
    if (!readLibraryToken(file, token)) return false;
    *value = strtod(token, &end);
    // Trailing characters, "nan" and overflowing numbers such as 1e999 all fail, so no non-finite
    // value gets into a table.
    return end != token && !*end && std::isfinite(*value);
}

}  // namespace

bool readLibraryToken(FILE* file, char buffer[libraryTokenCapacity]) {
    int c = fgetc(file);
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = fgetc(file);
    int32_t n = 0;
    while (c != EOF && c != ' ' && c != '\t' && c != '\n' && c != '\r') {
        buffer[n++] = (char)c;
        // Leaves before fetching another character, so the rest of an overlong token is returned
        // by the next call rather than lost.
        if (n == libraryTokenCapacity - 1) break;
        c = fgetc(file);
    }
    buffer[n] = 0;
    // False only when the file ended before any character of a token.
    return n > 0;
}

// A token sets one of the two units and leaves the other alone; an unknown one changes neither and
// gives false.
bool applyLibraryUnitToken(const char* token, int16_t* lengthUnit, int16_t* forceUnit) {
    static const char* const lengths[] = {"m", "cm", "mm", "ft", "in"};
    // The position in the list is the unit code itself, so the order matters: "mm" gives 2.
    for (int16_t k = 0; k < 5; ++k)
        if (strcasecmp(token, lengths[k]) == 0) return *lengthUnit = k, true;
    int16_t force = -1;
    if (strcasecmp(token, "kN") == 0) force = 1;
    else if (strcasecmp(token, "N") == 0) force = 2;
    else if (strcmp(token, "MN") == 0) force = 0;   // letter for letter: mega and milli
    else if (strcmp(token, "mN") == 0) force = 8;
    else if (strcasecmp(token, "T") == 0 || strcasecmp(token, "TON") == 0) force = 3;
    else if (strcasecmp(token, "kgf") == 0 || strcasecmp(token, "kg") == 0) force = 4;
    else if (strcasecmp(token, "gf") == 0 || strcasecmp(token, "g") == 0) force = 5;
    else if (strcasecmp(token, "kip") == 0) force = 6;
    else if (strcasecmp(token, "lb") == 0) force = 7;
    if (force < 0) return false;
    *forceUnit = force;
    return true;
}

bool parseSectionTable(FILE* file, SectionTable* out) {
    // Filled apart and moved out at the very end, so a failure anywhere leaves the caller's table
    // as it was.
    SectionTable table;
    char token[libraryTokenCapacity];
    if (!readLibraryToken(file, token)) return false;
    if (strcasecmp(token, "None") != 0) {
        table.picture = token;
        const size_t n = table.picture.size();
        // The length test comes first, since n - 4 would wrap for a shorter name. "W12" becomes
        // "W12.BMP", "w12.bmp" stays.
        if (n < 4 || strcasecmp(table.picture.c_str() + n - 4, ".bmp") != 0) table.picture += ".BMP";
    }
    for (int k = 0; k < 2; ++k) {
        if (!readLibraryToken(file, token)) return false;
        // The result is ignored on purpose of order: length and force may come either way round,
        // and an unknown token keeps the table's starting value.
        applyLibraryUnitToken(token, &table.lengthUnit, &table.forceUnit);
    }
    int16_t nd = 0, nc = 0, ns = 0;
    if (!readCount(file, libraryColumnLimit, &nd)) return false;
    for (int16_t k = 0; k < nd; ++k) {
        if (!readLibraryToken(file, token)) return false;
        // Cuts a long label; a shorter token ends at its own earlier terminator and is unaffected.
        token[libraryLabelLength] = 0;
        table.dimensionLabels.push_back(token);
    }
    if (!readCount(file, libraryColumnLimit, &nc)) return false;
    // -1 marks a constant the table does not carry; libraryConstantOf and matchLibraryRowShape
    // test for it.
    for (int16_t& column : table.constantColumnOf) column = -1;
    for (int16_t k = 0; k < nc; ++k) {
        if (!readLibraryToken(file, token)) return false;
        // A column with an unknown heading gets no entry here, but its values are still read
        // below, which keeps the row's later values in step.
        for (const ConstantKey& key : constantKeys)
            if (strcasecmp(token, key.key) == 0) table.constantColumnOf[key.constant] = k;
    }
    if (!readCount(file, librarySectionLimit, &ns)) return false;
    // Stored by column, then row; sizing them here lets the row loop write straight into place.
    table.dimensionColumns.assign(nd, std::vector<double>(ns));
    table.constantColumns.assign(nc, std::vector<double>(ns));
    for (int16_t row = 0; row < ns; ++row) {
        // A section name is a single token: a blank inside it would shift the values that follow.
        if (!readLibraryToken(file, token)) return false;
        table.sectionNames.push_back(token);
        for (int16_t k = 0; k < nd; ++k)
            if (!readValue(file, &table.dimensionColumns[k][row])) return false;
        for (int16_t k = 0; k < nc; ++k)
            if (!readValue(file, &table.constantColumns[k][row])) return false;
    }
    *out = std::move(table);
    return true;
}

bool listLibraryFolders(const PropertySet* current) {
    SectionLibrary& l = sectionLibrary;
    l.folderNames.clear();
    for (const std::string& name : listFolderEntries(startFolderPath, "SectionLib", "")) {
        if ((int16_t)l.folderNames.size() == libraryFolderLimit) {
            showNoticeFormat("The number of section standard folders exceeds the limit %d.", libraryFolderLimit);
            break;
        }
        l.folderNames.push_back(name);
    }
    if (l.folderNames.empty()) {
        // The notice appears once, though later calls still return false.
        if (!l.folderNoticeShown) {
            // The address is only named; nothing is fetched. Without one the sentence that
            // would name it is left out.
            readSectionLibraryDownloadSite();
            std::string text = "No standard section library folders were found.";
            if (sectionLibraryDownloadSite[0])
                text = text + "  A sample section library folders can be downloaded from " + sectionLibraryDownloadSite +
                       " if necessary";
            showNotice(text.c_str());
            l.folderNoticeShown = true;
        }
        return false;
    }
    // The first folder is the default, replaced below when the current set's first section name
    // equals a folder name, letter case aside.
    l.folderIndex = 0;
    if (current)
        for (size_t k = 0; k < l.folderNames.size(); ++k)
            if (sameText(l.folderNames[k], current->sectionNames[0])) {
                l.folderIndex = (int16_t)k;
                break;
            }
    return true;
}

bool listLibraryTables(int16_t folder) {
    SectionLibrary& l = sectionLibrary;
    if (folder < 0 || folder >= (int16_t)l.folderNames.size()) return false;
    // Collected apart, so an empty folder leaves the previous table names standing.
    std::vector<std::string> names;
    for (const std::string& file : listFolderEntries(folderPath(folder).c_str(), "", ".txt")) {
        if ((int16_t)names.size() == libraryTableLimit) {
            showNoticeFormat("The number of section standard files exceeds the limit %d.", libraryTableLimit);
            break;
        }
        // Drops the four characters of ".txt", which readLibraryTable adds again.
        names.push_back(file.substr(0, file.size() - 4));
    }
    if (names.empty()) {
        showNotice("No standard section files were found.");
        return false;
    }
    l.tableNames = std::move(names);
    return true;
}

bool readLibraryTable(int16_t table) {
    SectionLibrary& l = sectionLibrary;
    if (table < 0 || table >= (int16_t)l.tableNames.size()) return false;
    const char* name = l.tableNames[table].c_str();
    FILE* file = fopen((folderPath(l.folderIndex) + "/" + name + ".txt").c_str(), "rb");
    if (!file) {
        showNoticeFormat("File (%s) opening error!", name);
        return false;
    }
    SectionTable read;
    const bool whole = parseSectionTable(file, &read);
    fclose(file);
    // A table cut short or with a count beyond its limit is not taken in part.
    if (!whole) {
        showNoticeFormat("The section table (%s) cannot be read.", name);
        return false;
    }
    // A missing or unreadable picture does not stop the table: the text is still taken and the
    // former picture stays.
    if (!read.picture.empty())
        if (BitmapRef picture = loadLibraryBitmap(folderPath(l.folderIndex).c_str(), read.picture.c_str())) {
            // The library owns its bitmap, so the old one is released before its handle is
            // overwritten.
            if (l.picture) deleteGdiObject(l.picture);
            l.picture = picture;
        }
    // Only a notice: the table is kept, and the factor functions treat code 10 as a factor of 1.
    if (read.lengthUnit == 10 || read.forceUnit == 10) showNotice("Invalid unit designation");
    l.table = std::move(read);
    return true;
}

BitmapRef loadLibraryBitmap(const char* folder, const char* fileName) {
    // The picture lies in the library folder itself: a name naming another place is none.
    if (!fileName[0] || strchr(fileName, '/') || strchr(fileName, '\\') || strcmp(fileName, "..") == 0) {
        showNoticeFormat("File opening error. File %s not found!", fileName);
        return nullptr;
    }
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path += fileName;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) {
        showNoticeFormat("File opening error. File %s not found!", fileName);
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    uint8_t block[4096];
    for (size_t n; (n = fread(block, 1, sizeof block, file)) > 0;) bytes.insert(bytes.end(), block, block + n);
    fclose(file);
    // Fourteen bytes are needed before word() may read the offset at bytes 10 to 13.
    if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
    // Assembles the little-endian value byte by byte, so neither the host's byte order nor
    // alignment matters.
    auto word = [&](size_t at) {
        return (uint32_t)bytes[at] | (uint32_t)bytes[at + 1] << 8 | (uint32_t)bytes[at + 2] << 16 | (uint32_t)bytes[at + 3] << 24;
    };
    // The header's sizes are taken only where the file holds them.
    const uint32_t fileSize = word(2), pixelOffset = word(10);
    // Keeps 14 <= pixelOffset <= fileSize <= bytes read. A file of 1000 bytes that states 900 is
    // accepted, and only those 900 are passed on.
    if (pixelOffset < 14 || pixelOffset > fileSize || fileSize > bytes.size()) return nullptr;
    return createBitmapFromBmpBytes(bytes.data(), (int32_t)fileSize);
}

bool libraryConstantOf(int16_t row, int16_t key, double* value) {
    const SectionTable& t = sectionLibrary.table;
    if (key < 0 || key >= libraryConstantCount || row < 0 || row >= (int16_t)t.sectionNames.size()) return false;
    const int16_t column = t.constantColumnOf[key];
    // A missing column gives false and leaves the value untouched, so it cannot be mistaken for a
    // stored zero.
    if (column < 0) return false;
    *value = t.constantColumns[column][row];
    return true;
}

// Tries the shapes whose labels agree with the table's first columns, keeps those with the most
// labels, and among them takes the one whose closed forms come nearest the row's constants; -1
// when nothing fits or the choice is not clear.
int16_t matchLibraryRowShape(const SectionTable& table, int16_t row) {
    if (row < 0 || row >= (int16_t)table.sectionNames.size()) return -1;
    // The row's own constants that a shape's closed forms are held to.
    const int16_t keys[3] = {libraryArea, libraryInertiaZ, libraryInertiaY};
    double own[3] = {0, 0, 0};
    bool given[3] = {false, false, false};
    for (int k = 0; k < 3; ++k) {
        const int16_t column = table.constantColumnOf[keys[k]];
        given[k] = column >= 0;
        if (given[k]) own[k] = table.constantColumns[column][row];
    }
    int16_t best = -1, bestCount = 0, candidates = 0;
    // A shape must miss by less than a tenth to be taken.
    double bestMiss = 0.1;
    bool tied = false;
    for (int16_t shape = 0; shape < sectionShapeCount; ++shape) {
        const int16_t count = sectionDimensionCount(shape);
        // Extra table columns are allowed, but a shape with fewer labels than the best so far is
        // passed over.
        if (count > (int16_t)table.dimensionLabels.size() || count < bestCount) continue;
        bool named = true;
        double d[6] = {0, 0, 0, 0, 0, 0};
        for (int16_t k = 0; k < count && named; ++k) {
            d[k] = table.dimensionColumns[k][row];
            // Labels must agree in order from the first column, and a dimension of zero or less
            // rules the shape out before the closed forms divide by it.
            named = sameText(table.dimensionLabels[k], sectionDimensionLabel(shape, k)) && d[k] > 0.0;
        }
        if (!named || !areShapeDimensionsReasonable(shape, d)) continue;
        // More labels named say more about the shape than fewer.
        if (count > bestCount) best = -1, candidates = 0, bestMiss = 0.1, tied = false;
        bestCount = count;
        ++candidates;
        // Without an area column the labels alone decide, and the test at the end then accepts
        // only a single candidate.
        if (!given[0]) {
            best = shape;
            continue;
        }
        const SectionConstants c = computeShapeConstants(shape, d);
        const double closed[3] = {c.area, c.inertiaZ, c.inertiaY};
        // The worst relative error counts. With B = 10, H = 20 and a listed area of 200, the
        // rectangle misses by 0 and the triangle, with 100, by 0.5. A listed constant of zero or
        // less counts as a full miss of 1.
        double miss = 0.0;
        for (int k = 0; k < 3; ++k)
            if (given[k]) miss = std::max(miss, own[k] > 0.0 ? std::fabs(closed[k] - own[k]) / own[k] : 1.0);
        // Equal misses decide nothing: given only the area, T and L shapes of the same B, H, t1
        // and t2 agree exactly. A later, clearly better shape lifts the tie.
        if (best >= 0 && std::fabs(miss - bestMiss) <= 1e-9) tied = true;
        else if (miss < bestMiss) best = shape, bestMiss = miss, tied = false;
    }
    // Labels or constants shared by several shapes say nothing of which it is.
    if (tied || (!given[0] && candidates != 1)) return -1;
    return best;
}

// Factor for one power of length from the table's unit to the model's: an area needs it squared,
// an inertia to the fourth power. With units off or code 10, values pass unchanged.
double sectionLengthFactor(int16_t lengthUnit) {
    if (!currentUnitSystem.unitsOn || lengthUnit == 10) return 1.0;
    return getLengthUnitSize(lengthUnit) / getLengthUnitSize(currentUnitSystem.lengthUnit);
}

double sectionForceFactor(int16_t forceUnit) {
    // As for lengths, an unresolved unit or units switched off means no conversion, and the unit
    // size lookup is not reached.
    if (!currentUnitSystem.unitsOn || forceUnit == 10) return 1.0;
    return getForceUnitSize(forceUnit) / getForceUnitSize(currentUnitSystem.forceUnit);
}
