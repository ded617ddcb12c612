// Loaded frame members split into ten for a material-nonlinear run, so that plastic
// hinges may form inside a loaded span. The run solves the split model; each stored
// increment is written for the model as the user built it, and the run's end puts that
// model back as it was.
// LEAST: only frames of line-element models under loads on their curves are split;
// members loaded element by element, members with end releases and trusses (whose inner
// pins would make a mechanism) are left whole.
#pragma once

#include <cstdint>

// Splits the loaded members (on) or removes the split (off); nothing outside a
// material-nonlinear static run of a line-element model with a loaded frame member.
void subdivideLoadedMembers(bool on);
bool isMemberSubdivisionActive();
// While split: the model as built becomes current with the run's member results (the
// first sub-member's start, the last one's end), for the results of a step to be
// written; switchToSubdividedModel makes the split model current again.
void copySubdividedResultsBack();
void switchToSubdividedModel();
