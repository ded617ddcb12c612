// The property library file and the "Import Property Library" dialog. A library starts
// with "25 n" (the file type and its n sets); each set is its name on a line of its own,
// "type material count", "isotropic option-A option-B" and its count values, one a line
// with 17 digits, a slip set followed by its partner set. The sets a model exports
// ("Export All") start "25 1 n" and carry the file material code and the model file's
// option bytes; they are read the same way. A file is read whole before anything is
// offered; sets of named values are not kept in libraries.
#include "attributes/windows/property_library.h"

#include "attributes/windows/assignment_panels.h"
#include "attributes/records/element_types.h"
#include "attributes/records/parameter_item_lists.h"
#include "attributes/records/property_items.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_set_references.h"
#include "attributes/records/property_text_cursor.h"
#include "attributes/records/property_values.h"
#include "attributes/windows/property_window.h"
#include "model/analysis_kind.h"
#include "model/companion_files.h"
#include "model/model_file_layout.h"
#include "model/stage_files.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/file_references.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "shell/frame_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// A library is a list of sets, not a data base: anything larger is not one.
constexpr size_t largestLibraryFile = 4 << 20;
constexpr long largestLibrarySetCount = 10000;
constexpr const char* incompatibleData = "Incompatible property data";

enum LibraryControl : int16_t {
    addButton = 3, backButton = 4, addAllButton = 5, typeText = 9, materialText = 10, libraryList = 11,
    projectList = 21, firstLabel = 31, firstValue = 51
};
constexpr int16_t libraryRows = 20, libraryRowTop = 168, libraryRowStep = 12, buttonsBottom = 154;

#define LIBRARY_ROW(r)                                                                                       \
    {(int16_t)(firstLabel + (r)), itemStaticText, "", 6, (int16_t)(libraryRowTop + libraryRowStep * (r)), 150, \
     10, itemStyleHidden},                                                                                   \
    {(int16_t)(firstValue + (r)), itemStaticText, "", 160, (int16_t)(libraryRowTop + libraryRowStep * (r)), 120, \
     10, itemStyleHidden}
const DialogItemTemplate libraryItems[] = {
    {40, itemStaticText, "Library", 6, 4, 100, 10, 0},
    {41, itemStaticText, "Project", 184, 4, 100, 10, 0},
    {libraryList, itemListBox, "", 6, 16, 100, 118, itemStyleExtendedSelection},
    {projectList, itemListBox, "", 184, 16, 100, 118, itemStyleExtendedSelection},
    {addButton, itemPushButton, "Add -->", 114, 30, 62, 14, 0},
    {backButton, itemPushButton, "<-- Back", 114, 52, 62, 14, 0},
    {addAllButton, itemPushButton, "Add All", 114, 74, 62, 14, 0},
    {typeText, itemStaticText, "", 6, 140, 170, 10, itemStyleHidden},
    {materialText, itemStaticText, "", 6, 152, 170, 10, itemStyleHidden},
    {itemOk, itemDefaultButton, "OK", 184, 140, 48, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 236, 140, 48, 14, 0},
    LIBRARY_ROW(0), LIBRARY_ROW(1), LIBRARY_ROW(2), LIBRARY_ROW(3), LIBRARY_ROW(4), LIBRARY_ROW(5), LIBRARY_ROW(6),
    LIBRARY_ROW(7), LIBRARY_ROW(8), LIBRARY_ROW(9), LIBRARY_ROW(10), LIBRARY_ROW(11), LIBRARY_ROW(12),
    LIBRARY_ROW(13), LIBRARY_ROW(14), LIBRARY_ROW(15), LIBRARY_ROW(16), LIBRARY_ROW(17), LIBRARY_ROW(18),
    LIBRARY_ROW(19)};
const DialogTemplate libraryTemplate[] = {
    {propertyLibraryDialog, "Import Property Library", 290, 418, DIALOG_ITEMS(libraryItems), nullptr}};
DialogTemplateTable libraryTemplates(libraryTemplate, 1);

// ---------------------------------------------------------------------------
// The file

// True when the cursor stands before a set's "type material count".
bool startsSetHead(TextCursor cursor) {
    long type, material, count;
    return cursor.integer(0, 32767, &type) && cursor.integer(0, 32767, &material) &&
           cursor.integer(0, storedValueListLength, &count);
}

// The name is the whole line before the set's head, blanks and all, so a name of blanks
// is a name; blank lines before a name (a file written by hand) are passed over.
bool readLibrarySetName(TextCursor& cursor, std::string* name) {
    while (!cursor.atEnd()) {
        *name = cursor.line();
        if (name->find_first_not_of(" \t") != std::string::npos || startsSetHead(cursor)) return true;
    }
    return false;
}

// An exported model's sets carry the file material code and the option bytes A, C and
// D of the model file; a library's own sets the isotropy and two options.
bool readLibrarySet(TextCursor& cursor, bool exported, PropertySet** read) {
    std::string name;
    if (!readLibrarySetName(cursor, &name)) return false;
    long type, material, count, isotropic, optionA, optionB;
    long flagLimit = exported ? 255 : 1;
    if (!cursor.integer(0, 32767, &type) || !cursor.integer(0, 32767, &material) ||
        !cursor.integer(0, storedValueListLength, &count))
        return false;
    if (exported) {
        long orthotropic;
        if (!cursor.integer(0, flagLimit, &optionA) || !cursor.integer(0, flagLimit, &optionB) ||
            !cursor.integer(0, 1, &orthotropic))
            return false;
        material = materialCodeFromFile((int16_t)material);
        isotropic = orthotropic ? 0 : 1;
        optionA = optionA ? 1 : 0;
    } else if (!cursor.integer(0, 1, &isotropic) || !cursor.integer(0, 1, &optionA) ||
               !cursor.integer(0, 1, &optionB)) {
        return false;
    }
    if (!isKnownPropertyElementType((int16_t)type) || material == materialPlainList) return false;
    double values[storedValueListLength] = {};
    for (long v = 0; v < count; ++v)
        if (!cursor.real(&values[v])) return false;
    cursor.line();
    PropertySet* set = allocatePropertySet();
    // The name as the set keeps it: up to a zero byte, cut to the field, and without a
    // carriage return at its end, which the next reading would take for the line's end.
    name.resize(strnlen(name.c_str(), name.size()));
    if (name.size() >= (size_t)propertySetNameLength) name.resize(propertySetNameLength - 1);
    while (!name.empty() && name.back() == '\r') name.pop_back();
    std::snprintf(set->name, sizeof set->name, "%s", name.c_str());
    set->elementType = (int16_t)type;
    set->materialModel = (int16_t)material;
    set->itemCount = (int16_t)count;
    set->choiceFlag = (uint8_t)isotropic;
    set->optionFlagA = (uint8_t)optionA;
    set->drainageFlag = (uint8_t)optionB;
    set->sectionShape = -1;
    storePropertyValues(set, values, 0, currentPropertyDataVersion);
    *read = set;
    return true;
}

void appendLibrarySet(std::string* text, PropertySet* set) {
    double values[storedValueListLength] = {};
    extractPropertyValues(set, values, 0);
    int16_t count = std::min<int16_t>(std::max<int16_t>(set->itemCount, 0), storedValueListLength);
    appendTextLine(text, "%s\n%d %d %d\n%d %d %d\n", set->name, set->elementType, set->materialModel, count,
                   set->choiceFlag ? 1 : 0, set->optionFlagA ? 1 : 0, set->drainageFlag ? 1 : 0);
    for (int16_t v = 0; v < count; ++v) appendTextLine(text, "%.17g\n", values[v]);
}

bool readWholeText(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    *text = all.str();
    return text->size() <= largestLibraryFile;
}

// ---------------------------------------------------------------------------
// The dialog

struct LibraryImport {
    std::vector<PropertySet*> library;        // every set of the file; partners follow their slip sets
    std::vector<PropertySet*> offered, chosen;
};
LibraryImport import;

bool isPartner(const PropertySet* set) { return set->annexedSet && !isSlipType((ElementTypeCode)set->elementType); }

// The library's own sets in library order, partners left out, at most the dialog's limit.
std::vector<PropertySet*> librarySetsInOrder() {
    std::vector<PropertySet*> sets;
    for (PropertySet* set : import.library)
        if (!isPartner(set) && (int32_t)sets.size() < offeredLibraryLimit) sets.push_back(set);
    return sets;
}

void fillList(WindowRef dialog, int16_t item, const std::vector<PropertySet*>& sets) {
    WindowRef list = getDialogItem(dialog, item);
    clearControlStrings(list);
    for (const PropertySet* set : sets) addControlString(list, set->name);
}

void refillLists(WindowRef dialog) {
    fillList(dialog, libraryList, import.offered);
    fillList(dialog, projectList, import.chosen);
}

void showItems(WindowRef dialog, int16_t first, int16_t count, bool shown) {
    for (int16_t i = first; i < first + count; ++i) {
        if (shown) showDialogItem(dialog, i);
        else hideDialogItem(dialog, i);
    }
}

// The dialog ends 10 units below the last row of the set shown (one row for none) or
// below the buttons, whichever is lower.
void fitLibraryImportDialog(WindowRef dialog, const PropertySet* set) {
    int32_t rows = set ? std::max<int32_t>(1, std::min<int32_t>(set->itemCount, libraryRows)) : 1;
    int32_t bottom = std::max<int32_t>(libraryRowTop + libraryRowStep * rows, buttonsBottom) + 10;
    PixelRect outer{}, client{};
    getWindowRect(dialog, &outer);
    getClientRect(dialog, &client);
    int32_t height = (outer.bottom - outer.top) - (client.bottom - client.top) + dialogUnitsToPixelsY(bottom);
    if (height != outer.bottom - outer.top) setWindowSize(dialog, outer.right - outer.left, height);
}

// The type and material names and the parameter rows of the set, or nothing.
void showLibrarySetDetails(WindowRef dialog, PropertySet* set) {
    fitLibraryImportDialog(dialog, set);
    showItems(dialog, firstLabel, libraryRows, false);
    showItems(dialog, firstValue, libraryRows, false);
    if (!set) {
        hideDialogItem(dialog, typeText);
        hideDialogItem(dialog, materialText);
        return;
    }
    char name[128] = "";
    elementTypeName(set->elementType, name);
    setDialogItemText(dialog, typeText, name);
    getMaterialModelName((ElementTypeCode)set->elementType, (MaterialModelCode)set->materialModel, name);
    setDialogItemText(dialog, materialText, name);
    showDialogItem(dialog, typeText);
    showDialogItem(dialog, materialText);
    fillCurrentItemList(set);
    double values[storedValueListLength] = {};
    extractPropertyValues(set, values, dryValuesShown && set->dryValuesPresent ? 1 : 0);
    char text[40];
    for (int16_t r = 0; r < libraryRows && r < set->itemCount; ++r) {
        setDialogItemText(dialog, firstLabel + r, currentItemList.names[r] ? currentItemList.names[r] : "");
        std::snprintf(text, sizeof text, "%g", values[r]);
        setDialogItemText(dialog, firstValue + r, text);
        showDialogItem(dialog, firstLabel + r);
        showDialogItem(dialog, firstValue + r);
    }
}

// The sets of the list whose lines are selected, taken out of it.
std::vector<PropertySet*> takeSelected(WindowRef dialog, int16_t item, std::vector<PropertySet*>* sets) {
    WindowRef list = getDialogItem(dialog, item);
    std::vector<PropertySet*> taken, kept;
    for (size_t i = 0; i < sets->size(); ++i)
        (isControlStringSelected(list, (int32_t)i) ? taken : kept).push_back((*sets)[i]);
    *sets = kept;
    return taken;
}

// The offered sets again in library order: those not chosen.
void reofferUnchosen() {
    import.offered.clear();
    for (PropertySet* set : librarySetsInOrder())
        if (std::find(import.chosen.begin(), import.chosen.end(), set) == import.chosen.end())
            import.offered.push_back(set);
}

void addChosen(const std::vector<PropertySet*>& sets) {
    // In library order, whatever the order of the clicks.
    for (PropertySet* set : librarySetsInOrder())
        if (std::find(sets.begin(), sets.end(), set) != sets.end()) import.chosen.push_back(set);
}

PropertySet* setAtCaret(WindowRef dialog, int16_t item, const std::vector<PropertySet*>& sets) {
    int32_t line = getControlSelection(getDialogItem(dialog, item));
    return line >= 0 && line < (int32_t)sets.size() ? sets[line] : nullptr;
}

intptr_t libraryDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        PixelRect owner{}, own{};
        if (elementPropertyWindow) {
            getWindowRect(elementPropertyWindow, &owner);
            getWindowRect(dialog, &own);
            moveWindowTo(dialog, (int16_t)(owner.right - (own.right - own.left)), (int16_t)owner.top, 0);
        }
        int32_t all = 0;
        for (const PropertySet* set : import.library) all += isPartner(set) ? 0 : 1;
        if (all > offeredLibraryLimit)
            showNoticeFormat("The number of property sets should not exceed %d", (int)offeredLibraryLimit);
        import.offered = librarySetsInOrder();
        import.chosen.clear();
        refillLists(dialog);
        showLibrarySetDetails(dialog, nullptr);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t item = (int16_t)(word & 0xffff);
    uint16_t notification = (uint16_t)(word >> 16);
    switch (item) {
    case addButton:
        addChosen(takeSelected(dialog, libraryList, &import.offered));
        refillLists(dialog);
        return 1;
    case backButton:
        takeSelected(dialog, projectList, &import.chosen);
        reofferUnchosen();
        refillLists(dialog);
        return 1;
    case addAllButton:
        import.chosen = librarySetsInOrder();
        import.offered.clear();
        refillLists(dialog);
        return 1;
    case libraryList: {
        PropertySet* set = setAtCaret(dialog, libraryList, import.offered);
        showLibrarySetDetails(dialog, set);
        if (set && notification == notifyDoubleClick) {
            import.offered.erase(std::find(import.offered.begin(), import.offered.end(), set));
            import.chosen.push_back(set);
            refillLists(dialog);
        }
        return 1;
    }
    case projectList: {
        PropertySet* set = setAtCaret(dialog, projectList, import.chosen);
        showLibrarySetDetails(dialog, set);
        if (set && notification == notifyDoubleClick) {
            import.chosen.erase(std::find(import.chosen.begin(), import.chosen.end(), set));
            reofferUnchosen();
            refillLists(dialog);
        }
        return 1;
    }
    case itemOk: endDialog(dialog, 1); return 1;
    case itemCancel: endDialog(dialog, -1); return 1;
    default: return 0;
    }
}

// A table set made of the library set: its name, switches and values.
PropertySet* appendCopyOf(const PropertySet* from) {
    PropertySet* set = createPropertySet(from->elementType, from->materialModel);
    std::snprintf(set->name, sizeof set->name, "%s", from->name);
    set->choiceFlag = from->choiceFlag;
    set->optionFlagA = from->optionFlagA;
    set->drainageFlag = from->drainageFlag;
    set->itemCount = from->itemCount;
    double values[storedValueListLength] = {};
    extractPropertyValues(const_cast<PropertySet*>(from), values, 0);
    storePropertyValues(set, values, 0, currentPropertyDataVersion);
    return set;
}

}  // namespace

bool parsePropertyLibrary(const std::string& text, std::vector<PropertySet*>* sets) {
    TextCursor cursor(text);
    long code, count;
    std::vector<PropertySet*> read;
    bool whole = cursor.integer(propertyLibraryFileType, propertyLibraryFileType, &code);
    // "25 n" is a library; "25 1 n" the sets exported from a model.
    long heads[2] = {0, 0};
    int headCount = whole ? std::sscanf(cursor.line().c_str(), "%ld %ld", &heads[0], &heads[1]) : 0;
    bool exported = headCount == 2;
    count = exported ? heads[1] : heads[0];
    whole = whole && headCount >= 1 && (!exported || heads[0] == 1) && count >= 0 && count <= largestLibrarySetCount;
    for (long i = 0; whole && i < count; ++i) {
        PropertySet* set = nullptr;
        whole = readLibrarySet(cursor, exported, &set);
        if (!whole) break;
        read.push_back(set);
        if (!isSlipType((ElementTypeCode)set->elementType)) continue;
        PropertySet* partner = nullptr;
        whole = readLibrarySet(cursor, exported, &partner);
        if (!whole) break;
        read.push_back(partner);
        // The partner is the bar set of the slip bar; another slip set there is no library
        // that was written, and would be written back as a set of its own.
        whole = !isSlipType((ElementTypeCode)partner->elementType);
        if (!whole) break;
        set->annexedSet = partner;
        partner->annexedSet = set;
    }
    if (!whole) {
        freeLibrarySets(&read);
        return false;
    }
    sets->insert(sets->end(), read.begin(), read.end());
    return true;
}

std::string formatPropertyLibrary(const std::vector<const PropertySet*>& sets) {
    std::string text;
    int32_t own = 0;
    for (const PropertySet* set : sets) own += isPartner(set) ? 0 : 1;
    appendTextLine(&text, "%d %d\n", propertyLibraryFileType, (int)own);
    for (const PropertySet* set : sets) {
        if (isPartner(set)) continue;
        appendLibrarySet(&text, const_cast<PropertySet*>(set));
        if (isSlipType((ElementTypeCode)set->elementType) && set->annexedSet)
            appendLibrarySet(&text, set->annexedSet);
    }
    return text;
}

void freeLibrarySets(std::vector<PropertySet*>* sets) {
    for (PropertySet* set : *sets) {
        set->annexedSet = nullptr;
        freePropertySet(set);
    }
    sets->clear();
}

int32_t importPropertyLibrary() {
    std::string path = chooseDataFile(propertyLibraryFileType);
    if (path.empty()) return 0;
    std::string text;
    std::vector<PropertySet*> library;
    // A file that is no library is refused without a message.
    if (!readWholeText(path, &text) || !parsePropertyLibrary(text, &library)) return 0;
    import = LibraryImport{library, {}, {}};
    PropertySet* kept = currentPropertySet;
    intptr_t result = runModalDialog(propertyLibraryDialog, mainFrameWindow, libraryDialogProc);
    currentPropertySet = kept;
    int32_t appended = 0;
    bool refused = false;
    if (result == 1)
        for (PropertySet* chosen : import.chosen) {
            PropertySet* probe = allocatePropertySet();
            probe->elementType = chosen->elementType;
            probe->materialModel = chosen->materialModel;
            probe->itemCount = chosen->itemCount;
            bool suits = isPropertySetCompatible(probe, analysisSettings.analysisFamily,
                                                 analysisSettings.activeAnalysisKind) &&
                         probe->elementType == chosen->elementType;
            freePropertySet(probe);
            if (!suits) {
                refused = true;
                continue;
            }
            PropertySet* set = appendCopyOf(chosen);
            ++appended;
            if (isSlipType((ElementTypeCode)chosen->elementType) && chosen->annexedSet) {
                PropertySet* partner = appendCopyOf(chosen->annexedSet);
                set->annexedSet = partner;
                partner->annexedSet = set;
            }
        }
    if (refused) showNotice(incompatibleData);
    freeLibrarySets(&import.library);
    import = LibraryImport{};
    currentPropertySet = kept;
    return appended;
}

bool addCurrentSetToLibrary() {
    PropertySet* set = currentPropertySet;
    if (!set) return false;
    if (set->materialModel == materialPlainList) {
        showNotice("A set of named values cannot be kept in a property library.");
        return false;
    }
    const char *filter, *extension;
    getDataFileFilter(propertyLibraryFileType, &filter, &extension);
    std::string path = chooseFilePath(true, elementPropertyWindow, filter, extension, "library.txt", 0);
    if (path.empty()) return false;
    // A library grows by the set; a file there that does not read as one is replaced by a
    // library of this set only when the user says so.
    std::string text;
    std::vector<PropertySet*> library;
    const bool present = access(path.c_str(), F_OK) == 0;
    if (present && (!readWholeText(path, &text) || !parsePropertyLibrary(text, &library)) &&
        !askYesNo("The file is not a property library that can be read. Replace it with a library of this set?"))
        return false;
    std::vector<const PropertySet*> sets(library.begin(), library.end());
    sets.push_back(set);
    bool written = writeTextFileSafely(path.c_str(), formatPropertyLibrary(sets));
    freeLibrarySets(&library);
    if (!written) showNotice("File creation error!");
    return written;
}
