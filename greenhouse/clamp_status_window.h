// The "Clamp Status" window: for a load step of a frame analysis, how many clamps are
// in each contact state and how many nodes have plastic hinges, with the switches of
// the symbols the 3-D view marks them with.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/window_system.h"

constexpr uint16_t clampStatusDialog = 7052;
// The item of the greenhouse Diagram menu that opens it.
constexpr int16_t greenhouseOverloadingStatusItem = 10;
enum ClampStatusItem : int16_t {
    csLoadStepText = 6,
    csStepList = 7,
    csStepField = 8,
    csStepCountText = 9,
    csCompressionCheck = 11,
    csTensionCheck = 12,
    csGappingCheck = 14,
    csSlidingRafterCheck = 15,
    csSlidingPurlinCheck = 16,
    csTwistingCheck = 17,
    csRotationRafterCheck = 18,
    csRotationPurlinCheck = 19,
    csPlasticHingeCheck = 21,
    csYieldSymbolCheck = 22,
    csCompressionCount = 23,
    csTensionCount = 24,
    csGappingCount = 26,
    csSlidingRafterCount = 27,
    csSlidingPurlinCount = 28,
    csTwistingCount = 29,
    csRotationRafterCount = 30,
    csRotationPurlinCount = 31,
    csPlasticHingeCount = 32,
    // The legend pictures: compression and tension, then gapping to the plastic hinge; the
    // tip that shows beside the six overloaded clamps' pictures.
    csCompressionLegend = 33,
    csTensionLegend = 34,
    csFirstStateLegend = 36,
    csHingeLegend = 42,
    csLegendTip = 43
};

// The states a symbol can mark, in the order of their switches.
enum ClampShownState : int16_t {
    shownCompression,
    shownTension,
    shownGapping,
    shownSlidingRafter,
    shownSlidingPurlin,
    shownTwisting,
    shownRotationRafter,
    shownRotationPurlin,
    shownPlasticHinges,
    clampShownStateCount
};

struct ClampStatusDisplay {
    uint8_t show[clampShownStateCount];   // all off whenever the window opens
    uint8_t yieldSymbol3d;                // kept for the run
};

struct ClampStatusCounts {
    int16_t total, compression, tension, gapping, slidingRafter, slidingPurlin, twisting, rotationRafter,
        rotationPurlin, plasticHinges;
};

struct ClampStatusWindowState {
    WindowRef window;          // null while closed
    WindowRef previousPanel;   // the panel before it opened, given back at close
    int32_t stepOffset;        // the step less the first of the browse range
    int16_t savedTool;
    int16_t tipShown;          // the legend picture whose tip shows (0 to 5), -1 none
    PixelPoint lastPointer;    // where the pointer last was over the window
};

struct ClampStatusRecord {
    ClampStatusDisplay display;
    ClampStatusCounts counts;
    ClampStatusWindowState window;
};
ClampStatusRecord& clampStatus();

// The offset among the total steps that a typed load step number stands for; the notice
// that corrects a number outside 1 to total is written, else the text is left empty.
int32_t typedClampStatusOffset(int32_t typed, int32_t total, char* notice, size_t capacity);
// The nine legend items get their pictures in the style of "3D yield symbol".
void loadClampLegendPictures();
// The pointer at the point (the window's client coordinates) over the six overloaded
// clamps' legend pictures shows the picture of that state's stiffness row left of it, and
// takes it away elsewhere; resetTip forgets the pointer and the tip.
constexpr uint16_t resetClampLegendTip = 0x8000;
void updateClampLegendTip(uint16_t flags, PixelPoint point);

void showClampStatusWindow();
void initClampStatusWindow();
void handleClampStatusCommand(int16_t control, int16_t notification);
// 1 one step back, anything else one on.
void stepClampStatus(int16_t direction);
void showClampStatusStep(int32_t offset);
// The counts of the statuses the member results of the current step hold.
void countClampStates();
void showClampStatusCounts();
void closeClampStatusWindow();
// Clamp symbols are drawn while the window is open.
bool isClampStatusWindowOpen();
