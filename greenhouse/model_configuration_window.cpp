// The "Model Configuration" window and the unit costs it edits.
#include "greenhouse/model_configuration_window.h"

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_set_records.h"
#include "greenhouse/design_worksheet.h"
#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_quantities.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "model/model_records.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"

#include <cmath>
#include <cstdio>
#include <string>

// Null while the window is closed. showModelConfigurationWindow sets it and
// closeModelConfigurationWindow clears it, and the functions that fill the window test it first,
// so other code may call them whether or not the window is open.
WindowRef modelConfigurationWindow = nullptr;

namespace {

// Picture items beside the values (texts: the program has no bitmaps), and the headers of
// the breakdown's fixed rows.
enum : int16_t {
    grpSpecification = 3, grpPipes = 10, grpVinyl = 21, grpClamps = 30, grpShadow = 43, grpAngle = 120,
    grpUnitCosts = 68, grpCosts = 91, grpTotalCost = 114, grpBreakdown = 133, separatorItem = 138,
    // The headers count up from 601 to 609, clear of the class rows' items 151 to 186. The order
    // of the names fixes their numbers.
    rafterHeader = 601, rafterRoof, rafterSide, rafterUnder, purlinHeader, purlinRoof, purlinSide, purlinUnder,
    gateHeader
};

// The left column's frames are 218 wide and end at 224, which leaves a gap of 8 before colB. The
// right column's frames end at 232 + 212 = 444, inside the template's width of 450.
constexpr int16_t colA = 6, colB = 232, rowH = 11;
// Left column only: the label runs from 12 to 110, the value from 112 to 164 and the unit from 166
// to 218, so a row stays inside the frame edge at 224. Widening one part means moving the next.
constexpr int16_t labelW = 98, valueX = 112, valueW = 52, unitX = 166, unitW = 52;

// One row becomes three items. The value and unit start empty because their texts depend on the
// house, the units and the language, and are written once the window exists. The last item has no
// trailing comma, so the use of the macro supplies it.
#define ROW(label, text, value, unit, y)                                                              \
    {label, itemStaticText, text, colA + 6, y, labelW, 9, 0},                                          \
        {value, itemStaticText, "", valueX, y, valueW, 9, itemStyleRightAligned},                      \
        {unit, itemStaticText, "", unitX, y, unitW, 9, 0}
// The right column's counterpart of ROW, with a wider value for money: it ends at 400 and the
// currency text starts at 404.
#define COST(label, text, value, unit, y)                                                             \
    {label, itemStaticText, text, colB + 6, y, 90, 9, 0},                                              \
        {value, itemStaticText, "", colB + 98, y, 70, 9, itemStyleRightAligned},                       \
        {unit, itemStaticText, "", colB + 172, y, 36, 9, 0}
// The edit box starts 2 higher and is 12 tall instead of 9, so that its text lines up with the
// label beside it. Changes typed here reach handleUnitCostEdit through configurationProc.
#define UNITCOST(label, text, field, unit, y)                                                         \
    {label, itemStaticText, text, colB + 6, y, 90, 9, 0}, {field, itemEdit, "", colB + 98, y - 2, 70, 12, 0}, \
        {unit, itemStaticText, "", colB + 172, y, 36, 9, 0}
// The section, length and count must have consecutive numbers from first, because the filling code
// reaches them as first, first + 1 and first + 2. The label has a number of its own.
#define BREAK(label, text, first, y)                                                                  \
    {label, itemStaticText, text, colB + 6, y, 60, 8, 0}, {first, itemStaticText, "", colB + 68, y, 60, 8, 0}, \
        {(int16_t)(first + 1), itemStaticText, "", colB + 130, y, 44, 8, itemStyleRightAligned},       \
        {(int16_t)(first + 2), itemStaticText, "", colB + 178, y, 30, 8, itemStyleRightAligned}

// The item numbers are the link to the tables below: labels are translated by number, and units
// and currencies are placed by number. A renumbered or added row needs its entries there changed
// too. The last nine breakdown rows have empty labels, since what they list is known only after
// the quantities are computed; in them the label's number is one less than the section's, as in
// 151 and 152.
constexpr DialogItemTemplate configurationItems[] = {
    {grpSpecification, itemGroupBox, "Greenhouse Specification", colA, 2, 218, 48, 0},
    ROW(4, "Total Length", mcTotalLength, 48, 13), ROW(5, "Base Width", mcBaseWidth, 49, 24),
    ROW(6, "Plane Area", mcPlaneArea, 50, 35),
    {grpPipes, itemGroupBox, "Pipes", colA, 52, 218, 90, 0},
    ROW(11, "Total Length of Rafters", mcRafterLength, 51, 63), ROW(12, "Total Length of Purlins", mcPurlinLength, 52, 74),
    ROW(127, "Total Length of Gate & etc.", mcGateLength, 131, 85),
    ROW(13, "Total Weight of Rafters", mcRafterWeight, 53, 96), ROW(14, "Total Weight of Purlins", mcPurlinWeight, 54, 107),
    ROW(128, "Total Weight of Gate & etc.", mcGateWeight, 132, 118), ROW(15, "Total Weight", mcTotalWeight, 55, 129),
    {grpVinyl, itemGroupBox, "Vinyl Cover", colA, 144, 218, 57, 0},
    ROW(22, "Roof Area", mcRoofArea, 56, 155), ROW(23, "Side Area", mcSideArea, 57, 166),
    ROW(24, "Front and Back Area", mcFrontBackArea, 58, 177), ROW(25, "Total Area", mcTotalArea, 59, 188),
    {grpClamps, itemGroupBox, "Clamps", colA, 203, 218, 46, 0},
    ROW(31, "Normal Type", mcNormalClamps, 37, 214), ROW(32, "Disaster Registent", mcDisasterClamps, 38, 225),
    ROW(36, "Total Number of Clamps", mcTotalClamps, 39, 236),
    {grpShadow, itemGroupBox, "Shadow", colA, 251, 218, 35, 0},
    ROW(44, "Plane Area of Shadows", mcShadowArea, 66, 262), ROW(45, "Ratio of Shadow Area", mcShadowRatio, 67, 273),
    {grpAngle, itemGroupBox, "Angle", colA, 288, 218, 35, 0},
    ROW(121, "Crest Angle", mcCrestAngle, 125, 299), ROW(122, "Eave Angle", mcEaveAngle, 126, 310),
    {grpUnitCosts, itemGroupBox, "Unit Cost of Materials", colB, 2, 212, 80, 0},
    UNITCOST(69, "Pipes", mcPipeUnitCost, 84, 14), UNITCOST(70, "Vinyl Cover", mcVinylUnitCost, 85, 28),
    {71, itemStaticText, "Clamps", colB + 6, 42, 90, 9, 0},
    UNITCOST(72, "-Normal Type", mcNormalClampUnitCost, 86, 54),
    UNITCOST(73, "-Disaster Registent", mcDisasterClampUnitCost, 87, 68),
    {grpCosts, itemGroupBox, " Cost of Materials", colB, 86, 212, 66, 0},
    COST(92, "Pipes", mcPipeCost, 107, 97), COST(93, "Vinyl Cover", mcVinylCost, 108, 108),
    COST(94, "Clamps", mcClampCost, 118, 119), COST(95, "-Normal Type", mcNormalClampCost, 109, 130),
    COST(96, "-Disaster Registent", mcDisasterClampCost, 110, 141),
    {grpTotalCost, itemGroupBox, "Total Cost of Material", colB, 154, 212, 24, 0},
    COST(115, "Sum", mcCostSum, 117, 165),
    {grpBreakdown, itemGroupBox, "Pipe Breakdown", colB, 180, 212, 182, 0},
    {134, itemStaticText, "Class", colB + 6, 190, 60, 8, 0}, {135, itemStaticText, "Section", colB + 68, 190, 60, 8, 0},
    {136, itemStaticText, "Length", colB + 130, 190, 44, 8, itemStyleRightAligned},
    {137, itemStaticText, "Units", colB + 178, 190, 30, 8, itemStyleRightAligned},
    {separatorItem, itemStaticText, "", colB + 6, 198, 200, 4, 0},
    {rafterHeader, itemStaticText, "<Rafter>", colB + 6, 203, 60, 8, 0},
    BREAK(rafterRoof, "  Roof", mcRafterRoofRow, 211), BREAK(rafterSide, "  Side", mcRafterSideRow, 219),
    BREAK(rafterUnder, "  Under", mcRafterUnderRow, 227),
    {purlinHeader, itemStaticText, "", colB + 6, 235, 60, 8, 0},
    BREAK(purlinRoof, "  Roof", mcPurlinRoofRow, 243), BREAK(purlinSide, "  Side", mcPurlinSideRow, 251),
    BREAK(purlinUnder, "  Under", mcPurlinUnderRow, 259),
    {gateHeader, itemStaticText, "", colB + 6, 267, 60, 8, 0},
    BREAK(151, "", 152, 275), BREAK(155, "", 156, 283), BREAK(159, "", 160, 291), BREAK(163, "", 164, 299),
    BREAK(167, "", 168, 307), BREAK(171, "", 172, 315), BREAK(175, "", 176, 323), BREAK(179, "", 180, 331),
    BREAK(183, "", 184, 339),
};
const DialogTemplate configurationTemplates[] = {
    {modelConfigurationDialog, "Model Configuration", 450, 365, configurationItems,
     (int32_t)(sizeof configurationItems / sizeof configurationItems[0]), nullptr}};
DialogTemplateTable configurationTemplateTable(configurationTemplates, 1);

struct LabelText {
    int16_t item;
    const char* english;   // null: the template's own text stays in English
    // Needed in each entry of breakdownKorean, whose loop passes it on without testing for null.
    const char* korean;
};
const LabelText labelTexts[] = {
    {grpSpecification, "Greenhouse Specification", "온실 제원"}, {4, "Total Length", "전체 길이"},
    {5, "Base Width", "폭"}, {6, "Plane Area", "바닥 면적"}, {grpPipes, "Pipes", "파이프"},
    {11, "Total Length of Rafters", "서까래 총길이"}, {12, "Total Length of Purlins", "도리 총길이"},
    {127, nullptr, "출입문 등 총길이"}, {13, "Total Weight of Rafters", "서까래 총중량"},
    {14, "Total Weight of Purlins", "도리 총중량"}, {128, nullptr, "출입문 등 총중량"},
    {15, "Total Weight", "총중량"}, {grpVinyl, "Vinyl Cover", "비닐 피복"}, {22, "Roof Area", "지붕 면적"},
    {23, "Side Area", "측면 면적"}, {24, "Front and Back Area", "전후면 면적"}, {25, "Total Area", "전체 면적"},
    {grpClamps, "Clamps", "클램프"}, {31, "Normal Type", "일반형"}, {32, "Disaster Registent", "내재해형"},
    {36, "Total Number of Clamps", "클램프 총수"}, {grpShadow, "Shadow", "그림자"},
    {44, "Plane Area of Shadows", "그림자 면적"}, {45, "Ratio of Shadow Area", "그림자 면적비"},
    {grpAngle, nullptr, "각도"}, {121, nullptr, "용마루 각도"}, {122, nullptr, "처마 각도"},
    {grpUnitCosts, "Unit Cost of Materials", "자재 단가"}, {69, "Pipes", "파이프"}, {70, "Vinyl Cover", "비닐"},
    {71, "Clamps", "클램프"}, {72, "-Normal Type", "-일반형"}, {73, "-Disaster Registent", "-내재해형"},
    {grpCosts, " Cost of Materials", " 자재비"}, {92, "Pipes", "파이프"}, {93, "Vinyl Cover", "비닐"},
    {94, "Clamps", "클램프"}, {95, "-Normal Type", "-일반형"}, {96, "-Disaster Registent", "-내재해형"},
    {grpTotalCost, "Total Cost of Material", "총 자재비"}, {115, "Sum", "합계"},
    {grpBreakdown, "Pipe Breakdown", "파이프 내역"}, {134, "Class", "구분"}, {135, "Section", "단면"},
    {136, "Length", "길이"}, {137, "Units", "수량"},
};
// The breakdown's fixed labels are Korean in the Korean mode; in English the template's.
const LabelText breakdownKorean[] = {
    {rafterHeader, nullptr, "<서까래>"}, {rafterRoof, nullptr, "  지붕"}, {rafterSide, nullptr, "  측면"},
    {rafterUnder, nullptr, "  지하"}, {purlinHeader, nullptr, "<도리>"}, {purlinRoof, nullptr, "  지붕"},
    {purlinSide, nullptr, "  측면"}, {purlinUnder, nullptr, "  지하"}, {gateHeader, nullptr, "<출입문>"},
};
// These items get the headline font in reportGreenhouseSpecification, apart from their texts.
const int16_t groupCaptions[] = {grpSpecification, grpPipes, grpVinyl, grpClamps, grpShadow, grpAngle,
                                 grpUnitCosts, grpCosts, grpTotalCost, grpBreakdown};

// The currency pictures as texts: the four pictures of a language, c to c + 3.
std::string currencyText(int16_t offset) {
    // Read at each call, so a refresh after a change of language picks up the new texts.
    const bool korean = greenhouseKoreanTexts != 0;
    switch (offset) {
    case 0: return korean ? "원" : "Won";
    // The closing bracket belongs to the one that showCost puts before the clamps' subtotal: the
    // value item holds "(" and the figure, the unit item "Won)".
    case 1: return korean ? "원)" : "Won)";
    case 2: return korean ? "원/m²" : "Won/m²";
    // Offset 3 and any number outside 0 to 2 end here.
    default: return korean ? "원/kg" : "Won/kg";
    }
}

// Setting the text of an edit box raises a change notification, as typing does. The flag makes
// configurationProc ignore it; without it, filling a unit cost field would store the value again
// and recompute the whole window.
void showText(int16_t item, const char* text) {
    const uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setDialogItemText(modelConfigurationWindow, item, text);
    // The earlier value is put back rather than 0, so a caller that already suppresses messages
    // keeps doing so after this call.
    messageSuppressionFlag = kept;
}
void showQuantity(int16_t item, double value) {
    char text[48];
    formatQuantity(value, text);
    showText(item, text);
}
void showCount(int16_t item, int32_t value) {
    // Enough for any 32-bit count: at most 11 characters with the sign, and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    showText(item, text);
}
void showCost(int16_t item, double value, const char* before = "") {
    // The second buffer is four characters longer than the first, which leaves room for a short
    // prefix such as "(".
    char text[48], shown[52];
    formatCost(value, text);
    std::snprintf(shown, sizeof shown, "%s%s", before, text);
    showText(item, shown);
}

void placeSpecificationUnitPictures() {
    struct Picture {
        int16_t item, kind;
    };
    // The numbers are the unit items of the ROW lines. The clamp rows' units, 37 to 39, are not
    // listed and stay empty, because those rows show plain counts.
    const Picture pictures[] = {
        {48, unitPictureLength}, {49, unitPictureLength}, {51, unitPictureLength}, {52, unitPictureLength},
        {131, unitPictureLength}, {50, unitPictureArea}, {56, unitPictureArea}, {57, unitPictureArea},
        {58, unitPictureArea}, {59, unitPictureArea}, {66, unitPictureArea}, {53, unitPictureWeight},
        {54, unitPictureWeight}, {132, unitPictureWeight}, {55, unitPictureWeight}, {67, unitPictureRatio},
        {125, unitPictureAngle}, {126, unitPictureAngle}};
    for (const Picture& p : pictures) showUnitPicture(modelConfigurationWindow, p.item, p.kind);
}

// A pipe "D x t" in the section unit, as its set keeps it.
void showSection(int16_t item, const PropertySet* set) {
    // Without a set the item keeps its text, so callers blank the row beforehand.
    if (!set) return;
    char text[64];
    // Entry 0 is the diameter and entry 2 the wall thickness; entry 1 is passed over. A pipe with
    // 31.8 and 1.5 shows as "31.8x1.5", and %g drops trailing zeros.
    std::snprintf(text, sizeof text, "%gx%g", set->sectionValues[0], set->sectionValues[2]);
    showText(item, text);
}

// A breakdown row: the member's pipe, its length and the count.
void showBreakdownRow(int16_t first, const Curve* curve, int32_t units) {
    if (!curve) return;
    // The first element's set stands for the whole member. A curve without elements still shows
    // its length and count, with the section left blank.
    showSection(first, curve->lineElementCount > 0 ? curve->lineElements[0]->propertySet : nullptr);
    char text[64];
    // The length is that of one member, not multiplied by the units in the next column.
    std::snprintf(text, sizeof text, "%g", memberChainLength(curve));
    showText((int16_t)(first + 1), text);
    showCount((int16_t)(first + 2), units);
}

// The six fixed rows come from the frame lists and the class rows from
// greenhouseQuantities.breakdown, so computeGreenhouseQuantities has to run first, as
// updateGreenhouseSpecification sees to.
void showPipeBreakdown() {
    const GreenhouseFrameLists& f = greenhouseFrames;
    // Turns a list number outside the frame lists into -1, for which the two counters below return
    // 0. A house without an underground part can thus have its row skipped without an array being
    // read at a bad index.
    auto list = [&](int16_t id) { return id >= 0 && id < f.memberListCount ? id : (int16_t)-1; };
    auto frames = [&](int16_t id) { return list(id) < 0 ? 0 : f.frameMemberCounts[id]; };
    auto purlins = [&](int16_t id) { return list(id) < 0 ? 0 : f.longitudinalMemberCounts[id]; };
    // Blanked before anything is filled, because a row whose list has no members is skipped below
    // and would otherwise keep the figures of the previous house.
    for (int16_t first : {mcRafterRoofRow, mcRafterSideRow, mcRafterUnderRow, mcPurlinRoofRow, mcPurlinSideRow,
                          mcPurlinUnderRow})
        for (int16_t k = 0; k < 3; ++k) showText((int16_t)(first + k), "");
    if (!greenhouseFramesInModel()) return;
    struct Row {
        int16_t first, group;
        bool rafter;
        int32_t unitsOffset;   // purlin counts: 2 x count less this
    };
    // Only the left half is looked up; doubling the count covers the right. With 5 longitudinal
    // members in each list, the roof row shows 2 x 5 - 1 = 9, the side row 2 x 5 - 2 = 8 and the
    // under row 10. Rafter rows are doubled with nothing taken off.
    const Row rows[] = {{mcRafterRoofRow, leftRoofList, true, 0}, {mcRafterSideRow, leftWallList, true, 0},
                        {mcRafterUnderRow, f.leftUndergroundList, true, 0},
                        {mcPurlinRoofRow, leftRoofList, false, 1}, {mcPurlinSideRow, leftWallList, false, 2},
                        {mcPurlinUnderRow, f.leftUndergroundList, false, 0}};
    for (const Row& r : rows) {
        // The count is tested before member 0 is read, and that first member supplies the section
        // and length for the row.
        if (r.rafter && frames(r.group) > 0)
            showBreakdownRow(r.first, f.frameMembers[r.group][0], 2 * frames(r.group));
        else if (!r.rafter && purlins(r.group) > 0)
            showBreakdownRow(r.first, f.longitudinalMembers[r.group][0], 2 * purlins(r.group) - r.unitsOffset);
    }
    for (int16_t row = mcFirstClassRow; row <= mcLastClassRow; ++row) {
        const int16_t at = breakdownClassItem(row);
        // All four items are cleared before the count is tested, so rows left over from a longer
        // breakdown become empty.
        for (int16_t k = 0; k < 4; ++k) showText((int16_t)(at + k), "");
        const int16_t c = (int16_t)(row - mcFirstClassRow);
        // Goes on instead of leaving the loop, since the rows after this one must be blanked as
        // well. Classes beyond the last row are not shown.
        if (c >= greenhouseQuantities.breakdown.count) continue;
        const PipeClass& pc = greenhouseQuantities.breakdown.classes[c];
        static const char* const endWallLabels[3][2] = {{"  Horiz.", "  수평재"}, {"  Vert.", "  수직재"}, {"  Post", "  설주"}};
        // A negative label number means the class is none of the three end wall kinds, and its
        // label stays blank. The number picks the row of the table and the language the column.
        if (const int16_t label = endWallClassLabel(pc.propertySet); label >= 0)
            showText(at, endWallLabels[label][greenhouseKoreanTexts ? 1 : 0]);
        // The set number is checked against the table before use; out of range gives null, which
        // leaves the section blank while the length and count still appear.
        const PropertySet* set = pc.propertySet >= 0 && pc.propertySet < attributeSetTables.propertySetCount
                                     ? attributeSetTables.propertySetTable[pc.propertySet] : nullptr;
        showSection((int16_t)(at + 1), set);
        char text[64];
        std::snprintf(text, sizeof text, "%g", pc.length);
        showText((int16_t)(at + 2), text);
        showCount((int16_t)(at + 3), pc.count);
    }
}

intptr_t configurationProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    // Clearing the pointer here covers every way the window can be destroyed, not just its close
    // button.
    if (message == msgDestroy && window == modelConfigurationWindow) {
        closeModelConfigurationWindow();
        return 0;
    }
    // While createPlacedDialog is still running the pointer is null, so the new window's first
    // messages, msgInitDialog among them, are answered here. The filling is done afterwards by
    // showModelConfigurationWindow.
    if (window != modelConfigurationWindow) return message == msgInitDialog ? 1 : 0;
    switch (message) {
    // Only destroys the window; the pointer and activePanel are reset when msgDestroy arrives.
    case msgClose: destroyWindow(window); return 1;
    case msgCommand:
        // Stops the notifications caused by showText, so that only the user's own edits go
        // further.
        if (messageSuppressionFlag) return 1;
        // The high half of the word holds the notification and the low half the control's number.
        // Other notifications, such as a change of focus, are accepted without effect.
        if ((int16_t)(word >> 16) == (int16_t)notifyEditChange) handleUnitCostEdit((int16_t)(word & 0xffff));
        return 1;
    default: return 0;
    }
}

}  // namespace

// Gives other code the file-local texts, with the same offsets.
std::string greenhouseCurrencyText(int16_t offset) { return currencyText(offset); }

void showModelConfigurationWindow() {
    // There is one window at most: a second request brings the open one to the front and leaves
    // its contents as they are.
    if (modelConfigurationWindow) {
        raiseWindow(modelConfigurationWindow);
        return;
    }
    const bool korean = greenhouseKoreanTexts != 0;
    modelConfigurationWindow = createPlacedDialog(modelConfigurationDialog, korean ? "설계 개요" : "Model Configuration",
                                                  &anchorRightOfView, configurationProc);
    // A failed creation leaves the pointer null, so the window counts as closed and the next
    // request tries again.
    if (!modelConfigurationWindow) return;
    // At the view's right edge, at the top of the screen; the placement keeps it on screen.
    PixelRect placed;
    getWindowRect(modelConfigurationWindow, &placed);
    // Keeps the left edge that the anchor chose and replaces just the top by 0.
    moveWindowTo(modelConfigurationWindow, (int16_t)placed.left, 0, 0);
    activePanel = modelConfigurationWindow;
    // These calls must follow the creation, because the first and the last return at once while
    // the pointer is null.
    reportGreenhouseSpecification();
    placeSpecificationUnitPictures();
    updateGreenhouseSpecification();
}

// Writes what does not depend on the computed quantities: labels, caption fonts, currency texts
// and the unit costs. The figures are left to updateGreenhouseSpecification.
void reportGreenhouseSpecification() {
    WindowRef w = modelConfigurationWindow;
    if (!w) return;
    const bool korean = greenhouseKoreanTexts != 0;
    for (const LabelText& t : labelTexts) {
        const char* text = korean ? t.korean : t.english;
        if (text) showText(t.item, text);
    }
    if (korean)
        for (const LabelText& t : breakdownKorean) showText(t.item, t.korean);
    for (int16_t item : groupCaptions) setItemHeadlineFont(w, item);
    // Pipes are priced by weight (offset 3) and vinyl by area (offset 2), while a clamp has a
    // price per piece. Item 118, beside the clamps' subtotal, takes the text with the closing
    // bracket.
    const struct {
        int16_t item, offset;
    } currencies[] = {{84, 3}, {85, 2}, {86, 0}, {87, 0}, {107, 0}, {108, 0}, {109, 0}, {110, 0}, {117, 0}, {118, 1}};
    for (const auto& c : currencies) showText(c.item, currencyText(c.offset).c_str());
    showText(separatorItem, "");
    const struct {
        int16_t item, cost;
    } fields[] = {{mcPipeUnitCost, unitCostPipes}, {mcVinylUnitCost, unitCostVinyl},
                  {mcNormalClampUnitCost, unitCostNormalClamp}, {mcDisasterClampUnitCost, unitCostDisasterClamp}};
    for (const auto& f : fields) {
        char text[40];
        // %g shows six significant digits: a cost of 1234.567 appears as 1234.57. As showText
        // suppresses the notification, the rounded text is not read back and the stored cost keeps
        // its full value.
        std::snprintf(text, sizeof text, "%g", greenhouseUnitCosts[f.cost]);
        showText(f.item, text);
    }
}

// Recomputes first and then shows the results. It never writes to the unit cost fields, so it can
// run at each change while the user is typing in one of them.
void updateGreenhouseSpecification() {
    if (!modelConfigurationWindow) return;
    computeGreenhouseQuantities();
    const GreenhouseQuantities& q = greenhouseQuantities;
    const struct {
        int16_t item;
        double value;
    } quantities[] = {{mcTotalLength, q.totalLength}, {mcBaseWidth, q.baseWidth}, {mcPlaneArea, q.planeArea},
                      {mcRafterLength, q.rafterLength}, {mcPurlinLength, q.purlinLength}, {mcGateLength, q.gateLength},
                      {mcRafterWeight, q.rafterWeight}, {mcPurlinWeight, q.purlinWeight}, {mcGateWeight, q.gateWeight},
                      {mcTotalWeight, q.totalWeight}, {mcRoofArea, q.roofArea}, {mcSideArea, q.sideArea},
                      {mcFrontBackArea, q.frontBackArea}, {mcTotalArea, q.totalArea}, {mcShadowArea, q.shadowArea},
                      {mcShadowRatio, q.shadowRatio}, {mcCrestAngle, q.crestAngle}, {mcEaveAngle, q.eaveAngle}};
    for (const auto& v : quantities) showQuantity(v.item, v.value);
    showCount(mcNormalClamps, q.normalClamps);
    showCount(mcDisasterClamps, q.disasterClamps);
    showCount(mcTotalClamps, q.totalClamps);
    showCost(mcPipeCost, q.pipeCost);
    showCost(mcVinylCost, q.vinylCost);
    // The bracket opened here is closed by the currency text of item 118.
    showCost(mcClampCost, q.clampCost, "(");
    showCost(mcNormalClampCost, q.normalClampCost);
    showCost(mcDisasterClampCost, q.disasterClampCost);
    // The clamps enter through their subtotal alone; adding the two type rows as well would count
    // them twice.
    showCost(mcCostSum, q.pipeCost + q.vinylCost + q.clampCost);
    showPipeBreakdown();
}

// Repeats the filling steps of the opening for a window that is already open, so a change of
// language or units reaches the labels, units and figures together. The unit cost fields are
// rewritten from the stored costs.
void refreshModelConfigurationWindow() {
    if (!modelConfigurationWindow) return;
    reportGreenhouseSpecification();
    placeSpecificationUnitPictures();
    updateGreenhouseSpecification();
}

void handleUnitCostEdit(int16_t control) {
    int16_t cost = -1;
    switch (control) {
    case mcPipeUnitCost: cost = unitCostPipes; break;
    case mcVinylUnitCost: cost = unitCostVinyl; break;
    case mcNormalClampUnitCost: cost = unitCostNormalClamp; break;
    case mcDisasterClampUnitCost: cost = unitCostDisasterClamp; break;
    // Changes in any other control are ignored, so cost is a valid index from here on.
    default: return;
    }
    double value = 0;
    // A text that cannot be read as a number keeps the last cost and the figures shown. Typing 250
    // recomputes with 2, then 25, then 250.
    if (!modelConfigurationWindow || !getDialogItemReal(modelConfigurationWindow, control, &value)) return;
    greenhouseUnitCosts[cost] = value;
    updateGreenhouseSpecification();
}

void closeModelConfigurationWindow() {
    // Compared before the pointer is cleared, since afterwards the panel could no longer be
    // recognised. This function only forgets the window; calling it does not destroy one that is
    // still open.
    if (activePanel == modelConfigurationWindow) activePanel = nullptr;
    modelConfigurationWindow = nullptr;
}
