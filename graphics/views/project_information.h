// "Get Info" of the File menu: the "Project Information" summary of the open model
// (object counts with the invalid ones, attribute sets defined and assigned, solution
// status, creation and save dates with the program versions) and its comment, stored
// with the model. Also the program version that belongs to a model-file format version.
#pragma once

#include <cstdint>

constexpr uint16_t projectInformationDialog = 430;
// The distributor edition's form (seepage rows, rainfall and water table) and the
// geotechnical edition's (its Project Setting beside the counts).
constexpr uint16_t distributorInformationDialog = 432, geotechnicalInformationDialog = 435;
// The generation of this program, which picks the version offset of a format version.
constexpr int16_t programGeneration = 5;

// format / 100 plus the generation's offset (generations 2 to 5; below format 217 the
// older offset); -1 for a generation without versions.
double computeProgramVersion(int16_t formatVersion, int16_t generation = programGeneration);

// Objects with a not-a-number coordinate among the first CoordinateCount: nodes, points,
// and curve segments (each of a chain) with such a defining point.
struct InvalidCoordinateCounts {
    int32_t nodes, points, curves;
};
InvalidCoordinateCounts countInvalidCoordinates();

// Sets defined and how many some object references.
struct SetUse {
    int32_t defined, assigned;
};
SetUse countPropertySetUse();
SetUse countBoundarySetUse();
SetUse countLoadSetUse();
SetUse countConnectivitySetUse();
SetUse countSecondFieldPropertySetUse();
// The first field-condition table (heat or seepage boundaries): nodes, elements, curves,
// surface and volume meshes reference it.
SetUse countFieldBoundarySetUse();
SetUse countDynamicMotionSetUse();
// The analysis type: its kind names (a coupled model's structural and field kinds) and
// the line of its options, " linear static", " transient, sequentially staged" and the like.
struct AnalysisTypeLines {
    char kind[96];
    char options[128];
};
AnalysisTypeLines describeAnalysisType();

// The geotechnical Project Setting as the geotechnical form shows it: analysis type 1
// drained, 2 drained/undrained, 3 consolidation; solver 0 to 8; out-of-balance scheme
// and geometry update 0 to 2.
struct GeotechnicalSettingLines {
    int16_t analysisType, solverType, outOfBalanceScheme, maximumIterations, geometryUpdateScheme;
    double tolerance;
};
// Shows the edition's form over the view; O.K. keeps a typed comment (an emptied field
// keeps the comment it had). The geotechnical form shows the setting given.
void showProjectInformation(const GeotechnicalSettingLines* geotechnical = nullptr);
