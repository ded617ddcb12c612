// Teaching views of the system equations and eigen analysis: window handles, start-up and display turns.
// LEAST: the model-view hover highlights of nodes, elements and loads are not built yet.
#include "teaching/system_equations_views.h"
#include "teaching/element_eigen_view.h"
#include "teaching/element_stiffness_view.h"
#include "teaching/system_equations.h"

WindowRef systemEquationsView = nullptr;
WindowRef elementEigenView = nullptr;

void initSystemEquationsView() { resetMatrixViewSettings(); }
void initElementEigenView() {
    elementEigenView = nullptr;
    resetElementEigenViewSettings();
}
void initAdaptiveProcessWindow() {}
void stepElementEigenAnimation() {}
void trackSystemEquationsView(int32_t mode) {
    (void)mode;
}

void drawTeachingMarksAgain() {
    if (systemEquationsView && systemEquations.cellTip.marksState == 1) drawDofMarks(&systemEquations.cellTip.marks, nullptr);
    if (elementStiffnessView && elementStiffness.modelMarked) drawCellMarksAgain();
}
