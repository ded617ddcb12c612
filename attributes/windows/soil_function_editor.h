// The soil function editor (dialog 528): the conductivity function or the water content
// function of the current seepage property set, edited as a table of up to 20 points in
// a working copy that reaches the set only on O.K. The conductivity function may instead
// follow the Gardner equation of a and n. Export and Import keep one table in a text file.
// A graph of the table can be shown beside it, where points are picked, dragged, added
// by a double click and taken off with the Delete key.
// The same editor keeps the model's initial seepage condition (dialog 549): pore pressure
// or volumetric water content against depth, by a linear variation or a table.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"

struct PropertySet;

constexpr uint16_t soilFunctionEditorDialog = 528;
// The pre- and post-processing edition's editor, with its moisture graphs.
constexpr uint16_t moistureFunctionEditorDialog = 529;
// The distributor edition's editor of both tables, switched by its radios.
constexpr uint16_t unsaturatedFunctionsDialog = 542;
constexpr uint16_t initialSeepageConditionDialog = 549;
enum SoilEditorKind : int16_t {
    soilConductivityFunction = 0, soilWaterContentFunction = 1, soilInitialSeepageCondition = 2
};
enum : int16_t {
    soilAddButton = 3, soilDeleteButton = 4, soilExportButton = 5, soilImportButton = 6, soilPointList = 8,
    soilRowNumber = 9, soilXEdit = 41, soilYEdit = 42, soilByEquationRadio = 45, soilByTableRadio = 46,
    soilAEdit = 47, soilNEdit = 48, soilGraphButton = 7, soilGraphCanvas = 51, soilZoomOutButton = 53,
    soilZoomInButton = 54, soilWaterContentRadio = 61, soilConductivityRadio = 62,
    // Dialog 549: 47 and 48 are the base point's X and Y.
    soilLinearPressureRadio = 55, soilPressureTableRadio = 56, soilLinearWaterContentRadio = 57,
    soilWaterContentTableRadio = 58, soilDatumWaterContentEdit = 60
};

enum InitialSeepageAssumption : int16_t {
    porePressureLinear = 0, porePressureByTable = 1, waterContentLinear = 2, waterContentByTable = 3
};
// One for the model. Assumptions 0 and 1 read the pore-pressure table, 2 and 3 the
// water-content table; both are (depth, value) pairs.
struct InitialSeepageCondition {
    uint8_t initialised;
    int16_t assumption;
    int16_t porePressureCount, waterContentCount;
    double baseX, baseY;
    double datumWaterContent;
    double porePressureTable[20][2];
    double waterContentTable[20][2];
};
extern InitialSeepageCondition initialSeepageCondition;

// Opens the editor on the current set's function of that kind, or on the initial seepage
// condition; true when it closed with O.K.: the function is stored and in use, or the
// condition stored and initialised. A set never edited starts with the point (0, 1); the
// condition's first edit offers (0, 0), (h, h) and (0, 0), (h, 1), h the mesh's height
// (1 when it has none). Cancel leaves the condition as it was.
// When the points were changed, *changed is set (the set's soil is then the user's own).
bool openSoilFunctionEditor(SoilEditorKind kind, bool* changed);

// The distributor edition's tables of the current set (dialog 542): the water content
// function (water content, suction) shown first, radio 62 switching to the conductivity
// function (water content, conductivity) and back, each table kept while the other is
// shown; O.K. stores the point counts and points of both, Cancel neither. True on O.K.
bool editUnsaturatedSoilFunctions();
// The points of dialog 542 between the current set's function, the function's working
// copy and the table shown: set to copy, copy to table, table to copy, copy to set.
enum SoilPointTransfer : int16_t { soilSetToCopy = 0, soilCopyToTable = 1, soilTableToCopy = 2, soilCopyToSet = 3 };
void transferSoilFunctionPoints(SoilEditorKind function, SoilPointTransfer operation);
// Dialog 542's zoom buttons show pictures: 697 on zoom out (arrows spreading from the
// middle), 698 on zoom in (arrows closing on it). A fresh bitmap sized for the button,
// null for another number; the caller deletes it.
enum : uint16_t { soilZoomOutPicture = 697, soilZoomInPicture = 698 };
BitmapRef drawSoilZoomPicture(uint16_t picture);

// The distributor edition's van Genuchten coefficients a and n of the current set's
// conductivity function (dialog 519); true when O.K. stored them. Whether the function is
// in use or given by its table stays as it was.
bool editVanGenuchtenParameters();

// The conductivity table follows the set's permeability in X: with takeSnapshot the
// present permeability and table values are kept as the reference; without, every value
// becomes k times its kept value over the kept permeability (both at least 1e-30). Seepage
// analyses only.
void rescaleConductivityTable(const PropertySet* set, bool takeSnapshot);

// New model, open model, start-up: the graphs' zoom steps back to 0, and in the
// distributor edition, which keeps the initial condition with the model, the condition too.
void resetSoilEditorState();
