/*
 * Carries a section between a house record and the section dialog's shared current section, in
 * both directions. What comes back goes into the record and, if there is a current property set,
 * into that as well. The two switches mirror each other shape by shape, so a change to the halving
 * or the order of values in one needs its counterpart in the other.
 */
#include "greenhouse/section_transfer.h"

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/unit_factors.h"
#include "attributes/windows/section_dialog.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_setup_dialog.h"

void loadCurrentSection(int16_t shape, double d1, double d2, double d3, double d4) {
    CurrentSection& c = currentSection();
    c.shape = shape;
    double* s = c.dimensions;
    switch (shape) {
    case 0: s[0] = d1 * 0.5; break;
    case 2: s[0] = d1, s[1] = d2; break;
    case 7: s[0] = d1, s[1] = d2, s[2] = d3, s[3] = d4; break;
    case 10:
    case 15: s[0] = d1 * 0.5, s[1] = d3; break;
    case 12: s[0] = d1, s[1] = d2, s[2] = d3, s[3] = d3; break;
    default: break;
    }
}

void applyCurrentSection(SectionSpec* record) {
    const CurrentSection& c = currentSection();
    // Fields without a unit are taken as the house's.
    const double f = c.lengthUnit == 10 ? 1.0
                                        : getLengthUnitSize(c.lengthUnit) / getLengthUnitSize(houseSetup.sectionUnit);
    const double* s = c.dimensions;
    record->shape = c.shape;
    PropertySet* set = currentPropertySet;
    double* r = record->dimensions;
    // Kept apart from the record because the two differ for a pipe: radius 24.05 and wall 2.1 at
    // factor 1 turn a record {48.1, 42.2, 2.1} into itself, while the set receives 48.1, 48.1,
    // 2.1.
    double written[4] = {0, 0, 0, 0};
    int count = 0;
    switch (c.shape) {
    case 0: r[0] = written[0] = f * s[0] * 2.0, count = 1; break;
    case 2: r[0] = written[0] = f * s[0], r[1] = written[1] = f * s[1], count = 2; break;
    case 7:
        for (int k = 0; k < 4; ++k) r[k] = written[k] = f * s[k];
        count = 4;
        break;
    case 10:
    case 15:
        r[0] = written[0] = written[1] = f * s[0] * 2.0, r[2] = written[2] = f * s[1], count = 3;
        break;
    case 12:
        for (int k = 0; k < 3; ++k) r[k] = written[k] = f * s[k];
        count = 3;
        break;
    default: return;
    }
    // The record is complete by now, so it is updated even without a current set.
    if (!set) return;
    set->sectionShape = (int16_t)c.shape;
    set->sectionLengthUnit = houseSetup.sectionUnit;
    for (int k = 0; k < count; ++k) set->sectionValues[k] = written[k];
}
