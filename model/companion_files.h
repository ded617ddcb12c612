// The Open dialog of data files by file-type code, and the opener of companion text
// files: a text file whose first value is the file-type code of its kind.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The Open dialog's filter (label and pattern pairs) and default extension of a code;
// false, with both null, for a code without a filter.
bool getDataFileFilter(int16_t code, const char** filter, const char** extension);
// The Open dialog of the code: the chosen path, empty when cancelled.
std::string chooseDataFile(int16_t code);
// Opens the companion text file at the path and reads its first value: the stream after
// that value when it is the code, else null with the kind's notice (kinds without one
// are refused quietly). A drawing (code 70) and an element in-situ table (71) are
// returned as opened.
FILE* openCompanionFileAt(const std::string& path, int16_t code);
// The dialog of the code, then the file chosen, by its path.
FILE* openCompanionDataFile(int16_t code);

struct PlatformWindow;
// Saves a point table as a companion file of the code, through the Save dialog over the
// owner: the code, the count, then x and y of one point a line in the point format (two
// conversions, each followed by a blank). Says so when the file cannot be written.
void exportCompanionPointTable(PlatformWindow* owner, int16_t code, const double (*points)[2], int16_t count,
                               const char* pointFormat);
// Reads a point table of the code chosen in the Open dialog into points (room for limit);
// false, leaving points and count alone, when cancelled, for a count outside 1..limit, or
// for a file holding fewer points than its count (that notice is the caller's).
bool importCompanionPointTable(int16_t code, int16_t limit, double (*points)[2], int16_t* count,
                               const char* cutShortNotice);
// The same from an open file, which it closes.
bool readCompanionPointTable(FILE* file, int16_t limit, double (*points)[2], int16_t* count,
                             const char* cutShortNotice);
