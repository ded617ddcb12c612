// Frame member colours: the palette's swatches, dialogs 7072 and 7073 and the swatches
// of the bar of spans.
#include "greenhouse/member_colours.h"

#include "attributes/records/property_set_records.h"
#include "graphics/rendering/greenhouse_covers.h"
#include "graphics/rendering/model_drawing.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/span_settings_strip.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/font_cache.h"
#include "platform/interface_language.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "platform/window_wrappers.h"

#include <cstdio>
#include <vector>

// A row's position is the slot number used in memberColorCodes and choiceSets, so rows cannot be
// moved on their own. The last number is the group box's item id in dialog 7072, and the ids after
// it go to the radios and then the pictures: Rafter's 3 is followed by 4 to 8 and 9 to 13. Two
// groups therefore need ids at least eleven apart.
const MemberColourKind memberColourKinds[14] = {
    {"Rafter", "서까래", 151, "Rafter", 165, 3},
    {"Subsidiary Rafter", "보조 서까래", 152, "Sub Rafter", 166, 21},
    {"Purline", "도리", 153, "Purlin", 167, 41},
    {"Eave Purline", "곡부 도리", 154, "Eave Purline", 168, 241},
    {"Truss", "트러스", 155, "Truss", 169, 61},
    {"Cross Beam", "전후방 거치대", 156, "Truss Cross", 170, 81},
    {"Pillar", "기둥", 158, "Pillar", 171, 101},
    {"Buttress", "방풍벽 지지대", 160, "Buttress", 173, 141},
    {"Side Beam", "측면보", 161, "Side Beam", 174, 161},
    {"Truss Column", "트러스 소기둥", 157, "Truss Column", 176, 281},
    {"Truss Purline", "트러스 도리", 162, "Truss Purlin", 175, 261},
    {"Gate", "출입문", 159, "Gate", 172, 121},
    {"Ground Plane", "지반", 163, "Ground", 178, 181},
    {"Vinyl Cover", "비닐 커버", 164, "Vinyl Cover", 177, 201},
};

namespace {

struct PaletteEntry {
    int16_t code;
    uint8_t rgb[3];
};
// Codes and positions differ: code 6 sits at index 4, and there is no code 5. Lookups go through
// paletteIndex, and the swatches in colourState follow this same order.
constexpr PaletteEntry palette[8] = {{1, {205, 205, 205}}, {2, {156, 98, 0}},   {3, {156, 156, 255}},
                                     {4, {156, 205, 156}}, {6, {255, 255, 98}}, {11, {131, 131, 0}},
                                     {12, {205, 156, 0}},  {13, {205, 180, 131}}};
// The order of the radios: the fifth one stands for code 6, not 5.
constexpr int16_t memberCodes[5] = {1, 2, 3, 4, 6};
constexpr int16_t groundCodes[3] = {11, 12, 13};
constexpr int32_t swatchWidth = 21, swatchHeight = 15;

// These ids continue after the vinyl group's last picture, 201 + 10 = 211.
enum : int16_t { transparencyLabel = 212, transparencyList = 213, percentLabel = 214 };
enum : int16_t { choiceGroup = 3, firstChoiceRadio = 4, firstChoiceBitmap = 9 };
constexpr int32_t choiceWidthUnits = 200, choiceHeightUnits = 70;

// The swatches made once, and what the two dialogs work on and put back on Cancel.
struct MemberColourState {
    // By palette index, not by code; null where the bitmap could not be created.
    BitmapRef swatches[8];
    uint8_t loaded;
    int16_t keptCodes[memberColourSlotCount];
    int16_t keptTransparency;
    // One place for one setting, so a saved value has to be restored or given up before another
    // setting is saved.
    int16_t keptShortSetting;
    int16_t choiceSlot;          // the kind dialog 7073 is for
};
MemberColourState colourState{};

int16_t paletteIndex(int16_t code) {
    for (int16_t i = 0; i < 8; ++i)
        if (palette[i].code == code) return i;
    return -1;
}

void loadMemberColorSwatches() {
    if (colourState.loaded) return;
    std::vector<uint8_t> pixels;
    for (int16_t i = 0; i < 8; ++i) {
        BitmapRef b = createCompatibleBitmap(nullptr, swatchWidth, swatchHeight);
        if (!b) continue;
        // The row length is taken from the bitmap, while the x * 4 below counts on four bytes a
        // pixel.
        const int32_t stride = getBitmapStride(b);
        pixels.assign((size_t)(stride * swatchHeight), 0);
        const uint8_t* c = palette[i].rgb;
        // Code 1's light grey has a black frame; the others a frame of their fill darkened.
        const uint8_t frame[3] = {(uint8_t)(i == 0 ? 0 : c[0] / 2), (uint8_t)(i == 0 ? 0 : c[1] / 2),
                                  (uint8_t)(i == 0 ? 0 : c[2] / 2)};
        for (int32_t y = 0; y < swatchHeight; ++y)
            for (int32_t x = 0; x < swatchWidth; ++x) {
                const bool edge = x == 0 || y == 0 || x == swatchWidth - 1 || y == swatchHeight - 1;
                const uint8_t* p = edge ? frame : c;
                uint8_t* q = &pixels[(size_t)(y * stride + x * 4)];
                // The bitmap's bytes run blue, green, red, so the first and third parts change
                // places.
                q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = 0;
            }
        writeBitmapPixels(b, pixels.data(), (int32_t)pixels.size());
        colourState.swatches[i] = b;
    }
    // Set even when a bitmap could not be created, so the pass is not repeated and that swatch
    // stays null.
    colourState.loaded = 1;
}

int16_t slotOfSwatch(int16_t swatchItem) {
    for (int16_t k = 0; k < 14; ++k)
        if (memberColourKinds[k].barSwatch == swatchItem) return k;
    return -1;
}

void redrawWithNewColours() {
    showMemberColorSwatches();
    redrawGraphicView(0, false, true);
}

// Dialog 7072: two columns of seven groups; each group five radios, each with its swatch.
std::vector<DialogItemTemplate> frameMemberColorItems() {
    std::vector<DialogItemTemplate> items;
    items.push_back({itemHeadline, itemStaticText, "Frame Member Color", 6, 2, 368, 10, 0});
    for (int16_t k = 0; k < 14; ++k) {
        const MemberColourKind& m = memberColourKinds[k];
        // The first seven kinds fill the left column and the rest the right: kind 8 is in column
        // 1, row 1, at x 192 and y 47.
        const int16_t x = (int16_t)(6 + (k / 7) * 186), y = (int16_t)(14 + (k % 7) * 33);
        const int16_t choices = k == groundColourSlot ? 3 : 5;
        // The vinyl group closes the right column, so the extra height for its transparency row
        // runs into no other group.
        items.push_back({m.group, itemGroupBox, m.english, x, y, 182, (int16_t)(k == vinylColourSlot ? 46 : 31), 0});
        for (int16_t c = 0; c < choices; ++c) {
            const int16_t cx = (int16_t)(x + 6 + c * 35);
            // Radios take the ids right after the group and pictures the ids after the radios, so
            // where the pictures begin depends on the number of choices: 9 for Rafter, but 181 + 1
            // + 3 = 185 for Ground Plane. The frameMemberColorProc and initFrameMemberColorDialog
            // functions count in the same way.
            items.push_back({(int16_t)(m.group + 1 + c), itemRadioButton, "", cx, (int16_t)(y + 14), 10, 10,
                             c == 0 ? (uint32_t)itemStyleGroup : 0u});
            items.push_back({(int16_t)(m.group + 1 + choices + c), itemPicture, "", (int16_t)(cx + 11),
                             (int16_t)(y + 13), 14, 10, 0});
        }
        if (k == vinylColourSlot) {
            items.push_back({transparencyLabel, itemStaticText, "Transparancy", (int16_t)(x + 6), (int16_t)(y + 31), 50, 9, 0});
            items.push_back({transparencyList, itemComboBox, "", (int16_t)(x + 58), (int16_t)(y + 29), 44, 120, 0});
            items.push_back({percentLabel, itemStaticText, "%", (int16_t)(x + 104), (int16_t)(y + 31), 10, 9, 0});
        }
    }
    items.push_back({itemOk, itemDefaultButton, "O.K.", 6, 247, 60, 14, 0});
    items.push_back({itemCancel, itemPushButton, "Cancel", 72, 247, 60, 14, 0});
    return items;
}
// Has to stand before colourTemplates, which takes its data pointer and size: objects in one file
// are initialised in the order of their definitions. It is const because a later change could move
// the items away from that pointer.
const std::vector<DialogItemTemplate> frameColourItems = frameMemberColorItems();

// The ids written as numbers must agree with firstChoiceRadio and firstChoiceBitmap. The group's
// text is only a start; initMemberColorChoiceDialog replaces it with the name of the kind being
// edited.
constexpr DialogItemTemplate choiceItems[] = {
    {itemHeadline, itemStaticText, "Frame Member Color", 6, 2, 188, 10, 0},
    {choiceGroup, itemGroupBox, "Rafter", 6, 14, 188, 30, 0},
    {4, itemRadioButton, "", 12, 28, 10, 10, itemStyleGroup},
    {9, itemPicture, "", 23, 27, 14, 10, 0},
    {5, itemRadioButton, "", 47, 28, 10, 10, 0},
    {10, itemPicture, "", 58, 27, 14, 10, 0},
    {6, itemRadioButton, "", 82, 28, 10, 10, 0},
    {11, itemPicture, "", 93, 27, 14, 10, 0},
    {7, itemRadioButton, "", 117, 28, 10, 10, 0},
    {12, itemPicture, "", 128, 27, 14, 10, 0},
    {8, itemRadioButton, "", 152, 28, 10, 10, 0},
    {13, itemPicture, "", 163, 27, 14, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 40, 50, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 110, 50, 50, 14, 0},
};

const DialogTemplate colourTemplates[] = {
    {frameMemberColorTemplate, "Frame Member Color", 380, 265, frameColourItems.data(),
     (int32_t)frameColourItems.size(), nullptr},
    {memberColorChoiceTemplate, "Frame Member Color", choiceWidthUnits, choiceHeightUnits, choiceItems,
     (int32_t)(sizeof choiceItems / sizeof choiceItems[0]), nullptr},
};
// The count has to follow the number of entries in colourTemplates.
DialogTemplateTable colourTemplateTable(colourTemplates, 2);

// The radio of a code within a kind's buttons; the first item past them for a code
// outside its choices, which checks none.
int16_t radioOfCode(int16_t slot, int16_t firstRadio, int16_t code) {
    // With first radio 4, code 6 is found at position 4 and gives 8. Code 5 is in neither list and
    // gives 4 + 5 = 9 for a member kind, which the callers recognise as past the end.
    const int16_t* codes = nullptr;
    const int16_t n = memberColourChoices(slot, &codes);
    for (int16_t c = 0; c < n; ++c)
        if (codes[c] == code) return (int16_t)(firstRadio + c);
    return (int16_t)(firstRadio + n);
}

void initFrameMemberColorDialog(WindowRef dialog) {
    GreenhouseDefinition& d = greenhouseDefinition;
    loadMemberColorSwatches();
    applyHeadlineFont(dialog);
    if (greenhouseKoreanTexts) {
        setDialogItemText(dialog, itemHeadline, "부재 색상 선택");
        setDialogItemText(dialog, transparencyLabel, "투명도");
    }
    for (int16_t k = 0; k < 14; ++k) {
        const MemberColourKind& m = memberColourKinds[k];
        const int16_t* codes = nullptr;
        const int16_t n = memberColourChoices(k, &codes);
        if (greenhouseKoreanTexts) setDialogItemText(dialog, m.group, m.korean);
        // The pictures begin after the n radios, and memberColourSwatch supplies the bitmap for
        // the code at the same position.
        for (int16_t c = 0; c < n; ++c)
            setStaticItemBitmap(dialog, m.group + 1 + n + c, (GdiRef)memberColourSwatch(codes[c]));
        for (int16_t c = 0; c < n; ++c) setButtonState(dialog, m.group + 1 + c, 0);
        const int16_t radio = radioOfCode(k, (int16_t)(m.group + 1), d.memberColorCodes[k]);
        if (radio < m.group + 1 + n) setButtonState(dialog, radio, 1);
    }
    WindowRef list = getDialogItem(dialog, transparencyList);
    char text[16];
    for (int16_t p = 0; p <= 100; p += 10) {
        std::snprintf(text, sizeof text, "  %g", (double)p);
        addControlString(list, text);
    }
    selectComboItem(list, d.vinylTransparencyIndex);
    // Kept before the user can click: the dialog writes each choice straight into the definition,
    // so Cancel needs the former values.
    saveOrRestoreColourChoices(true);
}

// A click on a radio changes the code in the definition at once, but the property sets keep their
// colours until showFrameMemberColorDialog applies the codes after O.K.
intptr_t frameMemberColorProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    GreenhouseDefinition& d = greenhouseDefinition;
    if (message == msgInitDialog) {
        initFrameMemberColorDialog(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    // A command message carries the item id in the low 16 bits and the notification code in the
    // high 16.
    const int16_t item = (int16_t)(word & 0xffff);
    const uint16_t notification = (uint16_t)(word >> 16);
    if (item == itemOk) return endDialog(dialog, 1), 1;
    // -1 lies below the 1 that counts as acceptance, so the caller restores the kept choices. The
    // comma closes the dialog first and then returns 1 for a handled message.
    if (item == itemCancel) return endDialog(dialog, -1), 1;
    if (item == transparencyList) {
        onTransparencyComboChanged(getDialogItem(dialog, item), notification);
        return 1;
    }
    for (int16_t k = 0; k < 14; ++k) {
        const MemberColourKind& m = memberColourKinds[k];
        const int16_t* codes = nullptr;
        const int16_t n = memberColourChoices(k, &codes);
        // Lets through the radios of this group alone. Item 24 falls in group 21, whose radios are
        // 22 to 26, and so picks codes[2], which is code 3.
        if (item <= m.group || item > m.group + n) continue;
        d.memberColorCodes[k] = codes[item - m.group - 1];
        checkRadioButton(dialog, m.group + 1, m.group + n, item);
        return 1;
    }
    return 1;
}

void initMemberColorChoiceDialog(WindowRef dialog) {
    const int16_t slot = colourState.choiceSlot;
    const bool ground = slot == groundColourSlot;
    PixelRect table{}, own{};
    if (multiSpanBar) getWindowRect(getDialogItem(multiSpanBar, colourTableGroup), &table);
    getWindowRect(dialog, &own);
    // The dialog's own rectangle supplies only its size; the place is worked out from the colour
    // table's rectangle and the screen.
    const PixelPoint at = memberColorChoicePlace(table, own.right - own.left, own.bottom - own.top, getScreenWidth(),
                                                 getScreenHeight());
    moveWindowTo(dialog, (int16_t)at.x, (int16_t)at.y, 1);
    loadMemberColorSwatches();
    applyHeadlineFont(dialog);
    const int16_t* codes = nullptr;
    const int16_t n = memberColourChoices(slot, &codes);
    for (int16_t c = 0; c < n; ++c) setStaticItemBitmap(dialog, firstChoiceBitmap + c, (GdiRef)memberColourSwatch(codes[c]));
    // Ground has three choices, so the fourth and fifth radios, 7 and 8, and their pictures, 12
    // and 13, are hidden for it and shown for the other kinds.
    for (int16_t item : {12, 13, 7, 8}) showWindow(getDialogItem(dialog, item), ground ? showHide : showNormal);
    if (greenhouseKoreanTexts) setDialogItemText(dialog, itemHeadline, "부재 색상 선택");
    const MemberColourKind& m = memberColourKinds[slot];
    setDialogItemText(dialog, choiceGroup, greenhouseKoreanTexts ? m.korean : m.english);
    for (int16_t c = 0; c < 5; ++c) setButtonState(dialog, firstChoiceRadio + c, 0);
    const int16_t radio = radioOfCode(slot, firstChoiceRadio, greenhouseDefinition.memberColorCodes[slot]);
    if (radio < firstChoiceRadio + n) setButtonState(dialog, radio, 1);
    // Only the edited kind's code is kept, because this dialog changes nothing else in the
    // definition.
    saveOrRestoreShortSetting(&greenhouseDefinition.memberColorCodes[slot], true);
}

intptr_t memberColorChoiceProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        initMemberColorChoiceDialog(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    const int16_t item = (int16_t)(word & 0xffff);
    if (item == itemOk) return endDialog(dialog, 1), 1;
    if (item == itemCancel) return endDialog(dialog, -1), 1;
    const int16_t* codes = nullptr;
    const int16_t n = memberColourChoices(colourState.choiceSlot, &codes);
    // The limit follows the kind: for ground n is 3, so items 7 and 8 are refused and codes is not
    // read past its end.
    if (item < firstChoiceRadio || item >= firstChoiceRadio + n) return 0;
    greenhouseDefinition.memberColorCodes[colourState.choiceSlot] = codes[item - firstChoiceRadio];
    // The range spans all five radios even for ground, where the last two are hidden.
    checkRadioButton(dialog, firstChoiceRadio, firstChoiceRadio + 4, item);
    return 1;
}

}  // namespace

bool memberColourFill(int16_t code, uint8_t rgb[3]) {
    const int16_t i = paletteIndex(code);
    // On false the caller's rgb is left untouched.
    if (i < 0) return false;
    for (int k = 0; k < 3; ++k) rgb[k] = palette[i].rgb[k];
    return true;
}

BitmapRef memberColourSwatch(int16_t code) {
    const int16_t i = paletteIndex(code);
    if (i < 0) return nullptr;
    // Made on first use, so callers need no setup step. The result can still be null if that
    // bitmap could not be created.
    loadMemberColorSwatches();
    return colourState.swatches[i];
}

// Hands out a pointer to a constant array, so there is nothing to free. The counts 3 and 5 must
// match the arrays and also the number of radios laid out in frameMemberColorItems.
int16_t memberColourChoices(int16_t slot, const int16_t** codes) {
    *codes = slot == groundColourSlot ? groundCodes : memberCodes;
    return slot == groundColourSlot ? 3 : 5;
}

void initMemberColorDefaults() {
    GreenhouseDefinition& d = greenhouseDefinition;
    d.vinylTransparencyIndex = 8;
    // Ground starts at 13 because code 1 is not among its choices, and no radio would be checked
    // for it.
    for (int16_t k = 0; k < memberColourSlotCount; ++k) d.memberColorCodes[k] = k == groundColourSlot ? 13 : 1;
}

void showMemberColorSwatches() {
    if (!multiSpanBar) return;
    for (int16_t k = 0; k < 14; ++k) {
        BitmapRef swatch = memberColourSwatch(greenhouseDefinition.memberColorCodes[k]);
        // A code without a swatch leaves the picture that is already there.
        if (swatch) setStaticItemBitmap(multiSpanBar, memberColourKinds[k].barSwatch, (GdiRef)swatch);
    }
}

void showFrameMemberColorDialog() {
    const intptr_t result = runModalDialog(frameMemberColorTemplate, programFrameWindow(), frameMemberColorProc);
    // The definition already holds the new choices at this point. Accepting carries them to the
    // property sets and the views; otherwise the saved codes and transparency are written back.
    if (result >= 1) {
        applyMemberColourChoices();
        redrawWithNewColours();
        return;
    }
    saveOrRestoreColourChoices(false);
}

void showMemberColorChoiceDialog(int16_t swatchItem) {
    const int16_t slot = slotOfSwatch(swatchItem);
    if (slot < 0) return;
    // Set before the dialog runs, because both its initialisation and its clicks read the slot
    // from here.
    colourState.choiceSlot = slot;
    const intptr_t result = runModalDialog(memberColorChoiceTemplate, programFrameWindow(), memberColorChoiceProc);
    if (result >= 1) {
        applyMemberColourChoices();
        redrawWithNewColours();
    } else {
        saveOrRestoreShortSetting(&greenhouseDefinition.memberColorCodes[slot], false);
    }
}

void setSetColourBytes(PropertySet* set, double r, double g, double b) {
    // The parts run from 0 to 1 and the cast drops the fraction, so 0.5 becomes 127.
    set->colour[0] = (uint8_t)(r * 255.0);
    set->colour[1] = (uint8_t)(g * 255.0);
    set->colour[2] = (uint8_t)(b * 255.0);
}

// The sets get darker tones than the swatches: code 3 is 156, 156, 255 in the palette but 51, 51,
// 178 here. The code itself is stored in the fourth byte, and a code without a case changes that
// byte alone.
void setMemberKindColour(PropertySet* set, int16_t code) {
    if (!set) return;
    set->colour[3] = (uint8_t)code;
    switch (code) {
    case 1: {
        // Code 1 has two greys. These four sets, recognised by pointer, get 127 in each part;
        // other sets get 76.
        const bool light = set == memberKindSets[rafterSetEntry] || set == memberKindSets[purlinSetEntry] ||
                           set == memberKindSets[subsidiaryRafterSetEntry] || set == memberKindSets[eavePurlinSetEntry];
        const double grey = light ? 0.5 : 0.3;
        setSetColourBytes(set, grey, grey, grey);
        break;
    }
    case 2: setSetColourBytes(set, 0.4, 0.2, 0.0); break;
    case 3: setSetColourBytes(set, 0.2, 0.2, 0.7); break;
    case 4: setSetColourBytes(set, 0.2, 0.7, 0.2); break;
    case 6: setSetColourBytes(set, 0.6, 0.6, 0.0); break;
    default: break;
    }
}

namespace {

// The member-kind sets each choice colours, by entry of memberKindSets; -1 ends a row.
struct ChoiceSets {
    int16_t slot;
    int16_t entries[4];
};
// Slot 6, for example, colours the sets at entries 9, 7 and 19. Ground and vinyl, slots 12 and 13,
// have no row, since their colours do not go into member sets; updateCoverColour reads the vinyl
// code itself.
constexpr ChoiceSets choiceSets[] = {
    {0, {0, -1, -1, -1}},   {1, {1, -1, -1, -1}},   {2, {2, -1, -1, -1}},   {3, {3, -1, -1, -1}},
    {4, {10, 11, 12, 13}},  {5, {14, -1, -1, -1}},  {6, {9, 7, 19, -1}},    {7, {17, -1, -1, -1}},
    {8, {18, -1, -1, -1}},  {9, {16, -1, -1, -1}},  {10, {15, -1, -1, -1}}, {11, {4, 5, 8, -1}},
};

// A set no longer in the table is not touched.
PropertySet* liveMemberKindSet(int16_t entry) {
    PropertySet* set = memberKindSets[entry];
    return set && indexOfPropertySet(set) >= 0 ? set : nullptr;
}

}  // namespace

// Spreads the chosen codes to the property sets and the cover. A kind without a live set arrives
// as null, which setMemberKindColour ignores, so the call also works when only some sets exist.
void applyMemberColourChoices() {
    const GreenhouseDefinition& d = greenhouseDefinition;
    for (const ChoiceSets& c : choiceSets)
        for (int16_t e : c.entries)
            if (e >= 0) setMemberKindColour(liveMemberKindSet(e), d.memberColorCodes[c.slot]);
    setMemberKindColour(liveMemberKindSet(15), d.memberColorCodes[10]);
    updateCoverColour();
}

int16_t updateCoverColour() {
    const GreenhouseDefinition& d = greenhouseDefinition;
    struct CoverEntry {
        int16_t code;
        float rgb[3];
    };
    // One entry for each code in memberCodes. A code not listed leaves the cover's former colour,
    // while the opacity below is still written.
    constexpr CoverEntry covers[] = {{1, {0.8f, 0.8f, 0.8f}}, {2, {0.8f, 0.8f, 1.0f}}, {3, {0.7f, 0.7f, 1.0f}},
                                     {4, {0.3f, 0.8f, 1.0f}}, {6, {1.0f, 1.0f, 0.0f}}};
    for (const CoverEntry& c : covers)
        if (c.code == d.memberColorCodes[vinylColourSlot])
            for (int k = 0; k < 3; ++k) coverMaterialColor[k] = c.rgb[k];
    // The index counts from 1 in steps of a tenth: 1 is opaque, the default 8 gives 1 - 0.7 = 0.3,
    // and 11 gives 0.
    coverMaterialColor[3] = (float)(1.0 - (d.vinylTransparencyIndex - 1) * 0.1);
    return (int16_t)(d.vinylTransparencyIndex - 1);
}

void saveOrRestoreColourChoices(bool save) {
    GreenhouseDefinition& d = greenhouseDefinition;
    for (int16_t k = 0; k < memberColourSlotCount; ++k) {
        if (save) colourState.keptCodes[k] = d.memberColorCodes[k];
        else d.memberColorCodes[k] = colourState.keptCodes[k];
    }
    if (save) colourState.keptTransparency = d.vinylTransparencyIndex;
    else d.vinylTransparencyIndex = colourState.keptTransparency;
}

void saveOrRestoreShortSetting(int16_t* setting, bool save) {
    if (save) colourState.keptShortSetting = *setting;
    else *setting = colourState.keptShortSetting;
}

void onTransparencyComboChanged(WindowRef combo, uint16_t notification) {
    if (notification != notifySelectionChange) return;
    // While the flag is up, both dialog procedures return at once. The former value goes back
    // afterwards, not zero, so a suppression begun by a caller stays in force.
    const uint8_t suppressed = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    // Stored one above the control's selection; updateCoverColour takes that one off again.
    greenhouseDefinition.vinylTransparencyIndex = (int16_t)(getControlSelection(combo) + 1);
    messageSuppressionFlag = suppressed;
}

PixelPoint memberColorChoicePlace(const PixelRect& table, int32_t width, int32_t height, int32_t screenWidth,
                                  int32_t screenHeight) {
    PixelPoint at;
    // Lines up the right edges: a table ending at 500 and a width of 300 give x 200. If the table
    // reaches the screen's right edge or passes it, the dialog ends at the screen's edge instead.
    at.x = table.right < screenWidth ? table.right - width : screenWidth - width;
    at.y = table.top + 20;
    // With the table's top at 700, a height of 120 and a screen of 800, the bottom would be 840,
    // so y becomes 800 - 120 - 20 = 660.
    if (height + table.top + 20 > screenHeight) at.y = screenHeight - height - 20;
    return at;
}
