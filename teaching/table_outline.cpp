// The table outline: set-up of nodes and cells, the number format chosen by the
// scale of a table, the layout by the screen metrics, drawing, hit tests, and the
// expand, collapse and symbol-mode rules.
#include "teaching/table_outline.h"

#include "graphics/rendering/stock_pens.h"
#include "model/element_type_codes.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

// Builds a tree of collapsible tables whose cells hold a number text, a label text and optionally
// a formula picture number. Cells are first created, then filled with numbers and picture numbers;
// the layout walk stores pixel positions in the nodes and cells, and drawing and hit tests only
// read those positions. The layout must therefore run again after a change to the expanded flags,
// the symbol mode or the loaded pictures, because row heights depend on all of them. Pictures are
// linked to cells by number alone: a shared list maps numbers to bitmaps, and a cell whose number
// has no bitmap falls back to its label text.
std::vector<TableNode> tableSections;
int32_t tableContentWidth = 0, tableContentHeight = 0;

namespace {

// Screen metrics in pixels.
constexpr int16_t indent = 20, lineHeight = 15, cellWidth = 64, matrixGap = 7, titleCharWidth = 6, titleGap = 15,
                  leftMargin = 10, toggleBox = 15, titleOffset = 15, titleBaselineAdjust = -2, cellTextAdjust = 6,
                  bracketGap = 2, bracketFoot = 3;

// Running pen position of the layout walk. currentY carries on from node to node through the
// recursion, so layoutTableOutline must reset it before the first section; cursorX restarts with
// each row.
int32_t currentY = 0, cursorX = 0;

// Declared early because layout and drawing need the lookup, while the picture list it searches is
// defined further down.
BitmapRef loadedPicture(int16_t number);

// Stores positions in depth-first order: the node's own cells come first, then its children, each
// starting at the currentY the one before it left behind. Positions are content coordinates,
// without any scroll offset.
void layoutNode(TableNode& node) {
    node.x = (int16_t)(node.level * indent + leftMargin);
    node.y = (int16_t)currentY;
    if (!node.children.empty()) {
        currentY += lineHeight;
        // A collapsed node takes up just its toggle line. Its cells and descendants get no new
        // positions, so whatever they hold from an earlier layout is stale, which the hit tests
        // have to allow for.
        if (!node.expanded) return;
    }
    int32_t startX = node.x;
    if (node.rows > 0) {
        if (node.hasTitle) {
            currentY += lineHeight;
            startX += indent;
        }
    } else if (node.hasTitle) {
        // With rows at 0 the cells start to the right of the title, using an estimated 6 pixels a
        // character. At level 1 with an 8-character title, node.x is 30 and the cells start at 30
        // + 48 + 15 = 93.
        startX += (int32_t)std::strlen(node.title) * titleCharWidth + titleGap;
    }
    if (node.rows > 0) currentY += matrixGap;
    for (auto& row : node.cells) {
        cursorX = startX;
        // In symbol mode a row is as high as its tallest loaded picture.
        int16_t height = lineHeight;
        // The bitmap must be loaded as well as numbered, since a cell without one shows text and
        // needs only the normal line height. Loading or freeing pictures after the layout
        // therefore leaves the row heights out of date.
        for (const TableCell& cell : row)
            if (cell.symbolMode && cell.picture && loadedPicture(cell.picture))
                height = std::max(height, cell.pictureHeight);
        // The whole row gets the one height just found, so its cells stay aligned and the hit
        // areas leave no gaps between neighbours.
        for (TableCell& cell : row) {
            cell.x = (int16_t)cursorX;
            cell.y = (int16_t)currentY;
            cell.width = cellWidth;
            cell.height = height;
            cursorX += cellWidth;
            // Only cells widen the content; a long title without cells does not.
            tableContentWidth = std::max(tableContentWidth, cursorX);
        }
        // A one-row table sits on its title line.
        if (node.rows > 0 || node.children.empty()) currentY += height;
    }
    if (node.rows > 0) currentY += matrixGap;
    else if (node.cells.empty() && node.children.empty() && node.hasTitle) currentY += lineHeight;
    for (TableNode& child : node.children) layoutNode(child);
}

// Draws a triangle that points down for an expanded node and right for a collapsed one. Its points
// stay inside the 15-pixel square that toggleAt tests.
void drawToggle(const TableNode& node, int32_t ox, int32_t oy) {
    int32_t x = node.x - ox, y = node.y - oy;
    PixelPoint points[3];
    if (node.expanded) {
        points[0] = PixelPoint{x, y + 5};
        points[1] = PixelPoint{x + 10, y + 5};
        points[2] = PixelPoint{x + 5, y + 10};
    } else {
        points[0] = PixelPoint{x, y + 2};
        points[1] = PixelPoint{x, y + 12};
        points[2] = PixelPoint{x + 5, y + 7};
    }
    selectBlackPen();
    drawClosedPolyline(points, 3);
}

// Paints a node from its stored positions, less the scroll offset, and goes on to the children
// only while the node is expanded.
void drawNode(const TableNode& node, int32_t ox, int32_t oy) {
    selectBlackPenBrushAndText();
    if (!node.children.empty()) drawToggle(node, ox, oy);
    if (node.hasTitle) drawTextAt(node.x - ox + titleOffset, node.y - oy + lineHeight + titleBaselineAdjust, node.title);
    for (const auto& row : node.cells)
        for (const TableCell& cell : row) {
            // A null result, for no picture number or one that isn't loaded, leads to the text
            // branch below.
            BitmapRef picture = cell.symbolMode && cell.picture ? loadedPicture(cell.picture) : nullptr;
            if (picture) {
                // Centres the bitmap in the row, which may be taller than this picture: a 20-pixel
                // picture in a 30-pixel row starts 5 pixels down.
                drawBitmapAnd(picture, cell.x - ox, cell.y + (cell.height - getBitmapHeight(picture)) / 2 - oy);
                continue;
            }
            // In a normal 15-pixel row this puts the text at 15 / 2 + 6 = 13 below the top, the
            // same as the title's 15 - 2, so a one-row table lines up with its title.
            drawTextAt(cell.x - ox, cell.y + cell.height / 2 + cellTextAdjust - oy,
                       cell.symbolMode ? cell.labelText : cell.numberText);
        }
    // The brackets span from the first cell of the first row to the last cell of the last row.
    // Checking only row 0 for emptiness is enough because initTableNode gives all rows the same
    // number of columns.
    if (node.matrixBrackets && !node.cells.empty() && !node.cells[0].empty()) {
        const TableCell& first = node.cells.front().front();
        const TableCell& last = node.cells.back().back();
        int32_t L = first.x - ox, T = first.y - oy, R = last.x + last.width - ox, B = last.y + last.height - oy;
        // The left bracket starts 2 pixels outside the cells, slants out to 5 pixels, runs down
        // and slants back in, ending 3 pixels below the last row. That fits in the 7-pixel gap the
        // layout leaves under a matrix. The right bracket mirrors it.
        moveToPoint(L - bracketGap, T);
        lineToPoint(L - bracketGap - bracketFoot, T + bracketFoot);
        lineToPoint(L - bracketGap - bracketFoot, B);
        lineToPoint(L - bracketGap, B + bracketFoot);
        moveToPoint(R + bracketGap, T);
        lineToPoint(R + bracketGap + bracketFoot, T + bracketFoot);
        lineToPoint(R + bracketGap + bracketFoot, B);
        lineToPoint(R + bracketGap, B + bracketFoot);
    }
    if (node.expanded)
        for (const TableNode& child : node.children) drawNode(child, ox, oy);
}

// Finds the node whose toggle square contains the point, or null. The point is in content
// coordinates, so a caller working from the window has to add the scroll offset that drawing
// subtracts. Left and top edges count as inside, right and bottom edges do not.
TableNode* toggleAt(TableNode& node, int32_t x, int32_t y) {
    if (!node.children.empty() && x >= node.x && x < node.x + toggleBox && y >= node.y && y < node.y + toggleBox)
        return &node;
    // Descendants of a collapsed node are not laid out, so testing them could match positions left
    // over from an earlier layout.
    if (!node.expanded) return nullptr;
    for (TableNode& child : node.children)
        if (TableNode* found = toggleAt(child, x, y)) return found;
    return nullptr;
}

// Leaves have no toggle and start with expanded at 0, so the flag alone would wrongly make their
// cells unreachable.
bool isShown(const TableNode& node) { return node.children.empty() || node.expanded; }

TableCell* cellAt(TableNode& node, int32_t x, int32_t y) {
    if (isShown(node))
        for (auto& row : node.cells)
            for (TableCell& cell : row)
                if (x >= cell.x && x < cell.x + cell.width && y >= cell.y && y < cell.y + cell.height) return &cell;
    if (!node.expanded) return nullptr;
    for (TableNode& child : node.children)
        if (TableCell* found = cellAt(child, x, y)) return found;
    return nullptr;
}

void forEachCellOfTable(TableNode& node, const std::function<void(TableCell&)>& visit) {
    for (auto& row : node.cells)
        for (TableCell& cell : row) visit(cell);
}

// Finds the owner by the cell's address, not its content, and looks into collapsed nodes too. The
// pointer must come from the current tree: building a node again replaces its cells.
TableNode* tableOf(TableNode& node, const TableCell* cell) {
    for (auto& row : node.cells)
        for (TableCell& c : row)
            if (&c == cell) return &node;
    for (TableNode& child : node.children)
        if (TableNode* found = tableOf(child, cell)) return found;
    return nullptr;
}

}  // namespace

// Resets a node completely and creates its cells and empty children. Pointers to its former cells
// or children are invalid afterwards. The children are only default nodes, so the caller has to
// initialise each of them in turn. A null title counts as no title, and a long one is cut to fit.
void initTableNode(TableNode* node, const char* title, int16_t level, int16_t childCount, int16_t rows,
                   int16_t columns, int16_t parentIndex, uint8_t matrixBrackets, int16_t sectionKind,
                   const char* labelFormat) {
    node->level = level;
    node->columns = columns;
    node->rows = rows;
    node->matrixBrackets = matrixBrackets;
    node->hasTitle = title && title[0] ? 1 : 0;
    snprintf(node->title, sizeof node->title, "%s", title ? title : "");
    node->cells.clear();
    // Zero rows with some columns means one row beside the title. For 3 columns, one row of 3
    // cells is made while node->rows stays 0, and that 0 is what the layout and the label
    // numbering below go by.
    int16_t rowCount = columns > 0 && rows == 0 ? 1 : rows;
    for (int16_t r = 0; r < rowCount; ++r) {
        std::vector<TableCell> row(columns);
        for (int16_t c = 0; c < columns; ++c) {
            TableCell& cell = row[c];
            cell = TableCell{};
            cell.sectionKind = sectionKind;
            cell.row = r;
            cell.column = c;
            cell.parentIndex = parentIndex;
            if (labelFormat) {
                // labelFormat is a printf format that must take two ints for a matrix and one for
                // a single row. Numbers start at 1, so "k%d%d" gives "k12" for row 0, column 1.
                if (rows > 0) snprintf(cell.labelText, sizeof cell.labelText, labelFormat, r + 1, c + 1);
                else snprintf(cell.labelText, sizeof cell.labelText, labelFormat, c + 1);
            }
        }
        node->cells.push_back(std::move(row));
    }
    node->children.assign(childCount, TableNode{});
    node->expanded = 0;
}

// Picks the decimals from the scale instead of the value, so that all cells of a table sharing one
// scale line up. From 1 to 100000 the format gives about seven significant digits for a number as
// large as the scale: with scale 250, 3.5 is printed as "3.5000" padded to 10 characters. The text
// buffer must hold 15 bytes.
void formatNumberByScale(double value, char* text, double scale) {
    double quotient = value / scale;
    // Values below a millionth of the scale count as rounding noise and print as zero. For 0 / 0
    // the quotient is NaN, the test is false and the value stays 0 as it was.
    if (std::fabs(quotient) < 1e-6) value = 0.0;
    const char* format = "%10.7f";
    // Very large, very small and NaN scales get exponent form. A table of zeros has scale 0 and so
    // shows 0.000E+00.
    if (scale > 100000.0 || scale < 0.01 || std::isnan(scale)) format = "%10.3E";
    else if (scale >= 10000.0) format = "%10.2f";
    else if (scale >= 1000.0) format = "%10.3f";
    else if (scale >= 100.0) format = "%10.4f";
    else if (scale >= 10.0) format = "%10.5f";
    else if (scale >= 1.0) format = "%10.6f";
    snprintf(text, 15, format, value);
}

void writeScalarCell(TableNode* table, double value) {
    if (table->cells.empty() || table->cells[0].empty()) return;
    formatNumberByScale(value, table->cells[0][0].numberText, value);
}

// Fills the first row from an array that must hold at least table->columns values. The largest
// magnitude sets the format for the row; a NaN entry does not affect it, because std::max keeps
// the old scale when the comparison is false.
void writeVectorCells(TableNode* table, const double* values) {
    if (table->cells.empty()) return;
    double scale = 0.0;
    for (int16_t c = 0; c < table->columns; ++c) scale = std::max(scale, std::fabs(values[c]));
    for (int16_t c = 0; c < table->columns; ++c) formatNumberByScale(values[c], table->cells[0][c].numberText, scale);
}

// Expects the values row by row without gaps: with 3 columns, row 2, column 1 is read from index
// 7. A table with rows at 0 is treated as one row, matching the single row initTableNode makes for
// it.
void writeMatrixCells(TableNode* table, const double* values) {
    double scale = 0.0;
    int16_t rows = table->rows > 0 ? table->rows : 1;
    for (int32_t k = 0; k < rows * table->columns; ++k) scale = std::max(scale, std::fabs(values[k]));
    for (int16_t r = 0; r < rows && r < (int16_t)table->cells.size(); ++r)
        for (int16_t c = 0; c < table->columns; ++c)
            formatNumberByScale(values[r * table->columns + c], table->cells[r][c].numberText, scale);
}

// Starts both totals afresh, so it can be repeated after any change. The width begins at 100 and
// gains a margin of 20, which makes 120 the smallest result; the height gets a margin of 10.
void layoutTableOutline() {
    currentY = 0;
    tableContentWidth = 100;
    for (TableNode& section : tableSections) layoutNode(section);
    tableContentWidth += 20;
    tableContentHeight = currentY + 10;
}

// Uses the positions from the last layoutTableOutline, which must have run first. The offsets are
// the content coordinates that appear at the drawing origin.
void drawTableOutline(int32_t offsetX, int32_t offsetY) {
    selectFontArial12();
    setTransparentBackground(true);
    for (const TableNode& section : tableSections) drawNode(section, offsetX, offsetY);
}

TableNode* findToggleAtPoint(int32_t x, int32_t y) {
    for (TableNode& section : tableSections)
        if (TableNode* found = toggleAt(section, x, y)) return found;
    return nullptr;
}

TableCell* findTableCellAtPoint(int32_t x, int32_t y) {
    for (TableNode& section : tableSections)
        if (TableCell* found = cellAt(section, x, y)) return found;
    return nullptr;
}

// Closes the descendants as well, so opening the node again shows its children collapsed. The
// caller has to redo the layout.
void collapseTableNode(TableNode* node) {
    node->expanded = 0;
    for (TableNode& child : node->children) collapseTableNode(&child);
}

// Switches the whole table that contains the cell, so numbers and symbols never mix within one
// table. A cell that isn't found in any section changes nothing. Rows may change height, so a new
// layout is needed.
void setTableSymbolMode(TableCell* cell, uint8_t mode) {
    for (TableNode& section : tableSections)
        if (TableNode* table = tableOf(section, cell)) {
            forEachCellOfTable(*table, [mode](TableCell& c) { c.symbolMode = mode; });
            return;
        }
}

// Swapping with an empty vector also releases the storage, which clear() would keep. Node and cell
// pointers obtained earlier become invalid.
void freeTableOutline() { std::vector<TableNode>().swap(tableSections); }

// ---- formula pictures ----

namespace {

// The pictures loaded for the open view, with their numbers.
struct FormulaPictures {
    // The two vectors run in parallel: the bitmap for numbers[i] is bitmaps[i], so entries must be
    // added to both together. A bitmap can be null if its picture could not be made.
    std::vector<int16_t> numbers;
    std::vector<BitmapRef> bitmaps;
};
FormulaPictures formulaPictures;

struct FormulaEntry {
    int16_t number;
    const char* text;
};

// The formulas by their fixed numbers; the node pictures (1220 and up) are made from their index.
const FormulaEntry formulaEntries[] = {
    {1100, "K"}, {1101, "EA/L"}, {1102, "\u2212EA/L"},
    {1103, "12EI/L\u00b3"}, {1104, "\u221212EI/L\u00b3"}, {1105, "6EI/L\u00b2"}, {1106, "\u22126EI/L\u00b2"},
    {1107, "4EI/L"}, {1108, "\u22124EI/L"}, {1109, "2EI/L"}, {1110, "\u22122EI/L"},
    {1111, "12EIz/L\u00b3"}, {1112, "\u221212EIz/L\u00b3"}, {1113, "12EIy/L\u00b3"}, {1114, "\u221212EIy/L\u00b3"},
    {1115, "GJ/L"}, {1116, "\u2212GJ/L"}, {1117, "6EIy/L\u00b2"}, {1118, "\u22126EIy/L\u00b2"},
    {1119, "6EIz/L\u00b2"}, {1120, "\u22126EIz/L\u00b2"}, {1121, "4EIy/L"}, {1122, "\u22124EIy/L"},
    {1123, "4EIz/L"}, {1124, "\u22124EIz/L"}, {1125, "2EIy/L"}, {1126, "\u22122EIy/L"},
    {1127, "2EIz/L"}, {1128, "\u22122EIz/L"}, {1129, "0"},
    {1130, "3EI/L\u00b3"}, {1131, "\u22123EI/L\u00b3"}, {1132, "3EI/L\u00b2"}, {1133, "\u22123EI/L\u00b2"},
    {1134, "3EI/L"}, {1135, "\u22123EI/L"},
    {1136, "3EIy/L\u00b3"}, {1137, "\u22123EIy/L\u00b3"}, {1138, "3EIy/L\u00b2"}, {1139, "\u22123EIy/L\u00b2"},
    {1140, "3EIy/L"}, {1141, "\u22123EIy/L"}, {1142, "3EIz/L\u00b3"}, {1143, "\u22123EIz/L\u00b3"},
    {1144, "3EIz/L\u00b2"}, {1145, "\u22123EIz/L\u00b2"}, {1146, "3EIz/L"}, {1147, "\u22123EIz/L"},
    {1151, "cos \u03b1"}, {1152, "sin \u03b1"}, {1153, "\u2212sin \u03b1"},
    {1154, "cos \u03b11"}, {1155, "cos \u03b21"}, {1156, "cos \u03b31"}, {1157, "cos \u03b12"}, {1158, "cos \u03b22"},
    {1159, "cos \u03b32"}, {1160, "cos \u03b13"}, {1161, "cos \u03b23"}, {1162, "cos \u03b33"},
    {1163, "cos \u03b2"}, {1164, "cos \u03b3"}, {1165, "1"}, {1166, "0"}, {1167, "\u03b8"},
    {1168, "\u03bd"}, {1169, "\u03bdxy"}, {1170, "\u03bdyz"}, {1171, "\u03bdzx"},
    {1172, "E/(1\u2212\u03bd\u00b2)"}, {1173, "E\u03bd/(1\u2212\u03bd\u00b2)"}, {1174, "E/(2(1+\u03bd))"},
    {1175, "E(1\u2212\u03bd)/((1+\u03bd)(1\u22122\u03bd))"}, {1176, "E\u03bd/((1+\u03bd)(1\u22122\u03bd))"},
    {1177, "E/(2.4(1+\u03bd))"}, {1178, "Et\u00b3/(12(1\u2212\u03bd\u00b2))"}, {1179, "E\u03bdt\u00b3/(12(1\u2212\u03bd\u00b2))"},
    {1180, "Et\u00b3/(24(1+\u03bd))"}, {1181, "Et/(2.4(1+\u03bd))"},
    {1183, "\u2202X/\u2202\u03be"}, {1184, "\u2202Y/\u2202\u03be"}, {1185, "\u2202Z/\u2202\u03be"},
    {1186, "\u2202X/\u2202\u03b7"}, {1187, "\u2202Y/\u2202\u03b7"}, {1188, "\u2202Z/\u2202\u03b7"},
    {1189, "\u2202X/\u2202\u03b6"}, {1190, "\u2202Y/\u2202\u03b6"}, {1191, "\u2202Z/\u2202\u03b6"},
    {1192, "\u2202\u03be/\u2202X"}, {1193, "\u2202\u03b7/\u2202X"}, {1194, "\u2202\u03b6/\u2202X"},
    {1195, "\u2202\u03be/\u2202Y"}, {1196, "\u2202\u03b7/\u2202Y"}, {1197, "\u2202\u03b6/\u2202Y"},
    {1198, "\u2202\u03be/\u2202Z"}, {1199, "\u2202\u03b7/\u2202Z"}, {1200, "\u2202\u03b6/\u2202Z"},
    {1201, "\u03b5x"}, {1202, "\u03b5y"}, {1203, "\u03b3xy"}, {1204, "\u03c3x"}, {1205, "\u03c3y"}, {1206, "\u03c4xy"},
    {1211, "\u03be"}, {1212, "\u03b7"}, {1213, "\u03b6"},
};

// Node pictures: the base number of each family and its formula around the node number.
struct NodeFamily {
    // A family covers base + 1 to base + count; the base itself is not part of it. Number 1320 is
    // therefore node 20 of base 1300, and base 1320 starts at 1321.
    int16_t base, count;
    const char* before;
    const char* after;
};
const NodeFamily nodeFamilies[] = {
    {1220, 20, "\u2202N", "/\u2202Y"}, {1240, 20, "\u2202N", "/\u2202Z"}, {1260, 8, "N", "/R"},
    {1300, 20, "N", ""}, {1320, 20, "\u2202N", "/\u2202\u03be"}, {1340, 20, "\u2202N", "/\u2202\u03b7"},
    {1360, 20, "\u2202N", "/\u2202\u03b6"}, {1380, 20, "\u2202N", "/\u2202X"},
};

// The node pictures' texts, made once.
const char* nodeFormula(int16_t number) {
    // Keeps the built strings alive after the return. The pointer should be used at once: adding
    // another text may make the vector grow and move short strings to a new address.
    static std::vector<std::pair<int16_t, std::string>> made;
    for (const auto& m : made)
        if (m.first == number) return m.second.c_str();
    for (const NodeFamily& f : nodeFamilies)
        if (number > f.base && number <= f.base + f.count) {
            // For 1325 the family base is 1320, so the node number is 5 and the text reads
            // "∂N5/∂ξ".
            made.emplace_back(number, std::string(f.before) + std::to_string(number - f.base) + f.after);
            return made.back().second.c_str();
        }
    return nullptr;
}

void addPictures(std::vector<int16_t>& list, int16_t first, int16_t last) {
    for (int16_t k = first; k <= last; ++k) list.push_back(k);
}

// Starts at base + 1 to match the ranges in nodeFamilies.
void addNodePictures(std::vector<int16_t>& list, int16_t base, int16_t count) { addPictures(list, base + 1, base + count); }

// Renders the formula into a new bitmap one cell wide and hands it to the caller, who must delete
// it. A number without a text gives null.
BitmapRef drawFormulaPicture(int16_t number) {
    const char* text = formulaPictureText(number);
    if (!text) return nullptr;
    DcRef dc = createCompatibleDc(nullptr);
    BitmapRef bitmap = createCompatibleBitmap(dc, cellWidth, formulaPictureHeight(number));
    if (!dc || !bitmap) {
        if (dc) deleteDc(dc);
        return bitmap;
    }
    BitmapRef previousBitmap = selectBitmap(dc, bitmap);
    // The drawing helpers take no device context and work on the current one, so it is replaced
    // for the time being and the font and pen are selected after the switch. Leaving out the
    // restore further down would send later drawing to a deleted context.
    DcRef previous = currentDrawingDc.dc;
    currentDrawingDc.dc = dc;
    selectFontArial12();
    selectBlackPenBrushAndText();
    int32_t width = 0, height = 0;
    measureTextExtent(text, &width, &height);
    // Centres the text but never starts left of pixel 1. A 40-pixel text starts at 12; an 80-pixel
    // text would start at -8, so it begins at 1 and is cut off on the right.
    drawTextAt(std::max(1, (cellWidth - width) / 2), formulaPictureHeight(number) / 2 + cellTextAdjust, text);
    currentDrawingDc.dc = previous;
    // The bitmap has to be deselected before the context goes, so that it is free to be selected
    // for drawing or deleted later.
    selectBitmap(dc, previousBitmap);
    deleteDc(dc);
    return bitmap;
}

BitmapRef loadedPicture(int16_t number) {
    for (size_t i = 0; i < formulaPictures.numbers.size(); ++i)
        if (formulaPictures.numbers[i] == number) return formulaPictures.bitmaps[i];
    return nullptr;
}

}  // namespace

// Looks in the fixed table first and then among the node families. Null means that the number has
// no formula, and drawFormulaPicture then makes no bitmap.
const char* formulaPictureText(int16_t number) {
    for (const FormulaEntry& e : formulaEntries)
        if (e.number == number) return e.text;
    return nodeFormula(number);
}

// Works from the number alone, so a cell's height can be set before its picture is loaded.
// drawFormulaPicture uses the same function, which keeps the bitmap and the cell's pictureHeight
// equal.
int16_t formulaPictureHeight(int16_t number) {
    if ((number >= 1101 && number <= 1147) || (number >= 1172 && number <= 1181)) return pictureTallHeight;
    if (number >= 1183 && number <= 1200) return pictureDerivativeHeight;
    // The range begins after 1320 because 1320 itself is the plain "N20" of the family before.
    if (number > 1320 && number <= 1400) return pictureDerivativeHeight;
    return pictureLineHeight;
}

// Replaces the loaded set with the pictures for one element kind. Bitmaps from the previous set
// are deleted first, so references to them must not be kept. It should run before the layout,
// which reads the loaded pictures for its row heights.
void loadElementStiffnessPictures(int16_t kind) {
    freeElementStiffnessPictures();
    std::vector<int16_t> list = {1101, 1102, 1129, 1165, 1166, 1167};
    const ElementTypeCode type = (ElementTypeCode)kind;
    const bool field = isHeatType(type) || isSeepageContinuumType(type);
    if (kind == elementAxisymmetric) addNodePictures(list, 1260, 8);
    const bool plane = kind == elementPlaneStress || kind == elementPlaneStrain || kind == elementAxisymmetric ||
                       kind == elementPlaneHeat || kind == elementAxisymmetricHeat || kind == elementPlaneSeepage ||
                       kind == elementAxisymmetricSeepage;
    const bool solid = isVolumeElementType(type);
    if (plane) {
        // Heat and seepage kinds show "K" where the others show the "ν" symbols.
        list.push_back(field ? 1100 : 1168);
        // Only the derivatives among X, Y, ξ and η are picked; those with Z or ζ are left to the
        // solid branch. The family list below omits bases 1240 and 1360 for the same reason.
        for (int16_t k : {1183, 1184, 1186, 1187, 1192, 1193, 1195, 1196}) list.push_back(k);
        addPictures(list, 1211, 1213);
        for (int16_t base : {1300, 1320, 1340, 1380, 1220}) addNodePictures(list, base, 8);
    } else if (solid) {
        if (field) list.push_back(1100);
        else addPictures(list, 1168, 1171);
        addPictures(list, 1183, 1200);
        addPictures(list, 1211, 1213);
        for (int16_t base : {1300, 1320, 1340, 1360, 1380, 1220, 1240}) addNodePictures(list, base, 20);
    } else if (kind == elementTruss2d) {
        addPictures(list, 1151, 1152);
    } else if (kind == elementTruss3d) {
        for (int16_t k : {1151, 1163, 1164}) list.push_back(k);
    } else if (kind == elementFrame2d) {
        addPictures(list, 1103, 1110);
        addPictures(list, 1130, 1135);
        addPictures(list, 1151, 1153);
    } else if (kind == elementFrame3d) {
        addPictures(list, 1111, 1128);
        addPictures(list, 1136, 1147);
        addPictures(list, 1154, 1162);
        list.push_back(1168);
    }
    // Relies on the order of the element codes: every kind from elementPlaneStress to elementSolid
    // gets these pictures, so a code inserted between them would get them too.
    if (kind >= elementPlaneStress && kind <= elementSolid) addPictures(list, 1172, 1181);
    for (int16_t number : list) {
        // A number that already has a bitmap is skipped, so repeating it in the list creates no
        // second one.
        if (loadedPicture(number)) continue;
        formulaPictures.numbers.push_back(number);
        formulaPictures.bitmaps.push_back(drawFormulaPicture(number));
    }
}

// Adds the strain and stress symbols to the stiffness set. The stiffness call has to come first
// because it empties the list.
void loadRecoveryPictures(int16_t kind) {
    loadElementStiffnessPictures(kind);
    for (int16_t number = 1201; number <= 1206; ++number) {
        if (loadedPicture(number)) continue;
        formulaPictures.numbers.push_back(number);
        formulaPictures.bitmaps.push_back(drawFormulaPicture(number));
    }
}

// Empties the list along with deleting the bitmaps, so no lookup can return a deleted one. Cells
// keep their picture numbers and show their label text until a set containing them is loaded
// again.
void freeElementStiffnessPictures() {
    for (BitmapRef bitmap : formulaPictures.bitmaps) deleteGdiObject(bitmap);
    formulaPictures = FormulaPictures{};
}

bool isFormulaPictureLoaded(int16_t number) { return loadedPicture(number) != nullptr; }

// Always sets number and height together, because the layout trusts pictureHeight without looking
// at the bitmap.
void setCellPicture(TableCell* cell, int16_t number) {
    cell->picture = number;
    cell->pictureHeight = formulaPictureHeight(number);
}

namespace {

// (row, column) of the upper triangle, and the picture.
struct PictureAt {
    int16_t row, column, picture;
};

// Places outside the table are skipped, so a list may be applied to a smaller table. Rows and
// columns must not be negative, as only the upper bounds are checked.
void placePictures(TableNode* table, const std::vector<PictureAt>& places) {
    for (const PictureAt& p : places)
        if (p.row < (int16_t)table->cells.size() && p.column < (int16_t)table->cells[p.row].size())
            setCellPicture(&table->cells[p.row][p.column], p.picture);
}

}  // namespace

// Works in three steps whose order matters: zeros over the upper triangle, then the non-zero
// pictures on top, then a copy into the lower triangle. The type selects the pattern of places,
// and the two flags select which bending terms of a frame are replaced or dropped.
void setLocalStiffnessPictures(TableNode* table, int16_t type, bool first, bool second) {
    const int16_t n = (int16_t)table->cells.size();
    for (int16_t r = 0; r < n; ++r)
        for (int16_t c = r; c < (int16_t)table->cells[r].size(); ++c) setCellPicture(&table->cells[r][c], pictureZero);
    std::vector<PictureAt> places;
    if (type == elementTruss2d || type == elementTruss3d) {
        places = {{0, 0, 1101}, {0, 1, 1102}, {1, 1, 1101}};
    } else if (type == elementFrame2d) {
        places = {{0, 0, 1101}, {0, 3, 1102}, {3, 3, 1101}};
        if (!first && !second) {
            places.insert(places.end(), {{1, 1, 1103}, {1, 2, 1105}, {1, 4, 1104}, {1, 5, 1105}, {2, 2, 1107},
                                         {2, 4, 1106}, {2, 5, 1109}, {4, 4, 1103}, {4, 5, 1106}, {5, 5, 1107}});
        } else if (second && !first) {
            // With second set, row and column 5 stay zero and the remaining terms change from the
            // 12, 6 and 4 forms to the 3EI forms: cell (1, 1) goes from 12EI/L³ to 3EI/L³. With
            // first set, row and column 2 stay zero instead. With both set, neither branch applies
            // and only the EA/L terms remain.
            places.insert(places.end(), {{1, 1, 1130}, {4, 4, 1130}, {2, 2, 1134}, {1, 2, 1132}, {1, 4, 1131}, {2, 4, 1133}});
        } else if (first && !second) {
            places.insert(places.end(), {{1, 1, 1130}, {4, 4, 1130}, {5, 5, 1134}, {1, 4, 1131}, {1, 5, 1132}, {4, 5, 1133}});
        }
    } else if (type == elementFrame3d) {
        places = {{0, 0, 1101}, {0, 6, 1102}, {6, 6, 1101}};
        if (!first && !second) {
            // Indices 1, 5, 7 and 11 carry the EIz terms, and 2, 4, 8 and 10 the EIy terms. The
            // coupling signs are opposite in the two groups: (1, 5) shows 6EIz/L² but (2, 4) shows
            // −6EIy/L².
            places.insert(places.end(),
                          {{1, 1, 1111}, {7, 7, 1111}, {1, 5, 1119}, {1, 11, 1119}, {1, 7, 1112}, {2, 2, 1113},
                           {8, 8, 1113}, {2, 4, 1118}, {2, 10, 1118}, {2, 8, 1114}, {3, 3, 1115}, {9, 9, 1115},
                           {3, 9, 1116}, {4, 4, 1121}, {10, 10, 1121}, {4, 8, 1117}, {8, 10, 1117}, {4, 10, 1125},
                           {5, 5, 1123}, {11, 11, 1123}, {5, 7, 1120}, {7, 11, 1120}, {5, 11, 1127}});
        } else if (second && !first) {
            places.insert(places.end(), {{1, 1, 1142}, {7, 7, 1142}, {1, 5, 1144}, {1, 7, 1143}, {2, 2, 1136},
                                         {8, 8, 1136}, {2, 4, 1139}, {2, 8, 1137}, {4, 4, 1140}, {4, 8, 1138},
                                         {5, 5, 1146}, {5, 7, 1145}});
        } else if (first && !second) {
            places.insert(places.end(), {{1, 1, 1142}, {7, 7, 1142}, {1, 7, 1143}, {1, 11, 1144}, {2, 2, 1136},
                                         {8, 8, 1136}, {2, 8, 1137}, {2, 10, 1139}, {7, 11, 1145}, {8, 10, 1138},
                                         {10, 10, 1140}, {11, 11, 1146}});
        }
    }
    placePictures(table, places);
    // The lower triangle shows the mirror cell's picture.
    for (int16_t r = 0; r < n; ++r)
        for (int16_t c = 0; c < r && c < (int16_t)table->cells[r].size(); ++c)
            if (r < (int16_t)table->cells[c].size()) setCellPicture(&table->cells[r][c], table->cells[c][r].picture);
}

// Clears the table to zeros and then sets the places for the type; a type without a branch keeps
// the zeros.
void setConstitutivePictures(TableNode* table, int16_t type) {
    for (auto& row : table->cells)
        for (TableCell& cell : row) setCellPicture(&cell, pictureZero);
    const int16_t planeStress = 1172, planeStressNu = 1173, shear = 1174, d1 = 1175, d2 = 1176;
    std::vector<PictureAt> places;
    if (type == elementPlaneStress) {
        places = {{0, 0, planeStress}, {1, 1, planeStress}, {0, 1, planeStressNu}, {1, 0, planeStressNu}, {2, 2, shear}};
    } else if (type == elementPlaneStrain || type == elementAxisymmetric || type == elementSolid) {
        // The size of the block of normal terms, which is filled completely. The rest of the
        // diagonal gets the shear picture: a 6 by 6 solid table has the block in rows 0 to 2 and
        // shear at 3, 4 and 5, while a 3 by 3 plane strain table has shear only at (2, 2).
        const int16_t normal = type == elementPlaneStrain ? 2 : 3;
        for (int16_t r = 0; r < normal; ++r)
            for (int16_t c = 0; c < normal; ++c) places.push_back({r, c, r == c ? d1 : d2});
        const int16_t order = (int16_t)table->cells.size();
        for (int16_t k = normal; k < order; ++k) places.push_back({k, k, shear});
    }
    placePictures(table, places);
}
