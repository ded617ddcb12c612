// The menu-item lists and the defaults file: a format marker 1, then per list its count,
// its default entry and its values (doubles, int16 counts, or two columns of doubles),
// little-endian and unpadded.
#include "greenhouse/menu_item_lists.h"

#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/section_catalogues.h"

#include "platform/settings_folder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int16_t defaultsFileMarker = 1;
constexpr const char* defaultsFileName = "KVDefault";

GreenhouseMenuItems menuItems;

const std::vector<double> builtInReals[lastRealMenuItem] = {
    {5.0, 5.4, 5.6, 5.8, 6.0, 6.4, 6.8, 7.0, 7.2, 7.5, 7.6, 7.8, 8.0, 8.2, 8.5, 8.9, 9.0, 9.5, 10.0},
    {4.6, 5.0, 5.2, 5.4, 5.6, 6.3, 6.4, 6.6, 7.0, 7.3, 7.7, 8.2, 8.3, 8.6, 9.0, 9.3},
    {0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2},
    {1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.2, 2.4, 2.6, 2.8, 3.0, 3.3},
    {2.4, 2.6, 2.8, 3.3, 3.5, 3.6, 3.7, 3.9, 4.0, 4.4, 4.8, 5.2, 5.6, 6.0, 6.6},
    {3.0, 3.5, 4.0, 4.5, 5.0, 5.5, 6.0, 6.5, 7.0},
    {0.5, 0.6, 0.65, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3}};
const std::vector<int16_t> builtInCounts[3] = {
    {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 26, 28, 30, 32, 34, 36, 38, 40}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5, 6, 7, 8}};
constexpr int16_t builtInDefaults[menuItemListCount] = {4, 3, 3, 3, 3, 0, 4, 2, 1, 3, 3, 3};

void put16(std::vector<uint8_t>& b, int32_t v) { b.push_back((uint8_t)v), b.push_back((uint8_t)((uint32_t)v >> 8)); }
void putReal(std::vector<uint8_t>& b, double v) {
    uint8_t x[8];
    std::memcpy(x, &v, 8);
    b.insert(b.end(), x, x + 8);
}

struct Reader {
    const std::vector<uint8_t>& b;
    size_t at;
    bool ended;
    int16_t s16() {
        if (at + 2 > b.size()) return ended = true, 0;
        const int16_t v = (int16_t)(uint16_t)(b[at] | b[at + 1] << 8);
        at += 2;
        return v;
    }
    double real() {
        if (at + 8 > b.size()) return ended = true, 0.0;
        double v;
        std::memcpy(&v, &b[at], 8);
        at += 8;
        return v;
    }
};

// From the units the lists and presets are kept in (m, mm) to the house's, and back.
double frameRatio() { return metresPerLengthUnit(0) / metresPerLengthUnit(houseSetup.lengthUnit); }
double sectionRatio() {
    return metresPerLengthUnit(defaultSectionLengthUnit) / metresPerLengthUnit(houseSetup.sectionUnit);
}
// The records a new house resets beside the rafters and purlins: the eave purlin, the
// subsidiary rafter and the truss and buttress members (the portal post keeps its own).
constexpr int16_t framedMemberSectionRecords[] = {1, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};

SectionSpec scaled(const SectionSpec& section, double factor) {
    SectionSpec s = section;
    scaleSectionSpec(section, s, factor);
    return s;
}

// The preset value of a real list at its default entry.
double atDefault(const MenuItemList& l) { return l.values[l.defaultEntry]; }

// The preset of the current house kind: a simple arch of one span, or any other house (a
// type not chosen yet counts as the simple arch).
DefinitionPreset& currentPreset() {
    const bool simpleArch = houseSetup.spanCount <= 1 && houseSetup.houseVariant <= 0;
    return simpleArch ? menuItems.singleSpanPreset : menuItems.multiSpanPreset;
}

void applyPresets() {
    GreenhouseMenuItems& m = menuItems;
    DefinitionPreset& p = currentPreset();
    const MenuItemList* l = m.lists;
    p.baseWidth = atDefault(l[0]), p.crestWidth = atDefault(l[1]), p.windShieldWidth = atDefault(l[2]);
    p.sideHeight = atDefault(l[3]), p.crestHeight = atDefault(l[4]), p.roofArcRadius = atDefault(l[5]);
    p.rafterInterval = atDefault(l[6]);
    p.rafterCount = l[7].counts[l[7].defaultEntry];
    p.sidePurlinCount = l[8].counts[l[8].defaultEntry];
    p.archPurlinCount = l[9].counts[l[9].defaultEntry];
    m.presetRafterIntervals.assign((size_t)(p.rafterCount > 0 ? p.rafterCount : 0), p.rafterInterval);
    m.presetEditedRafterGaps.assign(m.presetRafterIntervals.size(), 0);
    // The sections come from the rows of the bar's section lists at the default entries.
    if (l[10].defaultEntry < mainFrameSectionChoiceCount) p.rafterSection = sectionChoiceInMillimetres(l[10].defaultEntry);
    if (l[11].defaultEntry < purlinSectionChoiceCount) p.purlinSection = sectionChoiceInMillimetres(l[11].defaultEntry);
    p.eavePurlinSection = p.purlinSection;
}

}  // namespace

GreenhouseMenuItems& greenhouseMenuItems() { return menuItems; }

void resetMenuItemListsToBuiltIn() {
    for (int16_t k = 0; k < lastRealMenuItem; ++k) {
        MenuItemList& l = menuItems.lists[k];
        l.count = (int16_t)builtInReals[k].size();
        for (int16_t i = 0; i < l.count; ++i) l.values[i] = builtInReals[k][(size_t)i];
    }
    for (int16_t k = 0; k < 3; ++k) {
        MenuItemList& l = menuItems.lists[lastRealMenuItem + k];
        l.count = (int16_t)builtInCounts[k].size();
        for (int16_t i = 0; i < l.count; ++i) l.counts[i] = builtInCounts[k][(size_t)i];
    }
}

void resetMenuItemDefaultIndices() {
    for (int16_t k = 0; k < menuItemListCount; ++k) {
        MenuItemList& l = menuItems.lists[k];
        l.defaultEntry = builtInDefaults[k] < l.count ? builtInDefaults[k] : (int16_t)(l.count > 0 ? l.count - 1 : 0);
    }
}

std::string greenhouseDefaultsPath() { return settingsFilePath(defaultsFileName); }

bool saveGreenhouseDefaults(const char* path) {
    std::vector<uint8_t> b;
    put16(b, defaultsFileMarker);
    for (int16_t code = 1; code <= menuItemListCount; ++code) {
        const MenuItemList& l = menuItems.lists[code - 1];
        const int16_t n = l.count < 0 ? 0 : l.count > menuItemSlots ? menuItemSlots : l.count;
        put16(b, n), put16(b, l.defaultEntry);
        for (int16_t i = 0; i < n; ++i) isCountMenuItem(code) ? put16(b, l.counts[i]) : putReal(b, l.values[i]);
        if (isSectionMenuItem(code))
            for (int16_t i = 0; i < n; ++i) putReal(b, l.secondValues[i]);
    }
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool whole = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && whole;
}

bool loadGreenhouseDefaultsFrom(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::vector<uint8_t> bytes;
    uint8_t piece[4096];
    size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, f)) > 0) bytes.insert(bytes.end(), piece, piece + n);
    std::fclose(f);
    Reader r{bytes, 0, false};
    if (r.s16() != defaultsFileMarker || r.ended) return false;
    GreenhouseMenuItems read = menuItems;
    int16_t whole = 0;
    for (int16_t code = 1; code <= menuItemListCount; ++code) {
        MenuItemList l = read.lists[code - 1];
        const int16_t count = r.s16(), entry = r.s16();
        if (r.ended) break;
        if (count < 1 || count > menuItemSlots || entry < 0 || entry >= count) return false;
        l.count = count, l.defaultEntry = entry;
        for (int16_t i = 0; i < count; ++i) {
            if (isCountMenuItem(code)) l.counts[i] = r.s16();
            else l.values[i] = r.real();
        }
        if (isSectionMenuItem(code))
            for (int16_t i = 0; i < count; ++i) l.secondValues[i] = r.real();
        if (r.ended) break;
        read.lists[code - 1] = l;
        whole = code;
    }
    for (int16_t k = 0; k < whole; ++k) menuItems.lists[k] = read.lists[k];
    if (whole < menuItemListCount) return false;
    applyPresets();
    return true;
}

namespace {

// The start-up values of a new simple arch house.
DefinitionPreset simpleArchStartUpPreset() {
    DefinitionPreset p = {};
    p.baseWidth = defaultSimpleArchBaseWidth, p.crestWidth = 5.4, p.windShieldWidth = 0.3;
    p.sideHeight = 1.5, p.crestHeight = 3.3, p.rafterInterval = 1.0, p.roofArcRadius = 3.0;
    p.rafterCount = 11, p.sidePurlinCount = 1, p.archPurlinCount = 3;
    p.rafterSection = p.purlinSection = p.eavePurlinSection = {pipeSectionShape, {22.2, 22.2, 1.2, 0}};
    return p;
}

// Those of every other house: taller and longer, on heavier pipe.
DefinitionPreset otherHouseStartUpPreset() {
    DefinitionPreset p = {};
    p.baseWidth = 5.4, p.crestWidth = 5.4, p.windShieldWidth = 0.3;
    p.sideHeight = 2.8, p.crestHeight = 4.4, p.rafterInterval = 1.0, p.roofArcRadius = 3.0;
    p.rafterCount = 22, p.sidePurlinCount = 2, p.archPurlinCount = 3;
    p.rafterSection = p.purlinSection = p.eavePurlinSection = {pipeSectionShape, {31.8, 31.8, 1.5, 0}};
    return p;
}

struct PresetsAtStart {
    PresetsAtStart() { resetDefinitionPresets(); }
} presetsAtStart;

}  // namespace

void resetDefinitionPresets() {
    menuItems.singleSpanPreset = simpleArchStartUpPreset();
    menuItems.multiSpanPreset = otherHouseStartUpPreset();
    menuItems.presetRafterIntervals.assign((size_t)menuItems.singleSpanPreset.rafterCount,
                                           menuItems.singleSpanPreset.rafterInterval);
    menuItems.presetEditedRafterGaps.assign(menuItems.presetRafterIntervals.size(), 0);
    constexpr SectionSpec thin = {pipeSectionShape, {19.1, 19.1, 1.2, 0}}, pipe = {pipeSectionShape, {22.2, 22.2, 1.2, 0}};
    constexpr SectionSpec pillarBox = {boxSectionShape, {75, 75, 2.3, 0}}, chordBox = {boxSectionShape, {50, 75, 2.1, 0}};
    // By stored record: rafter, subsidiary rafter, purlin, eave purlin, the four added
    // members, portal post, truss pillar, upper and lower chords, inclined, vertical, cross
    // bar, truss purlin, truss column, buttress, side beam.
    const SectionSpec byRecord[memberSectionCount] = {pipe, thin, pipe, pipe, pipe, pipe, pipe, pipe, pipe, pillarBox,
                                                      chordBox, chordBox, thin, thin, thin, pipe, chordBox, pipe, chordBox};
    std::copy(byRecord, byRecord + memberSectionCount, menuItems.memberSections);
}

void convertMenuItemListsToUnits() {
    const double r = frameRatio();
    for (int16_t k = 0; k < lastRealMenuItem; ++k) {
        MenuItemList& l = menuItems.lists[k];
        for (int16_t i = 0; i < l.count && i < menuItemSlots; ++i) l.converted[i] = l.values[i] * r;
    }
    convertSectionChoicesToUnit(houseSetup.sectionUnit);
}

void applyDefinitionPreset() {
    const GreenhouseMenuItems& m = menuItems;
    const DefinitionPreset& p = currentPreset();
    GreenhouseDefinition& d = greenhouseDefinition;
    const double r = frameRatio(), s = sectionRatio();
    d.baseWidth = d.inputBaseWidth = p.baseWidth * r;
    d.crestWidth = d.inputCrestWidth = p.crestWidth * r;
    d.windShieldWidth = p.windShieldWidth * r;
    d.sideHeight = d.inputSideHeight = p.sideHeight * r;
    d.crestHeight = d.inputCrestHeight = p.crestHeight * r;
    d.rafterInterval = d.inputRafterInterval = p.rafterInterval * r;
    d.roofArcRadius = d.inputRoofArcRadius = p.roofArcRadius * r;
    // Counts the bar could not build from stay as they were.
    if (p.rafterCount >= 2) d.rafterCount = p.rafterCount;
    if (p.sidePurlinCount >= 0) d.sidePurlinsPerSide = p.sidePurlinCount;
    if (p.archPurlinCount >= 0) d.archPurlinsPerSide = p.archPurlinCount;
    d.rafterSection = scaled(p.rafterSection, s);
    d.purlinSection = scaled(p.purlinSection, s);
    d.memberSections[eavePurlinSectionRecord] = scaled(p.eavePurlinSection, s);
    for (int16_t k : framedMemberSectionRecords) d.memberSections[k] = scaled(m.memberSections[k], s);
    fillRafterIntervals(d);
    // The kept intervals come with their marks, so that the frames stand on them: an
    // interval list without its marks would hold an edit the frames do not show.
    if (m.presetRafterIntervals.size() == d.rafterIntervals.size() &&
        m.presetEditedRafterGaps.size() == d.rafterIntervals.size()) {
        for (size_t i = 0; i < d.rafterIntervals.size(); ++i) d.rafterIntervals[i] = m.presetRafterIntervals[i] * r;
        d.editedRafterGaps = m.presetEditedRafterGaps;
    }
    d.houseLength = rafterStation(d, (int16_t)(d.rafterCount - 1));
}

void resetAddedMemberSections() {
    for (int16_t k = additionalColumnSectionRecord; k <= entranceVerticalSectionRecord; ++k)
        greenhouseDefinition.memberSections[k] = scaled(menuItems.memberSections[k], sectionRatio());
}

void swapDefinitionDefaults(bool store) {
    DefinitionDefaults& defaults = menuItems;
    if (!store) {
        defaults = menuItems.keptDefaults;
        return;
    }
    menuItems.keptDefaults = defaults;
    keepDefinitionInPreset();
    const double s = 1 / sectionRatio();
    for (int16_t k = 0; k < memberSectionCount; ++k)
        menuItems.memberSections[k] = scaled(storedMemberSection(greenhouseDefinition, k), s);
}

void keepDefinitionInPreset() {
    const GreenhouseDefinition& d = greenhouseDefinition;
    DefinitionPreset& p = currentPreset();
    const double r = 1 / frameRatio(), s = 1 / sectionRatio();
    p.baseWidth = d.baseWidth * r, p.crestWidth = d.crestWidth * r, p.windShieldWidth = d.windShieldWidth * r;
    p.sideHeight = d.sideHeight * r, p.crestHeight = d.crestHeight * r, p.rafterInterval = d.rafterInterval * r;
    p.roofArcRadius = d.roofArcRadius * r;
    p.rafterCount = d.rafterCount, p.sidePurlinCount = d.sidePurlinsPerSide, p.archPurlinCount = d.archPurlinsPerSide;
    p.rafterSection = scaled(d.rafterSection, s), p.purlinSection = scaled(d.purlinSection, s);
    p.eavePurlinSection = scaled(d.memberSections[eavePurlinSectionRecord], s);
    menuItems.presetRafterIntervals = d.rafterIntervals;
    for (double& v : menuItems.presetRafterIntervals) v *= r;
    menuItems.presetEditedRafterGaps = d.editedRafterGaps;
    menuItems.presetEditedRafterGaps.resize(menuItems.presetRafterIntervals.size(), 0);
}

void backupMenuItemLists(bool save) {
    for (int16_t k = 0; k < menuItemListCount; ++k) {
        if (save) menuItems.backup[k] = menuItems.lists[k];
        else menuItems.lists[k] = menuItems.backup[k];
    }
}

void loadGreenhouseDefaults() {
    resetMenuItemListsToBuiltIn();
    // The two section lists have the catalogues' rows until a file gives them others: a
    // list of no rows would be written as one the reading refuses.
    const struct {
        int16_t code;
        const SectionSpec* rows;
        int16_t count;
    } sections[] = {{lastCountMenuItem + 1, mainFrameSectionChoices, mainFrameSectionChoiceCount},
                    {lastCountMenuItem + 2, purlinSectionChoices, purlinSectionChoiceCount}};
    for (const auto& c : sections) {
        MenuItemList& l = menuItems.lists[c.code - 1];
        if (l.count >= 1 || c.count < 1) continue;
        l.count = c.count < menuItemSlots ? c.count : menuItemSlots;
        for (int16_t i = 0; i < l.count; ++i) l.values[i] = c.rows[i].dimensions[0], l.secondValues[i] = c.rows[i].dimensions[2];
    }
    resetDefinitionPresets();
    // The house the program starts with is a new house: it takes the file's defaults.
    if (loadGreenhouseDefaultsFrom(greenhouseDefaultsPath().c_str())) applyDefinitionPreset();
}
