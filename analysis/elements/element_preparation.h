// Preparation of one element before its matrices, loads or stresses: its
// integration tables and its elastic matrix, skipped when the previous element
// had the same shape, type and options.
#pragma once

#include <cstdint>

struct LibraryElement;
struct PropertySet;

struct ConstitutiveCache {
    int16_t mode;
    int16_t nodeCount;
    int16_t elementType;
    uint8_t embedded;
    uint8_t thinPlateOrShell;   // thin plates and shells of 6 and 8 nodes fill sub-element tables
};

extern thread_local ConstitutiveCache constitutiveCache;

// Mode 0 for loads, mass and stiffness (rule points with derivatives), 1 for
// recovery and nonlinear passes; plateOption enables the reduced plate tables.
void prepareElementConstitutiveData(const LibraryElement* element, int16_t mode, uint8_t plateOption);
// Forgets the cached keys and the set of the elastic matrix; every driver calls it before a solve.
void clearConstitutiveCache();
// Sets the table's point count from the integration scheme and fills the shape table.
void fillElementIntegrationTables(const LibraryElement* element, const PropertySet* set, int16_t mode,
                                  uint8_t plateOption);
// Material nonlinearity is on and the set is Cam-clay (15) or modified Cam-clay (16).
bool isCamClayMaterial(const PropertySet* set);
// Reduced point count of fluid elements by spatial dimension, node count and the setting of that shape.
int16_t getReducedIntegrationPointCount(int16_t spatialDimension, int16_t nodeCount, int16_t shapeSetting);
