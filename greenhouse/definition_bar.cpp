// The single-span definition bar: its template, its procedure and the rules by which a
// typed value changes the definition (the length and the interval follow each other
// through the rafter count; "Fixed" keeps the length). The interval stays open under
// "Fixed": an interval typed then gives the whole rafter count nearest to it.
#include "greenhouse/definition_bar.h"

#include "greenhouse/advanced_setting_sheet.h"
#include "greenhouse/bar_hover_annotations.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/list_editing_dialog.h"
#include "greenhouse/member_steel_dialogs.h"
#include "greenhouse/model_configuration_window.h"
#include "greenhouse/picked_member_panels.h"
#include "greenhouse/section_transfer.h"
#include "greenhouse/menu_item_lists.h"
#include "greenhouse/span_settings_strip.h"
#include "greenhouse/sun_dome.h"
#include "greenhouse/truss_panels.h"

#include "attributes/records/property_set_records.h"
#include "graphics/rendering/gl_solids.h"
#include "attributes/records/section_constants.h"
#include "attributes/windows/section_dialog.h"
#include "session/tool_state.h"

#include "model/model_file_layout.h"

#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"
#include "platform/reporting.h"
#include "platform/tool_bar_controls.h"
#include "platform/dialog_item_pointer.h"
#include "platform/window_wrappers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

// Null while no bar exists. The public functions below test it, and it is still null while the
// dialog is being created.
WindowRef definitionBar = nullptr;

namespace {

// Labels at the left, a size list, then the field; the section rows hold two fields, the
// picture and the material buttons.
constexpr int16_t listX = 76, listW = 54, editX = 132, editW = 40, halfW = 19;
// The labels carry plain numbers, 40 to 49 and 51 to 53, by which koreanLabels, barGroups and
// createToolButtons refer to them. A number changed here must be changed there too.
constexpr DialogItemTemplate barItems[] = {
    {40, itemStaticText, "Length", 4, 6, 70, 9, 0},
    {barLengthItem, itemEdit, "", editX, 4, editW, 12, 0},
    {41, itemStaticText, "Base Width", 4, 22, 70, 9, 0},
    {barBaseWidthList, itemComboBox, "", listX, 20, listW, 90, 0},
    {barBaseWidthItem, itemEdit, "", editX, 20, editW, 12, 0},
    {42, itemStaticText, "Crest Width", 4, 38, 70, 9, 0},
    {barCrestWidthList, itemComboBox, "", listX, 36, listW, 90, 0},
    {barCrestWidthItem, itemEdit, "", editX, 36, editW, 12, 0},
    {43, itemStaticText, "Side Height", 4, 54, 70, 9, 0},
    {barSideHeightList, itemComboBox, "", listX, 52, listW, 90, 0},
    {barSideHeightItem, itemEdit, "", editX, 52, editW, 12, 0},
    {44, itemStaticText, "Crest Height", 4, 70, 70, 9, 0},
    {barCrestHeightList, itemComboBox, "", listX, 68, listW, 90, 0},
    {barCrestHeightItem, itemEdit, "", editX, 68, editW, 12, 0},
    {45, itemStaticText, "Roof Arc Radius", 4, 86, 70, 9, 0},
    {barArcRadiusList, itemComboBox, "", listX, 84, listW, 90, 0},
    {barArcRadiusItem, itemEdit, "", editX, 84, editW, 12, 0},
    {46, itemStaticText, "Rafter Interval", 4, 102, 70, 9, 0},
    {barIntervalList, itemComboBox, "", listX, 100, listW, 90, 0},
    {barIntervalItem, itemEdit, "", editX, 100, editW, 12, 0},
    {barFixedItem, itemCheckBox, "Fixed", editX, 116, editW, 10, 0},
    {47, itemStaticText, "Number of Rafters", 4, 131, 70, 9, 0},
    {barRafterCountList, itemComboBox, "", listX, 129, listW, 90, 0},
    {barRafterCountItem, itemEdit, "", editX, 129, editW, 12, 0},
    {48, itemStaticText, "Side Part(One Side)", 4, 147, 70, 9, 0},
    {barSidePurlinList, itemComboBox, "", listX, 145, listW, 90, 0},
    {barSidePurlinItem, itemEdit, "", editX, 145, editW, 12, 0},
    {49, itemStaticText, "Arch Part(One Side)", 4, 163, 70, 9, 0},
    {barArchPurlinList, itemComboBox, "", listX, 161, listW, 90, 0},
    {barArchPurlinItem, itemEdit, "", editX, 161, editW, 12, 0},
    {51, itemStaticText, "Rafter Section", 4, 179, 70, 9, 0},
    {barRafterSectionList, itemComboBox, "", listX, 177, listW, 90, 0},
    {barRafterDiameterItem, itemEdit, "", editX, 177, halfW, 12, 0},
    {barRafterWallItem, itemEdit, "", editX + halfW + 2, 177, halfW, 12, 0},
    {barRafterPictureItem, itemPushButton, "?", 174, 177, 10, 12, 0},
    {barRafterPropertyItem, itemPushButton, "Property", 186, 177, 36, 12, 0},
    {52, itemStaticText, "Purlin Section", 4, 195, 70, 9, 0},
    {barPurlinSectionList, itemComboBox, "", listX, 193, listW, 90, 0},
    {barPurlinDiameterItem, itemEdit, "", editX, 193, halfW, 12, 0},
    {barPurlinWallItem, itemEdit, "", editX + halfW + 2, 193, halfW, 12, 0},
    {barPurlinPictureItem, itemPushButton, "?", 174, 193, 10, 12, 0},
    {barPurlinPropertyItem, itemPushButton, "Property", 186, 193, 36, 12, 0},
    {barInstantUpdateItem, itemCheckBox, "Instant Update", 4, 209, 80, 10, 0},
    {basicSettingItem, itemPushButton, "Basic Setting", 2, 222, 70, 14, 0},
    {barAdvancedSettingItem, itemPushButton, "Advanced Setting", 76, 222, 70, 14, 0},
    {menuItemSettingButton, itemPushButton, "Menu Item Setting", 150, 222, 74, 14, 0},
    {53, itemStaticText, "Edit and Modify", 4, 240, 90, 9, 0},
};
const DialogTemplate barTemplates[] = {
    {definitionBarTemplate, "", 226, 272, barItems, (int32_t)(sizeof barItems / sizeof barItems[0]), nullptr},
};
DialogTemplateTable barTemplateTable(barTemplates, 1);

// Put over the template's English texts when the dialog starts in Korean. Label numbers and the
// two material buttons stand in one table because both are set the same way.
const struct {
    int16_t item;
    const char* text;
} koreanLabels[] = {{40, "길이"},        {41, "바닥폭"},      {42, "측고폭"},          {43, "측고"},
                    {44, "동고"},        {45, "아치 반경"},   {46, "서까래 간격"},     {47, "서까래 개수"},
                    {48, "측면 (대칭의 한쪽)"}, {49, "지붕 (대칭의 한쪽)"}, {51, "서까래 단면"}, {52, "도리 단면"},
                    {53, "편집 및 수정"}, {barRafterPropertyItem, "재료성질"}, {barPurlinPropertyItem, "재료성질"}};

// Values the bar's own writing puts in a field are no typing.
struct QuietFields {
    // The flag as it was on entry. Guards nest, since setReal runs inside functions that hold one
    // of their own; putting back the old value instead of 0 keeps the outer guard in force.
    uint8_t kept;
    QuietFields() : kept(messageSuppressionFlag) { messageSuppressionFlag = 1; }
    ~QuietFields() { messageSuppressionFlag = kept; }
};

// Writes a field without the bar taking it for typing: handleDefinitionBarCommand returns at once
// while the flag is set, so a computed value does not start another computation.
void setReal(int16_t item, double v) {
    QuietFields quiet;
    setDialogItemReal(definitionBar, item, v);
}

void setCount(int16_t item, int32_t v) {
    QuietFields quiet;
    setDialogItemInt(definitionBar, item, v);
}

// Common end of the take functions. The model counts as modified even with instant update off; the
// build itself then waits until the box is switched on again or another command asks for it.
void rebuild(int16_t mode) {
    modelFileState.modelModifiedFlag = 1;
    if (greenhouseDefinition.instantUpdate) regenerateGreenhouseModel(mode);
    moveCursorToHoveredBarItem();
}

// Spreads the one interval over the house. It copies rafterInterval first, so callers must have
// set that field already.
void fillIntervals() {
    GreenhouseDefinition& d = greenhouseDefinition;
    d.inputRafterInterval = d.rafterInterval;
    fillRafterIntervals(d);
}

// The user's own load sets stand on the members a rebuild replaces: they go first, said so.
void clearLoads() { deleteGreenhouseLoadSets(); }

// A typed length keeps the rafter count and changes the interval: length 50 with 101 rafters gives
// 50 / 100 = 0.5. The length field is not written back, so the user's typing is left alone.
void takeLength(double length) {
    GreenhouseDefinition& d = greenhouseDefinition;
    // The count must be at least 2 because one less is the divisor. The negated comparison also
    // turns away a value that is not a number.
    if (!(length > 0) || d.rafterCount < 2) return;
    d.houseLength = length;
    d.rafterInterval = length / (d.rafterCount - 1);
    fillIntervals();
    setReal(barIntervalItem, d.rafterInterval);
    clearLoads();
    rebuild(1);
}

// A free length follows the interval: 101 rafters at 0.6 give 100 * 0.6 = 60. With the length
// fixed the count follows instead, and the interval is then adjusted to fit it.
void takeInterval(double interval) {
    GreenhouseDefinition& d = greenhouseDefinition;
    if (!d.lengthFixed) {
        if (!(interval > 0)) return;
        d.rafterInterval = interval;
        d.houseLength = (d.rafterCount - 1) * interval;
        setReal(barLengthItem, d.houseLength);
    } else {
        // Turns away zero, negative and tiny intervals before the division below.
        if (interval < 0.0001) return;
        // The nearest whole count; a fraction of exactly one half rounds down.
        const int32_t n = (int32_t)std::ceil(d.houseLength / interval + 1 - 0.5);
        // For length 10 and interval 3 the value before rounding up is 3.83, so n = 4 and the
        // interval becomes 3.33. Interval 4 gives exactly 3 and the interval becomes 5. The upper
        // bound is what rafterCount can hold.
        if (n < 2 || n > INT16_MAX) return;
        d.rafterCount = (int16_t)n;
        d.rafterInterval = d.houseLength / (n - 1);
        setCount(barRafterCountItem, n);
        // Here the typed field itself is overwritten, because the interval that fits whole bays
        // usually differs from the one typed.
        setReal(barIntervalItem, d.rafterInterval);
    }
    fillIntervals();
    clearLoads();
    rebuild(1);
}

// Count and length, or count and interval, are kept together: 21 rafters at a free 0.5 make the
// length 10, while a fixed length of 10 makes the interval 10 / 20 = 0.5.
void takeRafterCount(int32_t n) {
    GreenhouseDefinition& d = greenhouseDefinition;
    // One rafter would leave no bay to divide the length by.
    if (n < 2 || n > INT16_MAX) return;
    d.rafterCount = (int16_t)n;
    if (!d.lengthFixed) {
        d.houseLength = (n - 1) * d.rafterInterval;
        setReal(barLengthItem, d.houseLength);
    } else {
        d.rafterInterval = d.houseLength / (n - 1);
        setReal(barIntervalItem, d.rafterInterval);
    }
    fillIntervals();
    clearLoads();
    rebuild(0);
}

// Sets the definition's value and its working copy alike, so that code reading either, such as
// checkCrestHeight with the input values, sees the same size.
void takeDimension(double* value, double* workingCopy, double v) {
    if (!(v > 0)) return;
    *value = *workingCopy = v;
    rebuild(1);
}

// A span count of 0 is treated as a single span too.
bool singleSpanBar() { return greenhouseSpanCount() <= 1; }

// A new base or crest width: every span's truss panel count again from the house's.
void takeWidth(int16_t list, double v) {
    GreenhouseDefinition& d = greenhouseDefinition;
    if (!(v > 0)) return;
    // The list's number tells which width is meant, also when the value came from the field beside
    // it. Outside a single span the crest width row changes the wind shield width.
    if (list == barBaseWidthList) d.baseWidth = d.inputBaseWidth = v;
    else if (singleSpanBar()) d.crestWidth = d.inputCrestWidth = v;
    else d.windShieldWidth = v;
    // The column lines follow the new width before the spans are counted and built.
    computeColumnPositions();
    copyTrussPanelCountToSpans();
    rebuild(1);
    showWindShieldWidths();
}

void takeArcRadius(double v) {
    if (!(v > 0)) return;
    GreenhouseDefinition& d = greenhouseDefinition;
    d.roofArcRadius = d.inputRoofArcRadius = v;
    clearLoads();
    rebuild(1);
}

// Zero is accepted here, unlike the lengths and the rafter count. Any item other than the side
// field sets the arch count.
void takePurlinCount(int16_t item, int32_t n) {
    if (n < 0 || n > INT16_MAX) return;
    GreenhouseDefinition& d = greenhouseDefinition;
    (item == barSidePurlinItem ? d.sidePurlinsPerSide : d.archPurlinsPerSide) = (int16_t)n;
    clearLoads();
    rebuild(0);
}

bool sameWithin(double a, double b) { return std::fabs(a - b) < 1e-5; }

// Compares dimensions 0 and 2, the two that the bar shows. It has to be asked before the purlin
// section changes, for afterwards the answer no longer tells whether the two went together.
bool isPurlinSectionSameAsEave() {
    GreenhouseDefinition& d = greenhouseDefinition;
    const SectionSpec& eave = storedMemberSection(d, eavePurlinSectionRecord);
    return sameWithin(d.purlinSection.dimensions[0], eave.dimensions[0]) &&
           sameWithin(d.purlinSection.dimensions[2], eave.dimensions[2]);
}

// The eave purlins follow a purlin section they had until now.
void followWithEave(bool same) {
    // The argument is the answer taken before the change. Eave purlins that already had a section
    // of their own are left alone.
    if (!same) return;
    GreenhouseDefinition& d = greenhouseDefinition;
    SectionSpec& eave = storedMemberSection(d, eavePurlinSectionRecord);
    for (int k = 0; k < 3; ++k) eave.dimensions[k] = d.purlinSection.dimensions[k];
    // The property set is written as well as the definition, but just when the remembered pointer
    // is still found in the set table.
    if (PropertySet* set = memberKindSets[eavePurlinSetEntry]; set && indexOfPropertySet(set) >= 0)
        for (int k = 0; k < 3; ++k) set->sectionValues[k] = eave.dimensions[k];
}

// A refused height puts the last accepted one back into the field; the definition stays as it was.
void takeCrestHeight(double v) {
    GreenhouseDefinition& d = greenhouseDefinition;
    if (!checkCrestHeight(v)) {
        setReal(barCrestHeightItem, d.inputCrestHeight);
        return;
    }
    d.crestHeight = d.inputCrestHeight = v;
    rebuild(1);
}

void takeSection(SectionSpec* section, int k, double v) {
    if (!(v > 0)) return;
    // Asked before the new value is stored, since the eave purlins follow if they matched the old
    // section.
    const bool purlin = section == &greenhouseDefinition.purlinSection, withEave = purlin && isPurlinSectionSameAsEave();
    section->dimensions[k] = v;
    // A diameter fills both outer dimensions, so 0 and 1 stay equal for a round section.
    if (k == 0) section->dimensions[1] = v;
    followWithEave(withEave);
    rebuild(0);
}

// The last pair is a pointer position far off the screen, so the first real hover differs from it
// and is not skipped as a repeat.
DefinitionBarState barState{nullptr, 0, {}, -1, false, false, {-1000, -1000}};

// Each size list, the field beside it and the menu-item list it offers.
struct BarListRow {
    // menuItem counts from 1, while the lists it selects are indexed from 0.
    int16_t list, edit, menuItem;
};
// Number 3 is absent because no row owns it: menuListOf puts it in the place of 2 for a house of
// spans.
constexpr BarListRow barListRows[] = {
    {barBaseWidthList, barBaseWidthItem, 1},   {barCrestWidthList, barCrestWidthItem, 2},
    {barSideHeightList, barSideHeightItem, 4}, {barCrestHeightList, barCrestHeightItem, 5},
    {barArcRadiusList, barArcRadiusItem, 6},   {barIntervalList, barIntervalItem, 7},
    {barRafterCountList, barRafterCountItem, 8}, {barSidePurlinList, barSidePurlinItem, 9},
    {barArchPurlinList, barArchPurlinItem, 10}};

// Null for the two section lists, which have catalogues instead of menu items. Callers also use
// the result as a test for a size list.
const BarListRow* barListRow(int16_t list) {
    for (const BarListRow& r : barListRows)
        if (r.list == list) return &r;
    return nullptr;
}

// A house of spans sets its wind shield width in the crest width's place.
const MenuItemList& menuListOf(const BarListRow& r) {
    // The crest width row reads lists[1] for a single span and lists[2] for a house of spans.
    const int16_t code = r.list == barCrestWidthList && !singleSpanBar() ? 3 : r.menuItem;
    return greenhouseMenuItems().lists[code - 1];
}

// The value that the row's list should show as chosen. The default stands for the interval list,
// so a new length row needs a case of its own here.
double realValueOf(int16_t list) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    switch (list) {
    case barBaseWidthList: return d.baseWidth;
    case barCrestWidthList: return singleSpanBar() ? d.crestWidth : d.windShieldWidth;
    case barSideHeightList: return d.sideHeight;
    case barCrestHeightList: return d.crestHeight;
    case barArcRadiusList: return d.roofArcRadius;
    default: return d.rafterInterval;
    }
}

int32_t countValueOf(int16_t list) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    return list == barRafterCountList ? d.rafterCount : list == barSidePurlinList ? d.sidePurlinsPerSide : d.archPurlinsPerSide;
}

// What a section list offers and what it changes. section points into the definition, so assigning
// through it changes the house at once.
struct SectionRows {
    const SectionSpec* rows;
    int16_t count;
    SectionSpec* section;
};
// Any list other than the rafter's is answered with the purlin rows.
SectionRows sectionRowsOf(int16_t list) {
    GreenhouseDefinition& d = greenhouseDefinition;
    if (list == barRafterSectionList) return {mainFrameSectionChoices, mainFrameSectionChoiceCount, &d.rafterSection};
    return {purlinSectionChoices, purlinSectionChoiceCount, &d.purlinSection};
}

const char* otherText() { return greenhouseKoreanTexts ? "기타" : "Other"; }

// Builds the entries anew. Their order is a contract: an entry's position is its index in the menu
// list or catalogue, which applyBarListChoice and the entry functions rely on.
void fillDefinitionBarLists() {
    QuietFields quiet;
    char text[64];
    // The lists offer their sizes in the house's units.
    convertMenuItemListsToUnits();
    for (const BarListRow& r : barListRows) {
        WindowRef combo = getDialogItem(definitionBar, r.list);
        if (!combo) continue;
        clearControlStrings(combo);
        const MenuItemList& l = menuListOf(r);
        // Both the list's count and the slot limit bound the loop; showBarListSelections uses the
        // same bound, so "Other" falls at the position it expects.
        for (int16_t i = 0; i < l.count && i < menuItemSlots; ++i) {
            if (isCountMenuItem(r.menuItem)) std::snprintf(text, sizeof text, "%d", l.counts[i]);
            else std::snprintf(text, sizeof text, "%g", l.converted[i]);
            addControlString(combo, text);
        }
        addControlString(combo, otherText());
    }
    for (int16_t list : {barRafterSectionList, barPurlinSectionList}) {
        WindowRef combo = getDialogItem(definitionBar, list);
        if (!combo) continue;
        clearControlStrings(combo);
        const SectionRows s = sectionRowsOf(list);
        for (int16_t i = 0; i < s.count; ++i) {
            std::snprintf(text, sizeof text, "%g x %g", s.rows[i].dimensions[0], s.rows[i].dimensions[2]);
            addControlString(combo, text);
        }
        // With s.count rows, "Other" stands at s.count and the specified section at s.count + 1,
        // the numbers that applySectionChoice and barSectionEntryOf use.
        addControlString(combo, otherText());
        addControlString(combo, greenhouseKoreanTexts ? "설정 단면" : "Specified Section");
    }
}

// Sets each list to the entry that matches the definition. It holds no guard of its own, so
// callers keep a QuietFields alive around it.
void showBarListSelections() {
    convertMenuItemListsToUnits();
    for (const BarListRow& r : barListRows) {
        const MenuItemList& l = menuListOf(r);
        // Passed on as the number of sizes, which is also the position of "Other" when nothing
        // matches.
        const int16_t n = std::min<int16_t>(l.count, menuItemSlots);
        const int16_t entry = isCountMenuItem(r.menuItem) ? barCountEntryOf(l.counts, n, countValueOf(r.list))
                                                          : barListEntryOf(l.converted, n, realValueOf(r.list));
        setControlSelection(getDialogItem(definitionBar, r.list), entry);
    }
    for (int16_t list : {barRafterSectionList, barPurlinSectionList}) {
        const SectionRows s = sectionRowsOf(list);
        setControlSelection(getDialogItem(definitionBar, list), barSectionEntryOf(s.rows, s.count, *s.section));
    }
}

// "Specified Section": the section dialog edits the set of the list's members with the
// bar's section. O.K. makes its section the bar's and rebuilds; Cancel leaves both and the
// list shows the section's own entry again.
void specifySection(int16_t list) {
    const SectionRows s = sectionRowsOf(list);
    PropertySet* set = memberKindSets[list == barRafterSectionList ? rafterSetEntry : purlinSetEntry];
    // False means the dialog was left without writing or there was no usable set; either way the
    // list has to go back from "Specified Section" to the entry that fits.
    if (!editSectionOfSet(set, s.section)) {
        QuietFields quiet;
        showBarListSelections();
        return;
    }
    modelFileState.modelModifiedFlag = 1;
    clearLoads();
    rebuild(0);
}

// A catalogue row becomes the section; "Other" changes nothing.
void applySectionChoice(int16_t list, int32_t k) {
    const SectionRows s = sectionRowsOf(list);
    // The entry after "Other" opens the dialog, which does its own rebuild.
    if (k == s.count + 1) {
        specifySection(list);
        return;
    }
    // Covers "Other", which is at s.count, and a negative result for no selection.
    if (k < 0 || k >= s.count) return;
    // Asked before the row is copied over the old purlin section.
    const bool withEave = list == barPurlinSectionList && isPurlinSectionSameAsEave();
    *s.section = s.rows[k];
    // The row copy also overwrites the shape, so the pipe shape is set after it. Without it
    // barSectionEntryOf might report the choice as a specified section.
    s.section->shape = pipeSectionShape;
    followWithEave(withEave);
    rebuild(0);
}

void applyBarListChoice(int16_t list) {
    const int32_t k = getControlSelection(getDialogItem(definitionBar, list));
    // Remembered for frameCurrentDefinitionBarItem, which frames the row of the last list used.
    barState.currentItem = list;
    if (list == barRafterSectionList || list == barPurlinSectionList) {
        applySectionChoice(list, k);
    } else if (const BarListRow* r = barListRow(list)) {
        const MenuItemList& l = menuListOf(*r);
        if (k < 0 || k >= l.count || k >= menuItemSlots) return;   // "Other"
        // Lengths come from the converted values, which are in the house's units; the count rows
        // read l.counts instead.
        const double v = l.converted[k];
        switch (list) {
        case barBaseWidthList:
        case barCrestWidthList: takeWidth(list, v); break;
        case barSideHeightList: takeDimension(&greenhouseDefinition.sideHeight, &greenhouseDefinition.inputSideHeight, v); break;
        case barCrestHeightList: takeCrestHeight(v); break;
        case barArcRadiusList: takeArcRadius(v); break;
        case barIntervalList: takeInterval(v); break;
        case barRafterCountList: takeRafterCount(l.counts[k]); break;
        // Both purlin lists end here. The field's number is handed on, not the list's, because
        // takePurlinCount tells side from arch by the field.
        default: takePurlinCount(r->edit, l.counts[k]); break;
        }
    }
    // The take functions do not write the field of the value they are given, so the chosen size is
    // put into it here. A refused value shows the old one again.
    showDefinitionBarValues();
}

// The two arrays run in parallel: the button at position k takes the tool at position k.
constexpr int16_t toolButtons[3] = {barGeometryToolButton, barSectionToolButton, barJointToolButton};
constexpr int16_t toolsOfButtons[3] = {toolGreenhouseGeometry, toolGreenhouseSections, toolGreenhouseJoints};

// Presses one button and lets the others up. 0 is passed to release all three.
void showToolButtonsDown(int16_t down) {
    if (!barState.toolStrip) return;
    for (int16_t b : toolButtons) setToolBarButtonState(barState.toolStrip, b, true, b == down, false);
}

}  // namespace

void releaseToolButtons() { showToolButtonsDown(0); }

// Either way the buttons come up; after enabling, none is shown as pressed.
void enableToolButtons(bool enable) {
    if (!barState.toolStrip) return;
    for (int16_t b : toolButtons) setToolBarButtonState(barState.toolStrip, b, enable, false, !enable);
}

namespace {

// A tool's button takes its tool, or gives it back to the neutral one when it had it.
void pressToolButton(int16_t button) {
    int16_t tool = toolGreenhouseNeutral;
    for (int k = 0; k < 3; ++k)
        if (toolButtons[k] == button) tool = toolsOfButtons[k];
    // A second press on the active tool's button gives the tool back, so the same button switches
    // on and off.
    if (toolState[wordCurrentTool] == tool) {
        showToolButtonsDown(0);
        selectTool(toolGreenhouseNeutral);
        return;
    }
    // The dome's drags belong to the neutral tool: an edit tool takes the dome away.
    if (tool != toolGreenhouseNeutral) hideSunDome();
    showToolButtonsDown(button);
    selectTool(tool);
}

// The material dialog works on the set itself. A remembered set that is no longer in the table is
// ignored, and the model is marked as modified on a result of 1.
void openMaterialOf(int16_t entry) {
    PropertySet* set = memberKindSets[entry];
    if (!set || indexOfPropertySet(set) < 0) return;
    if (showMaterialPropertyDialog(set) == 1) modelFileState.modelModifiedFlag = 1;
}

const ToolBarButtonSpec toolButtonSpecs[] = {
    {barGeometryToolButton, 1, "X"}, {barSectionToolButton, 1, "S"}, {barJointToolButton, 1, "J"}};

// The texts are literals, so the pointer handed to the tool tip stays valid after the return.
// Other commands get null.
const char* toolTipOf(int16_t command) {
    const bool korean = greenhouseKoreanTexts != 0;
    switch (command) {
    case barGeometryToolButton: return korean ? "기둥 위치와 트러스 경간 수" : "Column position and truss spans";
    case barSectionToolButton: return korean ? "부재 단면과 재료" : "Member section and material";
    case barJointToolButton: return korean ? "죔쇠 유형" : "Clamp type of joints";
    default: return nullptr;
    }
}

// Places the strip 2 pixels under label 53, so that label must exist first. A failed creation
// leaves toolStrip null, which the button functions test.
void createToolButtons() {
    PixelRect label;
    getDialogItemClientRect(definitionBar, 53, &label);
    const int32_t width = 3 * toolButtonWidth + 2, height = toolButtonHeight + 2;
    barState.toolStrip = createToolBarWindow(definitionBar, 5, label.bottom + 2, width, height, toolBarLine);
    if (!barState.toolStrip) return;
    addToolBarButtons(barState.toolStrip, toolButtonSpecs, 3);
    showToolButtonsDown(0);
    showWindow(barState.toolStrip, showNoActivate);
}

// Each group: its label, its list (0 for none) and the items its rectangle covers. The
// side and arch purlin rows run from their lists, leaving the labels out.
struct BarGroup {
    // One row as the pointer sees it. Unused item slots are 0 and are skipped.
    int16_t label, list;
    int16_t items[3];
};
// The section rows name just the list and the material button: the frame spans from the leftmost
// to the rightmost item, and so covers the two fields and the picture button between them.
constexpr BarGroup barGroups[barGroupCount] = {
    {40, 0, {40, barLengthItem, 0}},
    {41, barBaseWidthList, {41, barBaseWidthList, barBaseWidthItem}},
    {42, barCrestWidthList, {42, barCrestWidthList, barCrestWidthItem}},
    {43, barSideHeightList, {43, barSideHeightList, barSideHeightItem}},
    {44, barCrestHeightList, {44, barCrestHeightList, barCrestHeightItem}},
    {45, barArcRadiusList, {45, barArcRadiusList, barArcRadiusItem}},
    {46, barIntervalList, {46, barIntervalList, barIntervalItem}},
    {47, barRafterCountList, {47, barRafterCountList, barRafterCountItem}},
    {48, barSidePurlinList, {barSidePurlinList, barSidePurlinItem, 0}},
    {49, barArchPurlinList, {barArchPurlinList, barArchPurlinItem, 0}},
    {51, barRafterSectionList, {51, barRafterSectionList, barRafterPropertyItem}},
    {52, barPurlinSectionList, {52, barPurlinSectionList, barPurlinPropertyItem}},
};

// Declared ahead because the hook below and the pointer handling call each other's neighbourhood
// before the definition.
void barPointerMoved(int32_t x, int32_t y);

// A row's list or field takes the pointer's events itself: it tells the bar at its middle,
// as the bar's face would hear the pointer there.
void barControlPointerHook(WindowRef bar, int16_t item) {
    // The hook is shared, so pointer events from another window are dropped.
    if (bar != definitionBar) return;
    PixelRect r{};
    getDialogItemClientRect(bar, item, &r);
    barPointerMoved((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Needs the dialog items in their final places. It first has the lists and fields report the
// pointer, then stores each row's frame in the bar's client coordinates.
void computeBarGroupRects() {
    for (int32_t g = 0; g < barGroupCount; ++g)
        for (int16_t item : barGroups[g].items)
            if (item && item != barGroups[g].label) watchDialogItemPointer(definitionBar, item, barControlPointerHook);
    for (int32_t g = 0; g < barGroupCount; ++g) {
        PixelRect parts[3];
        // Counts the items really present, so rows with two items pass two rectangles and no empty
        // one stretches the frame.
        int32_t n = 0;
        for (int16_t item : barGroups[g].items)
            if (item) getDialogItemClientRect(definitionBar, item, &parts[n++]);
        barState.groupRects[g] = barGroupFrame(parts, n);
    }
    barState.framedGroup = -1;
}

// Draws by inverting, so a second call with the same group takes the frame away again.
void toggleGroupFrame(int16_t group) { toggleBarHoverFrame(definitionBar, barState.groupRects[group]); }

}  // namespace

// False when nothing is hovered or the hover code belongs to no group of this bar; out is then
// left unchanged.
bool hoveredBarItemScreenCentre(PixelPoint* out) {
    const int16_t code = hoveredBarItem();
    if (!code || !definitionBar) return false;
    for (int16_t g = 0; g < barGroupCount; ++g) {
        if (barHoverCodeOfGroup(g) != code) continue;
        const PixelRect& r = barState.groupRects[g];
        *out = PixelPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // Converts in place: out holds client coordinates until here and screen coordinates
        // afterwards.
        clientToScreenPoint(definitionBar, out);
        return true;
    }
    return false;
}

// After a typed value the pointer goes back to the middle of the item it rested on.
void moveCursorToHoveredBarItem() {
    PixelPoint p{};
    // With a mouse button down the cursor is left alone, so a running drag is not pulled away.
    if (isMouseButtonDown() || !hoveredBarItemScreenCentre(&p)) return;
    setCursorScreenPosition(p.x, p.y);
}

namespace {

// The pointer over the bar's face or a label: the group under it framed, none between groups.
// The item's meaning goes over the model view with it, unless the sun dome is shown.
void barPointerMoved(int32_t x, int32_t y) {
    // No hover handling during a drag or while the sun dome is shown; whatever was framed before
    // stays as it is.
    if (isMouseButtonDown() || glSolids.sunDomeShown) return;
    int16_t group = barGroupAtPoint(barState.groupRects, barGroupCount, PixelPoint{x, y});
    // A shut group (the crest width of a house of spans with an automatic shield) takes no frame.
    if (group >= 0 && barGroups[group].list && !isWindowEnabled(getDialogItem(definitionBar, barGroups[group].list)))
        group = -1;
    // Taken after the disabled test, so a row that was shut above also shows no annotation.
    int16_t code = barHoverCodeOfGroup(group);
    // A roof arc too small on the screen for its figure: nothing drawn, nothing framed.
    if (code && !barItemAnnotationFits(code)) code = 0, group = -1;
    if (code) showBarItemAnnotation(code, false);
    else clearBarItemHover();
    // Acts on a change of group alone. Pointer moves within one row would otherwise redraw the
    // inverted frame each time and make it flicker.
    if (group != barState.framedGroup) frameDefinitionBarGroup(group);
}

intptr_t definitionBarProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    switch (message) {
    case msgMouseMove:
        // The coordinates are signed 16-bit halves; read as unsigned, a position left of or above
        // the client area would turn into a large positive one.
        if (window == definitionBar) barPointerMoved(lowWordSigned(lng), highWordSigned(lng));
        return 1;
    case msgInitDialog:
        if (greenhouseKoreanTexts) {
            // The texts go through the window argument because this message arrives during
            // creation, before definitionBar is assigned.
            setDialogItemText(window, basicSettingItem, "기본 설정");
            setDialogItemText(window, barAdvancedSettingItem, "고급 설정");
            setDialogItemText(window, menuItemSettingButton, "메뉴 설정");
            setDialogItemText(window, barInstantUpdateItem, "입력값 즉시 적용");
            setDialogItemText(window, barFixedItem, "고정 값");
            for (const auto& l : koreanLabels) setDialogItemText(window, l.item, l.text);
        }
        // A house of spans types its wind shield width where a single span has its crest width.
        if (!singleSpanBar()) setDialogItemText(window, 42, greenhouseKoreanTexts ? "방풍벽 폭" : "Wind Shield Width");
        return 1;
    case msgCommand:
        // The low word is the item and the high word its notification.
        handleDefinitionBarCommand((int16_t)(word & 0xffff), (uint16_t)(word >> 16));
        // Skipped while the bar is writing its own fields, so the configuration window is not
        // refreshed for each of them.
        if (!messageSuppressionFlag) refreshModelConfigurationWindow();
        return 1;
    case msgNotify: {
        auto* request = (ToolTipRequest*)lng;
        // Other notifications are left unhandled; the request's text field is written for tool tip
        // requests alone.
        if (!request || request->header.code != notifyToolTipText) return 0;
        request->text = toolTipOf((int16_t)(word & 0xffff));
        return 1;
    }
    default: return 0;
    }
}

bool readReal(int16_t item, double* v) { return getDialogItemReal(definitionBar, item, v); }

}  // namespace

void hoverDefinitionBar(PixelPoint screenPoint) {
    PixelPoint& last = barState.lastHoverPoint;
    // The same point reported again is ignored, so frequent calls with a resting pointer cost
    // nothing.
    if (!definitionBar || (screenPoint.x == last.x && screenPoint.y == last.y)) return;
    // Stored before the conversion, since the next call compares screen coordinates.
    last = screenPoint;
    screenToClientPoint(definitionBar, &screenPoint);
    barPointerMoved(screenPoint.x, screenPoint.y);
}

void leaveDefinitionBars() {
    // Forgets the last position, so the pointer coming back to the very same point is handled as
    // new.
    barState.lastHoverPoint = PixelPoint{-10000, -10000};
    if (barState.framedGroup >= 0) frameDefinitionBarGroup(-1);
    leaveMultiSpanBar();
    if (hoveredBarItem()) clearBarItemHover();
}

// Edits the section through the shared current section and copies it back just when the dialog
// wrote it; on false the caller's section is unchanged.
bool editSectionOfSet(PropertySet* set, SectionSpec* section) {
    if (!set || indexOfPropertySet(set) < 0) return false;
    CurrentSection& current = currentSection();
    // The record's dimensions are in the house's section unit.
    current.lengthUnit = houseSetup.sectionUnit;
    const double* d = section->dimensions;
    loadCurrentSection((int16_t)section->shape, d[0], d[1], d[2], d[3]);
    // The dialog knows a pipe as a hollow circle.
    if (current.shape == pipeSectionShape) current.shape = shapeHollowCircle;
    // The dialog works on currentPropertySet, so the wanted set is put there for the call and the
    // former one restored whether or not anything was written.
    PropertySet* kept = currentPropertySet;
    currentPropertySet = set;
    const bool written = editCurrentSection();
    if (written) {
        // Turns the shape back from the dialog's name for it, because barSectionEntryOf matches
        // catalogue rows for the pipe shape alone.
        if (current.shape == shapeHollowCircle) current.shape = (int16_t)pipeSectionShape;
        applyCurrentSection(section);
    }
    currentPropertySet = kept;
    return written;
}

DefinitionBarState& definitionBarState() { return barState; }

// While an object of this kind lives, no new hover frame is drawn. The existing frame is removed
// first, and the former state is kept so that holders can nest.
BarHoverFramesHeld::BarHoverFramesHeld() : wasHeld(barState.framesHeld) {
    frameDefinitionBarGroup(-1);
    barState.framesHeld = true;
}

BarHoverFramesHeld::~BarHoverFramesHeld() { barState.framesHeld = wasHeld; }

// Its own DC on the bar, never the drawing target: a pointer move can come while another
// window is being drawn, and that drawing keeps its DC. Four strips 2 pixels wide across the
// outline, none overlapping, inverted through a white bitmap.
void toggleBarHoverFrame(WindowRef bar, const PixelRect& r) {
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    // The side strips are h - 3 high and 2 wide, so a smaller rectangle has no room for four
    // separate strips.
    if (w < 4 || h < 4) return;
    DcRef target = getWindowDc(bar);
    if (!target) return;
    DcRef white = createCompatibleDc(target);
    // The longest strips are w + 1 and the bitmap must cover them.
    BitmapRef bitmap = createCompatibleBitmap(target, w + 1, h + 1);
    BitmapRef kept = selectBitmap(white, bitmap);
    // For a rectangle from 0,0 to 20,10 the top strip covers rows -1 and 0, the sides rows 1 to 7
    // and the bottom rows 8 and 9. An overlap would be inverted twice and leave a gap at the
    // corner.
    const struct {
        int32_t x, y, width, height;
    } strips[] = {{r.left - 1, r.top - 1, w + 1, 2},
                  {r.left - 1, r.bottom - 2, w + 1, 2},
                  {r.left - 1, r.top + 1, 2, h - 3},
                  {r.right - 2, r.top + 1, 2, h - 3}};
    for (const auto& k : strips) bitBlt(target, k.x, k.y, k.width, k.height, white, 0, 0, ropSourceInvert);
    // The bitmap has to leave the context before it can be deleted.
    selectBitmap(white, kept);
    deleteGdiObject(bitmap);
    deleteDc(white);
    releaseDc(target);
}

// The smallest rectangle around the items, widened by 2 pixels: items from 10 to 50 and 55 to 90
// give 8 to 92. No items give all -1, which barGroupAtPoint passes over.
PixelRect barGroupFrame(const PixelRect* items, int32_t count) {
    if (count <= 0) return PixelRect{-1, -1, -1, -1};
    PixelRect r = items[0];
    for (int32_t k = 1; k < count; ++k) {
        r.left = std::min(r.left, items[k].left), r.top = std::min(r.top, items[k].top);
        r.right = std::max(r.right, items[k].right), r.bottom = std::max(r.bottom, items[k].bottom);
    }
    return PixelRect{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
}

// Edges count as inside, and the first rectangle that holds the point wins. -1 means the pointer
// is between the rows.
int16_t barGroupAtPoint(const PixelRect* rects, int32_t count, PixelPoint p) {
    for (int32_t g = 0; g < count; ++g) {
        const PixelRect& r = rects[g];
        if (r.left < 0 && r.right < 0) continue;
        if (p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom) return (int16_t)g;
    }
    return -1;
}

// The length row has list 0, so a list of 0 is refused instead of matching it.
int16_t barGroupOfList(int16_t list) {
    for (int16_t g = 0; g < barGroupCount; ++g)
        if (list && barGroups[g].list == list) return g;
    return -1;
}

// Moves the single frame of the bar, or removes it for a group out of range. framedGroup must tell
// what is on screen, because the old frame is erased by inverting the same rectangle again.
void frameDefinitionBarGroup(int16_t group) {
    if (!definitionBar || !isWindow(definitionBar)) return;
    if (group < 0 || group >= barGroupCount) {
        // Repainted from the face: nothing left of the frame whatever drew over it since.
        if (barState.framedGroup >= 0) invalidateWindow(definitionBar, true);
        barState.framedGroup = -1;
        return;
    }
    // Stands after the removal, so a frame can still be taken away while new ones are held back.
    if (barState.framesHeld) return;
    if (barState.framedGroup >= 0) toggleGroupFrame(barState.framedGroup);
    toggleGroupFrame(group);
    barState.framedGroup = group;
}

// Frames the row whose list was last chosen, unless it is framed already; before any choice the
// current item belongs to no group.
void frameCurrentDefinitionBarItem() {
    if (isMouseButtonDown()) return;
    const int16_t group = barGroupOfList(barState.currentItem);
    if (group >= 0 && group != barState.framedGroup) frameDefinitionBarGroup(group);
}

// The position of the first matching size, or count, where the list has "Other". With 4, 5 and 6,
// a value of 5 gives 1 and 5.5 gives 3.
int16_t barListEntryOf(const double* values, int16_t count, double v) {
    for (int16_t i = 0; i < count; ++i)
        if (sameWithin(values[i], v)) return i;
    return count;
}

int16_t barCountEntryOf(const int16_t* counts, int16_t count, int32_t v) {
    for (int16_t i = 0; i < count; ++i)
        if (counts[i] == v) return i;
    return count;
}

// A section that is not a pipe selects the specified entry at count + 1. A pipe is looked up by
// diameter and wall, and with no match gives "Other" at count.
int16_t barSectionEntryOf(const SectionSpec* rows, int16_t count, const SectionSpec& section) {
    if (section.shape != pipeSectionShape) return (int16_t)(count + 1);
    for (int16_t i = 0; i < count; ++i)
        if (sameWithin(rows[i].dimensions[0], section.dimensions[0]) && sameWithin(rows[i].dimensions[2], section.dimensions[2]))
            return i;
    return count;
}

// Accepts a crest height above the higher gate and below what the roof arc can reach. It works on
// the input values, tells the user the bound that was missed, and changes nothing.
bool checkCrestHeight(double c) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    const double gates = std::max(d.entranceHeight[0], d.entranceHeight[1]);
    // b is how far the side leans inward and l, below, the length of the leaning side. The terms
    // with l drop out when it is 0.
    const double b = (d.inputBaseWidth - d.inputCrestWidth) * 0.5, s = d.inputSideHeight, r = d.inputRoofArcRadius;
    const double w = d.inputCrestWidth, l = std::sqrt(b * b + s * s);
    const double m = l > 0 ? w * 0.5 - r * s / l : w * 0.5;
    // The height at mid-span of an arc of radius r that leaves the eave in line with the side.
    // With b 0, s 2, w 6 and r 5, m is -2 and the limit is sqrt(21) + 2 = 6.58.
    const double limit1 = std::sqrt(std::max(0.0, r * r - m * m)) + s - (l > 0 ? r * b / l : 0);
    // Two points on a circle are at most 2r apart, so the crest can be no farther than that from
    // the eave. The same numbers give sqrt(91) + 2 = 11.54, and the smaller limit holds.
    const double limit2 = std::sqrt(std::max(0.0, 4 * r * r - 0.25 * w * w)) + s;
    const double limit = std::min(limit1, limit2);
    // A height equal to the gates is refused, as is one equal to the upper limit below.
    if (c <= gates) {
        if (greenhouseKoreanTexts) reportNoticeFormat("동고는 출입문 높이(%5.2f)보다 높아야 합니다.", gates);
        else reportNoticeFormat("The crest height should be higher than that of the gates (%g)", gates);
        return false;
    }
    if (!(c < limit)) {
        if (greenhouseKoreanTexts) reportNoticeFormat("동고는 지붕 서까래 반경, 측고폭, 측고로 정해지는 높이(%5.2f)보다 낮아야 합니다.", limit);
        else
            reportNoticeFormat("The crest height should be lower than the height determined by the radius of roof "
                               "rafter, eave width and eave height(%g)",
                               limit);
        return false;
    }
    return true;
}

// Copies the definition into the fields, boxes and lists under the quiet flag, so that showing
// values changes none. It does nothing without a bar.
void showDefinitionBarValues() {
    if (!definitionBar) return;
    const GreenhouseDefinition& d = greenhouseDefinition;
    const struct {
        int16_t item;
        double value;
    } reals[] = {{barLengthItem, d.houseLength},         {barBaseWidthItem, d.baseWidth},
                 {barCrestWidthItem, d.crestWidth},      {barSideHeightItem, d.sideHeight},
                 {barCrestHeightItem, d.crestHeight},    {barArcRadiusItem, d.roofArcRadius},
                 {barIntervalItem, d.rafterInterval},    {barRafterDiameterItem, d.rafterSection.dimensions[0]},
                 {barRafterWallItem, d.rafterSection.dimensions[2]}, {barPurlinDiameterItem, d.purlinSection.dimensions[0]},
                 {barPurlinWallItem, d.purlinSection.dimensions[2]}};
    for (const auto& r : reals) setReal(r.item, r.value);
    setCount(barRafterCountItem, d.rafterCount);
    setCount(barSidePurlinItem, d.sidePurlinsPerSide);
    setCount(barArchPurlinItem, d.archPurlinsPerSide);
    // The number fields above each had a guard of their own; this one covers the boxes and the
    // list selections.
    QuietFields quiet;
    setButtonCheckState(getDialogItem(definitionBar, barFixedItem), d.lengthFixed);
    setButtonCheckState(getDialogItem(definitionBar, barInstantUpdateItem), d.instantUpdate);
    showBarListSelections();
}

// Sends one command of the bar to its action. Buttons, lists and boxes return from their own
// branch, so what reaches the switch is typing in a field.
void handleDefinitionBarCommand(int16_t item, uint16_t notification) {
    // Ends the commands caused by the bar's own writing and those that arrive during creation,
    // before definitionBar is set.
    if (messageSuppressionFlag || !definitionBar) return;
    closeGreenhouseToolPanel();
    GreenhouseDefinition& d = greenhouseDefinition;
    double v = 0;
    int32_t n = 0;
    if (item == basicSettingItem) {
        if (!generalSettingSheet.open) showGeneralSettingSheet();
        return;
    }
    if (item == barAdvancedSettingItem) {
        if (!generalSettingSheet.open) showAdvancedSettingSheet();
        return;
    }
    if (item == menuItemSettingButton) {
        showMenuItemSettingDialog();
        return;
    }
    if (item == barRafterPictureItem || item == barPurlinPictureItem) {
        showSectionSizePicture();
        return;
    }
    if (item == barRafterPropertyItem || item == barPurlinPropertyItem) {
        openMaterialOf(item == barRafterPropertyItem ? rafterSetEntry : purlinSetEntry);
        return;
    }
    if (item == barGeometryToolButton || item == barSectionToolButton || item == barJointToolButton) {
        pressToolButton(item);
        return;
    }
    if (barListRow(item) || item == barRafterSectionList || item == barPurlinSectionList) {
        // Applying a choice rewrites the lists; the flag keeps a selection change sent meanwhile
        // from starting a second one.
        if (notification != notifySelectionChange || barState.applyingListChoice) return;
        barState.applyingListChoice = true;
        applyBarListChoice(item);
        barState.applyingListChoice = false;
        frameDefinitionBarGroup(-1);
        return;
    }
    if (item == barFixedItem) {
        // The box's own state, not a toggle: Return in a field of the bar sends command 1
        // too, and must not turn the fixed length over.
        const uint8_t fixed = isCheckBoxChecked(definitionBar, barFixedItem) ? 1 : 0;
        // Compared first, so a command that leaves the box as it was does not mark the model as
        // modified.
        if (fixed != d.lengthFixed) modelFileState.modelModifiedFlag = 1;
        d.lengthFixed = fixed;
        return;
    }
    if (item == barInstantUpdateItem) {
        // Here the stored flag is turned over and then shown in the box, the other way round from
        // "Fixed".
        d.instantUpdate = !d.instantUpdate;
        QuietFields quiet;
        setButtonCheckState(getDialogItem(definitionBar, barInstantUpdateItem), d.instantUpdate);
        // Switching it on builds at once, which brings in the values typed while it was off.
        if (d.instantUpdate) regenerateGreenhouseModel(1);
        return;
    }
    // Losing or gaining the focus takes no value. Each edit does, so a half-typed number is taken
    // as it stands if it reads as one.
    if (notification != notifyEditChange) return;
    switch (item) {
    case barLengthItem: if (readReal(item, &v)) takeLength(v); break;
    case barBaseWidthItem: if (readReal(item, &v)) takeWidth(barBaseWidthList, v); break;
    case barCrestWidthItem: if (readReal(item, &v)) takeWidth(barCrestWidthList, v); break;
    case barSideHeightItem: if (readReal(item, &v)) takeDimension(&d.sideHeight, &d.inputSideHeight, v); break;
    case barCrestHeightItem: if (readReal(item, &v)) takeCrestHeight(v); break;
    case barArcRadiusItem: if (readReal(item, &v)) takeArcRadius(v); break;
    case barIntervalItem: if (readReal(item, &v)) takeInterval(v); break;
    case barRafterCountItem: if (getDialogItemInt(definitionBar, item, &n)) takeRafterCount(n); break;
    case barSidePurlinItem:
    case barArchPurlinItem:
        if (getDialogItemInt(definitionBar, item, &n)) takePurlinCount(item, n);
        break;
    // Index 0 is the diameter, which takeSection copies to index 1; index 2 is the wall.
    case barRafterDiameterItem: if (readReal(item, &v)) takeSection(&d.rafterSection, 0, v); break;
    case barRafterWallItem: if (readReal(item, &v)) takeSection(&d.rafterSection, 2, v); break;
    case barPurlinDiameterItem: if (readReal(item, &v)) takeSection(&d.purlinSection, 0, v); break;
    case barPurlinWallItem: if (readReal(item, &v)) takeSection(&d.purlinSection, 2, v); break;
    default: break;
    }
    // After typing, the lists are moved to the entry that fits the new value, or to "Other"; the
    // typed field is not touched here.
    QuietFields quiet;
    showBarListSelections();
}

// Filling empties the lists and loses their selections, so these are set again right after it.
void refillDefinitionBarLists() {
    if (!definitionBar) return;
    fillDefinitionBarLists();
    QuietFields quiet;
    showBarListSelections();
}

// Can be called with no bar or after its window has gone. The handles are cleared so that later
// calls find nothing to work on.
void closeDefinitionBar() {
    barState.toolStrip = nullptr;
    barState.framedGroup = -1;
    if (definitionBar && isWindow(definitionBar)) destroyWindow(definitionBar);
    // Compared before definitionBar is cleared, while it still tells which panel this was.
    if (activePanel == definitionBar) activePanel = nullptr;
    definitionBar = nullptr;
}

void createDefinitionBar() {
    // Removes an earlier bar first, so at most one exists.
    closeDefinitionBar();
    WindowRef frame = programFrameWindow();
    definitionBar = createDialogFromTemplate(definitionBarTemplate, frame, definitionBarProc);
    if (!definitionBar) return;
    PixelRect client;
    getClientRectOnScreen(frame, &client);
    // One pixel in from the frame's left edge, at the top of its client area.
    setWindowPosition(definitionBar, client.left + 1, client.top);
    showWindow(definitionBar, showNoActivate);
    createToolButtons();
    // Follows the tool strip and comes before any hover, which reads these rectangles. The lists
    // are filled next because selecting an entry needs the entries to be there.
    computeBarGroupRects();
    fillDefinitionBarLists();
    showDefinitionBarValues();
}
