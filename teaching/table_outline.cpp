// The table outline: set-up of nodes and cells, the number format chosen by the
// scale of a table, the layout by the screen metrics, drawing, hit tests, and the
// expand, collapse and symbol-mode rules.
#include "teaching/table_outline.h"

#include "graphics/rendering/stock_pens.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

std::vector<TableNode> tableSections;
int32_t tableContentWidth = 0, tableContentHeight = 0;

namespace {

// Screen metrics in pixels.
constexpr int16_t indent = 20, lineHeight = 15, cellWidth = 64, matrixGap = 7, titleCharWidth = 6, titleGap = 15,
                  leftMargin = 10, toggleBox = 15, titleOffset = 15, titleBaselineAdjust = -2, cellTextAdjust = 6,
                  bracketGap = 2, bracketFoot = 3;

int32_t currentY = 0, cursorX = 0;

void layoutNode(TableNode& node) {
    node.x = (int16_t)(node.level * indent + leftMargin);
    node.y = (int16_t)currentY;
    if (!node.children.empty()) {
        currentY += lineHeight;
        if (!node.expanded) return;
    }
    int32_t startX = node.x;
    if (node.rows > 0) {
        if (node.hasTitle) {
            currentY += lineHeight;
            startX += indent;
        }
    } else if (node.hasTitle) {
        startX += (int32_t)std::strlen(node.title) * titleCharWidth + titleGap;
    }
    if (node.rows > 0) currentY += matrixGap;
    for (auto& row : node.cells) {
        cursorX = startX;
        for (TableCell& cell : row) {
            cell.x = (int16_t)cursorX;
            cell.y = (int16_t)currentY;
            cell.width = cellWidth;
            cell.height = lineHeight;
            cursorX += cellWidth;
            tableContentWidth = std::max(tableContentWidth, cursorX);
        }
        // A one-row table sits on its title line.
        if (node.rows > 0 || node.children.empty()) currentY += lineHeight;
    }
    if (node.rows > 0) currentY += matrixGap;
    else if (node.cells.empty() && node.children.empty() && node.hasTitle) currentY += lineHeight;
    for (TableNode& child : node.children) layoutNode(child);
}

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

void drawNode(const TableNode& node, int32_t ox, int32_t oy) {
    selectBlackPenBrushAndText();
    if (!node.children.empty()) drawToggle(node, ox, oy);
    if (node.hasTitle) drawTextAt(node.x - ox + titleOffset, node.y - oy + lineHeight + titleBaselineAdjust, node.title);
    for (const auto& row : node.cells)
        for (const TableCell& cell : row)
            drawTextAt(cell.x - ox, cell.y + cell.height / 2 + cellTextAdjust - oy,
                       cell.symbolMode ? cell.labelText : cell.numberText);
    if (node.matrixBrackets && !node.cells.empty() && !node.cells[0].empty()) {
        const TableCell& first = node.cells.front().front();
        const TableCell& last = node.cells.back().back();
        int32_t L = first.x - ox, T = first.y - oy, R = last.x + last.width - ox, B = last.y + last.height - oy;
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

TableNode* toggleAt(TableNode& node, int32_t x, int32_t y) {
    if (!node.children.empty() && x >= node.x && x < node.x + toggleBox && y >= node.y && y < node.y + toggleBox)
        return &node;
    if (!node.expanded) return nullptr;
    for (TableNode& child : node.children)
        if (TableNode* found = toggleAt(child, x, y)) return found;
    return nullptr;
}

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

TableNode* tableOf(TableNode& node, const TableCell* cell) {
    for (auto& row : node.cells)
        for (TableCell& c : row)
            if (&c == cell) return &node;
    for (TableNode& child : node.children)
        if (TableNode* found = tableOf(child, cell)) return found;
    return nullptr;
}

}  // namespace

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
                if (rows > 0) snprintf(cell.labelText, sizeof cell.labelText, labelFormat, r + 1, c + 1);
                else snprintf(cell.labelText, sizeof cell.labelText, labelFormat, c + 1);
            }
        }
        node->cells.push_back(std::move(row));
    }
    node->children.assign(childCount, TableNode{});
    node->expanded = 0;
}

void formatNumberByScale(double value, char* text, double scale) {
    double quotient = value / scale;
    if (std::fabs(quotient) < 1e-6) value = 0.0;
    const char* format = "%10.7f";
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

void writeVectorCells(TableNode* table, const double* values) {
    if (table->cells.empty()) return;
    double scale = 0.0;
    for (int16_t c = 0; c < table->columns; ++c) scale = std::max(scale, std::fabs(values[c]));
    for (int16_t c = 0; c < table->columns; ++c) formatNumberByScale(values[c], table->cells[0][c].numberText, scale);
}

void writeMatrixCells(TableNode* table, const double* values) {
    double scale = 0.0;
    int16_t rows = table->rows > 0 ? table->rows : 1;
    for (int32_t k = 0; k < rows * table->columns; ++k) scale = std::max(scale, std::fabs(values[k]));
    for (int16_t r = 0; r < rows && r < (int16_t)table->cells.size(); ++r)
        for (int16_t c = 0; c < table->columns; ++c)
            formatNumberByScale(values[r * table->columns + c], table->cells[r][c].numberText, scale);
}

void layoutTableOutline() {
    currentY = 0;
    tableContentWidth = 100;
    for (TableNode& section : tableSections) layoutNode(section);
    tableContentWidth += 20;
    tableContentHeight = currentY + 10;
}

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

void collapseTableNode(TableNode* node) {
    node->expanded = 0;
    for (TableNode& child : node->children) collapseTableNode(&child);
}

void setTableSymbolMode(TableCell* cell, uint8_t mode) {
    for (TableNode& section : tableSections)
        if (TableNode* table = tableOf(section, cell)) {
            forEachCellOfTable(*table, [mode](TableCell& c) { c.symbolMode = mode; });
            return;
        }
}

void freeTableOutline() { std::vector<TableNode>().swap(tableSections); }
