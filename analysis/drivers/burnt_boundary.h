// A destructive transient heat run under mesh elimination: after every solved step the
// criterion removes the burnt elements, the nodes no standing element uses leave the
// equations, and the nodes of the boundary the destruction opens take the field value the
// old boundary held there, which the next step prescribes.
#pragma once

#include <cstdint>
#include <cstdio>

struct Node;

// The run eliminates burnt elements: the "Destructive" switch with mesh elimination, with
// or without "Boundary reshaping".
bool isEliminatingHeatRun();
// A run's start: no element destroyed, no value carried to any node.
void beginEliminatingHeatRun();
// After the step of dt solved at analysis time t (-1 for the initial state): the boundary
// of the standing mesh, the criterion, the values of the newly exposed nodes and, with
// "Boundary reshaping", the standing boundary moved toward the isotherm. True when an
// element was destroyed.
bool eliminateBurntElements(double time, double dt);
// While the step's prescribed values are set: the nodes held by a field condition are
// noted (they give their value to the boundary the destruction opens), and every other
// node of the opened boundary is held at the value carried to it.
void prescribeCarriedFieldValues();
// The value carried to the node by the last destruction; false when none.
bool carriedFieldValue(const Node* node, double* value);
// The convection sides of the step being solved, kept for the drawing before the next one.
void keepConvectionSidesOfStep();
// Before a step's loads: the sides kept from the step before and the nodes only burnt
// elements use go to the drawing hooks; the first step of a run has none kept.
void drawExposedEdgesOfLastStep();
// The run's end: its work arrays go.
void endEliminatingHeatRun();

// The step's state: one byte per element of the table (1 standing, 0 burnt), written at
// the file's position, which directory entry 50 of the step records.
constexpr int32_t survivalDirectoryEntry = 50;
bool writeElementSurvivalBlock(FILE* file);
// A stored step shown: its elements stand or are burnt as when it was solved, and the
// node DOFs are counted for that mesh, so that its results are read in their own layout.
// False (nothing changed) when the step holds no such block or it cannot be read.
bool readElementSurvivalBlock(const char* path);
