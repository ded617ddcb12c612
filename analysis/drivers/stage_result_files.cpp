// Stage result files and end-of-run records of runs processed in several sessions. A
// run writes its steps into the working copy of the model file while its entry has no
// file of its own, else into the temporary result file, which takes the place of the
// entry's stage result file when the run ends with a solution.
#include "analysis/drivers/stage_result_files.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/consolidation_driver.h"
#include "analysis/drivers/dynamic_drivers.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/drivers/staged_construction.h"
#include "analysis/elements/library_element.h"
#include "analysis/drivers/time_integration.h"
#include "analysis/drivers/mode_superposition.h"
#include "attributes/records/load_combinations.h"
#include "model/analysis_kind.h"
#include "model/buffered_file_stream.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/stage_run_table.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "platform/file_primitives.h"
#include "platform/file_references.h"
#include "platform/notices.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// Name of the work file in the model folder. Parts closed during a run add the entry number to it,
// so entry 2 becomes "Kes__Dun.2".
const char* const temporaryResultFileName = "Kes__Dun";
// A non-empty path here means a temporary file is in use. getRunResultPath hands out this very
// buffer, and its callers compare pointers, not text, to learn whether results go to the temporary
// file.
FileSpec temporaryResultFileSpec = {};
// Filled by readRestartRecord from the record's header, or worked out from the model file's
// version when the header carries none.
int32_t restartRecordVersion = 0;
// Position in the result step list at which the stored run ended; set while a dynamic, field or
// consolidation state block is read.
int32_t restartCatalogueIndex = 0;

namespace {

// Two independent snapshots. liveCopy is what commitStageRunFiles falls back on after a run
// without a solution, so it must be taken before setStageRestartPoint changes the table.
StageRunTable liveCopy, allCopy;
// From the set-up of the run's entry to its commit. Kept apart from the kind of run: a
// field run solves its initial state with the transient switch off, and that step's
// results must go where the rest of the run's go.
bool sessionRunOpen = false;
// The entry the run began with, and the parts of the run already closed in output to
// multiple files: each lies in a work file of its own until the run is committed, so
// that a run without a solution leaves the stored runs' files as they were.
int16_t sessionFirstEntry = 0;
// Pairs an entry with the work file its results were moved to. On commit that file is renamed to
// the entry's stage file name; without a solution it is removed.
struct ClosedRunPart {
    int16_t entry;
    std::string path;
};
std::vector<ClosedRunPart> closedRunParts;

StageRunTable& table() { return stageTables.stageRunTable; }

// The records are read and written in this machine's order, with reals as doubles.
struct NativeRecordOrder {
    // The flags are saved by the member initialisers, before the constructor body switches them.
    // An instance has to be alive during the buffered reads of a record, and its destructor puts
    // the flags back on every way out of the scope.
    bool swap = modelFileState.modelFileByteSwap, doubles = modelFileState.realsStoredAsDoubles;
    NativeRecordOrder() {
        modelFileState.modelFileByteSwap = false;
        modelFileState.realsStoredAsDoubles = true;
    }
    ~NativeRecordOrder() {
        modelFileState.modelFileByteSwap = swap;
        modelFileState.realsStoredAsDoubles = doubles;
    }
};

// A count of zero or less succeeds without touching the pointer, so empty arrays may be passed as
// they are.
bool put(FILE* file, const void* bytes, int32_t n) { return n <= 0 || writeFileChunked(file, bytes, n); }

bool isDirectIntegration() { return dynamicSettings.solutionMethod == solveByDirectIntegration; }

// ---- the dynamic state block ----

void writeDynamicRestartState(FILE* file) {
    // The block carries no field names or lengths: readDynamicRestartState must take the same
    // items in the same order, under the same solution method and integration method. Vectors go
    // out as n doubles, so 300 equations' worth of entries take 2400 bytes each.
    int32_t n = solveState.systemVectorLength;
    int32_t index = dynamicCatalogueCursor;
    put(file, &index, 4);
    put(file, responseVelocity, n * 8);
    put(file, responseAcceleration, n * 8);
    if (isDirectIntegration()) {
        for (int32_t c = 0; c < solveState.dofTableComponentCount; ++c) put(file, solveState.dofTable[c], solveState.dofTableNodeCount * 4);
        put(file, responseDisplacement, n * 8);
        if (dynamicSettings.integrationMethod == integrateCentralDifference) put(file, responsePreviousDisplacement, n * 8);
        for (int32_t e = 0; e < getSolveElementViewCount(); ++e) {
            const LibraryElement* element = getSolveElementView(e);
            // One byte goes out for each view, also where there is no element, so that the number
            // of bytes equals the view count the reader loops over.
            uint8_t open = element && element->interfaceOpen ? 1 : 0;
            put(file, &open, 1);
        }
    } else if (dynamicSettings.solutionMethod == solveByModeSuperposition) {
        // The length written is the vector's own, while the reader works it out as three values
        // per mode; both must come to the same number.
        put(file, modalStepState.data(), (int32_t)modalStepState.size() * 8);
        if (dynamicSettings.integrationMethod == integrateCentralDifference) {
            put(file, modalCurrentDisplacement.data(), (int32_t)modalCurrentDisplacement.size() * 8);
            put(file, modalPreviousDisplacement.data(), (int32_t)modalPreviousDisplacement.size() * 8);
        }
    }
}

bool readDynamicRestartState(FILE* file) {
    int32_t n = solveState.systemVectorLength;
    if (!readBufferedLongs(file, &restartCatalogueIndex, 1) || !readBufferedDoubles(file, responseVelocity, n) ||
        !readBufferedDoubles(file, responseAcceleration, n))
        return false;
    if (isDirectIntegration()) {
        // The stored table of equation numbers is read into a scratch row just to bring the stream
        // to the displacements; the current table stays as it is. At least one element is
        // allocated, so data() is valid even with no nodes.
        std::vector<int32_t> snapshot(solveState.dofTableNodeCount > 0 ? solveState.dofTableNodeCount : 1);
        for (int32_t c = 0; c < solveState.dofTableComponentCount; ++c)
            if (!readBufferedLongs(file, snapshot.data(), solveState.dofTableNodeCount)) return false;
        if (!readBufferedDoubles(file, responseDisplacement, n)) return false;
        // The stored displacement of the step before, not the start formula
        // u - dt v + dt^2 a / 2: that one would put the continued steps off the whole run's.
        if (dynamicSettings.integrationMethod == integrateCentralDifference &&
            !readBufferedDoubles(file, responsePreviousDisplacement, n))
            return false;
        for (int32_t e = 0; e < getSolveElementViewCount(); ++e) {
            // The byte is consumed before the element is looked up, since a view without an
            // element has its byte in the record too.
            uint8_t open = 0;
            if (!readBufferedBytes(file, &open, 1)) return false;
            if (LibraryElement* element = getSolveElementView(e)) element->interfaceOpen = open;
        }
    } else if (dynamicSettings.solutionMethod == solveByModeSuperposition) {
        // There cannot be more modes than equations: 10 requested modes on 6 equations give p = 6
        // and 18 stored values.
        int32_t p = std::min<int32_t>(dynamicSettings.modeCount, solveState.equationCount);
        modalStepState.assign(3 * (size_t)p, 0.0);
        if (!readBufferedDoubles(file, modalStepState.data(), 3 * p)) return false;
        // Both vectors get their size under every integration method; they stay zero unless the
        // central difference values follow in the record.
        modalCurrentDisplacement.assign(p, 0.0);
        modalPreviousDisplacement.assign(p, 0.0);
        if (dynamicSettings.integrationMethod == integrateCentralDifference &&
            (!readBufferedDoubles(file, modalCurrentDisplacement.data(), p) ||
             !readBufferedDoubles(file, modalPreviousDisplacement.data(), p)))
            return false;
        // Reached only after all the modal values were read, so a short record does not raise the
        // flag.
        modalStateRestored = true;
    }
    return true;
}

// Transient field runs keep each node's latest value; seepage also the value at the
// end of the step before.
void writeFieldRestartState(FILE* file, bool seepage) {
    // A staged run counts its steps in the stage list, any other in the transient list. The
    // position leads the block because the reader checks it before it touches a node.
    int32_t index = resultArea.resultStepCatalogue[analysisSettings.staged ? stageStepList : transientStepList].position;
    put(file, &index, 4);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const NodeFieldHistory* h = getNodeFieldHistory(modelTables.nodeTable[i]);
        // Nodes without a history leave no mark in the record. The values therefore find their way
        // back only if the same nodes have histories, in the same table order, when the block is
        // read.
        if (!h) continue;
        put(file, &h->current, 8);
        if (seepage) put(file, &h->previous, 8);
    }
}

// The same values back into the histories of a continued run; a heat run's iterate starts
// from them too, as it would after the step before.
bool readFieldRestartState(FILE* file, bool seepage) {
    // A negative position belongs to no stored step, so the record is refused before any history
    // is changed.
    if (!readBufferedLongs(file, &restartCatalogueIndex, 1) || restartCatalogueIndex < 0) return false;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        NodeFieldHistory* h = getNodeFieldHistory(modelTables.nodeTable[i]);
        if (!h) continue;
        if (!readBufferedDoubles(file, &h->current, 1)) return false;
        if (seepage && !readBufferedDoubles(file, &h->previous, 1)) return false;
        if (!seepage) h->iterate = h->current;
    }
    return true;
}

// A consolidation run keeps the values of its last step, which the next step's flow rows
// start from; the count guards against a record of another numbering.
// A staged consolidation coupled with a transient field goes on from the field's heads too.
bool carriesTransientField() { return analysisSettings.staged && coupledRun && isTransientFieldAnalysis(); }

// Layout: list position, value count, the values, then the plastic state with its own count if
// there is one, and last the field block for a staged run coupled with a transient field. The
// reader decides by the same two conditions which of the optional parts to expect.
void writeConsolidationRestartState(FILE* file) {
    int32_t index = resultArea.resultStepCatalogue[analysisSettings.staged ? stageStepList : transientStepList].position;
    put(file, &index, 4);
    put(file, &consolidationStepValueCount, 4);
    put(file, consolidationStepValues, consolidationStepValueCount * 8);
    if (consolidationPlasticState) {
        int32_t n = (int32_t)consolidationPlasticState->size();
        put(file, &n, 4);
        put(file, consolidationPlasticState->data(), n * 8);
    }
    if (carriesTransientField()) writeFieldRestartState(file, true);
}

bool readConsolidationRestartState(FILE* file) {
    int32_t count = -1;
    if (!readBufferedLongs(file, &restartCatalogueIndex, 1) || restartCatalogueIndex < 0 ||
        !readBufferedLongs(file, &count, 1))
        return false;
    // The array must already be allocated for this run, as its length is what the stored count is
    // compared with; values are read straight into it.
    if (!consolidationStepValues || count != consolidationStepValueCount ||
        !readBufferedDoubles(file, consolidationStepValues, count))
        return false;
    if (consolidationPlasticState) {
        // A record of a linear skeleton ends here; the count is checked against what is left.
        int32_t n = -1;
        // The bound keeps a damaged count from asking for a huge allocation: with 4100 bytes left
        // in the record, at most 512 doubles are accepted.
        if (!readBufferedLongs(file, &n, 1) || n < 0 || n > (bufferedStream.readLimit - bufferedStream.position) / 8)
            return false;
        consolidationPlasticState->assign((size_t)n, 0.0);
        if (!readBufferedDoubles(file, consolidationPlasticState->data(), n)) return false;
    }
    if (!carriesTransientField()) return true;
    // The field block begins with a list position of its own, and reading it overwrites
    // restartCatalogueIndex. The writer stored the same position twice, so a difference shows that
    // the stream is out of step with the layout.
    int32_t index = restartCatalogueIndex;
    return readFieldRestartState(file, true) && restartCatalogueIndex == index;
}

// A staged run keeps the state its stages ended with: displacements, stresses and the
// forces released for the stages after it.
void writeStagedRestartState(FILE* file) {
    // The state is flattened into one list of doubles whose make-up is known to saveStagedRunState
    // and restoreStagedRunState alone; here it is just a count and its values.
    std::vector<double> values;
    saveStagedRunState(&values);
    int32_t n = (int32_t)values.size();
    put(file, &n, 4);
    put(file, values.data(), n * 8);
}

bool readStagedRestartState(FILE* file) {
    int32_t n = -1;
    // The same limit as for the plastic state: the count may not exceed the doubles that fit into
    // the rest of the record.
    if (!readBufferedLongs(file, &n, 1) || n < 0 || n > (bufferedStream.readLimit - bufferedStream.position) / 8)
        return false;
    std::vector<double> values((size_t)n, 0.0);
    return readBufferedDoubles(file, values.data(), n) && restoreStagedRunState(values);
}

// A staged seepage-stress run keeps its structure's state, then its field's (with the
// catalogue position).
void writeCoupledStagedRestartState(FILE* file) {
    // The structure comes first because its block has its own length in front, which lets the
    // field's values follow directly.
    writeStagedRestartState(file);
    writeFieldRestartState(file, true);
}

// The field is read only once the structure's state has been accepted.
bool readCoupledStagedRestartState(FILE* file) { return readStagedRestartState(file) && readFieldRestartState(file, true); }

// The kind of block is not stored in the record. Writer and reader both derive it from the current
// settings through chooseRestartBlock, so a change to that choice also changes how existing
// records are read.
enum RestartBlock { blockNone, blockDynamic, blockHeat, blockSeepage, blockConsolidation, blockStaged, blockCoupledStaged };

// A coupled run keeps its field's values: its structure is solved afresh at every output step.
RestartBlock chooseRestartBlock() {
    // The order of the tests matters. A staged consolidation coupled with a field must pass the
    // first test by and reach blockConsolidation, which carries the field's values itself. Without
    // allocated step values it falls through to the family tests, and at the end to blockStaged.
    if (analysisSettings.staged) {
        if (coupledRun && !isGeotechnicalConsolidation()) return blockCoupledStaged;
        if (isContinuableConsolidation() && consolidationStepValues) return blockConsolidation;
        // A staged heat or seepage run goes on from its nodes' field.
        if (analysisSettings.analysisFamily == analysisHeat) return blockHeat;
        if (analysisSettings.analysisFamily == analysisSeepage) return blockSeepage;
        return blockStaged;
    }
    // Coupling is tested before the plain kinds, since the field test further down turns coupled
    // analyses away.
    if (coupledRun && isTransientFieldAnalysis()) return isHeatFieldKind() ? blockHeat : blockSeepage;
    if (isDynamicStructural()) return blockDynamic;
    if (isTransientFieldAnalysis() && !analysisSettings.coupled)
        return isHeatKind() ? blockHeat : isSeepageKind() ? blockSeepage : blockNone;
    // Without step values there is nothing to continue from, and blockNone makes
    // writeRestartRecord leave the file alone.
    if (isContinuableConsolidation() && consolidationStepValues) return blockConsolidation;
    return blockNone;
}

// A failure gives -1, which makes the callers' comparisons of the size with an offset fail without
// a separate test.
int64_t fileSize(FILE* file) {
    int64_t size = 0;
    return getFileSize(file, &size) ? -1 : size;
}

// A negative result means that the analysis has no list of result steps; callers test for it
// before they index the catalogue.
int16_t activeCatalogueKind() { return selectResultStepCatalogue(); }

}  // namespace

// A coupled analysis counts only while its coupled run is under way; otherwise the field part has
// to stand alone.
bool isContinuableFieldRun() {
    return (isTransientFieldAnalysis() && (!analysisSettings.coupled || coupledRun)) || isContinuableConsolidation();
}

// Decides whether the table of stage runs is used at all. Nonlinear load combinations are not
// included, and trimResultFileForRestart asks for them separately.
bool isMultiSessionRun() {
    return analysisSettings.staged || isDynamicStructural() || isTransientFieldAnalysis() || isContinuableConsolidation();
}

void saveLiveStageTable() { liveCopy = table(); }
// Puts back just the entries, the count and the current entry. The backups kept in the same table
// stay as they are now, unlike with restoreAllStageTables, which returns everything.
void restoreLiveStageTable() {
    std::memcpy(table().entries, liveCopy.entries, sizeof liveCopy.entries);
    table().stageRunCount = liveCopy.stageRunCount;
    table().currentStageRun = liveCopy.currentStageRun;
}
void saveAllStageTables() { allCopy = table(); }
void restoreAllStageTables() { table() = allCopy; }

// Creates or empties the file, records its path and name in the spec and writes the record mark as
// its first four bytes. On success the caller owns the open handle and must close it; on failure
// the handle is null and the user has been told.
bool createFileInModelFolder(const char* name, FileSpec* spec, FILE** handle) {
    if (!spec->path) prepareOpenFileRecord(spec);
    char path[1400];
    makeModelFolderPath(name, path, sizeof path);
    // Without a model path there is no folder to work in, and the file is opened only after its
    // path has fitted into the spec.
    FILE* file = modelFilePath[0] && copyFilePathBounded(spec->path, path) ? openFileStream(path, "w+b") : nullptr;
    if (file) {
        copyFilePathBounded(spec->name, name);
        uint32_t magic = restartRecordMagic;
        file = fwrite(&magic, 4, 1, file) == 1 ? file : (fclose(file), nullptr);
    }
    *handle = file;
    if (!file) {
        showNotice("Failure while creating the temporary file!");
        return false;
    }
    return true;
}

bool createTemporaryResultFile(FileSpec* spec, FILE** handle) {
    return createFileInModelFolder(temporaryResultFileName, spec, handle);
}

void deleteStageResultFile(int32_t n) {
    // An entry without a file of its own has its results in the model file, so there is nothing of
    // its own to delete.
    if (n < 0 || n >= stageRunCapacity || !table().entries[n].ownFile) return;
    char path[1400];
    makeStageResultFilePath(n, path, sizeof path);
    remove(path);
}

// Needs the entry's own-file flag set beforehand and the temporary file closed. The old stage file
// is removed first because on Windows rename fails while the target exists.
void installStageResultFile() {
    int16_t e = table().currentStageRun;
    if (e < 0 || !table().entries[e].ownFile || !temporaryResultFileSpec.path || !temporaryResultFileSpec.path[0]) return;
    char path[1400];
    makeStageResultFilePath(e, path, sizeof path);
    // The temporary file is complete: it simply takes the stage file's name.
    remove(path);
    rename(temporaryResultFileSpec.path, path);
}

const char* getRunResultPath() {
    const StageRunTable& t = table();
    int16_t e = t.currentStageRun;
    // Entries after the first use the temporary file whatever their flag says; the first does so
    // only with a file of its own. Outside an open session the answer is the result path, or the
    // model file if that is empty.
    bool own = sessionRunOpen && e >= 0 && (e > 0 || t.entries[e].ownFile);
    if (own && temporaryResultFileSpec.path && temporaryResultFileSpec.path[0]) return temporaryResultFileSpec.path;
    return analysisResultPath[0] ? analysisResultPath : modelFilePath;
}

// The given start is meant for the model file and is returned unchanged unless the run writes to
// the temporary file.
int64_t getRunResultStart(int32_t modelFileStart) {
    if (getRunResultPath() != temporaryResultFileSpec.path) return modelFileStart;
    const SequentialProcessing& q = analysisSetup.sequentialProcessing;
    const StageRunEntry& e = table().entries[table().currentStageRun];
    // An appending session goes on where the previous end record stood and writes over it. With a
    // record at 5000, trimResultFileForRestart copies the bytes below 5000 and the new steps begin
    // at 5000.
    if (q.continuation && q.startStage > 0 && q.outputMode == outputAppend && e.recordOffset > 0) return e.recordOffset;
    return stageFileDataStart;
}

// Appends the state needed to continue after lastStep behind the results just written, and notes
// the stages and the place in the current entry. Silent solves and runs without output are left
// out, as are kinds without a state block.
void writeRestartRecord(int32_t lastStep) {
    StageRunTable& t = table();
    int16_t e = t.currentStageRun;
    if (e < 0 || e >= stageRunCapacity || solveState.silentSolveFlag || !resultOutputEnabled || chooseRestartBlock() == blockNone)
        return;
    FILE* file = openFileStream(getRunResultPath(), "r+b");
    if (!file) return;
    StageRunEntry& entry = t.entries[e];
    // The range follows from the entry before: if that one ended with stage 4, this one starts at
    // 5. In an appended entry the first stage stays and only the last one moves on.
    entry.firstStage = (int16_t)(e == 0 ? 0 : t.entries[e - 1].lastStage + 1);
    entry.lastStage = (int16_t)lastStep;
    // Has to be taken before the transfer starts, for this is the place where readRestartRecord
    // and the two checks look for the mark.
    entry.recordOffset = resultWritePosition;
    beginBufferedWrite(file, resultWritePosition);
    // Sixteen bytes of header, then two short stage numbers, then the state block. The counts let
    // a later session see whether the model still has the tables the state was made for.
    int32_t head[4] = {(int32_t)restartRecordMagic, restartRecordVersionWritten, modelTables.nodeCount,
                       modelTables.elementCount};
    put(file, head, sizeof head);
    // Runs without stages store zeros, which keeps the header the same length for every kind.
    int16_t ids[2] = {0, 0};
    if (analysisSettings.staged && entry.firstStage < stageTables.stageCount &&
        entry.lastStage < stageTables.stageCount) {
        entry.firstStageId = ids[0] = stageTables.stageTable[entry.firstStage]->serialNumber;
        entry.lastStageId = ids[1] = stageTables.stageTable[entry.lastStage]->serialNumber;
    }
    put(file, ids, sizeof ids);
    switch (chooseRestartBlock()) {
    case blockDynamic: writeDynamicRestartState(file); break;
    case blockHeat: writeFieldRestartState(file, false); break;
    case blockSeepage: writeFieldRestartState(file, true); break;
    case blockConsolidation: writeConsolidationRestartState(file); break;
    case blockStaged: writeStagedRestartState(file); break;
    case blockCoupledStaged: writeCoupledStagedRestartState(file); break;
    default: break;
    }
    bool sound = flushWriteWindow(file, bufferedStream.windowOffset);
    // The transfer is ended even when the flush has failed, hence the call stands before the &&
    // and not after it.
    sound = endBufferedTransfer() && sound;
    fclose(file);
    // An offset of zero marks the entry as having no record, and readRestartRecord then refuses to
    // start from it.
    if (!sound) entry.recordOffset = 0;
}

// Restores the state at the end of the step before startPoint. A false result may come after some
// arrays were already filled, so the solver's state is not fit for continuing then.
bool readRestartRecord(int32_t startPoint) {
    if (startPoint < 1) return true;
    const StageRunTable& t = table();
    if (t.stageRunCount < 1) return false;
    // The wanted entry is the one that ended just before the start: starting at 6 needs an entry
    // whose last stage is 5. A start in the middle of an entry finds none and fails.
    int32_t i = -1;
    for (int16_t k = 0; k < t.stageRunCount && k < stageRunCapacity && i < 0; ++k)
        if (t.entries[k].lastStage == startPoint - 1) i = k;
    if (i < 0 || t.entries[i].recordOffset <= 0) return false;
    FILE* file = openStageResultFile(i);
    if (!file) return false;
    NativeRecordOrder native;
    int64_t size = fileSize(file);
    // An unknown size of -1 fails here, as does a file that ends at or before the record.
    bool sound = size > t.entries[i].recordOffset && beginBufferedRead(file, t.entries[i].recordOffset, size);
    int32_t magic = 0, word = 0, nodes = 0, elements = 0;
    int16_t ids[2];
    sound = sound && readBufferedLongs(file, &magic, 1) && (uint32_t)magic == restartRecordMagic;
    sound = sound && readBufferedLongs(file, &word, 1);
    // The second word has two meanings. Below 11 it is the record's version and the node count
    // follows; otherwise the record has no version and the word is the node count itself. So 2 is
    // read as a version, 5400 as 5400 nodes.
    if (sound && word < 11) {
        restartRecordVersion = word;
        sound = readBufferedLongs(file, &nodes, 1);
    } else if (sound) {
        nodes = word;
        restartRecordVersion = modelFileState.modelFileVersion > 118 ? 1 : 0;
    }
    sound = sound && readBufferedLongs(file, &elements, 1) && readBufferedShorts(file, ids, 2);
    // The state fits this model only when its tables are the ones the record was made for.
    sound = sound && nodes == modelTables.nodeCount && elements == modelTables.elementCount;
    if (sound) {
        switch (chooseRestartBlock()) {
        case blockDynamic: sound = readDynamicRestartState(file); break;
        case blockHeat: sound = readFieldRestartState(file, false); break;
        case blockSeepage: sound = readFieldRestartState(file, true); break;
        case blockConsolidation: sound = readConsolidationRestartState(file); break;
        case blockStaged: sound = readStagedRestartState(file); break;
        case blockCoupledStaged: sound = readCoupledStagedRestartState(file); break;
        // A kind without a state block has nothing to restore, so the start cannot be granted.
        default: sound = false; break;
        }
    }
    endBufferedTransfer();
    fclose(file);
    return sound;
}

// Looks at headers only and restores nothing. The result is 0 if the stored runs fit or there are
// none, 1 if the last record cannot be read or its counts differ, and 2 if the stages no longer
// match.
int16_t checkRestartCompatibility() {
    const StageRunTable& t = table();
    // The last finished entry is sought, stopping at the first one without an end; its record is
    // the one a continued run would build on.
    int32_t last = -1;
    for (int16_t k = 0; k < t.stageRunCount && k < stageRunCapacity && t.entries[k].lastStage >= 0; ++k) last = k;
    if (last < 0) return 0;
    const StageRunEntry& e = t.entries[last];
    FILE* file = openStageResultFile(last);
    if (!file) return 1;
    NativeRecordOrder native;
    int32_t words[4] = {};
    int16_t ids[2] = {};
    seekFileFromStart(file, e.recordOffset);
    bool read = fread(words, 4, 2, file) == 2;
    // Here too a second word below 11 is a version with both counts after it; otherwise it is
    // moved into the node count's place and only the element count is still to be read.
    if (read && words[1] < 11) read = fread(&words[2], 4, 2, file) == 2;
    else if (read) words[2] = words[1], read = fread(&words[3], 4, 1, file) == 1;
    read = read && fread(ids, 2, 2, file) == 2;
    fclose(file);
    if (!read || (uint32_t)words[0] != restartRecordMagic) return 1;
    // The bounds are tested before the entry is validated, so stages deleted since the last
    // session lead to the mismatch result.
    if (analysisSettings.staged && (e.firstStage >= stageTables.stageCount || e.lastStage >= stageTables.stageCount ||
                                    !isStageRunEntryValid(e) || ids[0] != e.firstStageId || ids[1] != e.lastStageId))
        return 2;
    if (words[2] != modelTables.nodeCount || words[3] != modelTables.elementCount) return 1;
    // The entries before the last have files of their own that remain part of the results, so
    // their stages must match as well.
    for (int32_t k = 0; k <= last; ++k)
        if (!isStageRunEntryValid(t.entries[k])) return 2;
    return 0;
}

bool confirmStagedRestart() {
    if (!analysisSettings.staged) return true;
    collectAnalysisElements();
    StageRunTable& t = table();
    // With no finished run stored there is nothing to contradict, and the user is not asked.
    if (t.stageRunCount < 1 || t.entries[0].lastStage < 0) return true;
    int16_t result = checkRestartCompatibility();
    if (result == 0) return true;
    const char* question =
        result == 1
            ? "The number of assigned elements is not compaitible with previous processing.   Processing will be "
              "started from stage 1."
            : "Mismatching stage ID.   Processing will be started from stage 1.";
    // Refusing gives false and leaves the table untouched. Agreeing reduces it to one empty entry,
    // so that the run starts again from the first stage.
    if (!askYesNo(question)) return false;
    t.stageRunCount = 1;
    clearStageRunEntry(&t.entries[0]);
    return true;
}

// Opens the session and chooses the entry it writes to. It must come before
// trimResultFileForRestart and the result path functions, which go by the current entry.
void setStageRestartPoint() {
    if (!isMultiSessionRun()) return;
    sessionRunOpen = true;
    StageRunTable& t = table();
    const SequentialProcessing& q = analysisSetup.sequentialProcessing;
    if (q.continuation) {
        // If no entry begins at the start stage, the run gets the place after the last one. With
        // entries for stages 0-4 and 5-9 and a start at 10, i is 2: appending then goes on in
        // entry 1, while separate files open entry 2.
        int16_t i = t.stageRunCount;
        for (int16_t k = 0; k < t.stageRunCount && k < stageRunCapacity; ++k)
            if (t.entries[k].firstStage == q.startStage) {
                i = k;
                break;
            }
        if (i >= stageRunCapacity) i = stageRunCapacity - 1;
        if (q.outputMode == outputAppend) {
            t.currentStageRun = (int16_t)(i > 0 ? i - 1 : 0);
        } else {
            t.currentStageRun = i;
            t.entries[i].ownFile = 1;
        }
    } else {
        // A fresh run uses entry 0. In append mode its flag is left alone, so that an entry
        // without a file keeps writing to the model file.
        if (q.outputMode != outputAppend) t.entries[0].ownFile = 1;
        t.currentStageRun = 0;
    }
    // Entries after the current one drop out of the count but keep their contents, from which
    // commitStageRunFiles can still tell which old files to delete.
    t.stageRunCount = (int16_t)(t.currentStageRun + 1);
    sessionFirstEntry = t.currentStageRun;
    closedRunParts.clear();
}

// Called after a step; starts a new file once the current one holds its full number of stages. The
// last step is excluded because the final part is closed by the commit.
void closeRunOutputFileAfterStep(int32_t step, int32_t lastStep) {
    StageRunTable& t = table();
    const SequentialProcessing& q = analysisSetup.sequentialProcessing;
    if (!sessionRunOpen || solveState.silentSolveFlag || !resultOutputEnabled || q.outputMode != outputMultipleFiles ||
        q.stagesPerFile < 1 || step >= lastStep)
        return;
    int16_t e = t.currentStageRun;
    if (e < 0 || e + 1 >= stageRunCapacity || !t.entries[e].ownFile) return;
    int32_t first = e == 0 ? 0 : t.entries[e - 1].lastStage + 1;
    // With three stages per file and a part starting at 0, steps 0 and 1 give 1 and 2 and the file
    // stays open; step 2 gives 3 and closes it, and the next part starts at 3.
    if (step + 1 - first < q.stagesPerFile || getRunResultPath() != temporaryResultFileSpec.path) return;
    // The part's end record, as a run ending here would leave it, so that a later
    // session can start at any part's end.
    writeRestartRecord(step);
    StageRunEntry& entry = t.entries[e];
    entry.firstStage = (int16_t)first;
    entry.lastStage = (int16_t)step;
    char name[40], path[1400];
    snprintf(name, sizeof name, "%s.%d", temporaryResultFileName, e);
    makeModelFolderPath(name, path, sizeof path);
    // The end record is already in the file at this point. It had to be written before the rename,
    // as writeRestartRecord opens the file by its temporary path.
    if (rename(temporaryResultFileSpec.path, path) != 0) {
        // The run goes on in the same file; its end record is written again at the end.
        entry.lastStage = -1;
        return;
    }
    closedRunParts.push_back({e, path});
    StageRunEntry& next = t.entries[e + 1];
    clearStageRunEntry(&next);
    next.ownFile = 1;
    next.firstStage = (int16_t)(step + 1);
    t.currentStageRun = (int16_t)(e + 1);
    t.stageRunCount = (int16_t)(e + 2);
    FILE* temporary = nullptr;
    // The handle is closed at once, since later writes open the file by its path.
    if (createTemporaryResultFile(&temporaryResultFileSpec, &temporary)) fclose(temporary);
    // The new file holds nothing but its mark, so the write positions of the finished part would
    // be wrong in it.
    resultWritePosition = resultStepEndPosition = stageFileDataStart;
}


// Prepares the files of a continued run in two steps: results of entry 0 still lying in the model
// file are moved to a stage file of their own, then the temporary file is created and, for
// appending, filled with what is kept. Relies on setStageRestartPoint having chosen the entry.
bool trimResultFileForRestart() {
    StageRunTable& t = table();
    const SequentialProcessing& q = analysisSetup.sequentialProcessing;
    bool kinds = isMultiSessionRun() || isNonlinearLoadCombination();
    if (!kinds || t.stageRunCount <= 0) return true;
    if (q.startStage > 0 && !t.entries[0].ownFile && t.entries[0].lastStage >= 0) {
        int16_t kind = activeCatalogueKind();
        ResultStepList* steps = kind >= 0 ? &resultArea.resultStepCatalogue[kind] : nullptr;
        // A continued coupled run moves the field area's steps too: the copy starts at
        // the first step of either list.
        ResultStepList* field = resultArea.continuedFieldSteps.count > 0 ? &resultArea.continuedFieldSteps : nullptr;
        // Becomes the lowest positive first offset of the two lists; offsets of zero mark steps
        // that are not stored and are passed over.
        int64_t f = 0;
        for (ResultStepList* list : {steps, field}) {
            int64_t first = 0;
            for (int32_t i = 0; list && i < list->count && first <= 0; ++i) first = list->offsets[i];
            if (first > 0 && (f <= 0 || first < f)) f = first;
        }
        char name[300];
        FileSpec spec = {};
        FILE* target = nullptr;
        // The flag is on only while the name is made. It is set for good after the copy has
        // succeeded, so a failure below leaves the entry with the model file.
        t.entries[0].ownFile = 1;
        makeStageResultFileName(0, name, sizeof name);
        t.entries[0].ownFile = 0;
        bool created = createFileInModelFolder(name, &spec, &target);
        releaseFileSpecBuffers(&spec);
        if (!created) return false;
        FILE* model = openFileStream(modelFilePath, "rb");
        NativeRecordOrder native;
        int64_t size = model ? fileSize(model) : -1;
        // Everything moves down by one distance. If f were 50000 and the data started at 100, the
        // shift would be 49900 and a step at 52000 would land at 2100.
        int64_t shift = f - stageFileDataStart;
        bool sound = model && f > 0 && size > f && copyFileRange(model, target, f, stageFileDataStart, size - f);
        // Every stored step's directory, the stages' sub-steps too (a stage's entry names
        // its first sub-step's), each rewritten once at its new place.
        std::vector<int64_t*> places;
        for (int32_t i = 0; steps && i < steps->count; ++i) {
            places.push_back(&steps->offsets[i]);
            ResultStepList* sub = steps->nested ? &steps->nested[i] : nullptr;
            for (int32_t k = 0; sub && k < sub->count; ++k) places.push_back(&sub->offsets[k]);
        }
        for (int32_t i = 0; field && i < field->count; ++i) places.push_back(&field->offsets[i]);
        std::vector<int64_t> rewritten;
        for (int64_t* place : places) {
            if (!sound || *place <= 0) continue;
            if (std::find(rewritten.begin(), rewritten.end(), *place) == rewritten.end()) {
                rewritten.push_back(*place);
                // The directory is read from the model file, where its offsets are still the old
                // ones, and goes to the copy with each positive offset reduced. Zero entries stand
                // for absent data and must stay zero.
                sound = readResultDirectory(model, *place);
                for (int64_t& entry : resultArea.resultDirectory)
                    if (entry > 0) entry -= shift;
                sound = sound && writeResultDirectoryAt(target, *place - shift);
            }
        }
        // The lists are changed only after all directories are done, because the loop above still
        // needs the old places. A step and its first sub-step may hold the same offset, but each
        // is a variable of its own and is moved once.
        for (int64_t* place : places)
            if (sound && *place > 0) *place -= shift;
        if (model) fclose(model);
        // Flushing before the close brings out write errors while the tables can still be left
        // unchanged.
        sound = fflush(target) == 0 && sound;
        fclose(target);
        if (!sound) return false;
        // The end record was copied along with the results, so its place moves by the same
        // distance.
        t.entries[0].recordOffset -= shift;
        t.entries[0].ownFile = 1;
    }
    FILE* temporary = nullptr;
    if (!createTemporaryResultFile(&temporaryResultFileSpec, &temporary)) return false;
    bool sound = true;
    int16_t e = t.currentStageRun;
    // Copies the results up to the old end record, not the record itself, as the new steps start
    // there. This must follow the move above, which may just have changed the entry's file and its
    // offset.
    if (q.startStage > 0 && q.outputMode == outputAppend && t.entries[e].recordOffset > stageFileDataStart) {
        FILE* source = openStageResultFile(e);
        sound = source && copyFileRange(source, temporary, stageFileDataStart, stageFileDataStart,
                                        t.entries[e].recordOffset - stageFileDataStart);
        if (source) fclose(source);
    }
    fclose(temporary);
    return sound;
}

// Lists the stages a new session may start from: the first stage of each stored run and the one
// after the last. The table is saved first because the entry behind the last one may be
// overwritten here.
void buildRestartPointList() {
    saveLiveStageTable();
    StageRunTable& t = table();
    SequentialProcessing& q = analysisSetup.sequentialProcessing;
    int16_t n = 0;
    int16_t used = std::min<int16_t>(t.stageRunCount, stageRunCapacity);
    for (int16_t i = 0; i < used && n < restartPointCapacity; ++i) {
        if (t.entries[i].lastStage < 0 && i > 0) break;
        q.restartPoints[n++] = t.entries[i].firstStage;
        // Only entry 0 can get here without an end; its first stage is then the single choice.
        if (t.entries[i].lastStage < 0) {
            q.restartPointCount = n;
            return;
        }
    }
    // Two runs over stages 0-4 and 5-9 give the points 0, 5 and 10. If the last entry has no end,
    // its -1 makes this 0, and no further point is offered.
    int32_t a = used > 0 ? t.entries[used - 1].lastStage + 1 : 0;
    // A field run's number of steps is the last session's end: its runs have no bound, or
    // the end of the last would never be offered.
    int32_t bound = INT16_MAX;
    if (analysisSettings.staged) bound = stageTables.stageCount;
    else if (isNonlinearLoadCombination()) bound = attributeSetTables.loadCombinationCount;
    // With exactly 10 stages the point 10 is not offered, since no stage is left to run. A free
    // entry is needed too, as the new run's first stage is noted in it.
    if (a > 0 && a < bound && n < restartPointCapacity && used < stageRunCapacity) {
        q.restartPoints[n++] = (int16_t)a;
        clearStageRunEntry(&t.entries[used]);
        t.entries[used].firstStage = (int16_t)a;
    }
    // The list holds at least one point, the very beginning.
    q.restartPointCount = n > 0 ? n : 1;
    if (n == 0) q.restartPoints[0] = 0;
}

// Tells whether entry n can still be used. An entry without an end or without a record passes, as
// it makes no claim about a file.
bool checkStageResultFile(int32_t n) {
    const StageRunEntry& e = table().entries[n];
    if (e.lastStage < 0 || e.recordOffset <= 0) return true;
    if (n > 0 && !e.ownFile) return false;
    char name[300];
    makeStageResultFileName(n == 0 && !e.ownFile ? -1 : n, name, sizeof name);
    FILE* file = openStageResultFile(n);
    if (!file) {
        showNoticeFormat("The secondary file \"%s\" is not accessible.", name);
        return false;
    }
    NativeRecordOrder native;
    uint32_t magic = 0;
    seekFileFromStart(file, e.recordOffset);
    // Only the mark at the noted offset is read. A file that was replaced or cut short since then
    // will not have it there, and the entry is given up.
    bool read = fread(&magic, 4, 1, file) == 1;
    fclose(file);
    if (!read || magic != restartRecordMagic) {
        showNoticeFormat("The file  \"%s\". has been re-initialized.", name);
        return false;
    }
    if (analysisSettings.staged && !isStageRunEntryValid(e)) {
        showNoticeFormat("The stage ID does not match in file \"%s\".", name);
        return false;
    }
    return true;
}

// Keeps the first n entries and drops the rest, together with the backup of the same family and
// the result steps that belonged to them.
void truncateStageTable(int32_t n) {
    StageRunTable& t = table();
    t.stageRunCount = (int16_t)(n < 1 && isMultiSessionRun() ? 1 : std::max<int32_t>(n, 0));
    bool field = isFieldStageFamily();
    StageRunEntry* backup = field ? t.fieldStageRunBackup : t.structuralStageRunBackup;
    // Must be read before the loop below, which clears this entry.
    int32_t cutAt = n >= 0 && n < stageRunCapacity ? t.entries[n].firstStage : 0;
    for (int32_t i = std::max<int32_t>(n, 0); i < stageRunCapacity; ++i) {
        clearStageRunEntry(&t.entries[i]);
        clearStageRunEntry(&backup[i]);
    }
    (field ? t.fieldBackupCount : t.structuralBackupCount) = t.stageRunCount;
    t.currentStageRun = 0;
    int16_t kind = activeCatalogueKind();
    if (kind < 0 || kind == nonlinearStepList) return;
    ResultStepList& steps = resultArea.resultStepCatalogue[kind];
    // The step numbers are taken to be ascending. With a cut at stage 5 and steps numbered 0 to 8,
    // the first five stay.
    int32_t keep = 0;
    while (keep < steps.count && steps.stepNumbers[keep] < cutAt) ++keep;
    resizeResultStepList(&steps, keep);
    // The position may have pointed behind the cut and is brought back to the new end of the list.
    steps.position = std::min(steps.position, keep);
}

void validateStageFiles() {
    StageRunTable& t = table();
    saveOrRestoreStageTable(isFieldStageFamily() ? 1 : 0, true);
    if (!isMultiSessionRun()) {
        t.stageRunCount = 1;
        return;
    }
    // The first unusable entry ends the table, because the runs after it continue from its final
    // state. If entry 2 of 0 to 3 fails, entries 0 and 1 remain.
    for (int16_t i = 0; i < t.stageRunCount && i < stageRunCapacity; ++i)
        if (!checkStageResultFile(i)) {
            truncateStageTable(i);
            t.stageRunCount = i;
            break;
        }
    // A failure of the very first entry leaves a count of zero, which is raised so that the table
    // keeps one entry to work with.
    if (t.stageRunCount < 1) t.stageRunCount = 1;
}

// Ends the session. With a solution the work files take the places of the old stage files; without
// one the table returns to its saved copy and the stored files stay. The work files are gone
// afterwards in both cases.
void commitStageRunFiles(bool solved, int16_t countBeforeRun) {
    StageRunTable& t = table();
    sessionRunOpen = false;
    if (isMultiSessionRun()) {
        if (solved) {
            // Covers old entries beyond the new end. If there were four entries and the run used 1
            // and 2, the files of 1, 2 and 3 are deleted. This has to precede the renames below,
            // or the new files would be removed.
            int32_t end = std::max<int32_t>(countBeforeRun, t.currentStageRun + 1);
            for (int32_t k = std::min(sessionFirstEntry, t.currentStageRun); k < end; ++k) deleteStageResultFile(k);
            for (const ClosedRunPart& part : closedRunParts) {
                char path[1400];
                makeStageResultFilePath(part.entry, path, sizeof path);
                rename(part.path.c_str(), path);
            }
            // installStageResultFile does nothing for an entry without this flag, so it must be
            // set first.
            if (t.currentStageRun > 0) t.entries[t.currentStageRun].ownFile = 1;
            t.stageRunCount = (int16_t)(t.currentStageRun + 1);
            installStageResultFile();
        } else {
            restoreLiveStageTable();
        }
    }
    for (const ClosedRunPart& part : closedRunParts)
        if (!solved) remove(part.path.c_str());
    closedRunParts.clear();
    // After a successful installation the file no longer has this name and the call finds nothing;
    // otherwise it discards the unused work file.
    if (temporaryResultFileSpec.path && temporaryResultFileSpec.path[0]) remove(temporaryResultFileSpec.path);
    releaseFileSpecBuffers(&temporaryResultFileSpec);
    // The emptied spec makes getRunResultPath return the result path or the model file again.
    temporaryResultFileSpec = FileSpec{};
}
