// The object list view and its reservation lists.
// LEAST: the preview of the listed objects (zoom, rotation, panning and numbers) is not
// built yet.
// The listing, order, search and selection are those of the stage window's panel.
#include "shell/object_list_window.h"

#include "model/companion_files.h"

#include "graphics/views/display_filters.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/object_info_windows.h"
#include "graphics/views/selection_tools.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/object_list_panel.h"
#include "model/stage_window.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/file_references.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/dialog_procedures.h"
#include "shell/file_types.h"
#include "shell/frame_window.h"
#include "shell/menu_states.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

WindowRef objectListWindow = nullptr;
PixelRect previewCanvasRect = {0, 0, 0, 0};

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

// The reservation marks of every object of the listed kind, in table order.
struct TableObject {
    int32_t number;       // 0-based position in its table
    uint8_t* selected;
    uint8_t* reserved;
};

std::vector<TableObject> allObjects() {
    std::vector<TableObject> all;
    int16_t kind = objectListPanelKind();
    if (kind == highlightCurves)
        for (int32_t i = 0; i < modelTables.curveCount; ++i)
            all.push_back({i, &modelTables.curveTable[i]->selected, &modelTables.curveTable[i]->reserved});
    else if (kind == highlightSurfaceMeshes)
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
            all.push_back({i, &modelTables.surfaceMeshTable[i]->selected, &modelTables.surfaceMeshTable[i]->reserved});
    else
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i)
            all.push_back({i, &modelTables.volumeMeshTable[i]->selected, &modelTables.volumeMeshTable[i]->reserved});
    return all;
}

void redrawKindHighlight() {
    int16_t kind = objectListPanelKind();
    if (kind == highlightCurves) redrawSelectedCurvesHighlight(1);
    else if (kind == highlightSurfaceMeshes) redrawSelectedSurfacesHighlight(1);
    else redrawSelectedVolumesHighlight(1);
}

int16_t toolOfKind(int16_t kind) { return kind == highlightCurves ? toolSelectCurve : kind == highlightSurfaceMeshes ? toolSelectSurfaceMesh : toolSelectVolumeMesh; }

int16_t kindOfTool(int16_t tool) {
    if (tool == toolSelectCurve) return highlightCurves;
    if (tool == toolSelectSurfaceMesh) return highlightSurfaceMeshes;
    if (tool == toolSelectVolumeMesh) return highlightVolumeMeshes;
    return 0;
}

void fillKindCombo() {
    WindowRef combo = getDialogItem(objectListWindow, objectKindComboItem);
    uint8_t saved = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    clearControlStrings(combo);
    addControlString(combo, chooseLocalizedText("Curve List", nullptr, "曲线目录", nullptr));
    addControlString(combo, chooseLocalizedText("Surface List", nullptr, "曲面目录", nullptr));
    if (analysisSettings.modelClass == modelVolume)
        addControlString(combo, chooseLocalizedText("Volume List", nullptr, "体积目录", nullptr));
    setControlSelection(combo, objectListPanelKind() - 1);
    messageSuppressionFlag = saved;
}

void initObjectListView() {
    fillKindCombo();
    setCheckBox(objectListWindow, namedOnlyItem, objectListPanel.namedOnly != 0);
    checkRadioButton(objectListWindow, byNumberItem, alphabetAscendingItem, byNumberItem + objectListPanel.order - 1);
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
    if (!objectListWindow) return;
    initialiseObjectListPanel(objectListWindow, objectListBoxItem);
}

void openObjectListView() {
    if (objectListWindow) {
        raiseWindow(objectListWindow);
        return;
    }
    leaveCurrentCommand(commandStageWindow);
    setRunningCommand(commandStageWindow);
    int16_t kind = kindOfTool(toolState[wordCurrentTool]);
    if (kind) pickState.highlightKind = kind;
    objectListWindow = createPlacedModelessDialog(objectListTemplate, "Object List View", &anchorToolPanel);
    if (!objectListWindow) return;
    hideStageListPanelButton();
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
    if (code != 0 && keepsObjectListOpen(code)) {
        // The selection tool being started decides the kind listed.
        int16_t kind = kindOfTool(code);
        if (kind && kind != objectListPanelKind()) {
            pickState.highlightKind = kind;
            fillKindCombo();
            refreshObjectListRows();
        }
        return;
    }
    WindowRef closing = objectListWindow;
    objectListWindow = nullptr;
    closeWindowQuietly(closing);
    if (objectListPanel.listBox && !stageWindow) freeObjectListArrays();
    objectListPanel.listBox = nullptr;
    if (!stageWindow) endRunningCommand(commandStageWindow);
    showStageListPanelButton();
    redrawGraphicView(0, false, true);
}

// An open information window of the kind takes the row's object; a double click opens it.
void showInfoForListedObject(int32_t row, bool singleClick) {
    int32_t n = listedObjectNumber(row);
    if (n < 0) return;
    switch (objectListPanelKind()) {
    case 1:
        if (n < modelTables.curveCount && (curveInfoWindow || !singleClick)) openCurveInfoWindow(modelTables.curveTable[n]);
        break;
    case 2:
        if (n < modelTables.surfaceMeshCount && (surfaceInfoWindow || !singleClick))
            openSurfaceInfoWindow(modelTables.surfaceMeshTable[n]);
        break;
    case 3:
        if (n < modelTables.volumeMeshCount && (volumeInfoWindow || !singleClick))
            openVolumeInfoWindow(modelTables.volumeMeshTable[n]);
        break;
    default: break;
    }
}

void handleObjectListWindowCommand(int16_t control, int16_t notification) {
    if (!objectListWindow) return;
    switch (control) {
    case objectKindComboItem: {
        if (notification != notifySelectionChange) return;
        int32_t k = getControlSelection(getDialogItem(objectListWindow, objectKindComboItem));
        if (k >= 0) selectObjectListKind((int16_t)(k + 1));
        return;
    }
    case objectListBoxItem: {
        if (notification == notifyEditTextChange) return;
        int32_t row = getControlSelection(getDialogItem(objectListWindow, objectListBoxItem));
        selectObjectFromList(row);
        showInfoForListedObject(row, notification != notifyDoubleClick);
        if (curveInfoWindow || surfaceInfoWindow || volumeInfoWindow) raiseWindow(objectListWindow);
        return;
    }
    case namedOnlyItem:
        objectListPanel.namedOnly = objectListPanel.namedOnly ? 0 : 1;
        setCheckBox(objectListWindow, namedOnlyItem, objectListPanel.namedOnly != 0);
        refreshObjectList();
        return;
    case byNumberItem:
    case alphabetDescendingItem:
    case alphabetAscendingItem:
        objectListPanel.order = (int16_t)(control - byNumberItem + 1);
        checkRadioButton(objectListWindow, byNumberItem, alphabetAscendingItem, control);
        sortObjectLists();
        refreshObjectList();
        return;
    case searchItem:
        if (notification == notifyEditChange) searchObjectListFromField(objectListWindow, searchItem);
        return;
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
    for (TableObject& o : allObjects())
        if (*o.selected) *o.reserved = 1;
    refreshObjectListRows();
}

void clearReservationOfSelected() {
    for (TableObject& o : allObjects())
        if (*o.selected) *o.reserved = 0;
    refreshObjectListRows();
}

void applyReservation() {
    for (TableObject& o : allObjects())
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
    for (TableObject& o : allObjects())
        if (*o.reserved) numbers.push_back(o.number + 1);
    bool written = fprintf(file, "%8d\n", objectListFileType) > 0 &&
                   fprintf(file, "%8d%8d\n", objectListPanelKind(), (int)numbers.size()) > 0;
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
    pickState.highlightKind = kind;
    std::vector<TableObject> all = allObjects();
    for (TableObject& o : all) *o.reserved = 0;
    for (int32_t n : numbers)
        if (n >= 1 && n <= (int32_t)all.size()) *all[(size_t)(n - 1)].reserved = 1;
    selectTool(toolOfKind(kind));
    if (objectListWindow) fillKindCombo();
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
