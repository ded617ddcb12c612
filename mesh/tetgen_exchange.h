// The exchange with the tetrahedral mesh generator: its input filled from the
// generator exchange, the run with the switches of the chosen element size, and
// readers of the result.
#pragma once

#include <cstdint>
#include <string>

void setUpGeneratorObjects();
void fillGeneratorInput();
// True when the result holds tetrahedra; the exchange's node and tetrahedron counts
// then are the result's. Input the generator refuses counts as no result.
bool runMeshGenerator(int16_t withNeighbours);
double getResultPointCoordinate(int32_t point, int32_t coordinate);
int32_t getResultTetraCorner(int32_t tetrahedron, int32_t corner);
void releaseGeneratorResult();

// The switches of a run, by element size; Y keeps the input triangles as they are, so
// the volume mesh matches the surfaces it is committed with.
std::string generatorSwitches(int16_t sizeVariation, int16_t withNeighbours);
// What the last run saw, for the tests and the log: the switches, the error the generator
// raised (0 none) and the input it was given.
struct GeneratorRunRecord {
    std::string switches;
    int32_t errorCode;
    int32_t inputPoints, inputFacets;
    double seconds;             // wall time of the generator's run, result received
};
extern GeneratorRunRecord lastGeneratorRun;
// Facet j of the last input: its marker and its three point numbers.
int32_t generatorFacetMarker(int32_t facet);
void generatorFacetPoints(int32_t facet, int32_t points[3]);
