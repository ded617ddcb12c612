// The Dynamic Response window: the time steps of a dynamic run stepped and played over
// the model view, the response history of the picked nodes as a graph with a marker on
// the shown step, the listing of the plotted values and the recording of the played steps
// into an animation file.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/drawing_targets.h"
#include "platform/window_system.h"
#include "results/modal_histories.h"

// History items of the item combo (1-based): displacement, velocity and acceleration,
// each as its norm and in X, Y and Z.
enum ResponseHistoryItem : int16_t {
    historyDisplacementNorm = 1, historyDisplacementZ = 4, historyVelocityNorm = 5, historyVelocityZ = 8,
    historyAccelerationNorm = 9, historyAccelerationZ = 12
};

struct DynamicResponseStateRecord {
    int16_t historyItem = historyDisplacementNorm;
    // The dynamic-mode view of mode-superposition runs: its item, the mode's own value range
    // for the axis and the shape, and the records read at opening.
    int16_t modeItem = modalItemDisplacement;
    uint8_t relativeScale = 0;
    int16_t displayBeforeModeView = 0;   // the view's display, given back when the mode view is left
    ModalResponseTables modal;
    uint8_t playing = 0;   // the idle step plays the steps
    uint8_t graphValid = 0;
    uint8_t showTrace = 0;
    uint8_t markerDragging = 0;   // the step follows the pointer dragged in the graph
    // The graph's time axis: seconds per pixel, the time at the left edge, and the plot
    // inside the frame (canvas pixels).
    double secondsPerPixel = 0.0, leftEdgeTime = 0.0;
    PixelRect plotRect = {0, 0, 0, 0};
    OffscreenImage image = {nullptr, nullptr, nullptr};
    int32_t lastFrameTick = 0;
    // The recording options of the last recording (records of the dynamic catalogue).
    uint8_t recordAllFrames = 1;
    int32_t recordFrom = 0, recordTo = 0, recordInterval = 1;
    // Positions of the picked node at each step of the range, and which were taken.
    std::vector<double> tracePositions;
    std::vector<uint8_t> traceRecorded;
    int32_t traceNode = -1;
};
extern DynamicResponseStateRecord DynamicResponseState;

void openDynamicResponseWindow();
// The window's player bar; null while it is closed.
WindowRef dynamicResponsePlayerBar();
void closeDynamicResponseWindow(int16_t newCode);
void handleDynamicResponseCommand(int16_t control, int16_t notification);
// The idle step's turn while the window plays.
void stepDynamicResponsePlayback();
void resetDynamicResponseState();
// The graph drawn again (after the picked nodes changed); nothing while the window is closed.
void redrawDynamicResponseGraph();

// The stored dynamic step whose time is nearest; ties go to the earlier step.
int32_t findNearestTimeStep(double time);

// Fills the history rows of the browse range from the stored blocks of every step;
// false (with its notice) when a step's block is missing.
bool readNodeHistories();
void drawResponseHistoryGraph(bool recentre);
// The history view (0) or, for mode superposition, the dynamic-mode view (1).
void setDynamicResponseView(int16_t view);
// The previous (back) or next mode of the dynamic-mode view.
void stepDynamicMode(bool back);
// Writes the listing of the plotted values into the file named in the window.
bool writeResponseHistoryListing(const char* path);
// The recorded steps of the options: from, from + interval, ... up to to.
std::vector<int32_t> recordedDynamicSteps();
// Records the chosen steps into an animation file chosen by the user.
void recordDynamicAnimation();
// The model-view overlay of the picked node's path over the steps shown.
void drawNodeTrace();
