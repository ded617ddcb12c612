// The save question, the closing of a model and Update File Status.
#include "shell/document_commands.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/embedded_members.h"
#include "analysis/elements/line_elements.h"
#include "analysis/recovery/slip_bar_forces.h"
#include "geometry/divide_menu.h"
#include "graphics/views/aerial_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/stored_views.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/greenhouse_views.h"
#include "model/analysis_kind.h"
#include "model/model_file_commands.h"
#include "model/model_file_reader.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "platform/file_primitives.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "results/contours_animation.h"
#include "results/diagram_scale.h"
#include "results/result_menus.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/analysis_menus.h"
#include "platform/window_system.h"
#include "shell/frame_window.h"
#include "shell/fresh_model.h"
#include "shell/menu_states.h"
#include "shell/module_init.h"
#include "shell/program_entry.h"
#include "shell/recent_files.h"
#include "shell/view_menu.h"

#include <cstdio>
#include <string>
#include <unistd.h>

bool askSaveChanges() {
    if (!currentViewWindow || !modelFileState.modelModifiedFlag) return true;
    char text[300];
    snprintf(text, sizeof text, "Save changes to the %s?", currentModelName[0] ? currentModelName : "untitled");
    for (;;) {
        int32_t answer = messageBox(mainFrameWindow, text, frameTitlePrefix, boxYesNoCancel | boxIconQuestion);
        if (answer == answerNo) return true;
        if (answer != answerYes) return false;
        if (saveOrSaveAsModel()) return true;
    }
}

bool confirmCloseModel() {
    if (!currentViewWindow) return true;
    return askSaveChanges();
}

void closeAllForQuit() {
    // The tool is left while its model and view still stand: its windows, menus and
    // Input box go with it, and the next model starts without a current tool.
    leaveCurrentTool();
    closeCurveDivisionWindow();
    closeAerialView();
    freeLineElementResultArrays();
    freeElementScalarResults();
    freeAnchorForces();
    startFreshModel();
    resetToEmptyModel();
    closeViewWindow();
    if (modelFileState.modelModifiedFlag) resetSolutionState(1);
    modelFileState.modelModifiedFlag = 0;
    if (isGreenhouseVariant()) {
        enableGreenhouseMenusForModel(false);
        closeRealtimeInspection();
    } else {
        enableMenusForModel(false);
    }
}

void showModelUnderItsFile() {
    snprintf(currentModelName, sizeof currentModelName, "%s", modelFileName);
    updateWindowTitles();
    enableMenusForModel(true);
    addRecentFile(modelFilePath);
    rebuildRecentFileMenu();
}

void prepareShellForOpenedModel(const char* path, const char* name) {
    // The division window's curves were the closed model's.
    closeCurveDivisionWindow();
    snprintf(currentModelName, sizeof currentModelName, "%s", name ? name : "");
    updateWindowTitles();
    prepareShellForModel();
    // However it was opened, the model read shows in the view it was saved in, its hidden
    // objects hidden; a model saved without a view window (by a tool) opens framed. The grid
    // takes the scale it was saved with before its layout.
    applyPendingGridScale();
    layoutGridForWindow();
    resetView();
    applyPendingModelView(true);
    checkHideObjectsMenuItems();
    refreshCurveDisplayMenu();
    redrawGraphicView(-1, true, true);
    warnIfObjectsHidden();
    setLastCommand(commandOpenModel);
    // The model's folder becomes the current folder, as for every later file of the model.
    std::string folder = path ? path : "";
    size_t cut = folder.find_last_of('/');
    if (cut != std::string::npos && chdir(cut == 0 ? "/" : folder.substr(0, cut).c_str()) != 0)
        perror("quadrivel: the model's folder cannot be made the current folder");
}

// The results another run stored in the model's file since it was read: the state of
// the session follows what the file holds now, and the result views read it afresh.
void updateFileStatus() {
    if (!currentViewWindow || !modelFilePath[0]) return;
    // An edited model no longer has the nodes and elements the stored results name.
    if (modelFileState.modelModifiedFlag) {
        showNotice("The model has changed since it was saved: the results in its file are not this model's.");
        return;
    }
    FILE* file = openFileStream(modelFilePath, "rb");
    if (!file) {
        showNotice("File opening error. File not found!");
        return;
    }
    int16_t state = 1;
    if (!readDirectoryOfRewrittenFile(file)) {
        fclose(file);
        showNotice("The model file no longer holds this model.");
        return;
    }
    const int64_t areaStart = resultArea.resultAreaStart;
    resultArea.fieldStepStructuralOffset = 0;
    int32_t secondArea = 0;
    int16_t fieldState = 1, structuralState = 1;
    if (readStepResultHeader(file, areaStart, resultArea.stepResultHeader)) {
        FILE* kept = modelFileHandle;
        modelFileHandle = file;
        state = checkStoredResults(analysisSettings.analysisFamily);
        modelFileHandle = kept;
        // A steady joint run's two areas: each session takes its own.
        fieldState = state;
        if (analysisSettings.coupled && !isGeotechnicalVariant())
            secondArea = readCoupledResultAreas(file, areaStart, analysisSettings.coupledPass == 1, &structuralState);
    }
    fclose(file);
    if (secondArea < 0) {
        // A pointer into nothing: the file holds no results the model can read.
        forgetStoredResults();
        state = 1;
        secondArea = 0;
    }
    // One result area serves both parts of a coupled model: the results go to the
    // session they belong to.
    int16_t side = state == 2 ? storedResultsSide() : -1;
    bool fieldSession = analysisSettings.coupledPass == 1;
    if (secondArea > 0) {
        analysisSetup.solutionState = fieldSession ? fieldState : structuralState;
        analysisSetup.coupledSolutionState = fieldSession ? structuralState : fieldState;
        state = analysisSetup.solutionState;
    } else if (analysisSettings.coupled && side >= 0 && (side == 1) != fieldSession) {
        analysisSetup.coupledSolutionState = state;
        analysisSetup.solutionState = 1;
    } else if (analysisSettings.coupled && state != 2) {
        analysisSetup.solutionState = analysisSetup.coupledSolutionState = 1;
    } else {
        analysisSetup.solutionState = state;
    }
    // A model read before its solve holds no analysis elements, so its nodes have no DOF
    // numbers: the stored values are found through the numbering the run made.
    if (state == 2) {
        collectAnalysisElements();
        assignNodeDofCountsAllStages();
        computeMaxDofCountsAllStages();
    }
    // Results kept in memory were the old ones.
    freeLineElementResultArrays();
    freeElementScalarResults();
    freeAnchorForces();
    resetDisplayScaleFactors();
    resetContourSettings();
    resetResultItemSelection();
    installAnalysisMenus();
    chooseDiagramMenu();
    updateResultMenus();
    redrawGraphicView(-1, true, true);
}
