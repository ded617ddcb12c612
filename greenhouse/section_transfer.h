// A house section record through the section dialog: loaded into its current section,
// round shapes as radii, and written back after O.K. into the record and the current set.
#pragma once

#include <cstdint>

struct SectionSpec;

// The record's shape and dimensions into the dialog's current section: a circle (0) and a
// pipe (10, 15) by their radius, a pipe's wall as the second; a rectangle (2) its two, an
// I-beam (7) all four, a hollow rectangle (12) three with the last wall twice. Other
// shapes take only their code. The unit of the fields is left.
void loadCurrentSection(int16_t shape, double d1, double d2, double d3, double d4);
// The current section back into the record and the current property set, scaled from its
// fields' unit into the house's section unit, radii as diameters. A pipe keeps its record's
// second dimension and its wall goes into the third; the set holds a pipe the house's way,
// the diameter twice and then the wall. Other shapes change only the record's code.
void applyCurrentSection(SectionSpec* record);
