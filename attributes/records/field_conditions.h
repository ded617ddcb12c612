// Field-condition sets of heat and seepage models: prescribed temperatures and heads,
// convection, fluxes, sources, water tables, each with an optional time series.
// Three tables: the boundary sets (first), the initial-condition sets (second) and the
// water-level sets (third; a node that carries one drains in consolidation runs).
#pragma once

#include <cstdint>

#include "attributes/records/attribute_set_tables.h"

// Kinds of heat sets.
enum HeatConditionKind : int16_t {
    heatTemperature = 1,
    heatConvection = 2,
    heatFlux = 3,
    heatPointSource = 4,
    heatElementSource = 5,
    heatRegionSource = 6
};
// Kinds of seepage sets; initial-condition sets of kinds 5 and 6 are the "Initial Water
// Table" and the "Imported Pore Pressure".
enum SeepageConditionKind : int16_t {
    seepageOpenHead = 1,
    seepageConfinedHead = 2,
    seepageFlux = 3,
    seepagePointSource = 4,
    seepageOpenFlux = 5,
    seepageOpenSource = 6,
    seepageWaterTable = 5,
    seepageImportedPorePressure = 6
};
// Kinds of a water-level (third-table) set: one pore pressure, or linear between two elevations.
enum PorePressureKind : int16_t { porePressureUniformKind = 1, porePressureLinearKind = 2 };
// Value modes of pore-pressure sets (their subKind).
enum PorePressureValueMode : int16_t { porePressureAbsolute = 0, porePressureIncremental = 1 };
// The seepage fluxes and sources, each with its form on open boundaries.
constexpr bool isSeepageFluxKind(int16_t kind) { return kind == seepageFlux || kind == seepageOpenFlux; }
constexpr bool isSeepageSourceKind(int16_t kind) { return kind == seepagePointSource || kind == seepageOpenSource; }
// Kinds of the distributor edition's seepage sets: the boundary kinds, then the kinds of
// its initial-condition sets.
enum DistributorConditionKind : int16_t {
    distributorKnownHead = 1,
    distributorSeepageFace = 2,
    distributorFlux = 3,
    distributorPointSource = 4,
    distributorOutflowForbidden = 5,
    distributorFluctuatingWaterLevel = 6,
    distributorInitialWaterTable = 1,
    distributorInitialSuction = 2
};

// Kinds of the pre- and post-processing edition's seepage sets (its outside seepage solvers).
enum OutsideSeepageConditionKind : int16_t {
    outsideTotalHead = 1,
    outsideSeepageFace = 2,
    outsideNodalFlow = 3,
    outsideFluctuatingHead = 4,
    outsidePumping = 5
};
// Kinds of the drainage sets of the outside consolidation solvers; "Reverse direction"
// turns a one-face drainage.
enum DrainageConditionKind : int16_t {
    drainageInitialTotalHead = 1,
    drainageOneFace = 2,
    drainageTwoFace = 3,
    drainageCutOff = 4
};

// Values of a set against time: per time, four values of which the first two are used.
struct FieldConditionSeries {
    int16_t pointCount;
    int16_t position;
    double* times;          // ascending
    double (*values)[4];
};

constexpr int32_t fieldConditionNameLength = 64;

struct FieldConditionSet {
    char name[fieldConditionNameLength];
    int16_t kind;
    int16_t subKind;        // the geotechnical and water-level forms; a pore-pressure set's
                            // value mode (1 incremental, 0 absolute)
    double values[4];       // magnitude; a convection set's ambient temperature second; the
                            // geotechnical and water-level forms keep all four
    uint8_t headInPressure; // "Head prescribed in pressure."; a drainage set's "Reverse direction"
    FieldConditionSeries* series;
    int32_t number;         // table position, set by the numbering pass of a save
};

// A new set at the end of table 0, 1 or 2.
FieldConditionSet* appendFieldConditionSet(int16_t table, int16_t kind, double value, double second = 0.0);
// Gives the set a series of n points (times ascending, two values each).
void setFieldConditionSeries(FieldConditionSet* set, int16_t n, const double* times, const double (*values)[2]);
bool isEmptyFieldConditionSet(const FieldConditionSet* set);
// Exchanges the two tables and the first- and second-table links of every node, curve,
// surface mesh, volume mesh and element.
void swapFieldConditionTables();
// Exchanges the first and third tables and the first- and third-table links (per-stage
// ones too) of every node, curve segment, surface mesh and volume mesh; elements keep
// theirs. The pore-pressure window works on the third table this way.
void swapPorePressureSets();
// Frees a set taken out of its table, with its series.
void freeFieldConditionSet(FieldConditionSet* set);
// Frees the tables (a new model).
void clearFieldConditionTables();
// Frees the sets of one table and clears every link to them.
void emptyFieldConditionTable(int16_t table);
// The same for all three tables (the model's meshes and curves keep nothing of them).
void clearAllFieldConditionSets();
// The set at a position of table 0, 1 or 2; null outside the table.
FieldConditionSet* fieldConditionSetAt(int16_t table, int32_t position);
