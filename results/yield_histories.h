// The stresses of every step of the browse range, read once when the yield-surface window
// opens, so that its plots show a point's stress path and scale to the whole run without
// reading the result file on each redraw.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "results/stress_point_pick.h"

// A step's principal stresses by element table index, a row per element node.
using StepNodePrincipals = std::vector<std::vector<std::array<float, 3>>>;

struct ModelSnapshot;

struct YieldSurfaceHistories {
    int32_t stressComponentCount;        // 3, 4 or 6, as loadPickStepStresses lays them
    std::vector<StepNodeStresses> nodalStressHistory;   // [step]
    // The same per integration point, a row per point; empty when the run kept none.
    std::vector<StepNodeStresses> pointStressHistory;
    // The stored principal stresses (two in plane models, three in solids), kept in single
    // precision: the plots read them only for ranges.
    int32_t principalComponentCount;
    std::vector<StepNodePrincipals> principalStressHistory;
    // Extremes of the hydrostatic coordinate (s1 + s2 + s3) / sqrt 3 of the element nodes
    // that have a material in the current stage: per step and over all steps.
    std::vector<double> hydrostaticStepMax, hydrostaticStepMin;
    double hydrostaticMax, hydrostaticMin;
    // Cam-clay runs: per step, element and node the stored preconsolidation pressure
    // (compression negative) in column 0 and the void ratio in column 1; empty when the
    // results hold neither. The largest compression-positive preconsolidation pressure per
    // step and over all steps, and the void ratio's extremes.
    std::vector<StepNodeStresses> camClayHistory;
    std::vector<double> preconsolidationStepMax;
    double preconsolidationMax, voidRatioMax, voidRatioMin;
    // By node table index: row d the direction of principal stress d, for the step last read
    // by loadPrincipalDirections; empty when the results hold no directions.
    std::vector<std::array<double, 9>> principalDirections;
    // A staged model as it was before the steps were read: reading them switches the model
    // to each stage, and the freeing puts it back.
    ModelSnapshot* stagedModel = nullptr;
};
YieldSurfaceHistories& yieldSurfaceHistories();

// Reads records firstStep .. firstStep + stepCount - 1 of the current browse kind (a single
// step: the results already loaded); a record that cannot be read repeats the step before
// it. The record shown before is current again afterwards.
// With camClay the preconsolidation pressures and void ratios are read too. A staged model
// is captured first; freeYieldSurfaceHistories restores it.
void loadYieldSurfaceHistories(int32_t firstStep, int32_t stepCount, int32_t componentCount, bool camClay = false);
void freeYieldSurfaceHistories();
// The principal stress directions of browse record `record` (the loaded results when the
// run has a single step); the record shown before is current again afterwards. False when
// the results hold none.
bool loadPrincipalDirections(int32_t record, bool singleStep);
bool hasYieldSurfaceStep(int32_t step);
bool hasYieldSurfaceCamClayStep(int32_t step);
// The hydrostatic coordinate of a stress row in the layout of componentCount: the trace
// over sqrt 3 (plane stress has no out-of-plane stress).
double computeHydrostaticCoordinate(const double* stress, int32_t componentCount);

// The data range (lower, upper) the three-dimensional plots are fitted to, always holding 0:
// for Cam-clay the largest compression-positive preconsolidation pressure above 0, else the
// hydrostatic coordinate's extremes; over the whole model or the element of table index
// `element`, over every step or step `step` alone.
void computeYieldPlotRange(const YieldSurfaceHistories& h, bool camClay, bool overModel, bool overSteps, int32_t step,
                           int32_t element, double range[2]);
