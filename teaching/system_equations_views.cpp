// Teaching views of the system equations and eigen analysis. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "teaching/system_equations_views.h"

WindowRef systemEquationsView = nullptr;
WindowRef elementEigenView = nullptr;

void initSystemEquationsView() {}
void initElementEigenView() {}
void initAdaptiveProcessWindow() {}
void stepElementEigenAnimation() {}
void trackSystemEquationsView(int32_t mode) {
    (void)mode;
}
