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
    int16_t picture;            // formula picture number shown in symbol mode, 0 none
    int16_t pictureHeight;      // its height, the row's in symbol mode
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

// Formula pictures: small bitmaps, 64 pixels wide, of the formula a cell stands for, by
// their fixed numbers (1101 EA/L, 1103 12EI/L³, ...), drawn anew from their formula text
// when loaded; a cell whose picture is not loaded shows its label instead.
constexpr int16_t pictureLineHeight = 15, pictureTallHeight = 27, pictureDerivativeHeight = 21;
constexpr int16_t pictureZero = 1129, pictureEaOverL = 1101, pictureOne = 1165, pictureCellZero = 1166, pictureTheta = 1167;
// The formula of a picture number (UTF-8); null for a number that names none.
const char* formulaPictureText(int16_t number);
// The height a picture is drawn at: tall formulas 27, derivatives and Jacobians 21, else 15.
int16_t formulaPictureHeight(int16_t number);
// The pictures of a view, by its element kind (an element type code): loaded until freed.
void loadElementStiffnessPictures(int16_t kind);
void freeElementStiffnessPictures();
// The same with the strain and stress component symbols of the recovery listing.
void loadRecoveryPictures(int16_t kind);
bool isFormulaPictureLoaded(int16_t number);
// The cell's picture and its height.
void setCellPicture(TableCell* cell, int16_t number);
// The local stiffness of a truss or frame member by its type and end releases (first,
// second): every cell of the upper triangle first the tall 0, the lower one mirrored.
void setLocalStiffnessPictures(TableNode* table, int16_t elementType, bool firstReleased, bool secondReleased);
// The constitutive matrix of the continua of the plane and solid kinds.
void setConstitutivePictures(TableNode* table, int16_t elementType);
