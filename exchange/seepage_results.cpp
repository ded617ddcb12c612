// The seepage solver's result file, checked against the model before anything is stored:
// a file cut short or holding no number is refused whole, the model left unsolved.
#include "exchange/seepage_results.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/recovery/nodal_smoothing.h"
#include "analysis/recovery/post_solution.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_groups.h"
#include "platform/reporting.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Result groups of the solver's heads, as it has always stored them.
constexpr int16_t resultOutsideTotalHead = 71;
constexpr int16_t resultOutsidePressureHead = resultSeepagePorePressures;

// The context handed through storeOutsideSolvedSteps to writeSeepageStep. It borrows the parsed
// steps, which must outlive the storing; the vectors are working room refilled at each step.
struct StoredSteps {
    const SeepageResultSteps* steps;
    int32_t nodeCount, elementCount, dimension;
    std::vector<double> pressureHeads;   // of the step being written
    std::vector<double> blockValues;
    int32_t step;
};

// The context is the vector itself, so the index must be the position in it; at() throws on an
// index outside.
double nodeValue(int32_t, int32_t index, bool* widens, void* context) {
    *widens = true;
    return static_cast<const std::vector<double>*>(context)->at((size_t)index);
}

double directionValue(int32_t, int32_t index, bool* widens, void* context) {
    *widens = false;
    return static_cast<const std::vector<double>*>(context)->at((size_t)index);
}

// Three components are kept even in 2-D: step 2 of a 10-element model, element 4, starts at (2 *
// 10 + 4) * 3 = 72.
const double* velocityOf(const StoredSteps& s, int32_t element) {
    return &s.steps->velocities[((size_t)s.step * s.elementCount + element) * 3];
}

// Called back for one step: writes total heads, pressure heads, then the three velocity blocks,
// and gives up at the first block that fails.
bool writeSeepageStep(int32_t step, void* context) {
    StoredSteps& s = *static_cast<StoredSteps*>(context);
    s.step = step;
    const double* heads = &s.steps->heads[(size_t)step * s.nodeCount];
    std::vector<double> total(heads, heads + s.nodeCount);
    if (!writeResultGroupBlock(resultOutsideTotalHead, 1, s.nodeCount, 1, resultAtNodes, true, false, nodeValue, &total))
        return false;
    s.pressureHeads.resize((size_t)s.nodeCount);
    // Pressure head is total head less elevation, the third coordinate: a head of 12 at height 5
    // gives 7, and a node above the water level gets a negative value.
    for (int32_t i = 0; i < s.nodeCount; ++i) s.pressureHeads[i] = heads[i] - modelTables.nodeTable[i]->coordinates[2];
    if (!writeResultGroupBlock(resultOutsidePressureHead, 1, s.nodeCount, 1, resultAtNodes, true, false, nodeValue,
                               &s.pressureHeads))
        return false;
    // Each element's velocity at every node of it, as the program's own seepage runs keep them.
    numberElementNodeSlots();
    // The count and the slot starts used below hold only between numberElementNodeSlots and
    // freeElementNodeSlots.
    const int32_t slots = elementNodeSlotCount;
    // Values lie component after component, directions slot after slot: with 100 slots in 3-D,
    // component 1 of slot 7 is entry 107 here and entry 22 in the directions.
    s.blockValues.assign((size_t)s.dimension * slots, 0.0);
    std::vector<double> norms((size_t)slots, 0.0), directions((size_t)slots * s.dimension, 0.0);
    for (int32_t e = 0; e < s.elementCount; ++e) {
        const double* v = velocityOf(s, e);
        double length = 0.0;
        for (int32_t c = 0; c < s.dimension; ++c) length += v[c] * v[c];
        length = std::sqrt(length);
        // The solver gives one velocity an element, so its node slots all receive the same
        // numbers.
        for (int32_t slot = elementNodeSlotStart[e]; slot < elementNodeSlotStart[e + 1]; ++slot) {
            for (int32_t c = 0; c < s.dimension; ++c) {
                s.blockValues[(size_t)c * slots + slot] = v[c];
                // An element without flow keeps a zero direction instead of a division by zero.
                if (length > 0.0) directions[(size_t)slot * s.dimension + c] = v[c] / length;
            }
            norms[slot] = length;
        }
    }
    bool sound = writeComponentMajorBlock(resultFluxes, s.dimension, slots, resultAtElementNodes, s.blockValues) &&
                 writeComponentMajorBlock(resultFluxNorm, 1, slots, resultAtElementNodes, norms) &&
                 writeResultGroupBlock(resultFluxDirections, 1, slots, s.dimension, resultAtElementNodes, true, true,
                                       directionValue, &directions);
    // Reached whether or not the writes succeeded; the earlier returns come before the slots are
    // numbered.
    freeElementNodeSlots();
    return sound;
}

}  // namespace

bool readSeepageSolverResults(const std::string& solverFolder, bool transient, const std::vector<double>& outputTimes) {
    // The element table is put in order first, since the cutoff flags and the file's velocities
    // are matched to elements by position alone.
    collectAnalysisElements();
    SeepageResultLayout layout;
    layout.nodeCount = modelTables.nodeCount;
    layout.dimension = analysisSettings.analysisDimension == 2 ? 2 : 3;
    layout.stepCount = transient ? (int32_t)outputTimes.size() : 1;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const PropertySet* set = getPropertySetInCurrentStage(modelTables.elementTable[e]);
        // An element without a property set counts as listed, so its velocity is expected in the
        // file.
        layout.cutoff.push_back(set && set->elementType == elementCutoff);
    }
    const std::filesystem::path path = std::filesystem::path(solverFolder) / seepageResultFileName;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reportNoticeFormat("%s cannot be found.", seepageResultFileName);
        return false;
    }
    std::stringstream all;
    all << in.rdbuf();
    SeepageResultSteps steps;
    std::string refusal;
    // Without output times the step count is 0, which the parser would report as a file cut short;
    // this case gets its own reason. The empty branch is enough, as the parser fills the refusal
    // tested next.
    if (transient && outputTimes.empty()) refusal = "The output time steps give no output time.";
    else if (!parseSeepageResults(all.str(), layout, steps, refusal)) {}
    if (!refusal.empty()) {
        reportNotice(refusal.c_str());
        return false;
    }
    StoredSteps stored{&steps, layout.nodeCount, (int32_t)layout.cutoff.size(), layout.dimension, {}, {}, 0};
    // A steady run passes no times and stores its single step.
    if (!storeOutsideSolvedSteps(layout.stepCount, transient ? outputTimes.data() : nullptr, writeSeepageStep,
                                 &stored)) {
        reportNotice("The results of PERCOLA 3D cannot be stored.");
        return false;
    }
    return true;
}
