// The greenhouse model and its settings. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "greenhouse/greenhouse_model.h"

#include "greenhouse/greenhouse_design_workbook.h"
#include "greenhouse/definition_bar.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "greenhouse/greenhouse_menus.h"
#include "greenhouse/greenhouse_model_file.h"
#include "greenhouse/greenhouse_solve.h"
#include "greenhouse/site_records.h"
#include "greenhouse/span_settings_strip.h"

#include "analysis/drivers/analysis_control.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/property_set_records.h"
#include "graphics/views/drawing_grid.h"
#include "model/model_records.h"
#include "analysis/elements/line_elements.h"
#include "graphics/rendering/model_drawing.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_tables.h"

#include "platform/memory_blocks.h"
#include "platform/reporting.h"
#include "platform/file_references.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"
#include "platform/window_system.h"
#include "results/xlsx_writer.h"
#include "shell/view_menu.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <cstring>
#include <strings.h>
#include <unordered_set>

WindowRef multiSpanBar = nullptr;
uint8_t greenhouseFullScreen = 0;
LoadSet** userLoadSets = nullptr;
int16_t userLoadSetCount = 0;

void keepUserLoadSets(LoadSet* const* sets, int16_t count) {
    if (count < 0) count = 0;
    userLoadSets = reallocateArray(userLoadSets, count);
    for (int16_t i = 0; i < count; ++i) userLoadSets[i] = sets[i];
    userLoadSetCount = count;
    // Their members are also kept by number, for a house made anew before they are used.
    indexGreenhouseLoadSetObjects();
}

void clearUserLoadSets() {
    freeBlock(userLoadSets);
    userLoadSets = nullptr;
    userLoadSetCount = 0;
}

void initGreenhouseInputDefaults() {}
void initGreenhouseMemberDefaults() {}
void initGreenhouseModelState() {
    resetGreenhouseHouseSetup();
    resetSiteRecordChoices();
    performanceResultsPresent = 0;
}
void disableInapplicableDefinitionItems() {}
void replaceGreenhouseDefinitionBars() { placeMultiSpanBar(); }
namespace {

// Sets from this position on are given back to the members that carried them when the
// house was saved; those before it are the generator's own.
constexpr int16_t firstStoredCurveSet = 18;

// The members made again from a house read give their elements the sets they carried when
// it was saved (the curves are made in the saved order). A house whose members came out
// other than saved, or a number past the table, keeps what the generator gave.
void assignStoredCurvePropertySets() {
    const std::vector<int16_t>& numbers = greenhouseDefinition.curveSetNumbers;
    if ((int32_t)numbers.size() != modelTables.curveCount) return;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const int16_t n = numbers[(size_t)i];
        if (n < firstStoredCurveSet || n >= attributeSetTables.propertySetCount) continue;
        Curve* curve = modelTables.curveTable[i];
        for (int16_t e = 0; e < curve->lineElementCount; ++e)
            curve->lineElements[e]->propertySet = attributeSetTables.propertySetTable[n];
    }
}

// The house of a .kvm file read and installed as the working model under that file.
void installHouseFile(const char* path) {
    // The house's frames are made from what was read; Save writes the house to its file.
    // The sets read with it stay: its members are made again in them.
    const KeptHouseSets sets = keepHouseSets();
    clearModelTables();
    restoreHouseSets(sets);
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    // A name too long for the file record leaves the house untitled: Save asks for one.
    modelFilePath[0] = modelFileName[0] = 0;
    if (std::strlen(path) < sizeof modelFilePath && std::strlen(name) < sizeof modelFileName) {
        std::memcpy(modelFilePath, path, std::strlen(path) + 1);
        std::memcpy(modelFileName, name, std::strlen(name) + 1);
    }
    newGreenhouseModel();
    modelFileState.modelModifiedFlag = 0;
}

}  // namespace

bool openGreenhouseModelAtStart(const char* commandLine) {
    char path[4096];
    if (!startupGreenhousePath(commandLine, path, sizeof path)) return false;
    // A file that is refused leaves the program up with no house opened: the start-up
    // dialog follows, as after a start without a file.
    if (!readGreenhouseModelFile(path)) return false;
    installHouseFile(path);
    return true;
}

bool isGreenhouseHouseFilePath(const char* path) {
    const size_t n = std::strlen(path);
    return n > 4 && strcasecmp(path + n - 4, ".kvm") == 0;
}

bool openGreenhouseHouseFile(const char* path) {
    if (!readGreenhouseModelFile(path)) return false;
    installHouseFile(path);
    return true;
}

void showDefinitionBarsForHouse() {
    simpleArchHouse = houseSetup.spanCount == 1 && houseSetup.houseVariant == 0;
    // A house of spans, or one of another type, has the second bar as well.
    if (simpleArchHouse) {
        closeMultiSpanBar();
    } else {
        // The frame takes the display's width for the second bar along its bottom.
        if (!multiSpanBar) fitFrameWindowToDisplay();
        createMultiSpanBar();
    }
    replaceGreenhouseDefinitionBars();
}

void newGreenhouseModel() {
    showDefinitionBarsForHouse();
    // The bar's lists offer their sizes in the units of the house just read.
    refillDefinitionBarLists();
    showDefinitionBarValues();
    // A project that brings only its house (a .kvm file, or a general model file without
    // members) has its frames made from the definition, the view kept. A general model file
    // with members of its own stays as read. A house of spans is made as a simple arch is.
    if (modelTables.curveCount == 0 && modelTables.nodeCount == 0) {
        resetGreenhouseModel(3);
        assignStoredCurvePropertySets();
    }
    if (isSolutionAvailable()) readLineElementResults();
    // The menus follow the definition and the results that came with it.
    initGroundModelMenu();
    resetGreenhouseHideMenu();
    resetGreenhouseClipping();
    redrawGraphicView(-1, true, false);
    // Greyed too when they did not come: the menu may still be open for the last project's.
    enableSolidGroundResultMenu(groundSupportKind == groundSolidModel && isSolutionAvailable());
    checkFrameModelDisplayMenu();
}

int32_t multiSpanBarHeight() {
    return multiSpanBar ? spanSettingsStripState().fullHeight : 0;
}
int32_t greenhouseSideBarWidth() {
    return 0;
}

namespace {

template <typename Set>
std::vector<Set*> inTableOrder(Set* const* table, int32_t count, const std::unordered_set<const void*>& used) {
    std::vector<Set*> sets;
    for (int32_t i = 0; i < count; i++)
        if (table[i] && used.count(table[i])) sets.push_back(table[i]);
    return sets;
}

// The full tables and grid while the general model file is written with the used sets.
struct FeExportState {
    PropertySet** propertyTable;
    int16_t propertyCount;
    BoundarySet** boundaryTable;
    int16_t boundaryCount;
    std::vector<PropertySet*> usedProperties;
    std::vector<BoundarySet*> usedBoundaries;
    int16_t gridPitch;
    double gridScale;
};
FeExportState feExport;

// The sets keep their numbers as the table positions other code looks them up by.
void renumberFullSetTables() {
    for (int32_t i = 0; i < attributeSetTables.propertySetCount; i++)
        if (attributeSetTables.propertySetTable[i]) attributeSetTables.propertySetTable[i]->number = (int16_t)i;
    for (int32_t i = 0; i < attributeSetTables.boundarySetCount; i++)
        if (attributeSetTables.boundarySetTable[i]) attributeSetTables.boundarySetTable[i]->number = (int16_t)i;
}

void aroundFeExportWrite(bool before) {
    FeExportState& s = feExport;
    if (before) {
        s.propertyTable = attributeSetTables.propertySetTable;
        s.propertyCount = attributeSetTables.propertySetCount;
        s.boundaryTable = attributeSetTables.boundarySetTable;
        s.boundaryCount = attributeSetTables.boundarySetCount;
        s.usedProperties = collectUsedPropertySets();
        s.usedBoundaries = collectUsedBoundarySets();
        attributeSetTables.propertySetTable = s.usedProperties.data();
        attributeSetTables.propertySetCount = (int16_t)s.usedProperties.size();
        attributeSetTables.boundarySetTable = s.usedBoundaries.data();
        attributeSetTables.boundarySetCount = (int16_t)s.usedBoundaries.size();
        s.gridPitch = GridSettings.gridPitch;
        s.gridScale = GridSettings.gridScale;
        GridSettings.gridPitch = (int16_t)(GridSettings.gridPitch * 10);
        GridSettings.gridScale *= 10.0;
        return;
    }
    GridSettings.gridPitch = s.gridPitch;
    GridSettings.gridScale = s.gridScale;
    attributeSetTables.propertySetTable = s.propertyTable;
    attributeSetTables.propertySetCount = s.propertyCount;
    attributeSetTables.boundarySetTable = s.boundaryTable;
    attributeSetTables.boundarySetCount = s.boundaryCount;
    s.usedProperties.clear();
    s.usedBoundaries.clear();
    renumberFullSetTables();
}

} // namespace

std::vector<PropertySet*> collectUsedPropertySets() {
    std::unordered_set<const void*> used;
    auto mark = [&used](const Element* e) {
        if (e && e->propertySet) used.insert(e->propertySet);
    };
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t i = 0; i < s->lineElementCount; i++) mark(s->lineElements[i]);
    for (int32_t v = 0; v < modelTables.volumeMeshCount && modelTables.volumeMeshTable[v]; v++)
        for (int32_t i = 0; i < modelTables.volumeMeshTable[v]->elementCount; i++)
            mark(modelTables.volumeMeshTable[v]->elements[i]);
    return inTableOrder(attributeSetTables.propertySetTable, attributeSetTables.propertySetCount, used);
}

std::vector<BoundarySet*> collectUsedBoundarySets() {
    std::unordered_set<const void*> used;
    for (int32_t i = 0; i < modelTables.nodeCount; i++)
        if (modelTables.nodeTable[i] && modelTables.nodeTable[i]->boundarySet)
            used.insert(modelTables.nodeTable[i]->boundarySet);
    return inTableOrder(attributeSetTables.boundarySetTable, attributeSetTables.boundarySetCount, used);
}

bool exportGreenhouseFeModel() {
    if (!saveGreenhouseAsStandardModel(aroundFeExportWrite)) return false;
    // The house is written for the general program: the next run starts afresh.
    greenhouseRunKind = greenhouseRunDone;
    return true;
}

std::vector<WorkbookSheet> composeGreenhouseWorkbook(int16_t kind) {
    std::vector<WorkbookSheet> book;
    if (kind == greenhouseResultWorkbook) {
        WorkbookSheet sheet{"Analysis Results", {}};
        const bool solved = analysisSetup.solutionState == 2 || analysisSetup.solutionState == 3;
        sheet.addRow();
        for (const char* title : {"Node", "X", "Y", "Z"}) sheet.text(title);
        if (solved)
            for (const char* title : {"Ux", "Uy", "Uz"}) sheet.text(title);
        for (int32_t i = 0; i < modelTables.nodeCount; i++) {
            const Node* node = modelTables.nodeTable[i];
            if (!node) continue;
            sheet.addRow();
            sheet.number(i + 1);
            for (int k = 0; k < 3; ++k) sheet.number(node->coordinates[k]);
            if (solved && node->resultRecord)
                for (int k = 0; k < 3; ++k) sheet.number(node->resultRecord[k]);
        }
        book.push_back(sheet);
    }
    return book;
}

bool saveGreenhouseSpreadsheet(int16_t kind) {
    // The design book names itself after the model and tells what became of it.
    if (kind == greenhouseQuantityWorkbook) return writeGreenhouseWorkbook();
    if (kind != greenhouseResultWorkbook) return false;
    char offered[300];
    composeModelBasedFileName(".xlsx", offered, sizeof offered);
    static const char filter[] = "Excel files {*.xlsx}\0*.xlsx\0All files {*.*}\0*.*\0";
    const std::string path = chooseFilePath(true, programFrameWindow(), filter, "xlsx", offered,
                                            fileDialogAskOverwrite | fileDialogHideReadOnly);
    if (path.empty()) return false;
    if (!writeWorkbook(path.c_str(), composeGreenhouseWorkbook(kind))) {
        showNotice("File error in saving the data!");
        return false;
    }
    return true;
}
