// The bar of a house of spans. Its controls are filled from the definition on every
// creation; each command changes the definition and, for most controls, rebuilds the house.
#include "greenhouse/span_settings_strip.h"

#include "greenhouse/bar_hover_annotations.h"

#include "greenhouse/definition_bar.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/member_colours.h"
#include "greenhouse/model_configuration_window.h"
#include "greenhouse/picked_member_panels.h"
#include "greenhouse/section_catalogues.h"
#include "greenhouse/truss_panels.h"

#include "model/model_file_layout.h"
#include "model/model_records.h"

#include "platform/device_contexts.h"
#include "platform/dialog_item_pointer.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/interface_language.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "platform/repeating_timers.h"
#include "platform/window_wrappers.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The texts here are the first ones shown; createMultiSpanBar writes those of the chosen language
// over them. The two radios of a pair are checked through a call that names only the first and the
// last item, so their numbers must stay next to each other.
constexpr DialogItemTemplate stripItems[] = {
    {spansHouseTypeGroup, itemGroupBox, "Type of House", 2, 2, 86, 94, 0},
    {spansCountLabel, itemStaticText, "Sets", 8, 16, 30, 9, 0},
    {spansCountList, itemComboBox, "", 40, 14, 40, 90, 0},
    {spansTenMultiRadio, itemRadioButton, "10-Multi-1", 8, 34, 76, 10, 0},
    {spansTwelveMultiRadio, itemRadioButton, "12-Multi-1", 8, 48, 76, 10, 0},
    {spansRoofGroup, itemGroupBox, "Roof style", 92, 2, 76, 94, 0},
    {spansSingleRoofRadio, itemRadioButton, "Single Roof", 98, 16, 66, 10, 0},
    {spansDoubleRoofRadio, itemRadioButton, "Double Roof", 98, 30, 66, 10, 0},
    {spansShieldGroup, itemGroupBox, "Wind Shield", 172, 2, 300, 94, 0},
    {spansWidthLabel, itemStaticText, "Width Determination", 178, 14, 110, 9, 0},
    {spansAutomaticRadio, itemRadioButton, "Automatic", 178, 28, 58, 10, 0},
    {spansAutomaticWidthText, itemStaticText, "(0.000 m)", 238, 29, 60, 9, 0},
    {spansSpecifiedRadio, itemRadioButton, "Specified", 178, 42, 58, 10, 0},
    {spansSpecifiedWidthText, itemStaticText, "(0.000 m)", 238, 43, 60, 9, 0},
    {spansButtressTypeLabel, itemStaticText, "Buttress Type", 178, 58, 110, 9, 0},
    {spansHorizontalButtressRadio, itemRadioButton, "Horizontal", 178, 70, 58, 10, 0},
    {spansSlantButtressRadio, itemRadioButton, "Slant", 238, 70, 50, 10, 0},
    {spansButtressCountLabel, itemStaticText, "Num of Buttr", 178, 84, 56, 9, 0},
    {spansButtressCountList, itemComboBox, "", 238, 82, 40, 60, 0},
    {spansButtressPositionLabel, itemStaticText, "Buttress Position", 306, 14, 80, 9, 0},
    {spansButtress1Label, itemStaticText, "Buttr 1", 306, 30, 36, 9, 0},
    {spansButtress1Item, itemEdit, "", 344, 28, 40, 12, 0},
    {spansButtress2Label, itemStaticText, "Buttr 2", 306, 46, 36, 9, 0},
    {spansButtress2Item, itemEdit, "", 344, 44, 40, 12, 0},
    {spansButtress3Label, itemStaticText, "Buttr 3", 306, 62, 36, 9, 0},
    {spansButtress3Item, itemEdit, "", 344, 60, 40, 12, 0},
    {spansButtressSectionLabel, itemStaticText, "Buttr Section", 390, 14, 76, 9, 0},
    {spansButtressSectionList, itemComboBox, "", 390, 28, 60, 80, 0},
    {spansButtressSectionButton, itemPushButton, "<", 452, 28, 14, 12, 0},
    {spansColumnGroup, itemGroupBox, "Column Section", 476, 2, 96, 30, 0},
    {spansColumnList, itemComboBox, "", 480, 14, 70, 80, 0},
    {spansColumnButton, itemPushButton, "<", 552, 14, 14, 12, 0},
    {spansCrossBeamGroup, itemGroupBox, "", 476, 33, 96, 31, 0},
    {spansCrossBeamCheck, itemCheckBox, "Cross beam", 480, 38, 86, 10, 0},
    {spansCrossBeamList, itemComboBox, "", 480, 49, 70, 80, 0},
    {spansCrossBeamButton, itemPushButton, "<", 552, 49, 14, 12, 0},
    {spansSideBeamGroup, itemGroupBox, "", 476, 65, 96, 31, 0},
    {spansSideBeamCheck, itemCheckBox, "Side beam", 480, 70, 86, 10, 0},
    {spansSideBeamList, itemComboBox, "", 480, 81, 70, 80, 0},
    {spansSideBeamButton, itemPushButton, "<", 552, 81, 14, 12, 0},
    {spansSubsidiaryGroup, itemGroupBox, "Subsidiary rafter", 576, 2, 120, 60, 0},
    {spansSubsidiaryCountLabel, itemStaticText, "Sub between main", 582, 14, 70, 9, 0},
    {spansSubsidiaryCountList, itemComboBox, "", 654, 12, 36, 100, 0},
    {spansSubsidiarySectionLabel, itemStaticText, "Section", 582, 30, 40, 9, 0},
    {spansSubsidiarySectionList, itemComboBox, "", 582, 42, 86, 80, 0},
    {spansSubsidiaryButton, itemPushButton, "<", 672, 42, 14, 12, 0},
    {spansEavePurlinGroup, itemGroupBox, "Eave Purline Sec.", 576, 64, 120, 32, 0},
    {spansEavePurlinList, itemComboBox, "", 582, 76, 86, 80, 0},
    {spansEavePurlinButton, itemPushButton, "<", 672, 76, 14, 12, 0},
    {spansTrussGroup, itemGroupBox, "Truss Configuration", 700, 2, 150, 94, 0},
    {spansTrussPanelLabel, itemStaticText, "No of spans", 706, 14, 60, 9, 0},
    {spansTrussPanelList, itemComboBox, "", 770, 12, 40, 100, 0},
    {spansTopSpaceLabel, itemStaticText, "Top space", 706, 30, 60, 9, 0},
    {spansTopSpaceItem, itemEdit, "", 770, 28, 40, 12, 0},
    {spansTrussHeightLabel, itemStaticText, "Height", 706, 46, 60, 9, 0},
    {spansTrussHeightItem, itemEdit, "", 770, 44, 40, 12, 0},
    {spansCropHeightText, itemStaticText, "(Crop Height)", 706, 62, 140, 9, 0},
    {spansDiagonalDirLabel, itemStaticText, "Diagonal Dir.", 706, 78, 60, 9, 0},
    {spansDiagonalMRadio, itemRadioButton, "M", 770, 77, 30, 10, 0},
    {spansDiagonalWRadio, itemRadioButton, "W", 804, 77, 30, 10, 0},
    {spansTrussSectionGroup, itemGroupBox, "Truss Section", 854, 2, 272, 94, 0},
    {spansUpperChordLabel, itemStaticText, "Upper ch", 860, 16, 40, 9, 0},
    {spansUpperChordList, itemComboBox, "", 902, 14, 70, 80, 0},
    {spansUpperChordButton, itemPushButton, "<", 974, 14, 14, 12, 0},
    {spansLowerChordLabel, itemStaticText, "Lower ch", 860, 36, 40, 9, 0},
    {spansLowerChordList, itemComboBox, "", 902, 34, 70, 80, 0},
    {spansLowerChordButton, itemPushButton, "<", 974, 34, 14, 12, 0},
    {spansDiagonalLabel, itemStaticText, "Diagonal", 860, 56, 40, 9, 0},
    {spansDiagonalList, itemComboBox, "", 902, 54, 70, 80, 0},
    {spansDiagonalButton, itemPushButton, "<", 974, 54, 14, 12, 0},
    {spansVerticalLabel, itemStaticText, "Vetical", 994, 16, 40, 9, 0},
    {spansVerticalList, itemComboBox, "", 1036, 14, 70, 80, 0},
    {spansVerticalButton, itemPushButton, "<", 1108, 14, 14, 12, 0},
    {spansTrussPurlinLabel, itemStaticText, "Purline", 994, 36, 40, 9, 0},
    {spansTrussPurlinList, itemComboBox, "", 1036, 34, 70, 80, 0},
    {spansTrussPurlinButton, itemPushButton, "<", 1108, 34, 14, 12, 0},
    {spansTrussColumnLabel, itemStaticText, "Column", 994, 56, 40, 9, 0},
    {spansTrussColumnList, itemComboBox, "", 1036, 54, 70, 80, 0},
    {spansTrussColumnButton, itemPushButton, "<", 1108, 54, 14, 12, 0},
    // The colour table: two columns of seven kinds, each label with its swatch button.
    {colourTableGroup, itemGroupBox, "Color Table", 1130, 2, 150, 94, 0},
#define COLOUR_ROW(label, swatch, text, column, row)                                                                    \
    {label, itemStaticText, text, (int16_t)(1134 + (column) * 73), (int16_t)(13 + (row) * 11), 50, 9, 0},             \
        {swatch, itemPushButton, "", (int16_t)(1185 + (column) * 73), (int16_t)(12 + (row) * 11), 18, 10, 0}
    COLOUR_ROW(151, 165, "Rafter", 0, 0), COLOUR_ROW(152, 166, "Sub Rafter", 0, 1),
    COLOUR_ROW(153, 167, "Purlin", 0, 2), COLOUR_ROW(154, 168, "Eave Purline", 0, 3),
    COLOUR_ROW(155, 169, "Truss", 0, 4), COLOUR_ROW(156, 170, "Truss Cross", 0, 5),
    COLOUR_ROW(157, 176, "Truss Column", 0, 6), COLOUR_ROW(158, 171, "Pillar", 1, 0),
    COLOUR_ROW(159, 172, "Gate", 1, 1), COLOUR_ROW(160, 173, "Buttress", 1, 2),
    COLOUR_ROW(161, 174, "Side Beam", 1, 3), COLOUR_ROW(162, 175, "Truss Purlin", 1, 4),
    COLOUR_ROW(163, 178, "Ground", 1, 5), COLOUR_ROW(164, 177, "Vinyl Cover", 1, 6),
#undef COLOUR_ROW
};
// The two radio texts are fillers: the dialog's start replaces them with the two rafter counts
// offered.
constexpr DialogItemTemplate rafterLineItems[] = {
    {itemHeadline, itemStaticText, "Adjustment of rafter lines", 6, 4, 188, 10, 0},
    {rafterLineLabel, itemStaticText, "Adjust the number of rafters compatible to subsidiary.", 6, 18, 188, 18, 0},
    {rafterLineGroup, itemGroupBox, "Acceptable Number of Rafter Lines", 6, 38, 188, 36, 0},
    {rafterLineLowerRadio, itemRadioButton, "numRafter1", 14, 52, 70, 10, itemStyleGroup},
    {rafterLineUpperRadio, itemRadioButton, "numRafter2", 100, 52, 70, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 40, 80, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 110, 80, 50, 14, 0},
};
// The item counts are worked from the arrays, so an item added above needs no change here; a
// further template does need the table's count raised.
const DialogTemplate stripTemplates[] = {
    {spanSettingsTemplate, "", 1284, 100, stripItems, (int32_t)(sizeof stripItems / sizeof stripItems[0]), nullptr},
    {rafterLineTemplate, "Adjustment of rafter lines", 200, 100, rafterLineItems,
     (int32_t)(sizeof rafterLineItems / sizeof rafterLineItems[0]), nullptr},
};
DialogTemplateTable stripTemplateTable(stripTemplates, 2);

// Only items with a caption of their own are listed. Lists and fields get their contents
// elsewhere, and the crop height and colour labels are written separately.
const struct {
    int16_t item;
    const char* english;
    const char* korean;
} stripTexts[] = {
    {spansHouseTypeGroup, "Type of House", "연동 하우스 형식"}, {spansCountLabel, "Sets", "연동수"},
    {spansTenMultiRadio, "10-Multi-1", "10-연동-1형"},         {spansTwelveMultiRadio, "12-Multi-1", "12-연동-1형"},
    {spansRoofGroup, "Roof style", "지붕 형식"},               {spansSingleRoofRadio, "Single Roof", "단식 지붕"},
    {spansDoubleRoofRadio, "Double Roof", "복식 지붕"},         {spansShieldGroup, "Wind Shield", "방풍벽 구성"},
    {spansWidthLabel, "Width Determination", "방풍벽 폭 결정"}, {spansAutomaticRadio, "Automatic", "자동 결정"},
    {spansSpecifiedRadio, "Specified", "값 지정"},
    {spansButtressTypeLabel, "Buttress Type", "방풍벽 지지대 형식"},
    {spansHorizontalButtressRadio, "Horizontal", "수평 지대대"}, {spansSlantButtressRadio, "Slant", "경사 지지대"},
    {spansButtressCountLabel, "Num of Buttr", "지지대 수"},     {spansButtressPositionLabel, "Buttress Position", "지지대 높이"},
    {spansButtress1Label, "Buttr 1", "1 단"},                  {spansButtress2Label, "Buttr 2", "2 단"},
    {spansButtress3Label, "Buttr 3", "3 단"},                  {spansButtressSectionLabel, "Buttr Section", "지지대 단면"},
    {spansColumnGroup, "Column Section", "기둥 단면"},          {spansCrossBeamCheck, "Cross beam", "전후방 거치대"},
    {spansSideBeamCheck, "Side beam", "측면 보"},               {spansSubsidiaryGroup, "Subsidiary rafter", "보조 서까래 배치"},
    {spansSubsidiaryCountLabel, "Sub between main", "주서까래 사이 배치 수"},
    {spansSubsidiarySectionLabel, "Section", "단면 치수"},      {spansEavePurlinGroup, "Eave Purline Sec.", "곡부도리 단면"},
    {spansTrussGroup, "Truss Configuration", "트러스 구성"},    {spansTrussPanelLabel, "No of spans", "경간 수"},
    {spansTopSpaceLabel, "Top space", "상현 공간"},             {spansTrussHeightLabel, "Height", "상하현 높이"},
    {spansDiagonalDirLabel, "Diagonal Dir.", "사재 방향"},      {spansTrussSectionGroup, "Truss Section", "트러스 부재 단면"},
    {spansUpperChordLabel, "Upper ch", "상현재"},               {spansLowerChordLabel, "Lower ch", "하현재"},
    {spansDiagonalLabel, "Diagonal", "사재"},                   {spansVerticalLabel, "Vetical", "수직재"},
    {spansTrussPurlinLabel, "Purline", "트러스도리"},           {spansTrussColumnLabel, "Column", "소기둥"},
};

// A section list of the bar: its catalogue, the member kind whose set and stored section
// record it edits (the two numbers agree for these kinds), and its "<" button.
struct SectionListRow {
    // The number of the list's control, by which a selection finds its row.
    int16_t list;
    SectionCatalogueKind catalogue;
    // Indexes both storedMemberSection and memberKindSets, so a row is right only where the two
    // numberings agree.
    int16_t record;
    int16_t button;
    // The rebuild a catalogue row chosen asks for; the column's keeps the load sets.
    int16_t rebuildMode;
    // When true, rebuildHouse leaves the load sets in place.
    bool keepsLoadSets;
};
// Drives the filling, the selection and the commands of the section lists alike. The two chords
// share a catalogue but have records of their own, 10 and 11, so choosing one leaves the other as
// it was.
constexpr SectionListRow sectionListRows[] = {
    {spansColumnList, columnCatalogue, 9, spansColumnButton, 1, true},
    {spansSubsidiarySectionList, subsidiaryRafterCatalogue, 1, spansSubsidiaryButton, 0, false},
    {spansUpperChordList, trussChordCatalogue, 10, spansUpperChordButton, 1, false},
    {spansLowerChordList, trussChordCatalogue, 11, spansLowerChordButton, 1, false},
    {spansDiagonalList, trussDiagonalCatalogue, 12, spansDiagonalButton, 1, false},
    {spansVerticalList, trussVerticalCatalogue, 13, spansVerticalButton, 1, false},
    {spansCrossBeamList, crossBeamCatalogue, 14, spansCrossBeamButton, 1, false},
    {spansSideBeamList, sideBeamCatalogue, 18, spansSideBeamButton, 0, false},
    {spansTrussColumnList, trussColumnCatalogue, 16, spansTrussColumnButton, 1, false},
    {spansTrussPurlinList, trussPurlinCatalogue, 15, spansTrussPurlinButton, 1, false},
    {spansButtressSectionList, buttressCatalogue, 17, spansButtressSectionButton, 0, false},
    {spansEavePurlinList, eavePurlinCatalogue, eavePurlinSectionRecord, spansEavePurlinButton, 0, false},
};

// Null means that the item is no section list; the command handler then tries the buttons.
const SectionListRow* sectionRowOfList(int16_t list) {
    for (const SectionListRow& r : sectionListRows)
        if (r.list == list) return &r;
    return nullptr;
}
const SectionListRow* sectionRowOfButton(int16_t button) {
    for (const SectionListRow& r : sectionListRows)
        if (r.button == button) return &r;
    return nullptr;
}

// Filled by position, so a field added to the structure needs its value at the same place here. An
// index of -1 in framedRect or framedSwatch stands for nothing framed.
SpanSettingsStripState stripState = {0, 0, {0, 0, 0, 0}, 0, {}, 0, -1, -1, 0, 0, "", {0, 0}, 0, 0, 0, -1, {0, 0, 0, 0}, {-1000, -1000}};

// Values the bar's own writing puts in a control are no command.
struct QuietStrip {
    // The flag's former value is kept rather than cleared at the end, so these objects can nest:
    // createMultiSpanBar holds one while updateButtressHeightItems makes and ends another.
    uint8_t kept;
    QuietStrip() : kept(messageSuppressionFlag) { messageSuppressionFlag = 1; }
    ~QuietStrip() { messageSuppressionFlag = kept; }
};

// The edges count as inside, so a point on an edge shared by two rectangles is in both; the search
// below then takes the first.
bool insideRect(const PixelRect& r, int32_t x, int32_t y) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// The pointer over the bar's face or a label: the item under it framed while it is there.
void stripPointerMoved(int32_t x, int32_t y) {
    // While a button is held the pointer is dragging something, and the frames stay as they are.
    if (isMouseButtonDown()) return;
    // Off the swatches, on the bar's face: no swatch is under the pointer.
    frameSwatchHover(multiSpanBar, -1);
    int16_t over = -1;
    for (int16_t k = 0; k < stripState.hoverRectCount && over < 0; ++k)
        if (insideRect(stripState.hoverRects[k], x, y)) over = k;
    // Frames are drawn by toggling, so drawing the same one again would wipe it out.
    if (over == stripState.framedRect) return;
    // The hover rectangles' order, as recordHoverRects lays them.
    constexpr int16_t codes[] = {barHoverTrussPanels,     barHoverTopSpace,    barHoverTrussHeight, barHoverCropHeight,
                                 barHoverButtress1,       barHoverButtress2,   barHoverButtress3,   barHoverShieldWidth,
                                 barHoverColumnSection,   barHoverCrossBeam,   barHoverSideBeam,
                                 barHoverSubsidiaryRafter, barHoverEavePurlin, barHoverUpperChord,  barHoverLowerChord,
                                 barHoverDiagonal,        barHoverVertical,    barHoverTrussPurlin, barHoverTrussColumn,
                                 barHoverButtressSection};
    // Code 0 stands for no item, which is also what an index past the table gives.
    const int16_t code = over >= 0 && over < (int16_t)(sizeof codes / sizeof codes[0]) ? codes[over] : (int16_t)0;
    // Leaves before anything is stored, so an item that takes no hover at present changes neither
    // the frame nor the annotation.
    if (over >= 0 && !multiSpanItemTakesHover(code)) return;
    stripState.framedRect = over;
    frameMultiSpanBarItem(over >= 0 ? &stripState.hoverRects[over] : nullptr);
    // Without an item the annotation goes as well; frameMultiSpanBarItem has by then removed the
    // frame.
    if (code) showBarItemAnnotation(code, false);
    else clearBarItemHover();
}

intptr_t stripProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgMouseMove && window == multiSpanBar) {
        // The client coordinates are packed in the two halves of the message's value and are
        // signed, since a pointer may lie left of or above the origin.
        stripPointerMoved(lowWordSigned(lng), highWordSigned(lng));
        return 1;
    }
    if (message == msgCommand && window == multiSpanBar) {
        // The low half of the word is the item's number and the high half its notification.
        handleMultiSpanBarCommand((int16_t)(word & 0xffff), (uint16_t)(word >> 16));
        // The configuration window follows after each command from the user, but not while the bar
        // writes its own controls.
        if (!messageSuppressionFlag) refreshModelConfigurationWindow();
        return 1;
    }
    return message == msgInitDialog ? 1 : 0;
}

// The short number format drops trailing zeros, so 1.50 appears as "1.5 m".
void setWidthText(int16_t item, double width) {
    char text[48];
    std::snprintf(text, sizeof text, "%g m", width);
    setDialogItemText(multiSpanBar, item, text);
}

void showCropHeight() {
    const GreenhouseDefinition& d = greenhouseDefinition;
    // What remains below the truss: a side height of 4 with a truss of 0.4 and a top space of 0.2
    // leaves 3.4. It must be worked again whenever one of the three changes.
    stripState.cropHeight = d.sideHeight - d.trussHeight - d.trussTopSpace;
    char text[64];
    std::snprintf(text, sizeof text, greenhouseKoreanTexts ? "재배높이: %g m" : "Crop Height: %g m", stripState.cropHeight);
    setDialogItemText(multiSpanBar, spansCropHeightText, text);
}

// The crest-width group of the single-span bar edits the shield width of a house of
// spans: open to typing only while the width is specified.
void followShieldChoiceOnDefinitionBar(bool automatic) {
    // The single-span bar may be closed, and then there is nothing to open or close.
    if (!definitionBar) return;
    for (int16_t item : {int16_t(42), int16_t(barCrestWidthItem), int16_t(barCrestWidthList)}) {
        if (automatic) disableDialogItem(definitionBar, item);
        else enableDialogItem(definitionBar, item);
    }
}

const char* otherText() { return greenhouseKoreanTexts ? "기타" : "Other"; }

// Clears the list before the entries are added, so that filling it again for another language does
// not double them. A missing control is passed by.
void fillList(int16_t list, auto&& entries) {
    WindowRef combo = getDialogItem(multiSpanBar, list);
    if (!combo) return;
    clearControlStrings(combo);
    entries(combo);
}

void fillMultiSpanBarLists() {
    char text[256];
    // Twenty entries, the same limit as applySpanCount checks; position p stands for p + 1 sets.
    fillList(spansCountList, [&](WindowRef combo) {
        for (int n = 1; n <= 20; ++n) {
            std::snprintf(text, sizeof text, "%d", n);
            addControlString(combo, text);
        }
    });
    // Each list holds its catalogue's rows in order, so a position is also a row index. The last
    // entry, at position c.count, is the one for sections found in no row.
    for (const SectionListRow& r : sectionListRows) {
        auto fillSections = [&](WindowRef combo) {
            const SectionCatalogue c = sectionCatalogue(r.catalogue);
            for (int16_t i = 0; i < c.count; ++i) {
                formatMemberSectionText(c.rows[i], text, sizeof text);
                addControlString(combo, text);
            }
            addControlString(combo, otherText());
        };
        fillList(r.list, fillSections);
        // The list of subsidiary counts is filled along the way. Its first entry is "None", so the
        // position equals the count, from 0 to 8.
        if (r.list == spansColumnList) {
            fillList(spansSubsidiaryCountList, [&](WindowRef combo) {
                addControlString(combo, greenhouseKoreanTexts ? "없음" : "None");
                for (int n = 1; n <= 8; ++n) {
                    std::snprintf(text, sizeof text, "%d", n);
                    addControlString(combo, text);
                }
            });
        }
    }
    // Position p stands for p + 1 buttresses.
    fillList(spansButtressCountList, [&](WindowRef combo) {
        for (const char* t : {"1", "2", "3"}) addControlString(combo, t);
    });
    // The entries show what trussPanelChoice gives, so a position must be turned into a panel
    // count through that function and not by adding 1.
    fillList(spansTrussPanelList, [&](WindowRef combo) {
        for (int16_t k = 0; k < trussPanelChoiceCount; ++k) {
            std::snprintf(text, sizeof text, "%d", trussPanelChoice(k));
            addControlString(combo, text);
        }
    });
}

// The catalogue's rows are in mm; the house keeps its sections in its section unit.
double catalogueToHouseSectionRatio() {
    // Multiplies a catalogue size to give the house's: with sections kept in centimetres it is
    // 0.001 / 0.01 = 0.1, and a 48 mm tube becomes 4.8.
    return metresPerLengthUnit(defaultSectionLengthUnit) / metresPerLengthUnit(houseSetup.sectionUnit);
}

void selectSectionEntry(const SectionListRow& r) {
    const SectionCatalogue c = sectionCatalogue(r.catalogue);
    // A copy is scaled back to the catalogue's unit for the comparison; the stored section itself
    // must stay in the house's unit.
    SectionSpec s = storedMemberSection(greenhouseDefinition, r.record);
    scaleSectionSpec(s, s, 1 / catalogueToHouseSectionRatio());
    // selectComboItem counts from 1, while the positions read back with getControlSelection count
    // from 0, hence the added 1.
    selectComboItem(getDialogItem(multiSpanBar, r.list), (int16_t)(findCatalogueSection(c.count, c.rows, s) + 1));
}

void selectMultiSpanBarValues() {
    const GreenhouseDefinition& d = greenhouseDefinition;
    // The list counts sets, and a double roof has two spans in each: 6 spans are shown as 3.
    const int16_t shown = houseSetup.isDoubleRoof ? (int16_t)(houseSetup.spanCount / 2) : houseSetup.spanCount;
    selectComboItem(getDialogItem(multiSpanBar, spansCountList), shown);
    // "None" is entry 1, so two subsidiaries select entry 3.
    selectComboItem(getDialogItem(multiSpanBar, spansSubsidiaryCountList), (int16_t)(d.subsidiaryRafterCount + 1));
    // A panel count that is not among the choices selects nothing and leaves the list as it was.
    for (int16_t k = 0; k < trussPanelChoiceCount; ++k)
        if (trussPanelChoice(k) == d.trussPanelCount) selectComboItem(getDialogItem(multiSpanBar, spansTrussPanelList), (int16_t)(k + 1));
    for (const SectionListRow& r : sectionListRows) selectSectionEntry(r);
}

PixelRect itemRect(int16_t item) {
    PixelRect r = {0, 0, 0, 0};
    getDialogItemClientRect(multiSpanBar, item, &r);
    return r;
}

// An item's own control takes the pointer's events itself: it tells the bar at its middle,
// as the bar's face would hear the pointer there.
void stripControlPointerHook(WindowRef bar, int16_t item) {
    // The hook is for this bar alone; an item number of another window could stand for something
    // else.
    if (bar != multiSpanBar) return;
    PixelRect r{};
    getDialogItemClientRect(bar, item, &r);
    stripPointerMoved((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void recordHoverRects() {
    // These controls would otherwise swallow the pointer's moves. The rectangles themselves are
    // laid further down, in an order of their own.
    for (int16_t item : {spansTrussPanelList, spansTopSpaceItem, spansTrussHeightItem, spansButtress1Item,
                         spansButtress2Item, spansButtress3Item, spansColumnButton, spansSubsidiaryButton,
                         spansUpperChordButton, spansLowerChordButton, spansDiagonalButton, spansVerticalButton,
                         spansCrossBeamButton, spansSideBeamButton, spansTrussColumnButton, spansTrussPurlinButton,
                         spansButtressSectionButton})
        watchDialogItemPointer(multiSpanBar, item, stripControlPointerHook);
    // The rectangles must follow the codes in stripPointerMoved one for one: four of the truss,
    // three buttress heights, the shield width, five groups, six truss sections and the buttress
    // section, 20 in all.
    int16_t n = 0;
    PixelRect* out = stripState.hoverRects;
    const PixelRect truss = itemRect(spansTrussGroup);
    for (int16_t item : {spansTrussPanelList, spansTopSpaceItem, spansTrussHeightItem, spansCropHeightText}) {
        const PixelRect r = itemRect(item);
        // Each row reaches across the truss group, so the label answers to the pointer as well as
        // its field.
        out[n++] = {truss.left + 3, r.top, truss.right - 5, r.bottom};
    }
    const PixelRect position = itemRect(spansButtressPositionLabel);
    for (int16_t item : {spansButtress1Item, spansButtress2Item, spansButtress3Item}) {
        const PixelRect r = itemRect(item);
        // The column under "Buttress Position" is as wide as that label, and each field gives its
        // row the height.
        out[n++] = {position.left, r.top, position.right, r.bottom};
    }
    out[n++] = shieldWidthHoverRect(itemRect(spansWidthLabel), itemRect(spansSpecifiedWidthText));
    for (int16_t group : {spansColumnGroup, spansCrossBeamGroup, spansSideBeamGroup, spansSubsidiaryGroup, spansEavePurlinGroup})
        out[n++] = itemRect(group);
    const int16_t rows[6][2] = {{spansUpperChordLabel, spansUpperChordButton}, {spansLowerChordLabel, spansLowerChordButton},
                                {spansDiagonalLabel, spansDiagonalButton},     {spansVerticalLabel, spansVerticalButton},
                                {spansTrussPurlinLabel, spansTrussPurlinButton}, {spansTrussColumnLabel, spansTrussColumnButton}};
    for (const auto& row : rows) {
        const PixelRect label = itemRect(row[0]), button = itemRect(row[1]);
        // One pixel more all round than the span from the label to the button, so the frame does
        // not run over them.
        out[n++] = {label.left - 1, button.top - 1, button.right + 1, button.bottom + 1};
    }
    const PixelRect label = itemRect(spansButtressSectionLabel), button = itemRect(spansButtressSectionButton);
    out[n++] = {label.left - 1, label.top - 1, button.right + 1, button.bottom + 1};
    stripState.hoverRectCount = n;
    // Index 7 follows from the four truss and three buttress rectangles before it; one inserted
    // earlier would move it.
    stripState.shieldHoverRect = out[7];
}

// A rebuild of the house in a mode: the load sets first, unless kept, then the rebuild
// when "Instant Update" is on. Any rebuild draws the view afresh, the warning gone.
void rebuildHouse(int16_t mode, bool keepLoadSets = false) {
    // The load sets go even when "Instant Update" is off and the house itself is left as it
    // stands.
    if (!keepLoadSets) deleteGreenhouseLoadSets();
    stripState.warningShown = 0;
    if (greenhouseDefinition.instantUpdate) regenerateGreenhouseModel(mode);
}

void markModified() { modelFileState.modelModifiedFlag = 1; }

// The two rafter counts of dialog 7071 while it is up.
struct RafterLineChoice {
    int16_t lower, upper;
};
// Shared with the dialog's procedure, which is given no data of its own;
// adjustRafterLinesForSubsidiaries fills it before the dialog opens.
RafterLineChoice rafterChoice;

intptr_t rafterLineDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    GreenhouseDefinition& d = greenhouseDefinition;
    switch (message) {
    case msgInitDialog: {
        QuietStrip quiet;
        // The lower count is taken at once, so that O.K. without touching a radio means the count
        // shown as checked.
        d.rafterCount = rafterChoice.lower;
        char text[16];
        std::snprintf(text, sizeof text, "%d", rafterChoice.lower);
        setDialogItemText(dialog, rafterLineLowerRadio, text);
        std::snprintf(text, sizeof text, "%d", rafterChoice.upper);
        setDialogItemText(dialog, rafterLineUpperRadio, text);
        checkRadioButton(dialog, rafterLineLowerRadio, rafterLineUpperRadio, rafterLineLowerRadio);
        if (greenhouseKoreanTexts) {
            setWindowTitle(dialog, "서까래 열 수 조정");
            setDialogItemText(dialog, itemHeadline, "서까래 열 수 조정");
            setDialogItemText(dialog, rafterLineLabel, "전체 서까래 수를 보조 서까래와 맞도록 조정하시오");
            setDialogItemText(dialog, rafterLineGroup, "선택 가능한 서까래 열의 수");
        }
        return 1;
    }
    case msgCommand: {
        // Radio changes made by the dialog's own start are not choices of the user.
        if (messageSuppressionFlag) return 1;
        const int16_t item = (int16_t)(word & 0xffff);
        if (item == rafterLineLowerRadio || item == rafterLineUpperRadio) {
            checkRadioButton(dialog, rafterLineLowerRadio, rafterLineUpperRadio, item);
            // Written straight into the definition. The caller keeps the former count and puts it
            // back when the dialog is cancelled.
            d.rafterCount = item == rafterLineLowerRadio ? rafterChoice.lower : rafterChoice.upper;
        } else if (item == itemOk) {
            // A result of 1 accepts the count; Cancel and closing the window give -1, and the
            // caller takes anything below 1 as a refusal.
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

void applySpanCount(int16_t position) {
    // A list without a selection gives a negative position, which is ignored like one past the
    // twenty entries.
    if (position < 0 || position >= 20) return;
    const int16_t n = (int16_t)(position + 1);
    // A choice of 3 sets gives 3 spans under single roofs and 6 under double ones.
    const int16_t count = houseSetup.isDoubleRoof ? (int16_t)(2 * n) : n;
    // Choosing the same number again must not cost the house its load sets, which rebuildHouse
    // deletes.
    if (count == houseSetup.spanCount) return;
    houseSetup.spanCount = count;
    if (count <= 1) houseSetup.houseVariant = 2;
    // The column positions and the panels of each span depend on the count, so both are brought up
    // to date before the rebuild reads them.
    computeColumnPositions();
    copyTrussPanelCountToSpans();
    markModified();
    rebuildHouse(1);
    // The pointer is taken to be over nothing. The whole bar is repainted here, because taking a
    // frame away repaints it only if one was drawn.
    stripState.framedRect = -1;
    frameMultiSpanBarItem(nullptr);
    if (multiSpanBar) invalidateWindow(multiSpanBar, true);
}

void applyRoofStyle(bool doubleRoof) {
    // Clicking the style already in force does nothing; otherwise the span count would be doubled
    // or halved again.
    if ((houseSetup.isDoubleRoof != 0) == doubleRoof) return;
    if (doubleRoof) {
        // The number of sets stays the same through the change: 3 single spans become 6, and 6
        // become 3 on the way back, so the sets list needs no new selection.
        houseSetup.spanCount = (int16_t)(2 * houseSetup.spanCount);
    } else {
        houseSetup.spanCount = (int16_t)(houseSetup.spanCount / 2);
        if (houseSetup.spanCount <= 1) houseSetup.houseVariant = 2;
    }
    houseSetup.isDoubleRoof = doubleRoof ? 1 : 0;
    checkRadioButton(multiSpanBar, spansSingleRoofRadio, spansDoubleRoofRadio,
                     doubleRoof ? spansDoubleRoofRadio : spansSingleRoofRadio);
    computeColumnPositions();
    copyTrussPanelCountToSpans();
    rebuildHouse(1);
}

void applySubsidiaryCount(int16_t position) {
    GreenhouseDefinition& d = greenhouseDefinition;
    if (position < 0 || position >= 9) return;
    const int16_t old = d.subsidiaryRafterCount;
    // Stored before the check, because adjustRafterLinesForSubsidiaries reads the new count from
    // the definition.
    d.subsidiaryRafterCount = position;
    // The bays between rafters must divide evenly into groups of position + 1. With 21 rafters
    // there are 20 bays: three subsidiaries fit, since 20 / 4 = 5, but two leave a remainder of 2
    // and the dialog is asked.
    if ((d.rafterCount - 1) % (position + 1) != 0 && !adjustRafterLinesForSubsidiaries()) {
        // When the dialog is cancelled, the former count returns to the definition and, without
        // raising a command, to the list.
        d.subsidiaryRafterCount = old;
        QuietStrip quiet;
        selectComboItem(getDialogItem(multiSpanBar, spansSubsidiaryCountList), (int16_t)(old + 1));
        return;
    }
    markModified();
    rebuildHouse(0);
}

void applySectionRow(const SectionListRow& r, int32_t position) {
    const SectionCatalogue c = sectionCatalogue(r.catalogue);
    // The final "Other" entry stands for a section in no row: nothing to copy.
    if (position < 0 || position >= c.count) return;
    // The row is scaled into the house's unit as it is written to the stored section; the
    // catalogue is not changed.
    scaleSectionSpec(c.rows[position], storedMemberSection(greenhouseDefinition, r.record), catalogueToHouseSectionRatio());
    markModified();
    // The mode and the fate of the load sets come from the table's row, so the column's section
    // alone keeps them.
    rebuildHouse(r.rebuildMode, r.keepsLoadSets);
}

void editSectionOfRow(const SectionListRow& r) {
    SectionSpec& section = storedMemberSection(greenhouseDefinition, r.record);
    // Works on the stored section itself and on the member kind's set. A false result ends here,
    // with no rebuild.
    if (!editSectionOfSet(memberKindSets[r.record], &section)) return;
    {
        // The edited section may now match another catalogue row or none, so the list is selected
        // afresh, without that counting as a command.
        QuietStrip quiet;
        selectSectionEntry(r);
    }
    rebuildHouse(0);
}

// A height typed for level 0 to 2: a text that is no number, or one past ±1e29, is passed by.
void applyButtressHeight(int16_t level, int16_t item) {
    GreenhouseDefinition& d = greenhouseDefinition;
    double v = 0;
    // Written as "not at most" so that a value that is not a number, for which every comparison is
    // false, is turned away too.
    if (!getDialogItemReal(multiSpanBar, item, &v) || !(std::fabs(v) <= 1e29)) return;
    // The value is checked against its neighbours before it is stored, so a refused one leaves the
    // definition and the house as they were.
    if (const char* warning = buttressHeightWarning(level, v, d.buttressCount, d.buttressHeights)) {
        showBarWarning(warning);
        return;
    }
    // Stored only now; the rebuild that follows also clears a warning left by an earlier attempt.
    d.buttressHeights[level] = v;
    markModified();
    rebuildHouse(1);
}

// Serves both the top space and the height of the truss: the pointer names the field of the
// definition, the item the control it is read from.
void applyTrussSize(double* value, int16_t item) {
    double v = 0;
    if (!getDialogItemReal(multiSpanBar, item, &v) || !(std::fabs(v) <= 1e29)) return;
    *value = v;
    markModified();
    rebuildHouse(1);
    // Last, so that it works with the value just stored; it is shown even when "Instant Update" is
    // off.
    showCropHeight();
}

void blinkTick() {
    SpanSettingsStripState& s = stripState;
    // Even steps close the fields and odd ones open them. Counting down from 24, the first tick
    // closes and the tick at step 1 opens, so the blinking ends with the fields open.
    const bool off = s.blinkStepsLeft % 2 == 0;
    if (definitionBar)
        for (int16_t item : {int16_t(42), int16_t(barCrestWidthItem), int16_t(barCrestWidthList)}) {
            if (off) disableDialogItem(definitionBar, item);
            else enableDialogItem(definitionBar, item);
        }
    // Counted after the switching, so step 1 is still carried out before the timer stops.
    if (--s.blinkStepsLeft <= 0) {
        stopRepeatingTimer(s.blinkTimer);
        // A timer of 0 tells blinkCrestWidthItems that none is running.
        s.blinkTimer = 0;
    }
}

}  // namespace

void hoverMultiSpanBar(PixelPoint screenPoint) {
    PixelPoint& last = stripState.lastHoverPoint;
    // A pointer at rest is reported again and again; the same point needs no second look.
    if (!multiSpanBar || (screenPoint.x == last.x && screenPoint.y == last.y)) return;
    last = screenPoint;
    // Converts the function's own copy; the remembered point stays in screen coordinates, to be
    // compared with the next one.
    screenToClientPoint(multiSpanBar, &screenPoint);
    // A swatch reports the pointer through its own hook. Going on here would call
    // stripPointerMoved, which takes the swatch's frame away.
    for (int16_t item = firstColourSwatch; item <= lastColourSwatch; ++item) {
        PixelRect r{};
        getDialogItemClientRect(multiSpanBar, item, &r);
        if (insideRect(r, screenPoint.x, screenPoint.y)) return;
    }
    stripPointerMoved(screenPoint.x, screenPoint.y);
}

void leaveMultiSpanBar() {
    // A point far off any screen, so that the next report is looked at even if the pointer returns
    // to the very same place.
    stripState.lastHoverPoint = PixelPoint{-10000, -10000};
    // A frame may be drawn without a hover rectangle being current, so both marks are tested.
    if (stripState.framedRect >= 0 || stripState.shieldFramed) frameMultiSpanBarItem(nullptr);
}

SpanSettingsStripState& spanSettingsStripState() { return stripState; }

PixelRect shieldWidthHoverRect(const PixelRect& label, const PixelRect& width) {
    // One rectangle from the heading down to the specified width, slightly larger so that its
    // frame clears the texts.
    return PixelRect{label.left - 2, label.top - 2, width.right, width.bottom + 1};
}

void frameMultiSpanBarItem(const PixelRect* rect) {
    // A bar that is gone has no frame to draw, and the stored marks are left for closeMultiSpanBar
    // to reset.
    if (!multiSpanBar || !isWindow(multiSpanBar)) return;
    if (!rect) {
        // Without a rectangle the frame is taken away by repainting the whole bar, and only if one
        // is drawn, which spares the bar needless repaints.
        if (stripState.shieldFramed) {
            invalidateWindow(multiSpanBar, true);
            // The repaint takes the swatch outline too.
            stripState.framedSwatch = -1;
        }
        stripState.shieldFramed = 0;
        stripState.framedRect = -1;
        return;
    }
    // Drawing the frame a second time at the same place removes it. The stored rectangle must
    // therefore be exactly the one last drawn, and it is replaced only after this.
    if (stripState.shieldFramed) toggleBarHoverFrame(multiSpanBar, stripState.shieldHoverRect);
    stripState.shieldHoverRect = *rect;
    toggleBarHoverFrame(multiSpanBar, *rect);
    // Despite its name this marks a frame around any item of the bar, as shieldHoverRect holds
    // whichever rectangle was framed last.
    stripState.shieldFramed = 1;
}

void frameSwatchHover(WindowRef bar, int16_t swatch) {
    SpanSettingsStripState& s = stripState;
    const bool live = bar && isWindow(bar);
    // The frame is toggled, so staying on the same swatch must not draw it again.
    if (swatch >= 0 && swatch == s.framedSwatch) return;
    // The old outline is removed with the rectangle it was drawn with, before a new one is worked
    // out.
    if (s.framedSwatch >= 0 && live) toggleBarHoverFrame(bar, s.framedSwatchRect);
    s.framedSwatch = -1;
    // The entry's members over the view go with its frame.
    if (bar == multiSpanBar || swatch < 0) markMembersOfColourEntry(live ? swatch : -1);
    // Swatches count from 0 here; a negative one means that the pointer has left them, and the
    // work ends with the old frame removed.
    if (swatch < 0 || swatch > lastColourSwatch - firstColourSwatch || !live) return;
    PixelRect r = {0, 0, 0, 0};
    getDialogItemClientRect(bar, firstColourSwatch + swatch, &r);
    // A swatch without width has no place on the bar and gets no frame; framedSwatch then stays at
    // -1.
    if (r.right <= r.left) return;
    // Just outside the swatch, on the bar's face, where the button does not paint over it.
    s.framedSwatchRect = {r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
    toggleBarHoverFrame(bar, s.framedSwatchRect);
    // Noted only once the outline is drawn, because the next call will toggle away whatever is
    // noted.
    s.framedSwatch = swatch;
}

namespace {

// Every swatch tells the bar when the pointer comes onto it.
void swatchPointerHook(WindowRef bar, int16_t item) {
    if (isMouseButtonDown()) return;
    // The hook hears the control's number, while the frame and the member marks go by the swatch's
    // index from 0.
    frameSwatchHover(bar, (int16_t)(item - firstColourSwatch));
}

}  // namespace

double builtWindShieldWidth() {
    const GreenhouseFrameLists& f = greenhouseFrames;
    // Without frames in the model there is nothing to measure, and the width reads 0.
    if (!greenhouseFramesInModel() || f.memberListCount < 1) return 0;
    // The last frame of the left wall is the one measured; an empty list gives no curve and so 0.
    const int16_t n = f.frameMemberCounts[leftWallList];
    const Curve* wall = n > 0 ? f.frameMembers[leftWallList][n - 1] : nullptr;
    if (!wall || !wall->endPoints[0]) return 0;
    // The spans reach spanCount half crest widths to the left, and the wall stands beyond them at
    // a negative x. Three spans with a half width of 3.5 reach 10.5, so a wall at -12 leaves a
    // shield of 1.5.
    return std::fabs(f.spanCount * f.halfCrestWidth + wall->endPoints[0]->coordinates[0]);
}

void showWindShieldWidths() {
    if (!multiSpanBar) return;
    // The automatic width is measured on the frames as built, while the specified one is the
    // definition's, whether or not it is in use.
    setWidthText(spansAutomaticWidthText, builtWindShieldWidth());
    setWidthText(spansSpecifiedWidthText, greenhouseDefinition.windShieldWidth);
}

void resetButtressHeights(int16_t count, double h, double b[3]) {
    // Only when the highest buttress stands too high for side height h are the heights set anew;
    // otherwise typed values stay. With two buttresses and h = 4 the limit is 3.6, so an upper one
    // at 3.8 gives 1.2 and 2.4.
    if (count == 1 && b[0] > 0.8 * h) b[0] = 0.4 * h;
    else if (count == 2 && b[1] > 0.9 * h) b[0] = 0.3 * h, b[1] = 0.6 * h;
    else if (count == 3 && b[2] > 0.99 * h) b[0] = 0.2 * h, b[1] = 0.4 * h, b[2] = 0.7 * h;
}

const char* buttressHeightWarning(int16_t level, double v, int16_t count, const double b[3]) {
    // The new value is compared with the stored heights of the neighbouring levels, so they must
    // still be the old ones. Equal heights pass, as the comparisons are strict.
    switch (level) {
    case 0:
        if (v < 0.01) return "The value should be greater than 0.";
        // Height 2 counts only when there are at least two buttresses; with one, its stored value
        // is a leftover and must not limit the first.
        if (count >= 2 && v > b[1]) return "The value should be less than buttress height 2.";
        return nullptr;
    case 1:
        if (v < b[0]) return "The value should be greater than buttress height 1.";
        if (count == 3 && v > b[2]) return "The value should be less than buttress height 3.";
        return nullptr;
    // The third level has no neighbour above, so only the second one limits it.
    default: return v < b[1] ? "The value should be greater than buttress height 2." : nullptr;
    }
}

bool rafterLineCandidates(int16_t rafterCount, int16_t subsidiaryCount, int16_t* lower, int16_t* upper) {
    // d is the number of bays from one main rafter to the next and b the number of all bays, one
    // less than the rafters.
    const int32_t d = subsidiaryCount + 1, b = rafterCount - 1;
    // False means that nothing needs adjusting, and the outputs are left unset; the caller must
    // not read them then.
    if (d <= 0 || b % d == 0) return false;
    // Fewer bays than one span of subsidiaries would offer a single rafter, which a fixed
    // length divides by nothing: the least offered is one span, d + 1 rafters.
    const int32_t low = std::max<int32_t>(d * (b / d) + 1, d + 1);
    *lower = (int16_t)low;
    *upper = (int16_t)(low + d);
    return true;
}

void updateButtressHeightItems() {
    if (!multiSpanBar) return;
    GreenhouseDefinition& d = greenhouseDefinition;
    const int16_t items[] = {spansButtressPositionLabel, spansButtressCountLabel, spansButtressCountList,
                             spansButtress1Label, spansButtress1Item, spansButtress2Label, spansButtress2Item,
                             spansButtress3Label, spansButtress3Item};
    // Writing a height into its field would otherwise come back as a typed one and rebuild the
    // house.
    QuietStrip quiet;
    // Horizontal buttresses have no heights of their own to set, so the fields are closed with
    // whatever they show.
    if (d.isHorizontalButtress) {
        for (int16_t item : items) disableDialogItem(multiSpanBar, item);
        return;
    }
    // The heights are reconsidered once for each change of the count; without this test, later
    // calls could overwrite heights the user has typed.
    if (d.buttressCount != stripState.lastButtressCountSeen) {
        resetButtressHeights(d.buttressCount, d.sideHeight, d.buttressHeights);
        stripState.lastButtressCountSeen = d.buttressCount;
    }
    setDialogItemReal(multiSpanBar, spansButtress1Item, d.buttressHeights[0]);
    const int16_t pairs[2][2] = {{spansButtress2Label, spansButtress2Item}, {spansButtress3Label, spansButtress3Item}};
    for (int16_t k = 0; k < 2; ++k) {
        // The pair k belongs to level k + 2: the second height appears from two buttresses on, the
        // third with three.
        const bool shown = d.buttressCount >= k + 2;
        if (shown) setDialogItemReal(multiSpanBar, pairs[k][1], d.buttressHeights[k + 1]);
        for (int16_t item : pairs[k]) {
            if (shown) showDialogItem(multiSpanBar, item);
            else hideDialogItem(multiSpanBar, item);
        }
    }
    // Opens the items that a horizontal type had closed; those just hidden stay out of sight.
    for (int16_t item : items) enableDialogItem(multiSpanBar, item);
}

void placeMultiSpanBar() {
    if (!multiSpanBar) return;
    WindowRef frame = programFrameWindow();
    if (!frame) return;
    PixelRect client, single = {0, 0, 0, 0}, own;
    getClientRectOnScreen(frame, &client);
    if (definitionBar) getWindowRect(definitionBar, &single);
    // Directly right of the single-span bar and flush with the bottom of the frame's client area.
    // Without that bar the width is 0 and this one starts at the left edge.
    setWindowPosition(multiSpanBar, client.left + (single.right - single.left), client.bottom - stripState.fullHeight);
    getWindowRect(multiSpanBar, &own);
    // The bar gets its full size back when it has been squeezed; a difference of up to 2 pixels is
    // let pass.
    if (own.bottom - own.top < stripState.fullHeight - 2) {
        setWindowSize(multiSpanBar, stripState.fullWidth, stripState.fullHeight);
        showWindow(multiSpanBar, showNoActivate);
    }
}

void closeMultiSpanBar() {
    if (!multiSpanBar) return;
    // The window system may already have destroyed it together with its frame.
    if (isWindow(multiSpanBar)) destroyWindow(multiSpanBar);
    // Must not go on naming a window that no longer exists.
    if (activePanel == multiSpanBar) activePanel = nullptr;
    multiSpanBar = nullptr;
    // Hover codes from the truss panels upwards belong to this bar; an annotation of the other bar
    // stays.
    if (hoveredBarItem() >= barHoverTrussPanels) clearBarItemHover();
    // The frame went with the window. Were the mark to stay, the next bar would try to toggle away
    // a frame it never had.
    stripState.shieldFramed = 0;
    stripState.framedRect = -1;
    closeGreenhouseToolPanel();
    // The crest width is the single span's own again.
    followShieldChoiceOnDefinitionBar(false);
}

PixelPoint frameSizeForDisplay(int32_t width, int32_t height) {
    // Keeps 20 pixels of the height free and caps the size: a 1920 by 1080 display gives 1536 by
    // 1060, and one of 2560 by 1440 gives 1536 by 1152.
    return PixelPoint{std::min<int32_t>(width, 1536), std::min<int32_t>(height - 20, 1152)};
}

void fitFrameWindowToDisplay() {
    WindowRef frame = programFrameWindow();
    if (!frame) return;
    const PixelPoint size = frameSizeForDisplay(getScreenWidth(), getScreenHeight());
    QuietStrip quiet;
    setWindowSize(frame, size.x, size.y);
}

void createMultiSpanBar() {
    // A bar the window system took down with its frame is made anew.
    if (multiSpanBar && !isWindow(multiSpanBar)) multiSpanBar = nullptr;
    // An existing bar is not created again, but everything below is still run, so a second call
    // serves to refresh it.
    if (!multiSpanBar) multiSpanBar = createDialogFromTemplate(spanSettingsTemplate, programFrameWindow(), stripProc);
    if (!multiSpanBar) return;
    // Holds to the end of the function: filling and selecting below would otherwise be taken for
    // commands and rebuild the house.
    QuietStrip quiet;
    PixelRect outer;
    getWindowRect(multiSpanBar, &outer);
    // Recorded before placeMultiSpanBar, which places the bar by its height and restores it to
    // this size.
    stripState.fullWidth = outer.right - outer.left, stripState.fullHeight = outer.bottom - outer.top;
    frameMultiSpanBarItem(nullptr);
    placeMultiSpanBar();
    showWindow(multiSpanBar, showNoActivate);
    GreenhouseDefinition& d = greenhouseDefinition;
    checkRadioButton(multiSpanBar, spansSingleRoofRadio, spansDoubleRoofRadio,
                     houseSetup.isDoubleRoof ? spansDoubleRoofRadio : spansSingleRoofRadio);
    checkRadioButton(multiSpanBar, spansHorizontalButtressRadio, spansSlantButtressRadio,
                     d.isHorizontalButtress ? spansHorizontalButtressRadio : spansSlantButtressRadio);
    checkRadioButton(multiSpanBar, spansAutomaticRadio, spansSpecifiedRadio,
                     d.isAutomaticShieldWidth ? spansAutomaticRadio : spansSpecifiedRadio);
    followShieldChoiceOnDefinitionBar(d.isAutomaticShieldWidth != 0);
    // A refresh after the language switch shows the other language.
    for (const auto& t : stripTexts) setDialogItemText(multiSpanBar, t.item, greenhouseKoreanTexts ? t.korean : t.english);
    if (greenhouseKoreanTexts) setDialogItemText(multiSpanBar, spansCropHeightText, "재배높이          0.00m");
    // A new house has neither: 5 % and 10 % of the side height.
    if (d.trussTopSpace <= 0) d.trussTopSpace = d.sideHeight * 0.05;
    // The missing sizes are filled in before they are shown, since the crop height is worked from
    // both.
    if (d.trussHeight <= 0) d.trussHeight = d.sideHeight * 0.1;
    setDialogItemReal(multiSpanBar, spansTopSpaceItem, d.trussTopSpace);
    setDialogItemReal(multiSpanBar, spansTrussHeightItem, d.trussHeight);
    showCropHeight();
    setDialogItemText(multiSpanBar, colourTableGroup, greenhouseKoreanTexts ? "부재 표시 색상" : "Color Table");
    for (const MemberColourKind& m : memberColourKinds)
        setDialogItemText(multiSpanBar, m.barLabel, greenhouseKoreanTexts ? m.korean : m.barText);
    showMemberColorSwatches();
    // The lists must be filled before a value can be selected in them.
    fillMultiSpanBarLists();
    selectMultiSpanBarValues();
    showWindShieldWidths();
    updateButtressHeightItems();
    checkRadioButton(multiSpanBar, spansDiagonalMRadio, spansDiagonalWRadio,
                     d.diagonalDirectionW ? spansDiagonalWRadio : spansDiagonalMRadio);
    checkRadioButton(multiSpanBar, spansTenMultiRadio, spansTwelveMultiRadio,
                     houseSetup.multiSpanHouseType == multiSpanTenMultiOne ? spansTenMultiRadio : spansTwelveMultiRadio);
    setCheckBox(multiSpanBar, spansCrossBeamCheck, d.crossBeamOn != 0);
    setCheckBox(multiSpanBar, spansSideBeamCheck, d.sideBeamOn != 0);
    // Entry 1 is one buttress, so the count serves as the entry's number without a change.
    selectComboItem(getDialogItem(multiSpanBar, spansButtressCountList), d.buttressCount);
    // Left until the controls are placed and shown, as the rectangles are read from where they
    // stand.
    recordHoverRects();
    frameSwatchHover(multiSpanBar, -1);
    // Watching a swatch again adds no second watch.
    for (int16_t item = firstColourSwatch; item <= lastColourSwatch; ++item)
        watchDialogItemPointer(multiSpanBar, item, swatchPointerHook);
}

bool adjustRafterLinesForSubsidiaries() {
    GreenhouseDefinition& d = greenhouseDefinition;
    // No candidates means that the present count already fits, which is a success without asking.
    if (!rafterLineCandidates(d.rafterCount, d.subsidiaryRafterCount, &rafterChoice.lower, &rafterChoice.upper))
        return true;
    // The dialog writes its choice into the definition as it goes, so the former count is needed
    // to undo it.
    const int16_t kept = d.rafterCount;
    const intptr_t result = runModalDialog(rafterLineTemplate, programFrameWindow(), rafterLineDialogProc);
    if (result < 1) {
        d.rafterCount = kept;
        return false;
    }
    // With the length fixed the interval gives way: 21 m with 22 rafters becomes 1 m. Otherwise
    // the length follows: 21 bays of 0.6 m make 12.6 m. The divisor cannot be 0, as the least
    // count offered is d + 1 with d at least 2.
    if (d.lengthFixed) d.rafterInterval = d.houseLength / (d.rafterCount - 1);
    else d.houseLength = (d.rafterCount - 1) * d.rafterInterval;
    d.inputRafterInterval = d.rafterInterval;
    // Runs after the count and the interval are settled, since the gaps between the rafters are
    // filled from them.
    fillRafterIntervals(d);
    showDefinitionBarValues();
    return true;
}

void showBarWarning(const char* text) {
    SpanSettingsStripState& s = stripState;
    // Copied, and cut to the buffer's size, so that the caller's text need not outlast the call.
    std::snprintf(s.warning, sizeof s.warning, "%s", text);
    // Set even when there is no view to draw on; rebuildHouse clears it again.
    s.warningShown = 1;
    if (!multiSpanBar || !currentViewWindow) return;
    PixelRect bar;
    getWindowRect(multiSpanBar, &bar);
    // Above the bar and a little to its right, in screen coordinates that are then turned into the
    // view's own.
    PixelPoint at = {bar.left + 100, bar.top - 60};
    convertScreenPointToClient(currentViewWindow, &at);
    s.warningAt = at;
    // Drawn straight onto the view: the next drawing of the view takes it away.
    if (!acquireWindowDc(currentViewWindow)) return;
    FontRef font = createFontObject("Arial", 24, 700, false);
    // If the font could not be made, the text is drawn in the one already selected.
    FontRef previous = font ? selectFont(font) : nullptr;
    setTextColor(rgbColor(255, 0, 0));
    drawTextAt(at.x, at.y, s.warning);
    setTextColor(rgbColor(0, 0, 0));
    if (font) {
        // A font must not be deleted while it is selected into a device context, so the former one
        // goes back first.
        selectFont(previous);
        deleteGdiObject(font);
    }
    releaseWindowDc();
}

void blinkCrestWidthItems() {
    SpanSettingsStripState& s = stripState;
    // A blinking under way is stopped first; two timers would count the same steps down at double
    // speed.
    if (s.blinkTimer) stopRepeatingTimer(s.blinkTimer);
    // Twelve times 3 ticks of 1/60 s off and 3 on.
    s.blinkStepsLeft = 24;
    s.blinkTimer = startRepeatingTimer(50, blinkTick);
    // Without a timer a single tick is run by hand. Step 1 is odd, so it opens the fields, the
    // state in which the blinking would have ended.
    if (!s.blinkTimer) {
        s.blinkStepsLeft = 1;
        blinkTick();
    }
}

void handleMultiSpanBarCommand(int16_t item, uint16_t notification) {
    // Changes that the bar makes to its own controls arrive here as well and are dropped.
    if (messageSuppressionFlag || !multiSpanBar) return;
    closeGreenhouseToolPanel();
    GreenhouseDefinition& d = greenhouseDefinition;
    // Reads the position counted from 0, with commands held back while the control is asked.
    auto position = [&](int16_t list) {
        QuietStrip quiet;
        return getControlSelection(getDialogItem(multiSpanBar, list));
    };
    if (item >= firstColourSwatch && item <= lastColourSwatch) {
        // The colour table changes how members are drawn, not the house, so it neither marks the
        // model nor rebuilds it here.
        if (notification == notifyClicked) showMemberColorChoiceDialog(item);
        return;
    }
    switch (item) {
    case spansCountList:
        if (notification == notifySelectionChange) applySpanCount((int16_t)position(item));
        return;
    case spansButtressCountList: {
        if (notification != notifySelectionChange) return;
        const int32_t p = position(item);
        if (p < 0 || p > 2) return;
        d.buttressCount = (int16_t)(p + 1);
        // With slanted buttresses the effective count is the definition's; the horizontal type
        // takes the side purlins instead.
        stripState.effectiveButtressCount = d.buttressCount;
        // Before the rebuild, because the heights may be set anew for the changed count and the
        // house must be built with them.
        updateButtressHeightItems();
        markModified();
        rebuildHouse(0);
        return;
    }
    case spansTrussPanelList: {
        if (notification != notifySelectionChange) return;
        const int32_t p = position(item);
        if (p < 0 || p >= trussPanelChoiceCount) return;
        d.trussPanelCount = trussPanelChoice((int16_t)p);
        // The panel widths depend on the count just stored and are needed by the rebuild.
        computeTrussPanelWidths();
        markModified();
        rebuildHouse(0);
        return;
    }
    case spansSubsidiaryCountList:
        if (notification == notifySelectionChange) applySubsidiaryCount((int16_t)position(item));
        return;
    // The height and size fields are read whatever their notification says; a text that is no
    // number is passed by in the functions called.
    case spansButtress1Item: applyButtressHeight(0, item); return;
    case spansButtress2Item: applyButtressHeight(1, item); return;
    case spansButtress3Item: applyButtressHeight(2, item); return;
    case spansTopSpaceItem: applyTrussSize(&d.trussTopSpace, item); return;
    case spansTrussHeightItem: applyTrussSize(&d.trussHeight, item); return;
    case spansSingleRoofRadio:
    case spansDoubleRoofRadio: applyRoofStyle(item == spansDoubleRoofRadio); return;
    case spansAutomaticRadio:
    case spansSpecifiedRadio: {
        const bool automatic = item == spansAutomaticRadio;
        d.isAutomaticShieldWidth = automatic ? 1 : 0;
        checkRadioButton(multiSpanBar, spansAutomaticRadio, spansSpecifiedRadio, item);
        rebuildHouse(1);
        // The text with the width has changed under the frame, so the frame is taken away by a
        // repaint.
        frameMultiSpanBarItem(nullptr);
        // An automatic width closes the crest-width fields at once. A specified one draws the eye
        // to them, and the blinking leaves them open for typing.
        if (automatic) followShieldChoiceOnDefinitionBar(true);
        else blinkCrestWidthItems();
        return;
    }
    case spansHorizontalButtressRadio:
    case spansSlantButtressRadio: {
        const bool horizontal = item == spansHorizontalButtressRadio;
        d.isHorizontalButtress = horizontal ? 1 : 0;
        // Horizontal buttresses stand at the side purlins, so their number is that of the purlins
        // on one side.
        stripState.effectiveButtressCount = horizontal ? d.sidePurlinsPerSide : d.buttressCount;
        updateButtressHeightItems();
        // Back to slanted ones, the list is made to show the count again, without that being taken
        // for a choice.
        if (!horizontal) {
            QuietStrip quiet;
            selectComboItem(getDialogItem(multiSpanBar, spansButtressCountList), stripState.effectiveButtressCount);
        }
        checkRadioButton(multiSpanBar, spansHorizontalButtressRadio, spansSlantButtressRadio, item);
        rebuildHouse(1);
        return;
    }
    case spansTenMultiRadio:
    case spansTwelveMultiRadio:
        houseSetup.multiSpanHouseType = item == spansTenMultiRadio ? multiSpanTenMultiOne : multiSpanTwelveMultiOne;
        checkRadioButton(multiSpanBar, spansTenMultiRadio, spansTwelveMultiRadio, item);
        rebuildHouse(0);
        return;
    case spansDiagonalMRadio:
    case spansDiagonalWRadio:
        d.diagonalDirectionW = item == spansDiagonalWRadio ? 1 : 0;
        checkRadioButton(multiSpanBar, spansDiagonalMRadio, spansDiagonalWRadio, item);
        rebuildHouse(0);
        return;
    case spansCrossBeamCheck:
        // The stored flag is turned over and the box then set to match it, so the two agree even
        // if the box had shown something else.
        d.crossBeamOn = !d.crossBeamOn;
        setCheckBox(multiSpanBar, spansCrossBeamCheck, d.crossBeamOn != 0);
        rebuildHouse(0);
        return;
    case spansSideBeamCheck:
        d.sideBeamOn = !d.sideBeamOn;
        setCheckBox(multiSpanBar, spansSideBeamCheck, d.sideBeamOn != 0);
        rebuildHouse(0);
        return;
    default: break;
    }
    // The section controls are found through their table, so a new row there needs no case in the
    // switch above.
    if (const SectionListRow* r = sectionRowOfList(item)) {
        if (notification == notifySelectionChange) applySectionRow(*r, position(item));
        return;
    }
    // An item found in neither column of the table is ignored.
    if (const SectionListRow* r = sectionRowOfButton(item)) editSectionOfRow(*r);
}
