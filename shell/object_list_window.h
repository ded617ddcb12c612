// The object list view: the object list panel in a window of its own, with the
// reservation of objects kept in the model and saved to and read from an object
// list file.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window_system.h"

extern WindowRef objectListWindow;    // null while closed

// The preview half of the window: a picture of the selected objects of the listed kind
// with a turn, pan and zoom of its own; the main view's state is lent for one drawing.
struct ObjectListPreview {
    uint8_t shown = 0;                 // the window is wide and the preview drawn; kept while the program runs
    uint8_t nodeNumbers = 0, elementNumbers = 0;
    uint8_t busy = 0;                  // a drag of the preview runs
    double zoom = 1.0, scale = 1.0;
    double angles[3] = {0, 0, 0};      // degrees
    double matrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    PixelRect canvas = {0, 0, 0, 0};   // the canvas (item 26) in the window's client coordinates
    int16_t centre[2] = {0, 0}, pan[2] = {0, 0};
    int32_t narrowWidth = 0, height = 0, wideWidth = 0;
    WindowRef zoomTrackbar = nullptr;
    // By node table position: marked (a node of a selected object), and shown (not hidden).
    std::vector<uint8_t> nodeMark, nodeShown;
    std::vector<uint8_t> elementShown;   // by position in the preview's element walk
    int32_t drawings = 0;              // pictures drawn since the program started
};
extern ObjectListPreview objectListPreview;

constexpr uint16_t objectListTemplate = 370;
constexpr int16_t objectListFileType = 46;
// Controls of the panel.
enum ObjectListControl : int16_t {
    objectKindComboItem = 3, objectListBoxItem = 5, namedOnlyItem = 21, byNumberItem = 22,
    alphabetDescendingItem = 23, alphabetAscendingItem = 24, searchItem = 25, previewItem = 26,
    reserveItem = 31, clearReservationItem = 32, applyReservationItem = 33, saveListItem = 34, readListItem = 35,
    fileHelpItem = 36, functionHelpItem = 37, nodeNumberItem = 27, elementNumberItem = 28, viewScaleItem = 29,
    previewToggleItem = 30, zoomTrackbarItem = 1, zoomLabelItem = 97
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
// A press in the window at the point (client coordinates): the right button pans, the left turns.
void onObjectListPreviewMouseDown(PixelPoint at, bool rightButton);
// Wide (preview shown) or narrow; keepInside moves a wide window left to end inside the view.
void applyObjectListWidth(bool keepInside);
void drawObjectListPreview();
// Trackbar position 0..12000 to the zoom 2^((p - 6000) / 1000).
double previewZoomOfPosition(int32_t position);
// Element k of the preview's walk over the listed kind is numbered (after the element numbers' cull).
bool isPreviewElementShown(int32_t k);
