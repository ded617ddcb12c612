// The critical-state point: the elasto-plastic tangent of the Cam-clay and modified
// Cam-clay models with the pressure-dependent bulk modulus K = (1 + e) p' / kappa, and
// the point's state after an increment (preconsolidation pressure, void ratio, state
// code and the reported values). Stresses run in the continuum's stress order, tension
// positive; p' is the compressive mean effective stress.
#pragma once

#include <cstdint>

struct PropertySet;
struct CamClayPointState;

// State codes of a point after an increment (CamClayPointState::stateCode): where it lies
// against its yield surface, the critical-state pressure pcs and the critical-state line
// q = M p. Stored with the point states of a run: never renumber them.
constexpr int16_t camClayInsideAbovePcs = 0, camClayInsideBelowLine = 1, camClayInsideAboveLine = 2,
    camClayYieldingBelowLine = 3, camClayInsideAfterYielding = 4, camClayYieldingAboveLine = 7,
    camClayYieldingBelowPcs = 8;

double computeCamClayBulkModulus(double kappa, double p, double e);

// The n x n tangent (row stride 6) of a point at the stress; a point on or outside its
// yield surface (p0 >= 0.999 pc) is marked yielding (pc stored negative) and gets the
// plastic part. Undrained runs add K beta (beta the "Bulk modulus of water" ratio) to
// every entry of the normal block. A point without compressive mean stress takes the
// stiffness of a small positive one, with the notice "Zero mean stress of camclay
// detected!" once.
void computeCamClayTangentMatrix(const PropertySet* set, int16_t column, int16_t n, const double* stress,
                                 bool undrained, CamClayPointState* point, double* tangent);

// The point's state after an increment that changed its volume by volumetricStrain
// (tension positive), its stress standing at stress.
// The tangent of a point over a whole increment: taken at the stress the increment started
// from and with the point's state as it stood then, which stays as it is until the
// increment ends (the hardening comes with updateCamClayPointState).
void computeCamClayIncrementTangent(const PropertySet* set, int16_t column, int16_t n, const double* startStress,
                                    bool undrained, const CamClayPointState& state, double* tangent);
// The volume change of a strain (tension positive): the sum of its normal components.
double computeVolumetricStrain(const PropertySet* set, int16_t n, const double* strain);

void updateCamClayPointState(const PropertySet* set, int16_t column, int16_t n, double volumetricStrain,
                             const double* stress, CamClayPointState* point);

// The state of a point that starts at its in-situ stress, normally consolidated: the
// yield surface passes through the stress and the void ratio is the set's initial one.
// LEAST: overconsolidation and the state values of a stress table are not read.
void startCamClayPointState(const PropertySet* set, int16_t column, int16_t n, const double* stress,
                            CamClayPointState* point);

// The Lode-plane angle of the point's in-plane principal stresses and its third normal
// stress, in degrees; 1e29 on the hydrostatic axis.
double computeDeviatoricPlaneAngle(int16_t elementType, const double* stress);
