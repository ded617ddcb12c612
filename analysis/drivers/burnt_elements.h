// Which elements a destructive heat run destroys after a time step: the element's
// temperature against its material's durable temperature, held for the sustaining time
// where the chosen criterion asks for a duration.
#pragma once

#include <cstdint>
#include <vector>

struct Element;

// Temperature points of an element, as stored.
constexpr int16_t burnAtCentroid = 1, burnAtHottestNode = 2, burnAtCoolestNode = 3;
// Criteria, as stored: temperature alone, temperature held for the duration, the same with
// the yielding stress (a heat run has no stresses: it counts as the duration criterion).
constexpr int16_t burnByTemperature = 1, burnByDuration = 2, burnByDurationAndYielding = 3;

// The element's temperature at the point from the node values (indexed by node->index).
double computeElementBurnTemperature(const Element* element, const double* nodeValues, int16_t point);
// The temperature point the method of destructive modelling takes: reshaping the hottest
// node, elimination with boundary reshaping the coolest, regeneration with reshaping the
// hottest, otherwise the chosen one.
int16_t chooseBurnTemperaturePoint();
// Numbers the nodes by their places in the table (node->index) and gives each one's
// current field value, 0 where unset; at least one entry, so that the data are never null.
std::vector<double> numberNodesAndReadFieldValues();
// Marks the surviving elements that the criterion destroys at analysis time t; true when
// any was destroyed in this call. Elements without a heat property set are left alone.
bool applyDestructionCriterion(double time, const double* nodeValues);
// A run's start: no element destroyed, no exceedance time kept from an earlier run.
void clearDestructionFlags();
// The view drawn again in the display it shows, its bounds taken afresh, once a step has
// moved or remeshed the model and when a reshaping run gives back its start: the step's
// marks give way to the model.
void redrawAfterDestructionStep();
