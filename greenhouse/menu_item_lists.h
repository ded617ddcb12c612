// The twelve menu-item lists the definition bars offer sizes from (base width to purlin
// section), each with its default entry; their defaults file "KVDefault" in the settings
// folder; and the presets of a house kind that the default entries give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "greenhouse/greenhouse_definition.h"

constexpr int16_t menuItemListCount = 12;
constexpr int16_t menuItemSlots = 20;
// Codes 1 to 7 hold doubles, 8 to 10 counts, 11 and 12 two section dimensions.
constexpr int16_t lastRealMenuItem = 7, lastCountMenuItem = 10;
constexpr bool isCountMenuItem(int16_t code) { return code > lastRealMenuItem && code <= lastCountMenuItem; }
constexpr bool isSectionMenuItem(int16_t code) { return code > lastCountMenuItem && code <= menuItemListCount; }
// The lists the performance table's axes start from.
constexpr int16_t rafterCountListCode = 8, rafterSectionListCode = 11, purlinSectionListCode = 12;
// The standard rafter intervals, offered by the bar and by the geometry tool's gap panel.
constexpr int16_t rafterIntervalListCode = 7;

struct MenuItemList {
    int16_t count, defaultEntry;
    double values[menuItemSlots];        // codes 1 to 7 and the first column of 11, 12
    int16_t counts[menuItemSlots];       // codes 8 to 10
    double secondValues[menuItemSlots];  // the second column of 11, 12
    // Codes 1 to 7 in the house's frame unit: the values the bars offer. The lists
    // themselves stay in metres, as the defaults file holds them.
    double converted[menuItemSlots];
};

// The remembered values of a house kind, in metres and its sections in millimetres, so
// that a new house of other units takes them at their size. The eave purlin starts as
// the purlin does, but keeps its own section while Project Setup holds the house.
struct DefinitionPreset {
    double baseWidth, crestWidth, windShieldWidth, sideHeight, crestHeight, rafterInterval, roofArcRadius;
    int16_t rafterCount, sidePurlinCount, archPurlinCount;
    SectionSpec rafterSection, purlinSection, eavePurlinSection;
};

// The defaults a new house takes beside the lists: the presets of the simple arch house
// and of every other house, the rafter intervals and the sections of the other member
// kinds in mm, by stored record (the rafter, purlin and eave purlin records are the
// presets' own).
struct DefinitionDefaults {
    DefinitionPreset singleSpanPreset, multiSpanPreset;
    // The intervals and which of them the geometry tool set, the two together.
    std::vector<double> presetRafterIntervals;
    std::vector<uint8_t> presetEditedRafterGaps;
    SectionSpec memberSections[memberSectionCount];
};

struct GreenhouseMenuItems : DefinitionDefaults {
    MenuItemList lists[menuItemListCount];   // lists[code - 1]
    MenuItemList backup[menuItemListCount];  // taken when the lists' dialog opens
    // The defaults as they were while Project Setup holds the house in them.
    DefinitionDefaults keptDefaults;
};
GreenhouseMenuItems& greenhouseMenuItems();

// The built-in entries of codes 1 to 10 (11 and 12 and the default entries untouched),
// and the built-in default entries.
void resetMenuItemListsToBuiltIn();
void resetMenuItemDefaultIndices();
// true copies every list into the backup, false puts the backup back.
void backupMenuItemLists(bool save);

// The file of the settings folder, "KVDefault".
std::string greenhouseDefaultsPath();
// Writes every list; false when the file could not be written whole.
bool saveGreenhouseDefaults(const char* path);
// Reads the lists and applies their default entries to the preset of the current house
// kind. A file of another format marker, or one with a count outside 1 to 20 or a default
// entry past its count, changes nothing; a file that ends early keeps the lists it held
// whole and leaves the presets.
bool loadGreenhouseDefaultsFrom(const char* path);
// The bars' value lists in the house's frame unit, and the section choices in its section
// unit (the lists are kept in metres, the catalogue's pipes in millimetres).
void convertMenuItemListsToUnits();
// The presets at their start-up values (a simple arch house of 6.0 m, any other house of
// 5.4 m with 22 rafters of 31.8 x 1.5 mm pipe), and the member kinds' default sections.
void resetDefinitionPresets();
// A new house takes the preset of its kind (simple arch, or any other): sizes, counts, rafter intervals, and the
// sections of the rafters, purlins, eave purlins, subsidiary rafters, trusses and buttresses.
void applyDefinitionPreset();
// A new house's column, brace and portal sections: their defaults (a 22.2 x 1.2 mm pipe at
// start) in the house's section unit; also after the design worksheet sized the house.
void resetAddedMemberSections();
// true keeps the defaults aside and puts the house as it stands in them, so that a house
// made anew in other units is this house; false puts the kept defaults back.
void swapDefinitionDefaults(bool store);
// The house as rebuilt becomes the preset of its kind, which the next new house takes.
void keepDefinitionInPreset();
