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
// are refused quietly). A drawing (code 70) is returned as opened.
FILE* openCompanionFileAt(const std::string& path, int16_t code);
// The dialog of the code, then the file chosen, by its path.
FILE* openCompanionDataFile(int16_t code);
