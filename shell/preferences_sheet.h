// The Preferences sheet (Edit > Preferences...): one modal property sheet whose pages edit
// working copies of the preference blocks; O.K. stores them, writes the preference file
// and makes them live, Cancel drops them. The Light page edits the live lights in place.
#pragma once

#include <cstdint>

#include "shell/preference_file.h"

// The page numbers of the blocks, as the sheet's family of pages counts them.
enum PreferencePage : int16_t {
    gridPage = 0, tolerancePage = 1, renderingPage = 2, lightPage = 3, viewPage = 4, screenPage = 5,
    unitsPage = 6, solverPage = 7, editPage = 8
};
constexpr uint16_t tolerancePageDialog = 212, renderingPageDialog = 213, viewPageDialog = 215, screenPageDialog = 216,
                   solverPageDialog = 218, editPageDialog = 219, solverChoicePageDialog = 221;

// Tolerance page items.
enum TolerancePageItem : int16_t {
    toleranceInputRangeItem = 7, toleranceSearchRangeItem = 8, toleranceCurveItem = 9, toleranceSurfaceItem = 10,
    toleranceIterationsItem = 11, tolerancePrimitiveItem = 12, toleranceGridItem = 13, toleranceTruncationItem = 14,
    toleranceModelSizeItem = 15
};

// Rendering page items (the drawing engine 7-8, colour counts 9-13 and preview 14-16 are
// served but not shown); the overlay radios are 36 to 42, 44 and 45.
enum RenderingPageItem : int16_t {
    renderSmoothingItem = 17, renderOptimumItem = 18, renderContrastItem = 19, renderGradientItem = 23,
    renderGreyLevelItem = 24, renderLinearItem = 26, renderShininessLabelItem = 28, renderShininessItem = 29,
    renderDarkItem = 30, renderTenDegreesItem = 33
};
// View page items: the three aids, the multi-step view's consistent scale, the six kept
// images 11-16 and the vector, outline and depth-cued ones 17-19, font sizes 1-8, lines.
enum ViewPageItem : int16_t {
    viewMarkObjectItem = 7, viewConsistentScaleItem = 10, viewFirstKeptItem = 11, viewVectorKeptItem = 17,
    viewFirstFontItem = 20, viewThinLineItem = 28
};
// Screen page items: the six start sizes (as it was, then 640 x 480 up), the remembered
// size, white and black, tool windows inside and outside the main window.
enum ScreenPageItem : int16_t {
    screenActualSizeItem = 7, screenRememberSizeItem = 13, screenWhiteItem = 14, screenDialogsInsideItem = 16
};
// Solver page items: the six ways of taking nodal stresses from the integration points
// (the item number is the method), the frontal buffers, the three run switches, the
// per-set averaging, the renumbering, the two ways of supports in local axes, the
// residual iterations.
enum SolverPageItem : int16_t {
    solverFirstSmoothingItem = 7, solverBufferItem = 13, solverProgressItem = 14, solverMaterialSmoothingItem = 17,
    solverBufferLabelItem = 18, solverNumberingItem = 19, solverCondensationItem = 20, solverResidualLabelItem = 24,
    solverResidualItem = 25,
    // With both solvers: 21 the geotechnical, 22 the structural solver, 23 chosen at start.
    solverGeotechnicalStartItem = 21
};
// Edit page items: each pair of radios first "ask" or "override", then the other.
enum EditPageItem : int16_t {
    editAttributesAskItem = 7, editGeometryAskItem = 9, editAssignFramesItem = 11, editInheritOverrideItem = 15
};

// The page created last in this showing of the sheet.
extern int16_t lastPageCreated;
extern TolerancePreferences workingTolerance;

// The command: prepares the pages, then shows the sheet.
void openPreferences();
void preparePreferencePages();
void showPreferencesSheet();
void commitPreferencePages();
