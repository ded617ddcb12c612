// The "Units Setting" dialog: the model's units edited in a working copy, committed on O.K.
#pragma once

#include <cstdint>

#include "platform/window_system.h"
#include "results/unit_system.h"

constexpr uint16_t unitsSettingTemplate = 220;
// The Units page of the preferences: the dialog's controls without its buttons.
constexpr uint16_t unitsPageTemplate = 217;

enum UnitsSettingControl : int16_t {
    unitsNone = 7, unitsFirstForce = 8, unitsLastForce = 15, unitsFirstLength = 16, unitsLastLength = 20,
    unitsFirstTime = 21, unitsLastTime = 23, unitsFirstTemperature = 24, unitsLastTemperature = 26,
    unitsGravityLabel = 29, unitsGravityUnit = 30
};

// The working copy's answer to a click on a units item: the force and length pairs keep
// a metric or an imperial set together, with the temperature scale that goes with it.
void applyUnitsItem(UnitSystem* units, int16_t item);
bool sameUnitSystem(const UnitSystem& a, const UnitSystem& b);
// The controls show the units; the gravity label gives the acceleration of gravity in them.
void fillUnitsControls(WindowRef dialog, const UnitSystem& units);
void showGravityAcceleration(WindowRef dialog, UnitSystem units);
// Runs the dialog; true unless cancelled (O.K. makes changed units the model's).
bool showUnitsSettingDialog();
