// Imported pore pressures: read from another model file's results, and listed.
#include "attributes/records/imported_pore_pressures.h"

#include "analysis/recovery/pore_pressures.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/property_kinds.h"
#include "exchange/analysis_data_source.h"
#include "model/analysis_kind.h"
#include "model/companion_files.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "model/stage_files.h"
#include "model/stage_window.h"
#include "platform/file_references.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int16_t modelFileType = 1, porePressureListingType = 31;

}  // namespace

namespace {

// The Open dialog and the stored step to take (asked for when the file keeps several),
// then the element-node pore pressures of that step; false, with the program's notice,
// when the user cancels or the values do not fit the meshes. The chosen path and step are
// left in path and step. A stress model reads a seepage model of its mesh.
bool readChosenPorePressures(std::vector<double>& values, std::string& path, SourceStep& step, bool fromSeepage) {
    path = chooseDataFile(modelFileType);
    if (path.empty() || !chooseAnalysisDataStep(path.c_str(), fromSeepage, &step)) return false;
    // Stress runs keep the meshes' pressures apart; a seepage run's are those of every
    // element node, which are the meshes' when only meshes carry elements.
    bool solved = false, located = true;
    bool found = readResultGroupOfModelFile(path.c_str(), resultMeshPorePressures, &values, &solved, fromSeepage,
                                            &step, &located) ||
                 (solved && located &&
                  readResultGroupOfModelFile(path.c_str(), resultSeepagePorePressures, &values, &solved, fromSeepage,
                                             &step, &located));
    if (!found) {
        // The chosen step's results missing from the file are no lack of pore pressures.
        showNotice(located ? "No pore pressure data." : "Failed to locate the analysis data.");
        return false;
    }
    if ((int32_t)values.size() != countElementNodeEntries()) {
        showNotice("Size of the pore pressure data does not match with the current model.");
        return false;
    }
    return true;
}

bool refusedWithoutStageWindow() {
    if (!analysisSettings.staged || stageWindow) return false;
    showNotice("Set the current model stage.  Open the 'Sequential Stage' dialog.");
    return true;
}

int32_t countMeshElements() {
    int32_t count = 0;
    visitMeshElements([](Element*, void* context) { ++*static_cast<int32_t*>(context); }, &count);
    return count;
}

}  // namespace

bool importPorePressuresFromModel() {
    if (refusedWithoutStageWindow()) return false;
    std::vector<double> values;
    std::string path;
    SourceStep step;
    if (!readChosenPorePressures(values, path, step, false)) return false;
    setImportedPorePressures(values.data(), (int32_t)values.size());
    initialPorePressuresImported = 1;
    return true;
}

void importSeepagePorePressures(WaterTableDefinition& record, bool withGradients) {
    if (refusedWithoutStageWindow()) return;
    // A cancelled or refused choice keeps what the record held: it is replaced only once
    // the new pore pressures have been read and fit the meshes.
    std::vector<double> values;
    std::string path;
    SourceStep step;
    if (!readChosenPorePressures(values, path, step, true)) return;
    releaseImportedWaterTableValues(record);
    record.realCount = (int32_t)values.size();
    record.reals = allocateArray<double>(record.realCount);
    std::copy(values.begin(), values.end(), record.reals);
    modelFileState.modelModifiedFlag = 1;
    if (!withGradients) return;
    bool solved = false, stored = false;
    if (!readResultGroupOfModelFile(path.c_str(), resultElementGradients, &values, &solved, true, &step, nullptr, &stored)) {
        // A run that kept no gradients is run again; a block that cannot be read is no data.
        showNotice(stored ? "No gradient data." : "Solve seepage model again to import seepage gradient data.");
        return;
    }
    // One block of each component over the elements in mesh order.
    const int32_t dimension = analysisSettings.analysisDimension == 3 ? 3 : 2, elements = countMeshElements();
    if (elements <= 0 || (int64_t)values.size() != (int64_t)dimension * elements) {
        showNotice("Size of the gradient data does not match with the current model.");
        return;
    }
    for (int32_t c = 0; c < dimension; ++c) {
        record.points[c] = allocateArray<double>(elements);
        std::copy(values.begin() + (ptrdiff_t)c * elements, values.begin() + (ptrdiff_t)(c + 1) * elements,
                  record.points[c]);
    }
    record.pointCount = elements;
}

bool savePorePressureListing(const WaterTableDefinition* record) {
    const char* filter = nullptr;
    const char* extension = nullptr;
    getDataFileFilter(porePressureListingType, &filter, &extension);
    std::string path = chooseFilePath(true, programFrameWindow(), filter, extension, "PorePressure.txt", 0);
    if (path.empty()) return false;
    // Numbered as a run numbers them, also before the first solve.
    collectAnalysisElements();
    // The elements of the meshes, with their first element-node slot and their place in
    // the meshes' order, which is that of the imported gradients.
    struct Place {
        int32_t slot, index;
    };
    std::unordered_map<const Element*, Place> places;
    struct Walk {
        std::unordered_map<const Element*, Place>* places;
        int32_t at, index;
    } walk{&places, 0, 0};
    visitMeshElements(
        [](Element* element, void* context) {
            auto* w = static_cast<Walk*>(context);
            (*w->places)[element] = Place{w->at, w->index++};
            w->at += element->nodeCount;
        },
        &walk);
    std::string text = "                   Imported Pore Pressure Data\n"
                       "                   ---------------------------\n\n"
                       "Element No.     *------ Nodes ----\n";
    char field[40];
    // The elements' pressures as a run takes them: none in barriers and unassigned ones.
    // A stress model lists its water-table record's import, which is handed over as the
    // seepage models' imported pressures are.
    const std::vector<double> held(importedPorePressures, importedPorePressures + importedPorePressureCount);
    if (record) setImportedPorePressures(record->reals, record->realCount);
    bool fits = importedPorePressures && importedPorePressureCount == walk.at && distributeImportedPorePressures();
    if (record) setImportedPorePressures(held.data(), (int32_t)held.size());
    for (int32_t e = 0; fits && e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (places.find(element) == places.end() || !element->nodalPorePressures) continue;
        snprintf(field, sizeof field, "%5d  ", (int)(e + 1));
        text += field;
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            snprintf(field, sizeof field, "  %12.4g", element->nodalPorePressures[k]);
            text += field;
        }
        text += "\n";
    }
    if (record) {
        text += "\n\n\n                   Imported Seepage Gradient Data\n"
                "                   ---------------------------\n\n"
                "Element No.     *------ Directional Gradients ----\n";
        const int32_t dimension = analysisSettings.analysisDimension == 3 ? 3 : 2;
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            auto place = places.find(element);
            if (place == places.end()) continue;
            // Barriers and unassigned elements carry no seepage force; nothing is read past
            // the gradients that were imported.
            const int32_t at = place->second.index;
            const bool carries = at < record->pointCount && !isBarrierOrUnassignedProperty(element, 1);
            snprintf(field, sizeof field, "%5d  ", (int)(e + 1));
            text += field;
            for (int32_t c = 0; c < dimension; ++c) {
                snprintf(field, sizeof field, "  %12.4g", carries && record->points[c] ? record->points[c][at] : 0.0);
                text += field;
            }
            text += "\n";
        }
    }
    if (writeTextFileSafely(path.c_str(), text)) return true;
    showNotice("File creation error!");
    return false;
}
