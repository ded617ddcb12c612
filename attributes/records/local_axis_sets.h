// Local axis sets: the named definitions of local triads that curves, surface
// meshes, volume meshes and elements carry, their table, names and stored form,
// and the two triad builders that live beside them.
#pragma once

#include <cstdint>

#include "attributes/records/attribute_set_tables.h"

enum LocalAxisKind : int16_t { localAxisLine = 1, localAxisSurface = 2, localAxisVolume = 3 };
enum LocalAxisArrangement : int16_t { localAxisRectangular = 1, localAxisRadial = 2, localAxisSpherical = 3 };

struct LocalAxisSet {
    char name[64];
    int16_t tableIndex;     // position in the table; during a merge the existing set it maps to, or -1
    int16_t kind;           // LocalAxisKind
    int16_t arrangement;    // LocalAxisArrangement
    int16_t axisSelector;   // 0 or 1: which axis the defined direction stands for
    int16_t reservedWord;
    double axisA[2][3];     // first axis line, start and end
    double axisB[2][3];     // second axis line; axis of radiation; sphere centre at its start
    uint8_t complete;       // the definition is complete (element routines ignore incomplete sets)
    uint8_t axisADefined, axisBDefined;
    uint8_t reversed;       // spherical: the radial direction points toward the centre
    uint8_t keepInTable;    // working mark of the compaction
};

extern int16_t defaultLocalAxisKind;
extern int16_t defaultLocalAxisArrangement;

// Appends a named set (reusing a parked record) and returns it.
LocalAxisSet* allocateLocalAxisSet();
void growLocalAxisTable();
void freeParkedLocalAxisSets();
// Removes the sets whose keepInTable is 0 and parks them behind the live part.
void compactLocalAxisSets();
// Takes the parked records back in their old order; true when the live count changed.
bool restoreLocalAxisSetOrder();
void resetLocalAxisTable();
// Frees every set. The links of model objects are cleared by their owners.
void clearAllLocalAxisSets();
// "X%d" with no letter, then A to Z; "NoName" when all 27 are taken.
void nameNewLocalAxisSet(LocalAxisSet* set, int16_t number);
int16_t findLocalAxisSetIndex(const LocalAxisSet* set);
void clearLocalAxisDefinedFlags();
bool areLocalAxisSetsEqual(const LocalAxisSet* a, const LocalAxisSet* b);
bool isSurfaceSetOf3dModel();

// Triads are 3 x 3, rows the unit X, Y and Z axes in model coordinates.
void buildRectangularVolumeAxes(const LocalAxisSet* set, double triad[3][3]);
// The default triad of a two-node line element from its first to its second node.
void computeDefaultLineElementAxes(const double first[3], const double second[3], double triad[3][3]);

// The ten words of a set's stored form: three flags, the four definition words, the
// direction flag and two -1 words.
void packLocalAxisSetWords(const LocalAxisSet* set, int16_t words[10]);
void unpackLocalAxisSetWords(LocalAxisSet* set, const int16_t words[10]);
