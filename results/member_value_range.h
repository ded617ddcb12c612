// Frame result menus > "Range of Data Values": the "Contour Value Range" table of the
// smallest and largest value of every member component of the analysis kind over the
// counted members of the current step.
#pragma once

#include <cstdint>

constexpr uint16_t memberValueRangeDialog = 658;
// The first name, minimum and maximum items of the table's rows.
constexpr int16_t memberRangeNameItem = 11, memberRangeMinItem = 31, memberRangeMaxItem = 51, memberRangeRows = 20;

// The components listed for an analysis kind, in component order: trusses and frames
// their own, every other kind all twenty.
int16_t listMemberRangeComponents(int16_t analysisKind, int16_t components[20]);
// The table's name of a member component (0-19); the shear rows of plane models have no axis.
const char* memberRangeComponentName(int16_t component);
// Solves the line model when it needs it and shows the table; true always.
bool showMemberValueRange();
