// The traveling load's text data file and its load library "TravelLoadLib.txt": their
// layouts, the checks of every value read, and the matching of the pattern against
// the library's trains.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

constexpr int16_t travelingLoadFileCode = 45;
constexpr int16_t travelingLibraryLimit = 99;

// The pattern as a data file: the code, the count and the uniform switch, a line per
// point load (position, magnitude), the two uniform values when the switch is on.
// Values keep every digit, so that the file reads back what was saved.
bool writeTravelingLoadFile(FILE* file);
// Reads the file at the path into the pattern; false, the pattern unchanged, when the
// file is not a traveling-load data file, holds a count outside 0..30 (with its notice)
// or ends before its values do.
bool readTravelingLoadFile(const std::string& path);

// The library from the file at the path: its trains (at most 30 loads kept each, the
// rest read past), stopping at the last complete train when the file is cut short,
// then "User Defined"; the selected entry is the pattern's match. A missing file gives
// "User Defined" alone.
void readTravelingLoadLibrary(const std::string& path);
// The first library train equal to the pattern, else the index of "User Defined".
int16_t findMatchingLibraryEntry();
// The panel's library choice: leaving "User Defined" keeps the pattern in it; the
// chosen entry's loads become the pattern's.
void selectTravelingLoadLibraryEntry(int16_t previous, int16_t chosen);
