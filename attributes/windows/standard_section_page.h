// The "Standard sections" page of the section dialog (1527): a catalogue section chosen
// by library folder, table and name, its dimensions and constants shown in the table's
// units, turned by the orientation radios, and the table's picture. Bars are placed in the
// shared bar editor over the outline of the geometric shape the row's dimensions name.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct PropertySet;
struct ReinforcementList;

constexpr uint16_t standardSectionDialog = 1527;
enum : int16_t {
    standardFolderList = 10, standardTableList = 63, standardSectionList = 66, standardFirstDimension = 11,
    standardFirstDimensionLabel = 31, standardDimensionRows = 8,
    standardCentroidZValue = 20, standardCentroidYValue = 21, standardAreaValue = 22, standardTorsionValue = 23,
    standardInertiaZValue = 24, standardInertiaYValue = 25, standardElasticZValue = 26,
    standardElasticYValue = 27, standardPlasticZValue = 28, standardPlasticYValue = 29, standardWeightValue = 30,
    standardTablePicture = 19, standardReinforcementBox = 86, standardReinforcementEdit = 87
};

// The section type a form asked for when it closed with 2 (0 geometric, 1 standard, 2
// freeform).
extern int16_t requestedSectionType;

extern WindowRef standardPageDialog;   // null while closed

// The library folders and the current folder's tables listed: what the standard page
// needs before it can open (false, with the library's notice, when it cannot).
bool prepareStandardSectionLibrary(const PropertySet* set);
// Runs the page over the listed library for the set: 1 O.K. with the chosen row of the
// loaded table in *row, the orientation and the bars edited; 2 another form
// (requestedSectionType); -1 Cancel, the bars as they were.
intptr_t runStandardSectionPage(const PropertySet* set, int16_t* orientation, int16_t* row, ReinforcementList* bars);
// A row's constants turned by the orientation (Rotate Left and Right exchange the axes),
// each with whether the table has it.
void orientedLibraryConstants(int16_t row, int16_t orientation, double values[], bool present[]);
// The same with the bars counted while their switch is on: the area and the moments about
// the transformed centroid (the bars stand about the bare centroid, before the orientation).
// A row whose dimensions name no shape has no outline to hold bars and keeps its own.
void orientedLibraryConstantsWithBars(int16_t row, int16_t orientation, const ReinforcementList& bars,
                                      double values[], bool present[]);
