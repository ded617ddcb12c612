// The section constants' unit labels in the section dialog.
#include "attributes/windows/section_constant_units.h"

#include "attributes/records/property_set_records.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "results/unit_system.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// One shared set of unit records for whichever section was filled last. initSectionConstantUnits
// rewrites them in place and sectionConstantUnit hands out pointers into them, so a pointer kept
// across a refill shows the new units.
struct SectionConstantUnits {
    ResultUnit length, area, fourthPower, thirdPower, plasticThirdPower, forcePerLength;
};
SectionConstantUnits sectionConstantUnits;

constexpr int16_t labelFontSize = 10;

struct ShownUnit {
    std::string text;
    BitmapRef picture = nullptr;
};
// Keyed by the dialog and the value's item, not the picture item. An entry owns its bitmap, which
// is deleted where the entry is erased.
std::map<std::pair<WindowRef, int16_t>, ShownUnit> shownUnits;

// The sketch callbacks take no context: what they draw or measure is handed over here.
const char* sketchText = "";
// Must be set before drawUnitLabel runs, which dereferences it without a test.
const ResultUnit* sketchUnit = nullptr;
int32_t measuredWidth = 0;

// Measures with the font size the label is drawn in and leaves the width in measuredWidth, as the
// callback can return nothing.
void measureValueText(int32_t, int32_t) {
    FontRef before = selectFontBySizeClass(labelFontSize, false, false);
    int32_t h = 0;
    measureTextExtent(sketchText, &measuredWidth, &h);
    if (before) selectFont(before);
}

void drawUnitLabel(int32_t, int32_t) { formatUnitLabel(0, 10, *sketchUnit, labelFontSize, false, false, false); }

// Kind 1 marks a length part, as kind 0 marks the force part below. Both index fields get the same
// unit so that they agree from the start.
void setLengthPart(ResultUnit* r, int16_t part, int16_t lengthUnit, int16_t exponent) {
    r->kind[part] = 1;
    r->unitIndex[part] = r->refreshedIndex[part] = lengthUnit;
    r->exponent[part] = exponent;
}

}  // namespace

const ResultUnit* sectionConstantUnit(SectionUnitRecord record) {
    SectionConstantUnits& u = sectionConstantUnits;
    // The order must follow SectionUnitRecord, whose values index this array; a value outside it
    // gives null.
    const ResultUnit* records[sectionUnitRecordCount] = {&u.length,     &u.area,
                                                         &u.fourthPower, &u.thirdPower,
                                                         &u.plasticThirdPower, &u.forcePerLength};
    return record >= 0 && record < sectionUnitRecordCount ? records[record] : nullptr;
}

void sectionUnitsOf(const PropertySet* set, int16_t* forceUnit, int16_t* lengthUnit) {
    // A negative shape means that the set has no section. A set with one keeps its own units even
    // while the model's are off.
    if (set && set->sectionShape >= 0) {
        *forceUnit = set->sectionForceUnit, *lengthUnit = set->sectionLengthUnit;
        return;
    }
    const bool units = currentUnitSystem.unitsOn != 0;
    *forceUnit = units ? currentUnitSystem.forceUnit : 10;
    *lengthUnit = units ? currentUnitSystem.lengthUnit : 10;
}

void fillSectionUnitsList(WindowRef dialog, int16_t item, int16_t lengthUnit) {
    WindowRef list = getDialogItem(dialog, item);
    if (!list) return;
    clearControlStrings(list);
    for (const char* name : {"m", "cm", "mm", "ft", "in", "No Units"}) addControlString(list, name);
    const bool units = currentUnitSystem.unitsOn != 0;
    // An entry's position is the unit's code, so unit 2 selects "mm"; 10 or any other code falls
    // to entry 5, "No Units".
    setControlSelection(list, units && lengthUnit >= 0 && lengthUnit <= 4 ? lengthUnit : 5);
    if (!units) disableDialogItem(dialog, item);
}

int16_t sectionUnitsListChoice(WindowRef dialog, int16_t item) {
    const int32_t entry = getControlSelection(getDialogItem(dialog, item));
    return entry >= 0 && entry <= 4 ? (int16_t)entry : (int16_t)10;
}

bool sectionConstantsHaveUnits(int16_t lengthUnit) { return lengthUnit != 10 && currentUnitSystem.unitsOn != 0; }

void initSectionConstantUnits(int16_t forceUnit, int16_t lengthUnit) {
    SectionConstantUnits& u = sectionConstantUnits;
    const std::pair<ResultUnit*, int16_t> powers[] = {
        {&u.length, 1}, {&u.area, 2}, {&u.fourthPower, 4}, {&u.thirdPower, 3}, {&u.plasticThirdPower, 3}};
    // Each of these has a single length part and differs only in its exponent: with unit 1 the
    // fourth power reads as cm to the 4th.
    for (auto [record, exponent] : powers) {
        initResultUnitRecord(record, 1);
        setLengthPart(record, 0, lengthUnit, exponent);
    }
    // Force over length takes two parts: the force with a trailing slash, then the length with
    // exponent -1.
    ResultUnit& w = u.forcePerLength;
    initResultUnitRecord(&w, 2);
    w.kind[0] = 0;
    w.unitIndex[0] = w.refreshedIndex[0] = forceUnit;
    w.trailing[0] = '/';
    setLengthPart(&w, 1, lengthUnit, -1);
}

void clearSectionConstantUnit(WindowRef dialog, int16_t item) {
    auto at = shownUnits.find({dialog, item});
    if (at == shownUnits.end()) return;
    if (getDialogItem(dialog, item + sectionUnitItemOffset)) {
        // The picture is detached from its item before it is deleted, so the item never refers to
        // a freed bitmap.
        setStaticItemBitmap(dialog, item + sectionUnitItemOffset, nullptr);
        hideDialogItem(dialog, item + sectionUnitItemOffset);
    }
    if (at->second.picture) deleteGdiObject(at->second.picture);
    shownUnits.erase(at);
}

void showSectionConstant(WindowRef dialog, int16_t item, double value, const ResultUnit* unit) {
    if (value < -1e99 || value > 1e99) return;
    char text[64];
    snprintf(text, sizeof text, "%g", value);
    setDialogItemText(dialog, item, text);
    // The old label goes even when no new one follows; a null unit then leaves the bare value.
    clearSectionConstantUnit(dialog, item);
    const int16_t unitItem = item + sectionUnitItemOffset;
    if (!unit || !getDialogItem(dialog, unitItem)) return;
    PixelRect r = getDialogItemClientRect(dialog, item, nullptr);
    sketchText = text;
    measuredWidth = 0;
    // The one-pixel sketch serves only to run the measuring callback in a drawing context; its
    // bitmap is dropped at once.
    if (BitmapRef probe = drawSketchBitmap(1, 1, measureValueText)) deleteGdiObject(probe);
    // The label starts 5 pixels past the value's text and is cut at the item's right side.
    const int32_t left = std::min<int32_t>(r.left + measuredWidth + 5, r.right - 1);
    // With an item from 100 to 170 and a value 30 pixels wide, the label starts at 135 and is 35
    // wide. The limit of r.right - 1 keeps at least one pixel for a long value.
    moveWindow(getDialogItem(dialog, unitItem), left, r.top, r.right - left, r.bottom - r.top, true);
    sketchUnit = unit;
    BitmapRef picture = drawSketchBitmap(std::max<int32_t>(1, r.right - left), std::max<int32_t>(1, r.bottom - r.top),
                                         drawUnitLabel);
    if (!picture) return;
    // The label stands on the dialog's own face, as text drawn on it would.
    const ColorRef face = getWindowFaceColor(getDialogItem(dialog, item));
    std::vector<uint8_t> pixels((size_t)getBitmapStride(picture) * getBitmapHeight(picture));
    readBitmapPixels(picture, pixels.data(), (int32_t)pixels.size());
    // Pixels are four bytes with blue first, hence the face colour's shifts of 16, 8 and 0. Only
    // pure white is replaced, so the glyphs keep their own colours.
    for (size_t at = 0; at + 3 < pixels.size(); at += 4)
        if (pixels[at] == 255 && pixels[at + 1] == 255 && pixels[at + 2] == 255)
            pixels[at] = (uint8_t)(face >> 16), pixels[at + 1] = (uint8_t)(face >> 8), pixels[at + 2] = (uint8_t)face;
    writeBitmapPixels(picture, pixels.data(), (int32_t)pixels.size());
    // clearSectionConstantUnit has already erased any earlier entry, so no bitmap is lost by this
    // assignment.
    ShownUnit& shown = shownUnits[{dialog, item}];
    char label[128];
    formatUnitLabelText(*unit, false, label, sizeof label);
    shown.text = label;
    shown.picture = picture;
    setStaticItemBitmap(dialog, unitItem, picture);
    showDialogItem(dialog, unitItem);
}

void forgetSectionConstantUnits(WindowRef dialog) {
    // erase returns the next entry, so the iterator advances by hand only past entries of other
    // dialogs.
    for (auto at = shownUnits.begin(); at != shownUnits.end();)
        if (at->first.first == dialog) {
            if (at->second.picture) deleteGdiObject(at->second.picture);
            at = shownUnits.erase(at);
        } else {
            ++at;
        }
}

const char* shownSectionConstantUnit(WindowRef dialog, int16_t item) {
    auto at = shownUnits.find({dialog, item});
    // The text belongs to the map entry: the pointer ends with the label, at the next showing or
    // clearing of this item.
    return at == shownUnits.end() ? "" : at->second.text.c_str();
}
