// The input deck of the outside 3-D seepage solver, "percola3d.dat", written from a plain
// description of the model, and the output times its time-step table expands into.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr const char* seepageDeckFileName = "percola3d.dat";
// The solver's lists: output times and distinct pumping times, pumping nodes.
constexpr size_t seepageOutputTimeLimit = 1000, seepagePumpingTimeLimit = 50, seepagePumpingNodeLimit = 5;

struct TimeStepRow {
    double endTime = 0.0;
    int32_t divisions = 0;
};

struct SeepageCurve {
    bool present = false;
    std::vector<double> x, y;
};

struct SeepageMaterial {
    std::string name;
    double permeability[3] = {};
    double voidRatio = 0.0, specificStorage = 0.0, suctionHead = 0.0, unitDryWeight = 0.0,
           specificWeight = 0.0, moistureContent = 0.0;
    SeepageCurve curve1, curve2;
};

// Kinds of seepage conditions, as the condition sets store them.
constexpr int16_t seepageTotalHead = 1, seepageFace = 2, seepageNodalFlow = 3, seepageFluctuatingHead = 4,
    seepagePumping = 5;

struct SeepageCondition {
    int16_t kind = 0;
    double value = 0.0;
    bool prescribedAsPressure = false;  // total head: initial head; fluctuating head: pressures
    std::vector<int32_t> nodes;         // node numbers (1-based) in node table order
    std::vector<double> seriesTimes, seriesValues;
};

// Element node numbers (1-based) of a hexahedron (8), wedge (6) or tetrahedron (4).
struct SeepageElement {
    std::vector<int32_t> nodes;
    int32_t material = 1;
};

struct SeepageDeckInput {
    std::string title;
    bool transient = false;
    int16_t nonlinearSolution = 0, maxIterations = 0, iterationsOverrideTolerance = 0, solutionStage = 0,
            listOutputFlag = 0, outputDimensions = 3, permeabilityUnit = 0;
    double errorTolerance = 0.0;
    std::vector<TimeStepRow> solutionSteps, outputSteps;
    std::vector<SeepageMaterial> materials;
    std::vector<double> nodeCoordinates;   // three per node
    std::vector<double> nodeFlows;         // per node; NaN when the node carries no flow itself
    std::vector<SeepageElement> elements;
    std::vector<SeepageCondition> conditions;
};

// The output times of the output time-step table: each row with divisions spreads them
// evenly from the previous row's end to its own; rows without divisions are passed over.
std::vector<double> expandOutputTimes(const std::vector<TimeStepRow>& rows);
// The deck text with "\n" line ends; false with a reason when the model cannot be written
// (an element of another shape, more output times or pumping times than the solver lists).
bool formatSeepageDeck(const SeepageDeckInput& input, std::string& deck, std::string& refusal);
// Writes text to the file with every line ended by CR LF; false when it cannot be written
// whole.
bool writeDeckFile(const std::string& path, const std::string& text);
