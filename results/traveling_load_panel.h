// The "Traveling Load" panel of the Assign menu: the point loads of the train in a list,
// the partial uniform load, the load direction, the speed of dynamic runs, the library
// train, the path (Assign and Unassign of picked curves) and the "Apply traveling load"
// switch, with a preview of the train to scale; and the traveling-load symbol scale the
// diagram panel shares.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"
#include "platform/window_system.h"

struct Element;

enum TravelingLoadPanelItem : int16_t {
    travelScaleTrackbar = 1, travelAssign = 3, travelUnassign = 4, travelApply = 5, travelLibrary = 6,
    travelLibraryHelp = 7, travelDirection = 8, travelNegate = 9, travelMirror = 10, travelUniformOn = 11,
    travelUniformWLabel = 12, travelUniformW = 13, travelUniformLLabel = 14, travelUniformL = 15, travelAdd = 16,
    travelDelete = 17, travelRead = 18, travelSave = 19, travelFormatHelp = 20, travelList = 21, travelPreview = 51,
    travelRowNumber = 52, travelRowPosition = 53, travelRowMagnitude = 54, travelShowResultant = 55, travelSpeed = 56,
    travelSpeedUnit = 57, travelUniformXLabel = 58, travelUniformX = 59, travelTrackbarPlace = 97
};

struct TravelingLoadPanel {
    WindowRef window;
    int16_t selectedLoadRow;          // a point-load index, -1 none
    double savedSymbolScales[2];      // the load drawing's point and distributed scales
    uint8_t symbolScaleOn;
    uint8_t applyAtClear;             // the apply switch when the path was last cleared
};
extern TravelingLoadPanel travelingLoadPanel;

void openTravelingLoadPanel();
// Closes the panel unless the new command keeps it (its own code and the pick tools).
void closeTravelingLoadPanel(int16_t newCode);
void handleTravelingLoadPanelCommand(int16_t control, uint16_t notification);
// A click on a row of the load list.
void handleTravelingLoadListClick(int32_t row);
void refreshTravelingLoadPanel();
// Assign with the panel open: after the results-discard question the selected curves
// become or extend the path (the apply switch turned on for a first path). False when
// the panel is closed or the question was refused.
bool assignTravelingLoadToSelection();
// Start-up: a pick chosen from the view's popup while the panel is in front is assigned.
void registerTravelingLoadPickHandOff();
// Whether the panel is the open attribute window that Clear and Undo act on.
bool travelingLoadPanelActive();
// Clear (the Unassign button, Assign > Clear, Edit > Clear) with the panel active: after the
// results-discard question the path is taken off, kept for Undo, and the curves deselected.
// False when the panel is not the active attribute window.
bool clearTravelingLoadPath();
// Undo of that clear: the same path, elements, directions and ends, the apply switch as it
// was. False when the last action of the panel was no clear.
bool undoTravelingLoadClear();
// Redo of an undone clear: the clear again.
bool redoTravelingLoadClear();
// While the panel is open: the path's elements in pink and the train standing at the
// path's start, its arrows in the traveling-load purple, drawn over the view.
void drawTravelingLoadOverlay();
ColorRef travelingLoadColour();
// The train at load position p on the view: loads on the path in purple, loads before its
// start or past its end in light grey on the extension of the first or the last element,
// joined once to the path's end node; with the diagrams panel open, the overlay draws it
// at the current position. A preview, the train of a hovered envelope label's position,
// is drawn for exclusive-or: green over the background.
void drawTravelingLoadTrain(int32_t position, bool preview = false);
// The preview of a value label's train on the view in exclusive-or: drawn a second time
// for the same label it comes off, the pixels as they were.
void drawTravelingPreviewXor(int32_t label);
// The hovered label's preview over a view drawn anew; last of the overlays, since what
// is drawn over it would stay behind when it comes off.
void drawTravelingPreviewOverlay();
ColorRef travelingPreviewColour();
// The load of the train at position p whose arrow lies within 5 pixels of the window
// point, the last such in table order, with the element it stands on (the end element
// for a load off the path); -1 none.
int32_t findTravelingTrainLoadAt(int32_t position, PixelPoint p, const Element** element);
ColorRef travelingResultantColour();

// The preview's layout in its rectangle: the extent of the loads that draw, the margin
// (40 pixels for one or two symbols, 20 for three, 10 for more), the base line 20 pixels
// above the bottom and the pixels per length (0 for an extent below 1e-6).
struct TravelingPreviewLayout {
    int16_t symbols;
    double xmin, xmax, scale;
    int32_t margin, baseY;
};
TravelingPreviewLayout layOutTravelingPreview(const PixelRect& rect);
int32_t travelingPreviewX(const TravelingPreviewLayout& layout, const PixelRect& rect, double position);

// The load drawing's symbol scales while traveling loads are drawn: the largest load
// 50 / 30 pixels per unit times the display factor; off gives the saved scales back.
void setTravelingLoadSymbolScale(bool on);
// The trackbar of the display factor: 2^((p - 6000) / 1000) and back.
double travelingDisplayFactorOf(int32_t position);
int32_t travelingTrackbarPositionOf(double factor);
