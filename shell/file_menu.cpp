// File menu commands: New, Open, Open Recent, Save, Save As, Close and Quit, and the
// item states that follow the model.
// Items of later subsystems say plainly that they are not there.
#include "shell/file_menu.h"

#include "graphics/views/project_information.h"

#include "platform/printing.h"
#include "shell/frame_window.h"

#include "exchange/append_solved_data.h"
#include "exchange/dxf_import.h"
#include "exchange/flac3d_export.h"
#include "exchange/imported_tables.h"
#include "exchange/text_mesh_dialogs.h"
#include "exchange/geotechnical_project_setting.h"
#include "exchange/outside_solver_setup.h"
#include "exchange/staged_model_export.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/coupled_drivers.h"
#include "attributes/records/boundary_conditions.h"
#include "graphics/rendering/model_drawing.h"
#include "results/result_menus.h"
#include "session/running_command.h"
#include "session/view_requests.h"
#include "shell/analysis_menus.h"
#include "shell/coordinate_bar.h"
#include "shell/menu_ids.h"
#include "shell/print_command.h"
#include "exchange/solver_progress.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/greenhouse_views.h"
#include "greenhouse/region_table.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/greenhouse_model_file.h"
#include "model/analysis_kind.h"
#include "model/analysis_settings_change.h"
#include "model/model_file_commands.h"
#include "exchange/excel_output_items.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "model/project_setup_dialog.h"
#include "platform/keys_and_time.h"
#include "platform/menu_primitives.h"
#include "attributes/records/in_situ_stress.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "results/unit_system.h"
#include "shell/document_commands.h"
#include "shell/menu_states.h"
#include "shell/program_entry.h"
#include "shell/recent_files.h"

#include "exchange/geotechnical_project_setting.h"
#include "exchange/module_selection.h"
#include "exchange/unsaturated_project_setup.h"
#include "shell/solver_switch.h"
#include "shell/file_types.h"
#include "platform/file_references.h"
#include "teaching/stiffness_report.h"
#include "exchange/matrix_output_items.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>
#include <strings.h>

uint8_t saveAsNewVersionFlag = 0;

namespace {

void closeModelByMenu() {
    leaveCurrentCommand(commandCloseModel);
    if (!confirmCloseModel()) return;
    closeAllForQuit();
    closeSolverProgressPanel();
}

void newModelByMenu() {
    leaveCurrentCommand(commandNewModel);
    if (!confirmCloseModel()) return;
    std::string keptName = modelFileName;
    modelFileName[0] = 0;
    // The edition with both solvers asks which one the new model is for. Its set-up runs
    // under the module chosen; the program turns only once the new model is accepted, so
    // that a Cancel leaves the old model and the solver running as they were.
    ProductVariant running = productVariant;
    if (editionBrand == structuralBrand) productVariant = showModuleSelectionDialog();
    auto keepOldModel = [&] {
        snprintf(modelFileName, sizeof modelFileName, "%s", keptName.c_str());
        productVariant = running;
    };
    // Families without a set-up dialog of their own go on as confirmed.
    bool withDialog = isStandardVariant() || isFlowVariant();
    const int32_t setup = withDialog ? showProjectSetupDialog(true)
                          : isDistributorVariant() ? showUnsaturatedProjectSetup(mainFrameWindow)
                                                   : 1;
    if (setup == 0) {
        keepOldModel();
        if (isDistributorVariant()) restoreUnsaturatedProjectSetup();
        else restoreAnalysisSettings();
        return;
    }
    // The geotechnical edition sets a new model up in its Project Setting, where the
    // dimension may change whatever the old model holds; Cancel keeps the old model.
    // Turned to the structural solver from it, the new model takes that solver's setup.
    bool geotechnical = isGeotechnicalVariant() || setup == setupSwitchedToGeotechnical;
    if (isGeotechnicalVariant()) {
        int32_t answer = showGeotechnicalProjectSettingDialog(1);
        if (answer != 1 && answer != -2) {
            keepOldModel();
            return;
        }
        geotechnical = answer == 1;
        // "Switch to Trelvane" has turned the program already.
        if (!geotechnical) running = productVariant;
    }
    // Closing the old model puts every setting at its default: the chosen ones come back.
    AnalysisSettings chosen = analysisSettings;
    UnitSystem units = currentUnitSystem;
    GeotechnicalProjectSettingRecord setting = GeotechnicalProjectSetting;
    const InSituStressField inSitu = inSituStress.inSituStressField;
    productVariant = running;
    closeAllForQuit();
    if (isGreenhouseVariant()) resetGreenhouseSite();
    // The old model is gone: the turn asks nothing about its sets.
    const bool turn = editionBrand == structuralBrand && (geotechnical ? variantGeotechnical : variantStandard) != running;
    if (turn && geotechnical) switchToGeotechnicalSolver();
    else if (turn) switchToStructuralSolver();
    currentUnitSystem = units;
    if (geotechnical) {
        // The setting chose the dimension; the rest of the analysis is the new model's own
        // (the reset of the old model ran under the solver it had).
        resetGeotechnicalProjectSetting();
        analysisSettings.structuralKind = chosen.structuralKind;
        analysisSettings.activeAnalysisKind = chosen.activeAnalysisKind;
        GeotechnicalProjectSetting = setting;
        // The in-situ table sized for the chosen dimension.
        inSituStress.inSituStressField.verticalDirection = inSitu.verticalDirection;
        inSituStress.inSituStressField.tableColumnCapacity = inSitu.tableColumnCapacity;
        inSituStress.inSituStressField.valuesPerRow = inSitu.valuesPerRow;
        applyGeotechnicalProjectSetting();
    } else {
        analysisSettings = chosen;
        applyAnalysisSettings();
    }
    // The turn rebuilt the result units from the preferred ones: they follow the chosen.
    if (turn) initResultUnits(false);
    modelFilePath[0] = 0;
    currentModelName[0] = 0;
    modelFileState.modelFileByteSwap = false;
    modelFileState.modelCreationTime = (int64_t)time(nullptr);
    updateWindowTitles();
    // The grid of the new model fits the view it opened in.
    layoutGridForWindow();
    resetView();
    enableMenusForModel(true);
    resetAllSolutionStates();
    modelFileState.modelModifiedFlag = 0;
}

void projectSetupByMenu() {
    leaveCurrentCommand(commandProjectSetup);
    if (isGeotechnicalVariant()) {
        if (showGeotechnicalProjectSettingDialog(0) == 1) {
            applyGeotechnicalProjectSetting();
            updateWindowTitles();
        }
        return;
    }
    if (isPreAndPostProcessingVariant()) {
        // O.K. applies the settings even when nothing changed; Cancel has put them back.
        if (showOutsideSolverProjectSetup(mainFrameWindow) != 0) {
            applyAnalysisSettings();
            refreshCoordinateBar();
            updateWindowTitles();
        }
        return;
    }
    if (isDistributorVariant()) {
        if (showUnsaturatedProjectSetup(mainFrameWindow) == 0) {
            restoreUnsaturatedProjectSetup();
            return;
        }
        applyAnalysisSettings();
        updateWindowTitles();
        return;
    }
    if (!isStandardVariant() && !isFlowVariant()) {
        reportCommandNotAvailable("Project Setup");
        return;
    }
    const int32_t setup = showProjectSetupDialog(false);
    if (setup == setupSwitchedToGeotechnical) {
        // The geotechnical setting was accepted in it: the program turns to that solver.
        switchToGeotechnicalSolver();
        updateWindowTitles();
    } else if (setup > 0) {
        applyAnalysisSettings();
        updateWindowTitles();
    } else {
        restoreAnalysisSettings();
    }
}

}  // namespace

bool openModelByMenu() {
    leaveCurrentCommand(commandOpenModel);
    if (!confirmCloseModel()) return false;
    if (!openModelWithDialog()) return false;
    modelFileState.modelModifiedFlag = 0;
    addRecentFile(modelFilePath);
    rebuildRecentFileMenu();
    return true;
}

namespace {

void saveByMenu() {
    leaveCurrentCommand(commandSaveModel);
    if (!saveOrSaveAsModel()) return;
    modelFileState.modelModifiedFlag = 0;
    showModelUnderItsFile();
}

void saveAsByMenu() {
    leaveCurrentCommand(commandSaveModelAs);
    // A new version gets a new release stamp from the writer.
    if (saveAsNewVersionFlag) modelFileState.modelReleaseStamp = -1;
    if (!saveModelAs()) return;
    modelFileState.modelModifiedFlag = 0;
    showModelUnderItsFile();
}

// The models whose results cannot take appended items are said so first.
void appendSolvedDataByMenu() {
    leaveCurrentCommand(commandAppendSolvedData);
    const AnalysisSettings& s = analysisSettings;
    if (s.staged) {
        showNotice("This version of Quadrivel does not support appending data to multi-stage models.");
        return;
    }
    if (isSolutionAvailable() && (s.dynamic || s.transient)) {
        showNotice("This version of Quadrivel does not support appending data to solved multi-step models.");
        return;
    }
    appendSolvedData();
}

void exportByMenu() {
    leaveCurrentCommand(commandNone);
    exportStagedModel();
}

void enableItems(MenuRef menu, std::initializer_list<int16_t> positions, bool enable) {
    for (int16_t p : positions) {
        if (enable) enableMenuItemAt(menu, p);
        else disableMenuItemAt(menu, p);
    }
}

}  // namespace

// "Get Info": the geotechnical edition's form shows its Project Setting as well.
static void showProjectInformationOfEdition() {
    const GeotechnicalProjectSettingRecord& g = GeotechnicalProjectSetting;
    const GeotechnicalSettingLines lines{g.analysisType, g.solverType, g.outOfBalanceScheme, g.maximumIterations,
                                        g.geometryUpdateScheme, g.tolerance};
    showProjectInformation(isGeotechnicalVariant() ? &lines : nullptr);
}

void handleFileMenu(int16_t position) {
    switch (position) {
    case 1: newModelByMenu(); break;
    case 2: openModelByMenu(); break;
    case 5: appendSolvedDataByMenu(); break;
    case 7: saveByMenu(); break;
    case 8: saveAsByMenu(); break;
    case 10: exportStageWorkbooks(); break;
    case 11: exportByMenu(); break;
    case 13: projectSetupByMenu(); break;
    case 15: updateFileStatus(); break;
    case 16: showProjectInformationOfEdition(); break;
    case 18: runPageSetup(mainFrameWindow); break;
    case 19: printCommand(); break;
    case 21: closeModelByMenu(); break;
    case 22: requestQuit(); break;
    default: reportChosenItemNotAvailable(position); break;
    }
}

// The greenhouse edition's Open and Save As go through its house file (.kvm); another
// file chosen in their dialogs is a model file as in the other editions.
static void openGreenhouseByMenu() {
    leaveCurrentCommand(commandOpenModel);
    if (!confirmCloseModel()) return;
    FileSpec spec;
    prepareOpenFileRecord(&spec);
    spec.owner = mainFrameWindow;
    spec.filter = "Arbolet files {*.kvm}\0*.kvm\0All files {*.*}\0*.*\0";
    spec.filterIndex = 1;
    spec.defaultExtension = "kvm";
    spec.title = "Open";
    std::string path;
    if (getOpenFileName(&spec)) path = spec.path;
    releaseFileSpecBuffers(&spec);
    if (path.empty()) return;
    if (!isGreenhouseHouseFilePath(path.c_str())) {
        if (!openModelFile(path.c_str())) return;
    } else {
        // The file is read whole and checked before the open model goes: a refused one
        // leaves it as it was. Read again into the emptied program, it becomes the model.
        if (!readGreenhouseModelFile(path.c_str())) return;
        // The user's own load sets stood on the members that go now: said so.
        deleteGreenhouseLoadSets();
        closeAllForQuit();
        if (!openGreenhouseHouseFile(path.c_str())) return;
    }
    modelFileState.modelModifiedFlag = 0;
    showModelUnderItsFile();
}

static bool saveGreenhouseAsByMenu() {
    leaveCurrentCommand(commandSaveModelAs);
    char offered[300];
    composeModelBasedFileName(".kvm", offered, sizeof offered);
    FileTypeEntry entry;
    if (!getFileTypeEntry(81, &entry)) return false;
    FileSpec record;
    prepareOpenFileRecord(&record);
    record.owner = mainFrameWindow;
    record.filter = entry.filter;
    record.filterIndex = 1;
    record.defaultExtension = entry.defaultExtension;
    record.title = "Save As";
    record.flags = fileDialogAskOverwrite | fileDialogHideReadOnly;
    copyFilePathBounded(record.path, offered);
    std::string chosen;
    if (getSaveFileName(&record)) chosen = record.path;
    releaseFileSpecBuffers(&record);
    if (chosen.empty()) return false;
    if (!isGreenhouseHouseFilePath(chosen.c_str())) {
        if (!saveModelToPath(chosen.c_str())) return false;
    } else {
        // The old file is replaced only by a whole new one; a failure says so and keeps it.
        if (!saveGreenhouseModelFile(chosen.c_str())) return false;
        snprintf(modelFilePath, sizeof modelFilePath, "%s", chosen.c_str());
    }
    const size_t slash = chosen.find_last_of('/');
    snprintf(modelFileName, sizeof modelFileName, "%s",
             slash == std::string::npos ? chosen.c_str() : chosen.c_str() + slash + 1);
    modelFileState.modelModifiedFlag = 0;
    showModelUnderItsFile();
    return true;
}

// A house opened from its .kvm file is saved to it; an untitled one is saved as; any
// other model by the model file.
static void saveGreenhouseByMenu() {
    if (!modelFileName[0] || !modelFilePath[0]) {
        saveGreenhouseAsByMenu();
        return;
    }
    if (!isGreenhouseHouseFilePath(modelFilePath)) {
        saveByMenu();
        return;
    }
    leaveCurrentCommand(commandSaveModel);
    if (saveGreenhouseModelFile(modelFilePath)) modelFileState.modelModifiedFlag = 0;
}

void handleGreenhouseFileMenu(int16_t position) {
    switch (position) {
    case 1: newModelByMenu(); break;
    case 2: openGreenhouseByMenu(); break;
    case 5: saveGreenhouseByMenu(); break;
    case 6: saveGreenhouseAsByMenu(); break;
    case 7:
        leaveCurrentCommand(commandExportModel);
        exportGreenhouseFeModel();
        break;
    case 11: runGreenhouseProjectSetup(); break;
    case 12: showProjectInformation(); break;
    case 14: runPageSetup(mainFrameWindow); break;
    case 15: printCommand(); break;
    case 17: closeModelByMenu(); break;
    case 18:
        requestQuit();
        closeRealtimeInspection();
        break;
    default: reportChosenItemNotAvailable(position); break;
    }
}

void handleImportMenu(int16_t position) {
    if (position == 1) {
        leaveCurrentCommand(commandNone);
        importModelPart();
        return;
    }
    if (position == 2 || position == 3) {
        leaveCurrentCommand(commandNone);
        if (position == 2) showMeshTextImportDialog();
        else importDxfDrawing();
        return;
    }
    reportChosenItemNotAvailable(position);
}

bool exportStiffnessReport() {
    leaveCurrentCommand(commandNone);
    std::string offered = modelFileName[0] ? std::string(modelFileName) + ".stf" : std::string("untitled.stf");
    FileSpec chosen = {};
    // The file type's dialog asks for the items after the name; Cancel in either makes no file.
    if (!chooseSaveFileByType(3, offered.c_str(), &chosen)) return false;
    std::string path = chosen.path;
    releaseFileSpecBuffers(&chosen);
    if (!matrixOutputItemsAccepted()) return false;
    return writeStiffnessMatrixReportFile(path.c_str());
}
void handleSaveAsTextMenu(int16_t position) {
    if (position == 1) exportResultsReport();
    else if (position == 2) {
        leaveCurrentCommand(commandNone);
        showMeshTextExportDialog();
    } else if (position == 3 && isFlac3dExportAvailable()) {
        leaveCurrentCommand(commandNone);
        exportFlac3dGrid();
    } else reportChosenItemNotAvailable(position);
}
// Item 1 is the field session of a coupled model, item 2 the structural one.
void handleSwitchSessionMenu(int16_t position) {
    if (position != 1 && position != 2) {
        reportChosenItemNotAvailable(position);
        return;
    }
    leaveCurrentCommand(commandNone);
    if (switchSession(position == 1 ? fieldPass : structuralPass)) {
        installAnalysisMenus();
        updateResultMenus();
        if (!isFlowVariant()) relabelAttributeMenuItems();
        updateWindowTitles();
        redrawGraphicView(-1, true, true);
    }
    updateSwitchSessionItem();
}

bool openRecentFileByMenu(int16_t position) {
    const char* entry = recentFilePath(position);
    if (!entry) return false;
    std::string path = entry;
    leaveCurrentCommand(commandOpenModel);
    // A file that is gone is offered for removal and the open model stays; one that is
    // there but cannot be read gets the reader's notice, and the open model stays too,
    // since the file is read before the model goes.
    FILE* probe = fopen(path.c_str(), "rb");
    if (!probe) {
        offerToForgetRecentFile(position);
        return false;
    }
    fclose(probe);
    if (!confirmCloseModel()) return false;
    if (!openModelFile(path.c_str())) {
        // Not a model of any known layout: said once, and the program runs on.
        if (!modelReadNoticeShown) showNotice("Invalid file.");
        return false;
    }
    addRecentFile(modelFilePath);
    rebuildRecentFileMenu();
    return true;
}

void updateFileMenuState() {
    MenuRef file = menuHandles.file;
    setMenuItemText(file, 2, "Open...");
    saveAsNewVersionFlag = isKeyDown(keyEitherAlt) ? 1 : 0;
    setMenuItemText(file, 8, saveAsNewVersionFlag ? "Save As New Version..." : "Save As...");
    // A changed model can be saved; only an unchanged one takes solved data.
    enableItems(file, {7}, modelFileState.modelModifiedFlag != 0);
    enableItems(file, {5}, modelFileState.modelModifiedFlag == 0);
    bool modelOpen = currentViewWindow != nullptr;
    enableItems(file, {4, 21, 8, 9, 16, 15, 19}, modelOpen);
    if (!modelOpen) disableMenuItemAt(file, 14);
    // Volume meshes also go out as the CRISP input and the node and element table.
    bool exportable = isStagedAnalysis() || isTransientFieldAnalysis() || isDynamicStructural() ||
                      modelTables.volumeMeshCount > 0;
    enableItems(file, {11}, exportable && !isDistributorVariant());
    updateSwitchSessionItem();
}

void updateSwitchSessionItem() {
    if (isGreenhouseVariant()) return;
    const AnalysisSettings& s = analysisSettings;
    bool twoSessions = currentViewWindow != nullptr && s.coupled && s.structuralKind != kindNone && s.fieldKind != kindNone;
    if (twoSessions) enableMenuItemAt(menuHandles.file, 14);
    else disableMenuItemAt(menuHandles.file, 14);
    MenuRef sessions = getBoundSubmenu(menuSwitchSession);
    if (!sessions) return;
    setMenuItemText(sessions, 1, isSeepageFieldKind() ? "Seepage" : "Heat Conduction");
    checkMenuItemAt(sessions, 1, twoSessions && s.coupledPass == fieldPass);
    checkMenuItemAt(sessions, 2, twoSessions && s.coupledPass == structuralPass);
}

void updateGreenhouseFileMenuState() {
    MenuRef file = menuHandles.file;
    enableItems(file, {2}, modelFileState.modelModifiedFlag == 0);
    enableItems(file, {5}, modelFileState.modelModifiedFlag != 0);
    enableItems(file, {6, 7, 8, 11, 12, 14, 15, 17}, currentViewWindow != nullptr);
}
