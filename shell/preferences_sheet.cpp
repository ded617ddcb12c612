#include "shell/preferences_sheet.h"

#include "shell/frame_window.h"
#include "shell/preferences.h"

#include "geometry/geometry_kernel.h"
#include "geometry/primitive_maps.h"
#include "geometry/vector_math.h"
#include "graphics/drawing_grid.h"
#include "graphics/gl_lights.h"
#include "graphics/light_sources.h"
#include "graphics/model_drawing.h"
#include "graphics/view_aids.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/dialog_validators.h"
#include "platform/property_sheets.h"

int16_t lastPageCreated = 0;
TolerancePreferences workingTolerance{};

namespace {

TolerancePreferences backupTolerance{};
LightPreferences workingLight{}, backupLight{};
bool lightPageShown = false;

// ---- Tolerance ---------------------------------------------------------------------

const DialogItemTemplate tolerancePageItems[] = {
    {itemHeadline, itemStaticText, "Tolerance", 6, 4, 140, 10, 0},
    {0, itemStaticText, "Input range (pixels)", 6, 22, 100, 10, 0},
    {toleranceInputRangeItem, itemEdit, "", 110, 20, 40, 12, 0},
    {0, itemStaticText, "Search range (pixels)", 6, 38, 100, 10, 0},
    {toleranceSearchRangeItem, itemEdit, "", 110, 36, 40, 12, 0},
    {0, itemStaticText, "Curve-curve intersection", 6, 54, 100, 10, 0},
    {toleranceCurveItem, itemEdit, "", 110, 52, 40, 12, 0},
    {0, itemStaticText, "Surface-surface intersection", 6, 70, 100, 10, 0},
    {toleranceSurfaceItem, itemEdit, "", 110, 68, 40, 12, 0},
    {0, itemStaticText, "Iterations", 6, 86, 100, 10, 0},
    {toleranceIterationsItem, itemEdit, "", 110, 84, 40, 12, 0},
    {0, itemStaticText, "Precision of surface primitive", 6, 102, 100, 10, 0},
    {tolerancePrimitiveItem, itemEdit, "", 110, 100, 40, 12, 0},
    {0, itemStaticText, "Grid precision", 6, 118, 100, 10, 0},
    {toleranceGridItem, itemEdit, "", 110, 116, 40, 12, 0},
    {toleranceTruncationItem, itemCheckBox, "Data Truncation", 6, 136, 100, 10, 0},
    {0, itemStaticText, "Model size", 6, 152, 100, 10, 0},
    {toleranceModelSizeItem, itemEdit, "", 110, 150, 40, 12, 0},
};

void fillTolerancePage(WindowRef page) {
    const TolerancePreferences& t = workingTolerance;
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setDialogItemInt(page, toleranceInputRangeItem, t.inputRange);
    setDialogItemInt(page, toleranceSearchRangeItem, t.searchRange);
    setDialogItemInt(page, toleranceIterationsItem, t.intersectionIterations);
    setDialogItemReal(page, toleranceCurveItem, t.curveTolerance);
    setDialogItemReal(page, toleranceSurfaceItem, t.surfaceTolerance);
    setDialogItemReal(page, tolerancePrimitiveItem, t.primitivePrecision);
    setDialogItemReal(page, toleranceGridItem, t.gridPrecision);
    setDialogItemReal(page, toleranceModelSizeItem, t.modelSizeFactor);
    setCheckBox(page, toleranceTruncationItem, t.dataTruncation != 0);
    if (t.dataTruncation) enableDialogItem(page, toleranceModelSizeItem);
    else disableDialogItem(page, toleranceModelSizeItem);
    messageSuppressionFlag = kept;
}

// Every change of a field's text is read; a text that is no number in range leaves the value.
void handleTolerancePageCommand(WindowRef page, int16_t item) {
    TolerancePreferences& t = workingTolerance;
    switch (item) {
    case toleranceInputRangeItem: getDialogIntInRange(page, item, 1, 20, &t.inputRange); break;
    case toleranceSearchRangeItem: getDialogIntInRange(page, item, 1, 20, &t.searchRange); break;
    case toleranceIterationsItem: getDialogIntInRange(page, item, 1, 20, &t.intersectionIterations); break;
    case toleranceCurveItem: getDialogRealInRange(page, item, 1e-6, 1e10, &t.curveTolerance); break;
    case toleranceSurfaceItem: getDialogRealInRange(page, item, 1e-6, 1e10, &t.surfaceTolerance); break;
    case tolerancePrimitiveItem: getDialogRealInRange(page, item, 1e-6, 1e10, &t.primitivePrecision); break;
    case toleranceGridItem: getDialogRealInRange(page, item, 1e-6, 1e10, &t.gridPrecision); break;
    case toleranceModelSizeItem: getDialogRealInRange(page, item, 15, 1e10, &t.modelSizeFactor); break;
    case toleranceTruncationItem:
        t.dataTruncation = (int16_t)!t.dataTruncation;
        if (t.dataTruncation) enableDialogItem(page, toleranceModelSizeItem);
        else disableDialogItem(page, toleranceModelSizeItem);
        break;
    default: break;
    }
}

intptr_t tolerancePageProc(WindowRef page, uint32_t message, uintptr_t word, intptr_t) {
    switch (message) {
    case msgInitDialog:
        lastPageCreated = tolerancePage;
        setItemHeadlineFont(page, itemHeadline);
        fillTolerancePage(page);
        backupTolerance = workingTolerance;
        return 1;
    case msgCommand:
        if (!messageSuppressionFlag) handleTolerancePageCommand(page, (int16_t)(word & 0xffff));
        return 1;
    case msgDestroy: return 1;
    default: return 0;
    }
}

void prepareTolerancePage() { workingTolerance = preferenceBlocks.tolerance; }

void commitTolerancePage() {
    preferenceBlocks.tolerance = workingTolerance;
    GeometryTolerance.absolute = workingTolerance.curveTolerance;
    primitivePrecision = workingTolerance.primitivePrecision;
    gridPrecision = workingTolerance.gridPrecision;
    resetGridDisplay();
}

// ---- Light -------------------------------------------------------------------------

void storedBlockIntoLights(const LightPreferences& l) {
    LightSourceTableRecord& kept = preferenceLightSettings;
    for (int i = 0; i < 3; i++) {
        kept.on[i] = l.on[i];
        kept.intensity[i] = l.intensity[i];
        for (int k = 0; k < CoordinateCount && k < 3; k++) kept.direction[i][k] = l.direction[i][k];
    }
    kept.relativeToView = l.relativeToView;
    applyPreferenceLightSettings();
}

void liveLightsIntoBlock(LightPreferences* l) {
    const LightSourceTableRecord& live = LightSourceTable;
    for (int i = 0; i < 3; i++) {
        l->on[i] = live.on[i];
        l->intensity[i] = live.intensity[i];
        for (int k = 0; k < CoordinateCount && k < 3; k++) l->direction[i][k] = live.direction[i][k];
    }
    l->relativeToView = live.relativeToView;
    copyLightSettings(LightSourceTable, preferenceLightSettings);
}

intptr_t lightPageProc(WindowRef page, uint32_t message, uintptr_t word, intptr_t lng) {
    switch (message) {
    case msgInitDialog:
        lastPageCreated = lightPage;
        lightPageShown = true;
        setItemHeadlineFont(page, itemHeadline);
        backupLight = workingLight;
        storedBlockIntoLights(preferenceBlocks.light);
        initLightPage(page);
        return 1;
    case msgPaint: paintLightPage(); return 0;
    case msgCommand:
        if (!messageSuppressionFlag) handleLightPageCommand((int16_t)(word & 0xffff), (int16_t)(word >> 16));
        return 1;
    case msgLeftButtonDown: case msgMouseMove: case msgLeftButtonUp:
        if (!messageSuppressionFlag) handleLightPageMouse(message, word, lng);
        return 0;
    case msgDestroy: closeLightPage(); return 1;
    default: return 0;
    }
}

void prepareLightPage() { workingLight = preferenceBlocks.light; }

// Lights that would leave the shaded views dark are refused, as the Light Source window
// refuses them: the settings of the page's opening come back.
void refuseDarkLights() {
    if (!lightPageShown || validateLightSettings(LightSourceTable)) return;
    storedBlockIntoLights(backupLight);
}

void commitLightPage() {
    if (!lightPageShown) return;
    refuseDarkLights();
    liveLightsIntoBlock(&preferenceBlocks.light);
}

const PropertySheetPage sheetPages[] = {
    {tolerancePageDialog, tolerancePageProc},
    {lightPageDialog, lightPageProc},
};

const DialogTemplate pageTemplates[] = {
    {tolerancePageDialog, "Tolerance", 156, 226, tolerancePageItems,
     (int32_t)(sizeof tolerancePageItems / sizeof tolerancePageItems[0]), nullptr},
};
DialogTemplateTable pageTemplateTable(pageTemplates, (int32_t)(sizeof pageTemplates / sizeof pageTemplates[0]));

}  // namespace

void preparePreferencePages() {
    prepareTolerancePage();
    prepareLightPage();
}

void commitPreferencePages() {
    commitTolerancePage();
    commitLightPage();
}

void showPreferencesSheet() {
    lastPageCreated = 0;
    lightPageShown = false;
    PropertySheetHeader header{mainFrameWindow, "Preferences", sheetPages,
                               (int32_t)(sizeof sheetPages / sizeof sheetPages[0]), 0};
    intptr_t answer = runPropertySheet(header);
    if (answer == 1) {
        commitPreferencePages();
        savePreferences();
    } else {
        refuseDarkLights();
    }
    lightPageShown = false;
    redrawGraphicView(-1, true, true);
}

void openPreferences() {
    preparePreferencePages();
    showPreferencesSheet();
}
