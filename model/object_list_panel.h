// The object list panel of the stage window: the model's curves, surface meshes or
// volume meshes by number and name, selected by a click on a line or by the beginning
// of a name typed into the search field.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct Curve;
struct SurfaceMesh;
struct VolumeMesh;

constexpr int16_t listOrderByNumber = 1, listOrderAlphabetDescending = 2, listOrderAlphabetAscending = 3;
constexpr int32_t objectListSearchLimit = 63;

struct ObjectListState {
    WindowRef listBox;                  // the owning window's list box, null when none
    Curve** curves;
    int32_t curveCount;
    SurfaceMesh** surfaces;
    int32_t surfaceCount;
    VolumeMesh** volumes;
    int32_t volumeCount;
    int16_t order;                      // 2 after start-up; order 2 sorts names from A to Z
    uint8_t namedOnly;
};
extern ObjectListState objectListPanel;

// The kind listed: the highlight kind of the picks (1 curves, 2 surfaces, 3 volumes).
int16_t objectListPanelKind();
void initialiseObjectListPanel(WindowRef owner, int16_t listBoxItem);
void collectObjectListEntries();
void sortObjectLists();
void refreshObjectList();
void fillObjectList();
// The text of one line: the number right-aligned by the kind's count, "+" for a marked object.
void formatObjectListLine(int32_t total, int32_t number, const char* name, bool marked, char* text, int32_t capacity);
// The listed lines of the current kind as the list box shows them.
int32_t listedObjectCount();
// The table position of the object on a listed line; -1 past the lines.
int32_t listedObjectNumber(int32_t line);
void selectObjectFromList(int32_t line);
// Selects the first listed object whose name begins with the text, ignoring case; a
// text beyond 63 characters gives a notice and is cut.
void searchObjectListByName(const char* text);
// The search field of the owning window: a text beyond 63 characters gives the notice
// and is cut in the field, then the list is searched.
void searchObjectListFromField(WindowRef owner, int16_t item);
void selectObjectListKind(int16_t kind);
// The selection tools and commands that leave the stage window and the object list open.
bool keepsObjectListOpen(int16_t code);
void resetObjectListState();
void freeObjectListArrays();
