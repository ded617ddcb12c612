// The "Contour Value Range" table of the member components: each listed component made
// current in turn and its range taken over the counted members, as the member contour
// takes it; the table has a row for every component an analysis kind can list.
#include "results/member_value_range.h"

#include "results/diagram_menus.h"
#include "results/member_diagrams.h"
#include "results/member_section_results.h"
#include "results/member_value_curves.h"

#include "analysis/drivers/analysis_control.h"
#include "graphics/rendering/stock_pens.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "platform/cursors.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/program_hooks.h"
#include "session/view_requests.h"

#include <cstdio>
#include <vector>

namespace {

// Builds and runs a modal table that gives the minimum and maximum of each member component listed
// for the active analysis kind. The dialog's items are generated once into a list that the dialog
// template points at. When the dialog opens, its procedure fills the rows by making each listed
// component current in turn, recomputing the member values and taking their range. The component
// that was current before is put back afterwards. The entry routine paints a wait text first, and
// opens the dialog only when the line model has a solution.
std::vector<DialogItemTemplate> rangeItems() {
    std::vector<DialogItemTemplate> items;
    items.push_back({itemHeadline, itemStaticText, "Contour Value Range", 8, 4, 220, 12, 0});
    items.push_back({8, itemStaticText, "Min Value", 120, 20, 70, 10, 0});
    items.push_back({9, itemStaticText, "Max Value", 196, 20, 70, 10, 0});
    for (int16_t r = 0; r < memberRangeRows; ++r) {
        // Rows stand 12 units apart: row 0 at y = 32, row 19 at y = 260. The Close button at 36 +
        // 240 = 276 and the dialog height of 296 follow from the same row count, so these offsets
        // have to change together.
        const int16_t y = (int16_t)(32 + 12 * r);
        items.push_back({(int16_t)(memberRangeNameItem + r), itemStaticText, "", 8, y, 108, 10, 0});
        items.push_back({(int16_t)(memberRangeMinItem + r), itemStaticText, "", 120, y, 72, 10, 0});
        items.push_back({(int16_t)(memberRangeMaxItem + r), itemStaticText, "", 196, y, 72, 10, 0});
    }
    items.push_back({itemOk, itemDefaultButton, "Close", 110, (int16_t)(36 + 12 * memberRangeRows), 56, 14, 0});
    return items;
}
// Must stay defined above rangeTemplates, which takes its data pointer and size; objects in one
// source file are initialized in the order of their definitions. Growing the vector later could
// move its storage and leave the template with a dangling pointer.
const std::vector<DialogItemTemplate> rangeItemList = rangeItems();

intptr_t memberValueRangeDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);

const DialogTemplate rangeTemplates[] = {
    {memberValueRangeDialog, "Contour Value Range", 276, (int16_t)(56 + 12 * memberRangeRows), rangeItemList.data(),
     (int32_t)rangeItemList.size(), memberValueRangeDialogProc},
};
DialogTemplateTable rangeTemplateTable(rangeTemplates, 1);

// Set while the rows are written, so that commands arriving during the fill are left alone by the
// dialog procedure.
bool fillingTable = false;

void fillRangeTable(WindowRef dialog) {
    int16_t components[20];
    // The array holds all twenty components, the most that can be listed. Rows past the count keep
    // the empty text of their template.
    const int16_t count = listMemberRangeComponents(analysisSettings.activeAnalysisKind, components);
    // The value routines work on the global current component, so the loop has to change it. The
    // selection is kept here and put back after the last row.
    const int16_t kept = currentMemberComponent;
    // One load serves all rows, because only the component changes between them, not the step.
    loadMemberForcesForStep();
    for (int16_t r = 0; r < count; ++r) {
        currentMemberComponent = components[r];
        computeMemberComponentValues();
        double max = 0.0, min = 0.0;
        computeMemberComponentRange(&max, &min);
        char text[64];
        // Rows are filled without gaps, so a row number is not a component number. For a 2-D
        // truss, row 2 holds component 7, the axial stress, in name item 11 + 2 = 13.
        setDialogItemText(dialog, memberRangeNameItem + r, memberRangeComponentName(components[r]));
        // Four decimals and an exponent: 1234.5 is written as 1.2345e+03. The width of 10 is a
        // minimum, so a negative value simply takes one character more.
        std::snprintf(text, sizeof text, "%10.4e", min);
        setDialogItemText(dialog, memberRangeMinItem + r, text);
        std::snprintf(text, sizeof text, "%10.4e", max);
        setDialogItemText(dialog, memberRangeMaxItem + r, text);
    }
    currentMemberComponent = kept;
}

intptr_t memberValueRangeDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        setItemHeadlineFont(dialog, itemHeadline);
        fillingTable = true;
        fillRangeTable(dialog);
        fillingTable = false;
        return 1;
    }
    if (message != msgCommand || fillingTable) return 0;
    if ((int16_t)(word & 0xffff) == itemOk) endDialog(dialog, 1);
    return 1;
}

}  // namespace

const char* memberRangeComponentName(int16_t c) {
    static const char* const names[20] = {
        "Axial force",      "Shear force @ Y",   "Shear force @ Z",   "Bending moment",   "Torsional moment",
        "Bending moment @ Y", "Bending moment @ Z", "Axial stress",      "Shear stress @ Y", "Shear stress @ Z",
        "Bending stress",   "Torsional stress",  "Bending stress @ Y", "Bending stress @ Z", "Combined stress",
        "Combined stress",  "Displacement @ X",  "Displacement @ Y",  "Displacement @ Z", "Displacement norm"};
    // An empty name, not null, for a number outside the table, so the result can go straight into
    // a text item.
    if (c < 0 || c >= 20) return "";
    const bool plane = analysisSettings.analysisDimension == 2;
    if (plane && c == 1) return "Shear force";
    if (plane && c == 8) return "Shear stress";
    return names[c];
}

int16_t listMemberRangeComponents(int16_t kind, int16_t components[20]) {
    // Per component: listed for 2-D truss, 3-D truss, 2-D frame, 3-D frame.
    static const bool listed[20][4] = {
        {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},
        {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},
        {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}};
    // A kind that is no truss or frame gets column -1, which the loop takes as listing everything.
    // Otherwise the column decides: a 2-D truss lists 7 components, a 3-D truss 8, a 2-D frame 10
    // and a 3-D frame 17.
    const int column = kind == elementTruss2d ? 0 : kind == elementTruss3d ? 1 : kind == elementFrame2d ? 2
                       : kind == elementFrame3d                            ? 3
                                                                           : -1;
    int16_t count = 0;
    for (int16_t c = 0; c < 20; ++c)
        if (column < 0 || listed[c][column]) components[count++] = c;
    return count;
}

bool showMemberValueRange() {
    WindowRef view = programMainView();
    if (view && ViewCanvas.dc) {
        DcRef saved = nullptr;
        getCurrentDrawingDc(&saved);
        // The wait text is drawn on the view's canvas and then copied to the window, so it is
        // visible before the solve and the table fill begin. The drawing target found on entry is
        // set again before the copy.
        setCurrentDrawingDc(ViewCanvas.dc);
        selectBluePenBrushAndText();
        FontRef previous = selectFontArialBold18();
        setTransparentBackground(true);
        drawTextAt(208, 50, "Extracting minimum and maximum values...");
        if (previous) selectFont(previous);
        selectForegroundPenAndBrush();
        setCurrentDrawingDc(saved);
        copyDcToWindow(ViewCanvas.dc, view);
    }
    showWaitCursor();
    // When solveForDiagrams reports failure no dialog opens, but the arrow cursor and the redraw
    // below still follow, so the wait state does not remain.
    if (solveForDiagrams()) runModalDialog(memberValueRangeDialog, currentViewWindow, memberValueRangeDialogProc);
    showArrowCursor();
    // The wait text goes with the picture drawn again.
    requestRedraw(viewRedrawGraphic, redrawKindCurrentDisplay);
    return true;
}
