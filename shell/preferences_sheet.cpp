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
    {toleranceTruncationItem, itemCheckBox, "Data Truncation", 6, 136, 74, 10, 0},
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

// ---- Screen ------------------------------------------------------------------------

ScreenPreferences workingScreen{}, backupScreen{};

const DialogItemTemplate screenPageItems[] = {
    {itemHeadline, itemStaticText, "Screen", 6, 4, 140, 10, 0},
    {0, itemStaticText, "Window size at start", 6, 18, 144, 10, 0},
    {screenActualSizeItem, itemRadioButton, "As it was", 12, 30, 50, 10, itemStyleGroup},
    {screenActualSizeItem + 1, itemRadioButton, "640 x 480", 12, 42, 50, 10, 0},
    {screenActualSizeItem + 2, itemRadioButton, "800 x 600", 12, 54, 50, 10, 0},
    {screenActualSizeItem + 3, itemRadioButton, "1024 x 768", 12, 66, 54, 10, 0},
    {screenActualSizeItem + 4, itemRadioButton, "1280 x 1024", 12, 78, 58, 10, 0},
    {screenActualSizeItem + 5, itemRadioButton, "1536 x 1152", 12, 90, 58, 10, 0},
    {screenRememberSizeItem, itemCheckBox, "Remember the last window size", 6, 108, 130, 10, 0},
    {0, itemStaticText, "Background", 6, 122, 144, 10, 0},
    {screenWhiteItem, itemRadioButton, "White", 12, 134, 34, 10, itemStyleGroup},
    {screenWhiteItem + 1, itemRadioButton, "Black", 12, 146, 34, 10, 0},
    {0, itemStaticText, "Tool windows", 6, 162, 144, 10, 0},
    {screenDialogsInsideItem, itemRadioButton, "At the right top of the main window", 12, 174, 136, 10,
     itemStyleGroup},
    {screenDialogsInsideItem + 1, itemRadioButton, "Outside the main window", 12, 186, 106, 10, 0},
};

// Radio items 7 to 12 by the resolution word: 6 (as it was), then 1 to 5.
int16_t resolutionOfItem(int16_t item) { return item == screenActualSizeItem ? 6 : (int16_t)(item - screenActualSizeItem); }

void fillScreenPage(WindowRef page) {
    const ScreenPreferences& s = workingScreen;
    for (int16_t item = screenActualSizeItem; item < screenActualSizeItem + 6; ++item)
        setCheckBox(page, item, resolutionOfItem(item) == s.windowResolution);
    setCheckBox(page, screenRememberSizeItem, s.rememberWindowSize != 0);
    setCheckBox(page, screenWhiteItem, s.windowBackground == 1);
    setCheckBox(page, screenWhiteItem + 1, s.windowBackground != 1);
    setCheckBox(page, screenDialogsInsideItem, s.modelessDialogPosition == 1);
    setCheckBox(page, screenDialogsInsideItem + 1, s.modelessDialogPosition != 1);
}

void handleScreenPageCommand(int16_t item) {
    ScreenPreferences& s = workingScreen;
    if (item >= screenActualSizeItem && item < screenActualSizeItem + 6) s.windowResolution = resolutionOfItem(item);
    else if (item == screenRememberSizeItem) s.rememberWindowSize = (int16_t)!s.rememberWindowSize;
    else if (item == screenWhiteItem || item == screenWhiteItem + 1) s.windowBackground = item == screenWhiteItem;
    else if (item == screenDialogsInsideItem || item == screenDialogsInsideItem + 1)
        s.modelessDialogPosition = item == screenDialogsInsideItem;
}

intptr_t screenPageProc(WindowRef page, uint32_t message, uintptr_t word, intptr_t) {
    switch (message) {
    case msgInitDialog:
        lastPageCreated = screenPage;
        setItemHeadlineFont(page, itemHeadline);
        fillScreenPage(page);
        backupScreen = workingScreen;
        return 1;
    case msgCommand:
        if (!messageSuppressionFlag) handleScreenPageCommand((int16_t)(word & 0xffff));
        return 1;
    case msgDestroy: return 1;
    default: return 0;
    }
}

void prepareScreenPage() { workingScreen = screenPreferences; }
void commitScreenPage() { screenPreferences = workingScreen; }

// ---- Edit --------------------------------------------------------------------------

EditPreferences workingEdit{}, backupEdit{};

const DialogItemTemplate editPageItems[] = {
    {itemHeadline, itemStaticText, "Edit", 6, 4, 140, 10, 0},
    {0, itemStaticText, "Attributes of a solved model", 6, 18, 144, 10, 0},
    {editAttributesAskItem, itemRadioButton, "Ask before editing", 12, 30, 86, 10, itemStyleGroup},
    {editAttributesAskItem + 1, itemRadioButton, "Notify only", 12, 42, 58, 10, 0},
    {0, itemStaticText, "Geometry of a solved model", 6, 58, 144, 10, 0},
    {editGeometryAskItem, itemRadioButton, "Ask before editing", 12, 70, 86, 10, itemStyleGroup},
    {editGeometryAskItem + 1, itemRadioButton, "Notify only", 12, 82, 58, 10, 0},
    {0, itemStaticText, "Assign attributes to", 6, 98, 144, 10, 0},
    {editAssignFramesItem, itemCheckBox, "Frames", 12, 110, 38, 10, 0},
    {editAssignFramesItem + 1, itemCheckBox, "Surfaces", 12, 122, 46, 10, 0},
    {editAssignFramesItem + 2, itemCheckBox, "Volumes", 12, 134, 42, 10, 0},
    {editAssignFramesItem + 3, itemCheckBox, "The top of the hierarchy only", 12, 146, 130, 10, 0},
    {0, itemStaticText, "Stages inherit attributes", 6, 162, 144, 10, 0},
    {editInheritOverrideItem, itemRadioButton, "Override", 12, 174, 46, 10, itemStyleGroup},
    {editInheritOverrideItem + 1, itemRadioButton, "Do not override", 12, 186, 74, 10, 0},
};

int16_t* assignWord(EditPreferences& e, int16_t item) {
    int16_t* words[4] = {&e.assignToFrames, &e.assignToSurfaces, &e.assignToVolumes, &e.assignTopHierarchyOnly};
    return words[item - editAssignFramesItem];
}

void fillEditPage(WindowRef page) {
    EditPreferences& e = workingEdit;
    setCheckBox(page, editAttributesAskItem, e.attributeEditing == 1);
    setCheckBox(page, editAttributesAskItem + 1, e.attributeEditing != 1);
    setCheckBox(page, editGeometryAskItem, e.geometryEditing == 1);
    setCheckBox(page, editGeometryAskItem + 1, e.geometryEditing != 1);
    for (int16_t item = editAssignFramesItem; item < editAssignFramesItem + 4; ++item)
        setCheckBox(page, item, *assignWord(e, item) != 0);
    setCheckBox(page, editInheritOverrideItem, e.stagedInheritance == 1);
    setCheckBox(page, editInheritOverrideItem + 1, e.stagedInheritance != 1);
}

void handleEditPageCommand(int16_t item) {
    EditPreferences& e = workingEdit;
    if (item == editAttributesAskItem || item == editAttributesAskItem + 1)
        e.attributeEditing = item == editAttributesAskItem;
    else if (item == editGeometryAskItem || item == editGeometryAskItem + 1)
        e.geometryEditing = item == editGeometryAskItem;
    else if (item >= editAssignFramesItem && item < editAssignFramesItem + 4)
        *assignWord(e, item) = (int16_t)!*assignWord(e, item);
    else if (item == editInheritOverrideItem || item == editInheritOverrideItem + 1)
        e.stagedInheritance = item == editInheritOverrideItem;
}

intptr_t editPageProc(WindowRef page, uint32_t message, uintptr_t word, intptr_t) {
    switch (message) {
    case msgInitDialog:
        lastPageCreated = editPage;
        setItemHeadlineFont(page, itemHeadline);
        fillEditPage(page);
        backupEdit = workingEdit;
        return 1;
    case msgCommand:
        if (!messageSuppressionFlag) handleEditPageCommand((int16_t)(word & 0xffff));
        return 1;
    case msgDestroy: return 1;
    default: return 0;
    }
}

void prepareEditPage() { workingEdit = editPreferences; }
void commitEditPage() { editPreferences = workingEdit; }

const PropertySheetPage sheetPages[] = {
    {tolerancePageDialog, tolerancePageProc},
    {lightPageDialog, lightPageProc},
    {screenPageDialog, screenPageProc},
    {editPageDialog, editPageProc},
};

const DialogTemplate pageTemplates[] = {
    {tolerancePageDialog, "Tolerance", 156, 226, tolerancePageItems,
     (int32_t)(sizeof tolerancePageItems / sizeof tolerancePageItems[0]), nullptr},
    {screenPageDialog, "Screen", 156, 226, screenPageItems, (int32_t)(sizeof screenPageItems / sizeof screenPageItems[0]),
     nullptr},
    {editPageDialog, "Edit", 156, 226, editPageItems, (int32_t)(sizeof editPageItems / sizeof editPageItems[0]),
     nullptr},
};
DialogTemplateTable pageTemplateTable(pageTemplates, (int32_t)(sizeof pageTemplates / sizeof pageTemplates[0]));

}  // namespace

void preparePreferencePages() {
    prepareTolerancePage();
    prepareLightPage();
    prepareScreenPage();
    prepareEditPage();
}

void commitPreferencePages() {
    commitTolerancePage();
    commitLightPage();
    commitScreenPage();
    commitEditPage();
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
