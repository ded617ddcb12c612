// The menus of the teaching views (recovery methods and components, the
// recovery view) and the exit routines of the teaching windows.
#pragma once

#include <cstdint>

void handleRecoveryMenu(int16_t position);
void setRecoveryMethod1ByMenu(int16_t position);
void setRecoveryMethod2ByMenu(int16_t position);
void setDisplayedRecoveryMethodByMenu(int16_t position);
void setRecoveryComponentByMenu(int16_t position);

// Exit routines, given the code of the command that replaces them.
void closeRecoveryView(int16_t newCode);
void closeShapeFunctionView(int16_t newCode);
void closeElementStiffnessView(int16_t newCode);
void closeElementEigenView(int16_t newCode);
void closeSystemEquationsView(int16_t newCode);
