// The Advanced Setting sheet: four pages over the definition's factors and counts, a
// snapshot of every value they edit taken before the sheet and compared after it.
#include "greenhouse/advanced_setting_sheet.h"

#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "greenhouse/greenhouse_model_file.h"

#include "model/model_file_layout.h"

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/program_hooks.h"
#include "platform/property_sheets.h"

#include "attributes/records/property_set_records.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/sketch_strokes.h"

#include <cmath>
#include <cstring>

namespace {

// Runs a four-page property sheet whose fields write straight into the live greenhouse definition,
// the middle node counts and the clamp property sets as the user types. Cancelling therefore works
// by writing back a snapshot taken before the sheet, and accepting compares a second snapshot with
// it to decide what must be rebuilt. While a page is being filled, messageSuppressionFlag is
// raised so that its own changes are not taken for the user's. The clamp page keeps its chosen
// kind, row rectangles and drawn pictures in generalSettingSheet.clampPage.
#define EDIT(id, x, y) {id, itemEdit, "", x, y, 34, 11, 0}
#define LABEL(id, text, x, y) {id, itemStaticText, text, x, y, 60, 9, 0}

// windField finds a factor by the item's distance from the first of its column, so the six fields
// of each column need consecutive numbers in order of slope.
constexpr DialogItemTemplate windItems[] = {
    LABEL(5, "Conversion Factor", 6, 6), EDIT(windConversionItem, 70, 5),
    LABEL(3, "Standard Slope", 116, 6), EDIT(standardSlopeItem, 180, 5),
    {7, itemStaticText, "Flatter Than Standard", 6, 22, 104, 9, 0}, {24, itemStaticText, "Steeper Than Standard", 116, 22, 104, 9, 0},
    EDIT(8, 30, 34),  EDIT(9, 30, 47),  EDIT(10, 30, 60),  EDIT(11, 30, 73),  EDIT(12, 30, 86),  EDIT(13, 30, 99),
    EDIT(25, 140, 34), EDIT(26, 140, 47), EDIT(27, 140, 60), EDIT(28, 140, 73), EDIT(29, 140, 86), EDIT(30, 140, 99),
};
// The reduction fields 14 to 19 must stay consecutive too, since snowField indexes the factors by
// the item's distance from the first.
constexpr DialogItemTemplate snowItems[] = {
    {3, itemStaticText, "Unit weight of snow (kN/m3)", 6, 6, 110, 9, 0}, EDIT(snowUnitWeightItem, 120, 5),
    LABEL(7, "Under 10 degree", 6, 24),  EDIT(14, 120, 23), LABEL(8, "Under 20 degree", 6, 37),  EDIT(15, 120, 36),
    LABEL(9, "Under 30 degree", 6, 50),  EDIT(16, 120, 49), LABEL(10, "Under 40 degree", 6, 63), EDIT(17, 120, 62),
    LABEL(11, "Under 60 degree", 6, 76), EDIT(18, 120, 75), LABEL(12, "Over 60 degree", 6, 89),  EDIT(19, 120, 88),
};
// One row of the stiffness table: a label picture, then C1, C2 and strength. The item numbers come
// from the same functions clampValueIndex searches, so a field and its stored value cannot drift
// apart.
#define ROW(r, y)                                                                                        \
    {clampRowLabelItem(r), itemPicture, "", 6, y, 30, 11, 0}, EDIT(clampC1Item(r), 40, y),               \
        EDIT(clampC2Item(r), 80, y), EDIT(clampStrengthItem(r), 120, y)
// The picture items are empty here; initClampStiffnessPage and the mouse tracking put bitmaps into
// them.
constexpr DialogItemTemplate clampItems[] = {
    {itemHeadline, itemStaticText, "Clamp Stiffness", 6, 4, 150, 10, 0},
    {clampKindListItem, itemComboBox, "", 6, 18, 100, 80, 0},
    {36, itemPicture, "", 40, 36, 36, 10, 0}, {37, itemPicture, "", 80, 36, 36, 10, 0},
    {38, itemPicture, "", 120, 36, 40, 10, 0},
    ROW(0, 48), ROW(1, 62), ROW(2, 76), ROW(3, 90), ROW(4, 104), ROW(5, 118),
    {clampPictureItem, itemPicture, "", 170, 4, 100, 56, 0},
    {clampRowPictureItem, itemPicture, "", 170, 64, 100, 40, 0},
    {clampDiagramItem, itemPicture, "", 170, 108, 100, 56, 0},
    {31, itemStaticText, "C Factor", 6, 137, 42, 9, 0}, EDIT(clampCItem, 50, 136),
    {32, itemStaticText, "Fyp Factor", 88, 137, 45, 9, 0}, EDIT(clampFypItem, 135, 136),
    {fypByDisplacementItem, itemCheckBox, "Fyp factor by displacement", 6, 152, 120, 10, 0},
};
#undef ROW
constexpr DialogItemTemplate middleNodeItems[] = {
    {itemHeadline, itemStaticText, "Number of Middle Nodes between Cross Points", 6, 4, 200, 10, 0},
    LABEL(3, "On Side Member", 6, 22), EDIT(sideMiddleNodeItem, 80, 21),
    LABEL(4, "On Roof Member", 6, 36), EDIT(roofMiddleNodeItem, 80, 35),
    LABEL(5, "On Purlin", 6, 50),      EDIT(purlinMiddleNodeItem, 80, 49),
};
#undef EDIT
#undef LABEL

// Takes the array by reference, so the compiler supplies the length and a plain pointer is
// rejected.
template <size_t N>
constexpr int32_t countOf(const DialogItemTemplate (&)[N]) {
    return (int32_t)N;
}

// The Korean and English page of a pair share one item array and differ in number and title. The
// item numbers are therefore the same, and one page procedure serves both languages.
const DialogTemplate sheetTemplates[] = {
    {windFactorPageKorean, "풍력계수(외압계수)", 230, 120, windItems, countOf(windItems), nullptr},
    {windFactorPageEnglish, "Wind Load Factor", 230, 120, windItems, countOf(windItems), nullptr},
    {snowFactorPageKorean, "설하중 계수", 230, 120, snowItems, countOf(snowItems), nullptr},
    {snowFactorPageEnglish, "Snow Load Factor", 230, 120, snowItems, countOf(snowItems), nullptr},
    {clampStiffnessPageKorean, "죔쇠 강성계수", 280, 168, clampItems, countOf(clampItems), nullptr},
    {clampStiffnessPageEnglish, "Clamp Stiffness", 280, 168, clampItems, countOf(clampItems), nullptr},
    {middleNodePageKorean, "부재 중간 절점", 230, 120, middleNodeItems, countOf(middleNodeItems), nullptr},
    {middleNodePageEnglish, "Middle Nodes", 230, 120, middleNodeItems, countOf(middleNodeItems), nullptr},
};
DialogTemplateTable sheetTemplateTable(sheetTemplates, (int32_t)(sizeof sheetTemplates / sizeof sheetTemplates[0]));

// Everything the sheet edits, the wind distribution of the multi-span house with it.
struct AdvancedSettingSnapshot {
    GreenhouseLoadFactors factors;
    uint8_t windLoadNonUniform;
    double clampC, clampFyp;
    uint8_t fypByDisplacement;
    int16_t middleNodes[3];
    // One row of values for each clamp kind, indexed by the kind's number.
    double clampValues[5][clampStiffnessValueCount];
};

AdvancedSettingSnapshot takeSnapshot() {
    const GreenhouseDefinition& d = greenhouseDefinition;
    AdvancedSettingSnapshot s{d.loadFactors, d.windLoadNonUniform, d.clampCFactor, d.clampFypFactor,
                              d.fypFactorByDisplacement, {middleNodesOnSide, middleNodesOnRoof, middleNodesOnPurlin}, {}};
    // A kind without a set keeps the zeros of the initializer. It has them in both snapshots, so
    // it does not count as a change.
    for (int16_t k = 0; k < 5; ++k)
        if (const PropertySet* set = clampKindSet(k))
            std::memcpy(s.clampValues[k], set->parameters.springValues, sizeof s.clampValues[k]);
    return s;
}

// Must mirror takeSnapshot field for field: a value saved there but not written back here would
// survive a cancelled sheet. Kinds without a set are skipped, as they were when the snapshot was
// taken.
void restoreSnapshot(const AdvancedSettingSnapshot& s) {
    GreenhouseDefinition& d = greenhouseDefinition;
    d.loadFactors = s.factors, d.windLoadNonUniform = s.windLoadNonUniform;
    d.clampCFactor = s.clampC, d.clampFypFactor = s.clampFyp, d.fypFactorByDisplacement = s.fypByDisplacement;
    middleNodesOnSide = s.middleNodes[0], middleNodesOnRoof = s.middleNodes[1], middleNodesOnPurlin = s.middleNodes[2];
    for (int16_t k = 0; k < 5; ++k)
        if (PropertySet* set = clampKindSet(k))
            std::memcpy(set->parameters.springValues, s.clampValues[k], sizeof s.clampValues[k]);
}

// The field behind an item of a page; null for none.
double* windField(int16_t item) {
    // The address is that of the live field, so a store through it takes effect at once. Item
    // firstFlatterItem + 2 gives windFactorsFlatter[2], and the range tests keep the index within
    // 0 to 5.
    GreenhouseLoadFactors& f = greenhouseDefinition.loadFactors;
    if (item == windConversionItem) return &f.windPressureConversionFactor;
    if (item == standardSlopeItem) return &f.standardRoofSlope;
    if (item >= firstFlatterItem && item < firstFlatterItem + 6) return &f.windFactorsFlatter[item - firstFlatterItem];
    if (item >= firstSteeperItem && item < firstSteeperItem + 6) return &f.windFactorsSteeper[item - firstSteeperItem];
    return nullptr;
}

double* snowField(int16_t item) {
    GreenhouseLoadFactors& f = greenhouseDefinition.loadFactors;
    if (item == snowUnitWeightItem) return &f.snowUnitWeight;
    if (item >= firstReductionItem && item < firstReductionItem + 6) return &f.snowReductionFactors[item - firstReductionItem];
    return nullptr;
}

// The order side, roof, purlin is also that of middleNodes in the snapshot.
int16_t* middleNodeField(int16_t item) {
    return item == sideMiddleNodeItem   ? &middleNodesOnSide
           : item == roofMiddleNodeItem ? &middleNodesOnRoof
           : item == purlinMiddleNodeItem ? &middleNodesOnPurlin
                                          : nullptr;
}

// Fills a page by asking the field function about each item number. The flag is raised because
// setting an edit's text sends a change notice, which realPageProc would otherwise store back as
// if typed. Its former value is restored, not simply cleared, so a caller that had already raised
// it keeps it raised.
void showReals(WindowRef page, double* (*field)(int16_t)) {
    const uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    // The range must reach past the highest field number of the real pages, which is 30 on the
    // wind page; a field numbered 40 or more would stay blank.
    for (int16_t item = 1; item < 40; ++item)
        if (double* v = field(item); v && getDialogItem(page, item)) setDialogItemReal(page, item, *v);
    messageSuppressionFlag = kept;
}

// A page of real fields: each stores its value when its text converts.
template <double* (*field)(int16_t)>
intptr_t realPageProc(WindowRef page, uint32_t message, uintptr_t word, intptr_t) {
    // The field function is a template argument, so each page gets a procedure of its own and no
    // data has to be tied to the window.
    if (message == msgInitDialog) {
        showReals(page, field);
        return 1;
    }
    if (message != msgCommand || messageSuppressionFlag) return 0;
    // The low 16 bits of word hold the item, the high 16 its notification code.
    const int16_t item = (int16_t)(word & 0xffff);
    double v;
    // Text that does not convert, such as a half-typed number, leaves the last good value in
    // place, so the field on screen and the stored value can differ for a moment.
    if (double* f = field(item); f && (word >> 16) == notifyEditChange && getDialogItemReal(page, item, &v)) *f = v;
    return 1;
}

intptr_t clampPageProc(WindowRef page, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgInitDialog) {
        initClampStiffnessPage(page);
        return 1;
    }
    // The two signed words of lng are the pointer's position in the page, the same coordinates as
    // the row rectangles it is tested against.
    if (message == msgMouseMove) {
        showClampStiffnessRowPicture(page, PixelPoint{lowWordSigned(lng), highWordSigned(lng)});
        return 0;
    }
    if (message != msgCommand || messageSuppressionFlag) return 0;
    const int16_t item = (int16_t)(word & 0xffff);
    // The check box is accepted with whatever code it sends: its handler only copies the box's
    // present state, so an extra notice changes nothing.
    const uint32_t code = (uint32_t)(word >> 16);
    // The list reports its choice, a field each change, the check box its click.
    if ((item == clampKindListItem && code == notifySelectionChange) || (item != clampKindListItem && code == notifyEditChange) ||
        item == fypByDisplacementItem)
        handleClampStiffnessCommand(page, item);
    return 1;
}

intptr_t middleNodePageProc(WindowRef page, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        const uint8_t kept = messageSuppressionFlag;
        messageSuppressionFlag = 1;
        for (int16_t item : {sideMiddleNodeItem, roofMiddleNodeItem, purlinMiddleNodeItem})
            setDialogItemInt(page, item, *middleNodeField(item));
        messageSuppressionFlag = kept;
        return 1;
    }
    if (message != msgCommand || messageSuppressionFlag) return 0;
    const int16_t item = (int16_t)(word & 0xffff);
    int32_t n;
    int16_t* f = middleNodeField(item);
    // A number outside 0 to greenhouseMiddleNodeLimit is not stored, and the former count stays.
    // The test is made on the 32-bit number before the cast, so 65537 is judged as itself and not
    // as 1.
    if (f && getDialogItemInt(page, item, &n) && n >= 0 && n <= greenhouseMiddleNodeLimit) *f = (int16_t)n;
    return 0;
}

// The place of an item's value among the 18 of a clamp set; -1 for none.
int16_t clampValueIndex(int16_t item) {
    // The values lie by column, not by row: first the six C1, then the six C2, then the six
    // strengths. Row 2 (k_Sz) thus has its values at 2, 8 and 14.
    for (int16_t r = 0; r < clampStiffnessRowCount; ++r) {
        if (item == clampC1Item(r)) return r;
        if (item == clampC2Item(r)) return (int16_t)(clampStiffnessRowCount + r);
        if (item == clampStrengthItem(r)) return (int16_t)(2 * clampStiffnessRowCount + r);
    }
    return -1;
}

// The page's pictures, in the order of their slots in the page state.
constexpr int16_t clampPictureNumbers[23] = {
    3513, clampWirePicture, 3515, clampPlatePicture, clampWirePlatePicture, clampUTypePicture,
    3670, 3671, 3672, 3673, 3674, 3675, translationalDiagramPicture, rotationalDiagramPicture,
    3860, 3861, 3862, 3863, 3864, 3865, 3866, 3867, 3868};

// In row order: three translations, then three rotations. showClampStiffnessRowPicture relies on
// that split when it chooses the diagram.
const char* const componentNames[clampStiffnessRowCount] = {"k_G", "k_Sy", "k_Sz", "k_T", "k_Ry", "k_Rz"};

// A clamp seen along the purlin: the rafter's pipe, the purlin's pipe on it and the clamp
// around both, in the shape of its kind.
template <int16_t kind>
void drawClampSketch(int32_t w, int32_t h) {
    const int32_t cx = w / 2, rafterY = h / 2 + 8, r = 10;
    sketchBox(cx - 40, rafterY - 4, cx + 40, rafterY + 4);   // the rafter, cut along
    // Puts the purlin's centre one radius above the rafter's upper edge, so that the two pipes
    // touch.
    const int32_t py = rafterY - 4 - r;
    // The circle is drawn as 12 chords of 30 degrees each.
    for (int32_t a = 0; a < 360; a += 30) {
        const double t0 = a * 3.14159265358979 / 180, t1 = (a + 30) * 3.14159265358979 / 180;
        sketchLine(cx + (int32_t)(r * std::cos(t0)), py + (int32_t)(r * std::sin(t0)), cx + (int32_t)(r * std::cos(t1)),
                   py + (int32_t)(r * std::sin(t1)));
    }
    if (kind == steelWireClamp) {   // a wire over the purlin and under the rafter
        sketchLine(cx - r - 2, py, cx - r - 2, rafterY + 6), sketchLine(cx + r + 2, py, cx + r + 2, rafterY + 6);
        sketchLine(cx - r - 2, rafterY + 6, cx + r + 2, rafterY + 6);
    } else if (kind == steelPlateClamp) {   // a plate bent over the purlin, bolted to the rafter
        sketchLine(cx - r - 12, rafterY - 5, cx - r - 2, rafterY - 5), sketchLine(cx + r + 2, rafterY - 5, cx + r + 12, rafterY - 5);
        sketchLine(cx - r - 2, rafterY - 5, cx - r - 2, py - r - 2), sketchLine(cx + r + 2, rafterY - 5, cx + r + 2, py - r - 2);
        sketchLine(cx - r - 2, py - r - 2, cx + r + 2, py - r - 2);
        sketchDot(cx - r - 8, rafterY), sketchDot(cx + r + 8, rafterY);
    } else if (kind == wirePlateClamp) {   // a plate on the purlin held by a wire under the rafter
        sketchBox(cx - r - 4, py - r - 4, cx + r + 4, py - r);
        sketchLine(cx - r - 4, py - r, cx - r - 4, rafterY + 6), sketchLine(cx + r + 4, py - r, cx + r + 4, rafterY + 6);
        sketchLine(cx - r - 4, rafterY + 6, cx + r + 4, rafterY + 6);
    } else {   // a U round the purlin, its legs through the rafter
        sketchLine(cx - r - 3, py, cx - r - 3, rafterY + 10), sketchLine(cx + r + 3, py, cx + r + 3, rafterY + 10);
        sketchArcArrow(cx, py, r + 3, 180, 360);
    }
    drawTextAt(4, 12, kind == steelWireClamp ? "Steel Wire" : kind == steelPlateClamp ? "Steel Plate" : kind == wirePlateClamp ? "Wire Plate" : "U Type");
}

// A row's component: its name and an arrow of its direction (translations straight,
// rotations round).
template <int16_t row>
void drawRowSketch(int32_t w, int32_t h) {
    drawTextAt(4, 14, componentNames[row]);
    const int32_t cx = w / 2 + 10, cy = h / 2;
    // The rotations differ in where their arc begins and ends: 90 to 400, 0 to 300 and 45 to 345
    // degrees, so the gap sits in another place for each.
    if (row == 0) sketchArrow(cx, cy + 12, cx, cy - 12);
    else if (row == 1) sketchArrow(cx - 16, cy, cx + 16, cy);
    else if (row == 2) sketchArrow(cx - 10, cy + 10, cx + 10, cy - 10);
    else sketchArcArrow(cx, cy, 12, row == 3 ? 90 : row == 4 ? 0 : 45, row == 3 ? 400 : row == 4 ? 300 : 345);
}

// The spring law of a component: C1 up to the yield strength, C2 after it; its axis a
// displacement or a rotation.
template <bool rotational>
void drawDiagramSketch(int32_t w, int32_t h) {
    const int32_t x0 = 14, y0 = h - 14;
    sketchArrow(x0, y0, w - 6, y0);
    sketchArrow(x0, y0, x0, 6);
    // The yield point, where the slope changes. In a picture of 150 by 90 the first line climbs
    // from (14, 76) to (50, 30), and the second rises only 8 more pixels on its way to (136, 22).
    const int32_t yx = w / 3, yy = h / 3;
    sketchLine(x0, y0, yx, yy);
    sketchLine(yx, yy, w - 14, yy - 8);
    drawTextAt(x0 + 6, y0 - 18, "C1");
    drawTextAt(yx + 14, yy - 10, "C2");
    drawTextAt(x0 + 2, yy - 2, rotational ? "m_yp" : "f_yp");
    drawTextAt(w - 40, y0 - 4, rotational ? "rad" : "m");
}

// The index is the picture number less 3860: 0 to 5 are the row labels, 6 to 8 the column headers.
template <int16_t index>
void drawTextSketch(int32_t, int32_t h) {
    const char* const texts[] = {"k_G", "k_Sy", "k_Sz", "k_T", "k_Ry", "k_Rz", "C1", "C2", "f_yp (m_yp)"};
    drawTextAt(2, h - 3, texts[index]);
}

// The pictures without a place of their own on the page: the clamp kinds' spares.
void drawBlankSketch(int32_t, int32_t) {}

using SketchDrawer = void (*)(int32_t, int32_t);
// Runs in step with clampPictureNumbers and the sizes in pictureSize: slot 6 is number 3670, drawn
// by drawRowSketch<0> at 100 by 40 units. A new picture needs an entry at the same place in all
// three. The template arguments let each variant be a plain function pointer.
const SketchDrawer clampPictureDrawers[23] = {
    drawBlankSketch, drawClampSketch<steelWireClamp>, drawBlankSketch, drawClampSketch<steelPlateClamp>, drawClampSketch<wirePlateClamp>, drawClampSketch<uTypeClamp>,
    drawRowSketch<0>, drawRowSketch<1>, drawRowSketch<2>, drawRowSketch<3>, drawRowSketch<4>, drawRowSketch<5>,
    drawDiagramSketch<false>, drawDiagramSketch<true>, drawTextSketch<0>, drawTextSketch<1>, drawTextSketch<2>,
    drawTextSketch<3>, drawTextSketch<4>, drawTextSketch<5>, drawTextSketch<6>, drawTextSketch<7>, drawTextSketch<8>};

// The size of a picture: that of the item it goes into.
void pictureSize(int16_t slot, int32_t* w, int32_t* h) {
    // In dialog units, equal to the sizes in clampItems; change both together, or a picture no
    // longer fills its item exactly.
    const int32_t du[23][2] = {{100, 56}, {100, 56}, {100, 56}, {100, 56}, {100, 56}, {100, 56}, {100, 40}, {100, 40},
                               {100, 40}, {100, 40}, {100, 40}, {100, 40}, {100, 56}, {100, 56}, {30, 11},  {30, 11},
                               {30, 11},  {30, 11},  {30, 11},  {30, 11},  {36, 10},  {36, 10},  {40, 10}};
    *w = dialogUnitsToPixelsX(du[slot][0]), *h = dialogUnitsToPixelsY(du[slot][1]);
}

// When there is no bitmap for the number, the item keeps the picture it had. The bitmap stays in
// the page state and may be put into an item again later.
void putPicture(WindowRef page, int16_t item, int16_t number) {
    if (BitmapRef b = clampStiffnessPicture(number)) setDialogItemBitmap(page, item, b);
}

// Compares bytes and not numbers, so 0.0 and -0.0 count as different; that costs no more than a
// needless recomputation and modified mark.
bool sameFactors(const GreenhouseLoadFactors& a, const GreenhouseLoadFactors& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// Null for a kind out of range, an empty entry, or a set that indexOfPropertySet no longer finds,
// so each caller must test the result. Looking the set up again on every use avoids holding a
// pointer to one that has since gone.
PropertySet* clampKindSet(int16_t kind) {
    if (kind < steelWireClamp || kind > uTypeClamp) return nullptr;
    PropertySet* set = memberKindSets[firstClampSetEntry + kind];
    return set && indexOfPropertySet(set) >= 0 ? set : nullptr;
}

// Plain and reinforced wire share one picture. The first test relies on those two kinds having the
// lowest numbers, and a kind not named here gets the U type.
int16_t clampPictureOf(int16_t kind) {
    return kind <= steelWireReinforcedClamp ? clampWirePicture : kind == steelPlateClamp ? clampPlatePicture : kind == wirePlateClamp ? clampWirePlatePicture : clampUTypePicture;
}

BitmapRef clampStiffnessPicture(int16_t number) {
    ClampStiffnessPageState& s = generalSettingSheet.clampPage;
    for (int16_t slot = 0; slot < 23; ++slot) {
        if (clampPictureNumbers[slot] != number) continue;
        // Drawn at the first request and kept in its slot, so later requests return the same
        // bitmap. A slot still null is tried again the next time.
        if (!s.pictures[slot]) {
            int32_t w, h;
            pictureSize(slot, &w, &h);
            s.pictures[slot] = drawSketchBitmap(w, h, clampPictureDrawers[slot]);
        }
        return s.pictures[slot];
    }
    return nullptr;
}

// Draws every picture ahead of time, so that moving the mouse over the rows only swaps finished
// bitmaps.
void loadClampStiffnessPictures() {
    for (int16_t number : clampPictureNumbers) clampStiffnessPicture(number);
}

void computeClampStiffnessRowRects(WindowRef page) {
    ClampStiffnessPageState& s = generalSettingSheet.clampPage;
    PixelRect label, strength;
    getDialogItemClientRect(page, clampRowLabelItem(0), &label);
    getDialogItemClientRect(page, clampStrengthItem(0), &strength);
    // The first row's area runs from its label to its strength field, widened by 10 pixels on the
    // left, 5 on the right and 1 above and below.
    const PixelRect first{label.left - 10, label.top - 1, strength.right + 5, label.bottom + 1};
    for (int16_t r = 0; r < clampStiffnessRowCount; ++r) {
        PixelRect rowTop;
        getDialogItemClientRect(page, clampStrengthItem(r), &rowTop);
        // The other rows are the first one moved down by the distance between their strength
        // fields: 0 for row 0, and for row 1 the pixels of 14 dialog units (48 to 62 in the
        // template).
        const int32_t dy = rowTop.top - strength.top;
        s.rowRects[r] = {first.left, first.top + dy, first.right, first.bottom + dy};
    }
}

void fillClampStiffnessValues(WindowRef page) {
    const uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    // The 18 table values belong to the chosen kind and are skipped when it has no set. The C and
    // Fyp factors below belong to the definition and are shown in either case.
    if (const PropertySet* set = clampKindSet(generalSettingSheet.clampPage.kind))
        for (int16_t r = 0; r < clampStiffnessRowCount; ++r)
            for (int16_t item : {clampC1Item(r), clampC2Item(r), clampStrengthItem(r)})
                setDialogItemReal(page, item, set->parameters.springValues[clampValueIndex(item)]);
    setDialogItemReal(page, clampCItem, greenhouseDefinition.clampCFactor);
    setDialogItemReal(page, clampFypItem, greenhouseDefinition.clampFypFactor);
    setButtonCheckState(getDialogItem(page, fypByDisplacementItem), greenhouseDefinition.fypFactorByDisplacement);
    messageSuppressionFlag = kept;
}

void showClampPicture(WindowRef page) { putPicture(page, clampPictureItem, clampPictureOf(generalSettingSheet.clampPage.kind)); }

void selectClampStiffnessKind(WindowRef page) {
    const int32_t chosen = getControlSelection(getDialogItem(page, clampKindListItem));
    // The position in the list is the kind's number. An answer outside 0 to 4, as when nothing is
    // selected, leaves the kind as it was.
    if (chosen >= 0 && chosen <= 4) generalSettingSheet.clampPage.kind = (int16_t)chosen;
    fillClampStiffnessValues(page);
    showClampPicture(page);
}

void initClampStiffnessPage(WindowRef page) {
    ClampStiffnessPageState& s = generalSettingSheet.clampPage;
    const bool korean = greenhouseKoreanTexts != 0;
    setDialogItemText(page, itemHeadline, korean ? "죔쇠 강성계수" : "Clamp Stiffness");
    if (WindowRef list = getDialogItem(page, clampKindListItem)) {
        const char* const kinds[5][2] = {{"Steel Wire", "강선"}, {"Steel Wire Reinforced", "강선보강"},
                                         {"Steel Plate", "강판"}, {"Wire Plate", "선판"}, {"U Type", "U자형"}};
        // The list is emptied first so that filling it again does not double the entries. Their
        // order must follow the kind numbers, because selectClampStiffnessKind stores the position
        // as the kind.
        clearControlStrings(list);
        for (const auto& k : kinds) addControlString(list, k[korean ? 1 : 0]);
    }
    loadClampStiffnessPictures();
    // Needed before the first mouse move, which is tested against these rectangles.
    computeClampStiffnessRowRects(page);
    // Zero means no row shown yet, so the first row the pointer touches is sure to be drawn.
    s.rowShown = 0;
    // The kind is kept from the last time the page was shown; only a number out of range falls
    // back to steel wire. This must come before the list, values and picture below, which all use
    // it.
    if (s.kind < steelWireClamp || s.kind > uTypeClamp) s.kind = steelWireClamp;
    const uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    // selectComboItem counts from one, while getControlSelection counts from zero: kind 2 is
    // selected here as 3 and read back as 2.
    selectComboItem(getDialogItem(page, clampKindListItem), (int16_t)(s.kind + 1));
    messageSuppressionFlag = kept;
    fillClampStiffnessValues(page);
    showClampPicture(page);
    // No row has been pointed at yet, so the page starts with the translational diagram.
    putPicture(page, clampDiagramItem, translationalDiagramPicture);
    for (int16_t r = 0; r < clampStiffnessRowCount; ++r)
        putPicture(page, clampRowLabelItem(r), (int16_t)(firstClampRowLabelPicture + r));
    for (int16_t c = 0; c < 3; ++c) putPicture(page, (int16_t)(36 + c), (int16_t)(firstClampHeaderPicture + c));
}

void handleClampStiffnessCommand(WindowRef page, int16_t item) {
    GreenhouseDefinition& d = greenhouseDefinition;
    double v;
    if (item == clampKindListItem) {
        selectClampStiffnessKind(page);
    } else if (const int16_t index = clampValueIndex(item); index >= 0) {
        // An edit goes to the set of the kind on show. Without such a set, or with text that does
        // not convert, nothing is stored.
        PropertySet* set = clampKindSet(generalSettingSheet.clampPage.kind);
        if (set && getDialogItemReal(page, item, &v)) set->parameters.springValues[index] = v;
    } else if (item == clampCItem || item == clampFypItem) {
        if (getDialogItemReal(page, item, &v)) (item == clampCItem ? d.clampCFactor : d.clampFypFactor) = v;
    } else if (item == fypByDisplacementItem) {
        // The box turns itself over when clicked: the switch follows it.
        d.fypFactorByDisplacement = getButtonCheckState(getDialogItem(page, item)) == 1;
    }
}

void showClampStiffnessRowPicture(WindowRef page, PixelPoint point) {
    ClampStiffnessPageState& s = generalSettingSheet.clampPage;
    // Rows count from one here, so that zero can mean the pointer is over none; the loop stops at
    // the first hit.
    int16_t row = 0;
    for (int16_t r = 0; r < clampStiffnessRowCount && !row; ++r) {
        const PixelRect& b = s.rowRects[r];
        if (point.x >= b.left && point.x < b.right && point.y >= b.top && point.y < b.bottom) row = (int16_t)(r + 1);
    }
    // Off the rows the last picture stays. Within the same row nothing is redrawn, though a
    // message comes with each mouse move.
    if (!row || row == s.rowShown) return;
    putPicture(page, clampRowPictureItem, (int16_t)(firstClampRowPicture + row - 1));
    // Rows 1 to 3 are translations, the rest rotations. Over k_T, r is 3 and row is 4, so the page
    // shows picture firstClampRowPicture + 3 and the rotational diagram.
    putPicture(page, clampDiagramItem, row <= 3 ? translationalDiagramPicture : rotationalDiagramPicture);
    s.rowShown = row;
}

void showAdvancedSettingSheet() {
    const bool korean = greenhouseKoreanTexts != 0;
    const PropertySheetPage pages[] = {
        {korean ? windFactorPageKorean : windFactorPageEnglish, realPageProc<windField>},
        {korean ? snowFactorPageKorean : snowFactorPageEnglish, realPageProc<snowField>},
        {korean ? clampStiffnessPageKorean : clampStiffnessPageEnglish, clampPageProc},
        {korean ? middleNodePageKorean : middleNodePageEnglish, middleNodePageProc},
    };
    const PropertySheetHeader header{programFrameWindow(), korean ? "고급 설정" : "Advanced Setting", pages, 4, 0};
    // Must be taken before the sheet runs, since the pages change the live values while it is
    // open.
    const AdvancedSettingSnapshot before = takeSnapshot();
    generalSettingSheet.open = 1;
    const intptr_t answer = runPropertySheet(header);
    generalSettingSheet.open = 0;
    // Any answer but 1 counts as a cancel: all values go back, and the model is neither marked nor
    // rebuilt.
    if (answer != 1) {
        restoreSnapshot(before);
        return;
    }
    // What counts is the net change: a node count taken from 2 to 3 and back to 2 causes no
    // rebuild.
    const AdvancedSettingSnapshot after = takeSnapshot();
    const bool nodes = std::memcmp(before.middleNodes, after.middleNodes, sizeof before.middleNodes) != 0;
    const bool loads = !sameFactors(before.factors, after.factors) || before.windLoadNonUniform != after.windLoadNonUniform;
    // A change to clamp values alone marks the model as modified but starts neither a regeneration
    // nor new load sets.
    const bool clamps = before.clampC != after.clampC || before.clampFyp != after.clampFyp ||
                        before.fypByDisplacement != after.fypByDisplacement ||
                        std::memcmp(before.clampValues, after.clampValues, sizeof before.clampValues) != 0;
    // The mark is only ever set here, so changes made before the sheet stay marked when nothing in
    // it was altered.
    if (nodes || loads || clamps) modelFileState.modelModifiedFlag = 1;
    // A regeneration rebuilds the load sets too.
    if (nodes) regenerateGreenhouseModel(0);
    else if (loads) computeGreenhouseLoadSets();
}
