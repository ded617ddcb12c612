// Property data model: interface elements and embedded bars.
#pragma once

#include <cstdint>

void initInterfaceElementDefaults();
void initEmbeddedBarSettings();
void resetEmbeddedBars();
bool embeddedBarsExist();
