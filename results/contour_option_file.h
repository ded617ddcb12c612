// The contour option file: the contour settings and the band boundaries of the last
// contour scale, kept from one use of the Contour Display dialog to the next and from
// one run to the next, in the settings folder.
#pragma once

#include <cstdint>
#include <string>

// The analysis kind whose results are contoured: the active kind, the shell kind for a
// solid analysis while only its shell elements are contoured.
int16_t getContourSubjectKind();

// The file of the running variant: "ContourOption", "KVContourOption" in the greenhouse one.
std::string contourOptionFilePath();

// Writes the settings, the model's name and the current levels; a file that cannot be
// written is passed over in silence. Turns the last scale off.
void saveContourOptions();
// Reads the file back into the settings: the display choices always, the scale options,
// the item and the last scale's boundaries only for the same model, subject and section
// mode (then useLastScale is on). A file that is missing, of another signature or
// version, or not whole and consistent changes nothing and gives false.
bool loadContourOptions();
