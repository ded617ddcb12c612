// The teaching view menus.
// LEAST: the teaching views are not built yet: their menus say so plainly and
// their windows never open.
#include "teaching/teaching_menus.h"

#include "shell/command_dispatch.h"

void handleRecoveryMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void setRecoveryMethod1ByMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void setRecoveryMethod2ByMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void setDisplayedRecoveryMethodByMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void setRecoveryComponentByMenu(int16_t position) { reportChosenItemNotAvailable(position); }

void closeRecoveryView(int16_t) { finishCommandExit(); }
void closeShapeFunctionView(int16_t) { finishCommandExit(); }
void closeElementStiffnessView(int16_t) { finishCommandExit(); }
void closeElementEigenView(int16_t) { finishCommandExit(); }
void closeSystemEquationsView(int16_t) { finishCommandExit(); }
