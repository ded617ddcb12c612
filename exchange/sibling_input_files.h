// The input files of the geotechnical sibling solvers: the connectivity and geometry
// files of the mesh and the analysis data file with the materials and one block a stage
// (elements added and removed, in-situ stresses, loads, fixities and heads). Every value
// stands in a field of eight characters; nodes, elements and property sets are numbered
// by their table positions from 1.
#pragma once

#include <cstdint>
#include <string>

struct Element;
struct Node;
struct PropertySet;

// The names the sibling programs read in the run folder.
constexpr const char* siblingConnectivityFileName = "brenwick.cnn";
constexpr const char* siblingGeometryFileName = "brenwick.gpd";
constexpr const char* siblingAnalysisDataFileName = "brenwick.gad";

// The sibling code of an element, from its property set, the set's reduced-integration
// and undrained flags and the analysis type; -1 for none.
int16_t getSiblingElementCode(const Element* element);
// The largest node count among the coded elements (quadratic surface elements counted
// by their corners in 2-D) and the code of the first element reaching it; 0 and -1 when
// none is coded.
int16_t findLargestSiblingElement(int16_t* largestNodeCount);

// The texts of the three files for the model's element table and stages; the model name
// heads the geometry and analysis data files. The analysis data text is empty, with the
// reason in refusal, when a set or a setting cannot be written.
std::string siblingConnectivityText();
std::string siblingGeometryText(const std::string& modelName);
std::string siblingAnalysisDataText(const std::string& modelName, int16_t firstStage, int16_t lastStage,
                                    std::string& refusal);

// Increments are numbered over the run from 1, starting with stage 1.
void getStageStepRange(int16_t stage, int32_t* first, int32_t* last);

// A head condition: constant h1 (distribution 1), or linear from h1 at elevation z1 to h2
// at z2.
struct SiblingHead {
    int16_t distribution;
    double h1, h2, z1, z2;
};
// The head at an elevation; a linear head never takes the opposite sign of its larger
// end value (0 then), and two equal elevations give 0.
double siblingHeadAt(const SiblingHead& head, double elevation);
// The load vector of a face traction by its direction code (0 to 2 global axes, 3 and 5
// normal, 6 to 8 surface tangents towards the global axes) split into the face normal
// and two tangents: the normal points out of the element for sign +1. Writes N, T1, T2.
void splitFaceTraction(int16_t direction, double intensity, double sign, const double normal[3], double out[3]);

// Writes the three files into the folder for a run of the stages first to last (from 0):
// false with the reason when one cannot be written. The element table and the stages'
// element sets are collected first.
bool writeSiblingInputFiles(const std::string& modelName, const std::string& folder, int16_t firstStage,
                            int16_t lastStage, std::string& error);
