/*
 * Fills a two-sheet workbook from the house's quantities, frame lists and definition, and prices
 * the bill row by row. writeGreenhouseWorkbook creates the book, writes the overview sheet, then
 * the bill, and saves. The overview comes first because it calls computeGreenhouseQuantities,
 * whose record the bill reads without computing it again. Rows are counted from 0 as the library
 * does, while formulas need spreadsheet numbers, one higher. In the bill a Group carries the row
 * cursor: items advance it, closeGroup puts the sums on the heading row, and the net total adds
 * those heading rows and the rows standing alone.
 */
#include "greenhouse/greenhouse_design_workbook.h"

#include "attributes/records/property_set_records.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_quantities.h"
#include "greenhouse/member_clamps.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "results/spreadsheet_book.h"
#include "results/unit_system.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;
// Places in resultUnitTable. writeUnitCell composes the unit text from the record found there, so
// the unit shown follows that table.
constexpr int16_t lengthRecord = 2, areaRecord = 4;

const SheetFormats& fmt() { return spreadsheetBook().formats; }

// Formulas name rows by their spreadsheet numbers, one above the library's.
std::string rowFormula(const char* pattern, int32_t a, int32_t b = 0) {
    // The longest pattern used here, "=PRODUCT(E%d,G%d)/100.0", stays well inside 96 characters
    // even with two ten-digit row numbers. The net total can grow longer, so it is joined from
    // several calls.
    char text[96];
    // A pattern with a single %d takes a and ignores b, which is why b may be left out.
    std::snprintf(text, sizeof text, pattern, (int)a, (int)b);
    return text;
}

// The buffer starts as an empty string, so the cell gets text that ends properly whatever
// composeUnitText adds to it.
void writeUnitCell(int32_t row, int16_t column, int16_t record, lxw_format* format) {
    char unit[64] = "";
    composeUnitText(resultUnitTable[record], unit, sizeof unit);
    writeCellText(row, column, unit, format);
}
void writeUnitTextCell(int32_t row, int16_t column, int16_t record) { writeUnitCell(row, column, record, fmt().textCentre); }
void writeSmallUnitTextCell(int32_t row, int16_t column, int16_t record) {
    writeUnitCell(row, column, record, fmt().smallTextCentre);
}

// Gives null for a list number outside the built lists, such as the -1 of an absent underground
// list, and for an index past the end. The purlin flag chooses between the members along the house
// and the frame curves.
const Curve* listCurve(int16_t list, int16_t index, bool purlin) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (list < 0 || list >= f.memberListCount || index < 0) return nullptr;
    if (purlin) return index < f.longitudinalMemberCounts[list] ? f.longitudinalMembers[list][index] : nullptr;
    return index < f.frameMemberCounts[list] ? f.frameMembers[list][index] : nullptr;
}
// A null chain counts as length 0, so the result of listCurve can be passed in directly.
double chainLength(const Curve* chain) { return chain ? memberChainLength(chain) : 0.0; }
// An absent list counts as empty, so the tests in the bill need no separate check of the list
// number.
int16_t purlinCount(int16_t list) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    return list >= 0 && list < f.memberListCount ? f.longitudinalMemberCounts[list] : 0;
}
int16_t memberCount(int16_t list) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    return list >= 0 && list < f.memberListCount ? f.frameMemberCounts[list] : 0;
}

// Outer diameter and wall of the set of a chain's first element.
void pipeSectionOf(const Curve* chain, double* diameter, double* thickness) {
    *diameter = *thickness = 0.0;
    // Null chain, no elements or no set leaves both results at 0. The row then reads "0x0mm" and
    // its price is 0, because the wall thickness is a factor of the weight.
    const PropertySet* set = chain && chain->lineElementCount > 0 ? chain->lineElements[0]->propertySet : nullptr;
    if (!set) return;
    *diameter = set->sectionValues[0];
    *thickness = set->sectionValues[2];
}

// ---- Overview ---------------------------------------------------------------------

void groupHeading(int32_t row, const char* text) {
    // The merge covers columns 0 to 2. The text goes into the leftmost cell, the one a merged
    // range shows.
    mergeCells(row, row, 0, 2, fmt().textLeft);
    writeCellText(row, 0, text, fmt().textLeft);
}
void item(int32_t row, const char* label, double value, lxw_format* format) {
    writeCellText(row, 0, label, fmt().smallTextIndent);
    writeCellNumber(row, 1, value, format);
}
void itemWithUnit(int32_t row, const char* label, double value, int16_t record) {
    item(row, label, value, fmt().twoDecimals);
    writeUnitTextCell(row, 2, record);
}
// For units written out as they are, such as kg or %, which do not come from resultUnitTable.
void itemWithText(int32_t row, const char* label, double value, const char* unit, lxw_format* unitFormat) {
    item(row, label, value, fmt().twoDecimals);
    writeCellText(row, 2, unit, unitFormat);
}

// ---- Quantities -------------------------------------------------------------------

constexpr int16_t columnE = 4, columnF = 5, columnG = 6;

// Amount = quantity times unit price, left as a formula so that it follows later edits in the
// sheet. Library row 5 gives "=PRODUCT(E6,F6)".
void productFormula(int32_t row, lxw_format* format) {
    writeCellFormula(row, columnG, rowFormula("=PRODUCT(E%d,F%d)", row + 1, row + 1).c_str(), format);
}

// D and t are in mm and L is the length of one piece. The unit price is for one piece of that
// length, so the amount is pieces times price and the length column does not enter the formula.
void writePipeQuantityRow(int32_t row, const char* name, double D, double t, double L, int32_t pieces) {
    const SheetFormats& f = fmt();
    writeCellText(row, 0, name, f.smallTextIndent);
    char section[64];
    // %g drops trailing zeros: 25.4 and 1.5 give "25.4x1.5mm".
    std::snprintf(section, sizeof section, "%gx%gmm", D, t);
    writeCellText(row, 1, section, f.smallText);
    writeCellNumber(row, 2, L, f.smallTwoDecimals);
    writeCellText(row, 3, "본", f.smallTextCentre);
    writeCellNumber(row, columnE, pieces, f.smallKeyCol1);
    writeCellNumber(row, columnF, pipePiecePrice(D, t, L), f.smallAccounting);
    productFormula(row, f.smallAccounting);
}

// The film thickness appears only as text. The unit price is the same for any film, and the area
// takes the quantity column, leaving the length column empty.
void writeVinylQuantityRow(int32_t row, const char* name, double film, double area) {
    const SheetFormats& f = fmt();
    writeCellText(row, 0, name, f.smallTextIndent);
    char thickness[32];
    std::snprintf(thickness, sizeof thickness, "%g mm", film);
    writeCellText(row, 1, thickness, f.smallText);
    writeSmallUnitTextCell(row, 3, areaRecord);
    writeCellNumber(row, columnE, area, f.smallOneDecimal);
    writeCellNumber(row, columnF, 500, f.smallAccounting);
    productFormula(row, f.smallAccounting);
}

// A length or price that is not above 0 means "none": callers pass -1 for a part without a length
// and 0 for a row without a price.
void writeFittingRow(int32_t row, const char* name, const char* size, const char* unit, double length,
                     double quantity, double price) {
    const SheetFormats& f = fmt();
    writeCellText(row, 0, name, f.smallTextIndent);
    writeCellText(row, 1, size, f.smallText);
    if (length > 0) writeCellNumber(row, 2, length, f.smallOneDecimal);
    else writeCellText(row, 2, " ", f.smallText);
    // Unit, quantity and price are shown or blanked together, so a price of 0 also hides a
    // quantity that was passed.
    if (price > 0) {
        writeCellText(row, 3, unit, f.smallTextCentre);
        writeCellNumber(row, columnE, quantity, f.smallKeyCol1);
        writeCellNumber(row, columnF, price, f.smallAccounting);
    } else {
        writeCellText(row, 3, " ", f.smallTextCentre);
        writeCellText(row, columnE, " ", f.smallKeyCol1);
        writeCellText(row, columnF, " ", f.smallAccounting);
    }
    // Written for blank rows too. PRODUCT skips text in the cells it refers to, so two cells
    // holding a space give 0 rather than an error, and figures typed in later reach the group's
    // sum.
    productFormula(row, f.smallAccounting);
}

// A row that stands outside the groups, in the larger formats. Its own amount cell is used
// directly as a term of a total, since no heading row sums it.
void writeLumpSumRow(int32_t row, const char* name, const char* size, const char* unit, double length,
                     double quantity, double price) {
    const SheetFormats& f = fmt();
    writeCellText(row, 0, name, f.textLeft);
    writeCellText(row, 1, size, f.text);
    if (length > 0) writeCellNumber(row, 2, length, f.oneDecimal);
    writeCellText(row, 3, unit, f.textCentre);
    writeCellNumber(row, columnE, quantity, f.keyCol1);
    writeCellNumber(row, columnF, price, f.accounting);
    productFormula(row, f.accounting);
}

// A group: its heading row, then its items; the sums stand on the heading row.
struct Group {
    // Library row of the heading, where closeGroup writes the sums.
    int32_t heading;
    // Library row of the next item. After the last item it is also the row where the following
    // group or row begins.
    int32_t next;
};
// The sums can be written only by closeGroup, since the last item's row is not known yet.
Group openGroup(int32_t row, const char* name) {
    writeCellText(row, 0, name, fmt().textLeft);
    return Group{row, row + 1};
}
// A null quantitySum leaves the heading's quantity cell empty, as for groups whose items are
// counted in different units.
void closeGroup(const Group& g, lxw_format* quantitySum) {
    // With the heading on library row 4 and five items on rows 5 to 9, next is 10. The items have
    // spreadsheet numbers 6 to 10, which are heading + 2 and next itself.
    const int32_t first = g.heading + 2, last = g.next;   // spreadsheet numbers of the items
    // A group without items sums to 0: a range of no rows would turn round onto its neighbours.
    if (last < first) {
        if (quantitySum) writeCellNumber(g.heading, columnE, 0, quantitySum);
        writeCellNumber(g.heading, columnG, 0, fmt().accountingLocked);
        return;
    }
    if (quantitySum) writeCellFormula(g.heading, columnE, rowFormula("=SUM(E%d:E%d)", first, last).c_str(), quantitySum);
    writeCellFormula(g.heading, columnG, rowFormula("=SUM(G%d:G%d)", first, last).c_str(), fmt().accountingLocked);
}

// One clamp kind of the bill with its unit price. The set belongs to the property set table and
// may be null, so it is tested before its name is read.
struct ClampKind {
    const PropertySet* set;
    double price;
};

}  // namespace

// A 25.4 x 1.5 mm pipe of 6 m weighs pi * 1.5 * 23.9 * 6 * 0.00785 = 5.30 kg, or 13261 at 2500 a
// kg, and is priced at 13200.
double pipePiecePrice(double diameter, double thickness, double length) {
    const double weight = pi * thickness * (diameter - thickness) * length * 7.85 * 0.001;
    // Dividing by 100 before the cast and multiplying after it drops the last two digits; the cast
    // cuts toward zero.
    return (double)(int64_t)(weight * 2500.0 / 100.0) * 100.0;
}

// Adding 0.5 before the cast rounds an area that is not negative: 85 / 3.3 = 25.76 gives 26. The
// cost row multiplies this whole number by its unit price.
int32_t constructionPyeong(double planeArea) { return (int32_t)(planeArea / 3.3 + 0.5); }

// Fills rows 0 and 1 of the current sheet, so addSheet has to come first. Without a sheet it does
// nothing.
void writeGreenhouseSheetHeader(const char* title) {
    SpreadsheetBookRecord& b = spreadsheetBook();
    if (!b.sheet) return;
    const char* lines[2] = {"Arbolet  설계 개요 및 견적", title};
    lxw_format* formats[2] = {b.formats.productTitle, b.formats.sheetTitle};
    for (int16_t row = 0; row < 2; ++row) {
        mergeCells(row, row, 0, 10, formats[row]);
        writeCellText(row, 0, lines[row], formats[row]);
        setRowHeight(row, 20);
    }
}

void writeGreenhouseOverviewSheet() {
    // Fills greenhouseQuantities for both sheets; the bill takes its vinyl areas and house length
    // from the same record.
    computeGreenhouseQuantities();
    const GreenhouseQuantities& q = greenhouseQuantities;
    const SheetFormats& f = fmt();
    setColumnWidth(0, 20, f.keyCol0);
    setColumnWidth(1, 12, f.keyCol1);
    setColumnWidth(2, 6, f.keyCol1);
    const char* headings[3] = {"항목", "수량", "단위"};
    for (int16_t c = 0; c < 3; ++c) writeCellText(3, c, headings[c], f.columnHeading);

    groupHeading(4, "비닐하우스 제원");
    itemWithUnit(5, "길이", q.totalLength, lengthRecord);
    itemWithUnit(6, "폭", q.baseWidth, lengthRecord);
    itemWithUnit(7, "평면적", q.planeArea, areaRecord);

    groupHeading(9, "파이프");
    itemWithUnit(10, "서까래 길이의 합", q.rafterLength, lengthRecord);
    itemWithUnit(11, "도리 길이의 합", q.purlinLength, lengthRecord);
    itemWithUnit(12, "출입구 기타 길이의 합", q.gateLength, lengthRecord);
    itemWithText(13, "서까래 무게의 합", q.rafterWeight, "kg", f.textCentre);
    itemWithText(14, "도리 무게의 합", q.purlinWeight, "kg", f.textCentre);
    itemWithText(15, "출입구 기타 무게의 합", q.gateWeight, "kg", f.textCentre);
    itemWithText(16, "전체 무게의 합", q.rafterWeight + q.purlinWeight + q.gateWeight, "kg", f.textCentre);

    const double* vinylCoverAreas = q.vinylCoverAreas;
    groupHeading(18, "비닐커버");
    itemWithUnit(19, "지붕 면적", vinylCoverAreas[0], areaRecord);
    itemWithUnit(20, "측면 면적", vinylCoverAreas[1], areaRecord);
    // The upper and lower parts of the end walls share one row here, while the bill lists them
    // separately.
    itemWithUnit(21, "전후면 면적", vinylCoverAreas[2] + vinylCoverAreas[3], areaRecord);
    writeCellText(22, 0, "전체 면적", f.smallTextIndent);
    // The three areas stand on library rows 19 to 21, hence B20 to B22. Moving those rows means
    // changing this text as well.
    writeCellFormula(22, 1, "=B20+B21+B22", f.twoDecimals);
    writeUnitTextCell(22, 2, areaRecord);

    groupHeading(24, "죔쇠");
    item(25, "일반형", q.normalClamps, f.keyCol1);
    item(26, "내재형", q.disasterClamps, f.keyCol1);
    item(27, "전체", q.totalClamps, f.keyCol1);

    groupHeading(29, "그림자");
    itemWithUnit(30, "평면그림자 면적", q.shadowArea, areaRecord);
    itemWithText(31, "평면 그림자 비율", q.shadowRatio, "%", f.textCentre);

    groupHeading(33, "파이프 교차각도");
    itemWithText(34, "천정 교차각", q.crestAngle, "o", f.textCentreTop);
    itemWithText(35, "처마 교차각", q.eaveAngle, "o", f.textCentreTop);
}

void writeGreenhouseQuantitySheet() {
    const SheetFormats& f = fmt();
    const GreenhouseFrameLists& frames = greenhouseFrames;
    const GreenhouseDefinition& d = greenhouseDefinition;
    // Number of rafter frames. Most fixing and pad quantities below are multiples of it.
    const int32_t n = d.rafterCount;
    const double widths[8] = {25, 12, 6, 6, 6, 10, 10, 8};
    for (int16_t c = 0; c < 8; ++c) setColumnWidth(c, widths[c], c == 0 ? f.keyCol0 : f.keyCol1);
    const char* headings[8] = {"품명", "규격(단면)", "길이(m)", "단위", "수량", "단가", "공급가액", "비고"};
    for (int16_t c = 0; c < 8; ++c) writeCellText(3, c, headings[c], f.columnHeading);

    std::vector<int32_t> totalTerms;   // spreadsheet numbers of the rows the net total adds
    double D = 0, t = 0;
    // From here the layout runs on a cursor: rows are left out when the house lacks the member, so
    // later row numbers are known only while writing.
    Group pipes = openGroup(4, "파이프 ");
    {
        const Curve* roof = listCurve(leftRoofList, 0, false);
        pipeSectionOf(roof, &D, &t);
        writePipeQuantityRow(pipes.next++, "서까래", D, t, chainLength(roof) + 2 * chainLength(listCurve(leftWallList, 0, false)),
                             memberCount(leftRoofList));
        const int16_t under = frames.leftUndergroundList;
        // The list number is -1 unless the house has extended underground rafters. Only the left
        // list is read, and doubling its count covers both sides.
        if (under >= 0 && memberCount(under) != 0) {
            const Curve* chain = listCurve(under, 0, false);
            pipeSectionOf(chain, &D, &t);
            writePipeQuantityRow(pipes.next++, "지중 서까래", D, t, chainLength(chain), 2 * memberCount(under));
        }
        // Length of the purlin row written last. The rope pipe below takes it over, so it follows
        // the longest-reaching test that succeeded and stays 0 in a house without purlins.
        double measured = 0;
        if (purlinCount(leftRoofList) > 0) {
            const Curve* chain = listCurve(leftRoofList, 0, true);
            pipeSectionOf(chain, &D, &t);
            measured = chainLength(chain);
            writePipeQuantityRow(pipes.next++, "지붕 도리", D, t, measured, 2 * purlinCount(leftRoofList) + 1);
        }
        if (purlinCount(leftWallList) > 0) {
            const Curve* chain = listCurve(leftWallList, 0, true);
            pipeSectionOf(chain, &D, &t);
            measured = chainLength(chain);
            writePipeQuantityRow(pipes.next++, "측면 도리", D, t, measured, 2 * purlinCount(leftWallList));
        }
        // A roof without purlins has no shoulder purlin to list.
        if (purlinCount(leftRoofList) > 0) {
            const Curve* chain = listCurve(leftRoofList, (int16_t)(purlinCount(leftRoofList) - 1), true);
            pipeSectionOf(chain, &D, &t);
            measured = chainLength(chain);
            writePipeQuantityRow(pipes.next++, "곡부 도리", D, t, measured, 2);
        }
        if (under >= 0 && purlinCount(under) > 0) {
            const Curve* chain = listCurve(under, 0, true);
            pipeSectionOf(chain, &D, &t);
            measured = chainLength(chain);
            writePipeQuantityRow(pipes.next++, "지중 도리", D, t, measured, 2 * purlinCount(under));
        }
        writePipeQuantityRow(pipes.next++, "끈묵기 파이프", 25.4, 1.5, measured, 2);
        // This row and the section of the one above are fixed figures, independent of the house's
        // own sections.
        writePipeQuantityRow(pipes.next++, "마구리 기둥", 48.1, 2.3, 8.0, 5);
    }
    closeGroup(pipes, f.keyCol1);
    // The heading row number goes in once, so the net total adds the group's sum and not its
    // items.
    totalTerms.push_back(pipes.heading + 1);

    // Starts right after the last pipe row, with no gap to keep track of.
    Group vinyl = openGroup(pipes.next, "비닐");
    const char* vinylNames[4] = {"지붕", "측면", "전후면 상부", "전후면 하부"};
    for (int k = 0; k < 4; ++k)
        writeVinylQuantityRow(vinyl.next++, vinylNames[k], 0.1, greenhouseQuantities.vinylCoverAreas[k]);
    closeGroup(vinyl, f.oneDecimal);
    totalTerms.push_back(vinyl.heading + 1);
    int32_t row = vinyl.next;

    // Clamps of the five clamp kinds, counted on the curves whose entry names the kind.
    static const double clampPrices[5] = {150, 200, 250, 300, 350};
    ClampKind kinds[5];
    int32_t counts[5] = {};
    bool anyClamp = false;
    for (int k = 0; k < 5; ++k) {
        kinds[k] = {memberKindSets[firstClampSetEntry + k], clampPrices[k]};
        // Tested before the curves are searched: a kind without a set would otherwise match
        // entries whose clampSet is null, and a set gone from the table has no name to print.
        if (!kinds[k].set || indexOfPropertySet(kinds[k].set) < 0) continue;
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            const Curve* curve = modelTables.curveTable[c];
            if (findMemberClampEntry(curve).clampSet != kinds[k].set) continue;
            // Set by a matching entry even if the curve counts 0 clamps. The group may then open
            // without rows, a case closeGroup handles.
            anyClamp = true;
            counts[k] += countClampsOnMember(curve);
        }
    }
    if (anyClamp) {
        Group clamps = openGroup(row, "죔쇠");
        for (int k = 0; k < 5; ++k) {
            // Kinds with nothing counted take no row. A count above 0 also shows that the set
            // passed the tests above, so its name can be read.
            if (counts[k] <= 0) continue;
            const int32_t r = clamps.next++;
            writeCellText(r, 0, kinds[k].set->name, f.smallTextIndent);
            writeCellText(r, 3, "개", f.smallTextCentre);
            writeCellNumber(r, columnE, counts[k], f.smallKeyCol1);
            writeCellNumber(r, columnF, kinds[k].price, f.smallAccounting);
            productFormula(r, f.smallAccounting);
        }
        closeGroup(clamps, f.keyCol1);
        totalTerms.push_back(clamps.heading + 1);
        // Moves past the group only when there is one; otherwise the fixings follow the vinyl
        // directly.
        row = clamps.next;
    }

    Group fixing = openGroup(row, "고정 장치");
    writeFittingRow(fixing.next++, "고정구", "48x32mm", "조", -1, n, 600);
    writeFittingRow(fixing.next++, "T 고정구", "32mm", "개", -1, 2 * n, 200);
    writeFittingRow(fixing.next++, "새들고정구", "25mm", "개", -1, 2 * n, 100);
    writeFittingRow(fixing.next++, "고리고정구", "32mm", "세트", -1, 5 * n, 1000);
    writeFittingRow(fixing.next++, "연결핀", "25mm", "개", -1, 3 * n, 200);
    // Sets and pieces are mixed in this group, so only the amounts are summed.
    closeGroup(fixing, nullptr);
    totalTerms.push_back(fixing.heading + 1);

    Group opening = openGroup(fixing.next, "개폐 장치");
    writeFittingRow(opening.next++, "수동 개폐기", "핸들", "대", -1, 2, 16000);
    // The shaft takes the length of the first purlin in the left roof list, or 0 when that list is
    // empty.
    writePipeQuantityRow(opening.next++, "개폐축", 25.4, 1.5, chainLength(listCurve(leftRoofList, 0, true)), 2);
    closeGroup(opening, nullptr);
    totalTerms.push_back(opening.heading + 1);
    row = opening.next;

    writeLumpSumRow(row, "출입문", "1350x1750mm", "세트", -1, 2, 180000);
    // A row without a group is its own term, by its own spreadsheet number.
    totalTerms.push_back(row + 1);
    ++row;

    Group pads = openGroup(row, "패드");
    writeFittingRow(pads.next++, "비닐 패드", "Color 0.7t", "본", 6.0, n, 4000);
    writeFittingRow(pads.next++, "비닐 클립", "32mm", "개", -1, 2 * n, 200);
    writeFittingRow(pads.next++, "패드 필름", "25mm", "개", -1, 2 * n, 100);
    writeFittingRow(pads.next++, "패드 고정피스", "32mm", "세트", -1, 5 * n, 1000);
    closeGroup(pads, nullptr);
    totalTerms.push_back(pads.heading + 1);

    Group others = openGroup(pads.next, "기타");
    writeFittingRow(others.next++, "하우스 끈", "2kg", "롤", -1, 3, 25000);
    writeFittingRow(others.next++, "비닐 클립", "25mm", "개", -1, 120, 70);
    // Six rows with blank cells but live amount formulas. They lie inside the group's sum range
    // and add 0 until figures are entered.
    for (int k = 0; k < 6; ++k) writeFittingRow(others.next++, " ", " ", " ", -1, 0, 0);
    closeGroup(others, nullptr);
    totalTerms.push_back(others.heading + 1);
    row = others.next;

    // The quantity is the plan area in whole pyeong and the price is for one pyeong.
    writeLumpSumRow(row, "골조 및 피복 공사비", "3.3 m2", "평", -1, constructionPyeong(d.baseWidth * greenhouseQuantities.totalLength),
                    25000);
    totalTerms.push_back(row + 1);
    ++row;

    const int32_t netRow = row++;
    std::string net;
    // The first term brings the equals sign and the others a plus. The pipe heading on library row
    // 4 makes the text begin with "=G5".
    for (size_t k = 0; k < totalTerms.size(); ++k) net += rowFormula(k == 0 ? "=G%d" : "+G%d", totalTerms[k]);
    writeCellText(netRow, 0, "순공사비 합계", f.textLeft);
    // Merges columns 1 to 5 and stops short of column G, which holds the amount.
    mergeCells(netRow, netRow, 1, 5, f.textLeft);
    writeCellFormula(netRow, columnG, net.c_str(), f.accountingLocked);

    const int32_t expensesRow = row++;
    // Placed after the net total and not among its terms; the total row adds it to the net amount
    // once.
    writeLumpSumRow(expensesRow, "경비 및 이윤", "숙식 및 운임", "식", -1, 1, 2000000);

    const int32_t totalRow = row++;
    writeCellText(totalRow, 0, "총공사비 합계", f.textLeft);
    mergeCells(totalRow, totalRow, 1, 5, f.textLeft);
    writeCellFormula(totalRow, columnG, rowFormula("G%d+G%d", netRow + 1, expensesRow + 1).c_str(), f.accountingLocked);

    const int32_t taxRow = row++;
    writeCellText(taxRow, 0, "부가세", f.textLeft);
    writeCellText(taxRow, 3, "%", f.textCentre);
    // The rate is a cell of its own, so changing it in the sheet changes the tax.
    writeCellNumber(taxRow, columnE, 10, f.integer);
    // With 10 in E and a total of 1000000 this gives 100000.
    writeCellFormula(taxRow, columnG, rowFormula("=PRODUCT(E%d,G%d)/100.0", taxRow + 1, totalRow + 1).c_str(), f.accounting);

    const int32_t sumRow = row++;
    writeCellText(sumRow, 0, "총액", f.textLeft);
    mergeCells(sumRow, sumRow, 1, 5, f.textLeft);
    writeCellFormula(sumRow, columnG, rowFormula("=SUM(G%d,G%d)", totalRow + 1, taxRow + 1).c_str(), f.accounting);
}

bool writeGreenhouseWorkbook() {
    SpreadsheetBookRecord& b = spreadsheetBook();
    // Stays set through creation, both sheets and the save, and is cleared on success and failure
    // alike.
    b.designWorkbookActive = 1;
    // A book that could not be made fails its save, which names the file.
    if (createWorkbook()) {
        addSheet("개요");
        writeGreenhouseSheetHeader("설계 개요");
        writeGreenhouseOverviewSheet();
        addSheet("물량");
        writeGreenhouseSheetHeader("물량 및 비용");
        writeGreenhouseQuantitySheet();
    }
    const bool saved = saveWorkbook();
    b.designWorkbookActive = 0;
    return saved;
}
