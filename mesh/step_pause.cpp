/*
 * Keeps one shared pause state that decides whether a step waits for a click.
 */
#include "mesh/step_pause.h"

#include "platform/click_waits.h"

StepPause& stepPause() {
    static StepPause pause;
    return pause;
}

void waitForStepClick() {
    StepPause& pause = stepPause();
    if (!pause.visualizationPauseFlag) return;
    waitForOneMouseClick();
    ++pause.waitsEnded;
}

// Assigning a fresh record also sets waitsEnded back to zero.
void resetStepPause() { stepPause() = StepPause{}; }
