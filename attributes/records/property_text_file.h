// The property text file: one set's name, element type, material model and values
// (and in seepage models its two soil functions), so that sets can be kept in files
// and moved between models.
#pragma once

#include <cstdint>
#include <string>

struct PropertySet;

// The file-type code, the file's first line.
constexpr int16_t propertyTextFileType = 24;

// The text of the set's file, its value list taken from value set 0 (Wet) or 1 (Dry).
std::string formatPropertySetText(PropertySet* set, bool seepage, int16_t valueSet);
// Takes the text that follows the file-type code into the set, its values into value set
// 0 or 1. The whole text is checked first: null when taken, else the refusal's message
// and the set untouched. A type written as negative keeps the set's type. A seepage set
// read becomes "User Defined" and the window's user-defined soil set.
const char* takePropertySetText(const std::string& text, PropertySet* set, int16_t family, int16_t kind,
                                int16_t valueSet);
// The text of every property set of the model in the library file form (type 25): the
// count of top-level sets, then each set as its name, its type, file material code,
// value count and option bytes A, C and D, and its values; a slip bar or slip frame is
// followed by its linked set, which is not written at top level.
std::string formatAllPropertySetsText();
// Asks for a file ("untitled.txt" offered) and writes every set into it through a
// temporary file beside it; false on Cancel and when nothing could be written.
bool exportPropertyDataText();
// Asks for the file of the property text file type and writes the current set into it,
// with the values of the page the property window shows.
void writePropertySetToText();
// Asks for a property text file; true when its set was taken into the set (into the
// values of the page the window shows).
bool readPropertySetTextInto(PropertySet* set);
