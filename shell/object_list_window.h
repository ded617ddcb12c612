// The object list view: the object list panel in a window of its own, with the
// reservation of objects kept in the model and saved to and read from an object
// list file.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

extern WindowRef objectListWindow;    // null while closed
extern PixelRect previewCanvasRect;   // the preview canvas in the window's client coordinates

constexpr uint16_t objectListTemplate = 370;
constexpr int16_t objectListFileType = 46;
// Controls of the panel.
enum ObjectListControl : int16_t {
    objectKindComboItem = 3, objectListBoxItem = 5, namedOnlyItem = 21, byNumberItem = 22,
    alphabetDescendingItem = 23, alphabetAscendingItem = 24, searchItem = 25, previewItem = 26,
    reserveItem = 31, clearReservationItem = 32, applyReservationItem = 33, saveListItem = 34, readListItem = 35,
    fileHelpItem = 36, functionHelpItem = 37
};

// The content rectangle of the object list window: its preview canvas.
PixelRect getPreviewCanvasRect();

void openObjectListView();
// Closes the panel unless the code is one of the tools and commands that work with it open.
void closeObjectListWindow(int16_t code);
void handleObjectListWindowCommand(int16_t control, int16_t notification);
// Lists the objects again through the panel operations, this window owning the list.
void refreshObjectListRows();
void reserveSelectedObjects();
void clearReservationOfSelected();
void applyReservation();
// Writes the reservation of the list's kind into the file; false when nothing was written.
bool writeReservationList(const char* path);
// Reads a reservation list; false (and no reservation changed) for a refused file.
bool readReservationListFile(const char* path);
void saveReservationList();
void readReservationList();
void showObjectListFunctionHelp();
void showObjectListFileHelp();
// The preview side of the panel.
void onObjectListZoomTrackbar();
void onObjectListPreviewMouseDown();
