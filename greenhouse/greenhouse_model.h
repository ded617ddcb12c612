// The greenhouse model and its settings.
#pragma once

#include <cstdint>
#include "platform/window_system.h"

extern WindowRef multiSpanBar;          // the multi-span definition bar, null when not shown
extern uint8_t greenhouseFullScreen;    // the greenhouse view fills the screen

void initGreenhouseInputDefaults();
void initGreenhouseMemberDefaults();
void initGreenhouseModelState();
void loadGreenhouseDefaults();
void createDefinitionBar();
void createMultiSpanBar();
void disableInapplicableDefinitionItems();
void replaceGreenhouseDefinitionBars();
bool openGreenhouseModelAtStart(const char* commandLine);
int32_t multiSpanBarHeight();
int32_t greenhouseSideBarWidth();
