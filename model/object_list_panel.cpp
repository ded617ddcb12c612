// The object list panel. The entry arrays are copies of the model tables sorted by the
// list order; a line index is turned into an object by counting the listed entries.
#include "model/object_list_panel.h"

#include "graphics/views/display_filters.h"
#include "graphics/views/selection_tools.h"
#include "graphics/views/views.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_view_marks.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/keys_and_time.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "session/command_codes.h"
#include "session/tool_state.h"
#include "shell/object_list_window.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

// Builds sorted copies of the curve, surface mesh and volume mesh tables and shows one kind at a
// time as lines in a list box. The copies hold pointers to the model's own records, so selecting a
// line changes the model's selection flags directly. Collecting must come before sorting, and
// sorting before filling. Filters are applied on each walk rather than stored, so a line index is
// valid only under the filters and order the box was filled with. The copies must be collected
// again after the model tables change, or they keep pointers to removed records.
ObjectListState objectListPanel = {nullptr, nullptr, 0, nullptr, 0, nullptr, 0, listOrderAlphabetDescending, 0};

namespace {

// One listed object seen through the fields the panel reads.
struct Entry {
    const char* name;
    int32_t number;
    // Points into the record itself, so a write through a temporary Entry reaches the model
    // object.
    uint8_t* selected;
    uint8_t marked;
    bool displayed;
};

Entry entryOf(Curve* c) { return {c->name, c->index, &c->selected, c->reserved, isCurveDisplayed(c)}; }
Entry entryOf(SurfaceMesh* s) { return {s->name, s->index, &s->selected, s->reserved, isSurfaceMeshDisplayed(s)}; }
Entry entryOf(VolumeMesh* v) { return {v->name, v->index, &v->selected, v->reserved, isVolumeMeshDisplayed(v)}; }

// With namedOnly set, an object with an empty name is dropped even when it is displayed.
bool isListed(const Entry& e) {
    return e.displayed && (!objectListPanel.namedOnly || e.name[0]);
}

// True when a must stay before b. Named curves come first; unnamed surface and volume
// meshes come first, the highest number first.
template <typename T>
bool staysBefore(T* a, T* b, bool curves) {
    // Equal items must answer true in every branch: the sort swaps on false, and two equal items
    // would otherwise be exchanged for nothing.
    int16_t order = objectListPanel.order;
    if (order == listOrderByNumber) return a->index <= b->index;
    bool namedA = a->name[0] != 0, namedB = b->name[0] != 0;
    if (namedA && namedB) {
        int compared = strcasecmp(a->name, b->name);
        // Case is ignored. Under listOrderAlphabetDescending "Clay" stays before "sand"; the other
        // alphabetic order reverses this. Where unnamed objects go does not depend on the
        // direction.
        return order == listOrderAlphabetDescending ? compared <= 0 : compared >= 0;
    }
    if (curves) {
        if (namedA != namedB) return namedA;
        return a->index <= b->index;
    }
    if (namedA != namedB) return namedB;
    return a->index >= b->index;
}

// Insertion sort over shrinking gaps, for example 5, 2, 1 for ten items. The last pass with gap 1
// guarantees the order; objects with equal names may end up in either order.
template <typename T>
void shellSort(T** items, int32_t n, bool curves) {
    for (int32_t gap = n / 2; gap > 0; gap /= 2)
        for (int32_t i = gap; i < n; i++)
            for (int32_t j = i - gap; j >= 0 && !staysBefore(items[j], items[j + gap], curves); j -= gap) {
                T* t = items[j];
                items[j] = items[j + gap];
                items[j + gap] = t;
            }
}

// Frees the previous copy and returns a new one owned by the panel. It also writes to the model:
// each record's index becomes its table position, which the sort and the line numbers then rely
// on.
template <typename T>
T** copyTable(T** table, int32_t count, T** old) {
    freeBlock(old);
    T** copy = allocateArray<T*>(count);
    for (int32_t i = 0; i < count; i++) {
        copy[i] = table[i];
        copy[i]->index = (decltype(copy[i]->index))i;
    }
    return copy;
}

// Visits the entries of the kind in list order.
template <typename Visit>
void forEachEntry(int16_t kind, Visit visit) {
    ObjectListState& p = objectListPanel;
    if (kind == highlightCurves)
        for (int32_t i = 0; i < p.curveCount; i++) visit(entryOf(p.curves[i]));
    else if (kind == highlightSurfaceMeshes)
        for (int32_t i = 0; i < p.surfaceCount; i++) visit(entryOf(p.surfaces[i]));
    else
        for (int32_t i = 0; i < p.volumeCount; i++) visit(entryOf(p.volumes[i]));
}

// Counts all copied entries of the kind, including those the filters hide.
int32_t entryCount(int16_t kind) {
    const ObjectListState& p = objectListPanel;
    return kind == highlightCurves ? p.curveCount : kind == highlightSurfaceMeshes ? p.surfaceCount : p.volumeCount;
}

bool listedEntryAt(int32_t line, Entry* found) {
    int32_t at = 0;
    bool hit = false;
    forEachEntry(objectListPanelKind(), [&](const Entry& e) {
        // The walk cannot be stopped early, so the remaining entries are skipped here.
        if (hit || !isListed(e)) return;
        if (at++ == line) {
            *found = e;
            hit = true;
        }
    });
    return hit;
}

// Clears hidden entries as well, so no unlisted object of the kind stays selected. Other kinds
// keep their selection.
void clearSelectionOfKind(int16_t kind) {
    forEachEntry(kind, [](const Entry& e) { *e.selected = 0; });
}

void redrawKindHighlight(int16_t kind) {
    if (kind == highlightCurves) redrawSelectedCurvesHighlight(1);
    else if (kind == highlightSurfaceMeshes) redrawSelectedSurfacesHighlight(1);
    else redrawSelectedVolumesHighlight(1);
}

}  // namespace

// A highlight kind outside 1 to 3 falls back to curves, so the panel has a valid kind to list.
int16_t objectListPanelKind() {
    int16_t kind = pickState.highlightKind;
    return kind >= 1 && kind <= 3 ? kind : 1;
}

// The width follows the total so that numbers line up. With a total of 120, number 6, name "Clay"
// and the mark set, the text is "+  7 : Clay". From 10000 objects on, width 0 means no padding.
void formatObjectListLine(int32_t total, int32_t number, const char* name, bool marked, char* text, int32_t capacity) {
    int width = total <= 9 ? 1 : total <= 99 ? 2 : total <= 999 ? 3 : total <= 9999 ? 4 : 0;
    snprintf(text, (size_t)capacity, "%c%*d : %s", marked ? '+' : ' ', width, number + 1, name ? name : "");
}

void collectObjectListEntries() {
    ObjectListState& p = objectListPanel;
    const ModelTables& t = modelTables;
    p.curves = copyTable(t.curveTable, t.curveCount, p.curves);
    p.curveCount = t.curveCount;
    p.surfaces = copyTable(t.surfaceMeshTable, t.surfaceMeshCount, p.surfaces);
    p.surfaceCount = t.surfaceMeshCount;
    p.volumes = copyTable(t.volumeMeshTable, t.volumeMeshCount, p.volumes);
    p.volumeCount = t.volumeMeshCount;
}

void sortObjectLists() {
    ObjectListState& p = objectListPanel;
    shellSort(p.curves, p.curveCount, true);
    shellSort(p.surfaces, p.surfaceCount, false);
    shellSort(p.volumes, p.volumeCount, false);
}

int32_t listedObjectCount() {
    int32_t n = 0;
    forEachEntry(objectListPanelKind(), [&n](const Entry& e) { n += isListed(e) ? 1 : 0; });
    return n;
}

void fillObjectList() {
    WindowRef box = objectListPanel.listBox;
    if (!box) return;
    int16_t kind = objectListPanelKind();
    // Taken from the unfiltered count, so the number column keeps its width when filters change.
    int32_t total = entryCount(kind);
    uint8_t saved = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    clearControlStrings(box);
    forEachEntry(kind, [&](const Entry& e) {
        if (!isListed(e)) return;
        char line[96];
        formatObjectListLine(total, e.number, e.name, e.marked != 0, line, sizeof line);
        int32_t row = addControlString(box, line);
        if (*e.selected) setControlSelection(box, row);
    });
    // Puts back the earlier value rather than 0, so a caller that had already suppressed messages
    // stays suppressed.
    messageSuppressionFlag = saved;
}

void refreshObjectList() {
    markObjectsShownForStageView();
    fillObjectList();
}

// Without an owner there is no list box, but the arrays are still collected and sorted, so lookups
// by line work.
void initialiseObjectListPanel(WindowRef owner, int16_t listBoxItem) {
    objectListPanel.listBox = owner ? getDialogItem(owner, listBoxItem) : nullptr;
    collectObjectListEntries();
    sortObjectLists();
    refreshObjectList();
}

// Gives the zero-based table position from the last collection, one less than the number
// displayed, or -1 when the line has no entry.
int32_t listedObjectNumber(int32_t line) {
    Entry e;
    return listedEntryAt(line, &e) ? e.number : -1;
}

void selectObjectFromList(int32_t line) {
    markObjectsShownForStageView();
    int16_t kind = objectListPanelKind();
    Entry e;
    if (!listedEntryAt(line, &e)) return;
    // Read before the clearing below, which would zero it. A click on a selected line thus
    // deselects it, with or without Shift; Shift only keeps the other selections.
    bool was = *e.selected != 0;
    if (!isKeyDown(keyShift)) clearSelectionOfKind(kind);
    *e.selected = was ? 0 : 1;
    redrawKindHighlight(kind);
    if (objectListWindow) refreshObjectListRows();
}

void searchObjectListByName(const char* text) {
    char cut[objectListSearchLimit + 1];
    size_t length = strlen(text);
    if (length > (size_t)objectListSearchLimit) {
        showNoticeFormat("The name should not exceed %d characters.", objectListSearchLimit + 1);
        length = objectListSearchLimit;
    }
    memcpy(cut, text, length);
    cut[length] = 0;
    // A comparison over zero characters matches any name, so an empty search would pick the first
    // listed object.
    if (length == 0) return;
    int16_t kind = objectListPanelKind();
    int32_t line = 0, found = -1;
    uint8_t* selected = nullptr;
    forEachEntry(kind, [&](const Entry& e) {
        if (found >= 0 || !isListed(e)) return;
        // Matches the beginning of the name without regard to case, so "cl" finds "Clay". The
        // first hit in list order wins.
        if (strncasecmp(e.name, cut, length) == 0) {
            found = line;
            selected = e.selected;
        }
        line++;
    });
    // Without a match the current selection stays as it was.
    if (found < 0) return;
    clearSelectionOfKind(kind);
    *selected = 1;
    redrawKindHighlight(kind);
    fillObjectList();
    if (objectListPanel.listBox) setControlSelection(objectListPanel.listBox, found);
}

void searchObjectListFromField(WindowRef owner, int16_t item) {
    char text[256] = {};
    getDialogItemText(owner, item, text);
    // Once the text is cut here, the search below finds it within the limit and does not show the
    // notice a second time.
    if (strlen(text) > (size_t)objectListSearchLimit) {
        text[objectListSearchLimit] = 0;
        uint8_t saved = messageSuppressionFlag;
        messageSuppressionFlag = 1;
        setDialogItemText(owner, item, text);
        messageSuppressionFlag = saved;
        showNoticeFormat("The name should not exceed %d characters.", objectListSearchLimit + 1);
    }
    searchObjectListByName(text);
}

bool keepsObjectListOpen(int16_t code) {
    return isObjectSelectionTool(code) || isResultDisplayBesideLists(code) || code == commandRainfallMode ||
           code == commandWaterTableWindow || code == commandStageWindow ||
           (code >= commandFieldInitialWindow && code <= commandBoundaryWindow);
}

void selectObjectListKind(int16_t kind) {
    selectTool(kind == highlightCurves ? toolSelectCurve : kind == highlightSurfaceMeshes ? toolSelectSurfaceMesh : toolSelectVolumeMesh);
    // Set after the tool change, so the requested kind stands whatever selectTool does to it.
    pickState.highlightKind = kind;
}

// Releases only the pointer arrays; the records belong to the model tables. Zero counts make later
// walks visit nothing.
void freeObjectListArrays() {
    ObjectListState& p = objectListPanel;
    p.curves = static_cast<Curve**>(releaseBlock(p.curves));
    p.surfaces = static_cast<SurfaceMesh**>(releaseBlock(p.surfaces));
    p.volumes = static_cast<VolumeMesh**>(releaseBlock(p.volumes));
    p.curveCount = p.surfaceCount = p.volumeCount = 0;
}

void resetObjectListState() {
    freeObjectListArrays();
    objectListPanel.listBox = nullptr;
    objectListPanel.order = listOrderAlphabetDescending;
    objectListPanel.namedOnly = 0;
}
