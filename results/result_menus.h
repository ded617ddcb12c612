// The post-processing menus and the menus of result views (contours, vectors,
// curve plots, sections, spectra, the disc display, nodal values), the contour
// scale item, the result values marked over the view, and the exit routines of
// the result windows.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

void handlePostprocessingMenu(int16_t position);
// The items of the post-processing menus 610, 611 and 612, by position.
void runPostprocessingCommand(int16_t position);
// The contour dialog over the part of the model in domain (100 the whole model), the
// contours shown when confirmed; false when cancelled or nothing is solved.
bool runContourCommand(int16_t domain);
// After every post-processing item: the "Frame Section" panel shows member sections only.
void closeFrameSectionPanelOutsideSections();
// The legend is drawn with contour, surface-plot and iso-surface displays while enabled.
extern uint8_t contourScaleEnabled;
void showContourScaleIfEnabled();
void showContourScale();
// The legend's switch set, and item 24 of the post-processing menu reading to match.
void setContourScaleShown(bool shown);
void toggleContourScale();
void handleContourKindMenu(int16_t position);
// True when a section plot makes no sense for the model.
bool isPlanarSectionModel();
void handleVectorKindMenu(int16_t position);
void handleResponseSpectrumMenu(int16_t position);
void handleCurvePlotMenu(int16_t position);
void handleStageSelectionMenu(int16_t position);
void handleIncrementSelectionMenu(int16_t position);
void handleAdaptiveCycleSelectionMenu(int16_t position);
void handleModeSelectionMenu(int16_t position);
void handleClippingMenu(int16_t position);
void handleDiscSizeMenu(int16_t position);
void handleDiscColourMenu(int16_t position);
void handleDiscFileMenu(int16_t position);
void handleDiscViewMenu(int16_t position);
void handleDiscColourScaleMenu(int16_t position);
void handleDiscOptionMenu(int16_t position);
// Item 2 of the nodal-values menus.
void drawNodalReactions();

extern int16_t postprocessingSelection;   // set to 100 before a post-processing menu command runs
extern int16_t resultSelection;           // the result shown (4: none for volume nodes in kind 5)
extern uint8_t contourScaleShown;

void updateResultMenus();
// Greys item 7 ("Deformed Shape") of the current post-processing menu for heat and seepage kinds.
void updateDeformedShapeItem();
// Hides the contour scale: item 24 of the current post-processing menu reads "Show Scale" and is greyed.
void hideContourScale();
// After a menu command: closes the step browser or the diagram scale panel when it is the active window.
void closeTransientResultPanels();

// The corner values of the plotted result surface, three per face, with their
// screen points; the volume-node values of the visible volume meshes active in
// the stage. Counts 0 while nothing is plotted.
struct ContourFace {
    double value[3];
    PixelPoint corner[3];
};
struct ContourFaceList {
    ContourFace* faces;
    int32_t count;
    int32_t capacity;
};
extern ContourFaceList contourFaceList;
// The arrays stay the owner's until the next call.
// The arrays stay the owner's until the next call.
int32_t gatherVolumeNodeValues(double** values, PixelPoint** points);

// Exit routines, given the code of the command that replaces them.
void closeMohrCircleWindow(int16_t newCode);
void closeDynamicMultiStepView(int16_t newCode);
void closeStepBrowser(int16_t newCode);
void closeFrameAnimationPanel(int16_t newCode);
void closeFlowPathWindow(int16_t newCode);

// Registers the exit routines of the result commands with the session; run at start-up.
void registerResultCommandExits();
