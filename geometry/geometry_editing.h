// Start-up settings of the geometry editing commands.
#pragma once

#include <cstdint>

void initCurveDivisionDefaults();
void buildDivideMenu();
void initAxisLineTools();
void initFilletSettings();
void initProjectionSettings();
void initCoordinateConversion();
