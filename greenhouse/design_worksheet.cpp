// The "Preliminary Design Worksheet": house size, planting, structure, pipe sections and
// unit costs typed in, the estimates recomputed after every command, the choices given to
// the greenhouse definition on O.K.
// The unit and currency pictures are texts, as the model configuration window's; the length
// check, the full planting, the end view, the side view and the pipe section are drawn
// pictures. "Print" prints the worksheet as it stands, one page. (The region text reads in
// Korean in both text modes.)
#include "greenhouse/design_worksheet.h"

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/model_configuration_window.h"
#include "greenhouse/region_table.h"
#include "greenhouse/sunshine_panel.h"
#include "greenhouse/worksheet_pictures.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/printing.h"
#include "session/running_command.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// One shared instance holds everything typed and chosen. The command handler writes its fields,
// the update functions read them and write only texts and pictures, and openDesignWorksheet reads
// them once more after the dialog has ended, so the values must outlive the window. archLength and
// sectionArea are derived: they hold only after computeWorksheetArch has run on the current width
// and height.
DesignWorksheet designWorksheet;
// The number of the length check picture last chosen. It is set even when
// updateWorksheetLengthCheck is given no dialog to show it in.
int16_t worksheetLengthCheckPicture = 0;

namespace {

constexpr double pi = 3.14159265358979323846;

// Captions of their own (above 500: the worksheet's numbers stop at 106).
enum : int16_t {
    // Captions count up from 501 and end with capCostSum at 531. groupSize restarts the numbering
    // at 540, so eight more captions fit before it; a ninth would take the number of the first
    // group box.
    capWidth = 501, capLength, capHeight, capTotalArea, capVolume, capRidges, capRidgeWidth, capPlantArea,
    capRafters, capInterval, capSidePurlins, capRoofPurlins, capTotalLength, capPurlinTotal, capRafterSection,
    capPurlinSection, capDiameter, capThickness, capRafterLength, capPurlinLength, capPipeLength, capPipeWeight,
    capRoofArea, capSideArea, capFrontBack, capCoverArea, capPipeUnitCost, capVinylUnitCost, capPipeCost,
    capVinylCost, capCostSum, groupSize = 540, groupPlanting, groupStructure, groupPipes, groupEstimates, groupCosts
};

// Left edges of the four columns in dialog units. Most items are placed relative to them, but O.K.
// and Cancel carry their own numbers (494 and 558) and do not move with col4.
constexpr int16_t col1 = 6, col2 = 170, col3 = 336, col4 = 494;
// Items with an empty text are filled at run time. capDiameter labels the rafter's row and
// capThickness the purlin's, and each of those rows has both a diameter and a thickness field. The
// full planting picture and the three ratio items are alternatives: updateWorksheetPlanting shows
// one or the other.
constexpr DialogItemTemplate worksheetItems[] = {
    {itemHeadline, itemStaticText, "Preliminary Design Worksheet", 6, 4, 240, 12, 0},
    {groupSize, itemGroupBox, "House Size", col1, 18, 158, 96, 0},
    {capWidth, itemStaticText, "Width", col1 + 6, 32, 60, 9, 0},
    {wsWidth, itemEdit, "", col1 + 70, 30, 60, 12, 0},
    {capLength, itemStaticText, "Length", col1 + 6, 46, 60, 9, 0},
    {wsLength, itemEdit, "", col1 + 70, 44, 60, 12, 0},
    {capHeight, itemStaticText, "Height", col1 + 6, 60, 60, 9, 0},
    {wsHeight, itemEdit, "", col1 + 70, 58, 60, 12, 0},
    {capTotalArea, itemStaticText, "Total area", col1 + 6, 76, 50, 9, 0},
    {wsTotalArea, itemStaticText, "", col1 + 56, 76, 24, 9, 0},
    {wsTotalAreaUnit, itemStaticText, "", col1 + 80, 76, 20, 9, 0},
    {wsAreaInLocalUnit, itemStaticText, "", col1 + 100, 76, 26, 9, 0},
    {wsLocalAreaUnit, itemStaticText, "", col1 + 126, 76, 12, 9, 0},
    {wsAreaUnitClose, itemStaticText, "", col1 + 138, 76, 6, 9, 0},
    {capVolume, itemStaticText, "Volume", col1 + 6, 90, 50, 9, 0},
    {wsVolume, itemStaticText, "", col1 + 56, 90, 60, 9, 0},
    {wsVolumeUnit, itemStaticText, "", col1 + 134, 90, 20, 9, 0},
    {groupPlanting, itemGroupBox, "Planting", col1, 118, 158, 82, 0},
    {capRidges, itemStaticText, "No. of ridges", col1 + 6, 132, 60, 9, 0},
    {wsRidgeCount, itemEdit, "", col1 + 70, 130, 60, 12, 0},
    {capRidgeWidth, itemStaticText, "Ridge width", col1 + 6, 146, 60, 9, 0},
    {wsRidgeWidth, itemEdit, "", col1 + 70, 144, 60, 12, 0},
    {capPlantArea, itemStaticText, "Planting area", col1 + 6, 162, 60, 9, 0},
    {wsPlantArea, itemStaticText, "", col1 + 70, 162, 60, 9, 0},
    {wsPlantAreaUnit, itemStaticText, "", col1 + 134, 162, 20, 9, 0},
    {wsRatioCaption, itemStaticText, "Ratio", col1 + 6, 176, 60, 9, 0},
    {wsPlantRatio, itemStaticText, "", col1 + 70, 176, 40, 9, 0},
    {wsRatioUnit, itemStaticText, "%", col1 + 112, 176, 12, 9, 0},
    {wsFullPlantingPicture, itemPicture, "", col1 + 6, 186, fullPlantingPictureWidth, fullPlantingPictureHeight, 0},
    {groupStructure, itemGroupBox, "Structure", col2, 18, 160, 100, 0},
    {capRafters, itemStaticText, "No. of rafters", col2 + 6, 32, 70, 9, 0},
    {wsRafterCount, itemEdit, "", col2 + 80, 30, 54, 12, 0},
    {capInterval, itemStaticText, "Rafter interval", col2 + 6, 46, 70, 9, 0},
    {wsRafterInterval, itemEdit, "", col2 + 80, 44, 54, 12, 0},
    {capSidePurlins, itemStaticText, "No of side purlins", col2 + 6, 60, 70, 9, 0},
    {wsSidePurlins, itemEdit, "", col2 + 80, 58, 54, 12, 0},
    {capRoofPurlins, itemStaticText, "No. of roof purlins", col2 + 6, 74, 70, 9, 0},
    {wsRoofPurlins, itemEdit, "", col2 + 80, 72, 54, 12, 0},
    {capTotalLength, itemStaticText, "Total length", col2 + 6, 90, 60, 9, 0},
    {wsTotalLength, itemStaticText, "", col2 + 70, 90, 30, 9, 0},
    {wsTotalLengthUnit, itemStaticText, "", col2 + 100, 90, 18, 9, 0},
    {wsLengthCheckPicture, itemPicture, "", col2 + 120, 88, lengthCheckPictureWidth, lengthCheckPictureHeight, 0},
    {capPurlinTotal, itemStaticText, "Total No. purlines", col2 + 6, 104, 70, 9, 0},
    {wsPurlinTotal, itemStaticText, "", col2 + 80, 104, 40, 9, 0},
    {groupPipes, itemGroupBox, "Pipes", col2, 122, 160, 78, 0},
    {capRafterSection, itemStaticText, "Rafter", col2 + 6, 136, 36, 9, 0},
    {wsRafterSectionCombo, itemComboBox, "", col2 + 44, 134, 90, 80, 0},
    {capPurlinSection, itemStaticText, "Purlin", col2 + 6, 152, 36, 9, 0},
    {wsPurlinSectionCombo, itemComboBox, "", col2 + 44, 150, 90, 80, 0},
    {capDiameter, itemStaticText, "D x t (mm)", col2 + 6, 168, 40, 9, 0},
    {wsRafterD, itemEdit, "", col2 + 48, 166, 40, 12, 0},
    {wsRafterT, itemEdit, "", col2 + 92, 166, 40, 12, 0},
    {capThickness, itemStaticText, "D x t (mm)", col2 + 6, 184, 40, 9, 0},
    {wsPurlinD, itemEdit, "", col2 + 48, 182, 40, 12, 0},
    {wsPurlinT, itemEdit, "", col2 + 92, 182, 40, 12, 0},
    {groupEstimates, itemGroupBox, "Estimates", col3, 18, 152, 124, 0},
    {capRafterLength, itemStaticText, "Total length of rafters", col3 + 6, 30, 84, 9, 0},
    {wsRafterLength, itemStaticText, "", col3 + 92, 30, 34, 9, 0},
    {wsRafterLengthUnit, itemStaticText, "", col3 + 126, 30, 22, 9, 0},
    {capPurlinLength, itemStaticText, "Total length of purlins", col3 + 6, 42, 84, 9, 0},
    {wsPurlinLength, itemStaticText, "", col3 + 92, 42, 34, 9, 0},
    {wsPurlinLengthUnit, itemStaticText, "", col3 + 126, 42, 22, 9, 0},
    {capPipeLength, itemStaticText, "Total length of pipes", col3 + 6, 54, 84, 9, 0},
    {wsPipeLength, itemStaticText, "", col3 + 92, 54, 34, 9, 0},
    {wsPipeLengthUnit, itemStaticText, "", col3 + 126, 54, 22, 9, 0},
    {capPipeWeight, itemStaticText, "Total weight of pipes", col3 + 6, 66, 84, 9, 0},
    {wsPipeWeight, itemStaticText, "", col3 + 92, 66, 34, 9, 0},
    {wsPipeWeightUnit, itemStaticText, "", col3 + 126, 66, 22, 9, 0},
    {capRoofArea, itemStaticText, "Roof area", col3 + 6, 82, 84, 9, 0},
    {wsRoofArea, itemStaticText, "", col3 + 92, 82, 34, 9, 0},
    {wsRoofAreaUnit, itemStaticText, "", col3 + 126, 82, 22, 9, 0},
    {capSideArea, itemStaticText, "Side area", col3 + 6, 94, 84, 9, 0},
    {wsSideArea, itemStaticText, "", col3 + 92, 94, 34, 9, 0},
    {wsSideAreaUnit, itemStaticText, "", col3 + 126, 94, 22, 9, 0},
    {capFrontBack, itemStaticText, "Front and back", col3 + 6, 106, 84, 9, 0},
    {wsFrontBackArea, itemStaticText, "", col3 + 92, 106, 34, 9, 0},
    {wsFrontBackAreaUnit, itemStaticText, "", col3 + 126, 106, 22, 9, 0},
    {capCoverArea, itemStaticText, "Total cover area", col3 + 6, 118, 84, 9, 0},
    {wsCoverArea, itemStaticText, "", col3 + 92, 118, 34, 9, 0},
    {wsCoverAreaUnit, itemStaticText, "", col3 + 126, 118, 22, 9, 0},
    {groupCosts, itemGroupBox, "Costs", col3, 146, 152, 76, 0},
    {capPipeUnitCost, itemStaticText, "Pipes unit cost", col3 + 6, 160, 70, 9, 0},
    {wsPipeUnitCost, itemEdit, "", col3 + 80, 158, 40, 12, 0},
    {wsPipeUnitCostUnit, itemStaticText, "", col3 + 122, 160, 28, 9, 0},
    {capVinylUnitCost, itemStaticText, "Vinyl unit cost", col3 + 6, 174, 70, 9, 0},
    {wsVinylUnitCost, itemEdit, "", col3 + 80, 172, 40, 12, 0},
    {wsVinylUnitCostUnit, itemStaticText, "", col3 + 122, 174, 28, 9, 0},
    {capPipeCost, itemStaticText, "Pipes", col3 + 6, 188, 60, 9, 0},
    {wsPipeCost, itemStaticText, "", col3 + 70, 188, 50, 9, 0},
    {wsPipeCostUnit, itemStaticText, "", col3 + 122, 188, 24, 9, 0},
    {capVinylCost, itemStaticText, "Vinyl cover", col3 + 6, 198, 60, 9, 0},
    {wsVinylCost, itemStaticText, "", col3 + 70, 198, 50, 9, 0},
    {wsVinylCostUnit, itemStaticText, "", col3 + 122, 198, 24, 9, 0},
    {capCostSum, itemStaticText, "Sum", col3 + 6, 208, 60, 9, 0},
    {wsCostSum, itemStaticText, "", col3 + 70, 208, 50, 9, 0},
    {wsCostSumUnit, itemStaticText, "", col3 + 122, 208, 24, 9, 0},
    {wsEndViewPicture, itemPicture, "", col4, 22, sketchPictureWidth, sketchPictureHeight, 0},
    {wsStructurePicture, itemPicture, "", col4, 90, sketchPictureWidth, sketchPictureHeight, 0},
    {wsPipeSectionPicture, itemPicture, "", col4, 158, sketchPictureWidth, sketchPictureHeight, 0},
    {wsSetRegion, itemPushButton, "Set Region", col1, 208, 60, 14, 0},
    {wsRegionText, itemStaticText, "", col1 + 66, 211, 120, 9, 0},
    {wsPrint, itemPushButton, "Print", col1, 228, 60, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 494, 228, 56, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 558, 228, 56, 14, 0},
};
// The item count is taken from the array, so rows can be added to worksheetItems freely. The
// number of templates, the 1 passed to the table below, is written by hand.
const DialogTemplate worksheetTemplates[] = {
    {designWorksheetDialog, "Preliminary Design Worksheet", 620, 248, worksheetItems,
     (int32_t)(sizeof worksheetItems / sizeof worksheetItems[0]), nullptr}};
DialogTemplateTable worksheetTemplateTable(worksheetTemplates, 1);

// The text of a field the worksheet writes, without its edit notice coming back.
void showText(WindowRef dialog, int16_t item, const char* text) {
    // The flag's former value is put back rather than 0, so a call made while notices are already
    // held off leaves them held off. Without the flag, a typed length that rewrites the interval
    // field would come back through designWorksheetProc as an edit of the interval.
    const uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setDialogItemText(dialog, item, text);
    messageSuppressionFlag = kept;
}
void showReal(WindowRef dialog, int16_t item, double value) {
    char text[40];
    formatRealField(value, text);
    showText(dialog, item, text);
}
void showInt(WindowRef dialog, int16_t item, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    showText(dialog, item, text);
}
void showQuantity(WindowRef dialog, int16_t item, double value) {
    char text[40];
    formatQuantity(value, text);
    showText(dialog, item, text);
}
void showCost(WindowRef dialog, int16_t item, double value) {
    char text[40];
    formatCost(value, text);
    showText(dialog, item, text);
}

// On a text that does not convert, or on an infinity or NaN, the target keeps its last good value.
// A half-typed or emptied field therefore leaves the worksheet as it was.
bool readReal(WindowRef dialog, int16_t item, double* value) {
    double read = 0;
    if (!getDialogItemReal(dialog, item, &read) || !std::isfinite(read)) return false;
    *value = read;
    return true;
}
// The range is tested before narrowing to 16 bits: 70000 would otherwise wrap to 4464 and pass for
// a typed count. As with readReal, a refusal leaves the target alone.
bool readCount(WindowRef dialog, int16_t item, int16_t* value) {
    int32_t read = 0;
    if (!getDialogItemInt(dialog, item, &read) || read < -32768 || read > 32767) return false;
    *value = (int16_t)read;
    return true;
}

// kg per (mm2 of section x frame unit of length).
double pipeWeightFactor() {
    const double metres = metresPerLengthUnit(houseSetup.lengthUnit);
    const double unitWeight = steelUnitWeightKnPerCubicMetre * 1000.0 * metres * metres * metres;   // N per unit3
    return unitWeight / 9.8 * 0.001 * 0.001;
}

// Purlins are typed per side, hence the doubling; three more lines are counted whatever is typed.
// One side and three roof purlins give 2 x 4 + 3 = 11 lines, two and three give 13.
int16_t purlinLineCount(const DesignWorksheet& s) { return (int16_t)(2 * (s.sidePurlins + s.roofPurlins) + 3); }

// The volume uses sectionArea, so after a change of width or height computeWorksheetArch must run
// before this.
void updateWorksheetAreaVolume(WindowRef dialog) {
    const DesignWorksheet& s = designWorksheet;
    const double area = s.width * s.length;
    showQuantity(dialog, wsTotalArea, area);
    if (greenhouseKoreanTexts) {
        // One 평 is taken as 3.3 square metres, written here per square metre, square centimetre
        // and square millimetre and indexed by the house's length unit. A unit outside 0 to 2
        // falls back to the first. A floor of 6 x 10 m shows 60 / 3.3 = 18.18.
        const double perLocalUnit[3] = {3.3, 33000, 3300000};
        char number[40], text[44];
        formatQuantity(area / perLocalUnit[houseSetup.lengthUnit >= 0 && houseSetup.lengthUnit <= 2
                                                ? houseSetup.lengthUnit : 0], number);
        // Only the opening parenthesis belongs to this item. The unit follows in wsLocalAreaUnit,
        // and the closing one in wsAreaUnitClose, which initDesignWorksheet sets in the Korean
        // text mode alone.
        std::snprintf(text, sizeof text, "(%s", number);
        showText(dialog, wsAreaInLocalUnit, text);
    } else {
        showText(dialog, wsAreaInLocalUnit, "");
    }
    showQuantity(dialog, wsVolume, s.sectionArea * s.length);
}

void updateWorksheetPlanting(WindowRef dialog) {
    const DesignWorksheet& s = designWorksheet;
    // Each ridge runs the whole length, so the length cancels out of the ratio. Ten ridges of 0.5
    // in a house 6 wide and 10 long plant 50 of 60, shown as 83.33 %.
    const double plantArea = s.ridgeCount * s.ridgeWidth * s.length;
    showQuantity(dialog, wsPlantArea, plantArea);
    const double ratio = plantArea / (s.width * s.length);
    // At full planting or beyond, the picture replaces the percentage. Both branches set all four
    // items, so the display can go back and forth as the fields are edited.
    if (ratio >= 1.0) {
        showDialogItem(dialog, wsFullPlantingPicture);
        hideDialogItem(dialog, wsRatioCaption);
        hideDialogItem(dialog, wsPlantRatio);
        hideDialogItem(dialog, wsRatioUnit);
    } else {
        showQuantity(dialog, wsPlantRatio, ratio * 100);
        showDialogItem(dialog, wsRatioCaption);
        showDialogItem(dialog, wsPlantRatio);
        showDialogItem(dialog, wsRatioUnit);
        hideDialogItem(dialog, wsFullPlantingPicture);
    }
}

void updateWorksheetTotalLength(WindowRef dialog) {
    const DesignWorksheet& s = designWorksheet;
    // Rafters stand at both ends, so n of them leave n - 1 intervals: 11 rafters at 1.0 span 10.
    // The result is only shown; the typed length stays as it is, and updateWorksheetLengthCheck
    // tells whether the two agree.
    showQuantity(dialog, wsTotalLength, (s.rafterCount - 1) * s.rafterInterval);
}

void updateWorksheetLengthCheck(WindowRef dialog) {
    const DesignWorksheet& s = designWorksheet;
    const double spanned = (s.rafterCount - 1) * s.rafterInterval;
    // The typed length may differ from the spanned one by a thousandth of the latter, which
    // absorbs the rounding of an interval shown as text. Against a span of 10, a length of 10.005
    // agrees and 10.02 does not.
    const bool agree = !(std::fabs(spanned - s.length) > 0.001 * spanned);
    worksheetLengthCheckPicture = agree ? (greenhouseKoreanTexts ? 3594 : 3595) : (greenhouseKoreanTexts ? 3598 : 3599);
    if (dialog) setStaticItemBitmap(dialog, wsLengthCheckPicture, worksheetPicture(worksheetLengthCheckPicture));
}

// The unit beside each value (areas, volume, lengths, weight in the frame unit) and the
// currency beside each cost; in the Korean text mode the local area unit too.
void placeWorksheetUnitPictures(WindowRef dialog) {
    // These texts depend on the units and the language, not on the typed values, so
    // initDesignWorksheet places them once per opening and no command touches them again.
    for (int16_t item : {wsTotalAreaUnit, wsPlantAreaUnit, wsRoofAreaUnit, wsSideAreaUnit, wsFrontBackAreaUnit, wsCoverAreaUnit})
        showText(dialog, item, unitPictureText(unitPictureArea).c_str());
    showText(dialog, wsVolumeUnit, unitPictureText(unitPictureVolume).c_str());
    for (int16_t item : {wsTotalLengthUnit, wsRafterLengthUnit, wsPurlinLengthUnit, wsPipeLengthUnit})
        showText(dialog, item, unitPictureText(unitPictureLength).c_str());
    showText(dialog, wsPipeWeightUnit, unitPictureText(unitPictureWeight).c_str());
    showText(dialog, wsLocalAreaUnit, greenhouseKoreanTexts ? "평" : "");
    showText(dialog, wsPipeUnitCostUnit, greenhouseCurrencyText(3).c_str());
    showText(dialog, wsVinylUnitCostUnit, greenhouseCurrencyText(2).c_str());
    for (int16_t item : {wsPipeCostUnit, wsVinylCostUnit, wsCostSumUnit}) showText(dialog, item, greenhouseCurrencyText(0).c_str());
    // These two pictures change only with the language. The full planting picture is given its
    // image here even if it stays hidden, so that updateWorksheetPlanting needs only to show it.
    setStaticItemBitmap(dialog, wsFullPlantingPicture, worksheetPicture(greenhouseKoreanTexts ? 3628 : 3629));
    setStaticItemBitmap(dialog, wsPipeSectionPicture, worksheetPicture(greenhouseKoreanTexts ? 3597 : 3596));
}

// The end view follows the size typed, the side view the rafters and purlins.
static void placeWorksheetSketches(WindowRef dialog) {
    const DesignWorksheet& s = designWorksheet;
    // When no end view can be made for the size, the picture shown before stays in place.
    if (BitmapRef endView = worksheetEndViewPicture(s.width, s.height))
        setStaticItemBitmap(dialog, wsEndViewPicture, endView);
    setStaticItemBitmap(dialog, wsStructurePicture,
                        worksheetStructurePicture(s.rafterCount, s.sidePurlins, s.roofPurlins, greenhouseKoreanTexts != 0));
}

void updateWorksheetPurlinTotal(WindowRef dialog) { showInt(dialog, wsPurlinTotal, purlinLineCount(designWorksheet)); }

void updateWorksheetEstimates(WindowRef dialog) {
    const DesignWorksheet& s = designWorksheet;
    // Nothing here recomputes the arch: archLength and sectionArea must already fit the current
    // width and height. The handler therefore calls this last, after the changed field's own
    // updates.
    const double w = pipeWeightFactor();
    // Each rafter is one whole arch and each purlin line runs the full length. With 11 rafters
    // over a 6 x 3.3 arch of about 10.02 and 11 purlin lines of 10, that is about 110.3 of rafters
    // and 110 of purlins.
    const double rafterLength = s.rafterCount * s.archLength;
    const double purlinLength = purlinLineCount(s) * s.length;
    showQuantity(dialog, wsRafterLength, rafterLength);
    showQuantity(dialog, wsPurlinLength, purlinLength);
    showQuantity(dialog, wsPipeLength, rafterLength + purlinLength);
    // A pipe's steel section is its mean circumference times its wall, pi (D - t) t, which equals
    // the outer circle less the inner one. For 22.2 x 1.2 mm it is pi x 21 x 1.2 = 79.17 mm2.
    const double weight = pi * (s.rafterD - s.rafterT) * s.rafterT * rafterLength * w +
                          pi * (s.purlinD - s.purlinT) * s.purlinT * purlinLength * w;
    showQuantity(dialog, wsPipeWeight, weight);
    // The side walls are counted as half the height on each side, so together they take one full
    // height off the arch, and the rest is roof. For the 6 x 3.3 arch and a length of 10, the
    // sides are 33, the roof about 67.2, the two ends about 31.9 and the cover about 132.1.
    const double roof = (s.archLength - s.height) * s.length, side = s.height * s.length;
    const double frontBack = 2 * s.sectionArea, cover = roof + side + frontBack;
    showQuantity(dialog, wsRoofArea, roof);
    showQuantity(dialog, wsSideArea, side);
    showQuantity(dialog, wsFrontBackArea, frontBack);
    showQuantity(dialog, wsCoverArea, cover);
    // The pipe price is per unit of weight and the vinyl price per unit of cover area, so the pipe
    // cost follows the sections while the vinyl cost follows only the house's size.
    const double pipeCost = s.pipeUnitCost * weight, vinylCost = s.vinylUnitCost * cover;
    showCost(dialog, wsPipeCost, pipeCost);
    showCost(dialog, wsVinylCost, vinylCost);
    showCost(dialog, wsCostSum, pipeCost + vinylCost);
    if (dialog) placeWorksheetSketches(dialog);
}

const char* otherSectionText() { return greenhouseKoreanTexts ? "기타" : "Other"; }

void fillSectionCombo(WindowRef dialog, int16_t item, const SectionSpec* choices, int16_t count) {
    WindowRef combo = getDialogItem(dialog, item);
    if (!combo) return;
    // The old strings go first, else a second filling would double the list. Entry k must stay row
    // k of the choices and "Other" must stay at count, because matchSection and selectSection turn
    // entries into rows by number.
    clearControlStrings(combo);
    char text[64];
    for (int16_t k = 0; k < count; ++k) {
        std::snprintf(text, sizeof text, "%g x %g", choices[k].dimensions[0], choices[k].dimensions[2]);
        addControlString(combo, text);
    }
    addControlString(combo, otherSectionText());
}

// The worksheet sizes its pipes in mm: the section choices as kept, not in the house's unit.
struct MillimetreChoices {
    // A copy of fixed size, returned by value: the rows live as long as the variable holding them,
    // so a pointer to them must not be kept beyond the function that fetched them.
    SectionSpec rows[sectionChoiceCapacity];
    int16_t count;
};
MillimetreChoices choicesInMillimetres(int16_t count) {
    MillimetreChoices c{};
    // The count comes from outside this struct, so it is held to the array's capacity before the
    // rows are filled.
    c.count = count < sectionChoiceCapacity ? count : sectionChoiceCapacity;
    for (int16_t k = 0; k < c.count; ++k) c.rows[k] = sectionChoiceInMillimetres(k);
    return c;
}
// Both lists read the same rows from the first one on; they differ only in how many they take.
MillimetreChoices rafterChoices() { return choicesInMillimetres(mainFrameSectionChoiceCount); }
MillimetreChoices purlinChoices() { return choicesInMillimetres(purlinSectionChoiceCount); }

void fillWorksheetSectionCombos(WindowRef dialog) {
    const MillimetreChoices rafters = rafterChoices(), purlins = purlinChoices();
    fillSectionCombo(dialog, wsRafterSectionCombo, rafters.rows, rafters.count);
    fillSectionCombo(dialog, wsPurlinSectionCombo, purlins.rows, purlins.count);
}

void matchSection(WindowRef dialog, int16_t item, const SectionSpec* choices, int16_t count, double d, double t) {
    // The first row with both dimensions within 1e-5 wins, which allows for values that have been
    // through text. While a size is being typed, the list stands on "Other" until both fields fit
    // a row: 22.2 and 1.2 find "22.2 x 1.2" if it is listed, 22.25 does not.
    int16_t entry = count;   // "Other"
    for (int16_t k = 0; k < count; ++k)
        if (std::fabs(choices[k].dimensions[0] - d) < 1e-5 && std::fabs(choices[k].dimensions[2] - t) < 1e-5) {
            entry = k;
            break;
        }
    const uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setControlSelection(getDialogItem(dialog, item), entry);
    messageSuppressionFlag = kept;
}
void matchWorksheetRafterSection(WindowRef dialog) {
    const MillimetreChoices c = rafterChoices();
    matchSection(dialog, wsRafterSectionCombo, c.rows, c.count, designWorksheet.rafterD, designWorksheet.rafterT);
}
void matchWorksheetPurlinSection(WindowRef dialog) {
    const MillimetreChoices c = purlinChoices();
    matchSection(dialog, wsPurlinSectionCombo, c.rows, c.count, designWorksheet.purlinD, designWorksheet.purlinT);
}

// A chosen list entry gives its pipe to the worksheet; "Other" changes nothing.
void selectSection(WindowRef dialog, int16_t item, const SectionSpec* choices, int16_t count, double* d, double* t,
                   int16_t dItem, int16_t tItem) {
    const int32_t entry = getControlSelection(getDialogItem(dialog, item));
    // This turns away both no selection (negative) and "Other" (equal to count), neither of which
    // has a row in choices.
    if (entry < 0 || entry >= count) return;
    *d = choices[entry].dimensions[0];
    *t = choices[entry].dimensions[2];
    // The fields are written through showText's suppression, so they do not come back as edits and
    // the entry just chosen is not matched again.
    showReal(dialog, dItem, *d);
    showReal(dialog, tItem, *t);
}
void selectWorksheetRafterSection(WindowRef dialog) {
    const MillimetreChoices c = rafterChoices();
    selectSection(dialog, wsRafterSectionCombo, c.rows, c.count, &designWorksheet.rafterD, &designWorksheet.rafterT,
                  wsRafterD, wsRafterT);
}
void selectWorksheetPurlinSection(WindowRef dialog) {
    const MillimetreChoices c = purlinChoices();
    selectSection(dialog, wsPurlinSectionCombo, c.rows, c.count, &designWorksheet.purlinD, &designWorksheet.purlinT,
                  wsPurlinD, wsPurlinT);
}

// The region feature is Korean only: its absence reads in Korean in both text modes.
const char* const koreanRegionNotSpecified = "지역 미지정";

void showRegionText(WindowRef dialog) {
    const RegionSubzone* row = chosenRegion();
    showText(dialog, wsRegionText, row ? row->name : koreanRegionNotSpecified);
}

void runRegionChoice(WindowRef dialog) {
    // The worksheet is hidden while the region is being chosen and comes back whatever the
    // outcome. Its region text is renewed only when a choice was made and both indices are valid.
    showWindow(dialog, showHide);
    if (chooseRegion(dialog) && regionIndex >= 0 && subzoneIndex >= 0) showRegionText(dialog);
    showWindow(dialog, showNormal);
}

intptr_t designWorksheetProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    switch (message) {
    case msgInitDialog: initDesignWorksheet(window); return 1;
    case msgCommand: {
        // Notices caused by the program's own writing are swallowed here. This also keeps the
        // handler from running on a half-filled worksheet while initDesignWorksheet sets the
        // fields.
        if (messageSuppressionFlag) return 1;
        // The low 16 bits carry the item, the high 16 its notification. A result other than 0 ends
        // the dialog and becomes what runModalDialog returns to openDesignWorksheet.
        const int16_t result = handleDesignWorksheetCommand(window, (int16_t)(word & 0xffff), (int16_t)(word >> 16));
        if (result != 0) endDialog(window, result);
        return 1;
    }
    default: return 0;
    }
}

}  // namespace

void formatQuantity(double value, char* text) {
    // Fewer decimals are kept as the value grows, and a value exactly on a bound takes the finer
    // form. The shorter of this and "%g" is then used, the fixed form on a tie: 1234.56 gives
    // "1235", while 60 gives "60" rather than "60.00". The caller's buffer must hold 40
    // characters.
    const char* form = value > 1000 ? "%.0f" : value > 100 ? "%.1f" : value > 1 ? "%.2f" : value > 0.1 ? "%.3f"
                                                                     : value > 0.001 ? "%.4f" : "%.5f";
    char fixed[40], general[40];
    std::snprintf(fixed, sizeof fixed, form, value);
    std::snprintf(general, sizeof general, "%g", value);
    std::strcpy(text, std::strlen(general) < std::strlen(fixed) ? general : fixed);
}

void formatCost(double value, char* text) {
    // The fraction is cut off, not rounded. The digits are made from the absolute value and the
    // sign is added from the truncated one, so -0.5 reads "0" and not "-0".
    const double whole = std::trunc(value);
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.0f", std::fabs(whole));
    const size_t n = std::strlen(digits);
    size_t at = 0;
    if (whole < 0) text[at++] = '-';
    for (size_t k = 0; k < n; ++k) {
        // A comma goes where the digits still to come are a multiple of three, but not before the
        // first digit: 1234567.9 gives "1,234,567" and 123456 gives "123,456".
        if (k > 0 && (n - k) % 3 == 0) text[at++] = ',';
        text[at++] = digits[k];
    }
    text[at] = 0;
}

void computeWorksheetArch(DesignWorksheet& s) {
    const double r = 0.5 * s.width, h = s.height;
    // An arch at least as high as half its width is a semicircle on two upright walls of h - r.
    // For 6 x 3.3 the walls are 0.3 each, the length 0.6 + 3 pi = 10.02 and the area 1.8 + 4.5 pi
    // = 15.94.
    if (h >= r) {
        s.archLength = 2 * (h - r) + pi * r;
        s.sectionArea = s.width * (h - r) + 0.5 * pi * r * r;
        return;
    }
    // A lower arch is a circle segment through both feet and the crest. For 6 x 2, R = (9 + 4) / 4
    // = 3.25 and the half angle a is 1.176, giving a length of 7.64 and an area of 8.67. asin
    // yields no angle above a right one, which h < r makes sure of; at h = r both branches would
    // give the same semicircle.
    const double R = (r * r + h * h) / (2 * h);
    const double a = std::asin(r / R);
    s.archLength = 2 * R * a;
    s.sectionArea = R * R * a - (R - h) * r;
}

// The labels' Korean twins, set in the Korean text mode.
const struct {
    // Items without a row here keep their template text in the Korean mode too, as the two "D x t
    // (mm)" captions and the percent sign do. A new caption needs its row to be translated.
    int16_t item;
    const char* korean;
} worksheetKoreanLabels[] = {
    {itemHeadline, "예비 설계 워크시트"}, {groupSize, "온실 규모"}, {capWidth, "폭"}, {capLength, "길이"},
    {capHeight, "높이"}, {capTotalArea, "바닥 면적"}, {capVolume, "체적"}, {groupPlanting, "재배"},
    {capRidges, "이랑 수"}, {capRidgeWidth, "이랑 폭"}, {capPlantArea, "재배 면적"}, {wsRatioCaption, "비율"},
    {groupStructure, "구조"}, {capRafters, "서까래 개수"}, {capInterval, "서까래 간격"},
    {capSidePurlins, "측면 도리 수"}, {capRoofPurlins, "지붕 도리 수"}, {capTotalLength, "전체 길이"},
    {capPurlinTotal, "도리 총수"}, {groupPipes, "파이프"}, {capRafterSection, "서까래"}, {capPurlinSection, "도리"},
    {groupEstimates, "개산"}, {capRafterLength, "서까래 총길이"}, {capPurlinLength, "도리 총길이"},
    {capPipeLength, "파이프 총길이"}, {capPipeWeight, "파이프 총중량"}, {capRoofArea, "지붕 면적"},
    {capSideArea, "측면 면적"}, {capFrontBack, "전후면 면적"}, {capCoverArea, "피복 총면적"}, {groupCosts, "자재비"},
    {capPipeUnitCost, "파이프 단가"}, {capVinylUnitCost, "비닐 단가"}, {capPipeCost, "파이프"}, {capVinylCost, "비닐"},
    {capCostSum, "합계"}, {wsSetRegion, "지역 설정"}, {wsPrint, "인쇄"}, {itemOk, "확인"}, {itemCancel, "취소"},
};

void initDesignWorksheet(WindowRef dialog) {
    DesignWorksheet& s = designWorksheet;
    // The window is kept only while the dialog is up; openDesignWorksheet clears it when the
    // dialog has ended. All the values below are set anew, so nothing typed in an earlier opening
    // carries over.
    s.window = dialog;
    if (greenhouseKoreanTexts) {
        for (const auto& label : worksheetKoreanLabels) showText(dialog, label.item, label.korean);
        showText(dialog, wsAreaUnitClose, ")");
    }
    s.ridgeCount = 10;
    s.pipeUnitCost = greenhouseUnitCosts[unitCostPipes];
    s.vinylUnitCost = greenhouseUnitCosts[unitCostVinyl];
    // The first ridge width shares nine tenths of the default base width among the ridges, cut
    // down to a round step that gets finer for smaller values. A base width of 5.4 gives b =
    // 0.486, step 200, and 97 / 200 = 0.485.
    const double b = 0.9 * defaultSimpleArchBaseWidth / s.ridgeCount;
    const double step = b > 5 ? 20 : b > 1 ? 50 : b > 0.5 ? 100 : b > 0.1 ? 200 : 500;
    s.ridgeWidth = (int16_t)std::trunc(b * step) / step;
    // The defaults below are in metres, and f turns them into the house's length unit: with
    // centimetres f is 100 and a width of 6.0 becomes 600.
    const double f = 1.0 / metresPerLengthUnit(houseSetup.lengthUnit);
    // The simple arch house's defaults, or those of the other houses.
    const bool simple = simpleArchHouse != 0;
    s.rafterCount = simple ? 11 : 22;
    s.sidePurlins = simple ? 1 : 2;
    s.roofPurlins = 3;
    s.rafterInterval = 1.0 * f;
    s.width = (simple ? 6.0 : 5.4) * f;
    s.height = (simple ? 3.3 : 4.4) * f;
    // The length is derived from the rafters, 10 m or 21 m with these defaults, so the length
    // check starts out in agreement.
    s.length = (s.rafterCount - 1) * s.rafterInterval;
    // Pipe sizes stay in mm whatever the house's unit, so f is not applied to them.
    s.rafterD = s.purlinD = 22.2;
    s.rafterT = s.purlinT = 1.2;
    // This must come before the area, volume and estimates below, which read archLength and
    // sectionArea.
    computeWorksheetArch(s);
    showReal(dialog, wsWidth, s.width);
    showReal(dialog, wsLength, s.length);
    showReal(dialog, wsHeight, s.height);
    showInt(dialog, wsRidgeCount, s.ridgeCount);
    showReal(dialog, wsRidgeWidth, s.ridgeWidth);
    showInt(dialog, wsRafterCount, s.rafterCount);
    showReal(dialog, wsRafterInterval, s.rafterInterval);
    showInt(dialog, wsSidePurlins, s.sidePurlins);
    showInt(dialog, wsRoofPurlins, s.roofPurlins);
    showReal(dialog, wsPipeUnitCost, s.pipeUnitCost);
    showReal(dialog, wsVinylUnitCost, s.vinylUnitCost);
    placeWorksheetUnitPictures(dialog);
    updateWorksheetAreaVolume(dialog);
    updateWorksheetPlanting(dialog);
    updateWorksheetTotalLength(dialog);
    updateWorksheetLengthCheck(dialog);
    updateWorksheetPurlinTotal(dialog);
    // The lists are filled before they are matched, since matching selects an entry by its number.
    fillWorksheetSectionCombos(dialog);
    matchWorksheetRafterSection(dialog);
    matchWorksheetPurlinSection(dialog);
    showReal(dialog, wsRafterD, s.rafterD);
    showReal(dialog, wsRafterT, s.rafterT);
    showReal(dialog, wsPurlinD, s.purlinD);
    showReal(dialog, wsPurlinT, s.purlinT);
    showRegionText(dialog);
    updateWorksheetEstimates(dialog);
}

namespace {

// The worksheet as it stands, its estimates and pictures, printed as one page.
void printWorksheet(WindowRef dialog) {
    // The picture is taken from the window itself, so the page shows the fields as they are at
    // that moment. The copy belongs to this function and is deleted only after printing; if no
    // copy could be made, nothing is printed.
    BitmapRef image = copyWindowImage(dialog);
    if (!image) return;
    printBitmapPage(dialog, image);
    deleteGdiObject(image);
}

}  // namespace

int16_t handleDesignWorksheetCommand(WindowRef dialog, int16_t control, int16_t notification) {
    DesignWorksheet& s = designWorksheet;
    // The result 0 keeps the dialog open, 1 accepts and -1 cancels. A case that returns 0 early
    // leaves the estimates untouched, whereas one that breaks goes on to the recomputation at the
    // end.
    const bool edited = notification == (int16_t)notifyEditChange;
    switch (control) {
    case itemOk: return 1;
    case itemCancel: return -1;
    case wsWidth: case wsHeight:
        if (!edited || !readReal(dialog, control, control == wsWidth ? &s.width : &s.height)) return 0;
        computeWorksheetArch(s);
        updateWorksheetAreaVolume(dialog);
        break;
    case wsLength:
        // One rafter spans no length: no interval gives the length, which is refused.
        if (!edited || s.rafterCount <= 1 || !readReal(dialog, control, &s.length)) return 0;
        // A typed length keeps the number of rafters and stretches the interval: 21 over 11
        // rafters gives 2.1. This is the one edit that rewrites another size field; typing the
        // interval or the count leaves the length alone, so the two cannot chase each other.
        s.rafterInterval = s.length / (s.rafterCount - 1);
        showReal(dialog, wsRafterInterval, s.rafterInterval);
        computeWorksheetArch(s);
        updateWorksheetAreaVolume(dialog);
        updateWorksheetTotalLength(dialog);
        updateWorksheetLengthCheck(dialog);
        break;
    case wsRidgeCount:
        if (!edited || !readCount(dialog, control, &s.ridgeCount)) return 0;
        updateWorksheetPlanting(dialog);
        break;
    case wsRidgeWidth:
        if (!edited || !readReal(dialog, control, &s.ridgeWidth)) return 0;
        updateWorksheetPlanting(dialog);
        break;
    case wsRafterCount: {
        int16_t count = 0;
        // The count goes through a local so that zero or a negative number never gets into the
        // worksheet, where the length case divides by the count less one. A new count may break
        // the agreement of lengths: 12 rafters at 1.0 span 11 against a typed 10, and the check
        // picture then shows it.
        if (!edited || !readCount(dialog, control, &count) || count <= 0) return 0;
        s.rafterCount = count;
        updateWorksheetTotalLength(dialog);
        updateWorksheetLengthCheck(dialog);
        break;
    }
    case wsRafterInterval:
        if (!edited || !readReal(dialog, control, &s.rafterInterval)) return 0;
        updateWorksheetTotalLength(dialog);
        updateWorksheetLengthCheck(dialog);
        break;
    case wsSidePurlins: case wsRoofPurlins:
        if (!edited || !readCount(dialog, control, control == wsSidePurlins ? &s.sidePurlins : &s.roofPurlins))
            return 0;
        updateWorksheetPurlinTotal(dialog);
        break;
    case wsRafterSectionCombo:
        // Only a changed selection counts; the list's other notices end here without a
        // recomputation.
        if (notification != (int16_t)notifySelectionChange) return 0;
        selectWorksheetRafterSection(dialog);
        break;
    case wsPurlinSectionCombo:
        if (notification != (int16_t)notifySelectionChange) return 0;
        selectWorksheetPurlinSection(dialog);
        break;
    case wsRafterD: case wsRafterT:
        if (!edited || !readReal(dialog, control, control == wsRafterD ? &s.rafterD : &s.rafterT)) return 0;
        // After a typed dimension the list follows the fields, just as the fields follow the list
        // after a choice.
        matchWorksheetRafterSection(dialog);
        break;
    case wsPurlinD: case wsPurlinT:
        if (!edited || !readReal(dialog, control, control == wsPurlinD ? &s.purlinD : &s.purlinT)) return 0;
        matchWorksheetPurlinSection(dialog);
        break;
    case wsPipeUnitCost: case wsVinylUnitCost:
        if (!edited || !readReal(dialog, control, control == wsPipeUnitCost ? &s.pipeUnitCost : &s.vinylUnitCost))
            return 0;
        break;
    // Printing changes no value, so it returns without recomputing.
    case wsPrint: printWorksheet(dialog); return 0;
    case wsSetRegion: runRegionChoice(dialog); break;
    default: return 0;
    }
    updateWorksheetEstimates(dialog);
    return 0;
}

int32_t openDesignWorksheet(WindowRef owner) {
    leaveCurrentCommand(worksheetCommandCode);
    setRunningCommand(worksheetCommandCode);
    // Choosing a region in the worksheet may change these values at once, before O.K. or Cancel is
    // known, so they are copied before the dialog runs.
    const int16_t keptRegion = regionIndex, keptSubzone = subzoneIndex;
    const int16_t keptApplied[2] = {appliedRegionIndex, appliedSubzoneIndex};
    const double keptSite[6] = {windSpeed, snowDepth, siteLatitude, siteLongitude, regionWindSpeed, regionSnowDepth};
    const intptr_t ended = runModalDialog(designWorksheetDialog, owner, designWorksheetProc);
    designWorksheet.window = nullptr;
    finishCommandExit();
    // Anything but O.K. counts as a cancel. The definition has not been written to yet, so only
    // the region values need putting back; the worksheet's own fields may stay, since the next
    // opening resets them.
    if (ended != 1) {
        // The region chosen in the worksheet goes with it, and so do its loads and place.
        regionIndex = keptRegion, subzoneIndex = keptSubzone;
        appliedRegionIndex = keptApplied[0], appliedSubzoneIndex = keptApplied[1];
        windSpeed = keptSite[0], snowDepth = keptSite[1], siteLatitude = keptSite[2];
        siteLongitude = keptSite[3], regionWindSpeed = keptSite[4], regionSnowDepth = keptSite[5];
        return 0;
    }
    const DesignWorksheet& s = designWorksheet;
    GreenhouseDefinition& d = greenhouseDefinition;
    d.rafterCount = s.rafterCount;
    d.sidePurlinsPerSide = s.sidePurlins;
    d.archPurlinsPerSide = s.roofPurlins;
    // Each size is written to its working value and its input twin together, so that the two do
    // not disagree after O.K.
    d.rafterInterval = d.inputRafterInterval = s.rafterInterval;
    // Called only once the count and the interval are both in the definition.
    fillRafterIntervals(d);
    // Its pipes in mm go to the house in its section unit.
    const double toSection = metresPerLengthUnit(defaultSectionLengthUnit) / metresPerLengthUnit(houseSetup.sectionUnit);
    // A pipe has its diameter in the first two dimensions and its wall in the third, the places
    // the section lists above read them from.
    const SectionSpec rafter = {pipeSectionShape, {s.rafterD, s.rafterD, s.rafterT, 0}};
    const SectionSpec purlin = {pipeSectionShape, {s.purlinD, s.purlinD, s.purlinT, 0}};
    // Both sections are emptied first, so nothing of a former shape can remain in a field that the
    // scaling does not write.
    d.rafterSection = d.purlinSection = {};
    scaleSectionSpec(rafter, d.rafterSection, toSection);
    scaleSectionSpec(purlin, d.purlinSection, toSection);
    d.baseWidth = d.inputBaseWidth = s.width;
    // The crest is made as wide as all the planted ridges together, for example 10 x 0.485 = 4.85,
    // and the sides reach half the height.
    d.crestWidth = d.inputCrestWidth = s.ridgeCount * s.ridgeWidth;
    d.sideHeight = d.inputSideHeight = 0.5 * s.height;
    d.crestHeight = d.inputCrestHeight = s.height;
    // The side's upper end lies e outside the crest's end and g below it, so b is the slant from
    // the vertical of the line joining them. The radius is chosen so that the crest arc meets that
    // line without a kink. For a width of 6, a crest of 4.85 and a height of 3.3, e is 0.575, g is
    // 1.65 and the radius 2.425 / 0.944 = 2.57.
    const double e = 0.5 * (s.width - d.crestWidth), g = 0.5 * s.height;
    const double b = std::asin(e / std::sqrt(e * e + g * g));
    d.roofArcRadius = d.inputRoofArcRadius = 0.5 * d.crestWidth / std::sin(pi / 2 - b);
    // Without a chosen region both indices are not valid together, and no subzone is applied.
    if (regionIndex >= 0 && subzoneIndex >= 0) applySubzone(regionIndex, subzoneIndex);
    greenhouseBusy = 1;
    return 1;
}
