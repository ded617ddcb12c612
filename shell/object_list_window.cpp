// The object list view and its reservation lists.
// LEAST: the preview of the listed objects (zoom, rotation, panning and numbers)
// and the information windows that a double click opens are not built yet; the
// list keeps its own rows instead of the shared object lists of the stage window.
#include "shell/object_list_window.h"

#include "model/companion_files.h"

#include "graphics/display_filters.h"
#include "graphics/model_drawing.h"
#include "graphics/selection_tools.h"
#include "graphics/views.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/object_list_panel.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/file_references.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "shell/command_dispatch.h"
#include "shell/dialog_procedures.h"
#include "shell/file_types.h"
#include "shell/frame_window.h"
#include "shell/menu_states.h"
#include "shell/tool_state.h"
#include "shell/view_windows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

WindowRef objectListWindow = nullptr;
PixelRect previewCanvasRect = {0, 0, 0, 0};
uint8_t namedObjectsOnly = 0;
int16_t listOrder = 1;
int16_t objectListKind = 1;

namespace {

const DialogItemTemplate objectListItems[] = {
    {-1, itemStaticText, "Search", 4, 6, 24, 8, 0},
    {searchItem, itemEdit, "", 30, 4, 50, 12, 0},
    {30, itemPushButton, ">", 84, 4, 10, 12, 0},
    {objectKindComboItem, itemComboBox, "", 4, 20, 90, 60, 0},
    {objectListBoxItem, itemListBox, "", 4, 36, 90, 130, 0},
    {namedOnlyItem, itemCheckBox, "Named objects only", 4, 170, 90, 10, 0},
    {-1, itemGroupBox, "List order", 4, 182, 90, 40, 0},
    {byNumberItem, itemRadioButton, "By number", 8, 192, 80, 9, itemStyleGroup},
    {alphabetDescendingItem, itemRadioButton, "Alphabet decending", 8, 201, 80, 9, 0},
    {alphabetAscendingItem, itemRadioButton, "Alphabet ascending", 8, 210, 80, 9, 0},
    {reserveItem, itemPushButton, "Reserve Selection", 4, 226, 90, 12, 0},
    {clearReservationItem, itemPushButton, "Clear Reservation", 4, 240, 90, 12, 0},
    {applyReservationItem, itemPushButton, "Apply Reservation", 4, 254, 78, 12, 0},
    {functionHelpItem, itemPushButton, "?", 84, 254, 10, 12, 0},
    {saveListItem, itemPushButton, "Save reservation list", 4, 268, 90, 12, 0},
    {readListItem, itemPushButton, "Read reservation list", 4, 282, 78, 12, 0},
    {fileHelpItem, itemPushButton, "?", 84, 282, 10, 12, 0},
};
const DialogItemTemplate functionHelpItems[] = {
    {itemHeadline, itemStaticText, "Help for Object List Function", 8, 6, 200, 10, 0},
    {4, itemStaticText,
     "Click a row to select its object; type a name to find it. Reserve Selection marks the selected objects with "
     "\"+\", Clear Reservation unmarks them and Apply Reservation adds the marked objects to the selection.",
     8, 20, 200, 50, 0},
    {itemOk, itemDefaultButton, "Close", 80, 76, 50, 14, 0},
};
const DialogItemTemplate fileHelpItems[] = {
    {itemHeadline, itemStaticText, "Help for Object List File", 8, 6, 200, 10, 0},
    {4, itemStaticText,
     "Save reservation list writes the numbers of the reserved objects into a text file; Read reservation list "
     "reserves the objects of such a file again.",
     8, 20, 200, 50, 0},
    {itemOk, itemDefaultButton, "Close", 80, 76, 50, 14, 0},
};
const DialogTemplate objectListTemplates[] = {
    {objectListTemplate, "Object List View", 98, 300, objectListItems,
     (int32_t)(sizeof objectListItems / sizeof objectListItems[0]), nullptr},
    {372, "Help for Object List Function", 216, 96, functionHelpItems, 3, nullptr},
    {373, "Help for Object List File", 216, 96, fileHelpItems, 3, nullptr},
};
DialogTemplateTable objectListTemplateTable(objectListTemplates, 3);

// Tools and commands that work with the panel open.
bool keepsPanelOpen(int16_t code) {
    if ((code >= 10 && code <= 12) || (code >= 14 && code <= 18)) return true;
    if (code == 314 || code == 317 || (code >= 501 && code <= 507) || (code >= 509 && code <= 511)) return true;
    if (code == 610 || code == 615 || code == -329 || code == -316 || code == -315 || code == -311) return true;
    return code == -273 || code == -272 || (code >= -255 && code <= -251);
}

struct ListedObject {
    int32_t number;       // 0-based position in its table
    const char* name;
    uint8_t* selected;
    uint8_t* reserved;
};

int32_t tableLength(int16_t kind) {
    return kind == 1 ? modelTables.curveCount : kind == 2 ? modelTables.surfaceMeshCount : modelTables.volumeMeshCount;
}

bool objectAt(int16_t kind, int32_t i, ListedObject* out, bool* displayed) {
    if (kind == 1) {
        Curve* c = modelTables.curveTable[i];
        *out = ListedObject{i, c->name, &c->selected, &c->reserved};
        *displayed = isCurveDisplayed(c);
    } else if (kind == 2) {
        SurfaceMesh* s = modelTables.surfaceMeshTable[i];
        *out = ListedObject{i, s->name, &s->selected, &s->reserved};
        *displayed = isSurfaceMeshDisplayed(s);
    } else {
        VolumeMesh* v = modelTables.volumeMeshTable[i];
        *out = ListedObject{i, v->name, &v->selected, &v->reserved};
        *displayed = isVolumeMeshDisplayed(v);
    }
    return true;
}

std::vector<ListedObject> listedObjects() {
    std::vector<ListedObject> list;
    int32_t n = tableLength(objectListKind);
    for (int32_t i = 0; i < n; ++i) {
        ListedObject o;
        bool displayed;
        objectAt(objectListKind, i, &o, &displayed);
        if (!displayed || (namedObjectsOnly && !o.name[0])) continue;
        list.push_back(o);
    }
    if (listOrder == 2)
        std::stable_sort(list.begin(), list.end(),
                         [](const ListedObject& a, const ListedObject& b) { return strcasecmp(a.name, b.name) > 0; });
    else if (listOrder == 3)
        std::stable_sort(list.begin(), list.end(),
                         [](const ListedObject& a, const ListedObject& b) { return strcasecmp(a.name, b.name) < 0; });
    return list;
}

std::vector<ListedObject> allObjects() {
    std::vector<ListedObject> all;
    int32_t n = tableLength(objectListKind);
    for (int32_t i = 0; i < n; ++i) {
        ListedObject o;
        bool displayed;
        objectAt(objectListKind, i, &o, &displayed);
        all.push_back(o);
    }
    return all;
}

WindowRef listBox() { return objectListWindow ? getDialogItem(objectListWindow, objectListBoxItem) : nullptr; }

void redrawKindHighlight() {
    if (objectListKind == 1) redrawSelectedCurvesHighlight(1);
    else if (objectListKind == 2) redrawSelectedSurfacesHighlight(1);
    else redrawSelectedVolumesHighlight(1);
}

void selectListedRow(int32_t row) {
    std::vector<ListedObject> list = listedObjects();
    if (row < 0 || row >= (int32_t)list.size()) return;
    for (ListedObject& o : allObjects()) *o.selected = 0;
    *list[(size_t)row].selected = 1;
    redrawKindHighlight();
}

int16_t toolOfKind(int16_t kind) { return kind == 1 ? toolSelectCurve : kind == 2 ? toolSelectSurfaceMesh : toolSelectVolumeMesh; }

int16_t kindOfTool(int16_t tool) {
    if (tool == toolSelectCurve) return 1;
    if (tool == toolSelectSurfaceMesh) return 2;
    if (tool == toolSelectVolumeMesh) return 3;
    return objectListKind;
}

void searchByName(const char* text) {
    std::vector<ListedObject> list = listedObjects();
    size_t length = strlen(text);
    for (size_t r = 0; r < list.size(); ++r)
        if (strncasecmp(list[r].name, text, length) == 0) {
            setControlSelection(listBox(), (int32_t)r);
            selectListedRow((int32_t)r);
            return;
        }
}

void fillKindCombo() {
    WindowRef combo = getDialogItem(objectListWindow, objectKindComboItem);
    clearControlStrings(combo);
    addControlString(combo, chooseLocalizedText("Curve List", nullptr, "曲线目录", nullptr));
    addControlString(combo, chooseLocalizedText("Surface List", nullptr, "曲面目录", nullptr));
    if (analysisSettings.modelClass == modelVolume)
        addControlString(combo, chooseLocalizedText("Volume List", nullptr, "体积目录", nullptr));
    setControlSelection(combo, objectListKind - 1);
}

void initObjectListView() {
    fillKindCombo();
    setCheckBox(objectListWindow, namedOnlyItem, namedObjectsOnly != 0);
    checkRadioButton(objectListWindow, byNumberItem, alphabetAscendingItem, namedOnlyItem + listOrder);
    refreshObjectListRows();
}

intptr_t helpDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        raiseWindow(dialog);
        setItemHeadlineFont(dialog, itemHeadline);
        return 1;
    }
    if (message == msgCommand && lowWordSigned((intptr_t)word) == itemOk) endDialog(dialog, 1);
    return 0;
}

void showHelp(uint16_t templateNumber) {
    withdrawWindow(objectListWindow);
    runModalDialog(templateNumber, mainFrameWindow, helpDialogProc);
    showWindow(objectListWindow, showNoActivate);
}

}  // namespace

PixelRect getPreviewCanvasRect() { return previewCanvasRect; }

void refreshObjectListRows() {
    WindowRef box = listBox();
    if (!box) return;
    int32_t total = tableLength(objectListKind);
    clearControlStrings(box);
    std::vector<ListedObject> list = listedObjects();
    for (const ListedObject& o : list) {
        char row[96];
        formatObjectListLine(total, o.number, o.name, o.reserved && *o.reserved, row, sizeof row);
        addControlString(box, row);
    }
    syncObjectListSelection();
}

void syncObjectListSelection() {
    WindowRef box = listBox();
    if (!box) return;
    std::vector<ListedObject> list = listedObjects();
    for (size_t r = 0; r < list.size(); ++r)
        if (*list[r].selected) setControlSelection(box, (int32_t)r);
}

void openObjectListView() {
    if (objectListWindow) {
        raiseWindow(objectListWindow);
        return;
    }
    leaveCurrentCommand(commandStageWindow);
    toolState[wordCurrentCommand] = commandStageWindow;
    objectListKind = kindOfTool(toolState[wordCurrentTool]);
    objectListWindow = createPlacedModelessDialog(objectListTemplate, "Object List View", &anchorToolPanel);
    if (!objectListWindow) return;
    initObjectListView();
    redrawGraphicView(0, false, true);
    int16_t modelClass = analysisSettings.modelClass;
    if (modelClass == modelLineElements) selectTool(toolSelectCurve);
    else if (modelClass == modelVolume) selectTool(toolSelectVolumeMesh);
    else if (modelClass == modelPlane) selectTool(toolSelectSurfaceMesh);
    redrawSelectionHighlight();
}

void closeObjectListWindow(int16_t code) {
    if (!objectListWindow) return;
    if (keepsPanelOpen(code)) {
        int16_t kind = kindOfTool(code);
        if (kind != objectListKind) {
            objectListKind = kind;
            setControlSelection(getDialogItem(objectListWindow, objectKindComboItem), kind - 1);
            refreshObjectListRows();
        }
        return;
    }
    closeWindowQuietly(objectListWindow);
    objectListWindow = nullptr;
    if (toolState[wordCurrentCommand] == commandStageWindow) toolState[wordCurrentCommand] = 0;
    redrawGraphicView(0, false, true);
}

void handleObjectListWindowCommand(int16_t control, int16_t notification) {
    switch (control) {
    case objectKindComboItem: {
        if (notification != notifySelectionChange) return;
        int32_t k = getControlSelection(getDialogItem(objectListWindow, objectKindComboItem));
        if (k >= 0) selectTool(toolOfKind((int16_t)(k + 1)));
        return;
    }
    case objectListBoxItem: {
        if (notification == notifyEditTextChange) return;
        int32_t row = getControlSelection(listBox());
        selectListedRow(row);
        return;
    }
    case namedOnlyItem:
        namedObjectsOnly = namedObjectsOnly ? 0 : 1;
        setCheckBox(objectListWindow, namedOnlyItem, namedObjectsOnly != 0);
        refreshObjectListRows();
        return;
    case byNumberItem:
    case alphabetDescendingItem:
    case alphabetAscendingItem:
        listOrder = (int16_t)(control - namedOnlyItem);
        checkRadioButton(objectListWindow, byNumberItem, alphabetAscendingItem, control);
        refreshObjectListRows();
        return;
    case searchItem: {
        char text[dialogTextCapacity];
        getDialogItemText(objectListWindow, searchItem, text);
        if (strlen(text) > 63) {
            showNoticeFormat("The name should not exceed %d characters.", 64);
            text[63] = 0;
        }
        if (text[0]) searchByName(text);
        return;
    }
    case reserveItem: reserveSelectedObjects(); return;
    case clearReservationItem: clearReservationOfSelected(); return;
    case applyReservationItem: applyReservation(); return;
    case saveListItem: saveReservationList(); return;
    case readListItem: readReservationList(); return;
    case fileHelpItem: showObjectListFileHelp(); return;
    case functionHelpItem: showObjectListFunctionHelp(); return;
    default: return;
    }
}

void reserveSelectedObjects() {
    for (ListedObject& o : allObjects())
        if (*o.selected) *o.reserved = 1;
    refreshObjectListRows();
}

void clearReservationOfSelected() {
    for (ListedObject& o : allObjects())
        if (*o.selected) *o.reserved = 0;
    refreshObjectListRows();
}

void applyReservation() {
    for (ListedObject& o : allObjects())
        if (*o.reserved) *o.selected = 1;
    redrawKindHighlight();
    updateEditMenuState();
}

bool writeReservationList(const char* path) {
    // The list is written whole beside the chosen file, then put in its place.
    std::string folder(path);
    size_t slash = folder.find_last_of('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
    std::string temporary = folder + "/Kes__Tre";
    FILE* file = fopen(temporary.c_str(), "w");
    if (!file) return false;
    std::vector<int32_t> numbers;
    for (ListedObject& o : allObjects())
        if (*o.reserved) numbers.push_back(o.number + 1);
    bool written = fprintf(file, "%8d\n", objectListFileType) > 0 &&
                   fprintf(file, "%8d%8d\n", objectListKind, (int)numbers.size()) > 0;
    for (size_t i = 0; written && i < numbers.size(); ++i) {
        written = fprintf(file, "%8d", numbers[i]) > 0;
        if (written && i % 10 == 9) written = fputc('\n', file) != EOF;
    }
    written = fclose(file) == 0 && written;
    if (written && rename(temporary.c_str(), path) == 0) return true;
    remove(temporary.c_str());
    return false;
}

bool readReservationListFile(const char* path) {
    FILE* file = openCompanionFileAt(path, objectListFileType);
    if (!file) return false;
    short kind = 0, count = 0;
    bool header = fscanf(file, "%hd %hd", &kind, &count) == 2;
    if (header && (kind < 1 || kind > 3)) {
        showNoticeFormat("The object type (%d) is invalid.", kind);
        fclose(file);
        return false;
    }
    std::vector<int32_t> numbers;
    for (int32_t i = 0; header && i < count; ++i) {
        int value;
        if (fscanf(file, "%d", &value) != 1) break;
        numbers.push_back(value);
    }
    fclose(file);
    // A list that ends early would reserve only part of what was saved: nothing changes.
    if (!header || count < 0 || (int32_t)numbers.size() != count) {
        showNotice("The object list file is incomplete.");
        return false;
    }
    objectListKind = kind;
    std::vector<ListedObject> all = allObjects();
    for (ListedObject& o : all) *o.reserved = 0;
    for (int32_t n : numbers)
        if (n >= 1 && n <= (int32_t)all.size()) *all[(size_t)(n - 1)].reserved = 1;
    if (objectListWindow) setControlSelection(getDialogItem(objectListWindow, objectKindComboItem), kind - 1);
    selectTool(toolOfKind(kind));
    refreshObjectListRows();
    return true;
}

void saveReservationList() {
    FileTypeEntry entry;
    if (!getFileTypeEntry(objectListFileType, &entry)) return;
    std::string path = chooseFilePath(true, mainFrameWindow, entry.filter, entry.defaultExtension, "untitled.txt",
                                      entry.flags);
    if (!path.empty() && !writeReservationList(path.c_str()))
        showNotice("The object list file could not be written.");
}

void readReservationList() {
    std::string path = chooseDataFile(objectListFileType);
    if (!path.empty()) readReservationListFile(path.c_str());
}

void showObjectListFunctionHelp() { showHelp(372); }
void showObjectListFileHelp() { showHelp(373); }

void onObjectListZoomTrackbar() {}
void onObjectListPreviewMouseDown() {}
