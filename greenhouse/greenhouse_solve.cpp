// The greenhouse Solve menu and its "Solver Options" dialog (template 7037): the plain
// and buckling runs set their switches and go through the solve command of the general
// drivers.
// LEAST: the site measurement and its replay are not built: they say so plainly; the
// runs take the general model file.
#include "greenhouse/greenhouse_solve.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/options/analysis_options.h"
#include "analysis/options/solution_status_window.h"
#include "analysis/options/buckling_analysis_options.h"
#include "analysis/drivers/dynamic_drivers.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/solvers/eigen_extraction.h"
#include "analysis/drivers/model_snapshot.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/options/solve_menu_commands.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/records/property_value_checks.h"
#include "attributes/windows/property_window.h"
#include "graphics/rendering/model_drawing.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_menus.h"
#include "greenhouse/list_editing_dialog.h"
#include "greenhouse/performance_analysis.h"
#include "greenhouse/performance_curve_window.h"
#include "greenhouse/performance_table.h"
#include "greenhouse/site_monitoring.h"
#include "greenhouse/site_records.h"
#include "model/analysis_kind.h"
#include "model/model_file_commands.h"
#include "model/model_file_reader.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "platform/cursors.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/menu_primitives.h"
#include "platform/notices.h"
#include "session/running_command.h"
#include "session/view_requests.h"
#include "shell/dialog_procedures.h"

#include <cstdio>

int16_t greenhouseRunKind = 0;
uint8_t windGustDynamicOn = 0;
int16_t performanceResultsPresent = 0;

namespace {

// Positions of the greenhouse Solve menu (1-based, the separator counted).
enum GreenhouseSolvePosition : int16_t {
    allowableStressItem = 1, limitStateItem = 2, dynamicItem = 3, bucklingItem = 4, performanceItem = 5,
    performanceResultsItem = 6, separatorItem = 7, siteMeasurementItem = 8, siteReplayItem = 9, siteListItem = 10
};

constexpr DialogItemTemplate solverOptionsItems[] = {
    {itemHeadline, itemStaticText, "Allowable Stress Analysis", 8, 6, 150, 12, 0},
    {greenhouseAdvancedSetting, itemPushButton, "Advanced Setting", 8, 26, 150, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 8, 48, 72, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 86, 48, 72, 14, 0},
};
const DialogTemplate solverOptionsTemplates[] = {
    {greenhouseSolverOptionsTemplate, "Solver Options", 166, 70, solverOptionsItems,
     (int32_t)(sizeof solverOptionsItems / sizeof solverOptionsItems[0]), nullptr}};
DialogTemplateTable solverOptionsTemplateTable(solverOptionsTemplates, 1);

void initSolverOptionsDialog(WindowRef dialog) {
    bool korean = greenhouseKoreanTexts != 0;
    const char* headline = bucklingAnalysisActive                 ? (korean ? "좌굴 해석" : "Buckling Analysis")
                           : !analysisSettings.materialNonlinear ? (korean ? "허용응력 해석" : "Allowable Stress Analysis")
                                                                 : (korean ? "한계상태 해석" : "Limit State Analysis");
    setDialogItemText(dialog, itemHeadline, headline);
    if (!korean) return;
    setDialogItemText(dialog, greenhouseAdvancedSetting, "고급 설정");
    setDialogItemText(dialog, itemOk, "확인");
    setDialogItemText(dialog, itemCancel, "취소");
}

int16_t greenhouseSolverOptionsProc(WindowRef, int16_t control, int16_t) {
    if (control == itemOk) return 1;
    if (control == itemCancel) return -1;
    if (control == greenhouseAdvancedSetting) showAnalysisOptionsDialog();
    return 0;
}

ModalProcedureSpec solverOptionsSpec = [] {
    ModalProcedureSpec spec{};
    spec.pattern = patternPlain;
    spec.initialisers[0] = initSolverOptionsDialog;
    spec.handler = greenhouseSolverOptionsProc;
    return spec;
}();

constexpr DialogItemTemplate performanceOptionsItems[] = {
    {itemHeadline, itemStaticText, "Performance Analysis", 8, 6, 190, 12, 0},
    {performanceCriteriaGroup, itemGroupBox, "Evaluation Criteria", 8, 22, 190, 46, 0},
    {performanceAllowableCheck, itemCheckBox, "Allowable stress design", 14, 34, 110, 11, 0},
    {performanceAllowableOptions, itemPushButton, "Solver Option", 128, 32, 64, 14, 0},
    {performanceLimitStateCheck, itemCheckBox, "Limit state design", 14, 50, 110, 11, 0},
    {performanceLimitStateOptions, itemPushButton, "Solver Option", 128, 48, 64, 14, 0},
    {performanceCombination, itemPushButton, "Combination of Variables", 8, 74, 190, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 8, 94, 92, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 106, 94, 92, 14, 0},
};
const DialogTemplate performanceOptionsTemplates[] = {
    {performanceOptionsTemplate, "Performance Analysis", 206, 116, performanceOptionsItems,
     (int32_t)(sizeof performanceOptionsItems / sizeof performanceOptionsItems[0]), nullptr}};
DialogTemplateTable performanceOptionsTemplateTable(performanceOptionsTemplates, 1);

void initPerformanceOptionsDialog(WindowRef dialog) {
    if (greenhouseKoreanTexts) {
        const struct {
            int16_t item;
            const char* text;
        } twins[] = {{itemHeadline, "성능 해석"},           {performanceCriteriaGroup, "평가 기준"},
                     {performanceAllowableCheck, "허용응력 설계"}, {performanceLimitStateCheck, "한계상태 설계"},
                     {performanceCombination, "변수 조합"},     {performanceAllowableOptions, "해석 옵션"},
                     {performanceLimitStateOptions, "해석 옵션"}, {itemOk, "확인"},
                     {itemCancel, "취소"}};
        for (const auto& twin : twins) setDialogItemText(dialog, twin.item, twin.text);
    }
    const uint8_t* methods = performanceMethodSwitches();
    setCheckBox(dialog, performanceAllowableCheck, methods[allowableStressMethod] != 0);
    setCheckBox(dialog, performanceLimitStateCheck, methods[ultimateStrengthMethod] != 0);
    // The sweep's axes: the stored ones, else the lists' defaults with the house in them.
    const PerformanceCurveTable& t = performanceCurveTable();
    if (t.rafterCountAxisLength == 0 && t.sectionAxisLength == 0) startPerformanceCurveTable();
}

// The analysis options of one method: the elasto-plastic switch as that method runs.
void showMethodSolverOptions(bool materialNonlinear) {
    int16_t& nonlinear = analysisSettings.materialNonlinear;
    const int16_t kept = nonlinear;
    nonlinear = materialNonlinear ? 1 : 0;
    showAnalysisOptionsDialog();
    nonlinear = kept;
}

int16_t performanceOptionsProc(WindowRef dialog, int16_t control, int16_t) {
    return handlePerformanceAnalysisCommand(dialog, control);
}

ModalProcedureSpec performanceOptionsSpec = [] {
    ModalProcedureSpec spec{};
    spec.pattern = patternPlain;
    spec.initialisers[0] = initPerformanceOptionsDialog;
    spec.handler = performanceOptionsProc;
    return spec;
}();

// Items 1 and 2: the linear or the elasto-plastic run on the sparse solver.
void runPlainAnalysis(bool materialNonlinear) {
    if (!greenhouseElementsAssigned()) return;
    greenhouseRunKind = greenhouseRunPlain;
    analysisSettings.coupled = 0;
    solveState.silentSolveFlag = 0;
    analysisSettings.materialNonlinear = materialNonlinear ? 1 : 0;
    analysisSetup.solverKind = solverSparse;
    runGreenhouseAnalysis();
    greenhouseRunKind = greenhouseRunDone;
    // What a run left set aside goes: a second model with its tables, the record always.
    clearSetAsideModel();
    if (groundSupportKind == groundSolidModel && isSolutionAvailable()) enableSolidGroundResultMenu();
    checkFrameModelDisplayMenu();
}

void runDynamicItem() {
    if (!windGustDynamicOn) {
        showNotice(greenhouseKoreanTexts
                       ? "동적 해석은 \"기본 설정\" -> \"하중 조건\"에서 \"풍하중\"과 \"순간 돌풍\"이 선택된 경우에만 적용됩니다. "
                       : "Dynamic analysis is applicable only in the case  \"Wind Load\"and \"Sudden Gust\" are checked "
                         "in \"Basic Setting\" -> \"Load Condition.\" ");
        return;
    }
    // The switch stays on and goes with the model.
    analysisSettings.dynamic = 1;
    uint8_t silent = solveState.silentSolveFlag;
    solveState.silentSolveFlag = 0;
    runGreenhouseAnalysis();
    solveState.silentSolveFlag = silent;
}

// Node count x trial modes above which the run shows its progress in the status window.
constexpr int64_t bucklingWaitCursorLimit = 2000;

bool trialModesFit(int32_t freeDofs) {
    char text[120];
    if (analysisSetup.bucklingTrialModes > freeDofs) {
        snprintf(text, sizeof text, "The number of trial modes should be less than or equal to %d.", freeDofs);
        showNotice(text);
        return false;
    }
    if (analysisSetup.bucklingTrialModes <= 0) {
        showNotice("The number of trial modes should be greater than 0.");
        return false;
    }
    return true;
}

// Item 4: the buckling options, then the linearised buckling run of the frame with the
// second matrix in full; the modes are stored with the model.
void runBucklingItem() {
    initBucklingDefaults();
    int16_t keptMassKind = dynamicSettings.massKind;
    dynamicSettings.massKind = consistentMass;
    bucklingAnalysisActive = 1;
    // No buckling panel: the options dialog is centred on the view.
    bucklingOptionsAnchor = nullptr;
    int32_t freeDofs = countDynamicEquations();
    if (showBucklingOptionsDialog() && trialModesFit(freeDofs)) {
        uint8_t silent = solveState.silentSolveFlag;
        bool large = (int64_t)analysisSetup.bucklingTrialModes * modelTables.nodeCount > bucklingWaitCursorLimit;
        if (!large) showWaitCursor();
        // A silent run stores nothing, and the modes are always stored here.
        solveState.silentSolveFlag = 0;
        coupledRun = 0;
        solveState.reuseDecomposedMatrix = 0;
        runSolveCommand();
        solveState.silentSolveFlag = silent;
        if (!large) showArrowCursor();
        redrawGraphicView(-1, true, false);
    }
    dynamicSettings.massKind = keptMassKind;
    // No buckling result window is left open to end the mode: the next plain run is plain.
    bucklingAnalysisActive = 0;
}

// Item 5: the methods and the sweep's design variables first; then the sweep over them,
// its tables stored with the model.
void runPerformanceAnalysis() {
    const HouseClampFactors factors;
    // A stored sweep runs its own methods again; a first sweep is by allowable stress.
    uint8_t* methods = performanceMethodSwitches();
    if (performanceResultsPresent && greenhousePerformanceStored()) {
        for (int16_t m = 0; m < performanceMethodCount; ++m)
            methods[m] = performanceCurveTable().methodValues[m].empty() ? 0 : 1;
    } else {
        methods[allowableStressMethod] = 1, methods[ultimateStrengthMethod] = methods[loadResistanceFactorMethod] = 0;
    }
    if (!askPerformanceAnalysisOptions()) return;
    // No method chosen: nothing to sweep.
    if (!methods[allowableStressMethod] && !methods[ultimateStrengthMethod] && !methods[loadResistanceFactorMethod])
        return;
    if (!greenhouseElementsAssigned() || !validateAllPropertySets()) return;
    // The points' solves keep their scratch files beside the model: an untitled house is
    // named first, and a modified one saved; Cancel there sweeps nothing.
    const bool untitled = !modelFileName[0] || !modelFilePath[0];
    const int16_t keptModified = modelFileState.modelModifiedFlag;
    if (untitled || modelFileState.modelModifiedFlag) {
        modelFileState.modelModifiedFlag = 1;
        if (!saveOrSaveAsModel()) {
            if (untitled) modelFileState.modelModifiedFlag = keptModified;
            return;
        }
        modelFileState.modelModifiedFlag = 0;
    }
    // The sweep writes its points into the status window and moves its bar.
    openSolutionStatusWindow();
    showWaitCursor();
    const bool swept = runPerformanceSweeps();
    closeSolutionStatusWindow();
    showArrowCursor();
    if (!swept) return;
    performanceResultsPresent = 1;
    modelFileState.modelModifiedFlag = 1;
    // The house keeps its sweep in its file.
    saveOrSaveAsModel();
    if (currentViewWindow) redrawGraphicView(-1, true, false);
}

// Item 5 as the menu runs it: quiet solves of its own, the switches of the run kind.
void runPerformanceItem() {
    const uint8_t silent = solveState.silentSolveFlag;
    solveState.silentSolveFlag = 0;
    greenhouseRunKind = greenhouseRunPerformance;
    const int32_t solver = analysisSetup.solverKind;
    analysisSetup.solverKind = solverSparse;
    runPerformanceAnalysis();
    analysisSetup.solverKind = solver;
    greenhouseRunKind = greenhouseRunDone;
    solveState.silentSolveFlag = silent;
}

}  // namespace

bool greenhouseElementsAssigned() {
    PropertyCoverage coverage = checkPropertyAssignmentCoverage();
    if (!coverage.anyAssigned) {
        highlightedUnassignedElements.clear();
        showNotice("Element properties are not assigned!");
        return false;
    }
    if (coverage.allAssigned) return true;
    highlightUnassignedElements(highlightedUnassignedElements.data(), (int32_t)highlightedUnassignedElements.size());
    showNotice("The highlighted elements are not assigned!");
    return false;
}


int16_t handlePerformanceAnalysisCommand(WindowRef dialog, int16_t control) {
    uint8_t* methods = performanceMethodSwitches();
    switch (control) {
    case itemOk: return 1;
    case itemCancel: return -1;
    case performanceAllowableCheck:
    case performanceLimitStateCheck: {
        uint8_t& on = methods[control == performanceAllowableCheck ? allowableStressMethod : ultimateStrengthMethod];
        on = on ? 0 : 1;
        setCheckBox(dialog, control, on != 0);
        return 0;
    }
    case performanceAllowableOptions: showMethodSolverOptions(false); return 0;
    case performanceLimitStateOptions: showMethodSolverOptions(true); return 0;
    case performanceCombination:
        backupDesignVariables(true);
        showDesignVariableDialog(dialog);
        return 0;
    default: return 0;
    }
}

bool askPerformanceAnalysisOptions() {
    keepMethodSwitches(true);
    const intptr_t result = runPatternedDialog(&performanceOptionsSpec, performanceOptionsTemplate, currentViewWindow);
    if (currentViewWindow) redrawModelView();
    if (result == 1) return true;
    keepMethodSwitches(false);
    return false;
}

bool askGreenhouseSolverOptions() {
    AnalysisSettings& s = analysisSettings;
    intptr_t result;
    if (s.dynamic) {
        result = showAnalysisOptionsDialog() ? 1 : -1;
    } else {
        prepareAnalysisOptions();
        s.divisionsSpecified = 0;
        result = runPatternedDialog(&solverOptionsSpec, greenhouseSolverOptionsTemplate, currentViewWindow);
    }
    if (currentViewWindow) redrawModelView();
    if (result != 1) return false;
    if ((s.materialNonlinear || s.geometricNonlinear) && !s.divisionsSpecified) setUniformLoadSteps(s.loadIncrementCount);
    return true;
}

HouseClampFactors::HouseClampFactors() : kept(clampFactors()) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    clampFactors() = ClampFactors{d.clampCFactor, d.clampFypFactor, d.fypFactorByDisplacement};
}
HouseClampFactors::~HouseClampFactors() { clampFactors() = kept; }

void runGreenhouseAnalysis() {
    if (!askGreenhouseSolverOptions()) return;
    const HouseClampFactors factors;
    // The run writes the model file anew: a stored performance sweep does not survive it.
    performanceResultsPresent = 0;
    // The options steer the run: a reanalysis takes the kept matrix.
    solveState.reuseDecomposedMatrix = analysisSettings.reanalysis;
    // An untitled house is named before its first run: the solve saves a modified model,
    // through Save As while it has no file, and Cancel there runs nothing.
    const bool untitled = !modelFileName[0] || !modelFilePath[0];
    const int16_t keptModified = modelFileState.modelModifiedFlag;
    if (untitled) modelFileState.modelModifiedFlag = 1;
    runSolveCommand();
    if (untitled && (!modelFileName[0] || !modelFilePath[0])) modelFileState.modelModifiedFlag = keptModified;
}

void solveGreenhouseModel(int16_t position) {
    switch (position) {
    case allowableStressItem: runPlainAnalysis(false); break;
    case limitStateItem: runPlainAnalysis(true); break;
    case dynamicItem: runDynamicItem(); break;
    case bucklingItem: runBucklingItem(); break;
    case performanceItem: runPerformanceItem(); break;
    case performanceResultsItem: openPerformanceCurve(); break;
    case siteMeasurementItem: startSiteMeasurement(); break;
    case siteReplayItem: startSiteRecordsReplay(); break;
    case siteListItem: listSiteRecords(); break;
    default: break;
    }
    refreshGreenhouseResultMenuChecks();
}
