// "Destructive Modeling Options": the destruction criterion, the method of destructive
// modelling with its sub-options and the element temperature that removal compares,
// edited in the model's summary settings (stored with the model).
#pragma once

#include <cstdint>

#include "platform/window_system.h"

constexpr uint16_t destructiveOptionsTemplate = 193, destructiveCriterionHelpTemplate = 194,
                   destructiveMethodHelpTemplate = 195;

enum DestructiveOptionItem : int16_t {
    destructiveTemperature = 3, destructiveDuration = 4, destructiveYielding = 5,
    destructiveReshaping = 6, destructiveElimination = 7, destructiveRegeneration = 8,
    destructiveNoReshaping = 9, destructiveBoundaryReshaping = 10,
    destructiveOverall = 11, destructivePartial = 12, destructiveOverallReshaping = 13, destructivePartialReshaping = 14,
    destructiveCentroid = 15, destructiveMaximum = 16, destructiveMinimum = 17,
    destructiveCriterionHelp = 18, destructiveMethodHelp = 19
};

// Methods of destructive modelling, as stored.
constexpr int16_t destructionByReshaping = 1, destructionByElimination = 2, destructionByRegeneration = 3;
// The regeneration choices (overall, with reshaping) pack into one stored sub-option.
int16_t packRegenerationChoice(bool overall, bool withReshaping);
bool isOverallRegeneration(int16_t choice);
bool isRegenerationWithReshaping(int16_t choice);

// Runs dialog 193 over the owner; 1 O.K., -1 Cancel.
intptr_t showDestructiveOptionsDialog(WindowRef owner);
