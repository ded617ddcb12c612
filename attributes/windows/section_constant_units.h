// The unit labels beside the section constants of the section dialog: records for
// lengths, areas, third and fourth powers and forces per length in a section's units,
// each label drawn in a picture item of its own just right of the value's text.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct PropertySet;
struct ResultUnit;

enum SectionUnitRecord : int16_t {
    sectionLengthRecord, sectionAreaRecord, sectionFourthPowerRecord, sectionThirdPowerRecord,
    sectionPlasticThirdPowerRecord, sectionForcePerLengthRecord, sectionUnitRecordCount
};
// One of the records initSectionConstantUnits filled last.
const ResultUnit* sectionConstantUnit(SectionUnitRecord record);

// The picture item that carries the unit label of a constant's value item.
constexpr int16_t sectionUnitItemOffset = 100;

// The units a section is edited in: a set's own when it has a section, else the model's
// (10 and 10 in a model without units).
void sectionUnitsOf(const PropertySet* set, int16_t* forceUnit, int16_t* lengthUnit);
// The "Units" list of the geometric and freeform forms: "m", "cm", "mm", "ft", "in" and
// "No Units", the section's unit chosen; without model units "No Units", disabled.
void fillSectionUnitsList(WindowRef dialog, int16_t item, int16_t lengthUnit);
// The length unit the list names: 0-4, or 10 for "No Units".
int16_t sectionUnitsListChoice(WindowRef dialog, int16_t item);

// True when the constants are shown with units: the section's length unit is given (not
// 10) and the model has a unit system.
bool sectionConstantsHaveUnits(int16_t lengthUnit);
// Fills the records from the section's force and length units.
void initSectionConstantUnits(int16_t forceUnit, int16_t lengthUnit);
// The value in "%g" as the item's text and the unit's label drawn after it (5 pixels on,
// clipped to the item); a value beyond +-1e99 changes nothing. A null unit shows the value
// bare.
void showSectionConstant(WindowRef dialog, int16_t item, double value, const ResultUnit* unit);
// Takes the unit label away from a constant's item.
void clearSectionConstantUnit(WindowRef dialog, int16_t item);
// Frees the labels of a dialog that has closed, without touching its items.
void forgetSectionConstantUnits(WindowRef dialog);
// The unit text the item shows after its value; empty when none.
const char* shownSectionConstantUnit(WindowRef dialog, int16_t item);
