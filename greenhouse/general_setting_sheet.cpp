// The greenhouse "General Setting" sheet with its ground support and load condition pages,
// and the definition bar's button that opens it.
#include "greenhouse/general_setting_sheet.h"

#include "analysis/drivers/analysis_control.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/greenhouse_solve.h"
#include "greenhouse/region_table.h"
#include "greenhouse/soil_properties.h"
#include "greenhouse/sunshine_panel.h"
#include "model/model_file_layout.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "platform/property_sheets.h"
#include "platform/window_wrappers.h"
#include "shell/menu_states.h"
#include "shell/view_menu.h"

#include "platform/notices.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

// Runs a settings sheet whose pages edit the greenhouse definition in place, so accepted input
// lands at once and undoing depends on a copy. showGeneralSettingSheet takes that copy, runs the
// sheet, then compares the copy with the current values to decide what to rebuild, or writes it
// back. The page procedures here go through runPage, which calls an init function or a command
// handler. Init functions fill edits while messageSuppressionFlag is set, or the handlers would
// take filled text for typed input. generalSettingSheet carries the acceptance flags, tolerance
// and soil settings between pages, dialogs and the closing step.
GeneralSettingSheetState generalSettingSheet = {0, {0.01, 0, 1, 1}, {17000, 0, 0, 0, 0, nullptr, 0}, {}};

// Fills only the pull-out inputs that are still practically zero, taking them from the ground's
// friction angle and cohesion. An input that already holds a value is left alone, so later changes
// of the ground values do not move it. With a stored coefficient of 0 and a ground friction angle
// of 30, the coefficient becomes pullOutCoefficientFor(30). It must run before
// computePullOutResistance, which uses these inputs as they are.
void initPullOutDefaults() {
    GroundSoilSettings& g = generalSettingSheet.soil;
    const GreenhouseDefinition& d = greenhouseDefinition;
    if (g.pullOutCoefficient < 0.001) g.pullOutCoefficient = pullOutCoefficientFor(d.groundFrictionAngle);
    if (g.pullOutAdhesion < 0.01) g.pullOutAdhesion = d.groundCohesion;
    if (g.pullOutFrictionAngle < 0.01) g.pullOutFrictionAngle = d.groundFrictionAngle;
}

// Overwrites the definition's resistance with a rounded result worked out from the soil settings
// and the underground rafter depth. A resistance typed by hand on the ground page is therefore
// replaced the next time this runs, which is when that page is initialised or one of the pull-out
// dialog's inputs is edited.
void computePullOutResistance() {
    const GroundSoilSettings& g = generalSettingSheet.soil;
    GreenhouseDefinition& d = greenhouseDefinition;
    d.pullOutResistance = roundedPullOutResistance(pullOutResistanceOf(
        g.pullOutFrictionAngle, d.undergroundRafterDepth, g.groundUnitWeight, g.pullOutCoefficient, g.pullOutAdhesion));
}

// Leaves the buffer untouched when the length unit is out of range, so callers put their fallback
// in it first: setUnitLabels starts from "(m)", writeBracerNote from an empty string. The longest
// results, such as "(cm)", take five bytes with the terminator, and the caller must give at least
// that much room.
void formatLengthUnitText(char* buffer) {
    const std::string text = unitPictureText(unitPictureLength);
    if (!text.empty()) std::strcpy(buffer, text.c_str());
}

// Builds the caption from houseSetup.lengthUnit, where 0, 1 and 2 pick m, cm and mm. Unit 2 with
// unitPictureStress gives "(N/mm²)", while weight, ratio and angle read the same for each unit. An
// empty string means no caption: it comes back for an unknown kind, and for all kinds when the
// unit lies outside 0 to 2.
std::string unitPictureText(int16_t kind) {
    static const char* const lengths[] = {"m", "cm", "mm"};
    const int16_t u = houseSetup.lengthUnit;
    if (u < 0 || u > 2) return "";
    const std::string length = lengths[u];
    switch (kind) {
    case unitPictureLength: return "(" + length + ")";
    case unitPictureArea: return "(" + length + "²)";
    case unitPictureVolume: return "(" + length + "³)";
    case unitPictureWeight: return "(kg)";
    case unitPictureRatio: return "(%)";
    case unitPictureAngle: return "(°)";
    case unitPictureStress: return "(N/" + length + "²)";
    case unitPictureUnitWeight: return "(N/" + length + "³)";
    default: return "";
    }
}

// Keeps the item's present text when there is no caption to show, so an "(m)" from the page
// template stays as the fallback and a caption that starts empty stays empty.
void showUnitPicture(WindowRef dialog, int16_t item, int16_t kind) {
    const std::string text = unitPictureText(kind);
    if (!text.empty()) setDialogItemText(dialog, item, text.c_str());
}

// Hands back the limit, the bare side height, even on success, so the caller can show it after a
// refusal; the tolerance only widens the test. With a side height of 1.5 and a tolerance of 0.01,
// a length of 1.505 passes and 1.52 does not. Zero and negative lengths fail as well.
bool checkBracerLength(double length, double* limit) {
    *limit = greenhouseDefinition.sideHeight;
    return length > 0 && length <= *limit + generalSettingSheet.additions.placementTolerance;
}

// Tests whether a bracer of this length, centred at the median, stays between height 0 and the
// side height, each end widened by the tolerance. At most one output is set: revisedLength when
// the bracer is longer than the wall, appliedMedian when it would fit at another height. Both stay
// 0 on success, and checkBracerPlacement takes a value above 0 as the sign that there is a
// suggestion to show.
bool fitBracerPlacement(double length, double median, double* revisedLength, double* appliedMedian) {
    const double wall = greenhouseDefinition.sideHeight, tolerance = generalSettingSheet.additions.placementTolerance;
    *revisedLength = *appliedMedian = 0;
    // Tested before the median because no height can help a bracer that is longer than the wall.
    if (length > wall + tolerance) {
        // The wall was lowered under a stored bracer: the whole wall is what is left.
        *revisedLength = wall;
        return false;
    }
    const double half = length / 2;
    // With a wall of 1.5, a length of 1.0 and a tolerance of 0.01, a median of 0.3 puts the lower
    // end at -0.2, so the applied median becomes 0.5 and the bracer starts at height 0. A median
    // of 1.2 puts the upper end at 1.7, so it becomes 1.0 and the bracer ends at the wall's top.
    if (median - half >= -tolerance && median + half <= wall + tolerance) return true;
    *appliedMedian = median - half < 0 ? half : wall - half;
    return false;
}

namespace {

constexpr int16_t rigidGroupItem = 3, elasticGroupItem = 4;

// Item numbers tie this table to the code: groundFixedItem to groundSolidItem must stay
// consecutive and in the order of the support kinds, because the handler gets the kind by
// subtraction. Unit captions such as 11, 14 and 20 are empty here and are filled by
// initGroundSupportPage. itemStyleGroup sits on the first radio button of a set.
constexpr DialogItemTemplate groundPageItems[] = {
    {itemHeadline, itemStaticText, "Ground Support Condition", 6, 4, 160, 10, 0},
    {rigidGroupItem, itemGroupBox, "Rigid Support Conditions", 8, 20, 124, 48, 0},
    {elasticGroupItem, itemGroupBox, "Elastic Support Conditions", 140, 20, 124, 48, 0},
    {groundFixedItem, itemRadioButton, "Fixed", 16, 34, 44, 10, itemStyleGroup},
    {groundHingedItem, itemRadioButton, "Hinged", 16, 50, 48, 10, 0},
    {groundSpringsItem, itemRadioButton, "Spring model", 148, 34, 70, 10, 0},
    {groundSolidItem, itemRadioButton, "3D solid model", 148, 50, 76, 10, 0},
    {9, itemStaticText, "Elastic Modulus", 8, 78, 70, 10, 0},
    {groundElasticModulusItem, itemEdit, "", 80, 76, 30, 12, 0},
    {11, itemStaticText, "", 112, 78, 27, 10, 0},
    {12, itemStaticText, "Bearing stress coeff.", 8, 94, 70, 10, 0},
    {groundSecondValueItem, itemEdit, "", 80, 92, 30, 12, 0},
    {14, itemStaticText, "", 112, 94, 27, 10, 0},
    {15, itemStaticText, "Cohesion coefficient", 8, 110, 70, 10, 0},
    {groundCohesionItem, itemEdit, "", 80, 108, 30, 12, 0},
    {17, itemStaticText, "", 112, 110, 27, 10, 0},
    {18, itemStaticText, "Internal friction angle", 140, 78, 74, 10, 0},
    {groundFrictionAngleItem, itemEdit, "", 216, 76, 28, 12, 0},
    {20, itemStaticText, "", 246, 78, 24, 10, 0},
    {21, itemStaticText, "Unit weight", 140, 94, 74, 10, 0},
    {groundUnitWeightItem, itemEdit, "", 216, 92, 28, 12, 0},
    {23, itemStaticText, "", 246, 94, 24, 10, 0},
    {63, itemStaticText, "Pull-out resistace", 140, 110, 60, 10, 0},
    {pullOutResistanceItem, itemEdit, "", 202, 108, 24, 12, 0},
    {65, itemStaticText, "", 228, 110, 24, 10, 0},
    {pullOutButtonItem, itemPushButton, "<<", 253, 108, 14, 12, 0},
    {soilTypeButtonItem, itemPushButton, "Selection of Ground Soil Type", 8, 126, 122, 14, 0},
    {24, itemStaticText, "Model depth", 140, 128, 46, 10, 0},
    {groundModelDepthListItem, itemComboBox, "", 188, 126, 24, 60, 0},
    {26, itemStaticText, "x Rafter depth", 214, 128, 54, 10, 0},
    {27, itemGroupBox, "Underground Rafter", 8, 144, 124, 28, 0},
    {undergroundWithItem, itemRadioButton, "With", 16, 156, 44, 10, itemStyleGroup},
    {undergroundWithoutItem, itemRadioButton, "Without", 66, 156, 50, 10, 0},
    {30, itemStaticText, "Depth of rafter", 8, 180, 64, 10, 0},
    {rafterDepthItem, itemEdit, "", 74, 178, 36, 12, 0},
    {32, itemStaticText, "(m)", 112, 180, 20, 10, 0},
    {undergroundPurlinCheckItem, itemCheckBox, "Underground purlin", 8, 196, 90, 10, 0},
    {58, itemStaticText, "Purlin depth", 8, 212, 60, 10, 0},
    {purlinDepthListItem, itemComboBox, "", 74, 210, 26, 80, 0},
    {purlinDepthPictureButton, itemPushButton, "?", 104, 210, 14, 12, 0},
    {38, itemGroupBox, "Foundation Reinforcement", 140, 144, 126, 126, 0},
    {pedestalCheckItem, itemCheckBox, "Concrete pedestal", 146, 156, 90, 10, 0},
    {49, itemGroupBox, "Section shape", 146, 168, 114, 24, 0},
    {pedestalCircleItem, itemRadioButton, "Circle", 152, 178, 44, 10, itemStyleGroup},
    {pedestalSquareItem, itemRadioButton, "Square", 200, 178, 50, 10, 0},
    {41, itemStaticText, "Elastic modulus", 146, 198, 56, 10, 0},
    {pedestalModulusItem, itemEdit, "", 204, 196, 34, 12, 0},
    {43, itemStaticText, "", 240, 198, 24, 10, 0},
    {44, itemStaticText, "Poison's ratio", 146, 212, 56, 10, 0},
    {pedestalPoissonItem, itemEdit, "", 204, 210, 44, 12, 0},
    {46, itemStaticText, "Unit weight", 146, 226, 56, 10, 0},
    {pedestalUnitWeightItem, itemEdit, "", 204, 224, 34, 12, 0},
    {48, itemStaticText, "", 240, 226, 24, 10, 0},
    {52, itemStaticText, "Diameter/width", 146, 240, 56, 10, 0},
    {pedestalDiameterItem, itemEdit, "", 204, 238, 44, 12, 0},
    {54, itemStaticText, "(m)", 250, 240, 14, 10, 0},
    {55, itemStaticText, "Top depth", 146, 254, 56, 10, 0},
    {pedestalTopListItem, itemComboBox, "", 204, 252, 26, 80, 0},
    {pedestalDepthPictureButton, itemPushButton, "?", 234, 252, 14, 12, 0},
};
constexpr int32_t groundPageItemCount = (int32_t)(sizeof groundPageItems / sizeof groundPageItems[0]);

// Both languages share one item table. The Korean captions are written over the English ones when
// the page is initialised, so a new captioned item needs an entry in setGroundPageKoreanTexts too.
const DialogTemplate settingTemplates[] = {
    {groundSupportPageKorean, "지반 지지 조건", 272, 276, groundPageItems, groundPageItemCount, nullptr},
    {groundSupportPageEnglish, "Ground Support Condition", 272, 276, groundPageItems, groundPageItemCount, nullptr},
};

// The init function and the handler turn these numbers into values by arithmetic: radio buttons 4
// to 9 stand for 0 to 5 columns, 11 to 16 for intervals 1 to 6, and 30 and 31 for columns at the
// ends off and on. updateAdditionalColumnItems switches items by ranges of numbers, so an item
// that is added or renumbered has to fall in the range it belongs with.
constexpr DialogItemTemplate columnPageItems[] = {
    {itemHeadline, itemStaticText, "Additional Column", 6, 4, 160, 10, 0},
    {3, itemGroupBox, "Number of Columns in Cross Plane", 6, 16, 124, 40, 0},
    {4, itemRadioButton, "None", 10, 26, 34, 10, itemStyleGroup},
    {5, itemRadioButton, "1", 46, 26, 24, 10, 0},
    {6, itemRadioButton, "2", 72, 26, 24, 10, 0},
    {7, itemRadioButton, "3", 10, 40, 24, 10, 0},
    {8, itemRadioButton, "4", 46, 40, 24, 10, 0},
    {9, itemRadioButton, "5", 72, 40, 24, 10, 0},
    {10, itemGroupBox, "Interval of Columns in Logitudinal Direction", 6, 58, 190, 28, 0},
    {11, itemRadioButton, "1 (all rafters)", 10, 70, 62, 10, itemStyleGroup},
    {12, itemRadioButton, "2", 76, 70, 20, 10, 0},
    {13, itemRadioButton, "3", 98, 70, 20, 10, 0},
    {14, itemRadioButton, "4", 120, 70, 20, 10, 0},
    {15, itemRadioButton, "5", 142, 70, 20, 10, 0},
    {16, itemRadioButton, "6", 164, 70, 20, 10, 0},
    {17, itemStaticText, "L1", 10, 91, 14, 10, 0},
    {columnL1Item, itemEdit, "", 26, 89, 40, 12, 0},
    {19, itemStaticText, "(m)", 68, 91, 22, 10, 0},
    {20, itemStaticText, "L2", 96, 91, 14, 10, 0},
    {columnL2Item, itemEdit, "", 112, 89, 40, 12, 0},
    {22, itemStaticText, "(m)", 154, 91, 22, 10, 0},
    {23, itemStaticText, "Section", 204, 18, 40, 10, 0},
    {columnSectionListItem, itemComboBox, "", 204, 30, 62, 80, 0},
    {25, itemStaticText, "(mm)", 204, 46, 22, 10, 0},
    {columnDiameterItem, itemEdit, "", 204, 58, 30, 12, 0},
    {columnThicknessItem, itemEdit, "", 236, 58, 30, 12, 0},
    {29, itemGroupBox, "Columns at the Both End of House", 6, 104, 160, 38, 0},
    {30, itemRadioButton, "No columns at the ends", 10, 114, 110, 10, itemStyleGroup},
    {31, itemRadioButton, "Columns at the ends", 10, 127, 110, 10, 0},
    {32, itemStaticText, "Tolerance", 172, 110, 40, 10, 0},
    {columnToleranceItem, itemEdit, "", 172, 122, 40, 12, 0},
    {34, itemStaticText, "(m)", 214, 124, 22, 10, 0},
};

// Radio buttons 16 to 21 give bracer intervals 1 to 6, the interval being the item number less 15.
// The two note items start empty and are written as lengths and medians are checked.
// updateBracerItems switches the ranges from 6 up and leaves the With/Without buttons open, so
// that bracers can be turned on again.
constexpr DialogItemTemplate bracerPageItems[] = {
    {itemHeadline, itemStaticText, "Bracer", 6, 4, 160, 10, 0},
    {3, itemGroupBox, "With/Without Side Bracer", 6, 16, 120, 26, 0},
    {bracerWithItem, itemRadioButton, "With", 10, 27, 40, 10, itemStyleGroup},
    {bracerWithoutItem, itemRadioButton, "Without", 60, 27, 50, 10, 0},
    {6, itemGroupBox, "Placement of Side Bracer", 6, 44, 260, 44, 0},
    {8, itemStaticText, "Length of bracer (L)", 10, 56, 76, 10, 0},
    {bracerLengthItem, itemEdit, "", 88, 54, 40, 12, 0},
    {9, itemStaticText, "(m)", 130, 56, 22, 10, 0},
    {bracerLengthNoteItem, itemStaticText, "", 154, 56, 110, 10, 0},
    {11, itemStaticText, "Median of bracer (H)", 10, 72, 76, 10, 0},
    {bracerMedianItem, itemEdit, "", 88, 70, 40, 12, 0},
    {13, itemStaticText, "(m)", 130, 72, 22, 10, 0},
    {bracerMedianNoteItem, itemStaticText, "", 154, 72, 110, 10, 0},
    {15, itemGroupBox, "Interval of Bracer", 6, 90, 150, 40, 0},
    {16, itemRadioButton, "1(all)", 10, 100, 40, 10, itemStyleGroup},
    {17, itemRadioButton, "2", 54, 100, 20, 10, 0},
    {18, itemRadioButton, "3", 78, 100, 20, 10, 0},
    {19, itemRadioButton, "4", 10, 114, 20, 10, 0},
    {20, itemRadioButton, "5", 34, 114, 20, 10, 0},
    {21, itemRadioButton, "6", 58, 114, 20, 10, 0},
    {22, itemStaticText, "Section", 162, 96, 30, 10, 0},
    {bracerSectionListItem, itemComboBox, "", 194, 94, 56, 80, 0},
    {24, itemStaticText, "(mm)", 252, 96, 18, 10, 0},
    {bracerCrossBarItem, itemCheckBox, "Cross bar", 162, 112, 60, 10, 0},
    {27, itemStaticText, "Tolerance", 162, 128, 40, 10, 0},
    {bracerToleranceItem, itemEdit, "", 204, 126, 36, 12, 0},
    {29, itemStaticText, "(m)", 242, 128, 22, 10, 0},
};

// Radio buttons 4 to 6 map to entrance kinds 0 to 2. The front size lies in 7 to 13, the rear size
// in 14 to 20 and the member sections from 21 on, which lets updateEntranceItems open each block
// with one range.
constexpr DialogItemTemplate entrancePageItems[] = {
    {itemHeadline, itemStaticText, "Entrance", 6, 4, 160, 10, 0},
    {3, itemGroupBox, "With/Without Entrance", 6, 16, 260, 26, 0},
    {4, itemRadioButton, "Without", 10, 27, 50, 10, itemStyleGroup},
    {5, itemRadioButton, "Front only", 70, 27, 60, 10, 0},
    {6, itemRadioButton, "Front and Rear", 140, 27, 70, 10, 0},
    {7, itemGroupBox, "Size of Front Entrance", 6, 44, 128, 44, 0},
    {8, itemStaticText, "Width (W)", 10, 56, 50, 10, 0},
    {entranceFrontWidthItem, itemEdit, "", 62, 54, 40, 12, 0},
    {10, itemStaticText, "(m)", 104, 56, 22, 10, 0},
    {11, itemStaticText, "Height (H)", 10, 72, 50, 10, 0},
    {entranceFrontHeightItem, itemEdit, "", 62, 70, 40, 12, 0},
    {13, itemStaticText, "(m)", 104, 72, 22, 10, 0},
    {14, itemGroupBox, "Size of Rear Entrance", 138, 44, 128, 44, 0},
    {15, itemStaticText, "Width (W)", 142, 56, 50, 10, 0},
    {entranceRearWidthItem, itemEdit, "", 194, 54, 40, 12, 0},
    {17, itemStaticText, "(m)", 236, 56, 22, 10, 0},
    {18, itemStaticText, "Height (H)", 142, 72, 50, 10, 0},
    {entranceRearHeightItem, itemEdit, "", 194, 70, 40, 12, 0},
    {20, itemStaticText, "(m)", 236, 72, 22, 10, 0},
    {21, itemGroupBox, "Member Section", 6, 90, 260, 26, 0},
    {22, itemStaticText, "Horizontal Members", 10, 101, 70, 10, 0},
    {entranceHorizontalListItem, itemComboBox, "", 82, 99, 46, 80, 0},
    {24, itemStaticText, "Vertical Members", 132, 101, 62, 10, 0},
    {entranceVerticalListItem, itemComboBox, "", 196, 99, 46, 80, 0},
    {26, itemStaticText, "(mm)", 244, 101, 20, 10, 0},
    {retainGateColumnsItem, itemCheckBox, "Retain two columns for the houses without gates", 6, 120, 220, 10, 0},
};

// Holds two parallel runs of four: check boxes from shadeCurtainFirstItem and width edits from
// shadeCurtainWidthFirstItem. The offset within a run is the curtain's index, so both runs must
// stay consecutive and in the same order.
constexpr DialogItemTemplate shadeCurtainPageItems[] = {
    {itemHeadline, itemStaticText, "Shade Curtain", 6, 4, 160, 10, 0},
    {5, itemCheckBox, "Top Left", 10, 22, 90, 10, 0},
    {6, itemCheckBox, "Top Right", 10, 40, 90, 10, 0},
    {7, itemCheckBox, "Bottom Left", 10, 58, 90, 10, 0},
    {8, itemCheckBox, "Bottom Right", 10, 76, 90, 10, 0},
    {9, itemEdit, "", 150, 20, 40, 12, 0},
    {10, itemEdit, "", 150, 38, 40, 12, 0},
    {11, itemEdit, "", 150, 56, 40, 12, 0},
    {12, itemEdit, "", 150, 74, 40, 12, 0},
    {13, itemStaticText, "(m)", 192, 22, 22, 10, 0},
    {14, itemStaticText, "(m)", 192, 40, 22, 10, 0},
    {15, itemStaticText, "(m)", 192, 58, 22, 10, 0},
    {16, itemStaticText, "(m)", 192, 76, 22, 10, 0},
    {17, itemStaticText, "(Width)", 104, 22, 40, 10, 0},
    {18, itemStaticText, "(Width)", 104, 40, 40, 10, 0},
    {19, itemStaticText, "(Width)", 104, 58, 40, 10, 0},
    {20, itemStaticText, "(Width)", 104, 76, 40, 10, 0},
};

#define ITEM_COUNT(items) ((int32_t)(sizeof items / sizeof items[0]))
const DialogTemplate additionTemplates[] = {
    {additionalColumnPageKorean, "추가 기둥", 272, 144, columnPageItems, ITEM_COUNT(columnPageItems), nullptr},
    {additionalColumnPageEnglish, "Additional Column", 272, 144, columnPageItems, ITEM_COUNT(columnPageItems), nullptr},
    {bracerPageKorean, "보강 부재", 272, 144, bracerPageItems, ITEM_COUNT(bracerPageItems), nullptr},
    {bracerPageEnglish, "Bracer", 272, 144, bracerPageItems, ITEM_COUNT(bracerPageItems), nullptr},
    {entrancePageKorean, "출입구", 272, 144, entrancePageItems, ITEM_COUNT(entrancePageItems), nullptr},
    {entrancePageEnglish, "Entrance", 272, 144, entrancePageItems, ITEM_COUNT(entrancePageItems), nullptr},
    {shadeCurtainPageKorean, "차광막", 272, 144, shadeCurtainPageItems, ITEM_COUNT(shadeCurtainPageItems), nullptr},
    {shadeCurtainPageEnglish, "Shade Curtain", 272, 144, shadeCurtainPageItems, ITEM_COUNT(shadeCurtainPageItems),
     nullptr},
};
#undef ITEM_COUNT
// The counts in these two tables are written by hand and have to follow the arrays: one page in
// two languages here, four pages in two languages below.
DialogTemplateTable settingTemplateTable(settingTemplates, 2);
DialogTemplateTable additionTemplateTable(additionTemplates, 8);

struct ItemText {
    int16_t item;
    const char* text;
};
// The array's length is part of the parameter type, so a table passed here needs neither a count
// nor an end mark.
template <size_t n> void setTexts(WindowRef window, const ItemText (&texts)[n]) {
    for (const auto& t : texts) setDialogItemText(window, t.item, t.text);
}

void setUnitLabels(WindowRef window, std::initializer_list<int16_t> items) {
    // Used as it stands when formatLengthUnitText finds no valid unit and writes nothing.
    char unit[8] = "(m)";
    formatLengthUnitText(unit);
    for (int16_t item : items) setDialogItemText(window, item, unit);
}

// The pages fill their edits under the suppression flag: a text set is not a text typed.
void fillReal(WindowRef window, int16_t item, double value) {
    // The flag's old value is put back instead of 0, so a fill made while a caller is already
    // holding messages back does not end that suppression early.
    const uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setDialogItemReal(window, item, value);
    messageSuppressionFlag = kept;
}

// Accepts input only from an edit-change notice and only when the text converts to a finite
// number; otherwise the target keeps its last value and the result is false. Handlers can
// therefore pass the address of a field in the definition directly, and half-typed text that does
// not convert leaves it as it was. The notice code arrives as a signed 16-bit value, hence the
// same cast on the constant.
bool readTyped(WindowRef window, int16_t item, int16_t code, double* value) {
    if (code != (int16_t)notifyEditChange) return false;
    double read = 0;
    if (!getDialogItemReal(window, item, &read) || !std::isfinite(read)) return false;
    *value = read;
    return true;
}

// Both ends are included, and the template's numbering alone decides what a range covers.
void enableItems(WindowRef window, int16_t first, int16_t last, bool on) {
    for (int16_t item = first; item <= last; ++item) on ? enableDialogItem(window, item) : disableDialogItem(window, item);
}

// The section lists show the main frame's pipes as "diameter x thickness"; a row
// matches a section when both differ by less than 1e-5.
int16_t matchingSectionRow(const SectionSpec& section) {
    // Looks at dimensions 0 and 2, the two that the rows show, and leaves the shape to the caller.
    // If two rows have the same size, the first one wins.
    for (int16_t i = 0; i < mainFrameSectionChoiceCount; ++i) {
        const SectionSpec& row = mainFrameSectionChoices[i];
        if (std::fabs(row.dimensions[0] - section.dimensions[0]) < 1e-5 &&
            std::fabs(row.dimensions[2] - section.dimensions[2]) < 1e-5)
            return i;
    }
    return -1;
}

// Empties the list before filling it, so a second call does not double the rows. Row i is pipe i
// of mainFrameSectionChoices, which takeChosenSection relies on, so the two extra entries have to
// come after the pipes. A pipe with dimensions 31.8 and 1.5 reads "31.8 x 1.5".
void fillSectionList(WindowRef window, int16_t item, bool withOtherEntries) {
    WindowRef list = getDialogItem(window, item);
    if (!list) return;
    clearControlStrings(list);
    char text[64];
    for (int16_t i = 0; i < mainFrameSectionChoiceCount; ++i) {
        std::snprintf(text, sizeof text, "%g x %g", mainFrameSectionChoices[i].dimensions[0],
                      mainFrameSectionChoices[i].dimensions[2]);
        addControlString(list, text);
    }
    if (withOtherEntries) {
        addControlString(list, greenhouseKoreanTexts ? "기타" : "Other");
        addControlString(list, greenhouseKoreanTexts ? "설정 단면" : "Specified Section");
    }
}

// A section that matches no row passes -1 on as the selection, so the list is not made to name a
// pipe of another size.
void selectSectionRow(WindowRef window, int16_t item, const SectionSpec& section) {
    if (WindowRef list = getDialogItem(window, item)) setControlSelection(list, matchingSectionRow(section));
}

// A chosen row becomes the pipe of the section; false when the row is none of the pipes.
bool takeChosenSection(WindowRef window, int16_t item, int16_t code, SectionSpec& section) {
    if (code != (int16_t)notifySelectionChange) return false;
    const int32_t row = getControlSelection(getDialogItem(window, item));
    // Covers both an empty selection, which is negative, and the extra entries that
    // fillSectionList puts after the pipes. In either case the section stays as it is.
    if (row < 0 || row >= mainFrameSectionChoiceCount) return false;
    // The whole record is copied, so nothing of the former section remains, and the shape is then
    // set to pipe whatever the row itself holds.
    section = mainFrameSectionChoices[row];
    section.shape = pipeSectionShape;
    return true;
}

// Hands out a reference, and what callers assign through it goes into the stored section at once.
// Cancel can undo that because takeSnapshot copies the four added sections beforehand.
SectionSpec& addedSection(int16_t record) { return storedMemberSection(greenhouseDefinition, record); }

// Additional columns.

// A pipe shows its row, "Other" when no row has its size; any other shape is a
// "Specified Section".
void selectAdditionalColumnSectionEntry(WindowRef window) {
    const SectionSpec& section = addedSection(additionalColumnSectionRecord);
    const int16_t row = matchingSectionRow(section);
    // With 12 pipes, rows 0 to 11 are pipes, entry 12 is "Other" and entry 13 is "Specified
    // Section". The shape is tested first, so a section of another shape is not shown as a pipe
    // even when its two compared dimensions match one.
    const int16_t entry = section.shape != pipeSectionShape ? (int16_t)(mainFrameSectionChoiceCount + 1)
                          : row >= 0                         ? row
                                                             : mainFrameSectionChoiceCount;
    if (WindowRef list = getDialogItem(window, columnSectionListItem)) setControlSelection(list, entry);
}

// Opens the distance edits by the number of columns: L1 from two columns on, L2 from four. With
// three columns, items 17 to 19 are on and 20 to 22 are off. With none, the range 10 to 34 is
// closed while radio buttons 4 to 9 stay open as the way back.
void updateAdditionalColumnItems(WindowRef window) {
    const int16_t count = greenhouseDefinition.additionalColumnCount;
    if (count == 0) {
        enableItems(window, 10, 34, false);
        return;
    }
    enableItems(window, 10, 16, true);
    enableItems(window, 17, 19, count >= 2);
    enableItems(window, 20, 22, count >= 4);
    enableItems(window, 23, 34, true);
}

void initAdditionalColumnPage(WindowRef window) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    if (greenhouseKoreanTexts) {
        static const ItemText texts[] = {{itemHeadline, "추가 기둥"},       {3, "횡단면 기둥 수"},       {4, "없음"},
                                         {10, "종방향 기둥 간격"},         {11, "1 (모든 서까래)"},     {29, "양 끝단 기둥"},
                                         {30, "양 끝단 기둥 없음"},         {31, "양 끝단 기둥 설치"},   {32, "허용 오차"}};
        setTexts(window, texts);
    }
    setUnitLabels(window, {19, 22, 34});
    // A stored count outside 0 to 5 checks no radio button; adding it to 4 would name an item
    // outside the group. The interval below is guarded in the same way for 1 to 6.
    if (d.additionalColumnCount >= 0 && d.additionalColumnCount <= 5)
        checkRadioButton(window, 4, 9, 4 + d.additionalColumnCount);
    if (d.additionalColumnInterval >= 1 && d.additionalColumnInterval <= 6)
        checkRadioButton(window, 11, 16, 10 + d.additionalColumnInterval);
    checkRadioButton(window, 30, 31, 30 + (generalSettingSheet.additions.columnsAtEnds ? 1 : 0));
    fillReal(window, columnL1Item, d.additionalColumnL1);
    fillReal(window, columnL2Item, d.additionalColumnL2);
    fillReal(window, columnToleranceItem, generalSettingSheet.additions.placementTolerance);
    const SectionSpec& section = addedSection(additionalColumnSectionRecord);
    fillReal(window, columnDiameterItem, section.dimensions[0]);
    fillReal(window, columnThicknessItem, section.dimensions[2]);
    fillSectionList(window, columnSectionListItem, true);
    // Selects an entry by its index, so the list has to be filled first.
    selectAdditionalColumnSectionEntry(window);
    updateAdditionalColumnItems(window);
}

// Writes each change straight into the definition. The count is remembered on entry and compared
// at the end, so items are opened or closed only when a radio button has really changed it. The
// number edits need no test of the notice code here, because readTyped makes it.
void handleAdditionalColumnCommand(WindowRef window, int16_t item, int16_t code) {
    GreenhouseDefinition& d = greenhouseDefinition;
    const int16_t count = d.additionalColumnCount;
    // The value is the distance from the group's base number: item 7 stores 3 columns, and in the
    // next branch item 12 stores interval 2.
    if (item >= 4 && item <= 9) checkRadioButton(window, 4, 9, item), d.additionalColumnCount = (int16_t)(item - 4);
    else if (item >= 11 && item <= 16)
        checkRadioButton(window, 11, 16, item), d.additionalColumnInterval = (int16_t)(item - 10);
    else if (item == 30 || item == 31) checkRadioButton(window, 30, 31, item), generalSettingSheet.additions.columnsAtEnds = item == 31;
    else if (item == columnL1Item) readTyped(window, item, code, &d.additionalColumnL1);
    else if (item == columnL2Item) readTyped(window, item, code, &d.additionalColumnL2);
    else if (item == columnToleranceItem) readTyped(window, item, code, &generalSettingSheet.additions.placementTolerance);
    else if (item == columnDiameterItem || item == columnThicknessItem) {
        SectionSpec& section = addedSection(additionalColumnSectionRecord);
        // The diameter goes to dimension 0 and the thickness to dimension 2, and dimension 1 is
        // kept equal to the diameter. The list is then matched again, so a pipe whose typed size
        // equals a row selects that row, and one with no such row falls to "Other".
        if (readTyped(window, item, code, &section.dimensions[item == columnDiameterItem ? 0 : 2])) {
            if (item == columnDiameterItem) section.dimensions[1] = section.dimensions[0];
            selectAdditionalColumnSectionEntry(window);
            // additionsDiffer does not look at the sections, so a changed column section marks the
            // model as modified here rather than on O.K.
            modelFileState.modelModifiedFlag = 1;
        }
    } else if (item == columnSectionListItem) {
        // "Other" and "Specified Section" leave the section as it is.
        SectionSpec& section = addedSection(additionalColumnSectionRecord);
        if (takeChosenSection(window, item, code, section)) {
            // Shows the chosen pipe's size in the two edits. fillReal holds messages back, so
            // these fills do not come back through the branch above as typed text.
            fillReal(window, columnDiameterItem, section.dimensions[0]);
            fillReal(window, columnThicknessItem, section.dimensions[2]);
            modelFileState.modelModifiedFlag = 1;
        }
    }
    if (d.additionalColumnCount != count) updateAdditionalColumnItems(window);
}

// Side bracers.

void writeBracerNote(WindowRef window, int16_t item, const char* english, const char* korean, double value) {
    char text[96], unit[8] = "";
    formatLengthUnitText(unit);
    std::snprintf(text, sizeof text, greenhouseKoreanTexts ? korean : english, value);
    // Appends the unit within the room left in the buffer, the terminator counted in. An applied
    // median of 0.5 in metres reads "Applied median=0.5(m)"; without a valid unit the number
    // stands alone.
    std::strncat(text, unit, sizeof text - std::strlen(text) - 1);
    setDialogItemText(window, item, text);
}

// Judges the stored bracer length against the given median, so a new length has to be in the
// definition before this is called. A misfit brings up one note, a revised length or an applied
// median, and hides the other; a fit empties both. The figures are suggestions on the page only
// and nothing is stored here. The result tells the caller whether the median may be stored.
bool checkBracerPlacement(WindowRef window, double median) {
    double revised = 0, applied = 0;
    const bool fits = fitBracerPlacement(greenhouseDefinition.bracerLength, median, &revised, &applied);
    if (fits) {
        setDialogItemText(window, bracerLengthNoteItem, "");
        setDialogItemText(window, bracerMedianNoteItem, "");
    }
    if (revised > 0) {
        writeBracerNote(window, bracerLengthNoteItem, "Revs. length=%.4g", "수정된 길이=%.4g", revised);
        showDialogItem(window, bracerLengthNoteItem), hideDialogItem(window, bracerMedianNoteItem);
    }
    if (applied > 0) {
        writeBracerNote(window, bracerMedianNoteItem, "Applied median=%.4g", "적용된 횡거=%.4g", applied);
        showDialogItem(window, bracerMedianNoteItem), hideDialogItem(window, bracerLengthNoteItem);
    }
    return fits;
}

// Uses both notes together, the first for the refusal and the second for the limit. Both are shown
// explicitly because checkBracerPlacement may have hidden one of them earlier.
void showBracerLimitExceeded(WindowRef window, double limit) {
    setDialogItemText(window, bracerLengthNoteItem, greenhouseKoreanTexts ? "허용범위 초과" : "Exceeds the acceptable limit.");
    writeBracerNote(window, bracerMedianNoteItem, "Acceptable limit=%.4g", "허용 범위=%.4g", limit);
    showDialogItem(window, bracerLengthNoteItem), showDialogItem(window, bracerMedianNoteItem);
}

void updateBracerItems(WindowRef window) {
    const bool on = greenhouseDefinition.sideBracerOn != 0;
    enableItems(window, 6, 9, on);
    enableItems(window, 11, 13, on);
    enableItems(window, 15, 25, on);
    enableItems(window, 27, 29, on);
    for (int16_t note : {bracerLengthNoteItem, bracerMedianNoteItem}) on ? showDialogItem(window, note) : hideDialogItem(window, note);
}

void initBracerPage(WindowRef window) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    if (greenhouseKoreanTexts) {
        static const ItemText texts[] = {{itemHeadline, "보강 부재"}, {3, "설치 여부"},         {4, "설치"},
                                         {5, "미설치"},             {6, "설치 위치 및 길이"}, {11, "횡거 (H)"},
                                         {8, "길이 (L)"},           {22, "단면치수"},         {15, "보강부재 설치 간격"},
                                         {16, "1 (모든 서까래)"},   {25, "수평보강부재"},     {27, "허용 오차"}};
        setTexts(window, texts);
    }
    setUnitLabels(window, {9, 13, 29});
    checkRadioButton(window, bracerWithItem, bracerWithoutItem, d.sideBracerOn ? bracerWithItem : bracerWithoutItem);
    if (d.bracerInterval >= 1 && d.bracerInterval <= 6) checkRadioButton(window, 16, 21, 15 + d.bracerInterval);
    fillReal(window, bracerMedianItem, d.bracerMedianHeight);
    fillReal(window, bracerLengthItem, d.bracerLength);
    fillReal(window, bracerToleranceItem, generalSettingSheet.additions.placementTolerance);
    // A stored bracer may no longer fit the present side height, so the placement is checked at
    // opening and not only after typing. The result is dropped, as the notes are all that is
    // wanted here.
    checkBracerPlacement(window, d.bracerMedianHeight);
    setCheckBox(window, bracerCrossBarItem, d.bracerCrossBar != 0);
    fillSectionList(window, bracerSectionListItem, false);
    selectSectionRow(window, bracerSectionListItem, addedSection(bracerSectionRecord));
    // Comes last because it shows or hides both notes by the bracer switch; the placement check
    // above may have shown one although bracers are off.
    updateBracerItems(window);
}

void handleBracerCommand(WindowRef window, int16_t item, int16_t code) {
    GreenhouseDefinition& d = greenhouseDefinition;
    FrameAdditionSettings& f = generalSettingSheet.additions;
    double typed = 0;
    if (item == bracerWithItem || item == bracerWithoutItem) {
        checkRadioButton(window, bracerWithItem, bracerWithoutItem, item);
        d.sideBracerOn = item == bracerWithItem;
        updateBracerItems(window);
    } else if (item >= 16 && item <= 21) {
        checkRadioButton(window, 16, 21, item);
        d.bracerInterval = (int16_t)(item - 15);
    } else if (item == bracerLengthItem && readTyped(window, item, code, &typed)) {
        // A length past the limit never reaches the definition.
        double limit = 0;
        // The text is judged after each change that converts to a number, and the flag follows the
        // latest of these. A refused length that is corrected before O.K. therefore brings no
        // notice, and until then d.bracerLength keeps the last accepted value.
        f.bracerLengthAccepted = checkBracerLength(typed, &limit);
        if (f.bracerLengthAccepted) {
            d.bracerLength = typed;
            // Reads the length from the definition, which is why it is stored on the line before.
            // The result is dropped: a length that is allowed in itself but does not suit the
            // stored median only brings up the suggested median.
            checkBracerPlacement(window, d.bracerMedianHeight);
        } else {
            showBracerLimitExceeded(window, limit);
        }
    } else if (item == bracerMedianItem && readTyped(window, item, code, &typed)) {
        f.bracerMedianAccepted = checkBracerPlacement(window, typed);
        // A median that would put the bracer past either end of the wall stays out of the
        // definition. The page shows a height that fits, and the cleared flag makes
        // showGeneralSettingSheet give its notice on O.K.
        if (f.bracerMedianAccepted) d.bracerMedianHeight = typed;
    } else if (item == bracerSectionListItem) {
        takeChosenSection(window, item, code, addedSection(bracerSectionRecord));
    } else if (item == bracerCrossBarItem) {
        d.bracerCrossBar = isCheckBoxChecked(window, item);
    } else if (item == bracerToleranceItem) {
        // Changes what checkBracerLength and fitBracerPlacement accept from the next edit on;
        // values already typed are not judged again here. The column page edits the same field.
        readTyped(window, item, code, &f.placementTolerance);
    }
}

// Entrances.

void updateEntranceItems(WindowRef window) {
    // Kind 0 is no entrance, 1 a front one, and 2 front and rear, so the comparisons nest: kind 1
    // opens the front size and the sections, and kind 2 adds the rear size.
    const int16_t kind = greenhouseDefinition.entranceKind;
    enableItems(window, 7, 13, kind >= 1);
    enableItems(window, 14, 20, kind >= 2);
    enableItems(window, 21, 27, kind >= 1);
}

void initEntrancePage(WindowRef window) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    if (greenhouseKoreanTexts) {
        static const ItemText texts[] = {
            {itemHeadline, "출입구"}, {3, "설치 여부"},       {4, "미설치"},     {5, "전방만 설치"},
            {6, "전후방 설치"},       {7, "전방 출입구 규격"}, {8, "폭"},         {11, "높이"},
            {14, "후방 출입구 규격"}, {15, "폭"},             {18, "높이"},      {retainGateColumnsItem, "출입문이 없는 부분에 보조 기둥 설치"}};
        setTexts(window, texts);
    }
    setUnitLabels(window, {10, 13, 17, 20});
    if (d.entranceKind >= 0 && d.entranceKind <= 2) checkRadioButton(window, 4, 6, 4 + d.entranceKind);
    setCheckBox(window, retainGateColumnsItem, d.retainGateColumns != 0);
    // Index 0 is the front entrance and index 1 the rear one, here and in the handler.
    fillReal(window, entranceFrontWidthItem, d.entranceWidth[0]);
    fillReal(window, entranceFrontHeightItem, d.entranceHeight[0]);
    fillReal(window, entranceRearWidthItem, d.entranceWidth[1]);
    fillReal(window, entranceRearHeightItem, d.entranceHeight[1]);
    fillSectionList(window, entranceHorizontalListItem, false);
    fillSectionList(window, entranceVerticalListItem, false);
    selectSectionRow(window, entranceHorizontalListItem, addedSection(entranceHorizontalSectionRecord));
    selectSectionRow(window, entranceVerticalListItem, addedSection(entranceVerticalSectionRecord));
    updateEntranceItems(window);
}

void handleEntranceCommand(WindowRef window, int16_t item, int16_t code) {
    GreenhouseDefinition& d = greenhouseDefinition;
    if (item >= 4 && item <= 6) {
        checkRadioButton(window, 4, 6, item);
        // The kind has to be stored before updateEntranceItems runs, since that reads it from the
        // definition and not from the radio buttons.
        d.entranceKind = (int16_t)(item - 4);
        updateEntranceItems(window);
    } else if (item == entranceFrontWidthItem) readTyped(window, item, code, &d.entranceWidth[0]);
    else if (item == entranceFrontHeightItem) readTyped(window, item, code, &d.entranceHeight[0]);
    else if (item == entranceRearWidthItem) readTyped(window, item, code, &d.entranceWidth[1]);
    else if (item == entranceRearHeightItem) readTyped(window, item, code, &d.entranceHeight[1]);
    else if (item == retainGateColumnsItem) d.retainGateColumns = isCheckBoxChecked(window, item);
    else if (item == entranceHorizontalListItem)
        takeChosenSection(window, item, code, addedSection(entranceHorizontalSectionRecord));
    else if (item == entranceVerticalListItem)
        takeChosenSection(window, item, code, addedSection(entranceVerticalSectionRecord));
}

// Shade curtains: the first four of the house's curtains.

void initShadeCurtainPage(WindowRef window) {
    if (greenhouseKoreanTexts) {
        static const ItemText texts[] = {{itemHeadline, "차광막"},      {5, "지붕상단 왼쪽"}, {6, "지붕상단 오른쪽"},
                                         {7, "지붕하단 왼쪽"},          {8, "지붕하단 오른쪽"}};
        setTexts(window, texts);
    }
    setUnitLabels(window, {13, 14, 15, 16});
    // Check box, width edit and curtain share the index: k = 2 takes the third box, the third
    // width and the third curtain.
    for (int16_t k = 0; k < 4; ++k) {
        setCheckBox(window, shadeCurtainFirstItem + k, shadeCurtainsAndCrops.curtainOn[k] != 0);
        fillReal(window, shadeCurtainWidthFirstItem + k, shadeCurtainsAndCrops.curtainWidth[k]);
    }
}

// Both ranges are half open and four long, so the differences used as indexes run from 0 to 3.
// Each change goes straight into shadeCurtainsAndCrops, which the snapshot copies whole.
void handleShadeCurtainCommand(WindowRef window, int16_t item, int16_t code) {
    if (item >= shadeCurtainFirstItem && item < shadeCurtainFirstItem + 4)
        shadeCurtainsAndCrops.curtainOn[item - shadeCurtainFirstItem] = isCheckBoxChecked(window, item);
    else if (item >= shadeCurtainWidthFirstItem && item < shadeCurtainWidthFirstItem + 4)
        readTyped(window, item, code, &shadeCurtainsAndCrops.curtainWidth[item - shadeCurtainWidthFirstItem]);
}

// Serves as the common window procedure of the pages. It answers 1 to the two messages it handles
// and 0 to others. A command that arrives while messageSuppressionFlag is set is dropped but still
// answered with 1. The command word carries the item number in its lower 16 bits and the notice
// code in the upper 16, as WM_COMMAND does on Windows.
intptr_t runPage(WindowRef window, uint32_t message, uintptr_t word, void (*init)(WindowRef),
                 void (*command)(WindowRef, int16_t, int16_t)) {
    switch (message) {
    case msgInitDialog: init(window); return 1;
    case msgCommand:
        if (!messageSuppressionFlag) command(window, (int16_t)(word & 0xffff), (int16_t)(word >> 16));
        return 1;
    default: return 0;
    }
}

void setGroundPageKoreanTexts(WindowRef window) {
    static const struct {
        int16_t item;
        const char* text;
    } texts[] = {
        {itemHeadline, "지반 지지 조건"},    {rigidGroupItem, "강성 기초"},        {elasticGroupItem, "탄성 기초"},
        {groundFixedItem, "고정(fixed)"},  {groundHingedItem, "회전(hinged)"}, {groundSpringsItem, "스프링 모델"},
        {groundSolidItem, "3D 고체 모델"},
    };
    for (const auto& t : texts) setDialogItemText(window, t.item, t.text);
    setDialogItemText(window, 9, "탄성계수");
    setDialogItemText(window, 15, "점성계수");
    setDialogItemText(window, 18, "내부마찰각");
    setDialogItemText(window, 21, "단위 중량");
    setDialogItemText(window, 63, "인발 저항력");
    setDialogItemText(window, soilTypeButtonItem, "기초 지반 종류 선택");
    static const ItemText more[] = {
        {24, "모델 두께"},         {26, "x 서까래 깊이"},      {27, "지중 서까래"},       {undergroundWithItem, "설치"},
        {undergroundWithoutItem, "미설치"}, {30, "서까래 관입 깊이"}, {undergroundPurlinCheckItem, "지중 도리"},
        {58, "도리 관입 깊이"},    {38, "기초 보강"},          {pedestalCheckItem, "콘크리트 지지대"},
        {49, "단면 형상"},         {pedestalCircleItem, "원형"}, {pedestalSquareItem, "정방형"},
        {41, "탄성 계수"},         {44, "포아슨 비"},           {46, "단위 중량"},         {52, "직경/폭"},
        {55, "상단 위치"},
    };
    setTexts(window, more);
}

// What the sheet found, put back on Cancel and compared on O.K. The gust and its times
// go with the loads, so that Cancel undoes them too.
struct GeneralSettingSnapshot {
    // takeSnapshot fills this struct from one positional list, so the fields must keep this order.
    // A new field needs its place in that list and in restoreSnapshot, and, if a change of it
    // should lead to a rebuild, a comparison in additionsDiffer or applyGeneralSettings.
    double windSpeed, snowDepth, siteLatitude, siteLongitude, windDirection, gustTimes[3];
    uint8_t deadWeightOn, windLoadOn, snowLoadOn, suddenGustOn;
    int16_t regionIndex, subzoneIndex, groundSupportKind;
    // The region last applied, against which typed loads are compared.
    int16_t appliedRegionIndex, appliedSubzoneIndex;
    double regionWindSpeed, regionSnowDepth;
    // The frame additions: compared whole on O.K., put back on Cancel.
    int16_t additionalColumnCount, additionalColumnInterval, bracerInterval, entranceKind;
    double additionalColumnL1, additionalColumnL2, bracerLength, bracerMedianHeight;
    double entranceWidth[2], entranceHeight[2];
    uint8_t sideBracerOn, bracerCrossBar, retainGateColumns;
    FrameAdditionSettings additions;
    ShadeCurtainsAndCrops curtains;
    // The ground values; the unit weight and the pull-out inputs are put back, not compared.
    double groundValues[6];
    GroundSoilSettings soil;
    SectionSpec addedSections[4];   // the column, bracer and the two entrance sections
    // The ground under the house: its underground rafters and purlins, the solid ground's
    // depth and the pedestal. Each remakes the house.
    struct Ground {
        double rafterDepth, pedestalModulus, pedestalPoisson, pedestalUnitWeight, pedestalDiameter;
        int16_t modelDepthFactor, purlinPosition;
        uint16_t pedestalTop;
        uint8_t rafterOn, purlinOn, pedestalOn, pedestalCircular;
    } ground;
};

// Gathers the values in the field order of Ground, which the positional list depends on. It is
// used for the copy at opening and again for the present state on O.K., so groundDiffers compares
// two sets made in the same way.
GeneralSettingSnapshot::Ground groundNow() {
    const GreenhouseDefinition& d = greenhouseDefinition;
    return {d.undergroundRafterDepth, d.pedestalElasticModulus, d.pedestalPoissonRatio, d.pedestalUnitWeight,
            d.pedestalDiameter,       d.groundModelDepthFactor, d.undergroundPurlinPosition, d.pedestalTopPosition,
            d.undergroundRafterOn,    d.undergroundPurlinOn,    d.concretePedestalOn,       d.pedestalCircular};
}
// Does the reverse of groundNow. A field added to Ground has to be written back here as well, or
// Cancel would not undo it.
void putGroundBack(const GeneralSettingSnapshot::Ground& g) {
    GreenhouseDefinition& d = greenhouseDefinition;
    d.undergroundRafterDepth = g.rafterDepth, d.pedestalElasticModulus = g.pedestalModulus;
    d.pedestalPoissonRatio = g.pedestalPoisson, d.pedestalUnitWeight = g.pedestalUnitWeight;
    d.pedestalDiameter = g.pedestalDiameter, d.groundModelDepthFactor = g.modelDepthFactor;
    d.undergroundPurlinPosition = g.purlinPosition, d.pedestalTopPosition = g.pedestalTop;
    d.undergroundRafterOn = g.rafterOn, d.undergroundPurlinOn = g.purlinOn;
    d.concretePedestalOn = g.pedestalOn, d.pedestalCircular = g.pedestalCircular;
}
bool groundDiffers(const GeneralSettingSnapshot::Ground& a, const GeneralSettingSnapshot::Ground& b) {
    const auto far = [](double x, double y) { return std::fabs(x - y) > 1e-5; };
    return far(a.rafterDepth, b.rafterDepth) || far(a.pedestalModulus, b.pedestalModulus) ||
           far(a.pedestalPoisson, b.pedestalPoisson) || far(a.pedestalUnitWeight, b.pedestalUnitWeight) ||
           far(a.pedestalDiameter, b.pedestalDiameter) || a.modelDepthFactor != b.modelDepthFactor ||
           a.purlinPosition != b.purlinPosition || a.pedestalTop != b.pedestalTop || a.rafterOn != b.rafterOn ||
           a.purlinOn != b.purlinOn || a.pedestalOn != b.pedestalOn || a.pedestalCircular != b.pedestalCircular;
}

// The order matters beyond the loops: entry 5, the pull-out resistance, is replaced by its number
// in showGeneralSettingSheet. It is also not the order of the soil classes that currentSoilValues
// follows; there index 2 is the cohesion, here it is the spring value.
double* groundValueFields[6] = {&greenhouseDefinition.groundElasticModulus, &greenhouseDefinition.groundPoissonRatio,
                                &greenhouseDefinition.groundSpringValue,    &greenhouseDefinition.groundCohesion,
                                &greenhouseDefinition.groundFrictionAngle,  &greenhouseDefinition.pullOutResistance};

GeneralSettingSnapshot takeSnapshot() {
    const GreenhouseDefinition& d = greenhouseDefinition;
    // Both flags start as accepted at each opening, so a refusal left from an earlier run cannot
    // cause a notice. This precedes the copy, so the copied additions hold the flags as 1 too.
    generalSettingSheet.additions.bracerLengthAccepted = generalSettingSheet.additions.bracerMedianAccepted = 1;
    return {windSpeed,   snowDepth,  siteLatitude, siteLongitude, windDirection, {gustTimes[0], gustTimes[1], gustTimes[2]},
            deadWeightOn, windLoadOn, snowLoadOn,   suddenGustOn,  regionIndex,   subzoneIndex, groundSupportKind,
            appliedRegionIndex, appliedSubzoneIndex, regionWindSpeed, regionSnowDepth,
            d.additionalColumnCount, d.additionalColumnInterval, d.bracerInterval, d.entranceKind,
            d.additionalColumnL1, d.additionalColumnL2, d.bracerLength, d.bracerMedianHeight,
            {d.entranceWidth[0], d.entranceWidth[1]}, {d.entranceHeight[0], d.entranceHeight[1]},
            d.sideBracerOn, d.bracerCrossBar, d.retainGateColumns, generalSettingSheet.additions, shadeCurtainsAndCrops,
            {*groundValueFields[0], *groundValueFields[1], *groundValueFields[2], *groundValueFields[3],
             *groundValueFields[4], *groundValueFields[5]},
            generalSettingSheet.soil,
            {d.memberSections[additionalColumnSectionRecord], d.memberSections[bracerSectionRecord],
             d.memberSections[entranceHorizontalSectionRecord], d.memberSections[entranceVerticalSectionRecord]},
            groundNow()};
}

// Writes back the whole copy, including values that O.K. does not compare, such as the added
// sections and the pull-out inputs. It rebuilds nothing itself; rebuilding belongs to
// applyGeneralSettings, which runs on O.K. only.
void restoreSnapshot(const GeneralSettingSnapshot& s) {
    windSpeed = s.windSpeed, snowDepth = s.snowDepth, siteLatitude = s.siteLatitude;
    siteLongitude = s.siteLongitude, windDirection = s.windDirection;
    for (int k = 0; k < 3; ++k) gustTimes[k] = s.gustTimes[k];
    deadWeightOn = s.deadWeightOn, windLoadOn = s.windLoadOn, snowLoadOn = s.snowLoadOn;
    suddenGustOn = s.suddenGustOn;
    regionIndex = s.regionIndex, subzoneIndex = s.subzoneIndex, groundSupportKind = s.groundSupportKind;
    appliedRegionIndex = s.appliedRegionIndex, appliedSubzoneIndex = s.appliedSubzoneIndex;
    regionWindSpeed = s.regionWindSpeed, regionSnowDepth = s.regionSnowDepth;
    GreenhouseDefinition& d = greenhouseDefinition;
    d.additionalColumnCount = s.additionalColumnCount, d.additionalColumnInterval = s.additionalColumnInterval;
    d.bracerInterval = s.bracerInterval, d.entranceKind = s.entranceKind;
    d.additionalColumnL1 = s.additionalColumnL1, d.additionalColumnL2 = s.additionalColumnL2;
    d.bracerLength = s.bracerLength, d.bracerMedianHeight = s.bracerMedianHeight;
    for (int k = 0; k < 2; ++k) d.entranceWidth[k] = s.entranceWidth[k], d.entranceHeight[k] = s.entranceHeight[k];
    d.sideBracerOn = s.sideBracerOn, d.bracerCrossBar = s.bracerCrossBar, d.retainGateColumns = s.retainGateColumns;
    generalSettingSheet.additions = s.additions;
    shadeCurtainsAndCrops = s.curtains;
    for (int k = 0; k < 6; ++k) *groundValueFields[k] = s.groundValues[k];
    generalSettingSheet.soil = s.soil;
    // The handle in the copy dates from before the sheet was opened and names no page to write to
    // now, so it is cleared after the soil settings are put back.
    generalSettingSheet.soil.groundPageWindow = nullptr;
    // Counts on the four section records being numbered in a row, in the order column, bracer,
    // horizontal and vertical entrance members. takeSnapshot picks them by name in that same
    // order.
    for (int16_t k = 0; k < 4; ++k) d.memberSections[additionalColumnSectionRecord + k] = s.addedSections[k];
    putGroundBack(s.ground);
}

// Treats values within 1e-5 as equal, so a wind speed of 30 against 30.000001 is no change.
bool differs(double a, double b) { return std::fabs(a - b) > 1e-5; }

// Says whether something has changed that makes the house be remade. Frame distances and entrance
// sizes are compared exactly, while ground values and curtain widths have a margin of 1e-5. The
// placement tolerance, the unit weight and the pull-out inputs are not looked at, so a change of
// these alone remakes nothing.
bool additionsDiffer(const GeneralSettingSnapshot& s) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    bool differ = d.additionalColumnCount != s.additionalColumnCount ||
                  d.additionalColumnInterval != s.additionalColumnInterval || d.bracerInterval != s.bracerInterval ||
                  d.entranceKind != s.entranceKind || d.additionalColumnL1 != s.additionalColumnL1 ||
                  d.additionalColumnL2 != s.additionalColumnL2 || d.bracerLength != s.bracerLength ||
                  d.bracerMedianHeight != s.bracerMedianHeight || d.sideBracerOn != s.sideBracerOn ||
                  d.bracerCrossBar != s.bracerCrossBar || d.retainGateColumns != s.retainGateColumns ||
                  generalSettingSheet.additions.columnsAtEnds != s.additions.columnsAtEnds;
    for (int k = 0; k < 2; ++k)
        differ = differ || d.entranceWidth[k] != s.entranceWidth[k] || d.entranceHeight[k] != s.entranceHeight[k];
    for (int k = 0; k < 6; ++k) differ = differ || differs(*groundValueFields[k], s.groundValues[k]);
    differ = differ || groundDiffers(groundNow(), s.ground);
    for (int k = 0; k < 4; ++k)
        differ = differ || shadeCurtainsAndCrops.curtainOn[k] != s.curtains.curtainOn[k] ||
                 std::fabs(shadeCurtainsAndCrops.curtainWidth[k] - s.curtains.curtainWidth[k]) > 1e-5;
    return differ;
}

// Any change of what the load sets are made of rebuilds them (the solid ground adds its
// weight), and leaves the results behind: the model is modified and unsolved. The frames
// themselves do not depend on the support yet, so the house is not remade.
void applyGeneralSettings(const GeneralSettingSnapshot& s) {
    // The three questions are kept apart because they lead to different work: a load change alone
    // needs only new load sets, while a change of support or of the added parts needs the whole
    // house. If only the snow depth goes from 0.3 to 0.4, loads is true, the other two are false,
    // and the frames stay.
    bool loads = windLoadOn != s.windLoadOn || snowLoadOn != s.snowLoadOn || deadWeightOn != s.deadWeightOn ||
                 suddenGustOn != s.suddenGustOn || differs(windSpeed, s.windSpeed) || differs(snowDepth, s.snowDepth) ||
                 differs(windDirection, s.windDirection);
    for (int k = 0; k < 3; ++k) loads = loads || differs(gustTimes[k], s.gustTimes[k]);
    const bool support = groundSupportKind != s.groundSupportKind;
    const bool additions = additionsDiffer(s);
    // A model that holds no house (a general model opened in this edition) keeps its own
    // load sets: there is nothing to make them from.
    // Members added to the frame and the ground they stand in (its support, underground
    // rafters and pedestal) remake the house, whose rebuild makes the load sets too.
    if ((additions || support) && greenhouseFramesInModel()) regenerateGreenhouseModel(0);
    else if (loads && greenhouseFramesInModel()) computeGreenhouseLoadSets();
    // Reached only when the support kind itself has changed, so an edit of the solid ground's
    // depth alone does not reset the display choice here.
    if (support) {
        // The solid ground comes with its simple box shown; other supports have none.
        if (groundSupportKind == groundSolidModel) checkGroundModelDisplayItem(menuHandles.groundModel, 2);
        else greenhouseDefinition.groundModelDisplay = groundModelHidden;
        updateSolidGroundModelItem();
    }
    // The solids' items follow the volumes of the remade house: the solid ground's box.
    if (additions || support) enableGreenhouseSolidItems();
    // A change marks the model as modified and drops the solution state even when the model holds
    // no house and nothing was rebuilt. Without a change, O.K. passes through here with no effect.
    if (loads || support || additions) {
        modelFileState.modelModifiedFlag = 1;
        resetSolutionState(1);
    }
}

}  // namespace

namespace {

// The ground values the support kind shows: the spring value for springs, the Poisson's
// ratio for the solid ground, in the one edit.
void fillGroundValues(WindowRef window) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    // One edit serves two fields, so its caption and its value have to change together. The
    // handler calls this for the elastic kinds only; after a switch to fixed or hinged the old
    // values stay in edits that are then disabled.
    const bool solid = groundSupportKind == groundSolidModel;
    if (solid) setDialogItemText(window, 12, greenhouseKoreanTexts ? "포아슨 비" : "Poison's Ratio");
    else setDialogItemText(window, 12, greenhouseKoreanTexts ? "선단 지내력 계수" : "Bearing stress coeff.");
    fillReal(window, groundElasticModulusItem, d.groundElasticModulus);
    fillReal(window, groundSecondValueItem, solid ? d.groundPoissonRatio : d.groundSpringValue);
    fillReal(window, groundCohesionItem, d.groundCohesion);
    fillReal(window, groundFrictionAngleItem, d.groundFrictionAngle);
    fillReal(window, groundUnitWeightItem, generalSettingSheet.soil.groundUnitWeight);
}

void enableAndShow(WindowRef window, std::initializer_list<int16_t> items, bool on) {
    for (int16_t item : items) {
        on ? enableDialogItem(window, item) : disableDialogItem(window, item);
        on ? showDialogItem(window, item) : hideDialogItem(window, item);
    }
}
void enableOnly(WindowRef window, std::initializer_list<int16_t> items, bool on) {
    for (int16_t item : items) on ? enableDialogItem(window, item) : disableDialogItem(window, item);
}
void showOnly(WindowRef window, std::initializer_list<int16_t> items, bool on) {
    for (int16_t item : items) on ? showDialogItem(window, item) : hideDialogItem(window, item);
}

// What the support kind and the switches leave open: an elastic ground keeps the
// underground rafter, the springs their pull-out resistance, the solid ground its depth
// and the pedestal.
void updateGroundSupportItems(WindowRef window) {
    // Works out what is open afresh from the support kind and the definition's switches, without
    // relying on what was shown before. It can therefore follow any change, provided the change
    // has already been stored.
    const GreenhouseDefinition& d = greenhouseDefinition;
    const bool elastic = groundSupportKind == groundSprings || groundSupportKind == groundSolidModel;
    const bool solid = groundSupportKind == groundSolidModel;
    // Closes "Without" on an elastic ground, for which the handler has switched the underground
    // rafter on.
    enableOnly(window, {undergroundWithoutItem}, !elastic);
    enableOnly(window, {9, groundElasticModulusItem, 12, groundSecondValueItem, 15, groundCohesionItem, 18,
                        groundFrictionAngleItem, 21, groundUnitWeightItem, 23, soilTypeButtonItem},
               elastic);
    showOnly(window, {11, 17, 20, 23}, elastic);
    showOnly(window, {14}, groundSupportKind == groundSprings);
    showOnly(window, {24, groundModelDepthListItem, 26}, solid);
    enableOnly(window, {24, groundModelDepthListItem, 26}, solid);
    showOnly(window, {63, pullOutResistanceItem, 65, pullOutButtonItem}, groundSupportKind == groundSprings);
    enableOnly(window, {38, pedestalCheckItem}, elastic);
    const bool rafter = d.undergroundRafterOn != 0;
    enableOnly(window, {30, rafterDepthItem, undergroundPurlinCheckItem}, rafter);
    showOnly(window, {32}, rafter);
    // The pedestal's own fields need both the solid ground and the check box. With springs the box
    // can be ticked, yet these fields stay closed.
    const bool pedestal = solid && d.concretePedestalOn;
    enableOnly(window, {41, pedestalModulusItem, 44, pedestalPoissonItem, 46, pedestalUnitWeightItem, 49,
                        pedestalCircleItem, pedestalSquareItem, 52, pedestalDiameterItem, 55, pedestalTopListItem,
                        pedestalDepthPictureButton},
               pedestal);
    showOnly(window, {43, 48, 54}, pedestal);
    const bool purlin = d.undergroundPurlinOn != 0;
    enableOnly(window, {58, purlinDepthListItem}, purlin);
    enableAndShow(window, {purlinDepthPictureButton}, purlin);
}

// Puts first in row 0 and counts up, then selects the row of the number shown. For the model
// depth, 2 to 5 with 3 shown, that is row 1; a number outside the range passes -1 and so names no
// row. chosenNumber undoes the same shift, so both must be given the same first number for a list.
// The text buffer has room for seven characters.
void fillNumberList(WindowRef window, int16_t item, int first, int last, int shown) {
    WindowRef list = getDialogItem(window, item);
    clearControlStrings(list);
    char text[8];
    for (int n = first; n <= last; ++n) {
        std::snprintf(text, sizeof text, "%d", n);
        addControlString(list, text);
    }
    setControlSelection(list, shown >= first && shown <= last ? shown - first : -1);
}

void checkUndergroundRafter(WindowRef window) {
    checkRadioButton(window, undergroundWithItem, undergroundWithoutItem,
                     greenhouseDefinition.undergroundRafterOn ? undergroundWithItem : undergroundWithoutItem);
}

void initGroundSupportPage(WindowRef window) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    if (greenhouseKoreanTexts) setGroundPageKoreanTexts(window);
    for (int16_t item : {32, 54}) showUnitPicture(window, item, unitPictureLength);
    for (int16_t item : {11, 14, 17, 43, 65}) showUnitPicture(window, item, unitPictureStress);
    showUnitPicture(window, 20, unitPictureAngle);
    for (int16_t item : {23, 48}) showUnitPicture(window, item, unitPictureUnitWeight);
    {
        // fillNumberList does not hold messages back itself, so the flag is set around the three
        // calls. A selection set by the program must not arrive as a choice made by the user.
        const uint8_t kept = messageSuppressionFlag;
        messageSuppressionFlag = 1;
        fillNumberList(window, groundModelDepthListItem, 2, 5, d.groundModelDepthFactor);
        fillNumberList(window, purlinDepthListItem, 1, 8, d.undergroundPurlinPosition);
        fillNumberList(window, pedestalTopListItem, 0, 7, d.pedestalTopPosition);
        messageSuppressionFlag = kept;
    }
    checkUndergroundRafter(window);
    fillReal(window, rafterDepthItem, d.undergroundRafterDepth);
    fillReal(window, pedestalModulusItem, d.pedestalElasticModulus);
    fillReal(window, pedestalPoissonItem, d.pedestalPoissonRatio);
    fillReal(window, pedestalUnitWeightItem, d.pedestalUnitWeight);
    fillReal(window, pedestalDiameterItem, d.pedestalDiameter);
    if (groundSupportKind >= groundFixed && groundSupportKind <= groundSolidModel)
        checkRadioButton(window, groundFixedItem, groundSolidItem, groundFixedItem + groundSupportKind);
    fillGroundValues(window);
    // The order matters: the defaults have to be in place before the resistance is worked out, and
    // the worked-out value is then kept as resistanceAtOpening. showGeneralSettingSheet compares
    // against that value on O.K., so the recalculation done here does not itself count as a
    // change.
    initPullOutDefaults();
    computePullOutResistance();
    generalSettingSheet.soil.resistanceAtOpening = greenhouseDefinition.pullOutResistance;
    fillReal(window, pullOutResistanceItem, greenhouseDefinition.pullOutResistance);
    setCheckBox(window, pedestalCheckItem, d.concretePedestalOn != 0);
    setCheckBox(window, undergroundPurlinCheckItem, d.undergroundPurlinOn != 0);
    checkRadioButton(window, pedestalCircleItem, pedestalSquareItem, d.pedestalCircular ? pedestalCircleItem : pedestalSquareItem);
    updateGroundSupportItems(window);
}

// The shown number of a list, read quietly; false when nothing is chosen.
bool chosenNumber(WindowRef window, int16_t item, int first, int* shown) {
    // Messages are held back while the list is asked, and the flag then returns to its former
    // value. Row number plus first gives the number shown: row 2 of the purlin list, which starts
    // at 1, is position 3. When nothing is chosen, the output is left alone.
    const uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    const int32_t k = getControlSelection(getDialogItem(window, item));
    messageSuppressionFlag = kept;
    if (k < 0) return false;
    *shown = first + k;
    return true;
}

// Deals with the support radio buttons first and returns, then runs two switches over separate
// sets of items; an item known to one falls to the default of the other. Most paths end in
// updateGroundSupportItems, so a stored switch shows at once in what is open.
void handleGroundSupportCommand(WindowRef window, int16_t item, int16_t code) {
    GreenhouseDefinition& d = greenhouseDefinition;
    if (item >= groundFixedItem && item <= groundSolidItem) {
        checkRadioButton(window, groundFixedItem, groundSolidItem, item);
        groundSupportKind = (int16_t)(item - groundFixedItem);
        // Hinged feet and an elastic ground stand on the underground rafters.
        if (groundSupportKind != groundFixed) {
            d.undergroundRafterOn = 1;
            checkUndergroundRafter(window);
        }
        // Springs and solid ground give the second value a different meaning, so the edits are
        // filled again from the definition. The new kind has to be stored before this, as
        // fillGroundValues reads it.
        if (groundSupportKind >= groundSprings) fillGroundValues(window);
        updateGroundSupportItems(window);
        return;
    }
    int shown = 0;
    switch (item) {
    case rafterDepthItem: readTyped(window, item, code, &d.undergroundRafterDepth); break;
    case pedestalModulusItem: readTyped(window, item, code, &d.pedestalElasticModulus); break;
    case pedestalPoissonItem: readTyped(window, item, code, &d.pedestalPoissonRatio); break;
    case pedestalUnitWeightItem: readTyped(window, item, code, &d.pedestalUnitWeight); break;
    case pedestalDiameterItem: readTyped(window, item, code, &d.pedestalDiameter); break;
    case groundModelDepthListItem:
        if (code == (int16_t)notifySelectionChange && chosenNumber(window, item, 2, &shown))
            d.groundModelDepthFactor = (int16_t)shown;
        break;
    case purlinDepthListItem:
        if (code == (int16_t)notifySelectionChange && chosenNumber(window, item, 1, &shown))
            d.undergroundPurlinPosition = (int16_t)shown;
        break;
    case pedestalTopListItem:
        if (code == (int16_t)notifySelectionChange && chosenNumber(window, item, 0, &shown))
            d.pedestalTopPosition = (uint16_t)shown;
        break;
    case undergroundWithItem:
    case undergroundWithoutItem:
        d.undergroundRafterOn = item == undergroundWithItem ? 1 : 0;
        checkUndergroundRafter(window);
        break;
    case pedestalCircleItem:
    case pedestalSquareItem:
        d.pedestalCircular = item == pedestalCircleItem ? 1 : 0;
        checkRadioButton(window, pedestalCircleItem, pedestalSquareItem, item);
        break;
    case pedestalCheckItem:
        // The switch is flipped in the definition and the box is then set from it, so the
        // definition decides what the box shows. The purlin box below works in the same way.
        d.concretePedestalOn = d.concretePedestalOn ? 0 : 1;
        setCheckBox(window, item, d.concretePedestalOn != 0);
        break;
    case undergroundPurlinCheckItem:
        d.undergroundPurlinOn = d.undergroundPurlinOn ? 0 : 1;
        setCheckBox(window, item, d.undergroundPurlinOn != 0);
        break;
    case purlinDepthPictureButton: showPurlinDepthPicture(); break;
    case pedestalDepthPictureButton: showPedestalDepthPicture(); break;
    default: break;
    }
    switch (item) {
    case groundElasticModulusItem: readTyped(window, item, code, &d.groundElasticModulus); break;
    case groundSecondValueItem:
        // The target follows the same support kind that gave the edit its caption and value, so a
        // number typed as Poisson's ratio does not end up in the spring value.
        readTyped(window, item, code, groundSupportKind == groundSolidModel ? &d.groundPoissonRatio : &d.groundSpringValue);
        break;
    case groundCohesionItem: readTyped(window, item, code, &d.groundCohesion); break;
    case groundFrictionAngleItem: readTyped(window, item, code, &d.groundFrictionAngle); break;
    case groundUnitWeightItem: readTyped(window, item, code, &generalSettingSheet.soil.groundUnitWeight); break;
    case pullOutResistanceItem: readTyped(window, item, code, &d.pullOutResistance); break;
    case soilTypeButtonItem:
        // applySoilClass writes the chosen values into the page through this handle. It is set
        // only while the modal dialog runs, so it is not left naming a page that has since been
        // closed.
        generalSettingSheet.soil.groundPageWindow = window;
        showSoilTypeDialog();
        generalSettingSheet.soil.groundPageWindow = nullptr;
        break;
    case pullOutButtonItem:
        showPullOutDialog();
        // The dialog works on the definition, on Cancel too, so the edit is refilled from there
        // whichever way the dialog ended. Returning here passes over updateGroundSupportItems,
        // since neither the support kind nor a switch has changed.
        fillReal(window, pullOutResistanceItem, d.pullOutResistance);
        return;
    default: break;
    }
    updateGroundSupportItems(window);
}

// The soil dialog: a row per class and a radio to choose it.
constexpr DialogItemTemplate soilDialogItems[] = {
    {itemHeadline, itemStaticText, "Physical Properties of Soils", 6, 4, 200, 10, 0},
    {3, itemStaticText, "Classification", 6, 14, 70, 18, 0},
    {4, itemStaticText, "Elastic modulus", 84, 14, 50, 18, 0},
    {5, itemStaticText, "Poisson's ratio", 136, 14, 40, 18, 0},
    {6, itemStaticText, "Cohesion", 178, 14, 42, 18, 0},
    {7, itemStaticText, "Friction angle", 222, 14, 42, 18, 0},
    {8, itemStaticText, "Bearing capacity", 266, 14, 50, 18, 0},
    {10, itemStaticText, "Unit weight", 318, 14, 44, 18, 0},
    {27, itemRadioButton, "", 6, 36, 76, 10, itemStyleGroup},
    {28, itemRadioButton, "", 6, 50, 76, 10, 0},
    {29, itemRadioButton, "", 6, 64, 76, 10, 0},
    {30, itemRadioButton, "", 6, 78, 76, 10, 0},
    {31, itemRadioButton, "", 6, 92, 76, 10, 0},
    {32, itemRadioButton, "", 6, 106, 76, 10, 0},
    {33, itemRadioButton, "", 6, 120, 76, 10, 0},
#define SOIL_ROW(r)                                                                          \
    {(int16_t)(101 + 10 * (r)), itemStaticText, "", 84, 36 + 14 * (r), 48, 10, 0},            \
        {(int16_t)(102 + 10 * (r)), itemStaticText, "", 136, 36 + 14 * (r), 40, 10, 0},       \
        {(int16_t)(103 + 10 * (r)), itemStaticText, "", 178, 36 + 14 * (r), 42, 10, 0},       \
        {(int16_t)(104 + 10 * (r)), itemStaticText, "", 222, 36 + 14 * (r), 42, 10, 0},       \
        {(int16_t)(105 + 10 * (r)), itemStaticText, "", 266, 36 + 14 * (r), 50, 10, 0},       \
        {(int16_t)(106 + 10 * (r)), itemStaticText, "", 318, 36 + 14 * (r), 44, 10, 0}
    SOIL_ROW(0), SOIL_ROW(1), SOIL_ROW(2), SOIL_ROW(3), SOIL_ROW(4), SOIL_ROW(5), SOIL_ROW(6),
#undef SOIL_ROW
    {itemOk, itemDefaultButton, "Apply", 250, 138, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 310, 138, 50, 14, 0},
};

// Three inputs can be typed here. The unit weight and the depth are read-only because they are
// edited on the ground page, and the result because it is computed.
constexpr DialogItemTemplate pullOutDialogItems[] = {
    {itemHeadline, itemStaticText, "Pullout Resistance Coefficients", 6, 4, 200, 10, 0},
    {3, itemStaticText, "Cohesion between soil and rafter", 6, 20, 130, 10, 0},
    {pullOutAdhesionItem, itemEdit, "", 140, 18, 56, 12, 0},
    {5, itemStaticText, "Pullout coefficient", 6, 36, 130, 10, 0},
    {pullOutCoefficientItem, itemEdit, "", 140, 34, 56, 12, 0},
    {8, itemStaticText, "Angle of friction between soil and rafter", 6, 52, 130, 10, 0},
    {pullOutFrictionAngleItem, itemEdit, "", 140, 50, 56, 12, 0},
    {12, itemStaticText, "Unit weight of soil", 6, 68, 130, 10, 0},
    {pullOutUnitWeightItem, itemEdit, "", 140, 66, 56, 12, itemStyleReadOnly},
    {16, itemStaticText, "Depth of rafter", 6, 84, 130, 10, 0},
    {pullOutDepthItem, itemEdit, "", 140, 82, 56, 12, itemStyleReadOnly},
    {32, itemStaticText, "Pull-out resistance", 6, 104, 130, 10, 0},
    {pullOutResultItem, itemEdit, "", 140, 102, 56, 12, itemStyleReadOnly},
    {itemOk, itemDefaultButton, "Apply", 90, 122, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 146, 122, 50, 14, 0},
};

// The depth pictures: where the chosen position puts the pedestal's top or the purlin
// along the buried rafter.
constexpr DialogItemTemplate depthPictureItems[] = {
    {2, itemStaticText, "", 8, 8, 184, 40, 0},
    {itemOk, itemDefaultButton, "Close", 76, 54, 48, 14, 0},
};
// Both depth dialogs use the same two items; runDepthPicture writes the text that tells them
// apart.
const DialogTemplate groundDialogTemplates[] = {
    {pedestalDepthPictureDialog, "Top depth", 200, 74, depthPictureItems,
     (int32_t)(sizeof depthPictureItems / sizeof depthPictureItems[0]), nullptr},
    {purlinDepthPictureDialog, "Purlin depth", 200, 74, depthPictureItems,
     (int32_t)(sizeof depthPictureItems / sizeof depthPictureItems[0]), nullptr},
    {soilTypeDialog, "Physical Properties of Soils", 368, 158, soilDialogItems,
     (int32_t)(sizeof soilDialogItems / sizeof soilDialogItems[0]), nullptr},
    {pullOutDialog, "Pullout Resistance Coefficients", 204, 142, pullOutDialogItems,
     (int32_t)(sizeof pullOutDialogItems / sizeof pullOutDialogItems[0]), nullptr},
};
// The count has to follow the number of entries in the array above.
DialogTemplateTable groundDialogTemplateTable(groundDialogTemplates, 4);

// Serves both depth dialogs, with purlin choosing the text, and stores nothing. By the rule the
// purlin text gives, a rafter depth of 0.4 with 3 middle nodes has positions 0.1 apart, so
// position 2 lies 0.2 down.
intptr_t runDepthPicture(WindowRef dialog, uint32_t message, uintptr_t word, bool purlin) {
    switch (message) {
    case msgInitDialog: {
        const bool korean = greenhouseKoreanTexts != 0;
        const char* text = purlin ? (korean ? "도리는 지중 서까래 깊이를 (중간 절점 수 + 1)로 나눈 위치 중 선택한 위치에 놓입니다."
                                            : "The purlin lies at the chosen one of the underground rafter's node "
                                              "positions, the depth divided by the middle nodes + 1.")
                                  : (korean ? "지지대 상단은 지중 서까래의 선택한 절점 위치에 놓입니다 (0: 지표면)."
                                            : "The pedestal's top stands at the chosen node position down the "
                                              "underground rafter (0: the ground surface).");
        setDialogItemText(dialog, 2, text);
        if (korean) setDialogItemText(dialog, itemOk, "닫기");
        bringWindowToTopQuietly(dialog);
        return 1;
    }
    case msgCommand:
        if (!messageSuppressionFlag && (int16_t)(word & 0xffff) == itemOk) endDialog(dialog, 1);
        return 1;
    default: return 0;
    }
}
intptr_t pedestalPictureProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    return runDepthPicture(dialog, message, word, false);
}
intptr_t purlinPictureProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    return runDepthPicture(dialog, message, word, true);
}

// k must be 0 to 5. The order has to match the values of a soil class, which are elastic modulus,
// Poisson's ratio, cohesion, friction angle, spring value and unit weight, because fillSoilDialog
// hands the six to nearestSoilClass and applySoilClass reads a class by the same indexes.
double currentSoilValues(int16_t k) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    const double values[6] = {d.groundElasticModulus, d.groundPoissonRatio, d.groundCohesion,
                              d.groundFrictionAngle,  d.groundSpringValue,  generalSettingSheet.soil.groundUnitWeight};
    return values[k];
}

void fillSoilDialog(WindowRef dialog) {
    const bool korean = greenhouseKoreanTexts != 0;
    if (korean) {
        static const ItemText texts[] = {{itemHeadline, "토질별 물리적 성질"}, {3, "분류"},     {4, "탄성계수"},
                                         {5, "포아슨 비"},                 {6, "점성계수"}, {7, "내부 마찰각"},
                                         {8, "지내력"},                    {10, "단위중량"}, {itemOk, "적용"},
                                         {itemCancel, "취소"}};
        setTexts(dialog, texts);
    }
    double current[6];
    for (int16_t k = 0; k < 6; ++k) current[k] = currentSoilValues(k);
    // The class is worked out afresh from the present ground values at each opening, so values
    // typed by hand since an earlier choice are taken into account.
    generalSettingSheet.soil.selectedSoilClass = nearestSoilClass(current);
    for (int16_t r = 0; r < soilClassCount; ++r) {
        setDialogItemText(dialog, soilClassFirstItem + r, korean ? soilClasses[r].korean : soilClasses[r].english);
        for (int16_t k = 0; k < 6; ++k) {
            char text[32];
            // Poisson's ratio, column 1, is shown with two decimals and the others as whole
            // numbers. The rounding is for display only; applySoilClass takes the full values from
            // the table.
            std::snprintf(text, sizeof text, k == 1 ? "%3.2f" : "%8.0f", soilClasses[r].values[k]);
            // Follows the numbering of SOIL_ROW, which steps by ten for each row: row 2 has items
            // 121 to 126, the last of them the unit weight.
            setDialogItemText(dialog, soilValueFirstItem + 10 * r + k, text);
        }
    }
    const int16_t chosen = generalSettingSheet.soil.selectedSoilClass < 0 ? 0 : generalSettingSheet.soil.selectedSoilClass;
    checkRadioButton(dialog, soilClassFirstItem, soilClassFirstItem + soilClassCount - 1, soilClassFirstItem + chosen);
}

// Apply writes the class into the ground values and into the page that asked.
void applySoilClass() {
    GreenhouseDefinition& d = greenhouseDefinition;
    const double* v = soilClasses[generalSettingSheet.soil.selectedSoilClass].values;
    // The indexes are those of currentSoilValues: 2 is the cohesion and 4 the spring value.
    d.groundElasticModulus = v[0], d.groundPoissonRatio = v[1], d.groundCohesion = v[2];
    d.groundFrictionAngle = v[3], d.groundSpringValue = v[4], generalSettingSheet.soil.groundUnitWeight = v[5];
    WindowRef page = generalSettingSheet.soil.groundPageWindow;
    // The values are stored by now; without a page waiting for them, only the refresh of its edits
    // is left out.
    if (!page) return;
    fillReal(page, groundElasticModulusItem, v[0]);
    fillReal(page, groundCohesionItem, v[2]);
    fillReal(page, groundFrictionAngleItem, v[3]);
    fillReal(page, groundUnitWeightItem, v[5]);
    // Follows the rule of fillGroundValues for the shared edit: the spring value for springs,
    // Poisson's ratio for the solid ground. For other support kinds the edit is not touched.
    if (groundSupportKind == groundSprings) fillReal(page, groundSecondValueItem, v[4]);
    else if (groundSupportKind == groundSolidModel) fillReal(page, groundSecondValueItem, v[1]);
}

intptr_t soilTypeDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    switch (message) {
    case msgInitDialog: {
        // Filling sets texts and checks a radio button. With the flag up, a notice caused by that
        // is not taken for the user's choice of a class.
        const uint8_t kept = messageSuppressionFlag;
        messageSuppressionFlag = 1;
        fillSoilDialog(dialog);
        messageSuppressionFlag = kept;
        return 1;
    }
    case msgCommand: {
        if (messageSuppressionFlag) return 1;
        const int16_t item = (int16_t)(word & 0xffff);
        if (item >= soilClassFirstItem && item < soilClassFirstItem + soilClassCount) {
            checkRadioButton(dialog, soilClassFirstItem, soilClassFirstItem + soilClassCount - 1, item);
            // Choosing a row only remembers it. The ground values stay as they are until Apply, so
            // Cancel has nothing to undo in them.
            generalSettingSheet.soil.selectedSoilClass = (int16_t)(item - soilClassFirstItem);
        } else if (item == itemOk) {
            applySoilClass();
            endDialog(dialog, 1);
        } else if (item == itemCancel) {
            endDialog(dialog, -1);
        }
        return 1;
    }
    default: return 0;
    }
}

struct PullOutDialogState {
    // Typing in the pull-out dialog recalculates straight into the definition, so the resistance
    // found at opening is kept here for the dialog's Cancel to write back.
    double keptResistance;
};
PullOutDialogState pullOutDialogState = {0};

void fillPullOutDialog(WindowRef dialog) {
    if (greenhouseKoreanTexts) {
        static const ItemText texts[] = {{itemHeadline, "인발 저항력 계수"}, {3, "흙과 서까래의 부착력"},
                                         {5, "인발 계수"},                 {8, "흙과 서까래의 마찰각"},
                                         {12, "흙의 단위중량"},            {16, "서까래 관입 깊이"},
                                         {32, "인발 저항력"},              {itemOk, "적용"},
                                         {itemCancel, "취소"}};
        setTexts(dialog, texts);
    }
    const GroundSoilSettings& g = generalSettingSheet.soil;
    pullOutDialogState.keptResistance = greenhouseDefinition.pullOutResistance;
    fillReal(dialog, pullOutAdhesionItem, g.pullOutAdhesion);
    fillReal(dialog, pullOutCoefficientItem, g.pullOutCoefficient);
    fillReal(dialog, pullOutFrictionAngleItem, g.pullOutFrictionAngle);
    fillReal(dialog, pullOutUnitWeightItem, g.groundUnitWeight);
    fillReal(dialog, pullOutDepthItem, greenhouseDefinition.undergroundRafterDepth);
    fillReal(dialog, pullOutResultItem, greenhouseDefinition.pullOutResistance);
}

intptr_t pullOutDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    GroundSoilSettings& g = generalSettingSheet.soil;
    switch (message) {
    case msgInitDialog: fillPullOutDialog(dialog); return 1;
    case msgCommand: {
        if (messageSuppressionFlag) return 1;
        const int16_t item = (int16_t)(word & 0xffff), code = (int16_t)(word >> 16);
        if (item == pullOutAdhesionItem || item == pullOutCoefficientItem || item == pullOutFrictionAngleItem) {
            // Other notices from these edits, such as a change of focus, do not recalculate; a
            // resistance typed on the ground page is thus kept until an input here is really
            // edited.
            if (code != (int16_t)notifyEditChange) return 1;
            // Text that does not convert keeps the value; the result is worked out again.
            readTyped(dialog, item, code,
                      item == pullOutAdhesionItem ? &g.pullOutAdhesion
                      : item == pullOutCoefficientItem ? &g.pullOutCoefficient : &g.pullOutFrictionAngle);
            // The new result is already in the definition when it is shown, so Apply has nothing
            // more to store and only closes the dialog.
            computePullOutResistance();
            fillReal(dialog, pullOutResultItem, greenhouseDefinition.pullOutResistance);
        } else if (item == itemOk) {
            endDialog(dialog, 1);
        } else if (item == itemCancel) {
            greenhouseDefinition.pullOutResistance = pullOutDialogState.keptResistance;
            endDialog(dialog, -1);
        }
        return 1;
    }
    default: return 0;
    }
}

}  // namespace

// These four dialogs run modally over the program's frame window, so the code that opened one goes
// on only after it has closed. The ground page relies on that when it clears its handle and
// refills the resistance.
void showPedestalDepthPicture() { runModalDialog(pedestalDepthPictureDialog, programFrameWindow(), pedestalPictureProc); }
void showPurlinDepthPicture() { runModalDialog(purlinDepthPictureDialog, programFrameWindow(), purlinPictureProc); }
void showSoilTypeDialog() { runModalDialog(soilTypeDialog, programFrameWindow(), soilTypeDialogProc); }
void showPullOutDialog() { runModalDialog(pullOutDialog, programFrameWindow(), pullOutDialogProc); }

// The page procedures from here on differ only in the init function and the command handler they
// give to runPage.
intptr_t groundSupportPageProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    return runPage(window, message, word, initGroundSupportPage, handleGroundSupportCommand);
}

intptr_t additionalColumnPageProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    return runPage(window, message, word, initAdditionalColumnPage, handleAdditionalColumnCommand);
}
intptr_t bracerPageProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    return runPage(window, message, word, initBracerPage, handleBracerCommand);
}
intptr_t entrancePageProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    return runPage(window, message, word, initEntrancePage, handleEntranceCommand);
}
intptr_t shadeCurtainPageProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    return runPage(window, message, word, initShadeCurtainPage, handleShadeCurtainCommand);
}

void showGeneralSettingSheet() {
    // Read once, so that the page templates, the title and the notice after closing use the same
    // language.
    const bool korean = greenhouseKoreanTexts != 0;
    const PropertySheetPage pages[] = {
        {korean ? groundSupportPageKorean : groundSupportPageEnglish, groundSupportPageProc},
        {korean ? loadConditionPageKorean : loadConditionPageEnglish, loadConditionPageProc},
        {korean ? additionalColumnPageKorean : additionalColumnPageEnglish, additionalColumnPageProc},
        {korean ? bracerPageKorean : bracerPageEnglish, bracerPageProc},
        {korean ? entrancePageKorean : entrancePageEnglish, entrancePageProc},
        {korean ? shadeCurtainPageKorean : shadeCurtainPageEnglish, shadeCurtainPageProc},
    };
    // The 6 has to match the number of entries in pages.
    const PropertySheetHeader header{programFrameWindow(), korean ? "기본 설정" : "General Setting", pages, 6, 0};
    // Taken before the sheet runs because the page handlers write into the definition and the
    // other globals at once; afterwards the old values could not be recovered. takeSnapshot also
    // resets the acceptance flags for this run.
    GeneralSettingSnapshot snapshot = takeSnapshot();
    // Covers the case that the ground page is not initialised during this run: resistanceAtOpening
    // then equals the value in the snapshot. If the page is initialised, initGroundSupportPage
    // replaces it with the recalculated resistance.
    generalSettingSheet.soil.resistanceAtOpening = greenhouseDefinition.pullOutResistance;
    // Raised just for the time the sheet is running and lowered again whichever button closed it.
    generalSettingSheet.open = 1;
    const intptr_t answer = runPropertySheet(header);
    generalSettingSheet.open = 0;
    if (answer == 1) {
        // Compares the resistance with what the ground page first showed, not with what was stored
        // before. If 120 was stored and opening the page worked out 118, an untouched 118 is
        // compared with 118 and counts as no change; against 120 it would remake the house. On
        // Cancel this step is not reached, so the stored 120 comes back.
        snapshot.groundValues[5] = generalSettingSheet.soil.resistanceAtOpening;
        // The pages kept a refused length or median out of the definition; O.K. tells so.
        if (!generalSettingSheet.additions.bracerLengthAccepted || !generalSettingSheet.additions.bracerMedianAccepted) {
            showNotice(korean ? "보강 부재의 길이가 너무 깁니다." : "The bracer length  is too long.");
            // Makes the median equal on both sides of the comparison, so after a refusal it no
            // longer counts as a change in additionsDiffer. The other values are still compared
            // and applied as usual.
            snapshot.bracerMedianHeight = greenhouseDefinition.bracerMedianHeight;
        }
        applyGeneralSettings(snapshot);
    } else {
        restoreSnapshot(snapshot);
    }
    // The dynamic gust needs both the wind load and the sudden gust switched on. It is worked out
    // after either outcome, from the values that O.K. kept or Cancel put back.
    windGustDynamicOn = windLoadOn && suddenGustOn;
}
