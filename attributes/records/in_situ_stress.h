// The in-situ stress field: the stresses a structural model carries before any load of
// the analysis acts on it, the method that finds them and its stress table. One per
// model; the model file keeps the committed fields with the stages or the step data.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum InSituMethod : int16_t {
    gravityLoad = 0,
    asComputed = 1,
    elevationTable = 2,
    importedStresses = 3,
    noInSituStress = 4,
    gravityAndSurfaceLoad = 5,
    depthTable = 6,
};

constexpr int32_t inSituRowLimit = 100;
constexpr int32_t inSituValueLimit = 11;      // reals of a table row, the key included

struct InSituStressField {
    int16_t method;                   // InSituMethod
    int16_t verticalDirection;        // 0 X, 1 Y, 2 Z: the model's gravity direction
    double gravityAcceleration;       // " G=" of the weight-based methods
    double horizontalFactor1;         // the axis after the vertical one in X, Y, Z
    double horizontalFactor2;         // the axis before it
    double datumLevel;
    bool referenceIsGroundSurface;    // table keyed by depth below the ground surface
    bool addElementDepth;             // overload depth by element depth
    bool camClayVariables;
    bool tableEdited;                 // while false the table follows the model's extent
    int16_t rowCount;                 // 0 to inSituRowLimit
    int16_t valuesPerRow;             // 1 to inSituValueLimit
    int16_t tableColumnCapacity;      // 9, or 11 in the geotechnical variant
    double stressTable[inSituRowLimit][inSituValueLimit];
    int16_t currentRow;               // -1 none
};

// What was taken over from another analysis's results: displacements per degree of
// freedom in node order, element-nodal stresses component by component, the slip
// values of slip elements and the values of line elements and embedded bars. Every
// array is a zeroed block of the memory helpers, owned here; a count of 0 has none.
struct ImportedInSituStresses {
    int32_t displacementCount, stressCount, slipValueCount;
    int32_t lineNodeValueCount, lineEndForceCount, embeddedBarValueCount;
    double* displacements;
    double* stresses;
    double* slipValues;
    double* lineNodeValues;
    double* lineEndForces;
    double* embeddedBarValues;
};

// Stresses given at every integration point of listed elements, as read from a table
// file: per element its number and one row a point.
constexpr int32_t inSituPointValueLimit = 10;
constexpr int32_t inSituPointLimit = 27;       // a brick of three points an axis
struct InSituPointElement {
    int32_t number;
    int32_t pointCount;
    std::vector<std::array<double, inSituPointValueLimit>> rows;
};
struct InSituPointTable {
    int32_t valuesPerPoint;
    std::vector<InSituPointElement> elements;
};

// The geotechnical edition's in-situ options.
enum GeotechnicalInSituOption : int16_t { inSituZero = 0, inSituByLayers = 1, inSituAtPoints = 2 };

// The model's in-situ stress: one unit, set aside, reset and restored with the model.
struct InSituStress {
    InSituStressField inSituStressField;
    ImportedInSituStresses importedInSituStresses;
    int16_t inSituStressesImported;   // true while the record holds data
    uint8_t inSituStressDefined;      // an in-situ stress field has been defined
    int16_t geotechnicalInSituOption; // GeotechnicalInSituOption
    InSituPointTable pointTable;      // the stresses of option inSituAtPoints
};
extern InSituStress inSituStress;

// Frees the imported arrays and clears the flag; nothing when none are held.
void clearImportedInSituStresses();
// A dynamic structural analysis starting from the imported stresses.
bool hasImportedInSituForDynamics();
// Each node's position in the node table, kept with it: the order of the displacements.
void recordImportedNodePositions();
// When the nodes were renumbered since, each node's displacements move with it to its
// new place and the new positions are kept; a record that does not fit stays as it is.
void reorderImportedDisplacements();
// The record's section of the model file (directory entry 9), at the current position.
bool writeInSituSection();
// Reads it into fresh arrays and sets the flag; false for negative counts or arrays
// that run past the model data (what was allocated goes with the flag's clear).
bool readInSituSection();

// The geotechnical edition's in-situ option and point table (directory entry 57), kept
// while they differ from a new model's; a file without them keeps the new model's.
bool hasGeotechnicalInSituRecord();
bool writeGeotechnicalInSituSection();
// Takes the record only when the whole of it reads and its counts are in range.
bool readGeotechnicalInSituSection();

// Reads an integration-point table: the element count and the values per point, then
// per element its number, its point count and the point values. The table changes only
// when the whole file reads; otherwise refusal says why. The caller closes the file.
bool readInSituPointTable(FILE* file, InSituPointTable& table, std::string& refusal);

// Start-up and new-model defaults: an elevation table without rows, not yet defined.
void resetInSituStressField();
// The fields the stage reset settles: G from the model (or the unit system's gravity),
// both factors 1, the datum 0 and the first row selected.
void resetInSituStageFields(double modelGravity, double unitGravity);
