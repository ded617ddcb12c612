// The expandable outline of the teaching text windows: sections, groups and tables
// of numbers in fixed-width cells; a click on a toggle expands or collapses a node,
// a click on a cell switches its whole table between numbers and symbols.
#pragma once

#include <cstdint>
#include <vector>

struct TableCell {
    uint8_t symbolMode;
    int16_t sectionKind;
    int16_t x, y, width, height;
    int16_t row, column, parentIndex;
    char numberText[15];
    char labelText[24];
};

struct TableNode {
    int16_t level;              // 0 section, 1 group, 2 table
    int16_t columns, rows;      // rows 0 with columns: one row on the title line
    int16_t x, y;
    uint8_t hasTitle, expanded, matrixBrackets;
    std::vector<std::vector<TableCell>> cells;
    std::vector<TableNode> children;
    char title[60];
};

constexpr int32_t maxTableSections = 10;
extern std::vector<TableNode> tableSections;
// Content size of the laid-out outline.
extern int32_t tableContentWidth, tableContentHeight;

// Fills the node; the same kind and parent index go into every cell. The label format
// (with %d for the row and column from 1, or the index alone in one-row tables) names the cells.
void initTableNode(TableNode* node, const char* title, int16_t level, int16_t childCount, int16_t rows,
                   int16_t columns, int16_t parentIndex, uint8_t matrixBrackets, int16_t sectionKind,
                   const char* labelFormat = nullptr);
void formatNumberByScale(double value, char* text, double scale);
void writeScalarCell(TableNode* table, double value);
void writeVectorCells(TableNode* table, const double* values);
// Values row by row, columns apart.
void writeMatrixCells(TableNode* table, const double* values);
void layoutTableOutline();
// Draws the outline into the current drawing target, less the scroll offset.
void drawTableOutline(int32_t offsetX, int32_t offsetY);
TableNode* findToggleAtPoint(int32_t x, int32_t y);
TableCell* findTableCellAtPoint(int32_t x, int32_t y);
void collapseTableNode(TableNode* node);
void setTableSymbolMode(TableCell* cell, uint8_t mode);
void freeTableOutline();
