// Interfaces to the outside consolidation and stress solvers: the Solve command of the
// pre- and post-processing edition, which writes the chosen solver's deck, starts it and
// follows it from the progress timer.
#include "exchange/outside_solvers.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/options/reference_temperature_dialog.h"
#include "analysis/options/solution_status_window.h"
#include "analysis/options/solve_menu_commands.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_value_checks.h"
#include "exchange/consolidation_deck_model.h"
#include "exchange/outside_solver_options_dialog.h"
#include "exchange/outside_solver_setup.h"
#include "exchange/outside_solver_run.h"
#include "exchange/seepage_deck.h"
#include "exchange/seepage_results.h"
#include "exchange/stress_deck_model.h"
#include "exchange/stress_stage_results.h"
#include "model/analysis_kind.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/element_shapes.h"
#include "model/model_file_reader.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/child_processes.h"
#include "platform/program_hooks.h"
#include "platform/repeating_timers.h"
#include "platform/reporting.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

// Runs the Solve command for an outside solver, from the model in memory to the results read back.
// solveWithOutsideSolver checks the model, fills the single program-wide run, writes the deck for
// the chosen kind, starts the solver and then a repeating timer. From there each timer tick polls
// the run and turns what it reports into progress, notices, the results hook or the final move of
// the files. Without an outside solver the same command hands over to the program's own solve. The
// run's active flag and the timer number together tell whether something is still being followed,
// and closing the model ends both.
int16_t outsideSolverGravityDirection = 2;
// These names are references into the model file's words, so an assignment changes the stored
// setting and Project Setup sees the same value.
int16_t& outsideSolverKind = modelFileState.modelSummarySettings.editionWords[editionWordSolverKind];
int16_t& outsideSolverModelType = modelFileState.modelSummarySettings.editionWords[editionWordModelType];
int16_t& outsideSolverAxisymmetric = modelFileState.modelSummarySettings.editionWords[editionWordAnalysisSpace];

namespace {

// The one run of the program with its timer and the folder the solvers lie in.
struct ProgramOutsideRun {
    OutsideSolverRun run;
    // 0 means that no timer is running; the code that ends a run tests for this.
    int32_t timer = 0;
    std::string solverFolder;   // empty: the program's own folder
    std::string modelFolder;    // where the solver's files go after the run
    OutsideSolverFileOptions files;   // delete them, or move them into an output folder
    bool inTick = false;        // a tick's notice runs its own loop: the ticks in it wait
    // Called once results have been read; null when nobody has registered.
    void (*resultsStored)() = nullptr;
};

ProgramOutsideRun& programRun() {
    static ProgramOutsideRun state;
    return state;
}

// Uses the steady clock, so a change of the system time during a run does not distort the
// intervals measured between ticks.
int64_t nowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The nodes a set reaches: carried by the node itself; all nodes of a volume mesh, surface
// mesh or curve chain that carries it; the nodes of an element of those that carries it.
std::vector<bool> nodesOfFieldSet(const FieldConditionSet* set, const std::unordered_map<const Node*, int32_t>& numbers) {
    // Indexed by node number minus 1. Marks only accumulate, so a node reached both through a mesh
    // and by itself still appears once.
    std::vector<bool> marked((size_t)modelTables.nodeCount, false);
    // Goes from the node pointer to its 1-based number. A node missing from the map is passed over
    // instead of being given a place.
    auto mark = [&](const Node* node) {
        auto found = numbers.find(node);
        if (found != numbers.end()) marked[(size_t)found->second - 1] = true;
    };
    // Tests the set carried by each element itself, independent of what its mesh carries. A
    // missing element array or an empty slot is skipped.
    auto markElements = [&](Element* const* elements, int32_t count) {
        for (int32_t e = 0; elements && e < count; ++e)
            if (elements[e] && elements[e]->fieldSetA == set)
                for (int k = 0; k < elements[e]->nodeCount; ++k) mark(elements[e]->nodes[k]);
    };
    for (int32_t n = 0; n < modelTables.nodeCount; ++n)
        if (modelTables.nodeTable[n]->fieldSetA == set) marked[(size_t)n] = true;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* mesh = modelTables.volumeMeshTable[v];
        if (mesh->fieldSetA == set)
            for (int32_t k = 0; k < mesh->nodeCount; ++k) mark(mesh->nodes[k]);
        markElements(mesh->elements, mesh->elementCount);
    }
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
        if (mesh->fieldSetA == set)
            for (int32_t k = 0; k < mesh->nodeCount; ++k) mark(mesh->nodes[k]);
        markElements(mesh->elements, mesh->elementCount);
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* first = modelTables.curveTable[c];
        // The first piece decides for the whole chain, so its flag is read once and applied to
        // every linked piece. Line elements are checked piece by piece, because they can carry a
        // set even where the chain does not.
        bool carried = first->fieldSetA == set;
        for (const Curve* piece = first; piece; piece = piece->next) {
            if (carried)
                for (int k = 0; piece->nodes && k < piece->nodeCount; ++k) mark(piece->nodes[k]);
            markElements(piece->lineElements, piece->lineElementCount);
        }
    }
    return marked;
}

}  // namespace

OutsideSolverFileOptions outsideSolverFileOptions() {
    const OutsideSolverOptions& o = modelFileState.outsideSolverOptions.options;
    OutsideSolverFileOptions files;
    files.deleteOutputFiles = o.deleteOutputFiles != 0;
    files.createOutputFolder = o.createOutputFolder != 0;
    files.outputFolderName = o.outputFolderName;
    const std::string& name = files.outputFolderName;
    // The name has to be a single folder name. An empty one, a dot name or one with a path
    // separator is replaced by the model's base name, so a model called dam gets dam_proj.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
        char base[256];
        copyModelBaseName(base, (int32_t)sizeof base);
        files.outputFolderName = std::string(base) + "_proj";
    }
    return files;
}

namespace {

std::vector<TimeStepRow> solutionTimeSteps() {
    const auto& table = modelFileState.outsideSolverOptions.solutionSteps;
    std::vector<TimeStepRow> rows;
    for (int32_t r = 0; r < table.rowCount; ++r) rows.push_back({table.rows[r].endTime, table.rows[r].divisions});
    return rows;
}

// The deck, the count of time points and the times used when reading results are all built from
// these rows, so they have to come from this one table.
std::vector<TimeStepRow> outputTimeSteps() {
    const auto& table = modelFileState.outsideSolverOptions.outputSteps;
    std::vector<TimeStepRow> rows;
    for (int32_t r = 0; r < table.rowCount; ++r) rows.push_back({table.rows[r].endTime, table.rows[r].divisions});
    return rows;
}

// Nodes, elements, sets and conditions of the model as the seepage deck takes them.
SeepageDeckInput seepageDeckOfModel() {
    SeepageDeckInput input;
    input.title = modelFileName;
    input.transient = analysisSettings.transient != 0;
    const OutsideSolverOptionSet& set = modelFileState.outsideSolverOptions;
    const OutsideSolverOptions& o = set.options;
    input.nonlinearSolution = o.nonlinearSolution;
    input.maxIterations = o.maxIterations;
    input.errorTolerance = o.errorTolerance;
    input.iterationsOverrideTolerance = o.iterationsOverrideTolerance;
    input.solutionStage = o.solutionStage;
    input.listOutputFlag = o.listOutputFlag;
    input.outputDimensions = o.outputDimensions;
    input.permeabilityUnit = modelFileState.modelSummarySettings.editionWords[editionWordPermeabilityUnit];
    input.solutionSteps = solutionTimeSteps();
    input.outputSteps = outputTimeSteps();
    std::unordered_map<const Node*, int32_t> numbers;
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) {
        const Node* node = modelTables.nodeTable[n];
        numbers[node] = n + 1;
        input.nodeCoordinates.insert(input.nodeCoordinates.end(), node->coordinates, node->coordinates + 3);
        const FieldConditionSet* set = node->fieldSetA;
        // Not-a-number marks a node without a given flow, which keeps it apart from a node whose
        // flow is given as 0. One entry is added per node, so the list runs parallel to the
        // coordinates.
        input.nodeFlows.push_back(set && set->kind == seepageNodalFlow ? set->values[0] : std::nan(""));
    }
    std::unordered_map<const PropertySet*, int32_t> materials;
    for (int16_t s = 0; s < attributeSetTables.propertySetCount; ++s) {
        const PropertySet* set = attributeSetTables.propertySetTable[s];
        // Numbered from 1 in table order, matching the order in which the materials are appended.
        materials[set] = s + 1;
        SeepageMaterial material;
        material.name = set->name;
        const PropertyParameters& p = set->parameters;
        material.permeability[0] = p.conductivityX[0];
        material.permeability[1] = p.conductivityY[0];
        material.permeability[2] = p.conductivityZ[0];
        material.voidRatio = p.voidRatio[0];
        material.specificStorage = p.specificStorage[0];
        material.suctionHead = p.maxCapillaryHead[0];
        material.unitDryWeight = p.unitWeight[0];
        material.specificWeight = p.specificWeight[0];
        material.moistureContent = p.moistureContent[0];
        input.materials.push_back(material);
    }
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        SeepageElement written;
        // Only the solids the deck has records for: a 4-node quadrilateral is no tetrahedron.
        int8_t shape = element->shapeCode;
        // An element of another shape is still added, only with an empty node list, so positions
        // in the deck input stay in step with the element table.
        if (shape == shapeTetra4 || shape == shapeWedge6 || shape == shapeHexa8)
            for (int k = 0; k < element->nodeCount; ++k) written.nodes.push_back(numbers[element->nodes[k]]);
        auto material = materials.find(element->propertySet);
        // An element whose property set is not in the table falls back to material 1.
        written.material = material == materials.end() ? 1 : material->second;
        input.elements.push_back(written);
    }
    // One entry per set in table order, with the nodes it reaches.
    for (int32_t s = 0;; ++s) {
        FieldConditionSet* set = fieldConditionSetAt(0, s);
        // The table has no count here: the first null marks its end.
        if (!set) break;
        SeepageCondition condition;
        condition.kind = set->kind;
        condition.value = set->values[0];
        condition.prescribedAsPressure = set->headInPressure != 0;
        std::vector<bool> marked = nodesOfFieldSet(set, numbers);
        // Walking the marks in table order gives ascending node numbers, whatever order the meshes
        // listed them in.
        for (int32_t n = 0; n < modelTables.nodeCount; ++n)
            if (marked[(size_t)n]) condition.nodes.push_back(n + 1);
        // A set without a time series leaves both lists empty. From each series row only the first
        // value is taken, paired with its time.
        if (set->series)
            for (int16_t r = 0; r < set->series->pointCount; ++r) {
                condition.seriesTimes.push_back(set->series->times[r]);
                condition.seriesValues.push_back(set->series->values[r][0]);
            }
        input.conditions.push_back(condition);
    }
    return input;
}

bool writeSeepageSolver3dInput(const std::string& folder) {
    collectAnalysisElements();
    std::string deck, refusal;
    // The deck is complete in memory before the file is opened for writing, so a refused model
    // leaves a deck already in the folder untouched. The refusal text is what the user gets to
    // read.
    if (!formatSeepageDeck(seepageDeckOfModel(), deck, refusal)) {
        reportNotice(refusal.c_str());
        return false;
    }
    std::string path = (std::filesystem::path(folder) / seepageDeckFileName).string();
    if (!writeDeckFile(path, deck)) {
        reportNoticeFormat("%s cannot be written.", seepageDeckFileName);
        return false;
    }
    return true;
}

bool writeStressInput(const std::string& folder, bool twoDimensional) {
    StressDeckInput input;
    std::string deck, refusal;
    // The second step runs only if the first succeeded, so the refusal text comes from whichever
    // step failed.
    const bool made = stressDeckOfModel(input, twoDimensional, refusal) &&
                      (twoDimensional ? formatStress2dDeck(input, deck, refusal) : formatStress3dDeck(input, deck, refusal));
    if (!made) {
        reportNotice(refusal.c_str());
        return false;
    }
    const char* name = twoDimensional ? stress2dDeckFileName : stress3dDeckFileName;
    if (!writeDeckFile((std::filesystem::path(folder) / name).string(), deck)) {
        reportNoticeFormat("%s cannot be written.", name);
        return false;
    }
    return true;
}

bool writeConsolidationInput(const std::string& folder, bool plane) {
    ConsolidationDeckInput input;
    std::string refusal;
    // Here only the collecting step can refuse; formatting gives back the text directly and is
    // done within the write call.
    if (!consolidationDeckOfModel(input, plane, refusal)) {
        reportNotice(refusal.c_str());
        return false;
    }
    const char* name = plane ? consolidation2dDeckFileName : consolidation3dDeckFileName;
    if (!writeDeckFile((std::filesystem::path(folder) / name).string(), formatConsolidationDeck(input))) {
        reportNoticeFormat("%s cannot be written.", name);
        return false;
    }
    return true;
}

// Each writer tells the user itself why it failed, so the caller only needs the false. A kind
// without a writer is reported here and the solver is not started.
bool writeOutsideSolverInputs(const std::string& folder) {
    if (outsideSolverKind == outsideVolumeSeepage) return writeSeepageSolver3dInput(folder);
    if (outsideSolverKind == outsideSolidStress) return writeStressInput(folder, false);
    if (outsideSolverKind == outsidePlaneStress) return writeStressInput(folder, true);
    if (outsideSolverKind == outsideSolidConsolidation) return writeConsolidationInput(folder, false);
    if (outsideSolverKind == outsidePlaneConsolidation) return writeConsolidationInput(folder, true);
    reportNoticeFormat("The input file of %s is not written by this build yet.", outsideSolverLabel(outsideSolverKind));
    return false;
}

// The solvers' results come back with their readers; a kind without one stays unsolved.
bool readOutsideSolverResults(OutsideSolverRun& run) {
    // The kind is taken from the run and not from outsideSolverKind, because Project Setup can
    // change the latter while the solver is working.
    if (run.solverKind == outsideVolumeSeepage)
        return readSeepageSolverResults(run.solverFolder, run.transient,
                                        run.transient ? expandOutputTimes(outputTimeSteps()) : std::vector<double>{});
    // Stress and consolidation in 3-D share one reader; the second argument tells it which of the
    // two wrote the files.
    if (run.solverKind == outsideSolidStress || run.solverKind == outsideSolidConsolidation)
        return readStressSolverStageResults(run.solverFolder, run.solverKind == outsideSolidConsolidation);
    if (run.solverKind == outsidePlaneStress) return readStress2dSolverResults(run.solverFolder);
    if (run.solverKind == outsidePlaneConsolidation) return readConsolidation2dSolverResults(run.solverFolder);
    reportNoticeFormat("The results of %s are not read back by this build yet.", run.solverLabel.c_str());
    return false;
}

// Ends the following, not the solver: the process and the active flag are left to the caller.
void endProgramRun() {
    ProgramOutsideRun& state = programRun();
    stopRepeatingTimer(state.timer);
    // Without the zero, later checks would take the stopped timer for a live one and end the run
    // again.
    state.timer = 0;
    closeSolutionStatusWindow();
}

void followOutsideSolver(ProgramOutsideRun& state);

// The timer passes no argument, so the state comes from programRun. A tick arriving while an
// earlier one still shows a notice returns at once; otherwise the same event could be handled
// twice.
void pollOutsideSolverProgress() {
    ProgramOutsideRun& state = programRun();
    if (state.inTick) return;
    state.inTick = true;
    followOutsideSolver(state);
    state.inTick = false;
}

void followOutsideSolver(ProgramOutsideRun& state) {
    OutsideSolverRun& run = state.run;
    // Stop ends the solver; Pause only closes the window, the solver goes on unseen.
    int32_t button = takeSolutionStatusButton();
    if (button == 1) closeSolutionStatusWindow();
    // Stop acts only while the solver is still computing. Once its end has been reported, the
    // reading and clearing run to their finish.
    if (button == 2 && run.active && run.solverRunPhase == solverRunRunning) {
        closeSolutionStatusWindow();
        stopOutsideSolverRun(run);
    }
    // Polled even in the tick in which Stop was pressed, so that the run can move on to its end.
    RunTick tick = pollOutsideSolverRun(run, nowMilliseconds());
    if (tick.what == runTickProgress || tick.what == runTickRecovering) {
        reportProgressText(tick.text.c_str(), (int16_t)tick.counterN, (int16_t)tick.counterI);
        // A position of -1 means the tick has nothing to say about the bar, which then stays where
        // it is.
        if (tick.barPosition >= 0) reportProgressPosition(tick.barPosition);
    } else if (tick.what == runTickAbnormalEnd) {
        // The window goes before the notice, since the notice waits for the user and the progress
        // shown would be out of date.
        closeSolutionStatusWindow();
        reportNotice(tick.text.c_str());
    } else if (tick.what == runTickResultsRead || tick.what == runTickResultsRefused) {
        closeSolutionStatusWindow();
        // Refused results close the window too but are not announced; the reader has already given
        // the reason.
        if (tick.what == runTickResultsRead) announceOutsideSolverResults();
    } else if (tick.what == runTickFilesCleared) {
        // A model without a file path has no folder of its own, so the solver's files remain in
        // the solver folder.
        if (!state.modelFolder.empty())
            moveOutsideSolverResultFiles(run.solverKind, run.stageCount, run.solverFolder, state.modelFolder, state.files);
        endProgramRun();
    }
    // Catches a run that became inactive without a files-cleared tick. After such a tick the timer
    // is already 0, so the ending is not done twice.
    if (!run.active && state.timer) endProgramRun();
}

// Null means the kind may go on; a text is the notice with which Solve refuses it.
const char* underDevelopmentText(int16_t kind) {
    if (kind == outsidePlaneSeepage) return "The interface for PERCOLA-2D is under development.";
    return nullptr;
}

}  // namespace

// Holds a single hook: a new one replaces the last, and null removes it.
void setOutsideResultsStoredHook(void (*hook)()) { programRun().resultsStored = hook; }

void announceOutsideSolverResults() {
    if (programRun().resultsStored) programRun().resultsStored();
}

void setOutsideSolverProjectDefaults() {
    // Reset separately because the gravity direction is a plain program variable and not one of
    // the words setOutsideSolverDefaults clears.
    outsideSolverGravityDirection = 2;
    setOutsideSolverDefaults();
}
// The model the solver runs for goes: so does the solver.
void resetOutsideSolverSettings() {
    closeOutsideSolverMonitor();
}
void closeOutsideSolverMonitor() {
    ProgramOutsideRun& state = programRun();
    // The process is stopped only while the run is active. Clearing the flag and ending the timer
    // afterwards means no further tick handles this run, so its files are neither read nor moved.
    if (state.run.active) stopChildProcess(state.run.process);
    state.run.active = false;
    if (state.timer) endProgramRun();
}

// Takes effect at the next Solve, since a run keeps its own copy of the folder from its start.
void setOutsideSolverFolder(const std::string& folder) {
    programRun().solverFolder = folder;
}

std::string outsideSolverFolder() {
    const std::string& folder = programRun().solverFolder;
    return folder.empty() ? programFolder() : folder;
}

bool isOutsideSolverRunning() {
    // Stays true beyond the end of the solver program, until its files have been cleared, so a new
    // run cannot overwrite files still to be read.
    return programRun().run.active;
}

// The refusals that need no input from the user come first, then the dialogs, and the run is
// touched only when all of them have passed. Cancelling a dialog therefore leaves the state of the
// last run as it was.
void solveWithOutsideSolver() {
    int16_t kind = outsideSolverKind;
    if (const char* refused = underDevelopmentText(kind)) {
        reportNotice(refused);
        return;
    }
    // Applies to outside solvers only; the program's own solve is not bound by this stage limit.
    // With staging switched off the stage table is not looked at.
    if (kind != outsideSolverNone && analysisSettings.staged) {
        if (stageTables.stageCount <= 0) {
            reportNotice("No modelling sequences are defined.");
            return;
        }
        // The solvers' stage files and options end at stage 50: refused before any deck.
        if (stageTables.stageCount > outsideSolverStageLimit) {
            reportNotice("The outside solvers take at most 50 stages: this model has more.");
            return;
        }
    }
    if (kind != outsideSolverNone && isOutsideSolverRunning()) {
        reportNotice("An outside solver is still running.");
        return;
    }
    if (!checkModelBeforeSolve()) return;
    coupledRun = 0;
    // With no outside solver chosen the program's own options run the program's own solve.
    if (kind == outsideSolverNone ? !chooseRunOptions() : !showOutsideSolverAnalysisOptions(programFrameWindow())) return;
    if (!validateAllPropertySets()) return;
    // The stress pass of a heat-stress coupled model measures thermal strain from this temperature.
    bool heatStressPass = analysisSettings.coupled && analysisSettings.coupledPass == structuralPass &&
                          !isSeepageFieldKind();
    // Cancelling this dialog gives up the whole solve, for an outside solver and the program's own
    // alike.
    if (heatStressPass && !showReferenceTemperatureDialog()) return;
    if (kind == outsideSolverNone) {
        // LEAST: no outside solver chosen; the program's own solve runs the model.
        runSolveCommand();
        return;
    }
    ProgramOutsideRun& state = programRun();
    OutsideSolverRun& run = state.run;
    // Starts from a blank run so that no phase, counter or stage of the last one remains. This is
    // only possible after the running check above, since it also replaces the process record
    // needed to stop a solver.
    run = OutsideSolverRun{};
    run.solverKind = kind;
    run.solverFolder = state.solverFolder.empty() ? programFolder() : state.solverFolder;
    // 0 marks a model without stages, even if the stage table still has entries.
    run.stageCount = analysisSettings.staged ? stageTables.stageCount : 0;
    run.transient = analysisSettings.transient != 0;
    run.maxIterations = modelFileState.outsideSolverOptions.options.maxIterations;
    // A steady run keeps the default 0, as output times have a meaning only in a transient one.
    if (run.transient) run.totalTimePoints = (int32_t)expandOutputTimes(outputTimeSteps()).size();
    run.readResults = readOutsideSolverResults;
    // An unsaved model gives an empty folder, which the last tick takes as the sign to leave the
    // files in place.
    state.modelFolder = modelFilePath[0] ? std::filesystem::path(modelFilePath).parent_path().string() : "";
    // Fixed at the start, so option changes made while the solver works do not affect where its
    // files go.
    state.files = outsideSolverFileOptions();
    openSolutionStatusWindow();
    char line[96];
    snprintf(line, sizeof line, "Data conversion for %s", outsideSolverLabel(kind));
    reportProgressText(line);
    // The writer has already shown its notice, so only the status window has to be closed.
    if (!writeOutsideSolverInputs(run.solverFolder)) {
        closeSolutionStatusWindow();
        return;
    }
    reportProgressText("Processing started...");
    // Two steps more than there are stages: 10 stages give a range of 12, a model without stages
    // gives 2.
    reportProgressRange(run.stageCount + 2);
    reportProgressPosition(0);
    if (!startOutsideSolverRun(run, nowMilliseconds())) {
        closeSolutionStatusWindow();
        return;
    }
    // Started last, so a failed deck or start leaves no timer behind and the first tick finds a
    // started run.
    state.timer = startRepeatingTimer(2000, pollOutsideSolverProgress);
}
