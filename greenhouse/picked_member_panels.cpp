// The greenhouse edit tools' panels. A pick opens the panel of the current tool at once;
// the panel edits the definition (column lines, span panel counts) or the property set
// of the picked member.
#include "greenhouse/picked_member_panels.h"

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/geometry_edit_tool.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/member_clamps.h"
#include "greenhouse/member_steel_dialogs.h"
#include "greenhouse/truss_panels.h"
#include "greenhouse/working_section_sets.h"

#include "attributes/records/property_set_records.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/hover_feedback.h"
#include "graphics/views/picking.h"
#include "graphics/views/selection.h"
#include "graphics/views/selection_tools.h"
#include "graphics/views/views.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "session/selection_state.h"
#include "session/tool_state.h"

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/sketch_strokes.h"
#include "platform/interface_language.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "platform/rubber_bands.h"
#include "platform/keys_and_time.h"

#include <cmath>
#include <cstdio>

namespace {

// Turns a press with a greenhouse edit tool into a selection and a modeless panel, and the panel's
// edits into changes of the house definition, section sets or clamp entries. One static state
// object carries the picked members, the open window and the working set between these steps.
// Section and joint presses first build a selection, and a second click on it confirms and opens
// the panel, while geometry presses open one from a single pick. Commands reach
// handlePanelCommand, which stays silent while the program itself writes to the controls. Closing
// the panel ends the edit and merges duplicate section sets if any were touched.
constexpr DialogItemTemplate columnItems[] = {
    {panelLabel, itemStaticText, "X(1) = ", 4, 6, 30, 9, 0},
    {panelColumnEdit, itemEdit, "", 36, 4, 50, 12, 0},
    {panelUnitText, itemStaticText, "(m)", 90, 6, 22, 9, 0},
    {panelMessageLine, itemStaticText, "", 4, 20, 150, 9, 0},
};
constexpr DialogItemTemplate spanItems[] = {
    {panelLabel, itemStaticText, "N(1) = ", 4, 6, 30, 9, 0},
    {panelSpanCountEdit, itemEdit, "", 36, 4, 50, 12, 0},
    {panelMessageLine, itemStaticText, "", 4, 20, 150, 9, 0},
};
constexpr DialogItemTemplate sectionItems[] = {
    {panelSectionList, itemComboBox, "", 4, 4, 70, 90, 0},
    {panelFirstDimension, itemEdit, "", 78, 4, 30, 12, 0},
    {panelThirdDimension, itemEdit, "", 110, 4, 30, 12, 0},
    {panelUnitText, itemStaticText, "(mm)", 144, 6, 22, 9, 0},
    {panelPropertyButton, itemPushButton, "Property", 4, 20, 50, 13, 0},
};
constexpr DialogItemTemplate clampItems[] = {
    {panelClampList, itemComboBox, "", 4, 4, 90, 90, 0},
    {panelClampHelp, itemPushButton, "?", 98, 4, 14, 12, 0},
    {panelClampGroup, itemGroupBox, "Clamp Direction", 4, 20, 118, 26, 0},
    {panelLongitudinal, itemRadioButton, "Longitudinal", 8, 31, 60, 10, itemStyleGroup},
    {panelLateral, itemRadioButton, "Lateral", 72, 31, 46, 10, 0},
};
// The English captions here are starting values; fillPanel sets the titles, numbers and translated
// texts once the window exists.
const DialogTemplate panelTemplates[] = {
    {columnLinePanelTemplate, "Width Direction Coordinate of Column", 158, 32, columnItems,
     (int32_t)(sizeof columnItems / sizeof columnItems[0]), nullptr},
    {spanPanelsPanelTemplate, "Number of Truss Spans", 158, 32, spanItems, (int32_t)(sizeof spanItems / sizeof spanItems[0]),
     nullptr},
    {memberSectionPanelTemplate, "Rafter section", 170, 38, sectionItems,
     (int32_t)(sizeof sectionItems / sizeof sectionItems[0]), nullptr},
    {clampPanelTemplate, "Clamp Type", 126, 50, clampItems, (int32_t)(sizeof clampItems / sizeof clampItems[0]), nullptr},
};
// The count is written out by hand and must follow the number of templates above.
DialogTemplateTable panelTemplateTable(panelTemplates, 4);

constexpr DialogItemTemplate clampHelpItems[] = {
    {itemHeadline, itemStaticText, "Clamp Direction", 6, 4, 160, 12, 0},
    {clampHelpPictureItem, itemPicture, "", 6, 18, 188, 96, 0},
    {itemOk, itemDefaultButton, "O.K.", 75, 120, 50, 14, 0},
};
const DialogTemplate clampHelpTemplates[] = {
    {clampHelpDialog, "Clamp Direction", 200, 140, clampHelpItems,
     (int32_t)(sizeof clampHelpItems / sizeof clampHelpItems[0]), nullptr},
};
DialogTemplateTable clampHelpTemplateTable(clampHelpTemplates, 1);

// The values are given by position, so they depend on the field order of the structure. The two -1
// entries mean that no column line and no span is picked.
PickedMemberPanels panels = {nullptr, 0, -1, -1, false, nullptr, false, {}, {}, nullptr, false, false, {0, 0, 10000, 10000}, {}, nullptr};

bool korean() { return greenhouseKoreanTexts != 0; }

// While one of these lives, the command handlers here ignore messages, so text set by the program
// is not taken for typing. It restores the previous flag instead of clearing it, which lets it
// nest: showClampDirection makes its own inside the one held by fillPanel.
struct Quiet {
    uint8_t kept;
    Quiet() : kept(messageSuppressionFlag) { messageSuppressionFlag = 1; }
    ~Quiet() { messageSuppressionFlag = kept; }
};

// The message is kept even with no panel open, so the validating functions can be called without a
// window.
void say(const char* english, const char* koreanText) {
    panels.message = korean() ? koreanText : english;
    if (panels.panel) setDialogItemText(panels.panel, panelMessageLine, panels.message.c_str());
}

const char* unitLabel() {
    switch (houseSetup.lengthUnit) {
    case 1: return "(cm)";
    case 2: return "(mm)";
    default: return "(m)";
    }
}

int16_t spans() { return greenhouseSpanCount(); }

// The frame list a curve of the house belongs to; -1 for none.
int16_t frameListOf(const Curve* curve) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (!curve || !greenhouseFramesInModel()) return -1;
    // The match is by pointer, so the result holds only for curves of the present model; a rebuild
    // makes new ones.
    for (int16_t list = 0; list < f.memberListCount; ++list)
        for (int16_t i = 0; i < f.frameMemberCounts[list]; ++i)
            if (f.frameMembers[list][i] == curve) return list;
    return -1;
}

bool isHouseMember(const Curve* curve) {
    // One line settles two cases: null gives false, and a member of a frame list gives true. Only
    // the remaining curves are looked up among the longitudinal members below.
    if (!curve || frameListOf(curve) >= 0) return curve != nullptr;
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (!greenhouseFramesInModel()) return false;
    for (int16_t list = 0; list < f.memberListCount; ++list)
        for (int16_t i = 0; i < f.longitudinalMemberCounts[list]; ++i)
            if (f.longitudinalMembers[list][i] == curve) return true;
    return false;
}

// The first line element speaks for the whole curve. A curve without elements has no set, which
// the callers treat as not editable.
PropertySet* setOf(const Curve* curve) {
    return curve && curve->lineElementCount > 0 && curve->lineElements[0] ? curve->lineElements[0]->propertySet : nullptr;
}

struct Rows {
    const SectionSpec* rows;
    int16_t count;
};
// The choice between rafter and purlin sections follows the confirmed selection, so
// takeConfirmedSelection must have set the flag before the panel is filled.
Rows catalogue() {
    return panels.frameMembers ? Rows{mainFrameSectionChoices, mainFrameSectionChoiceCount}
                               : Rows{purlinSectionChoices, purlinSectionChoiceCount};
}

bool within(double a, double b) { return std::fabs(a - b) < 1e-5; }

void showPanelSection() {
    WindowRef p = panels.panel;
    PropertySet* set = panels.currentMaterialSet;
    // Sets are compared by pointer, so members with equal dimensions but separate sets also count
    // as mixed. The fields are then left blank rather than showing one member's values for all.
    bool mixed = !set;
    for (const Curve* c : panels.members) mixed = mixed || setOf(c) != set;
    const Rows r = catalogue();
    WindowRef list = getDialogItem(p, panelSectionList);
    if (mixed) {
        // The index just past the catalogue rows is the "Other" line that fillPanel adds last.
        setControlSelection(list, r.count);
        clearDialogItemText(p, panelFirstDimension);
        clearDialogItemText(p, panelThirdDimension);
        return;
    }
    setDialogItemReal(p, panelFirstDimension, set->sectionValues[0]);
    setDialogItemReal(p, panelThirdDimension, set->sectionValues[2]);
    // Starting at the "Other" index serves twice: it is the answer when no row matches, and any
    // lower value ends the loop at the first match.
    int16_t entry = r.count;
    for (int16_t i = 0; i < r.count && entry == r.count; ++i)
        if (within(r.rows[i].dimensions[0], set->sectionValues[0]) && within(r.rows[i].dimensions[2], set->sectionValues[2]))
            entry = i;
    setControlSelection(list, entry);
}

// The clamp kind of a set: its place among the clamp sets, clampKindCount for none.
int16_t clampKindOf(const PropertySet* set) {
    // A null set skips the loop and yields clampKindCount, which is also the index of the "Fixed"
    // line in the panel's list.
    for (int16_t k = 0; set && k < clampKindCount; ++k)
        if (memberKindSets[firstClampSetEntry + k] == set) return k;
    return clampKindCount;
}

// The radios follow a clamp's direction; fixed joints have none to choose.
void showClampDirection(const MemberClampEntry& entry) {
    WindowRef p = panels.panel;
    if (!p) return;
    Quiet quiet;
    if (!entry.clampSet) {
        // Zero is the number of neither radio, so both end up unchecked.
        checkRadioButton(p, panelLongitudinal, panelLateral, 0);
        disableDialogItem(p, panelLongitudinal);
        disableDialogItem(p, panelLateral);
        return;
    }
    enableDialogItem(p, panelLongitudinal);
    enableDialogItem(p, panelLateral);
    checkRadioButton(p, panelLongitudinal, panelLateral,
                     entry.direction == clampLongitudinal ? panelLongitudinal : panelLateral);
}

void fillClampPanel() {
    WindowRef p = panels.panel;
    setWindowTitle(p, korean() ? "죔쇠 유형" : "Clamp Type");
    if (korean()) {
        setDialogItemText(p, panelClampGroup, "죔쇠 방향");
        setDialogItemText(p, panelLongitudinal, "가로 방향");
        setDialogItemText(p, panelLateral, "세로 방향");
    }
    // The order is binding: a line's index is used as the clamp kind, counted from
    // firstClampSetEntry in memberKindSets. The extra last line, "Fixed", has the index
    // clampKindCount and stands for no clamp set.
    static const char* const kinds[clampKindCount + 1][2] = {{"Steel Wire", "강선"}, {"Steel Wire Reinforced", "강선보강형"},
                                                            {"Steel Plate", "강판"}, {"Wire Plate", "선판"},
                                                            {"U Type", "U자형"},     {"Fixed", "고정"}};
    WindowRef list = getDialogItem(p, panelClampList);
    clearControlStrings(list);
    for (const auto& k : kinds) addControlString(list, k[korean() ? 1 : 0]);
    const MemberClampEntry entry = findMemberClampEntry(panels.currentMember);
    setControlSelection(list, clampKindOf(entry.clampSet));
    showClampDirection(entry);
}

// Purlins run along the house across the frames' rafters: a longitudinal clamp turns
// with the purlin's run, a lateral one with the rafter's.
void drawClampDirections(int32_t w, int32_t h) {
    // The purlin is a horizontal band at half height, crossed by three rafters at the quarter
    // points; a width of 200 puts them at 50, 100 and 150. Each arrow runs beside the member whose
    // direction it explains.
    const int32_t purlinY = h / 2;
    sketchBox(8, purlinY - 3, w - 8, purlinY + 3);
    for (int32_t x : {w / 4, w / 2, 3 * w / 4}) {
        sketchBox(x - 3, 8, x + 3, h - 8);
        sketchDot(x, purlinY);
    }
    sketchArrow(w / 2 + 12, purlinY - 14, w / 2 + 44, purlinY - 14);
    sketchArrow(w / 4 + 8, purlinY + 10, w / 4 + 8, h - 10);
    const bool k = korean();
    setTransparentBackground(true);
    drawTextAt(w / 2 + 12, purlinY - 30, k ? "가로 방향" : "Longitudinal");
    drawTextAt(w / 4 + 12, h - 22, k ? "세로 방향" : "Lateral");
}

intptr_t clampHelpProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgInitDialog: {
        if (korean()) {
            setWindowTitle(dialog, "죔쇠 방향");
            setDialogItemText(dialog, itemHeadline, "죔쇠 방향");
        }
        PixelRect r;
        getDialogItemClientRect(dialog, clampHelpPictureItem, &r);
        // The bitmap is made to the size of the picture item and kept in the shared state, because
        // the item shows it for as long as the dialog is open. showClampDirectionHelp deletes it
        // afterwards.
        if (!panels.clampHelpPicture)
            panels.clampHelpPicture = drawSketchBitmap(r.right - r.left, r.bottom - r.top, drawClampDirections);
        if (panels.clampHelpPicture) setStaticItemBitmap(dialog, clampHelpPictureItem, panels.clampHelpPicture);
        setItemHeadlineFont(dialog, itemHeadline);
        return 1;
    }
    case msgCommand:
        if ((int16_t)(word & 0xffff) == itemOk) endDialog(dialog, 1);
        return 1;
    default: return 0;
    }
}

void fillPanel() {
    // Filling the edits and lists would otherwise send change commands, and opening a panel would
    // then edit the model.
    Quiet quiet;
    WindowRef p = panels.panel;
    const GreenhouseDefinition& d = greenhouseDefinition;
    char text[64];
    switch (panels.kind) {
    case columnLinePanelTemplate:
        setWindowTitle(p, korean() ? "기둥의 폭 방향 좌표" : "Width Direction Coordinate of Column");
        std::snprintf(text, sizeof text, "X(%d) = ", panels.columnLine + 1);
        setDialogItemText(p, panelLabel, text);
        setDialogItemReal(p, panelColumnEdit, d.columnPositions[panels.columnLine + 1]);
        setDialogItemText(p, panelUnitText, unitLabel());
        break;
    case spanPanelsPanelTemplate:
        setWindowTitle(p, korean() ? "트러스 경간 수" : "Number of Truss Spans");
        std::snprintf(text, sizeof text, "N(%d) = ", panels.span + 1);
        setDialogItemText(p, panelLabel, text);
        // Unlike the column positions, the panel counts are stored from index 0. The test keeps a
        // span of -1, meaning none, from reading before the array.
        if (panels.span >= 0) setDialogItemInt(p, panelSpanCountEdit, d.spanTrussPanelCounts[panels.span]);
        break;
    case memberSectionPanelTemplate: {
        setWindowTitle(p, panels.frameMembers ? (korean() ? "서까래 단면 (mm)" : "Rafter section")
                                              : (korean() ? "도리 단면 (mm)" : "Purlin section"));
        if (korean()) setDialogItemText(p, panelPropertyButton, "재료성질");
        setDialogItemText(p, panelUnitText, "(mm)");
        WindowRef list = getDialogItem(p, panelSectionList);
        clearControlStrings(list);
        const Rows r = catalogue();
        for (int16_t i = 0; i < r.count; ++i) {
            std::snprintf(text, sizeof text, "%g x %g", r.rows[i].dimensions[0], r.rows[i].dimensions[2]);
            addControlString(list, text);
        }
        // It must come after all catalogue rows, since its index is taken to be the row count
        // wherever the selection is set or read.
        addControlString(list, korean() ? "기타" : "Other");
        showPanelSection();
        break;
    }
    case clampPanelTemplate: fillClampPanel(); break;
    default: break;
    }
}

// The selection's own set, made on its first edit so that a panel closed unchanged leaves
// the table as it was.
PropertySet* workingSet() {
    if (!panels.workingSetChosen) {
        // The set is looked for or made once per panel; later edits go to the same one. When none
        // can be had, null goes back and the callers drop the edit.
        PropertySet* set = findOrCreateWorkingSectionSet(panels.members);
        if (!set) return nullptr;
        panels.currentMaterialSet = set;
        // The first flag keeps later edits on this set and permits the assignment; the second
        // makes closing the panel merge duplicates.
        panels.workingSetChosen = panels.sectionSetsChanged = true;
    }
    return panels.currentMaterialSet;
}

void setSection(double first, double third) {
    PropertySet* set = workingSet();
    if (!set) return;
    set->sectionShape = pipeSectionShape;
    // A pipe has one outer size, so both of the first two values take it, and the wall goes in the
    // third. For 48 x 2 the values are 48, 48, 2.
    set->sectionValues[0] = set->sectionValues[1] = first;
    set->sectionValues[2] = third;
    // The properties are computed after the dimensions are stored and before the set is handed to
    // the members, so they never refer to a set with old properties.
    computePipeSectionProperties(set);
    assignEditedSectionToSelection();
}

// NaN fails both comparisons and is refused along with huge values.
bool isValidNumber(double v) { return v > -1e29 && v < 1e29; }

void handlePanelCommand(int16_t item, uint16_t notification) {
    // The window is also tested because commands sent while the dialog is being created arrive
    // before the panel is recorded.
    if (messageSuppressionFlag || !panels.panel) return;
    WindowRef p = panels.panel;
    if (panels.kind == memberSectionPanelTemplate) {
        if (item == panelSectionList && notification == notifySelectionChange) {
            const int32_t k = getControlSelection(getDialogItem(p, panelSectionList));
            const Rows r = catalogue();
            // Choosing this line changes nothing: the dimensions stay until one of the fields is
            // edited.
            if (k < 0 || k >= r.count) return;   // "Other"
            setSection(r.rows[k].dimensions[0], r.rows[k].dimensions[2]);
            // The section is already applied; writing its dimensions to the fields must not come
            // back as two further edits.
            Quiet quiet;
            setDialogItemReal(p, panelFirstDimension, r.rows[k].dimensions[0]);
            setDialogItemReal(p, panelThirdDimension, r.rows[k].dimensions[2]);
        } else if ((item == panelFirstDimension || item == panelThirdDimension) && notification == notifyEditChange) {
            double v = 0;
            // The fields are numbered 0 and 1 for setEditedSectionDimension, although the wall is
            // value 2 of the section. Text that does not read as a number is passed over.
            if (getDialogItemReal(p, item, &v)) setEditedSectionDimension(item == panelFirstDimension ? 0 : 1, v);
        } else if (item == panelPropertyButton) {
            // The working set is obtained before the dialog opens because the dialog is given that
            // set directly; the members receive it only on the result 1.
            PropertySet* set = workingSet();
            if (set && showMaterialPropertyDialog(set) == 1) assignEditedSectionToSelection();
        }
        return;
    }
    if (panels.kind == clampPanelTemplate) {
        if (item == panelClampList && notification == notifySelectionChange) {
            const int32_t k = getControlSelection(getDialogItem(p, panelClampList));
            if (k >= 0) setPickedMembersClampKind((int16_t)k);
        } else if (item == panelLongitudinal || item == panelLateral) {
            setPickedMemberClampDirection(item == panelLongitudinal ? clampLongitudinal : clampLateral);
        } else if (item == panelClampHelp) {
            showClampDirectionHelp();
        }
        return;
    }
    // The two geometry panels have nothing but an edit to react to, and each accepted keystroke is
    // checked and applied at once.
    if (notification != notifyEditChange) return;
    if (item == panelColumnEdit && panels.kind == columnLinePanelTemplate) {
        double x = 0;
        if (getDialogItemReal(p, item, &x)) validateColumnPosition(panels.columnLine, x);
    } else if (item == panelSpanCountEdit && panels.kind == spanPanelsPanelTemplate) {
        int32_t n = 0;
        if (getDialogItemInt(p, item, &n)) validateTrussSpanCount(panels.span, n);
    }
}

intptr_t panelProc(WindowRef, uint32_t message, uintptr_t word, intptr_t) {
    switch (message) {
    case msgInitDialog: return 1;
    // The low 16 bits of the word are the item number, the high 16 bits its notification.
    case msgCommand: handlePanelCommand((int16_t)(word & 0xffff), (uint16_t)(word >> 16)); return 1;
    // Closing goes through the common function so that the merge of section sets and the reset of
    // the edit state happen here too.
    case msgClose: closeGreenhouseToolPanel(); return 1;
    default: return 0;
    }
}

}  // namespace

PickedMemberPanels& pickedMemberPanels() { return panels; }

bool validateColumnPosition(int16_t i, double x) {
    GreenhouseDefinition& d = greenhouseDefinition;
    const int16_t n = spans();
    if (i < 0 || i > n) return false;
    // Shifting the pointer by one lets X[i] be line i. A house of n spans has n + 1 lines, 0 to n.
    const double* X = d.columnPositions + 1;
    // A line must leave at least a tenth of the present span on either side. With lines at 0, 6
    // and 12, the middle one may go from 0.6 to 11.4. The limits follow the present position: once
    // it stands at 11.4 they become 1.14 and 11.94. The outermost lines have no limit on their
    // outer side.
    const double low = i > 0 ? X[i - 1] + 0.1 * (X[i] - X[i - 1]) : -1e29;
    const double high = i < n ? X[i + 1] - 0.1 * (X[i + 1] - X[i]) : 1e29;
    // Written as a negated range test so that NaN is refused as well.
    if (!(x >= low && x <= high)) {
        say("Out of acceptable range.", "허용 범위를 벗어났습니다.");
        return false;
    }
    say("", "");
    d.columnPositions[i + 1] = x;
    // The new position must already be stored when the panels are rebalanced, and both must be
    // settled before the model is regenerated from the definition.
    rebalanceTrussPanels(i);
    modelFileState.modelModifiedFlag = 1;
    regenerateGreenhouseModel(0);
    return true;
}

int16_t validateTrussSpanCount(int16_t span, int32_t c) {
    GreenhouseDefinition& d = greenhouseDefinition;
    // Any earlier message is cleared first, so a valid count leaves the line empty. A count below
    // 4 becomes 4, and an odd one goes up by one: 2 gives 4, and 7 gives 8.
    say("", "");
    if (c < 4) {
        c = 4;
        say("The number of spans should be greater than 3.", "경간 수는 3보다 커야 합니다.");
    }
    if (c % 2 != 0) {
        c = c + 1;
        say("The number of spans should be even.", "경간 수는 짝수여야 합니다.");
    }
    // 32766 is the largest even number a 16-bit signed count can hold, so the cap keeps the
    // evenness just established.
    if (c > INT16_MAX - 1) c = INT16_MAX - 1;
    if (panels.panel) {
        // The corrected count is written back quietly; otherwise the change would enter this
        // function again.
        Quiet quiet;
        setDialogItemInt(panels.panel, panelSpanCountEdit, c);
    }
    // Without a valid span the corrected count is still returned, but neither the definition nor
    // the model changes.
    if (span < 0 || span >= spans() || span >= greenhouseSpanCapacity) return (int16_t)c;
    d.spanTrussPanelCounts[span] = (int16_t)c;
    modelFileState.modelModifiedFlag = 1;
    regenerateGreenhouseModel(0);
    return (int16_t)c;
}

void setPickedMembersClampKind(int16_t kind) {
    // A kind outside the clamp sets, including the "Fixed" line at clampKindCount, gives null,
    // which is how a joint without a clamp is recorded.
    PropertySet* set = kind >= 0 && kind < clampKindCount ? memberKindSets[firstClampSetEntry + kind] : nullptr;
    uint8_t direction = clampLateral;
    for (Curve* c : panels.members) {
        // Each member keeps its own direction when the kind changes. After the loop the variable
        // holds the last member's, which the radios show further down.
        direction = findMemberClampEntry(c).direction;
        setMemberClampEntry(c, set, direction);
    }
    modelFileState.modelModifiedFlag = 1;
    regenerateGreenhouseModel(0);
    // The rebuild made the curves and the clamp sets again in their places.
    panels.members.clear();
    // The places in the curve table were noted when the selection was confirmed and are used to
    // find the members again, since the pointers belong to the curves before the rebuild. A place
    // beyond the new table is dropped.
    for (int32_t place : panels.memberPlaces)
        if (place >= 0 && place < modelTables.curveCount) panels.members.push_back(modelTables.curveTable[place]);
    // The last member found becomes the current one, which need not be the one that was clicked.
    panels.currentMember = panels.members.empty() ? nullptr : panels.members.back();
    const MemberClampEntry entry = findMemberClampEntry(panels.currentMember);
    showClampDirection(entry.clampSet ? MemberClampEntry{entry.clampSet, direction} : entry);
}

void setPickedMemberClampDirection(uint8_t direction) {
    const MemberClampEntry entry = findMemberClampEntry(panels.currentMember);
    // A fixed joint has no direction to store, matching the disabled radios.
    if (!entry.clampSet) return;
    // Only the current member is changed, not the whole selection, and a redraw is enough because
    // the model is not rebuilt.
    setMemberClampEntry(panels.currentMember, entry.clampSet, direction);
    modelFileState.modelModifiedFlag = 1;
    showClampDirection(findMemberClampEntry(panels.currentMember));
    redrawGraphicView(-1, false, false);
}

bool pickForGreenhouseTool(Curve* curve) {
    const int16_t tool = toolState[wordCurrentTool];
    // The previous pick is erased before any test, so a refused pick leaves no column line, span
    // or member behind.
    panels.columnLine = panels.span = -1;
    panels.members.clear();
    panels.memberPlaces.clear();
    panels.currentMember = nullptr;
    if (!isHouseMember(curve)) return false;
    const int16_t list = frameListOf(curve);
    if (tool == toolGreenhouseGeometry) {
        // The walls stand on the outer column lines; a roof half belongs to its span.
        const GreenhouseFrameLists& f = greenhouseFrames;
        const int16_t n = spans();
        if (n < 2 || list < 0) return false;
        if (list == leftWallList) panels.columnLine = 0;
        else if (list == f.rightWallList) panels.columnLine = n;
        else if (list == leftRoofList) panels.span = 0;
        else if (list == f.rightRoofList) panels.span = (int16_t)(n - 1);
        else return false;
        // openGreenhouseToolPanel reads this flag to choose between the column panel and the span
        // panel.
        panels.columnPicked = panels.columnLine >= 0;
        panels.currentMember = curve;
        return true;
    }
    return false;
}

void openGreenhouseToolPanel() {
    if (panels.panel) return;
    const int16_t tool = toolState[wordCurrentTool];
    panels.kind = tool == toolGreenhouseSections ? memberSectionPanelTemplate
                  : tool == toolGreenhouseJoints ? clampPanelTemplate
                  : panels.columnPicked          ? columnLinePanelTemplate
                                                 : spanPanelsPanelTemplate;
    panels.message.clear();
    // The dialog procedure fills nothing during creation, since the window is not yet recorded;
    // fillPanel does it afterwards, before the window is shown.
    panels.panel = createDialogFromTemplate(panels.kind, programFrameWindow(), panelProc);
    if (!panels.panel) return;
    fillPanel();
    const PixelPoint at = getCursorScreenPosition();
    setWindowPosition(panels.panel, at.x + 5, at.y + (panels.kind == spanPanelsPanelTemplate ? 13 : 5));
    showWindow(panels.panel, showNormal);
}

void closeGreenhouseToolPanel() {
    if (!panels.panel) return;
    Quiet quiet;
    WindowRef p = panels.panel;
    // The shared pointer is cleared before the window is destroyed, so a message arriving during
    // destruction finds no panel and edits nothing.
    panels.panel = nullptr;
    if (isWindow(p)) destroyWindow(p);
    if (activePanel == p) activePanel = nullptr;
    // Merging waits until the edit is over, when no panel is still working on one of the sets.
    if (panels.sectionSetsChanged) mergeDuplicateSectionSets();
    // The next panel must start without a working set, or its first edit would go to the set of
    // the previous selection.
    panels.sectionSetsChanged = panels.workingSetChosen = false;
    panels.currentMaterialSet = nullptr;
}

void pressGreenhouseEditTool() {
    const int16_t tool = toolState[wordCurrentTool];
    if (tool == toolGreenhouseSections || tool == toolGreenhouseJoints) {
        pressMemberSelectionTool();
        return;
    }
    // A house with fewer than two spans is handled by the geometry tool itself; the column and
    // span panels serve wider houses.
    if (tool == toolGreenhouseGeometry && spans() < 2) {
        pressGeometryTool();
        return;
    }
    closeGreenhouseToolPanel();
    // The pick has to come first, because it stores the column line or span from which the panel
    // is chosen and filled.
    if (pickForGreenhouseTool(pickCurveAtCursor())) openGreenhouseToolPanel();
}

namespace {

bool isFramePlaneMember(const Curve* curve) { return frameListOf(curve) >= 0; }

// The joint tool's clamps join longitudinal members to the frames: it takes no frame member.
bool admittedByTool(const Curve* curve, int16_t tool) {
    // Curves outside the house and curves without a property set are never selectable with these
    // tools.
    if (!isHouseMember(curve) || !setOf(curve)) return false;
    return tool != toolGreenhouseJoints || !isFramePlaneMember(curve);
}

// The view's picture put back under the new highlight; a lit picture is drawn again.
void redrawMemberSelection() {
    if (isOpenGlRenderedMode()) {
        redrawGraphicView(-1, false, true);
        redrawSelectedCurvesHighlight(0);
    } else {
        redrawSelectedCurvesHighlight(1);
    }
}

// The confirmed selection: the members of the picked one's plane, in table order.
void takeConfirmedSelection(Curve* picked) {
    // The clicked member decides whether the whole selection is treated as frame members or as
    // longitudinal ones.
    panels.frameMembers = isFramePlaneMember(picked);
    panels.currentMember = picked;
    panels.members.clear();
    panels.memberPlaces.clear();
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* c = modelTables.curveTable[i];
        if (!c->selected) continue;
        if (isFramePlaneMember(c) != panels.frameMembers) {
            // Members of the other group lose their mark as well, because
            // assignEditedSectionToSelection goes by the marks in the table and not by the list
            // built here.
            c->selected = 0;
            continue;
        }
        panels.members.push_back(c);
        // The places run parallel to the members and let them be found again after a rebuild.
        panels.memberPlaces.push_back(i);
    }
    panels.currentMaterialSet = setOf(picked);
    // The set read above may be shared with unselected members, so the first edit has to obtain a
    // working set instead of writing to it.
    panels.workingSetChosen = false;
}

// The curve and the curves continuing it, as the extension of a selection finds them.
void deselectMemberOf(Curve* picked) {
    // The marks are saved because the extension is run on the live selection with only the picked
    // curve marked. Whatever it reaches is then taken off, and the rest gets its old mark back. If
    // A, B and C are selected and B continues A, picking A leaves only C.
    std::vector<uint8_t> marks((size_t)modelTables.curveCount);
    for (int32_t i = 0; i < modelTables.curveCount; ++i) marks[(size_t)i] = modelTables.curveTable[i]->selected;
    clearCurveMarks();
    picked->selected = 1;
    selectContinuingCurves();
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* c = modelTables.curveTable[i];
        c->selected = c->selected ? 0 : marks[(size_t)i];
    }
}

}  // namespace

void pressMemberSelectionTool() {
    const int16_t tool = toolState[wordCurrentTool];
    const bool shift = isKeyDown(keyShift);
    Curve* picked = nullptr;
    bool confirming = false;
    if (trackRubberBandRectangle()) {
        // Without Shift a drag starts a new selection; with Shift it toggles members in the
        // present one.
        if (!shift) clearCurveMarks();
        for (int32_t i = 0; i < modelTables.curveCount; ++i) {
            Curve* c = modelTables.curveTable[i];
            if (admittedByTool(c, tool) && doesCurvePassWindow(c, rubberBandWindow.rect, rubberBandWindow.mode))
                toggleCurveSelection(c);
        }
    } else {
        picked = pickCurveAtCursor();
        if (!admittedByTool(picked, tool)) picked = nullptr;
        // A click without Shift on a member already selected confirms the selection instead of
        // starting a new one. An inadmissible curve was made null above, so it cannot confirm.
        confirming = picked && picked->selected && !shift;
        if (!confirming && !shift) clearCurveMarks();
        // Shift on a selected member takes the whole member off: the extension below would
        // otherwise give the piece back from the rest of it.
        if (picked && shift && picked->selected && tool == toolGreenhouseSections) deselectMemberOf(picked);
        else if (picked) toggleCurveSelection(picked);
    }
    // Sections apply to whole members, so the curves continuing a selected one are added. Joints
    // stay with the single curves picked.
    if (tool == toolGreenhouseSections) selectContinuingCurves();
    // The old panel must close before the confirmed selection is taken: closing clears the current
    // set and may merge sets, which would undo or outdate what is read from the picked member.
    closeGreenhouseToolPanel();
    if (confirming) takeConfirmedSelection(picked);
    // Drawing waits until here because taking the selection may have removed marks.
    redrawMemberSelection();
    if (confirming && !panels.members.empty()) openGreenhouseToolPanel();
}

void startGreenhouseEditTool(int16_t tool) {
    if (tool == toolGreenhouseGeometry) {
        startGeometryTool();
        return;
    }
    if (tool != toolGreenhouseSections && tool != toolGreenhouseJoints) return;
    clearAllSelections();
    pickState.highlightKind = highlightCurves;
    panels.members.clear();
    panels.memberPlaces.clear();
    if (tool == toolGreenhouseSections) {
        // The first two entries are the least outer size and wall, the last two the greatest, so
        // the upper limit of dimension k is at k + 2.
        panels.sectionLimits[0] = panels.sectionLimits[1] = 0;
        panels.sectionLimits[2] = panels.sectionLimits[3] = 10000;
        // Extension to continuing curves is on only while the section tool is active;
        // leaveGreenhouseEditTool turns it off again.
        selectionState.continuationSwitch = 1;
    }
    redrawGraphicView(-1, false, true);
}

void leaveGreenhouseEditTool(int16_t tool) {
    if (tool == toolGreenhouseGeometry) exitGeometryTool();
    if (tool == toolGreenhouseSections) selectionState.continuationSwitch = 0;
}

void setEditedSectionDimension(int16_t which, double value) {
    const double* limits = panels.sectionLimits;
    // The negated range test refuses NaN too. A refused value leaves the section as it was, with
    // the typed text still in the field.
    if (!panels.panel || which < 0 || which > 1 || !(value >= limits[which] && value <= limits[which + 2])) return;
    const int16_t otherItem = which == 0 ? panelThirdDimension : panelFirstDimension;
    const int16_t other = (int16_t)(1 - which);
    double v = 0;
    // A section needs both dimensions, so nothing is applied while the other field is blank or out
    // of range, as it is after a mixed selection. Typing 48 then changes nothing until a wall such
    // as 2 is entered.
    if (!getDialogItemReal(panels.panel, otherItem, &v) || !isValidNumber(v) || v < limits[other] || v > limits[other + 2])
        return;
    const double first = which == 0 ? value : v, third = which == 0 ? v : value;
    {
        // The list follows the typed pair, and the inner block ends the silence before the section
        // is applied.
        Quiet quiet;
        const Rows r = catalogue();
        int16_t entry = r.count;
        for (int16_t i = 0; i < r.count && entry == r.count; ++i)
            if (within(r.rows[i].dimensions[0], first) && within(r.rows[i].dimensions[2], third)) entry = i;
        setControlSelection(getDialogItem(panels.panel, panelSectionList), entry);
    }
    setSection(first, third);
}

void assignEditedSectionToSelection() {
    PropertySet* set = panels.currentMaterialSet;
    // Without a working set of its own, the selection would be given the picked member's original
    // set merely by this call.
    if (!set || !panels.workingSetChosen) return;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* c = modelTables.curveTable[i];
        if (!c->selected) continue;
        // Every line element is changed, although setOf reads only the first, so that a curve
        // never carries two sections.
        for (int32_t k = 0; k < c->lineElementCount; ++k)
            if (c->lineElements[k]) c->lineElements[k]->propertySet = set;
    }
    panels.sectionSetsChanged = true;
    modelFileState.modelModifiedFlag = 1;
}

void showClampDirectionHelp() {
    runModalDialog(clampHelpDialog, programFrameWindow(), clampHelpProc);
    // The modal call returns only when the dialog has ended, so the bitmap is no longer on show.
    // Resetting the pointer makes the next opening draw a new one.
    if (panels.clampHelpPicture) deleteGdiObject(panels.clampHelpPicture);
    panels.clampHelpPicture = nullptr;
}

void showGreenhouseToolTip(PixelPoint point, const Curve* curve) {
    const int16_t tool = toolState[wordCurrentTool];
    const PropertySet* set = setOf(curve);
    // A point far to the left is the sign for no position, and the same kind of coordinates hides
    // the tip. It is also hidden over curves without a set and for tools that do not pick members.
    if (point.x < -900 || !set || !isGreenhouseMemberPickTool(tool)) {
        showTextTip(-1000, -1000, nullptr);
        return;
    }
    char text[80];
    if (tool == toolGreenhouseSections) {
        double diameter = 0, thickness = 0;
        getPipeSectionDimensions(set, &diameter, &thickness);
        std::snprintf(text, sizeof text, "%g x %g", diameter, thickness);
    } else {
        const MemberClampEntry entry = findMemberClampEntry(curve);
        // The joint tool shows the name of the clamp set itself, while a member without one is
        // described as fixed.
        if (entry.clampSet) std::snprintf(text, sizeof text, "%s", entry.clampSet->name);
        else std::snprintf(text, sizeof text, "%s", korean() ? "고정(죔쇠 없음)" : "Fixed(No clamp)");
    }
    showTextTip(point.x, point.y, text);
}
