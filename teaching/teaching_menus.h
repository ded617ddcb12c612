// The teaching menu (Solve > FEM Simulation), its greying while teaching windows
// are open, the menus of the recovery view and the exit routines of the teaching views.
#pragma once

#include <cstdint>

// Items: 1 element stiffness, 2 system equations, 3 shape functions, 4 eigen modes,
// 5 strain recovery, 6 adaptive process.
void handleTeachingMenu(int16_t position);
// While a teaching window is open its items are greyed; the element stiffness and the
// system equations items stay enabled while only the other of the two is open.
void updateTeachingMenus();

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

// Registers the exit routines of the teaching commands with the session; run at start-up.
void registerTeachingCommandExits();
// Gives the shared scroll routines the teaching windows that scroll their pictures.
void registerTeachingScrolledWindows();
