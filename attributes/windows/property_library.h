// The property library: a text file of property sets (file type 25) that "Make Library"
// adds the current set to and "Read Library" brings sets in from, chosen in the "Import
// Property Library" dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PropertySet;

constexpr int16_t propertyLibraryFileType = 25;
constexpr uint16_t propertyLibraryDialog = 518;
// The dialog offers at most this many library sets.
constexpr int32_t offeredLibraryLimit = 100;

// The sets of a library text, each a record of its own outside the property table, a slip
// bar or slip frame followed by its partner set (linked both ways). False, with nothing
// kept, when the text is not a whole library.
bool parsePropertyLibrary(const std::string& text, std::vector<PropertySet*>* sets);
// The library text of the sets (partners included where they follow their slip sets).
std::string formatPropertyLibrary(const std::vector<const PropertySet*>& sets);
void freeLibrarySets(std::vector<PropertySet*>* sets);

// "Read Library": asks for a library file, lets the user choose sets in the dialog and
// appends the chosen ones to the property table; the number of sets appended.
int32_t importPropertyLibrary();
// "Make Library": asks for a library file and adds the current set to it (a file that is
// no library is written anew); false when nothing was written.
bool addCurrentSetToLibrary();
