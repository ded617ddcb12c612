// The one way to a new, empty model: every unit of model-owned state emptied or put at
// its defaults. Closing a model, the tests' model fixtures and the benchmarks start here.
#pragma once

// Frees the open model's records and leaves the model tables, the attribute set tables,
// the model file state, the result area, the stage tables, the analysis settings, set-up
// and options, the integration scheme, the in-situ stress, the water table and the
// working planes as a new model has them. The first call also makes the work records of
// the model tables.
void startFreshModel();
