// The run options and the initial profile of the unsaturated-flow edition, their
// defaults, the copy the options dialog's Cancel puts back, and their model-file records.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Solvers of the unsaturated-flow program.
constexpr int32_t unsaturatedSkylineSolver = 1, unsaturatedPcgSolver = 2, unsaturatedBiCgStabSolver = 3;
// Time-history output nodes: none, the nodes of the selected objects, all nodes.
constexpr int32_t historyNodesNone = 0, historyNodesSelected = 1, historyNodesAll = 2;

struct UnsaturatedRunOptions {
    int16_t deleteAuxiliaryFiles = 0;
    int16_t createAuxiliaryDirectory = 1;
    std::string auxiliaryDirectoryName;
    int32_t historyNodeMode = historyNodesNone;
    int32_t outputTimeCount = 2;
    std::vector<double> outputTimes{0.0, 1.0};
    int32_t historyNodeCount = 0;
    int32_t uniformSpan = 0;
    int32_t solver = unsaturatedSkylineSolver;
    int32_t iterativeMaxIterations = -1;   // 0 or less: not yet set
    double iterativePrecision = 1e-10;
    double iterativeTolerance = 0.001;
    int16_t effectiveEntries = 15;
    uint8_t consistentMass = 1;            // 0 lumped
    double errorTolerance = 0.001;
    double startingTime = 0.001;
    double endingTime = 1.0;
    double initialSpan = 0.001;
    double minimumSpan = 1e-6;
    double maximumSpan = 0.2;
    double spanIncrementFactor = 1.5;
    double spanDecrementFactor = 0.5;
    uint8_t inputDataOnly = 0;             // write the input file and start nothing
};

// Profile methods above the water table.
constexpr int16_t profileHydrostatic = 0, profilePressureHeadTable = 1, profileConstantWaterContent = 2,
    profileWaterContentTable = 3;
constexpr size_t profileTableRoom = 20;
struct InitialPressureProfile {
    uint8_t on = 0;
    int16_t method = profileHydrostatic;
    double referenceX = 0.0, referenceY = 0.0;
    double constantWaterContent = 0.0;
    std::vector<std::array<double, 2>> pressureHeadTable;   // depth, pressure head
    std::vector<std::array<double, 2>> waterContentTable;   // depth, water content
};

UnsaturatedRunOptions& unsaturatedRunOptions();
InitialPressureProfile& initialPressureProfile();

// A new model's options; nothing in other editions.
void resetUnsaturatedRunOptions();
// True keeps a copy of the options (the count of transient steps follows the output
// times); false puts the copy back.
void saveOrRestoreUnsaturatedRunOptions(bool keep);

// The run-option record as the file holds it: 30 words, 30 reals, the output times.
struct UnsaturatedRunOptionParts {
    int32_t words[30] = {};
    double reals[30] = {};
    std::vector<double> times;
};
UnsaturatedRunOptionParts composeUnsaturatedRunOptionParts(const UnsaturatedRunOptions& options);
// Files before version 111 keep the iterative solvers' values of a new model.
void applyUnsaturatedRunOptionParts(const UnsaturatedRunOptionParts& parts, int16_t version,
                                    UnsaturatedRunOptions& options);

// The initial-profile record as the file holds it.
struct InitialProfileParts {
    int16_t words[30] = {};
    int16_t pressureHeadCount = 0, waterContentCount = 0;
    double referenceX = 0.0, referenceY = 0.0, constantWaterContent = 0.0;
    std::vector<double> pressureHeadPairs, waterContentPairs;   // two reals per pair
};
InitialProfileParts composeInitialProfileParts(const InitialPressureProfile& profile);
// Files before version 107 hold no constant water content.
void applyInitialProfileParts(const InitialProfileParts& parts, int16_t version, InitialPressureProfile& profile);

// The records at the model file's position, in the unsaturated-flow edition only; false
// when the file cannot be written or holds a damaged record.
bool writeUnsaturatedRunOptions(bool);
bool readUnsaturatedRunOptions();
bool writeInitialProfileSection();
bool readInitialProfileSection();
