// The results of the outside 3-D seepage solver, "percola3d.fil": per output time (one
// step when steady) the total head of every node, then the velocity of every element
// of the analysis element list but the cutoff elements, which the file leaves out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr const char* seepageResultFileName = "percola3d.fil";
// The most output times the solver lists.
constexpr int32_t seepageResultStepLimit = 1000;

struct SeepageResultLayout {
    int32_t nodeCount = 0;
    std::vector<bool> cutoff;   // per element of the analysis element list
    int32_t dimension = 3;      // velocity components per element
    int32_t stepCount = 1;
};

struct SeepageResultSteps {
    std::vector<double> heads;        // nodeCount per step, step after step
    std::vector<double> velocities;   // three per element per step; zeros for a cutoff element
};

// The bytes before the results: 20 records of 160, 84, 10000 values of 8 and of 12, 32 per
// element and 12 per node.
int64_t seepageResultSkipBytes(int32_t nodeCount, int32_t elementCount);
// The file's bytes read against the model; false with the reason (naming the file) when
// they end short of the last step or hold a value that is no number.
bool parseSeepageResults(const std::string& bytes, const SeepageResultLayout& layout, SeepageResultSteps& out,
                         std::string& refusal);
// At the solver's end mark: reads the file of the solver folder and stores every step as
// the model's results (total head in group 71, pressure head in 77, velocities as element
// node blocks 54 to 56); false, the model unsolved, after saying why.
bool readSeepageSolverResults(const std::string& solverFolder, bool transient, const std::vector<double>& outputTimes);
