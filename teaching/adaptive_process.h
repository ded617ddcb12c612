// The "Adaptive Process" window of the adaptive cycles: teaching item 6 steps through the
// stored cycles, shows each cycle's mesh (display kind 1), its result bands on one set of
// levels over all kept cycles with their legend (2), or both (3), and writes each cycle's
// picture as a bitmap file while recording.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_system.h"

struct ResultStepList;

extern WindowRef adaptiveProcessWindow;    // null while closed; its drawing starts 20 pixels down

// The result-item combo's control number, and the tool bar's commands.
constexpr int16_t adaptiveItemComboId = 755, adaptiveHorizontalBarId = 756, adaptiveVerticalBarId = 757;
enum : int16_t {
    adaptiveNothing = 61, adaptivePrevious = 62, adaptiveNext = 63, adaptivePlay = 64, adaptiveRecord = 65,
    adaptiveShowMesh = 66, adaptiveShowResults = 67, adaptiveShowBoth = 68
};

// Teaching item 6: without a stored adaptive cycle the notice that the option must be
// applied to the solution; else the window over the cycle shown.
void startAdaptiveProcessWindow();
// The cycle the next (direction 1) or previous (-1) button goes to from current: the
// nearest one with stored data, skipping cycles whose offset is -1; current when there is
// none that way (at the first or the last cycle too).
int32_t findAdaptiveStepWithData(const ResultStepList& steps, int32_t current, int32_t direction);
// The combo of result items and the contour item it chose (numbered from 1); choosing an
// item other than 0 and the one shown makes it the contour item and draws the picture again.
WindowRef adaptiveItemCombo();
int32_t adaptiveResultItem();
void setAdaptiveResultItem(int16_t item);
// A tool bar command of the window, or the combo's choice; true when it was one. Play walks
// the kept cycles to the last; a command that comes meanwhile is taken once the cycle
// shown is drawn: previous, next and the empty button end the play there, another play
// and the mesh and mesh-over-results displays are dropped, the rest go on with it.
bool runAdaptiveProcessCommand(int16_t command);
// The picture drawn again (a paint of the window).
void redrawAdaptiveProcessWindow();
// Closing puts the cycle shown when the window opened back in memory.
void closeAdaptiveProcessWindow();
// The cycle the window shows, and the file name a recorded cycle is written to: the model
// file's name up to its first ".", the cycle number from 1 and ".BMP", beside the model.
int32_t adaptiveProcessStep();
WindowRef adaptiveProcessToolBar();
std::string adaptiveStepImagePath(int32_t step);
// The window's presses and moves: a right drag in the picture (below the strip) pans it,
// redrawn at every move; other presses do nothing. True when the message was taken.
bool handleAdaptiveProcessMouse(uint32_t message, PixelPoint at);
PixelPoint adaptiveProcessPanOffset();
// The picture's scroll bars (across, or down), shown while the model with its margins (80
// pixels either side, 20 above and below) runs past the picture; each drawing sets their
// range to the part hidden (0 while a bar is hidden) and their thumbs to where the picture
// is. A bar moved moves the picture with its thumb (the shared scroll routines, with the
// window registered there at start-up).
WindowRef adaptiveProcessScrollBar(bool down);
int32_t adaptiveProcessHiddenPart(bool down);
void registerAdaptiveProcessScrolling();
// The band boundaries the result pictures share, lowest first: the chosen item's range over
// every kept cycle; empty while the window is closed or the item has no values.
const std::vector<double>& adaptiveProcessLevels();
