// The "Units Setting" dialog: the model's units edited in a working copy, committed on O.K.
#pragma once

#include <cstdint>

#include "platform/window_system.h"
#include "results/unit_system.h"

constexpr uint16_t unitsSettingTemplate = 220;
// The Units page of the preferences: the dialog's controls without its buttons.
constexpr uint16_t unitsPageTemplate = 217;
// The geotechnical edition's Units page: "No units" and four whole unit sets, 7 to 11.
constexpr uint16_t unitsOptionPageTemplate = 1214;
// The "Units Setting" dialog in that form, run under the edition with both solvers while
// the geotechnical Project Setting is active.
constexpr uint16_t unitsOptionSettingTemplate = 1215;

enum UnitsSettingControl : int16_t {
    unitsNone = 7, unitsFirstForce = 8, unitsLastForce = 15, unitsFirstLength = 16, unitsLastLength = 20,
    unitsFirstTime = 21, unitsLastTime = 23, unitsFirstTemperature = 24, unitsLastTemperature = 26,
    unitsGravityLabel = 29, unitsGravityUnit = 30, unitsLastOption = 11
};

// The working copy's answer to a click on a units item: the force and length pairs keep
// a metric or an imperial set together, with the temperature scale that goes with it.
void applyUnitsItem(UnitSystem* units, int16_t item);
// The option form: word 0 is the unit set, 0 for none.
void applyUnitsOptionItem(UnitSystem* units, int16_t item);
void fillUnitsOptionControls(WindowRef dialog, const UnitSystem& units);
// The geotechnical edition's unit sets 1 to 4 (kN m sec, N mm sec, mN mm sec, lb ft hour)
// become the model's and the stored units; any other value, or another edition, changes nothing.
void applyUnitsOption(int16_t option);
bool sameUnitSystem(const UnitSystem& a, const UnitSystem& b);
// The controls show the units; the gravity label gives the acceleration of gravity in them.
void fillUnitsControls(WindowRef dialog, const UnitSystem& units);
void showGravityAcceleration(WindowRef dialog, UnitSystem units);
// Runs the dialog; true unless cancelled (O.K. makes changed units the model's).
bool showUnitsSettingDialog();
