// The greenhouse "Display Selection" window beside the load window: which load classes
// are drawn, and on which rafter members.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct Curve;
struct LoadSet;

constexpr uint16_t loadDisplaySelectionTemplate = 7080;
enum LoadDisplayControl : int16_t {
    displayFirstClass = 4,       // wind, snow, dead, ground, extern: 4 to 8
    displayFirstFilter = 10,     // all, front end, rear end, middle, given row: 10 to 14
    displayRowField = 15,
    displayRowSpin = 16
};
enum LoadDisplayFilter : int16_t { showAllMembers, showFrontRafters, showRearRafters, showMiddleRafters, showRafterRow };

extern WindowRef loadDisplaySelection;
extern uint8_t loadDisplayClassShown[5];   // per class 1 to 5
extern int16_t loadDisplayMemberFilter;
extern int16_t loadDisplayRafterRow;       // from 0

void openLoadDisplaySelection();
void initLoadDisplaySelection();
void handleLoadDisplaySelectionCommand(int16_t control);
void stepRafterRowNumber(bool down);
void closeLoadDisplaySelection();
bool isLoadClassShown(const LoadSet* set);
bool passesRafterRowFilter(const LoadSet* set, const Curve* curve);
