// The energy-norm error of a plane solution estimated from the gap between the raw and
// the smoothed element-node strains, the error density per node and the element size
// factor it asks of a remeshing, kept on every node as its sizeRatio.
#pragma once

#include <cstdint>

#include "analysis/recovery/nodal_smoothing.h"

// The totals of the last estimate.
struct EnergyErrorEstimate {
    double errorPercent;      // 100 E / (S + E); 100 before any estimate of a run
    double errorSum;          // E: sum of the element nodes' error norms times their share of area
    double smoothedSum;       // S: the same of the smoothed field
    double area;              // V
    double meanDensity;       // (S + E) / V
};
const EnergyErrorEstimate& lastEnergyErrorEstimate();
// A run starts with the error at 100 %.
void resetEnergyErrorEstimate();

// The error amplification of the size factor.
constexpr double sizeFactorAmplification = 4.0;
// Size factor of a node of the given error density where the mean density is m.
double computeSizeFactor(double density, double meanDensity);

// Raw strains per component, element and element node (the recovery's table before it
// is averaged; the nodal averaging weights of its elements gathered): fills the error
// value and ratio of every continuum element node into results (two components), the
// totals, and each node's sizeRatio. False when no element took part.
bool estimateEnergyNormError(const ElementNodeTable& strains, int16_t componentCount, ElementNodeTable* results);
// The error value and ratio as the step's energy-error result block.
bool writeEnergyErrorBlock(const ElementNodeTable& results);
