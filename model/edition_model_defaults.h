// What an edition changes in a model once the model has been read.
#pragma once

// Called by the model reader once a model has been read.
void applyVariantDefaultsAfterModelRead();
