// Another model file brought into the open model: read beside it into tables of its own,
// placed (scale, then offset), then appended kind by kind, reusing every set, node, point,
// curve, surface and volume mesh of the open model that the imported one duplicates; and
// File > Import > "Quadrivel Model" (a model part, or a staged model whose options dialog 162
// collects).
#pragma once

#include <cstdint>

#include "attributes/records/attribute_set_tables.h"
#include "model/model_tables.h"

struct ImportedTables {
    ModelTables tables{};
    AttributeSetTables sets{};
};

// What the last merge appended and reused.
struct ImportMergeCounts {
    int32_t nodesAdded = 0, nodesReused = 0, pointsAdded = 0, pointsReused = 0;
    int32_t curvesAdded = 0, curvesReused = 0, surfacesAdded = 0, surfacesReused = 0;
    int32_t volumesAdded = 0, volumesReused = 0;
    int32_t setsAdded = 0, setsReused = 0, loadSetsAdded = 0;
};
const ImportMergeCounts& lastImportMerge();

// Reads the model file beside the open model; the open model is untouched either way.
// False (with the reader's notice) when the file is refused.
bool readImportedTables(const char* path, ImportedTables& part);
// Every position of the part becomes scale * position + offset.
void placeImportedTables(ImportedTables& part, double scale, const double* offset);
// Appends the part to the open model's tables and frees what it duplicated; the part's
// own table arrays are freed too.
void mergeImportedTables(ImportedTables& part);
// Drops a part that is not to be merged.
void discardImportedTables(ImportedTables& part);

// Reads, places and merges; false when the file is refused (the model as it was).
bool importModelPartFile(const char* path, double scale = 1.0, const double* offset = nullptr);
// The menu command: asks for the file, then has the user place it.
bool importModelPart();
