// "Criterion for Plastic Hinge": how frame end moments are limited in material-nonlinear
// runs, by the plastic moment alone or by the interaction equation with its factor.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

enum : uint16_t { plasticHingeCriterionDialog = 554 };
enum : int16_t {
    hingeInteractionRadio = 3,
    hingePlasticMomentRadio = 4,
    hingeFactorItem = 5,
};

// The criterion into the run's settings and the model file's stored options (word 34
// and real 6), which a save writes as they stand.
void setPlasticHingeCriterion(uint8_t useInteractionEquation, double interactionFactor);
// True after O.K.; Cancel puts back the criterion and the factor the dialog opened with.
bool showPlasticHingeCriterionDialog();
void initPlasticHingeCriterionDialog(WindowRef dialog);
// 1 O.K., -1 Cancel, 0 stay; a radio takes effect at once, a factor from 0 to 1e29 as typed.
int32_t handlePlasticHingeCriterionCommand(WindowRef dialog, int16_t item);
