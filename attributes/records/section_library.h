// The standard section library: folders named "SectionLib..." below the start folder,
// each holding text tables of catalogue sections (dimensions and section constants in
// the table's own units), and the table loaded for the section dialog's standard form.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/device_contexts.h"

struct PropertySet;

constexpr int16_t libraryFolderLimit = 20, libraryTableLimit = 100;
constexpr int16_t libraryColumnLimit = 12, librarySectionLimit = 500, libraryLabelLength = 9;
constexpr int32_t libraryTokenCapacity = 256;   // 255 characters and the terminator

// The constants a table's columns may hold, by their keys.
enum LibraryConstant : int16_t {
    libraryArea = 0,        // "A"
    libraryCentroidZ,       // "X"
    libraryCentroidY,       // "Y"
    libraryInertiaZ,        // "IX" or "IZ"
    libraryInertiaY,        // "IY"
    libraryTorsion,         // "J"
    libraryElasticZ,        // "ZX" or "ZZ"
    libraryElasticY,        // "ZY"
    libraryPlasticZ,        // "SZ"
    libraryPlasticY,        // "SY"
    libraryWeight,          // "W", weight per unit length
    libraryConstantCount
};

struct SectionTable {
    std::string picture;                                   // "" for "None"
    int16_t lengthUnit = 10, forceUnit = 10;               // 10: not given
    std::vector<std::string> dimensionLabels;
    std::vector<std::vector<double>> dimensionColumns;     // per column, a value per section
    std::vector<std::vector<double>> constantColumns;
    int16_t constantColumnOf[libraryConstantCount];        // -1 when the table has none
    std::vector<std::string> sectionNames;
};

struct SectionLibrary {
    std::vector<std::string> folderNames, tableNames;
    int16_t folderIndex = 0, tableIndex = 0, sectionIndex = 0;
    SectionTable table;
    bool folderNoticeShown = false;   // the missing-folder notice shown in this dialog run
    BitmapRef picture = nullptr;      // the last table picture loaded; kept when a table has none
};
extern SectionLibrary sectionLibrary;
// The address named in the missing-folder notice, a setting: the first line of the file
// "SectionLibrarySite" in the settings folder, up to its first control character; empty
// when there is none. It is only shown.
extern char sectionLibraryDownloadSite[260];
void readSectionLibraryDownloadSite();

// The library folders below the start folder; the current one is the set's, else the
// first. False (with a notice, once per dialog run) when there is none.
bool listLibraryFolders(const PropertySet* current);
// The tables of that folder; false (with a notice) when it holds none.
bool listLibraryTables(int16_t folder);
// Loads that table of the current folder; false, the loaded table kept, when it cannot be
// opened or read whole (with a notice).
bool readLibraryTable(int16_t table);
// The BMP picture of that name in the folder, as a bitmap the caller deletes; null (with
// the file notice when it cannot be opened) when there is none. A name that is no plain
// file name of the folder, or a file whose header sizes exceed the file, gives none.
BitmapRef loadLibraryBitmap(const char* folderPath, const char* fileName);
// Reads a whole table; false when it ends early, a count is out of its range or a value
// is no number. Units not recognised stay 10 (the caller tells the user).
bool parseSectionTable(FILE* file, SectionTable* table);
// One token: blanks, tabs and line ends before it skipped; at most 255 characters, the
// rest beginning the next token. False at the end of the file.
bool readLibraryToken(FILE* file, char buffer[libraryTokenCapacity]);
// A unit token into the length or force unit it names; false for no unit.
bool applyLibraryUnitToken(const char* token, int16_t* lengthUnit, int16_t* forceUnit);
// The key's value in a row of the loaded table; false when the table has no such column.
bool libraryConstantOf(int16_t row, int16_t key, double* value);
// The geometric shape a row's dimensions describe: of the shapes whose labels begin the
// table's dimension labels (in order, letters without regard to case; the most labels
// first), the one whose area and moments of inertia from the row's dimensions come
// nearest the row's own, all within a tenth; without an area column, the only such shape.
// -1 when none does or two fit alike.
int16_t matchLibraryRowShape(const SectionTable& table, int16_t row);
// What a length (force) in the section's unit is in the model's unit: 1 when the model
// has no units or the section's unit is not given (code 10).
double sectionLengthFactor(int16_t lengthUnit);
double sectionForceFactor(int16_t forceUnit);
