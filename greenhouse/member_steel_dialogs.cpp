// The pipe-size picture and the steel values dialog of the definition bar. The values
// dialog edits a copy and writes the set only on O.K.
#include "greenhouse/member_steel_dialogs.h"

#include "attributes/records/property_set_records.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "results/unit_system.h"

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/interface_language.h"
#include "platform/program_hooks.h"

#include <cstdio>
#include <initializer_list>

namespace {

// Two modal dialogs, each started by a show function that puts its state in a file-level variable,
// because the dialog procedure receives nothing but messages. The show function fills or clears
// that state before runModalDialog, the procedure works on it while the dialog is open, and the
// show function cleans up afterwards. Both procedures ignore messages while messageSuppressionFlag
// is set. The steel values pass between a property set and the dialog through
// readMemberSteelValues and writeMemberSteelValues.
enum : int16_t { pictureItem = 2, firstLabelItem = 3, firstUnitItem = 13 };

// The code reaches these items by adding an index to a first number, so each run must stay
// unbroken: labels 3 to 7, edits 8 to 12, units 13 to 16. Poisson's ratio has no unit, so the
// units number four against five rows.
constexpr DialogItemTemplate materialItems[] = {
    {firstLabelItem, itemStaticText, "Elastic Modulus", 6, 8, 64, 9, 0},
    {materialModulusItem, itemEdit, "", 72, 6, 60, 12, 0},
    {firstUnitItem, itemStaticText, "", 136, 8, 44, 9, 0},
    {firstLabelItem + 1, itemStaticText, "Poisson's Ratio", 6, 24, 64, 9, 0},
    {materialPoissonItem, itemEdit, "", 72, 22, 60, 12, 0},
    {firstLabelItem + 2, itemStaticText, "Unit Weight", 6, 40, 64, 9, 0},
    {materialUnitWeightItem, itemEdit, "", 72, 38, 60, 12, 0},
    {firstUnitItem + 1, itemStaticText, "", 136, 40, 44, 9, 0},
    {firstLabelItem + 3, itemStaticText, "Allowable Stress", 6, 56, 64, 9, 0},
    {materialAllowableItem, itemEdit, "", 72, 54, 60, 12, 0},
    {firstUnitItem + 2, itemStaticText, "", 136, 56, 44, 9, 0},
    {firstLabelItem + 4, itemStaticText, "Ultimate Strength", 6, 72, 64, 9, 0},
    {materialUltimateItem, itemEdit, "", 72, 70, 60, 12, 0},
    {firstUnitItem + 3, itemStaticText, "", 136, 72, 44, 9, 0},
    {itemOk, itemDefaultButton, "O.K.", 40, 90, 48, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 96, 90, 48, 14, 0},
};
constexpr DialogItemTemplate pictureItems[] = {
    {pictureItem, itemPicture, "", 6, 6, 160, 100, 0},
    {itemOk, itemDefaultButton, "O.K.", 62, 112, 48, 14, 0},
};
const DialogTemplate steelTemplates[] = {
    {memberMaterialTemplate, "Material Property", 186, 110, materialItems,
     (int32_t)(sizeof materialItems / sizeof materialItems[0]), nullptr},
    {sectionSizePictureTemplate, "Section Sizes of Rafter / Purlin", 172, 132, pictureItems,
     (int32_t)(sizeof pictureItems / sizeof pictureItems[0]), nullptr},
};
DialogTemplateTable steelTemplateTable(steelTemplates, 2);

// What the open values dialog edits; the set is written from it on O.K.
struct OpenMaterialDialog {
    // Borrowed from the caller, and null again once the dialog has closed.
    PropertySet* set;
    MemberSteelValues values;
};
OpenMaterialDialog openMaterial;

// "kN/m^2" and the like in the model's units; nothing with the units off.
void composeUnit(int16_t lengthPower, char* text, size_t capacity) {
    const UnitSystem& u = currentUnitSystem;
    // An empty text still has to be written, since the caller puts the buffer into the unit item
    // whatever it holds.
    if (!u.unitsOn) {
        text[0] = 0;
        return;
    }
    std::snprintf(text, capacity, "%s/%s^%d", unitCodeName(0, u.forceUnit), unitCodeName(1, u.lengthUnit), lengthPower);
}

void initMaterialDialog(WindowRef dialog) {
    // The set is recognised by its address, so any set other than the rafter's gets the purlin
    // title.
    const bool rafter = openMaterial.set == memberKindSets[rafterSetEntry];
    const bool korean = greenhouseKoreanTexts != 0;
    setWindowTitle(dialog, korean ? (rafter ? "서까래의 재료 성질" : "도리의 재료 성질")
                                  : (rafter ? "Material Property of Rafter" : "Material Property of Purlin"));
    // The template already carries the English labels and buttons, so the other language alone
    // needs them replaced.
    if (korean) {
        const char* labels[5] = {"탄성계수", "Poisson의 비", "단위중량", "허용응력", "항복응력"};
        for (int16_t k = 0; k < 5; ++k) setDialogItemText(dialog, (int16_t)(firstLabelItem + k), labels[k]);
        setDialogItemText(dialog, itemOk, "설정");
        setDialogItemText(dialog, itemCancel, "취소");
    }
    char unit[64];
    // The powers follow the unit items, not the edits: modulus, unit weight, allowable stress,
    // ultimate strength. With kN and m the second reads kN/m^3.
    const int16_t powers[4] = {2, 3, 2, 2};
    for (int16_t k = 0; k < 4; ++k) {
        composeUnit(powers[k], unit, sizeof unit);
        setDialogItemText(dialog, (int16_t)(firstUnitItem + k), unit);
    }
    const MemberSteelValues shown = openMaterial.values;
    for (int16_t k = 0; k < 5; ++k) setDialogItemReal(dialog, (int16_t)(materialModulusItem + k), shown.values[k]);
}

intptr_t materialDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgInitDialog: {
        const uint8_t kept = messageSuppressionFlag;
        // Filling an edit raises a change notification. With the flag set the procedure returns at
        // once, so the shown text is not read back over the stored values, which may hold more
        // digits than the field shows.
        messageSuppressionFlag = 1;
        initMaterialDialog(dialog);
        messageSuppressionFlag = kept;
        return 1;
    }
    case msgCommand: {
        const int16_t item = (int16_t)(word & 0xffff);
        const uint16_t notification = (uint16_t)(word >> 16);
        double v = 0;
        // The edits are numbered in the order of the values, so item 10 (unit weight) goes to
        // index 10 - 8 = 2. Text that gives no number leaves the last value that was read.
        if (item >= materialModulusItem && item <= materialUltimateItem) {
            if (notification == notifyEditChange && getDialogItemReal(dialog, item, &v))
                openMaterial.values.values[item - materialModulusItem] = v;
        } else if (item == itemOk) {
            // Each edit was stored as it changed, so nothing is left to read from the fields here.
            writeMemberSteelValues(openMaterial.set, openMaterial.values);
            endDialog(dialog, 1);
        } else if (item == itemCancel) {
            endDialog(dialog, -1);
        }
        return 1;
    }
    case msgClose: endDialog(dialog, -1); return 1;
    default: return 0;
    }
}

// A pipe's end with its outer diameter D and its wall thickness t marked.
void drawPipeSizes(int32_t width, int32_t height) {
    // The circle sits in the left part to leave room for the texts. An area of 240 x 150 gives cx
    // 80, cy 75 and r 50, so the circle spans x 30 to 130 and the two explanations start at 160.
    const int32_t cx = width / 3, cy = height / 2, r = (height < width ? height : width) / 3;
    // A fifth of the radius, but at least 2 pixels so that the two circles stay apart: r 50 gives
    // 10, while r 9 would give 1 and is raised to 2.
    const int32_t wall = r / 5 > 2 ? r / 5 : 2;
    frameEllipse(cx - r, cy - r, cx + r + 1, cy + r + 1);
    frameEllipse(cx - r + wall, cy - r + wall, cx + r - wall + 1, cy + r - wall + 1);
    moveToPoint(cx - r, cy + r + 8), lineToPoint(cx + r + 1, cy + r + 8);
    for (int32_t x : {cx - r, cx + r}) moveToPoint(x, cy + r + 4), lineToPoint(x, cy + r + 12);
    // One stroke outside the wall and one inside it leave the wall itself as the gap that t
    // measures.
    moveToPoint(cx + r, cy), lineToPoint(cx + r + 14, cy);
    moveToPoint(cx + r - wall, cy), lineToPoint(cx + r - wall - 6, cy);
    setTransparentBackground(true);
    const bool korean = greenhouseKoreanTexts != 0;
    drawTextAt(cx - 4, cy + r + 10, "D");
    drawTextAt(cx + r + 16, cy - 6, "t");
    drawTextAt(cx + r + 30, cy - 24, korean ? "1: 외경 D" : "1st: outer diameter D");
    drawTextAt(cx + r + 30, cy + 4, korean ? "2: 두께 t" : "2nd: wall thickness t");
}

// The bitmap must outlive the dialog procedure's messages, as the picture item shows it until the
// dialog closes; showSectionSizePicture then deletes it.
struct OpenPicture {
    BitmapRef bitmap;
};
OpenPicture openPicture;

intptr_t pictureDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgInitDialog: {
        if (greenhouseKoreanTexts) setWindowTitle(dialog, "부재 단면 치수 입력 방법");
        PixelRect area;
        getDialogItemClientRect(dialog, pictureItem, &area);
        // The template's sizes are in dialog units, so the sketch takes its pixel size from the
        // item as it was created.
        openPicture.bitmap = drawSketchBitmap(area.right - area.left, area.bottom - area.top, drawPipeSizes);
        if (openPicture.bitmap) setDialogItemBitmap(dialog, pictureItem, openPicture.bitmap);
        return 1;
    }
    case msgCommand:
        // There is no Cancel button here, but the Escape key arrives as itemCancel.
        if ((int16_t)(word & 0xffff) == itemOk || (int16_t)(word & 0xffff) == itemCancel) endDialog(dialog, 1);
        return 1;
    case msgClose: endDialog(dialog, 1); return 1;
    default: return 0;
    }
}

}  // namespace

// The allowable stress is held in the set's compressive strength and the ultimate strength in its
// tensile strength; writeMemberSteelValues must keep the same pairing. Only the X modulus is read,
// as writing makes all three equal.
MemberSteelValues readMemberSteelValues(const PropertySet* set) {
    const PropertyParameters& p = set->parameters;
    return {{p.modulusX[0], p.poissonXY[0], p.unitWeight[0], p.compressiveStrength[0], p.tensileStrength[0]}};
}

void writeMemberSteelValues(PropertySet* set, const MemberSteelValues& v) {
    if (!set) return;
    PropertyParameters& p = set->parameters;
    p.modulusX[0] = p.modulusY[0] = p.modulusZ[0] = v.values[0];
    p.poissonXY[0] = v.values[1];
    p.unitWeight[0] = v.values[2];
    p.compressiveStrength[0] = v.values[3];
    p.tensileStrength[0] = v.values[4];
}

int32_t showMaterialPropertyDialog(PropertySet* set) {
    if (!set) return -1;
    // Must come before the dialog runs, because its initialisation already reads both the set and
    // the values.
    openMaterial = {set, readMemberSteelValues(set)};
    const intptr_t result = runModalDialog(memberMaterialTemplate, programFrameWindow(), materialDialogProc);
    openMaterial.set = nullptr;
    // Anything but the 1 that O.K. ends with counts as not written, as does a null set above.
    return result == 1 ? 1 : -1;
}

void showSectionSizePicture() {
    openPicture.bitmap = nullptr;
    runModalDialog(sectionSizePictureTemplate, programFrameWindow(), pictureDialogProc);
    // Deleted only after the modal run has returned, when the item no longer shows it; it stays
    // null if no sketch was made.
    if (openPicture.bitmap) deleteGdiObject(openPicture.bitmap);
    openPicture.bitmap = nullptr;
}
