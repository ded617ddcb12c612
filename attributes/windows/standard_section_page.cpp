// The standard page of the section dialog: the library's folder, table and section lists,
// the chosen row's dimensions and constants.
#include "attributes/windows/standard_section_page.h"

#include "attributes/records/property_set_records.h"
#include "attributes/records/reinforcement_bars.h"
#include "attributes/records/section_constants.h"
#include "attributes/windows/reinforcement_editor.h"
#include "attributes/windows/section_constant_units.h"
#include "attributes/records/section_library.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "results/unit_system.h"

#include <cstdio>
#include <strings.h>
#include <utility>

// Runs a modal dialog in which the user picks one row of the section library and sees its
// dimensions and constants. State sits in two shared objects: sectionLibrary holds the lists, the
// loaded table and the chosen indices, and page holds the orientation and the caller's bars for
// the current run. A choice in a list updates sectionLibrary first, and the show and fill methods
// then redraw from it. prepareStandardSectionLibrary has to succeed before runStandardSectionPage,
// because the page opens on lists that are already loaded. Bars are edited directly in the
// caller's list, so a result other than 1 puts a saved copy back.
int16_t requestedSectionType = 0;
WindowRef standardPageDialog = nullptr;

namespace {

// Row k gets label item 31 + k and value item 11 + k, 14 units below the row before: k = 2 gives
// items 33 and 13 at height 76. k has to stay below 8, since 11 + 8 is already the table picture,
// item 19.
#define DIMENSION(k)                                                                                          \
    {(int16_t)(standardFirstDimensionLabel + (k)), itemStaticText, "", 136, (int16_t)(48 + 14 * (k)), 40, 10, 0}, \
    {(int16_t)(standardFirstDimension + (k)), itemStaticText, "", 178, (int16_t)(48 + 14 * (k)), 100, 10, 0}
// The value text and its unit picture share one rectangle. The picture's item number is the
// value's plus sectionUnitItemOffset, and it starts hidden.
#define CONSTANT(label, value, text, row)                                                              \
    {label, itemStaticText, text, 290, (int16_t)(48 + 14 * (row)), 20, 10, 0},                         \
    {value, itemStaticText, "", 312, (int16_t)(48 + 14 * (row)), 84, 10, 0},                           \
    {(int16_t)((value) + sectionUnitItemOffset), itemPicture, "", 312, (int16_t)(48 + 14 * (row)), 84, 10, itemStyleHidden}

// The numbers of the radio buttons carry meaning: 6 to 8 and 55 to 60 must stay consecutive,
// because checkRadioButton takes them as ranges and the orientation is the item number minus 55.
const DialogItemTemplate standardItems[] = {
    {itemHeadline, itemStaticText, "Section Properties", 6, 4, 390, 12, itemStyleCentred},
    {6, itemRadioButton, "Geometric shapes", 6, 20, 90, 10, itemStyleGroup},
    {7, itemRadioButton, "Standard sections", 100, 20, 90, 10, 0},
    {8, itemRadioButton, "User-defined freeform section", 194, 20, 112, 10, 0},
    {64, itemStaticText, "Folder Name", 6, 36, 120, 10, 0},
    {standardFolderList, itemComboBox, "", 6, 46, 120, 80, 0},
    {65, itemStaticText, "Section Tables", 6, 64, 120, 10, 0},
    {standardTableList, itemComboBox, "", 6, 74, 120, 80, 0},
    {standardSectionList, itemListBox, "", 6, 92, 120, 124, 0},
    {41, itemStaticText, "Section Dimensions", 136, 36, 140, 10, 0},
    DIMENSION(0), DIMENSION(1), DIMENSION(2), DIMENSION(3), DIMENSION(4), DIMENSION(5), DIMENSION(6), DIMENSION(7),
    {standardTablePicture, itemPicture, "", 136, 162, 140, 54, 0},
    {42, itemStaticText, "Section Constants", 290, 36, 100, 10, 0},
    CONSTANT(43, standardCentroidZValue, "z\xcc\x84 =", 0), CONSTANT(44, standardCentroidYValue, "y\xcc\x84 =", 1),
    CONSTANT(45, standardAreaValue, "A =", 2), CONSTANT(46, standardTorsionValue, "J =", 3),
    CONSTANT(47, standardInertiaZValue, "Iz =", 4), CONSTANT(48, standardInertiaYValue, "Iy =", 5),
    CONSTANT(49, standardElasticZValue, "Zz =", 6), CONSTANT(50, standardElasticYValue, "Zy =", 7),
    CONSTANT(51, standardPlasticZValue, "Sz =", 8), CONSTANT(52, standardPlasticYValue, "Sy =", 9),
    CONSTANT(53, standardWeightValue, "W0 =", 10),
    {54, itemGroupBox, "Section Orientation", 6, 220, 390, 40, 0},
    {55, itemRadioButton, "Original", 12, 232, 90, 10, itemStyleGroup},
    {56, itemRadioButton, "Flip Vertical", 130, 232, 90, 10, 0},
    {57, itemRadioButton, "Flip Horizontal", 250, 232, 100, 10, 0},
    {58, itemRadioButton, "Rotate Left", 12, 245, 90, 10, 0},
    {59, itemRadioButton, "Rotate Right", 130, 245, 90, 10, 0},
    {60, itemRadioButton, "Rotate 180 Degree", 250, 245, 100, 10, 0},
    {standardReinforcementBox, itemCheckBox, "Reinforcement", 6, 268, 64, 10, 0},
    {standardReinforcementEdit, itemPushButton, "Edit", 72, 266, 40, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 130, 266, 60, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 210, 266, 60, 14, 0},
};
// The dialog procedure is null here because runStandardSectionPage hands standardPageProc to
// runModalDialog itself.
const DialogTemplate standardTemplate[] = {
    {standardSectionDialog, "Section Properties", 400, 286, DIALOG_ITEMS(standardItems), nullptr}};
DialogTemplateTable standardTemplates(standardTemplate, 1);

// What one run of the dialog works on. The set may be null, and the page then opens on the first
// table and row. The orientation runs from 0 to 5 in the order of the radio buttons 55 to 60.
struct StandardPage {
    const PropertySet* set = nullptr;
    int16_t orientation = 0;
    ReinforcementList* bars = nullptr;   // the caller's, edited in place
    ReinforcementList backup;            // what Cancel puts back
};
// The dialog procedure reaches its data through this single instance, so one run has to end before
// another begins.
StandardPage page;

// Holds message suppression on for a scope, during which standardPageProc answers commands without
// acting on them. It restores the earlier value instead of 0, so scopes can nest:
// showLibrarySection, called from initStandardPage, leaves the flag at 1 for the rest of the
// filling.
struct FillingPage {
    // Member initialisation runs before the constructor body, so this reads the flag before it is
    // overwritten.
    uint8_t kept = messageSuppressionFlag;
    FillingPage() { messageSuppressionFlag = 1; }
    ~FillingPage() { messageSuppressionFlag = kept; }
};

// The constant items in the order of the library's keys.
const int16_t constantItems[libraryConstantCount] = {
    standardAreaValue,     standardCentroidZValue, standardCentroidYValue, standardInertiaZValue,
    standardInertiaYValue, standardTorsionValue,   standardElasticZValue,  standardElasticYValue,
    standardPlasticZValue, standardPlasticYValue,  standardWeightValue};

// Compares without regard to case: with the names A and B, "b" gives 1. An empty or unknown name
// gives 0, the first entry, and so does an empty list, so the result alone does not prove that a
// row exists.
int16_t firstNamed(const std::vector<std::string>& names, const char* wanted) {
    for (size_t k = 0; k < names.size(); ++k)
        if (wanted[0] && strcasecmp(names[k].c_str(), wanted) == 0) return (int16_t)k;
    return 0;
}

// The outline of the shape the row's dimensions name, about its centroid, and the row's
// own constants (the shape's closed forms where the table has no column); false for a
// row of no known shape.
bool rowOutline(int16_t row, SectionRings* rings, SectionConstants* bare) {
    const SectionTable& t = sectionLibrary.table;
    // A negative shape ends the method before either output is written, so callers must not read
    // them after false.
    const int16_t shape = matchLibraryRowShape(t, row);
    if (shape < 0) return false;
    // Six places cover the dimensions handed on; those beyond the shape's own count stay 0.
    double d[6] = {0, 0, 0, 0, 0, 0};
    // The table's leading columns are taken in order, so dimension k of the shape has to be column
    // k of the table.
    for (int16_t k = 0; k < sectionDimensionCount(shape); ++k) d[k] = t.dimensionColumns[k][row];
    *rings = geometricShapeRings(shape, d);
    *bare = computeShapeConstants(shape, d);
    // The table's figures are written over the computed ones, so this has to follow
    // computeShapeConstants. The other fields of bare keep what the shape gave.
    const std::pair<int16_t, double*> own[] = {{libraryArea, &bare->area},
                                               {libraryInertiaZ, &bare->inertiaZ},
                                               {libraryInertiaY, &bare->inertiaY},
                                               {libraryTorsion, &bare->torsionConstant}};
    for (auto [key, value] : own) libraryConstantOf(row, key, value);
    // An empty outline counts as a failure even though both outputs have been filled by now.
    return !rings->empty();
}

// Old strings go first so that a refill does not append, and the selection is set once the strings
// exist. The handlers use the control's selection directly as an index into the same names, so the
// order in the list must remain that of the vector.
void fillList(WindowRef dialog, int16_t item, const std::vector<std::string>& names, int16_t selected) {
    WindowRef list = getDialogItem(dialog, item);
    clearControlStrings(list);
    for (const std::string& name : names) addControlString(list, name.c_str());
    setControlSelection(list, selected);
}

// The chosen row's dimensions in its unit, and its constants (N/A where the table has none).
void showLibrarySection() {
    WindowRef d = standardPageDialog;
    const SectionLibrary& l = sectionLibrary;
    const SectionTable& t = l.table;
    const int16_t row = l.sectionIndex;
    // An empty table also leads here to false, since index 0 is then past the end. The dimension
    // rows are blanked in that case.
    const bool shown = row >= 0 && row < (int16_t)t.sectionNames.size();
    const char* unit = unitCodeName(1, t.lengthUnit);
    FillingPage filling;
    char text[64];
    // The loop covers all eight rows, not just the labelled ones, so that a table with three
    // dimensions wipes what a table with five left in rows 3 and 4.
    for (int16_t k = 0; k < standardDimensionRows; ++k) {
        const bool used = shown && k < (int16_t)t.dimensionLabels.size();
        snprintf(text, sizeof text, "%s =", used ? t.dimensionLabels[k].c_str() : "");
        setDialogItemText(d, (int16_t)(standardFirstDimensionLabel + k), used ? text : " ");
        // The shown flag guards the row and the label count guards the column, which relies on one
        // column per label. %g keeps six significant digits, so 1234.567 is shown as 1234.57.
        if (used) snprintf(text, sizeof text, "%g %s", t.dimensionColumns[k][row], unit);
        setDialogItemText(d, (int16_t)(standardFirstDimension + k), used ? text : " ");
    }
    double values[libraryConstantCount];
    bool present[libraryConstantCount];
    // An index outside the table is replaced by -1, so a stale index is not passed on as a row.
    orientedLibraryConstantsWithBars(shown ? row : -1, page.orientation, *page.bars, values, present);
    const bool withUnits = sectionConstantsHaveUnits(t.lengthUnit);
    // The units are set up before the loop below, which asks sectionConstantUnit for them.
    if (withUnits) initSectionConstantUnits(t.forceUnit, t.lengthUnit);
    // The record of each key's constant, in the order of the keys.
    const SectionUnitRecord records[libraryConstantCount] = {
        sectionAreaRecord,       sectionLengthRecord,      sectionLengthRecord,           sectionFourthPowerRecord,
        sectionFourthPowerRecord, sectionFourthPowerRecord, sectionThirdPowerRecord,       sectionThirdPowerRecord,
        sectionPlasticThirdPowerRecord, sectionPlasticThirdPowerRecord, sectionForcePerLengthRecord};
    // The same two material models for which initStandardPage hides the plastic items. Their
    // values are still written, but no unit is passed for them.
    const bool plasticHidden = page.set && (page.set->materialModel == 1 || page.set->materialModel == 25);
    for (int16_t key = 0; key < libraryConstantCount; ++key) {
        // The old unit goes before the new text, or a constant that turns to N/A would keep the
        // unit of the previous row.
        clearSectionConstantUnit(d, constantItems[key]);
        const bool labelled = withUnits && !(plasticHidden && (key == libraryPlasticZ || key == libraryPlasticY));
        if (present[key]) showSectionConstant(d, constantItems[key], values[key], labelled ? sectionConstantUnit(records[key]) : nullptr);
        else setDialogItemText(d, constantItems[key], "N/A");
    }
}

// The loaded table's picture in item 19; the item keeps what it showed when there is none.
void showTablePicture() {
    // The item is given the library's own bitmap handle, which initStandardPage deletes and nulls
    // when the next run starts.
    if (sectionLibrary.picture) setStaticItemBitmap(standardPageDialog, standardTablePicture, sectionLibrary.picture);
}

// Selects the row in sectionIndex, so callers set that index before they call this.
void fillSectionList() {
    fillList(standardPageDialog, standardSectionList, sectionLibrary.table.sectionNames, sectionLibrary.sectionIndex);
}

// Brings the check box in line with the bars and allows bar editing just for rows that have an
// outline. The suppression scope keeps a command raised by these calls from being taken for a
// click, which would toggle the bars again.
void showReinforcementSwitch(WindowRef dialog) {
    FillingPage filling;
    setButtonCheckState(getDialogItem(dialog, standardReinforcementBox), page.bars->enabled ? 1 : 0);
    SectionRings rings;
    SectionConstants bare{};
    const bool outlined = rowOutline(sectionLibrary.sectionIndex, &rings, &bare);
    for (int16_t item : {(int16_t)standardReinforcementBox, (int16_t)standardReinforcementEdit}) {
        if (outlined) enableDialogItem(dialog, item);
        else disableDialogItem(dialog, item);
    }
}

// The shared bar editor over the chosen row's outline.
void editBars(WindowRef dialog) {
    SectionRings rings;
    SectionConstants bare{};
    // The outline is worked out afresh because the editor needs it, and a row without one is
    // refused with a beep.
    if (!rowOutline(sectionLibrary.sectionIndex, &rings, &bare)) {
        beepWarning();
        return;
    }
    // A positive result means the edit was accepted. The switch then follows the bar count, so
    // removing the last bar in the editor also turns the reinforcement off.
    if (openReinforcementEditorOverOutline(page.bars, rings, bare, page.orientation) > 0)
        page.bars->enabled = page.bars->count != 0;
    showReinforcementSwitch(dialog);
    showLibrarySection();
}

void initStandardPage(WindowRef dialog) {
    // Stored before anything is filled, because showTablePicture, fillSectionList and
    // showLibrarySection find the dialog through this variable.
    standardPageDialog = dialog;
    SectionLibrary& l = sectionLibrary;
    FillingPage filling;
    setItemHeadlineFont(dialog, itemHeadline);
    checkRadioButton(dialog, 6, 8, 7);
    // Orientation 4, for example, checks item 59, Rotate Right.
    checkRadioButton(dialog, 55, 60, (int16_t)(55 + page.orientation));
    // Linear members never reach their plastic moduli.
    if (page.set && (page.set->materialModel == 1 || page.set->materialModel == 25))
        for (int16_t item : {(int16_t)51, (int16_t)52, (int16_t)standardPlasticZValue, (int16_t)standardPlasticYValue})
            hideDialogItem(dialog, item);
    // The set's name 1 is looked up among the tables of the folder listed before the dialog
    // opened, and its name 2 among the rows further down.
    l.tableIndex = page.set ? firstNamed(l.tableNames, page.set->sectionNames[1]) : 0;
    // A new run of the dialog starts without a picture until a table brings one.
    if (l.picture) deleteGdiObject(l.picture), l.picture = nullptr;
    // Has to come before the picture, the section names and the constants, which are taken from
    // the loaded table.
    readLibraryTable(l.tableIndex);
    showTablePicture();
    // The unit pictures are hidden before showLibrarySection runs, so that it starts from a clear
    // page.
    for (int16_t key = 0; key < libraryConstantCount; ++key) hideDialogItem(dialog, constantItems[key] + sectionUnitItemOffset);
    fillList(dialog, standardFolderList, l.folderNames, l.folderIndex);
    fillList(dialog, standardTableList, l.tableNames, l.tableIndex);
    // The row can be looked up only now, as the section names belong to the table that was just
    // read.
    l.sectionIndex = page.set ? firstNamed(l.table.sectionNames, page.set->sectionNames[2]) : 0;
    fillSectionList();
    showLibrarySection();
    showReinforcementSwitch(dialog);
}

void selectLibraryFolder(WindowRef dialog) {
    SectionLibrary& l = sectionLibrary;
    const int32_t folder = getControlSelection(getDialogItem(dialog, standardFolderList));
    // Choosing the current folder again changes nothing, so the table and row stay as they are. A
    // selection of -1 is ignored too.
    if (folder < 0 || folder >= (int32_t)l.folderNames.size() || folder == l.folderIndex) return;
    // Remembered because folderIndex is moved before the new folder is known to have tables; on
    // failure both the index and the control go back to this value.
    const int16_t kept = l.folderIndex;
    l.folderIndex = (int16_t)folder;
    if (!listLibraryTables(l.folderIndex)) {
        // The table list keeps what it showed, of the folder it came from.
        l.folderIndex = kept;
        FillingPage filling;
        setControlSelection(getDialogItem(dialog, standardFolderList), kept);
        return;
    }
    // Indices of the old folder mean nothing in the new one, so table and row return to 0, with
    // the table read before its sections are listed.
    l.tableIndex = 0;
    fillList(dialog, standardTableList, l.tableNames, 0);
    readLibraryTable(0);
    showTablePicture();
    l.sectionIndex = 0;
    fillSectionList();
}

// Unlike a folder, the current table is read again when it is chosen again, and the row goes back
// to the first.
void selectLibraryTable(WindowRef dialog) {
    SectionLibrary& l = sectionLibrary;
    const int32_t table = getControlSelection(getDialogItem(dialog, standardTableList));
    if (table < 0 || table >= (int32_t)l.tableNames.size()) return;
    l.tableIndex = (int16_t)table;
    readLibraryTable(l.tableIndex);
    showTablePicture();
    l.sectionIndex = 0;
    fillSectionList();
}

// Closes with 1 for O.K., -1 for Cancel and 2 when another form is wanted; runStandardSectionPage
// decides from these codes what happens to the bars.
intptr_t standardPageProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        initStandardPage(dialog);
        return 1;
    }
    // Commands that arrive while the page is being filled are reported as handled but not acted
    // on; other messages get 0.
    if (message != msgCommand || messageSuppressionFlag) return message == msgCommand;
    // The low half of word is the item and the high half the notification: 0x0001003F is item 63,
    // the table list, with notification 1.
    const int16_t item = (int16_t)(word & 0xffff);
    const uint16_t notification = (uint16_t)(word >> 16);
    if (item >= 55 && item <= 60) {
        // Item 58, Rotate Left, gives 3. The change touches page alone and reaches the caller only
        // on O.K.
        page.orientation = (int16_t)(item - 55);
        checkRadioButton(dialog, 55, 60, item);
        showLibrarySection();
        return 1;
    }
    switch (item) {
    case standardFolderList:
        // The comma keeps the refresh inside the condition, so other notifications, such as the
        // list dropping down, redraw nothing.
        if (notification == notifySelectionChange) selectLibraryFolder(dialog), showLibrarySection();
        return 1;
    case standardTableList:
        if (notification == notifySelectionChange) selectLibraryTable(dialog), showLibrarySection();
        return 1;
    case standardSectionList: {
        // The notification is not tested here: the selection is read back from the control, and
        // without a valid one the earlier row stays.
        const int32_t row = getControlSelection(getDialogItem(dialog, standardSectionList));
        if (row >= 0 && row < (int32_t)sectionLibrary.table.sectionNames.size()) sectionLibrary.sectionIndex = (int16_t)row;
        showLibrarySection();
        showReinforcementSwitch(dialog);
        return 1;
    }
    case standardReinforcementEdit: editBars(dialog); return 1;
    case standardReinforcementBox:
        // Switched on without bars, the editor opens; switched off, the bars go.
        if (!page.bars->enabled) {
            // Set before the editor opens; if no bars exist when it returns, the last test takes
            // it back, so the box does not stay on for an empty list.
            page.bars->enabled = 1;
            if (page.bars->count == 0) editBars(dialog);
            if (page.bars->count == 0) page.bars->enabled = 0;
        } else {
            // Cancel can still bring these bars back from page.backup.
            clearReinforcements(page.bars);
        }
        showReinforcementSwitch(dialog);
        showLibrarySection();
        return 1;
    case itemOk: endDialog(dialog, 1); return 1;
    case itemCancel: endDialog(dialog, -1); return 1;
    case 6:
    case 8:
        // Button 6 asks for type 0 and button 8 for type 2. Button 7 is this page itself and falls
        // to the default.
        requestedSectionType = item == 6 ? 0 : 2;
        endDialog(dialog, 2);
        return 1;
    default: return 1;
    }
}

// Orientations 3 and 4 are the quarter turns; the flips and the half turn return at once. With Iz
// = 800 and Iy = 200, orientation 3 gives Iz = 200 and Iy = 800. Area, torsion and weight have no
// axis and are not in the pairs.
void swapLibraryConstantsForRotation(int16_t orientation, double values[], bool present[]) {
    if (orientation != 3 && orientation != 4) return;
    // A quarter turn exchanges the two axes.
    const std::pair<int16_t, int16_t> pairs[] = {{libraryCentroidZ, libraryCentroidY},
                                                 {libraryInertiaZ, libraryInertiaY},
                                                 {libraryElasticZ, libraryElasticY},
                                                 {libraryPlasticZ, libraryPlasticY}};
    for (auto [a, b] : pairs) {
        std::swap(values[a], values[b]);
        // The flags move with the values, since a table may have the column for one axis and not
        // for the other.
        std::swap(present[a], present[b]);
    }
}

}  // namespace

// Both arrays need libraryConstantCount elements, indexed by key. Each value is set to 0.0 before
// the lookup, so a missing column does not leave the caller's old number behind.
void orientedLibraryConstants(int16_t row, int16_t orientation, double values[], bool present[]) {
    for (int16_t key = 0; key < libraryConstantCount; ++key) {
        values[key] = 0.0;
        present[key] = libraryConstantOf(row, key, &values[key]);
    }
    swapLibraryConstantsForRotation(orientation, values, present);
}

void orientedLibraryConstantsWithBars(int16_t row, int16_t orientation, const ReinforcementList& bars,
                                      double values[], bool present[]) {
    // Asked for with orientation 0 because the bars are added in the row's own axes. The turn is
    // made once at the end; passing the orientation here as well would swap the axes twice and
    // cancel out.
    orientedLibraryConstants(row, 0, values, present);
    SectionRings rings;
    SectionConstants bare{};
    if (bars.enabled && bars.count > 0 && rowOutline(row, &rings, &bare)) {
        // The outline is drawn about its centroid, so the bare section's centroid is the origin.
        const double centroid[2] = {0.0, 0.0};
        const TransformedSection t = addReinforcementToConstants(bare.area, centroid, bare.inertiaZ, bare.inertiaY, bars);
        const std::pair<int16_t, double> counted[] = {
            {libraryArea, t.area}, {libraryInertiaZ, t.inertiaZ}, {libraryInertiaY, t.inertiaY}};
        // A constant the table lacks stays absent although a figure was computed for it. Torsion,
        // moduli and weight keep the table's values without the bars.
        for (auto [key, value] : counted)
            if (present[key]) values[key] = value;
    }
    swapLibraryConstantsForRotation(orientation, values, present);
}


// The second call reads the current folder, so the folders are listed first, and a failure there
// stops before any tables are sought.
bool prepareStandardSectionLibrary(const PropertySet* set) {
    return listLibraryFolders(set) && listLibraryTables(sectionLibrary.folderIndex);
}

intptr_t runStandardSectionPage(const PropertySet* set, int16_t* orientation, int16_t* row, ReinforcementList* bars) {
    // Starts from a fresh state, so nothing of an earlier run carries over.
    page = StandardPage{};
    page.set = set;
    page.orientation = *orientation;
    page.bars = bars;
    // Copied before the dialog opens, since the page edits the caller's list in place.
    page.backup = copyReinforcements(*bars);
    intptr_t result = runModalDialog(standardSectionDialog, programFrameWindow(), standardPageProc);
    // Needs the dialog's handle, so it comes before the variable is cleared.
    forgetSectionConstantUnits(standardPageDialog);
    standardPageDialog = nullptr;
    if (result == 1) {
        clearReinforcements(&page.backup);
    } else {
        // Reached for Cancel, for a change of form and for any other result but 1. The edited bars
        // are released, the saved ones take their place, and the backup is then reset by
        // assignment so that it no longer refers to what the caller now holds.
        clearReinforcements(bars);
        *bars = page.backup;
        page.backup = ReinforcementList{};
    }
    // The list belongs to the caller, so the pointer is dropped once the run is over.
    page.bars = nullptr;
    if (result == 1) {
        *orientation = page.orientation;
        *row = sectionLibrary.sectionIndex;
    }
    return result;
}
