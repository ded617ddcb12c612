// The contour display and contour scale dialogs.
#include "results/contour_dialogs.h"

#include "graphics/views/parallel_plane_set.h"
#include "results/contour_option_file.h"

#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/face_rasteriser.h"
#include "graphics/rendering/render_switches.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/file_references.h"
#include "platform/notices.h"
#include "graphics/rendering/result_overlay_masks.h"
#include "results/contours_animation.h"
#include "results/member_section_results.h"
#include "results/result_items.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/dialog_procedures.h"
#include "shell/preferences.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

double scaleList[101] = {};
// Number of entries of scaleList in use. A scale of n bands has n + 1 boundaries, so 10 bands need
// 11 entries; above 31 bands the list holds 11 sample levels instead.
int16_t scaleListCount = 0;

namespace {

#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))

// The two display forms share displayProc and the two overlay forms share overlayProc, so those
// procedures tell their forms apart by isShellContourKind() and overlayLastRadio, not by these
// numbers.
constexpr uint16_t contourDisplayDialog = 650, shellContourDisplayDialog = 651, contourScaleDialog = 660, meshOverlayDialog = 613,
                   borderOverlayDialog = 614;

// handleContourDisplayCommand switches on these control numbers. The radio ranges 6 to 14, 15 to
// 19 and 20 to 22 must stay unbroken, because checkRadioButton is given just their ends. Colour
// radio n stands for scheme n - 6, so radio 10 is scheme 4.
const DialogItemTemplate displayItems[] = {
    {itemHeadline, itemStaticText, "Contour Display", 6, 4, 250, 12, 0},
    {50, itemStaticText, "Result Item", 6, 20, 60, 10, 0},
    {4, itemComboBox, "", 70, 18, 150, 120, 0},
    {51, itemStaticText, "Contouring Object", 6, 36, 60, 10, 0},
    {5, itemComboBox, "", 70, 34, 150, 80, 0},
    {52, itemGroupBox, "Color", 6, 52, 120, 66, 0},
    {6, itemRadioButton, "Rainbow", 12, 62, 50, 10, itemStyleGroup},
    {7, itemRadioButton, "Soft", 12, 74, 50, 10, 0},
    {8, itemRadioButton, "Hard", 12, 86, 50, 10, 0},
    {9, itemRadioButton, "Strong", 12, 98, 50, 10, 0},
    {10, itemRadioButton, "Gray", 66, 62, 50, 10, 0},
    {11, itemRadioButton, "Blue", 66, 74, 50, 10, 0},
    {12, itemRadioButton, "Red", 66, 86, 50, 10, 0},
    {13, itemRadioButton, "Blue-green", 66, 98, 56, 10, 0},
    {14, itemRadioButton, "Red-yellow", 66, 108, 56, 10, 0},
    {53, itemGroupBox, "Number of Bands", 132, 52, 124, 40, 0},
    {15, itemRadioButton, "5", 138, 62, 24, 10, itemStyleGroup},
    {16, itemRadioButton, "10", 162, 62, 24, 10, 0},
    {17, itemRadioButton, "20", 186, 62, 24, 10, 0},
    {18, itemRadioButton, "30", 210, 62, 24, 10, 0},
    {19, itemRadioButton, "Max", 138, 76, 30, 10, 0},
    {54, itemGroupBox, "Algorithm", 132, 94, 124, 38, 0},
    {21, itemRadioButton, "Quad tree", 136, 104, 52, 10, itemStyleGroup},
    {20, itemRadioButton, "Polygon", 192, 104, 50, 10, 0},
    {22, itemRadioButton, "Z-Buffer", 136, 118, 52, 10, 0},
    {29, itemCheckBox, "With Shading", 6, 124, 120, 10, 0},
    {34, itemCheckBox, "Range Scale Based On Visible Parts", 6, 136, 160, 10, 0},
    {37, itemCheckBox, "Reverse Sign", 6, 148, 120, 10, 0},
    {38, itemCheckBox, "Reverse Scale Band", 132, 148, 120, 10, 0},
    {39, itemCheckBox, "Use the Last Contour Scale", 6, 160, 160, 10, 0},
    {30, itemCheckBox, "Mesh or Outline Overlay", 6, 172, 120, 10, 0},
    {31, itemCheckBox, "Contour Border Overlay", 132, 172, 120, 10, 0},
    {3, itemPushButton, "Set Contour Scale", 6, 190, 80, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 146, 190, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 206, 190, 50, 14, 0},
};

// Radios 3 to 11 follow the order of overlayCodeOfRadio: radio 8 is its entry 5,
// contourOutlineBlack. Renumbering a row without moving its code would store a different overlay
// from the one named.
const DialogItemTemplate meshOverlayItems[] = {
    {itemHeadline, itemStaticText, "Mesh or Outline Overlay", 6, 4, 150, 12, 0},
    {3, itemRadioButton, "None", 12, 20, 100, 10, itemStyleGroup},
    {4, itemRadioButton, "Mesh in black", 12, 32, 100, 10, 0},
    {5, itemRadioButton, "Mesh in white", 12, 44, 100, 10, 0},
    {6, itemRadioButton, "Darker mesh", 12, 56, 100, 10, 0},
    {7, itemRadioButton, "Brighter mesh", 12, 68, 100, 10, 0},
    {8, itemRadioButton, "Outline in black", 12, 80, 100, 10, 0},
    {9, itemRadioButton, "Outline in white", 12, 92, 100, 10, 0},
    {10, itemRadioButton, "Darker outline", 12, 104, 100, 10, 0},
    {11, itemRadioButton, "Brighter outline", 12, 116, 100, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 12, 134, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 70, 134, 50, 14, 0},
};

// Radios 3 to 7 use the first five codes of overlayCodeOfRadio, so these rows and the first five
// of the mesh form must keep the same order.
const DialogItemTemplate borderOverlayItems[] = {
    {itemHeadline, itemStaticText, "Contour Border Overlay", 6, 4, 150, 12, 0},
    {3, itemRadioButton, "None", 12, 20, 100, 10, itemStyleGroup},
    {4, itemRadioButton, "Black", 12, 32, 100, 10, 0},
    {5, itemRadioButton, "White", 12, 44, 100, 10, 0},
    {6, itemRadioButton, "Darker", 12, 56, 100, 10, 0},
    {7, itemRadioButton, "Brighter", 12, 68, 100, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 12, 86, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 70, 86, 50, 14, 0},
};

// Edits 28, 30, 32, 33 and 37 belong to check boxes 27, 29, 31 and 36, and showScaleFields shows
// them while their check box is on. It also rewords captions 34 and 35 when symmetry is on.
const DialogItemTemplate scaleItems[] = {
    {itemHeadline, itemStaticText, "Contour Scale", 6, 4, 200, 12, 0},
    {25, itemListView, "", 6, 20, 90, 200, 0},
    {60, itemStaticText, "Format", 104, 20, 40, 10, 0},
    {26, itemComboBox, "", 146, 18, 70, 120, 0},
    {42, itemCheckBox, "Max. Value", 104, 36, 60, 10, 0},
    {44, itemEdit, "", 172, 34, 56, 12, 0},
    {43, itemCheckBox, "Min. Value", 104, 50, 60, 10, 0},
    {45, itemEdit, "", 172, 48, 56, 12, 0},
    {27, itemCheckBox, "Alignment", 104, 66, 60, 10, 0},
    {28, itemEdit, "", 172, 64, 56, 12, 0},
    {29, itemCheckBox, "Scale truncation", 104, 80, 68, 10, 0},
    {30, itemEdit, "", 172, 78, 56, 12, 0},
    {31, itemCheckBox, "Weighted spacing", 104, 94, 76, 10, 0},
    {34, itemStaticText, "Top", 104, 108, 30, 10, 0},
    {32, itemEdit, "", 136, 106, 40, 12, 0},
    {35, itemStaticText, "Bottom", 177, 108, 28, 10, 0},
    {33, itemEdit, "", 206, 106, 40, 12, 0},
    {36, itemCheckBox, "Symmetry", 104, 124, 60, 10, 0},
    {38, itemStaticText, "About", 104, 138, 30, 10, 0},
    {37, itemEdit, "", 136, 136, 60, 12, 0},
    {46, itemCheckBox, "White band in the middle", 104, 152, 120, 10, 0},
    {41, itemCheckBox, "White scale background", 104, 164, 120, 10, 0},
    {39, itemPushButton, "Read", 104, 182, 40, 14, 0},
    {40, itemPushButton, "Save", 148, 182, 40, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 104, 204, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 160, 204, 50, 14, 0},
};

// Below the common rows both forms have the boundary-surface radios; the plain form then
// the water level and plastic zone rows, the plate and shell form its wording, skin and
// thickness switches.
const DialogItemTemplate boundaryRows[] = {
    {55, itemGroupBox, "Boundary Surfaces", 6, 184, 250, 36, 0},
    {23, itemRadioButton, "Contour", 12, 194, 60, 10, itemStyleGroup},
    {24, itemRadioButton, "Mesh", 90, 194, 60, 10, 0},
    {25, itemRadioButton, "Opaque", 168, 194, 60, 10, 0},
    {26, itemRadioButton, "Transparency", 12, 206, 60, 10, 0},
    {27, itemRadioButton, "Outline", 90, 206, 60, 10, 0},
    {28, itemRadioButton, "None", 168, 206, 60, 10, 0},
};
// Dialog units the boundary rows add. The buttons move down by this plus the height of the form's
// own rows, and the template heights grow by the same sum, so the three must be changed together.
constexpr int16_t boundaryRowsHeight = 40;
// Item 40 here and item 40 of shellRows mean different things; the command handler asks
// isShellContourKind() which one was clicked. Item 44 also changes meaning, to anti-aliasing, for
// line element models.
const DialogItemTemplate plainRows[] = {
    {40, itemCheckBox, "Dim Above Water Level", 6, 226, 120, 10, 0},
    {41, itemEdit, "", 132, 224, 40, 12, 0},
    {42, itemStaticText, "%", 176, 226, 20, 10, 0},
    {44, itemCheckBox, "Indicate Plastic Zone", 6, 242, 120, 10, 0},
    {45, itemPushButton, "More Options", 132, 240, 70, 14, 0},
    {32, itemCheckBox, "Show Clip Plane/Cross Plane", 6, 258, 120, 10, 0},
    {33, itemCheckBox, "Show Surrounding Cube", 132, 258, 120, 10, 0},
};
constexpr int16_t plainRowsHeight = 50;
const DialogItemTemplate shellRows[] = {
    {35, itemCheckBox, "Display Bending Moment As Stress", 6, 224, 160, 10, 0},
    {43, itemCheckBox, "Display Membrane Stress As Force", 6, 236, 160, 10, 0},
    {36, itemCheckBox, "Display Skin Surface Inside Out", 6, 248, 160, 10, 0},
    {40, itemCheckBox, "Represent thickness as volume", 6, 260, 160, 10, 0},
};
constexpr int16_t shellRowsHeight = 48;

// Holds one complete form. The size is fixed at compile time from the common rows, the boundary
// rows and the form's own rows, so a dialog template can point at the array for the life of the
// program.
template <int32_t Extra>
struct DisplayItems {
    DialogItemTemplate items[COUNT(displayItems) + COUNT(boundaryRows) + Extra];
};
// Joins the common rows, the boundary rows and a form's own rows into one table. The three buttons
// at the foot move down to make room: from y 190 to 190 + 40 + 50 = 280 in the plain form and to
// 278 in the shell form. Extra is deduced from the array passed, so it cannot disagree with the
// number of rows.
template <int32_t Extra>
DisplayItems<Extra> buildDisplayItems(const DialogItemTemplate (&rows)[Extra], int16_t rowsHeight) {
    DisplayItems<Extra> t{};
    int32_t n = 0;
    for (const DialogItemTemplate& item : displayItems) {
        t.items[n] = item;
        if (item.number == 3 || item.number == itemOk || item.number == itemCancel)
            t.items[n].y += boundaryRowsHeight + rowsHeight;
        ++n;
    }
    for (const DialogItemTemplate& item : boundaryRows) t.items[n++] = item;
    for (const DialogItemTemplate& item : rows) t.items[n++] = item;
    return t;
}
// Variables at namespace scope in one source file are initialised in the order they are defined,
// so both forms are filled before contourTemplateTable is built from them.
const DisplayItems<COUNT(plainRows)> plainDisplayItems = buildDisplayItems(plainRows, plainRowsHeight);
const DisplayItems<COUNT(shellRows)> shellDisplayItems = buildDisplayItems(shellRows, shellRowsHeight);

constexpr uint16_t plasticZoneDialog = 649;
const DialogItemTemplate plasticZoneItems[] = {
    {itemHeadline, itemStaticText, "Plastic Zone Representation", 6, 4, 180, 12, 0},
    {3, itemRadioButton, "No dithering", 12, 20, 80, 10, itemStyleGroup},
    {4, itemRadioButton, "Fine dithering", 12, 32, 80, 10, 0},
    {5, itemRadioButton, "Coarse dithering", 12, 44, 80, 10, 0},
    {6, itemRadioButton, "Darker", 100, 20, 60, 10, itemStyleGroup},
    {7, itemRadioButton, "Brighter", 100, 32, 60, 10, 0},
    {12, itemStaticText, "Dimming ratio", 100, 46, 50, 10, 0},
    {8, itemEdit, "", 152, 44, 36, 12, 0},
    {9, itemRadioButton, "Zone with yield factor >= 1", 12, 62, 160, 10, itemStyleGroup},
    {10, itemRadioButton, "Zone with plastic strain", 12, 74, 160, 10, 0},
    {11, itemRadioButton, "Yield factor and plastic strain", 12, 86, 160, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 40, 104, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 100, 104, 50, 14, 0},
};

intptr_t displayProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);
intptr_t overlayProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);
intptr_t plasticZoneProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);

// The scale dialog has no procedure here because runPatternedDialog runs it from
// contourScaleDialogSpec. The heights of the display forms use the same sums as buildDisplayItems,
// 210 + 40 + 50 = 300 for the plain one, which keeps the moved buttons inside the frame.
const DialogTemplate templates[] = {
    {contourDisplayDialog, "Contour Display", 262, 210 + boundaryRowsHeight + plainRowsHeight, plainDisplayItems.items,
     COUNT(plainDisplayItems.items), displayProc},
    {shellContourDisplayDialog, "Contour Display", 262, 210 + boundaryRowsHeight + shellRowsHeight,
     shellDisplayItems.items, COUNT(shellDisplayItems.items), displayProc},
    {plasticZoneDialog, "Plastic Zone Representation", 200, 124, plasticZoneItems, COUNT(plasticZoneItems),
     plasticZoneProc},
    {contourScaleDialog, "Contour Scale", 236, 224, scaleItems, COUNT(scaleItems), nullptr},
    {meshOverlayDialog, "Mesh or Outline Overlay", 130, 154, meshOverlayItems, COUNT(meshOverlayItems), overlayProc},
    {borderOverlayDialog, "Contour Border Overlay", 130, 106, borderOverlayItems, COUNT(borderOverlayItems),
     overlayProc},
};
DialogTemplateTable contourTemplateTable(templates, COUNT(templates));

// The window of the display dialog while it is open, null otherwise. lockLastScale,
// updateBoundaryRenderingControls and refreshPlateResultItemCombo test it; the other helpers
// expect an open dialog.
WindowRef displayDialog = nullptr;
ContourSettingsRecord keptSettings;
int16_t keptSupersamplingFactor = 1;
// These two switches live outside ContourSettings, so restoring keptSettings would not bring them
// back.
uint8_t keptMembraneAsForce = 0, keptBendingAsStress = 0;
// True while the controls are being filled. displayProc ignores commands meanwhile, so that
// notifications caused by setting a control are not taken for user input.
bool initialising = false;
// Decided once when the dialog opens, because it settles both which object entries are offered and
// whether object 1 may stay chosen.
bool selectedObjectsOffered = false;
// The contour object of each entry of the object combo, in its order.
std::vector<int16_t> offeredObjects;

// Stops at the first selected element or mesh. Slots of the two mesh tables may be null and are
// passed over.
bool anyObjectSelected() {
    for (int32_t i = 0; i < modelTables.elementCount; ++i)
        if (modelTables.elementTable[i]->selected) return true;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
        if (modelTables.surfaceMeshTable[i] && modelTables.surfaceMeshTable[i]->selected) return true;
    for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i)
        if (modelTables.volumeMeshTable[i] && modelTables.volumeMeshTable[i]->selected) return true;
    return false;
}

// A white middle band turns 10, 20 and 30 bands into 11, 21 and 31, so both counts of a pair light
// the same radio. Other counts, such as 100, fall to radio 19, Max.
int16_t bandRadio(int16_t bands) {
    switch (bands) {
    case 5: return 15;
    case 10: case 11: return 16;
    case 20: case 21: return 17;
    case 30: case 31: return 18;
    default: return 19;
    }
}

// Called when a choice changes the values or the number of the levels. The stored scale would then
// no longer fit, so the switch goes off and its check box is greyed. The setting is cleared even
// with no dialog open.
void lockLastScale() {
    ContourSettings.useLastScale = 0;
    if (!displayDialog) return;
    setCheckBox(displayDialog, 39, false);
    disableDialogItem(displayDialog, 39);
}

// Member sections: the components of the analysis kind, over all members or the selected ones.
void fillSectionCombos(WindowRef items, WindowRef objects) {
    const char* names[memberComponentListRoom] = {};
    int16_t count = 0;
    listMemberComponentNames(names, &count);
    for (int16_t k = 0; k < count; ++k) addControlString(items, names[k]);
    // Items count from 1 and combo entries from 0. The choice is held within 1 to count: with 6
    // components a choice of 0 becomes 1 and a choice of 9 becomes 6. With no components the item
    // is 1.
    ContourSettings.currentItem = count > 0 ? std::min<int16_t>(std::max<int16_t>(memberComponentChoice, 1), count) : 1;
    setControlSelection(items, ContourSettings.currentItem - 1);
    addControlString(objects, "Frame Members");
    addControlString(objects, "Selected Members");
    setControlSelection(objects, sectionSelectedMembers ? 1 : 0);
}

// Fills the result item and object combos and selects the current entry in both. Outside member
// sections the catalogue has to be built first, since the renaming, the count and the placeholder
// depend on it; if that fails, both combos stay empty.
void fillDisplayCombos(WindowRef dialog) {
    WindowRef items = getDialogItem(dialog, 4), objects = getDialogItem(dialog, 5);
    clearControlStrings(items);
    clearControlStrings(objects);
    if (memberSectionMode) {
        fillSectionCombos(items, objects);
        return;
    }
    bool filled = fillContourItemCatalogue();
    // currentItem is the working choice of the dialog; contourItem receives it when OK is pressed.
    ContourSettings.currentItem = ContourSettings.contourItem;
    if (!filled) return;
    renamePlateResultItems();
    // With no results a placeholder becomes item 1, so that the entry selected below still has a
    // catalogue record behind it, marked by -1 in its first field. Button 3 is disabled because
    // there is no scale to edit.
    if (resultItemCatalogue.resultItemCount == 0) {
        addControlString(items, "No Data Available");
        resultItemCatalogue.items[1] = {-1, 0, 0, "No Data Available"};
        disableDialogItem(dialog, 3);
    }
    for (int16_t i = 1; i <= resultItemCatalogue.resultItemCount; ++i) addControlString(items, resultItemCatalogue.items[i].name);
    int16_t current = ContourSettings.currentItem;
    // The stored item may lie beyond this model's catalogue; the first item then takes its place.
    if (current < 1 || current > resultItemCatalogue.resultItemCount) current = ContourSettings.currentItem = 1;
    setControlSelection(items, current - 1);
    // Combo positions are not object codes, because objects that do not apply are left out. For a
    // volume model with nothing selected and parallel planes defined the list is 0, 2, 3, 4, so
    // position 1 is the Clipping Plane, code 2.
    offeredObjects = {0};
    if (selectedObjectsOffered) offeredObjects.push_back(1);
    // The planes cut solids only; the parallel planes are drawn by their own tool.
    if (analysisSettings.modelClass == modelVolume) {
        offeredObjects.push_back(2);
        offeredObjects.push_back(3);
        if (parallelPlanesDefined) offeredObjects.push_back(4);
    }
    static const char* const objectNames[] = {"All Objects", "Selected Objects", "Clipping Plane", "Cross Planes",
                                              "Parallel Planes"};
    // Position 0, All Objects, stays selected if the current object is not on offer.
    int32_t selection = 0;
    for (size_t k = 0; k < offeredObjects.size(); ++k) {
        addControlString(objects, objectNames[offeredObjects[k]]);
        if (offeredObjects[k] == ContourSettings.contourObject) selection = (int32_t)k;
    }
    setControlSelection(objects, selection);
}

// Boundary radios 23 to 28 in the order of their codes.
constexpr int16_t boundaryCodeOfRadio[] = {4, 1, 2, 3, 11, 0};

// Inverse of boundaryCodeOfRadio: code 11 is found at position 4 and gives radio 27. An unknown
// code gives radio 23, Contour.
int16_t boundaryRadio(int16_t code) {
    for (int16_t k = 0; k < 6; ++k)
        if (boundaryCodeOfRadio[k] == code) return (int16_t)(23 + k);
    return 23;
}

// Codes 2 to 4 are the clipping plane, the cross planes and the parallel planes, in the order of
// objectNames.
bool isPlaneObject() { return ContourSettings.contourObject >= 2 && ContourSettings.contourObject <= 4; }

void showItemIf(WindowRef dialog, int16_t item, bool on) {
    on ? showDialogItem(dialog, item) : hideDialogItem(dialog, item);
}

// A plane object is contoured on its planes alone: no mesh or border lines over it.
void updateOverlayChecks() {
    if (memberSectionMode) return;
    if (!isPlaneObject()) {
        enableDialogItem(displayDialog, 30);
        enableDialogItem(displayDialog, 31);
        return;
    }
    // The codes are cleared along with the check boxes, so an earlier overlay does not come back
    // by itself when another object is chosen afterwards.
    ContourSettings.meshOverlay = ContourSettings.borderOverlay = 0;
    for (int16_t check : {30, 31}) {
        setCheckBox(displayDialog, check, false);
        disableDialogItem(displayDialog, check);
    }
}

// Brings the algorithm radios and the overlay checks into line with the chosen object. Selected
// Objects, code 1, does not go with the polygon algorithm, so algorithm 1 falls back to 0, the
// quad tree, before the radio is redrawn.
void updateObjectDependentControls() {
    ContourSettingsRecord& s = ContourSettings;
    if (s.contourObject == 1) {
        if (s.contourAlgorithm == 1) s.contourAlgorithm = 0;
        disableDialogItem(displayDialog, 20);
    } else if (!memberSectionMode) {
        enableDialogItem(displayDialog, 20);
    }
    // Algorithm codes and radio numbers run in different orders: 0 is radio 21, 1 is radio 20 and
    // 2 is radio 22.
    checkRadioButton(displayDialog, 20, 22, s.contourAlgorithm == 1 ? 20 : s.contourAlgorithm == 2 ? 22 : 21);
    updateOverlayChecks();
}

// The boundary surfaces are drawn apart only around a plane object; otherwise they are contoured.
void updateBoundaryRenderingControls() {
    if (!displayDialog) return;
    if (isPlaneObject()) {
        for (int16_t radio = 23; radio <= 28; ++radio) enableDialogItem(displayDialog, radio);
        return;
    }
    // Code 4 is the Contour entry, radio 23. The setting itself is reset, as greying the radios
    // alone would leave a style chosen for a plane object in force.
    ContourSettings.boundaryRendering = 4;
    checkRadioButton(displayDialog, 23, 28, 23);
    for (int16_t radio = 23; radio <= 28; ++radio) disableDialogItem(displayDialog, radio);
}

// The water level and plastic zone rows of the plain form: on offer only where they apply.
void initWaterAndPlasticRows(WindowRef dialog) {
    ContourSettingsRecord& s = ContourSettings;
    setDialogItemReal(dialog, 41, s.waterDimPercent);
    bool plane = isPlaneObject();
    // Where the mask applies, dimming starts switched on whatever it was before. Where it does
    // not, the switch goes off, the check box is greyed and the percentage is hidden.
    bool water = !plane && s.elementTypeFilter != 4 && isWaterLevelMaskApplicable();
    s.dimAboveWaterLevel = water ? 1 : 0;
    setCheckBox(dialog, 40, water);
    water ? enableDialogItem(dialog, 40) : disableDialogItem(dialog, 40);
    showItemIf(dialog, 41, water);
    showItemIf(dialog, 42, water);
    bool plastic = !plane && s.elementTypeFilter != 4 && s.elementTypeFilter != 90 && isPlasticZoneMaskApplicable();
    // plasticZoneWanted remembers what the user asked for, while indicatePlasticZone says whether
    // it takes effect now. A model without a plastic zone therefore does not erase the wish.
    s.indicatePlasticZone = plastic ? s.plasticZoneWanted : 0;
    setCheckBox(dialog, 44, s.indicatePlasticZone != 0);
    plastic ? enableDialogItem(dialog, 44) : disableDialogItem(dialog, 44);
    showItemIf(dialog, 45, s.indicatePlasticZone != 0);
}

// Corrects the loaded settings to what the model, tool and display can use, sets the controls from
// them and takes the copies for Cancel. The corrections come before the controls are set, so that
// the radios and checks show the settings in force.
void initDisplayDialog(WindowRef dialog) {
    ContourSettingsRecord& s = ContourSettings;
    const bool section = memberSectionMode != 0;
    selectedObjectsOffered = anyObjectSelected();
    // A palette display has no room for the one-hue ramps of the last five schemes.
    if (paletteColorMode == 1 && s.colorScheme >= 5) s.colorScheme = 0;
    // The tool state overrides the loaded algorithm if it holds a code from 0 to 2; another value
    // leaves the loaded one in place.
    if (toolState[wordPreviewOption] >= 0 && toolState[wordPreviewOption] <= 2) s.contourAlgorithm = toolState[wordPreviewOption];
    // These limits come after the tool state has been read and so win over it: 31 or 100 bands,
    // and member sections, end up with the quad tree.
    if (s.bandCount > 30) s.contourAlgorithm = 0;
    if (s.bandCount == 100) s.withShading = 0;
    if (section) s.contourAlgorithm = 0;
    int16_t tool = toolState[wordCurrentTool];
    if (section) {
        s.showSectionPlanes = s.showSurroundingCube = 0;
    } else {
        // The plane tools contour their own planes.
        if (tool == toolParallelPlanes) s.contourObject = 4;
        else if (tool == toolOrthogonalPlanes) s.contourObject = 3;
        else if (tool == toolClippingPlane) s.contourObject = 2;
        else if (tool >= 14 && tool <= 18) s.contourObject = 0;
        // Tested after the tool has had its say, since the tool may ask for an object this model
        // lacks. Planes need a volume model, object 4 also needs defined parallel planes, and
        // object 1 needs a selection; otherwise the object becomes 0.
        bool volume = analysisSettings.modelClass == modelVolume;
        if ((s.contourObject == 1 && !selectedObjectsOffered) || (s.contourObject >= 2 && !volume) ||
            (s.contourObject == 4 && !parallelPlanesDefined))
            s.contourObject = 0;
    }
    // Remembered because picking one of schemes 4 to 8 switches the white band off; going back to
    // schemes 0 to 3 restores it from here.
    s.whiteBandPreference = s.whiteMiddle;
    checkRadioButton(dialog, 6, 14, 6 + s.colorScheme);
    if (paletteColorMode == 1)
        for (int16_t radio = 11; radio <= 14; ++radio) disableDialogItem(dialog, radio);
    checkRadioButton(dialog, 15, 19, bandRadio(s.bandCount));
    checkRadioButton(dialog, 20, 22, s.contourAlgorithm == 1 ? 20 : s.contourAlgorithm == 2 ? 22 : 21);
    if (section) {
        // Member sections are banded by the quad tree only, and have no boundary surfaces or planes.
        disableDialogItem(dialog, 20);
        disableDialogItem(dialog, 22);
        for (int16_t item : {23, 24, 25, 26, 27, 28, 30, 31, 32, 33}) disableDialogItem(dialog, item);
    }
    setCheckBox(dialog, 29, s.withShading != 0);
    setCheckBox(dialog, 34, s.rangeOnVisibleParts != 0);
    setCheckBox(dialog, 37, s.reverseSign != 0);
    setCheckBox(dialog, 38, s.reverseScaleBand != 0);
    setCheckBox(dialog, 39, s.useLastScale != 0);
    // With no stored scale in use the check box is greyed, the same state in which lockLastScale
    // leaves it.
    if (!s.useLastScale) disableDialogItem(dialog, 39);
    // Starts off whenever the dialog opens, whatever was loaded, which is why check box 36 is
    // cleared without looking at the setting.
    s.skinInsideOut = 0;
    keptMembraneAsForce = displayMembraneStressAsForce;
    keptBendingAsStress = displayBendingMomentAsStress;
    if (isShellContourKind()) {
        setCheckBox(dialog, 35, displayBendingMomentAsStress != 0);
        setCheckBox(dialog, 43, displayMembraneStressAsForce != 0);
        setCheckBox(dialog, 36, false);
        setCheckBox(dialog, 40, s.thicknessAsVolume != 0);
    }
    checkRadioButton(dialog, 23, 28, boundaryRadio(s.boundaryRendering));
    if (!isShellContourKind()) {
        setCheckBox(dialog, 32, s.showSectionPlanes != 0);
        setCheckBox(dialog, 33, s.showSurroundingCube != 0);
    }
    if (isShellContourKind()) s.dimAboveWaterLevel = s.indicatePlasticZone = 0;
    else initWaterAndPlasticRows(dialog);
    if (isLineElementModel() && !isShellContourKind()) {
        // Line models have no plastic zone to show: the check switches anti-aliasing.
        PixelRect r;
        getDialogItemClientRect(dialog, 44, &r);
        // The new caption is longer than the old one, so the item is widened by 100 dialog units,
        // converted first because the rectangle is in pixels.
        resizeDialogItem(dialog, 44, r.left, r.top, r.right + dialogUnitsToPixelsX(100), r.bottom);
        setDialogItemText(dialog, 44, "Anti-aliasing for improved rendering");
        enableDialogItem(dialog, 44);
        setCheckBox(dialog, 44, s.antiAliasing > 1);
        // The button opens the plastic zone dialog, which does not apply once item 44 stands for
        // anti-aliasing.
        hideDialogItem(dialog, 45);
    }
    updateOverlayChecks();
    updateBoundaryRenderingControls();
    // The copy is taken after the corrections but before the hidden-line mesh is forced on below,
    // so Cancel returns to the corrected settings without that mesh. Moving it down would make the
    // forced mesh permanent.
    keptSettings = s;
    keptSupersamplingFactor = supersamplingFactor;
    // A model shown with hidden lines removed keeps its mesh lines over the contour.
    if (DisplayMode == displayHiddenLines && !isPlaneObject()) s.meshOverlay = contourMeshBlack;
    setCheckBox(dialog, 30, s.meshOverlay != 0);
    setCheckBox(dialog, 31, s.borderOverlay != 0);
    fillDisplayCombos(dialog);
}

// The item list again in the wording of the switches, the current item kept.
void refreshPlateResultItemCombo() {
    // When renamePlateResultItems() returns false the combo is left untouched, selection included.
    if (!displayDialog || !renamePlateResultItems()) return;
    WindowRef items = getDialogItem(displayDialog, 4);
    clearControlStrings(items);
    for (int16_t i = 1; i <= resultItemCatalogue.resultItemCount; ++i) addControlString(items, resultItemCatalogue.items[i].name);
    setControlSelection(items, ContourSettings.currentItem - 1);
}

// Overlay dialogs: radios from 3 in the order of their rows, each with its code.
constexpr int16_t overlayCodeOfRadio[] = {contourMeshOverlayNone, contourMeshBlack,    contourMeshWhite,
                                          contourMeshDarker,      contourMeshBrighter, contourOutlineBlack,
                                          contourOutlineWhite,    contourOutlineDarker, contourOutlineBrighter};
// Last radio of the overlay form on show: 11 for the mesh form, 7 for the border form. overlayProc
// serves both and keeps to the radios that exist by this number, so it has to be set before the
// dialog is run.
int16_t overlayLastRadio = 11;

// Reads and writes overlayChoice instead of the real overlay settings. Cancel therefore needs no
// undoing here: showOverlayColorDialog copies the choice over after OK and drops it otherwise.
intptr_t overlayProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        // Radio 3, None, stays checked if the current code is not among those of this form, for
        // example an outline code in the border form.
        int16_t checked = 3;
        for (int16_t radio = 3; radio <= overlayLastRadio; ++radio)
            if (overlayCodeOfRadio[radio - 3] == ContourSettings.overlayChoice) checked = radio;
        checkRadioButton(dialog, 3, overlayLastRadio, checked);
        setItemHeadlineFont(dialog, itemHeadline);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t control = (int16_t)(word & 0xffff);
    if (control >= 3 && control <= overlayLastRadio) ContourSettings.overlayChoice = overlayCodeOfRadio[control - 3];
    if (control == itemOk || control == itemCancel) endDialog(dialog, control);
    return 1;
}

// Runs the mesh overlay dialog for check 30, the border overlay dialog for any other.
intptr_t showOverlayColorDialog(int16_t control) {
    ContourSettingsRecord& s = ContourSettings;
    // A reference to the setting being edited, so the same lines serve both overlays and the
    // assignment after OK lands in the right one.
    int16_t& code = control == 30 ? s.meshOverlay : s.borderOverlay;
    overlayLastRadio = control == 30 ? 11 : 7;
    s.overlayChoice = code;
    intptr_t result = runModalDialog(control == 30 ? meshOverlayDialog : borderOverlayDialog, displayDialog, overlayProc);
    if (result == itemOk) code = s.overlayChoice;
    return result;
}

// Switching an overlay off needs no question; switching it on asks for the colour. If that dialog
// is cancelled or None is picked, the code is still 0. The check box is set from the code and not
// from the click, so it goes blank again.
void toggleOverlay(int16_t control) {
    int16_t& code = control == 30 ? ContourSettings.meshOverlay : ContourSettings.borderOverlay;
    if (code != 0) code = 0;
    else showOverlayColorDialog(control);
    setCheckBox(displayDialog, control, code != 0);
}

// A band in the middle needs an odd number of bands, so with the white band on 10 becomes 11, five
// on either side of it. 5 is odd already, and 100 is left as it is. A new count makes the stored
// scale unusable, hence the lock.
void setBands(int16_t bands) {
    ContourSettingsRecord& s = ContourSettings;
    if (s.whiteMiddle && bands != 5 && bands != 100) bands++;
    s.bandCount = bands;
    lockLastScale();
}

// Serves both display forms. The low 16 bits of word are the control and the next 16 the
// notification. The handler returns 0 to stay open and 1 or -1 to close, and that number becomes
// the result openContourDisplayDialog looks at.
intptr_t displayProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        // Set before the controls are filled, because helpers called from initDisplayDialog reach
        // the window through displayDialog and not through a parameter.
        displayDialog = dialog;
        initialising = true;
        // The choices of the last confirmed contour, and its scale when it belongs here.
        loadContourOptions();
        initDisplayDialog(dialog);
        setItemHeadlineFont(dialog, itemHeadline);
        initialising = false;
        return 1;
    }
    if (message != msgCommand || initialising) return 0;
    int32_t result = handleContourDisplayCommand((int16_t)(word & 0xffff), (int16_t)((word >> 16) & 0xffff));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

// ---- Scale dialog ------------------------------------------------------------------

WindowRef scaleDialog = nullptr;
bool editingIsoLevels = false;   // the scale dialog runs over the iso-surface levels
// The options that Cancel puts back. initScaleDialog fills this by position, so a field added or
// moved here must be matched there and in restoreScaleSnapshot.
struct ScaleSnapshot {
    int16_t numberFormat;
    double alignmentValue, truncationValue, weightTop, weightBottom, symmetryValue;
    uint8_t weightedSpacingOn, alignmentOn, truncationOn, symmetryOn, whiteMiddle, whiteScaleBackground;
} scaleSnapshot;

// Accepts a number strictly between -1e29 and 1e29, the range that readContourScaleFile enforces
// too. Callers may use value only when this returns true, since it may already have been written
// when the range test fails.
bool acceptedReal(const char* text, double* value) {
    return parseRealField(text, value) && *value > -1e29 && *value < 1e29;
}

// Returns false while the scale dialog is closed, and otherwise when the text is not an acceptable
// number. Callers then keep the value they had.
bool readEdit(int16_t item, double* value) {
    char text[256] = "";
    return scaleDialog && getDialogItemText(scaleDialog, item, text) && acceptedReal(text, value);
}

// Rebuilds the rows from scaleList in the chosen number format. Without a window it does nothing,
// so recomputeScaleList can run with the dialog closed.
void refreshScaleListView() {
    if (!scaleDialog) return;
    WindowRef list = getDialogItem(scaleDialog, 25);
    clearListView(list);
    char text[256];
    for (int16_t i = 0; i < scaleListCount; ++i) {
        formatContourNumber(scaleList[i], text, sizeof text);
        addListViewRow(list, text);
    }
}

void showIf(int16_t item, bool on) { on ? showDialogItem(scaleDialog, item) : hideDialogItem(scaleDialog, item); }

// Shows the edits whose option is on and redraws the check boxes from the settings, because
// turning one option on may have turned others off. Under symmetry the two weight fields are
// captioned Middle and End in place of Top and Bottom.
void showScaleFields() {
    const ContourSettingsRecord& s = ContourSettings;
    showIf(28, s.alignmentOn);
    showIf(30, s.truncationOn);
    for (int16_t i = 32; i <= 35; ++i) showIf(i, s.weightedSpacingOn);
    showIf(37, s.symmetryOn);
    showIf(38, s.symmetryOn);
    setDialogItemText(scaleDialog, 34, s.symmetryOn ? "Middle" : "Top");
    setDialogItemText(scaleDialog, 35, s.symmetryOn ? "End" : "Bottom");
    setCheckBox(scaleDialog, 27, s.alignmentOn);
    setCheckBox(scaleDialog, 29, s.truncationOn);
    setCheckBox(scaleDialog, 31, s.weightedSpacingOn);
    setCheckBox(scaleDialog, 36, s.symmetryOn);
    setCheckBox(scaleDialog, 46, s.whiteMiddle);
}

void setEditReal(int16_t item, double value) {
    setDialogItemReal(scaleDialog, item, value);
}

void initScaleDialog(WindowRef dialog) {
    ContourSettingsRecord& s = ContourSettings;
    scaleDialog = dialog;
    // Settles the band count for the white band, and with it scaleListCount, before the list is
    // drawn.
    applyWhiteBandParity();
    setEditReal(28, s.alignmentValue);
    setEditReal(30, s.truncationValue);
    setEditReal(32, s.weightTop);
    setEditReal(33, s.weightBottom);
    setEditReal(37, s.symmetryValue);
    setCheckBox(dialog, 41, s.whiteScaleBackground);
    setCheckBox(dialog, 42, s.fixedMaxOn);
    setCheckBox(dialog, 43, s.fixedMinOn);
    WindowRef combo = getDialogItem(dialog, 26);
    static const char* const formats[] = {"0.0", "0.00", "0.000", "0.0000", "0.00000",
                                          "0.0E00", "0.00E00", "0.000E00", "0.0000E00"};
    for (const char* f : formats) addControlString(combo, f);
    // numberFormat counts from 1, so format 3 is entry 2, "0.000". A number outside 1 to 9 selects
    // nothing.
    if (s.numberFormat >= 1 && s.numberFormat <= 9) setControlSelection(combo, s.numberFormat - 1);
    addListViewColumn(getDialogItem(dialog, 25), "Value", 80);
    refreshScaleListView();
    showScaleFields();
    if (scaleListCount > 0) {
        // The limit fields start from the two ends of the present list. Taking the larger and the
        // smaller of them does not depend on which way the list runs.
        s.fixedMaxValue = std::max(scaleList[0], scaleList[scaleListCount - 1]);
        s.fixedMinValue = std::min(scaleList[0], scaleList[scaleListCount - 1]);
    }
    setEditReal(44, s.fixedMaxValue);
    setEditReal(45, s.fixedMinValue);
    scaleSnapshot = {s.numberFormat, s.alignmentValue, s.truncationValue, s.weightTop, s.weightBottom, s.symmetryValue,
                     s.weightedSpacingOn, s.alignmentOn, s.truncationOn, s.symmetryOn, s.whiteMiddle,
                     s.whiteScaleBackground};
}

void restoreScaleSnapshot() {
    ContourSettingsRecord& s = ContourSettings;
    const ScaleSnapshot& k = scaleSnapshot;
    s.numberFormat = k.numberFormat;
    s.alignmentValue = k.alignmentValue, s.truncationValue = k.truncationValue;
    s.weightTop = k.weightTop, s.weightBottom = k.weightBottom, s.symmetryValue = k.symmetryValue;
    s.weightedSpacingOn = k.weightedSpacingOn, s.alignmentOn = k.alignmentOn, s.truncationOn = k.truncationOn;
    s.symmetryOn = k.symmetryOn, s.whiteMiddle = k.whiteMiddle, s.whiteScaleBackground = k.whiteScaleBackground;
}

// The filter is a caption and a pattern, each ended by a null, with an empty entry closing the
// list. It has to be passed as a character pointer, since a string built from it would stop at the
// first null. Callers treat an empty path as nothing chosen.
std::string chooseScaleFile(bool save) {
    return chooseFilePath(save, currentViewWindow, "Contour scale files {*.txt}\0*.txt\0\0", "txt", "contour.txt",
                          save ? fileDialogAskOverwrite | fileDialogHideReadOnly : 0);
}

// Handles a command of the scale dialog and returns 1 for OK, -1 for Cancel and 0 to stay open.
// useLastScale is held at 0 while the command runs and put back at the end, so a new case must
// leave through break; an early return would lose the switch.
int32_t onScaleCommand(int16_t control, int16_t notification) {
    ContourSettingsRecord& s = ContourSettings;
    uint8_t keptLastScale = s.useLastScale;
    s.useLastScale = 0;
    int32_t result = 0;
    double v;
    switch (control) {
    case itemOk:
        // takeLevelsFromScaleList expects the highest level first, while levels edited by hand or
        // read from a file can be in another order.
        sortScaleListDescending();
        applyWhiteBandParity();
        result = 1;
        break;
    case itemCancel:
        restoreScaleSnapshot();
        result = -1;
        break;
    case 26:
        if (notification == notifySelectionChange) {
            int32_t e = getControlSelection(getDialogItem(scaleDialog, 26));
            // A negative selection means no entry, and picking the current format again needs no
            // redraw. The format changes how the levels are written and not their values, so the
            // list is redrawn without being recomputed.
            if (e >= 0 && e + 1 != s.numberFormat) {
                s.numberFormat = (int16_t)(e + 1);
                refreshScaleListView();
            }
        }
        break;
    case 27:
        s.alignmentOn = !s.alignmentOn;
        // Alignment rules out weighting, symmetry and a white middle band. As the white band may
        // go, the band count is settled before the list is recomputed: 11 bands drop to 10, and
        // the list from 12 levels to 11.
        if (s.alignmentOn) s.weightedSpacingOn = s.symmetryOn = s.whiteMiddle = 0;
        applyWhiteBandParity();
        recomputeScaleList();
        break;
    case 29:
        s.truncationOn = !s.truncationOn;
        // Truncation and weighting exclude each other: this case clears weighting, and item 31
        // clears truncation together with alignment.
        if (s.truncationOn) s.weightedSpacingOn = 0;
        recomputeScaleList();
        break;
    case 31:
        s.weightedSpacingOn = !s.weightedSpacingOn;
        if (s.weightedSpacingOn) s.alignmentOn = s.truncationOn = 0;
        recomputeScaleList();
        break;
    case 36:
        s.symmetryOn = !s.symmetryOn;
        if (s.symmetryOn) s.alignmentOn = 0;
        // The white band follows symmetry both ways, so switching symmetry off takes the band away
        // too. Item 46 can still change the band on its own.
        s.whiteMiddle = s.symmetryOn;
        applyWhiteBandParity();
        recomputeScaleList();
        break;
    case 46:
        s.whiteMiddle = !s.whiteMiddle;
        applyWhiteBandParity();
        recomputeScaleList();
        break;
    case 41: s.whiteScaleBackground = !s.whiteScaleBackground; break;
    case 42: s.fixedMaxOn = !s.fixedMaxOn, recomputeScaleList(); break;
    case 43: s.fixedMinOn = !s.fixedMinOn, recomputeScaleList(); break;
    // This edit and those below recompute the list when the text is an acceptable number. Text
    // that readEdit rejects leaves the last good value and the list as they are.
    case 28: if (readEdit(28, &v)) s.alignmentValue = v, recomputeScaleList(); break;
    case 30: if (readEdit(30, &v)) s.truncationValue = v, recomputeScaleList(); break;
    case 32: case 33:
        // A weight must be positive for the spacing to mean anything.
        if (readEdit(control, &v) && v > 0) (control == 32 ? s.weightTop : s.weightBottom) = v, recomputeScaleList();
        break;
    case 37: if (readEdit(37, &v)) s.symmetryValue = v, recomputeScaleList(); break;
    case 44: case 45:
        // Typing a limit also switches it on, so that recomputeScaleList uses the typed value at
        // once in place of the one from the results.
        if (readEdit(control, &v)) {
            (control == 44 ? s.fixedMaxOn : s.fixedMinOn) = 1;
            (control == 44 ? s.fixedMaxValue : s.fixedMinValue) = v;
            recomputeScaleList();
        }
        break;
    case 39: {
        std::string path = chooseScaleFile(false);
        if (!path.empty() && readContourScaleFile(path.c_str())) {
            // The reader accepts no fewer than two levels, so there is an element to point to. The
            // file may list them in any order, hence the search instead of taking the ends. The
            // list is then shown as read, not recomputed.
            s.fixedMaxValue = *std::max_element(scaleList, scaleList + scaleListCount);
            s.fixedMinValue = *std::min_element(scaleList, scaleList + scaleListCount);
            setEditReal(44, s.fixedMaxValue);
            setEditReal(45, s.fixedMinValue);
            refreshScaleListView();
        }
        break;
    }
    case 40: {
        std::string path = chooseScaleFile(true);
        if (!path.empty() && !saveContourScaleFile(path.c_str())) showNotice("The contour scale file could not be written.");
        break;
    }
    default: break;
    }
    // Format, Read and Save change no option switch, so the fields that depend on the switches
    // need no refresh.
    if (result == 0 && control != 26 && control != 39 && control != 40) showScaleFields();
    s.useLastScale = keptLastScale;
    return result;
}

// Adapts onScaleCommand to the handler type of the spec; its results 1, 0 and -1 fit the narrower
// type.
int16_t handleContourScaleCommand(WindowRef, int16_t control, int16_t notification) {
    return (int16_t)onScaleCommand(control, notification);
}

// The level list (item 25) keeps each edited level within the reals the lists take.
ListViewCellTable scaleCells{scaleList, 0, 0, 1, nullptr, 0, 0};
// One description of the dialog for both editContourScale and editIsoSurfaceLevels. Each of them
// sets scaleCells.rowCount before running it, because the number of levels differs from run to
// run.
ModalProcedureSpec contourScaleDialogSpec = [] {
    ModalProcedureSpec spec{};
    spec.pattern = patternGuarded | patternStoresHandle | patternClearsHandle | patternRaised | patternLabelEdit |
                   patternContourLevels;
    spec.initialisers[0] = initScaleDialog;
    spec.handler = handleContourScaleCommand;
    spec.dialogHandle = &scaleDialog;
    spec.cells = &scaleCells;
    return spec;
}();

}  // namespace

// Carries out a command of the display dialog and says how to go on: 1 confirms, -1 cancels and 0
// keeps it open. Commands other than OK clear valuesPrepared and Set Contour Scale sets it again
// at its end, so the flag reaches OK if OK is the next command.
int32_t handleContourDisplayCommand(int16_t control, int16_t notification) {
    ContourSettingsRecord& s = ContourSettings;
    if (control != itemOk) valuesPrepared = 0;
    switch (control) {
    case itemOk:
        if (contourColorLimit > 256) {
            messageBox(displayDialog, "Too many contour lines for the currently available colors!", "Notice",
                       boxOk | boxIconInformation);
            // The dialog stays open with nothing confirmed: the item and the tool state are stored
            // below this test.
            return 0;
        }
        s.contourItem = s.currentItem;
        // The shaded views paint by the same choice.
        toolState[wordPreviewOption] = s.contourAlgorithm;
        return 1;
    case itemCancel: return -1;
    case 3: {
        // Out of sight while the scale dialog is up, so that it does not hide the picture.
        PixelRect at;
        getWindowRect(displayDialog, &at);
        // A dialog whose left edge is below 2500 is shifted by 5000 both ways, for instance from
        // 300 to 5300, and moved back afterwards. One that is further out already stays where it
        // is.
        const int32_t aside = at.left < 2500 ? 5000 : 0;
        if (aside) setWindowPosition(displayDialog, at.left + aside, at.top + aside);
        // The scale dialog starts from ContourLevels, so the values are prepared first; if that
        // fails the dialog is not opened.
        const bool prepared = memberSectionMode ? prepareMemberSectionScale() : prepareContourValues();
        if (prepared && editContourScale()) {
            // Copied into the kept settings so that the switch, as it stands after an accepted
            // scale, survives Cancel of the display dialog.
            keptSettings.useLastScale = s.useLastScale;
        }
        if (aside) setWindowPosition(displayDialog, at.left, at.top);
        // The scale dialog may have changed the white band of a colourful scheme.
        if (s.colorScheme <= 3) s.whiteBandPreference = s.whiteMiddle;
        valuesPrepared = 1;
        if (!s.useLastScale) {
            setCheckBox(displayDialog, 39, false);
            disableDialogItem(displayDialog, 39);
        }
        return 0;
    }
    case 4:
        if (notification == notifySelectionChange) {
            s.currentItem = (int16_t)(getControlSelection(getDialogItem(displayDialog, 4)) + 1);
            // Another result item has other values, so levels stored for the previous one do not
            // carry over.
            lockLastScale();
        }
        return 0;
    case 5:
        if (notification == notifySelectionChange) {
            int32_t at = getControlSelection(getDialogItem(displayDialog, 5));
            if (memberSectionMode) {
                sectionSelectedMembers = at == 1 ? 1 : 0;
                return 0;
            }
            // A position outside the list, such as -1 for no selection, gives object 0, All
            // Objects. The updates below come after the assignment because they read contourObject
            // to decide which algorithms, overlays and boundary styles are on offer.
            s.contourObject = at >= 0 && at < (int32_t)offeredObjects.size() ? offeredObjects[(size_t)at] : 0;
            updateObjectDependentControls();
            updateBoundaryRenderingControls();
        }
        return 0;
    case 6: case 7: case 8: case 9:
        s.colorScheme = (int16_t)(control - 6);
        // A colourful scheme takes back the white band a one-hue scheme turned off.
        if (s.whiteMiddle != s.whiteBandPreference) {
            s.whiteMiddle = s.whiteBandPreference;
            applyWhiteBandParity();
        }
        return 0;
    case 10: case 11: case 12: case 13: case 14:
        // Radios 10 to 14 give schemes 4 to 8. The white band goes off here, but
        // whiteBandPreference is left alone, which is what lets schemes 0 to 3 bring the band
        // back.
        s.colorScheme = (int16_t)(control - 6);
        if (s.whiteMiddle) {
            s.whiteMiddle = 0;
            applyWhiteBandParity();
        }
        return 0;
    case 15: setBands(5); return 0;
    case 16: setBands(10); return 0;
    case 17: setBands(20); return 0;
    case 18: setBands(30); return 0;
    case 19:
        // 100 bands do not go with shading or with the polygon algorithm, so both are withdrawn; a
        // Z-buffer choice stays.
        s.bandCount = 100;
        s.withShading = 0;
        setCheckBox(displayDialog, 29, false);
        if (s.contourAlgorithm == 1) s.contourAlgorithm = 0;
        checkRadioButton(displayDialog, 20, 22, s.contourAlgorithm == 2 ? 22 : 21);
        lockLastScale();
        return 0;
    case 20:
        // Polygon is refused above 30 bands and for Selected Objects. The radio is then put back
        // to the algorithm in force, since the click may have moved the mark.
        if (s.bandCount <= 30 && s.contourObject != 1) s.contourAlgorithm = 1;
        else checkRadioButton(displayDialog, 20, 22, s.contourAlgorithm == 2 ? 22 : 21);
        return 0;
    case 21: s.contourAlgorithm = 0; return 0;
    case 22: s.contourAlgorithm = 2; return 0;
    case 29:
        // At 100 bands the setting does not change, and rewriting the check box from it undoes the
        // click.
        if (s.bandCount != 100) s.withShading = !s.withShading;
        setCheckBox(displayDialog, 29, s.withShading != 0);
        return 0;
    // The visible range and the sign both alter the values behind the levels, so items 34 and 37
    // give up the stored scale; reversing the scale band, item 38, keeps it.
    case 34: s.rangeOnVisibleParts = !s.rangeOnVisibleParts, lockLastScale(); return 0;
    case 37: s.reverseSign = !s.reverseSign, lockLastScale(); return 0;
    case 38: s.reverseScaleBand = !s.reverseScaleBand; return 0;
    case 39: s.useLastScale = !s.useLastScale; return 0;
    case 30: case 31: toggleOverlay(control); return 0;
    case 35:
        // This changes the values as well as the names of the items, so the stored scale is
        // dropped and the combo refilled. The same holds for membrane stress under item 43.
        displayBendingMomentAsStress = !displayBendingMomentAsStress;
        lockLastScale();
        refreshPlateResultItemCombo();
        return 0;
    case 43:
        displayMembraneStressAsForce = !displayMembraneStressAsForce;
        lockLastScale();
        refreshPlateResultItemCombo();
        return 0;
    case 36: s.skinInsideOut = !s.skinInsideOut; return 0;
    case 32:
        s.showSectionPlanes = !s.showSectionPlanes;
        // The surrounding cube goes with the planes: switching the planes off drops it, and
        // switching the cube on under item 33 brings the planes back. Both check boxes are
        // rewritten because one click can change two settings.
        if (!s.showSectionPlanes) s.showSurroundingCube = 0;
        setCheckBox(displayDialog, 32, s.showSectionPlanes != 0);
        setCheckBox(displayDialog, 33, s.showSurroundingCube != 0);
        return 0;
    case 33:
        s.showSurroundingCube = !s.showSurroundingCube;
        if (s.showSurroundingCube) s.showSectionPlanes = 1;
        setCheckBox(displayDialog, 32, s.showSectionPlanes != 0);
        setCheckBox(displayDialog, 33, s.showSurroundingCube != 0);
        return 0;
    case 23: case 24: case 25: case 26: case 27: case 28: s.boundaryRendering = boundaryCodeOfRadio[control - 23]; return 0;
    case 40:
        if (isShellContourKind()) {
            s.thicknessAsVolume = !s.thicknessAsVolume;
            return 0;
        }
        s.dimAboveWaterLevel = !s.dimAboveWaterLevel;
        showItemIf(displayDialog, 41, s.dimAboveWaterLevel != 0);
        showItemIf(displayDialog, 42, s.dimAboveWaterLevel != 0);
        return 0;
    case 41: {
        char text[256] = "";
        double value;
        // Text that is not an acceptable number leaves the last percentage in force.
        if (getDialogItemText(displayDialog, 41, text) && acceptedReal(text, &value)) s.waterDimPercent = value;
        return 0;
    }
    case 44:
        if (isLineElementModel()) {
            // Switches between factor 4 and 1. supersamplingFactor changes at once, not at OK, so
            // openContourDisplayDialog has to restore it after Cancel.
            s.antiAliasing = s.antiAliasing == 4 ? 1 : 4;
            // The software renderer draws the line model that many times finer.
            supersamplingFactor = s.antiAliasing;
            setCheckBox(displayDialog, 44, s.antiAliasing == 4);
            return 0;
        }
        // initWaterAndPlasticRows made both flags agree where the row applies, so turning both
        // over keeps the remembered wish equal to what is shown.
        s.indicatePlasticZone = !s.indicatePlasticZone;
        s.plasticZoneWanted = !s.plasticZoneWanted;
        showItemIf(displayDialog, 45, s.indicatePlasticZone != 0);
        return 0;
    case 45: showPlasticZoneDialog(); return 0;
    default: return 0;
    }
}

namespace {

// Copies of settings that plasticZoneProc overwrites while its dialog is open.
struct PlasticZoneKept {
    int16_t dithering, brightness;
    double dimPercent;
} plasticZoneKept;

// Writes into ContourSettings as the controls change, which leaves the undoing to
// showPlasticZoneDialog. The stored code is the radio number less the first of its group: radios 3
// to 5 give dithering 0 to 2, and 9 to 11 give definition 0 to 2.
intptr_t plasticZoneProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    ContourSettingsRecord& s = ContourSettings;
    if (message == msgInitDialog) {
        checkRadioButton(dialog, 3, 5, (int16_t)(3 + s.plasticZoneDithering));
        checkRadioButton(dialog, 6, 7, (int16_t)(6 + s.plasticZoneBrightness));
        checkRadioButton(dialog, 9, 11, (int16_t)(9 + s.plasticZoneDefinition));
        setDialogItemReal(dialog, 8, s.plasticZoneDimPercent);
        setItemHeadlineFont(dialog, itemHeadline);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t control = (int16_t)(word & 0xffff);
    switch (control) {
    case 3: case 4: case 5: s.plasticZoneDithering = (int16_t)(control - 3); break;
    case 6: case 7: s.plasticZoneBrightness = (int16_t)(control - 6); break;
    case 9: case 10: case 11: s.plasticZoneDefinition = (int16_t)(control - 9); break;
    case 8: {
        char text[256] = "";
        double value;
        // Text that is not a number is passed over without a notice, as can happen part way
        // through typing. A number outside 0 to 100 is reported and the last good ratio kept; both
        // ends are allowed.
        if (!getDialogItemText(dialog, 8, text) || !acceptedReal(text, &value)) break;
        if (value >= 0.0 && value <= 100.0) s.plasticZoneDimPercent = value;
        else showNotice("The dimming rate should be between 0 and 100.");
        break;
    }
    case itemOk: case itemCancel: endDialog(dialog, control); break;
    default: break;
    }
    return 1;
}

}  // namespace

intptr_t showPlasticZoneDialog() {
    ContourSettingsRecord& s = ContourSettings;
    plasticZoneKept = {s.plasticZoneDithering, s.plasticZoneBrightness, s.plasticZoneDimPercent};
    intptr_t result = runModalDialog(plasticZoneDialog, displayDialog, plasticZoneProc);
    if (result != itemOk) {
        // The zone's definition stays as chosen.
        s.plasticZoneDithering = plasticZoneKept.dithering;
        s.plasticZoneBrightness = plasticZoneKept.brightness;
        s.plasticZoneDimPercent = plasticZoneKept.dimPercent;
    }
    return result;
}

// Runs the form that fits the model and returns true if it was confirmed. On another result the
// settings go back to the copies made by initDisplayDialog.
bool openContourDisplayDialog() {
    intptr_t result = runModalDialog(isShellContourKind() ? shellContourDisplayDialog : contourDisplayDialog,
                                     currentViewWindow, displayProc);
    // Cleared as soon as the dialog has ended, so that helpers which test it, such as
    // lockLastScale, do not address a closed window.
    displayDialog = nullptr;
    if (result != 1) {
        // Three globals besides the settings record are changed while the dialog is open, so they
        // are restored with it. A new control that writes to another global needs its own copy
        // here.
        ContourSettings = keptSettings;
        supersamplingFactor = keptSupersamplingFactor;
        displayMembraneStressAsForce = keptMembraneAsForce;
        displayBendingMomentAsStress = keptBendingAsStress;
        // The names go back with the switches.
        renamePlateResultItems();
        return false;
    }
    // Passed on after confirmation, so that ticking the check box alone does not alter the display
    // flag.
    DisplayFlags[flagThickShellsShown] = ContourSettings.thicknessAsVolume;
    return true;
}

// Up to 31 bands the n + 1 levels are copied in reverse. Larger scales are thinned to 11 samples:
// for 100 bands k is 10, entry 1 is level 90 and entry 9 is level 10. The two ends are set outside
// the loop, so they are exact even when 10 does not divide n.
void fillScaleListFromLevels() {
    int16_t n = ContourSettings.bandCount;
    const double* L = ContourLevels.levels;
    if (n <= 31) {
        scaleListCount = (int16_t)(n + 1);
        for (int16_t i = 0; i <= n; ++i) scaleList[i] = L[n - i];
        return;
    }
    scaleListCount = 11;
    int16_t k = (int16_t)(n / 10);
    scaleList[0] = L[n];
    scaleList[10] = L[0];
    for (int16_t i = 1; i <= 9; ++i) scaleList[10 - i] = L[k * i];
}

// Inverse of fillScaleListFromLevels. Up to 31 bands it copies in reverse; beyond that it
// interpolates linearly between the listed samples. Fewer than two entries span no interval, so
// the levels are then left as they are.
void takeLevelsFromScaleList() {
    int16_t n = ContourSettings.bandCount, c = scaleListCount;
    double* L = ContourLevels.levels;
    if (c < 2) return;
    if (n <= 31) {
        for (int16_t i = 0; i < c; ++i) L[c - 1 - i] = scaleList[i];
        return;
    }
    // k is the number of levels to a list interval. For 100 bands and 11 entries k is 10 and last
    // is 90. Level 25 then has r = 5, j = 2 and p = 8, which puts it halfway between entries 8 and
    // 7, the places of levels 20 and 30.
    int16_t k = (int16_t)(n / (c - 1));
    L[0] = scaleList[c - 1];
    L[n] = scaleList[0];
    int32_t last = (c - 2) * k;
    for (int16_t i = 1; i < n; ++i) {
        if (i <= last) {
            int16_t r = (int16_t)(i % k), j = (int16_t)(i / k);
            int16_t p = (int16_t)(c - j - 1);
            L[i] = scaleList[p] + r * (scaleList[p - 1] - scaleList[p]) / k;
        } else {
            // The top interval is worked out apart because it takes the levels left over when c -
            // 1 does not divide n. With last = 90, level 95 is entry 1 plus 5/10 of the way to
            // entry 0.
            L[i] = scaleList[1] + (i - last) * (scaleList[0] - scaleList[1]) / (n - last);
        }
    }
}

void sortScaleListDescending() { std::sort(scaleList, scaleList + scaleListCount, [](double a, double b) { return a > b; }); }

// Adds a band while the white middle band is on and takes it away when it is off, then sizes the
// list to match: 20 becomes 21 bands with 22 levels. 5 and 100 do not change. It has to run before
// recomputeScaleList, which takes the number of levels from scaleListCount.
void applyWhiteBandParity() {
    int16_t& n = ContourSettings.bandCount;
    // The iso-surface levels are n + 1 bands for the n surfaces: the white band cannot change n.
    if (editingIsoLevels) {
        scaleListCount = (int16_t)(n <= 31 ? n + 1 : 11);
        return;
    }
    if (ContourSettings.whiteMiddle) {
        if (n == 10 || n == 20 || n == 30) n++;
    } else if (n == 11 || n == 21 || n == 31) {
        n--;
    }
    scaleListCount = (int16_t)(n <= 31 ? n + 1 : 11);
}

// Works out the list afresh between two limits, either of which may be fixed by the user or come
// from the results. Levels edited by hand are overwritten. The last argument is the number of
// bands, one less than the number of levels.
void recomputeScaleList() {
    const ContourSettingsRecord& s = ContourSettings;
    double top = s.fixedMaxOn ? s.fixedMaxValue : ContourLevels.valueMax;
    double bottom = s.fixedMinOn ? s.fixedMinValue : ContourLevels.valueMin;
    computeContourLevels(top, bottom, scaleList, (int16_t)(scaleListCount - 1));
    // Turned round because the scale list runs highest first.
    std::reverse(scaleList, scaleList + scaleListCount);
    refreshScaleListView();
}

// ContourLevels must already hold the levels to edit. The edits stay in scaleList until OK, so
// after Cancel the levels are as they were.
bool editContourScale() {
    fillScaleListFromLevels();
    scaleCells.rowCount = scaleListCount;
    intptr_t result = runPatternedDialog(&contourScaleDialogSpec, contourScaleDialog, currentViewWindow);
    scaleDialog = nullptr;
    if (result != 1) return false;
    takeLevelsFromScaleList();
    // Keeps the stored scale equal to the edited one while it is in use. n bands have n + 1
    // levels, hence the 1 added to the end of the range.
    if (ContourSettings.useLastScale)
        std::copy(ContourLevels.levels, ContourLevels.levels + ContourSettings.bandCount + 1, ContourSettings.lastScaleLevels);
    return true;
}

namespace {

// The scale options that shape a level list; the iso-surface levels have their own set.
struct ScaleOptions {
    int16_t numberFormat;
    double alignmentValue, truncationValue, weightTop, weightBottom, symmetryValue, fixedMaxValue, fixedMinValue;
    uint8_t weightedSpacingOn, alignmentOn, truncationOn, symmetryOn, whiteMiddle, whiteScaleBackground, fixedMaxOn,
        fixedMinOn;
};
// Number format 3 is "0.000", both weights are 1, and the remaining values and switches are 0. The
// list is positional and must follow the order of the fields.
constexpr ScaleOptions defaultScaleOptions{3, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// The first keeps the iso-surface options between edits; the second holds the contour options
// while the others are active.
ScaleOptions isoSurfaceScaleOptions = defaultScaleOptions, savedContourScaleOptions = defaultScaleOptions;

// Collects the options by position. Many neighbours have the same type, so a wrong order would
// compile and exchange values without a message.
ScaleOptions activeScaleOptions() {
    const ContourSettingsRecord& s = ContourSettings;
    return {s.numberFormat, s.alignmentValue, s.truncationValue, s.weightTop, s.weightBottom, s.symmetryValue,
            s.fixedMaxValue, s.fixedMinValue, s.weightedSpacingOn, s.alignmentOn, s.truncationOn, s.symmetryOn,
            s.whiteMiddle, s.whiteScaleBackground, s.fixedMaxOn, s.fixedMinOn};
}

// Counterpart of activeScaleOptions. A field handled in one and forgotten in the other would carry
// over from one set to the other.
void makeScaleOptionsActive(const ScaleOptions& o) {
    ContourSettingsRecord& s = ContourSettings;
    s.numberFormat = o.numberFormat;
    s.alignmentValue = o.alignmentValue, s.truncationValue = o.truncationValue;
    s.weightTop = o.weightTop, s.weightBottom = o.weightBottom, s.symmetryValue = o.symmetryValue;
    s.fixedMaxValue = o.fixedMaxValue, s.fixedMinValue = o.fixedMinValue;
    s.weightedSpacingOn = o.weightedSpacingOn, s.alignmentOn = o.alignmentOn, s.truncationOn = o.truncationOn;
    s.symmetryOn = o.symmetryOn, s.whiteMiddle = o.whiteMiddle, s.whiteScaleBackground = o.whiteScaleBackground;
    s.fixedMaxOn = o.fixedMaxOn, s.fixedMinOn = o.fixedMinOn;
}

}  // namespace

// To be called in pairs, first with true and then with false. A second call with true would
// overwrite the saved contour options with the iso-surface ones.
void swapIsoSurfaceScaleOptions(bool toIsoSurface) {
    if (toIsoSurface) {
        savedContourScaleOptions = activeScaleOptions();
        makeScaleOptionsActive(isoSurfaceScaleOptions);
    } else {
        isoSurfaceScaleOptions = activeScaleOptions();
        makeScaleOptionsActive(savedContourScaleOptions);
    }
}

// Resets the stored set, so it takes effect at the next swap. If called while the iso-surface
// options are active, swapping back would overwrite the reset.
void resetIsoSurfaceScaleOptions() { isoSurfaceScaleOptions = defaultScaleOptions; }

// Edits bands + 1 levels through the contour scale dialog. The contour settings and levels are
// replaced for the duration and put back whether or not the dialog is confirmed, and the caller's
// levels change after OK alone. The limit of 31 keeps the copy one to one, as larger scales are
// thinned to 11 samples.
bool editIsoSurfaceLevels(double* levels, int16_t bands, double low, double high) {
    if (bands < 1 || bands > 31) return false;
    const ContourLevelsRecord keptLevels = ContourLevels;
    const int16_t keptBands = ContourSettings.bandCount;
    ContourSettings.bandCount = bands;
    ContourLevels.valueMin = low;
    ContourLevels.valueMax = high;
    std::copy(levels, levels + bands + 1, ContourLevels.levels);
    // Reads the band count and the levels set just above, so it has to follow them.
    fillScaleListFromLevels();
    swapIsoSurfaceScaleOptions(true);
    // Makes applyWhiteBandParity leave the band count alone, so that the number of levels copied
    // back still matches the caller's array.
    editingIsoLevels = true;
    scaleCells.rowCount = scaleListCount;
    intptr_t result = runPatternedDialog(&contourScaleDialogSpec, contourScaleDialog, currentViewWindow);
    scaleDialog = nullptr;
    editingIsoLevels = false;
    // The edited levels are taken while ContourLevels and bandCount still belong to the
    // iso-surfaces; after the restoring below it would be too late.
    if (result == 1) {
        takeLevelsFromScaleList();
        std::copy(ContourLevels.levels, ContourLevels.levels + bands + 1, levels);
    }
    // Runs after Cancel as well, otherwise the iso-surface options would stay in place for the
    // contours.
    swapIsoSurfaceScaleOptions(false);
    ContourLevels = keptLevels;
    ContourSettings.bandCount = keptBands;
    return result == 1;
}

// Writes the file code, the number of levels and then one level to a line in list order, the
// layout readContourScaleFile expects. Returns false if creating, writing, closing or renaming
// fails, and leaves the notice to the caller.
bool saveContourScaleFile(const char* path) {
    // Written whole beside the target first, so that a failed write leaves it as it was.
    std::string temporary = std::string(path) + ".XXXXXX";
    // mkstemp replaces the six X characters inside the string, so temporary then holds the real
    // name that is renamed or removed later.
    int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    FILE* file = fdopen(fd, "w");
    if (!file) {
        // No FILE has taken over the descriptor, so it is closed directly.
        close(fd);
        std::remove(temporary.c_str());
        return false;
    }
    bool sound = std::fprintf(file, "%d\n%d\n", contourScaleFileCode, scaleListCount) > 0;
    for (int16_t i = 0; i < scaleListCount && sound; ++i) sound = std::fprintf(file, "%f\n", scaleList[i]) > 0;
    // fclose stands first in the expression so that the file is closed even after a failed write.
    // Its result counts as well, because buffered output may fail to reach the disk only at this
    // point.
    sound = std::fclose(file) == 0 && sound;
    // Both names lie in the same directory, which lets rename replace the target in one step.
    if (sound) sound = std::rename(temporary.c_str(), path) == 0;
    if (!sound) std::remove(temporary.c_str());
    return sound;
}

// Reads into a local array and copies it to scaleList once the last value has passed, so a file
// that fails leaves the present list as it was. The order of the levels is not checked; OK in the
// scale dialog sorts them.
bool readContourScaleFile(const char* path) {
    FILE* file = std::fopen(path, "r");
    if (!file) {
        showNotice("The contour scale file could not be opened.");
        return false;
    }
    int code = 0, count = 0;
    double values[101];
    // The count is read after the code has matched. Two levels are the least that span an
    // interval, and 101 is the size of both arrays, so this test also keeps the loop and the copy
    // within bounds.
    bool sound = std::fscanf(file, "%d", &code) == 1 && code == contourScaleFileCode &&
                 std::fscanf(file, "%d", &count) == 1 && count >= 2 && count <= 101;
    for (int i = 0; sound && i < count; ++i) sound = std::fscanf(file, "%lf", &values[i]) == 1 && values[i] > -1e29 && values[i] < 1e29;
    std::fclose(file);
    if (!sound) {
        showNotice("This is not a contour scale file.");
        return false;
    }
    scaleListCount = (int16_t)count;
    std::copy(values, values + count, scaleList);
    return true;
}
